// The 2 x 2 Bayer demosaic: a direction per pixel from two trial colour-difference fields, then
// gradient-weighted colour-difference interpolation of green, of the opposite colour of red and
// blue sites, and of red and blue at green sites.
//
// The image is cut into bands of rows. Each band is developed from its own window of rows (seven
// above and below its output rows), which is exactly the reach of the row pipeline, so the bands
// are independent and may run on several threads; memory grows with the width and the band height.
// The first band carries the top border rules: rows above the image mirror rows 0 and 1, and row -1
// is replaced by the finished row 1 before it serves as a neighbour. Rows below the image repeat
// the row two further up.
#include <algorithm>
#include <limits>
#include <atomic>
#include <cmath>
#include <cstring>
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

#include "camera/SmallMosaic.h"

namespace Nemro::Document::FileFormat {

namespace BayerDemosaicLocal {

using Rgb = float[3];

struct Pattern {
    unsigned char c[16];
    explicit Pattern(const QByteArray& p)
    {
        for (int i = 0; i < 16; ++i) {
            unsigned char v = i < p.size() ? static_cast<unsigned char>(p[i]) : 0;
            c[i] = v > 2 ? 2 : v;
        }
    }
    // Colour of image pixel (x, y); rows above the image take pattern row (y + 4) & 7.
    const unsigned char* row(int y) const { return &c[(y < 0 ? ((y + 4) & 7) : (y & 7)) * 2]; }
    int at(int x, int y) const { return row(y)[x & 1]; }
};

inline float weight(float d1, float d2)
{
    return 1.0f / static_cast<float>((static_cast<double>(d1) + static_cast<double>(d2)) * 255.0 * 0.5 + 1.0);
}

inline float clampPositive(float v) { return v > 0.0f ? v : 0.0f; }

// The working rows of one band, kept from band to band by the thread that runs them (fresh
// buffers of this size cost a page fault per page each time).
struct Scratch {
    std::vector<float> pix, hd, vd, ah, av;
    std::vector<unsigned char> dir;
};

// One band: output rows [y0, y1) of a W x H mosaic.
class Band {
public:
    Band(const DataStorage::PixelPlane& plane, const Pattern& pattern, int y0, int y1, Scratch& scratch)
        : m_plane(plane), m_pat(pattern), W(plane.width()), H(plane.height()), y0(y0), y1(y1), pix(scratch.pix),
          hd(scratch.hd), vd(scratch.vd), ah(scratch.ah), av(scratch.av), dir(scratch.dir)
    {
        first = y0 == 0;
        base = first ? -5 : y0 - 7;
        top = y1 + 7;
        rows = top - base;
        stride = W + 4;
        dstride = W + 2;
        // load() writes every sample of the window when the plane has all three colours; a
        // missing colour reads 0.
        if (plane.hasChannel(DataStorage::Red) && plane.hasChannel(DataStorage::Green) &&
            plane.hasChannel(DataStorage::Blue))
            pix.resize(size_t(rows) * size_t(stride) * 3);
        else
            pix.assign(size_t(rows) * size_t(stride) * 3, 0.0f);
        hd.assign(size_t(rows) * size_t(dstride) * 3, 0.0f);
        vd.assign(size_t(rows) * size_t(dstride) * 3, 0.0f);
        ah.assign(size_t(rows) * size_t(W), 0.0f);
        av.assign(size_t(rows) * size_t(W), 0.0f);
        dir.assign(size_t(rows) * size_t(W), 0);
    }

    // Pixel (x, y) of the window, x from -2 to W + 1.
    float* P(int x, int y) { return &pix[(size_t(y - base) * size_t(stride) + size_t(x + 2)) * 3]; }
    float* Hd(int x, int y) { return &hd[(size_t(y - base) * size_t(dstride) + size_t(x + 1)) * 3]; }
    float* Vd(int x, int y) { return &vd[(size_t(y - base) * size_t(dstride) + size_t(x + 1)) * 3]; }
    float& Ah(int x, int y) { return ah[size_t(y - base) * size_t(W) + size_t(x)]; }
    float& Av(int x, int y) { return av[size_t(y - base) * size_t(W) + size_t(x)]; }
    unsigned char& D(int x, int y) { return dir[size_t(y - base) * size_t(W) + size_t(x)]; }

