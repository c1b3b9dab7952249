// The discrete zoom steps of every image view: the zoom range, stepping in and out, and the
// mapping between a zoom value and a zoom slider position.
#pragma once

namespace Nemro {

class ImageScale {
public:
    ImageScale(double zoom = 1.0) : m_zoom(zoom) {}
    operator double() const { return m_zoom; }
    double value() const { return m_zoom; }

    static double MaxZoomOut() { return 0.01; }
    static double MaxZoomIn() { return 64.0; }
    static int StepCount() { return 24; }
    static double Step(int index);

    // The next step above (below) the zoom, with a tolerance of 0.001.
    ImageScale ZoomIn() const;
    ImageScale ZoomOut() const;
    // Slider position 0..1: steps 0..9 in the lower half, 9..23 in the upper half, linear in
    // the zoom value between adjacent steps.
    double AsPos() const;
    void SetByPos(double pos);

private:
    double m_zoom;
};

}  // namespace Nemro
