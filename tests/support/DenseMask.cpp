/*
 * Keeps one byte per pixel of a fixed window, row by row, and computes region operations directly
 * on those pixels as a reference result. Reads outside the window give clear, while attempts to
 * set a pixel there are only counted in m_outside. Translated, grown and tile-aligned copies keep
 * the source's window and carry its count over. RegionMatches paints a region's rectangles into a
 * mask with fromRegion and compares that with the model, after checking the rectangles one by one.
 */
#include "support/DenseMask.h"

#include <algorithm>
#include <sstream>

#include "support/Printers.h"

namespace Nemro::TestSupport {

// An empty window is stored as IRect() with no bytes, so masks over different empty windows
// compare equal. The sides are widened to size_t before they are multiplied, because an int
// product could overflow.
DenseMask::DenseMask(const IRect& window)
    : m_window(window.isEmpty() ? IRect() : window),
      m_bits(window.isEmpty() ? 0 : size_t(window.width()) * size_t(window.height()), 0)
{
}

bool DenseMask::at(int x, int y) const
{
    return m_window.contains(x, y) && m_bits[index(x, y)] != 0;
}

void DenseMask::set(int x, int y, bool v)
{
    // index() does no range check, so this test must come first. Clearing a pixel outside changes
    // nothing and is not counted.
    if (!m_window.contains(x, y)) {
        if (v) ++m_outside;
        return;
    }
    m_bits[index(x, y)] = v ? 1 : 0;
}

void DenseMask::fill(const IRect& r, bool v)
{
    if (r.isEmpty()) return;
    const IRect in = r & m_window;
    const int64_t total = int64_t(r.width()) * r.height();
    const int64_t inside = in.isEmpty() ? 0 : int64_t(in.width()) * in.height();
    // With a window of (0, 0, 10, 10), setting (8, 0, 12, 2) covers 8 pixels, of which 4 are
    // inside, so 4 are added. This has to precede the return below, or a rectangle wholly outside
    // would go uncounted.
    if (v) m_outside += total - inside;
    if (in.isEmpty()) return;
    for (int y = in.top; y < in.bottom; ++y)
        std::fill_n(m_bits.begin() + std::ptrdiff_t(index(in.left, y)), in.width(), v ? 1 : 0);
}

void DenseMask::clipTo(const IRect& r)
{
    for (int y = m_window.top; y < m_window.bottom; ++y)
        for (int x = m_window.left; x < m_window.right; ++x)
            if (!r.contains(x, y)) m_bits[index(x, y)] = 0;
}

DenseMask& DenseMask::operator|=(const DenseMask& o)
{
    // Walks the other mask's window, so its set pixels beyond this window reach set() and are
    // counted as outside writes.
    for (int y = o.m_window.top; y < o.m_window.bottom; ++y)
        for (int x = o.m_window.left; x < o.m_window.right; ++x)
            if (o.at(x, y)) set(x, y, true);
    return *this;
}

DenseMask& DenseMask::operator&=(const DenseMask& o)
{
    // Pixels that lie outside the other mask's window read as clear there, so they are cleared
    // here.
    for (int y = m_window.top; y < m_window.bottom; ++y)
        for (int x = m_window.left; x < m_window.right; ++x)
            if (!o.at(x, y)) m_bits[index(x, y)] = 0;
    return *this;
}

DenseMask& DenseMask::subtract(const DenseMask& o)
{
    for (int y = m_window.top; y < m_window.bottom; ++y)
        for (int x = m_window.left; x < m_window.right; ++x)
            if (o.at(x, y)) m_bits[index(x, y)] = 0;
    return *this;
}

DenseMask DenseMask::translated(int dx, int dy) const
{
    DenseMask out(m_window);
    for (int y = m_window.top; y < m_window.bottom; ++y)
        for (int x = m_window.left; x < m_window.right; ++x)
            if (at(x, y)) out.set(x + dx, y + dy, true);
    out.m_outside += m_outside;
    return out;
}

DenseMask DenseMask::grown(int l, int t, int r, int b) const
{
    DenseMask out(m_window);
    for (int y = m_window.top; y < m_window.bottom; ++y)
        for (int x = m_window.left; x < m_window.right; ++x)
            if (at(x, y)) out.fill(IRect(x + l, y + t, x + 1 + r, y + 1 + b), true);
    out.m_outside += m_outside;
    return out;
}

DenseMask DenseMask::tileAligned(int step) const
{
    // Rounds towards minus infinity, where plain division would round towards zero. With step 64,
    // 70 gives 64, -1 gives -(64 / 64) * 64 = -64, and -64 stays -64. The step must be positive.
    auto down = [step](int v) { return v >= 0 ? v / step * step : -((-v + step - 1) / step) * step; };
    DenseMask out(m_window);
    for (int y = m_window.top; y < m_window.bottom; ++y)
        for (int x = m_window.left; x < m_window.right; ++x)
            if (at(x, y)) {
                const int tx = down(x), ty = down(y);
                // The tile is filled again for each set pixel in it, so a part outside the window
                // is counted once per such pixel.
                out.fill(IRect(tx, ty, tx + step, ty + step), true);
            }
    out.m_outside += m_outside;
    return out;
}

int64_t DenseMask::count() const
{
    // Counting ones is enough because set() and fill() store nothing but 0 and 1.
    return int64_t(std::count(m_bits.begin(), m_bits.end(), uint8_t(1)));
}

IRect DenseMask::bounds() const
{
    IRect b;
    for (int y = m_window.top; y < m_window.bottom; ++y)
        for (int x = m_window.left; x < m_window.right; ++x)
            if (at(x, y)) b |= IRect(x, y, x + 1, y + 1);
    return b;
}

bool DenseMask::any(const IRect& r) const
{
    const IRect in = r & m_window;
    if (r.isEmpty() || in.isEmpty()) return false;
    for (int y = in.top; y < in.bottom; ++y)
        for (int x = in.left; x < in.right; ++x)
            if (at(x, y)) return true;
    return false;
}

DenseMask DenseMask::fromRects(const IRect& window, const std::vector<IRect>& rects, int64_t* overlaps)
{
    DenseMask out(window);
    int64_t twice = 0;
    for (const IRect& r : rects) {
        if (r.isEmpty()) continue;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                // Must be read before the pixel is set. A pixel under three rectangles adds 2, one
                // for each repeat; pixels outside the window read as clear and never add to the
                // overlaps.
                if (out.at(x, y)) ++twice;
                out.set(x, y, true);
            }
    }
    if (overlaps) *overlaps = twice;
    return out;
}

