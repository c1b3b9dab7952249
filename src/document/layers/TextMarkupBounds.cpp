#include "document/layers/TextMarkupBounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QBuffer>
#include <QImageReader>

namespace Nemro::Document {

namespace {

using B = TextMarkupBounds;

bool isSpace(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == '-' || c == '_' || c == ':'; }

// Elements the toolkit's import takes as empty: they open nothing. Every other element, empty in
// HTML or not (input, wbr, link, col, ...), stays open there until its end tag or its parent's.
bool isVoid(const QString& n)
{
    return n == QLatin1String("br") || n == QLatin1String("img") || n == QLatin1String("hr") || n == QLatin1String("meta");
}

// Elements that a start tag of the same name ends (the import closes them so).
bool endsItsLike(const QString& n)
{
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
        if (semicolon < 0 || semicolon - i > 12) {
            out.append(v[i]);
            continue;
        }
        const QString ref = v.mid(i + 1, semicolon - i - 1);
        bool ok = false;
        uint code = 0;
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
        i = semicolon;
    }
    return out;
}

// Every number in `v` (digits with an optional point, sign and exponent) is at most `limit` in
// magnitude; a number too long to be read is none that keeps a bound.
bool numbersWithin(const QString& v, double limit)
{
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

// Calls `f(number, unit)` for each number of `v` as numbersWithin reads them (ASCII digits with a
// point and an exponent), the unit being the letters or '%' written after it; false from `f` stops.
template <typename F>
void eachNumber(const QString& v, F f)
{
    for (int i = 0; i < v.size();) {
        const QChar c = v[i];
        if (c == '#') {
            ++i;
            while (i < v.size() && v[i].isLetterOrNumber()) ++i;
            continue;
        }
        const auto ascii = [&](int k) { return k < v.size() && v[k].isDigit() && v[k].unicode() < 0x80; };
        if (!ascii(i) && !(c == '.' && ascii(i + 1))) {
            ++i;
            continue;
        }
        const int start = i;
        while (ascii(i) || (i < v.size() && v[i] == '.')) ++i;
        if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
            int j = i + 1;
            if (j < v.size() && (v[j] == '+' || v[j] == '-')) ++j;
            if (ascii(j)) {
                i = j;
                while (ascii(i)) ++i;
            }
        }
        double number = v.mid(start, i - start).toDouble();
        if (!std::isfinite(number)) number = 0;
        const int unitStart = i;
        while (i < v.size() && (v[i].isLetter() || v[i] == '%')) ++i;
        if (!f(std::fabs(number), v.mid(unitStart, i - unitStart).toLower())) return;
    }
}

// The first number of `v` and its unit; false without a number.
bool firstNumber(const QString& v, double& number, QString& unit)
{
    bool found = false;
    eachNumber(v, [&](double n, const QString& u) {
        number = n, unit = u, found = true;
        return false;
    });
    return found;
}

// The sum of the numbers of `v`.
double numbersSum(const QString& v)
{
    double sum = 0;
    eachNumber(v, [&](double n, const QString&) {
        sum += n;
        return true;
    });
    return sum;
}

// What the declarations of one style attribute or one rule ask for, as far as the laid-out
// height goes. A negative value is one not given.
struct StyleAsks {
    double fontPixels = -1;  // an absolute font size
    double fontFactor = -1;  // a font size relative to the parent's
    double lineFactor = -1;  // a proportional line height (1 is 100 %)
    double lineAdded = -1;   // a fixed line height or distance, in pixels
    double vertical = 0;     // margins, paddings, borders and heights, summed
};

constexpr double kPixelsPerPoint = 96.0 / 72.0;

// One declaration `name: value` of a style attribute or a style sheet: false past a bound.
bool declarationWithin(QString name, const QString& value, StyleAsks& asks)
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
    if (!fontSize && !lineHeight && !indent && !length) {
        // A property name the scanner could not compare (escaped) is not passed over.
        return !name.contains('\\');
    }
    // Escapes could hide digits from this check.
    if (value.contains('\\') || name.contains('\\')) return false;
    if (fontSize) {
        if (!numbersWithin(value, B::kMaxFontSize)) return false;
        double n = 0;
        QString unit;
        if (!firstNumber(value, n, unit)) {
            // A keyword (xx-large, larger): at most twice the parent's.
            asks.fontFactor = std::max(asks.fontFactor, 2.0);
        } else if (unit == QLatin1String("em")) {
            asks.fontFactor = std::max(asks.fontFactor, n);
        } else if (unit == QLatin1String("%")) {
            asks.fontFactor = std::max(asks.fontFactor, n / 100);
        } else {
            asks.fontPixels = std::max(asks.fontPixels, unit == QLatin1String("px") ? n : n * kPixelsPerPoint);
        }
        return true;
    }
    if (indent) return numbersWithin(value, B::kMaxIndentLevels);
    if (lineHeight) {
        const bool percent = value.contains('%');
        if (!numbersWithin(value, percent ? B::kMaxLineHeightPercent : B::kMaxLength)) return false;
        double n = 0;
        QString unit;
        if (firstNumber(value, n, unit)) {
            if (percent) {
                asks.lineFactor = std::max(asks.lineFactor, n / 100);
            } else {
                // A plain number may be read as a factor or as pixels: both are counted.
                asks.lineAdded = std::max(asks.lineAdded, n);
                if (unit.isEmpty()) asks.lineFactor = std::max(asks.lineFactor, n);
            }
        }
        return true;
    }
    if (!numbersWithin(value, B::kMaxLength)) return false;
    const bool horizontal = name == QLatin1String("width") || name == QLatin1String("min-width") ||
                            name == QLatin1String("max-width") || name == QLatin1String("max-height") ||
                            name.endsWith(QLatin1String("-left")) || name.endsWith(QLatin1String("-right")) ||
                            name == QLatin1String("text-indent") || name == QLatin1String("letter-spacing") ||
                            name == QLatin1String("word-spacing") || name.startsWith(QLatin1String("border-left")) ||
                            name.startsWith(QLatin1String("border-right"));
    if (!horizontal) asks.vertical += numbersSum(value);
    return true;
}

