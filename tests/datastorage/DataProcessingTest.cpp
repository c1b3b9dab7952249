// The tile-walking drivers: every operation and type combination through the driver against a
// reference walk over dense arrays, the walk's edge cases, the result read as an argument,
// progress and the stop flag.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "EngineReference.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/foundation/Progress.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace DataProcessingTestLocal {

using namespace Nemro::DataStorage;
using namespace EngineRef;
using Nemro::IPoint;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;
using Nemro::TestSupport::Random;

namespace {

// A channel as one plain array of sample values.
struct Dense {
    // Sample type code, which selects how TypedBlock stores the doubles in v and how samples are
    // compared.
    int type = -1;
    ISize size;
    std::vector<double> v;
    Dense() = default;
    Dense(int type, ISize size, double fill = 0.0) : type(type), size(size), v(size_t(size.width) * size.height, fill) {}
    // Samples lie row by row without padding, so (3, 2) in a channel 100 wide is v[203]. Nothing
    // is checked here; callers clip first or ask inside().
    double& at(int x, int y) { return v[size_t(y) * size.width + x]; }
    double at(int x, int y) const { return v[size_t(y) * size.width + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < size.width && y < size.height; }
};

// Builds a real channel from the dense samples by packing them into a typed buffer and writing
// that in one call. The last setData argument is the row stride in bytes, not in samples. An empty
// channel skips the write and keeps just its size and type.
DataChannel toChannel(const Dense& d)
{
    DataChannel ch(d.size, d.type);
    TypedBlock buf(d.type, d.size.width * d.size.height);
    for (size_t i = 0; i < d.v.size(); ++i) buf.set(int(i), d.v[i]);
    if (!d.v.empty()) setData(ch, IRect(0, 0, d.size.width, d.size.height), buf.data(), unsigned(d.size.width * sizeRT(d.type)));
    return ch;
}

// The inverse of toChannel. Tests compare through it, so they see samples only and not how the
// channel stores its tiles; tileFlags covers that side.
Dense fromChannel(const DataChannel& ch)
{
    Dense d(ch.type(), ch.size());
    TypedBlock buf(ch.type(), ch.width() * ch.height());
    if (!d.v.empty()) getData(ch, IRect(0, 0, ch.width(), ch.height()), buf.data(), unsigned(ch.width() * sizeRT(ch.type())));
    for (size_t i = 0; i < d.v.size(); ++i) d.v[i] = buf.get(int(i));
    return d;
}

// Random samples with flat areas: whole tiles of one value (some 0 or max) and rectangles of
// one value that are not tile-aligned.
Dense randomContent(Random& rng, uint64_t& state, int type, ISize size)
{
    // The layout is drawn from rng and the sample values from state, so the same pair of starting
    // values gives the same content again.
    Dense d(type, size);
    for (double& x : d.v) x = randomSample(type, state);
    // Rounds up so that a partial last tile counts: a width of 70 gives (70 + 63) / 64 = 2 tiles,
    // the second one 6 columns wide. The loops below cut such tiles at the channel's edge.
    const int tilesX = (size.width + 63) / 64, tilesY = (size.height + 63) / 64;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            if (!rng.chance(0.45)) continue;
            const double value = randomSample(type, state);
            for (int y = ty * 64; y < std::min(size.height, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(size.width, tx * 64 + 64); ++x) d.at(x, y) = value;
        }
    // Drawn over the flat tiles, so a tile made flat above can become mixed again where the
    // rectangle covers just a part of it.
    if (rng.chance(0.5)) {
        const IRect r = rng.rect(IRect(0, 0, size.width, size.height));
        const double value = randomSample(type, state);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) d.at(x, y) = value;
    }
    return d;
}

std::vector<bool> tileFlags(const DataChannel& ch)
{
    // Indexed by tile number, row by row across the grid, which is the index referenceRun computes
    // when it looks a flag up.
    std::vector<bool> f(size_t(ch.tilesAcross()) * ch.tilesDown());
    for (size_t n = 0; n < f.size(); ++n) f[n] = ch.isTileMonotone(int(n));
    return f;
}

// Division rounding towards minus infinity, for positive d. Plain division would put column -1 in
// tile 0; here -1 and -64 both give -1, and -65 gives -2.
int floorDiv(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

// The walk over dense arrays: clip, blocks as the cells that the tile grids of the result and
// of every argument draw over each rectangle's part of a result tile, each block evaluated by
// the reference model, then the outside fill. Arguments are read from `args` as they were
// before the run.
void referenceRun(const OpSpec& s, Dense& result, const std::vector<Dense>& args, const std::vector<IPoint>& offsets,
                  const std::vector<std::vector<bool>>& flags, const tRegion<int>& region, bool fillOutside,
                  uint8_t outsideValue)
{
    const int n = int(args.size());
    if (region.isEmpty()) return;
    const IRect b0 = region.BoundsBox();
    // All clipping is done in result coordinates. Argument k covers its own size starting at
    // offsets[k], so a result sample (x, y) reads its sample (x - offset.x, y - offset.y). An
    // argument 80 wide at offset 0 cuts a 100 wide result to columns 0..79.
    IRect clip = b0 & IRect(0, 0, result.size.width, result.size.height);
    for (int k = 0; k < n; ++k) clip &= IRect(offsets[k], args[k].size);
    if (clip.isEmpty()) return;
    // Clips a copy, because the outside fill at the end needs the region as it was given.
    tRegion<int> work = region;
    work.ClipTo(clip);
    // The clip comes from the bounds box, so it can be non-empty while no rectangle touches it:
    // rectangles over columns 0..9 and 90..99 with an argument that covers only 40..59 end here.
    if (work.isEmpty()) return;  // nothing computed, nothing filled
    // Each rectangle is walked on its own, so a result tile touched by two rectangles is visited
    // twice, with separate blocks.
    for (const IRect& rc : work) {
        for (int row = floorDiv(rc.top, 64); row * 64 < rc.bottom; ++row)
            for (int col = floorDiv(rc.left, 64); col * 64 < rc.right; ++col) {
                const IRect part = IRect(col * 64, row * 64, col * 64 + 64, row * 64 + 64) & rc;
                if (part.isEmpty()) continue;
                // Block edges start as the part's own borders. Each argument then adds the columns
                // and rows where one of its tiles begins. For the part 64..128 and an offset of 1,
                // column 65 is a cut since 65 - 1 = 64, which gives widths 1 and 63.
                std::vector<int> xs = {part.left, part.right}, ys = {part.top, part.bottom};
                for (int k = 0; k < n; ++k) {
                    for (int x = part.left + 1; x < part.right; ++x)
                        if ((x - offsets[k].x) % 64 == 0) xs.push_back(x);
                    for (int y = part.top + 1; y < part.bottom; ++y)
                        if ((y - offsets[k].y) % 64 == 0) ys.push_back(y);
                }
                // The cuts of several arguments arrive interleaved, and arguments with equal
                // offsets add the same cut twice. Sorting puts the edges in order, and dropping
                // duplicates prevents blocks of zero width or height.
                std::sort(xs.begin(), xs.end());
                std::sort(ys.begin(), ys.end());
                xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
                ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
                // Number of the result tile, counted row by row with a partial last column
                // included.
                const int tile = row * ((result.size.width + 63) / 64) + col;
                for (size_t yi = 0; yi + 1 < ys.size(); ++yi)
                    for (size_t xi = 0; xi + 1 < xs.size(); ++xi) {
                        const IRect blk(xs[xi], ys[yi], xs[xi + 1], ys[yi + 1]);
                        const int w = blk.width(), h = blk.height();
                        std::vector<std::vector<double>> a(n);
                        std::vector<bool> single(n);
                        for (int k = 0; k < n; ++k) {
                            const int ax = blk.left - offsets[k].x, ay = blk.top - offsets[k].y;
                            // A block never crosses a tile border of any argument, so its top left
                            // sample is enough to find the one argument tile it reads. The clip
                            // guarantees that ax and ay are not negative here.
                            single[k] = flags[k][size_t((ay / 64) * ((args[k].size.width + 63) / 64) + ax / 64)];
                            for (int y = blk.top; y < blk.bottom; ++y)
                                for (int x = blk.left; x < blk.right; ++x)
                                    a[k].push_back(args[k].at(x - offsets[k].x, y - offsets[k].y));
                        }
                        // The block's present result samples go into the evaluation too, and the
                        // same vector carries the new ones back.
                        std::vector<double> res;
                        for (int y = blk.top; y < blk.bottom; ++y)
                            for (int x = blk.left; x < blk.right; ++x) res.push_back(result.at(x, y));
                        // The last argument is the place of the block's first sample within its 64
                        // x 64 result tile. A block starting at (65, 3) passes 3 * 64 + 1 = 193,
                        // which lets the model follow operations whose outcome depends on the
                        // sample's place, such as the dissolve.
                        evaluateBlock(s, w, h, a, single, res, tile, (blk.top & 63) * 64 + (blk.left & 63));
                        int i = 0;
                        for (int y = blk.top; y < blk.bottom; ++y)
                            for (int x = blk.left; x < blk.right; ++x) result.at(x, y) = res[size_t(i++)];
                    }
            }
    }
    // If the clip equals the bounds box, the region lies wholly inside the result and every
    // argument, so there is nothing outside to fill. Otherwise the unclipped region is walked
    // again, and its samples that no work rectangle contains get the value.
    if (fillOutside && clip != b0) {
        // The outside value is given as an 8-bit sample and has to be scaled to the result's type
        // first.
        const double v = convRT(outsideValue, -1, result.type);
        for (const IRect& rc : region)
            for (int y = rc.top; y < rc.bottom; ++y)
                for (int x = rc.left; x < rc.right; ++x) {
                    // The region may reach past the result's edges, where there is no sample to
                    // write.
                    if (!result.inside(x, y)) continue;
                    bool covered = false;
                    for (const IRect& w : work) covered = covered || w.contains(x, y);
                    if (!covered) result.at(x, y) = v;
                }
    }
}

// Picks the DataProcessing overload by the number of arguments. The default branch reads a[0] to
// a[4], so it must be reached with five arguments.
void runDriver(const BaseDataProcessing& op, DataProcessingResult& res, const std::vector<DataProcessingArgument>& a,
               BaseProgressData* progress = nullptr)
{
    switch (a.size()) {
    case 1: DataProcessing(op, res, a[0], progress); break;
    case 2: DataProcessing(op, res, a[0], a[1], progress); break;
    case 3: DataProcessing(op, res, a[0], a[1], a[2], progress); break;
    case 4: DataProcessing(op, res, a[0], a[1], a[2], a[3], progress); break;
    default: DataProcessing(op, res, a[0], a[1], a[2], a[3], a[4], progress); break;
    }
}

::testing::AssertionResult sameDense(const Dense& got, const Dense& expected)
{
    // Sizes are compared first because at() would otherwise read beyond the smaller array. After
    // that the first differing sample in row order is reported, under the comparison rule of got's
    // type.
    if (got.size != expected.size) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < got.size.height; ++y)
        for (int x = 0; x < got.size.width; ++x)
            if (!sameSample(got.at(x, y), expected.at(x, y), got.type))
                return ::testing::AssertionFailure() << "sample (" << x << ", " << y << "): got " << got.at(x, y)
                                                     << ", expected " << expected.at(x, y);
    return ::testing::AssertionSuccess();
}

// NAN is a marker and not an opacity: it selects the case in which the operation's opacity is left
// unset.
constexpr float kOpacities[] = {NAN, 0.0f, 0.5f, 1.0f, 0.25f, 0.9999f};

// One complete input for the driver and the reference. args and offsets run in parallel, and the
// region and offsets are in result coordinates.
struct Scenario {
    OpSpec spec;
    Dense result;
    std::vector<Dense> args;
    std::vector<IPoint> offsets;
    tRegion<int> region;
    bool fillOutside = false;
    uint8_t outsideValue = 0;
};

// Everything is derived from the seed, so a failing combination can be repeated from its seed
// alone. The operation and its types come from base, while opacity and spec.seed are overwritten
// here.
Scenario randomScenario(const OpSpec& base, uint64_t seed)
{
    Random rng(seed);
    // Unsigned arithmetic, so the product may wrap. Seed 0 gives a state of 1 rather than 0.
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    Scenario sc;
    sc.spec = base;
    // The opacities are cycled, not drawn: seed 1001 gives 1001 % 6 = 5, so 0.9999, and spec.seed
    // becomes 1001 % 4 = 1.
    const float o = kOpacities[seed % std::size(kOpacities)];
    sc.spec.setOpacity = !std::isnan(o);
    // With the opacity unset, the model is told 1.0, so that NAN never enters its arithmetic.
    sc.spec.opacity = sc.spec.setOpacity ? o : 1.0f;
    sc.spec.seed = int(seed % 4);
    // At least 70 samples each way means that the result always spans several tiles in both
    // directions.
    const ISize rs{rng.uniform(70, 200), rng.uniform(70, 200)};
    sc.result = randomContent(rng, state, base.resultType(), rs);
    const int n = arity(base.op);
    for (int k = 0; k < n; ++k) {
        const ISize as{rng.uniform(60, 200), rng.uniform(60, 200)};
        IPoint off;
        // Three kinds of offset: none, whole tiles, and arbitrary. The first two keep the
        // argument's grid on the result's grid; the last usually cuts result tiles into several
        // blocks. Negative offsets, and arguments smaller than the result, make the clip matter.
        switch (rng.uniform(0, 3)) {
        case 0: off = IPoint(0, 0); break;
        case 1: off = IPoint{64 * rng.uniform(-1, 1), 64 * rng.uniform(-1, 1)}; break;
        default: off = IPoint{rng.uniform(-70, 70), rng.uniform(-70, 70)}; break;
        }
        // Type numbers count the result as 0, so argument k of the vector has number k + 1.
        sc.args.push_back(randomContent(rng, state, base.argType(k + 1), as));
        sc.offsets.push_back(off);
    }
    const int rects = rng.uniform(1, 3);
    // The rectangles are drawn within the result, so whatever is left outside the clip comes from
    // the arguments not reaching far enough.
    for (int i = 0; i < rects; ++i) sc.region.Include(rng.rect(IRect(0, 0, rs.width, rs.height), 30));
    sc.fillOutside = rng.chance(0.5);
    sc.outsideValue = uint8_t(rng.uniform(0, 255));
    return sc;
}

// Runs the driver on real channels and the reference on dense copies of the same samples, then
// compares the whole result, including samples that neither should have touched.
void runScenario(const Scenario& sc)
{
    DataChannel result = toChannel(sc.result);
    std::vector<DataChannel> chans;
    for (const Dense& d : sc.args) chans.push_back(toChannel(d));
    // Flatness is asked of the channels and not worked out from the dense samples, so the
    // reference is given the same flags that the channels hold.
    std::vector<std::vector<bool>> flags;
    for (const DataChannel& c : chans) flags.push_back(tileFlags(c));
    std::vector<DataProcessingArgument> a;
    // The arguments point into chans, so chans must be complete before this loop and must not grow
    // after it.
    for (size_t k = 0; k < chans.size(); ++k) a.push_back({&chans[k], sc.offsets[k]});

    DataProcessingPtr op = makeOp(sc.spec);
    // A failed ASSERT leaves only this function. The test body checks HasFailure afterwards to
    // stop its own loop.
    ASSERT_TRUE(op);
    DataProcessingResult res;
    res.channel = &result;
    res.region = sc.region;
    res.fillOutside = sc.fillOutside;
    res.outsideValue = sc.outsideValue;
    runDriver(*op, res, a);

    Dense expected = sc.result;
    referenceRun(sc.spec, expected, sc.args, sc.offsets, flags, sc.region, sc.fillOutside, sc.outsideValue);
    std::string where;
    for (const IPoint& o : sc.offsets) where += " (" + std::to_string(o.x) + "," + std::to_string(o.y) + ")";
    EXPECT_TRUE(sameDense(fromChannel(result), expected)) << sc.spec.describe() << " offsets" << where;
}

class DriverEveryInstance : public ::testing::TestWithParam<Op> {};

TEST_P(DriverEveryInstance, MatchesReferenceWalk)
{
    // Seeds start 1000 apart for neighbouring enum values, so operations with up to 1000 type
    // combinations share no seed. Value 0 begins at 1001, because the seed is incremented before
    // use.
    uint64_t seed = 1000 * uint64_t(int(GetParam()) + 1);
    for (const OpSpec& s : allCombinations(GetParam())) {
        runScenario(randomScenario(s, ++seed));
        // Ends at the first failing combination, so one defect doesn't flood the log with the
        // rest.
        if (::testing::Test::HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, DriverEveryInstance,
                         ::testing::Values(Op::Invert, Op::Dissolve, Op::Min, Op::Mul, Op::InvertMul, Op::AlphaBlend,
                                           Op::CopyNotZero, Op::Mul3, Op::Ipol3, Op::Ipol5),
                         [](const auto& info) { return std::string(opName(info.param)); });

// ---------------------------------------------------------------------------------------------
// A scripted operation that records what the driver hands it.

class Recorder final : public BaseDataProcessing {
public:
    // arity is the number of arguments, and answer is what every shortcut call returns. With the
    // default 0 the driver is expected to process whole blocks even if the arguments are flat, so
    // the recorded sizes show how it cuts the area.
    explicit Recorder(int arity, int answer = 0) : m_arity(arity), m_answer(answer) {}
    // Index 0 is the result and 1 to m_arity are the arguments, all 8-bit. Past them comes 0,
    // which is no sample type.
    int argumentType(int i) const override { return i >= 0 && i <= m_arity ? -1 : 0; }
    int shortcut(const void* p) const override { return record(p ? 1 : 0); }
    int shortcut(const void* p1, const void* p2, const void* p3) const override
    {
        // One bit for each non-null pointer: p1 and p3 set with p2 null gives 1 | 4 = 5.
        return record((p1 ? 1 : 0) | (p2 ? 2 : 0) | (p3 ? 4 : 0));
    }
    void process(void* r, const void* a, const SizeT<int>& size, int tile) const override
    {
        sizes.push_back(size);
        tiles.push_back(tile);
        fill(r, a, size);
    }
    // Writes from the first argument only; the other two affect the run just through the grid
    // lines they add. Recorder overrides the forms for one and three arguments, so the tests use
    // it with those counts.
    void process(void* r, const void* a, const void*, const void*, const SizeT<int>& size, int tile) const override
    {
        sizes.push_back(size);
        tiles.push_back(tile);
        fill(r, a, size);
    }

    // Mutable because the overridden methods are const. The lists are never cleared, so two runs
    // with one Recorder append to the same record.
    mutable std::vector<SizeT<int>> sizes;
    mutable std::vector<int> tiles;
    mutable std::vector<int> singleMasks;
    mutable int processCalls = 0;
    std::atomic<bool>* stopAt = nullptr;
    BaseProgressData* progress = nullptr;
    // Number of the process call that raises the stop flag. The count is at least 1 when it is
    // compared, so -1 never matches.
    int stopAfterCalls = -1;

private:
    int record(int mask) const
    {
        singleMasks.push_back(mask);
        return m_answer;
    }
    // Writes the argument plus one, modulo 256, which makes computed samples easy to tell from the
    // zeros of a fresh channel.
    void fill(void* r, const void* a, const SizeT<int>& size) const
    {
        ++processCalls;
        auto* out = static_cast<uint8_t*>(r);
        auto* in = static_cast<const uint8_t*>(a);
        // Rows are 64 samples apart whatever the block's width, because both pointers lead into
        // tile storage. A size of (640, 1) is a single long row, so y stays 0 and the stride plays
        // no part.
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) out[y * 64 + x] = uint8_t(in[y * 64 + x] + 1);
        // Raised after the samples are written, so the block that triggers the stop is itself
        // complete.
        if (progress && processCalls == stopAfterCalls) progress->setStop(true);
    }
    int m_arity;
    int m_answer;
};

// Leaves fillOutside and outsideValue at their defaults. The channel is held by address and must
// outlive the returned value.
DataProcessingResult resultOf(DataChannel& ch, const IRect& r)
{
    DataProcessingResult res;
    res.channel = &ch;
    res.region = r;
    return res;
}

TEST(Driver, RegionOutsideTheResultWritesNothing)
{
    DataChannel result(ISize(100, 100), -1), arg(ISize(100, 100), -1);
    uint8_t seven = 7;
    result.fillRect(IRect(0, 0, 100, 100), &seven);
    Recorder op(1);
    // The right edge is exclusive, so columns -50..-1 miss the result altogether. Asking for the
    // fill as well checks that an empty clip returns before it.
    DataProcessingResult res = resultOf(result, IRect(-50, 0, 0, 100));
    res.fillOutside = true;
    res.outsideValue = 1;
    DataProcessing(op, res, {&arg, {0, 0}}, nullptr);
    EXPECT_EQ(op.processCalls, 0);
    uint8_t v = 0;
    // One flat value of 7 over the whole channel rules out both computed samples and the fill
    // value 1.
    EXPECT_TRUE(result.isMonotone(&v));
    EXPECT_EQ(v, 7);
}

TEST(Driver, ClippedRegionFillsOutsideOnlyWhenAsked)
{
    for (bool fill : {false, true}) {
        // The argument is 20 columns narrower than the result, so column 79 is the last one
        // computed and 80..99 are outside.
        DataChannel result(ISize(100, 100), -1), arg(ISize(80, 100), -1);
        uint8_t seven = 7;
        result.fillRect(IRect(0, 0, 100, 100), &seven);
        Recorder op(1);
        DataProcessingResult res = resultOf(result, IRect(0, 0, 100, 100));
        res.fillOutside = fill;
        DataProcessing(op, res, {&arg, {0, 0}}, nullptr);
        const Dense d = fromChannel(result);
        EXPECT_EQ(d.at(79, 50), 1);  // 0 + 1
        EXPECT_EQ(d.at(80, 50), fill ? 0 : 7);
        EXPECT_EQ(d.at(99, 99), fill ? 0 : 7);
    }
}

TEST(Driver, OutsideValueIsConvertedToTheResultType)
{
    // The full range of each type maps onto the next: 128 * 257 = 32896 in 16 bits, just as 255 *
    // 257 = 65535, and about 0.502 in float. The float factor is kept in single precision to match
    // the stored sample.
    struct { int type; double expected; } table[] = {{-1, 128}, {-2, 128 * 257}, {-3, double(128 * float(1.0 / 255.0))}};
    for (const auto& c : table) {
        DataChannel result(ISize(100, 10), c.type), arg(ISize(50, 10), c.type);
        DataProcessingPtr op = GetDataProcessing_invert(c.type, c.type);
        DataProcessingResult res = resultOf(result, IRect(0, 0, 100, 10));
        res.fillOutside = true;
        res.outsideValue = 128;
        DataProcessing(*op, res, {&arg, {0, 0}}, nullptr);
        const Dense d = fromChannel(result);
        EXPECT_TRUE(sameSample(d.at(70, 5), c.expected, c.type)) << typeName(c.type) << " " << d.at(70, 5);
        // Column 10 lies under the argument, whose samples are 0, so inverting them gives the
        // type's maximum. Column 70 above lies beyond its 50 columns.
        EXPECT_TRUE(sameSample(d.at(10, 5), maxRT(c.type), c.type));
    }
}

TEST(Driver, BlocksFollowTheArgumentTileGrid)
{
    // Offset (1, 0): the result tile of columns 64..127 splits at column 65.
    DataChannel result(ISize(128, 64), -1);
    Dense ad(-1, ISize(128, 64));
    // Varying samples keep both argument tiles from being flat, so flat tiles have no part in the
    // sizes seen.
    for (size_t i = 0; i < ad.v.size(); ++i) ad.v[i] = double(i % 200);
    DataChannel arg = toChannel(ad);
    Recorder op(1);
    DataProcessingResult res = resultOf(result, IRect(64, 0, 128, 64));
    // Result column 64 reads argument column 63, the last of the first tile, and column 65 reads
    // column 64, the first of the next. Hence one block 1 wide and one 63 wide.
    DataProcessing(op, res, {&arg, {1, 0}}, nullptr);
    ASSERT_EQ(op.sizes.size(), 2u);
    EXPECT_EQ(op.sizes[0], SizeT<int>(1, 64));
    EXPECT_EQ(op.sizes[1], SizeT<int>(63, 64));

    // Offset (64, 0) is aligned: one block per tile.
    Recorder aligned(1);
    DataProcessingResult res2 = resultOf(result, IRect(64, 0, 128, 64));
    DataProcessing(aligned, res2, {&arg, {64, 0}}, nullptr);
    ASSERT_EQ(aligned.sizes.size(), 1u);
    // A full-width block has no gaps between its rows, so the driver passes the tile as one row of
    // 4096 samples.
    EXPECT_EQ(aligned.sizes[0], SizeT<int>(64 * 64, 1));
}

TEST(Driver, PiecesAreGridCellsInRowOrder)
{
    // One argument at (-10, -20), the others aligned: the tile (0, 0, 64, 64) is cut at x = 54
    // and y = 44 into four pieces, row by row.
    DataChannel result(ISize(64, 64), -1), a(ISize(128, 128), -1), b(ISize(64, 64), -1);
    Recorder op(3);
    DataProcessingResult res = resultOf(result, IRect(0, 0, 64, 64));
    // Result column 54 reads column 64 of a, and row 44 reads row 64, which is where its next
    // tiles begin. Passing b twice adds no cuts, since its grid matches the result's.
    DataProcessing(op, res, {&a, {-10, -20}}, {&b, {0, 0}}, {&b, {0, 0}}, nullptr);
    ASSERT_EQ(op.sizes.size(), 4u);
    EXPECT_EQ(op.sizes[0], SizeT<int>(54, 44));
    EXPECT_EQ(op.sizes[1], SizeT<int>(10, 44));
    EXPECT_EQ(op.sizes[2], SizeT<int>(54, 20));
    EXPECT_EQ(op.sizes[3], SizeT<int>(10, 20));
}

TEST(Driver, FullWidthBlocksAreOneRow)
{
    DataChannel result(ISize(64, 64), -1);
    Dense ad(-1, ISize(64, 64));
    for (size_t i = 0; i < ad.v.size(); ++i) ad.v[i] = double(i % 251);
    DataChannel arg = toChannel(ad);
    Recorder op(1);
    DataProcessingResult res = resultOf(result, IRect(0, 0, 64, 10));
    DataProcessing(op, res, {&arg, {0, 0}}, nullptr);
    // One column short of the tile's width leaves a gap after each row, so these ten rows can't be
    // joined as the 640 samples of the first run are.
    DataProcessingResult res2 = resultOf(result, IRect(0, 20, 63, 30));
    DataProcessing(op, res2, {&arg, {0, 0}}, nullptr);
    ASSERT_EQ(op.sizes.size(), 2u);
    EXPECT_EQ(op.sizes[0], SizeT<int>(640, 1));
    EXPECT_EQ(op.sizes[1], SizeT<int>(63, 10));
}

TEST(Driver, FlatArgumentTileGivesFlatResultTile)
{
    DataChannel result(ISize(64, 64), -1), arg(ISize(64, 64), -1);
    const uint8_t five = 5;
    arg.fillRect(IRect(0, 0, 64, 64), &five);
    // ShortcutOneValue tells the driver that one value stands for the whole block. A single 1 x 1
    // process call then computes 5 + 1 = 6, and the result tile must be stored flat instead of
    // being filled sample by sample.
    Recorder op(1, BaseDataProcessing::ShortcutOneValue);
    DataProcessingResult res = resultOf(result, IRect(0, 0, 64, 64));
    DataProcessing(op, res, {&arg, {0, 0}}, nullptr);
    ASSERT_EQ(op.sizes.size(), 1u);
    EXPECT_EQ(op.sizes[0], SizeT<int>(1, 1));
    EXPECT_TRUE(result.isTileMonotone(0));
    uint8_t v = 0;
    EXPECT_TRUE(result.getTileMonotoneValue(0, &v));
    EXPECT_EQ(v, 6);
}

TEST(Driver, CopyOfTheResultInPlaceWritesNothing)
{
    Dense rd(-1, ISize(64, 64));
    for (size_t i = 0; i < rd.v.size(); ++i) rd.v[i] = double(i % 199);
    DataChannel result = toChannel(rd);
    // Kept to compare after the run: equal samples alone wouldn't show whether the tile had been
    // replaced by a copy.
    const TileDescriptor* before = result.pointer_by_number(0);
    DataProcessingResult res = resultOf(result, IRect(0, 0, 64, 64));
    // Its shortcut always answers 1, meaning that the result equals argument 1. That argument is
    // the result itself at offset zero, so there is nothing to copy.
    struct Every final : BaseDataProcessing {
        int argumentType(int i) const override { return i <= 1 ? -1 : 0; }
        bool testEveryTile() const override { return true; }
        int shortcut(const void*) const override { return 1; }
    } every;
    DataProcessing(every, res, {&result, {0, 0}}, nullptr);
    EXPECT_EQ(result.pointer_by_number(0), before);
    EXPECT_TRUE(sameDense(fromChannel(result), rd));
}

TEST(Driver, TypeMismatchIsFatal)
{
    DataChannel result(ISize(10, 10), -1), a16(ISize(10, 10), -2);
    DataProcessingPtr op = GetDataProcessing_mul(-1, -1, -1);
    DataProcessingResult res = resultOf(result, IRect(0, 0, 10, 10));
    // EXPECT_DEATH runs the call in a child process and matches its error output against the
    // pattern. The parentheses are escaped because the pattern is a regular expression. argument2
    // is the second argument, while argument0 in the check below is the result.
    EXPECT_DEATH(DataProcessing(*op, res, {&result, {0, 0}}, {&a16, {0, 0}}, nullptr),
                 "Different type of argument2 \\( DataChannel: -2, Function: -1 \\)");
    DataChannel r16(ISize(10, 10), -2);
    DataProcessingResult res16 = resultOf(r16, IRect(0, 0, 10, 10));
    EXPECT_DEATH(DataProcessing(*op, res16, {&result, {0, 0}}, {&result, {0, 0}}, nullptr),
                 "Different type of argument0 \\( DataChannel: -2, Function: -1 \\)");
}

// ---------------------------------------------------------------------------------------------
// The result read as an argument.

TEST(Driver, ResultReadAtAnOffsetSeesTheChannelAsItWasBeforeTheRun)
{
    struct Case { Op op; IPoint offset; };
    // At (64, 0) column x reads column x - 64, which a left to right walk has already written;
    // (-3, -70) reads ahead instead. The cases mix tile-aligned and unaligned offsets, so reading
    // live samples would show up in one direction or the other.
    const Case cases[] = {{Op::Mul, {64, 0}}, {Op::Mul, {37, 5}}, {Op::Mul, {-3, -70}}, {Op::Ipol3, {10, 64}},
                          {Op::Ipol5, {-64, -64}}};
    uint64_t seed = 77;
    for (const Case& c : cases) {
        OpSpec s{c.op, {-1, -1, -1, -1}};
        s.setOpacity = true;
        s.opacity = 0.6f;
        Scenario sc = randomScenario(s, ++seed);
        // randomScenario replaced the opacity and seed with its own choice, so the fixed spec is
        // put back.
        sc.spec = s;
        sc.region = tRegion<int>(IRect(0, 0, sc.result.size.width, sc.result.size.height));
        // Argument 1 is the result itself (same type and size) at the offset.
        sc.args[0] = sc.result;
        sc.offsets[0] = c.offset;

        DataChannel result = toChannel(sc.result);
        std::vector<DataChannel> chans;
        for (const Dense& d : sc.args) chans.push_back(toChannel(d));
        std::vector<std::vector<bool>> flags;
        // Flags of argument 1 come from the result channel and must be taken before the run, which
        // changes its tiles.
        flags.push_back(tileFlags(result));
        for (size_t k = 1; k < chans.size(); ++k) flags.push_back(tileFlags(chans[k]));
        std::vector<DataProcessingArgument> a;
        a.push_back({&result, c.offset});
        // Starts at 1 because entry 0 of chans is just a copy that keeps the indexes in step; the
        // driver gets the result channel itself as its first argument.
        for (size_t k = 1; k < chans.size(); ++k) a.push_back({&chans[k], sc.offsets[k]});
        DataProcessingPtr op = makeOp(sc.spec);
        DataProcessingResult res = resultOf(result, IRect(0, 0, sc.result.size.width, sc.result.size.height));
        runDriver(*op, res, a);

        Dense expected = sc.result;
        referenceRun(sc.spec, expected, sc.args, sc.offsets, flags, sc.region, false, 0);
        EXPECT_TRUE(sameDense(fromChannel(result), expected)) << sc.spec.describe() << " offset " << c.offset;
    }
}

TEST(Driver, ResultDoesNotDependOnTheWalkOrder)
{
    // The same area as one rectangle and as bands listed bottom to top.
    Random rng(5);
    uint64_t state = 99;
    const Dense start = randomContent(rng, state, -1, ISize(200, 150));
    const Dense other = randomContent(rng, state, -1, ISize(200, 150));
    DataProcessingPtr op = GetDataProcessing_min(-1, -1, -1);
    auto run = [&](const tRegion<int>& region) {
        // Fresh channels for each call, since a run overwrites its result and the second walk must
        // start from the same samples.
        DataChannel result = toChannel(start), b = toChannel(other);
        DataProcessingResult res;
        res.channel = &result;
        res.region = region;
        // The result reads itself 20 columns right and 30 rows down, so row 69 of the upper band
        // needs row 99 of the lower one. Walking the lower band first has overwritten that row by
        // then.
        DataProcessing(*op, res, {&result, {-20, -30}}, {&b, {5, 5}}, nullptr);
        return fromChannel(result);
    };
    tRegion<int> topFirst, bottomFirst;
    topFirst.Include(IRect(0, 0, 200, 70));
    topFirst.Include(IRect(0, 70, 120, 150));
    bottomFirst.Include(IRect(0, 70, 120, 150));
    bottomFirst.Include(IRect(0, 0, 200, 70));
    // Both checks guard the test's premise: had the region merged or reordered its rectangles, the
    // two runs would walk the same way and prove nothing.
    ASSERT_EQ(topFirst.rectCount(), 2);
    ASSERT_EQ(bottomFirst.rects()[0], IRect(0, 70, 120, 150));
    EXPECT_TRUE(sameDense(run(topFirst), run(bottomFirst)));
}

// ---------------------------------------------------------------------------------------------
// Progress and the stop flag.

TEST(Driver, ProgressCountsTilesPerRectangleAndEndsAtOne)
{
    DataChannel result(ISize(200, 200), -1), arg(ISize(200, 200), -1);
    Recorder op(1);
    ProgressData progress;
    // 100 samples reach into a second tile each way, so 2 x 2 = 4 tiles are counted.
    DataProcessingResult res = resultOf(result, IRect(0, 0, 100, 100));
    DataProcessing(op, res, {&arg, {0, 0}}, &progress);
    EXPECT_EQ(progress.estimate(), 4);
    EXPECT_EQ(progress.doneCount(), 4);
    EXPECT_EQ(progress.fraction(), 1.0);

    // Two rectangles in one tile count that tile twice.
    BaseProgressData base;
    tRegion<int> two;
    two.Include(IRect(0, 0, 10, 10));
    two.Include(IRect(20, 20, 30, 30));
    DataProcessingResult res2;
    res2.channel = &result;
    res2.region = two;
    DataProcessing(op, res2, {&arg, {0, 0}}, &base);
    EXPECT_EQ(base.estimate(), 2);
    EXPECT_EQ(base.doneCount(), 2);
}

TEST(Driver, StopBeforeTheRunDoesNothing)
{
    DataChannel result(ISize(100, 100), -1), arg(ISize(100, 100), -1);
    Recorder op(1);
    BaseProgressData progress;
    // An arbitrary estimate that must survive, which shows that the driver looks at the stop flag
    // before it sets its own.
    progress.setEstimate(17);
    progress.setStop(true);
    DataProcessingResult res = resultOf(result, IRect(0, 0, 100, 100));
    DataProcessing(op, res, {&arg, {0, 0}}, &progress);
    EXPECT_EQ(op.processCalls, 0);
    EXPECT_EQ(progress.estimate(), 17);
}

TEST(Driver, StopDuringTheRunKeepsWhatWasWritten)
{
    // The stop is set while the third tile is processed: three tiles are done, the rest keep
    // their samples, and no outside fill happens.
    DataChannel result(ISize(256, 128), -1), arg(ISize(200, 128), -1);
    Recorder op(1);
    BaseProgressData progress;
    op.progress = &progress;
    // The first tile row is walked left to right, so the third call covers columns 128..191.
    op.stopAfterCalls = 3;
    DataProcessingResult res = resultOf(result, IRect(0, 0, 256, 128));
    res.fillOutside = true;
    // Differs from the 0 of untouched samples, so a fill made in spite of the stop would be seen.
    res.outsideValue = 9;
    DataProcessing(op, res, {&arg, {0, 0}}, &progress);
    EXPECT_EQ(op.processCalls, 3);
    EXPECT_EQ(progress.doneCount(), 3);
    // The clipped area is 200 columns wide and still touches four tile columns, times two rows.
    // The estimate keeps the full count although only three tiles get done.
    EXPECT_EQ(progress.estimate(), 8);
    const Dense d = fromChannel(result);
    EXPECT_EQ(d.at(0, 0), 1);
    EXPECT_EQ(d.at(150, 10), 1);   // third tile, column 2
    EXPECT_EQ(d.at(199, 63), 0);   // fourth tile: not computed
    EXPECT_EQ(d.at(10, 70), 0);    // second tile row: not computed
    EXPECT_EQ(d.at(230, 10), 0);   // outside part: not filled
}

// The dissolve of an 8-bit coverage channel over `rects`, one driver run each, into `out`.
void dissolveRuns(const DataChannel& coverage, DataChannel& out, const std::vector<IRect>& rects, int seed,
                  const IPoint& offset = IPoint(0, 0))
{
    // One operation with one seed serves all the rectangles, so the runs can differ only in where
    // each piece lies. out keeps what earlier runs wrote.
    DataProcessingPtr op = GetDataProcessing_alpha_dissolve(-1, -1, seed);
    op->setOpacity(0.6f);
    for (const IRect& r : rects) {
        DataProcessingResult res;
        res.channel = &out;
        res.region = tRegion<int>(r);
        DataProcessing(*op, res, DataProcessingArgument{&coverage, offset}, nullptr);
    }
}

// The dissolve's grain is a property of the samples' places: the same channel dissolved whole,
// in a 40 x 40 piece, in rows, in odd strips and one sample at a time gives the same samples,
// at sizes about the tile edge, with the coverage read at an offset too.
TEST(Driver, DissolveGrainDoesNotDependOnHowTheAreaIsCut)
{
    for (int side : {1, 63, 64, 65, 150}) {
        SCOPED_TRACE(testing::Message() << "side " << side);
        Random rng{unsigned(side)};
        const ISize size(side, side + 3);
        // Large enough that the coverage is never the limit: at offset (-5, -7) the last result
        // sample reads column side + 4 and row side + 9, both inside.
        DataChannel coverage(ISize(side + 9, side + 12), -1);
        for (int y = 0; y < coverage.height(); ++y)
            for (int x = 0; x < coverage.width(); ++x) {
                const uint8_t v = uint8_t(rng.uniform(0, 255));
                coverage.fillRect(IRect(x, y, x + 1, y + 1), &v);
            }
        for (const IPoint& offset : {IPoint(0, 0), IPoint(-5, -7)}) {
            DataChannel whole(size, -1);
            // The uncut run is the reference for every cut below, so it must use the same seed and
            // offset.
            dissolveRuns(coverage, whole, {IRect(0, 0, size.width, size.height)}, 3, offset);
            // The cuts are fixed and not fitted to each side. For side 1 the first piece lies
            // wholly outside the channel, and its comparison loops take no steps.
            std::vector<std::vector<IRect>> cuts = {
                {IRect(10, 13, 50, 53)},
                {IRect(0, 0, size.width, 5), IRect(0, 5, size.width, size.height)},
                {IRect(0, 0, 7, size.height), IRect(7, 0, 70, size.height), IRect(70, 0, size.width, size.height)},
            };
            std::vector<IRect> ones;
            // A driver run per sample is slow, so this stops at 1400 samples. Seventy columns
            // still cross the tile border at 64 when the channel is wide enough.
            for (int y = 0; y < std::min(size.height, 20); ++y)
                for (int x = 0; x < std::min(size.width, 70); ++x) ones.push_back(IRect(x, y, x + 1, y + 1));
            cuts.push_back(ones);
            for (size_t k = 0; k < cuts.size(); ++k) {
                DataChannel pieces(size, -1);
                dissolveRuns(coverage, pieces, cuts[k], 3, offset);
                int differ = 0, compared = 0;
                // Compares only within the cut's own rectangles, as the rest of pieces was never
                // written.
                for (const IRect& r0 : cuts[k]) {
                    const IRect r = r0 & IRect(0, 0, size.width, size.height);
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.right; ++x) {
                            uint8_t a = 0, b = 0;
                            getData(whole, IRect(x, y, x + 1, y + 1), &a, 1);
                            getData(pieces, IRect(x, y, x + 1, y + 1), &b, 1);
                            differ += a != b;
                            ++compared;
                        }
                }
                // The number compared goes into the message, since a difference count means little
                // without it.
                EXPECT_EQ(differ, 0) << "cut " << k << " offset " << offset.x << " of " << compared;
            }
        }
    }
}

}  // namespace

}  // namespace DataProcessingTestLocal
