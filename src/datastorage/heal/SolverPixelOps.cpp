/*
 * Gives row-wise access to tiled channels through a small cache of tile-high bands, and builds the
 * solver's pixel passes on tiles. VirtualArray loads a band when one of its rows is first asked
 * for and writes changed bands back when their buffer is reused or the array is destroyed;
 * Box_Filter reads and writes through two such arrays. The per-pixel operations skip that cache:
 * walkTiles clips the rectangle, reports progress and hands each tile's part to a lambda, which
 * can settle a tile of one value without visiting its pixels.
 */
#include "datastorage/heal/SolverPixelOps.h"

#include <algorithm>
#include <cstring>

#include "datastorage/foundation/Progress.h"
#include "datastorage/foundation/ProgressIsolation.h"

namespace Nemro::DataStorage {
namespace {

constexpr int kSide = TileDescriptor::Side;

// Rounded up, so a partly filled last band counts: with a side of 64, 130 rows make 3 bands.
int bandCount(int height) { return height > 0 ? (height + kSide - 1) / kSide : 0; }

bool stopped(const ProgressData* progress) { return progress != nullptr && progress->isStopped(); }

}  // namespace

// ---- VirtualArray ------------------------------------------------------------------------

template <typename T>
VirtualArray<T>::VirtualArray(const SizeT<int>& size, int rows, const DataChannel* channel)
    : m_size(std::max(size.width, 0), std::max(size.height, 0)), m_read(channel)
{
    const int bands = bandCount(m_size.height);
    m_map.assign(size_t(bands), nullptr);
    // One band more than the rows fill, because a window of rows seldom starts on a band border.
    // For 65 rows and a side of 64 that is 2 + 1 = 3 buffers, though never more than there are
    // bands.
    const int wanted = std::min((std::max(rows, 1) + kSide - 1) / kSide + 1, bands);
    for (int i = 0; i < wanted; ++i) m_pool.push_back(std::make_unique<TileRowBuffer<T>>());
}

template <typename T>
VirtualArray<T>::VirtualArray(const SizeT<int>& size, int rows, DataChannel* channel)
    : VirtualArray(size, rows, static_cast<const DataChannel*>(channel))
{
    // The channel is also the read source, set by the delegated constructor. Bands are written
    // back whole, so pixels that nobody sets must first have been loaded.
    m_write = channel;
}

template <typename T>
VirtualArray<T>::~VirtualArray()
{
    // Changes still in the buffers reach the channel here at the latest, so the channel has to
    // outlive the array and is complete only after the array is gone.
    for (auto& buffer : m_pool) writeBack(*buffer);
}

template <typename T>
RectT<int> VirtualArray<T>::bandRect(int band) const
{
    // The last band ends at the channel's height: with 130 rows and a side of 64, band 2 covers
    // rows 128 and 129.
    return RectT<int>(0, band * kSide, m_size.width, std::min(band * kSide + kSide, m_size.height));
}

template <typename T>
void VirtualArray<T>::writeBack(TileRowBuffer<T>& buffer) const
{
    // Uses the buffer's current band number, so it has to run before the buffer is given to
    // another band.
    if (buffer.band >= 0 && buffer.dirty && m_write != nullptr)
        setData(*m_write, bandRect(buffer.band), buffer.data.data(), unsigned(m_size.width * sizeof(T)));
    buffer.dirty = false;
}

template <typename T>
TileRowBuffer<T>* VirtualArray<T>::ConnectRow(int band) const
{
    // Picks a buffer for a band that is not loaded and fills it. The pool stays sorted by band,
    // with unused buffers (negative band) in front, and each case below keeps that order.
    if (m_pool.empty() || band < 0 || band >= int(m_map.size())) return nullptr;
    TileRowBuffer<T>* taken = nullptr;
    // Moving down past the last loaded band: the buffer of the lowest band, or an unused one, goes
    // to the end and is reused.
    if (band > m_pool.back()->band) {
        m_forward = true;
        std::rotate(m_pool.begin(), m_pool.begin() + 1, m_pool.end());
        taken = m_pool.back().get();
    } else if (band < m_pool.front()->band) {
        // Moving up past the first loaded band: the buffer of the highest band goes to the front
        // instead.
        m_forward = false;
        std::rotate(m_pool.rbegin(), m_pool.rbegin() + 1, m_pool.rend());
        taken = m_pool.front().get();
    } else if (m_forward) {
        // A gap inside the pool: the loop ends on the nearest band below. With bands 3, 5, 7 and a
        // request for 6, band 5 gives way and the order becomes 3, 6, 7.
        for (auto& b : m_pool)
            if (b->band < band) taken = b.get();
    } else {
        // Going upwards, the nearest band above gives way: from 3, 5, 7 a request for 4 replaces 5
        // and leaves 3, 4, 7.
        for (auto it = m_pool.rbegin(); it != m_pool.rend(); ++it)
            if ((*it)->band > band) taken = it->get();
    }
    if (taken == nullptr) taken = m_pool.front().get();
    if (taken->band >= 0) {
        writeBack(*taken);
        // The old band must lose its map entry, or row() would return the new band's data for it.
        m_map[size_t(taken->band)] = nullptr;
    }
    m_map[size_t(band)] = taken;
    taken->band = band;
    // Zeroed at full height, so an array without a channel reads as zero and rows past the
    // channel's end hold zeros.
    taken->data.assign(size_t(m_size.width) * kSide, T{});
    if (m_read != nullptr)
        getData(*m_read, bandRect(band), taken->data.data(), unsigned(m_size.width * sizeof(T)));
    taken->dirty = false;
    return taken;
}

template <typename T>
const T* VirtualArray<T>::row(int y) const
{
    // The pointer returned below holds until the buffer is reused for another band, which a later
    // call for a far row may cause. Although const, the call can change the pool and the map, so
    // threads must not share an array without locking.
    if (y < 0 || y >= m_size.height || m_size.width <= 0) return nullptr;
    const int band = y / kSide;
    TileRowBuffer<T>* buffer = m_map[size_t(band)];
    if (buffer == nullptr) buffer = ConnectRow(band);
    return buffer->data.data() + size_t(y % kSide) * size_t(m_size.width);
}

template <typename T>
T* VirtualArray<T>::rowForWrite(int y)
{
    // Loading through row() first guarantees that the map entry read below is not null.
    const T* r = row(y);
    if (r == nullptr) return nullptr;
    TileRowBuffer<T>* buffer = m_map[size_t(y / kSide)];
    // Without a channel to write to, changes live only as long as the band stays in its buffer.
    if (m_write != nullptr) buffer->dirty = true;
    return const_cast<T*>(r);
}

template <typename T>
T VirtualArray<T>::get(int x, int y) const
{
    // Reads outside the array give zero, and set() ignores writes there.
    if (x < 0 || x >= m_size.width) return T{};
    const T* r = row(y);
    return r != nullptr ? r[x] : T{};
}

template <typename T>
void VirtualArray<T>::set(int x, int y, T value)
{
    if (x < 0 || x >= m_size.width) return;
    if (T* r = rowForWrite(y)) r[x] = value;
}

// The member definitions are in this source file, so another element type needs its own
// instantiation here.
template class VirtualArray<float>;

// ---- Box filter --------------------------------------------------------------------------

void Box_Filter(DataChannel& dst, const DataChannel& src, int radius, const tRegion<int>& region,
                ProgressData* progress)
{
    ProgressDataIsolation isolation(progress);
    if (region.isEmpty() || src.type() != -3 || dst.type() != -3) return;
    radius = std::max(radius, 0);
    const int sw = src.width(), sh = src.height();
    if (progress != nullptr) {
        int64_t estimate = 0;
        // One step for filling the column sums of a rectangle and one for each of its rows.
        for (const RectT<int>& r : region) estimate += int64_t(r.height()) + 1;
        progress->setEstimate(estimate);
    }
    // Window extents in 64-bit: a radius near INT_MAX must not wrap.
    const int64_t rad = radius;
    // Capped by the source height, which also keeps the value within int. A row step touches 2 x
    // radius + 2 rows, one more than stated here, and the pool's extra band covers it: with radius
    // 32 and a side of 64, rows 63 to 128 lie in 3 bands, and 3 buffers are made.
    const int rows = int(std::min<int64_t>(2 * rad + 1, int64_t(sh) + 2));
    VirtualArray<float> in(src.size(), rows, &src);
    VirtualArray<float> out(dst.size(), rows, &dst);
    // Running sums in double: the window can hold millions of samples.
    std::vector<double> colsum(size_t(std::max(sw, 0)), 0.0);
    // Number of window positions inside the source: centre 0 with radius 2 gives 0 to 2, so 3.
    // Dividing by this count keeps the mean from falling towards zero at the borders.
    auto countInside = [](int64_t centre, int64_t r, int extent) {
        const int64_t lo = std::max<int64_t>(centre - r, 0), hi = std::min<int64_t>(centre + r, extent - 1);
        return hi >= lo ? hi - lo + 1 : 0;
    };

    for (const RectT<int>& rect0 : region) {
        const RectT<int> rect = rect0 & dst.bounds();
        if (rect.isEmpty()) continue;
        // Only the columns that some window of this rectangle can reach are summed.
        const int c0 = int(std::max<int64_t>(0, rect.left - rad));
        const int c1 = int(std::min<int64_t>(sw, rect.right + rad));
        std::fill(colsum.begin() + c0, colsum.begin() + std::max(c0, c1), 0.0);
        // Rows top - radius - 1 .. top + radius - 1 (the first row step removes the first).
        const int64_t y0 = std::max<int64_t>(0, rect.top - rad - 1);
        const int64_t y1 = std::min<int64_t>(sh, rect.top + rad);
        for (int64_t y = y0; y < y1; ++y) {
            const float* r = in.row(int(y));
            for (int x = c0; x < c1; ++x) colsum[size_t(x)] += r[x];
        }
        if (stopped(progress)) return;
        if (progress != nullptr) progress->done();

        for (int y = rect.top; y < rect.bottom; ++y) {
            // Each column sum moves down by one row, so the cost per pixel does not grow with the
            // radius. With top 10 and radius 2 the sums start with rows 7 to 11; the first step
            // removes row 7 and adds row 12, leaving 8 to 12.
            const int64_t yOut = y - rad - 1, yIn = y + rad;
            if (yOut >= 0 && yOut < sh) {
                const float* r = in.row(int(yOut));
                for (int x = c0; x < c1; ++x) colsum[size_t(x)] -= r[x];
            }
            if (yIn >= 0 && yIn < sh) {
                const float* r = in.row(int(yIn));
                for (int x = c0; x < c1; ++x) colsum[size_t(x)] += r[x];
            }
            const double ny = double(countInside(y, rad, sh));
            // The running sum over columns x - radius .. x + radius (inside the source).
            double s = 0.0;
            {
                // Summed afresh for every row, so rounding in s does not pass from one row to the
                // next.
                const int64_t a = std::max<int64_t>(0, rect.left - rad);
                const int64_t b = std::min<int64_t>(sw - 1, rect.left + rad);
                for (int64_t x = a; x <= b; ++x) s += colsum[size_t(x)];
            }
            float* o = out.rowForWrite(y);
            for (int x = rect.left; x < rect.right; ++x) {
                if (x > rect.left) {
                    const int64_t drop = x - rad - 1, add = x + rad;
                    if (drop >= 0 && drop < sw) s -= colsum[size_t(drop)];
                    if (add >= 0 && add < sw) s += colsum[size_t(add)];
                }
                const double n = double(countInside(x, rad, sw)) * ny;
                // The count is zero where the window misses the source entirely, and the result is
                // then 0.
                o[x] = n > 0 ? float(s / n) : 0.f;
            }
            // On an early return the rows finished so far still reach dst, through the destructor
            // of out.
            if (stopped(progress)) return;
            if (progress != nullptr) progress->done();
        }
    }
}

// ---- Per-pixel operations ------------------------------------------------------------------

namespace {

// Walks the tiles of `rect` clipped to every channel given; f(tileNumber, part).
template <typename F>
void walkTiles(const RectT<int>& rect, std::initializer_list<const DataChannel*> channels, ProgressData* progress,
               bool isolate, F&& f)
{
    // The tile number passed to f is computed from the first channel's grid, so the callers check
    // beforehand that their channels have equal sizes.
    RectT<int> clip = rect;
    for (const DataChannel* c : channels) clip &= c->bounds();
    if (clip.isEmpty()) return;
    // Callers that pass false report straight into the record as it stands, as ClearUnmasked does
    // inside solveFMG's own estimate. Once begun, the isolation is ended on both ways out.
    if (isolate) ProgressIsolation::progressInit(progress, clip);
    const int across = (*channels.begin())->tilesAcross();
    for (int ty = clip.top / kSide; ty <= (clip.bottom - 1) / kSide; ++ty) {
        for (int tx = clip.left / kSide; tx <= (clip.right - 1) / kSide; ++tx) {
            if (progress != nullptr) progress->done();
            // Border tiles are cut to the rectangle: with a side of 64, columns 60 to 129 give
            // parts 60 to 63, 64 to 127 and 128 to 129.
            const RectT<int> part = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & clip;
            f(ty * across + tx, part);
            // Tested after f, so a tile that was begun is always finished.
            if (stopped(progress)) {
                if (isolate) ProgressIsolation::progressDone(progress);
                return;
            }
        }
    }
    if (isolate) ProgressIsolation::progressDone(progress);
}

// Tile n of `ch` where the channels share one tile grid; channels of one size only.
template <typename F>
void forPart(const RectT<int>& part, F&& f)
{
    // The index counts within one tile: with a side of 64, point (70, 65) is at 1 x 64 + 6 = 70.
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) f((y % kSide) * kSide + (x % kSide));
}

bool sameSize(const DataChannel& a, const DataChannel& b) { return a.size() == b.size(); }

}  // namespace

