#include "datastorage/heal/PoissonFlat.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "datastorage/foundation/CpuFeatures.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/heal/PathOptions.h"
#include "datastorage/heal/PoissonKernels.h"
#include "datastorage/pixels/Channels.h"

namespace Nemro::DataStorage::PoissonFlat {

Grid::Grid(int width, int height)
    : w(std::max(width, 0)), h(std::max(height, 0)), bands((h + 7) / 8), band(std::ptrdiff_t(w + 9) * 8)
{
}

const SweepKernels& sweepKernels()
{
#if defined(__x86_64__) || defined(__i386__)
    if (healPathOptions().avx2Sweep && cpuHasAVX2()) return AVX2::kernels;
#endif
    return Portable::kernels;
}

bool inUse()
{
    const HealPathOptions o = healPathOptions();
    if (!o.flatLevels) return false;
#if defined(__x86_64__) || defined(__i386__)
    return !o.avx2Sweep || cpuHasAVX2();
#else
    return !o.avx2Sweep;
#endif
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

// The arrays of one solve.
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

// The arrays of finished solves kept for the next ones, so that a series of small solves (the
// dabs of a healing brush, the colour channels of one) neither allocates nor touches fresh
// memory: at most kKept of them, each of at most kKeptBytes (a solve of about 700 x 700).
class WorkspacePool {
public:
    static constexpr size_t kKept = 4;
    static constexpr size_t kKeptBytes = size_t(8) << 20;

    std::unique_ptr<Workspace> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.empty()) return std::make_unique<Workspace>();
        std::unique_ptr<Workspace> ws = std::move(m_free.back());
        m_free.pop_back();
        return ws;
    }
    void give(std::unique_ptr<Workspace> ws)
    {
        if (ws->bytes() > kKeptBytes) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.size() < kKept) m_free.push_back(std::move(ws));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Workspace>> m_free;
};

WorkspacePool& workspacePool()
{
    static WorkspacePool pool;
    return pool;
}

// A workspace from the pool for one solve, given back at its end.
class WorkspaceLease {
public:
    WorkspaceLease() : m_ws(workspacePool().take()) {}
    ~WorkspaceLease() { workspacePool().give(std::move(m_ws)); }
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

void freePart(Level& L, const float* G)
{
    sweepKernels().freePart(L.g, L.F.data(), L.X.data(), L.M.data(), G);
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
            C.F[ci] = EdgeRestriction(X, Y, fw, fh, [&](int dx, int dy) { return R[rows.r[dy + 1] + x1 + 8 * dx]; });
        }
    }
}

// Calls f(i, weight) for the samples of the 3 x 3 block around fine (2X + 1, 2Y + 1) inside the
// fine level, row by row (Full: the whole block is inside, known at compile time).
template <bool Full, typename Fn>
inline void forBlock(const Grid& fine, const FineRows& rows, int X, int Y, Fn&& f)
{
    for (int dy = -1; dy <= 1; ++dy) {
        if (!Full && 2 * Y + 1 + dy >= fine.h) continue;
        for (int dx = -1; dx <= 1; ++dx) {
            if (!Full && 2 * X + 1 + dx >= fine.w) continue;
            f(rows.r[dy + 1] + 8 * std::ptrdiff_t(2 * X + 1 + dx), kW3[dx + 1] * kW3[dy + 1]);
        }
    }
}

// Calls point.template operator()<Full>(X, Y, rows) for every point of the coarse grid.
template <typename Fn>
void forCoarse(const Grid& cg, const Grid& fine, Fn&& point)
{
    for (int Y = 0; Y < cg.h; ++Y) {
        const FineRows rows(fine, Y);
        int X = 0;
        if (2 * Y + 2 < fine.h)
            for (; X < cg.w && 2 * X + 2 < fine.w; ++X) point.template operator()<true>(X, Y, rows);
        for (; X < cg.w; ++X) point.template operator()<false>(X, Y, rows);
    }
}

// PoissonValuesRestriction: coarse values `out` (of grid cg) from the fine values `in` under the
// fine mask; with `mask`, MaskRestriction into it as well (from the same samples).
void restrictValues(const Grid& cg, float* out, const Level& fine, const float* in, uint8_t* mask = nullptr)
{
    const uint8_t* M = fine.M.data();
    forCoarse(cg, fine.g, [&]<bool Full>(int X, int Y, const FineRows& rows) {
        // The sums and weights of the solved (0) and the fixed (1) samples; -0 added to the
        // other ones leaves them as they were.
        float sum0 = 0.f, sum1 = 0.f, weight0 = 0.f, weight1 = 0.f;
        forBlock<Full>(fine.g, rows, X, Y, [&](std::ptrdiff_t i, float wgt) {
            const bool fixed = M[i] != 0;
            const float v = wgt * in[i];
            sum1 += fixed ? v : -0.f;
            weight1 += fixed ? wgt : -0.f;
            sum0 += fixed ? -0.f : v;
            weight0 += fixed ? -0.f : wgt;
        });
        out[cg.at(X, Y)] = weight1 != 0.f ? sum1 / weight1 : sum0 / weight0;
        if (mask != nullptr) mask[cg.at(X, Y)] = weight1 != 0.f ? 1 : 0;
    });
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
            m_kernels.expand(L.g, L.X.data(), L.M.data(), C.g, C.X.data());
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
        L.g = Grid(sizes[i].width, sizes[i].height);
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
        restrictValues(C.g, C.X.data(), fine, fine.X.data(), C.M.data());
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
        sweepKernels().expand(fine.g, fine.X.data(), fine.M.data(), levels[k].g, levels[k].X.data());
        if (!solver.advance(fine.tiles)) return false;
    }
    storeGrid(L0.g, L0.X.data(), top.values);
    return true;
}

}  // namespace Nemro::DataStorage::PoissonFlat
