// The Radiance HDR format: headers, resolution lines and scanlines built byte by byte from the
// published format description, files written by ImageMagick read back, and what we write read
// by ImageMagick within RGBE precision.
#include <cmath>
#include <cstring>
#include <functional>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cmm/ColorMath.h"
#include "cmm/Profile.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/FileFormatHDR.h"
#include "formats/base/DataNode.h"
#include "formats/FileSaveOptions.h"
#include "formats/HdrFileStruct.h"

namespace HdrTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Document::MetaData;

struct Rgbe {
    unsigned char r, g, b, e;
};

// A file: the signature, the header lines, the empty line, the resolution line, the pixels flat.
QByteArray hdrFile(const QByteArray& header, const QByteArray& resolution, const std::vector<Rgbe>& pixels)
{
    QByteArray out("#?RADIANCE\n");
    out += header;
    out += "\n";
    out += resolution;
    out += "\n";
    for (const Rgbe& p : pixels) {
        out.append(char(p.r));
        out.append(char(p.g));
        out.append(char(p.b));
        out.append(char(p.e));
    }
    return out;
}

struct Loaded {
    bool ok = false;
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<MetaData> metadata;
    QString error;
};

Loaded load(const QByteArray& bytes, const QString& errorBefore = QString(), bool preview = false)
{
    FF::FileFormatHDR format;
    format.SetLastError(errorBefore);
    Loaded l;
    l.metadata = Nemro::Document::shared_ptr<MetaData>(new MetaData());
    QByteArray copy = bytes;
    QBuffer device(&copy);
    QImage image;
    l.ok = format.LoadPlane(&device, l.plane, l.profile, l.metadata, preview ? &image : nullptr, nullptr);
    l.error = format.LastError();
    return l;
}

// Red, green and blue of every pixel, row by row.
std::vector<float> floats(const DS::PixelPlane& plane)
{
    const DS::PixelFormat format(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeFloat);
    std::vector<float> out(size_t(plane.width()) * size_t(plane.height()) * 3);
    DS::getData(plane, plane.bounds(), out.data(), unsigned(plane.width() * 12), format);
    return out;
}

float alphaAt(const DS::PixelPlane& plane, int x, int y)
{
    const DS::PixelFormat format(std::initializer_list<int>{DS::Alpha}, DS::TypeFloat);
    float a = -1;
    DS::getData(plane, RectT<int>(x, y, x + 1, y + 1), &a, 4, format);
    return a;
}

QVariant metaValue(const Loaded& l, const char* section, const char* name)
{
    const auto& s = l.metadata->GetSection(section);
    return s ? s->GetValue(name) : QVariant();
}

QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(20000)) return QByteArray();
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

TEST(Hdr, SignatureAndResolutionLines)
{
    const std::vector<Rgbe> one(640 * 480 / 640, Rgbe{128, 128, 128, 129});
    {
        FF::FileFormatHDR format;
        for (const char* bad : {"#?RGBE\n", "#?RADIANCE\r\n", "P6\n"}) {
            QByteArray bytes = QByteArray(bad) + "FORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\x80\x80\x80\x81";
            QBuffer device(&bytes);
            EXPECT_FALSE(format.CanLoadFile(&device)) << bad;
            EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format"));
        }
    }
    struct Case {
        const char* line;
        bool recognised;
        int width, height;
    };
    const Case cases[] = {{"-Y 2 +X 3", true, 3, 2},  {"+X 3 -Y 2", true, 3, 2}, {"-Y 2  +X 3", false, 0, 0},
                          {"-Z 2 +X 3", false, 0, 0}, {"-Y 2 +X", false, 0, 0},  {"-Y x +X 3", false, 0, 0}};
    for (const Case& c : cases) {
        QByteArray bytes = hdrFile("FORMAT=32-bit_rle_rgbe\n", c.line, std::vector<Rgbe>(6, Rgbe{128, 128, 128, 129}));
        QBuffer device(&bytes);
        FF::FileFormatHDR format;
        FF::ImageInfoStruct info;
        EXPECT_EQ(format.GetImageInfo(&device, info), c.recognised) << c.line;
        if (c.recognised) {
            EXPECT_EQ(info.width, c.width);
            EXPECT_EQ(info.height, c.height);
            EXPECT_EQ(info.bitsPerSample, 8);
            EXPECT_EQ(info.samplesPerPixel, 4);
            EXPECT_EQ(info.colorSpace, DS::ColorSpaceRGB);
            const auto sizes = format.GetThumbnailSizes(&device);
            ASSERT_EQ(sizes.size(), 1);
            EXPECT_EQ(sizes[0].width, c.width);
        } else {
            const Loaded l = load(bytes, QStringLiteral("before"));
            EXPECT_FALSE(l.ok) << c.line;
            EXPECT_EQ(l.error, QStringLiteral("before")) << c.line;
        }
    }
    (void)one;
}