void mul_PP(DataChannel& R, const DataChannel& A, const RectT<int>& rect, ProgressData* progress)
{
    if (R.type() != -3 || A.type() != -3 || !sameSize(R, A)) return;
    walkTiles(rect, {&R, &A}, progress, true, [&](int n, const RectT<int>& part) {
        float v = 0.f;
        if (A.getTileMonotoneValue(n, &v)) {
            // A factor of 1 leaves the tile as it is, and a factor of 0 fills the part without
            // reading R. Other single values take the general path.
            if (v == 1.f) return;
            if (v == 0.f) {
                R.fillRect(part, &v);
                return;
            }
        }
        DataChannel::TileReadWrite r(&R, n);
        DataChannel::TileReadOnly a(&A, n);
        float* rp = r.dataT<float>();
        const float* ap = a.dataT<float>();
        forPart(part, [&](int i) { rp[i] *= ap[i]; });
    });
}

void divZero_PP(DataChannel& R, const DataChannel& A, const DataChannel& D, const DataChannel& B,
                const RectT<int>& rect, ProgressData* progress)
{
    if (R.type() != -3 || A.type() != -3 || D.type() != -3 || B.type() != -3) return;
    if (!sameSize(R, A) || !sameSize(R, D) || !sameSize(R, B)) return;
    constexpr float kMin = 1e-6f;
    walkTiles(rect, {&R, &A, &D, &B}, progress, true, [&](int n, const RectT<int>& part) {
        float v = 0.f;
        // Pixels are written only where A is exactly 0, so a tile with another single value has
        // nothing to do.
        if (A.getTileMonotoneValue(n, &v) && !(v == 0.f)) return;
        DataChannel::TileReadWrite r(&R, n);
        DataChannel::TileReadOnly a(&A, n), d(&D, n), b(&B, n);
        float* rp = r.dataT<float>();
        const float *ap = a.dataT<float>(), *dp = d.dataT<float>(), *bp = b.dataT<float>();
        forPart(part, [&](int i) {
            // R keeps its value where B is below the minimum, which avoids dividing by zero or a
            // tiny weight. With A = 0, D = 3 and B = 0.5, R becomes 6.
            if (ap[i] == 0.f && bp[i] >= kMin) rp[i] = dp[i] / bp[i];
        });
    });
}

