// Development steps of the DNG reader: opcode lists (parsing, MapPolynomial's worked values, and
// GainMap, FixBadPixelsConstant, FixBadPixelsList, WarpRectilinear and FixVignetteRadial by their
// published definitions), the two-illuminant blend of the hue/saturation maps and the map itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QBuffer>

#include "DngTestUtil.h"
#include "DngWriter.h"
#include "formats/base/FileFormatError.h"
#include "formats/dng/DngFileStruct.h"
#include "formats/dng/FileFormatDng.h"

using namespace Nemro;
using namespace Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace DngDevelopTestLocal {

struct Bare {
    QBuffer buffer;
    std::unique_ptr<DngFileStruct> dng;
    Bare()
    {
        buffer.setData(QByteArray("II*\0\0\0\0\0", 8));
        buffer.open(QIODevice::ReadOnly);
        dng = std::make_unique<DngFileStruct>(&buffer);
        dng->CFAPattern = QByteArray("\0\1\1\2\0\1\1\2\0\1\1\2\0\1\1\2", 16);
        dng->PhotometricInterpretation = 32803;
    }
};

DS::PixelPlane planeOf(int w, int h, int type, int channels, const std::function<double(int, int, int)>& value)
{
    const DS::ChannelSet set = channels == 1 ? DS::ChannelSet{DS::Gray} : DS::ChannelSet{DS::Red, DS::Green, DS::Blue};
    DS::PixelPlane p(set, type, Detail::SizeT<int>(w, h));
    DS::PixelFormat f;
    for (DS::Channel id : set) f.addChannel(id, type);
    std::vector<float> fv;
    std::vector<uint16_t> iv;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const double v = value(x, y, c);
                if (type == -3)
                    fv.push_back(float(v));
                else
                    iv.push_back(uint16_t(v));
            }
    if (type == -3)
        DS::setData(p, Detail::RectT<int>(0, 0, w, h), fv.data(), unsigned(w * channels * 4), f);
    else
        DS::setData(p, Detail::RectT<int>(0, 0, w, h), iv.data(), unsigned(w * channels * 2), f);
    return p;
}

std::vector<double> values(const DS::PixelPlane& p, int channel = DS::Red)
{
    return DngTestUtil::planeValues(p, {channel});
}

void polynomial(DngWriter::Opcodes& o, std::vector<uint32_t> rect, uint32_t plane, uint32_t planes, uint32_t rowPitch,
                uint32_t colPitch, const std::vector<double>& c)
{
    o.begin(8);
    for (uint32_t v : rect) o.u32(v);
    o.u32(plane);
    o.u32(planes);
    o.u32(rowPitch);
    o.u32(colPitch);
    o.u32(uint32_t(c.size() - 1));
    for (double v : c) o.f64(v);
}

// ---- parsing -------------------------------------------------------------------------------

TEST(DngOpcodes, ParsingKeepsWhatWasComplete)
{
    Bare b;
    EXPECT_TRUE(b.dng->CreateOpcodeList(QByteArray()).empty());
    EXPECT_TRUE(b.dng->CreateOpcodeList(QByteArray("\0\0", 2)).empty());
    {
        DngWriter::Opcodes o;
        polynomial(o, {0, 0, 4, 4}, 0, 1, 1, 1, {0, 1});
        o.begin(20, 1);  // unknown, optional: left out
        o.u32(1);
        o.u32(2);
        polynomial(o, {0, 0, 4, 4}, 0, 1, 1, 1, {0, 2});
        QByteArray bytes = o.bytes();
        bytes[3] = char(7);  // a count larger than the opcodes present
        EXPECT_EQ(b.dng->CreateOpcodeList(bytes).size(), 2u);
        // Cut inside the last polynomial's coefficients: the first one stays.
        EXPECT_EQ(b.dng->CreateOpcodeList(bytes.left(bytes.size() - 4)).size(), 1u);
    }
    {
        // A polynomial reads exactly its own parameters whatever its header says.
        DngWriter::Opcodes o;
        polynomial(o, {0, 0, 4, 4}, 0, 1, 1, 1, {0, 1, 0});
        QByteArray bytes = o.bytes();
        bytes[4 + 12 + 3] = char(100);
        DngWriter::Opcodes second;
        polynomial(second, {0, 0, 4, 4}, 0, 1, 1, 1, {1});
        QByteArray two = second.bytes();
        bytes += two.mid(4);
        bytes[3] = char(2);
        EXPECT_EQ(b.dng->CreateOpcodeList(bytes).size(), 2u);
        // The last polynomial's count runs past the data: its own parameters are all there.
        QByteArray last = two;
        last[4 + 12 + 3] = char(200);
        const OpcodeList one = b.dng->CreateOpcodeList(last);
        ASSERT_EQ(one.size(), 1u);
        DS::PixelPlane p = planeOf(4, 4, -3, 3, [](int, int, int) { return 0.25; });
        b.dng->ApplyOpcodes(one, p);
        EXPECT_EQ(values(p)[5], 1.0);
        // Cut inside its coefficient, it is dropped.
        EXPECT_TRUE(b.dng->CreateOpcodeList(last.left(last.size() - 1)).empty());
    }
    {
        // A required opcode this reader does not apply refuses the image when it is applied.
        DngWriter::Opcodes o;
        o.begin(7, 0);  // MapTable, required
        o.u32(0);
        OpcodeList list = b.dng->CreateOpcodeList(o.bytes());
        ASSERT_EQ(list.size(), 1u);
        DS::PixelPlane p = planeOf(4, 4, -2, 3, [](int, int, int) { return 5; });
        QString message;
        try {
            b.dng->ApplyOpcodes(list, p);
        } catch (const FileFormatError& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, QStringLiteral("Unsupported opcode: 7"));
    }
}

TEST(DngOpcodes, RequiredUnknownOpcodeFailsTheLoad)
{
    DngWriter::File f;
    f.raw.width = f.raw.height = 32;
    f.raw.samples.assign(32 * 32, 1000);
    DngWriter::SetCamera(f);
    DngWriter::Opcodes o;
    o.begin(13, 0);  // ScalePerColumn, required
    o.u32(0);
    f.ifd0.bytes(51008, 7, o.bytes());
    QByteArray bytes = DngWriter::Write(f);
    FileFormatDng format;
    QBuffer buffer;
    buffer.setData(bytes);
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Document::shared_ptr<Document::MetaData> meta;
    EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr));
    EXPECT_EQ(format.LastError(), QStringLiteral("Unsupported opcode: 13"));
    // Optional, the same opcode is left out and the file loads.
    DngWriter::Opcodes optional;
    optional.begin(13, 1);
    optional.u32(0);
    f.ifd0.bytes(51008, 7, optional.bytes());
    buffer.close();
    buffer.setData(DngWriter::Write(f));
    EXPECT_TRUE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr)) << format.LastError().toStdString();
}

