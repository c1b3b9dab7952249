// Box means and the simple float operations around the Poisson solver: the band cache over a
// tiled channel (VirtualArray), the box filter, and four per-pixel operations that skip or fill
// whole tiles from the tiles' single-value state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "datastorage/pixels/DataChannel.h"

namespace Nemro::DataStorage {

class ProgressData;

// One band of 64 full-width rows of a float channel.
template <typename T>
struct TileRowBuffer {
    std::vector<T> data;   // width x 64, row stride width
    int band = -1;         // the band held, -1 when empty
    bool dirty = false;
};

// A cache of full-width 64-row bands over a float channel, for walks that need a window of
// rows at a time. Reads outside the channel yield 0, writes outside are dropped. The pool holds
// min(ceil(rows / 64) + 1, ceil(height / 64)) bands; each band is read with one getData and,
// when written, written back with one setData (on eviction and at destruction).
template <typename T>
class VirtualArray {
public:
    // A read-only array (writes are kept in the cache and never written back) or, with a
    // writable channel, one whose dirty bands go back into it. A null channel gives an array of
    // zeros that is never written anywhere.
    VirtualArray(const SizeT<int>& size, int rows, const DataChannel* channel);
    VirtualArray(const SizeT<int>& size, int rows, DataChannel* channel);
    ~VirtualArray();
    VirtualArray(const VirtualArray&) = delete;
    VirtualArray& operator=(const VirtualArray&) = delete;

    int width() const { return m_size.width; }
    int height() const { return m_size.height; }

    // Row y (width samples), or null outside the channel. Valid until the next row request.
    const T* row(int y) const;
    // Row y for writing (marks its band dirty), or null outside the channel.
    T* rowForWrite(int y);
    T get(int x, int y) const;
    void set(int x, int y, T value);

    // Makes a buffer hold `band` (its map entry being null) and returns it.
    TileRowBuffer<T>* ConnectRow(int band) const;

private:
    void writeBack(TileRowBuffer<T>& buffer) const;
    RectT<int> bandRect(int band) const;

    SizeT<int> m_size;
    const DataChannel* m_read = nullptr;
    DataChannel* m_write = nullptr;
    mutable std::vector<TileRowBuffer<T>*> m_map;                   // one entry per band
    mutable std::vector<std::unique_ptr<TileRowBuffer<T>>> m_pool;  // ordered by band
    mutable bool m_forward = true;
};

// dst = the mean of src over the (2 radius + 1)^2 window around every pixel of `region` (inside
// dst), counting only window pixels inside src; pixels outside the region are left alone. dst
// and src are float channels of one size. The cost does not depend on the radius. With a
// progress record: a nested range of sum(height + 1) steps over the region's rectangles; its
// stop flag ends the filter early (rows written so far are kept).
void Box_Filter(DataChannel& dst, const DataChannel& src, int radius, const tRegion<int>& region,
                ProgressData* progress);

// The per-pixel operations. Each walks the rectangle (clipped to the channels) tile by tile,
// reporting one progress step per tile and stopping after a tile when the record's stop flag is
// set. All channels are float except ClearUnmasked's 8-bit mask.
//
// R = R x A; a tile where A is 1 everywhere is skipped, one where A is 0 (or -0) everywhere sets
// R to that value.
void mul_PP(DataChannel& R, const DataChannel& A, const RectT<int>& rect, ProgressData* progress = nullptr);
// Where A = 0 and B >= 1e-6: R = D / B; elsewhere (B smaller, negative or NaN) R keeps its value.
void divZero_PP(DataChannel& R, const DataChannel& A, const DataChannel& D, const DataChannel& B,
                const RectT<int>& rect, ProgressData* progress = nullptr);
// R = lo when lo >= R, hi when hi <= R, else unchanged (NaN stays NaN).
void Clamp_PP(DataChannel& R, float lo, float hi, const RectT<int>& rect, ProgressData* progress = nullptr);
// R = 0 where the 8-bit mask M is 0.
void ClearUnmasked(DataChannel& R, const DataChannel& M, const RectT<int>& rect, ProgressData* progress = nullptr);

}  // namespace Nemro::DataStorage
