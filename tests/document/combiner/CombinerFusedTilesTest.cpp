// The faster compositing paths of 8-bit planes against the paths they replaced (the blend
// library's path options off): the same samples and the same flat tiles. The Normal blend with
// every colour channel and the alpha union in one pass per tile, for one to four colour
// channels, 8-bit and 16-bit source alphas, with and without the union; the vector rows of the
// separable modes, also over CMYK (swapped and inverted families). At opacities 1, between and
// near 0, tile borders, small and large planes, offsets on and off the tile grid, and documents
// with flat tiles among varied ones (0, the maximum or any value) where the shortcuts take over,
// and sources whose alpha holds one value; the separable modes with every colour channel and the
// alpha union in one pass per tile.
#include <cstdint>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "PlaneSupport.h"
#include "datastorage/blend/PathOptions.h"
#include "document/combiner/CombinerFunctions.h"

namespace Nemro::CombinerTest {
namespace {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::tRegion;
using Nemro::Document::CombinerFunction;

// Tile by tile: one in `flatEvery` tiles a single value (0, the maximum or any), the others
// varied; a varied tile is one of uniform samples or of samples mostly 0 and the maximum (the
// transparent and opaque edges of the source-over).
void randomTiles(DataChannel& c, Random& rng, int flatEvery)
{
    const int t = c.type(), w = c.width(), h = c.height(), es = c.elementSize();
    const int top = int(maxOf(t));
    std::vector<unsigned char> buffer(size_t(w) * h * es);
    for (int ty = 0; ty < (h + 63) / 64; ++ty)
        for (int tx = 0; tx < (w + 63) / 64; ++tx) {
            const bool flat = rng.uniform(0, flatEvery - 1) == 0;
            const int pick = rng.uniform(0, 2);
            const int one = pick == 0 ? 0 : pick == 1 ? top : rng.uniform(1, top - 1);
            const bool edges = rng.uniform(0, 2) == 0;
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) {
                    int v = one;
                    if (!flat) {
                        const int e = rng.uniform(0, 3);
                        v = edges && e < 3 ? (e == 0 ? 0 : top) : rng.uniform(0, top);
                    }
                    encode(t, double(v), &buffer[(size_t(y) * w + x) * es]);
                }
        }
    setData(c, c.bounds(), buffer.data(), unsigned(w * es));
}

PixelPlane randomPlane(Random& rng, ColorSpace space, const SizeT<int>& size, int flatEvery)
{
    const ChannelSet cs = ChannelSet::standardChannels(space, true);
    PixelPlane p(cs, TypeUInt8, size);
    for (Channel id : cs) randomTiles(*p.channelReadWrite(id), rng, flatEvery);
    return p;
}

// Every channel's samples, then which of its tiles hold a single value.
std::vector<std::vector<double>> stateOf(const PixelPlane& p)
{
    std::vector<std::vector<double>> out;
    for (Channel id : p.channelSet(FilterAll)) {
        const DataChannel& c = *p.channelReadOnly(id);
        out.push_back(raw(c));
        std::vector<double> flat;
        for (int n = 0; n < c.tileCount(); ++n) flat.push_back(c.isTileMonotone(n) ? 1.0 : 0.0);
        out.push_back(flat);
    }
    return out;
}

struct Case {
    ColorSpace space;
    bool unite;
    bool alpha16;
};

TEST(CombinerFusedTiles, SameSamplesAndTilesAsTheChannelWalk)
{
    Random rng(20261229);
    const SizeT<int> sizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {200, 130}, {520, 300}};
    const Case cases[] = {{ColorSpaceRGB, true, false},   {ColorSpaceRGB, false, false}, {ColorSpaceRGB, true, true},
                          {ColorSpaceGray, true, false},  {ColorSpaceCMYK, true, true}, {ColorSpaceCMYK, false, false}};
    const PointT<int> offsets[] = {{0, 0}, {-128, 64}, {3, -5}};
    for (const SizeT<int>& size : sizes)
        for (const Case& k : cases)
            for (const PointT<int>& offset : offsets)
                for (int flatEvery : {2, 12}) {
                    const PixelPlane base = randomPlane(rng, k.space, size, flatEvery);
                    const PixelPlane src = randomPlane(rng, k.space, size, flatEvery);
                    DataChannel alpha16(size, TypeUInt16);
                    randomTiles(alpha16, rng, flatEvery);
                    const DataChannel* sa = k.alpha16 ? &alpha16 : src.channelReadOnly(Alpha);
                    ChannelSet channels = src.channelSet(FilterColor);
                    if (k.unite) channels.addChannel(Alpha);
                    // The whole plane, a rectangle with parts of tiles on every side, one on the
                    // tile grid, two rectangles.
                    std::vector<tRegion<int>> regions;
                    regions.emplace_back(RectT<int>(0, 0, size.width, size.height));
                    regions.emplace_back(RectT<int>(size.width / 7, size.height / 5 + 1, size.width - size.width / 9,
                                                    size.height));
                    if (size.width >= 128) regions.emplace_back(RectT<int>(64, 0, size.width / 64 * 64, size.height));
                    tRegion<int> two(RectT<int>(0, 0, size.width / 2 + 1, size.height / 2 + 1));
                    two.Include(RectT<int>(size.width / 3, size.height / 3, size.width, size.height));
                    regions.push_back(two);
                    for (const tRegion<int>& region : regions)
                        for (float q : {1.0f, 0.6f, 0.003f})
                            for (bool atOffset : {true, false}) {
                                if (!atOffset && offset == PointT<int>(0, 0)) continue;
                                SCOPED_TRACE(testing::Message()
                                             << size.width << "x" << size.height << " space " << int(k.space)
                                             << " union " << k.unite << " alpha16 " << k.alpha16 << " offset "
                                             << offset.x << "," << offset.y << " flat 1/" << flatEvery << " rects "
                                             << region.rectCount() << " opacity " << q << " at offset " << atOffset);
                                PixelPlane ours = base, theirs = base;
                                Document::CombineNormal(ours, region, src, offset, channels, sa, atOffset, q);
                                blendPathOptions.change([](BlendPathOptions& o) { o.fusedNormal8 = false; });
                                Document::CombineNormal(theirs, region, src, offset, channels, sa, atOffset, q);
                                blendPathOptions.set({});
                                ASSERT_EQ(stateOf(ours), stateOf(theirs));
                            }
                }
}

