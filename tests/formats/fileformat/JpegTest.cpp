// The JPEG format against the outside tools: files made by cjpeg, ImageMagick and exiftool load
// with djpeg's pixels and exiftool's metadata; what we write decodes in djpeg and reads in
// exiftool and ImageMagick; damaged files are refused without a crash.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cmm/Profile.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/DataNode.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileFormatJpeg.h"
#include "formats/FileSaveOptions.h"
#include "formats/JpegFileStruct.h"
#include "shell/NemroApplication.h"
#include "formats/PathOptions.h"
#include "formats/TagsFileStruct.h"

namespace JpegTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Document::MetaData;

namespace {

QByteArray run(const QString& program, const QStringList& args, const QByteArray& input = QByteArray(),
               int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(20000)) return QByteArray();
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (exitCode) *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

// A PNM image: the header's size and channel count, then the samples.
struct Pnm {
    int width = 0, height = 0, channels = 0;
    QByteArray samples;
};

Pnm parsePnm(const QByteArray& data)
{
    Pnm pnm;
    int pos = 0;
    auto token = [&]() {
        while (pos < data.size() && (std::isspace((unsigned char)data[pos]) || data[pos] == '#')) {
            if (data[pos] == '#')
                while (pos < data.size() && data[pos] != '\n') ++pos;
            else
                ++pos;
        }
        int start = pos;
        while (pos < data.size() && !std::isspace((unsigned char)data[pos])) ++pos;
        return data.mid(start, pos - start);
    };
    const QByteArray magic = token();
    pnm.channels = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
    pnm.width = token().toInt();
    pnm.height = token().toInt();
    token();
    ++pos;
    pnm.samples = data.mid(pos);
    return pnm;
}

QByteArray makePpm(int w, int h, int channels, unsigned seed)
{
    QByteArray out = QByteArray(channels == 3 ? "P6\n" : "P5\n") + QByteArray::number(w) + " " + QByteArray::number(h) +
                     "\n255\n";
    unsigned s = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                s = s * 1103515245u + 12345u;
                // Smooth ramps with some noise: something JPEG neither flattens nor explodes.
                const int v = (x * 255 / std::max(1, w - 1) * (c + 1) / 3 + y * 255 / std::max(1, h - 1) / 2 +
                               int((s >> 16) % 24)) % 256;
                out.append(char(v));
            }
    return out;
}

QByteArray planeBytes(const DS::PixelPlane& plane, DS::ColorSpace space)
{
    const DS::PixelFormat format(DS::ChannelSet::standardChannels(space, false), DS::TypeUInt8);
    QByteArray out(plane.width() * plane.height() * format.pixelSize(), 0);
    DS::getData(plane, plane.bounds(), out.data(), unsigned(plane.width() * format.pixelSize()), format);
    return out;
}

DS::PixelPlane planeFrom(const QByteArray& samples, int w, int h, DS::ColorSpace space)
{
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(space, false), DS::TypeUInt8, SizeT<int>(w, h));
    const DS::PixelFormat format(DS::ChannelSet::standardChannels(space, false), DS::TypeUInt8);
    DS::setData(plane, plane.bounds(), samples.constData(), unsigned(w * format.pixelSize()), format);
    return plane;
}

double psnr(const QByteArray& a, const QByteArray& b);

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

struct Loaded {
    bool ok = false;
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<MetaData> metadata;
    QString error;
    QStringList warnings;
};

Loaded load(const QByteArray& bytes, QImage* preview = nullptr)
{
    FF::FileFormatJpeg format;
    Loaded l;
    l.metadata = Nemro::Document::shared_ptr<MetaData>(new MetaData());
    QByteArray copy = bytes;
    QBuffer device(&copy);
    l.ok = format.LoadPlane(&device, l.plane, l.profile, l.metadata, preview, nullptr);
    l.error = format.LastError();
    l.warnings = format.Warnings();
    return l;
}

QVariant metaValue(const Loaded& l, const char* section, const char* name)
{
    const auto& s = l.metadata->GetSection(section);
    return s ? s->GetValue(name) : QVariant();
}

// The segments of a JPEG stream before its first scan: marker and whole segment bytes.
std::vector<std::pair<int, QByteArray>> segments(const QByteArray& jpeg, QByteArray* rest)
{
    std::vector<std::pair<int, QByteArray>> out;
    int pos = 2;
    while (pos + 4 <= jpeg.size()) {
        const int marker = (unsigned char)jpeg[pos + 1];
        const int length = ((unsigned char)jpeg[pos + 2] << 8) | (unsigned char)jpeg[pos + 3];
        if (marker == 0xDA) break;
        out.emplace_back(marker, jpeg.mid(pos, length + 2));
        pos += length + 2;
    }
    if (rest) *rest = jpeg.mid(pos);
    return out;
}

QByteArray assemble(const std::vector<std::pair<int, QByteArray>>& segs, const QByteArray& rest)
{
    QByteArray out("\xFF\xD8", 2);
    for (const auto& s : segs) out += s.second;
    return out + rest;
}

QByteArray segment(int marker, const QByteArray& payload)
{
    QByteArray s;
    s.append(char(0xFF)).append(char(marker));
    const int n = payload.size() + 2;
    s.append(char(n >> 8)).append(char(n & 0xFF));
    return s + payload;
}

// Inserts segments right after SOI.
QByteArray withSegments(const QByteArray& jpeg, const QByteArray& extra)
{
    return jpeg.left(2) + extra + jpeg.mid(2);
}

class JpegFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray cjpeg(const QByteArray& pnm, const QStringList& args)
    {
        return run("cjpeg", args, pnm);
    }
    Pnm djpeg(const QByteArray& jpeg, const QStringList& args = {})
    {
        writeFile(path("d.jpg"), jpeg);
        return parsePnm(run("djpeg", args + QStringList{"-pnm", path("d.jpg")}));
    }
    QByteArray exiftool(const QByteArray& jpeg, const QStringList& args)
    {
        writeFile(path("e.jpg"), jpeg);
        int rc = -1;
        run("exiftool", QStringList{"-q", "-overwrite_original"} + args + QStringList{path("e.jpg")}, {}, &rc);
        EXPECT_EQ(rc, 0);
        return readFile(path("e.jpg"));
    }
};

}  // namespace

// Every way cjpeg stores a picture decodes to exactly what djpeg gives, at sizes around the
// 64-pixel tile and the 8/16-pixel MCU edges.
TEST_F(JpegFiles, DecodesLikeDjpeg)
{
    struct Case {
        const char* name;
        QStringList args;
        bool gray;
    };
    const std::vector<Case> cases = {
        {"baseline 4:2:0", {"-quality", "85"}, false},
        {"4:4:4", {"-sample", "1x1"}, false},
        {"4:2:2", {"-sample", "2x1"}, false},
        {"4:4:0", {"-sample", "1x2"}, false},
        {"4:1:1", {"-sample", "4x1"}, false},
        {"progressive", {"-progressive"}, false},
        {"restart markers", {"-restart", "1"}, false},
        {"restart every block row", {"-restart", "1B", "-sample", "2x2"}, false},
        {"optimised", {"-optimize"}, false},
        {"grey", {"-grayscale"}, false},
        {"grey input", {}, true},
        {"arithmetic", {"-arithmetic"}, false},
    };
    const std::vector<SizeT<int>> sizes = {{1, 1}, {63, 65}, {64, 64}, {65, 63}, {130, 17}, {17, 130}};
    for (const Case& c : cases) {
        for (const SizeT<int>& s : sizes) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(s.width) + "x" + std::to_string(s.height));
            const QByteArray jpeg = cjpeg(makePpm(s.width, s.height, c.gray ? 1 : 3, 7), c.args);
            ASSERT_FALSE(jpeg.isEmpty());
            const Pnm ref = djpeg(jpeg);
            const Loaded l = load(jpeg);
            ASSERT_TRUE(l.ok) << l.error.toStdString();
            ASSERT_EQ(l.plane.width(), ref.width);
            ASSERT_EQ(l.plane.height(), ref.height);
            const DS::ColorSpace space = ref.channels == 1 ? DS::ColorSpaceGray : DS::ColorSpaceRGB;
            EXPECT_EQ(l.plane.channelSet(DS::FilterAll), DS::ChannelSet::standardChannels(space, true));
            EXPECT_EQ(planeBytes(l.plane, space), ref.samples);
            unsigned char alpha = 0;
            EXPECT_TRUE(l.plane.channelReadOnly(DS::Alpha)->isMonotone(&alpha));
            EXPECT_EQ(alpha, 255);
        }
    }
}

// Large images (their bands go into the plane while the next band is decoded) decode to djpeg's
// pixels too, and one cut short while its bands are still being written is completed as djpeg
// completes it, with the library's warning.
TEST_F(JpegFiles, LargeImagesDecodeLikeDjpeg)
{
    struct Case {
        const char* name;
        QStringList args;
        int width, height;
    };
    const std::vector<Case> cases = {
        {"baseline 4:2:0", {"-quality", "85"}, 1030, 1100},
        {"4:4:4", {"-sample", "1x1"}, 700, 513},
        {"progressive", {"-progressive"}, 1201, 1000},
        {"grey", {"-grayscale"}, 1500, 799},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = cjpeg(makePpm(c.width, c.height, 3, 11), c.args);
        ASSERT_FALSE(jpeg.isEmpty());
        const Pnm ref = djpeg(jpeg);
        const Loaded l = load(jpeg);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        ASSERT_EQ(l.plane.width(), c.width);
        ASSERT_EQ(l.plane.height(), c.height);
        EXPECT_EQ(planeBytes(l.plane, ref.channels == 1 ? DS::ColorSpaceGray : DS::ColorSpaceRGB), ref.samples);
        const QByteArray shortened = jpeg.left(jpeg.size() * 3 / 4);
        const Loaded cut = load(shortened);
        ASSERT_TRUE(cut.ok) << cut.error.toStdString();
        EXPECT_EQ(planeBytes(cut.plane, ref.channels == 1 ? DS::ColorSpaceGray : DS::ColorSpaceRGB),
                  djpeg(shortened).samples);
        EXPECT_TRUE(cut.warnings.contains(QStringLiteral("Corrupt JPEG data: premature end of data segment")))
            << cut.warnings.join('|').toStdString();
    }
}

// A picture whose left part is one colour (flat tiles once decoded) and the rest noise of every
// value (the conversion's clamps at both ends).
QByteArray flatAndNoisePpm(int w, int h, unsigned seed)
{
    QByteArray out = "P6\n" + QByteArray::number(w) + " " + QByteArray::number(h) + "\n255\n";
    unsigned s = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char flat[3] = {char(200), char(30), char(90)};
            for (int c = 0; c < 3; ++c) {
                s = s * 1103515245u + 12345u;
                out.append(x < 130 ? flat[c] : char(s >> 24));
            }
        }
    return out;
}

