/*
 * Plain scalar versions of the steps of a multigrid Poisson solve on flat arrays, with the channel
 * conversions, random inputs and an exact sparse solution that go with them. In the masks 0 marks
 * a pixel to solve and any other value a fixed one. refFreePart turns the start values into the
 * right side that refSmooth and refResidual read; refShrink carries the residual to a half-size
 * grid and refExpand adds a coarse correction back. Float sums depend on their order, so
 * regrouping terms or changing the visiting order can change the last bits of a result.
 */
#include "HealReference.h"

#include <cmath>

#include <Eigen/Sparse>
#include <Eigen/SparseLU>

#include "datastorage/pixels/Channels.h"

namespace Nemro::HealTest {

using namespace Nemro::DataStorage;

DataChannel toChannel(const Flat& f)
{
    DataChannel c(SizeT<int>(f.w, f.h), TypeFloat);
    // The last argument is the length of one packed row in bytes. An empty image skips the copy.
    if (f.w > 0 && f.h > 0) setData(c, c.bounds(), f.v.data(), unsigned(f.w * sizeof(float)));
    return c;
}

DataChannel toChannel(const FlatMask& m)
{
    DataChannel c(SizeT<int>(m.w, m.h), TypeUInt8);
    if (m.w > 0 && m.h > 0) setData(c, c.bounds(), m.v.data(), unsigned(m.w));
    return c;
}

Flat toFlat(const DataChannel& c)
{
    Flat f(c.width(), c.height());
    if (f.w > 0 && f.h > 0) getData(c, c.bounds(), f.v.data(), unsigned(f.w * sizeof(float)));
    return f;
}

FlatMask toFlatMask(const DataChannel& c)
{
    FlatMask m(c.width(), c.height());
    if (m.w > 0 && m.h > 0) getData(c, c.bounds(), m.v.data(), unsigned(m.w));
    return m;
}

// The ramp adds at most 0.6 to either side of 0.5 and the texture 0.15 more, so values can leave
// 0..1, down to about -0.25 and up to about 1.25.
Flat randomImage(TestSupport::Random& rnd, int w, int h)
{
    Flat f(w, h);
    // A smooth ramp plus texture, so both low and high frequencies take part.
    const double ax = rnd.uniformReal(-1, 1), ay = rnd.uniformReal(-1, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f.at(x, y) = float(0.5 + 0.3 * (ax * x / std::max(w, 1) + ay * y / std::max(h, 1)) +
                               rnd.uniformReal(-0.15, 0.15));
    return f;
}

// Starts all fixed and stamps solved discs until the share is reached, then repairs components
// that have no fixed neighbour. The share is approximate: the last disc may overshoot it and the
// repair takes pixels back.
FlatMask randomMask(TestSupport::Random& rnd, int w, int h, double solvedShare)
{
    FlatMask m(w, h, 1);
    // Rounds down: a 1x1 mask with share 0.6 has target 0 and stays fixed.
    const int64_t target = int64_t(double(w) * h * solvedShare);
    int64_t solved = 0;
    for (int tries = 0; solved < target && tries < 10000; ++tries) {
        const int cx = rnd.uniform(0, w - 1), cy = rnd.uniform(0, h - 1);
        const int r = rnd.uniform(0, std::max(1, std::min(w, h) / 6));
        for (int y = std::max(0, cy - r); y <= std::min(h - 1, cy + r); ++y)
            for (int x = std::max(0, cx - r); x <= std::min(w - 1, cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && m.at(x, y) == 1) {
                    // Only pixels still fixed get here, so overlapping discs do not count a pixel
                    // twice.
                    m.at(x, y) = 0;
                    ++solved;
                }
    }
    // Every solved component must touch a fixed pixel; otherwise fix one of its pixels.
    std::vector<int> comp(size_t(w) * size_t(h), -1);
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (m.v[size_t(start)] != 0 || comp[size_t(start)] >= 0) continue;
        bool touches = false;
        stack.assign(1, start);
        // Marked when pushed, not when popped, so no pixel enters the stack twice.
        comp[size_t(start)] = start;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % w, y = p / w;
            const int nx[4] = {x, x - 1, x + 1, x}, ny[4] = {y - 1, y, y, y + 1};
            for (int k = 0; k < 4; ++k) {
                // The image border does not count as a fixed neighbour, so an all-solved mask
                // still needs the repair below.
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                const int q = ny[k] * w + nx[k];
                if (m.v[size_t(q)] != 0) {
                    touches = true;
                } else if (comp[size_t(q)] < 0) {
                    comp[size_t(q)] = start;
                    stack.push_back(q);
                }
            }
        }
        // Without a fixed neighbour the equations hold only differences, and any constant could be
        // added to the solution. Fixing the start pixel is enough even if it splits the component,
        // because each remaining piece still borders it.
        if (!touches) m.v[size_t(start)] = 1;
    }
    return m;
}

namespace {

// Visits tiles of side 64 row by row, and the pixels row by row inside each. This matters to
// refSmooth, which updates in place: on a 65 wide image (63, 1) comes before (64, 0).
template <typename F>
void tiledOrder(int w, int h, F&& f)
{
    for (int ty = 0; ty < (h + 63) / 64; ++ty)
        for (int tx = 0; tx < (w + 63) / 64; ++tx)
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) f(x, y);
}

}  // namespace

