// The DNG reader on files written from the DNG tag layout: recognition, tag reading and its
// refusals, raw samples against dcraw and LibRaw (dcraw_emu) exactly, damaged strips and tiles,
// the sample arithmetic, the white level estimate and the loading roads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include <QBuffer>

#include "../raw/HeaderCheck.h"
#include "DngTestUtil.h"
#include "DngWriter.h"
#include "datastorage/foundation/WorkerPool.h"
#include "formats/base/FileFormatError.h"
#include "formats/dng/DngFileStruct.h"
#include "formats/dng/FileFormatDng.h"
#include "document/layers/MetaData.h"
#include "support/PixelPlaneMetaType.h"

using namespace Nemro;
using namespace Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using DngTestUtil::mosaicSamples;

namespace DngReaderTestLocal {

// A smooth scene with fine detail, in counts of `white`.
std::vector<double> bayerScene(uint32_t w, uint32_t h, double white, uint32_t spp = 1)
{
    std::vector<double> v(size_t(w) * h * spp);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t k = 0; k < spp; ++k) {
                const double t = 0.5 + 0.45 * std::sin(x * 0.21 + y * 0.07 + k) * std::cos(y * 0.13 - k);
                v[(size_t(y) * w + x) * spp + k] = std::floor(t * white);
            }
    return v;
}

DngWriter::File bayerFile(uint32_t w, uint32_t h, uint32_t bits = 16, bool big = false)
{
    DngWriter::File f(big);
    f.raw.width = w;
    f.raw.height = h;
    f.raw.bits = bits;
    f.raw.samples = bayerScene(w, h, double((1u << bits) - 1));
    DngWriter::SetCamera(f);
    return f;
}

struct Open {
    QByteArray bytes;
    QBuffer buffer;
    PContainerNode root;
    std::unique_ptr<DngFileStruct> dng;
    bool read = false;
    explicit Open(const QByteArray& b) : bytes(b)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        dng = std::make_unique<DngFileStruct>(&buffer);
        read = dng->ReadMetaData(root);
    }
};

QString messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const FileFormatError& e) {
        return e.Message();
    }
    return QString();
}

// ---- recognition -----------------------------------------------------------------------------

TEST(DngFormat, RecognisesDngOnlyByTheFirstDirectory)
{
    FileFormatDng format;
    DngWriter::File little = bayerFile(8, 8);
    DngWriter::File big = bayerFile(8, 8, 16, true);
    QByteArray plain = DngWriter::Write(little);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool accepted;
    };
    QByteArray badMark = plain;
    badMark[0] = 'M';
    badMark[1] = 'I';
    QByteArray zeroEntries = plain.left(8) + QByteArray(2, '\0') + QByteArray(4, '\0');
    std::vector<Case> cases = {{"little-endian", plain, true},
                               {"big-endian", DngWriter::Write(big), true},
                               {"byte-order mark", badMark, false},
                               {"no entries", zeroEntries, false},
                               {"ends inside the directory", plain.left(30), false},
                               {"one byte", plain.left(1), false}};
    {
        DngWriter::File tiff = bayerFile(8, 8);
        tiff.ifd0.bytes(50706, 1, std::vector<uint8_t>{1, 4, 0, 0});
        QByteArray b = DngWriter::Write(tiff);
        // Renumber the DNGVersion entry: a plain TIFF.
        const int at = b.indexOf(QByteArray("\x12\xC6\x01\x00", 4));
        ASSERT_GT(at, 0);
        b[at] = char(0x13);
        cases.push_back({"no DNGVersion", b, false});
    }
    for (const Case& c : cases) {
        QBuffer buffer;
        buffer.setData(c.bytes);
        EXPECT_EQ(format.CanLoadFile(&buffer), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format")) << c.name;
        }
        EXPECT_TRUE(buffer.isOpen()) << c.name;
    }
    EXPECT_FALSE(format.CanLoadFile(nullptr));
    EXPECT_EQ(format.GetFormatId(), 7);
    EXPECT_EQ(format.GetExtension(), QByteArray("dng"));
    EXPECT_FALSE(format.GetBaseCaps().testFlag(CapSave));
    EXPECT_FALSE(format.Save(SaveOptionsPtr(), nullptr));
}

TEST(DngStruct, RefusesAnotherByteOrderMark)
{
    QBuffer b;
    b.setData(QByteArray("MI\0*", 4));
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(messageOf([&] { DngFileStruct d(&b); }), QStringLiteral("Can not create DngFileStruct!"));
    QBuffer one;
    one.setData(QByteArray("I", 1));
    one.open(QIODevice::ReadOnly);
    EXPECT_EQ(messageOf([&] { DngFileStruct d(&one); }), QStringLiteral("Read error!"));
}

// ---- tag reading -----------------------------------------------------------------------------

