// Text layers saved to PSD as editable type: the type tool data built from the rich text (runs,
// fonts, transform, engine data dictionaries), read back by our reader to the same text, runs,
// attributes and placement, read by psd-tools to the same text and font names, opened by
// ImageMagick, and damaged type data refused without harm.
#include <cmath>
#include <cstring>
#include <functional>

#include <QBuffer>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "formats/FileSaveOptions.h"
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdEngineData.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerVisitor.h"
#include "formats/psd/PsdText.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/TextLayer.h"
#include "platform/Fonts.h"
#include "support/FontFaces.h"

namespace PsdTextWriteTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace TS = Nemro::TestSupport;

// Builds rich text layers from a fill callback and a Placement, writes them through the PSD or PSB
// writer into a byte array, and compares what comes back. Tests of the type data stop at typeData
// and look at the tree in memory, while round trips go holderOf, textLayer, documentOf, save,
// load. The same bytes are also given to outside tools or damaged before loading. The tests share
// no state, but Placement values such as dpi and type are used at several steps and have to agree.
// Most text uses this family, requested by name, so its metrics and PostScript name decide the
// expected values.
const QString kFamily = QStringLiteral("DejaVu Sans");

// The placement and look of one text layer.
struct Placement {
    // A zero width means point text, which holderOf leaves unwrapped; a positive width makes box
    // text wrapped at that width. The reader is expected to give back the same zero or the same
    // size.
    SizeT<int> box{0, 0};
    // In degrees: 90 is expected to give the matrix 0, 1, -1, 0 in the type data.
    float angle = 0.f;
    // A negative factor mirrors the text, and the two factors may differ.
    PointT<double> scale{1, 1};
    PointT<double> shear{0, 0};
    // Top-left of the layer in document pixels. The holder does not carry it: textLayer puts it on
    // the layer and typeData takes it as a separate argument with the same default, so a test that
    // changes it must pass it to the right one.
    PointT<int> offset{10, 12};
    // Applied to the holder by holderOf and to the document by documentOf. A round trip must hand
    // both the same number, since font sizes are written in pixels and turned back into points: 14
    // points at 300 dpi is 58.33 pixels.
    double dpi = 72;
    bool antialias = true;
    // The document's sample type and the file version (2 PSB) it is saved in.
    DS::ChannelType type = DS::TypeUInt8;
    int version = 1;
};

// Weights are on Qt's scale where 50 is normal and 75 is bold. The whole font is set on the
// format, so a run made here does not depend on the document's default font. An alpha in the
// colour travels with the foreground brush.
QTextCharFormat charFormat(double points, int weight = 50, bool italic = false, QColor colour = Qt::black)
{
    QTextCharFormat f;
    QFont font(kFamily);
    font.setPointSizeF(points);
    font.setWeight(weight);
    font.setItalic(italic);
    f.setFont(font);
    f.setForeground(colour);
    return f;
}

// The default font, margin and resolution are in place before the fill callback runs, so the
// callback starts from a fixed state and needs to set just what it is about. Box, angle, scale and
// shear are plain values stored beside the document; the offset, sample type and version in the
// Placement are not used here.
Doc::TextLayer::HolderPtr holderOf(const std::function<void(QTextCursor&)>& fill, const Placement& p)
{
    Doc::TextLayer::HolderPtr holder(new Doc::TextLayer::sDataHolder);
    Doc::TextLayer::sDataHolder* h = holder.exclusiveData();
    QFont font(kFamily);
    font.setPointSizeF(12);
    h->document->setDefaultFont(font);
    // Qt gives a new document a margin of 4, which would push the first line away from the layer's
    // corner. The baseline checks add the line's ascent and leading straight to the offset, so
    // they hold with a margin of zero.
    h->document->setDocumentMargin(0);
    h->SetDPI(PointT<double>(p.dpi, p.dpi));
    QTextCursor cursor(h->document);
    fill(cursor);
    h->boxSize = p.box;
    // Without a text width the document does not wrap, and its paragraphs stay on one line as
    // point text needs.
    if (p.box.width > 0) h->document->setTextWidth(p.box.width);
    h->angle = p.angle;
    h->scale = p.scale;
    h->shear = p.shear;
    h->antialias = p.antialias;
    return holder;
}

// Renders the text before the holder is given to the layer, because the file stores pixels beside
// the type data: they are what a reader that ignores the type data shows, and what the damage
// tests fall back to. The plane is as large as the document and has its sample type, so a
// Placement's type must match the one given to documentOf.
Doc::shared_ptr<Doc::Layer> textLayer(Doc::TextLayer::HolderPtr holder, const Placement& p, SizeT<int> documentSize,
                                      const QString& name = QStringLiteral("Text"))
{
    Doc::TextLayer::sDataHolder* h = holder.exclusiveData();
    h->rasterPlane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), p.type, documentSize);
    QAbstractTextDocumentLayout::PaintContext context;
    // A cursor position of -1 tells Qt's layout to paint no text cursor into the pixels.
    context.cursorPosition = -1;
    h->UpdateRasterPlane(Nemro::Detail::tRegion<int>(), documentSize, context, nullptr);
    auto* layer = new Doc::TextLayer;
    layer->SetName(name);
    layer->SetDataHolder(holder);
    layer->SetOffset(p.offset);
    layer->SetBlendChannels(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
    layer->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner(Doc::LayerCombiner::Normal, 1.0f)));
    return Doc::shared_ptr<Doc::Layer>(layer);
}

// The type tool data the visitor builds for a text layer at offset `offset`.
FF::PContainerNode typeData(const Doc::TextLayer::HolderPtr& holder, PointT<int> offset = PointT<int>(10, 12))
{
    // Nothing but the offset is filled in, so the tree depends on the holder and this offset
    // alone. No bytes are written, which lets the tests tell a wrong tree from a wrong encoding of
    // it.
    FF::PSDLayerStruct record;
    record.offset = offset;
    FF::MakeTypeToolDescriptor(record, holder);
    return record.typeData;
}

// A value that does not convert becomes 0.0 through QVariant, so a caller that indexes the result
// checks its size first.
std::vector<double> numbers(const FF::PDataNode& n)
{
    std::vector<double> out;
    for (const QVariant& v : n.Values()) out.push_back(v.toDouble());
    return out;
}

// The snapshots own the layer tree. The composite is a plane of the same size and type into which
// documentOf does not draw the layers, so the tests here make no claim about the merged image's
// pixels.
struct Document {
    Doc::snapshots_t snapshots;
    DS::PixelPlane composite;
};

// Takes the layers from bottom to top, the reverse of the order in Loaded.
Document documentOf(const std::vector<Doc::shared_ptr<Doc::Layer>>& layers, SizeT<int> size, double dpi = 72,
                    DS::ChannelType type = DS::TypeUInt8)
{
    Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
    d.ExclusiveData();
    d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
    d->SetChannelType(type);
    d->SetSize(size);
    // At 72 no metadata is attached at all, so the default cases also check that a document
    // without a stated resolution comes back as 72 dpi.
    if (dpi != 72) {
        Doc::shared_ptr<Doc::MetaData> metadata(new Doc::MetaData);
        auto& std = metadata->rwGetSection("/STD");
        std->SetValue("XResolution", dpi);
        std->SetValue("YResolution", dpi);
        std->SetValue("ResolutionUnit", 2u);
        d->SetMetaData(metadata);
    }
    unsigned below = 0;
    // The value returned for one layer is passed as the neighbour for the next, inserted above it.
    // With paper, point, box the paper ends lowest and the box on top.
    for (Doc::shared_ptr<Doc::Layer> l : layers) below = d->internalAddLayer(l, 0, below, Doc::InsertAbove);
    Document out;
    out.snapshots.records.push_back(Doc::SnapshotInfo{d, QString()});
    out.composite = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), type, size);
    return out;
}

// Follows the writer's steps in order: collect the features, create the options from them,
// finalise these with the snapshots and composite, set the device, convert, save. A version of 2
// selects PSB and any other value PSD. The flags decide whether text is kept as type or stored as
// pixels alone.
QByteArray save(const Document& d, uint32_t flags, int version = 1)
{
    FF::FileFormatPSB psb;
    FF::FileFormatPSD psd;
    FF::FileFormatPSD& format = version == 2 ? psb : psd;
    format.SetOptionFlags(flags);
    FF::BaseCaps caps;
    FF::LostFeatures lost;
    format.CollectFeatures(d.composite, d.composite.profile(), Doc::shared_ptr<Doc::MetaData>(), caps, lost);
    // The features are collected from the composite, which is one flat plane, so the layer
    // capability is added by hand before the options are made from it.
    caps |= FF::CapLayers;
    FF::SaveOptionsPtr options =
        format.CreateNativeSaveOptions(DS::ColorSpaceRGB, DS::ChannelType(d.composite.colorChannelType()),
                                       d.composite.size(), caps, lost);
    options->SetUsedAlpha(true);
    options->SetUsedLayers(true);
    format.FinalizeSaveOptions(options, d.snapshots, d.composite);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    options->device = &buffer;
    format.ConvertDataToCaps(options);
    // A non-fatal check, since a function that returns a value cannot use ASSERT. A failed save
    // still returns what was written, and the caller's own checks go on from there.
    EXPECT_TRUE(format.Save(options, nullptr)) << format.LastError().toStdString();
    return bytes;
}

