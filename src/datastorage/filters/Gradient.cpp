/*
 * Keeps a gradient's stops in position order and derives the values of stops that have none of
 * their own, and turns a polar placement into start and end points. Edits to the list through
 * AddPoint, UpdatePoint and RemovePoint finish in UpdateInactive, so derived colours and opacities
 * follow their neighbours. Code that changes points or smoothness directly has to call UpdatePoint
 * or UpdateInactive itself.
 */
#include "datastorage/filters/Gradient.h"

#include <cmath>
#include <utility>

namespace Nemro::DataStorage {

namespace {

// The colour the fraction t of the way from a to b, in a's colour space and profile.
ColorExchange MixStopColors(const ColorExchange& a, const ColorExchange& b, float t)
{
    // Both colours are brought to one format and profile first, as only matching channels can be
    // averaged: 0.2 and 0.6 at t = 0.25 give 0.3.
    const PixelFormat pf = a.PF();
    float pa[16] = {}, pb[16] = {}, mixed[16] = {};
    a.ConvertTo(pf, a.profile, pa);
    b.ConvertTo(pf, a.profile, pb);
    for (int i = 0; i < pf.count() && i < 16; ++i) mixed[i] = pa[i] * (1.0f - t) + pb[i] * t;
    return ColorExchange(pf, a.profile, mixed);
}

int32_t truncated(float v)
{
    // The negated test also catches NaN, and the limit lies below the largest int32_t, so the cast
    // is defined.
    if (!(std::fabs(v) < 2.0e9f)) return 0;
    return int32_t(v);
}

// The nearest stop at or left of `from` with its own value (the first stop counts as having
// it), and the nearest at or right of `to` (the last stop counts as having it).
template <typename Has>
std::pair<int, int> neighbours(const std::vector<GradientPoint>& p, int from, int to, Has has)
{
    // Both from and to must be valid indices. The walks stop at the ends without asking has, so a
    // result exists even when no stop qualifies.
    const int n = int(p.size());
    int L = from;
    while (L > 0 && !has(p[std::size_t(L)])) --L;
    int R = to;
    while (R < n - 1 && !has(p[std::size_t(R)])) ++R;
    return {std::max(L, 0), std::min(R, n - 1)};
}

}  // namespace

GradientData::GradientData()
{
    GradientPoint black;
    black.position = 0.0f;
    black.color = ColorExchange();  // opaque black
    GradientPoint white;
    white.position = 1.0f;
    const float opaqueWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    white.color = ColorExchange(PixelFormat({Red, Green, Blue, Alpha}, TypeFloat), ProfilePtr(), opaqueWhite);
    points.push_back(black);
    points.push_back(white);
}

float GradientData::IpolFn(float x) { return x * ((-2.0f * x + 3.0f) * x); }

bool GradientData::AllPointsColorEnabled() const
{
    for (const GradientPoint& p : points)
        if (!p.colorEnabled) return false;
    return true;
}

bool GradientData::AllPointsOpacityEnabled() const
{
    for (const GradientPoint& p : points)
        if (!p.opacityEnabled) return false;
    return true;
}

int GradientData::AddPoint(const GradientPoint& point)
{
    points.push_back(point);
    // UpdatePoint moves a stop only past strictly greater positions, so a new stop lands after
    // those with an equal position.
    return UpdatePoint(int(points.size()) - 1);
}

int GradientData::AddPoint(float position)
{
    const int n = int(points.size());
    if (n == 0) return -1;
    int k = 0;
    while (k < n && !(points[std::size_t(k)].position > position)) ++k;
    // Before the first stop, or at or after the last: no stop on one side to take values from.
    if (k == 0 || k == n) return -1;
    const GradientPoint& a = points[std::size_t(k - 1)];
    const GradientPoint& b = points[std::size_t(k)];
    // The search leaves a.position <= position < b.position, so the divisor is above 0. Opacities
    // 100 and 50 at t = 0.25 give 87.5, stored as 87.
    const float t = (position - a.position) / (b.position - a.position);
    GradientPoint p;
    p.position = position;
    p.colorEnabled = true;
    p.opacityEnabled = true;
    p.color = MixStopColors(a.color, b.color, t);
    p.opacity = truncated((1.0f - t) * float(a.opacity) + t * float(b.opacity));
    // Both a and b refer into points and may dangle once it grows, so p is complete before this
    // call.
    points.push_back(p);
    return UpdatePoint(int(points.size()) - 1);
}

int GradientData::UpdatePoint(int index)
{
    const int n = int(points.size());
    if (index < 0 || index >= n) return index;
    int i = index;
    // Assumes the other stops are in order, so one direction is enough. With positions 0, 0.7,
    // 0.5, 1 and index 1, one swap to the right returns 2.
    if (i > 0 && points[std::size_t(i - 1)].position > points[std::size_t(i)].position) {
        while (i > 0 && points[std::size_t(i - 1)].position > points[std::size_t(i)].position) {
            std::swap(points[std::size_t(i - 1)], points[std::size_t(i)]);
            --i;
        }
    } else if (i < n - 1 && points[std::size_t(i)].position > points[std::size_t(i + 1)].position) {
        while (i < n - 1 && points[std::size_t(i)].position > points[std::size_t(i + 1)].position) {
            std::swap(points[std::size_t(i)], points[std::size_t(i + 1)]);
            ++i;
        }
    }
    UpdateInactive();
    return i;
}

void GradientData::RemovePoint(int index)
{
    // The size is made an int before the subtraction, so a list with fewer than two stops does not
    // wrap around and pass the test.
    if (index < 1 || index > int(points.size()) - 2) return;
    points.erase(points.begin() + index);
    UpdateInactive();
}

void GradientData::UpdateInactive()
{
    const int n = int(points.size());
    if (n < 3) return;
    const float s = float(smoothness) * 0.01f;
    auto fraction = [&](int j, int L, int R) {
        const float d = points[std::size_t(R)].position - points[std::size_t(L)].position;
        // Stops sharing one position: the left one's value.
        return d != 0.0f ? (points[std::size_t(j)].position - points[std::size_t(L)].position) / d : 0.0f;
    };
    // Derived stops take values only from stops with their own or from the ends, never from each
    // other, so the order of this loop does not affect the result.
    for (int j = 1; j < n - 1; ++j) {
        GradientPoint& p = points[std::size_t(j)];
        if (!p.colorEnabled) {
            const auto [L, R] = neighbours(points, j - 1, j + 1, [](const GradientPoint& q) { return q.colorEnabled; });
            p.color = MixStopColors(points[std::size_t(L)].color, points[std::size_t(R)].color, fraction(j, L, R));
        }
        if (!p.opacityEnabled) {
            const auto [L, R] =
                neighbours(points, j - 1, j + 1, [](const GradientPoint& q) { return q.opacityEnabled; });
            const float t = fraction(j, L, R);
            // With t = 0.25, IpolFn gives 0.15625. Between opacities 0 and 100, smoothness 100
            // yields 15 and smoothness 50 yields u = 0.203125, so 20.
            const float u = (1.0f - s) * t + s * IpolFn(t);
            p.opacity = truncated((1.0f - u) * float(points[std::size_t(L)].opacity) +
                                  u * float(points[std::size_t(R)].opacity));
        }
    }
}

void ConvertGradientOverlay(GradientOverlayPoints& out, const GradientOverlayPolar& polar, const RectT<int>& rect)
{
    out.shape = polar.shape;
    out.opacity = polar.opacity;
    out.extra = polar.extra;
    out.reverse = polar.reverse;
    out.dither = polar.dither;
    const double L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    if (R <= L || B <= T) {
        out.start = PointT<double>(0.0, 0.0);
        out.end = PointT<double>(0.0, 0.0);
        return;
    }
    const double W = R - L, H = B - T;
    const double a = polar.angle * 0.017453292519943295;
    const double c = std::cos(a), s = std::sin(a);
    const double cx = (L + R) * 0.5 + polar.offsetX * W;
    const double cy = (T + B) * 0.5 + polar.offsetY * H;
    const double eps = double(1e-6f);
    double r = 0.0;
    // The distance from the rectangle's middle to its border along the angle is the nearer of the
    // hits on the vertical and horizontal sides. For 200 x 100 at 45 degrees these are 141.4 and
    // 70.7, so r is 70.7. The eps tests keep a near-zero cosine or sine out of the divisions.
    if (std::fabs(c) > eps) {
        r = std::fabs(0.5 * W / c);
        if (std::fabs(s) > eps) r = std::min(r, std::fabs(0.5 * H / s));
    } else if (std::fabs(s) > eps) {
        r = std::fabs(0.5 * H / s);
    }
    const double d = polar.scale * r;
    const double dx = c * d, dy = s * d;
    // Pixel y grows downwards, so the sine part is subtracted for an angle that turns
    // counter-clockwise. A linear gradient has the centre midway between its points; the other
    // shapes start at the centre.
    out.end = PointT<double>(cx + dx, cy - dy);
    out.start = polar.shape == GradientLinear ? PointT<double>(cx - dx, cy + dy) : PointT<double>(cx, cy);
}

}  // namespace Nemro::DataStorage
