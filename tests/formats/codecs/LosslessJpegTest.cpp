// The lossless JPEG strip and tile codecs against streams written by an encoder built from the
// JPEG standard's definition (every predictor, 1 to 4 components, precisions 2 to 16, point
// transforms) and against LibRaw reading the same streams inside a DNG file; damaged headers and
// data are refused without reading past any buffer.
#include <random>

#include <QBuffer>

#include <gtest/gtest.h>

#ifdef NEMRO_HAVE_LIBRAW
#include <libraw/libraw.h>
#endif

#include "CodecTestSupport.h"
#include "RawTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/LosslessJpegCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

// File-local helpers and the tests in one named namespace: the test programs are also built as
// unity batches.
namespace LosslessJpegTestLocal {


RawTest::LosslessJpeg randomFrame(unsigned w, unsigned h, unsigned comps, unsigned precision, unsigned predictor, unsigned seed,
                                  unsigned pt = 0)
{
    RawTest::LosslessJpeg j;
    j.width = w;
    j.height = h;
    j.components = comps;
    j.precision = precision;
    j.predictor = predictor;
    j.pointTransform = pt;
    j.tablePerComponent = seed & 1;
    std::mt19937 rng(seed);
    const unsigned top = 1u << (precision - pt);
    j.samples.resize(size_t(w) * h * comps);
    // Smooth ramps with noise and a few jumps from one end of the range to the other, so that
    // small and the largest categories occur.
    for (size_t i = 0; i < j.samples.size(); ++i) {
        const unsigned kind = rng() % 16;
        j.samples[i] = kind == 0 ? 0 : kind == 1 ? top - 1 : (unsigned(i * 7) + rng() % 9) % top;
    }
    return j;
}

std::vector<unsigned short> decodeTile(const std::vector<unsigned char>& stream, size_t n, bool dng10 = false, int* got = nullptr)
{
    Memory m(bytesOf(stream));
    FF::BaseReadWrite s(&m.device, 0x4949);
    auto codec = std::make_shared<C::TileJpegCodec>(&s, dng10);
    s.SetCodec(codec);
    codec->Reset();
    std::vector<unsigned short> out(n, 0xBEEF);
    const int r = s.ReadDecoded(out.data(), unsigned(n));
    if (got) *got = r;
    return out;
}

std::vector<unsigned> widen(const std::vector<unsigned short>& v) { return std::vector<unsigned>(v.begin(), v.end()); }


TEST(LosslessJpeg, TilesAndStripsDecodeEveryPredictorSizeAndPrecision)
{
    struct Case {
        unsigned w, h, comps, precision, pt;
    };
    const Case cases[] = {{1, 1, 1, 16, 0}, {63, 5, 2, 14, 0}, {64, 64, 1, 12, 0}, {65, 3, 3, 16, 0},
                          {7, 65, 4, 8, 0}, {33, 9, 2, 16, 2}, {5, 4, 1, 2, 0},   {17, 2, 6, 10, 0}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        for (unsigned predictor = 1; predictor <= 7; ++predictor, ++seed) {
            const auto frame = randomFrame(c.w, c.h, c.comps, c.precision, predictor, seed, c.pt);
            const auto stream = RawTest::encodeLossless(frame);
            const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.comps) +
                                     " P" + std::to_string(c.precision) + " psv" + std::to_string(predictor);
            int got = 0;
            const auto tile = decodeTile(stream, frame.samples.size(), false, &got);
            ASSERT_EQ(got, int(frame.samples.size())) << what;
            ASSERT_EQ(widen(tile), frame.samples) << what;

            // The strip codec hands out the same sequence in pieces that do not follow the rows.
            Memory m(bytesOf(stream));
            FF::BaseReadWrite s(&m.device, 0x4D4D);
            auto strip = std::make_shared<C::StripJpegCodec>(&s, false);
            s.SetCodec(strip);
            strip->Reset();
            EXPECT_EQ(s.ByteOrder(), 0x4D4D);
            std::vector<unsigned> all;
            const unsigned piece = 1 + (seed % 5) * 13;
            while (all.size() < frame.samples.size()) {
                const unsigned n = unsigned(std::min<size_t>(piece, frame.samples.size() - all.size()));
                std::vector<unsigned short> part(n);
                ASSERT_EQ(s.ReadDecoded(part.data(), n), int(n)) << what;
                all.insert(all.end(), part.begin(), part.end());
            }
            ASSERT_EQ(all, frame.samples) << what;
        }
    }
}

