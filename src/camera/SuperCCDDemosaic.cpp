// The SuperCCD demosaic and the 45-degree turn. The sensor's photosites lie on a grid turned by 45
// degrees; a stored pixel (x, y) stands for the photosite at (x, 2y + (x mod 2)) in half row
// pitches, so a pixel's four nearest photosites are its diagonal neighbours, two on each diagonal
// (A and B). The demosaic estimates colour differences along each diagonal and keeps, per pixel,
// the estimate whose differences vary less nearby; it streams the plane in place with a few rows of
// working memory. The turn then resamples the turned layout onto an upright grid of square pixels
// with four-point cubic weights, two passes of one dimension each.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/ProgressHelper.h"
#include "camera/CameraSensor.h"
#include "camera/SmallMosaic.h"
#include "camera/NineSum.h"

namespace Nemro::Document::FileFormat {

namespace SuperCCDDemosaicLocal {

using namespace DataStorage;

// One working row: W + 4 entries, entry i standing for column i - 2.
using Row = std::vector<RGBstruct<float>>;

using DemosaicDetail::nonNegative;

float& channel(RGBstruct<float>& p, int k) { return k == 0 ? p.R : k == 1 ? p.G : p.B; }
float channel(const RGBstruct<float>& p, int k) { return k == 0 ? p.R : k == 1 ? p.G : p.B; }

struct Demosaic {
    int W, H;
    bool phaseE;  // green on the even columns (else on the odd ones)
    unsigned char pat[16];
    Row raw[4], dA[4], dB[4];
    std::vector<float> varA[3], varB[3];

    Demosaic(int w, int h, const QByteArray& pattern) : W(w), H(h)
    {
        for (int i = 0; i < 16; ++i) {
            const unsigned char v = i < pattern.size() ? static_cast<unsigned char>(pattern[i]) : 0;
            pat[i] = v > 2 ? 2 : v;
        }
        phaseE = !pattern.isEmpty() && static_cast<unsigned char>(pattern[0]) == 1;
        const RGBstruct<float> zero{0.0f, 0.0f, 0.0f};
        for (int i = 0; i < 4; ++i) {
            raw[i].assign(size_t(W + 4), zero);
            dA[i].assign(size_t(W + 4), zero);
            dB[i].assign(size_t(W + 4), zero);
        }
        for (int i = 0; i < 3; ++i) {
            varA[i].assign(size_t(W + 4), 0.0f);
            varB[i].assign(size_t(W + 4), 0.0f);
        }
    }

    static int mod(int v, int n) { return ((v % n) + n) % n; }
    // Rows and columns reach at most two past either side: masks give their period-4 phase.
    int code(int x, int y) const { return pat[(y & 3) * 4 + (x & 3)]; }
    bool green(int x) const { return phaseE ? (x & 1) == 0 : (x & 1) != 0; }

    // The row sets are rings indexed by row number: four rows for the samples and differences,
    // three for the variations (rows -1 and 0 of the variations are never formed and stay 0).
    RGBstruct<float>& rawAt(int x, int y) { return raw[y & 3][size_t(x + 2)]; }
    RGBstruct<float>& a(int x, int y) { return dA[y & 3][size_t(x + 2)]; }
    RGBstruct<float>& b(int x, int y) { return dB[y & 3][size_t(x + 2)]; }
    float& vA(int x, int y) { return varA[mod(y + 1, 3)][size_t(x + 2)]; }
    float& vB(int x, int y) { return varB[mod(y + 1, 3)][size_t(x + 2)]; }
    float v(int x, int y) { return channel(rawAt(x, y), code(x, y)); }
    float G(int x, int y) { return rawAt(x, y).G; }

    // The diagonal neighbours of (x, y): A-, A+, B-, B+ as (dx, dy) pairs.
    static void neighbours(int x, int n[4][2])
    {
        if ((x & 1) == 0) {
            const int t[4][2] = {{-1, -1}, {1, 0}, {-1, 0}, {1, -1}};
            std::copy(&t[0][0], &t[0][0] + 8, &n[0][0]);
        } else {
            const int t[4][2] = {{-1, 0}, {1, 1}, {-1, 1}, {1, 0}};
            std::copy(&t[0][0], &t[0][0] + 8, &n[0][0]);
        }
    }

