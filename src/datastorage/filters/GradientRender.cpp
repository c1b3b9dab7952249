// Rendering of a gradient into a pixel plane: a point operation over the tiles of a region,
// one instance per plane sample type P and mask sample type M.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "datastorage/filters/Gradient.h"
#include "datastorage/foundation/Flags.h"
#include "datastorage/foundation/ProgressIsolation.h"
#include "datastorage/pixels/PointProcessing.h"
#include "datastorage/pixels/PositionHolders.h"

namespace Nemro::DataStorage {

namespace {

// A stop's opacity in percent as a sample; a value outside 0..100 (as a file may hold it) is
// taken as the nearest end.
template <typename P>
P opacitySample(int32_t percent)
{
    const int32_t opacity = std::clamp(percent, 0, 100);
    if constexpr (std::is_same_v<P, unsigned char>)
        return P(int64_t(double(opacity) * 0.01 * 255.0));
    else if constexpr (std::is_same_v<P, unsigned short>)
        return P(int64_t(double(opacity) * 0.01 * 65535.0));
    else if constexpr (std::is_same_v<P, float>)
        return float(double(opacity) * 0.01);
    else
        return double(opacity) * 0.01;
}

// A computed value as a sample, always from its single-precision value.
template <typename P>
P toSample(double v)
{
    const float f = float(v);
    if constexpr (std::is_integral_v<P>) {
        constexpr int64_t maxValue = std::is_same_v<P, unsigned char> ? 255 : 65535;
        if (std::isnan(f)) return P(0);
        const float g = std::clamp(f, -1.0e9f, 1.0e9f);
        const int64_t n = g >= 0.0f ? int64_t(g + 0.5f) : int64_t(g - 0.5f);
        return P(std::clamp<int64_t>(n, 0, maxValue));
    } else if constexpr (std::is_same_v<P, float>) {
        const float a = std::fabs(f) + f;
        return ((a + 2.0f) - std::fabs(a - 2.0f)) * 0.25f;
    } else {
        const double d = double(f);
        const double a = std::fabs(d) + d;
        return ((a + 2.0) - std::fabs(a - 2.0)) * 0.25;
    }
}

template <typename M>
bool maskSet(M v)
{
    if constexpr (std::is_floating_point_v<M>)
        return !(v == M(0));
    else
        return v != M(0);
}

// The point operation of one drawing, run by the point-processing drivers: their `process`
// walks the region's rectangles (a progress share each), `processRectImpl` opens a rectangle's
// nested range of tiles (ProgressIsolation) and the walk of this operation's `iterateByTiles`
// goes over the tiles, a progress step and a stop check each.
template <typename P, typename M>
class drawGradientPP : public SimplePointProcessingT<drawGradientPP<P, M>, ProgressIsolation> {
public:
    drawGradientPP(PixelPlane& plane, const GradientData& gradient, const GradientOverlayPoints& placement,
                   const DataChannel* mask, int level);

    // Every tile of `rect`, each pixel inside it where the mask is not zero.
    void iterateByTiles(const RectT<int>& rect);
    // Opens `tile` for writing; false when the mask's tile is zero everywhere (the tile is
    // skipped).
    bool switchTileAndCheck(const PointT<int>& tile);
    void processPoint(unsigned index);

private:
    double parameter(int x, int y) const;
    void findSegments(double t);

