// The Fujifilm RAF reader on files written by the tests from the RAF layout (RafWriter.h): the
// header, the record directory and the Fuji directory read into the development state; every
// sensor layout decoded; the raw samples against dcraw and LibRaw's dcraw_emu; the maker values
// against exiftool; the colour-matrix table; damaged files refused.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QMetaType>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <cstdint>
#include <random>
#include <vector>

#include "HeaderCheck.h"
#include "RafWriter.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/SampleTypes.h"
#include "formats/raw/FileFormatRaf.h"
#include "formats/raw/RafFileStruct.h"

namespace RafTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using RafWriter::Frame;
using RafWriter::LittleLongs;
using RafWriter::Pack16;
using RafWriter::PackWords;
using RafWriter::Raf;
using RafWriter::Raw;
using RafWriter::Record;
using RafWriter::Words;

// Samples of a frame: a smooth field with noise, below 2^bits.
std::vector<uint16_t> field(uint32_t w, uint32_t h, int bits, uint32_t seed = 1)
{
    // The generator starts from a fixed seed and its sequence is set by the C++ standard, so a
    // failing sample has the same value on the next run. Tests that need two frames to differ,
    // such as the EXR one with seeds 11 and 12, must pass different seeds.
    std::mt19937 rng(seed);
    std::vector<uint16_t> s(size_t(w) * h);
    // The largest value the sample width can hold: 14 bits give 16383, 12 bits give 4095.
    // PackWords and the white level expected by the storage test rely on samples staying within
    // it.
    const uint32_t top = (1u << bits) - 1u;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // The ramp runs from 0.1 to below 0.7 and the ripple adds at most 0.05 either way, so
            // v stays between 0.05 and 0.75. At 14 bits the smallest sample is therefore about
            // 819. That floor matters: mosaicOf takes a zero channel for an empty one, so a zero
            // sample would lose its colour.
            const double v = 0.1 + 0.6 * (x + 2.0 * y) / (w + 2.0 * h) + 0.05 * std::sin(x * 0.3) * std::cos(y * 0.2);
            // The noise of 0 to 63 makes neighbouring samples differ, so a reader that is off by
            // one column or row is caught. Even the largest 12-bit sum, about 3071 + 63, lies
            // below 4095, so the clamp is only a guard for other ranges.
            s[size_t(y) * w + x] = uint16_t(std::min<double>(top, v * top + double(rng() % 64)));
        }
    return s;
}

// A plain Bayer file: raw frame rw x rh of 16-bit samples, image area w x h from "RawImageSize".
Raf plainFile(uint32_t rw, uint32_t rh, uint32_t w, uint32_t h, const std::vector<uint16_t>& s, uint8_t layout = 0x08)
{
    Raf raf;
    // The position of these records is part of the contract with the tests, which replace them by
    // index: 0 is the full raw size, 1 the image size, 2 the layout bytes, 3 the white balance.
    // Sizes are stored height first, as 16-bit words, so a side above 65535 can't be described
    // here.
    raf.records = {Words(0x0100, {uint16_t(rh), uint16_t(rw)}), Words(0x0121, {uint16_t(h), uint16_t(w)}),
                   Raw(0x0130, QByteArray(1, char(layout)) + QByteArray(1, char(layout)) + QByteArray(2, '\0')),
                   Words(0x2FF0, {302, 604, 302, 451})};
    Frame f;
    // Samples are laid down as 16-bit little-endian words while the declared depth is 14 bits. At
    // two bytes a sample the data count neither as packed nor as compressed. Tests that change the
    // storage must set data and bits together.
    f.data = Pack16(s, false);
    f.width = rw;
    f.height = rh;
    f.bits = 14;
    raf.frames.push_back(f);
    return raf;
}

// Holds a file in memory together with the reader that works on it. The reader is given a pointer
// to the buffer, so the buffer is declared first: members are destroyed in reverse order, and the
// reader is gone before its device.
struct Opened {
    QBuffer buffer;
    std::unique_ptr<FF::RafFileStruct> raf;
    FF::PContainerNode root;
    bool ok = false;
    explicit Opened(const QByteArray& bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        raf = std::make_unique<FF::RafFileStruct>(&buffer);
        // ReadMetaData runs only after ReadHeader has succeeded, because of the short circuit.
        // Callers check ok before they look at the fields of raf or at root.
        ok = raf->ReadHeader() && raf->ReadMetaData(root);
    }
};

// The plane's samples (the one colour channel a pixel holds) and their colours.
struct Mosaic {
    int w = 0, h = 0;
    std::vector<uint16_t> value;
    std::vector<int> colour;  // -1 when the pixel holds nothing
};
Mosaic mosaicOf(const DS::PixelPlane& plane)
{
    // Turns the reader's plane back into one value and one colour per pixel. The plane is fetched
    // as interleaved RGB, where a mosaic pixel has one filled channel and two zero ones; the sum
    // of the three is then the sample itself.
    Mosaic m;
    m.w = plane.width();
    m.h = plane.height();
    std::vector<FF::RGBstruct<unsigned short>> px(size_t(m.w) * m.h);
    // The second argument has to suit the element type of the buffer: -2 goes with 16-bit integers
    // here, while the development test uses -3 with floats. The row step given to getData is in
    // bytes, so it is the width times the size of the three-channel struct.
    const DS::PixelFormat format(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), -2);
    DS::getData(plane, Nemro::Detail::RectT<int>(0, 0, m.w, m.h), px.data(),
                unsigned(m.w * sizeof(FF::RGBstruct<unsigned short>)), format);
    for (const auto& p : px) {
        // Counts the filled channels. One is the normal case.
        const int n = (p.R != 0) + (p.G != 0) + (p.B != 0);
        m.value.push_back(uint16_t(p.R + p.G + p.B));
        // The value 9 stands for a pixel with more than one filled channel. It equals no real
        // colour, so a comparison with 0, 1 or 2 fails on a plane that was already interpolated.
        m.colour.push_back(n == 0 ? -1 : n > 1 ? 9 : p.R ? 0 : p.G ? 1 : 2);
    }
    return m;
}

// Decodes the bytes with a fresh reader, so it does not disturb an Opened that the test holds on
// the same file. A refusal comes back as an empty Mosaic of size 0 x 0 with the message in error;
// on success error is left as it was, so a caller's empty string stays empty.
Mosaic readRaw(const QByteArray& bytes, QString* error = nullptr)
{
    Opened o(bytes);
    EXPECT_TRUE(o.ok);
    DS::PixelPlane plane;
    try {
        // The codec is chosen from the state that ReadMetaData filled, so this step stands between
        // the metadata and the samples. It is inside the try block because a refusal may come from
        // either of the two calls.
        o.raf->SetCodec();
        o.raf->ReadRawImage(plane, nullptr);
    } catch (const FF::FileFormatError& e) {
        if (error) *error = e.Message();
        return Mosaic();
    }
    return mosaicOf(plane);
}

// The file object goes out of scope on return, which flushes and closes the file. An outside
// program can therefore read the path at once. Writing to a name that is already there replaces
// its content.
QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// A 16-bit PGM (P5, big-endian samples) as width, height and samples.
bool readPgm(const QByteArray& pgm, int& w, int& h, std::vector<uint16_t>& s)
{
    QList<QByteArray> fields;
    int at = 0;
    // The header is read as four fields separated by white space: P5, width, height and the
    // largest value. For "P5 56 40 65535" the loop ends with the position on the one white-space
    // byte after 65535.
    while (fields.size() < 4 && at < pgm.size()) {
        while (at < pgm.size() && isspace(uchar(pgm[at]))) ++at;
        int end = at;
        while (end < pgm.size() && !isspace(uchar(pgm[end]))) ++end;
        fields.push_back(pgm.mid(at, end - at));
        at = end;
    }
    // Steps over exactly one separator. Skipping all white space here would be wrong, since the
    // first sample byte may itself be 0x20 or 0x0A.
    ++at;
    if (fields.size() < 4 || fields[0] != "P5") return false;
    w = fields[1].toInt();
    h = fields[2].toInt();
    // The format stores one byte a sample up to a largest value of 255, and two bytes with the
    // high one first above it. Both forms end up in the same 16-bit vector.
    const bool wide = fields[3].toInt() > 255;
    s.resize(size_t(w) * h);
    for (size_t i = 0; i < s.size(); ++i) {
        if (wide) s[i] = uint16_t((uchar(pgm[at + int(2 * i)]) << 8) | uchar(pgm[at + int(2 * i) + 1]));
        else s[i] = uchar(pgm[at + int(i)]);
    }
    return true;
}

