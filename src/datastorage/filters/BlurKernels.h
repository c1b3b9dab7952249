// Numeric core of the tiled Gaussian blur: a Gaussian of standard deviation sigma along one
// axis is approximated by n passes of an extended box filter (a box of odd width whose two end
// taps carry a reduced weight), with the variance of the n passes together equal to sigma^2.
// Each pass runs with running sums, so its cost per sample does not depend on sigma.
//
// Everything here is a pure function of its arguments on buffers the caller owns.
#pragma once

#include <cstdint>
#include <vector>

namespace Nemro::DataStorage::ns_cltBlur {

// Filter parameters of one axis. One pass is the symmetric filter with taps d = -radius..radius:
// weight coreWeight for |d| <= radius - 1, outerBoxWeight for |d| = radius; the taps sum to 1.
struct TB_AlgData {
    int32_t radius = 1;
    int32_t passes = 0;
    float innerBoxWeight = 1.0f;  // every tap of the narrow box, -(r-1)..r-1
    float outerBoxWeight = 0.0f;  // every tap of the wide box, -r..r
    float coreWeight = 1.0f;      // innerBoxWeight + outerBoxWeight
    int32_t radiusTiles = 1;      // 64-sample tiles one pass reaches: (r - 1) / 64 + 1
    int32_t reachTiles = 1;       // 64-sample tiles all passes reach: (r * n - 1) / 64 + 1

