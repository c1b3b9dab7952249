// The PNG format against libpng: a corpus made at test time by Python's PIL and zlib, ImageMagick
// and pnmtopng (every colour type and bit depth, interlaced, palettes with and without tRNS, grey
// and RGB keys, split and empty IDAT chunks, chunks after IEND, 16-bit) loads pixel-exact as
// libpng decodes it; damaged variants are refused; what we write passes pngcheck and decodes in
// libpng to the source pixels.
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/FileFormatPNG.h"
#include "formats/FileSaveOptions.h"
#include "formats/PathOptions.h"
#include "formats/PngFileStruct.h"

namespace PngTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Document::MetaData;

// ---- libpng as the reference decoder -------------------------------------------------

struct Source {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n)
{
    Source* s = static_cast<Source*>(png_get_io_ptr(png));
    if (s->pos + n > s->size) png_error(png, "end of data");
    std::memcpy(out, s->data + s->pos, n);
    s->pos += n;
}

void quietWarning(png_structp, png_const_charp) {}

// Decodes with every sample expanded to 8 or 16 bits (palette to RGB, tRNS to alpha), 16-bit
// samples in host order. Plain C inside: libpng's error exit jumps over nothing that needs
// destroying. The pixels are malloc'd; the caller frees them.
int decodeWithLibpng(const unsigned char* data, size_t size, unsigned* w, unsigned* h, int* channels, int* depth,
                     unsigned char** pixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
    if (!png) return 0;
    png_infop info = png_create_info_struct(png);
    Source src = {data, size, 0};
    png_bytep* rows = nullptr;
    *pixels = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        std::free(rows);
        std::free(*pixels);
        *pixels = nullptr;
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_read_fn(png, &src, readFromMemory);
    png_read_info(png, info);
    png_set_expand(png);
    if (png_get_bit_depth(png, info) == 16) png_set_swap(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *w = png_get_image_width(png, info);
    *h = png_get_image_height(png, info);
    *channels = png_get_channels(png, info);
    *depth = png_get_bit_depth(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    *pixels = static_cast<unsigned char*>(std::malloc(rowBytes * *h + 1));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * *h));
    for (unsigned y = 0; y < *h; ++y) rows[y] = *pixels + rowBytes * y;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return 1;
}

struct Reference {
    bool ok = false;
    unsigned width = 0, height = 0;
    int channels = 0, depth = 0;
    std::vector<unsigned> samples;  // channels per pixel, row by row
};

Reference libpng(const QByteArray& bytes)
{
    Reference r;
    unsigned char* pixels = nullptr;
    if (!decodeWithLibpng(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()), &r.width,
                          &r.height, &r.channels, &r.depth, &pixels))
        return r;
    const size_t n = size_t(r.width) * r.height * size_t(r.channels);
    r.samples.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if (r.depth == 16) {
            unsigned short v;
            std::memcpy(&v, pixels + 2 * i, 2);
            r.samples[i] = v;
        } else {
            r.samples[i] = pixels[i];
        }
    }
    std::free(pixels);
    r.ok = true;
    return r;
}

// ---- our side ------------------------------------------------------------------------

struct Loaded {
    bool ok = false;
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<MetaData> metadata;
    QString error;
};

Loaded load(const QByteArray& bytes, bool preview = false)
{
    FF::FileFormatPNG format;
    Loaded l;
    l.metadata = Nemro::Document::shared_ptr<MetaData>(new MetaData());
    QByteArray copy = bytes;
    QBuffer device(&copy);
    QImage image;
    l.ok = format.LoadPlane(&device, l.plane, l.profile, l.metadata, preview ? &image : nullptr, nullptr);
    l.error = format.LastError();
    return l;
}

// The plane's colour samples and alpha, as unsigned values, row by row.
std::vector<unsigned> samplesOf(const DS::PixelPlane& plane, int& colours)
{
    const DS::ColorSpace space = plane.channelSet(DS::FilterColor).colorSpace();
    colours = space == DS::ColorSpaceGray ? 1 : 3;
    const DS::ChannelType type = plane.colorChannelType();
    const DS::PixelFormat format(DS::ChannelSet::standardChannels(space, true), type);
    const size_t n = size_t(plane.width()) * size_t(plane.height()) * size_t(format.count());
    std::vector<unsigned> out(n);
    if (type == DS::TypeUInt16) {
        std::vector<unsigned short> raw(n);
        DS::getData(plane, plane.bounds(), raw.data(), unsigned(plane.width() * format.pixelSize()), format);
        std::copy(raw.begin(), raw.end(), out.begin());
    } else {
        std::vector<unsigned char> raw(n);
        DS::getData(plane, plane.bounds(), raw.data(), unsigned(plane.width() * format.pixelSize()), format);
        std::copy(raw.begin(), raw.end(), out.begin());
    }
    return out;
}

// Our plane equals libpng's decode: colours (a grey-ramp palette loads as Gray) and alpha
// (opaque where libpng has none).
::testing::AssertionResult sameAsLibpng(const DS::PixelPlane& plane, const Reference& ref)
{
    if (!ref.ok) return ::testing::AssertionFailure() << "libpng refused the file";
    if (unsigned(plane.width()) != ref.width || unsigned(plane.height()) != ref.height)
        return ::testing::AssertionFailure() << "size " << plane.width() << "x" << plane.height();
    int colours = 0;
    const std::vector<unsigned> ours = samplesOf(plane, colours);
    const bool sixteen = plane.colorChannelType() == DS::TypeUInt16;
    if (sixteen != (ref.depth == 16)) return ::testing::AssertionFailure() << "sample type differs";
    const unsigned opaque = sixteen ? 65535 : 255;
    const int refColours = ref.channels >= 3 ? 3 : 1;
    const bool refAlpha = ref.channels == 2 || ref.channels == 4;
    const size_t pixels = size_t(ref.width) * ref.height;
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned* o = ours.data() + i * size_t(colours + 1);
        const unsigned* r = ref.samples.data() + i * size_t(ref.channels);
        for (int c = 0; c < colours; ++c) {
            const unsigned expected = r[refColours == 3 ? c : 0];
            if (o[c] != expected)
                return ::testing::AssertionFailure() << "pixel " << i << " channel " << c << ": " << o[c] << " != " << expected;
        }
        if (colours == 1 && refColours == 3 && (r[1] != r[0] || r[2] != r[0]))
            return ::testing::AssertionFailure() << "loaded as Gray but libpng has colour at pixel " << i;
        const unsigned alpha = refAlpha ? r[ref.channels - 1] : opaque;
        if (o[colours] != alpha)
            return ::testing::AssertionFailure() << "pixel " << i << " alpha " << o[colours] << " != " << alpha;
    }
    return ::testing::AssertionSuccess();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

int runTool(const QString& program, const QStringList& args, const QByteArray& input = QByteArray(),
            QByteArray* output = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(20000)) return -1;
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (output) *output = p.readAllStandardOutput() + p.readAllStandardError();
    return p.exitCode();
}

QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                               : QStringLiteral("python3");
}

// ---- chunk surgery -------------------------------------------------------------------

struct Chunk {
    QByteArray type;
    QByteArray data;
};

std::vector<Chunk> chunksOf(const QByteArray& png)
{
    std::vector<Chunk> out;
    int at = 8;
    while (at + 12 <= png.size()) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(png.constData()) + at;
        const int length = int((unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3]);
        out.push_back({png.mid(at + 4, 4), png.mid(at + 8, length)});
        at += 12 + length;
    }
    return out;
}

QByteArray chunkBytes(const QByteArray& type, const QByteArray& data, bool badCrc = false)
{
    QByteArray out(4, '\0');
    const unsigned n = unsigned(data.size());
    out[0] = char(n >> 24);
    out[1] = char(n >> 16);
    out[2] = char(n >> 8);
    out[3] = char(n);
    out += type + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.constData()), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    if (badCrc) crc ^= 1;
    QByteArray c(4, '\0');
    c[0] = char(crc >> 24);
    c[1] = char(crc >> 16);
    c[2] = char(crc >> 8);
    c[3] = char(crc);
    return out + c;
}

QByteArray assemble(const std::vector<Chunk>& chunks)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    for (const Chunk& c : chunks) out += chunkBytes(c.type, c.data);
    return out;
}

QByteArray be32(unsigned v)
{
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

QByteArray ihdr(unsigned w, unsigned h, int depth, int type, int interlace = 0)
{
    QByteArray d = be32(w) + be32(h);
    d.append(char(depth));
    d.append(char(type));
    d.append('\0');
    d.append('\0');
    d.append(char(interlace));
    return d;
}

QByteArray zlibOf(const QByteArray& raw, int level = 6)
{
    uLongf n = compressBound(uLong(raw.size()));
    QByteArray out(int(n), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.constData()),
              uLong(raw.size()), level);
    out.resize(int(n));
    return out;
}

// A file from its IHDR, the filtered rows (filter byte 0 each) and extra chunks before IDAT.
QByteArray handMade(const QByteArray& header, const QByteArray& rows, const std::vector<Chunk>& extra = {})
{
    std::vector<Chunk> chunks = {{"IHDR", header}};
    for (const Chunk& c : extra) chunks.push_back(c);
    chunks.push_back({"IDAT", zlibOf(rows)});
    chunks.push_back({"IEND", QByteArray()});
    return assemble(chunks);
}

