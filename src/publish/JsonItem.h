// The services' JSON replies as a small tree: objects (members by name), arrays (elements by
// index), strings and literals (numbers, true, false, null, as text). The toolkit's JSON parser
// decides what is JSON (any nesting up to its depth limit, any white space; a reply it rejects
// gives false and an empty item); the tree is built from the text: strings with their escapes
// decoded once, so that readers must not decode them again, and literals as written, so that ids
// past 2^53 keep their digits.
#pragma once

#include <map>

#include <QString>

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

    // Used by Parse to build the tree.
    void setObject();
    void setArray();
    void setString(const QString& text);
    void setLiteral(const QString& text);
    void setMember(const QString& name, JsonItem&& item);

private:
    eItemType m_type = None;
    QString m_value;
    std::map<QString, JsonItem> m_children;
};

// Decodes the backslash-u escapes of a text (one UTF-16 unit each). Not for texts of JsonItem,
// whose escapes are decoded already.
QString UnescapeUtf8(const QString& text);

}  // namespace Nemro::Publish
