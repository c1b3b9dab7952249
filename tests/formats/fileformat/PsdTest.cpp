// The PSD and PSB reader against files built byte by byte from the published file format
// description (every compression, 8/16/32-bit, Gray, RGB, CMYK, Lab, Indexed, Bitmap, PSB
// lengths, layer records with masks, groups, blend modes and descriptors) and against layered
// files written by ImageMagick; damaged and truncated files are refused without a crash.
#include <cmath>
#include <iterator>
#include <limits>
#include <cstring>
#include <array>
#include <functional>
#include <map>

#include <QFontInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include "datastorage/pixels/DataChannel.h"
#include "formats/base/FileFormatError.h"
#include "formats/native/FileFormatNemro.h"
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdEngineData.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdShapes.h"
#include "formats/psd/PsdText.h"
#include "formats/psd/PsdLayerVisitor.h"
#include "document/adjustments/Adjustments.h"
#include "document/layers/TextLayer.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/ShapesLayer.h"

#include "GimpBatch.h"
#include "support/FontFaces.h"

#ifndef QUORVANE_FILE
#define QUORVANE_FILE ""
#endif

namespace PsdTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

// ---- a byte builder after the published layout ---------------------------------------------

struct Bytes {
    QByteArray d;
    Bytes& u8(unsigned v) { d.append(char(v & 0xFF)); return *this; }
    Bytes& u16(unsigned v) { return u8(v >> 8).u8(v); }
    Bytes& u32(uint32_t v) { return u16(v >> 16).u16(v); }
    Bytes& u64(uint64_t v) { return u32(uint32_t(v >> 32)).u32(uint32_t(v)); }
    Bytes& len(uint64_t v, bool wide) { return wide ? u64(v) : u32(uint32_t(v)); }
    Bytes& raw(const QByteArray& b) { d.append(b); return *this; }
    Bytes& key(const char* k) { d.append(k, 4); return *this; }
    Bytes& f64(double v) { uint64_t u; std::memcpy(&u, &v, 8); return u64(u); }
    Bytes& f32(float v) { uint32_t u; std::memcpy(&u, &v, 4); return u32(u); }
    Bytes& unicode(const QString& s)
    {
        u32(uint32_t(s.size() + 1));
        for (QChar c : s) u16(c.unicode());
        return u16(0);
    }
    Bytes& id(const QByteArray& s)
    {
        if (s.size() == 4) return u32(0).raw(s);
        return u32(uint32_t(s.size())).raw(s);
    }
    int size() const { return d.size(); }
};

// Samples of one channel: width x height values of `bytes` bytes each, big-endian, from f(x, y).
using SampleFn = std::function<double(int x, int y)>;

QByteArray samples(int w, int h, int bytes, const SampleFn& f)
{
    Bytes b;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = f(x, y);
            if (bytes == 1) b.u8(unsigned(v));
            else if (bytes == 2) b.u16(unsigned(v));
            else b.f32(float(v));
        }
    return b.d;
}

QByteArray packBitsRow(const QByteArray& row)
{
    // Literal runs of at most 128 bytes, repeats of 3 or more as runs.
    QByteArray out;
    int i = 0;
    while (i < row.size()) {
        int run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 3) {
            out.append(char(1 - run));
            out.append(row[i]);
            i += run;
            continue;
        }
        int lit = 0;
        while (i + lit < row.size() && lit < 128) {
            int r = 1;
            while (i + lit + r < row.size() && r < 3 && row[i + lit + r] == row[i + lit]) ++r;
            if (r >= 3) break;
            ++lit;
        }
        out.append(char(lit - 1));
        out.append(row.mid(i, lit));
        i += lit;
    }
    return out;
}

QByteArray zlibBytes(const QByteArray& in)
{
    uLongf size = compressBound(uLong(in.size()));
    QByteArray out(int(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.constData()), uLong(in.size()));
    out.resize(int(size));
    return out;
}

// Delta prediction of the format: per row, bytes (8-bit) or words (16-bit) minus their left
// neighbour; 32-bit rows as four byte planes delta-coded as one sequence.
QByteArray predict(const QByteArray& data, int w, int h, int bytes)
{
    QByteArray out = data;
    const int rowBytes = w * bytes;
    for (int y = 0; y < h; ++y) {
        unsigned char* r = reinterpret_cast<unsigned char*>(out.data()) + y * rowBytes;
        if (bytes == 1) {
            for (int x = w - 1; x > 0; --x) r[x] = uint8_t(r[x] - r[x - 1]);
        } else if (bytes == 2) {
            for (int x = w - 1; x > 0; --x) {
                const unsigned a = (r[2 * x] << 8) | r[2 * x + 1], b = (r[2 * x - 2] << 8) | r[2 * x - 1];
                const unsigned d = (a - b) & 0xFFFF;
                r[2 * x] = uint8_t(d >> 8);
                r[2 * x + 1] = uint8_t(d);
            }
        } else {
            QByteArray planes(rowBytes, '\0');
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 4; ++k) planes[k * w + x] = char(r[4 * x + k]);
            for (int i = rowBytes - 1; i > 0; --i) planes[i] = char(uint8_t(planes[i]) - uint8_t(planes[i - 1]));
            std::memcpy(r, planes.constData(), size_t(rowBytes));
        }
    }
    return out;
}

// One layer channel's data with its compression word.
QByteArray encodeChannel(const QByteArray& plane, int w, int h, int bytes, int compression, bool wide)
{
    Bytes b;
    if (compression == 0) return b.u16(0).raw(plane).d;
    if (compression >= 2) return b.u16(unsigned(compression)).raw(zlibBytes(compression == 3 ? predict(plane, w, h, bytes) : plane)).d;
    b.u16(1);
    std::vector<QByteArray> rows;
    for (int y = 0; y < h; ++y) rows.push_back(packBitsRow(plane.mid(y * w * bytes, w * bytes)));
    for (const QByteArray& r : rows) wide ? b.u32(uint32_t(r.size())) : b.u16(unsigned(r.size()));
    for (const QByteArray& r : rows) b.raw(r);
    return b.d;
}

QByteArray encodeMerged(const std::vector<QByteArray>& planes, int w, int h, int bytesPerRow, int compression,
                        bool wide)
{
    Bytes b;
    b.u16(unsigned(compression));
    if (compression == 1) {
        std::vector<QByteArray> rows;
        for (const QByteArray& p : planes)
            for (int y = 0; y < h; ++y) rows.push_back(packBitsRow(p.mid(y * bytesPerRow, bytesPerRow)));
        for (const QByteArray& r : rows) wide ? b.u32(uint32_t(r.size())) : b.u16(unsigned(r.size()));
        for (const QByteArray& r : rows) b.raw(r);
        return b.d;
    }
    if (compression == 0) {
        for (const QByteArray& p : planes) b.raw(p);
        return b.d;
    }
    QByteArray all;
    for (const QByteArray& p : planes) all += compression == 3 ? predict(p, w, h, bytesPerRow / w) : p;
    b.raw(zlibBytes(all));
    return b.d;
}

struct Channel {
    int16_t id;
    QByteArray data;  // compression word included
};

struct Layer {
    RectT<int> rect;  // left, top, right, bottom
    QString name = QStringLiteral("Layer");
    QByteArray blend = "norm";
    unsigned opacity = 255;
    unsigned flags = 0;
    std::vector<Channel> channels;
    QByteArray mask;    // layer mask data without its length
    QByteArray ranges;  // blending ranges without their length
    QByteArray blocks;  // additional layer information blocks
};

struct File {
    int version = 1;
    int channels = 3;
    int width = 4, height = 4;
    int depth = 8;
    int mode = 3;
    QByteArray colorModeData;
    QByteArray resources;
    std::vector<Layer> layers;
    QByteArray merged;  // image data section
    bool layersInLr16 = false;
};

Bytes& resource(Bytes& b, unsigned id, const QByteArray& data)
{
    b.key("8BIM").u16(id).u16(0).u32(uint32_t(data.size())).raw(data);
    if (data.size() & 1) b.u8(0);
    return b;
}

QByteArray block(const char* key, const QByteArray& data)
{
    Bytes b;
    b.key("8BIM").key(key).u32(uint32_t(data.size())).raw(data);
    return b.d;
}

QByteArray sectionBlock(unsigned type, const char* blend = nullptr)
{
    Bytes b;
    b.u32(type);
    if (blend) b.key("8BIM").key(blend);
    return block("lsct", b.d);
}

QByteArray layerInfo(const File& f)
{
    const bool wide = f.version == 2;
    Bytes records;
    records.u16(unsigned(f.layers.size()));
    Bytes data;
    for (const Layer& l : f.layers) {
        records.u32(uint32_t(l.rect.top)).u32(uint32_t(l.rect.left)).u32(uint32_t(l.rect.bottom)).u32(uint32_t(l.rect.right));
        records.u16(unsigned(l.channels.size()));
        for (const Channel& c : l.channels) {
            records.u16(uint16_t(c.id)).len(uint64_t(c.data.size()), wide);
            data.raw(c.data);
        }
        records.key("8BIM").raw(l.blend.leftJustified(4, ' ', true)).u8(l.opacity).u8(0).u8(l.flags).u8(0);
        Bytes extra;
        extra.u32(uint32_t(l.mask.size())).raw(l.mask);
        extra.u32(uint32_t(l.ranges.size())).raw(l.ranges);
        const QByteArray name = l.name.toLatin1();
        extra.u8(unsigned(name.size())).raw(name);
        while ((extra.size() - 4 - l.mask.size() - 4 - l.ranges.size()) % 4 != 0) extra.u8(0);
        extra.raw(l.blocks);
        records.u32(uint32_t(extra.size())).raw(extra.d);
    }
    Bytes info;
    QByteArray body = records.d + data.d;
    if (body.size() % 2) body.append('\0');
    info.len(uint64_t(body.size()), wide).raw(body);
    return info.d;
}

QByteArray build(const File& f)
{
    const bool wide = f.version == 2;
    Bytes b;
    b.key("8BPS").u16(unsigned(f.version)).u32(0).u16(0).u16(unsigned(f.channels)).u32(uint32_t(f.height));
    b.u32(uint32_t(f.width)).u16(unsigned(f.depth)).u16(unsigned(f.mode));
    b.u32(uint32_t(f.colorModeData.size())).raw(f.colorModeData);
    b.u32(uint32_t(f.resources.size())).raw(f.resources);
    Bytes lmi;
    if (!f.layers.empty()) {
        if (f.layersInLr16) {
            lmi.len(0, wide).u32(0);
            const QByteArray info = layerInfo(f).mid(wide ? 8 : 4);
            Bytes blk;
            blk.key("8BIM").key("Lr16").len(uint64_t(info.size()), wide).raw(info);
            lmi.raw(blk.d);
        } else {
            lmi.raw(layerInfo(f)).u32(0);
        }
    }
    b.len(uint64_t(lmi.size()), wide).raw(lmi.d);
    b.raw(f.merged);
    return b.d;
}

// ---- loading ------------------------------------------------------------------------------------

struct Loaded {
    bool ok = false;
    QString error;
    DS::PixelPlane plane;
    Doc::snapshots_t snapshots;
};

Loaded loadPlane(const QByteArray& bytes, int version = 1)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<FF::FileFormatPSD> format(version == 2 ? new FF::FileFormatPSB : new FF::FileFormatPSD);
    Loaded out;
    DS::ProfilePtr profile;
    Doc::shared_ptr<Doc::MetaData> metadata(new Doc::MetaData);
    out.ok = format->LoadPlane(&buffer, out.plane, profile, metadata, nullptr, nullptr);
    out.error = format->LastError();
    return out;
}

Loaded loadData(const QByteArray& bytes, uint32_t flags = 0, DS::ProgressData* progress = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    FF::FileFormatPSD format;
    format.SetOptionFlags(flags);
    Loaded out;
    out.ok = format.LoadData(&buffer, out.snapshots, progress);
    out.error = format.LastError();
    return out;
}

double sampleAt(const DS::PixelPlane& plane, DS::Channel id, int x, int y)
{
    const DS::DataChannel* c = plane.channelReadOnly(id);
    if (!c) return -1;
    unsigned char buf[8] = {};
    DS::getData(*c, RectT<int>(x, y, x + 1, y + 1), buf, 8);
    switch (c->type()) {
    case DS::TypeUInt16: { uint16_t v; std::memcpy(&v, buf, 2); return v; }
    case DS::TypeFloat: { float v; std::memcpy(&v, buf, 4); return v; }
    default: return buf[0];
    }
}

double sampleAt(const DS::DataChannel& c, int x, int y)
{
    unsigned char buf[8] = {};
    DS::getData(c, RectT<int>(x, y, x + 1, y + 1), buf, 8);
    return buf[0];
}

// The children of a group, top first.
std::vector<Doc::shared_ptr<Doc::Layer>> children(const Doc::LayerGroup& g)
{
    return g.GetChildren();
}

}  // namespace PsdTestLocal

namespace PsdTestLocal {

// ---- merged images: every colour mode, depth and compression -----------------------------------

struct FlatCase {
    int mode;
    int depth;
    int colours;
    std::vector<DS::Channel> ids;
};

double pattern(int c, int x, int y, int depth)
{
    const int v = (x * 37 + y * 11 + c * 53) % 251;
    if (depth == 16) return v * 257 + c;
    if (depth == 32) return v / 250.0;
    return v;
}

TEST(PsdMerged, EveryModeDepthAndCompressionLoadsExactly)
{
    const FlatCase cases[] = {{1, 8, 1, {DS::Gray}},
                              {3, 8, 3, {DS::Red, DS::Green, DS::Blue}},
                              {4, 8, 4, {DS::Cyan, DS::Magenta, DS::Yellow, DS::Black}},
                              {9, 8, 3, {DS::L, DS::A, DS::B}},
                              {1, 16, 1, {DS::Gray}},
                              {3, 16, 3, {DS::Red, DS::Green, DS::Blue}},
                              {4, 16, 4, {DS::Cyan, DS::Magenta, DS::Yellow, DS::Black}},
                              {3, 32, 3, {DS::Red, DS::Green, DS::Blue}},
                              {1, 32, 1, {DS::Gray}}};
    for (const FlatCase& fc : cases)
        for (int compression : {0, 1, 2, 3})
            for (int version : {1, 2})
                for (int side : {1, 63, 64, 65}) {
                    if (fc.depth == 32 && compression == 1) continue;
                    const int w = side, h = side == 63 ? 2 : side;
                    const int bytes = fc.depth / 8;
                    std::vector<QByteArray> planes;
                    for (int c = 0; c < fc.colours; ++c)
                        planes.push_back(samples(w, h, bytes, [&](int x, int y) { return pattern(c, x, y, fc.depth); }));
                    File f;
                    f.version = version;
                    f.mode = fc.mode;
                    f.depth = fc.depth;
                    f.channels = fc.colours;
                    f.width = w;
                    f.height = h;
                    f.merged = encodeMerged(planes, w, h, w * bytes, compression, version == 2);
                    const Loaded l = loadPlane(build(f), version);
                    SCOPED_TRACE(QStringLiteral("mode %1 depth %2 compression %3 version %4 side %5")
                                     .arg(fc.mode).arg(fc.depth).arg(compression).arg(version).arg(side)
                                     .toStdString());
                    ASSERT_TRUE(l.ok) << l.error.toStdString();
                    ASSERT_EQ(l.plane.width(), w);
                    ASSERT_EQ(l.plane.height(), h);
                    for (int c = 0; c < fc.colours; ++c)
                        for (int y : {0, h - 1})
                            for (int x : {0, w / 2, w - 1}) {
                                double expect = pattern(c, x, y, fc.depth);
                                if (fc.mode == 4) expect = (fc.depth == 16 ? 65535 : 255) - expect;
                                if (fc.depth == 32)
                                    EXPECT_FLOAT_EQ(float(sampleAt(l.plane, fc.ids[c], x, y)), float(expect));
                                else
                                    EXPECT_EQ(sampleAt(l.plane, fc.ids[c], x, y), expect);
                            }
                    const double opaque = fc.depth == 16 ? 65535 : fc.depth == 32 ? 1.0 : 255;
                    EXPECT_EQ(sampleAt(l.plane, DS::Alpha, w - 1, h - 1), opaque);
                }
}

TEST(PsdMerged, IndexedBitmapAndTransparency)
{
    // Indexed with a palette and transparency index 5.
    File f;
    f.mode = 2;
    f.channels = 1;
    f.width = 10;
    f.height = 3;
    Bytes palette;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) palette.u8(unsigned((i * (c + 1)) & 0xFF));
    f.colorModeData = palette.d;
    Bytes res;
    resource(res, 1047, Bytes().u16(5).d);
    f.resources = res.d;
    f.merged = encodeMerged({samples(10, 3, 1, [](int x, int) { return x; })}, 10, 3, 10, 1, false);
    Loaded l = loadPlane(build(f));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(sampleAt(l.plane, DS::Green, 7, 1), 14);
    EXPECT_EQ(sampleAt(l.plane, DS::Blue, 7, 1), 21);
    EXPECT_EQ(sampleAt(l.plane, DS::Alpha, 5, 0), 0);
    EXPECT_EQ(sampleAt(l.plane, DS::Alpha, 4, 0), 255);

    // Without a 768-byte palette the file is refused.
    f.colorModeData = palette.d.left(300);
    l = loadPlane(build(f));
    EXPECT_FALSE(l.ok);
    // An indexed image of depth 16 is refused too.
    f.colorModeData = palette.d;
    f.depth = 16;
    l = loadPlane(build(f));
    EXPECT_FALSE(l.ok);

    // Bitmap: rows of whole bytes, a set bit is black.
    File b;
    b.mode = 0;
    b.depth = 1;
    b.channels = 1;
    b.width = 10;
    b.height = 2;
    b.merged = Bytes().u16(0).u8(0x80).u8(0x40).u8(0x00).u8(0x80).d;
    l = loadPlane(build(b));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(sampleAt(l.plane, DS::Gray, 0, 0), 0);
    EXPECT_EQ(sampleAt(l.plane, DS::Gray, 1, 0), 255);
    EXPECT_EQ(sampleAt(l.plane, DS::Gray, 9, 0), 0);
    EXPECT_EQ(sampleAt(l.plane, DS::Gray, 8, 1), 0);
    EXPECT_EQ(sampleAt(l.plane, DS::Gray, 9, 1), 255);
}