// The tool's output next to `path` (dcraw to stdout, the LibRaw samples to <file>.pgm).
bool runTool(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.start(program, args);
    // Gives up after 5 seconds without a start or 60 seconds without an end, so a hanging tool
    // fails the test and does not block the run. The QProcess destructor then ends a process that
    // still runs.
    if (!p.waitForStarted(5000) || !p.waitForFinished(60000)) return false;
    // The output is handed over before the exit code is judged, so a caller still gets what a tool
    // printed before it failed. Only standard output is collected; messages on standard error are
    // not in it.
    if (out) *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Looks the program up in the search path. Tests use it to skip themselves, or to leave out the
// comparison part, on machines without the tool.
bool haveTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

// The colour of a pattern word at (x, y) of the raw frame (2 columns by 8 rows).
int wordColour(uint32_t word, uint32_t x, uint32_t y) { return int((word >> (((y & 7) * 2 + (x & 1)) * 2)) & 3); }


// ---- the raw samples against dcraw and LibRaw ----------------------------------------------

TEST(RafRaw, PlainMosaicSamplesEqualDcrawAndLibRaw)
{
    if (!haveTool("dcraw") || !haveTool("unprocessed_raw")) GTEST_SKIP() << "dcraw or LibRaw's unprocessed_raw missing";
    // The cases mix margins, the two byte orders of the raw area's TIFF structure and
    // orientations. The last one is marked as turned and still expects 256 x 128, because
    // ReadRawImage delivers the frame as stored; turning belongs to the development.
    struct Case {
        uint32_t rw, rh, w, h;
        bool bigArea;
        uint16_t orientation;
    } cases[] = {{64, 48, 56, 40, false, 1}, {130, 100, 126, 96, true, 1}, {70, 70, 66, 66, false, 6},
                 {68, 66, 62, 62, false, 1}, {260, 132, 256, 128, false, 8}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rw << "x" << c.rh << " -> " << c.w << "x" << c.h);
        // The seed is built from the frame size, so two cases don't share their noise.
        const auto s = field(c.rw, c.rh, 14, c.rw * 7 + c.rh);
        Raf raf = plainFile(c.rw, c.rh, c.w, c.h, s);
        raf.frames[0].bigTiff = c.bigArea;
        raf.orientation = c.orientation;
        const QByteArray bytes = raf.Write();
        const Mosaic m = readRaw(bytes);
        ASSERT_EQ(m.w, int(c.w));
        ASSERT_EQ(m.h, int(c.h));
        // The image area is centred in the raw frame. For 64 x 48 with an image of 56 x 40 both
        // margins are 4, so the plane's pixel (0, 0) is raw sample 4 * 64 + 4 = 260.
        const uint32_t top = (c.rh - c.h) / 2, left = (c.rw - c.w) / 2;
        for (uint32_t y = 0; y < c.h; ++y)
            for (uint32_t x = 0; x < c.w; ++x) {
                const size_t i = size_t(y) * c.w + x;
                ASSERT_EQ(m.value[i], s[size_t(y + top) * c.rw + x + left]) << x << "," << y;
                // The pattern word belongs to the raw frame, so the margins are added before the
                // lookup. The lowest byte 0x94 reads, two bits at a time from the bottom, 0, 1, 1,
                // 2: red and green in even rows, green and blue in odd rows. An odd left margin,
                // as in the 68 x 66 case, therefore starts the image on green.
                ASSERT_EQ(m.colour[i], wordColour(0x94949494u, x + left, y + top)) << x << "," << y;
            }
        const QString path = writeTemp(dir, QStringLiteral("plain-%1.raf").arg(c.rw), bytes);
        // dcraw's document mode cuts even margins ((raw - image) / 4 x 2): compare where both cut alike.
        const bool evenCut = ((c.rh - c.h) / 2) % 2 == 0 && ((c.rw - c.w) / 2) % 2 == 0;
        QByteArray pgm;
        // The options -D and -4 ask for untouched 16-bit samples without demosaicing or scaling.
        // With -t 0 the orientation in the file is ignored; without it the cases with orientation
        // 6 and 8 would come back turned and could not be compared.
        ASSERT_TRUE(runTool("dcraw", {"-D", "-4", "-t", "0", "-c", path}, &pgm));
        int w = 0, h = 0;
        std::vector<uint16_t> theirs;
        ASSERT_TRUE(readPgm(pgm, w, h, theirs));
        EXPECT_EQ(w, int(c.w));
        EXPECT_EQ(h, int(c.h));
        // In the 68 to 62 case dcraw cuts (68 - 62) / 4 * 2 = 2 columns, where the reader cuts 3.
        // The sizes agree but the samples are shifted by one column, so only the size is compared
        // there. The LibRaw comparison below has no such gap and covers that case too.
        if (evenCut && w == m.w && h == m.h) {
            EXPECT_EQ(theirs, m.value) << "dcraw";
        }
        // LibRaw's unprocessed_raw writes the whole raw frame; our image area lies at our margins.
        QByteArray told;
        ASSERT_TRUE(runTool("unprocessed_raw", {path}, &told));
        // unprocessed_raw prints only a report to standard output and puts the samples in a file
        // beside its input, with .pgm added to the name.
        QFile out(path + ".pgm");
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        ASSERT_TRUE(readPgm(out.readAll(), w, h, theirs));
        ASSERT_EQ(w, int(c.rw));
        ASSERT_EQ(h, int(c.rh));
        // The printed size shows that LibRaw finds the same image area from the records, which the
        // dump of the whole frame alone would not tell.
        EXPECT_TRUE(told.contains(QStringLiteral("Image size: %1x%2").arg(c.w).arg(c.h).toLatin1())) << told.constData();
        std::vector<uint16_t> cut;
        for (uint32_t y = 0; y < c.h; ++y)
            for (uint32_t x = 0; x < c.w; ++x) cut.push_back(theirs[size_t(y + top) * c.rw + x + left]);
        EXPECT_EQ(cut, m.value) << "LibRaw";
    }
}

// ---- the sensor layouts ----------------------------------------------------------------------


// The 36-byte X-Trans record as the cameras store it (last position first).
QByteArray xtransRecord()
{
    // The six strings join to one text of 36 characters, row after row. xtransColour holds the
    // same text and must be changed with it, since the tests write the record from one and check
    // the planes against the other.
    static const char rows[] = "GGRGGB" "GGBGGR" "BRGRBG" "GGBGGR" "GGRGGB" "RBGBRG";
    QByteArray record(36, '\0');
    for (int i = 0; i < 36; ++i) {
        // Entry 0 of the record is the pattern's last position and entry 35 its first. Here entry
        // 1 is character 34, an R, stored as 0. A reader that failed to turn the order round would
        // give wrong colours in the comparison below.
        const char c = rows[35 - i];
        record[i] = char(c == 'R' ? 0 : c == 'G' ? 1 : 2);
    }
    return record;
}
// The colour expected at a raw frame position, with the pattern repeating every six columns and
// rows. Position (1, 2) is character 2 * 6 + 1 = 13, an R, so the result is 0. Callers pass frame
// coordinates, margins included.
int xtransColour(uint32_t x, uint32_t y)
{
    static const char rows[] = "GGRGGB" "GGBGGR" "BRGRBG" "GGBGGR" "GGRGGB" "RBGBRG";
    const char c = rows[(y % 6) * 6 + x % 6];
    return c == 'R' ? 0 : c == 'G' ? 1 : 2;
}


TEST(RafRaw, XTransSamplesAndPatternEqualDcrawAndLibRaw)
{
    if (!haveTool("dcraw") || !haveTool("unprocessed_raw")) GTEST_SKIP() << "dcraw or LibRaw missing";
    QTemporaryDir dir;
    // The margins are chosen for their remainder by 6: 0, 4 and 2. Each starts the image at
    // another phase of the pattern, so a reader that forgets to move the pattern by the margins
    // passes only the first.
    for (uint32_t margin : {0u, 4u, 8u}) {
        SCOPED_TRACE(margin);
        const uint32_t rw = 96 + 2 * margin, rh = 72 + 2 * margin;
        const auto s = field(rw, rh, 14, 5 + margin);
        Raf raf = plainFile(rw, rh, 96, 72, s, 0x0C);
        // The layout byte 0x0C announces the 6 x 6 mosaic, but the pattern itself comes from this
        // record. Without it the file is refused, as the damage tests show.
        raf.records.push_back(Raw(0x0131, xtransRecord()));
        const QByteArray bytes = raf.Write();
        Opened o(bytes);
        ASSERT_TRUE(o.ok);
        EXPECT_TRUE(o.raf->Mosaic6x6);
        EXPECT_FALSE(o.raf->superCcdLayout);
        EXPECT_EQ(o.raf->MosaicType, 4u);
        EXPECT_EQ(o.raf->CFARepeatRows, 6u);
        const Mosaic m = readRaw(bytes);
        ASSERT_EQ(m.w, 96);
        ASSERT_EQ(m.h, 72);
        const uint32_t edge = margin;
        for (uint32_t y = 0; y < 72; ++y)
            for (uint32_t x = 0; x < 96; ++x) {
                ASSERT_EQ(m.value[size_t(y) * 96 + x], s[size_t(y + edge) * rw + x + edge]);
                ASSERT_EQ(m.colour[size_t(y) * 96 + x], xtransColour(x + edge, y + edge)) << x << "," << y;
            }
        const QString path = writeTemp(dir, QStringLiteral("xtrans-%1.raf").arg(margin), bytes);
        QByteArray pgm, info;
        ASSERT_TRUE(runTool("dcraw", {"-D", "-4", "-t", "0", "-c", path}, &pgm));
        int w = 0, h = 0;
        std::vector<uint16_t> theirs;
        ASSERT_TRUE(readPgm(pgm, w, h, theirs));
        EXPECT_EQ(theirs, m.value) << "dcraw";
        ASSERT_TRUE(runTool("dcraw", {"-i", "-v", path}, &info));
        EXPECT_TRUE(info.contains("Filter pattern: ")) << info.constData();
        ASSERT_TRUE(runTool("unprocessed_raw", {path}));
        QFile out(path + ".pgm");
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        ASSERT_TRUE(readPgm(out.readAll(), w, h, theirs));
        std::vector<uint16_t> cut;
        // LibRaw's file holds the whole frame, so the image area is cut out with the same margins
        // before it is compared.
        for (uint32_t y = 0; y < 72; ++y)
            for (uint32_t x = 0; x < 96; ++x) cut.push_back(theirs[size_t(y + edge) * rw + x + edge]);
        EXPECT_EQ(cut, m.value) << "LibRaw";
    }
}

// Checks where each raw sample lands when rows or frames are interleaved. The frame is 40 x 36
// with margins of 2, and the expected values are worked out from the source frames with plain
// index formulas, apart from the reader's own code.
TEST(RafRaw, SuperCcdAndExrLayoutsPlaceEachRawSample)
{
    // packed matters beyond the storage here: for two frames the entry also decides which of them
    // fills the odd columns.
    struct Case {
        const char* name;
        uint8_t layout;  // first FujiLayout byte
        bool twoFrames;
        int packed;      // the "Packed" entry, -1 none
    } cases[] = {{"SuperCCD two rows", 0x80, false, -1},
                 {"SuperCCD one row", 0x00, false, -1},
                 {"EXR, first frame odd columns", 0x08, true, -1},
                 {"EXR, first frame even columns", 0x08, true, 0}};
    const uint32_t rw = 40, rh = 36;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s1 = field(rw, rh, 14, 11), s2 = field(rw, rh, 14, 12);
        // "RawImageSize": for the two-row layout the stored values are the halved height and doubled width.
        const bool pairs = c.layout == 0x80;
        Raf raf = plainFile(rw, rh, 36, 32, s1, c.layout);
        raf.records[1] = pairs ? Words(0x0121, {16, 72}) : Words(0x0121, {32, 36});
        raf.frames[0].packed = c.packed;
        if (c.twoFrames) {
            // A copy of the first frame with other samples, so the size, depth and Packed entry
            // agree and only the data tell the frames apart.
            Frame second = raf.frames[0];
            second.data = Pack16(s2, false);
            raf.frames.push_back(second);
        }
        const QByteArray bytes = raf.Write();
        Opened o(bytes);
        ASSERT_TRUE(o.ok);
        const uint32_t t = 2, l = 2;
        EXPECT_EQ(o.raf->MarginTop, t);
        EXPECT_EQ(o.raf->MarginLeft, l);
        const Mosaic m = readRaw(bytes);
        // Row pairs halve the height and double the width, from 36 x 32 to 72 x 16. Two frames
        // double the width only, to 72 x 32. A single frame without pairs keeps its size.
        const uint32_t W = pairs || c.twoFrames ? 72 : 36, H = pairs ? 16 : 32;
        ASSERT_EQ(m.w, int(W));
        ASSERT_EQ(m.h, int(H));
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                uint16_t want = 0;
                // Even plane columns come from the first raw row of a pair and odd ones from the
                // second. Plane pixel (3, 1) is taken from raw row 2 + 2 * 1 + 1 = 5 and column 2
                // + 3 / 2 = 3.
                if (pairs) want = s1[size_t(t + 2 * y + (x & 1)) * rw + l + x / 2];
                else if (c.twoFrames) {
                    // The first frame goes to the odd columns when the Packed entry is absent or
                    // true, and to the even ones when it is 0. In the first case plane column 5
                    // shows the first frame's column 2 + 5 / 2 = 4, and plane column 4 shows the
                    // same column of the second frame.
                    const bool firstFrameOdd = c.packed != 0;
                    const bool fromFirst = (x & 1) == (firstFrameOdd ? 1u : 0u);
                    want = (fromFirst ? s1 : s2)[size_t(t + y) * rw + l + x / 2];
                } else {
                    want = s1[size_t(t + y) * rw + l + x];
                }
                ASSERT_EQ(m.value[size_t(y) * W + x], want) << x << "," << y;
                // Here it is enough that the pixel holds something, since -1 marks an empty one.
                // Exact colours are checked below for the layout byte 0x00.
                ASSERT_GE(m.colour[size_t(y) * W + x], 0);
            }
        if (c.layout == 0x00) {
            // The 4 x 4 SuperCCD pattern 0x46644664, moved by the margins.
            EXPECT_EQ(o.raf->CFALayout, 2u);
            for (uint32_t y = 0; y < H; ++y)
                for (uint32_t x = 0; x < W; ++x) {
                    // The word holds sixteen two-bit colours, four to a row. With margins of 2,
                    // image pixel (0, 0) is entry 2 * 4 + 2 = 10. Shifting by 20 leaves 0x466,
                    // whose lowest two bits are 2, so the image starts on blue.
                    const uint32_t i = ((y + t) & 3) * 4 + ((x + l) & 3);
                    ASSERT_EQ(m.colour[size_t(y) * W + x], int((0x46644664u >> (2 * i)) & 3)) << x << "," << y;
                }
        }
    }
}

