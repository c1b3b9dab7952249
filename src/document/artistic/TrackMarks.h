// The marks of the track brushes (oil brush, roller, felt-tip marker, artistic pen): a stroke's
// points become a smoothed path of marks (a start mark, move marks through the midpoints of the
// accepted points, an end mark), and each mark moves a row of bristles along their own cubic
// curves in steps of 0.8 pixel of path. At each step a bristle uses up paint, may pick up wet
// paint from the canvas, and presses a soft footprint of at most 5 x 5 pixels into float
// buffers read from the layer's paint before the mark and written back after it.
//
// While a mark draws, the buffers hold colour premultiplied by alpha; writing them back divides
// it out again and clamps it (a NaN sample becomes 0).
//
// One TrackMarker belongs to one tool; its generator (the brushes' linear congruential one)
// starts at 1 when the marker is made and carries on from stroke to stroke. Everything here
// runs on the tool's work thread, but initArrays, which the GUI thread runs while the work
// thread waits.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "datastorage/pixels/PixelFormat.h"
#include "document/artistic/ArtisticBrushTarget.h"
#include "document/brushes/BrushTip.h"

namespace Nemro::Document::Tool {

enum eTrackDrawMode : int32_t { TrackOilBrush = 1, TrackRoller = 3, TrackFeltTip = 4, TrackArtPen = 5 };
enum eMarkMode : int32_t { MarkStart = 1, MarkMove = 2, MarkEnd = 4 };

// The values a stroke's marks read (the draw-time copies).
struct TrackDrawValues {
    int diameter = 50;
    float fill = 0.5f;     // relief (oil brush) or fill, 0..1
    float reserve = 0.5f;  // paint reserve fraction, 0..1
    float mixing = 0.0f;   // colour mixing: on when not 0
    float tilt = 0.0f;     // -1..1 (artistic pen)
    float grain = 0.0f;    // 0..1 (artistic pen)
};

namespace TrackDetail {
// The footprint weight of a pixel whose centre lies at squared distance d2 from the bristle.
inline float footprintWeight(float d2)
{
    const float s = -d2 / 2.0f;
    if (s > -1.0f) return 1.0f + 0.9664f * s + 0.3536f * s * s;
    if (s > -2.4938f) return 0.6464f + 0.2592f * s;
    return 0.0f;
}
}  // namespace TrackDetail

class TrackMarker {
public:
    struct Pt {
        float x = 0.0f, y = 0.0f;
    };

    explicit TrackMarker(eTrackDrawMode mode);

    eTrackDrawMode mode() const { return m_mode; }
    void setValues(const TrackDrawValues& v);
    const TrackDrawValues& values() const { return m_values; }
    // The paint colour as one pixel of colorFormat() (8-bit).
    void setPaint(const uint8_t* pixel);
    const DataStorage::PixelFormat& colorFormat() const { return m_format8; }
    // Asked once per step of every mark: false ends the mark at once without writing it back.
    void setEnabled(std::function<bool()> enabled) { m_enabled = std::move(enabled); }

    // Sizes the bristle arrays from the draw-time diameter and paint reserve.
    void initArrays();
    void downArrays();
    // Frees the paint buffers.
    void freeBuffers();

    // The stroke road: a press starts the stroke, a release ends it; a pair of consecutive
    // nodes draws the marks the second one completes. Changed areas (64-aligned) go to the
    // canvas's region.
    void drawOne(const NodeInfo& node, const ArtisticCanvas& canvas);
    void drawPair(const NodeInfo& a, const NodeInfo& b, const ArtisticCanvas& canvas);