// ---- the corpus ----------------------------------------------------------------------

class PngCorpus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        const QString d = dir->path();
        // PIL: every mode it writes, palettes with and without transparency, grey and RGB keys,
        // 16-bit grey; zlib: IDAT split, with an empty IDAT between, and junk behind IEND.
        const QByteArray script = R"PY(
import sys, zlib, struct
from PIL import Image
d = sys.argv[1]
def pattern(w, h, f):
    return [f(x, y) for y in range(h) for x in range(w)]
for w, h in [(1, 1), (63, 5), (64, 3), (65, 66)]:
    im = Image.new('RGB', (w, h)); im.putdata(pattern(w, h, lambda x, y: ((x * 37 + y) % 256, (y * 11) % 256, (x ^ y) % 256)))
    im.save(f'{d}/pil-rgb-{w}x{h}.png')
    im.convert('L').save(f'{d}/pil-l-{w}x{h}.png')
    im.convert('1').save(f'{d}/pil-1-{w}x{h}.png')
    rgba = im.convert('RGBA'); rgba.putalpha(Image.new('L', (w, h), 0).point(lambda v: 0)); rgba.putdata(pattern(w, h, lambda x, y: ((x * 3) % 256, (y * 5) % 256, 7, (x * 9 + y * 3) % 256)))
    rgba.save(f'{d}/pil-rgba-{w}x{h}.png')
    rgba.convert('LA').save(f'{d}/pil-la-{w}x{h}.png')
    p = im.convert('P', palette=Image.ADAPTIVE, colors=200); p.save(f'{d}/pil-p-{w}x{h}.png')
    p.info['transparency'] = bytes([(i * 7) % 256 for i in range(100)]); p.save(f'{d}/pil-p-trns-{w}x{h}.png', transparency=bytes([(i * 7) % 256 for i in range(100)]))
    g16 = Image.new('I;16', (w, h)); g16.putdata(pattern(w, h, lambda x, y: (x * 1000 + y * 7) % 65536)); g16.save(f'{d}/pil-i16-{w}x{h}.png')
    im.convert('L').save(f'{d}/pil-l-key-{w}x{h}.png', transparency=(w * 37) % 256 if w > 1 else 0)
    im.save(f'{d}/pil-rgb-key-{w}x{h}.png', transparency=(0, 0, 0))
    for bits in (2, 4):
        im.convert('P', palette=Image.ADAPTIVE, colors=1 << bits).save(f'{d}/pil-p{bits}-{w}x{h}.png', bits=bits)
# Chunk surgery on one file.
raw = open(f'{d}/pil-rgb-65x66.png', 'rb').read()
chunks, at = [], 8
while at < len(raw):
    n, = struct.unpack('>I', raw[at:at + 4]); chunks.append((raw[at + 4:at + 8], raw[at + 8:at + 8 + n])); at += 12 + n
def chunk(t, b):
    return struct.pack('>I', len(b)) + t + b + struct.pack('>I', zlib.crc32(t + b) & 0xffffffff)
data = b''.join(b for t, b in chunks if t == b'IDAT')
head = b'\x89PNG\r\n\x1a\n' + b''.join(chunk(t, b) for t, b in chunks if t not in (b'IDAT', b'IEND'))
third = len(data) // 3
split = head + chunk(b'IDAT', data[:third]) + chunk(b'IDAT', b'') + chunk(b'IDAT', data[third:2 * third]) + chunk(b'IDAT', data[2 * third:]) + chunk(b'IEND', b'')
open(f'{d}/zlib-split-idat.png', 'wb').write(split)
# IDAT chunks with another chunk between them (libpng stops at it; the standard's readers need not).
apart = head + chunk(b'IDAT', data[:third]) + chunk(b'tEXt', b'Comment\0between') + chunk(b'IDAT', data[third:]) + chunk(b'IEND', b'')
open(f'{d}/zlib-idat-apart.bin', 'wb').write(apart)
open(f'{d}/zlib-after-iend.png', 'wb').write(split + chunk(b'IDAT', b'junk') + b'rubbish behind the end')
)PY";
        QByteArray out;
        const int rc = runTool(python(), {"-c", QString::fromUtf8(script), d}, QByteArray(), &out);
        ASSERT_EQ(rc, 0) << out.toStdString();
        // ImageMagick and pnmtopng from a PPM/PGM/PAM of their own.
        QByteArray ppm = "P6\n37 29\n255\n", pgm16 = "P5\n37 29\n65535\n", pgm2 = "P5\n37 29\n3\n";
        QByteArray pgm4 = "P5\n37 29\n15\n", pbm = "P1\n37 29\n";
        QByteArray pam = "P7\nWIDTH 37\nHEIGHT 29\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 37; ++x) {
                ppm.append(char(x * 7)).append(char(y * 9)).append(char((x * y) & 255));
                const unsigned v = unsigned(x * 1771 + y * 97);
                pgm16.append(char(v >> 8)).append(char(v));
                pgm2.append(char((x + y) % 4));
                pgm4.append(char((x * 3 + y) % 16));
                pbm.append((x * y + x) % 3 ? "1 " : "0 ");
                for (unsigned c : {unsigned(x * 1700), unsigned(y * 2200), unsigned(x * y * 60), unsigned(65535 - x * 1000)})
                    pam.append(char(c >> 8)).append(char(c));
            }
        writeFile(d + "/src.ppm", ppm);
        writeFile(d + "/src16.pgm", pgm16);
        writeFile(d + "/src2.pgm", pgm2);
        writeFile(d + "/src16.pam", pam);
        writeFile(d + "/src4.pgm", pgm4);
        writeFile(d + "/src1.pbm", pbm);
        struct Tool {
            const char* name;
            QStringList args;
            const char* input;
        };
        const Tool tools[] = {
            {"im-rgb-interlaced.png", {"src.ppm", "-interlace", "PNG", "PNG24:im-rgb-interlaced.png"}, nullptr},
            {"im-rgba16-interlaced.png", {"src16.pam", "-interlace", "PNG", "PNG64:im-rgba16-interlaced.png"}, nullptr},
            {"im-rgb16.png", {"src.ppm", "-depth", "16", "PNG48:im-rgb16.png"}, nullptr},
            {"im-gray16-interlaced.png", {"src16.pgm", "-interlace", "PNG", "im-gray16-interlaced.png"}, nullptr},
            {"im-palette-interlaced.png", {"src.ppm", "-colors", "60", "-interlace", "PNG", "PNG8:im-palette-interlaced.png"}, nullptr},
            {"pnm-gray2-interlaced.png", {"-interlace"}, "src2.pgm"},
            {"pnm-gray16.png", {}, "src16.pgm"},
            {"pnm-rgb-key-interlaced.png", {"-interlace", "-transparent", "rgb:00/00/00"}, "src.ppm"},
            {"pnm-rgb-compressed9.png", {"-compression", "9"}, "src.ppm"},
            {"pnm-gray4.png", {}, "src4.pgm"},
            {"pnm-gray4-key.png", {"-transparent", "rgb:44/44/44"}, "src4.pgm"},
            {"pnm-gray1-interlaced.png", {"-interlace"}, "src1.pbm"},
            {"pnm-gray16-key.png", {"-transparent", "rgb:0000/0000/0000"}, "src16.pgm"},
            {"im-graya16.png", {"src16.pam", "-colorspace", "Gray", "-define", "png:color-type=4", "-depth", "16", "im-graya16.png"}, nullptr},
            {"im-graya8-interlaced.png", {"src16.pam", "-colorspace", "Gray", "-depth", "8", "-define", "png:color-type=4", "-interlace", "PNG", "im-graya8-interlaced.png"}, nullptr},
        };
        for (const Tool& t : tools) {
            QProcess p;
            p.setWorkingDirectory(d);
            if (t.input) {
                p.setStandardInputFile(d + "/" + t.input);
                p.setStandardOutputFile(d + "/" + t.name);
                p.start("pnmtopng", t.args);
            } else {
                p.start("convert", t.args);
            }
            ASSERT_TRUE(p.waitForStarted(20000)) << t.name;
            p.waitForFinished(120000);
            ASSERT_EQ(p.exitCode(), 0) << t.name << " " << p.readAllStandardError().toStdString();
        }
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static QStringList files()
    {
        return QDir(dir->path()).entryList({"*.png"}, QDir::Files, QDir::Name);
    }
    static QTemporaryDir* dir;
};

QTemporaryDir* PngCorpus::dir = nullptr;

TEST_F(PngCorpus, EveryFileLoadsAsLibpngDecodesIt)
{
    const QStringList names = files();
    ASSERT_GE(names.size(), 55);
    for (const QString& name : names) {
        const QByteArray bytes = readFile(dir->filePath(name));
        for (bool preview : {false, true}) {
            const Loaded l = load(bytes, preview);
            ASSERT_TRUE(l.ok) << name.toStdString() << ": " << l.error.toStdString();
            EXPECT_TRUE(sameAsLibpng(l.plane, libpng(bytes))) << name.toStdString() << (preview ? " (preview)" : "");
        }
    }
}

TEST_F(PngCorpus, IdatChunksWithAChunkBetweenAreOneStream)
{
    const Loaded apart = load(readFile(dir->filePath("zlib-idat-apart.bin")));
    const Loaded together = load(readFile(dir->filePath("zlib-split-idat.png")));
    ASSERT_TRUE(apart.ok) << apart.error.toStdString();
    ASSERT_TRUE(together.ok);
    int c1 = 0, c2 = 0;
    EXPECT_EQ(samplesOf(apart.plane, c1), samplesOf(together.plane, c2));
}