TEST(PsdMerged, AlphaIdentifierZeroGivesTransparency)
{
    for (uint32_t identifier : {0u, 5u}) {
        File f;
        f.channels = 4;
        f.width = 2;
        f.height = 1;
        Bytes res;
        resource(res, 1053, Bytes().u32(identifier).d);
        f.resources = res.d;
        std::vector<QByteArray> planes(4, samples(2, 1, 1, [](int x, int) { return 10 + x; }));
        f.merged = encodeMerged(planes, 2, 1, 2, 0, false);
        const Loaded l = loadPlane(build(f));
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(sampleAt(l.plane, DS::Alpha, 1, 0), identifier == 0 ? 11 : 255);
    }
}

// ---- header and resources -----------------------------------------------------------------------

TEST(PsdHeader, SizesAndChannelsAreValidatedBeforeAllocation)
{
    struct Case { int version, width, height, channels; bool ok; };
    const Case cases[] = {{1, 0, 4, 3, false},      {1, 4, 0, 3, false},     {1, 30001, 1, 3, false},
                          {1, 30000, 1, 3, false},  {2, 300001, 1, 3, false}, {1, 4, 4, 0, false},
                          {1, 4, 4, 57, false},     {1, 4, 4, 3, true},      {2, 4, 4, 3, true}};
    for (const Case& c : cases) {
        File f;
        f.version = c.version;
        f.width = c.width;
        f.height = c.height;
        f.channels = c.channels;
        std::vector<QByteArray> planes(3, samples(4, 4, 1, [](int, int) { return 7; }));
        f.merged = encodeMerged(planes, 4, 4, 4, 0, false);
        // 30000 wide is allowed but there are no pixels for it: refused as damaged, not allocated.
        const Loaded l = loadPlane(build(f), c.version);
        EXPECT_EQ(l.ok, c.ok) << c.width << "x" << c.height << " channels " << c.channels;
    }
}

TEST(PsdHeader, BadSignatureModeAndDepth)
{
    File f;
    f.merged = encodeMerged(std::vector<QByteArray>(3, QByteArray(16, '\1')), 4, 4, 4, 0, false);
    QByteArray bytes = build(f);
    bytes[0] = 'X';
    EXPECT_EQ(loadPlane(bytes).error, QStringLiteral("Bad File Format"));
    f.mode = 7;
    EXPECT_EQ(loadPlane(build(f)).error, QStringLiteral("Unsupported color space!"));
    f.mode = 9;
    f.depth = 24;
    EXPECT_EQ(loadPlane(build(f)).error, QStringLiteral("Unsupported bit depth!"));
}

TEST(PsdResources, ResolutionGuidesShortThumbnailAndBounds)
{
    File f;
    f.merged = encodeMerged(std::vector<QByteArray>(3, QByteArray(16, '\1')), 4, 4, 4, 0, false);
    Bytes res;
    resource(res, 1005, Bytes().u32(300u << 16).u16(1).u16(1).u32(300u << 16).u16(1).u16(1).d);
    resource(res, 1036, QByteArray(10, '\x7f'));  // shorter than its own header: skipped
    resource(res, 1032, Bytes().u32(1).u32(0).u32(0).u32(2).u32(320).u8(1).u32(656).u8(1).d);
    resource(res, 1024, QByteArray(3, '\0'));  // odd size: one pad byte follows
    f.resources = res.d;
    QByteArray bytes = build(f);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct psd(&buffer, 1);
    psd.ReadFileHeader();
    psd.ReadColorModeData(26);
    FF::PContainerNode root;
    psd.ReadImageResources(psd.colorModeDataEnd, root);
    EXPECT_DOUBLE_EQ(psd.xResolution, 300.0);
    EXPECT_EQ(psd.resolutionUnit, 2);
    EXPECT_TRUE(psd.thumbnailData.isEmpty());
    EXPECT_EQ(root.FindContainer("NEMRO").GetDataNode("GuidelinesHorz").GetValue(0).toString(),
              QStringLiteral("10;20.5;"));

    // A resource that claims more bytes than its section holds.
    Bytes bad;
    bad.key("8BIM").u16(1039).u16(0).u32(1000).raw(QByteArray(8, '\0'));
    f.resources = bad.d;
    EXPECT_FALSE(loadPlane(build(f)).ok);
}

// Grid and guide positions (1/32 pixel) become stored guides in their shortest exact form, far
// from the origin too: 100000.5 and 1234567.25 stay what they are.
TEST(PsdResources, GuidesFarFromTheOriginKeepEveryDigit)
{
    File f;
    f.merged = encodeMerged(std::vector<QByteArray>(3, QByteArray(16, '\1')), 4, 4, 4, 0, false);
    Bytes res;
    resource(res, 1032,
             Bytes().u32(1).u32(0).u32(0).u32(3).u32(3200016).u8(1).u32(39506152).u8(0).u32(1).u8(1).d);
    f.resources = res.d;
    QByteArray bytes = build(f);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct psd(&buffer, 1);
    psd.ReadFileHeader();
    psd.ReadColorModeData(26);
    FF::PContainerNode root;
    psd.ReadImageResources(psd.colorModeDataEnd, root);
    EXPECT_EQ(root.FindContainer("NEMRO").GetDataNode("GuidelinesHorz").GetValue(0).toString(),
              QStringLiteral("100000.5;0.03125;"));
    EXPECT_EQ(root.FindContainer("NEMRO").GetDataNode("GuidelinesVert").GetValue(0).toString(),
              QStringLiteral("1234567.25;"));
}

// ---- layers ---------------------------------------------------------------------------------------

// An RGB layer record with alpha whose channels hold f(c, x, y).
Layer rgbLayer(RectT<int> rect, const QString& name, int compression, int depth = 8,
               std::function<double(int, int, int)> f = nullptr, bool wide = false)
{
    Layer l;
    l.rect = rect;
    l.name = name;
    const int w = rect.width(), h = rect.height(), bytes = depth / 8;
    if (!f) f = [&](int c, int x, int y) { return pattern(c + 1, x, y, depth); };
    for (int c : {-1, 0, 1, 2})
        l.channels.push_back(
            {int16_t(c), encodeChannel(samples(w, h, bytes, [&](int x, int y) { return f(c, x, y); }), w, h, bytes,
                                       compression, wide)});
    QByteArray luni = Bytes().unicode(name).d.mid(0);
    // 'luni' holds the count without the terminating zero in files; a count with it is read too.
    l.blocks += block("luni", luni);
    return l;
}

File layered(std::vector<Layer> layers, int width = 8, int height = 6)
{
    File f;
    f.width = width;
    f.height = height;
    f.layers = std::move(layers);
    f.merged = encodeMerged(std::vector<QByteArray>(3, QByteArray(width * height, '\x40')), width, height, width, 0,
                            false);
    return f;
}

const Doc::LayerGroup& rootOf(const Loaded& l) { return *l.snapshots.records.at(0).document->Root(); }

TEST(PsdLayers, RecordsBecomeTheLayerTree)
{
    for (int compression : {0, 1, 2, 3})
        for (int version : {1, 2}) {
            const bool wide = version == 2;
            Layer bottom = rgbLayer(RectT<int>(-2, 1, 5, 4), QStringLiteral("Bottom"), compression, 8, nullptr, wide);
            bottom.blend = "mul ";
            bottom.opacity = 128;
            Layer divider;
            divider.rect = RectT<int>();
            divider.name = QStringLiteral("</Layer group>");
            divider.blocks = sectionBlock(3);
            for (int c : {-1, 0, 1, 2}) divider.channels.push_back({int16_t(c), Bytes().u16(0).d});
            Layer child = rgbLayer(RectT<int>(1, 1, 3, 3), QStringLiteral("Child"), compression, 8, nullptr, wide);
            child.flags = 0x02;  // hidden
            Layer folder = divider;
            folder.name = QStringLiteral("Group");
            folder.blocks = sectionBlock(1, "pass") + block("luni", Bytes().unicode(QStringLiteral("Group")).d);
            folder.opacity = 204;
            Layer top = rgbLayer(RectT<int>(0, 0, 8, 6), QStringLiteral("Top \u00e9"), compression, 8, nullptr, wide);
            top.blend = "scrn";
            File f = layered({bottom, divider, child, folder, top});
            f.version = version;
            const Loaded l = loadData(build(f));
            ASSERT_TRUE(l.ok) << l.error.toStdString();
            const auto kids = children(rootOf(l));
            ASSERT_EQ(kids.size(), 3u);
            EXPECT_EQ(kids[0]->Name(), QStringLiteral("Top \u00e9"));
            EXPECT_EQ(kids[0]->Combiner()->Mode(), Doc::LayerCombiner::Screen);
            EXPECT_EQ(kids[1]->Name(), QStringLiteral("Group"));
            EXPECT_EQ(kids[1]->Type(), Doc::LayerTypeGroup);
            EXPECT_EQ(kids[1]->Combiner()->Mode(), Doc::LayerCombiner::PassThrough);
            EXPECT_NEAR(kids[1]->Combiner()->OpacityCoeff(), 204 / 255.0, 1e-6);
            const auto inner = children(*kids[1].dynamicCast<Doc::LayerGroup>());
            ASSERT_EQ(inner.size(), 1u);
            EXPECT_EQ(inner[0]->Name(), QStringLiteral("Child"));
            EXPECT_FALSE(inner[0]->IsCommonVisible());
            const auto b = kids[2].dynamicCast<Doc::RasterLayer>();
            ASSERT_TRUE(b);
            EXPECT_EQ(b->Name(), QStringLiteral("Bottom"));
            EXPECT_EQ(b->Offset().x, -2);
            EXPECT_EQ(b->Offset().y, 1);
            EXPECT_EQ(b->Combiner()->Mode(), Doc::LayerCombiner::Multiply);
            EXPECT_NEAR(b->Combiner()->OpacityCoeff(), 128 / 255.0, 1e-6);
            const DS::PixelPlane& p = *b->Plane();
            EXPECT_EQ(p.width(), 7);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(sampleAt(p, DS::Channel(DS::Red + c), 6, 2), pattern(c + 1, 6, 2, 8));
            EXPECT_EQ(sampleAt(p, DS::Alpha, 3, 1), pattern(0, 3, 1, 8));
        }
}

TEST(PsdLayers, SixteenBitRecordsInLr16AndBackground)
{
    Layer bg;
    bg.name.clear();
    bg.rect = RectT<int>(0, 0, 3, 2);
    for (int c : {0, 1, 2})
        bg.channels.push_back({int16_t(c), encodeChannel(samples(3, 2, 2, [&](int x, int y) { return 1000 * c + x + y; }),
                                                         3, 2, 2, 3, false)});
    File f = layered({bg}, 3, 2);
    f.depth = 16;
    f.layersInLr16 = true;
    f.merged = encodeMerged(std::vector<QByteArray>(3, QByteArray(12, '\0')), 3, 2, 6, 0, false);
    const Loaded l = loadData(build(f));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const auto kids = children(rootOf(l));
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0]->Name(), QCoreApplication::translate("Document", "Background"));
    EXPECT_EQ(int(kids[0]->Locks()), 5);
    const auto r = kids[0].dynamicCast<Doc::RasterLayer>();
    EXPECT_EQ(sampleAt(*r->Plane(), DS::Blue, 2, 1), 2003);
    EXPECT_EQ(sampleAt(*r->Plane(), DS::Alpha, 2, 1), 65535);
}

QByteArray maskData(RectT<int> r, unsigned colour, unsigned flags, int length)
{
    Bytes b;
    b.u32(uint32_t(r.top)).u32(uint32_t(r.left)).u32(uint32_t(r.bottom)).u32(uint32_t(r.right)).u8(colour).u8(flags);
    if (length == 36) b.u8(0).u8(0).u32(uint32_t(r.top)).u32(uint32_t(r.left)).u32(uint32_t(r.bottom)).u32(uint32_t(r.right));
    while (b.size() < length) b.u8(0);
    return b.d.left(length);
}

TEST(PsdLayers, MasksOfEveryLengthAndPlace)
{
    struct Case { int length; RectT<int> rect; bool hasMask; };
    const Case cases[] = {{20, RectT<int>(1, 1, 4, 3), true},
                          {36, RectT<int>(1, 1, 4, 3), true},
                          {20, RectT<int>(-3, -2, 2, 2), true},
                          {24, RectT<int>(1, 1, 4, 3), true},
                          {38, RectT<int>(1, 1, 4, 3), true},
                          {18, RectT<int>(1, 1, 4, 3), true},
                          {10, RectT<int>(1, 1, 4, 3), false}};
    for (const Case& c : cases) {
        Layer l = rgbLayer(RectT<int>(0, 0, 8, 6), QStringLiteral("Masked"), 1);
        l.mask = maskData(c.rect, 255, 0, c.length);
        const int w = c.rect.width(), h = c.rect.height();
        l.channels.push_back({-2, encodeChannel(samples(w, h, 1, [](int x, int y) { return 10 * x + y; }), w, h, 1, 1, false)});
        const Loaded loaded = loadData(build(layered({l})));
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        const auto layer = children(rootOf(loaded)).at(0);
        EXPECT_EQ(layer->HasMask(), c.hasMask) << c.length;
        if (!c.hasMask) continue;
        const DS::DataChannel& m = *layer->Mask();
        const auto off = layer->MaskOffset();
        EXPECT_EQ(off.x, std::min(c.rect.left, 0));
        EXPECT_EQ(off.y, std::min(c.rect.top, 0));
        // The mask covers the whole document: its right and bottom edges reach the document's.
        EXPECT_GE(off.x + m.width(), 8);
        EXPECT_GE(off.y + m.height(), 6);
        // Inside the rectangle the file's samples, outside the default colour.
        EXPECT_EQ(sampleAt(m, c.rect.left + 1 - off.x, c.rect.top + 1 - off.y), 11);
        EXPECT_EQ(sampleAt(m, 7 - off.x, 5 - off.y), 255);
        EXPECT_TRUE(layer->BlendChannels().contains(DS::Mask));
    }
}

TEST(PsdLayers, DamagedChannelDataFailsTheLoad)
{
    // Raw data that ends early.
    Layer l = rgbLayer(RectT<int>(0, 0, 8, 6), QStringLiteral("Short"), 0);
    l.channels[1].data.chop(5);
    Loaded loaded = loadData(build(layered({l})));
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, QStringLiteral("Read error!"));
    // Run-length data cut inside a row.
    l = rgbLayer(RectT<int>(0, 0, 8, 6), QStringLiteral("Short"), 1);
    l.channels[2].data.chop(3);
    loaded = loadData(build(layered({l})));
    EXPECT_FALSE(loaded.ok);
}

// Run-length data whose literal crosses the end of a row: the row takes what it holds and the
// literal's bytes past the row are read as the next row's data, in a layer channel as in the
// merged image (the same bytes give the same samples on both roads).
// Float samples are read as the file holds them, outside 0..1 and NaN too, in layers and in the
// merged image; a merged image with transparency holds them matted with white (1 + (c - 1) x a),
// which the reader takes off exactly.
TEST(PsdMerged, FloatSamplesAreReadAsTheyAre)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[6] = {2.0f, -0.5f, 1.5f, nan, 0.25f, 74.0f};
    const int w = 6, h = 1;
    auto value = [&](int c, int x) { return double(values[(x + c) % 6]); };
    for (bool alpha : {false, true})
        for (int compression : {0, 2, 3}) {
            SCOPED_TRACE(QStringLiteral("alpha %1 compression %2").arg(alpha).arg(compression).toStdString());
            Layer l = rgbLayer(RectT<int>(0, 0, w, h), QStringLiteral("Float"), compression, 32,
                               [&](int c, int x, int) { return c < 0 ? 1.0 : value(c, x); });
            File f = layered({l}, w, h);
            f.depth = 32;
            std::vector<QByteArray> planes;
            for (int c = 0; c < 3; ++c)
                planes.push_back(samples(w, h, 4, [&](int x, int) {
                    const double v = value(c, x);
                    return alpha ? 1.0 + (v - 1.0) * 0.5 : v;
                }));
            if (alpha) {
                planes.push_back(samples(w, h, 4, [](int, int) { return 0.5; }));
                f.channels = 4;
                Bytes ids;
                resource(ids, 1053, Bytes().u32(0).d);
                f.resources = ids.d;
            }
            f.merged = encodeMerged(planes, w, h, w * 4, compression, false);
            const QByteArray bytes = build(f);
            const Loaded merged = loadPlane(bytes);
            ASSERT_TRUE(merged.ok) << merged.error.toStdString();
            const Loaded layers = loadData(bytes);
            ASSERT_TRUE(layers.ok) << layers.error.toStdString();
            const auto kids = children(rootOf(layers));
            ASSERT_EQ(kids.size(), 1u);
            const auto raster = kids[0].dynamicCast<Doc::RasterLayer>();
            ASSERT_TRUE(raster && raster->Plane());
            const DS::Channel ids[3] = {DS::Red, DS::Green, DS::Blue};
            for (int c = 0; c < 3; ++c)
                for (int x = 0; x < w; ++x) {
                    const double expect = value(c, x);
                    const double inLayer = sampleAt(*raster->Plane(), ids[c], x, 0);
                    const double inMerged = sampleAt(merged.plane, ids[c], x, 0);
                    if (std::isnan(expect)) {
                        EXPECT_TRUE(std::isnan(inLayer)) << c << " " << x;
                        EXPECT_TRUE(std::isnan(inMerged)) << c << " " << x;
                    } else {
                        EXPECT_EQ(inLayer, expect) << c << " " << x;
                        EXPECT_EQ(inMerged, expect) << c << " " << x;
                    }
                }
            EXPECT_EQ(sampleAt(merged.plane, DS::Alpha, 0, 0), alpha ? 0.5 : 1.0);
        }
}

