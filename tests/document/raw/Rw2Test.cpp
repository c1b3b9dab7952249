// The Panasonic RW2 reader on files written from the format's layout (Rw2Writer.h): the private
// tags and what they set, the three stored forms of the raw data against dcraw and LibRaw, margins
// and patterns, the half-size read, the previews, the camera tables and damaged files.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <zlib.h>

#include <cmath>
#include <random>

#include "Rw2Writer.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/dng/DngTestUtil.h"
#include "document/fileformat/FileFormatError.h"
#include "document/fileformat/raw/FileFormatRw2.h"
#include "document/fileformat/raw/Rw2FileStruct.h"

namespace Rw2TestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Rw2Writer::Options;
using Rw2Writer::Storage;

// A smooth scene with a little noise, same-colour neighbours within the reach of the compressed
// form's 8-bit deltas, each colour of the 2 x 2 pattern at its own level.
std::vector<uint16_t> Scene(uint32_t w, uint32_t h, uint32_t seed = 1, uint32_t maximum = 4095)
{
    // The seed feeds the noise and also shifts the sine below, so another seed gives another
    // picture, while the same arguments give the same picture again within one build.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    std::vector<uint16_t> s(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double base = 0.45 + 0.3 * std::sin(x / 40.0 + seed) * std::cos(y / 11.0);
            // The bracket is 0.7, 0.85, 1.0 or 1.15 for the pattern positions (0,0), (1,0), (0,1)
            // and (1,1), so a decoder that slips by one row or column produces clearly different
            // samples.
            const double level = base * (0.7 + 0.15 * double((x & 1) + 2 * (y & 1)));
            // With base between 0.15 and 0.75 and the default maximum of 4095, values run from
            // about 554 to 3226, so the clamp below does not cut in. A maximum under 600 must not
            // be passed: the subtraction is unsigned and would wrap.
            const int v = int(200 + level * (maximum - 600)) + noise(rng);
            s[size_t(y) * w + x] = uint16_t(std::clamp(v, 160, int(maximum)));
        }
    return s;
}

// An RW2 file in memory together with its reader. The reader works on a pointer to buffer, so
// buffer is declared first and destroyed last, and the object stays where it was built because a
// QBuffer can be neither copied nor moved.
struct Opened {
    QBuffer buffer;
    std::unique_ptr<FF::Rw2FileStruct> rw2;
    FF::PContainerNode root;
    bool read = false;
    explicit Opened(const QByteArray& bytes)
    {
        // The data goes in before the open, since QBuffer ignores setData while it is open.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        rw2 = std::make_unique<FF::Rw2FileStruct>(&buffer);
        // Kept as a flag because gtest's ASSERT macros cannot be used in a constructor; check it
        // before looking at the fields of rw2.
        read = rw2->ReadMetaData(root);
    }
};

// The raw samples of the image area, one per pixel (the sum of the three colour channels).
std::vector<double> RawOf(const QByteArray& bytes, FF::Rw2FileStruct** state = nullptr, std::unique_ptr<Opened>* keep = nullptr)
{
    // Built on the heap so that ownership can pass to keep at the end. The pointer given out
    // through state points into this object, so a caller who asks for state must take keep too, or
    // the reader is gone on return.
    auto o = std::make_unique<Opened>(bytes);
    // ASSERT needs a void function, so a failed read is recorded here and the steps below still
    // run.
    EXPECT_TRUE(o->read);
    // SetCodec takes no arguments and works from what ReadMetaData left in the reader, so it
    // belongs after the metadata and before ReadImage.
    o->rw2->SetCodec();
    DS::PixelPlane plane;
    o->rw2->ReadImage(plane, nullptr);
    std::vector<double> v = DngTestUtil::mosaicSamples(plane);
    if (state) *state = o->rw2.get();
    if (keep) *keep = std::move(o);
    return v;
}

// Copies the window of cw x ch samples at column x0, row y0 in row order. The window must lie
// inside the scene, whose row length is w; there is no bounds check.
std::vector<double> Crop(const std::vector<uint16_t>& s, uint32_t w, uint32_t x0, uint32_t y0, uint32_t cw, uint32_t ch)
{
    std::vector<double> out;
    for (uint32_t y = y0; y < y0 + ch; ++y)
        for (uint32_t x = x0; x < x0 + cw; ++x) out.push_back(s[size_t(y) * w + x]);
    return out;
}