    std::vector<GradientPoint> m_stops;
    float m_s = 1.0f;
    GradientOverlayPoints m_placement;
    const DataChannel* m_mask;
    RODataChannelPositionHolder m_maskCursor;
    float m_f = 1.0f;
    int m_cc = 0;
    int m_alpha = -1;
    std::vector<P> m_table;
    bool m_someColorInactive = false;
    bool m_someOpacityInactive = false;
    PointT<double> m_D, m_q;
    double m_length = 0.0;
    double m_theta0 = 0.0;
    int m_c = -1;
    int m_Lc = 0, m_Rc = 1, m_Lo = 0, m_Ro = 1;
    // Per stop, the nearest stop at or left of it with its own colour (opacity), the first stop
    // counting as one, and the nearest at or right of it, the last counting as one: a segment's
    // ends without a walk over the stops between.
    std::vector<int> m_colorLeft, m_colorRight, m_opacityLeft, m_opacityRight;
    // The stops in ascending order of position: a segment far from the last one is found by
    // bisection.
    bool m_sorted = true;
    PointT<int> m_origin;
    std::vector<std::unique_ptr<RWDataChannelPositionHolder>> m_cursors;
    std::vector<P*> m_data;
};

template <typename P, typename M>
drawGradientPP<P, M>::drawGradientPP(PixelPlane& plane, const GradientData& gradient,
                                     const GradientOverlayPoints& placement, const DataChannel* mask, int level)
    : m_stops(gradient.points), m_s(float(gradient.smoothness) * 0.01f), m_placement(placement), m_mask(mask),
      m_maskCursor(mask)
{
    for (int i = 0; i < level; ++i) m_f *= 0.5f;
    const PixelFormat pf = plane.pixelFormat(FilterAll);
    m_cc = pf.count();
    m_alpha = pf.position(Alpha);
    m_table.assign(m_stops.size() * std::size_t(m_cc), P());
    // Colour values write 8-bit, 16-bit and float pixels; a double plane takes the float
    // pixel of its channels, widened.
    PixelFormat stopFormat;
    for (int k = 0; k < m_cc; ++k)
        stopFormat.addChannel(Channel(pf.entry(k).channel),
                              std::is_same_v<P, double> ? TypeFloat : ChannelType(pf.entry(k).type));
    std::vector<unsigned char> pixel(std::size_t(std::max(stopFormat.pixelSize(), 1)) + 16, 0);
    for (std::size_t i = 0; i < m_stops.size(); ++i) {
        std::fill(pixel.begin(), pixel.end(), 0);
        m_stops[i].color.ConvertTo(stopFormat, plane.profile(), pixel.data());
        for (int k = 0; k < m_cc; ++k) {
            if constexpr (std::is_same_v<P, double>) {
                float v;
                std::memcpy(&v, pixel.data() + stopFormat.offset(k), sizeof v);
                m_table[i * m_cc + k] = double(v);
            } else {
                std::memcpy(&m_table[i * m_cc + k], pixel.data() + stopFormat.offset(k), sizeof(P));
            }
        }
        if (m_alpha >= 0) m_table[i * m_cc + m_alpha] = opacitySample<P>(m_stops[i].opacity);
        m_someColorInactive = m_someColorInactive || !m_stops[i].colorEnabled;
        m_someOpacityInactive = m_someOpacityInactive || !m_stops[i].opacityEnabled;
    }
    const int n = int(m_stops.size());
    for (int i = 1; i < n; ++i)
        m_sorted = m_sorted && m_stops[std::size_t(i - 1)].position <= m_stops[std::size_t(i)].position;
    auto nearest = [&](auto has, std::vector<int>& left, std::vector<int>& right) {
        left.assign(std::size_t(n), 0);
        right.assign(std::size_t(n), std::max(n - 1, 0));
        for (int i = 1, last = 0; i < n; ++i) {
            if (has(m_stops[std::size_t(i)])) last = i;
            left[std::size_t(i)] = last;
        }
        for (int i = n - 2, last = n - 1; i >= 0; --i) {
            if (has(m_stops[std::size_t(i)])) last = i;
            right[std::size_t(i)] = last;
        }
    };
    if (m_someColorInactive)
        nearest([](const GradientPoint& q) { return q.colorEnabled; }, m_colorLeft, m_colorRight);
    if (m_someOpacityInactive)
        nearest([](const GradientPoint& q) { return q.opacityEnabled; }, m_opacityLeft, m_opacityRight);
    for (int k = 0; k < m_cc; ++k) {
        m_cursors.push_back(
            std::make_unique<RWDataChannelPositionHolder>(plane.channelWriteOnly(Channel(pf.entry(k).channel))));
    }
    m_data.assign(std::size_t(m_cc), nullptr);
    m_D = PointT<double>((placement.end.x - placement.start.x) * double(m_f),
                         (placement.end.y - placement.start.y) * double(m_f));
    m_length = std::sqrt(m_D.x * m_D.x + m_D.y * m_D.y);
    const double l2 = m_length * m_length;
    // A placement of zero length has no direction: every parameter is 0 but the radial one
    // (0 at the start, 1 elsewhere).
    m_q = l2 > 0.0 ? PointT<double>(m_D.x / l2, m_D.y / l2) : PointT<double>(0.0, 0.0);
    m_theta0 = std::atan2(m_q.y, m_q.x);
}

template <typename P, typename M>
double drawGradientPP<P, M>::parameter(int x, int y) const
{
    const double sx = m_placement.start.x * double(m_f);
    const double sy = m_placement.start.y * double(m_f);
    const double dx = double(x) - sx;
    const double dy = double(y) - sy;
    double t = 0.0;
    switch (m_placement.shape) {
    case GradientLinear: t = dx * m_q.x + dy * m_q.y; break;
    case GradientReflected: t = std::fabs(dx * m_q.x + dy * m_q.y); break;
    case GradientRadial: {
        const double r = std::sqrt(dx * dx + dy * dy);
        t = m_length > 0.0 ? r / m_length : (r > 0.0 ? 1.0 : 0.0);
        break;
    }
    case GradientAngle:
        t = (std::atan2(dy, dx) - m_theta0) / 6.283185307179586;
        if (t < 0.0) t += 1.0;
        break;
    case GradientDiamond: t = std::fabs(dx * m_q.x + dy * m_q.y) + std::fabs(dx * m_q.y - dy * m_q.x); break;
    default: t = 0.0; break;
    }
    if (m_placement.reverse) t = 1.0 - t;
    return std::isnan(t) ? 0.0 : t;
}

template <typename P, typename M>
void drawGradientPP<P, M>::findSegments(double t)
{
    const int n = int(m_stops.size());
    int c = m_c < 0 ? 0 : m_c;
    // Walk from the previous segment to the one holding t: stops below t, minus one. Stops in
    // order give the same segment by bisection, taken once the walk goes beyond a few stops.
    constexpr int kWalk = 8;
    int walked = 0;
    while (c + 1 < n && double(m_stops[std::size_t(c + 1)].position) < t && (walked < kWalk || !m_sorted)) {
        ++c;
        ++walked;
    }
    while (c > 0 && !(double(m_stops[std::size_t(c)].position) < t) && (walked < kWalk || !m_sorted)) {
        --c;
        ++walked;
    }
    if (m_sorted && walked >= kWalk) {
        const auto below = std::partition_point(m_stops.begin(), m_stops.end(),
                                                [t](const GradientPoint& q) { return double(q.position) < t; });
        c = int(below - m_stops.begin()) - 1;
    }
    c = std::clamp(c, 0, std::max(n - 2, 0));
    if (c == m_c) return;
    m_c = c;
    m_Lc = c;
    m_Rc = c + 1;
    m_Lo = c;
    m_Ro = c + 1;
    if (m_someColorInactive) {
        m_Lc = m_colorLeft[std::size_t(m_Lc)];
        m_Rc = m_colorRight[std::size_t(m_Rc)];
    }
    if (m_someOpacityInactive) {
        m_Lo = m_opacityLeft[std::size_t(m_Lo)];
        m_Ro = m_opacityRight[std::size_t(m_Ro)];
    }
}

template <typename P, typename M>
void drawGradientPP<P, M>::processPoint(unsigned index)
{
    const int x = m_origin.x + int(index & 63u);
    const int y = m_origin.y + int(index >> 6);
    const double t = parameter(x, y);
    const int n = int(m_stops.size());
    if (t <= 0.0 || t >= 1.0) {
        const std::size_t row = std::size_t(t <= 0.0 ? 0 : n - 1) * m_cc;
        for (int k = 0; k < m_cc; ++k) m_data[std::size_t(k)][index] = toSample<P>(double(m_table[row + k]));
        return;
    }
    findSegments(t);
    const double oneMinusS = double(1.0f - m_s);
    for (int k = 0; k < m_cc; ++k) {
        const bool alpha = k == m_alpha;
        const int L = alpha ? m_Lo : m_Lc;
        const int R = alpha ? m_Ro : m_Rc;
        const double pl = double(m_stops[std::size_t(L)].position);
        const double width = double(m_stops[std::size_t(R)].position - m_stops[std::size_t(L)].position);
        const double u = width != 0.0 ? (t - pl) / width : 0.0;
        const float e = GradientData::IpolFn(float(u)) * m_s;
        const double w = oneMinusS * u + double(e);
        double v = (1.0 - w) * double(m_table[std::size_t(L) * m_cc + k]) + w * double(m_table[std::size_t(R) * m_cc + k]);
        if constexpr (std::is_integral_v<P>) {
            if (m_placement.dither) {
                const int r = std::rand();
                v += double(float(float((r % 11) - 5) / 5.0f) * 0.4f);
            }
        }
        m_data[std::size_t(k)][index] = toSample<P>(v);
    }
}

template <typename P, typename M>
bool drawGradientPP<P, M>::switchTileAndCheck(const PointT<int>& tile)
{
    if (m_mask) {
        M value{};
        if (m_mask->getTileMonotoneValue(tile.y * m_mask->tilesAcross() + tile.x, &value) && !maskSet<M>(value))
            return false;
        m_maskCursor.prepare(tile);
    }
    for (int k = 0; k < m_cc; ++k) {
        m_cursors[std::size_t(k)]->prepare(tile);
        m_data[std::size_t(k)] = m_cursors[std::size_t(k)]->template dataT<P>();
    }
    return true;
}

template <typename P, typename M>
void drawGradientPP<P, M>::iterateByTiles(const RectT<int>& rect)
{
    if (m_cursors.empty()) return;
    this->template walkTiles<TileWalkOptions{}>(
        rect, [&](const PointT<int>& tile, const RectT<int>& part, Flags<PositionOnBorder>) {
            m_origin = PointT<int>(tile.x * 64, tile.y * 64);
            if (part.isEmpty() || !switchTileAndCheck(tile)) return;
            const M* mask = m_mask ? m_maskCursor.template dataT<M>() : nullptr;
            for (int y = part.top; y < part.bottom; ++y)
                for (int x = part.left; x < part.right; ++x) {
                    const unsigned index = unsigned((y - m_origin.y) * 64 + (x - m_origin.x));
                    if (mask && !maskSet<M>(mask[index])) continue;
                    processPoint(index);
                }
        });
}

template <typename P>
void drawWithMask(PixelPlane& plane, const GradientData& g, const GradientOverlayPoints& pl, const tRegion<int>& region,
                  const DataChannel* mask, int level, ProgressData* progress)
{
    switch (mask ? mask->type() : TypeUInt8) {
    case TypeUInt8: drawGradientPP<P, unsigned char>(plane, g, pl, mask, level).process(region, progress); break;
    case TypeUInt16: drawGradientPP<P, unsigned short>(plane, g, pl, mask, level).process(region, progress); break;
    case TypeFloat: drawGradientPP<P, float>(plane, g, pl, mask, level).process(region, progress); break;
    case TypeDouble: drawGradientPP<P, double>(plane, g, pl, mask, level).process(region, progress); break;
    default: break;
    }
}

}  // namespace

void DrawGradient(PixelPlane* plane, const GradientData& gradient, const GradientOverlayPoints& placement,
                  const tRegion<int>& region, const DataChannel* mask, int level, ProgressData* progress)
{
    if (!plane || gradient.points.size() < 2 || region.isEmpty()) return;
    if (mask && !isStandardType(mask->type())) return;
    switch (plane->channelType(ChannelNone)) {
    case TypeUInt8: drawWithMask<unsigned char>(*plane, gradient, placement, region, mask, level, progress); break;
    case TypeUInt16: drawWithMask<unsigned short>(*plane, gradient, placement, region, mask, level, progress); break;
    case TypeFloat: drawWithMask<float>(*plane, gradient, placement, region, mask, level, progress); break;
    case TypeDouble: drawWithMask<double>(*plane, gradient, placement, region, mask, level, progress); break;
    default: break;
    }
}

}  // namespace Nemro::DataStorage
