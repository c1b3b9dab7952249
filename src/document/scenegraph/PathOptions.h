// The reference paths of the scene graph's walk: the paths that faster ones replaced, kept so that
// the tests can compare the two (the same bits) and the benchmarks can measure what each saves.
// Production never changes them. One word holds them all; a render job reads them where it
// starts (scenePathOptions()), never in its inner loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::Document {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) ScenePathOptions {
    // Whether the render job keeps the composite of the top-level nodes below the one that the
    // last validation found changed (the backdrop), and starts from it, at that node, where it
    // holds the whole area to redo (true in production; off, every render erases the area and
    // composites every node). The same bits; tests and benchmarks compare.
    bool backdrop : 1 = true;
    // Whether a run of neighbouring top-level raster nodes whose render is their cache and one
    // combine (cBaseNodeSG::CombinesAlone) makes its caches first and then composites the run
    // block by block on the worker pool (64 rows by 512 columns, every node of the run in order
    // on each block, so that the composite's block stays in the processor's caches); off, each
    // node composites the whole area before the next one starts. The same bits; tests and
    // benchmarks compare.
    bool blockWalk : 1 = true;
    // Whether the copies of a validation's dirty collection (the layers' pixels into the nodes'
    // source copies) and those of a run's cache preparation (the source copies into the caches)
    // are collected and run together, every channel of every node in one gathering of the worker
    // pool's ranged calls (PlaneCopies); off, each node copies its channels one pool call after
    // another. The same bits; tests and benchmarks compare.
    bool gatheredCopies : 1 = true;
};

// The options in force: scenePathOptions() reads them; scenePathOptions.set and
// scenePathOptions.change replace them.
extern DataStorage::PathOptionsWord<ScenePathOptions> scenePathOptions;

}  // namespace Nemro::Document
