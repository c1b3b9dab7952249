// The Panasonic RW2 reader on files written from the format's layout (Rw2Writer.h): the private
// tags and what they set, the three stored forms of the raw data against dcraw and LibRaw, margins
// and patterns, the half-size read, the previews, the camera tables and damaged files.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "HeaderCheck.h"
#include "Rw2Writer.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/dng/DngTestUtil.h"
#include "formats/base/FileFormatError.h"
#include "formats/raw/FileFormatRw2.h"
#include "formats/raw/PathOptions.h"
#include "formats/raw/Rw2FileStruct.h"

namespace Rw2TestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Rw2Writer::Options;
using Rw2Writer::Storage;

// A smooth scene with a little noise, same-colour neighbours within the reach of the compressed
// form's 8-bit deltas, each colour of the 2 x 2 pattern at its own level.
std::vector<uint16_t> Scene(uint32_t w, uint32_t h, uint32_t seed = 1, uint32_t maximum = 4095)
{
    // The generator is seeded from the argument, so two calls with the same arguments in one build
    // give the same samples. Tests rely on this when they write a scene into a file and later
    // compare against the same vector.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    std::vector<uint16_t> s(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // The product of sine and cosine lies in -1..1, so the base stays between 0.15 and
            // 0.75.
            const double base = 0.45 + 0.3 * std::sin(x / 40.0 + seed) * std::cos(y / 11.0);
            // The factor depends on the position in the 2 x 2 cell: 0.7 and 0.85 on even rows, 1.0
            // and 1.15 on odd rows. The two samples on a diagonal differ too, so swapped greens or
            // a pattern shifted by one row or column show up as wrong values.
            const double level = base * (0.7 + 0.15 * double((x & 1) + 2 * (y & 1)));
            const int v = int(200 + level * (maximum - 600)) + noise(rng);
            // At the default maximum of 4095 the formula gives about 560 to 3230, so the clamp
            // does not act. It holds the value in range for other maxima, before the cast to 16
            // bits.
            s[size_t(y) * w + x] = uint16_t(std::clamp(v, 160, int(maximum)));
        }
    return s;
}

// A file held in memory together with its reader. The buffer is declared before the reader because
// the reader works on a pointer to it: members are destroyed in reverse order, so the device
// outlives the object that reads from it. Keep that order.
struct Opened {
    QBuffer buffer;
    std::unique_ptr<FF::Rw2FileStruct> rw2;
    FF::PContainerNode root;
    bool read = false;
    // Exceptions from the reader's constructor or from ReadMetaData are not caught here and reach
    // the test. The member read only records the returned flag, so each caller has to check it
    // before using what was parsed.
    explicit Opened(const QByteArray& bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        rw2 = std::make_unique<FF::Rw2FileStruct>(&buffer);
        read = rw2->ReadMetaData(root);
    }
};

// The raw samples of the image area, one per pixel (the sum of the three colour channels).
std::vector<double> RawOf(const QByteArray& bytes, FF::Rw2FileStruct** state = nullptr, std::unique_ptr<Opened>* keep = nullptr)
{
    auto o = std::make_unique<Opened>(bytes);
    // This has to be EXPECT, not ASSERT: the fatal form returns without a value and does not
    // compile in a function that returns a vector.
    EXPECT_TRUE(o->read);
    // SetCodec comes after the tags are read and before the first ReadImage, here and in the tests
    // below. A test that changes strip offsets does so before this call.
    o->rw2->SetCodec();
    DS::PixelPlane plane;
    o->rw2->ReadImage(plane, nullptr);
    std::vector<double> v = DngTestUtil::mosaicSamples(plane);
    if (state) *state = o->rw2.get();
    if (keep) *keep = std::move(o);
    return v;
}

std::vector<double> Crop(const std::vector<uint16_t>& s, uint32_t w, uint32_t x0, uint32_t y0, uint32_t cw, uint32_t ch)
{
    std::vector<double> out;
    for (uint32_t y = y0; y < y0 + ch; ++y)
        for (uint32_t x = x0; x < x0 + cw; ++x) out.push_back(s[size_t(y) * w + x]);
    return out;
}

std::string runTool(const std::string& command, const std::string& out)
{
    // The command goes through the shell, and its error output is dropped. A nonzero status gives
    // an empty string, which callers take as the tool having refused the file. On success the
    // given path comes back as it is, without a check that the file exists.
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
    // The scene has the full sensor size of 40 x 30, not the 30 x 24 of the image area: the
    // margins are cut by the reader, not by the writer.
    Opened f(Rw2Writer::Write(o, Scene(40, 30)));
    ASSERT_TRUE(f.read);
    const FF::Rw2FileStruct& s = *f.rw2;
    EXPECT_EQ(s.ImageWidth, 40u);
    EXPECT_EQ(s.ImageLength, 30u);
    EXPECT_EQ(s.MarginTop, 2u);
    EXPECT_EQ(s.MarginLeft, 4u);
    // The right and bottom margins are what remains of the sensor: 40 - 4 - 30 = 6 columns and 30
    // - 2 - 24 = 4 rows.
    EXPECT_EQ(s.MarginRight, 6u);
    EXPECT_EQ(s.MarginBottom, 4u);
    EXPECT_EQ(s.imageWidth, 30u);
    EXPECT_EQ(s.imageHeight, 24u);
    EXPECT_EQ(s.BitsPerSample, 14u);
    // The white level follows from the depth: 2^14 - 1 = 16383.
    EXPECT_EQ(s.WhiteLevel, 16383u);
    EXPECT_EQ(s.ISO, 400u);
    EXPECT_EQ(s.Orientation, 6);
    EXPECT_EQ(s.Model, QStringLiteral("DMC-NONE"));
    EXPECT_EQ(s.Make, QStringLiteral("Panasonic"));
    // The checksum is taken over the trimmed name, 8 characters without the spaces that were
    // written around it. The camera tables are keyed by this number, so untrimmed text would match
    // no row.
    EXPECT_EQ(s.ModelCrc, uint32_t(crc32(0, reinterpret_cast<const Bytef*>("DMC-NONE"), 8)));
    // The reader adds 15 to each stored black level: 128, 130 and 126 become 143, 145 and 141.
    EXPECT_EQ(s.BlackLevel, (std::vector<uint16_t>{143, 145, 141}));
    // Multipliers are relative to green: 512 / 256 = 2 for red, 384 / 256 = 1.5 for blue, and
    // green itself is 1.
    EXPECT_FLOAT_EQ(s.WhiteBalance[0], 2.0f);
    EXPECT_FLOAT_EQ(s.WhiteBalance[1], 1.0f);
    EXPECT_FLOAT_EQ(s.WhiteBalance[2], 1.5f);
    ASSERT_EQ(s.AsShotNeutral.size(), 3u);
    // The neutral is the reciprocal of the multiplier, 1 / 2 = 0.5 for red. The blue one, 1 / 1.5,
    // has no exact binary form, so it is compared with a tolerance.
    EXPECT_DOUBLE_EQ(s.AsShotNeutral[0], 0.5);
    EXPECT_NEAR(s.AsShotNeutral[2], 1 / 1.5, 1e-7);
    // The key joins two tags: ten times the compression value plus the compression parameter, here
    // 34316 * 10 + 0.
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
    // The first argument is the column and the second the row, with 0 for red, 1 for green and 2
    // for blue. So (1, 0) is the blue to the right of the first green, and (0, 1) the red below
    // it.
    EXPECT_EQ(c(0, 0, 0), 1);
    EXPECT_EQ(c(1, 0, 0), 2);
    EXPECT_EQ(c(0, 1, 0), 0);
    EXPECT_EQ(c(1, 1, 0), 1);
    EXPECT_EQ(s.stripIndex, 0u);
    // Position before any row has been read: strip 0, with the row counter already at the strip's
    // end. Without a strip size in the options one strip spans all 30 rows.
    EXPECT_EQ(s.rowInStrip, s.rowsPerStrip);
    EXPECT_EQ(s.rowsPerStrip, 30u);
}