// The scaled reading is point sampling of the full image, interlaced or not.
TEST_F(PngCorpus, ReducedReadingsAreEveryKthPixel)
{
    for (const char* name : {"pil-rgba-65x66.png", "im-rgb-interlaced.png", "im-rgba16-interlaced.png",
                             "pnm-gray2-interlaced.png", "pil-p-trns-65x66.png"}) {
        const QByteArray bytes = readFile(dir->filePath(name));
        const Loaded full = load(bytes);
        ASSERT_TRUE(full.ok) << name;
        int colours = 0;
        const std::vector<unsigned> all = samplesOf(full.plane, colours);
        const int n = colours + 1;
        for (unsigned k : {1u, 2u, 4u, 8u}) {
            QByteArray copy = bytes;
            QBuffer device(&copy);
            device.open(QIODevice::ReadOnly);
            FF::PngFileStruct png(&device);
            png.ReadHeader();
            DS::PixelPlane scaled, plane, reduced;
            png.ReadScaledImage(scaled, k, nullptr);
            const int W = full.plane.width(), H = full.plane.height();
            ASSERT_EQ(scaled.width(), int((W + k - 1) / k));
            ASSERT_EQ(scaled.height(), int((H + k - 1) / k));
            int c2 = 0;
            const std::vector<unsigned> small = samplesOf(scaled, c2);
            for (int ry = 0; ry < scaled.height(); ++ry)
                for (int rx = 0; rx < scaled.width(); ++rx)
                    for (int c = 0; c < n; ++c)
                        ASSERT_EQ(small[size_t(ry * scaled.width() + rx) * n + c],
                                  all[size_t(int(k) * ry * W + int(k) * rx) * n + c])
                            << name << " k " << k << " at " << rx << "," << ry;
            // The full reading gives the whole image and, in the same pass, the same reduced copy.
            FF::PngFileStruct again(&device);
            again.ReadHeader();
            const unsigned size = unsigned(std::max(W, H)) / k;
            ASSERT_EQ(FF::PngFileStruct::ReductionFor(unsigned(W), unsigned(H), size), k) << name;
            again.ReadImage(plane, reduced, size, nullptr);
            EXPECT_EQ(samplesOf(plane, c2), all) << name;
            EXPECT_EQ(samplesOf(reduced, c2), small) << name << " k " << k;
        }
    }
}

TEST_F(PngCorpus, DamagedVariantsAreRefused)
{
    const QByteArray good = readFile(dir->filePath("pil-p-trns-65x66.png"));
    std::vector<Chunk> chunks = chunksOf(good);
    auto variant = [&](const QByteArray& type, bool badCrc) {
        QByteArray out("\x89PNG\r\n\x1a\n", 8);
        for (const Chunk& c : chunks) out += chunkBytes(c.type, c.data, badCrc && c.type == type);
        return out;
    };
    for (const char* type : {"IHDR", "PLTE", "IDAT"}) {
        const Loaded l = load(variant(type, true));
        EXPECT_FALSE(l.ok) << type;
        EXPECT_EQ(l.error, QStringLiteral("CRC error!")) << type;
    }
    // A damaged tRNS is no error: the image just loses its transparency.
    {
        const Loaded l = load(variant("tRNS", true));
        ASSERT_TRUE(l.ok);
        int colours = 0;
        const std::vector<unsigned> s = samplesOf(l.plane, colours);
        for (size_t i = colours; i < s.size(); i += size_t(colours + 1)) ASSERT_EQ(s[i], 255u);
    }
    // Image data that ends before the last row: an error, not rows repeated.
    {
        std::vector<Chunk> cut = chunks;
        for (Chunk& c : cut)
            if (c.type == "IDAT") c.data.truncate(c.data.size() / 2);
        for (bool preview : {false, true}) {
            const Loaded l = load(assemble(cut), preview);
            EXPECT_FALSE(l.ok);
            EXPECT_EQ(l.error, QStringLiteral("Damaged file!"));
        }
    }
    // Missing chunks, a cut file.
    {
        std::vector<Chunk> noEnd(chunks.begin(), chunks.end() - 1);
        EXPECT_EQ(load(assemble(noEnd)).error, QStringLiteral("Missing 'IEND' chunk!"));
        std::vector<Chunk> noData;
        for (const Chunk& c : chunks)
            if (c.type != "IDAT") noData.push_back(c);
        EXPECT_EQ(load(assemble(noData)).error, QStringLiteral("Missing 'IDAT' chunk!"));
        EXPECT_EQ(load(good.left(14)).error, QStringLiteral("Read error!"));
        EXPECT_EQ(load(QByteArray("not a png at all")).error, QStringLiteral("Bad File Format"));
    }
    // Depths a colour type does not allow, as libpng refuses them.
    struct Depth {
        int type, depth;
    };
    for (const Depth& d : {Depth{2, 2}, Depth{2, 4}, Depth{3, 16}, Depth{4, 1}, Depth{6, 4}, Depth{0, 3}}) {
        const Loaded l = load(handMade(ihdr(4, 2, d.depth, d.type), QByteArray(2 * 65, '\0')));
        EXPECT_FALSE(l.ok) << d.type << "/" << d.depth;
        EXPECT_FALSE(libpng(handMade(ihdr(4, 2, d.depth, d.type), QByteArray(2 * 65, '\0'))).ok);
    }
    // Sizes beyond the pixel limit are refused before anything is allocated.
    for (unsigned side : {65536u, 0x7FFFFFFFu}) {
        const Loaded l = load(handMade(ihdr(side, side, 8, 6), QByteArray(10, '\0')));
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.error, QStringLiteral("Image is too large!")) << side;
    }
    EXPECT_EQ(load(handMade(ihdr(0, 5, 8, 0), QByteArray(10, '\0'))).error, QStringLiteral("Image width is zero!"));
    EXPECT_EQ(load(handMade(ihdr(5, 0, 8, 0), QByteArray(10, '\0'))).error, QStringLiteral("Image height is zero!"));
}

// Rows of every filter type at every pixel size (1 to 8 bytes) load as libpng decodes them, at
// widths around the tile edge and in large images (whose bands go into the plane while the next
// band is inflated); a large image whose data ends early is refused.
TEST(Png, EveryFilterAtEveryPixelSizeLoadsAsLibpngDecodesIt)
{
    struct Kind {
        int type, depth, channels;
    };
    const std::vector<Kind> kinds = {{0, 8, 1}, {4, 8, 2}, {2, 8, 3}, {6, 8, 4}, {0, 16, 1},
                                     {4, 16, 2}, {2, 16, 3}, {6, 16, 4}, {3, 8, 1}, {0, 4, 1}};
    struct Size {
        unsigned width, height;
        bool large;
    };
    for (const Kind& k : kinds) {
        const unsigned pixelBytes = unsigned(std::max(1, k.channels * k.depth / 8));
        const unsigned large = (1u << 20) / pixelBytes / 300 + 7;
        for (const Size& size : {Size{1, 7, false}, Size{63, 9, false}, Size{64, 5, false}, Size{65, 11, false},
                                 Size{large, 301, true}}) {
            SCOPED_TRACE(std::to_string(k.type) + "/" + std::to_string(k.depth) + " width " + std::to_string(size.width));
            const int rowBytes = int((size.width * unsigned(k.channels * k.depth) + 7) / 8);
            QByteArray rows;
            unsigned s = size.width * 7 + unsigned(k.depth);
            for (unsigned y = 0; y < size.height; ++y) {
                rows.append(char(y % 5));
                for (int i = 0; i < rowBytes; ++i) {
                    s = s * 1103515245u + 12345u;
                    // Mostly small steps, so that every filter sees carries and wrap-arounds.
                    rows.append(char((s >> 16) % 7 == 0 ? (s >> 8) : (s >> 20) % 4));
                }
            }
            std::vector<Chunk> extra;
            if (k.type == 3) {
                QByteArray plte;
                for (int i = 0; i < 256; ++i) plte.append(char(i)).append(char(255 - i)).append(char(i * 7));
                extra.push_back({"PLTE", plte});
            }
            const QByteArray file = handMade(ihdr(size.width, size.height, k.depth, k.type), rows, extra);
            const Loaded l = load(file);
            ASSERT_TRUE(l.ok) << l.error.toStdString();
            EXPECT_TRUE(sameAsLibpng(l.plane, libpng(file)));
            if (!size.large) continue;
            std::vector<Chunk> cut = chunksOf(file);
            for (Chunk& chunk : cut)
                if (chunk.type == "IDAT") chunk.data.truncate(chunk.data.size() * 2 / 3);
            const Loaded damaged = load(assemble(cut));
            EXPECT_FALSE(damaged.ok);
            EXPECT_EQ(damaged.error, QStringLiteral("Damaged file!"));
        }
    }
}

