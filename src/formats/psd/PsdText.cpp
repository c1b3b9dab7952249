// Text layers from the type tool data of PSD records: the engine data's text, paragraph and
// character runs and fonts into a rich-text document, placed by the type tool's transform.
#include <algorithm>
#include <cmath>
#include <map>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdText.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/TextLayer.h"
#include "document/layers/TextMarkupBounds.h"
#include "platform/Fonts.h"

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;
using Detail::PointT;
using Detail::SizeT;

// The lookup uses the family and the style name together. Whatever it throws is swallowed here,
// because fontIndex calls this function without a handler of its own.
QString GetPostScriptName(const QFont& font)
{
    QString name;
    try {
        name = Platform::PostScriptNameOfFamily(font.family(), font.styleName());
    } catch (...) {
        name.clear();
    }
    if (name.isEmpty()) {
        // The toolkit's own name of the font, without spaces.
        name = font.family();
        // Only the family goes into this fallback, not the style: a bold "Arial Narrow" gives
        // "ArialNarrow", just as the regular one does.
        name.remove(QLatin1Char(' '));
    }
    return name;
}

// Cuts the known style words out, then splits the rest at its capitals. "Arial-BoldItalicMT" loses
// the dash, "Bold" and "Italic" and becomes "ArialMT"; M is skipped because a capital follows it
// and T because it comes last, which leaves "Arial". `weight` and `italic` are set on each call,
// whatever they held before.
QString FamilyFromPostScriptName(QString name, int& weight, bool& italic)
{
    name.remove(QLatin1Char('-'));
    // The longer word has to go first: cutting "Reg" out of "ArialRegular" would leave
    // "Arialular". The searches are case-sensitive, and each removes one occurrence.
    int at = name.indexOf(QLatin1String("Regular"));
    if (at >= 0) name.remove(at, 7);
    at = name.indexOf(QLatin1String("Reg"));
    if (at >= 0) name.remove(at, 3);
    at = name.indexOf(QLatin1String("Bold"));
    // 75 and 50 are the toolkit's bold and normal on its weight scale.
    weight = at >= 0 ? 75 : 50;
    if (at >= 0) name.remove(at, 4);
    at = name.indexOf(QLatin1String("Italic"));
    italic = at >= 0;
    if (at >= 0) name.remove(at, 6);
    // A name made of style words alone, such as "Bold", is used up by now, and name[0] below needs
    // a character.
    if (name.isEmpty()) return name;
    QString family(name[0]);
    for (int i = 1; i < name.size(); ++i) {
        const QChar c = name[i];
        // The last character is handled apart because the next branch reads name[i + 1]. A capital
        // in this place is dropped; a small letter or a digit is kept.
        if (i == name.size() - 1) {
            if (c.category() != QChar::Letter_Uppercase) family += c;
        } else if (c.category() == QChar::Letter_Uppercase && name[i + 1].category() == QChar::Letter_Uppercase) {
            // A capital with another capital after it is taken for part of a suffix. In
            // "TimesNewRomanPSMT" P, S and M go this way, while N and R are followed by small
            // letters and start new words.
            continue;
        } else {
            if (c.category() == QChar::Letter_Uppercase) family += QLatin1Char(' ');
            family += c;
        }
    }
    return family;
}

