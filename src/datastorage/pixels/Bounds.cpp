/*
 * Finds where a channel differs from a background value, and copies channel areas with optional
 * mirroring and sample conversion. The bounds entry points clip the rectangle, pick the sample
 * type and hand over to a finder whose passes share one growing box; each later pass relies on the
 * edges the earlier ones left. The copy clips each axis separately, then walks destination tiles
 * and maps each back to the source blocks that feed it. Both halves ask for a tile's single value
 * first and open its samples only when there is none.
 */
#include "datastorage/pixels/Bounds.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datastorage/pixels/SampleConversion.h"

namespace Nemro {
namespace DataStorage {

namespace {

// The shifts by 6 and masks with 63 below are the tile index and the position inside a tile, so
// they hold only while this is 64.
constexpr int kSide = TileDescriptor::Side;

// Scans for elements that differ from the background. The running rectangle starts inside
// out and grows to the bounding box of what is found; four passes (top, bottom, left, right)
// look only where the box can still grow.
template <typename T>
class BoundsFinder {
public:
    // The box starts inside out, left at the right edge and top at the bottom edge, so the first
    // find sets every edge through plain min and max. The rectangle must be non-empty and inside
    // the channel, because tile indices are derived from it unchecked.
    BoundsFinder(const DataChannel& channel, const RectT<int>& rect, T background)
        : m_channel(channel), m_rect(rect), m_bg(background), m_across(channel.tilesAcross()),
          m_left(rect.right), m_top(rect.bottom), m_right(rect.left), m_bottom(rect.top)
    {
    }

    // The order matters: the top pass fixes the top edge, the bottom pass stops at that row, and
    // the side passes visit only rows between the two and columns still outside the box.
    RectT<int> run()
    {
        topPass();
        // Left still not below right means that no element differed, and the inside-out rectangle
        // tells the caller so.
        if (m_left >= m_right) return RectT<int>(m_rect.right, m_rect.bottom, m_rect.left, m_rect.top);
        bottomPass();
        if (m_top >= m_bottom) return result();
        if (m_left > m_rect.left) leftPass();
        if (m_right < m_rect.right) rightPass();
        return result();
    }

private:
    RectT<int> result() const { return RectT<int>(m_left, m_top, m_right, m_bottom); }
    // Written as a negated equality so that NaN counts as different, even against a NaN
    // background.
    bool differs(T v) const { return !(v == m_bg); }
    // Whether tile n holds one value, which then goes to `value`.
    bool flat(int n, T& value) const { return m_channel.getTileMonotoneValue(n, &value); }
    int firstTileX() const { return m_rect.left >> 6; }
    int lastTileX() const { return (m_rect.right - 1) >> 6; }
    // True when the given edge has reached the rectangle's own edge and the box spans its full
    // width, so further rows cannot widen or extend it.
    bool complete(int edge, int rectEdge) const
    {
        return edge == rectEdge && m_left <= m_rect.left && m_right >= m_rect.right;
    }

    // Widens left and right by the differing elements of row `row` (tile-local samples)
    // between columns x0 and x1; returns whether the row holds any.
    bool scanRow(const T* row, int x0, int x1)
    {
        // The scan from the left stops at the first differing column. The scan from the right goes
        // no lower than the current right edge or that column, whichever is greater, since nothing
        // below it could move the edge. With differing columns 5 and 9 and right still 0, left
        // becomes 5 and right becomes 10.
        int x = x0;
        while (x < x1 && !differs(row[x & 63])) ++x;
        if (x == x1) return false;
        m_left = std::min(m_left, x);
        const int stop = std::max(x, m_right);
        for (int xr = x1 - 1; xr >= stop; --xr)
            if (differs(row[xr & 63])) {
                m_right = xr + 1;
                break;
            }
        return true;
    }

