// One axis of the tiled Gaussian blur: a rectangle of a channel is walked one tile column (a
// strip 64 samples wide) at a time; the strip is converted to float, optionally weighted by an
// alpha channel, passed three times through the extended box filter (BlurKernels.h), the last
// pass writing transposed, and written into another channel. Blurring the result again along
// its strips covers the other axis and transposes back. Tiles whose neighbourhood holds one
// value are neither read nor computed and become shared one-value tiles in the destination.
//
// Templates over the sample type T (unsigned char, unsigned short or float); the passes are
// instantiated for (8-bit, float), (float, 8-bit), (16-bit, float), (float, 16-bit) and
// (float, float).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "datastorage/filters/BlurKernels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Progress.h"

namespace Nemro::DataStorage::ns_cltBlur {

// A zero-filled buffer of `size` elements whose first element is 64-byte aligned.
template <typename T>
class TB_Buffer {
public:
    void allocate(std::size_t size);
    void release();
    T* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    T& operator[](std::size_t i) const { return m_data[i]; }

private:
    std::vector<unsigned char> m_storage;
    T* m_data = nullptr;
    std::size_t m_size = 0;
};

template <typename T>
struct TB_IOData {
    TB_Buffer<T> bufferA;
    TB_Buffer<T> bufferB;
    // Both buffers hold at least one 64 x 64 tile (the scratch of the alpha-weighted reads).
    void reserveTile()
    {
        if (bufferA.size() < 64 * 64) bufferA.allocate(64 * 64);
        if (bufferB.size() < 64 * 64) bufferB.allocate(64 * 64);
    }
};

// Memory for rows of 64 floats in which row i and row i + period() share their memory (the
// same pages mapped again and again), so that a window of a few tiles moving down a long strip
// stays in the core's caches however long the strip. Where the system offers no such mapping
// the rows are plain memory (period() is then beyond any row). Zero-filled when first made; the
// repeated mappings of rings that end are kept process-wide for later rings of the same period
// (at most 32 of them, one period of memory each), which then hold what their last user left.
class TB_RowRing {
public:
    TB_RowRing() = default;
    ~TB_RowRing();
    TB_RowRing(const TB_RowRing&) = delete;
    TB_RowRing& operator=(const TB_RowRing&) = delete;

    // At least `rows` rows repeating every `period` rows or more (period a multiple of 64);
    // the present memory stays when it has both.
    void allocate(int rows, int period);
    float* data() const { return m_data; }
    int rows() const { return m_rows; }
    int period() const { return m_period; }

private:
    void release();
    void* m_mapping = nullptr;
    std::size_t m_mappingBytes = 0;
    TB_Buffer<float> m_plain;
    float* m_data = nullptr;
    int m_rows = 0;
    int m_period = 0;
};

// Per strip: the running value per column and, per tile of the strip (tile-row order):
// uniform: the tile holds one value (after alpha weighting), equal to that of the tile above
//          when that one is uniform too;
// settled: every tile within reachTiles is uniform, so every pass output in it is that value;
// idle:    every tile within radiusTiles is settled, so no computed tile reads its samples.
struct TB_AuxData {
    TB_Buffer<float> acc;
    // TB_VPass's windows of the passes over a strip, its transposed output tile and the
    // destination alpha read beside it.
    TB_RowRing ringA;
    TB_RowRing ringB;
    TB_Buffer<float> tileOut;
    TB_Buffer<float> tileAlpha;
    // The sweep's state and buffers (TB_SweepTile): its input rows by pairs of tiles, then the
    // last pass's block.
    std::unique_ptr<TB_SweepState> sweep;
    TB_Buffer<float> sweepRows;
    // The input rows as 8-bit samples where the sweep takes them so (TB_SweepTileBytes).
    TB_Buffer<unsigned char> sweepBytes;
    // Where the sweep's 8-bit rows of each tile of the pair lie (sweepBytes, or a source tile
    // read where it lies: FilterPathOptions::sweepBytesFromTiles), and the source tiles held open for them.
    const unsigned char* byteSources[2] = {nullptr, nullptr};
    DataChannel::TileReadOnly byteReaders[2];
    std::vector<bool> uniformTiles;
    std::vector<bool> settledTiles;
    std::vector<bool> idleTiles;
    std::vector<float> tileValues;
};

// The strip buffers of one pool thread that joins a pass: the same buffers as a TB_Cache, with
// sample buffers for whichever sample type the pass converts.
struct TB_StripBuffers {
    TB_IOData<float> work;
    TB_IOData<unsigned char> samples8;
    TB_IOData<unsigned short> samples16;
    TB_IOData<float> samplesF;  // never allocated: float strips need no sample buffers
    TB_AuxData aux;

