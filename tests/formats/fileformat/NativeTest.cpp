// The native document format: the container's tables and windows, channel records over the
// shared tile dump, metadata and profile pieces, and whole documents (several snapshots, nested
// groups, raster layers with masks, locks and Blend If) saved and loaded back object for object
// and pixel for pixel at the tile-border sizes, for 8-bit, 16-bit and float in Gray, RGB, CMYK
// and Lab, with and without alpha. Damaged files (flipped bytes, cut files, counts past the end)
// are refused with an error and never crash.
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/filters/Gradient.h"
#include "datastorage/pixels/DataChannel.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptions.h"
#include "formats/native/FileFormatNemro.h"
#include "formats/native/NemroFileStruct.h"
#include "shell/NemroApplication.h"
#include "document/adjustments/Adjustments.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerEffects.h"
#include "document/layers/Selection.h"
#include "document/layers/TextLayer.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/Shapes.h"
#include <QTextDocument>
#include "document/layers/RasterLayer.h"

namespace NativeTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

// Runs the body and turns a FileFormatError into its message, so that a test can compare the text
// directly. A null string means that the body finished without such an error; an exception of
// another type is not caught here and fails the calling test.
QString errorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const FF::FileFormatError& e) {
        return e.Message();
    }
    return QString();
}

// Writes with `body` into memory and returns the bytes.
QByteArray written(const std::function<void(FF::NemroFileStruct&)>& body)
{
    // The bytes gather in memory through a QBuffer that is opened before the NemroFileStruct is
    // made on it. An exception from the body is passed on and the partial bytes are lost, which is
    // why callers that expect a failure wrap the call in errorOf.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FF::NemroFileStruct file(&buffer);
    body(file);
    return bytes;
}

// Owns everything needed to read one record: the bytes, the device over them, the file struct and
// a window from 0 to the full length. The record must therefore start at the first byte handed in.
struct Reader {
    // The buffer is built on this object's own copy of the bytes, so a temporary may be passed in.
    explicit Reader(const QByteArray& bytes) : data(bytes), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        file = std::make_unique<FF::NemroFileStruct>(&buffer);
        block = std::make_unique<FF::BlockFileStruct>(file.get(), 0, uint64_t(data.size()));
    }
    // The order of these members matters. The buffer points at data, the file at the buffer and
    // the block at the file, so they are built in this order and destroyed in the reverse one.
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<FF::NemroFileStruct> file;
    std::unique_ptr<FF::BlockFileStruct> block;
};

TEST(NativeContainer, TablesAndTheirChecksum)
{
    // An empty table is eight bytes: the zlib CRC of no bytes, which is 0, and then the size word
    // 4, which counts the checksum but not itself.
    EXPECT_EQ(written([](FF::NemroFileStruct& f) { f.WriteTagsTable({}); }).toHex(), QByteArray("0000000004000000"));
    const QByteArray wide = written([](FF::NemroFileStruct& f) {
        // A length that does not fit 32 bits takes eight bytes, one that does takes four. So
        // 4294967296 makes an entry of 4 + 8 = 12 bytes and 4294967295, the largest short length,
        // one of 4 + 4 = 8. The last 8 are checksum and size word.
        EXPECT_EQ(f.WriteTagsTable({{0x19, int64_t(4294967296LL)}, {0x1A, int64_t(4294967295LL)}}), 12u + 8u + 8u);
    });
    ASSERT_EQ(wide.size(), 28);
    // Byte 3 is the top byte of the little-endian tag word. Its highest bit marks the entry as one
    // with a 64-bit length, so a reader knows how far the entry reaches before it takes the
    // length.
    EXPECT_EQ(uint8_t(wide[3]), 0x80);  // bit 31 of the first tag word
    // The CRC is zlib's over the entries.
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(wide.constData()), 20);
    // The two entries fill bytes 0 to 19, so the checksum stands at 20 and the size word at 24. It
    // is copied out with memcpy, which needs no alignment of the source.
    uint32_t stored;
    std::memcpy(&stored, wide.constData() + 20, 4);
    EXPECT_EQ(stored, crc);

    // A block of two pieces reads back; a changed length byte is a CRC error.
    QByteArray block("abcdefg");
    // Seven bytes of content are split into pieces of 3 and 4 bytes. The table follows its content
    // and holds lengths, not offsets, so the reader adds them up: the second piece starts at 3.
    // Two entries of 8 bytes, the checksum and the size word make 31 bytes in all.
    block += written([](FF::NemroFileStruct& f) { f.WriteTagsTable({{0x04, 3}, {0x800005, 4}}); });
    {
        Reader r(block);
        const auto table = r.block->ReadTable();
        ASSERT_EQ(table.size(), 2u);
        EXPECT_EQ(table[1].tag, 0x800005u);
        EXPECT_EQ(table[1].offset, 3u);
        EXPECT_EQ(table[1].length, 4u);
        // Positions in a window run from 0 to its size less one, so seeking to the size itself is
        // refused while the last byte can still be reached.
        EXPECT_FALSE(r.block->Seek(uint64_t(r.block->Size())));
        EXPECT_TRUE(r.block->Seek(uint64_t(r.block->Size() - 1)));
    }
    // Bytes 7 to 26 are the two entries and the checksum. The size word in the last four bytes is
    // left out here because changing it moves the start of the table, which gives other errors;
    // the list below covers it.
    for (int i = 7; i < block.size() - 4; ++i) {
        QByteArray bad = block;
        bad[i] = char(bad[i] ^ 0x01);
        Reader r(bad);
        EXPECT_EQ(errorOf([&] { r.block->ReadTable(); }), QStringLiteral("CRC error!")) << i;
    }
    // A table size beyond the block is read past the block's end; a size that does not match the
    // entries fails the checksum or runs an entry into the block's end (the size word wraps).
    const struct {
        // The right size here is 20: 16 bytes of entries and 4 of checksum. 27 bytes stand before
        // the size word, so block.size() - 3 = 28 is the smallest size that reaches outside the
        // block, and 3 cannot even hold the checksum.
        uint32_t size;
        const char* error;
    } sizes[] = {{uint32_t(block.size() + 1), "Read beyond of file!"}, {uint32_t(block.size() - 3), "Read beyond of file!"},
                 {0xFFFFFFF0u, "Read beyond of file!"}, {3u, "CRC error!"}, {16u, "CRC error!"},
                 {6u, "Read beyond of file!"}};
    for (const auto& c : sizes) {
        QByteArray bad = block;
        std::memcpy(bad.data() + bad.size() - 4, &c.size, 4);
        Reader r(bad);
        EXPECT_EQ(errorOf([&] { r.block->ReadTable(); }), QString::fromLatin1(c.error)) << c.size;
    }
}

TEST(NativeContainer, TextsAndWindows)
{
    const QByteArray text = written([](FF::NemroFileStruct& f) { f.WriteText(QStringLiteral("Ebene ä")); });
    Reader r(text);
    EXPECT_EQ(r.block->ReadText(), QStringLiteral("Ebene ä"));
    // Taking off two bytes removes the last 16-bit unit, so the reader meets the end of the window
    // before the text is complete and has to report that instead of returning what it has so far.
    Reader cut(text.left(text.size() - 2));
    EXPECT_EQ(errorOf([&] { cut.block->ReadText(); }), QStringLiteral("Read beyond of file!"));
    // 5002 characters, nearly all equal, with a different pair at the end. A reader that stopped
    // early or lost the tail would return a text without the final "yz".
    const QString long_(QString(5000, QChar('x')) + QStringLiteral("yz"));
    const QByteArray blockText = written([&](FF::NemroFileStruct& f) { f.WriteTextBlock(long_); });
    Reader rb(blockText);
    EXPECT_EQ(rb.block->ReadTextBlock(), long_);
    // A window past the parent's end is clipped to its last byte.
    FF::BlockFileStruct far(r.file.get(), 1000, 10);
    EXPECT_EQ(far.Size(), 1);
}

// ---- documents ---------------------------------------------------------------------------

DS::DataChannel randomChannel(SizeT<int> size, int type, unsigned seed, bool flatRows)
{
    // Fills a channel with reproducible noise; the same seed gives the same samples because
    // std::mt19937 is fixed by the C++ standard. With flatRows the first 64 rows hold one
    // constant, so that uniform tiles are stored next to noisy ones. A channel of 64 rows or fewer
    // is then constant throughout.
    DS::DataChannel c(size, type);
    std::mt19937 rng(seed);
    const int e = c.elementSize();
    std::vector<unsigned char> row(size_t(size.width) * e);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const bool flat = flatRows && y < 64;
            if (type == DS::TypeFloat) {
                // Float samples run from 0 to 1 with both ends possible: the remainder is at most
                // 99999, which divided by 99999 gives 1.
                const float v = flat ? 0.25f : float(rng() % 100000) / 99999.0f;
                std::memcpy(&row[size_t(x) * 4], &v, 4);
            } else if (type == DS::TypeUInt16) {
                const uint16_t v = flat ? 1000 : uint16_t(rng());
                std::memcpy(&row[size_t(x) * 2], &v, 2);
            } else {
                row[size_t(x)] = flat ? 7 : uint8_t(rng());
            }
        }
        // One row at a time is copied in, as a rectangle one pixel high. The last argument is the
        // length of a row in bytes, not in samples, which matters for the 16-bit and float types.
        DS::setData(c, RectT<int>(0, y, size.width, y + 1), row.data(), unsigned(row.size()));
    }
    return c;
}

// Compares size and type first, since the two byte buffers below are sized from the first channel
// alone. The samples are then compared as bytes, so floats must agree bit for bit and a positive
// zero differs from a negative one.
bool sameChannel(const DS::DataChannel& a, const DS::DataChannel& b)
{
    if (a.size() != b.size() || a.type() != b.type()) return false;
    const size_t n = size_t(a.width()) * a.height() * a.elementSize();
    std::vector<unsigned char> x(n), y(n);
    // An empty channel has no bytes to fetch, so two of equal size and type count as the same
    // without a call of getData on an empty buffer.
    if (n == 0) return true;
    DS::getData(a, a.bounds(), x.data(), unsigned(size_t(a.width()) * a.elementSize()));
    DS::getData(b, b.bounds(), y.data(), unsigned(size_t(b.width()) * b.elementSize()));
    return x == y;
}

// The channel sets have to be equal before the loop, because it takes the ids from the first plane
// and dereferences the same channels of the second.
bool samePlane(const DS::PixelPlane& a, const DS::PixelPlane& b)
{
    if (!(a.channelSet(DS::FilterAll) == b.channelSet(DS::FilterAll)) || a.size() != b.size()) return false;
    for (DS::Channel id : a.channelSet(DS::FilterAll))
        if (!sameChannel(*a.channelReadOnly(id), *b.channelReadOnly(id))) return false;
    return true;
}

DS::PixelPlane randomPlane(const DS::ChannelSet& set, int type, SizeT<int> size, unsigned seed)
{
    // Each channel gets a seed of its own, 31 apart: seed 1 gives 32, 63, 94 and so on. Swapped
    // channels are then noticed, and planes built with the neighbouring seeds 1 to 4 share no
    // channel content through equal seeds. The first channel of the set is the one with flat rows.
    DS::PixelPlane plane;
    unsigned k = 0;
    for (DS::Channel id : set) {
        ++k;
        plane.addChannel(id, randomChannel(size, type, seed + 31 * k, k == 1));
    }
    return plane;
}

// The merged image is noise of its own and not the composition of the layers. A load that rendered
// the layers instead of reading the stored image would therefore fail the comparison.
struct Built {
    Doc::snapshots_t snapshots;
    DS::PixelPlane merged;
};

