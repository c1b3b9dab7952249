// The PEF reader on files written by PefWriter.h: raw samples of every codec and byte order
// against the samples written and against dcraw and LibRaw (unprocessed_raw), strips, margins,
// the metadata the maker note and the EXIF directory give, the maker-note forms and their damage,
// and the refusals of damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <QBuffer>

#include "DngTestUtil.h"
#include "PefWriter.h"
#include "formats/base/FileFormatError.h"
#include "formats/raw/PefFileStruct.h"

using namespace Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace PefReaderTestLocal {

std::vector<uint16_t> scene(uint32_t w, uint32_t h, uint32_t bits, uint32_t seed = 1)
{
    std::vector<uint16_t> s(size_t(w) * h);
    const uint32_t max = (1u << bits) - 1;
    uint32_t r = seed * 2654435761u;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            r = r * 1103515245u + 12345u;
            // A smooth ramp with noise, reaching both ends of the range.
            const uint32_t base = uint32_t((uint64_t(x + 2 * y) * max) / std::max(1u, w + 2 * h - 3));
            s[size_t(y) * w + x] = uint16_t(std::min<uint32_t>(max, base + ((r >> 16) & 63)));
        }
    if (!s.empty()) s[0] = uint16_t(max);
    return s;
}

struct Opened {
    QBuffer buffer;
    std::unique_ptr<PefFileStruct> pef;
    PContainerNode root;
    bool read = false;
};

std::unique_ptr<Opened> open(const QByteArray& bytes)
{
    auto o = std::make_unique<Opened>();
    o->buffer.setData(bytes);
    o->buffer.open(QIODevice::ReadOnly);
    o->pef = std::make_unique<PefFileStruct>(&o->buffer);
    o->read = o->pef->ReadMetaData(o->root);
    return o;
}

// The mosaic samples of the raw plane, row by row.
std::vector<double> rawSamples(const QByteArray& bytes, PefFileStruct** keep = nullptr)
{
    static std::unique_ptr<Opened> last;
    last = open(bytes);
    if (!last->read) return {};
    last->pef->SetCodec();
    DS::PixelPlane plane;
    last->pef->ReadImage(plane, nullptr);
    if (keep) *keep = last->pef.get();
    return DngTestUtil::mosaicSamples(plane);
}

std::vector<double> asDoubles(const std::vector<uint16_t>& s, uint32_t w, uint32_t x0, uint32_t y0, uint32_t cw,
                              uint32_t ch)
{
    std::vector<double> out;
    for (uint32_t y = y0; y < y0 + ch; ++y)
        for (uint32_t x = x0; x < x0 + cw; ++x) out.push_back(s[size_t(y) * w + x]);
    return out;
}

std::vector<double> pgmValues(const std::string& path)
{
    const DngTestUtil::Pnm p = DngTestUtil::readPnm(path);
    return p.v;
}

