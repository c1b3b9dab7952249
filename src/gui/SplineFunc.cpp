#include "gui/SplineFunc.h"

#include <algorithm>
#include <cmath>

namespace Nemro::GUI {

namespace {

// Rounding half away from zero, saturated to the int range.
long long splineRoundAway(double v) {
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, -9.0e18, 9.0e18);
    return v < 0 ? (long long)(v - 0.5) : (long long)(v + 0.5);
}

}  // namespace

template <class T>
void SplineFunc(const std::vector<Nemro::Detail::PointT<float>>& p, std::vector<T>& table, int size, int levels) {
    const int n = int(p.size());
    // Never past what the caller's table holds.
    size = int(std::min<long long>(std::max(size, 0), (long long)table.size()));
    if (n < 1 || size < 1)
        return;
    const long long top = std::max(levels - 1, 0);
    auto clampLevel = [top](long long v) { return T(std::clamp<long long>(v, 0, top)); };
    auto fill = [&](long long from, long long to, T value) {  // inclusive, clipped to the table
        from = std::max<long long>(from, 0);
        to = std::min<long long>(to, size - 1);
        for (long long j = from; j <= to; ++j)
            table[size_t(j)] = value;
    };
    const double scaleX = double(size - 1);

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
        for (int i = 1; i <= n - 2; ++i)
            M[size_t(i)] = b[size_t(i)] / A(i, i);
    }

    const long long X0 = splineRoundAway(p[0].x * scaleX);
    const T Y0 = clampLevel(splineRoundAway(double(p[0].y) * double(top)));
    if (n == 1) {
        fill(0, size - 1, Y0);
        return;
    }
    if (X0 >= 0)
        fill(0, X0, Y0);
    const long long XL = splineRoundAway(p[n - 1].x * scaleX);
    const T YL = clampLevel(splineRoundAway(double(p[n - 1].y) * double(top)));
    if (XL < size)
        fill(XL, size - 1, YL);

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
        if (!(xs < xe))
            continue;
        const float h = p[i + 1].x - p[i].x;
        for (long long j = std::max<long long>(xs, 0); j < xe && j < size; ++j) {
            const float t = size > 1 ? float(j) / float(size - 1) : 0.0f;
            const float u = p[i + 1].x - t, w = t - p[i].x;
            const float v = (M[size_t(i)] * u * u * u + M[size_t(i + 1)] * w * w * w +
                             (6 * p[i].y - M[size_t(i)] * h * h) * u + (6 * p[i + 1].y - M[size_t(i + 1)] * h * h) * w) *
                            float(levels) / (6 * h);
            table[size_t(j)] = clampLevel(splineRoundAway(v));
        }
    }
}

template void SplineFunc<unsigned short>(const std::vector<Nemro::Detail::PointT<float>>&, std::vector<unsigned short>&,
                                         int, int);

}  // namespace Nemro::GUI