TEST(RafRaw, StoragesDecodeToTheSamples)
{
    // The same samples in different storages. The reader has to recognise each from the byte
    // length, the bit depth, the Packed entry and the header word for a second frame; the decoded
    // values must not depend on the choice.
    struct Case {
        const char* name;
        int bits;
        int packed;
        bool sums;  // two 16-bit values a sample (SuperCCD row pairs with a second frame described)
    } cases[] = {{"14-bit packed", 14, -1, false},
                 {"12-bit packed, most significant first", 12, -1, false},
                 {"12-bit packed, Packed true", 12, 1, false},
                 {"12-bit packed, least significant first", 12, 0, false},
                 {"summed 16-bit pairs", 14, -1, true}};
    const uint32_t rw = 48, rh = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = field(rw, rh, c.bits, 21);
        Raf raf = plainFile(rw, rh, 44, 36, s, c.sums ? 0x80 : 0x08);
        if (c.sums) {
            // The image size in the stored form of the row-pair layout: 36 / 2 = 18 rows and 44 *
            // 2 = 88 columns.
            raf.records[1] = Words(0x0121, {18, 88});
            raf.secondFrameHeader = 1;
            std::vector<uint16_t> stored;
            for (uint32_t y = 0; y < rh; ++y) {
                // Splits each sample into two words whose sum, taken modulo 65536, is the sample.
                // For 1000 the first is 43000 and the second 1000 - 43000 + 65536 = 23536; they
                // add up to 66536, which wraps to 1000. A reader that summed in wider integers
                // without cutting to 16 bits would fail. The first words of a row are stored
                // together, then its second words.
                for (uint32_t x = 0; x < rw; ++x) stored.push_back(uint16_t(s[size_t(y) * rw + x] * 3 + 40000));
                for (uint32_t x = 0; x < rw; ++x)
                    stored.push_back(uint16_t(s[size_t(y) * rw + x] - uint16_t(s[size_t(y) * rw + x] * 3 + 40000)));
            }
            raf.frames[0].data = Pack16(stored, false);
        } else {
            // The third argument puts the most significant bits first, which holds for an absent
            // Packed entry as well as for true. A 12-bit row of 48 samples takes 72 bytes: more
            // than one byte a sample, so it is not taken as compressed, and less than two, so it
            // counts as packed.
            raf.frames[0].data = PackWords(s, c.bits, c.packed != 0, false);
        }
        raf.frames[0].bits = uint32_t(c.bits);
        raf.frames[0].packed = c.packed;
        const QByteArray bytes = raf.Write();
        Opened o(bytes);
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(o.raf->packedData, !c.sums);
        // The white level follows the declared depth, 16383 for 14 bits and 4095 for 12, and not
        // the brightest sample in the frame.
        EXPECT_EQ(o.raf->WhiteLevel, (1u << c.bits) - 1);
        const Mosaic m = readRaw(bytes);
        const uint32_t W = c.sums ? 88 : 44, H = c.sums ? 18 : 36;
        ASSERT_EQ(m.w, int(W));
        ASSERT_EQ(m.h, int(H));
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                const uint16_t want =
                    c.sums ? s[size_t(2 + 2 * y + (x & 1)) * rw + 2 + x / 2] : s[size_t(y + 2) * rw + x + 2];
                ASSERT_EQ(m.value[size_t(y) * W + x], want) << x << "," << y;
            }
    }
}

// Compressed sensor data (less than a byte a sample, beginning with the signature and version
// of Fujifilm's compressed form) are refused naming the file's own camera, the model LibRaw's
// raw-identify names; a file that names no model says Fuji alone.
TEST(RafRaw, CompressedDataAreRefusedNamingTheirCodec)
{
    const auto s = field(64, 48, 14);
    Raf raf = plainFile(64, 48, 56, 40, s);
    // One byte less than the 64 * 48 = 3072 samples, the largest length that still counts as
    // compressed. The samples behind the three signature bytes remain plain; the refusal rests on
    // the length and the signature alone, and nothing is decoded.
    raf.frames[0].declaredLength = 64 * 48 - 1;
    raf.frames[0].data.replace(0, 3, QByteArray("IS\x01", 3));
    const QByteArray bytes = raf.Write();
    QString error;
    const Mosaic m = readRaw(bytes, &error);
    EXPECT_EQ(error, QStringLiteral("Unsupported compression: Fuji X-T2"));
    if (haveTool("raw-identify")) {
        QTemporaryDir dir;
        const QString path = dir.filePath("compressed.raf");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The file object is still in scope here, so it has to be closed by hand before the other
        // program reads it.
        f.close();
        QByteArray out;
        // The exit status is not looked at. Only the printed camera name counts, and runTool hands
        // over the output even when it returns false.
        runTool("raw-identify", {path}, &out);
        EXPECT_TRUE(out.contains("X-T2")) << out.constData();
    }
    for (const QByteArray& model : {QByteArray("X100F"), QByteArray()}) {
        Raf other = raf;
        other.model = model;
        QString refusal;
        readRaw(other.Write(), &refusal);
        EXPECT_EQ(refusal, model.isEmpty() ? QStringLiteral("Unsupported compression: Fuji")
                                           : QStringLiteral("Unsupported compression: Fuji X100F"));
    }
    FF::FileFormatRaf format;
    QBuffer buffer;
    buffer.setData(bytes);
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
    // Where the reader throws, the format object returns false and keeps the message for
    // LastError. Both ways have to give the same text.
    EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr));
    EXPECT_EQ(format.LastError(), QStringLiteral("Unsupported compression: Fuji X-T2"));
    // The metadata of a compressed file still read.
    EXPECT_TRUE(format.LoadMetaInfo(&buffer, meta));
}

// A cut-down file: its sensor data were cut out and their length set to what is left, less than
// a byte a sample, without the compressed form's signature. It is refused for missing data, not
// for a compression, by the format object and by the file tool; its metadata still read.
TEST(RafRaw, DataCutOutAreMissingNotCompressed)
{
    const auto s = field(64, 48, 14);
    // Each length is below the 3072 samples, down to nothing at all. A length of 2 can't even hold
    // the three-byte signature, and 3071 is the last one under the limit.
    for (const uint32_t left : {0u, 2u, 600u, 64u * 48u - 1u}) {
        SCOPED_TRACE(left);
        Raf raf = plainFile(64, 48, 56, 40, s);
        // Puts the samples at the end of the file, behind the directories, so shortening them
        // moves nothing else.
        raf.frames[0].samplesLast = true;
        raf.frames[0].data = Pack16(s, false).left(int(left));
        const QByteArray bytes = raf.Write();
        Opened o(bytes);
        ASSERT_TRUE(o.ok);
        // This flag reflects the length only and is set for missing data too. The signature
        // decides later which message is given, so the flag alone must not be read as proof of
        // compression.
        EXPECT_TRUE(o.raf->compressedData);
        const QString want = QStringLiteral("The sensor data are missing: %1 bytes for 64 x 48 samples").arg(left);
        QString error;
        readRaw(bytes, &error);
        EXPECT_EQ(error, want);
        FF::FileFormatRaf format;
        QBuffer buffer;
        buffer.setData(bytes);
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
        EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr));
        EXPECT_EQ(format.LastError(), want);
        EXPECT_TRUE(format.LoadMetaInfo(&buffer, meta));
#ifdef QUORVANE_FILE
        QTemporaryDir dir;
        const QString in = writeTemp(dir, "cut.raf", bytes);
        QProcess tool;
        tool.start(QStringLiteral(QUORVANE_FILE), {"convert", in, dir.filePath("cut.tif")});
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 1);
        // The whole error output is compared, so the tool must print the input path, the reader's
        // message and a line end, and nothing more. Together with exit code 1 this fixes what
        // scripts can rely on.
        EXPECT_EQ(QString::fromLocal8Bit(tool.readAllStandardError()), in + ": " + want + "\n");
#endif
    }
}

// Sensor data cut before the image's last row are a read error, whether the cut falls in the top
// margin or among the image rows, on the reader and on the format's load road; dcraw reads the
// same files to "Unexpected end of file". A file cut in the bottom margin holds the whole image.
TEST(RafRaw, ACutFileIsAReadError)
{
    const uint32_t rw = 64, rh = 48;
    const auto s = field(rw, rh, 14);
    // Without a TIFF structure in the raw area the samples start at the header's raw offset.
    Raf raf = plainFile(rw, rh, 56, 40, s);
    raf.frames[0].bare = true;
    const QByteArray whole = raf.Write();
    Opened full(whole);
    ASSERT_TRUE(full.ok);
    // The offset is taken from the reader of the whole file, so the test does not depend on how
    // long the writer makes the header, the preview and the records.
    const uint32_t samplesAt = full.raf->rawOffset;
    QTemporaryDir dir;
    // A row takes 64 * 2 = 128 bytes. Two or three rows end inside the top margin, 20 inside the
    // image, and 43 just before the last image row. With 44 the image is complete and only the
    // bottom margin is short; 48 is the whole frame.
    for (uint32_t rows : {2u, 3u, 20u, 43u, 44u, 48u}) {
        SCOPED_TRACE(rows);
        const QByteArray cut = whole.left(int(samplesAt + rows * rw * 2));
        // The image's rows are 4 .. 43 of the frame.
        const bool readable = rows >= 44;
        Opened o(cut);
        ASSERT_TRUE(o.ok);
        DS::PixelPlane plane;
        o.raf->SetCodec();
        if (readable) {
            o.raf->ReadRawImage(plane, nullptr);
        } else {
            try {
                o.raf->ReadRawImage(plane, nullptr);
                // Reached only if the read returned normally. The plain try block is used instead
                // of EXPECT_THROW because the message is checked as well.
                ADD_FAILURE() << "a cut file was read";
            } catch (const FF::FileFormatError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Read error!"));
            }
        }
        FF::FileFormatRaf format;
        QBuffer b;
        b.setData(cut);
        DS::PixelPlane developed;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
        // The developing load must agree with the raw read about which cuts are harmless.
        EXPECT_EQ(format.LoadPlane(&b, developed, profile, meta, nullptr, nullptr), readable);
        if (!readable) {
            EXPECT_EQ(format.LastError(), QStringLiteral("Read error!"));
        }
        if (!haveTool("dcraw")) continue;
        const QString path = writeTemp(dir, QStringLiteral("cut-%1.raf").arg(rows), cut);
        QProcess p;
        p.start(QStringLiteral("dcraw"), {"-D", "-4", "-c", path});
        ASSERT_TRUE(p.waitForFinished(60000));
        // dcraw reads the whole frame, the rows below the image included.
        EXPECT_EQ(p.readAllStandardError().contains("Unexpected end of file"), rows < rh) << rows;
    }
}

