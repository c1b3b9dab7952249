// The 6 x 6 (X-Trans) demosaic: per pixel a horizontal and a vertical estimate built from green
// estimates at red and blue sites and colour differences at green sites, and the estimate whose
// local gradient is smaller. Rows above and below the image repeat image rows a multiple of six
// rows away (the pattern phase kept). The image runs in bands of rows, each through the seven
// stages over its rows and the halo the stages reach (seven raw rows, five rows of differences),
// and writes its developed rows into the plane in place, so the working memory grows with the
// width and the band, not the height; the bands run on the worker pool.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"
#include "camera/CameraSensor.h"
#include "camera/BandBudget.h"

namespace Nemro::Document::FileFormat {

namespace XTransDemosaicLocal {

using namespace DataStorage;

// Raw rows a band reads above and below its own rows, and rows of each later stage.
constexpr int kHaloAbove = 12, kHaloBelow = 8;

// The working rows of a band of image rows [y0, y1) and its halo (image rows y0 - 12 to y1 + 8).
struct Grid {
    int W, H, top, rows;
    std::vector<float> raw, hd, vd, hr, vr, hg, vg;
    // One image row as read, and the developed rows of the band.
    std::vector<float> row, out;
    unsigned char pat[36];

    Grid(int w, int h, const QByteArray& p) : W(w), H(h), top(kHaloAbove), rows(0)
    {
        for (int i = 0; i < 36; ++i) {
            const unsigned char v = i < p.size() ? static_cast<unsigned char>(p[i]) : 0;
            pat[i] = v > 2 ? 2 : v;
        }
    }
    // Makes the rows of band [y0, y1) all zero (margins and unwritten entries included).
    void startBand(int y0, int y1)
    {
        top = kHaloAbove - y0;
        rows = (y1 - y0) + kHaloAbove + kHaloBelow;
        const size_t n = size_t(rows) * size_t(W + 4) * 3;
        for (std::vector<float>* a : {&raw, &hd, &vd, &hr, &vr}) a->assign(n, 0.0f);
        hg.assign(size_t(rows) * size_t(W + 4), 0.0f);
        vg.assign(size_t(rows) * size_t(W + 4), 0.0f);
        row.resize(size_t(W) * 3);
        out.resize(size_t(y1 - y0) * size_t(W) * 3);
    }
    int code(int x, int y) const { return pat[((y % 6 + 6) % 6) * 6 + (x % 6 + 6) % 6]; }
    size_t at(int x, int y) const { return size_t(y + top) * size_t(W + 4) + size_t(x + 2); }
    float* R(std::vector<float>& a, int x, int y) { return &a[at(x, y) * 3]; }
    float G(int x, int y) { return raw[at(x, y) * 3 + 1]; }
    float rawc(int x, int y, int k) { return raw[at(x, y) * 3 + size_t(k)]; }
    bool green(int x, int y) const { return code(x, y) == 1; }

    void margins(std::vector<float>& a, int y, int width, bool gOnly)
    {
        const int from[4][2] = {{-2, 4}, {-1, 5}, {W, W - 6}, {W + 1, W - 5}};
        for (auto& f : from) {
            if (width == 1) {
                a[at(f[0], y)] = a[at(f[1], y)];
            } else if (gOnly) {
                a[at(f[0], y) * 3 + 1] = a[at(f[1], y) * 3 + 1];
            } else {
                for (int k = 0; k < 3; ++k) a[at(f[0], y) * 3 + size_t(k)] = a[at(f[1], y) * 3 + size_t(k)];
            }
        }
    }

