// DNG opcode lists: parsing of the big-endian opcode records and their application to planes
// (MapPolynomial, GainMap, FixBadPixelsConstant, FixBadPixelsList, WarpRectilinear,
// FixVignetteRadial). A required opcode the reader does not know stays in the list as a record
// that refuses the image when it is applied.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <QBuffer>

#include "datastorage/pixels/DataChannel.h"
#include "formats/base/CheckedProduct.h"
#include "formats/base/FileFormatError.h"
#include "formats/dng/DngFileStruct.h"

namespace Nemro::Document::FileFormat {

namespace DngOpcodesLocal {

using DataStorage::Channel;
using DataStorage::PixelPlane;

// The plane's colour channel ids in id order.
std::vector<Channel> colourIds(const PixelPlane& plane)
{
    std::vector<Channel> ids;
    for (Channel id : plane.channelSet(DataStorage::FilterColor)) ids.push_back(id);
    return ids;
}

// The channels of planes first .. first + count - 1 (four-colour files exchange planes 1 and 2).
std::vector<Channel> selectPlanes(const PixelPlane& plane, uint32_t first, uint32_t count, bool fourColour)
{
    const std::vector<Channel> ids = colourIds(plane);
    std::vector<Channel> out;
    static const uint32_t table[4] = {0, 2, 1, 3};
    for (uint64_t p = first; p < uint64_t(first) + count && p < 64; ++p) {
        uint64_t pos = p;
        if (fourColour) {
            if (p >= 4) continue;
            pos = table[p];
        }
        if (pos < ids.size()) out.push_back(ids[size_t(pos)]);
    }
    return out;
}

// A rectangle of one channel as doubles, and back (16-bit results truncated into 0..65535, float
// results kept).
struct Block {
    Detail::RectT<int> rect;
    int type = 0;
    std::vector<double> v;
    int w() const { return rect.right - rect.left; }
    int h() const { return rect.bottom - rect.top; }
    double& at(int x, int y) { return v[size_t(y - rect.top) * size_t(w()) + size_t(x - rect.left)]; }
};

bool clip(Detail::RectT<int>& r, const PixelPlane& plane)
{
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, plane.width());
    r.bottom = std::min(r.bottom, plane.height());
    return r.right > r.left && r.bottom > r.top;
}

// Samples of `area` clipped to the plane, times `channels`.
uint64_t areaCost(const PixelPlane& plane, Detail::RectT<int> area, size_t channels)
{
    if (!clip(area, plane)) return 0;
    return uint64_t(area.right - area.left) * uint64_t(area.bottom - area.top) * channels;
}

uint64_t wholeCost(const PixelPlane& plane)
{
    return areaCost(plane, Detail::RectT<int>(0, 0, plane.width(), plane.height()), colourIds(plane).size());
}

Block load(PixelPlane& plane, Channel id, const Detail::RectT<int>& rect)
{
    Block b;
    b.rect = rect;
    const DataStorage::DataChannel* ch = plane.channelReadOnly(id);
    b.type = ch->type();
    const size_t n = size_t(b.w()) * size_t(b.h());
    b.v.resize(n);
    if (b.type == -2) {
        std::vector<uint16_t> raw(n);
        DataStorage::getData(*ch, rect, raw.data(), unsigned(b.w() * 2));
        for (size_t i = 0; i < n; ++i) b.v[i] = raw[i];
    } else {
        std::vector<float> raw(n);
        DataStorage::getData(*ch, rect, raw.data(), unsigned(b.w() * 4));
        for (size_t i = 0; i < n; ++i) b.v[i] = raw[i];
    }
    return b;
}

void store(PixelPlane& plane, Channel id, const Block& b)
{
    DataStorage::DataChannel* ch = plane.channelReadWrite(id);
    const size_t n = b.v.size();
    if (b.type == -2) {
        std::vector<uint16_t> raw(n);
        for (size_t i = 0; i < n; ++i) {
            const double r = b.v[i];
            raw[i] = r >= 65535.0 ? 65535 : r > 0 ? uint16_t(r) : 0;  // NaN and negatives give 0
        }
        DataStorage::setData(*ch, b.rect, raw.data(), unsigned(b.w() * 2));
    } else {
        std::vector<float> raw(n);
        for (size_t i = 0; i < n; ++i) raw[i] = float(b.v[i]);
        DataStorage::setData(*ch, b.rect, raw.data(), unsigned(b.w() * 4));
    }
}

// Runs fn(x, y, value) over every sample of `rect` in one channel, one tile of the plane's
// 64 x 64 grid at a time, each tile read into doubles and written back in place (so the
// memory taken does not grow with the area).
template <typename Fn>
void eachTile(PixelPlane& plane, Channel id, const Detail::RectT<int>& rect, Fn&& fn)
{
    constexpr int kTile = 64;
    for (int y0 = rect.top - rect.top % kTile; y0 < rect.bottom; y0 += kTile)
        for (int x0 = rect.left - rect.left % kTile; x0 < rect.right; x0 += kTile) {
            const Detail::RectT<int> tile(std::max(x0, rect.left), std::max(y0, rect.top), std::min(x0 + kTile, rect.right),
                                          std::min(y0 + kTile, rect.bottom));
            Block b = load(plane, id, tile);
            for (int y = tile.top; y < tile.bottom; ++y)
                for (int x = tile.left; x < tile.right; ++x) fn(x, y, b.at(x, y));
            store(plane, id, b);
        }
}

bool sampleTypeOk(const PixelPlane& plane)
{
    const int t = plane.channelType(DataStorage::ChannelNone);
    return t == -2 || t == -3;
}

// The mapping of one MapPolynomial record on the samples of type T (-2: unsigned 16-bit, scaled
// by the white level; -3: 32-bit float), one channel at a time in place, a tile of the plane's
// 64 x 64 grid at a time. Only the pixels on the pitch grid (counted from the plane's origin) are
// mapped and written: 16-bit results are truncated into 0..65535, float results limited to at
// most 1.0. Every other sample keeps its stored bits (float values above 1, NaNs included).
template <int T>
class ProcessingMapPolynomial {
public:
    static_assert(T == -2 || T == -3, "16-bit or float samples");
    using Sample = std::conditional_t<T == -3, float, uint16_t>;

