// The green, cyan, magenta, yellow demosaic: each row completed along itself by colour
// differences, the other two colours taken from the rows above and below, then luma and two
// colour differences (the differences smoothed over 3 x 3 pixels) converted to RGB.
#include <algorithm>
#include <cstring>
#include <vector>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"
#include "camera/CameraSensor.h"

namespace Nemro::Document::FileFormat {

namespace FourColourDemosaicLocal {

using namespace DataStorage;

struct Pattern {
    int k[8][2];
    explicit Pattern(const QByteArray& p)
    {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 2; ++c) {
                const int i = r * 2 + c;
                k[r][c] = (i < p.size() ? static_cast<unsigned char>(p[i]) : 0) & 3;
            }
    }
    int a(int y) const { return k[y & 7][0]; }
    int b(int y) const { return k[y & 7][1]; }
    bool valid() const
    {
        for (int y = 0; y < 8; ++y) {
            if (a(y) == b(y)) return false;
            const int pair = (1 << a(y)) | (1 << b(y));
            if (pair != ((1 << a(y + 2)) | (1 << b(y + 2)))) return false;
            if ((pair | (1 << a(y + 1)) | (1 << b(y + 1))) != 15) return false;
        }
        return true;
    }
};

struct Gcmy {
    float v[4];
};

inline void toRgb(float dbS, float drS, float lum, float* out)
{
    out[0] = std::max(0.0f, drS * 1.40234375f + lum);
    out[1] = std::max(0.0f, (drS * -0.7138671875f + lum) + dbS * -0.34375f);
    out[2] = std::max(0.0f, dbS * 1.772461f + lum);
}

inline void lumaDiff(const Gcmy& p, float& l, float& db, float& dr)
{
    const float G = p.v[0], C = p.v[1], M = p.v[2], Y = p.v[3];
    l = (((M + Y) + C) + G) * 0.25f;
    db = (C + M) - (Y + G);
    dr = (M + Y) - (G + C);
}

// Planes of one row or one column: every colour is the mean of its samples in the smallest square
// neighbourhood holding one (the pixel's own sample when the plane has none). The pattern repeats
// every two columns and eight rows, so a colour the plane holds lies within seven samples of
// every pixel: the search ends there, whatever the plane's length (a column holds only two of the
// four colours).
void smallPlane(PixelPlane& plane, const Pattern& pat, PixelPlane& result)
{
    const int W = plane.width(), H = plane.height();
    const PixelFormat in(ChannelSet{Green, Cyan, Magenta, Yellow}, -3);
    std::vector<Gcmy> px(size_t(W) * size_t(H));
    getData(plane, Detail::RectT<int>(0, 0, W, H), px.data(), unsigned(W) * 16u, in);
    auto colour = [&](int x, int y) { return (x & 1) ? pat.b(y) : pat.a(y); };
    std::vector<float> out(size_t(W) * size_t(H) * 3);
    const int reach = std::min(std::max(W, H), 8);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Gcmy p;
            const float own = px[size_t(y) * size_t(W) + size_t(x)].v[colour(x, y)];
            for (int k = 0; k < 4; ++k) {
                p.v[k] = own;
                for (int r = 0; r <= reach; ++r) {
                    double sum = 0;
                    int n = 0;
                    for (int yy = std::max(0, y - r); yy <= std::min(H - 1, y + r); ++yy)
                        for (int xx = std::max(0, x - r); xx <= std::min(W - 1, x + r); ++xx)
                            if (colour(xx, yy) == k) {
                                sum += px[size_t(yy) * size_t(W) + size_t(xx)].v[k];
                                ++n;
                            }
                    if (n) {
                        p.v[k] = float(sum / n);
                        break;
                    }
                }
            }
            float l, db, dr;
            lumaDiff(p, l, db, dr);
            toRgb(db, dr, l, &out[(size_t(y) * size_t(W) + size_t(x)) * 3]);
        }
    setData(result, Detail::RectT<int>(0, 0, W, H), out.data(), unsigned(W) * 12u,
            PixelFormat(ChannelSet{Red, Green, Blue}, -3));
}

}  // namespace FourColourDemosaicLocal

