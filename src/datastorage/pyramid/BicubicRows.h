// Rows of bicubic interpolation from four source rows, several destination pixels at a time.
// Every pixel's sum is formed exactly as in the per-pixel form
//     sum = 0; for j in 0..3: for i in 0..3: sum += (float(row_j[col_i]) * wx_i) * wy_j
// (the same operations in the same order on each lane), so results are identical to it; the
// lanes only let independent pixels overlap instead of waiting on one chain of additions.
//
// Source rows are float copies padded with their edge samples (one before, two after), so that
// the four taps of a column clamped to the row are four consecutive samples of the padded row.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Nemro::DataStorage::BicubicRows {

// Samples before and after a padded row.
constexpr int kPadBefore = 1, kPadAfter = 2;

// Copies samples first .. last (inclusive) of `row` as floats into `out`, with sample `first`
// repeated once before and sample `last` twice after: out[p] = row[clamp(first - 1 + p)].
// Converts n samples to floats (8-bit and 16-bit samples several at a time).
void toFloats(const uint8_t* in, int n, float* out);
void toFloats(const uint16_t* in, int n, float* out);
void toFloats(const float* in, int n, float* out);

template <typename T>
void padRow(const T* row, int first, int last, float* out)
{
    out[0] = float(row[first]);
    float* o = out + kPadBefore;
    toFloats(row + first, last - first + 1, o);
    o += last - first + 1;
    o[0] = o[1] = float(row[last]);
}

// The taps of a run of destination columns: the padded-row position of each column's first
// tap, and the weights stored by tap. Sizes are rounded up to whole groups of eight; the extra
// entries repeat the last column.
struct Columns {
    std::vector<int32_t> start;
    std::vector<float> weight[4];
    int count = 0;
    int32_t highest = 0;  // the largest start since resize(): no tap reads past highest + 3

    void resize(int n)
    {
        count = n;
        highest = 0;
        const size_t padded = size_t((n + 7) & ~7);
        start.assign(padded, 0);
        for (int i = 0; i < 4; ++i) weight[i].assign(padded, 0.0f);
    }
    void set(int k, int32_t first, const float w[4])
    {
        start[size_t(k)] = first;
        highest = std::max(highest, first);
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
// padded rows. The rescaling passes use the separable form below; this one-step form is its
// reference in the tests. Runs eight pixels per step with AVX2 where the processor has it, else four with
// SSE2; every form gives the same bits.
void sumRow(const float* const rows[4], const float wy[4], const Columns& c, float* sums);

// The forms by name, for tests: 0 plain, 1 SSE2, 2 AVX2. False when the processor lacks it.
bool sumRowWith(int form, const float* const rows[4], const float wy[4], const Columns& c, float* sums);

// The separable form of the same sums. The horizontal step multiplies each padded source row by
// the column weights once: products[i * stride + k] = row[start[k] + i] * weight[i][k] (stride =
// c.start.size()); these products do not depend on the destination row, so a source row serves
// every destination row that reaches it. The vertical step then forms, for each column,
//     sum = 0; for j in 0..3: for i in 0..3: sum += products_j[i][k] * wy[j]
// which is the same operations in the same order as sumRow, hence the same bits, and stores the
// results rounded and limited as the sample type asks:
//   8/16-bit: half away from zero, limited to 0..max (NaN gives 0);
//   float:    limited to 0..1 (NaN gives 0) when `clampFloat`, else the sum itself.
void products(const float* row, const Columns& c, float* out);
template <typename T>
void sumProducts(const float* const prods[4], const float wy[4], const Columns& c, T* out, bool clampFloat);

// The kernels products() and sumProducts() run on this processor (under
// PyramidPathOptions::bicubicWidestForm), for callers that run many rows: the same bits without
// the choice at every row.
using ProductsFn = void (*)(const float* row, const Columns& c, float* out);
template <typename T>
using SumProductsFn = void (*)(const float* const prods[4], const float wy[4], const Columns& c, T* out, bool clampFloat);
ProductsFn productsKernel();
template <typename T>
SumProductsFn<T> sumProductsKernel();

// Stores n sums rounded and limited as sumProducts does (eight at a time in SSE2).
template <typename T>
void storeSums(const float* sums, int n, T* out, bool clampFloat);

// The widest form products() and sumProducts() take is PyramidPathOptions::bicubicWidestForm:
// 0 plain, 1 SSE2, 2 AVX2, 3 AVX-512 (the default; a form the processor lacks gives the widest it
// has).

// The forms by name, for tests: 0 plain, 1 SSE2, 2 AVX2, 3 AVX-512. False when the processor lacks it.
bool productsWith(int form, const float* row, const Columns& c, float* out);
template <typename T>
bool sumProductsWith(int form, const float* const prods[4], const float wy[4], const Columns& c, T* out,
                     bool clampFloat);

// The products of the source rows a run of destination rows reaches, computed once per row and
// kept for the next destination rows (rows are asked in increasing order, or nearly: a row is
// kept until eight later rows have been asked for). One per thread; reset() for each run of
// columns.
class ProductRing {
public:
    void reset(const Columns& c)
    {
        m_columns = &c;
        m_products = productsKernel();
        m_stride = c.start.size();
        if (m_buffer.size() < kSlots * 4 * m_stride) m_buffer.resize(kSlots * 4 * m_stride);
        for (int& t : m_tags) t = -1;
    }
    // The products of source row r, computing them from padded row rowAt(r) when not kept.
    template <typename RowAt>
    const float* row(int r, const RowAt& rowAt)
    {
        const int slot = r & (kSlots - 1);
        float* p = m_buffer.data() + size_t(slot) * 4 * m_stride;
        if (m_tags[slot] != r) {
            m_products(rowAt(r), *m_columns, p);
            m_tags[slot] = r;
        }
        return p;
    }

private:
    static constexpr int kSlots = 8;
    const Columns* m_columns = nullptr;
    ProductsFn m_products = nullptr;
    size_t m_stride = 0;
    std::vector<float> m_buffer;
    int m_tags[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

}  // namespace Nemro::DataStorage::BicubicRows
