// Dense boolean pixel mask over a fixed window: the reference model that regions (and anything
// else that describes a set of pixels by rectangles) are compared against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Region.h"

namespace Nemro::TestSupport {

class DenseMask {
public:
    // Every pixel of `window` starts clear; pixels outside the window are always clear and
    // setting them is a test error (reported through `outsideWrites()`).
    explicit DenseMask(const IRect& window);

    const IRect& window() const { return m_window; }
    bool at(int x, int y) const;
    void set(int x, int y, bool v);

    // Sets (or clears) every pixel of `r`; the part outside the window is counted in
    // outsideWrites() when setting.
    void fill(const IRect& r, bool v);
    // Clears every pixel outside `r`.
    void clipTo(const IRect& r);
    void clear() { std::fill(m_bits.begin(), m_bits.end(), 0); }

    DenseMask& operator|=(const DenseMask& o);
    DenseMask& operator&=(const DenseMask& o);
    // This mask minus `o`.
    DenseMask& subtract(const DenseMask& o);

    // Moves the set pixels by (dx, dy).
    DenseMask translated(int dx, int dy) const;
    // Every set pixel becomes the rectangle (x + l, y + t, x + 1 + r, y + 1 + b): the union of
    // all rectangles of the mask grown by those amounts (l and t <= 0, r and b >= 0).
    DenseMask grown(int l, int t, int r, int b) const;
    // Every step x step tile (aligned to multiples of step, also for negative coordinates)
    // holding a set pixel becomes fully set.
    DenseMask tileAligned(int step) const;

    int64_t count() const;
    // Smallest rectangle holding every set pixel, (0, 0, 0, 0) when none is set.
    IRect bounds() const;
    bool any(const IRect& r) const;
    int64_t outsideWrites() const { return m_outside; }

    bool operator==(const DenseMask& o) const { return m_window == o.m_window && m_bits == o.m_bits; }
    bool operator!=(const DenseMask& o) const { return !(*this == o); }

    // A mask painted from rectangles; `overlaps` (when given) receives the number of pixels
    // painted more than once.
    static DenseMask fromRects(const IRect& window, const std::vector<IRect>& rects, int64_t* overlaps = nullptr);
    static DenseMask fromRegion(const IRect& window, const IRegion& region, int64_t* overlaps = nullptr)
    {
        return fromRects(window, region.rects(), overlaps);
    }

    // Short text picture of the window ('#' set, '.' clear) for failure messages.
    std::string picture() const;

private:
    size_t index(int x, int y) const { return size_t(y - m_window.top) * size_t(m_window.width()) + size_t(x - m_window.left); }

    IRect m_window;
    std::vector<uint8_t> m_bits;
    int64_t m_outside = 0;
};

// Checks every invariant of a region against the model: rectangles non-empty, inside the
// window and pairwise disjoint, exactly the model's pixels covered, area() equal to the
// model's count and, when `checkBounds`, BoundsBox() equal to the model's bounds.
::testing::AssertionResult RegionMatches(const IRegion& region, const DenseMask& model, bool checkBounds = true);

}  // namespace Nemro::TestSupport