// ---- MapPolynomial ---------------------------------------------------------------------------

TEST(DngOpcodes, MapPolynomialWorkedValues)
{
    Bare b;
    auto apply = [&](DS::PixelPlane& p, const std::vector<double>& c, unsigned white, std::vector<uint32_t> rect = {0, 0, 1000, 1000},
                     uint32_t pitch = 1) {
        DngWriter::Opcodes o;
        polynomial(o, rect, 0, 3, pitch, pitch, c);
        OpcodeList list = b.dng->CreateOpcodeList(o.bytes());
        ASSERT_EQ(list.size(), 1u);
        list.front().Data->Apply(p, static_cast<unsigned short>(white));
    };
    {
        const double in[3] = {0.25, 0.75, -0.5};
        DS::PixelPlane p = planeOf(3, 1, -3, 3, [&](int x, int, int) { return in[x]; });
        apply(p, {0, 2}, 4095);
        EXPECT_EQ(values(p), (std::vector<double>{0.5, 1.0, -1.0}));
    }
    {
        const double in[2] = {400, 40000};
        DS::PixelPlane p = planeOf(2, 1, -2, 3, [&](int x, int, int) { return in[x]; });
        apply(p, {0, 2}, 1000);
        EXPECT_EQ(values(p), (std::vector<double>{800, 65535}));
        DS::PixelPlane q = planeOf(1, 1, -2, 3, [](int, int, int) { return 1001; });
        apply(q, {0, 1}, 1000);
        EXPECT_EQ(values(q)[0], 1000);
        DS::PixelPlane r = planeOf(2, 2, -2, 3, [](int x, int y, int) { return 100 * x + y; });
        apply(r, {0.5}, 4095);
        EXPECT_EQ(values(r), (std::vector<double>(4, 2047)));
        // A NaN coefficient acts as 0.
        DS::PixelPlane s = planeOf(1, 1, -2, 3, [](int, int, int) { return 300; });
        apply(s, {std::nan(""), 1}, 4095);
        EXPECT_EQ(values(s)[0], 300);
    }
    for (bool uniform : {false, true}) {
        // Pitch 2: the grid counts from the plane's origin.
        DS::PixelPlane p = planeOf(5, 5, -2, 3, [&](int x, int y, int) { return uniform ? 10 : 10 + x + 10 * y; });
        apply(p, {0, 2}, 4095, {0, 0, 4, 4}, 2);
        DS::PixelPlane q = planeOf(5, 5, -2, 3, [&](int x, int y, int) { return uniform ? 10 : 10 + x + 10 * y; });
        apply(q, {0, 2}, 4095, {1, 1, 4, 4}, 2);
        const std::vector<double> vp = values(p), vq = values(q);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                const double v = uniform ? 10 : 10 + x + 10 * y;
                const bool inP = x < 4 && y < 4 && x % 2 == 0 && y % 2 == 0;
                const bool inQ = x == 2 && y == 2;
                EXPECT_EQ(vp[size_t(y) * 5 + x], inP ? 2 * v : v) << x << "," << y;
                EXPECT_EQ(vq[size_t(y) * 5 + x], inQ ? 2 * v : v) << x << "," << y;
            }
    }
}

// Float samples as their stored bits, one channel, row by row.
std::vector<uint32_t> floatBits(const DS::PixelPlane& p, DS::Channel id)
{
    DS::PixelFormat f;
    f.addChannel(id, -3);
    std::vector<uint32_t> out(size_t(p.width()) * size_t(p.height()));
    DS::getData(p, Detail::RectT<int>(0, 0, p.width(), p.height()), out.data(), unsigned(p.width() * 4), f);
    return out;
}

// A float plane of red, green and blue, each sample given by its bits.
DS::PixelPlane planeOfBits(int w, int h, const std::function<uint32_t(int, int, int)>& bits)
{
    const DS::ChannelSet set{DS::Red, DS::Green, DS::Blue};
    DS::PixelPlane p(set, -3, Detail::SizeT<int>(w, h));
    DS::PixelFormat f;
    for (DS::Channel id : set) f.addChannel(id, -3);
    std::vector<uint32_t> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) v.push_back(bits(x, y, c));
    DS::setData(p, Detail::RectT<int>(0, 0, w, h), v.data(), unsigned(w * 3 * 4), f);
    return p;
}