    // The coefficients are the record's, read while the operation runs; the pitches are at least 1.
    ProcessingMapPolynomial(const std::vector<double>& coefficients, unsigned short whiteLevel, uint32_t rowPitch,
                            uint32_t colPitch)
        : m_coefficients(&coefficients), m_scale(T == -3 ? 1.0 : double(whiteLevel)), m_rowPitch(rowPitch),
          m_colPitch(colPitch)
    {
    }

    // One mapped sample.
    Sample map(Sample s) const
    {
        const std::vector<double>& c = *m_coefficients;
        const double u = double(s) / m_scale;
        double y = c[0], p = 1;
        for (size_t k = 1; k < c.size(); ++k) {
            p *= u;
            y += c[k] * p;
        }
        const double r = y * m_scale;
        if constexpr (T == -3) {
            const float f = float(r);
            return f > 1.0f ? 1.0f : f;  // a NaN stays NaN
        } else {
            return r >= 65535.0 ? 65535 : r > 0 ? uint16_t(r) : 0;  // NaN and negatives give 0
        }
    }

    // The part of `area` (already clipped to the plane) of one channel. A tile part without a
    // pixel on the grid is neither read nor written.
    void process(PixelPlane& plane, Channel id, const Detail::RectT<int>& area) const
    {
        constexpr int kTile = 64;
        Sample buffer[kTile * kTile];
        DataStorage::DataChannel* ch = nullptr;
        for (int y0 = area.top - area.top % kTile; y0 < area.bottom; y0 += kTile)
            for (int x0 = area.left - area.left % kTile; x0 < area.right; x0 += kTile) {
                const Detail::RectT<int> part(std::max(x0, area.left), std::max(y0, area.top),
                                              std::min(x0 + kTile, area.right), std::min(y0 + kTile, area.bottom));
                const int firstRow = firstOnGrid(part.top, m_rowPitch), firstCol = firstOnGrid(part.left, m_colPitch);
                if (firstRow >= part.bottom || firstCol >= part.right) continue;
                if (!ch) ch = plane.channelReadWrite(id);
                const int w = part.right - part.left;
                const unsigned stride = unsigned(w) * unsigned(sizeof(Sample));
                DataStorage::getData(*ch, part, buffer, stride);
                for (int64_t y = firstRow; y < part.bottom; y += m_rowPitch) {
                    Sample* row = buffer + size_t(y - part.top) * size_t(w);
                    for (int64_t x = firstCol; x < part.right; x += m_colPitch) {
                        Sample& s = row[x - part.left];
                        s = map(s);
                    }
                }
                DataStorage::setData(*ch, part, buffer, stride);
            }
    }

private:
    // The first coordinate from `from` on that is a multiple of `pitch` (may lie past int's range
    // only as a value no part reaches).
    static int firstOnGrid(int from, uint32_t pitch)
    {
        const int64_t r = int64_t(uint32_t(from) % pitch);
        const int64_t first = r == 0 ? int64_t(from) : int64_t(from) + int64_t(pitch) - r;
        return int(std::min<int64_t>(first, std::numeric_limits<int>::max()));
    }