TEST(Rw2Structure, EdgeCasesOfTheTags)
{
    // One variation of the default options: set changes the options before the file is written,
    // and check looks at the state the reader parsed from it. The name appears in a failure
    // message.
    struct Case {
        const char* name;
        std::function<void(Options&)> set;
        std::function<void(const FF::Rw2FileStruct&)> check;
    };
    // Each case starts from fresh default options, a sensor of 64 x 48 at 12 bits, so a change in
    // one case does not carry over to the next.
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
             // Without a filter tag the pattern falls back to green red / blue green. The length
             // is given explicitly because the second byte is 0 and would otherwise end the
             // string.
             EXPECT_EQ(s.CFAPattern.left(4), QByteArray("\x01\x00\x02\x01", 4));
             EXPECT_TRUE(s.BlackLevel.empty());
             EXPECT_EQ(s.WhiteBalance[0], 1.0f);
             // With no compression tag the key is the plain 34316, not ten times it. A parameter
             // of 1 is then added to that base and gives 34317, as a later case shows, while with
             // the tag present a parameter of 4 gives 343164.
             EXPECT_EQ(s.compressionKey, 34316u);
             EXPECT_EQ(s.rowsPerStrip, s.ImageLength);
             EXPECT_EQ(s.ModelCrc, 0u);
         }},
        {"image width larger than the room left", [](Options& o) { o.left = 4; o.imageWidth = 500; },
         [](const FF::Rw2FileStruct& s) {
             // The width asked for, 500, does not fit behind the left margin of 4. The right
             // margin stops at 0 instead of wrapping below it, and the image takes the remaining
             // 64 - 4 = 60 columns.
             EXPECT_EQ(s.MarginRight, 0u);
             EXPECT_EQ(s.imageWidth, s.ImageWidth - 4);
         }},
        {"two of three black levels", [](Options& o) { o.black = {1, 2}; },
         [](const FF::Rw2FileStruct& s) { EXPECT_TRUE(s.BlackLevel.empty()); }},
        {"green level 0", [](Options& o) { o.wbLevels = {300, 0, 300}; },
         [](const FF::Rw2FileStruct& s) {
             // Green is the divisor of the multipliers, so a green of 0 leaves the whole balance,
             // and the neutral made from it, at 1.
             EXPECT_EQ(s.WhiteBalance[0], 1.0f);
             EXPECT_EQ(s.WhiteBalance[2], 1.0f);
             EXPECT_EQ(s.AsShotNeutral, (std::vector<double>{1, 1, 1}));
         }},
        {"red level 0", [](Options& o) { o.wbLevels = {0, 200, 300}; },
         [](const FF::Rw2FileStruct& s) {
             // A level of 0 in red affects red alone, which stays at 1. Blue is still worked out
             // as 300 / 200 = 1.5.
             EXPECT_EQ(s.WhiteBalance[0], 1.0f);
             EXPECT_EQ(s.WhiteBalance[2], 1.5f);
         }},
        {"compression parameter", [](Options& o) { o.compressionParam = 4; },
         [](const FF::Rw2FileStruct& s) { EXPECT_EQ(s.compressionKey, 343164u); }},
        {"parameter without compression",
         [](Options& o) {
             o.compression.reset();
             o.compressionParam = 1;
         },
         [](const FF::Rw2FileStruct& s) { EXPECT_EQ(s.compressionKey, 34317u); }},
        {"GH4 with spaces takes its crop", [](Options& o) { o.model = QByteArray(" DMC-GH4 "); o.width = 400; },
         [](const FF::Rw2FileStruct& s) {
             // The model's row in the crop table sets a right margin of 192, so 400 - 192 = 208
             // columns remain. The sensor is widened to 400 for this case because the default 64
             // columns could not hold such a crop.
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
             // The crop of 78 belongs to the sensor width of 4060, where it also overrides the 60
             // columns the tags would leave. At 4000 the same model keeps the margin from its
             // tags, 4000 - 3990 = 10.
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
             // For this model the left, right and bottom margins follow the tags, 64 - 2 - 50 = 12
             // and 48 - 6 - 36 = 6, but the top of 6 written to the file reads back as 0.
             EXPECT_EQ(s.MarginTop, 0u);
             EXPECT_EQ(s.MarginLeft, 2u);
             EXPECT_EQ(s.MarginRight, 12u);
             EXPECT_EQ(s.MarginBottom, 6u);
         }},
        {"depth 0 and 20 are clamped", [](Options& o) { o.bits = 20; },
         [](const FF::Rw2FileStruct& s) {
             // A depth of 20 is held to 16 bits, and the white level follows the clamped depth:
             // 2^16 - 1 = 65535.
             EXPECT_EQ(s.BitsPerSample, 16u);
             EXPECT_EQ(s.WhiteLevel, 65535u);
         }},
    };
    for (const Case& c : cases) {
        Options o;
        c.set(o);
        // The samples are a flat 1000, since only the tags matter here. Their number is worked out
        // after set has run, because some cases change the width or height.
        Opened f(Rw2Writer::Write(o, std::vector<uint16_t>(size_t(o.width) * o.height, 1000)));
        ASSERT_TRUE(f.read) << c.name;
        SCOPED_TRACE(c.name);
        c.check(*f.rw2);
    }
}

