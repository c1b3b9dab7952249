// The reference paths of the file formats: the paths that faster ones replaced, kept so that the
// tests can compare the two (the same pixels) and the benchmarks can measure what each saves.
// Production never changes them. One word holds them all; a load or save reads it once where it
// starts.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::Document::FileFormat {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) FormatPathOptions {
    // YCbCr JPEG with full-resolution chroma, or chroma halved both ways, is decoded to the
    // library's raw planes and turned into RGB (halved chroma doubled as the library does it)
    // while its bands go into the tiles (false: the library's RGB rows, split into the tiles).
    bool rawYccJpeg : 1 = true;
    // TIFF strips and tiles are packed and encoded in groups on the worker pool and written in
    // order (false: one after another on the calling thread, the writer the pooled one must match
    // byte for byte).
    bool pooledTiffChunks : 1 = true;
    // Uncompressed TIFF strips written on the calling thread take their rows from bands of whole
    // tile rows read across strips (false: each strip's rows read from the plane on their own).
    bool tileRowTiffBands : 1 = true;
    // Uncompressed TIFF strips whose samples the plane stores unchanged are read a run of rows at
    // a time straight into the band handed to the plane (false: row by row into a row buffer,
    // then copied into the band).
    bool inPlaceTiffStrips : 1 = true;
    // Before uncompressed TIFF strips are written to a file, the file's blocks for their bytes
    // are reserved in one call (Linux fallocate, the file's size unchanged), which costs the file
    // system less than reserving them page by page as the writes extend the file (false: no
    // reservation).
    bool reservedTiffStripBlocks : 1 = true;
    // The reservation is left out where the file lies on a file system held in memory (tmpfs,
    // ramfs): there it allocates and clears every page of the strips before the writes fill
    // them again (false: reserved on every file system).
    bool memoryFilesUnreserved : 1 = true;
    // TIFF LZW strips are decoded with a table of eight-byte entries, each holding up to seven
    // bytes of its string and its length, the places of the longer strings apart (false:
    // sixteen-byte entries of eight bytes, place and length).
    bool packedLzwTable : 1 = true;
    // The TIFF horizontal predictor of whole 8, 16, 32 and 64-bit samples is undone with the
    // running sums of a pixel's one to four samples in registers (false: each sample added to
    // the one a pixel before it in memory).
    bool registerPredictorSums : 1 = true;
    // A save whose format cannot keep the plane's profile, where the profile describes the same
    // colours as the default profile the plane would be converted to (the registry's profile of
    // its space, or a copy of it that differs in the rendering intent, the date or the profile
    // ID), keeps the plane as it is when its channels and sample type stay, and copies it without
    // a colour conversion when they change (false: converted through the colour transform of the
    // one profile to the other).
    bool sameProfileKeepsPlane : 1 = true;
    // BMP rows go into the plane, and come out of it for a save, a band of whole tile rows at a
    // time, and rows of 16, 24 and 32 bits load into the plane as the file stores them (blue,
    // green, red, alpha) (false: row by row, each loaded row first rearranged into the plane's
    // channel order).
    bool bmpTileRowBands : 1 = true;
    // PNG rows that are expanded as they load (palette entries, a transparent colour key, samples
    // under 8 bits) go into the plane a band of whole tile rows at a time, palette entries taken
    // from a table of every index made once (false: row by row, each pixel expanded on its own).
    bool pngExpandedRowBands : 1 = true;
    // A JPEG save keeps the coefficients of its optimised-table pass in memory of its own, which
    // a helper thread populates ahead of the compressor's writes (false: in the library's own
    // memory, paged in by the compressor's first writes).
    bool populatedJpegCoefficients : 1 = true;
};

// The options in force: formatPathOptions() reads them; formatPathOptions.set and
// formatPathOptions.change replace them.
extern DataStorage::PathOptionsWord<FormatPathOptions> formatPathOptions;

}  // namespace Nemro::Document::FileFormat
