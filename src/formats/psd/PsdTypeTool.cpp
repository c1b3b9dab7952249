// The type tool data of a text layer saved to PSD: the rich-text document cut into paragraph and
// style runs with a font list, the 2x3 transform that places the text box, and the text
// descriptor whose engine data (the text engine's own dictionaries of runs, style sheets and
// fonts) lets a PSD editor reopen the layer as editable type.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "formats/psd/PsdText.h"
#include "platform/Fonts.h"

namespace Nemro::Document::FileFormat {

namespace PsdTypeToolLocal {

// ---- tree building ------------------------------------------------------------------------------

PDataNode value(const QByteArray& name, const QVariant& v) { return PDataNode(name, v); }

// A value node written as an array.
template <typename T>
PDataNode array(const QByteArray& name, std::initializer_list<T> values)
{
    // The element type chosen by the caller decides what the variants hold: array<float> stores
    // floats and array<double> stores doubles.
    PDataNode n(name);
    n.SetAttribute("Type", QByteArray("Array"));
    for (const T& v : values) n.AddValue(QVariant::fromValue(v));
    return n;
}

// The counterpart of `array` for lists known only at run time. An empty list still yields a node
// marked as an array, which the "Lines" entry below makes use of.
PDataNode intArray(const QByteArray& name, const std::vector<int>& values)
{
    PDataNode n(name);
    n.SetAttribute("Type", QByteArray("Array"));
    for (int v : values) n.AddValue(v);
    return n;
}

// A container written as an array of nameless dictionaries.
PContainerNode arrayContainer(const QByteArray& name)
{
    // Callers name the children by their index, "0", "1" and so on, in the order of the list they
    // stand for.
    PContainerNode c(name);
    c.SetAttribute("Type", QByteArray("Array"));
    return c;
}

// A descriptor item of the given four-character type.
PDataNode item(const QByteArray& name, uint32_t type, const QVariant& v)
{
    PDataNode n(name, v);
    n.SetAttribute("Type", type);
    return n;
}

// An enumerated item is a container named by its key, holding one value named by the enumeration's
// type. GetTextLayer unpacks the orientation and the warp style in two steps for this reason:
// first the container, then the value inside.
PContainerNode enumeration(const QByteArray& key, const QByteArray& type, const QByteArray& enumerator)
{
    PContainerNode c(key);
    c.SetAttribute("Type", PsdKey("enum"));
    c.AddNode(PDataNode(type, enumerator));
    return c;
}

// A colour of the engine data: alpha, red, green, blue, each 0..1.
PContainerNode colour(const QByteArray& name, double a, double r, double g, double b)
{
    // Alpha comes first, unlike in the toolkit's own colour functions; colourOf in GetTextLayer
    // reads the same order.
    PContainerNode c(name);
    c.AddNode(value("Type", 1));
    c.AddNode(array<double>("Values", {a, r, g, b}));
    return c;
}

// One 16-bit unit per character, so this serves only characters that need no surrogate pair.
QString codePoints(std::initializer_list<ushort> units)
{
    QString s;
    for (ushort u : units) s.append(QChar(u));
    return s;
}

// ---- run analysis -------------------------------------------------------------------------------

struct ParagraphRun {
    // Counts the paragraph's separator along with its characters, so an empty paragraph has length
    // 1.
    int length = 0;
    QTextBlockFormat format;
};

// A stretch of equal character format. It may span several paragraphs and includes the separators
// of those that end inside it.
struct StyleRun {
    int length = 0;
    QTextCharFormat format;
    // The font the run is laid out with: its format's font over the document's default font.
    QFont face;
    // Index into the font list of the same Runs object, not a toolkit font number.
    int font = 0;
};

// Paragraph and style lengths cover the same range and have the same sum. For the paragraphs "Hi"
// and "You" both add up to 7, one more than the 6 characters of `text`, since the last paragraph's
// separator is counted although the text does not hold it.
struct Runs {
    QString text;
    std::vector<ParagraphRun> paragraphs;
    std::vector<StyleRun> styles;
    std::vector<PSDFont> fonts;
};

// The font list entry of a run's font: found by PostScript name and synthetic styles, or added.
int fontIndex(std::vector<PSDFont>& fonts, const QFont& font)
{
    const QString name = GetPostScriptName(font);
    // A request for bold or italic at this point; whether it has to be faked is decided by asking
    // the face itself.
    bool bold = font.weight() > 50;
    bool italic = font.style() != QFont::StyleNormal;
    // A style the named face already has is not faked.
    try {
        // The bits here run the other way round from `synthetic`: in the face's style 1 is bold
        // and 2 italic, in `synthetic` 2 is bold and 1 italic. A bold italic font whose face is
        // bold only ends with synthetic 1. A negative answer or an exception leaves both requests
        // standing.
        const int head = Platform::HeadStyleOfFamily(font.family(), font.styleName());
        if (head >= 0) {
            if (head & 1) bold = false;
            if (head & 2) italic = false;
        }
    } catch (...) {
    }
    const int synthetic = (bold ? 2 : 0) | (italic ? 1 : 0);
    // Name and faked styles together form the key, so a plain face and the same face with faked
    // bold get separate entries.
    for (const PSDFont& f : fonts)
        if (f.postScriptName == name && f.synthetic == synthetic) return f.index;
    // An entry's index equals its place in the list. The style runs store this number and
    // resourceDict writes the entries in the same order, so entries must not be removed or sorted.
    const int index = int(fonts.size());
    fonts.push_back({index, name, synthetic});
    return index;
}

// Walks the blocks once for paragraph lengths and their fragments once for style lengths. Fonts
// are collected on the way, in the order in which the runs first use them.
Runs analyse(const QTextDocument& document)
{
    Runs runs;
    runs.text = document.toPlainText();
    // The engine data ends paragraphs with a carriage return where the toolkit's plain text has a
    // line feed. It is a swap of one character for one, so the run lengths stay valid.
    runs.text.replace(QChar(0x0A), QChar(0x0D));
    // Separators met before the first fragment (empty leading paragraphs) join the first run.
    int pending = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        runs.paragraphs.push_back({block.length(), block.blockFormat()});
        // What is left after subtracting the fragments is the block's separator, which belongs to
        // no fragment.
        int remaining = block.length();
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            remaining -= fragment.length();
            const QTextCharFormat format = fragment.charFormat();
            // Neighbouring fragments of equal format are merged, also across a paragraph border,
            // so a uniformly formatted text yields a single run.
            if (!runs.styles.empty() && runs.styles.back().format == format) {
                runs.styles.back().length += fragment.length();
            } else {
                // A format holds only what was set explicitly. Resolving it against the default
                // font fills in the family, size and style the text is really drawn with, and the
                // font list needs these.
                const QFont face = format.font().resolve(document.defaultFont());
                // Separators that came before the first text are added once and then cleared: two
                // empty paragraphs followed by "Hi" start with a run of length 2 + 2, and the
                // separator after "Hi" makes it 5.
                runs.styles.push_back({fragment.length() + pending, format, face, fontIndex(runs.fonts, face)});
                pending = 0;
            }
        }
        if (remaining != 0) {
            if (runs.styles.empty()) ++pending;
            else runs.styles.back().length += 1;
        }
    }
    if (runs.styles.empty()) {
        // A document without any character: one run of the first paragraph's format.
        const QTextCharFormat format = document.begin().charFormat();
        const QFont face = format.font().resolve(document.defaultFont());
        // One unit per empty paragraph, so the sum still matches the paragraph lengths. After this
        // there is always at least one style run and one font.
        runs.styles.push_back({std::max(pending, 1), format, face, fontIndex(runs.fonts, face)});
    }
    return runs;
}

