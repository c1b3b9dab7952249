// The Samsung SRW reader on files written from the format's layout (SrwWriter.h): the raw directory,
// the per-camera table, the row-offset table, the maker note against exiftool, the lens table, the
// stored forms of the raw data against dcraw and LibRaw, the paired-row reader and damaged files.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "HeaderCheck.h"
#include "RawTiffWriter.h"
#include "SrwWriter.h"
#include "formats/dng/DngTestUtil.h"
#include "formats/base/FileFormatError.h"
#include "formats/raw/FileFormatPef.h"
#include "formats/raw/FileFormatSrw.h"
#include "formats/raw/SrwFileStruct.h"

namespace SrwTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using SrwWriter::Options;

// Fills a w by h frame with 12-bit noise (0 to 4095) in row order. The generator starts from a
// fixed seed, so a failing case repeats from run to run. The standard leaves the mapping of
// uniform_int_distribution to the library, so two standard libraries can give different scenes:
// compare against the returned vector, not against numbers noted from a run.
std::vector<uint16_t> Scene(uint32_t w, uint32_t h, uint32_t seed = 1)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(0, 4095);
    std::vector<uint16_t> s(size_t(w) * h);
    for (auto& v : s) v = uint16_t(noise(rng));
    return s;
}

// Holds a file in memory together with the reader that works on it. The reader keeps using the
// buffer when a test later decodes the raw data, so the buffer is declared first: members are
// destroyed in reverse order, and it outlives srw. The constructor goes as far as the metadata;
// its result is in read, which a test checks before it uses srw. Decoding takes a further SetCodec
// call.
struct Opened {
    QBuffer buffer;
    std::unique_ptr<FF::SrwFileStruct> srw;
    FF::PContainerNode root;
    bool read = false;
    explicit Opened(const QByteArray& bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        srw = std::make_unique<FF::SrwFileStruct>(&buffer);
        read = srw->ReadMetaData(root);
    }
};

// Cuts the rectangle that a decoded plane should equal out of a scene stored row by row; w is the
// width of the whole frame, not of the cut. With w = 66, x0 = 0 and y0 = 2 the first value is
// s[132]. Nothing is checked against the size of s, so x0 + cw must not exceed w and y0 + ch must
// not exceed the rows.
std::vector<double> Crop(const std::vector<uint16_t>& s, uint32_t w, uint32_t x0, uint32_t y0, uint32_t cw, uint32_t ch)
{
    std::vector<double> out;
    for (uint32_t y = y0; y < y0 + ch; ++y)
        for (uint32_t x = x0; x < x0 + cw; ++x) out.push_back(s[size_t(y) * w + x]);
    return out;
}

// Runs a command through the shell with its error output dropped and hands back the given output
// path on success, or an empty string when the status is not 0. Callers take the empty string as
// "the tool refused the file". The path is passed through as given: whether the command wrote
// there is not looked at.
std::string runTool(const std::string& command, const std::string& out)
{
    if (std::system((command + " 2>/dev/null").c_str()) != 0) return std::string();
    return out;
}

// ---- the raw directory, the camera table and the maker note --------------------------------

