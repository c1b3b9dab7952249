// Where the publishers' secrets (tokens, token secrets, refresh tokens) live: the desktop keyring
// through QtKeychain (the Secret Service over D-Bus). Every entry is one service and key of the
// publisher settings. The keyring answers asynchronously; these calls wait for the answer in a
// local event loop. With no keyring the calls fail and the caller keeps the value only in memory.
#pragma once

#include <QString>

namespace Nemro::Publish {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // False when the keyring refused or is not there.
    virtual bool Write(const QString& key, const QString& value) = 0;
    // False when absent or unreadable; `found` tells the two apart.
    virtual bool Read(const QString& key, QString& value, bool& found) = 0;
    virtual bool Remove(const QString& key) = 0;
};

// The keyring of the session; `service` names the program's entries there.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Quorvane Publish"));
    bool Write(const QString& key, const QString& value) override;
    bool Read(const QString& key, QString& value, bool& found) override;
    bool Remove(const QString& key) override;

private:
    QString m_service;
};

}  // namespace Nemro::Publish
