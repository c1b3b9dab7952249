// The reference paths of the transform engines: the paths that faster ones replaced, kept so
// that the tests can compare the two and the benchmarks can measure what each saves. Production
// never changes them. One word holds them all; an engine reads them where an apply starts
// (xformPathOptions()), never in its inner loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::Document::XFormUtils {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) XFormPathOptions {
    // Whether a drag's preview of one plain raster layer at the view's full-size level renders
    // the tiles the view shows (and a ring of tiles around them) first and the rest of the layer
    // when the drag rests, on a scroll as the view comes to them, or not at all when the change
    // is applied first (true in production; off, every preview renders the whole layer). Once
    // the rest is rendered the layer holds the samples the whole preview gives; tests and
    // benchmarks compare.
    bool viewFirstPreviews : 1 = true;
};

// The options in force: xformPathOptions() reads them; xformPathOptions.set and
// xformPathOptions.change replace them.
extern DataStorage::PathOptionsWord<XFormPathOptions> xformPathOptions;

}  // namespace Nemro::Document::XFormUtils
