/*
 * Traces the border of a thresholded 8-bit mask, chains the border segments into polylines and
 * thins those for display. Make runs a Maker, which turns each band of tile rows into run lists
 * and compares the inside runs of each row with the outside gaps of the rows above and below it.
 * The overlaps are the horizontal borders, and their ends open and close the vertical ones through
 * m_pending. PolylineSegments then joins the segments by shared end points, and Simplify reads the
 * header-and-points list it builds, so the three steps run in that order.
 */
#include "datastorage/filters/Vectorizer.h"

#include <algorithm>
#include <cmath>
#include <QtGlobal>

namespace Nemro {
namespace DataStorage {

namespace {

constexpr int kSide = TileDescriptor::Side;
// Lists 0 to 65 hold two earlier rows and 64 band rows, so this index, kLists and the masks with
// 63 below all depend on a tile side of 64.
constexpr int kEmptyList = 66;

}  // namespace

bool Vectorizer::fnPolyPointLess(const sEndPoint& a, const sEndPoint& b)
{
    if (a.y != b.y) return a.y < b.y;
    if (a.x != b.x) return a.x < b.x;
    // The segment index makes the order total and lets a search key with segment 0 land on the
    // first end at its position.
    return a.segment < b.segment;
}

// ---------------------------------------------------------------------------------------------
// Trace

Vectorizer::Maker::Maker(const DataChannel& channel, const RectT<int>& rect, unsigned char threshold,
                         std::vector<sSegment>& segments, size_t maxSegments)
    : m_channel(channel), m_rect(rect), m_threshold(threshold), m_segments(segments), m_maxSegments(maxSegments)
{
}

void Vectorizer::Make(const DataChannel& channel, const RectT<int>& rect, unsigned char threshold,
                      std::vector<sSegment>& segments)
{
    segments.clear();
    if (channel.elementSize() != 1) {
        qCritical("Vectorizer: the mask must have 8-bit samples\n");
        return;
    }
    Maker(channel, rect, threshold, segments).Do();
}

bool Vectorizer::Make(const DataChannel& channel, const RectT<int>& rect, unsigned char threshold,
                      std::vector<sSegment>& segments, size_t maxSegments)
{
    segments.clear();
    if (channel.elementSize() != 1) {
        qCritical("Vectorizer: the mask must have 8-bit samples\n");
        // False is kept for a trace given up at the bound, so here only the empty list and the
        // message tell the caller that nothing was traced.
        return true;
    }
    return Maker(channel, rect, threshold, segments, maxSegments).Do();
}

bool Vectorizer::Maker::Do()
{
    m_segments.clear();
    if (m_rect.isEmpty()) return true;
    m_rect &= m_channel.bounds();
    if (m_rect.isEmpty() || m_channel.elementSize() != 1) return true;
    m_segments.reserve(1024);

    // The extra pixel lets real neighbours decide what is a border on the edges of m_rect. False
    // borders at the edge of the scan area then lie outside m_rect and are dropped by the emit
    // functions, except where that edge is the channel's own.
    m_scan = RectT<int>(m_rect.left - 1, m_rect.top - 1, m_rect.right + 1, m_rect.bottom + 1) & m_channel.bounds();
    const int width = m_scan.width();
    // One entry more than there are columns, because borders stand at pixel corners and the last
    // one is at m_scan.right.
    m_pending.assign(size_t(width) + 1, -1);
    const size_t room = size_t(std::max(3, width / 3));
    for (auto& list : m_lists) {
        list.reserve(room);
        list.assign({0, m_scan.right + 1});
    }

    const std::vector<int>& empty = m_lists[kEmptyList];
    for (int top = m_scan.top; top < m_scan.bottom;) {
        // Bands end at tile boundaries, so the first may be short: from top 70 the band ends at
        // 128 and has 58 rows.
        const int bottom = std::min(m_scan.bottom, (top / kSide + 1) * kSide);
        const int rows = bottom - top;
        buildBand(top, bottom);
        // The last row of the band before, now that the row after it is known.
        if (top > m_scan.top) {
            produceRow(top - 1, m_lists[0], m_lists[1], m_lists[2]);
            // Vertical borders are emitted only when they close, so on giving up here those still
            // open are absent from the list.
            if (m_segments.size() > m_maxSegments) return false;
        }
        for (int y = top; y < bottom - 1; ++y) {
            const int k = 2 + (y - top);
            produceRow(y, m_lists[k - 1], m_lists[k], m_lists[k + 1]);
            if (m_segments.size() > m_maxSegments) return false;
        }
        if (bottom == m_scan.bottom) {
            const int k = 2 + rows - 1;
            produceRow(bottom - 1, m_lists[k - 1], m_lists[k], empty);
            if (m_segments.size() > m_maxSegments) return false;
        } else {
            // The band's last two rows become the rows before the next band.
            std::swap(m_lists[0], m_lists[rows]);
            // The order of the swaps matters for a band of one row, where list 1 takes part in
            // both: the first swap saves it to list 0, then this one brings the band's row from
            // list 2 into list 1.
            std::swap(m_lists[1], m_lists[rows + 1]);
        }
        top = bottom;
    }
    return true;
}

// Fills lists 2 .. 2 + (bottom - top) with the runs of the rows of one band.
void Vectorizer::Maker::buildBand(int top, int bottom)
{
    const int rows = bottom - top;
    for (int r = 0; r < rows; ++r) {
        m_lists[2 + r].assign(1, 0);
        m_inside[2 + r] = false;
    }
    const int tileRow = top / kSide;
    for (int tx = m_scan.left / kSide; tx <= (m_scan.right - 1) / kSide; ++tx) {
        const int x0 = std::max(m_scan.left, tx * kSide), x1 = std::min(m_scan.right, tx * kSide + kSide);
        const int n = tileRow * m_channel.tilesAcross() + tx;
        unsigned char value = 0;
        // A tile of one value can switch a row only at the tile's left edge, so its samples are
        // not read.
        if (m_channel.getTileMonotoneValue(n, &value)) {
            const bool inside = value > m_threshold;
            for (int r = 0; r < rows; ++r)
                if (m_inside[2 + r] != inside) {
                    m_lists[2 + r].push_back(x0);
                    m_inside[2 + r] = inside;
                }
            continue;
        }
        DataChannel::TileReadOnly tile(&m_channel, n);
        const unsigned char* data = tile.dataT<unsigned char>();
        for (int r = 0; r < rows; ++r) {
            const unsigned char* row = data + ((top + r) & 63) * kSide;
            std::vector<int>& list = m_lists[2 + r];
            bool inside = m_inside[2 + r];
            for (int x = x0; x < x1; ++x)
                if ((row[x & 63] > m_threshold) != inside) {
                    list.push_back(x);
                    inside = !inside;
                }
            m_inside[2 + r] = inside;
        }
    }
    for (int r = 0; r < rows; ++r) {
        // Closing an open run here keeps the number of entries even, which the pairwise reading
        // needs. With a scan area of columns 0 to 9 and columns 3 to 5 inside, the list is 0, 3,
        // 6, 11: the run [3, 6) and the gaps [0, 3) and [6, 11).
        if (m_inside[2 + r]) m_lists[2 + r].push_back(m_scan.right);
        m_lists[2 + r].push_back(m_scan.right + 1);
    }
}

void Vectorizer::Maker::produceRow(int y, const std::vector<int>& before, const std::vector<int>& row,
                                   const std::vector<int>& after)
{
    for (size_t i = 1; i + 2 < row.size(); i += 2) {
        MakeHorizontalSegs(row[i], row[i + 1], y, before, true);
        MakeHorizontalSegs(row[i], row[i + 1], y + 1, after, false);
    }
}

void Vectorizer::Maker::MakeHorizontalSegs(int x0, int x1, int h, const std::vector<int>& runs, bool above)
{
    // Gaps are [runs[2j], runs[2j + 1]) for j = 0 .. last; find the first that ends after x0.
    const int last = int(runs.size()) / 2 - 1;
    int lo = 0, hi = last + 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (runs[2 * mid + 1] > x0) hi = mid;
        else lo = mid + 1;
    }
    const uint32_t up = above ? 1u : 0u;
    // Each overlap of the run with a gap is one border piece. The run [3, 8) against the list 0,
    // 5, 7, 11 gives [3, 5) and [7, 8).
    for (int j = lo; j <= last && runs[2 * j] < x1; ++j) {
        const int p = std::max(runs[2 * j], x0), q = std::min(runs[2 * j + 1], x1);
        // Gaps can be empty: a row that is inside from column 0 starts with the gap [0, 0).
        if (p >= q) continue;
        // The kind passed is that of a vertical border closed here from above. At the left end of
        // a top border the row above is outside on the right of the corner, so the inside is on
        // the left, kind 1; the right end and bottom borders mirror this.
        endAt(p, h, up);
        endAt(q, h, 1u - up);
        emitHorizontal(p, q, h, 3u - up);
    }
}

// A horizontal border ends at column x, height h: it opens a vertical border there or closes
// the one that is open.
void Vectorizer::Maker::endAt(int x, int h, uint32_t verticalKind)
{
    // Rows are produced downwards and each row's top borders come before its bottom ones, so the
    // heights seen in one column never decrease and the stored start is never below h.
    int& start = m_pending[size_t(x - m_scan.left)];
    if (start < 0) {
        start = h;
        return;
    }
    emitVertical(x, start, h, start == h ? verticalKind + 2 : verticalKind);
    start = -1;
}

void Vectorizer::Maker::emitVertical(int x, int y0, int y1, uint32_t kind)
{
    // Both edges count, since x is a corner: a border at m_rect.right separates the last traced
    // column from the pixel beyond it.
    if (x < m_rect.left || x > m_rect.right) return;
    if (y0 < m_rect.top) {
        y0 = m_rect.top;
        if (m_rect.top >= y1) return;
    }
    if (y1 > m_rect.bottom) {
        y1 = m_rect.bottom;
        if (m_rect.bottom <= y0) return;
    }
    m_segments.push_back({x, y0, x, y1, kind});
}

void Vectorizer::Maker::emitHorizontal(int x0, int x1, int h, uint32_t kind)
{
    if (h < m_rect.top || h > m_rect.bottom) return;
    x0 = std::max(x0, m_rect.left);
    x1 = std::min(x1, m_rect.right);
    if (x1 <= x0) return;
    m_segments.push_back({x0, h, x1, h, kind});
}

// ---------------------------------------------------------------------------------------------
// Chaining

int Vectorizer::PolylineSegments(const std::vector<sSegment>& segments, std::vector<sPolyPoint>& points)
{
    points.clear();
    points.reserve(std::max<size_t>(3, segments.size() / 2));
    if (segments.empty()) return 0;

    const size_t n = segments.size();
    std::vector<sEndPoint> ends;
    ends.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        ends.push_back({segments[i].startX, segments[i].startY, uint32_t(i)});
        ends.push_back({segments[i].endX, segments[i].endY, uint32_t(i)});
    }
    std::sort(ends.begin(), ends.end(), fnPolyPointLess);
    std::vector<char> visited(n, 0);