    template <typename T>
    TB_IOData<T>& samples()
    {
        if constexpr (std::is_same_v<T, unsigned char>)
            return samples8;
        else if constexpr (std::is_same_v<T, unsigned short>)
            return samples16;
        else
            return samplesF;
    }
};

// The strip buffers of the pool threads, kept from pass to pass of one call: every thread that
// joins a pass takes a free set (made on first need) and gives it back after its strip, so a
// call makes at most one set per thread that ever helps it instead of one per thread and
// pass. Thread-safe.
class TB_HelperBuffers {
public:
    TB_HelperBuffers() = default;
    ~TB_HelperBuffers();
    TB_HelperBuffers(const TB_HelperBuffers&) = delete;
    TB_HelperBuffers& operator=(const TB_HelperBuffers&) = delete;

    // A free set (a new, empty one when none is free); its buffers grow as its user needs.
    TB_StripBuffers* take();
    void give(TB_StripBuffers* buffers);
    // Sets made so far.
    std::size_t count() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<TB_StripBuffers>> m_all;
    std::vector<TB_StripBuffers*> m_free;
};

// The distance in samples between the rows of a transposed strip of `length` samples: at least
// length rounded up to a multiple of 16, and an odd number of 64-byte lines, so that the 64 rows
// of a strip fall into different cache sets (a power-of-two distance would make every
// transposed store of a block evict the others).
int TB_TransposedStride(int length);

// The working state of one blur call, reused for every channel and both axes. Each buffer
// starts with `size` elements (64 x TB_TransposedStride of the larger side holds a whole strip
// for TB_GetData and TB_SetData; TB_VPass grows what it needs itself, so one tile is enough for
// it); the flags and values get max(width, height) of `tiles`.
// The raw sample buffers are allocated only when T is not float.
template <typename T>
struct TB_Cache {
    TB_IOData<float> work;
    TB_IOData<T> samples;
    TB_AuxData aux;
    // The buffers of the pool threads that join the passes.
    TB_HelperBuffers helpers;
    // TB_BandedBlur's state of each strip of the first axis and its band of the working channel.
    std::vector<std::unique_ptr<TB_AuxData>> bandStrips;
    DataChannel band;
    // The several-thread pipeline's working bands of one tile column each, reused in turn, and
    // the state of each one's second axis where it runs in parts (FilterPathOptions::bandSplit).
    std::vector<std::unique_ptr<DataChannel>> bandSlots;
    std::vector<std::unique_ptr<TB_AuxData>> bandAxes;

