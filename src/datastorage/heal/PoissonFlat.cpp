#include "datastorage/heal/PoissonFlat.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "datastorage/foundation/CpuFeatures.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/heal/PathOptions.h"
#include "datastorage/pixels/Channels.h"

namespace Nemro::DataStorage::PoissonFlat {

Grid::Grid(const SizeT<int>& size)
    : w(std::max(size.width, 0)), h(std::max(size.height, 0)), bands((h + 7) / 8), band(std::ptrdiff_t(w + 9) * 8)
{
}

const SweepKernels& sweepKernels()
{
#if defined(__x86_64__) || defined(__i386__)
    if (healPathOptions().avx2Sweep && cpuHasAVX2()) return AVX2::kernels;
#endif
    return Portable::kernels;
}

namespace PoissonFlatLocal {

constexpr int kSide = TileDescriptor::Side;
constexpr float kW3[3] = {1.f, 2.f, 1.f};

int64_t tileCount(const Grid& g) { return int64_t((g.w + kSide - 1) / kSide) * int64_t((g.h + kSide - 1) / kSide); }

// The progress steps of a tiled pass that coarsens `fine` into `coarse`: per coarse tile, the
// fine tiles below it that hold a coarsening centre.
int64_t coarseningSteps(const Grid& coarse, const Grid& fine)
{
    const int fineAcross = (fine.w + kSide - 1) / kSide, fineDown = (fine.h + kSide - 1) / kSide;
    auto part = [](int extent, int t) { return std::min(kSide, extent - t * kSide); };
    int64_t total = 0;
    for (int cty = 0; cty < (coarse.h + kSide - 1) / kSide; ++cty)
        for (int ctx = 0; ctx < (coarse.w + kSide - 1) / kSide; ++ctx)
            for (int ty = 2 * cty; ty < std::min(2 * cty + 2, fineDown); ++ty)
                for (int tx = 2 * ctx; tx < std::min(2 * ctx + 2, fineAcross); ++tx)
                    if (part(fine.w, tx) >= 2 && part(fine.h, ty) >= 2) ++total;
    return total;
}

struct Level {
    Grid g;
    std::vector<float> X, F;
    std::vector<uint8_t> M;
    int64_t tiles = 0;       // the steps of a tiled pass over the level
    int64_t coarsening = 0;  // the steps of a tiled pass coarsening the level above into this one
};

// The arrays of one solve; a thread keeps the last one it used (when it is not large), so that a
// series of small solves allocates nothing.
struct Workspace {
    std::vector<Level> levels;
    std::vector<float> residual, guide, coarseGuide;