// Two snapshots of one document: a group (pass-through, locked, hidden) holding a raster layer
// with a mask, Blend If and an offset, and a raster layer above it; the second snapshot shares
// the first's layers and adds one more.
Built buildDocument(DS::ColorSpace space, int type, bool alpha, SizeT<int> size)
{
    Built out;
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(space, alpha);
    Doc::shared_ptr<Doc::DocumentData> doc(new Doc::DocumentData);
    doc->SetChannelSet(set);
    doc->SetChannelType(type);
    doc->SetSize(size);
    // The profile is looked up by the name that the registry gives for the colour space, so the
    // document, its planes and its profile agree for Gray, RGB, CMYK and Lab alike.
    Nemro::CMM::cManagerCMM_Profile* registry = Nemro::CMM::ManagerCMM_Profile();
    doc->SetProfile(registry->Get(registry->ProfileName(space)));
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    // ExclusiveData is asked for before writing through the shared handles here and on each
    // section below. Metadata sections can be shared between documents, and a write without it
    // could reach a holder that should keep its old values.
    meta.ExclusiveData();
    {
        auto& s = meta->rwGetSection("/NEMRO");
        s.ExclusiveData();
        // The values differ in type on purpose: a list of doubles, bool, int, 64-bit integer,
        // float, text and bytes. The round trip checks that they come back as stored, including
        // the kind of number where that is easy to lose.
        s->SetValue("GuidelinesHorz", QVariantList{1.5, 2.0});
        s->SetValue("Flag", true);
        s->SetValue("Count", 5);
        s->SetValue("Big", qlonglong(-7));
        s->SetValue("Ratio", QVariant::fromValue(0.5f));
        s->SetValue("Name", QStringLiteral("nom"));
        s->SetValue("Bytes", QByteArray("ab"));
        auto& e = meta->rwGetSection("/EXIF");
        e.ExclusiveData();
        e->SetValue("Make", QStringLiteral("Maker"));
    }
    doc->SetMetaData(meta);

    auto* group = new Doc::LayerGroup;
    Doc::shared_ptr<Doc::Layer> g(group);
    group->SetName(QStringLiteral("Gruppe"));
    group->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner(1, 0.75f)));
    group->SetLayerLocks(Doc::LayerLocks(Doc::LockPosition));
    group->SetState(Doc::LayerState(0));
    // The id returned here is the parent for the layers added later with groupId: the inner raster
    // layer, the adjustment layers and the shapes layers. Adding with parent 0 puts a layer at the
    // top level.
    const unsigned groupId = doc->internalAddLayer(g, 0, 0, Doc::InsertAbove);

    auto* inner = new Doc::RasterLayer;
    Doc::shared_ptr<Doc::Layer> in(inner);
    inner->SetName(QStringLiteral("Innen"));
    inner->SetPlane(DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(randomPlane(set, type, size, 1))));
    inner->SetOffset(PointT<int>(-3, 5));
    // The mask has 8-bit samples whatever the document's sample type is, so in the 16-bit and
    // float cases one layer holds channels of two types. Layer offset and mask offset are set to
    // different values so that a mix-up shows.
    DS::DataChannel::shared_ptr_t mask(new DS::DataChannel(randomChannel(size, DS::TypeUInt8, 9, true)));
    inner->SetMask(mask);
    inner->SetMaskOffset(PointT<int>(2, -1));
    inner->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner(11, 0.5f)));
    Nemro::SharedPtr<Doc::LayerCombinerFilter> filter(new Doc::LayerCombinerFilter);
    // Two limits at opposite ends, one of this layer and one of the layer below, are moved away
    // from their defaults. expectSameLayer compares exactly these two, so a change of another
    // limit here would also need a check there.
    filter.exclusiveData()->mThisLayer.minTo = 10;
    filter.exclusiveData()->mUnderLayer.maxFrom = 200;
    inner->SetCombinerFilter(filter);
    inner->SetLayerLocks(Doc::LayerLocks(Doc::LockColor));
    {
        // The effects differ in what they exercise: a disabled shadow with a translucent colour,
        // an overlay with its own combiner mode and opacity, and a glow with one changed number.
        // The group gets an effect too, so that effects are tested on a layer without pixels of
        // its own.
        auto* shadow = new Doc::DropShadow;
        shadow->rwParams().distance = 17;
        shadow->rwParams().color = QColor(0, 0, 255, 100);
        shadow->SetDisabled(true);
        inner->AddEffect(Doc::shared_ptr<Doc::LayerEffect>(shadow), -1);
        auto* overlay = new Doc::ColorOverlay;
        overlay->rwCombiner().ExclusiveData();
        overlay->rwCombiner()->SetMode(11);
        overlay->rwCombiner()->SetOpacityCoeff(0.25f);
        inner->AddEffect(Doc::shared_ptr<Doc::LayerEffect>(overlay), -1);
        auto* glow = new Doc::OuterGlow;
        glow->rwParams().range = 33;
        inner->AddEffect(Doc::shared_ptr<Doc::LayerEffect>(glow), -1);
        auto* innerGlow = new Doc::InnerGlow;
        innerGlow->rwParams().choke = 3;
        group->AddEffect(Doc::shared_ptr<Doc::LayerEffect>(innerGlow), -1);
    }
    doc->internalAddLayer(in, groupId, 0, Doc::InsertAbove);

    auto* top = new Doc::RasterLayer;
    Doc::shared_ptr<Doc::Layer> t(top);
    top->SetName(QStringLiteral("Oben"));
    top->SetPlane(DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(randomPlane(set, type, size, 2))));
    const unsigned topId = doc->internalAddLayer(t, 0, 0, Doc::InsertAbove);

    // Adjustment layers of every kind, and one without an adjustment.
    std::vector<Doc::shared_ptr<Doc::Adjustment>> adjustments;
    {
        // Levels and curves are keyed by channel, with ChannelNone as one of the keys. Both get
        // that entry and one for a single channel, and the curves mix a spline made of points with
        // a free-hand curve made of values.
        auto* lv = new Doc::Adjustment_Levels;
        lv->params = {{DS::ChannelNone, {0.05f, 0.9f, 1.2f, 0.0f, 1.0f}}, {DS::Channel(3), {0.1f, 0.3f, 9.99f, 0.2f, 0.8f}}};
        adjustments.emplace_back(lv);
        auto* cv = new Doc::Adjustment_Curves;
        DS::CurvesParam spline;
        spline.points = {{0.0f, 0.1f}, {0.35f, 0.6f}, {1.0f, 0.9f}};
        DS::CurvesParam pen;
        pen.splineMode = false;
        pen.curve = {0.0f, 0.25f, 0.5f, 1.0f};
        cv->params = {{DS::ChannelNone, spline}, {DS::Channel(2), pen}};
        adjustments.emplace_back(cv);
        auto* bc = new Doc::Adjustment_BrightnessContrast;
        bc->brightness = 12.5;
        bc->contrast = -30;
        adjustments.emplace_back(bc);
        auto* hs = new Doc::Adjustment_HueSaturation;
        hs->params.ranges[2].hue = 0.5f;
        hs->params.ranges[0].lightness = -0.25f;
        adjustments.emplace_back(hs);
        adjustments.emplace_back(new Doc::Adjustment_Invert);
        auto* th = new Doc::Adjustment_Threshold;
        th->level = 77;
        adjustments.emplace_back(th);
        auto* po = new Doc::Adjustment_Posterize;
        po->SetParams(9, 3);
        adjustments.emplace_back(po);
        auto* bw = new Doc::Adjustment_BlackAndWhite;
        bw->params.grayMix[4] = 0.125f;
        bw->params.coloration = 0.75f;
        adjustments.emplace_back(bw);
        // A null handle at the end of the list makes the layer without an adjustment. Its name
        // below becomes "Adjust -1", because there is no Type() to ask.
        adjustments.emplace_back();
    }
    for (const auto& adjustment : adjustments) {
        // The nine layers, eight adjustments and the null one, go into the group and not to the
        // top level. The child positions that the round-trip test relies on are therefore not
        // affected by them.
        auto* adjust = new Doc::AdjustLayer;
        Doc::shared_ptr<Doc::Layer> l(adjust);
        adjust->SetName(QStringLiteral("Adjust %1").arg(adjustment ? adjustment->Type() : -1));
        adjust->SetAdjustment(adjustment);
        auto* innerShadow = new Doc::InnerShadow;
        innerShadow->rwParams().size = 4;
        adjust->AddEffect(Doc::shared_ptr<Doc::LayerEffect>(innerShadow), -1);
        doc->internalAddLayer(l, groupId, 0, Doc::InsertAbove);
    }
    // Artistic layers: one never painted, one with paint, height, its second channel and a texture.
    for (bool painted : {false, true}) {
        auto* artistic = new Doc::ArtisticLayer;
        Doc::shared_ptr<Doc::Layer> l(artistic);
        artistic->SetName(painted ? QStringLiteral("Painted") : QStringLiteral("Canvas"));
        // The holder is filled completely before it is handed to the layer with SetDataHolder. In
        // the unpainted case paint, height, auxiliary and texture stay null, and the load has to
        // bring them back as null.
        Doc::ArtisticLayer::HolderPtr holder(new Doc::ArtisticLayer::sDataHolder);
        Doc::ArtisticLayer::sDataHolder* h = holder.exclusiveData();
        h->flags = painted ? 3 | 0x40 : 0;
        h->textureScale = 2.5f;
        h->backgroundOpacity = 0.5f;
        h->transition = -0.25f;
        h->color2 = QColor(10, 20, 30, 128);
        if (painted) {
            // The paint is 8-bit RGB with alpha whatever the document uses, the height is float
            // and the auxiliary channel 8-bit. In a CMYK float document the painted layer thus
            // stores planes of another colour space and type than the document's.
            h->paint = DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(
                randomPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8, size, 11)));
            h->height = DS::DataChannel::shared_ptr_t(new DS::DataChannel(randomChannel(size, DS::TypeFloat, 12, false)));
            h->auxiliary = DS::DataChannel::shared_ptr_t(new DS::DataChannel(randomChannel(size, DS::TypeUInt8, 13, false)));
            h->texture = DS::DataChannel::shared_ptr_t(new DS::DataChannel(randomChannel(SizeT<int>(64, 64), DS::TypeUInt8, 14, false)));
        }
        // The layer's own plane, unlike the paint, follows the document: its channels, sample
        // type, size and profile.
        h->plane = DS::PixelPlane(set, type, size, doc->Profile());
        artistic->SetDataHolder(holder);
        doc->internalAddLayer(l, 0, 0, Doc::InsertAbove);
    }
    // A text layer with a fractional default size and rich formats.
    {
        auto* text = new Doc::TextLayer;
        Doc::shared_ptr<Doc::Layer> l(text);
        text->SetName(QStringLiteral("Text"));
        Doc::TextLayer::HolderPtr holder(new Doc::TextLayer::sDataHolder);
        Doc::TextLayer::sDataHolder* h = holder.exclusiveData();
        // The size 10.5 cannot be kept as a whole number of points, so it shows whether the
        // default font is stored with its fraction. The default font is set before the HTML, whose
        // runs add bold and red to it.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(10.5);
        font.setUnderline(true);
        h->document->setDefaultFont(font);
        h->document->setHtml(QStringLiteral("plain <b>bold</b> <span style=\"color:#ff0000\">red</span>"));
        h->boxSize = SizeT<int>(120, 40);
        h->angle = 12.5f;
        h->scale = PointT<double>(1.5, 0.5);
        h->antialias = false;
        text->SetDataHolder(holder);
        doc->internalAddLayer(l, 0, 0, Doc::InsertAbove);
    }
    // Shapes layers: a gradient fill with a custom dashed pen, and a solid fill without pen.
    for (int variant = 0; variant < 2; ++variant) {
        auto* shapes = new Doc::ShapesLayer;
        Doc::shared_ptr<Doc::Layer> l(shapes);
        shapes->SetName(QStringLiteral("Shapes %1").arg(variant));
        Doc::ShapesLayer::HolderPtr holder(new Doc::ShapesLayer::sDataHolder);
        Doc::ShapesLayer::sDataHolder* h = holder.exclusiveData();
        auto& p = h->params;
        if (variant == 0) {
            p.fillMode = 2;
            // The extra stop goes between the existing ones, which needs a default gradient with
            // at least one point. Its colour is switched off but still set to green, since the
            // stored stop carries the colour along with the switch.
            DS::GradientPoint mid;
            mid.position = 0.4f;
            mid.opacity = 60;
            mid.colorEnabled = false;
            mid.color = QColor(0, 200, 0);
            p.gradient.points.insert(p.gradient.points.begin() + 1, mid);
            p.gradient.smoothness = 30;
            p.placement.shape = DS::GradientDiamond;
            p.placement.angle = 33.0;
            p.placement.reverse = true;
            p.penMode = 2;
            p.capStyle = Qt::RoundCap;
            p.joinStyle = Qt::BevelJoin;
            // The pen style and the dash pattern are set together, and expectSameLayer compares
            // the pattern once more by itself so that a failure there names it.
            p.penStyle = 6;
            p.dashPattern = {4, 2, 1, 2};
            p.penWidth = 3;
            p.penOpacity = 40;
            p.penColor = QColor(1, 2, 3);
            p.alignWithLayer = false;
        } else {
            p.fillMode = 1;
            p.fillColor = QColor(200, 100, 50, 20);
        }
        Nemro::SharedPtr<Doc::Shapes> paths(new Doc::Shapes);
        Doc::Shapes* sh = paths.exclusiveData();
        sh->angle = 5.0f;
        sh->scale = PointT<double>(2.0, 0.5);
        // The path has a move, a line and a cubic that ends at the starting point (1, 2), so that
        // straight and curved elements are both stored. The half coordinate 30.5 shows a loss of
        // the fraction.
        Doc::Shapes::PathPtr path(new Doc::Shape_Elements);
        path.exclusiveData()->moveTo(1, 2);
        path.exclusiveData()->lineTo(30.5, 2);
        path.exclusiveData()->cubicTo(PointT<double>(40, 10), PointT<double>(20, 30), PointT<double>(1, 2));
        path.exclusiveData()->SetCreateMode(Doc::Shape_Elements::CreateSubtract);
        sh->rwPaths().push_back(path);
        h->shapes = paths;
        shapes->SetDataHolder(holder);
        doc->internalAddLayer(l, groupId, 0, Doc::InsertAbove);
    }
    // Two saved selections, the second one active.
    unsigned previous = 0;
    // Each new selection is placed relative to the one before it: previous starts at 0 and then
    // holds the id that AddSelection returned. After the loop it is the id of the second
    // selection, which is the one made active.
    for (int i = 0; i < 2; ++i) {
        Doc::shared_ptr<Doc::Selection> selection(new Doc::Selection);
        selection->SetName(QStringLiteral("Auswahl %1").arg(i));
        selection->SetRaster(DS::DataChannel::shared_ptr_t(new DS::DataChannel(randomChannel(size, DS::TypeUInt8, 20 + i, true))));
        selection->SetOffset(PointT<int>(i, -i));
        selection->SetLocked(i == 1);
        previous = doc->AddSelection(selection, previous, Doc::InsertBelow);
    }
    doc->SetActiveSelection(previous);

    Doc::SnapshotInfo first;
    first.document = doc;
    first.name = QStringLiteral("Open");
    Doc::ActiveLayers active;
    // The active layer is recorded by its id in the built document. Loading hands out ids of its
    // own, so tests look the layer up through the loaded id and compare its name.
    active.layers.push_back(topId);
    first.SetActiveLayers(active);
    out.snapshots.records.push_back(first);

    // The copy takes over the first document's layers, selections, metadata and other fields, and
    // the layer added next goes into the copy alone. So the first snapshot has five top-level
    // layers and the second six.
    Doc::shared_ptr<Doc::DocumentData> second(new Doc::DocumentData(*doc));
    auto* added = new Doc::RasterLayer;
    Doc::shared_ptr<Doc::Layer> a(added);
    added->SetName(QStringLiteral("Neu"));
    added->SetPlane(DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(randomPlane(set, type, size, 3))));
    second->internalAddLayer(a, 0, 0, Doc::InsertAbove);
    Doc::SnapshotInfo next;
    next.document = second;
    next.name = QStringLiteral("Paint");
    out.snapshots.records.push_back(next);
    out.snapshots.activeIndex = 0;
    // This metadata belongs to the file as a whole and not to a snapshot. It holds a key that the
    // snapshots do not have, so a test can tell where a value came from.
    Doc::shared_ptr<Doc::MetaData> docMeta(new Doc::MetaData);
    docMeta.ExclusiveData();
    docMeta->rwGetSection("/NEMRO").ExclusiveData();
    docMeta->rwGetSection("/NEMRO")->SetValue("Whole", 3);
    out.snapshots.metadata = docMeta;
    out.merged = randomPlane(set, type, size, 4);
    return out;
}

QByteArray saveHistory(const FF::FileFormatNemro& format, const Built& built, bool withProfile = true)
{
    // The order is fixed: create the options, set the switches, let FinalizeSaveOptions take in
    // the snapshots and the merged image, then give a device that is open for writing and save.
    FF::SaveOptionsPtr options = format.CreateNativeSaveOptions(
        built.snapshots.records[0].document->ChannelSet().colorSpace(), -1, built.merged.size(), format.GetBaseCaps(), {});
    options->SetUsedProfile(withProfile);
    options->SetUsedExif(true);
    format.FinalizeSaveOptions(options, built.snapshots, built.merged);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The device is a local buffer, so the options must not be used for another save after this
    // function has returned.
    options->device = &buffer;
    // A failed save is recorded with the format's own message, but the function goes on and
    // returns what was written. The tests that use it then usually fail a second time at loading.
    EXPECT_TRUE(format.Save(options, nullptr)) << format.LastError().toStdString();
    return bytes;
}

