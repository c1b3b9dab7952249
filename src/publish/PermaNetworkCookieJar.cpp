#include "publish/PermaNetworkCookieJar.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QSettings>
#include <QStandardPaths>

#include "platform/SerialisedValues.h"

namespace Nemro::Publish {

namespace PermaNetworkCookieJarLocal {
// A stored count above this is damage; the reading stops at the end of "data" anyway.
constexpr qint64 MaxCookies = 100000;
}

PermaNetworkCookieJar::PermaNetworkCookieJar(QObject* parent) : QNetworkCookieJar(parent) {}

QString PermaNetworkCookieJar::DefaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/NEMRO/Publish/") +
           QStringLiteral("web") + QStringLiteral(".cookie");
}

void PermaNetworkCookieJar::LoadCookies()
{
    if (m_path.isEmpty() || !QFileInfo::exists(m_path)) return;
    // Entries the toolkit's stream cannot read safely are dropped before the store reads any.
    if (!Nemro::Platform::DropUnreadableIniEntries(m_path)) return;
    QSettings file(m_path, QSettings::IniFormat);
    if (file.value(QStringLiteral("jar_ver")).toUInt() != 1) return;
    const qint64 count = std::min<qint64>(file.value(QStringLiteral("count")).toLongLong(),
                                          PermaNetworkCookieJarLocal::MaxCookies);
    const QByteArray data = file.value(QStringLiteral("data")).toByteArray();
    QList<QNetworkCookie> list;
    QDataStream in(data);
    for (qint64 i = 0; i < count && !in.atEnd(); ++i) {
        QByteArray record;
        in >> record;
        if (in.status() != QDataStream::Ok) break;
        list += QNetworkCookie::parseCookies(record);
    }
    setAllCookies(list);
}

void PermaNetworkCookieJar::SaveCookies()
{
    purgeOldCookies();
    if (m_path.isEmpty()) return;
    QList<QNetworkCookie> list = allCookies();
    for (int i = list.size() - 1; i >= 0; --i)
        if (list[i].isSessionCookie()) list.removeAt(i);
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        for (const QNetworkCookie& c : list) out << c.toRawForm(QNetworkCookie::Full);
    }
    const QFileInfo info(m_path);
    QDir().mkpath(info.absolutePath());
    QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!info.exists()) {
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly)) f.close();
    }
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    // The store reads the file's other entries as it writes: they are checked first.
    if (!Nemro::Platform::DropUnreadableIniEntries(m_path)) return;
    {
        QSettings file(m_path, QSettings::IniFormat);
        file.setValue(QStringLiteral("jar_ver"), 1u);
        file.setValue(QStringLiteral("count"), list.size());
        file.setValue(QStringLiteral("data"), data);
        file.sync();
    }
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

void PermaNetworkCookieJar::purgeOldCookies()
{
    QList<QNetworkCookie> list = allCookies();
    if (list.isEmpty()) return;
    const QDateTime now = QDateTime::currentDateTime();
    bool removed = false;
    for (int i = list.size() - 1; i >= 0; --i)
        if (!list[i].isSessionCookie() && list[i].expirationDate() < now) {
            list.removeAt(i);
            removed = true;
        }
    if (removed) setAllCookies(list);
}

void PermaNetworkCookieJar::purgeCookiesForDomain(const QString& domain)
{
    QList<QNetworkCookie> list = allCookies();
    if (list.isEmpty()) return;
    bool removed = false;
    for (int i = list.size() - 1; i >= 0; --i)
        if (list[i].domain().contains(domain, Qt::CaseSensitive)) {
            list.removeAt(i);
            removed = true;
        }
    if (removed) setAllCookies(list);
}

}  // namespace Nemro::Publish
