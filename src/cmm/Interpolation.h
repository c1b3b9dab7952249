// Fixed-point arithmetic of the colour engine: 15.16 matrices, linear interpolation in 16-bit
// tables and the multidimensional grid kernels of lookup tables. Everything works on
// caller-owned arrays and allocates nothing, but for the node copy of the 8-bit axes
// (MakeAxes8).
#pragma once

#include <cstdint>
#include <vector>

namespace Nemro::CMM {

struct mat33real_t;

// 0.16 value (0..65535 for 0..1) to 15.16 (65535 becomes 65536).
inline int32_t Widen016To1516(uint32_t v)
{
    return int32_t(v + (v + 32767u) / 65535u);
}

// 15.16 value back to 0.16, clamped to 0..65535.
inline uint16_t Narrow1516To016(int32_t x)
{
    const int64_t r = int64_t(x) - ((int64_t(x) + 32767) >> 16);
    return r < 0 ? uint16_t(0) : r > 65535 ? uint16_t(65535) : uint16_t(r);
}

struct vec3fixed_t {
    int32_t v[3] = {0, 0, 0};

    int32_t& operator[](int i) { return v[i]; }
    int32_t operator[](int i) const { return v[i]; }
};

// Nine 15.16 elements, row by row. A default-constructed matrix is the identity.
struct mat33fixed_t {
    int32_t m[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};

    mat33fixed_t() = default;
    mat33fixed_t(mat33real_t const& r) { *this = r; }

    static mat33fixed_t Identity() { return mat33fixed_t(); }

    vec3fixed_t operator*(vec3fixed_t const& v) const;
    mat33fixed_t& operator=(mat33real_t const& r);
    bool IsEqual(mat33fixed_t const& other, float tolerance) const;
};

// Parameters of one 16-bit table of `entries` values (at least 2 for interpolation).
struct cLinearIpol1D {
    int32_t entries = 0;
    int32_t domain = 0;

    cLinearIpol1D() = default;
    cLinearIpol1D(int32_t entries_, int32_t domain_) : entries(entries_), domain(domain_) {}
    explicit cLinearIpol1D(int32_t entries_) : entries(entries_), domain(entries_ > 0 ? entries_ - 1 : 0) {}

    uint16_t Eval016(uint16_t v, uint16_t const* table) const;
    int32_t Eval016To1516(uint16_t v, uint16_t const* table) const;
    // Numerical inverse of a (mostly monotonic) table; always gives a value.
    uint16_t EvalReverse016(uint16_t v, uint16_t const* table) const;
};

class cIpol3D;
using GridEvaluator = void (cIpol3D::*)(uint16_t const* in, uint16_t* out, uint16_t const* grid) const;

// Parameters of one interpolation grid: `samples` points per input, `outputs` values per node,
// the last input varying fastest.
class cIpol3D {
public:
    static constexpr int kMaxInputs = 8;
    static constexpr int kMaxOutputs = 16;

    int32_t samples = 0;
    int32_t inputs = 0;
    int32_t outputs = 0;
    int32_t domain = 0;
    int32_t strides[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    bool tetrahedral = false;

    cIpol3D() = default;
    cIpol3D(int samples, int inputs, int outputs, bool tetrahedral);
    cIpol3D(cIpol3D const&) = default;
    cIpol3D& operator=(cIpol3D const&) = default;
    void swap(cIpol3D& other) noexcept;

    // Number of 16-bit values of a grid, computed in 64 bits; UINT64_MAX when it overflows
    // and 0 for negative arguments.
    static uint64_t GridSamples(int samples, int inputs, int outputs);

    // The kernel for this grid; null (with a critical message) for grids that no kernel can
    // evaluate: input counts other than 1 and 3..8, fewer than 2 points, or 0 or more than
    // 16 outputs.
    GridEvaluator CalcEvaluator() const;

    void Eval1Input(uint16_t const* in, uint16_t* out, uint16_t const* grid) const;
    void Eval3Inputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const;
    void EvalTetrahedral16(uint16_t const* in, uint16_t* out, uint16_t const* grid) const;
    void Eval4Inputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const;
    void Eval5Inputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const;
    void Eval6Inputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const;
    void Eval7Inputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const;
    void Eval8Inputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const;

    // Cell offsets, next-node steps and rests of the 256 8-bit samples of each of the three
    // inputs of a three-input grid; `words[i][v]` is the working word input i takes for sample v.
    // The vector kernels read `cells` (rest | cell << 16 of each sample; the step along an axis
    // is 0 exactly where the cell is the last node, `lastCell`) and `nodes4`, the grid's nodes
    // copied with a fourth word 0, so that a node is one aligned 64-bit element; `nodeStride`
    // holds the nodes per step along the first two axes. `nodes4` stays empty (and those
    // kernels unused) for grids of more than kMaxNodes4 nodes.
    struct sAxes8 {
        uint32_t offset[3][256];
        uint32_t step[3][256];
        uint32_t rest[3][256];
        uint32_t cells[3][256];
        int32_t nodeStride[2] = {0, 0};
        int32_t lastCell = 0;
        std::vector<uint16_t> nodes4;
    };
    static constexpr uint64_t kMaxNodes4 = uint64_t(1) << 21;
    // `grid` is the grid the rows will be evaluated over.
    void MakeAxes8(uint16_t const* const words[3], uint16_t const* grid, sAxes8& axes) const;
    // EvalTetrahedral16 of a three-input, three-output grid over a row of 8-bit pixels: the
    // colour samples of pixel p are src[p * srcStep + srcPos[i]], the results (working words
    // rounded to 8 bits) go to dst[p * dstStep + dstPos[o]]. Same values as the 16-bit kernel
    // after the axes' words; other samples are left alone. `grid` is the one the axes were
    // made with. Rows of three or four samples per pixel run 8 pixels per AVX2 step or 16 per
    // AVX-512 step where the processor has them, other rows and the last pixels two per SSE2
    // step; all give the same bits.
    void EvalTetrahedral8Row(sAxes8 const& axes, uint16_t const* grid, uint8_t const* src, int srcStep,
                             int const srcPos[3], uint8_t* dst, int dstStep, int const dstPos[3], int count) const;

    // The row kernels EvalTetrahedral8Row may use; the tests and benchmarks choose among them
    // through CmmPathOptions (cmm/PathOptions.h).
    enum class eRow8Kernel { Best, AVX512, AVX2, SSE2, Plain };
    // The widest kernel rows of three or four samples run under the options in force (never Best).
    static eRow8Kernel Row8KernelInUse();

    // Index of the first value of the node at `at` (1, 3 or 4 components), or -1 when the
    // point is off the nodes or the channel count is not supported.
    int PatchLUTIndex(uint16_t const* at, int channels) const;

private:
    template <int N>
    void EvalNInputs(uint16_t const* in, uint16_t* out, uint16_t const* grid) const;
};

} // namespace Nemro::CMM
