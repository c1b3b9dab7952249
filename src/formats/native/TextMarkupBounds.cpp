/*
 * Walks a text layer's HTML without building a document and tells whether its nesting, sizes and
 * style values stay within TextMarkupBounds. The scanner moves one cursor over the markup, keeps a
 * stack of open elements with a count of the tables among them, and hands attributes and style
 * sheets to the free functions above it. Those decode references, split CSS into declarations and
 * compare the numbers found with the limit that the property name selects. The first value or
 * depth over a limit ends the scan with false; markup that merely breaks off is not refused for
 * that.
 */
#include "formats/native/TextMarkupBounds.h"

#include <cmath>
#include <vector>

namespace Nemro::Document::FileFormat {

namespace {

using B = TextMarkupBounds;

bool isSpace(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
// The colon keeps a prefixed name whole, so `o:p` is not taken for `p`.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == '-' || c == '_' || c == ':'; }

// Elements that never hold content, so they open nothing.
bool isVoid(const QString& n)
{
    // Lower case, as name() delivers names. Without this list 65 `<br>` in a row would stay open
    // and break the depth limit of 64.
    static const char* const names[] = {"br", "img", "hr", "meta", "input", "link", "col", "area",
                                        "base", "param", "wbr", "embed", "source", "track"};
    for (const char* v : names)
        if (n == QLatin1String(v)) return true;
    return false;
}

// Elements that a start tag of the same name ends (the import closes them so).
bool endsItsLike(const QString& n)
{
    // Items without end tags are siblings. Counted as nested, a list of 100 bare `<li>` would
    // reach depth 100 and be refused.
    static const char* const names[] = {"p", "li", "td", "th", "tr", "dt", "dd", "option"};
    for (const char* v : names)
        if (n == QLatin1String(v)) return true;
    return false;
}

// Character references in an attribute value decoded (the import decodes them too); named ones
// other than the few that the markup's own writer uses are kept as they are.
QString decodeReferences(const QString& v)
{
    if (!v.contains('&')) return v;
    QString out;
    out.reserve(v.size());
    for (int i = 0; i < v.size(); ++i) {
        if (v[i] != '&') {
            out.append(v[i]);
            continue;
        }
        const int semicolon = v.indexOf(';', i + 1);
        // At most 11 characters may stand between `&` and `;`; otherwise the ampersand is plain
        // text.
        if (semicolon < 0 || semicolon - i > 12) {
            out.append(v[i]);
            continue;
        }
        const QString ref = v.mid(i + 1, semicolon - i - 1);
        bool ok = false;
        uint code = 0;
        // `&#49;` and `&#x31;` both give 49, the digit 1, so a size written with references is
        // checked like a plain one.
        if (ref.startsWith('#')) {
            code = ref.startsWith(QLatin1String("#x")) || ref.startsWith(QLatin1String("#X")) ? ref.mid(2).toUInt(&ok, 16)
                                                                                               : ref.mid(1).toUInt(&ok, 10);
        } else if (ref == QLatin1String("amp")) {
            code = '&', ok = true;
        } else if (ref == QLatin1String("quot")) {
            code = '"', ok = true;
        } else if (ref == QLatin1String("apos")) {
            code = '\'', ok = true;
        } else if (ref == QLatin1String("lt")) {
            code = '<', ok = true;
        } else if (ref == QLatin1String("gt")) {
            code = '>', ok = true;
        }
        if (!ok || code == 0 || code > 0xFFFF) {
            out.append(v[i]);
            continue;
        }
        out.append(QChar(ushort(code)));
        // The loop's own step then passes the semicolon. Decoded text is not scanned again:
        // `&amp;#49;` becomes `&#49;`, not `1`.
        i = semicolon;
    }
    return out;
}

// Every number in `v` (digits with an optional point, sign and exponent) is at most `limit` in
// magnitude; a number too long to be read is none that keeps a bound.
bool numbersWithin(const QString& v, double limit)
{
    // Signs are passed over like other characters, so the magnitude alone counts: with a limit of
    // 16000, `-20000px` is read as 20000 and fails.
    for (int i = 0; i < v.size();) {
        const QChar c = v[i];
        if (c == '#') {
            // A colour's hexadecimal digits are no number.
            ++i;
            while (i < v.size() && v[i].isLetterOrNumber()) ++i;
            continue;
        }
        if (!c.isDigit() && !(c == '.' && i + 1 < v.size() && v[i + 1].isDigit())) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < v.size() && (v[i].isDigit() || v[i] == '.')) ++i;
        // The exponent is taken only when a digit follows: `1e5` is 100000, while in `2em` the
        // number ends at 2.
        if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
            int j = i + 1;
            if (j < v.size() && (v[j] == '+' || v[j] == '-')) ++j;
            if (j < v.size() && v[j].isDigit()) {
                i = j;
                while (i < v.size() && v[i].isDigit()) ++i;
            }
        }
        if (i - start > 40) return false;
        // A digit that is not an ASCII digit is no number the import reads.
        bool ascii = true;
        for (int k = start; k < i; ++k) ascii = ascii && v[k].unicode() < 0x80;
        if (!ascii) continue;
        const double number = v.mid(start, i - start).toDouble();
        if (!std::isfinite(number) || std::fabs(number) > limit) return false;
    }
    return true;
}

// One declaration `name: value` of a style attribute or a style sheet.
bool declarationWithin(QString name, const QString& value)
{
    name = name.trimmed().toLower();
    if (name.isEmpty()) return true;
    const bool fontSize = name == QLatin1String("font-size");
    const bool lineHeight = name == QLatin1String("line-height");
    const bool indent = name == QLatin1String("-qt-block-indent") || name == QLatin1String("-qt-list-indent");
    static const char* const lengths[] = {"width", "height", "min-width", "min-height", "max-width", "max-height",
                                          "margin", "margin-top", "margin-bottom", "margin-left", "margin-right",
                                          "padding", "padding-top", "padding-bottom", "padding-left", "padding-right",
                                          "text-indent", "letter-spacing", "word-spacing", "border", "border-width",
                                          "border-top", "border-bottom", "border-left", "border-right",
                                          "border-top-width", "border-bottom-width", "border-left-width",
                                          "border-right-width", "border-spacing", "outline", "outline-width"};
    bool length = false;
    for (const char* l : lengths) length = length || name == QLatin1String(l);
    // Other properties pass without a look at their value, for instance `font-weight: 700`.
    if (!fontSize && !lineHeight && !indent && !length) {
        // A property name the scanner could not compare (escaped) is not passed over.
        return !name.contains('\\');
    }
    // Escapes could hide digits from this check.
    if (value.contains('\\') || name.contains('\\')) return false;
    if (fontSize) return numbersWithin(value, B::kMaxFontSize);
    if (indent) return numbersWithin(value, B::kMaxIndentLevels);
    // The unit picks the limit: `150%` is held to 10000, `20px` to 16000.
    if (lineHeight) return numbersWithin(value, value.contains('%') ? B::kMaxLineHeightPercent : B::kMaxLength);
    // Shorthands have each of their numbers checked: `margin:0 0 20000px 0` fails, while
    // `border:1px solid #990000` passes because colour digits are skipped.
    return numbersWithin(value, B::kMaxLength);
}

// A style attribute's value or a style sheet's text: declarations between ';' (and between the
// braces of rules), comments left out.
bool declarationsWithin(const QString& css)
{
    QString text;
    text.reserve(css.size());
    for (int i = 0; i < css.size(); ++i) {
        if (css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const int end = css.indexOf(QLatin1String("*/"), i + 2);
            // A comment that never ends swallows the rest of the text; what came before it is
            // still checked.
            if (end < 0) break;
            i = end + 1;
            text.append(' ');
            continue;
        }
        text.append(css[i]);
    }
    int start = 0;
    // Running to size() inclusive checks a last declaration without a semicolon too.
    // `p{margin:10px;width:20px}` splits into `p`, `margin:10px`, `width:20px` and an empty rest;
    // the pieces without a colon are passed over.
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ';' && text[i] != '{' && text[i] != '}') continue;
        const QString item = text.mid(start, i - start);
        start = i + 1;
        const int colon = item.indexOf(':');
        if (colon < 0) continue;
        if (!declarationWithin(item.left(colon), item.mid(colon + 1))) return false;
    }
    return true;
}