    void borders(int y)
    {
        std::memcpy(P(-2, y), P(0, y), sizeof(Rgb));
        std::memcpy(P(-1, y), P(1, y), sizeof(Rgb));
        std::memcpy(P(W, y), P(W - 2, y), sizeof(Rgb));
        std::memcpy(P(W + 1, y), P(W - 1, y), sizeof(Rgb));
    }
    void diffBorders(int y)
    {
        std::memcpy(Hd(-1, y), Hd(1, y), sizeof(Rgb));
        std::memcpy(Hd(W, y), Hd(W - 2, y), sizeof(Rgb));
        std::memcpy(Vd(-1, y), Vd(1, y), sizeof(Rgb));
        std::memcpy(Vd(W, y), Vd(W - 2, y), sizeof(Rgb));
    }
    void copyRow(int to, int from) { std::memcpy(P(-2, to), P(-2, from), sizeof(float) * 3 * size_t(stride)); }

    void load()
    {
        // Image rows of the window, then the mirrored ones.
        const int first_image = std::max(base, 0);
        const int last_image = std::min(top, H);
        if (last_image > first_image) {
            DataStorage::PixelFormat format(DataStorage::ChannelSet{DataStorage::Red, DataStorage::Green,
                                                                    DataStorage::Blue},
                                            -3);
            DataStorage::getData(m_plane, Nemro::Detail::RectT<int>(0, first_image, W, last_image), P(0, first_image),
                                 unsigned(stride) * 12u, format);
        }
        for (int y = first_image; y < last_image; ++y) borders(y);
        for (int y = std::max(base, H); y < top; ++y) copyRow(y, y - 2);
        for (int y = -1; y >= base; --y) copyRow(y, y & 1);
    }