TEST(PsdLayers, LiteralAcrossTheRowEndReadsAsInTheMergedImage)
{
    // Row 0: a literal of six bytes, of which the row takes four; its last two bytes are a
    // repeat of four 50s, row 1.
    const QByteArray rows("\x05\x0A\x14\x1E\x28\xFD\x32", 7);
    const QByteArray channel = Bytes().u16(1).u16(6).u16(1).raw(rows).d;
    Layer l;
    l.rect = RectT<int>(0, 0, 4, 2);
    l.name = QStringLiteral("Runs");
    for (int c : {-1, 0, 1, 2}) l.channels.push_back({int16_t(c), channel});
    File f = layered({l}, 4, 2);
    f.merged = Bytes().u16(1).u16(6).u16(1).u16(6).u16(1).u16(6).u16(1).raw(rows).raw(rows).raw(rows).d;
    const QByteArray bytes = build(f);
    const double expected[2][4] = {{10, 20, 30, 40}, {50, 50, 50, 50}};

    const Loaded merged = loadPlane(bytes);
    ASSERT_TRUE(merged.ok) << merged.error.toStdString();
    const Loaded layers = loadData(bytes);
    ASSERT_TRUE(layers.ok) << layers.error.toStdString();
    const auto kids = children(rootOf(layers));
    ASSERT_EQ(kids.size(), 1u);
    const auto raster = kids[0].dynamicCast<Doc::RasterLayer>();
    ASSERT_TRUE(raster && raster->Plane());
    for (DS::Channel id : {DS::Red, DS::Green, DS::Blue})
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(sampleAt(merged.plane, id, x, y), expected[y][x]) << id << " " << x << "," << y;
                EXPECT_EQ(sampleAt(*raster->Plane(), id, x, y), expected[y][x]) << id << " " << x << "," << y;
            }
    for (int x = 0; x < 4; ++x) EXPECT_EQ(sampleAt(*raster->Plane(), DS::Alpha, x, 1), 50) << x;
}

TEST(PsdLayers, CancellationPropagates)
{
    DS::ProgressData progress;
    progress.setStop(true);
    const Loaded loaded = loadData(build(layered({rgbLayer(RectT<int>(0, 0, 8, 6), QStringLiteral("A"), 1)})), 0,
                                   &progress);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, QStringLiteral("Canceled by user"));
    EXPECT_TRUE(loaded.snapshots.records.empty());
}

TEST(PsdLayers, GroupsAtTheEdges)
{
    Layer divider;
    divider.blocks = sectionBlock(3);
    Layer folder;
    folder.blocks = sectionBlock(1);
    // A folder record without its divider is damage.
    Loaded l = loadData(build(layered({folder})));
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, QStringLiteral("Damaged file!"));
    // A divider left open keeps what was read into it.
    l = loadData(build(layered({divider, rgbLayer(RectT<int>(0, 0, 2, 2), QStringLiteral("Inside"), 0)})));
    ASSERT_TRUE(l.ok);
    const auto kids = children(rootOf(l));
    ASSERT_EQ(kids.size(), 1u);
    ASSERT_EQ(children(*kids[0].dynamicCast<Doc::LayerGroup>()).size(), 1u);
    // Deep nesting is capped, and the records inside are all kept.
    std::vector<Layer> deep;
    for (int i = 0; i < 300; ++i) deep.push_back(divider);
    deep.push_back(rgbLayer(RectT<int>(0, 0, 1, 1), QStringLiteral("Deep"), 0));
    for (int i = 0; i < 300; ++i) deep.push_back(folder);
    l = loadData(build(layered(deep)));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    int depth = 0;
    const Doc::LayerGroup* g = &rootOf(l);
    while (g->GetChildren().size() == 1 && g->GetChildren()[0]->Type() == Doc::LayerTypeGroup) {
        g = static_cast<const Doc::LayerGroup*>(g->GetChildren()[0].get());
        ++depth;
    }
    EXPECT_LE(depth, FF::PsdFileStruct::MaxGroupDepth);
    ASSERT_EQ(g->GetChildren().size(), 1u);
    EXPECT_EQ(g->GetChildren()[0]->Name(), QStringLiteral("Deep"));
}

TEST(PsdLayers, InvertAdjustmentWithAndWithoutShapes)
{
    for (uint32_t flags : {0u, FF::FileFormatPSD::editableTextAndShapes}) {
        Layer l;
        l.rect = RectT<int>();
        for (int c : {-1, 0, 1, 2}) l.channels.push_back({int16_t(c), Bytes().u16(0).d});
        l.blocks = block("nvrt", QByteArray()) + block("lnsr", Bytes().key("cont").d);
        const Loaded loaded = loadData(build(layered({l})), flags);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        const auto kids = children(rootOf(loaded));
        ASSERT_EQ(kids.size(), 1u);
        EXPECT_EQ(kids[0]->Type(), Doc::LayerTypeAdjustment) << flags;
    }
}

TEST(PsdLayers, ActiveLayerFromSelectionIds)
{
    Layer a = rgbLayer(RectT<int>(0, 0, 2, 2), QStringLiteral("A"), 0);
    a.blocks += block("lyid", Bytes().u32(7).d);
    Layer b = rgbLayer(RectT<int>(0, 0, 2, 2), QStringLiteral("B"), 0);
    b.blocks += block("lyid", Bytes().u32(9).d);
    File f = layered({a, b});
    Bytes res;
    resource(res, 1069, Bytes().u16(1).u32(7).d);
    f.resources = res.d;
    const Loaded l = loadData(build(f));
    ASSERT_TRUE(l.ok);
    const auto& active = l.snapshots.records[0].ActiveLayers().layers;
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(l.snapshots.records[0].document->GetLayer(active[0])->Name(), QStringLiteral("A"));
}

// ---- descriptors and shapes ----------------------------------------------------------------------

QByteArray solidColourDescriptor(const QByteArray& beforeColour)
{
    Bytes d;
    d.u32(16).unicode(QString()).id("null").u32(2);
    d.raw(beforeColour);
    d.id("Clr ").key("Objc").unicode(QString()).id("RGBC").u32(3);
    d.id("Rd  ").key("doub").f64(255).id("Grn ").key("doub").f64(128).id("Bl  ").key("doub").f64(0);
    return d.d;
}

TEST(PsdDescriptors, StandardTypesAreSkippedByLength)
{
    // A reference item before the colour is read over, not mistaken for the colour.
    Bytes ref;
    ref.id("Rfrn").key("obj ").u32(2).key("Enmr").unicode(QString()).id("Lyr ").id("Ordn").id("Trgt");
    ref.key("indx").u32(3);
    Layer l;
    l.rect = RectT<int>();
    for (int c : {-1, 0, 1, 2}) l.channels.push_back({int16_t(c), Bytes().u16(0).d});
    l.blocks = block("lnsr", Bytes().key("cont").d) + block("SoCo", solidColourDescriptor(ref.d));
    const Loaded loaded = loadData(build(layered({l})), FF::FileFormatPSD::editableTextAndShapes);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    const auto shapes = children(rootOf(loaded)).at(0).dynamicCast<Doc::ShapesLayer>();
    ASSERT_TRUE(shapes);
    const DS::ColorExchange& c = shapes->DataHolder()->params.fillColor;
    EXPECT_FLOAT_EQ(c.components[0], 1.0f);
    EXPECT_FLOAT_EQ(c.components[1], 128 / 255.0f);

    // An item of a type without a known length ends that block only; the next block is read.
    Bytes unknown;
    unknown.id("Wht?").key("XXXX").u32(0);
    l.blocks = block("SoCo", solidColourDescriptor(unknown.d)) + block("lnsr", Bytes().key("cont").d);
    const Loaded second = loadData(build(layered({l})), FF::FileFormatPSD::editableTextAndShapes);
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_EQ(children(rootOf(second)).at(0)->Type(), Doc::LayerTypeShapes);
}

TEST(PsdDescriptors, NestingAndCountsAreBounded)
{
    Bytes d;
    d.u32(16);
    for (int i = 0; i < 200; ++i) d.unicode(QString()).id("null").u32(1).id("Nest").key("Objc");
    d.unicode(QString()).id("null").u32(0);
    Bytes huge;
    huge.u32(16).unicode(QString()).id("null").u32(0x7FFFFFFF);
    for (const QByteArray& descriptor : {d.d, huge.d}) {
        Layer l = rgbLayer(RectT<int>(0, 0, 2, 2), QStringLiteral("D"), 0);
        l.blocks += block("vstk", descriptor);
        const Loaded loaded = loadData(build(layered({l})));
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        EXPECT_EQ(children(rootOf(loaded)).size(), 1u);
    }
}

TEST(PsdDescriptors, GradientWithoutRangeHasFinitePositions)
{
    Bytes g;
    g.u32(16).unicode(QString()).id("null").u32(1).id("Grad").key("Objc").unicode(QString()).id("Grdn").u32(1);
    g.id("Clrs").key("VlLs").u32(2);
    for (int at : {0, 0}) {
        g.key("Objc").unicode(QString()).id("Clrt").u32(1).id("Lctn").key("long").u32(uint32_t(at));
    }
    QByteArray bytes = g.d;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct psd(&buffer, 1);
    psd.ReadLong();
    FF::PContainerNode gradient;
    psd.ReadDescriptor(gradient, uint64_t(bytes.size()));
    Doc::ShapesLayer::sDataHolder holder;
    FF::GetGradient(holder, gradient);
    EXPECT_EQ(holder.params.fillMode, 2);
    ASSERT_GE(holder.params.gradient.points.size(), 2u);
    for (const auto& p : holder.params.gradient.points) EXPECT_TRUE(std::isfinite(p.position));
    EXPECT_FLOAT_EQ(holder.params.gradient.points.back().position, 1.0f);
}

// Stop opacities outside 0..100 are read as the nearest end and a non-finite one as 0, so the
// drawing never meets a percentage that wraps its alpha.
TEST(PsdDescriptors, GradientStopOpacitiesAreClamped)
{
    struct Stop {
        uint32_t at;
        double opacity;
        int32_t read;
    };
    const Stop stops[] = {{0, 101.0, 100},
                          {1000, -5.0, 0},
                          {2000, std::numeric_limits<double>::quiet_NaN(), 0},
                          {3000, 50.0, 50},
                          {4096, 1e300, 100}};
    Bytes g;
    g.u32(16).unicode(QString()).id("null").u32(1).id("Grad").key("Objc").unicode(QString()).id("Grdn").u32(1);
    g.id("Trns").key("VlLs").u32(uint32_t(std::size(stops)));
    for (const Stop& s : stops) {
        g.key("Objc").unicode(QString()).id("TrnS").u32(2);
        g.id("Opct").key("UntF").key("#Prc").f64(s.opacity);
        g.id("Lctn").key("long").u32(s.at);
    }
    QByteArray bytes = g.d;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct psd(&buffer, 1);
    psd.ReadLong();
    FF::PContainerNode gradient;
    psd.ReadDescriptor(gradient, uint64_t(bytes.size()));
    Doc::ShapesLayer::sDataHolder holder;
    FF::GetGradient(holder, gradient);
    const auto& points = holder.params.gradient.points;
    ASSERT_EQ(points.size(), std::size(stops));
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_TRUE(points[i].opacityEnabled) << i;
        EXPECT_EQ(points[i].opacity, stops[i].read) << i;
    }
}

// The gradient's scale ('Intr') beyond the 32-bit stop locations is read as the largest
// location, a negative or NaN one as absent (the stops then give the scale).
QByteArray gradientWithScale(double scale)
{
    Bytes g;
    g.u32(16).unicode(QString()).id("null").u32(1).id("Grad").key("Objc").unicode(QString()).id("Grdn").u32(2);
    g.id("Intr").key("doub").f64(scale);
    g.id("Clrs").key("VlLs").u32(2);
    for (uint32_t at : {0u, 2048u}) {
        g.key("Objc").unicode(QString()).id("Clrt").u32(2).id("Lctn").key("long").u32(at);
        g.id("Clr ").key("Objc").unicode(QString()).id("RGBC").u32(3);
        g.id("Rd  ").key("doub").f64(at ? 255 : 0).id("Grn ").key("doub").f64(0).id("Bl  ").key("doub").f64(0);
    }
    return g.d;
}

TEST(PsdDescriptors, GradientScaleIsClamped)
{
    struct Case {
        double scale;
        double last;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{4096.0, 0.5},
                          {1e300, 2048.0 / 4294967295.0},
                          {inf, 2048.0 / 4294967295.0},
                          {-1e300, 1.0},
                          {-inf, 1.0},
                          {std::numeric_limits<double>::quiet_NaN(), 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        QByteArray bytes = gradientWithScale(c.scale);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FF::PsdFileStruct psd(&buffer, 1);
        psd.ReadLong();
        FF::PContainerNode gradient;
        psd.ReadDescriptor(gradient, uint64_t(bytes.size()));
        Doc::ShapesLayer::sDataHolder holder;
        FF::GetGradient(holder, gradient);
        const auto& points = holder.params.gradient.points;
        ASSERT_GE(points.size(), 2u);
        EXPECT_FLOAT_EQ(points[0].position, 0.0f);
        EXPECT_FLOAT_EQ(points[1].position, float(c.last));
        for (const auto& p : points) EXPECT_TRUE(p.position >= 0.0f && p.position <= 1.0f);
    }
}

TEST(PsdEngineData, TreeNestingAndEscapes)
{
    QByteArray text = "\n\n<<\n\t/EngineDict\n\t<<\n\t\t/Editor\n\t\t<<\n\t\t\t/Text (";
    text += QByteArray("\xFE\xFF", 2);
    // An escaped high byte: ")" as the high byte of U+2942.
    text += QByteArray("\x00" "A" "\x00\\)" "\\\x29" "B", 8);
    text += ")\n\t\t>>\n\t\t/Run [ 1 2.5 true ]\n\t>>\n>>";
    FF::PContainerNode parent;
    FF::EPSParser(text).GetTree("EngineData", parent);
    const FF::PContainerNode editor = parent.FindContainer("EngineData/EngineDict/Editor");
    EXPECT_EQ(editor.GetDataNode("Text").GetValue(0).toString(), QStringLiteral("A)") + QChar(0x2942));
    const FF::PDataNode run = parent.FindContainer("EngineData/EngineDict").GetDataNode("Run");
    ASSERT_EQ(run.Count(), 3);
    EXPECT_EQ(run.GetValue(0).toInt(), 1);
    EXPECT_FLOAT_EQ(run.GetValue(1).toFloat(), 2.5f);

    QByteArray deep;
    for (int i = 0; i < 10000; ++i) deep += "<< /K ";
    FF::PContainerNode none;
    EXPECT_THROW(FF::EPSParser(deep).GetTree("EngineData", none), FF::FileFormatError);
    EXPECT_FALSE(none.HoldsAnything());
}

// Strings in both escape forms: every "(", ")" and backslash byte of a unit escaped (as other
// programs write them, and our writer), or only the three characters escaped with a unit whose
// high byte is a backslash left as it is (U+5C71 as the two bytes 0x5C 0x71).
TEST(PsdEngineData, StringsReadInBothEscapeForms)
{
    struct Row {
        const char* name;
        QByteArray units;
        QString text;
    };
    const QString mountain(QChar(0x5C71)), yen(QChar(0x5C00)), open(QChar(0x2800)), close(QChar(0x2900));
    const std::vector<Row> rows = {
        {"unescaped high backslash", QByteArray("\x5C\x71", 2), mountain},
        {"escaped high backslash", QByteArray("\x5C\x5C\x71", 3), mountain},
        {"unescaped high backslash, low zero", QByteArray("\x5C\x00\x00" "A", 4), yen + "A"},
        {"both forms in one string", QByteArray("\x5C\x71\x00" "a" "\x5C\x5C\x71", 7), mountain + "a" + mountain},
        {"escaped characters", QByteArray("\x00\x5C\x28\x00\x5C\x29\x00\x5C\x5C", 9), QStringLiteral("()\\")},
        {"escaped high parentheses", QByteArray("\x5C\x28\x00\x5C\x29\x00", 6), open + close},
        {"text after the character", QByteArray("\x5C\x71\x00\x5C\x29\x4E\x2D", 7), mountain + ")" + QChar(0x4E2D)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray text = "<<\n/Text (" + QByteArray("\xFE\xFF", 2) + row.units + ")\n/After 1\n>>";
        FF::PContainerNode parent;
        FF::EPSParser(text).GetTree("EngineData", parent);
        const FF::PContainerNode root = parent.GetSubContainer("EngineData");
        EXPECT_EQ(root.GetDataNode("Text").GetValue(0).toString(), row.text);
        EXPECT_EQ(root.GetDataNode("After").GetValue(0).toInt(), 1) << "the string ended where it ends";
    }
}

// A name inside an array loses its slash: its characters are read as the value they make, up to
// the next white space (a boolean, a number or a word with all its characters).
TEST(PsdEngineData, NamesInsideAnArrayAreValues)
{
    const QByteArray text = "<<\n/List [ /true /12 /Foo_Bar 3 ]\n/After 1\n>>";
    FF::PContainerNode parent;
    FF::EPSParser(text).GetTree("EngineData", parent);
    const FF::PContainerNode root = parent.GetSubContainer("EngineData");
    const FF::PDataNode list = root.GetDataNode("List");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetValue(0).type(), QVariant::Bool);
    EXPECT_TRUE(list.GetValue(0).toBool());
    EXPECT_EQ(list.GetValue(1).type(), QVariant::Int);
    EXPECT_EQ(list.GetValue(1).toInt(), 12);
    EXPECT_EQ(list.GetValue(2).toByteArray(), QByteArray("Foo_Bar"));
    EXPECT_EQ(list.GetValue(3).toInt(), 3);
    EXPECT_EQ(root.GetDataNode("After").GetValue(0).toInt(), 1);
}

// ---- damaged files ----------------------------------------------------------------------------------

TEST(PsdDamage, EveryTruncationIsRefusedWithoutCrash)
{
    Layer a = rgbLayer(RectT<int>(-1, 0, 5, 3), QStringLiteral("A"), 1);
    a.mask = maskData(RectT<int>(0, 0, 2, 2), 0, 0, 20);
    a.channels.push_back({-2, encodeChannel(QByteArray(4, '\x80'), 2, 2, 1, 1, false)});
    a.blocks += block("SoCo", solidColourDescriptor(QByteArray()));
    Layer divider;
    divider.blocks = sectionBlock(3);
    Layer folder;
    folder.blocks = sectionBlock(1, "norm");
    const QByteArray full = build(layered({a, divider, rgbLayer(RectT<int>(0, 0, 3, 3), QStringLiteral("B"), 3), folder}));
    ASSERT_TRUE(loadData(full).ok);
    for (int n = 0; n < full.size(); ++n) {
        const QByteArray cut = full.left(n);
        loadData(cut, FF::FileFormatPSD::editableTextAndShapes);
        loadPlane(cut);
        QByteArray flipped = full;
        flipped[n] = char(flipped[n] ^ 0xA5);
        loadData(flipped, FF::FileFormatPSD::editableTextAndShapes);
    }
}

}  // namespace PsdTestLocal

