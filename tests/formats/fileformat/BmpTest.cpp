// The BMP format: files of every depth, run-length and bit-field coding and header version made by
// ImageMagick read pixel-exact as ImageMagick decodes them; what we write ImageMagick reads
// pixel-exact; headers built byte by byte from the published format show the bounds kept.
#include <cstring>
#include <functional>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/BmpFileStruct.h"
#include "formats/FileFormatBMP.h"
#include "formats/FileSaveOptions.h"
#include "formats/PathOptions.h"

namespace BmpTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Document::MetaData;

// Checks the BMP reader and writer from several sides, with results brought to 8-bit RGBA by
// rgbaOf so that planes, expected bytes and ImageMagick's output can be compared directly. Input
// comes from convert or from the Bmp struct, which serialises a header, table and pixels field by
// field. load and save go through FileFormatBMP and report failure in their result, while readBoth
// drives BmpFileStruct itself and catches what it throws. BandPath switches a global option for
// the length of a scope, so one input can be taken through both row paths and the results
// compared.
struct Loaded {
    bool ok = false;
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<MetaData> metadata;
    QString error;
};

// Loads through the codec as a caller would. With `preview` the image asked for is thrown away;
// the point is to take the loading path that also makes one.
Loaded load(const QByteArray& bytes, bool preview = false)
{
    FF::FileFormatBMP format;
    Loaded l;
    l.metadata = Nemro::Document::shared_ptr<MetaData>(new MetaData());
    QByteArray copy = bytes;
    QBuffer device(&copy);
    QImage image;
    l.ok = format.LoadPlane(&device, l.plane, l.profile, l.metadata, preview ? &image : nullptr, nullptr);
    // The text is copied out here because the codec object ends with this function.
    l.error = format.LastError();
    return l;
}

// Red, green, blue and alpha of every pixel (a Gray plane gives its grey three times).
QByteArray rgbaOf(const DS::PixelPlane& plane)
{
    // Alpha is asked for in either case, also from planes that have none, so a pixel is two bytes
    // for grey and four for RGB.
    const bool gray = plane.channelSet(DS::FilterColor).colorSpace() == DS::ColorSpaceGray;
    const DS::PixelFormat format(DS::ChannelSet::standardChannels(gray ? DS::ColorSpaceGray : DS::ColorSpaceRGB, true),
                                 DS::TypeUInt8);
    QByteArray raw(plane.width() * plane.height() * format.pixelSize(), '\0');
    DS::getData(plane, plane.bounds(), raw.data(), unsigned(plane.width() * format.pixelSize()), format);
    if (!gray) return raw;
    QByteArray out;
    // Steps over pairs of grey and alpha, writing the grey three times.
    for (int i = 0; i < raw.size(); i += 2) out.append(raw[i]).append(raw[i]).append(raw[i]).append(raw[i + 1]);
    return out;
}

// Gives the exit code, or -1 when the program does not start. The output collected is the standard
// output, not the error text.
int runTool(const QString& program, const QStringList& args, QByteArray* output = nullptr, const QString& dir = QString())
{
    QProcess p;
    if (!dir.isEmpty()) p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForStarted(20000)) return -1;
    // Closing the input lets a tool that reads from it see the end instead of waiting.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (output) *output = p.readAllStandardOutput();
    return p.exitCode();
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void. On failure it leaves just this helper, and the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// ImageMagick's decode of a file as 8-bit RGBA.
QByteArray magickRgba(const QString& path)
{
    // Raw pixels without a header, four bytes each from the top left. The array stays empty if
    // convert does not run, which the comparisons then show.
    QByteArray out;
    runTool("convert", {path, "-depth", "8", "rgba:-"}, &out);
    return out;
}

