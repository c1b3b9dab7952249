// The relief's per-sample rows in vector lanes: the distance field's first passes, the signed
// distances, the weight test and the shading. Written once in ReliefRows.inc and compiled per
// instruction set (ReliefRowsSSE2.cpp: 4 float lanes, the baseline; ReliefRowsAVX2.cpp: 8, built
// with -mavx2). Each lane runs the one-sample code's operations in its order (no fused products:
// the tree builds with -ffp-contract=off), so every set gives the bits of the scalar rows.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Nemro::Document {

// What the shading of a relief row needs: the style (0 inside, 1 centred, 2 outside), the radius,
// the smoothing, the light vector, the height factor and the sample scale.
struct ReliefShadeRow {
    int style = 0;
    float r = 0;
    int s = 2;
    float light[3] = {};
    float kz = 1;
    float V = 255;
    bool integer = true;
};

struct ReliefRowKernels {
    // mask[i] = coverage on the chosen side (>= threshold, or < threshold with outerSide),
    // dist[i] = cutoff2, for i in [0, n).
    void (*startField)(const float* a, size_t n, float threshold, bool outerSide, float cutoff2, uint8_t* mask,
                       float* dist);
    // Over [x0, x1) of a mask row whose neighbours at -1, +1, -w and +w all lie in the buffer:
    // a 1 with a 0 among them becomes 2.
    void (*markEdges)(uint8_t* row, int x0, int x1, ptrdiff_t w);
    // The first x in [x, n) with row[x] == 2, else n.
    int (*nextEdge)(const uint8_t* row, int x, int n);
    // dist[i] = ±sqrt(dist[i]) (the root below 1 times 0.8), + where mask[i] is not 0.
    void (*signedDistances)(float* dist, const uint8_t* mask, size_t n);
    // Whether any of the n signed distances has relief weight for the style (0, 1 or 2).
    bool (*anyWeighted)(const float* dist, const uint8_t* mask, int n, int style, float r);
    // The highlight and shadow intensities of n samples (ReliefShade of the band's weight, 0
    // where it has none).
    void (*shade)(const float* dist, const uint8_t* mask, const float* gx, const float* gy, int n,
                  const ReliefShadeRow& p, float* hl, float* sh);
    // The first and last i in [0, n) where a[i] or b[i] has any bit set (a negative zero
    // counts); false when there is none.
    bool (*nonzeroSpan)(const float* a, const float* b, int n, int& first, int& last);
    // The composite of n samples from the highlight and shadow intensities h and s (integer
    // ones rounded half up and limited to 0..V first): pick[i] = 1 where the highlight is the
    // stronger, alpha[i] its excess times its opacity (integers truncated).
    void (*composite)(const float* h, const float* s, int n, float V, bool integer, float hop, float sop,
                      float* alpha, uint8_t* pick);
    // The smoothings of the gradient filters over [x0, x1) of row d (stride w), every tap inside
    // the buffer: v4 across the rows, u5 along the row, with the K taps wt and their sum norm.
    void (*smoothRow)(const float* d, ptrdiff_t w, int x0, int x1, const float* wt, int K, float norm, float* v4,
                      float* u5);
    // The derivatives over [x0, x1) of the smoothed rows a4 (along the row) and b5 (across the
    // rows), every tap inside the buffer, with the K derivative taps bt.
    void (*deriveRow)(const float* a4, const float* b5, ptrdiff_t w, int x0, int x1, const float* bt, int K, float* gx,
                      float* gy);
    // For the groups of 16 of n values (the last one may be shorter): squares[j] |= 1 when one
    // of group j is at or above the threshold, |= 2 when one is not.
    void (*sides)(const float* v, int n, float threshold, uint8_t* squares);
    // The samples of n values rounded half up and limited to 0..top, as bytes (bytes 1) or
    // 16-bit words (2).
    void (*quantise)(const float* v, int n, float top, int bytes, void* out);
    // slot[i] = fx2[i] + fy2 where that is lower, for i in [0, n).
    void (*lowerRow)(float* slot, const float* fx2, float fy2, int n);
};

// The kernels of one set; wide: AVX2 where the processor has it (else the SSE2 set). None on
// processors without either (the one-sample rows are taken there).
const ReliefRowKernels* reliefRowKernels(bool wide);

namespace ReliefRows4 {
extern const ReliefRowKernels kernels;
}
namespace ReliefRows8 {
extern const ReliefRowKernels kernels;
}

}  // namespace Nemro::Document
