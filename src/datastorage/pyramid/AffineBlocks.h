// The source blocks of a tile (copied, or halved straight from the tiles), the fused x0.5
// interior, the axis tables of axis-aligned maps and the tables the parts of a call share.
//
// An internal header of the affine maps (the AffineTransform, Affine*Frame and AffineBoxes
// files): only they include it. Its helpers are file-local to each of those translation units.
#pragma once

#include "datastorage/pyramid/AffineBicubicKernels.h"

namespace Nemro::DataStorage {

namespace {

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12's AVX-512 headers, as above
#endif
// The first `count` pixels of an interleaved row of three channels as three float rows (the
// conversions float(sample)), sixteen pixels a step: the pixels done.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) int splitThreeAVX512(const T* in, int count, float* o0, float* o1, float* o2)
{
    // Channel c of lane l is sample 3 l + c of the 48: from the first two loads where below 32,
    // then from the third.
    __m512i low[3], high[3];
    for (int c = 0; c < 3; ++c) {
        alignas(64) int32_t a[16], b[16];
        for (int l = 0; l < 16; ++l) {
            const int at = 3 * l + c;
            a[l] = at < 32 ? at : 0;
            b[l] = at < 32 ? l : 16 + at - 32;
        }
        low[c] = _mm512_load_si512(a);
        high[c] = _mm512_load_si512(b);
    }
    float* const outs[3] = {o0, o1, o2};
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const T* const p = in + size_t(3) * size_t(x);
        const __m512 v0 = scaledWindow<T>(p), v1 = scaledWindow<T>(p + 16), v2 = scaledWindow<T>(p + 32);
        for (int c = 0; c < 3; ++c)
            _mm512_storeu_ps(outs[c] + x, _mm512_permutex2var_ps(_mm512_permutex2var_ps(v0, low[c], v1), high[c], v2));
    }
    return x;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// out[x] = alphaWeight<T>(a[x]) (with the box reductions below).
template <typename T>
void alphaWeightRow(const T* a, int count, float* out);

// The float rows of TapPlanes for the first rw samples of rows 0 .. rh - 1 of a block of n
// interleaved channels (`stride` pixels a row) and its alpha block, in `buffer`; the rooms past
// each row's samples are zero. Called where the processor has AVX-512.
template <typename T>
void makeTapPlanes(const T* block, const T* alphaBlock, int n, int stride, int rw, int rh, std::vector<float>& buffer, TapPlanes& planes)
{
    const int pitch = (rw + 32 + 15) & ~15;
    const size_t plane = size_t(pitch) * size_t(rh);
    buffer.resize(plane * size_t(n + 1));
    float* const colour = buffer.data();
    float* const alpha = colour + plane * size_t(n);
    const auto rows = [&]<int NC>() {
        const int nn = NC ? NC : n;
        for (int r = 0; r < rh; ++r) {
            const T* const in = block + size_t(r) * size_t(stride) * size_t(nn);
            const size_t row = size_t(r) * size_t(pitch);
            int x0 = 0;
            if constexpr (NC == 3)
                x0 = splitThreeAVX512(in, rw, colour + row, colour + plane + row, colour + 2 * plane + row);
            for (int c = 0; c < nn; ++c) {
                float* const o = colour + size_t(c) * plane + row;
                for (int x = x0; x < rw; ++x) o[x] = float(in[size_t(x) * size_t(nn) + size_t(c)]);
                std::fill(o + rw, o + pitch, 0.0f);
            }
            float* const o = alpha + row;
            alphaWeightRow(alphaBlock + size_t(r) * size_t(stride), rw, o);
            std::fill(o + rw, o + pitch, 0.0f);
        }
    };
    switch (n) {
    case 1: rows.template operator()<1>(); break;
    case 3: rows.template operator()<3>(); break;
    case 4: rows.template operator()<4>(); break;
    default: rows.template operator()<0>(); break;
    }
    planes.colour = colour;
    planes.alpha = alpha;
    planes.plane = plane;
    planes.pitch = pitch;
}

// The 2 x 2 box means of block E of `src` read straight from its tiles into `out` (rows of
// E.width() / 2 samples): the sums and the truncating means of the whole-box path of the
// bilinear doBoxed, without copying the block first. E's edges must lie on even coordinates
// inside the channel; false (with `out` partly written) when a tile cannot be read.
template <typename T>
bool halvedBlock(const DataChannel& src, const RectT<int>& E, T* out)
{
    if (E.isEmpty() || ((E.left | E.top | E.right | E.bottom) & 1) != 0 || E.left < 0 || E.top < 0 ||
        E.right > src.width() || E.bottom > src.height())
        return false;
    const size_t rw = size_t(E.width() / 2);
    DataChannel::TileReadOnly reader(&src, -1);
    for (int ty = E.top / kSide; ty <= (E.bottom - 1) / kSide; ++ty)
        for (int tx = E.left / kSide; tx <= (E.right - 1) / kSide; ++tx) {
            const RectT<int> q = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & E;
            reader.switchTo(ty * src.tilesAcross() + tx);
            const T* in = reader.dataT<T>();
            if (!in) return false;
            T* o = out + size_t((q.top - E.top) / 2) * rw + size_t((q.left - E.left) / 2);
            for (int y = q.top; y < q.bottom; y += 2, o += rw) {
                const T* r0 = in + tileOffset(q.left, y);
                BoxHalving::halveRows(r0, r0 + kSide, o, q.width() / 2, 0);
            }
        }
    return true;
}

// Block E of `src` (inside the channel) into `out`, rows of E.width() samples: getData's copy,
// each tile part's rows by 64-byte moves and one masked move for the rest of the row, without the
// per-row length tests and calls of the general copy (a block of a 1 Mpx x2 map is a few dozen
// rows of two parts each, 32 samples and 1 or 2: those rows were a tenth of the call in a profile).
__attribute__((target("avx512f,avx512bw"))) void maskedBlockAVX512(const DataChannel& src, const RectT<int>& E, unsigned char* out)
{
    const int es = src.elementSize();
    const size_t rowBytes = size_t(E.width()) * size_t(es), tileRow = size_t(kSide) * size_t(es);
    DataChannel::TileReadOnly reader(&src, -1);
    for (int ty = E.top / kSide; ty <= (E.bottom - 1) / kSide; ++ty)
        for (int tx = E.left / kSide; tx <= (E.right - 1) / kSide; ++tx) {
            const RectT<int> q = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & E;
            reader.switchTo(ty * src.tilesAcross() + tx);
            const unsigned char* in = reader.dataT<unsigned char>() + size_t(tileOffset(q.left, q.top)) * size_t(es);
            unsigned char* o = out + size_t(q.top - E.top) * rowBytes + size_t(q.left - E.left) * size_t(es);
            const size_t bytes = size_t(q.width()) * size_t(es), whole = bytes & ~size_t(63), rest = bytes - whole;
            const __mmask64 k = rest ? (__mmask64(1) << rest) - 1 : 0;
            for (int y = q.top; y < q.bottom; ++y, in += tileRow, o += rowBytes) {
                for (size_t c = 0; c < whole; c += 64) _mm512_storeu_si512(o + c, _mm512_loadu_si512(in + c));
                if (rest) _mm512_mask_storeu_epi8(o + whole, k, _mm512_maskz_loadu_epi8(k, in + whole));
            }
        }
}

// Block E of `src` (inside the channel) into `out` (rows of E.width() samples), as getData copies it.
[[maybe_unused]] void readBlock(const DataChannel& src, const RectT<int>& E, void* out)
{
    if (E.isEmpty()) return;
    if (cpuHasAVX512BW() && pyramidPathOptions().maskedBlocks && inside(E, src.width(), src.height()))
        maskedBlockAVX512(src, E, static_cast<unsigned char*>(out));
    else
        getData(src, E, out, unsigned(E.width() * src.elementSize()));
}

// The columns of the stepped rows of opaque plane tiles under an axis-aligned map, kept for the
// tiles below in the same tile column: they depend on the tile part's columns, its block's left
// edge and width and the call's map alone (its rows' term is a zero). `left`, `right`, `origin`
// and `reduced` are the key.
struct SteppedColumns {
    int left = INT_MIN, right = 0, origin = 0, reduced = 0;
    int iu[kSide] = {}, i1[kSide] = {};
    float fu[kSide] = {}, gu[kSide] = {};
    bool scaled = false;  // `rows` holds the sixteen-pixel rows' tables
    ScaledRows rows;