    void stage1(int r)
    {
        for (int x = 0; x < W; ++x) {
            if (green(x, r)) continue;
            const float v = rawc(x, r, code(x, r));
            if (green(x - 1, r) && green(x + 1, r)) R(hd, x, r)[1] = v - (G(x - 1, r) + G(x + 1, r)) * 0.5f;
            if (green(x, r - 1) && green(x, r + 1)) R(vd, x, r)[1] = v - (G(x, r - 1) + G(x, r + 1)) * 0.5f;
        }
        margins(hd, r, 3, true);
        margins(vd, r, 3, true);
    }
    void stage2(int r)
    {
        for (int x = 0; x < W; ++x) {
            if (green(x, r)) continue;
            const float v = rawc(x, r, code(x, r));
            const bool l = green(x - 1, r), rr = green(x + 1, r), u = green(x, r - 1), d = green(x, r + 1);
            if (l && !rr) R(hd, x, r)[1] = v - (2 * G(x - 1, r) + G(x + 2, r)) / 3.0f;
            if (!l && rr) R(hd, x, r)[1] = v - (G(x - 2, r) + 2 * G(x + 1, r)) / 3.0f;
            if (u && !d) R(vd, x, r)[1] = v - (2 * G(x, r - 1) + G(x, r + 2)) / 3.0f;
            if (!u && d) R(vd, x, r)[1] = v - (G(x, r - 2) + 2 * G(x, r + 1)) / 3.0f;
        }
        margins(hd, r, 3, true);
        margins(vd, r, 3, true);
    }
    void stage3(int r)
    {
        for (int x = 0; x < W; ++x) {
            if (!green(x, r) || code(x - 1, r) != code(x + 1, r)) continue;
            const int ch = code(x - 1, r), cv = code(x, r - 1);
            const float g = G(x, r);
            R(hd, x, r)[ch] = g - (rawc(x - 1, r, ch) + rawc(x + 1, r, ch)) * 0.5f;
            R(vd, x, r)[ch] = -(R(vd, x + 1, r)[1] + R(vd, x - 1, r)[1]) * 0.5f;
            R(hd, x, r)[cv] = -(R(hd, x, r - 1)[1] + R(hd, x, r + 1)[1]) * 0.5f;
            R(vd, x, r)[cv] = g - (rawc(x, r - 1, cv) + rawc(x, r + 1, cv)) * 0.5f;
        }
        margins(hd, r, 3, false);
        margins(vd, r, 3, false);
    }
    void stage4(int r)
    {
        for (int x = 0; x < W; ++x) {
            if (!green(x, r) || code(x - 1, r) == code(x + 1, r)) continue;
            const bool L = green(x - 1, r), Rt = green(x + 1, r), U = green(x, r - 1), D = green(x, r + 1);
            int sx, sy;
            if (!L && !U) {
                sx = -1;
                sy = -1;
            } else if (!Rt && !U) {
                sx = 1;
                sy = -1;
            } else if (!L && !D) {
                sx = -1;
                sy = 1;
            } else {
                sx = 1;
                sy = 1;
            }
            const int ch = code(x + sx, r), cv = code(x, r + sy);
            for (std::vector<float>* d : {&hd, &vd}) {
                auto g = [&](int px, int py) { return R(*d, px, py)[1]; };
                const float vch = -(((g(x, r - 2 * sy) * 0.5f + g(x - 2 * sx, r - sy)) * 0.5f + g(x - sx, r + sy)) * 0.5f +
                                    g(x + sx, r)) /
                                  1.875f;
                const float vcv = -(((g(x - 2 * sx, r) * 0.5f + g(x - sx, r - 2 * sy)) * 0.5f + g(x + sx, r - sy)) * 0.5f +
                                    g(x, r + sy)) /
                                  1.875f;
                R(*d, x, r)[ch] = vch;
                R(*d, x, r)[cv] = vcv;
            }
        }
        margins(hd, r, 3, false);
        margins(vd, r, 3, false);
    }
    void stage5(int r)
    {
        for (int x = 0; x < W; ++x) {
            const int c = code(x, r);
            float* h = R(hr, x, r);
            float* v = R(vr, x, r);
            if (c == 1) {
                const float g = G(x, r);
                auto pos = [](float f) { return f < 0 ? 0.0f : f; };
                h[0] = pos(g - R(hd, x, r)[0]);
                h[1] = g;
                h[2] = pos(g - R(hd, x, r)[2]);
                v[0] = pos(g - R(vd, x, r)[0]);
                v[1] = g;
                v[2] = pos(g - R(vd, x, r)[2]);
                continue;
            }
            const int o = 2 - c;
            auto dh = [&](int px, int py) { return R(hd, px, py)[o] - R(hd, px, py)[c]; };
            auto dv = [&](int px, int py) { return R(vd, px, py)[o] - R(vd, px, py)[c]; };
            R(hd, x, r)[c] = 0;
            R(vd, x, r)[c] = 0;
            float nh, nv;
            if (code(x - 1, r) == code(x + 1, r))
                nh = (dh(x + 1, r) + dh(x - 1, r)) * 0.5f;
            else if (green(x - 1, r))
                nh = ((dh(x + 1, r - 1) + dh(x + 1, r + 1)) * 0.5f + dh(x - 1, r)) * 0.5f;
            else
                nh = (dh(x + 1, r) + (dh(x - 1, r - 1) + dh(x - 1, r + 1)) * 0.5f) * 0.5f;
            if (code(x, r - 1) == code(x, r + 1))
                nv = (dv(x, r - 1) + dv(x, r + 1)) * 0.5f;
            else if (!green(x, r - 1))
                nv = ((dv(x - 1, r - 1) + dv(x + 1, r - 1)) * 0.5f + dv(x, r + 1)) * 0.5f;
            else
                nv = (dv(x, r - 1) + (dv(x - 1, r + 1) + dv(x + 1, r + 1)) * 0.5f) * 0.5f;
            R(hd, x, r)[o] = nh;
            R(vd, x, r)[o] = nv;
            const float s = rawc(x, r, c);
            h[c] = s;
            h[1] = s - R(hd, x, r)[1];
            h[o] = s - nh;
            v[c] = s;
            v[1] = s - R(vd, x, r)[1];
            v[o] = s - nv;
        }
    }
    void stage6(int r)
    {
        for (int x = 0; x < W; ++x) {
            float sh = 0, sv = 0;
            for (int k = 0; k < 3; ++k) {
                sh += std::fabs(R(hr, x + 1, r)[k] - R(hr, x - 1, r)[k]);
                sv += std::fabs(R(vr, x, r + 1)[k] - R(vr, x, r - 1)[k]);
            }
            hg[at(x, r)] = sh;
            vg[at(x, r)] = sv;
        }
        margins(hg, r, 1, false);
        margins(vg, r, 1, false);
    }
    void stage7(int r, float* out)
    {
        for (int x = 0; x < W; ++x) {
            float sh = 0, sv = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    sh += hg[at(x + dx, r + dy)];
                    sv += vg[at(x + dx, r + dy)];
                }
            const float* src = (sh <= sv || !(sh > sv)) ? R(hr, x, r) : R(vr, x, r);
            std::copy(src, src + 3, out + size_t(x) * 3);
        }
    }
};

// Planes under six rows or columns: every missing colour is the mean of that colour's samples in
// the smallest square neighbourhood that holds one; a colour the plane lacks takes the pixel's
// own sample. The pattern repeats every six rows and columns and the plane is under six samples
// across one way, so a colour the plane holds lies within five samples of every pixel (in
// Chebyshev distance): the search ends there, whatever the plane's length.
constexpr int kSmallPlaneReach = 6;

void smallPlane(PixelPlane& plane, const Grid& g, std::vector<float>& out)
{
    const int W = plane.width(), H = plane.height();
    std::vector<float> in(size_t(W) * size_t(H) * 3);
    getData(plane, Detail::RectT<int>(0, 0, W, H), in.data(), unsigned(W) * 12u,
            PixelFormat(ChannelSet{Red, Green, Blue}, -3));
    out = in;
    const int reach = std::min(std::max(W, H), kSmallPlaneReach);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int own = g.code(x, y);
            for (int k = 0; k < 3; ++k) {
                if (k == own) continue;
                float value = in[(size_t(y) * size_t(W) + size_t(x)) * 3 + size_t(own)];
                for (int r = 1; r <= reach; ++r) {
                    double sum = 0;
                    int n = 0;
                    for (int yy = std::max(0, y - r); yy <= std::min(H - 1, y + r); ++yy)
                        for (int xx = std::max(0, x - r); xx <= std::min(W - 1, x + r); ++xx)
                            if (g.code(xx, yy) == k) {
                                sum += in[(size_t(yy) * size_t(W) + size_t(xx)) * 3 + size_t(k)];
                                ++n;
                            }
                    if (n) {
                        value = float(sum / n);
                        break;
                    }
                }
                out[(size_t(y) * size_t(W) + size_t(x)) * 3 + size_t(k)] = value;
            }
        }
}

}  // namespace XTransDemosaicLocal

