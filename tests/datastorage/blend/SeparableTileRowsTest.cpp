// The one-pass rows of the 8-bit separable families over whole tile rows (every colour channel
// and the alpha union at once) against what they replace: each channel through its family's row
// (row8, checked against the per-pixel frame in SeparableRowsTest) and the union through the
// engine's alpha operation itself, for one to four channels, in place and not, at full and
// reduced opacities, with alphas crowded at 0 and the maximum. The quotient of the frame that
// they form from a per-pixel reciprocal is checked over every pair it is given.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/blend/SeparableRows.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/pixels/Channels.h"
#include "support/Random.h"

namespace Nemro::BlendTest {
namespace SeparableTileRowsTestLocal {

using namespace Nemro::DataStorage;
using Nemro::DataStorage::SeparableRows::Family;
using Nemro::TestSupport::Random;

// The sanitizers' builds run the rows some tens of times slower: there the whole-domain tests
// take every 17th divisor, every 31st opacity and a coarser alpha grid.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kStep = 17;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kStep = 17;
#else
constexpr int kStep = 1;
#endif
#else
constexpr int kStep = 1;
#endif

class SeparableTileRowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!SeparableRows::rowsAVX2()) GTEST_SKIP() << "no AVX2";
    }
};

// floor(255 min(co, ao) / ao) for every ao 1..255 and every co below 2^16 (the composites give
// 0..255 and, where they wrap, values near 2^16).
TEST_F(SeparableTileRowsTest, FrameQuotientOverEveryPair)
{
    std::vector<uint16_t> co(65536), ao(65536), q(65536);
    for (int i = 0; i < 65536; ++i) co[size_t(i)] = uint16_t(i);
    for (int a = 1; a <= 255; a += (a == 1 || a >= 254 ? 1 : kStep)) {
        std::fill(ao.begin(), ao.end(), uint16_t(a));
        std::fill(q.begin(), q.end(), uint16_t(0xFFFF));
        SeparableRows::frameQuotients(co.data(), ao.data(), q.data(), 65536);
        for (int c = 0; c < 65536; ++c)
            ASSERT_EQ(q[size_t(c)], 255 * std::min(c, a) / a) << "co " << c << " ao " << a;
    }
}

// Samples mostly anywhere, a third of them 0 or the maximum (the frame's choices).
uint8_t sample(Random& rng)
{
    const int e = rng.uniform(0, 5);
    return e == 0 ? 0 : e == 1 ? 255 : uint8_t(rng.uniform(0, 255));
}

struct FamilyName {
    Family family;
    const char* name;
};

const FamilyName kTileFamilies[] = {
    {Family::Multiply, "multiply"},     {Family::Screen, "screen"},       {Family::Difference, "difference"},
    {Family::Exclusion, "exclusion"},   {Family::Darken, "darken"},       {Family::Lighten, "lighten"},
    {Family::Overlay, "overlay"},       {Family::HardLight, "hard light"}, {Family::Subtract, "subtract"},
    {Family::Plus, "linear dodge"},     {Family::Divide, "divide"},       {Family::ColorBurn, "color burn"},
    {Family::ColorDodge, "color dodge"}, {Family::SoftLight, "soft light"},
};

TEST_F(SeparableTileRowsTest, TakesTheFamiliesOfTheRows)
{
    for (const FamilyName& f : kTileFamilies) EXPECT_TRUE(SeparableRows::tileFamily(f.family)) << f.name;
    EXPECT_FALSE(SeparableRows::tileFamily(Family::SoftLightPlain));
    EXPECT_FALSE(SeparableRows::tileFamily(Family(SeparableRows::kFamilies)));
}

