// The box pre-reduction of the affine maps that shrink by 2 or more (doBoxed): the source block
// reduced to the means of its boxes, row forms that keep the loops' order of every sum.
#include "datastorage/pyramid/AffineBlocks.h"

namespace Nemro::DataStorage {

namespace {


// out[x] = float(s[x]) * weights[x].
template <typename T>
void weightedSampleRow(const T* s, const float* weights, int count, float* out)
{
    int x = cpuHasAVX2() ? weightedSamplesAVX2(s, weights, count, out) : 0;
    for (; x < count; ++x) out[x] = float(s[x]) * weights[x];
}

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) size_t roundedQuotientsAVX512(const float* num, const float* den, size_t count,
                                                                                  T* out)
{
    size_t k = 0;
    for (; k + 16 <= count; k += 16)
        storeRoundedAVX512<T>(_mm512_div_ps(_mm512_loadu_ps(num + k), _mm512_loadu_ps(den + k)), 0xFFFF, out + k);
    return k;
}

// out[k] = roundStore<T>(num[k] / den[k]).
template <typename T>
void roundedQuotients(const float* num, const float* den, size_t count, T* out)
{
    size_t k = cpuHasAVX512BWVL() ? roundedQuotientsAVX512(num, den, count, out) : 0;
    for (; k < count; ++k) out[k] = roundStore<T>(num[k] / den[k]);
}

// Per-thread rows of the row forms.
struct BoxedScratch {
    std::vector<float> weights, values, pairs;
};

BoxedScratch& boxedScratch()
{
    thread_local BoxedScratch scratch;
    return scratch;
}

// The sample-by-sample loops the row forms replace (kept as their reference).
template <typename T>
void weightedBoxesLoop(int bx, int by, int width, int height, T* colour, std::vector<float>& colourSums, const T* alpha,
                       std::vector<float>& alphaSums)
{
    const int outW = (bx + width - 1) / bx, outH = (by + height - 1) / by;
    colourSums.assign(size_t(outW) * size_t(outH), 0.0f);
    alphaSums.assign(size_t(outW) * size_t(outH), 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t s = size_t(y) * width + x, k = size_t(y / by) * size_t(outW) + size_t(x / bx);
            const float a = alphaWeight<T>(alpha[s]);
            colourSums[k] += float(colour[s]) * a;
            alphaSums[k] += a;
        }
    for (size_t k = 0; k < colourSums.size(); ++k) {
        const float v = alphaSums[k] >= 1e-5f ? colourSums[k] / alphaSums[k] : colourSums[k] / 1.0f;
        colour[k] = roundStore<T>(v);
    }
}

template <typename T, typename Acc>
void interleavedBoxesLoop(int bx, int by, int w, int h, T* data, std::vector<Acc>& sums, int stride)
{
    const int outW = (bx + w - 1) / bx, outH = (by + h - 1) / by;
    sums.resize(size_t(outW) * size_t(outH));
    const int remX = w % bx, remY = h % by;
    for (int c = 0; c < stride; ++c) {
        std::fill(sums.begin(), sums.end(), Acc(0));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sums[size_t(y / by) * size_t(outW) + size_t(x / bx)] +=
                    Acc(data[(size_t(y) * size_t(w) + size_t(x)) * size_t(stride) + size_t(c)]);
        for (int j = 0; j < outH; ++j)
            for (int i = 0; i < outW; ++i) {
                const int64_t cw = (remX && i == outW - 1) ? remX : bx, ch = (remY && j == outH - 1) ? remY : by;
                const Acc s = sums[size_t(j) * size_t(outW) + size_t(i)];
                T& out = data[(size_t(j) * size_t(w) + size_t(i)) * size_t(stride) + size_t(c)];
                if constexpr (std::is_floating_point_v<Acc>) out = T(s / Acc(cw * ch));
                else out = T(s / uint64_t(cw * ch));
            }
    }
}

template <typename T>
void weightedInterleavedBoxesLoop(int bx, int by, int w, int h, T* data, std::vector<float>& valueSums, const T* alpha,
                                  std::vector<float>& weightSums, int stride)
{
    const int outW = (bx + w - 1) / bx, outH = (by + h - 1) / by;
    valueSums.resize(size_t(outW) * size_t(outH));
    weightSums.resize(size_t(outW) * size_t(outH));
    for (int c = 0; c < stride; ++c) {
        std::fill(valueSums.begin(), valueSums.end(), 0.0f);
        std::fill(weightSums.begin(), weightSums.end(), 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t k = size_t(y / by) * size_t(outW) + size_t(x / bx);
                const float a = alphaWeight<T>(alpha[size_t(y) * size_t(w) + size_t(x)]);
                valueSums[k] += float(data[(size_t(y) * size_t(w) + size_t(x)) * size_t(stride) + size_t(c)]) * a;
                weightSums[k] += a;
            }
        for (int j = 0; j < outH; ++j)
            for (int i = 0; i < outW; ++i) {
                const size_t k = size_t(j) * size_t(outW) + size_t(i);
                const float d = weightSums[k] < 1e-5f ? 1.0f : weightSums[k];
                data[(size_t(j) * size_t(w) + size_t(i)) * size_t(stride) + size_t(c)] = roundStore<T>(valueSums[k] / d);
            }
    }
}

// Adds the terms of one row (`terms`, `count` of them) into `sums`, box i taking terms
// [i * bx, min((i + 1) * bx, count)) in turn; the same for `weights` into `weightSums` when set.
__attribute__((target("avx2"))) void addRowBoxesAVX2Two(const float* terms, const float* weights, int boxes, float* sums,
                                                        float* weightSums)
{
    // Boxes of two: the even and odd terms of sixteen apart, added in that order.
    int i = 0;
    for (; i + 8 <= boxes; i += 8) {
        const __m256 a = _mm256_loadu_ps(terms + 2 * i), b = _mm256_loadu_ps(terms + 2 * i + 8);
        const __m256 even = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0x88)), 0xD8));
        const __m256 odd = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0xDD)), 0xD8));
        _mm256_storeu_ps(sums + i, _mm256_add_ps(_mm256_add_ps(_mm256_loadu_ps(sums + i), even), odd));
        if (weights) {
            const __m256 p = _mm256_loadu_ps(weights + 2 * i), q = _mm256_loadu_ps(weights + 2 * i + 8);
            const __m256 pe = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(p, q, 0x88)), 0xD8));
            const __m256 po = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(p, q, 0xDD)), 0xD8));
            _mm256_storeu_ps(weightSums + i, _mm256_add_ps(_mm256_add_ps(_mm256_loadu_ps(weightSums + i), pe), po));
        }
    }
    for (; i < boxes; ++i) {
        sums[i] = (sums[i] + terms[2 * i]) + terms[2 * i + 1];
        if (weights) weightSums[i] = (weightSums[i] + weights[2 * i]) + weights[2 * i + 1];
    }
}

