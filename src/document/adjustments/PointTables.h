// Tile loops of the 8-bit point adjustments that need no per-sample arithmetic beyond a table or
// a weighted sum: one 256-entry table applied to a channel, and the RGB threshold. They walk the
// region's rectangles tile by tile, as the engine's drivers do, and write whole tiles into fresh
// tiles (no copy of a shared tile that is about to be overwritten); results equal the per-sample
// loops bit for bit. An internal header of the adjustments library.
#pragma once

#include <cstdint>

#include "datastorage/foundation/Region.h"

namespace Nemro::DataStorage {
class DataChannel;
class BaseProgressData;
}  // namespace Nemro::DataStorage

namespace Nemro::Document::PointTables {

// A table that is a clamped linear function: table[v] = clamp(floor((v a + b) / 2^20), 0, 255)
// for every v, computed in 32-bit lanes instead of looked up.
struct Linear8 {
    int32_t a = 0, b = 0;
};

// The linear form of table[v] = clamp(floor((v gain + offset) / scale)) (scale > 0): a and b
// rounded up from gain / scale and offset / scale in units of 2^-20, which keeps each value within
// 1/scale above the exact quotient, below the next whole number, for scale up to 2^20 / 257.
// False when the sums would leave 32 bits or any of the 256 values differs from `table`.
bool FitLinear8(const uint8_t table[256], int64_t gain, int64_t offset, int64_t scale, Linear8& out);

// dst(x, y) = table[src(x, y)] over `region` (clipped to both channels); `src` may be `dst`.
// With `linear` (fitted to the same table) the samples are computed from it. One progress step
// per visited tile; a stop ends the walk after the tile.
void ApplyTable8(const uint8_t table[256], const DataStorage::DataChannel& src, DataStorage::DataChannel& dst,
                 const Nemro::Detail::tRegion<int>& region, DataStorage::BaseProgressData* progress,
                 const Linear8* linear = nullptr);

// The three destination channels = 255 where 299 R + 587 G + 114 B >= `limit`, else 0, over
// `region` (clipped to every channel); sources may be the destinations.
void ThresholdRGB8(const DataStorage::DataChannel* const src[3], DataStorage::DataChannel* const dst[3], int32_t limit,
                   const Nemro::Detail::tRegion<int>& region, DataStorage::BaseProgressData* progress);

// n samples of one row or run: d[i] = table[s[i]] (d may be s).
void TableRun8(uint8_t* d, const uint8_t* s, unsigned n, const uint8_t table[256]);
void LinearRun8(uint8_t* d, const uint8_t* s, unsigned n, const Linear8& f);

}  // namespace Nemro::Document::PointTables
