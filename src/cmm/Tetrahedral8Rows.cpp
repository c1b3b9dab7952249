// Vector kernels of the 8-bit tetrahedral rows (Tetrahedral8Rows.h). Each lane is one pixel and
// runs the two-pixel kernel's arithmetic: the cell and rest of each sample from the axes, the
// tetrahedron's corners by comparisons of the rests (no data-dependent branch), the four corners
// weighted by non-negative 0.16 weights summed in 32 bits, and the 16-bit kernel's truncating
// division by 65535 and the rounding to 8 bits done exactly in integers.
#include "cmm/Tetrahedral8Rows.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Nemro::CMM::Detail {

#if defined(__x86_64__)

bool Tetra8HaveAVX2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

bool Tetra8HaveAVX512()
{
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return have;
}

namespace {

// Byte shuffles within 16-byte lanes (four pixels a lane), made per row from the sample
// positions: `in[i][k]` takes sample i of each pixel to the low byte of the pixel's 32-bit lane,
// the lane's bytes starting `inBase[k]` bytes before its first pixel (k = 0 for the first lane,
// 1 for the others); `out` takes a 32-bit lane's results o0 | o1 << 8 | o2 << 16 to the stored
// positions of its pixel, and `keep` (as bytes and as bits) marks those positions.
struct sShuffles {
    alignas(16) uint32_t in[3][2][4];
    alignas(16) int8_t out[16];
    alignas(16) int8_t keep[16];
    uint16_t keepBits;
};

void MakeShuffles(sShuffles& s, int srcStep, int const srcPos[3], int const inBase[2], int dstStep,
                  int const dstPos[3])
{
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 4; ++j) s.in[i][k][j] = 0x80808000u | uint32_t(inBase[k] + j * srcStep + srcPos[i]);
    for (int b = 0; b < 16; ++b) {
        s.out[b] = int8_t(-128);
        s.keep[b] = 0;
    }
    s.keepBits = 0;
    for (int j = 0; j < 4; ++j)
        for (int o = 0; o < 3; ++o) {
            const int b = j * dstStep + dstPos[o];
            s.out[b] = int8_t(j * 4 + o);
            s.keep[b] = int8_t(-1);
            s.keepBits |= uint16_t(1u << b);
        }
}

// The layouts the kernels take: three or four samples a pixel, the colour samples inside it.
bool Takes(int step, int const pos[3])
{
    if (step != 3 && step != 4) return false;
    for (int i = 0; i < 3; ++i)
        if (pos[i] < 0 || pos[i] >= step) return false;
    return true;
}

// ---- AVX2: 8 pixels a step -------------------------------------------------------------------

#define NEMRO_TETRA8_AVX2 __attribute__((target("avx2"), always_inline)) static inline

// The 16-bit kernel's word g + (u - 65535 g + 32767) / 65535 (quotient truncated toward zero)
// rounded to 8 bits, (w + 127) / 257, from the weighted sum u of the corners and the origin's
// value g. Below the origin the truncation rounds up, which adding 65534 does; at t = 65535 g
// both give g, so the test may include it.
NEMRO_TETRA8_AVX2 __m256i BytesAVX2(__m256i u, __m256i g)
{
    const __m256i t = _mm256_add_epi32(u, _mm256_set1_epi32(32767));
    const __m256i g65535 = _mm256_sub_epi32(_mm256_slli_epi32(g, 16), g);
    const __m256i notAbove = _mm256_cmpeq_epi32(_mm256_min_epu32(t, g65535), t);
    const __m256i n = _mm256_add_epi32(t, _mm256_and_si256(notAbove, _mm256_set1_epi32(65534)));
    // n / 65535 = a + (a + b + 1) / 65536 = (n + a + 1) / 65536 for n = 65536 a + b: a + b
    // stays below 2 * 65535, and n + a + 1 below 2^32 (n is at most 65535^2 + 65534 where the
    // 65534 is added, since t is at most 65535 g there, and 65535^2 + 32767 otherwise).
    const __m256i a = _mm256_srli_epi32(n, 16);
    const __m256i w = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(n, a), _mm256_set1_epi32(1)), 16);
    // (w + 127) / 257 = (y - y / 256) / 256 for y = w + 127 and every 16-bit w.
    const __m256i y = _mm256_add_epi32(w, _mm256_set1_epi32(127));
    return _mm256_srli_epi32(_mm256_sub_epi32(y, _mm256_srli_epi32(y, 8)), 8);
}