void addRowBoxes(const float* terms, const float* weights, int count, int bx, float* sums, float* weightSums)
{
    const int whole = count / bx;
    int i = 0;
    if (bx == 2 && cpuHasAVX2()) {
        addRowBoxesAVX2Two(terms, weights, whole, sums, weightSums);
        i = whole;
    }
    for (; i < whole; ++i) {
        const float* t = terms + size_t(i) * size_t(bx);
        float s = sums[i];
        for (int k = 0; k < bx; ++k) s += t[k];
        sums[i] = s;
        if (weights) {
            const float* q = weights + size_t(i) * size_t(bx);
            float ws = weightSums[i];
            for (int k = 0; k < bx; ++k) ws += q[k];
            weightSums[i] = ws;
        }
    }
    if (whole * bx < count) {
        float s = sums[whole], ws = weights ? weightSums[whole] : 0.0f;
        for (int x = whole * bx; x < count; ++x) {
            s += terms[x];
            if (weights) ws += weights[x];
        }
        sums[whole] = s;
        if (weights) weightSums[whole] = ws;
    }
}

// Adds the weighted samples of one interleaved row of NC channels (0: `stride`) into their boxes,
// and the weights into the boxes' weight sums; BX, when set, is bx.
template <int NC, int BX = 0>
void addInterleavedBoxes(const float* values, const float* weights, int w, int bx, int outW, int stride, float* vs, float* ws)
{
    const int nn = NC ? NC : stride;
    if constexpr (BX != 0) {
        // Whole boxes of BX pixels, then the rest as below.
        const int whole = w / BX;
        for (int i = 0; i < whole; ++i) {
            float* const v = vs + size_t(i) * size_t(NC);
            const float* t = values + size_t(i) * size_t(BX * NC);
            float acc[NC];
            for (int c = 0; c < NC; ++c) acc[c] = v[c];
            float wsum = ws[i];
            for (int x = 0; x < BX; ++x) {
                for (int c = 0; c < NC; ++c) acc[c] += t[x * NC + c];
                wsum += weights[i * BX + x];
            }
            for (int c = 0; c < NC; ++c) v[c] = acc[c];
            ws[i] = wsum;
        }
        if (whole < outW)
            addInterleavedBoxes<NC>(values + size_t(whole) * size_t(BX * NC), weights + size_t(whole) * BX, w - whole * BX, BX,
                                    outW - whole, stride, vs + size_t(whole) * size_t(NC), ws + whole);
        return;
    }
    for (int i = 0, x0 = 0; i < outW; ++i, x0 += bx) {
        const int x1 = std::min(x0 + bx, w);
        float* const v = vs + size_t(i) * size_t(nn);
        float acc[NC ? NC : 1];
        if constexpr (NC != 0)
            for (int c = 0; c < NC; ++c) acc[c] = v[c];
        float wsum = ws[i];
        for (int x = x0; x < x1; ++x) {
            const float* t = values + size_t(x) * size_t(nn);
            if constexpr (NC != 0)
                for (int c = 0; c < NC; ++c) acc[c] += t[c];
            else
                for (int c = 0; c < nn; ++c) v[c] += t[c];
            wsum += weights[x];
        }
        if constexpr (NC != 0)
            for (int c = 0; c < NC; ++c) v[c] = acc[c];
        ws[i] = wsum;
    }
}

