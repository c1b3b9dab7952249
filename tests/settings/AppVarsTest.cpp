// Identity values, the product page address and the per-user folders.
#include "settings/AppVars.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegExp>
#include <QFileInfo>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

using Nemro::AppVars;
using Nemro::Locations;

TEST(AppVars, IdentityValues)
{
    EXPECT_EQ(AppVars::applicationId(), 3);
    EXPECT_EQ(AppVars::applicationName(), QStringLiteral("Quorvane"));
    EXPECT_EQ(AppVars::companyName(), QStringLiteral("NEMRO"));
    EXPECT_TRUE(QRegExp(QStringLiteral("\\d+\\.\\d+")).exactMatch(AppVars::applicationVersion()))
        << AppVars::applicationVersion().toStdString();
    // exactMatch tests the whole text, so the revision must be four dotted numbers, one blank and
    // "(64bit)", with nothing before or after them.
    EXPECT_TRUE(QRegExp(QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+ \\(64bit\\)")).exactMatch(AppVars::applicationBuildRev()))
        << AppVars::applicationBuildRev().toStdString();
}

TEST(AppVars, ProductPageAddress)
{
    // Without the program's application object the language is English.
    EXPECT_TRUE(AppVars::productUrl().endsWith(QLatin1String("/en/quorvane/index.php?ref=btn")));
    // The second argument is a template: the "/en/" part becomes the language given, %1 becomes
    // "quorvane", and "?ref=btn" is appended because the template has no query.
    EXPECT_EQ(AppVars::productUrl(QStringLiteral("de"), QStringLiteral("https://example.org/en/%1/index.php")),
              QStringLiteral("https://example.org/de/quorvane/index.php?ref=btn"));
    // An address that already has a query gets no second one.
    EXPECT_EQ(AppVars::productUrl(QStringLiteral("jp"), QStringLiteral("https://example.org/en/%1/index.php?x=1")),
              QStringLiteral("https://example.org/jp/quorvane/index.php?x=1"));
}

TEST(Locations, AppDataFolderIsCreatedOnAFreshAccount)
{
    QTemporaryDir data;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // qgetenv returns an empty array both for an unset and for an empty variable, so this flag is
    // what tells the two apart when the environment is put back at the end.
    const bool hadSaved = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    // Neither "fresh" nor "share" exists yet, so userAppDataFolder has to create the whole chain
    // of folders, not just the last one.
    const QString base = data.path() + QStringLiteral("/fresh/share");
    qputenv("XDG_DATA_HOME", QFile::encodeName(base));
    EXPECT_EQ(Locations::currentUserAppDataFolder(), base);
    const QString folder = Locations::userAppDataFolder();
    EXPECT_EQ(folder, base + QStringLiteral("/NEMRO/Quorvane"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(Locations::userAppDataFolder(), folder); // the second call finds it
    if (hadSaved)
        qputenv("XDG_DATA_HOME", saved);
    else
        qunsetenv("XDG_DATA_HOME");
}

TEST(Locations, RealUserNameIsTheFullNameField)
{
    // getpwuid may return static storage that a later call overwrites, so the field is copied into
    // a QByteArray before getRealUserName runs.
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    QByteArray gecos = entry->pw_gecos ? QByteArray(entry->pw_gecos) : QByteArray();
    // Only the part before the first comma is the name: "Ann Lee,Room 5" gives "Ann Lee".
    if (gecos.contains(','))
        gecos = gecos.left(gecos.indexOf(','));
    EXPECT_EQ(Locations::getRealUserName(), QString::fromUtf8(gecos));
    EXPECT_FALSE(Locations::getRealUserName().contains(QLatin1Char(',')));
}
