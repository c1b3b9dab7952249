// The PSD and PSB writer: layered documents and flat planes of every mode and depth saved and
// read back by our reader bit for bit, the layout details other readers rely on, files read by
// ImageMagick to the same layers and pixels, and failed saves that report an error.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FullDevice.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptions.h"
#include "formats/psd/PathOptions.h"
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdEngineData.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerVisitor.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Shapes.h"
#include "document/layers/ShapesLayer.h"

#include "GimpBatch.h"

namespace PsdWriteTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

// A deterministic sample of channel `c` at (x, y); transparency never reaches 0 so that a
// layer's opaque bounds are its whole plane.
double sample(int c, int x, int y, int seed, DS::ChannelType type, bool alpha)
{
    // Neighbouring pixels differ by 7 along a row and 13 down a column, channels by 37 and seeds
    // by 101, so a plane shifted by a pixel, transposed, or stored under the wrong channel or
    // layer gives different numbers. With c 0, x 1, y 2 and seed 1, v is 7 + 26 + 0 + 101 = 134.
    const long v = long(x) * 7 + long(y) * 13 + long(c) * 37 + long(seed) * 101;
    switch (type) {
    // Colour covers 0 to 255, alpha 1 to 255. For v = 134 the colour sample is 134 and the alpha
    // sample 135.
    case DS::TypeUInt8: return alpha ? 1 + v % 255 : v % 256;
    // Multiplying by 257 alone would give a sample two equal bytes for v below 256, and swapped
    // bytes would go unnoticed. Adding x or y breaks that symmetry: v = 134 at y = 2 gives 34438 +
    // 2 = 34440, which is 0x8688.
    case DS::TypeUInt16: return alpha ? 1 + (v * 257 + x) % 65535 : (v * 257 + y) % 65536;
    // Both quotients stay within 0..1 and reach 1 exactly: colour runs from 0/999 to 999/999,
    // alpha from 1/999 to 999/999. A double or float plane shares this branch, and fill narrows
    // the value to the plane's own type.
    default: return alpha ? (1 + v % 999) / 999.0 : (v % 1000) / 999.0;
    }
}

// Writes the pattern of sample into the colour channels and, where the plane has one, the alpha
// channel. The same plane type, size and seed give the same contents again, so tests choose
// different seeds for planes that must be told apart.
void fill(DS::PixelPlane& plane, int seed)
{
    const int w = plane.width(), h = plane.height();
    const int type = plane.colorChannelType();
    // The colour and alpha channels are walked together here; the test against DS::Alpha below
    // picks the range without 0 for transparency.
    for (DS::Channel id : plane.channelSet(DS::ChannelFilter(3))) {
        DS::DataChannel* c = plane.channelWriteOnly(id);
        std::vector<unsigned char> row(size_t(w) * 8);  // room for samples of every type, doubles too
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The channel's own identifier serves as the index c of the pattern, not its
                // position in the set, so a channel keeps its values whatever other channels the
                // plane has.
                const double v = sample(int(id), x, y, seed, type, id == DS::Alpha);
                if (type == DS::TypeUInt8) row[size_t(x)] = uint8_t(v);
                else if (type == DS::TypeUInt16) reinterpret_cast<uint16_t*>(row.data())[x] = uint16_t(v);
                else if (type == DS::TypeDouble) reinterpret_cast<double*>(row.data())[x] = v;
                else reinterpret_cast<float*>(row.data())[x] = float(v);
            }
            // The row buffer is handed over as a rectangle one pixel high and reused for the next
            // row, so the memory needed is one row of the widest sample type, 8 bytes a pixel.
            DS::setData(*c, RectT<int>(0, y, w, y + 1), row.data(), unsigned(row.size()));
        }
    }
}

// Reads one sample in the channel's own units: 0..255, 0..65535 or the float as it is. The last
// branch reads 4 bytes as a float, so the channel must hold 8-bit, 16-bit or float samples; a
// plane of doubles has to be converted before its samples are compared through this function.
double at(const DS::DataChannel& c, int x, int y)
{
    // Room for the widest sample. The bytes are copied out with memcpy below because a byte array
    // gives no guarantee of the alignment a uint16_t or float needs.
    unsigned char buf[8] = {};
    DS::getData(c, RectT<int>(x, y, x + 1, y + 1), buf, 8);
    switch (c.type()) {
    case DS::TypeUInt8: return buf[0];
    case DS::TypeUInt16: { uint16_t v; std::memcpy(&v, buf, 2); return v; }
    default: { float v; std::memcpy(&v, buf, 4); return v; }
    }
}

// Mismatching samples of two planes over their common channels (sizes must be equal).
int mismatches(const DS::PixelPlane& a, const DS::PixelPlane& b)
{
    // The negative results are no counts: -1 is a different size, -2 a channel missing in b, -3 a
    // different sample type. Callers compare with 0, so each of them fails the test and the number
    // in the message says which it was.
    if (a.size() != b.size()) return -1;
    int bad = 0;
    // The channels are those of a. A channel that b has in addition is not noticed, so the plane
    // that was saved goes first.
    for (DS::Channel id : a.channelSet(DS::ChannelFilter(3))) {
        const DS::DataChannel* ca = a.channelReadOnly(id);
        const DS::DataChannel* cb = b.channelReadOnly(id);
        if (!cb) return -2;
        if (ca->type() != cb->type()) return -3;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
            {
                const double va = at(*ca, x, y), vb = at(*cb, x, y);
                // NaN is unequal to itself, so two NaN samples need their own test to count as
                // equal. Infinities and signed zeros go through the plain comparison, where -0.0
                // equals 0.0.
                if (!(va == vb || (std::isnan(va) && std::isnan(vb)))) ++bad;
            }
    }
    return bad;
}

// Mismatching samples of a merged image read back, against the plane it was saved from: where the
// plane has transparency the file holds its colour matted with white (white + (colour - white)
// x alpha, rounded; white is no ink for CMYK and the middle for the a and b of Lab), and the
// reader takes the matte off again (white stays where alpha is 0). Without alpha the samples come
// back exactly.
int mergedMismatches(const DS::PixelPlane& saved, const DS::PixelPlane& loaded)
{
    const DS::DataChannel* alpha = saved.channelReadOnly(DS::Alpha);
    // Without alpha there is no matte, and the comparison is the exact one, with its three
    // negative codes.
    if (!alpha) return mismatches(saved, loaded);
    if (saved.size() != loaded.size()) return -1;
    // The colour space is taken from the colour channels alone, because it decides what white
    // means for each of them.
    const DS::ColorSpace space = saved.channelSet(DS::ChannelFilter(1)).colorSpace();
    const int type = saved.colorChannelType();
    // The sample value that stands for 1.0. Alpha is divided by it before it is used as a factor,
    // and integer colours are clamped to it.
    const double top = type == DS::TypeUInt8 ? 255.0 : type == DS::TypeUInt16 ? 65535.0 : 1.0;
    const bool integer = type != DS::TypeFloat;
    int bad = 0;
    // Position of the channel in the set. For Lab it separates the first channel, whose white is
    // the top value, from the two after it, whose white is the middle.
    int k = 0;
    for (DS::Channel id : saved.channelSet(DS::ChannelFilter(3))) {
        const DS::DataChannel* a = saved.channelReadOnly(id);
        const DS::DataChannel* b = loaded.channelReadOnly(id);
        if (!b) return -2;
        const bool colour = id != DS::Alpha;
        // In Lab the middle is 128 * 256 / 256 = 128 for 8 bits and 128 * 65536 / 256 = 32768 for
        // 16 bits; a plain half of top would be 127.5 and 32767.5, values no integer sample can
        // hold.
        const double white = space == DS::ColorSpaceCMYK                ? 0.0
                             : space == DS::ColorSpaceLab && k > 0 ? (integer ? 128.0 * (top + 1) / 256.0 : 0.5)
                                                                   : top;
        ++k;
        for (int y = 0; y < saved.height(); ++y)
            for (int x = 0; x < saved.width(); ++x) {
                double expect = at(*a, x, y);
                if (colour) {
                    // Alpha as a fraction. The clamp matters for float planes, whose samples may
                    // lie outside 0..1.
                    const double al = std::clamp(at(*alpha, x, y) / top, 0.0, 1.0);
                    // Repeats what a round trip through the file does to a colour, rounding
                    // included. For 8-bit RGB with colour 100 and alpha 128: 255 - 155 * 0.502 =
                    // 177.2, stored as 177, and taking the matte off gives 99.6, so 100 again.
                    // With alpha 11 the same colour is stored as 248 and comes back as 93, and 93
                    // is what is expected.
                    double m = white + (expect - white) * al;
                    // Integer samples round to the nearest whole number, and float samples lose
                    // what a 32-bit float cannot keep, which is why the double goes through float
                    // here before it is un-matted.
                    m = integer ? std::floor(m + 0.5) : double(float(m));
                    if (al > 0) {
                        // Floats come back as they were, outside 0..1 too.
                        expect = white + (m - white) / al;
                        // Rounded a second time because the reader's result is again an integer
                        // sample. The clamp keeps the value within the sample range before
                        // rounding.
                        if (integer) expect = std::floor(std::clamp(expect, 0.0, top) + 0.5);
                    } else {
                        // With alpha 0 the product above is 0 and m is white itself. The original
                        // colour cannot be recovered, and the division by alpha must not be
                        // reached.
                        expect = m;
                    }
                }
                const double got = at(*b, x, y);
                // Integer samples and every alpha sample must match exactly. Float colours were
                // multiplied and divided by alpha, so they are allowed a difference of 1e-5.
                const double tolerance = integer || !colour ? 0.0 : 1e-5;
                if (!(std::fabs(got - expect) <= tolerance || (std::isnan(got) && std::isnan(expect)))) ++bad;
            }
    }
    return bad;
}

DS::ChannelSet channelsOf(DS::ColorSpace space, bool alpha) { return DS::ChannelSet::standardChannels(space, alpha); }

// The rectangle is in document coordinates: its size becomes the size of the plane, its corner the
// offset of the layer. It may start at negative coordinates or reach past the document. The layer
// has alpha, with opaque or partly opaque samples throughout, so its stored bounds should be r
// itself.
Doc::shared_ptr<Doc::Layer> raster(DS::ColorSpace space, DS::ChannelType type, RectT<int> r, const QString& name,
                                   int mode, float opacity, int seed)
{
    DS::PixelPlane::shared_ptr_t plane(new DS::PixelPlane(channelsOf(space, true), type, r.size()));
    fill(*plane.exclusiveData(), seed);
    auto* l = new Doc::RasterLayer;
    l->SetName(name);
    l->SetPlane(plane);
    l->SetOffset(PointT<int>(r.left, r.top));
    l->SetBlendChannels(channelsOf(space, true));
    l->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner(mode, opacity)));
    // The shared pointer takes over the layer created with new above; nothing else owns it until
    // it is added to a document.
    return Doc::shared_ptr<Doc::Layer>(l);
}

// Returns the identifier of the new layer, which later calls pass as parent or below. Parent 0 is
// the root. With below 0 the layer goes on top of its siblings, as the order expected in
// LocksPassThroughAndOpacityBytes shows; with a sibling's identifier it goes directly above that
// sibling.
unsigned add(Doc::DocumentData& d, Doc::shared_ptr<Doc::Layer> layer, unsigned parent, unsigned below)
{
    return d.internalAddLayer(layer, parent, below, Doc::InsertAbove);
}

// Outcome of a save into memory. The test for failure is ok, not whether bytes is empty. When
// savePlane is given a device of its own, the file goes there and bytes stays empty.
struct Saved {
    bool ok = false;
    QString error;
    QByteArray bytes;
};

// Saves a document (layers and the given composite) the way the registry does.
Saved saveDocument(const Doc::snapshots_t& snapshots, const DS::PixelPlane& composite, int version,
                   bool keepAlpha = true)
{
    // Version 2 selects PSB and any other number PSD, matching the version field of the file
    // header, which HeaderColourModeDataAndSectionLengths checks.
    std::unique_ptr<FF::FileFormatPSD> format(version == 2 ? new FF::FileFormatPSB : new FF::FileFormatPSD);
    FF::BaseCaps caps;
    FF::LostFeatures lost;
    format->CollectFeatures(composite, composite.profile(), Doc::shared_ptr<Doc::MetaData>(), caps, lost);
    // CollectFeatures is given the flat composite here, which says nothing of layers, so the layer
    // capability is added by hand before the options are created from caps.
    caps |= FF::CapLayers;
    FF::SaveOptionsPtr options = format->CreateNativeSaveOptions(
        composite.channelSet(DS::ChannelFilter(1)).colorSpace(), DS::ChannelType(composite.colorChannelType()),
        composite.size(), caps, lost);
    // Alpha and layers are switched on before FinalizeSaveOptions, which is where the options
    // receive the snapshots and the composite.
    options->SetUsedAlpha(keepAlpha);
    options->SetUsedLayers(true);
    format->FinalizeSaveOptions(options, snapshots, composite);
    Saved out;
    QBuffer buffer(&out.bytes);
    buffer.open(QIODevice::ReadWrite);
    // The options hold a plain pointer to this local buffer, so they must not be used for another
    // save after the function returns.
    options->device = &buffer;
    // Has to come before Save: it brings the data to a form the format can store.
    // DoublePlanesAndUnsupportedSpacesAreRefused shows the result of leaving it out for a plane of
    // doubles, which Save then refuses.
    format->ConvertDataToCaps(options);
    out.ok = format->Save(options, nullptr);
    out.error = format->LastError();
    return out;
}

// Saves a plane without layers of its own, with optional metadata for the image resources. A
// caller that wants a write to fail passes its own device, which has to stay alive for the length
// of the call.
Saved savePlane(const DS::PixelPlane& plane, int version, QIODevice* device = nullptr,
                Doc::shared_ptr<Doc::MetaData> metadata = Doc::shared_ptr<Doc::MetaData>())
{
    std::unique_ptr<FF::FileFormatPSD> format(version == 2 ? new FF::FileFormatPSB : new FF::FileFormatPSD);
    FF::BaseCaps caps;
    FF::LostFeatures lost;
    format->CollectFeatures(plane, plane.profile(), metadata, caps, lost);
    FF::SaveOptionsPtr options = format->CreateNativeSaveOptions(plane.channelSet(DS::ChannelFilter(1)).colorSpace(),
                                                                 DS::ChannelType(plane.colorChannelType()),
                                                                 plane.size(), caps, lost);
    // Switched on for planes without alpha too; the callers save both kinds through this one path.
    options->SetUsedAlpha(true);
    format->FinalizeSaveOptions(options, plane, plane.profile(), metadata);
    Saved out;
    QBuffer buffer(&out.bytes);
    buffer.open(QIODevice::ReadWrite);
    // With a foreign device the local buffer stays empty and out.bytes with it.
    options->device = device ? device : &buffer;
    format->ConvertDataToCaps(options);
    out.ok = format->Save(options, nullptr);
    out.error = format->LastError();
    return out;
}

// Both views of one file: plane is the merged image, snapshots the layered document. When the
// merged image cannot be read, snapshots stays empty and error holds the message of that first
// step.
struct Loaded {
    bool ok = false;
    QString error;
    DS::PixelPlane plane;
    Doc::snapshots_t snapshots;
};

// Reads the same bytes twice with one format object, first the merged image, then the layers. Each
// pass has a fresh buffer positioned at the start, so neither depends on where the other left off.
// The test succeeds for a file only when both passes do.
Loaded load(const QByteArray& bytes, int version)
{
    Loaded out;
    std::unique_ptr<FF::FileFormatPSD> format(version == 2 ? new FF::FileFormatPSB : new FF::FileFormatPSD);
    {
        // QBuffer wants a pointer to an array it may change, and bytes is const. The copy shares
        // its data until somebody writes to it, so it costs little even for a large file.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        DS::ProfilePtr profile;
        Doc::shared_ptr<Doc::MetaData> metadata(new Doc::MetaData);
        out.ok = format->LoadPlane(&buffer, out.plane, profile, metadata, nullptr, nullptr);
        out.error = format->LastError();
    }
    // Returning here keeps the message of the merged image from being replaced by the one of the
    // layer pass.
    if (!out.ok) return out;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    out.ok = format->LoadData(&buffer, out.snapshots, nullptr);
    out.error = format->LastError();
    return out;
}

// Gives the children as a vector so that tests can index them and walk them backwards: front() is
// the top-most layer and back() the bottom one.
std::vector<Doc::shared_ptr<Doc::Layer>> kidsOf(const Doc::LayerGroup& g)
{
    // Top-most first.
    std::vector<Doc::shared_ptr<Doc::Layer>> out(g.GetChildren().begin(), g.GetChildren().end());
    return out;
}