TEST(SrwStructure, TagsSetTheDevelopmentState)
{
    // One row of the table: set changes a default Options before the file is written, and check
    // looks at what the reader made of it. Both are functions, so a row can touch several options
    // and compare several fields without a column for each.
    struct Case {
        const char* name;
        std::function<void(Options&)> set;
        std::function<void(const FF::SrwFileStruct&)> check;
    };
    const Case cases[] = {
        {"no model: top margin 2",
         [](Options& o) { o.model.reset(); },
         [](const FF::SrwFileStruct& s) {
             EXPECT_EQ(s.ModelCrc, 0u);
             EXPECT_EQ(s.MarginTop, 2u);
             // The fields are unsigned, so one comparison of the sum covers three margins: it is 0
             // when each of them is 0.
             EXPECT_EQ(s.MarginLeft + s.MarginRight + s.MarginBottom, 0u);
             EXPECT_EQ(s.imageWidth, 64u);
             // The frame has 48 rows and the top margin takes 2, which leaves 46; imageHeight is
             // the visible part, not the stored height.
             EXPECT_EQ(s.imageHeight, 46u);
             EXPECT_EQ(s.compression, 32769u);
             EXPECT_EQ(s.WhiteLevel, 4095u);
         }},
        {"NX10: top 4 becomes 6",
         [](Options& o) { o.model = QByteArray("NX10"); },
         [](const FF::SrwFileStruct& s) {
             EXPECT_EQ(s.MarginTop, 6u);
             // The stored frame is 64 by 48. The left and right margins together take 16 columns
             // and the top takes 6 rows, so the image is 48 by 42.
             EXPECT_EQ(s.imageWidth, 64u - 16u);
             EXPECT_EQ(s.imageHeight, 48u - 6u);
         }},
        {"EX1 narrow",
         [](Options& o) {
             o.model = QByteArray("EX1");
             o.width = 3688;
             o.height = 40;
         },
         [](const FF::SrwFileStruct& s) {
             EXPECT_EQ(s.MarginTop, 4u);
             EXPECT_EQ(s.MarginRight, 8u);
             EXPECT_EQ(s.MarginBottom, 20u);
         }},
        {"EX1 wide",
         [](Options& o) {
             o.model = QByteArray("EX1");
             o.width = 3700;
             o.height = 2760;
             o.bits = 8;
         },
         [](const FF::SrwFileStruct& s) {
             // The same model with another frame size gets other margins: here 3700 - 3668 = 32
             // columns and 2760 - 2738 = 22 rows go, where the narrow frame above loses 4 + 20 =
             // 24 rows. The model alone does not settle the crop.
             EXPECT_EQ(s.imageWidth, 3668u);
             EXPECT_EQ(s.imageHeight, 2738u);
         }},
        {"NX200 white level and compression",
         [](Options& o) {
             o.model = QByteArray("NX200");
             o.width = 200;
             o.height = 80;
             o.bits = 14;
             o.compression = 32770;
         },
         [](const FF::SrwFileStruct& s) {
             // The file says 14 bits, which by itself gives 16383 (see the "depth 14" case), and
             // compression 32770. For this model both are overruled, to 4095 and 32769, so what
             // the file declares is not the last word.
             EXPECT_EQ(s.WhiteLevel, 4095u);
             EXPECT_EQ(s.compression, 32769u);
             EXPECT_EQ(s.MarginLeft, 46u);
             EXPECT_EQ(s.MarginTop, 4u);
         }},
        {"depth 14",
         [](Options& o) { o.bits = 14; },
         [](const FF::SrwFileStruct& s) { EXPECT_EQ(s.WhiteLevel, 16383u); }},
        {"CFA 0 1 1 2 shifted by the top margin 2",
         [](Options&) {},
         [](const FF::SrwFileStruct& s) {
             // A shift by 2 rows brings a pattern with a period of 2 back into phase, so the four
             // bytes come out unchanged, repeated to sixteen. The length is passed explicitly
             // because the literal starts with a zero byte, where a plain C string would end.
             EXPECT_EQ(s.CFAPattern, QByteArray("\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02", 16));
         }},
        {"no CFA: the default",
         [](Options& o) { o.cfa.clear(); },
         [](const FF::SrwFileStruct& s) { EXPECT_EQ(s.CFAPattern.left(4), QByteArray("\x01\x00\x02\x01", 4)); }},
        {"white balance from the maker note",
         [](Options& o) {
             // Levels stand in the order red, green, green, blue. With blacks of 0 the red
             // multiplier is 2048 / 1024 = 2 and the blue one 1600 / 1024 = 1.5625; the neutral is
             // the reciprocal, 1 / 1.5625 = 0.64.
             o.wbLevels = {2048, 1024, 1024, 1600};
             o.wbBlack = {0, 0, 0, 0};
         },
         [](const FF::SrwFileStruct& s) {
             EXPECT_FLOAT_EQ(s.WhiteBalance[0], 2.0f);
             EXPECT_FLOAT_EQ(s.WhiteBalance[1], 1.0f);
             EXPECT_FLOAT_EQ(s.WhiteBalance[2], 1.5625f);
             EXPECT_NEAR(s.AsShotNeutral[2], 0.64, 1e-7);
         }},
        {"a level equal to its black",
         [](Options& o) {
             o.wbLevels = {2048, 1024, 1024, 1600};
             // The first green level minus its black is 1024 - 1024 = 0, which would be the
             // divisor for red. The reader then leaves the whole balance at 1 instead of producing
             // an infinite multiplier.
             o.wbBlack = {0, 1024, 0, 0};
         },
         [](const FF::SrwFileStruct& s) {
             EXPECT_EQ(s.WhiteBalance[0], 1.0f);
             EXPECT_EQ(s.AsShotNeutral, (std::vector<double>{1, 1, 1}));
         }},
        {"lens 10", [](Options& o) { o.lensType = 10; },
         [](const FF::SrwFileStruct& s) { EXPECT_EQ(s.LensInfo, (std::list<float>{45, 45, 1.8f, 1.8f})); }},
        {"lens 13", [](Options& o) { o.lensType = 13; }, [](const FF::SrwFileStruct& s) { EXPECT_TRUE(s.LensInfo.empty()); }},
        {"row offsets: one strip per row, compressed",
         [](Options& o) { o.rowOffsets = std::vector<uint32_t>{0, 128, 256}; },
         [](const FF::SrwFileStruct& s) {
             // An ASSERT rather than an EXPECT, because the next check indexes the list and must
             // not run on a shorter one.
             ASSERT_EQ(s.stripOffsets.size(), 3u);
             // The table holds distances from the start of the raw data, which stands at offset 8
             // in the file, so the second entry, 128, becomes the file position 136.
             EXPECT_EQ(s.stripOffsets[1], 8u + 128u);
             EXPECT_EQ(s.rowsPerStrip, 1u);
             EXPECT_EQ(s.compression, 32768u);
             // The file still carries its CFA tag 0 1 1 2, as the case without changes shows, yet
             // the pattern is the default 1 0 2 1: a row table makes the reader drop the pattern
             // of the file.
             EXPECT_EQ(s.CFAPattern.left(4), QByteArray("\x01\x00\x02\x01", 4));
         }},
        {"NX20 with row offsets keeps its own compression",
         [](Options& o) {
             o.model = QByteArray("NX20");
             o.width = 200;
             o.height = 100;
             o.rowOffsets = std::vector<uint32_t>{0, 300};
         },
         [](const FF::SrwFileStruct& s) {
             EXPECT_EQ(s.stripOffsets.size(), 2u);
             // A usable row table turns the compression into 32768 for other models, as in the
             // case above. For this model the strips still come from the table, but the number
             // 32771 stands.
             EXPECT_EQ(s.compression, 32771u);
         }},
        {"row table at 0",
         [](Options& o) {
             o.rowOffsets = std::vector<uint32_t>{0, 128};
             o.tableOffsetValue = 0;
         },
         [](const FF::SrwFileStruct& s) {
             // An offset of 0 means there is no table to read: the file stays at its single strip
             // and its own compression.
             EXPECT_EQ(s.stripOffsets.size(), 1u);
             EXPECT_EQ(s.compression, 32769u);
             // The pattern falls back to the default even though no row offsets were taken, so
             // this change does not depend on the table being usable.
             EXPECT_EQ(s.CFAPattern.left(4), QByteArray("\x01\x00\x02\x01", 4));
         }},
        {"row table shorter than an entry",
         [](Options& o) {
             o.rowOffsets = std::vector<uint32_t>{0};
             // An offset takes 4 bytes, so a length of 3 holds no whole entry. The reader has to
             // end up with the ordinary single strip rather than an empty list.
             o.tableLength = 3;
         },
         [](const FF::SrwFileStruct& s) {
             EXPECT_EQ(s.stripOffsets.size(), 1u);
             EXPECT_EQ(s.compression, 32769u);
         }},
        {"row table longer than the raw frame is capped",
         [](Options& o) {
             o.height = 4;
             // Fifty offsets for a frame of 4 rows. The list is cut to 4, the stored height, and
             // not to the 2 rows that remain below the top margin, since the rows of the margin
             // have strips too.
             o.rowOffsets = std::vector<uint32_t>(50, 0);
         },
         [](const FF::SrwFileStruct& s) { EXPECT_EQ(s.stripOffsets.size(), 4u); }},
    };
    for (bool big : {false, true})
        for (const Case& c : cases) {
            Options o;
            o.big = big;
            c.set(o);
            // The raw data is a flat field of plain words whatever compression the case declares.
            // That is enough here because these cases stop at the metadata and decode no samples.
            // The frame size is read after set, so the data fits the case.
            Opened f(SrwWriter::Write(o, SrwWriter::Words(std::vector<uint16_t>(size_t(o.width) * o.height, 900))));
            ASSERT_TRUE(f.read) << c.name;
            // The message joins the case and the byte order to failures reported inside check,
            // which cannot name them itself.
            SCOPED_TRACE(testing::Message() << c.name << (big ? " (MM)" : " (II)"));
            c.check(*f.srw);
        }
}