// A fraction or a floating value where an integer is meant (the ISO, the image width that sets
// the right margin) reads as the integer it stands for, held to the type's range: a width at or
// past the sensor's leaves no right margin, one of 0 or below leaves no image and refuses the file.
TEST(Rw2Structure, FloatingValuesOfIntegerTagsSaturate)
{
    FF::FileFormatRw2 format;
    // Each value is tried in both byte orders, as a floating or fractional entry has to be swapped
    // as well as converted.
    for (const RawTiffWriter::FloatingInteger& c : RawTiffWriter::FloatingIntegers())
        for (bool big : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (big ? " (MM)" : " (II)"));
            Options o;
            o.big = big;
            // Tag 23 is the ISO. The entry is added to the file as it stands, with its floating or
            // fractional type, and the reader must arrive at the value the table lists as its
            // unsigned form.
            o.entries = {c.entry(23, {})};
            const QByteArray bytes = Rw2Writer::Write(o, std::vector<uint16_t>(size_t(o.width) * o.height, 1000));
            {
                Opened f(bytes);
                ASSERT_TRUE(f.read);
                EXPECT_EQ(f.rw2->ISO, c.asU32);
            }
            // Tag 7 is the image width, from which the right margin is worked out. Assigning the
            // list replaces the ISO entry, so this second file varies the width alone.
            o.entries = {c.entry(7, {})};
            const QByteArray width = Rw2Writer::Write(o, std::vector<uint16_t>(size_t(o.width) * o.height, 1000));
            // The signed 64-bit form is compared, so that values below 0 or far above the sensor's
            // width are sorted into the right branch before anything is cast to 32 bits.
            if (c.asS64 >= int64_t(o.width)) {
                Opened f(width);
                ASSERT_TRUE(f.read);
                EXPECT_EQ(f.rw2->MarginRight, 0u);
                EXPECT_EQ(f.rw2->imageWidth, o.width);
            } else if (c.asS64 > 0) {
                Opened f(width);
                ASSERT_TRUE(f.read);
                // The cast is exact here, since the branches around it leave only 1 to width - 1.
                // A width of 3 on the 64-column sensor, for instance, leaves a margin of 61.
                EXPECT_EQ(f.rw2->MarginRight, o.width - uint32_t(c.asS64));
            } else {
                QBuffer b;
                b.setData(width);
                b.open(QIODevice::ReadOnly);
                FF::Rw2FileStruct rw2(&b);
                FF::PContainerNode root;
                EXPECT_THROW(rw2.ReadMetaData(root), FF::FileFormatError);
            }
            // Both files also go through the whole load. It may succeed or fail, but a failure has
            // to be reported as damage and not with another message or an escaping exception.
            for (const QByteArray& file : {bytes, width}) {
                QBuffer b;
                b.setData(file);
                DS::PixelPlane plane;
                DS::ProfilePtr profile;
                Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
                if (!format.LoadPlane(&b, plane, profile, meta, nullptr, nullptr))
                    EXPECT_EQ(format.LastError(), QStringLiteral("Damaged file!"));
            }
        }
}

TEST(Rw2Structure, StripOffsetsOfMinusOneFallBackToRawDataOffset)
{
    Options o;
    // With this option the file carries a StripOffsets entry beside RawDataOffset, which gives the
    // test a value to overwrite. The first read confirms that the untouched file puts the data at
    // byte 8.
    o.stripOffsetsTag = true;
    QByteArray bytes = Rw2Writer::Write(o, Scene(o.width, o.height));
    {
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
    // The bytes are in little-endian order, so the search works only while the options keep the
    // default byte order.
    const QByteArray entry = QByteArray::fromHex("1101040001000000");  // tag 273, LONG, count 1
    const int pos = bytes.indexOf(entry);
    ASSERT_GT(pos, 0);
    // The value follows the 2-byte tag, 2-byte type and 4-byte count, so it starts 8 bytes into
    // the entry. With all ones there the reader must take the data position from RawDataOffset,
    // which is 8 again.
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
    // These checks need no external program and stand before the skip below, so they run on
    // machines without exiftool too.
    for (const auto& [name, value] : ours) EXPECT_EQ(ifd0.GetDataNode(name).GetValue(0).toInt(), value) << name;
    EXPECT_TRUE(ifd0.GetDataNode("CompressionParam").Count() > 0);
    EXPECT_TRUE(ifd0.GetDataNode("RawDataOffset").Count() > 0);
    if (!DngTestUtil::tool("exiftool")) GTEST_SKIP() << "exiftool not installed";
    const std::string path = DngTestUtil::tempPath("tags.rw2");
    DngTestUtil::save(path, bytes);
    QProcess p;
    // With -n exiftool prints plain numbers instead of descriptions, and with -s tag names instead
    // of labels. Both are needed, as the output is looked up by name and compared as text.
    p.start(QStringLiteral("exiftool"), {QStringLiteral("-n"), QStringLiteral("-s"), QStringLiteral("-IFD0:all"),
                                          QString::fromStdString(path)});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    std::remove(path.c_str());
    std::map<QString, QString> tool;
    for (const QString& line : out.split('\n')) {
        // Only the first colon separates name and value, so a value may contain colons itself.
        // Lines without one, such as the empty last line, are passed over.
        const int colon = line.indexOf(':');
        if (colon > 0) tool[line.left(colon).trimmed()] = line.mid(colon + 1).trimmed();
    }
    // Pairs of our name and exiftool's for the same tag. Several differ, for example ImageWidth is
    // SensorRightBorder there and CompressionParam is RawFormat.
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
        // The name must be present before the lookup below, because operator[] on a map would
        // insert an empty string for a missing one and hide the real cause.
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
    // The sizes reach the edges of each form. The 63 rows in strips of 16 make four strips with 15
    // rows in the last. The 140 x 130 samples are 1300 groups of 14, each in 16 bytes, so 20800
    // bytes run past the first 16384-byte block. A rowsPerStrip of 0 means one strip.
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
        // The width also serves as the seed, so cases of different width get different scenes.
        const std::vector<uint16_t> scene = Scene(c.w, c.h, c.w);
        const QByteArray bytes = Rw2Writer::Write(o, scene);
        const std::vector<double> ours = RawOf(bytes);
        const std::vector<double> expected(scene.begin(), scene.end());
        // Where the scene does not come back exactly, our samples are still compared with what the
        // tools decode, provided they are installed.
        if (c.exact) {
            EXPECT_EQ(DngTestUtil::firstDifference(ours, expected), -1);
        }
        ASSERT_EQ(ours.size(), expected.size());
        const std::string path = DngTestUtil::tempPath(std::string(c.name) + ".rw2");
        DngTestUtil::save(path, bytes);
        if (c.tools && DngTestUtil::tool("dcraw")) {
            // The options ask dcraw for the untouched sensor values: -D skips scaling and colour
            // interpolation, -4 writes 16 bits without a curve, -t 0 prevents turning and -c sends
            // the picture to standard output.
            const std::string out = runTool("dcraw -D -4 -t 0 -c '" + path + "' > '" + path + ".d.pgm'", path + ".d.pgm");
            EXPECT_FALSE(out.empty()) << "dcraw refused the file";
            if (!out.empty()) {
                const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
                EXPECT_EQ(DngTestUtil::firstDifference(p.v, ours), -1) << "dcraw " << p.w << "x" << p.h;
            }
            std::remove((path + ".d.pgm").c_str());
        }
        if (c.tools && DngTestUtil::tool("unprocessed_raw")) {
            // This tool is given no output name; it writes its picture beside the input with .pgm
            // appended.
            const std::string out = runTool("unprocessed_raw -q '" + path + "'", path + ".pgm");
            EXPECT_FALSE(out.empty()) << "LibRaw refused the file";
            if (!out.empty()) {
                const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
                EXPECT_EQ(DngTestUtil::firstDifference(p.v, ours), -1) << "LibRaw " << p.w << "x" << p.h;
            }
            std::remove((path + ".pgm").c_str());
        }
        // Setting the environment variable RW2_KEEP leaves the written files in place for a look
        // by hand.
        if (!std::getenv("RW2_KEEP")) std::remove(path.c_str());
    }
}