    TB_AlgData() = default;
    // A negative sigma acts as its absolute value; sigma 0 gives the identity with radius 1.
    TB_AlgData(float sigma, int passes);
};

// Horizontal axis first, then vertical.
struct TB_AlgData2D {
    TB_AlgData x;
    TB_AlgData y;
    TB_AlgData2D(float sigmaX, float sigmaY, int passes) : x(sigmaX, passes), y(sigmaY, passes) {}
};

// One pass over rows 64 * tile .. min(64 * tile + 63, length - 1) of a strip of `length` rows
// and `width` columns (row i at in + i * inStride; strides count samples). Rows outside the
// strip repeat its first and last row. On entry acc[j] holds the pass output of row
// 64 * tile - 1 of column j; on return that of the block's last row. The output of (i, j) goes
// to out + i * outStride + j, or with `transpose` to out + j * outStride + i.
void TB_ProcessTile(const float* in, float* out, float* acc, const TB_AlgData& alg, int tile, int length, int width,
                    int inStride, int outStride, bool transpose);

// The same results, four columns at a time with 4-lane vector instructions. Columns up to the
// next multiple of 4 beyond `width` are computed; with `transpose` rows go in groups of four and
// up to three rows beyond `length` are computed and stored. in, out and acc must be 16-byte
// aligned; inStride and outStride multiples of 4.
void TB_ProcessTile_SSE(const float* in, float* out, float* acc, const TB_AlgData& alg, int tile, int length, int width,
                        int inStride, int outStride, bool transpose);

// The same results eight columns at a time with 8-lane vector instructions (rows in groups of
// four with `transpose`, as the 4-lane kernel). Columns up to the next multiple of 8 are
// computed, so the buffers must hold them (the strip buffers are 64 columns wide); in and acc
// must be 32-byte aligned, out 16-byte aligned (32 without `transpose`); inStride a multiple of
// 8, outStride a multiple of 4 (8 without `transpose`). Only call it when Check_AVX2Available().
void TB_ProcessTile_AVX2(const float* in, float* out, float* acc, const TB_AlgData& alg, int tile, int length, int width,
                         int inStride, int outStride, bool transpose);

// The same results sixteen columns at a time with 16-lane vector instructions; with `transpose`
// the block's rows go through a 64 x 64 scratch block and are written sixteen rows at a time
// (the rows of a strip's last block beyond a multiple of 16 one by one; nothing beyond `length`
// is written). Columns up to the next multiple of 16 are computed, so the buffers must hold them
// (the strip buffers are 64 columns wide); no alignment is required. Only call it when
// Check_AVX512Available().
void TB_ProcessTile_AVX512(const float* in, float* out, float* acc, const TB_AlgData& alg, int tile, int length,
                           int width, int inStride, int outStride, bool transpose);

// Whether the processor offers the 4-lane single-precision instructions of TB_ProcessTile_SSE.
bool Check_SSEAvailable();
// Whether the processor (and the system) offer the 8-lane instructions of TB_ProcessTile_AVX2.
bool Check_AVX2Available();
// Whether the processor (and the system) offer the 16-lane instructions of TB_ProcessTile_AVX512.
bool Check_AVX512Available();

// The kernels a pass may use.
enum class TB_Kernel { Scalar, SSE, AVX2, AVX512 };
// The fastest kernel this processor runs (asked of the processor once per process).
TB_Kernel TB_BestKernel();
// Forces the kernel that TB_BestKernel reports (tests and benchmarks compare the kernels);
// a kernel the processor lacks is refused (false).
bool TB_ForceKernel(TB_Kernel kernel);
// Undoes TB_ForceKernel.
void TB_ResetKernel();
// Runs the given kernel.
void TB_RunKernel(TB_Kernel kernel, const float* in, float* out, float* acc, const TB_AlgData& alg, int tile,
                  int length, int width, int inStride, int outStride, bool transpose);

// The three passes of one strip fused into one sweep down its rows, for small radii: at time
// step t pass p computes its row t - p * (radius + kSweepSkew), so each pass reads rows the
// pass before wrote kSweepSkew steps or more earlier (not the one it has just written: the
// steps overlap in the processor instead of waiting on each other) and every pass keeps only
// the last rows of its input (the rows its window reaches and the skew; TB_SweepRingRowsFor,
// at most kSweepRingRows). Each
// row is computed with the operations of TB_ProcessTile in the same order, and the running
// values start as TB_VPass starts them (at a pass's first computed tile, from that tile's first
// rows), so the bits are those of the passes run one after the other. Tiles marked settled are
// not computed: the first two passes give their rows the tile's value, the last leaves them to
// the caller.
constexpr int kSweepRingRows = 32;
constexpr int kSweepSkew = 2;
constexpr int kSweepMaxRadius = 13;  // 2 * radius + 2 + kSweepSkew rows within kSweepRingRows

struct TB_SweepState {
    int length = 0;  // rows of the strip
    int time = 0;    // the next time step
    // Rows of each ring in use, less one (a power of two less one): set at the strip's first
    // step from the radius (TB_SweepRingRowsFor).
    int ringMask = kSweepRingRows - 1;
    bool accReady[3] = {false, false, false};
    // With 8-bit source rows (TB_SweepTileBytes): the rows below this one are in sourceRing.
    int converted = 0;
    alignas(64) float acc[3][64];
    alignas(64) float rings[2][kSweepRingRows * 64];  // the inputs of the second and third pass
    // With 8-bit source rows, the first pass's input: each source row as floats, converted once
    // as it enters the pass's window (a ring of ringMask + 1 rows as the others).
    alignas(64) float sourceRing[kSweepRingRows * 64];
    // Ready for a new strip of `length` rows.
    void start(int length);
};

// Whether a strip blur with `alg` can take the sweep (three passes, radius at most
// kSweepMaxRadius) with `kernel` (the 16-lane kernel, or the 8-lane one with
// FilterPathOptions::sweep8Lanes; with the others the passes stay one tile apart).
bool TB_SweepApplies(const TB_AlgData& alg, TB_Kernel kernel);

// Advances the sweep until the last pass has computed its rows of tile `tile` (rows 64 * tile
// .. min(64 * tile + 63, length - 1)), into block (64 rows of 64 floats, row i at (i % 64) * 64).
// `source` holds the strip's input rows by pairs of tiles: row i at source[(i / 64) % 2] +
// (i % 64) * 64; rows of tiles tile and tile + 1 must be there (the sweep reads up to
// 3 * radius + 2 * kSweepSkew rows beyond its tile). `settled` and `values` give each tile's flag
// and value (TB_AuxData). All buffers 64-byte aligned, 64 columns computed.
void TB_SweepTile(TB_Kernel kernel, TB_SweepState& state, const TB_AlgData& alg, const float* const* source,
                  float* block, const std::vector<bool>& settled, const std::vector<float>& values, int tile);

// TB_SweepTile with the strip's input rows as 8-bit samples (64 bytes a row, by pairs of tiles
// as `source` there, no alignment required): each row is converted to floats once, as it enters the
// first pass's window, into the state's sourceRing, which the first pass reads as the others
// read their rings. The same bits as TB_SweepTile on the rows as floats (the conversion is
// exact). Only with the 16-lane kernel and the rings' rows found at every step
// (TB_SweepBytesApplies); a strip goes wholly one way or the other.
void TB_SweepTileBytes(TB_Kernel kernel, TB_SweepState& state, const TB_AlgData& alg,
                       const unsigned char* const* source, float* block, const std::vector<bool>& settled,
                       const std::vector<float>& values, int tile);

// Whether a strip that takes the sweep may take it from 8-bit rows (TB_SweepTileBytes): the
// byte rows on (FilterPathOptions::sweepBytes), the rings' rows found at every step
// (FilterPathOptions::sweepRingRows), the 16-lane kernel.
bool TB_SweepBytesApplies(TB_Kernel kernel);

// Writes the first `rows` rows of block (64 floats a row) transposed: block[i * 64 + j] to
// out[j * outStride + i] for columns j below `columns` rounded up to 16 (at most 64); the 16-
// and 8-lane kernels move groups of 16 (8) rows as blocks, the rest one sample at a time.
void TB_TransposeBlock(TB_Kernel kernel, const float* block, int rows, int columns, float* out, int outStride);

// The rows of a ring the sweep uses at `radius` (at most kSweepMaxRadius): the rows the next
// pass's window reaches and the skew, 2 * radius + 2 + kSweepSkew, rounded up to a power of two
// (8 at radius 1 and 2), so that a strip's rings take only the memory its radius needs; with
// FilterPathOptions::sweepRingsSized false, always kSweepRingRows.
int TB_SweepRingRowsFor(int radius);

// Afterwards out[i] is true only if in[j] is true for every j with |j - i| <= reach and
// 0 <= j < count. `out` must hold at least `count` flags; with count < 1 it is left as it is.
void ExpandMonotone(std::vector<bool>& out, const std::vector<bool>& in, int count, int reach);

}  // namespace Nemro::DataStorage::ns_cltBlur