namespace PsdTextLocal {

// Presence is judged by content: a node with neither a value nor an attribute counts as an absent
// key. The readers below rely on this to tell a missing setting from one that is stored as 0 or
// false.
bool hasNode(const PDataNode& n) { return n.Count() > 0 || !n.Attributes().isEmpty(); }
bool hasNode(const PContainerNode& c) { return c.HoldsAnything(); }

// Three sources, each used only when the one before gives nothing: the faces listed for the
// PostScript name, a family guessed from the name together with its weight and slant, and the
// application's own font.
QFont resolveFont(const QString& name)
{
    for (const Platform::FontFace& face : Platform::FacesOfPostScriptName(name)) {
        QFontDatabase database;
        // The size 12 is only a start: each style run sets its own size on its copy of the font,
        // while the document's default font keeps this one.
        const QFont font = database.font(face.family, face.style, 12);
        if (!font.family().isEmpty()) return font;
    }
    int weight = 50;
    bool italic = false;
    const QString family = FamilyFromPostScriptName(name, weight, italic);
    QFont font(family);
    font.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
    font.setWeight(weight);
    if (QFontInfo(font).family().isEmpty()) return QGuiApplication::font();
    return font;
}

// Element `i` of an array of dictionaries, the child "[i]": found at its place first, so that long
// arrays are read in time proportional to their length.
PContainerNode element(const PContainerNode& array, int i)
{
    const QByteArray name = "[" + QByteArray::number(i) + "]";
    const PContainerNode atPlace = array.GetSubContainer(i);
    // The place counts only if the child found there bears the expected name; otherwise the slower
    // search by name decides.
    return atPlace.Name() == name ? atPlace : array.GetSubContainer(name);
}

// The run of character formats in force at `index`: runs past the last one keep the last.
int clampRun(int index, int count) { return std::clamp(index, 0, std::max(0, count - 1)); }

// The bounds of a stored text's markup (TextMarkupBounds) on a text built from engine data: its
// length, its paragraphs' indents, and its laid-out height counted as the markup's is.
bool withinTextBounds(const QString& text, const std::vector<int>& runLengths, const std::vector<QTextCharFormat>& runs,
                      const std::vector<QTextBlockFormat>& paragraphs)
{
    using B = TextMarkupBounds;
    if (text.size() > B::kMaxCharacters) return false;
    // Written so that NaN and infinities fail along with lengths beyond the limit in either
    // direction.
    const auto length = [](double v) { return std::isfinite(v) && std::fabs(v) <= B::kMaxLength; };
    double largest = 0;
    // Points become pixels at 96 per inch, so 12 points count as 16.
    for (const QTextCharFormat& f : runs) largest = std::max(largest, f.font().pointSizeF() * 96.0 / 72.0);
    // Each paragraph is charged one line of the largest font, which makes empty paragraphs count
    // too: two paragraphs at 12 points cost 2 * 16 * 1.5 = 48.
    double height = double(paragraphs.size()) * largest * 1.5;
    for (const QTextBlockFormat& b : paragraphs)
        if (!length(b.textIndent()) || !length(b.leftMargin()) || !length(b.rightMargin())) return false;
    // `runs` and `runLengths` must be equally long, as the loop indexes both with `i`.
    // GetTextLayer fills them in step.
    long long counted = 0;
    for (size_t i = 0; i < runs.size() && counted < text.size(); ++i) {
        // Characters past the runs keep the last run's format.
        const long long left = text.size() - counted;
        // An earlier run is cut to the characters that are left, so a huge stored length cannot
        // inflate the height; the last run takes the whole remainder.
        const long long n = i + 1 == runs.size() ? left : std::min<long long>(runLengths[i], left);
        // The worst case is assumed, each character on a line of its own: ten characters at 12
        // points add 10 * 16 * 1.5 = 240.
        height += double(n) * runs[i].font().pointSizeF() * 96.0 / 72.0 * 1.5;
        counted += n;
    }
    return height <= B::kMaxLaidOutHeight;
}

}  // namespace PsdTextLocal

using namespace PsdTextLocal;