// Adds one interleaved row of NC channels (0: `stride`) into its boxes.
template <int NC, typename T, typename Acc>
void addInterleavedSamples(const T* in, int w, int bx, int outW, int stride, Acc* row)
{
    const int nn = NC ? NC : stride;
    for (int i = 0, x0 = 0; i < outW; ++i, x0 += bx) {
        const int x1 = std::min(x0 + bx, w);
        Acc* const s = row + size_t(i) * size_t(nn);
        if constexpr (NC != 0) {
            Acc acc[NC];
            for (int c = 0; c < NC; ++c) acc[c] = s[c];
            for (int x = x0; x < x1; ++x, in += NC)
                for (int c = 0; c < NC; ++c) acc[c] += Acc(in[c]);
            for (int c = 0; c < NC; ++c) s[c] = acc[c];
        } else {
            for (int x = x0; x < x1; ++x, in += nn)
                for (int c = 0; c < nn; ++c) s[c] += Acc(in[c]);
        }
    }
}

// The terms of the boxes of two pixels of an interleaved row of `stride` channels: mean k (box
// k / stride, channel k % stride) takes the samples at pairTerm(k) and pairTerm(k) + stride.
inline int pairTerm(int k, int stride) { return 2 * stride * (k / stride) + k % stride; }

// weightedInterleavedBoxesRows for boxes of 2 x 2 and at most four channels, two source rows at a
// time: each row's alpha weights and weighted samples as there, then sixteen means a step, their
// terms picked from 32 samples by permutes (the first terms of means k0 .. k0 + 15 lie within the
// 32 from pairTerm(k0), the second ones `stride` further), each mean's sum and weight sum taken
// from zero row by row, left to right, divided by the weight sum (by one where it is below 1e-5)
// and rounded as roundedQuotients does: the row form's operations in its order. The sums stay in
// registers; each output row is written after its two source rows were read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12's permutexvar_ps on an undefined vector
#endif
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void weightedPairBoxesAVX512(int w, int h, T* data, const T* alpha, int stride)
{
    const int outW = (w + 1) / 2, outH = (h + 1) / 2, whole = w / 2;
    const int means = whole * stride, rowMeans = outW * stride;
    const size_t rowSamples = size_t(w) * size_t(stride);
    const size_t weightRow = size_t(w) + 32, sampleRow = rowSamples + 32;
    BoxedScratch& scratch = boxedScratch();
    scratch.pairs.resize(2 * weightRow + 4 * sampleRow);
    float* const wr[2] = {scratch.pairs.data(), scratch.pairs.data() + weightRow};
    float* const sp[2] = {wr[1] + weightRow, wr[1] + weightRow + sampleRow};
    float* const vr[2] = {sp[1] + sampleRow, sp[1] + 2 * sampleRow};
    // The index vectors of the phases of sixteen means (three for three channels: 48 means are 96
    // samples).
    const int phases = stride == 3 ? 3 : 1;
    // And the weights' for sixteen samples from 16 p: pixel (16 p + l) / stride.
    __m512i idx[3] = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512()}, spreadIdx[3] = {idx[0], idx[0], idx[0]};
    for (int p = 0; p < phases; ++p) {
        alignas(64) int32_t lanes[16], pixels[16];
        for (int l = 0; l < 16; ++l) {
            lanes[l] = pairTerm(16 * p + l, stride) - pairTerm(16 * p, stride);
            pixels[l] = (16 * p + l) / stride - (16 * p) / stride;
        }
        idx[p] = _mm512_load_si512(lanes);
        spreadIdx[p] = _mm512_load_si512(pixels);
    }
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f), least = _mm512_set1_ps(1e-5f);
    for (int j = 0; j < outH; ++j) {
        const int rows = std::min(2, h - 2 * j);
        const float* q[2] = {wr[0], wr[1]};
        for (int r = 0; r < rows; ++r) {
            alphaWeightRow(alpha + size_t(2 * j + r) * size_t(w), w, wr[r]);
            if (stride > 1) {
                // Each pixel's weight once per channel.
                float* const o = sp[r];
                const float* const a = wr[r];
                size_t k = 0;
                for (; k + 16 <= rowSamples; k += 16)
                    _mm512_storeu_ps(o + k, _mm512_permutexvar_ps(spreadIdx[phases == 3 ? (k / 16) % 3 : 0],
                                                                  _mm512_loadu_ps(a + k / size_t(stride))));
                for (; k < rowSamples; ++k) o[k] = a[k / size_t(stride)];
                q[r] = sp[r];
            }
            weightedSampleRow(data + size_t(2 * j + r) * rowSamples, q[r], int(rowSamples), vr[r]);
        }
        T* const out = data + size_t(j) * rowSamples;
        int k = 0;
        for (; k + 16 <= means; k += 16) {
            const __m512i ix = idx[phases == 3 ? (k / 16) % 3 : 0];
            const int first = pairTerm(k, stride);
            __m512 sum = zero, weights = zero;
            for (int r = 0; r < rows; ++r) {
                const float* v = vr[r] + first;
                const float* u = q[r] + first;
                sum = _mm512_add_ps(sum, _mm512_permutex2var_ps(_mm512_loadu_ps(v), ix, _mm512_loadu_ps(v + 16)));
                sum = _mm512_add_ps(sum, _mm512_permutex2var_ps(_mm512_loadu_ps(v + stride), ix, _mm512_loadu_ps(v + stride + 16)));
                weights = _mm512_add_ps(weights, _mm512_permutex2var_ps(_mm512_loadu_ps(u), ix, _mm512_loadu_ps(u + 16)));
                weights =
                    _mm512_add_ps(weights, _mm512_permutex2var_ps(_mm512_loadu_ps(u + stride), ix, _mm512_loadu_ps(u + stride + 16)));
            }
            const __m512 d = _mm512_mask_blend_ps(_mm512_cmp_ps_mask(weights, least, _CMP_LT_OQ), weights, one);
            storeRoundedAVX512<T>(_mm512_div_ps(sum, d), 0xFFFF, out + k);
        }
        for (; k < rowMeans; ++k) {
            const int i = k / stride, c = k % stride;
            float sum = 0.0f, weights = 0.0f;
            for (int r = 0; r < rows; ++r)
                for (int x = 2 * i; x < std::min(2 * i + 2, w); ++x) {
                    sum += vr[r][size_t(x) * size_t(stride) + size_t(c)];
                    weights += wr[r][x];
                }
            const float d = weights < 1e-5f ? 1.0f : weights;
            out[k] = roundStore<T>(sum / d);
        }
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// interleavedBoxesRows for one channel and boxes of 2 x 2: whole boxes of two source rows by
// BoxHalving's rows (the same sums from zero, the same truncating or float means), the rest as
// there. Output row j is written after its source rows 2j and 2j + 1 were read (row 0 in place).
template <typename T, typename Acc>
void pairMeansOne(int w, int h, T* data)
{
    const int outW = (w + 1) / 2, outH = (h + 1) / 2, whole = w / 2;
    auto mean = [](Acc s, int64_t count) {
        if constexpr (std::is_floating_point_v<Acc>) return T(s / Acc(count));
        else return T(s / uint64_t(count));
    };
    for (int j = 0; j < outH; ++j) {
        const T* const r0 = data + size_t(2 * j) * size_t(w);
        T* const out = data + size_t(j) * size_t(w);
        if (2 * j + 1 < h) {
            const T* const r1 = r0 + w;
            if (j == 0 || !BoxHalving::halveRowsWide(r0, r1, out, whole, 0)) BoxHalving::halveRows(r0, r1, out, whole, 0);
            if (whole < outW) {
                Acc s = Acc(0);
                s += Acc(r0[w - 1]);
                s += Acc(r1[w - 1]);
                out[whole] = mean(s, 2);
            }
        } else {
            for (int i = 0; i < outW; ++i) {
                Acc s = Acc(0);
                const int x1 = std::min(2 * i + 2, w);
                for (int x = 2 * i; x < x1; ++x) s += Acc(r0[x]);
                out[i] = mean(s, x1 - 2 * i);
            }
        }
    }
}

// Row form of ns_bilinearTransform::doBoxed with alpha weights.
template <typename T>
void weightedBoxesRows(int bx, int by, int width, int height, T* colour, std::vector<float>& colourSums, const T* alpha,
                       std::vector<float>& alphaSums)
{
    const int outW = (bx + width - 1) / bx, outH = (by + height - 1) / by;
    colourSums.assign(size_t(outW) * size_t(outH), 0.0f);
    alphaSums.assign(size_t(outW) * size_t(outH), 0.0f);
    BoxedScratch& scratch = boxedScratch();
    scratch.weights.resize(size_t(width));
    scratch.values.resize(size_t(width));
    float* const weights = scratch.weights.data();
    float* const values = scratch.values.data();
    for (int y = 0; y < height; ++y) {
        const size_t row = size_t(y) * size_t(width), box = size_t(y / by) * size_t(outW);
        alphaWeightRow(alpha + row, width, weights);
        weightedSampleRow(colour + row, weights, width, values);
        addRowBoxes(values, weights, width, bx, colourSums.data() + box, alphaSums.data() + box);
    }
    // Boxes of too little weight are divided by one.
    const size_t boxes = colourSums.size();
    if (scratch.weights.size() < boxes) scratch.weights.resize(boxes);
    float* const divisors = scratch.weights.data();
    for (size_t k = 0; k < boxes; ++k) divisors[k] = alphaSums[k] >= 1e-5f ? alphaSums[k] : 1.0f;
    roundedQuotients(colourSums.data(), divisors, boxes, colour);
}

// Row form of ns_bicubicTransform::doBoxed with alpha weights: every channel of a row at once
// (the weight sums are the same for each channel).
template <typename T>
void weightedInterleavedBoxesRows(int bx, int by, int w, int h, T* data, std::vector<float>& valueSums, const T* alpha,
                                  std::vector<float>& weightSums, int stride)
{
    if (bx == 2 && by == 2 && stride <= 4 && pyramidPathOptions().pairedBoxes && cpuHasAVX512BWVL()) {
        weightedPairBoxesAVX512(w, h, data, alpha, stride);
        return;
    }
    const int outW = (bx + w - 1) / bx, outH = (by + h - 1) / by;
    const size_t boxes = size_t(outW) * size_t(outH);
    valueSums.assign(boxes * size_t(stride), 0.0f);
    weightSums.assign(boxes, 0.0f);
    BoxedScratch& scratch = boxedScratch();
    const size_t rowSamples = size_t(w) * size_t(stride);
    scratch.weights.resize(size_t(w) + rowSamples);
    scratch.values.resize(rowSamples);
    float* const weights = scratch.weights.data();
    float* const spread = weights + w;  // each pixel's weight once per channel
    float* const values = scratch.values.data();
    for (int y = 0; y < h; ++y) {
        alphaWeightRow(alpha + size_t(y) * size_t(w), w, weights);
        const float* q = weights;
        if (stride == 3) {
            for (int x = 0; x < w; ++x) spread[3 * size_t(x)] = spread[3 * size_t(x) + 1] = spread[3 * size_t(x) + 2] = weights[x];
            q = spread;
        } else if (stride > 1) {
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < stride; ++c) spread[size_t(x) * size_t(stride) + size_t(c)] = weights[x];
            q = spread;
        }
        weightedSampleRow(data + size_t(y) * rowSamples, q, int(rowSamples), values);
        float* const vs = valueSums.data() + size_t(y / by) * size_t(outW) * size_t(stride);
        float* const ws = weightSums.data() + size_t(y / by) * size_t(outW);
        switch (stride) {
        case 1: addRowBoxes(values, weights, w, bx, vs, ws); break;
        case 2: addInterleavedBoxes<2>(values, weights, w, bx, outW, stride, vs, ws); break;
        case 3:
            if (bx == 2) addInterleavedBoxes<3, 2>(values, weights, w, bx, outW, stride, vs, ws);
            else addInterleavedBoxes<3>(values, weights, w, bx, outW, stride, vs, ws);
            break;
        case 4:
            if (bx == 2) addInterleavedBoxes<4, 2>(values, weights, w, bx, outW, stride, vs, ws);
            else addInterleavedBoxes<4>(values, weights, w, bx, outW, stride, vs, ws);
            break;
        default: addInterleavedBoxes<0>(values, weights, w, bx, outW, stride, vs, ws); break;
        }
    }
    // Each box's divisor once per channel (one where the weight is too little), then each output
    // row of boxes at once.
    const size_t rowBoxes = size_t(outW) * size_t(stride);
    float* const divisors = weights;
    for (int j = 0; j < outH; ++j) {
        const float* const ws = weightSums.data() + size_t(j) * size_t(outW);
        for (int i = 0; i < outW; ++i) {
            const float d = ws[i] < 1e-5f ? 1.0f : ws[i];
            for (int c = 0; c < stride; ++c) divisors[size_t(i) * size_t(stride) + size_t(c)] = d;
        }
        roundedQuotients(valueSums.data() + size_t(j) * rowBoxes, divisors, rowBoxes, data + size_t(j) * rowSamples);
    }
}