uint32_t bitsOf(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Float samples the polynomial does not select (off the pitch grid, outside the area, in planes
// outside the range) keep their bits, values above 1 and NaNs included; the selected ones are
// mapped and limited to at most 1. Planes at the tile-border sizes, areas that start and end
// inside tiles.
TEST(DngOpcodes, MapPolynomialKeepsTheFloatSamplesItDoesNotSelect)
{
    Bare b;
    const std::vector<double> poly = {0.125, 0.5};
    // Values above 1, a quiet and a signalling NaN, an infinity, negative zero and ordinary ones.
    const uint32_t special[] = {bitsOf(1.5f), bitsOf(3.0f), 0x7fc00000u, 0x7fa00001u, bitsOf(std::numeric_limits<float>::infinity()),
                                0x80000000u, bitsOf(0.25f), bitsOf(1.0000001f), bitsOf(0.75f), bitsOf(-2.0f)};
    const size_t nSpecial = sizeof(special) / sizeof(special[0]);
    auto source = [&](int x, int y, int c) { return special[size_t(x * 7 + y * 3 + c * 5) % nSpecial]; };
    for (const auto& [W, H] : std::vector<std::pair<int, int>>{{1, 1}, {63, 63}, {64, 64}, {65, 65}, {65, 66}})
        for (uint32_t rowPitch : {1u, 2u, 3u})
            for (uint32_t colPitch : {1u, 2u, 3u})
                for (int shape = 0; shape < 3; ++shape) {
                    // 0: the whole plane, all three planes; 1: an inner area, plane 1 alone; 2: an
                    // area that reaches past the plane, planes 1 and 2.
                    const int top = shape == 0 ? 0 : std::min(1, H - 1), left = shape == 0 ? 0 : std::min(62, W - 1);
                    const int bottom = shape == 1 ? std::max(H - 1, top + 1) : shape == 2 ? H + 10 : H;
                    const int right = shape == 1 ? std::max(W - 2, left + 1) : shape == 2 ? W + 10 : W;
                    const uint32_t first = shape == 0 ? 0 : 1, count = shape == 0 ? 3 : shape == 1 ? 1 : 2;
                    DngWriter::Opcodes o;
                    polynomial(o, {uint32_t(top), uint32_t(left), uint32_t(bottom), uint32_t(right)}, first, count, rowPitch,
                               colPitch, poly);
                    OpcodeList list = b.dng->CreateOpcodeList(o.bytes());
                    ASSERT_EQ(list.size(), 1u);
                    DS::PixelPlane p = planeOfBits(W, H, source);
                    list.front().Data->Apply(p, 65535);
                    for (int c = 0; c < 3; ++c) {
                        const std::vector<uint32_t> got = floatBits(p, DS::Channel(DS::Red + c));
                        size_t wrong = 0;
                        for (int y = 0; y < H; ++y)
                            for (int x = 0; x < W; ++x) {
                                const uint32_t in = source(x, y, c), out = got[size_t(y) * W + x];
                                const bool selected = uint32_t(c) >= first && uint32_t(c) < first + count && x >= left &&
                                                      x < right && y >= top && y < bottom && uint32_t(x) % colPitch == 0 &&
                                                      uint32_t(y) % rowPitch == 0;
                                if (!selected) {
                                    wrong += in != out;
                                    continue;
                                }
                                float v;
                                std::memcpy(&v, &in, 4);
                                float r = float(poly[0] + poly[1] * double(v));
                                if (r > 1.0f) r = 1.0f;
                                float g;
                                std::memcpy(&g, &out, 4);
                                wrong += std::isnan(r) ? !std::isnan(g) : out != bitsOf(r);
                            }
                        EXPECT_EQ(wrong, 0u) << W << "x" << H << " pitches " << rowPitch << "," << colPitch << " shape "
                                             << shape << " channel " << c;
                    }
                }
}

// ---- GainMap ---------------------------------------------------------------------------------

TEST(DngOpcodes, GainMapInterpolatesItsGrid)
{
    Bare b;
    const int W = 65, H = 9;
    DngWriter::Opcodes o;
    o.begin(9);
    for (uint32_t v : {0u, 0u, uint32_t(H), uint32_t(W)}) o.u32(v);
    o.u32(0);   // plane
    o.u32(3);   // planes
    o.u32(1);
    o.u32(1);
    o.u32(1);   // points V
    o.u32(2);   // points H
    o.f64(1.0); // spacing V
    o.f64(1.0); // spacing H
    o.f64(0.0);
    o.f64(0.0);
    o.u32(1);   // map planes
    o.f32(1.0f);
    o.f32(3.0f);
    OpcodeList list = b.dng->CreateOpcodeList(o.bytes());
    ASSERT_EQ(list.size(), 1u);
    DS::PixelPlane p = planeOf(W, H, -3, 3, [](int, int, int) { return 0.25; });
    list.front().Data->Apply(p, 65535);
    for (int c : {int(DS::Red), int(DS::Blue)}) {
        const std::vector<double> v = values(p, c);
        for (int x : {0, 13, 32, 64}) EXPECT_NEAR(v[size_t(4) * W + x], 0.25 * (1.0 + 2.0 * x / W), 1e-6) << x;
    }
}

// Point counts whose product passes 64 bits wrap to 0 in plain arithmetic, which passes any size
// check and leaves an empty table to be read: such a map is left out of the list.
TEST(DngOpcodes, GainMapCountsThatWrapAreRefused)
{
    Bare b;
    struct Counts {
        uint32_t v, h, planes;
    };
    for (const Counts c : {Counts{0x80000000u, 0x80000000u, 4}, Counts{0x80000000u, 0x80000000u, 8},
                           Counts{0x80000000u, 0x80000000u, 5}, Counts{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
                           Counts{2, 0x80000000u, 0x80000000u}}) {
        DngWriter::Opcodes o;
        o.begin(9);
        for (uint32_t v : {0u, 0u, 8u, 8u}) o.u32(v);
        o.u32(0);   // plane
        o.u32(3);   // planes
        o.u32(1);
        o.u32(1);
        o.u32(c.v);
        o.u32(c.h);
        o.f64(1.0);
        o.f64(1.0);
        o.f64(0.0);
        o.f64(0.0);
        o.u32(c.planes);
        for (int k = 0; k < 16; ++k) o.f32(2.0f);
        OpcodeList list = b.dng->CreateOpcodeList(o.bytes());
        EXPECT_TRUE(list.empty()) << c.v << " x " << c.h << " x " << c.planes;
        DS::PixelPlane p = planeOf(8, 8, -3, 3, [](int, int, int) { return 0.25; });
        for (const Opcode& op : list) op.Data->Apply(p, 65535);
    }
}

// ---- bad pixels ------------------------------------------------------------------------------

TEST(DngOpcodes, BadPixelsTakeTheirColourNeighbours)
{
    Bare b;
    // A Bayer mosaic (RGGB) in the three channels, one sample per site.
    const int W = 12, H = 10;
    auto site = [](int x, int y) { return (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2); };
    auto mosaic = [&](int x, int y, int c) { return c == site(x, y) ? 1000.0 + 10 * x + 100 * y : 0.0; };
    auto sampleAt = [&](const DS::PixelPlane& p, int x, int y) { return DngTestUtil::mosaicSamples(p)[size_t(y) * W + x]; };
    {
        DngWriter::Opcodes o;
        o.begin(4);
        o.u32(0);  // constant
        o.u32(0);  // Bayer phase
        OpcodeList list = b.dng->CreateOpcodeList(o.bytes());
        ASSERT_EQ(list.size(), 1u);
        DS::PixelPlane p = planeOf(W, H, -2, 3, [&](int x, int y, int c) {
            return (x == 4 && y == 4) || (x == 5 && y == 4) ? 0.0 : mosaic(x, y, c);
        });
        list.front().Data->Apply(p, 65535);
        // Red at (4, 4): the reds two sites away; green at (5, 4): diagonal and two-away greens.
        EXPECT_EQ(sampleAt(p, 4, 4), 1000 + 40 + 400);
        EXPECT_EQ(sampleAt(p, 5, 4), 1000 + 50 + 400);
        EXPECT_EQ(sampleAt(p, 6, 4), 1000 + 60 + 400);
    }
    {
        DngWriter::Opcodes o;
        o.begin(5);
        o.u32(0);  // phase
        o.u32(1);  // points
        o.u32(1);  // rects
        o.u32(3);  // row
        o.u32(3);  // column
        for (uint32_t v : {6u, 6u, 8u, 8u}) o.u32(v);  // rows 6..7, columns 6..7
        OpcodeList list = b.dng->CreateOpcodeList(o.bytes());
        ASSERT_EQ(list.size(), 1u);
        DS::PixelPlane p = planeOf(W, H, -2, 3, [&](int x, int y, int c) {
            // Each colour constant: any mean of good neighbours of a colour gives that colour's value.
            const bool bad = (x == 3 && y == 3) || (x >= 6 && x < 8 && y >= 6 && y < 8);
            return c == site(x, y) ? (bad ? 9999.0 : 1000.0 * (c + 1)) : 0.0;
        });
        list.front().Data->Apply(p, 65535);
        EXPECT_EQ(sampleAt(p, 3, 3), 3000);  // blue
        for (int y = 6; y < 8; ++y)
            for (int x = 6; x < 8; ++x) EXPECT_EQ(sampleAt(p, x, y), 1000.0 * (site(x, y) + 1)) << x << "," << y;
    }
}

// ---- lens corrections ------------------------------------------------------------------------

TEST(DngOpcodes, WarpAndVignetteFollowTheRadialModel)
{
    Bare b;
    const int W = 41, H = 31;
    auto ramp = [](int x, int, int) { return double(x); };
    {
        // Identity warp leaves the plane; kr0 = 0.5 samples halfway to the centre.
        for (double kr0 : {1.0, 0.5}) {
            DngWriter::Opcodes o;
            o.begin(1);
            o.u32(1);
            for (double v : {kr0, 0.0, 0.0, 0.0, 0.0, 0.0}) o.f64(v);
            o.f64(0.5);
            o.f64(0.5);
            OpcodeList list = b.dng->CreateOpcodeList(o.bytes());
            ASSERT_EQ(list.size(), 1u);
            DS::PixelPlane p = planeOf(W, H, -3, 3, ramp);
            list.front().Data->Apply(p, 65535);
            const std::vector<double> v = values(p);
            for (int x : {0, 7, 20, 33, 40}) EXPECT_NEAR(v[size_t(15) * W + x], 20 + kr0 * (x - 20), 1e-4) << kr0 << " " << x;
        }
    }
    {
        DngWriter::Opcodes o;
        o.begin(3);
        for (double k : {1.0, 0.0, 0.0, 0.0, 0.0}) o.f64(k);
        o.f64(0.5);
        o.f64(0.5);
        OpcodeList list = b.dng->CreateOpcodeList(o.bytes());
        ASSERT_EQ(list.size(), 1u);
        DS::PixelPlane p = planeOf(W, H, -3, 3, [](int, int, int) { return 0.25; });
        list.front().Data->Apply(p, 65535);
        const std::vector<double> v = values(p, DS::Green);
        EXPECT_NEAR(v[size_t(15) * W + 20], 0.25, 1e-7);   // the centre
        EXPECT_NEAR(v[0], 0.5, 1e-6);                        // a corner: r = 1
        EXPECT_NEAR(v[size_t(15) * W + 0], 0.25 * (1 + 400.0 / (400 + 225)), 1e-6);
    }
}

// ---- camera colour ---------------------------------------------------------------------------

TEST(DngColour, HueSatMapsBlendByInverseTemperature)
{
    auto blended = [](uint32_t illuminant1, uint32_t illuminant2, std::pair<double, double> white) {
        DngWriter::File f;
        f.raw.width = f.raw.height = 24;
        f.raw.samples.assign(24 * 24, 1000);
        DngWriter::SetCamera(f);
        f.ifd0.remove(50728);
        f.ifd0.rationals(50729, {white.first, white.second}, true);
        f.ifd0.shorts(50778, {illuminant1});
        f.ifd0.shorts(50779, {illuminant2});
        f.ifd0.rationals(50722, {1.0, 0, 0, 0, 1.0, 0, 0, 0, 1.0});
        f.ifd0.longs(50937, {2, 2, 1});
        f.ifd0.floats(50938, std::vector<float>(12, 0.0f));
        std::vector<float> second(12);
        for (int i = 0; i < 12; i += 3) second[i] = 10.0f, second[i + 1] = 1.0f, second[i + 2] = 1.0f;
        f.ifd0.floats(50939, second);
        QByteArray bytes = DngWriter::Write(f);
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        DngFileStruct d(&buffer);
        d.ReadMetaData(PContainerNode());
        d.PreTransform();
        RawTemperature t;
        t.Set_xy_coord(white);
        return std::make_pair(double(d.HueSatMap.at(1).hueShift), t.Temperature);
    };
    // Illuminant 17 (2850 K) and 21 (6500 K); the first table has hue shift 0, the second 10.
    for (auto white : {std::make_pair(0.3804, 0.3768), std::make_pair(0.33, 0.34)}) {
        const auto [shift, T] = blended(17, 21, white);
        const double w = T <= 2850 ? 1 : T >= 6500 ? 0 : (1 / T - 1 / 6500.0) / (1 / 2850.0 - 1 / 6500.0);
        EXPECT_NEAR(shift, 10 * (1 - w), 1e-4) << T;
        // The illuminants in the other order weight the table now named first by 1 - w.
        const auto [swapped, T2] = blended(21, 17, white);
        EXPECT_NEAR(swapped, 10 * w, 1e-4) << T2;
    }
    // A scene at or beyond the calibration temperatures takes one table unblended.
    EXPECT_NEAR(blended(17, 21, {0.50, 0.41}).first, 0.0, 1e-6);  // below 2850 K
    EXPECT_NEAR(blended(17, 21, {0.28, 0.29}).first, 10.0, 1e-6);       // above 6500 K
}

TEST(DngColour, HueSatMapOperation)
{
    // S = 2, V = 1 and entries {0, 1, 1}: (0.5, 0.25, 0.25) comes back exactly.
    DS::PixelPlane one = planeOf(1, 1, -3, 3, [](int, int, int) { return 0.0; });
    const std::vector<DngFileStruct::HSBModify> identity(4, {0, 1, 1});
    float px[3] = {0.5f, 0.25f, 0.25f};
    ProcessingHueSatMap(one, 2, 2, 1, identity).processPoint(px);
    EXPECT_EQ(std::vector<float>(px, px + 3), (std::vector<float>{0.5f, 0.25f, 0.25f}));

    // Over a plane, every pixel (at the tile borders too) gets what the pixel step gives it.
    std::vector<DngFileStruct::HSBModify> table(6 * 3 * 2);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = {float(int(i % 7) * 25 - 75), 0.6f + 0.05f * float(i % 11), 0.7f + 0.04f * float(i % 13)};
    auto value = [](int x, int y, int c) { return double((x * 7 + y * 3 + c * 11) % 23) / 17.0 - 0.1; };
    DS::PixelPlane plane = planeOf(65, 66, -3, 3, value);
    ProcessingHueSatMap op(plane, 6, 3, 2, table);
    op.process();
    const std::vector<double> got = DngTestUtil::planeValues(plane, {DS::Red, DS::Green, DS::Blue});
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {64, 0}, {1, 63}, {2, 64}, {64, 65}}) {
        float p[3] = {float(value(x, y, 0)), float(value(x, y, 1)), float(value(x, y, 2))};
        op.processPoint(p);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(got[(size_t(y) * 65 + size_t(x)) * 3 + size_t(c)], double(p[c])) << x << "," << y;
    }
}

TEST(DngColour, HueSatMapApplication)
{
    const uint32_t dims[3] = {2, 2, 1};
    auto pixelAfter = [&](const std::vector<DngFileStruct::HSBModify>& table, float r, float g, float b,
                          const uint32_t* d = nullptr) {
        DS::PixelPlane p = planeOf(1, 1, -3, 3, [&](int, int, int c) { return c == 0 ? r : c == 1 ? g : b; });
        DngFileStruct::ApplyHueSatMap(p, d ? d : dims, table);
        return DngTestUtil::planeValues(p, {DS::Red, DS::Green, DS::Blue});
    };
    const std::vector<DngFileStruct::HSBModify> identity(4, {0, 1, 1});
    EXPECT_EQ(pixelAfter(identity, 0.5f, 0.25f, 0.25f), (std::vector<double>{0.5, 0.25, 0.25}));
    // Negative components count as 0.
    const std::vector<double> neg = pixelAfter(identity, -0.1f, 0.2f, 0.2f);
    EXPECT_NEAR(neg[0], 0.0, 1e-7);
    EXPECT_NEAR(neg[1], 0.2, 1e-7);
    // A shift of 120 degrees turns red into green; a value scale of 0.5 halves grey.
    const std::vector<DngFileStruct::HSBModify> turn(4, {120, 1, 1});
    const std::vector<double> green = pixelAfter(turn, 0.8f, 0.1f, 0.1f);
    EXPECT_NEAR(green[0], 0.1, 1e-6);
    EXPECT_NEAR(green[1], 0.8, 1e-6);
    EXPECT_NEAR(green[2], 0.1, 1e-6);
    const std::vector<DngFileStruct::HSBModify> half(4, {0, 1, 0.5f});
    EXPECT_EQ(pixelAfter(half, 0.6f, 0.6f, 0.6f), (std::vector<double>(3, double(0.3f))));
    // A shift of more than a full turn either way, however large, and one that is not a number
    // leave the pixel; one turn and a little more still turns it.
    for (float shift : {800.0f, -800.0f, 1e12f, -1e12f, 3e38f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
        const std::vector<DngFileStruct::HSBModify> wild(4, {shift, 1, 1});
        EXPECT_EQ(pixelAfter(wild, 0.8f, 0.1f, 0.1f), (std::vector<double>{double(0.8f), double(0.1f), double(0.1f)}))
            << shift;
    }
    const std::vector<double> again = pixelAfter(std::vector<DngFileStruct::HSBModify>(4, {480, 1, 1}), 0.8f, 0.1f, 0.1f);
    EXPECT_NEAR(again[1], 0.8, 1e-6);
    // A value far beyond the table's last value division stays in its last interval.
    const uint32_t withValues[3] = {2, 2, 2};
    for (float v : {3.0f, 1e12f, 3e38f}) {
        const std::vector<double> out = pixelAfter(std::vector<DngFileStruct::HSBModify>(8, {0, 1, 0.5f}), v, v, v,
                                                   withValues);
        for (double c : out) EXPECT_TRUE(c >= 0 && c <= 1) << v << " gives " << c;
        if (v == 3.0f) {
            EXPECT_EQ(out, (std::vector<double>(3, 1.0)));
        }
    }
    // Divisions that do not index the table leave the pixel.
    const uint32_t bad[3] = {2, 1, 1};
    EXPECT_EQ(pixelAfter(half, 0.6f, 0.6f, 0.6f, bad), (std::vector<double>(3, double(0.6f))));
    const uint32_t wrongSize[3] = {3, 2, 1};
    EXPECT_EQ(pixelAfter(half, 0.6f, 0.6f, 0.6f, wrongSize), (std::vector<double>(3, double(0.6f))));
}

}  // namespace DngDevelopTestLocal

namespace DngDevelopTestLocal {

TEST(DngColour, TemperaturesStayInSixteenBits)
{
    DngWriter::File f;
    f.raw.width = f.raw.height = 24;
    f.raw.samples.assign(24 * 24, 1000);
    DngWriter::SetCamera(f);
    f.ifd0.remove(50728);
    // A white beyond the bluest isotemperature line: its temperature exceeds 65535 K.
    f.ifd0.rationals(50729, {0.235, 0.215}, true);
    QByteArray bytes = DngWriter::Write(f);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    DngFileStruct d(&buffer);
    ASSERT_TRUE(d.ReadMetaData(PContainerNode()));
    d.PreTransform();
    RawTemperature t;
    t.Set_xy_coord({0.235, 0.215});
    EXPECT_EQ(d.ColorTempAsShot, t.Temperature > 65535 ? 65535 : uint16_t(std::lround(t.Temperature)));
}

}  // namespace DngDevelopTestLocal

namespace DngDevelopTestLocal {

// ---- the per-sample opcodes, tile by tile ------------------------------------------------------

// The whole-area computation the readers once made: the area of one channel read into doubles at
// once, changed, and written back (16-bit truncated into 0..65535, float rounded).
struct WholeArea {
    int W, H, type;
    std::vector<double> v;  // one channel, row by row
    void storeInto(std::vector<double>& out, int left, int top, int right, int bottom) const
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const double r = v[size_t(y) * W + x];
                double& o = out[size_t(y) * W + x];
                if (type == -2) {
                    o = r >= 65535.0 ? 65535 : r > 0 ? double(uint16_t(r)) : 0;
                } else {
                    o = float(r);
                }
            }
    }
};

