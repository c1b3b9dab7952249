// The reference paths of the row codecs: the paths that faster ones replaced, kept so that the
// tests can compare the two (the same rows and the same errors at the same calls) and the
// benchmarks can measure what each saves. Production never changes them. One word holds them
// all; a stream reads it once where it starts.
//
// An internal header: only the codecs' own files, their tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::Document::FileFormat::Codecs {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) CodecPathOptions {
    // A zlib stream's Adler-32 check value is summed by libdeflate beside zlib's inflate and
    // compared where zlib would compare it (false: zlib sums and compares it itself).
    bool adlerByLibdeflate : 1 = true;
};

// The options in force: codecPathOptions() reads them; codecPathOptions.set and
// codecPathOptions.change replace them.
extern DataStorage::PathOptionsWord<CodecPathOptions> codecPathOptions;

}  // namespace Nemro::Document::FileFormat::Codecs