// Here a is the layer that was built and b the one that was loaded. The common properties come
// first, then the part that depends on the type, and groups recurse into their children in order.
// An ASSERT in here ends this call alone; the caller goes on with its next layer.
void expectSameLayer(const Doc::Layer& a, const Doc::Layer& b)
{
    EXPECT_EQ(a.Type(), b.Type());
    if (a.Id() == 0) {
        // The document's root group: its header is stored but not applied.
        const auto& ca = static_cast<const Doc::LayerGroup&>(a).GetChildren();
        const auto& cb = static_cast<const Doc::LayerGroup&>(b).GetChildren();
        ASSERT_EQ(ca.size(), cb.size());
        for (size_t i = 0; i < ca.size(); ++i) expectSameLayer(*ca[i], *cb[i]);
        return;
    }
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(int(a.Locks()), int(b.Locks()));
    // Just the three lowest state bits are compared; a difference in higher bits does not count as
    // a failed round trip.
    EXPECT_EQ(int(a.State()) & 7, int(b.State()) & 7);
    EXPECT_EQ(a.Offset(), b.Offset());
    EXPECT_EQ(a.MaskOffset(), b.MaskOffset());
    EXPECT_TRUE(a.BlendChannels() == b.BlendChannels());
    // A loaded layer must have a combiner even if the built one had none, as with the adjustment
    // layers. Mode and opacity are compared only where the built layer says what to expect.
    ASSERT_TRUE(b.Combiner());
    if (a.Combiner()) {
        EXPECT_EQ(a.Combiner()->Mode(), b.Combiner()->Mode());
        EXPECT_EQ(a.Combiner()->OpacityCoeff(), b.Combiner()->OpacityCoeff());
    }
    ASSERT_EQ(bool(a.CombinerFilter()), bool(b.CombinerFilter()));
    if (a.CombinerFilter()) {
        EXPECT_EQ(a.CombinerFilter()->mThisLayer.minTo, b.CombinerFilter()->mThisLayer.minTo);
        EXPECT_EQ(a.CombinerFilter()->mUnderLayer.maxFrom, b.CombinerFilter()->mUnderLayer.maxFrom);
    }
    // The sizes are asserted before the loop because it indexes both lists by position. The
    // comparison therefore also fixes the order of the effects.
    ASSERT_EQ(a.Effects().size(), b.Effects().size());
    for (size_t i = 0; i < a.Effects().size(); ++i) {
        EXPECT_EQ(a.Effects()[i]->Type(), b.Effects()[i]->Type());
        EXPECT_EQ(a.Effects()[i]->IsDisabled(), b.Effects()[i]->IsDisabled());
        EXPECT_TRUE(a.Effects()[i]->IsEqualParameters(b.Effects()[i].get())) << a.Effects()[i]->Type();
    }
    ASSERT_EQ(a.HasMask(), b.HasMask());
    if (a.HasMask()) EXPECT_TRUE(sameChannel(*a.Mask(), *b.Mask()));
    if (a.Type() == Doc::LayerTypeRaster) {
        const auto& pa = static_cast<const Doc::RasterLayer&>(a).Plane();
        const auto& pb = static_cast<const Doc::RasterLayer&>(b).Plane();
        ASSERT_TRUE(pb);
        EXPECT_TRUE(samePlane(*pa, *pb));
    }
    if (a.Type() == Doc::LayerTypeAdjustment) {
        const auto& aa = static_cast<const Doc::AdjustLayer&>(a).GetAdjustment();
        const auto& ab = static_cast<const Doc::AdjustLayer&>(b).GetAdjustment();
        ASSERT_EQ(bool(aa), bool(ab));
        if (aa) {
            EXPECT_EQ(aa->Type(), ab->Type());
            EXPECT_TRUE(aa->IsEqualParameters(ab.get())) << aa->Type();
        }
    }
    if (a.Type() == Doc::LayerTypeArtistic) {
        const auto& ha = *static_cast<const Doc::ArtisticLayer&>(a).DataHolder();
        const auto& hb = *static_cast<const Doc::ArtisticLayer&>(b).DataHolder();
        EXPECT_EQ(ha.flags, hb.flags);
        EXPECT_EQ(ha.textureScale, hb.textureScale);
        EXPECT_EQ(ha.backgroundOpacity, hb.backgroundOpacity);
        EXPECT_EQ(ha.transition, hb.transition);
        EXPECT_TRUE(ha.color1.IsEqual(hb.color1));
        EXPECT_TRUE(ha.color2.IsEqual(hb.color2));
        ASSERT_EQ(bool(ha.paint), bool(hb.paint));
        if (ha.paint) EXPECT_TRUE(samePlane(*ha.paint, *hb.paint));
        ASSERT_EQ(bool(ha.height), bool(hb.height));
        if (ha.height) EXPECT_TRUE(sameChannel(*ha.height, *hb.height));
        ASSERT_EQ(bool(ha.auxiliary), bool(hb.auxiliary));
        if (ha.auxiliary) EXPECT_TRUE(sameChannel(*ha.auxiliary, *hb.auxiliary));
        ASSERT_EQ(bool(ha.texture), bool(hb.texture));
        if (ha.texture) EXPECT_TRUE(sameChannel(*ha.texture, *hb.texture));
        EXPECT_EQ(hb.plane.size(), ha.paint ? ha.paint->size() : hb.plane.size());
    }
    if (a.Type() == Doc::LayerTypeShapes) {
        const auto& ha = *static_cast<const Doc::ShapesLayer&>(a).DataHolder();
        const auto& hb = *static_cast<const Doc::ShapesLayer&>(b).DataHolder();
        EXPECT_TRUE(ha.params == hb.params);
        EXPECT_EQ(ha.params.dashPattern, hb.params.dashPattern);
        ASSERT_TRUE(hb.shapes);
        EXPECT_EQ(ha.shapes->angle, hb.shapes->angle);
        EXPECT_EQ(ha.shapes->scale, hb.shapes->scale);
        ASSERT_EQ(ha.shapes->Paths().size(), hb.shapes->Paths().size());
        for (size_t i = 0; i < ha.shapes->Paths().size(); ++i) {
            const auto& pa = *ha.shapes->Paths()[i];
            const auto& pb = *hb.shapes->Paths()[i];
            EXPECT_EQ(pa.CreateMode(), pb.CreateMode());
            ASSERT_EQ(pa.Elements().size(), pb.Elements().size());
            // Coordinates are compared exactly. They are stored as 64-bit floating-point numbers,
            // so no tolerance is needed.
            for (size_t k = 0; k < pa.Elements().size(); ++k) {
                EXPECT_EQ(pa.Elements()[k].x, pb.Elements()[k].x);
                EXPECT_EQ(pa.Elements()[k].y, pb.Elements()[k].y);
                EXPECT_EQ(pa.Elements()[k].kind, pb.Elements()[k].kind);
            }
        }
    }
    if (a.Type() == Doc::LayerTypeText) {
        const auto& ha = *static_cast<const Doc::TextLayer&>(a).DataHolder();
        const auto& hb = *static_cast<const Doc::TextLayer&>(b).DataHolder();
        // The size and the underline are the literal values from buildDocument, which makes one
        // text layer. A second one with another font would need these checks to compare with a
        // instead.
        EXPECT_EQ(hb.document->defaultFont().pointSizeF(), 10.5);
        EXPECT_TRUE(hb.document->defaultFont().underline());
        EXPECT_EQ(hb.document->toPlainText(), ha.document->toPlainText());
        // The plain text cannot show a loss of formatting, so the loaded document's HTML is
        // searched for the bold weight and the red colour.
        EXPECT_TRUE(hb.document->toHtml().contains(QStringLiteral("font-weight:600")));
        EXPECT_TRUE(hb.document->toHtml().contains(QStringLiteral("#ff0000")));
        EXPECT_EQ(hb.boxSize, ha.boxSize);
        EXPECT_EQ(hb.angle, ha.angle);
        EXPECT_EQ(hb.scale, ha.scale);
        EXPECT_EQ(hb.antialias, ha.antialias);
    }
    if (a.Type() == Doc::LayerTypeGroup) {
        const auto& ca = static_cast<const Doc::LayerGroup&>(a).GetChildren();
        const auto& cb = static_cast<const Doc::LayerGroup&>(b).GetChildren();
        ASSERT_EQ(ca.size(), cb.size());
        for (size_t i = 0; i < ca.size(); ++i) expectSameLayer(*ca[i], *cb[i]);
    }
}

// One document to build and send through the file: its colour space, sample type, alpha and size.
struct Case {
    DS::ColorSpace space;
    int type;
    bool alpha;
    SizeT<int> size;
};

class NativeRoundTrip : public testing::TestWithParam<Case> {};

TEST_P(NativeRoundTrip, HistoryComesBackObjectForObjectAndPixelForPixel)
{
    const Case c = GetParam();
    const FF::FileFormatNemro format;
    const Built built = buildDocument(c.space, c.type, c.alpha, c.size);
    const QByteArray bytes = saveHistory(format, built);
    QByteArray copy = bytes;
    // The buffer is handed over unopened, and the same one serves LoadData, LoadPlane and
    // GetImageInfo below. The format has to open the device and find the start by itself for each
    // of them.
    QBuffer buffer(&copy);
    Doc::snapshots_t loaded;
    ASSERT_TRUE(format.LoadData(&buffer, loaded, nullptr)) << format.LastError().toStdString();
    ASSERT_EQ(loaded.records.size(), 2u);
    EXPECT_EQ(loaded.activeIndex, 0);
    for (size_t i = 0; i < 2; ++i) {
        const Doc::DocumentData& a = *built.snapshots.records[i].document;
        const Doc::DocumentData& b = *loaded.records[i].document;
        EXPECT_EQ(loaded.records[i].name, built.snapshots.records[i].name);
        EXPECT_EQ(b.Size(), a.Size());
        EXPECT_TRUE(b.ChannelSet() == a.ChannelSet());
        EXPECT_EQ(b.SampleType(), a.SampleType());
        // The profile is checked for presence and not compared with the saved one.
        EXPECT_TRUE(b.Profile());
        expectSameLayer(*a.Root(), *b.Root());
        ASSERT_EQ(b.Selections().size(), a.Selections().size());
        for (size_t k = 0; k < a.Selections().size(); ++k) {
            const Doc::Selection& sa = *a.Selections()[k];
            const Doc::Selection& sb = *b.Selections()[k];
            EXPECT_EQ(sa.Name(), sb.Name());
            EXPECT_EQ(sa.Offset(), sb.Offset());
            EXPECT_EQ(sa.IsLocked(), sb.IsLocked());
            EXPECT_TRUE(sameChannel(*sa.Raster(), *sb.Raster()));
            EXPECT_EQ(sb.OpacityBounds(), sa.OpacityBounds());
            QImage thumbnail;
            EXPECT_TRUE(sb.GetThumbnail(thumbnail, 64)) << k;  // drawn from the raster on loading
            EXPECT_FALSE(thumbnail.isNull()) << k;
        }
        // An active selection of 0 would mean none. Like the layers, the selection is identified
        // by name, since its id can differ after loading.
        ASSERT_NE(b.ActiveSelection(), 0u);
        EXPECT_EQ(b.GetSelection(b.ActiveSelection())->Name(), QStringLiteral("Auswahl 1"));
        const auto& nemro = b.GetMetaData()->GetSection("/NEMRO");
        ASSERT_TRUE(nemro);
        EXPECT_EQ(nemro->GetValue("GuidelinesHorz").toList(), (QVariantList{1.5, 2.0}));
        EXPECT_EQ(nemro->GetValue("Flag"), QVariant(true));
        EXPECT_EQ(nemro->GetValue("Count"), QVariant(5));
        EXPECT_EQ(nemro->GetValue("Big"), QVariant(qlonglong(-7)));
        // The type is checked beside the value: 0.5 is exact both as float and as double, so a
        // float that came back widened to a double would pass a comparison of the value alone.
        EXPECT_EQ(int(nemro->GetValue("Ratio").userType()), int(QMetaType::Float));
        EXPECT_EQ(nemro->GetValue("Ratio").toFloat(), 0.5f);
        EXPECT_EQ(nemro->GetValue("Name"), QVariant(QStringLiteral("nom")));
        EXPECT_EQ(nemro->GetValue("Bytes"), QVariant(QByteArray("ab")));
        ASSERT_TRUE(b.GetMetaData()->GetSection("/EXIF"));
    }
    // The active layer is the top raster layer, under the id the load gave it.
    const auto& active = loaded.records[0].ActiveLayers().layers;
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(loaded.records[0].document->GetLayer(active[0])->Name(), QStringLiteral("Oben"));
    ASSERT_TRUE(loaded.metadata);
    EXPECT_EQ(loaded.metadata->GetSection("/NEMRO")->GetValue("Whole"), QVariant(3));

    // Layers shared by both snapshots are shared again after loading.
    const auto& c0 = loaded.records[0].document->Root()->GetChildren();
    const auto& c1 = loaded.records[1].document->Root()->GetChildren();
    // The five are the group, the raster layer, the two artistic layers and the text layer. Each
    // was inserted above the others, so the children run from the top down: text, painted, canvas,
    // "Oben" and the group. "Oben" is thus at index 3 here, and at 4 in the second snapshot, where
    // "Neu" stands first.
    ASSERT_EQ(c0.size(), 5u);
    ASSERT_EQ(c1.size(), 6u);
    const auto* top0 = static_cast<const Doc::RasterLayer*>(c0[3].get());
    const auto* top1 = static_cast<const Doc::RasterLayer*>(c1[4].get());
    const DS::Channel first = *top0->Plane()->channelSet(DS::FilterAll).begin();
    // Equal addresses of the first tile prove that both snapshots refer to the same pixel memory.
    // Comparing the pixels would not show this, as a second decoded copy has the same content.
    EXPECT_EQ(top0->Plane()->channelReadOnly(first)->pointer_by_number(0),
              top1->Plane()->channelReadOnly(first)->pointer_by_number(0));

    // The merged image through the flat load.
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Doc::shared_ptr<Doc::MetaData> metadata(new Doc::MetaData);
    QImage thumbnail;
    ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, metadata, &thumbnail, nullptr));
    EXPECT_TRUE(samePlane(plane, built.merged));
    EXPECT_FALSE(thumbnail.isNull());
    EXPECT_TRUE(profile);
    // The built metadata hold no resolution, so this is the default that the load fills in.
    EXPECT_EQ(metadata->GetSection("/STD")->GetValue("XResolution").toDouble(), 72.0);
    FF::ImageInfoStruct info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, info));
    EXPECT_EQ(info.width, c.size.width);
    EXPECT_EQ(info.bitsPerSample, c.type == DS::TypeUInt8 ? 8 : c.type == DS::TypeUInt16 ? 16 : 32);
}

std::vector<Case> cases()
{
    // The first loops give 4 colour spaces x 3 types x 2 alpha settings = 24 cases at 65 x 63,
    // where one column runs into a second tile and the rows stop one short of a full tile. The
    // second loops add 5 sizes x 3 types = 15.
    std::vector<Case> out;
    for (DS::ColorSpace space : {DS::ColorSpaceGray, DS::ColorSpaceRGB, DS::ColorSpaceCMYK, DS::ColorSpaceLab})
        for (int type : {DS::TypeUInt8, DS::TypeUInt16, DS::TypeFloat})
            for (bool alpha : {false, true}) out.push_back({space, type, alpha, SizeT<int>(65, 63)});
    // Tiles are 64 pixels wide, so 1, 63, 64 and 65 cover a tiny image, a tile one short, a full
    // tile and one pixel too many. 130 x 70 needs three tiles across and two down, both with
    // partial ones at the end.
    for (int side : {1, 63, 64, 65, 130})
        for (int type : {DS::TypeUInt8, DS::TypeUInt16, DS::TypeFloat})
            out.push_back({DS::ColorSpaceRGB, type, true, SizeT<int>(side, side == 130 ? 70 : side)});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Documents, NativeRoundTrip, testing::ValuesIn(cases()));