// Low byte first, as BMP stores its numbers: le16(0x7FFF) is FF 7F.
QByteArray le16(unsigned v) { return QByteArray(1, char(v)) + QByteArray(1, char(v >> 8)); }
QByteArray le32(unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// A file of a 40-byte (or larger) info header built field by field.
struct Bmp {
    // Goes into the header's size field and also sets how far bytes() pads the header. The default
    // is the 40-byte form.
    unsigned headerSize = 40;
    int width = 1, height = 1;
    unsigned bits = 24, compression = 0, colorsUsed = 0;
    int ppmX = 0, ppmY = 0;
    QByteArray extraHeader;  // after the 40 bytes (masks, colour space, intent, profile fields)
    // Follows the header directly: a palette of four-byte entries, or three masks when compression
    // is 3 after a 40-byte header.
    QByteArray table;
    QByteArray pixels;
    // Placed after the pixels and not included in the file size field; used for an embedded
    // profile.
    QByteArray trailer;
    // Negative: worked out from the sizes. Otherwise written as given, with zeros filling any gap
    // before the pixels.
    int pixelOffset = -1;

    QByteArray bytes() const
    {
        // The fields are, in order, size, width, height, planes, bits, compression, image size
        // (left 0), the two resolutions, colours used and important colours, together 40 bytes.
        QByteArray info = le32(headerSize) + le32(unsigned(width)) + le32(unsigned(height)) + le16(1) + le16(bits) +
                          le32(compression) + le32(0) + le32(unsigned(ppmX)) + le32(unsigned(ppmY)) + le32(colorsUsed) +
                          le32(0) + extraHeader;
        // Header fields the test did not supply are zero, so the header is never shorter than the
        // size it declares.
        if (unsigned(info.size()) < headerSize) info += QByteArray(int(headerSize) - info.size(), '\0');
        // With a 40-byte header and no table the pixels start at 14 + 40 = 54.
        const int offset = pixelOffset >= 0 ? pixelOffset : 14 + info.size() + table.size();
        const QByteArray body = info + table;
        QByteArray out = QByteArray("BM") + le32(unsigned(offset + pixels.size())) + le32(0) + le32(unsigned(offset));
        out += body;
        if (out.size() < offset) out += QByteArray(offset - out.size(), '\0');
        return out + pixels + trailer;
    }
};

// Writes 14 kinds at four sizes, 56 files, and then walks through the directory, comparing each
// file with ImageMagick's own decode.
TEST(Bmp, ImageMagickFilesOfEveryKindLoadAsImageMagickDecodesThem)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    // Sources: a colour ramp, a grey ramp and colour with alpha, sizes at tile borders.
    for (int size : {1, 63, 64, 65}) {
        // Width and height differ from size 63 up, so swapped sides would show.
        const int w = size, h = size == 1 ? 1 : size + 2;
        QByteArray ppm = "P6\n" + QByteArray::number(w) + " " + QByteArray::number(h) + "\n255\n";
        QByteArray pam = "P7\nWIDTH " + QByteArray::number(w) + "\nHEIGHT " + QByteArray::number(h) +
                         "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ppm.append(char(x * 4)).append(char(y * 3)).append(char((x * y) & 255));
                // The alpha at the top left is 0, so the 1 x 1 picture has no other alpha value
                // and falls under the opaque rule further down.
                pam.append(char(x * 4)).append(char(y * 3)).append(char(90)).append(char((x * 7 + y * 5) & 255));
            }
        const QString tag = QString::number(size);
        writeFile(d + "/c" + tag + ".ppm", ppm);
        writeFile(d + "/a" + tag + ".pam", pam);
        struct Make {
            const char* name;
            QStringList args;
        };
        const QString c = "c" + tag + ".ppm", a = "a" + tag + ".pam";
        const Make makes[] = {
            {"bmp3-24", {c, "BMP3:bmp3-24-" + tag + ".bmp"}},
            {"bmp2-24", {c, "BMP2:bmp2-24-" + tag + ".bmp"}},
            {"bmp5-24", {c, "BMP:bmp5-24-" + tag + ".bmp"}},
            {"bmp5-32a", {a, "BMP:bmp5-32a-" + tag + ".bmp"}},
            {"bmp3-32a", {a, "BMP3:bmp3-32a-" + tag + ".bmp"}},
            {"rgb565", {c, "-define", "bmp:subtype=RGB565", "BMP:rgb565-" + tag + ".bmp"}},
            {"rgb555", {c, "-define", "bmp:subtype=RGB555", "BMP:rgb555-" + tag + ".bmp"}},
            {"argb1555", {a, "-define", "bmp:subtype=ARGB1555", "BMP:argb1555-" + tag + ".bmp"}},
            {"pal8", {c, "-colors", "200", "-type", "Palette", "BMP3:pal8-" + tag + ".bmp"}},
            {"pal4", {c, "-colors", "16", "-type", "Palette", "BMP3:pal4-" + tag + ".bmp"}},
            {"pal1", {c, "-colors", "2", "-type", "Palette", "BMP3:pal1-" + tag + ".bmp"}},
            {"rle8", {c, "-colors", "100", "-type", "Palette", "-compress", "RLE", "BMP3:rle8-" + tag + ".bmp"}},
            {"gray", {c, "-type", "Grayscale", "BMP3:gray-" + tag + ".bmp"}},
            {"flipped", {c, "-flip", "-define", "bmp:top-down=true", "BMP3:flipped-" + tag + ".bmp"}},
        };
        for (const Make& m : makes) {
            QByteArray err;
            ASSERT_EQ(runTool("convert", m.args, &err, d), 0) << m.name;
        }
    }
    const QStringList names = QDir(d).entryList({"*.bmp"}, QDir::Files, QDir::Name);
    // Guards the loop below, which would pass without checking anything if few or no files had
    // been written.
    ASSERT_GE(names.size(), 50);
    for (const QString& name : names) {
        const QByteArray bytes = readFile(d + "/" + name);
        QByteArray reference = magickRgba(d + "/" + name);
        // Alpha that is 0 everywhere is taken as no alpha at all (32-bit files whose fourth byte
        // is unused): such files load opaque, where ImageMagick makes them transparent.
        bool noAlpha = true;
        // Looks at the alpha byte of each pixel; a single value other than 0 means the file has
        // real alpha.
        for (int i = 3; i < reference.size(); i += 4) noAlpha = noAlpha && reference.at(i) == char(0);
        if (noAlpha)
            for (int i = 3; i < reference.size(); i += 4) reference[i] = char(255);
        // A one-bit alpha field that is set is opaque (ImageMagick makes it 128).
        if (name.startsWith("argb1555"))
            for (int i = 3; i < reference.size(); i += 4)
                if (reference.at(i) != char(0)) reference[i] = char(255);
        // The plane has to be the same whether or not a preview is made along with it.
        for (bool preview : {false, true}) {
            const Loaded l = load(bytes, preview);
            ASSERT_TRUE(l.ok) << name.toStdString() << ": " << l.error.toStdString();
            const QByteArray ours = rgbaOf(l.plane);
            // Equal sizes are required before the scan below, which tests its index against one
            // array and reads both.
            ASSERT_EQ(ours.size(), reference.size()) << name.toStdString();
            int first = 0;
            while (first < ours.size() && ours[first] == reference[first]) ++first;
            // The message is built just on a failure, when `first` is the index of a differing
            // byte and so lies inside both arrays.
            EXPECT_TRUE(ours == reference) << name.toStdString() << " first difference at byte " << first << ": "
                                           << int((unsigned char)ours[first]) << " against "
                                           << int((unsigned char)reference[first]);
        }
    }
}

struct Saved {
    bool ok = false;
    QByteArray bytes;
    QString error;
};

// Saves a plane through the codec into memory. Compression and flipping are switched off before
// `adjust` runs, so what a test sets there wins; settings it leaves alone stay as the codec chose
// them for the plane's colour space.
Saved save(const DS::PixelPlane& plane, std::function<void(FF::FileSaveOptionsBMP&)> adjust = {},
           const Nemro::Document::shared_ptr<MetaData>& metadata = {})
{
    FF::FileFormatBMP format;
    const DS::ColorSpace space = plane.channelSet(DS::FilterColor).colorSpace();
    FF::SaveOptionsPtr options = format.CreateNativeSaveOptions(space, DS::TypeUInt8, SizeT<int>(1, 1),
                                                                FF::BaseCaps(FF::CapAlpha), FF::LostFeatures());
    auto* o = dynamic_cast<FF::FileSaveOptionsBMP*>(options.get());
    o->compress = false;
    o->flipped = false;
    if (adjust) adjust(*o);
    Saved s;
    QBuffer out(&s.bytes);
    out.open(QIODevice::WriteOnly);
    // Plane, metadata and target device all travel inside the options. The buffer is local and has
    // to stay alive until Save returns.
    o->plane = plane;
    o->metadata = metadata;
    o->device = &out;
    s.ok = format.Save(options, nullptr);
    s.error = format.LastError();
    return s;
}

