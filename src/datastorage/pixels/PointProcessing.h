// Drivers for per-pixel kernels: a kernel class holds cursors (PositionHolders.h) on the channels
// it reads and writes and a function for one pixel; the drivers walk a rectangle tile by tile,
// move the kernel's cursors to each tile, ask the kernel whether the tile needs per-pixel work,
// call it for every pixel of the part of the tile inside the rectangle, count one progress step
// per tile and end the walk after the tile in which a stop was asked for.
//
// A kernel `Op` derives from SimplePointProcessingT<Op, Progress> (each pixel from the same
// position of its inputs) or PointProcessingWithNeighborsT<Op, Progress> (each pixel also reads
// its 3 x 3 neighbourhood). The drivers call the kernel's members statically:
//   int checkTile(const PointT<int>&)            optional; 0 skips the tile's pixels
//   void prepareForProcessing(const PointT<int>&) moves the kernel's cursors to the tile
// Both drivers walk the tiles through one walk (`walkTiles`) with their own options.
//   void processPoint(unsigned index)             simple driver
//   template <bool Border> void processPoint(unsigned index, Flags<PositionOnBorder>)
//                                                 neighbour driver; Border for pixels on an edge
//                                                 of the clipped tile, with those edges' flags
#pragma once

#include <type_traits>

#include "datastorage/foundation/Flags.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/foundation/ProgressIsolation.h"
#include "datastorage/foundation/Region.h"
#include "datastorage/pixels/PositionHolders.h"
#include "datastorage/pixels/TileDescriptor.h"

namespace Nemro::DataStorage {

namespace PointProcessingDetail {

template <typename T, typename = void>
struct HasCheckTile : std::false_type {};
template <typename T>
struct HasCheckTile<T, std::void_t<decltype(std::declval<T&>().checkTile(std::declval<const PointT<int>&>()))>>
    : std::true_type {};

// Folds the current range of the record into its overall fraction and starts the next range
// of the given width (cut to what is left).
inline void nextRange(ProgressData* progress, double width)
{
    if (progress) progress->setSubRange(width);
}

}  // namespace PointProcessingDetail

// What the tile walk does for each tile besides handing it to the visitor.
struct TileWalkOptions {
    // Flags of the tile's position in the walked tile range (first or last column or row).
    bool borderFlags = false;
    // One progress step per tile, counted before the tile is visited.
    bool progressPerTile = true;
};

template <typename Op, typename Progress>
class BasePointProcessingT {
public:
    static constexpr int kSide = TileDescriptor::Side;

    // The tile range of a rectangle: at least one column and one row, also when empty.
    static void tileRange(const RectT<int>& r, PointT<int>& first, PointT<int>& end)
    {
        constexpr unsigned side = unsigned(kSide);
        first = PointT<int>(int(unsigned(r.left) / side), int(unsigned(r.top) / side));
        int ex = int((unsigned(r.right) + side - 1u) / side), ey = int((unsigned(r.bottom) + side - 1u) / side);
        if (ex <= first.x) ex = first.x + 1;
        if (ey <= first.y) ey = first.y + 1;
        end = PointT<int>(ex, ey);
    }

    // The one walk over the tiles of a rectangle, row by row: `visit(tile, clipped, border)`
    // gets each tile, the part of the rectangle inside it (may be empty) and, with the option,
    // the tile's border flags; the walk ends after the tile in which a stop was asked for.
    template <TileWalkOptions Options, typename Visit>
    void walkTiles(const RectT<int>& rect, Visit&& visit)
    {
        PointT<int> first, end;
        tileRange(rect, first, end);
        for (int ty = first.y; ty < end.y; ++ty)
            for (int tx = first.x; tx < end.x; ++tx) {
                if constexpr (Options.progressPerTile)
                    if (m_progress) m_progress->done();
                Flags<PositionOnBorder> border;
                if constexpr (Options.borderFlags) {
                    if (tx == first.x) border |= OnLeftBorder;
                    if (tx == end.x - 1) border |= OnRightBorder;
                    if (ty == first.y) border |= OnTopBorder;
                    if (ty == end.y - 1) border |= OnBottomBorder;
                }
                m_tile = PointT<int>(tx, ty);
                const RectT<int> c =
                    RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & rect;
                visit(m_tile, c, border);
                if (stopped()) return;
            }
    }

    // One rectangle: a nested progress range whose steps are the rectangle's tiles.
    void processRectImpl(RectT<int> rect, ProgressData* progress)
    {
        m_start = PointT<int>(rect.left, rect.top);
        m_end = PointT<int>(rect.right, rect.bottom);
        tileRange(rect, m_firstTile, m_endTile);
        m_progress = progress;
        Progress::progressInit(progress, rect);
        self().iterateByTiles(rect);
        Progress::progressDone(progress);
    }