// Sums the differences to solved neighbours only. Fixed neighbours are left out here, since the
// sweep reads their values directly.
Flat refFreePart(const Flat& x, const FlatMask& m)
{
    Flat f(x.w, x.h);
    tiledOrder(x.w, x.h, [&](int px, int py) {
        if (m.at(px, py) != 0) return;
        const int nx[4] = {px, px - 1, px + 1, px}, ny[4] = {py - 1, py, py, py + 1};
        float sum = 0.f;
        for (int k = 0; k < 4; ++k) {
            if (nx[k] < 0 || ny[k] < 0 || nx[k] >= x.w || ny[k] >= x.h || m.at(nx[k], ny[k]) != 0) continue;
            sum += x.at(px, py) - x.at(nx[k], ny[k]);
        }
        f.at(px, py) = sum;
    });
    return f;
}

// One Gauss-Seidel sweep in place: a pixel sees the new values of neighbours visited earlier and
// the old values of the rest.
void refSmooth(Flat& x, const Flat& f, const FlatMask& m)
{
    const int w = x.w, h = x.h;
    tiledOrder(w, h, [&](int px, int py) {
        if (m.at(px, py) != 0) return;
        // Inner pixels add the left neighbour last, while the border branch adds it second. The
        // two orders round differently, so the branches are not interchangeable.
        if (px > 0 && py > 0 && px < w - 1 && py < h - 1) {
            x.at(px, py) =
                ((f.at(px, py) + x.at(px, py - 1) + x.at(px + 1, py) + x.at(px, py + 1)) + x.at(px - 1, py)) * 0.25f;
            return;
        }
        // A border pixel averages over the neighbours it has. In a corner with f = 0.25 and
        // neighbours 0.5 and 0.75 the result is 1.5 / 2 = 0.75.
        float sum = f.at(px, py);
        int k = 0;
        if (py > 0) { sum += x.at(px, py - 1); ++k; }
        if (px > 0) { sum += x.at(px - 1, py); ++k; }
        if (px < w - 1) { sum += x.at(px + 1, py); ++k; }
        if (py < h - 1) { sum += x.at(px, py + 1); ++k; }
        // k is 0 only in a 1x1 image, where the value stays as it is.
        if (k > 0) x.at(px, py) = sum / float(k);
    });
}

// The residual is zero, up to rounding, where refSmooth would leave the pixel unchanged. For the
// corner with f = 0.25, neighbours 0.5 and 0.75 and value 0.75 it is 0.25 - 0.25 + 0 = 0.
Flat refResidual(const Flat& x, const Flat& f, const FlatMask& m)
{
    const int w = x.w, h = x.h;
    Flat r(w, h);
    tiledOrder(w, h, [&](int px, int py) {
        if (m.at(px, py) != 0) return;
        const float p = x.at(px, py);
        if (px > 0 && py > 0 && px < w - 1 && py < h - 1) {
            r.at(px, py) = f.at(px, py) + x.at(px, py - 1) + x.at(px - 1, py) + x.at(px + 1, py) + x.at(px, py + 1) +
                           (-4.f) * p;
            return;
        }
        float res = f.at(px, py);
        if (py > 0) res += x.at(px, py - 1) - p;
        if (px > 0) res += x.at(px - 1, py) - p;
        if (px < w - 1) res += x.at(px + 1, py) - p;
        if (py < h - 1) res += x.at(px, py + 1) - p;
        r.at(px, py) = res;
    });
    return r;
}

