// The reference paths of the row codecs: the paths that faster ones replaced, kept so that the
// tests can compare the two (the same bits, the same rows delivered, the same failures at the same
// calls) and the benchmarks can measure what each saves. Production never changes them. One word
// holds them all; a stream or codec reads it once where it starts (Reset), never in its inner loops.
//
// An internal header: only the codecs' own files, their tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::Document::FileFormat::Codecs {

// Each option's default is the path production takes.
struct alignas(8) CodecPathOptions {
    // A zlib stream's Adler-32 check value is summed by libdeflate beside zlib's inflate and
    // compared where zlib would compare it (false: zlib sums and compares it itself).
    bool adlerByLibdeflate : 1 = true;
    // TIFF JPEG: entropy-coded data read a byte at a time into a 32-bit buffer and each Huffman
    // code resolved by an 8-bit table and a walk of its tree a bit at a time (instead of the
    // 64-bit buffer filled several bytes at a time and the lookahead tables that resolve a code,
    // its run and its coefficient in one lookup).
    bool plainJpegEntropy : 1 = false;
    // TIFF JPEG: the inverse DCT as scalar loops (the path of processors without AVX).
    bool plainInverseDct : 1 = false;
    // TIFF JPEG: grey and YCbCr band rows four pixels at a time in SSE2 (the path of processors
    // without AVX2) instead of eight in AVX2.
    bool plainJpegRows : 1 = false;
    // Panasonic compressed rows: every code through GetBits, which checks for a new block and
    // for the end of the data at each call (instead of whole groups of 14 decoded from the
    // block with no checks when the block is complete and holds the group's longest codes).
    bool plainPanasonicBits : 1 = false;
};

// The options in force: codecPathOptions() reads them; codecPathOptions.set and
// codecPathOptions.change replace them (defined in ZipCodecs.cpp).
extern DataStorage::PathOptionsWord<CodecPathOptions> codecPathOptions;

}  // namespace Nemro::Document::FileFormat::Codecs