TEST(DngTags, SizesLevelsAndPattern)
{
    DngWriter::File f = bayerFile(4032, 8, 12);
    f.raw.samples.assign(size_t(4032) * 8, 0);
    f.raw.height = 3024;
    f.raw.samples.resize(size_t(4032) * 3024, 100);
    f.ifd0.longs(50829, {10, 12, 3010, 4012});
    Open o(DngWriter::Write(f));
    ASSERT_TRUE(o.read);
    DngFileStruct& d = *o.dng;
    EXPECT_EQ(d.WhiteLevel, 4095u);
    EXPECT_EQ(d.LinearizationTable.size(), 4096u);
    EXPECT_EQ(d.MarginTop, 10u);
    EXPECT_EQ(d.MarginLeft, 12u);
    EXPECT_EQ(d.MarginBottom, 14u);
    EXPECT_EQ(d.MarginRight, 20u);
    EXPECT_EQ(d.Width(), 4000u);
    EXPECT_EQ(d.Height(), 3000u);
    ASSERT_EQ(d.CFAPattern.size(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(int(d.CFAPattern[i]), int("\0\1\1\2"[i % 4])) << i;
    EXPECT_EQ(d.MosaicType, 5u);
    EXPECT_EQ(d.DNGVersion, 0x01040000u);
}

TEST(DngTags, ThirtyTwoBitSamplesKeepAWhite)
{
    // Float data of 32 bits: full white is the tag's value or 1.0, never 0.
    DngWriter::File f = bayerFile(8, 8);
    f.raw.bits = 32;
    f.raw.sampleFormat = 3;
    for (double& v : f.raw.samples) v /= 65535.0;
    Open o(DngWriter::Write(f));
    ASSERT_TRUE(o.read);
    EXPECT_EQ(o.dng->FloatWhiteLevel, 1.0);
    EXPECT_GT(o.dng->WhiteLevel, 0u);
    EXPECT_EQ(o.dng->ToneCurve.size(), size_t(o.dng->WhiteLevel) + 1);
}

TEST(DngTags, RefusedAndCappedValues)
{
    struct Case {
        const char* name;
        std::function<void(DngWriter::File&)> edit;
        bool reads;
    };
    const std::vector<Case> cases = {
        {"mosaic without CFAPattern", [](DngWriter::File& f) { f.ifd0.remove(33422); }, false},
        {"CFAPattern shorter than its repeat", [](DngWriter::File& f) { f.ifd0.bytes(33422, 1, std::vector<uint8_t>{0, 1}); }, false},
        {"6x6 repeat with a 2x2 pattern", [](DngWriter::File& f) { f.ifd0.shorts(33421, {6, 6}); }, false},
        {"AnalogBalance of 40000 values is ignored",
         [](DngWriter::File& f) { f.ifd0.rationals(50727, std::vector<double>(40000, 1.0), true); }, true},
        {"margins past the size", [](DngWriter::File& f) { f.ifd0.longs(50829, {4, 0, 4, 8}); }, false},
        {"all directories reduced", [](DngWriter::File& f) { f.ifd0.longs(254, {1}); }, false},
        {"four samples of a three-colour camera", [](DngWriter::File& f) { f.raw.spp = 4; f.raw.samples.resize(8 * 8 * 4); }, false},
    };
    for (const Case& c : cases) {
        DngWriter::File f = bayerFile(8, 8);
        c.edit(f);
        const QByteArray bytes = DngWriter::Write(f);
        Open o(bytes);
        EXPECT_EQ(o.read, c.reads) << c.name;
    }
    DngWriter::File lzw = bayerFile(8, 8);
    lzw.raw.compression = 5;
    QByteArray b = DngWriter::Write(lzw);
    QBuffer buffer;
    buffer.setData(b);
    buffer.open(QIODevice::ReadOnly);
    DngFileStruct d(&buffer);
    EXPECT_EQ(messageOf([&] { d.ReadMetaData(PContainerNode()); }), QStringLiteral("Unsupported compression: LZW"));
}

// A colour matrix is scaled only when its response to the D50 white peaks outside 0.99..1.01;
// illuminant codes map to their temperatures (unknown codes to 0) and a missing second
// illuminant repeats the first.
TEST(DngTags, MatrixNormalisationAndIlluminants)
{
    struct Case {
        double peak;
        std::vector<uint32_t> illuminants;
        double scale, t1, t2;
    };
    for (const Case& c : {Case{1.005, {21, 17}, 1.0, 6500, 2850}, Case{2.0, {21}, 0.5, 6500, 6500},
                          Case{0.5, {255, 3}, 2.0, 0, 2850}, Case{1.0, {}, 1.0, 5000, 5000}}) {
        SCOPED_TRACE(c.peak);
        DngWriter::File f = bayerFile(8, 8);
        const std::vector<double> m = {0, c.peak, 0, 0.02, 0.01, 0.03, 0.01, 0.02, 0.04};
        f.ifd0.rationals(50721, m);
        f.ifd0.remove(50778);
        f.ifd0.remove(50779);
        if (!c.illuminants.empty()) f.ifd0.shorts(50778, {c.illuminants[0]});
        if (c.illuminants.size() > 1) f.ifd0.shorts(50779, {c.illuminants[1]});
        Open o(DngWriter::Write(f));
        ASSERT_TRUE(o.read);
        const DngFileStruct& d = *o.dng;
        ASSERT_EQ(d.ColorMatrix1.height(), 3);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(d.ColorMatrix1(r, k), m[size_t(r * 3 + k)] * c.scale, 1e-9) << r << k;
        EXPECT_EQ(d.Temperature1, c.t1);
        EXPECT_EQ(d.Temperature2, c.t2);
    }
}

// An illuminant stored as a double that is no code (far out of range, not a number, a fraction)
// is an unknown light; a whole code in a double reads as that code.
TEST(DngTags, IlluminantsStoredAsDoublesOutsideTheCodes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double code;
        double temperature;
    };
    for (const Case& c : {Case{1e300, 0}, Case{-1e300, 0}, Case{nan, 0}, Case{inf, 0}, Case{3e9, 0}, Case{21.5, 0},
                          Case{21.0, 6500}, Case{17.0, 2850}}) {
        SCOPED_TRACE(c.code);
        DngWriter::File f = bayerFile(8, 8);
        f.ifd0.remove(50778);
        f.ifd0.remove(50779);
        f.ifd0.doubles(50778, {c.code});
        Open o(DngWriter::Write(f));
        ASSERT_TRUE(o.read);
        EXPECT_EQ(o.dng->Temperature1, c.temperature);
        EXPECT_EQ(o.dng->Temperature2, c.temperature);
    }
}

TEST(DngTags, RawDirectoryChoice)
{
    // IFD0 holds a reduced preview; the first SubIFD with NewSubfileType 0 is the raw image.
    DngWriter::File f;
    f.rawInSubIfd = true;
    f.previewWidth = 4;
    f.previewHeight = 3;
    f.raw.width = 16;
    f.raw.height = 10;
    f.raw.samples = bayerScene(16, 10, 65535);
    DngWriter::SetCamera(f);
    Open o(DngWriter::Write(f));
    ASSERT_TRUE(o.read);
    EXPECT_EQ(o.dng->Width(), 16u);
    EXPECT_EQ(o.dng->Height(), 10u);
}

TEST(DngTags, HueSatMapShortAndFullForms)
{
    auto withMap = [](uint32_t H, uint32_t S, uint32_t V, size_t values) {
        DngWriter::File f = bayerFile(8, 8);
        f.ifd0.longs(50937, {H, S, V});
        std::vector<float> data(values);
        for (size_t i = 0; i < values; ++i) data[i] = float(i % 3 == 0 ? 5.0 : i % 3 == 1 ? 1.5 : 2.0);
        f.ifd0.floats(50938, data);
        return std::make_unique<Open>(DngWriter::Write(f));
    };
    auto shortForm = withMap(90, 30, 1, 3 * 90 * 29);
    ASSERT_TRUE(shortForm->read);
    ASSERT_EQ(shortForm->dng->ProfileHueSatMapData1.size(), 90u * 30);
    const auto& s0 = shortForm->dng->ProfileHueSatMapData1[0];
    EXPECT_EQ(s0.hueShift, 5.0f);
    EXPECT_EQ(s0.saturationScale, 1.5f);
    EXPECT_EQ(s0.valueScale, 1.0f);
    auto full = withMap(90, 30, 1, 3 * 90 * 30);
    ASSERT_EQ(full->dng->ProfileHueSatMapData1.size(), 90u * 30);
    EXPECT_EQ(full->dng->ProfileHueSatMapData1[0].valueScale, 1.0f);
    EXPECT_EQ(full->dng->ProfileHueSatMapData1[1].valueScale, 2.0f);
    // Divisions that cannot index a table, or a table of the wrong size, are skipped.
    for (auto dims : {std::array<uint32_t, 4>{0, 30, 1, 3 * 30}, std::array<uint32_t, 4>{90, 1, 1, 3 * 90},
                      std::array<uint32_t, 4>{90, 30, 0, 3 * 90 * 30}, std::array<uint32_t, 4>{90, 30, 1, 100},
                      std::array<uint32_t, 4>{100000, 100000, 100, 30}}) {
        auto bad = withMap(dims[0], dims[1], dims[2], dims[3]);
        ASSERT_TRUE(bad->read);
        EXPECT_TRUE(bad->dng->ProfileHueSatMapData1.empty()) << dims[0] << " " << dims[1] << " " << dims[2];
    }
}

// ---- raw samples against dcraw and LibRaw ----------------------------------------------------

struct RawCase {
    const char* name;
    uint32_t w, h, bits;
    bool big;
    uint32_t tile;  // 0: strips
    uint32_t rowsPerStrip;
    std::vector<uint32_t> activeArea;
};

// Our raw mosaic (each site's sample) and dcraw's / LibRaw's document-mode output of one file.
void compareWithTools(const RawCase& c)
{
    DngWriter::File f = bayerFile(c.w, c.h, c.bits, c.big);
    f.raw.tileWidth = f.raw.tileLength = c.tile;
    f.raw.rowsPerStrip = c.rowsPerStrip;
    if (!c.activeArea.empty()) f.ifd0.longs(50829, c.activeArea);
    const QByteArray bytes = DngWriter::Write(f);
    Open o(bytes);
    ASSERT_TRUE(o.read) << c.name;
    o.dng->SetCodec();
    DS::PixelPlane plane;
    o.dng->ReadImage(plane, nullptr);
    const std::vector<double> ours = mosaicSamples(plane);
    // Against the samples written, cut to the active area.
    const uint32_t top = c.activeArea.empty() ? 0 : c.activeArea[0], left = c.activeArea.empty() ? 0 : c.activeArea[1];
    ASSERT_EQ(ours.size(), size_t(o.dng->Width()) * o.dng->Height());
    size_t mismatches = 0;
    for (uint32_t y = 0; y < o.dng->Height(); ++y)
        for (uint32_t x = 0; x < o.dng->Width(); ++x)
            mismatches += ours[size_t(y) * o.dng->Width() + x] != f.raw.samples[size_t(y + top) * c.w + x + left];
    EXPECT_EQ(mismatches, 0u) << c.name;

    // dcraw and LibRaw 0.20 read uncompressed data as rows from the first offset, so they do not
    // read uncompressed tiles; those are checked against the samples written only.
    if (c.tile && f.raw.compression == 1) return;
    const std::string path = DngTestUtil::tempPath(std::string(c.name) + ".dng");
    DngTestUtil::save(path, bytes);
    if (DngTestUtil::tool("dcraw")) {
        const std::string out = path + ".dcraw.pgm";
        ASSERT_EQ(std::system(("dcraw -D -4 -c '" + path + "' > '" + out + "' 2>/dev/null").c_str()), 0) << c.name;
        const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
        ASSERT_EQ(p.w, int(o.dng->Width())) << c.name;
        ASSERT_EQ(p.h, int(o.dng->Height())) << c.name;
        EXPECT_EQ(p.v, ours) << c.name << " (dcraw)";
        std::remove(out.c_str());
    }
    if (DngTestUtil::tool("unprocessed_raw")) {
        // LibRaw's raw dump is the whole stored raster: cut it to the active area here.
        ASSERT_EQ(std::system(("unprocessed_raw -q '" + path + "' >/dev/null 2>&1").c_str()), 0) << c.name;
        const std::string out = path + ".pgm";
        const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
        ASSERT_EQ(p.w, int(c.w)) << c.name;
        ASSERT_EQ(p.h, int(c.h)) << c.name;
        std::vector<double> cut;
        for (uint32_t y = 0; y < o.dng->Height(); ++y)
            for (uint32_t x = 0; x < o.dng->Width(); ++x) cut.push_back(p.v[size_t(y + top) * c.w + x + left]);
        EXPECT_EQ(cut, ours) << c.name << " (LibRaw)";
        std::remove(out.c_str());
    }
    std::remove(path.c_str());
}

TEST(DngRaw, SamplesEqualDcrawAndLibRaw)
{
    const std::vector<RawCase> cases = {
        {"w63", 63, 63, 16, false, 0, 0, {}},
        {"w64", 64, 64, 16, false, 0, 0, {}},
        {"w65big", 65, 65, 16, true, 0, 0, {}},
        {"strips7", 130, 97, 16, false, 0, 7, {}},
        {"tiles64", 130, 97, 16, false, 64, 0, {}},
        {"tiles32margins", 160, 120, 16, false, 32, 0, {6, 10, 110, 150}},
        {"stripsmargins", 160, 120, 16, true, 0, 16, {2, 4, 118, 156}},
        {"eightbit", 66, 40, 8, false, 0, 0, {}},
        // Packed depths, rows of a whole number of bytes or not, in one strip or several.
        {"bits11", 65, 33, 11, false, 0, 0, {}},
        {"bits13", 63, 31, 13, false, 0, 0, {}},
        {"bits13big", 63, 31, 13, true, 0, 0, {}},
        {"bits13strips", 64, 31, 13, false, 0, 4, {}},
        {"bits11margins", 64, 40, 11, false, 0, 0, {2, 2, 38, 62}},
    };
    for (const RawCase& c : cases) compareWithTools(c);
}

TEST(DngRaw, LinearAndMonochromeAndFloatSamples)
{
    // Linear RGB, 16-bit, tiled: each channel holds its own sample.
    {
        DngWriter::File f;
        f.raw.width = 65;
        f.raw.height = 33;
        f.raw.spp = 3;
        f.raw.samples = bayerScene(65, 33, 65535, 3);
        f.raw.tileWidth = f.raw.tileLength = 32;
        f.ifd0.rationals(50721, {1, 0, 0, 0, 1, 0, 0, 0, 1});
        Open o(DngWriter::Write(f));
        ASSERT_TRUE(o.read);
        EXPECT_EQ(o.dng->MosaicType, 0u);
        o.dng->SetCodec();
        DS::PixelPlane plane;
        o.dng->ReadImage(plane, nullptr);
        EXPECT_EQ(DngTestUtil::planeValues(plane, {DS::Red, DS::Green, DS::Blue}), f.raw.samples);
    }
    // Monochrome (no colour matrix), 8-bit.
    {
        DngWriter::File f;
        f.raw.width = 17;
        f.raw.height = 9;
        f.raw.bits = 8;
        f.raw.samples = bayerScene(17, 9, 255);
        f.ifd0.shorts(262, {34892});
        Open o(DngWriter::Write(f));
        ASSERT_TRUE(o.read);
        EXPECT_TRUE(o.dng->NoColorMatrix);
        o.dng->SetCodec();
        DS::PixelPlane plane;
        o.dng->ReadImage(plane, nullptr);
        EXPECT_EQ(DngTestUtil::planeValues(plane, {DS::Gray}), f.raw.samples);
    }
    // Float samples of 16, 24 and 32 bits, big- and little-endian.
    for (uint32_t bits : {16u, 24u, 32u})
        for (bool big : {false, true}) {
            DngWriter::File f = bayerFile(20, 12, 16, big);
            f.raw.bits = bits;
            f.raw.sampleFormat = 3;
            for (double& v : f.raw.samples) v = std::ldexp(std::floor(v / 64), -10);  // exact in every width
            Open o(DngWriter::Write(f));
            ASSERT_TRUE(o.read) << bits;
            o.dng->SetCodec();
            DS::PixelPlane plane;
            o.dng->ReadImage(plane, nullptr);
            EXPECT_EQ(plane.colorChannelType(), -3);
            EXPECT_EQ(mosaicSamples(plane), f.raw.samples) << bits << (big ? " big" : " little");
        }
    // Float of 8 bits, and integers wider than 16 bits, have no reader.
    for (std::pair<uint32_t, uint32_t> kind : {std::make_pair(8u, 3u), std::make_pair(32u, 1u), std::make_pair(24u, 1u)}) {
        DngWriter::File f = bayerFile(8, 8, 8);
        f.raw.bits = kind.first;
        f.raw.sampleFormat = kind.second;
        if (kind.second == 3) f.raw.bits = 8;
        Open o(DngWriter::Write(f));
        ASSERT_TRUE(o.read);
        EXPECT_GE(o.dng->WhiteLevel, 255u);
        DS::PixelPlane plane;
        EXPECT_EQ(messageOf([&] { o.dng->ReadImage(plane, nullptr); }), QStringLiteral("Unsupported bit depth!"))
            << kind.first;
    }
}

TEST(DngRaw, CutStripsAndTilesAreReadErrors)
{
    for (uint32_t tile : {0u, 32u}) {
        DngWriter::File f = bayerFile(64, 64);
        f.raw.tileWidth = f.raw.tileLength = tile;
        f.raw.rowsPerStrip = tile ? 0 : 16;
        QByteArray bytes = DngWriter::Write(f);
        bytes.chop(300);
        Open o(bytes);
        ASSERT_TRUE(o.read);
        o.dng->SetCodec();
        DS::PixelPlane plane;
        EXPECT_EQ(messageOf([&] { o.dng->ReadImage(plane, nullptr); }), QStringLiteral("Read error!")) << tile;
        FileFormatDng format;
        QBuffer b;
        b.setData(bytes);
        DS::ProfilePtr profile;
        Document::shared_ptr<Document::MetaData> meta;
        EXPECT_FALSE(format.LoadPlane(&b, plane, profile, meta, nullptr, nullptr));
        EXPECT_EQ(format.LastError(), QStringLiteral("Read error!"));
    }
}

TEST(DngRaw, SumsAndDeltasSaturate)
{
    // Two samples per pixel in the staggered layout add up into the pattern colour; the sum stops at
    // full scale. Black deltas lift or clip.
    DngWriter::File f;
    f.raw.width = 4;
    f.raw.height = 2;
    f.raw.spp = 2;
    f.raw.samples = {40000, 30000, 1000, 2000, 65535, 0, 10, 10, 40000, 30000, 1000, 2000, 65535, 0, 10, 10};
    DngWriter::SetCamera(f);
    f.ifd0.shorts(50711, {2});
    f.ifd0.shorts(262, {32803});
    f.ifd0.rationals(50715, {0, 0, -40, 20});
    Open o(DngWriter::Write(f));
    ASSERT_TRUE(o.read);
    o.dng->SetCodec();
    DS::PixelPlane plane;
    o.dng->ReadImage(plane, nullptr);
    const std::vector<double> s = mosaicSamples(plane);
    EXPECT_EQ(s[0], 65535);       // 40000 + 30000 saturates
    EXPECT_EQ(s[1], 3000);
    EXPECT_EQ(s[2], 65535);       // 65535 + 40 saturates
    EXPECT_EQ(s[3], 0);           // 10 - 20 clips at 0, twice
}

// ---- white level estimate --------------------------------------------------------------------

TEST(DngWhiteLevel, WorkedExampleAndOutOfRangeSamples)
{
    DngWriter::File f = bayerFile(4, 4, 12);
    f.ifd0.remove(50728);  // no as-shot white: the estimate becomes the neutral
    Open o(DngWriter::Write(f));
    ASSERT_TRUE(o.read);
    DngFileStruct& d = *o.dng;
    ASSERT_TRUE(d.UseAutoNeutral);
    EXPECT_EQ(d.WhiteLevel, 4095u);
    // A linear plane of three colours, 1000 samples each: the fourth brightest decides.
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), -3, Detail::SizeT<int>(1000, 1));
    std::vector<float> row(3000);
    for (int x = 0; x < 1000; ++x) {
        row[size_t(x) * 3 + 0] = x < 4 ? 3000.0f / 4095 : 0.1f;
        row[size_t(x) * 3 + 1] = x < 4 ? 4000.0f / 4095 : (x == 500 ? 7.0f : -3.0f);  // outside the histogram
        row[size_t(x) * 3 + 2] = x < 4 ? 2000.0f / 4095 : 0.0f;
    }
    DS::setData(plane, Detail::RectT<int>(0, 0, 1000, 1), row.data(), 12000,
                DS::PixelFormat({DS::Red, DS::Green, DS::Blue}, -3));
    d.SamplesPerPixel = 3;
    d.EstimateWhiteLevel(plane, false);
    ASSERT_EQ(d.AutoNeutral.size(), 3u);
    // Levels 3000, 4000 and 2000 give (0.75, 1, 0.5); green's samples outside 0..1 count in the
    // first and the last bin.
    EXPECT_EQ(d.AutoNeutral[0], 0.75);
    EXPECT_EQ(d.AutoNeutral[1], 1.0);
    EXPECT_EQ(d.AutoNeutral[2], 0.5);
    ASSERT_EQ(d.RawHistograms.size(), 3u);
    ASSERT_EQ(d.RawHistograms[1].size(), 4096u);
    EXPECT_EQ(d.RawHistograms[1][4095], 1u);
    EXPECT_EQ(d.RawHistograms[1][0], 995u);
    EXPECT_EQ(d.AsShotNeutral, d.AutoNeutral);
}

