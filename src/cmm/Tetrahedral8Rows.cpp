// The 8-bit tetrahedral rows' vector kernels (Tetrahedral8Rows.h): the layouts they take and
// the shuffles of a row's layout, here; the kernel itself in Tetrahedral8Kernel.inc, compiled
// once for AVX2 and once for AVX-512.
#include "cmm/Tetrahedral8Rows.h"

#include "cmm/Tetrahedral8Kernel.h"

#include <cstdint>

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

// The row's arguments; `inBase` as MakeShuffles takes it.
sTetra8Row RowOf(cIpol3D::sAxes8 const& axes, uint8_t const* src, int srcStep, int const srcPos[3], uint8_t* dst,
                 int dstStep, int const dstPos[3], int count, int const inBase[2])
{
    sTetra8Row row;
    for (int i = 0; i < 3; ++i) row.cells[i] = axes.cells[i];
    row.nodeStride[0] = axes.nodeStride[0];
    row.nodeStride[1] = axes.nodeStride[1];
    row.lastCell = axes.lastCell;
    row.nodes = axes.nodes4.data();
    row.src = src;
    row.dst = dst;
    row.srcStep = srcStep;
    row.dstStep = dstStep;
    row.count = count;
    MakeShuffles(row.shuffles, srcStep, srcPos, inBase, dstStep, dstPos);
    return row;
}

}  // namespace

int Tetra8RowsAVX2(cIpol3D::sAxes8 const& axes, uint8_t const* src, int srcStep, int const srcPos[3], uint8_t* dst,
                   int dstStep, int const dstPos[3], int count)
{
    if (count < 8 || axes.nodes4.empty() || !Takes(srcStep, srcPos) || !Takes(dstStep, dstPos)) return 0;
    // Rows of three samples load the second lane's four pixels from 8 bytes on (bytes 4..15).
    const int base3[2] = {0, 4}, base4[2] = {0, 0};
    return Tetra8KernelAVX2(RowOf(axes, src, srcStep, srcPos, dst, dstStep, dstPos, count, srcStep == 3 ? base3 : base4));
}

int Tetra8RowsAVX512(cIpol3D::sAxes8 const& axes, uint8_t const* src, int srcStep, int const srcPos[3], uint8_t* dst,
                     int dstStep, int const dstPos[3], int count)
{
    if (count < 1 || axes.nodes4.empty() || !Takes(srcStep, srcPos) || !Takes(dstStep, dstPos)) return 0;
    // Each 16-byte lane's pixels start at its first byte (rows of three samples spread first).
    const int base[2] = {0, 0};
    return Tetra8KernelAVX512(RowOf(axes, src, srcStep, srcPos, dst, dstStep, dstPos, count, base));
}

#else  // other processors: the callers' own kernels

bool Tetra8HaveAVX2() { return false; }
bool Tetra8HaveAVX512() { return false; }
int Tetra8RowsAVX2(cIpol3D::sAxes8 const&, uint8_t const*, int, int const*, uint8_t*, int, int const*, int) { return 0; }
int Tetra8RowsAVX512(cIpol3D::sAxes8 const&, uint8_t const*, int, int const*, uint8_t*, int, int const*, int) { return 0; }

#endif

}  // namespace Nemro::CMM::Detail
