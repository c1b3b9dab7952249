// The drivers that pick the form of a tile's rows (sixteen or eight columns a step) and the
// checks of the quarter rows.
//
// An internal header of the affine maps (the AffineTransform, Affine*Frame and AffineBoxes
// files): only they include it. Its helpers are file-local to each of those translation units.
#pragma once

#include "datastorage/pyramid/AffineWeightedRows.h"

namespace Nemro::DataStorage {

namespace {

// The sixteen- or eight-pixel form the column tables were set up for.
template <typename T>
void scaledRowOnce(const ScaledRows& s, ScaledState& state, const T* block, int stride, int iv, int iv1, float fv, T* o)
{
    if (s.wide) AffineRows::scaledRowListAVX512(s, state, block, stride, &iv, &iv1, &fv, 1, o);
    else AffineRows::scaledRowListAVX2(s, state, block, stride, &iv, &iv1, &fv, 1, o);
}

// The integer rows of quarter fractions against the float rows, lane by lane, in the sixteen-
// column form (`wide`) or the eight-column one: 64 columns whose two taps are samples 2j and 2j + 1
// of their group's window, every quarter column fraction (the pattern turned four ways) and row
// fraction; for 8-bit samples every pair of the first row's taps with 256 sampled pairs of the
// second row's, for 16-bit samples 2^18 quadruples drawn with every extreme among them.
template <typename T>
bool quarterRowsMatch(bool wide)
{
    ScaledRows s;
    const int group = wide ? 16 : 8;
    int i0[kSide], i1[kSide];
    float f[kSide], g[kSide];
    const int length = 2 * kSide + int(kScaledRowsRoom);
    std::vector<T> block(2 * size_t(length));
    T* const r0 = block.data();
    T* const r1 = r0 + length;
    ScaledState state;
    T viaFloat[kSide], viaInt[kSide];
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    const auto next = [&]() {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        return seed;
    };
    constexpr bool bytes = std::is_same_v<T, uint8_t>;
    const int blocks = bytes ? 1024 * 256 : 4096;
    for (int turn = 0; turn < 4; ++turn) {
        for (int k = 0; k < kSide; ++k) {
            i0[k] = 2 * group * (k / group) + 2 * (k % group), i1[k] = i0[k] + 1;
            f[k] = float((k + turn) % 4) * 0.25f, g[k] = 1 - f[k];
        }
        s.wide = wide;
        const bool set = wide ? s.setColumnsWide(i0, i1, f, g, nullptr, kSide) && s.setQuarters()
                              : s.setColumnsEight(i0, i1, f, g, nullptr, kSide) && s.setQuartersEight();
        if (!set) return false;
        for (int blk = 0; blk < blocks; ++blk) {
            for (int k = 0; k < kSide; ++k) {
                T a, b, c, d;
                if constexpr (bytes) {
                    const int p = (blk / 256) * kSide + k, t = blk % 256;
                    a = T(p & 255), b = T(p >> 8);
                    c = T((t + 37 * k) & 255), d = T((t * 101 + 7 + k) & 255);
                } else {
                    const uint64_t x = next();
                    const auto pick = [&](int sh) {
                        const unsigned v = unsigned(x >> sh) & 0xFFFFu, m = unsigned(x >> (sh + 40)) & 7u;
                        return T(m == 0 ? 0 : (m == 1 ? 65535 : v));
                    };
                    a = pick(0), b = pick(5), c = pick(11), d = pick(19);
                }
                r0[i0[k]] = a, r0[i1[k]] = b, r1[i0[k]] = c, r1[i1[k]] = d;
            }
            state.reset();
            for (int fq = 0; fq < 4; ++fq) {
                const float fv = float(fq) * 0.25f;
                s.quarter = false;
                scaledRowOnce<T>(s, state, block.data(), length, 0, 1, fv, viaFloat);
                s.quarter = true;
                scaledRowOnce<T>(s, state, block.data(), length, 0, 1, fv, viaInt);
                if (std::memcmp(viaFloat, viaInt, sizeof viaInt) != 0) return false;
            }
        }
    }
    return true;
}

// Rows i < n of one tile part of one channel, from block rows iv[i] and iv1[i] with fraction fv[i],
// row i at out + i * kSide: scaledRowOnce of each row in turn, in one call.
template <typename T>
void scaledRowList(const ScaledRows& s, ScaledState& state, const T* block, int stride, const int* iv, const int* iv1, const float* fv,
                   int n, T* out)
{
    if (s.wide) AffineRows::scaledRowListAVX512(s, state, block, stride, iv, iv1, fv, n, out);
    else AffineRows::scaledRowListAVX2(s, state, block, stride, iv, iv1, fv, n, out);
}

template <typename T>
void scaledRows(const ScaledRows& s, ScaledState& state, const T* block, int stride, const AxisTable& rows, int n, int rh, T* out)
{
    if (s.wide) AffineRows::scaledRowsAVX512(s, state, block, stride, rows, n, rh, out);
    else AffineRows::scaledRowsAVX2(s, state, block, stride, rows, n, rh, out);
}

template <int M>
__attribute__((target("avx2"), always_inline)) inline __m128 stepCoordinate(__m256d p, __m256d origin, __m256d k)
{
    const __m256d t = _mm256_sub_pd(p, origin);
    if constexpr (M == 0) return _mm256_cvtpd_ps(t);
    else if constexpr (M == 1) return _mm256_cvtpd_ps(_mm256_mul_pd(t, k));
    else return _mm256_cvtpd_ps(_mm256_div_pd(t, k));
}

// The block coordinates of the stepped path for eight rows at once, each row in its own lane: the
// rows start at `start` and each next one dY further (one addition a row); along a row the pixel
// centres step by dX, one addition a pixel; then (p - origin) as is (mode 0), times the reciprocal
// (1) or divided (2) by the box size, to float. Rows past the tile's last are computed and unused.
template <int MX, int MY>
__attribute__((target("avx2"))) void stepEightRows(PointT<double> start, PointT<double> dY, PointT<double> dX, int n,
                                                   double bl, double fx, double bt, double fy, float (*U)[kSide],
                                                   float (*V)[kSide])
{
    alignas(32) double sx[8], sy[8];
    for (int r = 0; r < 8; ++r, start += dY) {
        sx[r] = start.x;
        sy[r] = start.y;
    }
    __m256d x0 = _mm256_load_pd(sx), x1 = _mm256_load_pd(sx + 4), y0 = _mm256_load_pd(sy), y1 = _mm256_load_pd(sy + 4);
    const __m256d dx = _mm256_set1_pd(dX.x), dy = _mm256_set1_pd(dX.y);
    const __m256d ox = _mm256_set1_pd(bl), oy = _mm256_set1_pd(bt), kx = _mm256_set1_pd(fx), ky = _mm256_set1_pd(fy);
    // Column-major first (pixel i of rows 0..7), then turned into rows.
    alignas(32) float cu[kSide][8], cv[kSide][8];
    for (int i = 0; i < n; ++i) {
        _mm_store_ps(cu[i], stepCoordinate<MX>(x0, ox, kx));
        _mm_store_ps(cu[i] + 4, stepCoordinate<MX>(x1, ox, kx));
        _mm_store_ps(cv[i], stepCoordinate<MY>(y0, oy, ky));
        _mm_store_ps(cv[i] + 4, stepCoordinate<MY>(y1, oy, ky));
        x0 = _mm256_add_pd(x0, dx);
        x1 = _mm256_add_pd(x1, dx);
        y0 = _mm256_add_pd(y0, dy);
        y1 = _mm256_add_pd(y1, dy);
    }
    for (int r = 0; r < 8; ++r)
        for (int i = 0; i < n; ++i) {
            U[r][i] = cu[i][r];
            V[r][i] = cv[i][r];
        }
}

}  // namespace

}  // namespace Nemro::DataStorage