// Whether each tile of the colour channels holds one value, in tile order.
std::vector<bool> flatTiles(const DS::PixelPlane& plane)
{
    std::vector<bool> flat;
    for (DS::Channel id : {DS::Red, DS::Green, DS::Blue}) {
        const DS::DataChannel* ch = plane.channelReadOnly(id);
        for (int n = 0; ch && n < ch->tileCount(); ++n) flat.push_back(ch->isTileMonotone(n));
    }
    return flat;
}

Loaded loadThroughRgbRows(const QByteArray& bytes)
{
    FF::formatPathOptions.change([](FF::FormatPathOptions& o) { o.rawYccJpeg = false; });
    Loaded l = load(bytes);
    FF::formatPathOptions.set({});
    return l;
}

// The plane a load gives equals the one the library's RGB rows give (the reference path), flat
// tiles and what the edge tiles hold beyond the image (a plane grown in place keeps it) included;
// with `ref` (djpeg's pixels), equals those too. A file cut short fares as it does there.
void expectLikeRgbRows(const QByteArray& jpeg, const SizeT<int>& s, DS::ColorSpace space, const Pnm* ref)
{
    const Loaded raw = load(jpeg);
    ASSERT_TRUE(raw.ok) << raw.error.toStdString();
    ASSERT_EQ(raw.plane.width(), s.width);
    ASSERT_EQ(raw.plane.height(), s.height);
    EXPECT_EQ(raw.plane.channelSet(DS::FilterAll), DS::ChannelSet::standardChannels(space, true));
    if (ref) {
        EXPECT_TRUE(planeBytes(raw.plane, space) == ref->samples);
    }
    const Loaded rows = loadThroughRgbRows(jpeg);
    ASSERT_TRUE(rows.ok);
    EXPECT_TRUE(planeBytes(raw.plane, space) == planeBytes(rows.plane, space));
    const std::vector<bool> flat = flatTiles(raw.plane);
    EXPECT_TRUE(flat == flatTiles(rows.plane));
    DS::PixelPlane grownRaw = raw.plane, grownRows = rows.plane;
    const SizeT<int> grown((s.width + 63) / 64 * 64, (s.height + 63) / 64 * 64);
    grownRaw.resize(grown, true);
    grownRows.resize(grown, true);
    EXPECT_TRUE(planeBytes(grownRaw, space) == planeBytes(grownRows, space));
    if (space == DS::ColorSpaceRGB && s.width >= 130 && s.height >= 64) {
        EXPECT_TRUE(flat.front());
    }
    unsigned char alpha = 0;
    EXPECT_TRUE(raw.plane.channelReadOnly(DS::Alpha)->isMonotone(&alpha));
    EXPECT_EQ(alpha, 255);
    if (jpeg.size() > 1000) {
        const QByteArray cut = jpeg.left(jpeg.size() * 3 / 4);
        const Loaded a = load(cut), b = loadThroughRgbRows(cut);
        EXPECT_EQ(a.ok, b.ok);
        EXPECT_EQ(a.error, b.error);
        if (a.ok && b.ok) {
            EXPECT_TRUE(planeBytes(a.plane, space) == planeBytes(b.plane, space));
        }
    }
}

// YCbCr with full-resolution chroma, or chroma halved both ways (4:2:0), goes through the
// library's raw planes, turned into RGB (the halved chroma doubled as the library does it) while
// the bands go into the tiles: the pixels are djpeg's and the plane is the one the library's RGB
// rows give, at sizes around the block, MCU and tile edges, on the helper thread and without it,
// in every coding.
TEST_F(JpegFiles, RawPlanesGiveTheLibrarysRgbRows)
{
    struct Coding {
        const char* name;
        QStringList args;
    };
    const std::vector<Coding> codings = {
        {"baseline q100", {"-quality", "100"}},
        {"baseline q75", {"-quality", "75"}},
        {"progressive", {"-progressive", "-quality", "95"}},
        {"restart markers", {"-restart", "1"}},
        {"arithmetic", {"-arithmetic", "-quality", "90"}},
        {"optimised", {"-optimize", "-quality", "60"}},
    };
    const std::vector<SizeT<int>> sizes = {{1, 1},    {7, 9},     {8, 8},     {63, 65},  {64, 64},
                                           {65, 63},  {64, 128},  {129, 130}, {200, 1}, {1, 200}};
    for (const char* sampling : {"1x1", "2x2"})
        for (const Coding& c : codings) {
            std::vector<SizeT<int>> all = sizes;
            // 3 MiB of rows: several bands, written on the helper thread.
            all.push_back(c.name[0] == 'b' || c.name[0] == 'p' ? SizeT<int>(1030, 1001) : SizeT<int>(700, 513));
            for (const SizeT<int>& s : all) {
                SCOPED_TRACE(std::string(sampling) + " " + c.name + " " + std::to_string(s.width) + "x" +
                             std::to_string(s.height));
                const unsigned seed = unsigned(s.width * 31 + s.height);
                const QByteArray jpeg =
                    cjpeg(flatAndNoisePpm(s.width, s.height, seed), QStringList{"-sample", sampling} + c.args);
                ASSERT_FALSE(jpeg.isEmpty());
                const Pnm ref = djpeg(jpeg);
                expectLikeRgbRows(jpeg, s, DS::ColorSpaceRGB, &ref);
            }
        }
}

// Every sampling and colour space at the sizes where the blocks, the MCUs (8 or 16 pixels) and
// the tiles (64) end, and wide, narrow and large images, loads as the library's RGB rows give it
// (and as djpeg's pixels, or ImageMagick's for CMYK).
TEST_F(JpegFiles, RawPlanesOfEverySampling)
{
    struct Sampling {
        const char* name;
        QStringList args;  // cjpeg's, or ImageMagick's for CMYK
        bool cmyk;
    };
    const std::vector<Sampling> samplings = {
        {"4:2:0", {"-sample", "2x2"}, false}, {"4:2:2", {"-sample", "2x1"}, false},
        {"4:4:4", {"-sample", "1x1"}, false}, {"4:4:0", {"-sample", "1x2"}, false},
        {"grey", {"-grayscale"}, false},      {"CMYK", {"-colorspace", "CMYK", "-quality", "92"}, true},
    };
    std::vector<SizeT<int>> sizes;
    for (int n : {1, 7, 8, 9, 15, 16, 17, 63, 64, 65}) {
        sizes.push_back({n, n});
        sizes.push_back({n, 65});
        sizes.push_back({65, n});
    }
    sizes.push_back({1000, 3});
    sizes.push_back({3, 1000});
    sizes.push_back({5, 130});  // chroma three samples wide, the narrowest the smoothing takes
    sizes.push_back({300, 200});  // several bands, without the helper thread
    sizes.push_back({1030, 1100});  // several bands on the helper thread
    for (const Sampling& m : samplings)
        for (const SizeT<int>& s : sizes) {
            SCOPED_TRACE(std::string(m.name) + " " + std::to_string(s.width) + "x" + std::to_string(s.height));
            const QByteArray ppm = flatAndNoisePpm(s.width, s.height, unsigned(s.width * 7 + s.height));
            if (m.cmyk) {
                writeFile(path("src.ppm"), ppm);
                int rc = -1;
                run("convert", QStringList{path("src.ppm")} + m.args + QStringList{path("cmyk.jpg")}, {}, &rc);
                ASSERT_EQ(rc, 0);
                expectLikeRgbRows(readFile(path("cmyk.jpg")), s, DS::ColorSpaceCMYK, nullptr);
                continue;
            }
            const QByteArray jpeg = cjpeg(ppm, m.args);
            ASSERT_FALSE(jpeg.isEmpty());
            const Pnm ref = djpeg(jpeg);
            expectLikeRgbRows(jpeg, s, ref.channels == 1 ? DS::ColorSpaceGray : DS::ColorSpaceRGB, &ref);
        }
}

// Reduced decoding in the DCT domain gives djpeg's -scale output exactly.
TEST_F(JpegFiles, ScaledDecodingMatchesDjpeg)
{
    const QByteArray jpeg = cjpeg(makePpm(203, 97, 3, 3), {"-quality", "90"});
    for (int scale : {1, 2, 4, 8}) {
        SCOPED_TRACE(scale);
        const Pnm ref = djpeg(jpeg, {"-scale", QString("1/%1").arg(scale)});
        QByteArray copy = jpeg;
        QBuffer device(&copy);
        device.open(QIODevice::ReadOnly);
        FF::JpegFileStruct s(&device, false);
        ASSERT_EQ(s.ReadHeader(true, false), JPEG_HEADER_OK);
        DS::PixelPlane plane;
        s.ReadScaledImage(plane, unsigned(scale), false, 1, nullptr);
        ASSERT_EQ(plane.width(), ref.width);
        ASSERT_EQ(plane.height(), ref.height);
        EXPECT_EQ(planeBytes(plane, DS::ColorSpaceRGB), ref.samples);
    }
    // The format's own thumbnail takes the reduction that still reaches the size asked for.
    EXPECT_EQ(FF::FileFormatJpeg::ScaleFor(4000, 3000, 512), 4u);
    EXPECT_EQ(FF::FileFormatJpeg::ScaleFor(4000, 3000, 160), 8u);
    EXPECT_EQ(FF::FileFormatJpeg::ScaleFor(1000, 800, 512), 1u);
    FF::FileFormatJpeg format;
    QByteArray copy = jpeg;
    QBuffer device(&copy);
    QImage thumb;
    ASSERT_TRUE(format.LoadThumbnail(&device, thumb, 50, nullptr));
    EXPECT_EQ(thumb.width(), 50);
}