namespace PsdTestLocal {

// ---- files written by ImageMagick ------------------------------------------------------------------

QByteArray tool(const QString& program, const QStringList& args, int* rc = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(20000)) {
        if (rc) *rc = -1;
        return QByteArray();
    }
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (rc) *rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

int modeOf(const QString& compose)
{
    static const std::map<QString, int> modes = {{"Over", 2},      {"Multiply", 11}, {"Screen", 21},
                                                 {"Darken", 10},   {"Lighten", 20},  {"Overlay", 30},
                                                 {"Difference", 40}, {"ColorBurn", 12}, {"ColorDodge", 22}};
    const auto it = modes.find(compose);
    return it == modes.end() ? -1 : it->second;
}

TEST(PsdImageMagick, LayeredFilesLoadAsTheToolReportsThem)
{
    int rc = 0;
    tool("convert", {"-version"}, &rc);
    if (rc != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    QTemporaryDir dir;
    struct Variant {
        const char* space;
        const char* depth;
        const char* compress;
        const char* raw;
        std::vector<DS::Channel> ids;
    };
    const Variant variants[] = {
        {"sRGB", "8", "RLE", "rgba", {DS::Red, DS::Green, DS::Blue, DS::Alpha}},
        {"sRGB", "16", "Zip", "rgba", {DS::Red, DS::Green, DS::Blue, DS::Alpha}},
        {"sRGB", "8", "None", "rgba", {DS::Red, DS::Green, DS::Blue, DS::Alpha}},
        {"Gray", "8", "RLE", "graya", {DS::Gray, DS::Alpha}},
        {"CMYK", "8", "RLE", "cmyka", {DS::Cyan, DS::Magenta, DS::Yellow, DS::Black, DS::Alpha}},
        {"CMYK", "16", "RLE", "cmyka", {DS::Cyan, DS::Magenta, DS::Yellow, DS::Black, DS::Alpha}},
    };
    for (const Variant& v : variants) {
        const QString path = dir.filePath(QStringLiteral("im_%1_%2_%3.psd").arg(v.space, v.depth, v.compress));
        tool("convert", {"-size", "70x66", "xc:rgb(10,20,30)",
                         "(", "-size", "65x64", "gradient:red-blue", "-set", "label", "Gradient", "-set", "compose",
                         "Multiply", "-repage", "+3+2", ")",
                         "(", "-size", "63x5", "xc:rgba(0,255,0,0.5)", "-set", "label", "Half green", "-repage",
                         "-2+9", ")",
                         "(", "-size", "1x1", "xc:white", "-set", "label", "Dot", "-repage", "+69+65", ")",
                         "-colorspace", v.space, "-depth", v.depth, "-compress", v.compress, path},
             &rc);
        ASSERT_EQ(rc, 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const Loaded l = loadData(file.readAll());
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const auto kids = children(rootOf(l));
        const QStringList facts = QString::fromUtf8(tool("identify", {"-format", "%w %h %X %Y %[compose]|%[label]\n", path}))
                                      .split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(kids.size() + 1, size_t(facts.size()));
        for (int i = 1; i < facts.size(); ++i) {
            const auto layer = kids[kids.size() - size_t(i)].dynamicCast<Doc::RasterLayer>();
            ASSERT_TRUE(layer);
            const QStringList parts = facts[i].section('|', 0, 0).split(' ');
            const QString label = facts[i].section('|', 1);
            const int w = parts[0].toInt(), h = parts[1].toInt();
            EXPECT_EQ(layer->Name(), label);
            EXPECT_EQ(layer->Offset().x, parts[2].toInt()) << label.toStdString();
            EXPECT_EQ(layer->Offset().y, parts[3].toInt()) << label.toStdString();
            EXPECT_EQ(int(layer->Combiner()->Mode()), modeOf(parts[4])) << label.toStdString();
            const DS::PixelPlane& p = *layer->Plane();
            ASSERT_EQ(p.width(), w);
            ASSERT_EQ(p.height(), h);
            const QByteArray pixels =
                tool("convert", {QStringLiteral("%1[%2]").arg(path).arg(i), "-depth", v.depth, QString::fromLatin1(v.raw) + ":-"});
            const int bytes = QByteArray(v.depth) == "16" ? 2 : 1;
            const int n = int(v.ids.size());
            ASSERT_EQ(pixels.size(), w * h * n * bytes);
            int mismatches = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < n; ++c) {
                        const int at = ((y * w + x) * n + c) * bytes;
                        const unsigned char* q = reinterpret_cast<const unsigned char*>(pixels.constData()) + at;
                        // ImageMagick's raw samples are in the machine's order for 16 bits.
                        double expect = bytes == 1 ? q[0] : double(q[0] | (q[1] << 8));
                        if (bytes == 2 && QSysInfo::ByteOrder == QSysInfo::BigEndian) expect = (q[0] << 8) | q[1];
                        if (sampleAt(p, v.ids[c], x, y) != expect) ++mismatches;
                    }
            EXPECT_EQ(mismatches, 0) << label.toStdString();
        }
        // The merged image is what the tool reads as the first image.
        const Loaded flat = loadPlane(QFile(path).open(QIODevice::ReadOnly) ? [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }() : QByteArray());
        ASSERT_TRUE(flat.ok);
        EXPECT_EQ(flat.plane.width(), 70);
        EXPECT_EQ(flat.plane.height(), 66);
    }
}

}  // namespace PsdTestLocal

namespace PsdTestLocal {

// ImageMagick writes an image with transparency as one layer under a negative layer count, which
// makes the merged image's first extra channel its transparency: the merged image reads with it,
// and its colour (straight, as the tool writes it) as psd-tools composites the layer.
TEST(PsdImageMagick, NegativeLayerCountGivesTheMergedImageItsTransparency)
{
    int rc = 0;
    tool("convert", {"-version"}, &rc);
    if (rc != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    tool("/usr/bin/python3", {"-c", "import psd_tools, numpy"}, &rc);
    if (rc != 0) GTEST_SKIP() << "python3-psd-tools is not installed";
    QTemporaryDir dir;
    for (const char* size : {"1x1", "9x5", "65x3"}) {
        const QString path = dir.filePath(QStringLiteral("alpha_%1.psd").arg(size));
        tool("convert", {"-size", size, "gradient:yellow-white", "(", "-size", size, "gradient:white-black", ")",
                         "-alpha", "off", "-compose", "copyopacity", "-composite", "-depth", "8", path},
             &rc);
        ASSERT_EQ(rc, 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString script = dir.filePath("merged.py");
        QFile py(script);
        ASSERT_TRUE(py.open(QIODevice::WriteOnly));
        py.write("import sys, numpy\nfrom psd_tools import PSDImage\n"
                 "p = PSDImage.open(sys.argv[1])\n"
                 "print(p._record.layer_and_mask_information.layer_info.layer_count)\n"
                 "a = numpy.asarray(p.composite(force=True).convert('RGBA')).astype(int)\n"
                 "print(' '.join(str(v) for v in a.flatten()))\n");
        py.close();
        const QStringList theirs = QString::fromUtf8(tool("/usr/bin/python3", {script, path}, &rc)).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(theirs.size(), 2);
        EXPECT_EQ(theirs[0], QStringLiteral("-1"));
        const QStringList values = theirs[1].split(' ');
        const Loaded l = loadPlane(bytes);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const int w = l.plane.width(), h = l.plane.height();
        ASSERT_EQ(values.size(), w * h * 4);
        int alphaOff = 0, colourOff = 0, transparent = 0;
        const DS::Channel ids[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int a = values[(y * w + x) * 4 + 3].toInt();
                if (a < 255) ++transparent;
                if (sampleAt(l.plane, DS::Alpha, x, y) != a) ++alphaOff;
                for (int c = 0; a > 0 && c < 3; ++c)
                    if (std::abs(sampleAt(l.plane, ids[c], x, y) - values[(y * w + x) * 4 + c].toInt()) > 1) ++colourOff;
            }
        EXPECT_EQ(alphaOff, 0) << size;
        EXPECT_EQ(colourOff, 0) << size;
        if (w * h > 1) EXPECT_GT(transparent, 0) << size;
    }
}

}  // namespace PsdTestLocal

namespace PsdTestLocal {

// ImageMagick stores the merged image of a file with transparency as straight colour, not matted
// with white: composited on white, the merged image reads as ImageMagick composites its source on
// white (RGBA 8 and 16-bit, grey with alpha, sizes at the tile edges), and a colour at a low alpha
// keeps its value. A file our writer stores matted with white still reads as its source.
TEST(PsdImageMagick, StraightMergedColourReadsAsTheSourceOnWhite)
{
    int rc = 0;
    tool("convert", {"-version"}, &rc);
    if (rc != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const QString quorvaneFile = QStringLiteral(QUORVANE_FILE);
    QTemporaryDir dir;
    struct Case {
        const char* size;
        const char* depth;
        bool grey;
        bool light = false;  // every sample above white x (1 - alpha), as matted colour would be
    };
    for (const Case& c : {Case{"1x1", "8", false}, Case{"63x5", "8", false}, Case{"64x64", "16", false},
                          Case{"65x3", "8", true}, Case{"65x66", "8", false}, Case{"9x65", "16", true},
                          Case{"63x64", "8", false, true}, Case{"65x65", "16", false, true},
                          Case{"64x3", "8", true, true}}) {
        const QString tag = QStringLiteral("%1_%2_%3%4").arg(c.size, c.depth, c.grey ? "grey" : "rgb", c.light ? "_light" : "");
        SCOPED_TRACE(tag.toStdString());
        const QString source = dir.filePath(tag + ".png"), psd = dir.filePath(tag + ".psd");
        // Plasma colours under an alpha that falls from opaque to transparent; one pixel is
        // rgb(200,30,60) at alpha 0.1 (the 1x1 image is that pixel). Light: the plasma raised to
        // the upper half under an alpha that falls to a half.
        QStringList make = {"-size", c.size, "-seed", "3", "plasma:"};
        if (c.light)
            make << "-level" << "-100%,100%" << "(" << "-size" << c.size << "gradient:white-gray55" << ")";
        else
            make << "(" << "-size" << c.size << "gradient:white-black" << ")";
        make << "-alpha" << "off" << "-compose" << "copyopacity" << "-composite";
        if (!c.light) make << "-fill" << "rgba(200,30,60,0.1)" << "-draw" << "color 0,0 point";
        if (c.grey) make << "-colorspace" << "Gray";
        tool("convert", make << "-depth" << c.depth << source, &rc);
        ASSERT_EQ(rc, 0);
        tool("convert", {source, "-depth", c.depth, psd}, &rc);
        ASSERT_EQ(rc, 0);
        const QString raw = c.grey ? "gray:-" : "rgb:-";
        const QByteArray onWhite = tool("convert", {source, "-background", "white", "-alpha", "remove", "-depth", "16", "-endian", "MSB", raw}, &rc);
        ASSERT_EQ(rc, 0);
        std::vector<DS::Channel> ids = c.grey ? std::vector<DS::Channel>{DS::Gray} : std::vector<DS::Channel>{DS::Red, DS::Green, DS::Blue};
        // Ours composited on white against ImageMagick's, in levels of 8 bits.
        auto worstOnWhite = [&](const DS::PixelPlane& plane) {
            const double top = plane.colorChannelType() == DS::TypeUInt16 ? 65535.0 : 255.0;
            const int w = plane.width(), h = plane.height();
            EXPECT_EQ(onWhite.size(), w * h * int(ids.size()) * 2);
            double worst = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double a = sampleAt(plane, DS::Alpha, x, y) / top;
                    for (size_t k = 0; k < ids.size(); ++k) {
                        const double ours = (sampleAt(plane, ids[k], x, y) / top * a + (1 - a)) * 255.0;
                        const int at = ((y * w + x) * int(ids.size()) + int(k)) * 2;
                        if (at + 1 >= onWhite.size()) return 1000.0;
                        const double theirs = ((uchar(onWhite[at]) << 8) | uchar(onWhite[at + 1])) / 257.0;
                        worst = std::max(worst, std::abs(ours - theirs));
                    }
                }
            return worst;
        };
        QFile file(psd);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const Loaded l = loadPlane(file.readAll());
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_LE(worstOnWhite(l.plane), 1.0);
        const double top = l.plane.colorChannelType() == DS::TypeUInt16 ? 65535.0 : 255.0;
        if (!c.light) EXPECT_NEAR(sampleAt(l.plane, DS::Alpha, 0, 0) / top * 255.0, 25.5, 0.5);
        if (!c.grey && !c.light) {
            EXPECT_NEAR(sampleAt(l.plane, DS::Red, 0, 0) / top * 255.0, 200, 0.5);
            EXPECT_NEAR(sampleAt(l.plane, DS::Green, 0, 0) / top * 255.0, 30, 0.5);
            EXPECT_NEAR(sampleAt(l.plane, DS::Blue, 0, 0) / top * 255.0, 60, 0.5);
        }
        // Our own file of the same source, its merged colour matted with white.
        if (quorvaneFile.isEmpty() || !QFile::exists(quorvaneFile)) continue;
        const QString ours = dir.filePath(tag + "_ours.psd");
        tool(quorvaneFile, {"convert", source, ours}, &rc);
        ASSERT_EQ(rc, 0);
        QFile back(ours);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        const Loaded again = loadPlane(back.readAll());
        ASSERT_TRUE(again.ok) << again.error.toStdString();
        EXPECT_LE(worstOnWhite(again.plane), 1.0);
    }
}

}  // namespace PsdTestLocal

namespace PsdTestLocal {

// ImageMagick's layered files whose layer data has an odd length: the layer information claims a
// filler byte it does not hold, so the global mask length that follows stands one byte before
// where the length puts it (psd-tools warns and reads on). Made from PNG files of several sizes
// placed at offsets, the layers load as the tool reports them.
TEST(PsdImageMagick, LayerInformationOneByteLongLoads)
{
    int rc = 0;
    tool("convert", {"-version"}, &rc);
    if (rc != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    QTemporaryDir dir;
    const QString a = dir.filePath("a.png"), b = dir.filePath("b.png"), c = dir.filePath("c.png"), d = dir.filePath("d.png");
    tool("convert", {"-size", "41x31", "plasma:", a}, &rc);
    tool("convert", {"-size", "13x7", "gradient:red-blue", b}, &rc);
    tool("convert", {"-size", "9x5", "plasma:", "-alpha", "set", "-channel", "A", "-evaluate", "set", "60%", "+channel", c}, &rc);
    tool("convert", {"-size", "5x3", "gradient:yellow-green", d}, &rc);
    ASSERT_EQ(rc, 0);
    for (const char* compress : {"Zip", "RLE", "None"}) {
        const QString path = dir.filePath(QStringLiteral("layers_%1.psd").arg(compress));
        tool("convert", {a, "-page", "+3+4", b, "-page", "+20+10", c, "-page", "+30+20", d, "-depth", "8", "-compress",
                         compress, path},
             &rc);
        ASSERT_EQ(rc, 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        SCOPED_TRACE(path.toStdString());
        const Loaded l = loadData(bytes);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const auto kids = children(rootOf(l));
        const QStringList facts =
            QString::fromUtf8(tool("identify", {"-format", "%w %h %X %Y\n", path})).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(kids.size() + 1, size_t(facts.size()));
        for (int i = 1; i < facts.size(); ++i) {
            const auto layer = kids[kids.size() - size_t(i)].dynamicCast<Doc::RasterLayer>();
            ASSERT_TRUE(layer);
            const QStringList parts = facts[i].split(' ');
            EXPECT_EQ(layer->Plane()->width(), parts[0].toInt());
            EXPECT_EQ(layer->Plane()->height(), parts[1].toInt());
            EXPECT_EQ(layer->Offset().x, parts[2].toInt());
            EXPECT_EQ(layer->Offset().y, parts[3].toInt());
            const QByteArray pixels = tool("convert", {QStringLiteral("%1[%2]").arg(path).arg(i), "-depth", "8", "rgba:-"});
            const int w = parts[0].toInt(), h = parts[1].toInt();
            ASSERT_EQ(pixels.size(), w * h * 4);
            const DS::Channel ids[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
            int mismatches = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int k = 0; k < 4; ++k)
                        if (sampleAt(*layer->Plane(), ids[k], x, y) != uint8_t(pixels[(y * w + x) * 4 + k])) ++mismatches;
            EXPECT_EQ(mismatches, 0) << i;
        }
        const Loaded flat = loadPlane(bytes);
        ASSERT_TRUE(flat.ok) << flat.error.toStdString();
        EXPECT_EQ(flat.plane.width(), 41);
    }
}

}  // namespace PsdTestLocal

namespace PsdTestLocal {

// ---- text layers ---------------------------------------------------------------------------------------

QByteArray psString(const QString& s)
{
    QByteArray out("(\xFE\xFF", 3);
    for (QChar c : s) {
        for (unsigned char b : {uchar(c.unicode() >> 8), uchar(c.unicode() & 0xFF)}) {
            if (b == '(' || b == ')' || b == '\\') out.append('\\');
            out.append(char(b));
        }
    }
    return out + ")";
}

QByteArray engineData(const QString& text, const QByteArray& paragraphLengths, const QByteArray& styleLengths,
                      const QByteArray& styleExtra = QByteArray())
{
    QByteArray e = "\n\n<<\n/EngineDict\n<<\n/Editor\n<<\n/Text " + psString(text) + "\n>>\n";
    e += "/ParagraphRun\n<<\n/RunArray [\n";
    for (int i = 0; i < paragraphLengths.count(' ') + 1; ++i)
        e += "<<\n/ParagraphSheet\n<<\n/Properties\n<<\n/Justification 0\n>>\n>>\n>>\n";
    e += "]\n/RunLengthArray [ " + paragraphLengths + " ]\n>>\n";
    e += "/StyleRun\n<<\n/RunArray [\n";
    for (int i = 0; i < styleLengths.count(' ') + 1; ++i)
        e += "<<\n/StyleSheet\n<<\n/StyleSheetData\n<<\n" + styleExtra + "/Font 0\n/FontSize 24.0\n/FillColor\n<<\n/Type 1\n/Values [ 1.0 1.0 0.0 0.0 ]\n>>\n>>\n>>\n>>\n";
    e += "]\n/RunLengthArray [ " + styleLengths + " ]\n>>\n";
    e += "/AntiAlias 1\n/Rendered\n<<\n/Shapes\n<<\n/Children [\n<<\n/Cookie\n<<\n/Photoshop\n<<\n/PointBase [ 0.0 0.0 ]\n>>\n>>\n>>\n]\n>>\n>>\n>>\n";
    e += "/ResourceDict\n<<\n/FontSet [\n<<\n/Name " + psString(QStringLiteral("DejaVuSans")) + "\n>>\n]\n>>\n>>";
    return e;
}

QByteArray typeTool(const std::array<double, 6>& m, const QByteArray& engine)
{
    Bytes b;
    b.u16(1);
    for (double v : m) b.f64(v);
    b.u16(50).u32(16).unicode(QString()).id("TxLr").u32(3);
    b.id("Txt ").key("TEXT").unicode(QStringLiteral("Hello"));
    b.id("Ornt").key("enum").id("Ornt").id("Hrzn");
    b.id("EngineData").key("tdta").u32(uint32_t(engine.size())).raw(engine);
    b.u16(1).u32(16).unicode(QString()).id("warp").u32(1).id("warpStyle").key("enum").id("warpStyle").id("warpNone");
    b.f32(0).f32(0).f32(0).f32(0);
    return block("TySh", b.d);
}

TEST(PsdText, TypeToolDataBecomesATextLayer)
{
    struct Case {
        std::array<double, 6> transform;
        QByteArray paragraphs, styles;
        QString text;
        bool text_layer;
    };
    const Case cases[] = {
        {{1, 0, 0, 1, 20, 40}, "6", "6", QStringLiteral("Hello\r"), true},
        // Paragraphs reaching beyond the style runs keep the last run's format.
        {{1, 0, 0, 1, 20, 40}, "4 8", "2", QStringLiteral("Hel\rlo you\r"), true},
        // A degenerate transform is loaded from the layer's pixels.
        {{0, 0, 0, 0, 20, 40}, "6", "6", QStringLiteral("Hello\r"), false},
        {{1, 0, 0, 1e-12, 20, 40}, "6", "6", QStringLiteral("Hello\r"), false},
    };
    for (const Case& c : cases) {
        Layer l = rgbLayer(RectT<int>(20, 20, 60, 44), QStringLiteral("Text"), 1);
        l.blocks += typeTool(c.transform, engineData(c.text, c.paragraphs, c.styles));
        const Loaded loaded = loadData(build(layered({l}, 100, 80)), FF::FileFormatPSD::editableTextAndShapes);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        const auto layer = children(rootOf(loaded)).at(0);
        ASSERT_EQ(layer->Type() == Doc::LayerTypeText, c.text_layer) << c.paragraphs.constData();
        if (!c.text_layer) continue;
        const auto text = layer.dynamicCast<Doc::TextLayer>();
        const QString plain = text->DataHolder()->document->toPlainText();
        QString expect = c.text;
        expect.chop(1);
        expect.replace(QChar(0x0D), QChar(0x2029));
        EXPECT_EQ(plain, QString(expect).replace(QChar(0x2029), QChar('\n')));
        const QTextCharFormat f = text->DataHolder()->document->begin().begin().fragment().charFormat();
        EXPECT_EQ(f.foreground().color(), QColor(255, 0, 0));
        EXPECT_NEAR(f.font().pointSizeF(), 24.0, 1e-6);
        EXPECT_EQ(text->Offset().x, 20);
        EXPECT_LT(text->Offset().y, 40);
        EXPECT_FLOAT_EQ(text->DataHolder()->angle, 0.0f);
    }

    // Without the editable flag the record is a raster layer.
    Layer l = rgbLayer(RectT<int>(20, 20, 60, 44), QStringLiteral("Text"), 1);
    l.blocks += typeTool({1, 0, 0, 1, 20, 40}, engineData(QStringLiteral("Hi\r"), "3", "3"));
    const Loaded raster = loadData(build(layered({l}, 100, 80)));
    ASSERT_TRUE(raster.ok);
    EXPECT_EQ(children(rootOf(raster)).at(0)->Type(), Doc::LayerTypeRaster);
}

// A type text whose laid-out height passes what a stored text may ask for (3,000 paragraphs of a
// 4,000 pt font, about 1.6e7 pixels, hung the toolkit's layout) is loaded from the layer's pixels;
// the same font on one line, or the many paragraphs at 24 pt, stay text.
TEST(PsdText, TextsPastTheLaidOutBoundAreLoadedFromTheirPixels)
{
    struct Case {
        const char* name;
        int paragraphs;
        QByteArray size;
        bool text;
    };
    const Case cases[] = {
        {"many paragraphs of the largest font", 3000, "4000.0", false},
        {"300 paragraphs of the largest font", 300, "4000.0", false},
        {"one paragraph of the largest font", 1, "4000.0", true},
        {"many paragraphs of a common font", 3000, "24.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray lengths;
        for (int i = 0; i < c.paragraphs; ++i) lengths += i ? " 2" : "2";
        QByteArray engine = engineData(QStringLiteral("a\r").repeated(c.paragraphs), lengths, QByteArray::number(2 * c.paragraphs));
        engine.replace("/FontSize 24.0", "/FontSize " + c.size);
        Layer l = rgbLayer(RectT<int>(20, 20, 60, 44), QStringLiteral("Text"), 1);
        l.blocks += typeTool({1, 0, 0, 1, 20, 40}, engine);
        const QByteArray file = build(layered({l}, 100, 80));
        const Loaded loaded = loadData(file, FF::FileFormatPSD::editableTextAndShapes);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        EXPECT_EQ(children(rootOf(loaded)).at(0)->Type() == Doc::LayerTypeText, c.text);
        // With PSD_FUZZ_SEEDS=<folder> the refused text is written there as a seed of the PSD fuzz target.
        const QString folder = qEnvironmentVariable("PSD_FUZZ_SEEDS");
        if (!folder.isEmpty() && c.paragraphs == 300) {
            QFile f(folder + QStringLiteral("/type-text-past-the-laid-out-bound.psd"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            EXPECT_EQ(f.write(file), file.size());
        }
    }
}

// A type layer whose engine data leave a unit with a backslash as its high byte unescaped (as
// writers that escape only "(", ")" and the backslash do) keeps its text: "U+5C71 A" reads back
// (the text layer lost its engine data and came back as pixels). With PSD_FUZZ_SEEDS=<folder>
// the file is written there as a seed of the PSD fuzz target.
TEST(PsdText, EngineDataWithAnUnescapedBackslashHighByte)
{
    const QString text = QString(QChar(0x5C71)) + QStringLiteral(" A\r");
    QByteArray engine = engineData(text, "4", "4");
    const QByteArray escaped("\x5C\x5C\x71", 3);
    ASSERT_EQ(engine.count(escaped), 1);
    engine.replace(escaped, QByteArray("\x5C\x71", 2));
    Layer l = rgbLayer(RectT<int>(20, 20, 60, 44), QStringLiteral("Text"), 1);
    l.blocks += typeTool({1, 0, 0, 1, 20, 40}, engine);
    const QByteArray file = build(layered({l}, 100, 80));
    const Loaded loaded = loadData(file, FF::FileFormatPSD::editableTextAndShapes);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    const auto layer = children(rootOf(loaded)).at(0);
    ASSERT_EQ(layer->Type(), Doc::LayerTypeText);
    EXPECT_EQ(layer.dynamicCast<Doc::TextLayer>()->DataHolder()->document->toPlainText(),
              QString(QChar(0x5C71)) + QStringLiteral(" A"));
    const QString folder = qEnvironmentVariable("PSD_FUZZ_SEEDS");
    if (!folder.isEmpty()) {
        QFile f(folder + QStringLiteral("/engine-data-unescaped-backslash.psd"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(file), file.size());
    }
}

TEST(PsdText, TransformsDecomposeIntoRotationScaleAndShear)
{
    // Rotation x shear x scale of the text's axes, as the text layer composes them.
    struct Case { double angle, sx, sy, shear; };
    const Case cases[] = {{30, 2.0, 0.5, 0}, {-20, 1.5, 1.5, 0.25}, {0, -1, 1, 0}, {90, 1, 1, 0}, {10, 0.75, -2, 0.5}};
    for (const Case& c : cases) {
        const double a = c.angle * M_PI / 180, cs = std::cos(a), sn = std::sin(a);
        const std::array<double, 6> m = {c.sx * cs, c.sx * sn, c.sy * (c.shear * cs - sn), c.sy * (c.shear * sn + cs), 40, 50};
        Layer l = rgbLayer(RectT<int>(20, 20, 60, 44), QStringLiteral("Text"), 1);
        l.blocks += typeTool(m, engineData(QStringLiteral("Hi\r"), "3", "3"));
        const Loaded loaded = loadData(build(layered({l}, 100, 80)), FF::FileFormatPSD::editableTextAndShapes);
        ASSERT_TRUE(loaded.ok);
        const auto layer = children(rootOf(loaded)).at(0);
        ASSERT_EQ(layer->Type(), Doc::LayerTypeText) << c.angle;
        const auto& h = *layer.dynamicCast<Doc::TextLayer>()->DataHolder();
        EXPECT_NEAR(h.angle, c.angle, 1e-4) << c.angle;
        EXPECT_NEAR(h.scale.x, c.sx, 1e-9) << c.angle;
        EXPECT_NEAR(h.scale.y, c.sy, 1e-9) << c.angle;
        EXPECT_NEAR(h.shear.x, c.shear, 1e-9) << c.angle;
        EXPECT_EQ(h.shear.y, 0.0);
    }
}

TEST(PsdText, FakedBoldAndItalicRenderInTheirStyle)
{
    Layer l = rgbLayer(RectT<int>(20, 20, 60, 44), QStringLiteral("Text"), 1);
    l.blocks += typeTool({1, 0, 0, 1, 20, 40},
                         engineData(QStringLiteral("Hi\r"), "3", "3", "/FauxBold true\n/FauxItalic true\n"));
    const Loaded loaded = loadData(build(layered({l}, 100, 80)), FF::FileFormatPSD::editableTextAndShapes);
    ASSERT_TRUE(loaded.ok);
    const auto layer = children(rootOf(loaded)).at(0);
    ASSERT_EQ(layer->Type(), Doc::LayerTypeText);
    const QFont font = layer.dynamicCast<Doc::TextLayer>()->DataHolder()->document->begin().begin().fragment().charFormat().font();
    ASSERT_TRUE(Nemro::TestSupport::HaveFaces({Nemro::TestSupport::DejaVuSans, Nemro::TestSupport::DejaVuSansBoldOblique}));
    EXPECT_EQ(QFontInfo(font).family().toStdString(), "DejaVu Sans");
    // The face drawn is the bold oblique one, not the regular face the name gave.
    EXPECT_EQ(QFontInfo(font).styleName().toStdString(), "Bold Oblique");
}

// Capitals and baseline of a run: FontCaps 2 and 1, FontBaseline 1 and 2 are the run's own; any
// other value, or none, takes the value of the document's normal style sheet.
TEST(PsdText, CapitalsAndBaselineFallBackToTheStyleSheet)
{
    struct Case {
        const char* sheet;
        const char* run;
        QFont::Capitalization caps;
        QTextCharFormat::VerticalAlignment baseline;
    };
    const Case cases[] = {
        {"/FontCaps 2\n/FontBaseline 1\n", "/FontCaps 0\n/FontBaseline 0\n", QFont::AllUppercase,
         QTextCharFormat::AlignSuperScript},
        {"/FontCaps 2\n/FontBaseline 2\n", "/FontCaps 3\n/FontBaseline 7\n", QFont::AllUppercase,
         QTextCharFormat::AlignSubScript},
        {"/FontCaps 2\n/FontBaseline 1\n", "", QFont::AllUppercase, QTextCharFormat::AlignSuperScript},
        {"/FontCaps 2\n/FontBaseline 1\n", "/FontCaps 1\n/FontBaseline 2\n", QFont::MixedCase,
         QTextCharFormat::AlignSubScript},
        {"/FontCaps 0\n/FontBaseline 0\n", "/FontCaps 2\n/FontBaseline 1\n", QFont::AllUppercase,
         QTextCharFormat::AlignSuperScript},
        {"/FontCaps 0\n/FontBaseline 0\n", "/FontCaps 3\n/FontBaseline 5\n", QFont::MixedCase,
         QTextCharFormat::AlignNormal},
        {"", "", QFont::MixedCase, QTextCharFormat::AlignNormal},
    };
    for (const Case& c : cases) {
        QByteArray engine = engineData(QStringLiteral("Hi\r"), "3", "3", c.run);
        engine.chop(2);  // the root dictionary's ">>"
        engine += "/DocumentResources\n<<\n/StyleSheetSet [\n<<\n/Name " + psString(QStringLiteral("Normal RGB")) +
                  "\n/StyleSheetData\n<<\n" + c.sheet + "/Font 0\n>>\n>>\n]\n>>\n>>";
        Layer l = rgbLayer(RectT<int>(20, 20, 60, 44), QStringLiteral("Text"), 1);
        l.blocks += typeTool({1, 0, 0, 1, 20, 40}, engine);
        const Loaded loaded = loadData(build(layered({l}, 100, 80)), FF::FileFormatPSD::editableTextAndShapes);
        ASSERT_TRUE(loaded.ok);
        const auto layer = children(rootOf(loaded)).at(0);
        ASSERT_EQ(layer->Type(), Doc::LayerTypeText) << c.sheet << c.run;
        const QTextCharFormat f =
            layer.dynamicCast<Doc::TextLayer>()->DataHolder()->document->begin().begin().fragment().charFormat();
        EXPECT_EQ(f.fontCapitalization(), c.caps) << c.sheet << c.run;
        EXPECT_EQ(f.verticalAlignment(), c.baseline) << c.sheet << c.run;
    }
}

TEST(PsdText, ResolutionZeroFallsBackToPixels)
{
    Layer l = rgbLayer(RectT<int>(20, 20, 60, 44), QStringLiteral("Text"), 1);
    l.blocks += typeTool({1, 0, 0, 1, 20, 40}, engineData(QStringLiteral("Hi\r"), "3", "3"));
    File f = layered({l}, 100, 80);
    Bytes res;
    resource(res, 1005, Bytes().u32(0).u16(1).u16(1).u32(0).u16(1).u16(1).d);
    f.resources = res.d;
    const Loaded loaded = loadData(build(f), FF::FileFormatPSD::editableTextAndShapes);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(children(rootOf(loaded)).at(0)->Type(), Doc::LayerTypeRaster);
}

TEST(PsdText, FamiliesFromPostScriptNames)
{
    struct Case { const char* name; const char* family; int weight; bool italic; };
    const Case cases[] = {{"ArialMT", "Arial", 50, false},
                          {"TimesNewRomanPSMT", "Times New Roman", 50, false},
                          {"MyriadPro-Regular", "Myriad Pro", 50, false},
                          {"Arial-BoldItalicMT", "Arial", 75, true}};
    for (const Case& c : cases) {
        int weight = 0;
        bool italic = false;
        EXPECT_EQ(FF::FamilyFromPostScriptName(QString::fromLatin1(c.name), weight, italic), QString::fromLatin1(c.family));
        EXPECT_EQ(weight, c.weight);
        EXPECT_EQ(italic, c.italic);
    }
    // An installed face is found by its PostScript name, and named back by it.
    ASSERT_TRUE(Nemro::TestSupport::HaveFaces({Nemro::TestSupport::DejaVuSans}));
    EXPECT_EQ(FF::GetPostScriptName(QFont(QStringLiteral("DejaVu Sans"))), QStringLiteral("DejaVuSans"));
}

}  // namespace PsdTestLocal

namespace PsdTestLocal {

// ---- the layer visitor -------------------------------------------------------------------------------

TEST(PsdVisitor, RecordsBottomUpWithGroupsAndLostFeatures)
{
    Doc::shared_ptr<Doc::DocumentData> document(new Doc::DocumentData);
    document.ExclusiveData();
    const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true);
    document->SetChannelSet(rgba);
    document->SetChannelType(DS::TypeUInt8);
    document->SetSize(SizeT<int>(8, 6));
    auto raster = [&](const QString& name, uint8_t alpha) {
        DS::PixelPlane::shared_ptr_t plane(new DS::PixelPlane(rgba, DS::TypeUInt8, SizeT<int>(8, 6)));
        plane.exclusiveData()->channelWriteOnly(DS::Alpha)->fillRect(RectT<int>(0, 0, 8, 6), &alpha);
        auto* r = new Doc::RasterLayer;
        r->SetName(name);
        r->SetPlane(plane);
        r->SetBlendChannels(rgba);
        r->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner(Doc::LayerCombiner::Multiply, 0.5f)));
        return Doc::shared_ptr<Doc::Layer>(r);
    };
    Doc::shared_ptr<Doc::Layer> bottom = raster(QStringLiteral("Bottom"), 255);
    const unsigned bottomId = document->internalAddLayer(bottom, 0, 0, Doc::InsertAbove);
    Doc::shared_ptr<Doc::Layer> group(new Doc::LayerGroup);
    group->SetName(QStringLiteral("Group"));
    const unsigned groupId = document->internalAddLayer(group, 0, 0, Doc::InsertAbove);
    Doc::shared_ptr<Doc::Layer> inner = raster(QStringLiteral("Inner"), 128);
    document->internalAddLayer(inner, groupId, 0, Doc::InsertAbove);
    auto* posterize = new Doc::AdjustLayer;
    posterize->SetAdjustment(Doc::shared_ptr<Doc::Adjustment>(new Doc::Adjustment_Posterize));
    Doc::shared_ptr<Doc::Layer> adjust(posterize);
    const unsigned adjustId = document->internalAddLayer(adjust, 0, 0, Doc::InsertAbove);
    Doc::shared_ptr<Doc::Layer> emptyShapes(new Doc::ShapesLayer);
    const unsigned shapesId = document->internalAddLayer(emptyShapes, 0, 0, Doc::InsertAbove);

    Doc::ActiveLayers active;
    active.layers = {bottomId, adjustId, shapesId};
    FF::PsdLayerVisitor visitor(rgba, RectT<int>(0, 0, 8, 6), active, DS::TypeUInt8, DS::ProfilePtr(), false, false);
    document->Root()->Accept(&visitor);

    ASSERT_EQ(visitor.records.size(), 4u);
    const auto& r = visitor.records;
    EXPECT_EQ(r[0].name, QStringLiteral("Bottom"));
    EXPECT_EQ(r[0].nameSource, FF::PsdKey("bgnd"));
    EXPECT_EQ(r[0].id, 1u);
    EXPECT_EQ(r[0].blendMode, int(Doc::LayerCombiner::Multiply));
    EXPECT_EQ(r[1].sectionType, 3u);
    EXPECT_EQ(r[2].name, QStringLiteral("Inner"));
    EXPECT_EQ(r[2].nameSource, FF::PsdKey("layr"));
    EXPECT_EQ(r[2].channels.front().psdId, -1);
    EXPECT_EQ(r[3].sectionType, 2u);
    EXPECT_EQ(r[3].name, QStringLiteral("Group"));
    EXPECT_EQ(r[3].blendMode, 1);
    // The Posterize adjustment has no PSD record: the save is told so.
    EXPECT_TRUE(visitor.lost.testFlag(FF::LostNemroSpecific));
    // Only records that exist are selected: the empty shapes layer leaves no id behind.
    EXPECT_EQ(visitor.activeRecords, std::set<uint32_t>({1u}));
}

}  // namespace PsdTestLocal

namespace PsdTestLocal {

TEST(PsdDamage, DocumentSizeMustBeBackedByTheFile)
{
    // A header of 30000 x 30000 with a layer and a document-sized mask but a few bytes of merged
    // image: refused before any document-sized raster is made.
    Layer l = rgbLayer(RectT<int>(0, 0, 2, 2), QStringLiteral("Tiny"), 0);
    l.mask = maskData(RectT<int>(), 255, 0, 20);
    l.channels.push_back({-2, Bytes().u16(0).d});
    File f = layered({l}, 8, 6);
    f.width = 30000;
    f.height = 30000;
    const Loaded loaded = loadData(build(f));
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, QStringLiteral("Read error!"));
}

TEST(PsdLayers, FarMasksAreCutAtOneDocumentBeyondTheEdges)
{
    Layer l = rgbLayer(RectT<int>(0, 0, 8, 6), QStringLiteral("Far"), 1);
    l.mask = maskData(RectT<int>(-1000, -1000, -996, -997), 0, 0, 20);
    l.channels.push_back({-2, encodeChannel(QByteArray(12, '\x10'), 4, 3, 1, 1, false)});
    const Loaded loaded = loadData(build(layered({l})));
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    const auto layer = children(rootOf(loaded)).at(0);
    ASSERT_TRUE(layer->HasMask());
    EXPECT_EQ(layer->MaskOffset().x, -8);
    EXPECT_EQ(layer->MaskOffset().y, -6);
    EXPECT_LE(layer->Mask()->width(), 24);
    EXPECT_EQ(sampleAt(*layer->Mask(), 10, 8), 0);
}

}  // namespace PsdTestLocal

namespace PsdTestLocal {

#ifndef QUORVANE_FILE
#define QUORVANE_FILE ""
#endif

// A fill layer, a group and a type layer beside raster layers convert through quorvane-file to
// every layered target: a layer read without pixels is written with the document's sample type
// (it stopped the tool with an uncaught exception).
TEST(PsdLayers, LayersWithoutPixelsConvertToLayeredTargets)
{
    const QString quorvaneFile = QStringLiteral(QUORVANE_FILE);
    if (quorvaneFile.isEmpty() || !QFile::exists(quorvaneFile)) GTEST_SKIP() << "quorvane-file is not built";
    Layer text = rgbLayer(RectT<int>(2, 2, 10, 8), QStringLiteral("Text"), 1);
    text.blocks += typeTool({1, 0, 0, 1, 2, 6}, engineData(QStringLiteral("Hi\r"), "3", "3"));
    Layer fill;
    for (int c : {-1, 0, 1, 2}) fill.channels.push_back({int16_t(c), Bytes().u16(0).d});
    fill.blocks = block("lnsr", Bytes().key("cont").d) + block("SoCo", solidColourDescriptor(QByteArray()));
    Layer divider;
    divider.blocks = sectionBlock(3);
    Layer folderRecord;
    folderRecord.blocks = sectionBlock(1, "pass");
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.psd"));
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(build(layered({divider, fill, text, folderRecord}, 12, 10)));
    }
    // The tree as names, kinds and nesting, top-most first.
    std::function<std::string(const Doc::LayerGroup&)> tree = [&](const Doc::LayerGroup& g) {
        std::string out;
        for (const auto& layer : g.GetChildren()) {
            out += "(" + layer->Name().toStdString() + ":" + std::to_string(int(layer->Type()));
            if (layer->Type() == Doc::LayerTypeText)
                out += ":" + dynamic_cast<const Doc::TextLayer&>(*layer).DataHolder()->document->toPlainText().toStdString();
            if (layer->Type() == Doc::LayerTypeGroup) out += tree(static_cast<const Doc::LayerGroup&>(*layer));
            out += ")";
        }
        return out;
    };
    auto treeOf = [&](FF::FileFormatBase& format, const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return std::string("unreadable");
        Doc::snapshots_t snapshots;
        if (!format.LoadData(&f, snapshots, nullptr) || snapshots.records.empty())
            return "refused: " + format.LastError().toStdString();
        return tree(*snapshots.records.front().document->Root());
    };
    FF::FileFormatPSD psd;
    const std::string expected = treeOf(psd, in);
    // A folder holding the text layer over the fill layer.
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '('), 3) << expected;
    ASSERT_NE(expected.find("(Text:"), std::string::npos) << expected;
    for (const char* name : {"out.psd", "out.psb", "out.nemro"}) {
        QProcess p;
        const QString out = dir.filePath(QString::fromLatin1(name));
        p.start(quorvaneFile, {QStringLiteral("convert"), in, out});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << name;
        EXPECT_EQ(p.exitCode(), 0) << name << ": " << p.readAllStandardError().toStdString();
        std::unique_ptr<FF::FileFormatBase> format;
        if (out.endsWith("psd"))
            format.reset(new FF::FileFormatPSD);
        else if (out.endsWith("psb"))
            format.reset(new FF::FileFormatPSB);
        else
            format.reset(new FF::FileFormatNemro);
        EXPECT_EQ(treeOf(*format, out), expected) << name;
    }
}

// ---- layer records read apart from the layer builders ------------------------------------------

// The records of a file as the reader fills them.
std::vector<FF::PSDLayerStruct> records(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct psd(&buffer, 1);
    FF::PContainerNode root;
    psd.ReadFileHeader();
    psd.ReadColorModeData(26);
    psd.ReadImageResources(psd.colorModeDataEnd, root);
    psd.ReadLayerAndMaskInfo(psd.imageResourcesEnd);
    return psd.layers;
}

QByteArray range(unsigned blackLow, unsigned blackHigh, unsigned whiteLow, unsigned whiteHigh)
{
    return Bytes().u8(blackLow).u8(blackHigh).u8(whiteLow).u8(whiteHigh).d;
}

bool rangeIs(const FF::BlendingRange& r, unsigned blackLow, unsigned blackHigh, unsigned whiteLow, unsigned whiteHigh)
{
    return r.blackLow == blackLow && r.blackHigh == blackHigh && r.whiteLow == whiteLow && r.whiteHigh == whiteHigh;
}

// Blending ranges: the composite range first, then one pair per channel when the length is a
// multiple of 8 (the vector grows past its four defaults), the rest of any other length skipped;
// every range read is made non-decreasing from the top.
TEST(PsdRecords, BlendingRangesOfEveryLength)
{
    struct Case {
        int length;
        size_t channelRanges;  // entries after the read
        int fromFile;          // channel ranges read from the file
    };
    const Case cases[] = {{40, 4, 4}, {56, 6, 6}, {16, 4, 1}, {12, 4, 0}, {8, 4, 0}, {4, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Layer l = rgbLayer(RectT<int>(0, 0, 2, 2), QStringLiteral("Ranges"), 0);
        // Range k of the bytes: k, k + 1, 200 + k, 210 + k (already non-decreasing).
        for (int k = 0; 4 * k < c.length; ++k) l.ranges += range(k, k + 1, 200 + k, 210 + k);
        l.ranges = l.ranges.left(c.length);
        l.blocks.clear();  // the counted name alone: it is found only when the ranges were passed over whole
        const auto r = records(build(layered({l})));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].name, QStringLiteral("Ranges"));
        ASSERT_EQ(r[0].channelRanges.size(), c.channelRanges);
        const FF::BlendingRange standard;
        if (c.length >= 8) {
            EXPECT_TRUE(rangeIs(r[0].grayRanges.source, 0, 1, 200, 210));
            EXPECT_TRUE(rangeIs(r[0].grayRanges.destination, 1, 2, 201, 211));
        } else {
            EXPECT_TRUE(r[0].grayRanges.IsDefault());
        }
        for (size_t i = 0; i < r[0].channelRanges.size(); ++i) {
            SCOPED_TRACE(i);
            const FF::BlendingRanges& got = r[0].channelRanges[i];
            if (int(i) < c.fromFile) {
                const unsigned k = unsigned(2 + 2 * i);
                EXPECT_TRUE(rangeIs(got.source, k, k + 1, 200 + k, 210 + k));
                EXPECT_TRUE(rangeIs(got.destination, k + 1, k + 2, 201 + k, 211 + k));
            } else {
                EXPECT_TRUE(got.IsDefault());
            }
        }
    }

    // Lowered from the top: white low to white high, black high to white low, black low to
    // black high.
    struct Monotone {
        unsigned in[4], out[4];
    };
    const Monotone monotone[] = {{{10, 5, 200, 100}, {5, 5, 100, 100}},
                                 {{250, 240, 230, 220}, {220, 220, 220, 220}},
                                 {{0, 90, 80, 255}, {0, 80, 80, 255}},
                                 {{60, 50, 70, 255}, {50, 50, 70, 255}},
                                 {{1, 2, 3, 4}, {1, 2, 3, 4}}};
    for (const Monotone& m : monotone) {
        Layer l = rgbLayer(RectT<int>(0, 0, 2, 2), QStringLiteral("M"), 0);
        const QByteArray stored = range(m.in[0], m.in[1], m.in[2], m.in[3]);
        l.ranges = stored + range(0, 0, 255, 255) + range(0, 0, 255, 255) + stored;
        const auto r = records(build(layered({l})));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_TRUE(rangeIs(r[0].grayRanges.source, m.out[0], m.out[1], m.out[2], m.out[3])) << m.in[0];
        EXPECT_TRUE(rangeIs(r[0].channelRanges[0].destination, m.out[0], m.out[1], m.out[2], m.out[3])) << m.in[0];
    }
}

// The document keeps a layer's grey blending ranges alone: ranges of single channels that are
// not the full range are left out with a warning that names the layer; full ones say nothing.
TEST(PsdRecords, ChannelBlendingRangesLeftOutAreNamed)
{
    const QByteArray full = range(0, 0, 255, 255), grey = range(10, 20, 200, 230) + range(0, 5, 250, 255);
    struct Case {
        const char* what;
        QByteArray ranges;
        bool warns;
    };
    const Case cases[] = {{"all full", full + full + full + full + full + full + full + full, false},
                          {"grey alone", grey, false},
                          {"grey changed, channels full", grey + full + full + full + full + full + full, false},
                          {"red source", full + full + range(30, 40, 255, 255) + full + full + full + full + full, true},
                          {"blue destination", grey + full + full + full + full + full + range(0, 0, 90, 99), true},
                          {"a fifth channel", grey + full + full + full + full + full + full + full + full +
                                                  range(1, 2, 3, 4) + full,
                           true}};
    const QString warning = QCoreApplication::translate(
        "FileFormat", "The blending ranges of single channels of the layer \"%1\" were left out.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layer ranged = rgbLayer(RectT<int>(0, 0, 2, 2), QStringLiteral("Ranged"), 0);
        ranged.ranges = c.ranges;
        Layer plain = rgbLayer(RectT<int>(1, 1, 3, 3), QStringLiteral("Plain"), 0);
        QByteArray bytes = build(layered({ranged, plain}));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FF::FileFormatPSD format;
        Doc::snapshots_t snapshots;
        ASSERT_TRUE(format.LoadData(&buffer, snapshots, nullptr)) << format.LastError().toStdString();
        EXPECT_EQ(format.Warnings(), c.warns ? QStringList{warning.arg(QStringLiteral("Ranged"))} : QStringList());
    }
}

// 'lspf' protection flags become the record's locks (bit 31 all, else transparency 4,
// composite 2, position 1); a zero value keeps what the record had. 'brst' lists channels.
TEST(PsdRecords, ProtectionFlagsAndBlendRestrictions)
{
    struct Case {
        uint32_t flags;
        bool transparency;  // with a transparency channel, else a background (locks 5)
        unsigned layerFlags;
        int locks;
    };
    const Case cases[] = {
        {0x80000000u, true, 0, 16}, {0x80000007u, true, 0, 16}, {1, true, 0, 4},  {2, true, 0, 2},
        {4, true, 0, 1},            {7, true, 0, 7},            {6, false, 0, 3}, {0, false, 0, 5},
        {0, true, 0x01, 4},         {0, true, 0, 0},            {8, true, 0x01, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Layer l = rgbLayer(RectT<int>(0, 0, 2, 2), QStringLiteral("L"), 0);
        if (!c.transparency) l.channels.erase(l.channels.begin());
        l.flags = c.layerFlags;
        l.blocks += block("lspf", Bytes().u32(c.flags).d);
        const auto r = records(build(layered({l})));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].locks, c.locks);
    }