// The histograms counted by bands of rows on the worker pool equal one count over the mosaic in
// pattern order, at 1, 2 and 9 threads, for heights around the band size.
TEST(DngWhiteLevel, BandedHistogramsEqualOnePass)
{
    DngWriter::File f = bayerFile(4, 4, 12);
    Open o(DngWriter::Write(f));
    ASSERT_TRUE(o.read);
    DngFileStruct& d = *o.dng;
    const int before = DS::workThreadCount();
    for (const auto size : {Detail::SizeT<int>(1, 1), Detail::SizeT<int>(65, 63), Detail::SizeT<int>(64, 64),
                            Detail::SizeT<int>(63, 65), Detail::SizeT<int>(97, 1100)}) {
        const int w = size.width, h = size.height;
        std::vector<float> samples(size_t(w) * size_t(h) * 3);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = i % 29 == 3 ? (i % 2 ? NAN : 1.5f) : float((i * 2654435761u) % 5000) / 4095.0f - 0.05f;
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), -3, size);
        DS::setData(plane, Detail::RectT<int>(0, 0, w, h), samples.data(), unsigned(w) * 12u,
                    DS::PixelFormat({DS::Red, DS::Green, DS::Blue}, -3));
        // The one pass: the sample of each site's own colour, rounded into 4096 bins.
        std::vector<std::vector<uint32_t>> want(3, std::vector<uint32_t>(4096, 0u));
        const SensorColor layout(d.CFAPattern);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned k = layout(unsigned(x), unsigned(y), 0);
                if (k >= 3) continue;
                const float v = samples[(size_t(y) * size_t(w) + size_t(x)) * 3 + k] * 4095.0f + 0.5f;
                const int64_t bin = std::isnan(v) ? 0 : v >= 4095.0f ? 4095 : v <= 0 ? 0 : int64_t(v);
                ++want[k][size_t(bin)];
            }
        for (int threads : {1, 2, 9}) {
            DS::setWorkThreadCount(threads);
            d.SamplesPerPixel = 1;
            d.EstimateWhiteLevel(plane, false);
            EXPECT_EQ(d.RawHistograms, want) << w << "x" << h << " threads " << threads;
        }
    }
    DS::setWorkThreadCount(before);
}