// CMYK written by ImageMagick (Adobe marker, inverted samples) loads with the values
// ImageMagick reads back; without the Adobe marker the stored samples are taken as they are.
TEST_F(JpegFiles, CmykWithAndWithoutAdobeMarker)
{
    writeFile(path("src.ppm"), makePpm(70, 66, 3, 5));
    int rc = -1;
    run("convert", {path("src.ppm"), "-colorspace", "CMYK", "-quality", "92", path("cmyk.jpg")}, {}, &rc);
    ASSERT_EQ(rc, 0);
    const QByteArray jpeg = readFile(path("cmyk.jpg"));
    const QByteArray ref = run("convert", {path("cmyk.jpg"), "-depth", "8", "cmyk:-"});
    ASSERT_EQ(ref.size(), 70 * 66 * 4);
    const Loaded l = load(jpeg);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(l.plane.channelSet(DS::FilterColor), DS::ChannelSet::standardChannels(DS::ColorSpaceCMYK, false));
    EXPECT_EQ(planeBytes(l.plane, DS::ColorSpaceCMYK), ref);

    // Without an Adobe marker the stored samples are the values (written here by libjpeg itself).
    QByteArray cmyk;
    for (int i = 0; i < 70 * 66; ++i) cmyk += QByteArray(1, char(i % 251)) + char(40) + char(200) + char((i / 70) * 3);
    QByteArray plainJpeg;
    {
        QBuffer sink(&plainJpeg);
        sink.open(QIODevice::WriteOnly);
        FF::JpegFileStruct c(&sink);
        c.compressor->image_width = 70;
        c.compressor->image_height = 66;
        c.compressor->input_components = 4;
        c.compressor->in_color_space = JCS_CMYK;
        c.SetDefaults();
        c.SetQuality(100);
        c.compressor->write_Adobe_marker = FALSE;
        c.StartCompress(1);
        for (int y = 0; y < 66; ++y) {
            unsigned char* rows[1] = {reinterpret_cast<unsigned char*>(cmyk.data()) + y * 70 * 4};
            c.WriteScanlines(rows, 1);
        }
        c.FinishCompress();
    }
    const auto plainSegments = segments(plainJpeg, nullptr);
    EXPECT_TRUE(std::none_of(plainSegments.begin(), plainSegments.end(), [](const auto& s) { return s.first == 0xEE; }));
    const Loaded plain = load(plainJpeg);
    ASSERT_TRUE(plain.ok) << plain.error.toStdString();
    EXPECT_GT(psnr(planeBytes(plain.plane, DS::ColorSpaceCMYK), cmyk), 40.0);
}

// EXIF, XMP, IPTC and comments written by exiftool reach the document's metadata; EXIF
// orientation 6 turns the plane upright.
TEST_F(JpegFiles, MetadataFromExiftool)
{
    const QByteArray src = cjpeg(makePpm(80, 40, 3, 9), {"-quality", "95", "-sample", "1x1"});
    const QByteArray jpeg =
        exiftool(src, {"-EXIF:Make=Acme", "-EXIF:Model=Box 1", "-EXIF:Artist=Ann", "-EXIF:Copyright=(c) Ann",
                       "-EXIF:Orientation#=6", "-EXIF:XResolution=300", "-EXIF:YResolution=300",
                       "-EXIF:ResolutionUnit=inches", "-XMP-dc:Title=Hello", "-IPTC:Keywords=one",
                       "-IPTC:Keywords=two", "-Comment=caf\xc3\xa9"});
    const Loaded l = load(jpeg);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(metaValue(l, "STD", "Make").toString(), "Acme");
    EXPECT_EQ(metaValue(l, "STD", "Model").toString(), "Box 1");
    EXPECT_EQ(metaValue(l, "STD", "Author").toString(), "Ann");
    EXPECT_EQ(metaValue(l, "STD", "Copyright").toString(), "(c) Ann");
    EXPECT_EQ(metaValue(l, "STD", "XResolution").toDouble(), 300.0);
    EXPECT_EQ(metaValue(l, "STD", "Width").toUInt(), 80u);
    EXPECT_EQ(metaValue(l, "STD", "Height").toUInt(), 40u);
    EXPECT_EQ(metaValue(l, "TMP/FileHints", "FileFormat").toString(), "JPEG");
    EXPECT_EQ(metaValue(l, "TMP/TEXT", "0").toString(), QString::fromUtf8("caf\xc3\xa9"));
    writeFile(path("m.jpg"), jpeg);
    EXPECT_EQ(metaValue(l, "XMP", "XMLPacket").toByteArray(), run("exiftool", {"-b", "-XMP", path("m.jpg")}));
    EXPECT_EQ(metaValue(l, "IPTC", "Keywords").toStringList(), (QStringList{"one", "two"}));
    // Upright: stored 80 x 40 turned a quarter clockwise.
    ASSERT_EQ(l.plane.width(), 40);
    ASSERT_EQ(l.plane.height(), 80);
    const Pnm ref = djpeg(jpeg);
    const QByteArray got = planeBytes(l.plane, DS::ColorSpaceRGB);
    for (int oy = 0; oy < 80; oy += 7)
        for (int ox = 0; ox < 40; ox += 3) {
            const int sx = oy, sy = 40 - 1 - ox;
            ASSERT_EQ(got.mid((oy * 40 + ox) * 3, 3), ref.samples.mid((sy * 80 + sx) * 3, 3)) << ox << "," << oy;
        }
    FF::FileFormatJpeg format;
    QByteArray copy = jpeg;
    QBuffer device(&copy);
    FF::ImageInfoStruct info;
    ASSERT_TRUE(format.GetImageInfo(&device, info));
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 80);
    EXPECT_EQ(info.colorSpace, DS::ColorSpaceRGB);
}

// A comment that is not UTF-8 reads as Latin-1; an IPTC block after another image resource in
// the Photoshop segment is found.
TEST_F(JpegFiles, CommentsAndIptcAfterOtherResources)
{
    const QByteArray src = cjpeg(makePpm(8, 8, 3, 1), {});
    QByteArray records("\x1c\x02\x19\x00\x03kw1", 8);
    QByteArray app13("Photoshop 3.0", 14);
    app13 += QByteArray("8BIM\x03\xed\x00\x00\x00\x00\x00\x03xyz\x00", 16);
    app13 += QByteArray("8BIM\x04\x04\x00\x00", 8);
    app13 += QByteArray("\x00\x00\x00\x08", 4) + records;
    const QByteArray jpeg = withSegments(src, segment(0xFE, QByteArray("\xe9t\xe9", 3)) + segment(0xED, app13));
    const Loaded l = load(jpeg);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(metaValue(l, "TMP/TEXT", "0").toString(), QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
    EXPECT_EQ(metaValue(l, "IPTC", "Keywords").toString(), "kw1");
    writeFile(path("i.jpg"), jpeg);
    EXPECT_EQ(run("exiftool", {"-s3", "-IPTC:Keywords", path("i.jpg")}).trimmed(), "kw1");
}

// Many comment segments (each a metadata node of a name of its own) are read with a few name
// comparisons each; a search of all before each one made about n * n / 2.
TEST_F(JpegFiles, ManyCommentsAreReadInTimeLinearInTheirNumber)
{
    const QByteArray src = cjpeg(makePpm(8, 8, 3, 1), {});
    const int n = 30000;
    QByteArray comments;
    for (int i = 0; i < n; ++i) comments += segment(0xFE, i % 2 ? QByteArray() : QByteArray::number(i));
    const QByteArray jpeg = withSegments(src, comments);
    const std::uint64_t before = FF::PContainerNode::NodesCompared();
    const Loaded l = load(jpeg);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_LT(FF::PContainerNode::NodesCompared() - before, 8ull * n);
    EXPECT_EQ(metaValue(l, "TMP/TEXT", "0").toString(), "0");
    EXPECT_EQ(metaValue(l, "TMP/TEXT", "29998").toString(), "29998");
}

// Comments are charged to a budget of 16 MB (their bytes and 512 for each one's node): of
// 300,000 empty ones (1.2 MB of file, which took about 150 MB kept) the first 32,768 are kept,
// the rest counted and named in a warning; djpeg decodes the file to the same pixels.
TEST_F(JpegFiles, CommentsPastTheirBudgetAreLeftOutWithAWarning)
{
    const QByteArray src = cjpeg(makePpm(8, 8, 3, 1), {});
    const int n = 300000;
    const QByteArray jpeg = withSegments(src, segment(0xFE, QByteArray()).repeated(n));
    const Loaded l = load(jpeg);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const auto& text = l.metadata->GetSection("TMP/TEXT");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Entries().size(), 32768u);
    EXPECT_TRUE(text->IsExistValue("32767"));
    EXPECT_FALSE(text->IsExistValue("32768"));
    EXPECT_EQ(l.warnings, QStringList{"Comments past the first 32768 were left out (267232 more)"});
    EXPECT_EQ(planeBytes(l.plane, DS::ColorSpaceRGB), djpeg(jpeg).samples);
}

// An allocation that fails is told as "Not enough memory", not as an unknown exception, by the
// guard every format's slots run in (the file tool's road: QuorvaneFile.AnImageLargerThanTheMemory...).
TEST_F(JpegFiles, AllocationFailuresSayNotEnoughMemory)
{
    QString error;
    EXPECT_FALSE(FF::GuardFormatOperation("test", error, []() -> bool { throw std::bad_alloc(); }));
    EXPECT_EQ(error, QStringLiteral("Not enough memory"));
    EXPECT_FALSE(FF::GuardFormatOperation("test", error, []() -> bool { throw std::runtime_error("x"); }));
    EXPECT_EQ(error, QStringLiteral("Unknown exception"));

}

// Extended XMP (exiftool writes a packet too large for one segment as the standard packet and
// extension segments) is not read, and the load says so.
TEST_F(JpegFiles, ExtendedXmpLeftOutIsNamed)
{
    const QByteArray src = cjpeg(makePpm(8, 8, 3, 1), {});
    const QByteArray large = exiftool(src, {"-XMP-dc:Description=" + QString(70000, QLatin1Char('d')), "-XMP-dc:Title=T"});
    ASSERT_TRUE(large.contains("http://ns.adobe.com/xmp/extension/"));
    const Loaded l = load(large);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(l.warnings, QStringList{"The extended XMP data were left out"});
    const Loaded small = load(exiftool(src, {"-XMP-dc:Title=T"}));
    ASSERT_TRUE(small.ok);
    EXPECT_EQ(small.warnings, QStringList());
}

namespace {

// The JPEG stream with its scan `index` (0 the first: the SOS segment and its data up to the
// next marker) repeated so that it is there `times` times.
QByteArray withScanRepeated(const QByteArray& jpeg, int index, int times)
{
    int found = -1, start = -1, end = -1;
    for (int i = 0; i + 1 < jpeg.size(); ++i) {
        if (uchar(jpeg[i]) != 0xFF) continue;
        const uchar m = uchar(jpeg[i + 1]);
        if (start >= 0 && i > start + 4 && m != 0x00 && !(m >= 0xD0 && m <= 0xD7)) {
            end = i;
            break;
        }
        if (m == 0xDA && ++found == index) start = i;
    }
    if (start < 0 || end < 0) return {};
    const QByteArray scan = jpeg.mid(start, end - start);
    return jpeg.left(end) + scan.repeated(times - 1) + jpeg.mid(end);
}

int scanCount(const QByteArray& jpeg)
{
    int sos = 0;
    for (int i = 0; i + 1 < jpeg.size(); ++i)
        if (uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) == 0xDA) ++sos;
    return sos;
}

}  // namespace