    size_t bytes() const
    {
        size_t n = (residual.capacity() + guide.capacity() + coarseGuide.capacity()) * sizeof(float);
        for (const Level& l : levels) n += (l.X.capacity() + l.F.capacity()) * sizeof(float) + l.M.capacity();
        return n;
    }
};

constexpr size_t kKeptWorkspaceBytes = size_t(24) << 20;

std::unique_ptr<Workspace>& keptWorkspace()
{
    thread_local std::unique_ptr<Workspace> kept;
    return kept;
}

// Takes the thread's kept workspace (or a new one) and gives it back at the end.
class WorkspaceLease {
public:
    WorkspaceLease() : m_ws(std::move(keptWorkspace()))
    {
        if (!m_ws) m_ws = std::make_unique<Workspace>();
    }
    ~WorkspaceLease()
    {
        if (m_ws->bytes() <= kKeptWorkspaceBytes) keptWorkspace() = std::move(m_ws);
    }
    WorkspaceLease(const WorkspaceLease&) = delete;
    WorkspaceLease& operator=(const WorkspaceLease&) = delete;
    Workspace& operator*() { return *m_ws; }

private:
    std::unique_ptr<Workspace> m_ws;
};

// Channel rows into a grid array and back, eight rows at a time.
template <typename T>
void loadGrid(const Grid& g, const DataChannel& ch, T* out, T outside)
{
    std::vector<T> rows(size_t(g.w) * 8);
    for (int b = 0; b < g.bands; ++b) {
        const int y0 = 8 * b, y1 = std::min(g.h, y0 + 8);
        std::fill(rows.begin(), rows.end(), outside);
        getData(ch, RectT<int>(0, y0, g.w, y1), rows.data(), unsigned(size_t(g.w) * sizeof(T)));
        for (int y = y0; y < y1; ++y) {
            T* o = out + g.at(0, y);
            const T* r = rows.data() + size_t(y - y0) * size_t(g.w);
            for (int x = 0; x < g.w; ++x) o[8 * x] = r[x];
        }
    }
}

void storeGrid(const Grid& g, const float* in, DataChannel& ch)
{
    std::vector<float> rows(size_t(g.w) * 8);
    for (int b = 0; b < g.bands; ++b) {
        const int y0 = 8 * b, y1 = std::min(g.h, y0 + 8);
        for (int y = y0; y < y1; ++y) {
            const float* p = in + g.at(0, y);
            float* r = rows.data() + size_t(y - y0) * size_t(g.w);
            for (int x = 0; x < g.w; ++x) r[x] = p[8 * x];
        }
        setData(ch, RectT<int>(0, y0, g.w, y1), rows.data(), unsigned(size_t(g.w) * sizeof(float)));
    }
}

// PoissonCalcFreePart (G null) and PoissonCalcFreePartBack.
void freePart(Level& L, const float* G)
{
    const Grid& g = L.g;
    const float* X = L.X.data();
    const uint8_t* M = L.M.data();
    float* F = L.F.data();
    for (int y = 0; y < g.h; ++y) {
        const std::ptrdiff_t row = g.at(0, y);
        const std::ptrdiff_t up = y > 0 ? g.at(0, y - 1) - row : 0, down = y < g.h - 1 ? g.at(0, y + 1) - row : 0;
        for (int x = 0; x < g.w; ++x) {
            const std::ptrdiff_t i = row + 8 * std::ptrdiff_t(x);
            if (M[i] != 0) {
                F[i] = 0.f;
                continue;
            }
            const std::ptrdiff_t offs[4] = {up, -8, 8, down};
            const bool present[4] = {y > 0, x > 0, x < g.w - 1, y < g.h - 1};
            float sum = 0.f;
            // A neighbour left out adds -0, which leaves the sum as it was.
            for (int k = 0; k < 4; ++k) {
                const std::ptrdiff_t n = i + offs[k];
                float d = X[i] - X[n];
                if (G != nullptr) {
                    const float e = G[i] - G[n];
                    if (!(std::abs(e) < std::abs(d))) d = e;
                }
                sum += present[k] && M[n] == 0 ? d : -0.f;
            }
            F[i] = sum;
        }
    }
}

// The rows 2Y - 1 + 1 + dy (dy = -1, 0, 1) of the fine grid around coarse row Y: their first
// elements, -1 for a row below the fine level.
struct FineRows {
    std::ptrdiff_t r[3];
    FineRows(const Grid& fine, int Y)
    {
        for (int dy = -1; dy <= 1; ++dy) {
            const int y = 2 * Y + 1 + dy;
            r[dy + 1] = y < fine.h ? fine.at(0, y) : -1;
        }
    }
};

// PoissonShrinkResidual: coarse F from the fine residual R.
void shrinkResidual(Level& C, const Grid& fine, const float* R)
{
    const int fw = fine.w, fh = fine.h;
    for (int Y = 0; Y < C.g.h; ++Y) {
        const FineRows rows(fine, Y);
        const std::ptrdiff_t out = C.g.at(0, Y);
        for (int X = 0; X < C.g.w; ++X) {
            const std::ptrdiff_t ci = out + 8 * std::ptrdiff_t(X);
            if (C.M[ci] != 0) {
                C.F[ci] = 0.f;
                continue;
            }
            const std::ptrdiff_t x1 = 8 * std::ptrdiff_t(2 * X + 1);
            if (2 * X + 2 < fw && 2 * Y + 2 < fh) {
                const float* a = R + rows.r[0] + x1;
                const float* c = R + rows.r[1] + x1;
                const float* b = R + rows.r[2] + x1;
                C.F[ci] = (4.f * c[0] + 2.f * (a[0] + c[-8] + c[8] + b[0]) + a[-8] + a[8] + b[-8] + b[8]) * 0.0625f;
                continue;
            }
            float sum = 0.f, weight = 0.f;
            for (int dy = -1; dy <= 1; ++dy) {
                if (2 * Y + 1 + dy >= fh) continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    if (2 * X + 1 + dx >= fw) continue;
                    const float wgt = kW3[dx + 1] * kW3[dy + 1];
                    sum += wgt * R[rows.r[dy + 1] + x1 + 8 * dx];
                    weight += wgt;
                }
            }
            C.F[ci] = sum / weight;
        }
    }
}

// MaskRestriction.
void restrictMask(Level& C, const Level& fine)
{
    const int fw = fine.g.w, fh = fine.g.h;
    for (int Y = 0; Y < C.g.h; ++Y) {
        const FineRows rows(fine.g, Y);
        const std::ptrdiff_t out = C.g.at(0, Y);
        for (int X = 0; X < C.g.w; ++X) {
            uint8_t any = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                if (2 * Y + 1 + dy >= fh) continue;
                for (int dx = -1; dx <= 1; ++dx)
                    if (2 * X + 1 + dx < fw) any |= fine.M[rows.r[dy + 1] + 8 * std::ptrdiff_t(2 * X + 1 + dx)];
            }
            C.M[out + 8 * std::ptrdiff_t(X)] = any != 0 ? 1 : 0;
        }
    }
}