// A reduced pixel holds every colour of its block, but the reduced estimates of four-colour and
// 6 x 6 mosaics count, once per lookup, only the colour the pattern names at the pixel's own
// position: a colour's other samples (here all at full scale) do not raise its level.
TEST(DngWhiteLevel, ReducedFourColourAndSixBySixCountThePatternColour)
{
    struct Case {
        bool fourColour;
        std::vector<int> cells;  // the pattern's plane indices, tiled
        std::vector<double> neutral;
    };
    const std::vector<int> xtrans = {1, 1, 0, 1, 1, 2, 1, 1, 2, 1, 1, 0, 2, 0, 1, 0, 2, 1,
                                     1, 1, 2, 1, 1, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1, 2, 0, 1};
    const float levels[4] = {1000, 2000, 4000, 3000};
    for (const Case& c : {Case{true, {0, 1, 2, 3}, {0.25, 0.5, 1.0, 0.75}}, Case{false, xtrans, {0.25, 0.5, 1.0}}}) {
        DngWriter::File f = bayerFile(4, 4, 12);
        Open o(DngWriter::Write(f));
        ASSERT_TRUE(o.read);
        DngFileStruct& d = *o.dng;
        const int n = c.fourColour ? 4 : 3;
        d.FourColor = c.fourColour;
        d.Mosaic6x6 = !c.fourColour;
        d.SamplesPerPixel = 1;
        d.CFAPattern = QByteArray(c.fourColour ? 16 : 36, 0);
        for (int i = 0; i < d.CFAPattern.size(); ++i) d.CFAPattern[i] = char(c.cells[size_t(i) % c.cells.size()]);
        const DS::ChannelSet channels = c.fourColour ? DS::ChannelSet{DS::Green, DS::Cyan, DS::Magenta, DS::Yellow}
                                                     : DS::ChannelSet{DS::Red, DS::Green, DS::Blue};
        const int w = 13, h = 12;
        DS::PixelPlane plane(channels, -3, Detail::SizeT<int>(w, h));
        std::vector<float> samples(size_t(w) * size_t(h) * size_t(n), 1.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned k = c.fourColour ? SensorColor(d.CFAPattern)(unsigned(x), unsigned(y), 0)
                                                : SensorColor6x6(d.CFAPattern)(unsigned(x), unsigned(y), 0);
                samples[(size_t(y) * size_t(w) + size_t(x)) * size_t(n) + k] = levels[k] / 4095.0f;
            }
        DS::setData(plane, Detail::RectT<int>(0, 0, w, h), samples.data(), unsigned(w * n * 4),
                    DS::PixelFormat(channels, -3));
        d.EstimateWhiteLevel(plane, true);
        ASSERT_EQ(d.AutoNeutral.size(), size_t(n));
        for (int k = 0; k < n; ++k) EXPECT_EQ(d.AutoNeutral[size_t(k)], c.neutral[size_t(k)]) << n << " colours, " << k;
    }
}

