// The one-pass rows of the 8-bit Normal blend over whole tiles (NormalBlendRows::overChannels):
// the compact rows (their quotient in 16-bit lanes; in 32-bit ones too for the random rows, and
// the carries of their roundings found as before as well as directly, the direct product checked
// for every pair of 16-bit values, the direct quotient for every numerator and union) against
// the rows before them (OverChannels::compact off, the AVX2 encodings)
// over every (backdrop alpha, source alpha, backdrop colour, source colour) at opacities 1,
// about a half and the smallest; and both against the source-over written out here in 16-bit
// integers (the plain loop's formula) for random samples at every 8-bit opacity, 16-bit source
// alphas, one to four channels, with and without the union, in place and apart, and row lengths
// around the tile's (16 to 65 rows of 64).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/blend/NormalBlendRows.h"
#include "support/Random.h"

namespace Nemro::BlendTest {
namespace NormalTileRowsTestLocal {

using namespace Nemro::DataStorage;
using Nemro::TestSupport::Random;

uint32_t mul16(uint32_t x, uint32_t y)
{
    const uint64_t t = uint64_t(x) * y + 32768u;
    return uint32_t((t + (t >> 16)) >> 16);
}

// The straight-alpha source-over of one 8-bit sample in 16 bits with the opacity-scaled source
// alpha a: the truncated quotient num 65535 / ar, converted to 8 bits; a transparent source or
// union keeps the backdrop colour, a transparent backdrop gives the source colour.
uint8_t over(uint32_t cb, uint32_t ab, uint32_t cs, uint32_t a)
{
    const uint32_t AB = ab * 257u;
    const uint32_t ar = (a + AB - mul16(a, AB)) & 0xFFFFu;
    if (a == 0 || ar == 0) return uint8_t(cb);
    if (ab == 0) return uint8_t(cs);
    const uint64_t num = mul16(mul16(AB, cb * 257u), 65535u - a) + mul16(cs * 257u, a);
    const uint64_t q = std::min<uint64_t>(num * 65535u / ar, 65535u);
    return uint8_t((q + 127u) / 257u);
}

uint8_t unite(uint32_t ab, uint32_t a)
{
    const uint32_t AB = ab * 257u;
    const uint32_t ar = (a + AB - mul16(a, AB)) & 0xFFFFu;
    return uint8_t((ar + 127u) / 257u);
}

// The buffers of one job of up to four channels over n pixels.
struct Rows {
    explicit Rows(int n) : n(n), ab(size_t(n)), as8(size_t(n)), as16(size_t(n)), united(size_t(n))
    {
        for (int c = 0; c < 4; ++c) {
            r[c].resize(size_t(n));
            cb[c].resize(size_t(n));
            cs[c].resize(size_t(n));
        }
    }
    int n;
    std::vector<uint8_t> r[4], cb[4], cs[4], ab, as8;
    std::vector<uint16_t> as16;
    std::vector<uint8_t> united;
};

// Runs the rows over `in` into `out` (out's colours and union; in place: out's r and united
// start as copies of the backdrop and are passed as the backdrop).
void run(const Rows& in, Rows& out, int channels, bool alpha16, bool withUnion, uint16_t q16, bool compact,
         bool inPlace, bool narrow = true, bool direct = true)
{
    NormalBlendRows::OverChannels job;
    job.channels = channels;
    job.q16 = q16;
    job.wide = false;
    job.compact = compact;
    job.narrow = narrow;
    job.direct = direct;
    for (int c = 0; c < channels; ++c) {
        if (inPlace) out.r[c] = in.cb[c];
        job.r[c] = out.r[c].data();
        job.cb[c] = inPlace ? out.r[c].data() : in.cb[c].data();
        job.cs[c] = in.cs[c].data();
    }
    if (inPlace && withUnion) out.united = in.ab;
    job.ab = inPlace && withUnion ? out.united.data() : in.ab.data();
    job.as8 = alpha16 ? nullptr : in.as8.data();
    job.as16 = alpha16 ? in.as16.data() : nullptr;
    job.unite = withUnion ? out.united.data() : nullptr;
    NormalBlendRows::overChannels(job, in.n);
}

bool haveRows() { return NormalBlendRows::normalRowsAVX2(); }

// The sanitizers' builds run the rows some tens of times slower: there the rounds below take
// every 31st colour group (the exhaustive pass is the optimised build's).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kRoundStep = 31;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kRoundStep = 31;
#else
constexpr int kRoundStep = 1;
#endif
#else
constexpr int kRoundStep = 1;
#endif

// Every combination of the four 8-bit inputs: the pixels hold every (backdrop alpha, source
// alpha) pair, and channel c of round k every (backdrop colour, source colour) pair g = 4 k + c.
void everyCombination(uint16_t q16)
{
    Rows in(65536), ours(65536), before(65536);
    for (int p = 0; p < 65536; ++p) {
        in.ab[size_t(p)] = uint8_t(p >> 8);
        in.as8[size_t(p)] = uint8_t(p);
    }
    for (int k = 0; k < 16384; k += kRoundStep) {
        for (int c = 0; c < 4; ++c) {
            const int g = 4 * k + c;
            std::memset(in.cb[c].data(), g >> 8, 65536);
            std::memset(in.cs[c].data(), g & 255, 65536);
        }
        run(in, ours, 4, false, true, q16, true, false);
        run(in, before, 4, false, true, q16, false, false);
        for (int c = 0; c < 4; ++c)
            if (ours.r[c] != before.r[c]) {
                const int g = 4 * k + c;
                for (int p = 0; p < 65536; ++p)
                    ASSERT_EQ(int(ours.r[c][size_t(p)]), int(before.r[c][size_t(p)]))
                        << "cb " << (g >> 8) << " cs " << (g & 255) << " ab " << (p >> 8) << " sa " << (p & 255)
                        << " q16 " << q16;
            }
        ASSERT_EQ(ours.united, before.united) << "q16 " << q16;
    }
}

TEST(NormalTileRows, EveryCombinationAtFullOpacity)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    everyCombination(65535);
}

TEST(NormalTileRows, EveryCombinationAtOpacitiesBetween)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    // About a half, and the smallest opacity above 0.
    everyCombination(128 * 257);
    everyCombination(257);
}