    TB_Cache(std::size_t size, const RectT<int>& tiles);
    ~TB_Cache();
    TB_Cache(const TB_Cache&) = delete;
    TB_Cache& operator=(const TB_Cache&) = delete;
};

// Reads the strip of tile column tx over the tile rows of `tiles` into work.bufferA (64
// samples per row, tile row k at rows 64k..) and sets the flags and values of aux. srcAlpha
// (may be null) weights every sample by alpha / maximum.
template <typename T>
void TB_GetData(const DataChannel& src, const DataChannel* srcAlpha, const RectT<int>& srcBounds,
                TB_IOData<float>& work, TB_IOData<T>& samples, TB_AuxData& aux, int tx, const RectT<int>& tiles,
                const TB_AlgData& alg);

// Reads `rect` into work.bufferA + offset, rows 64 samples apart (without alpha straight from
// the tiles; the part of `rect` outside the channel is left as it is).
template <typename T>
void TB_ActuallyGetData(const DataChannel& src, const DataChannel* srcAlpha, TB_IOData<float>& work,
                        TB_IOData<T>& samples, RectT<int> rect, int offset);

// Writes the transposed strip of tile column tx: source sample (x, y) lands at destination
// (y - dstOffset.y, x - dstOffset.x); only `dstClip` is written. dstAlpha (a float channel in
// destination coordinates, may be null) divides the values where its magnitude exceeds 1e-6.
template <typename T>
void TB_SetData(DataChannel& dst, const DataChannel* dstAlpha, TB_IOData<float>& work, TB_IOData<T>& samples,
                TB_AuxData& aux, int tx, const RectT<int>& tiles, int stride, PointT<int> dstOffset,
                const RectT<int>& dstClip, bool clamp);

// Writes `rect` of dst from work.bufferB + offset + row * stride + column.
template <typename T>
void TB_ActuallySetData(DataChannel& dst, const DataChannel* dstAlpha, TB_IOData<float>& work, TB_IOData<T>& samples,
                        RectT<int> rect, int offset, int stride, bool clamp);

// n floats to samples: integers rounded half away from zero, then limited to the sample range
// (clamp) or reduced to their low bits, NaN to 0; floats limited to 0..1 with clamp (NaN kept).
// Vector instructions where they give the same bits. out may be in for float.
template <typename T>
void TB_StoreSamples(const float* in, T* out, int n, bool clamp);
// n samples to floats.
template <typename T>
void TB_LoadSamples(const T* in, float* out, int n);

// A block of 64 rows of 64 floats rounded to 8-bit samples (limited to 0..255, NaN to 0) and
// transposed into out (out[j * 64 + i] from block[i * 64 + j]) as the sweep's whole 8-bit tiles
// are; false (nothing written) where this processor lacks that path.
bool TB_TransposeBytesBlock(const float* block, unsigned char* out);

// The writer of the last whole tile that the sweep wrote into a channel, kept open until the
// next whole tile is taken (or finish()), so that the stores into it drain while the sweep
// computes the next one instead of holding up the locked release at once. The tile's
// single-value check runs as it is let go, as it would at once. Streamed stores into the tile
// are fenced before it is let go. Not thread-safe: one per strip loop, finished before anyone
// reads the channel.
class TB_LateTile {
public:
    TB_LateTile() = default;
    ~TB_LateTile() { finish(); }
    TB_LateTile(const TB_LateTile&) = delete;
    TB_LateTile& operator=(const TB_LateTile&) = delete;
    // Lets the kept tile go and opens tile n of channel for a writer that writes all of it.
    DataChannel::TileReadWrite& take(DataChannel& channel, int n);
    // Lets the kept tile go.
    void finish();

private:
    DataChannel::TileReadWrite m_writer;
};

// One axis: blurs `area` of src down its tile columns and writes the result transposed into
// dst. The source bounds must start at multiples of 64 and hold `area`; the pass count must be
// odd. With progress: one step per tile and pass. Strips run on the worker pool: the
// caller's with work, samples1, samples2 and aux, the pool threads' with sets of `helpers`
// (null: sets made for this pass alone).
// The passes of a strip run interleaved tile by tile, each a few tiles behind the one before,
// in windows of TB_RowRing (or, where TB_SweepApplies, fused into one sweep down the rows), and
// each tile is written out as the last pass finishes it: a stop request ends the pass with the
// strip's tiles finished so far written.
template <typename T1, typename T2>
void TB_VPass(const DataChannel& src, DataChannel& dst, const DataChannel* srcAlpha, const DataChannel* dstAlpha,
              const TB_AlgData& alg, TB_IOData<float>& work, TB_IOData<T1>& samples1, TB_IOData<T2>& samples2,
              TB_AuxData& aux, const RectT<int>& area, const RectT<int>& dstClip, const RectT<int>& srcBounds,
              PointT<int> dstOffset, ProgressData* progress, bool clamp, TB_HelperBuffers* helpers = nullptr);

// Both axes of one channel (the work of a TB_VPass from src into the transposed working channel
// over `area`, then one from that channel into dst over its bounds, as TB_BlurChannel runs
// them) band by band: the first axis's strips go down one band of tiles at a time (on the
// worker pool, each kept where its sweep stopped) into a working band of as many tile columns
// (one on one thread, eight on more), which the second axis then blurs into dst, a strip per
// tile column. So the working channel never grows beyond one band, which stays in the caches,
// instead of being written out in full and read back. On several threads (FilterPathOptions::bandPipeline)
// the bands are one tile column each, a few of them in use at once: the strips advance in groups
// of eight, a band's second axis (one strip) starts as soon as every strip has written it, while
// the strips go on into the next bands, so that no thread waits for the slowest part of a band.
// The bits are those of the two TB_VPass calls; so is the count of progress steps. Applies where both axes take the sweep
// (TB_SweepApplies), workingSize is the working channel's and srcBounds starts at the top of
// tile row 0; returns false otherwise, having done nothing. `oneThread`: the bands of one thread
// whatever the pool's threads (a caller that runs several channels side by side).
template <typename T>
bool TB_BandedBlur(const DataChannel& src, DataChannel& dst, const DataChannel* srcAlpha, const DataChannel* dstAlpha,
                   const TB_AlgData& algY, const TB_AlgData& algX, TB_Cache<T>& cache, const RectT<int>& area,
                   const RectT<int>& srcBounds, PointT<int> offset, SizeT<int> workingSize, const RectT<int>& dstClip,
                   ProgressData* progress, bool clamp, bool oneThread = false);

}  // namespace Nemro::DataStorage::ns_cltBlur