// ---- loading roads ---------------------------------------------------------------------------

struct Loaded {
    bool ok = false;
    DS::PixelPlane plane;
    QString error;
    Document::shared_ptr<Document::MetaData> meta{new Document::MetaData};
};

Loaded loadPlane(const QByteArray& bytes)
{
    Loaded l;
    FileFormatDng format;
    QBuffer b;
    b.setData(bytes);
    DS::ProfilePtr profile;
    QImage thumb;
    l.ok = format.LoadPlane(&b, l.plane, profile, l.meta, &thumb, nullptr);
    l.error = format.LastError();
    // The header read, where the format reads it apart, gives the same facts.
    if (l.ok) HeaderCheck::expectHeaderAsPlane(format, bytes, l.plane, profile, l.meta, false);
    return l;
}

TEST(DngLoad, DevelopedPlaneIs16BitOpaque)
{
    for (bool mono : {false, true}) {
        DngWriter::File f = bayerFile(65, 63);
        if (mono) {
            f.ifd0.remove(50721);
            f.ifd0.remove(33422);
            f.ifd0.remove(33421);
            f.ifd0.shorts(262, {34892});
        }
        Loaded l = loadPlane(DngWriter::Write(f));
        ASSERT_TRUE(l.ok) << mono << " " << l.error.toStdString();
        EXPECT_EQ(l.plane.colorChannelType(), -2);
        EXPECT_EQ(l.plane.channelSet(DS::FilterColor).count(), 3);
        ASSERT_TRUE(l.plane.hasChannel(DS::Alpha));
        const std::vector<double> a = DngTestUtil::planeValues(l.plane, {DS::Alpha});
        EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](double v) { return v == 65535; }));
        EXPECT_EQ(l.plane.width(), 65);
        EXPECT_EQ(l.plane.height(), 63);
        const auto& std = l.meta->GetSection("/STD");
        ASSERT_TRUE(std);
        EXPECT_EQ(std->GetValue("Width").toInt(), 65);
        EXPECT_EQ(l.meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("DNG"));
        EXPECT_TRUE(l.meta->GetSection("/TMP/FILTER_Raw"));
        // The thumbnail of the raw road takes the same colour preparation.
        FileFormatDng format;
        QBuffer b;
        const QByteArray bytes = DngWriter::Write(f);
        b.setData(bytes);
        QImage thumb;
        EXPECT_TRUE(format.LoadThumbnail(&b, thumb, 64, nullptr)) << mono << " " << format.LastError().toStdString();
    }
}