// Random samples (some tiles' worth of mostly 0 and the maximum) against the formula, every
// channel count, both source alpha types, union or not, in place or not, several lengths.
TEST(NormalTileRows, RandomRowsMatchTheFormula)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    Random rng(20261229);
    const int lengths[] = {16, 32, 48, 64, 96, 64 * 63, 64 * 64, 64 * 65};
    auto sample = [&](bool edges) { return edges && rng.chance(0.6) ? (rng.chance(0.5) ? 0 : 255) : rng.uniform(0, 255); };
    for (int round = 0; round < 600; ++round) {
        const int n = lengths[round % 8];
        const int channels = 1 + round % 4;
        const bool alpha16 = round % 5 == 1;
        const bool withUnion = round % 3 != 2;
        const bool inPlace = round % 7 < 3;
        const bool edges = round % 2 == 0;
        const uint16_t q16 = alpha16 ? uint16_t(round % 9 == 0 ? 65535 : rng.uniform(1, 65535))
                                     : uint16_t(257 * (round < 256 ? 255 - round : rng.uniform(1, 255)));
        Rows in(n), ours(n), before(n), wide32(n), carries(n);
        for (int i = 0; i < n; ++i) {
            in.ab[size_t(i)] = uint8_t(sample(edges));
            in.as8[size_t(i)] = uint8_t(sample(edges));
            in.as16[size_t(i)] = uint16_t(edges && rng.chance(0.5) ? (rng.chance(0.5) ? 0 : 65535) : rng.uniform(0, 65535));
            for (int c = 0; c < 4; ++c) {
                in.cb[c][size_t(i)] = uint8_t(sample(edges));
                in.cs[c][size_t(i)] = uint8_t(sample(edges));
            }
        }
        run(in, ours, channels, alpha16, withUnion, q16, true, inPlace);
        run(in, before, channels, alpha16, withUnion, q16, false, inPlace);
        run(in, wide32, channels, alpha16, withUnion, q16, true, inPlace, false);
        run(in, carries, channels, alpha16, withUnion, q16, true, inPlace, true, false);
        SCOPED_TRACE(testing::Message() << "round " << round << " n " << n << " channels " << channels << " alpha16 "
                                        << alpha16 << " union " << withUnion << " in place " << inPlace << " q16 " << q16);
        for (int c = 0; c < channels; ++c) {
            ASSERT_EQ(ours.r[c], before.r[c]) << "channel " << c;
            ASSERT_EQ(ours.r[c], wide32.r[c]) << "channel " << c << " (the quotient in 32-bit lanes)";
            ASSERT_EQ(ours.r[c], carries.r[c]) << "channel " << c << " (the carries found as before)";
        }
        if (withUnion) {
            ASSERT_EQ(ours.united, before.united);
        }
        for (int i = 0; i < n; ++i) {
            const size_t s = size_t(i);
            const uint32_t a = alpha16 ? mul16(in.as16[s], q16) : mul16(in.as8[s] * 257u, q16);
            for (int c = 0; c < channels; ++c) {
                ASSERT_EQ(int(ours.r[c][s]), int(over(in.cb[c][s], in.ab[s], in.cs[c][s], a)))
                    << "pixel " << i << " channel " << c;
            }
            if (withUnion) {
                ASSERT_EQ(int(ours.united[s]), int(unite(in.ab[s], a))) << "pixel " << i;
            }
        }
    }
}