// When ok is false the layer list stays empty, so ok has to be asserted before indexing.
struct Loaded {
    bool ok = false;
    Doc::snapshots_t snapshots;
    std::vector<Doc::shared_ptr<Doc::Layer>> layers;  // top-most first
};

// The version picks the format class as in save and must match the one the bytes were saved with.
// The flags are set before loading, because the same bytes give a text layer with the editable
// flag and a raster layer without it.
Loaded load(const QByteArray& bytes, uint32_t flags, int version = 1)
{
    // QBuffer wants a pointer to a non-const array. Qt shares the data until one side changes, so
    // the copy costs little.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    FF::FileFormatPSB psb;
    FF::FileFormatPSD psd;
    FF::FileFormatPSD& format = version == 2 ? psb : psd;
    format.SetOptionFlags(flags);
    Loaded out;
    out.ok = format.LoadData(&buffer, out.snapshots, nullptr);
    if (out.ok && !out.snapshots.records.empty()) {
        // Looks at the first snapshot's top level only; layers inside a group would not show up in
        // the count.
        const auto& kids = out.snapshots.records[0].document->Root()->GetChildren();
        out.layers.assign(kids.begin(), kids.end());
    }
    return out;
}

// The cast is not checked, so the caller must already have asserted that the layer's type is text.
// The reference points into the layer's holder and is good while the layer lives.
const QTextDocument& documentOf(const Doc::Layer& layer)
{
    return *static_cast<const Doc::TextLayer&>(layer).DataHolder()->document;
}

// ---- the descriptor tree ------------------------------------------------------------------------

TEST(PsdTypeTool, RunsFontsAndEngineDictionaries)
{
    // Names, faked styles and metrics below are those of the DejaVu faces. A substituted font
    // would fail the comparisons for reasons that have nothing to do with the writer, so the test
    // stops here without them.
    ASSERT_TRUE(TS::HaveFaces({TS::DejaVuSans}));
    // Run lengths count UTF-16 units plus one for the end of the last paragraph, which the text
    // itself does not show. "Hi" has two characters and a run of 3. Paragraph and style lengths
    // cover the same stretch, so both lists add up to the same total in each case.
    struct Case {
        const char* what;
        std::function<void(QTextCursor&)> fill;
        QString text;
        std::vector<int> paragraphs, styles;
        int fonts;
    };
    const Case cases[] = {
        {"one paragraph", [](QTextCursor& c) { c.insertText(QStringLiteral("Hi"), charFormat(12)); },
         QStringLiteral("Hi"), {3}, {3}, 1},
        {"a bold run inside a paragraph",
         [](QTextCursor& c) {
             // The closing unit belongs to the last run: "ab" gives 2, "cd" gives 2 + 1 = 3,
             // together the paragraph's 5.
             c.insertText(QStringLiteral("ab"), charFormat(12));
             c.insertText(QStringLiteral("cd"), charFormat(12, 75));
         },
         QStringLiteral("abcd"), {5}, {2, 3}, 2},
        {"one format over two paragraphs",
         [](QTextCursor& c) {
             // A paragraph break ends a paragraph run but not a style run. "ab" and its break make
             // 3, "cd" and the end make 3, while the unchanged format runs on through all 6.
             c.insertText(QStringLiteral("ab"), charFormat(12));
             c.insertBlock();
             c.insertText(QStringLiteral("cd"), charFormat(12));
         },
         QStringLiteral("ab\rcd"), {3, 3}, {6}, 1},
        {"colours share a font, an empty first paragraph joins the first run",
         [](QTextCursor& c) {
             // The empty paragraph holds nothing but its break, so it has no characters to take a
             // format from. The break is counted with the red run: break, r, e make 3, and d with
             // the end makes 2.
             c.insertBlock();
             c.insertText(QStringLiteral("re"), charFormat(12, 50, false, Qt::red));
             c.insertText(QStringLiteral("d"), charFormat(12, 50, false, Qt::blue));
         },
         QStringLiteral("\rred"), {1, 4}, {3, 2}, 1},
    };
    for (const Case& c : cases) {
        const FF::PContainerNode t = typeData(holderOf(c.fill, Placement()));
        const FF::PContainerNode txlr = t.GetSubContainer("TxLr");
        // The text is stored twice, here in the descriptor and again under Editor in the engine
        // data. A reader may use either, so both are compared with the same string, with a
        // carriage return between paragraphs.
        EXPECT_EQ(txlr.GetDataNode("Txt ").GetValue(0).toString(), c.text) << c.what;
        // Types are four-character keys packed into an integer, which is why the attribute is
        // compared through PsdKey.
        EXPECT_EQ(txlr.GetDataNode("Txt ").GetAttribute("Type").toUInt(), FF::PsdKey("TEXT"));
        const FF::PContainerNode engine = txlr.GetSubContainer("EngineData");
        EXPECT_EQ(engine.GetAttribute("Type").toUInt(), FF::PsdKey("tdta"));
        const FF::PContainerNode dict = engine.GetSubContainer("EngineDict");
        EXPECT_EQ(dict.FindContainer("Editor").GetDataNode("Text").GetValue(0).toString(), c.text) << c.what;
        std::vector<int> paragraphs, styles;
        for (const QVariant& v : dict.FindContainer("ParagraphRun").GetDataNode("RunLengthArray").Values())
            paragraphs.push_back(v.toInt());
        for (const QVariant& v : dict.FindContainer("StyleRun").GetDataNode("RunLengthArray").Values())
            styles.push_back(v.toInt());
        EXPECT_EQ(paragraphs, c.paragraphs) << c.what;
        EXPECT_EQ(styles, c.styles) << c.what;
        // The length list and the run list are parallel arrays: entry i of one describes entry i
        // of the other, so their sizes must agree.
        EXPECT_EQ(dict.FindContainer("ParagraphRun/RunArray").SubContainerCount(), int(c.paragraphs.size())) << c.what;
        EXPECT_EQ(dict.FindContainer("StyleRun/RunArray").SubContainerCount(), int(c.styles.size())) << c.what;
        const FF::PContainerNode fontSet = engine.FindContainer("ResourceDict/FontSet");
        // Fatal, because the loop below indexes the entries up to this count.
        ASSERT_EQ(fontSet.SubContainerCount(), c.fonts) << c.what;
        for (int i = 0; i < c.fonts; ++i)
            EXPECT_EQ(fontSet.GetSubContainer(i).GetDataNode("Name").GetValue(0).toString(), QStringLiteral("DejaVuSans"));
    }

    // The bold run of DejaVu Sans, whose regular face has no bold bit, is faked; its entry has the
    // same name as the regular one.
    const FF::PContainerNode bold = typeData(holderOf(cases[1].fill, Placement()));
    const FF::PContainerNode fontSet = bold.FindContainer("TxLr/EngineData/ResourceDict/FontSet");
    EXPECT_EQ(fontSet.GetSubContainer(0).GetDataNode("Synthetic").GetValue(0).toInt(), 0);
    EXPECT_EQ(fontSet.GetSubContainer(1).GetDataNode("Synthetic").GetValue(0).toInt(), 2);
    const FF::PContainerNode second = bold.FindContainer("TxLr/EngineData/EngineDict/StyleRun/RunArray").GetSubContainer(1);
    const FF::PContainerNode data = second.FindContainer("StyleSheet/StyleSheetData");
    // A run refers to its font by position in FontSet. Since the faked bold and the regular entry
    // carry the same name, the index and the Synthetic value are what tell them apart.
    EXPECT_EQ(data.GetDataNode("Font").GetValue(0).toInt(), 1);
    EXPECT_TRUE(data.GetDataNode("FauxBold").GetValue(0).toBool());
    EXPECT_FALSE(data.GetDataNode("FauxItalic").GetValue(0).toBool());
}

