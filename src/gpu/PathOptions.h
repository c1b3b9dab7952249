// The reference paths of the view: the forms that faster ones replaced, kept so that the tests can
// compare the frames of the two and the benchmarks can measure what each saves. Production never
// changes them. One word holds them; a texture grid reads it once per update, the view once per frame.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::GPU {

// Every option true is the path production takes; false is the path before it.
struct alignas(4) GpuPathOptions {
    // A grid's update reads the pixels of all the tiles it refills on the worker pool first and
    // then uploads them one after another on the GUI thread (false: each tile read and uploaded
    // in turn on the GUI thread).
    bool pooledTileFills : 1 = true;
    // A refilled tile whose pixels equal those its texture holds keeps the texture as it is, no
    // upload (false: every refilled tile is uploaded).
    bool keepUnchangedTiles : 1 = true;
    // A partial frame draws under a scissor box around its dirty region (false: the depth mask
    // of the region alone, the whole frame rasterised).
    bool scissoredPartialFrames : 1 = true;
    // A colour-managed 64 x 64 area whose source tiles each hold one value is converted as one
    // pixel and filled (false: every pixel of it converted).
    bool singleValueConversions : 1 = true;
};

// The options in force: gpuPathOptions() reads them; gpuPathOptions.set and .change replace them.
extern DataStorage::PathOptionsWord<GpuPathOptions> gpuPathOptions;

}  // namespace Nemro::GPU