// The 16-bit-lane quotient of the compact rows, its exact test direct and as before, for every
// union alpha and every numerator (also those above the union alpha, which the rows' numerators
// reach by at most 2): the division written out, found here by stepping k up as num grows.
TEST(NormalTileRows, NarrowQuotientForEveryNumeratorAndUnion)
{
    if (!NormalBlendRows::normalRowsFMA()) GTEST_SKIP() << "no FMA";
    std::vector<uint16_t> num(65536), ar(65536);
    std::vector<uint8_t> k(65536), before(65536);
    for (int i = 0; i < 65536; ++i) num[size_t(i)] = uint16_t(i);
    for (uint32_t a = 1; a < 65536; a += kRoundStep) {
        std::fill(ar.begin(), ar.end(), uint16_t(a));
        NormalBlendRows::narrowQuotients(k.data(), num.data(), ar.data(), 65536);
        NormalBlendRows::narrowQuotients(before.data(), num.data(), ar.data(), 65536, false);
        uint32_t want = 0;  // floor((65535 num + 127 a) / (257 a)), at most 255
        for (uint32_t n = 0; n < 65536; ++n) {
            while (want < 255 && 65535ull * n + 127ull * a >= 257ull * a * (want + 1)) ++want;
            if (k[n] != want || before[n] != want) {
                ASSERT_EQ(int(k[n]), int(want)) << "ar " << a << " num " << n;
                ASSERT_EQ(int(before[n]), int(want)) << "ar " << a << " num " << n << " (the test before)";
            }
        }
    }
}

// The rounded 16-bit product of the compact rows in its seven-instruction form and in the nine
// before it, for every pair of 16-bit values, against (t + (t >> 16)) >> 16 with t = x y + 32768
// (round(x y / 65535)) written out here.
TEST(NormalTileRows, DirectProductsForEveryPair)
{
    if (!NormalBlendRows::normalRowsFMA()) GTEST_SKIP() << "no FMA";
    std::vector<uint16_t> x(65536), y(65536), direct(65536), nine(65536);
    for (int i = 0; i < 65536; ++i) y[size_t(i)] = uint16_t(i);
    for (uint32_t v = 0; v < 65536; v += kRoundStep) {
        std::fill(x.begin(), x.end(), uint16_t(v));
        NormalBlendRows::products16(direct.data(), x.data(), y.data(), 65536, true);
        NormalBlendRows::products16(nine.data(), x.data(), y.data(), 65536, false);
        ASSERT_EQ(direct, nine) << "x " << v;
        for (uint32_t w = 0; w < 65536; ++w)
            if (direct[w] != mul16(v, w)) {
                ASSERT_EQ(int(direct[w]), int(mul16(v, w))) << "x " << v << " y " << w;
            }
    }
}

