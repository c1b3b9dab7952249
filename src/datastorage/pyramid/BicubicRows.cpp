/*
 * Turns four weighted source rows into one destination row, either in one step (sumRow) or in two:
 * products() multiplies a row by its column weights, and sumProducts() weights four such results
 * by row, adds them and stores them as the sample type. Each step has a plain loop and vector
 * forms that share one buffer layout and one order of additions. The *With functions run a form
 * chosen by number, while the *Kernel functions pick one from the path options and the processor
 * and return a function pointer. Columns must be filled before either step, since its start
 * positions and padded size drive the loops.
 */
#include "datastorage/pyramid/BicubicRows.h"

#include "datastorage/pyramid/BicubicRowsKernel.h"

#include "datastorage/foundation/CpuFeatures.h"
#include "datastorage/pyramid/PathOptions.h"

#include <limits>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Left undefined on other processors, where #if reads it as 0 and only the plain loops are
// compiled.
#define NEMRO_BICUBIC_X86 1
#endif

namespace Nemro::DataStorage::BicubicRows {

namespace {

// Runs over the padded size rather than c.count, so sums needs room for the padding entries too.
void sumRowPlain(const float* const rows[4], const float wy[4], const Columns& c, float* sums)
{
    const int n = int(c.start.size());
    const int32_t* s = c.start.data();
    for (int k = 0; k < n; ++k) {
        float sum = 0.0f;
        // Float addition is not associative, so the order of j and i, and multiplying by the
        // column weight before wy, must match the vector forms or the last bits differ.
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) sum += (rows[j][s[k] + i] * c.weight[i][size_t(k)]) * wy[j];
        sums[k] = sum;
    }
}

#if NEMRO_BICUBIC_X86
// Has no tail loop: it relies on the padded size being a multiple of four, and on four samples
// being readable from each start position, padding entries included.
void sumRowSSE(const float* const rows[4], const float wy[4], const Columns& c, float* sums)
{
    const int n = int(c.start.size());
    const int32_t* s = c.start.data();
    for (int k = 0; k < n; k += 4) {
        __m128 wx[4];
        for (int i = 0; i < 4; ++i) wx[i] = _mm_loadu_ps(c.weight[i].data() + k);
        // Starting from +0 and adding the first term, rather than starting with that term, matches
        // the plain loop even when the terms are all -0.
        __m128 sum = _mm_setzero_ps();
        for (int j = 0; j < 4; ++j) {
            const float* r = rows[j];
            // Lane l's four taps, then transposed to tap i's four lanes.
            __m128 t0 = _mm_loadu_ps(r + s[k]), t1 = _mm_loadu_ps(r + s[k + 1]), t2 = _mm_loadu_ps(r + s[k + 2]),
                   t3 = _mm_loadu_ps(r + s[k + 3]);
            _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
            const __m128 y = _mm_set1_ps(wy[j]);
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(t0, wx[0]), y));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(t1, wx[1]), y));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(t2, wx[2]), y));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(t3, wx[3]), y));
        }
        _mm_storeu_ps(sums + k, sum);
    }
}

#endif

// ---------------------------------------------------------------------------------------------
// The separable form

template <typename T>
inline T storeSum(float sum, bool clampFloat)
{
    if constexpr (std::is_same_v<T, float>) {
        if (!clampFloat) return sum;
        // The negated test also catches NaN, which fails every comparison, and it turns -0 into
        // +0.
        if (!(sum > 0.0f)) return 0.0f;
        return sum > 1.0f ? 1.0f : sum;
    } else {
        constexpr float maxV = float(std::numeric_limits<T>::max());
        // The conversion below truncates, so the half is added first: 2.5 becomes 3.0 and stores
        // 3, while 2.4 becomes 2.9 and stores 2.
        const float r = sum >= 0.0f ? sum + 0.5f : sum - 0.5f;
        if (!(r > 0.0f)) return T(0);
        // Tested before the conversion to int, because converting a float outside the int range is
        // undefined. For 8 bits a sum of 254.6 gives 255.1 and stores 255.
        if (r >= maxV) return std::numeric_limits<T>::max();
        return T(int(r));
    }
}

void productsPlain(const float* row, const Columns& c, float* out)
{
    const size_t n = c.start.size();
    // The output is four blocks of n floats, one per tap. With n = 8, tap 2 of column 3 lies at 2
    // * 8 + 3 = 19.
    for (int i = 0; i < 4; ++i)
        for (size_t k = 0; k < n; ++k) out[i * n + k] = row[c.start[k] + i] * c.weight[i][k];
}