// The scans of a frame are bounded by what the file's data can back, not only by their number:
// a flat 8192 x 8192 progressive file (cjpeg, four scans) whose last refinement scan, 99 bytes
// that pass over a million blocks, is repeated to 500 scans is refused; the file as cjpeg wrote
// it reads.
TEST_F(JpegFiles, ScansBeyondWhatTheDataBacksAreRefused)
{
    QByteArray pgm("P5\n8192 8192\n255\n");
    pgm.append(QByteArray(8192 * 8192, char(200)));
    writeFile(path("scans.txt"), "0: 0 0 0 1;\n0: 1 63 0 1;\n0: 0 0 1 0;\n0: 1 63 1 0;\n");
    const QByteArray four = cjpeg(pgm, {"-grayscale", "-scans", path("scans.txt")});
    ASSERT_EQ(scanCount(four), 4);
    const Loaded plain = load(four);
    ASSERT_TRUE(plain.ok) << plain.error.toStdString();
    EXPECT_EQ(plain.plane.width(), 8192);
    const QByteArray many = withScanRepeated(four, 3, 497);
    ASSERT_EQ(scanCount(many), 500);
    EXPECT_LT(many.size(), 320000);
    const Loaded refused = load(many);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, QStringLiteral("The JPEG file has more scans than its data can back"));
}