// Runs a shell command and hands back out, the path the command is expected to write, or an empty
// string if the exit status is not 0. The file itself is not looked for, so out must match the
// name the tool uses.
std::string runTool(const std::string& command, const std::string& out)
{
    // Added after the command's own redirection, so a command ending in "> file" still writes its
    // picture there and loses just its messages.
    if (std::system((command + " 2>/dev/null").c_str()) != 0) return std::string();
    return out;
}

// ---- the private tags and what they set ----------------------------------------------------

TEST(Rw2Structure, TagsSetTheDevelopmentState)
{
    Options o;
    o.width = 40;
    o.height = 30;
    o.top = 2;
    o.left = 4;
    o.imageWidth = 30;
    o.imageHeight = 24;
    o.filters = 3;
    o.bits = 14;
    o.iso = 400;
    o.black = {128, 130, 126};
    o.wbLevels = {512, 256, 384};
    o.orientation = 6;
    o.model = QByteArray("  DMC-NONE ");
    o.exposure = std::make_pair(1u, 250u);
    Opened f(Rw2Writer::Write(o, Scene(40, 30)));
    ASSERT_TRUE(f.read);
    const FF::Rw2FileStruct& s = *f.rw2;
    EXPECT_EQ(s.ImageWidth, 40u);
    EXPECT_EQ(s.ImageLength, 30u);
    EXPECT_EQ(s.MarginTop, 2u);
    EXPECT_EQ(s.MarginLeft, 4u);
    // What the image area leaves of the sensor frame: 40 - 4 - 30 = 6 columns on the right and 30
    // - 2 - 24 = 4 rows at the bottom.
    EXPECT_EQ(s.MarginRight, 6u);
    EXPECT_EQ(s.MarginBottom, 4u);
    EXPECT_EQ(s.imageWidth, 30u);
    EXPECT_EQ(s.imageHeight, 24u);
    EXPECT_EQ(s.BitsPerSample, 14u);
    // 2^14 - 1, from the declared depth; the samples written here stay within 12 bits and have no
    // influence on it.
    EXPECT_EQ(s.WhiteLevel, 16383u);
    EXPECT_EQ(s.ISO, 400u);
    EXPECT_EQ(s.Orientation, 6);
    EXPECT_EQ(s.Model, QStringLiteral("DMC-NONE"));
    EXPECT_EQ(s.Make, QStringLiteral("Panasonic"));
    // The checksum is taken after the surrounding spaces are removed, so it covers 8 characters
    // and not the 11 that were written.
    EXPECT_EQ(s.ModelCrc, uint32_t(crc32(0, reinterpret_cast<const Bytef*>("DMC-NONE"), 8)));
    // The reader adds 15 to the stored levels: 128 + 15 = 143, 130 + 15 = 145, 126 + 15 = 141.
    EXPECT_EQ(s.BlackLevel, (std::vector<uint16_t>{143, 145, 141}));
    // Gains relative to green: 512 / 256 = 2 and 384 / 256 = 1.5. AsShotNeutral holds their
    // inverses, so red is 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(s.WhiteBalance[0], 2.0f);
    EXPECT_FLOAT_EQ(s.WhiteBalance[1], 1.0f);
    EXPECT_FLOAT_EQ(s.WhiteBalance[2], 1.5f);
    ASSERT_EQ(s.AsShotNeutral.size(), 3u);
    EXPECT_DOUBLE_EQ(s.AsShotNeutral[0], 0.5);
    EXPECT_NEAR(s.AsShotNeutral[2], 1 / 1.5, 1e-7);
    // The Compression value with one more decimal digit for the parameter: 34316 * 10 + 0.
    EXPECT_EQ(s.compressionKey, 343160u);
    EXPECT_EQ(s.ColorPlanes, 3u);
    EXPECT_EQ(s.MosaicType, 5u);
    EXPECT_EQ(s.Temperature1, 2850.0);
    EXPECT_EQ(s.Temperature2, 6500.0);
    EXPECT_FLOAT_EQ(s.ExposureTime, 0.004f);
    EXPECT_FLOAT_EQ(s.FNumber, 2.8f);
    // Filters 3 is green blue / red green; shifted by the left margin 4 and top margin 2 (even):
    // the same phase.
    const FF::SensorColor c(s.CFAPattern);
    // The first argument is the column, the second the row; 0, 1 and 2 stand for red, green and
    // blue. With an odd left margin the first row would start with blue instead.
    EXPECT_EQ(c(0, 0, 0), 1);
    EXPECT_EQ(c(1, 0, 0), 2);
    EXPECT_EQ(c(0, 1, 0), 0);
    EXPECT_EQ(c(1, 1, 0), 1);
    EXPECT_EQ(s.stripIndex, 0u);
    // ReadMetaData leaves the row position at the end of a strip, not at 0, and code that reads
    // rows has to start from that state.
    EXPECT_EQ(s.rowInStrip, s.rowsPerStrip);
    EXPECT_EQ(s.rowsPerStrip, 30u);
}