// Row form of ns_bicubicTransform::doBoxed: every channel of a row at once, box by box.
template <typename T, typename Acc>
void interleavedBoxesRows(int bx, int by, int w, int h, T* data, std::vector<Acc>& sums, int stride)
{
    if constexpr (std::is_same_v<T, Acc> || std::is_integral_v<Acc>) {
        if (stride == 1 && bx == 2 && by == 2 && pyramidPathOptions().pairedBoxes) {
            pairMeansOne<T, Acc>(w, h, data);
            return;
        }
    }
    const int outW = (bx + w - 1) / bx, outH = (by + h - 1) / by;
    sums.assign(size_t(outW) * size_t(outH) * size_t(stride), Acc(0));
    const int remX = w % bx, remY = h % by;
    const size_t rowSamples = size_t(w) * size_t(stride);
    for (int y = 0; y < h; ++y) {
        const T* in = data + size_t(y) * rowSamples;
        Acc* const row = sums.data() + size_t(y / by) * size_t(outW) * size_t(stride);
        switch (stride) {
        case 1: addInterleavedSamples<1>(in, w, bx, outW, stride, row); break;
        case 2: addInterleavedSamples<2>(in, w, bx, outW, stride, row); break;
        case 3: addInterleavedSamples<3>(in, w, bx, outW, stride, row); break;
        case 4: addInterleavedSamples<4>(in, w, bx, outW, stride, row); break;
        default: addInterleavedSamples<0>(in, w, bx, outW, stride, row); break;
        }
    }
    for (int j = 0; j < outH; ++j)
        for (int i = 0; i < outW; ++i) {
            const int64_t cw = (remX && i == outW - 1) ? remX : bx, ch = (remY && j == outH - 1) ? remY : by;
            const Acc* const s = sums.data() + (size_t(j) * size_t(outW) + size_t(i)) * size_t(stride);
            T* const out = data + (size_t(j) * size_t(w) + size_t(i)) * size_t(stride);
            for (int c = 0; c < stride; ++c) {
                if constexpr (std::is_floating_point_v<Acc>) out[c] = T(s[c] / Acc(cw * ch));
                else out[c] = T(s[c] / uint64_t(cw * ch));
            }
        }
}

}  // namespace