    Layer l = rgbLayer(RectT<int>(0, 0, 2, 2), QStringLiteral("L"), 0);
    l.blocks += block("brst", Bytes().u32(5).u32(0).u32(2).u32(5).d + QByteArray(3, '\0'));
    const auto r = records(build(layered({l})));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].blendRestrictions, (std::set<uint32_t>{0, 2, 5}));
}

// A vector mask of one closed rectangle from (x0, y0) to (x1, y1), as fractions of the document.
QByteArray rectangleVectorMask(double x0, double y0, double x1, double y1)
{
    const auto fixed = [](double v) { return uint32_t(int32_t(std::lround(v * 16777216.0))); };
    Bytes mask;
    mask.u32(3).u32(0);
    mask.u16(6).raw(QByteArray(24, '\0'));
    mask.u16(0).u16(4).u16(0).raw(QByteArray(20, '\0'));
    for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x1, y1}, std::pair{x0, y1}}) {
        mask.u16(1);
        for (int p = 0; p < 3; ++p) mask.u32(fixed(y)).u32(fixed(x));
    }
    return mask.d;
}

// A pixel layer with a vector mask keeps the place of its bounds, as GIMP reads it; the mask,
// which only a shapes layer holds, is left out with a warning. A shapes record still stands at
// its paths' corner.
TEST(PsdLayers, VectorMaskOnAPixelLayerKeepsItsPlace)
{
    // The layer from (-10, -8), 16 x 12; the mask's rectangle from (4, 6) to (20, 18) of 40 x 30.
    const QByteArray mask = rectangleVectorMask(0.1, 0.2, 0.5, 0.6);
    Layer pixels = rgbLayer(RectT<int>(-10, -8, 6, 4), QStringLiteral("Pixels"), 1);
    pixels.blocks += block("vmsk", mask);
    Layer plain = rgbLayer(RectT<int>(3, 2, 9, 7), QStringLiteral("Plain"), 1);
    Layer shape;
    for (int c : {-1, 0, 1, 2}) shape.channels.push_back({int16_t(c), Bytes().u16(0).d});
    shape.name = QStringLiteral("Shape");
    shape.blocks = block("vsms", mask) + block("lnsr", Bytes().key("shap").d);
    const QByteArray bytes = build(layered({pixels, plain, shape}, 40, 30));

    const auto r = records(bytes);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].offset, (Nemro::Detail::PointT<int>(-10, -8)));
    EXPECT_FALSE(r[0].shapesData);
    EXPECT_EQ(r[2].offset, (Nemro::Detail::PointT<int>(4, 6)));
    EXPECT_TRUE(r[2].shapesData);

    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    FF::FileFormatPSD format;
    Doc::snapshots_t snapshots;
    ASSERT_TRUE(format.LoadData(&buffer, snapshots, nullptr)) << format.LastError().toStdString();
    EXPECT_EQ(format.Warnings(), QStringList{QCoreApplication::translate(
                                     "FileFormat", "The vector mask of the layer \"Pixels\" was left out.")});
    const auto kids = children(*snapshots.records.at(0).document->Root());
    ASSERT_EQ(kids.size(), 3u);
    const auto layer = kids[2].dynamicCast<Doc::RasterLayer>();  // top first
    ASSERT_TRUE(layer && layer->Plane());
    EXPECT_EQ(layer->Name(), QStringLiteral("Pixels"));
    EXPECT_EQ(layer->Offset(), (Nemro::Detail::PointT<int>(-10, -8)));
    EXPECT_EQ(layer->Plane()->size(), SizeT<int>(16, 12));

    // GIMP's reading of the pixel layers (it keeps no vector masks either).
    if (GimpBatch::program().isEmpty()) GTEST_SKIP() << "GIMP (gimp-console-2.10, Debian's gimp) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray pixelsOnly = build(layered({pixels, plain}, 40, 30));
    QFile file(dir.filePath("vmask.psd"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pixelsOnly);
    file.close();
    const GimpBatch::Run run = GimpBatch::run(dir.path(), QStringLiteral("(q-open \"vmask.psd\" \"vmask_\")\n"));
    ASSERT_TRUE(run.ok) << run.log.toStdString();
    const Loaded l = loadData(pixelsOnly);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    GimpBatch::expectSameAsGimp(rootOf(l), dir.path(), QStringLiteral("vmask_"));
}