// Sets as many attributes as fit on two short paragraphs, then reads each from its place in the
// tree. The first run and the second differ in nearly every attribute, so a value written to the
// wrong run shows up.
TEST(PsdTypeTool, StyleAndParagraphProperties)
{
    ASSERT_TRUE(TS::HaveFaces({TS::DejaVuSans}));
    Placement p;
    // A resolution other than 72 makes a forgotten conversion visible, as at 72 points and pixels
    // are the same number.
    p.dpi = 300;
    p.antialias = false;
    const auto holder = holderOf(
        [](QTextCursor& c) {
            QTextBlockFormat centred;
            centred.setAlignment(Qt::AlignHCenter);
            centred.setTextIndent(4.5);
            centred.setLeftMargin(7);
            c.setBlockFormat(centred);
            QTextCharFormat f = charFormat(12, 75, true, QColor(255, 0, 0, 128));
            f.setFontCapitalization(QFont::AllUppercase);
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            f.setFontUnderline(true);
            f.setFontStrikeOut(true);
            c.insertText(QStringLiteral("up"), f);
            QTextBlockFormat justified;
            justified.setAlignment(Qt::AlignJustify);
            c.insertBlock(justified);
            QTextCharFormat small = charFormat(9);
            small.setFontCapitalization(QFont::SmallCaps);
            small.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            c.insertText(QStringLiteral("down"), small);
        },
        p);
    const FF::PContainerNode engine = typeData(holder).FindContainer("TxLr/EngineData");
    const FF::PContainerNode dict = engine.GetSubContainer("EngineDict");
    // The layer's setting is expected in the engine data, where 0 stands for antialiasing switched
    // off.
    EXPECT_EQ(dict.GetDataNode("AntiAlias").GetValue(0).toInt(), 0);
    // The descriptor's own antialias item says sharp whatever the layer says.
    EXPECT_EQ(typeData(holder).FindContainer("TxLr/AntA").GetDataNode("Annt").GetValue(0).toByteArray(),
              QByteArray("antiAliasSharp"));
    const FF::PContainerNode paragraphs = dict.FindContainer("ParagraphRun/RunArray");
    const FF::PContainerNode first = paragraphs.GetSubContainer(0).FindContainer("ParagraphSheet/Properties");
    // The number for centred text; the justified paragraph below gives 6, and left-aligned text
    // gives 0 in the psd-tools test.
    EXPECT_EQ(first.GetDataNode("Justification").GetValue(0).toInt(), 2);
    // Indents and margins are written as they are, not scaled by the resolution: 4.5 stays 4.5 at
    // 300 dpi while the font size of the same paragraph is scaled.
    EXPECT_DOUBLE_EQ(first.GetDataNode("FirstLineIndent").GetValue(0).toDouble(), 4.5);
    EXPECT_DOUBLE_EQ(first.GetDataNode("StartIndent").GetValue(0).toDouble(), 7.0);
    EXPECT_EQ(paragraphs.GetSubContainer(1).FindContainer("ParagraphSheet/Properties").GetDataNode("Justification").GetValue(0).toInt(), 6);

    const FF::PContainerNode runs = dict.FindContainer("StyleRun/RunArray");
    const FF::PContainerNode up = runs.GetSubContainer(0).FindContainer("StyleSheet/StyleSheetData");
    // 12 points at 300 dots per inch.
    EXPECT_DOUBLE_EQ(up.GetDataNode("FontSize").GetValue(0).toDouble(), 50.0);
    EXPECT_TRUE(up.GetDataNode("FauxBold").GetValue(0).toBool());
    EXPECT_TRUE(up.GetDataNode("FauxItalic").GetValue(0).toBool());
    // All capitals are 2 and small capitals 1, in the second run below.
    EXPECT_EQ(up.GetDataNode("FontCaps").GetValue(0).toInt(), 2);
    // Superscript is 1 and subscript 2. The raised or lowered run keeps its full font size in the
    // data, as the sizes 50 and 37.5 show.
    EXPECT_EQ(up.GetDataNode("FontBaseline").GetValue(0).toInt(), 1);
    EXPECT_TRUE(up.GetDataNode("Underline").GetValue(0).toBool());
    EXPECT_TRUE(up.GetDataNode("Strikethrough").GetValue(0).toBool());
    const std::vector<double> fill = numbers(up.FindContainer("FillColor").GetDataNode("Values"));
    ASSERT_EQ(fill.size(), 4u);
    // The alpha comes first, then red, green and blue. Half-transparent red is therefore 0.502, 1,
    // 0 and so on; taking the list as red first would swap opacity and colour.
    EXPECT_NEAR(fill[0], 128 / 255.0, 1e-6);
    EXPECT_EQ(fill[1], 1.0);
    EXPECT_EQ(fill[2], 0.0);
    const FF::PContainerNode down = runs.GetSubContainer(1).FindContainer("StyleSheet/StyleSheetData");
    // 9 points at 300 dpi: 9 * 300 / 72 = 37.5.
    EXPECT_DOUBLE_EQ(down.GetDataNode("FontSize").GetValue(0).toDouble(), 37.5);
    EXPECT_EQ(down.GetDataNode("FontCaps").GetValue(0).toInt(), 1);
    EXPECT_EQ(down.GetDataNode("FontBaseline").GetValue(0).toInt(), 2);
    EXPECT_FALSE(down.GetDataNode("Underline").GetValue(0).toBool());
    // Bold and italic faked from one face: synthetic 3.
    const FF::PContainerNode fonts = engine.FindContainer("ResourceDict/FontSet");
    EXPECT_EQ(fonts.GetSubContainer(0).GetDataNode("Synthetic").GetValue(0).toInt(), 3);
    EXPECT_EQ(fonts.GetSubContainer(1).GetDataNode("Synthetic").GetValue(0).toInt(), 0);
    // The normal style sheet takes the default font's size in points.
    const FF::PContainerNode normal = engine.FindContainer("ResourceDict/StyleSheetSet").GetSubContainer(0);
    EXPECT_EQ(normal.GetDataNode("Name").GetValue(0).toString(), QStringLiteral("Normal RGB"));
    EXPECT_DOUBLE_EQ(normal.FindContainer("StyleSheetData").GetDataNode("FontSize").GetValue(0).toDouble(), 12.0);
    EXPECT_EQ(normal.FindContainer("StyleSheetData").GetDataNode("BaselineDirection").GetValue(0).toInt(), 2);
    // Both Japanese line-breaking sets, the four spacing sets.
    const FF::PContainerNode kinsoku = engine.FindContainer("ResourceDict/KinsokuSet");
    ASSERT_EQ(kinsoku.SubContainerCount(), 2);
    EXPECT_EQ(kinsoku.GetSubContainer(0).GetDataNode("NoStart").GetValue(0).toString().size(), 65);
    EXPECT_EQ(kinsoku.GetSubContainer(1).GetDataNode("NoEnd").GetValue(0).toString().size(), 11);
    EXPECT_EQ(engine.FindContainer("ResourceDict/MojiKumiSet").SubContainerCount(), 4);
}

// The holder is built by hand because holderOf would set both a DejaVu Sans default and a
// resolution. Plain text leaves the character formats without a font, so name and size can come
// only from the document's default font.
TEST(PsdTypeTool, RunsWithoutTheirOwnFontTakeTheDocumentDefault)
{
    ASSERT_TRUE(TS::HaveFaces({TS::DejaVuSans, TS::DejaVuSerif}));
    Doc::TextLayer::HolderPtr holder(new Doc::TextLayer::sDataHolder);
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSizeF(17);
    holder.exclusiveData()->document->setDefaultFont(serif);
    holder.exclusiveData()->document->setPlainText(QStringLiteral("Plain\ntext"));
    const FF::PContainerNode engine = typeData(holder).FindContainer("TxLr/EngineData");
    const FF::PContainerNode run =
        engine.FindContainer("EngineDict/StyleRun/RunArray").GetSubContainer(0).FindContainer("StyleSheet/StyleSheetData");
    // Laid out at the device's resolution when the holder names none.
    const double dpi = holder->paintDevice.logicalDpiY();
    // At a device resolution of 96, for example, 17 points become 17 * 96 / 72 = 22.67 pixels.
    EXPECT_DOUBLE_EQ(run.GetDataNode("FontSize").GetValue(0).toDouble(), 17 * dpi / 72);
    const FF::PContainerNode fonts = engine.FindContainer("ResourceDict/FontSet");
    // Both paragraphs fall back to the same font and must share one entry.
    ASSERT_EQ(fonts.SubContainerCount(), 1);
    EXPECT_EQ(fonts.GetSubContainer(0).GetDataNode("Name").GetValue(0).toString(), QStringLiteral("DejaVuSerif"));
    EXPECT_EQ(engine.FindContainer("EngineDict/Editor").GetDataNode("Text").GetValue(0).toString(), QStringLiteral("Plain\rtext"));
}