    bool matches(const RectT<int>& P, int o, int r) const { return left == P.left && right == P.right && origin == o && reduced == r; }
};
// The destination tiles (of one channel) a part of the fused rows takes on the pool: about 16,
// and about a sixteenth of a call of fewer than 256 tiles (at least 4), so that a small call
// still has a part for every thread (64 tiles in parts of 16 kept three of seven threads idle).
constexpr int kHalfRowsTilesPerPart = 16;
constexpr int kHalfRowsFewestPartTiles = 4;
inline int64_t halfRowsPartTiles(const RectT<int>& R)
{
    return std::clamp<int64_t>(TileSpan(R).count(R) / 16, kHalfRowsFewestPartTiles, kHalfRowsTilesPerPart);
}

// The destination pixels that the bilinear map x -> 2x (m = scaling(2, 2) without translation,
// boxes of 2 x 2) sends to the fused rows of HalfBilinear: those whose four taps are whole boxes
// inside the source (2x + 4 <= W, 2y + 4 <= H). Every such pixel is interior, its cell is box
// (x, y) and its fractions are 1/4 in any block, so the general paths give it the bits of those
// rows. Empty for any other map, for samples the fused rows do not serve on this processor, and
// when the faster paths are off.
// `edges` (PyramidPathOptions::halfEdgeRows, where the fill is finite) adds the last column of an
// even source width, x = W / 2 - 1, and the last row of an even height: their right (lower) taps
// are the box after the source's last, which the general paths clamp to that last whole box, with
// the fractions 1/4 and the point's coverage 1 (its footprint ends at the source's edge), so they
// give the sum of the same four products in the same order with the box repeated and the fill's
// share a zero; the fused rows repeat the box (HalfBilinear::TileReduction).
[[maybe_unused]] RectT<int> halfRowsInterior(const DAffine& m, const Scale& scale, int W, int H, int elementSize,
                                             bool edges)
{
    if (!separableMapsAllowed() || !pyramidPathOptions().halfRows ||
        !HalfBilinear::servesSamplesOf(elementSize) || m.m11 != 2.0 || m.m22 != 2.0 ||
        m.m12 != 0.0 || m.m21 != 0.0 || m.m31 != 0.0 || m.m32 != 0.0 || !scale.boxed || scale.bx != 2 || scale.by != 2)
        return RectT<int>();
    RectT<int> r(0, 0, std::max(0, (W - 2) / 2), std::max(0, (H - 2) / 2));
    if (edges && W >= 2 && H >= 2) {
        if (W % 2 == 0) r.right = W / 2;
        if (H % 2 == 0) r.bottom = H / 2;
    }
    return r.isEmpty() ? RectT<int>() : r;
}

// Whether source block E (the footprint of a destination tile whose fused part is `inner`) holds
// one value, and which (into *v). The samples the fused rows of `inner` read are looked at first:
// they are read next anyway, while E's first tiles reach into the tile row above and the tile
// column to the left, which nothing else reads then. A difference among them settles it;
// otherwise the whole of E is looked at, as before.
template <typename T>
bool halfBlockIsMonotone(const DataChannel& src, const RectT<int>& E, const RectT<int>& inner, T* v)
{
    const RectT<int> core = RectT<int>(2 * inner.left, 2 * inner.top, 2 * inner.right + 2, 2 * inner.bottom + 2) & E;
    if (pyramidPathOptions().coreFirstChecks && !core.isEmpty() && !src.isMonotone(core, v)) return false;
    return src.isMonotone(E, v);
}

// The parts of tile part P outside its fused part `inner` (a rectangle sharing P's top left
// corner): the columns right of it, then the rows below it. Returns how many are not empty.
[[maybe_unused]] int remainderParts(const RectT<int>& P, const RectT<int>& inner, RectT<int> (&parts)[2])
{
    int count = 0;
    const RectT<int> right(inner.right, P.top, P.right, P.bottom), below(P.left, inner.bottom, inner.right, P.bottom);
    if (!right.isEmpty()) parts[count++] = right;
    if (!below.isEmpty()) parts[count++] = below;
    return count;
}

// mapColumn (or mapRow) of destination columns (rows) first .. first + n - 1, four at a time with
// AVX2: the source coordinate (a t + bc) + c of t = first + k + 0.5 (a t + bc is bc + a t, as
// mapRow adds them), its range test, the block coordinate ((s - 0.5) - origin) / div to float and
// its floorSplit, each the same operation per lane as the scalar forms (a division by one left out:
// it gives the dividend, bit for bit). Writes s, i, f and ok of
// every entry below n rounded up to four (n <= kSide).
__attribute__((target("avx2"))) void mapAxisAVX2(double a, double bc, double c, double lo, double hi, double origin,
                                                 double div, int reduced, int first, int n, double* s, int* i, float* f,
                                                 bool* ok)
{
    const __m256d A = _mm256_set1_pd(a), BC = _mm256_set1_pd(bc), C = _mm256_set1_pd(c), LO = _mm256_set1_pd(lo),
                  HI = _mm256_set1_pd(hi), half = _mm256_set1_pd(0.5), O = _mm256_set1_pd(origin), D = _mm256_set1_pd(div);
    const bool unit = div == 1.0;  // dividing by one gives the dividend
    const __m128 limit = _mm_set1_ps(2147483000.0f), negLimit = _mm_set1_ps(-2147483000.0f);
    const __m128i lowest = _mm_set1_epi32(-1), highest = _mm_set1_epi32(reduced);
    for (int k = 0; k < n; k += 4) {
        const __m256d t = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(first + k), _mm_setr_epi32(0, 1, 2, 3))), half);
        const __m256d sv = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(A, t), BC), C);
        const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(sv, LO, _CMP_GE_OQ), _mm256_cmp_pd(sv, HI, _CMP_LE_OQ));
        const __m256d t0 = _mm256_sub_pd(_mm256_sub_pd(sv, half), O);
        const __m128 u = _mm256_cvtpd_ps(unit ? t0 : _mm256_div_pd(t0, D));
        const __m128 finite = _mm_and_ps(_mm_cmpgt_ps(u, negLimit), _mm_cmplt_ps(u, limit));
        __m128i iv = _mm_cvttps_epi32(u);
        __m128 fv = _mm_sub_ps(u, _mm_cvtepi32_ps(iv));
        const __m128 negative = _mm_cmplt_ps(fv, _mm_setzero_ps());
        fv = _mm_blendv_ps(fv, _mm_add_ps(fv, _mm_set1_ps(1.0f)), negative);
        iv = _mm_add_epi32(iv, _mm_castps_si128(negative));  // -1 where negative
        iv = _mm_castps_si128(_mm_blendv_ps(_mm_castsi128_ps(_mm_set1_epi32(INT_MIN / 2)), _mm_castsi128_ps(iv), finite));
        fv = _mm_and_ps(fv, finite);
        // In the block: -1 <= i <= reduced.
        const __m128i outside = _mm_or_si128(_mm_cmplt_epi32(iv, lowest), _mm_cmpgt_epi32(iv, highest));
        _mm256_storeu_pd(s + k, sv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(i + k), iv);
        _mm_storeu_ps(f + k, fv);
        const unsigned flags = unsigned(_mm256_movemask_pd(inRange)) & ~unsigned(_mm_movemask_ps(_mm_castsi128_ps(outside)));
        for (int j = 0; j < 4; ++j) ok[k + j] = (flags >> j) & 1;
    }
}