// Returns false for text that cannot be shown faithfully as editable text, and the layer is then
// loaded from its pixels. Every such return comes before the layer object is made, so a refusal
// leaves `document` and `active` as they were. The order matters: fonts are read before the style
// runs that index them, and the text is inserted before its bounds are measured for the placement.
bool PsdFileStruct::GetTextLayer(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active,
                                 unsigned parentId)
{
    const PContainerNode& tree = record.typeData;
    if (!hasNode(tree)) return false;
    // Text is laid out through the toolkit's fonts, which only a GUI application has.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    // A resolution of 0 gives no point sizes: such a layer is loaded from its pixels.
    if (!(xResolution > 0.0) || !(yResolution > 0.0) || !std::isfinite(xResolution) || !std::isfinite(yResolution))
        return false;

    // Only horizontal, unwarped text is taken. A missing orientation or warp style passes as the
    // plain case; a present one must say so by its value.
    const PDataNode ornt = tree.FindContainer("/TxLr/Ornt").GetDataNode("Ornt");
    if (hasNode(ornt) && ornt.GetValue(0).toByteArray() != "Hrzn") return false;
    const PDataNode warp = tree.FindContainer("/warp/warpStyle").GetDataNode("warpStyle");
    if (hasNode(warp) && warp.GetValue(0).toByteArray() != "warpNone") return false;

    const PContainerNode engine = tree.FindContainer("/TxLr/EngineData");
    const PContainerNode dict = engine.FindContainer("EngineDict");
    TextLayer::HolderPtr holder(new TextLayer::sDataHolder);
    TextLayer::sDataHolder* h = holder.exclusiveData();
    QTextDocument* doc = h->document;
    // Undo stays off while the text is built, so the insertions below do not become steps a user
    // could undo. It is switched on again near the end.
    doc->setUndoRedoEnabled(false);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    doc->setDefaultTextOption(option);
    doc->setIndentWidth(40);
    // The toolkit's default margin would push the text away from the corner of its box and enlarge
    // the measured bounds that the placement is computed from.
    doc->setDocumentMargin(0);
    PointT<double> offset(record.offset.x, record.offset.y);

    const PDataNode antialias = dict.GetDataNode("AntiAlias");
    if (hasNode(antialias)) h->antialias = antialias.GetValue(0).toUInt() != 0;

    const PContainerNode cookie = dict.FindContainer("Rendered/Shapes/Children/[0]/Cookie/Photoshop");
    const PDataNode box = cookie.GetDataNode("BoxBounds");
    const PDataNode point = cookie.GetDataNode("PointBase");
    // The clamp comes before the rounding because a double outside the integer range has no
    // defined conversion: 2.6 gives 3, 1e12 gives 1000000000, and NaN or an infinity gives 0.
    const auto integer = [](const QVariant& v) {
        const double d = v.toDouble();
        return std::isfinite(d) ? int(std::lround(std::clamp(d, -1e9, 1e9))) : 0;
    };
    if (box.Count() >= 4) {
        // Box text starts from the box's own corner and drops the record's offset, while point
        // text adds its base point to it. Either result holds only until a usable transform below
        // replaces it.
        offset = PointT<double>(integer(box.GetValue(0)), integer(box.GetValue(1)));
        h->boxSize = SizeT<int>(std::min(integer(box.GetValue(2)), TextLayer::sDataHolder::kMaxSide),
                                std::min(integer(box.GetValue(3)), TextLayer::sDataHolder::kMaxSide));
    } else if (point.Count() >= 2) {
        offset.x += integer(point.GetValue(0));
        offset.y += integer(point.GetValue(1));
    } else {
        return false;
    }
    // A box with a side of 0 or less is treated as point text: it gets no text width, so its lines
    // end only where the text breaks them.
    const bool boxText = h->boxSize.width > 0 && h->boxSize.height > 0;
    if (boxText) doc->setTextWidth(h->boxSize.width);
    h->SetDPI(PointT<double>(xResolution, yResolution));

    std::vector<QFont> fonts;
    // A name is looked up once however often the list repeats it.
    std::map<QString, QFont> resolved;
    const PContainerNode fontSet = engine.FindContainer("ResourceDict/FontSet");
    for (int i = 0; i < fontSet.SubContainerCount(); ++i) {
        const PDataNode name = element(fontSet, i).GetDataNode("Name");
        if (!hasNode(name)) continue;
        const QString postScriptName = name.GetValue(0).toString();
        auto it = resolved.find(postScriptName);
        if (it == resolved.end()) it = resolved.emplace(postScriptName, resolveFont(postScriptName)).first;
        fonts.push_back(it->second);
    }
    // At least one font is needed: front() below and the fallback to index 0 for bad font numbers
    // both rely on it.
    if (fonts.empty()) return false;
    QFont defaultFont = fonts.front();
    defaultFont.setStyleStrategy(h->antialias ? QFont::StyleStrategy(0xC0) : QFont::StyleStrategy(0x41));
    doc->setDefaultFont(defaultFont);

    QString text = dict.FindContainer("Editor").GetDataNode("Text").GetValue(0).toString();
    // One closing line end is dropped, since it would open an extra empty paragraph. "Hello" plus
    // a return is stored with a run length of 6 but leaves 5 characters, which is why the
    // insertion loop checks against text.size().
    if (text.endsWith(QChar(0x0D)) || text.endsWith(QChar(0x0A))) text.chop(1);
    if (text.isEmpty()) return false;

    // Paragraph runs.
    const PContainerNode paragraphRun = dict.GetSubContainer("ParagraphRun");
    const PDataNode paragraphLengths = paragraphRun.GetDataNode("RunLengthArray");
    const PContainerNode paragraphRuns = paragraphRun.GetSubContainer("RunArray");
    std::vector<int> plen;
    std::vector<QTextBlockFormat> blocks;
    int firstJustification = 0;
    for (int i = 0; i < paragraphLengths.Count(); ++i) {
        // `plen` and `blocks` grow together, one entry per paragraph, and any failure in between
        // leaves the function. Negative lengths count as 0.
        plen.push_back(std::max(0, integer(paragraphLengths.GetValue(i))));
        const PContainerNode props =
            element(paragraphRuns, i).FindContainer("ParagraphSheet/Properties");
        if (!hasNode(props)) return false;
        QTextBlockFormat format;
        const PDataNode j = props.GetDataNode("Justification");
        const int justification = hasNode(j) ? integer(j.GetValue(0)) : 0;
        // Kept for the placement of point text, whose anchor is at the left end, the middle or the
        // right end depending on the first paragraph.
        if (i == 0) firstJustification = justification;
        if (hasNode(j)) {
            // The same numbers that paragraphProperties writes. Any other value sets no alignment.
            switch (justification) {
            case 0: format.setAlignment(Qt::AlignLeft); break;
            case 1: format.setAlignment(Qt::AlignRight); break;
            case 2: format.setAlignment(Qt::AlignHCenter); break;
            case 6: format.setAlignment(Qt::AlignJustify); break;
            default: break;
            }
        }
        const PDataNode first = props.GetDataNode("FirstLineIndent");
        if (hasNode(first)) format.setTextIndent(first.GetValue(0).toDouble());
        const PDataNode start = props.GetDataNode("StartIndent");
        if (hasNode(start)) format.setLeftMargin(start.GetValue(0).toDouble());
        const PDataNode end = props.GetDataNode("EndIndent");
        if (hasNode(end)) format.setRightMargin(end.GetValue(0).toDouble());
        blocks.push_back(format);
    }
    if (blocks.empty()) return false;

    // Style-sheet defaults.
    const PContainerNode sheet = engine.FindContainer("DocumentResources/StyleSheetSet/[0]/StyleSheetData");
    const auto boolOf = [](const PContainerNode& c, const char* key, bool fallback) {
        const PDataNode n = c.GetDataNode(key);
        return hasNode(n) ? n.GetValue(0).toBool() : fallback;
    };
    // Stored sizes are pixels at the document's resolution, the toolkit wants points: 50 at 300
    // pixels per inch is 50 * 72 / 300 = 12 points. layoutSize does the reverse on saving.
    const auto sizeOf = [&](const PDataNode& n) { return n.GetValue(0).toDouble() * 72.0 / yResolution; };
    // The stored order is alpha, red, green, blue, so index 0 goes last into the colour. With
    // fewer than four values `out` is left untouched; callers therefore fill it with their
    // fallback first.
    const auto colourOf = [](const PContainerNode& c, QColor& out) {
        const PDataNode v = c.FindContainer("FillColor").GetDataNode("Values");
        if (v.Count() < 4) return false;
        auto unit = [&](int i) { return std::clamp(v.GetValue(i).toDouble(), 0.0, 1.0); };
        out = QColor::fromRgbF(unit(1), unit(2), unit(3), unit(0));
        return true;
    };
    unsigned defaultFontIndex = hasNode(sheet.GetDataNode("Font")) ? sheet.GetDataNode("Font").GetValue(0).toUInt() : 0;
    if (defaultFontIndex >= fonts.size()) defaultFontIndex = 0;
    const double defaultSize = hasNode(sheet.GetDataNode("FontSize")) ? sizeOf(sheet.GetDataNode("FontSize")) : 12.0;
    const bool defaultBold = boolOf(sheet, "FauxBold", false), defaultItalic = boolOf(sheet, "FauxItalic", false);
    const bool defaultUnderline = boolOf(sheet, "Underline", false);
    const bool defaultStrike = boolOf(sheet, "Strikethrough", false);
    const bool defaultCaps = hasNode(sheet.GetDataNode("FontCaps")) && sheet.GetDataNode("FontCaps").GetValue(0).toUInt() == 2;
    const int defaultBaseline = hasNode(sheet.GetDataNode("FontBaseline")) ? integer(sheet.GetDataNode("FontBaseline").GetValue(0)) : 0;
    QColor defaultColour(Qt::black);
    colourOf(sheet, defaultColour);

    // Style runs.
    const PContainerNode styleRun = dict.GetSubContainer("StyleRun");
    const PDataNode styleLengths = styleRun.GetDataNode("RunLengthArray");
    const PContainerNode styleRuns = styleRun.GetSubContainer("RunArray");
    std::vector<int> slen;
    std::vector<QTextCharFormat> chars;
    bool haveShift = false;
    double shift = 0;
    for (int i = 0; i < styleLengths.Count(); ++i) {
        slen.push_back(std::max(0, integer(styleLengths.GetValue(i))));
        const PContainerNode data =
            element(styleRuns, i).FindContainer("StyleSheet/StyleSheetData");
        if (!hasNode(data)) return false;
        const PDataNode autoLeading = data.GetDataNode("AutoLeading");
        // Text with a fixed line distance is refused; a run that does not mention automatic
        // leading passes.
        if (hasNode(autoLeading) && !autoLeading.GetValue(0).toBool()) return false;
        for (const char* key : {"HorizontalScale", "VerticalScale"}) {
            const PDataNode n = data.GetDataNode(key);
            // Up to one percent of stretching is ignored. The negated comparison also refuses NaN,
            // which would pass a plain "greater than" test.
            if (hasNode(n) && !(std::fabs(n.GetValue(0).toDouble() - 1.0) <= 0.01)) return false;
        }
        QTextCharFormat format;
        unsigned index = hasNode(data.GetDataNode("Font")) ? data.GetDataNode("Font").GetValue(0).toUInt() : defaultFontIndex;
        // `defaultFontIndex` was checked against the list above, so the index is valid after this
        // line.
        if (index >= fonts.size()) index = defaultFontIndex;
        QFont font = fonts[index];
        double size = hasNode(data.GetDataNode("FontSize")) ? sizeOf(data.GetDataNode("FontSize")) : defaultSize;
        // A size that is zero, negative or not finite falls back to the style sheet's, and to 12
        // if that is no better. With the cap on the next line the toolkit only gets sizes above 0
        // and up to 10000.
        if (!(size > 0.0) || !std::isfinite(size)) size = defaultSize > 0 ? defaultSize : 12.0;
        font.setPointSizeF(std::min(size, 10000.0));
        // The face's own weight and style are remembered before they are changed, so that the
        // comparison below can tell whether anything was faked.
        const int faceWeight = font.weight();
        const QFont::Style faceStyle = font.style();
        if (boolOf(data, "FauxBold", false) || defaultBold) font.setWeight(75);
        const bool italic = boolOf(data, "FauxItalic", false) || defaultItalic || font.style() != QFont::StyleNormal;
        font.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
        // The face's style name would win over the weight and style asked for: a faked bold or
        // italic run is matched by weight and style alone.
        if (font.weight() != faceWeight || font.style() != faceStyle) font.setStyleName(QString());
        format.setFont(font);
        format.setProperty(QTextFormat::TextUnderlineStyle,
                           (boolOf(data, "Underline", false) || defaultUnderline) ? 1 : 0);
        format.setFontStrikeOut(boolOf(data, "Strikethrough", false) || defaultStrike);
        // A run's capitals and baseline: 2 and 1 (caps), 1 and 2 (baseline) are its own, any other
        // value (or none) is the style sheet's.
        const PDataNode caps = data.GetDataNode("FontCaps");
        const unsigned capsValue = hasNode(caps) ? caps.GetValue(0).toUInt() : 0u;
        const bool upper = capsValue == 2 ? true : capsValue == 1 ? false : defaultCaps;
        format.setFontCapitalization(upper ? QFont::AllUppercase : QFont::MixedCase);
        const PDataNode baseline = data.GetDataNode("FontBaseline");
        int baselineValue = hasNode(baseline) ? integer(baseline.GetValue(0)) : defaultBaseline;
        if (baselineValue != 1 && baselineValue != 2) baselineValue = defaultBaseline;
        if (baselineValue == 1) format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (baselineValue == 2) format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        // Starts from the style sheet's colour, which remains if the run has no complete colour of
        // its own.
        QColor colour = defaultColour;
        colourOf(data, colour);
        format.setForeground(QBrush(colour));
        const PDataNode shiftNode = data.GetDataNode("BaselineShift");
        if (hasNode(shiftNode)) {
            const double value = shiftNode.GetValue(0).toDouble();
            // One baseline shift has to serve the whole text, as it is applied only to the
            // position of the first line. Runs without a shift are ignored; shifts of 2 and 3 in
            // one text lead to a refusal.
            if (!haveShift) {
                shift = value;
                haveShift = true;
            } else if (!(std::fabs(value - shift) <= 0.0001)) {
                return false;
            }
        }
        chars.push_back(format);
    }
    if (chars.empty()) return false;
    if (!std::isfinite(shift)) return false;
    // The toolkit lays out whatever the text asks for: it is held to the bounds of a stored
    // text's markup (its characters; each character may start a line of its run's font), and a
    // text past them is loaded from the layer's pixels.
    if (!withinTextBounds(text, slen, chars, blocks)) return false;

    // The text, paragraph by paragraph, in its character runs; paragraphs beyond the last
    // style run keep the last run's format.
    QTextCursor cursor(doc);
    // `p` is the position up to which text has been inserted; `paragraphEnd` and `styleEnd` are
    // the exclusive ends of the current runs. With paragraph lengths 3 and 4 and style lengths 4
    // and 3, the pieces are 0 to 3 and 3 to 4 in the first style, then 4 to 7 in the second.
    const int runs = int(chars.size());
    int s = 0;
    long long styleEnd = slen[0];
    long long p = 0, paragraphEnd = 0;
    double ascent = 0;
    for (size_t j = 0; j < blocks.size(); ++j) {
        // The return that ends a paragraph's text makes insertText open a new block, so the cursor
        // already stands in paragraph `j` here. Setting the format earlier would change the
        // previous paragraph.
        cursor.setBlockFormat(blocks[j]);
        cursor.setBlockCharFormat(chars[size_t(clampRun(s, runs))]);
        paragraphEnd += plen[j];
        // The last style run is stretched to the paragraph's end, so characters not covered by the
        // stored lengths are still inserted.
        if (s >= runs - 1) styleEnd = std::max<long long>(styleEnd, paragraphEnd);
        for (long long e; (e = std::min(paragraphEnd, styleEnd)) > p;) {
            if (p >= text.size()) break;
            const QString piece = text.mid(int(p), int(std::min<long long>(e - p, text.size() - p)));
            const QTextCharFormat& format = chars[size_t(clampRun(s, runs))];
            if (j == 0) {
                // The baseline is found from the fonts of the first paragraph alone, measured on
                // the holder's own device. MakeTypeToolDescriptor uses the same formula for box
                // text, which keeps a saved and reloaded box in place.
                const QFontMetricsF metrics(format.font(), &h->paintDevice);
                double v = metrics.ascent() + metrics.leading();
                if (boxText) v -= metrics.tightBoundingRect(QStringLiteral("^")).height();
                ascent = std::max(ascent, v);
            }
            cursor.insertText(piece, format);
            p = e;
            if (e >= styleEnd) {
                ++s;
                if (s < runs) styleEnd += slen[size_t(s)];
                else styleEnd = std::max(styleEnd, paragraphEnd);
            }
        }
    }
    const double firstLine = shift + ascent;

    // Placement from the type tool's transform; a transform without area is loaded from pixels.
    const PDataNode transform = tree.GetDataNode("Transform");
    if (transform.Count() >= 6) {
        const double xx = transform.GetValue(0).toDouble(), xy = transform.GetValue(1).toDouble();
        const double yx = transform.GetValue(2).toDouble(), yy = transform.GetValue(3).toDouble();
        const double tx = transform.GetValue(4).toDouble(), ty = transform.GetValue(5).toDouble();
        for (double v : {xx, xy, yx, yy, tx, ty})
            if (!std::isfinite(v) || std::fabs(v) > 1e7) return false;
        if (std::fabs(xx * yy - xy * yx) < 1e-9) return false;
        // The linear part of the transform: (xx, xy) is where the text's x axis goes and (yx, yy)
        // where its y axis goes. The translation is added separately below.
        const auto L = [&](double x, double y) { return PointT<double>(xx * x + yx * y, xy * x + yy * y); };
        const SizeT<int> bounds = h->BoundsSize();
        const double w = bounds.width, hh = bounds.height;
        // The transform's origin lies on the first baseline, at the left end, the middle or the
        // right end of the line. For right-aligned text with a width of 100, a height of 20 and
        // the baseline at 15, the box spans -100 to 0 and -15 to 5; with no rotation and a
        // translation of (50, 40), the offset becomes (-50, 25).
        const double d = boxText ? 0.0 : firstJustification == 1 ? w : firstJustification == 2 ? w / 2 : 0.0;
        const PointT<double> corners[] = {L(-d, hh - firstLine), L(-d, -firstLine), L(w - d, -firstLine),
                                          L(w - d, hh - firstLine)};
        double minX = corners[0].x, minY = corners[0].y;
        for (const auto& c : corners) {
            minX = std::min(minX, c.x);
            minY = std::min(minY, c.y);
        }
        offset = PointT<double>(std::round(tx + minX), std::round(ty + minY));
        // The transform is rotation x shear x scale of the text's own axes: the x axis of the text
        // is the first column, its direction the rotation; the second column seen in the rotated
        // frame gives the vertical scale and the shear.
        const double sx = xx < 0 ? -1 : 1;
        const auto dist = [](PointT<double> a, PointT<double> b) { return std::hypot(a.x - b.x, a.y - b.y); };
        const PointT<double> P0 = L(0, 0), P1 = L(0, 1), P2 = L(1, 1), P3 = L(1, 0);
        double rotation = 0;
        // Avoids dividing by zero. xy cannot be 0 here as well, since a transform without area has
        // already been refused.
        if (xx == 0)
            rotation = xy < 0 ? -90.0 : 90.0;
        else
            rotation = std::atan(xy / xx) * 180.0 / M_PI;
        const double radians = rotation * M_PI / 180.0, cosA = std::cos(radians), sinA = std::sin(radians);
        const double scaleX = std::hypot(xx, xy);
        const double scaleY = cosA * yy - sinA * yx;
        double k = 0;
        // The diagonals of the transformed unit square are equal exactly when its axes are
        // perpendicular, and then there is no shear. With xx = 1, xy = 0, yx = 0.5 and yy = 1 they
        // measure about 1.80 and 1.12, and k is 0.5. A division by a tiny `scaleY` is caught by
        // the checks that follow.
        if (!(std::fabs(dist(P0, P2) - dist(P1, P3)) < 0.00001)) k = (cosA * yx + sinA * yy) / scaleY;
        if (!(scaleX > 1e-9) || !(std::fabs(scaleY) > 1e-9) || !std::isfinite(k)) return false;
        h->angle = float(rotation);
        h->scale = PointT<double>(sx * scaleX, scaleY);
        h->shear = PointT<double>(k, 0);
    }
    // This limit also makes the conversion of the offset to integers below well defined.
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || std::fabs(offset.x) > 4.0 * MaxSide() ||
        std::fabs(offset.y) > 4.0 * MaxSide())
        return false;

    auto* textLayer = new TextLayer;
    shared_ptr<Layer> layer(textLayer);
    textLayer->SetName(record.name);
    textLayer->SetState(LayerState(record.state));
    textLayer->SetLayerLocks(LayerLocks(record.locks));
    // The first mask channel is used; null means that the layer has none.
    const ChannelStruct* maskEntry = nullptr;
    for (const ChannelStruct& entry : record.channels)
        if (entry.channel == DS::Mask) {
            maskEntry = &entry;
            break;
        }
    blendChannelsAndMask(*textLayer, document, record, maskEntry);
    textLayer->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(record.blendMode, record.opacity)));
    if (!record.grayRanges.IsDefault()) {
        SharedPtr<LayerCombinerFilter> filter(new LayerCombinerFilter);
        LayerCombinerFilter* f = filter.exclusiveData();
        const BlendingRanges& g = record.grayRanges;
        f->mThisLayer = {g.source.blackLow, g.source.blackHigh, g.source.whiteLow, g.source.whiteHigh};
        f->mUnderLayer = {g.destination.blackLow, g.destination.blackHigh, g.destination.whiteLow,
                          g.destination.whiteHigh};
        textLayer->SetCombinerFilter(filter);
    }
    textLayer->SetOffset(PointT<int>(int(offset.x), int(offset.y)));
    doc->setUndoRedoEnabled(true);
    h->rasterPlane = DS::PixelPlane(document.ChannelSet(), document.SampleType(), document.Size(), document.Profile());
    QAbstractTextDocumentLayout::PaintContext context;
    // -1 means no cursor, so no caret is painted into the layer's pixels.
    context.cursorPosition = -1;
    h->UpdateRasterPlane(Detail::tRegion<int>(), document.Size(), context, nullptr);
    // The holder is handed over only after its pixels have been rendered, and the layer enters the
    // document last of all.
    textLayer->SetDataHolder(holder);
    insert(document, layer, record, active, parentId);
    return true;
}

}  // namespace Nemro::Document::FileFormat
