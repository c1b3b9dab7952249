// The native file's fonts and text layers.
#include "formats/native/NemroFileStruct.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextOption>

#include "cmm/Profile.h"
#include "document/layers/PaintStorage.h"
#include "document/layers/TextLayer.h"
#include "formats/native/NemroFileStructLocal.h"
#include "document/layers/TextMarkupBounds.h"

namespace Nemro::Document::FileFormat {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

using namespace NemroFileStructLocal;

// ---- text layers -----------------------------------------------------------------------------

uint64_t NemroFileStruct::WriteFont(const QFont& font)
{
    // Byte order here is the contract with ReadFont: family, size as a float, weight, then
    // capitalization and flags as single bytes.
    uint64_t total = WriteText(font.family());
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pointSize());
    total += WriteFloat(float(points));
    total += WriteLong(uint32_t(font.weight()));
    PutChar(uint8_t(font.capitalization()));
    uint8_t flags = 0;
    // Italic and oblique share bit 1, and ReadFont turns either into italic. An italic underlined
    // font gives 1 + 2 = 3.
    if (font.style() != QFont::StyleNormal) flags |= 1;
    if (font.underline()) flags |= 2;
    if (font.strikeOut()) flags |= 4;
    if (font.styleStrategy() & QFont::NoAntialias) flags |= 8;
    PutChar(flags);
    // The two PutChar calls add nothing to the total themselves, so their two bytes are counted
    // here.
    return total + 2;
}

// Reads the fields in the order WriteFont puts them. Bit 8 of the flags is not applied here:
// ReadTextLayer sets the style strategy from the layer header's antialias byte.
QFont BlockFileStruct::ReadFont()
{
    const QString family = ReadText();
    const float size = ReadFloat();
    const int weight = int(ReadLong());
    const unsigned capitalization = GetChar();
    const unsigned flags = GetChar();
    // The weight comes straight from the file and is forced into 0 to 99 before Qt sees it. Point
    // size -1 makes Qt choose its default size, which stays when the stored size fails the range
    // test below.
    QFont font(family, -1, std::clamp(weight, 0, 99), (flags & 1) != 0);
    // The fractional point size is kept as it was stored.
    if (size > 0 && size < 10000) font.setPointSizeF(double(size));
    // The replacement drops the stored size, weight and slant as well. Capitalization, underline
    // and strikeout are set after it, so they hold for the substitute font too.
    if (QFontInfo(font).family().isEmpty()) font = QGuiApplication::font();
    // Values 0 to 4 are the enum's members; a larger byte leaves the capitalization as it is.
    if (capitalization <= 4) font.setCapitalization(QFont::Capitalization(capitalization));
    font.setUnderline(flags & 2);
    font.setStrikeOut(flags & 4);
    return font;
}

uint64_t NemroFileStruct::WriteTextLayerHeader(const PNemroLayerStruct& record)
{
    uint64_t total = WriteLayerHeader(record);
    const TextLayer::sDataHolder* h = record->textData.constData();
    if (!h) {
        // A holder's defaults.
        static const uint8_t defaults[61] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,
                                            0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
        // The block has to be as long as the fields written below for a real holder: two longs, a
        // float and six doubles, 4 + 4 + 4 + 48 = 60 bytes. The antialias byte follows separately
        // in both branches.
        total += uint64_t(WriteBuffer(defaults, 60));
        PutChar(1);
        return total + 1;
    }
    total += WriteLong(uint32_t(h->boxSize.width));
    total += WriteLong(uint32_t(h->boxSize.height));
    total += WriteFloat(h->angle);
    total += WriteDouble(h->scale.x);
    total += WriteDouble(h->scale.y);
    total += WriteDouble(h->shear.x);
    total += WriteDouble(h->shear.y);
    total += WriteDouble(h->dpi.x);
    total += WriteDouble(h->dpi.y);
    PutChar(h->antialias ? 1 : 0);
    return total + 1;
}

PNemroLayerStruct BlockFileStruct::ReadTextLayerHeader()
{
    PNemroLayerStruct r = ReadLayerHeader();
    r->blockTag = TagTextLayer;
    r->textData = TextLayer::HolderPtr(new TextLayer::sDataHolder);
    TextLayer::sDataHolder* h = r->textData.exclusiveData();
    // Declarators are evaluated left to right, so the width is read before the height, as it was
    // written.
    const uint32_t w = ReadLong(), hgt = ReadLong();
    // The limit is applied while the values are still unsigned: a stored 0xFFFFFFFF becomes
    // kMaxSide, where a cast to int first would have made it -1.
    h->boxSize = SizeT<int>(int(std::min<uint32_t>(w, TextLayer::sDataHolder::kMaxSide)),
                            int(std::min<uint32_t>(hgt, TextLayer::sDataHolder::kMaxSide)));
    h->angle = ReadFloat();
    h->scale.x = ReadDouble();
    h->scale.y = ReadDouble();
    h->shear.x = ReadDouble();
    h->shear.y = ReadDouble();
    PointT<double> dpi;
    dpi.x = ReadDouble();
    dpi.y = ReadDouble();
    // The range test is negated so that NaN, which fails each comparison, also ends up as 0.
    if (!(dpi.x >= 0 && dpi.x < 1e6)) dpi.x = 0;
    if (!(dpi.y >= 0 && dpi.y < 1e6)) dpi.y = 0;
    h->SetDPI(dpi);
    h->antialias = GetChar() != 0;
    return r;
}