TEST(Rw2Structure, EdgeCasesOfTheTags)
{
    // One change to the default Options and what the reader must make of it. The default frame is
    // 64 x 48, which the sums in the cases below rest on.
    struct Case {
        const char* name;
        std::function<void(Options&)> set;
        std::function<void(const FF::Rw2FileStruct&)> check;
    };
    const Case cases[] = {
        {"only the size tags",
         [](Options& o) {
             o.filters.reset();
             o.compression.reset();
             o.make.reset();
             o.model.reset();
         },
         [](const FF::Rw2FileStruct& s) {
             EXPECT_EQ(s.Orientation, 1);
             // Without a Filters tag the pattern falls back to green red / blue green.
             EXPECT_EQ(s.CFAPattern.left(4), QByteArray("\x01\x00\x02\x01", 4));
             EXPECT_TRUE(s.BlackLevel.empty());
             EXPECT_EQ(s.WhiteBalance[0], 1.0f);
             // With no Compression tag the key is 34316 itself, without the extra digit that gives
             // 343160 when the tag is there.
             EXPECT_EQ(s.compressionKey, 34316u);
             EXPECT_EQ(s.rowsPerStrip, s.ImageLength);
             EXPECT_EQ(s.ModelCrc, 0u);
         }},
        {"image width larger than the room left", [](Options& o) { o.left = 4; o.imageWidth = 500; },
         [](const FF::Rw2FileStruct& s) {
             // 64 - 4 - 500 would be negative, so the width is cut to the 60 columns that remain
             // and the right margin becomes 0.
             EXPECT_EQ(s.MarginRight, 0u);
             EXPECT_EQ(s.imageWidth, s.ImageWidth - 4);
         }},
        {"two of three black levels", [](Options& o) { o.black = {1, 2}; },
         [](const FF::Rw2FileStruct& s) { EXPECT_TRUE(s.BlackLevel.empty()); }},
        {"green level 0", [](Options& o) { o.wbLevels = {300, 0, 300}; },
         [](const FF::Rw2FileStruct& s) {
             // Red and blue are divided by green, so a green of 0 drops the whole balance: both
             // gains stay 1 although red and blue are 300.
             EXPECT_EQ(s.WhiteBalance[0], 1.0f);
             EXPECT_EQ(s.WhiteBalance[2], 1.0f);
             EXPECT_EQ(s.AsShotNeutral, (std::vector<double>{1, 1, 1}));
         }},
        {"red level 0", [](Options& o) { o.wbLevels = {0, 200, 300}; },
         [](const FF::Rw2FileStruct& s) {
             // A zero in red costs red alone its gain; blue is still 300 / 200 = 1.5.
             EXPECT_EQ(s.WhiteBalance[0], 1.0f);
             EXPECT_EQ(s.WhiteBalance[2], 1.5f);
         }},
        {"compression parameter", [](Options& o) { o.compressionParam = 4; },
         [](const FF::Rw2FileStruct& s) { EXPECT_EQ(s.compressionKey, 343164u); }},
        {"parameter without compression",
         [](Options& o) {
             // Here the parameter is added and not appended: 34316 + 1 = 34317, where the case
             // above gives 34316 * 10 + 4 = 343164.
             o.compression.reset();
             o.compressionParam = 1;
         },
         [](const FF::Rw2FileStruct& s) { EXPECT_EQ(s.compressionKey, 34317u); }},
        {"GH4 with spaces takes its crop", [](Options& o) { o.model = QByteArray(" DMC-GH4 "); o.width = 400; },
         [](const FF::Rw2FileStruct& s) {
             // Trimming comes before the checksum, so the spaces do not hide the model. The margin
             // of 192 is the model's and not a tag's, and leaves 400 - 192 = 208 columns. In the
             // next case one extra character changes the checksum and the crop no longer applies.
             EXPECT_EQ(s.ModelCrc, 0xBF246821u);
             EXPECT_EQ(s.MarginRight, 192u);
             EXPECT_EQ(s.imageWidth, 208u);
         }},
        {"GH4 with another character", [](Options& o) { o.model = QByteArray("DMC-GH4."); o.width = 400; },
         [](const FF::Rw2FileStruct& s) { EXPECT_EQ(s.MarginRight, 0u); }},
        {"LX3 of 4060", [](Options& o) { o.model = QByteArray("DMC-LX3"); o.width = 4060; o.height = 8; o.imageWidth = 4000; },
         [](const FF::Rw2FileStruct& s) { EXPECT_EQ(s.MarginRight, 78u); }},
        {"LX3 of 4000", [](Options& o) { o.model = QByteArray("DMC-LX3"); o.width = 4000; o.height = 8; o.imageWidth = 3990; },
         [](const FF::Rw2FileStruct& s) {
             // The tags decide here: 4000 - 3990 = 10. At a width of 4060 the case above expects
             // 78 and not 4060 - 4000 = 60, so the model's crop depends on the sensor width as
             // well as the name.
             EXPECT_EQ(s.MarginRight, 10u);
             EXPECT_EQ(s.MarginTop + s.MarginLeft + s.MarginBottom, 0u);
         }},
        {"FZ1000 keeps the tag margins",
         [](Options& o) {
             o.model = QByteArray("DMC-FZ1000");
             o.top = 6;
             o.left = 2;
             o.imageWidth = 50;
             o.imageHeight = 36;
         },
         [](const FF::Rw2FileStruct& s) {
             // The top is 0 although the tag says 6, while the other margins follow the tags: 64 -
             // 2 - 50 = 12 on the right and 48 - 6 - 36 = 6 at the bottom, the latter still
             // counted with the top of 6.
             EXPECT_EQ(s.MarginTop, 0u);
             EXPECT_EQ(s.MarginLeft, 2u);
             EXPECT_EQ(s.MarginRight, 12u);
             EXPECT_EQ(s.MarginBottom, 6u);
         }},
        {"depth 0 and 20 are clamped", [](Options& o) { o.bits = 20; },
         [](const FF::Rw2FileStruct& s) {
             // A depth of 20 comes back as 16, and the white level follows the limited depth: 2^16
             // - 1.
             EXPECT_EQ(s.BitsPerSample, 16u);
             EXPECT_EQ(s.WhiteLevel, 65535u);
         }},
    };
    for (const Case& c : cases) {
        Options o;
        c.set(o);
        // A flat frame is enough, since these cases stop after the metadata and decode no samples.
        Opened f(Rw2Writer::Write(o, std::vector<uint16_t>(size_t(o.width) * o.height, 1000)));
        ASSERT_TRUE(f.read) << c.name;
        SCOPED_TRACE(c.name);
        c.check(*f.rw2);
    }
}

