// The demosaics' rule for planes too small for their row pipelines: every missing colour is the
// mean of that colour's samples in the smallest square neighbourhood that holds one, the pixel's
// own sample when the plane has none. Checked against a plain search of the whole plane, and on
// planes long enough that a search of the whole plane per pixel would never end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "camera/CameraSensor.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
using namespace Nemro::Document::FileFormat;

namespace DemosaicSmallPlanesTestLocal {

using Code = std::function<int(int, int)>;

QByteArray rows(const char* text)
{
    QByteArray b;
    for (const char* c = text; *c; ++c) b.append(char(*c == 'R' ? 0 : *c == 'G' ? 1 : 2));
    return b;
}

// One sample a pixel in the channel of its colour, the other channels 0.
PixelPlane mosaic(int w, int h, const Code& code, std::vector<float>& samples)
{
    std::mt19937 rng(unsigned(w * 131 + h));
    std::uniform_real_distribution<float> u(0.05f, 0.95f);
    samples.assign(size_t(w) * size_t(h) * 3, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) samples[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(code(x, y))] = u(rng);
    PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(w, h));
    setData(plane, Detail::RectT<int>(0, 0, w, h), samples.data(), unsigned(w) * 12u,
            PixelFormat(ChannelSet{Red, Green, Blue}, -3));
    return plane;
}

std::vector<float> pixels(const PixelPlane& plane)
{
    std::vector<float> v(size_t(plane.width()) * size_t(plane.height()) * 3);
    getData(plane, Detail::RectT<int>(0, 0, plane.width(), plane.height()), v.data(), unsigned(plane.width()) * 12u,
            PixelFormat(ChannelSet{Red, Green, Blue}, -3));
    return v;
}

// The rule searched over every radius up to the plane's size (sums in double).
std::vector<float> reference(int w, int h, const Code& code, const std::vector<float>& in)
{
    std::vector<float> out = in;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int own = code(x, y);
            for (int k = 0; k < 3; ++k) {
                if (k == own) continue;
                float value = in[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(own)];
                for (int r = 1; r <= std::max(w, h); ++r) {
                    double sum = 0;
                    int n = 0;
                    for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy)
                        for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx)
                            if (code(xx, yy) == k) {
                                sum += in[(size_t(yy) * size_t(w) + size_t(xx)) * 3 + size_t(k)];
                                ++n;
                            }
                    if (n) {
                        value = float(sum / n);
                        break;
                    }
                }
                out[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(k)] = value;
            }
        }
    return out;
}

Code sixBySix(const QByteArray& p)
{
    return [p](int x, int y) { return std::min<int>(p[(y % 6) * 6 + x % 6], 2); };
}

Code bayer(const QByteArray& p)
{
    return [p](int x, int y) { return std::min<int>(p[(y & 7) * 2 + (x & 1)], 2); };
}

const char* kXTrans = "GGRGGB" "GGBGGR" "BRGRBG" "GGBGGR" "GGRGGB" "RBGBRG";
// Blue only in the sixth row and the sixth column respectively: planes of five rows (columns)
// hold none.
const char* kBlueInRowSix = "GGRGGR" "GGRGGR" "RRGRRG" "GGRGGR" "GGRGGR" "RBGBRG";
const char* kBlueInColumnSix = "GGGGGB" "GGRRGB" "RRGGRB" "GGRRGG" "GGRGGG" "RRGRRG";

TEST(DemosaicSmallPlanes, SixBySixEqualsTheSearchOfTheWholePlane)
{
    for (const char* text : {kXTrans, kBlueInRowSix, kBlueInColumnSix, "GGRGGRGGRGGRRRGRRGGGRGGRGGRGGRRRGRRG"}) {
        const QByteArray p = rows(text);
        const Code code = sixBySix(p);
        for (int a : {1, 2, 3, 4, 5})
            for (int b : {1, 2, 5, 6, 7, 12, 13, 63, 64, 65, 130})
                for (bool across : {true, false}) {
                    const int w = across ? b : a, h = across ? a : b;
                    std::vector<float> in;
                    PixelPlane plane = mosaic(w, h, code, in);
                    CameraSensor::FujiDeMosaic6x6(plane, p, nullptr);
                    ASSERT_EQ(pixels(plane), reference(w, h, code, in)) << text << " " << w << "x" << h;
                }
    }
}

TEST(DemosaicSmallPlanes, BayerEqualsTheSearchOfTheWholePlane)
{
    // The layout's 2 x 8 bytes: a plain RGGB mosaic, and one whose first column holds no blue
    // (and whose second holds no red) and whose rows change colours only every fourth row.
    const QByteArray plain = rows("RGGBRGGBRGGBRGGB");
    const QByteArray odd = rows("RGRGRGGBGBRGGBGB");
    for (const QByteArray& p : {plain, odd}) {
        const Code code = bayer(p);
        for (int n : {1, 2, 3, 7, 8, 9, 15, 16, 17, 63, 64, 65, 130})
            for (bool across : {true, false}) {
                const int w = across ? n : 1, h = across ? 1 : n;
                std::vector<float> in;
                PixelPlane plane = mosaic(w, h, code, in);
                CameraSensor::DeMosaic(plane, p, nullptr);
                ASSERT_EQ(pixels(plane), reference(w, h, code, in)) << w << "x" << h;
            }
    }
}

