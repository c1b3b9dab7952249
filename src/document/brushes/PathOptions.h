// The reference paths of the brush strokes: the paths that faster ones replaced, kept so that the
// tests can compare the two (the same bits) and the benchmarks can measure what each saves.
// Production never changes them. One word holds them all; a stroke reads them once a spot
// (brushPathOptions()), never in its row loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::Document::Tool {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) BrushPathOptions {
    // Whether a soft spot of full strength without noise is laid into the mask track through the
    // AVX2 rows (SpotRows.h) where the processor has AVX2 (true in production; off, the plain
    // loop). The same bits; tests and benchmarks compare.
    bool vectorSoftSpots : 1 = true;
    // Whether the track window goes back into the mask track tile by tile with the quick
    // single-value check, a tile whose written samples differ from its first one finishing
    // without any (it is not flat), instead of through setData and its full check of each tile
    // (true in production; the same samples and the same flat tiles once read).
    bool variedTrackWrites : 1 = true;
    // Whether a mix runs its operations tile by tile, each argument tile opened once for all
    // the channels (TileMix.h), where every channel lines up; off, each operation walks the
    // whole area through DataProcessing before the next. The same samples.
    bool tileMajorMix : 1 = true;
    // Whether the tile-by-tile mix keeps the tiles of the source plane (and of a data plane that
    // stays as the begin made it) open from one mix of a stroke to the next; off, each mix opens
    // and closes them. The same samples.
    bool keptSourceTiles : 1 = true;
    // Whether spots without noise (lone ones and those along a segment) are laid straight into
    // the mask track's tiles (with the finish of variedTrackWrites, which it needs) instead of
    // into a window read out of the track and written back. The same samples and the same flat
    // tiles once read.
    bool directTrackSpots : 1 = true;
    // Whether the mixes of a stroke make each blend operation once and use it again in the
    // later mixes of the stroke; off, every mix makes its own. The same samples.
    bool strokeOperations : 1 = true;
};

// The options in force: brushPathOptions() reads them; brushPathOptions.set and
// brushPathOptions.change replace them.
extern DataStorage::PathOptionsWord<BrushPathOptions> brushPathOptions;

}  // namespace Nemro::Document::Tool