TEST(Hdr, DamagedHeadersAndSizesAreRefused)
{
    // No empty line after the header: the data ends inside it.
    EXPECT_EQ(load(QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n")).error, QStringLiteral("Read error!"));
    // Sizes of 0, negative ones and ones beyond the pixel limit, before anything is allocated.
    for (const char* line : {"-Y 0 +X 4", "-Y -3 +X 4", "-Y 4 +X 0", "-Y 2000000 +X 2000000", "-Y 4 +X 99999999999"}) {
        const Loaded l = load(hdrFile("", line, {}));
        EXPECT_FALSE(l.ok) << line;
        EXPECT_EQ(l.error, QStringLiteral("Damaged file!")) << line;
    }
    // Scanlines the rest of the file cannot hold: a huge run-length image in a few bytes.
    {
        QByteArray bytes = hdrFile("", "-Y 30000 +X 30000", {});
        bytes += QByteArray("\x02\x02\x75\x30", 4);
        const Loaded l = load(bytes);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.error, QStringLiteral("Read error!"));
    }
    // A header line without end.
    EXPECT_EQ(load(QByteArray("#?RADIANCE\n") + QByteArray(70000, 'a')).error, QStringLiteral("Damaged file!"));
    // A file that ends inside its last scanline.
    {
        QByteArray bytes = hdrFile("", "-Y 2 +X 3", std::vector<Rgbe>(6, Rgbe{10, 20, 30, 130}));
        bytes.chop(2);
        const Loaded l = load(bytes);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.error, QStringLiteral("Read error!"));
    }
}

TEST(Hdr, HeaderVariablesGoToTheMetadata)
{
    const QByteArray header = "# first\n# second\nSOFTWARE=a\nSOFTWARE=b\nEXPOSURE=2.5\nFORMAT=32-bit_rle_rgbe\n";
    const std::vector<Rgbe> pixels = {{128, 128, 128, 129}, {10, 20, 30, 131}};
    const Loaded with = load(hdrFile(header, "-Y 1 +X 2", pixels));
    const Loaded without = load(hdrFile("FORMAT=32-bit_rle_rgbe\n", "-Y 1 +X 2", pixels));
    ASSERT_TRUE(with.ok) << with.error.toStdString();
    ASSERT_TRUE(without.ok);
    EXPECT_DOUBLE_EQ(metaValue(with, "IFD0", "Exposure").toDouble(), 2.5);
    EXPECT_EQ(metaValue(with, "IFD0", "Comment").toByteArray(), QByteArray("# second"));
    EXPECT_EQ(metaValue(with, "IFD0", "SOFTWARE").toString(), QStringLiteral("b"));
    EXPECT_EQ(metaValue(with, "TMP/FileHints", "FileFormat").toString(), QStringLiteral("HDR"));
    EXPECT_EQ(metaValue(with, "STD", "Width").toUInt(), 2u);
    EXPECT_EQ(metaValue(with, "STD", "Height").toUInt(), 1u);
    EXPECT_EQ(metaValue(with, "STD", "ResolutionUnit").toUInt(), 2u);
    // The exposure is information only: the pixels are the same.
    EXPECT_EQ(floats(with.plane), floats(without.plane));
    EXPECT_FLOAT_EQ(alphaAt(with.plane, 1, 0), 1.0f);
}