// ---- engine data --------------------------------------------------------------------------------

// Paragraph properties: those of paragraph `format`, or of the normal paragraph sheet.
PContainerNode paragraphProperties(const QTextBlockFormat* format)
{
    PContainerNode p("Properties");
    int justification = 0;
    if (format) {
        // An unset alignment reads as 0 and, like left alignment, leaves the justification at 0.
        // The numbers are those GetTextLayer translates back.
        switch (format->intProperty(QTextFormat::BlockAlignment)) {
        case Qt::AlignRight: justification = 1; break;
        case Qt::AlignHCenter: justification = 2; break;
        case Qt::AlignJustify: justification = 6; break;
        default: break;
        }
    }
    p.AddNode(value("Justification", justification));
    // Indents are taken over without conversion, and GetTextLayer reads them back the same way.
    if (format) {
        p.AddNode(value("FirstLineIndent", format->textIndent()));
        p.AddNode(value("StartIndent", format->leftMargin()));
        p.AddNode(value("EndIndent", format->rightMargin()));
    } else {
        for (const char* key : {"FirstLineIndent", "StartIndent", "EndIndent"})
            p.AddNode(value(key, QVariant::fromValue(0.0f)));
    }
    // From here on the values are fixed and do not depend on `format`; spacing the document sets
    // before or after a paragraph is not carried over.
    p.AddNode(value("SpaceBefore", QVariant::fromValue(0.0f)));
    p.AddNode(value("SpaceAfter", QVariant::fromValue(0.0f)));
    p.AddNode(value("AutoHyphenate", true));
    p.AddNode(value("HyphenatedWordSize", 6));
    p.AddNode(value("PreHyphen", 2));
    p.AddNode(value("PostHyphen", 2));
    p.AddNode(value("ConsecutiveHyphens", 8));
    p.AddNode(value("Zone", QVariant::fromValue(36.0f)));
    p.AddNode(array<float>("WordSpacing", {0.8f, 1.0f, 1.33f}));
    p.AddNode(array<float>("LetterSpacing", {0.0f, 0.0f, 0.0f}));
    p.AddNode(array<float>("GlyphSpacing", {1.0f, 1.0f, 1.0f}));
    p.AddNode(value("AutoLeading", QVariant::fromValue(1.2f)));
    p.AddNode(value("LeadingType", 0));
    p.AddNode(value("Hanging", false));
    p.AddNode(value("Burasagari", false));
    p.AddNode(value("KinsokuOrder", 0));
    p.AddNode(value("EveryLineComposer", false));
    return p;
}