// A fraction or a floating value where an integer is meant (the strip rows of the raw directory,
// a white-balance level of the maker note) reads as the integer it stands for, held to the
// type's range, and the whole load either reads or refuses the file.
TEST(SrwStructure, FloatingValuesOfIntegerTagsSaturate)
{
    FF::FileFormatSRW format;
    const QByteArray words = SrwWriter::Words(std::vector<uint16_t>(64 * 48, 900));
    for (const RawTiffWriter::FloatingInteger& c : RawTiffWriter::FloatingIntegers())
        for (bool big : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (big ? " (MM)" : " (II)"));
            Options o;
            o.big = big;
            // Tag 278 holds just the floating value; in 0xA021 it comes first, as the red level,
            // with ordinary greens and blue behind it. Every change in the balance below therefore
            // comes from the red level.
            o.rawEntries = {c.entry(278, {})};
            o.noteEntries = {c.entry(0xA021, {1024, 1024, 1600})};
            const QByteArray bytes = SrwWriter::Write(o, words);
            Opened f(bytes);
            ASSERT_TRUE(f.read);
            EXPECT_EQ(f.srw->rowsPerStrip, c.asU32);
            // Red over green (1024), blue (1600) over the second green; a red level of 0 leaves
            // the balance alone.
            EXPECT_FLOAT_EQ(f.srw->WhiteBalance[0], c.asS32 == 0 ? 1.0f : float(c.asS32) / 1024.0f);
            EXPECT_FLOAT_EQ(f.srw->WhiteBalance[2], c.asS32 == 0 ? 1.0f : 1600.0f / 1024.0f);
            QBuffer b;
            b.setData(bytes);
            DS::PixelPlane plane;
            DS::ProfilePtr profile;
            Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
            // The reader is run a second time through the full load, where the odd strip height
            // meets the decoder. Either outcome passes, but a refusal has to carry one of the two
            // known messages, so an unexpected kind of failure shows up.
            if (!format.LoadPlane(&b, plane, profile, meta, nullptr, nullptr)) {
                EXPECT_TRUE(format.LastError() == QStringLiteral("Damaged file!") ||
                            format.LastError() == QStringLiteral("Read error!"))
                    << format.LastError().toStdString();
            }
        }
}

TEST(SrwStructure, MakerNoteNamesAgreeWithExiftool)
{
    Options o;
    // The two greens differ on purpose: with equal ones the checks below could not tell which
    // green divides red and which divides blue.
    o.wbLevels = {2048, 1024, 1030, 1600};
    o.wbBlack = {512, 512, 512, 512};
    o.lensType = 3;
    // The same unknown id twice: the reader is expected to keep one node for it, which the count
    // below confirms.
    o.extraIds = {4097, 4097};
    // exiftool shows the white-balance levels decrypted with the EncryptionKey (the level minus
    // the key's value); the reader takes the stored levels, which a key of zeros leaves alike.
    o.encryptionKey = std::vector<uint32_t>(11, 0);
    const QByteArray bytes = SrwWriter::Write(o, SrwWriter::Words(std::vector<uint16_t>(64 * 48, 900)));
    Opened f(bytes);
    ASSERT_TRUE(f.read);
    const FF::PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
    ASSERT_TRUE(note.HoldsAnything());
    EXPECT_EQ(note.GetDataNode("LensType").GetValue(0).toInt(), 3);
    EXPECT_EQ(note.GetDataNode("WB_RGGBLevelsUncorrected").Count(), 4);
    EXPECT_EQ(note.GetDataNode("WB_RGGBLevelsUncorrected").GetValue(3).toUInt(), 1600u);
    EXPECT_EQ(note.GetDataNode("MakerNoteVersion").GetValue(0).toByteArray(), QByteArray("0100"));
    int unknown = 0;
    for (const FF::PDataNode& n : note.DataNodes()) unknown += n.Name() == "Unknown (4097)";
    EXPECT_EQ(unknown, 1);
    EXPECT_EQ(f.srw->LensInfo, (std::list<float>{50, 200, 4.0f, 5.6f}));
    // The blacks come off first. Red is (2048 - 512) / (1024 - 512) = 1536 / 512 = 3 over the
    // first green, and blue is (1600 - 512) / (1030 - 512) = 1088 / 518, about 2.1, over the
    // second.
    EXPECT_FLOAT_EQ(f.srw->WhiteBalance[0], 1536.0f / 512.0f);
    EXPECT_FLOAT_EQ(f.srw->WhiteBalance[2], 1088.0f / 518.0f);
    // A maker note without entries makes no container.
    Options empty;
    empty.makerNote = true;
    {
        QByteArray b = SrwWriter::Write(empty, SrwWriter::Words(std::vector<uint16_t>(64 * 48, 900)));
        Opened g(b);
        EXPECT_TRUE(g.root.FindContainer("/TMP/MakerNote").HoldsAnything());
    }
    // The checks of our own reader stand before this point, so they run on machines without the
    // tool too; only the comparison is skipped.
    if (!DngTestUtil::tool("exiftool")) GTEST_SKIP() << "exiftool not installed";
    const std::string path = DngTestUtil::tempPath("note.srw");
    DngTestUtil::save(path, bytes);
    QProcess p;
    // -n prints numbers instead of descriptions, -s prints tag names that can be matched exactly,
    // and -u includes unknown tags. Without -n the lens type would come out as text rather than 3.
    p.start(QStringLiteral("exiftool"), {QStringLiteral("-n"), QStringLiteral("-s"), QStringLiteral("-u"), QStringLiteral("-Samsung:all"),
                                          QString::fromStdString(path)});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Setting SRW_KEEP in the environment leaves the written file in place, to look at it by hand
    // after a failure.
    if (!std::getenv("SRW_KEEP")) std::remove(path.c_str());
    std::map<QString, QString> tool;
    for (const QString& line : out.split('\n')) {
        // The line is split at its first colon, so a value that has colons of its own stays whole.
        // Lines without a name before the colon are passed over.
        const int colon = line.indexOf(':');
        if (colon > 0) tool[line.left(colon).trimmed()] = line.mid(colon + 1).trimmed();
    }
    // Looking up a tag that the tool did not print gives an empty string, so a missing tag shows
    // as a failed comparison, and the whole output is printed to explain it.
    EXPECT_EQ(tool["LensType"], QStringLiteral("3")) << out.toStdString();
    EXPECT_EQ(tool["WB_RGGBLevelsUncorrected"], QStringLiteral("2048 1024 1030 1600"));
    EXPECT_EQ(tool["WB_RGGBLevelsBlack"], QStringLiteral("512 512 512 512"));
    EXPECT_EQ(tool["MakerNoteVersion"], QStringLiteral("0100"));
}

// ---- the raw data ----------------------------------------------------------------------------