// The transform is six numbers: a 2 by 2 matrix by rows, then the place of the text's origin in
// the document. The origin is the anchor of the first baseline, not the layer's corner, so the
// expected value is worked out from the layer offset and the layout's own measurements.
TEST(PsdTypeTool, TransformPlacesTheFirstBaseline)
{
    ASSERT_TRUE(TS::HaveFaces({TS::DejaVuSans}));
    const auto fill = [](QTextCursor& c) { c.insertText(QStringLiteral("Wide text"), charFormat(20)); };
    struct Case {
        const char* what;
        Placement placement;
        Qt::Alignment alignment;
    };
    Placement rotated;
    rotated.angle = 90;
    Placement box;
    box.box = SizeT<int>(200, 80);
    const Case cases[] = {{"left", Placement(), Qt::AlignLeft},
                          {"right", Placement(), Qt::AlignRight},
                          {"centred", Placement(), Qt::AlignHCenter},
                          {"quarter turn", rotated, Qt::AlignLeft},
                          {"box text ignores the alignment", box, Qt::AlignRight}};
    for (const Case& c : cases) {
        const auto holder = holderOf(
            [&](QTextCursor& cursor) {
                QTextBlockFormat f;
                f.setAlignment(c.alignment);
                cursor.setBlockFormat(f);
                fill(cursor);
            },
            c.placement);
        const FF::PContainerNode t = typeData(holder, PointT<int>(10, 12));
        const std::vector<double> m = numbers(t.GetDataNode("Transform"));
        ASSERT_EQ(m.size(), 6u) << c.what;
        // The rectangle is written as four zeros whatever the placement, so the position rests on
        // the transform.
        EXPECT_EQ(numbers(t.GetDataNode("Rectangle")), std::vector<double>(4, 0.0));
        const QTextDocument& doc = *holder->document;
        const double w = holder->BoundsSize().width, h = holder->BoundsSize().height;
        const QTextLine line = doc.firstBlock().layout()->lineAt(0);
        // For point text the first baseline lies the line's ascent and leading below the top of
        // the layer.
        double b = line.ascent() + line.leading();
        if (c.placement.box.width > 0) {
            // Box text hangs by a different rule: the font's ascent and leading less the height of
            // "^". The metrics are taken on the holder's own paint device so that they use its
            // resolution; the cast is there because Qt takes a non-const device.
            const QFontMetricsF metrics(charFormat(20).font(), const_cast<QImage*>(&holder->paintDevice));
            b = metrics.ascent() + metrics.leading() - metrics.tightBoundingRect(QStringLiteral("^")).height();
        }
        if (c.placement.angle == 90) {
            EXPECT_NEAR(m[0], 0, 1e-12);
            EXPECT_NEAR(m[1], 1, 1e-12);
            EXPECT_NEAR(m[2], -1, 1e-12);
            EXPECT_NEAR(m[3], 0, 1e-12);
            // The box turned about the baseline start: its left edge is the box's bottom.
            EXPECT_NEAR(m[4], 10 + (h - b), 1e-9);
            EXPECT_NEAR(m[5], 12, 1e-9);
            continue;
        }
        EXPECT_EQ(m[0], 1);
        EXPECT_EQ(m[1], 0);
        EXPECT_EQ(m[2], 0);
        EXPECT_EQ(m[3], 1);
        // Point text is anchored at the left end, middle or right end of its line: with w = 100
        // the origin's x is 10, 60 or 110. Box text starts at the box's left edge, as its
        // alignment acts inside the box.
        const double anchor = c.placement.box.width > 0 ? 0 : c.alignment == Qt::AlignRight ? w : c.alignment == Qt::AlignHCenter ? w * 0.5 : 0;
        EXPECT_NEAR(m[4], 10 + anchor, 1e-9) << c.what;
        EXPECT_NEAR(m[5], 12 + b, 1e-9) << c.what;
        const FF::PContainerNode photoshop =
            t.FindContainer("TxLr/EngineData/EngineDict/Rendered/Shapes/Children").GetSubContainer(0).FindContainer("Cookie/Photoshop");
        if (c.placement.box.width > 0) {
            // The bounds are in the text's own coordinates, from 0, 0 to the box size. The layer's
            // offset is not added, as the transform already carries it.
            EXPECT_EQ(numbers(photoshop.GetDataNode("BoxBounds")), (std::vector<double>{0, 0, 200, 80}));
            EXPECT_EQ(photoshop.GetDataNode("ShapeType").GetValue(0).toInt(), 1);
            EXPECT_EQ(photoshop.FindContainer("Base").GetDataNode("ShapeType").GetValue(0).toInt(), 1);
        } else {
            // Point text has a base of 0, 0 for the same reason: its whole placement is in the
            // transform.
            EXPECT_EQ(numbers(photoshop.GetDataNode("PointBase")), (std::vector<double>{0, 0}));
            EXPECT_EQ(photoshop.GetDataNode("ShapeType").GetValue(0).toInt(), 0);
        }
    }
}

// The style bits are 1 for bold and 2 for italic, added together for both. They decide whether a
// requested style is the face's own or has to be faked, so a regular face must report 0, and a
// failure must report -1 to stay distinct from it.
TEST(PsdTypeTool, HeadTableStyleBits)
{
    ASSERT_TRUE(TS::HaveFaces({TS::DejaVuSans, TS::DejaVuSansBold, TS::DejaVuSansOblique, TS::DejaVuSansBoldOblique}));
    EXPECT_EQ(Nemro::Platform::HeadStyleOfFamily(kFamily), 0);
    EXPECT_EQ(Nemro::Platform::HeadStyleOfFamily(QStringLiteral("No Such Family Anywhere")), -1);
    // fc-match names the files of the styled faces.
    struct Case { const char* pattern; int bits; };
    for (const Case& c : {Case{"DejaVu Sans:style=Bold", 1}, Case{"DejaVu Sans:style=Oblique", 2},
                          Case{"DejaVu Sans:style=Bold Oblique", 3}}) {
        QProcess p;
        // The path comes from fontconfig's own tool, so the expected file does not depend on the
        // code under test. The format prints the path with no newline, which lets the output be
        // used as it stands.
        p.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), QString::fromLatin1(c.pattern)});
        ASSERT_TRUE(p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            << "needs fc-match (Debian package fontconfig; bash scripts/deps.sh installs it)";
        const QString file = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(Nemro::Platform::HeadStyleOfFile(file), c.bits) << c.pattern << " " << file.toStdString();
    }
    EXPECT_EQ(Nemro::Platform::HeadStyleOfFile(QStringLiteral("/nonexistent.ttf")), -1);
}

// ---- round trips through our reader --------------------------------------------------------------

// Two paragraphs of four runs: plain, bold italic underlined and blue, superscript capitals with
// characters whose UTF-16 bytes are escaped in engine data, struck-out half-transparent red.
void richText(QTextCursor& c, Qt::Alignment alignment)
{
    // The run lengths for this text are 6 for "Plain ", 7 for "strong" and its break, 7 for the
    // capitals, 4 for "end" with the closing unit: 24 in all, or 13 and 11 by paragraph. The
    // psd-tools and damage tests rely on these numbers, so a change to the text must be carried
    // there.
    QTextBlockFormat first;
    first.setAlignment(alignment);
    first.setTextIndent(3);
    c.setBlockFormat(first);
    c.insertText(QStringLiteral("Plain "), charFormat(14));
    QTextCharFormat strong = charFormat(20, 75, true, Qt::blue);
    strong.setFontUnderline(true);
    c.insertText(QStringLiteral("strong"), strong);
    QTextBlockFormat second;
    second.setAlignment(Qt::AlignJustify);
    second.setLeftMargin(6);
    second.setRightMargin(2);
    c.insertBlock(second);
    QTextCharFormat up = charFormat(11);
    up.setFontCapitalization(QFont::AllUppercase);
    up.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // In UTF-16 the low byte of U+0129 is 0x29, a closing parenthesis, and that of U+015C and
    // U+4E5C is 0x5C, a backslash. Engine data strings stand in parentheses, so an unescaped byte
    // would end the string early or swallow the byte after it. The plain parentheses test the same
    // for ordinary characters.
    c.insertText(QStringLiteral("x\u0129\u015C\u4E5C() "), up);
    QTextCharFormat struck = charFormat(16, 50, false, QColor(200, 0, 0, 128));
    struck.setFontStrikeOut(true);
    c.insertText(QStringLiteral("end"), struck);
}

