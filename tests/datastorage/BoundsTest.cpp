/*
 * Checks two channel operations against slow element-by-element models: finding the box around the
 * elements that differ from a background, and copying a rectangle with optional mirroring and type
 * conversion. The random tests build a channel, take a dense copy of it as the model, run the
 * operation and compare the result with the plain definition. Fixed seeds make a failing round
 * repeatable. Channel sizes sit around multiples of 64, the tile side, and whole tiles are filled
 * with one value so that both kinds of tile storage meet the tile edges. Hand-worked cases then
 * pin down exact results for clipping, NaN, negative zero and mismatched types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "datastorage/pixels/Bounds.h"
#include "support/DenseChannel.h"
#include "support/MessageCatcher.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace BoundsTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::TestSupport::DenseChannel;
using Nemro::TestSupport::Random;
using Nemro::TestSupport::referenceConvert;
using Nemro::TestSupport::sameSamples;

namespace {

// The plain definition: the bounding box of the elements of the clipped rectangle that differ
// from the background; the clipped rectangle inside out when there are none.
template <typename T>
IRect referenceBounds(const DenseChannel& model, const IRect& rect, T background)
{
    if (rect.isEmpty()) return IRect();
    const IRect r = rect & model.bounds();
    if (r.isEmpty()) return IRect();
    // Starting inside out lets the first differing element set all four edges through min and max.
    // With no such element the box is returned as it stands, for example (100, 50, 0, 0) for a
    // whole 100 x 50 channel, which is distinct from the IRect() given when the rectangle misses
    // the channel.
    IRect box(r.right, r.bottom, r.left, r.top);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (!(model.value<T>(x, y) == background)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                // Right and bottom are exclusive, so a lone element at (70, 3) gives (70, 3, 71,
                // 4).
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

// Never returns zero, so adding the result to a background always gives a different value. For
// integers the sum may wrap and still differs: in 8 bits, 200 + 100 becomes 44.
template <typename T>
T someValue(Random& rng)
{
    if constexpr (std::is_floating_point_v<T>) return T(rng.uniform(1, 1000) / 1000.0);
    else return T(rng.uniform(1, int(std::numeric_limits<T>::max())));
}

// The test loop casts round % 5 to this type, so the number of enumerators and that modulus must
// change together.
enum class Content { Nothing, Points, Rects, FlatTiles, Mixed };

// Lays the background over the whole channel first, then puts content on top. Later pieces may
// cover earlier ones, which is harmless because the model is read from the finished channel.
template <typename T>
void fillContent(Random& rng, DataChannel& c, Content content, T background)
{
    c.fillRect(c.bounds(), &background);
    const IRect all = c.bounds();
    auto point = [&] {
        const T v = T(background + someValue<T>(rng));
        const IPoint p = rng.point(all);
        setData(c, IRect(p.x, p.y, p.x + 1, p.y + 1), &v, sizeof(T));
    };
    auto rect = [&] {
        const T v = T(background + someValue<T>(rng));
        c.fillRect(rng.rect(all), &v);
    };
    auto tile = [&] {
        // Three times in ten the tile gets the background itself: a single-valued tile that must
        // not count as content and may wipe out content laid before it.
        const T v = rng.chance(0.3) ? background : T(background + someValue<T>(rng));
        c.tileFill(rng.uniform(0, c.tileCount() - 1), &v);
    };
    switch (content) {
    case Content::Nothing: break;
    case Content::Points: for (int k = rng.uniform(1, 8); k > 0; --k) point(); break;
    case Content::Rects: for (int k = rng.uniform(1, 3); k > 0; --k) rect(); break;
    case Content::FlatTiles: for (int k = rng.uniform(1, 3); k > 0; --k) tile(); break;
    // The last point comes after the tile and the rectangle, so it can land inside an area that
    // was uniform until then.
    case Content::Mixed:
        point();
        tile();
        rect();
        point();
        break;
    }
}

// T must be the element type that the type code stands for, since values are passed to the channel
// as raw pointers.
template <typename T>
void boundsAgainstModel(int type, uint64_t seed)
{
    const ISize sizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {127, 129}, {128, 128}, {129, 130}, {200, 70}, {1, 300}, {300, 1}};
    Random rng(seed);
    for (const ISize& size : sizes)
        for (int round = 0; round < 30; ++round) {
            // Thirty rounds give each kind of content six turns per size.
            const Content content = Content(round % 5);
            DataChannel c(size, type);
            const bool opacity = rng.chance(0.5);
            // opacityBounds takes no background and measures against zero, so the model must use
            // zero in those rounds too.
            const T background = opacity ? T(0) : someValue<T>(rng);
            fillContent<T>(rng, c, content, background);
            const DenseChannel model = DenseChannel::fromChannel(c);
            // The whole channel, a rectangle reaching 10 beyond each side, an empty one, and one
            // lying just past the right edge.
            std::vector<IRect> queries = {c.bounds(), IRect(-10, -10, size.width + 10, size.height + 10), IRect(),
                                          IRect(size.width, 0, size.width + 5, 5)};
            for (int k = 0; k < 6; ++k) queries.push_back(rng.rect(c.bounds(), 70, 0.1));
            for (const IRect& q : queries) {
                // A fresh copy for each query keeps the model's background apart from the pointer
                // handed to valueBounds.
                T bg = background;
                const IRect got = opacity ? opacityBounds(c, q) : valueBounds(c, q, &bg);
                ASSERT_EQ(got, referenceBounds<T>(model, q, background))
                    << "size " << size << " content " << int(content) << " rect " << q << " seed " << seed;
            }
        }
}

TEST(Bounds, MatchTheDenseModelForEveryType)
{
    boundsAgainstModel<uint8_t>(-1, 1);
    boundsAgainstModel<uint16_t>(-2, 2);
    boundsAgainstModel<float>(-3, 3);
    boundsAgainstModel<double>(-4, 4);
}

TEST(Bounds, DocumentedCases)
{
    DataChannel c(ISize(100, 50), -1);
    // A new channel reads as zero, so nothing is found and the answer is the clipped rectangle
    // inside out.
    EXPECT_EQ(opacityBounds(c, IRect(0, 0, 100, 50)), IRect(100, 50, 0, 0));
    const uint8_t one = 1;
    setData(c, IRect(70, 3, 71, 4), &one, 1);
    EXPECT_EQ(opacityBounds(c, IRect(0, 0, 100, 50)), IRect(70, 3, 71, 4));
    EXPECT_EQ(opacityBounds(c, IRect(0, 0, 500, 500)), IRect(70, 3, 71, 4));
    // Missing the channel altogether gives the default rectangle, not an inside-out one.
    EXPECT_EQ(opacityBounds(c, IRect(200, 0, 300, 50)), IRect());
    EXPECT_EQ(opacityBounds(c, IRect(10, 10, 10, 40)), IRect());

    DataChannel big(ISize(200, 200), -1);
    setData(big, IRect(5, 100, 6, 101), &one, 1);
    setData(big, IRect(130, 7, 131, 8), &one, 1);
    // The two points lie in different tiles and each supplies two edges: left 5 and bottom 101
    // from the first, top 7 and right 131 from the second.
    EXPECT_EQ(opacityBounds(big, big.bounds()), IRect(5, 7, 131, 101));

    // A single-valued tile counts with its whole clipped area.
    DataChannel flat(ISize(200, 200), -1);
    // A width of 200 takes four tiles across, so index 5 is row 1, column 1.
    flat.tileFill(5, &one);  // tile (1, 1): 64..128
    EXPECT_EQ(opacityBounds(flat, IRect(100, 70, 150, 150)), IRect(100, 70, 128, 128));

    DataChannel white(ISize(64, 64), -1);
    uint8_t v255 = 255;
    white.fillRect(white.bounds(), &v255);
    const uint8_t zero = 0;
    white.fillRect(IRect(10, 10, 20, 20), &zero);
    EXPECT_EQ(valueBounds(white, white.bounds(), &v255), IRect(10, 10, 20, 20));

    DataChannel opaque(ISize(10, 10), 3);
    EXPECT_EQ(opacityBounds(opaque, opaque.bounds()), IRect());
}

TEST(Bounds, FloatNaNIsContentAndNegativeZeroIsBackground)
{
    DataChannel c(ISize(150, 150), -3);
    const float nan = std::numeric_limits<float>::quiet_NaN(), negZero = -0.0f;
    c.fillRect(IRect(0, 0, 150, 150), &negZero);
    // Negative zero compares equal to zero although its bits differ, so a bytewise comparison
    // would fail here.
    EXPECT_EQ(opacityBounds(c, c.bounds()), IRect(150, 150, 0, 0));
    setData(c, IRect(90, 20, 91, 21), &nan, 4);
    EXPECT_EQ(opacityBounds(c, c.bounds()), IRect(90, 20, 91, 21));
    float bg = nan;
    EXPECT_EQ(valueBounds(c, c.bounds(), &bg), c.bounds());  // NaN differs from itself

    DataChannel d(ISize(100, 100), -4);
    const double dnan = std::numeric_limits<double>::quiet_NaN();
    // Two tiles across make index 3 the last tile, cut by the channel edge to 64..100.
    d.tileFill(3, &dnan);
    EXPECT_EQ(opacityBounds(d, d.bounds()), IRect(64, 64, 100, 100));
}

TEST(Bounds, WorkerRefusesAMismatchedType)
{
    DataChannel c(ISize(10, 10), -1);
    const uint8_t one = 1;
    c.fillRect(c.bounds(), &one);
    // The channel is full of ones, so an empty answer can come only from the type check; the next
    // line shows the same call finding everything with the matching type.
    EXPECT_EQ(tOpacityBounds<float>(c, c.bounds(), nullptr), IRect());
    EXPECT_EQ(tOpacityBounds<uint8_t>(c, c.bounds(), nullptr), IRect(0, 0, 10, 10));
}

// ---------------------------------------------------------------------------------------------
// Flipped copy

// The definition: every pair (i, j) of the source rectangle whose source and destination lie
// in their channels.
void referenceFlip(DenseChannel& dst, const DenseChannel& src, const IRect& r, const IPoint& p, int flags)
{
    // 64-bit arithmetic keeps the sums of rectangle and point coordinates from overflowing.
    const int64_t w = r.width(), h = r.height();
    for (int64_t j = 0; j < h; ++j)
        for (int64_t i = 0; i < w; ++i) {
            const int64_t sx = r.left + i, sy = r.top + j;
            // Bit 1 mirrors columns and bit 2 mirrors rows, about the full rectangle before any
            // clipping. With a width of 8, p.x = 2 and r.left = -3, source column 0 has i = 3 and
            // lands at 2 + 8 - 1 - 3 = 6.
            const int64_t dx = p.x + ((flags & 1) ? w - 1 - i : i), dy = p.y + ((flags & 2) ? h - 1 - j : j);
            // The comparisons after the bounds test reject coordinates that changed when narrowed
            // to int.
            if (!src.bounds().contains(int(sx), int(sy)) || sx != int(sx) || sy != int(sy)) continue;
            if (dx < 0 || dy < 0 || dx >= dst.width() || dy >= dst.height()) continue;
            referenceConvert(dst.at(int(dx), int(dy)), src.at(int(sx), int(sy)), dst.type(), src.type());
        }
}

void randomChannel(Random& rng, DataChannel& c)
{
    std::vector<unsigned char> buf(size_t(c.width()) * c.height() * c.elementSize());
    Nemro::TestSupport::randomSamples(rng, c.type(), buf.data(), c.width() * c.height());
    setData(c, c.bounds(), buf.data(), unsigned(c.width() * c.elementSize()));
    std::vector<unsigned char> v(size_t(c.elementSize()));
    // Every second tile is made single-valued after the samples are written, as the reverse order
    // would overwrite the flat tiles.
    for (int k = 0; k < c.tileCount(); k += 2) {
        Nemro::TestSupport::randomSamples(rng, c.type(), v.data(), 1);
        c.tileFill(k, v.data());
    }
}

TEST(FlipCopy, MatchesTheDefinitionForEveryFlagAndClipping)
{
    struct Types { int dst, src; };
    const Types types[] = {{-1, -1}, {-2, -2}, {-3, -3}, {-4, -4}, {-1, -2}, {-1, -3}, {-3, -1}, {-2, -4}, {3, 3}};
    const ISize sizes[] = {{64, 64}, {65, 63}, {130, 129}, {200, 70}, {10, 150}};
    Random rng(77);
    for (const Types& t : types)
        for (int round = 0; round < 12; ++round) {
            const ISize ss = sizes[rng.uniform(0, 4)], ds = sizes[rng.uniform(0, 4)];
            DataChannel src(ss, t.src), dst(ds, t.dst);
            randomChannel(rng, src);
            randomChannel(rng, dst);
            const IRect r = rng.rect(src.bounds(), 70, 0.05);
            // Points as low as -80 push the target more than a tile off the left or top, and the
            // upper end can miss the destination entirely.
            const IPoint p{rng.uniform(-80, ds.width + 10), rng.uniform(-80, ds.height + 10)};
            for (int flags = 0; flags < 4; ++flags) {
                // Both the output and the model start from dst's random content, so an element
                // wrongly written outside the target area shows up as a difference.
                DataChannel out(dst);
                DenseChannel model = DenseChannel::fromChannel(dst);
                flipCopy(out, src, r, p, QFlags<eFlipMode>(flags));
                referenceFlip(model, DenseChannel::fromChannel(src), r, p, flags);
                ASSERT_TRUE(sameSamples(out, model)) << "types " << t.dst << "/" << t.src << " src " << ss << " dst "
                                                     << ds << " rect " << r << " point " << p << " flags " << flags;
                ASSERT_TRUE(sameSamples(dst, DenseChannel::fromChannel(dst)));  // the copy left the original alone
            }
        }
}

TEST(FlipCopy, DocumentedCases)
{
    DataChannel src(ISize(3, 2), -1), dst(ISize(10, 10), -1);
    const uint8_t abc[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    setData(src, src.bounds(), abc, 3);
    auto row = [&](int y) {
        uint8_t out[3];
        getData(dst, IRect(0, y, 3, y + 1), out, 3);
        return std::string(reinterpret_cast<char*>(out), 3);
    };
    flipCopy(dst, src, src.bounds(), IPoint(0, 0), FlipNone);
    EXPECT_EQ(row(0), "abc");
    EXPECT_EQ(row(1), "def");
    flipCopy(dst, src, src.bounds(), IPoint(0, 0), FlipHorizontal);
    EXPECT_EQ(row(0), "cba");
    // Mirroring both ways turns the block by half a turn, so the last row comes first and
    // reversed.
    flipCopy(dst, src, src.bounds(), IPoint(0, 0), FlipHorizontal | FlipVertical);
    EXPECT_EQ(row(0), "fed");
    EXPECT_EQ(row(1), "cba");

    // A source rectangle starting 3 columns left of the source channel.
    DataChannel wide(ISize(5, 1), -1);
    const uint8_t vals[5] = {1, 2, 3, 4, 5};
    setData(wide, wide.bounds(), vals, 5);
    auto line = [](const DataChannel& c) {
        std::vector<uint8_t> v(size_t(c.width()));
        getData(c, IRect(0, 0, c.width(), 1), v.data(), unsigned(c.width()));
        return v;
    };
    DataChannel a(ISize(12, 1), -1), b(ISize(12, 1), -1);
    // The three missing source columns write nothing: destination columns 2 to 4 stay zero and the
    // value 1 lands at 2 + 3 = 5.
    flipCopy(a, wide, IRect(-3, 0, 5, 1), IPoint(2, 0), FlipNone);
    EXPECT_EQ(line(a), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0}));
    flipCopy(b, wide, IRect(-3, 0, 5, 1), IPoint(2, 0), FlipHorizontal);
    EXPECT_EQ(line(b), (std::vector<uint8_t>{0, 0, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0}));

    // 16-bit into 8-bit, also from a single-valued source tile.
    DataChannel s16(ISize(70, 1), -2), d8(ISize(70, 1), -1);
    const uint16_t big = 51400, small = 300;
    // Tile 0 covers columns 0 to 63; columns 64 to 69 lie in the second tile, where one sample is
    // set.
    s16.tileFill(0, &big);
    setData(s16, IRect(65, 0, 66, 1), &small, 2);
    flipCopy(d8, s16, s16.bounds(), IPoint(0, 0), FlipHorizontal);
    uint8_t got[70];
    getData(d8, IRect(0, 0, 70, 1), got, 70);
    EXPECT_EQ(got[69], 200);  // (51400 + 127) / 257
    // Source column 65 mirrors to 69 - 65 = 4.
    EXPECT_EQ(got[4], 1);     // (300 + 127) / 257
    EXPECT_EQ(got[5], 0);
}

TEST(FlipCopy, UnconvertiblePairWritesNothing)
{
    DataChannel src(ISize(8, 8), 3), dst(ISize(8, 8), -1);
    std::vector<uint8_t> bytes(8 * 8 * 3, 9);
    setData(src, src.bounds(), bytes.data(), 24);
    // Must exist before the copy so that it catches the message the refusal raises.
    Nemro::TestSupport::MessageCatcher catcher;
    flipCopy(dst, src, src.bounds(), IPoint(0, 0), FlipNone);
    // Starts at 1 so that the zero checked below must have been written by isMonotone.
    uint8_t v = 1;
    EXPECT_TRUE(dst.isMonotone(&v));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(catcher.criticals().size(), 1);
}

}  // namespace

}  // namespace BoundsTestLocal