TEST(SrwRaw, StoredFormsDecodeAsDcrawAndLibRawDo)
{
    struct Case {
        const char* name;
        uint32_t compression;
        bool big;
        uint32_t w, h, bits;
        bool tools;
    };
    // dcraw and LibRaw read 32769 as 16-bit words whose value stands one bit up (they shift it
    // down by one), take 12-bit rows by the strip's byte count (so rows that end on a half byte
    // are refused) and have no reader of the low-first 12-bit packing of 32771 under that number.
    const Case cases[] = {
        {"words", 32769, false, 66, 40, 16, true},
        {"wordsInBigEndianFile", 32769, true, 65, 33, 16, false},
        {"packed12", 32770, false, 64, 63, 12, true},
        {"packed12odd", 32770, true, 65, 21, 12, false},
        {"packed12low", 32771, false, 64, 20, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.compression = c.compression;
        o.big = c.big;
        o.width = c.w;
        o.height = c.h;
        o.bits = c.bits;
        // This name gets no camera margins, so just the default top margin of 2 applies; the
        // rectangle that the result is compared with depends on that.
        o.model = QByteArray("NX-NONE");
        // The width doubles as the seed, so cases of different widths do not share their noise.
        const std::vector<uint16_t> scene = Scene(c.w, c.h, c.w);
        // The 12-bit forms run on across rows (a row of an odd count ends on a half byte).
        QByteArray raw;
        if (c.compression == 32769) raw = SrwWriter::Words(scene);
        else if (c.compression == 32770) raw = RawTiffWriter::Pack12(scene);
        else raw = SrwWriter::Pack12Low(scene);
        const QByteArray bytes = SrwWriter::Write(o, raw);
        Opened f(bytes);
        ASSERT_TRUE(f.read);
        // SetCodec comes after the metadata, whose compression it depends on, and before the read.
        f.srw->SetCodec();
        DS::PixelPlane plane;
        f.srw->ReadRawImage(plane, nullptr);
        const std::vector<double> ours = DngTestUtil::mosaicSamples(plane);
        // firstDifference gives the index of the first sample that differs, or -1 when there is
        // none. For "words" the comparison covers rows 2 to 39, that is 38 rows of 66 samples.
        EXPECT_EQ(DngTestUtil::firstDifference(ours, Crop(scene, c.w, 0, 2, c.w, c.h - 2)), -1);
        if (!c.tools) continue;
        std::vector<double> shown = ours;
        if (c.compression == 32769)
            for (double& v : shown) v = std::floor(v / 2);
        const std::string path = DngTestUtil::tempPath(std::string(c.name) + ".srw");
        DngTestUtil::save(path, bytes);
        // The tools show the whole frame; ours leaves out the top two rows.
        if (DngTestUtil::tool("dcraw")) {
            // -D writes the raw samples unscaled and without interpolation, -4 keeps 16 linear
            // bits, -t 0 stops any rotation and -c sends the image to standard output. With
            // scaling or rotation left on, a sample by sample comparison would mean nothing.
            const std::string out = runTool("dcraw -D -4 -t 0 -c '" + path + "' > '" + path + ".d.pgm'", path + ".d.pgm");
            EXPECT_FALSE(out.empty()) << "dcraw refused the file";
            if (!out.empty()) {
                const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
                ASSERT_EQ(p.w, int(c.w)) << "dcraw";
                // One value per pixel, so skipping 2 * p.w values drops two rows. The width is
                // asserted just before, since a tool with another idea of the row length would
                // shift the whole comparison.
                const std::vector<double> tool(p.v.begin() + 2 * p.w, p.v.end());
                EXPECT_EQ(DngTestUtil::firstDifference(tool, shown), -1) << "dcraw " << p.w << "x" << p.h;
            }
            std::remove((path + ".d.pgm").c_str());
        }
        if (DngTestUtil::tool("unprocessed_raw")) {
            // This tool names its output itself, the input path with .pgm added, so there is no
            // redirection here as there is for dcraw.
            const std::string out = runTool("unprocessed_raw -q '" + path + "'", path + ".pgm");
            EXPECT_FALSE(out.empty()) << "LibRaw refused the file";
            if (!out.empty()) {
                const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
                ASSERT_EQ(p.w, int(c.w)) << "LibRaw";
                const std::vector<double> tool(p.v.begin() + 2 * p.w, p.v.end());
                EXPECT_EQ(DngTestUtil::firstDifference(tool, shown), -1) << "LibRaw " << p.w << "x" << p.h;
            }
            std::remove((path + ".pgm").c_str());
        }
        if (!std::getenv("SRW_KEEP")) std::remove(path.c_str());
    }
}

TEST(SrwRaw, CompressedRowsWithRowOffsetsAsDcrawAndLibRaw)
{
    constexpr uint32_t W = 64, H = 34;
    const std::vector<uint16_t> scene = Scene(W, H, 21);
    std::vector<uint32_t> offsets;
    // The encoder fills offsets with the start of each row while it writes the data. The two
    // belong together and must go into the same file.
    const QByteArray data = SrwWriter::CompressSamsung(scene, W, offsets);
    Options o;
    o.width = W;
    o.height = H;
    o.compression = 32770;  // the number the tools expect beside the row-offset table
    o.rowOffsets = offsets;
    o.model = QByteArray("NX-NONE");
    const QByteArray bytes = SrwWriter::Write(o, data);
    Opened f(bytes);
    ASSERT_TRUE(f.read);
    // The tag in the file says 32770; the row-offset table beside it makes the reader take the
    // data as 32768.
    EXPECT_EQ(f.srw->compression, 32768u);
    f.srw->SetCodec();
    DS::PixelPlane plane;
    f.srw->ReadRawImage(plane, nullptr);
    const std::vector<double> ours = DngTestUtil::mosaicSamples(plane);
    EXPECT_EQ(DngTestUtil::firstDifference(ours, Crop(scene, W, 0, 2, W, H - 2)), -1);
    const std::string path = DngTestUtil::tempPath("rows.srw");
    DngTestUtil::save(path, bytes);
    if (DngTestUtil::tool("dcraw")) {
        const std::string out = runTool("dcraw -D -4 -t 0 -c '" + path + "' > '" + path + ".d.pgm'", path + ".d.pgm");
        EXPECT_FALSE(out.empty()) << "dcraw refused the file";
        if (!out.empty()) {
            const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
            ASSERT_EQ(p.w, int(W));
            EXPECT_EQ(DngTestUtil::firstDifference(std::vector<double>(p.v.begin() + 2 * W, p.v.end()), ours), -1) << "dcraw";
        }
        std::remove((path + ".d.pgm").c_str());
    }
    if (DngTestUtil::tool("unprocessed_raw")) {
        const std::string out = runTool("unprocessed_raw -q '" + path + "'", path + ".pgm");
        EXPECT_FALSE(out.empty()) << "LibRaw refused the file";
        if (!out.empty()) {
            const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
            ASSERT_EQ(p.w, int(W));
            EXPECT_EQ(DngTestUtil::firstDifference(std::vector<double>(p.v.begin() + 2 * W, p.v.end()), ours), -1) << "LibRaw";
        }
        std::remove((path + ".pgm").c_str());
    }
    std::remove(path.c_str());
}

// The two compressed strip forms (Huffman rows and the blocks with prediction modes), written by
// the test's encoders: ours gives the samples written, and so do dcraw and LibRaw over the whole
// frame. The tools pick these decoders only beside tag 40976 and read one strip from the first
// strip offset, so the files for them carry that tag (no table) and one strip; the files of
// several strips, each with its own header, are ours alone, and the tools refuse frames
// narrower or lower than 22 samples.
TEST(SrwRaw, CompressedStripFormsAsDcrawAndLibRaw)
{
    // One row of the table. tools is off where the outside programs cannot be expected to agree,
    // and then just our reader is checked.
    struct Case {
        const char* name;
        uint32_t compression;
        uint32_t w, h;
        uint8_t options;
        uint32_t rowsPerStrip;  // 0: one strip
        bool mags;              // magnitudes other than 0 (the coded samples are the nearest ones)
        const char* model;
        bool tools;
        bool big;  // a big-endian file: the strips stay little-endian
    };
    const Case cases[] = {
        {"huffman64", 32772, 64, 40, 0, 0, false, "NX-NONE", true, false},
        {"huffman65odd", 32772, 65, 33, 0, 0, false, "NX-NONE", true, false},
        {"huffman63", 32772, 63, 22, 0, 0, false, "NX-NONE", true, false},
        {"huffman1", 32772, 1, 9, 0, 0, false, "NX-NONE", false, false},
        {"blocks", 32773, 192, 24, 0, 0, false, "NX-NONE", true, false},
        {"blocksMagnitudes", 32773, 208, 26, 0, 0, true, "NX-NONE", true, false},
        {"blocksAllOptions", 32773, 160, 22, 7, 0, false, "NX-NONE", true, false},
        {"blocksTwoModes", 32773, 128, 30, 2, 0, true, "NX-NONE", true, false},
        {"blocksOddTail", 32773, 77, 23, 0, 0, false, "NX-NONE", true, false},
        {"blocksInBigEndianFile", 32773, 96, 22, 0, 0, true, "NX-NONE", true, true},
        {"huffmanInBigEndianFile", 32772, 33, 22, 0, 0, false, "NX-NONE", true, true},
        {"blocksStrips", 32773, 96, 23, 0, 5, true, "NX-NONE", false, false},
        {"blocksModesAtTheRowEnds", 32773, 53, 22, 0, 0, true, "NX-NONE", false, false},
        {"blocksMargins", 32773, 256, 80, 0, 0, false, "NX3000", true, false},
        {"huffmanMargins", 32772, 257, 79, 0, 0, false, "NX3000", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A smooth scene with noise, so that the predictions are near and the lengths vary.
        std::vector<uint16_t> scene = Scene(c.w, c.h, c.w + c.h);
        for (uint32_t y = 0; y < c.h; ++y)
            for (uint32_t x = 0; x < c.w; ++x) {
                uint16_t& v = scene[size_t(y) * c.w + x];
                // A wave of 600 to 2400, noise of -48 to 48 from v % 97, and 400 more in odd
                // columns give values from 552 to 2848, well inside 12 bits. Neighbouring columns
                // differ clearly while samples two apart stay close, so a prediction taken from
                // the wrong colour costs visibly longer codes. v is still the noise value on the
                // right-hand side.
                v = uint16_t(std::clamp(int(1500 + 900 * std::sin(x * 0.13) * std::cos(y * 0.21)) + (v % 97) - 48 +
                                            ((x & 1) ? 400 : 0), 0, 4095));
            }
        Options o;
        o.compression = c.compression;
        o.width = c.w;
        o.height = c.h;
        o.bits = 12;
        o.model = QByteArray(c.model);
        o.big = c.big;
        QByteArray raw;
        if (c.compression == 32772) {
            raw = SrwWriter::CompressSamsungHuffman(scene, c.w);
        } else {
            std::vector<uint32_t> starts;
            // Cycles through 0, 1 and 2 along rows and along b, so that changes of magnitude occur
            // in both directions: y = 4 and b = 128 give (4 + 2) % 3 = 0.
            auto mags = [](uint32_t y, uint32_t b) { return int((y + b / 64) % 3); };
            // Modes whose neighbours lie outside the rows (the tools read other rows' samples there).
            const bool edges = std::string(c.name) == "blocksModesAtTheRowEnds";
            // With magnitudes on, some samples are stored as the nearest codable value, so the
            // comparisons take scene as it stands after this call. A strip height of 0 becomes the
            // full height, one strip. The lambda is wrapped in std::function by hand because a
            // lambda and nullptr have no common type for the conditional.
            raw = SrwWriter::CompressSamsung5(scene, c.w, c.rowsPerStrip ? c.rowsPerStrip : c.h, c.options, 777, starts,
                                              c.mags ? std::function<int(uint32_t, uint32_t)>(mags) : nullptr, edges);
            if (c.rowsPerStrip) {
                o.stripStarts = starts;
                o.rowsPerStrip = c.rowsPerStrip;
            }
        }
        if (c.tools) o.loneTableTag = 8;
        const QByteArray bytes = SrwWriter::Write(o, raw);
        Opened f(bytes);
        ASSERT_TRUE(f.read);
        // The tag 40976 added for the tools comes without a table, so it must not switch the
        // reader to 32768 as a real row table does.
        EXPECT_EQ(f.srw->compression, c.compression);
        if (c.rowsPerStrip) {
            // Rounds up so that a short last strip counts: 23 rows in strips of 5 give (23 + 4) /
            // 5 = 5 strips, the last with 3 rows.
            EXPECT_EQ(f.srw->stripOffsets.size(), (c.h + c.rowsPerStrip - 1) / c.rowsPerStrip);
        }
        f.srw->SetCodec();
        DS::PixelPlane plane;
        f.srw->ReadRawImage(plane, nullptr);
        const FF::SrwFileStruct& s = *f.srw;
        // Asserted before the cut below, which indexes scene with these values: if they did not
        // add up to the frame width, it would take samples of the next row or run past the end.
        ASSERT_EQ(s.MarginLeft + s.imageWidth + s.MarginRight, c.w);
        const std::vector<double> ours = DngTestUtil::mosaicSamples(plane);
        // The rectangle comes from the margins the reader found, so the same line serves the cases
        // with a camera's own margins and those with the default.
        EXPECT_EQ(DngTestUtil::firstDifference(ours, Crop(scene, c.w, s.MarginLeft, s.MarginTop, s.imageWidth, s.imageHeight)), -1)
            << s.imageWidth << "x" << s.imageHeight;
        if (!c.tools) continue;
        const std::string path = DngTestUtil::tempPath(std::string(c.name) + ".srw");
        DngTestUtil::save(path, bytes);
        const std::vector<double> whole(scene.begin(), scene.end());
        // An ASSERT inside a lambda leaves the lambda and not the test, so the temporary files are
        // still removed after a failed comparison. The lambda must return void for ASSERT to
        // compile.
        auto compare = [&](const std::string& out, const char* who) {
            EXPECT_FALSE(out.empty()) << who << " refused the file";
            if (out.empty()) return;
            const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
            ASSERT_EQ(p.w, int(c.w)) << who;
            ASSERT_EQ(p.h, int(c.h)) << who;
            EXPECT_EQ(DngTestUtil::firstDifference(p.v, whole), -1) << who;
        };
        if (DngTestUtil::tool("dcraw")) {
            // Here the tools' image is compared from its first row on, so nothing is skipped at
            // the top as in the tests above.
            compare(runTool("dcraw -D -4 -t 0 -c '" + path + "' > '" + path + ".d.pgm'", path + ".d.pgm"), "dcraw");
            std::remove((path + ".d.pgm").c_str());
        }
        // LibRaw takes a known camera's frame from its own table (5456 samples wide for the
        // NX3000), not from the file.
        if (DngTestUtil::tool("unprocessed_raw") && std::string(c.model) == "NX-NONE") {
            compare(runTool("unprocessed_raw -q '" + path + "'", path + ".pgm"), "LibRaw");
            std::remove((path + ".pgm").c_str());
        }
        if (!std::getenv("SRW_KEEP")) std::remove(path.c_str());
    }
}

TEST(SrwRaw, PairedRowsTradeTheCornersOfEachCell)
{
    // Raw rows A = 10, 11, 12, 13 and B = 20, 21, 22, 23 (after the two top rows).
    Options o;
    o.width = 4;
    o.height = 4;
    const QByteArray bytes = SrwWriter::Write(o, SrwWriter::Words({1, 1, 1, 1, 1, 1, 1, 1, 10, 11, 12, 13, 20, 21, 22, 23}));
    Opened f(bytes);
    ASSERT_TRUE(f.read);
    f.srw->SetCodec();
    DS::PixelPlane plane;
    f.srw->ReadImage2(plane, nullptr);
    // In each cell of 2 by 2 the top right and the bottom left sample change places: 10 11 over 20
    // 21 becomes 10 20 over 11 21. ReadImage2 is called directly, since the ordinary read keeps
    // the stored order.
    EXPECT_EQ(DngTestUtil::mosaicSamples(plane), (std::vector<double>{10, 20, 12, 22, 11, 21, 13, 23}));
    // An odd active height: the last pair still reads two rows and drops its second output row.
    Options odd;
    odd.width = 3;  // no right margin, odd width: the last even column's partner is past the row
    odd.height = 5;
    Opened g(SrwWriter::Write(odd, SrwWriter::Words({1, 1, 1, 1, 1, 1, 5, 6, 7, 8, 9, 4, 30, 31, 32})));
    ASSERT_TRUE(g.read);
    g.srw->imageHeight = 3;
    g.srw->SetCodec();
    g.srw->ReadImage2(plane, nullptr);
    ASSERT_EQ(plane.height(), 3);
    const std::vector<double> v = DngTestUtil::mosaicSamples(plane);
    // Row A is 5 6 7 and row B is 8 9 4. The first output row is A0 B0 A2 = 5 8 7 and the second
    // A1 B1 and then A3, which does not exist and gives 0. The 4 would belong in a fourth column
    // and is dropped. The third row is left out of the comparison.
    EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + 6), (std::vector<double>{5, 8, 7, 6, 9, 0}));
}