// A layered document together with the merged image to be saved beside it. The composite is a
// pattern of its own and not a rendering of the layers, so a test can tell the two apart in the
// file.
struct Doc3 {
    Doc::snapshots_t snapshots;
    DS::PixelPlane composite;
};

// A background-sized bottom layer, a group (Screen, 80 %) holding a hidden Multiply layer at
// half opacity that reaches beyond the left edge and a layer with a mask, and a small top layer.
Doc3 document(DS::ColorSpace space, DS::ChannelType type, int w, int h)
{
    // For 65 x 62 the rectangles are: bottom 0,0 to 65,62; hidden -3,31 to 32,33; masked 1,0 to
    // 67,62; top 64,61 to 65,62. Several tests have these numbers in their expected texts, so a
    // change here has to be carried over to them.
    Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
    d.ExclusiveData();
    d->SetChannelSet(channelsOf(space, true));
    d->SetChannelType(type);
    d->SetSize(SizeT<int>(w, h));
    const unsigned bottom =
        add(*d, raster(space, type, RectT<int>(0, 0, w, h), QStringLiteral("Bottom"), Doc::LayerCombiner::Normal, 1.0f, 1),
            0, 0);
    Doc::shared_ptr<Doc::Layer> group(new Doc::LayerGroup);
    group->SetName(QStringLiteral("Group \u00e9"));
    // The opacities are written as n / 255 so that the single byte the file has for them holds
    // them exactly, and the comparison after reading needs no wide tolerance.
    group->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner(Doc::LayerCombiner::Screen, 204 / 255.0f)));
    const unsigned groupId = d->internalAddLayer(group, 0, bottom, Doc::InsertAbove);
    // max keeps the layer from shrinking with the document: at width 1 it spans -3 to 1, four
    // pixels of which one is inside.
    Doc::shared_ptr<Doc::Layer> hidden =
        raster(space, type, RectT<int>(-3, h / 2, std::max(w / 2, 1), h / 2 + 2), QStringLiteral("Hidden"),
               Doc::LayerCombiner::Multiply, 128 / 255.0f, 2);
    hidden->SetCommonVisible(false);
    const unsigned hiddenId = d->internalAddLayer(hidden, groupId, 0, Doc::InsertAbove);
    // Two pixels longer than the document on the right. At width 1 the rectangle is 1,0 to 3,1,
    // which lies wholly outside the document, and the layer must survive that too.
    Doc::shared_ptr<Doc::Layer> masked =
        raster(space, type, RectT<int>(1, 0, w + 2, h), QStringLiteral("\u4e5c masked"), Doc::LayerCombiner::Difference,
               1.0f, 3);
    // The mask has the size of the document while its layer starts at x = 1 and ends beyond the
    // right edge, so mask and layer have different rectangles and a mix-up of the two shows.
    DS::DataChannel::shared_ptr_t mask(new DS::DataChannel(SizeT<int>(w, h), DS::TypeUInt8));
    {
        DS::DataChannel* m = mask.exclusiveData();
        const uint8_t zero = 0;
        // Zero first, because the loop below skips a third of the pixels and they have to be 0.
        m->fillRect(m->bounds(), &zero);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x + y) % 3) {
                    // Never 0, so the zeros of the mask are exactly the skipped diagonals; at (1,
                    // 0) the value is 1 + 31 = 32. In a document of one pixel the single point has
                    // x + y = 0 and is skipped, which makes the whole mask 0.
                    const uint8_t v = uint8_t(1 + (x * 31 + y * 17) % 255);
                    m->fillRect(RectT<int>(x, y, x + 1, y + 1), &v);
                }
    }
    masked->SetMask(mask);
    d->internalAddLayer(masked, groupId, hiddenId, Doc::InsertAbove);
    add(*d, raster(space, type, RectT<int>(w - 1, h - 1, w, h), QStringLiteral("Top"), Doc::LayerCombiner::Overlay, 1.0f, 4),
        0, groupId);
    Doc3 out;
    out.snapshots.records.push_back(Doc::SnapshotInfo{d, QString()});
    Doc::ActiveLayers active;
    // The selected layer sits inside the group and is hidden, so bringing the selection back needs
    // the right record found among nested ones.
    active.layers = {hiddenId};
    out.snapshots.records.back().SetActiveLayers(active);
    out.composite = DS::PixelPlane(channelsOf(space, true), type, SizeT<int>(w, h));
    // Seed 9 differs from the seeds 1 to 4 of the layers, so a layer read in place of the merged
    // image would not pass for it.
    fill(out.composite, 9);
    return out;
}

// Compares two layer trees child by child and calls itself for groups. An ASSERT in here leaves
// this call and not the test: siblings further down in the same group stay unchecked, but the
// parent call and the test go on. where grows into a path of names that points at the failing
// layer.
void expectSameLayers(const Doc::LayerGroup& a, const Doc::LayerGroup& b, const std::string& where)
{
    const auto ka = kidsOf(a), kb = kidsOf(b);
    ASSERT_EQ(ka.size(), kb.size()) << where;
    for (size_t i = 0; i < ka.size(); ++i) {
        const Doc::Layer& x = *ka[i];
        const Doc::Layer& y = *kb[i];
        const std::string here = where + "/" + x.Name().toStdString();
        EXPECT_EQ(x.Name(), y.Name()) << here;
        EXPECT_EQ(x.Type(), y.Type()) << here;
        EXPECT_EQ(x.IsCommonVisible(), y.IsCommonVisible()) << here;
        // Checked with ASSERT because the next lines dereference both combiners.
        ASSERT_TRUE(x.Combiner() && y.Combiner()) << here;
        EXPECT_EQ(x.Combiner()->Mode(), y.Combiner()->Mode()) << here;
        EXPECT_NEAR(x.Combiner()->OpacityCoeff(), y.Combiner()->OpacityCoeff(), 1e-6) << here;
        if (x.Type() == Doc::LayerTypeGroup) {
            expectSameLayers(static_cast<const Doc::LayerGroup&>(x), static_cast<const Doc::LayerGroup&>(y), here);
            // A group has no plane, offset or mask that is compared here; its children were
            // checked by the recursive call.
            continue;
        }
        const auto* rx = dynamic_cast<const Doc::RasterLayer*>(&x);
        const auto* ry = dynamic_cast<const Doc::RasterLayer*>(&y);
        ASSERT_TRUE(rx && ry) << here;
        EXPECT_EQ(rx->Offset().x, ry->Offset().x) << here;
        EXPECT_EQ(rx->Offset().y, ry->Offset().y) << here;
        EXPECT_EQ(mismatches(*rx->Plane(), *ry->Plane()), 0) << here;
        // A missing mask is reported by this line; the condition after it keeps the loop from
        // dereferencing a mask that only one side has.
        EXPECT_EQ(x.HasMask(), y.HasMask()) << here;
        if (x.HasMask() && y.HasMask()) {
            // The mask in document coordinates, 0 outside its channel.
            int bad = 0;
            // The range covers the 65 pixel documents with a margin on each side. Larger documents
            // would need a larger range, or part of their mask would go uncompared.
            for (int yy = -2; yy < 70; ++yy)
                for (int xx = -2; xx < 70; ++xx) {
                    auto value = [&](const Doc::Layer& l) {
                        const DS::DataChannel& m = *l.Mask();
                        // Masks are compared by document position and not by rectangle, since a
                        // reader may return a mask trimmed or grown with zeros around it. Each
                        // side subtracts its own mask offset.
                        const int mx = xx - l.MaskOffset().x, my = yy - l.MaskOffset().y;
                        if (mx < 0 || my < 0 || mx >= m.width() || my >= m.height()) return 0.0;
                        const double v = at(m, mx, my);
                        // A 16-bit file holds an 8-bit mask value multiplied by 257: 200 is stored
                        // as 51400 and divided back to 200. This puts both sides in units of 0 to
                        // 255.
                        return m.type() == DS::TypeUInt16 ? std::round(v / 257.0) : v;
                    };
                    if (value(x) != value(y)) ++bad;
                }
            EXPECT_EQ(bad, 0) << here;
        }
    }
}

TEST(PsdWrite, LayeredDocumentsReadBackExactly)
{
    // Four colour spaces, three depths, four sizes and two versions make 96 documents. The sides
    // 63, 64 and 65 lie on both sides of 64, and 1 is the smallest image possible.
    for (DS::ColorSpace space : {DS::ColorSpaceGray, DS::ColorSpaceRGB, DS::ColorSpaceCMYK, DS::ColorSpaceLab})
        for (DS::ChannelType type : {DS::TypeUInt8, DS::TypeUInt16, DS::TypeFloat})
            for (int side : {1, 63, 64, 65})
                for (int version : {1, 2}) {
                    const std::string where = "space " + std::to_string(int(space)) + " type " +
                                              std::to_string(type) + " side " + std::to_string(side) + " v" +
                                              std::to_string(version);
                    // The height is three less than the width, except at side 1, so exchanged
                    // width and height cannot go unnoticed.
                    const Doc3 d = document(space, type, side, side == 1 ? 1 : side - 3);
                    const Saved s = saveDocument(d.snapshots, d.composite, version);
                    ASSERT_TRUE(s.ok) << where << " " << s.error.toStdString();
                    const Loaded l = load(s.bytes, version);
                    ASSERT_TRUE(l.ok) << where << " " << l.error.toStdString();
                    EXPECT_EQ(mergedMismatches(d.composite, l.plane), 0) << where;
                    ASSERT_EQ(l.snapshots.records.size(), 1u);
                    const auto& doc = *l.snapshots.records[0].document;
                    EXPECT_EQ(doc.SampleType(), type) << where;
                    expectSameLayers(*d.snapshots.records[0].document->Root(), *doc.Root(), where);
                    // The selected layer comes back selected.
                    const auto& active = l.snapshots.records[0].ActiveLayers().layers;
                    // The identifiers of the loaded document may differ from those of the saved
                    // one, so the selected layer is recognised by its name.
                    ASSERT_EQ(active.size(), 1u) << where;
                    EXPECT_EQ(doc.GetLayer(active[0])->Name(), QStringLiteral("Hidden")) << where;
                }
}

// The layer channels encoded on the worker pool give the bytes of encoding them one after the
// other on the device, whatever the threads: many layers (several batches of channels), every
// mode and depth, tile borders, PSD and PSB.
TEST(PsdWrite, ParallelChannelsGiveTheSerialBytes)
{
    // The worker count is shared by everything that uses the pool, so it is remembered here and
    // put back after each save.
    const int threads = DS::workThreadCount();
    for (DS::ColorSpace space : {DS::ColorSpaceGray, DS::ColorSpaceRGB, DS::ColorSpaceCMYK})
        for (DS::ChannelType type : {DS::TypeUInt8, DS::TypeUInt16, DS::TypeFloat})
            for (int side : {1, 65, 130})
                for (int version : {1, 2}) {
                    const std::string where = "space " + std::to_string(int(space)) + " type " + std::to_string(type) +
                                              " side " + std::to_string(side) + " v" + std::to_string(version);
                    Doc3 d = document(space, type, side, side == 1 ? 1 : side - 3);
                    auto& doc = *d.snapshots.records[0].document;
                    // Twelve more layers on top of the four of document(), each shifted by a pixel
                    // and of a different height. For side 65 the first spans -2,0 to 31,65, and
                    // the height then shrinks by one with each k. For side 1 they are all two
                    // pixels wide and one high.
                    for (int k = 0; k < 12; ++k)
                        add(doc, raster(space, type,
                                        RectT<int>(k - 2, k / 4, k - 1 + std::max(side / 2, 1), k / 4 + std::max(side - k, 1)),
                                        QStringLiteral("More %1").arg(k),
                                        Doc::LayerCombiner::Normal, 1.0f, 20 + k),
                            0, 0);
                    // The path option and the worker count are global, so both are set just before
                    // the save and reset just after it. There is no ASSERT between setting and
                    // resetting that could leave early and change the conditions of the tests that
                    // follow.
                    auto saveWith = [&](bool parallel, int workers) {
                        FF::psdPathOptions.change([&](FF::PsdPathOptions& o) { o.parallelPsdChannels = parallel; });
                        DS::setWorkThreadCount(workers);
                        const Saved s = saveDocument(d.snapshots, d.composite, version);
                        // Goes back to the default options, not to whatever was set before the
                        // call.
                        FF::psdPathOptions.set({});
                        DS::setWorkThreadCount(threads);
                        return s;
                    };
                    const Saved serial = saveWith(false, threads);
                    ASSERT_TRUE(serial.ok) << where << " " << serial.error.toStdString();
                    // One worker, a number that does not divide the work evenly in general, and
                    // the count the machine started with. Each result is compared with the one
                    // serial file, not with the others.
                    for (int workers : {1, 3, threads}) {
                        const Saved parallel = saveWith(true, workers);
                        ASSERT_TRUE(parallel.ok) << where;
                        // The comparison is made outside the macro, because EXPECT_EQ would print
                        // both files when they differ.
                        EXPECT_TRUE(parallel.bytes == serial.bytes) << where << " with " << workers << " threads";
                    }
                }
}

TEST(PsdWrite, FlatPlanesOfEveryModeAndDepth)
{
    for (DS::ColorSpace space : {DS::ColorSpaceGray, DS::ColorSpaceRGB, DS::ColorSpaceCMYK, DS::ColorSpaceLab})
        for (DS::ChannelType type : {DS::TypeUInt8, DS::TypeUInt16, DS::TypeFloat})
            for (bool alpha : {false, true})
                for (int side : {1, 64, 65, 130})
                    for (int version : {1, 2}) {
                        // The heights are 1, 33, 33 and 66 for the four sides, so no plane but the
                        // smallest is square.
                        DS::PixelPlane plane(channelsOf(space, alpha), type, SizeT<int>(side, side / 2 + 1));
                        fill(plane, side);
                        const Saved s = savePlane(plane, version);
                        const std::string where = std::to_string(int(space)) + "/" + std::to_string(type) + "/" +
                                                  std::to_string(alpha) + "/" + std::to_string(side);
                        ASSERT_TRUE(s.ok) << where << s.error.toStdString();
                        const Loaded l = load(s.bytes, version);
                        ASSERT_TRUE(l.ok) << where << l.error.toStdString();
                        // mergedMismatches covers both halves of the loop: planes with alpha are
                        // expected through the matte, planes without it bit for bit.
                        EXPECT_EQ(mergedMismatches(plane, l.plane), 0) << where;
                    }
}

TEST(PsdWrite, FullyTransparentPlaneOpens)
{
    for (int version : {1, 2}) {
        DS::PixelPlane plane(channelsOf(DS::ColorSpaceRGB, true), DS::TypeUInt8, SizeT<int>(5, 4));
        fill(plane, 1);
        const uint8_t zero = 0;
        // The alpha pattern avoids 0, so it is overwritten after fill. The colours keep their
        // pattern and have nothing of it visible in any pixel.
        plane.channelWriteOnly(DS::Alpha)->fillRect(plane.bounds(), &zero);
        const Saved s = savePlane(plane, version);
        ASSERT_TRUE(s.ok);
        const Loaded l = load(s.bytes, version);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        // Pixel (4, 3) is the last one of the 5 x 4 plane, so the alpha channel has to be complete
        // for it to be right.
        EXPECT_EQ(at(*l.plane.channelReadOnly(DS::Alpha), 4, 3), 0.0);
    }
}