// The same neutral adjustment for each paragraph run and for the default run.
PContainerNode paragraphAdjustments()
{
    PContainerNode a("Adjustments");
    a.AddNode(array<float>("Axis", {1.0f, 0.0f, 1.0f}));
    a.AddNode(array<float>("XY", {0.0f, 0.0f}));
    return a;
}

// The point size of a font in the pixels of a layout at `dpi`; a font sized in pixels keeps them.
double layoutSize(const QFont& font, double dpi)
{
    // 12 points at 300 dots per inch become 50, which GetTextLayer turns back into 12. A font
    // sized in pixels reports no positive point size, so its pixel size is used as it stands; a
    // font with neither counts as 12 points.
    if (font.pointSizeF() > 0) return font.pointSizeF() * dpi / 72.0;
    if (font.pixelSize() > 0) return double(font.pixelSize());
    return 12.0 * dpi / 72.0;
}

// Style sheet data: of style run `run` (laid out at `dpi`), or of the normal style sheet from the
// document's default font.
PContainerNode styleSheetData(const StyleRun* run, const std::vector<PSDFont>& fonts, const QFont& defaultFont,
                              double dpi)
{
    PContainerNode s("StyleSheetData");
    const QFont font = run ? run->face : defaultFont;
    // The normal style sheet has no run and so no faked styles; the index is checked before it is
    // used on the list.
    const int synthetic = run && run->font >= 0 && run->font < int(fonts.size()) ? fonts[size_t(run->font)].synthetic : 0;
    s.AddNode(value("Font", run ? run->font : 0));
    if (run)
        s.AddNode(value("FontSize", layoutSize(font, dpi)));
    else
        s.AddNode(value("FontSize", font.pointSizeF() > 0 ? font.pointSizeF() : 12.0));
    if (run) {
        // Bold and italic are marked as faked only where the named face lacks them. A face that is
        // bold by itself, such as "Arial-BoldMT", is described by its name alone; marking it as
        // well would ask for the style twice.
        s.AddNode(value("FauxBold", font.weight() >= 51 && (synthetic & 2) != 0));
        s.AddNode(value("FauxItalic", font.style() != QFont::StyleNormal && (synthetic & 1) != 0));
    } else {
        s.AddNode(value("FauxBold", font.weight() > 50));
        s.AddNode(value("FauxItalic", font.style() != QFont::StyleNormal));
    }
    // Automatic leading and, below, scales of exactly 1 are also what GetTextLayer insists on: it
    // refuses runs with other settings, so changing these values would make saved text load as
    // pixels.
    s.AddNode(value("AutoLeading", true));
    s.AddNode(value("Leading", run ? 0.01 : 0.0));
    s.AddNode(value("HorizontalScale", 1.0));
    s.AddNode(value("VerticalScale", 1.0));
    s.AddNode(value("Tracking", 0));
    s.AddNode(value("AutoKerning", true));
    s.AddNode(value("Kerning", 0));
    // The same for every run, as GetTextLayer accepts only one shift per text.
    s.AddNode(value("BaselineShift", 0.0));
    int caps = 0, baseline = 0;
    if (run) {
        // Capitals and baseline are taken from the run's format, and an unset property reads as 0
        // and keeps the plain value. A superscript run gets baseline 1, a subscript run 2.
        switch (run->format.intProperty(QTextFormat::FontCapitalization)) {
        case QFont::AllUppercase: caps = 2; break;
        case QFont::SmallCaps: caps = 1; break;
        default: break;
        }
        switch (run->format.intProperty(QTextFormat::TextVerticalAlignment)) {
        case QTextCharFormat::AlignSuperScript: baseline = 1; break;
        case QTextCharFormat::AlignSubScript: baseline = 2; break;
        default: break;
        }
    }
    s.AddNode(value("FontCaps", caps));
    s.AddNode(value("FontBaseline", baseline));
    // Read from the resolved font, so an underline set only in the document's default font is
    // saved too.
    s.AddNode(value("Underline", font.underline()));
    s.AddNode(value("Strikethrough", font.strikeOut()));
    s.AddNode(value("Ligatures", true));
    s.AddNode(value("DLigatures", false));
    s.AddNode(value("BaselineDirection", run ? 1 : 2));
    s.AddNode(value("Tsume", 0.0));
    s.AddNode(value("StyleRunAlignment", 2));
    s.AddNode(value("Language", 0));
    s.AddNode(value("NoBreak", false));
    s.AddNode(value("FillFlag", true));
    s.AddNode(value("StrokeFlag", false));
    s.AddNode(value("FillFirst", false));
    s.AddNode(value("YUnderline", 1));
    s.AddNode(value("OutlineWidth", 1.0));
    if (run) {
        // A format without a brush paints with the brush default, opaque black.
        const QColor c = run->format.foreground().color();
        s.AddNode(colour("FillColor", c.alphaF(), c.redF(), c.greenF(), c.blueF()));
    } else {
        s.AddNode(colour("FillColor", 1.0, 0.0, 0.0, 0.0));
    }
    s.AddNode(colour("StrokeColor", 1.0, 0.0, 0.0, 0.0));
    return s;
}

