// The settings interface handed to tools, panels and editors, and its adaptor over QSettings.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "datastorage/foundation/RefCounted.h"

class QSettings;

namespace Nemro {

// Every operation behaves as the QSettings operation of the same name on the underlying
// store; keys and group names are relative to the current group. Positioning (groups, arrays)
// and reading are available through a const reference, so that loading code can take
// `ISettings const&`.
class ISettings : NotCopyable {
public:
    virtual ~ISettings() = default;

    // Removes every key of the store.
    virtual void clear() = 0;
    // Writes changes back and reloads what others changed.
    virtual void sync() = 0;
    // 0 no error, 1 access error, 2 format error.
    virtual int status() const = 0;
    virtual void beginGroup(const QString& prefix) const = 0;
    virtual void endGroup() const = 0;
    // The current group path ("/"-separated, empty at the root).
    virtual QString group() const = 0;
    // The number of elements stored under `prefix`; enters the array.
    virtual int beginReadArray(const QString& prefix) const = 0;
    virtual void beginWriteArray(const QString& prefix, int size = -1) = 0;
    virtual void endArray() const = 0;
    virtual void setArrayIndex(int i) const = 0;
    virtual QStringList allKeys() const = 0;
    virtual QStringList childKeys() const = 0;
    virtual QStringList childGroups() const = 0;
    virtual bool isWritable() const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    // The stored value, or `defaultValue` when the key is absent.
    virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const = 0;
    // Removes the key and everything below it when it names a group; an empty key removes
    // every key of the current group.
    virtual void remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const = 0;

protected:
    ISettings() = default;
};

template <class Store>
class TSettings;

// Forwards every operation to a QSettings object that it does not own (the caller keeps the
// store alive while the adaptor exists). Any number of adaptors may wrap one store.
template <>
class TSettings<QSettings> : public ISettings {
public:
    explicit TSettings(QSettings* settings) : m_settings(settings) {}
    ~TSettings() override = default;

    QSettings* settings() const { return m_settings; }

    void clear() override;
    void sync() override;
    int status() const override;
    void beginGroup(const QString& prefix) const override;
    void endGroup() const override;
    QString group() const override;
    int beginReadArray(const QString& prefix) const override;
    void beginWriteArray(const QString& prefix, int size = -1) override;
    void endArray() const override;
    void setArrayIndex(int i) const override;
    QStringList allKeys() const override;
    QStringList childKeys() const override;
    QStringList childGroups() const override;
    bool isWritable() const override;
    void setValue(const QString& key, const QVariant& value) override;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;

protected:
    QSettings* m_settings;
};

}  // namespace Nemro