// Reads a big-endian number, the byte order of the format. The bytes are taken as unsigned, since
// a plain char of 0x80 or more could be negative and spoil the upper bits. The caller has to make
// sure that four bytes exist from that offset on.
uint32_t be32(const QByteArray& b, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
// Takes the upper half of a 32-bit read, so it touches four bytes and needs two more behind the
// number it returns.
unsigned be16(const QByteArray& b, int at) { return be32(b, at) >> 16; }

// Walks a flat file from section to section by the lengths stored in it. A wrong length in one
// section makes the checks of the following ones fail, as nothing here searches for a signature.
TEST(PsdWrite, HeaderColourModeDataAndSectionLengths)
{
    for (DS::ChannelType type : {DS::TypeUInt8, DS::TypeUInt16, DS::TypeFloat})
        for (int version : {1, 2}) {
            DS::PixelPlane plane(channelsOf(DS::ColorSpaceCMYK, true), type, SizeT<int>(5, 3));
            fill(plane, 1);
            const Saved s = savePlane(plane, version);
            ASSERT_TRUE(s.ok);
            const QByteArray& b = s.bytes;
            EXPECT_EQ(b.left(4), QByteArray("8BPS"));
            EXPECT_EQ(be16(b, 4), unsigned(version));
            EXPECT_EQ(be16(b, 12), 5u);  // CMYK and alpha
            // Height comes before width in the header, and the plane is 5 wide and 3 high so that
            // an exchange shows.
            EXPECT_EQ(be32(b, 14), 3u);
            EXPECT_EQ(be32(b, 18), 5u);
            EXPECT_EQ(be16(b, 22), type == DS::TypeUInt8 ? 8u : type == DS::TypeUInt16 ? 16u : 32u);
            EXPECT_EQ(be16(b, 24), 4u);
            const uint32_t cmd = be32(b, 26);
            // No colour mode data in any depth (readers lose their place after an optional block).
            EXPECT_EQ(cmd, 0u);
            // The header takes 26 bytes and the length of the colour mode data four more, so the
            // image resources begin at 30 when that block is empty.
            const int resources = 30 + int(cmd);
            const int lmi = resources + 4 + int(be32(b, resources));
            const bool wide = version == 2;
            // PSB stores the length of this section in eight bytes where PSD has four. The same
            // width decides by how much the offsets below move.
            const uint64_t lmiLength = wide ? (uint64_t(be32(b, lmi)) << 32 | be32(b, lmi + 4)) : be32(b, lmi);
            const int image = lmi + (wide ? 8 : 4) + int(lmiLength);
            // Merged data: raw for float, else RLE; the section runs to the end of the file.
            EXPECT_EQ(be16(b, image), type == DS::TypeFloat ? 0u : 1u);
            // Width 5, height 3, five channels and four bytes a sample: 300 bytes behind the two
            // of the compression code, with nothing after them.
            if (type == DS::TypeFloat) EXPECT_EQ(b.size() - image - 2, 5 * 3 * 5 * 4);
            // The layer count is negative: the first extra channel is the merged transparency.
            const int info = lmi + (wide ? 8 : 4);
            if (type == DS::TypeUInt8) {
                // 0xFFFF is -1 as a signed 16-bit number: one layer record, with the sign telling
                // of the merged transparency.
                EXPECT_EQ(be16(b, info + (wide ? 8 : 4)), 0xFFFFu);
                // For PSB the upper half of the eight-byte length is stepped over, which is enough
                // for a file this small.
                const uint64_t infoLength = wide ? be32(b, info + 4) : be32(b, info);
                EXPECT_EQ(infoLength % 4, 0u);
            } else {
                // At 16 and 32 bits the ordinary layer info is empty and the records sit in a
                // tagged block of their own.
                EXPECT_EQ(wide ? be32(b, info + 4) : be32(b, info), 0u);
                // Past the empty layer info, and past the four bytes of the length of the global
                // mask info, which come before the tagged blocks.
                const int lr = info + (wide ? 8 : 4) + 4;
                EXPECT_EQ(b.mid(lr, 8), QByteArray(type == DS::TypeUInt16 ? "8BIMLr16" : "8BIMLr32"));
            }
        }
}

// The image resources of a file by id.
std::map<unsigned, QByteArray> resources(const QByteArray& b)
{
    // Steps through the resource section and checks its structure on the way, so a test that asks
    // for one resource also proves the layout of them all. A repeated id would replace the earlier
    // entry in the map.
    std::map<unsigned, QByteArray> out;
    const int start = 30 + int(be32(b, 26));
    const int end = start + 4 + int(be32(b, start));
    int at = start + 4;
    // Twelve bytes are the fixed part of an entry: signature 4, id 2, empty name 2, size 4. With
    // less than that left the walk stops, and the check after the loop then demands that nothing
    // is left at all.
    while (at + 12 <= end) {
        EXPECT_EQ(b.mid(at, 4), QByteArray("8BIM"));
        const unsigned id = be16(b, at + 4);
        EXPECT_EQ(be16(b, at + 6), 0u);
        const int size = int(be32(b, at + 8));
        out[id] = b.mid(at + 12, size);
        // The data is padded to an even length and the stored size does not include the padding: a
        // resource of 5 bytes takes 12 + 5 + 1 = 18.
        at += 12 + size + (size & 1);
    }
    EXPECT_EQ(at, end);
    return out;
}

TEST(PsdWrite, ImageResources)
{
    // Twice the size of the expected thumbnail in both directions, so the figures 160 and 107
    // follow by halving.
    DS::PixelPlane plane(channelsOf(DS::ColorSpaceRGB, false), DS::TypeUInt8, SizeT<int>(320, 214));
    fill(plane, 1);
    // Without metadata: resolution 72 dpi, URL, thumbnail and profile; no layer resources.
    Saved s = savePlane(plane, 1);
    ASSERT_TRUE(s.ok);
    auto r = resources(s.bytes);
    for (unsigned id : {1005u, 1035u, 1036u, 1039u}) EXPECT_EQ(r.count(id), 1u) << id;
    for (unsigned id : {1024u, 1069u, 1053u, 1032u, 1058u}) EXPECT_EQ(r.count(id), 0u) << id;
    // 0x0048 is 72, followed by a fraction of 0: resolutions are fixed-point numbers with 16 bits
    // on each side of the point. The same eight bytes are repeated for the vertical direction.
    EXPECT_EQ(r[1005].toHex(), QByteArray("00480000000100030048000000010003"));
    const QByteArray& t = r[1036];
    EXPECT_EQ(be32(t, 0), 1u);
    EXPECT_EQ(be32(t, 4), 160u);
    EXPECT_EQ(be32(t, 8), 107u);
    // 160 pixels of three bytes make rows of 480, and 107 such rows make the 51360 of the next
    // check.
    EXPECT_EQ(be32(t, 12), 480u);
    EXPECT_EQ(be32(t, 16), 51360u);
    // The thumbnail has 28 bytes of header; the compressed size stored in it has to be exactly
    // what remains, and that remainder begins with the start marker of a JPEG.
    EXPECT_EQ(be32(t, 20), uint32_t(t.size() - 28));
    EXPECT_EQ(t.mid(28, 2), QByteArray("\xff\xd8"));

    // Resolution, guides, XMP and EXIF from the metadata.
    Doc::shared_ptr<Doc::MetaData> m(new Doc::MetaData);
    // A variable called std does not get in the way of std:: further down, because the lookup of a
    // name before :: ignores variables.
    auto& std = m->rwGetSection("STD");
    std->SetValue("XResolution", QVariant(118.11));
    std->SetValue("YResolution", QVariant(300.0));
    std->SetValue("ResolutionUnit", QVariant(3u));
    std->SetValue("Make", QVariant(QStringLiteral("Acme")));
    // Holds a position with a fraction, an entry that is no number and a separator at the end.
    // Three guides are expected from it, so the bad entry and the empty one have to be dropped
    // without losing the 30 after them.
    m->rwGetSection("NEMRO")->SetValue("GuidelinesHorz", QVariant(QStringLiteral("10;20.5;x;30;")));
    m->rwGetSection("XMP")->SetValue("XMLPacket", QVariant(QByteArray("<x:xmpmeta/>")));
    DS::PixelPlane alpha(channelsOf(DS::ColorSpaceRGB, true), DS::TypeUInt8, SizeT<int>(4, 4));
    fill(alpha, 2);
    s = savePlane(alpha, 1, nullptr, m);
    ASSERT_TRUE(s.ok);
    r = resources(s.bytes);
    // Pixels per inch whatever the unit the resolution is shown in (2: centimetres).
    EXPECT_EQ(be32(r[1005], 0), uint32_t(118.11 * 2.54 * 65536 + 0.5));
    EXPECT_EQ(be16(r[1005], 4), 2u);
    EXPECT_EQ(be32(r[1005], 8), uint32_t(300.0 * 2.54 * 65536 + 0.5));
    const QByteArray& g = r[1032];
    // Sixteen bytes of header and five for each of the three guides: four for the position and one
    // for the direction.
    ASSERT_EQ(g.size(), 31);
    EXPECT_EQ(be32(g, 12), 3u);
    // Positions are stored in 1/32 of a pixel: 10 is 320, 20.5 is 656 and 30 is 960. The entries
    // start at 16, 21 and 26, and the last byte, at 30, is the direction of the third guide.
    EXPECT_EQ(be32(g, 16), 320u);
    EXPECT_EQ(be32(g, 21), 656u);
    EXPECT_EQ(be32(g, 26), 960u);
    EXPECT_EQ(int(g[30]), 1);
    EXPECT_EQ(r[1060], QByteArray("<x:xmpmeta/>"));
    // The start of a big-endian TIFF block, "MM", 42, and 8 as the offset of the first directory.
    EXPECT_EQ(r[1058].left(8).toHex(), QByteArray("4d4d002a00000008"));
    EXPECT_TRUE(r[1058].contains("Acme"));
    // With alpha: the layer state, one alpha identifier 0 and the selection of record 1.
    EXPECT_EQ(r[1024].toHex(), QByteArray("0000"));
    EXPECT_EQ(r[1053].toHex(), QByteArray("00000000"));
    EXPECT_EQ(r[1069].toHex(), QByteArray("000100000001"));
    // Guides and the sections PSD keeps lose nothing; a section of its own would be lost.
    FF::FileFormatPSD format;
    FF::BaseCaps caps;
    FF::LostFeatures lost;
    format.CollectFeatures(alpha, DS::ProfilePtr(), m, caps, lost);
    // Has to be checked before the next call, which gets the same flags and a section with one
    // more key.
    EXPECT_FALSE(lost.testFlag(FF::LostNemroSpecific));
    m->rwGetSection("NEMRO")->SetValue("Other", QVariant(1));
    format.CollectFeatures(alpha, DS::ProfilePtr(), m, caps, lost);
    EXPECT_TRUE(lost.testFlag(FF::LostNemroSpecific));
    EXPECT_TRUE(caps.testFlag(FF::CapNemroSpecific));
}

TEST(PsdWrite, CmykIsStoredAsInk)
{
    DS::PixelPlane cmyk(channelsOf(DS::ColorSpaceCMYK, false), DS::TypeUInt8, SizeT<int>(1, 1));
    const uint8_t c = 10;
    // Each of the four ink channels gets the value 10, so the expected byte is the same for all of
    // them.
    for (DS::Channel id : cmyk.channelSet(DS::ChannelFilter(1))) cmyk.channelWriteOnly(id)->fillRect(cmyk.bounds(), &c);
    Saved s = savePlane(cmyk, 1);
    ASSERT_TRUE(s.ok);
    // RLE of one byte per row: four rows of 2 bytes behind a table of four counts.
    const QByteArray tail = s.bytes.right(8);
    // The file stores 255 - 10 = 245. Each row is a run header followed by one literal byte, so
    // the samples are the odd bytes of the last eight.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(uint8_t(tail[2 * i + 1]), 245) << i;
}

// Declared here because the tests in between need them before their definitions. The default for
// rc comes with the definition of run, so callers above that point have to pass it.
QByteArray run(const QString& program, const QStringList& args, int* rc);
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

// Float samples are written as they are, outside 0..1, infinite and NaN too, as psd-tools reads
// them back from the merged image.
TEST(PsdWrite, FloatSamplesAreWrittenAsTheyAre)
{
    int rc = 0;
    // Importing the modules is the test for their presence: the exit code is not 0 when either is
    // missing, and the test is skipped instead of failing.
    run("/usr/bin/python3", {"-c", "import psd_tools, numpy"}, &rc);
    if (rc != 0) GTEST_SKIP() << "python3-psd-tools is not installed";
    const float inf = std::numeric_limits<float>::infinity();
    const float values[7] = {-0.25f, 0.5f, 1.5f, 74.0f, -0.0f, inf, std::numeric_limits<float>::quiet_NaN()};
    DS::PixelPlane f(channelsOf(DS::ColorSpaceGray, false), DS::TypeFloat, SizeT<int>(7, 1));
    // Written past fill, since the values outside 0..1, the infinity and the NaN are the point
    // here and the pattern has none of them.
    DS::setData(*f.channelWriteOnly(DS::Gray), f.bounds(), values, sizeof values);
    const Saved s = savePlane(f, 1);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    QTemporaryDir dir;
    const QString path = writeFile(dir, "float.psd", s.bytes);
    const QString script = writeFile(dir, "float.py", R"(import sys, numpy
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
data = psd._record.image_data.get_data(psd._record.header, True)
print(' '.join(repr(float(v)) for v in numpy.frombuffer(data[0], dtype='>f4')))
)");
    const QString theirs = QString::fromUtf8(run("/usr/bin/python3", {script, path}, &rc)).trimmed();
    ASSERT_EQ(rc, 0);
    // Compared as text and not as numbers: "-0.0" and "nan" would be equal to 0.0 or unequal to
    // themselves in a numeric comparison.
    EXPECT_EQ(theirs, QStringLiteral("-0.25 0.5 1.5 74.0 -0.0 inf nan"));
}

// The options are built by hand for both refusals, since savePlane converts the plane before it
// saves and the refusal would not be reached.
TEST(PsdWrite, DoublePlanesAndUnsupportedSpacesAreRefused)
{
    FF::FileFormatPSD format;
    // A plane of 64-bit samples that was not converted: no file claims depth 64.
    DS::PixelPlane wide(channelsOf(DS::ColorSpaceRGB, false), DS::TypeDouble, SizeT<int>(2, 2));
    FF::SaveOptionsPtr o = format.CreateNativeSaveOptions(DS::ColorSpaceRGB, DS::TypeDouble, wide.size(), FF::BaseCaps(),
                                                          FF::LostFeatures());
    format.FinalizeSaveOptions(o, wide, DS::ProfilePtr(), Doc::shared_ptr<Doc::MetaData>());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    o->device = &buffer;
    EXPECT_FALSE(format.Save(o, nullptr));
    EXPECT_EQ(format.LastError(), QStringLiteral("Unsupported bit depth!"));
    // An empty buffer shows that the check comes before the first byte is written, so a refused
    // save leaves no half of a header behind.
    EXPECT_TRUE(bytes.isEmpty());
    // Converted as the registry does, it is written as a 32-bit file.
    fill(wide, 1);
    // The one difference from the attempt above is the conversion that savePlane asks for before
    // saving. The depth field then says 32, for float samples.
    const Saved s = savePlane(wide, 1);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    EXPECT_EQ(be16(s.bytes, 22), 32u);

    // Red and Green alone form no colour space.
    DS::PixelPlane rg(DS::ChannelSet{DS::Red, DS::Green}, DS::TypeUInt8, SizeT<int>(2, 2));
    o = format.CreateNativeSaveOptions(DS::ColorSpaceRGB, DS::TypeUInt8, rg.size(), FF::BaseCaps(), FF::LostFeatures());
    format.FinalizeSaveOptions(o, rg, DS::ProfilePtr(), Doc::shared_ptr<Doc::MetaData>());
    bytes.clear();
    o->device = &buffer;
    EXPECT_FALSE(format.Save(o, nullptr));
    EXPECT_EQ(format.LastError(), QStringLiteral("Unsupported color space!"));
    EXPECT_TRUE(bytes.isEmpty());
}

// Options for an 8-bit RGB save with layers switched on and finalized, but without a device and
// without layer records of the caller's choice. The tests fill in both before they save, which
// lets them write records no document would produce.
FF::SaveOptionsPtr rgbOptions(FF::FileFormatPSD& format, DS::PixelPlane& plane)
{
    FF::SaveOptionsPtr o = format.CreateNativeSaveOptions(DS::ColorSpaceRGB, DS::TypeUInt8, plane.size(),
                                                          FF::BaseCaps(FF::CapLayers), FF::LostFeatures());
    o->SetUsedLayers(true);
    format.FinalizeSaveOptions(o, plane, DS::ProfilePtr(), Doc::shared_ptr<Doc::MetaData>());
    return o;
}

// Puts a record into the options by hand to test names, depth conversion and the limit on the
// number of records. The merged image is an ordinary 8-bit plane throughout.
TEST(PsdWrite, NamesRecordCountsAndForeignSampleTypes)
{
    FF::FileFormatPSD format;
    DS::PixelPlane plane(channelsOf(DS::ColorSpaceRGB, false), DS::TypeUInt8, SizeT<int>(3, 2));
    fill(plane, 2);
    FF::SaveOptionsPtr o = rgbOptions(format, plane);
    auto* psd = dynamic_cast<FF::FileSaveOptionsPSD*>(o.get());
    ASSERT_TRUE(psd);
    // A 16-bit channel in an 8-bit file is converted, its length describes what follows.
    FF::PSDLayerStruct record;
    DS::PixelPlane deep(channelsOf(DS::ColorSpaceRGB, true), DS::TypeUInt16, SizeT<int>(3, 2));
    for (DS::Channel id : deep.channelSet(DS::ChannelFilter(3))) {
        const uint16_t v = 65535;
        deep.channelWriteOnly(id)->fillRect(deep.bounds(), &v);
    }
    // Fills the record from the plane: four channels, alpha among them, still at 16 bits as the
    // next checks confirm. Those checks are needed, because a visitor that converted already would
    // leave the writer nothing to prove.
    FF::PsdLayerVisitor::VisitPixelPlane(record, deep);
    ASSERT_EQ(record.channels.size(), 4u);
    ASSERT_EQ(record.channels[1].data->type(), DS::TypeUInt16);
    for (auto& c : record.channels) {
        DS::DataChannel* d = c.data.exclusiveData();
        // Multiples of 257 come down to 8 bits without a remainder: 257 * (10 + n) becomes 10 + n.
        // Since n is the channel's identifier, channels in the wrong order show up, and green is
        // compared against this value after loading.
        const uint16_t v = c.channel == DS::Alpha ? 65535 : uint16_t(257 * (10 + int(c.channel)));
        d->fillRect(d->bounds(), &v);
    }
    // 304 characters, longer than a Pascal string can be and outside Latin-1, ending in the
    // bracket and backslash characters that need care in some encodings.
    const QString longName = QString(300, QChar(0x15C)) + QStringLiteral("\u0129(\\)");
    record.name = longName;
    record.nameSource = FF::PsdKey("layr");
    psd->layerRecords = {record};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    o->device = &buffer;
    ASSERT_TRUE(format.Save(o, nullptr)) << format.LastError().toStdString();
    // The length of a Pascal string is one byte, so the name is cut at 255.
    EXPECT_EQ(FF::PsdFileStruct::PascalName(longName).size(), 255);
    // Characters of Latin-1 keep their code, others become a question mark.
    EXPECT_EQ(FF::PsdFileStruct::PascalName(QStringLiteral("a\u00e9\u4e5c")), QByteArray("a\xe9?"));
    const Loaded l = load(bytes, 1);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const auto kids = kidsOf(*l.snapshots.records[0].document->Root());
    ASSERT_EQ(kids.size(), 1u);
    // The complete name comes back although the short form is cut and has no such characters, so
    // it has to be read from the Unicode name of the layer.
    EXPECT_EQ(kids[0]->Name(), longName);
    const auto* r = dynamic_cast<const Doc::RasterLayer*>(kids[0].get());
    ASSERT_TRUE(r);
    EXPECT_EQ(at(*r->Plane()->channelReadOnly(DS::Green), 2, 1), 10 + int(DS::Green));

    // More records than the signed 16-bit count holds are refused, nothing claims success.
    psd->layerRecords.assign(FF::PsdFileStruct::MaxLayerRecords + 1, FF::PSDLayerStruct());
    // Clearing the array does not move the position of the open buffer, hence the seek. Writing
    // from the old position would put zeros in front.
    bytes.clear();
    buffer.seek(0);
    EXPECT_FALSE(format.Save(o, nullptr));
    EXPECT_EQ(format.LastError(), QStringLiteral("Too many layers!"));
}

// A shapes record: a rectangle, a path of two subpaths (one subtracting), a lone move-to; fill
// and stroke as given. Saved with editable shapes and read back the same way.
Doc::ShapesLayer::HolderPtr savedShapes(const Doc::ShapesLayer::sDataHolder::sParamsFill& params, QByteArray* file)
{
    FF::FileFormatPSD format;
    // Set before saving and kept for loading: the same format object does both, so the shapes are
    // written and read as shapes.
    format.SetOptionFlags(FF::FileFormatPSD::editableTextAndShapes);
    DS::PixelPlane plane(channelsOf(DS::ColorSpaceRGB, false), DS::TypeUInt8, SizeT<int>(100, 50));
    fill(plane, 2);
    FF::SaveOptionsPtr o = rgbOptions(format, plane);
    auto* psd = dynamic_cast<FF::FileSaveOptionsPSD*>(o.get());
    Doc::ShapesLayer::HolderPtr holder(new Doc::ShapesLayer::sDataHolder);
    Doc::ShapesLayer::sDataHolder* h = holder.exclusiveData();
    h->params = params;
    // decltype spares the name of the pointer type of this member; what is needed is an empty set
    // of shapes that the paths below can be added to.
    h->shapes = decltype(h->shapes)(new Doc::Shapes);
    // Builds one path and appends it. The mode belongs to the whole path, so both subpaths of the
    // second one share it, which the caller checks after loading.
    auto addPath = [&](std::function<void(Doc::Shape_Elements&)> draw, Doc::Shape_Elements::eCreateMode mode) {
        Doc::Shapes::PathPtr path(new Doc::Shape_Elements);
        draw(*path.exclusiveData());
        path.exclusiveData()->SetCreateMode(mode);
        h->shapes.exclusiveData()->rwPaths().push_back(path);
    };
    // A rectangle 50 wide and 40 high, closed by returning to its first point.
    addPath([](Doc::Shape_Elements& e) {
        e.moveTo(10, 5);
        e.lineTo(60, 5);
        e.lineTo(60, 45);
        e.lineTo(10, 45);
        e.lineTo(10, 5);
    }, Doc::Shape_Elements::CreateAdd);
    // Two separate subpaths: a curve, and an open line from -1 to 50, which starts left of the
    // document and is 51 long.
    addPath([](Doc::Shape_Elements& e) {
        e.moveTo(20, 10);
        e.cubicTo(PointT<double>(30, 10), PointT<double>(40, 20), PointT<double>(40, 30));
        e.moveTo(-1, 25);
        e.lineTo(50, 25);
    }, Doc::Shape_Elements::CreateSubtract);
    addPath([](Doc::Shape_Elements& e) { e.moveTo(5, 5); }, Doc::Shape_Elements::CreateIntersect);
    FF::PSDLayerStruct record;
    // The record needs pixels as well as shapes data; it takes them from the plane, which gives
    // the layer the size of the document.
    FF::PsdLayerVisitor::VisitPixelPlane(record, plane);
    record.name = QStringLiteral("Shape");
    record.nameSource = FF::PsdKey("shap");
    record.flags = 0x18;
    record.shapesData = holder;
    psd->layerRecords = {record};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    o->device = &buffer;
    // EXPECT and not ASSERT, because ASSERT can be used only in functions that return nothing. A
    // failure is recorded and the function goes on to return what it has.
    EXPECT_TRUE(format.Save(o, nullptr)) << format.LastError().toStdString();
    if (file) *file = bytes;
    // The first buffer is closed before a second one opens the same array for reading.
    buffer.close();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    Doc::snapshots_t snapshots;
    EXPECT_TRUE(format.LoadData(&in, snapshots, nullptr)) << format.LastError().toStdString();
    // An empty holder stands for a layer that did not come back as one shapes layer; the caller's
    // ASSERT_TRUE on it ends the test before anything is dereferenced.
    if (snapshots.records.empty()) return {};
    const auto kids = kidsOf(*snapshots.records[0].document->Root());
    if (kids.size() != 1) return {};
    const auto* shapes = dynamic_cast<const Doc::ShapesLayer*>(kids[0].get());
    return shapes ? shapes->DataHolder() : Doc::ShapesLayer::HolderPtr();
}

// Two round trips with one set of parameters: a solid fill with a stroke that needs a block of its
// own, then a gradient with a plain stroke that needs none.
TEST(PsdWrite, ShapesLayersKeepFillStrokeAndPaths)
{
    Doc::ShapesLayer::sDataHolder::sParamsFill p;
    p.fillMode = 1;
    p.fillColor = DS::ColorExchange(QColor(255, 0, 0));
    p.penMode = 1;
    p.penStyle = 3;
    p.capStyle = 0x20;
    p.joinStyle = 0x40;
    p.penWidth = 3;
    p.penOpacity = 60;
    p.penColor = DS::ColorExchange(QColor(0, 0, 255));
    QByteArray file;
    Doc::ShapesLayer::HolderPtr h = savedShapes(p, &file);
    ASSERT_TRUE(h);
    const auto& q = h->params;
    // Each parameter was given a value that the second part of the test changes or that differs
    // from the plain stroke, so a value lost on the way cannot be replaced unnoticed by a default.
    EXPECT_EQ(q.fillMode, 1);
    EXPECT_TRUE(q.fillColor.IsEqual(p.fillColor, true));
    EXPECT_EQ(q.penMode, 1);
    EXPECT_EQ(q.penStyle, 3);
    EXPECT_EQ(q.capStyle, 0x20);
    EXPECT_EQ(q.joinStyle, 0x40);
    EXPECT_EQ(q.penWidth, 3);
    EXPECT_EQ(q.penOpacity, 60);
    EXPECT_TRUE(q.penColor.IsEqual(p.penColor, true));
    // Reading back is not enough, as writer and reader could agree on a layout of their own. The
    // keys in the file show that the fill and the stroke sit in the blocks other programs look
    // for.
    EXPECT_TRUE(file.contains("8BIMSoCo"));
    EXPECT_TRUE(file.contains("8BIMvstk"));
    EXPECT_TRUE(file.contains("strokeStyleRoundCap"));
    // Three subpath records: the rectangle and the two subpaths of the second path; the lone
    // move-to has no segment and is left out.
    ASSERT_TRUE(h->shapes);
    const auto& paths = h->shapes->Paths();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0]->CreateMode(), Doc::Shape_Elements::CreateAdd);
    EXPECT_EQ(paths[1]->CreateMode(), Doc::Shape_Elements::CreateSubtract);
    EXPECT_EQ(paths[2]->CreateMode(), Doc::Shape_Elements::CreateSubtract);
    // The paths come back in document pixels, less the layer offset the reader takes out.
    Doc::Shape_Elements rect(*paths[0]);
    const RectT<double> box = rect.BoundsBox();
    // Width and height are compared, not positions, since the offset of the layer has been
    // subtracted from the points. The tolerance allows for coordinates that are stored as
    // fixed-point fractions of the document size.
    EXPECT_NEAR(box.right - box.left, 50, 1e-4);
    EXPECT_NEAR(box.bottom - box.top, 40, 1e-4);
    const RectT<double> open = paths[2]->BoundsBox();
    EXPECT_NEAR(open.right - open.left, 51, 1e-4);

    // A gradient fill and the plain stroke: "GdFl", no "vstk".
    p.fillMode = 2;
    p.placement.angle = -12.345678;
    p.placement.scale = 1.5;
    p.placement.reverse = true;
    // These are the values for which no stroke block is expected: style 1, no cap or join, width
    // 1, full opacity and black.
    p.penStyle = 1;
    p.capStyle = p.joinStyle = 0;
    p.penWidth = 1;
    p.penOpacity = 100;
    p.penColor = DS::ColorExchange(QColor(Qt::black));
    h = savedShapes(p, &file);
    ASSERT_TRUE(h);
    EXPECT_TRUE(file.contains("8BIMGdFl"));
    EXPECT_FALSE(file.contains("8BIMvstk"));
    EXPECT_EQ(h->params.fillMode, 2);
    // The angle is kept to two decimals, so -12.345678 comes back as -12.35.
    EXPECT_NEAR(h->params.placement.angle, -12.35, 1e-9);
    EXPECT_NEAR(h->params.placement.scale, 1.5, 1e-9);
    EXPECT_TRUE(h->params.placement.reverse);
    // The gradient is the one the parameters start with. The sizes are compared with ASSERT
    // because the loop indexes both lists by the length of the first.
    ASSERT_EQ(h->params.gradient.points.size(), p.gradient.points.size());
    for (size_t i = 0; i < p.gradient.points.size(); ++i) {
        EXPECT_NEAR(h->params.gradient.points[i].position, p.gradient.points[i].position, 1e-6);
        EXPECT_EQ(h->params.gradient.points[i].opacity, p.gradient.points[i].opacity);
    }
}