// A header of many variables, names new and met again, is read with a few name comparisons a
// line (a search of all before each one made about n * n / 2); a name met again keeps its last
// value.
TEST(Hdr, ManyHeaderVariablesAreReadInTimeLinearInTheirNumber)
{
    const int n = 30000;
    QByteArray header = "FORMAT=32-bit_rle_rgbe\n";
    for (int i = 0; i < n; ++i) header += "KEY" + QByteArray::number(i % (n / 2)) + "=" + QByteArray::number(i) + "\n";
    const std::vector<Rgbe> pixels = {{128, 128, 128, 129}};
    const std::uint64_t before = FF::PContainerNode::NodesCompared();
    const Loaded l = load(hdrFile(header, "-Y 1 +X 1", pixels));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_LT(FF::PContainerNode::NodesCompared() - before, 8ull * n);
    EXPECT_EQ(metaValue(l, "IFD0", "KEY0").toString(), QString::number(n / 2));
    EXPECT_EQ(metaValue(l, "IFD0", "KEY14999").toString(), QString::number(n - 1));
}

TEST(Hdr, DecodingAndTheToneCurve)
{
    // One value everywhere keeps its decoded value; exponent 0 is black whatever the mantissas.
    {
        const Loaded l = load(hdrFile("", "-Y 2 +X 2", std::vector<Rgbe>(4, Rgbe{200, 200, 200, 130})));
        ASSERT_TRUE(l.ok);
        for (float v : floats(l.plane)) EXPECT_FLOAT_EQ(v, 200.5f / 64.0f);
        const Loaded black = load(hdrFile("", "-Y 2 +X 2", std::vector<Rgbe>(4, Rgbe{5, 6, 7, 0})));
        for (float v : floats(black.plane)) EXPECT_EQ(v, 0.0f);
    }
    // Two values on half of the samples each: 0 and 1.
    {
        std::vector<Rgbe> px(8, Rgbe{128, 128, 128, 129});
        for (int i = 0; i < 4; ++i) px[size_t(2 * i)] = Rgbe{128, 128, 128, 131};
        const Loaded l = load(hdrFile("", "-Y 2 +X 4", px));
        ASSERT_TRUE(l.ok);
        const std::vector<float> v = floats(l.plane);
        for (size_t i = 0; i < 8; ++i)
            for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(v[i * 3 + size_t(c)], i % 2 == 0 ? 1.0f : 0.0f) << i;
    }
    // Levels that coincide (one odd pixel among many of one value) leave the values as decoded,
    // instead of turning the image white.
    {
        std::vector<Rgbe> px(256, Rgbe{128, 128, 128, 129});
        px[17] = Rgbe{128, 128, 128, 133};
        const Loaded l = load(hdrFile("", "-Y 16 +X 16", px));
        ASSERT_TRUE(l.ok);
        const std::vector<float> v = floats(l.plane);
        EXPECT_FLOAT_EQ(v[0], 128.5f / 128.0f);
        EXPECT_FLOAT_EQ(v[17 * 3], 128.5f / 8.0f);
    }
    // Full reading with a preview and the reduced reading agree at factor 1.
    {
        std::vector<Rgbe> px;
        for (int i = 0; i < 35; ++i) px.push_back(Rgbe{(unsigned char)(i * 7), (unsigned char)(250 - i), 60, (unsigned char)(126 + i % 5)});
        const QByteArray bytes = hdrFile("", "-Y 5 +X 7", px);
        const Loaded full = load(bytes, QString(), true), plain = load(bytes);
        ASSERT_TRUE(full.ok && plain.ok);
        const std::vector<float> a = floats(full.plane), b = floats(plain.plane);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-5f);
    }
}

