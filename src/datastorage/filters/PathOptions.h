// The reference paths of the blur: the paths that faster ones replaced, kept so that the tests
// can compare the two (the same bits) and the benchmarks can measure what each saves. Production
// never changes them. One word holds them all; a call reads them where it starts
// (filterPathOptions()), never in its inner loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::DataStorage {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) FilterPathOptions {
    // Whether strips take the sweep where it applies (true in production; tests and benchmarks
    // switch it off to compare with the passes one tile apart).
    bool sweep : 1 = true;
    // Whether the sweep (and with it the band path, TB_BandedBlur) also applies where the 8-lane
    // kernel is the best one, with 8-lane rows and transposes (true in production; off, the passes
    // one tile apart, the path before; the same bits; tests and benchmarks compare).
    bool sweep8Lanes : 1 = true;
    // Whether the 8-lane sweep's inner steps at radii 1 and 2 (rings sized to the radius) take
    // steps compiled for that radius, unrolled by the rings' rows so that the rings' rows lie at
    // constant offsets (true in production; off, the steps for any radius; the same bits; tests
    // and benchmarks compare).
    bool sweepFixedRadius : 1 = true;
    // Whether 8-bit strips without alpha weighting keep their input rows as bytes for the sweep
    // (true in production; off, the rows are converted to floats as they are read). The same bits;
    // tests and benchmarks compare.
    bool sweepBytes : 1 = true;
    // Whether the sweep's inner steps find the rows of its rings at every step (true in
    // production; off, they go in segments that end wherever a ring starts again). The same bits
    // either way; tests and benchmarks compare.
    bool sweepRingRows : 1 = true;
    // Whether the sweep's rings are sized to the radius (true in production; off, every ring has
    // kSweepRingRows rows). The same bits either way: only where the rows lie changes; tests and
    // benchmarks compare.
    bool sweepRingsSized : 1 = true;
    // Whether TB_SweepTileBytes's inner steps ask for the source row 16 rows ahead of the one that
    // enters the first pass (into the first-level cache; the rows of both tiles of the pair, never
    // beyond the strip) (true in production; nothing else changes; tests and benchmarks compare).
    bool sweepFetchAhead : 1 = true;
    // Whether the sweep's 8-bit rows (TB_SweepBytesApplies) of a source tile that is computed and
    // whose part of the strip starts at the tile's corner are read where they lie, the tile held
    // open until the sweep has taken its rows, instead of copied first (true in production; the
    // same bits; tests and benchmarks compare).
    bool sweepBytesFromTiles : 1 = true;
    // Whether TB_TransposeBlock's 16-lane transposes move the rows' 128-bit quarters as they load
    // them (half the shuffles) instead of by shuffles (true in production; the same moves; tests
    // and benchmarks compare).
    bool loadedTransposes : 1 = true;
    // Whether the sweep's whole 8-bit destination tiles (limited to the sample range) are rounded
    // to samples before they are transposed, so that the transpose moves bytes instead of floats
    // (true in production; tests and benchmarks compare with transposing the floats).
    bool byteTranspose : 1 = true;
    // Whether byteTranspose applies where the 8-lane kernel runs the sweep too, with 8-lane
    // rounding and byte transposes (true in production; off, those tiles are transposed as floats
    // and then rounded, the path before; the same bits; tests and benchmarks compare).
    bool byteTranspose8Lanes : 1 = true;
    // Whether the whole 8-bit destination tiles that the sweep transposes as bytes (byteTranspose)
    // are rounded with the limit at 0 left to the saturating packs (one operation less a vector;
    // the same bits for every float) instead of by both limits (true in production; tests and
    // benchmarks compare).
    bool saturatingByteRounding : 1 = true;
    // Whether the whole 8-bit destination tiles that the sweep transposes as bytes (byteTranspose)
    // are stored around the caches (streamed, so that no line of the tile is fetched before it is
    // overwritten) instead of through them, where the destination channel holds 8 MiB of samples
    // or more (true in production; the same bits; tests and benchmarks compare).
    bool streamedByteTiles : 1 = true;
    // Whether those streamed tiles store their first row through the caches, where the single-
    // value check that follows finds it (true in production; the same bits; tests and benchmarks
    // compare).
    bool cachedFirstRows : 1 = true;
    // Whether the sweep's whole destination tiles are let go late (TB_LateTile: after the next
    // tile's sweep, or at the end of the strip loop) instead of at once (true in production; the
    // same bits and the same tiles; tests and benchmarks compare).
    bool lateTileRelease : 1 = true;
    // Whether the 4- and 8-lane pass kernels find the rows of a block that lies away from the
    // strip's ends by one step per row instead of filling a table of every row's offsets (true in
    // production; the same rows, so the same bits; tests and benchmarks compare).
    bool interiorRowOffsets : 1 = true;
    // Whether one-value tiles are recognised and skipped (true in production); tests and
    // benchmarks switch it off to compare with the full computation.
    bool uniformTileSkipping : 1 = true;
    // Whether blurs go band by band where TB_BandedBlur applies (true in production; tests and
    // benchmarks compare).
    bool bandedBlur : 1 = true;
    // Whether TB_BandedBlur on several threads runs its two axes as one pipeline (true in
    // production; tests and benchmarks compare with the bands of eight working tile columns whose
    // second axis waits for the first).
    bool bandPipeline : 1 = true;
    // Whether the pipeline runs each band's second axis in parts along its length, each part (the
    // band tiles of one group of strips) on the thread that ran that group's first axis, the
    // sweep's state carried from part to part, so that the band's tiles are read in the cache of
    // the core that wrote them instead of another's (true in production; tests and benchmarks
    // compare with the whole band's second axis as one task). The same bits.
    bool bandSplit : 1 = true;
    // Whether TB_BandedBlur reads its source (where it is not the destination) and, on one thread,
    // each band during its second axis under a DataChannel::ReadScope, so that their tiles open
    // without locks (true in production; the same bits; tests and benchmarks compare).
    bool scopedReads : 1 = true;
    // Whether a plane's channels, where both axes take the sweep, run on several threads as one
    // channel per pool item, each on its thread's one-thread bands (true in production, calls
    // without a progress record on several threads; the same bits); off, one channel after
    // another, each on every thread (the path before; tests and benchmarks compare).
    bool concurrentChannels : 1 = true;
};

// The options in force: filterPathOptions() reads them; filterPathOptions.set and filterPathOptions.change replace
// them.
extern PathOptionsWord<FilterPathOptions> filterPathOptions;

}  // namespace Nemro::DataStorage