// Two 16-byte lanes.
NEMRO_TETRA8_AVX2 __m256i Lanes(void const* lo, void const* hi)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(static_cast<__m128i const*>(lo))),
                                   _mm_load_si128(static_cast<__m128i const*>(hi)), 1);
}

// The nodes' first two values (o0 | o1 << 16) and third values: each node one 64-bit element,
// split into the two 32-bit halves in pixel order.
NEMRO_TETRA8_AVX2 void NodesAVX2(int const* nodes, __m256i node, __m256i& ab, __m256i& c)
{
    // Pixels 0, 1, 4, 5 into the first gather and 2, 3, 6, 7 into the second, so that the
    // in-lane shuffles give pixel order.
    auto const* q = reinterpret_cast<long long const*>(nodes);
    const __m256i order = _mm256_permute4x64_epi64(node, 0xD8);
    const __m256 q0 = _mm256_castsi256_ps(_mm256_i32gather_epi64(q, _mm256_castsi256_si128(order), 8));
    const __m256 q1 = _mm256_castsi256_ps(_mm256_i32gather_epi64(q, _mm256_extracti128_si256(order, 1), 8));
    ab = _mm256_castps_si256(_mm256_shuffle_ps(q0, q1, 0x88));
    c = _mm256_castps_si256(_mm256_shuffle_ps(q0, q1, 0xDD));
}

// Adds corner `node`'s three values weighted by w to the sums.
NEMRO_TETRA8_AVX2 void CornerAVX2(int const* nodes, __m256i node, __m256i w, __m256i& s0, __m256i& s1, __m256i& s2)
{
    __m256i ab, c;
    NodesAVX2(nodes, node, ab, c);
    s0 = _mm256_add_epi32(s0, _mm256_mullo_epi32(_mm256_and_si256(ab, _mm256_set1_epi32(0xFFFF)), w));
    s1 = _mm256_add_epi32(s1, _mm256_mullo_epi32(_mm256_srli_epi32(ab, 16), w));
    s2 = _mm256_add_epi32(s2, _mm256_mullo_epi32(c, w));
}