// With NATIVE_FUZZ_SEEDS=<folder> a small history with layers of every kind, adjustment records,
// effects, masks and selections, as we write it, is written there as a seed of the native fuzz
// target.
TEST(NativeFormat, SeedWrittenWhenAsked)
{
    const QString folder = qEnvironmentVariable("NATIVE_FUZZ_SEEDS");
    // Without the variable the test is skipped, so an ordinary run writes nothing outside its
    // temporary folders. The document is a mere 6 x 5 pixels and is saved without its profile,
    // which keeps the seed short.
    if (folder.isEmpty()) GTEST_SKIP() << "NATIVE_FUZZ_SEEDS is not set";
    const FF::FileFormatNemro format;
    const QByteArray bytes = saveHistory(format, buildDocument(DS::ColorSpaceRGB, DS::TypeUInt8, true, SizeT<int>(6, 5)), false);
    QFile f(folder + QStringLiteral("/every-layer-kind.nemro"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_EQ(f.write(bytes), bytes.size());
}

#ifndef QUORVANE_FILE
#define QUORVANE_FILE ""
#endif

// quorvane-file lays out text layers as the editor does (the font database needs a GUI
// application): a document with layers of every kind, a text layer among them, converts to every
// layered target and a flat one, and the PSD written (with its type layer) converts on.
TEST(NativeFormat, TheFileToolConvertsTextLayers)
{
    const QString quorvaneFile = QStringLiteral(QUORVANE_FILE);
    // The tool is a separate program, so the test is skipped where it is not there and the rest of
    // the suite still runs.
    if (quorvaneFile.isEmpty() || !QFile::exists(quorvaneFile)) GTEST_SKIP() << "quorvane-file is not built";
    QTemporaryDir dir;
    const FF::FileFormatNemro format;
    const QByteArray bytes = saveHistory(format, buildDocument(DS::ColorSpaceRGB, DS::TypeUInt8, true, SizeT<int>(6, 5)), false);
    const QString in = dir.filePath(QStringLiteral("every-layer-kind.nemro"));
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Starts the tool once and reports whether the target file exists afterwards. The exit status
    // and code are expected inside, with the tool's error output in the message, so a failure
    // shows its reason and the remaining targets are still tried.
    auto convert = [&](const QString& from, const QString& to) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the tool needs no platform of the caller's
        p.setProcessEnvironment(env);
        p.start(quorvaneFile, {QStringLiteral("convert"), from, to});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << to.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << to.toStdString() << ": " << p.readAllStandardError().toStdString();
        return QFile::exists(to);
    };
    for (const char* name : {"out.psd", "out.psb", "out.nemro", "out.tif"})
        EXPECT_TRUE(convert(in, dir.filePath(QString::fromLatin1(name)))) << name;
    // This reads the out.psd that the loop above wrote, so it has to come after the loop and needs
    // that file name in the list.
    EXPECT_TRUE(convert(dir.filePath(QStringLiteral("out.psd")), dir.filePath(QStringLiteral("again.nemro"))));
}

// A document whose layer data are damaged but whose merged image is whole converts to the merged
// image only, and quorvane-file says so for a layered target and a flat one alike (it converted
// such files to one flat layer without a word).
TEST(NativeFormat, TheFileToolSaysWhenLayersAreLost)
{
    const QString quorvaneFile = QStringLiteral(QUORVANE_FILE);
    if (quorvaneFile.isEmpty() || !QFile::exists(quorvaneFile)) GTEST_SKIP() << "quorvane-file is not built";
    const FF::FileFormatNemro format;
    const QByteArray whole = saveHistory(format, buildDocument(DS::ColorSpaceRGB, DS::TypeUInt8, true, SizeT<int>(6, 5)), false);
    // The first byte, from the end, whose damage costs the layers and keeps the merged image.
    QByteArray damaged;
    // The position is searched for instead of fixed, because the place of each piece changes with
    // the content and its compression. Starting at the end and moving 7 bytes at a time, one byte
    // is changed in a fresh copy until LoadPlane succeeds and LoadData fails on the same bytes.
    for (int at = whole.size() - 1; at >= 0 && damaged.isEmpty(); at -= 7) {
        QByteArray bytes = whole;
        bytes[at] = char(bytes[at] ^ 0x5A);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Doc::shared_ptr<Doc::MetaData> metadata(new Doc::MetaData);
        if (!format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr)) continue;
        // The test opened this buffer itself and LoadPlane has moved its position, so it goes back
        // to the start before the second load.
        buffer.seek(0);
        Doc::snapshots_t snapshots;
        if (!format.LoadData(&buffer, snapshots, nullptr)) damaged = bytes;
    }
    ASSERT_FALSE(damaged.isEmpty());
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("damaged.nemro"));
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(damaged), damaged.size());
    }
    for (const char* name : {"out.nemro", "out.psd", "out.png"}) {
        QProcess p;
        p.start(quorvaneFile, {QStringLiteral("convert"), in, dir.filePath(QString::fromLatin1(name))});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 0) << name << ": " << err.toStdString();
        // The warning starts with the path of the input as the user gave it. It is compared in the
        // local 8-bit encoding, in which the tool's error output is read here. The exit code stays
        // 0, since the conversion itself succeeded.
        EXPECT_TRUE(err.contains((in + QStringLiteral(": warning: The layers could not be read")).toLocal8Bit()))
            << name << ": " << err.toStdString();
    }
}

TEST(NativeFormat, FlatImageThroughTheRegistryToolPath)
{
    const FF::FileFormatNemro format;
    const DS::PixelPlane plane = randomPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt16,
                                             SizeT<int>(100, 70), 5);
    FF::SaveOptionsPtr options = format.CreateNativeSaveOptions(DS::ColorSpaceRGB, -2, plane.size(), format.GetBaseCaps(), {});
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    format.FinalizeSaveOptions(options, plane, DS::ProfilePtr(), meta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    options->device = &buffer;
    ASSERT_TRUE(format.Save(options, nullptr));
    // Closing the buffer after the save lets the loads below open it themselves.
    buffer.close();
    // The signature is eight bytes long and ends with a zero byte, so its length has to be given;
    // taken as a C string it would end one byte early.
    EXPECT_TRUE(bytes.startsWith(QByteArray("Nemro\r\n\0", 8)));
    DS::PixelPlane back;
    DS::ProfilePtr profile;
    ASSERT_TRUE(format.LoadPlane(&buffer, back, profile, meta, nullptr, nullptr));
    EXPECT_TRUE(samePlane(back, plane));
    Doc::snapshots_t snaps;
    // A file saved from a flat image still opens as a document: one snapshot whose root holds a
    // single raster layer with the pixels of the image.
    ASSERT_TRUE(format.LoadData(&buffer, snaps, nullptr));
    ASSERT_EQ(snaps.records.size(), 1u);
    const auto& children = snaps.records[0].document->Root()->GetChildren();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_TRUE(samePlane(*static_cast<const Doc::RasterLayer*>(children[0].get())->Plane(), plane));
    const QList<SizeT<int>> sizes = format.GetThumbnailSizes(&buffer);
    // The first size is that of the image itself, the second that of the stored thumbnail.
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0], SizeT<int>(100, 70));
    QImage small, large;
    EXPECT_TRUE(format.LoadThumbnail(&buffer, small, 64, nullptr));
    EXPECT_TRUE(format.LoadThumbnail(&buffer, large, 300, nullptr));
    // The image is smaller than the 300 asked for and is returned at its own width of 100, so a
    // thumbnail is not enlarged.
    EXPECT_EQ(large.width(), 100);
}

TEST(NativeFormat, RecognisesOnlyItsSignature)
{
    const FF::FileFormatNemro format;
    QByteArray empty;
    QBuffer b(&empty);
    EXPECT_FALSE(format.CanLoadFile(&b));
    EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format"));
    // The eight signature bytes and four bytes of filler are enough for CanLoadFile, which decides
    // by the signature alone. LoadData then has to refuse the content.
    QByteArray sig("Nemro\r\n\0junk", 12);
    QBuffer s(&sig);
    EXPECT_TRUE(format.CanLoadFile(&s));
    Doc::snapshots_t snaps;
    EXPECT_FALSE(format.LoadData(&s, snaps, nullptr));
}

// Every flipped byte and every cut gives an error or a readable file, never a crash (ASan and
// UBSan runs check the rest); a flipped byte inside a table is a CRC error.
TEST(NativeFormat, DamagedFilesAreRefused)
{
    const FF::FileFormatNemro format;
    const Built built = buildDocument(DS::ColorSpaceRGB, DS::TypeUInt8, true, SizeT<int>(70, 65));
    const QByteArray bytes = saveHistory(format, built);
    // About 700 positions are tried whatever the size of the file, which keeps the run time
    // bounded. The maximum with 1 is needed for a file below 700 bytes, where the division gives 0
    // and the loop would not advance.
    const int step = std::max(1, bytes.size() / 700);
    // The changes start at 8, behind the signature, so the damage reaches the parsing code and is
    // not turned away at the door. The results are not checked, as a changed pixel or text byte
    // may well leave a readable file.
    for (int i = 8; i < bytes.size(); i += step) {
        QByteArray bad = bytes;
        bad[i] = char(bad[i] ^ 0x5A);
        QBuffer buffer(&bad);
        Doc::snapshots_t snaps;
        format.LoadData(&buffer, snaps, nullptr);
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
        format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr);
    }
    // The root table's last entry length.
    {
        QByteArray bad = bytes;
        // The file ends with the checksum and the size word, four bytes each, so the ninth byte
        // from the end is the top byte of the last entry's length. Changing its lowest bit alters
        // the length by 2^24, and the checksum has to notice it before the length is used.
        bad[bad.size() - 9] = char(bad[bad.size() - 9] ^ 0x01);
        QBuffer buffer(&bad);
        Doc::snapshots_t snaps;
        EXPECT_FALSE(format.LoadData(&buffer, snaps, nullptr));
        EXPECT_EQ(format.LastError(), QStringLiteral("CRC error!"));
        // A failed load leaves no half-filled list of snapshots behind for the caller.
        EXPECT_TRUE(snaps.records.empty());
    }
    // 9 leaves one byte after the signature and 10 the whole two-byte root header without a table.
    // The last value takes off one byte, so the size word at the end is read from the wrong place.
    for (int cut : {9, 10, 20, bytes.size() / 2, bytes.size() - 1}) {
        QByteArray bad = bytes.left(cut);
        QBuffer buffer(&bad);
        Doc::snapshots_t snaps;
        EXPECT_FALSE(format.LoadData(&buffer, snaps, nullptr)) << cut;
        EXPECT_FALSE(format.LastError().isEmpty());
    }
}

// The container's own failures reach the user in the language in force, as every other text of
// the format code does: a root table naming a piece of no bytes, and a table longer than its block.
TEST(NativeFormat, ContainerFailuresAreInTheLanguageInForce)
{
    const FF::FileFormatNemro format;
    // The file is the signature, the two-byte root header and a table whose two tags are known but
    // have the length 0. Its checksum is right, so the reader gets past the table and fails on the
    // empty piece.
    const QByteArray emptyPiece = FF::NemroSignature() + written([](FF::NemroFileStruct& f) {
        f.WriteWord(0);
        f.WriteTagsTable({{FF::TagSnapshot, 0}, {FF::TagImagePlane, 0}});
    });
    // Here the two words stand where checksum and size belong, and the size asks for nearly 2 GB
    // in a file of 18 bytes. The reader has to refuse this before it looks at the checksum.
    const QByteArray longTable = FF::NemroSignature() + written([](FF::NemroFileStruct& f) {
        f.WriteWord(0);
        f.WriteLong(0);
        f.WriteLong(0x7FFFFFF0u);
    });
    const auto errorOfLoad = [&](QByteArray bytes) {
        QBuffer buffer(&bytes);
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
        EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr));
        return format.LastError();
    };
    // Switching the language is a function of NemroApplication, so this test needs the test
    // program to run with that application object and not with a plain QCoreApplication.
    auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    struct Case {
        const char* language;
        QString invalidBlock, beyondEnd;
    };
    const Case cases[] = {
        {"en", QStringLiteral("Invalid block size!"), QStringLiteral("Read beyond of file!")},
        {"de", QStringLiteral("Ung\u00fcltige Blockgr\u00f6\u00dfe!"),
         QStringLiteral("Lesen \u00fcber das Dateiende hinaus!")},
        {"ru", QStringLiteral("\u041d\u0435\u0434\u043e\u043f\u0443\u0441\u0442\u0438\u043c\u044b\u0439 "
                              "\u0440\u0430\u0437\u043c\u0435\u0440 \u0431\u043b\u043e\u043a\u0430!"),
         QStringLiteral("\u0427\u0442\u0435\u043d\u0438\u0435 \u0437\u0430 \u043a\u043e\u043d\u0446\u043e\u043c "
                        "\u0444\u0430\u0439\u043b\u0430!")},
        {"fr", QStringLiteral("Taille de bloc non valide !"), QStringLiteral("Lecture au-del\u00e0 de la fin du fichier !")},
    };
    for (const Case& c : cases) {
        app->switchLanguage(QLatin1String(c.language));
        EXPECT_EQ(errorOfLoad(emptyPiece), c.invalidBlock) << c.language;
        EXPECT_EQ(errorOfLoad(longTable), c.beyondEnd) << c.language;
    }
    // Every other language has a text of its own for both.
    for (const char* language : {"es", "it", "pt", "jp"}) {
        // For these languages the test demands a text that differs from the English one, which
        // shows that a translation was found without fixing its wording.
        app->switchLanguage(QLatin1String(language));
        EXPECT_NE(errorOfLoad(emptyPiece), QStringLiteral("Invalid block size!")) << language;
        EXPECT_NE(errorOfLoad(longTable), QStringLiteral("Read beyond of file!")) << language;
    }
    // The application object is shared by the whole test program, and other tests compare the
    // messages in English. The checks above do not leave the test early, so this line is reached
    // even when one of them fails.
    app->switchLanguage(QStringLiteral("en"));
}

// Counts and sides past what the record holds are refused before anything is allocated.
TEST(NativeFormat, ChannelRecordsWithImpossibleSidesAreRefused)
{
    FF::TilesDump* none = nullptr;
    (void)none;
    // The sides are chosen so that their product overflows: 60000 x 60000 is 3600000000, beyond a
    // signed 32-bit number, and 2^20 x 2^20 is 2^40. 0xFFFFFFFF is -1 when read as signed. 64 x 64
    // is a proper size, but the record ends after its header, so it is refused for the lack of
    // data.
    for (const auto& [w, h, form] : std::vector<std::tuple<uint32_t, uint32_t, int>>{
             {0x7FFFFFFF, 0x7FFFFFFF, 0}, {0xFFFFFFFF, 1, 0x4D}, {60000, 60000, 0}, {1 << 20, 1 << 20, 0x4D}, {64, 64, 0}}) {
        QByteArray record;
        record.append(reinterpret_cast<const char*>(&w), 4);
        record.append(reinterpret_cast<const char*>(&h), 4);
        record.append(char(0xFF));
        record.append(char(form));
        record.append(char(0));
        Reader r(record);
        FF::TilesDump dump(r.block.get());
        DS::DataChannel channel;
        const QString error = errorOf([&] { r.block->ReadDataChannel(dump, channel, nullptr); });
        EXPECT_FALSE(error.isEmpty()) << w << " " << h;
    }
}

TEST(NativeFormat, EmptyPlanesAndLongListsSaveSoThatTheyLoad)
{
    // A 0 x 0 channel is a record the reader accepts.
    DS::DataChannel empty(SizeT<int>(0, 0), DS::TypeUInt8);
    const QByteArray record = written([&](FF::NemroFileStruct& f) { f.WriteDataChannel(empty); });
    // The ten bytes are the two sides of four bytes each and two more; no tile data follow.
    EXPECT_EQ(record.size(), 10);
    Reader r(record);
    FF::TilesDump dump(r.block.get());
    // The target starts at 5 x 5 so that the check below shows the reader replacing its size. An
    // empty target would pass even if the record were ignored.
    DS::DataChannel back(SizeT<int>(5, 5), DS::TypeUInt8);
    r.block->ReadDataChannel(dump, back, nullptr);
    EXPECT_EQ(back.size(), SizeT<int>(0, 0));
    // A list longer than the 16-bit count is not stored cut.
    Doc::MetaDataSection::Entry entry;
    entry.name = "L";
    QVariantList list;
    // 70000 entries do not fit a 16-bit count, which would hold 70000 - 65536 = 4464 and leave the
    // rest to be misread as further data. The writer returns 0 and puts out no byte, not even the
    // name.
    for (int i = 0; i < 70000; ++i) list.append(i);
    entry.value = list;
    EXPECT_EQ(written([&](FF::NemroFileStruct& f) { EXPECT_EQ(f.WriteMetaDataValue(entry), 0u); }).size(), 0);
}