// Every 16-bit source alpha, with random backdrop alphas and colours, at a few opacities.
TEST(NormalTileRows, EverySixteenBitSourceAlpha)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    Random rng(5);
    Rows in(65536), ours(65536), before(65536), carries(65536);
    for (int p = 0; p < 65536; ++p) in.as16[size_t(p)] = uint16_t(p);
    for (uint16_t q16 : {uint16_t(65535), uint16_t(40000), uint16_t(3)})
        for (int round = 0; round < 24; ++round) {
            for (int p = 0; p < 65536; ++p) {
                in.ab[size_t(p)] = uint8_t(rng.uniform(0, 255));
                for (int c = 0; c < 4; ++c) {
                    in.cb[c][size_t(p)] = uint8_t(rng.uniform(0, 255));
                    in.cs[c][size_t(p)] = uint8_t(rng.uniform(0, 255));
                }
            }
            run(in, ours, 4, true, true, q16, true, false);
            run(in, before, 4, true, true, q16, false, false);
            run(in, carries, 4, true, true, q16, true, false, true, false);
            for (int c = 0; c < 4; ++c) {
                ASSERT_EQ(ours.r[c], before.r[c]) << "q16 " << q16 << " channel " << c;
                ASSERT_EQ(ours.r[c], carries.r[c]) << "q16 " << q16 << " channel " << c << " (carries as before)";
            }
            ASSERT_EQ(ours.united, before.united) << "q16 " << q16;
            ASSERT_EQ(ours.united, carries.united) << "q16 " << q16;
        }
}

// The interpolation of every channel over an opaque backdrop against lerpRow channel by channel
// and the formula, every 8-bit opacity, one to four channels, lengths around the tile's.
TEST(NormalTileRows, OpaqueBackdropChannelsAsLerpRow)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    Random rng(99);
    const int lengths[] = {16, 32, 48, 64, 64 * 63, 64 * 64};
    for (int q8 = 1; q8 <= 255; ++q8) {
        const int n = lengths[q8 % 6];
        const int channels = 1 + q8 % 4;
        Rows in(n), ours(n);
        for (int i = 0; i < n; ++i) {
            in.as8[size_t(i)] = uint8_t(rng.chance(0.3) ? (rng.chance(0.5) ? 0 : 255) : rng.uniform(0, 255));
            for (int c = 0; c < 4; ++c) {
                in.cb[c][size_t(i)] = uint8_t(rng.uniform(0, 255));
                in.cs[c][size_t(i)] = uint8_t(rng.uniform(0, 255));
            }
        }
        NormalBlendRows::OverChannels job;
        job.channels = channels;
        job.q16 = uint16_t(q8 * 257);
        for (int c = 0; c < channels; ++c) {
            job.r[c] = ours.r[c].data();
            job.cb[c] = in.cb[c].data();
            job.cs[c] = in.cs[c].data();
        }
        job.as8 = in.as8.data();
        NormalBlendRows::lerpChannels(job, n);
        for (int c = 0; c < channels; ++c) {
            std::vector<uint8_t> row(static_cast<size_t>(n));
            NormalBlendRows::lerpRow(row.data(), in.cb[c].data(), in.cs[c].data(), in.as8.data(), n, uint8_t(q8));
            ASSERT_EQ(ours.r[c], row) << "q8 " << q8 << " channel " << c;
            for (int i = 0; i < n; ++i) {
                // lerp<-1> by t = mul8(sa, q8): (cb (255 - t) + cs t + 127) / 255.
                const uint32_t p = uint32_t(in.as8[size_t(i)]) * uint32_t(q8) + 128u;
                const uint32_t t = (p + (p >> 8)) >> 8;
                const uint32_t want = (in.cb[c][size_t(i)] * (255u - t) + in.cs[c][size_t(i)] * t + 127u) / 255u;
                ASSERT_EQ(int(ours.r[c][size_t(i)]), int(want)) << "q8 " << q8 << " pixel " << i;
            }
        }
    }
}

}  // namespace NormalTileRowsTestLocal
}  // namespace Nemro::BlendTest