TEST(Rw2Structure, StripOffsetsOfMinusOneFallBackToRawDataOffset)
{
    Options o;
    o.stripOffsetsTag = true;
    QByteArray bytes = Rw2Writer::Write(o, Scene(o.width, o.height));
    {
        // The unpatched file first: one strip at offset 8, the same place the fallback has to find
        // after the patch.
        Opened f(bytes);
        ASSERT_TRUE(f.read);
        ASSERT_EQ(f.rw2->stripOffsets.size(), 1u);
        EXPECT_EQ(f.rw2->stripOffsets[0], 8u);
    }
    // Patch StripOffsets' value (in its entry) to 0xFFFFFFFF.
    FF::PContainerNode root;
    {
        Opened f(bytes);
        const qulonglong at = f.root.FindContainer("/TMP/IFD0").GetDataNode("StripOffsets").GetAttribute("Offset").toULongLong();
        (void)at;
    }
    // In little-endian order 11 01 is 0x0111 = 273, 04 00 the type and 01 00 00 00 the count.
    // These 8 bytes are followed by the 4-byte value, hence pos + 8 below.
    const QByteArray entry = QByteArray::fromHex("1101040001000000");  // tag 273, LONG, count 1
    const int pos = bytes.indexOf(entry);
    // indexOf gives -1 for a missing entry; stopping here keeps the replacement from landing at
    // byte 7.
    ASSERT_GT(pos, 0);
    // Four bytes replace four, so the other offsets stored in the file stay valid.
    bytes.replace(pos + 8, 4, QByteArray(4, '\xFF'));
    Opened f(bytes);
    ASSERT_TRUE(f.read);
    ASSERT_EQ(f.rw2->stripOffsets.size(), 1u);
    EXPECT_EQ(f.rw2->stripOffsets[0], 8u);
}

