// Pixel arithmetic of the smudge brush: the carried square that the tip picks up and lays down,
// the walk of a segment, and the colour dab laid at the start of a stroke.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "datastorage/foundation/Geometry.h"

namespace Nemro::Document::Retouch {

// The tip mask: W x H cells of 0..65535 row by row, and the cell (ix, iy) the tip is placed at.
struct SmudgeTipMask {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> cells;
    int ix = 0;
    int iy = 0;

    // Cell (col, row), 0 outside the mask.
    uint16_t at(int64_t col, int64_t row) const
    {
        if (col < 0 || row < 0 || col >= width || row >= height) return 0;
        const std::size_t i = std::size_t(row * int64_t(width) + col);
        return i < cells.size() ? cells[i] : 0;
    }
};

// The carried paint of a stroke: d x d interleaved pixels of n samples and one validity flag
// per pixel (1 when the pixel holds paint picked up from the image).
template <typename T>
struct CarriedSquare {
    int diameter = 0;
    int samples = 0;
    std::vector<T> pixels;
    std::vector<uint8_t> valid;

    // Sizes the square to d x d pixels of n samples, every sample 0 and every flag cleared.
    void reset(int d, int n);
};

// Fills the carried square from `plane` (n interleaved samples per pixel over `bounds`, row
// stride bounds.width()) for the pick-up rectangle at (left, top), diameter d. Only the part of
// the rectangle inside `bounds` is read and marked valid; the rest of the square keeps zero
// samples and stays invalid. Returns false (square untouched) when that part is empty or the
// square does not match the plane's sample count.
template <typename T>
bool pickUp(const T* plane, const IRect& bounds, int left, int top, CarriedSquare<T>& carried);

// Applies the tip at the integer point p on `buffer` (n = carried.samples interleaved samples
// over R): pixels under a non-zero tip cell either pick up (invalid carried pixel) or exchange
// paint with the carried square at the given strength (0..1, used as a whole percentage).
template <typename T>
void processShape(T* buffer, const IRect& R, IPoint p, const SmudgeTipMask& tip, float strength,
                  CarriedSquare<T>& carried);

// The integer points from `start` (excluded) to `end` (included) along Bresenham's line.
void walkLine(IPoint start, IPoint end, const std::function<void(IPoint)>& visit);

// The new alpha of a pixel of alpha a under a colour dab of coverage m (0..65535).
template <typename T>
T dabAlpha(T a, uint16_t m);

// Lays the colour `col` over `count` samples of one channel with the dab coverages `dab`.
// With `alpha` (the channel's pixels' alpha before the dab) the colour is composited over that
// alpha; without it it is mixed by coverage alone.
template <typename T>
void paintDabChannel(T* channel, const T* alpha, const uint16_t* dab, int64_t count, T col);

#define NEMRO_RETOUCH_SMUDGE_EXTERN(T)                                                                      \
    extern template struct CarriedSquare<T>;                                                                \
    extern template bool pickUp<T>(const T*, const IRect&, int, int, CarriedSquare<T>&);                    \
    extern template void processShape<T>(T*, const IRect&, IPoint, const SmudgeTipMask&, float,             \
                                         CarriedSquare<T>&);                                                \
    extern template T dabAlpha<T>(T, uint16_t);                                                             \
    extern template void paintDabChannel<T>(T*, const T*, const uint16_t*, int64_t, T);
NEMRO_RETOUCH_SMUDGE_EXTERN(uint8_t)
NEMRO_RETOUCH_SMUDGE_EXTERN(uint16_t)
NEMRO_RETOUCH_SMUDGE_EXTERN(float)
#undef NEMRO_RETOUCH_SMUDGE_EXTERN

}  // namespace Nemro::Document::Retouch
