// Gradients: an ordered list of stops (position, colour, opacity, each stop with or without its
// own colour and opacity) with a smoothness that eases the transitions; the placement of a
// gradient in polar form and as start and end points; and the rendering into a pixel plane.
#pragma once

#include <cstdint>
#include <vector>

#include "datastorage/pixels/ColorExchange.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/foundation/Region.h"

namespace Nemro::DataStorage {

struct GradientPoint {
    float position = 0.0f;       // 0 the start, 1 the end
    bool colorEnabled = true;    // false: UpdateInactive derives `color` from the neighbours
    bool opacityEnabled = true;  // false: UpdateInactive derives `opacity`
    int32_t opacity = 100;       // percent
    ColorExchange color;
};

class GradientData {
public:
    // Smoothness 100; black at 0 and white at 1, both with their own colour and opacity 100.
    GradientData();

    // Appends a copy of the stop and moves it into place; its final index.
    int AddPoint(const GradientPoint& point);
    // Inserts a stop at `position` with colour and opacity interpolated from its neighbours;
    // -1 (nothing added) before the first stop, at or after the last one, or without stops.
    int AddPoint(float position);
    // Moves stop `index` to its place in position order (a stop equal to its neighbour stays
    // on its side), then UpdateInactive; the stop's final index (an index outside the list is
    // returned unchanged and nothing happens).
    int UpdatePoint(int index);
    // Removes an inner stop (the ends stay), then UpdateInactive.
    void RemovePoint(int index);
    // Colours and opacities of inner stops without their own, from the nearest stops with
    // their own (or the ends): colours linearly, opacities eased by the smoothness.
    void UpdateInactive();
    // x * x * (3 - 2x) in single precision.
    static float IpolFn(float x);
    bool AllPointsColorEnabled() const;
    bool AllPointsOpacityEnabled() const;

    std::vector<GradientPoint> points;
    int32_t smoothness = 100;  // percent: 0 linear, 100 smoothstep
};

enum GradientShape : int32_t {
    GradientLinear = 0,
    GradientRadial = 1,
    GradientAngle = 2,
    GradientReflected = 3,
    GradientDiamond = 4,
};

// Placement in polar form, relative to a rectangle.
struct GradientOverlayPolar {
    int32_t shape = GradientLinear;
    int32_t opacity = 100;  // carried along
    int32_t extra = 0;      // carried along
    bool reverse = false;
    bool dither = false;
    double offsetX = 0.0;  // centre shift, fraction of the width
    double offsetY = 0.0;  // centre shift, fraction of the height (positive downwards)
    double angle = 0.0;    // degrees, counter-clockwise on the screen, 0 to the right
    double scale = 1.0;    // 1: the gradient reaches the rectangle's border
};

// Placement as points in the pixel coordinates of the plane drawn (level 0): the gradient
// parameter is 0 at `start` and 1 at `end`.
struct GradientOverlayPoints {
    int32_t shape = GradientLinear;
    int32_t opacity = 100;
    int32_t extra = 0;
    bool reverse = false;
    bool dither = false;
    PointT<double> start;
    PointT<double> end;
};

// Fills `points` from `polar` for `rect` (right and bottom exclusive); an empty rectangle gives
// both points (0, 0).
void ConvertGradientOverlay(GradientOverlayPoints& points, const GradientOverlayPolar& polar, const RectT<int>& rect);

// Draws `gradient` (at least two stops, the ends at 0 and 1) into every channel of `plane` over
// `region`, where `mask` (on the plane's grid, may be null) is not zero. `level` reduces the
// placement by 2^level. Channels shared with another plane are first replaced by zero
// channels (so undrawn pixels read 0). A plane or mask of a sample type other than 8-bit,
// 16-bit, float or double, or an empty region, draws nothing. A stop request on `progress` ends
// the drawing after the current tile.
void DrawGradient(PixelPlane* plane, const GradientData& gradient, const GradientOverlayPoints& placement,
                  const tRegion<int>& region, const DataChannel* mask, int level, ProgressData* progress);

}  // namespace Nemro::DataStorage