// ---- structure and metadata ------------------------------------------------------------------

TEST(RafMeta, HeaderRecordsAndDirectoriesSetTheDevelopmentState)
{
    const auto s = field(64, 48, 14);
    Raf raf = plainFile(64, 48, 56, 40, s);
    // The blanks around the name are there on purpose. The reader must trim them before it
    // computes the key for the matrix table, otherwise the checksum expected below would not
    // match.
    raf.model = "  X-T2 ";
    raf.orientation = 6;
    raf.artist = "Ann";
    raf.copyright = "(c) Ann";
    raf.frames[0].black = {1024, 1025, 1026};
    raf.frames[0].wb = {300, 600, 450};
    Opened o(raf.Write());
    ASSERT_TRUE(o.ok);
    const FF::RafFileStruct& r = *o.raf;
    EXPECT_EQ(r.Model, QStringLiteral("X-T2"));
    EXPECT_EQ(r.Make, QStringLiteral("FUJIFILM"));
    EXPECT_EQ(r.ModelCrc, 0x0968E432u);
    EXPECT_EQ(r.Orientation, 6);
    EXPECT_EQ(r.Artist, QStringLiteral("Ann"));
    EXPECT_EQ(r.Copyright, QStringLiteral("(c) Ann"));
    EXPECT_DOUBLE_EQ(r.xResolution, 300.0);
    EXPECT_DOUBLE_EQ(r.yResolution, 240.0);
    EXPECT_EQ(r.ImageWidth, 64u);
    EXPECT_EQ(r.ImageLength, 48u);
    EXPECT_EQ(r.imageWidth, 56u);
    EXPECT_EQ(r.imageHeight, 40u);
    EXPECT_EQ(r.MarginTop, 4u);
    EXPECT_EQ(r.MarginBottom, 4u);
    EXPECT_EQ(r.MarginLeft, 4u);
    EXPECT_EQ(r.MarginRight, 4u);
    EXPECT_EQ(r.BitsPerSample, 14u);
    EXPECT_EQ(r.WhiteLevel, 16383u);
    EXPECT_EQ(r.BlackLevel, (std::vector<uint16_t>{1024, 1025, 1026}));
    // WB_GRGBLevels (302, 604, 302, 451) comes after the Fuji directory's balance and wins.
    EXPECT_FLOAT_EQ(r.WhiteBalance[0], 2.0f);
    // Records are in the order green, red, green, blue, so red is 604 / 302 = 2.0. The directory's
    // 300, 600, 450 give the same red ratio but a blue of 1.5 against 451 / 302, about 1.493. Only
    // this line shows which of the two sources won.
    EXPECT_FLOAT_EQ(r.WhiteBalance[2], 451.0f / 302.0f);
    // The neutral value is the inverse of the balance: red gain 2.0 gives 0.5.
    EXPECT_DOUBLE_EQ(r.AsShotNeutral[0], 0.5);
    EXPECT_DOUBLE_EQ(r.Temperature1, 2850.0);
    EXPECT_DOUBLE_EQ(r.Temperature2, 6500.0);
    EXPECT_FLOAT_EQ(r.ExposureTime, 1.0f / 125.0f);
    EXPECT_FLOAT_EQ(r.FNumber, 5.6f);
    EXPECT_EQ(r.ISO, 400u);
    EXPECT_FLOAT_EQ(r.ApertureValue, 5.0f);
    EXPECT_FLOAT_EQ(r.FocalLength, 23.0f);
    EXPECT_EQ(r.MosaicType, 5u);
    EXPECT_FALSE(r.superCcdLayout);
    EXPECT_FALSE(r.MosaicEXR);
    EXPECT_FALSE(r.packedData);
    EXPECT_FALSE(r.compressedData);
    // The two letters II, the TIFF mark for little-endian data.
    EXPECT_EQ(r.rawByteOrder, 0x4949);
    // The frame is described as one strip that holds its 48 rows, margins included.
    EXPECT_EQ(r.stripOffsets.size(), 1u);
    EXPECT_EQ(r.rowsPerStrip, 48u);
    EXPECT_EQ(r.rowInStrip, 48u);
    // Besides the fields of the reader, the values are kept in a tree for the metadata. The tree
    // holds them as stored, which is why the model is trimmed below before it is compared.
    const FF::PContainerNode notes = o.root.FindContainer("/TMP/MakerNote");
    EXPECT_EQ(notes.GetDataNode("RawImageFullSize").GetValue(1).toUInt(), 64u);
    EXPECT_EQ(notes.GetDataNode("WB_GRGBLevels").GetValue(3).toUInt(), 451u);
    EXPECT_EQ(o.root.FindContainer("/TMP/IFD0/SubIFD0").GetDataNode("BitsPerSample").GetValue(0).toUInt(), 14u);
    EXPECT_EQ(o.root.FindContainer("/TMP/IFD0").GetDataNode("Model").GetValue(0).toString().trimmed(),
              QStringLiteral("X-T2"));
}