// Writes only c.count samples, yet steps between tap blocks by the padded size n, as the products
// were laid out. Using count as the stride would read the wrong taps whenever it is not a multiple
// of eight.
template <typename T>
void sumProductsPlain(const float* const prods[4], const float wy[4], const Columns& c, T* out, bool clampFloat)
{
    const size_t n = c.start.size();
    for (int k = 0; k < c.count; ++k) {
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) sum += prods[j][size_t(i) * n + size_t(k)] * wy[j];
        out[k] = storeSum<T>(sum, clampFloat);
    }
}

#if NEMRO_BICUBIC_X86
void productsSSE(const float* row, const Columns& c, float* out)
{
    const size_t n = c.start.size();
    const int32_t* s = c.start.data();
    for (size_t k = 0; k < n; k += 4) {
        __m128 t0 = _mm_loadu_ps(row + s[k]), t1 = _mm_loadu_ps(row + s[k + 1]), t2 = _mm_loadu_ps(row + s[k + 2]),
               t3 = _mm_loadu_ps(row + s[k + 3]);
        // Before this each register holds one column's four taps; afterwards t0 holds tap 0 of
        // four columns, t1 tap 1 and so on, ready to multiply by weights that are stored by tap.
        _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
        _mm_storeu_ps(out + k, _mm_mul_ps(t0, _mm_loadu_ps(c.weight[0].data() + k)));
        _mm_storeu_ps(out + n + k, _mm_mul_ps(t1, _mm_loadu_ps(c.weight[1].data() + k)));
        _mm_storeu_ps(out + 2 * n + k, _mm_mul_ps(t2, _mm_loadu_ps(c.weight[2].data() + k)));
        _mm_storeu_ps(out + 3 * n + k, _mm_mul_ps(t3, _mm_loadu_ps(c.weight[3].data() + k)));
    }
}

// Rounds and limits four sums (see storeSum) into integers 0..maxV.
inline __m128i roundSSE(__m128 sum, float maxV)
{
    // r = sum + 0.5; NaN and r <= 0 give 0 (max takes its second operand on NaN), sums below
    // zero give r < 0.5 and so 0 after truncation, as sum - 0.5 would; r >= maxV gives maxV.
    __m128 r = _mm_max_ps(_mm_add_ps(sum, _mm_set1_ps(0.5f)), _mm_setzero_ps());
    r = _mm_min_ps(r, _mm_set1_ps(maxV));
    // Truncation completes the rounding begun by adding a half: 7.5 became 8.0 and gives 8, 7.4
    // became 7.9 and gives 7.
    return _mm_cvttps_epi32(r);
}

// Writes exactly eight samples at out, a giving the first four and b the rest, so callers must
// have room for all eight.
template <typename T>
void storeSSE(__m128 a, __m128 b, T* out, bool clampFloat)
{
    if constexpr (std::is_same_v<T, float>) {
        if (clampFloat) {
            // max(sum, 0) gives +0 for NaN and for -0 (its second operand), as storeSum does.
            a = _mm_min_ps(_mm_max_ps(a, _mm_setzero_ps()), _mm_set1_ps(1.0f));
            b = _mm_min_ps(_mm_max_ps(b, _mm_setzero_ps()), _mm_set1_ps(1.0f));
        }
        _mm_storeu_ps(out, a);
        _mm_storeu_ps(out + 4, b);
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        const __m128i w = _mm_packs_epi32(roundSSE(a, 255.0f), roundSSE(b, 255.0f));
        // The values are already within 0..255, so neither pack saturates. Packing w with itself
        // just fills the register; only the low eight bytes are stored.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(w, w));
    } else {
        // 0..65535 through the signed pack: shifted down by 32768, then the sign bit flipped.
        const __m128i bias = _mm_set1_epi32(32768);
        const __m128i w = _mm_packs_epi32(_mm_sub_epi32(roundSSE(a, 65535.0f), bias), _mm_sub_epi32(roundSSE(b, 65535.0f), bias));
        // For example 65535 becomes 32767 (0x7FFF) after the shift and 0xFFFF after the flip; 0
        // becomes -32768 (0x8000) and returns to 0. Without the shift, the signed pack would limit
        // everything above 32767.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_xor_si128(w, _mm_set1_epi16(int16_t(0x8000))));
    }
}

