#include "publish/JsonItem.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace Nemro::Publish {

namespace JsonItemLocal {

// Builds the tree from a reply the toolkit's parser accepted (so the text is well-formed JSON
// within the parser's nesting limit): strings with their escapes decoded once, numbers and the
// words true, false and null kept as written (a number through a double would lose the digits of
// an id past 2^53).
class Builder {
public:
    explicit Builder(const QString& text) : s(text) {}

    void value(JsonItem& item)
    {
        space();
        if (i >= s.size()) return;
        const QChar c = s[i];
        if (c == '{') {
            ++i;
            item.setObject();
            for (;;) {
                space();
                if (i >= s.size() || s[i] == '}') {
                    ++i;
                    return;
                }
                if (s[i] == ',') {
                    ++i;
                    continue;
                }
                const QString name = string();
                space();
                if (i < s.size() && s[i] == ':') ++i;
                JsonItem member;
                value(member);
                item.setMember(name, std::move(member));
            }
        }
        if (c == '[') {
            ++i;
            item.setArray();
            int index = 0;
            for (;;) {
                space();
                if (i >= s.size() || s[i] == ']') {
                    ++i;
                    return;
                }
                if (s[i] == ',') {
                    ++i;
                    continue;
                }
                JsonItem element;
                value(element);
                item.setMember(QString::number(index++), std::move(element));
            }
        }
        if (c == '"') {
            item.setString(string());
            return;
        }
        const int start = i;
        while (i < s.size() && !isSpace(s[i]) && s[i] != ',' && s[i] != '}' && s[i] != ']') ++i;
        item.setLiteral(s.mid(start, i - start));
    }

private:
    static bool isSpace(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void space()
    {
        while (i < s.size() && isSpace(s[i])) ++i;
    }

    // A quoted string from its opening quote, escapes decoded.
    QString string()
    {
        QString out;
        ++i;
        while (i < s.size() && s[i] != '"') {
            if (s[i] != '\\' || i + 1 >= s.size()) {
                out += s[i++];
                continue;
            }
            const QChar e = s[i + 1];
            i += 2;
            switch (e.unicode()) {
            case 'b': out += QChar(0x08); break;
            case 'f': out += QChar(0x0C); break;
            case 'n': out += QChar(0x0A); break;
            case 'r': out += QChar(0x0D); break;
            case 't': out += QChar(0x09); break;
            case 'u':
                out += QChar(ushort(s.midRef(i, 4).toUShort(nullptr, 16)));
                i += 4;
                break;
            default: out += e; break;  // '"', '\\', '/'
            }
        }
        ++i;
        return out;
    }

    const QString& s;
    int i = 0;
};

}  // namespace JsonItemLocal

void JsonItem::clear()
{
    m_type = None;
    m_value = QString();
    m_children.clear();
}

void JsonItem::setObject()
{
    clear();
    m_type = Object;
}

void JsonItem::setArray()
{
    clear();
    m_type = Array;
}

void JsonItem::setString(const QString& text)
{
    clear();
    m_type = String;
    m_value = text;
}

void JsonItem::setLiteral(const QString& text)
{
    clear();
    m_type = Literal;
    m_value = text;
}

void JsonItem::setMember(const QString& name, JsonItem&& item) { m_children[name] = std::move(item); }

bool JsonItem::Parse(const QByteArray& bytes)
{
    clear();
    // The toolkit's parser decides what is JSON (and bounds the nesting); the tree is built from
    // the text itself, so that literals keep the digits they were written with.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull()) return false;
    const QString text = QString::fromUtf8(bytes);
    JsonItemLocal::Builder(text).value(*this);
    return true;
}

bool JsonItem::Parse(const QString& text) { return Parse(text.toUtf8()); }

const JsonItem* JsonItem::getMember(const QString& name) const
{
    if (m_type != Object) return nullptr;
    const auto it = m_children.find(name);
    return it == m_children.end() ? nullptr : &it->second;
}

QString JsonItem::getMemberValue(const QString& name) const
{
    const JsonItem* m = getMember(name);
    return m ? m->getValue() : QString();
}

const JsonItem* JsonItem::getItem(int index) const
{
    if (m_type != Array || index < 0) return nullptr;
    const auto it = m_children.find(QString::number(index));
    return it == m_children.end() ? nullptr : &it->second;
}

QString UnescapeUtf8(const QString& text)
{
    static const QRegularExpression escape(QStringLiteral("(\\\\u[0-9a-fA-F]{4})"));
    QString result = text;
    int from = 0;
    for (;;) {
        const QRegularExpressionMatch m = escape.match(result, from);
        if (!m.hasMatch()) break;
        const int at = m.capturedStart();
        const ushort unit = ushort(result.midRef(at + 2, 4).toUShort(nullptr, 16));
        result.replace(at, 6, QChar(unit));
        from = at + 1;
    }
    return result;
}

}  // namespace Nemro::Publish