// The registry saves through a temporary file: a failed save leaves the old file as it was.
TEST(NativeFormat, SavingThroughTheToolKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.nemro"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    FF::FileFormatManager manager(true, false, false, false, false, nullptr);
    manager.SetSilentMode(true);
    const DS::PixelPlane plane = randomPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8,
                                             SizeT<int>(40, 30), 6);
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    FF::SaveOptionsPtr options = manager.GetSaveOptions(nullptr, QStringLiteral("nemro"), plane, meta);
    ASSERT_TRUE(options);
    options->fileName = path;
    ASSERT_TRUE(manager.Save(options, nullptr)) << manager.LastError().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file held "old contents" before, so the signature at its start shows that the new file
    // has taken the place of the old one.
    EXPECT_TRUE(f.read(8) == QByteArray("Nemro\r\n\0", 8));
}

}  // namespace NativeTestLocal

namespace NativeTestLocal {

TEST(NativeRecords, ColoursAndFonts)
{
    DS::ColorExchange red(QColor(255, 0, 0));
    // The record is a length byte, a colour space byte and one float per component: 1 + 1 + 3 x 4
    // = 14 for an opaque RGB colour. The length counts the whole record, itself included, hence 0e
    // 02 at the start.
    const QByteArray opaque = written([&](FF::NemroFileStruct& f) { EXPECT_EQ(f.WriteColor(red), 14u); });
    EXPECT_EQ(opaque.left(2).toHex(), QByteArray("0e02"));
    // For RGB the component after the three colours is alpha. At 1 it is left out; at 0.5 it is
    // stored as a fourth float, which makes 18 bytes. The reader can tell the two forms apart by
    // the length byte.
    red.components[3] = 0.5f;
    const QByteArray half = written([&](FF::NemroFileStruct& f) { EXPECT_EQ(f.WriteColor(red), 18u); });
    Reader r(half);
    const DS::ColorExchange back = r.block->ReadColor();
    EXPECT_TRUE(back.IsEqual(red));
    // A record that claims more than the block holds.
    Reader cut(half.left(14));
    EXPECT_EQ(errorOf([&] { cut.block->ReadColor(); }), QStringLiteral("Read beyond of file!"));
    // An index colour, which has no stored form, is written as RGB and reads back.
    DS::ColorExchange index;
    index.colorSpace = DS::ColorSpaceIndexed;
    const QByteArray indexed = written([&](FF::NemroFileStruct& f) { f.WriteColor(index); });
    Reader ri(indexed);
    EXPECT_EQ(int(ri.block->ReadColor().colorSpace), int(DS::ColorSpaceRGB));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    font.setStrikeOut(true);
    const QByteArray record = written([&](FF::NemroFileStruct& f) { f.WriteFont(font); });
    Reader rf(record);
    const QFont read = rf.block->ReadFont();
    EXPECT_EQ(read.pointSizeF(), 10.5);
    EXPECT_TRUE(read.strikeOut());
}

}  // namespace NativeTestLocal

namespace NativeTestLocal {

// The lossy tile codec (the thumbnail's, or the data's when the options ask for it) keeps a
// smooth image close: every sample within a few levels, the mean within one.
TEST(NativeFormat, LossyCodecStaysCloseOnSmoothImages)
{
    const FF::FileFormatNemro format;
    const SizeT<int> size(130, 70);
    DS::PixelPlane plane;
    for (int c = 0; c < 3; ++c) {
        DS::DataChannel channel(size, DS::TypeUInt8);
        std::vector<uint8_t> row(size_t(size.width));
        for (int y = 0; y < size.height; ++y) {
            // Each channel is a slanted ramp, steeper across for the later ones. The divisor is
            // larger than the greatest sum, so the value stays within a byte: in the first channel
            // the last pixel gives (129 + 138) x 255 / 270 = 252.
            for (int x = 0; x < size.width; ++x) row[size_t(x)] = uint8_t((x * (c + 1) + y * 2) * 255 / (size.width * (c + 1) + size.height * 2));
            DS::setData(channel, RectT<int>(0, y, size.width, y + 1), row.data(), unsigned(row.size()));
        }
        plane.addChannel(DS::Channel(DS::Red + c), channel);
    }
    FF::SaveOptionsPtr options = format.CreateNativeSaveOptions(DS::ColorSpaceRGB, -1, size, format.GetBaseCaps(), {});
    // The cast relies on the options having been made by this format's own
    // CreateNativeSaveOptions. The codec has to be set before FinalizeSaveOptions and Save.
    static_cast<FF::FileSaveOptionsNemro*>(options.get())->writeCodec = FF::CodecLossy;
    format.FinalizeSaveOptions(options, plane, DS::ProfilePtr(), Doc::shared_ptr<Doc::MetaData>());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    options->device = &buffer;
    ASSERT_TRUE(format.Save(options, nullptr));
    buffer.close();
    DS::PixelPlane back;
    DS::ProfilePtr profile;
    Doc::shared_ptr<Doc::MetaData> meta;
    ASSERT_TRUE(format.LoadPlane(&buffer, back, profile, meta, nullptr, nullptr));
    int worst = 0;
    double sum = 0;
    for (DS::Channel id : plane.channelSet(DS::FilterAll)) {
        std::vector<uint8_t> a(size_t(size.width) * size.height), b(a.size());
        DS::getData(*plane.channelReadOnly(id), plane.bounds(), a.data(), unsigned(size.width));
        DS::getData(*back.channelReadOnly(id), back.bounds(), b.data(), unsigned(size.width));
        // Worst and sum run over the three channels together, 3 x 130 x 70 = 27300 samples. The
        // limit on the worst one finds a single bad tile, the limit on the mean a shift of the
        // whole image that stays small at each sample.
        for (size_t i = 0; i < a.size(); ++i) {
            const int d = std::abs(int(a[i]) - int(b[i]));
            worst = std::max(worst, d);
            sum += d;
        }
    }
    const double mean = sum / (3.0 * size.width * size.height);
    EXPECT_LE(worst, 6);
    EXPECT_LE(mean, 1.5);
}

}  // namespace NativeTestLocal

namespace NativeTestLocal {

// Compares the stored bits and not the numbers, so a zero that changed its sign is found and equal
// NaN patterns count as equal.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Levels and curves records: every field back bit for bit (the record's layout: a count, then
// per entry the channel and five floats, or the channel, spline flag, two counts, the points
// and the free-hand values), and damaged records refused.
TEST(NativeRecords, LevelsAndCurvesComeBackBitForBit)
{
    Doc::Adjustment_Levels levels;
    // The values test the edges of the record: 1e-7 would be lost by a fixed-point form, the last
    // entry has its two final fields the wrong way round, 1 before 0, and 24 is the highest
    // channel id the reader takes, as 25 is refused below.
    levels.params = {{DS::ChannelNone, {0.047f, 0.951f, 9.96f, 0.0f, 1.0f}},
                     {DS::Channel(2), {1e-7f, 0.5f, 0.1f, 0.25f, 0.75f}},
                     {DS::Channel(24), {0.1f, 0.2f, 1.0f, 1.0f, 0.0f}}};
    const QByteArray lr = written([&](FF::NemroFileStruct& f) { EXPECT_EQ(f.WriteLevelsParams(levels), 4u + 3u * 24u); });
    ASSERT_EQ(lr.size(), 4 + 3 * 24);
    Doc::Adjustment_Levels lback;
    Reader rl(lr);
    rl.block->ReadLevelsParams(lback);
    ASSERT_EQ(lback.params.size(), levels.params.size());
    for (const auto& [c, p] : levels.params) {
        const DS::LevelsParam& q = lback.params.at(c);
        EXPECT_TRUE(sameBits(p.SrcDark, q.SrcDark) && sameBits(p.SrcLight, q.SrcLight) && sameBits(p.Gamma, q.Gamma) &&
                    sameBits(p.DstDark, q.DstDark) && sameBits(p.DstLight, q.DstLight))
            << int(c);
    }

    Doc::Adjustment_Curves curves;
    DS::CurvesParam spline;
    spline.points = {{0.0f, 0.0f}, {0.05f, 0.3f}, {0.1f, 0.35f}, {1.0f, 1.0f}};
    DS::CurvesParam pen;
    pen.splineMode = false;
    pen.points = {{0.2f, 0.4f}};
    pen.curve.resize(300);
    for (size_t i = 0; i < pen.curve.size(); ++i) pen.curve[i] = float(i) / 299.0f;
    curves.params = {{DS::ChannelNone, spline}, {DS::Channel(3), pen}, {DS::Channel(4), DS::CurvesParam()}};
    const QByteArray cr = written([&](FF::NemroFileStruct& f) { f.WriteCurvesParams(curves); });
    // The count takes 4 bytes and the three entries 13 each: channel 4, spline flag 1 and two
    // counts of 4. Then come four and one points of 8 bytes and 300 values of 4, 1283 bytes in
    // all. The default-made third entry adds its head alone, and the unused point of the free-hand
    // curve is kept.
    ASSERT_EQ(cr.size(), 4 + 3 * 13 + 4 * 8 + 1 * 8 + 300 * 4);
    Doc::Adjustment_Curves cback;
    Reader rc(cr);
    rc.block->ReadCurvesParams(cback);
    ASSERT_EQ(cback.params.size(), curves.params.size());
    for (const auto& [c, p] : curves.params) {
        const DS::CurvesParam& q = cback.params.at(c);
        EXPECT_EQ(p.splineMode, q.splineMode);
        ASSERT_EQ(p.points.size(), q.points.size());
        ASSERT_EQ(p.curve.size(), q.curve.size());
        for (size_t i = 0; i < p.points.size(); ++i)
            EXPECT_TRUE(sameBits(p.points[i].x, q.points[i].x) && sameBits(p.points[i].y, q.points[i].y));
        for (size_t i = 0; i < p.curve.size(); ++i) EXPECT_TRUE(sameBits(p.curve[i], q.curve[i]));
    }
    // Written again, the same bytes.
    EXPECT_EQ(written([&](FF::NemroFileStruct& f) { f.WriteCurvesParams(cback); }), cr);
    EXPECT_EQ(written([&](FF::NemroFileStruct& f) { f.WriteLevelsParams(lback); }), lr);

    // Damaged records, each built field by field.
    using Build = std::function<void(FF::NemroFileStruct&)>;
    // Writes one entry with the same number in its five fields, which is enough for the checks
    // below. The bad records are put together from such pieces so that each of them is wrong in
    // one respect.
    auto levelsEntry = [](FF::NemroFileStruct& f, uint32_t id, float v) {
        f.WriteLong(id);
        for (int k = 0; k < 5; ++k) f.WriteFloat(v);
    };
    const std::pair<const char*, Build> badLevels[] = {
        {"count past the end", [&](FF::NemroFileStruct& f) { f.WriteLong(1000000); levelsEntry(f, 0, 0.5f); }},
        {"huge count", [&](FF::NemroFileStruct& f) { f.WriteLong(0x7FFFFFFFu); }},
        {"cut entry", [&](FF::NemroFileStruct& f) { f.WriteLong(1); f.WriteLong(0); f.WriteFloat(0.5f); }},
        {"channel id out of range", [&](FF::NemroFileStruct& f) { f.WriteLong(1); levelsEntry(f, 25, 0.5f); }},
        {"second entry cut", [&](FF::NemroFileStruct& f) { f.WriteLong(2); levelsEntry(f, 3, 0.5f); f.WriteLong(4); }},
        {"not a number", [&](FF::NemroFileStruct& f) { f.WriteLong(1); levelsEntry(f, 2, std::nanf("")); }},
        {"infinite", [&](FF::NemroFileStruct& f) { f.WriteLong(1); levelsEntry(f, 2, INFINITY); }},
    };
    for (const auto& [what, build] : badLevels) {
        Reader r(written(build));
        Doc::Adjustment_Levels target;
        // The target already holds an entry for channel 2. The case with a cut second entry has a
        // complete first entry for channel 3; were it applied before the whole record had been
        // read, the size would become 2.
        target.params = {{DS::Channel(2), {0.1f, 0.9f, 1.0f, 0.0f, 1.0f}}};
        EXPECT_FALSE(errorOf([&] { r.block->ReadLevelsParams(target); }).isEmpty()) << what;
        EXPECT_EQ(target.params.size(), 1u) << what;  // untouched
    }
    // Writes the 13-byte head of a curves entry without points or values. The caller adds these
    // itself, or leaves them out when the counts are meant to promise more than there is.
    auto curvesHead = [](FF::NemroFileStruct& f, uint32_t id, unsigned char flag, uint32_t points, uint32_t values) {
        f.WriteLong(id);
        f.PutChar(flag);
        f.WriteLong(points);
        f.WriteLong(values);
    };
    // The large counts are such that a 32-bit product wraps: 0x40000000 points of 8 bytes come to
    // 2^33, which is 0 in 32 bits and would pass as no data. The check against the rest of the
    // block must hold for the full product.
    const std::pair<const char*, Build> badCurves[] = {
        {"count past the end", [&](FF::NemroFileStruct& f) { f.WriteLong(70000); curvesHead(f, 0, 1, 0, 0); }},
        {"points past the end", [&](FF::NemroFileStruct& f) { f.WriteLong(1); curvesHead(f, 0, 1, 0x40000000u, 0); }},
        {"values past the end", [&](FF::NemroFileStruct& f) { f.WriteLong(1); curvesHead(f, 0, 0, 0, 0xFFFFFFFFu); }},
        {"channel id out of range", [&](FF::NemroFileStruct& f) { f.WriteLong(1); curvesHead(f, 200, 1, 0, 0); }},
        {"second entry cut", [&](FF::NemroFileStruct& f) { f.WriteLong(2); curvesHead(f, 4, 1, 0, 0); curvesHead(f, 2, 1, 1, 0); }},
        {"not a number", [&](FF::NemroFileStruct& f) { f.WriteLong(1); curvesHead(f, 0, 1, 1, 0); f.WriteFloat(0.5f); f.WriteFloat(std::nanf("")); }},
    };
    for (const auto& [what, build] : badCurves) {
        Reader r(written(build));
        Doc::Adjustment_Curves target;
        EXPECT_FALSE(errorOf([&] { r.block->ReadCurvesParams(target); }).isEmpty()) << what;
        EXPECT_TRUE(target.params.empty()) << what;
    }

    // A record replaces the entries of the channels it names and keeps the others; a count below 1
    // names none; a channel named twice takes its last entry.
    Doc::Adjustment_Levels kept;
    const DS::LevelsParam before{0.1f, 0.9f, 1.0f, 0.0f, 1.0f};
    kept.params = {{DS::Channel(2), before}, {DS::Channel(3), before}, {DS::Channel(4), before}};
    // Channel 2 is named twice, first with 0.25 and then with 0.5, so the Gamma of 0.5 below shows
    // that the later entry wins. Channels 3 and 4 are not named and must keep their old fields.
    const QByteArray redOnly = written([&](FF::NemroFileStruct& f) {
        f.WriteLong(2);
        levelsEntry(f, 2, 0.25f);
        levelsEntry(f, 2, 0.5f);
    });
    Reader rr(redOnly);
    rr.block->ReadLevelsParams(kept);
    ASSERT_EQ(kept.params.size(), 3u);
    EXPECT_EQ(kept.params.at(DS::Channel(2)).Gamma, 0.5f);
    for (DS::Channel c : {DS::Channel(3), DS::Channel(4)}) {
        EXPECT_EQ(kept.params.at(c).SrcDark, before.SrcDark) << int(c);
        EXPECT_EQ(kept.params.at(c).SrcLight, before.SrcLight) << int(c);
    }
    // The count is read as a signed number: 0xFFFFFFFF is -1 and 0x80000000 the smallest value.
    // These are accepted as records without entries, unlike 0x7FFFFFFF above, which is a large
    // positive count and is refused.
    for (uint32_t count : {0u, 0xFFFFFFFFu, 0x80000000u}) {
        Reader r(written([&](FF::NemroFileStruct& f) { f.WriteLong(count); }));
        EXPECT_TRUE(errorOf([&] { r.block->ReadLevelsParams(kept); }).isEmpty()) << count;
        EXPECT_EQ(kept.params.size(), 3u) << count;
        Doc::Adjustment_Curves keptCurves;
        keptCurves.params = curves.params;
        Reader rc2(written([&](FF::NemroFileStruct& f) { f.WriteLong(count); }));
        EXPECT_TRUE(errorOf([&] { rc2.block->ReadCurvesParams(keptCurves); }).isEmpty()) << count;
        EXPECT_EQ(keptCurves.params.size(), curves.params.size()) << count;
    }
    Doc::Adjustment_Curves partly;
    partly.params = curves.params;
    Reader rp(written([&](FF::NemroFileStruct& f) {
        f.WriteLong(1);
        // The entry for channel 3 has the flag 2 and no points or values, so it empties the curve
        // that was there. The other two channels of the target keep theirs.
        curvesHead(f, 3, 2, 0, 0);
    }));
    rp.block->ReadCurvesParams(partly);
    ASSERT_EQ(partly.params.size(), curves.params.size());
    EXPECT_TRUE(partly.params.at(DS::Channel(3)).points.empty());
    EXPECT_FALSE(partly.params.at(DS::Channel(3)).splineMode);  // only 1 marks a spline
    EXPECT_EQ(partly.params.at(DS::ChannelNone).points.size(), spline.points.size());
}

}  // namespace NativeTestLocal

