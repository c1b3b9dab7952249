/*
 * Turns the text engine data of a type layer into a container tree, and a tree back into text.
 * Reading moves one cursor forward through the bytes: GetTree asks for an opening dictionary, then
 * parseDictionary and parseValue call each other for nested items, and each consumes the token
 * that closes its own level. Writing walks the tree recursively, data nodes before sub-containers,
 * with the current depth as the number of tabs. The write functions return the bytes they wrote,
 * and their callers add these up.
 */
#include "formats/psd/PsdEngineData.h"

#include <QSet>

#include "formats/base/FileFormatError.h"

namespace Nemro::Document::FileFormat {

namespace PsdEngineDataLocal {

bool isSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Serves two cases: a string that ends before its closing parenthesis, and nesting deeper than
// MaxDepth.
[[noreturn]] void cutShort() { throw FileFormatError(FormatText("Damaged file!")); }

}  // namespace PsdEngineDataLocal

using namespace PsdEngineDataLocal;

EPSParser::EPSParser(const QByteArray& data) : m_data(data) {}

void EPSParser::skipSpace()
{
    while (m_pos < m_data.size() && isSpace(uchar(m_data[m_pos]))) ++m_pos;
}

// At the end of the data the token keeps its default kind End and nothing is thrown. On the other
// paths m_pos moves on by at least one byte, which is what lets the loops of the callers finish.
EPSParser::Token EPSParser::next(bool inArray)
{
    Token t;
    skipSpace();
    if (m_pos >= m_data.size()) return t;
    const unsigned char c = uchar(m_data[m_pos]);
    // Looks ahead without moving. Past the end it gives 0, which equals none of the bytes it is
    // compared with here.
    const auto at = [&](int i) { return m_pos + i < m_data.size() ? uchar(m_data[m_pos + i]) : 0; };
    if (c == '/' && inArray) {
        ++m_pos;
        t.kind = Other;
        return t;
    }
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
        // At the last byte this leaves m_pos one past the size. The bounds tests use < and >=, so
        // that still counts as the end of the data.
        m_pos += 2;
        if (doubled) t.kind = c == '<' ? DictOpen : DictClose;
        else t.kind = Other;
        return t;
    }
    if (c == '[') { ++m_pos; t.kind = ArrayOpen; return t; }
    if (c == ']') { ++m_pos; t.kind = ArrayClose; return t; }
    if (c == '(') {
        const bool marked = at(1) == 0xFE && at(2) == 0xFF;
        // Steps over the parenthesis and the two mark bytes, because readString expects to start
        // on the first UTF-16 unit.
        m_pos += 3;
        if (!marked) {
            t.kind = Other;
            return t;
        }
        t.kind = String;
        t.value = readString();
        return t;
    }
    if (c == '-' || c == '.' || isDigit(c) || isLetter(c)) {
        // A value runs up to the next white space, so a closing bracket has to stand apart from
        // it. EPSGenerator puts a space after each array item for that reason: "[ 1 2 ]".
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
            // parseDictionary takes the kind Name as a new key, so a bare word must not keep it.
            if (t.kind == Name) t.kind = Number;  // a word is a value like a number
        } else if (point) {
            t.kind = Number;
            // Stored as a float, a type that writeValue recognises by its type name and writes
            // through EngineReal.
            t.value = QVariant::fromValue(text.toFloat());
        } else {
            t.kind = Number;
            // Read in 64 bits and then wrapped to 32: 4294967295 becomes -1. Text that is no
            // number, such as a lone "-", gives 0.
            t.value = QVariant(int32_t(uint32_t(text.toLongLong())));
        }
        return t;
    }
    ++m_pos;
    t.kind = Other;
    return t;
}

