// Brush tips: square arrays of coverage samples (0 paints nothing, the sample type's maximum
// paints fully) built from a radius, an inner (hard core) radius, an aspect, an angle and a
// shape, together with the state that places a tip at one spot.
//
// The soft profile is a solid core with an edge that falls off by 1 - 3t^2 + 2t^3; ellipses are
// measured through their foci, rectangles get rounded soft corners, samples near the rim are
// supersampled 9 x 9, and tips above radius 32 are computed half and completed by point
// symmetry through the centre.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace Nemro::Document::Tool {

// The brushes' linear congruential generator: x = x * 214013 + 2531011 (modulo 2^32), each draw
// (x >> 16) & 32767. Every user keeps its own state.
struct BrushRandom {
    uint32_t state = 1;
    int next()
    {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 32767u);
    }
};

namespace TipDetail {

// Rounds halves away from zero.
inline double roundAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

template <typename T>
inline T storeCoverage(double v)
{
    if (!(v > 0.0)) v = 0.0;  // NaN and negatives store nothing
    if constexpr (std::is_same_v<T, float>) {
        return float(v);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return uint16_t(std::clamp(roundAway(v * 65535.0), 0.0, 65535.0));
    } else {
        static_assert(std::is_same_v<T, uint8_t>, "tips hold 8-bit, 16-bit or float samples");
        return uint8_t(std::clamp(roundAway(v * 255.0), 0.0, 255.0));
    }
}

template <typename T>
constexpr T fullCoverage()
{
    if constexpr (std::is_same_v<T, float>) return 1.0f;
    else return std::numeric_limits<T>::max();
}

}  // namespace TipDetail

template <typename T, typename Owner>
struct s_MaskBuild {
    using FillFunction = void (*)(Owner* owner, std::vector<T>& samples, int width, int height);

    Owner* owner = nullptr;
    // 0 none, 1 hard (pen), 2 soft (brush), 3 spray (samples written by the fill function).
    int32_t kind = 0;
    bool elliptic = true;
    float aspect = 1.0f;
    float angle = 0.0f;  // radians
    float innerRadius = 0.0f;
    float outerRadius = 0.0f;
    int32_t noise = 0;
    int32_t extentWidth = 0;
    int32_t extentHeight = 0;
    int32_t sideWidth = 0;
    int32_t sideHeight = 0;
    std::vector<T> samples;
    int32_t buildCounter = 0;

    // Spot placement state (written per spot by the mask stroke).
    float spotX = 0.0f;
    float spotY = 0.0f;
    int32_t pixelX = 0;
    int32_t pixelY = 0;
    int32_t stepX = 0;
    int32_t stepY = 0;
    int32_t w00 = 0, w01 = 0, w10 = 0, w11 = 0;
    uint32_t random = 1;

    FillFunction fill = nullptr;

    // Soft tip of inner radius a and outer radius r.
    void buildMaskForBrush(float a, float r)
    {
        kind = 2;
        innerRadius = a;
        outerRadius = r;
        const Geometry g = prepare(r);
        const double q = aspect;
        const double s = double(r) - double(a);
        const double margin = (s * q <= 10.0 && r >= 1.0f) ? 0.71 : 0.0;
        double e;
        if (s < 2.0 && q * r >= 10.0) {
            e = 2.0;
        } else {
            e = s;
            if (s < 1.0) e = r < 1.0f ? double(r) : 1.0;
        }
        const double rho = double(r) - e;
        const double rr = r;
        auto profile = [&](double d) {
            if (d <= rho) return 1.0;
            if (e <= 0.0) return 0.0;
            const double t = (d - rho) / e;
            return 1.0 - 3.0 * t * t + 2.0 * t * t * t;
        };

        if (elliptic) {
            const double sx = std::max(g.k, 1.0);
            const double sy = g.k < 1.0 ? 1.0 / g.k : 1.0;
            auto scaled = [&](double px, double py) {
                const double dx = (px - g.cx) * sx, dy = (py - g.cy) * sy;
                return std::sqrt(dx * dx + dy * dy);
            };
            walk(g, [&](double x, double y) {
                double px, py;
                g.point(x + 0.5, y + 0.5, px, py);
                const double gd = g.focalMean(px, py);
                if (gd > rr + margin) return 0.0;
                if (gd <= rr - margin) return profile(scaled(px, py));
                double sum = 0.0;
                for (int i = 0; i < 9; ++i) {
                    for (int j = 0; j < 9; ++j) {
                        double sx2, sy2;
                        g.point(x + (j + 0.5) / 9.0, y + (i + 0.5) / 9.0, sx2, sy2);
                        const double d = scaled(sx2, sy2);
                        if (d < rr) sum += profile(d);
                    }
                }
                return sum / 81.0;
            });
        } else {
            const double ep = rr > 0.0 ? e * g.b / rr : 0.0;
            auto rect = [&](double px, double py) {
                const double ex = std::fabs(px - g.cx) - (g.X - ep);
                const double ey = std::fabs(py - g.cy) - (g.Y - ep);
                if (ex <= 0.0 && ey <= 0.0) return 1.0;
                double delta;
                if (ex > 0.0 && ey > 0.0) delta = std::sqrt(ex * ex + ey * ey);
                else delta = ex > 0.0 ? ex : ey;
                if (!(delta < ep)) return 0.0;
                if (delta == 0.0) return 1.0;
                const double t = delta / ep;
                return 1.0 - 3.0 * t * t + 2.0 * t * t * t;
            };
            walk(g, [&](double x, double y) {
                double px, py;
                g.point(x + 0.5, y + 0.5, px, py);
                const double dx = std::fabs(px - g.cx), dy = std::fabs(py - g.cy);
                if (dx > g.X + margin || dy > g.Y + margin) return 0.0;
                if (dx > g.X - margin || dy > g.Y - margin) {
                    double sum = 0.0;
                    for (int i = 0; i < 9; ++i) {
                        for (int j = 0; j < 9; ++j) {
                            double sx2, sy2;
                            g.point(x + (j + 0.5) / 9.0, y + (i + 0.5) / 9.0, sx2, sy2);
                            sum += rect(sx2, sy2);
                        }
                    }
                    return sum / 81.0;
                }
                return rect(px, py);
            });
        }
        if (noise > 0) {
            ++buildCounter;
            random = uint32_t(buildCounter);
        }
    }