TEST(CombinerFusedTiles, SeparableRowsGiveTheFramesBytes)
{
    Random rng(77);
    const SizeT<int> sizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {7, 130}, {520, 300}};
    const CombinerFunction modes[] = {&Document::CombineMultiply,  &Document::CombineScreen,
                                      &Document::CombineDifference, &Document::CombineExclusion,
                                      &Document::CombineDarken,    &Document::CombineLighten,
                                      &Document::CombineOverlay,   &Document::CombineHardLight,
                                      &Document::CombineSubtract,  &Document::CombineLinearDodge,
                                      &Document::CombineDivide,    &Document::CombineColorBurn,
                                      &Document::CombineColorDodge, &Document::CombineSoftLight};
    for (const SizeT<int>& size : sizes)
        for (ColorSpace space : {ColorSpaceRGB, ColorSpaceCMYK})
            for (int flatEvery : {2, 12}) {
                const PixelPlane base = randomPlane(rng, space, size, flatEvery);
                const PixelPlane src = randomPlane(rng, space, size, flatEvery);
                ChannelSet withAlpha = src.channelSet(FilterColor);
                withAlpha.addChannel(Alpha);
                const tRegion<int> regions[] = {tRegion<int>(RectT<int>(0, 0, size.width, size.height)),
                                                tRegion<int>(RectT<int>(size.width / 7, size.height / 5 + 1,
                                                                        size.width - size.width / 9, size.height))};
                for (size_t m = 0; m < std::size(modes); ++m)
                    for (const tRegion<int>& region : regions)
                        for (float q : {1.0f, 0.6f, 0.003f})
                            for (bool unite : {true, false}) {
                                const ChannelSet channels = unite ? withAlpha : src.channelSet(FilterColor);
                                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " space "
                                                                << int(space) << " mode " << m << " flat 1/" << flatEvery
                                                                << " opacity " << q << " union " << unite);
                                PixelPlane ours = base, theirs = base;
                                modes[m](ours, region, src, {0, 0}, channels, src.channelReadOnly(Alpha), false, q);
                                blendPathOptions.change([](BlendPathOptions& o) { o.vectorSeparable8 = false; });
                                modes[m](theirs, region, src, {0, 0}, channels, src.channelReadOnly(Alpha), false, q);
                                blendPathOptions.set({});
                                ASSERT_EQ(stateOf(ours), stateOf(theirs));
                            }
            }
}