// ---- margins, patterns and the half-size read ----------------------------------------------

// The plane's three colour channels at every pixel.
std::vector<double> Rgb(const DS::PixelPlane& plane)
{
    // The result is interleaved, three values per pixel, so callers index it as (y * width + x) *
    // 3 + channel.
    return DngTestUtil::planeValues(plane, {DS::Red, DS::Green, DS::Blue});
}

TEST(Rw2Raw, MarginsAndPatternsPutEachSampleInItsColour)
{
    struct Case {
        uint32_t filters, w, h, top, left, imageWidth, imageHeight;
    };
    // Odd and even margins, widths of 1, 63, 64, 65 and one without a right margin.
    const Case cases[] = {{2, 16, 8, 0, 0, 16, 8},   {1, 70, 20, 3, 5, 63, 15},  {3, 66, 9, 1, 1, 64, 7},
                          {4, 67, 70, 2, 1, 65, 66}, {2, 8, 6, 1, 3, 1, 4},      {1, 65, 5, 0, 1, 64, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.filters << " " << c.w << "x" << c.h << " +" << c.left << "+" << c.top);
        Options o;
        o.filters = c.filters;
        o.width = c.w;
        o.height = c.h;
        o.top = c.top;
        o.left = c.left;
        o.imageWidth = c.imageWidth;
        o.imageHeight = c.imageHeight;
        // The model has no row in the crop table, so the margins under test come from the tags
        // alone.
        o.model = QByteArray("DMC-UNLISTED");
        const std::vector<uint16_t> scene = Scene(c.w, c.h, 3);
        Opened f(Rw2Writer::Write(o, scene));
        ASSERT_TRUE(f.read);
        f.rw2->SetCodec();
        DS::PixelPlane plane;
        f.rw2->ReadImage(plane, nullptr);
        ASSERT_EQ(plane.width(), int(c.imageWidth));
        ASSERT_EQ(plane.height(), int(c.imageHeight));
        EXPECT_TRUE(plane.hasChannel(DS::Alpha));
        const std::vector<double> rgb = Rgb(plane);
        // The sensor colour of (sx, sy) from the filter code: the pattern words of the format.
        const uint32_t words[5] = {0, 0x94949494u, 0x61616161u, 0x49494949u, 0x16161616u};
        std::vector<uint32_t> counts(3, 0);
        for (uint32_t y = 0; y < c.imageHeight; ++y)
            for (uint32_t x = 0; x < c.imageWidth; ++x) {
                // The pattern is tied to the sensor and not to the image area, so the margins are
                // added before the colour is looked up. An odd margin therefore changes which
                // colour the first image pixel has.
                const uint32_t sx = x + c.left, sy = y + c.top;
                // Each position takes two bits, low bits first, two columns per row. In the second
                // case the first image pixel is sensor column 5, row 3: position 3 * 2 + 1 = 7,
                // shift 14, and 0x94949494 gives 2, blue.
                const unsigned colour = (words[c.filters] >> (2 * ((sy & 7) * 2 + (sx & 1)))) & 3u;
                const double v = scene[size_t(sy) * c.w + sx];
                // The two channels that are not the pixel's own must be exactly 0. Mosaic data
                // carry no interpolated values, and the tests that sum the channels depend on it.
                for (unsigned k = 0; k < 3; ++k)
                    ASSERT_EQ(rgb[(size_t(y) * c.imageWidth + x) * 3 + k], k == colour ? v : 0.0) << x << "," << y;
                ++counts[colour];
            }
        // The histograms count every sample of the image area by colour.
        for (unsigned k = 0; k < 3; ++k) {
            // Only the totals are compared, not the bins. In the case one pixel wide the single
            // column holds red and green, so the blue total has to be 0.
            uint64_t sum = 0;
            for (uint32_t n : f.rw2->RawHistograms[k]) sum += n;
            EXPECT_EQ(sum, counts[k]);
        }
        // The file has no black tags and the level is empty after the metadata, so the three
        // values present now were estimated while the image was read.
        EXPECT_EQ(f.rw2->BlackLevel.size(), 3u);
        EXPECT_EQ(f.rw2->AutoNeutral.size(), 3u);
    }
}