namespace ns_bilinearTransform {

template <typename T, typename Acc>
void doBoxed(int bx, int by, int width, int height, T* data, std::vector<Acc>& sums)
{
    const int outW = (bx + width - 1) / bx, outH = (by + height - 1) / by;
    if (bx == 2 && by == 2 && width % 2 == 0 && height % 2 == 0) {
        // Whole 2 x 2 boxes, in place: box k is written after every sample it needs was read,
        // and before any sample of a later box (those lie at larger indices). The sum runs in the
        // same order as below; integer means truncate as the division does.
        for (int j = 0; j < outH; ++j) {
            const T* r0 = data + size_t(2 * j) * size_t(width);
            const T* r1 = r0 + width;
            T* o = data + size_t(j) * size_t(outW);
            if constexpr (std::is_same_v<T, Acc> || std::is_integral_v<Acc>) {
                BoxHalving::halveRows(r0, r1, o, outW, 0);
            } else {
                for (int i = 0; i < outW; ++i) {
                    Acc s = Acc(0);
                    s += Acc(r0[2 * i]);
                    s += Acc(r0[2 * i + 1]);
                    s += Acc(r1[2 * i]);
                    s += Acc(r1[2 * i + 1]);
                    o[i] = T(s / Acc(4));
                }
            }
        }
        return;
    }
    sums.assign(size_t(outW) * size_t(outH), Acc(0));
    // Each box sum takes its samples row by row, left to right, one addition at a time.
    const int whole = width / bx;
    for (int y = 0; y < height; ++y) {
        Acc* const row = sums.data() + size_t(y / by) * size_t(outW);
        const T* in = data + size_t(y) * size_t(width);
        if (bx == 2) {
            for (int i = 0; i < whole; ++i, in += 2) {
                Acc s = row[i];
                s += Acc(in[0]);
                s += Acc(in[1]);
                row[i] = s;
            }
        } else {
            for (int i = 0; i < whole; ++i) {
                Acc s = row[i];
                for (int k = 0; k < bx; ++k, ++in) s += Acc(*in);
                row[i] = s;
            }
        }
        for (int x = whole * bx; x < width; ++x, ++in) row[whole] += Acc(*in);
    }
    const int remX = width % bx, remY = height % by;
    // Whole boxes of a power-of-two size divide by a shift (the same quotient).
    const uint64_t wholeCount = uint64_t(bx) * uint64_t(by);
    const bool shift = std::is_integral_v<Acc> && (wholeCount & (wholeCount - 1)) == 0;
    const int shiftBits = std::countr_zero(wholeCount);
    for (int j = 0; j < outH; ++j) {
        const int64_t ch = (remY && j == outH - 1) ? remY : by;
        const int wholeBoxes = (remX || ch != by) ? (ch != by ? 0 : outW - 1) : outW;
        const size_t rowStart = size_t(j) * size_t(outW);
        int i = 0;
        if constexpr (std::is_integral_v<Acc>) {
            if (shift)
                for (; i < wholeBoxes; ++i) data[rowStart + size_t(i)] = T(sums[rowStart + size_t(i)] >> shiftBits);
        }
        for (; i < outW; ++i) {
            const int64_t cw = (remX && i == outW - 1) ? remX : bx;
            const size_t k = rowStart + size_t(i);
            if constexpr (std::is_floating_point_v<Acc>) data[k] = T(sums[k] / Acc(cw * ch));
            else data[k] = T(sums[k] / uint64_t(cw * ch));
        }
    }
}

template <typename T>
void doBoxed(int bx, int by, int width, int height, T* colour, std::vector<float>& colourSums, const T* alpha,
             std::vector<float>& alphaSums)
{
    if (pyramidPathOptions().boxedRows) weightedBoxesRows(bx, by, width, height, colour, colourSums, alpha, alphaSums);
    else weightedBoxesLoop(bx, by, width, height, colour, colourSums, alpha, alphaSums);
}

}  // namespace ns_bilinearTransform