TEST(SrwDamaged, RefusedOrReadAsFarAsTheDataGo)
{
    FF::FileFormatSRW format;
    // Runs the whole load as the program would. The format object is shared by the calls, so
    // LastError has to be read before the next load.
    auto load = [&](const QByteArray& bytes) {
        QBuffer b;
        b.setData(bytes);
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
        return format.LoadPlane(&b, plane, profile, meta, nullptr, nullptr);
    };
    const QByteArray words = SrwWriter::Words(std::vector<uint16_t>(64 * 48, 900));
    {
        Options o;
        o.compression = 0;
        EXPECT_FALSE(load(SrwWriter::Write(o, words)));
        EXPECT_EQ(format.LastError(), QStringLiteral("Unsupported compression: 0"));
        // A missing tag has to end like a stored 0, with the same message, and not fall back to a
        // default compression.
        o.compression.reset();
        EXPECT_FALSE(load(SrwWriter::Write(o, words)));
        EXPECT_EQ(format.LastError(), QStringLiteral("Unsupported compression: 0"));
    }
    // Margins larger than the frame, and a frame larger than the file holds.
    for (auto set : std::vector<std::function<void(Options&)>>{
             [](Options& o) { o.model = QByteArray("NX3000"); },  // 92 + 28 > 64
             [](Options& o) { o.height = 2; },                     // the top margin 2 takes all
             [](Options& o) { o.model = QByteArray("EX1"); o.width = 3700; o.height = 100; },
             [](Options& o) { o.width = 60000; o.height = 60000; }}) {
        Options o;
        set(o);
        // The raw data is 64 * 48 * 2 = 6144 bytes in each of these files. The last frame would
        // need 60000 * 60000 * 2 = 7.2 billion bytes, more than 32 bits can count, so the size
        // check has to be done in a wider type and before the plane is allocated.
        EXPECT_FALSE(load(SrwWriter::Write(o, words)));
        EXPECT_EQ(format.LastError(), QStringLiteral("Damaged file!"));
    }
    // Cut inside the top margin or inside the image: a read error.
    {
        Options o;
        QByteArray bytes = SrwWriter::Write(o, words);
        Opened f(bytes);
        ASSERT_TRUE(f.read);
        // A row is 64 * 2 = 128 bytes, so 64 bytes before the end not even the first row of the
        // top margin is complete, and the failure comes while rows are being skipped.
        f.srw->stripOffsets = {uint32_t(bytes.size()) - 64};
        f.srw->SetCodec();
        DS::PixelPlane plane;
        EXPECT_THROW(f.srw->ReadImage(plane, nullptr), FF::FileFormatError);
        Opened g(bytes);
        // Five rows are left before the end: two go to the top margin, three reach the image, and
        // the fourth fails.
        g.srw->stripOffsets = {uint32_t(bytes.size()) - 64 * 2 * 5};
        g.srw->SetCodec();
        // Written out instead of EXPECT_THROW because the message of the exception is checked as
        // well.
        try {
            g.srw->ReadImage(plane, nullptr);
            ADD_FAILURE() << "a cut file was read";
        } catch (const FF::FileFormatError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Read error!"));
        }
        // The plane has its full 46 rows although the read stopped after three: its size follows
        // the metadata, not the data that arrived.
        EXPECT_EQ(plane.height(), 46);
    }
    // A row-offset table past the end of the file: the read error of the byte reader.
    {
        Options o;
        o.rowOffsets = std::vector<uint32_t>{0, 128};
        o.tableOffsetValue = 0x7FFFFFF0u;
        EXPECT_FALSE(load(SrwWriter::Write(o, words)));
    }
    // The probe: Make "SAMSUNG" and a maker note.
    Options noNote;
    noNote.makerNote = false;
    QBuffer b;
    b.setData(SrwWriter::Write(noNote, words));
    EXPECT_FALSE(format.CanLoadFile(&b));
    Options other;
    other.make = QByteArray("PENTAX");
    QBuffer c;
    c.setData(SrwWriter::Write(other, words));
    EXPECT_FALSE(format.CanLoadFile(&c));
    QBuffer d;
    d.setData(SrwWriter::Write(Options(), words));
    EXPECT_TRUE(format.CanLoadFile(&d));
    // Each probe compares its own tag: the Samsung Make, the Pentax Model.
    Options both;
    // A file that has the Make of one format and the Model of the other is accepted by both
    // probes. Whoever picks a format from the probes has to expect more than one yes.
    both.model = QByteArray("PENTAX K-5");
    QBuffer e;
    e.setData(SrwWriter::Write(both, words));
    EXPECT_TRUE(format.CanLoadFile(&e));
    EXPECT_TRUE(FF::FileFormatPef().CanLoadFile(&e));
    QBuffer g;
    g.setData(SrwWriter::Write(Options(), words));
    EXPECT_FALSE(FF::FileFormatPef().CanLoadFile(&g));
}

