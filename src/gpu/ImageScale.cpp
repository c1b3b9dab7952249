/*
 * Moves a zoom value along an ascending table of factors and converts it to and from a slider
 * position. Each half of the slider is divided evenly among its table intervals, whatever their
 * width in zoom. SetByPos undoes AsPos.
 */
#include "gpu/ImageScale.h"

#include <cmath>

namespace Nemro {

namespace {
constexpr double kSteps[24] = {0.01, 0.05, 0.1, 0.15, 0.2,  0.25, 0.33, 0.5,  0.66, 1.0,  1.25, 1.5,
                               1.75, 2.0,  3.0, 4.0,  5.0,  6.0,  8.0,  10.0, 12.0, 16.0, 32.0, 64.0};
}

double ImageScale::Step(int index)
{
    if (index < 0) index = 0;
    if (index > 23) index = 23;
    return kSteps[index];
}

ImageScale ImageScale::ZoomIn() const
{
    // A zoom within 0.001 below a step counts as being on it: 0.9995 goes to 1.25, not 1.0.
    for (double s : kSteps)
        if (s > m_zoom + 0.001) return ImageScale(s);
    return ImageScale(64.0);
}

ImageScale ImageScale::ZoomOut() const
{
    for (int i = 23; i >= 0; --i)
        if (kSteps[i] < m_zoom - 0.001) return ImageScale(kSteps[i]);
    return ImageScale(0.01);
}

double ImageScale::AsPos() const
{
    const double z = m_zoom;
    if (z <= 0.01) return 0.0;
    if (z >= 64.0) return 1.0;
    if (z == 1.0) return 0.5;
    if (z < 1.0) {
        int i = 0;
        while (i < 8 && kSteps[i + 1] <= z) ++i;
        // A zoom of 0.3 lies between steps 5 (0.25) and 6 (0.33), so the result is (5 + 0.625) /
        // 18 = 0.3125; SetByPos(0.3125) leads back to 0.3.
        return (i + (z - kSteps[i]) / (kSteps[i + 1] - kSteps[i])) / 18.0;
    }
    int j = 9;
    while (j < 23 && kSteps[j] < z) ++j;
    const int i = j - 1;
    return 0.5 + (i - 9 + (z - kSteps[i]) / (kSteps[i + 1] - kSteps[i])) / 28.0;
}

void ImageScale::SetByPos(double p)
{
    double zoom;
    if (p >= 1.0) zoom = 64.0;
    else if (p == 0.5) zoom = 1.0;
    else if (p <= 0.0) zoom = 0.01;
    else if (p < 0.5) {
        const double v = 18.0 * p;
        const int i = int(v);
        const double f = v - i;
        zoom = kSteps[i] + f * (kSteps[i + 1] - kSteps[i]);
    } else {
        const double v = 28.0 * (p - 0.5);
        int i = 9 + int(v);
        double f = v - std::floor(v);
        // Keeps kSteps[i + 1] inside the table.
        if (i >= 23) { i = 22; f = 1.0; }
        zoom = kSteps[i] + f * (kSteps[i + 1] - kSteps[i]);
    }
    if (zoom > 0) m_zoom = zoom;
}

}  // namespace Nemro
