// The AVX2 rows of the 8-bit separable families against the per-pixel frame they replace
// (DataProcessing_combiner_fn::pixel, the reference): every (backdrop, source) colour pair under a grid of
// alphas at full opacity and at reduced opacities, every (backdrop alpha, source alpha) pair under
// random colours, every (source alpha, opacity) pair, and rows of every length around the vector
// widths in place; each case through the sixteen-sample loop and through the eight-sample code
// that does the ends of rows. The rows' quotients are checked over the whole range the rows give them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/blend/SeparableComposites.h"
#include "datastorage/blend/SeparableRows.h"
#include "support/Random.h"

namespace Nemro::BlendTest {
namespace SeparableRowsTestLocal {

using namespace Nemro::DataStorage;
using Nemro::DataStorage::SeparableRows::Family;
using Nemro::TestSupport::Random;

using PixelFn = uint8_t (*)(uint8_t cb, uint8_t ab, uint8_t cs, uint8_t as, uint8_t q, bool full);

template <class F>
uint8_t framePixel(uint8_t cb, uint8_t ab, uint8_t cs, uint8_t as, uint8_t q, bool full)
{
    using Frame = Blend::DataProcessing_combiner_fn<F, TypeUInt8, TypeUInt8, TypeUInt8, TypeUInt8, TypeUInt8>;
    return full ? Frame::template pixel<true, false>(cb, ab, cs, as, q)
                : Frame::template pixel<false, false>(cb, ab, cs, as, q);
}

struct FamilyCase {
    Family family;
    PixelFn pixel;
    const char* name;
};

const FamilyCase kFamilies[] = {
    {Family::Multiply, &framePixel<Blend::internalFuncMultiply>, "multiply"},
    {Family::Screen, &framePixel<Blend::internalFuncScreen>, "screen"},
    {Family::Difference, &framePixel<Blend::internalFuncDifference>, "difference"},
    {Family::Exclusion, &framePixel<Blend::internalFuncExclusion>, "exclusion"},
    {Family::Darken, &framePixel<Blend::internalFuncDarken>, "darken"},
    {Family::Lighten, &framePixel<Blend::internalFuncLighten>, "lighten"},
    {Family::Overlay, &framePixel<Blend::internalFuncOverlay>, "overlay"},
    {Family::HardLight, &framePixel<Blend::internalFuncHardLight>, "hard light"},
    {Family::Subtract, &framePixel<Blend::internalFuncSubtract>, "subtract"},
    {Family::Plus, &framePixel<Blend::internalFuncPlus>, "linear dodge"},
    {Family::Divide, &framePixel<Blend::internalFuncDivide>, "divide"},
    {Family::ColorBurn, &framePixel<Blend::internalFuncColorBurn>, "color burn"},
    {Family::ColorDodge, &framePixel<Blend::internalFuncColorDodge>, "color dodge"},
    {Family::SoftLight, &framePixel<Blend::internalFuncSoftLight>, "soft light"},
    {Family::SoftLightPlain, &framePixel<Blend::internalFuncSoftLight>, "soft light, one pass"},
};
static_assert(std::size(kFamilies) == size_t(SeparableRows::kFamilies));

// Samples of one row, the row run over them into r, and the first position where r differs from
// the frame (-1: none).
struct Row {
    explicit Row(size_t n) : cb(n), ab(n), cs(n), as(n), r(n) {}
    std::vector<uint8_t> cb, ab, cs, as, r;

