// The reference paths of the pixel library: the paths that faster ones replaced, kept so that the
// tests can compare the two and the benchmarks can measure what each saves. Production never
// changes them. One word holds them all; a call reads it once where it starts (pixelPathOptions)
// and keeps the copy for its parts, never in its inner loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::DataStorage {

// Every option true (but unalignedTileRunsAtAnySize) is the path production takes; false is the
// path before it.
struct alignas(8) PixelPathOptions {
    // Read scopes open their channel's tiles without locks, and a writer replaces a shared tile
    // without taking its write lock first (false: scopes do nothing, writers lock).
    bool readScopes : 1 = true;
    // fillRect passes over the tiles that hold the value already without a look (false: every
    // tile is looked at under its slot lock).
    bool fillPassOver : 1 = true;
    // A writer that overwrites a shared tile whole makes the fresh tile before it takes the slot
    // lock (false: while it holds the lock).
    bool freshTilesBeforeLock : 1 = true;
    // A new channel raises its zero tile's count once by the tile count (false: slot by slot,
    // one counter change each).
    bool oneStepZeroFill : 1 = true;
    // A dropped channel of 256 tiles or more releases them on the worker pool (false: one by one
    // on the thread that drops the channel).
    bool pooledRelease : 1 = true;
    // releaseTogether (and a plane's destructor) releases its channels in one call of the pool
    // (false: one after another, each as its destructor does).
    bool gatheredDrops : 1 = true;
    // While no pool thread looks for work, a large drop releases a few tiles on the caller first,
    // timed, and keeps the rest there when waking the pool would cost more than it saves (false:
    // on the pool whether or not its threads are awake).
    bool costedDrops : 1 = true;
    // The unaligned whole-tile rows of a copy are written tile by tile and a large copy splits
    // over the pool (false: joined through a band buffer, the whole copy on the caller).
    bool fastUnalignedCopies : 1 = true;
    // The AVX-512 rows of whole unaligned tiles read their source tiles directly, write a shared
    // destination tile without copying it first and do the quick single-value check themselves
    // (false: read accessors, a copy first, the check left to the writer).
    bool directUnalignedTiles : 1 = true;
    // The direct AVX-512 rows of a copy larger than the caches (16 MiB of destination samples)
    // work on runs of several destination tiles (false: one tile after the other, the tiles that
    // are not whole ones from samples through the same single writer).
    bool unalignedTileRuns : 1 = true;
    // Where the processor has AVX2 but not the AVX-512 rows, whole unaligned tiles take 32-byte
    // rows straight from the source tiles, with the direct tile work of the AVX-512 rows (false:
    // the rows joined through a band buffer, each tile through accessors and the writer's check).
    bool avx2UnalignedRows : 1 = true;
    // True takes the runs of tiles also for copies that fit in the caches (tests only).
    bool unalignedTileRunsAtAnySize : 1 = false;
    // Tile descriptors come from the descriptor pool (false: each from the allocator).
    bool pooledDescriptors : 1 = true;
    // The tile memory gives a batch of blocks back chained chunk by chunk (false: sorted, block
    // by block).
    bool chainedRelease : 1 = true;
    // The tile memory's threads spread over all its shards (false: its first 8, the split
    // before).
    bool wideShards : 1 = true;
    // A thread's TileSampleFreeBatch gathers the blocks given back and returns them at once
    // (false: every block given back on its own).
    bool freeBatches : 1 = true;
    // splitPixels2D and joinPixels2D take the byte shuffles where the processor has them (false:
    // their plain loops on every processor).
    bool pixelShuffles : 1 = true;
    // With the shuffles, joinPixels2D takes 64-byte permutes where the processor has them
    // (AVX-512 VBMI; false: the 16-byte shuffles only, or the 32-byte ones below).
    bool widePixelJoins : 1 = true;
    // The same for splitPixels2D: 64-byte permutes where the processor has them (AVX-512 VBMI;
    // false: the 16-byte shuffles only).
    bool widePixelSplits : 1 = true;
    // With the shuffles and without the 64-byte permutes, joinPixels2D takes 32-byte shuffles
    // where the processor has AVX2 (false: the 16-byte shuffles only).
    bool avx2PixelJoins : 1 = true;
    // setData of interleaved pixels replaces a shared tile that lies wholly inside its rectangle
    // by a fresh one without copying the shared samples first (false: copied, then overwritten).
    bool overwrittenTilesUncopied : 1 = true;
    // A writer's open takes a tile whose handle its thread's release batch holds as shared
    // without reading the tile's counter (false: the counter read on every open).
    bool batchHeldShared : 1 = true;
    // Taking a pooled descriptor slot asks for the line of the thread's next free slot (false:
    // no fetch ahead).
    bool nextSlotFetched : 1 = true;
    // The process-wide tile memory keeps a few fresh chunks mapped and populated ahead by a
    // helper thread once a thread has had to map one (false: every fresh chunk mapped and its
    // pages populated by the thread that takes it).
    bool chunksPopulatedAhead : 1 = true;
};

// The options in force: pixelPathOptions() reads them; pixelPathOptions.set and pixelPathOptions.change replace
// them.
extern PathOptionsWord<PixelPathOptions> pixelPathOptions;

}  // namespace Nemro::DataStorage