TEST(RafMeta, RecordCases)
{
    // One change to the plain file and the state it must lead to. The checks run on the reader
    // after its metadata are read; no sample is decoded, so cases may describe frames their data
    // could not fill.
    struct Case {
        const char* name;
        std::vector<Record> extra;  // replaces the records of the same id, or is added
        const char* model;
        std::function<void(const FF::RafFileStruct&)> check;
    };
    const std::vector<Case> cases = {
        {"X-Trans layout byte 0x0C", {Raw(0x0130, QByteArray("\x0c\x0c", 2))}, "X-T2",
         [](const FF::RafFileStruct& r) {
             EXPECT_TRUE(r.Mosaic6x6);
             EXPECT_FALSE(r.superCcdLayout);
             EXPECT_EQ(r.MosaicType, 4u);
             EXPECT_EQ(r.CFARepeatCols, 6u);
         }},
        {"SuperCCD with row pairs (0x80)", {Raw(0x0130, QByteArray("\x80\x00", 2))}, "X-T2",
         [](const FF::RafFileStruct& r) {
             EXPECT_TRUE(r.superCcdLayout);
             EXPECT_TRUE(r.interleavedRows);
             EXPECT_EQ(r.CFALayout, 1u);
             EXPECT_EQ(r.MosaicType, 2u);
             EXPECT_EQ(r.CFARepeatRows, 2u);
             EXPECT_EQ(r.CFARepeatCols, 4u);
             // This is 1 / sqrt 2, the scale that goes with turning the mosaic by 45 degrees.
             EXPECT_FLOAT_EQ(r.DefaultScaleH, 0.70710677f);
         }},
        {"SuperCCD one row (0x00)", {Raw(0x0130, QByteArray("\x00\x00", 2))}, "X-T2",
         [](const FF::RafFileStruct& r) {
             EXPECT_TRUE(r.superCcdLayout);
             EXPECT_FALSE(r.interleavedRows);
             EXPECT_EQ(r.CFALayout, 2u);
         }},
        {"36-byte pattern, last byte first, 3 as green",
         {Raw(0x0130, QByteArray("\x0c\x0c", 2)), Raw(0x0131, QByteArray(35, '\x02') + QByteArray(1, '\x03'))}, "X-T2",
         [](const FF::RafFileStruct& r) {
             // A failed ASSERT leaves only the lambda, but that is enough to protect the two
             // element reads below.
             ASSERT_EQ(r.CFAPattern.size(), 36);
             // Margins of 4 moved the pattern: the former first byte (3 -> green) is now at (2, 2).
             EXPECT_EQ(int(r.CFAPattern[2 * 6 + 2]), 1);
             EXPECT_EQ(int(r.CFAPattern[0]), 2);
         }},
        {"4-byte pattern repeated reversed", {Raw(0x0131, QByteArray("\x00\x01\x01\x02", 4))}, "X-T2",
         [](const FF::RafFileStruct& r) {
             // The four bytes 0, 1, 1, 2 are read last first, giving 2, 1, 1, 0, and then
             // repeated. The margins of 4 are a multiple of the pattern's two columns and rows, so
             // they do not move it.
             EXPECT_EQ(r.CFAPattern.left(16), QByteArray::fromHex("02010100020101000201010002010100"));
         }},
        {"empty pattern record: the pattern word", {Raw(0x0131, QByteArray())}, "X-T2",
         [](const FF::RafFileStruct& r) {
             // An empty record falls back to the word 0x94949494, whose lowest byte reads 0, 1, 1,
             // 2.
             EXPECT_EQ(r.CFAPattern.left(16), QByteArray::fromHex("00010102000101020001010200010102"));
         }},
        {"RawImageSize2 with a leading marker", {Words(0x0100, {4160, 6240}), LittleLongs(0xC000, {12000, 6160, 4140, 0})},
         "X-T2",
         [](const FF::RafFileStruct& r) {
             // The leading 12000 is skipped, so the image is 6160 x 4140 in a frame of 6240 x
             // 4160. The height is centred, 20 / 2 = 10 rows on either side, but the 80 spare
             // columns lie on the right only. The data count as compressed because 6144 bytes are
             // far fewer than the samples of such a frame.
             EXPECT_EQ(r.MarginTop, 10u);
             EXPECT_EQ(r.MarginBottom, 10u);
             EXPECT_EQ(r.MarginRight, 80u);
             EXPECT_EQ(r.MarginLeft, 0u);
             EXPECT_TRUE(r.compressedData);
         }},
        {"RawImageSize wins over RawImageSize2", {LittleLongs(0xC000, {12000, 20, 20, 0})}, "X-T2",
         [](const FF::RafFileStruct& r) {
             EXPECT_EQ(r.MarginLeft, 4u);
             EXPECT_EQ(r.MarginTop, 4u);
         }},
        {"WB_GRGBLevels with a zero green is ignored", {Words(0x2FF0, {0, 604, 302, 451})}, "X-T2",
         [](const FF::RafFileStruct& r) {
             // The ratios would divide by that green, so the record is dropped and the balance
             // stays at 1.
             EXPECT_FLOAT_EQ(r.WhiteBalance[0], 1.0f);
             EXPECT_FLOAT_EQ(r.WhiteBalance[2], 1.0f);
         }},
        {"a directory of 256 records is ignored", {}, "X-T2",
         [](const FF::RafFileStruct& r) {
             // The margins of 0 show that the image size record was dropped along with the
             // balance; a count this high rejects the directory as a whole and not just its
             // surplus.
             EXPECT_EQ(r.MarginLeft, 0u);
             EXPECT_FLOAT_EQ(r.WhiteBalance[0], 1.0f);
         }},
        {"X-A3: no margins", {}, "X-A3", [](const FF::RafFileStruct& r) { EXPECT_EQ(r.imageWidth, 64u); }},
        {"X10: pattern word 0x16161616", {}, "X10",
         [](const FF::RafFileStruct& r) {
             // The lowest byte of the word, 0x16, reads 2, 1, 1, 0 from the bottom, so this model
             // starts on blue where the plain word starts on red.
             EXPECT_EQ(r.CFAPattern.left(4), QByteArray::fromHex("02010100"));
         }},
        {"FinePix S5000: balance scaled", {}, "FinePix S5000",
         [](const FF::RafFileStruct& r) { EXPECT_FLOAT_EQ(r.WhiteBalance[0], 2.0f * 0.9009f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = field(64, 48, 14);
        Raf raf = plainFile(64, 48, 56, 40, s);
        raf.model = c.model;
        for (const Record& e : c.extra) {
            // A record with an id that is already there takes its place, so a directory doesn't
            // hold two of them. Only new ids are appended.
            auto same = std::find_if(raf.records.begin(), raf.records.end(), [&](const Record& x) { return x.id == e.id; });
            if (same != raf.records.end()) *same = e;
            else raf.records.push_back(e);
        }
        // This line and the next recognise their cases by words in the name. Renaming such a case
        // without changing the test here would make it run on an undamaged file.
        if (std::string(c.name).find("256") != std::string::npos) raf.recordCount = 256;
        // The image size record has to go, because it takes precedence over the second form, as
        // the next case in the table shows.
        if (std::string(c.name).find("RawImageSize2 with") != std::string::npos)
            raf.records.erase(std::remove_if(raf.records.begin(), raf.records.end(),
                                             [](const Record& x) { return x.id == 0x0121; }),
                              raf.records.end());
        Opened o(raf.Write());
        ASSERT_TRUE(o.ok);
        c.check(*o.raf);
    }
}

TEST(RafMeta, HeaderWordsAndByteOrder)
{
    const auto s = field(64, 48, 14);
    {
        // A preview at offset 120 or earlier: the second-frame words are not read.
        Raf raf = plainFile(64, 48, 56, 40, s);
        // Leaves out the words for a second frame, which moves the preview up to offset 112. The
        // reader takes the position of the preview as the sign that those words don't exist;
        // reading them anyway would take preview bytes for offsets.
        raf.writeSecondArea = false;
        Opened o(raf.Write());
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(o.raf->jpegOffset, 112u);
        EXPECT_EQ(o.raf->secondFrameHeader, 0u);
        EXPECT_EQ(o.raf->secondRawOffset, 0u);
        EXPECT_FALSE(o.raf->MosaicEXR);
    }
    for (bool tiff : {false, true}) {
        // A big-endian EXIF block right after SOI: big-endian samples, unless the raw area is a TIFF structure.
        Raf raf = plainFile(64, 48, 56, 40, s);
        raf.bigExif = true;
        raf.frames[0].bare = !tiff;
        // Without a TIFF structure the byte order comes from the preview's EXIF block, so the
        // samples are written big-endian to match. With the structure they stay little-endian
        // although the EXIF block is not.
        if (!tiff) raf.frames[0].data = Pack16(s, true);
        const QByteArray bytes = raf.Write();
        Opened o(bytes);
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(o.raf->rawByteOrder, tiff ? 0x4949 : 0x4D4D);
        const Mosaic m = readRaw(bytes);
        ASSERT_EQ(m.w, 56);
        // The first image pixel behind margins of 4 rows and 4 columns. With the wrong byte order
        // its two bytes would be exchanged and the comparison would fail.
        EXPECT_EQ(m.value[0], s[4 * 64 + 4]);
    }
    {
        // A header cut before the raw words.
        QBuffer buffer;
        buffer.setData(plainFile(64, 48, 56, 40, s).Write().left(100));
        buffer.open(QIODevice::ReadOnly);
        FF::RafFileStruct raf(&buffer);
        EXPECT_FALSE(raf.ReadHeader());
        // A failed header read puts the device back to its start, so a caller can try something
        // else on it.
        EXPECT_EQ(buffer.pos(), 0);
    }
    EXPECT_THROW(FF::RafFileStruct(nullptr), FF::FileFormatError);
    // The check above covers only the type of the exception, so the object is built a second time
    // to look at its message.
    try {
        FF::RafFileStruct raf(nullptr);
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can not create RafFileStruct!"));
    }
}

TEST(RafMeta, ExiftoolReadsTheValuesWeParse)
{
    if (!haveTool("exiftool")) GTEST_SKIP() << "exiftool missing";
    const auto s = field(64, 48, 14);
    Raf raf = plainFile(64, 48, 56, 40, s);
    raf.frames[0].black = {512, 513, 514};
    const QByteArray bytes = raf.Write();
    QTemporaryDir dir;
    const QString path = writeTemp(dir, "meta.raf", bytes);
    QByteArray out;
    // The options make the output easy to take apart: -n gives plain numbers, -G1 puts the group
    // in front of the name, the doubled -s gives bare tag names without padding, and -a keeps tags
    // that occur more than once.
    ASSERT_TRUE(runTool("exiftool", {"-RAF:all", "-EXIF:all", "-n", "-s", "-s", "-G1", "-a", path}, &out));
    QMap<QString, QString> tags;
    for (const QByteArray& line : out.split('\n')) {
        // The line is split at its first colon, so a value that contains colons, such as a date,
        // stays whole. Blanks are removed from the left part, which gives keys of the form
        // [RAF]RawImageSize.
        const int colon = line.indexOf(':');
        if (colon < 0) continue;
        tags.insert(QString::fromLatin1(line.left(colon)).simplified().remove(' '),
                    QString::fromLatin1(line.mid(colon + 1)).trimmed());
    }
    Opened o(bytes);
    ASSERT_TRUE(o.ok);
    const FF::PContainerNode notes = o.root.FindContainer("/TMP/MakerNote");
    auto pair = [&](const char* name) {
        const FF::PDataNode n = notes.GetDataNode(name);
        // Stored height, width; exiftool prints width x height.
        return QStringLiteral("%1 %2").arg(n.GetValue(1).toUInt()).arg(n.GetValue(0).toUInt());
    };
    EXPECT_EQ(tags.value("[RAF]RawImageFullSize"), pair("RawImageFullSize"));
    EXPECT_EQ(tags.value("[RAF]RawImageSize"), pair("RawImageSize"));
    QStringList wb;
    for (int i = 0; i < 4; ++i) wb << QString::number(notes.GetDataNode("WB_GRGBLevels").GetValue(i).toUInt());
    EXPECT_EQ(tags.value("[RAF]WB_GRGBLevels"), wb.join(' '));
    QStringList layout;
    for (char c : notes.GetDataNode("FujiLayout").GetValue(0).toByteArray()) layout << QString::number(uchar(c));
    EXPECT_EQ(tags.value("[RAF]FujiLayout"), layout.join(' '));
    EXPECT_EQ(tags.value("[FujiIFD]RawImageFullWidth").toUInt(), o.raf->ImageWidth);
    EXPECT_EQ(tags.value("[FujiIFD]RawImageFullHeight").toUInt(), o.raf->ImageLength);
    EXPECT_EQ(tags.value("[FujiIFD]BitsPerSample").toUInt(), o.raf->BitsPerSample);
    // The reader's offset and length of the samples are those exiftool reports for the strip, so
    // an error in the base the offset is counted from would show here.
    EXPECT_EQ(tags.value("[FujiIFD]StripOffsets").toUInt(), o.raf->rawOffset);
    EXPECT_EQ(tags.value("[FujiIFD]StripByteCounts").toUInt(), o.raf->rawLength);
    EXPECT_EQ(tags.value("[FujiIFD]BlackLevel"), QStringLiteral("512 513 514"));
    // The preview's EXIF data.
    const FF::RafFileStruct& r = *o.raf;
    EXPECT_EQ(tags.value("[IFD0]Model"), r.Model);
    EXPECT_EQ(tags.value("[IFD0]Make"), r.Make);
    EXPECT_EQ(tags.value("[IFD0]Orientation").toUInt(), r.Orientation);
    EXPECT_FLOAT_EQ(tags.value("[ExifIFD]ExposureTime").toFloat(), r.ExposureTime);
    EXPECT_FLOAT_EQ(tags.value("[ExifIFD]FNumber").toFloat(), r.FNumber);
    EXPECT_EQ(tags.value("[ExifIFD]ISO").toUInt(), r.ISO);
    EXPECT_FLOAT_EQ(tags.value("[ExifIFD]FocalLength").toFloat(), r.FocalLength);
    EXPECT_DOUBLE_EQ(tags.value("[IFD0]XResolution").toDouble(), r.xResolution);
}

// ---- colour matrices -------------------------------------------------------------------------

TEST(RafMatrices, EveryKeyIsTheCrcOfItsModelAndGroupsShareTheirPair)
{
    // The table is searched by a checksum of the model name, so a mistyped name or key would
    // silently give a camera the fallback matrix. Recomputing the keys with zlib catches this.
    size_t count = 0;
    const FF::RafFileStruct::MatrixRow* rows = FF::RafFileStruct::MatrixTable(count);
    ASSERT_EQ(count, 51u);
    std::set<std::vector<int>> pairs;
    for (size_t i = 0; i < count; ++i) {
        const QByteArray text(rows[i].model);
        EXPECT_EQ(uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.constData()), uInt(text.size()))),
                  rows[i].matrix.key)
            << rows[i].model;
        // Both matrices are joined to one vector of 18 numbers, so that the set counts a pair as
        // equal only if the two agree completely.
        std::vector<int> pair(rows[i].matrix.matrix1, rows[i].matrix.matrix1 + 9);
        pair.insert(pair.end(), rows[i].matrix.matrix2, rows[i].matrix.matrix2 + 9);
        pairs.insert(pair);
    }
    // 33 groups; the published values of the X10, the XF1 and the X-S1 are the same numbers.
    EXPECT_EQ(pairs.size(), 31u);

    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    // No header is read in this test. The empty buffer is there because the constructor throws on
    // a null device, and the fields SetMatrix depends on, ColorPlanes and ModelCrc, are set by
    // hand.
    FF::RafFileStruct raf(&buffer);
    raf.ColorPlanes = 3;
    // The same reader serves one key after another, so SetMatrix has to replace whatever the
    // previous call left. The result holds the first matrix in places 0 to 8 and the second in 9
    // to 17.
    auto matrices = [&](uint32_t key) {
        raf.ModelCrc = key;
        raf.SetMatrix();
        std::vector<double> v(raf.ColorMatrix1.data(), raf.ColorMatrix1.data() + 9);
        v.insert(v.end(), raf.ColorMatrix2.data(), raf.ColorMatrix2.data() + 9);
        return v;
    };
    const std::vector<double> fallback = matrices(0);
    EXPECT_DOUBLE_EQ(fallback[0], 1.9627);
    EXPECT_DOUBLE_EQ(fallback[5], 0.0335);
    EXPECT_EQ(std::vector<double>(fallback.begin(), fallback.begin() + 9),
              std::vector<double>(fallback.begin() + 9, fallback.end()));
    // An unknown key gets the same values as key 0.
    EXPECT_EQ(matrices(0x12345678u), fallback);
    EXPECT_EQ(matrices(0x0968E432u), matrices(0xDE8455F8u));  // X-T2, X-Pro2
    const std::vector<double> xe1 = matrices(0xC3B89698u);
    EXPECT_DOUBLE_EQ(xe1[0], 1.2049);
    EXPECT_DOUBLE_EQ(xe1[9 + 8], 0.6011);
    const std::vector<double> s2pro = matrices(0x7398358Au);
    EXPECT_DOUBLE_EQ(s2pro[4], 1.3590);
    EXPECT_DOUBLE_EQ(s2pro[9 + 6], -0.1507);
    EXPECT_EQ(matrices(0x9B58AC89u), matrices(0xE99E1A5Du));  // F600EXR, HS20EXR
}

