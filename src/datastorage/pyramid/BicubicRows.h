// One row of bicubic interpolation from four source rows, four destination pixels at a time.
// Every pixel's sum is formed exactly as in the per-pixel form
//     sum = 0; for j in 0..3: for i in 0..3: sum += (float(row_j[col_i]) * wx_i) * wy_j
// (the same operations in the same order on each lane), so results are identical to it; the
// lanes only let independent pixels overlap instead of waiting on one chain of additions.
//
// Source rows are float copies padded with their edge samples (one before, two after), so that
// the four taps of a column clamped to the row are four consecutive samples of the padded row.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Nemro::DataStorage::BicubicRows {

// Samples before and after a padded row.
constexpr int kPadBefore = 1, kPadAfter = 2;

// Copies samples first .. last (inclusive) of `row` as floats into `out`, with sample `first`
// repeated once before and sample `last` twice after: out[p] = row[clamp(first - 1 + p)].
template <typename T>
void padRow(const T* row, int first, int last, float* out)
{
    out[0] = float(row[first]);
    float* o = out + kPadBefore;
    for (int x = first; x <= last; ++x) *o++ = float(row[x]);
    o[0] = o[1] = float(row[last]);
}

// The taps of a run of destination columns: the padded-row position of each column's first
// tap, and the weights stored by tap. Sizes are rounded up to whole groups of four; the extra
// entries repeat the last column.
struct Columns {
    std::vector<int32_t> start;
    std::vector<float> weight[4];
    int count = 0;

    void resize(int n)
    {
        count = n;
        const size_t padded = size_t((n + 3) & ~3);
        start.assign(padded, 0);
        for (int i = 0; i < 4; ++i) weight[i].assign(padded, 0.0f);
    }
    void set(int k, int32_t first, const float w[4])
    {
        start[size_t(k)] = first;
        for (int i = 0; i < 4; ++i) weight[i][size_t(k)] = w[i];
    }
    // Repeats the last column into the padding.
    void pad()
    {
        if (count == 0) return;
        for (size_t k = size_t(count); k < start.size(); ++k) {
            start[k] = start[size_t(count - 1)];
            for (int i = 0; i < 4; ++i) weight[i][k] = weight[i][size_t(count - 1)];
        }
    }
};

// Sums of destination columns 0 .. c.count - 1 into `sums` (room for the padded count); rows are
// padded rows.
inline void sumRow(const float* const rows[4], const float wy[4], const Columns& c, float* sums)
{
    const int n = int(c.start.size());
    const int32_t* s = c.start.data();
#if defined(__SSE2__)
    for (int k = 0; k < n; k += 4) {
        __m128 wx[4];
        for (int i = 0; i < 4; ++i) wx[i] = _mm_loadu_ps(c.weight[i].data() + k);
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
#else
    for (int k = 0; k < n; ++k) {
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) sum += (rows[j][s[k] + i] * c.weight[i][size_t(k)]) * wy[j];
        sums[k] = sum;
    }
#endif
}

}  // namespace Nemro::DataStorage::BicubicRows
