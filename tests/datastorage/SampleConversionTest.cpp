/*
 * Runs the sample converters, fills and pixel split and join over small buffers and compares the
 * resulting bytes with an expectation built more simply: a one-sample reference conversion, index
 * arithmetic in plain loops, or a table of values. Buffers start out filled with a marker byte, so
 * many checks also catch writes into gaps, row padding or the bytes beyond a run. sourceSamples,
 * writeAs and readAs move typed values in and out of raw bytes, because the converters take
 * untyped pointers and a negative type code per side. The split and join test also switches the
 * shared pixelPathOptions, and a scope guard turns the options back on after each combination.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/SampleConversion.h"
#include "support/DenseChannel.h"
#include "support/MessageCatcher.h"
#include "support/Random.h"

namespace SampleConversionTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::TestSupport::MessageCatcher;
using Nemro::TestSupport::Random;

namespace {

// The codes stand for uint8_t, uint16_t, float and double in this order, as sourceSamples and
// writeAs spell out. Positive codes are opaque elements and are tested separately.
constexpr int kStandardTypes[] = {-1, -2, -3, -4};

// 1/255 and 1/65535, first in float and then in double. Multiplying by a rounded reciprocal can
// differ in the last bit from dividing, so the real samples built below depend on these exact
// constants.
constexpr float kA = 0.003921569f;
constexpr float kB = 1.5259022e-5f;
constexpr double kC = 0.00392156862745098;
constexpr double kD = 1.5259021896696422e-5;

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper. A
// rejected pair is therefore reported while the calling loop carries on with the next sample.
void refConvert(void* out, const void* in, int dt, int st) { ASSERT_TRUE(Nemro::TestSupport::referenceConvert(out, in, dt, st)); }

// Every 8-bit and 16-bit value, plus their images in float and double, plus values outside
// the nominal range and NaN.
std::vector<unsigned char> sourceSamples(int type)
{
    // Samples are kept as raw bytes so that one return type serves all four sample types; the
    // caller recovers the count by dividing by the sample size. The real types give 65536 + 256 +
    // 16 = 65808 samples.
    std::vector<unsigned char> out;
    // Appends as many bytes as the argument's own type has, so each caller must cast to the exact
    // sample type first. An int passed by mistake would append four bytes.
    auto push = [&out](auto v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        out.insert(out.end(), p, p + sizeof(v));
    };
    switch (type) {
    case -1: for (int v = 0; v < 256; ++v) push(uint8_t(v)); break;
    case -2: for (int v = 0; v < 65536; ++v) push(uint16_t(v)); break;
    case -3:
    case -4: {
        auto pushReal = [&](double v) { if (type == -3) push(float(v)); else push(v); };
        // For float the product is formed in float and only widened to pass through pushReal.
        // Narrowing it again is exact, so the stored sample is the float product and not a rounded
        // double product.
        for (int v = 0; v < 65536; ++v) pushReal(type == -3 ? double(float(v) * kB) : double(v) * kD);
        for (int v = 0; v < 256; ++v) pushReal(type == -3 ? double(float(v) * kA) : double(v) * kC);
        // The last three values fall halfway between 8-bit levels: 1.5 / 255 scales back to about
        // 1.5, where the rounding has to choose between 1 and 2.
        for (double v : {0.5, 1.0, 0.0, -0.0, -0.001, -1.0, 1.001, 2.0, 1e30, -1e30,
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(), 0.5 / 255, 1.5 / 255, 254.5 / 255})
            pushReal(v);
        break;
    }
    }
    return out;
}

// Converts each source set in one long run and compares it with the same samples converted singly,
// so a fast path for runs may not differ from the rule for one sample.
TEST(SampleConversion, EveryStandardPairMatchesTheRules)
{
    for (int st : kStandardTypes) {
        const std::vector<unsigned char> src = sourceSamples(st);
        const int n = int(src.size()) / channelTypeSize(st);
        for (int dt : kStandardTypes) {
            SCOPED_TRACE(testing::Message() << "dst " << dt << " src " << st);
            // The result starts as 0xAB and the expectation as zeros, so a sample that both sides
            // failed to write does not pass as equal.
            std::vector<unsigned char> got(size_t(n) * channelTypeSize(dt), 0xAB), want(got.size());
            ASSERT_TRUE(convertMemory(got.data(), src.data(), dt, st, n));
            for (int i = 0; i < n; ++i)
                refConvert(want.data() + i * channelTypeSize(dt), src.data() + i * channelTypeSize(st), dt, st);
            for (int i = 0; i < n; ++i) {
                const int sz = channelTypeSize(dt);
                // Comparing bytes rather than values lets a NaN match a NaN with the same bits,
                // and tells -0.0 from 0.0.
                if (std::memcmp(got.data() + i * sz, want.data() + i * sz, size_t(sz)) != 0) {
                    ADD_FAILURE() << "sample " << i << " differs";
                    // Stops at the first difference of this pair; otherwise one wrong rule could
                    // report tens of thousands of samples.
                    break;
                }
            }
        }
    }
}

// Converts to `via` and back to `type`, where T must be the C++ type of the code `type`. The
// checks are EXPECT because a function that returns a value cannot use ASSERT.
template <typename T>
std::vector<T> roundTrip(const std::vector<T>& in, int type, int via)
{
    std::vector<unsigned char> mid(in.size() * channelTypeSize(via));
    std::vector<T> out(in.size());
    EXPECT_TRUE(convertMemory(mid.data(), in.data(), via, type, int(in.size())));
    EXPECT_TRUE(convertMemory(out.data(), mid.data(), type, via, int(in.size())));
    return out;
}

// Float runs into 8 and 16 bits on unaligned buffers, every count up to a few blocks, with NaN,
// infinities and halves at every position: each sample as converted alone.
TEST(SampleConversion, FloatRunsMatchSingleSamplesAtAnyAlignmentAndCount)
{
    Random rng(77);
    // Eleven entries, so the random index below has to stay within 0 to 10; adding or removing a
    // value means changing that bound too.
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), -0.0f, 0.5f / 255, 254.5f / 255, 0.5f / 65535,
                              65534.5f / 65535, 1.0f, -1e-9f, 3e38f};
    for (int dt : {-1, -2}) {
        const int ds = dt == -1 ? 1 : 2;
        // Counts from 0 to 35 cover the empty run, runs shorter than a block, and whole blocks
        // followed by leftovers of differing length.
        for (int count = 0; count <= 35; ++count)
            for (int offset = 0; offset < 4; ++offset) {
                std::vector<float> values(static_cast<size_t>(count));
                for (float& v : values)
                    v = rng.chance(0.3) ? specials[rng.uniform(0, 10)] : float(rng.uniformReal(-0.2, 1.2));
                // Four spare bytes leave room for the largest offset, 3, with at least one byte
                // after the run. The output is sized for 16-bit samples in both cases, so an 8-bit
                // run has more marker bytes behind it.
                std::vector<unsigned char> in(size_t(count) * 4 + 4), out(size_t(count) * 2 + 4, 0xAB), want = out;
                // An empty vector may return a null data pointer, and memcpy must not be given one
                // even for zero bytes.
                if (count > 0) std::memcpy(in.data() + offset, values.data(), size_t(count) * 4);
                ASSERT_TRUE(convertMemory(out.data() + offset, in.data() + offset, dt, -3, count));
                for (int i = 0; i < count; ++i)
                    refConvert(want.data() + offset + size_t(i) * ds, in.data() + offset + size_t(i) * 4, dt, -3);
                // Compares the whole buffer, so bytes changed before the offset or after the last
                // sample fail as well as wrong samples.
                EXPECT_EQ(out, want) << "type " << dt << " count " << count << " offset " << offset;
            }
    }
}

TEST(SampleConversion, IntegersSurviveEveryWiderType)
{
    std::vector<uint8_t> all8(256);
    for (int v = 0; v < 256; ++v) all8[v] = uint8_t(v);
    std::vector<uint16_t> all16(65536);
    for (int v = 0; v < 65536; ++v) all16[v] = uint16_t(v);

    // Going through the type itself is included, which checks the plain copy. The real types have
    // enough precision to bring each integer back exactly.
    for (int via : {-1, -2, -3, -4}) EXPECT_EQ(roundTrip(all8, -1, via), all8) << "via " << via;
    for (int via : {-2, -3, -4}) EXPECT_EQ(roundTrip(all16, -2, via), all16) << "via " << via;
    // 16 -> 8 -> 16 lands on the nearest multiple of 257 (ties of the rule go down).
    const std::vector<uint16_t> back = roundTrip(all16, -2, -1);
    // Traced at the first steps: 129 gives 256 / 257 = 0 and returns as 0, while 130 gives 257 /
    // 257 = 1 and returns as 257. At the top, 65535 gives 65662 / 257 = 255 and returns as 65535.
    for (int v = 0; v < 65536; ++v) ASSERT_EQ(back[v], ((v + 127) / 257) * 257) << v;
}

// The types stand in the argument order of convertMemory, destination first. Double holds each
// value of the other three types exactly, so one field type serves them all.
struct OneCase {
    int dt, st;
    double in;
    double out;
};

// The multi-byte types are copied out with memcpy because the byte buffers promise no alignment
// for them. Codes other than -1, -2 and -4 are read as float.
double readAs(const void* p, int type)
{
    switch (type) {
    case -1: return *static_cast<const uint8_t*>(p);
    case -4: { double v; std::memcpy(&v, p, 8); return v; }
    case -2: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    default: { float v; std::memcpy(&v, p, 4); return v; }
    }
}

// For the integer types the value must already lie in the type's range, since converting an
// out-of-range double to an integer is undefined. Out-of-range inputs in the tests therefore use
// only the real types. The default branch writes eight bytes.
void writeAs(void* p, int type, double v)
{
    switch (type) {
    case -1: { uint8_t x = uint8_t(v); std::memcpy(p, &x, 1); break; }
    case -2: { uint16_t x = uint16_t(v); std::memcpy(p, &x, 2); break; }
    case -3: { float x = float(v); std::memcpy(p, &x, 4); break; }
    default: std::memcpy(p, &v, 8);
    }
}

TEST(SampleConversion, EdgeValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The halves show the rounding: 0.5 * 255 = 127.5, plus 0.5 and truncated, is 128, and 0.5 *
    // 65535 = 32767.5 becomes 32768. From 16 to 8 bits the result steps up between 129 and 130,
    // and again 257 later, between 386 and 387.
    const OneCase cases[] = {
        {-3, -1, 255, 1.0},    {-4, -1, 255, 1.0},     {-3, -2, 65535, 1.0}, {-4, -2, 65535, 1.0},
        {-1, -3, 0.5, 128},    {-2, -3, 0.5, 32768},   {-1, -3, 1.0, 255},   {-2, -3, 1.0, 65535},
        {-1, -3, 0.0, 0},      {-2, -4, 0.0, 0},       {-1, -2, 129, 0},     {-1, -2, 130, 1},
        {-1, -2, 386, 1},      {-1, -2, 387, 2},       {-1, -2, 65535, 255}, {-2, -1, 255, 65535},
        {-1, -4, 0.5, 128},    {-2, -4, 1.0, 65535},
        // Outside the nominal range: saturated, NaN gives 0.
        {-1, -3, nan, 0},      {-2, -3, nan, 0},       {-1, -4, nan, 0},     {-2, -4, nan, 0},
        {-1, -3, -0.5, 0},     {-2, -4, -3.0, 0},      {-1, -3, 1.5, 255},   {-2, -3, 7.0, 65535},
        {-1, -4, inf, 255},    {-2, -4, -inf, 0},      {-1, -3, 1e30, 255},  {-2, -4, 1e300, 65535},
        {-1, -3, 1.001, 255},  {-2, -3, 1.0000001, 65535},
    };
    for (const OneCase& c : cases) {
        // Eight bytes hold the widest sample, a double; narrower types use only the leading bytes.
        unsigned char in[8], out[8];
        writeAs(in, c.st, c.in);
        ASSERT_TRUE(convertMemory(out, in, c.dt, c.st, 1));
        // Equality is exact on purpose: full scale must become precisely 1.0, not a neighbouring
        // value. No case expects NaN, which would never compare equal.
        EXPECT_EQ(readAs(out, c.dt), c.out) << c.st << " -> " << c.dt << " of " << c.in;
    }
}

// The +0.5 of the rounding is itself rounded: a scaled value just below 0.5 rounds up.
TEST(SampleConversion, HalfAddIsRoundedInSourcePrecision)
{
    // A float sample whose scaled value is the largest float below 0.5: x + 0.5f rounds to 1.
    const float justBelowHalf = std::nextafter(0.5f, 0.0f);
    // The division is rounded, so multiplying the quotient by 255 need not give justBelowHalf
    // again. The search starts 1000 floats lower and walks up to 2000 steps, covering both sides
    // of the quotient.
    float s = justBelowHalf / 255.0f;
    for (int k = 0; k < 1000; ++k) s = std::nextafter(s, 0.0f);
    bool found = false;
    for (int k = 0; k < 2000 && !found; ++k) {
        if (s * 255.0f == justBelowHalf) found = true;
        else s = std::nextafter(s, 1.0f);
    }
    // Without a sample that scales to exactly this value, the check below would test ordinary
    // rounding instead of the edge.
    ASSERT_TRUE(found);
    unsigned char out = 0;
    ASSERT_TRUE(convertMemory(&out, &s, -1, -3, 1));
    // In exact arithmetic the sum stays below 1 and would truncate to 0. In float it lies midway
    // between 1 and the float beneath it, and the tie goes to 1.
    EXPECT_EQ(out, 1);
}

TEST(SampleConversion, UnsupportedPairsFailAndLeaveTheDestination)
{
    struct Pair { int dt, st; };
    // Covers an opaque type paired with a standard one, two opaque types of different size, and
    // codes outside the known ones. The pair {0, 0} shows that equal types alone are not enough.
    const Pair bad[] = {{1, -1}, {-1, 1}, {3, 4}, {0, -1}, {-1, 0}, {-5, -1}, {-1, -5}, {0, 0}};
    for (const Pair& p : bad) {
        // Created anew for each pair and before the calls, so it holds just the messages of the
        // two conversions below.
        MessageCatcher catcher;
        unsigned char src[16] = {1, 2, 3, 4, 5, 6, 7, 8};
        unsigned char dst[16];
        std::memset(dst, 0x5A, sizeof dst);
        EXPECT_FALSE(convertMemory(dst, src, p.dt, p.st, 1));
        EXPECT_FALSE(convertMemory2D(dst, src, p.dt, p.st, 1, 1, 1, 1, 1, 1));
        for (unsigned char b : dst) EXPECT_EQ(b, 0x5A);
        // The message names the source type first, the reverse of the argument order. For {1, -1}
        // it reads src type -1, dst type 1.
        const QString expected = QString::asprintf("can't convert memory for src type: %d, dst type: %d\n", p.st, p.dt);
        EXPECT_EQ(catcher.criticals(), QStringList({expected, expected}));
    }
}

// A positive type code is the element size in bytes and the same code on both sides means a plain
// copy: type 3 with count 4 moves 12 bytes.
TEST(SampleConversion, OpaqueElementsCopyWhole)
{
    const unsigned char src[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    unsigned char dst[12] = {};
    EXPECT_TRUE(convertMemory(dst, src, 3, 3, 4));
    EXPECT_EQ(std::memcmp(dst, src, 12), 0);
    // Strided copy of 3-byte elements: every other element of the source.
    unsigned char packed[6] = {};
    // Two elements in one row, with steps of 3 bytes in the destination and 6 in the source, so
    // bytes 0 to 2 and 6 to 8 are taken.
    EXPECT_TRUE(convertMemory2D(packed, src, 3, 3, 2, 1, 3, 6, 6, 12));
    const unsigned char want[6] = {1, 2, 3, 7, 8, 9};
    EXPECT_EQ(std::memcmp(packed, want, 6), 0);
}

// Zero and negative counts, and a block with no rows or no columns, are successes that do nothing,
// unlike an unsupported type pair, which returns false.
TEST(SampleConversion, EmptyCountsWriteNothing)
{
    unsigned char src[8] = {9, 9, 9, 9, 9, 9, 9, 9}, dst[8] = {};
    EXPECT_TRUE(convertMemory(dst, src, -2, -1, 0));
    EXPECT_TRUE(convertMemory(dst, src, -2, -1, -4));
    EXPECT_TRUE(convertMemory2D(dst, src, -2, -1, 3, 0, 2, 1, 6, 3));
    EXPECT_TRUE(convertMemory2D(dst, src, -2, -1, 0, 3, 2, 1, 6, 3));
    for (unsigned char b : dst) EXPECT_EQ(b, 0);
}

// Every layout of convertMemory2D gives the samples that one-sample conversions give: the
// contiguous block, padded rows, strided destination, strided source, negative strides.
TEST(SampleConversion, BlockLayoutsAgreeWithSingleSamples)
{
    Random rng(20240611);
    for (int st : kStandardTypes) {
        for (int dt : kStandardTypes) {
            const int ss = channelTypeSize(st), ds = channelTypeSize(dt);
            const int w = 37, h = 5;
            // Steps are bytes between neighbouring samples, and pads are extra bytes at the end of
            // each row. A flip reverses the order of rows on that side only.
            struct Layout { int dStep, sStep, dPad, sPad; bool flipD, flipS; };
            // The step 2 * ss + 1 is odd, so multi-byte source samples also fall on unaligned
            // addresses.
            const Layout layouts[] = {
                {ds, ss, 0, 0, false, false},     {ds, ss, 7, 3, false, false}, {3 * ds, ss, 1, 0, false, false},
                {ds, 2 * ss + 1, 0, 5, false, false}, {2 * ds, 3 * ss, 2, 2, true, false},
                {ds, ss, 0, 0, true, true},
            };
            for (const Layout& L : layouts) {
                const int dRow = w * L.dStep + L.dPad, sRow = w * L.sStep + L.sPad;
                // The expectation copies the marker fill, so gaps between samples and row padding
                // must still hold 0xEE after the conversion.
                std::vector<unsigned char> src(size_t(sRow) * h), dst(size_t(dRow) * h, 0xEE), want(dst);
                // Random samples inside the nominal range.
                for (int r = 0; r < h; ++r)
                    for (int i = 0; i < w; ++i) {
                        unsigned char* p = src.data() + r * sRow + i * L.sStep;
                        writeAs(p, st, st == -1 ? rng.uniform(0, 255) : st == -2 ? rng.uniform(0, 65535)
                                                                                   : rng.uniformReal(0, 1));
                    }
                for (int r = 0; r < h; ++r)
                    for (int i = 0; i < w; ++i)
                        refConvert(want.data() + r * dRow + i * L.dStep, src.data() + r * sRow + i * L.sStep, dt, st);
                // A negative stride has to start at the last row, (h - 1) rows into the buffer.
                // Starting at the first row would walk out in front of it. The pixel step stays
                // positive, so samples keep their order within a row.
                unsigned char* d0 = dst.data() + (L.flipD ? (h - 1) * dRow : 0);
                const unsigned char* s0 = src.data() + (L.flipS ? (h - 1) * sRow : 0);
                // With flipped strides the rows are walked bottom-up on that side; flipping
                // both keeps rows matched, flipping one mirrors the block.
                ASSERT_TRUE(convertMemory2D(d0, s0, dt, st, w, h, L.dStep, L.sStep, L.flipD ? -dRow : dRow,
                                            L.flipS ? -sRow : sRow));
                // With one side flipped, source row 0 meets destination row 4 of the five. The
                // expectation was built with matching rows, so its rows are swapped end for end;
                // with both flipped it holds as it is.
                if (L.flipD != L.flipS) {
                    std::vector<unsigned char> mirrored(want.size(), 0xEE);
                    for (int r = 0; r < h; ++r)
                        std::memcpy(mirrored.data() + r * dRow, want.data() + (h - 1 - r) * dRow, size_t(dRow));
                    want = mirrored;
                }
                EXPECT_EQ(dst, want) << "dt " << dt << " st " << st << " steps " << L.dStep << "/" << L.sStep;
                (void)ds;
            }
        }
    }
}

TEST(SampleFill, RunsAndBlocks)
{
    for (int size : {1, 2, 3, 4, 8, 12}) {
        std::vector<unsigned char> sample(static_cast<size_t>(size));
        // Distinct byte values, 0x10 up to 0x1B for the largest size, so a sample written at a
        // shifted position shows. None equals the filler 0xCC.
        for (int i = 0; i < size; ++i) sample[i] = uint8_t(0x10 + i);
        // Contiguous block, padded rows, and a one-run block of exact rows.
        for (int pad : {0, 5}) {
            const int w = 9, h = 4, row = w * size + pad;
            // Seven bytes behind the last row detect a fill that writes in wide blocks and runs
            // past the end.
            std::vector<unsigned char> buf(size_t(row) * h + 7, 0xCC);
            fillBySample2D(buf.data(), sample.data(), size, w, h, row);
            for (int r = 0; r < h; ++r)
                for (int i = 0; i < row; ++i) {
                    const unsigned char want = i < w * size ? sample[i % size] : 0xCC;
                    ASSERT_EQ(buf[r * row + i], want) << size << " " << pad << " " << r << " " << i;
                }
            for (int i = row * h; i < int(buf.size()); ++i) ASSERT_EQ(buf[i], 0xCC);
        }
        std::vector<unsigned char> run(size_t(size) * 5 + 3, 0xCC);
        fillBySample(run.data(), sample.data(), size, 5);
        for (int i = 0; i < int(run.size()); ++i) ASSERT_EQ(run[i], i < 5 * size ? sample[i % size] : 0xCC);
        fillBySample(run.data(), nullptr, size, 0);  // nothing written, sample not read
    }
}

TEST(SampleFill, PixelStepLeavesTheBytesBetween)
{
    const uint16_t v = 0xBEEF;
    // Six steps of 5 bytes take 30, which leaves 3 bytes of padding in a row of 33. The odd step
    // puts every second 16-bit sample of a row on an odd offset.
    const int w = 6, h = 3, step = 5, row = 33;
    std::vector<unsigned char> buf(size_t(row) * h, 0x11);
    fillBySample2D(buf.data(), &v, 2, w, h, step, row);
    for (int r = 0; r < h; ++r)
        for (int i = 0; i < row; ++i) {
            const int k = i % step;
            const bool inSample = i < w * step && k < 2;
            // The expected bytes are read from v in memory order, so the check holds for either
            // byte order. Its two bytes differ, so a swap is noticed.
            const unsigned char want = inSample ? reinterpret_cast<const unsigned char*>(&v)[k] : 0x11;
            ASSERT_EQ(buf[r * row + i], want) << r << " " << i;
        }
}

}  // namespace

namespace {

// Interleaved pixels to one run per channel and back, against the plain definition: every
// sample size and channel count, widths around the 16-byte blocks and the 64-pixel tile row,
// rows padded, buffers at odd addresses. Bytes between the rows stay as they were. The joins
// run with the 64-byte permutes (where the processor has them, else the 32-byte shuffles; the
// splits with their own 64-byte permutes, else the 16-byte shuffles), with
// the 32-byte shuffles (where it has AVX2), with the 16-byte shuffles only and with the plain
// loops; widths around the 32 and 64-byte blocks of 1, 2 and 4-byte samples too.
TEST(SplitJoinPixels, MatchThePlainLoops)
{
    Random rng(88);
    for (int mode : {0, 1, 2, 3})
    for (int es : {1, 2, 4})
        for (int n = 2; n <= 5; ++n)
            for (int width : {1, 3, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200}) {
                const bool shuffles = mode != 2;
                SCOPED_TRACE(::testing::Message() << es << "-byte samples, " << n << " channels, width " << width
                                                  << (mode == 0   ? ", wide permutes"
                                                      : mode == 1 ? ", byte shuffles"
                                                      : mode == 3 ? ", 32-byte shuffles"
                                                                  : ", plain loops"));
                // The destructor also runs when an ASSERT returns from the test early; without it,
                // a failure would leave later tests in this process running on a reduced path.
                const struct Restore {
                    ~Restore()
                    {
                        pixelPathOptions.change([](PixelPathOptions& o) {
                            o.pixelShuffles = true;
                            o.widePixelJoins = true;
                            o.widePixelSplits = true;
                            o.avx2PixelJoins = true;
                        });
                    }
                } restore;
                // Mode 0 enables everything, 3 keeps the 32-byte and 16-byte shuffles, 1 only the
                // 16-byte ones and 2 none.
                pixelPathOptions.change([&](PixelPathOptions& o) {
                    o.pixelShuffles = shuffles;
                    o.widePixelJoins = mode == 0;
                    o.widePixelSplits = mode == 0;
                    o.avx2PixelJoins = mode == 0 || mode == 3;
                });
                // Odd widths: odd addresses and strides; even widths: all aligned to the sample.
                const size_t o = size_t(width % 2);
                // Width 3 with three 2-byte channels starts at address offset 1 with strides 18 +
                // 5 = 23 and 6 + 3 = 9. For even widths the paddings 8 and 4 are multiples of each
                // sample size, so rows stay aligned relative to the buffer start.
                const int height = 3, pixelStride = width * n * es + (o ? 5 : 8), runStride = width * es + (o ? 3 : 4);
                std::vector<unsigned char> pixels(o + size_t(pixelStride) * height);
                for (auto& b : pixels) b = uint8_t(rng.uniform(0, 255));
                std::vector<std::vector<unsigned char>> runs(size_t(n), std::vector<unsigned char>(o + size_t(runStride) * height, 0xCD));
                std::vector<unsigned char*> runPtrs;
                for (auto& r : runs) runPtrs.push_back(r.data() + o);
                ASSERT_TRUE(splitPixels2D(runPtrs.data(), runStride, pixels.data() + o, pixelStride, n, es, width, height));
                // Sample c of pixel i lies (i * n + c) * es bytes into its row: with three 2-byte
                // channels, channel 2 of pixel 1 is at byte 10.
                for (int c = 0; c < n; ++c)
                    for (int y = 0; y < height; ++y) {
                        for (int i = 0; i < width; ++i)
                            ASSERT_EQ(std::memcmp(runPtrs[size_t(c)] + y * runStride + i * es,
                                                  pixels.data() + o + y * pixelStride + (i * n + c) * es, size_t(es)),
                                      0)
                                << c << " " << i << " " << y;
                        // Only the padding between rows is compared; the condition on y leaves out
                        // the bytes after the last row.
                        for (int b = width * es; b < runStride && y + 1 < height; ++b)
                            ASSERT_EQ(runPtrs[size_t(c)][y * runStride + b], 0xCD);
                    }

                // Back into a fresh buffer: the same pixels, the padding untouched.
                std::vector<unsigned char> back(pixels.size(), 0xEE);
                std::vector<const unsigned char*> constRuns(runPtrs.begin(), runPtrs.end());
                // The input is the runs just verified against the pixels, so a mismatch from here
                // on comes from the join.
                ASSERT_TRUE(joinPixels2D(back.data() + o, pixelStride, constRuns.data(), runStride, n, es, width, height));
                for (int y = 0; y < height; ++y) {
                    ASSERT_EQ(std::memcmp(back.data() + o + y * pixelStride, pixels.data() + o + y * pixelStride,
                                          size_t(width * n * es)),
                              0);
                    for (int b = width * n * es; b < pixelStride && y + 1 < height; ++b)
                        ASSERT_EQ(back[o + size_t(y) * pixelStride + size_t(b)], 0xEE);
                }
            }
}

TEST(SplitJoinPixels, OtherShapesMoveNothing)
{
    std::vector<unsigned char> pixels(64, 1), a(64, 2), b(64, 2);
    // Six entries because the largest shape asks for six channels; the two buffers simply
    // alternate.
    unsigned char* runs[6] = {a.data(), b.data(), a.data(), b.data(), a.data(), b.data()};
    const unsigned char* in[6] = {a.data(), b.data(), a.data(), b.data(), a.data(), b.data()};
    struct Shape {
        int channels, sampleSize;
    };
    // Each shape breaks one limit: channel counts 0, 1 and 6 lie outside 2 to 5, and sample sizes
    // 3 and 8 are not among 1, 2 and 4.
    for (Shape s : {Shape{1, 1}, Shape{6, 1}, Shape{3, 3}, Shape{3, 8}, Shape{0, 2}}) {
        EXPECT_FALSE(splitPixels2D(runs, 16, pixels.data(), 16, s.channels, s.sampleSize, 2, 1));
        EXPECT_FALSE(joinPixels2D(pixels.data(), 16, in, 16, s.channels, s.sampleSize, 2, 1));
    }
    // Two channels of 1-byte samples is a supported shape, so the missing pointer is the only
    // reason left to refuse.
    runs[1] = nullptr;
    in[1] = nullptr;
    EXPECT_FALSE(splitPixels2D(runs, 16, pixels.data(), 16, 2, 1, 2, 1));
    EXPECT_FALSE(joinPixels2D(pixels.data(), 16, in, 16, 2, 1, 2, 1));
    // Pixels and runs hold different values, 1 and 2, so a partial move in either direction would
    // show here.
    EXPECT_EQ(pixels, std::vector<unsigned char>(64, 1));
    EXPECT_EQ(a, std::vector<unsigned char>(64, 2));
    EXPECT_EQ(b, std::vector<unsigned char>(64, 2));
}

}  // namespace

}  // namespace SampleConversionTestLocal
