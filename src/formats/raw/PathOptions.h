// The reference paths of the camera raw readers: the paths that faster ones replaced, kept so that
// the tests can compare the two (the same planes) and the benchmarks can measure what each saves.
// Production never changes them. One word holds them all; a read takes it once where it starts.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::Document::FileFormat {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) RawPathOptions {
    // The mosaic reader hands the plane bands of up to 64 rows, one tile row (false: each row on
    // its own, every tile of the row opened, written and checked once per row).
    bool bandedMosaic : 1 = true;
};

// The options in force: rawPathOptions() reads them; rawPathOptions.set and rawPathOptions.change
// replace them (defined in RawFileStruct.cpp).
extern DataStorage::PathOptionsWord<RawPathOptions> rawPathOptions;

}  // namespace Nemro::Document::FileFormat