double gainReference(const std::vector<float>& gains, uint32_t pv, uint32_t ph, double sv, double sh, double rowRel,
                     double colRel)
{
    auto coordinate = [](double rel, double spacing, uint32_t points, uint32_t& i0, double& f) {
        double pos = spacing > 0 ? rel / spacing : 0.0;
        if (!(pos > 0)) pos = 0;
        const double last = double(points - 1);
        if (pos >= last) pos = last;
        i0 = uint32_t(pos);
        if (i0 >= points - 1) i0 = points >= 2 ? points - 2 : 0;
        f = points >= 2 ? pos - i0 : 0.0;
    };
    uint32_t r0, c0;
    double fr, fc;
    coordinate(rowRel, sv, pv, r0, fr);
    coordinate(colRel, sh, ph, c0, fc);
    const uint32_t r1 = std::min(r0 + 1, pv - 1), c1 = std::min(c0 + 1, ph - 1);
    auto g = [&](uint32_t r, uint32_t c) { return double(gains[size_t(r) * ph + c]); };
    const double top = g(r0, c0) * (1 - fc) + g(r0, c1) * fc;
    const double bottom = g(r1, c0) * (1 - fc) + g(r1, c1) * fc;
    return top * (1 - fr) + bottom * fr;
}

// MapPolynomial, GainMap and FixVignetteRadial work one tile at a time in place: every sample
// comes out bit for bit as the whole-area computation gives it, at the tile-border sizes, for
// 16-bit and float planes, over the whole plane and over an area that starts inside a tile.
TEST(DngOpcodes, PerSampleOpcodesGiveTheWholeAreaResultsTileByTile)
{
    Bare b;
    const std::vector<double> poly = {0.01, 1.2, -0.3, 0.05};
    const std::vector<float> gains = {1.0f, 1.5f, 0.75f, 2.0f, 1.25f, 0.5f, 1.1f, 0.9f, 1.3f, 1.7f, 0.6f, 1.05f};
    const uint32_t pv = 3, ph = 4;
    const double sv = 0.5, sh = 1.0 / 3.0;
    const double K[5] = {0.1, -0.05, 0.02, 0.0, 0.001};
    for (const auto& [W, H] : std::vector<std::pair<int, int>>{{1, 1}, {63, 63}, {64, 64}, {65, 65}, {1, 70}, {130, 67}}) {
        for (int type : {-2, -3}) {
            for (bool inner : {false, true}) {
                const int top = inner ? std::min(3, H - 1) : 0, left = inner ? std::min(61, W - 1) : 0;
                const uint32_t pitch = inner ? 2 : 1;
                const std::string where = std::to_string(W) + "x" + std::to_string(H) + " type " + std::to_string(type) +
                                          (inner ? " inner" : " whole");
                auto source = [type](int x, int y, int c) {
                    return type == -2 ? double((x * 37 + y * 1013 + c * 7) % 65536) : double((x * 37 + y * 101 + c) % 1000) / 900.0;
                };
                for (int kind = 0; kind < 3; ++kind) {
                    DngWriter::Opcodes o;
                    if (kind == 0) {
                        polynomial(o, {uint32_t(top), uint32_t(left), uint32_t(H), uint32_t(W)}, 0, 3, pitch, pitch, poly);
                    } else if (kind == 1) {
                        o.begin(9);
                        for (uint32_t v : {uint32_t(top), uint32_t(left), uint32_t(H), uint32_t(W)}) o.u32(v);
                        for (uint32_t v : {0u, 3u, pitch, pitch, pv, ph}) o.u32(v);
                        for (double v : {sv, sh, 0.0, 0.0}) o.f64(v);
                        o.u32(1);
                        for (float g : gains) o.f32(g);
                    } else {
                        o.begin(3);
                        for (double k : K) o.f64(k);
                        o.f64(0.4);
                        o.f64(0.6);
                    }
                    OpcodeList list = b.dng->CreateOpcodeList(o.bytes());
                    ASSERT_EQ(list.size(), 1u) << kind;
                    DS::PixelPlane p = planeOf(W, H, type, 3, source);
                    list.front().Data->Apply(p, 65535);
                    for (int c = 0; c < 3; ++c) {
                        WholeArea a{W, H, type, {}};
                        for (int y = 0; y < H; ++y)
                            for (int x = 0; x < W; ++x) a.v.push_back(type == -2 ? source(x, y, c) : double(float(source(x, y, c))));
                        std::vector<double> expected = a.v;
                        const double scale = type == -3 ? 1.0 : 65535.0;
                        const double cx = 0.4 * (W - 1), cy = 0.6 * (H - 1);
                        double m = 0;
                        for (double x : {0.0, double(W - 1)})
                            for (double y : {0.0, double(H - 1)}) m = std::max(m, std::hypot(x - cx, y - cy));
                        if (!(m > 0)) m = 1;
                        const int l = kind == 2 ? 0 : left, t = kind == 2 ? 0 : top;
                        for (int y = t; y < H; ++y)
                            for (int x = l; x < W; ++x) {
                                double& v = a.v[size_t(y) * W + x];
                                if (kind == 0) {
                                    if (uint32_t(y) % pitch || uint32_t(x) % pitch) continue;
                                    const double u = v / scale;
                                    double y0 = poly[0], q = 1;
                                    for (size_t k = 1; k < poly.size(); ++k) {
                                        q *= u;
                                        y0 += poly[k] * q;
                                    }
                                    v = y0 * scale;
                                    // Mapped float samples are limited to 1; the others keep theirs.
                                    if (type == -3 && float(v) > 1.0f) v = 1.0;
                                } else if (kind == 1) {
                                    if (uint32_t(y - top) % pitch || uint32_t(x - left) % pitch) continue;
                                    v *= gainReference(gains, pv, ph, sv, sh, double(y) / H, double(x) / W);
                                } else {
                                    const double dx = (x - cx) / m, dy = (y - cy) / m;
                                    const double r2 = dx * dx + dy * dy;
                                    double g = 1, q = 1;
                                    for (double k : K) {
                                        q *= r2;
                                        g += k * q;
                                    }
                                    v *= g;
                                }
                            }
                        a.storeInto(expected, l, t, W, H);
                        const std::vector<double> got = values(p, DS::Red + c);
                        ASSERT_EQ(got.size(), expected.size());
                        size_t wrong = 0;
                        for (size_t i = 0; i < got.size(); ++i)
                            if (std::memcmp(&got[i], &expected[i], sizeof(double)) != 0) ++wrong;
                        EXPECT_EQ(wrong, 0u) << where << " kind " << kind << " channel " << c;
                    }
                }
            }
        }
    }
}

}  // namespace DngDevelopTestLocal