// Checks sizes and single fields of descriptors at fixed offsets. The sizes matter by themselves,
// since the functions return the number of bytes written and that number ends up in length fields.
TEST(PsdWrite, DescriptorLayout)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FF::PsdFileStruct psd(&buffer, 1);
    // RGB red: 112 bytes of "SoCo" data; an empty colour space: 52.
    EXPECT_EQ(psd.WriteSolidColor(DS::ColorExchange(QColor(255, 0, 0))), 112u);
    DS::ColorExchange none;
    none.colorSpace = DS::ColorSpaceNone;
    EXPECT_EQ(psd.WriteSolidColor(none), 52u);
    // A key of up to four characters is written as a length of 0 and four characters, so "Rd" is
    // padded and takes 8 bytes. A longer one has its real length in front: 4 + 20 = 24.
    EXPECT_EQ(psd.WriteKeyName("Rd"), 8u);
    EXPECT_EQ(psd.WriteKeyName("strokeStyleLineWidth"), 24u);
    // Three simple items and two containers: five items, simple ones first.
    FF::PContainerNode d("strokeStyle");
    FF::PContainerNode list("list");
    list.SetAttribute("Type", FF::PsdKey("VlLs"));
    d.AddNode(list);
    FF::PDataNode b("bool", 256u);
    b.SetAttribute("Type", FF::PsdKey("bool"));
    d.AddNode(b);
    FF::PDataNode t("TEXT", QString());
    t.SetAttribute("Type", FF::PsdKey("TEXT"));
    d.AddNode(t);
    d.AddNode(FF::PDataNode("none", 1));
    FF::PContainerNode obj("obj");
    obj.SetAttribute("Type", FF::PsdKey("Objc"));
    d.AddNode(obj);
    // The calls above wrote into the same buffer, so both the array and the position are reset;
    // the offsets below count from 0.
    bytes.clear();
    buffer.seek(0);
    const uint64_t n = psd.WriteDescriptor(d);
    EXPECT_EQ(uint64_t(bytes.size()), n);
    // In front of it are the count of the empty name, 1, in four bytes and its zero unit in two.
    // The class name is 11 characters and the zero byte, so the item count follows at 6 + 4 + 12 =
    // 22.
    EXPECT_EQ(be32(bytes, 6), 12u);  // "strokeStyle" and its zero byte
    EXPECT_EQ(be32(bytes, 22), 5u);
    // bool 256 as 0, the empty text as count 1 and one zero unit, the untyped item as type 0.
    EXPECT_EQ(bytes.mid(26, 13).toHex(), QByteArray("00000000626f6f6c626f6f6c00"));
}

QByteArray run(const QString& program, const QStringList& args, int* rc);
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