template <typename T>
void sumProductsSSE(const float* const prods[4], const float wy[4], const Columns& c, T* out, bool clampFloat)
{
    const size_t n = c.start.size();
    const int count = c.count;
    const __m128 y0 = _mm_set1_ps(wy[0]), y1 = _mm_set1_ps(wy[1]), y2 = _mm_set1_ps(wy[2]), y3 = _mm_set1_ps(wy[3]);
    // Sums columns k .. k + 3, taking all four taps of one row before the next row, which is the
    // plain loop's order in each lane.
    auto sum4 = [&](size_t k) {
        __m128 sum = _mm_setzero_ps();
        const __m128 y[4] = {y0, y1, y2, y3};
        for (int j = 0; j < 4; ++j) {
            const float* p = prods[j] + k;
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(p), y[j]));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(p + n), y[j]));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(p + 2 * n), y[j]));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(p + 3 * n), y[j]));
        }
        return sum;
    };
    int k = 0;
    for (; k + 8 <= count; k += 8) storeSSE<T>(sum4(size_t(k)), sum4(size_t(k) + 4), out + k, clampFloat);
    if (k < count) {
        // The padded columns (n is a multiple of eight) hold the last group's sums.
        T tail[8];
        // With count = 13 and n = 16, the loop above stores columns 0..7, this computes 8..15 and
        // the copy keeps five. Going through tail keeps the store from running past the end of
        // out.
        storeSSE<T>(sum4(size_t(k)), sum4(size_t(k) + 4), tail, clampFloat);
        std::memcpy(out + k, tail, size_t(count - k) * sizeof(T));
    }
}

// The kernels compiled per instruction set (BicubicRowsKernel.inc), on the columns' plain data.
ColumnTaps taps(const Columns& c)
{
    // The pointers borrow the vectors inside c, so the result must not outlive c or a resize of
    // it.
    return {c.start.data(), {c.weight[0].data(), c.weight[1].data(), c.weight[2].data(), c.weight[3].data()},
            c.start.size(), c.count, c.highest};
}

// Not recursion: taps(c) is a ColumnTaps, which selects the overload declared in the kernel
// header. These wrappers give the kernels the signature ProductsFn needs.
void productsAVX2(const float* row, const Columns& c, float* out) { productsAVX2(row, taps(c), out); }
void productsAVX512(const float* row, const Columns& c, float* out) { productsAVX512(row, taps(c), out); }

template <typename T>
void sumProductsAVX2(const float* const prods[4], const float wy[4], const Columns& c, T* out, bool clampFloat)
{
    // The type of out selects the 8-bit, 16-bit or float kernel.
    sumProductsAVX2(prods, wy, taps(c), out, clampFloat);
}

template <typename T>
void sumProductsAVX512(const float* const prods[4], const float wy[4], const Columns& c, T* out, bool clampFloat)
{
    sumProductsAVX512(prods, wy, taps(c), out, clampFloat);
}
#endif

}  // namespace