TEST(PefReader, RawSamplesOfEveryCodecAndByteOrderAgainstTheWrittenSamplesDcrawAndLibRaw)
{
    struct Case {
        uint32_t compression, bits, w, h;
        bool big;
        uint32_t rowsPerStrip;
    };
    const Case cases[] = {
        {65535, 12, 64, 48, true, 0},  {65535, 12, 65, 63, false, 0}, {65535, 14, 63, 65, true, 0},
        {65535, 12, 1, 1, true, 0},    {65535, 12, 2, 3, false, 0},   {32773, 12, 64, 48, true, 0},
        {32773, 12, 66, 63, false, 0}, {32773, 12, 64, 64, true, 16}, {32773, 12, 1, 1, true, 0},
        {1, 14, 64, 48, true, 0},      {1, 16, 65, 63, false, 0},     {1, 14, 63, 65, false, 7},
        {1, 12, 1, 1, true, 0},        {1, 16, 300, 200, true, 64},  {65535, 12, 300, 200, false, 0},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.compression) + "/" + std::to_string(c.bits) + "/" +
                                 std::to_string(c.w) + "x" + std::to_string(c.h) + (c.big ? "/MM" : "/II") + "/rps" +
                                 std::to_string(c.rowsPerStrip);
        PefWriter::Pef p;
        p.big = c.big;
        // dcraw reads an "AOC" note in the file's byte order.
        p.noteBig = c.big;
        p.width = c.w;
        p.height = c.h;
        p.bits = c.bits;
        p.compression = c.compression;
        p.rowsPerStrip = c.rowsPerStrip;
        p.model = "PENTAX K-S2";
        p.samples = scene(c.w, c.h, c.bits, c.w);
        const QByteArray bytes = PefWriter::Write(p);
        const std::vector<double> ours = rawSamples(bytes);
        const std::vector<double> written = asDoubles(p.samples, c.w, 0, 0, c.w, c.h);
        EXPECT_EQ(DngTestUtil::firstDifference(ours, written), -1) << name;
        // The outside decoders refuse frames under 22 pixels a side.
        if (c.w < 22 || c.h < 22) continue;
        const std::string path = DngTestUtil::tempPath("samples.pef");
        DngTestUtil::save(path, bytes);
        if (DngTestUtil::tool("dcraw")) {
            const std::string out = path + ".dcraw.pgm";
            ASSERT_EQ(std::system(("dcraw -D -4 -c '" + path + "' > '" + out + "' 2>/dev/null").c_str()), 0) << name;
            EXPECT_EQ(DngTestUtil::firstDifference(ours, pgmValues(out)), -1) << "dcraw " << name;
            std::remove(out.c_str());
        }
        if (DngTestUtil::tool("unprocessed_raw")) {
            ASSERT_EQ(std::system(("unprocessed_raw -q '" + path + "' >/dev/null 2>&1").c_str()), 0) << name;
            const std::string out = path + ".pgm";
            EXPECT_EQ(DngTestUtil::firstDifference(ours, pgmValues(out)), -1) << "LibRaw " << name;
            std::remove(out.c_str());
        }
        std::remove(path.c_str());
    }
}

TEST(PefReader, PixelsTakeTheirColourFromThePatternAndFillTheHistograms)
{
    PefWriter::Pef p;
    p.width = 4;
    p.height = 2;
    p.compression = 1;
    p.bits = 14;
    p.samples = {100, 4000, 101, 4001, 4002, 300, 4003, 301};
    p.model = "PENTAX TEST";
    auto o = open(PefWriter::Write(p));
    ASSERT_TRUE(o->read);
    o->pef->SetCodec();
    DS::PixelPlane plane;
    o->pef->ReadImage(plane, nullptr);
    const std::vector<double> rgb = DngTestUtil::planeValues(plane, {DS::Red, DS::Green, DS::Blue});
    const double expected[] = {100, 0, 0, 0, 4000, 0, 101, 0, 0, 0, 4001, 0,
                               0, 4002, 0, 0, 0, 300, 0, 4003, 0, 0, 0, 301};
    ASSERT_EQ(rgb.size(), std::size(expected));
    for (size_t i = 0; i < rgb.size(); ++i) EXPECT_EQ(rgb[i], expected[i]) << i;
    const auto& hist = o->pef->RawHistograms;
    ASSERT_EQ(hist.size(), 3u);
    EXPECT_EQ(hist[1][4000], 1u);
    EXPECT_EQ(hist[0][100], 1u);
    EXPECT_EQ(hist[2][301], 1u);
    // Eight pixels: red and blue estimates take a quarter (2), green a half (4).
    ASSERT_EQ(o->pef->BlackLevel.size(), 3u);
    EXPECT_EQ(o->pef->BlackLevel[0], 100);
    EXPECT_EQ(o->pef->BlackLevel[1], 4000);
    EXPECT_EQ(o->pef->BlackLevel[2], 300);
    EXPECT_EQ(o->pef->AutoNeutral.size(), 3u);
}