    // Goes down the tile rows and stops after the first one with a find. The bottom edge is left
    // alone here.
    void topPass()
    {
        for (int ty = m_rect.top >> 6; ty <= (m_rect.bottom - 1) >> 6; ++ty) {
            const int y0 = std::max(m_rect.top, ty * kSide), y1 = std::min(m_rect.bottom, ty * kSide + kSide);
            for (int tx = firstTileX(); tx <= lastTileX(); ++tx) {
                const int x0 = std::max(m_rect.left, tx * kSide), x1 = std::min(m_rect.right, tx * kSide + kSide);
                const int n = ty * m_across + tx;
                T v;
                if (flat(n, v)) {
                    // A differing single-value tile counts with its whole part inside the
                    // rectangle; one equal to the background adds nothing.
                    if (differs(v)) {
                        m_left = std::min(m_left, x0);
                        m_right = std::max(m_right, x1);
                        m_top = std::min(m_top, y0);
                    }
                    continue;
                }
                DataChannel::TileReadOnly tile(&m_channel, n);
                const T* data = tile.dataT<T>();
                for (int y = y0; y < y1; ++y) {
                    // Rows after the first hit are still scanned, as they may widen the box; only
                    // a complete box ends the tile early.
                    if (m_left < m_right && complete(m_top, m_rect.top)) break;
                    if (scanRow(data + (y & 63) * kSide, x0, x1)) m_top = std::min(m_top, y);
                }
            }
            // Checked only after the whole tile row, because a tile further right may start
            // higher: hits at row 40 in the first tile and row 5 in the next must give top 5.
            if (m_left < m_right) return;
        }
    }

    // Mirror of the top pass, from the last tile row upwards. Rows above the top edge are known to
    // be background, so the walk ends there. Left and right may widen here too.
    void bottomPass()
    {
        // Needed because the box already has a width from the top pass, so its width cannot tell
        // whether this pass has found anything.
        bool found = false;
        for (int ty = (m_rect.bottom - 1) >> 6; ty >= m_top >> 6; --ty) {
            const int y0 = std::max(m_top, ty * kSide), y1 = std::min(m_rect.bottom, ty * kSide + kSide);
            for (int tx = firstTileX(); tx <= lastTileX(); ++tx) {
                const int x0 = std::max(m_rect.left, tx * kSide), x1 = std::min(m_rect.right, tx * kSide + kSide);
                const int n = ty * m_across + tx;
                T v;
                if (flat(n, v)) {
                    if (differs(v)) {
                        m_left = std::min(m_left, x0);
                        m_right = std::max(m_right, x1);
                        m_bottom = std::max(m_bottom, y1);
                        found = true;
                    }
                    continue;
                }
                DataChannel::TileReadOnly tile(&m_channel, n);
                const T* data = tile.dataT<T>();
                for (int y = y1 - 1; y >= y0; --y) {
                    if (found && complete(m_bottom, m_rect.bottom)) break;
                    if (scanRow(data + (y & 63) * kSide, x0, x1)) {
                        // The bottom edge is exclusive, hence one past the row.
                        m_bottom = std::max(m_bottom, y + 1);
                        found = true;
                    }
                }
            }
            if (found) return;
        }
    }

    // Looks only at columns left of the box, between its top and bottom. The outer loop ends as
    // soon as the left edge reaches the rectangle's edge.
    void leftPass()
    {
        for (int ty = m_top >> 6; ty <= (m_bottom - 1) >> 6 && m_left > m_rect.left; ++ty) {
            const int y0 = std::max(m_top, ty * kSide), y1 = std::min(m_bottom, ty * kSide + kSide);
            for (int tx = firstTileX(); tx <= (m_left - 1) >> 6; ++tx) {
                const int x0 = std::max(m_rect.left, tx * kSide), x1 = std::min(m_left, tx * kSide + kSide);
                if (x0 >= x1) break;
                const int n = ty * m_across + tx;
                T v;
                bool moved = false;
                if (flat(n, v)) {
                    if (differs(v)) {
                        m_left = x0;
                        moved = true;
                    }
                } else {
                    DataChannel::TileReadOnly tile(&m_channel, n);
                    const T* data = tile.dataT<T>();
                    for (int y = y0; y < y1; ++y) {
                        const T* row = data + (y & 63) * kSide;
                        // Recomputed for each row, so after a hit at column 20 the following rows
                        // are searched only up to column 19.
                        const int end = std::min(x1, m_left);
                        for (int x = x0; x < end; ++x)
                            if (differs(row[x & 63])) {
                                m_left = x;
                                moved = true;
                                break;
                            }
                    }
                }
                // Tiles are visited from the left, so once the edge has moved into this tile,
                // those further right lie inside the box.
                if (moved) break;
            }
        }
    }