    int count = 0;
    // A chain is followed only from the end of its first segment. An open border, cut by the
    // rectangle, can therefore come out as several polylines when its first segment lies in the
    // middle.
    for (size_t i = 0; i < n; ++i) {
        if (visited[i]) continue;
        visited[i] = 1;
        const size_t header = points.size();
        points.push_back({HeaderX, 0, HeaderKind});
        const sSegment& first = segments[i];
        points.push_back({first.startX, first.startY, first.kind});
        int32_t px = first.endX, py = first.endY;
        uint32_t kind = first.kind;
        for (;;) {
            // Where two outlines touch at a corner, four ends share this position; the unvisited
            // one with the lowest segment index is taken.
            const sEndPoint key{px, py, 0};
            auto it = std::lower_bound(ends.begin(), ends.end(), key, fnPolyPointLess);
            while (it != ends.end() && it->x == px && it->y == py && visited[it->segment]) ++it;
            if (it == ends.end() || it->x != px || it->y != py) {
                // A closed outline ends here too, back at its start, so its starting corner is
                // stored twice.
                points.push_back({px, py, kind});
                break;
            }
            const sSegment& s = segments[it->segment];
            visited[it->segment] = 1;
            points.push_back({px, py, s.kind});
            if (s.startX == px && s.startY == py) {
                px = s.endX;
                py = s.endY;
            } else {
                px = s.startX;
                py = s.startY;
            }
            kind = s.kind;
        }
        // Corners to pixel positions: a border with the inside before it moves its two points
        // back onto the inside pixels.
        for (size_t k = header + 1; k + 1 < points.size(); ++k) {
            // The kind belongs to the segment from point k to k + 1, and a point between two odd
            // kinds is moved by both. For the single pixel (5, 5), the corners (5, 5), (6, 5), (6,
            // 6) and (5, 6) all become (5, 5).
            const uint32_t kk = points[k].kind;
            if (!(kk & 1u)) continue;
            if (kk & 2u) {
                --points[k].y;
                --points[k + 1].y;
            } else {
                --points[k].x;
                --points[k + 1].x;
            }
        }
        points[header].y = int32_t(points.size());
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Simplification

namespace {

// Whether every point strictly between a and b lies within about one pixel of the chord.
bool allNear(const std::vector<Vectorizer::sPolyPoint>& in, int a, int b)
{
    const int64_t ax = in[size_t(a)].x, ay = in[size_t(a)].y;
    const int64_t dx = in[size_t(b)].x - ax, dy = in[size_t(b)].y - ay;
    // The ends coincide, as they can on a closed outline, so there is no chord direction and the
    // distance to the point itself is used: one step sideways passes, a diagonal step (1 + 1 = 2)
    // fails.
    if (dx == 0 && dy == 0) {
        for (int i = a + 1; i < b; ++i) {
            const int64_t ex = in[size_t(i)].x - ax, ey = in[size_t(i)].y - ay;
            if (ex * ex + ey * ey >= 2) return false;
        }
        return true;
    }
    // The cross product is the distance to the chord's line times the chord's length, so comparing
    // it with the rounded length tests for about one pixel without a division. For the chord (0,
    // 0) to (10, 0) the limit is 10: (5, 1) gives 10 and passes, (5, 2) gives 20 and fails.
    const int64_t tolerance = std::llround(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)));
    for (int i = a + 1; i < b; ++i) {
        const int64_t cross = (ay - in[size_t(i)].y) * dx - (ax - in[size_t(i)].x) * dy;
        if ((cross < 0 ? -cross : cross) > tolerance) return false;
    }
    return true;
}

}  // namespace