    // Border entries by the phase's rule: the columns they copy keep the layout's parity. With
    // `greenOnly` just the two border columns of the green positions.
    void border(Row& row, bool greenOnly = false) const
    {
        const int from[4][2] = {{-2, phaseE ? 0 : 2}, {-1, phaseE ? 3 : 1}, {W, phaseE ? W - 2 : W - 4},
                                {W + 1, phaseE ? W - 3 : W - 1}};
        for (int i = 0; i < 4; ++i) {
            const bool greenColumn = phaseE ? (i == 0 || i == 2) : (i == 1 || i == 3);
            if (greenOnly && !greenColumn) continue;
            row[size_t(from[i][0] + 2)] = row[size_t(from[i][1] + 2)];
        }
    }
    void borderDiff(int y, bool greenOnly = false)
    {
        border(dA[y & 3], greenOnly);
        border(dB[y & 3], greenOnly);
    }

    void read(const PixelPlane& plane, const PixelFormat& format, int y)
    {
        Row& row = raw[y & 3];
        getData(plane, Detail::RectT<int>(0, y, W, y + 1), &row[2], unsigned(W) * 12u, format);
        border(row);
    }

    // Green differences at the red and blue pixels; green pixels get zero triples.
    void step1(int y)
    {
        for (int x = 0; x < W; ++x) {
            if (green(x)) {
                a(x, y) = {0.0f, 0.0f, 0.0f};
                b(x, y) = {0.0f, 0.0f, 0.0f};
                continue;
            }
            const float s = v(x, y);
            float gA, gB;
            if (y == 0 && !phaseE) {
                // Row 0 has no row above: both diagonals take the two neighbours in row 0.
                gA = gB = s - (G(x - 1, 0) + G(x + 1, 0)) * 0.5f;
            } else {
                int n[4][2];
                neighbours(x, n);
                gA = s - (G(x + n[0][0], y + n[0][1]) + G(x + n[1][0], y + n[1][1])) * 0.5f;
                gB = s - (G(x + n[2][0], y + n[2][1]) + G(x + n[3][0], y + n[3][1])) * 0.5f;
            }
            a(x, y) = {0.0f, gA, 0.0f};
            b(x, y) = {0.0f, gB, 0.0f};
        }
        borderDiff(y);
    }

    // Red and blue differences at the green pixels, from the green differences of the
    // neighbours on each diagonal.
    void step2(int y)
    {
        for (int x = 0; x < W; ++x) {
            if (!green(x)) continue;
            const bool even = (x & 1) == 0;
            const int ca = even ? code(x + 1, y) : code(x - 1, y);
            const int cb = even ? code(x - 1, y) : code(x + 1, y);
            int n[4][2];
            neighbours(x, n);
            for (auto* d : {&dA, &dB}) {
                auto at = [&](int i) -> RGBstruct<float>& {
                    return (*d)[(y + n[i][1]) & 3][size_t(x + n[i][0] + 2)];
                };
                RGBstruct<float>& self = (*d)[y & 3][size_t(x + 2)];
                if (y == 0 && phaseE) {
                    // Row 0: of each pair only the neighbour in row 0 (A+ and B-).
                    channel(self, ca) = -at(1).G;
                    channel(self, cb) = -at(2).G;
                } else {
                    channel(self, ca) = (at(0).G + at(1).G) * -0.5f;
                    channel(self, cb) = (at(2).G + at(3).G) * -0.5f;
                }
            }
        }
        borderDiff(y, true);
    }