// The mosaic reader's bands of 64 rows beside the row-by-row path: the same plane (every channel,
// alpha included), histograms and black levels, at sizes about the tile's and with data that end
// inside a band.
TEST(Rw2Raw, BandedMosaicMatchesRowByRow)
{
    struct Case {
        uint32_t width, height;
        Storage storage;
        uint32_t top = 0, left = 0;
        size_t strips = 0;  // strips of 16 rows kept (0: all)
    };
    // The cut cases end inside the second band of 64 rows: 7 strips of 16 give 112 rows, and 5
    // strips give 80 sensor rows, of which the top margin of 2 leaves 78 image rows.
    const Case cases[] = {{1, 1, Storage::Unpacked},          {63, 63, Storage::Unpacked},
                          {64, 64, Storage::Unpacked},        {65, 65, Storage::Unpacked, 1, 1},
                          {130, 129, Storage::Unpacked, 3, 2}, {64, 200, Storage::Unpacked, 0, 0, 7},
                          {65, 130, Storage::Unpacked, 2, 0, 5}, {140, 200, Storage::Compressed},
                          {65, 64, Storage::Compressed},       {15, 190, Storage::Compressed, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " strips " << c.strips);
        Options o;
        o.width = c.width;
        o.height = c.height;
        o.storage = c.storage;
        if (c.storage == Storage::Compressed) o.compressionParam = 4;
        if (c.top) o.top = c.top;
        if (c.left) o.left = c.left;
        if (c.strips) o.rowsPerStrip = 16;
        const QByteArray bytes = Rw2Writer::Write(o, Scene(c.width, c.height, c.width + c.height));
        struct Read {
            std::vector<double> values;
            std::vector<std::vector<unsigned>> histograms;
            std::vector<unsigned short> black;
        } read[2];
        for (int banded = 0; banded < 2; ++banded) {
            // The option is shared by the whole process. It has to be set before the read, and it
            // is put back to its defaults after each pass so that the other tests are not
            // affected.
            FF::rawPathOptions.change([&](FF::RawPathOptions& p) { p.bandedMosaic = banded == 1; });
            Opened f(bytes);
            ASSERT_TRUE(f.read);
            // The file stays whole; shortening the list of offsets after the metadata read makes
            // the reader run out of strips.
            if (c.strips) f.rw2->stripOffsets.resize(c.strips);
            f.rw2->SetCodec();
            DS::PixelPlane plane;
            // Strips cut short are a read error; the rows read before it are in the plane.
            bool refused = false;
            try {
                f.rw2->ReadImage(plane, nullptr);
            } catch (const FF::FileFormatError& e) {
                // Only this message counts as the expected refusal. Another error leaves the flag
                // false and fails the comparison below in the cut cases.
                refused = e.Message() == QStringLiteral("Read error!");
            }
            EXPECT_EQ(refused, c.strips != 0);
            FF::rawPathOptions.set({});
            std::vector<int> ids;
            for (DS::Channel id : plane.channelSet(DS::FilterAll)) ids.push_back(int(id));
            ASSERT_EQ(ids.size(), 4u);
            // The results are copied out because the reader and the plane end with this pass of
            // the loop, while the comparison needs both passes.
            read[banded] = {DngTestUtil::planeValues(plane, ids), f.rw2->RawHistograms, f.rw2->BlackLevel};
        }
        EXPECT_EQ(DngTestUtil::firstDifference(read[0].values, read[1].values), -1);
        EXPECT_TRUE(read[0].histograms == read[1].histograms);
        EXPECT_EQ(read[0].black, read[1].black);
    }
}

TEST(Rw2Raw, HalfSizeReadTakesOnePixelPerCell)
{
    for (uint32_t filters : {1u, 2u, 3u, 4u}) {
        for (auto [w, h] : {std::pair<uint32_t, uint32_t>{16, 8}, {65, 63}, {3, 3}}) {
            SCOPED_TRACE(testing::Message() << filters << " " << w << "x" << h);
            Options o;
            o.filters = filters;
            o.width = w;
            o.height = h;
            // An odd top margin makes the cells start on sensor row 1, so the upper row of each
            // cell is the lower row of the pattern. A reader that ignored the margin would mix up
            // the colours.
            o.top = 1;
            o.left = 0;
            o.imageHeight = h - 1;
            o.black = {0, 0, 0};
            const std::vector<uint16_t> scene = Scene(w, h, 5);
            Opened f(Rw2Writer::Write(o, scene));
            ASSERT_TRUE(f.read);
            f.rw2->SetCodec();
            DS::PixelPlane plane;
            const uint32_t rows = f.rw2->ReadScaledImage(plane, nullptr);
            // An odd last column or row belongs to no complete cell and is dropped: 65 x 63 with
            // one row of margin gives 32 x 31 pixels, and 3 x 3 gives a single one.
            const uint32_t W = w / 2, H = (h - 1) / 2;
            ASSERT_EQ(plane.width(), int(W));
            ASSERT_EQ(plane.height(), int(H));
            EXPECT_EQ(rows, H);
            // Each cell supplies all three colours, so no alpha is added, unlike in the full-size
            // mosaic read.
            EXPECT_FALSE(plane.hasChannel(DS::Alpha));
            const std::vector<double> rgb = Rgb(plane);
            const uint32_t words[5] = {0, 0x94949494u, 0x61616161u, 0x49494949u, 0x16161616u};
            auto colour = [&](uint32_t sx, uint32_t sy) { return (words[filters] >> (2 * ((sy & 7) * 2 + (sx & 1)))) & 3u; };
            for (uint32_t Y = 0; Y < H; ++Y)
                for (uint32_t X = 0; X < W; ++X) {
                    double expected[3] = {0, 0, 0};
                    double greens = 0;
                    for (uint32_t dy = 0; dy < 2; ++dy)
                        for (uint32_t dx = 0; dx < 2; ++dx) {
                            const uint32_t sx = 2 * X + dx, sy = 1 + 2 * Y + dy;
                            const double v = scene[size_t(sy) * w + sx];
                            // A cell has two greens, which are summed, but one red and one blue,
                            // which are simply stored.
                            if (colour(sx, sy) == 1) greens += v;
                            else expected[colour(sx, sy)] = v;
                        }
                    // The mean of the greens is rounded down, as in integer division.
                    expected[1] = std::floor(greens / 2);
                    for (int k = 0; k < 3; ++k) ASSERT_EQ(rgb[(size_t(Y) * W + X) * 3 + size_t(k)], expected[k]) << X << "," << Y;
                }
            uint64_t sums[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k)
                for (uint32_t n : f.rw2->RawHistograms[size_t(k)]) sums[k] += n;
            // Each histogram gets one entry per cell. The green one counts the averaged value
            // once, not its two samples.
            EXPECT_EQ(sums[0], uint64_t(W) * H);
            EXPECT_EQ(sums[1], uint64_t(W) * H);
            EXPECT_EQ(sums[2], uint64_t(W) * H);
        }
    }
    // Greens of 100 and 101 give 100.
    Options o;
    o.width = 2;
    o.height = 2;
    o.filters = 2;
    // Filter 2 is green red / blue green, so the four samples are green 100, red 300, blue 400 and
    // green 101. The greens' mean of 100.5 becomes 100.
    Opened f(Rw2Writer::Write(o, {100, 300, 400, 101}));
    ASSERT_TRUE(f.read);
    f.rw2->SetCodec();
    DS::PixelPlane plane;
    ASSERT_EQ(f.rw2->ReadScaledImage(plane, nullptr), 1u);
    EXPECT_EQ(Rgb(plane), (std::vector<double>{300, 100, 400}));
}

// ---- damaged files --------------------------------------------------------------------------

TEST(Rw2Damaged, TheStructureNeedsADeviceAndAByteOrderMark)
{
    // The byte arrays carry explicit lengths because the mark contains a zero byte. A wrong mark
    // and a header too short to hold one give different messages, and both come from the
    // constructor, before any tag is read.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"not a TIFF byte order", QByteArray("XY*\0", 4), "Can not create Rw2FileStruct!"},
        {"too short for the mark", QByteArray("I"), "Read error!"},
        {"empty", QByteArray(), "Read error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer b;
        b.setData(c.bytes);
        b.open(QIODevice::ReadOnly);
        try {
            FF::Rw2FileStruct rw2(&b);
            ADD_FAILURE() << "constructed";
        } catch (const FF::FileFormatError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.error));
        }
    }
    try {
        FF::Rw2FileStruct rw2(nullptr);
        ADD_FAILURE() << "constructed";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can not create Rw2FileStruct!"));
    }
}