// ---- the format object -----------------------------------------------------------------------


struct Loaded {
    // The results of one load, kept after the format object that made them is gone.
    bool ok = false;
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> metadata{new Nemro::Document::MetaData()};
    QImage thumbnail;
    QString error;
};

// Runs the full load on a fresh format object. Without a thumbnail the load gets a null pointer
// for it. The error text means something only when ok is false.
Loaded develop(const QByteArray& bytes, uint32_t flags = 0, bool thumbnail = true)
{
    Loaded l;
    FF::FileFormatRaf format;
    format.SetOptionFlags(flags);
    QBuffer buffer;
    buffer.setData(bytes);
    l.ok = format.LoadPlane(&buffer, l.plane, l.profile, l.metadata, thumbnail ? &l.thumbnail : nullptr, nullptr);
    l.error = format.LastError();
    return l;
}

QVariant metaValue(const Loaded& l, const char* section, const char* name)
{
    const auto& s = l.metadata->GetSection(section);
    // A missing section gives an invalid QVariant, which converts to 0 or an empty string. The
    // comparison then fails with a readable message and the test does not crash.
    return s ? s->GetValue(name) : QVariant();
}


TEST(RafFormat, ProbeImageFactsAndPreviews)
{
    const auto s = field(64, 48, 14);
    Raf raf = plainFile(64, 48, 56, 40, s);
    raf.thumbWidth = 160;
    raf.thumbHeight = 120;
    const QByteArray bytes = raf.Write();
    FF::FileFormatRaf format;
    EXPECT_EQ(format.GetFormatId(), 15);
    EXPECT_EQ(format.GetExtension(), QByteArray("raf"));
    EXPECT_EQ(format.GetFilter(), QStringLiteral("Fujifilm raw format(*.raf)"));
    {
        QBuffer other;
        // One letter of the eight-byte signature is changed and the rest of the file is intact, so
        // the refusal can come from the signature alone.
        other.setData(QByteArray("FUJIFILX") + bytes.mid(8));
        EXPECT_FALSE(format.CanLoadFile(&other));
        EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format"));
    }
    QBuffer buffer;
    buffer.setData(bytes);
    EXPECT_TRUE(format.CanLoadFile(&buffer));
    FF::ImageInfoStruct info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, info));
    EXPECT_EQ(info.width, 56);
    EXPECT_EQ(info.height, 40);
    EXPECT_EQ(info.bitsPerSample, 14);
    EXPECT_EQ(info.samplesPerPixel, 1);
    // The large preview comes first, with the size the writer gives it by default; the small
    // thumbnail follows with the size set above.
    const auto sizes = format.GetThumbnailSizes(&buffer);
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0].width, 320);
    EXPECT_EQ(sizes[0].height, 240);
    EXPECT_EQ(sizes[1].width, 160);
    EXPECT_EQ(sizes[1].height, 120);
    for (unsigned size : {100u, 200u}) {
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, image, size, nullptr)) << size;
        // The requested size is an upper bound for the longer side, and the result must not be
        // less than half of it. For 200 the longer side has to be from 100 to 200 pixels.
        EXPECT_LE(std::max(image.width(), image.height()), int(size));
        EXPECT_GE(std::max(image.width(), image.height()), int(size) / 2);
    }
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
    ASSERT_TRUE(format.LoadMetaInfo(&buffer, meta));
    EXPECT_EQ(meta->GetSection("TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("RAF"));
    // The metadata give the size of the image area, 56, and not the 64 columns of the raw frame.
    EXPECT_EQ(meta->GetSection("STD")->GetValue("Width").toUInt(), 56u);
    EXPECT_EQ(meta->GetSection("STD")->GetValue("Model").toString(), QStringLiteral("X-T2"));
}

TEST(RafFormat, SuperCcdSizesAreScaledAndTheS2ProExchanged)
{
    for (const char* model : {"X-T2", "FinePixS2Pro"}) {
        SCOPED_TRACE(model);
        // Row pairs: 2128 samples a raw row make a plane 4256 wide.
        const uint32_t rw = 2128, rh = 8;
        const auto s = field(rw, rh, 12);
        Raf raf = plainFile(rw, rh, rw, rh, s, 0x80);
        raf.model = model;
        // The S2Pro's RawImageSize holds (width / 2, height) the other way round.
        raf.records[1] = std::string(model) == "X-T2" ? Words(0x0121, {4, 4256}) : Words(0x0121, {2128, 16});
        const QByteArray bytes = raf.Write();
        FF::FileFormatRaf format;
        QBuffer buffer;
        buffer.setData(bytes);
        FF::ImageInfoStruct info;
        ASSERT_TRUE(format.GetImageInfo(&buffer, info));
        const bool s2 = std::string(model) != "X-T2";
        // Turning by 45 degrees divides the width by sqrt 2 and multiplies the height by it: 4256
        // becomes 3009.4 and 4 becomes 5.7, reported as 3009 and 6. For the other model the two
        // results are expected the other way round.
        EXPECT_EQ(info.width, s2 ? 6 : 3009);
        EXPECT_EQ(info.height, s2 ? 3009 : 6);
    }
}

TEST(RafFormat, EveryLayoutDevelopsIntoAnOpaqueImage)
{
    // A w of 0 marks the layouts that come out turned by 45 degrees. Their size is looked up by
    // name in the map below, so the names in both tables must agree.
    struct Case {
        const char* name;
        uint8_t layout;
        bool xtrans, twoFrames;
        uint16_t orientation;
        int w, h;
    } cases[] = {{"plain", 0x08, false, false, 1, 56, 40},  {"plain turned", 0x08, false, false, 6, 40, 56},
                 {"X-Trans", 0x0C, true, false, 1, 56, 40}, {"SuperCCD pairs", 0x80, false, false, 1, 0, 0},
                 {"SuperCCD", 0x00, false, false, 1, 0, 0}, {"EXR", 0x08, false, true, 1, 0, 0}};
    // The mosaic planes of the turned layouts: 112 x 20, 56 x 40, 112 x 40.
    const std::map<std::string, std::pair<int, int>> mosaic = {
        {"SuperCCD pairs", {112, 20}}, {"SuperCCD", {56, 40}}, {"EXR", {112, 40}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = field(64, 48, 14);
        Raf raf = plainFile(64, 48, 56, 40, s, c.layout);
        raf.orientation = c.orientation;
        // The 56 x 40 image in the stored form for row pairs: 20 rows of 112 columns.
        if (c.layout == 0x80) raf.records[1] = Words(0x0121, {20, 112});
        if (c.xtrans) raf.records.push_back(Raw(0x0131, xtransRecord()));
        if (c.twoFrames) raf.frames.push_back(raf.frames[0]);
        const Loaded l = develop(raf.Write());
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_EQ(l.plane.colorChannelType(), -2);
        if (c.w) {
            EXPECT_EQ(l.plane.width(), c.w);
            EXPECT_EQ(l.plane.height(), c.h);
        } else {
            // Turned by 45 degrees: W / sqrt 2 by H x sqrt 2 of the mosaic plane.
            const auto [mw, mh] = mosaic.at(c.name);
            // For the EXR plane of 112 x 40 the expected size is about 79.2 x 56.6. The tolerance
            // of one pixel leaves the rounding open.
            EXPECT_NEAR(l.plane.width(), mw / std::sqrt(2.0), 1.0);
            EXPECT_NEAR(l.plane.height(), mh * std::sqrt(2.0), 1.0);
        }
        EXPECT_EQ(metaValue(l, "STD", "Width").toInt(), l.plane.width());
        EXPECT_EQ(metaValue(l, "TMP/FileHints", "FileFormat").toString(), QStringLiteral("RAF"));
        EXPECT_FALSE(l.thumbnail.isNull());
        std::vector<uint16_t> alpha(size_t(l.plane.width()) * l.plane.height());
        const DS::PixelFormat a(DS::ChannelSet{DS::Alpha}, -2);
        DS::getData(l.plane, Nemro::Detail::RectT<int>(0, 0, l.plane.width(), l.plane.height()), alpha.data(),
                    unsigned(l.plane.width() * 2), a);
        // Turning could leave transparent corners or seams. The smallest alpha in the plane being
        // 65535 shows that no pixel has any.
        EXPECT_EQ(*std::min_element(alpha.begin(), alpha.end()), 65535);
    }
}

// The header read gives what the developed plane gives, for every layout (turned ones too),
// without reading the samples: the same file with its samples cut away still gives it; a file
// whose data are compressed or missing is refused as the development refuses it.
TEST(RafFormat, TheHeaderGivesWhatTheDevelopmentGives)
{
    struct Case {
        const char* name;
        uint8_t layout;
        bool xtrans, twoFrames;
        uint16_t orientation;
    } cases[] = {{"plain", 0x08, false, false, 1},  {"plain turned", 0x08, false, false, 6},
                 {"X-Trans", 0x0C, true, false, 1}, {"SuperCCD pairs", 0x80, false, false, 1},
                 {"SuperCCD", 0x00, false, false, 1}, {"EXR", 0x08, false, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = field(64, 48, 14);
        Raf raf = plainFile(64, 48, 56, 40, s, c.layout);
        raf.orientation = c.orientation;
        if (c.layout == 0x80) raf.records[1] = Words(0x0121, {20, 112});
        if (c.xtrans) raf.records.push_back(Raw(0x0131, xtransRecord()));
        if (c.twoFrames) raf.frames.push_back(raf.frames[0]);
        const QByteArray bytes = raf.Write();
        const Loaded l = develop(bytes, 0, false);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        // Hands over the format, the file's bytes and what the full load gave, so that the header
        // read can be held against the developed plane, its profile and its metadata.
        HeaderCheck::expectHeaderAsPlane(FF::FileFormatRaf(), bytes, l.plane, l.profile, l.metadata);
    }
    // Compressed and missing sensor data: the development's refusals.
    const auto s = field(64, 48, 14);
    Raf compressed = plainFile(64, 48, 56, 40, s);
    // The two damaged files differ in the signature: the first carries it and is refused for its
    // compression, the second has 100 plain bytes left and is refused for missing data. Reading
    // the header must tell them apart without decoding anything.
    compressed.frames[0].declaredLength = 64 * 48 - 1;
    compressed.frames[0].data.replace(0, 3, QByteArray("IS\x01", 3));
    Raf missing = plainFile(64, 48, 56, 40, s);
    missing.frames[0].samplesLast = true;
    missing.frames[0].data = Pack16(s, false).left(100);
    for (const QByteArray& bytes : {compressed.Write(), missing.Write()}) {
        const Loaded l = develop(bytes, 0, false);
        ASSERT_FALSE(l.ok);
        FF::FileFormatRaf format;
        QBuffer buffer;
        buffer.setData(bytes);
        FF::ImageHeader header;
        EXPECT_FALSE(format.LoadHeader(&buffer, header));
        // Compared with the message of the real load instead of a fixed text, so the two ways
        // can't drift apart unnoticed.
        EXPECT_EQ(format.LastError(), l.error);
    }
}

// Collects Qt's messages during one test. It lives outside the test because a Qt message handler
// is a plain function pointer, and a lambda that captured a local list could not be converted to
// one.
QStringList g_rafLog;

TEST(RafFormat, AHeaderCutBeforeTheRawWordsEndsTheLoadsQuietly)
{
    const QByteArray bytes = plainFile(64, 48, 56, 40, field(64, 48, 14)).Write().left(100);
    FF::FileFormatRaf format;
    QBuffer buffer;
    buffer.setData(bytes);
    ASSERT_TRUE(format.CanLoadFile(&buffer));
    // A marker text. If it is still there after the three loads, none of them has set or cleared
    // the last error.
    format.SetLastError(QStringLiteral("before"));
    g_rafLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { g_rafLog.push_back(text); });
    // The plane of 3 x 2 and the thumbnail of 5 x 5 are recognisable sizes. They are checked at
    // the end to show that a failed load leaves the caller's objects alone.
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), -2,
                         Nemro::Detail::SizeT<int>(3, 2), DS::ProfilePtr());
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
    QImage thumb(5, 5, QImage::Format_RGB32);
    const bool developed = format.LoadPlane(&buffer, plane, profile, meta, &thumb, nullptr);
    const bool raw = format.LoadRawData(&buffer, plane, profile, meta, nullptr);
    const bool info = format.LoadMetaInfo(&buffer, meta);
    // The old handler is put back before the first check. The results were kept in variables for
    // this, so a failing check can't leave the collecting handler installed for later tests.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(developed);
    EXPECT_FALSE(raw);
    EXPECT_FALSE(info);
    EXPECT_EQ(format.LastError(), QStringLiteral("before"));
    EXPECT_TRUE(g_rafLog.isEmpty()) << g_rafLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(plane.width(), 3);
    EXPECT_FALSE(profile);
    EXPECT_EQ(thumb.width(), 5);
    EXPECT_FALSE(meta->GetSection("STD"));
}

