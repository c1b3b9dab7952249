// The stroke of the smudge brush: the target it edits (a raster target: layer colour and alpha,
// layer mask or selection raster) and the drawing of a stroke on the tool's work thread.
//
// At the press the brush lays an optional dab of the stroke colour ("Use Color") into its
// working plane (the stroke's own copy of the source) and picks up the pixels under the tip into
// the carried square; each segment walks the integer points from the last position to the new
// one and exchanges paint between the carried square and the image under the tip at each point
// (document/retouch/SmudgeOperations.h). Every changed rectangle of the working plane is merged
// into the target plane, through the selection when the document has one, and reported to the
// target's change region.
//
// Work in the working format: 16-bit integers for 8-bit and 16-bit targets, float for float
// targets and whenever the target's alpha varies (colour is then smudged premultiplied).
#pragma once

#include <cstdint>
#include <vector>

#include "datastorage/pixels/ColorExchange.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/brushes/BrushTip.h"
#include "document/brushes/RasterBrushTarget.h"
#include "document/brushes/StrokeParameters.h"
#include "document/retouch/SmudgeOperations.h"

namespace Nemro::Document::Tool {

// Keys of the smudge's values in a stroke's parameter set.
enum SmudgeParamKey : int { KeySmudgeStrength = 8, KeySmudgeFinger = 9, KeySmudgeColour = 10 };

class SmudgeBrushStroke : public RasterBrushTarget {
public:
    using TipBuilder = s_MaskBuild<uint16_t, SmudgeBrushStroke>;

    SmudgeBrushStroke();
    ~SmudgeBrushStroke() override;

    // Panel values of the next stroke (GUI thread).
    float strength = 0.5f;
    float finger = 0.0f;
    DataStorage::ColorExchange colour;

    // GUI thread, at the press (after the base keys): keys 8 to 10 of the stroke's set.
    void TransactionParams(const NodeInfo& node);
    // Work thread, before the press is drawn: the base keys and keys 8 to 10 of the stroke's set.
    void DrawParams(const NodeInfo& node);

    // Opens the stroke: the base's begin, then the colour, the tip and the working plane.
    bool TransactionBegin(int mode, const NodeInfo* node) override;
    // The stroke colour as one pixel of the colour format (Use Color paints it).
    void makeColor(const DataStorage::ColorExchange& c);

    // The press (kind Press only; other nodes draw nothing) and one segment.
    void drawOne(const NodeInfo& node);
    void drawPair(const NodeInfo& a, const NodeInfo& b);

    // Releases the stroke buffers and the working plane (the tool left the image window).
    void releaseStrokeBuffers();

    // The layout of the carried square and the segment buffer for the current target.
    DataStorage::PixelFormat workingFormat() const;

    // Stroke state (work thread), readable for tests.
    TipBuilder tip;
    DrawParameters draw;
    float strokeStrength = 0.0f;
    float strokeFinger = 0.0f;
    DataStorage::ColorExchange strokeColour;
    DataStorage::PixelFormat colourFormat;
    unsigned char colourPixel[5 * sizeof(float)] = {};
    DataStorage::PixelPlane workingPlane;
    bool alphaInPlay = false;
    bool lastValid = false;
    PointT<int> last;
    Retouch::CarriedSquare<uint16_t> carried16;
    Retouch::CarriedSquare<float> carriedF;

private:
    struct Placement {
        int ix = 0, iy = 0, sx = -1, sy = -1;
        int64_t w00 = 10000, w10 = 0, w01 = 0, w11 = 0;
    };
    Placement place(float x, float y) const;
    int64_t tipValue(const Placement& p, int X, int Y) const;
    Retouch::SmudgeTipMask segmentMask(const Placement& p) const;

    // Paints the colour dab over `rect` into the working plane; merges `rect` into the target.
    void makeData(const RectT<int>& rect);
    void mergeData(const RectT<int>& rect);
    template <typename T>
    void paintDab(const RectT<int>& rect);
    template <typename T>
    void pressPickUp(const NodeInfo& node, const DataStorage::PixelFormat& format, int d, const RectT<int>& pick,
                     const RectT<int>& clipped, Retouch::CarriedSquare<T>& carried);
    template <typename T>
    void fullColour(const DataStorage::PixelFormat& format, int d, Retouch::CarriedSquare<T>& carried);
    template <typename T>
    void walkSegment(const DataStorage::PixelFormat& format, const RectT<int>& rect, PointT<int> start, PointT<int> end,
                     Retouch::CarriedSquare<T>& carried);
    void markChanged(const RectT<int>& rect);

    std::vector<uint16_t> m_dab;
    std::vector<unsigned char> m_segment;
};

}  // namespace Nemro::Document::Tool
