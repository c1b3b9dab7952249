// Camera colour of a DNG development: the scene white, white-balance factors, the camera-to-PCS
// matrix, the temperatures, the hue/saturation table blended for the scene temperature, and the
// conversion of the developed plane to RGB through the hue/saturation map and the look table.
#include <algorithm>
#include <cmath>
#include <optional>

#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/CheckedProduct.h"
#include "formats/dng/DngFileStruct.h"

namespace Nemro::Document::FileFormat {

void DngFileStruct::PreTransform()
{
    if (NoColorMatrix) {
        // One colour plane against a three-row unit matrix: a neutral of one value has no
        // chromaticity, so the development takes the default white and no automatic estimate.
        const std::vector<double> asShot = std::move(AsShotNeutral), automatic = std::move(AutoNeutral);
        AsShotNeutral.clear();
        AutoNeutral.clear();
        CameraSensor::PreTransform();
        AsShotNeutral = asShot;
        AutoNeutral = automatic;
        for (float& w : WhiteBalance) w = 1.0f;
    } else {
        CameraSensor::PreTransform();
    }
    HueSatMap.clear();
    const size_t n1 = ProfileHueSatMapData1.size(), n2 = ProfileHueSatMapData2.size();
    if (n1 == 0) return;
    const double t1 = Temperature1, t2 = Temperature2;
    if (n1 > n2 || t1 == t2 || t1 <= 0 || t2 <= 0) {
        HueSatMap = ProfileHueSatMapData1;
        return;
    }
    // The scene white of the development above: a monochrome file's is the default white.
    Chromaticity white = AsShotWhiteXY;
    if (!NoColorMatrix && !AsShotNeutral.empty()) white = NeutralToXY(AsShotNeutral);
    RawTemperature scene;
    scene.Set_xy_coord(white);
    const double T = scene.Temperature;
    const double lo = std::min(t1, t2), hi = std::max(t1, t2);
    double w = T <= lo ? 1.0 : T >= hi ? 0.0 : (1.0 / T - 1.0 / hi) / (1.0 / lo - 1.0 / hi);
    if (t1 > t2) w = 1.0 - w;
    HueSatMap.resize(n1);
    for (size_t i = 0; i < n1; ++i) {
        const HSBModify& a = ProfileHueSatMapData1[i];
        const HSBModify& b = ProfileHueSatMapData2[i];
        HueSatMap[i] = {float(a.hueShift * w + b.hueShift * (1 - w)),
                        float(a.saturationScale * w + b.saturationScale * (1 - w)),
                        float(a.valueScale * w + b.valueScale * (1 - w))};
    }
}

void DngFileStruct::ApplyHueSatMap(DataStorage::PixelPlane& plane, const uint32_t dims[3],
                                   const std::vector<HSBModify>& table)
{
    ProcessingHueSatMap(plane, dims[0], dims[1], dims[2], table).process();
}

ProcessingHueSatMap::ProcessingHueSatMap(DataStorage::PixelPlane& plane, unsigned hueDivisions,
                                         unsigned saturationDivisions, unsigned valueDivisions,
                                         const std::vector<DngFileStruct::HSBModify>& table)
    : m_plane(plane), m_table(table), m_hueDivisions(hueDivisions), m_saturationDivisions(saturationDivisions),
      m_valueDivisions(valueDivisions), m_hueScale(hueDivisions >= 2 ? float(hueDivisions) * 0.16666667f : 0.0f),
      m_saturationScale(float(saturationDivisions - 1)), m_valueScale(float(valueDivisions - 1)),
      m_hueStep(saturationDivisions), m_valueStep(size_t(hueDivisions) * saturationDivisions)
{
}

// Forced inline, with its lookups: out of line the row loop of process runs measurably slower.
__attribute__((always_inline)) inline void ProcessingHueSatMap::mapPixel(float* px) const
{
    const uint32_t H = m_hueDivisions, S = m_saturationDivisions, V = m_valueDivisions;
    const float hueScale = m_hueScale, satScale = m_saturationScale, valScale = m_valueScale;
    const size_t hueStep = m_hueStep, valStep = m_valueStep;
    const std::vector<DngFileStruct::HSBModify>& table = m_table;
    float r = px[0] > 0 ? px[0] : 0, g = px[1] > 0 ? px[1] : 0, b = px[2] > 0 ? px[2] : 0;
    // Non-finite samples have no place in the table; they are left as they are.
    if (!std::isfinite(r) || !std::isfinite(g) || !std::isfinite(b)) return;
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    float h = 0, s = 0;
    if (d > 0) {
        if (mx == r) {
            h = (g - b) / d;
            if (h < 0) h += 6;
        } else if (mx == g) {
            h = (b - r) / d + 2;
        } else {
            h = (r - g) / d + 4;
        }
        s = d / mx;
    }
    const float v = mx;
    const float hs = hueScale * h, ss = satScale * s;
    const int h0 = int(hs);
    const int hi = std::min(h0, int(H) - 1);
    const int hn = h0 < int(H) - 1 ? h0 + 1 : 0;
    const float hf = hs - float(hi);
    const int si = std::min(int(ss), int(S) - 2);
    const float sf = ss - float(si);
    int vi = 0;
    float vf = 0;
    if (V > 1) {
        const float vs = valScale * v;
        // A value far above 1 (the development does not limit it) takes the last interval
        // without a conversion out of int's range.
        vi = vs < float(V - 2) ? int(vs) : int(V) - 2;
        vf = vs - float(vi);
    }
    float result[3];
    for (int field = 0; field < 3; ++field) {
        auto e = [&](int a, int bb, int c) __attribute__((always_inline)) {
            const DngFileStruct::HSBModify& m = table[size_t(c) * valStep + size_t(a) * hueStep + size_t(bb)];
            return field == 0 ? m.hueShift : field == 1 ? m.saturationScale : m.valueScale;
        };
        auto xh = [&](int bb, int c) __attribute__((always_inline)) {
            return e(hi, bb, c) * (1 - hf) + e(hn, bb, c) * hf;
        };
        auto yv = [&](int bb) __attribute__((always_inline)) {
            return V > 1 ? xh(bb, vi) * (1 - vf) + xh(bb, vi + 1) * vf : xh(bb, 0);
        };
        result[field] = yv(si) * (1 - sf) + yv(si + 1) * sf;
    }
    const float s2 = std::min(1.0f, s * result[1]);
    const float v2 = std::clamp(v * result[2], 0.0f, 1.0f);
    if (s2 > 0) {
        float h2 = h + result[0] * 0.016666668f;
        if (h2 < 0) h2 += 6;
        if (h2 >= 6) h2 -= 6;
        // A shift of more than a full turn, or not a number, is no sector: the pixel
        // keeps its values (the hue is only converted once it lies in 0 to 6).
        const int sector = h2 >= 0 && h2 < 6 ? int(h2) : -1;
        const float f = h2 - float(sector);
        const float p = (1 - s2) * v2, q = (1 - s2 * f) * v2, t = (1 - s2 * (1 - f)) * v2;
        switch (sector) {
        case 0: r = v2, g = t, b = p; break;
        case 1: r = q, g = v2, b = p; break;
        case 2: r = p, g = v2, b = t; break;
        case 3: r = p, g = q, b = v2; break;
        case 4: r = t, g = p, b = v2; break;
        case 5: r = v2, g = p, b = q; break;
        default: break;
        }
    } else {
        r = g = b = v2;
    }
    px[0] = r;
    px[1] = g;
    px[2] = b;
}

void ProcessingHueSatMap::processPoint(float* px) const { mapPixel(px); }

void ProcessingHueSatMap::process()
{
    using namespace DataStorage;
    DataStorage::PixelPlane& plane = m_plane;
    const uint32_t H = m_hueDivisions, S = m_saturationDivisions, V = m_valueDivisions;
    // Tables whose divisions do not index them are not applied.
    const std::optional<uint64_t> entries = CheckedProduct({H, S, V});
    if (H < 1 || S < 2 || V < 1 || !entries || *entries != m_table.size()) return;
    if (!plane.hasChannel(DataStorage::Red) || !plane.hasChannel(DataStorage::Green) || !plane.hasChannel(DataStorage::Blue)) return;
    const PixelFormat fmt({DataStorage::Red, DataStorage::Green, DataStorage::Blue}, -3);
    const int W = plane.width(), Ht = plane.height();
    std::vector<float> row(size_t(W) * 3);
    for (int y = 0; y < Ht; ++y) {
        getData(plane, Detail::RectT<int>(0, y, W, y + 1), row.data(), unsigned(row.size() * 4), fmt);
        for (int x = 0; x < W; ++x) mapPixel(&row[size_t(x) * 3]);
        setData(plane, Detail::RectT<int>(0, y, W, y + 1), row.data(), unsigned(row.size() * 4), fmt);
    }
}

void DngFileStruct::Transform(DataStorage::PixelPlane& plane)
{
    using namespace DataStorage;
    const int n = plane.channelSet(FilterColor).count();
    if (n != 4 && CameraToPCS.width() == 4) {
        MatrixDynamic<double> a(Detail::SizeT<int>(3, 4)), b(Detail::SizeT<int>(3, 3));
        const double A[4][3] = {{1, -0.25, -0.25}, {1, 0.25, -0.25}, {1, 0.25, 0.25}, {1, -0.25, 0.25}};
        const double B[3][3] = {{0.299, 0.587, 0.114}, {-0.16874, -0.33126, 0.5}, {0.5, -0.41869, -0.081313}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) a(r, c) = A[r][c];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) b(r, c) = B[r][c];
        CameraToPCS *= a;
        CameraToPCS *= b;
    }
    if (n == 1) {
        const Channel grey = plane.channelSet(FilterColor).front();
        const int W = plane.width(), H = plane.height();
        PixelPlane rgb(ChannelSet::standardChannels(ColorSpaceRGB, true), -3, Detail::SizeT<int>(W, H));
        const PixelFormat in({int(grey)}, -3);
        const PixelFormat out({DataStorage::Red, DataStorage::Green, DataStorage::Blue}, -3);
        std::vector<float> g(static_cast<size_t>(W)), row(static_cast<size_t>(W) * 3);
        for (int y = 0; y < H; ++y) {
            getData(plane, Detail::RectT<int>(0, y, W, y + 1), g.data(), unsigned(W * 4), in);
            for (int x = 0; x < W; ++x) row[size_t(x) * 3] = row[size_t(x) * 3 + 1] = row[size_t(x) * 3 + 2] = g[size_t(x)];
            setData(rgb, Detail::RectT<int>(0, y, W, y + 1), row.data(), unsigned(row.size() * 4), out);
        }
        // The grey plane's alpha (the load made it opaque) goes with it.
        if (plane.hasChannel(DataStorage::Alpha)) {
            const PixelFormat alpha({DataStorage::Alpha}, -3);
            for (int y = 0; y < H; ++y) {
                getData(plane, Detail::RectT<int>(0, y, W, y + 1), g.data(), unsigned(W * 4), alpha);
                setData(rgb, Detail::RectT<int>(0, y, W, y + 1), g.data(), unsigned(W * 4), alpha);
            }
        }
        plane.swap(rgb);
    } else {
        ConvertToProPhotoRGB(plane, CameraToPCS, nullptr);
        if (!HueSatMap.empty()) ApplyHueSatMap(plane, ProfileHueSatMapDims, HueSatMap);
    }
    if (!ProfileLookTableData.empty()) ApplyHueSatMap(plane, ProfileLookTableDims, ProfileLookTableData);
    ConvertFromProPhotoRGB(plane, nullptr);
}

}  // namespace Nemro::Document::FileFormat
