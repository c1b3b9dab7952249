// The camera makers' raw decoders: streams written by the test from the formats' layouts (the
// lossless JPEG encoder for the Canon CR2 and Leaf rows, Huffman encoders over the Pentax,
// Samsung and Sony tables, bit packers for the Sony and Samsung blocks) and the worked values
// of the formats; damaged and short data end rows early without reading past any buffer.
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "CodecTestSupport.h"
#include "RawTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/CameraRawCodecs.h"
#include "formats/codecs/CanonRawCodecs.h"
#include "formats/codecs/MakerRawCodecs.h"
#include "formats/codecs/PathOptions.h"

using namespace CodecTest;
namespace C = FF::Codecs;

// File-local helpers and the tests in one named namespace: the test programs are also built as
// unity batches.
namespace CameraRawTestLocal {


// "0101 1" -> bytes, most significant bit first, padded with `fill` bits.
std::vector<unsigned char> bitsOf(const std::string& text, unsigned fill = 0)
{
    std::vector<unsigned char> out;
    RawTest::BitWriter w{out};
    w.stuffing = false;
    for (char ch : text)
        if (ch == '0' || ch == '1') w.put(unsigned(ch - '0'), 1);
    w.flush(fill);
    return out;
}

struct Stream {
    Memory m;
    FF::BaseReadWrite s;
    Stream(const std::vector<unsigned char>& bytes, unsigned short order = 0x4949) : m(bytesOf(bytes)), s(&m.device, order) {}
};

// Canonical codes of a counts-and-symbols table: code and length per symbol.
struct Codes {
    std::vector<unsigned> code = std::vector<unsigned>(256, 0), length = std::vector<unsigned>(256, 0);
    Codes(const unsigned char* counts, const unsigned char* symbols)
    {
        unsigned c = 0;
        size_t k = 0;
        for (unsigned l = 1; l <= 16; ++l) {
            for (unsigned i = 0; i < counts[l - 1]; ++i, ++k) {
                code[symbols[k]] = c++;
                length[symbols[k]] = l;
            }
            c <<= 1;
        }
    }
};

void putDifference(RawTest::BitWriter& w, const Codes& codes, int d, bool invert = false)
{
    const int s = RawTest::jpegCategory(d);
    const unsigned code = invert ? ~codes.code[size_t(s)] & ((1u << codes.length[size_t(s)]) - 1) : codes.code[size_t(s)];
    w.put(code, int(codes.length[size_t(s)]));
    if (s) w.put(unsigned(d < 0 ? d + (1 << s) - 1 : d) & ((1u << s) - 1u), s);
}

// Parts of a lossless JPEG stream: the DHT payloads one after the other and the entropy-coded data.
void splitJpeg(const std::vector<unsigned char>& j, std::vector<unsigned char>& tables, std::vector<unsigned char>& data)
{
    size_t i = 2;
    while (i + 4 <= j.size()) {
        const unsigned marker = unsigned(j[i]) << 8 | j[i + 1], len = unsigned(j[i + 2]) << 8 | j[i + 3];
        if (marker == 0xFFC4) tables.insert(tables.end(), j.begin() + long(i + 4), j.begin() + long(i + 2 + len));
        i += 2 + len;
        if (marker == 0xFFDA) break;
    }
    data.assign(j.begin() + long(i), j.end());
}


// ---- Canon --------------------------------------------------------------------------------

TEST(CanonRaw, Cr2RowsDecodeLikeTheLosslessJpegTheyAre)
{
    for (unsigned comps : {1u, 2u}) {
        for (unsigned w : {1u, 63u, 64u, 65u}) {
            RawTest::LosslessJpeg j;
            j.width = w;
            j.height = 5;
            j.components = comps;
            j.precision = 14;
            j.tablePerComponent = comps == 2;
            std::mt19937 rng(w + comps);
            for (size_t i = 0; i < size_t(w) * 5 * comps; ++i) j.samples.push_back((unsigned(i) * 37 + rng() % 200) & 0x3FFF);
            std::vector<unsigned char> tables, data;
            splitJpeg(RawTest::encodeLossless(j), tables, data);
            Stream st(data);
            C::CanonHuffmanCodec codec(&st.s, tables, 1 << 13, w, comps, 0);
            // Requests that do not follow the rows: 10 samples at a time, then the rest.
            std::vector<unsigned> got;
            while (got.size() < j.samples.size()) {
                const int n = int(std::min<size_t>(10, j.samples.size() - got.size()));
                unsigned short part[10];
                ASSERT_EQ(codec.DecodeRow(part, n), n) << comps << " " << w << " at " << got.size();
                got.insert(got.end(), part, part + n);
            }
            EXPECT_EQ(got, j.samples) << comps << " " << w;
        }
    }
}

TEST(CanonRaw, Cr2DamagedTablesAndShortData)
{
    std::vector<unsigned char> noTables;
    std::vector<unsigned char> one = {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
    Stream st({0, 0, 0, 0});
    EXPECT_THROW(C::CanonHuffmanCodec(&st.s, noTables, 2048, 4, 1, 0), FF::FileFormatError);
    // Two components need two tables; seven components are more than the decoder holds.
    EXPECT_THROW(C::CanonHuffmanCodec(&st.s, one, 2048, 4, 2, 0), FF::FileFormatError);
    EXPECT_THROW(C::CanonHuffmanCodec(&st.s, one, 2048, 4, 7, 6), FF::FileFormatError);
    std::vector<unsigned char> cut(one.begin(), one.end() - 1);
    EXPECT_THROW(C::CanonHuffmanCodec(&st.s, cut, 2048, 4, 1, 0), FF::FileFormatError);
    // One code "0" for category 5 and four zero bytes: 32 bits make five samples of 6 bits.
    C::CanonHuffmanCodec codec(&st.s, one, 2048, 100, 1, 0);
    std::vector<unsigned short> row(100);
    EXPECT_EQ(codec.DecodeRow(row.data(), 100), 0);  // the row is not complete
    EXPECT_EQ(codec.DecodeRow(row.data(), 0), 0);
    EXPECT_EQ(codec.DecodeRow(row.data(), -1), -1);
}

TEST(CanonRaw, Cr2ExtraLumaUsesTheRunningLuma)
{
    // Table 0: category 0 "0", 1 "10", 2 "11"; table 1: 0 "0", 3 "1" (the payload of a DHT).
    std::vector<unsigned char> tables = {0x00, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2,
                                         0x01, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
    // The pixels of the lossless JPEG test: Y1 +1, Y2 +2, Cb 0, Cr +4, then -1, 0, +7, 0.
    Stream st({0xBC, 0xC8, 0xF7, 0xFF, 0x00});
    C::CanonHuffmanCodec codec(&st.s, tables, 128, 2, 4, 1);
    unsigned short row[8];
    ASSERT_EQ(codec.DecodeRow(row, 8), 8);
    EXPECT_EQ(std::vector<unsigned short>(row, row + 8), (std::vector<unsigned short>{129, 131, 128, 132, 130, 130, 135, 132}));
}

// A CRW block stream from the code set `set`: the DC category and bits of the first difference,
// then (run, category) codes of the others and the end code 0.
struct CrwEncoder {
    Codes dc, ac;
    std::vector<unsigned char> out;
    RawTest::BitWriter w{out};
    CrwEncoder(const unsigned char* dcCounts, const unsigned char* dcValues, const unsigned char* acCounts,
               const unsigned char* acValues)
        : dc(dcCounts, dcValues), ac(acCounts, acValues)
    {
    }
    void block(const int* d)
    {
        putDifference(w, dc, d[0]);
        int last = 63;
        while (last > 0 && d[last] == 0) --last;
        int run = 0;
        for (int i = 1; i <= last; ++i) {
            if (d[i] == 0 && run < 15) {
                ++run;
                continue;
            }
            const int s = RawTest::jpegCategory(d[i]);
            const unsigned leaf = unsigned(run << 4 | s);
            w.put(ac.code[leaf], int(ac.length[leaf]));
            if (s) w.put(unsigned(d[i] < 0 ? d[i] + (1 << s) - 1 : d[i]) & ((1u << s) - 1u), s);
            run = 0;
        }
        if (last < 63) w.put(ac.code[0], int(ac.length[0]));
    }
};

TEST(CanonRaw, CrwBlocksWithAndWithoutLowBits)
{
    // Table set 1 of the format.
    const unsigned char dcCounts[16] = {0, 2, 2, 3, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char dcValues[13] = {0x03, 0x02, 0x04, 0x01, 0x05, 0x00, 0x06, 0x07, 0x09, 0x08, 0x0A, 0x0B, 0xFF};
    const unsigned char acCounts[16] = {0, 2, 2, 1, 4, 1, 4, 1, 3, 3, 1, 0, 0, 0, 0, 0x8C};
    const unsigned char acValues[162] = {
        0x02, 0x03, 0x01, 0x04, 0x05, 0x12, 0x11, 0x06, 0x13, 0x07, 0x08, 0x14, 0x22, 0x09, 0x21, 0x00, 0x23, 0x15, 0x31, 0x32,
        0x0A, 0x16, 0xF0, 0x24, 0x33, 0x41, 0x42, 0x19, 0x17, 0x25, 0x18, 0x51, 0x34, 0x43, 0x52, 0x29, 0x35, 0x61, 0x39, 0x71,
        0x62, 0x36, 0x53, 0x26, 0x38, 0x1A, 0x37, 0x81, 0x27, 0x91, 0x79, 0x55, 0x45, 0x28, 0x72, 0x59, 0xA1, 0xB1, 0x44, 0x69,
        0x54, 0x58, 0xD1, 0xFA, 0x57, 0xE1, 0xF1, 0xB9, 0x49, 0x47, 0x63, 0x6A, 0xF9, 0x56, 0x46, 0xA8, 0x2A, 0x4A, 0x78, 0x99,
        0x3A, 0x75, 0x74, 0x86, 0x65, 0xC1, 0x76, 0xB6, 0x96, 0xD6, 0x89, 0x85, 0xC9, 0xF5, 0x95, 0xB4, 0xC7, 0xF7, 0x8A, 0x97,
        0xB8, 0x73, 0xB7, 0xD8, 0xD9, 0x87, 0xA7, 0x7A, 0x48, 0x82, 0x84, 0xEA, 0xF4, 0xA6, 0xC5, 0x5A, 0x94, 0xA4, 0xC6, 0x92,
        0xC3, 0x68, 0xB5, 0xC8, 0xE4, 0xE5, 0xE6, 0xE9, 0xA2, 0xA3, 0xE3, 0xC2, 0x66, 0x67, 0x93, 0xAA, 0xD4, 0xD5, 0xE7, 0xF8,
        0x88, 0x9A, 0xD7, 0x77, 0xC4, 0x64, 0xE2, 0x98, 0xA5, 0xCA, 0xDA, 0xE8, 0xF3, 0xF6, 0xA9, 0xB2, 0xB3, 0xF2, 0xD2, 0x83,
        0xBA, 0xD3};
    for (unsigned width : {64u, 96u}) {
        const unsigned height = 4;
        // 10-bit samples; the bases restart at 512 at every image row, also inside a block.
        std::mt19937 rng(width);
        std::vector<int> samples(size_t(width) * height);
        for (auto& v : samples) v = 400 + int(rng() % 300);
        for (size_t k = 5; k < 64; ++k) samples[k] = samples[k - 2];  // a block that ends early
        CrwEncoder enc(dcCounts, dcValues, acCounts, acValues);
        int base[2] = {512, 512}, carry = 0;
        for (size_t b = 0; b < samples.size(); b += 64) {
            int d[64];
            for (size_t k = 0; k < 64; ++k) {
                if ((b + k) % width == 0) base[0] = base[1] = 512;
                d[k] = samples[b + k] - base[k & 1];
                base[k & 1] = samples[b + k];
            }
            const int dc = d[0];
            d[0] -= carry;
            carry = dc;
            enc.block(d);
        }
        enc.w.flush();
        {
            Stream st(enc.out);
            C::CRWHuffmanCodec codec(&st.s, width, 1);
            std::vector<unsigned short> row(width);
            for (unsigned y = 0; y < height; ++y) {
                ASSERT_EQ(codec.DecodeRow(row.data(), int(width)), int(width));
                for (unsigned x = 0; x < width; ++x) ASSERT_EQ(row[x], samples[y * width + x]) << width << " " << x << "," << y;
            }
            EXPECT_EQ(codec.DecodeRow(row.data(), 0), 0);
            EXPECT_EQ(codec.DecodeRow(row.data(), -1), 0);
        }
        // With the two low bits of 12-bit samples in front, four samples a byte.
        std::vector<unsigned char> file(samples.size() / 4);
        for (size_t k = 0; k < samples.size(); ++k) file[k / 4] |= static_cast<unsigned char>((k * 7 % 4) << (2 * (k % 4)));
        file.insert(file.end(), enc.out.begin(), enc.out.end());
        Stream st(file);
        C::CRWHuffmanCodec right(&st.s, width, height, 1);
        std::vector<unsigned short> row(width);
        for (unsigned y = 0; y < height; ++y) {
            ASSERT_EQ(right.DecodeRow(row.data(), int(width)), int(width));
            for (unsigned x = 0; x < width; ++x) {
                const size_t k = y * width + x;
                ASSERT_EQ(row[x], samples[k] * 4 + int(k * 7 % 4)) << x << "," << y;
            }
        }
    }
}

// ---- Fujifilm, Nikon, Olympus, Leaf -------------------------------------------------------

TEST(CameraRaw, FujiSumsTwoBlocksAndRefusesTheCompressedLayout)
{
    Stream st({1, 0, 2, 0, 3, 0, 10, 0, 20, 0, 30, 0, 0xFF, 0xFF});
    C::FujiCodec codec(&st.s);
    unsigned short row[3];
    ASSERT_EQ(codec.DecodeRow(row, 3), 3);
    EXPECT_EQ(row[0], 11);
    EXPECT_EQ(row[2], 33);
    // Only one word of the second block is left.
    EXPECT_EQ(codec.DecodeRow(row, 1), 0);
    C::FujiHuffmanCodec refused(&st.s);
    try {
        refused.Reset();
        FAIL();
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Unsupported compression: Fuji GFX 50S");
    }
}

TEST(CameraRaw, NikonHuffmanCurveAndPackedRows)
{
    // Table 2: 1101 is category 8, 11101 category 9. -250 from the predictor 500 gives 250, whose
    // curve entry is 1000; -501 gives a negative predictor and the curve's first entry.
    std::vector<unsigned short> curve;
    Stream st(bitsOf("1101 00000101 11101 000001010", 0));
    C::NikonHuffmanCodec codec(&st.s, 2, 0, nullptr, curve);
    unsigned short row[2];
    ASSERT_EQ(codec.DecodeRow(row, 2), 2);
    EXPECT_EQ(row[0], 1000);
    EXPECT_EQ(row[1], 0);
    EXPECT_THROW(C::NikonHuffmanCodec(&st.s, 6, 0, nullptr, curve), FF::FileFormatError);

    // Table 2: "00" is category 5 ("00" + 5 bits), "010" category 4.
    std::vector<unsigned short> ramp(5000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<unsigned short>(i);
    unsigned short vp[4] = {100, 200, 300, 400};
    Stream s2(bitsOf("00 11111 010 0001", 0));
    C::NikonHuffmanCodec c2(&s2.s, 2, 0, vp, ramp);
    ASSERT_EQ(c2.DecodeRow(row, 2), 2);
    // The first row uses the second pair of vertical predictors: 300 + 31, 400 + (1 - 15).
    EXPECT_EQ(row[0], 331);
    EXPECT_EQ(row[1], 386);

    std::vector<unsigned char> bytes = {0x12, 0x34, 0x56};
    for (int i = 3; i < 15; ++i) bytes.push_back(static_cast<unsigned char>(i));
    bytes.push_back(0xEE);  // the sixteenth byte is padding
    bytes.push_back(0xAB);
    bytes.push_back(0xCD);
    Stream s3(bytes);
    C::Nikon12Bit packed(&s3.s);
    std::vector<unsigned short> got(11);
    EXPECT_EQ(packed.DecodeRow(got.data(), 11), 11);
    EXPECT_EQ(got[0], 0x123);
    EXPECT_EQ(got[1], 0x456);
    EXPECT_EQ(got[9], 0xD0E);
    EXPECT_EQ(got[10], 0xABC);
    EXPECT_EQ(packed.DecodeRow(got.data(), 2), 0);
}

TEST(CameraRaw, OlympusCodesAndRowBound)
{
    // x = 0: sign/low "001", code "1" (0), 4 bits 0011: 3 -> (3 << 2 | 1) = 13.
    // x = 1: "000", twelve 0 bits (12), 12 bits 000000000110 (3 after >> 1), 4 bits 0001: 49 -> 196.
    Stream st(bitsOf("001 1 0011  000 000000000000 000000000110 0001"));
    C::OlympusHuffmanCodec codec(&st.s, 2);
    unsigned short row[4] = {0, 0, 0xAAAA, 0xAAAA};
    // A row longer than the codec's width is bounded by it.
    EXPECT_EQ(codec.DecodeRow(row, 4), 2);
    EXPECT_EQ(row[0], 13);
    EXPECT_EQ(row[1], 196);
    EXPECT_EQ(row[2], 0xAAAA);
    EXPECT_EQ(codec.DecodeRow(row, 2), 0);  // no data left
}

TEST(CameraRaw, LeafRowsWithRestartMarkers)
{
    struct Case {
        unsigned restartRows;
        bool dri;
        int driValue;
    };
    // One row per interval with and without the DRI segment (no segment: a marker before every
    // row), two rows per interval, and an interval of 0, which means none.
    const Case cases[] = {{1, true, -1}, {1, false, -1}, {2, true, -1}, {0, true, 0}};
    for (const Case& c : cases) {
        RawTest::LosslessJpeg j;
        j.width = 65;
        j.height = 6;
        j.components = 3;
        j.precision = 12;
        j.restartRows = c.restartRows;
        j.writeDri = c.dri;
        if (c.driValue >= 0) {
            j.restartRows = 0;
        }
        std::mt19937 rng(c.restartRows * 3 + c.dri);
        for (size_t i = 0; i < size_t(65) * 6 * 3; ++i) j.samples.push_back(unsigned(i * 13 + rng() % 64) & 0xFFF);
        auto stream = RawTest::encodeLossless(j);
        if (c.driValue == 0) {
            // A DRI segment naming 0 in front of the frame.
            const std::vector<unsigned char> dri = {0xFF, 0xDD, 0, 4, 0, 0};
            stream.insert(stream.begin() + 2, dri.begin(), dri.end());
        }
        Stream st(stream);
        C::LeafJpegCodec codec(&st.s);
        std::vector<unsigned short> row(65 * 3 + 1, 0x7777);
        for (unsigned y = 0; y < 6; ++y) {
            ASSERT_EQ(codec.DecodeRow(row.data(), 65 * 3 + 1), 65 * 3) << c.restartRows << " row " << y;
            for (unsigned k = 0; k < 65 * 3; ++k) ASSERT_EQ(row[k], j.samples[y * 65 * 3 + k]) << k << " row " << y;
            EXPECT_EQ(row[65 * 3], 0x7777);
        }
        EXPECT_EQ(codec.DecodeRow(row.data(), 10), 0);
    }
}

TEST(CameraRaw, LeafRefusesFramesItCannotHold)
{
    RawTest::LosslessJpeg j;
    j.width = 4;
    j.height = 1;
    j.components = 2;
    j.precision = 8;
    j.samples.assign(8, 100);
    const auto good = RawTest::encodeLossless(j);
    size_t sof = 0;
    for (size_t i = 0; i + 1 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xC3) sof = i;
    for (int damage = 0; damage < 3; ++damage) {
        auto v = good;
        if (damage == 0) v[sof + 9] = 7;      // seven components
        if (damage == 1) v[sof + 11] = 0x22;  // 2 + 3 extra: five, still fine
        if (damage == 2) v[sof + 3] = 5;      // a frame segment too short
        Stream st(v);
        C::LeafJpegCodec codec(&st.s);
        unsigned short row[16];
        const int got = codec.DecodeRow(row, 16);
        // Five components that the data does not hold: an early end, nothing more.
        if (damage == 1) {
            EXPECT_GE(got, 0);
        } else {
            EXPECT_EQ(got, 0) << damage;
        }
    }
}

// ---- Panasonic, Pentax, Samsung, Sony -----------------------------------------------------

TEST(MakerRaw, PanasonicBlocksAndUnpackedWords)
{
    std::vector<unsigned char> block(16384);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 7 + 3);
    Stream st(block);
    C::PanasonicCodec codec(&st.s, 0);
    EXPECT_EQ(codec.GetBits(8), block[15]);
    EXPECT_EQ(st.s.Position(), 16384);
    // A whole block of bits is read without running past it, then the next block is missing.
    unsigned total = 8;
    while (total + 16 <= 16384 * 8) {
        codec.GetBits(16);
        total += 16;
    }
    codec.GetBits(8);
    EXPECT_THROW(codec.GetBits(16), FF::FileFormatError);
    std::vector<unsigned short> row(28);
    Stream st2(std::vector<unsigned char>(100, 0));
    C::PanasonicCodec rows(&st2.s, 8200);
    // The 100 bytes fill the block's part after the split; its first chunk, before the split, is
    // past the end of the data: the row ends at once instead of decoding padding.
    EXPECT_EQ(rows.DecodeRow(row.data(), 28), 0);
    // Without a split the same bytes are the first chunks: 100 bytes hold six whole groups of 14.
    Stream st3(std::vector<unsigned char>(100, 0));
    C::PanasonicCodec unsplit(&st3.s, 0);
    EXPECT_EQ(unsplit.DecodeRow(row.data(), 28), 28);
    EXPECT_EQ(row[0], 0);
    std::vector<unsigned short> rest(100);
    EXPECT_EQ(unsplit.DecodeRow(rest.data(), 100), 14 * 4);

    Stream su({0x00, 0x10, 0x00, 0x20, 0, 0, 0x00, 0x40, 0x00, 0x30});
    C::PanasonicUnpacked unpacked(&su.s, 12);
    unsigned short w[6] = {};
    ASSERT_EQ(unpacked.DecodeRow(w, 6), 5);
    EXPECT_EQ(std::vector<unsigned short>(w, w + 5), (std::vector<unsigned short>{0x100, 0x200, 0x200, 0x400, 0x300}));
}

// The group decoder beside the code-by-code reader it replaced: the same samples, the same
// rows ended early, on data whose groups take whole 128-bit runs (every first code nonzero) or
// fewer bits (zero first codes, whose groups leave the 16-byte grid and run over block ends
// without a new block), both splits, complete and short last blocks, rows of 1 to 6006.
TEST(MakerRaw, PanasonicGroupsMatchTheCodeByCodeReader)
{
    struct Case {
        unsigned split;
        size_t bytes;
        unsigned zeroInEight;  // of every eight bytes, on average, this many are 0
        bool shifted = false;  // no zero byte but the first code: every later group off the grid
    };
    // Twenty blocks: rows off the 14-sample grid start groups at every place near a block's end.
    const Case cases[] = {{8200, 20 * 16384, 0}, {8200, 2 * 16384 + 9000, 2}, {0, 20 * 16384 + 777, 0},
                          {0, 3 * 16384, 3},     {8200, 16384 + 8200, 1},     {8200, 100, 0},
                          {0, 16384 - 1, 5},     {8200, 8 * 16384, 0, true},  {0, 8 * 16384 + 5000, 0, true}};
    std::mt19937 rng(11);
    int endedRows = 0;
    for (const Case& c : cases) {
        std::vector<unsigned char> data(c.bytes);
        for (auto& b : data)
            b = (rng() % 8) < c.zeroInEight ? 0 : static_cast<unsigned char>(c.shifted ? 1 + rng() % 255 : rng());
        // The block's byte 15 holds the first code; the file holds the block from the split on.
        if (c.shifted) data[c.split ? 16384 - c.split + 15 : 15] = 0;
        for (int width : {1, 13, 14, 15, 63, 64, 65, 6006}) {
            SCOPED_TRACE(testing::Message() << "split " << c.split << " bytes " << c.bytes << " zeros "
                                            << c.zeroInEight << " width " << width);
            Stream fast(data), plain(data);
            C::PanasonicCodec groups(&fast.s, c.split);
            C::codecPathOptions.change([](C::CodecPathOptions& o) { o.plainPanasonicBits = true; });
            C::PanasonicCodec codes(&plain.s, c.split);
            C::codecPathOptions.set({});
            std::vector<unsigned short> a(static_cast<size_t>(width)), b(static_cast<size_t>(width));
            // Rows past the first short one too: the reader goes on from where the data ended.
            // (Codes that leave the 16-byte grid may circle inside a block for good: the row
            // count bounds those.)
            int shortRows = 0;
            for (int r = 0; r < 20000 && shortRows < 3; ++r) {
                std::fill(a.begin(), a.end(), 0xFFFF);
                std::fill(b.begin(), b.end(), 0xFFFF);
                const int got = groups.DecodeRow(a.data(), width);
                ASSERT_EQ(got, codes.DecodeRow(b.data(), width)) << "row " << r;
                ASSERT_EQ(a, b) << "row " << r;
                if (got < width) ++shortRows;
            }
            endedRows += shortRows;
        }
    }
    EXPECT_GT(endedRows, 30);
}

// Pentax and Samsung rows: differences from two columns left, the first two columns from the
// same column two rows up.
std::vector<unsigned char> encodeVerticalHorizontal(const std::vector<std::vector<int>>& rows, const Codes& codes)
{
    std::vector<unsigned char> out;
    RawTest::BitWriter w{out};
    w.stuffing = false;
    int vpred[2][2] = {};
    for (size_t r = 0; r < rows.size(); ++r) {
        int h[2] = {};
        for (size_t x = 0; x < rows[r].size(); ++x) {
            int d;
            if (x < 2) {
                d = rows[r][x] - vpred[r & 1][x];
                vpred[r & 1][x] = rows[r][x];
            } else {
                d = rows[r][x] - h[x & 1];
            }
            h[x & 1] = rows[r][x];
            putDifference(w, codes, d);
        }
    }
    w.flush(0);
    return out;
}

TEST(MakerRaw, PentaxAndSamsungHuffmanRows)
{
    std::mt19937 rng(9);
    for (unsigned width : {1u, 63u, 64u, 65u}) {
        std::vector<std::vector<int>> rows(4, std::vector<int>(width));
        for (auto& r : rows)
            for (auto& v : r) v = int(rng() % 4096);
        // Pentax: the file's own table, here one of 13 categories.
        std::vector<unsigned char> counts = {0, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
        std::vector<unsigned char> values = {3, 4, 2, 5, 1, 6, 0, 7, 8, 9, 10, 11, 12};
        {
            Stream st(encodeVerticalHorizontal(rows, Codes(counts.data(), values.data())));
            C::PentaxHuffmanCodec codec(&st.s, counts, values);
            codec.Reset();
            std::vector<unsigned short> row(width);
            for (const auto& r : rows) {
                ASSERT_EQ(codec.DecodeRow(row.data(), int(width)), int(width));
                ASSERT_EQ(std::vector<int>(row.begin(), row.end()), r) << width;
            }
        }
        // Samsung: the fixed table of 14 categories (code words left-aligned in 16 bits).
        const unsigned lengths[14] = {6, 5, 4, 4, 3, 2, 2, 3, 4, 7, 8, 9, 10, 10};
        const unsigned words[14] = {0xD000, 0xD800, 0xF000, 0xC000, 0x0000, 0x8000, 0x4000,
                                    0x2000, 0xE000, 0xD400, 0xD600, 0xD700, 0xD780, 0xD7C0};
        unsigned char none[16] = {};
        Codes samsung(none, none);
        for (int s = 0; s < 14; ++s) {
            samsung.code[size_t(s)] = words[s] >> (16 - lengths[s]);
            samsung.length[size_t(s)] = lengths[s];
        }
        Stream st(encodeVerticalHorizontal(rows, samsung));
        C::SamsungHuffmanCodec codec(&st.s);
        std::vector<unsigned short> row(width);
        for (const auto& r : rows) {
            ASSERT_EQ(codec.DecodeRow(row.data(), int(width)), int(width));
            ASSERT_EQ(std::vector<int>(row.begin(), row.end()), r) << width;
        }
    }
    std::vector<unsigned char> bad(16, 0xFF), v;
    Stream st({0});
    EXPECT_THROW(C::PentaxHuffmanCodec(&st.s, bad, v), FF::FileFormatError);
}

// The byte-wise Pentax row reader the windowed one replaced: GetChar per byte, the tree walked
// bit by bit; a row ends at the sample whose bits run past the data or whose category is
// above 16.
struct BytewisePentaxRows {
    FF::BaseReadWrite& s;
    std::unique_ptr<FF::HuffmanNode> tree;
    C::RawBitReader bits;
    std::uint32_t rowCounter = 0;
    std::uint16_t vpred[2][2] = {};

    BytewisePentaxRows(FF::BaseReadWrite& stream, std::vector<unsigned char> counts, const std::vector<unsigned char>& values)
        : s(stream), tree(FF::HuffmanNode::BuildTree(counts.data(), values.data(), values.size()))
    {
    }
    void Reset() { bits.Clear(); }
    int DecodeRow(unsigned short* row, int n)
    {
        if (n < 1) {
            ++rowCounter;
            return n;
        }
        std::uint16_t hpred[2] = {};
        int x = 0;
        try {
            for (; x < n; ++x) {
                const unsigned len = bits.Symbol(s, tree.get());
                if (len > 16) throw FF::FileFormatError(FF::FormatText("Damaged file!"));
                const int diff = bits.Difference(s, len);
                if (x < 2) {
                    std::uint16_t& v = vpred[rowCounter & 1][x];
                    v = static_cast<std::uint16_t>(v + diff);
                    hpred[x] = v;
                } else {
                    hpred[x & 1] = static_cast<std::uint16_t>(hpred[x & 1] + diff);
                }
                row[x] = hpred[x & 1];
            }
        } catch (const FF::FileFormatError&) {
            return x;
        }
        ++rowCounter;
        return n;
    }
};

// Both readers over the same bytes, row by row as the mosaic reader calls them (seeking to
// `strips` offsets with a reset before each part): the same count and samples for every row up
// to and including the first short one. Returns the rows decoded whole.
int expectSamePentaxRows(const std::vector<unsigned char>& bytes, const std::vector<unsigned char>& counts,
                         const std::vector<unsigned char>& values, int width, int rows,
                         const std::vector<unsigned>& strips = {0})
{
    Stream a(bytes), b(bytes);
    std::vector<unsigned char> c = counts, v = values;
    C::PentaxHuffmanCodec fast(&a.s, c, v);
    BytewisePentaxRows ref(b.s, counts, values);
    // Rows a canary past the width: neither reader writes past n.
    std::vector<unsigned short> got(size_t(width) + 1, 0xBEEF), want(size_t(width) + 1, 0xBEEF);
    const int perStrip = (rows + int(strips.size()) - 1) / int(strips.size());
    for (int r = 0; r < rows; ++r) {
        if (r % perStrip == 0) {
            const unsigned offset = strips[size_t(r / perStrip)];
            EXPECT_TRUE(a.s.Seek(offset));
            EXPECT_TRUE(b.s.Seek(offset));
            fast.Reset();
            ref.Reset();
        }
        const int n = fast.DecodeRow(got.data(), width);
        const int m = ref.DecodeRow(want.data(), width);
        EXPECT_EQ(n, m) << "row " << r << " width " << width;
        EXPECT_EQ(got, want) << "row " << r << " width " << width;
        if (n != m || got != want || n < width) return r;
    }
    return rows;
}

TEST(MakerRaw, PentaxWindowedRowsMatchTheBytewiseReader)
{
    // A camera-like table of 13 categories (codes of 2..10 bits), and one whose codes run to 16
    // bits (past the lookup table) over categories up to 16, leaves the code space's upper half
    // empty (a 1 first is a missing branch, category 0) and holds a category of 17.
    struct Table {
        std::vector<unsigned char> counts, values;
    };
    const Table tables[] = {
        {{0, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, {3, 4, 2, 5, 1, 6, 0, 7, 8, 9, 10, 11, 12}},
        {{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3}, {2, 3, 1, 4, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3}, {2, 3, 1, 4, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 16}},
    };
    std::mt19937 rng(41);
    for (int t = 0; t < 3; ++t) {
        const Table& table = tables[t];
        const Codes codes(table.counts.data(), table.values.data());
        for (int width : {1, 63, 64, 65, 6000}) {
            const int rows = width == 6000 ? 12 : 6;
            SCOPED_TRACE(testing::Message() << "table " << t << " width " << width);
            // Textured rows: a gradient with grain, and for the long table full 16-bit noise
            // (differences of category 16).
            std::vector<std::vector<int>> image(size_t(rows), std::vector<int>(static_cast<size_t>(width), 0));
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x)
                    image[size_t(y)][size_t(x)] = t == 0 ? int(128 + (x * 3 + y * 5) % 3000 + rng() % 40)
                                                         : int((x % 7 == 0 ? rng() % 65536 : 2000 + rng() % 300));
            if (t != 2) {
                const std::vector<unsigned char> coded = encodeVerticalHorizontal(image, codes);
                // Whole: every row decodes (more than one read block for the large width).
                EXPECT_EQ(expectSamePentaxRows(coded, table.counts, table.values, width, rows), rows);
                // Truncated inside the data, at byte and odd positions: the same short row.
                for (size_t cut : {coded.size() - 1, coded.size() / 2 + 1, size_t(3), size_t(1)}) {
                    std::vector<unsigned char> part(coded.begin(), coded.begin() + long(std::min(cut, coded.size())));
                    EXPECT_LT(expectSamePentaxRows(part, table.counts, table.values, width, rows), rows) << cut;
                }
                // Two strips, the second a seek back to the start after a reset.
                std::vector<unsigned char> twice = coded;
                twice.insert(twice.end(), coded.begin(), coded.end());
                expectSamePentaxRows(twice, table.counts, table.values, width, 2 * rows, {0, unsigned(coded.size())});
            }
            // Damaged data: random bytes end rows at missing branches, categories above 16 and
            // the end of the data alike.
            for (unsigned seed = 0; seed < 4; ++seed)
                expectSamePentaxRows(randomBytes(size_t(width) * 3 + seed * 7, seed + unsigned(t) * 10), table.counts,
                                     table.values, width, rows);
        }
    }
    // No data at all: the first row ends at once.
    EXPECT_EQ(expectSamePentaxRows({}, tables[0].counts, tables[0].values, 64, 2), 0);
}

TEST(MakerRaw, SamsungBlocks)
{
    // One block of 16 in the first row: dir 0, lengths kept at 7; every sample is 128 plus its
    // 7-bit signed difference, the even offsets first.
    const int d[16] = {1, -1, 2, -2, 63, -64, 0, 5, -5, 7, 9, -9, 30, -30, 11, 12};
    std::string text = "0 00 00 00 00";
    for (int k : {0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15})
        for (int b = 6; b >= 0; --b) text += ((d[k] >> b) & 1) ? '1' : '0';
    auto bytes = bitsOf(text);
    bytes.resize(20, 0);
    for (unsigned short order : {0x4949, 0x4D4D}) {
        Stream st(order == 0x4949 ? RawTest::swapWords(bytes, 4) : bytes, order);
        C::SamsungCodec codec(&st.s);
        unsigned short row[16];
        ASSERT_EQ(codec.DecodeRow(row, 16), 16);
        for (int k = 0; k < 16; ++k) {
            const int pred = 128;
            EXPECT_EQ(row[k], pred + d[k]) << k;
        }
        EXPECT_EQ(codec.DecodeRow(row, 16), 0);  // the data has ended
    }

    // The block codec with prediction modes: options 0, a magnitude code 1 (mag -2), mode bit
    // 1 (mode 7 kept), length bit 1 (lengths kept at 0): every sample is initial - 2; code 2
    // gives initial + 2, code 3 a 12-bit magnitude.
    for (const auto& [code, mag] : std::vector<std::pair<std::string, int>>{{"01", -2}, {"10", 2}, {"11 000000000101", 5}}) {
        std::vector<unsigned char> header(9, 0);
        header.push_back(0);                                   // options
        for (unsigned v : {0u, 1000u, 0u}) {                   // words: ignored, initial, ignored
            header.push_back(static_cast<unsigned char>(v));
            header.push_back(static_cast<unsigned char>(v >> 8));
        }
        auto data = bitsOf(code + " 1 1");
        data.resize(16, 0);
        data = RawTest::swapWords(data, 4);
        header.insert(header.end(), data.begin(), data.end());
        Stream st(header);
        C::SamsungCodec5 codec(&st.s);
        codec.Reset();
        unsigned short row[16];
        ASSERT_EQ(codec.DecodeRow(row, 16), 16) << code;
        for (int k = 0; k < 16; ++k) EXPECT_EQ(row[k], 1000 + mag) << code << " " << k;
        EXPECT_EQ(st.s.Position(), 32);
    }
}

// Lengths that climb by one a block reach 32 bits, whose differences span the whole of 32 bits:
// each sample is its prediction plus the scaled difference, taken modulo 2^16 (no overflow on
// the way, whatever the magnitude).
TEST(MakerRaw, SamsungBlocksOfThirtyTwoBitDifferences)
{
    auto bits = [](std::string& text, std::uint64_t v, int n) {
        for (int b = n - 1; b >= 0; --b) text += ((v >> b) & 1) ? '1' : '0';
    };
    const int blocks = 26;  // lengths 8, 9, ... 32 in blocks 0 to 24 and kept at 32 in block 25
    const int n = 16 * blocks;
    const std::uint32_t wide[3] = {0x80000001u, 0x7FFFFFFFu, 0xFFFFFFFFu};
    auto diff = [&](int block, int k) -> std::uint64_t { return block >= 24 ? wide[(block + k) % 3] : 0; };
    auto signedOf = [](std::uint64_t v, int L) -> std::int64_t {
        if (L == 32) return std::int32_t(std::uint32_t(v));
        return L > 0 && ((v >> (L - 1)) & 1) ? std::int64_t(v) - (std::int64_t(1) << L) : std::int64_t(v);
    };
    // The codec of compression 32773: options 0, magnitude 4095 every 64 samples, mode 7 kept,
    // the four lengths raised by one each block (code 1), until the last block keeps them.
    {
        std::string text;
        const int mag = 4095;
        for (int b = 0; b < blocks; ++b) {
            if ((b * 16) % 64 == 0) text += "11", bits(text, mag, 12);
            text += "1";
            if (b < 25) text += "0 01 01 01 01";
            else text += "1";
            const int L = std::min(8 + b, 32);
            for (int pass = 0; pass < 2; ++pass)
                for (int q = pass; q < 16; q += 2) bits(text, diff(b, q), L);
        }
        std::vector<unsigned char> header(9, 0);
        header.push_back(0);
        for (unsigned v : {0u, 1000u, 0u}) header.push_back(static_cast<unsigned char>(v)), header.push_back(static_cast<unsigned char>(v >> 8));
        auto data = bitsOf(text);
        data.resize((data.size() + 3) / 4 * 4 + 8, 0);
        data = RawTest::swapWords(data, 4);
        header.insert(header.end(), data.begin(), data.end());
        Stream st(header);
        C::SamsungCodec5 codec(&st.s);
        codec.Reset();
        std::vector<unsigned short> row(size_t(n), 0);
        ASSERT_EQ(codec.DecodeRow(row.data(), n), n);
        std::vector<unsigned short> expected(static_cast<size_t>(n));
        for (int b = 0; b < blocks; ++b) {
            const int L = std::min(8 + b, 32);
            for (int pass = 0; pass < 2; ++pass)
                for (int q = pass; q < 16; q += 2) {
                    const int x = b * 16 + q;
                    const std::int64_t pred = b > 0 ? expected[size_t(b * 16 - 2 + (x & 1))] : 1000;
                    expected[size_t(x)] =
                        static_cast<unsigned short>((pred + mag + signedOf(diff(b, q), L) * (2 * mag + 1)) & 0xFFFF);
                }
        }
        EXPECT_EQ(row, expected);
    }
    // The codec of compression 32768: direction 0, every length raised by one (op 1) a block.
    {
        std::string text;
        for (int b = 0; b < blocks; ++b) {
            text += "0";
            text += b < 25 ? "01 01 01 01" : "00 00 00 00";
            const int L = std::min(8 + b, 32);
            for (int step = 0; step < 16; ++step) {
                const int k = step < 8 ? 2 * step : 2 * (step - 8) + 1;
                bits(text, diff(b, k), L);
            }
        }
        auto data = bitsOf(text);
        data.resize((data.size() + 3) / 4 * 4 + 8, 0);
        Stream st(RawTest::swapWords(data, 4));
        C::SamsungCodec codec(&st.s);
        std::vector<unsigned short> row(size_t(n), 0);
        ASSERT_EQ(codec.DecodeRow(row.data(), n), n);
        std::vector<unsigned short> expected(static_cast<size_t>(n));
        for (int b = 0; b < blocks; ++b) {
            const int L = std::min(8 + b, 32);
            for (int step = 0; step < 16; ++step) {
                const int k = step < 8 ? 2 * step : 2 * (step - 8) + 1;
                const std::int64_t pred = b > 0 ? expected[size_t(b * 16 - ((k & 1) ? 1 : 2))] : 128;
                expected[size_t(b * 16 + k)] = static_cast<unsigned short>((pred + signedOf(diff(b, k), L)) & 0xFFFF);
            }
        }
        EXPECT_EQ(row, expected);
    }
}

TEST(MakerRaw, SonyHuffmanOrderAndEightBitBlocks)
{
    // The Sony table, walked with inverted bits.
    const unsigned char counts[16] = {0, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0};
    const unsigned char symbols[18] = {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    const Codes codes(counts, symbols);
    for (int n : {4, 5}) {
        std::vector<unsigned char> out;
        RawTest::BitWriter w{out};
        w.stuffing = false;
        // Positions 0, 2, (4,) 1, 3: the running sum takes 10, 30, 25, 1000, 999.
        const int sums[5] = {10, 30, 25, 1000, 999};
        int prev = 0;
        for (int i = 0; i < n; ++i) {
            putDifference(w, codes, sums[i] - prev, true);
            prev = sums[i];
        }
        w.flush(0);
        Stream st(out);
        C::SonyHuffmanCodec codec(&st.s);
        std::vector<unsigned short> row(size_t(n), 0x5555);
        ASSERT_EQ(codec.DecodeRow(row.data(), n), n);
        if (n == 4) {
            EXPECT_EQ(row, (std::vector<unsigned short>{10, 25, 30, 1000}));
        } else {
            // Odd lengths fill only the even positions.
            EXPECT_EQ(row, (std::vector<unsigned short>{10, 0x5555, 30, 0x5555, 25}));
        }
    }

    // Sony8Bit with the identity curve: two blocks fill the even, then the odd columns of 32.
    std::vector<unsigned> noPoints;
    std::vector<unsigned char> bytes;
    unsigned long long acc = 0;
    unsigned nbits = 0;
    auto put = [&](unsigned v, unsigned k) {
        acc |= (unsigned long long)v << nbits;
        nbits += k;
        while (nbits >= 8) {
            bytes.push_back(static_cast<unsigned char>(acc));
            acc >>= 8;
            nbits -= 8;
        }
    };
    std::vector<unsigned> expect(32);
    for (int blk = 0; blk < 2; ++blk) {
        const unsigned max = blk ? 1500 : 700, min = blk ? 200 : 650, imax = 3, imin = 9;
        const unsigned sh = max - min < 128 ? 0 : max - min < 256 ? 1 : max - min < 512 ? 2 : max - min < 1024 ? 3 : 4;
        put(max, 11);
        put(min, 11);
        put(imax, 4);
        put(imin, 4);
        for (unsigned i = 0; i < 16; ++i) {
            unsigned value;
            if (i == imax) value = max;
            else if (i == imin) value = min;
            else {
                const unsigned v = (i * 17 + unsigned(blk) * 5) & 0x7F;
                put(v, 7);
                value = std::min((v << sh) + min, 2047u);
            }
            expect[2 * i + unsigned(blk)] = value;
        }
    }
    while (nbits) put(0, 1);
    Stream st(bytes);
    C::Sony8Bit codec(&st.s, noPoints);
    std::vector<unsigned short> row(32, 0);
    ASSERT_EQ(codec.DecodeRow(row.data(), 32), 32);
    EXPECT_EQ(std::vector<unsigned>(row.begin(), row.end()), expect);
    std::vector<unsigned short> small(30, 9);
    EXPECT_EQ(codec.DecodeRow(small.data(), 30), 30);
    EXPECT_EQ(small[0], 9);
    EXPECT_EQ(codec.DecodeRow(row.data(), 32), 0);  // no data left: no complete block
}

}  // namespace CameraRawTestLocal

namespace CameraRawTestLocal {

TEST(CanonRaw, CrwTableArgumentsAboveTwoUseTheLastSet)
{
    std::vector<unsigned char> data(400);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 53 + 7);
    std::vector<std::vector<unsigned short>> rows;
    for (unsigned table : {2u, 7u, 1u}) {
        Stream st(data);
        C::CRWHuffmanCodec codec(&st.s, 64, table);
        std::vector<unsigned short> row(128);
        EXPECT_EQ(codec.DecodeRow(row.data(), 128), 128);
        rows.push_back(row);
    }
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_NE(rows[0], rows[2]);
}

TEST(CameraRaw, NikonSplitRowSwitchesToTheNextTable)
{
    // Table 0 codes "00" as category 5; after the split row table 1 codes "00" as 0x39 (a
    // length of 9 with 3 bits dropped). The same bits decode differently from the split on.
    std::vector<unsigned short> curve(70000);
    for (size_t i = 0; i < curve.size(); ++i) curve[i] = static_cast<unsigned short>(i);
    unsigned short vp[4] = {0, 0, 1000, 1000};
    const std::string code = "00 10101";  // table 0: +21; table 1: 6 bits 101010 with 3 dropped
    Stream st(bitsOf(code + code + code, 0));
    C::NikonHuffmanCodec codec(&st.s, 0, 1, vp, curve);
    unsigned short a = 0, b = 0;
    ASSERT_EQ(codec.DecodeRow(&a, 1), 1);
    EXPECT_EQ(a, 1021);
    ASSERT_EQ(codec.DecodeRow(&b, 1), 1);
    EXPECT_EQ(b, 340);  // ((101010b x 2 + 1) << 3) >> 1 from the vertical predictor 0
}

TEST(MakerRaw, SonyCurveFromSixPoints)
{
    // Points 0, 4, 6, 8, 10, 12: steps of 1, 2, 4, 8 and 16 after the first entry 0.
    std::vector<unsigned> points = {0, 4, 6, 8, 10, 12};
    std::vector<unsigned char> bytes(32, 0);
    // One block: max 8, min 0, imax 0, imin 1: sample 0 is curve[16] >> 1, sample 1 curve[0] >> 1;
    // the others read 7-bit values of 0: curve[0] >> 1.
    bytes[0] = 8;
    bytes[3] = 1 << 2;  // imax 0 in bits 22-25, imin 1 in bits 26-29
    Stream st(bytes);
    C::Sony8Bit codec(&st.s, points);
    std::vector<unsigned short> row(32, 0xFFFF);
    ASSERT_EQ(codec.DecodeRow(row.data(), 31), 31);
    // curve: 0,1,2,3,4, 6,8, 12,16, 24,32, 48,64; entries past the end repeat the last: 64.
    EXPECT_EQ(row[0], 64 >> 1);
    EXPECT_EQ(row[2], 0);
    EXPECT_EQ(row[4], 0);
}

}  // namespace CameraRawTestLocal