template <int SrcStep, int DstStep>
__attribute__((target("avx2"))) int RowsAVX2(cIpol3D::sAxes8 const& axes, uint8_t const* src, uint8_t* dst, int count,
                                             sShuffles const& sh)
{
    const __m256i inR = Lanes(sh.in[0][0], sh.in[0][1]), inG = Lanes(sh.in[1][0], sh.in[1][1]);
    const __m256i inB = Lanes(sh.in[2][0], sh.in[2][1]);
    const __m256i outCtl = Lanes(sh.out, sh.out), keep = Lanes(sh.keep, sh.keep);
    const __m256i strideR = _mm256_set1_epi32(axes.nodeStride[0]), strideG = _mm256_set1_epi32(axes.nodeStride[1]);
    const __m256i last = _mm256_set1_epi32(axes.lastCell);
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    int const* cellsR = reinterpret_cast<int const*>(axes.cells[0]);
    int const* cellsG = reinterpret_cast<int const*>(axes.cells[1]);
    int const* cellsB = reinterpret_cast<int const*>(axes.cells[2]);
    int const* nodes = reinterpret_cast<int const*>(axes.nodes4.data());
    int p = 0;
    // All 8 pixels are read before any is written, as rows converted in place need.
    for (; p + 8 <= count; p += 8, src += 8 * SrcStep, dst += 8 * DstStep) {
        __m256i bytes;
        if constexpr (SrcStep == 3)
            bytes = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<__m128i const*>(src))),
                _mm_loadu_si128(reinterpret_cast<__m128i const*>(src + 8)), 1);
        else
            bytes = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(src));
        const __m256i eR = _mm256_i32gather_epi32(cellsR, _mm256_shuffle_epi8(bytes, inR), 4);
        const __m256i eG = _mm256_i32gather_epi32(cellsG, _mm256_shuffle_epi8(bytes, inG), 4);
        const __m256i eB = _mm256_i32gather_epi32(cellsB, _mm256_shuffle_epi8(bytes, inB), 4);
        const __m256i rx = _mm256_and_si256(eR, low16), ry = _mm256_and_si256(eG, low16), rz = _mm256_and_si256(eB, low16);
        const __m256i cR = _mm256_srli_epi32(eR, 16), cG = _mm256_srli_epi32(eG, 16), cB = _mm256_srli_epi32(eB, 16);
        // The next node along an axis, none from the last cell (where the rest is 0).
        const __m256i X = _mm256_and_si256(_mm256_cmpgt_epi32(last, cR), strideR);
        const __m256i Y = _mm256_and_si256(_mm256_cmpgt_epi32(last, cG), strideG);
        const __m256i Z = _mm256_srli_epi32(_mm256_cmpgt_epi32(last, cB), 31);
        const __m256i n0 = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cR, strideR), _mm256_mullo_epi32(cG, strideG)), cB);
        // The path walks the axes by falling rest: `first` is an axis of the largest rest,
        // `third` another of the smallest; ties give the same sums either way.
        const __m256i top = _mm256_max_epi32(_mm256_max_epi32(rx, ry), rz);
        const __m256i bottom = _mm256_min_epi32(_mm256_min_epi32(rx, ry), rz);
        const __m256i middle = _mm256_sub_epi32(_mm256_sub_epi32(_mm256_add_epi32(_mm256_add_epi32(rx, ry), rz), top), bottom);
        const __m256i yOverX = _mm256_cmpgt_epi32(ry, rx), zOverX = _mm256_cmpgt_epi32(rz, rx);
        const __m256i zOverY = _mm256_cmpgt_epi32(rz, ry);
        const __m256i first = _mm256_blendv_epi8(X, _mm256_blendv_epi8(Y, Z, zOverY), _mm256_or_si256(yOverX, zOverX));
        const __m256i third = _mm256_blendv_epi8(Z, _mm256_blendv_epi8(Y, X, yOverX), _mm256_or_si256(zOverY, zOverX));
        const __m256i n3 = _mm256_add_epi32(n0, _mm256_add_epi32(_mm256_add_epi32(X, Y), Z));
        const __m256i n1 = _mm256_add_epi32(n0, first), n2 = _mm256_sub_epi32(n3, third);
        const __m256i w0 = _mm256_sub_epi32(low16, top);
        const __m256i w1 = _mm256_sub_epi32(top, middle), w2 = _mm256_sub_epi32(middle, bottom);
        __m256i ab, g2;
        NodesAVX2(nodes, n0, ab, g2);
        const __m256i g0 = _mm256_and_si256(ab, low16), g1 = _mm256_srli_epi32(ab, 16);
        __m256i s0 = _mm256_mullo_epi32(g0, w0), s1 = _mm256_mullo_epi32(g1, w0), s2 = _mm256_mullo_epi32(g2, w0);
        CornerAVX2(nodes, n1, w1, s0, s1, s2);
        CornerAVX2(nodes, n2, w2, s0, s1, s2);
        CornerAVX2(nodes, n3, bottom, s0, s1, s2);
        const __m256i q = _mm256_or_si256(_mm256_or_si256(BytesAVX2(s0, g0), _mm256_slli_epi32(BytesAVX2(s1, g1), 8)),
                                          _mm256_slli_epi32(BytesAVX2(s2, g2), 16));
        const __m256i o = _mm256_shuffle_epi8(q, outCtl);
        if constexpr (DstStep == 3) {
            // Each lane's 12 bytes together, then exactly the step's 24 bytes stored.
            const __m256i packed = _mm256_permutevar8x32_epi32(o, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(packed));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm256_extracti128_si256(packed, 1));
        } else {
            const __m256i old = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(dst));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_blendv_epi8(old, o, keep));
        }
    }
    return p;
}

}  // namespace