// The character format in force at every character, and each block's format.
void expectSameText(const QTextDocument& a, const QTextDocument& b, const std::string& where)
{
    // ASSERT leaves this helper but not the calling test. The text and block count are settled
    // first, because the loops below use positions of one document in the other.
    ASSERT_EQ(a.toPlainText(), b.toPlainText()) << where;
    ASSERT_EQ(a.blockCount(), b.blockCount()) << where;
    for (QTextBlock x = a.begin(), y = b.begin(); x.isValid() && y.isValid(); x = x.next(), y = y.next()) {
        const auto alignment = [](const QTextBlock& block) {
            // A block that never had an alignment set reports 0, while the reader may set left
            // outright. Both mean left and are treated as equal.
            const int v = block.blockFormat().intProperty(QTextFormat::BlockAlignment);
            return v == 0 ? int(Qt::AlignLeft) : v;
        };
        EXPECT_EQ(alignment(x), alignment(y)) << where;
        EXPECT_EQ(x.blockFormat().textIndent(), y.blockFormat().textIndent()) << where;
        EXPECT_EQ(x.blockFormat().leftMargin(), y.blockFormat().leftMargin()) << where;
        EXPECT_EQ(x.blockFormat().rightMargin(), y.blockFormat().rightMargin()) << where;
        QTextCursor cx(x), cy(y);
        // A cursor without a selection reports the format of the character before it, so positions
        // start at 1. A block's length includes its separator: "ab" has length 3 and gives
        // positions 1 and 2, and an empty block gives none.
        for (int i = 1; i <= x.length() - 1; ++i) {
            cx.setPosition(x.position() + i);
            cy.setPosition(y.position() + i);
            const QTextCharFormat fx = cx.charFormat(), fy = cy.charFormat();
            const std::string here = where + " at " + std::to_string(x.position() + i);
            EXPECT_EQ(fx.font().family(), fy.font().family()) << here;
            // The size has gone from points to pixels, through decimal text, and back, so it is
            // compared within a small tolerance.
            EXPECT_NEAR(fx.font().pointSizeF(), fy.font().pointSizeF(), 1e-3) << here;
            // The comparison asks just whether the weight is above normal, since the type data
            // records a faked bold as yes or no.
            EXPECT_EQ(fx.font().weight() > 50, fy.font().weight() > 50) << here;
            EXPECT_EQ(fx.font().italic(), fy.font().italic()) << here;
            EXPECT_EQ(fx.font().underline(), fy.font().underline()) << here;
            EXPECT_EQ(fx.font().strikeOut(), fy.font().strikeOut()) << here;
            EXPECT_EQ(fx.foreground().color().rgba(), fy.foreground().color().rgba()) << here;
            EXPECT_EQ(fx.fontCapitalization() == QFont::AllUppercase, fy.fontCapitalization() == QFont::AllUppercase) << here;
            EXPECT_EQ(fx.verticalAlignment(), fy.verticalAlignment()) << here;
        }
    }
}

// Each case varies the placement while the text stays the same, so a failure names the part of the
// placement that got lost. The alignment is a separate value because it belongs to the first
// paragraph and not to the layer.
TEST(PsdTextRoundTrip, TextRunsAttributesAndPlacementReadBack)
{
    ASSERT_TRUE(TS::HaveFaces({TS::DejaVuSans}));
    struct Case {
        const char* what;
        Placement placement;
        Qt::Alignment alignment;
    };
    std::vector<Case> cases = {{"point text", Placement(), Qt::AlignLeft},
                               {"right-aligned point text", Placement(), Qt::AlignRight},
                               {"centred point text", Placement(), Qt::AlignHCenter}};
    // Box text whose first paragraph has a larger second run: the box comes back where it was only
    // when the writer takes the first baseline from the largest font of that paragraph, as the
    // reader places it, not from the first run's font alone.
    Placement box;
    box.box = SizeT<int>(150, 90);
    // The negative x puts part of the layer outside the document, and that offset must survive as
    // well.
    box.offset = PointT<int>(-5, 20);
    cases.push_back({"box text", box, Qt::AlignLeft});
    Placement turned;
    turned.angle = 30;
    // With unequal factors the order of scaling and rotation matters, so swapping the two in
    // writer or reader would change the result.
    turned.scale = PointT<double>(2.0, 0.5);
    cases.push_back({"rotated and scaled unevenly", turned, Qt::AlignLeft});
    Placement sheared;
    sheared.angle = -20;
    sheared.shear = PointT<double>(0.25, 0);
    sheared.scale = PointT<double>(1.5, 1.5);
    cases.push_back({"rotated and sheared", sheared, Qt::AlignLeft});
    Placement flipped;
    // A mirrored matrix can also be read as a half turn with y flipped. The reader is expected to
    // pick the form with angle 0 and x scale -1.
    flipped.scale = PointT<double>(-1, 1);
    cases.push_back({"mirrored", flipped, Qt::AlignLeft});
    Placement fine;
    fine.dpi = 300;
    fine.antialias = false;
    cases.push_back({"300 dots per inch without antialiasing", fine, Qt::AlignLeft});
    Placement deep;
    deep.type = DS::TypeUInt16;
    cases.push_back({"16-bit", deep, Qt::AlignRight});
    Placement wide;
    wide.type = DS::TypeFloat;
    wide.version = 2;
    cases.push_back({"32-bit PSB", wide, Qt::AlignHCenter});
    const SizeT<int> size(260, 200);
    for (const Case& c : cases) {
        const auto holder = holderOf([&](QTextCursor& cursor) { richText(cursor, c.alignment); }, c.placement);
        const auto layer = textLayer(holder, c.placement, size);
        // The dpi and type given here are those the holder and plane were made with, as the round
        // trip needs.
        const Document d = documentOf({layer}, size, c.placement.dpi, c.placement.type);
        const QByteArray bytes = save(d, FF::FileFormatPSD::editableTextAndShapes, c.placement.version);
        // Confirms that type data were written at all before the reader is judged; the signature
        // and key stand side by side in the block header.
        ASSERT_TRUE(bytes.contains("8BIMTySh")) << c.what;
        const Loaded l = load(bytes, FF::FileFormatPSD::editableTextAndShapes, c.placement.version);
        ASSERT_TRUE(l.ok) << c.what;
        ASSERT_EQ(l.layers.size(), 1u) << c.what;
        const Doc::Layer& back = *l.layers[0];
        ASSERT_EQ(back.Type(), Doc::LayerTypeText) << c.what;
        EXPECT_EQ(back.Name(), QStringLiteral("Text"));
        expectSameText(*holder->document, documentOf(back), c.what);
        const Doc::TextLayer::sDataHolder& h = *static_cast<const Doc::TextLayer&>(back).DataHolder();
        EXPECT_EQ(h.boxSize, c.placement.box) << c.what;
        EXPECT_EQ(h.antialias, c.placement.antialias) << c.what;
        // The angle is a float recovered from the matrix, hence a wider tolerance than for the
        // scales, which are doubles.
        EXPECT_NEAR(h.angle, c.placement.angle, 1e-4) << c.what;
        EXPECT_NEAR(h.scale.x, c.placement.scale.x, 1e-9) << c.what;
        EXPECT_NEAR(h.scale.y, c.placement.scale.y, 1e-9) << c.what;
        EXPECT_NEAR(h.shear.x, c.placement.shear.x, 1e-9) << c.what;
        // The matrix has four numbers, enough for an angle, two scales and one shear. The shear
        // comes back in x, and y is exactly zero.
        EXPECT_EQ(h.shear.y, 0.0) << c.what;
        EXPECT_EQ(h.dpi.y, c.placement.dpi) << c.what;
        EXPECT_EQ(back.Offset().x, c.placement.offset.x) << c.what;
        EXPECT_EQ(back.Offset().y, c.placement.offset.y) << c.what;
    }
}