    // The other of red and blue at the red and blue pixels, from the completed green neighbours.
    void step3(int y)
    {
        for (int x = 0; x < W; ++x) {
            if (green(x)) continue;
            const int c = code(x, y), o = code(x + 2, y);
            int n[4][2];
            neighbours(x, n);
            RGBstruct<float>& sa = a(x, y);
            RGBstruct<float>& sb = b(x, y);
            if (y == 0 && !phaseE) {
                RGBstruct<float> &l = a(x - 1, 0), &r = a(x + 1, 0);
                channel(sa, c) = 0.0f;
                channel(sa, o) = (((channel(r, o) - channel(r, c)) + channel(l, o)) - channel(l, c)) * 0.5f;
                RGBstruct<float> &lb = b(x - 1, 0), &rb = b(x + 1, 0);
                channel(sb, c) = 0.0f;
                channel(sb, o) = (((channel(lb, o) - channel(lb, c)) + channel(rb, o)) - channel(rb, c)) * 0.5f;
                continue;
            }
            RGBstruct<float>& am = a(x + n[0][0], y + n[0][1]);
            RGBstruct<float>& ap = a(x + n[1][0], y + n[1][1]);
            RGBstruct<float>& bm = b(x + n[2][0], y + n[2][1]);
            RGBstruct<float>& bp = b(x + n[3][0], y + n[3][1]);
            channel(sa, c) = 0.0f;
            channel(sa, o) = (((channel(ap, o) - channel(ap, c)) + channel(am, o)) - channel(am, c)) * 0.5f;
            channel(sb, c) = 0.0f;
            channel(sb, o) = (((channel(bm, o) - channel(bm, c)) + channel(bp, o)) - channel(bp, c)) * 0.5f;
        }
        borderDiff(y);
    }

    void variations(int r)
    {
        vA(-2, r) = vB(-2, r) = 0.0f;
        vA(W + 1, r) = vB(W + 1, r) = 0.0f;
        for (int x = -1; x <= W; ++x) {
            int n[4][2];
            neighbours(x, n);
            const RGBstruct<float>& am = a(x + n[0][0], r + n[0][1]);
            const RGBstruct<float>& ap = a(x + n[1][0], r + n[1][1]);
            const RGBstruct<float>& bm = b(x + n[2][0], r + n[2][1]);
            const RGBstruct<float>& bp = b(x + n[3][0], r + n[3][1]);
            vA(x, r) = (std::fabs(ap.R - am.R) + std::fabs(ap.G - am.G)) + std::fabs(ap.B - am.B);
            vB(x, r) = (std::fabs(bm.R - bp.R) + std::fabs(bm.G - bp.G)) + std::fabs(bm.B - bp.B);
        }
    }