void toFloats(const uint8_t* in, int n, float* out)
{
    int x = 0;
#if NEMRO_BICUBIC_X86
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= n; x += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        // Interleaving with zero bytes widens without sign extension, so 200 stays 200 rather than
        // becoming -56.
        const __m128i lo = _mm_unpacklo_epi8(b, zero), hi = _mm_unpackhi_epi8(b, zero);
        _mm_storeu_ps(out + x, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
        _mm_storeu_ps(out + x + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
        _mm_storeu_ps(out + x + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
        _mm_storeu_ps(out + x + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
    }
#endif
    // Finishes what the groups of sixteen leave: for n = 35 these are samples 32..34. Without
    // vector code it converts the whole row.
    for (; x < n; ++x) out[x] = float(in[x]);
}

void toFloats(const uint16_t* in, int n, float* out)
{
    int x = 0;
#if NEMRO_BICUBIC_X86
    const __m128i zero = _mm_setzero_si128();
    for (; x + 8 <= n; x += 8) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        _mm_storeu_ps(out + x, _mm_cvtepi32_ps(_mm_unpacklo_epi16(w, zero)));
        _mm_storeu_ps(out + x + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(w, zero)));
    }
#endif
    for (; x < n; ++x) out[x] = float(in[x]);
}

void toFloats(const float* in, int n, float* out)
{
    // The guard matters because a negative n would turn into a huge size_t.
    if (n > 0) std::memcpy(out, in, size_t(n) * sizeof(float));
}

bool sumRowWith(int form, const float* const rows[4], const float wy[4], const Columns& c, float* sums)
{
    switch (form) {
    case 0: sumRowPlain(rows, wy, c, sums); return true;
#if NEMRO_BICUBIC_X86
    case 1: sumRowSSE(rows, wy, c, sums); return true;
    case 2:
        // Checked before the call, since executing AVX2 instructions on a processor without them
        // faults. On false, sums is left untouched.
        if (!cpuHasAVX2()) return false;
        sumRowAVX2(rows, wy, taps(c), sums);
        return true;
#endif
    default: return false;
    }
}

// Chooses by processor alone; bicubicWidestForm has no effect here.
void sumRow(const float* const rows[4], const float wy[4], const Columns& c, float* sums)
{
#if NEMRO_BICUBIC_X86
    if (cpuHasAVX2()) sumRowAVX2(rows, wy, taps(c), sums);
    else sumRowSSE(rows, wy, c, sums);
#else
    sumRowPlain(rows, wy, c, sums);
#endif
}

bool productsWith(int form, const float* row, const Columns& c, float* out)
{
    switch (form) {
    case 0: productsPlain(row, c, out); return true;
#if NEMRO_BICUBIC_X86
    case 1: productsSSE(row, c, out); return true;
    case 2:
        if (!cpuHasAVX2()) return false;
        productsAVX2(row, c, out);
        return true;
    case 3:
        if (!cpuHasAVX512BWVL()) return false;
        productsAVX512(row, c, out);
        return true;
#endif
    // Reached by unknown numbers and, where the vector code is not compiled, by every form except
    // 0.
    default: return false;
    }
}

template <typename T>
bool sumProductsWith(int form, const float* const prods[4], const float wy[4], const Columns& c, T* out, bool clampFloat)
{
    switch (form) {
    case 0: sumProductsPlain<T>(prods, wy, c, out, clampFloat); return true;
#if NEMRO_BICUBIC_X86
    case 1: sumProductsSSE<T>(prods, wy, c, out, clampFloat); return true;
    case 2:
        if (!cpuHasAVX2()) return false;
        sumProductsAVX2<T>(prods, wy, c, out, clampFloat);
        return true;
    case 3:
        if (!cpuHasAVX512BWVL()) return false;
        sumProductsAVX512<T>(prods, wy, c, out, clampFloat);
        return true;
#endif
    default: return false;
    }
}

ProductsFn productsKernel()
{
#if NEMRO_BICUBIC_X86
    // The option is an upper limit and each step down tests it again with the processor: a limit
    // of 3 on a processor with only AVX2 returns productsAVX2, and a limit of 0 returns the plain
    // loop.
    const int widest = int(pyramidPathOptions().bicubicWidestForm);
    if (widest >= 3 && cpuHasAVX512BWVL()) return productsAVX512;
    if (widest >= 2 && cpuHasAVX2()) return productsAVX2;
    if (widest >= 1) return productsSSE;
#endif
    return productsPlain;
}

template <typename T>
SumProductsFn<T> sumProductsKernel()
{
#if NEMRO_BICUBIC_X86
    const int widest = int(pyramidPathOptions().bicubicWidestForm);
    if (widest >= 3 && cpuHasAVX512BWVL()) return sumProductsAVX512<T>;
    if (widest >= 2 && cpuHasAVX2()) return sumProductsAVX2<T>;
    if (widest >= 1) return sumProductsSSE<T>;
#endif
    return sumProductsPlain<T>;
}

// Chooses the kernel again on every call, which is why ProductRing fetches the pointer once in
// reset().
void products(const float* row, const Columns& c, float* out) { productsKernel()(row, c, out); }

template <typename T>
void sumProducts(const float* const prods[4], const float wy[4], const Columns& c, T* out, bool clampFloat)
{
    sumProductsKernel<T>()(prods, wy, c, out, clampFloat);
}

template <typename T>
void storeSums(const float* sums, int n, T* out, bool clampFloat)
{
    int k = 0;
#if NEMRO_BICUBIC_X86
    // Unlike sumProducts, this takes no padding for granted: sums past the last whole group of
    // eight go through the scalar loop, so exactly n are read and written.
    for (; k + 8 <= n; k += 8) storeSSE<T>(_mm_loadu_ps(sums + k), _mm_loadu_ps(sums + k + 4), out + k, clampFloat);
#endif
    for (; k < n; ++k) out[k] = storeSum<T>(sums[k], clampFloat);
}

// The template bodies are visible only here, so other sources can link only against the sample
// types instantiated below. A new type also needs its own branch in storeSSE, whose last branch
// packs to 16 bits.
#define NEMRO_BICUBIC_INSTANCES(T)                                                                              \
    template void storeSums<T>(const float*, int, T*, bool);                                                 \
    template void sumProducts<T>(const float* const[4], const float[4], const Columns&, T*, bool);          \
    template bool sumProductsWith<T>(int, const float* const[4], const float[4], const Columns&, T*, bool);    \
    template SumProductsFn<T> sumProductsKernel<T>();
NEMRO_BICUBIC_INSTANCES(uint8_t)
NEMRO_BICUBIC_INSTANCES(uint16_t)
NEMRO_BICUBIC_INSTANCES(float)
#undef NEMRO_BICUBIC_INSTANCES

}  // namespace Nemro::DataStorage::BicubicRows