// Comments of a style text left out.
QString withoutComments(const QString& css)
{
    QString text;
    text.reserve(css.size());
    for (int i = 0; i < css.size(); ++i) {
        if (css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const int end = css.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) break;
            i = end + 1;
            text.append(' ');
            continue;
        }
        text.append(css[i]);
    }
    return text;
}

// A style attribute's value: declarations between ';'.
bool declarationsWithin(const QString& css, StyleAsks& asks)
{
    const QString text = withoutComments(css);
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ';' && text[i] != '{' && text[i] != '}') continue;
        const QString item = text.mid(start, i - start);
        start = i + 1;
        const int colon = item.indexOf(':');
        if (colon < 0) continue;
        if (!declarationWithin(item.left(colon), item.mid(colon + 1), asks)) return false;
    }
    return true;
}

// What the rules of all style sheets may give any element: the largest of each ask over the
// rules (a rule may match every element), and the selectors each element is matched against.
struct SheetAsks {
    StyleAsks most;
    int64_t selectors = 0;
};

// A style sheet: rules `selectors { declarations }`.
bool sheetWithin(const QString& css, SheetAsks& sheet)
{
    const QString text = withoutComments(css);
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        const QString prelude = text.mid(start, i - start);
        sheet.selectors += 1 + prelude.count(',');
        int end = text.indexOf('}', i + 1);
        if (end < 0) end = text.size();
        StyleAsks rule;
        if (!declarationsWithin(text.mid(i + 1, end - i - 1), rule)) return false;
        StyleAsks& m = sheet.most;
        m.fontPixels = std::max(m.fontPixels, rule.fontPixels);
        m.fontFactor = std::max(m.fontFactor, rule.fontFactor);
        m.lineFactor = std::max(m.lineFactor, rule.lineFactor);
        m.lineAdded = std::max(m.lineAdded, rule.lineAdded);
        m.vertical = std::max(m.vertical, rule.vertical);
        start = end + 1;
        i = end;
    }
    return true;
}

bool isNamed(const QString& n, std::initializer_list<const char*> names)
{
    for (const char* v : names)
        if (n == QLatin1String(v)) return true;
    return false;
}

// One attribute of a start tag.
bool attributeWithin(const QString& name, const QString& value, StyleAsks& asks)
{
    if (name == QLatin1String("style")) return declarationsWithin(value, asks);
    if (isNamed(name, {"width", "height", "cellpadding", "cellspacing", "border", "hspace", "vspace"}))
        return numbersWithin(value, B::kMaxLength);
    return true;
}

// An attribute's number, 0 when it has none.
double attributeNumber(const QString& value)
{
    double n = 0;
    QString unit;
    return firstNumber(value, n, unit) ? std::fabs(n) : 0;
}

class Scanner {
public:
    Scanner(const QString& html, double defaultFont) : s(html)
    {
        Frame root;
        // The document's own font (its record has bounds of its own) counts as it is.
        root.fontPixels = std::isfinite(defaultFont) ? std::max(defaultFont, 1.0) : 1.0;
        open.push_back(root);
    }