// A CgBI file (a CgBI chunk before IHDR, raw deflate data, blue-green-red-alpha pixels) holds the
// same filtered rows as its plain twin with red and blue exchanged: it loads as libpng decodes the
// twin with red and blue exchanged back, rows of every filter type at widths around the tile edge,
// interlaced or not. Each row is unfiltered against the previous row as stored, not as exchanged.
TEST(Png, CgbiFilesLoadAsTheirPlainTwinWithRedAndBlueExchanged)
{
    auto rawDeflate = [](const QByteArray& raw) {
        z_stream z{};
        EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
        QByteArray out(int(deflateBound(&z, uLong(raw.size()))), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
        z.avail_in = uInt(raw.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        out.resize(int(z.total_out));
        deflateEnd(&z);
        return out;
    };
    struct Size {
        unsigned width, height;
        int interlace;
    };
    for (const Size& size : {Size{1, 7, 0}, Size{63, 9, 0}, Size{64, 5, 0}, Size{65, 11, 0}, Size{301, 70, 0},
                             Size{65, 11, 1}, Size{9, 9, 1}}) {
        SCOPED_TRACE("width " + std::to_string(size.width) + " interlace " + std::to_string(size.interlace));
        // Adam7 passes (or the one pass of the whole image): columns and rows of each.
        std::vector<std::pair<unsigned, unsigned>> passes;
        if (size.interlace) {
            const unsigned start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
            const unsigned step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
            for (int p = 0; p < 7; ++p)
                passes.emplace_back((size.width - 1 + step[p][0] - start[p][0]) / step[p][0],
                                    (size.height - 1 + step[p][1] - start[p][1]) / step[p][1]);
        } else {
            passes.emplace_back(size.width, size.height);
        }
        QByteArray rows;
        unsigned s = size.width * 13 + 5;
        int filter = 0;
        for (const auto& [columns, count] : passes) {
            if (columns == 0 || count == 0) continue;
            for (unsigned y = 0; y < count; ++y) {
                rows.append(char(filter++ % 5));
                for (unsigned i = 0; i < 4 * columns; ++i) {
                    s = s * 1103515245u + 12345u;
                    rows.append(char((s >> 16) % 7 == 0 ? (s >> 8) : (s >> 20) % 4 + (i % 4) * 40));
                }
            }
        }
        const QByteArray header = ihdr(size.width, size.height, 8, 6, size.interlace);
        const Reference plain = libpng(handMade(header, rows));
        ASSERT_TRUE(plain.ok);
        const QByteArray cgbi = assemble({{"CgBI", QByteArray("\x50\x00\x20\x06", 4)},
                                          {"IHDR", header},
                                          {"IDAT", rawDeflate(rows)},
                                          {"IEND", QByteArray()}});
        const Loaded l = load(cgbi);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        Reference exchanged = plain;
        for (size_t i = 0; i + 3 < exchanged.samples.size(); i += 4) std::swap(exchanged.samples[i], exchanged.samples[i + 2]);
        EXPECT_TRUE(sameAsLibpng(l.plane, exchanged));
    }
    // Only the four-sample rows of colour type 6 are stored blue-green-red-alpha: grey, grey with
    // alpha, RGB and palette CgBI rows load as their plain twin as libpng decodes it, unexchanged.
    struct Kind {
        int type, depth, bytesPerPixel;
    };
    for (const Kind& k : {Kind{0, 8, 1}, Kind{4, 8, 2}, Kind{2, 8, 3}, Kind{3, 8, 1}, Kind{0, 4, 1}}) {
        for (const Size& size : {Size{1, 7, 0}, Size{65, 11, 0}, Size{64, 3, 0}, Size{9, 9, 1}}) {
            SCOPED_TRACE("type " + std::to_string(k.type) + " width " + std::to_string(size.width) + " interlace " +
                         std::to_string(size.interlace));
            std::vector<std::pair<unsigned, unsigned>> passes;
            if (size.interlace) {
                const unsigned start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
                const unsigned step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
                for (int p = 0; p < 7; ++p)
                    passes.emplace_back((size.width - 1 + step[p][0] - start[p][0]) / step[p][0],
                                        (size.height - 1 + step[p][1] - start[p][1]) / step[p][1]);
            } else {
                passes.emplace_back(size.width, size.height);
            }
            QByteArray rows;
            unsigned s = size.width * 7 + unsigned(k.type);
            int filter = 0;
            for (const auto& [columns, count] : passes) {
                if (columns == 0 || count == 0) continue;
                const unsigned rowBytes = (columns * unsigned(k.bytesPerPixel) * unsigned(k.depth) + 7) / 8;
                for (unsigned y = 0; y < count; ++y) {
                    rows.append(char(filter++ % 5));
                    for (unsigned i = 0; i < rowBytes; ++i) {
                        s = s * 1103515245u + 12345u;
                        rows.append(char((s >> 16) % 7 == 0 ? (s >> 8) : (s >> 20) % 4 + (i % 3) * 50));
                    }
                }
            }
            std::vector<Chunk> chunks = {{"CgBI", QByteArray("\x50\x00\x20\x06", 4)},
                                         {"IHDR", ihdr(size.width, size.height, k.depth, k.type, size.interlace)}};
            std::vector<Chunk> extra;
            if (k.type == 3) {
                QByteArray plte;
                for (int i = 0; i < 256; ++i) plte.append(char(i)).append(char(255 - i)).append(char(i * 7));
                extra.push_back({"PLTE", plte});
                chunks.push_back({"PLTE", plte});
            }
            const Reference plain = libpng(handMade(ihdr(size.width, size.height, k.depth, k.type, size.interlace), rows, extra));
            ASSERT_TRUE(plain.ok);
            chunks.push_back({"IDAT", rawDeflate(rows)});
            chunks.push_back({"IEND", QByteArray()});
            const Loaded l = load(assemble(chunks));
            ASSERT_TRUE(l.ok) << l.error.toStdString();
            EXPECT_TRUE(sameAsLibpng(l.plane, plain));
        }
    }
    // The profile of a CgBI file is raw deflate data too.
    DS::ProfilePtr profile = Nemro::CMM::cProfile::Create_sRGB();
    ASSERT_TRUE(profile);
    profile->SetTag(Nemro::CMM::icSigProfileDescriptionTag, QStringLiteral("Raw deflate"));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(profile->Save(buffer));
    }
    const QByteArray cgbi = assemble({{"CgBI", QByteArray("\x50\x00\x20\x06", 4)},
                                      {"IHDR", ihdr(1, 1, 8, 6)},
                                      {"iCCP", QByteArray("name\0\0", 6) + rawDeflate(bytes)},
                                      {"IDAT", rawDeflate(QByteArray(5, '\0'))},
                                      {"IEND", QByteArray()}});
    const Loaded l = load(cgbi);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    ASSERT_TRUE(l.profile);
    const QString* description = l.profile->Tag<QString>(Nemro::CMM::icSigProfileDescriptionTag);
    ASSERT_TRUE(description);
    EXPECT_EQ(*description, QStringLiteral("Raw deflate"));
}

TEST(Png, ChunkReadingEdges)
{
    // A palette index beyond the palette is black, inside the palette bounds.
    {
        QByteArray rows;
        for (int y = 0; y < 2; ++y) rows += QByteArray(1, '\0') + QByteArray("\x00\x01\x05\xff", 4);
        const QByteArray plte("\xff\x00\x00\x00\xff\x00", 6);
        const Loaded l = load(handMade(ihdr(4, 2, 8, 3), rows, {{"PLTE", plte}}));
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        int colours = 0;
        const std::vector<unsigned> s = samplesOf(l.plane, colours);
        ASSERT_EQ(colours, 3);
        EXPECT_EQ(std::vector<unsigned>(s.begin(), s.begin() + 16),
                  (std::vector<unsigned>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
    }
    // A grey key with a background: keyed pixels stay transparent, bKGD is only a suggestion.
    {
        const QByteArray rows = QByteArray(1, '\0') + QByteArray("\x10\x20", 2);
        const Loaded l = load(handMade(ihdr(2, 1, 8, 0), rows,
                                       {{"tRNS", QByteArray("\x00\x20", 2)}, {"bKGD", QByteArray("\x00\x99", 2)}}));
        ASSERT_TRUE(l.ok);
        int colours = 0;
        EXPECT_EQ(samplesOf(l.plane, colours), (std::vector<unsigned>{0x10, 255, 0x20, 0}));
    }
    // A 16-bit RGB key compares whole 16-bit samples.
    {
        const QByteArray rows = QByteArray(1, '\0') + QByteArray("\x12\x34\x00\x01\x00\x02\x12\x35\x00\x01\x00\x02", 12);
        const Loaded l = load(handMade(ihdr(2, 1, 16, 2), rows, {{"tRNS", QByteArray("\x12\x34\x00\x01\x00\x02", 6)}}));
        ASSERT_TRUE(l.ok);
        int colours = 0;
        EXPECT_EQ(samplesOf(l.plane, colours), (std::vector<unsigned>{0x1234, 1, 2, 0, 0x1235, 1, 2, 65535}));
    }
    // tIME is UTC; pHYs per metre becomes per inch.
    {
        QByteArray time("\x07\xe4\x01\x02\x03\x04\x05", 7);
        const Loaded l = load(handMade(ihdr(1, 1, 8, 0), QByteArray(2, '\0'),
                                       {{"tIME", time}, {"pHYs", be32(3780) + be32(3780) + QByteArray(1, '\1')}}));
        ASSERT_TRUE(l.ok);
        const auto& ifd0 = l.metadata->GetSection("TMP/IFD0");
        ASSERT_TRUE(ifd0);
        EXPECT_EQ(ifd0->GetValue("DateTime").toDateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
        EXPECT_NEAR(l.metadata->GetSection("STD")->GetValue("XResolution").toDouble(), 96.012, 1e-9);
        EXPECT_EQ(l.metadata->GetSection("TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("PNG"));
        EXPECT_FALSE(load(handMade(ihdr(1, 1, 8, 0), QByteArray(2, '\0'))).metadata->GetSection("TMP/IFD0"));
    }
    // The sRGB chunk's intent goes to a private profile; the registry's sRGB keeps its own.
    {
        const DS::ProfilePtr shared = Nemro::CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
        const auto before = shared->renderingIntent;
        const Loaded l = load(handMade(ihdr(1, 1, 8, 2), QByteArray(4, '\0'), {{"sRGB", QByteArray("\x02", 1)}}));
        ASSERT_TRUE(l.ok);
        ASSERT_TRUE(l.profile);
        EXPECT_NE(l.profile.get(), shared.get());
        EXPECT_EQ(l.profile->renderingIntent, Nemro::CMM::icSaturation);
        EXPECT_EQ(shared->renderingIntent, before);
        // In a grey image the chunk gives nothing: the default grey profile.
        const Loaded grey = load(handMade(ihdr(1, 1, 8, 0), QByteArray(2, '\0'), {{"sRGB", QByteArray("\x02", 1)}}));
        EXPECT_EQ(grey.profile.get(), Nemro::CMM::ManagerCMM_Profile()->Get(QStringLiteral("*Gray22")).get());
    }
    // An iCCP profile that inflates beyond the cap is dropped: the default profile, no error.
    {
        const QByteArray zeros(40 << 20, '\0');
        const QByteArray iccp = QByteArray("big\0\0", 5) + zlibOf(zeros, 9);
        const Loaded l = load(handMade(ihdr(1, 1, 8, 2), QByteArray(4, '\0'), {{"iCCP", iccp}}));
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_EQ(l.profile.get(), Nemro::CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")).get());
        // An unknown compression method makes the chunk unusable: as libpng, the image loads
        // with the default profile.
        const Loaded method = load(handMade(ihdr(1, 1, 8, 2), QByteArray(4, '\0'), {{"iCCP", QByteArray("x\0\1zz", 5)}}));
        ASSERT_TRUE(method.ok) << method.error.toStdString();
        EXPECT_EQ(method.profile.get(), Nemro::CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")).get());
    }
    // cHRM with the sRGB primaries and D65 gives no profile of its own; other primaries do.
    {
        auto chrm = [](std::initializer_list<unsigned> v) {
            QByteArray d;
            for (unsigned u : v) d += be32(u);
            return d;
        };
        const Loaded srgb = load(handMade(ihdr(1, 1, 8, 2), QByteArray(4, '\0'),
                                          {{"cHRM", chrm({31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000})}}));
        EXPECT_EQ(srgb.profile.get(), Nemro::CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")).get());
        const Loaded wide = load(handMade(ihdr(1, 1, 8, 2), QByteArray(4, '\0'),
                                          {{"cHRM", chrm({31270, 32900, 70800, 29200, 17000, 79700, 13100, 4600})},
                                           {"gAMA", be32(45455)}}));
        ASSERT_TRUE(wide.profile);
        EXPECT_NE(wide.profile.get(), Nemro::CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")).get());
    }
    // A grey-ramp palette loads as Gray, unless cHRM is present.
    {
        const QByteArray plte("\x00\x00\x00\x55\x55\x55\xaa\xaa\xaa\xff\xff\xff", 12);
        const QByteArray rows = QByteArray(1, '\0') + QByteArray("\x1b", 1);
        QByteArray copy = handMade(ihdr(4, 1, 2, 3), rows, {{"PLTE", plte}});
        QBuffer device(&copy);
        FF::FileFormatPNG format;
        FF::ImageInfoStruct info;
        ASSERT_TRUE(format.GetImageInfo(&device, info));
        EXPECT_EQ(info.colorSpace, DS::ColorSpaceGray);
        EXPECT_EQ(format.GetThumbnailSizes(&device).front().width, 4);
    }
    // A filter type above 4 is no error: the row's bytes are taken as they stand.
    {
        const QByteArray rows = QByteArray(1, '\5') + QByteArray("\x10\x20\x30", 3) + QByteArray(1, '\2') +
                                QByteArray("\x01\x01\x01", 3);
        const Loaded l = load(handMade(ihdr(3, 2, 8, 0), rows));
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        int colours = 0;
        EXPECT_EQ(samplesOf(l.plane, colours),
                  (std::vector<unsigned>{0x10, 255, 0x20, 255, 0x30, 255, 0x11, 255, 0x21, 255, 0x31, 255}));
    }
    // A 769-byte palette; a PLTE whose length is not a multiple of 3.
    EXPECT_EQ(load(handMade(ihdr(1, 1, 8, 3), QByteArray(2, '\0'), {{"PLTE", QByteArray(769, '\1')}})).error,
              QStringLiteral("Invalid palette size!"));
    EXPECT_EQ(load(handMade(ihdr(1, 1, 8, 3), QByteArray(2, '\0'), {{"PLTE", QByteArray(10, '\1')}})).error,
              QStringLiteral("CRC error!"));
}

// An ancillary chunk that is empty, too short or whose CRC is wrong is skipped with a warning and
// the image loads with libpng's pixels, as libpng reads it; a damaged critical chunk stays an
// error. The files come from ImageMagick with one chunk put in or spoilt.
TEST(Png, DamagedAncillaryChunksAreSkipped)
{
    QTemporaryDir dir;
    const QString rgbPath = dir.filePath("rgb.png"), palettePath = dir.filePath("palette.png");
    ASSERT_EQ(runTool("convert", {"-size", "65x3", "gradient:red-blue", "-define", "png:exclude-chunks=all", rgbPath}), 0);
    ASSERT_EQ(runTool("convert", {"-size", "9x4", "gradient:red-blue", "-colors", "6", "-define",
                                  "png:exclude-chunks=all", "PNG8:" + palettePath}),
              0);
    const QByteArray rgb = readFile(rgbPath), palette = readFile(palettePath);
    ASSERT_FALSE(rgb.isEmpty());
    ASSERT_FALSE(palette.isEmpty());
    struct Case {
        const char* type;
        QByteArray data;
        bool badCrc;
        bool warned;  // a chunk we read; the others are never looked at
        bool onPalette;
    };
    const QByteArray srgb("\x00", 1), gama = be32(45455);
    QByteArray chrm;
    for (unsigned v : {31270u, 32900u, 70800u, 29200u, 17000u, 79700u, 13100u, 4600u}) chrm += be32(v);
    const Case cases[] = {
        {"iCCP", QByteArray(), false, true, false},
        {"iCCP", QByteArray("name\0\0", 6) + zlibOf("not a profile"), true, true, false},
        {"iCCP", QByteArray("\0\0", 2) + zlibOf("x"), false, true, false},  // empty name
        {"sRGB", QByteArray(), false, true, false},
        {"sRGB", srgb, true, true, false},
        {"cHRM", QByteArray(), false, true, false},
        {"cHRM", chrm, true, true, false},
        {"cHRM", chrm.left(31), false, true, false},
        {"tEXt", QByteArray(), false, false, false},
        {"tEXt", QByteArray("Comment\0hi", 10), true, false, false},
        {"zTXt", QByteArray(), false, false, false},
        {"iTXt", QByteArray(), false, false, false},
        {"tIME", QByteArray(), false, false, false},
        {"pHYs", QByteArray(), false, false, false},
        {"tRNS", QByteArray(), false, true, true},
        {"tRNS", QByteArray(7, '\x80'), false, true, true},  // longer than the palette
        {"tRNS", QByteArray(2, '\x80'), true, true, true},
    };
    for (const Case& c : cases) {
        const QByteArray& source = c.onPalette ? palette : rgb;
        // The chunk goes right after IHDR; an existing chunk of the type is taken out.
        QByteArray file = source.left(8 + 25);
        file += chunkBytes(c.type, c.data, c.badCrc);
        for (const Chunk& k : chunksOf(source))
            if (k.type != "IHDR" && k.type != QByteArray(c.type)) file += chunkBytes(k.type, k.data);
        const std::string name = std::string(c.type) + " of " + std::to_string(c.data.size()) + (c.badCrc ? " bytes, bad CRC" : " bytes");
        const Reference reference = libpng(file);
        ASSERT_TRUE(reference.ok) << name;
        FF::FileFormatPNG format;
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<MetaData> metadata(new MetaData());
        QBuffer device(&file);
        ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr))
            << name << ": " << format.LastError().toStdString();
        int colours = 0;
        std::vector<unsigned> ours = samplesOf(plane, colours);
        // libpng leaves a palette image without its tRNS opaque and without an alpha sample.
        if (reference.channels == colours) {
            std::vector<unsigned> dropped;
            for (size_t i = 0; i < ours.size(); ++i)
                if (i % size_t(colours + 1) != size_t(colours)) dropped.push_back(ours[i]);
                else EXPECT_EQ(ours[i], reference.depth == 16 ? 65535u : 255u) << name;
            ours = dropped;
        }
        EXPECT_EQ(ours, reference.samples) << name;
        EXPECT_EQ(format.Warnings().join(' ').contains(QLatin1String(c.type)), c.warned)
            << name << ": " << format.Warnings().join(' ').toStdString();
    }
    // Critical chunks stay errors.
    for (const char* type : {"IHDR", "IDAT"}) {
        QByteArray file("\x89PNG\r\n\x1a\n", 8);
        for (const Chunk& k : chunksOf(rgb)) file += chunkBytes(k.type, k.data, k.type == type);
        const Loaded l = load(file);
        EXPECT_FALSE(l.ok) << type;
        EXPECT_EQ(l.error, QStringLiteral("CRC error!")) << type;
    }
}

// The chunk table keeps only what the readers look up: a file of thousands of small chunks
// (unknown ones, repeated text and ancillary chunks, empty IDAT chunks between the data) holds
// a table entry for the first chunk of each type read, whatever their number, and loads as
// libpng decodes it. The file is ImageMagick's with the chunks put in.
TEST(Png, ManySmallChunksKeepTheChunkTableSmall)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rgb.png");
    ASSERT_EQ(runTool("convert", {"-size", "65x9", "gradient:red-blue", "-define", "png:exclude-chunks=all", path}), 0);
    const QByteArray source = readFile(path);
    ASSERT_FALSE(source.isEmpty());
    const std::vector<Chunk> chunks = chunksOf(source);
    ASSERT_EQ(chunks.front().type, QByteArray("IHDR"));
    QByteArray idat;
    for (const Chunk& c : chunks)
        if (c.type == "IDAT") idat += c.data;
    struct Case {
        const char* name;
        int idatPieces;   // the data cut into this many IDAT chunks, an empty one after each
        int padding;      // chunks of each padding kind put in after IHDR
    };
    for (const Case& c : {Case{"one IDAT", 1, 3000}, Case{"split IDAT", 40, 500}}) {
        SCOPED_TRACE(c.name);
        QByteArray file = source.left(8) + chunkBytes("IHDR", chunks.front().data);
        for (int i = 0; i < c.padding; ++i) {
            file += chunkBytes("prVt", QByteArray());
            file += chunkBytes(QByteArray("q") + char('A' + i % 26) + char('a' + i / 26 % 26) + "x", QByteArray(1, 'z'));
            file += chunkBytes("tEXt", QByteArray("Comment\0") + QByteArray::number(i));
            file += chunkBytes("pHYs", be32(2835) + be32(2835) + QByteArray(1, '\1'));
        }
        const int piece = (idat.size() + c.idatPieces - 1) / c.idatPieces;
        for (int i = 0; i < c.idatPieces; ++i) {
            file += chunkBytes("IDAT", idat.mid(i * piece, piece));
            file += chunkBytes("IDAT", QByteArray());
        }
        file += chunkBytes("IEND", QByteArray());
        QBuffer device(&file);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        FF::PngFileStruct png(&device);
        png.ReadHeader();
        // IHDR, pHYs and IEND, each once.
        EXPECT_EQ(png.chunks.size(), 3u);
        EXPECT_NEAR(png.resolutionX, 72.009, 1e-9);
        const Reference reference = libpng(file);
        ASSERT_TRUE(reference.ok);
        const Loaded l = load(file);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_TRUE(sameAsLibpng(l.plane, reference));
    }
}

TEST(Png, ThumbnailFactors)
{
    EXPECT_EQ(FF::PngFileStruct::ReductionFor(4000, 3000, 256), 8u);
    EXPECT_EQ(FF::PngFileStruct::ReductionFor(300, 200, 256), 1u);
    EXPECT_EQ(FF::PngFileStruct::ReductionFor(600, 100, 256), 2u);
    EXPECT_EQ(FF::PngFileStruct::ReductionFor(4096, 4096, 512), 8u);
}

// LoadThumbnail fits the image into the wanted size (read reduced by the thumbnail factor first)
// with its colours: against ImageMagick's own resize of the same file to the same size; a grey
// file stays grey (its colours are those of the grey profile the file is read with, which
// ImageMagick does not assume), an image no larger than the size comes whole.
TEST(Png, LoadThumbnailFitsTheSizeWithTheFileColours)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QStringList make;  // ImageMagick arguments before the file name
        int size;
        int width, height;  // of the thumbnail
        bool grey;
    };
    const Case cases[] = {
        {"wide.png", {"-size", "100x600", "gradient:red-blue", "-rotate", "90"}, 256, 256, 43, false},
        {"large16.png", {"-size", "3000x4000", "gradient:yellow-navy", "-rotate", "90", "-depth", "16"}, 256, 256, 192, false},
        {"tall.png", {"-size", "200x300", "gradient:#20c040-#f08010"}, 320, 200, 300, false},
        {"tall-fit.png", {"-size", "200x300", "gradient:#20c040-#f08010"}, 256, 171, 256, false},
        {"grey.png", {"-size", "520x130", "gradient:white-black", "-colorspace", "Gray"}, 128, 128, 32, true},
        {"one.png", {"-size", "1x1", "xc:#4080c0"}, 256, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_EQ(runTool("convert", QStringList(c.make) << QStringLiteral("-define")
                                                         << QStringLiteral("png:exclude-chunks=date,time") << path),
                  0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        FF::FileFormatPNG format;
        QImage thumb;
        ASSERT_TRUE(format.LoadThumbnail(&file, thumb, unsigned(c.size), nullptr)) << format.LastError().toStdString();
        ASSERT_EQ(thumb.width(), c.width);
        ASSERT_EQ(thumb.height(), c.height);
        QByteArray reference;
        ASSERT_EQ(runTool("convert", {path, "-resize", QStringLiteral("%1x%2!").arg(c.width).arg(c.height), "-depth",
                                      "8", "rgb:-"},
                          QByteArray(), &reference),
                  0);
        ASSERT_EQ(reference.size(), c.width * c.height * 3);
        const QImage rgb = thumb.convertToFormat(QImage::Format_RGB32);
        int worst = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const QRgb p = rgb.pixel(x, y);
                const auto* r = reinterpret_cast<const unsigned char*>(reference.constData()) + (y * c.width + x) * 3;
                if (c.grey) {
                    // Neutral (the grey profile's conversion to the display rounds each channel
                    // on its own), and darker from the top down as the file is.
                    ASSERT_LE(std::abs(qRed(p) - qGreen(p)), 1);
                    ASSERT_LE(std::abs(qGreen(p) - qBlue(p)), 1);
                    if (y > 0) ASSERT_LE(qGreen(p), qGreen(rgb.pixel(x, y - 1)));
                    continue;
                }
                worst = std::max({worst, std::abs(qRed(p) - r[0]), std::abs(qGreen(p) - r[1]), std::abs(qBlue(p) - r[2])});
            }
        EXPECT_LE(worst, 6);
    }
}

// ---- writing -------------------------------------------------------------------------

DS::PixelPlane testPlane(DS::ColorSpace space, DS::ChannelType type, int w, int h, bool alpha)
{
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(space, alpha), type, SizeT<int>(w, h));
    const DS::PixelFormat format(DS::ChannelSet::standardChannels(space, alpha), type);
    const int n = format.count();
    std::vector<unsigned short> s16(size_t(w) * n);
    std::vector<unsigned char> s8(size_t(w) * n);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c) {
                const unsigned v = unsigned(x * 2311 + y * 977 + c * 40503 + ((x * y) % 13) * 101);
                s16[size_t(x * n + c)] = static_cast<unsigned short>(v);
                s8[size_t(x * n + c)] = static_cast<unsigned char>(v >> 3);
            }
        if (type == DS::TypeUInt16)
            DS::setData(plane, RectT<int>(0, y, w, y + 1), s16.data(), unsigned(w * format.pixelSize()), format);
        else
            DS::setData(plane, RectT<int>(0, y, w, y + 1), s8.data(), unsigned(w * format.pixelSize()), format);
    }
    return plane;
}

struct Saved {
    bool ok = false;
    QByteArray bytes;
    QString error;
};

Saved save(const DS::PixelPlane& plane, std::function<void(FF::FileSaveOptionsPNG&)> adjust = {},
           const Nemro::Document::shared_ptr<MetaData>& metadata = {}, DS::ProgressData* progress = nullptr)
{
    FF::FileFormatPNG format;
    const DS::ColorSpace space = plane.channelSet(DS::FilterColor).colorSpace();
    FF::SaveOptionsPtr options = format.CreateNativeSaveOptions(space, plane.colorChannelType(), SizeT<int>(1, 1),
                                                                FF::BaseCaps(FF::CapAlpha | FF::CapProfile), FF::LostFeatures());
    auto* o = dynamic_cast<FF::FileSaveOptionsPNG*>(options.get());
    o->used = FF::BaseCaps(FF::CapAlpha | FF::CapProfile);
    o->interlaced = false;
    o->resolution = true;
    o->compression = 6;
    if (adjust) adjust(*o);
    Saved s;
    QBuffer out(&s.bytes);
    out.open(QIODevice::WriteOnly);
    o->plane = plane;
    o->metadata = metadata;
    o->device = &out;
    s.ok = format.Save(options, progress);
    s.error = format.LastError();
    return s;
}

TEST(Png, WrittenFilesPassPngcheckAndDecodeInLibpngToTheSource)
{
    QTemporaryDir dir;
    struct Case {
        DS::ColorSpace space;
        DS::ChannelType type;
        bool alpha;
    };
    const Case cases[] = {{DS::ColorSpaceGray, DS::TypeUInt8, false}, {DS::ColorSpaceGray, DS::TypeUInt8, true},
                          {DS::ColorSpaceRGB, DS::TypeUInt8, false},  {DS::ColorSpaceRGB, DS::TypeUInt8, true},
                          {DS::ColorSpaceGray, DS::TypeUInt16, false}, {DS::ColorSpaceRGB, DS::TypeUInt16, true}};
    int file = 0;
    for (const Case& c : cases)
        for (int size : {1, 63, 64, 65, 130})
            for (bool interlaced : {false, true}) {
                const DS::PixelPlane plane = testPlane(c.space, c.type, size, size == 1 ? 1 : size + 3, c.alpha);
                const Saved s = save(plane, [&](FF::FileSaveOptionsPNG& o) {
                    o.interlaced = interlaced;
                    o.bitDepth = c.type == DS::TypeUInt16 ? 16 : 8;
                    if (!c.alpha) o.used = FF::BaseCaps(FF::CapProfile);
                });
                ASSERT_TRUE(s.ok) << s.error.toStdString();
                EXPECT_TRUE(s.bytes.endsWith(QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12)));
                const Reference ref = libpng(s.bytes);
                ASSERT_TRUE(ref.ok);
                EXPECT_EQ(ref.channels, (c.space == DS::ColorSpaceRGB ? 3 : 1) + (c.alpha ? 1 : 0));
                EXPECT_EQ(ref.depth, c.type == DS::TypeUInt16 ? 16 : 8);
                EXPECT_TRUE(sameAsLibpng(plane, ref)) << size << (interlaced ? " interlaced" : "");
                // Read back by our own reader too.
                const Loaded back = load(s.bytes);
                ASSERT_TRUE(back.ok);
                int c1 = 0, c2 = 0;
                EXPECT_EQ(samplesOf(back.plane, c1), samplesOf(plane, c2));
                const QString path = dir.filePath(QStringLiteral("ours%1.png").arg(file++));
                writeFile(path, s.bytes);
                QByteArray report;
                EXPECT_EQ(runTool("pngcheck", {"-v", path}, QByteArray(), &report), 0) << report.toStdString();
                EXPECT_TRUE(report.contains("No errors detected")) << report.toStdString();
            }
}

// A progress record whose user cancels after a given number of steps.
struct CancelAfter : DS::ProgressData {
    explicit CancelAfter(int64_t n) : limit(n) {}
    void done() override
    {
        DS::ProgressData::done();
        if (++steps >= limit) setStop(true);
    }
    int64_t limit;
    int64_t steps = 0;
};

// One step a written row; a cancel ends the save with false and "Canceled by user" after the row
// in which it came, with the nested progress range closed again and no end chunk written. The
// same record then saves the whole image once the stop is cleared.
TEST(Png, CancelledSaveEndsWithFalseAndClosesItsProgressRange)
{
    const DS::PixelPlane plane = testPlane(DS::ColorSpaceRGB, DS::TypeUInt8, 65, 40, true);
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        auto options = [&](FF::FileSaveOptionsPNG& o) { o.interlaced = interlaced; };
        CancelAfter all(1000);
        const Saved whole = save(plane, options, {}, &all);
        ASSERT_TRUE(whole.ok) << whole.error.toStdString();
        EXPECT_EQ(all.depth(), 0);
        EXPECT_GE(all.steps, 40);
        if (!interlaced) EXPECT_EQ(all.steps, 40);

        CancelAfter cancel(3);
        const Saved cut = save(plane, options, {}, &cancel);
        EXPECT_FALSE(cut.ok);
        EXPECT_EQ(cut.error, QStringLiteral("Canceled by user"));
        EXPECT_EQ(cancel.steps, 3);
        EXPECT_EQ(cancel.depth(), 0);
        EXPECT_FALSE(cut.bytes.contains(QByteArray("IEND")));
        EXPECT_FALSE(libpng(cut.bytes).ok);

        // Cancelled before the first row.
        DS::ProgressData stopped;
        stopped.setStop(true);
        const Saved none = save(plane, options, {}, &stopped);
        EXPECT_FALSE(none.ok);
        EXPECT_EQ(none.error, QStringLiteral("Canceled by user"));
        EXPECT_EQ(stopped.depth(), 0);
    }
}

TEST(Png, WriterChunksAndOptions)
{
    const DS::PixelPlane rgba = testPlane(DS::ColorSpaceRGB, DS::TypeUInt8, 20, 10, true);
    // Colour type 6 with alpha kept, 2 without.
    EXPECT_EQ(chunksOf(save(rgba).bytes).front().data[9], char(6));
    const Saved opaque = save(rgba, [](FF::FileSaveOptionsPNG& o) { o.used = FF::BaseCaps(FF::CapProfile); });
    EXPECT_EQ(chunksOf(opaque.bytes).front().data[9], char(2));
    // Chunk order, tIME in UTC, the software text.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
    const std::vector<Chunk> chunks = chunksOf(save(rgba).bytes);
    QByteArrayList order;
    for (const Chunk& c : chunks) order << c.type;
    EXPECT_EQ(order.mid(0, 5), (QByteArrayList{"IHDR", "tIME", "tEXt", "pHYs", "iCCP"}));
    const QByteArray& t = chunks[1].data;
    const QDateTime written(QDate((uchar(t[0]) << 8) | uchar(t[1]), uchar(t[2]), uchar(t[3])),
                            QTime(uchar(t[4]), uchar(t[5]), uchar(t[6])), Qt::UTC);
    EXPECT_GE(written, before.addSecs(-1));
    EXPECT_LE(written, QDateTime::currentDateTimeUtc().addSecs(2));
    EXPECT_TRUE(chunks[2].data.startsWith(QByteArray("Software\0", 9)));
    // pHYs: 72 dpi by default, the document's resolution when it names all three values.
    EXPECT_EQ(chunks[3].data, be32(2835) + be32(2835) + QByteArray(1, '\1'));
    auto phys = [&](double x, double y, QVariant unit) {
        Nemro::Document::shared_ptr<MetaData> m(new MetaData());
        auto std = m->rwGetSection("STD");
        std->SetValue("XResolution", x);
        std->SetValue("YResolution", y);
        if (unit.isValid()) std->SetValue("ResolutionUnit", unit);
        for (const Chunk& c : chunksOf(save(rgba, {}, m).bytes))
            if (c.type == "pHYs") return c.data;
        return QByteArray();
    };
    EXPECT_EQ(phys(300, 300, 2), be32(11811) + be32(11811) + QByteArray(1, '\1'));
    EXPECT_EQ(phys(118.11, 118.11, 3), be32(11811) + be32(11811) + QByteArray(1, '\1'));
    EXPECT_EQ(phys(300, 300, QVariant()), be32(2835) + be32(2835) + QByteArray(1, '\1'));
    for (const Chunk& c : chunksOf(save(rgba, [](FF::FileSaveOptionsPNG& o) { o.resolution = false; }).bytes))
        EXPECT_NE(c.type, QByteArray("pHYs"));
    // The iCCP keyword: the registry's profile's name made a valid keyword.
    DS::PixelPlane named = rgba;
    DS::ProfilePtr profile = Nemro::CMM::cProfile::Create_sRGB();
    profile->SetTag(Nemro::CMM::icSigProfileDescriptionTag, QStringLiteral("  my\tprofile  with  spaces") + QString(100, QLatin1Char('x')));
    named.setProfile(profile);
    QByteArray keyword;
    for (const Chunk& c : chunksOf(save(named).bytes))
        if (c.type == "iCCP") keyword = c.data.left(c.data.indexOf('\0'));
    EXPECT_EQ(keyword, QByteArray("myprofile with spaces") + QByteArray(58, 'x'));
    EXPECT_EQ(FF::PngFileStruct::Keyword(QString()), QByteArray("P"));
    EXPECT_EQ(FF::PngFileStruct::Keyword(QStringLiteral("   ")), QByteArray("P"));
    // The compression level comes with the options.
    const DS::PixelPlane big = testPlane(DS::ColorSpaceRGB, DS::TypeUInt8, 200, 100, false);
    const Saved stored = save(big, [](FF::FileSaveOptionsPNG& o) { o.compression = 0; });
    const Saved packed = save(big, [](FF::FileSaveOptionsPNG& o) { o.compression = 9; });
    EXPECT_GT(stored.bytes.size(), packed.bytes.size());
    // Every IDAT but the last holds 8192 to 12287 bytes.
    const std::vector<Chunk> parts = chunksOf(stored.bytes);
    int idats = 0;
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].type == "IDAT") {
            ++idats;
            if (parts[i + 1].type == "IDAT") {
                EXPECT_GE(parts[i].data.size(), 8192);
                EXPECT_LE(parts[i].data.size(), 12287);
            }
        }
    EXPECT_GT(idats, 2);
    // A space the format does not store is refused with a message.
    const Saved cmyk = save(testPlane(DS::ColorSpaceCMYK, DS::TypeUInt8, 4, 4, false));
    EXPECT_FALSE(cmyk.ok);
    EXPECT_EQ(cmyk.error, QStringLiteral("Unsupported color space!"));
}

