/*
 * Turns control points of a curve into a lookup table with a natural cubic spline, one entry per
 * column. The template fills a table the caller has sized and takes the points as they come. The
 * int overload sizes its own output and first passes the points through ValidSplinePoints(), then
 * solves for the second derivatives and evaluates the curve column by column. Both hold the first
 * point's level to its left and the last point's level to its right, and join two points by a
 * straight line.
 */
#include "gui/SplineFunc.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Nemro::GUI {

namespace {

// Rounding half away from zero, saturated to the int range.
long long splineRoundAway(double v) {
    // Converting NaN, infinity or a value beyond the target type to an integer is undefined, hence
    // this test and the clamp before the cast. The cast drops the fraction, so -2.5 becomes -3.0
    // and then -3.
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, -9.0e18, 9.0e18);
    return v < 0 ? (long long)(v - 0.5) : (long long)(v + 0.5);
}

}  // namespace

// With three or more points, x must be strictly ascending: the solver divides by the gaps between
// neighbours and doesn't check them. Coordinates outside 0..1 are accepted, since writes are
// clipped to the table and levels are clamped.
template <class T>
void SplineFunc(const std::vector<Nemro::Detail::PointT<float>>& p, std::vector<T>& table, int size, int levels) {
    const int n = int(p.size());
    // Never past what the caller's table holds.
    size = int(std::min<long long>(std::max(size, 0), (long long)table.size()));
    if (n < 1 || size < 1)
        return;
    // The highest level: 256 levels give 0..255. With levels at 0 or below, top is 0 and so is
    // each entry written.
    const long long top = std::max(levels - 1, 0);
    auto clampLevel = [top](long long v) { return T(std::clamp<long long>(v, 0, top)); };
    auto fill = [&](long long from, long long to, T value) {  // inclusive, clipped to the table
        from = std::max<long long>(from, 0);
        to = std::min<long long>(to, size - 1);
        for (long long j = from; j <= to; ++j)
            table[size_t(j)] = value;
    };
    const double scaleX = double(size - 1);

    // Second derivatives at the points. The first and last stay 0, which is what makes the spline
    // a natural one.
    std::vector<float> M(size_t(n), 0.0f);
    if (n >= 3) {
        std::vector<float> a(size_t(n) * size_t(n), 0.0f), b(size_t(n), 0.0f);
        auto A = [&](int r, int c) -> float& { return a[size_t(r) * size_t(n) + size_t(c)]; };
        for (int i = 1; i <= n - 2; ++i) {
            A(i, i) = (p[i + 1].x - p[i - 1].x) / 3.0f;
            if (i >= 2)
                A(i, i - 1) = (p[i].x - p[i - 1].x) / 6.0f;
            if (i <= n - 3)
                A(i, i + 1) = (p[i + 1].x - p[i].x) / 6.0f;
            b[size_t(i)] = (p[i + 1].y - p[i].y) / (p[i + 1].x - p[i].x) - (p[i].y - p[i - 1].y) / (p[i].x - p[i - 1].x);
        }
        // Three points leave a single equation with one unknown, so there is nothing to eliminate.
        if (n >= 4) {
            for (int i = 1; i <= n - 3; ++i) {
                const float k = A(i + 1, i) / A(i, i);
                if (i >= 2)
                    A(i + 1, i - 1) -= k * A(i, i - 1);
                A(i + 1, i + 1) -= k * A(i, i + 1);
                b[size_t(i + 1)] -= k * b[size_t(i)];
            }
            // Back substitution: after the forward sweep row r holds only its diagonal and its
            // superdiagonal (already cleared by the step before), so subtracting it from row r - 1
            // changes that row's superdiagonal and right-hand side only. (The subdiagonal entry
            // kept in storage is logically zero and must not touch the diagonal, or the second
            // derivatives come out wrong.)
            for (int r = n - 2; r >= 2; --r) {
                const float k = A(r - 1, r) / A(r, r);
                A(r - 1, r) -= k * A(r, r);
                b[size_t(r - 1)] -= k * b[size_t(r)];
            }
        }
        // Both sweeps have left one unknown per row, so a division finishes the job.
        for (int i = 1; i <= n - 2; ++i)
            M[size_t(i)] = b[size_t(i)] / A(i, i);
    }

    const long long X0 = splineRoundAway(p[0].x * scaleX);
    const T Y0 = clampLevel(splineRoundAway(double(p[0].y) * double(top)));
    if (n == 1) {
        fill(0, size - 1, Y0);
        return;
    }
    // A first point left of the table has no columns before it to fill.
    if (X0 >= 0)
        fill(0, X0, Y0);
    const long long XL = splineRoundAway(p[n - 1].x * scaleX);
    const T YL = clampLevel(splineRoundAway(double(p[n - 1].y) * double(top)));
    if (XL < size)
        fill(XL, size - 1, YL);

    // The end levels are computed again without clamping so that the slope stays true, and
    // clamping follows per entry. With 256 levels and y running from 0 to 2 over 255 columns, the
    // line aims at 510 and levels off at 255 from column 128 on.
    if (n == 2) {
        if (XL > X0) {
            const long long y0 = splineRoundAway(double(p[0].y) * double(top));
            const long long yl = splineRoundAway(double(p[n - 1].y) * double(top));
            for (long long k = 0; k < XL - X0; ++k) {
                const long long j = X0 + k;
                if (j < 0 || j >= size)
                    continue;
                const float step = float(k) * float(yl - y0) / float(XL - X0);
                table[size_t(j)] = clampLevel(y0 + splineRoundAway(step));
            }
        }
        return;
    }
    for (int i = 0; i <= n - 2; ++i) {
        const long long xs = splineRoundAway(p[i].x * scaleX);
        const long long xe = splineRoundAway(p[i + 1].x * scaleX);
        // Two points that round to the same column leave nothing to draw: in a table of 256, x =
        // 0.5 and x = 0.501 both land on column 128.
        if (!(xs < xe))
            continue;
        const float h = p[i + 1].x - p[i].x;
        for (long long j = std::max<long long>(xs, 0); j < xe && j < size; ++j) {
            const float t = size > 1 ? float(j) / float(size - 1) : 0.0f;
            const float u = p[i + 1].x - t, w = t - p[i].x;
            const float v = (M[size_t(i)] * u * u * u + M[size_t(i + 1)] * w * w * w +
                             (6 * p[i].y - M[size_t(i)] * h * h) * u + (6 * p[i + 1].y - M[size_t(i + 1)] * h * h) * w) *
                            float(levels) / (6 * h);
            // The spline can overshoot between points even if the points themselves are in range,
            // so the level is clamped here.
            table[size_t(j)] = clampLevel(splineRoundAway(v));
        }
    }
}