    // `piece`: the row run over pieces of that many samples (8: the eight-sample code alone, which
    // does the ends of longer rows); 0 over the whole row at once.
    int firstMismatch(const FamilyCase& f, uint8_t q, bool full, int piece = 0)
    {
        const int n = int(cb.size());
        int done = 0;
        for (int at = 0; at < n; at += piece ? piece : n) {
            const int len = piece ? std::min(piece, n - at) : n;
            done += SeparableRows::row8(f.family, r.data() + at, cb.data() + at, ab.data() + at, cs.data() + at,
                                        as.data() + at, len, q, full);
        }
        EXPECT_EQ(done, n / 8 * 8);
        for (int i = 0; i < done; ++i)
            if (r[size_t(i)] != f.pixel(cb[size_t(i)], ab[size_t(i)], cs[size_t(i)], as[size_t(i)], q, full)) return i;
        return -1;
    }

    std::string describe(int i, uint8_t q, bool full) const
    {
        const size_t k = size_t(i);
        return "cb " + std::to_string(cb[k]) + " ab " + std::to_string(ab[k]) + " cs " + std::to_string(cs[k]) +
               " as " + std::to_string(as[k]) + " q " + std::to_string(q) + (full ? " full" : "") + ": row " +
               std::to_string(r[k]);
    }
};

class SeparableRowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!SeparableRows::rowsAVX2()) GTEST_SKIP() << "no AVX2";
    }
};

// Every colour pair, the alphas from a grid around 0, the middle and the maximum.
TEST_F(SeparableRowsTest, EveryColourPairUnderAnAlphaGrid)
{
    // Full opacity under every pair of the grid; the opacities below it (which only change the
    // source alpha the composite sees) under a smaller one.
    const std::vector<uint8_t> grid = {0, 1, 2, 3, 4, 16, 63, 64, 65, 127, 128, 129, 191, 250, 253, 254, 255};
    const std::vector<uint8_t> small = {0, 1, 128, 200, 254, 255};
    struct Opacity {
        uint8_t q;
        bool full;
    };
    const Opacity opacities[] = {{255, true}, {1, false}, {77, false}, {128, false}, {254, false}};
    Row row(65536);
    for (int i = 0; i < 65536; ++i) {
        row.cb[size_t(i)] = uint8_t(i & 255);
        row.cs[size_t(i)] = uint8_t(i >> 8);
    }
    for (const FamilyCase& f : kFamilies)
        for (const Opacity& o : opacities)
            for (uint8_t ab : o.full ? grid : small)
                for (uint8_t as : o.full ? grid : small) {
                    std::fill(row.ab.begin(), row.ab.end(), ab);
                    std::fill(row.as.begin(), row.as.end(), as);
                    for (int piece : {0, 8}) {
                        const int bad = row.firstMismatch(f, o.q, o.full, piece);
                        ASSERT_EQ(bad, -1) << f.name << " pieces " << piece << " " << row.describe(bad, o.q, o.full);
                    }
                }
}

// Every alpha pair at full opacity, each under random colours and the extreme ones.
TEST_F(SeparableRowsTest, EveryAlphaPair)
{
    Random rng(69);
    Row row(65536);
    for (int i = 0; i < 65536; ++i) {
        row.ab[size_t(i)] = uint8_t(i & 255);
        row.as[size_t(i)] = uint8_t(i >> 8);
    }
    for (const FamilyCase& f : kFamilies)
        for (int k = 0; k < 40; ++k) {
            const uint8_t cb = k == 0 ? 0 : k == 1 ? 255 : k == 2 ? 0 : k == 3 ? 255 : uint8_t(rng.uniform(0, 255));
            const uint8_t cs = k == 0 ? 0 : k == 1 ? 255 : k == 2 ? 255 : k == 3 ? 0 : uint8_t(rng.uniform(0, 255));
            std::fill(row.cb.begin(), row.cb.end(), cb);
            std::fill(row.cs.begin(), row.cs.end(), cs);
            for (int piece : {0, 8}) {
                const int bad = row.firstMismatch(f, 255, true, piece);
                ASSERT_EQ(bad, -1) << f.name << " pieces " << piece << " " << row.describe(bad, 255, true);
            }
        }
}

