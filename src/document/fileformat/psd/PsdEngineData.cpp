/*
 * Turns the text engine data of a type layer into a tree of named nodes, reading forward in a
 * single pass. The tokenizer cuts the bytes at m_pos into tokens, and the dictionary and array
 * parsers call it and one another as the data nests, so they all move that one position. The
 * result is attached to the caller's node only once the parse has finished. Nesting that goes too
 * deep and strings that break off throw, whereas a dictionary that is cut off keeps what it held
 * so far.
 */
#include "document/fileformat/psd/PsdEngineData.h"

#include "document/fileformat/FileFormatError.h"

namespace Nemro::Document::FileFormat {

namespace PsdEngineDataLocal {

bool isSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void cutShort() { throw FileFormatError(FormatText("Damaged file!")); }

}  // namespace PsdEngineDataLocal

using namespace PsdEngineDataLocal;

EPSParser::EPSParser(const QByteArray& data) : m_data(data) {}

void EPSParser::skipSpace()
{
    while (m_pos < m_data.size() && isSpace(uchar(m_data[m_pos]))) ++m_pos;
}

EPSParser::Token EPSParser::next()
{
    Token t;
    skipSpace();
    if (m_pos >= m_data.size()) return t;
    const unsigned char c = uchar(m_data[m_pos]);
    // Looks ahead without moving. Past the end it gives 0, which matches none of the bytes tested
    // for.
    const auto at = [&](int i) { return m_pos + i < m_data.size() ? uchar(m_data[m_pos + i]) : 0; };
    if (c == '/') {
        ++m_pos;
        const int start = m_pos;
        while (m_pos < m_data.size() && (isLetter(uchar(m_data[m_pos])) || isDigit(uchar(m_data[m_pos])))) ++m_pos;
        t.kind = Name;
        t.text = m_data.mid(start, m_pos - start);
        if (m_pos < m_data.size()) ++m_pos;  // the separator after a name
        return t;
    }
    if (c == '<' || c == '>') {
        const bool doubled = at(1) == c;
        m_pos += 2;
        if (doubled) t.kind = c == '<' ? DictOpen : DictClose;
        else t.kind = Other;
        return t;
    }
    if (c == '[') { ++m_pos; t.kind = ArrayOpen; return t; }
    if (c == ']') { ++m_pos; t.kind = ArrayClose; return t; }
    if (c == '(') {
        const bool marked = at(1) == 0xFE && at(2) == 0xFF;
        // Steps over the parenthesis and the two mark bytes. This can carry m_pos past the end, so
        // the end has to be tested with < or >=, not with equality.
        m_pos += 3;
        if (!marked) {
            t.kind = Other;
            return t;
        }
        t.kind = String;
        t.value = readString();
        return t;
    }
    // Numbers and words run to the next white space, so a bracket behind one is a token of its own
    // only when a space parts them.
    if (c == '-' || c == '.' || isDigit(c) || isLetter(c)) {
        const int start = m_pos;
        while (m_pos < m_data.size() && !isSpace(uchar(m_data[m_pos]))) ++m_pos;
        const QByteArray text = m_data.mid(start, m_pos - start);
        if (m_pos < m_data.size()) ++m_pos;
        bool letter = false, point = false;
        for (char ch : text) {
            letter = letter || isLetter(uchar(ch));
            point = point || ch == '.';
        }
        if (letter) {
            t.kind = text == "true" || text == "false" ? Boolean : Name;
            t.value = text == "true" ? QVariant(true) : text == "false" ? QVariant(false) : QVariant(text);
            if (t.kind == Name) t.kind = Number;  // a word is a value like a number
        } else if (point) {
            t.kind = Number;
            t.value = QVariant::fromValue(text.toFloat());
        } else {
            t.kind = Number;
            // Only the low 32 bits are kept, so 4294967295 becomes -1. Text that does not convert
            // gives 0.
            t.value = QVariant(int32_t(uint32_t(text.toLongLong())));
        }
        return t;
    }
    ++m_pos;
    t.kind = Other;
    return t;
}

QString EPSParser::readString()
{
    QString text;
    for (;;) {
        if (m_pos >= m_data.size()) cutShort();
        // Units are two bytes, high byte first: 00 41 is "A". A closing parenthesis ends the
        // string only as an unescaped high byte; as a low byte it belongs to a character.
        unsigned char high = uchar(m_data[m_pos++]);
        if (high == ')') return text;
        // Either byte of a unit may be escaped.
        if (high == '\\') {
            if (m_pos >= m_data.size()) cutShort();
            high = uchar(m_data[m_pos++]);
        }
        if (m_pos >= m_data.size()) cutShort();
        unsigned char low = uchar(m_data[m_pos++]);
        if (low == '\\') {
            if (m_pos >= m_data.size()) cutShort();
            low = uchar(m_data[m_pos++]);
        }
        text.append(QChar(ushort(high) << 8 | low));
    }
}

void EPSParser::GetTree(const QByteArray& name, PContainerNode parent)
{
    const Token first = next();
    if (first.kind != DictOpen) return;
    PContainerNode container(name);
    parseDictionary(container, 1);
    parent.AddNode(container);
}

void EPSParser::parseDictionary(PContainerNode container, int depth)
{
    // Bounds the recursion: dictionaries and arrays each count as one level, and beyond MaxDepth
    // the exception gives up the whole parse.
    if (depth > MaxDepth) cutShort();
    // The key stays in force until the next name, so several values in a row share it. Before any
    // name it is the container's own name.
    QByteArray key = container.Name();
    while (m_pos < m_data.size()) {
        const Token t = next();
        switch (t.kind) {
        case Name: key = t.text; break;
        case DictOpen: {
            PContainerNode child(key);
            parseDictionary(child, depth + 1);
            container.AddNode(child);
            break;
        }
        case DictClose: return;
        case ArrayOpen: parseValue(key, t, container, depth + 1); break;
        case String:
        case Number:
        case Boolean: container.AddNode(PDataNode(key, t.value)); break;
        default: break;
        }
    }
}

// Two dictionaries in an array become a container with the children [0] and [1]; the items 1 2 3
// become one node with three values. An array that mixes both adds two nodes under the same key,
// and an empty one adds nothing.
void EPSParser::parseValue(const QByteArray& key, const Token&, PContainerNode container, int depth)
{
    if (depth > MaxDepth) cutShort();
    PContainerNode array(key);
    PDataNode values(key);
    int index = 0;
    while (m_pos < m_data.size()) {
        const Token t = next();
        switch (t.kind) {
        case DictOpen: {
            PContainerNode child("[" + QByteArray::number(index++) + "]");
            parseDictionary(child, depth + 1);
            array.AddNode(child);
            break;
        }
        case ArrayClose:
            if (array.HoldsAnything()) container.AddNode(array);
            if (values.Count() > 0) container.AddNode(values);
            return;
        case String:
        case Number:
        case Boolean: values.AddValue(t.value); break;
        case Name: values.AddValue(t.text); break;
        default: break;
        }
    }
    // Cut off inside the array: the array is dropped.
}

}  // namespace Nemro::Document::FileFormat
