// The reference paths of the adjustments' tile loops: the paths that faster ones replaced, kept so
// that the tests can compare the two (the same bits) and the benchmarks can measure what each
// saves. Production never changes them. One word holds them all; a call reads them where it
// starts (adjustmentPathOptions()), never in its inner loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::Document {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) AdjustmentPathOptions {
    // Whether posterize's simplification passes make eight rows a step, walking down the rows
    // of each column step so that every row's three vectors are loaded once for the three rows
    // that read them, on strips of 512 bytes of a row (at least 4 tile columns; true in
    // production); off, two rows a step on strips of about 1 KiB. The same bits; tests and
    // benchmarks compare.
    bool posterizeTallSteps : 1 = true;
    // Whether posterize rounds 8-bit samples at a sample step that is a power of two (2 to 128)
    // in byte lanes: a saturating add, a mask and a compare (true in production); off, by the
    // multiply-high in 16-bit lanes as at every other step. The same bits; tests and benchmarks
    // compare.
    bool posterizeRoundingInBytes : 1 = true;
    // Whether hue/saturation's passes run their rows in AVX2 lanes where the processor has it
    // (HueSaturationRows.h; true in production) instead of one pixel at a time. The same bits;
    // tests and benchmarks compare.
    bool hueSaturationRowsInLanes : 1 = true;
    // Whether posterize rounds and simplifies each rectangle in one loop over bands of rows
    // (true in production) instead of the engine's rounding followed by one walk of the
    // neighbour kernel per pass over the rectangle grown by the passes, each pass from one
    // scratch channel into another. The same bits; tests and benchmarks compare.
    bool posterizePassesInBands : 1 = true;
    // Whether the 8-bit table loops of levels, curves and brightness/contrast look their samples
    // up by AVX-512 byte permutes (two of 128 entries a vector of 64 samples) where the processor
    // has them (true in production); off, by the sixteen AVX2 shuffles of 16 entries a vector of
    // 32 samples. The same bits; tests and benchmarks compare.
    bool tablesByBytePermutes : 1 = true;
};

// The options in force: adjustmentPathOptions() reads them; adjustmentPathOptions.set and
// adjustmentPathOptions.change replace them.
extern DataStorage::PathOptionsWord<AdjustmentPathOptions> adjustmentPathOptions;

}  // namespace Nemro::Document