// Every (source alpha, opacity) pair below full opacity, random colours and backdrop alphas.
TEST_F(SeparableRowsTest, EverySourceAlphaAndOpacity)
{
    Random rng(70);
    Row row(256);
    for (const FamilyCase& f : kFamilies)
        for (int q = 0; q < 255; ++q)
            for (int k = 0; k < 4; ++k) {
                for (int i = 0; i < 256; ++i) {
                    row.as[size_t(i)] = uint8_t(i);
                    row.cb[size_t(i)] = uint8_t(rng.uniform(0, 255));
                    row.cs[size_t(i)] = uint8_t(rng.uniform(0, 255));
                    row.ab[size_t(i)] = k == 0 ? uint8_t(255) : uint8_t(rng.uniform(0, 255));
                }
                for (int piece : {0, 8}) {
                    const int bad = row.firstMismatch(f, uint8_t(q), false, piece);
                    ASSERT_EQ(bad, -1) << f.name << " pieces " << piece << " " << row.describe(bad, uint8_t(q), false);
                }
            }
}

// Rows of 0 to 40 samples and of lengths around the 64 samples of Soft Light's passes, written in
// place over the backdrop: the row does the whole vectors and leaves the rest untouched.
TEST_F(SeparableRowsTest, InPlaceRowsOfEveryLength)
{
    Random rng(71);
    std::vector<int> lengths;
    for (int n = 0; n <= 40; ++n) lengths.push_back(n);
    for (int n : {63, 64, 65, 79, 80, 81, 127, 128, 129, 200}) lengths.push_back(n);
    for (const FamilyCase& f : kFamilies)
        for (int n : lengths)
            for (bool full : {true, false}) {
                Row row{size_t(n)};
                for (int i = 0; i < n; ++i) {
                    row.cb[size_t(i)] = uint8_t(rng.uniform(0, 255));
                    row.ab[size_t(i)] = uint8_t(rng.uniform(0, 255));
                    row.cs[size_t(i)] = uint8_t(rng.uniform(0, 255));
                    row.as[size_t(i)] = uint8_t(rng.uniform(0, 255));
                }
                const uint8_t q = full ? 255 : uint8_t(rng.uniform(0, 254));
                std::vector<uint8_t> r = row.cb;
                const int done = SeparableRows::row8(f.family, r.data(), r.data(), row.ab.data(), row.cs.data(),
                                                     row.as.data(), n, q, full);
                ASSERT_EQ(done, n / 8 * 8);
                for (int i = 0; i < n; ++i) {
                    const size_t k = size_t(i);
                    const uint8_t want = i < done ? f.pixel(row.cb[k], row.ab[k], row.cs[k], row.as[k], q, full) : row.cb[k];
                    ASSERT_EQ(r[k], want) << f.name << " length " << n << " at " << i;
                }
            }
}

// The sanitizers' builds run the rows some tens of times slower: there the whole-domain test below
// takes every 31st alpha pair (the exhaustive pass is the optimised build's).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kAlphaStep = 31;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kAlphaStep = 31;
#else
constexpr int kAlphaStep = 1;
#endif
#else
constexpr int kAlphaStep = 1;
#endif