    // Mirror of the left pass, from the rightmost tile inwards. The right edge is exclusive, so
    // its own column is the first one not yet covered and the walk includes that column's tile.
    void rightPass()
    {
        for (int ty = m_top >> 6; ty <= (m_bottom - 1) >> 6 && m_right < m_rect.right; ++ty) {
            const int y0 = std::max(m_top, ty * kSide), y1 = std::min(m_bottom, ty * kSide + kSide);
            for (int tx = lastTileX(); tx >= m_right >> 6; --tx) {
                const int x0 = std::max(m_right, tx * kSide), x1 = std::min(m_rect.right, tx * kSide + kSide);
                if (x0 >= x1) break;
                const int n = ty * m_across + tx;
                T v;
                bool moved = false;
                if (flat(n, v)) {
                    if (differs(v)) {
                        m_right = x1;
                        moved = true;
                    }
                } else {
                    DataChannel::TileReadOnly tile(&m_channel, n);
                    const T* data = tile.dataT<T>();
                    for (int y = y0; y < y1; ++y) {
                        const T* row = data + (y & 63) * kSide;
                        // Rises with each hit, so later rows look only at columns beyond the new
                        // edge.
                        const int stop = std::max(x0, m_right);
                        for (int x = x1 - 1; x >= stop; --x)
                            if (differs(row[x & 63])) {
                                m_right = x + 1;
                                moved = true;
                                break;
                            }
                    }
                }
                if (moved) break;
            }
        }
    }

