/*
 * Draws random rectangles from the seeded engine; alignedRect starts from rect and may snap the
 * result outwards to a grid. The order and number of draws decide what a seed replays, so changing
 * them changes the cases.
 */
#include "support/Random.h"

#include <algorithm>

namespace Nemro::TestSupport {

IRect Random::rect(const IRect& bounds, int margin, double emptyChance)
{
    const int l = bounds.left - margin, t = bounds.top - margin;
    const int r = bounds.right + margin, b = bounds.bottom + margin;
    if (chance(emptyChance)) {
        const int x = uniform(l, r), y = uniform(t, b);
        // Either the width or the height is zero, while the other side may be longer.
        return chance(0.5) ? IRect(x, y, x, uniform(y, b)) : IRect(x, y, uniform(x - 3, x), y);
    }
    int x0 = uniform(l, r - 1), x1 = uniform(l, r - 1);
    int y0 = uniform(t, b - 1), y1 = uniform(t, b - 1);
    // The corners are inclusive pixels, so equal draws still give a side of 1.
    return IRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1);
}

IRect Random::alignedRect(const IRect& bounds, int grid, double alignedChance)
{
    IRect r = rect(bounds);
    if (chance(alignedChance)) {
        auto down = [grid](int v) { return v >= 0 ? v / grid * grid : -((-v + grid - 1) / grid) * grid; };
        r.left = down(r.left);
        r.top = down(r.top);
        r.right = std::max(r.left + grid, down(r.right + grid - 1));
        r.bottom = std::max(r.top + grid, down(r.bottom + grid - 1));
    }
    return r;
}

}  // namespace Nemro::TestSupport