// Reads pairs of bytes, high byte first. A ")" ends the string only where a high byte is due; as a
// low byte it is data, so the bytes 00 29 give ")" even without a backslash.
QString EPSParser::readString()
{
    QString text;
    for (;;) {
        if (m_pos >= m_data.size()) cutShort();
        unsigned char high = uchar(m_data[m_pos++]);
        if (high == ')') return text;
        // Either byte of a unit may be escaped. Some writers escape only the characters "(", ")"
        // and the backslash, so a unit whose high byte is a backslash (U+5C00 to U+5CFF) may
        // stand unescaped: a backslash is an escape only before a byte that needs one.
        if (high == '\\') {
            if (m_pos >= m_data.size()) cutShort();
            const unsigned char next = uchar(m_data[m_pos]);
            if (next == '(' || next == ')' || next == '\\') {
                high = next;
                ++m_pos;
            }
        }
        if (m_pos >= m_data.size()) cutShort();
        unsigned char low = uchar(m_data[m_pos++]);
        // In the low position a backslash is always an escape: 00 5C 28 gives U+0028.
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
    // Dictionaries and arrays share one depth count. Level 64 is still parsed and level 65 throws,
    // which bounds the recursion.
    if (depth > MaxDepth) cutShort();
    // A key met again replaces its earlier value; new keys are appended without a search, so
    // that a dictionary of many keys costs time in proportion to its size.
    QSet<QByteArray> dataNames, containerNames;
    const auto add = [&](const auto& node, QSet<QByteArray>& names) {
        if (names.contains(node.Name())) {
            container.AddNode(node);
        } else {
            names.insert(node.Name());
            container.AppendNewNode(node);
        }
    };
    // A value met before any name is stored under the container's own name. The key also stays in
    // force after a value: in "/A 1 2" the 2 replaces the 1.
    QByteArray key = container.Name();
    while (m_pos < m_data.size()) {
        const Token t = next();
        switch (t.kind) {
        case Name: key = t.text; break;
        case DictOpen: {
            PContainerNode child(key);
            parseDictionary(child, depth + 1);
            add(child, containerNames);
            break;
        }
        case DictClose: return;
        case ArrayOpen: {
            PContainerNode array(key);
            PDataNode values(key);
            // An array holding both dictionaries and plain values becomes a container and a data
            // node of the same key, which is why the two kinds have separate name sets. An empty
            // array leaves nothing.
            if (!parseValue(array, values, depth + 1)) break;
            if (array.HoldsAnything()) add(array, containerNames);
            if (values.Count() > 0) add(values, dataNames);
            break;
        }
        case String:
        case Number:
        case Boolean: add(PDataNode(key, t.value), dataNames); break;
        default: break;
        }
    }
}

bool EPSParser::parseValue(PContainerNode array, PDataNode values, int depth)
{
    if (depth > MaxDepth) cutShort();
    // Counts dictionaries only: in "[ 1 << >> 2 << >> ]" they are named "[0]" and "[1]", whatever
    // plain values stand between them.
    int index = 0;
    while (m_pos < m_data.size()) {
        const Token t = next(true);
        switch (t.kind) {
        case DictOpen: {
            // Elements are named by their index, new by construction.
            PContainerNode child("[" + QByteArray::number(index++) + "]");
            parseDictionary(child, depth + 1);
            array.AppendNewNode(child);
            break;
        }
        case ArrayClose: return true;
        case String:
        case Number:
        case Boolean: values.AddValue(t.value); break;
        default: break;
        }
    }
    // Cut off inside the array: the array is dropped.
    return false;
}

// ---- writing ---------------------------------------------------------------------------------

QByteArray EngineReal(double value)
{
    // Four decimals are made first and then trimmed: 0.5 goes from "0.5000" to ".5", 12.25 stays
    // "12.25", 3 becomes "3.0". A negative fraction keeps its zero, as -0.5 has "-0" before the
    // point.
    const QByteArray text = QByteArray::number(value, 'f', 4);
    const int point = text.indexOf('.');
    if (point < 0) return text + ".0";
    const QByteArray whole = text.left(point);
    QByteArray fraction = text.mid(point + 1);
    while (fraction.size() > 1 && fraction.endsWith('0')) fraction.chop(1);
    if (fraction == "0") return whole + ".0";
    if (whole == "0") return "." + fraction;
    return whole + "." + fraction;
}

EPSGenerator::EPSGenerator(BaseReadWrite& out, int depth) : m_out(out), m_depth(depth), m_tabs(20, '\t') {}

uint32_t EPSGenerator::text(const QByteArray& bytes)
{
    if (bytes.isEmpty()) return 0;
    return uint32_t(m_out.WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size()));
}

