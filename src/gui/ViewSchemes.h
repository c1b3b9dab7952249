// The appearance of the image window's rulers, guide lines and grid. These records belong with
// the image window; they live here until it exists and can move there unchanged.
#pragma once

#include <QColor>
#include <cstdint>

namespace Nemro::DataView {

// Bits 0-15: the on/off pattern; bits 16-23: the repeat factor (0 counts as 1).
using LineStyle = uint32_t;
inline constexpr LineStyle LineSolid = 0x1FFFF;
inline constexpr LineStyle LineDashed = 0x17777;
inline constexpr LineStyle LineDots = 0x15555;

struct RulersScheme {
    QColor bgColor = QColor(255, 255, 255);
    QColor markColor = QColor(0, 0, 0);
    QColor mouseColor = QColor(136, 136, 136);
    int units = 0;  // 0 pixels, 1 inches, 2 centimeters, 3 millimeters, 4 points, 5 picas, 6 percent
};

struct GridScheme {
    QColor color = QColor(Qt::gray);
    double step = 100.0;
    int subdivisions = 4;
    int units = 0;
    LineStyle styleMain = LineDashed;
    LineStyle styleSub = LineDots;
};

struct GuidelinesScheme {
    QColor color = QColor(0, 255, 255);
    LineStyle style = LineSolid;
};

}  // namespace Nemro::DataView