// The vector mask: one closed subpath of four knots at the corners (0.25, 0.25) to (0.75, 0.75)
// of a 400 x 200 document is one path of a move and four cubic segments, moved so that its box
// starts at (0, 0), and the record's offset is the box's corner (100, 50).
TEST(PsdRecords, VectorMaskBecomesAPathAndTheOffset)
{
    const auto fixed = [](double v) { return uint32_t(int32_t(std::lround(v * 16777216.0))); };
    // Anchor, preceding and leaving point (x, y) of each knot; the control points lie on the
    // rectangle's edges, a tenth of the document from the corners.
    const double knots[4][3][2] = {{{0.25, 0.25}, {0.25, 0.35}, {0.35, 0.25}},
                                   {{0.75, 0.25}, {0.65, 0.25}, {0.75, 0.35}},
                                   {{0.75, 0.75}, {0.75, 0.65}, {0.65, 0.75}},
                                   {{0.25, 0.75}, {0.35, 0.75}, {0.25, 0.65}}};
    for (const char* key : {"vmsk", "vsms"}) {
        SCOPED_TRACE(key);
        Bytes mask;
        mask.u32(3).u32(0);
        mask.u16(6).raw(QByteArray(24, '\0'));                // path fill rule
        mask.u16(0).u16(4).u16(0).raw(QByteArray(20, '\0'));  // closed subpath of four knots
        for (const auto& k : knots) {
            // Preceding point, anchor, leaving point, each vertical first.
            mask.u16(1);
            for (int p : {1, 0, 2}) mask.u32(fixed(k[p][1])).u32(fixed(k[p][0]));
        }
        mask.raw(QByteArray(10, '\0'));  // fewer than 26 bytes left: passed over
        Layer l;
        l.rect = RectT<int>();
        for (int c : {-1, 0, 1, 2}) l.channels.push_back({int16_t(c), Bytes().u16(0).d});
        l.blocks = block("lnsr", Bytes().key("shap").d) + block(key, mask.d) + block("lyid", Bytes().u32(9).d);
        File f = layered({l}, 400, 200);
        const auto r = records(build(f));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].offset.x, 100);
        EXPECT_EQ(r[0].offset.y, 50);
        ASSERT_TRUE(r[0].shapesData);
        ASSERT_TRUE(r[0].shapesData->shapes);
        const auto& paths = r[0].shapesData->shapes->Paths();
        ASSERT_EQ(paths.size(), 1u);
        const auto& e = paths[0]->Elements();
        ASSERT_EQ(e.size(), 13u);
        EXPECT_EQ(e[0].kind, 0);
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(e[size_t(1 + 3 * s)].kind, 2);
            EXPECT_EQ(e[size_t(2 + 3 * s)].kind, 3);
            EXPECT_EQ(e[size_t(3 + 3 * s)].kind, 3);
        }
        // Anchors in pixels less the box's corner (100, 50).
        const double ax[5] = {0, 200, 200, 0, 0}, ay[5] = {0, 0, 100, 100, 0};
        for (int a = 0; a < 5; ++a) {
            const size_t i = size_t(3 * a);
            EXPECT_NEAR(e[i].x, ax[a], 1e-4) << a;
            EXPECT_NEAR(e[i].y, ay[a], 1e-4) << a;
        }
        // Each segment runs from the leaving point of one knot and the preceding point of the
        // next; the last one closes the path at knot 0.
        EXPECT_NEAR(e[1].x, 40, 1e-4);
        EXPECT_NEAR(e[2].x, 160, 1e-4);
        EXPECT_NEAR(e[10].y, 80, 1e-4);
        EXPECT_NEAR(e[11].y, 20, 1e-4);
        const auto box = paths[0]->BoundsBox();
        EXPECT_NEAR(box.left, 0, 1e-6);
        EXPECT_NEAR(box.top, 0, 1e-6);
    }
}

