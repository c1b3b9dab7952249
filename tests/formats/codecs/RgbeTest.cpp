// Radiance RGBE scanlines: exact layouts, damaged data, write failures, and files written by
// ImageMagick: its reading of its own file equals its reading of our decoded scanlines, and of
// our encoding of them.
#include <cstring>

#include <QFile>

#include "CodecTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/RgbeCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// Runs a tool to its end and hands back what it printed on standard output. The exit code is
// checked with EXPECT because ASSERT macros only work in functions returning void, so a failing
// tool is reported while the caller goes on with whatever was printed.
QByteArray toolOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// The file is closed when f goes out of scope, so the bytes are on disk before a tool is started
// on the path. A failed ASSERT leaves only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

TEST(Rgbe, Layouts)
{
    // After the 02 02 mark comes the width, 0002, high byte first. The four components follow one
    // after another: 82 10 is a run of two 0x10, and so on, which the decoder interleaves into two
    // pixels 10 20 30 40.
    Memory m(hex("02020002" "82108220" "82308240"));
    FF::BaseReadWrite s(&m.device, 0x4D4D);
    C::NewRleCodec codec(&s);
    unsigned char row[8];
    ASSERT_EQ(codec.DecodeRow(row, 8), 8);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 8), hex("1020304010203040"));

    Memory out;
    FF::BaseReadWrite o(&out.device, 0x4D4D);
    C::NewRleCodec enc(&o);
    const unsigned char pixels[12] = {0x10, 0x20, 0x30, 0x80, 0x10, 0x21, 0x30, 0x80, 0x11, 0x22, 0x30, 0x80};
    EXPECT_EQ(enc.EncodeRow(pixels, 12), 12);
    // The first component 10 10 11 becomes the run 82 10 and the literal 01 11; the second, 20 21
    // 22, has no repeats and becomes 03 20 21 22; the other two are runs of three. That is 12
    // bytes after the four-byte marker, and EncodeRow returns this count without the marker.
    EXPECT_EQ(out.data, hex("02020003" "821001110320212283308380"));
    Memory one;
    FF::BaseReadWrite os(&one.device, 0x4D4D);
    C::NewRleCodec single(&os);
    // Lone bytes are literals of length one, so four bytes of input grow to eight. This also shows
    // that the result counts coded bytes, not bytes taken in.
    EXPECT_EQ(single.EncodeRow(pixels, 4), 8);
    EXPECT_EQ(one.data, hex("02020001" "0110012001300180"));
}

TEST(Rgbe, DamagedScanlinesStopShort)
{
    // The expected count is of component bytes decoded before the damage. With two pixels, the
    // first component gives 2. A run that does not fit adds nothing, whereas a literal that is too
    // long still adds the two bytes there is room for.
    struct {
        const char* bytes;
        int expect;
    } cases[] = {
        {"0202", 0},                    // no width
        {"02020002" "8210" "00", 2},    // code 0
        {"02020002" "FF10", 0},         // a run past the row
        {"02020002" "0310111213", 2},   // a literal longer than the component
        {"02020002" "8210" "82", 2},    // ends inside a packet
    };
    for (const auto& c : cases) {
        Memory m(hex(c.bytes));
        FF::BaseReadWrite s(&m.device, 0x4D4D);
        C::NewRleCodec codec(&s);
        unsigned char row[8] = {};
        EXPECT_EQ(codec.DecodeRow(row, 8), c.expect) << c.bytes;
    }
}

// Widths the marker cannot hold and failed writes are errors, not short counts.
TEST(Rgbe, EncoderErrors)
{
    std::vector<unsigned char> wide(32768 * 4, 1);
    Memory m;
    FF::BaseReadWrite s(&m.device, 0x4D4D);
    C::NewRleCodec codec(&s);
    EXPECT_THROW(codec.EncodeRow(wide.data(), int(wide.size())), FF::FileFormatError);
    // Three bytes are not a whole four-byte pixel.
    EXPECT_THROW(codec.EncodeRow(wide.data(), 3), FF::FileFormatError);
    // Both refusals come before anything is written, so not even the marker reaches the stream.
    EXPECT_TRUE(m.data.isEmpty());
    // 32767 pixels is the widest row the encoder takes, one less than the row refused above.
    const int written = codec.EncodeRow(wide.data(), 32767 * 4);
    EXPECT_EQ(written, m.data.size() - 4);

    QByteArray data;
    QBuffer device(&data);
    // A buffer opened read-only rejects writes, which stands for a device that fails.
    device.open(QIODevice::ReadOnly);
    FF::BaseReadWrite ro(&device, 0x4D4D);
    C::NewRleCodec failing(&ro);
    EXPECT_THROW(failing.EncodeRow(wide.data(), 40), FF::FileFormatError);
}