// The column (axis 0) or row (axis 1) table of tile part P of an axis-aligned map.

template <Kernel K, int Axis>
void mapAxis(const DAffine& m, const Scale& scale, int extent, int origin, int reduced, const RectT<int>& P, AxisTable& t)
{
    const int first = Axis == 0 ? P.left : P.top, n = Axis == 0 ? P.width() : P.height();
    if (K == KBilinear && cpuHasAVX2() && n <= kSide) {
        const double other = (Axis == 0 ? P.top : P.left) + 0.5;
        if (Axis == 0)
            mapAxisAVX2(m.m11, m.m21 * other, m.m31, -scale.bx, double(extent) + scale.bx, origin, scale.divX, reduced, first, n,
                        t.s, t.i, t.f, t.ok);
        else
            mapAxisAVX2(m.m22, m.m12 * other, m.m32, -scale.by, double(extent) + scale.by, origin, scale.divY, reduced, first, n,
                        t.s, t.i, t.f, t.ok);
        return;
    }
    for (int k = 0; k < n; ++k) {
        SourceCell c;
        if (Axis == 0) {
            t.ok[k] = mapColumn<K>(m, scale, extent, origin, reduced, first + k, P.top, c);
            t.s[k] = c.sx, t.i[k] = c.iu, t.f[k] = c.fu;
        } else {
            t.ok[k] = mapRow<K>(m, scale, extent, origin, reduced, P.left, first + k, c);
            t.s[k] = c.sy, t.i[k] = c.iv, t.f[k] = c.fv;
        }
    }
}