TEST(RafFormat, ADamagedEmbeddedThumbnailCostsOnlyTheThumbnail)
{
    const auto s = field(64, 48, 14);
    Raf raf = plainFile(64, 48, 56, 40, s);
    // The bytes open like a JPEG image and then break off, so decoding fails after the thumbnail
    // was recognised. The main image must load all the same.
    raf.thumbBytes = QByteArray("\xFF\xD8\xFF\xC0\x00\x04\x01\x02garbage", 14);
    const Loaded l = develop(raf.Write());
    EXPECT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(l.plane.width(), 56);
}

// ---- damaged files ---------------------------------------------------------------------------


// Every reading slot of the format object over the bytes; none may throw or crash.
void everySlot(const QByteArray& bytes, bool* developed = nullptr, QString* error = nullptr)
{
    // One format object and one buffer go through the calls in turn, so state left behind by a
    // failed call is tested along with the damage. Most results are ignored, since failing is
    // allowed here.
    FF::FileFormatRaf format;
    QBuffer buffer;
    buffer.setData(bytes);
    FF::ImageInfoStruct info;
    format.GetImageInfo(&buffer, info);
    format.GetThumbnailSizes(&buffer);
    QImage image;
    format.LoadThumbnail(&buffer, image, 64, nullptr);
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
    format.LoadMetaInfo(&buffer, meta);
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    format.LoadRawData(&buffer, plane, profile, meta, nullptr);
    QImage thumb;
    // The developing load comes last on purpose: LastError below then belongs to it and not to one
    // of the earlier calls.
    const bool ok = format.LoadPlane(&buffer, plane, profile, meta, &thumb, nullptr);
    if (developed) *developed = ok;
    if (error) *error = format.LastError();
}


// Compressed sensor data in a file laid out as the cameras write it (header, preview, record
// directory, the raw area's directories, then the samples): whole, the file is refused for its
// compression; cut inside the samples, or with the samples named beyond its end, it is damaged.
TEST(RafDamage, CutCompressedDataAreDamageNotCompression)
{
    const auto s = field(64, 48, 14);
    Raf raf = plainFile(64, 48, 56, 40, s);
    raf.frames[0].samplesLast = true;
    // Less than one byte per sample, with the signature and version of the compressed form.
    raf.frames[0].data = Pack16(s, false).left(64 * 48 / 2);
    raf.frames[0].data.replace(0, 3, QByteArray("IS\x01", 3));
    const QByteArray whole = raf.Write();
    // The cuts below are counted from the end of the file. This makes sure that the last 1536
    // bytes really are the samples, and that the writer adds nothing behind them.
    ASSERT_EQ(whole.right(64 * 48 / 2), raf.frames[0].data);
    Raf beyond = raf;
    // Only 600 bytes are there while the length promises 1536, which is the same damage as a cut
    // but with the signature and a fair part of the data in place.
    beyond.frames[0].data = raf.frames[0].data.left(600);
    beyond.frames[0].declaredLength = 64 * 48 / 2;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"whole", whole, "Unsupported compression: Fuji X-T2"},
        {"cut after the first sample bytes", whole.left(whole.size() - 64 * 48 / 2 + 10), "Damaged file!"},
        {"cut one byte short", whole.left(whole.size() - 1), "Damaged file!"},
        {"the length names bytes past the end", beyond.Write(), "Damaged file!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o(c.bytes);
        ASSERT_TRUE(o.ok);
        EXPECT_TRUE(o.raf->compressedData);
        QString error;
        readRaw(c.bytes, &error);
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        // Starts as true, so the check below passes only if everySlot really reported a failure.
        bool developed = true;
        everySlot(c.bytes, &developed, &error);
        EXPECT_FALSE(developed);
        EXPECT_EQ(error, QString::fromLatin1(c.error));
    }
}