namespace DngDevelopTestLocal {

// ---- the bad-pixel opcodes, tile by tile -------------------------------------------------------

// The whole-plane repair the reader once made: every colour channel read into doubles at once,
// each bad site the mean of its good neighbours of its colour, every channel written back.
void wholePlaneRepair(std::vector<std::vector<double>>& channels, int W, int H, int type, bool mosaic,
                      const std::vector<char>& bad)
{
    auto colourAt = [&](int x, int y) { return (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2); };
    static const int near1[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    static const int diag[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    static const int far2[4][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
    auto isBad = [&](int x, int y) { return bad[size_t(y) * W + x] != 0; };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!isBad(x, y)) continue;
            for (size_t k = 0; k < channels.size(); ++k) {
                if (mosaic && int(k) != colourAt(x, y)) continue;
                double sum = 0;
                int count = 0;
                auto take = [&](const int (*offsets)[2]) {
                    for (int i = 0; i < 4; ++i) {
                        const int nx = x + offsets[i][0], ny = y + offsets[i][1];
                        if (nx < 0 || ny < 0 || nx >= W || ny >= H || isBad(nx, ny)) continue;
                        if (mosaic && colourAt(nx, ny) != colourAt(x, y)) continue;
                        sum += channels[k][size_t(ny) * W + nx];
                        ++count;
                    }
                };
                if (!mosaic) {
                    take(near1);
                } else {
                    take(diag);
                    take(far2);
                }
                if (count) channels[k][size_t(y) * W + x] = sum / count;
            }
        }
    WholeArea store{W, H, type, {}};
    for (std::vector<double>& c : channels) {
        store.v = c;
        store.storeInto(c, 0, 0, W, H);
    }
}

// FixBadPixelsConstant and FixBadPixelsList repair one tile at a time in place: every sample comes
// out bit for bit as the whole-plane repair gives it, with bad sites at the image corners, on both
// sides of tile borders (neighbours two pixels across a border, runs of bad sites that leave a
// site without a good neighbour) and scattered, for mosaic and non-mosaic, 16-bit and float planes
// at the tile-border sizes.
TEST(DngOpcodes, BadPixelRepairGivesTheWholePlaneResultsTileByTile)
{
    Bare b;
    for (const auto& size :
         std::vector<std::pair<int, int>>{{1, 1}, {63, 63}, {64, 64}, {65, 65}, {1, 70}, {70, 1}, {130, 67}}) {
        const int W = size.first, H = size.second;
        // The bad sites: corners, the columns and rows next to the tile border, a block around the
        // tile corner and a scattering.
        std::vector<char> bad(size_t(W) * H, 0);
        std::vector<std::pair<int, int>> points;
        std::vector<std::vector<uint32_t>> rects;  // top, left, bottom, right
        auto mark = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= W || y >= H) return;
            if (!bad[size_t(y) * W + x]) points.emplace_back(x, y);
            bad[size_t(y) * W + x] = 1;
        };
        for (int x : {0, W - 1})
            for (int y : {0, H - 1}) mark(x, y);
        for (int t : {62, 63, 64, 65, 66}) {
            mark(t, 10 % std::max(H, 1));
            mark(t, 30 % std::max(H, 1));
            mark(20 % std::max(W, 1), t);
            mark(t, t);
        }
        std::mt19937 rng(uint32_t(W * 1000 + H));
        std::uniform_int_distribution<int> rx(0, W - 1), ry(0, H - 1);
        for (int i = 0; i < W * H / 30; ++i) mark(rx(rng), ry(rng));
        const std::vector<std::pair<int, int>> scattered = points;
        // Rectangles for the list: one over the tile corner, one past the image's edge.
        rects.push_back({61, 61, 68, 67});
        rects.push_back({uint32_t(std::max(H - 2, 0)), uint32_t(std::max(W - 3, 0)), uint32_t(H + 5), uint32_t(W + 5)});
        for (const std::vector<uint32_t>& r : rects)
            for (uint32_t y = r[0]; y < r[2]; ++y)
                for (uint32_t x = r[1]; x < r[3]; ++x) mark(int(x), int(y));
        for (int type : {-2, -3})
            for (bool mosaic : {true, false})
                for (bool list : {false, true}) {
                    const std::string where = std::to_string(W) + "x" + std::to_string(H) + " type " + std::to_string(type) +
                                              (mosaic ? " mosaic" : " plain") + (list ? " list" : " constant");
                    b.dng->PhotometricInterpretation = mosaic ? 32803 : 34892;
                    auto site = [](int x, int y) { return (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2); };
                    // Good samples are never 0; the constant marks its sites with 0 (float: 0 / white).
                    auto source = [&](int x, int y, int c) {
                        if (mosaic && c != site(x, y)) return 0.0;
                        const bool isBad = bad[size_t(y) * W + x] != 0;
                        if (isBad && !list) return 0.0;
                        if (isBad) return type == -2 ? 60000.0 : 0.75;
                        return type == -2 ? double(1 + (x * 37 + y * 1013 + c * 7) % 65000)
                                          : double(float(double(1 + (x * 37 + y * 101 + c) % 1000) / 1001.0));
                    };
                    DngWriter::Opcodes o;
                    if (list) {
                        o.begin(5);
                        o.u32(0);
                        o.u32(uint32_t(scattered.size()));
                        o.u32(uint32_t(rects.size()));
                        for (const auto& [x, y] : scattered) {
                            o.u32(uint32_t(y));
                            o.u32(uint32_t(x));
                        }
                        for (const std::vector<uint32_t>& r : rects)
                            for (uint32_t v : r) o.u32(v);
                    } else {
                        o.begin(4);
                        o.u32(0);
                        o.u32(0);
                    }
                    OpcodeList opcodes = b.dng->CreateOpcodeList(o.bytes());
                    ASSERT_EQ(opcodes.size(), 1u) << where;
                    DS::PixelPlane p = planeOf(W, H, type, 3, source);
                    opcodes.front().Data->Apply(p, 65535);
                    std::vector<std::vector<double>> expected(3);
                    for (int c = 0; c < 3; ++c)
                        for (int y = 0; y < H; ++y)
                            for (int x = 0; x < W; ++x) expected[size_t(c)].push_back(source(x, y, c));
                    // The constant finds its sites in the data: in a plain plane by the first channel.
                    std::vector<char> sites(size_t(W) * H, 0);
                    for (int y = 0; y < H; ++y)
                        for (int x = 0; x < W; ++x)
                            sites[size_t(y) * W + x] =
                                list ? bad[size_t(y) * W + x]
                                     : char(expected[size_t(mosaic ? site(x, y) : 0)][size_t(y) * W + x] == 0.0);
                    wholePlaneRepair(expected, W, H, type, mosaic, sites);
                    for (int c = 0; c < 3; ++c) {
                        const std::vector<double> got = values(p, DS::Red + c);
                        ASSERT_EQ(got.size(), expected[size_t(c)].size());
                        size_t wrong = 0;
                        for (size_t i = 0; i < got.size(); ++i)
                            if (std::memcmp(&got[i], &expected[size_t(c)][i], sizeof(double)) != 0) ++wrong;
                        EXPECT_EQ(wrong, 0u) << where << " channel " << c;
                    }
                }
    }
}