    // Hard tip of radius r: full inside, nothing outside.
    void buildMaskForPen(float r)
    {
        kind = 1;
        innerRadius = outerRadius = r;
        const Geometry g = prepare(r);
        const double rr = r;
        walk(g, [&](double x, double y) {
            double px, py;
            g.point(x + 0.5, y + 0.5, px, py);
            if (elliptic) return g.focalMean(px, py) * 2.0 <= 2.0 * rr ? 1.0 : 0.0;
            return (std::fabs(px - g.cx) <= g.X && std::fabs(py - g.cy) <= g.Y) ? 1.0 : 0.0;
        });
    }

    // Spray tip of radius r: sized only; the fill function writes the samples at every spot.
    void buildMaskForSpray(float r)
    {
        kind = 3;
        innerRadius = outerRadius = r;
        const int n = int(TipDetail::roundAway(2.0 * double(r) + 0.5)) + 4;
        sideWidth = sideHeight = n;
        samples.resize(size_t(n) * size_t(n), T(0));
        extentWidth = extentHeight = n - 4;
    }

    T sample(int row, int column) const { return samples[size_t(row) * size_t(sideWidth) + size_t(column)]; }

private:
    struct Geometry {
        int n = 0;
        double b = 0, k = 1, cx = 0, cy = 0, phi = 0, X = 0, Y = 0;
        double cosA = 1, sinA = 0;
        bool rotated = false;
        double f1x = 0, f1y = 0, f2x = 0, f2y = 0;

        void point(double x, double y, double& px, double& py) const
        {
            if (!rotated) {
                px = x;
                py = y;
                return;
            }
            px = (x - cx) * cosA - (y - cy) * sinA + cx;
            py = (y - cy) * cosA + (x - cx) * sinA + cy;
        }
        double focalMean(double px, double py) const
        {
            return (std::hypot(px - f1x, py - f1y) + std::hypot(px - f2x, py - f2y)) / 2.0;
        }
    };

    Geometry prepare(float r)
    {
        Geometry g;
        const double f = (!elliptic && angle != 0.0f) ? 1.4142135 : 1.0;
        g.n = int(TipDetail::roundAway(2.0 * f * double(r))) + 4;
        sideWidth = sideHeight = g.n;
        samples.assign(size_t(g.n) * size_t(g.n), T(0));
        const double rr = r, q = aspect;
        const double b0 = q <= 1.0 ? q * rr : rr / q;
        g.b = std::max(std::min(rr, 1.0), b0);
        g.k = q <= 1.0 ? (rr > 0 ? g.b / rr : 1.0) : (g.b > 0 ? rr / g.b : 1.0);
        g.cx = g.cy = g.n / 2.0;
        g.phi = std::sqrt(std::max(0.0, rr * rr - g.b * g.b));
        if (g.k <= 1.0) {
            g.f1x = g.cx - g.phi, g.f1y = g.cy, g.f2x = g.cx + g.phi, g.f2y = g.cy;
            g.X = rr, g.Y = g.b;
        } else {
            g.f1x = g.cx, g.f1y = g.cy - g.phi, g.f2x = g.cx, g.f2y = g.cy + g.phi;
            g.X = g.b, g.Y = rr;
        }
        g.rotated = angle != 0.0f;
        g.cosA = std::cos(double(angle));
        g.sinA = std::sin(double(angle));
        return g;
    }

    // Evaluates every computed sample, tracks the extent and completes the lower half by point
    // symmetry above radius 32.
    template <typename F>
    void walk(const Geometry& g, F&& coverage)
    {
        const int n = g.n;
        const int rows = outerRadius > 32.0f ? (n + 1) / 2 : n;
        int l = n / 2, t = n / 2, rt = n / 2 + 1, b = n / 2 + 1;
        auto grow = [&](int x, int y) {
            l = std::min(l, x), t = std::min(t, y), rt = std::max(rt, x + 1), b = std::max(b, y + 1);
        };
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < n; ++x) {
                const T v = TipDetail::storeCoverage<T>(coverage(double(x), double(y)));
                samples[size_t(y) * size_t(n) + size_t(x)] = v;
                if (v != T(0)) grow(x, y);
            }
        }
        if (rows < n) {
            for (int i = 0; i < n / 2; ++i) {
                for (int j = 0; j < n; ++j) {
                    const T v = samples[size_t(i) * size_t(n) + size_t(j)];
                    samples[size_t(n - 1 - i) * size_t(n) + size_t(n - 1 - j)] = v;
                    if (v != T(0)) grow(n - 1 - j, n - 1 - i);
                }
            }
        }
        extentWidth = rt - l;
        extentHeight = b - t;
    }
};

}  // namespace Nemro::Document::Tool