// Soft Light's two-pass rows against its one-pass rows through the combiner: every tile border,
// partial regions, opacities and the alpha union.
TEST(CombinerFusedTiles, SoftLightTwoPassRowsGiveTheOnePassBytes)
{
    Random rng(78);
    const SizeT<int> sizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {7, 130}, {520, 300}};
    for (const SizeT<int>& size : sizes)
        for (int flatEvery : {2, 12}) {
            const PixelPlane base = randomPlane(rng, ColorSpaceRGB, size, flatEvery);
            const PixelPlane src = randomPlane(rng, ColorSpaceRGB, size, flatEvery);
            ChannelSet withAlpha = src.channelSet(FilterColor);
            withAlpha.addChannel(Alpha);
            const tRegion<int> regions[] = {tRegion<int>(RectT<int>(0, 0, size.width, size.height)),
                                            tRegion<int>(RectT<int>(size.width / 7, size.height / 5 + 1,
                                                                    size.width - size.width / 9, size.height))};
            for (const tRegion<int>& region : regions)
                for (float q : {1.0f, 0.6f, 0.003f})
                    for (bool unite : {true, false}) {
                        const ChannelSet channels = unite ? withAlpha : src.channelSet(FilterColor);
                        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " flat 1/" << flatEvery
                                                        << " opacity " << q << " union " << unite);
                        PixelPlane ours = base, theirs = base;
                        Document::CombineSoftLight(ours, region, src, {0, 0}, channels, src.channelReadOnly(Alpha),
                                                   false, q);
                        blendPathOptions.change([](BlendPathOptions& o) { o.twoPassSoftLight8 = false; });
                        Document::CombineSoftLight(theirs, region, src, {0, 0}, channels, src.channelReadOnly(Alpha),
                                                   false, q);
                        blendPathOptions.set({});
                        ASSERT_EQ(stateOf(ours), stateOf(theirs));
                    }
        }
}

// Over a backdrop alpha of one value (the maximum, as over a background layer, or between: a
// background at a lower opacity): the pass takes those tiles where the others vary; the same
// samples and flat tiles as the channel walk, with the source's tiles sometimes flat.
TEST(CombinerFusedTiles, OneValueBackdropAlphasAsTheChannelWalk)
{
    Random rng(4242);
    const SizeT<int> sizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {200, 130}};
    for (const SizeT<int>& size : sizes)
        for (ColorSpace space : {ColorSpaceRGB, ColorSpaceGray, ColorSpaceCMYK})
            for (bool alpha16 : {false, true})
                for (int flatEvery : {3, 50})
                    for (unsigned char fill : {255, 128, 1, 254}) {
                        PixelPlane base = randomPlane(rng, space, size, flatEvery);
                        base.channelReadWrite(Alpha)->fillRect(base.channelReadOnly(Alpha)->bounds(), &fill);
                        const PixelPlane src = randomPlane(rng, space, size, flatEvery);
                        DataChannel wide(size, TypeUInt16);
                        randomTiles(wide, rng, flatEvery);
                        const DataChannel* sa = alpha16 ? &wide : src.channelReadOnly(Alpha);
                        for (bool unite : {true, false}) {
                            ChannelSet channels = src.channelSet(FilterColor);
                            if (unite) channels.addChannel(Alpha);
                            const tRegion<int> region(RectT<int>(0, 0, size.width, size.height));
                            for (float q : {1.0f, 0.6f, 0.003f}) {
                                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " space " << int(space)
                                                                << " backdrop alpha " << int(fill)
                                                                << " alpha16 " << alpha16 << " flat 1/" << flatEvery
                                                                << " union " << unite << " opacity " << q);
                                PixelPlane ours = base, theirs = base;
                                Document::CombineNormal(ours, region, src, {0, 0}, channels, sa, false, q);
                                blendPathOptions.change([](BlendPathOptions& o) { o.fusedNormal8 = false; });
                                Document::CombineNormal(theirs, region, src, {0, 0}, channels, sa, false, q);
                                blendPathOptions.set({});
                                ASSERT_EQ(stateOf(ours), stateOf(theirs));
                            }
                        }
                    }
}