// A picture computed from its coordinates, so each call with the same arguments gives the same
// bytes.
DS::PixelPlane testPlane(DS::ColorSpace space, bool alpha, int w, int h)
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(space, alpha);
    DS::PixelPlane plane(set, DS::TypeUInt8, SizeT<int>(w, h));
    const DS::PixelFormat format(set, DS::TypeUInt8);
    QByteArray row(w * format.pixelSize(), '\0');
    for (int y = 0; y < h; ++y) {
        // Neighbouring bytes differ by about 13, which makes poor runs. The loop that follows must
        // come second, as it replaces the first third of the row with one value: 21 bytes at a
        // grey width of 63.
        for (int i = 0; i < row.size(); ++i) row[i] = char((i * 13 + y * 29 + (i * y) % 7) & 255);
        // Runs for the run-length coder.
        for (int i = 0; i < row.size() / 3; ++i) row[i] = char(y);
        DS::setData(plane, RectT<int>(0, y, w, y + 1), row.constData(), unsigned(row.size()), format);
    }
    return plane;
}

// Each of the 24 files is checked twice: as ImageMagick decodes it and as our own reader does, so
// an error that writer and reader share would still be found.
TEST(Bmp, WhatWeWriteImageMagickReadsPixelExact)
{
    QTemporaryDir dir;
    struct Case {
        DS::ColorSpace space;
        bool alpha, compress, flipped;
    };
    const Case cases[] = {{DS::ColorSpaceGray, false, false, false}, {DS::ColorSpaceGray, false, true, false},
                          {DS::ColorSpaceGray, false, false, true},  {DS::ColorSpaceRGB, false, false, false},
                          {DS::ColorSpaceRGB, true, false, false},   {DS::ColorSpaceRGB, true, false, true}};
    int n = 0;
    for (const Case& c : cases)
        for (int size : {1, 63, 64, 65}) {
            const DS::PixelPlane plane = testPlane(c.space, c.alpha, size, size + 1);
            const Saved s = save(plane, [&](FF::FileSaveOptionsBMP& o) {
                o.compress = c.compress;
                o.flipped = c.flipped;
                // The depth follows the channels: 8 bits for grey, 32 with alpha, 24 without.
                o.bitsPerPixel = c.space == DS::ColorSpaceGray ? 8 : c.alpha ? 32 : 24;
            });
            ASSERT_TRUE(s.ok) << s.error.toStdString();
            const QString path = dir.filePath(QStringLiteral("ours%1.bmp").arg(n++));
            writeFile(path, s.bytes);
            EXPECT_EQ(magickRgba(path), rgbaOf(plane)) << n;
            const Loaded back = load(s.bytes);
            ASSERT_TRUE(back.ok);
            EXPECT_EQ(rgbaOf(back.plane), rgbaOf(plane));
            // A 256-entry grey table loads as Gray.
            EXPECT_EQ(back.plane.channelSet(DS::FilterColor).colorSpace(), c.space);
        }
    // The grey table: offset 1078, 8 bits, entry 200 is 200, 200, 200, 0.
    const Saved gray = save(testPlane(DS::ColorSpaceGray, false, 4, 4), [](FF::FileSaveOptionsBMP& o) { o.bitsPerPixel = 8; });
    // 14 + 40 + 256 * 4 = 1078: both headers and a full table lie before the pixels.
    EXPECT_EQ(gray.bytes.mid(10, 4), le32(1078));
    EXPECT_EQ(gray.bytes.mid(28, 2), le16(8));
    // The table starts at 54 and entry 200 lies 200 * 4 = 800 bytes into it.
    EXPECT_EQ(gray.bytes.mid(54 + 800, 4), QByteArray("\xc8\xc8\xc8\x00", 4));
    // The size field of the file header has to match the bytes actually written.
    EXPECT_EQ(gray.bytes.mid(2, 4), le32(unsigned(gray.bytes.size())));
}

