// The EXR demosaic. The sensor's colours come in horizontal pairs, so the nearest sample of a
// colour along a row is two columns away and along a column one row away. Per pixel a horizontal
// and a vertical set of colour differences is estimated (green at the red and blue sites, then red
// and blue at the green sites, then the other of red and blue), and the set whose differences
// change less over a small neighbourhood shaped for the paired columns gives the pixel's colour.
// One downward pass over the plane, in place, with a few rows of working memory: five stages run
// on five consecutive rows at once, each a row behind the one before.
#include <algorithm>
#include <cmath>
#include <vector>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/ProgressHelper.h"
#include "camera/CameraSensor.h"
#include "camera/SmallMosaic.h"
#include "camera/NineSum.h"

namespace Nemro::Document::FileFormat {

namespace ExrDemosaicLocal {

using namespace DataStorage;

using Px = RGBstruct<float>;
using Row = std::vector<Px>;

float& ch(Px& p, int k) { return k == 0 ? p.R : k == 1 ? p.G : p.B; }

int mod(int v, int n) { return ((v % n) + n) % n; }

struct Demosaic {
    int W, H;
    unsigned char pat[16];
    Row raw[6], hd[8], vd[8];
    std::vector<float> hg[3], vg[3];

    Demosaic(int w, int h, const QByteArray& pattern) : W(w), H(h)
    {
        for (int i = 0; i < 16; ++i) {
            const unsigned char v = i < pattern.size() ? static_cast<unsigned char>(pattern[i]) : 0;
            pat[i] = v > 2 ? 2 : v;
        }
        const Px zero{0.0f, 0.0f, 0.0f};
        for (auto& r : raw) r.assign(size_t(W + 4), zero);
        for (int i = 0; i < 8; ++i) {
            hd[i].assign(size_t(W + 4), zero);
            vd[i].assign(size_t(W + 4), zero);
        }
        for (int i = 0; i < 3; ++i) {
            hg[i].assign(size_t(W + 4), 0.0f);
            vg[i].assign(size_t(W + 4), 0.0f);
        }
    }

    // The rows above the image repeat rows 0 and 1 (row -1 is row 1, row -2 row 0, ...), and take
    // the colours of the row they repeat. Rows below the image are copies of the row two above,
    // with the colours of their own pattern rows.
    static int source(int r) { return r >= 0 ? r : ((r & 1) ? 1 : 0); }
    int code(int x, int r) const { return pat[(source(r) & 7) * 2 + ((x >> 1) & 1)]; }
    Row& rawRow(int r) { return raw[mod(source(r), 6)]; }
    Px& rawAt(int x, int r) { return rawRow(r)[size_t(x + 2)]; }
    float v(int x, int r) { return ch(rawAt(x, r), code(x, r)); }
    float G(int x, int r) { return rawAt(x, r).G; }
    Px& h(int x, int r) { return hd[mod(r, 8)][size_t(x + 2)]; }
    Px& vv(int x, int r) { return vd[mod(r, 8)][size_t(x + 2)]; }

    // The layout repeats every four columns: margins copy whole elements from four columns inward.
    void margins(Row& row) const
    {
        row[0] = row[4];
        row[1] = row[5];
        row[size_t(W + 2)] = row[size_t(W - 2)];
        row[size_t(W + 3)] = row[size_t(W - 1)];
    }
    void margins(int r)
    {
        margins(hd[mod(r, 8)]);
        margins(vd[mod(r, 8)]);
    }

    void read(const PixelPlane& plane, const PixelFormat& format, int y)
    {
        Row& row = raw[mod(y, 6)];
        getData(plane, Detail::RectT<int>(0, y, W, y + 1), &row[2], unsigned(W) * 12u, format);
        margins(row);
    }

    // Green estimates at the red and blue pixels, along the row and along the column.
    void stage1(int r)
    {
        for (int x = 0; x < W; ++x) {
            Px& a = h(x, r);
            Px& b = vv(x, r);
            a = {0.0f, 0.0f, 0.0f};
            b = {0.0f, 0.0f, 0.0f};
            if (code(x, r) == 1) continue;
            const float s = v(x, r);
            b.G = s - (G(x, r - 1) + G(x, r + 1)) * 0.5f;
            a.G = s - (G(x - 2, r) + G(x + 2, r)) * 0.5f;
        }
        margins(r);
    }

    // Red and blue at the green pixels: the colour two columns away from the row's neighbours,
    // the other from the column's, in both sets.
    void stage2(int r)
    {
        for (int x = 0; x < W; ++x) {
            if (code(x, r) != 1) continue;
            const int c1 = code(x + 2, r), c2 = 2 - c1;
            ch(h(x, r), c1) = -(h(x + 2, r).G + h(x - 2, r).G) * 0.5f;
            ch(vv(x, r), c1) = -(vv(x + 2, r).G + vv(x - 2, r).G) * 0.5f;
            ch(h(x, r), c2) = -(h(x, r + 1).G + h(x, r - 1).G) * 0.5f;
            ch(vv(x, r), c2) = -(vv(x, r + 1).G + vv(x, r - 1).G) * 0.5f;
        }
        margins(r);
    }

