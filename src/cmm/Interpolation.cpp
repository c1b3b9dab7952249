#include "cmm/Interpolation.h"
#include "cmm/PathOptions.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QtGlobal>

#include "cmm/ColorMath.h"
#include "cmm/Tetrahedral8Rows.h"

namespace Nemro::CMM {

namespace {

// 1/65535 as the nearest single-precision value.
constexpr float kInv65535 = 1.5259022e-5f;

// Cell and 0.16 rest of a 16-bit input on a table or grid axis with last index `domain`.
// v * domain + rounding stays below 2^32 for every 16-bit domain.
struct sCell {
    uint32_t cell;
    uint32_t rest;
};

inline sCell CellOf(uint32_t v, uint32_t domain)
{
    const uint32_t p = v * domain;
    const uint32_t q = p + (p + 32767u) / 65535u;
    return {q >> 16, q & 0xFFFFu};
}

inline int32_t Lerp(uint32_t rest, int32_t l, int32_t h)
{
    return l + int32_t((int64_t(h - l) * int64_t(rest) + 32768) >> 16);
}

} // namespace

// ---- 15.16 matrices ------------------------------------------------------------------------

vec3fixed_t mat33fixed_t::operator*(vec3fixed_t const& v) const
{
    vec3fixed_t r;
    for (int i = 0; i < 3; ++i) {
        const int64_t s = int64_t(m[i * 3]) * v.v[0] + int64_t(m[i * 3 + 1]) * v.v[1] + int64_t(m[i * 3 + 2]) * v.v[2];
        r.v[i] = int32_t((s + 32768) >> 16);
    }
    return r;
}

mat33fixed_t& mat33fixed_t::operator=(mat33real_t const& r)
{
    for (int i = 0; i < 9; ++i) {
        float x = r.m[i / 3][i % 3] * 65536.0f;
        x = x < 0.0f ? x - 0.5f : x + 0.5f;
        // Out-of-range and NaN elements saturate instead of overflowing the conversion.
        if (!(x == x))
            m[i] = 0;
        else if (x >= 2147483520.0f)
            m[i] = INT32_MAX;
        else if (x <= -2147483648.0f)
            m[i] = INT32_MIN;
        else
            m[i] = int32_t(x);
    }
    return *this;
}

bool mat33fixed_t::IsEqual(mat33fixed_t const& other, float tolerance) const
{
    for (int i = 0; i < 9; ++i) {
        const int32_t d = int32_t(uint32_t(m[i]) - uint32_t(other.m[i]));
        if (!(std::fabs(float(d) * (1.0f / 65536.0f)) <= tolerance))
            return false;
    }
    return true;
}

// ---- one-dimensional tables ----------------------------------------------------------------

uint16_t cLinearIpol1D::Eval016(uint16_t v, uint16_t const* table) const
{
    if (v == 65535)
        return table[domain];
    const sCell c = CellOf(v, uint32_t(domain));
    return uint16_t(Lerp(c.rest, table[c.cell], table[c.cell + 1]));
}

int32_t cLinearIpol1D::Eval016To1516(uint16_t v, uint16_t const* table) const
{
    if (v == 65535)
        return table[domain];
    const sCell c = CellOf(v, uint32_t(domain));
    return Lerp(c.rest, table[c.cell], table[c.cell + 1]);
}

uint16_t cLinearIpol1D::EvalReverse016(uint16_t v, uint16_t const* table) const
{
    const int D = domain;
    if (D <= 0 || entries < 2)
        return v;

    int zeros = 0;
    while (zeros < D && table[zeros] == 0)
        ++zeros;
    if (v == 0 && zeros == 0)
        return 0;
    int poles = 0;
    while (poles < D && table[D - poles] == 0xFFFF)
        ++poles;

    int lo = 1, hi = 65536;
    if (zeros > 1 || poles > 1) {
        if (v == 0)
            return 0;
        if (zeros >= 2)
            lo = int((int64_t(zeros - 1) * 65535) / D) - 1;
        if (poles >= 2)
            hi = int((int64_t(D - poles) * 65535) / D) + 1;
    }

    int x = 0;
    while (hi > lo) {
        x = (lo + hi) / 2;
        const uint16_t r = Eval016(uint16_t(x - 1), table);
        if (r == v)
            return uint16_t(x - 1);
        if (r > v)
            hi = x - 1;
        else
            lo = x + 1;
    }

    const int xp = x > 0 ? x : 1;
    const float pos = (float(xp - 1) * kInv65535) * float(D);
    int i0 = int(std::floor(pos));
    int i1 = int(std::ceil(pos));
    // Single-precision rounding of the position may step one past the last entry.
    if (i0 > D)
        i0 = D;
    if (i1 > D)
        i1 = D;
    if (i0 == i1)
        return uint16_t(xp);

    const float y0 = table[i0], y1 = table[i1];
    const float x0 = float(i0) * 65535.0f / float(D);
    const float x1 = float(i1) * 65535.0f / float(D);
    const float a = (y1 - y0) / (x1 - x0);
    if (std::fabs(a) < 0.01f)
        return uint16_t(xp);
    const float b = y0 - x0 * a;
    float f = (float(v) - b) / a;
    f = f < 0.0f ? f - 0.5f : f + 0.5f;
    if (!(f >= 0.0f))
        return 0;
    if (f >= 65535.0f)
        return 65535;
    return uint16_t(int(f));
}

// ---- grids ---------------------------------------------------------------------------------

cIpol3D::cIpol3D(int samples_, int inputs_, int outputs_, bool tetrahedral_)
    : samples(samples_), inputs(inputs_), outputs(outputs_), domain(samples_ > 0 ? samples_ - 1 : 0),
      tetrahedral(tetrahedral_)
{
    // Strides past the grid's own inputs may not fit in 32 bits; they are never used and stay 0.
    int64_t s = outputs_;
    for (int k = 0; k < 8; ++k) {
        if (s < INT32_MIN || s > INT32_MAX)
            break;
        strides[k] = int32_t(s);
        s *= samples_;
    }
}

void cIpol3D::swap(cIpol3D& o) noexcept
{
    std::swap(samples, o.samples);
    std::swap(inputs, o.inputs);
    std::swap(outputs, o.outputs);
    std::swap(domain, o.domain);
    std::swap(strides, o.strides);
    std::swap(tetrahedral, o.tetrahedral);
}

uint64_t cIpol3D::GridSamples(int samples, int inputs, int outputs)
{
    if (samples < 0 || inputs < 0 || outputs < 0)
        return 0;
    uint64_t total = uint64_t(outputs);
    for (int k = 0; k < inputs; ++k) {
        if (samples != 0 && total > UINT64_MAX / uint64_t(samples))
            return UINT64_MAX;
        total *= uint64_t(samples);
    }
    return total;
}

GridEvaluator cIpol3D::CalcEvaluator() const
{
    GridEvaluator e = nullptr;
    switch (inputs) {
    case 1: e = &cIpol3D::Eval1Input; break;
    case 3: e = tetrahedral ? &cIpol3D::EvalTetrahedral16 : &cIpol3D::Eval3Inputs; break;
    case 4: e = &cIpol3D::Eval4Inputs; break;
    case 5: e = &cIpol3D::Eval5Inputs; break;
    case 6: e = &cIpol3D::Eval6Inputs; break;
    case 7: e = &cIpol3D::Eval7Inputs; break;
    case 8: e = &cIpol3D::Eval8Inputs; break;
    default:
        // A grid of two inputs (or any other count) can come from a damaged file: it is
        // reported and left without a kernel so that its table stays invalid.
        qCritical("Unsupported restoration (%d channels)\n", inputs);
        return nullptr;
    }
    if (samples < 2 || samples > 65536 || outputs < 1 || outputs > kMaxOutputs) {
        qCritical("Unsupported interpolation grid (%d points, %d outputs)\n", samples, outputs);
        return nullptr;
    }
    return e;
}

void cIpol3D::Eval1Input(uint16_t const* in, uint16_t* out, uint16_t const* grid) const
{
    const sCell c = CellOf(in[0], uint32_t(domain));
    const uint32_t k1 = in[0] != 65535 ? c.cell + 1 : c.cell;
    uint16_t const* lo = grid + c.cell * uint32_t(strides[0]);
    uint16_t const* hi = grid + k1 * uint32_t(strides[0]);
    for (int o = 0; o < outputs; ++o)
        out[o] = uint16_t(Lerp(c.rest, lo[o], hi[o]));
}

void cIpol3D::Eval3Inputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const
{
    const sCell cx = CellOf(in[0], uint32_t(domain));
    const sCell cy = CellOf(in[1], uint32_t(domain));
    const sCell cz = CellOf(in[2], uint32_t(domain));
    const uint32_t X0 = cx.cell * uint32_t(strides[2]);
    const uint32_t Y0 = cy.cell * uint32_t(strides[1]);
    const uint32_t Z0 = cz.cell * uint32_t(strides[0]);
    const uint32_t X1 = in[0] == 65535 ? 0 : uint32_t(strides[2]);
    const uint32_t Y1 = in[1] == 65535 ? 0 : uint32_t(strides[1]);
    const uint32_t Z1 = in[2] == 65535 ? 0 : uint32_t(strides[0]);
    uint16_t const* g = grid + X0 + Y0 + Z0;
    for (int o = 0; o < outputs; ++o) {
        const int32_t d000 = g[o], d001 = g[Z1 + o], d010 = g[Y1 + o], d011 = g[Y1 + Z1 + o];
        const int32_t d100 = g[X1 + o], d101 = g[X1 + Z1 + o], d110 = g[X1 + Y1 + o], d111 = g[X1 + Y1 + Z1 + o];
        const int32_t e00 = Lerp(cx.rest, d000, d100), e01 = Lerp(cx.rest, d001, d101);
        const int32_t e10 = Lerp(cx.rest, d010, d110), e11 = Lerp(cx.rest, d011, d111);
        const int32_t f0 = Lerp(cy.rest, e00, e10), f1 = Lerp(cy.rest, e01, e11);
        out[o] = uint16_t(Lerp(cz.rest, f0, f1));
    }
}

void cIpol3D::EvalTetrahedral16(uint16_t const* in, uint16_t* out, uint16_t const* grid) const
{
    const sCell cx = CellOf(in[0], uint32_t(domain));
    const sCell cy = CellOf(in[1], uint32_t(domain));
    const sCell cz = CellOf(in[2], uint32_t(domain));
    const uint32_t X1 = in[0] == 65535 ? 0 : uint32_t(strides[2]);
    const uint32_t Y1 = in[1] == 65535 ? 0 : uint32_t(strides[1]);
    const uint32_t Z1 = in[2] == 65535 ? 0 : uint32_t(strides[0]);
    uint16_t const* g = grid + cx.cell * uint32_t(strides[2]) + cy.cell * uint32_t(strides[1])
                      + cz.cell * uint32_t(strides[0]);
    const int64_t rx = cx.rest, ry = cy.rest, rz = cz.rest;

    // The tetrahedron is chosen once; the node offsets a, b, c of its corners follow.
    uint32_t a1, a2, b1, b2, c1o, c2o;
    // c1 = D[a1] - D[a2], c2 = D[b1] - D[b2], c3 = D[c1o] - D[c2o]
    if (rx >= ry && ry >= rz) {
        a1 = X1; a2 = 0; b1 = X1 + Y1; b2 = X1; c1o = X1 + Y1 + Z1; c2o = X1 + Y1;
    } else if (rx >= rz && rz >= ry) {
        a1 = X1; a2 = 0; b1 = X1 + Y1 + Z1; b2 = X1 + Z1; c1o = X1 + Z1; c2o = X1;
    } else if (rx >= ry && rz >= rx) {
        a1 = X1 + Z1; a2 = Z1; b1 = X1 + Y1 + Z1; b2 = X1 + Z1; c1o = Z1; c2o = 0;
    } else if (ry >= rx && rx >= rz) {
        a1 = X1 + Y1; a2 = Y1; b1 = Y1; b2 = 0; c1o = X1 + Y1 + Z1; c2o = X1 + Y1;
    } else if (ry >= rz && rz >= rx) {
        a1 = X1 + Y1 + Z1; a2 = Y1 + Z1; b1 = Y1; b2 = 0; c1o = Y1 + Z1; c2o = Y1;
    } else {
        a1 = X1 + Y1 + Z1; a2 = Y1 + Z1; b1 = Y1 + Z1; b2 = Z1; c1o = Z1; c2o = 0;
    }
    for (int o = 0; o < outputs; ++o) {
        const int64_t c1 = int32_t(g[a1 + o]) - int32_t(g[a2 + o]);
        const int64_t c2 = int32_t(g[b1 + o]) - int32_t(g[b2 + o]);
        const int64_t c3 = int32_t(g[c1o + o]) - int32_t(g[c2o + o]);
        const int64_t rest = c1 * rx + c2 * ry + c3 * rz;
        out[o] = uint16_t(int64_t(g[o]) + (rest + 32767) / 65535);
    }
}

void cIpol3D::MakeAxes8(uint16_t const* const words[3], uint16_t const* grid, sAxes8& axes) const
{
    for (int i = 0; i < 3; ++i) {
        const uint32_t stride = uint32_t(strides[2 - i]);
        for (int v = 0; v < 256; ++v) {
            const uint16_t w = words[i][v];
            const sCell c = CellOf(w, uint32_t(domain));
            axes.offset[i][v] = c.cell * stride;
            axes.step[i][v] = w == 65535 ? 0 : stride;
            axes.rest[i][v] = c.rest;
            // The cell is the last node exactly for w = 65535 (rest 0).
            axes.cells[i][v] = c.rest | c.cell << 16;
        }
    }
    axes.nodes4.clear();
    axes.nodeStride[0] = axes.nodeStride[1] = 0;
    axes.lastCell = domain;
    const uint64_t nodes = uint64_t(samples) * uint64_t(samples) * uint64_t(samples);
    if (inputs != 3 || outputs != 3 || samples < 2 || nodes > kMaxNodes4 || !grid || strides[0] != 3
        || strides[1] != 3 * samples || strides[2] != 3 * samples * samples)
        return;
    axes.nodeStride[0] = samples * samples;
    axes.nodeStride[1] = samples;
    axes.nodes4.assign(size_t(nodes) * 4, 0);
    for (size_t n = 0; n < size_t(nodes); ++n)
        std::memcpy(&axes.nodes4[n * 4], grid + n * 3, 3 * sizeof(uint16_t));
}

constinit DataStorage::PathOptionsWord<CmmPathOptions> cmmPathOptions;

cIpol3D::eRow8Kernel cIpol3D::Row8KernelInUse()
{
    const eRow8Kernel k = cmmPathOptions().row8Kernel;
#if defined(__SSE2__)
    if (k == eRow8Kernel::Plain || k == eRow8Kernel::SSE2) return k;
    if ((k == eRow8Kernel::Best || k == eRow8Kernel::AVX512) && Detail::Tetra8HaveAVX512()) return eRow8Kernel::AVX512;
    return Detail::Tetra8HaveAVX2() ? eRow8Kernel::AVX2 : eRow8Kernel::SSE2;
#else
    (void)k;
    return eRow8Kernel::Plain;
#endif
}

namespace {

// Axes (0 x, 1 y, 2 z) taken first and last along the path through a cell, indexed by
// (rx >= ry) | (ry >= rz) << 1 | (rx >= rz) << 2; keys 3 and 4 cannot occur.
constexpr int kFirst[8] = {2, 2, 1, 0, 0, 0, 1, 0};
constexpr int kThird[8] = {0, 1, 0, 2, 2, 1, 2, 2};

} // namespace

namespace {

// One pixel's tetrahedron: its four corner nodes (the cell's origin first) and their weights,
// which are non-negative and add up to 65535.
struct sTetra8 {
    uint16_t const* node[4];
    uint32_t weight[4];
};

inline void Tetra8Of(cIpol3D::sAxes8 const& axes, uint16_t const* grid, uint8_t r, uint8_t gg, uint8_t b, sTetra8& t)
{
    const uint32_t X1 = axes.step[0][r], Y1 = axes.step[1][gg], Z1 = axes.step[2][b];
    uint16_t const* g = grid + axes.offset[0][r] + axes.offset[1][gg] + axes.offset[2][b];
    const uint32_t rx = axes.rest[0][r], ry = axes.rest[1][gg], rz = axes.rest[2][b];
    // The tetrahedron's path walks the axes by falling rest. Where two rests are equal the
    // two orders telescope to the same sum, so any order the comparisons give matches the
    // choice of EvalTetrahedral16 exactly; no branch depends on the data.
    const int key = int(rx >= ry) | int(ry >= rz) << 1 | int(rx >= rz) << 2;
    // The axes are picked by indexing small arrays rather than by conditionals, which
    // compilers turn into branches that random colours mispredict.
    const int first = kFirst[key], third = kThird[key];
    const uint32_t steps[3] = {X1, Y1, Z1}, rests[3] = {rx, ry, rz};
    const uint32_t n3 = X1 + Y1 + Z1;
    const uint32_t n1 = steps[first];
    const uint32_t n2 = n3 - steps[third];
    const uint32_t top = rests[first], bottom = rests[third];
    const uint32_t middle = rx + ry + rz - top - bottom;
    t.node[0] = g;
    t.node[1] = g + n1;
    t.node[2] = g + n2;
    t.node[3] = g + n3;
    t.weight[0] = 65535u - top;
    t.weight[1] = top - middle;
    t.weight[2] = middle - bottom;
    t.weight[3] = bottom;
}

// The 16-bit kernel's value g + (sum + 32767) / 65535, with the quotient truncated toward
// zero, from u = 65535 g + sum (the weighted sum of the corners, 0..65535^2): below g the
// truncation rounds up, which the added 65534 does.
inline uint32_t Tetra8Word(uint32_t u, uint32_t g)
{
    const uint32_t t = u + 32767u;
    return (t + (t < g * 65535u ? 65534u : 0u)) / 65535u;
}

#if defined(__SSE2__)

// Three 16-bit values at p (the fourth lane is 0); reads nothing past p[2].
inline __m128i Load3x16(uint16_t const* p)
{
    uint32_t lo;
    std::memcpy(&lo, p, 4);
    return _mm_insert_epi16(_mm_cvtsi32_si128(int(lo)), p[2], 2);
}

// Tetra8Word and the rounding of the word to 8 bits, (w + 127) / 257, on four 32-bit lanes.
inline __m128i Tetra8Bytes(__m128i u, __m128i g)
{
    const __m128i sign = _mm_set1_epi32(INT32_MIN);
    const __m128i t = _mm_add_epi32(u, _mm_set1_epi32(32767));
    const __m128i g65535 = _mm_sub_epi32(_mm_slli_epi32(g, 16), g);
    const __m128i below = _mm_cmpgt_epi32(_mm_xor_si128(g65535, sign), _mm_xor_si128(t, sign));
    const __m128i n = _mm_add_epi32(t, _mm_and_si128(below, _mm_set1_epi32(65534)));
    // n / 65535 = a + (a + b) / 65535 for n = 65536 a + b; a + b stays below 2 * 65535 + 1.
    const __m128i a = _mm_srli_epi32(n, 16);
    const __m128i ab = _mm_add_epi32(a, _mm_and_si128(n, _mm_set1_epi32(0xFFFF)));
    const __m128i w = _mm_add_epi32(a, _mm_srli_epi32(_mm_add_epi32(ab, _mm_set1_epi32(1)), 16));
    // (w + 127) / 257 = (y - y / 256) / 256 for y = w + 127 and every 16-bit w.
    const __m128i y = _mm_add_epi32(w, _mm_set1_epi32(127));
    return _mm_srli_epi32(_mm_sub_epi32(y, _mm_srli_epi32(y, 8)), 8);
}

inline uint64_t PackWeights(sTetra8 const& t)
{
    return uint64_t(t.weight[0]) | uint64_t(t.weight[1]) << 16 | uint64_t(t.weight[2]) << 32
         | uint64_t(t.weight[3]) << 48;
}

// Two pixels at once: the eight 16-bit lanes hold the three outputs (and a zero) of pixel A,
// then of pixel B; the 16 x 16-bit products are widened to 32 bits and summed. The bytes of A
// are returned in bits 0..23, those of B in bits 32..55.
inline uint64_t Tetra8Pair(sTetra8 const& A, sTetra8 const& B, uint16_t const* lastWhole)
{
    // Nodes up to lastWhole are read as four values (the fourth lane's result is dropped).
    const auto load = [lastWhole](uint16_t const* p) {
        return p <= lastWhole ? _mm_loadl_epi64(reinterpret_cast<__m128i const*>(p)) : Load3x16(p);
    };
    const __m128i weights = _mm_set_epi64x(int64_t(PackWeights(B)), int64_t(PackWeights(A)));
    __m128i accA = _mm_setzero_si128(), accB = _mm_setzero_si128(), corner0 = _mm_setzero_si128();
    const auto term = [&](int k, __m128i w) {
        const __m128i v = _mm_unpacklo_epi64(load(A.node[k]), load(B.node[k]));
        if (k == 0)
            corner0 = v;
        const __m128i lo = _mm_mullo_epi16(v, w), hi = _mm_mulhi_epu16(v, w);
        accA = _mm_add_epi32(accA, _mm_unpacklo_epi16(lo, hi));
        accB = _mm_add_epi32(accB, _mm_unpackhi_epi16(lo, hi));
    };
    term(0, _mm_shufflehi_epi16(_mm_shufflelo_epi16(weights, 0x00), 0x00));
    term(1, _mm_shufflehi_epi16(_mm_shufflelo_epi16(weights, 0x55), 0x55));
    term(2, _mm_shufflehi_epi16(_mm_shufflelo_epi16(weights, 0xAA), 0xAA));
    term(3, _mm_shufflehi_epi16(_mm_shufflelo_epi16(weights, 0xFF), 0xFF));
    const __m128i zero = _mm_setzero_si128();
    const __m128i qA = Tetra8Bytes(accA, _mm_unpacklo_epi16(corner0, zero));
    const __m128i qB = Tetra8Bytes(accB, _mm_unpackhi_epi16(corner0, zero));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(qA, qB), zero);
    return uint64_t(_mm_cvtsi128_si64(bytes));
}

#endif

} // namespace