TEST(Rw2Damaged, RefusedOrReadAsFarAsTheDataGo)
{
    // Margins that leave no image inside the sensor: refused, not wrapped into a huge plane.
    for (auto set : std::vector<std::function<void(Options&)>>{
             [](Options& o) { o.model = QByteArray("DMC-FZ18"); o.width = 32; },  // crop 9 + 31 > 32
             [](Options& o) { o.left = 64; },                                    // the whole width
             [](Options& o) { o.top = 100; },
             [](Options& o) { o.width = 60000; o.height = 60000; },              // more than the file holds
             [](Options& o) { o.width = 0; }}) {
        Options o;
        set(o);
        // The file holds 64 * 48 = 3072 samples whatever size the tags claim. The case of 60000 x
        // 60000 asks for 3.6 billion, which must be refused before a plane of that size is made.
        const QByteArray bytes = Rw2Writer::Write(o, std::vector<uint16_t>(64 * 48, 700));
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        FF::Rw2FileStruct rw2(&b);
        FF::PContainerNode root;
        // The structure may refuse either by returning false or by throwing. If it throws, the
        // message has to be the one for damage.
        try {
            EXPECT_FALSE(rw2.ReadMetaData(root));
        } catch (const FF::FileFormatError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Damaged file!"));
        }
        FF::FileFormatRw2 format;
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
        QBuffer again;
        again.setData(bytes);
        // The format object turns the same failure into a false result and an error text; no
        // exception may leave it. It gets its own unopened buffer, since the first one has already
        // been opened and read.
        EXPECT_FALSE(format.LoadPlane(&again, plane, profile, meta, nullptr, nullptr));
        EXPECT_EQ(format.LastError(), QStringLiteral("Damaged file!"));
    }

    // Gives the message of the error, or an empty string when the read went through, so a missing
    // error fails the comparison as well.
    auto readError = [](FF::Rw2FileStruct& rw2, DS::PixelPlane& plane) {
        try {
            rw2.ReadImage(plane, nullptr);
        } catch (const FF::FileFormatError& e) {
            return e.Message();
        }
        return QString();
    };
    // Strips that run out: a read error, the rows they hold in the plane.
    {
        Options o;
        o.width = 64;
        o.height = 63;
        o.rowsPerStrip = 16;
        const std::vector<uint16_t> scene = Scene(64, 63, 9);
        QByteArray bytes = Rw2Writer::Write(o, scene);
        Opened f(bytes);
        ASSERT_TRUE(f.read);
        // Two strips of 16 rows remain, so the first 64 * 32 = 2048 samples must match the scene
        // and the rest of the plane must be 0.
        f.rw2->stripOffsets.resize(2);
        f.rw2->SetCodec();
        DS::PixelPlane plane;
        EXPECT_EQ(readError(*f.rw2, plane), QStringLiteral("Read error!"));
        const std::vector<double> v = DngTestUtil::mosaicSamples(plane);
        for (uint32_t i = 0; i < 64u * 63u; ++i) ASSERT_EQ(v[i], i < 64u * 32u ? double(scene[i]) : 0.0) << i;
    }

    // Compressed data cut after its first block: a read error, the rows it holds in the plane and
    // nothing from padding.
    {
        Options o;
        o.storage = Storage::Compressed;
        o.compressionParam = 4;
        o.width = 140;
        o.height = 200;
        const std::vector<uint16_t> scene = Scene(140, 200, 11);
        QByteArray bytes = Rw2Writer::Write(o, scene);
        // The first block of the data again at the end of the file, where the data then end:
        // 16384 bytes hold 1024 groups of 14, 102 whole rows of 140 and part of the next.
        const uint32_t end = uint32_t(bytes.size());
        // Appending the block at the end means that the file itself runs out after it. Cutting the
        // original data would not do if other content followed them.
        bytes.append(Rw2Writer::CompressPanasonic(scene, 140, 8200).left(16384));
        Opened f(bytes);
        ASSERT_TRUE(f.read);
        f.rw2->stripOffsets = {end};
        f.rw2->SetCodec();
        DS::PixelPlane plane;
        EXPECT_EQ(readError(*f.rw2, plane), QStringLiteral("Read error!"));
        const std::vector<double> v = DngTestUtil::mosaicSamples(plane);
        // The block holds 1024 * 14 = 14336 samples, that is 102 rows of 140 and 56 samples more.
        // Those 56 must not appear: a row that cannot be completed stays 0 as a whole.
        for (uint32_t i = 0; i < 140u * 200u; ++i) ASSERT_EQ(v[i], i < 140u * 102u ? double(scene[i]) : 0.0) << i;
    }

    // Raw data past the end of the file: no row at all, so the half-size thumbnail is refused
    // instead of developing an empty plane.
    {
        Options o;
        const std::vector<uint16_t> scene = Scene(64, 48, 2);
        QByteArray bytes = Rw2Writer::Write(o, scene);
        Opened f(bytes);
        ASSERT_TRUE(f.read);
        f.rw2->stripOffsets = {uint32_t(bytes.size()) + 100};
        DS::PixelPlane plane;
        EXPECT_THROW(f.rw2->LoadThumbnail(f.root, plane, 160, nullptr), FF::FileFormatError);
        // The top rows cannot be read: a read error, the plane keeps its size, no estimates.
        Opened g(bytes);
        // One row of margin and 47 of image make up the 48 sensor rows. The reader must skip a row
        // before the first image row, so the data end while it is still in the margin.
        g.rw2->MarginTop = 1;
        g.rw2->imageHeight = 47;
        g.rw2->stripOffsets = {uint32_t(bytes.size())};
        g.rw2->SetCodec();
        EXPECT_EQ(readError(*g.rw2, plane), QStringLiteral("Read error!"));
        // The plane is given its size before the data are read, so it keeps it when not one row
        // arrives.
        EXPECT_EQ(plane.height(), 47);
        EXPECT_TRUE(g.rw2->BlackLevel.empty());
    }

    // Not a file of this format, and files cut short in the header.
    FF::FileFormatRw2 format;
    // The first has the ordinary TIFF mark instead of this format's U. The second ends right after
    // the mark and the third inside the offset that follows it, each in its own byte order.
    for (const QByteArray& bytes : {QByteArray("II*\0\x08\0\0\0", 8), QByteArray("IIU\0", 4), QByteArray("MM\0U\0\0", 6),
                                    QByteArray()}) {
        QBuffer b;
        b.setData(bytes);
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
        EXPECT_FALSE(format.LoadPlane(&b, plane, profile, meta, nullptr, nullptr));
    }
}