int Tetra8RowsAVX2(cIpol3D::sAxes8 const& axes, uint8_t const* src, int srcStep, int const srcPos[3], uint8_t* dst,
                   int dstStep, int const dstPos[3], int count)
{
    if (count < 8 || axes.nodes4.empty() || !Takes(srcStep, srcPos) || !Takes(dstStep, dstPos)) return 0;
    // Rows of three samples load the second lane's four pixels from 8 bytes on (bytes 4..15).
    const int base3[2] = {0, 4}, base4[2] = {0, 0};
    sShuffles sh;
    MakeShuffles(sh, srcStep, srcPos, srcStep == 3 ? base3 : base4, dstStep, dstPos);
    if (srcStep == 3) return dstStep == 3 ? RowsAVX2<3, 3>(axes, src, dst, count, sh) : RowsAVX2<3, 4>(axes, src, dst, count, sh);
    return dstStep == 3 ? RowsAVX2<4, 3>(axes, src, dst, count, sh) : RowsAVX2<4, 4>(axes, src, dst, count, sh);
}

// GCC 12 takes the undefined vectors inside its AVX-512 intrinsics for uninitialised values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

namespace {

// ---- AVX-512: 16 pixels a step, the last step's pixels by masks ------------------------------

#define NEMRO_TETRA8_AVX512 __attribute__((target("avx512f,avx512bw"), always_inline)) static inline

// BytesAVX2 on 16 lanes.
NEMRO_TETRA8_AVX512 __m512i BytesAVX512(__m512i u, __m512i g)
{
    const __m512i t = _mm512_add_epi32(u, _mm512_set1_epi32(32767));
    const __m512i g65535 = _mm512_sub_epi32(_mm512_slli_epi32(g, 16), g);
    const __m512i n = _mm512_mask_add_epi32(t, _mm512_cmple_epu32_mask(t, g65535), t, _mm512_set1_epi32(65534));
    const __m512i a = _mm512_srli_epi32(n, 16);
    const __m512i w = _mm512_srli_epi32(_mm512_add_epi32(_mm512_add_epi32(n, a), _mm512_set1_epi32(1)), 16);
    const __m512i y = _mm512_add_epi32(w, _mm512_set1_epi32(127));
    return _mm512_srli_epi32(_mm512_sub_epi32(y, _mm512_srli_epi32(y, 8)), 8);
}

// The nodes' first two values (o0 | o1 << 16) and third values: each node one 64-bit element,
// split into the two 32-bit halves in pixel order.
NEMRO_TETRA8_AVX512 void NodesAVX512(int const* nodes, __m512i node, __m512i& ab, __m512i& c)
{
    auto const* q = reinterpret_cast<long long const*>(nodes);
    const __m512i q0 = _mm512_i32gather_epi64(_mm512_castsi512_si256(node), q, 8);
    const __m512i q1 = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(node, 1), q, 8);
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    ab = _mm512_permutex2var_epi32(q0, even, q1);
    c = _mm512_permutex2var_epi32(q0, _mm512_add_epi32(even, _mm512_set1_epi32(1)), q1);
}

NEMRO_TETRA8_AVX512 void CornerAVX512(int const* nodes, __m512i node, __m512i w, __m512i& s0, __m512i& s1, __m512i& s2)
{
    __m512i ab, c;
    NodesAVX512(nodes, node, ab, c);
    s0 = _mm512_add_epi32(s0, _mm512_mullo_epi32(_mm512_and_si512(ab, _mm512_set1_epi32(0xFFFF)), w));
    s1 = _mm512_add_epi32(s1, _mm512_mullo_epi32(_mm512_srli_epi32(ab, 16), w));
    s2 = _mm512_add_epi32(s2, _mm512_mullo_epi32(c, w));
}