// A progressive file of more scans than the reader takes (each is a pass over the whole frame,
// and thousands of empty ones over a large frame took minutes) is refused with a message that
// says so; one of fewer scans reads as djpeg reads it. The scans past the third repeat the DC
// refinement of a jpegtran script (the library warns of them and reads them).
TEST_F(JpegFiles, ScansPastTheBoundAreRefused)
{
    const QByteArray grey = cjpeg(makePpm(40, 24, 1, 5), {"-grayscale", "-quality", "95"});
    writeFile(path("g.jpg"), grey);
    writeFile(path("script.txt"), "0: 0 0 0 1;\n0: 0 0 1 0;\n0: 1 63 0 0;\n");
    int rc = -1;
    const QByteArray three = run("jpegtran", {"-scans", path("script.txt"), path("g.jpg")}, {}, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(scanCount(three), 3);
    for (const int scans : {FF::kJpegMaxScans, FF::kJpegMaxScans + 1, 4000}) {
        SCOPED_TRACE(scans);
        const QByteArray jpeg = withScanRepeated(three, 1, scans - 2);
        ASSERT_EQ(scanCount(jpeg), scans);
        const Loaded l = load(jpeg);
        const bool ok = scans <= FF::kJpegMaxScans;
        EXPECT_EQ(l.ok, ok) << l.error.toStdString();
        if (ok) {
            EXPECT_EQ(planeBytes(l.plane, DS::ColorSpaceGray), djpeg(jpeg).samples);
        } else {
            EXPECT_TRUE(l.error.contains(QString::number(FF::kJpegMaxScans))) << l.error.toStdString();
            EXPECT_TRUE(l.error.contains("scans")) << l.error.toStdString();
        }
    }
}

// ICC chunks are reassembled by sequence number; a profile with a chunk missing is refused
// and the default profile of the space is used instead.
TEST_F(JpegFiles, IccProfileChunks)
{
    const QString icc = "/usr/share/color/icc/ITULab.icc";
    const QByteArray profileBytes = readFile(icc);
    ASSERT_GT(profileBytes.size(), 65519) << "needs a profile of more than one segment";
    const QByteArray jpeg = exiftool(cjpeg(makePpm(16, 16, 3, 2), {}), {"-ICC_Profile<=" + icc});
    QByteArray rest;
    auto segs = segments(jpeg, &rest);
    std::vector<size_t> app2;
    for (size_t i = 0; i < segs.size(); ++i)
        if (segs[i].first == 0xE2) app2.push_back(i);
    ASSERT_GE(app2.size(), 2u);
    auto profileOf = [](const QByteArray& bytes) {
        QByteArray copy = bytes;
        QBuffer device(&copy);
        device.open(QIODevice::ReadOnly);
        FF::JpegFileStruct s(&device, false);
        EXPECT_EQ(s.ReadHeader(true, true), JPEG_HEADER_OK);
        DS::ProfilePtr p;
        const bool ok = s.LoadICCProfile(p);
        return ok ? p : DS::ProfilePtr();
    };
    const DS::ProfilePtr inOrder = profileOf(jpeg);
    ASSERT_TRUE(inOrder);
    EXPECT_EQ(inOrder->colorSpace, Nemro::CMM::icSigLabData);
    auto swapped = segs;
    std::swap(swapped[app2[0]], swapped[app2[1]]);
    const DS::ProfilePtr outOfOrder = profileOf(assemble(swapped, rest));
    ASSERT_TRUE(outOfOrder);
    EXPECT_EQ(outOfOrder->colorSpace, Nemro::CMM::icSigLabData);
    auto missing = segs;
    missing.erase(missing.begin() + long(app2[0]));
    EXPECT_FALSE(profileOf(assemble(missing, rest)));
    // The load then falls back on the space's default profile (a Lab profile does not fit RGB).
    const Loaded l = load(assemble(missing, rest));
    ASSERT_TRUE(l.ok);
    ASSERT_TRUE(l.profile);
    EXPECT_EQ(l.profile->colorSpace, Nemro::CMM::icSigRgbData);
}

// The JFIF density gives the resolution unless EXIF holds one in inches or centimetres; short
// and foreign APP1 segments are skipped whole and the last EXIF and XMP segments win.
TEST_F(JpegFiles, ResolutionAndApp1Segments)
{
    const QByteArray src = cjpeg(makePpm(24, 16, 3, 5), {});
    const QByteArray jfif300 = exiftool(src, {"-JFIF:XResolution=300", "-JFIF:YResolution=300", "-JFIF:ResolutionUnit=inches"});
    struct Case {
        const char* name;
        QStringList exif;
        double resolution;
        unsigned unit;
    };
    const std::vector<Case> cases = {
        {"JFIF alone", {}, 300, 2},
        {"EXIF per inch", {"-EXIF:XResolution=72", "-EXIF:YResolution=72", "-EXIF:ResolutionUnit=inches"}, 72, 2},
        {"EXIF per cm", {"-EXIF:XResolution=40", "-EXIF:YResolution=40", "-EXIF:ResolutionUnit=cm"}, 40, 3},
        {"EXIF without unit", {"-EXIF:XResolution=72", "-EXIF:YResolution=72", "-EXIF:ResolutionUnit#=1"}, 300, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded l = load(c.exif.isEmpty() ? jfif300 : exiftool(jfif300, c.exif));
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_EQ(metaValue(l, "STD", "XResolution").toDouble(), c.resolution);
        EXPECT_EQ(metaValue(l, "STD", "YResolution").toDouble(), c.resolution);
        EXPECT_EQ(metaValue(l, "STD", "ResolutionUnit").toUInt(), c.unit);
    }

    auto app1Of = [&](const QStringList& args) {
        for (const auto& seg : segments(exiftool(src, args), nullptr))
            if (seg.first == 0xE1) return seg.second;
        ADD_FAILURE() << "no APP1";
        return QByteArray();
    };
    const QByteArray first = app1Of({"-EXIF:Make=First"}), second = app1Of({"-EXIF:Make=Second"});
    const QByteArray xmp1 = app1Of({"-XMP-dc:Title=One"}), xmp2 = app1Of({"-XMP-dc:Title=Two"});
    const QByteArray jpeg = withSegments(
        src, segment(0xE1, QByteArray("Exif\0", 5)) + segment(0xE1, QByteArray("Exif\0", 6)) + first +
                 segment(0xE1, QByteArray("http://example.com/not/xmp/at/all/").append(QByteArray(8, 'x'))) + second +
                 xmp1 + xmp2);
    const Loaded l = load(jpeg);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(metaValue(l, "STD", "Make").toString(), "Second");
    EXPECT_TRUE(metaValue(l, "XMP", "XMLPacket").toByteArray().contains("Two"));
    EXPECT_FALSE(metaValue(l, "XMP", "XMLPacket").toByteArray().contains("One"));
}

// The reading slots' failures: a file that is not a JPEG is named "Bad File Format", a JPEG
// without metadata segments has no metadata to give, a cancelled decode says so; a grayscale
// file loads as Gray with an opaque Alpha.
TEST_F(JpegFiles, ReadingSlotsFailures)
{
    FF::FileFormatJpeg format;
    QByteArray notJpeg("P5 1 1 255\n\0", 12);
    QBuffer other(&notJpeg);
    EXPECT_FALSE(format.CanLoadFile(&other));
    EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format"));
    EXPECT_TRUE(format.GetThumbnailSizes(&other).isEmpty());

    QByteArray gray = cjpeg(makePpm(65, 3, 1, 6), {"-grayscale"});
    QBuffer device(&gray);
    Nemro::Document::shared_ptr<MetaData> metadata(new MetaData());
    EXPECT_FALSE(format.LoadMetaInfo(&device, metadata));
    const Loaded l = load(gray);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    ASSERT_TRUE(l.plane.hasChannel(DS::Alpha));
    EXPECT_FALSE(l.plane.hasChannel(DS::Red));
    EXPECT_EQ(planeBytes(l.plane, DS::ColorSpaceGray), djpeg(gray).samples);
    const DS::PixelFormat alpha(DS::ChannelSet::standardChannels(DS::ColorSpaceGray, true), DS::TypeUInt8);
    QByteArray withAlpha(65 * 3 * 2, 0);
    DS::getData(l.plane, l.plane.bounds(), withAlpha.data(), 65 * 2, alpha);
    for (int i = 1; i < withAlpha.size(); i += 2) ASSERT_EQ((unsigned char)withAlpha[i], 255) << i;

    DS::ProgressData progress;
    progress.setStop(true);
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    EXPECT_FALSE(format.LoadPlane(&device, plane, profile, metadata, nullptr, &progress));
    EXPECT_EQ(format.LastError(), QStringLiteral("Canceled by user"));
}

// Truncated, malformed and huge files are refused with an error text, never a crash.
TEST_F(JpegFiles, DamagedFilesAreRefused)
{
    const QByteArray good = cjpeg(makePpm(120, 90, 3, 4), {"-quality", "90"});
    const QByteArray progressive = cjpeg(makePpm(120, 90, 3, 4), {"-progressive"});
    QByteArray hugeFrame = good;
    const int sof = hugeFrame.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    hugeFrame[sof + 5] = char(0xEA);  // height 60000
    hugeFrame[sof + 6] = char(0x60);
    hugeFrame[sof + 7] = char(0xEA);  // width 60000
    hugeFrame[sof + 8] = char(0x60);
    QByteArray badTable = good;
    const int dqt = badTable.indexOf("\xFF\xDB");
    badTable[dqt + 4] = char(0x57);  // table precision and number out of range
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* error;  // null: any non-empty text
    };
    const std::vector<Case> cases = {
        {"empty", QByteArray(), "Bad File Format"},
        {"not a JPEG", QByteArray("GIF89a....", 10), "Bad File Format"},
        {"header only", good.left(200), nullptr},
        {"huge frame", hugeFrame, "Damaged file!"},
        {"bad table", badTable, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded l = load(c.bytes);
        EXPECT_FALSE(l.ok);
        EXPECT_FALSE(l.error.isEmpty());
        if (c.error) {
            EXPECT_EQ(l.error, QString::fromLatin1(c.error));
        }
    }
    // The whole file, missing only its end-of-image marker, still has every pixel.
    const Loaded noEoi = load(good.left(good.size() - 2));
    EXPECT_TRUE(noEoi.ok) << noEoi.error.toStdString();
}

// A file that ends inside its compressed data is completed as djpeg completes it (the rows it has,
// the rest as the library fills it), with the library's warning, in every coding and size.
TEST_F(JpegFiles, FilesCutShortAreCompletedAsDjpegCompletesThem)
{
    struct Case {
        const char* name;
        QStringList args;
        int width, height;
        int keepPercent;
    };
    const std::vector<Case> cases = {
        {"half the data", {"-quality", "90"}, 120, 90, 50},
        {"all but the last bytes", {"-quality", "90"}, 120, 90, -40},
        {"progressive cut short", {"-progressive"}, 120, 90, 66},
        {"grey", {"-grayscale"}, 65, 63, 60},
        {"4:4:4 one row of blocks", {"-sample", "1x1"}, 64, 8, 70},
        // Arithmetic-coded data reach their end without an error of the library: the same warning.
        {"arithmetic", {"-arithmetic"}, 120, 90, 50},
        {"arithmetic progressive", {"-arithmetic", "-progressive"}, 120, 90, 66},
        {"arithmetic grey", {"-arithmetic", "-grayscale"}, 65, 63, 90},
        {"arithmetic 4:2:0, 64 wide", {"-arithmetic", "-sample", "2x2"}, 64, 65, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray whole = cjpeg(makePpm(c.width, c.height, 3, 4), c.args);
        ASSERT_FALSE(whole.isEmpty());
        // Cut inside the compressed data of the scan that holds the chosen point (a point between
        // scans moves into the middle of the scan before it).
        int keep = c.keepPercent < 0 ? whole.size() + c.keepPercent : whole.size() * c.keepPercent / 100;
        const int sos = whole.lastIndexOf("\xFF\xDA", keep);
        ASSERT_GT(sos, 0);
        const int dataStart = sos + 2 + ((uchar(whole[sos + 2]) << 8) | uchar(whole[sos + 3]));
        int dataEnd = dataStart;
        while (dataEnd + 1 < whole.size() &&
               !(uchar(whole[dataEnd]) == 0xFF && whole[dataEnd + 1] != 0 && (uchar(whole[dataEnd + 1]) & 0xF8) != 0xD0))
            ++dataEnd;
        if (keep < dataStart + 2 || keep >= dataEnd) keep = (dataStart + dataEnd) / 2;
        ASSERT_GT(keep, dataStart);
        ASSERT_LT(keep, whole.size() - 2);
        const QByteArray bytes = whole.left(keep);
        const Pnm ref = djpeg(bytes);
        ASSERT_EQ(ref.width, c.width);
        const Loaded l = load(bytes);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_EQ(planeBytes(l.plane, ref.channels == 1 ? DS::ColorSpaceGray : DS::ColorSpaceRGB), ref.samples);
        EXPECT_TRUE(l.warnings.contains(QStringLiteral("Corrupt JPEG data: premature end of data segment")))
            << l.warnings.join('|').toStdString();
    }
}

// A file that ends inside its headers (before its first scan has data) is a damaged JPEG file, as
// djpeg says ("Premature end of JPEG file"): the format takes it and its load says it is damaged,
// in the format object and in the file tool, wherever the cut falls.
TEST_F(JpegFiles, FilesCutInsideTheirHeadersAreDamaged)
{
    const QByteArray whole = cjpeg(makePpm(40, 30, 3, 7), {"-quality", "90", "-optimize"});
    const int sos = whole.indexOf("\xFF\xDA");
    const int dqt = whole.indexOf("\xFF\xDB"), sof = whole.indexOf("\xFF\xC0"), dht = whole.indexOf("\xFF\xC4");
    ASSERT_GT(sos, 0);
    ASSERT_GT(dqt, 0);
    ASSERT_GT(sof, 0);
    ASSERT_GT(dht, 0);
    const int scanData = sos + 2 + ((uchar(whole[sos + 2]) << 8) | uchar(whole[sos + 3]));
    struct Cut {
        const char* name;
        int keep;
    };
    for (const Cut& c : {Cut{"after the start marker", 2}, Cut{"inside the first marker", 3}, Cut{"inside JFIF", 10},
                         Cut{"at a table's marker", dqt + 1}, Cut{"inside a quantisation table", dqt + 30},
                         Cut{"inside the frame header", sof + 7}, Cut{"inside a Huffman table", dht + 12},
                         Cut{"before the scan header", sos}, Cut{"inside the scan header", sos + 6},
                         Cut{"one byte short of the scan data", scanData - 1}}) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = whole.left(c.keep);
        writeFile(path("cut.jpg"), bytes);
        QProcess theirs;
        theirs.start("djpeg", {"-pnm", "-outfile", path("cut.ppm"), path("cut.jpg")});
        ASSERT_TRUE(theirs.waitForFinished(20000));
        const QByteArray said = theirs.readAllStandardError();
        EXPECT_TRUE(said.contains("Premature end of JPEG file")) << said.constData();

        FF::FileFormatJpeg format;
        QByteArray copy = bytes;
        QBuffer device(&copy);
        EXPECT_TRUE(format.CanLoadFile(&device)) << format.LastError().toStdString();
        const Loaded l = load(bytes);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.error, QStringLiteral("Damaged file!"));
#ifdef QUORVANE_FILE
        for (const QStringList& args : {QStringList{"info", path("cut.jpg")}, QStringList{"convert", path("cut.jpg"), path("out.png")}}) {
            QProcess tool;
            tool.start(QStringLiteral(QUORVANE_FILE), args);
            ASSERT_TRUE(tool.waitForFinished(60000));
            EXPECT_EQ(tool.exitCode(), 1);
            EXPECT_EQ(tool.readAllStandardError(), path("cut.jpg").toLocal8Bit() + ": Damaged file!\n");
        }
#endif
    }
    // What is not a JPEG file stays unknown, also when it is short.
    for (const QByteArray& other : {QByteArray(), QByteArray("\xFF", 1), QByteArray("\xFF\xD9", 2), QByteArray("GIF8", 4)}) {
        FF::FileFormatJpeg format;
        QByteArray copy = other;
        QBuffer device(&copy);
        EXPECT_FALSE(format.CanLoadFile(&device)) << other.toHex().constData();
        EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format"));
    }
}

namespace {

// A device that takes `limit` bytes and then refuses more (a full disk).
class ShortDevice : public QIODevice {
public:
    explicit ShortDevice(qint64 limit) : m_limit(limit) { open(QIODevice::WriteOnly); }
    QByteArray data;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* d, qint64 n) override
    {
        const qint64 take = std::min(n, m_limit - qint64(data.size()));
        if (take <= 0) return -1;
        data.append(d, int(take));
        return take;
    }

private:
    qint64 m_limit;
};

struct Saved {
    bool ok = false;
    QString error;
    QByteArray bytes;
    QStringList warnings;
};

Saved save(const DS::PixelPlane& plane, DS::ColorSpace space, const Nemro::Document::shared_ptr<MetaData>& metadata,
           bool exif, unsigned quality = 90, QIODevice* device = nullptr)
{
    FF::FileFormatJpeg format;
    FF::SaveOptionsPtr options = format.CreateNativeSaveOptions(space, DS::TypeUInt8, plane.size(), FF::BaseCaps(),
                                                                FF::LostFeatures());
    auto* o = static_cast<FF::FileSaveOptionsJpeg*>(options.get());
    o->caps = plane.profile() ? FF::BaseCaps(FF::CapExif | FF::CapProfile) : FF::BaseCaps(FF::CapExif);
    o->SetUsedExif(exif);
    o->SetUsedProfile(true);
    o->quality = quality;
    o->plane = plane;
    o->metadata = metadata;
    Saved s;
    QBuffer buffer(&s.bytes);
    buffer.open(QIODevice::WriteOnly);
    o->device = device ? device : &buffer;
    s.ok = format.Save(options, nullptr);
    s.error = format.LastError();
    s.warnings = format.Warnings();
    return s;
}

double psnr(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty()) return 0;
    double sum = 0;
    for (int i = 0; i < a.size(); ++i) {
        const double d = double((unsigned char)a[i]) - double((unsigned char)b[i]);
        sum += d * d;
    }
    return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / (sum / a.size()));
}

Nemro::Document::shared_ptr<MetaData> documentMetadata()
{
    Nemro::Document::shared_ptr<MetaData> m(new MetaData());
    auto& std = m->rwGetSection("STD");
    std->SetValue("Make", QVariant(QStringLiteral("Acme")));
    std->SetValue("Model", QVariant(QStringLiteral("Box 1")));
    std->SetValue("Author", QVariant(QStringLiteral("Ann")));
    std->SetValue("Copyright", QVariant(QStringLiteral("(c) Ann")));
    std->SetValue("XResolution", QVariant(300.9));
    std->SetValue("YResolution", QVariant(300.9));
    std->SetValue("ResolutionUnit", QVariant(2u));
    m->rwGetSection("GPS")->SetValue("GPSLatitudeRef", QVariant(QStringLiteral("N")));
    m->rwGetSection("XMP")->SetValue("XMLPacket", QVariant(QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                   "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title><rdf:Alt><rdf:li "
                   "xml:lang='x-default'>Hello</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>")));
    m->rwGetSection("IPTC")->SetValue("Keywords", QVariant(QVariantList{"one", "two"}));
    return m;
}

}  // namespace

