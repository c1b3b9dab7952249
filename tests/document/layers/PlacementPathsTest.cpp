// The plane resampling of the transform engines: the nearest-neighbour preview of all channels
// at once against a call per channel, and the committed result on any number of threads
// against one thread, on random layers of every sample type around the tile side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "document/layers/LayerPlacementOps.h"
#include "document/layers/RasterLayer.h"

namespace PlacementPathsTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::Document::eResampleKernel;
using Nemro::Document::KernelBicubic;
using Nemro::Document::KernelBilinear;
using Nemro::Document::KernelNearest;
namespace PlacementOps = Nemro::Document::PlacementOps;
using IRect = Detail::RectT<int>;
using ISize = Detail::SizeT<int>;
using DMap = tAffineTransform<double>;

struct Layout {
    const char* name;
    std::vector<Channel> ids;
};

const Layout kLayouts[] = {
    {"RGBA", {Red, Green, Blue, Alpha}},
    {"gray+alpha", {Gray, Alpha}},
    {"RGB", {Red, Green, Blue}},
};

// Random samples in every channel (alpha too, zeros among them); with `flat`, the left half of
// the first channel one value and the second channel one value everywhere, so that the calls'
// one-value shortcuts meet channels that take the tiles.
PixelPlane randomPlane(const Layout& layout, int type, int w, int h, unsigned seed, bool flat)
{
    PixelFormat format;
    for (Channel c : layout.ids) format.addChannel(c, type);
    PixelPlane plane(format, ISize(w, h));
    std::mt19937 rng(seed);
    const int bytes = type == TypeUInt8 ? 1 : (type == TypeUInt16 ? 2 : 4);
    int index = 0;
    for (Channel c : layout.ids) {
        std::vector<unsigned char> v(size_t(w) * size_t(h) * size_t(bytes));
        for (size_t i = 0; i < v.size() / size_t(bytes); ++i) {
            const bool one = flat && (index == 1 || (index == 0 && int(i % size_t(w)) < w / 2));
            if (type == TypeFloat) {
                const float f = one ? 0.25f : float(rng() % 1201) / 1000.0f - 0.1f;
                std::memcpy(&v[i * 4], &f, 4);
            } else if (type == TypeUInt16) {
                const uint16_t s = one ? uint16_t(4000) : uint16_t(rng());
                std::memcpy(&v[i * 2], &s, 2);
            } else {
                v[i] = one ? 77 : uint8_t(rng());
            }
        }
        setData(*plane.channelReadWrite(c), plane.bounds(), v.data(), unsigned(w * bytes));
        ++index;
    }
    return plane;
}

// The channels' samples, one vector of bytes a channel.
std::vector<std::vector<unsigned char>> bytesOf(const PixelPlane& p)
{
    std::vector<std::vector<unsigned char>> out;
    for (Channel c : p.channelSet(FilterAll)) {
        const DataChannel& ch = *p.channelReadOnly(c);
        std::vector<unsigned char> v(size_t(ch.width()) * size_t(ch.height()) * size_t(ch.elementSize()));
        getData(ch, ch.bounds(), v.data(), unsigned(ch.width() * ch.elementSize()));
        out.push_back(std::move(v));
    }
    return out;
}

// A destination of the source's format whose samples are not blank (a tile opened without its
// samples would show).
PixelPlane startedDestination(const PixelPlane& src, const ISize& size)
{
    PixelPlane dst(src.pixelFormat(FilterAll), size);
    const float f = 0.125f;
    const uint16_t s = 3;
    const uint8_t b = 3;
    for (Channel c : dst.channelSet(FilterAll)) {
        DataChannel& ch = *dst.channelReadWrite(c);
        ch.fillRect(ch.bounds(), ch.type() == TypeFloat ? static_cast<const void*>(&f)
                                 : ch.type() == TypeUInt16 ? static_cast<const void*>(&s)
                                                           : static_cast<const void*>(&b));
    }
    return dst;
}