void cIpol3D::EvalTetrahedral8Row(sAxes8 const& axes, uint16_t const* grid, uint8_t const* src, int srcStep,
                                  int const srcPos[3], uint8_t* dst, int dstStep, int const dstPos[3],
                                  int count) const
{
    const int s0 = srcPos[0], s1 = srcPos[1], s2 = srcPos[2];
    const int d0 = dstPos[0], d1 = dstPos[1], d2 = dstPos[2];
    int p = 0;
    const eRow8Kernel kernel = Row8KernelInUse();
    if (kernel == eRow8Kernel::AVX512)
        p = Detail::Tetra8RowsAVX512(axes, src, srcStep, srcPos, dst, dstStep, dstPos, count);
    if (kernel == eRow8Kernel::AVX2 || (kernel == eRow8Kernel::AVX512 && p == 0))
        p = Detail::Tetra8RowsAVX2(axes, src, srcStep, srcPos, dst, dstStep, dstPos, count);
    src += ptrdiff_t(p) * srcStep;
    dst += ptrdiff_t(p) * dstStep;
#if defined(__SSE2__)
    const uint64_t values = GridSamples(samples, inputs, outputs);
    uint16_t const* lastWhole = values >= 4 ? grid + (values - 4) : nullptr;
    // Both pixels' samples are read before either is written, as in-place rows need.
    for (; kernel != eRow8Kernel::Plain && p + 2 <= count; p += 2, src += 2 * srcStep, dst += 2 * dstStep) {
        sTetra8 A, B;
        Tetra8Of(axes, grid, src[s0], src[s1], src[s2], A);
        Tetra8Of(axes, grid, src[srcStep + s0], src[srcStep + s1], src[srcStep + s2], B);
        const uint64_t q = Tetra8Pair(A, B, lastWhole);
        dst[d0] = uint8_t(q);
        dst[d1] = uint8_t(q >> 8);
        dst[d2] = uint8_t(q >> 16);
        uint8_t* next = dst + dstStep;
        next[d0] = uint8_t(q >> 32);
        next[d1] = uint8_t(q >> 40);
        next[d2] = uint8_t(q >> 48);
    }
#endif
    for (; p < count; ++p, src += srcStep, dst += dstStep) {
        sTetra8 t;
        Tetra8Of(axes, grid, src[s0], src[s1], src[s2], t);
        const auto channel = [&](int o) -> uint8_t {
            const uint32_t u = t.node[0][o] * t.weight[0] + t.node[1][o] * t.weight[1] + t.node[2][o] * t.weight[2]
                             + t.node[3][o] * t.weight[3];
            return uint8_t((Tetra8Word(u, t.node[0][o]) + 127u) / 257u);
        };
        const uint8_t o0 = channel(0), o1 = channel(1), o2 = channel(2);
        dst[d0] = o0;
        dst[d1] = o1;
        dst[d2] = o2;
    }
}