// Rectangles of a bad-pixel list are marked in one sweep over the image: thousands of rectangles
// over the whole image (and overlapping, repeated, cut by the image's edge) cost about the image,
// counted in samples visited, and mark exactly the sites the same list given as points marks.
TEST(DngOpcodes, BadPixelRectanglesCostTheImageNotTheList)
{
    Bare b;
    for (const auto& size : std::vector<std::pair<int, int>>{{1, 1}, {63, 64}, {65, 63}, {130, 97}}) {
        const int W = size.first, H = size.second;
        std::vector<std::vector<uint32_t>> rects;  // top, left, bottom, right
        for (int i = 0; i < 4000; ++i) rects.push_back({0, 0, uint32_t(H), uint32_t(W)});
        std::mt19937 rng(uint32_t(W * 7 + H));
        std::uniform_int_distribution<int> rx(0, W + 3), ry(0, H + 3);
        std::vector<std::vector<uint32_t>> small;
        for (int i = 0; i < 40; ++i) {
            int l = rx(rng), r = rx(rng), t = ry(rng), d = ry(rng);
            if (l > r) std::swap(l, r);
            if (t > d) std::swap(t, d);
            small.push_back({uint32_t(t), uint32_t(l), uint32_t(d), uint32_t(r)});
        }
        small.push_back({uint32_t(H + 5), 0, uint32_t(H + 9), uint32_t(W)});  // wholly outside
        auto listOf = [&](const std::vector<std::vector<uint32_t>>& rs, const std::vector<std::pair<int, int>>& pts) {
            DngWriter::Opcodes o;
            o.begin(5);
            o.u32(0);
            o.u32(uint32_t(pts.size()));
            o.u32(uint32_t(rs.size()));
            for (const auto& [x, y] : pts) {
                o.u32(uint32_t(y));
                o.u32(uint32_t(x));
            }
            for (const std::vector<uint32_t>& r : rs)
                for (uint32_t v : r) o.u32(v);
            return b.dng->CreateOpcodeList(o.bytes());
        };
        auto source = [&](int x, int y, int c) { return double(1 + (x * 37 + y * 1013 + c * 7) % 65000); };
        // Thousands of whole-image rectangles.
        {
            OpcodeList list = listOf(rects, {});
            ASSERT_EQ(list.size(), 1u);
            DS::PixelPlane p = planeOf(W, H, -2, 3, source);
            list.front().Data->Apply(p, 65535);
            const uint64_t area = uint64_t(W) * uint64_t(H);
            EXPECT_LE(list.front().Data->Work, 2 * rects.size() + 4 * area + 3 * area) << W << "x" << H;
            EXPECT_LE(list.front().Data->Work, list.front().Data->Cost(p)) << W << "x" << H;
        }
        // Small overlapping rectangles against the same sites as points.
        std::vector<std::pair<int, int>> points;
        std::vector<char> seen(size_t(W) * H, 0);
        for (const std::vector<uint32_t>& r : small)
            for (uint32_t y = r[0]; y < r[2] && y < uint32_t(H); ++y)
                for (uint32_t x = r[1]; x < r[3] && x < uint32_t(W); ++x)
                    if (!seen[size_t(y) * W + x]++) points.emplace_back(int(x), int(y));
        for (bool mosaic : {true, false}) {
            b.dng->PhotometricInterpretation = mosaic ? 32803 : 34892;
            OpcodeList byRects = listOf(small, {}), byPoints = listOf({}, points);
            ASSERT_EQ(byRects.size(), 1u);
            ASSERT_EQ(byPoints.size(), 1u);
            DS::PixelPlane a = planeOf(W, H, -2, 3, source), c = planeOf(W, H, -2, 3, source);
            byRects.front().Data->Apply(a, 65535);
            byPoints.front().Data->Apply(c, 65535);
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_EQ(values(a, DS::Red + ch), values(c, DS::Red + ch)) << W << "x" << H << " channel " << ch;
        }
    }
}