// Every (backdrop colour, source colour) pair under a grid of alphas around 0, the middle and
// the maximum, at full and reduced opacity: one channel through the pass against its row.
TEST_F(SeparableTileRowsTest, EveryColourPairUnderAnAlphaGrid)
{
    const std::vector<int> grid =
        kStep == 1 ? std::vector<int>{0, 1, 2, 64, 128, 200, 254, 255} : std::vector<int>{0, 1, 128, 255};
    std::vector<uint8_t> cb(65536), cs(65536), ab(65536), as(65536), got(65536), want(65536);
    for (int i = 0; i < 65536; ++i) {
        cb[size_t(i)] = uint8_t(i & 255);
        cs[size_t(i)] = uint8_t(i >> 8);
    }
    for (const FamilyName& f : kTileFamilies)
        for (int q8 : {255, 153})
            for (int a1 : grid)
                for (int a2 : grid) {
                    std::fill(ab.begin(), ab.end(), uint8_t(a1));
                    std::fill(as.begin(), as.end(), uint8_t(a2));
                    SeparableRows::TileChannels t;
                    t.channels = 1;
                    t.q8 = uint8_t(q8);
                    t.r[0] = got.data();
                    t.cb[0] = cb.data();
                    t.cs[0] = cs.data();
                    t.ab = ab.data();
                    t.as = as.data();
                    SeparableRows::tileChannels(f.family, t, 65536);
                    SeparableRows::row8(f.family, want.data(), cb.data(), ab.data(), cs.data(), as.data(), 65536,
                                        uint8_t(q8), q8 == 255);
                    if (got != want) {
                        const size_t k = size_t(std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin());
                        FAIL() << f.name << " q " << q8 << " cb " << int(cb[k]) << " ab " << a1 << " cs " << int(cs[k])
                               << " as " << a2 << ": pass " << int(got[k]) << ", row " << int(want[k]);
                    }
                }
}

// Color Dodge's pass, whose blend value and its product by both alphas are formed in single
// precision, against its row (the integer quotient) over every (backdrop colour, backdrop alpha,
// source colour, source alpha) at full opacity: the whole domain of the composite, the opacity
// only changing the source alpha it sees. The sanitizers' builds take every 221st alpha pair (odd:
// every backdrop alpha occurs, and the source alphas spread over their range).
TEST_F(SeparableTileRowsTest, ColorDodgeOverEverySampleQuadruple)
{
    const int alphaStep = kStep == 1 ? 1 : 13 * kStep;
    std::vector<uint8_t> cb(65536), cs(65536), ab(65536), as(65536), got(65536), want(65536);
    for (int i = 0; i < 65536; ++i) {
        cb[size_t(i)] = uint8_t(i & 255);
        cs[size_t(i)] = uint8_t(i >> 8);
    }
    for (int alphas = 0; alphas < 65536; alphas += alphaStep) {
        std::fill(ab.begin(), ab.end(), uint8_t(alphas & 255));
        std::fill(as.begin(), as.end(), uint8_t(alphas >> 8));
        SeparableRows::TileChannels t;
        t.channels = 1;
        t.r[0] = got.data();
        t.cb[0] = cb.data();
        t.cs[0] = cs.data();
        t.ab = ab.data();
        t.as = as.data();
        SeparableRows::tileChannels(Family::ColorDodge, t, 65536);
        SeparableRows::row8(Family::ColorDodge, want.data(), cb.data(), ab.data(), cs.data(), as.data(), 65536, 255,
                            true);
        if (got != want) {
            const size_t k = size_t(std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin());
            FAIL() << "cb " << int(cb[k]) << " ab " << (alphas & 255) << " cs " << int(cs[k]) << " as "
                   << (alphas >> 8) << ": pass " << int(got[k]) << ", row " << int(want[k]);
        }
    }
}

