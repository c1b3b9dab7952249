// The packed raw sample unpackers against samples packed by the test's own bit packer (most or
// least significant bit first, over bytes, 16-bit or 32-bit words), rows of 1, 63, 64 and 65
// samples carrying their partial bytes into the next row, and the worked values of the formats.
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "CodecTestSupport.h"
#include "RawTestSupport.h"
#include "formats/codecs/RawPackedCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

// File-local helpers and the tests in one named namespace: the test programs are also built as
// unity batches.
namespace PackedRawTestLocal {


using Maker = std::function<std::shared_ptr<C::BaseCodec>(FF::BaseReadWrite*)>;

// Wraps a codec type in a factory, so that different types fit one table and each decode can build
// a fresh codec on its own stream.
template <typename T>
Maker maker()
{
    return [](FF::BaseReadWrite* s) { return std::make_shared<T>(s); };
}

// Decodes the given row lengths one after another through a single codec, so bits left over from
// one row must reach the next. The returned samples are those of all rows joined; last receives
// the count from the final ReadDecoded call made.
std::vector<unsigned> decodeAll(const Maker& make, const std::vector<unsigned char>& bytes, unsigned short order,
                                const std::vector<int>& rows, int* last = nullptr)
{
    Memory m(bytesOf(bytes));
    FF::BaseReadWrite s(&m.device, order);
    auto codec = make(&s);
    s.SetCodec(codec);
    std::vector<unsigned> out;
    for (int n : rows) {
        // One extra sample behind the row acts as a guard: a codec that writes whole groups past
        // the requested count would overwrite 0xBEEF.
        std::vector<unsigned short> row(size_t(n) + 1, 0xBEEF);
        const int got = s.ReadDecoded(row.data(), unsigned(n));
        if (last) *last = got;
        EXPECT_EQ(row[size_t(n)], 0xBEEF);
        out.insert(out.end(), row.begin(), row.begin() + std::max(got, 0));
        // A short row means the data has run out, so later rows are not tried.
        if (got < n) break;
    }
    return out;
}

// Masks each value to width bits, which must be below 32 for the shift. From three samples on, the
// first two are forced to the extremes, 0 and for 12 bits 0xFFF.
std::vector<unsigned> randomSamples(size_t n, unsigned width, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned> v(n);
    for (auto& x : v) x = rng() & ((1u << width) - 1u);
    if (n > 2) {
        v[0] = 0;
        v[1] = (1u << width) - 1u;
    }
    return v;
}

// Drops the filler byte that follows every 15 data bytes.
std::vector<unsigned char> withFillers(const std::vector<unsigned char>& data)
{
    std::vector<unsigned char> out;
    for (size_t i = 0; i < data.size(); ++i) {
        out.push_back(data[i]);
        // Inserts a filler whenever 15 data bytes have gathered since the last one. The size
        // counted includes earlier fillers, so they land at indexes 15, 31, 47; 30 data bytes grow
        // to 32.
        if (out.size() % 16 == 15) out.push_back(0xEE);
    }
    return out;
}


TEST(PackedRaw, EveryPackingMatchesAnIndependentPacker)
{
    struct Case {
        const char* name;
        Maker make;
        unsigned width;
        bool msbFirst;
        size_t word;  // 0: bytes; 2 or 4: words of that size in the stream's byte order
        unsigned short order;
        bool fillers;
    };
    const Case cases[] = {
        {"Dng10Bit", maker<C::Dng10Bit>(), 10, true, 0, 0x4949, false},
        {"Dng14Bit", maker<C::Dng14Bit>(), 14, true, 0, 0x4D4D, false},
        {"Raw12Bit", maker<C::Raw12Bit>(), 12, true, 0, 0x4949, false},
        {"Raw12BitR", maker<C::Raw12BitR>(), 12, false, 0, 0x4D4D, false},
        {"PackedRaw", maker<C::PackedRaw>(), 12, false, 0, 0x4949, true},
        {"Canon10Bit BE", maker<C::Canon10Bit>(), 10, true, 0, 0x4D4D, false},
        {"Canon10Bit LE", maker<C::Canon10Bit>(), 10, true, 2, 0x4949, false},
        {"Packed12Bit LE", maker<C::Packed12Bit>(), 12, false, 0, 0x4949, false},
        {"Packed12Bit BE", maker<C::Packed12Bit>(), 12, false, 4, 0x4D4D, false},
        {"Packed12BitR BE", maker<C::Packed12BitR>(), 12, true, 0, 0x4D4D, false},
        {"Packed12BitR LE", maker<C::Packed12BitR>(), 12, true, 4, 0x4949, false},
        {"Packed14BitR BE", maker<C::Packed14BitR>(), 14, true, 0, 0x4D4D, false},
        {"Packed14BitR LE", maker<C::Packed14BitR>(), 14, true, 4, 0x4949, false},
    };
    // The lengths add up to 388 samples, and the odd ones make following rows start inside a byte:
    // after one 12-bit sample the next begins at bit 12.
    const std::vector<int> rows = {1, 63, 64, 65, 3, 1, 64, 127};
    size_t total = 0;
    for (int n : rows) total += size_t(n);
    unsigned seed = 0;
    for (const Case& c : cases) {
        const auto samples = randomSamples(total, c.width, ++seed);
        auto bytes = RawTest::packBits(samples, c.width, c.msbFirst);
        // Word readers need whole words: pad with zeros.
        const size_t word = c.word ? c.word : (c.name[0] == 'C' ? 2 : c.name[6] == '1' ? 4 : 1);
        while (bytes.size() % word) bytes.push_back(0);
        // Swapping works on whole words, so it has to follow the padding. 388 samples of 12 bits
        // take 582 bytes, padded to 584 for 4-byte words.
        if (c.word) bytes = RawTest::swapWords(bytes, c.word);
        // Fillers go in last, since they sit between the packed bytes and carry no sample bits.
        if (c.fillers) bytes = withFillers(bytes);
        // Comparing whole vectors also checks the count: a row that came up short would leave the
        // result smaller than samples.
        EXPECT_EQ(decodeAll(c.make, bytes, c.order, rows), samples) << c.name;
    }
}

TEST(PackedRaw, WorkedValues)
{
    auto run = [](const Maker& make, std::vector<unsigned char> bytes, unsigned short order, int n) {
        return decodeAll(make, bytes, order, {n});
    };
    const std::vector<unsigned char> a = {0x12, 0x34, 0x56};
    EXPECT_EQ(run(maker<C::Raw12Bit>(), a, 0x4949, 2), (std::vector<unsigned>{0x123, 0x456}));
    // Least significant bits first: 0x12 supplies the low eight bits and the low nibble of 0x34
    // the top four, giving 0x412; the nibble 3 left over goes below 0x56, giving 0x563.
    EXPECT_EQ(run(maker<C::Raw12BitR>(), a, 0x4949, 2), (std::vector<unsigned>{0x412, 0x563}));
    const std::vector<unsigned char> b = {0xAB, 0xCD, 0xEF, 0x12, 0x34};
    EXPECT_EQ(run(maker<C::Dng10Bit>(), b, 0x4949, 4), (std::vector<unsigned>{0x2AF, 0x0DE, 0x3C4, 0x234}));
    // The four samples need only five bytes; the sixth completes the last 16-bit word, which this
    // codec reads whole.
    EXPECT_EQ(run(maker<C::Canon10Bit>(), {0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56}, 0x4D4D, 4),
              (std::vector<unsigned>{0x2AF, 0x0DE, 0x3C4, 0x234}));
    EXPECT_EQ(run(maker<C::Dng14Bit>(), {0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56, 0x78}, 0x4949, 4),
              (std::vector<unsigned>{0x2AF3, 0x1EF1, 0x08D1, 0x1678}));
    // The third sample straddles two 32-bit words: 0x76 is left from 0x76543210, and the low digit
    // of 0xFEDCBA98 goes above it, giving 0x876.
    EXPECT_EQ(run(maker<C::Packed12Bit>(), {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}, 0x4949, 5),
              (std::vector<unsigned>{0x210, 0x543, 0x876, 0xBA9, 0xEDC}));
    const std::vector<unsigned char> w = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    EXPECT_EQ(run(maker<C::Packed12BitR>(), w, 0x4D4D, 5), (std::vector<unsigned>{0x123, 0x456, 0x789, 0xABC, 0xDEF}));
    EXPECT_EQ(run(maker<C::Packed14BitR>(), w, 0x4D4D, 4), (std::vector<unsigned>{0x048D, 0x0567, 0x226A, 0x3CDE}));
    // In the other byte order the first word reads 0x78563412, so the same bytes must not give the
    // same samples.
    EXPECT_NE(run(maker<C::Packed14BitR>(), w, 0x4949, 4), (std::vector<unsigned>{0x048D, 0x0567, 0x226A, 0x3CDE}));
    EXPECT_EQ(run(maker<C::Dng8Bit>(), {7, 255, 0}, 0x4949, 3), (std::vector<unsigned>{7, 255, 0}));
}

TEST(PackedRaw, PairsCarryAcrossRowsAndBitBuffersResetPerStrip)
{
    // Three samples consume five bytes; the next row's first sample uses the held byte.
    const std::vector<unsigned char> bytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    // 36 bits end in the middle of 0x9A. Its low nibble, A, has to survive the end of the row to
    // begin 0xABC.
    EXPECT_EQ(decodeAll(maker<C::Raw12Bit>(), bytes, 0x4949, {3, 1}), (std::vector<unsigned>{0x123, 0x456, 0x789, 0xABC}));

    // Reset drops the rest of a byte: the next sample starts at the next byte.
    Memory m(bytesOf({0xAB, 0xCD, 0xEF, 0x12}));
    FF::BaseReadWrite s(&m.device, 0x4949);
    auto codec = std::make_shared<C::Dng10Bit>(&s);
    s.SetCodec(codec);
    unsigned short one = 0;
    ASSERT_EQ(s.ReadDecoded(&one, 1), 1);
    EXPECT_EQ(one, 0x2AF);
    // The first sample took 0xAB and two bits of 0xCD. Carrying on with the other six would give
    // 0x0DE; after Reset the next sample starts at 0xEF and is 0x3BC.
    codec->Reset();
    ASSERT_EQ(s.ReadDecoded(&one, 1), 1);
    EXPECT_EQ(one, (0xEF << 2) | (0x12 >> 6));

    // Dng8Bit also fills byte rows.
    Memory m8(bytesOf({1, 2, 3}));
    FF::BaseReadWrite s8(&m8.device, 0x4949);
    s8.SetCodec(std::make_shared<C::Dng8Bit>(&s8));
    unsigned char b[4] = {};
    // A request for four samples from three bytes reports three, not an error.
    EXPECT_EQ(s8.ReadDecoded(b, 4), 3);
    EXPECT_EQ(b[2], 3);
}

TEST(PackedRaw, ShortDataGivesTheCompleteSamplesAndZeroRowsReadNothing)
{
    // The three arrays are matched by position, so a codec added here needs its width and word
    // size at the same index below.
    const Maker all[] = {maker<C::Dng8Bit>(),      maker<C::Dng10Bit>(),     maker<C::Dng14Bit>(),
                         maker<C::Raw12Bit>(),     maker<C::Raw12BitR>(),    maker<C::PackedRaw>(),
                         maker<C::Packed12Bit>(),  maker<C::Packed12BitR>(), maker<C::Packed14BitR>(),
                         maker<C::Canon10Bit>()};
    const unsigned widths[] = {8, 10, 14, 12, 12, 12, 12, 12, 14, 10};
    const unsigned wordBytes[] = {1, 1, 1, 1, 1, 1, 4, 4, 4, 2};
    for (size_t k = 0; k < std::size(all); ++k) {
        // 13 bytes: the samples that fit whole (in whole words for the word readers).
        const std::vector<unsigned char> bytes(13, 0x5A);
        int got = -1;
        decodeAll(all[k], bytes, 0x4949, {100}, &got);
        // Integer division drops an incomplete word first: with 4-byte words 13 bytes count as 12,
        // or 96 bits, which hold six 14-bit samples. Read bytewise, 104 bits hold seven.
        const unsigned usable = 13 / wordBytes[k] * wordBytes[k] * 8;
        EXPECT_EQ(got, int(usable / widths[k])) << k;
        Memory m(bytesOf(bytes));
        FF::BaseReadWrite s(&m.device, 0x4949);
        s.SetCodec(all[k](&s));
        unsigned short row[1];
        EXPECT_EQ(s.ReadDecoded(row, 0), 0);
        // An empty row must not fetch input ahead of need, or the stream would already have moved.
        EXPECT_EQ(s.Position(), 0);
    }
}

}  // namespace PackedRawTestLocal