namespace ns_bicubicTransform {

template <typename T, typename Acc>
void doBoxed(int bx, int by, int w, int h, T* data, std::vector<Acc>& sums, int stride)
{
    if (pyramidPathOptions().boxedRows) interleavedBoxesRows(bx, by, w, h, data, sums, stride);
    else interleavedBoxesLoop(bx, by, w, h, data, sums, stride);
}

template <typename T>
void doBoxed(int bx, int by, int w, int h, T* data, std::vector<float>& valueSums, const T* alpha,
             std::vector<float>& weightSums, int stride)
{
    if (pyramidPathOptions().boxedRows)
        weightedInterleavedBoxesRows(bx, by, w, h, data, valueSums, alpha, weightSums, stride);
    else
        weightedInterleavedBoxesLoop(bx, by, w, h, data, valueSums, alpha, weightSums, stride);
}

}  // namespace ns_bicubicTransform

template void ns_bilinearTransform::doBoxed<unsigned char, uint64_t>(int, int, int, int, unsigned char*, std::vector<uint64_t>&);
template void ns_bilinearTransform::doBoxed<unsigned short, uint64_t>(int, int, int, int, unsigned short*, std::vector<uint64_t>&);
template void ns_bilinearTransform::doBoxed<float, float>(int, int, int, int, float*, std::vector<float>&);
template void ns_bilinearTransform::doBoxed<unsigned char>(int, int, int, int, unsigned char*, std::vector<float>&,
                                                           const unsigned char*, std::vector<float>&);