// Type data that run past their block's declared length are a damaged file: the layers are not
// loaded, the merged image is, and quorvane-file converts it with the warning that the layers
// could not be read. Another damaged block is skipped with a warning that names it and its layer.
TEST(PsdRecords, TypeDataPastTheirBlockFailAndOtherDamagedBlocksWarn)
{
    Layer text = rgbLayer(RectT<int>(2, 2, 10, 8), QStringLiteral("Text"), 1);
    QByteArray tool = typeTool({1, 0, 0, 1, 2, 6}, engineData(QStringLiteral("Hi\r"), "3", "3"));
    const uint32_t length = uint32_t(tool.size() - 12);
    File f = layered({rgbLayer(RectT<int>(0, 0, 4, 4), QStringLiteral("Below"), 0), text}, 12, 10);
    f.layers[1].blocks += tool;
    ASSERT_TRUE(loadData(build(f), FF::FileFormatPSD::editableTextAndShapes).ok);
    // The declared length 6 bytes short of the data: the rectangle runs past the block.
    for (int k = 0; k < 4; ++k) tool[8 + k] = char(uint8_t((length - 6) >> (24 - 8 * k)));
    f.layers[1].blocks = text.blocks + tool;
    const QByteArray damagedFile = build(f);
    for (uint32_t flags : {0u, FF::FileFormatPSD::editableTextAndShapes}) {
        const Loaded l = loadData(damagedFile, flags);
        EXPECT_FALSE(l.ok) << flags;
        EXPECT_EQ(l.error, QStringLiteral("Damaged file!")) << flags;
        EXPECT_TRUE(l.snapshots.records.empty());
    }
    const Loaded merged = loadPlane(damagedFile);
    ASSERT_TRUE(merged.ok) << merged.error.toStdString();
    EXPECT_EQ(merged.plane.width(), 12);
    const QString quorvaneFile = QStringLiteral(QUORVANE_FILE);
    if (!quorvaneFile.isEmpty() && QFile::exists(quorvaneFile)) {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("text.psd"));
        {
            QFile out(in);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(damagedFile);
        }
        QProcess p;
        p.start(quorvaneFile, {QStringLiteral("convert"), in, dir.filePath(QStringLiteral("out.psd"))});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(err.contains((in + QStringLiteral(": warning: The layers could not be read (Damaged file!)")).toLocal8Bit()))
            << err.toStdString();
    }

    // A solid colour block whose descriptor holds an unknown item type: the layer loads without
    // it, and the load says so.
    Bytes bad;
    bad.u32(16).unicode(QString()).id("null").u32(1).id("Clr ").key("Xyzw").u32(0);
    Layer fill = rgbLayer(RectT<int>(0, 0, 4, 4), QStringLiteral("Fill"), 0);
    fill.blocks += block("SoCo", bad.d) + block("lspf", Bytes().u32(2).d);
    QByteArray bytes = build(layered({fill}, 12, 10));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FF::FileFormatPSD format;
    Doc::snapshots_t snapshots;
    ASSERT_TRUE(format.LoadData(&buffer, snapshots, nullptr)) << format.LastError().toStdString();
    const auto kids = children(*snapshots.records.at(0).document->Root());
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(int(kids[0]->Locks()), 2);  // the block after the damaged one is read
    EXPECT_EQ(format.Warnings(),
              QStringList{QCoreApplication::translate("FileFormat", "The damaged 'SoCo' block of the layer \"Fill\" was skipped.")});
    // A sound file loads without a warning.
    QByteArray sound = build(layered({rgbLayer(RectT<int>(0, 0, 4, 4), QStringLiteral("A"), 0)}, 12, 10));
    QBuffer soundBuffer(&sound);
    soundBuffer.open(QIODevice::ReadOnly);
    format.ClearWarnings();
    Doc::snapshots_t again;
    ASSERT_TRUE(format.LoadData(&soundBuffer, again, nullptr));
    EXPECT_TRUE(format.Warnings().isEmpty());
}

// Type data whose text descriptor goes on past the block's declared length fail the load whatever
// stops the descriptor there (here an item of an unknown type in the bytes after the block); the
// same item inside the block's length is a damaged block, skipped with its warning.
TEST(PsdRecords, TypeDataStoppedPastTheirBlockFailTheLoad)
{
    auto head = [] {
        Bytes t;
        t.u16(1);
        for (double v : {1.0, 0.0, 0.0, 1.0, 2.0, 6.0}) t.f64(v);
        t.u16(50).u32(16).unicode(QString()).id("TxLr").u32(2);
        t.id("Txt ").key("TEXT").unicode(QStringLiteral("Hi"));
        return t;
    };
    Bytes junk;
    junk.id("Junk").key("Xyzw").u32(0);
    const QByteArray outside = block("TySh", head().d) + junk.d;
    const QByteArray inside = block("TySh", head().raw(junk.d).d);
    struct Case {
        const char* what;
        QByteArray blocks;
        bool loads;
    };
    const Case cases[] = {{"unknown item after the block", outside, false},
                          {"unknown item inside the block", inside, true}};
    for (const Case& c : cases) {
        for (uint32_t flags : {0u, FF::FileFormatPSD::editableTextAndShapes}) {
            Layer text = rgbLayer(RectT<int>(2, 2, 10, 8), QStringLiteral("Text"), 1);
            text.blocks += c.blocks;
            QByteArray bytes = build(layered({text}, 12, 10));
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            FF::FileFormatPSD format;
            format.SetOptionFlags(flags);
            Doc::snapshots_t snapshots;
            const bool ok = format.LoadData(&buffer, snapshots, nullptr);
            EXPECT_EQ(ok, c.loads) << c.what << " " << flags;
            if (c.loads) {
                EXPECT_EQ(format.Warnings(),
                          QStringList{QCoreApplication::translate(
                              "FileFormat", "The damaged 'TySh' block of the layer \"Text\" was skipped.")})
                    << c.what;
            } else {
                EXPECT_EQ(format.LastError(), QStringLiteral("Damaged file!")) << c.what;
                EXPECT_TRUE(snapshots.records.empty()) << c.what;
            }
        }
    }
}

// With PSD_FUZZ_SEEDS=<folder> the files built here are written there as seeds of the PSD fuzz
// target (fuzz/corpus/fuzz_psd_reader/ holds them beside ImageMagick's files).
TEST(PsdSeeds, WrittenWhenAsked)
{
    const QString folder = qEnvironmentVariable("PSD_FUZZ_SEEDS");
    if (folder.isEmpty()) GTEST_SKIP() << "PSD_FUZZ_SEEDS is not set";
    auto save = [&](const char* name, const QByteArray& bytes) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    Layer text = rgbLayer(RectT<int>(2, 2, 10, 8), QStringLiteral("Text"), 1);
    text.blocks += typeTool({1, 0, 0, 1, 2, 6}, engineData(QStringLiteral("Hi\r"), "3", "3"));
    Layer fill;
    for (int c : {-1, 0, 1, 2}) fill.channels.push_back({int16_t(c), Bytes().u16(0).d});
    fill.blocks = block("lnsr", Bytes().key("cont").d) + block("SoCo", solidColourDescriptor(QByteArray()));
    Layer divider;
    divider.blocks = sectionBlock(3);
    Layer folderRecord;
    folderRecord.blocks = sectionBlock(1, "pass");
    Layer masked = rgbLayer(RectT<int>(-1, 0, 5, 3), QStringLiteral("Masked"), 3);
    masked.mask = maskData(RectT<int>(0, 0, 2, 2), 255, 0, 36);
    masked.channels.push_back({-2, encodeChannel(QByteArray(4, '\x80'), 2, 2, 1, 1, false)});
    save("built-layers-text-fill-group.psd", build(layered({masked, divider, fill, text, folderRecord}, 12, 10)));
    // Mask data longer than its rectangle, default colour and flags (mask parameters follow).
    Layer longMask = rgbLayer(RectT<int>(0, 0, 4, 3), QStringLiteral("Long mask"), 2);
    longMask.mask = maskData(RectT<int>(1, 1, 3, 3), 0, 0x10, 24);
    longMask.channels.push_back({-2, encodeChannel(QByteArray(4, '\x40'), 2, 2, 1, 1, false)});
    save("built-long-mask.psd", build(layered({longMask}, 4, 3)));
    File psb = layered({rgbLayer(RectT<int>(0, 0, 4, 4), QStringLiteral("Wide"), 1, 8, nullptr, true)}, 6, 6);
    psb.version = 2;
    save("built-layers.psb", build(psb));
    File lr16 = layered({}, 3, 2);
    Layer bg;
    bg.rect = RectT<int>(0, 0, 3, 2);
    for (int c : {0, 1, 2}) bg.channels.push_back({int16_t(c), encodeChannel(QByteArray(12, '\x11'), 3, 2, 2, 3, false)});
    lr16.layers = {bg};
    lr16.depth = 16;
    lr16.layersInLr16 = true;
    lr16.merged = encodeMerged(std::vector<QByteArray>(3, QByteArray(12, '\0')), 3, 2, 6, 0, false);
    save("built-lr16.psd", build(lr16));
    // A merged image with transparency (matted with white) beside layer data that is damaged: the
    // merged plane is read alone, the document load stops at the layers.
    Layer damaged = rgbLayer(RectT<int>(0, 0, 3, 2), QStringLiteral("Damaged"), 1);
    damaged.channels[1].data.chop(2);
    File matted = layered({damaged}, 3, 2);
    matted.channels = 4;
    Bytes ids;
    resource(ids, 1053, Bytes().u32(0).d);
    matted.resources = ids.d;
    matted.merged = encodeMerged({QByteArray("\xff\x80\x10\xf0\x00\x7f", 6), QByteArray(6, '\x40'), QByteArray(6, '\xc0'),
                                  QByteArray("\x00\x01\x80\xff\x0b\xfe", 6)},
                                 3, 2, 3, 1, false);
    save("built-matted-damaged-layers.psd", build(matted));
    // A PSB record declaring 300,000 x 300,000 pixels without channel data (a layer without
    // pixels), and straight merged colour over a partly transparent Multiply layer.
    Layer declared;
    declared.rect = RectT<int>(0, 0, 300000, 300000);
    File declaredFile = layered({declared}, 4, 4);
    declaredFile.version = 2;
    save("built-declared-without-data.psb", build(declaredFile));
    Layer under = rgbLayer(RectT<int>(0, 0, 3, 2), QStringLiteral("Under"), 1, 8, [](int c, int x, int) { return c < 0 ? 150.0 : 200.0 + x; });
    Layer multiply = rgbLayer(RectT<int>(1, 0, 3, 2), QStringLiteral("Multiply"), 1, 8, [](int c, int, int y) { return c < 0 ? 128.0 : 220.0 + y; });
    multiply.blend = "mul ";
    File straight = layered({under, multiply}, 3, 2);
    straight.channels = 4;
    straight.resources = ids.d;
    straight.merged = encodeMerged({QByteArray(6, '\xc8'), QByteArray(6, '\xd0'), QByteArray(6, '\xe0'), QByteArray(6, '\xb4')}, 3, 2, 3, 0,
                                   false);
    save("built-multiply-straight-merged.psd", build(straight));
    // Gradient fills whose scale is far beyond the stop locations and NaN.
    std::vector<Layer> gradients;
    for (double scale : {1e300, std::numeric_limits<double>::quiet_NaN()}) {
        Layer g;
        for (int c : {-1, 0, 1, 2}) g.channels.push_back({int16_t(c), Bytes().u16(0).d});
        g.blocks = block("lnsr", Bytes().key("cont").d) + block("GdFl", gradientWithScale(scale));
        gradients.push_back(g);
    }
    save("built-gradient-scales.psd", build(layered(gradients, 4, 3)));
}

}  // namespace PsdTestLocal

namespace PsdTestLocal {

// ---- files written by GIMP ---------------------------------------------------------------------------

// A PNG of w x h pixels whose samples follow `seed`; alpha from 1 to 255 when `alpha`.
void writePattern(const QString& path, int w, int h, int seed, bool alpha)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba((x * 7 + y * 13 + seed * 101) % 256, (x * 11 + y * 3 + seed * 37) % 256,
                                       (x * 5 + y * 17 + seed * 59) % 256, alpha ? 1 + (x * 3 + y * 5 + seed) % 255 : 255));
    ASSERT_TRUE(image.save(path, "PNG"));
}

// GIMP builds one layered image from generated PNG files: a background, a group (Screen, 80 %)
// holding a Multiply layer at half opacity reaching beyond the left edge and a Difference layer
// with a mask, a hidden Darken layer at 30 % and a one-pixel Overlay layer in the far corner. It
// saves the image as PSD in four variants and reports each as it saved it (tree, modes, opacity,
// offsets, every layer and mask as PNG); our reader must load every file to the same. GIMP's
// groups report the bounds of their contents, ours have no offset of their own: only the
// layers' offsets are compared.
TEST(PsdGimp, LayeredFilesLoadAsGimpReportsThem)
{
    if (GimpBatch::program().isEmpty()) GTEST_SKIP() << "GIMP (gimp-console-2.10, Debian's gimp) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writePattern(dir.filePath("bg.png"), 70, 66, 1, false);
    writePattern(dir.filePath("a.png"), 40, 30, 2, true);
    writePattern(dir.filePath("b.png"), 65, 64, 3, true);
    writePattern(dir.filePath("c.png"), 1, 1, 4, true);
    const QString script = QStringLiteral(R"scm(
(define bg (q-load-png "bg.png"))
(define a (q-load-png "a.png"))
(define b (q-load-png "b.png"))
(define c (q-load-png "c.png"))
(define (q-build)
  (let* ((img (car (gimp-image-new 70 66 RGB)))
         (grp (car (gimp-layer-group-new img))))
    (q-add img 0 bg "Background" 0 0 LAYER-MODE-NORMAL 100)
    (gimp-image-insert-layer img grp 0 0)
    (gimp-item-set-name grp "Gruppe \u00e9")
    (gimp-layer-set-mode grp LAYER-MODE-SCREEN)
    (gimp-layer-set-opacity grp 80)
    (q-add img grp a "Multiply" -3 10 LAYER-MODE-MULTIPLY 50)
    (let ((m (q-add img grp b "Masked" 3 2 LAYER-MODE-DIFFERENCE 100)))
      (gimp-layer-add-mask m (car (gimp-layer-create-mask m ADD-MASK-COPY))))
    (gimp-item-set-visible (q-add img 0 a "Hidden" 5 5 LAYER-MODE-DARKEN-ONLY 30) 0)
    (q-add img 0 c "Dot" 69 65 LAYER-MODE-OVERLAY 100)
    img))
(define (q-save img name compression)
  (q-report img (string-append name "_"))
  (file-psd-save RUN-NONINTERACTIVE img (car (gimp-image-get-active-drawable img))
                 (string-append name ".psd") (string-append name ".psd") compression 0))
(q-save (q-build) "rgb8" 1)
(let ((img (q-build))) (gimp-image-convert-grayscale img) (q-save img "gray8" 1))
(let ((img (q-build))) (gimp-image-convert-precision img PRECISION-U16-GAMMA) (q-save img "rgb16" 0))
(let ((img (q-build))) (gimp-image-convert-grayscale img) (gimp-image-convert-precision img PRECISION-U16-GAMMA)
  (q-save img "gray16" 1))
)scm");
    const GimpBatch::Run run = GimpBatch::run(dir.path(), script);
    ASSERT_TRUE(run.ok) << run.log.toStdString();
    struct Variant {
        const char* name;
        DS::ChannelType type;
        DS::ColorSpace space;
    };
    for (const Variant& v : {Variant{"rgb8", DS::TypeUInt8, DS::ColorSpaceRGB}, Variant{"gray8", DS::TypeUInt8, DS::ColorSpaceGray},
                             Variant{"rgb16", DS::TypeUInt16, DS::ColorSpaceRGB},
                             Variant{"gray16", DS::TypeUInt16, DS::ColorSpaceGray}}) {
        SCOPED_TRACE(v.name);
        QFile file(dir.filePath(QString::fromLatin1(v.name) + ".psd"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const Loaded l = loadData(file.readAll());
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const auto& document = *l.snapshots.records.at(0).document;
        EXPECT_EQ(document.SampleType(), v.type);
        EXPECT_EQ(document.ChannelSet().colorSpace(), v.space);
        EXPECT_EQ(document.Size(), SizeT<int>(70, 66));
        GimpBatch::expectSameAsGimp(*document.Root(), dir.path(), QString::fromLatin1(v.name) + "_");
    }
}

}  // namespace PsdTestLocal
namespace PsdTestLocal {

// ---- resolution -----------------------------------------------------------------------------------

double stdValue(const Doc::shared_ptr<Doc::MetaData>& m, const char* name)
{
    const auto& section = m->GetSection("STD");
    return section ? section->GetValue(name).toDouble() : -1;
}

// The resolution resource holds pixels per inch whatever its unit words say; they only name the
// unit the resolution is shown in. A centimetre unit gives the metadata's resolution per
// centimetre with unit 3, the same density.
TEST(PsdResources, ResolutionIsPerInchWhateverTheUnit)
{
    struct Case {
        unsigned hUnit, vUnit;
        double x, y;  // pixels per inch in the file
        double expectX, expectY;
        unsigned unit;
    } cases[] = {{1, 1, 96, 96, 96, 96, 2},
                 {2, 2, 96, 96, 96 / 2.54, 96 / 2.54, 3},
                 {2, 1, 300, 150, 300 / 2.54, 150 / 2.54, 3},
                 {1, 2, 300, 150, 300, 150, 2}};
    for (const Case& c : cases) {
        File f;
        f.merged = encodeMerged(std::vector<QByteArray>(3, QByteArray(16, '\1')), 4, 4, 4, 0, false);
        Bytes res;
        resource(res, 1005,
                 Bytes().u32(uint32_t(c.x * 65536)).u16(c.hUnit).u16(1).u32(uint32_t(c.y * 65536)).u16(c.vUnit).u16(1).d);
        f.resources = res.d;
        QByteArray bytes = build(f);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FF::FileFormatPSD format;
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Doc::shared_ptr<Doc::MetaData> metadata(new Doc::MetaData);
        ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr));
        SCOPED_TRACE(std::to_string(c.hUnit) + "/" + std::to_string(c.vUnit));
        EXPECT_NEAR(stdValue(metadata, "XResolution"), c.expectX, 1e-9);
        EXPECT_NEAR(stdValue(metadata, "YResolution"), c.expectY, 1e-9);
        EXPECT_EQ(stdValue(metadata, "ResolutionUnit"), c.unit);
    }
}