namespace {

// The pixel size of a text's default font on the layer's layout device (points count as at 96 dpi,
// more than the layout's own 72).
double TextFontPixels(const QFont& font)
{
    if (font.pixelSize() > 0) return font.pixelSize();
    // A 12 point font gives 12 * 96 / 72 = 16 pixels, the same value that is used when the font
    // has neither size.
    return font.pointSizeF() > 0 ? font.pointSizeF() * 96 / 72 : 16;
}

}  // namespace

void BlockFileStruct::ReadTextLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId)
{
    const std::vector<TableElement> table = ReadTable();
    // The header sits at the start of the piece, so the position is put back there after the table
    // has been read.
    Seek(0);
    PNemroLayerStruct record = ReadTextLayerHeader();
    auto* text = new TextLayer;
    // Ownership is taken before the remaining reads, so an exception on the way out frees the
    // layer.
    shared_ptr<Layer> layer(text);
    applyLayerHeader(*text, record);
    TextLayer::sDataHolder* h = record->textData.exclusiveData();
    QTextDocument* d = h->document;
    // With undo switched off, building the document leaves no undo steps; it is switched on again
    // once the content is in.
    d->setUndoRedoEnabled(false);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    d->setDefaultTextOption(option);
    d->setIndentWidth(40);
    d->setDocumentMargin(0);
    // Without a positive box the text width stays unset, and Qt then breaks lines just where the
    // text itself does.
    if (h->boxSize.width > 0 && h->boxSize.height > 0) d->setTextWidth(h->boxSize.width);
    // Offsets in the table count from the end of the header, so this position must be taken right
    // after the header and before any piece is opened.
    const long long headerEnd = Position();
    if (const TableElement* e = findTag(table, TagTextFont)) {
        QFont font = Piece(*e, headerEnd)->ReadFont();
        const QFont::StyleStrategy strategy =
            h->antialias ? QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferQuality)
                         : QFont::StyleStrategy(QFont::PreferDefault | QFont::PreferQuality);
        if (font.styleStrategy() != strategy) font.setStyleStrategy(strategy);
        // The default font must be in place before the markup is handled: the bounds check takes
        // its pixel size from it, and setHtml lays out unstyled text with it.
        d->setDefaultFont(font);
    }
    if (const TableElement* e = findTag(table, TagTextDocument)) {
        // The toolkit builds and lays out whatever the markup asks for: it is checked first.
        bool damaged = false;
        const QString html = Piece(*e, headerEnd)->ReadTextBlock(damaged);
        if (!TextMarkupWithinBounds(html, TextFontPixels(d->defaultFont()))) fail("Damaged file!");
        // The layer is kept, and the load says that its text is gone (a save would not bring it back).
        if (damaged) {
            const QString warning = FormatText("The damaged text of the text layer \"%1\" was left out.").arg(text->Name());
            // Identical warnings are added once, so two damaged layers of the same name give a
            // single line.
            if (!dump.warnings.contains(warning)) dump.warnings.append(warning);
        }
        d->setHtml(html);
    }
    readMask(*this, dump, table, headerEnd, *text, true, nullptr);
    readEffects(*this, table, headerEnd, *text);
    d->setUndoRedoEnabled(true);
    // The text is rendered over its whole box: a box no plane can hold is refused, and its tiles
    // count against the file's budget like every raster the load makes.
    const RectT<int> box = h->TextRect();
    if (int64_t(box.width()) > kMaxRenderedRasterSide || int64_t(box.height()) > kMaxRenderedRasterSide)
        fail("Image too large");
    // Charged per channel and before UpdateRasterPlane, so an oversized box is refused before it
    // is rendered.
    dump.Charge(tilesOf(box.size()) * document.ChannelSet().count(), "Image too large");
    h->rasterPlane = DS::PixelPlane(document.ChannelSet(), document.SampleType(), SizeT<int>(0, 0), document.Profile());
    QAbstractTextDocumentLayout::PaintContext context;
    h->UpdateRasterPlane(Detail::tRegion<int>(), document.Size(), context, nullptr);
    text->SetDataHolder(record->textData);
    // The layer joins the document as the last step; a failure earlier leaves the document without
    // a half-read layer.
    const unsigned id = document.internalAddLayer(layer, parentId, 0, InsertAbove);
    if (record->active) active.layers.push_back(id);
}

}  // namespace Nemro::Document::FileFormat