template void ns_bilinearTransform::doBoxed<unsigned short>(int, int, int, int, unsigned short*, std::vector<float>&,
                                                            const unsigned short*, std::vector<float>&);
template void ns_bilinearTransform::doBoxed<float>(int, int, int, int, float*, std::vector<float>&, const float*,
                                                   std::vector<float>&);
template void ns_bicubicTransform::doBoxed<unsigned char, uint64_t>(int, int, int, int, unsigned char*, std::vector<uint64_t>&, int);
template void ns_bicubicTransform::doBoxed<unsigned short, uint64_t>(int, int, int, int, unsigned short*, std::vector<uint64_t>&, int);
template void ns_bicubicTransform::doBoxed<float, float>(int, int, int, int, float*, std::vector<float>&, int);
template void ns_bicubicTransform::doBoxed<unsigned char>(int, int, int, int, unsigned char*, std::vector<float>&,
                                                          const unsigned char*, std::vector<float>&, int);
template void ns_bicubicTransform::doBoxed<unsigned short>(int, int, int, int, unsigned short*, std::vector<float>&,
                                                           const unsigned short*, std::vector<float>&, int);
template void ns_bicubicTransform::doBoxed<float>(int, int, int, int, float*, std::vector<float>&, const float*,
                                                  std::vector<float>&, int);

}  // namespace Nemro::DataStorage