namespace NativeTestLocal {

// Little-endian fields appended one by one, as the record layouts list them.
struct Le {
    QByteArray b;
    template <typename T>
    Le& put(T v)
    {
        // The bytes are taken as they lie in memory, so the result is little-endian on a
        // little-endian machine, which the tests using it assume.
        b.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    Le& u8(unsigned v) { return put(uint8_t(v)); }
    Le& u16(unsigned v) { return put(uint16_t(v)); }
    Le& u32(uint32_t v) { return put(v); }
    Le& u64(uint64_t v) { return put(v); }
    Le& f32(float v) { return put(v); }
    Le& f64(double v) { return put(v); }
    // Appends the bytes and a closing zero, the form of names and plain byte values. raw() below
    // adds nothing and is for counted data and for bytes that contain zeros.
    Le& bytes(const QByteArray& s) { b.append(s); b.append('\0'); return *this; }
    Le& utf16(const QString& s)
    {
        for (QChar c : s) u16(c.unicode());
        // The text ends with a zero unit and carries no length in front.
        return u16(0);
    }
    Le& raw(const QByteArray& s) { b.append(s); return *this; }
};

// A selection block without raster keeps its stored bounds; with a raster the bounds are the
// raster's, whatever the block says.
TEST(NativeRecords, SelectionBoundsHoldWithoutRaster)
{
    // Writes the fixed head of a selection block by hand: the name, one word, the offset 3, 4 and
    // the edges 10, 20, 50 and 60.
    const auto head = [](Le& l) {
        l.utf16(QStringLiteral("Box")).u32(0xFFFFFFFEu).u32(3).u32(4).u32(10).u32(20).u32(50).u32(60);
    };
    Le bare;
    head(bare);
    // A table without entries follows the head, so the block has no raster piece and the reader
    // has nothing from which it could work out the bounds.
    Reader r(bare.b + written([](FF::NemroFileStruct& f) { f.WriteTagsTable({}); }));
    Doc::Selection selection;
    {
        FF::TilesDump dump(r.block.get());
        r.block->ReadSelection(dump, selection);
    }
    EXPECT_EQ(selection.Name(), QStringLiteral("Box"));
    EXPECT_FALSE(selection.IsLocked());
    EXPECT_EQ(selection.Offset(), PointT<int>(3, 4));
    EXPECT_FALSE(selection.Raster());
    EXPECT_EQ(selection.OpacityBounds(), (RectT<int>(10, 20, 50, 60)));
}

// Every value record against its layout field by field: the writer gives exactly the bytes of
// the layout, the reader takes those bytes into a value that the writer turns back into them.
TEST(NativeRecords, EveryRecordMatchesItsByteLayout)
{
    // One record with three views of it: a function that writes the value, the bytes expected from
    // the layout, and a function that reads these bytes and writes the result again. The loop at
    // the end runs them for each row, so a new record type needs just a new row.
    struct Row {
        const char* name;
        std::function<void(FF::NemroFileStruct&)> write;
        QByteArray expected;
        std::function<void(FF::BlockFileStruct&, FF::NemroFileStruct&)> readAndWrite;
    };
    // The lambdas capture the colour by value, because they run in the final loop, long after the
    // call that made the row; a reference to the parameter would be dangling by then.
    auto colourRow = [](const char* name, DS::ColorExchange c, QByteArray expected) {
        return Row{name, [c](FF::NemroFileStruct& f) { f.WriteColor(c); }, expected,
                   [](FF::BlockFileStruct& r, FF::NemroFileStruct& f) { f.WriteColor(r.ReadColor()); }};
    };
    // The record holds the parameters but not the kind of adjustment: brightness and contrast, for
    // one, is two doubles and nothing else. The caller therefore supplies a function that makes an
    // empty object of the right kind for the reader to fill.
    auto adjustmentRow = [](const char* name, Doc::shared_ptr<Doc::Adjustment> a, QByteArray expected,
                            std::function<Doc::Adjustment*()> fresh) {
        return Row{name, [a](FF::NemroFileStruct& f) { f.WriteAdjustmentParams(a); }, expected,
                   [fresh](FF::BlockFileStruct& r, FF::NemroFileStruct& f) {
                       Doc::shared_ptr<Doc::Adjustment> b(fresh());
                       r.ReadAdjustmentParams(b);
                       f.WriteAdjustmentParams(b);
                   }};
    };
    std::vector<Row> rows;
    DS::ColorExchange gray = DS::ColorExchange::fromLab(0, 0, 0);
    gray.colorSpace = DS::ColorSpaceGray;
    // The colour is made as Lab and then turned into grey by hand, so the profile is cleared as
    // well. Component 1 is alpha for grey, which gives 1 + 1 + 2 x 4 = 10 bytes. The CMYK and
    // channel colours below start from copies of this one.
    gray.profile = DS::ProfilePtr();
    gray.components[0] = 0.25f;
    gray.components[1] = 0.75f;
    rows.push_back(colourRow("grey with alpha", gray, Le().u8(10).u8(1).f32(0.25f).f32(0.75f).b));
    DS::ColorExchange rgb(QColor(255, 51, 0));
    rows.push_back(colourRow("opaque RGB", rgb, Le().u8(14).u8(2).f32(1.0f).f32(0.2f).f32(0.0f).b));
    DS::ColorExchange cmyk = gray;
    cmyk.colorSpace = DS::ColorSpaceCMYK;
    for (int i = 0; i < 4; ++i) cmyk.components[i] = 0.125f * float(i + 1);
    // Component 4 is alpha for CMYK. At 1 it is left out, so an opaque CMYK colour has 18 bytes,
    // as many as Lab or RGB with alpha; the colour space byte is what tells them apart.
    cmyk.components[4] = 1.0f;
    rows.push_back(colourRow("opaque CMYK", cmyk, Le().u8(18).u8(3).f32(0.125f).f32(0.25f).f32(0.375f).f32(0.5f).b));
    DS::ColorExchange lab = DS::ColorExchange::fromLab(50, 0, 0);
    lab.components[3] = 0.5f;
    rows.push_back(colourRow("Lab with alpha", lab,
                             Le().u8(18).u8(4).f32(lab.components[0]).f32(lab.components[1]).f32(lab.components[2]).f32(0.5f).b));
    DS::ColorExchange channel = gray;
    // A colour of a single channel has no colour space. Its record puts the channel number, here
    // 14, between the space byte and the one float, which makes 1 + 1 + 1 + 4 = 7 bytes.
    channel.colorSpace = DS::ColorSpaceNone;
    channel.extra = DS::Channel(14);
    channel.components[0] = 0.5f;
    rows.push_back(colourRow("channel colour", channel, Le().u8(7).u8(0).u8(14).f32(0.5f).b));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12.0);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    font.setUnderline(true);
    font.setCapitalization(QFont::SmallCaps);
    // The weight is expected as the number that QFont::Bold has in the Qt in use. Italic and
    // underline share the last byte as the bits 1 and 2; size and capitals have fields of their
    // own.
    rows.push_back({"font", [font](FF::NemroFileStruct& f) { f.WriteFont(font); },
                    Le().utf16(QStringLiteral("DejaVu Sans")).f32(12.0f).u32(QFont::Bold).u8(QFont::SmallCaps).u8(1 | 2).b,
                    [](FF::BlockFileStruct& r, FF::NemroFileStruct& f) { f.WriteFont(r.ReadFont()); }});

    Nemro::SharedPtr<Doc::Shapes> shapes(new Doc::Shapes);
    {
        Doc::Shapes* s = shapes.exclusiveData();
        s->angle = 2.5f;
        s->scale = PointT<double>(2.0, 0.5);
        s->shear = PointT<double>(-1.0, 3.0);
        Doc::Shapes::PathPtr path(new Doc::Shape_Elements);
        path.exclusiveData()->moveTo(1, 2);
        path.exclusiveData()->lineTo(4.5, -2);
        path.exclusiveData()->SetCreateMode(Doc::Shape_Elements::CreateSubtract);
        s->rwPaths().push_back(path);
    }
    const int mode = int(Doc::Shape_Elements::CreateSubtract);
    // The kind of the second element and the convex flag are read from the path, so the row fixes
    // where they stand in the record and not which numbers they have.
    const int lineKind = shapes->Paths()[0]->Elements()[1].kind;
    rows.push_back({"shapes", [shapes](FF::NemroFileStruct& f) { f.WriteShapes(shapes); },
                    Le().f32(2.5f).f64(2.0).f64(0.5).f64(-1.0).f64(3.0).u32(1)
                        .u8(mode).u8(shapes->Paths()[0]->IsConvex() ? 1 : 0).u32(2)
                        .f64(1).f64(2).u8(0).f64(4.5).f64(-2).u8(lineKind).b,
                    [](FF::BlockFileStruct& r, FF::NemroFileStruct& f) {
                        Nemro::SharedPtr<Doc::Shapes> back(new Doc::Shapes);
                        r.ReadShapes(back);
                        f.WriteShapes(back);
                    }});

    DS::GradientData gradient;
    gradient.smoothness = 70;
    gradient.points.resize(2);
    gradient.points[0].position = 0.0f;
    gradient.points[0].color = QColor(255, 0, 0);
    gradient.points[0].opacity = 100;
    gradient.points[1].position = 1.0f;
    // The second stop has its colour switched off, and its colour record still follows. The record
    // of a stop thus has the same fields in both cases, and the colour is not lost when the switch
    // is off.
    gradient.points[1].colorEnabled = false;
    gradient.points[1].opacity = 40;
    gradient.points[1].color = QColor(0, 0, 255);
    rows.push_back({"gradient data", [gradient](FF::NemroFileStruct& f) { f.WriteGradientData(gradient); },
                    Le().u32(70).u32(2)
                        .f32(0.0f).u8(1).u8(gradient.points[0].opacityEnabled).u32(100).u8(14).u8(2).f32(1).f32(0).f32(0)
                        .f32(1.0f).u8(0).u8(gradient.points[1].opacityEnabled).u32(40).u8(14).u8(2).f32(0).f32(0).f32(1).b,
                    [](FF::BlockFileStruct& r, FF::NemroFileStruct& f) { f.WriteGradientData(r.ReadGradientData()); }});

    DS::GradientOverlayPolar overlay;
    // Each number is different, so that two fields in the wrong order show up in the bytes. The
    // integers and flags come first in the record, the four doubles after them.
    overlay.shape = 3;
    overlay.opacity = 80;
    overlay.extra = 7;
    overlay.reverse = true;
    overlay.offsetX = 0.25;
    overlay.offsetY = -0.5;
    overlay.angle = 135.0;
    overlay.scale = 1.5;
    rows.push_back({"gradient overlay", [overlay](FF::NemroFileStruct& f) { f.WriteGradientOverlay(overlay); },
                    Le().u32(80).u32(7).u8(1).u8(0).u8(3).f64(0.25).f64(-0.5).f64(135.0).f64(1.5).b,
                    [](FF::BlockFileStruct& r, FF::NemroFileStruct& f) { f.WriteGradientOverlay(r.ReadGradientOverlay()); }});

    auto* bc = new Doc::Adjustment_BrightnessContrast;
    bc->brightness = 12.5;
    bc->contrast = -30;
    rows.push_back(adjustmentRow("brightness/contrast", Doc::shared_ptr<Doc::Adjustment>(bc), Le().f64(12.5).f64(-30).b,
                                 [] { return new Doc::Adjustment_BrightnessContrast; }));
    auto* hs = new Doc::Adjustment_HueSaturation;
    Le hsBytes;
    {
        // The 49 floats rise in steps of 0.5 from 0.5 to 24.5, so no two are equal and a swapped
        // pair is found. The steps are exact in binary, which keeps the expected bytes free of
        // rounding.
        float v = 0.0f;
        for (auto& r : hs->params.ranges) {
            r.hue = v += 0.5f;
            r.saturation = v += 0.5f;
            r.lightness = v += 0.5f;
            hsBytes.f32(r.hue).f32(r.saturation).f32(r.lightness);
            for (float& p : r.positions) hsBytes.f32(p = v += 0.5f);
        }
    }
    ASSERT_EQ(hsBytes.b.size(), 49 * 4);
    rows.push_back(adjustmentRow("hue/saturation", Doc::shared_ptr<Doc::Adjustment>(hs), hsBytes.b,
                                 [] { return new Doc::Adjustment_HueSaturation; }));
    auto* th = new Doc::Adjustment_Threshold;
    th->level = 77;
    rows.push_back(adjustmentRow("threshold", Doc::shared_ptr<Doc::Adjustment>(th), Le().u32(77).b,
                                 [] { return new Doc::Adjustment_Threshold; }));
    auto* po = new Doc::Adjustment_Posterize;
    // SetParams takes the two inputs, while the record holds the members sampleStep and
    // simplePasses. The expected bytes are therefore read from the object after the call.
    po->SetParams(9, 3);
    rows.push_back(adjustmentRow("posterize", Doc::shared_ptr<Doc::Adjustment>(po),
                                 Le().u32(uint32_t(po->sampleStep)).u32(uint32_t(po->simplePasses)).b,
                                 [] { return new Doc::Adjustment_Posterize; }));
    auto* bw = new Doc::Adjustment_BlackAndWhite;
    bw->params.tintHue = 0.25f;
    bw->params.tintSaturation = 0.5f;
    bw->params.coloration = 0.75f;
    for (int i = 0; i < 6; ++i) bw->params.grayMix[i] = 0.1f * float(i);
    Le bwBytes;
    // The order in the record is coloration, hue, saturation and then the six grey weights, which
    // is not the order in which they are set above.
    bwBytes.f32(0.75f).f32(0.25f).f32(0.5f);
    for (int i = 0; i < 6; ++i) bwBytes.f32(0.1f * float(i));
    rows.push_back(adjustmentRow("black and white", Doc::shared_ptr<Doc::Adjustment>(bw), bwBytes.b,
                                 [] { return new Doc::Adjustment_BlackAndWhite; }));
    auto* lv = new Doc::Adjustment_Levels;
    lv->params = {{DS::Channel(3), {0.1f, 0.9f, 1.5f, 0.0f, 1.0f}}};
    rows.push_back(adjustmentRow("levels", Doc::shared_ptr<Doc::Adjustment>(lv),
                                 Le().u32(1).u32(3).f32(0.1f).f32(0.9f).f32(1.5f).f32(0.0f).f32(1.0f).b,
                                 [] { return new Doc::Adjustment_Levels; }));
    auto* cv = new Doc::Adjustment_Curves;
    DS::CurvesParam pen;
    pen.splineMode = false;
    pen.points = {{0.0f, 0.5f}};
    pen.curve = {0.25f, 0.75f};
    cv->params = {{DS::Channel(2), pen}};
    rows.push_back(adjustmentRow("curves", Doc::shared_ptr<Doc::Adjustment>(cv),
                                 Le().u32(1).u32(2).u8(0).u32(1).u32(2).f32(0.0f).f32(0.5f).f32(0.25f).f32(0.75f).b,
                                 [] { return new Doc::Adjustment_Curves; }));

