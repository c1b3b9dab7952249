// Helpers of the style's drawing code: checked option casts, the frame colours derived from
// a palette and the turn of a vertical progress bar into a horizontal one.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QStyleOption>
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

}  // namespace Nemro::Style