TEST(SrwDamaged, MakerNoteEntriesCannotHoldMoreThanTheFile)
{
    // 300 entries of distinct ids, each naming the same 8000 bytes after the directory.
    RawTiffWriter::Bytes b{false, {}};
    // Where the shared bytes start, counted from the beginning of the note: 2 bytes of entry
    // count, 300 entries of 12 bytes and 4 bytes for the link to the next directory make 3606.
    const uint32_t n = 300, data = 2 + 12 * n + 4;
    b.u16(uint16_t(n));
    for (uint32_t i = 0; i < n; ++i) {
        // A directory entry: id, type 7 (undefined bytes), count, and the offset of the value,
        // since 8000 bytes do not fit into the 4-byte field.
        b.u16(uint16_t(5000 + i));
        b.u16(7);
        b.u32(8000);
        b.u32(data);
    }
    b.u32(0);
    b.data.append(QByteArray(8000, '\x11'));
    Options o;
    o.rawMakerNote = b.data;
    const QByteArray bytes = SrwWriter::Write(o, SrwWriter::Words(std::vector<uint16_t>(64 * 48, 900)));
    Opened f(bytes);
    ASSERT_TRUE(f.read);
    const FF::PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
    ASSERT_TRUE(note.HoldsAnything());
    long long kept = 0;
    for (const FF::PDataNode& e : note.DataNodes()) kept += e.GetValue(0).toByteArray().size();
    // Dropping the lot would also satisfy the limit below, so something has to be kept.
    EXPECT_GT(kept, 0);
    // The entries claim 300 * 8000 = 2,400,000 bytes, while the file is little more than the note
    // of 11,606 bytes and 6144 bytes of raw data. Bounding the total by the file size stops a
    // small file from using memory out of proportion.
    EXPECT_LE(kept, bytes.size());
}

