// The cookie jar of the publish dialog's network access manager and log-in view. When persistent
// it keeps the persistent cookies (never the session ones) from one run to the next in an INI file
// ("jar_ver" 1, "count", "data": length-prefixed raw Set-Cookie forms) in the user's data folder,
// readable by the owner only; otherwise nothing reaches the disk.
#pragma once

#include <QNetworkCookieJar>
#include <QString>

namespace Nemro::Publish {

class PermaNetworkCookieJar : public QNetworkCookieJar {
public:
    explicit PermaNetworkCookieJar(QObject* parent = nullptr);

    // The data folder's "web.cookie".
    static QString DefaultFilePath();
    // An empty path: the jar is ephemeral.
    void SetFilePath(const QString& path) { m_path = path; }
    const QString& FilePath() const { return m_path; }

    void LoadCookies();
    void SaveCookies();
    void purgeOldCookies();
    // Removes every cookie whose domain contains `domain` (case-sensitive).
    void purgeCookiesForDomain(const QString& domain);

    QList<QNetworkCookie> cookies() const { return allCookies(); }
    void replaceCookies(const QList<QNetworkCookie>& list) { setAllCookies(list); }

private:
    QString m_path;
};

}  // namespace Nemro::Publish