// One descriptor with an item of every kind, against its bytes assembled from the published
// layout; psd-tools' descriptor parser and our reader read the same items from them.
TEST(PsdWrite, DescriptorWorkedExample)
{
    // Packs four characters into the number that the Type attribute holds, first character
    // highest. They go through uint8_t so that a negative char cannot set the upper bits.
    auto key = [](const char* type) {
        return uint32_t(uint8_t(type[0])) << 24 | uint32_t(uint8_t(type[1])) << 16 | uint32_t(uint8_t(type[2])) << 8 |
               uint32_t(uint8_t(type[3]));
    };
    // Takes the node by value and returns the copy with its type set, so an item can be built
    // inside the call that adds it.
    auto typed = [&](FF::PDataNode n, const char* type) {
        n.SetAttribute("Type", key(type));
        return n;
    };
    auto box = [&](const char* name, const char* type) {
        FF::PContainerNode c{QByteArray(name)};
        c.SetAttribute("Type", key(type));
        return c;
    };
    FF::PContainerNode d("null");
    FF::PContainerNode mode = box("Md  ", "enum");
    mode.AddNode(FF::PDataNode("BlnM", QByteArray("Nrml")));
    d.AddNode(mode);  // containers are written after the simple items, whatever the order here
    d.AddNode(typed(FF::PDataNode("Nm  ", QStringLiteral("Hi")), "TEXT"));
    d.AddNode(typed(FF::PDataNode("Cnt ", 7u), "long"));
    // The key has two characters here and is padded with spaces in the file, which is why the
    // reader is asked for "Rd  " further down.
    d.AddNode(typed(FF::PDataNode("Rd", 1.5), "doub"));
    d.AddNode(typed(FF::PDataNode("flag", 1), "bool"));
    FF::PContainerNode size = box("Sz  ", "UntF");
    size.AddNode(FF::PDataNode("#Pxl", 12.5));
    d.AddNode(size);
    FF::PContainerNode object = box("Obj ", "Objc");
    // Has no type of its own: inside an object this container stands for the class of the object,
    // and its name is written as the class id.
    FF::PContainerNode colour("Clr ");
    colour.AddNode(typed(FF::PDataNode("Grn ", 0.25), "doub"));
    object.AddNode(colour);
    d.AddNode(object);
    FF::PContainerNode list = box("Lst ", "VlLs");
    // Items of a list have no key in the file. The name "0" is their index and is used again to
    // find the item after reading.
    FF::PContainerNode percent = box("0", "UntF");
    percent.AddNode(FF::PDataNode("#Prc", 50.0));
    list.AddNode(percent);
    d.AddNode(list);

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        FF::PsdFileStruct psd(&buffer, 1);
        // The sum of the parts: 18 for the head, then 22, 16, 20 and 13 for the simple items and
        // 28, 24, 50 and 32 for the containers.
        EXPECT_EQ(psd.WriteDescriptor(d), 223u);
    }
    QByteArray e;
    auto u8 = [&](unsigned v) { e.append(char(v)); };
    auto u16 = [&](unsigned v) { u8(v >> 8); u8(v & 0xFF); };
    auto u32 = [&](uint32_t v) { u16(v >> 16); u16(v & 0xFFFF); };
    // The bits of the double are copied into an integer and written upper half first, so the
    // result does not depend on the byte order of the machine.
    auto f64 = [&](double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        u32(uint32_t(u >> 32));
        u32(uint32_t(u));
    };
    // The short form of a key: a length of 0 followed by exactly four characters.
    auto id = [&](const char* four) { u32(0); e.append(four, 4); };
    // The expected bytes are written out by hand without the writer's help, one line for each
    // item. The comma operator runs its operands from left to right, so a line reads in the order
    // of the file.
    u32(1), u16(0), id("null"), u32(8);
    // The text count includes the terminating zero unit: 3 for "Hi".
    id("Nm  "), e.append("TEXT"), u32(3), u16('H'), u16('i'), u16(0);
    id("Cnt "), e.append("long"), u32(7);
    id("Rd  "), e.append("doub"), f64(1.5);
    id("flag"), e.append("bool"), u8(1);
    id("Md  "), e.append("enum"), id("BlnM"), id("Nrml");
    id("Sz  "), e.append("UntF"), e.append("#Pxl"), f64(12.5);
    id("Obj "), e.append("Objc"), u32(1), u16(0), id("Clr "), u32(1), id("Grn "), e.append("doub"), f64(0.25);
    id("Lst "), e.append("VlLs"), u32(1), e.append("UntF"), e.append("#Prc"), f64(50);
    // Compared as spaced hex digits, so a failure shows the position of the byte that differs.
    EXPECT_EQ(bytes.toHex(' '), e.toHex(' '));

    // Our reader.
    {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        FF::PsdFileStruct psd(&buffer, 1);
        FF::PContainerNode root("root");
        psd.ReadDescriptor(root, uint64_t(copy.size()));
        // The reader puts the descriptor into the given node as a container named after its class
        // id.
        const FF::PContainerNode back = root.GetSubContainer("null");
        ASSERT_TRUE(back.HoldsAnything());
        EXPECT_EQ(back.GetDataNode("Nm  ").GetValue(0).toString(), QStringLiteral("Hi"));
        EXPECT_EQ(back.GetDataNode("Cnt ").GetValue(0).toUInt(), 7u);
        EXPECT_EQ(back.GetDataNode("Rd  ").GetValue(0).toDouble(), 1.5);
        EXPECT_EQ(back.GetDataNode("flag").GetValue(0).toInt(), 1);
        EXPECT_EQ(back.GetSubContainer("Md  ").GetDataNode("BlnM").GetValue(0).toByteArray(), QByteArray("Nrml"));
        EXPECT_EQ(back.GetSubContainer("Sz  ").GetDataNode("#Pxl").GetValue(0).toDouble(), 12.5);
        EXPECT_EQ(back.GetSubContainer("Obj ").GetSubContainer("Clr ").GetDataNode("Grn ").GetValue(0).toDouble(), 0.25);
        EXPECT_EQ(back.GetSubContainer("Lst ").GetSubContainer("0").GetDataNode("#Prc").GetValue(0).toDouble(), 50.0);
    }

    // psd-tools' parser of descriptors.
    int rc = 0;
    run("/usr/bin/python3", {"-c", "import psd_tools"}, &rc);
    // By now the bytes and our reader have been checked, so a machine without psd-tools misses
    // just the second opinion.
    if (rc != 0) GTEST_SKIP() << "python3-psd-tools is not installed";
    QTemporaryDir dir;
    const QString data = writeFile(dir, "descriptor.bin", bytes);
    // Prints one line for each item with its key, its kind and its value. Objects and lists need
    // branches of their own, since their contents have to be unpacked for the line to say anything
    // about them.
    const QString script = writeFile(dir, "descriptor.py", R"(import sys
from psd_tools.psd.descriptor import Descriptor
d = Descriptor.frombytes(open(sys.argv[1], 'rb').read())
print(d.classID)
for k, v in d.items():
    if hasattr(v, 'items'):
        print(k, type(v).__name__, v.classID, [(kk, float(vv)) for kk, vv in v.items()])
    elif type(v).__name__ == 'List':
        print(k, 'List', [(x.unit.name, float(x.value)) for x in v])
    elif type(v).__name__ == 'UnitFloat':
        print(k, 'UnitFloat', v.unit.name, float(v.value))
    elif type(v).__name__ == 'Enumerated':
        print(k, 'Enumerated', v.typeID, v.enum)
    elif type(v).__name__ == 'String':
        print(k, 'String', v.value.rstrip('\x00'))  # the terminating zero unit stays in its value
    else:
        print(k, type(v).__name__, v.value if hasattr(v, 'value') else v)
)");
    const QStringList lines = QString::fromUtf8(run("/usr/bin/python3", {script, data}, &rc)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rc, 0);
    const QStringList expect = {"b'null'",
                                "b'Nm  ' String Hi",
                                "b'Cnt ' Integer 7",
                                "b'Rd  ' Double 1.5",
                                "b'flag' Bool True",
                                "b'Md  ' Enumerated b'BlnM' b'Nrml'",
                                "b'Sz  ' UnitFloat Pixels 12.5",
                                "b'Obj ' Descriptor b'Clr ' [(b'Grn ', 0.25)]",
                                "b'Lst ' List [('Percent', 50.0)]"};
    EXPECT_EQ(lines, expect) << lines.join('\n').toStdString();
}

// Path points are stored as fractions of the document size with 24 bits behind the point, which
// leaves a range of -128 to just below 128. A point beyond it must end at the limit and not wrap
// around to the other side.
TEST(PsdWrite, KnotsBeyondTheFixedPointRangeAreClamped)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FF::PsdFileStruct psd(&buffer, 1);
    // The size is set by hand because no header is written here, and WriteElements divides the
    // coordinates by it.
    psd.width = 100;
    psd.height = 10;
    Doc::Shape_Elements path;
    path.moveTo(50, 5);
    path.lineTo(-1, 1e9);
    // Three records of 26 bytes: one that opens the subpath and says how many knots follow, and
    // one for each knot.
    EXPECT_EQ(psd.WriteElements(&path), 26u * 3);
    ASSERT_EQ(bytes.size(), 78);
    EXPECT_EQ(be16(bytes, 0), 3u);   // open
    EXPECT_EQ(be16(bytes, 2), 2u);   // two knots
    // First knot: anchor (0.5, 0.5).
    EXPECT_EQ(be32(bytes, 26 + 10), 8388608u);
    EXPECT_EQ(be32(bytes, 26 + 14), 8388608u);
    // Last knot: y far beyond 128 heights is the largest value, x one pixel left of the edge.
    EXPECT_EQ(be32(bytes, 52 + 10), 0x7FFFFFFFu);
    // -1 of 100 pixels is -0.01, times 16777216 is -167772.16, and the fraction is dropped.
    // Negative values within the range are kept, not clamped to the edge.
    EXPECT_EQ(int32_t(be32(bytes, 52 + 14)), -167772);
}

TEST(PsdWrite, EngineDataWrittenAndReadBack)
{
    // The four forms of a number in this text format: the zero before the point stays in a
    // negative fraction and is dropped in a positive one, a whole number keeps ".0", and further
    // decimals are rounded to four.
    EXPECT_EQ(FF::EngineReal(-0.5), QByteArray("-0.5"));
    EXPECT_EQ(FF::EngineReal(0.25), QByteArray(".25"));
    EXPECT_EQ(FF::EngineReal(3.0), QByteArray("3.0"));
    EXPECT_EQ(FF::EngineReal(12.34567), QByteArray("12.3457"));

    // Characters whose UTF-16 bytes include "(", ")" or a backslash survive.
    const QString text = QStringLiteral("a(b)c\\d \u0129\u015C\u4E5C\u2928\u5C29 end");
    FF::PContainerNode root("root");
    root.AddNode(FF::PDataNode("Text", text));
    // An array of plain values mixes a whole number and a real one; the array of containers below
    // takes the other form, in which each entry is a dictionary.
    FF::PDataNode values("Values");
    values.SetAttribute("Type", QStringLiteral("Array"));
    values.AddValue(1);
    values.AddValue(2.5);
    root.AddNode(values);
    FF::PContainerNode sub("Sub");
    sub.AddNode(FF::PDataNode("Flag", true));
    root.AddNode(sub);
    FF::PContainerNode runs("Runs");
    runs.SetAttribute("Type", QStringLiteral("Array"));
    for (int i = 0; i < 2; ++i) {
        // The entries are named by their index, as an array has no keys. After reading, the second
        // is found by position and must hold 1 + 7 = 8.
        FF::PContainerNode run(QByteArray::number(i));
        run.AddNode(FF::PDataNode("Length", i + 7));
        runs.AddNode(run);
    }
    root.AddNode(runs);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FF::PsdFileStruct psd(&buffer, 1);
    FF::EPSGenerator generator(psd, 0);
    const uint32_t written = generator.WriteRootContainer(root);
    // The count returned is compared with the real size because the callers of the generator store
    // it as the length of the block.
    EXPECT_EQ(written, uint32_t(bytes.size()));
    // A text value opens with the byte order mark FE FF, which marks the string as big-endian
    // UTF-16.
    EXPECT_TRUE(bytes.startsWith("<<\n\t/Text (\xFE\xFF"));
    FF::PContainerNode parent("parent");
    FF::EPSParser(bytes).GetTree("root", parent);
    const FF::PContainerNode back = parent.GetSubContainer("root");
    EXPECT_EQ(back.GetDataNode("Text").GetValue(0).toString(), text);
    EXPECT_EQ(back.GetDataNode("Values").Count(), 2);
    EXPECT_EQ(back.GetDataNode("Values").GetValue(1).toDouble(), 2.5);
    EXPECT_TRUE(back.GetSubContainer("Sub").GetDataNode("Flag").GetValue(0).toBool());
    ASSERT_EQ(back.GetSubContainer("Runs").SubContainerCount(), 2);
    EXPECT_EQ(back.GetSubContainer("Runs").GetSubContainer(1).GetDataNode("Length").GetValue(0).toInt(), 8);
}

// Builds the type data of a text layer by hand, with the parts the writer looks for: a transform,
// a rectangle, and the text descriptor with the engine data inside it.
TEST(PsdWrite, TypeToolDataIsEvenAndCarriesItsDescriptors)
{
    FF::PSDLayerStruct record;
    FF::PContainerNode t("TySh");
    FF::PDataNode transform("Transform");
    // A matrix without scaling or rotation that moves the text to (10, 20).
    for (double v : {1.0, 0.0, 0.0, 1.0, 10.0, 20.0}) transform.AddValue(v);
    t.AddNode(transform);
    FF::PDataNode rectangle("Rectangle");
    for (int i = 0; i < 4; ++i) rectangle.AddValue(0.0);
    t.AddNode(rectangle);
    FF::PContainerNode txlr("TxLr");
    FF::PDataNode txt("Txt ", QStringLiteral("Hi"));
    txt.SetAttribute("Type", FF::PsdKey("TEXT"));
    txlr.AddNode(txt);
    FF::PContainerNode engine("EngineData");
    engine.SetAttribute("Type", FF::PsdKey("tdta"));
    engine.AddNode(FF::PDataNode("Text", QStringLiteral("Hi")));
    txlr.AddNode(engine);
    t.AddNode(txlr);
    record.typeData = t;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FF::PsdFileStruct psd(&buffer, 1);
    const uint64_t n = psd.WriteLayerTextData(record);
    EXPECT_EQ(n, uint64_t(bytes.size()));
    // Tagged blocks have to keep an even length; an odd one would shift whatever follows the text
    // data.
    EXPECT_EQ(n % 2, 0u);
    EXPECT_EQ(be16(bytes, 0), 1u);
    // Two bytes of version and six doubles of eight bytes come first, so the next field is at 2 +
    // 48 = 50. The descriptor version follows right behind it at 52.
    EXPECT_EQ(be16(bytes, 50), 50u);
    EXPECT_EQ(be32(bytes, 52), 16u);
    EXPECT_TRUE(bytes.contains("tdta"));
    EXPECT_TRUE(bytes.contains("\n\n<<\n\t/Text (\xFE\xFF"));
    // Without type data nothing is written.
    bytes.clear();
    buffer.seek(0);
    // The record has no type data, so the function must return 0 and leave the device alone; a
    // length of 0 tells the caller that there is no block.
    EXPECT_EQ(psd.WriteLayerTextData(FF::PSDLayerStruct()), 0u);
    EXPECT_TRUE(bytes.isEmpty());
}

// First the writer by itself on a device that runs out of room, then the same promise through the
// file manager, where the target is a real file that must not be lost.
TEST(PsdWrite, FailedSavesReportAndKeepTheUsersFile)
{
    DS::PixelPlane plane(channelsOf(DS::ColorSpaceRGB, true), DS::TypeUInt8, SizeT<int>(40, 30));
    fill(plane, 3);
    const Saved whole = savePlane(plane, 1);
    ASSERT_TRUE(whole.ok);
    // The room runs from nothing at all, through the first sections, to one byte too few. The last
    // case matters most: the failure comes with the final write, when there is no later write left
    // to notice it.
    for (qint64 room : {qint64(0), qint64(20), qint64(100), qint64(whole.bytes.size() / 2),
                        qint64(whole.bytes.size() - 1)}) {
        Nemro::FormatTest::FullDevice device(room);
        const Saved s = savePlane(plane, 1, &device);
        EXPECT_FALSE(s.ok) << room;
        EXPECT_EQ(s.error, QStringLiteral("Write error!")) << room;
    }

    // Through the registry: an existing file survives a save that fails, and an unwritable
    // place is reported.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("picture.psd"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's file");
    }
    FF::FileFormatManager manager(false, true, false, false, false, nullptr);
    manager.SetSilentMode(true);
    FF::SaveOptionsPtr o = manager.GetSaveOptions(nullptr, QStringLiteral("psd"), plane, {});
    ASSERT_TRUE(o);
    o->fileName = target;
    // Too many records is a failure that can be provoked without a broken disk: Save refuses them,
    // as NamesRecordCountsAndForeignSampleTypes shows. By then the target name has been given, so
    // the old file would be at risk.
    dynamic_cast<FF::FileSaveOptionsPSD*>(o.get())->layerRecords.assign(FF::PsdFileStruct::MaxLayerRecords + 1,
                                                                  FF::PSDLayerStruct());
    EXPECT_FALSE(manager.Save(o, nullptr));
    EXPECT_FALSE(manager.LastError().isEmpty());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared by content and not by existence: a file that was opened for writing and emptied
    // would still exist.
    EXPECT_EQ(f.readAll(), QByteArray("the user's file"));

    o = manager.GetSaveOptions(nullptr, QStringLiteral("psd"), plane, {});
    ASSERT_TRUE(o);
    // The folder is missing, so no file can be created there, however valid the data is.
    o->fileName = dir.filePath(QStringLiteral("no such folder/picture.psd"));
    EXPECT_FALSE(manager.Save(o, nullptr));
    EXPECT_FALSE(manager.LastError().isEmpty());

    // And a good save replaces the file whole.
    o = manager.GetSaveOptions(nullptr, QStringLiteral("psd"), plane, {});
    o->fileName = target;
    ASSERT_TRUE(manager.Save(o, nullptr)) << manager.LastError().toStdString();
    QFile g(target);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // Loading the replaced file completely shows that nothing of the old text remains in front of
    // or behind the new data.
    const Loaded l = load(g.readAll(), 1);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(mergedMismatches(plane, l.plane), 0);
}

// ---- ImageMagick as a second reader ---------------------------------------------------------------

QByteArray run(const QString& program, const QStringList& args, int* rc = nullptr)
{
    // Runs a program to its end and returns what it printed on standard output. Error output is
    // dropped, so tests that check for warnings start a QProcess themselves. The exit code goes to
    // rc when the caller wants it.
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        // A program that is not installed ends here with -1, which callers treat like a failed
        // exit code and use to skip.
        if (rc) *rc = -1;
        return {};
    }
    p.waitForFinished(120000);
    // After a crash the exit code has no meaning, so -1 is reported in its place.
    if (rc) *rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