TEST(PefReader, MarginsByModelIdOrModelTextCropTheFrame)
{
    // K10D: right 40, bottom 8, under its model id or the CRC-32 of its model text.
    const uint32_t W = 200, H = 100;
    for (int byId = 0; byId < 2; ++byId) {
        PefWriter::Pef p;
        p.width = W;
        p.height = H;
        p.compression = 1;
        p.bits = 14;
        p.samples = scene(W, H, 14, 3);
        p.model = byId ? "PENTAX UNKNOWN" : "PENTAX K10D";
        if (byId) p.modelId = 76830;
        auto o = open(PefWriter::Write(p));
        ASSERT_TRUE(o->read);
        EXPECT_EQ(o->pef->imageWidth, W - 40);
        EXPECT_EQ(o->pef->imageHeight, H - 8);
        EXPECT_EQ(o->pef->ModelCrc, byId ? 76830u : 2831007031u);
    }
    // K-70: top 28, left 58, bottom 12: output (0, 0) is raw row 28, column 58, and the pattern
    // is shifted with the crop.
    PefWriter::Pef p;
    p.width = W;
    p.height = H;
    p.compression = 65535;
    p.samples = scene(W, H, 12, 5);
    p.model = "PENTAX K-70";
    const std::vector<double> ours = rawSamples(PefWriter::Write(p));
    EXPECT_EQ(DngTestUtil::firstDifference(ours, asDoubles(p.samples, W, 58, 28, W - 58, H - 28 - 12)), -1);
    auto o = open(PefWriter::Write(p));
    // RGGB shifted by (28, 58): even row, even column stays red.
    EXPECT_EQ(o->pef->CFAPattern.left(4), QByteArray("\x00\x01\x01\x02", 4));
    p.model = "PENTAX K-7";  // top 2, right 52, bottom 12
    p.cfa = QByteArray("\x01\x00\x02\x01", 4);
    auto k7 = open(PefWriter::Write(p));
    EXPECT_EQ(k7->pef->CFAPattern.left(4), QByteArray("\x01\x00\x02\x01", 4));
    p.model = "PENTAX K-5";  // left 10, right 32
    EXPECT_EQ(open(PefWriter::Write(p))->pef->imageWidth, W - 42);
}

TEST(PefReader, StripsAreSoughtEveryRowsPerStripRowsAndTheCodecResetAtEachSeek)
{
    // Packed 12-bit rows of an odd width end with half a byte: a codec that is not reset at the
    // strip seek would carry those bits into the next strip.
    PefWriter::Pef p;
    p.width = 5;
    p.height = 6;
    p.compression = 32773;
    p.rowsPerStrip = 2;
    p.samples = scene(5, 6, 12, 9);
    const QByteArray bytes = PefWriter::Write(p);
    EXPECT_EQ(DngTestUtil::firstDifference(rawSamples(bytes), asDoubles(p.samples, 5, 0, 0, 5, 6)), -1);
    // Huffman data per strip, each strip coded on its own from byte boundaries.
    p.compression = 65535;
    EXPECT_EQ(DngTestUtil::firstDifference(rawSamples(PefWriter::Write(p)), asDoubles(p.samples, 5, 0, 0, 5, 6)), -1);
}