// What we write decodes in djpeg to the source within the quality's error, in every space.
TEST_F(JpegFiles, SavedPixelsDecodeInDjpegAndImageMagick)
{
    for (const SizeT<int>& s : std::vector<SizeT<int>>{{1, 1}, {63, 64}, {65, 65}, {300, 200}, {70, 150}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        const Pnm rgb = parsePnm(makePpm(s.width, s.height, 3, 11));
        const Saved color = save(planeFrom(rgb.samples, s.width, s.height, DS::ColorSpaceRGB), DS::ColorSpaceRGB,
                                 nullptr, true, 95);
        ASSERT_TRUE(color.ok) << color.error.toStdString();
        const Pnm back = djpeg(color.bytes);
        ASSERT_EQ(back.width, s.width);
        EXPECT_GT(psnr(back.samples, rgb.samples), 33.0);
        const Pnm gray = parsePnm(makePpm(s.width, s.height, 1, 12));
        const Saved g = save(planeFrom(gray.samples, s.width, s.height, DS::ColorSpaceGray), DS::ColorSpaceGray,
                             nullptr, true, 95);
        ASSERT_TRUE(g.ok);
        const Pnm gb = djpeg(g.bytes);
        EXPECT_EQ(gb.channels, 1);
        EXPECT_GT(psnr(gb.samples, gray.samples), 33.0);
        // CMYK as Adobe's inverted CMYK: ImageMagick reads the plane's values back.
        QByteArray cmyk;
        for (int i = 0; i < s.width * s.height; ++i) cmyk += rgb.samples.mid(i * 3, 3) + char(i % 200);
        const Saved c = save(planeFrom(cmyk, s.width, s.height, DS::ColorSpaceCMYK), DS::ColorSpaceCMYK, nullptr, true,
                             95);
        ASSERT_TRUE(c.ok);
        writeFile(path("c.jpg"), c.bytes);
        EXPECT_GT(psnr(run("convert", {path("c.jpg"), "-depth", "8", "cmyk:-"}), cmyk), 30.0);
        // And our own reader gives back what djpeg decodes.
        const Loaded l = load(color.bytes);
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(planeBytes(l.plane, DS::ColorSpaceRGB), back.samples);
    }
    // Quality is the library's: a lower quality gives a smaller, coarser file.
    const Pnm rgb = parsePnm(makePpm(128, 128, 3, 13));
    const DS::PixelPlane plane = planeFrom(rgb.samples, 128, 128, DS::ColorSpaceRGB);
    const Saved low = save(plane, DS::ColorSpaceRGB, nullptr, true, 20);
    const Saved high = save(plane, DS::ColorSpaceRGB, nullptr, true, 100);
    EXPECT_LT(low.bytes.size(), high.bytes.size());
    EXPECT_GT(psnr(djpeg(high.bytes).samples, rgb.samples), psnr(djpeg(low.bytes).samples, rgb.samples));
    writeFile(path("q.jpg"), high.bytes);
    EXPECT_EQ(run("exiftool", {"-s3", "-YCbCrSubSampling", path("q.jpg")}).trimmed(), "YCbCr4:4:4 (1 1)");
}

// The document's metadata arrives as exiftool lists it; with the EXIF option off only the
// orientation, the resolution and the software stay.
TEST_F(JpegFiles, SavedMetadataInExiftool)
{
    const Pnm rgb = parsePnm(makePpm(1000, 500, 3, 14));
    const DS::PixelPlane plane = planeFrom(rgb.samples, 1000, 500, DS::ColorSpaceRGB);
    const Saved on = save(plane, DS::ColorSpaceRGB, documentMetadata(), true);
    ASSERT_TRUE(on.ok) << on.error.toStdString();
    writeFile(path("on.jpg"), on.bytes);
    auto tag = [&](const char* file, const char* name) {
        return QString::fromUtf8(run("exiftool", {"-s3", QString("-") + name, path(file)}).trimmed());
    };
    EXPECT_EQ(tag("on.jpg", "IFD0:Make"), "Acme");
    EXPECT_EQ(tag("on.jpg", "IFD0:Model"), "Box 1");
    EXPECT_EQ(tag("on.jpg", "IFD0:Artist"), "Ann");
    EXPECT_EQ(tag("on.jpg", "IFD0:Copyright"), "(c) Ann");
    EXPECT_EQ(tag("on.jpg", "IFD0:XResolution"), "300.9");
    EXPECT_EQ(tag("on.jpg", "JFIF:XResolution"), "300");
    EXPECT_EQ(tag("on.jpg", "GPSLatitudeRef"), "North");
    EXPECT_EQ(tag("on.jpg", "XMP-dc:Title"), "Hello");
    EXPECT_EQ(tag("on.jpg", "IPTC:Keywords"), "one, two");
    EXPECT_EQ(tag("on.jpg", "ICC_Profile:ProfileDescription"), "sRGB IEC61966-2.1");
    EXPECT_EQ(tag("on.jpg", "ExifIFD:ColorSpace"), "sRGB");
    EXPECT_EQ(tag("on.jpg", "ThumbnailImage").contains("Binary data"), true);
    const QByteArray thumb = run("exiftool", {"-b", "-ThumbnailImage", path("on.jpg")});
    const Pnm t = djpeg(thumb);
    EXPECT_EQ(t.width, 256);
    EXPECT_EQ(t.height, 128);
    // Our reader gives the same back.
    const Loaded l = load(on.bytes);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(metaValue(l, "STD", "Make").toString(), "Acme");
    EXPECT_EQ(metaValue(l, "IPTC", "Keywords").toStringList(), (QStringList{"one", "two"}));

    const Saved off = save(plane, DS::ColorSpaceRGB, documentMetadata(), false);
    ASSERT_TRUE(off.ok);
    writeFile(path("off.jpg"), off.bytes);
    for (const char* name : {"GPSLatitudeRef", "XMP-dc:Title", "IPTC:Keywords", "ExifVersion"})
        EXPECT_EQ(tag("off.jpg", name), "") << name;
    EXPECT_EQ(tag("off.jpg", "IFD0:Orientation"), "Horizontal (normal)");
    EXPECT_EQ(tag("off.jpg", "IFD0:XResolution"), "300.9");
    EXPECT_EQ(tag("off.jpg", "IFD0:Software"), QString::fromLatin1(FF::NemroSoftware));
}

// exiftool's validation finds every IFD0 tag it requires of a JPEG file, with and without the
// EXIF option, in colour and in gray.
TEST_F(JpegFiles, SavedExifPassesExiftoolValidation)
{
    for (const DS::ColorSpace space : {DS::ColorSpaceRGB, DS::ColorSpaceGray}) {
        const int channels = space == DS::ColorSpaceRGB ? 3 : 1;
        const Pnm image = parsePnm(makePpm(40, 24, channels, 3));
        const DS::PixelPlane plane = planeFrom(image.samples, 40, 24, space);
        for (const bool exif : {true, false}) {
            const Saved saved = save(plane, space, documentMetadata(), exif);
            ASSERT_TRUE(saved.ok) << saved.error.toStdString();
            writeFile(path("v.jpg"), saved.bytes);
            const QString report = QString::fromUtf8(run("exiftool", {"-validate", "-warning", "-a", path("v.jpg")}));
            EXPECT_FALSE(report.contains(QLatin1String("IFD0"))) << report.toStdString();
            EXPECT_EQ(QString::fromUtf8(run("exiftool", {"-s3", "-n", "-IFD0:YCbCrPositioning", path("v.jpg")}).trimmed()),
                      "1");
        }
    }
}

// A camera file's EXIF directory, written by exiftool, comes back from our writer tag for tag
// (values as exiftool reads them), with no warning of anything left out. Date texts that are no
// valid date keep their bytes.
TEST_F(JpegFiles, RewrittenExifKeepsEveryTagItCanWrite)
{
    const QByteArray src = cjpeg(makePpm(48, 32, 3, 5), {"-quality", "90"});
    const QByteArray camera = exiftool(
        src, {"-n", "-Make=Canon", "-Model=Canon EOS", "-ExposureTime=0.008", "-FNumber=5.6", "-ExposureProgram=2",
              "-ISO=200", "-DateTimeOriginal=2020:01:02 03:04:05", "-CreateDate#=    :  :     :  :  ",
              "-ComponentsConfiguration=1 2 3 0", "-CompressedBitsPerPixel=3", "-ShutterSpeedValue=0.008",
              "-ApertureValue=5.6", "-ExposureCompensation=-0.5", "-MaxApertureValue=4", "-SubjectDistance=3",
              "-MeteringMode=5", "-LightSource=1", "-Flash=16", "-FocalLength=50", "-SubjectArea=10 20",
              "-UserComment=hello", "-SubSecTimeOriginal=12", "-FlashpixVersion=0100", "-FocalPlaneXResolution=3000",
              "-FocalPlaneYResolution=3000", "-FocalPlaneResolutionUnit=2", "-SensingMethod=2", "-FileSource=3",
              "-SceneType=1", "-CustomRendered=0", "-ExposureMode=0", "-WhiteBalance=0", "-DigitalZoomRatio=1",
              "-FocalLengthIn35mmFormat=50", "-SceneCaptureType=0", "-GainControl=1", "-Contrast=0", "-Saturation=0",
              "-Sharpness=0", "-SubjectDistanceRange=1", "-LensModel=EF50mm", "-InteropIndex=R98"});
    const Loaded l = load(camera);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const Saved saved = save(l.plane, DS::ColorSpaceRGB, l.metadata, true);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    writeFile(path("camera.jpg"), camera);
    writeFile(path("ours.jpg"), saved.bytes);
    auto tags = [&](const char* file) {
        const QJsonArray all = QJsonDocument::fromJson(run("exiftool", {"-j", "-n", "-G1", path(file)})).array();
        std::map<QString, QJsonValue> out;
        const QJsonObject o = all.isEmpty() ? QJsonObject() : all[0].toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key().startsWith("ExifIFD:") || it.key().startsWith("InteropIFD:")) out[it.key()] = it.value();
        return out;
    };
    const std::map<QString, QJsonValue> before = tags("camera.jpg"), after = tags("ours.jpg");
    ASSERT_GT(before.size(), 30u);
    // What the writer sets itself, and the rationals our fractions approximate.
    const QStringList own{"ExifIFD:ExifVersion", "ExifIFD:ColorSpace", "ExifIFD:ExifImageWidth", "ExifIFD:ExifImageHeight"};
    const QStringList approximated{"ExifIFD:ShutterSpeedValue", "ExifIFD:ApertureValue"};
    QStringList dropped;
    for (const auto& [key, value] : before) {
        if (own.contains(key)) continue;
        const auto it = after.find(key);
        if (it == after.end()) {
            dropped << key.mid(key.indexOf(':') + 1);
            continue;
        }
        if (approximated.contains(key))
            EXPECT_NEAR(it->second.toVariant().toDouble(), value.toVariant().toDouble(), 1e-6) << key.toStdString();
        else
            EXPECT_EQ(it->second, value) << key.toStdString();
    }
    dropped.sort();
    EXPECT_EQ(dropped, QStringList());
    EXPECT_EQ(saved.warnings, QStringList());
    // The blank date keeps its bytes, and the valid one its value.
    EXPECT_EQ(after.at("ExifIFD:CreateDate").toString(), "    :  :     :  :  ");
    EXPECT_EQ(after.at("ExifIFD:DateTimeOriginal").toString(), "2020:01:02 03:04:05");
}