TEST(Rw2Structure, TagNamesAgreeWithExiftool)
{
    Options o;
    o.top = 2;
    o.left = 2;
    o.imageWidth = 60;
    o.imageHeight = 44;
    o.black = {10, 11, 12};
    o.wbLevels = {500, 250, 400};
    o.iso = 200;
    o.compressionParam = 4;
    o.storage = Storage::Compressed;
    const QByteArray bytes = Rw2Writer::Write(o, Scene(o.width, o.height));
    Opened f(bytes);
    ASSERT_TRUE(f.read);
    const FF::PContainerNode ifd0 = f.root.FindContainer("/TMP/IFD0");
    const std::vector<std::pair<const char*, int>> ours = {
        {"SensorWidth", 64},     {"SensorHeight", 48},    {"SensorTopBorder", 2}, {"SensorLeftBorder", 2},
        {"ImageWidth", 60},      {"ImageHeight", 44},     {"Filters", 1},         {"BitsPerSample", 12},
        {"Compression", 34316},  {"ISO", 200},            {"BlackLevelRed", 10},  {"BlackLevelGreen", 11},
        {"BlackLevelBlue", 12},  {"WBRedLevel", 500},     {"WBGreenLevel", 250},  {"WBBlueLevel", 400},
    };
    // Checked before the tool is looked for, so the names and values are tested even where
    // exiftool is not installed.
    for (const auto& [name, value] : ours) EXPECT_EQ(ifd0.GetDataNode(name).GetValue(0).toInt(), value) << name;
    EXPECT_TRUE(ifd0.GetDataNode("CompressionParam").Count() > 0);
    EXPECT_TRUE(ifd0.GetDataNode("RawDataOffset").Count() > 0);
    if (!DngTestUtil::tool("exiftool")) GTEST_SKIP() << "exiftool not installed";
    const std::string path = DngTestUtil::tempPath("tags.rw2");
    DngTestUtil::save(path, bytes);
    QProcess p;
    // -n prints plain numbers in place of descriptions and -s prints tag names in place of labels;
    // the text comparison below depends on both.
    p.start(QStringLiteral("exiftool"), {QStringLiteral("-n"), QStringLiteral("-s"), QStringLiteral("-IFD0:all"),
                                          QString::fromStdString(path)});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    std::remove(path.c_str());
    std::map<QString, QString> tool;
    for (const QString& line : out.split('\n')) {
        const int colon = line.indexOf(':');
        // The line is split at its first colon, so a value may contain colons itself; lines
        // without one are passed over.
        if (colon > 0) tool[line.left(colon).trimmed()] = line.mid(colon + 1).trimmed();
    }
    // Our name, then exiftool's for the same tag. They can differ in meaning too: the tool calls
    // ImageWidth a right border, while the reader takes it as a width when it works out the
    // margins.
    const std::vector<std::pair<const char*, const char*>> names = {
        {"SensorWidth", "SensorWidth"},         {"SensorHeight", "SensorHeight"},
        {"SensorTopBorder", "SensorTopBorder"}, {"SensorLeftBorder", "SensorLeftBorder"},
        {"ImageWidth", "SensorRightBorder"},    {"ImageHeight", "SensorBottomBorder"},
        {"Filters", "CFAPattern"},              {"Version", "PanasonicRawVersion"},
        {"BitsPerSample", "BitsPerSample"},     {"Compression", "Compression"},
        {"ISO", "ISO"},                         {"BlackLevelRed", "BlackLevelRed"},
        {"BlackLevelGreen", "BlackLevelGreen"}, {"BlackLevelBlue", "BlackLevelBlue"},
        {"WBRedLevel", "WBRedLevel"},           {"WBGreenLevel", "WBGreenLevel"},
        {"WBBlueLevel", "WBBlueLevel"},         {"CompressionParam", "RawFormat"},
        {"RawDataOffset", "RawDataOffset"},
    };
    for (const auto& [ourName, toolName] : names) {
        // Tested first because operator[] on a std::map adds an empty entry for a missing key,
        // which would then look like a wrong value and not like an absent tag.
        ASSERT_TRUE(tool.count(QString::fromLatin1(toolName))) << toolName << "\n" << out.toStdString();
        EXPECT_EQ(ifd0.GetDataNode(ourName).GetValue(0).toString(), tool[QString::fromLatin1(toolName)]) << ourName;
    }
}

// ---- the raw data against dcraw and LibRaw -------------------------------------------------

