/*
 * Hands each settings call straight to the QSettings object given to the adaptor and keeps no
 * position or cache beside it. The current group and array thus belong to that object, so adaptors
 * over one store move each other, and each begin call needs its matching end call.
 */
#include "datastorage/foundation/Settings.h"

#include <QSettings>

namespace Nemro {

void TSettings<QSettings>::clear() { m_settings->clear(); }
void TSettings<QSettings>::sync() { m_settings->sync(); }
// The cast relies on QSettings numbering its states 0, 1 and 2 in the order the interface
// promises.
int TSettings<QSettings>::status() const { return int(m_settings->status()); }
// Can be const although it moves the store: only the pointer is const here, not the QSettings
// object behind it.
void TSettings<QSettings>::beginGroup(const QString& prefix) const { m_settings->beginGroup(prefix); }
void TSettings<QSettings>::endGroup() const { m_settings->endGroup(); }
QString TSettings<QSettings>::group() const { return m_settings->group(); }
int TSettings<QSettings>::beginReadArray(const QString& prefix) const { return m_settings->beginReadArray(prefix); }
void TSettings<QSettings>::beginWriteArray(const QString& prefix, int size) { m_settings->beginWriteArray(prefix, size); }
void TSettings<QSettings>::endArray() const { m_settings->endArray(); }
void TSettings<QSettings>::setArrayIndex(int i) const { m_settings->setArrayIndex(i); }
QStringList TSettings<QSettings>::allKeys() const { return m_settings->allKeys(); }
QStringList TSettings<QSettings>::childKeys() const { return m_settings->childKeys(); }
QStringList TSettings<QSettings>::childGroups() const { return m_settings->childGroups(); }
bool TSettings<QSettings>::isWritable() const { return m_settings->isWritable(); }
void TSettings<QSettings>::setValue(const QString& key, const QVariant& value) { m_settings->setValue(key, value); }
QVariant TSettings<QSettings>::value(const QString& key, const QVariant& defaultValue) const
{
    return m_settings->value(key, defaultValue);
}
void TSettings<QSettings>::remove(const QString& key) { m_settings->remove(key); }
bool TSettings<QSettings>::contains(const QString& key) const { return m_settings->contains(key); }

}  // namespace Nemro