// Bytes 0..n-1 (n <= 64).
inline uint64_t FirstBytes(int n) { return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1; }

template <int SrcStep, int DstStep>
__attribute__((target("avx512f,avx512bw"))) void RowsAVX512(cIpol3D::sAxes8 const& axes, uint8_t const* src,
                                                            uint8_t* dst, int count, sShuffles const& sh)
{
    const __m512i inR = _mm512_broadcast_i32x4(_mm_load_si128(reinterpret_cast<__m128i const*>(sh.in[0][0])));
    const __m512i inG = _mm512_broadcast_i32x4(_mm_load_si128(reinterpret_cast<__m128i const*>(sh.in[1][0])));
    const __m512i inB = _mm512_broadcast_i32x4(_mm_load_si128(reinterpret_cast<__m128i const*>(sh.in[2][0])));
    const __m512i outCtl = _mm512_broadcast_i32x4(_mm_load_si128(reinterpret_cast<__m128i const*>(sh.out)));
    const uint64_t keep = sh.keepBits * 0x0001000100010001u;
    // Rows of three samples: the 12 bytes of each four pixels into their own lane, and back.
    const __m512i spread = _mm512_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12);
    const __m512i join = _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11, 15);
    const __m512i strideR = _mm512_set1_epi32(axes.nodeStride[0]), strideG = _mm512_set1_epi32(axes.nodeStride[1]);
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i last = _mm512_set1_epi32(axes.lastCell);
    const __m512i low16 = _mm512_set1_epi32(0xFFFF);
    int const* cellsR = reinterpret_cast<int const*>(axes.cells[0]);
    int const* cellsG = reinterpret_cast<int const*>(axes.cells[1]);
    int const* cellsB = reinterpret_cast<int const*>(axes.cells[2]);
    int const* nodes = reinterpret_cast<int const*>(axes.nodes4.data());
    // All pixels of a step are read before any is written, as rows converted in place need;
    // the loads and stores of the last step stop at the row's end.
    for (int p = 0; p < count; p += 16, src += 16 * SrcStep, dst += 16 * DstStep) {
        const int n = count - p < 16 ? count - p : 16;
        __m512i bytes = _mm512_maskz_loadu_epi8(FirstBytes(n * SrcStep), src);
        if constexpr (SrcStep == 3) bytes = _mm512_permutexvar_epi32(spread, bytes);
        const __m512i eR = _mm512_i32gather_epi32(_mm512_shuffle_epi8(bytes, inR), cellsR, 4);
        const __m512i eG = _mm512_i32gather_epi32(_mm512_shuffle_epi8(bytes, inG), cellsG, 4);
        const __m512i eB = _mm512_i32gather_epi32(_mm512_shuffle_epi8(bytes, inB), cellsB, 4);
        const __m512i rx = _mm512_and_si512(eR, low16), ry = _mm512_and_si512(eG, low16), rz = _mm512_and_si512(eB, low16);
        const __m512i cR = _mm512_srli_epi32(eR, 16), cG = _mm512_srli_epi32(eG, 16), cB = _mm512_srli_epi32(eB, 16);
        const __m512i X = _mm512_maskz_mov_epi32(_mm512_cmplt_epi32_mask(cR, last), strideR);
        const __m512i Y = _mm512_maskz_mov_epi32(_mm512_cmplt_epi32_mask(cG, last), strideG);
        const __m512i Z = _mm512_maskz_mov_epi32(_mm512_cmplt_epi32_mask(cB, last), one);
        const __m512i n0 = _mm512_add_epi32(_mm512_add_epi32(_mm512_mullo_epi32(cR, strideR), _mm512_mullo_epi32(cG, strideG)), cB);
        const __m512i top = _mm512_max_epi32(_mm512_max_epi32(rx, ry), rz);
        const __m512i bottom = _mm512_min_epi32(_mm512_min_epi32(rx, ry), rz);
        const __m512i middle = _mm512_sub_epi32(_mm512_sub_epi32(_mm512_add_epi32(_mm512_add_epi32(rx, ry), rz), top), bottom);
        const __mmask16 yOverX = _mm512_cmpgt_epi32_mask(ry, rx), zOverX = _mm512_cmpgt_epi32_mask(rz, rx);
        const __mmask16 zOverY = _mm512_cmpgt_epi32_mask(rz, ry);
        const __m512i first = _mm512_mask_blend_epi32(yOverX | zOverX, X, _mm512_mask_blend_epi32(zOverY, Y, Z));
        const __m512i third = _mm512_mask_blend_epi32(zOverY | zOverX, Z, _mm512_mask_blend_epi32(yOverX, Y, X));
        const __m512i n3 = _mm512_add_epi32(n0, _mm512_add_epi32(_mm512_add_epi32(X, Y), Z));
        const __m512i n1 = _mm512_add_epi32(n0, first), n2 = _mm512_sub_epi32(n3, third);
        const __m512i w0 = _mm512_sub_epi32(low16, top);
        const __m512i w1 = _mm512_sub_epi32(top, middle), w2 = _mm512_sub_epi32(middle, bottom);
        __m512i ab, g2;
        NodesAVX512(nodes, n0, ab, g2);
        const __m512i g0 = _mm512_and_si512(ab, low16), g1 = _mm512_srli_epi32(ab, 16);
        __m512i s0 = _mm512_mullo_epi32(g0, w0), s1 = _mm512_mullo_epi32(g1, w0), s2 = _mm512_mullo_epi32(g2, w0);
        CornerAVX512(nodes, n1, w1, s0, s1, s2);
        CornerAVX512(nodes, n2, w2, s0, s1, s2);
        CornerAVX512(nodes, n3, bottom, s0, s1, s2);
        const __m512i q = _mm512_or_si512(_mm512_or_si512(BytesAVX512(s0, g0), _mm512_slli_epi32(BytesAVX512(s1, g1), 8)),
                                          _mm512_slli_epi32(BytesAVX512(s2, g2), 16));
        const __m512i o = _mm512_shuffle_epi8(q, outCtl);
        if constexpr (DstStep == 3)
            _mm512_mask_storeu_epi8(dst, FirstBytes(n * 3), _mm512_permutexvar_epi32(join, o));
        else
            _mm512_mask_storeu_epi8(dst, keep & FirstBytes(n * 4), o);
    }
}

}  // namespace