    void pass1(int y)
    {
        const unsigned char* rc = m_pat.row(y);
        const unsigned char* rn = m_pat.row(y + 1);
        (void)rn;
        for (int x = 0; x < W; ++x) {
            if (rc[x & 1] == 1) continue;
            const int c = rc[x & 1];
            const float s = P(x, y)[c];
            Hd(x, y)[1] = s - (P(x - 1, y)[1] + P(x + 1, y)[1]) / 2;
            Vd(x, y)[1] = s - (P(x, y - 1)[1] + P(x, y + 1)[1]) / 2;
        }
        diffBorders(y);
    }
    void pass2(int y)
    {
        const unsigned char* rc = m_pat.row(y);
        const unsigned char* rn = m_pat.row(y + 1);
        (void)rn;
        for (int x = 0; x < W; ++x) {
            if (rc[x & 1] != 1) continue;
            const int c1 = rc[(x + 1) & 1];
            const int c2 = rn[x & 1];
            float* h = Hd(x, y);
            float* v = Vd(x, y);
            const float hc1 = -(Hd(x - 1, y)[1] + Hd(x + 1, y)[1]) / 2;
            const float hc2 = -(Hd(x, y - 1)[1] + Hd(x, y + 1)[1]) / 2;
            const float vc1 = -(Vd(x - 1, y)[1] + Vd(x + 1, y)[1]) / 2;
            const float vc2 = -(Vd(x, y - 1)[1] + Vd(x, y + 1)[1]) / 2;
            h[c1] = hc1;
            h[c2] = hc2;
            v[c1] = vc1;
            v[c2] = vc2;
        }
        diffBorders(y);
    }
    void pass3(int y)
    {
        const unsigned char* rc = m_pat.row(y);
        const unsigned char* rn = m_pat.row(y + 1);
        (void)rn;
        for (int x = 0; x < W; ++x) {
            const int c = rc[x & 1];
            if (c == 1) continue;
            const int o = rn[(x + 1) & 1];
            const float hv = ((Hd(x + 1, y)[o] - Hd(x + 1, y)[c]) + (Hd(x - 1, y)[o] - Hd(x - 1, y)[c])) / 2;
            const float vv = ((Vd(x, y + 1)[o] - Vd(x, y + 1)[c]) + (Vd(x, y - 1)[o] - Vd(x, y - 1)[c])) / 2;
            Hd(x, y)[c] = 0;
            Vd(x, y)[c] = 0;
            Hd(x, y)[o] = hv;
            Vd(x, y)[o] = vv;
        }
        diffBorders(y);
    }
    void activity(int y, std::vector<float>& rowH, std::vector<float>& rowV)
    {
        // rowH / rowV entry e is column e - 1.
        for (int x = 0; x < W; ++x) {
            float sh = 0, sv = 0;
            for (int k = 0; k < 3; ++k) {
                sh += std::fabs(Hd(x + 1, y)[k] - Hd(x - 1, y)[k]);
                sv += std::fabs(Vd(x, y + 1)[k] - Vd(x, y - 1)[k]);
            }
            rowH[size_t(x + 1)] = sh;
            rowV[size_t(x + 1)] = sv;
        }
        rowH[0] = rowH[2];
        rowV[0] = rowV[2];
        rowH[size_t(W + 1)] = rowH[size_t(W - 1)];
        rowV[size_t(W + 1)] = rowV[size_t(W - 1)];
        for (int x = 0; x < W; ++x) {
            Ah(x, y) = rowH[size_t(x)] + rowH[size_t(x + 1)] + rowH[size_t(x + 2)];
            Av(x, y) = rowV[size_t(x)] + rowV[size_t(x + 1)] + rowV[size_t(x + 2)];
        }
    }
    void directions(int y)
    {
        for (int x = 0; x < W; ++x) {
            const float v = Av(x, y - 1) + Av(x, y) + Av(x, y + 1);
            const float h = Ah(x, y - 1) + Ah(x, y) + Ah(x, y + 1);
            D(x, y) = v > h ? 1 : 0;
        }
    }
    void green(int y, bool clamp)
    {
        const unsigned char* rc = m_pat.row(y);
        const unsigned char* rn = m_pat.row(y + 1);
        (void)rn;
        for (int x = 0; x < W; ++x) {
            const int c = rc[x & 1];
            if (c == 1) continue;
            const float v = P(x, y)[c];
            float g1, g2, c1, c2;
            if (D(x, y)) {
                g1 = P(x - 1, y)[1];
                g2 = P(x + 1, y)[1];
                c1 = P(x - 2, y)[c];
                c2 = P(x + 2, y)[c];
            } else {
                g1 = P(x, y - 1)[1];
                g2 = P(x, y + 1)[1];
                c1 = P(x, y - 2)[c];
                c2 = P(x, y + 2)[c];
            }
            const float dg = std::fabs(g1 - g2);
            const float w1 = weight(std::fabs(c1 - v), dg);
            const float w2 = weight(std::fabs(c2 - v), dg);
            const float g = v + ((g2 - (v + c2) / 2) * w2 + (g1 - (v + c1) / 2) * w1) / (w2 + w1);
            P(x, y)[1] = clamp ? clampPositive(g) : g;
        }
        borders(y);
    }
    void opposite(int y, bool clamp)
    {
        const unsigned char* rc = m_pat.row(y);
        const unsigned char* rn = m_pat.row(y + 1);
        (void)rn;
        for (int x = 0; x < W; ++x) {
            const int c = rc[x & 1];
            if (c == 1) continue;
            const int o = 2 - c;
            const float v = P(x, y)[c];
            const float a = P(x - 1, y + 1)[o], b = P(x + 1, y - 1)[o];
            const float d = P(x - 1, y - 1)[o], f = P(x + 1, y + 1)[o];
            const float dab = std::fabs(a - b), ddf = std::fabs(d - f);
            const float wa = weight(std::fabs(P(x - 2, y + 2)[c] - v), dab);
            const float wb = weight(std::fabs(P(x + 2, y - 2)[c] - v), dab);
            const float wd = weight(std::fabs(P(x - 2, y - 2)[c] - v), ddf);
            const float wf = weight(std::fabs(P(x + 2, y + 2)[c] - v), ddf);
            const float r = P(x, y)[1] + ((f - P(x + 1, y + 1)[1]) * wf + (d - P(x - 1, y - 1)[1]) * wd +
                                          (b - P(x + 1, y - 1)[1]) * wb + (a - P(x - 1, y + 1)[1]) * wa) /
                                             (wb + wa + wd + wf);
            P(x, y)[o] = clamp ? clampPositive(r) : r;
        }
        borders(y);
    }
    void greenSites(int y)
    {
        const unsigned char* rc = m_pat.row(y);
        const unsigned char* rn = m_pat.row(y + 1);
        (void)rn;
        for (int x = 0; x < W; ++x) {
            if (rc[x & 1] != 1) continue;
            const int ch = rc[(x + 1) & 1];
            const int cv = 2 - ch;
            const float v = P(x, y)[1];
            if (D(x, y)) {
                const float p = P(x - 1, y)[ch], q = P(x + 1, y)[ch];
                const float g = std::fabs(p - q);
                const float ww = weight(std::fabs(P(x - 2, y)[1] - v), g);
                const float we = weight(std::fabs(P(x + 2, y)[1] - v), g);
                const float rch = v + ((q - P(x + 1, y)[1]) * we + (p - P(x - 1, y)[1]) * ww) / (ww + we);
                const float rcv = v + ((P(x + 1, y)[cv] - P(x + 1, y)[1]) * we +
                                       (P(x - 1, y)[cv] - P(x - 1, y)[1]) * ww) /
                                          (ww + we);
                P(x, y)[ch] = clampPositive(rch);
                P(x, y)[cv] = clampPositive(rcv);
            } else {
                const float p = P(x, y - 1)[cv], q = P(x, y + 1)[cv];
                const float g = std::fabs(p - q);
                const float wn = weight(std::fabs(P(x, y - 2)[1] - v), g);
                const float ws = weight(std::fabs(P(x, y + 2)[1] - v), g);
                const float rcv = v + ((q - P(x, y + 1)[1]) * ws + (p - P(x, y - 1)[1]) * wn) / (wn + ws);
                const float rch = v + ((P(x, y + 1)[ch] - P(x, y + 1)[1]) * ws +
                                       (P(x, y - 1)[ch] - P(x, y - 1)[1]) * wn) /
                                          (wn + ws);
                P(x, y)[cv] = clampPositive(rcv);
                P(x, y)[ch] = clampPositive(rch);
            }
        }
        borders(y);
    }