// Data that end inside the image are a read error (as dcraw's "Unexpected end of file"), not
// rows left black without a word; the rows before the end are in the plane.
TEST(PefReader, ShortDataIsAReadError)
{
    PefWriter::Pef p;
    p.width = 64;
    p.height = 40;
    p.compression = 1;
    p.bits = 14;
    p.makerNote = false;
    p.samples = scene(64, 40, 14, 2);
    QByteArray bytes = PefWriter::Write(p);
    // The strip is the first blob at offset 8: cut the file inside row 20 and append the
    // directories again is not possible, so overwrite the strip offset with a late position.
    auto o = open(bytes);
    ASSERT_TRUE(o->read);
    ASSERT_EQ(o->pef->stripOffsets.size(), 1u);
    o->pef->stripOffsets[0] = uint32_t(bytes.size()) - 64 * 2 * 3;  // three rows of data left
    o->pef->SetCodec();
    DS::PixelPlane plane;
    auto readError = [&] {
        try {
            o->pef->ReadImage(plane, nullptr);
        } catch (const FileFormatError& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(readError(), QStringLiteral("Read error!"));
    const std::vector<double> v = DngTestUtil::mosaicSamples(plane);
    ASSERT_EQ(v.size(), 64u * 40u);
    for (size_t i = 64u * 3u; i < v.size(); ++i) ASSERT_EQ(v[i], 0.0) << i;
    // Exhausted strip offsets are a failed row read, not a read from wherever the stream stands.
    o->pef->stripOffsets.clear();
    o->pef->RewindStrips();
    EXPECT_EQ(readError(), QStringLiteral("Read error!"));
}

TEST(PefReader, ACutInTheTopMarginIsAReadErrorWithoutEstimates)
{
    PefWriter::Pef p;
    p.width = 64;
    p.height = 40;
    p.compression = 1;
    p.bits = 14;
    p.makerNote = false;
    p.samples = scene(64, 40, 14, 3);
    const QByteArray bytes = PefWriter::Write(p);
    auto o = open(bytes);
    ASSERT_TRUE(o->read);
    // Two raw rows above the image, and only one row of data left where the strip starts.
    o->pef->MarginTop = 2;
    o->pef->imageHeight = 38;
    o->pef->stripOffsets[0] = uint32_t(bytes.size()) - 64 * 2;
    o->pef->AutoNeutral = {0.25, 0.5, 0.75};
    o->pef->SetCodec();
    DS::PixelPlane plane;
    EXPECT_THROW(o->pef->ReadImage(plane, nullptr), FileFormatError);
    EXPECT_EQ(plane.width(), 64);
    EXPECT_EQ(plane.height(), 38);
    for (double x : DngTestUtil::mosaicSamples(plane)) ASSERT_EQ(x, 0.0);
    EXPECT_TRUE(o->pef->BlackLevel.empty());
    EXPECT_EQ(o->pef->AutoNeutral, (std::vector<double>{0.25, 0.5, 0.75}));
}

TEST(PefReader, MakerNoteValuesBecomeTheDevelopmentState)
{
    PefWriter::Pef p;
    p.samples = scene(p.width, p.height, 12);
    p.whitePoint = {2000, 1000, 1000, 1500};
    p.blackLevel = {128};
    p.lensType = {3, 17};
    auto o = open(PefWriter::Write(p));
    ASSERT_TRUE(o->read);
    EXPECT_FLOAT_EQ(o->pef->WhiteBalance[0], 2.0f);
    EXPECT_FLOAT_EQ(o->pef->WhiteBalance[1], 1.0f);
    EXPECT_FLOAT_EQ(o->pef->WhiteBalance[2], 1.5f);
    EXPECT_FLOAT_EQ(o->pef->WhiteBalance[3], 1.0f);
    ASSERT_EQ(o->pef->AsShotNeutral.size(), 3u);
    EXPECT_DOUBLE_EQ(o->pef->AsShotNeutral[0], 0.5);
    EXPECT_DOUBLE_EQ(o->pef->AsShotNeutral[1], 1.0);
    EXPECT_NEAR(o->pef->AsShotNeutral[2], 2.0 / 3.0, 1e-7);
    EXPECT_EQ(o->pef->BlackLevel, (std::vector<uint16_t>{128, 128, 128}));
    EXPECT_EQ(o->pef->LensInfo, (std::list<float>{85.0f, 85.0f, 2.8f, 2.8f}));
    EXPECT_DOUBLE_EQ(o->pef->Temperature1, 2850.0);
    EXPECT_DOUBLE_EQ(o->pef->Temperature2, 6500.0);
    EXPECT_EQ(o->pef->MosaicType, 5u);
    EXPECT_EQ(o->pef->ColorPlanes, 3u);
    EXPECT_EQ(o->pef->WhiteLevel, 4095u);

    p.blackLevel = {128, 129, 130, 131};
    p.lensType = {3, 18};
    auto four = open(PefWriter::Write(p));
    EXPECT_EQ(four->pef->BlackLevel, (std::vector<uint16_t>{128, 129, 130}));
    EXPECT_TRUE(four->pef->LensInfo.empty());
    // Black levels given: no estimate is appended by the reader.
    four->pef->SetCodec();
    DS::PixelPlane plane;
    four->pef->ReadImage(plane, nullptr);
    EXPECT_EQ(four->pef->BlackLevel, (std::vector<uint16_t>{128, 129, 130}));
}

TEST(PefReader, WhitePointsWithoutAUsableQuotientKeepTheDefaultFactor)
{
    struct Case {
        std::vector<uint32_t> values;
        float red, blue;
    } cases[] = {{{2000, 0, 0, 1500}, 1.0f, 1.0f}, {{0, 1000, 1000, 0}, 1.0f, 1.0f}, {{3000, 1000}, 3.0f, 1.0f},
                 {{2000, 1000, 500, 1000}, 2.0f, 2.0f}};
    for (const Case& c : cases) {
        PefWriter::Pef p;
        p.samples = scene(p.width, p.height, 12);
        p.whitePoint = c.values;
        auto o = open(PefWriter::Write(p));
        ASSERT_TRUE(o->read);
        EXPECT_FLOAT_EQ(o->pef->WhiteBalance[0], c.red);
        EXPECT_FLOAT_EQ(o->pef->WhiteBalance[2], c.blue);
        for (double n : o->pef->AsShotNeutral) EXPECT_TRUE(std::isfinite(n) && n > 0);
    }
}

TEST(PefReader, ShotDataAndDefaults)
{
    PefWriter::Pef p;
    p.samples = scene(p.width, p.height, 12);
    p.bits = 0;
    p.makerNote = false;
    auto o = open(PefWriter::Write(p));
    ASSERT_TRUE(o->read);
    EXPECT_EQ(o->pef->Orientation, 1);
    EXPECT_EQ(o->pef->BitsPerSample, 12u);
    EXPECT_EQ(o->pef->WhiteLevel, 4095u);
    EXPECT_FLOAT_EQ(o->pef->ExposureTime, 1.0f / 125.0f);
    EXPECT_FLOAT_EQ(o->pef->FNumber, 5.6f);
    EXPECT_EQ(o->pef->ISO, 200u);
    EXPECT_EQ(o->pef->ModelCrc, 1245121358u);
    EXPECT_TRUE(o->pef->BlackLevel.empty());
    EXPECT_EQ(o->pef->Make, QStringLiteral("PENTAX Corporation"));
    // Widths the codecs cannot deliver are clamped to 8..16 bits.
    for (auto [bits, clamped] : {std::pair{20u, 16u}, std::pair{4u, 8u}, std::pair{1u, 8u}, std::pair{16u, 16u}}) {
        p.bits = bits;
        auto b = open(PefWriter::Write(p));
        ASSERT_TRUE(b->read);
        EXPECT_EQ(b->pef->BitsPerSample, clamped);
        EXPECT_EQ(b->pef->WhiteLevel, (1u << clamped) - 1);
    }
}

// Maker-note entries named by id; the later of two equal names stays.
TEST(PefReader, MakerNoteFormsByteOrdersAndNames)
{
    for (bool formA : {true, false})
        for (bool big : {true, false}) {
            PefWriter::Pef p;
            p.samples = scene(p.width, p.height, 12);
            p.formA = formA;
            p.noteBig = big;
            p.big = !big;
            p.modelId = 77430;
            p.whitePoint = {2000, 1000, 1000, 1500};
            p.extraNote = {PefWriter::Short(74, {7}), PefWriter::Short(11, {1}), PefWriter::Short(51, {2}),
                           PefWriter::Ascii(553, "SERIAL-NUMBER-1234")};
            auto o = open(PefWriter::Write(p));
            ASSERT_TRUE(o->read);
            const PContainerNode note = o->root.FindContainer("/TMP/MakerNote");
            EXPECT_EQ(note.GetDataNode("ModelID").GetValue(0).toUInt(), 77430u) << formA << big;
            EXPECT_EQ(note.GetDataNode("WhitePoint").GetValue(3).toUInt(), 1500u);
            EXPECT_EQ(note.GetDataNode("Unknown (74)").GetValue(0).toUInt(), 7u);
            EXPECT_EQ(note.GetDataNode("PictureMode").GetValue(0).toUInt(), 2u);
            EXPECT_EQ(note.GetDataNode("SerialNumber").GetValue(0).toString(), QStringLiteral("SERIAL-NUMBER-1234"));
            EXPECT_FALSE(note.GetDataNode("HuffmanTable").Count() > 0);
            EXPECT_EQ(o->pef->huffmanBits, PefWriter::TableCounts());
            EXPECT_EQ(o->pef->huffmanValues, PefWriter::TableValues());
            // K-5 margins by the note's model id.
            EXPECT_EQ(o->pef->imageWidth, p.width - 42);
            // The EXIF entries after the MakerNote entry are still read: the pattern is there.
            EXPECT_TRUE(o->pef->hasPattern);
        }
}

TEST(PefReader, MakerNotesWithoutSignatureOrEntriesLeaveNoContainer)
{
    PefWriter::Pef p;
    p.samples = scene(p.width, p.height, 12);
    p.modelId = 1;
    p.extraNote = {};
    p.compression = 1;
    p.bits = 14;
    // No entries at all.
    p.modelId = -1;
    auto empty = open(PefWriter::Write(p));
    ASSERT_TRUE(empty->read);
    EXPECT_FALSE(empty->root.FindContainer("/TMP/MakerNote").HoldsAnything());
    // A note of another maker: the bytes are not a Pentax header.
    PefWriter::File f;
    const int note = f.AddBlob(QByteArray("NIKON\0\x02\x10\0\0MM\0*\0\0\0\x08\0\x01\0\x05\0\x04\0\0\0\x01\0\0\0\x07", 31));
    const int exif = f.AddDirectory({PefWriter::BlobEntry(0x927C, note),
                                     PefWriter::Undefined(0xA302, QByteArray("\0\x02\0\x02\0\x01\x01\x02", 8))});
    const int strip = f.AddBlob(QByteArray(64 * 48 * 2, '\x01'));
    f.chain.push_back({PefWriter::Long(256, {64}), PefWriter::Long(257, {48}), PefWriter::Short(258, {14}),
                       PefWriter::Short(259, {1}), PefWriter::Ascii(0x110, "PENTAX K-S2"), PefWriter::BlobOffset(273, strip),
                       PefWriter::SubDirectory(0x8769, exif)});
    auto other = open(f.Write());
    ASSERT_TRUE(other->read);
    EXPECT_FALSE(other->root.FindContainer("/TMP/MakerNote").HoldsAnything());
    EXPECT_TRUE(other->pef->hasPattern);
}

TEST(PefReader, HuffmanTableValues)
{
    PefFileStruct::GetLensType(0);
    QBuffer b;
    b.setData(PefWriter::Write([] {
        PefWriter::Pef p;
        p.samples = scene(p.width, p.height, 12);
        return p;
    }()));
    b.open(QIODevice::ReadOnly);
    PefFileStruct pef(&b);
    // First word 4: no codes.
    QByteArray four(14, '\0');
    four[1] = 4;
    pef.ReadHuffmanTable(four, true);
    EXPECT_TRUE(pef.huffmanValues.empty());
    EXPECT_EQ(pef.huffmanBits, std::vector<unsigned char>(16, 0));
    // First word 3: fifteen codes need 59 bytes.
    QByteArray fifteen(58, '\0');
    fifteen[1] = 3;
    pef.huffmanValues.clear();
    EXPECT_THROW(pef.ReadHuffmanTable(fifteen, true), FileFormatError);
    // Equal code words keep their index order; lengths outside 1..16 are refused.
    QByteArray three(14 + 3 * 3, '\0');
    three[1] = 7;
    const unsigned char words[] = {0x80, 0x00, 0x40, 0x00, 0x40, 0x00};
    for (int i = 0; i < 6; ++i) three[14 + i] = char(words[i]);
    three[20] = 1;
    three[21] = 2;
    three[22] = 2;
    pef.huffmanValues.clear();
    pef.ReadHuffmanTable(three, true);
    EXPECT_EQ(pef.huffmanValues, (std::vector<unsigned char>{1, 2, 0}));
    EXPECT_EQ(pef.huffmanBits[0], 1);
    EXPECT_EQ(pef.huffmanBits[1], 2);
    three[22] = 17;
    EXPECT_THROW(pef.ReadHuffmanTable(three, true), FileFormatError);
    three[22] = 0;
    EXPECT_THROW(pef.ReadHuffmanTable(three, true), FileFormatError);
}

TEST(PefReader, DamagedFilesAreRefused)
{
    // Compressed data without a usable table.
    for (int variant = 0; variant < 3; ++variant) {
        PefWriter::Pef p;
        p.samples = scene(p.width, p.height, 12);
        if (variant == 0) p.huffmanTable = false;
        if (variant == 1) p.makerNote = false;
        if (variant == 2) {
            p.huffmanValue = PefWriter::HuffmanTableValue(true);
            p.huffmanValue[14 + 2 * 15 + 4] = 0;  // a code length of 0: the table is cut there
        }
        auto o = open(PefWriter::Write(p));
        ASSERT_TRUE(o->read) << variant;
        try {
            o->pef->SetCodec();
            ADD_FAILURE() << "no refusal, variant " << variant;
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Damaged file!"));
        }
    }
    // Margins that leave no image area, and frames the file cannot hold.
    {
        PefWriter::Pef p;
        p.width = 40;
        p.height = 30;
        p.samples = scene(40, 30, 12);
        p.model = "PENTAX K20D";  // right margin 176 > 40
        QBuffer b;
        b.setData(PefWriter::Write(p));
        b.open(QIODevice::ReadOnly);
        PefFileStruct pef(&b);
        EXPECT_THROW(pef.ReadMetaData(PContainerNode()), FileFormatError);
    }
    {
        PefWriter::Pef p;
        p.width = 4;
        p.height = 4;
        p.samples = scene(4, 4, 12);
        p.model = "PENTAX TEST";
        QByteArray bytes = PefWriter::Write(p);
        // Claim a 60000 x 60000 frame in a file of a few hundred bytes.
        const int at = bytes.indexOf(QByteArray("\x01\x00\x00\x04\x00\x00\x00\x01\x00\x00\x00\x04", 12));
        ASSERT_GT(at, 0);
        bytes[at + 8] = char(0xEA);
        bytes[at + 9] = char(0x60);
        bytes[at + 10] = 0;
        bytes[at + 11] = 0;
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        PefFileStruct pef(&b);
        EXPECT_THROW(pef.ReadMetaData(PContainerNode()), FileFormatError);
    }
    // No colour-filter pattern: the raw reader refuses.
    {
        PefWriter::Pef p;
        p.samples = scene(p.width, p.height, 12);
        p.withCfa = false;
        auto o = open(PefWriter::Write(p));
        ASSERT_TRUE(o->read);
        o->pef->SetCodec();
        DS::PixelPlane plane;
        EXPECT_THROW(o->pef->ReadImage(plane, nullptr), FileFormatError);
        p.withCfa = true;
        p.cfa = QByteArray("\0\1", 2);  // 6 bytes in all: too short
        auto s = open(PefWriter::Write(p));
        s->pef->SetCodec();
        EXPECT_THROW(s->pef->ReadImage(plane, nullptr), FileFormatError);
    }
    // Not a TIFF file.
    QBuffer junk;
    junk.setData("XY*\0");
    junk.open(QIODevice::ReadOnly);
    try {
        PefFileStruct bad(&junk);
        ADD_FAILURE() << "constructed";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can not create PefFileStruct!"));
    }
    EXPECT_THROW(PefFileStruct(nullptr), FileFormatError);
}

}  // namespace PefReaderTestLocal