// ---- the format object ----------------------------------------------------------------------

QByteArray Jpeg(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    // The encoder writes straight into the byte array through the open buffer. If the picture
    // cannot be saved the array stays empty, which the caller checks before using it as a preview.
    image.save(&b, "JPG", 90);
    return bytes;
}

TEST(Rw2Format, ProbePreviewsAndMetadata)
{
    FF::FileFormatRw2 format;
    EXPECT_EQ(format.GetFormatId(), 16);
    EXPECT_EQ(format.GetExtension(), QByteArray("rw2"));
    EXPECT_EQ(format.GetFilter(), QStringLiteral("Panasonic raw format(*.rw2 *.raw)"));
    EXPECT_EQ(uint32_t(format.GetBaseCaps()), 8u);
    for (bool big : {false, true}) {
        Options o;
        o.big = big;
        // Orientation 6 is a quarter turn, so the 64 x 48 image is reported as 48 x 64 in the
        // metadata and in the image info.
        o.orientation = 6;
        o.wbLevels = {400, 256, 300};
        QBuffer b;
        b.setData(Rw2Writer::Write(o, Scene(64, 48, 4)));
        EXPECT_TRUE(format.CanLoadFile(&b)) << big;
        // Without a preview: one size, half the image, and a thumbnail developed at half size,
        // turned by the orientation.
        const QList<Nemro::Detail::SizeT<int>> sizes = format.GetThumbnailSizes(&b);
        ASSERT_EQ(sizes.size(), 1);
        // The listed size is that of the unturned image, 32 x 24, while the loaded thumbnail below
        // has been turned to 24 x 32.
        EXPECT_EQ(sizes[0], Nemro::Detail::SizeT<int>(32, 24));
        QImage thumb;
        // Asking for 1000 does not enlarge anything: the half-size image is the largest this path
        // provides.
        ASSERT_TRUE(format.LoadThumbnail(&b, thumb, 1000, nullptr));
        EXPECT_EQ(thumb.width(), 24);
        EXPECT_EQ(thumb.height(), 32);
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
        ASSERT_TRUE(format.LoadMetaInfo(&b, meta));
        EXPECT_EQ(meta->GetSection("STD")->GetValue("Width").toUInt(), 48u);
        EXPECT_EQ(meta->GetSection("STD")->GetValue("Height").toUInt(), 64u);
        EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("RW2"));
        FF::ImageInfoStruct info{};
        ASSERT_TRUE(format.GetImageInfo(&b, info));
        EXPECT_EQ(info.width, 48);
        EXPECT_EQ(info.height, 64);
        EXPECT_EQ(info.bitsPerSample, 12);
    }
    QBuffer tiff;
    // A well-formed start of an ordinary TIFF file, so the refusal rests on the mark and not on
    // missing bytes.
    tiff.setData(QByteArray("II*\0\x08\0\0\0\0\0", 10));
    EXPECT_FALSE(format.CanLoadFile(&tiff));
    EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format"));

    // With a preview: its size, and the thumbnail from it at the reduction for the size asked.
    Options o;
    o.preview = Jpeg(640, 480);
    ASSERT_FALSE(o.preview.isEmpty());
    QBuffer b;
    b.setData(Rw2Writer::Write(o, Scene(64, 48, 4)));
    const QList<Nemro::Detail::SizeT<int>> sizes = format.GetThumbnailSizes(&b);
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes[0], Nemro::Detail::SizeT<int>(640, 480));
    QImage thumb;
    ASSERT_TRUE(format.LoadThumbnail(&b, thumb, 100, nullptr));
    // The longer side is brought to the size asked for and the proportions are kept: 640 x 480
    // becomes 100 x 75.
    EXPECT_EQ(thumb.width(), 100);
    EXPECT_EQ(thumb.height(), 75);
    // The developed image and its thumbnail from the preview.
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
    QImage small;
    ASSERT_TRUE(format.LoadPlane(&b, plane, profile, meta, &small, nullptr)) << format.LastError().toStdString();
    HeaderCheck::expectHeaderAsPlane(format, b.data(), plane, profile, meta);
    EXPECT_EQ(plane.width(), 64);
    EXPECT_EQ(plane.height(), 48);
    EXPECT_EQ(plane.channelType(DS::Red), -2);
    // The thumbnail is wider than the 64-pixel image itself, which shows that it was made from the
    // embedded preview.
    EXPECT_EQ(small.width(), 160);
}

TEST(Rw2Tables, KeysAreTheCrcOfTheirModelsAndMatricesAreSet)
{
    auto crc = [](const char* text) {
        return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(text), uInt(std::strlen(text))));
    };
    size_t n = 0, names = 0;
    const FF::RawCameraMatrix* m = FF::Rw2FileStruct::Matrices(n);
    const char* const* models = FF::Rw2FileStruct::MatrixModels(names);
    // The counts are fixed here on purpose of the check below: keys and names are parallel arrays
    // matched by index, so a new camera needs a row in both at the same place, and a new count in
    // this test.
    ASSERT_EQ(n, 53u);
    ASSERT_EQ(names, n);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(m[i].key, crc(models[i])) << models[i];
    const FF::Rw2FileStruct::CropRow* crops = FF::Rw2FileStruct::Crops(n);
    models = FF::Rw2FileStruct::CropModels(names);
    ASSERT_EQ(n, 51u);
    ASSERT_EQ(names, n);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(crops[i].key, crc(models[i])) << models[i];

    // Returns the first matrix followed by the second, 18 values row after row. No image is read,
    // since the metadata are enough for SetMatrix. The width of 400 leaves room for the large
    // right crop of the GH4.
    auto matrices = [](const QByteArray& model) {
        Options o;
        o.model = model;
        o.width = 400;
        Opened f(Rw2Writer::Write(o, std::vector<uint16_t>(400 * 48, 500)));
        f.rw2->SetMatrix();
        std::vector<double> v;
        for (int i = 0; i < 9; ++i) v.push_back(f.rw2->ColorMatrix1.data()[i]);
        for (int i = 0; i < 9; ++i) v.push_back(f.rw2->ColorMatrix2.data()[i]);
        return v;
    };
    const std::vector<double> gh4 = matrices("DMC-GH4");
    const double gh4Expected[18] = {7726, -2915, 118, -4213, 12198, 2259, -476, 1114, 6346,
                                    7122, -2108, -512, -3155, 11201, 2231, -541, 1423, 5045};
    // The expected numbers are written as integers in ten-thousandths: 7726 stands for 0.7726.
    for (int i = 0; i < 18; ++i) EXPECT_DOUBLE_EQ(gh4[size_t(i)], gh4Expected[i] / 10000.0);
    EXPECT_EQ(matrices("DMC-G7"), matrices("DMC-GX7"));
    // A model that is in no table gets the default matrix in both places, so the two halves are
    // equal.
    const std::vector<double> other = matrices("DMC-UNKNOWN");
    const double def[9] = {19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492};
    for (int i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(other[size_t(i)], def[i] / 10000.0);
        EXPECT_DOUBLE_EQ(other[size_t(i) + 9], def[i] / 10000.0);
    }
}