// A source whose alpha holds one value (opaque pixels under the layer's opacity, or a constant
// alpha) over a varied backdrop and over an opaque one: the pass takes those tiles; the same
// samples and flat tiles as the channel walk and as the pass before it (which left them to that
// walk).
TEST(CombinerFusedTiles, OneValueSourceAlphasAsTheChannelWalk)
{
    Random rng(6969);
    const SizeT<int> sizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {200, 130}};
    for (const SizeT<int>& size : sizes)
        for (ColorSpace space : {ColorSpaceRGB, ColorSpaceGray, ColorSpaceCMYK})
            for (int flatEvery : {3, 50})
                for (unsigned char fill : {255, 128, 1, 254})
                    for (bool opaqueBackdrop : {false, true}) {
                        PixelPlane base = randomPlane(rng, space, size, flatEvery);
                        if (opaqueBackdrop) {
                            const unsigned char top = 255;
                            base.channelReadWrite(Alpha)->fillRect(base.channelReadOnly(Alpha)->bounds(), &top);
                        }
                        PixelPlane src = randomPlane(rng, space, size, flatEvery);
                        src.channelReadWrite(Alpha)->fillRect(src.channelReadOnly(Alpha)->bounds(), &fill);
                        for (bool unite : {true, false}) {
                            ChannelSet channels = src.channelSet(FilterColor);
                            if (unite) channels.addChannel(Alpha);
                            const tRegion<int> region(RectT<int>(0, 0, size.width, size.height));
                            for (float q : {1.0f, 0.6f, 0.003f}) {
                                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " space " << int(space)
                                                                << " source alpha " << int(fill) << " opaque backdrop "
                                                                << opaqueBackdrop << " flat 1/" << flatEvery << " union "
                                                                << unite << " opacity " << q);
                                PixelPlane ours = base, walk = base, before = base;
                                const DataChannel* sa = src.channelReadOnly(Alpha);
                                Document::CombineNormal(ours, region, src, {0, 0}, channels, sa, false, q);
                                blendPathOptions.change([](BlendPathOptions& o) { o.fusedNormal8 = false; });
                                Document::CombineNormal(walk, region, src, {0, 0}, channels, sa, false, q);
                                blendPathOptions.set({});
                                blendPathOptions.change([](BlendPathOptions& o) { o.narrowNormal8 = false; });
                                Document::CombineNormal(before, region, src, {0, 0}, channels, sa, false, q);
                                blendPathOptions.set({});
                                const auto state = stateOf(ours);
                                ASSERT_EQ(state, stateOf(walk));
                                ASSERT_EQ(state, stateOf(before));
                            }
                        }
                    }
}

// The Normal pass with its rows' rounding carries found directly against those found as before:
// random documents of every tile kind (flat among varied, edges of 0 and the maximum), tile
// borders and a large plane, 8-bit and 16-bit source alphas, with and without the union, at
// opacities 1, between and near 0; the same samples and flat tiles.
TEST(CombinerFusedTiles, DirectCarriesAsTheCarriesBefore)
{
    Random rng(6970);
    const SizeT<int> sizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {520, 300}};
    for (const SizeT<int>& size : sizes)
        for (ColorSpace space : {ColorSpaceRGB, ColorSpaceCMYK})
            for (bool alpha16 : {false, true})
                for (int flatEvery : {2, 40}) {
                    const PixelPlane base = randomPlane(rng, space, size, flatEvery);
                    const PixelPlane src = randomPlane(rng, space, size, flatEvery);
                    DataChannel wide(size, TypeUInt16);
                    randomTiles(wide, rng, flatEvery);
                    const DataChannel* sa = alpha16 ? &wide : src.channelReadOnly(Alpha);
                    for (bool unite : {true, false}) {
                        ChannelSet channels = src.channelSet(FilterColor);
                        if (unite) channels.addChannel(Alpha);
                        const tRegion<int> region(RectT<int>(0, 0, size.width, size.height));
                        for (float q : {1.0f, 0.6f, 0.003f}) {
                            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " space " << int(space)
                                                            << " alpha16 " << alpha16 << " flat 1/" << flatEvery
                                                            << " union " << unite << " opacity " << q);
                            PixelPlane ours = base, before = base;
                            Document::CombineNormal(ours, region, src, {0, 0}, channels, sa, false, q);
                            blendPathOptions.change([](BlendPathOptions& o) { o.directCarryNormal8 = false; });
                            Document::CombineNormal(before, region, src, {0, 0}, channels, sa, false, q);
                            blendPathOptions.set({});
                            ASSERT_EQ(stateOf(ours), stateOf(before));
                        }
                    }
                }
}