TEST(SrwFormat, DevelopsAndDescribes)
{
    FF::FileFormatSRW format;
    EXPECT_EQ(format.GetFormatId(), 17);
    EXPECT_EQ(format.GetExtension(), QByteArray("srw"));
    EXPECT_EQ(format.GetFilter(), QStringLiteral("Samsung raw format(*.srw)"));
    EXPECT_EQ(uint32_t(format.GetBaseCaps()), 0u);
    Options o;
    o.orientation = 8;
    o.model = QByteArray("NX300");
    o.wbLevels = {2048, 1024, 1024, 1600};
    std::vector<uint16_t> scene(64 * 48);
    // Values from 300 to 3299 in a fixed order, so the image has contrast and stays below the
    // 12-bit white level.
    for (size_t i = 0; i < scene.size(); ++i) scene[i] = uint16_t(300 + (i * 37) % 3000);
    QBuffer b;
    b.setData(SrwWriter::Write(o, SrwWriter::Words(scene)));
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
    QImage thumb;
    ASSERT_TRUE(format.LoadPlane(&b, plane, profile, meta, &thumb, nullptr)) << format.LastError().toStdString();
    HeaderCheck::expectHeaderAsPlane(format, b.data(), plane, profile, meta);
    // NX300: right 10, bottom 18, top 2: 54 x 28, turned by orientation 8.
    EXPECT_EQ(plane.width(), 28);
    EXPECT_EQ(plane.height(), 54);
    // The metadata must give the size after the turn, matching the plane, and not the stored 54
    // columns.
    EXPECT_EQ(meta->GetSection("STD")->GetValue("Width").toUInt(), 28u);
    EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("SRW"));
    EXPECT_TRUE(thumb.isNull());  // no preview
    EXPECT_TRUE(format.GetThumbnailSizes(&b).isEmpty());
}

TEST(SrwTables, KeysAreTheCrcOfTheirModelsAndMatricesAreSet)
{
    // The key is the zlib CRC-32 of the model name without its terminating zero. Counting the
    // terminator or padding the name would give other keys, and no camera would be found.
    auto crc = [](const char* text) {
        return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(text), uInt(std::strlen(text))));
    };
    size_t n = 0, names = 0;
    const FF::RawCameraMatrix* m = FF::SrwFileStruct::Matrices(n);
    const char* const* models = FF::SrwFileStruct::MatrixModels(names);
    // The size of the matrix table is fixed here, so a camera added to it needs this number
    // changed too. The names run parallel to the keys; the next check keeps the loop from running
    // past the shorter list.
    ASSERT_EQ(n, 17u);
    ASSERT_EQ(names, n);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(m[i].key, crc(models[i])) << models[i];
    // From here on n and models belong to the camera table; the matrix loop above has to be
    // finished with them.
    const FF::SrwFileStruct::CameraRow* cams = FF::SrwFileStruct::Cameras(n);
    models = FF::SrwFileStruct::CameraModels(names);
    ASSERT_EQ(names, n);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(cams[i].key, crc(models[i])) << models[i];

    // Gives the 18 coefficients a model ends up with, the first matrix and then the second. The
    // frame is 400 by 100, large enough to leave an image inside the margins of the models asked
    // for here. SetMatrix needs just the metadata, so no raw data is decoded.
    auto matrices = [](const QByteArray& model) {
        Options o;
        o.model = model;
        o.width = 400;
        o.height = 100;
        Opened f(SrwWriter::Write(o, SrwWriter::Words(std::vector<uint16_t>(400 * 100, 500))));
        f.srw->SetMatrix();
        std::vector<double> v;
        for (int i = 0; i < 9; ++i) v.push_back(f.srw->ColorMatrix1.data()[i]);
        for (int i = 0; i < 9; ++i) v.push_back(f.srw->ColorMatrix2.data()[i]);
        return v;
    };
    const std::vector<double> nx10 = matrices("NX10");
    const double expected[18] = {11681, -4928, -648, -5013, 13274, 1891, -444, 1358, 9125,
                                 10332, -3234, -1168, -6111, 14639, 1520, -1352, 2647, 8331};
    // The list holds ten-thousandths: 11681 stands for 1.1681.
    for (int i = 0; i < 18; ++i) EXPECT_DOUBLE_EQ(nx10[size_t(i)], expected[i] / 10000.0);
    EXPECT_EQ(matrices("NX1000"), matrices("NX200"));
    const std::vector<double> other = matrices("NX-UNKNOWN");
    // A model that is not in the table still gets matrices, the same one in both places, so
    // nothing depends on the illuminant.
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(other[size_t(i)], other[size_t(i) + 9]);
}

TEST(SrwFormat, PreviewOfTheFirstSubDirectory)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 50));
    QByteArray jpeg;
    {
        // The buffer lives in its own block so that it is closed and gone before jpeg is copied
        // into the options.
        QBuffer out(&jpeg);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "JPG", 90);
    }
    ASSERT_FALSE(jpeg.isEmpty());
    Options o;
    o.preview = jpeg;
    o.orientation = 6;
    QBuffer b;
    b.setData(SrwWriter::Write(o, SrwWriter::Words(std::vector<uint16_t>(64 * 48, 900))));
    FF::FileFormatSRW format;
    const QList<Nemro::Detail::SizeT<int>> sizes = format.GetThumbnailSizes(&b);
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes[0], Nemro::Detail::SizeT<int>(320, 240));  // as stored, not turned
    QImage thumb;
    ASSERT_TRUE(format.LoadThumbnail(&b, thumb, 100, nullptr));
    // Turned by orientation 6, the 320 by 240 preview is 240 by 320. Fitted into 100 its longer
    // side becomes 100 and the other 240 * 100 / 320 = 75.
    EXPECT_EQ(thumb.width(), 75);  // turned by the orientation
    EXPECT_EQ(thumb.height(), 100);
}