// The template body is visible only in this source file, so another element type needs its own
// instantiation here or it won't link.
template void SplineFunc<unsigned short>(const std::vector<Nemro::Detail::PointT<float>>&, std::vector<unsigned short>&,
                                         int, int);

using Nemro::Detail::PointT;

// Returns points with strictly ascending x inside the unit square, so that no later division meets
// a zero gap. Infinite coordinates end up on the border. Where several points share an x after
// clamping, the stable sort keeps their input order and the first one wins: of (0.5, 0.2) and
// (0.5, 0.9) only the former remains.
std::vector<PointT<float>> ValidSplinePoints(const std::vector<PointT<float>>& points)
{
    std::vector<PointT<float>> v;
    v.reserve(points.size());
    for (const PointT<float>& p : points) {
        // NaN is the one value that differs from itself; it has to go before the sort, whose
        // comparison can't order it.
        if (!(p.x == p.x) || !(p.y == p.y)) continue;
        v.push_back(PointT<float>(std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)));
    }
    std::stable_sort(v.begin(), v.end(), [](const PointT<float>& a, const PointT<float>& b) { return a.x < b.x; });
    std::vector<PointT<float>> out;
    out.reserve(v.size());
    for (const PointT<float>& p : v)
        if (out.empty() || p.x > out.back().x) out.push_back(p);
    return out;
}

