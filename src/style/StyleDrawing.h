// Helpers of the style's drawing code: checked option casts, the frame colours derived from
// a palette, the turn of a vertical progress bar into a horizontal one, and the slider size
// and hit test shared by the styles.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>

#include "style/StyleCommon.h"

namespace Nemro::Style {

// `option` as a T when it is of `type` and at least `version`; null otherwise.
template <class T>
const T* typed(const QStyleOption* option, int type, int version = 1)
{
    if (!option || option->type != type || option->version < version)
        return nullptr;
    return static_cast<const T*>(option);
}

inline bool isTriangular(QTabBar::Shape shape)
{
    return shape == QTabBar::TriangularNorth || shape == QTabBar::TriangularSouth ||
           shape == QTabBar::TriangularWest || shape == QTabBar::TriangularEast;
}

// drawLine on integer end points.
inline void line(QPainter* p, int x1, int y1, int x2, int y2)
{
    p->drawLine(x1, y1, x2, y2);
}

// The frame border (the window colour darkened) and the corner colour between the border and
// the widget's background; both invalid without an option.
struct FrameColors {
    QColor border;
    QColor corner;
};

inline FrameColors frameColors(const QStyleOption* option, const QWidget* widget)
{
    FrameColors f;
    if (!option)
        return f;
    const QPalette& pal = option->palette;
    f.border = pal.color(QPalette::Window).darker(178);
    const QColor c = widget ? pal.color(widget->backgroundRole()) : pal.color(QPalette::Window);
    f.corner = mixColors(c, f.border, 50);
    return f;
}

// Rotates the painter so that a vertical bar in `rect` is drawn as a horizontal one (a quarter
// turn clockwise, or counter-clockwise) and gives `rect` the transposed size.
inline void turnBarHorizontal(QPainter* painter, QRect& rect, bool clockwise)
{
    if (clockwise) {
        painter->translate(rect.width(), 0);
        painter->rotate(90);
    } else {
        painter->translate(0, rect.height());
        painter->rotate(-90);
    }
    rect.setSize(QSize(rect.height(), rect.width()));
}

// A slider's size from its contents: the slider thickness, grown by the tick offset for each
// side with tick marks, across the contents' length.
inline QSize sliderSizeFromContents(const QStyle* style, const QStyleOptionSlider* slider, const QSize& contents,
                                    const QWidget* widget)
{
    int thickness = style->pixelMetric(QStyle::PM_SliderThickness, slider, widget);
    const int offset = style->pixelMetric(QStyle::PM_SliderTickmarkOffset, slider, widget);
    if (slider->tickPosition & QSlider::TicksAbove)
        thickness += offset;
    if (slider->tickPosition & QSlider::TicksBelow)
        thickness += offset;
    if (slider->orientation == Qt::Horizontal)
        return QSize(contents.width(), thickness);
    return QSize(thickness, contents.height());
}

// The part of a slider under `point`: its handle, else its groove, else none.
inline QStyle::SubControl sliderHitTest(const QStyle* style, const QStyleOptionComplex* option, const QPoint& point,
                                        const QWidget* widget)
{
    const QRect handle = style->subControlRect(QStyle::CC_Slider, option, QStyle::SC_SliderHandle, widget);
    if (handle.isValid() && handle.contains(point))
        return QStyle::SC_SliderHandle;
    const QRect groove = style->subControlRect(QStyle::CC_Slider, option, QStyle::SC_SliderGroove, widget);
    if (groove.isValid() && groove.contains(point))
        return QStyle::SC_SliderGroove;
    return QStyle::SC_None;
}

}  // namespace Nemro::Style