// A turn by `degrees` about the centres, scaled by `scale`, shifted by a fraction.
DMap turn(int sw, int sh, int dw, int dh, double degrees, double scale, double shift)
{
    return DMap::translation(-dw / 2.0, -dh / 2.0) * DMap::rotation(degrees * M_PI / 180.0) *
           DMap::scaling(1.0 / scale, 1.0 / scale) * DMap::translation(sw / 2.0 + shift, sh / 2.0 - shift);
}

struct MapCase {
    double degrees, scale, shift;
};
const MapCase kMaps[] = {{30, 1, 0}, {-73, 1, 0.3}, {90, 1, 0}, {0.01, 1, 0}, {180, 1, 0.5}, {12, 2.3, 0}, {-45, 0.45, 0.2}, {0, 1, 0.5}};
const int kSides[] = {1, 63, 64, 65, 130, 700};
const int kTypes[] = {TypeUInt8, TypeUInt16, TypeFloat};

std::string describe(const Layout& l, int type, int side, const MapCase& m, const IRect& rect)
{
    return std::string(l.name) + " type " + std::to_string(type) + " side " + std::to_string(side) + " turn " +
           std::to_string(m.degrees) + " scale " + std::to_string(m.scale) + " shift " + std::to_string(m.shift) + " rect " +
           std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

// One case of the table: a layout, a sample type, a source side and a map, numbered from 1.
struct Case {
    const Layout& layout;
    int type, side;
    const MapCase& map;
    int round;
};

// Calls body(c) for every case of the table; the body's fatal failures end the loop.
template <typename Body>
void forEachCase(Body body)
{
    int round = 0;
    for (const Layout& layout : kLayouts)
        for (int type : kTypes)
            for (int side : kSides)
                for (const MapCase& map : kMaps) {
                    body(Case{layout, type, side, map, ++round});
                    if (::testing::Test::HasFatalFailure()) return;
                }
}

// The plane's nearest neighbour with the channels' tables shared equals a call per channel
// (ResampleChannel, as the preview took it before), on several threads.
TEST(PlanePreview, SharedNearestTablesGiveTheBitsOfACallPerChannel)
{
    const int previous = workThreadCount();
    forEachCase([&](const Case& c) {
        const int round = c.round, side = c.side;
        const MapCase& map = c.map;
        if (side == 700 && round % 3 != 0) return;  // the large side with a few cases
        const int sw = side, sh = round % 2 ? side : std::max(1, side - 2);
        const int dw = int(std::ceil(sw * map.scale)) + 3, dh = int(std::ceil(sh * map.scale)) + 1;
        const DMap m = turn(sw, sh, dw, dh, map.degrees, map.scale, map.shift);
        const IRect rect = round % 4 == 1 ? IRect(-3, 5, dw - 7, dh + 4) : IRect(0, 0, dw, dh);
        const PixelPlane src = randomPlane(c.layout, c.type, sw, sh, unsigned(round), round % 3 == 1);
        setWorkThreadCount(1 + round % 5);
        PixelPlane together = startedDestination(src, ISize(dw, dh));
        ASSERT_TRUE(PlacementOps::ResamplePlane(src, together, rect, m, KernelNearest, nullptr));
        PixelPlane apart = startedDestination(src, ISize(dw, dh));
        for (Channel ch : src.channelSet(FilterAll))
            ASSERT_TRUE(Document::ResampleChannel(*src.channelReadOnly(ch), *apart.channelReadWrite(ch), rect, m, KernelNearest,
                                                  nullptr));
        ASSERT_TRUE(bytesOf(together) == bytesOf(apart)) << describe(c.layout, c.type, side, map, rect);
    });
    setWorkThreadCount(previous);
}

// The committed result (bicubic, and the other kernels) on 2 and on many threads equals the
// result on one thread.
TEST(PlaneCommit, ResultOnEveryThreadCountIsTheBitsOfOneThread)
{
    const int previous = workThreadCount();
    const int many = std::max(8, previous);
    const eResampleKernel kernels[] = {KernelBicubic, KernelBilinear, KernelNearest};
    forEachCase([&](const Case& c) {
        const int round = c.round, side = c.side;
        const MapCase& map = c.map;
        if (round % 2 == 0 && side < 700) return;  // half the small cases
        if (side == 700 && round % 4 != 1) return;
        const int sw = side, sh = round % 3 ? side : std::max(1, side - 1);
        const int dw = int(std::ceil(sw * map.scale)) + 2, dh = int(std::ceil(sh * map.scale)) + 2;
        const DMap m = turn(sw, sh, dw, dh, map.degrees, map.scale, map.shift);
        const IRect rect(0, 0, dw, dh);
        const PixelPlane src = randomPlane(c.layout, c.type, sw, sh, unsigned(1000 + round), round % 5 == 2);
        const eResampleKernel kernel = kernels[round % 3 == 1 ? 1 : (round % 5 == 3 ? 2 : 0)];
        std::vector<std::vector<unsigned char>> results[3];
        const int threads[3] = {1, 2, many};
        for (int t = 0; t < 3; ++t) {
            setWorkThreadCount(threads[t]);
            PixelPlane dst = startedDestination(src, ISize(dw, dh));
            ASSERT_TRUE(PlacementOps::ResamplePlane(src, dst, rect, m, kernel, nullptr));
            results[t] = bytesOf(dst);
        }
        setWorkThreadCount(previous);
        for (int t = 1; t < 3; ++t)
            ASSERT_TRUE(results[t] == results[0])
                << threads[t] << " threads, kernel " << int(kernel) << ": " << describe(c.layout, c.type, side, map, rect);
    });
    setWorkThreadCount(previous);
}

// A layer transform's preview in parts (what a view shows first, the rest in bands) equals the
// whole preview (TransformPlane), into a new plane and into a reused one holding other samples,
// whatever tile-grid bands the raster is cut into and in whatever order they come.
TEST(PlaneParts, TileGridPartsGiveTheWholePreviewsBits)
{
    const int previous = workThreadCount();
    forEachCase([&](const Case& c) {
        const int round = c.round, side = c.side;
        const MapCase& map = c.map;
        if (c.layout.ids.back() != Alpha) return;  // layers carry Alpha
        if (side == 700 && round % 3 != 0) return;
        const int sw = side, sh = round % 2 ? side : std::max(1, side - 2);
        const ISize doc(2 * side + 30, 2 * side + 20);
        const Detail::PointT<int> at(side / 3 + 7, side / 5 + 3);
        Document::RasterLayer source;
        source.SetPlane(Document::Layer::PlanePtr(new PixelPlane(randomPlane(c.layout, c.type, sw, sh, unsigned(round),
                                                                             round % 3 == 1))));
        source.SetOffset(at);
        Document::sDocXForm xf;
        xf.ContentsResize(at, ISize(sw, sh));
        xf.angle = float(map.degrees);
        xf.scale = Detail::PointT<double>(map.scale, map.scale * (round % 2 ? 1.0 : 0.8));
        xf.translation = Detail::PointT<double>(xf.translation.x + map.shift * 17, xf.translation.y - map.shift * 9);
        ASSERT_TRUE(xf.UpdateMatrices());
        Document::BufferMgr buffers;
        const PixelPlane sourceCopy(source.RasterPlane());
        const Document::sDocXForm frame = source.GetXForm(buffers, true);
        const Document::XFormStrategies preview(Document::XFormPreview);
        setWorkThreadCount(1 + round % 4);
        // The plan's raster, then a plane of its size holding other samples for the reused case.
        PixelPlane::shared_ptr_t none, fresh;
        PlacementOps::sPlaneParts parts;
        ASSERT_TRUE(PlacementOps::PlanPlaneParts(sourceCopy, source.OpacityBounds(), frame, xf, doc, preview, none, parts,
                                                 fresh));
        ASSERT_TRUE(fresh && !parts.reused);
        const ISize size = parts.plan.placement.size;
        for (const bool reuse : {false, true}) {
            PixelPlane::shared_ptr_t whole, inParts;
            if (reuse) {
                whole = PixelPlane::shared_ptr_t(new PixelPlane(startedDestination(sourceCopy, size)));
                inParts = PixelPlane::shared_ptr_t(new PixelPlane(startedDestination(sourceCopy, size)));
            }
            Detail::PointT<int> offset;
            ASSERT_TRUE(PlacementOps::TransformPlane(sourceCopy, source.OpacityBounds(), frame, xf, doc, preview, nullptr,
                                                     whole, offset));
            ASSERT_TRUE(PlacementOps::PlanPlaneParts(sourceCopy, source.OpacityBounds(), frame, xf, doc, preview, inParts,
                                                     parts, fresh));
            ASSERT_EQ(parts.reused, reuse);
            ASSERT_TRUE(offset == parts.plan.placement.offset);
            if (fresh) inParts = fresh;
            fresh = PixelPlane::shared_ptr_t();
            PixelPlane* dst = inParts.exclusiveData();
            // A "view" of tiles in the middle first, then the rest in bands of tiles, bottom first.
            const int tx = (size.width / 2) & ~63, ty = (size.height / 3) & ~63;
            const IRect view(tx, ty, tx + 64 * (1 + round % 3), ty + 64 * (1 + round % 2));
            PlacementOps::TransformPlanePart(sourceCopy, parts, *dst, Detail::tRegion<int>(view));
            Detail::tRegion<int> rest(IRect(0, 0, size.width, size.height));
            rest.Exclude(view);
            const int band = 64 * (1 + round % 4);
            for (int top = ((size.height + 63) & ~63); top > -band; top -= band) {
                Detail::tRegion<int> piece = rest;
                piece.ClipTo(IRect(0, std::max(0, top), size.width, std::max(0, top + band)));
                if (!piece.isEmpty()) PlacementOps::TransformPlanePart(sourceCopy, parts, *dst, piece);
            }
            const std::string what = describe(c.layout, c.type, side, map, view) + (reuse ? " reused" : " new");
            ASSERT_TRUE(bytesOf(*inParts) == bytesOf(*whole)) << what;
            // Once is enough: a part rendered again changes nothing.
            PlacementOps::TransformPlanePart(sourceCopy, parts, *dst, Detail::tRegion<int>(view));
            ASSERT_TRUE(bytesOf(*inParts) == bytesOf(*whole)) << what << " (view again)";
        }
    });
    setWorkThreadCount(previous);
}

// The committed transform into a plane a preview left of the same size (other samples in every
// channel, Alpha too) equals the committed transform into a new plane, colours under the
// transparent pixels included.
TEST(PlaneCommit, ReusedPlaneGivesTheNewPlanesBits)
{
    forEachCase([&](const Case& c) {
        const int round = c.round, side = c.side;
        if (c.layout.ids.back() != Alpha || side == 700 || round % 3 != 0) return;
        const ISize doc(2 * side + 30, 2 * side + 20);
        const Detail::PointT<int> at(side / 3 + 7, side / 5 + 3);
        Document::RasterLayer source;
        source.SetPlane(Document::Layer::PlanePtr(new PixelPlane(randomPlane(c.layout, c.type, side, side, unsigned(round),
                                                                             false))));
        source.SetOffset(at);
        Document::sDocXForm xf;
        xf.ContentsResize(at, ISize(side, side));
        xf.angle = float(c.map.degrees);
        xf.scale = Detail::PointT<double>(c.map.scale, c.map.scale);
        ASSERT_TRUE(xf.UpdateMatrices());
        Document::BufferMgr buffers;
        const PixelPlane sourceCopy(source.RasterPlane());
        const Document::sDocXForm frame = source.GetXForm(buffers, true);
        PixelPlane::shared_ptr_t fresh, reused;
        Detail::PointT<int> offset;
        ASSERT_TRUE(PlacementOps::TransformPlane(sourceCopy, source.OpacityBounds(), frame, xf, doc,
                                                 Document::XFormStrategies(), nullptr, fresh, offset));
        reused = PixelPlane::shared_ptr_t(new PixelPlane(startedDestination(sourceCopy, fresh->size())));
        ASSERT_TRUE(PlacementOps::TransformPlane(sourceCopy, source.OpacityBounds(), frame, xf, doc,
                                                 Document::XFormStrategies(), nullptr, reused, offset));
        ASSERT_TRUE(bytesOf(*reused) == bytesOf(*fresh)) << describe(c.layout, c.type, side, c.map, IRect(at, ISize(side, side)));
    });
}

}  // namespace PlacementPathsTestLocal