    bool run()
    {
        if (s.size() > B::kMaxCharacters) return false;
        while (i < s.size()) {
            const int lt = s.indexOf('<', i);
            if (!text(lt < 0 ? s.size() : lt)) return false;
            if (lt < 0) break;
            i = lt + 1;
            if (i >= s.size()) break;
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
        return totalsWithin();
    }

private:
    struct Frame {
        QString name;
        double fontPixels = 16;
        double lineFactor = 1.5;
        double lineAdded = 0;
        // What every cell of this table adds to the height (paddings, spacing, borders).
        double cellAdded = 0;
    };

    // A run of text up to `end`: a node; each of its characters may start a line.
    bool text(int end)
    {
        if (end <= i) return true;
        if (++nodes > B::kMaxNodes) return false;
        for (int k = i; k < end; ++k) line();
        return heightWithin();
    }

    // One line at the innermost element's font and line height.
    void line()
    {
        const Frame& f = open.back();
        ++lines;
        linesHeight += f.fontPixels * f.lineFactor + f.lineAdded;
        linesFont += f.fontPixels;
        linesFactor += f.lineFactor;
    }

    // The laid-out height's bound with the style sheets' asks: each line's height at the larger
    // font, factor and added height of its own and of any rule (an upper bound of the product
    // of the larger values by the sum of the products).
    double height() const
    {
        const StyleAsks& m = sheet.most;
        const double F = std::max(0.0, std::max(m.fontPixels, m.fontFactor > 0 ? m.fontFactor * maxFont : 0.0));
        const double P = std::max(0.0, m.lineFactor);
        const double A = std::max(0.0, m.lineAdded);
        return linesHeight + F * linesFactor + P * linesFont + (F * P + A) * double(lines) + vertical +
               std::max(0.0, m.vertical) * double(nodes);
    }

    bool heightWithin() const { return height() <= B::kMaxLaidOutHeight; }

    bool totalsWithin() const
    {
        return nodes <= B::kMaxNodes && sheet.selectors * nodes <= B::kMaxStyleMatches && cellWork <= B::kMaxTableCellWork &&
               heightWithin() && imageArea <= B::kMaxImageArea;
    }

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
        for (int k = int(open.size()) - 1; k >= 1; --k) {
            if (open[size_t(k)].name != n) continue;
            while (int(open.size()) > k) pop();
            return;
        }
    }

    void pop()
    {
        if (open.back().name == QLatin1String("table")) --tables;
        open.pop_back();
    }

    // The innermost open table, or null.
    const Frame* innermostTable() const
    {
        for (size_t k = open.size(); k-- > 1;)
            if (open[k].name == QLatin1String("table")) return &open[k];
        return nullptr;
    }