// Builds the part that GetTextLayer reads text, runs and box from. `w` and `height` are used for
// box text alone; `dpi` only scales the font sizes of the runs.
PContainerNode engineDict(const Runs& runs, const TextLayer::sDataHolder& h, const QFont& defaultFont, double dpi,
                          bool boxText, int w, int height)
{
    PContainerNode e("EngineDict");
    // GetTextLayer takes any value other than 0 as antialiasing switched on.
    e.AddNode(value("AntiAlias", h.antialias ? 3 : 0));
    e.AddNode(value("UseFractionalGlyphWidths", true));

    PContainerNode editor("Editor");
    editor.AddNode(value("Text", runs.text));
    e.AddNode(editor);

    PContainerNode paragraphs("ParagraphRun");
    std::vector<int> lengths;
    // The lengths and the "RunArray" built below are matched by position, so both must be made
    // from `runs.paragraphs` in the same order. The styles are handled likewise.
    for (const ParagraphRun& p : runs.paragraphs) lengths.push_back(p.length);
    paragraphs.AddNode(intArray("RunLengthArray", lengths));
    paragraphs.AddNode(value("IsJoinable", 1));
    {
        PContainerNode defaults("DefaultRunData");
        PContainerNode sheet("ParagraphSheet");
        sheet.AddNode(value("DefaultStyleSheet", 0));
        // Left empty on purpose: the default run has no overrides, whereas each real run lists its
        // full set of properties.
        sheet.AddNode(PContainerNode("Properties"));
        defaults.AddNode(sheet);
        defaults.AddNode(paragraphAdjustments());
        paragraphs.AddNode(defaults);
        PContainerNode list = arrayContainer("RunArray");
        for (size_t i = 0; i < runs.paragraphs.size(); ++i) {
            PContainerNode element(QByteArray::number(qulonglong(i)));
            PContainerNode runSheet("ParagraphSheet");
            runSheet.AddNode(value("DefaultStyleSheet", 0));
            runSheet.AddNode(paragraphProperties(&runs.paragraphs[i].format));
            element.AddNode(runSheet);
            element.AddNode(paragraphAdjustments());
            list.AddNode(element);
        }
        paragraphs.AddNode(list);
    }
    e.AddNode(paragraphs);

    PContainerNode styles("StyleRun");
    // The vector is shared with the paragraph runs above and has to be emptied, or their lengths
    // would precede those of the styles.
    lengths.clear();
    for (const StyleRun& s : runs.styles) lengths.push_back(s.length);
    styles.AddNode(intArray("RunLengthArray", lengths));
    styles.AddNode(value("IsJoinable", 2));
    {
        PContainerNode defaults("DefaultRunData");
        PContainerNode sheet("StyleSheet");
        sheet.AddNode(PContainerNode("StyleSheetData"));
        defaults.AddNode(sheet);
        styles.AddNode(defaults);
        PContainerNode list = arrayContainer("RunArray");
        for (size_t i = 0; i < runs.styles.size(); ++i) {
            PContainerNode element(QByteArray::number(qulonglong(i)));
            PContainerNode runSheet("StyleSheet");
            runSheet.AddNode(styleSheetData(&runs.styles[i], runs.fonts, defaultFont, dpi));
            element.AddNode(runSheet);
            list.AddNode(element);
        }
        styles.AddNode(list);
    }
    e.AddNode(styles);

    PContainerNode grid("GridInfo");
    grid.AddNode(value("GridIsOn", false));
    grid.AddNode(value("ShowGrid", false));
    grid.AddNode(value("GridSize", 18.0));
    grid.AddNode(value("GridLeading", 22.0));
    grid.AddNode(value("AlignLineHeightToGridFlags", false));
    grid.AddNode(colour("GridColor", 0.0, 0.0, 0.0, 1.0));
    grid.AddNode(colour("GridLeadingFillColor", 0.0, 0.0, 0.0, 1.0));
    e.AddNode(grid);

    // Written in three places below (the shape, its "Photoshop" entry and "Base"), which must
    // agree with one another and with the choice of bounds or base point.
    const int shapeType = boxText ? 1 : 0;
    PContainerNode rendered("Rendered");
    rendered.AddNode(value("Version", 1));
    PContainerNode shapes("Shapes");
    shapes.AddNode(value("WritingDirection", 0));
    PContainerNode children = arrayContainer("Children");
    PContainerNode first("0");
    first.AddNode(value("ShapeType", shapeType));
    first.AddNode(value("Procession", 0));
    PContainerNode lines("Lines");
    lines.AddNode(value("WritingDirection", 0));
    // No laid-out lines are stored; the empty list leaves the line breaking to whoever opens the
    // text.
    lines.AddNode(intArray("Children", {}));
    first.AddNode(lines);
    PContainerNode cookie("Cookie");
    PContainerNode photoshop("Photoshop");
    photoshop.AddNode(value("ShapeType", shapeType));
    // Exactly one of the two entries is written, and GetTextLayer tells box text from point text
    // by which one it finds. Both start at (0, 0) because the position is carried by the
    // transform.
    if (boxText)
        photoshop.AddNode(array<double>("BoxBounds", {0.0, 0.0, double(w), double(height)}));
    else
        photoshop.AddNode(array<double>("PointBase", {0.0, 0.0}));
    PContainerNode base("Base");
    base.AddNode(value("ShapeType", shapeType));
    // These points describe the unit axes and the origin, an identity frame: rotation, scale and
    // shear are likewise left to the transform.
    base.AddNode(array<double>("TransformPoint0", {1.0, 0.0}));
    base.AddNode(array<double>("TransformPoint1", {0.0, 1.0}));
    base.AddNode(array<double>("TransformPoint2", {0.0, 0.0}));
    photoshop.AddNode(base);
    cookie.AddNode(photoshop);
    first.AddNode(cookie);
    children.AddNode(first);
    shapes.AddNode(children);
    rendered.AddNode(shapes);
    e.AddNode(rendered);
    return e;
}