    const std::vector<double>* m_coefficients;
    double m_scale;
    uint32_t m_rowPitch, m_colPitch;
};

class MapPolynomial : public OpcodeData {
public:
    Detail::RectT<int> Area;
    uint32_t Plane = 0, Planes = 0, RowPitch = 1, ColPitch = 1;
    std::vector<double> Coefficients;
    bool FourColorCFA = false;

    uint64_t Cost(const PixelPlane& plane) const override
    {
        return areaCost(plane, Area, selectPlanes(plane, Plane, Planes, FourColorCFA).size());
    }

    void Apply(PixelPlane& plane, unsigned short whiteLevel) override
    {
        if (!sampleTypeOk(plane) || RowPitch == 0 || ColPitch == 0) return;
        Detail::RectT<int> r = Area;
        if (!clip(r, plane)) return;
        const std::vector<Channel> ids = selectPlanes(plane, Plane, Planes, FourColorCFA);
        Work += Cost(plane);
        if (plane.channelType(DataStorage::ChannelNone) == -3) {
            const ProcessingMapPolynomial<-3> op(Coefficients, whiteLevel, RowPitch, ColPitch);
            for (Channel id : ids) op.process(plane, id, r);
        } else {
            const ProcessingMapPolynomial<-2> op(Coefficients, whiteLevel, RowPitch, ColPitch);
            for (Channel id : ids) op.process(plane, id, r);
        }
    }
};

class GainMap : public OpcodeData {
public:
    Detail::RectT<int> Area;
    uint32_t Plane = 0, Planes = 0, RowPitch = 1, ColPitch = 1;
    uint32_t PointsV = 0, PointsH = 0, MapPlanes = 1;
    double SpacingV = 0, SpacingH = 0, OriginV = 0, OriginH = 0;
    std::vector<float> Gains;  // [row][column][plane]
    bool FourColorCFA = false;

    double gainAt(uint32_t mapPlane, double rowRel, double colRel) const
    {
        auto coordinate = [](double rel, double origin, double spacing, uint32_t points, uint32_t& i0, double& f) {
            double pos = spacing > 0 ? (rel - origin) / spacing : 0.0;
            if (!(pos > 0)) pos = 0;
            const double last = double(points - 1);
            if (pos >= last) pos = last;
            i0 = uint32_t(pos);
            if (i0 >= points - 1) i0 = points >= 2 ? points - 2 : 0;
            f = points >= 2 ? pos - i0 : 0.0;
        };
        uint32_t r0, c0;
        double fr, fc;
        coordinate(rowRel, OriginV, SpacingV, PointsV, r0, fr);
        coordinate(colRel, OriginH, SpacingH, PointsH, c0, fc);
        const uint32_t r1 = std::min(r0 + 1, PointsV - 1), c1 = std::min(c0 + 1, PointsH - 1);
        auto g = [&](uint32_t r, uint32_t c) { return double(Gains[(size_t(r) * PointsH + c) * MapPlanes + mapPlane]); };
        const double top = g(r0, c0) * (1 - fc) + g(r0, c1) * fc;
        const double bottom = g(r1, c0) * (1 - fc) + g(r1, c1) * fc;
        return top * (1 - fr) + bottom * fr;
    }

    uint64_t Cost(const PixelPlane& plane) const override
    {
        return areaCost(plane, Area, selectPlanes(plane, Plane, Planes, FourColorCFA).size());
    }