std::string DenseMask::picture() const
{
    std::ostringstream os;
    os << "window " << m_window << "\n";
    for (int y = m_window.top; y < m_window.bottom; ++y) {
        for (int x = m_window.left; x < m_window.right; ++x) os << (at(x, y) ? '#' : '.');
        os << "\n";
    }
    return os.str();
}

::testing::AssertionResult RegionMatches(const IRegion& region, const DenseMask& model, bool checkBounds)
{
    std::ostringstream list;
    for (const IRect& r : region.rects()) list << " " << r;
    for (const IRect& r : region.rects()) {
        if (r.isEmpty()) return ::testing::AssertionFailure() << "empty rectangle " << r << " in" << list.str();
        if ((r & model.window()) != r)
            return ::testing::AssertionFailure() << "rectangle " << r << " outside the model window " << model.window();
    }
    int64_t overlaps = 0;
    const DenseMask painted = DenseMask::fromRegion(model.window(), region, &overlaps);
    if (overlaps != 0)
        return ::testing::AssertionFailure() << overlaps << " pixels covered twice by" << list.str();
    // Both masks have the same window here, so a difference can only be in the pixels; the outside
    // counts are not compared.
    if (painted != model)
        return ::testing::AssertionFailure() << "coverage differs; region" << list.str() << "\nregion:\n"
                                             << painted.picture() << "model:\n" << model.picture();
    if (region.area() != model.count())
        return ::testing::AssertionFailure() << "area() " << region.area() << ", model " << model.count();
    if (checkBounds && region.BoundsBox() != model.bounds())
        return ::testing::AssertionFailure() << "BoundsBox() " << region.BoundsBox() << ", model " << model.bounds();
    return ::testing::AssertionSuccess();
}

}  // namespace Nemro::TestSupport
