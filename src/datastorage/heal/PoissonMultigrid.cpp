/*
 * Runs the coarse-to-fine schedule of the masked Poisson solve and spreads independent solves over
 * worker threads. solveFMG either hands level 0 to PoissonFlat, keeping the solve's input aside,
 * or lets preparePyramid derive the coarser levels and then climbs from the coarsest one with
 * vCycle. The kernels' return values are ignored here; isStopped is polled between passes instead.
 * stepsOfOneSolve mirrors this schedule pass by pass, so a change in the number of passes must be
 * made there too.
 */
#include "datastorage/heal/PoissonMultigrid.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "datastorage/foundation/Progress.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/heal/PathOptions.h"
#include "datastorage/heal/PoissonFlat.h"
#include "datastorage/heal/PoissonKernels.h"
#include "datastorage/heal/SolverPixelOps.h"
#include "datastorage/pixels/Channels.h"

namespace Nemro::DataStorage {
namespace {

// Tiles needed to cover the size, partly filled ones included: 65 x 64 gives 2 x 1 = 2, and a side
// of 0 gives 0.
int64_t tileCount(const SizeT<int>& s)
{
    return int64_t((s.width + 63) / 64) * int64_t((s.height + 63) / 64);
}

}  // namespace

namespace PoissonMultigridLocal {

// The memory that the solvers of solveEach may hold at once beyond the first one's: a solver
// holds about 28 bytes a pixel (the plain arrays of a solve: values, right-hand side, residual
// and mask over the pyramid with their guards, about 19; level 0's values and the last solve's
// input in channels, 8) and its caller about 12 around each solve.
constexpr int64_t kParallelSolveBytes = int64_t(512) << 20;
constexpr int64_t kSolveBytesPerPixel = 40;

// PoissonMultigrid::estimateProgress of a solver of `size`.
int64_t stepsOfOneSolve(const SizeT<int>& size)
{
    const std::vector<SizeT<int>> sizes = PoissonMultigrid::levelSizes(size);
    const size_t n = sizes.size();
    int64_t total = 0;
    for (size_t i = 0; i < n; ++i) {
        const int64_t t = tileCount(sizes[i]);
        // One right-hand-side pass for the level, plus four passes that link it with the next
        // coarser one: mask and value restriction on the way down, clearing and prolongation on
        // the way up.
        total += t + (i + 1 < n ? 4 * t : 0);
        for (size_t j = i; j < n; ++j) {
            const int64_t tj = tileCount(sizes[j]);
            // The four V-cycles started at level i visit each level j from i to the coarsest: 4 x
            // (2 + 5) = 28 smoothing passes, and 4 x 3 = 12 for residual, restriction and
            // prolongation where a coarser level follows. For 64 x 64, five one-tile levels give 5
            // + 16 + 28 x 15 + 12 x 10 = 561.
            total += 28 * tj + (j + 1 < n ? 12 * tj : 0);
        }
    }
    return total;
}

// The progress record of one solver of solveEach: every step goes to the shared record through
// `steps` (one at a time), and a step that finds the shared stop flag set sets this record's own,
// which the solver polls.
class SolveProgress final : public ProgressData {
public:
    explicit SolveProgress(ProgressSteps& steps) : m_steps(steps)
    {
        // A solver that starts after the shared stop is stopped from the outset, not only after
        // its first step.
        if (m_steps.stopped()) setStop(true);
    }
    void done() override { forward(-1); }
    void done(int64_t count) override { forward(count); }

private:
    void forward(int64_t count)
    {
        if (!m_steps.doneThenTest(count)) setStop(true);
    }
    ProgressSteps& m_steps;
};

}  // namespace PoissonMultigridLocal

bool PoissonMultigrid::solveEach(const SizeT<int>& size, int count, ProgressData* progress,
                                 const std::function<bool(int, PoissonMultigrid&)>& solve)
{
    using namespace PoissonMultigridLocal;
    if (count <= 0) return true;
    if (!healPathOptions().parallelSolves) {
        // One solver serves the solves in turn, each taking 1 / count of the caller's progress
        // range.
        PoissonMultigrid solver(size, progress);
        for (int i = 0; i < count; ++i) {
            if (progress != nullptr) progress->setSubRange(1.0 / count);
            if (!solve(i, solver)) return false;
        }
        return true;
    }
    // Computed in 64 bits and at least 1, so that an empty size does not divide by zero below.
    const int64_t pixels = std::max<int64_t>(1, int64_t(std::max(size.width, 0)) * std::max(size.height, 0));
    // Solvers that fit beside the first: 1024 x 1024 needs 40 MiB, so 512 / 40 allows 12 more, 13
    // in all; 4096 x 4096 needs 640 MiB, which allows none, and one solver then takes all the
    // solves.
    const int64_t extra = kParallelSolveBytes / (pixels * kSolveBytesPerPixel);
    // Solver k takes the solves k, k + parts, ...: at most `parts` solvers exist at once.
    const int parts = int(std::clamp<int64_t>(extra + 1, 1, count));
    if (progress != nullptr) progress->setSubRange(1.0);
    ProgressDataIsolation isolation(progress);
    if (progress != nullptr) progress->setEstimate(int64_t(count) * stepsOfOneSolve(size));
    ProgressSteps steps(progress);
    std::atomic<bool> failed{false};
    parallelFor(parts, [&](int64_t k) {
        // Declared before the solver, which keeps a pointer to it, and so destroyed after it.
        std::optional<SolveProgress> record;
        if (progress != nullptr) record.emplace(steps);
        PoissonMultigrid solver(size, record ? &*record : nullptr);
        // With 10 solves and 4 parts, solver 0 takes 0, 4 and 8. The stride lets a solver's
        // channels be reused from one solve to the next.
        for (int64_t i = k; i < count; i += parts) {
            if (failed.load(std::memory_order_relaxed)) return;
            if (!solve(int(i), solver)) {
                failed.store(true, std::memory_order_relaxed);
                return;
            }
        }
    });
    return !failed.load(std::memory_order_relaxed) && !steps.found();
}

std::vector<SizeT<int>> PoissonMultigrid::levelSizes(const SizeT<int>& size)
{
    SizeT<int> s(std::max(size.width, 0), std::max(size.height, 0));
    std::vector<SizeT<int>> sizes{s};
    if (s.width < 5 || s.height < 5) return sizes;
    // 100 x 20 gives 50 x 10, 25 x 5 and 12 x 2. A side of 5 is still halved, so no appended level
    // has a side below 2.
    while (std::min(s.width, s.height) >= 5) {
        s = SizeT<int>(s.width / 2, s.height / 2);
        sizes.push_back(s);
    }
    return sizes;
}

PoissonMultigrid::PoissonMultigrid(const SizeT<int>& size, ProgressData* progress) : m_progress(progress)
{
    for (const SizeT<int>& s : levelSizes(size)) {
        PoissonEquation eq;
        eq.mask = DataChannel(s, TypeUInt8);
        eq.values = DataChannel(s, TypeFloat);
        eq.freePart = DataChannel(s, TypeFloat);
        levels.push_back(std::move(eq));
    }
}

bool PoissonMultigrid::isStopped() const { return m_progress != nullptr && m_progress->isStopped(); }

int64_t PoissonMultigrid::estimateProgress() const
{
    return PoissonMultigridLocal::stepsOfOneSolve(levels.empty() ? SizeT<int>() : levels[0].values.size());
}

bool PoissonMultigrid::preparePyramid(DataChannel* guide)
{
    // The pyramid is about to be built from the current values, so an input kept from an earlier
    // plain solve must not replace it later.
    m_plainInput.reset();
    if (levels.empty()) return true;
    PoissonEquation& top = levels[0];
    if (guide != nullptr)
        PoissonCalcFreePartBack::process(top.freePart, top.values, top.mask, *guide, m_progress);
    else
        PoissonCalcFreePart::process(top.freePart, top.values, top.mask, m_progress);
    if (isStopped()) return false;
    for (size_t i = 1; i < levels.size(); ++i) {
        PoissonEquation& fine = levels[i - 1];
        PoissonEquation& coarse = levels[i];
        MaskRestriction::process(coarse.mask, fine.mask, m_progress);
        PoissonValuesRestriction::process(coarse.values, fine.values, fine.mask, m_progress);
        if (isStopped()) return false;
        if (guide != nullptr) {
            DataChannel restricted(coarse.values.size(), TypeFloat);
            // Passed a null record because stepsOfOneSolve has no steps for the guide. The swap
            // below leaves the guide at this level's size, ready for the next turn of the loop.
            PoissonValuesRestriction::process(restricted, *guide, fine.mask, nullptr);
            guide->swap(restricted);
            PoissonCalcFreePartBack::process(coarse.freePart, coarse.values, coarse.mask, *guide, m_progress);
        } else {
            PoissonCalcFreePart::process(coarse.freePart, coarse.values, coarse.mask, m_progress);
        }
        if (isStopped()) return false;
    }
    return true;
}

void PoissonMultigrid::buildTiledPyramid()
{
    if (!m_plainInput || levels.empty()) return;
    // Moved out first, since preparePyramid drops m_plainInput.
    PlainSolveInput input = std::move(*m_plainInput);
    m_plainInput.reset();
    // The right-hand sides come from the solve's initial values: build them from those, then put
    // the solution back. The coarse values are set by every V-cycle before it reads them.
    levels[0].values.swap(input.values);
    ProgressData* progress = m_progress;
    // Without a record the rebuild adds no steps to the caller's count and cannot be stopped
    // halfway, when the input needed to repeat it is already gone.
    m_progress = nullptr;
    preparePyramid(input.withGuide ? &input.guide : nullptr);
    m_progress = progress;
    levels[0].values.swap(input.values);
}

bool PoissonMultigrid::vCycle(int k)
{
    if (k < 0 || k >= int(levels.size())) return !isStopped();
    // Does nothing in the recursive calls, because the first call has used up the kept input.
    buildTiledPyramid();
    PoissonEquation& eq = levels[size_t(k)];
    for (int pass = 0; pass < 2; ++pass) PoissonSmoother::process(eq.values, eq.freePart, eq.mask, m_progress);
    if (isStopped()) return false;
    if (k + 1 < int(levels.size())) {
        PoissonEquation& coarse = levels[size_t(k) + 1];
        {
            // The inner block frees the residual before the recursion, so the descent does not
            // hold one per level.
            DataChannel residual(eq.values.size(), TypeFloat);
            PoissonCalcResidual::process(residual, eq.values, eq.freePart, eq.mask, m_progress);
            // Overwrites the right-hand side that preparePyramid gave the coarse level. solveFMG
            // can afford this because it has finished its own cycles on that level before it
            // starts on a finer one.
            PoissonShrinkResidual::process(coarse.freePart, residual, coarse.mask, m_progress);
            // The coarse level now solves for a correction, which starts from zero and stays zero
            // at fixed pixels.
            coarse.values.fillRect(coarse.values.bounds(), &m_zero);
        }
        if (isStopped()) return false;
        if (!vCycle(k + 1)) return false;
        PoissonExpandError::process(eq.values, coarse.values, eq.mask, m_progress);
    }
    for (int pass = 0; pass < 5; ++pass) PoissonSmoother::process(eq.values, eq.freePart, eq.mask, m_progress);
    return !isStopped();
}

bool PoissonMultigrid::solveFMG(DataChannel* guide)
{
    ProgressDataIsolation isolation(m_progress);
    if (m_progress != nullptr) m_progress->setEstimate(estimateProgress());
    if (levels.empty() || levels[0].values.width() <= 0 || levels[0].values.height() <= 0) return true;
    // An unfit guide is dropped, and the solve goes on with the differences of the values alone.
    if (guide != nullptr && (guide->type() != TypeFloat || guide->size() != levels[0].values.size()))
        guide = nullptr;
    if (PoissonFlat::inUse()) {
        // Kept before the solve, which overwrites level 0's values; the right-hand side can be
        // derived only from the initial ones.
        m_plainInput.emplace(PlainSolveInput{levels[0].values, guide != nullptr ? *guide : DataChannel(), guide != nullptr});
        return PoissonFlat::solveFMG(levels[0], guide, m_progress);
    }
    m_plainInput.reset();
    if (!preparePyramid(guide)) return false;
    for (int k = int(levels.size()) - 1; k >= 0; --k) {
        for (int cycle = 0; cycle < 4; ++cycle)
            if (!vCycle(k)) return false;
        if (k == 0) return true;
        PoissonEquation& fine = levels[size_t(k) - 1];
        // PoissonExpandError adds to what is there, so the solved pixels are zeroed first and end
        // up holding just the interpolated coarse solution. Their initial values live on in the
        // right-hand side; fixed pixels are untouched by both passes.
        ClearUnmasked(fine.values, fine.mask, fine.values.bounds(), m_progress);
        PoissonExpandError::process(fine.values, levels[size_t(k)].values, fine.mask, m_progress);
        if (isStopped()) return false;
    }
    return true;
}

}  // namespace Nemro::DataStorage