TEST(LosslessJpeg, EightBitRowsTakeTheLowByte)
{
    const auto frame = randomFrame(9, 4, 2, 12, 4, 77);
    const auto stream = RawTest::encodeLossless(frame);
    Memory m(bytesOf(stream));
    FF::BaseReadWrite s(&m.device, 0x4949);
    auto codec = std::make_shared<C::TileJpegCodec>(&s, false);
    s.SetCodec(codec);
    codec->Reset();
    std::vector<unsigned char> out(frame.samples.size());
    ASSERT_EQ(s.ReadDecoded(out.data(), unsigned(out.size())), int(out.size()));
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], frame.samples[i] & 0xFF) << i;
}

TEST(LosslessJpeg, CategorySixteenFollowsTheVersionFlag)
{
    // Jumps of 32768 between neighbours give differences of category 16.
    RawTest::LosslessJpeg j;
    j.width = 6;
    j.height = 2;
    j.precision = 16;
    j.samples = {0, 32768, 0, 32768, 65535, 32767, 32768, 0, 32768, 0, 1, 32769};
    for (bool dng10 : {false, true}) {
        j.dng10 = dng10;
        const auto stream = RawTest::encodeLossless(j);
        EXPECT_EQ(widen(decodeTile(stream, j.samples.size(), dng10)), j.samples) << dng10;
        // Read with the other convention the stream comes out different.
        EXPECT_NE(widen(decodeTile(stream, j.samples.size(), !dng10)), j.samples) << dng10;
    }
}

TEST(LosslessJpeg, SecondStreamStartsWithFreshPredictors)
{
    const auto a = randomFrame(10, 3, 2, 14, 1, 5);
    const auto b = randomFrame(10, 3, 2, 14, 6, 6);
    auto sa = RawTest::encodeLossless(a), sb = RawTest::encodeLossless(b);
    std::vector<unsigned char> both = sa;
    both.insert(both.end(), sb.begin(), sb.end());
    Memory m(bytesOf(both));
    FF::BaseReadWrite s(&m.device, 0x4949);
    auto codec = std::make_shared<C::StripJpegCodec>(&s, false);
    s.SetCodec(codec);
    for (const auto* f : {&a, &b}) {
        s.Seek(f == &a ? 0 : sa.size());
        codec->Reset();
        ASSERT_TRUE(codec->HeaderRead());
        std::vector<unsigned short> out(f->samples.size());
        ASSERT_EQ(s.ReadDecoded(out.data(), unsigned(out.size())), int(out.size()));
        EXPECT_EQ(widen(out), f->samples);
    }
}

TEST(LosslessJpeg, HeaderTablesAndFrameValues)
{
    auto frame = randomFrame(4, 2, 2, 16, 1, 8, 2);
    frame.tablePerComponent = true;
    const auto stream = RawTest::encodeLossless(frame);
    Memory m(bytesOf(stream));
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::TileJpegCodec codec(&s, false);
    codec.Reset();
    EXPECT_TRUE(codec.HeaderRead());
    EXPECT_EQ(codec.Width(), 4u);
    EXPECT_EQ(codec.Height(), 2u);
    EXPECT_EQ(codec.Components(), 2u);
    EXPECT_EQ(codec.Precision(), 14u);
    EXPECT_EQ(codec.Predictor(), 1u);
    EXPECT_EQ(s.ByteOrder(), 0x4949);
    // Row 0 starts from 2^13 (precision 16 less the point transform 2).
    const unsigned short* row = codec.ReadJpegRow(0);
    EXPECT_EQ(row[0], frame.samples[0]);
}