void Vectorizer::SimplifyRange(const std::vector<sPolyPoint>& in, int a, int b, std::vector<sPolyPoint>& out)
{
    if (b - a < 2) {
        out.push_back(in[size_t(a)]);
        return;
    }
    int s = a;
    for (;;) {
        if (allNear(in, s, b)) {
            out.push_back(in[size_t(s)]);
            return;
        }
        // Splits at the middle index, not at the farthest point. The first half recurses and the
        // second continues the loop, so the recursion depth grows only with the logarithm of the
        // range. The end b is never written; the caller adds it.
        const int m = (s + b) / 2;
        SimplifyRange(in, s, m, out);
        s = m;
        if (b - m < 2) {
            out.push_back(in[size_t(m)]);
            return;
        }
    }
}

int Vectorizer::Simplify(std::vector<sPolyPoint>& out, const std::vector<sPolyPoint>& in, int count)
{
    const int64_t size = int64_t(in.size());
    // A header must point past itself and not beyond the list.
    auto next = [&](int64_t g) -> int64_t {
        // Requiring an index beyond g guarantees that walking the headers ends.
        const int64_t n = in[size_t(g)].y;
        return n > g && n <= size ? n : -1;
    };
    if (count < 1) {
        count = 0;
        for (int64_t g = 0; g < size;) {
            const int64_t n = next(g);
            if (n < 0) break;
            ++count;
            g = n;
        }
    }
    out.reserve(out.size() + in.size() * 2 / 3);
    int64_t g = 0;
    for (int c = 0; c < count && g < size; ++c) {
        const int64_t n = next(g);
        if (n < 0) break;
        const int64_t last = n - 1;
        // Needs at least two points after the header. Shorter polylines still count, so `out` can
        // hold fewer than the number returned.
        if (last > g + 1) {
            const size_t header = out.size();
            out.push_back(in[size_t(g)]);
            SimplifyRange(in, int(g + 1), int(last), out);
            out.push_back(in[size_t(last)]);
            // The copied header still holds an index into `in`; it is replaced by the end position
            // in `out`.
            out[header].y = int32_t(out.size());
        }
        g = n;
    }
    return count;
}

}  // namespace DataStorage
}  // namespace Nemro