    void choose(int y, std::vector<RGBstruct<float>>& out)
    {
        const float *upA = &vA(-2, y - 1), *rowA = &vA(-2, y), *downA = &vA(-2, y + 1);
        const float *upB = &vB(-2, y - 1), *rowB = &vB(-2, y), *downB = &vB(-2, y + 1);
        for (int x = 0; x < W; ++x) {
            const float sA = DemosaicDetail::nineSum(upA, rowA, downA, x), sB = DemosaicDetail::nineSum(upB, rowB, downB, x);
            const RGBstruct<float>& d = (sA <= sB || !(sA > sB)) ? a(x, y) : b(x, y);
            const float s = v(x, y);
            out[size_t(x)] = {nonNegative(s - d.R), nonNegative(s - d.G), nonNegative(s - d.B)};
        }
    }
};

// The cubic Lagrange weights for the nodes -1, 0, 1 and 2 at fraction t, along a row and across
// the rows (the same polynomials, each in the order its pass evaluates them).
void rowWeights(float t, float w[4])
{
    const float u = ((t + 1.0f) * (2.0f - t)) * 0.5f;
    const float e = ((1.0f - t) * t) / -6.0f;
    w[0] = (2.0f - t) * e;
    w[1] = (1.0f - t) * u;
    w[2] = u * t;
    w[3] = e * (t + 1.0f);
}

void columnWeights(float t, float w[4])
{
    w[0] = ((t * (1.0f - t)) * (2.0f - t)) / -6.0f;
    w[1] = (((t + 1.0f) * (1.0f - t)) * (2.0f - t)) * 0.5f;
    w[2] = ((2.0f - t) * (t * (t + 1.0f))) * 0.5f;
    w[3] = ((t * (t + 1.0f)) * (1.0f - t)) / -6.0f;
}

}  // namespace SuperCCDDemosaicLocal

void CameraSensor::FujiDeMosaic(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                                DataStorage::ProgressData* progress)
{
    using namespace SuperCCDDemosaicLocal;
    const int W = plane.width(), H = plane.height();
    // The border rule reaches four columns inward: narrower planes, and planes of fewer than six
    // rows, take the neighbourhood means of the small planes.
    if (H < 6 || W < 4) {
        ProgressHelper helper(progress);
        helper.setEstimate(H);
        const SensorColor2 layout(pattern);
        DemosaicSmallMosaic(plane, [&](int x, int y) { return layout(unsigned(x), unsigned(y), 0); });
        for (int y = 0; y < H; ++y) helper.NextStep();
        return;
    }
    const PixelFormat format(ChannelSet{Red, Green, Blue}, -3);
    Demosaic d(W, H, pattern);
    for (int y = 0; y < 3; ++y) d.read(plane, format, y);
    if (d.phaseE) {
        d.step1(0), d.step1(1);
        d.step2(0), d.step2(1);
        d.step3(0);
    } else {
        d.step1(0), d.step1(1), d.step1(2);
        d.step2(0), d.step2(1);
        d.step3(0), d.step3(1);
    }
    ProgressHelper helper(progress);
    helper.setEstimate(H);
    std::vector<RGBstruct<float>> out(static_cast<size_t>(W));
    for (int y = 0; y < H; ++y) {
        if (y < H - 3)
            d.read(plane, format, y + 3);
        else
            d.raw[(y + 3) & 3] = d.raw[(y + 1) & 3];
        if (d.phaseE) {
            d.step1(y + 2);
            d.step2(y + 2);
            d.step3(y + 1);
        } else {
            d.step1(y + 3);
            d.step2(y + 2);
            d.step3(y + 2);
        }
        d.variations(y + 1);
        d.choose(y, out);
        setData(plane, Detail::RectT<int>(0, y, W, y + 1), out.data(), unsigned(W) * 12u, format);
        helper.NextStep();
    }
}

void CameraSensor::Turn45(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    using namespace SuperCCDDemosaicLocal;
    const int W = plane.width(), H = plane.height();
    // The column table reads line entry W - 3.
    if (H < 6 || W < 3) return;
    const int W2 = int(float(W) * 0.70710677f + 0.5f);
    const int H2 = int(float(H) * 1.4142135f + 0.5f);
    const PixelFormat format(ChannelSet{Red, Green, Blue}, -3);
    const RGBstruct<float> zero{0.0f, 0.0f, 0.0f};

    // The column table: source index and weights of every output column.
    std::vector<int> index(static_cast<size_t>(W2));
    std::vector<std::array<float, 4>> weight(static_cast<size_t>(W2));
    const float colStep = float(W2 - 1) / float(W - 2);
    for (int i = 0; i < W2; ++i) {
        const float f = float(i) / colStep;
        int n = int(f);
        rowWeights(f - float(n), weight[size_t(i)].data());
        index[size_t(i)] = std::clamp(n, 0, W - 3);
    }
    index[size_t(W2 - 1)] = W - 3;
    weight[size_t(W2 - 1)] = {0.0f, 0.0f, 1.0f, 0.0f};

    ProgressHelper helper(progress);
    helper.setEstimate(H2);
    DataStorage::PixelPlane result(DataStorage::ChannelSet{Red, Green, Blue, Alpha}, -3,
                                   Detail::SizeT<int>(W2, H2));
    std::vector<RGBstruct<float>> prev(size_t(W), zero), cur(size_t(W), zero), line(size_t(W), zero);
    std::vector<RGBstruct<float>> ring[5];
    for (auto& r : ring) r.assign(size_t(W2), zero);
    std::vector<RGBstruct<float>> out(size_t(W2), zero);
    int first = -1, count = 0;  // half rows first .. first + count - 1 are in the ring

    auto resample = [&](int halfRow) {
        std::vector<RGBstruct<float>>& dst = ring[size_t(((halfRow % 5) + 5) % 5)];
        line[size_t(W - 1)] = line[size_t(W - 2)];
        for (int i = 0; i < W2; ++i) {
            const int n = index[size_t(i)], m = n < 2 ? 0 : n - 1;
            const float* w = weight[size_t(i)].data();
            const RGBstruct<float>&l0 = line[size_t(m)], &l1 = line[size_t(n)], &l2 = line[size_t(n + 1)],
                             &l3 = line[size_t(n + 2)];
            dst[size_t(i)] = {((l0.R * w[0] + l1.R * w[1]) + l2.R * w[2]) + l3.R * w[3],
                              ((l0.G * w[0] + l1.G * w[1]) + l2.G * w[2]) + l3.G * w[3],
                              ((l0.B * w[0] + l1.B * w[1]) + l2.B * w[2]) + l3.B * w[3]};
        }
    };
    // Reading input row y gives the between-line of rows y - 1 and y (half row 2y - 1) and the
    // on-line of row y (half row 2y). Past the last row nothing is read, so the current buffer
    // keeps the row it held two reads before.
    int nextRow = 0;
    auto readPair = [&]() {
        std::swap(prev, cur);
        if (nextRow < H)
            getData(plane, Detail::RectT<int>(0, nextRow, W, nextRow + 1), cur.data(), unsigned(W) * 12u, format);
        for (int x = 0; x + 1 < W; ++x) {
            const RGBstruct<float>& up = prev[size_t(x | 1)];
            const RGBstruct<float>& dn = cur[size_t((x + 1) & ~1)];
            line[size_t(x)] = {(up.R + dn.R) * 0.5f, (up.G + dn.G) * 0.5f, (up.B + dn.B) * 0.5f};
        }
        resample(2 * nextRow - 1);
        for (int x = 0; x + 1 < W; ++x) {
            const RGBstruct<float>&l = cur[size_t(x)], &r = cur[size_t(x + 1)];
            line[size_t(x)] = {(l.R + r.R) * 0.5f, (l.G + r.G) * 0.5f, (l.B + r.B) * 0.5f};
        }
        resample(2 * nextRow);
        ++nextRow;
        count += 2;
    };
    getData(plane, Detail::RectT<int>(0, 0, W, 1), cur.data(), unsigned(W) * 12u, format);

    const float rowStep = (float(H2 - 1) / float(H - 1)) * 0.5f;
    for (int j = 0; j < H2; ++j) {
        const float f = float(j) / rowStep;
        const int n = int(f);
        float w[4];
        columnWeights(f - float(n), w);
        while (count > 0 && first < n - 1) ++first, --count;
        while (first + count - 1 < n + 2) {
            if (count == 0) first = 2 * nextRow - 1;
            readPair();
        }
        auto half = [&](int h) -> const std::vector<RGBstruct<float>>& { return ring[size_t(((h % 5) + 5) % 5)]; };
        const auto &r0 = half(n - 1), &r1 = half(n), &r2 = half(n + 1), &r3 = half(n + 2);
        for (int i = 0; i < W2; ++i) {
            const RGBstruct<float>&a0 = r0[size_t(i)], &a1 = r1[size_t(i)], &a2 = r2[size_t(i)], &a3 = r3[size_t(i)];
            out[size_t(i)] = {nonNegative(((a0.R * w[0] + a1.R * w[1]) + a2.R * w[2]) + a3.R * w[3]),
                              nonNegative(((a0.G * w[0] + a1.G * w[1]) + a2.G * w[2]) + a3.G * w[3]),
                              nonNegative(((a0.B * w[0] + a1.B * w[1]) + a2.B * w[2]) + a3.B * w[3])};
        }
        setData(result, Detail::RectT<int>(0, j, W2, j + 1), out.data(), unsigned(W2) * 12u, format);
        helper.NextStep();
    }
    plane.swap(result);
}

}  // namespace Nemro::Document::FileFormat