// The Radiance convention: the first axis is the one the scanlines step along, the second the one
// the pixels of a scanline step along; -Y runs from the top, +X from the left.
TEST(Hdr, EveryAxisOrderLoadsUpright)
{
    const int W = 3, H = 2;
    auto pixel = [](int x, int y) { return Rgbe{(unsigned char)(40 + 30 * x + 100 * y), 90, 60, 130}; };
    std::vector<Rgbe> standard;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) standard.push_back(pixel(x, y));
    const Loaded reference = load(hdrFile("", "-Y 2 +X 3", standard));
    ASSERT_TRUE(reference.ok);
    const char* firsts[] = {"-Y", "+Y", "-X", "+X"};
    for (const char* first : firsts) {
        const bool yFirst = first[1] == 'Y';
        for (char sign : {'-', '+'}) {
            const QByteArray second = QByteArray(1, sign) + (yFirst ? "X" : "Y");
            std::vector<Rgbe> px;
            const int scanlines = yFirst ? H : W, length = yFirst ? W : H;
            for (int s = 0; s < scanlines; ++s)
                for (int i = 0; i < length; ++i) {
                    int x, y;
                    if (yFirst) {
                        y = first[0] == '-' ? s : H - 1 - s;
                        x = sign == '+' ? i : W - 1 - i;
                    } else {
                        x = first[0] == '+' ? s : W - 1 - s;
                        y = sign == '-' ? i : H - 1 - i;
                    }
                    px.push_back(pixel(x, y));
                }
            const QByteArray line = QByteArray(first) + " " + QByteArray::number(yFirst ? H : W) + " " + second + " " +
                                    QByteArray::number(yFirst ? W : H);
            const Loaded l = load(hdrFile("", line, px));
            ASSERT_TRUE(l.ok) << line.constData();
            EXPECT_EQ(l.plane.width(), W) << line.constData();
            EXPECT_EQ(l.plane.height(), H) << line.constData();
            EXPECT_EQ(floats(l.plane), floats(reference.plane)) << line.constData();
        }
    }
}

TEST(Hdr, XyzeDataBecomesRgb)
{
    // Equal-energy white in XYZ is RGB white for the default primaries and white point: beside
    // black pixels the tone curve takes it to about 1 in every channel.
    const std::vector<Rgbe> whiteAndBlack = {{128, 128, 128, 129}, {0, 0, 0, 0}, {0, 0, 0, 0}, {128, 128, 128, 129}};
    const Loaded white = load(hdrFile("FORMAT=32-bit_rle_xyze\n", "-Y 2 +X 2", whiteAndBlack));
    ASSERT_TRUE(white.ok);
    const std::vector<float> w = floats(white.plane);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(w[size_t(c)], 0.97f) << c;
        EXPECT_EQ(w[size_t(3 + c)], 0.0f);
    }
    // The same bytes read as RGBE are the same white: the conversion keeps white white.
    const Loaded rgbe = load(hdrFile("", "-Y 2 +X 2", whiteAndBlack));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(w[size_t(c)], floats(rgbe.plane)[size_t(c)], 0.03f);
    // Pure Y is no RGB value: through the primaries' inverse matrix it is green, with red and
    // blue below 0 (clamped).
    Nemro::CMM::mat33real_t m, inv;
    Nemro::CMM::sCIExyYTriple p{{0.64f, 0.33f, 1}, {0.29f, 0.60f, 1}, {0.15f, 0.06f, 1}};
    ASSERT_TRUE(Nemro::CMM::BuildRGB2XYZ_TransferMatrix(m, Nemro::CMM::sCIExyY(0.333f, 0.333f, 1), p));
    ASSERT_TRUE(m.InverseTo(inv));
    ASSERT_LT(inv[0][1], 0.0f);
    ASSERT_GT(inv[1][1], 0.0f);
    ASSERT_LT(inv[2][1], 0.0f);
    const Loaded y = load(hdrFile("FORMAT=32-bit_rle_xyze\n", "-Y 1 +X 2", {Rgbe{0, 128, 0, 129}, Rgbe{0, 0, 0, 0}}));
    ASSERT_TRUE(y.ok);
    const std::vector<float> v = floats(y.plane);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_GT(v[1], 0.9f);
    EXPECT_EQ(v[2], 0.0f);
    // Read as RGBE the same pixel is green only by its bytes: the same answer here, so compare a
    // pixel where they differ: X alone, which RGB reads as red.
    const Loaded x = load(hdrFile("FORMAT=32-bit_rle_xyze\n", "-Y 1 +X 2", {Rgbe{128, 0, 0, 129}, Rgbe{0, 0, 0, 0}}));
    const std::vector<float> xv = floats(x.plane);
    EXPECT_GT(xv[0], 0.0f);
    EXPECT_EQ(xv[1], inv[1][0] > 0 ? xv[1] : 0.0f);
    EXPECT_GT(xv[2], 0.0f) << "X has a blue share through the inverse matrix";
}