// Soft Light's two-pass rows (their operator without its clamps) against the one-pass rows over
// every (backdrop colour, backdrop alpha, source colour, source alpha) at full opacity: the whole
// domain of the composite, the opacity only changing the source alpha it sees. The one-pass rows
// are checked against the frame above.
TEST_F(SeparableRowsTest, SoftLightTwoPassOverEverySampleQuadruple)
{
    std::vector<uint8_t> cb(65536), cs(65536), ab(65536), as(65536), onePass(65536), twoPass(65536);
    for (int i = 0; i < 65536; ++i) {
        cb[size_t(i)] = uint8_t(i & 255);
        cs[size_t(i)] = uint8_t(i >> 8);
    }
    for (int alphas = 0; alphas < 65536; alphas += kAlphaStep) {
        std::fill(ab.begin(), ab.end(), uint8_t(alphas & 255));
        std::fill(as.begin(), as.end(), uint8_t(alphas >> 8));
        SeparableRows::row8(Family::SoftLightPlain, onePass.data(), cb.data(), ab.data(), cs.data(), as.data(), 65536,
                            255, true);
        SeparableRows::row8(Family::SoftLight, twoPass.data(), cb.data(), ab.data(), cs.data(), as.data(), 65536, 255,
                            true);
        if (onePass != twoPass) {
            const auto at = std::mismatch(onePass.begin(), onePass.end(), twoPass.begin()).first;
            const size_t k = size_t(at - onePass.begin());
            FAIL() << "cb " << int(cb[k]) << " ab " << (alphas & 255) << " cs " << int(cs[k]) << " as " << (alphas >> 8)
                   << ": two passes " << int(twoPass[k]) << ", one " << int(onePass[k]);
        }
    }
}

// The sixteen-sample rows of the quotient families (Color Burn, Color Dodge, Divide) against their
// eight-sample code, which the tests above check against the frame: every colour pair under every
// 7th (backdrop alpha, source alpha) pair at full opacity (7 is prime to 256: every backdrop alpha
// and every source alpha occurs, each with 37 or 38 of the other). The eight-sample code runs over
// the row in pieces of 8.
TEST_F(SeparableRowsTest, QuotientFamiliesOverColourPairsAndAlphaPairs)
{
    constexpr int kStep = 7 * kAlphaStep;
    std::vector<uint8_t> cb(65536), cs(65536), ab(65536), as(65536), wide(65536), narrow(65536);
    for (int i = 0; i < 65536; ++i) {
        cb[size_t(i)] = uint8_t(i & 255);
        cs[size_t(i)] = uint8_t(i >> 8);
    }
    for (Family family : {Family::ColorBurn, Family::ColorDodge, Family::Divide})
        for (int alphas = 0; alphas < 65536; alphas += kStep) {
            std::fill(ab.begin(), ab.end(), uint8_t(alphas & 255));
            std::fill(as.begin(), as.end(), uint8_t(alphas >> 8));
            SeparableRows::row8(family, wide.data(), cb.data(), ab.data(), cs.data(), as.data(), 65536, 255, true);
            for (size_t at = 0; at < 65536; at += 8)
                SeparableRows::row8(family, narrow.data() + at, cb.data() + at, ab.data() + at, cs.data() + at,
                                    as.data() + at, 8, 255, true);
            if (wide != narrow) {
                const auto at = std::mismatch(wide.begin(), wide.end(), narrow.begin()).first;
                const size_t k = size_t(at - wide.begin());
                FAIL() << kFamilies[size_t(family)].name << " cb " << int(cb[k]) << " ab " << (alphas & 255) << " cs "
                       << int(cs[k]) << " as " << (alphas >> 8) << ": sixteen-sample rows " << int(wide[k])
                       << ", eight-sample code " << int(narrow[k]);
            }
        }
}

std::vector<int32_t> quotients(int kind, const std::vector<int32_t>& n, const std::vector<int32_t>& d)
{
    std::vector<int32_t> q(n.size(), -1);
    SeparableRows::rowQuotients(kind, n.data(), d.data(), q.data(), int(n.size()));
    return q;
}

// floor(n / d) for every numerator below 2^18 and every divisor 1..255: exact below 1024, at least
// 1023 from there (where the rows clamp to 255).
TEST_F(SeparableRowsTest, QuotientBySampleOverItsRange)
{
    std::vector<int32_t> n(1 << 18), d(1 << 18);
    for (int i = 0; i < (1 << 18); ++i) n[size_t(i)] = i;
    for (int32_t div = 1; div <= 255; ++div) {
        std::fill(d.begin(), d.end(), div);
        const std::vector<int32_t> q = quotients(0, n, d);
        for (int i = 0; i < (1 << 18); ++i) {
            const int32_t want = i / div;
            if (want < 1024) ASSERT_EQ(q[size_t(i)], want) << i << " / " << div;
            else ASSERT_GE(q[size_t(i)], 1023) << i << " / " << div;
        }
    }
}