// Writing turns the metadata's resolution into pixels per metre; reading turns it into pixels per
// centimetre.
TEST(Bmp, ResolutionBothWays)
{
    const DS::PixelPlane plane = testPlane(DS::ColorSpaceRGB, false, 3, 2);
    // Saves with the given metadata and returns the horizontal and vertical fields, at 14 + 24 =
    // 38 and 14 + 28 = 42.
    auto ppm = [&](const Nemro::Document::shared_ptr<MetaData>& m) {
        const Saved s = save(plane, [](FF::FileSaveOptionsBMP& o) { o.bitsPerPixel = 24; }, m);
        return std::make_pair(s.bytes.mid(38, 4), s.bytes.mid(42, 4));
    };
    // An inch is 0.0254 m: 72 dpi is 2835 pixels per metre, 300 dpi 11811.
    EXPECT_EQ(ppm({}).first, le32(2835));
    Nemro::Document::shared_ptr<MetaData> m(new MetaData());
    auto std = m->rwGetSection("STD");
    std->SetValue("XResolution", 300.0);
    std->SetValue("YResolution", 150.0);
    std->SetValue("ResolutionUnit", 2u);
    EXPECT_EQ(ppm(m).first, le32(11811));
    // 150 / 0.0254 is 5905.5, so this value also fixes that the writer rounds to nearest and does
    // not cut off.
    EXPECT_EQ(ppm(m).second, le32(5906));
    // Unit 3 is the centimetre: 300 per centimetre are 30000 per metre.
    std->SetValue("ResolutionUnit", 3u);
    EXPECT_EQ(ppm(m).first, le32(30000));
    // Reading: per centimetre, or 72 per inch without values.
    Bmp file;
    file.width = 1;
    file.height = 1;
    file.ppmX = file.ppmY = 2835;
    // One pixel of three bytes and one byte of padding.
    file.pixels = QByteArray(4, '\0');
    const Loaded l = load(file.bytes());
    ASSERT_TRUE(l.ok);
    // 2835 per metre divided by 100.
    EXPECT_DOUBLE_EQ(l.metadata->GetSection("STD")->GetValue("XResolution").toDouble(), 28.35);
    EXPECT_EQ(l.metadata->GetSection("STD")->GetValue("ResolutionUnit").toInt(), 3);
    EXPECT_EQ(l.metadata->GetSection("TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("BMP"));
    // A single zero is enough: the vertical value is still 2835, and the unit is nevertheless
    // inches.
    file.ppmX = 0;
    EXPECT_EQ(load(file.bytes()).metadata->GetSection("STD")->GetValue("ResolutionUnit").toInt(), 2);
}

// Header fields that promise more than the file or format can hold must neither fail a readable
// file nor be believed.
TEST(Bmp, DeclaredCountsAreBounded)
{
    // Colours used far beyond 2^bitcount: two entries are read, the file loads.
    Bmp one;
    one.width = 8;
    one.height = 1;
    one.bits = 1;
    one.colorsUsed = 0xFFFFFFFFu;
    one.table = QByteArray("\0\0\0\0\xff\xff\xff\0", 8);
    // The top bit is the leftmost pixel, so 0x80 is index 1 followed by seven times index 0:
    // white, then black.
    one.pixels = QByteArray("\x80\0\0\0", 4);
    const Loaded a = load(one.bytes());
    ASSERT_TRUE(a.ok) << a.error.toStdString();
    EXPECT_EQ(rgbaOf(a.plane).left(8), QByteArray("\xff\xff\xff\xff\0\0\0\xff", 8));
    // Colours used beyond what lies before the pixels: the table ends where the pixels begin.
    Bmp four;
    four.width = 2;
    four.height = 1;
    four.bits = 8;
    four.colorsUsed = 256;
    // Entry i has blue i * 16, green i and red 255 - i. Four entries are 16 bytes, though 256
    // colours are declared.
    for (int i = 0; i < 4; ++i) four.table += QByteArray(1, char(i * 16)) + QByteArray(1, char(i)) + QByteArray(1, char(255 - i)) + QByteArray(1, '\0');
    four.pixels = QByteArray("\x02\x03\0\0", 4);
    const Loaded b = load(four.bytes());
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    // Index 2 is red 253, green 2, blue 32 and index 3 is red 252, green 3, blue 48, both opaque.
    EXPECT_EQ(rgbaOf(b.plane), QByteArray("\xfd\x02\x20\xff\xfc\x03\x30\xff", 8));
    // A palette index beyond the table is black.
    Bmp eight;
    eight.width = 4;
    eight.height = 1;
    eight.bits = 8;
    eight.colorsUsed = 2;
    eight.table = QByteArray("\x10\x20\x30\0\x40\x50\x60\0", 8);
    eight.pixels = QByteArray("\x00\x01\x05\xff", 4);
    const Loaded c = load(eight.bytes());
    ASSERT_TRUE(c.ok);
    // Indices 5 and 255 lie past the two entries and give opaque black; the first two pixels show
    // the table's blue, green, red order turned round.
    EXPECT_EQ(rgbaOf(c.plane), QByteArray("\x30\x20\x10\xff\x60\x50\x40\xff\0\0\0\xff\0\0\0\xff", 16));
    // Sizes: no width, beyond the pixel limit, a side beyond the largest document side.
    for (const auto& [w, h] : {std::pair{0, 1}, std::pair{-5, 1}, std::pair{70000, 70000}, std::pair{1, int(0x80000000u)},
                               std::pair{300001, 1}, std::pair{1, 300001}, std::pair{1, -300001}}) {
        Bmp big;
        big.width = w;
        big.height = h;
        // Far fewer bytes than most of these sizes need. The message expected is the one for a
        // damaged file, not the read error, so the refusal has to come from the size check.
        big.pixels = QByteArray(16, '\0');
        const Loaded l = load(big.bytes());
        EXPECT_FALSE(l.ok) << w << "x" << h;
        EXPECT_EQ(l.error, QStringLiteral("Damaged file!"));
    }
    // Bit counts the loaders do not know.
    for (unsigned bits : {0u, 2u}) {
        Bmp odd;
        odd.bits = bits;
        odd.pixels = QByteArray(4, '\0');
        EXPECT_EQ(load(odd.bytes()).error.toStdString(), "Unsupported color space!") << bits;
    }
}

// A 124-byte header with its colour space, intent and profile fields.
QByteArray v5Fields(unsigned csType, unsigned intent, unsigned profileData, unsigned profileSize)
{
    // The part after the first 40 bytes: four masks, the colour space type, 36 bytes of end points
    // and 12 of gamma, then intent, profile position, profile size and a reserved field. That is
    // 16 + 4 + 48 + 16 = 84, which completes 124.
    QByteArray f = le32(0) + le32(0) + le32(0) + le32(0) + le32(csType) + QByteArray(36 + 12, '\0');
    return f + le32(intent) + le32(profileData) + le32(profileSize) + le32(0);
}

// Covers the mapping from the header's intent to the ICC one, and which profile object a loaded
// file ends up with.
TEST(Bmp, ProfilesAndIntents)
{
    // The profile object the manager hands out. The test holds on to it to see whether loading a
    // file changes it.
    const DS::ProfilePtr shared = Nemro::CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
    const auto before = shared->renderingIntent;
    struct Case {
        unsigned bmp;
        Nemro::CMM::icRenderingIntent icc;
    };
    for (const Case& c : {Case{1, Nemro::CMM::icSaturation}, Case{2, Nemro::CMM::icRelativeColorimetric},
                          Case{4, Nemro::CMM::icPerceptual}, Case{8, Nemro::CMM::icAbsoluteColorimetric}}) {
        Bmp f;
        f.headerSize = 124;
        f.extraHeader = v5Fields(0x73524742u, c.bmp, 0, 0);
        f.pixels = QByteArray(4, '\0');
        const Loaded l = load(f.bytes());
        ASSERT_TRUE(l.ok);
        ASSERT_TRUE(l.profile);
        EXPECT_EQ(l.profile->renderingIntent, c.icc) << c.bmp;
        // A file with its own intent needs its own profile object: setting the intent on the
        // shared one would change it for whoever else holds it.
        EXPECT_NE(l.profile.get(), shared.get());
    }
    EXPECT_EQ(shared->renderingIntent, before);
    // An embedded profile whose declared size runs past the file: taken as far as the file goes.
    QByteArray icc;
    QBuffer buffer(&icc);
    ASSERT_TRUE(Nemro::CMM::cProfile::Create_sRGB()->Save(buffer));
    buffer.close();
    Bmp e;
    e.headerSize = 124;
    e.pixels = QByteArray(4, '\0');
    // Profile positions count from the info header, not from the file: 124 + 4 = 128 here is byte
    // 142 of the file.
    const unsigned profileAt = 124 + 4;  // from the start of the info header, after the pixels
    e.extraHeader = v5Fields(0x4D424544u, 4, profileAt, 0x7FFFFFF0u);
    // The pixels follow the header directly, so their four bytes end exactly where the trailer
    // with the profile begins.
    e.pixelOffset = 14 + 124;
    e.trailer = icc;
    const Loaded l = load(e.bytes());
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    ASSERT_TRUE(l.profile);
    EXPECT_NE(l.profile.get(), shared.get());
    EXPECT_EQ(l.profile->colorSpace, Nemro::CMM::icSigRgbData);
    // A profile offset past the end: the default profile, no error.
    e.extraHeader = v5Fields(0x4D424544u, 4, 0x7FFFFFF0u, 100);
    const Loaded past = load(e.bytes());
    ASSERT_TRUE(past.ok);
    // Compares pointers: the default is the manager's own object, not a copy.
    EXPECT_EQ(past.profile.get(), shared.get());
}

// Small files written out by hand, each block with one property of the header, the row order or
// the run coding.
TEST(Bmp, HeadersRowsAndRuns)
{
    // The 12-byte OS/2 header: 16-bit sizes and three-byte table entries.
    {
        // The pixel offset is the sum of file header, 12-byte info header and two table entries of
        // three bytes: 32.
        QByteArray f = QByteArray("BM") + le32(0) + le32(0) + le32(14 + 12 + 6);
        f += le32(12) + le16(3) + le16(1) + le16(1) + le16(1);
        f += QByteArray("\x00\x00\xff\x00\xff\x00", 6);  // red, green
        // 0x40 is 01000000, so the three pixels are indices 0, 1, 0: red, green, red.
        f += QByteArray("\x40\0\0\0", 4);
        const Loaded l = load(f);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_EQ(rgbaOf(l.plane), QByteArray("\xff\0\0\xff\0\xff\0\xff\xff\0\0\xff", 12));
    }
    // Bottom-up and top-down; the stored row padded to four bytes.
    {
        Bmp f;
        f.width = 1;
        f.height = 2;
        // Two stored rows of blue, green, red and one padding byte. Bottom-up, the second one
        // stored is the top of the picture.
        f.pixels = QByteArray("\x0a\x14\x1e\0\x28\x32\x3c\0", 8);
        EXPECT_EQ(rgbaOf(load(f.bytes()).plane), QByteArray("\x3c\x32\x28\xff\x1e\x14\x0a\xff", 8));
        // The bytes stay the same and just the sign changes, so the expected rows swap.
        f.height = -2;
        const Loaded top = load(f.bytes());
        EXPECT_EQ(rgbaOf(top.plane), QByteArray("\x1e\x14\x0a\xff\x3c\x32\x28\xff", 8));
        FF::FileFormatBMP format;
        QByteArray copy = f.bytes();
        QBuffer device(&copy);
        FF::ImageInfoStruct info;
        ASSERT_TRUE(format.GetImageInfo(&device, info));
        // The stored height is -2; callers are told the positive size.
        EXPECT_EQ(info.height, 2);
        EXPECT_EQ(info.bitsPerSample, 8);
        EXPECT_EQ(info.samplesPerPixel, 3);
        EXPECT_EQ(format.GetThumbnailSizes(&device).front().height, 2);
    }
    // 32 bits whose fourth bytes are all 0 load opaque; varying ones are alpha.
    {
        Bmp f;
        f.width = 2;
        f.bits = 32;
        f.pixels = QByteArray("\x0a\x14\x1e\x00\x01\x02\x03\x00", 8);
        EXPECT_EQ(rgbaOf(load(f.bytes()).plane), QByteArray("\x1e\x14\x0a\xff\x03\x02\x01\xff", 8));
        // One fourth byte other than 0 makes the channel real alpha for the whole picture, so the
        // second pixel, still 0, is now transparent.
        f.pixels[3] = char(0x28);
        EXPECT_EQ(rgbaOf(load(f.bytes()).plane), QByteArray("\x1e\x14\x0a\x28\x03\x02\x01\x00", 8));
    }
    // RLE4: a run and a literal.
    {
        Bmp f;
        f.width = 6;
        f.bits = 4;
        f.compression = 2;
        // Entry i is blue i, green 2i, red 3i, so a colour in the result tells which index it came
        // from.
        for (int i = 0; i < 16; ++i) f.table += QByteArray(1, char(i)) + QByteArray(1, char(i * 2)) + QByteArray(1, char(i * 3)) + QByteArray(1, '\0');
        // 03 12 is a run of three that alternates 1, 2, 1. 00 03 announces three literal pixels,
        // packed in 45 60 as 4, 5, 6, and 00 01 ends the picture.
        f.pixels = QByteArray("\x03\x12\x00\x03\x45\x60\x00\x01", 8);
        const Loaded l = load(f.bytes());
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const int idx[] = {1, 2, 1, 4, 5, 6};
        QByteArray expected;
        for (int i : idx) expected += QByteArray(1, char(i * 3)) + QByteArray(1, char(i * 2)) + QByteArray(1, char(i)) + "\xff";
        EXPECT_EQ(rgbaOf(l.plane), expected);
    }
    // Cut inside the last row: loads; inside an earlier one: "Read error!".
    {
        Bmp f;
        f.width = 2;
        f.height = 3;
        // Two pixels take 6 bytes, padded to 8, so three rows are 24 bytes.
        f.pixels = QByteArray(24, '\x11');
        QByteArray bytes = f.bytes();
        EXPECT_TRUE(load(bytes.left(bytes.size() - 3)).ok);
        // 14 bytes remain: the first stored row is whole and the second has 6 of its 8 bytes.
        const Loaded cut = load(bytes.left(bytes.size() - 10));
        EXPECT_FALSE(cut.ok);
        EXPECT_EQ(cut.error, QStringLiteral("Read error!"));
    }
}

// The reduced copy of the full reading is point sampling of the image rows: every row of it is
// filled, also when the height is no multiple of the scale.
TEST(Bmp, ReducedCopyFillsEveryRow)
{
    // At a scale of 4, heights 10 and 9 leave a remainder and 8 does not; -10 adds the top-down
    // order.
    for (int h : {10, -10, 8, 9}) {
        Bmp f;
        f.width = 10;
        f.height = h;
        for (int i = 0; i < std::abs(h); ++i) {
            // Blue encodes the stored row and green the column, so a pixel taken from the wrong
            // place is seen.
            for (int x = 0; x < 10; ++x)
                f.pixels += QByteArray(1, char(i * 20 + 1)) + QByteArray(1, char(x * 20 + 1)) + QByteArray(1, char(7));
            // Ten pixels are 30 bytes; two more bring the stored row to 32.
            f.pixels += QByteArray(2, '\0');
        }
        QByteArray bytes = f.bytes();
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        FF::BmpFileStruct bmp(&device);
        bmp.GetFileHeader();
        bmp.GetInfoHeader();
        DS::PixelPlane plane, reduced;
        bmp.ReadImage(plane, reduced, 2, nullptr);
        const unsigned s = FF::BmpFileStruct::ScaleFor(10, unsigned(std::abs(h)), 2);
        ASSERT_EQ(s, 4u);
        // Rounded up: heights 8, 9 and 10 give 2, 3 and 3 rows.
        ASSERT_EQ(reduced.height(), (std::abs(h) + 3) / 4);
        const QByteArray full = rgbaOf(plane), small = rgbaOf(reduced);
        // Reduced pixel (rx, ry) has to equal full pixel (4 rx, 4 ry), counted from the top of the
        // picture whichever way the file stores its rows.
        for (int ry = 0; ry < reduced.height(); ++ry)
            for (int rx = 0; rx < reduced.width(); ++rx)
                EXPECT_EQ(small.mid((ry * reduced.width() + rx) * 4, 4), full.mid((ry * 4 * 10 + rx * 4) * 4, 4))
                    << h << " at " << rx << "," << ry;
    }
}

// A table of 256 grey entries makes a Gray image; one colour entry, or a shorter grey table,
// an RGB one. Bit counts the loaders do not know are refused; 16-bit pixels are 5-5-5 unless
// bit fields give masks, taken after a 40-byte header.
TEST(Bmp, ColourSpaceBitCountsAndMasks)
{
    // Spreads n greys evenly from 0 to 255: 256 entries step by 1, 16 by 17, and two are black and
    // white.
    auto grayTable = [](int n) {
        QByteArray t;
        for (int i = 0; i < n; ++i) t += QByteArray(3, char(i * 255 / std::max(1, n - 1))) + QByteArray(1, '\0');
        return t;
    };
    struct Case {
        const char* name;
        unsigned bits;
        QByteArray table;
        bool gray;
    };
    QByteArray oneColour = grayTable(256);
    // Changes just the green of entry 200 from 200 to 3; one such entry is enough to make the
    // image RGB.
    oneColour[4 * 200 + 1] = char(3);
    const std::vector<Case> cases = {
        {"256 grey", 8, grayTable(256), true},
        {"one colour entry", 8, oneColour, false},
        {"16 grey", 4, grayTable(16), false},
        {"2 grey", 1, grayTable(2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp f;
        f.width = 3;
        f.bits = c.bits;
        f.table = c.table;
        // For 8 bits the indices are 0, 200 and 255. For fewer bits the first byte is all ones,
        // which starts the row with the highest index.
        f.pixels = c.bits == 8 ? QByteArray("\x00\xc8\xff\x00", 4) : QByteArray("\xff\x00\x00\x00", 4);
        const Loaded l = load(f.bytes());
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_EQ(l.plane.hasChannel(DS::Red), !c.gray);
        EXPECT_TRUE(l.plane.hasChannel(DS::Alpha));
        const QByteArray rgba = rgbaOf(l.plane);
        const QByteArray& t = c.table;
        // The index of the first pixel: 0 as stored for 8 bits, the upper four bits of 0xFF for 4
        // bits, its top bit for 1 bit.
        const int first = c.bits == 8 ? 0 : c.bits == 4 ? 15 : 1;
        // The table holds blue, green, red, so the bytes are picked in reverse, followed by opaque
        // alpha.
        EXPECT_EQ(rgba.left(4), QByteArray(1, t[4 * first + 2]) + t[4 * first + 1] + t[4 * first] + "\xff");
    }
    for (unsigned bits : {0u, 2u, 7u}) {
        Bmp f;
        f.bits = bits;
        f.pixels = QByteArray(4, '\0');
        const Loaded l = load(f.bytes());
        EXPECT_FALSE(l.ok) << bits;
        EXPECT_EQ(l.error, QStringLiteral("Unsupported color space!")) << bits;
    }
    // 0x7FFF as 5-5-5 is white; with masks 0xF800, 0x07E0, 0x001F (5-6-5) after the 40-byte
    // header the pixel 0x07E0 is pure green. Both opaque.
    Bmp plain;
    plain.bits = 16;
    plain.pixels = le16(0x7FFF) + le16(0);
    EXPECT_EQ(rgbaOf(load(plain.bytes()).plane), QByteArray("\xff\xff\xff\xff", 4));
    Bmp masked;
    masked.bits = 16;
    masked.compression = 3;
    // The masks stand between the 40-byte header and the pixels, in the place of a table, and move
    // the pixel offset to 14 + 40 + 12 = 66.
    masked.table = le32(0xF800) + le32(0x07E0) + le32(0x001F);
    masked.pixels = le16(0x07E0) + le16(0);
    const Loaded green = load(masked.bytes());
    ASSERT_TRUE(green.ok) << green.error.toStdString();
    EXPECT_EQ(rgbaOf(green.plane), QByteArray("\x00\xff\x00\xff", 4));
}

// Fixes the values other code relies on: the id, the capabilities, the channel sets a save keeps,
// the error texts and the choice of scale.
TEST(Bmp, FormatIdentityAndRefusals)
{
    FF::FileFormatBMP format;
    EXPECT_EQ(format.GetFormatId(), 1);
    EXPECT_EQ(format.GetBaseCaps(), FF::BaseCaps(FF::CapSave | FF::CapAlpha));
    EXPECT_EQ(format.GetMaxSaveSide(), 2147483647u);
    EXPECT_EQ(format.TrueChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceGray, true)),
              DS::ChannelSet::standardChannels(DS::ColorSpaceGray, false));
    EXPECT_EQ(format.TrueChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceCMYK, false)),
              DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
    QByteArray junk("PK not a bitmap");
    QBuffer device(&junk);
    EXPECT_FALSE(format.CanLoadFile(&device));
    EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format"));
    const Saved cmyk = save(testPlane(DS::ColorSpaceCMYK, false, 2, 2));
    EXPECT_FALSE(cmyk.ok);
    EXPECT_EQ(cmyk.error, QStringLiteral("Unsupported color space!"));
    // 3000 / 8 = 375 still reaches 256, while 3000 / 16 would fall to 187. For 1024, halving gives
    // 1500 and a quarter just 750.
    EXPECT_EQ(FF::BmpFileStruct::ScaleFor(3000, 200, 256), 8u);
    EXPECT_EQ(FF::BmpFileStruct::ScaleFor(3000, 200, 1024), 2u);
}

// Rows go into and out of the plane a band of whole tile rows at a time (rows of 16 bits and more
// loaded in the file's blue, green, red order): the pixels loaded, the reduced copy and the bytes
// saved are those of the rows taken one at a time, at widths around the tile side and a wide one
// (the padding of a stored row 0 to 3 bytes), bottom-up and top-down, every depth the reader
// takes, a cut last row among them; files large enough for the bands to go in on a helper
// thread, and files short of rows, whose read error comes after bands went in, fail alike.
struct BandPath {
    bool bands;
    explicit BandPath(bool b) : bands(b)
    {
        FF::formatPathOptions.change([&](FF::FormatPathOptions& o) { o.bmpTileRowBands = bands; });
    }
    // Goes back to default options, not to those found on entry, so other path options do not
    // survive the scope. Running in the destructor, it also takes effect when an assertion leaves
    // the test early.
    ~BandPath() { FF::formatPathOptions.set({}); }
};

struct Read {
    bool ok = false;
    QByteArray full, small;
    QString error;
};

// Reads a file with or without the reduced copy. An exception becomes the text in `error`, so two
// failed reads can be compared just like two good ones.
Read readBoth(const QByteArray& bytes, bool reduced)
{
    Read r;
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    FF::BmpFileStruct bmp(&device);
    try {
        bmp.GetFileHeader();
        bmp.GetInfoHeader();
        DS::PixelPlane plane, small;
        // Two entry points of the reader: one makes the plane together with a reduced copy, the
        // other makes the plane alone at scale 1.
        if (reduced) bmp.ReadImage(plane, small, 16, nullptr);
        else bmp.ReadScaledImage(plane, 1, nullptr);
        r.full = rgbaOf(plane);
        if (reduced) r.small = rgbaOf(small);
        // Set last, so it is true just when reading and conversion got through without an
        // exception.
        r.ok = true;
    } catch (const std::exception& e) {
        r.error = QString::fromUtf8(e.what());
    } catch (...) {
        r.error = QStringLiteral("thrown");
    }
    return r;
}

// Each file is read, and each plane saved, once with the option off and once with it on; the
// result with the option off is the reference.
TEST(Bmp, TileRowBandsLoadAndSaveAsRowByRow)
{
    auto table = [](int n, bool grey) {
        QByteArray t;
        // The colour entries mix their channels differently, and blue wraps past 255, so a wrong
        // index or a swapped channel changes the pixel.
        for (int i = 0; i < n; ++i)
            t += grey ? QByteArray(3, char(i * 255 / std::max(1, n - 1))) + QByteArray(1, '\0')
                      : QByteArray(1, char(i * 37)) + QByteArray(1, char(i * 11 + 5)) + QByteArray(1, char(255 - i)) +
                            QByteArray(1, '\0');
        return t;
    };
    struct Kind {
        const char* name;
        unsigned bits, compression;
        QByteArray table;
        bool zeroFourth;  // 32 bits: the fourth bytes all 0 (an opaque image)
    };
    const std::vector<Kind> kinds = {
        {"1-bit", 1, 0, table(2, false), false},
        {"4-bit", 4, 0, table(16, false), false},
        {"8-bit colour table of 200", 8, 0, table(200, false), false},
        {"8-bit grey", 8, 0, table(256, true), false},
        {"16-bit 5-5-5", 16, 0, {}, false},
        {"16-bit 5-6-5 masks", 16, 3, le32(0xF800) + le32(0x07E0) + le32(0x001F), false},
        {"24-bit", 24, 0, {}, false},
        {"32-bit alpha", 32, 0, {}, false},
        {"32-bit fourth bytes 0", 32, 0, {}, true},
        {"32-bit masks", 32, 3, le32(0xFF0000) + le32(0xFF00) + le32(0xFF), false},
    };
    // A fixed start value and plain unsigned arithmetic, which wraps by definition, give the same
    // noise on each run.
    unsigned seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return char(seed >> 16);
    };
    int cases = 0;
    for (const Kind& k : kinds)
        for (int w : {1, 63, 64, 65, 1001, 4097})
            for (int h : {1, 63, 64, 65, 130, 257})
                for (int direction : {1, -1}) {
                    // Trims the matrix to keep the run short: the wide picture is tried at two
                    // heights.
                    if (w == 1001 && h != 65 && h != 130) continue;
                    // Over 1 MiB of rows at every depth: the bands go to the writer's helper thread.
                    if ((w == 4097) != (h == 257)) continue;
                    SCOPED_TRACE(QStringLiteral("%1, %2 x %3").arg(k.name).arg(w).arg(h * direction).toStdString());
                    Bmp f;
                    f.width = w;
                    f.height = h * direction;
                    f.bits = k.bits;
                    f.compression = k.compression;
                    f.table = k.table;
                    // Bytes per stored row, rounded up to a multiple of four: 65 pixels at 4 bits
                    // are 33 bytes, stored as 36.
                    const int stored = int(((unsigned(w) * k.bits + 7) / 8 + 3) & ~3u);
                    // The padding bytes hold noise too: a reader must pass over them.
                    for (int i = 0; i < stored * h; ++i) f.pixels += next();
                    if (k.zeroFourth)
                        for (int i = 3; i < f.pixels.size(); i += 4) f.pixels[i] = '\0';
                    const QByteArray bytes = f.bytes();
                    for (bool reduced : {false, true})
                        // Cut in the last row, or rows short (a read error after bands went in).
                        for (int cut : {0, 2, stored * 70 + 1}) {
                            if (cut == 2 && stored <= cut) continue;
                            // The long cut removes 70 rows and one byte, so the picture must be
                            // taller than that. At height 130 it leaves 59 whole rows and one that
                            // lacks a byte.
                            if (cut > 2 && h < 72) continue;
                            const QByteArray file = bytes.left(bytes.size() - cut);
                            Read before, after;
                            {
                                // The inner scope ends the option's hold before the other path is
                                // tried and before any assertion is checked.
                                BandPath path(false);
                                before = readBoth(file, reduced);
                            }
                            {
                                BandPath path(true);
                                after = readBoth(file, reduced);
                            }
                            // The bit-field codecs refuse a cut row; the plain rows load.
                            ASSERT_EQ(after.ok, before.ok) << after.error.toStdString();
                            // The message has to match as well: the band path must fail for the
                            // same reason, not just fail too.
                            ASSERT_EQ(after.error, before.error);
                            // A failure is accepted just for a cut file, and for a cut in the last
                            // row just where 16-bit pixels or masks are involved.
                            ASSERT_TRUE(before.ok || (cut && k.bits == 16) || (cut && k.compression == 3) || cut > 2);
                            // The reverse check: a file short of whole rows must not load.
                            ASSERT_TRUE(!before.ok || cut <= 2);
                            if (!before.ok) continue;
                            // Four bytes per pixel. This also rules out that both paths agree on
                            // an empty or short result.
                            ASSERT_EQ(after.full.size(), qsizetype(w) * h * 4);
                            // Compared inside EXPECT_TRUE so that a failure prints this short
                            // message and not the whole pixel data.
                            EXPECT_TRUE(after.full == before.full) << "reduced " << reduced << ", cut " << cut;
                            EXPECT_TRUE(after.small == before.small) << "cut " << cut;
                            ++cases;
                        }
                }
    // Guards against conditions above that skip too much. The uncut files alone come to 10 kinds *
    // 23 sizes * 2 directions * 2 readings = 920.
    EXPECT_GT(cases, 800);

    struct Out {
        const char* name;
        DS::ColorSpace space;
        bool alpha;
        unsigned bits;
        bool compress;
    };
    // Pairs each plane type with a stored depth, including those where the two do not match:
    // opaque colour in 32 bits, alpha dropped for 24, and grey with alpha widened to 32.
    const Out outs[] = {{"RGB 24", DS::ColorSpaceRGB, false, 24, false}, {"RGBA 32", DS::ColorSpaceRGB, true, 32, false},
                        {"RGB 32 opaque", DS::ColorSpaceRGB, false, 32, false},
                        {"RGBA onto white 24", DS::ColorSpaceRGB, true, 24, false},
                        {"grey 8", DS::ColorSpaceGray, false, 8, false}, {"grey 8 RLE", DS::ColorSpaceGray, false, 8, true},
                        {"grey with alpha 32", DS::ColorSpaceGray, true, 32, false}};
    for (const Out& c : outs)
        for (int w : {1, 63, 64, 65, 1001})
            for (int h : {1, 63, 64, 65, 130})
                for (bool flipped : {false, true}) {
                    if (w == 1001 && h != 65) continue;
                    SCOPED_TRACE(QStringLiteral("%1, %2 x %3, flipped %4").arg(c.name).arg(w).arg(h).arg(flipped).toStdString());
                    const DS::PixelPlane plane = testPlane(c.space, c.alpha, w, h);
                    // Used for both saves, so the option is the one thing that differs between
                    // them.
                    auto adjust = [&](FF::FileSaveOptionsBMP& o) {
                        o.bitsPerPixel = c.bits;
                        o.compress = c.compress;
                        o.flipped = flipped;
                    };
                    Saved before, after;
                    {
                        BandPath path(false);
                        before = save(plane, adjust);
                    }
                    {
                        BandPath path(true);
                        after = save(plane, adjust);
                    }
                    ASSERT_TRUE(before.ok) << before.error.toStdString();
                    ASSERT_TRUE(after.ok) << after.error.toStdString();
                    // The two headers alone are 14 + 40 = 54 bytes, so this makes sure that pixel
                    // data was written.
                    ASSERT_GT(after.bytes.size(), 54);
                    // Compares whole files, so headers, table, padding bytes and run coding have
                    // to match, not just the pixels.
                    EXPECT_TRUE(after.bytes == before.bytes);
                }
}

}  // namespace BmpTestLocal