TEST(Hdr, PrimariesMakeAProfileOnlyWhenTheyDiffer)
{
    const std::vector<Rgbe> px(4, Rgbe{128, 128, 128, 129});
    EXPECT_FALSE(load(hdrFile("PRIMARIES=0.640 0.330 0.290 0.600 0.150 0.060 0.3333 0.3333\n", "-Y 2 +X 2", px)).profile);
    EXPECT_FALSE(load(hdrFile("PRIMARIES=0.708 0.292 0.170 0.797 0.131\n", "-Y 2 +X 2", px)).profile);
    EXPECT_FALSE(load(hdrFile("PRIMARIES=0.708 0.292 0.170 x 0.131 0.046 0.3127 0.3290\n", "-Y 2 +X 2", px)).profile);
    const Loaded wide = load(hdrFile("PRIMARIES=0.708 0.292 0.170 0.797 0.131 0.046 0.3127 0.3290\n", "-Y 2 +X 2", px));
    ASSERT_TRUE(wide.profile);
    EXPECT_EQ(wide.profile->colorSpace, Nemro::CMM::icSigRgbData);
}

TEST(Hdr, FlatAndRunLengthScanlines)
{
    // Exactly the flat size: read flat even though the data begin with 2, 2.
    std::vector<Rgbe> px(8, Rgbe{128, 128, 128, 129});
    px[0] = Rgbe{2, 2, 0, 129};
    const Loaded flat = load(hdrFile("", "-Y 2 +X 4", px));
    ASSERT_TRUE(flat.ok) << flat.error.toStdString();
    EXPECT_EQ(flat.plane.width(), 4);
    // The reduced reading of a 5 x 3 image by 2: rows 0 and 2, columns 0, 2 and 4.
    std::vector<Rgbe> ramp;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) ramp.push_back(Rgbe{(unsigned char)(20 + x * 10 + y * 60), 100, 100, 130});
    QByteArray bytes = hdrFile("", "-Y 3 +X 5", ramp);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    FF::HdrFileStruct hdr(&device);
    hdr.ReadFileHeader(FF::PContainerNode());
    ASSERT_TRUE(hdr.ReadResolutionString());
    hdr.SetCodec();
    DS::PixelPlane plane;
    hdr.ReadScaledImage(plane, 2, nullptr);
    EXPECT_EQ(plane.width(), 3);
    EXPECT_EQ(plane.height(), 2);
}

