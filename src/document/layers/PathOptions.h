// The reference paths of the layer effects: the paths that faster ones replaced, kept so that the
// tests can compare the two (the same bits) and the benchmarks can measure what each saves.
// Production never changes them. One word holds them all; a call reads them where it starts
// (layerPathOptions()), never in its inner loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::Document {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) LayerPathOptions {
    // Whether the effects' blur fills runs of one sample with their result (found on the rows'
    // floats, the lines' doubles and the float plane's columns) and blurs only the stretches
    // between them, instead of blurring every stretch that holds anything but zero (true in
    // production; the same bits; tests and benchmarks compare).
    bool blurRuns : 1 = true;
    // Whether the relief passes over the 64 x 64 cells whose neighbourhood (the relief's reach)
    // holds coverage of one side of the threshold only: no edge reaches them, so their
    // intensities are zero without a distance field, and the softening blur runs only over the
    // lit cells grown by its reach, into planes of its own (true in production; off, every cell
    // goes through the distance field and the blur runs in place over the whole box). The same
    // bits; tests and benchmarks compare.
    bool quietReliefCellsSkipped : 1 = true;
    // Whether the relief's softening blur covers only the boxes of each cell's samples that
    // hold light, grown by its reach (true), instead of the lit cells grown by its reach. The
    // same bits; tests and benchmarks compare.
    bool reliefBlurTight : 1 = true;
    // Whether the relief's per-sample rows (the distance field's first passes, the signed
    // distances, the weight test and the shading) run in vector lanes (ReliefRows.h) instead of
    // one sample at a time (true in production; the same bits; tests and benchmarks compare).
    bool reliefRowsInLanes : 1 = true;
    // Whether those lanes are AVX2's where the processor has it (true), else SSE2's.
    bool reliefRowsWide : 1 = true;
    // Whether the shadows' and glows' blur reads the layer's alpha itself and writes its results,
    // hardened and in the output's sample type, straight into the output's alpha tiles (true in
    // production); off, the coverage goes through a float scratch plane: copied in, blurred in
    // place, hardened there and copied out. The same bits; tests and benchmarks compare.
    bool coverageBlurDirect : 1 = true;
    // Whether the effects' blur takes an 8-bit coverage's rows as the bytes themselves (runs
    // found on the bytes, each byte's fixed-point value from a table of the 256) instead of
    // converted to floats first (true in production; the same bits; tests and benchmarks
    // compare).
    bool blurRowsFromBytes : 1 = true;
    // Whether the shadows' and glows' 8-bit results are hardened and converted to bytes in one
    // loop, instead of hardened into a row of floats that is converted afterwards (true in
    // production; the same bits; tests and benchmarks compare).
    bool hardenIntoBytes : 1 = true;
    // Whether the blur's vector box passes run an odd count's last pass in place, instead of
    // into the second buffer and copied back (true in production; the same bits; tests and
    // benchmarks compare).
    bool boxLastPassInPlace : 1 = true;
    // Whether an 8-bit coverage's blur sweeps bands of four columns of the destination's tiles,
    // each band's rows (its columns and the passes' reach beside them) and then its columns on
    // one thread through a plane of the band's own, instead of all rows into one plane of the
    // whole blur read back by the columns afterwards (true in production; the same bits; tests
    // and benchmarks compare).
    bool blurInColumnBands : 1 = true;
    // Whether the distance to the edge (the relief's and the stroke's) lowers the samples each
    // edge sample reaches row by row, in lanes, only where the cutoff is not reached, instead of
    // column by column one sample at a time (true in production; the same bits; tests and
    // benchmarks compare).
    bool edgeFieldInRows : 1 = true;
    // Whether the stroke's blocks go to the worker pool, each lowering only its own samples'
    // distances, and its colour and alpha are written by bands of tile rows on the pool, instead
    // of one block after another, each lowering the whole buffer it reads, and one write (true
    // in production; the same bits; tests and benchmarks compare).
    bool strokeBlocksOnPool : 1 = true;
    // Whether the relief, passing over quiet cells on one thread, cuts its box into blocks of at
    // most 512 x 512 (each block's distance field reads a margin of the relief's reach and the
    // gradients' taps around it, so fewer blocks read fewer samples twice) instead of 256 x 256,
    // the size that shares the blocks among several threads (true in production; the same bits;
    // tests and benchmarks compare).
    bool reliefBlocksWideOnOneThread : 1 = true;
};

// The options in force: layerPathOptions() reads them; layerPathOptions.set and
// layerPathOptions.change replace them.
extern DataStorage::PathOptionsWord<LayerPathOptions> layerPathOptions;

}  // namespace Nemro::Document
