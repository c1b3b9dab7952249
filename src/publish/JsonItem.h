// The services' JSON replies as a small tree: objects (members by name), arrays (elements by
// index), strings and literals (numbers, true, false, null, as text). Parsing is done by the
// toolkit's JSON parser (escapes decoded, any nesting up to its depth limit, any white space);
// a reply it rejects gives false and an empty item.
#pragma once

#include <map>

#include <QString>

class QJsonValue;

namespace Nemro::Publish {

class JsonItem {
public:
    enum eItemType : int32_t { None = 0, Object = 1, Array = 2, String = 3, Literal = 4 };

    bool Parse(const QString& text);
    bool Parse(const QByteArray& bytes);

    eItemType GetType() const { return m_type; }
    QString getValue() const { return m_type == String || m_type == Literal ? m_value : QString(); }
    const JsonItem* getMember(const QString& name) const;
    QString getMemberValue(const QString& name) const;
    const JsonItem* getItem(int index) const;
    int getItemsNumber() const { return m_type == Array ? int(m_children.size()) : 0; }
    void clear();

    // Builds the item from a toolkit value (used by Parse).
    void assign(const QJsonValue& value);

private:
    eItemType m_type = None;
    QString m_value;
    std::map<QString, JsonItem> m_children;
};

// Decodes the backslash-u escapes of a text (one UTF-16 unit each).
QString UnescapeUtf8(const QString& text);

}  // namespace Nemro::Publish