    const DataChannel& m_channel;
    const RectT<int> m_rect;
    const T m_bg;
    const int m_across;
    int m_left, m_top, m_right, m_bottom;
};

// `rect` clipped to the channel; empty when it was empty before or after.
RectT<int> clipped(const DataChannel& channel, const RectT<int>& rect)
{
    if (rect.isEmpty()) return RectT<int>();
    RectT<int> r = rect & channel.bounds();
    return r.isEmpty() ? RectT<int>() : r;
}

}  // namespace

template <typename T>
RectT<int> tOpacityBounds(const DataChannel& channel, const RectT<int>& rect, void* value)
{
    const RectT<int> r = clipped(channel, rect);
    // The size check keeps samples from being read with the wrong width; it compares sizes only,
    // so choosing the matching type is up to the caller.
    if (r.isEmpty() || channel.elementSize() != int(sizeof(T))) return RectT<int>();
    T background{};
    // Copied bytewise, so the pointer need not be aligned for T. It must point to at least
    // sizeof(T) readable bytes.
    if (value) std::memcpy(&background, value, sizeof(T));
    return BoundsFinder<T>(channel, r, background).run();
}

template RectT<int> tOpacityBounds<unsigned char>(const DataChannel&, const RectT<int>&, void*);
template RectT<int> tOpacityBounds<unsigned short>(const DataChannel&, const RectT<int>&, void*);
template RectT<int> tOpacityBounds<float>(const DataChannel&, const RectT<int>&, void*);
template RectT<int> tOpacityBounds<double>(const DataChannel&, const RectT<int>&, void*);

// Chooses the worker by the channel's sample type. The worker clips again, which leaves an already
// clipped rectangle unchanged.
RectT<int> valueBounds(const DataChannel& channel, const RectT<int>& rect, void* value)
{
    const RectT<int> r = clipped(channel, rect);
    if (r.isEmpty()) return RectT<int>();
    switch (channel.type()) {
    case TypeUInt8: return tOpacityBounds<unsigned char>(channel, r, value);
    case TypeUInt16: return tOpacityBounds<unsigned short>(channel, r, value);
    case TypeFloat: return tOpacityBounds<float>(channel, r, value);
    case TypeDouble: return tOpacityBounds<double>(channel, r, value);
    default: return RectT<int>();
    }
}

RectT<int> opacityBounds(const DataChannel& channel, const RectT<int>& rect)
{
    return valueBounds(channel, rect, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Flipped copy

namespace {

// One axis of the copy: [s0, s1) of the source maps onto [d0, d1) of the destination, reversed
// when `flip`. Computed in 64 bits; the clipped result lies inside both channels.
struct Span {
    // Both intervals are half-open and start with equal length; every cut removes the same amount
    // from both, so they stay paired.
    int64_t s0, s1, d0, d1;
    bool flip;

    // Each cut on one side is matched at the other side's corresponding end, which is the opposite
    // end when flipped. Source [-2, 8) onto [0, 10) flipped becomes [0, 8) onto [0, 8): the two
    // missing low source elements would have landed at the high end. An interval wholly outside
    // ends up with its start at or past its end.
    void clip(int64_t sourceExtent, int64_t destinationExtent)
    {
        int64_t cut = std::max<int64_t>(0, -s0);  // source, low edge
        s0 += cut;
        (flip ? d1 -= cut : d0 += cut);
        cut = std::max<int64_t>(0, s1 - sourceExtent);  // source, high edge
        s1 -= cut;
        (flip ? d0 += cut : d1 -= cut);
        cut = std::max<int64_t>(0, -d0);  // destination, low edge
        d0 += cut;
        (flip ? s1 -= cut : s0 += cut);
        cut = std::max<int64_t>(0, d1 - destinationExtent);  // destination, high edge
        d1 -= cut;
        (flip ? s0 += cut : s1 -= cut);
    }
    bool empty() const { return s0 >= s1 || d0 >= d1; }
    // The source interval that maps onto destination [a, b).
    void sourceOf(int a, int b, int& from, int& to) const
    {
        // Flipped, with source [0, 10) onto [20, 30), destination [20, 23) comes from source [7,
        // 10), and element 9 lands on 20. The casts to int fit only because clipping has run
        // before.
        if (flip) {
            from = int(s1 - (b - d0));
            to = int(s1 - (a - d0));
        } else {
            from = int(s0 + (a - d0));
            to = int(s0 + (b - d0));
        }
    }
    // The first destination position of source interval [a, b).
    int destinationOf(int a, int b) const { return flip ? int(d0 + (s1 - b)) : int(d0 + (a - s0)); }
};

}  // namespace

void flipCopy(DataChannel& destination, const DataChannel& source, RectT<int> sourceRect, PointT<int> destinationPoint,
              QFlags<eFlipMode> flags)
{
    if (sourceRect.isEmpty()) return;
    // Widened before subtracting, so that a rectangle with extreme coordinates cannot overflow
    // int.
    const int64_t w = int64_t(sourceRect.right) - sourceRect.left, h = int64_t(sourceRect.bottom) - sourceRect.top;
    Span sx{sourceRect.left, sourceRect.right, destinationPoint.x, destinationPoint.x + w, flags.testFlag(FlipHorizontal)};
    Span sy{sourceRect.top, sourceRect.bottom, destinationPoint.y, destinationPoint.y + h, flags.testFlag(FlipVertical)};
    sx.clip(source.width(), destination.width());
    sy.clip(source.height(), destination.height());
    if (sx.empty() || sy.empty()) return;

    const int dt = destination.type(), st = source.type();
    // A zero-length conversion serves as a probe. It runs before any destination tile is opened,
    // so an unsupported pair leaves the destination untouched.
    if (!convertMemory(nullptr, nullptr, dt, st, 0)) return;  // reports the unsupported pair
    const int des = destination.elementSize(), ses = source.elementSize();
    // Steps are in bytes and turn negative on a mirrored axis: the source is then read backwards
    // while the destination is always written forwards.
    const int srcStep = sx.flip ? -ses : ses;
    const int srcRowStride = (sy.flip ? -kSide : kSide) * ses;
    std::vector<unsigned char> flatValue(size_t(std::max(ses, 8))), converted(size_t(std::max(des, 8)));

    const int dx0 = int(sx.d0), dx1 = int(sx.d1), dy0 = int(sy.d0), dy1 = int(sy.d1);
    // One writer and one reader serve the whole copy. Both begin at index -1, so each must be
    // switched to a tile before its data is fetched, and the pointer fetched again after every
    // switch.
    DataChannel::TileReadWrite writer(&destination, -1, DataChannel::TileReadWrite::LazyCheck);
    DataChannel::TileReadOnly reader(&source, -1);
    for (int ty = dy0 >> 6; ty <= (dy1 - 1) >> 6; ++ty) {
        const int cy0 = std::max(dy0, ty * kSide), cy1 = std::min(dy1, ty * kSide + kSide);
        for (int tx = dx0 >> 6; tx <= (dx1 - 1) >> 6; ++tx) {
            const int cx0 = std::max(dx0, tx * kSide), cx1 = std::min(dx1, tx * kSide + kSide);
            writer.switchTo(ty * destination.tilesAcross() + tx);
            unsigned char* tileData = static_cast<unsigned char*>(writer.data());
            int sx0, sx1, sy0, sy1;
            sx.sourceOf(cx0, cx1, sx0, sx1);
            sy.sourceOf(cy0, cy1, sy0, sy1);
            // A destination tile's source interval is at most 64 long but need not align with
            // source tiles, so it can straddle two per axis and split into up to four blocks.
            // Source columns [10, 74) give blocks [10, 64) and [64, 74), which land unflipped at
            // tile columns 0 and 54.
            for (int uy = sy0 >> 6; uy <= (sy1 - 1) >> 6; ++uy) {
                const int by0 = std::max(sy0, uy * kSide), by1 = std::min(sy1, uy * kSide + kSide);
                const int ddy = sy.destinationOf(by0, by1);
                for (int ux = sx0 >> 6; ux <= (sx1 - 1) >> 6; ++ux) {
                    const int bx0 = std::max(sx0, ux * kSide), bx1 = std::min(sx1, ux * kSide + kSide);
                    const int ddx = sx.destinationOf(bx0, bx1);
                    const int bw = bx1 - bx0, bh = by1 - by0;
                    unsigned char* out = tileData + (size_t(ddy & 63) * kSide + size_t(ddx & 63)) * des;
                    const int n = uy * source.tilesAcross() + ux;
                    // Mirroring a single value changes nothing, so one converted element fills the
                    // block and the source tile is not opened.
                    if (source.getTileMonotoneValue(n, flatValue.data())) {
                        convertMemory(converted.data(), flatValue.data(), dt, st, 1);
                        fillBySample2D(out, converted.data(), des, bw, bh, kSide * des);
                        continue;
                    }
                    reader.switchTo(n);
                    const unsigned char* data = static_cast<const unsigned char*>(reader.data());
                    // The source element that lands on the block's top-left destination corner.
                    const int firstX = sx.flip ? bx1 - 1 : bx0, firstY = sy.flip ? by1 - 1 : by0;
                    // On a flipped axis this is the block's last column or row, and the negative
                    // step walks back to its first. Block [10, 64) starts at column 63 and ends at
                    // 10, so the reads stay inside the tile.
                    const unsigned char* in = data + (size_t(firstY & 63) * kSide + size_t(firstX & 63)) * ses;
                    convertMemory2D(out, in, dt, st, bw, bh, des, srcStep, kSide * des, srcRowStride);
                }
            }
        }
    }
}

}  // namespace DataStorage
}  // namespace Nemro