    // Every rectangle of a region, each with the share area(rectangle) / area(region).
    void process(const Nemro::Detail::tRegion<int>& region, ProgressData* progress)
    {
        ProgressDataIsolation isolation(progress);
        const double total = double(region.area());
        for (const RectT<int>& r : region) {
            if (progress && progress->isStopped()) break;
            if (progress) PointProcessingDetail::nextRange(progress, total > 0 ? double(r.width()) * r.height() / total : 0.0);
            processRectImpl(r, progress);
        }
    }

    // The per-tile step after the walk's progress step and storing of the current tile: the
    // kernel's check of the tile and, unless it declines, its cursors moved to the tile.
    // Returns the check's answer (1 without a check).
    int switchTileAndCheck(const PointT<int>& tile)
    {
        int check = 1;
        if constexpr (PointProcessingDetail::HasCheckTile<Op>::value) check = self().checkTile(tile);
        if (check != 0) self().prepareForProcessing(tile);
        return check;
    }

    bool stopped() const { return m_progress && m_progress->isStopped(); }

protected:
    Op& self() { return static_cast<Op&>(*this); }

    PointT<int> m_tile{0, 0};
    PointT<int> m_start{0, 0};
    PointT<int> m_end{0, 0};
    PointT<int> m_firstTile{0, 0};
    PointT<int> m_endTile{0, 0};
    ProgressData* m_progress = nullptr;
};

template <typename Op, typename Progress>
class SimplePointProcessingT : public BasePointProcessingT<Op, Progress> {
    using Base = BasePointProcessingT<Op, Progress>;
    static constexpr unsigned kSide = unsigned(Base::kSide);

public:
    void iterateByTiles(const RectT<int>& rect)
    {
        Op& op = this->self();
        this->template walkTiles<TileWalkOptions{}>(
            rect, [&](const PointT<int>& tile, const RectT<int>& c, Flags<PositionOnBorder>) {
                if (this->switchTileAndCheck(tile) == 0 || c.isEmpty()) return;
                const unsigned x0 = unsigned(c.left) % kSide, y0 = unsigned(c.top) % kSide;
                const unsigned w = unsigned(c.width()), h = unsigned(c.height());
                if (w == kSide) {
                    // Full-width rows are contiguous: one run of indices.
                    const unsigned b = y0 * kSide, e = (y0 + h) * kSide;
                    for (unsigned i = b; i < e; ++i) op.processPoint(i);
                } else {
                    for (unsigned y = y0; y < y0 + h; ++y) {
                        const unsigned b = y * kSide + x0, e = b + w;
                        for (unsigned i = b; i < e; ++i) op.processPoint(i);
                    }
                }
            });
    }
};

template <typename Op, typename Progress>
class PointProcessingWithNeighborsT : public BasePointProcessingT<Op, Progress> {
    using Base = BasePointProcessingT<Op, Progress>;
    static constexpr unsigned kSide = unsigned(Base::kSide);

public:
    void iterateByTiles(const RectT<int>& rect)
    {
        Op& op = this->self();
        this->template walkTiles<TileWalkOptions{.borderFlags = true}>(
            rect, [&](const PointT<int>& tile, const RectT<int>& c, Flags<PositionOnBorder> border) {
                m_tileBorder = border;
                if (c.isEmpty()) return;
                op.prepareForProcessing(tile);
                visit(op, c);
            });
    }

protected:
    Flags<PositionOnBorder> m_tileBorder;

private:
    static void visit(Op& op, const RectT<int>& c)
    {
        const unsigned x0 = unsigned(c.left) % kSide, y0 = unsigned(c.top) % kSide;
        const unsigned w = unsigned(c.width()), h = unsigned(c.height());
        for (unsigned y = 0; y < h; ++y) {
            Flags<PositionOnBorder> row;
            if (y == 0) row |= OnTopBorder;
            if (y == h - 1) row |= OnBottomBorder;
            const unsigned base = (y0 + y) * kSide + x0;
            for (unsigned x = 0; x < w; ++x) {
                Flags<PositionOnBorder> f = row;
                if (x == 0) f |= OnLeftBorder;
                if (x == w - 1) f |= OnRightBorder;
                if (f == Flags<PositionOnBorder>()) op.template processPoint<false>(base + x, f);
                else op.template processPoint<true>(base + x, f);
            }
        }
    }
};

}  // namespace Nemro::DataStorage