TEST(Rgbe, RoundTripWidths)
{
    for (int width : {1, 2, 63, 64, 65, 128, 129, 4000}) {
        const auto pixels = randomBytes(size_t(width) * 4 * 3, unsigned(width), 4);
        Memory m;
        FF::BaseReadWrite s(&m.device, 0x4D4D);
        C::NewRleCodec codec(&s);
        // Three rows go one behind the other into the same stream, so a decoder that takes a byte
        // too many or too few for one row spoils the next.
        for (int y = 0; y < 3; ++y) codec.EncodeRow(pixels.data() + y * width * 4, width * 4);
        s.Seek(0);
        std::vector<unsigned char> row(size_t(width) * 4);
        for (int y = 0; y < 3; ++y) {
            ASSERT_EQ(codec.DecodeRow(row.data(), width * 4), width * 4);
            ASSERT_EQ(std::memcmp(row.data(), pixels.data() + y * width * 4, row.size()), 0) << width;
        }
    }
}

TEST(Rgbe, ImageMagickFiles)
{
    if (!haveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    QTemporaryDir dir;
    for (int width : {8, 63, 64, 65, 700}) {
        const int height = 11;
        const QString path = dir.filePath("im.hdr");
        // The fixed seed makes the plasma picture the same on each run.
        ASSERT_TRUE(run("convert", {"-seed", "9", "-size", QString("%1x%2").arg(width).arg(height), "plasma:", path}));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray file = f.readAll();
        // The leading newline makes the match start at a line, so "-Y " inside another header line
        // is not taken for the resolution line.
        const int resolution = file.indexOf(QByteArray("\n-Y "));
        ASSERT_GT(resolution, 0);
        const int dataAt = file.indexOf('\n', resolution + 1) + 1;
        // The header keeps the resolution line and its newline, so it can be put unchanged before
        // any coding of the same scanlines.
        const QByteArray header = file.left(dataAt);
        ASSERT_EQ(file.mid(dataAt, 2), hex("0202")) << "not run-length coded";

        Memory m(file);
        FF::BaseReadWrite s(&m.device, 0x4D4D);
        s.Seek(quint64(dataAt));
        C::NewRleCodec codec(&s);
        QByteArray flat;
        std::vector<unsigned char> row(size_t(width) * 4);
        for (int y = 0; y < height; ++y) {
            ASSERT_EQ(codec.DecodeRow(row.data(), width * 4), width * 4) << width;
            flat.append(reinterpret_cast<const char*>(row.data()), int(row.size()));
        }
        // The same scanlines flat, and coded by us.
        Memory ours;
        FF::BaseReadWrite o(&ours.device, 0x4D4D);
        C::NewRleCodec enc(&o);
        for (int y = 0; y < height; ++y)
            enc.EncodeRow(reinterpret_cast<const unsigned char*>(flat.constData()) + y * width * 4, width * 4);
        writeFile(dir.filePath("flat.hdr"), header + flat);
        writeFile(dir.filePath("ours.hdr"), header + ours.data);
        // The raw 16-bit samples are compared instead of files, so headers and the kind of
        // scanline coding play no part in the result.
        const QByteArray want = toolOutput("convert", {path, "-depth", "16", "rgb:-"});
        EXPECT_EQ(toolOutput("convert", {dir.filePath("flat.hdr"), "-depth", "16", "rgb:-"}), want) << width;
        EXPECT_EQ(toolOutput("convert", {dir.filePath("ours.hdr"), "-depth", "16", "rgb:-"}), want) << width;
    }
}
