// The dabs of the mixing brushes on an artistic layer's paint: the artistic spray's raised drops,
// the artistic eraser's removal of coverage and relief, and the chalk's grainy paint, with the
// placement of one dab along a stroke and the dab state each tool prepares per stroke.
//
// One MixingDabber belongs to one tool. Its generators are its own: the spray's drops and the
// chalk's grain draw from them and from nothing shared, so two tools (or two threads) never
// disturb each other's sequences. The spray's generator starts at 1 when the dabber is made
// and carries on from stroke to stroke.
//
// Threads: initArrays runs on the GUI thread while the work thread waits; every dab runs on the
// work thread.
#pragma once

#include <cstdint>
#include <vector>

#include "datastorage/pixels/PixelFormat.h"
#include "document/artistic/ArtisticBrushTarget.h"
#include "document/brushes/BrushTip.h"

namespace Nemro::Document::Tool {

enum MixingDrawMode : int32_t { MixingArtSpray = 1, MixingArtEraser = 2, MixingChalk = 3 };

// The values a stroke's dabs read (the draw-time copies).
struct MixingDrawValues {
    int diameter = 50;   // D, whole pixels
    int strength = 0;    // 0..100 (eraser, chalk)
    int density = 25;    // 1..100 (spray)
    int dropSize = 12;   // 1..50 (spray)
    bool elliptic = true;
    float aspect = 1.0f;
    float angle = 0.0f;  // degrees
};

namespace MixingDetail {

// Straight-colour source-over of `paint` (red, green, blue at the given byte positions) at alpha
// `alpha` (1..255) onto one 8-bit pixel, in integer arithmetic.
inline void paintPixel(uint8_t* px, const uint8_t* paint, int alpha, const int pos[4])
{
    const int A = px[pos[3]];
    const int An = A + alpha - (A * alpha) / 255;
    px[pos[3]] = uint8_t(An);
    for (int k = 0; k < 3; ++k) {
        const int C = px[pos[k]];
        px[pos[k]] = uint8_t((((C * (255 - alpha) * A) / 255) + paint[pos[k]] * alpha) / An);
    }
}

// A square 8-bit tip mask placed at a sub-pixel position relative to a rectangle's top-left, read
// with bilinear weights in units of 1/10000. Mask samples outside the mask read 0.
struct PlacedMask {
    const uint8_t* samples = nullptr;
    int side = 0;
    int ix = 0, iy = 0, sx = -1, sy = -1;
    int w00 = 0, w10 = 0, w01 = 0, w11 = 0;

    // fx, fy: the node's position less the rectangle's top-left.
    void place(const uint8_t* mask, int maskSide, float fx, float fy);
    int at(int i, int j) const
    {
        return (i < 0 || j < 0 || i >= side || j >= side) ? 0 : samples[size_t(j) * size_t(side) + size_t(i)];
    }
    // The mask value at column c, row r of the rectangle.
    int value(int c, int r) const
    {
        const int i = c + side / 2 - ix, j = r + side / 2 - iy;
        return (at(i, j) * w00 + at(i + sx, j) * w10 + at(i, j + sy) * w01 + at(i + sx, j + sy) * w11 + 5000) / 10000;
    }
};

double roundAway(double v);

}  // namespace MixingDetail

class MixingDabber {
public:
    using Mask = s_MaskBuild<uint8_t, void>;

    explicit MixingDabber(MixingDrawMode mode);

    MixingDrawMode mode() const { return m_mode; }
    // The draw-time values of the next stroke (clamped to what a dab can work with).
    void setValues(const MixingDrawValues& v);
    const MixingDrawValues& values() const { return m_values; }
    // The paint colour as one pixel of pixelFormat().
    void setPaint(const uint8_t* pixel);
    const DataStorage::PixelFormat& pixelFormat() const { return m_format; }

    // Prepares the leaf's dab state from the draw-time values.
    void initArrays();
    // Frees the spray's drop arrays (the masks stay).
    void downArrays();
    // Frees the working arrays.
    void freeWorking();

    // One dab at `node` (layer paint coordinates): cuts the square of side D + 2 around it to the
    // edit bounds, dabs it and adds what changed (64-aligned) to the canvas's changed region.
    // Only press, move and repeat nodes dab. True when anything changed.
    bool drawOne(const NodeInfo& node, const ArtisticCanvas& canvas);
    // The dab itself on `rect` (already cut to the edit bounds); the spray grows the rectangle
    // by half a drop. True when it changed anything.
    bool markPress(const NodeInfo& node, RectT<int>& rect, const ArtisticCanvas& canvas);

    BrushRandom& sprayRandom() { return m_spray; }
    BrushRandom& grainRandom() { return m_grain; }
    const std::vector<float>& dropProfile() const { return m_dropProfile; }
    const std::vector<float>& dropCoverage() const { return m_dropCoverage; }
    const Mask& coverageMask() const { return m_mask1; }
    const Mask& reliefMask() const { return m_mask2; }

private:
    bool sprayDab(const NodeInfo& node, RectT<int>& rect, const ArtisticCanvas& canvas);
    bool eraserDab(const NodeInfo& node, const RectT<int>& rect, const ArtisticCanvas& canvas);
    bool chalkDab(const NodeInfo& node, const RectT<int>& rect, const ArtisticCanvas& canvas);
    void readArrays(const RectT<int>& rect, const ArtisticCanvas& canvas);
    void writeColor(const RectT<int>& rect, const ArtisticCanvas& canvas);
    void writeRelief(const RectT<int>& rect, const ArtisticCanvas& canvas);
    void writeMark(const RectT<int>& rect, const ArtisticCanvas& canvas);
    void buildMask(Mask& m, float inner, float outer) const;

    MixingDrawMode m_mode;
    MixingDrawValues m_values;
    DataStorage::PixelFormat m_format;
    int m_pos[4] = {0, 1, 2, 3};
    uint8_t m_paint[4] = {0, 0, 0, 255};
    BrushRandom m_spray;
    BrushRandom m_grain;

    std::vector<uint8_t> m_colors;
    std::vector<float> m_reliefs;
    std::vector<uint8_t> m_marks;

    std::vector<float> m_dropProfile;
    std::vector<float> m_dropCoverage;
    int m_dropSide = 0;
    Mask m_mask1;  // eraser coverage, chalk
    Mask m_mask2;  // eraser relief
};

}  // namespace Nemro::Document::Tool