TEST(Rw2Raw, StoredFormsDecodeAsDcrawAndLibRawDo)
{
    struct Case {
        const char* name;
        Storage storage;
        uint32_t compression, param;
        bool big;
        uint32_t w, h;
        uint32_t rowsPerStrip;
        bool exact = true;  // the scene comes back (else: the decoders agree with each other)
        // The tools: dcraw 9.28 and LibRaw 0.20 read every compressed file with the 8200 split,
        // and neither has a reader for the 12-bit form with its filler bytes (they tell the
        // stored forms apart by the strip's byte count).
        bool tools = true;
    };
    // The sizes matter. 63 rows in strips of 16 leave a last strip of 15. 140 x 130 pixels at 14
    // per 16-byte chunk make 1300 chunks or 20800 bytes, well past 8200. 140 and 98 are multiples
    // of 14, whereas 65 = 4 * 14 + 9 is not.
    const Case cases[] = {
        {"unpacked", Storage::Unpacked, 34316, 0, false, 70, 50, 0},
        {"unpackedBig", Storage::Unpacked, 34316, 1, true, 65, 33, 0},
        {"unpackedStrips", Storage::Unpacked, 34316, 0, false, 64, 63, 16},
        {"packed12", Storage::Packed12, 34316, 2, false, 66, 40, 0, true, false},
        {"compressed8200", Storage::Compressed, 34316, 4, false, 140, 130, 0},
        {"compressedSplit0", Storage::Compressed, 34316, 3, false, 98, 40, 0, true, false},
        // Rows of a width other than a multiple of 14 start inside a 16-byte chunk; codes that
        // cross the top of a chunk are not the scene's, but every reader takes the same bits.
        {"compressedOddWidth", Storage::Compressed, 34316, 4, false, 65, 64, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.storage = c.storage;
        o.compression = c.compression;
        o.compressionParam = c.param;
        o.big = c.big;
        o.width = c.w;
        o.height = c.h;
        o.rowsPerStrip = c.rowsPerStrip;
        // The tools take the unpacked and packed forms from TIFF strips (with their byte counts);
        // a RawDataOffset makes them read any data as the compressed form.
        o.tiffStrips = c.storage != Storage::Compressed;
        // The width doubles as the seed, so cases of different widths also get different pictures.
        const std::vector<uint16_t> scene = Scene(c.w, c.h, c.w);
        const QByteArray bytes = Rw2Writer::Write(o, scene);
        const std::vector<double> ours = RawOf(bytes);
        const std::vector<double> expected(scene.begin(), scene.end());
        if (c.exact) EXPECT_EQ(DngTestUtil::firstDifference(ours, expected), -1);
        // For a case that is not exact this is the one check that needs no outside tool.
        ASSERT_EQ(ours.size(), expected.size());
        const std::string path = DngTestUtil::tempPath(std::string(c.name) + ".rw2");
        DngTestUtil::save(path, bytes);
        // A tool that is not installed skips its comparison without a message, and the test can
        // then pass on the scene alone.
        if (c.tools && DngTestUtil::tool("dcraw")) {
            // -D asks for the unscaled raw values, -4 for 16-bit output and -t 0 for no rotation,
            // so the samples line up one to one with ours. The .d.pgm ending keeps this output
            // apart from the .pgm read for LibRaw below.
            const std::string out = runTool("dcraw -D -4 -t 0 -c '" + path + "' > '" + path + ".d.pgm'", path + ".d.pgm");
            EXPECT_FALSE(out.empty()) << "dcraw refused the file";
            if (!out.empty()) {
                const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
                EXPECT_EQ(DngTestUtil::firstDifference(p.v, ours), -1) << "dcraw " << p.w << "x" << p.h;
            }
            std::remove((path + ".d.pgm").c_str());
        }
        if (c.tools && DngTestUtil::tool("unprocessed_raw")) {
            // This tool names its output itself, by adding .pgm to the input path, so no
            // redirection is given.
            const std::string out = runTool("unprocessed_raw -q '" + path + "'", path + ".pgm");
            EXPECT_FALSE(out.empty()) << "LibRaw refused the file";
            if (!out.empty()) {
                const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
                EXPECT_EQ(DngTestUtil::firstDifference(p.v, ours), -1) << "LibRaw " << p.w << "x" << p.h;
            }
            std::remove((path + ".pgm").c_str());
        }
        // Setting RW2_KEEP in the environment leaves the written RW2 files in place for
        // inspection; the tools' pictures are removed either way.
        if (!std::getenv("RW2_KEEP")) std::remove(path.c_str());
    }
}

}  // namespace Rw2TestLocal