    // Everything after load(): the band reads only its own rows from then on.
    void develop()
    {
        // Lower ends of the stages: the first band starts from the mirrored rows above the image.
        const int lo1 = first ? -4 : y0 - 6;
        const int loDir = first ? 0 : y0 - 2;
        const int loOpp = first ? 0 : y0 - 1;
        for (int y = lo1; y < y1 + 6; ++y) pass1(y);
        for (int y = lo1 + 1; y < y1 + 5; ++y) pass2(y);
        for (int y = lo1 + 2; y < y1 + 4; ++y) pass3(y);
        std::vector<float> rowH(size_t(W + 2)), rowV(size_t(W + 2));
        for (int y = lo1 + 3; y < y1 + 3; ++y) activity(y, rowH, rowV);
        for (int y = loDir; y < y1 + 2; ++y) directions(y);
        // Green of rows 0 and 1 and the opposite colour of row 0 stay unclamped.
        for (int y = loDir; y < y1 + 2; ++y) green(y, !(first && y < 2));
        if (first) copyRow(-1, 1);
        for (int y = loOpp; y < y1 + 1; ++y) opposite(y, !(first && y == 0));
        if (first) copyRow(-1, 1);
        for (int y = y0; y < y1; ++y) greenSites(y);
    }

private:
    const DataStorage::PixelPlane& m_plane;
    const Pattern& m_pat;
    int W, H, y0, y1;
    bool first = false;
    int base = 0, top = 0, rows = 0, stride = 0, dstride = 0;
    std::vector<float>&pix, &hd, &vd, &ah, &av;
    std::vector<unsigned char>& dir;
};

// Planes one pixel wide or high: the small-plane search (SmallMosaic.h). The pattern repeats every
// two columns and eight rows, so a colour the plane holds lies within seven samples of every pixel.
void smallPlane(DataStorage::PixelPlane& plane, const Pattern& pat)
{
    DemosaicSmallMosaic(plane, [&](int x, int y) { return pat.at(x, y); });
}

}  // namespace BayerDemosaicLocal

void CameraSensor::DeMosaic(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                            DataStorage::ProgressData* progress, const DemosaicOptions& options)
{
    using namespace BayerDemosaicLocal;
    const int W = plane.width(), H = plane.height();
    if (W <= 0 || H <= 0) return;
    const Pattern pat(pattern);
    ProgressHelper helper(progress);
    if (W < 2 || H < 2) {
        helper.setEstimate(H);
        smallPlane(plane, pat);
        for (int y = 0; y < H; ++y) helper.NextStep();
        return;
    }
    const int bandRows = std::max(16, options.bandRows);
    const int64_t bands = (int64_t(H) + bandRows - 1) / bandRows;
    // One step a band, taken as the band is done.
    helper.setEstimate(int(std::min<int64_t>(bands, std::numeric_limits<int>::max())));
    // A band's window: its rows and seven above and below, each with the pixels, the two
    // difference fields, the two activity sums and the direction flags.
    const uint64_t bandBytes = uint64_t(bandRows + 14) * (uint64_t(W + 4) * 12 + uint64_t(W + 2) * 24 + uint64_t(W) * 9);
    DataStorage::PixelFormat format(DataStorage::ChannelSet{DataStorage::Red, DataStorage::Green, DataStorage::Blue},
                                    -3);
    // Bands read the untouched mosaic around them, so the developed rows go into a copy of the
    // plane that replaces it once every band is done. Bands of whole tile rows write their own
    // tiles of the copy at once, on their thread; other bands keep their rows until every band is
    // done (a stop then leaves the plane as it was).
    const DataStorage::ChannelSet rgb{DataStorage::Red, DataStorage::Green, DataStorage::Blue};
    DataStorage::PixelPlane result(plane);
    for (DataStorage::Channel id : rgb) result.channelReadWrite(id);
    const bool direct = bandRows % 64 == 0;
    // With direct bands a tile row of the mosaic is given up as soon as every band that reads it
    // has loaded its window, so that the mosaic and the developed copy are not held whole at
    // once: `readers` counts the bands still to load each tile row. A stop puts the developed
    // tiles of the rows given up into the plane; the other rows keep the mosaic.
    const int tileRows = (H + 63) / 64;
    std::vector<DataStorage::DataChannel*> mosaic;
    std::unique_ptr<std::atomic<int>[]> readers;
    std::unique_ptr<std::atomic<bool>[]> released;
    // The image rows band b loads (Band::load): [first, last).
    auto loadedRows = [&](int64_t b, int& first, int& last) {
        const int y0 = int(b * bandRows);
        first = y0 == 0 ? 0 : y0 - 7;
        last = std::min(H, std::min(H, y0 + bandRows) + 7);
    };
    if (direct) {
        for (DataStorage::Channel id : rgb)
            if (plane.hasChannel(id)) mosaic.push_back(plane.channelReadWrite(id));
        readers.reset(new std::atomic<int>[size_t(tileRows)]);
        released.reset(new std::atomic<bool>[size_t(tileRows)]);
        for (int t = 0; t < tileRows; ++t) {
            readers[size_t(t)] = 0;
            released[size_t(t)] = false;
        }
        for (int64_t b = 0; b < bands; ++b) {
            int first, last;
            loadedRows(b, first, last);
            for (int t = first / 64; t <= (last - 1) / 64; ++t) ++readers[size_t(t)];
        }
    }
    auto giveUpRows = [&](int64_t b) {
        int first, last;
        loadedRows(b, first, last);
        for (int t = first / 64; t <= (last - 1) / 64; ++t) {
            if (readers[size_t(t)].fetch_sub(1) != 1) continue;
            for (DataStorage::DataChannel* channel : mosaic)
                for (int n = t * channel->tilesAcross(), end = n + channel->tilesAcross(); n < end; ++n)
                    channel->tileFill(n, nullptr);
            released[size_t(t)] = true;
        }
    };
    std::vector<std::vector<float>> finished(direct ? 0 : static_cast<size_t>(bands));
    std::atomic<bool> stopped{false};
    // Scratch buffers not in use; a band takes one (or a new one) and gives it back.
    std::mutex scratchMutex;
    std::vector<std::unique_ptr<Scratch>> idle;
    idle.reserve(size_t(bands));
    auto body = [&](int64_t b) {
        if (stopped.load(std::memory_order_relaxed)) return;
        if (progress && progress->isStopped()) {
            stopped = true;
            return;
        }
        const int y0 = int(b * bandRows);
        const int y1 = std::min(H, y0 + bandRows);
        std::unique_ptr<Scratch> scratch;
        {
            std::lock_guard<std::mutex> lock(scratchMutex);
            if (!idle.empty()) {
                scratch = std::move(idle.back());
                idle.pop_back();
            }
        }
        if (!scratch) scratch = std::make_unique<Scratch>();
        struct GiveBack {
            std::mutex& mutex;
            std::vector<std::unique_ptr<Scratch>>& idle;
            std::unique_ptr<Scratch>& scratch;
            ~GiveBack()
            {
                std::lock_guard<std::mutex> lock(mutex);
                idle.push_back(std::move(scratch));
            }
        } giveBack{scratchMutex, idle, scratch};
        Band band(plane, pat, y0, y1, *scratch);
        band.load();
        if (direct) giveUpRows(b);
        band.develop();
        if (direct) {
            DataStorage::setData(result, Nemro::Detail::RectT<int>(0, y0, W, y1), band.P(0, y0),
                                 unsigned(W + 4) * 12u, format);
        } else {
            std::vector<float>& keep = finished[size_t(b)];
            keep.resize(size_t(y1 - y0) * size_t(W) * 3);
            for (int y = y0; y < y1; ++y)
                std::memcpy(&keep[size_t(y - y0) * size_t(W) * 3], band.P(0, y), sizeof(float) * 3 * size_t(W));
        }
        if (progress) progress->done();
    };
    // When the call ends early the rows given up come back from the copy, which shares the
    // mosaic's tiles until a band writes them: developed where their band wrote them (on a stop
    // every band that loaded has), the mosaic otherwise.
    auto keepDeveloped = [&] {
        for (int t = 0; t < tileRows && direct; ++t) {
            if (!released[size_t(t)]) continue;
            for (DataStorage::Channel id : rgb) {
                if (!plane.hasChannel(id)) continue;
                DataStorage::DataChannel* channel = plane.channelReadWrite(id);
                const DataStorage::DataChannel& developed = *result.channelReadOnly(id);
                for (int n = t * channel->tilesAcross(), end = n + channel->tilesAcross(); n < end; ++n)
                    channel->tileCopy(n, developed, n);
            }
        }
    };
    try {
        if (options.parallel)
            ForEachBounded(bands, BandsAtOnce(bandBytes), body);
        else
            for (int64_t b = 0; b < bands; ++b) body(b);
        if (stopped) throw FileFormatError(FormatText("Canceled by user"));
        for (int64_t b = 0; b < bands && !direct; ++b) {
            const int y0 = int(b * bandRows);
            const int y1 = std::min(H, y0 + bandRows);
            DataStorage::setData(result, Nemro::Detail::RectT<int>(0, y0, W, y1), finished[size_t(b)].data(),
                                 unsigned(W) * 12u, format);
            std::vector<float>().swap(finished[size_t(b)]);
        }
    } catch (...) {
        keepDeveloped();
        throw;
    }
    plane.swap(result);
}

}  // namespace Nemro::Document::FileFormat