// DefaultScale can make the developed plane a hundred times the raw image: a plane above the
// memory limit is refused before the raw samples are read, one that fits is developed at its size.
// A pattern that lacks red, green or blue is refused by name; a frame of five rows (or columns)
// in which the 6 x 6 pattern's blue never falls develops, each colour of each pixel from samples
// a few columns (rows) away (searching the whole frame took minutes).
TEST(DngLoad, PatternsWithoutAColourAreRefusedAndShortFramesDevelop)
{
    auto codes = [](const char* rows) {
        std::vector<uint8_t> v;
        for (const char* c = rows; *c; ++c) v.push_back(*c == 'R' ? 0 : *c == 'G' ? 1 : 2);
        return v;
    };
    struct Case {
        const char* name;
        uint32_t w, h;
        std::vector<uint8_t> pattern;
        bool develops;
    };
    const std::vector<Case> cases = {
        {"6 x 6 without blue", 48, 40, codes("GGRGGR" "GGRGGR" "RRGRRG" "GGRGGR" "GGRGGR" "RRGRRG"), false},
        {"2 x 2 all green", 48, 40, codes("GGGG"), false},
        {"2 x 2 without red", 48, 40, codes("GBBG"), false},
        {"6 x 6, 3000 x 5 without blue in its rows", 3000, 5,
         codes("GGRGGR" "GGRGGR" "RRGRRG" "GGRGGR" "GGRGGR" "RBGBRG"), true},
        {"6 x 6, 5 x 3000 without blue in its columns", 5, 3000,
         codes("GGGGGB" "GGRRGB" "RRGGRB" "GGRRGG" "GGRGGG" "RRGRRG"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngWriter::File f = bayerFile(c.w, c.h);
        const uint16_t side = c.pattern.size() == 36 ? 6 : 2;
        f.ifd0.shorts(33421, {side, side});
        f.ifd0.bytes(33422, 1, c.pattern);
        Loaded l = loadPlane(DngWriter::Write(f));
        EXPECT_EQ(l.ok, c.develops) << l.error.toStdString();
        if (c.develops) {
            EXPECT_EQ(l.plane.width(), int(c.w));
            EXPECT_EQ(l.plane.height(), int(c.h));
        } else {
            EXPECT_EQ(l.error, QStringLiteral("The colour filter pattern of the raw data is not supported"));
        }
    }
}

// The Bayer reader indexes a pattern two columns wide and eight rows high: a pattern of other
// repeat dimensions that repeats within that grid (a 4 x 4 or a 2 x 4 Bayer pattern, a 4 x 2 one)
// develops exactly as its 2 x 2 form, on the full load and on the thumbnail; one whose colours
// repeat every four columns is refused by name instead of demosaiced with the wrong colours.
TEST(DngLoad, PatternsOfOtherRepeatDimensions)
{
    auto codes = [](const char* rows) {
        std::vector<uint8_t> v;
        for (const char* c = rows; *c; ++c) v.push_back(*c == 'R' ? 0 : *c == 'G' ? 1 : 2);
        return v;
    };
    struct Case {
        const char* name;
        uint16_t rows, cols;
        std::vector<uint8_t> pattern;
        bool develops;
    };
    const std::vector<Case> cases = {
        {"4 x 4 Bayer", 4, 4, codes("RGRG" "GBGB" "RGRG" "GBGB"), true},
        {"2 x 4 Bayer", 2, 4, codes("RGRG" "GBGB"), true},
        {"4 x 2 Bayer", 4, 2, codes("RG" "GB" "RG" "GB"), true},
        {"4 x 4, four columns", 4, 4, codes("RGBG" "GBGR" "BGRG" "GRGB"), false},
        {"2 x 4, four columns", 2, 4, codes("RGBG" "GRGB"), false},
    };
    DngWriter::File reference = bayerFile(66, 40);
    reference.ifd0.shorts(33421, {2, 2});
    reference.ifd0.bytes(33422, 1, codes("RGGB"));
    const Loaded expected = loadPlane(DngWriter::Write(reference));
    ASSERT_TRUE(expected.ok) << expected.error.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngWriter::File f = bayerFile(66, 40);
        f.ifd0.shorts(33421, {c.rows, c.cols});
        f.ifd0.bytes(33422, 1, c.pattern);
        const QByteArray bytes = DngWriter::Write(f);
        const Loaded l = loadPlane(bytes);
        EXPECT_EQ(l.ok, c.develops) << l.error.toStdString();
        FileFormatDng format;
        QBuffer b;
        b.setData(bytes);
        QImage thumb;
        EXPECT_EQ(format.LoadThumbnail(&b, thumb, 16, nullptr), c.develops);
        if (c.develops) {
            EXPECT_EQ(DngTestUtil::planeValues(l.plane, {DS::Red, DS::Green, DS::Blue}),
                      DngTestUtil::planeValues(expected.plane, {DS::Red, DS::Green, DS::Blue}));
        } else {
            EXPECT_EQ(l.error, QStringLiteral("The colour filter pattern of the raw data is not supported"));
            EXPECT_EQ(format.LastError(), QStringLiteral("The colour filter pattern of the raw data is not supported"));
        }
    }
}

TEST(DngLoad, DefaultScaleBeyondTheMemoryLimitIsRefused)
{
    struct Case {
        uint32_t w, h;
        double scaleH, scaleV;
        bool tooLarge;
    };
    // 6000 x 4000 scaled by 10 each way is 2.4 Gpx, 19.2 GB as 16-bit RGBA: above the 16 GiB limit.
    // 1000 x 1000 by 10 each way is 10^8 pixels, 3 x 10^8 colour samples: more than the 2^28 the
    // largest raw image holds; by 9 each way 2.43 x 10^8 fit. The strip is cut, so a load that
    // goes on to read it fails another way.
    for (const Case& c : {Case{6000, 4000, 10, 10, true}, Case{6000, 4000, 1, 1, false}, Case{1000, 1000, 10, 10, true},
                          Case{1000, 1000, 9, 9, false}, Case{16000, 2000, 1, 3, true}, Case{2000, 2000, 10, 1, false}}) {
        DngWriter::File f;
        f.raw.width = c.w;
        f.raw.height = c.h;
        f.raw.bits = 8;
        f.raw.chunks = {QByteArray(16, '\0')};
        DngWriter::SetCamera(f);
        f.ifd0.rationals(50718, {c.scaleH, c.scaleV}, true);
        Loaded l = loadPlane(DngWriter::Write(f));
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.error == QStringLiteral("Image too large"), c.tooLarge) << c.scaleH << " " << l.error.toStdString();
        EXPECT_EQ(l.plane.width(), 0);
    }
    DngWriter::File f = bayerFile(65, 33);
    f.ifd0.rationals(50718, {1.5, 1.0}, true);
    Loaded l = loadPlane(DngWriter::Write(f));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(l.plane.width(), 98);
    EXPECT_EQ(l.plane.height(), 33);
}