int Tetra8RowsAVX512(cIpol3D::sAxes8 const& axes, uint8_t const* src, int srcStep, int const srcPos[3], uint8_t* dst,
                     int dstStep, int const dstPos[3], int count)
{
    if (count < 1 || axes.nodes4.empty() || !Takes(srcStep, srcPos) || !Takes(dstStep, dstPos)) return 0;
    const int base[2] = {0, 0};
    sShuffles sh;
    MakeShuffles(sh, srcStep, srcPos, base, dstStep, dstPos);
    if (srcStep == 3) {
        if (dstStep == 3) RowsAVX512<3, 3>(axes, src, dst, count, sh);
        else RowsAVX512<3, 4>(axes, src, dst, count, sh);
    } else {
        if (dstStep == 3) RowsAVX512<4, 3>(axes, src, dst, count, sh);
        else RowsAVX512<4, 4>(axes, src, dst, count, sh);
    }
    return count;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#else  // other processors: the callers' own kernels

bool Tetra8HaveAVX2() { return false; }
bool Tetra8HaveAVX512() { return false; }
int Tetra8RowsAVX2(cIpol3D::sAxes8 const&, uint8_t const*, int, int const*, uint8_t*, int, int const*, int) { return 0; }
int Tetra8RowsAVX512(cIpol3D::sAxes8 const&, uint8_t const*, int, int const*, uint8_t*, int, int const*, int) { return 0; }

#endif

}  // namespace Nemro::CMM::Detail

#undef NEMRO_TETRA8_AVX2
#undef NEMRO_TETRA8_AVX512