// PoissonValuesRestriction: coarse values `out` (of grid cg) from the fine values `in` under the
// fine mask.
void restrictValues(const Grid& cg, float* out, const Level& fine, const float* in)
{
    const int fw = fine.g.w, fh = fine.g.h;
    for (int Y = 0; Y < cg.h; ++Y) {
        const FineRows rows(fine.g, Y);
        const std::ptrdiff_t o = cg.at(0, Y);
        for (int X = 0; X < cg.w; ++X) {
            // The sums and weights of the solved (0) and the fixed (1) samples.
            float sum0 = 0.f, sum1 = 0.f, weight0 = 0.f, weight1 = 0.f;
            for (int dy = -1; dy <= 1; ++dy) {
                if (2 * Y + 1 + dy >= fh) continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    if (2 * X + 1 + dx >= fw) continue;
                    const std::ptrdiff_t i = rows.r[dy + 1] + 8 * std::ptrdiff_t(2 * X + 1 + dx);
                    const float wgt = kW3[dx + 1] * kW3[dy + 1];
                    // -0 added to the other sums leaves them as they were.
                    const bool fixed = fine.M[i] != 0;
                    const float v = wgt * in[i];
                    sum1 += fixed ? v : -0.f;
                    weight1 += fixed ? wgt : -0.f;
                    sum0 += fixed ? -0.f : v;
                    weight0 += fixed ? -0.f : wgt;
                }
            }
            out[o + 8 * std::ptrdiff_t(X)] = weight1 != 0.f ? sum1 / weight1 : sum0 / weight0;
        }
    }
}