// One attribute of a start tag.
bool attributeWithin(const QString& name, const QString& rawValue)
{
    const QString value = decodeReferences(rawValue);
    if (name == QLatin1String("style")) return declarationsWithin(value);
    if (name == QLatin1String("width") || name == QLatin1String("height") || name == QLatin1String("cellpadding") ||
        name == QLatin1String("cellspacing") || name == QLatin1String("border") || name == QLatin1String("hspace") ||
        name == QLatin1String("vspace"))
        return numbersWithin(value, B::kMaxLength);
    return true;
}

// Serves for a single run(), since nothing resets the cursor or the stack. It refers to the markup
// without copying it, so the string must outlive the scanner.
class Scanner {
public:
    explicit Scanner(const QString& html) : s(html) {}

    bool run()
    {
        while (i < s.size()) {
            const int lt = s.indexOf('<', i);
            if (lt < 0) break;
            // The cursor is behind the `<` before the branches are tried, so one that opens no
            // tag, as in `a < 5`, is passed over as text.
            i = lt + 1;
            if (i >= s.size()) break;
            // Tested before the other `<!` forms because a comment may contain `>`, which would
            // end those.
            if (s.midRef(i, 3) == QLatin1String("!--")) {
                const int end = s.indexOf(QLatin1String("-->"), i + 3);
                if (end < 0) break;
                i = end + 3;
            } else if (s[i] == '!' || s[i] == '?') {
                const int end = s.indexOf('>', i);
                if (end < 0) break;
                i = end + 1;
            } else if (s[i] == '/') {
                ++i;
                endTag(name());
                const int end = s.indexOf('>', i);
                if (end < 0) break;
                i = end + 1;
            } else if (s[i].isLetter()) {
                if (!startTag()) return false;
            }
        }
        return true;
    }

private:
    QString name()
    {
        const int start = i;
        while (i < s.size() && isNameChar(s[i])) ++i;
        return s.mid(start, i - start).toLower();
    }