// The families whose pass forms alpha terms once per pixel for all its channels, over every
// (backdrop alpha, source alpha) pair at full and reduced opacity: two channels under different
// colour pairs (the extremes, then random ones) against their rows.
TEST_F(SeparableTileRowsTest, PerPixelAlphaTermsOverEveryAlphaPair)
{
    const FamilyName families[] = {{Family::Darken, "darken"},     {Family::Lighten, "lighten"},
                                   {Family::Subtract, "subtract"}, {Family::Plus, "linear dodge"},
                                   {Family::Divide, "divide"},     {Family::ColorDodge, "color dodge"},
                                   {Family::ColorBurn, "color burn"}};
    Random rng(6970);
    std::vector<uint8_t> ab(65536), as(65536), cb0(65536), cs0(65536), cb1(65536), cs1(65536), got0(65536),
        got1(65536), want(65536);
    for (int i = 0; i < 65536; ++i) {
        ab[size_t(i)] = uint8_t(i & 255);
        as[size_t(i)] = uint8_t(i >> 8);
    }
    const int pairs = kStep == 1 ? 24 : 6;
    for (const FamilyName& f : families)
        for (int q8 : {255, 153})
            for (int k = 0; k < pairs; ++k) {
                const int b = k < 4 ? (k & 1 ? 255 : 0) : rng.uniform(0, 255);
                const int s = k < 4 ? (k & 2 ? 255 : 0) : rng.uniform(0, 255);
                std::fill(cb0.begin(), cb0.end(), uint8_t(b));
                std::fill(cs0.begin(), cs0.end(), uint8_t(s));
                std::fill(cb1.begin(), cb1.end(), uint8_t(255 - s));
                std::fill(cs1.begin(), cs1.end(), uint8_t(b));
                SeparableRows::TileChannels t;
                t.channels = 2;
                t.q8 = uint8_t(q8);
                t.r[0] = got0.data();
                t.r[1] = got1.data();
                t.cb[0] = cb0.data();
                t.cs[0] = cs0.data();
                t.cb[1] = cb1.data();
                t.cs[1] = cs1.data();
                t.ab = ab.data();
                t.as = as.data();
                SeparableRows::tileChannels(f.family, t, 65536);
                const std::vector<uint8_t>* cbs[2] = {&cb0, &cb1};
                const std::vector<uint8_t>* css[2] = {&cs0, &cs1};
                const std::vector<uint8_t>* gots[2] = {&got0, &got1};
                for (int c = 0; c < 2; ++c) {
                    SeparableRows::row8(f.family, want.data(), cbs[c]->data(), ab.data(), css[c]->data(), as.data(),
                                        65536, uint8_t(q8), q8 == 255);
                    const std::vector<uint8_t>& got = *gots[c];
                    if (got != want) {
                        const size_t i = size_t(std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin());
                        FAIL() << f.name << " q " << q8 << " channel " << c << " cb " << int((*cbs[c])[i]) << " ab "
                               << int(ab[i]) << " cs " << int((*css[c])[i]) << " as " << int(as[i]) << ": pass "
                               << int(got[i]) << ", row " << int(want[i]);
                    }
                }
            }
}

// The union over every (backdrop alpha, source alpha) pair at every opacity against the alpha
// operation's block process.
TEST_F(SeparableTileRowsTest, UnionOverEveryAlphaPairAndOpacity)
{
    std::vector<uint8_t> ab(65536), as(65536), cb(65536, 9), cs(65536, 200), r(65536), got(65536), want(65536);
    for (int i = 0; i < 65536; ++i) {
        ab[size_t(i)] = uint8_t(i & 255);
        as[size_t(i)] = uint8_t(i >> 8);
    }
    DataProcessingPtr op = GetDataProcessing_alpha_blend(TypeUInt8, TypeUInt8, TypeUInt8);
    ASSERT_TRUE(op);
    for (int q8 = 1; q8 <= 255; q8 += (q8 >= 254 ? 1 : kStep == 1 ? 1 : 31)) {
        SeparableRows::TileChannels t;
        t.channels = 1;
        t.q8 = uint8_t(q8);
        t.r[0] = r.data();
        t.cb[0] = cb.data();
        t.cs[0] = cs.data();
        t.ab = ab.data();
        t.as = as.data();
        t.unite = got.data();
        SeparableRows::tileChannels(Family::Multiply, t, 65536);
        op->setOpacity(float(q8) / 255.0f);
        for (int tile = 0; tile < 16; ++tile) {
            ASSERT_EQ(op->shortcut(nullptr, nullptr), BaseDataProcessing::ShortcutProcess);
            const size_t o = size_t(tile) * 4096;
            op->process(want.data() + o, ab.data() + o, as.data() + o, Nemro::Detail::SizeT<int>(64, 64), 0);
        }
        if (got != want) {
            const size_t k = size_t(std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin());
            FAIL() << "q " << q8 << " ab " << int(ab[k]) << " as " << int(as[k]) << ": pass " << int(got[k])
                   << ", operation " << int(want[k]);
        }
    }
}