// The column tables of one tile column of an axis-aligned map: they depend on the tile part's
// columns and its block's left edge and width alone (the row term of mapColumn is a zero for any
// row), so the tiles below reuse them. `left`, `right`, `origin` and `reduced` are the key.
struct ColumnTables {
    int left = INT_MIN, right = 0, origin = 0, reduced = 0;
    AxisTable cols = {};
    bool inner[kSide] = {};  // every tap inside the block without clamping
    int i0[kSide] = {}, i1[kSide] = {};
    float f[kSide] = {}, g[kSide] = {};
    float w[kSide][4] = {};  // bicubic weights
    int edges[kSide] = {};   // the columns that map inside but are not inner
    int edgeCount = 0;
    bool allInner = false;   // kSide columns, all inner
    bool scaled = false;     // `rows` holds the sixteen-pixel rows' tables
    ScaledRows rows;

    bool matches(const RectT<int>& P, int o, int r) const { return left == P.left && right == P.right && origin == o && reduced == r; }

    template <Kernel K>
    void set(const DAffine& m, const Scale& scale, int W, int o, int r, const RectT<int>& P)
    {
        left = P.left, right = P.right, origin = o, reduced = r;
        mapAxis<K, 0>(m, scale, W, o, r, P, cols);
        const int lo = K == KBilinear ? 0 : 1, hiGap = K == KBilinear ? 1 : 2, n = P.width();
        edgeCount = 0;
        bool all = n == kSide;
        for (int i = 0; i < n; ++i) {
            inner[i] = cols.ok[i] & (cols.i[i] >= lo) & (cols.i[i] < r - hiGap);
            all &= inner[i];
            if (K == KBicubic) cubicWeights(cols.f[i], w[i]);
            i0[i] = cols.i[i];
            i1[i] = cols.i[i] + 1;
            f[i] = cols.f[i];
            g[i] = 1 - cols.f[i];
            if (cols.ok[i] && !inner[i]) edges[edgeCount++] = i;
        }
        allInner = all;
        scaled = K == KBilinear && ScaledRows::available() && rows.setColumns(i0, i1, f, g, inner, n);
    }
};