TEST(PsdWriteImageMagick, LayersNamesOffsetsAndPixels)
{
    int rc = 0;
    run("identify", {"-version"}, &rc);
    if (rc != 0) GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    // raw is ImageMagick's name for headerless samples of that colour space, with alpha as the
    // last sample of a pixel.
    struct Variant {
        DS::ColorSpace space;
        DS::ChannelType type;
        const char* raw;
        int version;
    };
    const Variant variants[] = {{DS::ColorSpaceRGB, DS::TypeUInt8, "rgba", 1},
                                {DS::ColorSpaceRGB, DS::TypeUInt16, "rgba", 1},
                                {DS::ColorSpaceGray, DS::TypeUInt8, "graya", 1},
                                {DS::ColorSpaceCMYK, DS::TypeUInt8, "cmyka", 1},
                                {DS::ColorSpaceRGB, DS::TypeUInt8, "rgba", 2}};
    for (const Variant& v : variants) {
        Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
        d.ExclusiveData();
        d->SetChannelSet(channelsOf(v.space, true));
        d->SetChannelType(v.type);
        d->SetSize(SizeT<int>(70, 66));
        // The layers are listed from the bottom up: the whole canvas, one within it, one that runs
        // 3 pixels past the right edge of 70, and a single pixel in the last corner.
        const struct { RectT<int> r; const char* name; } layers[] = {
            {RectT<int>(0, 0, 70, 66), "Base"}, {RectT<int>(3, 2, 68, 66), "Wide"},
            {RectT<int>(10, 9, 73, 14), "Edge"}, {RectT<int>(69, 65, 70, 66), "Dot"}};
        // Each layer is placed above the one before, so the order of the list becomes the order of
        // the stack.
        unsigned below = 0;
        int seed = 1;
        for (const auto& l : layers)
            below = add(*d, raster(v.space, v.type, l.r, QString::fromLatin1(l.name), Doc::LayerCombiner::Normal, 1.0f,
                                   seed++),
                        0, below);
        Doc3 doc;
        doc.snapshots.records.push_back(Doc::SnapshotInfo{d, QString()});
        doc.composite = DS::PixelPlane(channelsOf(v.space, true), v.type, SizeT<int>(70, 66));
        fill(doc.composite, 5);
        const Saved s = saveDocument(doc.snapshots, doc.composite, v.version);
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        const QString path = dir.filePath(QStringLiteral("ours_%1_%2_%3.%4")
                                              .arg(int(v.space)).arg(v.type).arg(v.version)
                                              .arg(v.version == 2 ? "psb" : "psd"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(s.bytes);
        }
        SCOPED_TRACE(path.toStdString());
        const QStringList facts =
            QString::fromUtf8(run("identify", {"-format", "%w %h %X %Y|%[label]\n", path}, &rc)).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(rc, 0);
        const auto kids = kidsOf(*d->Root());  // top first
        ASSERT_EQ(size_t(facts.size()), kids.size() + 1);
        const int bytes = v.type == DS::TypeUInt16 ? 2 : 1;
        for (int i = 1; i < facts.size(); ++i) {
            const auto* layer = dynamic_cast<const Doc::RasterLayer*>(kids[kids.size() - size_t(i)].get());
            ASSERT_TRUE(layer);
            const QStringList parts = facts[i].section('|', 0, 0).split(' ');
            EXPECT_EQ(facts[i].section('|', 1), layer->Name());
            const DS::PixelPlane& p = *layer->Plane();
            const int w = parts[0].toInt(), h = parts[1].toInt();
            ASSERT_EQ(w, p.width());
            ASSERT_EQ(h, p.height());
            EXPECT_EQ(parts[2].toInt(), layer->Offset().x);
            EXPECT_EQ(parts[3].toInt(), layer->Offset().y);
            // The index in brackets picks one image of the file, with the same numbering as the
            // lines above.
            const QByteArray pixels = run("convert", {QStringLiteral("%1[%2]").arg(path).arg(i), "-depth",
                                                      QString::number(8 * bytes), QString::fromLatin1(v.raw) + ":-"});
            const DS::ChannelSet set = channelsOf(v.space, true);
            std::vector<DS::Channel> ids;
            for (DS::Channel id : set) ids.push_back(id);
            const int n = int(ids.size());
            // ASSERT, because the loop below computes offsets into pixels from these dimensions
            // and would read past a shorter answer.
            ASSERT_EQ(pixels.size(), w * h * n * bytes) << layer->Name().toStdString();
            int bad = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < n; ++c) {
                        const auto* q = reinterpret_cast<const unsigned char*>(pixels.constData()) +
                                        ((y * w + x) * n + c) * bytes;
                        // The 16-bit samples arrive with the low byte first here, unlike in the
                        // PSD file itself.
                        const double theirs = bytes == 1 ? q[0] : double(q[0] | (q[1] << 8));
                        // No tolerance: at equal depth the other reader has to see the very
                        // samples that were saved.
                        if (theirs != at(*p.channelReadOnly(ids[size_t(c)]), x, y)) ++bad;
                    }
            EXPECT_EQ(bad, 0) << layer->Name().toStdString();
        }
    }
}

TEST(PsdWriteImageMagick, GroupsMasksAndEveryModeReadWithoutWarnings)
{
    int rc = 0;
    run("identify", {"-version"}, &rc);
    if (rc != 0) GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    for (DS::ColorSpace space : {DS::ColorSpaceGray, DS::ColorSpaceRGB, DS::ColorSpaceCMYK, DS::ColorSpaceLab})
        for (DS::ChannelType type : {DS::TypeUInt8, DS::TypeUInt16}) {
            const Doc3 d = document(space, type, 65, 62);
            const Saved s = saveDocument(d.snapshots, d.composite, 1);
            ASSERT_TRUE(s.ok);
            const QString path = dir.filePath(QStringLiteral("g_%1_%2.psd").arg(int(space)).arg(type));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(s.bytes);
            f.close();
            // Started directly and not through run, because the complaints of the tool on its
            // error output are what this test is about.
            QProcess p;
            p.start("identify", {"-format", "%[label]|%w %h %X %Y\n", path});
            ASSERT_TRUE(p.waitForFinished(60000));
            // The merged image has no label: the tool says so; anything else is a complaint.
            QStringList lines = QString::fromUtf8(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
            // Drops the lines that mention an unknown image property and keeps the rest. Without
            // the filter the merged image would make each file fail.
            lines = lines.filter(QRegularExpression("^(?!.*unknown image property)"));
            const QString err = lines.join('\n');
            EXPECT_EQ(p.exitCode(), 0) << path.toStdString() << err.toStdString();
            EXPECT_FALSE(err.contains("warning", Qt::CaseInsensitive)) << path.toStdString() << err.toStdString();
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            // The three names in plain ASCII are looked for together with the separator behind
            // them, so a longer label that merely begins the same way does not count.
            for (const char* name : {"Bottom", "Hidden", "Top"})
                EXPECT_TRUE(out.contains(QString::fromLatin1(name) + "|")) << path.toStdString() << out.toStdString();
        }
}

// psd-tools (Debian's python3-psd-tools) as a second reader: the same tree, names, offsets,
// modes, opacity, visibility and pixels, and nothing logged.
TEST(PsdWritePsdTools, TreeAndPixels)
{
    int rc = 0;
    run("/usr/bin/python3", {"-c", "import psd_tools"}, &rc);
    if (rc != 0) GTEST_SKIP() << "python3-psd-tools is not installed";
    QTemporaryDir dir;
    const QString script = dir.filePath("read.py");
    {
        // The inner block closes the file, and so flushes it, before Python is started to read it.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // n counts the layers that are no groups, in the order they are visited, so 0.raw holds
        // the pixels of the bottom layer. The fields of a line are depth, name, kind, bounds,
        // opacity, visibility and mode.
        f.write(R"(import sys, logging
logging.basicConfig(level=logging.WARNING)
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
out = sys.argv[2]
n = 0
def walk(group, depth):
    global n
    for layer in group:
        print('%d|%s|%s|%d %d %d %d|%d|%d|%s' % (depth, layer.name, layer.kind, layer.left, layer.top,
              layer.right, layer.bottom, layer.opacity, 1 if layer.visible else 0, layer.blend_mode.name))
        if layer.is_group():
            walk(layer, depth + 1)
        else:
            image = layer.topil()
            if image is not None:
                open('%s/%d.raw' % (out, n), 'wb').write(image.convert('RGBA').tobytes())
            n += 1
walk(psd, 0)
)");
    }
    const Doc3 d = document(DS::ColorSpaceRGB, DS::TypeUInt8, 65, 62);
    const Saved s = saveDocument(d.snapshots, d.composite, 1);
    ASSERT_TRUE(s.ok);
    const QString path = dir.filePath("tree.psd");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(s.bytes);
    }
    QProcess p;
    p.start("/usr/bin/python3", {script, path, dir.path()});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    ASSERT_EQ(p.exitCode(), 0) << err.toStdString();
    // The script sends log messages from warnings upwards to the error output, so a single remark
    // of the library about our file fails the test.
    EXPECT_TRUE(err.trimmed().isEmpty()) << err.toStdString();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Bottom-up: the bottom layer, the group with its two layers, the top layer.
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("0|Bottom|pixel|0 0 65 62|255|1|NORMAL")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("0|Group \u00e9|group|"))) << lines[1].toStdString();
    // The beginning and the end of the group's line are compared, leaving out the bounds between
    // them, which the file does not set for a group by itself.
    EXPECT_TRUE(lines[1].endsWith("|204|1|SCREEN")) << lines[1].toStdString();
    // The rectangle -3, 31 to 32, 33 is the one document() gives the layer at 65 x 62. Depth 1
    // places it in the group, and the 0 after the opacity means hidden.
    EXPECT_TRUE(lines[2].startsWith("1|Hidden|pixel|-3 31 32 33|128|0|MULTIPLY")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("1|\u4e5c masked|pixel|1 0 67 62|255|1|DIFFERENCE")))
        << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith("0|Top|pixel|64 61 65 62|255|1|OVERLAY")) << lines[4].toStdString();
    // Pixels of the bottom layer, straight RGBA.
    QFile raw(dir.filePath("0.raw"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray theirs = raw.readAll();
    ASSERT_EQ(theirs.size(), 65 * 62 * 4);
    // The children are listed top first, so the bottom layer, which the script visited first, is
    // the last of them.
    const auto& bottom = *dynamic_cast<const Doc::RasterLayer*>(kidsOf(*d.snapshots.records[0].document->Root()).back().get());
    const DS::Channel ids[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
    int bad = 0;
    for (int y = 0; y < 62; ++y)
        for (int x = 0; x < 65; ++x)
            for (int c = 0; c < 4; ++c)
                if (uint8_t(theirs[(y * 65 + x) * 4 + c]) != at(*bottom.Plane()->channelReadOnly(ids[c]), x, y)) ++bad;
    EXPECT_EQ(bad, 0);
}

// Returns the full path, or an empty string when the file could not be opened or not all bytes
// were accepted. The file is closed on return, so the path can be given to another program at
// once.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QString();
    return path;
}

// ---- the merged image with transparency, resolution and EXIF as other readers see them ------------

// A plane with transparency (alpha 0, 1, 11, 128, 254 and 255 among others): the merged image
// holds the colour matted with white, read raw by ImageMagick (its un-blending off); ImageMagick
// and psd-tools take the matte off again to the plane's colour within what the 8 or 16 bits of
// the matted sample keep.
TEST(PsdWriteMergedImage, TransparencyIsMattedWithWhiteForOtherReaders)
{
    int rc = 0;
    run("convert", {"-version"}, &rc);
    if (rc != 0) GTEST_SKIP() << "ImageMagick is not installed";
    // Absence of psd-tools does not skip the test. It leaves the samples of that reader empty, and
    // the comparison with them is passed over while the ImageMagick part still runs.
    int havePsdTools = 0;
    run("/usr/bin/python3", {"-c", "import psd_tools"}, &havePsdTools);
    QTemporaryDir dir;
    const QString script = dir.filePath("merged.py");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("import sys\nfrom psd_tools import PSDImage\n"
                "sys.stdout.buffer.write(PSDImage.open(sys.argv[1]).topil().convert('RGBA').tobytes())\n");
    }
    for (DS::ChannelType type : {DS::TypeUInt8, DS::TypeUInt16})
        for (SizeT<int> size : {SizeT<int>(1, 1), SizeT<int>(65, 3)}) {
            const int w = size.width, h = size.height;
            const double top = type == DS::TypeUInt8 ? 255 : 65535;
            DS::PixelPlane plane(channelsOf(DS::ColorSpaceRGB, true), type, size);
            // The values are for 8 bits and are multiplied by top / 255, which is 257 for 16-bit
            // planes. With eight of them, the 65 pixels of a row go through the whole list several
            // times, and each row starts one further along.
            const double alphas[] = {0, 1, 11, 128, 254, 255, 37, 200};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double a = alphas[(x + y) % 8] * top / 255;
                    const double rgb[3] = {double((x * 37 + 20) % 256) * top / 255, double((y * 91 + x) % 256) * top / 255,
                                           w == 1 ? 0 : top * 0.25};
                    const DS::Channel ids[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
                    for (int c = 0; c < 4; ++c) {
                        const double v = c == 3 ? a : rgb[c];
                        const uint16_t v16 = uint16_t(v);
                        // Converting a double that does not fit into uint8_t is undefined, and the
                        // line runs for 16-bit planes too, so the value is limited first.
                        const uint8_t v8 = uint8_t(std::min(v, 255.0));  // (used only for 8-bit planes)
                        plane.channelWriteOnly(RectT<int>(x, y, x + 1, y + 1), ids[c])
                            ->fillRect(RectT<int>(x, y, x + 1, y + 1), type == DS::TypeUInt8 ? static_cast<const void*>(&v8) : &v16);
                    }
                }
            const Saved s = savePlane(plane, 1);
            ASSERT_TRUE(s.ok) << s.error.toStdString();
            const QString path = dir.filePath(QStringLiteral("m%1_%2.psd").arg(type).arg(w));
            ASSERT_FALSE(writeFile(dir, QFileInfo(path).fileName(), s.bytes).isEmpty());
            SCOPED_TRACE(path.toStdString());
            const int bytes = type == DS::TypeUInt8 ? 1 : 2;
            const QString depth = QString::number(8 * bytes);
            // The option switches off the removal of the matte on reading, so these are the
            // samples as they stand in the file; [0] picks the merged image. The call below reads
            // the same image with the removal on.
            const QByteArray raw =
                run("convert", {"-define", "psd:alpha-unblend=off", path + "[0]", "-depth", depth, "rgba:-"});
            const QByteArray plain = run("convert", {path + "[0]", "-depth", depth, "rgba:-"});
            ASSERT_EQ(raw.size(), w * h * 4 * bytes);
            ASSERT_EQ(plain.size(), w * h * 4 * bytes);
            // The script converts to 8-bit RGBA, so 16-bit files are compared through ImageMagick
            // alone.
            const QByteArray theirs = havePsdTools == 0 && bytes == 1 ? run("/usr/bin/python3", {script, path}) : QByteArray();
            auto sample = [&](const QByteArray& b, int i) {
                const auto* q = reinterpret_cast<const unsigned char*>(b.constData()) + i * bytes;
                return bytes == 1 ? double(q[0]) : double(q[0] | (q[1] << 8));
            };
            int badStored = 0, badPlain = 0, badPsdTools = 0;
            const DS::Channel ids[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double a = at(*plane.channelReadOnly(DS::Alpha), x, y);
                    for (int c = 0; c < 4; ++c) {
                        const int i = (y * w + x) * 4 + c;
                        const double ours = at(*plane.channelReadOnly(ids[c]), x, y);
                        // The matte written from the white side. For colour 20 and alpha 128 in 8
                        // bits: 255 - 235 * 128 / 255 = 137.04, stored as 137. The stored samples
                        // must agree exactly, and alpha is stored as it is.
                        const double stored = c == 3 ? ours : std::floor(top - (top - ours) * a / top + 0.5);
                        if (sample(raw, i) != stored) ++badStored;
                        // Un-matting magnifies the sample's rounding by top / alpha.
                        if (c < 3 && a < top / 64) continue;
                        // Half a step of rounding in the file grows by top / alpha when the matte
                        // comes off, and one more step is left for the reader's own rounding.
                        // Alpha 128 allows about 2 steps, alpha 11 about 12.6. Below 1/64 of full
                        // alpha the colours are passed over, as too little of them is left.
                        const double slack = c == 3 ? 0 : 0.5 * top / a + 1;
                        if (std::fabs(sample(plain, i) - ours) > slack) ++badPlain;
                        if (!theirs.isEmpty() && std::fabs(double(uint8_t(theirs[i])) - ours) > slack) ++badPsdTools;
                    }
                }
            EXPECT_EQ(badStored, 0);
            EXPECT_EQ(badPlain, 0);
            EXPECT_EQ(badPsdTools, 0);
        }
}