// Coarse pixel (X, Y) is centred on fine pixel (2X+1, 2Y+1) and takes a 1-2-1 weighted mean around
// it. The centre must lie inside the fine grid, which holds for cw = w / 2 and ch = h / 2.
Flat refShrink(const Flat& r, const FlatMask& cm, int cw, int ch)
{
    Flat out(cw, ch);
    const float wt[3] = {1.f, 2.f, 1.f};
    for (int Y = 0; Y < ch; ++Y)
        for (int X = 0; X < cw; ++X) {
            if (cm.at(X, Y) != 0) continue;
            const int x = 2 * X + 1, y = 2 * Y + 1;
            if (x + 1 < r.w && y + 1 < r.h) {
                out.at(X, Y) = (4.f * r.at(x, y) +
                                2.f * (r.at(x, y - 1) + r.at(x - 1, y) + r.at(x + 1, y) + r.at(x, y + 1)) +
                                r.at(x - 1, y - 1) + r.at(x + 1, y - 1) + r.at(x - 1, y + 1) + r.at(x + 1, y + 1)) *
                               0.0625f;
                continue;
            }
            // At the right or bottom edge of an even size part of the window is missing. Dividing
            // by the weight present, 12 at an edge or 9 in a corner instead of 16, keeps it a
            // mean.
            float sum = 0.f, weight = 0.f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (x + dx >= r.w || y + dy >= r.h) continue;
                    sum += wt[dx + 1] * wt[dy + 1] * r.at(x + dx, y + dy);
                    weight += wt[dx + 1] * wt[dy + 1];
                }
            out.at(X, Y) = sum / weight;
        }
    return out;
}

// One fixed pixel in the window makes the coarse pixel fixed, so thin solved areas vanish on
// coarse levels.
FlatMask refMaskRestrict(const FlatMask& m, int cw, int ch)
{
    FlatMask out(cw, ch);
    for (int Y = 0; Y < ch; ++Y)
        for (int X = 0; X < cw; ++X) {
            int any = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = 2 * X + 1 + dx, y = 2 * Y + 1 + dy;
                    if (x < m.w && y < m.h) any |= m.at(x, y);
                }
            out.at(X, Y) = any != 0 ? 1 : 0;
        }
    return out;
}

// Averages fixed and solved pixels separately and prefers the fixed mean. A single fixed 1 in a
// window corner among solved zeros gives 1, not 1/16.
Flat refValuesRestrict(const Flat& xf, const FlatMask& m, int cw, int ch)
{
    Flat out(cw, ch);
    const float wt[3] = {1.f, 2.f, 1.f};
    for (int Y = 0; Y < ch; ++Y)
        for (int X = 0; X < cw; ++X) {
            float sum[2] = {0, 0}, weight[2] = {0, 0};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = 2 * X + 1 + dx, y = 2 * Y + 1 + dy;
                    if (x >= xf.w || y >= xf.h) continue;
                    const int i = m.at(x, y) != 0 ? 1 : 0;
                    sum[i] += wt[dx + 1] * wt[dy + 1] * xf.at(x, y);
                    weight[i] += wt[dx + 1] * wt[dy + 1];
                }
            out.at(X, Y) = weight[1] != 0 ? sum[1] / weight[1] : sum[0] / weight[0];
        }
    return out;
}