TEST(DngLoad, InformationAndThumbnails)
{
    DngWriter::File f;
    f.rawInSubIfd = true;
    f.previewWidth = 256;
    f.previewHeight = 171;
    f.raw.width = 400;
    f.raw.height = 300;
    f.raw.samples = bayerScene(400, 300, 65535);
    DngWriter::SetCamera(f);
    f.ifd0.shorts(274, {6});
    const QByteArray bytes = DngWriter::Write(f);
    FileFormatDng format;
    QBuffer b;
    b.setData(bytes);
    ImageInfoStruct info;
    ASSERT_TRUE(format.GetImageInfo(&b, info));
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(info.height, 400);
    EXPECT_EQ(info.bitsPerSample, 16);
    EXPECT_EQ(info.samplesPerPixel, 1);  // the sensor's one sample a pixel, as every raw format says
    EXPECT_EQ(info.colorSpace, int(DS::ColorSpaceRGB));
    const QList<Detail::SizeT<int>> sizes = format.GetThumbnailSizes(&b);
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0], Detail::SizeT<int>(150, 200));
    EXPECT_EQ(sizes[1], Detail::SizeT<int>(171, 256));
    QImage small, large;
    EXPECT_TRUE(format.LoadThumbnail(&b, small, 160, nullptr));  // the stored preview
    EXPECT_TRUE(format.LoadThumbnail(&b, large, 1024, nullptr)); // the raw data, reduced
    EXPECT_FALSE(small.isNull());
    ASSERT_FALSE(large.isNull());
    EXPECT_EQ(large.width(), 150);
    EXPECT_EQ(large.height(), 200);
    EXPECT_EQ(qAlpha(large.pixel(10, 10)), 255);
    Document::shared_ptr<Document::MetaData> meta(new Document::MetaData);
    ASSERT_TRUE(format.LoadMetaInfo(&b, meta));
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toInt(), 300);
    Document::shared_ptr<Document::MetaData> none;
    EXPECT_FALSE(format.LoadMetaInfo(&b, none));
}

TEST(DngLoad, RawDataIsTheLinearisedMosaic)
{
    DngWriter::File f = bayerFile(40, 30);
    f.ifd0.shorts(274, {6});
    f.ifd0.longs(50714, {1000});
    FileFormatDng format;
    QBuffer b;
    const QByteArray bytes = DngWriter::Write(f);
    b.setData(bytes);
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Document::shared_ptr<Document::MetaData> meta(new Document::MetaData);
    ASSERT_TRUE(format.LoadRawData(&b, plane, profile, meta, nullptr));
    EXPECT_FALSE(profile);
    EXPECT_EQ(plane.width(), 40);
    EXPECT_EQ(plane.height(), 30);
    EXPECT_EQ(plane.colorChannelType(), -3);
    const std::vector<double> s = mosaicSamples(plane);
    for (size_t i = 0; i < s.size(); i += 37)
        EXPECT_NEAR(s[i], std::max(0.0, (f.raw.samples[i] - 1000) / (65535.0 - 1000)), 1e-6) << i;
    EXPECT_TRUE(meta->GetSection("/TMP/FILTER_Raw")->IsExistValue("ColorMatrix1"));
}

// A monochrome file is developed under the default white: a one-value as-shot neutral, with two
// hue/saturation maps for two illuminants, neither chooses the blend of the maps nor fails the
// load on the three-row unit colour matrix.
TEST(DngLoad, MonochromeNeutralDoesNotBlendTheMaps)
{
    DngWriter::File f;
    f.raw.width = 12;
    f.raw.height = 8;
    for (uint32_t i = 0; i < 12 * 8; ++i) f.raw.samples.push_back(double(i * 611 % 65536));
    f.ifd0.shorts(262, {34892});
    f.ifd0.rationals(50728, {0.5}, true);
    f.ifd0.shorts(50778, {17});
    f.ifd0.shorts(50779, {21});
    f.ifd0.longs(50937, {2, 2, 1});
    f.ifd0.floats(50938, std::vector<float>{0, 1, 1, 10, 1, 1, 0, 1, 1, -10, 1, 1});
    f.ifd0.floats(50939, std::vector<float>{0, 1, 1, 20, 1, 1, 0, 1, 1, -20, 1, 1});
    Open o(DngWriter::Write(f));
    ASSERT_TRUE(o.read);
    ASSERT_TRUE(o.dng->NoColorMatrix);
    o.dng->PreTransform();
    ASSERT_EQ(o.dng->HueSatMap.size(), 4u);
    // The default white (0.3324, 0.3474) lies near 5500 K: the blend of the 2850 K and 6500 K maps.
    const double w = o.dng->HueSatMap[1].hueShift;
    EXPECT_GT(w, 10.0);
    EXPECT_LT(w, 20.0);
    const Loaded l = loadPlane(DngWriter::Write(f));
    EXPECT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(l.plane.width(), 12);
}

// The developed plane kept as "rawData" is opaque, a monochrome one (turned into RGB by the colour
// step) as much as a colour one.
TEST(DngLoad, KeptRawDataIsOpaque)
{
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "bayer");
        DngWriter::File f = bayerFile(70, 66);
        if (mono) {
            f = DngWriter::File();
            f.raw.width = 70;
            f.raw.height = 66;
            for (uint32_t i = 0; i < 70 * 66; ++i) f.raw.samples.push_back(double(i * 611 % 65536));
            f.ifd0.shorts(262, {34892});
        }
        FileFormatDng format;
        format.SetOptionFlags(FileFormatDng::KeepRawData);
        QBuffer b;
        b.setData(DngWriter::Write(f));
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Document::shared_ptr<Document::MetaData> meta(new Document::MetaData);
        ASSERT_TRUE(format.LoadPlane(&b, plane, profile, meta, nullptr, nullptr)) << format.LastError().toStdString();
        const auto& section = meta->GetSection("/TMP/FILTER_Raw");
        ASSERT_TRUE(section && section->IsExistValue("rawData"));
        const DS::PixelPlane raw = section->GetValue("rawData").value<DS::PixelPlane>();
        ASSERT_TRUE(raw.hasChannel(DS::Alpha));
        float alpha = 0;
        EXPECT_TRUE(raw.channelReadOnly(DS::Alpha)->isMonotone(Detail::RectT<int>(0, 0, raw.width(), raw.height()), &alpha));
        EXPECT_EQ(alpha, 1.0f);
    }
}

