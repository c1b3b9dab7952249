#include "datastorage/pyramid/HalfBilinear.h"

#include "datastorage/foundation/CpuFeatures.h"
#include "datastorage/pyramid/BoxHalving.h"
#include "datastorage/pyramid/HalfBilinearRows.h"
#include "datastorage/pyramid/PathOptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#define NEMRO_HALF_BILINEAR_AVX512 1
#endif

namespace Nemro::DataStorage::HalfBilinear {

namespace {

constexpr int kSide = TileDescriptor::Side;
constexpr int kAhead = kRowsAhead;  // box rows whose source rows are fetched ahead
static_assert(kRowsTileSide == kSide);

// The box means' type: room for the integer sums of the rows (9a + 3b + 3c + d + 8).
template <typename T>
using Box = std::conditional_t<std::is_same_v<T, uint8_t>, uint16_t, std::conditional_t<std::is_same_v<T, uint16_t>, uint32_t, float>>;


// Box means of n source samples (n even) of rows r0 and r1 into out[0 .. n / 2).
template <typename T>
void boxesPlain(const T* r0, const T* r1, int n, Box<T>* out)
{
    for (int i = 0; i < n / 2; ++i) {
        if constexpr (std::is_integral_v<T>) {
            out[i] = Box<T>((uint32_t(r0[2 * i]) + r0[2 * i + 1] + r1[2 * i] + r1[2 * i + 1]) >> 2);
        } else {
            float s = 0.0f;
            s += r0[2 * i];
            s += r0[2 * i + 1];
            s += r1[2 * i];
            s += r1[2 * i + 1];
            out[i] = s / 4.0f;
        }
    }
}

// Destination samples o[0 .. n) from box rows a (row y) and b (row y + 1), n + 1 boxes each.
template <typename T>
void rowPlain(const Box<T>* a, const Box<T>* b, int n, T* o)
{
    for (int i = 0; i < n; ++i) {
        if constexpr (std::is_integral_v<T>) {
            o[i] = T((9 * uint32_t(a[i]) + 3 * uint32_t(a[i + 1]) + 3 * uint32_t(b[i]) + uint32_t(b[i + 1]) + 8) >> 4);
        } else {
            float s = 0.0f + 0.5625f * a[i];
            s = s + 0.1875f * a[i + 1];
            s = s + 0.1875f * b[i];
            s = s + 0.0625f * b[i + 1];
            o[i] = s;
        }
    }
}

}  // namespace

template <typename T>
bool TileReduction<T>::open(const DataChannel& src, const RectT<int>& part)
{
    m_part = RectT<int>();
    if (part.isEmpty() || part.left < 0 || part.top < 0 || part.left / kSide != (part.right - 1) / kSide ||
        part.top / kSide != (part.bottom - 1) / kSide || src.elementSize() != int(sizeof(T)))
        return false;
    const int64_t right2 = 2 * int64_t(part.right), bottom2 = 2 * int64_t(part.bottom);
    const bool clampRight = right2 == src.width(), clampBottom = bottom2 == src.height();
    if ((!clampRight && right2 + 2 > src.width()) || (!clampBottom && bottom2 + 2 > src.height())) return false;
    // Source columns [c0, c1) and rows [2 part.top, r1): at most 3 x 3 tiles.
    const int c0 = 2 * part.left, c1 = clampRight ? int(right2) : int(right2) + 2;
    const int r1 = clampBottom ? int(bottom2) : int(bottom2) + 2;
    const int tx0 = c0 / kSide, tx1 = (c1 - 1) / kSide;
    m_ty0 = (2 * part.top) / kSide;
    const int ty1 = (r1 - 1) / kSide;
    if (m_channel != &src) {
        for (DataChannel::TileReadOnly& r : m_readers) r = DataChannel::TileReadOnly(&src, -1);
        m_channel = &src;
        m_gridCols = 0;
    }
    // A whole-width part also opens the two tiles D and E to the right of its three tile columns,
    // which with C are the source tile columns of the next destination tile: it fetches their rows
    // ahead.
    const int across = tx1 - tx0 + 1, rowsDown = ty1 - m_ty0 + 1;
    const bool fetchNext = across == 3 && part.width() == kSide && pyramidPathOptions().halfFetchAhead &&
                           BoxHalving::fetchesAhead(src);
    const int extra = fetchNext ? std::clamp(src.tilesAcross() - 1 - tx1, 0, 2) : 0;
    const int cols = across + extra;
    // Tiles of the previous part's grid keep their reader; the others take the readers left over.
    int8_t slotAt[3][5];
    std::memset(slotAt, -1, sizeof(slotAt));
    bool used[15] = {};
    for (int j = 0; j < rowsDown; ++j)
        for (int i = 0; i < cols; ++i) {
            const int gx = tx0 + i - m_gridTx0, gy = m_ty0 + j - m_gridTy0;
            slotAt[j][i] = gx >= 0 && gx < m_gridCols && gy >= 0 && gy < m_gridRows ? m_slotAt[gy][gx] : int8_t(-1);
            if (slotAt[j][i] >= 0) used[slotAt[j][i]] = true;
        }
    m_gridCols = 0;  // until every slot below is settled
    bool readable = true;
    for (int j = 0, free = 0; j < rowsDown; ++j) {
        for (int i = 0; i < cols; ++i) {
            if (slotAt[j][i] < 0) {
                while (used[free]) ++free;
                used[free] = true;
                slotAt[j][i] = int8_t(free);
                m_readers[free].switchTo((m_ty0 + j) * src.tilesAcross() + tx0 + i);
            }
            const T* data = m_readers[slotAt[j][i]].dataT<T>();
            if (!data && i < across) readable = false;
            m_tiles[j][i] = data;
        }
        for (int i = cols; i < 5; ++i)
            if (i >= 3) m_tiles[j][i] = nullptr;
    }
    std::memcpy(m_slotAt, slotAt, sizeof(slotAt));
    m_gridTx0 = tx0;
    m_gridTy0 = m_ty0;
    m_gridRows = rowsDown;
    m_gridCols = cols;
    if (!readable) return false;
    // The descriptors of the tiles that the next part opens come in meanwhile.
    if (extra == 2)
        for (int j = 0; j < rowsDown; ++j)
            for (int i = 3; i <= 4; ++i)
                if (tx1 + i < src.tilesAcross()) src.fetchTile((m_ty0 + j) * src.tilesAcross() + tx1 + i);
    // The run of each source row in tile tx0 + i: its columns [lo, hi), even edges.
    m_runs = tx1 - tx0 + 1;
    for (int i = 0; i < m_runs; ++i) {
        m_runLo[i] = std::max(c0, (tx0 + i) * kSide) & (kSide - 1);
        m_runHi[i] = std::min(c1, (tx0 + i + 1) * kSide) - (tx0 + i) * kSide;
    }
    m_part = part;
    m_clampRight = clampRight;
    m_clampBottom = clampBottom;
    return true;
}

template <typename T>
void TileReduction<T>::run(T* out, bool stream) const
{
    if (!out || m_part.isEmpty()) return;
    // The rows from ringTop on take the ring below: all of them but where the whole-tile rows
    // serve, and there the last row of a part whose lower taps repeat the last box row.
    int ringTop = m_part.top;
#if NEMRO_HALF_BILINEAR_AVX512
    const int form = int(pyramidPathOptions().halfRowForm);
    const bool vector = form == BestRows && cpuHasAVX512BW();
    if (m_part.width() == kSide && m_runs == 3 && !m_clampRight) {
        const int wideBottom = m_clampBottom ? m_part.bottom - 1 : m_part.bottom;
        if (vector) {
            // Streamed rows only for a whole tile on 64-byte lines.
            const bool streamed = stream && m_part.height() == kSide && !m_clampBottom &&
                                  (reinterpret_cast<uintptr_t>(out) & 63) == 0;
            if (wideBottom > m_part.top) wideRowsAVX512(m_tiles, m_ty0, m_part.top, wideBottom, out, streamed);
            ringTop = wideBottom;
        } else if (form != PlainRows && cpuHasAVX2()) {
            if (wideBottom > m_part.top) {
                if (pyramidPathOptions().halfUnrolledRows) wideRowsAVX2(m_tiles, m_ty0, m_part.top, wideBottom, out, false);
                else wideRowsAVX2Looped(m_tiles, m_ty0, m_part.top, wideBottom, out, false);
            }
            ringTop = wideBottom;
        }
        if (ringTop == m_part.bottom) return;
    }
    // Other parts without AVX-512 take the AVX2 part rows (the plain rows with halfPartRows off).
    const bool parts2 = !vector && form != PlainRows && pyramidPathOptions().halfPartRows && cpuHasAVX2();
#else
    constexpr bool vector = false;
#endif
    // Box rows y and y + 1 of the part (part.width() + 1 boxes each), with room for the vector
    // rows' masked stores.
    alignas(64) Box<T> ring[2][kSide + 1 + 32];
    const auto boxRow = [&](int r, Box<T>* b) {
        const int sy = 2 * r;
        const T* const* row = m_tiles[sy / kSide - m_ty0];
        const int at = (sy & (kSide - 1)) * kSide;
        for (int i = 0; i < m_runs; ++i) {
            const T* r0 = row[i] + at + m_runLo[i];
            const int n = m_runHi[i] - m_runLo[i];
#if NEMRO_HALF_BILINEAR_AVX512
            if (vector) boxesAVX512(r0, r0 + kSide, n, b);
            else if (parts2) boxesAVX2(r0, r0 + kSide, n, b);
            else
#endif
                boxesPlain(r0, r0 + kSide, n, b);
            b += n / 2;
        }
        if (m_clampRight) b[0] = b[-1];  // the box after the source's last: that box again
    };
    // The source rows kAhead box rows on are fetched while this one is computed (the tiles'
    // rows are short runs the processor's own prefetching follows late).
    const int lastRow = m_clampBottom ? 2 * m_part.bottom - 1 : 2 * m_part.bottom + 1;
    const auto fetch = [&](int r) {
        const int sy = 2 * r;
        if (sy > lastRow) return;
        const T* const* row = m_tiles[sy / kSide - m_ty0];
        const int at = (sy & (kSide - 1)) * kSide;
        for (int i = 0; i < m_runs; ++i) {
            const char* p = reinterpret_cast<const char*>(row[i] + at + m_runLo[i]);
            const char* end = reinterpret_cast<const char*>(row[i] + at + kSide + m_runHi[i]);
            for (; p < end; p += 64) __builtin_prefetch(p);
        }
    };
    const int pw = m_part.width();
    for (int r = ringTop; r < ringTop + kAhead; ++r) fetch(r);
    boxRow(ringTop, ring[0]);
    for (int y = ringTop; y < m_part.bottom; ++y) {
        const Box<T>* a = ring[(y - ringTop) & 1];
        const Box<T>* b = ring[(y - ringTop + 1) & 1];
        fetch(y + kAhead);
        // Below the source's last box row: that row again.
        if (m_clampBottom && y + 1 == m_part.bottom) b = a;
        else boxRow(y + 1, ring[(y - ringTop + 1) & 1]);
        T* o = out + (y & (kSide - 1)) * kSide + (m_part.left & (kSide - 1));
#if NEMRO_HALF_BILINEAR_AVX512
        if (vector) rowAVX512(a, b, pw, o);
        else if (parts2) rowAVX2(a, b, pw, o);
        else
#endif
            rowPlain<T>(a, b, pw, o);
    }
}

template class TileReduction<uint8_t>;
template class TileReduction<uint16_t>;
template class TileReduction<float>;

bool servesSamplesOf(int elementSize)
{
    if (pyramidPathOptions().halfRowForm == PlainRows || elementSize != 1) return true;
#if NEMRO_HALF_BILINEAR_AVX512
    return cpuHasAVX512BW() || cpuHasAVX2();
#else
    return false;
#endif
}

// Calls into float channels of PyramidSizeOptions::halfStreamFrom bytes or more stream their whole
// tiles out: from 16 MiB (16 Mpx x0.5) the streamed stores were about a tenth faster warm, on one
// thread and five, and no slower with the source out of the caches. 8-bit samples (one line a row)
// measured slower streamed, at 16 Mpx (4 MiB a channel) and at 64 Mpx (16 MiB) alike, and keep
// ordinary stores, as do 16-bit ones (no faster at 16 Mpx).
bool streamsInto(const DataChannel& dst)
{
    return dst.elementSize() == 4 && pyramidPathOptions().halfStreamedTiles &&
           int64_t(dst.width()) * dst.height() * dst.elementSize() >=
               PyramidSizeOptions::bytes(pyramidSizeOptions().halfStreamFrom);
}

}  // namespace Nemro::DataStorage::HalfBilinear