void CameraSensor::GCMYDeMosaic(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                                DataStorage::ProgressData* progress)
{
    using namespace FourColourDemosaicLocal;
    const Pattern pat(pattern);
    if (!pat.valid()) throw FileFormatError(FormatText("The colour filter pattern of the raw data is not supported"));
    const int W = plane.width(), H = plane.height();
    PixelPlane result(ChannelSet::standardChannels(ColorSpaceRGB, true), -3, Detail::SizeT<int>(W, H));
    ProgressHelper helper(progress);
    helper.setEstimate(H);
    if (W < 2 || H < 2) {
        if (W > 0 && H > 0) smallPlane(plane, pat, result);
        for (int y = 0; y < H; ++y) helper.NextStep();
        plane.swap(result);
        return;
    }
    const PixelFormat in(ChannelSet{Green, Cyan, Magenta, Yellow}, -3);
    const PixelFormat outFormat(ChannelSet{Red, Green, Blue}, -3);
    const size_t n = size_t(W) + 2;
    // Entry i of every row is column i - 1.
    std::vector<Gcmy> rows[3];
    std::vector<float> luma[3], db[3], dr[3];
    for (int i = 0; i < 3; ++i) {
        rows[i].assign(n, Gcmy{{0, 0, 0, 0}});
        luma[i].assign(n, 0.0f);
        db[i].assign(n, 0.0f);
        dr[i].assign(n, 0.0f);
    }
    std::vector<float> t(n), old(n), out(size_t(W) * 3);
    auto mirror = [&](auto& row) {
        row[0] = row[2];
        row[size_t(W) + 1] = row[size_t(W) - 1];
    };
    auto complete = [&](std::vector<Gcmy>& row, int y) {
        getData(plane, Detail::RectT<int>(0, y, W, y + 1), &row[1], unsigned(W) * 16u, in);
        mirror(row);
        const int a = pat.a(y), b = pat.b(y);
        for (int x = 0; x < W; ++x) {
            const size_t e = size_t(x) + 1;
            t[e] = (x & 1) ? (row[e - 1].v[a] + row[e + 1].v[a]) * 0.5f - row[e].v[b]
                           : (row[e - 1].v[b] + row[e + 1].v[b]) * 0.5f - row[e].v[a];
        }
        mirror(t);
        for (int x = 0; x < W; ++x) {
            const size_t e = size_t(x) + 1;
            if (x & 1)
                row[e].v[a] = row[e].v[b] - (t[e - 1] + t[e + 1]) * 0.5f;
            else
                row[e].v[b] = row[e].v[a] - (t[e - 1] + t[e + 1]) * 0.5f;
        }
        mirror(row);
    };
    auto smooth = [&](std::vector<float>& row) {
        old = row;
        for (size_t e = 1; e <= size_t(W); ++e) row[e] = ((old[e - 1] + old[e]) + old[e + 1]) / 3.0f;
    };
    // Start: rows 0 and 1 give row 0 and, mirrored, row -1.
    complete(rows[0], 0);
    complete(rows[1], 1);
    for (size_t e = 0; e < n; ++e) {
        Gcmy p;
        p.v[pat.a(0)] = rows[0][e].v[pat.a(0)];
        p.v[pat.b(0)] = rows[0][e].v[pat.b(0)];
        p.v[pat.a(1)] = rows[1][e].v[pat.a(1)];
        p.v[pat.b(1)] = rows[1][e].v[pat.b(1)];
        lumaDiff(p, luma[1][e], db[1][e], dr[1][e]);
    }
    luma[0] = luma[1];
    db[0] = db[1];
    dr[0] = dr[1];
    for (int y = 0; y < H; ++y) {
        if (y < H - 1) {
            // Row y + 1 takes its other two colours from the rows above and below it; the last
            // row, mirrored, from the row above alone (as the first row takes them from the row
            // below), so that its brightness is its own.
            if (y < H - 2) complete(rows[2], y + 2);
            const std::vector<Gcmy>& below = y < H - 2 ? rows[2] : rows[0];
            const int p = pat.a(y + 2), q = pat.b(y + 2);
            for (size_t e = 0; e < n; ++e) {
                Gcmy px = rows[1][e];
                px.v[p] = (rows[0][e].v[p] + below[e].v[p]) * 0.5f;
                px.v[q] = (rows[0][e].v[q] + below[e].v[q]) * 0.5f;
                lumaDiff(px, luma[2][e], db[2][e], dr[2][e]);
            }
            smooth(db[2]);
            smooth(dr[2]);
        } else {
            luma[2] = luma[0];
            db[2] = db[0];
            dr[2] = dr[0];
        }
        for (int x = 0; x < W; ++x) {
            const size_t e = size_t(x) + 1;
            const float dbS = ((db[0][e] + db[1][e]) + db[2][e]) / 3.0f;
            const float drS = ((dr[0][e] + dr[1][e]) + dr[2][e]) / 3.0f;
            toRgb(dbS, drS, luma[1][e], &out[size_t(x) * 3]);
        }
        setData(result, Detail::RectT<int>(0, y, W, y + 1), out.data(), unsigned(W) * 12u, outFormat);
        std::swap(rows[0], rows[1]);
        std::swap(rows[1], rows[2]);
        for (auto* set : {luma, db, dr}) {
            std::swap(set[0], set[1]);
            std::swap(set[1], set[2]);
        }
        helper.NextStep();
    }
    plane.swap(result);
}

}  // namespace Nemro::Document::FileFormat