// The resolution resource of what we save is pixels per inch also for a document measured in
// centimetres: ImageMagick reads the density the document had.
TEST(PsdWriteImageMagick, ResolutionInCentimetresKeepsItsDensity)
{
    int rc = 0;
    run("identify", {"-version"}, &rc);
    if (rc != 0) GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    struct Case {
        double value;
        unsigned unit;
        // The same densities seen from both units: 96 per inch given in centimetres, 300 given in
        // inches, and 300 given as 118.11 per centimetre.
        double perInch;
    } cases[] = {{96 / 2.54, 3, 96}, {300, 2, 300}, {118.11, 3, 300}};
    for (const Case& c : cases) {
        Doc::shared_ptr<Doc::MetaData> m(new Doc::MetaData);
        auto& std = m->rwGetSection("STD");
        std->SetValue("XResolution", QVariant(c.value));
        std->SetValue("YResolution", QVariant(c.value));
        std->SetValue("ResolutionUnit", QVariant(c.unit));
        DS::PixelPlane plane(channelsOf(DS::ColorSpaceRGB, false), DS::TypeUInt8, SizeT<int>(3, 2));
        fill(plane, 1);
        const Saved s = savePlane(plane, 1, nullptr, m);
        ASSERT_TRUE(s.ok);
        const QString path = writeFile(dir, QStringLiteral("r%1.psd").arg(c.unit), s.bytes);
        const QStringList facts =
            QString::fromUtf8(run("identify", {"-format", "%x %U\n", path + "[0]"})).trimmed().split(' ');
        ASSERT_EQ(facts.size(), 2);
        // ImageMagick reports the density in the unit the file asks to be shown in, so a value per
        // centimetre is converted before the comparison.
        const double perInch =
            facts[1] == QStringLiteral("PixelsPerCentimeter") ? facts[0].toDouble() * 2.54 : facts[0].toDouble();
        EXPECT_NEAR(perInch, c.perInch, 0.01) << facts.join(' ').toStdString();
        // The unit of display has to survive too, although the number in the resource is per inch
        // in either case.
        EXPECT_EQ(facts[1], c.unit == 3 ? QStringLiteral("PixelsPerCentimeter") : QStringLiteral("PixelsPerInch"));
        // And our reader gives back the document's values.
        QByteArray copy = s.bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        FF::FileFormatPSD format;
        DS::PixelPlane back;
        DS::ProfilePtr profile;
        Doc::shared_ptr<Doc::MetaData> read(new Doc::MetaData);
        ASSERT_TRUE(format.LoadPlane(&buffer, back, profile, read, nullptr, nullptr));
        // The value went through pixels per inch with a limited number of binary places and back,
        // so it is equal within 1e-4 and not exactly.
        EXPECT_NEAR(read->GetSection("STD")->GetValue("XResolution").toDouble(), c.value, 1e-4);
        EXPECT_EQ(read->GetSection("STD")->GetValue("ResolutionUnit").toUInt(), c.unit);
    }
}

// EXIF beyond the 64 KB of a JPEG marker segment: the resource keeps the EXIF and GPS
// directories whole, as exiftool reads them.
TEST(PsdWriteExif, LargeExifKeepsEveryDirectory)
{
    int rc = 0;
    run("exiftool", {"-ver"}, &rc);
    if (rc != 0) GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    // One comment that fits into a JPEG segment and two that do not: 70000 is just past the limit
    // of 64 KB and 200000 is more than three times that.
    for (int comment : {100, 70000, 200000}) {
        Doc::shared_ptr<Doc::MetaData> m(new Doc::MetaData);
        m->rwGetSection("STD")->SetValue("Make", QVariant(QStringLiteral("Acme")));
        m->rwGetSection("GPS")->SetValue("GPSLatitudeRef", QVariant(QStringLiteral("N")));
        // The length is given because the text contains zero bytes, where a plain C string would
        // end. These eight bytes name the character code of the comment and are not part of its
        // text.
        QByteArray text("ASCII\0\0\0", 8);
        text += QByteArray(comment, 'c');
        m->rwGetSection("EXIF")->SetValue("UserComment", QVariant(text));
        DS::PixelPlane plane(channelsOf(DS::ColorSpaceRGB, false), DS::TypeUInt8, SizeT<int>(3, 2));
        fill(plane, 1);
        const Saved s = savePlane(plane, 1, nullptr, m);
        ASSERT_TRUE(s.ok);
        const QString path = writeFile(dir, QStringLiteral("e%1.psd").arg(comment), s.bytes);
        // Values without tag names, one line each in the order asked for. -f makes exiftool print
        // a line for a missing tag as well, so the four lines keep their places and the failure
        // names the right one.
        const QStringList facts =
            QString::fromUtf8(run("exiftool", {"-s3", "-f", "-Make", "-GPSLatitudeRef", "-ExifVersion", "-UserComment", path}))
                .split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(facts.size(), 4) << comment;
        EXPECT_EQ(facts[0], QStringLiteral("Acme")) << comment;
        EXPECT_EQ(facts[1], QStringLiteral("North")) << comment;
        // The test does not set this tag, so it has to come from the writer.
        EXPECT_EQ(facts[2], QStringLiteral("0230")) << comment;
        // The comment comes back without its eight-byte prefix and must not be cut.
        EXPECT_EQ(facts[3].size(), comment) << comment;
    }
}

// Locks, a pass-through group and opacities as psd-tools reads them from what we save: the
// protection block of each lock (transparency 0x01, pixels 0x02, position 0x04, everything bit
// 31), the group's blend mode 'pass', opacity bytes of opacity x 255 truncated; and our reader
// gives every one of them back.
TEST(PsdWritePsdTools, LocksPassThroughAndOpacityBytes)
{
    int rc = 0;
    run("/usr/bin/python3", {"-c", "import psd_tools"}, &rc);
    if (rc != 0) GTEST_SKIP() << "python3-psd-tools is not installed";
    QTemporaryDir dir;
    const QString script = dir.filePath("locks.py");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"(import sys, logging
logging.basicConfig(level=logging.WARNING)
from psd_tools import PSDImage
from psd_tools.constants import Tag
def walk(group, depth):
    for layer in group:
        r = layer._record
        print('%d|%s|%d|%s|%d|%d' % (depth, layer.name, r.tagged_blocks.get_data(Tag.PROTECTED_SETTING, 0),
              layer.blend_mode.name, layer.opacity, r.flags.transparency_protected))
        if layer.is_group():
            walk(layer, depth + 1)
walk(PSDImage.open(sys.argv[1]), 0)
)");
    }
    // The opacity bytes follow from cutting off the fraction: 0.999 * 255 = 254.7 gives 254 and
    // 0.5 * 255 = 127.5 gives 127, where rounding would give 255 and 128.
    struct Case {
        const char* name;
        int locks;
        float opacity;
        unsigned protection, opacityByte;
    } cases[] = {{"none", 0, 1.0f, 0, 255},
                 {"position", Doc::LockPosition, 0.999f, 0x04, 254},
                 {"pixels", Doc::LockColor, 0.5f, 0x02, 127},
                 {"transparency", Doc::LockTransparency, 204 / 255.0f, 0x01, 204},
                 {"position and transparency", Doc::LockPosition | Doc::LockTransparency, 1 / 255.0f, 0x05, 1},
                 {"all", Doc::LockAll, 0.0f, 0x80000000u, 0}};
    Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
    d.ExclusiveData();
    d->SetChannelSet(channelsOf(DS::ColorSpaceRGB, true));
    d->SetChannelType(DS::TypeUInt8);
    d->SetSize(SizeT<int>(9, 7));
    Doc::shared_ptr<Doc::Layer> group(new Doc::LayerGroup);
    group->SetName(QStringLiteral("Pass"));
    group->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner(Doc::LayerCombiner::PassThrough, 0.75f)));
    // The group is the single child of the root, and the six layers go inside it, so their lines
    // have depth 1.
    const unsigned groupId = d->internalAddLayer(group, 0, 0, Doc::InsertAbove);
    int seed = 1;
    for (const Case& c : cases) {
        Doc::shared_ptr<Doc::Layer> l = raster(DS::ColorSpaceRGB, DS::TypeUInt8, RectT<int>(1, 1, 6, 5),
                                               QString::fromLatin1(c.name), Doc::LayerCombiner::Normal, c.opacity, seed++);
        l->SetLayerLocks(Doc::LayerLocks(c.locks));
        d->internalAddLayer(l, groupId, 0, Doc::InsertAbove);
    }
    Doc3 doc;
    doc.snapshots.records.push_back(Doc::SnapshotInfo{d, QString()});
    doc.composite = DS::PixelPlane(channelsOf(DS::ColorSpaceRGB, true), DS::TypeUInt8, SizeT<int>(9, 7));
    fill(doc.composite, 2);
    const Saved s = saveDocument(doc.snapshots, doc.composite, 1);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    const QString path = writeFile(dir, "locks.psd", s.bytes);
    QProcess p;
    p.start("/usr/bin/python3", {script, path});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    ASSERT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.trimmed().isEmpty()) << err.toStdString();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // One line for the group and one for each of its six layers.
    ASSERT_EQ(lines.size(), 7) << lines.join('\n').toStdString();
    // The group's own record: pass-through at 75 % (191).
    EXPECT_TRUE(lines[0].startsWith("0|Pass|")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("|PASS_THROUGH|191|")) << lines[0].toStdString();
    // Its layers bottom-up (the last one added is the top-most).
    for (size_t i = 0; i < 6; ++i) {
        // The script walks from the bottom up and the layers were added from the bottom up, so
        // line i + 1 belongs to case i.
        const Case& c = cases[i];
        const QStringList f = lines[int(i) + 1].split('|');
        ASSERT_EQ(f.size(), 6) << lines[int(i) + 1].toStdString();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f[0], QStringLiteral("1"));
        EXPECT_EQ(f[1], QString::fromLatin1(c.name));
        EXPECT_EQ(f[2].toUInt(), c.protection);
        EXPECT_EQ(f[3], QStringLiteral("NORMAL"));
        EXPECT_EQ(f[4].toUInt(), c.opacityByte);
        // The record's own transparency flag is set with every lock that keeps the alpha.
        EXPECT_EQ(f[5].toInt(), (c.locks & (Doc::LockColor | Doc::LockTransparency | Doc::LockAll)) ? 1 : 0);
    }
    // Our reader: the locks, the pass-through group and the opacity bytes.
    const Loaded l = load(s.bytes, 1);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const auto top = kidsOf(*l.snapshots.records[0].document->Root());
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]->Combiner()->Mode(), Doc::LayerCombiner::PassThrough);
    EXPECT_NEAR(top[0]->Combiner()->OpacityCoeff(), 191 / 255.0, 1e-6);
    const auto inside = kidsOf(static_cast<const Doc::LayerGroup&>(*top[0]));
    ASSERT_EQ(inside.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        // kidsOf lists the top-most first, which is the last case, so the index runs backwards
        // here and forwards in the loop above.
        const Case& c = cases[5 - i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inside[i]->Name(), QString::fromLatin1(c.name));
        EXPECT_EQ(int(inside[i]->Locks()), c.locks);
        // The expected opacity is the stored byte divided by 255 and not the original one: 0.5
        // comes back as 127 / 255, about 0.498.
        EXPECT_NEAR(inside[i]->Combiner()->OpacityCoeff(), c.opacityByte / 255.0, 1e-6);
    }
}

// ---- GIMP as a reader -------------------------------------------------------------------------------


// Our 32-bit float files, layered and flat, for GIMP to open in the batch run below: their
// script lines.
QString writeFloatFiles(const QTemporaryDir& dir)
{
    // The names written here, the prefixes in the returned lines and the report names in
    // expectFloatFilesInGimp belong together: the prefix "layered32_" leads to
    // "layered32_facts.txt". The returned lines have to be part of the batch script before the
    // reports exist.
    const Doc3 layered = document(DS::ColorSpaceRGB, DS::TypeFloat, 65, 62);
    const Saved s = saveDocument(layered.snapshots, layered.composite, 1);
    EXPECT_TRUE(s.ok) << s.error.toStdString();
    EXPECT_FALSE(writeFile(dir, "layered32.psd", s.bytes).isEmpty());
    DS::PixelPlane flat(channelsOf(DS::ColorSpaceRGB, false), DS::TypeFloat, SizeT<int>(7, 5));
    fill(flat, 3);
    const Saved f = savePlane(flat, 1);
    EXPECT_TRUE(f.ok);
    EXPECT_FALSE(writeFile(dir, "flat32.psd", f.bytes).isEmpty());
    return QStringLiteral("(q-open \"layered32.psd\" \"layered32_\")\n(q-open \"flat32.psd\" \"flat32_\")\n");
}

// What GIMP reports of them: 32 bits a sample, the size, and the layer tree with names, offsets
// and sizes as saved.
void expectFloatFilesInGimp(const QTemporaryDir& dir, const QString& log)
{
    // Reads the report that the batch run left in the directory, so the run has to be over. The
    // log is attached to the failure because it is the one place that tells why a report is
    // missing.
    const GimpBatch::Report l = GimpBatch::report(dir.filePath("layered32_facts.txt"));
    ASSERT_TRUE(l.ok) << log.toStdString();
    // GIMP keeps 32-bit samples as 32-bit integers or floats.
    EXPECT_TRUE(l.precision / 100 == 3 || l.precision / 100 == 6) << l.precision;
    EXPECT_EQ(l.width, 65);
    EXPECT_EQ(l.height, 62);
    // Top first, depth first: Top, the group with its masked and hidden layers, Bottom.
    ASSERT_EQ(l.items.size(), 5u);
    const char* names[] = {"Top", "Group \u00e9", "\u4e5c masked", "Hidden", "Bottom"};
    const int depths[] = {0, 0, 1, 1, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(l.items[i].name, QString::fromUtf8(names[i])) << i;
        EXPECT_EQ(l.items[i].depth, depths[i]) << i;
    }
    // Item 3 is the hidden layer: it begins at -3, 31 and is 35 wide, 32 - -3, so its part beyond
    // the left edge was kept.
    EXPECT_EQ(l.items[3].x, -3);
    EXPECT_EQ(l.items[3].y, 31);
    EXPECT_EQ(l.items[3].w, 35);
    EXPECT_FALSE(l.items[3].visible);
    const GimpBatch::Report r = GimpBatch::report(dir.filePath("flat32_facts.txt"));
    ASSERT_TRUE(r.ok) << log.toStdString();
    EXPECT_TRUE(r.precision / 100 == 3 || r.precision / 100 == 6) << r.precision;
    EXPECT_EQ(r.width, 7);
    EXPECT_EQ(r.height, 5);
}

// Our layered documents (a group, a hidden layer beyond the left edge, a masked layer beyond the
// right edge, four modes, opacities below 100 %) in 8 and 16 bits, RGB and gray (and 32-bit float RGB, layered and flat), as PSD, opened by GIMP in one batch run: its report of each (tree, names, modes, opacity, visibility,
// offsets, and every layer and mask exported as PNG) must be the document we saved.
TEST(PsdWriteGimp, OurFilesOpenInGimpAsSaved)
{
    if (GimpBatch::program().isEmpty()) GTEST_SKIP() << "GIMP (gimp-console-2.10, Debian's gimp) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Variant {
        const char* name;
        DS::ColorSpace space;
        DS::ChannelType type;
        int version;
    };
    const Variant variants[] = {{"rgb8", DS::ColorSpaceRGB, DS::TypeUInt8, 1},
                                {"rgb16", DS::ColorSpaceRGB, DS::TypeUInt16, 1},
                                {"gray8", DS::ColorSpaceGray, DS::TypeUInt8, 1},
                                {"gray16", DS::ColorSpaceGray, DS::TypeUInt16, 1}};
    // No PSB: GIMP 2.10 refuses file version 2 ("Unsupported file format version: 2").
    std::vector<Doc3> documents;
    QString script;
    for (const Variant& v : variants) {
        documents.push_back(document(v.space, v.type, 65, 62));
        const Saved s = saveDocument(documents.back().snapshots, documents.back().composite, v.version);
        ASSERT_TRUE(s.ok) << v.name << " " << s.error.toStdString();
        const QString file = QString::fromLatin1(v.name) + (v.version == 2 ? ".psb" : ".psd");
        ASSERT_FALSE(writeFile(dir, file, s.bytes).isEmpty());
        // One line of script for each file: the file to open and the prefix for what GIMP writes
        // about it, which the loop at the end uses to find the report.
        script += QStringLiteral("(q-open \"%1\" \"%2_\")\n").arg(file, QString::fromLatin1(v.name));
    }
    // And 32-bit float files in the same run.
    script += writeFloatFiles(dir);
    const GimpBatch::Run run = GimpBatch::run(dir.path(), script);
    ASSERT_TRUE(run.ok) << run.log.toStdString();
    expectFloatFilesInGimp(dir, run.log);
    // GIMP's loader says nothing about our files (its PNG export's notes on the profile of gray
    // images and GEGL's leak report at exit are not about them).
    for (const QString& line : run.log.split('\n'))
        EXPECT_FALSE(line.contains(QStringLiteral("GIMP-Warning")) || line.contains(QStringLiteral("GIMP-Error")) ||
                     line.contains(QStringLiteral("psd"), Qt::CaseInsensitive))
            << line.toStdString();
    for (size_t i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(variants[i].name);
        const GimpBatch::Report r = GimpBatch::report(dir.filePath(QString::fromLatin1(variants[i].name) + "_facts.txt"));
        ASSERT_TRUE(r.ok);
        // Base type 1 is gray and 0 is RGB.
        EXPECT_EQ(r.baseType, variants[i].space == DS::ColorSpaceGray ? 1 : 0);
        EXPECT_EQ(r.precision, variants[i].type == DS::TypeUInt16 ? 250 : 150);  // 8 or 16 bits, perceptual
        EXPECT_EQ(r.width, 65);
        EXPECT_EQ(r.height, 62);
        // Beyond its channel a mask hides the layer; GIMP shows the colour the file gives the rest.
        GimpBatch::expectSameAsGimp(*documents[i].snapshots.records[0].document->Root(), dir.path(),
                                    QString::fromLatin1(variants[i].name) + "_", 0);
    }
}

