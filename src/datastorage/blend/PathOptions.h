// The reference paths of the blend families: the paths that faster ones replaced, kept so that the
// tests can compare the two (the same bits) and the benchmarks can measure what each saves.
// Production never changes them. One word holds them all; an operation reads them when it is made
// (blendPathOptions()), never in its block loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::DataStorage {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) BlendPathOptions {
    // Whether the Normal blend of 8-bit channels runs its blocks through the AVX2 rows
    // (NormalBlendRows.h) where the processor has AVX2 (true in production; off, the plain block
    // loops). The same bits; tests and benchmarks compare.
    bool vectorNormal8 : 1 = true;
    // The same for the Normal blend of 16-bit channels (every channel 16-bit; NormalBlendRows16.h).
    bool vectorNormal16 : 1 = true;
    // The same for the Normal blend of float colour channels (result, backdrop and source float,
    // the source alpha of any type; NormalBlendRowsFloat.h): the same bits, NaNs included.
    bool vectorNormalFloat : 1 = true;
    // Whether the compositing of whole 8-bit tiles with the Normal blend runs every colour channel
    // and the alpha union in one pass over the tile (NormalBlendTiles.h: the per-pixel alpha terms
    // once for all channels); off, each channel and then the union walk the tiles alone. The same
    // bits and the same flat and shared tiles.
    bool fusedNormal8 : 1 = true;
    // Whether that pass uses the EVEX encodings of its AVX2 instructions where the processor has
    // AVX-512 F, VL and BW (32 vector registers); off, the AVX2 ones. The same bits.
    bool wideNormal8 : 1 = true;
    // Whether that pass, where it uses the AVX2 encodings, runs the compact rows (the products by
    // the source alpha split at 255, 32 pixels a step, the quotient's correction a sign test;
    // NormalBlendRows.cpp) where the processor has FMA, and takes the tiles over a backdrop alpha
    // tile of one value other than 0 too (over the maximum every channel's interpolation at
    // once); off, the rows before them and those tiles left to the channel-by-channel walk. The
    // same bits and the same tiles.
    bool compactNormal8 : 1 = true;
    // Whether the compact rows find the quotient in 16-bit lanes (OverChannels::narrow) and that
    // pass takes the tiles whose 8-bit source alpha holds one value; off, the quotient in 32-bit
    // lanes and those tiles left to the channel walk. The same bits and the same tiles.
    bool narrowNormal8 : 1 = true;
    // Whether the compact rows find the carries of their roundings directly (OverChannels::direct):
    // the rounded 16-bit products by 65535 - a (one per colour channel and pixel) in seven
    // instructions instead of nine (the carry one signed compare of the product's halves), and the
    // narrow quotient's exact test in six after its product instead of seven (the carry of a
    // 17-bit sum from the halved one); off, as before. The same bits.
    bool directCarryNormal8 : 1 = true;
    // Whether the separable blends of 8-bit channels (samples not inverted) run their blocks
    // through the AVX2 rows (SeparableRows.h) where the processor has AVX2; off,
    // the per-pixel frame. The same bits.
    bool vectorSeparable8 : 1 = true;
    // Whether the Soft Light rows among them run in two passes, the composites of up to 64 samples
    // into a buffer and then the frame (SeparableRows.cpp); off, in one. The same bits.
    bool twoPassSoftLight8 : 1 = true;
    // Whether the compositing of whole 8-bit tiles with those blends (through their vector rows)
    // runs every colour channel and the alpha union in one pass over the tile
    // (SeparableBlendTiles.h: the per-pixel alpha terms and the reciprocal of the union alpha once
    // for all channels); off, each channel and then the union walk the tiles alone. The same bits
    // and the same flat and shared tiles.
    bool fusedSeparable8 : 1 = true;
};

// The options in force: blendPathOptions() reads them; blendPathOptions.set and
// blendPathOptions.change replace them.
extern PathOptionsWord<BlendPathOptions> blendPathOptions;

}  // namespace Nemro::DataStorage