// The row tables of one tile row of an axis-aligned map (the column term of mapRow is a zero for
// any column); `top`, `bottom`, `origin` and `reduced` are the key.
struct RowTables {
    int top = INT_MIN, bottom = 0, origin = 0, reduced = 0;
    AxisTable rows = {};
    bool allInner = false;  // kSide rows, all inside the block with both taps

    bool matches(const RectT<int>& P, int o, int r) const { return top == P.top && bottom == P.bottom && origin == o && reduced == r; }

    template <Kernel K>
    void set(const DAffine& m, const Scale& scale, int H, int o, int r, const RectT<int>& P)
    {
        top = P.top, bottom = P.bottom, origin = o, reduced = r;
        mapAxis<K, 1>(m, scale, H, o, r, P, rows);
        bool all = P.height() == kSide;
        for (int i = 0; i < P.height(); ++i) all &= rows.ok[i] & (rows.i[i] >= 0) & (rows.i[i] < r - 1);
        allInner = all;
    }

    template <Kernel K>
    const RowTables& get(const DAffine& m, const Scale& scale, int H, int o, int r, const RectT<int>& P)
    {
        if (!matches(P, o, r)) set<K>(m, scale, H, o, r, P);
        return *this;
    }
};

// The column tables of every tile column and the row tables of every tile row of one channel
// call, made by the first part that needs each and then read by the others: the parts' own
// tables (one set per part buffer, a tile row's at a time) made the same tables up to once per
// thread and a tile row's again for every part, about 4 % of the threads' time in a 1 Mpx x2
// call on five threads. Kept on a shelf for later calls like the parts' buffers.
struct SharedAxisTables {
    std::vector<ColumnTables> columns;
    std::vector<RowTables> rows;
    // Per table, columns first: 0 not made, 1 being made, 2 made (what the table holds is read
    // only after an acquire of 2).
    std::unique_ptr<std::atomic<uint8_t>[]> states;
    size_t stateCount = 0;