// The same in 16-bit lanes for every numerator below 2^16.
TEST_F(SeparableRowsTest, QuotientBySampleIn16BitLanes)
{
    std::vector<int32_t> n(1 << 16), d(1 << 16);
    for (int i = 0; i < (1 << 16); ++i) n[size_t(i)] = i;
    for (int32_t div = 1; div <= 255; ++div) {
        std::fill(d.begin(), d.end(), div);
        const std::vector<int32_t> q = quotients(4, n, d);
        for (int i = 0; i < (1 << 16); ++i) ASSERT_EQ(q[size_t(i)], i / div) << i << " / " << div;
    }
}

TEST_F(SeparableRowsTest, QuotientBy255In16BitLanes)
{
    std::vector<int32_t> n(1 << 16);
    for (int i = 0; i < (1 << 16); ++i) n[size_t(i)] = i;
    const std::vector<int32_t> q = quotients(3, n, n);
    for (int i = 0; i < (1 << 16); ++i) ASSERT_EQ(q[size_t(i)], i / 255) << i;
}

TEST_F(SeparableRowsTest, QuotientBy255OverItsRange)
{
    std::vector<int32_t> n(1 << 18);
    for (int i = 0; i < (1 << 18); ++i) n[size_t(i)] = i;
    const std::vector<int32_t> q = quotients(1, n, n);
    for (int i = 0; i < (1 << 18); ++i) ASSERT_EQ(q[size_t(i)], i / 255) << i;
}

// Every numerator below 2^26 (the triple products with their addend stay below 2^24 + 2^15), and
// from there to 2^31 every multiple of 65025 with its neighbours.
TEST_F(SeparableRowsTest, QuotientBy65025OverItsRange)
{
    constexpr int kChunk = 1 << 20;
    std::vector<int32_t> n(kChunk);
    for (int32_t base = 0; base < (1 << 26); base += kChunk) {
        for (int i = 0; i < kChunk; ++i) n[size_t(i)] = base + i;
        const std::vector<int32_t> q = quotients(2, n, n);
        for (int i = 0; i < kChunk; ++i) ASSERT_EQ(q[size_t(i)], (base + i) / 65025) << base + i;
    }
    std::vector<int32_t> edges;
    for (int64_t k = (1 << 26) / 65025; k * 65025 + 1 < (int64_t(1) << 31); ++k)
        for (int64_t e : {k * 65025 - 1, k * 65025, k * 65025 + 1}) edges.push_back(int32_t(e));
    edges.push_back(INT32_MAX);
    while (edges.size() % 8) edges.push_back(0);
    const std::vector<int32_t> q = quotients(2, edges, edges);
    for (size_t i = 0; i < edges.size(); ++i) ASSERT_EQ(q[i], edges[i] / 65025) << edges[i];
}

// The single-precision quotient by 65025 of Divide's and Color Dodge's rows for every numerator
// below 2^24 (their triple products with the addend stay below 255^3 + 255^2).
TEST_F(SeparableRowsTest, SinglePrecisionQuotientBy65025OverItsRange)
{
    constexpr int kChunk = 1 << 20;
    std::vector<int32_t> n(kChunk);
    for (int32_t base = 0; base < (1 << 24); base += kChunk) {
        for (int i = 0; i < kChunk; ++i) n[size_t(i)] = base + i;
        const std::vector<int32_t> q = quotients(5, n, n);
        for (int i = 0; i < kChunk; ++i) ASSERT_EQ(q[size_t(i)], (base + i) / 65025) << base + i;
    }
}

}  // namespace SeparableRowsTestLocal
}  // namespace Nemro::BlendTest