// Needs strictly ascending x. For (0, 0), (0.5, 1), (1, 0) the single row has m = 1/3 and b = -2 -
// 2 = -4, so D is 0, -12, 0.
std::vector<float> SplineSecondDerivatives(const std::vector<PointT<float>>& P)
{
    const int n = int(P.size());
    std::vector<float> D(size_t(std::max(n, 0)), 0.0f);
    if (n < 3) return D;
    // Rows i = 1 .. n-2 of  h(i-1)/6 D(i-1) + (h(i-1) + h(i))/3 D(i) + h(i)/6 D(i+1) = b(i).
    std::vector<float> m(size_t(n), 0.0f), c(size_t(n), 0.0f), b(size_t(n), 0.0f);
    for (int i = 1; i <= n - 2; ++i) {
        m[size_t(i)] = (P[size_t(i + 1)].x - P[size_t(i - 1)].x) / 3.0f;
        c[size_t(i)] = (P[size_t(i + 1)].x - P[size_t(i)].x) / 6.0f;
        b[size_t(i)] = (P[size_t(i + 1)].y - P[size_t(i)].y) / (P[size_t(i + 1)].x - P[size_t(i)].x) -
                       (P[size_t(i)].y - P[size_t(i - 1)].y) / (P[size_t(i)].x - P[size_t(i - 1)].x);
    }
    // Elimination downwards: the sub-diagonal of row i+1 is c(i).
    for (int i = 1; i <= n - 3; ++i) {
        // No row exchange is needed: the diagonal outweighs its neighbours in each row, so m stays
        // above 0.
        const float k = c[size_t(i)] / m[size_t(i)];
        m[size_t(i + 1)] -= k * c[size_t(i)];
        b[size_t(i + 1)] -= k * b[size_t(i)];
    }
    // Back substitution upwards.
    D[size_t(n - 2)] = b[size_t(n - 2)] / m[size_t(n - 2)];
    for (int i = n - 3; i >= 1; --i)
        D[size_t(i)] = (b[size_t(i)] - c[size_t(i)] * D[size_t(i + 1)]) / m[size_t(i)];
    return D;
}

// i must be at most n - 2, as the point after it is read too. At either end of the segment the
// result is that point's y; in between it isn't limited. With the three points above, i = 0 and t
// = 0.25 give (-0.1875 + 2.25) / 3 = 0.6875.
float SplineValue(const std::vector<PointT<float>>& P, const std::vector<float>& D, int i, float t)
{
    const float h = P[size_t(i + 1)].x - P[size_t(i)].x;
    const float a = P[size_t(i + 1)].x - t, b = t - P[size_t(i)].x;
    const float Di = D[size_t(i)], Dj = D[size_t(i + 1)];
    return (a * a * a * Di + b * b * b * Dj + a * (6.0f * P[size_t(i)].y - Di * h * h) +
            b * (6.0f * P[size_t(i + 1)].y - Dj * h * h)) /
           (6.0f * h);
}

// The output always has W entries, or none if W is negative, and stays zero when H is not positive
// or no usable point remains.
void SplineFunc(const std::vector<PointT<float>>& points, std::vector<int>& out, int W, int H)
{
    out.assign(size_t(std::max(W, 0)), 0);
    const std::vector<PointT<float>> P = ValidSplinePoints(points);
    const int n = int(P.size());
    if (W <= 0 || H <= 0 || n == 0) return;
    auto rnd = [](float v) { return int(v < 0.0f ? v - 0.5f : v + 0.5f); };
    const std::vector<float> D = SplineSecondDerivatives(P);
    const int x0 = std::clamp(rnd(P[0].x * float(W - 1)), 0, W - 1), y0 = rnd(P[0].y * float(H - 1));
    for (int k = 0; k < x0; ++k) out[size_t(k)] = y0;
    const int xL = std::clamp(rnd(P[size_t(n - 1)].x * float(W - 1)), 0, W - 1);
    const int yL = rnd(P[size_t(n - 1)].y * float(H - 1));
    for (int k = xL; k < W; ++k) out[size_t(k)] = yL;
    // The two fills have already covered the whole row, as with a single point. Past this test W
    // is at least 2, so dividing by W - 1 is fine.
    if (xL <= x0) return;
    if (n < 3) {
        for (int j = 0; j < xL - x0; ++j)
            out[size_t(x0 + j)] = int(float(j) * float(yL - y0) / float(xL - x0) + float(y0));
        return;
    }
    // Kept between columns: t only grows, so the search resumes where it stopped. It never exceeds
    // n - 2, as SplineValue() requires.
    int seg = 0;
    for (int k = x0; k < xL; ++k) {
        const float t = float(k) / float(W - 1);
        while (seg > 0 && P[size_t(seg)].x > t) --seg;
        while (seg < n - 2 && t > P[size_t(seg + 1)].x) ++seg;
        // Limited before rounding: a steep spline between close points stays in the grid.
        const float v = SplineValue(P, D, seg, t) * float(H);
        out[size_t(k)] = std::clamp(rnd(v > 0.0f ? (v < float(H - 1) ? v : float(H - 1)) : 0.0f), 0, H - 1);
    }
}




}  // namespace Nemro::GUI