void CameraSensor::FujiDeMosaic6x6(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                                   DataStorage::ProgressData* progress, const DemosaicOptions& options)
{
    using namespace XTransDemosaicLocal;
    const int W = plane.width(), H = plane.height();
    if (W <= 0 || H <= 0) return;
    const PixelFormat format(ChannelSet{Red, Green, Blue}, -3);
    ProgressHelper helper(progress);
    if (W < 6 || H < 6) {
        helper.setEstimate(H);
        Grid g(1, 1, pattern);
        std::vector<float> out;
        smallPlane(plane, g, out);
        for (int y = 0; y < H; ++y) helper.NextStep();
        setData(plane, Detail::RectT<int>(0, 0, W, H), out.data(), unsigned(W) * 12u, format);
        return;
    }
    const int bandRows = std::max(16, options.bandRows);
    const int64_t bands = (int64_t(H) + bandRows - 1) / bandRows;
    helper.setEstimate(int(bands));
    // A band reads the own-colour samples of its rows and of the halo around them (rows outside
    // the image map into it within that range) and writes its developed rows into the plane at
    // once. A developed pixel keeps its own sample, so a band reads the same samples whether its
    // neighbours are written yet or not, and the plane is never held twice.
    auto firstRead = [&](int64_t b) { return std::max(0, int(b * bandRows) - kHaloAbove); };
    auto lastRead = [&](int64_t b) { return std::min(H, int(b * bandRows) + bandRows + kHaloBelow) - 1; };
    auto lastWritten = [&](int64_t b) { return std::min(H, int(b * bandRows) + bandRows) - 1; };
    // On the worker pool the bands run in waves of every `stride`-th band: no band of a wave
    // writes a tile row that another band of the wave reads or writes, since a channel may not
    // be read while another thread writes it.
    int64_t stride = 1;
    if (options.parallel)
        for (stride = 2;; ++stride) {
            bool apart = true;
            for (int64_t b = 0; b + stride < bands && apart; ++b) {
                const int64_t c = b + stride;
                apart = int(c * bandRows) / 64 > lastRead(b) / 64 && firstRead(c) / 64 > lastWritten(b) / 64;
            }
            if (apart) break;
        }
    std::atomic<bool> stopped{false};
    std::mutex gridsMutex;
    std::vector<std::unique_ptr<Grid>> idle;
    auto body = [&](int64_t b) {
        if (stopped.load(std::memory_order_relaxed)) return;
        if (progress && progress->isStopped()) {
            stopped = true;
            return;
        }
        const int y0 = int(b * bandRows), y1 = std::min(H, y0 + bandRows);
        std::unique_ptr<Grid> grid;
        {
            std::lock_guard<std::mutex> lock(gridsMutex);
            if (!idle.empty()) {
                grid = std::move(idle.back());
                idle.pop_back();
            }
        }
        if (!grid) grid = std::make_unique<Grid>(W, H, pattern);
        Grid& g = *grid;
        g.startBand(y0, y1);
        // Own-colour samples only; rows outside the image repeat the row 6k rows away inside it.
        std::vector<float>& row = g.row;
        for (int y = y0 - kHaloAbove; y < y1 + kHaloBelow; ++y) {
            int from = y;
            while (from < 0) from += 6;
            while (from >= H) from -= 6;
            getData(plane, Detail::RectT<int>(0, from, W, from + 1), row.data(), unsigned(W) * 12u, format);
            for (int x = 0; x < W; ++x) {
                const int c = g.code(x, y);
                g.R(g.raw, x, y)[c] = row[size_t(x) * 3 + size_t(c)];
            }
            g.margins(g.raw, y, 3, false);
        }
        for (int r = y0 - 5; r < y1 + 5; ++r) g.stage1(r);
        for (int r = y0 - 5; r < y1 + 5; ++r) g.stage2(r);
        for (int r = y0 - 3; r < y1 + 3; ++r) g.stage3(r);
        for (int r = y0 - 3; r < y1 + 3; ++r) g.stage4(r);
        for (int r = y0 - 2; r < y1 + 2; ++r) g.stage5(r);
        for (int r = y0 - 1; r < y1 + 1; ++r) g.stage6(r);
        std::vector<float>& out = g.out;
        for (int r = y0; r < y1; ++r) g.stage7(r, &out[size_t(r - y0) * size_t(W) * 3]);
        setData(plane, Detail::RectT<int>(0, y0, W, y1), out.data(), unsigned(W) * 12u, format);
        {
            std::lock_guard<std::mutex> lock(gridsMutex);
            idle.push_back(std::move(grid));
        }
        if (progress) progress->done();
    };
    // A band's grid: its rows and the halo, five RGB estimates and two green fields of W + 4
    // samples a row, and its developed rows.
    const uint64_t bandBytes = uint64_t(bandRows + kHaloAbove + kHaloBelow) * uint64_t(W + 4) * 68 +
                               uint64_t(bandRows) * uint64_t(W) * 12;
    if (options.parallel) {
        for (int64_t wave = 0; wave < stride && wave < bands; ++wave)
            ForEachBounded((bands - wave + stride - 1) / stride, BandsAtOnce(bandBytes),
                           [&](int64_t i) { body(wave + i * stride); });
    } else {
        for (int64_t b = 0; b < bands; ++b) body(b);
    }
    if (stopped) throw FileFormatError(FormatText("Canceled by user"));
}

}  // namespace Nemro::Document::FileFormat