    void start(int across, int down)
    {
        if (columns.size() < size_t(across)) columns.resize(size_t(across));
        if (rows.size() < size_t(down)) rows.resize(size_t(down));
        const size_t n = size_t(across) + size_t(down);
        if (stateCount < n) {
            states.reset(new std::atomic<uint8_t>[n]);
            stateCount = n;
        }
        for (size_t k = 0; k < n; ++k) states[k].store(0, std::memory_order_relaxed);
    }
    // The states, which `start` clears, drop what the tables hold from the call.
    size_t forget()
    {
        if (!pyramidPathOptions().tablesDroppedInParts) {
            for (ColumnTables& c : columns) c.left = INT_MIN;
            for (RowTables& r : rows) r.top = INT_MIN;
        }
        return heldBytes(columns) + heldBytes(rows) + stateCount;
    }
};

// The shared table t (state `state`) when it is made for the key `matches` checks: made here
// when no part has begun it; null when another part is making it or it was made for another key
// (the caller then makes its own).
template <typename Table, typename Make, typename Matches>
const Table* sharedTable(Table& t, std::atomic<uint8_t>& state, const Make& make, const Matches& matches)
{
    uint8_t s = state.load(std::memory_order_acquire);
    if (s == 0 && state.compare_exchange_strong(s, 1, std::memory_order_acquire)) {
        make(t);
        state.store(2, std::memory_order_release);
        return &t;
    }
    return s == 2 && matches(t) ? &t : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Channel frame

// The row forms of the box reductions. Each row's alpha weights (alpha / full, the division of
// alphaWeight) and weighted samples (sample times weight) are computed for the whole row first,
// eight at a time where the processor has AVX2 (the same IEEE divisions and products), then
// added into their boxes left to right, so that every box sum takes its terms in the order of the
// sample-by-sample loops.

template <typename T>
__attribute__((target("avx2"), always_inline)) inline __m256 floatsEight(const T* p)
{
    if constexpr (std::is_same_v<T, float>) return _mm256_loadu_ps(p);
    else if constexpr (sizeof(T) == 1)
        return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    else return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

template <typename T>
__attribute__((target("avx2"))) int alphaWeightsAVX2(const T* a, int count, float* out)
{
    const __m256 full = _mm256_set1_ps(float(fullValue<T>()));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256 v = floatsEight(a + x);
        _mm256_storeu_ps(out + x, std::is_same_v<T, float> ? v : _mm256_div_ps(v, full));
    }
    return x;
}

template <typename T>
__attribute__((target("avx2"))) int weightedSamplesAVX2(const T* s, const float* weights, int count, float* out)
{
    int x = 0;
    for (; x + 8 <= count; x += 8)
        _mm256_storeu_ps(out + x, _mm256_mul_ps(floatsEight(s + x), _mm256_loadu_ps(weights + x)));
    return x;
}

// out[x] = alphaWeight<T>(a[x]).
template <typename T>
void alphaWeightRow(const T* a, int count, float* out)
{
    int x = cpuHasAVX2() ? alphaWeightsAVX2(a, count, out) : 0;
    for (; x < count; ++x) out[x] = alphaWeight<T>(a[x]);
}

}  // namespace

}  // namespace Nemro::DataStorage