TEST(RafDamage, SizesTheDataCannotHoldAreRefused)
{
    // damage works on the file made by plainFile and refers to its records by their index there: 0
    // the raw size, 1 the image size, 2 the layout.
    struct Case {
        const char* name;
        std::function<void(Raf&)> damage;
        const char* error;  // nullptr: the file still develops
    };
    const std::vector<Case> cases = {
        {"per-model margins wider than the raw frame",
         [](Raf& r) {
             r.model = "X100S";
             r.records[0] = Words(0x0100, {48, 40});
             r.frames[0].width = 40;
         },
         "Damaged file!"},
        {"a raw frame far larger than the file",
         [](Raf& r) {
             r.records[0] = Words(0x0100, {60000, 60000});
             r.frames[0].width = r.frames[0].height = 60000;
             // The frame would have 3.6 billion samples. The declared length of about 4.03 billion
             // bytes exceeds that, so the data don't pass for compressed and the size itself has
             // to be refused, before memory is taken for it.
             r.frames[0].declaredLength = 0xF0000000u;
         },
         "Damaged file!"},
        {"a raw side above the largest accepted",
         [](Raf& r) {
             r.frames[0].width = 70000;
             // The record with the raw size is removed because its 16-bit words can't hold 70000.
             // The width then comes from the directory of the raw area.
             r.records.erase(r.records.begin());
             r.frames[0].declaredLength = 0xF0000000u;
         },
         "Damaged file!"},
        {"a row-pair crop that leaves no row",
         [](Raf& r) {
             r.records[2] = Raw(0x0130, QByteArray("\x80\x00", 2));
             r.records[1] = Words(0x0121, {0, 112});
             r.records[0] = Words(0x0100, {1, 64});
             // A pair needs two raw rows and the frame has one, so half the height comes to zero.
             r.frames[0].height = 1;
         },
         "Damaged file!"},
        {"an X-Trans layout without a pattern", [](Raf& r) { r.records[2] = Raw(0x0130, QByteArray("\x0c\x0c", 2)); },
         "Damaged file!"},
        {"an X-Trans layout with a 10-byte pattern",
         [](Raf& r) {
             r.records[2] = Raw(0x0130, QByteArray("\x0c\x0c", 2));
             // Ten bytes fit neither the 4-byte nor the 36-byte form of the pattern, so the layout
             // is left without a usable one.
             r.records.push_back(Raw(0x0131, QByteArray(10, '\x01')));
         },
         "Damaged file!"},
        {"40 bits per sample are taken as 16", [](Raf& r) { r.frames[0].bits = 40; }, nullptr},
        {"a record directory of 256 records is ignored", [](Raf& r) { r.recordCount = 256; }, nullptr},
        {"a record longer than the file", [](Raf& r) { r.records.push_back(Raw(0x0131, QByteArray("\x00\x01\x02", 3))); r.recordCount = 9; },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = field(64, 48, 14);
        Raf raf = plainFile(64, 48, 56, 40, s);
        c.damage(raf);
        bool developed = false;
        QString error;
        everySlot(raf.Write(), &developed, &error);
        if (c.error) {
            EXPECT_FALSE(developed);
            EXPECT_EQ(error, QString::fromLatin1(c.error));
        } else {
            EXPECT_TRUE(developed) << error.toStdString();
        }
    }
}

// A 6 x 6 pattern record (rows of R, G and B, as xtransRecord writes them: last entry first).
QByteArray sixBySixRecord(const char* rows)
{
    QByteArray record(36, '\0');
    for (int i = 0; i < 36; ++i) record[i] = char(rows[35 - i] == 'R' ? 0 : rows[35 - i] == 'G' ? 1 : 2);
    return record;
}

// A pattern that lacks red, green or blue is refused by name, whatever the layout; a frame of
// five rows in which the pattern's blue (in its sixth row) never falls develops, each colour of
// each pixel from samples a few columns away (searching the whole frame took minutes).
TEST(RafDamage, PatternsWithoutAColourAreRefusedAndShortFramesDevelop)
{
    const char* noBlue = "GGRGGR" "GGRGGR" "RRGRRG" "GGRGGR" "GGRGGR" "RRGRRG";
    // Blue occurs only in the sixth row. The pattern as a whole has all three colours and is
    // accepted, yet a frame of five rows contains no blue sample.
    const char* blueLast = "GGRGGR" "GGRGGR" "RRGRRG" "GGRGGR" "GGRGGR" "RBGBRG";
    struct Case {
        const char* name;
        uint32_t w, h;
        uint8_t layout;
        QByteArray record;
        bool develops;
    };
    const std::vector<Case> cases = {
        {"X-Trans without blue", 48, 40, 0x0C, sixBySixRecord(noBlue), false},
        {"X-Trans with blue", 48, 40, 0x0C, sixBySixRecord(blueLast), true},
        {"Bayer, all green", 48, 40, 0x08, QByteArray(4, '\x01'), false},
        {"Bayer without red", 48, 40, 0x08, QByteArray("\x01\x02\x01\x02", 4), false},
        {"X-Trans, 3000 x 5 without blue in its rows", 3000, 5, 0x0C, sixBySixRecord(blueLast), true},
        {"X-Trans, 5 x 3000 without blue in its columns", 5, 3000, 0x0C,
         sixBySixRecord("GGGGGB" "GGRRGB" "RRGGRB" "GGRRGG" "GGRGGG" "RRGRRG"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The image area equals the raw frame, so there are no margins to move the pattern.
        // Otherwise the sixth row or column could slip into the short frames and the cases would
        // test nothing.
        Raf raf = plainFile(c.w, c.h, c.w, c.h, field(c.w, c.h, 14), c.layout);
        raf.records.push_back(Raw(0x0131, c.record));
        bool developed = false;
        QString error;
        everySlot(raf.Write(), &developed, &error);
        EXPECT_EQ(developed, c.develops) << error.toStdString();
        if (!c.develops) {
            EXPECT_EQ(error, QStringLiteral("The colour filter pattern of the raw data is not supported"));
        }
    }
}

TEST(RafDamage, CutAndFlippedFilesNeverCrash)
{
    const auto s = field(48, 40, 14);
    std::vector<QByteArray> files;
    Raf plain = plainFile(48, 40, 44, 36, s);
    plain.thumbWidth = 32;
    plain.thumbHeight = 24;
    files.push_back(plain.Write());
    Raf xtrans = plainFile(48, 40, 44, 36, s, 0x0C);
    xtrans.records.push_back(Raw(0x0131, xtransRecord()));
    files.push_back(xtrans.Write());
    Raf exr = plainFile(48, 40, 44, 36, s);
    exr.frames.push_back(exr.frames[0]);
    files.push_back(exr.Write());
    Raf pairs = plainFile(48, 40, 44, 36, s, 0x80);
    // The header word for a second frame sends the row pairs down the road for summed samples, so
    // the damage reaches that decoder too.
    pairs.secondFrameHeader = 1;
    files.push_back(pairs.Write());
    // The seed is fixed, so the same bytes are damaged in each run and a crash can be repeated.
    std::mt19937 rng(7);
    // The decoders' complaints about the damage are expected here.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (const QByteArray& whole : files) {
        // The step grows with the file, which limits the work to at most 97 cuts for each of the
        // four. At 10000 bytes the step is 1 + 103 = 104. The first cut leaves an empty file.
        for (int cut = 0; cut < whole.size(); cut += 1 + whole.size() / 97) everySlot(whole.left(cut));
        for (int round = 0; round < 60; ++round) {
            QByteArray flipped = whole;
            for (int k = 0; k < 4; ++k) flipped[int(rng() % uint32_t(whole.size()))] = char(rng());
            // Flips in the header and the directories matter most.
            flipped[int(rng() % 200u)] = char(rng());
            everySlot(flipped);
        }
    }
    qInstallMessageHandler(previous);
}

// ---- development against dcraw ---------------------------------------------------------------


TEST(RafDevelop, LinearDevelopmentMatchesDcrawWithTheCameraBalance)
{
    if (!haveTool("dcraw")) GTEST_SKIP() << "dcraw missing";
    // A colour scene seen through the Bayer filter: smooth red, green and blue fields, each
    // divided by the camera's balance so that the as-shot white is neutral.
    const uint32_t W = 256, H = 192;
    for (bool xtrans : {false, true}) {
    SCOPED_TRACE(xtrans ? "X-Trans" : "Bayer");
    // The inverse of the balance in the file, 604 / 302 for red and 451 / 302 for blue.
    // Multiplying the scene by it here means that the development's balance brings back the
    // original colours.
    const double gain[3] = {1.0 / 2.0, 1.0, 302.0 / 451.0};
    std::vector<uint16_t> s(size_t(W) * H);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            const double u = double(x) / W, v = double(y) / H;
            const double rgb[3] = {0.15 + 0.5 * u, 0.2 + 0.3 * v + 0.1 * std::sin(6 * u), 0.1 + 0.4 * (1 - u) * v};
            const int c = xtrans ? xtransColour(x, y) : wordColour(0x94949494u, x, y);
            // The scene stays between 0.1 and 0.65, so nothing reaches the white level and
            // clipping can't hide a difference. At the left edge red is 0.15, stored as 0.15 * 0.5
            // * 16383, rounded to 1229.
            s[size_t(y) * W + x] = uint16_t(std::lround(rgb[c] * gain[c] * 16383.0));
        }
    Raf raf = plainFile(W, H, W, H, s, xtrans ? 0x0C : 0x08);
    if (xtrans) raf.records.push_back(Raw(0x0131, xtransRecord()));
    // The samples are written without a pedestal, so the black levels have to be zero or both
    // programs would subtract light from the scene.
    raf.frames[0].black = {0, 0, 0};
    const QByteArray bytes = raf.Write();
    // The flag makes the load keep the linear plane in the metadata, from before the later steps
    // of the development. That plane is what can be compared with dcraw's linear output.
    const Loaded l = develop(bytes, FF::RawFormatBase::KeepRawData);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const QVariant kept = metaValue(l, "TMP/FILTER_Raw", "rawData");
    // The plane's meta type is registered by the reader under its name.
    const int planeType = QMetaType::type("Nemro::DataStorage::PixelPlane");
    ASSERT_NE(planeType, int(QMetaType::UnknownType));
    // The cast below is unchecked, so the type of the variant must be proved first. An assertion
    // is used here because going on with another type would read foreign memory.
    ASSERT_EQ(kept.userType(), planeType);
    const DS::PixelPlane linear = *static_cast<const DS::PixelPlane*>(kept.constData());
    ASSERT_EQ(linear.width(), int(W));
    std::vector<float> ours(size_t(W) * H * 3);
    DS::getData(linear, Nemro::Detail::RectT<int>(0, 0, int(W), int(H)), ours.data(), unsigned(W * 3 * sizeof(float)),
                DS::PixelFormat(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), -3));

    QTemporaryDir dir;
    const QString path = writeTemp(dir, "develop.raf", bytes);
    QByteArray ppm;
    // Asks dcraw for the camera's balance (-w), sRGB primaries (-o 1), linear 16-bit output (-4),
    // no automatic brightening (-W) and no turning (-t 0).
    ASSERT_TRUE(runTool("dcraw", {"-w", "-o", "1", "-4", "-W", "-t", "0", "-c", path}, &ppm));
    ASSERT_TRUE(ppm.startsWith("P6"));
    // The largest value and its line end are the last six bytes of the header, so the samples
    // begin right behind them. The size check that follows confirms this: 256 * 192 pixels of 6
    // bytes make 294912.
    const int at = ppm.indexOf("65535\n") + 6;
    ASSERT_EQ(ppm.size() - at, int(W * H * 6));
    std::vector<double> theirs(size_t(W) * H * 3);
    for (size_t i = 0; i < theirs.size(); ++i)
        theirs[i] = ((uchar(ppm[at + int(2 * i)]) << 8) | uchar(ppm[at + int(2 * i) + 1])) / 65535.0;
    // One gain takes up the two programs' different scaling to the white point; the border,
    // where the demosaicing rules differ, is left out.
    double ab = 0, bb = 0;
    auto inside = [&](size_t i) {
        // The index runs over single channels, so a third of it is the pixel. Eight pixels are
        // left out on each side.
        const size_t p = i / 3, x = p % W, y = p / W;
        return x >= 8 && x < W - 8 && y >= 8 && y < H - 8;
    };
    for (size_t i = 0; i < theirs.size(); ++i)
        if (inside(i)) {
            ab += theirs[i] * ours[i];
            bb += double(ours[i]) * ours[i];
        }
    // The least-squares gain: the factor that brings our values closest to theirs, the sum of the
    // products divided by the sum of our squares. One factor serves the three channels, so a wrong
    // colour balance is not evened out and still costs accuracy.
    const double g = ab / bb;
    double se = 0;
    size_t n = 0;
    for (size_t i = 0; i < theirs.size(); ++i)
        if (inside(i)) {
            const double d = theirs[i] - g * ours[i];
            se += d * d;
            ++n;
        }
    // The peak is 1.0, so a mean squared error of 0.001 gives 30 dB, a typical difference of about
    // 3 percent of full scale. The limit for Bayer, 33 dB, allows about half that squared error.
    const double psnr = 10.0 * std::log10(1.0 / (se / double(n)));
    std::printf("%s linear development against dcraw: PSNR %.2f dB (gain %.4f)\n", xtrans ? "X-Trans" : "Bayer",
                psnr, g);
    EXPECT_GT(psnr, xtrans ? 30.0 : 33.0);
    }
}

}  // namespace RafTestLocal

namespace RafTestLocal {

#ifdef QUORVANE_FILE
TEST(RafFormat, FileToolConvertsARafFileToTheDevelopedImage)
{
    QTemporaryDir dir;
    const auto s = field(64, 48, 14);
    const QByteArray bytes = plainFile(64, 48, 56, 40, s).Write();
    const QString in = writeTemp(dir, "tool.raf", bytes);
    const QString out = dir.filePath("tool.png");
    ASSERT_TRUE(runTool(QStringLiteral(QUORVANE_FILE), {"convert", in, out}));
    QImage image(out);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 56);
    EXPECT_EQ(image.height(), 40);
    // The same pixels as the format object develops.
    const Loaded l = develop(bytes);
    ASSERT_TRUE(l.ok);
    std::vector<uint16_t> ours(size_t(56) * 40 * 3);
    DS::getData(l.plane, Nemro::Detail::RectT<int>(0, 0, 56, 40), ours.data(), 56 * 3 * 2,
                DS::PixelFormat(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), -2));
    // Brings the image to three bytes a pixel whatever the PNG reader chose, which the index x * 3
    // + c below depends on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    int worst = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 56; ++x)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(rgb.constScanLine(y)[x * 3 + c]) -
                                                 int(std::lround(ours[(size_t(y) * 56 + x) * 3 + c] / 257.0))));
    // Dividing by 257 maps 65535 to 255 exactly. A difference of one step is allowed because the
    // tool may round differently when it reduces to 8 bits.
    EXPECT_LE(worst, 1);
}
#endif

}  // namespace RafTestLocal

namespace RafTestLocal {

TEST(RafRaw, AStoppedProgressCancelsEveryLayoutReader)
{
    struct Case {
        const char* name;
        uint8_t layout;
        bool xtrans, twoFrames;
    } cases[] = {{"plain", 0x08, false, false}, {"X-Trans", 0x0C, true, false}, {"SuperCCD pairs", 0x80, false, false},
                 {"SuperCCD", 0x00, false, false}, {"EXR", 0x08, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = field(64, 48, 14);
        Raf raf = plainFile(64, 48, 56, 40, s, c.layout);
        if (c.layout == 0x80) raf.records[1] = Words(0x0121, {20, 112});
        if (c.xtrans) raf.records.push_back(Raw(0x0131, xtransRecord()));
        if (c.twoFrames) raf.frames.push_back(raf.frames[0]);
        const QByteArray bytes = raf.Write();
        DS::ProgressData progress;
        // Stopped before the load starts, so the outcome does not depend on timing: the reader has
        // to notice it at its first look at the progress.
        progress.setStop(true);
        FF::FileFormatRaf format;
        QBuffer buffer;
        buffer.setData(bytes);
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData());
        EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, &progress));
        // The cancellation is reported like an error, with its own text, so a caller can tell it
        // from a damaged file.
        EXPECT_EQ(format.LastError(), QStringLiteral("Canceled by user"));
        Opened o(bytes);
        ASSERT_TRUE(o.ok);
        o.raf->SetCodec();
        // A second progress object, so this part does not depend on what the load did to the first
        // one. Read directly, the layout's reader throws; it is the format object that turns this
        // into false and a message.
        DS::ProgressData stopped;
        stopped.setStop(true);
        DS::PixelPlane raw;
        EXPECT_THROW(o.raf->ReadRawImage(raw, &stopped), FF::FileFormatError);
    }
}

}  // namespace RafTestLocal