    void Apply(PixelPlane& plane, unsigned short) override
    {
        if (!sampleTypeOk(plane) || RowPitch == 0 || ColPitch == 0) return;
        Detail::RectT<int> r = Area;
        if (!clip(r, plane)) return;
        const std::vector<Channel> ids = selectPlanes(plane, Plane, Planes, FourColorCFA);
        Work += Cost(plane);
        const double H = plane.height(), W = plane.width();
        for (size_t i = 0; i < ids.size(); ++i) {
            const uint32_t mapPlane = std::min<uint32_t>(uint32_t(i), MapPlanes - 1);
            eachTile(plane, ids[i], r, [&](int x, int y, double& v) {
                if (uint32_t(y - Area.top) % RowPitch || uint32_t(x - Area.left) % ColPitch) return;
                v *= gainAt(mapPlane, double(y) / H, double(x) / W);
            });
        }
    }
};

// The sites to repair, one bit per pixel, and which tiles of the plane's 64 x 64 grid hold any.
class BadSites {
public:
    BadSites(int w, int h)
        : m_w(w), m_across((w + 63) / 64), m_bits((size_t(w) * size_t(h) + 63) / 64, 0),
          m_tiles(size_t(m_across) * size_t((h + 63) / 64), 0)
    {
    }
    void mark(int x, int y)
    {
        const size_t i = size_t(y) * size_t(m_w) + size_t(x);
        m_bits[i >> 6] |= uint64_t(1) << (i & 63);
        m_tiles[size_t(y / 64) * size_t(m_across) + size_t(x / 64)] = 1;
        m_any = true;
    }
    // Marks columns left .. right - 1 of row y.
    void markSpan(int y, int left, int right)
    {
        for (int x = left; x < right; ++x) mark(x, y);
    }
    bool operator()(int x, int y) const
    {
        const size_t i = size_t(y) * size_t(m_w) + size_t(x);
        return (m_bits[i >> 6] >> (i & 63)) & 1u;
    }
    bool any() const { return m_any; }
    bool inTile(int tx, int ty) const { return m_tiles[size_t(ty) * size_t(m_across) + size_t(tx)] != 0; }

private:
    int m_w, m_across;
    std::vector<uint64_t> m_bits;
    std::vector<char> m_tiles;
    bool m_any = false;
};

// Replacement of bad sites by the mean of the nearest good sites of the same colour: in a mosaic
// the sites two columns or rows away (and, for a colour that also fills the diagonals, the
// diagonal neighbours); in non-mosaic planes the four direct neighbours.
class BadPixelRepair : public OpcodeData {
public:
    QByteArray Pattern;  // SensorColor layout of the plane's mosaic; empty for non-mosaic data
    bool Mosaic = false;

protected:
    SensorColor layout() const { return SensorColor(Pattern.size() >= 16 ? Pattern : QByteArray(16, char(0))); }

