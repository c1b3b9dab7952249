// Tile loops of the point adjustments: one 256-entry table applied to a channel, the RGB
// threshold, the one-channel threshold, black and white (8 pixels at a time in float lanes, the
// per-pixel operations in their order; 8-bit pixels 32 at a time) and posterize (rounding and its
// simplification passes over bands of rows). They walk the region's rectangles tile by tile, as the engine's drivers do, and
// write whole tiles into fresh tiles (no copy of a shared tile that is about to be overwritten);
// results equal the per-sample loops bit for bit. An internal header of the adjustments library.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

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

// The tile loops below that stand for a kernel's walk in the point-processing driver (the RGB and
// one-channel threshold, black and white) count one progress step per visited tile in the range
// the driver opened and estimated; the table loop estimates its own, as the engine's driver does.

// The three destination channels = 255 where 299 R + 587 G + 114 B >= `limit`, else 0, over
// `region` (clipped to every channel); sources may be the destinations.
void ThresholdRGB8(const DataStorage::DataChannel* const src[3], DataStorage::DataChannel* const dst[3], int32_t limit,
                   const Nemro::Detail::tRegion<int>& region, DataStorage::BaseProgressData* progress);

// Each destination sample = the channel's maximum where the source sample > `limit`, else 0,
// over `region` (clipped to both channels); `src` may be `dst`. T: uint8_t, uint16_t, float.
template <typename T>
void ThresholdChannel(const DataStorage::DataChannel& src, DataStorage::DataChannel& dst, double limit,
                      const Nemro::Detail::tRegion<int>& region, DataStorage::BaseProgressData* progress);

// The black-and-white mix: the weights at hue sextants 0..6 (the last closes the circle) and the
// tint as a hue and saturation in HSL.
struct GreyMix {
    float table[7] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    bool tint = false;
    float hue = 0.0f, saturation = 0.0f;
};

// The three destination channels = the grey (or tinted grey) of the source's R, G, B over
// `region` (clipped to every channel); sources may be the destinations.
template <typename T>
void BlackAndWhite(const DataStorage::DataChannel* const src[3], DataStorage::DataChannel* const dst[3],
                   const GreyMix& mix, const Nemro::Detail::tRegion<int>& region,
                   DataStorage::BaseProgressData* progress);
// n pixels of one run (d may be s).
template <typename T>
void BlackAndWhiteRun(T* const d[3], const T* const s[3], unsigned n, const GreyMix& mix);

// Posterize's rounding of one sample to the nearest multiple of its step.
struct PosterizeStep {
    explicit PosterizeStep(int p, double max)
    {
        fs = float(p) / 255.0f;
        s = uint64_t(p) * uint64_t(max) / 255u;
        if (s == 0) s = 1;
    }
    template <typename T>
    T value(T v) const
    {
        if constexpr (std::is_same_v<T, float>) {
            const float q = std::trunc((2.0f * v + fs) / (2.0f * fs));
            const float r = q * fs;
            return r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : (r == r ? r : 0.0f));
        } else {
            constexpr uint64_t max = std::is_same_v<T, uint8_t> ? 255u : 65535u;
            const uint64_t q = (2u * uint64_t(v) + s) / (2u * s);
            const uint64_t r = q * s;
            return r > max ? T(max) : T(r);
        }
    }
    uint64_t s = 1;
    float fs = 1.0f;
};

// Posterize of one rectangle `r` of a channel: every sample of `grown` (r grown by `passes`
// inside the plane) rounded, then `passes` simplification passes (a sample takes the value of
// the first of its neighbour pairs SW-NE, W-E, NW-SE, N-S whose two samples are equal; the
// samples on the edge of `grown` keep theirs), and r written to `dst`. Rows are read from `src`
// before any row they reach is written, so `src` may be `dst`. T: uint8_t, uint16_t, float.
template <typename T>
void PosterizeRect(const DataStorage::DataChannel& src, DataStorage::DataChannel& dst, const Nemro::Detail::RectT<int>& r,
                   const Nemro::Detail::RectT<int>& grown, int passes, const PosterizeStep& step);

// n samples of one row or run: d[i] = table[s[i]] (d may be s). `permutes`: by AVX-512 byte
// permutes where the processor has them (else, and where it lacks them, by AVX2 shuffles).
void TableRun8(uint8_t* d, const uint8_t* s, unsigned n, const uint8_t table[256], bool permutes = true);
void LinearRun8(uint8_t* d, const uint8_t* s, unsigned n, const Linear8& f);

}  // namespace Nemro::Document::PointTables