    void skipSpace()
    {
        while (i < s.size() && isSpace(s[i])) ++i;
    }

    void endTag(const QString& n)
    {
        // The innermost open element of that name ends, with the ones opened inside it; an end
        // tag without one ends nothing.
        for (int k = int(open.size()) - 1; k >= 0; --k) {
            if (open[size_t(k)] != n) continue;
            while (int(open.size()) > k) pop();
            return;
        }
    }

    // Removals go through here so that `tables` falls along with the stack. The stack must not be
    // empty; both callers make sure of it.
    void pop()
    {
        if (open.back() == QLatin1String("table")) --tables;
        open.pop_back();
    }

    bool startTag()
    {
        const QString n = name();
        bool selfClosing = false;
        for (;;) {
            skipSpace();
            if (i >= s.size()) break;
            if (s[i] == '>') {
                ++i;
                break;
            }
            if (s[i] == '/') {
                ++i;
                // A slash closes the element only directly before `>`; anywhere else in the tag it
                // is ignored.
                selfClosing = i < s.size() && s[i] == '>';
                continue;
            }
            const int at = i;
            const QString attribute = name();
            // No name was read, so the cursor has to be moved by hand or the loop would never end.
            if (i == at) {
                ++i;  // a character that starts no attribute
                continue;
            }
            skipSpace();
            QString value;
            if (i < s.size() && s[i] == '=') {
                ++i;
                skipSpace();
                if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                    const QChar quote = s[i];
                    const int end = s.indexOf(quote, i + 1);
                    // Without a closing quote the value runs to the end of the markup and is still
                    // checked. A `>` inside quotes does not end the tag.
                    const int stop = end < 0 ? s.size() : end;
                    value = s.mid(i + 1, stop - i - 1);
                    i = end < 0 ? s.size() : end + 1;
                } else {
                    const int start = i;
                    while (i < s.size() && !isSpace(s[i]) && s[i] != '>') ++i;
                    value = s.mid(start, i - start);
                }
            }
            if (!attributeWithin(attribute, value)) return false;
        }
        if (n == QLatin1String("style")) {
            // A style sheet: its text up to the end tag.
            int end = s.indexOf(QLatin1String("</style"), i, Qt::CaseInsensitive);
            if (end < 0) end = s.size();
            if (!declarationsWithin(s.mid(i, end - i))) return false;
            // The cursor stops at `</style`, which run() then reads as an end tag. It ends
            // nothing, as style elements are never put on the stack.
            i = end;
            return true;
        }
        if (selfClosing || isVoid(n)) return true;
        // Only the innermost element is compared: in `<li><b>x<li>` the second item nests inside
        // `b` and the depth becomes 3.
        if (endsItsLike(n) && !open.empty() && open.back() == n) pop();
        open.push_back(n);
        if (n == QLatin1String("table")) ++tables;
        // Checked after the push, so 64 open elements and 8 nested tables pass, and one more of
        // either fails.
        return int(open.size()) <= B::kMaxDepth && tables <= B::kMaxTableDepth;
    }

    const QString& s;
    int i = 0;
    std::vector<QString> open;
    // Number of `table` entries in `open`, kept so that the stack need not be counted again for
    // each tag.
    int tables = 0;
};

}  // namespace

bool TextMarkupWithinBounds(const QString& html)
{
    return Scanner(html).run();
}

}  // namespace Nemro::Document::FileFormat