// ---- the development beside dcraw and LibRaw -------------------------------------------------

// Our linear sRGB development (0..65535) without the tone curve, and the multipliers it used.
std::vector<double> DevelopLinear(const QByteArray& bytes, std::vector<float>& multipliers)
{
    Opened f(bytes);
    EXPECT_TRUE(f.read);
    FF::Rw2FileStruct& d = *f.rw2;
    d.SetCodec();
    DS::PixelPlane p;
    d.ReadImage(p, nullptr);
    // The steps depend on each other. The table must exist before Linearize uses it, and the
    // matrices must be chosen before PreTransform works with them.
    d.BuildLinearizationTable();
    d.Linearize(p, nullptr);
    d.SetMatrix();
    d.PreTransform();
    // The multipliers are copied after PreTransform, right before they are applied, so the other
    // programs are given exactly the ones used here.
    multipliers.assign(d.WhiteBalance, d.WhiteBalance + 3);
    FF::CameraSensor::SetWhiteBalance(p, d.WhiteBalance, nullptr);
    // Interpolation follows the white balance and comes before the colour transform, because the
    // transform mixes the three channels of a pixel and a mosaic pixel has only one of them.
    FF::CameraSensor::DeMosaic(p, d.CFAPattern, nullptr);
    FF::CameraSensor::Transform(p, d.CameraToPCS);
    std::vector<double> v = DngTestUtil::planeValues(p, {DS::Red, DS::Green, DS::Blue});
    // The tools write 16-bit files, which cannot hold values outside this range, so ours are cut
    // to the same limits before the comparison.
    for (double& x : v) x = std::clamp(x * 65535.0, 0.0, 65535.0);
    return v;
}

std::vector<double> Interior(const std::vector<double>& v, int w, int h)
{
    std::vector<double> out;
    // A frame of 4 pixels is left out, since interpolation lacks neighbours at the border and
    // programs fill it in differently. An image of 8 pixels or less in either direction would give
    // an empty result.
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            for (int c = 0; c < 3; ++c) out.push_back(v[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)]);
    return out;
}

TEST(Rw2Develop, LinearDevelopmentBesideDcrawAndLibRaw)
{
    // The width is 12 groups of 14, so each row of the compressed form starts on a whole group and
    // the scene comes back exactly.
    constexpr uint32_t W = 168, H = 120;
    // A smooth colour scene through the DMC-GM1's RGGB mosaic (filters 1), compressed, with the
    // white balance of the tags; black 15 + 0.
    Options o;
    o.width = W;
    o.height = H;
    o.model = QByteArray("DMC-GM1");
    o.storage = Storage::Compressed;
    o.compressionParam = 4;
    o.black = {0, 0, 0};
    o.wbLevels = {512, 256, 384};
    std::vector<uint16_t> scene(size_t(W) * H);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            const double t = double(x) / W, s = double(y) / H;
            const double rgb[3] = {0.15 + 0.3 * t, 0.2 + 0.4 * s + 0.02 * std::sin(x / 9.0), 0.25 + 0.2 * t * s};
            const int c = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);
            // The gains are close to the reciprocals of the multipliers 2, 1 and 1.5, as if a
            // sensor had recorded the scene with weaker red and blue. The white balance brings the
            // channels back to their intended levels.
            const double gain[3] = {0.5, 1.0, 0.67};
            // The largest green is 0.62, which gives 200 + 3600 * 0.62 = 2432. Nothing reaches the
            // white level of 4095, so differences in how highlights are clipped play no part.
            scene[size_t(y) * W + x] = uint16_t(std::floor(200 + 3600 * rgb[c] * gain[c]));
        }
    const QByteArray bytes = Rw2Writer::Write(o, scene);
    std::vector<float> mul;
    const std::vector<double> ours = DevelopLinear(bytes, mul);
    ASSERT_EQ(ours.size(), size_t(W) * H * 3);
    const std::string path = DngTestUtil::tempPath("develop.rw2");
    DngTestUtil::save(path, bytes);
    // The -r option takes four multipliers, with one for each green of the cell, so the green
    // value is given twice.
    const std::string r = std::to_string(mul[0]) + " " + std::to_string(mul[1]) + " " + std::to_string(mul[2]) + " " +
                          std::to_string(mul[1]);
    // The tools are set to our conditions: 16-bit linear output in sRGB, bilinear interpolation,
    // black 15 (the tag's 0 plus the reader's 15), saturation 4095 and our own multipliers.
    const std::string common = " -4 -o 1 -q 0 -k 15 -S 4095 -r " + r;
    // In decibels: with a peak of 65535, 40 allows a root mean square difference of about 655, one
    // percent of the range.
    const double floor = 40.0;
    if (DngTestUtil::tool("dcraw")) {
        const std::string out = path + ".dcraw.ppm";
        ASSERT_EQ(std::system(("dcraw" + common + " -c '" + path + "' > '" + out + "' 2>/dev/null").c_str()), 0);
        const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
        // The width is checked before the values are compared, because Interior indexes the tool's
        // picture with our dimensions.
        ASSERT_EQ(p.w, int(W));
        const double q = DngTestUtil::psnr(Interior(ours, W, H), Interior(p.v, W, H), 65535);
        // The measured value is stored in the test report, so a slow drift can be seen while the
        // test still passes.
        RecordProperty("psnr_dcraw", std::to_string(q));
        EXPECT_GT(q, floor) << "dcraw";
        std::remove(out.c_str());
    }
    if (DngTestUtil::tool("dcraw_emu")) {
        ASSERT_EQ(std::system(("dcraw_emu" + common + " '" + path + "' >/dev/null 2>&1").c_str()), 0);
        // Unlike the dcraw call, nothing is redirected into a file here: the program names its
        // output after the input, with .ppm appended.
        const std::string out = path + ".ppm";
        const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
        ASSERT_EQ(p.w, int(W));
        const double q = DngTestUtil::psnr(Interior(ours, W, H), Interior(p.v, W, H), 65535);
        RecordProperty("psnr_libraw", std::to_string(q));
        EXPECT_GT(q, floor) << "LibRaw";
        std::remove(out.c_str());
    }
    std::remove(path.c_str());
}

}  // namespace Rw2TestLocal