// A frame whose first component is subsampled 2x1 carries two luma samples per pixel: four
// samples (Y Y Cb Cr); the second luma sample is predicted from the first, the first from the
// last luma sample to its left; luma uses the first table, chroma the second.
TEST(LosslessJpeg, SubsampledLumaIsPredictedFromTheRunningLuma)
{
    // Table 0: category 0 = "0", category 1 = "10", category 2 = "11"; table 1: 0 = "0", 3 = "1".
    std::vector<unsigned char> s = {0xFF, 0xD8};
    auto add = [&](std::initializer_list<int> v) {
        for (int b : v) s.push_back(static_cast<unsigned char>(b));
    };
    add({0xFF, 0xC4, 0, 22, 0x00});
    add({1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    add({0, 1, 2});
    add({0xFF, 0xC4, 0, 21, 0x01});
    add({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    add({0, 3});
    add({0xFF, 0xC3, 0, 17, 8, 0, 1, 0, 2, 3, 1, 0x21, 0, 2, 0x11, 0, 3, 0x11, 0});
    add({0xFF, 0xDA, 0, 12, 3, 1, 0x00, 2, 0x11, 3, 0x11, 1, 0, 0});
    // Pixel 0: Y1 +1 (10 1), Y2 +2 (11 10), Cb 0 (0), Cr +4 (1 100).
    // Pixel 1: Y1 -1 (10 0), Y2 0 (0), Cb +7 (1 111), Cr 0 (0).
    // Bits: 101 1110 0 1100 | 100 0 1111 0 -> 10111100 11001000 11110 + padding 111.
    add({0xBC, 0xC8, 0xF7, 0xFF, 0xD9});
    const std::vector<unsigned> expect = {129, 131, 128, 132, 130, 130, 135, 132};
    int got = 0;
    EXPECT_EQ(widen(decodeTile(s, 8, false, &got)), expect);
    EXPECT_EQ(got, 8);
}

TEST(LosslessJpeg, DamagedHeadersAreRefused)
{
    const auto good = RawTest::encodeLossless(randomFrame(8, 2, 2, 12, 1, 3));
    auto find = [&](const std::vector<unsigned char>& v, unsigned marker) {
        for (size_t i = 0; i + 1 < v.size(); ++i)
            if (v[i] == 0xFF && v[i + 1] == (marker & 0xFF)) return i;
        return size_t(0);
    };
    auto resetOf = [](const std::vector<unsigned char>& v, bool* header) {
        Memory m(bytesOf(v));
        FF::BaseReadWrite s(&m.device, 0x4949);
        C::StripJpegCodec codec(&s, false);
        try {
            codec.Reset();
        } catch (const FF::FileFormatError& e) {
            *header = codec.HeaderRead();
            return e.Message().toStdString();
        }
        *header = codec.HeaderRead();
        std::vector<unsigned short> row(64);
        // A codec without a frame gives empty rows.
        if (!*header) {
            EXPECT_EQ(codec.DecodeRow(row.data(), 64), 0);
        }
        return std::string();
    };
    bool header = false;
    EXPECT_EQ(resetOf(good, &header), "");
    EXPECT_TRUE(header);

    struct Damage {
        const char* what;
        std::vector<unsigned char> bytes;
        std::string error;
    };
    std::vector<Damage> cases;
    {
        auto v = good;
        v[0] = 0x00;
        cases.push_back({"no SOI", v, ""});
    }
    {
        auto v = good;
        const size_t dht = find(v, 0xFFC4);
        v[dht + 3] = 19;
        cases.push_back({"DHT length 19", v, ""});
        v[dht + 3] = 84;
        cases.push_back({"DHT length 84", v, ""});
    }
    {
        // Three codes of length 1: no tree.
        auto v = good;
        const size_t dht = find(v, 0xFFC4);
        v[dht + 5] = 3;
        cases.push_back({"over-filled table", v, "Damaged file!"});
    }
    {
        auto v = good;
        const size_t sof = find(v, 0xFFC3);
        v[sof + 9] = 7;  // Nf
        cases.push_back({"seven components", v, "Damaged file!"});
        v[sof + 9] = 3;
        v[sof + 11] = 0x22;  // 2x2 luma: three extra samples, six in all
        cases.push_back({"3 + 3 components", v, ""});
        v[sof + 9] = 4;
        cases.push_back({"4 + 3 components", v, "Damaged file!"});
        v[sof + 9] = 0;
        v[sof + 11] = 0x11;
        cases.push_back({"no component", v, "Damaged file!"});
    }
    {
        auto v = good;
        const size_t sof = find(v, 0xFFC3);
        v[sof + 3] = 9;
        cases.push_back({"SOF3 of 9 bytes", v, "Damaged file!"});
    }
    {
        auto v = good;
        const size_t sos = find(v, 0xFFDA);
        v[sos + 3] = 7;  // Ns = 2 needs 8 bytes of payload
        cases.push_back({"short SOS", v, "Damaged file!"});
        v[sos + 3] = 1;
        cases.push_back({"SOS length 1", v, "Damaged file!"});
    }
    {
        auto v = good;
        const size_t sos = find(v, 0xFFDA);
        v.resize(sos + 6);
        cases.push_back({"cut in the SOS", v, "Read error!"});
    }
    for (const Damage& d : cases) {
        bool h = true;
        EXPECT_EQ(resetOf(d.bytes, &h), d.error) << d.what;
        if (!d.error.empty()) {
            EXPECT_FALSE(h) << d.what;
        }
    }
}

TEST(LosslessJpeg, CutDataEndsTheRowsShortWithoutReadingPastIt)
{
    const auto frame = randomFrame(65, 64, 2, 16, 1, 11);
    const auto stream = RawTest::encodeLossless(frame);
    size_t data = 0;
    for (size_t i = 0; i + 3 < stream.size(); ++i)
        if (stream[i] == 0xFF && stream[i + 1] == 0xDA) {
            data = i + 2 + size_t(stream[i + 2] << 8 | stream[i + 3]);
            break;
        }
    ASSERT_GT(data, 0u);
    for (size_t keep : {data + 3, stream.size() / 3, stream.size() - 40}) {
        std::vector<unsigned char> cut(stream.begin(), stream.begin() + long(keep));
        int got = -1;
        const auto out = decodeTile(cut, frame.samples.size(), false, &got);
        ASSERT_GE(got, 0);
        ASSERT_LT(got, int(frame.samples.size())) << keep;
        EXPECT_EQ(got % int(65 * 2), 0);
        for (int i = 0; i < got; ++i) ASSERT_EQ(out[size_t(i)], frame.samples[size_t(i)]);
        // Nothing past the rows delivered is written.
        for (size_t i = size_t(got); i < out.size(); ++i) ASSERT_EQ(out[i], 0xBEEF);
    }
}

// A frame of fewer rows than its tile or strip fills only its rows: the tile codec returns the
// frame's samples (short of the tile, which the reader refuses) instead of the whole tile, and
// the strip codec ends at the frame's last row instead of decoding the bytes after the frame
// (here the next strip's) as rows.
TEST(LosslessJpeg, FramesOfFewerRowsThanTheirUnitEndShort)
{
    for (unsigned rows : {1u, 40u, 63u}) {
        SCOPED_TRACE(rows);
        const auto frame = randomFrame(65, rows, 1, 12, 1, rows);
        const auto stream = RawTest::encodeLossless(frame);
        const size_t unit = size_t(65) * 64;
        int got = -1;
        const auto tile = decodeTile(stream, unit, false, &got);
        EXPECT_EQ(got, int(frame.samples.size()));
        for (size_t i = 0; i < frame.samples.size(); ++i) ASSERT_EQ(tile[i], frame.samples[i]);

        std::vector<unsigned char> followed = stream;
        const auto next = RawTest::encodeLossless(randomFrame(65, 64, 1, 12, 1, 99));
        followed.insert(followed.end(), next.begin(), next.end());
        Memory m(bytesOf(followed));
        FF::BaseReadWrite s(&m.device, 0x4949);
        auto codec = std::make_shared<C::StripJpegCodec>(&s, false);
        s.SetCodec(codec);
        codec->Reset();
        std::vector<unsigned short> row(65);
        for (unsigned r = 0; r < rows; ++r) {
            ASSERT_EQ(s.ReadDecoded(row.data(), 65u), 65);
            for (size_t x = 0; x < 65; ++x) ASSERT_EQ(row[x], frame.samples[r * 65 + x]);
        }
        EXPECT_EQ(s.ReadDecoded(row.data(), 65u), 0) << "no row after the frame's last";
        // Whole: every row asked for, and the frame's exact samples in one call.
        s.Seek(0);
        codec->Reset();
        std::vector<unsigned short> all(frame.samples.size());
        EXPECT_EQ(s.ReadDecoded(all.data(), unsigned(all.size())), int(all.size()));
    }
}

#ifdef NEMRO_HAVE_LIBRAW
// LibRaw reads the same streams inside a DNG file (one tile or one strip, two components of half
// the image width, as cameras write them) as the outside reference.
TEST(LosslessJpeg, DecodesLikeLibRaw)
{
    struct Case {
        unsigned w, h, precision, predictor;
        bool tiled;
    };
    const Case cases[] = {{64, 64, 16, 1, true}, {130, 65, 14, 1, false}, {126, 33, 12, 6, true}, {22, 22, 16, 1, true},
                          {64, 63, 16, 4, false}, {98, 23, 15, 7, true}};
    unsigned seed = 100;
    for (const Case& c : cases) {
        const auto frame = randomFrame(c.w / 2, c.h, 2, c.precision, c.predictor, ++seed);
        const auto stream = RawTest::encodeLossless(frame);
        const auto dng = RawTest::dngAroundJpeg(stream, c.w, c.h, c.tiled, c.precision);
        LibRaw raw;
        ASSERT_EQ(raw.open_buffer(const_cast<unsigned char*>(dng.data()), dng.size()), LIBRAW_SUCCESS) << c.w << "x" << c.h;
        ASSERT_EQ(raw.unpack(), LIBRAW_SUCCESS);
        ASSERT_EQ(raw.imgdata.sizes.raw_width, c.w);
        ASSERT_EQ(raw.imgdata.sizes.raw_height, c.h);
        const unsigned short* ref = raw.imgdata.rawdata.raw_image;
        ASSERT_NE(ref, nullptr);
        const size_t pitch = raw.imgdata.sizes.raw_pitch / 2;

        Memory m(bytesOf(stream));
        FF::BaseReadWrite s(&m.device, 0x4949);
        std::vector<unsigned short> ours(size_t(c.w) * c.h);
        if (c.tiled) {
            auto codec = std::make_shared<C::TileJpegCodec>(&s, false);
            s.SetCodec(codec);
            codec->Reset();
            ASSERT_EQ(s.ReadDecoded(ours.data(), unsigned(ours.size())), int(ours.size()));
        } else {
            auto codec = std::make_shared<C::StripJpegCodec>(&s, false);
            s.SetCodec(codec);
            codec->Reset();
            for (unsigned y = 0; y < c.h; ++y) ASSERT_EQ(s.ReadDecoded(ours.data() + size_t(y) * c.w, c.w), int(c.w));
        }
        for (unsigned y = 0; y < c.h; ++y)
            for (unsigned x = 0; x < c.w; ++x)
                ASSERT_EQ(ours[size_t(y) * c.w + x], ref[y * pitch + x]) << c.w << "x" << c.h << " at " << x << "," << y;
    }
}
#endif

}  // namespace LosslessJpegTestLocal