uint32_t EPSGenerator::indent()
{
    if (m_depth <= 0) return 0;
    if (m_depth > m_tabs.size()) m_tabs = QByteArray(m_depth + 1, '\t');
    return uint32_t(m_out.WriteBuffer(reinterpret_cast<const unsigned char*>(m_tabs.constData()), m_depth));
}

uint32_t EPSGenerator::writeOpenBrace()
{
    const uint32_t n = indent() + text("<<\n");
    ++m_depth;
    return n;
}

uint32_t EPSGenerator::writeCloseBrace()
{
    // The depth falls before the indent and writeOpenBrace raises it after its own, so both braces
    // of a pair stand in the same column.
    --m_depth;
    return indent() + text(">>\n");
}

uint32_t EPSGenerator::writeName(const QByteArray& name) { return indent() + text("/" + name); }

// Also writes the dictionaries inside an array: their names, such as "[0]", are left out because
// the order already tells the index.
uint32_t EPSGenerator::WriteRootContainer(const PContainerNode& container)
{
    uint32_t n = writeOpenBrace();
    for (const PDataNode& d : container.DataNodes()) n += writeDataNode(d);
    for (const PContainerNode& c : container.SubContainers()) n += writeContainer(c);
    return n + writeCloseBrace();
}

uint32_t EPSGenerator::writeDataNode(const PDataNode& node)
{
    uint32_t n = writeName(node.Name()) + text(" ");
    if (node.GetAttribute("Type").toString() == QLatin1String("Array")) {
        n += text("[ ");
        for (const QVariant& v : node.Values()) n += writeValue(v) + text(" ");
        n += text("]");
    } else {
        // Without the "Type" attribute only the first value is written, however many the node
        // holds.
        n += writeValue(node.GetValue(0));
    }
    return n + text("\n");
}

uint32_t EPSGenerator::writeContainer(const PContainerNode& container)
{
    uint32_t n = writeName(container.Name());
    if (container.GetAttribute("Type").toString() == QLatin1String("Array")) {
        n += text(" [\n");
        for (const PContainerNode& c : container.SubContainers()) n += WriteRootContainer(c);
        return n + indent() + text("]\n");
    }
    n += text("\n") + writeOpenBrace();
    for (const PDataNode& d : container.DataNodes()) n += writeDataNode(d);
    for (const PContainerNode& c : container.SubContainers()) n += writeContainer(c);
    return n + writeCloseBrace();
}

uint32_t EPSGenerator::writeValue(const QVariant& value)
{
    switch (int(value.type())) {
    case QMetaType::Bool: return text(value.toBool() ? "true" : "false");
    case QMetaType::Int: return text(QByteArray::number(value.toInt()));
    case QMetaType::UInt: return text(QByteArray::number(value.toUInt()));
    case QMetaType::Double: return text(EngineReal(value.toDouble()));
    case QMetaType::QString: return writeWideText(value.toString());
    default: break;
    }
    // A float has no case in the switch, so it is found by name. Other types are written as an
    // integer, or as 0 when they do not convert.
    if (qstrcmp(value.typeName(), "float") == 0) return text(EngineReal(double(value.toFloat())));
    bool ok = false;
    const int v = value.toInt(&ok);
    return text(QByteArray::number(ok ? v : 0));
}

uint32_t EPSGenerator::writeWideText(const QString& value)
{
    QByteArray bytes("(\xFE\xFF", 3);
    // Works byte by byte, whichever half of a unit the byte is: U+0028 becomes 00 5C 28 and U+5C00
    // becomes 5C 5C 00.
    auto put = [&](unsigned char b) {
        if (b == 0x28 || b == 0x29 || b == 0x5C) bytes.append('\\');
        bytes.append(char(b));
    };
    for (QChar c : value) {
        put(uchar(c.unicode() >> 8));
        put(uchar(c.unicode() & 0xFF));
    }
    bytes.append(')');
    return text(bytes);
}

}  // namespace Nemro::Document::FileFormat
