// Small pieces shared by the drawing code of the style family: the colour mix, the shape and
// icon property names, and the painter guard.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRegion>

class QWidget;

namespace Nemro::Style {

// A copy of `a` whose red, green and blue are (a * p + b * (100 - p)) / 100, one integer
// division of the sum; alpha and colour spec stay those of `a`.
QColor mixColors(const QColor& a, const QColor& b, int p);

inline constexpr const char* nemroShapeProperty = "nemroShape";
inline constexpr const char* nemroIconProperty = "nemroIcon";

inline constexpr const char* nemroShapeNone = "None";
inline constexpr const char* nemroShapeTool = "ToolType";
inline constexpr const char* nemroShapeToolBtn = "ToolButton";
inline constexpr const char* nemroShapeAbout = "AboutButton";
inline constexpr const char* nemroShapeLeft = "PushLeft";
inline constexpr const char* nemroShapeRight = "PushRight";
inline constexpr const char* nemroShapeTopBar = "TopBar";
inline constexpr const char* nemroShapeToolBar = "ToolBar";
inline constexpr const char* nemroShapeScrollMini = "ScrollMini";
inline constexpr const char* nemroShapeScrollMidi = "ScrollMidi";
inline constexpr const char* nemroShapeScrollOver = "ScrollOver";
inline constexpr const char* nemroShapeMiddle = "ScrollMidi";
inline constexpr const char* nemroShapeBorderOver = "BorderOver";
inline constexpr const char* nemroShapeBorderNone = "BorderNone";
inline constexpr const char* nemroIconMenu = "IconMenu";

// The widget's "nemroShape" as a string; empty without a widget or the property.
QString widgetShape(const QWidget* widget);

// Scope guard over a painter. With `fullSave` the painter's whole state is saved and restored;
// otherwise only pen, brush and clip are put back.
class PainterIsolation {
public:
    PainterIsolation(QPainter* painter, bool fullSave);
    ~PainterIsolation();
    PainterIsolation(const PainterIsolation&) = delete;
    PainterIsolation& operator=(const PainterIsolation&) = delete;

private:
    QPainter* m_painter;
    QPen m_pen;
    QBrush m_brush;
    QRegion m_clip;
    bool m_hadClip = false;
    bool m_fullSave;
};

}  // namespace Nemro::Style

class QStyleOption;

namespace Nemro::Style {

// Draws a disabled widget that is fake-disabled as an enabled one: sets State_Enabled in the
// option and turns a Disabled palette group into Active; both are undone on destruction.
class FakeDisabledGuard {
public:
    FakeDisabledGuard(const QStyleOption* option, const QWidget* widget);
    ~FakeDisabledGuard();
    FakeDisabledGuard(const FakeDisabledGuard&) = delete;
    FakeDisabledGuard& operator=(const FakeDisabledGuard&) = delete;

private:
    QStyleOption* m_option = nullptr;
    bool m_groupChanged = false;
};

}  // namespace Nemro::Style