// Read back, box text hangs from the largest font among the runs of its first paragraph: the layer's
// top lies that font's ascent and leading, less the height of "^", above the transform's origin.
TEST(PsdTextRead, BoxTextHangsFromTheLargestFontOfItsFirstParagraph)
{
    ASSERT_TRUE(TS::HaveFaces({TS::DejaVuSans}));
    Placement box;
    // Wide enough that the two runs of the first paragraph can share a line.
    box.box = SizeT<int>(300, 120);
    const auto holder = holderOf(
        [](QTextCursor& c) {
            c.insertText(QStringLiteral("small "), charFormat(12));
            c.insertText(QStringLiteral("BIG"), charFormat(36));
            c.insertBlock();
            // The largest font in the document, in the second paragraph, must have no influence on
            // where the box hangs.
            c.insertText(QStringLiteral("huge"), charFormat(60));
        },
        box);
    const SizeT<int> size(400, 400);
    QByteArray bytes = save(documentOf({textLayer(holder, box, size)}, size), FF::FileFormatPSD::editableTextAndShapes);
    // The type tool block's transform, its origin moved to (40, 200): version word, then six
    // big-endian doubles.
    const int at = bytes.indexOf("8BIMTySh");
    ASSERT_GE(at, 0);
    // Elements 4 and 5 of the transform are its x and y origin. Moving them without touching the
    // layer record proves that the reader places the text by the transform rather than by the
    // record's rectangle.
    for (const auto& [index, v] : {std::pair<int, double>(4, 40.0), std::pair<int, double>(5, 200.0)}) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        // The 12 bytes skipped are signature, key and length, and the 2 after them the version, so
        // x starts at at + 46 and y at at + 54. The shift writes the highest byte first, whatever
        // the machine's byte order.
        for (int k = 0; k < 8; ++k) bytes[at + 12 + 2 + 8 * index + k] = char(uint8_t(bits >> (56 - 8 * k)));
    }
    const Loaded l = load(bytes, FF::FileFormatPSD::editableTextAndShapes);
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.layers.size(), 1u);
    ASSERT_EQ(l.layers[0]->Type(), Doc::LayerTypeText);
    const auto& layer = static_cast<const Doc::TextLayer&>(*l.layers[0]);
    const Doc::TextLayer::sDataHolder& h = *layer.DataHolder();
    ASSERT_EQ(h.boxSize, box.box);
    // Measures with the font and paint device read back from the file. The position names the
    // character before it, as in expectSameText.
    const auto hang = [&](int position) {
        QTextCursor cursor(h.document);
        cursor.setPosition(position);
        const QFontMetricsF metrics(cursor.charFormat().font(), const_cast<QImage*>(&h.paintDevice));
        return metrics.ascent() + metrics.leading() - metrics.tightBoundingRect(QStringLiteral("^")).height();
    };
    // Position 2 lies in "small " and position 8 in "BIG", which starts after six characters.
    const double small = hang(2), big = hang(8);
    // If both fonts hung alike, the check below could not tell which one the reader used.
    ASSERT_GT(big, small + 1);
    EXPECT_EQ(layer.Offset().x, 40);
    // The layer's offset is in whole pixels, so the expected top is rounded to the nearest one.
    EXPECT_EQ(layer.Offset().y, int(std::lround(200.0 - big)));
}

TEST(PsdTextRoundTrip, WithoutTheEditableFlagTextIsPixels)
{
    ASSERT_TRUE(TS::HaveFaces({TS::DejaVuSans}));
    const SizeT<int> size(120, 60);
    const auto holder = holderOf([](QTextCursor& c) { c.insertText(QStringLiteral("Pixels"), charFormat(18)); }, Placement());
    const Document d = documentOf({textLayer(holder, Placement(), size)}, size);
    // With no flag the writer leaves the type block out, so even a reader that asks for editable
    // text has just pixels to offer.
    const QByteArray bytes = save(d, 0);
    EXPECT_FALSE(bytes.contains("TySh"));
    const Loaded l = load(bytes, FF::FileFormatPSD::editableTextAndShapes);
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.layers.size(), 1u);
    EXPECT_EQ(l.layers[0]->Type(), Doc::LayerTypeRaster);
    // An editable save read without the flag gives the same pixels as a raster layer.
    const Loaded raster = load(save(d, FF::FileFormatPSD::editableTextAndShapes), 0);
    ASSERT_TRUE(raster.ok);
    ASSERT_EQ(raster.layers.size(), 1u);
    EXPECT_EQ(raster.layers[0]->Type(), Doc::LayerTypeRaster);
    // Both routes end with the same stored pixels, so the layer must lie in the same place either
    // way.
    EXPECT_EQ(raster.layers[0]->Offset(), l.layers[0]->Offset());
}

// ---- outside readers -------------------------------------------------------------------------------

QByteArray runTool(const QString& program, const QStringList& args, int* rc, QByteArray* err = nullptr)
{
    QProcess p;
    p.start(program, args);
    // A program that cannot be started gives -1, as does one that crashes. Callers can thus use a
    // single test for a non-zero code to find out whether a tool is there.
    if (!p.waitForStarted(10000)) {
        *rc = -1;
        return {};
    }
    p.waitForFinished(120000);
    *rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (err) *err = p.readAllStandardError();
    return p.readAllStandardOutput();
}

// A document of a point text layer over a raster layer and a box text layer, written to `path`.
Document twoTextLayers(const QString& path)
{
    // Three layers from bottom to top: Paper, Point, Box. The tests below index them by this
    // order, which outside readers list from the bottom and load from the top.
    const SizeT<int> size(240, 160);
    auto* raster = new Doc::RasterLayer;
    DS::PixelPlane::shared_ptr_t plane(new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8, size));
    raster->SetPlane(plane);
    raster->SetName(QStringLiteral("Paper"));
    raster->SetBlendChannels(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
    raster->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner(Doc::LayerCombiner::Normal, 1.0f)));
    Placement point;
    point.angle = 15;
    const auto first = holderOf([](QTextCursor& c) { richText(c, Qt::AlignLeft); }, point);
    Placement box;
    box.box = SizeT<int>(120, 70);
    box.offset = PointT<int>(100, 80);
    const auto second = holderOf(
        [](QTextCursor& c) {
            // The lambda is called on the spot, because charFormat always sets the sans family and
            // this run needs another font to give the box two differently named entries.
            c.insertText(QStringLiteral("Serif "), [] {
                QTextCharFormat f;
                QFont font(QStringLiteral("DejaVu Serif"));
                font.setPointSizeF(13);
                f.setFont(font);
                return f;
            }());
            c.insertText(QStringLiteral("and sans"), charFormat(10, 50, false, QColor(0, 128, 0)));
        },
        box);
    const Document d = documentOf({Doc::shared_ptr<Doc::Layer>(raster), textLayer(first, point, size, QStringLiteral("Point")),
                                   textLayer(second, box, size, QStringLiteral("Box"))},
                                  size);
    // The file is closed when this local object goes out of scope, so its data are flushed by the
    // time a caller opens the path.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(save(d, FF::FileFormatPSD::editableTextAndShapes));
    return d;
}