    // The other of red and blue at the red and blue pixels, from the completed neighbours
    // (along the row for the horizontal set, along the column for the vertical one).
    void stage3(int r)
    {
        for (int x = 0; x < W; ++x) {
            const int c = code(x, r);
            if (c == 1) continue;
            const int o = 2 - c;
            Px& a = h(x, r);
            Px& b = vv(x, r);
            ch(a, c) = 0.0f;
            ch(b, c) = 0.0f;
            Px& ar = h(x + 2, r);
            Px& al = h(x - 2, r);
            ch(a, o) = ((ch(ar, o) - ch(ar, c)) + (ch(al, o) - ch(al, c))) * 0.5f;
            Px& bd = vv(x, r + 1);
            Px& bu = vv(x, r - 1);
            ch(b, o) = ((ch(bd, o) - ch(bd, c)) + (ch(bu, o) - ch(bu, c))) * 0.5f;
        }
        margins(r);
    }

    // How much each set of differences changes across the pixel, in its own direction.
    void stage4(int r)
    {
        std::vector<float>& gh = hg[mod(r, 3)];
        std::vector<float>& gv = vg[mod(r, 3)];
        gh[0] = gh[1] = gh[size_t(W + 2)] = gh[size_t(W + 3)] = 0.0f;
        gv[0] = gv[1] = gv[size_t(W + 2)] = gv[size_t(W + 3)] = 0.0f;
        for (int x = 0; x < W; ++x) {
            const Px &r1 = h(x + 2, r), &l1 = h(x - 2, r);
            const Px &d1 = vv(x, r + 1), &u1 = vv(x, r - 1);
            gh[size_t(x + 2)] = (std::fabs(r1.R - l1.R) + std::fabs(r1.G - l1.G)) + std::fabs(r1.B - l1.B);
            gv[size_t(x + 2)] = (std::fabs(d1.R - u1.R) + std::fabs(d1.G - u1.G)) + std::fabs(d1.B - u1.B);
        }
    }

    void stage5(int r, Row& out)
    {
        const float *hu = hg[mod(r - 1, 3)].data(), *hr = hg[mod(r, 3)].data(), *hn = hg[mod(r + 1, 3)].data();
        const float *vu = vg[mod(r - 1, 3)].data(), *vr = vg[mod(r, 3)].data(), *vn = vg[mod(r + 1, 3)].data();
        const Px* hrow = &h(0, r);
        const Px* vrow = &vv(0, r);
        for (int x = 0; x < W; ++x) {
            const float sh = DemosaicDetail::nineSum(hu, hr, hn, x), sv = DemosaicDetail::nineSum(vu, vr, vn, x);
            const Px& d = (sh <= sv || !(sh > sv)) ? hrow[x] : vrow[x];
            const float s = v(x, r);
            using DemosaicDetail::nonNegative;
            out[size_t(x)] = {nonNegative(s - d.R), nonNegative(s - d.G), nonNegative(s - d.B)};
        }
    }
};

}  // namespace ExrDemosaicLocal

void CameraSensor::FujiDeMosaicEXR(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                                   DataStorage::ProgressData* progress)
{
    using namespace ExrDemosaicLocal;
    const int W = plane.width(), H = plane.height();
    // The margins reach four columns inward: narrower planes, and planes of fewer than six rows,
    // take the neighbourhood means of the small planes.
    if (H < 6 || W < 4) {
        ProgressHelper helper(progress);
        helper.setEstimate(H);
        const SensorColorEXR layout(pattern);
        DemosaicSmallMosaic(plane, [&](int x, int y) { return layout(unsigned(x), unsigned(y), 0); });
        for (int y = 0; y < H; ++y) helper.NextStep();
        return;
    }
    const PixelFormat format(ChannelSet{Red, Green, Blue}, -3);
    Demosaic d(W, H, pattern);
    for (int y = 0; y < 5; ++y) d.read(plane, format, y);
    for (int r = -4; r <= 3; ++r) d.stage1(r);
    for (int r = -3; r <= 2; ++r) d.stage2(r);
    for (int r = -2; r <= 1; ++r) d.stage3(r);
    d.stage4(-1);
    d.stage4(0);

    ProgressHelper helper(progress);
    helper.setEstimate(H);
    Row out(static_cast<size_t>(W));
    for (int t = 0; t < H; ++t) {
        if (t + 5 <= H - 1)
            d.read(plane, format, t + 5);
        else
            d.raw[mod(t + 5, 6)] = d.raw[mod(t + 3, 6)];
        d.stage1(t + 4);
        d.stage2(t + 3);
        d.stage3(t + 2);
        d.stage4(t + 1);
        d.stage5(t, out);
        setData(plane, Detail::RectT<int>(0, t, W, t + 1), out.data(), unsigned(W) * 12u, format);
        helper.NextStep();
    }
}

}  // namespace Nemro::Document::FileFormat