    // Metadata value pieces: name, type word (bit 15 for a list), count, elements.
    auto valueRow = [](const char* name, QByteArray key, QVariant value, QByteArray expected) {
        return Row{name,
                   [key, value](FF::NemroFileStruct& f) {
                       Doc::MetaDataSection::Entry e;
                       e.name = key;
                       e.value = value;
                       f.WriteMetaDataValue(e);
                   },
                   expected,
                   [key](FF::BlockFileStruct& r, FF::NemroFileStruct& f) {
                       FF::TilesDump dump(&r);
                       Doc::MetaData meta;
                       ASSERT_TRUE(r.ReadMetaDataValue(dump, meta, QByteArray("/S")));
                       Doc::MetaDataSection::Entry e;
                       e.name = key;
                       e.value = meta.GetSection("/S")->GetValue(key.constData());
                       f.WriteMetaDataValue(e);
                   }};
    };
    rows.push_back(valueRow("bool", "B", true, Le().bytes("B").u16(1).u8(1).b));
    rows.push_back(valueRow("int", "A", 5, Le().bytes("A").u16(6).u32(5).b));
    // 4000000000 is above the largest signed 32-bit number, so it would come back negative if it
    // were read as an int.
    rows.push_back(valueRow("unsigned", "U", 4000000000u, Le().bytes("U").u16(7).u32(4000000000u).b));
    rows.push_back(valueRow("64-bit", "L", qlonglong(-7), Le().bytes("L").u16(8).u64(uint64_t(-7)).b));
    rows.push_back(valueRow("unsigned 64-bit", "M", qulonglong(1) << 40, Le().bytes("M").u16(9).u64(uint64_t(1) << 40).b));
    // A list has the type of its elements with bit 15 set: a double is 11, so a list of doubles is
    // 0x800B. A 16-bit count follows, and then the elements without a type of their own.
    rows.push_back(valueRow("double list", "G", QVariantList{1.5, 2.0}, Le().bytes("G").u16(0x800B).u16(2).f64(1.5).f64(2.0).b));
    rows.push_back(valueRow("bytes", "Y", QByteArray("ab"), Le().bytes("Y").u16(13).bytes("ab").b));
    // Bytes that hold a zero byte (an EXIF ComponentsConfiguration) go counted, whole.
    rows.push_back(valueRow("bytes with a zero", "Z", QByteArray("\x01\x02\x03\x00", 4),
                            Le().bytes("Z").u16(17).u32(4).raw(QByteArray("\x01\x02\x03\x00", 4)).b));
    rows.push_back(valueRow("byte list with a zero", "W", QVariantList{QByteArray("a"), QByteArray("\0b", 2)},
                            Le().bytes("W").u16(0x8011).u16(2).u32(1).raw("a").u32(2).raw(QByteArray("\0b", 2)).b));
    rows.push_back(valueRow("text", "T", QStringLiteral("nä"), Le().bytes("T").u16(14).utf16(QStringLiteral("nä")).b));
    rows.push_back(valueRow("colour", "C", QColor(255, 0, 51, 102),
                            Le().bytes("C").u16(15).u8(18).u8(2).f32(1.0f).f32(0.0f).f32(0.2f).f32(0.4f).b));
    // An opaque colour drops its alpha inside metadata too and is 14 bytes long, while the one
    // above has the alpha 102 / 255 = 0.4 and is 18 bytes long.
    rows.push_back(valueRow("opaque colour", "D", QColor(0, 255, 0), Le().bytes("D").u16(15).u8(14).u8(2).f32(0).f32(1).f32(0).b));
    rows.push_back(valueRow("colour list", "E", QVariantList{QColor(0, 0, 0), QColor(255, 255, 255)},
                            Le().bytes("E").u16(0x800F).u16(2).u8(14).u8(2).f32(0).f32(0).f32(0).u8(14).u8(2).f32(1).f32(1).f32(1).b));

    for (const Row& row : rows) {
        // Both sides are turned into hex so that a failure shows readable bytes, and the row's
        // name says which record it was.
        EXPECT_EQ(written(row.write).toHex(), row.expected.toHex()) << row.name;
        Reader r(row.expected);
        QByteArray again;
        QString error = errorOf([&] { again = written([&](FF::NemroFileStruct& f) { row.readAndWrite(*r.block, f); }); });
        EXPECT_TRUE(error.isEmpty()) << row.name << ": " << error.toStdString();
        EXPECT_EQ(again.toHex(), row.expected.toHex()) << row.name;
        // Equal bytes after reading and writing do not prove that the reader stopped in the right
        // place. Ending exactly at the size shows that data following this record would be read
        // from their proper start.
        EXPECT_EQ(r.block->Position(), r.block->Size()) << row.name << ": the reader took every byte";
    }
}

// A colour value comes back as the colour it was, in a whole file and inside a list.
// Stop opacities are percentages: a file's values outside 0..100 are read as the nearest end, so
// the drawn alpha of an 8-bit plane is full or none, not the value wrapped past 255 or below 0.
// Counted bytes whose count runs past their piece are refused before anything of that size is
// taken; a count the piece holds reads whole.
TEST(NativeRecords, CountedBytesStayInsideTheirPiece)
{
    // The piece holds three bytes after the count. 3 is the exact fit, 4 is one too many, and
    // 0xFFFFFFFF would be -1 as a signed number and so must not slip past the comparison. The zero
    // at the start of the data shows that the count decides and not a terminator.
    for (const uint32_t count : {3u, 4u, 0xFFFFFFFFu}) {
        Reader r(Le().bytes("Z").u16(17).u32(count).raw(QByteArray("\0ab", 3)).b);
        FF::TilesDump dump(r.block.get());
        Doc::MetaData meta;
        bool read = false;
        const QString error = errorOf([&] { read = r.block->ReadMetaDataValue(dump, meta, QByteArray("/S")); });
        if (count == 3) {
            EXPECT_TRUE(read);
            EXPECT_EQ(meta.GetSection("/S")->GetValue("Z").toByteArray(), QByteArray("\0ab", 3));
        } else {
            EXPECT_EQ(error, QStringLiteral("Damaged file!")) << count;
        }
    }
}

TEST(NativeRecords, GradientStopOpacitiesAreClamped)
{
    Le bytes;
    bytes.u32(100).u32(3);
    // The three stops lie at 0, 0.5 and 1 and are otherwise equal. Without limits 101 percent of
    // 255 would be 257, which is 1 in a byte, and the end stops would be drawn nearly transparent.
    const uint32_t opacities[3] = {101, uint32_t(-5), 250};
    for (int i = 0; i < 3; ++i) bytes.f32(0.5f * float(i)).u8(1).u8(1).u32(opacities[i]).u8(14).u8(2).f32(1).f32(0).f32(0);
    Reader r(bytes.b);
    const DS::GradientData g = r.block->ReadGradientData();
    ASSERT_EQ(g.points.size(), 3u);
    EXPECT_EQ(g.points[0].opacity, 100);
    EXPECT_EQ(g.points[1].opacity, 0);
    EXPECT_EQ(g.points[2].opacity, 100);

    // The odd width puts the centre of pixel 500 at 500.5 / 1001 = 0.5, exactly on the middle
    // stop. Its alpha may be 1 instead of 0 to allow for rounding.
    const int w = 1001;
    DS::PixelPlane plane(DS::ChannelSet{DS::Red, DS::Green, DS::Blue, DS::Alpha}, DS::TypeUInt8, SizeT<int>(w, 1));
    DS::GradientOverlayPoints placement;
    placement.start = PointT<double>(0, 0);
    placement.end = PointT<double>(w, 0);
    DS::DrawGradient(&plane, g, placement, DS::tRegion<int>(plane.bounds()), nullptr, 0, nullptr);
    std::vector<uint8_t> alpha(static_cast<size_t>(w));
    DS::getData(*plane.channelReadOnly(DS::Alpha), RectT<int>(0, 0, w, 1), alpha.data(), unsigned(w));
    EXPECT_EQ(alpha[0], 255);
    EXPECT_LE(alpha[size_t(w / 2)], 1);
    EXPECT_EQ(alpha[size_t(w - 1)], 255);
}

TEST(NativeRecords, ColourValuesSurviveASave)
{
    const FF::FileFormatNemro format;
    Built built = buildDocument(DS::ColorSpaceRGB, DS::TypeUInt8, false, SizeT<int>(9, 7));
    {
        // The metadata are copied before they are changed, because the second snapshot was made
        // from the first document and refers to the same object. The copy goes back into the first
        // snapshot alone.
        Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData(*built.snapshots.records[0].document->GetMetaData()));
        built.snapshots.records[0].document->SetMetaData(meta);
        auto& s = meta->rwGetSection("/NEMRO");
        s.ExclusiveData();
        s->SetValue("GuideColor", QColor(10, 200, 30, 128));
        s->SetValue("Swatches", QVariantList{QColor(Qt::red), QColor(Qt::blue)});
    }
    QByteArray bytes = saveHistory(format, built);
    QBuffer buffer(&bytes);
    Doc::snapshots_t loaded;
    ASSERT_TRUE(format.LoadData(&buffer, loaded, nullptr)) << format.LastError().toStdString();
    const auto& section = loaded.records[0].document->GetMetaData()->GetSection("/NEMRO");
    ASSERT_TRUE(section);
    const QVariant colour = section->GetValue("GuideColor");
    // The type is asserted as well, since a colour that came back as text could still be converted
    // to a QColor by the next line.
    ASSERT_EQ(colour.userType(), int(QMetaType::QColor));
    EXPECT_EQ(colour.value<QColor>(), QColor(10, 200, 30, 128));
    const QVariantList list = section->GetValue("Swatches").toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(list[1].value<QColor>(), QColor(Qt::blue));
}

}  // namespace NativeTestLocal

namespace NativeTestLocal {

// Feeds the input to a program and returns its standard output. An empty result stands for a
// failure, whether the program did not start or ended with an exit code other than 0.
QByteArray runTool(const QString& program, const QStringList& args, const QByteArray& input)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(20000)) return QByteArray();
    p.write(input);
    // Closing the channel gives the program its end of input. Without it a program that reads
    // until the end would wait, and so would the next line until its time limit.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// A file of the native layout built from the pieces of `source` (a saved file): its root header
// and pieces without its own thumbnail, `extra` pieces after them, and a new root table.
QByteArray rebuiltWith(const QByteArray& source, const std::vector<std::pair<uint32_t, QByteArray>>& extra)
{
    // The signature of eight bytes is cut off, since the root block starts behind it. Offsets in
    // its table do not count the two-byte root header, so a piece lies at 10 + offset in the file.
    Reader r(source.mid(8));
    const auto table = r.block->ReadTable();
    QByteArray out = source.left(10);
    std::vector<std::pair<uint32_t, uint64_t>> entries;
    for (const auto& e : table) {
        // The file's own pixel-plane thumbnail is left out. A caller that wants to keep it has to
        // cut it out first and pass it in with the extra pieces.
        if (e.tag == 0x800013) continue;
        out += source.mid(int(10 + e.offset), int(e.length));
        entries.emplace_back(e.tag, e.length);
    }
    for (const auto& [tag, bytes] : extra) {
        out += bytes;
        entries.emplace_back(tag, uint64_t(bytes.size()));
    }
    Le t;
    // The entries have the short form with a 32-bit length, so the pieces must be below 4 GB and
    // the tags must leave bit 31 clear.
    for (const auto& [tag, length] : entries) t.u32(tag).u32(uint32_t(length));
    // Checksum and size are worked out before either is appended, since t.b grows with them. The
    // checksum covers the entries alone, and the size is theirs plus the four bytes of the
    // checksum.
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(t.b.constData()), uInt(t.b.size()));
    const uint32_t tableSize = uint32_t(t.b.size() + 4);
    t.u32(crc).u32(tableSize);
    return out + t.b;
}

// The root reader opens every piece of its table: a piece of a tag it does not know is passed
// over, an empty one of any tag makes the file damaged.
TEST(NativeFormat, EmptyRootPiecesAreRefusedUnknownOnesPassedOver)
{
    const FF::FileFormatNemro format;
    const QByteArray bytes = saveHistory(format, buildDocument(DS::ColorSpaceRGB, DS::TypeUInt8, false, SizeT<int>(9, 7)));
    for (const uint32_t tag : {0x800008u, 0x17u}) {
        // The same tag is tried with one byte and with none, so the difference in the result comes
        // from the length and not from the tag.
        for (const QByteArray& payload : {QByteArray("x"), QByteArray()}) {
            QByteArray file = rebuiltWith(bytes, {{tag, payload}});
            QBuffer buffer(&file);
            Doc::snapshots_t loaded;
            const bool ok = format.LoadData(&buffer, loaded, nullptr);
            if (payload.isEmpty()) {
                EXPECT_FALSE(ok) << tag;
                EXPECT_EQ(format.LastError(), QStringLiteral("Invalid block size!")) << tag;
            } else {
                EXPECT_TRUE(ok) << tag << format.LastError().toStdString();
                EXPECT_EQ(loaded.records.size(), 2u) << tag;
            }
        }
    }
}