    // Repairs every marked site in all colour channels, one tile of the plane's grid at a time in
    // place: a tile that holds marked sites is read with the two pixels around it that its
    // neighbours reach and written back. A repaired value is never read (marked neighbours are
    // passed over) and good sites never change, so the order of the tiles does not matter.
    void repair(PixelPlane& plane, const BadSites& bad)
    {
        if (!sampleTypeOk(plane) || !bad.any()) return;
        const Detail::RectT<int> whole(0, 0, plane.width(), plane.height());
        const std::vector<Channel> ids = colourIds(plane);
        const SensorColor colours = layout();
        auto colourAt = [&](int x, int y) { return Mosaic ? int(colours(unsigned(x), unsigned(y), 0)) : -1; };
        static const int near1[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        static const int diag[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        static const int far2[4][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
        constexpr int kTile = 64, kReach = 2;
        std::vector<Block> blocks(ids.size());
        for (int ty = 0; ty * kTile < whole.bottom; ++ty)
            for (int tx = 0; tx * kTile < whole.right; ++tx) {
                if (!bad.inTile(tx, ty)) continue;
                const Detail::RectT<int> tile(tx * kTile, ty * kTile, std::min(whole.right, tx * kTile + kTile),
                                              std::min(whole.bottom, ty * kTile + kTile));
                Work += areaCost(plane, tile, ids.size());
                Detail::RectT<int> around(tile.left - kReach, tile.top - kReach, tile.right + kReach,
                                          tile.bottom + kReach);
                clip(around, plane);
                for (size_t k = 0; k < ids.size(); ++k) blocks[k] = load(plane, ids[k], around);
                for (int y = tile.top; y < tile.bottom; ++y)
                    for (int x = tile.left; x < tile.right; ++x) {
                        if (!bad(x, y)) continue;
                        const int colour = colourAt(x, y);
                        for (size_t k = 0; k < ids.size(); ++k) {
                            if (Mosaic && int(k) != colour) continue;
                            double sum = 0;
                            int count = 0;
                            auto take = [&](const int (*offsets)[2]) {
                                for (int i = 0; i < 4; ++i) {
                                    const int nx = x + offsets[i][0], ny = y + offsets[i][1];
                                    if (nx < 0 || ny < 0 || nx >= whole.right || ny >= whole.bottom || bad(nx, ny))
                                        continue;
                                    if (Mosaic && colourAt(nx, ny) != colour) continue;
                                    sum += blocks[k].at(nx, ny);
                                    ++count;
                                }
                            };
                            if (!Mosaic) {
                                take(near1);
                            } else {
                                take(diag);
                                take(far2);
                            }
                            if (count) blocks[k].at(x, y) = sum / count;
                        }
                    }
                for (size_t k = 0; k < ids.size(); ++k) {
                    Block own;
                    own.rect = tile;
                    own.type = blocks[k].type;
                    own.v.reserve(size_t(own.w()) * size_t(own.h()));
                    for (int y = tile.top; y < tile.bottom; ++y)
                        for (int x = tile.left; x < tile.right; ++x) own.v.push_back(blocks[k].at(x, y));
                    store(plane, ids[k], own);
                }
            }
    }
};

class FixBadPixelsConstant : public BadPixelRepair {
public:
    uint32_t Constant = 0;

    // The search, then the repair.
    uint64_t Cost(const PixelPlane& plane) const override { return 2 * wholeCost(plane); }

    void Apply(PixelPlane& plane, unsigned short whiteLevel) override
    {
        if (!sampleTypeOk(plane)) return;
        Work += wholeCost(plane);
        const Detail::RectT<int> whole(0, 0, plane.width(), plane.height());
        const std::vector<Channel> ids = colourIds(plane);
        if (ids.empty()) return;
        // The site's own sample: the sum over the channels (a mosaic site fills one of them).
        // Found tile by tile before anything changes.
        const double target = plane.channelType(DataStorage::ChannelNone) == -3 ? double(Constant) / whiteLevel : Constant;
        BadSites bad(whole.right, whole.bottom);
        const SensorColor colours = layout();
        constexpr int kTile = 64;
        std::vector<Block> blocks(ids.size());
        for (int y0 = 0; y0 < whole.bottom; y0 += kTile)
            for (int x0 = 0; x0 < whole.right; x0 += kTile) {
                const Detail::RectT<int> tile(x0, y0, std::min(whole.right, x0 + kTile), std::min(whole.bottom, y0 + kTile));
                for (size_t k = 0; k < ids.size(); ++k)
                    if (Mosaic || k == 0) blocks[k] = load(plane, ids[k], tile);
                for (int y = tile.top; y < tile.bottom; ++y)
                    for (int x = tile.left; x < tile.right; ++x) {
                        const double v =
                            Mosaic ? blocks[std::min<size_t>(colours(unsigned(x), unsigned(y), 0), ids.size() - 1)].at(x, y)
                                   : blocks[0].at(x, y);
                        if (v == target) bad.mark(x, y);
                    }
            }
        repair(plane, bad);
    }
};

class FixBadPixelsList : public BadPixelRepair {
public:
    std::vector<std::pair<int, int>> Points;  // (column, row)
    std::vector<Detail::RectT<int>> Rects;

    // The list, one pass over the image to mark the rectangles, then the repair.
    uint64_t Cost(const PixelPlane& plane) const override
    {
        return Points.size() + 2 * Rects.size() + uint64_t(std::max(plane.width(), 0)) * uint64_t(std::max(plane.height(), 0)) +
               wholeCost(plane);
    }

    void Apply(PixelPlane& plane, unsigned short) override
    {
        if (!sampleTypeOk(plane)) return;
        const int W = plane.width(), H = plane.height();
        BadSites bad(W, H);
        Work += Points.size();
        for (const auto& [x, y] : Points)
            if (x >= 0 && y >= 0 && x < W && y < H) bad.mark(x, y);
        markRects(plane, bad);
        repair(plane, bad);
    }

private:
    // The rectangles are swept row by row: each adds its columns to a running count as the sweep
    // enters its top row and takes them away at its bottom, so a row is marked in one pass over
    // the columns however many rectangles cover it, and overlapping or repeated rectangles cost
    // no more than the image.
    void markRects(const PixelPlane& plane, BadSites& bad)
    {
        std::vector<Detail::RectT<int>> rects;
        rects.reserve(Rects.size());
        for (Detail::RectT<int> r : Rects)
            if (clip(r, plane)) rects.push_back(r);
        Work += 2 * Rects.size();
        if (rects.empty()) return;
        const int W = plane.width();
        std::vector<size_t> byTop(rects.size()), byBottom(rects.size());
        for (size_t i = 0; i < rects.size(); ++i) byTop[i] = byBottom[i] = i;
        std::sort(byTop.begin(), byTop.end(), [&](size_t a, size_t b) { return rects[a].top < rects[b].top; });
        std::sort(byBottom.begin(), byBottom.end(), [&](size_t a, size_t b) { return rects[a].bottom < rects[b].bottom; });
        std::vector<int> edges(size_t(W) + 1, 0);  // +1 where a covering run starts, -1 where it ends
        size_t entered = 0, left = 0;
        int active = 0;
        const int firstRow = rects[byTop[0]].top;
        int lastRow = 0;
        for (const Detail::RectT<int>& r : rects) lastRow = std::max(lastRow, r.bottom);
        for (int y = firstRow; y < lastRow; ++y) {
            for (; left < byBottom.size() && rects[byBottom[left]].bottom <= y; ++left) {
                const Detail::RectT<int>& r = rects[byBottom[left]];
                --edges[size_t(r.left)];
                ++edges[size_t(r.right)];
                --active;
            }
            for (; entered < byTop.size() && rects[byTop[entered]].top <= y; ++entered) {
                const Detail::RectT<int>& r = rects[byTop[entered]];
                ++edges[size_t(r.left)];
                --edges[size_t(r.right)];
                ++active;
            }
            if (active == 0) continue;
            Work += uint64_t(W);
            int cover = 0, runStart = 0;
            for (int x = 0; x <= W; ++x) {
                const int before = cover;
                cover += edges[size_t(x)];
                if (before == 0 && cover > 0) runStart = x;
                if (before > 0 && cover == 0) bad.markSpan(y, runStart, x);
            }
        }
    }
};

// Distances are normalised by the largest distance from the optical centre to a corner.
struct RadialFrame {
    double cx, cy, m;
    RadialFrame(const PixelPlane& plane, double ncx, double ncy)
    {
        const double W = plane.width(), H = plane.height();
        cx = ncx * (W - 1);
        cy = ncy * (H - 1);
        m = 0;
        for (double x : {0.0, W - 1})
            for (double y : {0.0, H - 1}) m = std::max(m, std::hypot(x - cx, y - cy));
        if (!(m > 0)) m = 1;
    }
};

class FixVignetteRadial : public OpcodeData {
public:
    double K[5] = {0, 0, 0, 0, 0};
    double Cx = 0.5, Cy = 0.5;

    uint64_t Cost(const PixelPlane& plane) const override { return wholeCost(plane); }

    void Apply(PixelPlane& plane, unsigned short) override
    {
        if (!sampleTypeOk(plane)) return;
        Work += wholeCost(plane);
        const Detail::RectT<int> whole(0, 0, plane.width(), plane.height());
        if (whole.right <= 0 || whole.bottom <= 0) return;
        const RadialFrame f(plane, Cx, Cy);
        for (Channel id : colourIds(plane)) {
            eachTile(plane, id, whole, [&](int x, int y, double& v) {
                const double dx = (x - f.cx) / f.m, dy = (y - f.cy) / f.m;
                const double r2 = dx * dx + dy * dy;
                double g = 1, p = 1;
                for (double k : K) {
                    p *= r2;
                    g += k * p;
                }
                v *= g;
            });
        }
    }
};

class WarpRectilinear : public OpcodeData {
public:
    struct Coefficients {
        double kr[4];
        double kt[2];
    };
    std::vector<Coefficients> PerPlane;
    double Cx = 0.5, Cy = 0.5;

    uint64_t Cost(const PixelPlane& plane) const override { return wholeCost(plane); }

    void Apply(PixelPlane& plane, unsigned short) override
    {
        if (!sampleTypeOk(plane) || PerPlane.empty()) return;
        Work += wholeCost(plane);
        const Detail::RectT<int> whole(0, 0, plane.width(), plane.height());
        if (whole.right <= 0 || whole.bottom <= 0) return;
        const RadialFrame f(plane, Cx, Cy);
        const std::vector<Channel> ids = colourIds(plane);
        for (size_t i = 0; i < ids.size(); ++i) {
            const Coefficients& c = PerPlane[std::min(i, PerPlane.size() - 1)];
            const Block src = load(plane, ids[i], whole);
            Block dst = src;
            const int W = whole.right, H = whole.bottom;
            auto sample = [&](int x, int y) {
                x = std::clamp(x, 0, W - 1);
                y = std::clamp(y, 0, H - 1);
                return src.v[size_t(y) * size_t(W) + size_t(x)];
            };
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const double dx = (x - f.cx) / f.m, dy = (y - f.cy) / f.m;
                    const double r2 = dx * dx + dy * dy;
                    const double radial = c.kr[0] + r2 * (c.kr[1] + r2 * (c.kr[2] + r2 * c.kr[3]));
                    const double tx = c.kt[0] * 2 * dx * dy + c.kt[1] * (r2 + 2 * dx * dx);
                    const double ty = c.kt[1] * 2 * dx * dy + c.kt[0] * (r2 + 2 * dy * dy);
                    const double sx = f.cx + f.m * (dx * radial + tx);
                    const double sy = f.cy + f.m * (dy * radial + ty);
                    if (!std::isfinite(sx) || !std::isfinite(sy)) continue;
                    const double fx = std::floor(sx), fy = std::floor(sy);
                    const double ax = sx - fx, ay = sy - fy;
                    const int ix = int(std::clamp(fx, -2.0, double(W) + 1)), iy = int(std::clamp(fy, -2.0, double(H) + 1));
                    const double top = sample(ix, iy) * (1 - ax) + sample(ix + 1, iy) * ax;
                    const double bottom = sample(ix, iy + 1) * (1 - ax) + sample(ix + 1, iy + 1) * ax;
                    dst.v[size_t(y) * size_t(W) + size_t(x)] = top * (1 - ay) + bottom * ay;
                }
            store(plane, ids[i], dst);
        }
    }
};

// A required opcode of a kind this reader does not apply: the image cannot be developed as the
// file asks.
class UnsupportedOpcode : public OpcodeData {
public:
    explicit UnsupportedOpcode(uint32_t id) : m_id(id) {}
    uint64_t Cost(const PixelPlane&) const override { return 0; }
    void Apply(PixelPlane&, unsigned short) override
    {
        throw FileFormatError(FormatText("Unsupported opcode: %1").arg(m_id));
    }

private:
    uint32_t m_id;
};

}  // namespace DngOpcodesLocal

OpcodeList DngFileStruct::CreateOpcodeList(QByteArray data)
{
    using namespace DngOpcodesLocal;
    OpcodeList list;
    // Opcode lists are parsed while the tags are read, before the mosaic kind is settled.
    const bool mosaic = PhotometricInterpretation != 34892 && !NoColorMatrix && SamplesPerPixel <= 2;
    try {
        QBuffer buffer(&data);
        if (!buffer.open(QIODevice::ReadOnly)) return list;
        TagsFileStruct in(&buffer, 0x4D4D);
        const long long size = data.size();
        auto remaining = [&] { return size - in.Position(); };
        const uint32_t count = in.ReadLong();
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t id = in.ReadLong();
            const uint32_t version = in.ReadLong();
            const uint32_t flags = in.ReadLong();
            const uint32_t bytes = in.ReadLong();
            const bool optional = flags & 1u;
            const bool newer = version >= 17039361u;
            // A polynomial reads exactly its own parameters, whatever its header's count says; every
            // other block is passed over (or read) by its count, which must lie inside the data.
            if (!(id == 8 && !(newer && optional)) && bytes > remaining()) break;
            const long long end = in.Position() + bytes;
            auto rect = [&] {
                const uint32_t top = in.ReadLong(), left = in.ReadLong(), bottom = in.ReadLong(), right = in.ReadLong();
                return Detail::RectT<int>(int(std::min(left, 0x7FFFFFFFu)), int(std::min(top, 0x7FFFFFFFu)),
                                          int(std::min(right, 0x7FFFFFFFu)), int(std::min(bottom, 0x7FFFFFFFu)));
            };
            auto finite = [](double v) { return std::isnan(v) ? 0.0 : v; };
            std::shared_ptr<OpcodeData> record;
            if (newer && optional) {
                // A newer optional step: leave it out.
            } else if (id == 8) {
                auto m = std::make_shared<MapPolynomial>();
                m->Area = rect();
                m->Plane = in.ReadLong();
                m->Planes = in.ReadLong();
                m->RowPitch = in.ReadLong();
                m->ColPitch = in.ReadLong();
                const uint32_t degree = in.ReadLong();
                if (degree > 8) break;
                for (uint32_t k = 0; k <= degree; ++k) m->Coefficients.push_back(finite(in.ReadDouble()));
                m->FourColorCFA = FourColor;
                record = m;
                // The polynomial reads exactly its own parameters.
                list.push_back(Opcode{record});
                continue;
            } else if (id == 9) {
                auto g = std::make_shared<GainMap>();
                g->Area = rect();
                g->Plane = in.ReadLong();
                g->Planes = in.ReadLong();
                g->RowPitch = in.ReadLong();
                g->ColPitch = in.ReadLong();
                g->PointsV = in.ReadLong();
                g->PointsH = in.ReadLong();
                g->SpacingV = finite(in.ReadDouble());
                g->SpacingH = finite(in.ReadDouble());
                g->OriginV = finite(in.ReadDouble());
                g->OriginH = finite(in.ReadDouble());
                g->MapPlanes = in.ReadLong();
                // The product of three 32-bit counts can wrap past 64 bits: checked, against the
                // floats left in the block.
                const std::optional<uint64_t> n = CheckedProduct({g->PointsV, g->PointsH, g->MapPlanes, 4});
                if (!n || *n == 0 || *n > uint64_t(std::max(0ll, remaining()))) break;
                g->Gains.resize(size_t(*n / 4));
                for (float& v : g->Gains) v = in.ReadFloat();
                g->FourColorCFA = FourColor;
                record = g;
            } else if (id == 4) {
                auto b = std::make_shared<FixBadPixelsConstant>();
                b->Constant = in.ReadLong();
                in.ReadLong();  // Bayer phase: the plane's pattern says where each colour lies
                b->Pattern = CFAPattern;
                b->Mosaic = mosaic;
                record = b;
            } else if (id == 5) {
                auto b = std::make_shared<FixBadPixelsList>();
                in.ReadLong();  // Bayer phase
                const uint32_t points = in.ReadLong(), rects = in.ReadLong();
                if (uint64_t(points) * 8 + uint64_t(rects) * 16 > uint64_t(remaining())) break;
                for (uint32_t k = 0; k < points; ++k) {
                    const uint32_t row = in.ReadLong(), col = in.ReadLong();
                    b->Points.emplace_back(int(std::min(col, 0x7FFFFFFFu)), int(std::min(row, 0x7FFFFFFFu)));
                }
                for (uint32_t k = 0; k < rects; ++k) b->Rects.push_back(rect());
                b->Pattern = CFAPattern;
                b->Mosaic = mosaic;
                record = b;
            } else if (id == 1) {
                auto w = std::make_shared<WarpRectilinear>();
                const uint32_t planes = in.ReadLong();
                if (planes == 0 || planes > 4) break;
                for (uint32_t k = 0; k < planes; ++k) {
                    WarpRectilinear::Coefficients c;
                    for (double& v : c.kr) v = finite(in.ReadDouble());
                    for (double& v : c.kt) v = finite(in.ReadDouble());
                    w->PerPlane.push_back(c);
                }
                w->Cx = finite(in.ReadDouble());
                w->Cy = finite(in.ReadDouble());
                record = w;
            } else if (id == 3) {
                auto v = std::make_shared<FixVignetteRadial>();
                for (double& k : v->K) k = finite(in.ReadDouble());
                v->Cx = finite(in.ReadDouble());
                v->Cy = finite(in.ReadDouble());
                record = v;
            } else if (!optional) {
                record = std::make_shared<UnsupportedOpcode>(id);
            }
            if (in.Position() > end) break;  // the parameters overran their block
            if (!in.Seek(static_cast<unsigned long long>(end))) break;
            if (record) list.push_back(Opcode{record});
        }
    } catch (...) {
    }
    return list;
}

void DngFileStruct::ApplyOpcodes(const OpcodeList& list, DataStorage::PixelPlane& plane)
{
    // Each opcode's work is bounded by the plane, but a list may repeat opcodes without end: the
    // whole list may cost as much as kOpcodeListPasses opcodes over the whole plane. Real lists
    // hold a handful (a gain map per colour, a warp, a vignette).
    constexpr uint64_t kOpcodeListPasses = 64;
    const uint64_t budget = kOpcodeListPasses * std::max<uint64_t>(DngOpcodesLocal::wholeCost(plane), 4096);
    uint64_t cost = 0;
    for (const Opcode& op : list) {
        if (!op.Data) continue;
        cost += std::min(op.Data->Cost(plane), budget + 1);
        if (cost > budget) throw FileFormatError(FormatText("Damaged file!"));
    }
    for (const Opcode& op : list)
        if (op.Data) op.Data->Apply(plane, static_cast<unsigned short>(WhiteLevel & 0xFFFFu));
}

}  // namespace Nemro::Document::FileFormat