// Adds the coarse correction to solved pixels. Odd fine coordinates lie on a coarse centre, even
// ones halfway between two: x = 3 reads coarse 1, x = 4 reads coarse 2 and 1, and x = 0 only
// coarse 0.
void refExpand(Flat& fine, const Flat& coarse, const FlatMask& m)
{
    for (int y = 0; y < fine.h; ++y)
        for (int x = 0; x < fine.w; ++x) {
            if (m.at(x, y) != 0) continue;
            const int X = x / 2, Y = y / 2;
            std::vector<int> xs, ys;
            if (x % 2) xs = {X};
            else {
                if (X < coarse.w) xs.push_back(X);
                if (X - 1 >= 0) xs.push_back(X - 1);
            }
            if (y % 2) ys = {Y};
            else {
                if (Y < coarse.h) ys.push_back(Y);
                if (Y - 1 >= 0) ys.push_back(Y - 1);
            }
            // Happens when the coarse grid has no columns or rows, as for a fine side of 1.
            if (xs.empty() || ys.empty()) continue;
            double sum = 0;
            for (int yy : ys)
                for (int xx : xs) sum += coarse.at(xx, yy);
            fine.at(x, y) += float(sum / double(xs.size() * ys.size()));
        }
}

// Solves the same equations exactly in double, with one unknown per solved pixel. Each solved
// component must border a fixed pixel, as randomMask arranges, or the matrix is singular.
std::vector<double> directSolve(const Flat& x0, const FlatMask& m)
{
    const int w = x0.w, h = x0.h;
    std::vector<int> index(size_t(w) * size_t(h), -1);
    int n = 0;
    for (int i = 0; i < w * h; ++i)
        if (m.v[size_t(i)] == 0) index[size_t(i)] = n++;
    std::vector<Eigen::Triplet<double>> triplets;
    Eigen::VectorXd b = Eigen::VectorXd::Zero(n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int row = index[size_t(y * w + x)];
            if (row < 0) continue;
            const int nx[4] = {x, x - 1, x + 1, x}, ny[4] = {y - 1, y, y, y + 1};
            int k = 0;
            for (int j = 0; j < 4; ++j) {
                if (nx[j] < 0 || ny[j] < 0 || nx[j] >= w || ny[j] >= h) continue;
                ++k;
                const int col = index[size_t(ny[j] * w + nx[j])];
                if (col >= 0) {
                    triplets.emplace_back(row, col, -1.0);
                    b[row] += double(x0.at(x, y)) - double(x0.at(nx[j], ny[j]));
                } else {
                    // A fixed neighbour is a known value, so it moves to the right side and gets
                    // no matrix entry.
                    b[row] += double(x0.at(nx[j], ny[j]));
                }
            }
            // The diagonal counts fixed neighbours too, but not those outside the image: 4 inside,
            // 2 in a corner.
            triplets.emplace_back(row, row, double(k));
        }
    Eigen::SparseMatrix<double> a(n, n);
    a.setFromTriplets(triplets.begin(), triplets.end());
    Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
    lu.compute(a);
    Eigen::VectorXd sol = lu.solve(b);
    std::vector<double> out(size_t(w) * size_t(h));
    for (int i = 0; i < w * h; ++i) out[size_t(i)] = index[size_t(i)] >= 0 ? sol[index[size_t(i)]] : x0.v[size_t(i)];
    return out;
}

// Euclidean norm over the solved pixels. x0 must be the start values, which supply the differences
// to keep, and x the current solution.
double residualNorm(const Flat& x, const Flat& x0, const FlatMask& m)
{
    double sum = 0;
    for (int y = 0; y < x.h; ++y)
        for (int px = 0; px < x.w; ++px) {
            if (m.at(px, y) != 0) continue;
            const int nx[4] = {px, px - 1, px + 1, px}, ny[4] = {y - 1, y, y, y + 1};
            double r = 0;
            for (int j = 0; j < 4; ++j) {
                if (nx[j] < 0 || ny[j] < 0 || nx[j] >= x.w || ny[j] >= x.h) continue;
                if (m.at(nx[j], ny[j]) == 0) r += double(x0.at(px, y)) - double(x0.at(nx[j], ny[j]));
                r += double(x.at(nx[j], ny[j])) - double(x.at(px, y));
            }
            sum += r * r;
        }
    return std::sqrt(sum);
}

}  // namespace Nemro::HealTest