// One fine row of PoissonExpandError: the coarse rows r[0 .. Rows - 1] in the order of the sum.
// Fixed points take X + 0 nowhere: they keep their value.
template <int Rows>
void expandRow(float* X, const uint8_t* M, std::ptrdiff_t row, int w, const float* E, const std::ptrdiff_t* r,
               int cw)
{
    constexpr float kOne = Rows == 2 ? 0.5f : 1.f, kTwo = Rows == 2 ? 0.25f : 0.5f;
    auto put = [&](int x, float v) {
        float* p = X + row + 8 * std::ptrdiff_t(x);
        const float sum = *p + v;
        *p = M[row + 8 * std::ptrdiff_t(x)] != 0 ? *p : sum;
    };
    // An odd column reads coarse column x div 2, an even one x / 2 and the one left of it.
    auto odd = [&](int x) {
        const float* e = E + 8 * std::ptrdiff_t(x >> 1);
        float sum = 0.f + e[r[0]];
        if constexpr (Rows == 2) sum += e[r[1]];
        return Rows == 2 ? sum * kOne : sum;
    };
    auto even = [&](int x) {
        const float* e = E + 8 * std::ptrdiff_t(x >> 1);
        float sum = (0.f + e[r[0]]) + e[r[0] - 8];
        if constexpr (Rows == 2) sum = (sum + e[r[1]]) + e[r[1] - 8];
        return sum * kTwo;
    };
    // The columns at the coarse level's edges (x = 0, and x = 2 cw on an odd width): one node.
    auto edge = [&](int x) {
        const int Xc = x >> 1;
        const float* e = E + 8 * std::ptrdiff_t(Xc < cw ? Xc : Xc - 1);
        float sum = 0.f + e[r[0]];
        if constexpr (Rows == 2) sum += e[r[1]];
        return Rows == 2 ? sum * kOne : sum;
    };
    int x = 0;
    if (w > 0) put(0, cw > 0 ? edge(0) : 0.f);
    for (x = 1; x + 1 < w && ((x + 1) >> 1) < cw; x += 2) {
        put(x, odd(x));
        put(x + 1, even(x + 1));
    }
    for (; x < w; ++x) put(x, (x & 1) ? odd(x) : ((x >> 1) >= 1 && (x >> 1) < cw ? even(x) : edge(x)));
}

// PoissonExpandError: adds to the solved fine values the bilinear interpolation of the coarse ones.
void expandError(Level& L, const Level& C)
{
    const int cw = C.g.w, ch = C.g.h;
    for (int y = 0; y < L.g.h; ++y) {
        const int Y = y >> 1;
        std::ptrdiff_t ys[2];
        int ny = 0;
        if (y & 1) {
            ys[ny++] = C.g.at(0, Y);
        } else {
            if (Y < ch) ys[ny++] = C.g.at(0, Y);
            if (Y - 1 >= 0) ys[ny++] = C.g.at(0, Y - 1);
        }
        const std::ptrdiff_t row = L.g.at(0, y);
        if (ny == 2)
            expandRow<2>(L.X.data(), L.M.data(), row, L.g.w, C.X.data(), ys, cw);
        else if (ny == 1)
            expandRow<1>(L.X.data(), L.M.data(), row, L.g.w, C.X.data(), ys, cw);
    }
}

// ClearUnmasked over the whole level.
void clearSolved(Level& L)
{
    for (int y = 0; y < L.g.h; ++y) {
        const std::ptrdiff_t row = L.g.at(0, y);
        for (int x = 0; x < L.g.w; ++x)
            if (L.M[row + 8 * std::ptrdiff_t(x)] == 0) L.X[row + 8 * std::ptrdiff_t(x)] = 0.f;
    }
}

class Solver {
public:
    Solver(Workspace& ws, ProgressData* progress)
        : m_levels(ws.levels), m_residual(ws.residual), m_progress(progress), m_kernels(sweepKernels())
    {
    }

    // Counts `steps` tiled steps; false when the stop flag is set.
    bool advance(int64_t steps)
    {
        if (m_progress == nullptr) return true;
        if (steps > 0) m_progress->done(steps);
        return !m_progress->isStopped();
    }