// SuperCCD (4 x 4) and EXR (column pairs, 8 rows) planes under six rows or four columns take
// the same rule, at the tile-border lengths and beyond.
TEST(DemosaicSmallPlanes, SuperCcdAndExrEqualTheSearchOfTheWholePlane)
{
    const char superCcd[16] = {1, 0, 1, 2, 1, 2, 1, 0, 1, 0, 1, 2, 1, 2, 1, 0};
    const QByteArray s(superCcd, 16);
    QByteArray e;
    for (int r = 0; r < 8; ++r) {
        e.append(char(r % 2 == 0 ? 1 : 2));
        e.append(char(r % 2 == 0 ? 0 : 1));
    }
    const Code superCode = [s](int x, int y) { return int(s[(y % 4) * 4 + x % 4]); };
    const Code exrCode = [e](int x, int y) { return int(e[(y & 7) * 2 + ((x >> 1) & 1)]); };
    for (bool exr : {false, true})
        for (int a : {1, 2, 3, 5})
            for (int b : {1, 2, 3, 4, 5, 6, 7, 63, 64, 65, 130})
                for (bool across : {true, false}) {
                    const int w = across ? b : a, h = across ? a : b;
                    if (h >= 6 && w >= 4) continue;
                    const Code& code = exr ? exrCode : superCode;
                    std::vector<float> in;
                    PixelPlane plane = mosaic(w, h, code, in);
                    if (exr)
                        CameraSensor::FujiDeMosaicEXR(plane, e, nullptr);
                    else
                        CameraSensor::FujiDeMosaic(plane, s, nullptr);
                    ASSERT_EQ(pixels(plane), reference(w, h, code, in)) << (exr ? "EXR " : "SuperCCD ") << w << "x" << h;
                }
}

// Planes far too long for a search of the whole plane per pixel and colour: a colour the plane
// lacks takes the pixel's own sample, the others their neighbours' mean, as on a short plane.
TEST(DemosaicSmallPlanes, LongPlanesWithoutAColourFinish)
{
    {
        const QByteArray p = rows(kBlueInRowSix);
        const Code code = sixBySix(p);
        std::vector<float> in;
        PixelPlane plane = mosaic(200000, 5, code, in);
        CameraSensor::FujiDeMosaic6x6(plane, p, nullptr);
        const auto out = pixels(plane);
        // The first 40 columns as a plane of their own (no pixel there reaches further).
        std::vector<float> head;
        for (int y = 0; y < 5; ++y)
            head.insert(head.end(), in.begin() + std::ptrdiff_t(size_t(y) * 200000 * 3),
                        in.begin() + std::ptrdiff_t(size_t(y) * 200000 * 3 + 40 * 3));
        const auto want = reference(40, 5, code, head);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 34; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(out[(size_t(y) * 200000 + size_t(x)) * 3 + size_t(k)], want[(size_t(y) * 40 + size_t(x)) * 3 + size_t(k)]);
        for (size_t i = 0; i < out.size(); i += 3) ASSERT_EQ(out[i + 2], out[i + size_t(code(int(i / 3 % 200000), int(i / 3 / 200000)))]);
    }
    {
        const QByteArray p = rows("RGRGRGGBGBRGGBGB");
        const Code code = bayer(p);
        std::vector<float> in;
        PixelPlane plane = mosaic(1, 300000, code, in);
        CameraSensor::DeMosaic(plane, p, nullptr);
        const auto out = pixels(plane);
        const std::vector<float> head(in.begin(), in.begin() + 40 * 3);
        const auto want = reference(1, 40, code, head);
        for (size_t i = 0; i < 32 * 3; ++i) ASSERT_EQ(out[i], want[i]) << i;
        // Column 0 holds no blue: every pixel's blue is its own sample.
        for (size_t i = 0; i < out.size(); i += 3) ASSERT_EQ(out[i + 2], out[i + size_t(code(0, int(i / 3)))]);
    }
    {
        // Green, cyan, magenta and yellow: one column holds two of the four colours.
        QByteArray p;
        for (int r = 0; r < 8; ++r) {
            p.append(char(r % 2 ? 2 : 0));
            p.append(char(r % 2 ? 3 : 1));
        }
        for (bool across : {true, false}) {
            const int w = across ? 300000 : 1, h = across ? 1 : 300000;
            const PixelFormat gcmy(ChannelSet{Green, Cyan, Magenta, Yellow}, -3);
            std::vector<float> flat(size_t(w) * size_t(h) * 4, 0.4f);
            PixelPlane plane(ChannelSet{Green, Cyan, Magenta, Yellow}, -3, Detail::SizeT<int>(w, h));
            setData(plane, Detail::RectT<int>(0, 0, w, h), flat.data(), unsigned(w) * 16u, gcmy);
            CameraSensor::GCMYDeMosaic(plane, p, nullptr);
            // A flat mosaic gives every pixel the colour of a flat plane's pixel.
            PixelPlane square(ChannelSet{Green, Cyan, Magenta, Yellow}, -3, Detail::SizeT<int>(8, 8));
            std::vector<float> flat8(8 * 8 * 4, 0.4f);
            setData(square, Detail::RectT<int>(0, 0, 8, 8), flat8.data(), 8 * 16u, gcmy);
            CameraSensor::GCMYDeMosaic(square, p, nullptr);
            const auto want = pixels(square), got = pixels(plane);
            for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[(4 * 8 + 4) * 3 + i % 3], 1e-6) << i;
        }
    }
}

}  // namespace DemosaicSmallPlanesTestLocal