// ---- ag-psd (npm) as a reader ----------------------------------------------------------------------------

#ifndef PSD_CHECK_DIR
#define PSD_CHECK_DIR ""
#endif

// FNV-1a over the samples as the checker sees them: RGBA (gray as three equal colours), 16-bit
// samples high byte first; or one value a pixel for a mask.
struct Fnv {
    // The hash of no samples at all is this starting value, so an empty rectangle gives
    // "811c9dc5".
    uint32_t h = 0x811c9dc5u;
    // The byte is mixed in before the multiplication, which is the order that makes it the 1a
    // variant. The product wraps at 32 bits by the rules of unsigned numbers, and a checker in
    // another language has to cut it off in the same way.
    void byte(unsigned b) { h = (h ^ (b & 0xFF)) * 0x01000193u; }
    void sample(unsigned v, bool wide)
    {
        if (wide) byte(v >> 8);
        byte(v);
    }
    // Padded with zeros to eight lower-case digits, since the result is compared as text.
    QString text() const { return QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0')); }
};

// Checksum of a layer's samples row by row, alpha last in each pixel. The plane must have 8 or 16
// bits, because the samples are turned into whole numbers, and either gray or RGB channels beside
// alpha.
QString layerChecksum(const DS::PixelPlane& p)
{
    const bool gray = p.channelReadOnly(DS::Gray) != nullptr;
    const bool wide = p.colorChannelType() == DS::TypeUInt16;
    // Gray is listed three times, so a gray pixel goes into the hash as the RGBA pixel the other
    // reader shows for it.
    const std::vector<DS::Channel> ids = gray ? std::vector<DS::Channel>{DS::Gray, DS::Gray, DS::Gray, DS::Alpha}
                                              : std::vector<DS::Channel>{DS::Red, DS::Green, DS::Blue, DS::Alpha};
    Fnv f;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            for (DS::Channel id : ids) f.sample(unsigned(at(*p.channelReadOnly(id), x, y)), wide);
    return f.text();
}

// A mask's value at document point (x, y), `outside` beyond its channel.
unsigned maskAt(const Doc::Layer& l, int x, int y, unsigned outside)
{
    // The layer must have a mask. The point is moved into the channel's own coordinates, and one
    // outside the channel gets the value the caller passes, which is the default colour read from
    // the file.
    const DS::DataChannel& m = *l.Mask();
    const int mx = x - l.MaskOffset().x, my = y - l.MaskOffset().y;
    if (mx < 0 || my < 0 || mx >= m.width() || my >= m.height()) return outside;
    return unsigned(at(m, mx, my));
}

const char* agPsdMode(int mode)
{
    // Covers the modes that document() uses and pass-through. Another mode gives "?", which
    // matches no real name, so a mode added there without its name here fails the comparison.
    switch (mode) {
    case Doc::LayerCombiner::PassThrough: return "pass through";
    case Doc::LayerCombiner::Normal: return "normal";
    case Doc::LayerCombiner::Multiply: return "multiply";
    case Doc::LayerCombiner::Screen: return "screen";
    case Doc::LayerCombiner::Overlay: return "overlay";
    case Doc::LayerCombiner::Difference: return "difference";
    default: return "?";
    }
}

// Our saved files read by ag-psd (tools/psd-check, installed by scripts/deps.sh): no warning, and
// per layer the tree, name, bounds, opacity, visibility, blend mode, a checksum of its samples and
// of its mask as the saved document has them. CMYK and Lab are left out: ag-psd gives their
// layers converted to RGB.
TEST(PsdWriteAgPsd, SecondReaderSeesTheSameLayers)
{
    int rc = 0;
    run("node", {"--version"}, &rc);
    ASSERT_EQ(rc, 0) << "needs Node.js (Debian packages nodejs and npm; bash scripts/deps.sh installs them)";
    const QString checker = QDir(QStringLiteral(PSD_CHECK_DIR)).filePath(QStringLiteral("psd-check.js"));
    // A missing checker fails this test, unlike the optional readers above, which are skipped; the
    // message says how to install it.
    ASSERT_TRUE(QFile::exists(QDir(QStringLiteral(PSD_CHECK_DIR)).filePath(QStringLiteral("node_modules/ag-psd"))))
        << "ag-psd is not installed: bash scripts/deps.sh runs npm ci in " << PSD_CHECK_DIR;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Variant {
        DS::ColorSpace space;
        DS::ChannelType type;
        int version;
    };
    for (const Variant& v : {Variant{DS::ColorSpaceRGB, DS::TypeUInt8, 1}, Variant{DS::ColorSpaceRGB, DS::TypeUInt16, 1},
                             Variant{DS::ColorSpaceGray, DS::TypeUInt8, 1}, Variant{DS::ColorSpaceGray, DS::TypeUInt16, 1},
                             Variant{DS::ColorSpaceRGB, DS::TypeUInt8, 2}, Variant{DS::ColorSpaceGray, DS::TypeUInt16, 2}}) {
        const std::string where = "space " + std::to_string(int(v.space)) + " type " + std::to_string(v.type) + " v" +
                                  std::to_string(v.version);
        SCOPED_TRACE(where);
        for (int side : {1, 65}) {
            const Doc3 d = document(v.space, v.type, side, side == 1 ? 1 : side - 3);
            const Saved s = saveDocument(d.snapshots, d.composite, v.version);
            ASSERT_TRUE(s.ok) << s.error.toStdString();
            // The same name is used again for each variant, so a file replaces the one before it.
            // It ends in .psd for version 2 as well.
            const QString path = writeFile(dir, QStringLiteral("ag_%1.psd").arg(side), s.bytes);
            ASSERT_FALSE(path.isEmpty());
            QProcess p;
            p.start(QStringLiteral("node"), {checker, path});
            ASSERT_TRUE(p.waitForFinished(60000));
            const QString err = QString::fromUtf8(p.readAllStandardError());
            ASSERT_EQ(p.exitCode(), 0) << err.toStdString();
            EXPECT_TRUE(err.trimmed().isEmpty()) << err.toStdString();
            const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            // Ours top first; the checker lists bottom first.
            std::vector<GimpBatch::Ours> ours;
            // Flattened top first, this list serves for the number of entries; the comparison
            // needs the opposite order, which the walk below produces.
            GimpBatch::flatten(*d.snapshots.records[0].document->Root(), 0, ours);
            ASSERT_EQ(size_t(lines.size()), ours.size()) << lines.join('\n').toStdString();
            std::vector<GimpBatch::Ours> bottomFirst;
            // std::function and not a plain lambda, because the walk calls itself for groups. A
            // group is listed before its children, as the checker does.
            std::function<void(const Doc::LayerGroup&, int)> walk = [&](const Doc::LayerGroup& g, int depth) {
                const auto kids = kidsOf(g);
                for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                    // A raw pointer that outlives the vector it comes from: the document d still
                    // owns the layer.
                    bottomFirst.push_back(GimpBatch::Ours{depth, it->get()});
                    if ((*it)->Type() == Doc::LayerTypeGroup) walk(static_cast<const Doc::LayerGroup&>(**it), depth + 1);
                }
            };
            walk(*d.snapshots.records[0].document->Root(), 0);
            for (int i = 0; i < lines.size(); ++i) {
                const QStringList f = lines[i].split('|');
                ASSERT_EQ(f.size(), 9) << lines[i].toStdString();
                const Doc::Layer& l = *bottomFirst[size_t(i)].layer;
                SCOPED_TRACE(lines[i].toStdString());
                EXPECT_EQ(f[0].toInt(), bottomFirst[size_t(i)].depth);
                EXPECT_EQ(f[1], l.Name());
                const bool group = l.Type() == Doc::LayerTypeGroup;
                EXPECT_EQ(f[2], group ? "group" : "layer");
                // The opacities of document() are whole bytes divided by 255, and lround removes
                // the small error of the float.
                EXPECT_EQ(f[4].toInt(), int(std::lround(l.Combiner()->OpacityCoeff() * 255)));
                // The checker reports hidden where the layer says visible, hence the reversed
                // values.
                EXPECT_EQ(f[5].toInt(), l.IsCommonVisible() ? 0 : 1);
                EXPECT_EQ(f[6], agPsdMode(l.Combiner()->Mode()));
                // Groups have no samples, bounds or mask to compare.
                if (group) continue;
                const auto& raster = dynamic_cast<const Doc::RasterLayer&>(l);
                const DS::PixelPlane& plane = *raster.Plane();
                const QStringList bounds = f[3].split(' ');
                ASSERT_EQ(bounds.size(), 4);
                EXPECT_EQ(bounds[0].toInt(), raster.Offset().x);
                EXPECT_EQ(bounds[1].toInt(), raster.Offset().y);
                EXPECT_EQ(bounds[2].toInt(), raster.Offset().x + plane.width());
                EXPECT_EQ(bounds[3].toInt(), raster.Offset().y + plane.height());
                EXPECT_EQ(f[7], layerChecksum(plane));
                EXPECT_EQ(f[8] != "-", l.HasMask());
                // A difference in whether there is a mask was reported above; without one on both
                // sides there is nothing to take apart.
                if (!l.HasMask() || f[8] == "-") continue;
                // The mask as the checker has it: its rectangle, the colour beyond it, its samples
                // (at the file's depth: 16-bit files hold our 8-bit masks scaled by 257).
                const bool wide = v.type == DS::TypeUInt16;
                // Left, top, right, bottom, the default colour and the checksum of the samples.
                const QStringList m = f[8].split(' ');
                ASSERT_EQ(m.size(), 6);
                const int left = m[0].toInt(), top = m[1].toInt(), right = m[2].toInt(), bottom = m[3].toInt();
                const unsigned outside = unsigned(m[4].toInt());
                Fnv sum;
                // Our mask is read over the file's rectangle and not over its own, so a writer is
                // free to trim the mask or extend it. The loop below then proves that nothing but
                // the default colour was left out.
                for (int y = top; y < bottom; ++y)
                    for (int x = left; x < right; ++x) sum.sample(maskAt(l, x, y, outside) * (wide ? 257 : 1), wide);
                EXPECT_EQ(m[5], sum.text());
                // Beyond the rectangle the mask is the default colour.
                int beyond = 0;
                for (int y = -2; y < plane.height() + 2; ++y)
                    for (int x = -4; x < plane.width() + 4; ++x)
                        if ((x < left || x >= right || y < top || y >= bottom) && maskAt(l, x, y, outside) != outside)
                            ++beyond;
                // The area searched reaches past the layer on all four sides, by 4 pixels in x and
                // 2 in y.
                EXPECT_EQ(beyond, 0);
            }
        }
    }
}

}  // namespace PsdWriteTestLocal

namespace PsdWriteTestLocal {

// A layer or a layer mask wider or taller than the format holds: PSD refuses the save with the
// size message (a file with such a record would lose every layer in any reader), PSB writes it,
// and our reader and psd-tools read the wide layer back at its place and size.
TEST(PsdWrite, LayersBeyondTheFormatsSideAreRefusedOrWrittenAsPsb)
{
    struct Case {
        const char* name;
        RectT<int> layer;
        int maskWidth;  // 0: no mask
    };
    // PSD takes up to 30,000 pixels a side. The first three cases are one pixel over it in the
    // width of the layer, its height, and the width of the mask; the last is exactly at the limit
    // and must be accepted. The layers reach far out to the left or above, while the document
    // stays 12 x 6.
    const std::vector<Case> cases = {
        {"layer 30,001 wide", RectT<int>(-29990, 1, 11, 3), 0},
        {"layer 30,001 tall", RectT<int>(2, -30000, 4, 1), 0},
        {"mask 30,001 wide", RectT<int>(0, 0, 8, 2), 30001},
        {"layer 30,000 wide", RectT<int>(-29990, 1, 10, 3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Worked out from the numbers of the case and independent of the writer; the mask counts
        // although its layer is small.
        const bool fits = c.layer.width() <= 30000 && c.layer.height() <= 30000 && c.maskWidth <= 30000;
        Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
        d.ExclusiveData();
        d->SetChannelSet(channelsOf(DS::ColorSpaceRGB, true));
        d->SetChannelType(DS::TypeUInt8);
        d->SetSize(SizeT<int>(12, 6));
        const unsigned bottom = add(*d, raster(DS::ColorSpaceRGB, DS::TypeUInt8, RectT<int>(0, 0, 12, 6), QStringLiteral("Bottom"),
                                               Doc::LayerCombiner::Normal, 1.0f, 1),
                                    0, 0);
        Doc::shared_ptr<Doc::Layer> wide =
            raster(DS::ColorSpaceRGB, DS::TypeUInt8, c.layer, QStringLiteral("Wide"), Doc::LayerCombiner::Normal, 1.0f, 2);
        if (c.maskWidth) {
            // One row is enough, as the width alone breaks the limit, and it keeps the test from
            // needing a huge mask.
            DS::DataChannel::shared_ptr_t mask(new DS::DataChannel(SizeT<int>(c.maskWidth, 1), DS::TypeUInt8));
            const uint8_t v = 200;
            mask.exclusiveData()->fillRect(RectT<int>(0, 0, c.maskWidth, 1), &v);
            wide->SetMask(mask);
        }
        add(*d, wide, 0, bottom);
        Doc::snapshots_t snapshots;
        snapshots.records.push_back(Doc::SnapshotInfo{d, QString()});
        DS::PixelPlane composite(channelsOf(DS::ColorSpaceRGB, true), DS::TypeUInt8, SizeT<int>(12, 6));
        fill(composite, 3);
        const Saved psd = saveDocument(snapshots, composite, 1);
        EXPECT_EQ(psd.ok, fits) << psd.error.toStdString();
        if (!fits) {
            EXPECT_EQ(psd.error, FF::FileFormatPSD().TooLargeText());
        }
        const Saved psb = saveDocument(snapshots, composite, 2);
        ASSERT_TRUE(psb.ok) << psb.error.toStdString();
        // Both files go through the same checks. The PSD entry is passed over when the save was
        // refused, since there is no file to load.
        for (const auto& [version, bytes] : std::vector<std::pair<int, QByteArray>>{{1, psd.bytes}, {2, psb.bytes}}) {
            if (version == 1 && !fits) continue;
            const Loaded l = load(bytes, version);
            ASSERT_TRUE(l.ok) << version << " " << l.error.toStdString();
            const auto kids = kidsOf(*l.snapshots.records[0].document->Root());
            ASSERT_EQ(kids.size(), 2u) << version;
            // The wide layer was added above the bottom one, so it is the first child.
            const auto* back = dynamic_cast<const Doc::RasterLayer*>(kids.front().get());
            ASSERT_TRUE(back) << version;
            EXPECT_EQ(back->Name(), QStringLiteral("Wide"));
            EXPECT_EQ(back->Offset().x, c.layer.left) << version;
            EXPECT_EQ(back->Offset().y, c.layer.top) << version;
            EXPECT_EQ(back->Plane()->width(), c.layer.width()) << version;
            EXPECT_EQ(back->HasMask(), c.maskWidth != 0) << version;
        }
        int rc = 0;
        run("/usr/bin/python3", {"-c", "import psd_tools"}, &rc);
        // Continues with the next case and does not skip the test, so the checks by our own reader
        // run for the remaining cases too.
        if (rc != 0) continue;
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("wide.psb"), psb.bytes);
        const QByteArray listed = run("/usr/bin/python3",
                                      {"-c", "import sys\nfrom psd_tools import PSDImage\n"
                                             "for l in PSDImage.open(sys.argv[1]):\n"
                                             "    print('%s %d %d %d %d' % (l.name, l.left, l.top, l.right, l.bottom))",
                                       path},
                                      &rc);
        EXPECT_EQ(rc, 0);
        // The whole output is compared, so the layer below has to be intact as well, and an extra
        // layer would show.
        EXPECT_EQ(listed.toStdString(), QStringLiteral("Bottom 0 0 12 6\nWide %1 %2 %3 %4\n")
                                            .arg(c.layer.left).arg(c.layer.top).arg(c.layer.right).arg(c.layer.bottom)
                                            .toStdString());
    }
}

}  // namespace PsdWriteTestLocal