// The filter bytes of a written file: its IDAT data inflated, cut into rows of `rowBytes`
// (one list per interlace pass when `passRows` gives each pass's rows and row bytes).
std::vector<int> filterBytes(const QByteArray& png, const std::vector<std::pair<int, int>>& passRows)
{
    QByteArray data;
    for (const Chunk& c : chunksOf(png))
        if (c.type == "IDAT") data += c.data;
    QByteArray raw(1 << 20, '\0');
    uLongf n = uLongf(raw.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &n, reinterpret_cast<const Bytef*>(data.constData()),
                         uLong(data.size())),
              Z_OK);
    std::vector<int> filters;
    size_t at = 0;
    for (const auto& pass : passRows)
        for (int r = 0; r < pass.first; ++r) {
            filters.push_back(at < n ? (unsigned char)raw[int(at)] : -1);
            at += size_t(pass.second) + 1;
        }
    EXPECT_EQ(at, size_t(n));
    return filters;
}

// The filter of each row is the candidate of least entropy, the lower type on a tie; a first row
// (of the image or of an interlace pass) has no row above and takes None or Sub.
TEST(Png, WriterFilterChoice)
{
    auto gray = [](int w, int h, auto value) {
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceGray, false), DS::TypeUInt8, SizeT<int>(w, h));
        const DS::PixelFormat format(DS::ChannelSet::standardChannels(DS::ColorSpaceGray, false), DS::TypeUInt8);
        std::vector<unsigned char> row(static_cast<size_t>(w));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) row[size_t(x)] = (unsigned char)value(x, y);
            DS::setData(plane, RectT<int>(0, y, w, y + 1), row.data(), unsigned(w), format);
        }
        return plane;
    };
    auto opaque = [](FF::FileSaveOptionsPNG& o) { o.used = FF::BaseCaps(FF::CapProfile); };
    // All zero: every filter gives the same entropy, None is chosen.
    EXPECT_EQ(filterBytes(save(gray(16, 4, [](int, int) { return 0; }), opaque).bytes, {{4, 16}}),
              (std::vector<int>{0, 0, 0, 0}));
    // A ramp: Sub nearly flattens the first row (Up is not offered there); the rows repeat, so
    // Up flattens the others whole.
    EXPECT_EQ(filterBytes(save(gray(16, 3, [](int x, int) { return 5 * x; }), opaque).bytes, {{3, 16}}),
              (std::vector<int>{1, 2, 2}));
    // Scattered rows repeated: Up alone gives zeros.
    const auto scattered = [](int x, int) { return (x * 7919 + (x * x) % 17 * 31) & 0xFF; };
    const std::vector<int> repeated = filterBytes(save(gray(40, 4, scattered), opaque).bytes, {{4, 40}});
    ASSERT_EQ(repeated.size(), 4u);
    EXPECT_TRUE(repeated[0] == 0 || repeated[0] == 1) << repeated[0];
    EXPECT_EQ(std::vector<int>(repeated.begin() + 1, repeated.end()), (std::vector<int>{2, 2, 2}));
    // Interlaced: 1 x 1 writes the first pass only; in an 8 x 8 image the first row of every
    // pass is None or Sub and the second row of the last pass (the same as its first) is Up.
    auto interlaced = [&](FF::FileSaveOptionsPNG& o) {
        opaque(o);
        o.interlaced = true;
    };
    EXPECT_EQ(filterBytes(save(gray(1, 1, [](int, int) { return 9; }), interlaced).bytes, {{1, 1}}),
              (std::vector<int>{0}));
    const std::vector<std::pair<int, int>> passes = {{1, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 4}, {4, 4}, {4, 8}};
    const std::vector<int> adam7 = filterBytes(save(gray(8, 8, scattered), interlaced).bytes, passes);
    ASSERT_EQ(adam7.size(), 15u);
    size_t first = 0;
    for (const auto& pass : passes) {
        EXPECT_TRUE(adam7[first] == 0 || adam7[first] == 1) << first;
        first += size_t(pass.first);
    }
    EXPECT_EQ(adam7[12], 2);
}