template <int N>
void cIpol3D::EvalNInputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const
{
    const sCell c = CellOf(in[0], uint32_t(domain));
    const uint32_t k1 = in[0] != 65535 ? c.cell + 1 : c.cell;
    uint16_t t1[kMaxOutputs], t2[kMaxOutputs];
    const uint32_t stride = uint32_t(strides[N - 1]);
    if constexpr (N == 4) {
        EvalTetrahedral16(in + 1, t1, grid + c.cell * stride);
        EvalTetrahedral16(in + 1, t2, grid + k1 * stride);
    } else {
        EvalNInputs<N - 1>(in + 1, t1, grid + c.cell * stride);
        EvalNInputs<N - 1>(in + 1, t2, grid + k1 * stride);
    }
    for (int o = 0; o < outputs; ++o)
        out[o] = uint16_t(Lerp(c.rest, t1[o], t2[o]));
}

void cIpol3D::Eval4Inputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const { EvalNInputs<4>(in, out, grid); }
void cIpol3D::Eval5Inputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const { EvalNInputs<5>(in, out, grid); }
void cIpol3D::Eval6Inputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const { EvalNInputs<6>(in, out, grid); }
void cIpol3D::Eval7Inputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const { EvalNInputs<7>(in, out, grid); }
void cIpol3D::Eval8Inputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const { EvalNInputs<8>(in, out, grid); }

int cIpol3D::PatchLUTIndex(uint16_t const* at, int channels) const
{
    if (channels != 1 && channels != 3 && channels != 4) {
        qCritical("(internal) %d Channels are not supported on PatchLUT\n", channels);
        return -1;
    }
    const float s = float(domain) * kInv65535;
    int idx[4] = {0, 0, 0, 0};
    for (int k = 0; k < channels; ++k) {
        const float p = float(at[k]) * s;
        const int i = int(p);
        if (p - float(i) != 0.0f)
            return -1;
        idx[k] = i;
    }
    switch (channels) {
    case 1: return idx[0] * strides[0];
    case 3: return idx[0] * strides[2] + idx[1] * strides[1] + idx[2] * strides[0];
    default: return idx[0] * strides[3] + idx[1] * strides[2] + idx[2] * strides[1] + idx[3] * strides[0];
    }
}

} // namespace Nemro::CMM