// The separable modes with every colour channel and the alpha union in one pass per tile against
// the channel walk (the pass off): RGB, gray and CMYK (four channels, and the modes whose CMYK
// samples are inverted, which the pass leaves to the walk), tile borders, small and large
// planes, sources on and off the tile grid, flat tiles (0, the maximum or any value) among
// varied ones and documents where nearly every tile varies.
TEST(CombinerFusedTiles, SeparableTilesGiveTheChannelWalksBytes)
{
    Random rng(6970);
    const SizeT<int> sizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {130, 130}, {520, 300}};
    const CombinerFunction modes[] = {&Document::CombineMultiply,  &Document::CombineScreen,
                                      &Document::CombineDifference, &Document::CombineExclusion,
                                      &Document::CombineDarken,    &Document::CombineLighten,
                                      &Document::CombineOverlay,   &Document::CombineHardLight,
                                      &Document::CombineSubtract,  &Document::CombineLinearDodge,
                                      &Document::CombineDivide,    &Document::CombineColorBurn,
                                      &Document::CombineColorDodge, &Document::CombineSoftLight};
    for (const SizeT<int>& size : sizes)
        for (ColorSpace space : {ColorSpaceRGB, ColorSpaceGray, ColorSpaceCMYK})
            for (int flatEvery : {3, 1000}) {
                if (space == ColorSpaceGray && flatEvery != 3) continue;
                const PixelPlane base = randomPlane(rng, space, size, flatEvery);
                const PixelPlane src = randomPlane(rng, space, size, flatEvery);
                ChannelSet withAlpha = src.channelSet(FilterColor);
                withAlpha.addChannel(Alpha);
                const tRegion<int> regions[] = {tRegion<int>(RectT<int>(0, 0, size.width, size.height)),
                                                tRegion<int>(RectT<int>(size.width / 7, size.height / 5 + 1,
                                                                        size.width - size.width / 9, size.height))};
                for (size_t m = 0; m < std::size(modes); ++m)
                    for (const tRegion<int>& region : regions)
                        for (float q : {1.0f, 0.6f, 0.003f})
                            for (bool unite : {true, false})
                                for (const PointT<int>& offset : {PointT<int>(0, 0), PointT<int>(-128, 64)}) {
                                    // Off the origin in RGB alone (the pass reads every plane alike).
                                    if (offset != PointT<int>(0, 0) && space != ColorSpaceRGB) continue;
                                    const ChannelSet channels = unite ? withAlpha : src.channelSet(FilterColor);
                                    SCOPED_TRACE(testing::Message()
                                                 << size.width << "x" << size.height << " space " << int(space)
                                                 << " mode " << m << " flat 1/" << flatEvery << " opacity " << q
                                                 << " union " << unite << " offset " << offset.x << "," << offset.y);
                                    const bool atOffset = offset != PointT<int>(0, 0);
                                    PixelPlane ours = base, theirs = base;
                                    modes[m](ours, region, src, offset, channels, src.channelReadOnly(Alpha), atOffset,
                                             q);
                                    blendPathOptions.change([](BlendPathOptions& o) { o.fusedSeparable8 = false; });
                                    modes[m](theirs, region, src, offset, channels, src.channelReadOnly(Alpha),
                                             atOffset, q);
                                    blendPathOptions.set({});
                                    ASSERT_EQ(stateOf(ours), stateOf(theirs));
                                }
            }
}

}  // namespace
}  // namespace Nemro::CombinerTest
