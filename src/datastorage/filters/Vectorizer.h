// Outlines of 8-bit masks: the border between the elements above a threshold ("inside") and
// the others, traced on the pixel grid, chained into polylines and thinned for display at
// small scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "datastorage/pixels/DataChannel.h"

namespace Nemro {
namespace DataStorage {

class Vectorizer {
public:
    // One border segment between corners of the pixel grid ((x, y) is the top-left corner of
    // pixel (x, y)). Vertical segments run from the smaller to the larger y, horizontal ones
    // from the smaller to the larger x. Kind: 0 vertical with the inside on its right, 1
    // vertical with the inside on its left, 2 horizontal with the inside below, 3 horizontal
    // with the inside above; a vertical segment of zero length has 2 + its vertical kind.
    struct sSegment {
        int32_t startX, startY;
        int32_t endX, endY;
        uint32_t kind;
    };

    // An entry of a polyline list: each polyline is a header followed by its points. A header
    // has x = HeaderX, kind = HeaderKind and y = the index one past the polyline's last point
    // (where the next header stands). A point is a pixel position on the inside of the border,
    // with the kind of the segment that leaves it (the last point: the one that arrives).
    struct sPolyPoint {
        int32_t x, y;
        uint32_t kind;
    };

    static constexpr int32_t HeaderX = -777;
    static constexpr uint32_t HeaderKind = 0x80000000u;

    // An end of a segment, as chaining sorts them.
    struct sEndPoint {
        int32_t x, y;
        uint32_t segment;
    };
    // By y, then x, then segment index, ascending.
    static bool fnPolyPointLess(const sEndPoint& a, const sEndPoint& b);

    class Maker;

    // Clears `segments` and fills it with the border segments of the mask inside `rect`
    // (clipped to the channel). Borders on an edge of `rect` that lies inside the channel are
    // not borders (the pixels beyond are looked at); the channel's own edges close the mask.
    // A channel whose samples are not 8-bit gives no segments.
    static void Make(const DataChannel& channel, const RectT<int>& rect, unsigned char threshold,
                     std::vector<sSegment>& segments);
    // The same trace, given up as soon as more than `maxSegments` segments have been made (the
    // rows of the scan are produced one at a time, so the list then holds at most one row's
    // segments beyond the bound). Returns false when the trace was given up; `segments` then
    // holds the part made so far.
    static bool Make(const DataChannel& channel, const RectT<int>& rect, unsigned char threshold,
                     std::vector<sSegment>& segments, size_t maxSegments);
    // Clears `points` and fills it with polylines that chain all segments; returns their number.
    static int PolylineSegments(const std::vector<sSegment>& segments, std::vector<sPolyPoint>& points);
    // Appends to `out` (empty on entry) the simplified polylines of `in`. `count` is the number
    // of polylines of `in`, or below 1 to have them counted from the headers. Returns that
    // number; polylines of a single point are left out but counted.
    static int Simplify(std::vector<sPolyPoint>& out, const std::vector<sPolyPoint>& in, int count);
    // Appends the points of `in` from `first` up to but not including `last` that remain after
    // dropping those within about one pixel of the chord to `last`.
    static void SimplifyRange(const std::vector<sPolyPoint>& in, int first, int last, std::vector<sPolyPoint>& out);
};

// The state of one trace. Rows of the scan area are described by run lists: 0, then the
// columns where the row switches between outside and inside (scanning from the left edge of
// the scan area, outside first), then the right edge when the row ends inside, then the right
// edge + 1. Read pairwise from the second entry the list gives the inside runs [s, e), from the
// first entry the outside gaps. Lists are kept for one band of 64 rows (one row of tiles), the
// two rows before it and the row after it.
class Vectorizer::Maker {
public:
    Maker(const DataChannel& channel, const RectT<int>& rect, unsigned char threshold, std::vector<sSegment>& segments,
          size_t maxSegments = SIZE_MAX);

    // Returns false when the trace was given up at the bound on the segment count.
    bool Do();
    // Emits the segments of the inside run [x0, x1) against the run list of a neighbouring row,
    // at height h: the top borders (`above`, neighbour row above) or bottom borders.
    void MakeHorizontalSegs(int x0, int x1, int h, const std::vector<int>& neighbourRuns, bool above);

private:
    static constexpr int kLists = 67;

    void buildBand(int top, int bottom);
    void produceRow(int y, const std::vector<int>& before, const std::vector<int>& row, const std::vector<int>& after);
    void endAt(int x, int h, uint32_t verticalKind);
    void emitVertical(int x, int y0, int y1, uint32_t kind);
    void emitHorizontal(int x0, int x1, int h, uint32_t kind);

    const DataChannel& m_channel;
    RectT<int> m_rect;  // the traced rectangle, clipped to the channel
    RectT<int> m_scan;  // the rectangle grown by one pixel, clipped to the channel
    unsigned char m_threshold;
    std::vector<sSegment>& m_segments;
    size_t m_maxSegments;
    // 0 and 1: the two rows before the band; 2 to 65: the band's rows; 66: a row without
    // inside runs (the rows above and below the scan area).
    std::vector<int> m_lists[kLists];
    bool m_inside[kLists] = {};
    std::vector<int> m_pending;  // per column of the scan area: start row of an open vertical border, -1 none
};

}  // namespace DataStorage
}  // namespace Nemro