PContainerNode resourceDict(const Runs& runs, const QFont& defaultFont, double dpi)
{
    PContainerNode r("ResourceDict");
    // Both numbers are indices into the sheet sets further down, where the only entry is "0".
    r.AddNode(value("TheNormalStyleSheet", 0));
    r.AddNode(value("TheNormalParagraphSheet", 0));
    r.AddNode(value("SuperscriptSize", 0.583));
    r.AddNode(value("SuperscriptPosition", 0.333));
    r.AddNode(value("SubscriptSize", 0.583));
    r.AddNode(value("SubscriptPosition", 0.333));
    r.AddNode(value("SmallCapSize", 0.7));

    // The line-breaking sets of Japanese text: characters a line may not start or end with.
    const QString keep = codePoints({0x2015, 0x2025});
    const QString hanging = codePoints({0x3001, 0x3002, 0x002E, 0x002C});
    struct Kinsoku {
        const char* name;
        QString noStart, noEnd;
    };
    // The soft sets are contained in the hard ones. For line starts, the hard set adds small kana,
    // the long vowel mark, ASCII punctuation and unit signs such as the degree and percent signs;
    // for line ends, ASCII opening brackets and signs that precede a number.
    const Kinsoku sets[] = {
        {"PhotoshopKinsokuHard",
         codePoints({0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x30FC, 0x2015, 0x2019, 0x201D,
                     0xFF09, 0x3015, 0xFF3D, 0xFF5D, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x30FD, 0x30FE, 0x309D, 0x309E,
                     0x3005, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3,
                     0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x309B, 0x309C, 0x003F,
                     0x0021, 0x0029, 0x005D, 0x007D, 0x002C, 0x002E, 0x003A, 0x003B, 0x2103, 0x2109, 0x00A2, 0xFF05, 0x2030}),
         codePoints({0x2018, 0x201C, 0xFF08, 0x3014, 0xFF3B, 0xFF5B, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x0028, 0x005B,
                     0x007B, 0xFFE5, 0xFF04, 0x00A3, 0xFF20, 0x00A7, 0x3012, 0xFF03})},
        {"PhotoshopKinsokuSoft",
         codePoints({0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x2019, 0x201D, 0xFF09, 0x3015,
                     0xFF3D, 0xFF5D, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x30FD, 0x30FE, 0x309D, 0x309E, 0x3005}),
         codePoints({0x2018, 0x201C, 0xFF08, 0x3014, 0xFF3B, 0xFF5B, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010})},
    };
    PContainerNode kinsoku = arrayContainer("KinsokuSet");
    // The order gives the indices: the hard set becomes "0", the soft one "1". Both share the same
    // `keep` and `hanging` characters.
    for (int i = 0; i < 2; ++i) {
        PContainerNode set(QByteArray::number(i));
        set.AddNode(value("Name", QString::fromLatin1(sets[i].name)));
        set.AddNode(value("NoStart", sets[i].noStart));
        set.AddNode(value("NoEnd", sets[i].noEnd));
        set.AddNode(value("Keep", keep));
        set.AddNode(value("Hanging", hanging));
        kinsoku.AddNode(set);
    }
    r.AddNode(kinsoku);

    PContainerNode mojiKumi = arrayContainer("MojiKumiSet");
    for (int i = 0; i < 4; ++i) {
        PContainerNode set(QByteArray::number(i));
        // The children count from 0 but the names from 1, so child "0" holds the name that ends in
        // 1.
        set.AddNode(value("InternalName", QStringLiteral("Photoshop6MojiKumiSet%1").arg(i + 1)));
        mojiKumi.AddNode(set);
    }
    r.AddNode(mojiKumi);

    PContainerNode paragraphSheets = arrayContainer("ParagraphSheetSet");
    PContainerNode paragraphSheet("0");
    paragraphSheet.AddNode(value("Name", QStringLiteral("Normal RGB")));
    paragraphSheet.AddNode(value("DefaultStyleSheet", 0));
    // Null selects the neutral values: left alignment and no indents.
    paragraphSheet.AddNode(paragraphProperties(nullptr));
    paragraphSheets.AddNode(paragraphSheet);
    r.AddNode(paragraphSheets);

    PContainerNode styleSheets = arrayContainer("StyleSheetSet");
    PContainerNode styleSheet("0");
    styleSheet.AddNode(value("Name", QStringLiteral("Normal RGB")));
    styleSheet.AddNode(styleSheetData(nullptr, runs.fonts, defaultFont, dpi));
    styleSheets.AddNode(styleSheet);
    r.AddNode(styleSheets);

    PContainerNode fontSet = arrayContainer("FontSet");
    // The runs refer to these entries by number, so each keeps the index that fontIndex gave it.
    // `runs` must therefore be the same object engineDict was called with.
    for (const PSDFont& f : runs.fonts) {
        PContainerNode entry(QByteArray::number(f.index));
        entry.AddNode(value("Name", f.postScriptName));
        entry.AddNode(value("Script", 0));
        entry.AddNode(value("FontType", 1));
        entry.AddNode(value("Synthetic", f.synthetic));
        fontSet.AddNode(entry);
    }
    r.AddNode(fontSet);
    return r;
}

}  // namespace PsdTypeToolLocal