    BrushRandom& random() { return m_random; }
    int bristleCount() const { return m_n; }
    bool started() const { return m_started; }
    float bristleAmount(int i) const { return m_amount[size_t(i)]; }
    float bristleOffset(int i) const { return m_offset[size_t(i)]; }
    float reserve() const { return m_R; }
    // Counts since the marker was made: marks drawn (written back) and bristle steps pressed.
    uint64_t marksDrawn() const { return m_marks; }
    uint64_t pointsDrawn() const { return m_points; }
    // The flow of bristle i before the path scaling and paint use (tests of the pen's tilt).
    float tiltFlow(int i) const;
    // The most pixels one mark's buffers held since the marker was made.
    size_t peakBufferPixels() const { return m_peakPixels; }
    // A mark whose end-point box holds at most this many 64 x 64 tiles buffers the whole box;
    // a larger one buffers only the tiles its bristles can reach (the pixels are the same).
    void setWholeBoxTiles(size_t tiles) { m_wholeBoxTiles = tiles; }

private:
    struct Context {
        int kind = 0;
        float dt = 0.0f;
        float chord = 0.0f;
        float L = 0.0f;
    };

    void markPress(const NodeInfo& q);
    bool markMove(const NodeInfo& m, RectT<int>& changed);
    bool markDraw(int kind, Pt A, Pt dA, Pt C, Pt dC, RectT<int>& changed);
    void markPoint(float t, float x, float y, int i, const Context& ctx);
    bool markBox(const Pt& A, const Pt& C, float margin);
    void selectTiles(int kind, const Pt& dA, const Pt& dC);
    void loadTiles();
    void buffSaveData();
    // The buffer index of pixel (x, y) of m_rect, or -1 when its tile is not buffered.
    ptrdiff_t at(int x, int y) const
    {
        const int lx = x - m_rect.left, ly = y - m_rect.top;
        const int32_t s = m_slot[size_t(ly >> 6) * size_t(m_tilesX) + size_t(lx >> 6)];
        return s < 0 ? -1 : ptrdiff_t(s) * 4096 + ptrdiff_t((ly & 63) * 64 + (lx & 63));
    }
    void endStroke(const NodeInfo& e);
    void addChanged(const RectT<int>& r);

    eTrackDrawMode m_mode;
    TrackDrawValues m_values;
    DataStorage::PixelFormat m_format8;
    DataStorage::PixelFormat m_formatF;
    int m_pos8[4] = {0, 1, 2, 3};
    int m_posF[4] = {0, 1, 2, 3};  // float indices of red, green, blue, alpha
    uint8_t m_paint[4] = {0, 0, 0, 255};
    BrushRandom m_random;
    std::function<bool()> m_enabled;
    const ArtisticCanvas* m_canvas = nullptr;

    // Stroke state.
    Pt m_P0, m_P1;
    bool m_p1Set = false;
    bool m_started = false;
    float m_carry = 0.0f;
    float m_deposit = 1.0f;
    float m_low = 0.0f, m_high = 0.0f;

    // Bristles.
    int m_n = 0;
    float m_R = 0.0f;
    int m_switchDivisor = 4;
    float m_fadeLength = 225.0f;
    float m_rampLength = 80.0f;
    std::vector<float> m_offset, m_travelled, m_color, m_amount, m_relief, m_switch;
    std::vector<float> m_sx, m_sy, m_ex, m_ey, m_chord, m_px, m_py, m_sampled;
    std::vector<uint8_t> m_has;  // whether the bristle has a position at this step

    // Buffers over the buffered tiles of m_rect: 64 x 64 pixels each, counted from m_rect's
    // top-left corner, in the order of m_tiles (their rectangles, clipped to m_rect).
    RectT<int> m_rect;
    int m_tilesX = 0, m_tilesY = 0;
    std::vector<int32_t> m_slot;
    std::vector<RectT<int>> m_tiles;
    size_t m_wholeBoxTiles = 64;
    size_t m_peakPixels = 0;
    std::vector<float> m_bufColor;
    std::vector<float> m_bufRelief;
    std::vector<uint8_t> m_bufMark;
    std::vector<uint8_t> m_bufMarkSnapshot;
    std::vector<uint8_t> m_save8;  // the colour buffer as 8-bit samples on its way back

    uint64_t m_marks = 0;
    uint64_t m_points = 0;
};

}  // namespace Nemro::Document::Tool