QByteArray rleScanlineBytes(const QByteArray& file, int width, int row)
{
    // Decodes scanline `row` of a file we wrote (header lines end at the resolution line):
    // flat pixels below 8 pixels, run-length scanlines from 8 pixels on.
    int at = file.indexOf("\n-Y ");
    at = file.indexOf('\n', at + 1) + 1;
    if (width < 8) return file.mid(at + row * width * 4, width * 4);
    QByteArray out;
    for (int r = 0; r <= row; ++r) {
        EXPECT_EQ((unsigned char)file[at], 2);
        EXPECT_EQ((unsigned char)file[at + 1], 2);
        at += 4;
        QByteArray line(width * 4, '\0');
        for (int c = 0; c < 4; ++c) {
            int p = 0;
            while (p < width) {
                int n = (unsigned char)file[at++];
                if (n > 128) {
                    n -= 128;
                    const char v = file[at++];
                    for (int i = 0; i < n; ++i) line[(p++) * 4 + c] = v;
                } else {
                    for (int i = 0; i < n; ++i) line[(p++) * 4 + c] = file[at++];
                }
            }
        }
        out = line;
    }
    return out;
}

TEST(Hdr, WritingEncodesRgbeAndImageMagickReadsIt)
{
    const float values[][3] = {{1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.25f, 0.0f},
                               {-1.0f, 0.5f, 0.25f}, {100.0f, 1.0f, 0.01f}, {1e-33f, 0.0f, 0.0f}};
    const unsigned char expected[][4] = {{127, 127, 127, 129}, {127, 127, 127, 128}, {127, 31, 0, 129},
                                         {0, 127, 63, 128},    {199, 1, 0, 135},     {0, 0, 0, 0}};
    const int W = 6, H = 2;
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeFloat, SizeT<int>(W, H));
    const DS::PixelFormat rgb(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeFloat);
    for (int y = 0; y < H; ++y) DS::setData(plane, RectT<int>(0, y, W, y + 1), values, W * 12, rgb);

    FF::FileFormatHDR format;
    FF::SaveOptionsPtr options = format.CreateNativeSaveOptions(DS::ColorSpaceRGB, DS::TypeFloat, SizeT<int>(W, H),
                                                                FF::BaseCaps(FF::CapSave), FF::LostFeatures());
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    options->plane = plane;
    options->device = &out;
    ASSERT_TRUE(format.Save(options, nullptr)) << format.LastError().toStdString();
    out.close();
    EXPECT_TRUE(bytes.startsWith("#?RADIANCE\nSOFTWARE="));
    EXPECT_TRUE(bytes.contains("\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 6\n"));
    const QByteArray line = rleScanlineBytes(bytes, W, 1);
    for (int x = 0; x < W; ++x)
        for (int c = 0; c < 4; ++c) EXPECT_EQ((unsigned char)line[x * 4 + c], expected[x][c]) << x << " " << c;

    // A Lab plane has no red, green and blue to write.
    DS::PixelPlane lab(DS::ChannelSet::standardChannels(DS::ColorSpaceLab, true), DS::TypeFloat, SizeT<int>(2, 2));
    options->plane = lab;
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_EQ(format.LastError(), QStringLiteral("Unsupported color space!"));

    // ImageMagick reads what we wrote, within RGBE precision, for a ramp of large and small values.
    QTemporaryDir dir;
    DS::PixelPlane ramp(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeFloat, SizeT<int>(40, 3));
    std::vector<float> rows(40 * 3 * 3);
    for (int i = 0; i < 40 * 3; ++i) {
        rows[size_t(i) * 3] = std::ldexp(1.0f + (i % 7) * 0.1f, i % 11 - 11);  // below 1: ImageMagick clamps
        rows[size_t(i) * 3 + 1] = rows[size_t(i) * 3] * 0.5f;
        rows[size_t(i) * 3 + 2] = rows[size_t(i) * 3] * 0.9f;
    }
    DS::setData(ramp, ramp.bounds(), rows.data(), 40 * 12, rgb);
    QByteArray file;
    QBuffer fileDevice(&file);
    fileDevice.open(QIODevice::WriteOnly);
    options->plane = ramp;
    options->device = &fileDevice;
    ASSERT_TRUE(format.Save(options, nullptr));
    const QString path = dir.filePath("ours.hdr");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    const QByteArray raw = run("convert", {path, "-set", "colorspace", "sRGB", "-depth", "32", "-define", "quantum:format=floating-point", "rgb:-"});
    ASSERT_EQ(raw.size(), int(rows.size() * 4)) << "ImageMagick could not read the file";
    std::vector<float> back(rows.size());
    std::memcpy(back.data(), raw.constData(), size_t(raw.size()));
    for (size_t i = 0; i < rows.size(); i += 3) {
        const float m = rows[i];  // the largest component of the pixel
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[i + size_t(c)], rows[i + size_t(c)], m / 100.0f + 2.0f / 65535.0f) << i;  // a mantissa step and ImageMagick's 16-bit quantum
    }
}

