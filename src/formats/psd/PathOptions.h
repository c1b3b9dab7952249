// The reference paths of the PSD and PSB format: the paths that faster ones replaced, kept so that
// the tests can compare the two (the same bytes) and the benchmarks can measure what each saves.
// Production never changes them. One word holds them all; a save reads them once where it starts
// (psdPathOptions()), never in its row loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::Document::FileFormat {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) PsdPathOptions {
    // Whether the PSD writer encodes the layer channels on the worker pool, each into a buffer of
    // its own that then goes onto the device in the records' order (true in production; off, each
    // channel is encoded onto the device in turn). The same bytes; tests and benchmarks compare.
    bool parallelPsdChannels : 1 = true;
};

// The options in force: psdPathOptions() reads them; psdPathOptions.set and
// psdPathOptions.change replace them.
extern DataStorage::PathOptionsWord<PsdPathOptions> psdPathOptions;

}  // namespace Nemro::Document::FileFormat