// A 96 dpi file shown in centimetres, made by ImageMagick, converted by quorvane-file to TIFF and
// JPEG: the density ImageMagick reads from both is 96 pixels per inch.
TEST(PsdImageMagick, CentimetreResolutionConvertsAsTheSameDensity)
{
    int rc = 0;
    tool("convert", {"-version"}, &rc);
    if (rc != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const QString quorvaneFile = QStringLiteral(QUORVANE_FILE);
    if (quorvaneFile.isEmpty() || !QFile::exists(quorvaneFile)) GTEST_SKIP() << "quorvane-file is not built";
    QTemporaryDir dir;
    for (const char* units : {"PixelsPerCentimeter", "PixelsPerInch"}) {
        const QString psd = dir.filePath(QStringLiteral("%1.psd").arg(units));
        const QString density = QByteArray(units) == "PixelsPerInch" ? QStringLiteral("96") : QStringLiteral("37.7952756");
        tool("convert", {"-size", "5x3", "xc:rgb(200,10,30)", "-units", units, "-density", density, psd}, &rc);
        ASSERT_EQ(rc, 0);
        for (const char* extension : {"tif", "jpg"}) {
            const QString out = dir.filePath(QStringLiteral("%1.%2").arg(units, extension));
            tool(quorvaneFile, {"convert", psd, out}, &rc);
            ASSERT_EQ(rc, 0) << units << " " << extension;
            const QStringList facts =
                QString::fromUtf8(tool("identify", {"-format", "%x %U\n", out + "[0]"})).trimmed().split(' ');
            ASSERT_EQ(facts.size(), 2) << units << " " << extension;
            const double perInch = facts[1] == QStringLiteral("PixelsPerCentimeter") ? facts[0].toDouble() * 2.54
                                                                                      : facts[0].toDouble();
            EXPECT_NEAR(perInch, 96.0, 0.05) << units << " " << extension << " " << facts.join(' ').toStdString();
        }
    }
}

// ---- the merged image alone ------------------------------------------------------------------------

// The merged image of a layered file is read without its layers: a file whose layer data is
// damaged still gives its merged image (the document load still refuses it).
TEST(PsdMerged, ReadWithoutDecodingTheLayers)
{
    for (int depth : {8, 16}) {
        for (int damage : {0, 1, 2}) {
            Layer l = rgbLayer(RectT<int>(1, 1, 7, 5), QStringLiteral("Damaged"), 1, depth);
            if (damage == 0) l.channels[1].data[1] = char(9);  // a compression the format does not have
            if (damage == 1) l.channels[2].data.chop(3);       // rows cut short
            if (damage == 2) l.channels[0].data = QByteArray(2, '\0') + QByteArray(2, '\x7f');  // raw rows missing
            File f = layered({l}, 8, 6);
            f.depth = depth;
            f.layersInLr16 = depth == 16;
            const int bytes = depth / 8;
            std::vector<QByteArray> planes;
            for (int c = 0; c < 3; ++c)
                planes.push_back(samples(8, 6, bytes, [&](int x, int y) { return pattern(c + 7, x, y, depth); }));
            f.merged = encodeMerged(planes, 8, 6, 8 * bytes, 1, false);
            const QByteArray file = build(f);
            SCOPED_TRACE(std::to_string(depth) + " bits, damage " + std::to_string(damage));
            EXPECT_FALSE(loadData(file).ok);
            const Loaded flat = loadPlane(file);
            ASSERT_TRUE(flat.ok) << flat.error.toStdString();
            int bad = 0;
            const DS::Channel ids[3] = {DS::Red, DS::Green, DS::Blue};
            for (int c = 0; c < 3; ++c)
                for (int y = 0; y < 6; ++y)
                    for (int x = 0; x < 8; ++x)
                        if (sampleAt(flat.plane, ids[c], x, y) != pattern(c + 7, x, y, depth)) ++bad;
            EXPECT_EQ(bad, 0);
        }
    }
}

// ---- layer ids --------------------------------------------------------------------------------------

// The layers of a file are numbered one after the other in file order from the document's
// largest id on, groups included (no search for a free id below it).
TEST(PsdLayers, IdsFollowEachOtherInFileOrder)
{
    std::vector<Layer> layers;
    Layer open;
    open.rect = RectT<int>(0, 0, 0, 0);
    open.blocks = sectionBlock(3);
    Layer close;
    close.rect = RectT<int>(0, 0, 0, 0);
    close.name = QStringLiteral("Group");
    close.blocks = sectionBlock(1, "norm");
    const int count = 2000;
    std::vector<QString> order;  // names in the order the ids must be given
    for (int i = 0; i < count; ++i) {
        if (i % 500 == 100) {
            layers.push_back(open);
            order.push_back(QStringLiteral("Group"));
        }
        layers.push_back(rgbLayer(RectT<int>(i % 3, 0, i % 3 + 1, 1), QStringLiteral("L%1").arg(i), 0));
        order.push_back(QStringLiteral("L%1").arg(i));
        if (i % 500 == 300) layers.push_back(close);
    }
    QByteArray bytes = build(layered(layers, 3, 1));
    for (unsigned before : {0u, 5u}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FF::PsdFileStruct psd(&buffer, 1);
        FF::PContainerNode root;
        psd.ReadFileHeader();
        psd.ReadColorModeData(26);
        psd.ReadImageResources(psd.colorModeDataEnd, root);
        psd.ReadLayerAndMaskInfo(psd.imageResourcesEnd);
        Doc::DocumentData document;
        document.SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        document.SetChannelType(DS::TypeUInt8);
        document.SetSize(SizeT<int>(3, 1));
        if (before) {
            // A document that already holds a layer of id 5 (ids 1 to 4 free).
            Doc::shared_ptr<Doc::Layer> existing(new Doc::RasterLayer);
            existing->SetId(before);
            document.internalAddLayer(existing, 0, 0, Doc::InsertAbove);
        }
        Doc::ActiveLayers active;
        psd.GetLayers(document, active);
        // Every layer by id, depth first.
        std::map<unsigned, QString> names;
        std::function<void(const Doc::LayerGroup&)> walk = [&](const Doc::LayerGroup& g) {
            for (const auto& child : g.GetChildren()) {
                names[child->Id()] = child->Type() == Doc::LayerTypeGroup ? QStringLiteral("Group") : child->Name();
                if (child->Type() == Doc::LayerTypeGroup) walk(static_cast<const Doc::LayerGroup&>(*child));
            }
        };
        walk(*document.Root());
        ASSERT_EQ(names.size(), order.size() + (before ? 1 : 0));
        for (size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(names[unsigned(before + 1 + i)], order[i]) << "id " << before + 1 + i;
        // The groups hold their layers: the first group the layers 100 to 300.
        const auto top = children(*document.Root());
        size_t groups = 0;
        for (const auto& child : top)
            if (child->Type() == Doc::LayerTypeGroup) {
                ++groups;
                EXPECT_EQ(children(static_cast<const Doc::LayerGroup&>(*child)).size(), 201u);
            }
        EXPECT_EQ(groups, 4u);
    }
}

}  // namespace PsdTestLocal

#include <malloc.h>

namespace PsdTestLocal {

// Records whose bounds declare far more pixels than their channel data can fill: a record without
// channel data is a layer without pixels, and a channel whose bytes cannot fill its rectangle is
// refused before anything of its size is made. Heap bytes in use are counted after the load (the
// document holds what the load kept).
TEST(PsdLayers, DeclaredSizesWithoutDataTakeNoMemory)
{
    auto heapInUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return (long long)(m.uordblks + m.hblkhd);
    };
    struct Case {
        const char* name;
        int version, side, records;
        QByteArray channelData;  // empty: the record has no channels
    };
    const std::vector<Case> cases = {
        {"PSB 300,000 square, no channels", 2, 300000, 1, QByteArray()},
        {"PSB 300,000 square twice, no channels", 2, 300000, 2, QByteArray()},
        {"PSD 30,000 square, no channels", 1, 30000, 1, QByteArray()},
        {"PSB 300,000 square, raw channels of 10 bytes", 2, 300000, 1, QByteArray(12, '\0')},
        {"PSB 300,000 square, run-length channels of 10 bytes", 2, 300000, 1, Bytes().u16(1).d + QByteArray(10, '\0')},
        {"PSD 30,000 square, deflate channels of 10 bytes", 1, 30000, 1, Bytes().u16(2).d + QByteArray(10, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Layer> layers;
        for (int i = 0; i < c.records; ++i) {
            Layer l;
            l.rect = RectT<int>(0, 0, c.side, c.side);
            l.name = QStringLiteral("Declared %1").arg(i);
            if (!c.channelData.isEmpty())
                for (int id : {-1, 0, 1, 2}) l.channels.push_back({int16_t(id), c.channelData});
            layers.push_back(l);
        }
        File f = layered(layers, 40, 30);
        f.version = c.version;
        const long long before = heapInUse();
        const Loaded l = loadData(build(f));
        const long long grown = heapInUse() - before;
        EXPECT_LT(grown, 32ll << 20) << l.error.toStdString();
        if (c.channelData.isEmpty()) {
            ASSERT_TRUE(l.ok) << l.error.toStdString();
            const auto& kids = rootOf(l).GetChildren();
            ASSERT_EQ(kids.size(), size_t(c.records));
            for (const auto& layer : kids) {
                const auto* raster = dynamic_cast<const Doc::RasterLayer*>(layer.get());
                ASSERT_TRUE(raster);
                EXPECT_TRUE(!raster->Plane() || raster->Plane()->width() == 0);
            }
        }
    }
    // A record whose colour channels hold data and that has no transparency stays opaque.
    Layer opaque = rgbLayer(RectT<int>(1, 1, 66, 65), QStringLiteral("Opaque"), 1);
    opaque.channels.erase(opaque.channels.begin());
    const Loaded l = loadData(build(layered({opaque}, 70, 70)));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const auto* raster = dynamic_cast<const Doc::RasterLayer*>(rootOf(l).GetChildren().front().get());
    ASSERT_TRUE(raster && raster->Plane());
    EXPECT_EQ(raster->Plane()->size(), SizeT<int>(65, 64));
    EXPECT_EQ(sampleAt(*raster->Plane(), DS::Alpha, 64, 63), 255);
}

}  // namespace PsdTestLocal

namespace PsdTestLocal {

// ImageMagick's straight merged colour where the partly transparent pixels lie between any 64
// rows spread over the image: a band of 11 rows at alpha 0.5 and a 12 x 12 watermark, on an
// opaque plasma 2,000 rows high. Composited on white, the merged image reads as ImageMagick
// composites its source on white, within a level.
TEST(PsdImageMagick, TranslucencyBetweenSampledRowsIsStraightColour)
{
    int rc = 0;
    tool("convert", {"-version"}, &rc);
    if (rc != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* shape;  // the translucent area of the alpha mask
        const char* depth;
    };
    for (const Case& c : {Case{"band", "rectangle 0,1003 299,1013", "8"}, Case{"watermark", "rectangle 137,1517 148,1528", "8"},
                          Case{"band16", "rectangle 0,1003 299,1013", "16"}}) {
        SCOPED_TRACE(c.name);
        const QString source = dir.filePath(QString::fromLatin1(c.name) + ".png"), psd = dir.filePath(QString::fromLatin1(c.name) + ".psd");
        tool("convert", {"-size", "300x2000", "-seed", "5", "plasma:", "(", "-size", "300x2000", "xc:white", "-fill", "gray50",
                         "-draw", c.shape, ")", "-alpha", "off", "-compose", "copyopacity", "-composite", "-depth", c.depth, source},
             &rc);
        ASSERT_EQ(rc, 0);
        tool("convert", {source, "-depth", c.depth, psd}, &rc);
        ASSERT_EQ(rc, 0);
        const QByteArray onWhite =
            tool("convert", {source, "-background", "white", "-alpha", "remove", "-depth", "16", "-endian", "MSB", "rgb:-"}, &rc);
        ASSERT_EQ(rc, 0);
        QFile file(psd);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const Loaded l = loadPlane(file.readAll());
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const int w = l.plane.width(), h = l.plane.height();
        ASSERT_EQ(onWhite.size(), w * h * 6);
        const double top = l.plane.colorChannelType() == DS::TypeUInt16 ? 65535.0 : 255.0;
        const DS::Channel ids[3] = {DS::Red, DS::Green, DS::Blue};
        double worst = 0;
        int translucent = 0;
        for (int y = 1000; y < 1530; ++y)
            for (int x = 0; x < w; ++x) {
                const double a = sampleAt(l.plane, DS::Alpha, x, y) / top;
                if (a > 0 && a < 1) ++translucent;
                for (int k = 0; k < 3; ++k) {
                    const double ours = (sampleAt(l.plane, ids[k], x, y) / top * a + (1 - a)) * 255.0;
                    const int at = ((y * w + x) * 3 + k) * 2;
                    const double theirs = ((uchar(onWhite[at]) << 8) | uchar(onWhite[at + 1])) / 257.0;
                    worst = std::max(worst, std::abs(ours - theirs));
                }
            }
        EXPECT_GT(translucent, 100);
        EXPECT_LE(worst, 1.0);
    }
}

// A light straight-colour merged image over a Multiply layer: both layers partly transparent, the
// merged image stored as the published separable blend gives it (the backdrop's colour mixed with
// the blend by the backdrop's alpha, then laid over it). Light colours fit the matted range, so
// only the composite of the layers in their own mode tells the merged colour is straight: it
// loads exactly as stored.
TEST(PsdMerged, StraightColourOverAMultiplyLayerIsKept)
{
    const int w = 65, h = 64;
    auto bottomColour = [](int x, int y, int c) { return 200.0 + (x * 3 + y * 5 + c * 11) % 50; };
    auto topColour = [](int x, int y, int c) { return 190.0 + (x * 7 + y * 2 + c * 13) % 60; };
    const double bottomAlpha = 0.6, topAlpha = 0.5;
    Layer bottom = rgbLayer(RectT<int>(0, 0, w, h), QStringLiteral("Bottom"), 1, 8, [&](int c, int x, int y) {
        return c < 0 ? std::round(bottomAlpha * 255) : bottomColour(x, y, c);
    });
    Layer over = rgbLayer(RectT<int>(0, 0, w, h), QStringLiteral("Multiply"), 1, 8, [&](int c, int x, int y) {
        return c < 0 ? std::round(topAlpha * 255) : topColour(x, y, c);
    });
    over.blend = "mul ";
    File f = layered({bottom, over}, w, h);
    f.channels = 4;
    Bytes res;
    resource(res, 1053, Bytes().u32(0).d);  // the fourth channel is the merged image's transparency
    f.resources = res.d;
    // The published formula on the stored 8-bit values.
    const double ab = std::round(bottomAlpha * 255) / 255.0, as = std::round(topAlpha * 255) / 255.0;
    const double a = as + ab * (1 - as);
    std::vector<QByteArray> planes;
    for (int c = 0; c < 3; ++c)
        planes.push_back(samples(w, h, 1, [&](int x, int y) {
            const double cb = bottomColour(x, y, c) / 255.0, cs = topColour(x, y, c) / 255.0;
            const double mixed = (1 - ab) * cs + ab * (cb * cs);
            const double straight = (as * mixed + ab * (1 - as) * cb) / a;
            return std::round(straight * 255.0);
        }));
    planes.push_back(samples(w, h, 1, [&](int, int) { return std::round(a * 255.0); }));
    f.merged = encodeMerged(planes, w, h, w, 0, false);
    const Loaded l = loadPlane(build(f));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    ASSERT_EQ(sampleAt(l.plane, DS::Alpha, 3, 4), std::round(a * 255.0));
    int off = 0;
    const DS::Channel ids[3] = {DS::Red, DS::Green, DS::Blue};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                if (sampleAt(l.plane, ids[c], x, y) != uchar(planes[size_t(c)][y * w + x])) ++off;
    EXPECT_EQ(off, 0);
}

}  // namespace PsdTestLocal