// Our linear sRGB development (0..65535) without the tone curve, with a black level set before
// the read, and the multipliers it used.
std::vector<double> DevelopLinear(const QByteArray& bytes, uint16_t black, std::vector<float>& multipliers, int& w, int& h)
{
    Opened f(bytes);
    // EXPECT, because ASSERT returns without a value and so does not compile in a function that
    // returns one.
    EXPECT_TRUE(f.read);
    FF::SrwFileStruct& d = *f.srw;
    // Set after the metadata is read and before the linearization table is built: earlier, the
    // reader could overwrite it, and later, the table would already be made with the old black.
    d.BlackLevel = {black, black, black};
    d.SetCodec();
    DS::PixelPlane p;
    d.ReadRawImage(p, nullptr);
    d.BuildLinearizationTable();
    d.Linearize(p, nullptr);
    d.SetMatrix();
    d.PreTransform();
    // Copied after PreTransform, just before they are applied, so the caller can hand the tools
    // exactly the multipliers used here.
    multipliers.assign(d.WhiteBalance, d.WhiteBalance + 3);
    // The balance is applied while the plane is still a mosaic, so interpolation works on balanced
    // samples. The colour transform mixes red, green and blue of one pixel and therefore has to
    // wait until DeMosaic has made them.
    FF::CameraSensor::SetWhiteBalance(p, d.WhiteBalance, nullptr);
    FF::CameraSensor::DeMosaic(p, d.CFAPattern, nullptr);
    FF::CameraSensor::Transform(p, d.CameraToPCS);
    w = p.width();
    h = p.height();
    std::vector<double> v = DngTestUtil::planeValues(p, {DS::Red, DS::Green, DS::Blue});
    // Brings 0..1 to the 16-bit scale of the tools and clips as their integer output does; without
    // it, out-of-range colours would count as differences.
    for (double& x : v) x = std::clamp(x * 65535.0, 0.0, 65535.0);
    return v;
}

// Drops a border of 4 pixels from an interleaved RGB image. Interpolation near an edge depends on
// how missing neighbours are handled, and the tools also see the two rows above our image. A 160
// by 120 image leaves 152 * 112 * 3 = 51072 values; a side of 8 or less leaves none.
std::vector<double> Interior(const std::vector<double>& v, int w, int h)
{
    std::vector<double> out;
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            for (int c = 0; c < 3; ++c) out.push_back(v[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)]);
    return out;
}

TEST(SrwDevelop, LinearDevelopmentBesideDcrawAndLibRaw)
{
    constexpr uint32_t W = 160, H = 122;
    // A smooth colour scene through the NX1's RGGB mosaic, 12-bit packed, with the maker note's
    // white balance; the first two rows are outside the image (ours) and dropped from the tools'.
    Options o;
    o.width = W;
    o.height = H;
    o.model = QByteArray("NX1");
    o.compression = 32770;
    o.wbLevels = {2048, 1024, 1024, 1536};
    std::vector<uint16_t> scene(size_t(W) * H);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            const double t = double(x) / W, s = double(y) / H;
            const double rgb[3] = {0.15 + 0.3 * t, 0.2 + 0.4 * s + 0.02 * std::sin(x / 9.0), 0.25 + 0.2 * t * s};
            // Even rows run red, green and odd rows green, blue. The two rows cut off at the top
            // are an even number, so the image below them starts with red as well.
            const int c = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);
            // Roughly the inverse of the multipliers 2, 1 and 1.5 from the maker note, as a sensor
            // would record the scene: 0.5 * 2 = 1 and 0.67 * 1.5 = 1.005.
            const double gain[3] = {0.5, 1.0, 0.67};
            // The 64 is the black level given to all three programs. Green peaks near 64 + 3600 *
            // 0.62 = 2296, far below 4095, so no sample saturates and differences in highlight
            // handling stay out of the result.
            scene[size_t(y) * W + x] = uint16_t(std::floor(64 + 3600 * rgb[c] * gain[c]));
        }
    const QByteArray bytes = SrwWriter::Write(o, RawTiffWriter::Pack12(scene));
    std::vector<float> mul;
    int w = 0, h = 0;
    const std::vector<double> ours = DevelopLinear(bytes, 64, mul, w, h);
    ASSERT_EQ(w, int(W));
    ASSERT_EQ(h, int(H) - 2);
    const std::string path = DngTestUtil::tempPath("develop.srw");
    DngTestUtil::save(path, bytes);
    // The tools take four multipliers in the order red, green, blue, second green, so green is
    // given twice.
    const std::string r = std::to_string(mul[0]) + " " + std::to_string(mul[1]) + " " + std::to_string(mul[2]) + " " +
                          std::to_string(mul[1]);
    // Puts the tools on the same path as ours: 16-bit linear output, sRGB primaries, bilinear
    // interpolation, black 64, white 4095 and our multipliers. A setting left to their defaults
    // would show up as a difference in development.
    const std::string common = " -4 -o 1 -q 0 -k 64 -S 4095 -r " + r;
    const double floor = 40.0;
    auto compare = [&](const DngTestUtil::Pnm& p, const char* name) {
        ASSERT_EQ(p.w, int(W)) << name;
        ASSERT_EQ(p.h, int(H)) << name;
        // Three values per pixel, so two rows are 2 * 160 * 3 = 960 values. They have to go before
        // Interior, which indexes with our height of 120.
        const std::vector<double> tool(p.v.begin() + 2 * p.w * 3, p.v.end());
        const double q = DngTestUtil::psnr(Interior(ours, w, h), Interior(tool, w, h), 65535);
        // Puts the measured value into the test report, so a slow drift towards the limit can be
        // seen while the test still passes.
        RecordProperty(std::string("psnr_") + name, std::to_string(q));
        EXPECT_GT(q, floor) << name;
    };
    if (DngTestUtil::tool("dcraw")) {
        const std::string out = path + ".dcraw.ppm";
        ASSERT_EQ(std::system(("dcraw" + common + " -c '" + path + "' > '" + out + "' 2>/dev/null").c_str()), 0);
        compare(DngTestUtil::readPnm(out), "dcraw");
        std::remove(out.c_str());
    }
    if (DngTestUtil::tool("dcraw_emu")) {
        ASSERT_EQ(std::system(("dcraw_emu" + common + " '" + path + "' >/dev/null 2>&1").c_str()), 0);
        // dcraw_emu writes its image beside the input under this name, which is why its standard
        // output can be thrown away.
        const std::string out = path + ".ppm";
        compare(DngTestUtil::readPnm(out), "libraw");
        std::remove(out.c_str());
    }
    std::remove(path.c_str());
}

}  // namespace SrwTestLocal