// Whole tiles and runs of tile rows (one row, 63 rows), in place or into other buffers, with and
// without the union: every channel as its row gives it, the union as the alpha operation does.
TEST_F(SeparableTileRowsTest, ChannelsAndUnionGiveTheRowsAndTheAlphaOperationsBytes)
{
    Random rng(6969);
    for (const FamilyName& f : kTileFamilies)
        for (int channels = 1; channels <= 4; ++channels)
            for (int q8 : {255, 254, 153, 1})
                for (int rows : {1, 63, 64})
                    for (bool inPlace : {true, false})
                        for (bool unite : {true, false}) {
                            SCOPED_TRACE(testing::Message() << f.name << " channels " << channels << " q " << q8
                                                            << " rows " << rows << " in place " << inPlace
                                                            << " union " << unite);
                            const int n = 64 * rows;
                            const size_t N = static_cast<size_t>(n);
                            std::vector<uint8_t> ab(N), as(N), united(N, 7);
                            for (int i = 0; i < n; ++i) {
                                ab[size_t(i)] = sample(rng);
                                as[size_t(i)] = sample(rng);
                            }
                            std::vector<std::vector<uint8_t>> cb(4, std::vector<uint8_t>(N)), cs = cb,
                                                              r = cb, want = cb;
                            SeparableRows::TileChannels t;
                            t.channels = channels;
                            t.q8 = uint8_t(q8);
                            for (int c = 0; c < channels; ++c) {
                                for (int i = 0; i < n; ++i) {
                                    cb[size_t(c)][size_t(i)] = sample(rng);
                                    cs[size_t(c)][size_t(i)] = sample(rng);
                                }
                                r[size_t(c)] = cb[size_t(c)];
                                t.r[c] = inPlace ? r[size_t(c)].data() : want[size_t(c)].data();
                                t.cb[c] = inPlace ? r[size_t(c)].data() : cb[size_t(c)].data();
                                t.cs[c] = cs[size_t(c)].data();
                            }
                            t.ab = ab.data();
                            t.as = as.data();
                            t.unite = unite ? united.data() : nullptr;
                            SeparableRows::tileChannels(f.family, t, n);
                            for (int c = 0; c < channels; ++c) {
                                const std::vector<uint8_t>& got = inPlace ? r[size_t(c)] : want[size_t(c)];
                                std::vector<uint8_t> row(N);
                                ASSERT_EQ(SeparableRows::row8(f.family, row.data(), cb[size_t(c)].data(), ab.data(),
                                                              cs[size_t(c)].data(), as.data(), n, uint8_t(q8), q8 == 255),
                                          n);
                                for (int i = 0; i < n; ++i)
                                    ASSERT_EQ(got[size_t(i)], row[size_t(i)])
                                        << "channel " << c << " at " << i << ": cb " << int(cb[size_t(c)][size_t(i)])
                                        << " ab " << int(ab[size_t(i)]) << " cs " << int(cs[size_t(c)][size_t(i)])
                                        << " as " << int(as[size_t(i)]);
                            }
                            if (!unite) {
                                ASSERT_EQ(united, std::vector<uint8_t>(N, 7));
                                continue;
                            }
                            // The union's block process over the same rows, as the walk runs it on
                            // tiles of varied alphas (the shortcut test first: it picks the form).
                            DataProcessingPtr op = GetDataProcessing_alpha_blend(TypeUInt8, TypeUInt8, TypeUInt8);
                            ASSERT_TRUE(op);
                            op->setOpacity(float(q8) / 255.0f);
                            ASSERT_EQ(op->shortcut(nullptr, nullptr), BaseDataProcessing::ShortcutProcess);
                            std::vector<uint8_t> u(N);
                            op->process(u.data(), ab.data(), as.data(), Nemro::Detail::SizeT<int>(64, rows), 0);
                            ASSERT_EQ(united, u);
                        }
}