// The file our writer makes of the plane; the error text when it fails, else empty.
QString saveHdr(const DS::PixelPlane& plane, QByteArray& bytes)
{
    FF::FileFormatHDR format;
    FF::SaveOptionsPtr options = format.CreateNativeSaveOptions(DS::ColorSpaceRGB, DS::TypeFloat, plane.size(),
                                                                FF::BaseCaps(FF::CapSave), FF::LostFeatures());
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    options->plane = plane;
    options->device = &out;
    return format.Save(options, nullptr) ? QString() : format.LastError() + QStringLiteral(" ");
}

// Narrow images are written as flat pixels, as the format demands below 8 pixels; both forms
// are read by ImageMagick and by our reader.
TEST(Hdr, NarrowImagesAreWrittenFlat)
{
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {3, 7}, {5, 3}, {7, 2}, {8, 3}, {9, 2}, {64, 1}};
    QTemporaryDir dir;
    const DS::PixelFormat rgb(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeFloat);
    for (const auto& size : sizes) {
        const int W = size.w, H = size.h;
        std::vector<float> values(size_t(W) * size_t(H) * 3);
        for (size_t i = 0; i < values.size(); ++i) values[i] = 0.05f + float((i * 37) % 19) / 20.0f;
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeFloat, SizeT<int>(W, H));
        DS::setData(plane, plane.bounds(), values.data(), unsigned(W * 12), rgb);
        QByteArray bytes;
        const QString error = saveHdr(plane, bytes);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        int at = bytes.indexOf("\n-Y ");
        at = bytes.indexOf('\n', at + 1) + 1;
        const bool runLength = (unsigned char)bytes[at] == 2 && (unsigned char)bytes[at + 1] == 2;
        EXPECT_EQ(runLength, W >= 8) << W << "x" << H;
        if (W < 8) EXPECT_EQ(bytes.size() - at, W * H * 4) << W << "x" << H;

        // ImageMagick reads the values within RGBE precision.
        const QString path = dir.filePath(QStringLiteral("narrow%1x%2.hdr").arg(W).arg(H));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const QByteArray raw = run("convert", {path, "-set", "colorspace", "sRGB", "-depth", "32", "-define",
                                               "quantum:format=floating-point", "rgb:-"});
        ASSERT_EQ(raw.size(), int(values.size() * 4)) << W << "x" << H << ": ImageMagick could not read the file";
        std::vector<float> back(values.size());
        std::memcpy(back.data(), raw.constData(), size_t(raw.size()));
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(back[i], values[i], 1.0f / 128.0f + 2.0f / 65535.0f) << W << "x" << H << " sample " << i;

        // Our reader gives what it gives for the same pixels laid out flat by hand.
        std::vector<Rgbe> px;
        for (int y = 0; y < H; ++y) {
            const QByteArray line = rleScanlineBytes(bytes, W, y);
            for (int x = 0; x < W; ++x)
                px.push_back(Rgbe{(unsigned char)line[x * 4], (unsigned char)line[x * 4 + 1], (unsigned char)line[x * 4 + 2],
                                  (unsigned char)line[x * 4 + 3]});
        }
        const Loaded ours = load(bytes);
        const Loaded byHand = load(hdrFile("SOFTWARE=x\n", QByteArray("-Y ") + QByteArray::number(H) + " +X " +
                                                                QByteArray::number(W), px));
        ASSERT_TRUE(ours.ok) << ours.error.toStdString();
        ASSERT_TRUE(byHand.ok) << byHand.error.toStdString();
        EXPECT_EQ(floats(ours.plane), floats(byHand.plane)) << W << "x" << H;
    }
}