// 8-bit samples take their black level in their own 0 to 255 range, whether the WhiteLevel tag
// says 255 or is left out.
TEST(DngLoad, EightBitBlackLevelWithAndWithoutWhiteLevel)
{
    for (bool tagged : {true, false}) {
        SCOPED_TRACE(tagged ? "WhiteLevel 255" : "no WhiteLevel");
        DngWriter::File f = bayerFile(40, 30, 8);
        f.ifd0.longs(50714, {16});
        if (tagged) f.ifd0.longs(50717, {255});
        FileFormatDng format;
        QBuffer b;
        b.setData(DngWriter::Write(f));
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Document::shared_ptr<Document::MetaData> meta(new Document::MetaData);
        ASSERT_TRUE(format.LoadRawData(&b, plane, profile, meta, nullptr)) << format.LastError().toStdString();
        const std::vector<double> s = mosaicSamples(plane);
        ASSERT_EQ(s.size(), f.raw.samples.size());
        for (size_t i = 0; i < s.size(); i += 7)
            ASSERT_NEAR(s[i], std::max(0.0, (f.raw.samples[i] - 16) / (255.0 - 16)), 1e-6) << i;
    }
}

}  // namespace DngReaderTestLocal

#ifdef QUORVANE_FILE
namespace DngReaderTestLocal {

TEST(DngTool, FileToolConvertsADngFile)
{
    DngWriter::File f = bayerFile(65, 33);
    const std::string in = DngTestUtil::tempPath("tool.dng"), out = DngTestUtil::tempPath("tool.tif");
    DngTestUtil::save(in, DngWriter::Write(f));
    ASSERT_EQ(std::system((std::string(QUORVANE_FILE) + " convert '" + in + "' '" + out + "' >/dev/null 2>&1").c_str()), 0);
    if (DngTestUtil::tool("tiffinfo")) {
        const std::string info = out + ".txt";
        ASSERT_EQ(std::system(("tiffinfo '" + out + "' > '" + info + "' 2>/dev/null").c_str()), 0);
        QFile text(QString::fromStdString(info));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        EXPECT_TRUE(text.readAll().contains("Image Width: 65 Image Length: 33"));
        std::remove(info.c_str());
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
}

}  // namespace DngReaderTestLocal
#endif

namespace DngReaderTestLocal {

TEST(DngRaw, ReducedReadTakesEachBlocksColours)
{
    // RGGB blocks: red, the green of the second row and blue of each block; the fifth column
    // and nothing else is left out.
    DngWriter::File f = bayerFile(5, 4);
    f.raw.samples = {0, 10, 100, 20, 7, 30, 40, 50, 60, 9, 1000, 11, 3000, 13, 5, 15, 17, 19, 21, 23};
    Open o(DngWriter::Write(f));
    ASSERT_TRUE(o.read);
    o.dng->SetCodec();
    DS::PixelPlane plane;
    o.dng->ReadReducedImage(plane, nullptr);
    ASSERT_EQ(plane.width(), 2);
    ASSERT_EQ(plane.height(), 2);
    const std::vector<double> v = DngTestUtil::planeValues(plane, {DS::Red, DS::Green, DS::Blue});
    EXPECT_EQ(v, (std::vector<double>{0, 30, 40, 100, 50, 60, 1000, 15, 17, 3000, 19, 21}));
}

}  // namespace DngReaderTestLocal

namespace DngReaderTestLocal {

TEST(DngLoad, EachColourSpreadsFromItsOwnBlack)
{
    DngWriter::File f = bayerFile(40, 30);
    f.ifd0.longs(50714, {1000, 2000, 3000});
    FileFormatDng format;
    QBuffer b;
    const QByteArray bytes = DngWriter::Write(f);
    b.setData(bytes);
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Document::shared_ptr<Document::MetaData> meta;
    ASSERT_TRUE(format.LoadRawData(&b, plane, profile, meta, nullptr));
    const std::vector<double> s = mosaicSamples(plane);
    const double black[3] = {1000, 2000, 3000};
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 40; ++x) {
            const int c = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);
            const size_t i = size_t(y) * 40 + x;
            EXPECT_NEAR(s[i], std::max(0.0, (f.raw.samples[i] - black[c]) / (65535.0 - black[c])), 1e-6) << x << "," << y;
        }
}

}  // namespace DngReaderTestLocal

namespace DngReaderTestLocal {

// The colour tags as the DNG colour model combines them: ColorMatrix scaled so that the largest
// camera value of the D50 white is 1 (left alone within 1 %), then AnalogBalance x
// CameraCalibration x ColorMatrix; ForwardMatrix rows scaled so that the camera's equal-value
// white maps to D50; LinearizationTable entries over the white level.
TEST(DngTags, ColourMatricesAndLinearizationFollowTheColourModel)
{
    const double d50[3] = {0.9642956764295677, 1.0, 0.8251046025104602};
    const double cm[9] = {1.2, -0.3, -0.1, -0.4, 1.5, 0.1, -0.05, 0.2, 0.8};
    const double cc[9] = {1.05, 0, 0, 0, 1, 0, 0, 0, 0.9};
    const double ab[3] = {1.1, 1.0, 0.95};
    const double fm[9] = {0.6, 0.3, 0.1, 0.25, 0.7, 0.05, 0.02, 0.1, 0.7};
    DngWriter::File f = bayerFile(16, 16, 12);
    f.ifd0.rationals(50721, std::vector<double>(cm, cm + 9));
    f.ifd0.rationals(50723, std::vector<double>(cc, cc + 9));
    f.ifd0.rationals(50727, std::vector<double>(ab, ab + 3), true);
    f.ifd0.rationals(50964, std::vector<double>(fm, fm + 9));
    std::vector<uint32_t> lin(4096);
    for (uint32_t i = 0; i < 4096; ++i) lin[i] = uint32_t(std::lround(4095.0 * std::pow(i / 4095.0, 2.2)));
    f.ifd0.shorts(50712, lin);
    f.ifd0.shorts(50717, {4095});
    Open o(DngWriter::Write(f));
    ASSERT_TRUE(o.read);
    const DngFileStruct& d = *o.dng;
    double mx = 0;
    for (int r = 0; r < 3; ++r) mx = std::max(mx, cm[3 * r] * d50[0] + cm[3 * r + 1] * d50[1] + cm[3 * r + 2] * d50[2]);
    ASSERT_GT(std::abs(mx - 1), 0.01);
    ASSERT_EQ(d.ColorMatrix1.height(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(d.ColorMatrix1(r, c), ab[r] * cc[4 * r] * cm[3 * r + c] / mx, 1e-9) << r << "," << c;
            EXPECT_NEAR(d.ColorMatrix2(r, c), d.ColorMatrix1(r, c), 1e-12);
        }
    ASSERT_EQ(d.ForwardMatrix1.height(), 3);
    for (int r = 0; r < 3; ++r) {
        const double sum = fm[3 * r] + fm[3 * r + 1] + fm[3 * r + 2];
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(d.ForwardMatrix1(r, c), fm[3 * r + c] * d50[r] / sum, 1e-12);
    }
    ASSERT_EQ(d.LinearizationTable.size(), 4096u);
    for (uint32_t i : {0u, 1u, 1000u, 2048u, 4095u}) EXPECT_FLOAT_EQ(d.LinearizationTable[i], float(lin[i] / 4095.0)) << i;
}

}  // namespace DngReaderTestLocal