QByteArray be32(unsigned v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char(v >> (24 - 8 * i));
    return b;
}

// GPS values the device did not know (0/0) stay unknown: no made-up position of 0 minutes.
TEST_F(JpegFiles, UndefinedGpsRationalsStayUndefined)
{
    const QByteArray src = cjpeg(makePpm(16, 16, 3, 6), {"-quality", "90"});
    QByteArray gps = exiftool(src, {"-GPSLatitude=10 20 30", "-GPSLatitudeRef=N", "-GPSTimeStamp#=12 30 undef",
                                    "-GPSImgDirection#=undef", "-GPSDOP#=undef"});
    // Minutes and seconds of the latitude made 0/0, as a receiver without a fix writes them.
    const QByteArray known = be32(10) + be32(1) + be32(20) + be32(1) + be32(30) + be32(1);
    ASSERT_EQ(gps.count(known), 1);
    gps.replace(known, be32(10) + be32(1) + QByteArray(16, '\0'));
    const Loaded l = load(gps);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const Saved saved = save(l.plane, DS::ColorSpaceRGB, l.metadata, true);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    writeFile(path("gps.jpg"), saved.bytes);
    const QString verbose = QString::fromUtf8(run("exiftool", {"-v3", path("gps.jpg")}));
    auto line = [&](const char* tag) {
        const int at = verbose.indexOf(QLatin1String(tag) + QLatin1String(" = "));
        return at < 0 ? QString() : verbose.mid(at, verbose.indexOf('\n', at) - at);
    };
    EXPECT_TRUE(line("GPSLatitude").endsWith("(10/1 0/0 0/0)")) << line("GPSLatitude").toStdString();
    EXPECT_TRUE(line("GPSTimeStamp").endsWith("(12/1 30/1 0/0)")) << line("GPSTimeStamp").toStdString();
    EXPECT_TRUE(line("GPSImgDirection").endsWith("(0/0)")) << line("GPSImgDirection").toStdString();
    EXPECT_TRUE(line("GPSDOP").endsWith("(0/0)")) << line("GPSDOP").toStdString();
}

// Metadata too large for one segment never fails a save: the XMP packet is left out, a large
// EXIF block loses its thumbnail first, a large IPTC block is left out.
TEST_F(JpegFiles, OversizedMetadataIsLeftOut)
{
    const Pnm rgb = parsePnm(makePpm(64, 64, 3, 15));
    const DS::PixelPlane plane = planeFrom(rgb.samples, 64, 64, DS::ColorSpaceRGB);
    auto m = documentMetadata();
    m->rwGetSection("XMP")->SetValue("XMLPacket", QVariant(QByteArray(65504, ' ')));
    m->rwGetSection("EXIF")->SetValue("UserComment", QVariant(QByteArray(64000, 'a')));
    m->rwGetSection("IPTC")->SetValue("Caption-Abstract", QVariant(QString(70000, QLatin1Char('c'))));
    const Saved s = save(plane, DS::ColorSpaceRGB, m, true);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    writeFile(path("big.jpg"), s.bytes);
    const QByteArray listing = run("exiftool", {"-a", "-G1", "-s", path("big.jpg")});
    EXPECT_TRUE(listing.contains("Make")) << listing.toStdString();
    EXPECT_FALSE(listing.contains("ThumbnailImage"));
    EXPECT_FALSE(listing.contains("[XMP"));
    EXPECT_FALSE(listing.contains("Caption"));
    EXPECT_EQ(djpeg(s.bytes).width, 64);
    // A packet of the largest size that fits is written.
    m->rwGetSection("XMP")->SetValue("XMLPacket", QVariant(QByteArray(65503, ' ')));
    const Saved fits = save(plane, DS::ColorSpaceRGB, m, true);
    ASSERT_TRUE(fits.ok);
    QByteArray rest;
    int xmp = 0;
    for (const auto& seg : segments(fits.bytes, &rest))
        if (seg.first == 0xE1 && seg.second.mid(4, 28) == "http://ns.adobe.com/xap/1.0/") ++xmp;
    EXPECT_EQ(xmp, 1);
}

// EXIF data that fits one segment only without the thumbnail: the thumbnail is left out, and the
// warning names it in the language in force.
TEST_F(JpegFiles, TheLeftOutThumbnailIsNamedInTheLanguageInForce)
{
    const Pnm rgb = parsePnm(makePpm(64, 64, 3, 15));
    const DS::PixelPlane plane = planeFrom(rgb.samples, 64, 64, DS::ColorSpaceRGB);
    auto m = documentMetadata();
    m->rwGetSection("EXIF")->SetValue("UserComment", QVariant(QByteArray(64000, 'a')));
    auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const struct {
        const char* language;
        QString warning;
    } cases[] = {
        {"en", QStringLiteral("Metadata too large for a JPEG segment was left out: Thumbnail")},
        {"de", QStringLiteral("Metadaten, die f\u00fcr ein JPEG-Segment zu gro\u00df sind, wurden weggelassen: Miniatur")},
    };
    for (const auto& c : cases) {
        app->switchLanguage(QLatin1String(c.language));
        const Saved s = save(plane, DS::ColorSpaceRGB, m, true);
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        EXPECT_EQ(s.warnings, QStringList{c.warning}) << c.language;
    }
    app->switchLanguage(QStringLiteral("en"));
}

// A device that stops taking bytes makes the save fail with "Write error!".
TEST_F(JpegFiles, ShortWriteFailsTheSave)
{
    const Pnm rgb = parsePnm(makePpm(400, 300, 3, 16));
    const DS::PixelPlane plane = planeFrom(rgb.samples, 400, 300, DS::ColorSpaceRGB);
    for (qint64 limit : {0, 100, 4096, 5000, 20000}) {
        SCOPED_TRACE(limit);
        ShortDevice device(limit);
        const Saved s = save(plane, DS::ColorSpaceRGB, nullptr, true, 90, &device);
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.error, "Write error!");
    }
    // Too large for the library: its own message.
    DS::PixelPlane wide(DS::ChannelSet::standardChannels(DS::ColorSpaceGray, false), DS::TypeUInt8,
                        SizeT<int>(65501, 2));
    const Saved w = save(wide, DS::ColorSpaceGray, nullptr, true);
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.error.contains("65500")) << w.error.toStdString();
}

// The save's coefficients held in the program's own memory, populated by a helper thread, give the
// bytes of the library's own memory manager, and the coded image from the quantisation tables on
// is cjpeg's with the same settings (quality 90, no subsampling, optimised tables), at sizes around
// the block and tile sides and a large one, every space, with and without alpha, 8 and 16-bit
// planes. A save whose device fails partway fails the same way on both paths.
TEST_F(JpegFiles, PopulatedCoefficientsGiveTheLibrarysBytes)
{
    struct PathOption {
        explicit PathOption(bool populated)
        {
            FF::formatPathOptions.change([&](FF::FormatPathOptions& o) { o.populatedJpegCoefficients = populated; });
        }
        ~PathOption() { FF::formatPathOptions.set({}); }
    };
    const auto saveBy = [](bool populated, const DS::PixelPlane& plane, DS::ColorSpace space, QIODevice* device) {
        PathOption option(populated);
        return save(plane, space, nullptr, true, 90, device);
    };
    // The plane in the wanted sample type, with an alpha channel when asked.
    const auto makePlane = [](const QByteArray& samples, int w, int h, DS::ColorSpace space, bool alpha, bool wide) {
        const DS::ChannelType type = wide ? DS::TypeUInt16 : DS::TypeUInt8;
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(space, alpha), type, SizeT<int>(w, h));
        const DS::PixelFormat source(DS::ChannelSet::standardChannels(space, false), DS::TypeUInt8);
        if (!wide) {
            DS::setData(plane, plane.bounds(), samples.constData(), unsigned(w * source.pixelSize()), source);
        } else {
            std::vector<uint16_t> v(size_t(samples.size()));
            for (size_t i = 0; i < v.size(); ++i) v[i] = uint16_t((unsigned char)samples[int(i)] * 257);
            const DS::PixelFormat format(DS::ChannelSet::standardChannels(space, false), DS::TypeUInt16);
            DS::setData(plane, plane.bounds(), v.data(), unsigned(w * format.pixelSize()), format);
        }
        return plane;
    };
    // The bytes from the first quantisation table on.
    const auto fromTables = [](const QByteArray& jpeg) { return jpeg.mid(jpeg.indexOf(QByteArray("\xff\xdb", 2))); };
    const std::vector<SizeT<int>> sizes = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {64, 1}, {1, 65}, {65, 130}, {1021, 733}};
    for (const SizeT<int>& s : sizes)
        for (DS::ColorSpace space : {DS::ColorSpaceGray, DS::ColorSpaceRGB, DS::ColorSpaceCMYK}) {
            const int channels = space == DS::ColorSpaceGray ? 1 : space == DS::ColorSpaceRGB ? 3 : 4;
            QByteArray samples;
            if (channels == 4) {
                const Pnm rgb = parsePnm(makePpm(s.width, s.height, 3, 21));
                for (int i = 0; i < s.width * s.height; ++i) samples += rgb.samples.mid(i * 3, 3) + char(i % 251);
            } else {
                samples = parsePnm(makePpm(s.width, s.height, channels, 21)).samples;
            }
            const QByteArray reference =
                channels == 4 ? QByteArray()
                              : fromTables(cjpeg(makePpm(s.width, s.height, channels, 21),
                                                 {"-quality", "90", "-sample", "1x1", "-optimize"}));
            for (bool alpha : {false, true})
                for (bool wide : {false, true}) {
                    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " channels " +
                                 std::to_string(channels) + (alpha ? " alpha" : "") + (wide ? " 16-bit" : " 8-bit"));
                    const DS::PixelPlane plane = makePlane(samples, s.width, s.height, space, alpha, wide);
                    const Saved populated = saveBy(true, plane, space, nullptr);
                    const Saved library = saveBy(false, plane, space, nullptr);
                    ASSERT_TRUE(populated.ok) << populated.error.toStdString();
                    ASSERT_TRUE(library.ok) << library.error.toStdString();
                    EXPECT_EQ(populated.bytes, library.bytes);
                    if (!reference.isEmpty()) {
                        EXPECT_EQ(fromTables(populated.bytes), reference);
                    }
                }
        }
    const Pnm big = parsePnm(makePpm(1021, 733, 3, 22));
    const DS::PixelPlane plane = planeFrom(big.samples, 1021, 733, DS::ColorSpaceRGB);
    for (qint64 limit : {0, 5000, 200000})
        for (bool populated : {true, false}) {
            SCOPED_TRACE(std::to_string(limit) + (populated ? " populated" : " library"));
            ShortDevice device(limit);
            const Saved cut = saveBy(populated, plane, DS::ColorSpaceRGB, &device);
            EXPECT_FALSE(cut.ok);
            EXPECT_EQ(cut.error, "Write error!");
        }
}