// An opcode list's work is bounded by the plane: a list repeating a whole-image opcode beyond any
// real file's count is refused before anything runs; a real list's length is applied.
TEST(DngOpcodes, ListsRepeatingWholeImageOpcodesAreRefused)
{
    Bare b;
    for (const auto& [count, refused] : std::vector<std::pair<int, bool>>{{8, false}, {64, false}, {65, true}, {4000, true}}) {
        DngWriter::Opcodes o;
        for (int i = 0; i < count; ++i) {
            o.begin(3);  // FixVignetteRadial, k0 = 0: leaves every sample as it is
            for (int k = 0; k < 5; ++k) o.f64(0.0);
            o.f64(0.5);
            o.f64(0.5);
        }
        OpcodeList list = b.dng->CreateOpcodeList(o.bytes());
        ASSERT_EQ(list.size(), size_t(count));
        DS::PixelPlane p = planeOf(100, 80, -3, 3, [](int, int, int) { return 0.25; });
        bool threw = false;
        try {
            b.dng->ApplyOpcodes(list, p);
        } catch (const FileFormatError& e) {
            threw = true;
            EXPECT_EQ(e.Message(), "Damaged file!");
        }
        EXPECT_EQ(threw, refused) << count;
        uint64_t work = 0;
        for (const Opcode& op : list) work += op.Data->Work;
        EXPECT_EQ(work, refused ? 0u : uint64_t(count) * 100 * 80 * 3) << count;
    }
}

}  // namespace DngDevelopTestLocal