using namespace PsdTypeToolLocal;

// Works in three stages: the document is cut into runs, the first baseline and the box corners
// give the transform, and the descriptor tree is filled from both. The transform is the inverse of
// the placement in GetTextLayer, so a change to one needs the matching change in the other.
void MakeTypeToolDescriptor(PSDLayerStruct& record, const TextLayer::HolderPtr& holder)
{
    // Without a document the record stays as it is and gets no type tool data.
    if (!holder || !holder->document) return;
    const TextLayer::sDataHolder& h = *holder;
    QTextDocument& document = *h.document;
    const Runs runs = analyse(document);
    const bool boxText = h.boxSize.width > 0 && h.boxSize.height > 0;
    // Lays the document out (when it is not yet) and gives the text box.
    const Detail::SizeT<int> bounds = h.BoundsSize();
    const double w = bounds.width, hh = bounds.height;
    // The resolution the text is laid out at: the holder's, else its layout device's.
    const double dpi = h.dpi.y > 0 && std::isfinite(h.dpi.y) ? h.dpi.y : double(h.paintDevice.logicalDpiY());

    // The distance from the top of the box to the first baseline.
    double v = 0;
    if (boxText) {
        // Measured as a reader places box text again: the largest of the fonts of the runs that
        // start in the first paragraph.
        const int firstParagraph = runs.paragraphs.empty() ? 1 : runs.paragraphs.front().length;
        // Position at which the current run starts. With a first paragraph of length 6 and runs of
        // 4, 5 and 3, the starts are 0, 4 and 9: the first two runs are measured and the third
        // ends the loop. The first run is measured in any case.
        int start = 0;
        for (const StyleRun& run : runs.styles) {
            if (start > 0 && start >= firstParagraph) break;
            const QFontMetricsF metrics(run.face, const_cast<QImage*>(&h.paintDevice));
            v = std::max(v, metrics.ascent() + metrics.leading() - metrics.tightBoundingRect(QStringLiteral("^")).height());
            start += run.length;
        }
    } else {
        const QTextBlock first = document.firstBlock();
        // Point text uses the first line as it was laid out, which is why the bounds have to be
        // requested before this. Without a line the distance stays 0.
        if (first.isValid() && first.layout() && first.layout()->lineCount() > 0) {
            const QTextLine line = first.layout()->lineAt(0);
            v = line.ascent() + line.leading();
        }
    }
    const double b = v > 0 && std::isfinite(v) ? v : 0.0;

    // The anchor: the start of the first baseline, at the right end or the middle for point text
    // aligned there.
    double ax = 0;
    if (!boxText) {
        // Mirrors the shift by `d` in GetTextLayer; left-aligned and justified text keep the
        // anchor at 0.
        const int alignment = document.firstBlock().blockFormat().intProperty(QTextFormat::BlockAlignment);
        if (alignment == Qt::AlignRight) ax = w;
        else if (alignment == Qt::AlignHCenter) ax = w * 0.5;
    }

    const double a = double(h.angle) * 3.141592653589793 / 180.0;
    const double sx = h.scale.x, sy = h.scale.y, shx = h.shear.x, shy = h.shear.y;
    // The matrix is rotation times shear times scale, with m00 and m10 as the image of the text's
    // x axis and m01 and m11 as that of its y axis. A quarter turn with scale 2 and no shear
    // gives, up to rounding, (0, 2) and (-2, 0).
    const double m00 = sx * (std::cos(a) - shy * std::sin(a));
    const double m10 = sx * (std::sin(a) + shy * std::cos(a));
    const double m01 = sy * (shx * std::cos(a) - std::sin(a));
    const double m11 = sy * (shx * std::sin(a) + std::cos(a));
    // The box as seen from the anchor: the baseline is at y = 0, so the top edge lies at -b and
    // the bottom edge at hh - b.
    const double corners[4][2] = {{-ax, hh - b}, {-ax, -b}, {w - ax, -b}, {w - ax, hh - b}};
    double minX = 0, minY = 0;
    for (int i = 0; i < 4; ++i) {
        const double x = m00 * corners[i][0] + m01 * corners[i][1];
        const double y = m10 * corners[i][0] + m11 * corners[i][1];
        // The first corner sets the minimum whatever its sign; starting from 0 alone would go
        // wrong for boxes lying entirely on the positive side.
        if (i == 0 || x < minX) minX = x;
        if (i == 0 || y < minY) minY = y;
    }

    PContainerNode& t = record.typeData;
    PDataNode transform("Transform");
    // Stored column by column, then the translation, which is the layer's offset minus the
    // smallest corner. With an offset of (-50, 25) and a smallest corner of (-100, -15) it is (50,
    // 40), and GetTextLayer adds the corner again to get the offset back. Values that are not
    // finite are stored as 0.
    for (double c : {m00, m10, m01, m11, double(record.offset.x) - minX, double(record.offset.y) - minY})
        transform.AddValue(std::isfinite(c) ? c : 0.0);
    t.AddNode(transform);
    PDataNode rectangle("Rectangle");
    for (int i = 0; i < 4; ++i) rectangle.AddValue(0.0);
    t.AddNode(rectangle);

    const QFont defaultFont = document.defaultFont();
    PContainerNode text("TxLr");
    // The same string as in the engine data. The blank belongs to the key, which is four
    // characters long.
    text.AddNode(item("Txt ", PsdKey("TEXT"), runs.text));
    text.AddNode(item("TextIndex", PsdKey("long"), 0));
    text.AddNode(enumeration("textGridding", "textGridding", "None"));
    text.AddNode(enumeration("Ornt", "Ornt", "Hrzn"));
    // The antialias setting itself travels in the engine data.
    text.AddNode(enumeration("AntA", "Annt", "antiAliasSharp"));
    PContainerNode engine("EngineData");
    engine.SetAttribute("Type", PsdKey("tdta"));
    // Both dictionaries must come from the same `runs`, because the font numbers in the first
    // refer to the list in the second.
    engine.AddNode(engineDict(runs, h, defaultFont, dpi, boxText, bounds.width, bounds.height));
    engine.AddNode(resourceDict(runs, defaultFont, dpi));
    text.AddNode(engine);
    t.AddNode(text);

    PContainerNode warp("warp");
    for (const char* key : {"warpValue", "warpPerspective", "warpPerspectiveOther"})
        warp.AddNode(item(key, PsdKey("doub"), 0.0));
    // GetTextLayer takes only this warp style as editable text, just as it takes only the
    // horizontal orientation written above.
    warp.AddNode(enumeration("warpStyle", "warpStyle", "warpNone"));
    warp.AddNode(enumeration("warpRotate", "Ornt", "Hrzn"));
    t.AddNode(warp);
}

}  // namespace Nemro::Document::FileFormat