// The error exit of the library unwinds no C++ frame: errors in every guarded call leave an
// object that is destroyed cleanly, and the next object works.
TEST_F(JpegFiles, LibraryErrorsBecomeFormatErrors)
{
    QByteArray empty;
    QBuffer device(&empty);
    device.open(QIODevice::ReadOnly);
    FF::JpegFileStruct s(&device, false);
    try {
        s.ReadHeader(false, false);
        FAIL() << "no error";
    } catch (const FF::FileFormatError& e) {
        EXPECT_TRUE(e.Message().startsWith("Not a JPEG file")) << e.Message().toStdString();
    }
    EXPECT_THROW(FF::JpegFileStruct(static_cast<QIODevice*>(nullptr), false), FF::FileFormatError);
    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    FF::JpegFileStruct c(&sink);
    unsigned char row[3] = {};
    unsigned char* rows[1] = {row};
    EXPECT_THROW(c.WriteScanlines(rows, 1), FF::FileFormatError);
}

// The device form reads from the device's start whatever its position, leaves the device just
// behind the end-of-image marker after a decode although it read ahead, and reads the stream a
// second time after a finished decode; the region form reads the stream at its offset.
TEST_F(JpegFiles, SourceManagersReadTheirStreamFromItsStart)
{
    const QByteArray jpeg = cjpeg(makePpm(70, 33, 3, 8), {"-quality", "85"});
    const Pnm ref = djpeg(jpeg);
    QByteArray trailed = jpeg + QByteArray(5000, 'x');
    QBuffer device(&trailed);
    device.open(QIODevice::ReadOnly);
    device.seek(123);
    FF::JpegFileStruct s(&device, false);
    for (bool processors : {true, false}) {
        SCOPED_TRACE(processors);
        ASSERT_EQ(s.ReadHeader(true, processors), JPEG_HEADER_OK);
        DS::PixelPlane plane;
        s.ReadScaledImage(plane, 1, false, 1, nullptr);
        EXPECT_EQ(planeBytes(plane, DS::ColorSpaceRGB), ref.samples);
        EXPECT_EQ(device.pos(), jpeg.size());
    }

    QByteArray framed = QByteArray(1000, char(0xFF)) + jpeg;
    QBuffer outer(&framed);
    outer.open(QIODevice::ReadOnly);
    FF::BaseReadWrite reader(&outer, 0x4D4D);
    FF::JpegFileStruct region(&reader, 1000u);
    EXPECT_EQ(region.Position(), 0);
    EXPECT_EQ(region.GetChar(), 0xFF);
    EXPECT_EQ(region.GetChar(), 0xD8);
    ASSERT_EQ(region.ReadHeader(true, true), JPEG_HEADER_OK);
    EXPECT_EQ(region.Width(), 70u);
    EXPECT_EQ(region.Height(), 33u);
    DS::PixelPlane plane;
    region.ReadScaledImage(plane, 1, true, 1, nullptr);
    EXPECT_EQ(planeBytes(plane, DS::ColorSpaceRGB), ref.samples);
    EXPECT_EQ(reader.Position(), 1000 + jpeg.size());

    // An empty stream meets the supplied end-of-image marker first.
    QByteArray empty;
    QBuffer none(&empty);
    none.open(QIODevice::ReadOnly);
    FF::JpegFileStruct e(&none, false);
    try {
        e.ReadHeader(false, false);
        FAIL() << "no error";
    } catch (const FF::FileFormatError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Not a JPEG file: starts with 0xff 0xd9"));
    }
    EXPECT_THROW(e.GetChar(), FF::FileFormatError);
}

namespace {
// A device that records the size of every write it is given.
class WriteLog : public QIODevice {
public:
    WriteLog() { open(QIODevice::WriteOnly); }
    QByteArray data;
    std::vector<qint64> writes;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* d, qint64 n) override
    {
        writes.push_back(n);
        data.append(d, int(n));
        return n;
    }
};

// The message of the library error `body` raises, or "" when it raises none.
template <class Body>
QString libraryError(Body body)
{
    try {
        body();
    } catch (const FF::FileFormatError& e) {
        return e.Message();
    }
    return QString();
}
}  // namespace

// The compressor hands the device whole 4096-byte pieces and the rest at the end, and holds the
// library's limits on sides and marker lengths.
TEST_F(JpegFiles, CompressorWritesAndLimits)
{
    auto start = [](FF::JpegFileStruct& c, unsigned w, unsigned h, int quality) {
        c.compressor->image_width = w;
        c.compressor->image_height = h;
        c.compressor->input_components = 3;
        c.compressor->in_color_space = JCS_RGB;
        c.SetDefaults();
        c.compressor->write_Adobe_marker = TRUE;
        c.SetQuality(quality);
        c.StartCompress(1);
    };
    for (int quality : {0, 1, 90, 100}) {
        SCOPED_TRACE(quality);
        for (const SizeT<int>& size : std::vector<SizeT<int>>{{1, 1}, {300, 200}}) {
            const Pnm rgb = parsePnm(makePpm(size.width, size.height, 3, 4));
            WriteLog log;
            FF::JpegFileStruct c(&log);
            start(c, unsigned(size.width), unsigned(size.height), quality);
            for (int y = 0; y < size.height; ++y) {
                unsigned char* rows[1] = {reinterpret_cast<unsigned char*>(const_cast<char*>(rgb.samples.constData())) +
                                          y * size.width * 3};
                ASSERT_EQ(c.WriteScanlines(rows, 1), 1u);
            }
            if (log.data.size() < 4096) EXPECT_TRUE(log.writes.empty());
            c.FinishCompress();
            ASSERT_FALSE(log.writes.empty());
            for (size_t i = 0; i + 1 < log.writes.size(); ++i) EXPECT_EQ(log.writes[i], 4096);
            EXPECT_LE(log.writes.back(), 4096);
            const auto segs = segments(log.data, nullptr);
            ASSERT_GE(segs.size(), 2u);
            EXPECT_EQ(segs[0].first, 0xE0);  // JFIF
            EXPECT_EQ(segs[1].first, 0xEE);  // Adobe
            // Baseline, and colour stored without chroma subsampling at every quality.
            const auto sof = std::find_if(segs.begin(), segs.end(), [](const auto& s) { return s.first == 0xC0; });
            ASSERT_NE(sof, segs.end());
            ASSERT_EQ(sof->second[9], char(3));
            for (int c = 0; c < 3; ++c) EXPECT_EQ(sof->second[11 + 3 * c], char(0x11)) << c;
            EXPECT_TRUE(log.data.endsWith("\xFF\xD9"));
            const Pnm back = djpeg(log.data);
            EXPECT_EQ(back.width, size.width);
            if (quality == 0) {
                // Quality 0 is the library's quality 1: the same stream.
                WriteLog one;
                FF::JpegFileStruct c1(&one);
                start(c1, unsigned(size.width), unsigned(size.height), 1);
                for (int y = 0; y < size.height; ++y) {
                    unsigned char* rows[1] = {
                        reinterpret_cast<unsigned char*>(const_cast<char*>(rgb.samples.constData())) + y * size.width * 3};
                    c1.WriteScanlines(rows, 1);
                }
                c1.FinishCompress();
                EXPECT_EQ(one.data, log.data);
            }
        }
    }
    {
        WriteLog log;
        FF::JpegFileStruct c(&log);
        start(c, 4, 4, 90);
        const QByteArray payload(65534, 'm');
        EXPECT_EQ(libraryError([&] {
                      c.WriteMarker(0xE5, reinterpret_cast<const unsigned char*>(payload.constData()), 65533);
                  }),
                  QString());
        EXPECT_EQ(libraryError([&] {
                      c.WriteMarker(0xE5, reinterpret_cast<const unsigned char*>(payload.constData()), 65534);
                  }),
                  QStringLiteral("Bogus marker length"));
    }
    for (unsigned width : {65500u, 65501u}) {
        WriteLog log;
        FF::JpegFileStruct c(&log);
        const QString error = libraryError([&] { start(c, width, 1, 90); });
        EXPECT_EQ(error, width == 65500u ? QString() : QStringLiteral("Maximum supported image dimension is 65500 pixels"));
    }
}

// Bytes changed at random in files with every kind of segment and scan never crash a load;
// each load either succeeds or names its failure.
TEST_F(JpegFiles, MutatedFilesNeverCrash)
{
    const QByteArray meta = exiftool(cjpeg(makePpm(40, 24, 3, 21), {"-sample", "2x1"}),
                                     {"-EXIF:Make=Acme", "-EXIF:Orientation#=8", "-XMP-dc:Title=T", "-IPTC:Keywords=k",
                                      "-Comment=c", "-ICC_Profile<=/usr/share/color/icc/compatibleWithAdobeRGB1998.icc"});
    const std::vector<QByteArray> sources = {meta, cjpeg(makePpm(33, 17, 3, 22), {"-progressive", "-restart", "1"}),
                                             cjpeg(makePpm(20, 20, 1, 23), {"-arithmetic"})};
    unsigned seed = 99;
    auto next = [&]() { return seed = seed * 1664525u + 1013904223u; };
    int loaded = 0, refused = 0;
    for (const QByteArray& src : sources) {
        for (int round = 0; round < 150; ++round) {
            QByteArray bytes = src;
            const int changes = 1 + int(next() % 4);
            for (int i = 0; i < changes; ++i) bytes[int(next() % unsigned(bytes.size()))] = char(next() >> 24);
            if (round % 10 == 0) bytes.truncate(int(next() % unsigned(bytes.size())));
            QImage preview;
            const Loaded l = load(bytes, &preview);
            if (l.ok) {
                ++loaded;
                EXPECT_GT(l.plane.width(), 0);
            } else {
                ++refused;
                EXPECT_FALSE(l.error.isEmpty());
            }
        }
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace JpegTestLocal