    // An inline image: its header read for the size it is decoded at, and its laid-out height.
    bool image(const QString& src, double width, double height, double& laidOut)
    {
        QSize natural(16, 16);  // a missing image, as the toolkit shows it
        const QUrl url(src.trimmed());
        if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
            const QSize size = EncodedImageSize(DecodeDataUrl(url));
            if (size.isValid() && !size.isEmpty()) {
                if (size.width() > B::kMaxLength || size.height() > B::kMaxLength) return false;
                imageArea += int64_t(size.width()) * size.height();
                if (imageArea > B::kMaxImageArea) return false;
                natural = size;
            }
        }
        if (height > 0) laidOut = height;
        else if (width > 0) laidOut = width * natural.height() / natural.width();
        else laidOut = natural.height();
        return laidOut <= B::kMaxLength;
    }

    bool startTag()
    {
        const QString n = name();
        if (++nodes > B::kMaxNodes) return false;
        bool selfClosing = false;
        StyleAsks asks;
        double width = 0, height = 0, cellPadding = 0, cellSpacing = 0, border = 0, vspace = 0;
        bool fontSizeAttribute = false;
        QString src;
        for (;;) {
            skipSpace();
            if (i >= s.size()) break;
            if (s[i] == '>') {
                ++i;
                break;
            }
            if (s[i] == '/') {
                ++i;
                selfClosing = i < s.size() && s[i] == '>';
                continue;
            }
            const int at = i;
            const QString attribute = name();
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
                    const int stop = end < 0 ? s.size() : end;
                    value = s.mid(i + 1, stop - i - 1);
                    i = end < 0 ? s.size() : end + 1;
                } else {
                    const int start = i;
                    while (i < s.size() && !isSpace(s[i]) && s[i] != '>') ++i;
                    value = s.mid(start, i - start);
                }
            }
            value = decodeReferences(value);
            if (!attributeWithin(attribute, value, asks)) return false;
            if (attribute == QLatin1String("width")) width = attributeNumber(value);
            else if (attribute == QLatin1String("height")) height = attributeNumber(value);
            else if (attribute == QLatin1String("cellpadding")) cellPadding = attributeNumber(value);
            else if (attribute == QLatin1String("cellspacing")) cellSpacing = attributeNumber(value);
            else if (attribute == QLatin1String("border")) border = attributeNumber(value);
            else if (attribute == QLatin1String("vspace")) vspace = attributeNumber(value);
            else if (attribute == QLatin1String("size")) fontSizeAttribute = true;
            else if (attribute == QLatin1String("src")) src = value;
        }
        if (n == QLatin1String("style")) {
            // A style sheet: its text up to the end tag.
            int end = s.indexOf(QLatin1String("</style"), i, Qt::CaseInsensitive);
            if (end < 0) end = s.size();
            if (!sheetWithin(s.mid(i, end - i), sheet)) return false;
            i = end;
            return totalsWithin();
        }

        // The element's font and line height, from its parent's and what it asks.
        const Frame& parent = open.back();
        Frame f;
        f.name = n;
        f.fontPixels = parent.fontPixels;
        f.lineFactor = parent.lineFactor;
        f.lineAdded = parent.lineAdded;
        if (n.size() == 2 && n[0] == 'h' && n[1] >= '1' && n[1] <= '6') f.fontPixels *= 2;
        if (n == QLatin1String("big") || (n == QLatin1String("font") && fontSizeAttribute)) f.fontPixels *= 3;
        if (asks.fontFactor > 0) f.fontPixels *= asks.fontFactor;
        if (asks.fontPixels > 0) f.fontPixels = std::max(f.fontPixels, asks.fontPixels);
        if (asks.lineFactor > 0) f.lineFactor = std::max(f.lineFactor, asks.lineFactor);
        if (asks.lineAdded > 0) f.lineAdded = std::max(f.lineAdded, asks.lineAdded);
        // A size the markup asks for (an element's own, or its factor on the parent's) past the bound.
        if (f.fontPixels > parent.fontPixels && f.fontPixels > B::kMaxFontSize * kPixelsPerPoint) return false;
        maxFont = std::max(maxFont, f.fontPixels);

        vertical += asks.vertical + 2 * vspace;
        if (n == QLatin1String("img")) {
            double laidOut = 0;
            if (!image(src, width, height, laidOut)) return false;
            vertical += laidOut;
        } else if (n == QLatin1String("table")) {
            f.cellAdded = 2 * cellPadding + cellSpacing + 2 * border + asks.vertical;
        } else if (n == QLatin1String("td") || n == QLatin1String("th")) {
            vertical += height;
            if (const Frame* table = innermostTable()) vertical += table->cellAdded;
            // Each table around the cell beyond the first measures it that many times more.
            int64_t work = 1;
            for (int k = 1; k < tables; ++k) work *= B::kTableCellWeight;
            cellWork += work;
            if (cellWork > B::kMaxTableCellWork) return false;
        } else {
            vertical += height;
        }

        // The element may start a line of its own.
        open.push_back(f);
        line();
        open.pop_back();
        if (!heightWithin()) return false;

        if (selfClosing || isVoid(n)) return true;
        if (endsItsLike(n) && open.size() > 1 && open.back().name == n) pop();
        open.push_back(f);
        if (n == QLatin1String("table")) ++tables;
        return int(open.size()) - 1 <= B::kMaxDepth && tables <= B::kMaxTableDepth;
    }

    const QString& s;
    int i = 0;
    // The open elements, after the document itself.
    std::vector<Frame> open;
    int tables = 0;
    int64_t nodes = 0;
    SheetAsks sheet;
    int64_t cellWork = 0;
    int64_t imageArea = 0;
    int64_t lines = 0;
    double linesHeight = 0, linesFont = 0, linesFactor = 0;
    double vertical = 0;
    double maxFont = 0;
};

}  // namespace

bool TextMarkupWithinBounds(const QString& html, double defaultFontPixels)
{
    return Scanner(html, defaultFontPixels).run();
}

QByteArray DecodeDataUrl(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0) return QByteArray();
    // As the toolkit reads them: the percent-encoded address after the scheme, the payload after
    // the first comma, base64 when the part before it ends in ";base64".
    // (The two kinds of option are joined with the flags' own |=: the toolkit's | between them
    // casts to an enumeration a value outside it.)
    QUrl::FormattingOptions options(QUrl::RemoveScheme);
    options |= QUrl::FullyEncoded;
    const QByteArray data = QByteArray::fromPercentEncoding(url.url(options).toLatin1());
    const int comma = data.indexOf(',');
    if (comma < 0) return QByteArray();
    const QByteArray head = data.left(comma).trimmed();
    const QByteArray payload = data.mid(comma + 1);
    if (head.toLower().endsWith(";base64")) return QByteArray::fromBase64(payload);
    return payload;
}

QSize EncodedImageSize(const QByteArray& bytes)
{
    if (bytes.isEmpty()) return QSize();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) return QSize();
    QImageReader reader(&buffer);
    return reader.size();
}

}  // namespace Nemro::Document