    bool vCycle(size_t k)
    {
        Level& L = m_levels[k];
        m_kernels.smooth(L.g, L.X.data(), L.F.data(), L.M.data(), 2);
        if (!advance(2 * L.tiles)) return false;
        if (k + 1 < m_levels.size()) {
            Level& C = m_levels[k + 1];
            m_kernels.residual(L.g, m_residual.data(), L.X.data(), L.F.data(), L.M.data());
            shrinkResidual(C, L.g, m_residual.data());
            std::fill(C.X.begin(), C.X.end(), 0.f);
            if (!advance(L.tiles + C.coarsening)) return false;
            if (!vCycle(k + 1)) return false;
            expandError(L, C);
            if (!advance(L.tiles)) return false;
        }
        m_kernels.smooth(L.g, L.X.data(), L.F.data(), L.M.data(), 5);
        return advance(5 * L.tiles);
    }

private:
    std::vector<Level>& m_levels;
    std::vector<float>& m_residual;
    ProgressData* m_progress;
    const SweepKernels& m_kernels;
};

}  // namespace PoissonFlatLocal

bool solveFMG(PoissonEquation& top, DataChannel* guide, ProgressData* progress)
{
    using namespace PoissonFlatLocal;
    const std::vector<SizeT<int>> sizes = PoissonMultigrid::levelSizes(top.values.size());
    WorkspaceLease lease;
    Workspace& ws = *lease;
    std::vector<Level>& levels = ws.levels;
    levels.resize(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        Level& L = levels[i];
        L.g = Grid(sizes[i]);
        L.X.assign(L.g.elements(), 0.f);
        L.F.assign(L.g.elements(), 0.f);
        L.M.assign(L.g.elements(), uint8_t(1));
        L.tiles = tileCount(L.g);
        L.coarsening = i > 0 ? coarseningSteps(L.g, levels[i - 1].g) : 0;
    }
    Level& L0 = levels[0];
    if (L0.g.w <= 0 || L0.g.h <= 0) return true;
    ws.residual.resize(L0.g.elements());
    loadGrid(L0.g, top.values, L0.X.data(), 0.f);
    loadGrid(L0.g, top.mask, L0.M.data(), uint8_t(1));
    Solver solver(ws, progress);

    // The pyramid: masks, values and right-hand sides of the coarse levels.
    const float* G = nullptr;
    if (guide != nullptr) {
        ws.guide.assign(L0.g.elements(), 0.f);
        loadGrid(L0.g, *guide, ws.guide.data(), 0.f);
        G = ws.guide.data();
    }
    freePart(L0, G);
    if (!solver.advance(L0.tiles)) return false;
    for (size_t i = 1; i < levels.size(); ++i) {
        Level& fine = levels[i - 1];
        Level& C = levels[i];
        restrictMask(C, fine);
        restrictValues(C.g, C.X.data(), fine, fine.X.data());
        if (!solver.advance(2 * C.coarsening)) return false;
        if (G != nullptr) {
            ws.coarseGuide.assign(C.g.elements(), 0.f);
            restrictValues(C.g, ws.coarseGuide.data(), fine, G);
            ws.guide.swap(ws.coarseGuide);
            G = ws.guide.data();
        }
        freePart(C, G);
        if (!solver.advance(C.tiles)) return false;
    }
    if (G != nullptr && levels.size() > 1) {
        const Grid& g = levels.back().g;
        *guide = DataChannel(SizeT<int>(g.w, g.h), TypeFloat);
        storeGrid(g, G, *guide);
    }

    for (size_t k = levels.size(); k-- > 0;) {
        for (int cycle = 0; cycle < 4; ++cycle)
            if (!solver.vCycle(k)) return false;
        if (k == 0) break;
        Level& fine = levels[k - 1];
        clearSolved(fine);
        if (!solver.advance(fine.tiles)) return false;
        expandError(fine, levels[k]);
        if (!solver.advance(fine.tiles)) return false;
    }
    storeGrid(L0.g, L0.X.data(), top.values);
    return true;
}

}  // namespace Nemro::DataStorage::PoissonFlat
