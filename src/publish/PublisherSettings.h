// The publishers' store of what the user should not have to give again. Plain choices (last
// folder, permission bits, service limits, dates) sit in a settings file of the user's own,
// readable by the owner only, one group per service; secrets (tokens, token secrets, the last
// account choices) go to the desktop keyring, one entry per service and key, and never to a
// file. Without a keyring secrets live in memory for this store's life only, so the user signs
// in again next time. Values an earlier version kept scrambled in the file are moved to the
// keyring and erased from the file when first read.
#pragma once

#include <memory>

#include <QHash>
#include <QSettings>
#include <QString>

#include "publish/SecretStore.h"

namespace Nemro::Publish {

// The old file scrambling (XOR with one byte, then Base64), kept only to read values back for
// their move to the keyring.
QString EncryptXOR(const QString& text);
QString DecryptXOR(const QString& text);

class PublisherSettings {
public:
    // `secrets` null: memory only. The file is created owner-only when missing.
    PublisherSettings(const QString& filePath, std::shared_ptr<SecretStore> secrets);
    ~PublisherSettings();
    PublisherSettings(const PublisherSettings&) = delete;
    PublisherSettings& operator=(const PublisherSettings&) = delete;

    // The user's file: the configuration folder's "NEMRO/Publish.conf".
    static QString DefaultFilePath();

    // Plain values; callers open their service group themselves.
    QSettings* GetSettings() { return m_settings.get(); }
    // Secret values of a service group.
    void PutSettingValue(const QString& group, const QString& key, const QString& value);
    QString GetSettingValue(const QString& group, const QString& key, const QString& defaultValue);
    // An empty key removes the whole group with every secret of it (sign-out).
    void RemoveSettingValue(const QString& group, const QString& key);
    // Writes the file and keeps it owner-only.
    void Sync();
    // False once the keyring has refused a value: secrets then stay in memory.
    bool KeyringAvailable() const { return m_keyringOk; }

private:
    QString entry(const QString& group, const QString& key) const;
    void rememberKey(const QString& group, const QString& key, bool present);
    void migrate(const QString& group, const QString& key);

    QString m_path;
    std::unique_ptr<QSettings> m_settings;
    std::shared_ptr<SecretStore> m_secrets;
    bool m_keyringOk = true;
    QHash<QString, QString> m_memory;
};

}  // namespace Nemro::Publish