void Clamp_PP(DataChannel& R, float lo, float hi, const RectT<int>& rect, ProgressData* progress)
{
    if (R.type() != -3) return;
    walkTiles(rect, {&R}, progress, true, [&](int n, const RectT<int>& part) {
        DataChannel::TileReadWrite r(&R, n);
        float* rp = r.dataT<float>();
        forPart(part, [&](int i) {
            // The lower bound is tested first and so wins if the bounds cross. A NaN fails both
            // tests and stays.
            if (lo >= rp[i])
                rp[i] = lo;
            else if (hi <= rp[i])
                rp[i] = hi;
        });
    });
}

void ClearUnmasked(DataChannel& R, const DataChannel& M, const RectT<int>& rect, ProgressData* progress)
{
    if (R.type() != -3 || M.elementSize() != 1 || !sameSize(R, M)) return;
    walkTiles(rect, {&R, &M}, progress, false, [&](int n, const RectT<int>& part) {
        uint8_t v = 0;
        // Tiles with a single mask value are settled as a whole: a nonzero one keeps its pixels,
        // and a zero one is cleared without opening R's tile for writing here.
        if (M.getTileMonotoneValue(n, &v)) {
            if (v != 0) return;
            R.fillRect(part, nullptr);
            return;
        }
        DataChannel::TileReadWrite r(&R, n);
        DataChannel::TileReadOnly m(&M, n);
        float* rp = r.dataT<float>();
        const uint8_t* mp = m.dataT<uint8_t>();
        forPart(part, [&](int i) {
            if (mp[i] == 0) rp[i] = 0.f;
        });
    });
}

}  // namespace Nemro::DataStorage