// psd-tools (Debian's python3-psd-tools) reads the type tool data and the engine data: the same
// text, runs and font names, and nothing logged.
TEST(PsdTextPsdTools, TextRunsAndFontNames)
{
    ASSERT_TRUE(TS::HaveFaces({TS::DejaVuSans, TS::DejaVuSerif}));
    int rc = 0;
    runTool("/usr/bin/python3", {"-c", "import psd_tools"}, &rc);
    // A missing tool skips the test, while a failure of the script later on is a real failure.
    if (rc != 0) GTEST_SKIP() << "python3-psd-tools is not installed";
    QTemporaryDir dir;
    const QString script = dir.filePath("text.py");
    {
        // The inner scope closes the script before Python is started on it.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script flattens the library's wrapper objects into plain JSON so that the checks can
        // be made here in C++. Warnings go to standard error, which must stay empty: a tag or
        // value the library finds odd fails the test even if the rest parses.
        f.write(R"(import sys, json, logging
logging.basicConfig(level=logging.WARNING)
from psd_tools import PSDImage
def plain(v):
    if hasattr(v, 'items'):
        return {(k.value if hasattr(k, 'value') else str(k)): plain(x) for k, x in v.items()}
    if isinstance(v, (list, tuple)) or type(v).__name__ == 'List':
        return [plain(x) for x in v]
    if hasattr(v, 'value'):
        return plain(v.value)
    if isinstance(v, bytes):
        return v.decode('latin-1')
    return v
out = []
for layer in PSDImage.open(sys.argv[1]):
    entry = {'name': layer.name, 'kind': layer.kind}
    if layer.kind == 'type':
        engine = layer.engine_dict
        entry['text'] = layer.text
        entry['transform'] = list(layer.transform)
        entry['editor'] = plain(engine['Editor']['Text'])
        entry['paragraphs'] = plain(engine['ParagraphRun']['RunLengthArray'])
        entry['styles'] = plain(engine['StyleRun']['RunLengthArray'])
        entry['runs'] = [plain(r['StyleSheet']['StyleSheetData']) for r in engine['StyleRun']['RunArray']]
        entry['justification'] = [plain(r['ParagraphSheet']['Properties']['Justification'])
                                  for r in engine['ParagraphRun']['RunArray']]
        entry['fonts'] = [plain(f['Name']) for f in layer.resource_dict['FontSet']]
        entry['shape'] = plain(engine['Rendered']['Shapes']['Children'][0]['Cookie']['Photoshop'])
    out.append(entry)
print(json.dumps(out))
)");
    }
    const QString path = dir.filePath("text.psd");
    const Document d = twoTextLayers(path);
    QByteArray err;
    const QByteArray json = runTool("/usr/bin/python3", {script, path}, &rc, &err);
    ASSERT_EQ(rc, 0) << err.toStdString();
    // Checked apart from the exit code, as the library can log a complaint and still finish
    // normally.
    EXPECT_TRUE(err.trimmed().isEmpty()) << err.toStdString();
    const QJsonArray layers = QJsonDocument::fromJson(json).array();
    ASSERT_EQ(layers.size(), 3) << json.toStdString();
    // The library lists layers from the bottom, so Paper is 0, Point 1 and Box 2.
    EXPECT_EQ(layers[0].toObject()["kind"].toString(), QStringLiteral("pixel"));

    const QJsonObject point = layers[1].toObject();
    EXPECT_EQ(point["name"].toString(), QStringLiteral("Point"));
    ASSERT_EQ(point["kind"].toString(), QStringLiteral("type"));
    const QString text = QStringLiteral("Plain strong\rx\u0129\u015C\u4E5C() end");
    EXPECT_EQ(point["text"].toString(), text);
    EXPECT_EQ(point["editor"].toString(), text);
    // "Plain strong" has 12 characters and its break makes 13; the second paragraph has 10 and the
    // closing unit makes 11.
    EXPECT_EQ(point["paragraphs"].toArray(), (QJsonArray{13, 11}));
    EXPECT_EQ(point["styles"].toArray(), (QJsonArray{6, 7, 7, 4}));
    EXPECT_EQ(point["justification"].toArray(), (QJsonArray{0, 6}));
    // Four runs need two entries: the bold italic run is faked and gets its own, and the other
    // three share the regular one whatever their size or colour.
    EXPECT_EQ(point["fonts"].toArray(), (QJsonArray{"DejaVuSans", "DejaVuSans"}));
    const QJsonArray runs = point["runs"].toArray();
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[1].toObject()["Font"].toInt(), 1);
    // At 72 dpi the pixel size equals the point size, 20 * 72 / 72.
    EXPECT_DOUBLE_EQ(runs[1].toObject()["FontSize"].toDouble(), 20.0);
    EXPECT_TRUE(runs[1].toObject()["FauxBold"].toBool());
    EXPECT_TRUE(runs[1].toObject()["Underline"].toBool());
    // Opaque blue with the alpha in front: 1, then 0, 0, 1.
    EXPECT_EQ(runs[1].toObject()["FillColor"].toObject()["Values"].toArray(), (QJsonArray{1.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(runs[2].toObject()["FontCaps"].toInt(), 2);
    EXPECT_EQ(runs[2].toObject()["FontBaseline"].toInt(), 1);
    EXPECT_TRUE(runs[3].toObject()["Strikethrough"].toBool());
    const QJsonArray m = point["transform"].toArray();
    ASSERT_EQ(m.size(), 6);
    // A turn of 15 degrees starts the matrix with its cosine and sine, about 0.966 and 0.259. The
    // scale is 1, so nothing else enters these two numbers.
    EXPECT_NEAR(m[0].toDouble(), std::cos(15 * M_PI / 180), 1e-12);
    EXPECT_NEAR(m[1].toDouble(), std::sin(15 * M_PI / 180), 1e-12);
    EXPECT_EQ(point["shape"].toObject()["ShapeType"].toInt(), 0);
    EXPECT_EQ(point["shape"].toObject()["PointBase"].toArray(), (QJsonArray{0.0, 0.0}));

    const QJsonObject box = layers[2].toObject();
    ASSERT_EQ(box["kind"].toString(), QStringLiteral("type"));
    EXPECT_EQ(box["text"].toString(), QStringLiteral("Serif and sans"));
    // "Serif " makes 6, "and sans" makes 8 and the closing unit 1 more.
    EXPECT_EQ(box["styles"].toArray(), (QJsonArray{6, 9}));
    EXPECT_EQ(box["fonts"].toArray(), (QJsonArray{"DejaVuSerif", "DejaVuSans"}));
    EXPECT_EQ(box["shape"].toObject()["ShapeType"].toInt(), 1);
    EXPECT_EQ(box["shape"].toObject()["BoxBounds"].toArray(), (QJsonArray{0.0, 0.0, 120.0, 70.0}));
}

// ImageMagick opens the file with its layers and pixels.
TEST(PsdTextImageMagick, OpensTheLayers)
{
    ASSERT_TRUE(TS::HaveFaces({TS::DejaVuSans}));
    int rc = 0;
    runTool("identify", {"-version"}, &rc);
    if (rc != 0) GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("text.psd");
    twoTextLayers(path);
    QByteArray err;
    // Prints a line per image with its number, label and page geometry, so the line count is the
    // image count.
    const QString out = QString::fromUtf8(runTool("identify", {"-format", "%s|%l|%g\n", path}, &rc, &err));
    ASSERT_EQ(rc, 0) << err.toStdString();
    EXPECT_TRUE(err.trimmed().isEmpty()) << err.toStdString();
    // The merged image, then each layer.
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << out.toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("|Point|"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].contains(QStringLiteral("|Box|"))) << lines[3].toStdString();
    // The text layer's pixels as ImageMagick decodes them carry ink.
    const QString mean = QString::fromUtf8(runTool("convert", {path + "[2]", "-alpha", "extract", "-format", "%[fx:maxima]", "info:"}, &rc));
    ASSERT_EQ(rc, 0);
    // Despite the variable's name this is the highest alpha, on a scale from 0 to 1. An empty
    // layer would give 0, and a solid part of a glyph comes close to 1. The index [2] picks the
    // Point layer.
    EXPECT_GT(mean.toDouble(), 0.5) << mean.toStdString();
}

// ---- damaged type data ------------------------------------------------------------------------------

uint32_t be32(const QByteArray& b, int at)
{
    // The casts through uint8_t matter where char is signed: a byte such as 0xFF would otherwise
    // become a negative int and fill the higher bytes with ones.
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

// Overwrites four bytes in place, so the array keeps its length and the offsets found earlier
// still hold.
void putBe32(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (24 - 8 * i));
}

// Damaged type tool or engine data inside their block never harm the load: the layer is text
// when what is left describes text, else the pixels of its record; the rest of the file loads as
// saved. Type data that run past their block are a damaged file.
TEST(PsdTextDamage, DamagedTypeDataFallsBackToPixels)
{
    ASSERT_TRUE(TS::HaveFaces({TS::DejaVuSans}));
    QTemporaryDir dir;
    twoTextLayers(dir.filePath("text.psd"));
    QFile f(dir.filePath("text.psd"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    // Layers are stored from the bottom and Paper has no type block, so the first match belongs to
    // Point. The cases therefore damage layers[1] in the loaded order.
    const int block = good.indexOf("8BIMTySh");
    ASSERT_GT(block, 0);
    // The block header is signature, key and length, 12 bytes, with the length in the last four.
    const int data = block + 12, end = data + int(be32(good, block + 8));
    const int raw = good.indexOf("tdta", data);
    ASSERT_GT(raw, data);
    // The raw data start after the 4-byte type and a 4-byte length.
    const int engine = raw + 8;
    const int engineEnd = engine + int(be32(good, raw + 4));
    // The engine data must end inside the block, so that damage kept below engineEnd also stays
    // inside it.
    ASSERT_LT(engineEnd, end);

    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        bool text;
    };
    const Case cases[] = {
        {"engine data cut inside a string",
         [&](QByteArray& b) {
             const int string = b.indexOf("(\xFE\xFF", engine);
             // Everything after the opening parenthesis and byte order mark up to the end of the
             // engine data becomes a letter, so the string never closes and the text cannot be
             // had.
             for (int i = string + 3; i < engineEnd; ++i) b[i] = 'A';
         },
         false},
        {"a transform of NaN", [&](QByteArray& b) {
             // The upper half 0x7FF80000 sets all exponent bits and the top bit of the fraction,
             // which makes a NaN whatever the lower half holds. Such a transform cannot place
             // text, so the pixels are used.
             for (int i = 0; i < 6; ++i) putBe32(b, data + 2 + 8 * i, 0x7FF80000u);
         }, false},
        {"type tool version 0 with a zero transform", [&](QByteArray& b) {
             // Version and transform take 2 + 6 * 8 = 50 bytes.
             for (int i = data; i < data + 50; ++i) b[i] = 0;
         }, false},
        {"run lengths far beyond the text",
         [&](QByteArray& b) {
             const int runs = b.indexOf("/RunLengthArray [ 13 11 ]", engine);
             ASSERT_GT(runs, 0);
             // The replacement has the same 25 characters, so no length in the file changes. The
             // text itself is intact, hence this case stays a text layer although 99 is far past
             // its 24 units.
             b.replace(runs, 25, "/RunLengthArray [ 99 99 ]");
         },
         true},
        {"an unclosed nest in place of the editor",
         [&](QByteArray& b) {
             const int at = b.indexOf("/Editor", engine);
             QByteArray deep;
             // Seven nests of 8 bytes cover 56 bytes from the Editor key on, so the engine data's
             // text is lost inside dictionaries and arrays that are not closed.
             for (int i = 0; i < 7; ++i) deep += "/A [ << ";
             b.replace(at, deep.size(), deep.left(std::min(int(deep.size()), engineEnd - at)));
         },
         false},
    };
    for (const Case& c : cases) {
        // Each case starts from an undamaged copy, so the damage does not add up.
        QByteArray bytes = good;
        c.damage(bytes);
        const Loaded l = load(bytes, FF::FileFormatPSD::editableTextAndShapes);
        ASSERT_TRUE(l.ok) << c.what;
        ASSERT_EQ(l.layers.size(), 3u) << c.what;
        // Top-most first: the box text layer, the damaged point text layer, the paper.
        EXPECT_EQ(l.layers[1]->Type(), c.text ? Doc::LayerTypeText : Doc::LayerTypeRaster) << c.what;
        // The name is stored outside the type block and survives whichever way the layer is
        // loaded.
        EXPECT_EQ(l.layers[1]->Name(), QStringLiteral("Point")) << c.what;
        // The neighbour's own type data were not touched, so it must still be text.
        EXPECT_EQ(l.layers[0]->Type(), Doc::LayerTypeText) << c.what;
    }

    {
        // Raw data longer than the type block: the layers are refused.
        QByteArray bytes = good;
        // A length this large runs past the block and the file, while still fitting a signed
        // 32-bit integer.
        putBe32(bytes, raw + 4, 0x7FFFFFF0u);
        EXPECT_FALSE(load(bytes, FF::FileFormatPSD::editableTextAndShapes).ok);
        // Refused without the editable flag as well: a length that breaks the block's bounds is an
        // error of the file, not of the text alone.
        EXPECT_FALSE(load(bytes, 0).ok);
    }

    // Bytes of the block overwritten one at a time with the syntax's own characters: a load
    // succeeds or fails with an error, never more layers than saved.
    const char marks[] = {'(', ')', '<', '>', '[', ']', '\\', '/', char(0xFF), 0};
    // About 160 positions are tried however long the block is, as each one costs a full load. A
    // block of 8000 bytes gives a step of 50; the lower limit of 1 keeps the loop moving for a
    // very short block.
    const int step = std::max(1, (end - data) / 160);
    int k = 0;
    for (int at = data; at < end; at += step, ++k) {
        QByteArray bytes = good;
        // The ten marks are used in turn, so neighbouring positions get different characters.
        bytes[at] = marks[k % int(sizeof(marks))];
        const Loaded l = load(bytes, FF::FileFormatPSD::editableTextAndShapes);
        if (l.ok) EXPECT_EQ(l.layers.size(), 3u) << at;
    }
}

// Large engine data parse in time proportional to its size (a file's arrays of many thousand
// dictionaries once took minutes), and a repeated key keeps its last value.
TEST(PsdEngineDataSize, LongArraysAndManyKeys)
{
    // Large enough that a lookup through earlier entries for each new one would be felt as
    // minutes. No time is measured here; the checks are on the result.
    const int n = 200000;
    QByteArray e = "<< /A [ ";
    for (int i = 0; i < n; ++i) e += "<< /V " + QByteArray::number(i) + " >> ";
    e += "] /Keys << ";
    for (int i = 0; i < n; ++i) e += "/K" + QByteArray::number(i) + " " + QByteArray::number(i) + " ";
    // Repeats one key with a plain value and one with a dictionary, since the two are kept as
    // different kinds of node.
    e += ">> /K 1 /K 2 /D << /X 1 >> /D << /Y 2 >> >>";
    FF::PContainerNode parent("p");
    FF::EPSParser(e).GetTree("x", parent);
    const FF::PContainerNode x = parent.GetSubContainer("x");
    const FF::PContainerNode a = x.GetSubContainer("A");
    ASSERT_EQ(a.SubContainerCount(), n);
    // Array elements have no key of their own and are named by their index in brackets.
    EXPECT_EQ(a.GetSubContainer(n - 1).Name(), QByteArray("[199999]"));
    EXPECT_EQ(a.GetSubContainer(n - 1).GetDataNode("V").GetValue(0).toInt(), n - 1);
    EXPECT_EQ(x.GetSubContainer("Keys").DataNodeCount(), n);
    EXPECT_EQ(x.GetDataNode("K").GetValue(0).toInt(), 2);
    // Both K entries leave a single node, and the count of containers below is 3 for A, Keys and
    // D.
    EXPECT_EQ(x.DataNodeCount(), 1);
    ASSERT_EQ(x.SubContainerCount(), 3);
    EXPECT_TRUE(x.GetSubContainer("D").GetDataNode("Y").Count() == 1);
    // The second dictionary replaces the first and is not merged with it, so X is gone.
    EXPECT_TRUE(x.GetSubContainer("D").GetDataNode("X").Count() == 0);
}

// Descriptors too: a list of many items and many keys read in proportion to their size, and a
// key met again keeps its last item.
TEST(PsdEngineDataSize, LongDescriptorLists)
{
    const int n = 200000;
    QByteArray d;
    // Descriptors are big-endian, so the highest byte goes first.
    const auto u32 = [&](uint32_t v) {
        d.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    };
    const auto id = [&](const QByteArray& key) {
        // A key of four characters is announced by length 0, and a longer or shorter one by its
        // real length. The keys used here have four, so each is written as a zero and four bytes.
        u32(key.size() == 4 ? 0u : uint32_t(key.size()));
        d.append(key);
    };
    u32(0);  // no class name
    id("null");
    // Three items follow: List once and Same twice. The count includes the repeated key, as the
    // reader has to consume both.
    u32(3);
    id("List");
    d.append("VlLs");
    u32(uint32_t(n));
    for (int i = 0; i < n; ++i) {
        // Items of a list carry a type and a value but no key.
        d.append("long");
        u32(uint32_t(i));
    }
    for (uint32_t v : {7u, 9u}) {
        id("Same");
        d.append("long");
        u32(v);
    }
    QBuffer buffer(&d);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct psd(&buffer, 1);
    FF::PContainerNode parent("p");
    // The size bounds what may be read, and here it is exactly the descriptor's own length.
    psd.ReadDescriptor(parent, uint64_t(d.size()));
    const FF::PContainerNode null = parent.GetSubContainer("null");
    const FF::PContainerNode list = null.GetSubContainer("List");
    ASSERT_EQ(list.DataNodeCount(), n);
    // List items are named by the bare index, here "199999", without the brackets used for engine
    // data arrays.
    EXPECT_EQ(list.GetDataNode(n - 1).Name(), QByteArray::number(n - 1));
    EXPECT_EQ(list.GetDataNode(n - 1).GetValue(0).toUInt(), unsigned(n - 1));
    // List is a container and does not count here, so the two Same items have left one node.
    EXPECT_EQ(null.DataNodeCount(), 1);
    EXPECT_EQ(null.GetDataNode("Same").GetValue(0).toUInt(), 9u);
}

// With PSD_FUZZ_SEEDS=<folder> a small file with editable text layers (point and box text) as we
// write it goes there as a seed of the PSD fuzz target.
TEST(PsdTextSeeds, WrittenWhenAsked)
{
    // Skipped in an ordinary run, so the test suite leaves no file behind unless the variable
    // names a folder.
    const QString folder = qEnvironmentVariable("PSD_FUZZ_SEEDS");
    if (folder.isEmpty()) GTEST_SKIP() << "PSD_FUZZ_SEEDS is not set";
    // A small document keeps the seed short, which matters as a fuzzer works through many variants
    // of it.
    const SizeT<int> size(48, 32);
    Placement point;
    point.offset = PointT<int>(2, 2);
    point.angle = 10;
    // The shared rich text brings escaped characters, several runs and two paragraphs into the
    // seed, and the box layer adds the other shape type.
    const auto first = holderOf([](QTextCursor& c) { richText(c, Qt::AlignRight); }, point);
    Placement box;
    box.box = SizeT<int>(30, 20);
    box.offset = PointT<int>(12, 10);
    const auto second = holderOf([](QTextCursor& c) { c.insertText(QStringLiteral("Box"), charFormat(6, 75)); }, box);
    const Document d =
        documentOf({textLayer(first, point, size, QStringLiteral("Point")), textLayer(second, box, size, QStringLiteral("Box"))}, size);
    QFile f(folder + QStringLiteral("/written-text-layers.psd"));
    // QFile does not create folders, so the one named must exist or the test fails here.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(save(d, FF::FileFormatPSD::editableTextAndShapes));
}

}  // namespace PsdTextWriteTestLocal