// Runs of any multiple of 16 pixels, not only of whole 64-pixel rows (the pass may take its
// pixels in runs of 64, its last run shorter): every channel as its row gives it, the union as
// the full-length run gives it, and nothing written past the end.
TEST_F(SeparableTileRowsTest, RunsOfEveryMultipleOfSixteen)
{
    Random rng(1616);
    constexpr int kMax = 4096 + 80, kGuard = 64;
    std::vector<uint8_t> ab(kMax), as(kMax);
    std::vector<std::vector<uint8_t>> cb(4, std::vector<uint8_t>(kMax)), cs = cb;
    for (int i = 0; i < kMax; ++i) {
        ab[size_t(i)] = sample(rng);
        as[size_t(i)] = sample(rng);
        for (int c = 0; c < 4; ++c) {
            cb[size_t(c)][size_t(i)] = sample(rng);
            cs[size_t(c)][size_t(i)] = sample(rng);
        }
    }
    for (const FamilyName& f : kTileFamilies)
        for (int channels : {1, 3, 4})
            for (int q8 : {255, 153})
                for (int n : {16, 32, 48, 80, 112, 4096 + 16, 4096 + 80}) {
                    SCOPED_TRACE(testing::Message() << f.name << " channels " << channels << " q " << q8 << " n " << n);
                    const size_t N = size_t(n);
                    std::vector<std::vector<uint8_t>> r(4, std::vector<uint8_t>(N + kGuard, 0xA5));
                    std::vector<uint8_t> united(N + kGuard, 0x5A), whole(kMax);
                    SeparableRows::TileChannels t;
                    t.channels = channels;
                    t.q8 = uint8_t(q8);
                    for (int c = 0; c < channels; ++c) {
                        t.r[c] = r[size_t(c)].data();
                        t.cb[c] = cb[size_t(c)].data();
                        t.cs[c] = cs[size_t(c)].data();
                    }
                    t.ab = ab.data();
                    t.as = as.data();
                    t.unite = united.data();
                    SeparableRows::tileChannels(f.family, t, n);
                    for (int c = 0; c < channels; ++c) {
                        std::vector<uint8_t> row(N);
                        ASSERT_EQ(SeparableRows::row8(f.family, row.data(), cb[size_t(c)].data(), ab.data(),
                                                      cs[size_t(c)].data(), as.data(), n, uint8_t(q8), q8 == 255),
                                  n);
                        for (int i = 0; i < n; ++i)
                            ASSERT_EQ(r[size_t(c)][size_t(i)], row[size_t(i)]) << "channel " << c << " at " << i;
                        for (size_t i = N; i < N + kGuard; ++i) ASSERT_EQ(r[size_t(c)][i], 0xA5) << "channel " << c;
                    }
                    for (size_t i = N; i < N + kGuard; ++i) ASSERT_EQ(united[i], 0x5A);
                    // The union of the whole run, of which this one is the start.
                    SeparableRows::TileChannels u = t;
                    std::vector<std::vector<uint8_t>> sink(4, std::vector<uint8_t>(kMax));
                    for (int c = 0; c < channels; ++c) u.r[c] = sink[size_t(c)].data();
                    u.unite = whole.data();
                    SeparableRows::tileChannels(f.family, u, kMax);
                    ASSERT_TRUE(std::equal(united.begin(), united.begin() + n, whole.begin()));
                }
}

}  // namespace SeparableTileRowsTestLocal
}  // namespace Nemro::BlendTest
