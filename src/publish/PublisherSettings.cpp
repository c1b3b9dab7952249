/*
 * Keeps plain publisher settings in an owner-only INI file and secrets in the keyring, with a
 * memory table as the fallback. A secret is named "group/key" in both places, and the file holds a
 * list of the key names per group, so that removing a group can find its keyring entries. Reading
 * a secret first moves a scrambled file value out of the file. One failed keyring read or write
 * switches the store to memory for the rest of its life.
 */
#include "publish/PublisherSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/SerialisedValues.h"

namespace Nemro::Publish {

namespace PublisherSettingsLocal {

constexpr char ScramblerKey = char(0x5A);
// The plain list of a group's secret key names (names only), so that sign-out finds them all.
const QString SecretKeysKey = QStringLiteral("secret_keys");

// The folder is narrowed before the file is created, so a new file does not appear in a folder
// open to others. Opening for writing would truncate, so that happens only when the file is
// missing.
void makeOwnerOnly(const QString& path)
{
    QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!info.exists()) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.close();
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QByteArray untilZero(QByteArray bytes)
{
    const int zero = bytes.indexOf('\0');
    if (zero >= 0) bytes.truncate(zero);
    return bytes;
}

}  // namespace PublisherSettingsLocal

// For example "A" (0x41) becomes 0x1B, which Base64 writes as "Gw==".
QString EncryptXOR(const QString& text)
{
    QByteArray bytes = PublisherSettingsLocal::untilZero(text.toUtf8());
    for (char& c : bytes) c = char(c ^ PublisherSettingsLocal::ScramblerKey);
    return QString::fromLatin1(bytes.toBase64());
}

// The second cut must follow the XOR: a "Z" (0x5A) is a zero byte while scrambled, and cutting
// earlier would lose the rest of the text.
QString DecryptXOR(const QString& text)
{
    QByteArray bytes = QByteArray::fromBase64(PublisherSettingsLocal::untilZero(text.toLatin1()));
    for (char& c : bytes) c = char(c ^ PublisherSettingsLocal::ScramblerKey);
    return QString::fromUtf8(PublisherSettingsLocal::untilZero(bytes));
}

PublisherSettings::PublisherSettings(const QString& filePath, std::shared_ptr<SecretStore> secrets)
    : m_path(filePath), m_secrets(std::move(secrets))
{
    PublisherSettingsLocal::makeOwnerOnly(m_path);
    // Entries the toolkit's stream cannot read safely are dropped before the store reads any.
    Nemro::Platform::DropUnreadableIniEntries(m_path);
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    m_keyringOk = m_secrets != nullptr;
}

PublisherSettings::~PublisherSettings() { Sync(); }

QString PublisherSettings::DefaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/NEMRO/Publish.conf");
}

// QSettings may put a new file in place of the old one when it writes, so the permissions are set
// again after the sync.
void PublisherSettings::Sync()
{
    m_settings->sync();
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

QString PublisherSettings::entry(const QString& group, const QString& key) const
{
    return group + QLatin1Char('/') + key;
}

// Keeps the group's name list in step with the keyring. It writes only on a change, and drops the
// list entry when the last name goes.
void PublisherSettings::rememberKey(const QString& group, const QString& key, bool present)
{
    m_settings->beginGroup(group);
    QStringList keys = m_settings->value(PublisherSettingsLocal::SecretKeysKey).toStringList();
    const bool had = keys.contains(key);
    if (present && !had) keys.append(key);
    if (!present && had) keys.removeAll(key);
    if (keys.isEmpty())
        m_settings->remove(PublisherSettingsLocal::SecretKeysKey);
    else if (present != had)
        m_settings->setValue(PublisherSettingsLocal::SecretKeysKey, keys);
    m_settings->endGroup();
}

// Whatever the file holds under this key is taken as scrambled text. Plain values must therefore
// be read through GetSettings(), or they would be unscrambled into garbage and removed from the
// file.
void PublisherSettings::migrate(const QString& group, const QString& key)
{
    m_settings->beginGroup(group);
    const bool legacy = key != PublisherSettingsLocal::SecretKeysKey && m_settings->contains(key);
    const QString value = legacy ? DecryptXOR(m_settings->value(key).toString()) : QString();
    if (legacy) m_settings->remove(key);
    // The group is closed before PutSettingValue because rememberKey opens it again, and QSettings
    // groups nest.
    m_settings->endGroup();
    if (!legacy) return;
    PutSettingValue(group, key, value);
    // Syncing at once takes the scrambled copy off the disk without waiting for the destructor.
    Sync();
}

void PublisherSettings::PutSettingValue(const QString& group, const QString& key, const QString& value)
{
    if (group.isEmpty() || key.isEmpty()) return;
    const QString name = entry(group, key);
    if (m_keyringOk && m_secrets->Write(name, value)) {
        m_memory.remove(name);
        rememberKey(group, key, true);
        return;
    }
    // Nothing sets this flag back to true, so later calls do not wait on a keyring that has
    // failed.
    m_keyringOk = false;
    m_memory.insert(name, value);
}

QString PublisherSettings::GetSettingValue(const QString& group, const QString& key, const QString& defaultValue)
{
    if (group.isEmpty() || key.isEmpty()) return defaultValue;
    migrate(group, key);
    const QString name = entry(group, key);
    // Memory comes before the keyring: after a failed write it holds the newer value.
    if (auto it = m_memory.constFind(name); it != m_memory.constEnd()) return *it;
    if (!m_keyringOk) return defaultValue;
    QString value;
    bool found = false;
    // A failed read and a missing entry both give the default, but only the failure turns the
    // keyring off.
    if (!m_secrets->Read(name, value, found)) {
        m_keyringOk = false;
        return defaultValue;
    }
    return found ? value : defaultValue;
}

void PublisherSettings::RemoveSettingValue(const QString& group, const QString& key)
{
    if (group.isEmpty()) return;
    QStringList keys;
    if (key.isEmpty()) {
        m_settings->beginGroup(group);
        // The names must be read before the group is removed, since the list is stored inside that
        // group.
        keys = m_settings->value(PublisherSettingsLocal::SecretKeysKey).toStringList();
        m_settings->endGroup();
        m_settings->remove(group);
        // The slash keeps a group from matching a longer name: "Flickr/" does not match
        // "Flickr2/token".
        const QString prefix = group + QLatin1Char('/');
        for (auto it = m_memory.begin(); it != m_memory.end();)
            it = it.key().startsWith(prefix) ? m_memory.erase(it) : std::next(it);
    } else {
        keys.append(key);
        m_settings->beginGroup(group);
        m_settings->remove(key);
        m_settings->endGroup();
        rememberKey(group, key, false);
        m_memory.remove(entry(group, key));
    }
    // This tests the store and not m_keyringOk, so removal is still tried for entries written
    // before the keyring failed.
    if (m_secrets)
        for (const QString& k : keys) m_secrets->Remove(entry(group, k));
    Sync();
}

}  // namespace Nemro::Publish
