// The packed sample readers and the sample packers: bit-packed fields against a bit-by-bit
// reference, scaling against the plain formulas, narrow floats against the IEEE definition of
// their values, and the reads at the end of a row inside its one spare byte (ASan sees a read
// beyond it).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "formats/LoadArray.h"
#include "formats/SaveArray.h"

namespace FF = Nemro::Document::FileFormat;

namespace SampleArraysTestLocal {


// Sample i of N bits, one bit at a time, most significant bit of byte 0 first.
unsigned referenceField(const std::vector<unsigned char>& row, unsigned i, unsigned n)
{
    // The result builds up from the top: the first bit read ends as the highest. For n = 12 and i
    // = 1 the loop walks bits 12 to 23, the low half of byte 1 and then all of byte 2.
    unsigned v = 0;
    for (unsigned k = 0; k < n; ++k) {
        // The product is widened first, so a large sample index cannot wrap around in 32 bits.
        const unsigned long long bit = static_cast<unsigned long long>(i) * n + k;
        v = (v << 1) | ((row[bit >> 3] >> (7 - (bit & 7))) & 1u);
    }
    return v;
}

// A row of `count` random samples of `n` bits: exactly its bytes plus the one spare zero byte,
// each on a heap block of its own so that a read beyond the spare byte is an ASan fault.
std::vector<unsigned char> randomRow(unsigned count, unsigned n, std::mt19937& rng)
{
    std::vector<unsigned char> row(FF::LoadArrayRowBytes(count, n) + FF::LoadArraySpareBytes, 0);
    // The bound is an addition, not a subtraction from an unsigned size. It stops before the spare
    // byte, which keeps the zero it was built with.
    for (std::size_t k = 0; k + FF::LoadArraySpareBytes < row.size(); ++k) row[k] = static_cast<unsigned char>(rng());
    // Bits after the last sample are padding; keep them set to catch a reader that takes them.
    return row;
}

// View must be constructible from a byte pointer and offer operator[] for the raw field, Value(i,
// channel) for the scaled sample and a static Scale that turns a raw field into the same result.
template <typename View>
void checkBits(unsigned n)
{
    // The seed depends on the width alone, so a failure comes back with the same rows on the next
    // run.
    std::mt19937 rng(n * 7919u);
    // Eight samples of n bits fill exactly n bytes, so the counts next to multiples of eight put
    // the row's end just before, at and just after a byte boundary.
    for (unsigned count : {1u, 2u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 65u}) {
        const std::vector<unsigned char> row = randomRow(count, n, rng);
        const View view(row.data());
        // Fields narrower than a byte scale to 8-bit samples, wider ones to 16-bit samples.
        const unsigned max = n < 8 ? 255u : 65535u;
        for (unsigned i = 0; i < count; ++i) {
            const unsigned raw = referenceField(row, i, n);
            ASSERT_EQ(view[i], raw) << n << " bits, sample " << i << " of " << count;
            // The expected value is a truncating division: 5 of 3 bits gives 5 * 255 / 7 = 182.
            // The largest product, 32767 * 65535 for 15 bits, still fits 32 unsigned bits. The
            // changing channel, 0 to 4, must make no difference.
            ASSERT_EQ(unsigned(view.Value(i, i % 5)), raw * max / ((1u << n) - 1u)) << n << " bits";
            ASSERT_EQ(View::Scale(raw), view.Value(i, 0));
        }
    }
}

// Decodes a sign, exponent and fraction layout of any small width, so one reference serves the 5 +
// 10 bit and the 7 + 16 bit floats. Half 0x3C00 has e = 15, m = 0 and bias 15, giving 1024 * 2^-10
// = 1.
float referenceHalf(unsigned bits, int expBits, int fracBits)
{
    // No mask follows this shift, so the caller must pass a pattern with nothing set above its
    // sign bit; any such bit would make the value negative.
    const unsigned sign = bits >> (expBits + fracBits);
    const unsigned expMax = (1u << expBits) - 1u;
    const unsigned e = (bits >> fracBits) & expMax;
    const unsigned m = bits & ((1u << fracBits) - 1u);
    const int bias = int(expMax >> 1);
    double v;
    // An exponent of all ones is no number: infinity with a zero fraction, NaN with any other. An
    // exponent of zero has no hidden leading bit and uses the scale of exponent 1, so half 0x0001
    // is 2^-24.
    if (e == expMax)
        v = m ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
    else if (e == 0)
        v = std::ldexp(double(m), 1 - bias - fracBits);
    else
        v = std::ldexp(double(m + (1u << fracBits)), int(e) - bias - fracBits);
    // The sign goes on last, which also yields negative zero and negative infinity. Narrowing
    // loses nothing for the two layouts used here: at most 17 significant bits, and a smallest
    // step of 2^-78.
    return static_cast<float>(sign ? -v : v);
}


TEST(LoadArray, BitPackedFieldsMatchABitByBitReading)
{
    checkBits<FF::LoadArray1pixel>(1);
    checkBits<FF::LoadArray2pixel>(2);
    checkBits<FF::LoadArray3pixel>(3);
    checkBits<FF::LoadArray4pixel>(4);
    checkBits<FF::LoadArray5pixel>(5);
    checkBits<FF::LoadArray6pixel>(6);
    checkBits<FF::LoadArray7pixel>(7);
    checkBits<FF::LoadArray9pixel>(9);
    checkBits<FF::LoadArray10pixel>(10);
    checkBits<FF::LoadArray11pixel>(11);
    checkBits<FF::LoadArray12pixel>(12);
    checkBits<FF::LoadArray13pixel>(13);
    checkBits<FF::LoadArray14pixel>(14);
    checkBits<FF::LoadArray15pixel>(15);
}

TEST(LoadArray, NamedBitPatternsAndScalings)
{
    // The second byte is the spare one; the eight samples all lie in the first.
    const unsigned char x80[2] = {0x80, 0};
    const FF::LoadArray1pixel one(x80);
    const FF::LoadArray1pixelInv oneInv(x80);
    EXPECT_EQ(one.Value(0, 0), 255);
    EXPECT_EQ(oneInv.Value(0, 0), 0);
    for (unsigned i = 1; i < 8; ++i) {
        EXPECT_EQ(one.Value(i, 0), 0);
        EXPECT_EQ(oneInv.Value(i, 5), 255);  // inverted whatever the channel
    }
    const unsigned char xA5[2] = {0xA5, 0};
    const FF::LoadArray4pixel four(xA5);
    EXPECT_EQ(four[0], 10u);
    EXPECT_EQ(four.Value(0, 0), 170);
    EXPECT_EQ(four[1], 5u);
    EXPECT_EQ(four.Value(1, 0), 85);
    // Twelve-bit samples meet in the middle of byte 1: 0xD ends up as part of the second sample
    // and 0xC closes the first.
    const unsigned char abc[4] = {0xAB, 0xCD, 0xEF, 0};
    const FF::LoadArray12pixel twelve(abc);
    EXPECT_EQ(twelve[0], 0xABCu);
    EXPECT_EQ(twelve[1], 0xDEFu);
    // raw 5 of 3 bits, 256 of 9 bits, 100 of 10 bits
    const unsigned char three[2] = {0xA0, 0};  // 101 00000
    EXPECT_EQ(FF::LoadArray3pixel(three).Value(0, 0), 182);
    const unsigned char nine[3] = {0x80, 0x00, 0};  // 100000000
    // 256 * 65535 / 511 is 32831.6, so this value tells truncation from rounding, which would give
    // 32832.
    EXPECT_EQ(FF::LoadArray9pixel(nine).Value(0, 0), 32831);
    const unsigned char ten[3] = {0x19, 0x00, 0};  // 0001100100
    EXPECT_EQ(FF::LoadArray10pixel(ten)[0], 100u);
    EXPECT_EQ(FF::LoadArray10pixel(ten).Value(0, 0), 6406);
    EXPECT_EQ(FF::LoadArray2pixel(xA5).Value(0, 0), 170);  // 10 -> 2 * 85
    // The extremes of every width reach 0 and the channel maximum.
    const unsigned char ones[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(FF::LoadArray7pixel(ones).Value(0, 0), 255);
    EXPECT_EQ(FF::LoadArray13pixel(ones).Value(0, 0), 65535);
}

TEST(LoadArray, ASevenBitRowReadsOnlyItsSpareByte)
{
    std::vector<unsigned char> row(1 + FF::LoadArraySpareBytes, 0);
    // Seven ones and a zero padding bit, so the field is 127 only if the padding is shifted out.
    row[0] = 0xFE;
    EXPECT_EQ(FF::LoadArray7pixel(row.data())[0], 127u);
    // The last sample of every width in a row that ends at a byte boundary or in the middle of one.
    std::mt19937 rng(5);
    // Widths 1, 2 and 4 divide a byte, so their samples never straddle two bytes and are left out
    // here.
    for (unsigned n : {3u, 5u, 6u, 7u, 9u, 10u, 11u, 12u, 13u, 14u, 15u}) {
        // The row's end position within a byte repeats after eight samples, so sixteen counts meet
        // each position a width can produce at least twice.
        for (unsigned count = 1; count <= 16; ++count) {
            std::vector<unsigned char> r = randomRow(count, n, rng);
            unsigned got = 0;
            // Each width is a type of its own, so a width known only at run time has to be mapped
            // to its reader by hand.
            switch (n) {
            case 3: got = FF::LoadArray3pixel(r.data())[count - 1]; break;
            case 5: got = FF::LoadArray5pixel(r.data())[count - 1]; break;
            case 6: got = FF::LoadArray6pixel(r.data())[count - 1]; break;
            case 7: got = FF::LoadArray7pixel(r.data())[count - 1]; break;
            case 9: got = FF::LoadArray9pixel(r.data())[count - 1]; break;
            case 10: got = FF::LoadArray10pixel(r.data())[count - 1]; break;
            case 11: got = FF::LoadArray11pixel(r.data())[count - 1]; break;
            case 12: got = FF::LoadArray12pixel(r.data())[count - 1]; break;
            case 13: got = FF::LoadArray13pixel(r.data())[count - 1]; break;
            case 14: got = FF::LoadArray14pixel(r.data())[count - 1]; break;
            case 15: got = FF::LoadArray15pixel(r.data())[count - 1]; break;
            }
            EXPECT_EQ(got, referenceField(r, count - 1, n)) << n << " bits, " << count << " samples";
        }
    }
}

TEST(LoadArray, WholeElementsAndInvertingMembers)
{
    const unsigned char bytes[6] = {0, 10, 200, 255, 200, 0};
    const FF::LoadArray8Inv inv(bytes);
    EXPECT_EQ(inv.Value(2, 3), 55);   // channel 3 inverted
    EXPECT_EQ(inv.Value(4, 4), 200);  // channel 4 (alpha) not
    EXPECT_EQ(inv[2], 200u);
    EXPECT_EQ(FF::LoadArray8(bytes).Value(1, 7), 10);
    const unsigned short words[3] = {0, 1234, 65535};
    EXPECT_EQ(FF::LoadArray16(words).Value(1, 0), 1234);
    EXPECT_EQ(FF::LoadArray16(words)[2], 65535u);
    EXPECT_EQ(FF::LoadArray16Inv(words).Value(1, 0), 65535 - 1234);
    EXPECT_EQ(FF::LoadArray16Inv(words).Value(1, 4), 1234);
    // 16-bit rows need not be aligned.
    unsigned char odd[5] = {0, 0x34, 0x12, 0, 0};
    unsigned short expect;
    // The expected value is copied from the same bytes in the machine's own order, so the check
    // holds whichever byte order the machine has.
    std::memcpy(&expect, odd + 1, 2);
    EXPECT_EQ(FF::LoadArray16(odd + 1).Value(0, 0), expect);

    // The lowest byte comes first: 00 00 80 reads as 0x800000 = 8388608.
    const unsigned char u24[6] = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80};
    EXPECT_EQ(FF::LoadArray24(u24)[0], 16777215u);
    EXPECT_EQ(FF::LoadArray24(u24).Value(0, 0), 1.0f);
    EXPECT_EQ(FF::LoadArray24(u24).Value(1, 0), 8388608.0f / 16777215.0f);
    const std::uint32_t u32[2] = {0xFFFFFFFFu, 0x80000000u};
    EXPECT_EQ(FF::LoadArray32(u32).Value(0, 0), 1.0f);
    EXPECT_EQ(FF::LoadArray32(u32).Value(1, 0), static_cast<float>(2147483648.0 / 4294967295.0));
    const std::uint64_t u64[2] = {~0ull, 1ull << 62};
    EXPECT_EQ(FF::LoadArray64(u64).Value(0, 0), 1.0f);
    // 2^62 / (2^64 - 1) is a hair above a quarter and rounds to exactly 0.25 as a float.
    EXPECT_EQ(FF::LoadArray64(u64).Value(1, 0), 0.25f);
    EXPECT_EQ(FF::LoadArray64(u64)[1], 1ull << 62);
    EXPECT_EQ(FF::LoadArray32::Scale(0x80000000u), FF::LoadArray32(u32).Value(1, 0));
    EXPECT_EQ(FF::LoadArray24::Scale(16777215u), 1.0f);
    // Scale of an inverting reader includes the inversion, so the set bit becomes 0.
    EXPECT_EQ(FF::LoadArray1pixelInv::Scale(1), 0);
}

TEST(LoadArray, SingleAndDoublePrecisionClampAndKeepNaN)
{
    const float f[5] = {-0.5f, 0.25f, 3.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()};
    const FF::LoadArrayFloat view(f);
    EXPECT_EQ(view.Value(0, 0), 0.0f);
    EXPECT_EQ(view.Value(1, 0), 0.25f);
    EXPECT_EQ(view.Value(2, 0), 1.0f);
    EXPECT_TRUE(std::isnan(view.Value(3, 0)));
    EXPECT_EQ(view.Value(4, 0), 0.0f);
    // The index operator returns the stored number unclamped; only Value limits it to 0..1.
    EXPECT_EQ(view[2], 3.0f);
    const double d[4] = {-1.0, 0.1, 7.0, std::numeric_limits<double>::quiet_NaN()};
    const FF::LoadArrayDbl dbl(d);
    EXPECT_EQ(dbl.Value(0, 0), 0.0f);
    EXPECT_EQ(dbl.Value(1, 0), 0.1f);
    EXPECT_EQ(dbl.Value(2, 0), 1.0f);
    EXPECT_TRUE(std::isnan(dbl.Value(3, 0)));
    EXPECT_EQ(dbl[1], 0.1);
}

// Every half pattern decodes to its exact IEEE value (zeros, subnormals, infinities and NaN
// included); Value clamps that to 0..1 and keeps NaN, as the single and double views do.
TEST(LoadArray, HalfFloatsDecodeExactlyAndClamp)
{
    std::vector<unsigned short> all(65536);
    // Each element equals its own index, so k serves below as both position and bit pattern.
    for (unsigned k = 0; k < 65536; ++k) all[k] = static_cast<unsigned short>(k);
    const FF::LoadArrayFloat16 view(all.data());
    for (unsigned k = 0; k < 65536; ++k) {
        const float ref = referenceHalf(k, 5, 10);
        const float raw = view[k];
        // NaN is unequal even to itself, so these patterns must leave the loop before the equality
        // checks.
        if (std::isnan(ref)) {
            ASSERT_TRUE(std::isnan(raw)) << std::hex << k;
            ASSERT_TRUE(std::isnan(view.Value(k, 0))) << std::hex << k;
            continue;
        }
        ASSERT_EQ(raw, ref) << std::hex << k;
        ASSERT_EQ(view.Value(k, 0), std::min(std::max(ref, 0.0f), 1.0f)) << std::hex << k;
    }
    const unsigned short named[6] = {0x3C00, 0x3800, 0xBC00, 0x4000, 0x0000, 0x0001};
    const FF::LoadArrayFloat16 n(named);
    EXPECT_EQ(n.Value(0, 0), 1.0f);
    EXPECT_EQ(n.Value(1, 0), 0.5f);
    EXPECT_EQ(n.Value(2, 0), 0.0f);
    EXPECT_EQ(n.Value(3, 0), 1.0f);
    EXPECT_EQ(n.Value(4, 0), 0.0f);
    EXPECT_EQ(n.Value(5, 0), std::ldexp(1.0f, -24));  // the smallest subnormal survives
    const unsigned short inf[2] = {0x7C00, 0xFC00};
    EXPECT_EQ(FF::LoadArrayFloat16(inf).Value(0, 0), 1.0f);
    EXPECT_EQ(FF::LoadArrayFloat16(inf).Value(1, 0), 0.0f);
}

TEST(LoadArray, TwentyFourBitFloatsDecodeExactlyAndClamp)
{
    std::mt19937 rng(24);
    // The order of the first six matters, as the checks after the loop pick them by index. With
    // bias 63, 0x3E8000 has e = 62 and half the fraction range: 1.5 * 2^-1 = 0.75.
    std::vector<unsigned> patterns = {0x000000, 0x800000, 0x000001, 0x3F0000, 0x3E8000, 0x7F0000,
                                      0xFF0000, 0x7F0001, 0x7FFFFF, 0x40FFFF, 0x00FFFF, 0xBF0000};
    for (int k = 0; k < 20000; ++k) patterns.push_back(rng() & 0xFFFFFFu);
    // Three bytes per sample and no spare byte: these samples are whole bytes, and the last one
    // ends the buffer.
    std::vector<unsigned char> row(patterns.size() * 3);
    for (std::size_t k = 0; k < patterns.size(); ++k) {
        row[3 * k] = static_cast<unsigned char>(patterns[k]);
        row[3 * k + 1] = static_cast<unsigned char>(patterns[k] >> 8);
        row[3 * k + 2] = static_cast<unsigned char>(patterns[k] >> 16);
    }
    const FF::LoadArrayFloat24 view(row.data());
    for (std::size_t k = 0; k < patterns.size(); ++k) {
        const float ref = referenceHalf(patterns[k], 7, 16);
        if (std::isnan(ref)) {
            ASSERT_TRUE(std::isnan(view[unsigned(k)]));
            ASSERT_TRUE(std::isnan(view.Value(unsigned(k), 0))) << std::hex << patterns[k];
            continue;
        }
        ASSERT_EQ(view[unsigned(k)], ref) << std::hex << patterns[k];
        ASSERT_EQ(view.Value(unsigned(k), 0), std::min(std::max(ref, 0.0f), 1.0f)) << std::hex << patterns[k];
    }
    EXPECT_EQ(view.Value(0, 0), 0.0f);   // all-zero pattern
    EXPECT_EQ(view.Value(3, 0), 1.0f);   // 1.0
    EXPECT_EQ(view.Value(4, 0), 0.75f);  // 0x3E8000
    EXPECT_EQ(view.Value(5, 0), 1.0f);   // +infinity
}

TEST(SaveArray, PackersOfEveryWriter)
{
    EXPECT_EQ(FF::SaveArray8::Value(77, 2), 77);
    EXPECT_EQ(FF::SaveArray16::Value(4321, 0), 4321);
    // The two colour channels, 1 and 2, move from an offset to a signed form by subtracting half
    // the range modulo its size: 128 becomes 0, 0 becomes 0x80, and in 16 bits 40000 - 32768 =
    // 7232.
    EXPECT_EQ(FF::SaveArray8Lab::Value(128, 1), 0);
    EXPECT_EQ(FF::SaveArray8Lab::Value(0, 2), 0x80);
    EXPECT_EQ(FF::SaveArray8Lab::Value(200, 0), 200);  // L
    EXPECT_EQ(FF::SaveArray8Lab::Value(200, 3), 200);  // alpha
    EXPECT_EQ(FF::SaveArray16Lab::Value(40000, 2), 7232);
    EXPECT_EQ(FF::SaveArray16Lab::Value(40000, 0), 40000);
    EXPECT_EQ(FF::SaveArray16Lab::Value(32768, 1), 0);
    EXPECT_EQ(FF::SaveArray8Inv::Value(200, 3), 55);
    // Channels 0 to 3 hold inks to invert, 255 - 200 = 55, while channel 4 passes through,
    // matching the inverting readers.
    EXPECT_EQ(FF::SaveArray8Inv::Value(200, 4), 200);
    EXPECT_EQ(FF::SaveArray16Inv::Value(1000, 0), 64535);
    EXPECT_EQ(FF::SaveArray16Inv::Value(1000, 4), 1000);
}

TEST(SaveArray, FloatsAreStoredAsTheyAre)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Unlike the readers, the packer must not clamp, so the cases include values outside 0..1,
    // both infinities, a subnormal and the float just above 1.
    const float cases[] = {-0.5f, 0.25f, 3.0f, 0.0f, 1.0f, 1e-40f, inf, -inf, -0.0f, 1e30f,
                           std::nextafter(1.0f, 2.0f)};
    for (float c : cases) {
        const float out = FF::SaveArrayFloat::Value(c, 0);
        EXPECT_EQ(out, c) << c;
        // Equality treats 0 and -0 as the same, so the sign of zero needs a check of its own.
        EXPECT_EQ(std::signbit(out), std::signbit(c)) << c;
    }
    EXPECT_TRUE(std::isnan(FF::SaveArrayFloat::Value(std::numeric_limits<float>::quiet_NaN(), 0)));
}

}  // namespace SampleArraysTestLocal