TEST(Hdr, ImageMagickFilesLoad)
{
    QTemporaryDir dir;
    // Two colours in a checker board: the tone curve takes them to exactly 0 and 1.
    const QString board = dir.filePath("board.hdr");
    run("convert", {"-size", "16x8", "pattern:checkerboard", "-fill", "red", "-opaque", "white", "-fill", "blue",
                    "-opaque", "black", board});
    QFile f(board);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Loaded l = load(f.readAll());
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    ASSERT_EQ(l.plane.width(), 16);
    ASSERT_EQ(l.plane.height(), 8);
    const QByteArray raw = run("convert", {board, "-set", "colorspace", "sRGB", "-depth", "32", "-define", "quantum:format=floating-point", "rgb:-"});
    ASSERT_EQ(raw.size(), 16 * 8 * 12);
    std::vector<float> im(16 * 8 * 3);
    std::memcpy(im.data(), raw.constData(), size_t(raw.size()));
    const std::vector<float> ours = floats(l.plane);
    for (size_t i = 0; i < ours.size(); ++i) EXPECT_FLOAT_EQ(ours[i], im[i] > 0.5f ? 1.0f : 0.0f) << i;
    // One value everywhere is read as decoded, within RGBE precision of ImageMagick's own decode.
    const QString uniform = dir.filePath("uniform.hdr");
    run("convert", {"-size", "9x5", "xc:rgb(40%,40%,40%)", uniform});
    QFile u(uniform);
    ASSERT_TRUE(u.open(QIODevice::ReadOnly));
    const Loaded flat = load(u.readAll());
    ASSERT_TRUE(flat.ok) << flat.error.toStdString();
    const QByteArray uraw = run("convert", {uniform, "-set", "colorspace", "sRGB", "-depth", "32", "-define",
                                            "quantum:format=floating-point", "rgb:-"});
    ASSERT_EQ(uraw.size(), 9 * 5 * 12);
    float first = 0;
    std::memcpy(&first, uraw.constData(), 4);
    ASSERT_GT(first, 0.0f);
    for (float v : floats(flat.plane)) EXPECT_NEAR(v, first, first / 128.0f + 2.0f / 65535.0f);
    // A ramp: the tone curve keeps the order of the values.
    const QString rampPath = dir.filePath("ramp.hdr");
    run("convert", {"-size", "4x64", "gradient:", "-rotate", "90", rampPath});
    QFile g(rampPath);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const Loaded r = load(g.readAll(), QString(), true);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const std::vector<float> v = floats(r.plane);
    const int w = r.plane.width();
    for (int x = 1; x < w; ++x) EXPECT_LE(v[size_t(x - 1) * 3], v[size_t(x) * 3] + 1e-6f);
    EXPECT_LT(v[0], v[size_t(w - 1) * 3]);
}

// The reduction step of thumbnails and of the preview copy: 8, and smaller only while both
// reduced sides stay below the size asked for.
TEST(Hdr, ThumbnailReductionSteps)
{
    struct Case {
        unsigned w, h, size, step;
    };
    for (const Case& c : {Case{3000, 2000, 256, 8}, Case{3000, 2000, 512, 4}, Case{640, 480, 512, 1},
                          Case{600, 100, 256, 2}, Case{5, 3, 512, 1}, Case{4096, 10, 512, 8}})
        EXPECT_EQ(FF::HdrFileStruct::ReductionFor(c.w, c.h, c.size), c.step) << c.w << "x" << c.h << " at " << c.size;
}

}  // namespace HdrTestLocal