// A JPEG thumbnail piece (written by older versions) gives the sizes and the thumbnail; a
// pixel-plane thumbnail beside it wins; a damaged one is an error, not a crash.
TEST(NativeFormat, JpegThumbnailPieceIsRead)
{
    const FF::FileFormatNemro format;
    // The merged image: mid grey.
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8, SizeT<int>(90, 40));
    // Mid grey has neither a red nor a blue side. A thumbnail drawn from the merged image can thus
    // be told from the JPEG one by its colour alone.
    for (DS::Channel id : plane.channelSet(DS::FilterAll)) {
        std::vector<uint8_t> grey(90 * 40, 128);
        DS::setData(*plane.channelReadWrite(id), plane.bounds(), grey.data(), 90);
    }
    auto save = [&](bool thumbnail) {
        FF::SaveOptionsPtr options = format.CreateNativeSaveOptions(DS::ColorSpaceRGB, -1, plane.size(), format.GetBaseCaps(), {});
        static_cast<FF::FileSaveOptionsNemro*>(options.get())->writeThumbnail = thumbnail;
        format.FinalizeSaveOptions(options, plane, DS::ProfilePtr(), Doc::shared_ptr<Doc::MetaData>());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        options->device = &buffer;
        EXPECT_TRUE(format.Save(options, nullptr));
        return bytes;
    };
    // The JPEG: left half red, right half blue, 64 x 48, made by cjpeg.
    QByteArray ppm("P6\n64 48\n255\n");
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ppm += x < 32 ? QByteArray("\xff\x00\x00", 3) : QByteArray("\x00\x00\xff", 3);
    const QByteArray jpeg = runTool(QStringLiteral("cjpeg"), {QStringLiteral("-quality"), QStringLiteral("95")}, ppm);
    ASSERT_FALSE(jpeg.isEmpty()) << "cjpeg (libjpeg-turbo-progs) is needed";

    QByteArray file = rebuiltWith(save(false), {{0x800003, jpeg}});
    QBuffer buffer(&file);
    const QList<SizeT<int>> sizes = format.GetThumbnailSizes(&buffer);
    ASSERT_EQ(sizes.size(), 2) << format.LastError().toStdString();
    EXPECT_EQ(sizes[0], SizeT<int>(90, 40));
    EXPECT_EQ(sizes[1], SizeT<int>(64, 48));
    // Samples the middle row at one eighth and seven eighths of the width, well away from the
    // seam, where reduction and JPEG chroma mix the two colours. The limits of 200 and 60 leave
    // room for the loss of the JPEG coding.
    auto isRedThenBlue = [](const QImage& image) {
        if (image.isNull()) return false;
        const QColor left = image.pixelColor(image.width() / 8, image.height() / 2);
        const QColor right = image.pixelColor(image.width() * 7 / 8, image.height() / 2);
        return left.red() > 200 && left.blue() < 60 && right.blue() > 200 && right.red() < 60;
    };
    QImage small;
    ASSERT_TRUE(format.LoadThumbnail(&buffer, small, 32, nullptr)) << format.LastError().toStdString();
    EXPECT_TRUE(isRedThenBlue(small));
    EXPECT_EQ(std::max(small.width(), small.height()), 32);
    // Above 256 the merged image is rendered.
    QImage large;
    ASSERT_TRUE(format.LoadThumbnail(&buffer, large, 300, nullptr));
    // Here the answer has to be grey: the stored JPEG of 64 x 48 is too small for this request and
    // must not be enlarged in place of rendering the image.
    EXPECT_FALSE(isRedThenBlue(large));
    // The loads read it at 160.
    DS::PixelPlane back;
    DS::ProfilePtr profile;
    Doc::shared_ptr<Doc::MetaData> meta;
    QImage thumbnail;
    ASSERT_TRUE(format.LoadPlane(&buffer, back, profile, meta, &thumbnail, nullptr)) << format.LastError().toStdString();
    EXPECT_TRUE(isRedThenBlue(thumbnail));
    // The thumbnail piece must not affect the image itself, so the plane is still compared sample
    // for sample.
    EXPECT_TRUE(samePlane(back, plane));

    // With the pixel-plane thumbnail as well, that one is used.
    QByteArray both = save(true);
    {
        Reader r(both.mid(8));
        const auto table = r.block->ReadTable();
        // The code below takes the first piece for the thumbnail, so the test makes sure of that
        // before it cuts the bytes out.
        ASSERT_EQ(table.front().tag, 0x800013u);
        const QByteArray own = both.mid(int(10 + table.front().offset), int(table.front().length));
        // rebuiltWith drops the thumbnail from its source, so the piece is handed back as an extra
        // one, next to the JPEG. The file then has both, and the sizes are those of the image and
        // the two thumbnails.
        both = rebuiltWith(both, {{0x800013, own}, {0x800003, jpeg}});
    }
    QBuffer bothBuffer(&both);
    EXPECT_EQ(format.GetThumbnailSizes(&bothBuffer).size(), 3);
    QImage fromPlane;
    ASSERT_TRUE(format.LoadThumbnail(&bothBuffer, fromPlane, 32, nullptr)) << format.LastError().toStdString();
    EXPECT_FALSE(isRedThenBlue(fromPlane));

    // A cut JPEG stream, or one that is not JPEG at all.
    for (const QByteArray& bad : {jpeg.left(40), QByteArray(300, 'x')}) {
        QByteArray damaged = rebuiltWith(save(false), {{0x800003, bad}});
        QBuffer b(&damaged);
        QImage image;
        // The results of these two calls are left open, since they may refuse the file or do
        // without the thumbnail; they just have to return. The load below, which asks for the
        // thumbnail too, has to fail with a message.
        format.LoadThumbnail(&b, image, 32, nullptr);
        format.GetThumbnailSizes(&b);
        EXPECT_FALSE(format.LoadPlane(&b, back, profile, meta, &thumbnail, nullptr));
        EXPECT_FALSE(format.LastError().isEmpty());
    }
}

// The quick metadata read: the current snapshot's metadata, the document's "NEMRO" values merged
// over it, the resolution defaults and the file hint; no pixel is needed.
TEST(NativeFormat, LoadMetaInfoReadsTheCurrentSnapshotsMetadata)
{
    const FF::FileFormatNemro format;
    Built built = buildDocument(DS::ColorSpaceRGB, DS::TypeUInt8, false, SizeT<int>(33, 21));
    {
        Doc::shared_ptr<Doc::MetaData> second(new Doc::MetaData(*built.snapshots.records[0].document->GetMetaData()));
        // The copied metadata still share their sections with the first snapshot. Exclusive access
        // comes first, so that the 6 is set for the second snapshot while the first keeps its 5.
        second->rwGetSection("/NEMRO").ExclusiveData();
        second->rwGetSection("/NEMRO")->SetValue("Count", 6);
        built.snapshots.records[1].document->SetMetaData(second);
        // The document-wide values are chosen to collide: "Name" exists in the snapshots with
        // another text, and the resolution of 300 stands in a section that is not "/NEMRO". The
        // checks below show which of them reach the result.
        built.snapshots.metadata->rwGetSection("/NEMRO")->SetValue("Name", QStringLiteral("whole"));
        auto& stdSection = built.snapshots.metadata->rwGetSection("/STD");
        stdSection.ExclusiveData();
        stdSection->SetValue("XResolution", 300.0);
    }
    for (int current : {0, 1}) {
        built.snapshots.activeIndex = current;
        // The history is saved again for each choice, because the index of the current snapshot is
        // part of what is written.
        QByteArray bytes = saveHistory(format, built);
        QBuffer buffer(&bytes);
        Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
        ASSERT_TRUE(format.LoadMetaInfo(&buffer, meta)) << format.LastError().toStdString();
        const auto& own = meta->GetSection("/NEMRO");
        ASSERT_TRUE(own);
        EXPECT_EQ(own->GetValue("Count").toInt(), current == 0 ? 5 : 6);    // the snapshot's
        EXPECT_EQ(own->GetValue("Name").toString(), QStringLiteral("whole"));  // the document's replaces it
        EXPECT_EQ(own->GetValue("Whole").toInt(), 3);                        // the document's added
        EXPECT_TRUE(own->GetValue("Flag").toBool());
        ASSERT_TRUE(meta->GetSection("/EXIF"));
        EXPECT_EQ(meta->GetSection("/EXIF")->GetValue("Make").toString(), QStringLiteral("Maker"));
        const auto& std_ = meta->GetSection("/STD");
        ASSERT_TRUE(std_);
        // The 300 in the document-wide "/STD" section does not arrive, since only "/NEMRO" is
        // merged from there. The snapshot has no resolution either, so the default of 72 applies,
        // with the unit 2.
        EXPECT_EQ(std_->GetValue("XResolution").toDouble(), 72.0);
        EXPECT_EQ(std_->GetValue("ResolutionUnit").toInt(), 2);
        EXPECT_EQ(std_->GetValue("Width").toInt(), 33);
        EXPECT_EQ(std_->GetValue("Height").toInt(), 21);
        EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("Nemro"));
    }
    // No metadata handle, a file that is not ours, a cut file: false.
    QByteArray bytes = saveHistory(format, built);
    QBuffer buffer(&bytes);
    Doc::shared_ptr<Doc::MetaData> none;
    EXPECT_FALSE(format.LoadMetaInfo(&buffer, none));
    // Three bytes less tear the size word at the end of the file, so the root table cannot be
    // found.
    QByteArray cut = bytes.left(bytes.size() - 3);
    QBuffer cutBuffer(&cut);
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    EXPECT_FALSE(format.LoadMetaInfo(&cutBuffer, meta));
    EXPECT_FALSE(format.LastError().isEmpty());
}

}  // namespace NativeTestLocal

namespace NativeTestLocal {

// A text block whose stored length asks for more units than its data decode to: the layer is
// kept without its text and the load warns that the text was left out (a save would lose it);
// the whole block reads without a warning. The file tool prints the warning.
TEST(NativeFormat, ADamagedTextBlockIsAWarning)
{
    const FF::FileFormatNemro format;
    const Built built = buildDocument(DS::ColorSpaceRGB, DS::TypeUInt8, true, SizeT<int>(6, 5));
    QString html;
    for (const auto& layer : built.snapshots.records[0].document->Root()->GetChildren())
        if (layer->Type() == Doc::LayerTypeText)
            html = static_cast<const Doc::TextLayer&>(*layer).DataHolder()->document->toHtml();
    ASSERT_FALSE(html.isEmpty());
    const QByteArray whole = saveHistory(format, built, false);
    QByteArray block;
    {
        QBuffer b(&block);
        b.open(QIODevice::WriteOnly);
        // The same HTML is written once more by itself so that its bytes can be searched for in
        // the saved file. This works because the same text gives the same bytes on each write.
        FF::NemroFileStruct f(&b);
        f.WriteTextBlock(html);
    }
    const int at = whole.indexOf(block);
    ASSERT_GE(at, 0);
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "whole");
        QByteArray bytes = whole;
        if (damaged) {
            // The length field: two bytes (one unit) more than the data hold.
            const QByteArray original = bytes.mid(at, 4);
            uint32_t length = uint32_t(uint8_t(original[0])) | uint32_t(uint8_t(original[1])) << 8 |
                     uint32_t(uint8_t(original[2])) << 16 | uint32_t(uint8_t(original[3])) << 24;
            // The field counts bytes of UTF-16, two for each unit. The assertion makes sure that
            // the place found really is the length field before it is changed.
            ASSERT_EQ(length, uint32_t(html.size() * 2)) << "little-endian length";
            // One unit too many is the smallest damage that the decoder can notice. The tables and
            // their checksums are untouched, so the load gets as far as the text itself.
            length += 2;
            for (int k = 0; k < 4; ++k) bytes[at + k] = char(length >> (8 * k));
        }
        if (damaged && !qEnvironmentVariable("NATIVE_FUZZ_SEEDS").isEmpty()) {
            QFile seed(qEnvironmentVariable("NATIVE_FUZZ_SEEDS") + QStringLiteral("/text-block-damaged.nemro"));
            ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
            seed.write(bytes);
        }
        QBuffer buffer(&bytes);
        Doc::snapshots_t loaded;
        // Warnings are kept by the format object, which serves both passes, and the check below
        // compares the whole list. It is emptied so that it holds the messages of this load alone.
        format.ClearWarnings();
        ASSERT_TRUE(format.LoadData(&buffer, loaded, nullptr)) << format.LastError().toStdString();
        const Doc::TextLayer* text = nullptr;
        for (const auto& layer : loaded.records[0].document->Root()->GetChildren())
            if (layer->Type() == Doc::LayerTypeText) text = static_cast<const Doc::TextLayer*>(layer.get());
        ASSERT_TRUE(text);
        EXPECT_EQ(text->DataHolder()->document->toPlainText().isEmpty(), damaged);
        // The load still succeeds, so this warning is how the caller learns that the text is gone.
        // It names the layer, as a document can have several text layers.
        EXPECT_EQ(format.Warnings(), damaged ? QStringList{QStringLiteral("The damaged text of the text layer \"Text\" was left out.")}
                                             : QStringList{});
        const QString quorvaneFile = QStringLiteral(QUORVANE_FILE);
        // The tool is run for the damaged file alone; the undamaged pass ends here.
        if (!damaged || quorvaneFile.isEmpty() || !QFile::exists(quorvaneFile)) continue;
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("damaged-text.nemro"));
        {
            QFile f(in);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        QProcess p;
        p.start(quorvaneFile, {QStringLiteral("convert"), in, dir.filePath(QStringLiteral("out.psd"))});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(p.readAllStandardError().contains("warning: The damaged text of the text layer \"Text\" was left out."));
    }
}

}  // namespace NativeTestLocal

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/TileDescriptor.h"

namespace NativeTestLocal {

// A progress object that calls a function of the test after each report. Both forms of done are
// overridden, so a step is seen whichever the loader uses, and done(count) is one step whatever
// its count is.
class SteppedProgress : public DS::ProgressData {
public:
    std::function<void()> onStep;
    void done() override
    {
        // The base class counts first, then the hook runs, still inside the call and on the thread
        // that reported the step. The hook can therefore look at the state at that moment or ask
        // for a stop.
        DS::ProgressData::done();
        if (onStep) onStep();
    }
    void done(int64_t count) override
    {
        DS::ProgressData::done(count);
        if (onStep) onStep();
    }
};

// A channel's tiles report a progress step each as they are decoded: on one thread the tiles
// alive grow by one from step to step of the first channel (not all 100 decoded before its first
// step), and there is a step for every tile; a stop at the first step ends the load.
TEST(NativeFormat, TilesStepTheProgressAsTheyDecode)
{
    const FF::FileFormatNemro format;
    const Built built = buildDocument(DS::ColorSpaceRGB, DS::TypeUInt8, true, SizeT<int>(640, 640));
    const QByteArray bytes = saveHistory(format, built, false);
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        // The thread count is a setting of the whole program, so the old value is kept here and
        // put back at the end of each pass.
        const int before = DS::workThreadCount();
        DS::setWorkThreadCount(threads);
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Doc::shared_ptr<Doc::MetaData> metadata(new Doc::MetaData);
        SteppedProgress progress;
        // With four threads the steps can arrive at the same time, so the counters are changed
        // under a lock.
        std::mutex m;
        int steps = 0;
        int64_t tilesAtFirstStep = -1, tilesDecodedBetween = -1;
        // Other tiles are alive already, those of the built document among them. The counts below
        // are taken relative to this number so that they show the tiles of this load alone.
        const int64_t tilesBefore = DS::TileDescriptor::liveCount();
        progress.onStep = [&] {
            std::lock_guard<std::mutex> lock(m);
            ++steps;
            if (steps == 1) tilesAtFirstStep = DS::TileDescriptor::liveCount() - tilesBefore;
            // Counted from the first step and not from the start, so that tiles made before it do
            // not matter. On one thread step 50 comes 49 tiles after step 1; if the channel were
            // decoded in one go before reporting, the difference would be 0.
            if (steps == 50) tilesDecodedBetween = DS::TileDescriptor::liveCount() - tilesBefore - tilesAtFirstStep;
        };
        ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, metadata, nullptr, &progress)) << format.LastError().toStdString();
        // Four channels of 100 tiles.
        EXPECT_GE(steps, 400);
        // The first channel's tiles decode between its steps 1 and 50 (one a step).
        if (threads == 1) EXPECT_EQ(tilesDecodedBetween, 49);
        SteppedProgress stopping;
        // The stop is asked for from within the first step, as a user would do during a load. The
        // loader has to notice it and fail with its own message, so that the caller can tell it
        // from a damaged file.
        stopping.onStep = [&] { stopping.setStop(true); };
        QByteArray again = bytes;
        QBuffer b(&again);
        EXPECT_FALSE(format.LoadPlane(&b, plane, profile, metadata, nullptr, &stopping));
        EXPECT_EQ(format.LastError(), QStringLiteral("Canceled by user"));
        DS::setWorkThreadCount(before);
    }
}

}  // namespace NativeTestLocal