TEST(Png, FormatIdentity)
{
    FF::FileFormatPNG format;
    EXPECT_EQ(format.GetExtension(), QByteArray("png"));
    EXPECT_EQ(format.GetFormatId(), 2);
    EXPECT_EQ(format.GetBaseCaps(), FF::BaseCaps(FF::CapSave | FF::CapAlpha | FF::CapProfile));
    EXPECT_EQ(format.TrueChannelType(DS::TypeFloat), DS::TypeUInt8);
    EXPECT_EQ(format.TrueChannelType(DS::TypeUInt16), DS::TypeUInt16);
    EXPECT_EQ(format.TrueColorSpace(DS::ColorSpaceCMYK), DS::ColorSpaceRGB);
    EXPECT_EQ(format.TrueColorSpace(DS::ColorSpaceLab), DS::ColorSpaceRGB);
    EXPECT_EQ(format.TrueChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceGray, false)),
              DS::ChannelSet::standardChannels(DS::ColorSpaceGray, true));
}

// Rows expanded as they load (palettes of 1 to 8 bits with and without alpha, a palette shorter
// than its indexes, grey of 1 to 4 bits, grey and RGB keys of 8 and 16 bits) go into the plane in
// bands of tile rows: the plane and the thumbnail of the row by row path, and libpng's decode,
// at widths 1, 63, 64, 65 and large, heights within one band and across several.
TEST(Png, ExpandedRowBandsLoadAsRowByRow)
{
    struct Kind {
        int type, depth, channels;
        int entries;  // palette entries (0: none)
        int alphas;   // tRNS entries of a palette; a key for grey and RGB when 1
    };
    const std::vector<Kind> kinds = {{3, 8, 1, 256, 0},  {3, 8, 1, 200, 90}, {3, 4, 1, 16, 16}, {3, 2, 1, 3, 2},
                                     {3, 1, 1, 2, 0},    {0, 1, 1, 0, 0},    {0, 2, 1, 0, 0},   {0, 4, 1, 0, 0},
                                     {0, 8, 1, 0, 1},    {0, 16, 1, 0, 1},   {2, 8, 3, 0, 1},   {2, 16, 3, 0, 1}};
    const unsigned sizes[][2] = {{1, 1}, {63, 7}, {64, 64}, {65, 65}, {1, 130}, {1201, 150}};
    unsigned seed = 5;
    for (const Kind& k : kinds)
        for (const auto& size : sizes) {
            const unsigned w = size[0], h = size[1];
            SCOPED_TRACE(::testing::Message() << "type " << k.type << " depth " << k.depth << " entries " << k.entries
                                              << " alphas " << k.alphas << " " << w << " x " << h);
            const int rowBytes = int((w * unsigned(k.channels * k.depth) + 7) / 8);
            QByteArray rows;
            for (unsigned y = 0; y < h; ++y) {
                rows.append(char(y % 5));
                for (int i = 0; i < rowBytes; ++i) {
                    seed = seed * 1103515245u + 12345u;
                    // Runs of zero bytes (flat tiles, and the key's samples) among scattered ones.
                    rows.append((y / 16) % 3 == 0 ? '\0' : char((seed >> 16) % 3 == 0 ? (seed >> 8) : (seed >> 20) % 4));
                }
            }
            std::vector<Chunk> extra;
            if (k.type == 3) {
                QByteArray plte, trns;
                for (int i = 0; i < k.entries; ++i) plte.append(char(i * 5)).append(char(255 - i)).append(char(i * 7));
                for (int i = 0; i < k.alphas; ++i) trns.append(char(255 - i * 3));
                extra.push_back({"PLTE", plte});
                if (k.alphas) extra.push_back({"tRNS", trns});
            } else if (k.alphas) {
                // The key: the sample value 0, or 1 in the 16-bit files (whose bytes are mostly
                // small), in every channel.
                const char low = k.depth == 16 ? 1 : 0;
                QByteArray key;
                for (int c = 0; c < k.channels; ++c) key.append('\0').append(low);
                extra.push_back({"tRNS", key});
            }
            const QByteArray file = handMade(ihdr(w, h, k.depth, k.type), rows, extra);
            Loaded loaded[2];
            QImage thumbnails[2];
            for (int bands : {0, 1}) {
                FF::formatPathOptions.change([&](FF::FormatPathOptions& o) { o.pngExpandedRowBands = bands != 0; });
                loaded[bands] = load(file);
                FF::FileFormatPNG format;
                QByteArray copy = file;
                QBuffer device(&copy);
                DS::PixelPlane plane;
                DS::ProfilePtr profile;
                Nemro::Document::shared_ptr<MetaData> metadata(new MetaData());
                EXPECT_TRUE(format.LoadPlane(&device, plane, profile, metadata, &thumbnails[bands], nullptr));
                FF::formatPathOptions.set({});
            }
            ASSERT_TRUE(loaded[1].ok) << loaded[1].error.toStdString();
            ASSERT_TRUE(loaded[0].ok) << loaded[0].error.toStdString();
            EXPECT_TRUE(sameAsLibpng(loaded[1].plane, libpng(file)));
            int colours[2] = {};
            EXPECT_EQ(loaded[1].plane.colorChannelType(), loaded[0].plane.colorChannelType());
            EXPECT_TRUE(samplesOf(loaded[1].plane, colours[1]) == samplesOf(loaded[0].plane, colours[0]));
            EXPECT_EQ(colours[1], colours[0]);
            EXPECT_FALSE(thumbnails[1].isNull());
            EXPECT_TRUE(thumbnails[1] == thumbnails[0]);
        }
}

}  // namespace PngTestLocal
