#include "settings/AppVars.h"

#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariant>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#ifndef NEMRO_APP_VERSION
#define NEMRO_APP_VERSION "0.1"
#endif
#ifndef NEMRO_BUILD_REVISION
#define NEMRO_BUILD_REVISION "0.1.0.0"
#endif
#ifndef NEMRO_PRODUCT_URL
#define NEMRO_PRODUCT_URL "https://nemro.example/en/%1/index.php"
#endif
#ifndef NEMRO_WEB_DOMAIN
#define NEMRO_WEB_DOMAIN "nemro.example"
#endif

#ifndef NEMRO_SUPPORT_ADDRESS
#define NEMRO_SUPPORT_ADDRESS "support@quorvane.example"
#endif

namespace Nemro {

int AppVars::applicationId() { return 3; }
QString AppVars::applicationName() { return QStringLiteral("Quorvane"); }
QString AppVars::applicationVersion() { return QStringLiteral(NEMRO_APP_VERSION); }
QString AppVars::applicationBuildRev() { return QStringLiteral(NEMRO_BUILD_REVISION " (64bit)"); }
QString AppVars::companyName() { return QStringLiteral("NEMRO"); }
QString AppVars::companyDomain() { return QStringLiteral(NEMRO_WEB_DOMAIN); }
QString AppVars::supportAddress() { return QStringLiteral(NEMRO_SUPPORT_ADDRESS); }

QString AppVars::productUrl(const QString& language)
{
    return productUrl(language, QStringLiteral(NEMRO_PRODUCT_URL));
}

QString AppVars::productUrl(const QString& language, const QString& address)
{
    QString page = applicationName().toLower();
    page.replace(QLatin1Char(' '), QLatin1Char('-'));
    QString url = address.arg(page);
    // No language chosen (an empty stored language) is English, as the window shows it.
    const QString code = language.isEmpty() ? QStringLiteral("en") : language;
    url.replace(QLatin1String("/en/"), QLatin1Char('/') + code + QLatin1Char('/'));
    if (!url.contains(QLatin1Char('?')))
        url += QLatin1String("?ref=btn");
    return url;
}

QString AppVars::productUrl()
{
    QString language = QStringLiteral("en");
    // The program's application object lives in a layer above this one; it publishes its
    // current language as a property.
    if (QCoreApplication* app = QCoreApplication::instance(); app && app->inherits("NemroApplication"))
        if (const QString current = app->property("currentLanguage").toString(); !current.isEmpty())
            language = current;
    return productUrl(language);
}

QString Locations::currentUserAppDataFolder()
{
    return QString::fromStdString(Nemro::Platform::applicationSupportFolder());
}

QString Locations::userAppDataFolder()
{
    const QString path =
        currentUserAppDataFolder() + QLatin1Char('/') + AppVars::companyName() + QLatin1Char('/') + AppVars::applicationName();
    if (!QDir(path).exists())
        QDir().mkpath(path);
    return path;
}

QString Locations::getRealUserName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0 || size > (1 << 20))
        size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 24))
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_gecos)
        return {};
    const QByteArray gecos(found->pw_gecos);
    const int comma = gecos.indexOf(',');
    return QString::fromUtf8(comma < 0 ? gecos : gecos.left(comma));
}

} // namespace Nemro
