// Complex controls (spin boxes, combo boxes, scroll bars, sliders, group box geometry), tool
// buttons and the icon control.
#include <QAbstractButton>
#include <QApplication>
#include <QCommonStyle>
#include <QImage>
#include <QStyleOption>
#include <QToolButton>

#include <cmath>

#include "style/NemroStyle.h"
#include "style/Palette.h"
#include "style/StyleCommon.h"
#include "style/StyleDrawing.h"
#include "style/StyleManager.h"

namespace Nemro::Style {

namespace {

// Draws spin boxes, combo boxes, scroll bars, sliders, tool buttons and the icon control, and
// computes the rectangles of their parts. The public draw call sets up a guard and passes to a
// switch that paints directly or hands over to the slider and tool button painters; other controls
// go to QProxyStyle. Drawing and the scroll bar hit test take their geometry from the same
// rectangle function, so a change there moves what is painted and what reacts to the mouse
// together. Metrics depend on the option, the widget and the current scale, and no layout is
// cached between calls.
bool programShape(const QString& shape)
{
    return shape == QLatin1String(nemroShapeNone) || shape == QLatin1String(nemroShapeTool) ||
           shape == QLatin1String(nemroShapeToolBtn) || shape == QLatin1String(nemroShapeAbout);
}

}  // namespace

// The guard is a named local so that it lives until drawComplexElement has returned; as an unnamed
// temporary it would be gone before any painting started.
void NemroStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const
{
    FakeDisabledGuard guard(option, widget);
    drawComplexElement(control, option, painter, widget);
}

// Works on the state bits and palette in the option and delegates whatever it does not paint
// itself. An option of the wrong type for one of the handled controls ends the call without
// drawing.
void NemroStyle::drawComplexElement(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const
{
    switch (control) {
    case CC_SpinBox: {
        const auto* spin = typed<QStyleOptionSpinBox>(option, QStyleOption::SO_SpinBox);
        if (!spin)
            return;
        PainterIsolation iso(painter, false);
        const QPalette& pal = option->palette;
        const QColor midlight = pal.color(QPalette::Active, QPalette::Midlight);
        painter->setPen(midlight);
        painter->setBrush(pal.color(QPalette::Base));
        // A one pixel pen makes drawRect cover one column and one row more than the rectangle it
        // is given, so the right and bottom edges are pulled in by one to keep the frame inside
        // the control.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        for (SubControl sub : {SC_SpinBoxUp, SC_SpinBoxDown}) {
            if (!(spin->subControls & sub))
                continue;
            const QRect R = subControlRect(CC_SpinBox, spin, sub, widget);
            const bool up = sub == SC_SpinBoxUp;
            // The step flags are checked per direction, so a button that cannot step further looks
            // disabled while the spin box itself, and the other button, stay enabled.
            const bool usable = (option->state & State_Enabled) &&
                                (spin->stepEnabled & (up ? QAbstractSpinBox::StepUpEnabled
                                                         : QAbstractSpinBox::StepDownEnabled));
            const bool hovered = (option->state & State_MouseOver) && (spin->activeSubControls & sub);
            const bool pressed =
                (option->state & (State_Sunken | State_On)) && (spin->activeSubControls & sub);
            // The order of the tests is the priority: unusable beats pressed, and pressed beats
            // hovered. A held button under the pointer is therefore lightened by 130 and not by
            // 110.
            QColor fill = pal.color(QPalette::Shadow);
            if (!usable)
                fill = fill.darker(120);
            else if (pressed)
                fill = fill.lighter(130);
            else if (hovered)
                fill = fill.lighter(110);
            QColor arrow = pal.color(usable ? QPalette::Active : QPalette::Disabled,
                                     QPalette::BrightText);
            if (hovered && usable)
                arrow = arrow.lighter(pressed ? 130 : 110);
            // ReplaceClip is needed because the clip of the previous button is still set in the
            // second pass. Intersecting the two disjoint button areas would leave nothing to draw
            // for the lower one.
            painter->setClipRect(R, Qt::ReplaceClip);
            painter->setBrush(fill);
            painter->setPen(midlight);
            // The outline row shared by the two buttons is pushed out of the clip: the upper
            // button's bottom line falls on R.bottom() + 1 and the lower one's top line on R.top()
            // - 1. What stays visible is the left, right and outer edge of each.
            if (up)
                painter->drawRect(QRect(QPoint(R.left(), R.top()), QPoint(R.right() - 1, R.bottom())));
            else
                painter->drawRect(
                    QRect(QPoint(R.left(), R.top() - 1), QPoint(R.right() - 1, R.bottom() - 1)));
            painter->setPen(arrow);
            const int cx = (R.left() + R.right()) / 2, cy = (R.top() + R.bottom()) / 2;
            // The arrow is a stack of n horizontal lines, each reaching one pixel further to both
            // sides than the last. With n = 3 the rows are 1, 3 and 5 pixels wide. Rows going down
            // from the tip give an up arrow, rows going up from it a down arrow.
            const int n = sc(3);
            if (up) {
                const int y0 = cy + int(m_scale);
                for (int i = 0; i < n; ++i)
                    line(painter, cx - i, y0 + i, cx + i, y0 + i);
            } else {
                const int y0 = cy - int(0.5 * m_scale);
                for (int i = 0; i < n; ++i)
                    line(painter, cx + i, y0 - i, cx - i, y0 - i);
            }
        }
        return;
    }
    case CC_ComboBox: {
        const auto* combo = typed<QStyleOptionComboBox>(option, QStyleOption::SO_ComboBox);
        if (!combo)
            return;
        PainterIsolation iso(painter, false);
        const QPalette& pal = option->palette;
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        painter->setBrush(pal.color(QPalette::Base));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        const QRect R = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
        // Unlike the spin box, the states here are those of the whole control and
        // activeSubControls is not consulted, so the arrow button lights up wherever the pointer
        // is over the combo box.
        const bool enabled = option->state & State_Enabled;
        const bool pressed = option->state & (State_Sunken | State_On);
        const bool hovered = option->state & State_MouseOver;
        QColor fill = pal.color(QPalette::Shadow);
        if (!enabled)
            fill = fill.darker(120);
        else if (pressed)
            fill = fill.lighter(130);
        else if (hovered)
            fill = fill.lighter(110);
        QColor arrow = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::BrightText);
        if (enabled && hovered)
            arrow = arrow.lighter(pressed ? 130 : 110);
        painter->setBrush(fill);
        painter->drawRect(R.adjusted(0, 0, -1, -1));
        painter->setPen(arrow);
        const int n = sc(4);
        const int cx = (R.left() + R.right()) / 2;
        // The tip lies below the centre because the rows are stacked upwards from it; starting at
        // the centre would leave the whole arrow in the upper half of the button.
        const int y0 = (R.top() + R.bottom()) / 2 + sc(2);
        for (int i = 0; i < n; ++i)
            line(painter, cx + i, y0 - i, cx - i, y0 - i);
        return;
    }
    case CC_ScrollBar: {
        const auto* bar = typed<QStyleOptionSlider>(option, QStyleOption::SO_Slider);
        if (!bar)
            return;
        // The option is const, and each part needs its own rectangle and state, so the parts are
        // drawn from a copy. With nothing to scroll the copy is marked disabled, which also
        // changes the geometry: subControlRect then yields no slider and lets the two page areas
        // meet in the middle.
        QStyleOptionSlider copy = *bar;
        if (bar->minimum == bar->maximum)
            copy.state &= ~State_Enabled;
        const State saved = copy.state;
        // The slider has to stay last. The page areas run up to the slider's middle and so lie
        // partly beneath it; drawn later, they would paint over it.
        const std::pair<SubControl, ControlElement> parts[] = {
            {SC_ScrollBarSubLine, CE_ScrollBarSubLine}, {SC_ScrollBarAddLine, CE_ScrollBarAddLine},
            {SC_ScrollBarSubPage, CE_ScrollBarSubPage}, {SC_ScrollBarAddPage, CE_ScrollBarAddPage},
            {SC_ScrollBarFirst, CE_ScrollBarFirst},     {SC_ScrollBarLast, CE_ScrollBarLast},
            {SC_ScrollBarSlider, CE_ScrollBarSlider}};
        for (const auto& [sub, element] : parts) {
            if (!(bar->subControls & sub))
                continue;
            // Both fields were changed by the previous pass and must be restored first.
            // subControlRect reads copy.rect as the rectangle of the whole bar, so a leftover part
            // rectangle would give wrong positions for the parts that follow.
            copy.state = saved;
            copy.rect = bar->rect;
            copy.rect = subControlRect(CC_ScrollBar, &copy, sub, widget);
            // Parts without room, such as the slider of a disabled bar, come back as invalid
            // rectangles and are skipped.
            if (!copy.rect.isValid())
                continue;
            // Pressed and hovered describe the bar as a whole, so they are removed for the parts
            // that are not active. Otherwise pressing one arrow would show every part as pressed.
            if (!(bar->activeSubControls & sub))
                copy.state &= ~(State_Sunken | State_MouseOver);
            drawControl(element, &copy, painter, widget);
        }
        return;
    }
    case CC_Slider:
        if (const auto* slider = typed<QStyleOptionSlider>(option, QStyleOption::SO_Slider))
            drawSlider(slider, painter, widget);
        return;
    case CC_ToolButton:
        drawToolButton(option, painter, widget);
        return;
    default:
        // The icon control's id is not an enumerator of ComplexControl, so it is compared through
        // a cast here in the default branch and not listed as a case.
        if (control == ComplexControl(CC_NemroIconControl)) {
            const auto* icon = typed<StyleOptionIconControl>(option, SO_NemroIconControl);
            if (!icon || icon->icon.isNull())
                return;
            // Disabled wins over selected, and selected over hovered, so a selected icon does not
            // change when the pointer enters it.
            QIcon::Mode mode = QIcon::Normal;
            if (!(option->state & State_Enabled))
                mode = QIcon::Disabled;
            else if (icon->selected)
                mode = QIcon::Selected;
            else if (option->state & State_MouseOver)
                mode = QIcon::Active;
            icon->icon.paint(painter, option->rect, Qt::AlignCenter, mode,
                             icon->on ? QIcon::On : QIcon::Off);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
}

// Paints ticks, then groove, then handle, so that the handle ends up on top where they overlap.
// Each of the three is drawn when its bit is set in subControls; the ticks also need a tick offset
// of at least 1.
void NemroStyle::drawSlider(const QStyleOptionSlider* option, QPainter* painter,
                            const QWidget* widget) const
{
    PainterIsolation iso(painter, false);
    const QPalette& pal = option->palette;
    const int tickOffset = pixelMetric(PM_SliderTickmarkOffset, option, widget);
    const QRect G = subControlRect(CC_Slider, option, SC_SliderGroove, widget);
    const bool horizontal = option->orientation == Qt::Horizontal;
    if (tickOffset >= 1 && (option->subControls & SC_SliderTickmarks)) {
        const int len = pixelMetric(PM_SliderLength, option, widget);
        const int space = pixelMetric(PM_SliderSpaceAvailable, option, widget);
        const int minimum = option->minimum, maximum = option->maximum;
        int interval = option->tickInterval;
        // Without an explicit interval the single step is used, unless one step from value 0 moves
        // less than 3 pixels; then the page step is. For 0 to 100 over 200 pixels, a single step
        // of 1 is 2 pixels, so a page step of 10 gives ticks 20 pixels apart.
        if (interval < 1) {
            interval = option->singleStep;
            if (std::abs(sliderPositionFromValue(minimum, maximum, interval, space) -
                         sliderPositionFromValue(minimum, maximum, 0, space)) < 3)
                interval = option->pageStep;
        }
        // Both steps can be zero or negative too. The interval is a divisor further down and must
        // be at least 1.
        if (interval < 1)
            interval = 1;
        const QColor tick = Skin::getColor(Skin::NavigatorTicks, QColor(179, 179, 179));
        const QColor W = pal.color(QPalette::Window);
        // These are the outermost tick ends on the two sides of the groove. A tick starts 3 scaled
        // pixels away from the groove, which is why the ramp is shorter than the offset by that
        // amount.
        const int a = horizontal ? G.top() - tickOffset : G.left() - tickOffset;
        const int c = horizontal ? G.bottom() + tickOffset : G.right() + tickOffset;
        const double rampLength = tickOffset - 3 * m_scale;
        const qint64 range = qint64(maximum) - minimum;
        // f is the length cut off a tick's outer end: it shrinks towards the maximum, so the ticks
        // grow along the slider. With a ramp of 10 and a range of 0 to 100, value 75 gives f =
        // 2.5: the tick stops k = 2 pixels short of the outer end, and the remaining 0.5 becomes a
        // 50 percent blend for its last pixel.
        auto drawTick = [&](int vv, int p) {
            // A slider whose range is empty shows full-length ticks.
            const double f = range > 0 ? double(qint64(maximum) - vv) * rampLength / double(range)
                                       : rampLength;
            const int k = int(f);
            const QColor endColour = mixColors(W, tick, int((f - k) * 100));
            const int q = p + (horizontal ? G.left() : G.top());
            auto drawSide = [&](int x1, int y1, int x2, int y2) {
                painter->setPen(tick);
                line(painter, x1, y1, x2, y2);
                // The end pixel is drawn after the line because it replaces the line's last pixel
                // with the blended colour, which makes small differences in length visible as a
                // smooth slope.
                painter->setPen(endColour);
                painter->drawPoint(x2, y2);
            };
            if (horizontal) {
                if (option->tickPosition & QSlider::TicksAbove)
                    drawSide(q, int(G.top() - 3 * m_scale), q, a + k);
                if (option->tickPosition & QSlider::TicksBelow)
                    drawSide(q, int(G.bottom() + 3 * m_scale), q, c - k);
            } else {
                if (option->tickPosition & QSlider::TicksLeft)
                    drawSide(int(G.left() - 3 * m_scale), q, a + k, q);
                if (option->tickPosition & QSlider::TicksRight)
                    drawSide(int(G.right() + 3 * m_scale), q, c - k, q);
            }
        };
        // The ticks are those of the values minimum + j * interval up to maximum + 1 (the last
        // one drawn at the maximum). Their positions never decrease with j, and each tick starts
        // where the ones before it start and reaches as far or farther, so a pixel column shows
        // exactly its last tick drawn over the others: only that one is drawn, found by a binary
        // search, and a range of any size costs a few steps per column.
        if (qint64(maximum) + 1 >= minimum) {
            // 64-bit arithmetic keeps maximum + 1 from overflowing at the largest int. For 0 to 99
            // with interval 10, last is 100 / 10 = 10, and valueAt turns the resulting 100 into
            // 99, so the far end gets a tick too. For 0 to 100 with interval 30, last is 3 and the
            // final tick is at 90.
            const qint64 last = (qint64(maximum) + 1 - minimum) / interval;
            auto valueAt = [&](qint64 j) { return int(std::min<qint64>(minimum + j * interval, maximum)); };
            auto positionAt = [&](qint64 j) {
                // Half the handle length is added so that a tick marks the middle of the handle at
                // that value and not its leading edge.
                return sliderPositionFromValue(minimum, maximum, valueAt(j), space) + len / 2;
            };
            for (qint64 j = 0; j <= last;) {
                const int p = positionAt(j);
                qint64 lo = j, hi = last;
                while (lo < hi) {
                    // The midpoint is rounded up on purpose. When hi is lo + 1, rounding down
                    // would give mid == lo, and lo = mid would then repeat forever.
                    const qint64 mid = lo + (hi - lo + 1) / 2;
                    if (positionAt(mid) == p)
                        lo = mid;
                    else
                        hi = mid - 1;
                }
                drawTick(valueAt(lo), p);
                // lo is the last tick in column p, so the next index is the first one of a later
                // column and the outer loop runs once per occupied column.
                j = lo + 1;
            }
        }
    }
    if (option->subControls & SC_SliderGroove) {
        QBrush brush = pal.brush(QPalette::Button);
        // The version must be checked before the cast, since a plain QStyleOptionSlider has no
        // grooveBrush to read. A solid brush with alpha 0 counts as not set and keeps the button
        // colour.
        if (option->version >= 2) {
            const QBrush groove = static_cast<const StyleOptionSliderV2*>(option)->grooveBrush;
            if (!(groove.style() == Qt::SolidPattern && groove.color().alpha() == 0))
                brush = groove;
        }
        painter->setBrush(brush);
        painter->setPen(pal.color(QPalette::Midlight));
        painter->drawRect(G.adjusted(0, 0, -1, -1));
    }
    if (option->subControls & SC_SliderHandle) {
        const bool enabled = option->state & State_Enabled;
        QColor frame =
            extendedPalette().getColor(Skin::SliderFrame, pal.color(QPalette::Active, QPalette::Mid));
        if (!enabled)
            frame = mixColors(frame, pal.color(QPalette::Active, QPalette::Window), 75);
        QColor fill = pal.color(QPalette::Button).lighter(enabled ? 120 : 105);
        // The pressed look depends on the pointer being over the handle as well. The factors
        // multiply: the enabled base of 120 followed by 110 for hover gives 132 percent of the
        // button colour.
        if (enabled && (option->state & State_MouseOver) &&
            (option->activeSubControls & SC_SliderHandle))
            fill = fill.lighter((option->state & (State_Sunken | State_On)) ? 120 : 110);
        const QRect H = subControlRect(CC_Slider, option, SC_SliderHandle, widget);
        // The handle rectangle has the full slider thickness, and d is trimmed from its top and
        // bottom when painting. On a horizontal slider with thickness 20 and control thickness 8,
        // d is 6 and the painted handle is 8 pixels high, level with the groove, while its
        // rectangle stays 20 high.
        const int d = (pixelMetric(PM_SliderThickness, option, widget) -
                       pixelMetric(PM_SliderControlThickness, option, widget)) /
                      2;
        painter->setPen(frame);
        painter->setBrush(fill);
        painter->drawRect(QRect(QPoint(H.left(), H.top() + d), QPoint(H.right() - 1, H.bottom() - d - 1)));
        // The grip is three parallel lines, one at the handle's middle and one g pixels to each
        // side; e keeps their ends off the frame.
        const int g = sc(2), e = int(0.5 * m_scale);
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        if (horizontal) {
            const int x0 = (H.left() + H.right() - 1) / 2 + 1;
            for (int x : {x0, x0 + g, x0 - g})
                line(painter, x, H.top() + d + e + 1, x, H.bottom() - d - 1 - e);
        } else {
            const int y0 = (H.top() + H.bottom() - 1) / 2 + 1;
            for (int y : {y0, y0 + g, y0 - g})
                line(painter, H.left() + e + 1, y, H.right() - 1 - e, y);
        }
    }
}

// Returns the rectangle of one part, falling back to the base class result for parts and option
// types not handled here. Spin box, combo box and scroll bar are laid out left to right and
// mirrored by visualRect at the end; the group box deals with the direction itself, and the slider
// relies on upsideDown. Painting calls this too, so keep it free of side effects.
QRect NemroStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                 SubControl sub, const QWidget* widget) const
{
    const QRect base = QProxyStyle::subControlRect(control, option, sub, widget);
    switch (control) {
    case CC_SpinBox: {
        const auto* spin = typed<QStyleOptionSpinBox>(option, QStyleOption::SO_SpinBox);
        if (!spin)
            return base;
        const QRect rect = option->rect;
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        const int h = rect.height();
        const int fw = spin->frame ? pixelMetric(PM_SpinBoxFrameWidth, option, widget) : 1;
        const bool noButtons = spin->buttonSymbols == QAbstractSpinBox::NoButtons;
        // Setting the lowest bit makes the button width odd, so the arrow has a true middle
        // column: 18 becomes 19, with 9 columns on either side. Without buttons just the frame
        // width is kept free, and the edit field extends into the button area.
        const int bw = noButtons ? fw : (sc(18) | 1);
        QRect result;
        switch (sub) {
        case SC_SpinBoxEditField: result = QRect(QPoint(l + fw, t + fw), QPoint(r - bw, b - fw)); break;
        case SC_SpinBoxUp:
            // With NoButtons the rectangle stays empty for both buttons. Otherwise the halves
            // share no row, and an odd height gives the extra row to the lower button: 25 rows
            // split into 12 and 13.
            if (!noButtons)
                result = QRect(QPoint(r + 1 - bw, t), QPoint(r, t + h / 2 - 1));
            break;
        case SC_SpinBoxDown:
            if (!noButtons)
                result = QRect(QPoint(r + 1 - bw, t + h / 2), QPoint(r, b));
            break;
        default: result = rect; break;
        }
        return visualRect(option->direction, rect, result);
    }
    case CC_ComboBox: {
        if (!typed<QStyleOptionComboBox>(option, QStyleOption::SO_ComboBox))
            return base;
        const QRect rect = option->rect;
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        const int bw = sc(18) | 1;
        if (sub == SC_ComboBoxEditField) {
            const int fw = pixelMetric(PM_DefaultFrameWidth);
            return visualRect(option->direction, rect,
                              QRect(QPoint(l + fw, t + fw), QPoint(r - bw - fw, b - fw)));
        }
        if (sub == SC_ComboBoxArrow)
            return visualRect(option->direction, rect, QRect(QPoint(r + 1 - bw, t), QPoint(r, b)));
        return base;
    }
    case CC_ScrollBar: {
        const auto* bar = typed<QStyleOptionSlider>(option, QStyleOption::SO_Slider);
        if (!bar)
            return base;
        const QRect rect = option->rect;
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        const bool horizontal = bar->orientation == Qt::Horizontal;
        // The scroll-over shape makes the button at the far end one pixel longer, and the page
        // area next to it ends one pixel earlier to match.
        const int o = widgetShape(widget) == QLatin1String(nemroShapeScrollOver) ? 1 : 0;
        const int sb = pixelMetric(PM_ScrollBarExtent, option, widget);
        const int len = horizontal ? rect.width() : rect.height();
        const int maxlen = len - 2 * sb;
        const int smin = pixelMetric(PM_ScrollBarSliderMin, option, widget);
        // Computed in 64 bits because the difference of two ints, and the product with the page
        // step below, can exceed an int.
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        int sl;
        if (range == 0) {
            sl = maxlen;
        } else {
            // The slider takes the share of the track that one page has of the whole content. A
            // 200 pixel bar with 16 pixel buttons has maxlen 168; page step 50 and range 150 give
            // 50 * 168 / 200 = 42. The minimum is applied before the maximum, so on a very short
            // bar the slider shrinks to the track and does not run over the buttons.
            qint64 v = qint64(bar->pageStep) * maxlen / (qint64(bar->pageStep) + range);
            if (v < smin || range > 1073741823)
                v = smin;
            if (v > maxlen)
                v = maxlen;
            sl = int(v);
        }
        // The slider can travel over what it leaves free of the track, 168 - 42 = 126 pixels in
        // that example, and the first button's length is added. A position halfway gives 63 + 16 =
        // 79.
        const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                  maxlen - sl, bar->upsideDown) +
                          sb;
        const bool enabled = option->state & State_Enabled;
        // The point where the two page areas meet: under the slider's middle, 21 + 79 = 100 in the
        // example, or at half the bar's length when it is disabled and has no slider.
        const int m = enabled ? sl / 2 + start : len / 2;
        QRect result;
        switch (sub) {
        case SC_ScrollBarSubLine:
            result = horizontal ? QRect(QPoint(l, t), QPoint(l + sb - 1, b))
                                : QRect(QPoint(l, t), QPoint(r, t + sb - 1));
            break;
        case SC_ScrollBarAddLine:
            result = horizontal ? QRect(QPoint(r + 1 - sb - o, t), QPoint(r, b))
                                : QRect(QPoint(l, b + 1 - sb - o), QPoint(r, b));
            break;
        case SC_ScrollBarSubPage:
            result = horizontal ? QRect(QPoint(l + sb, t), QPoint(l + m - 1, b))
                                : QRect(QPoint(l, t + sb), QPoint(r, t + m - 1));
            break;
        case SC_ScrollBarAddPage:
            result = horizontal ? QRect(QPoint(l + m, t), QPoint(r - sb - o, b))
                                : QRect(QPoint(l, t + m), QPoint(r, b - sb - o));
            break;
        case SC_ScrollBarSlider:
            // A disabled bar leaves the result invalid. The drawing loop then skips the slider,
            // and the hit test goes on to the page areas.
            if (enabled)
                result = horizontal ? QRect(QPoint(l + start, t), QPoint(l + start + sl - 1, b))
                                    : QRect(QPoint(l, t + start), QPoint(r, t + start + sl - 1));
            break;
        case SC_ScrollBarGroove:
            result = horizontal ? QRect(QPoint(l + sb, t), QPoint(r - sb, b))
                                : QRect(QPoint(l, t + sb), QPoint(r, b - sb));
            break;
        default: return base;
        }
        if (!result.isValid())
            return result;
        return visualRect(option->direction, rect, result);
    }
    case CC_Slider: {
        const auto* slider = typed<QStyleOptionSlider>(option, QStyleOption::SO_Slider);
        if (!slider)
            return base;
        QRect rect = option->rect;
        const int tickOffset = pixelMetric(PM_SliderTickmarkOffset, option, widget);
        const int ct = pixelMetric(PM_SliderControlThickness, option, widget);
        const int th = pixelMetric(PM_SliderThickness, option, widget);
        // When the widget is thicker than the slider needs, the slider is centred across it. A
        // horizontal slider needing 24 pixels in a height of 40 is moved down by (40 - 24) / 2 =
        // 8.
        const QSize z = sizeFromContents(CT_Slider, option, rect.size(), widget);
        const bool horizontal = slider->orientation == Qt::Horizontal;
        int l = rect.left(), t = rect.top();
        if (horizontal && rect.height() - z.height() > 1)
            t += (rect.height() - z.height()) / 2;
        if (!horizontal && rect.width() - z.width() > 1)
            l += (rect.width() - z.width()) / 2;
        const int d = (th - ct) / 2;
        if (sub == SC_SliderGroove) {
            // With ticks the groove leaves tickOffset pixels for them; without, it is inset by d,
            // which centres it in the thicker handle rectangle.
            const int g = tickOffset != 0 ? tickOffset : d;
            if (horizontal)
                return QRect(QPoint(rect.left(), t + g), QPoint(rect.right(), t + g + ct - 1));
            return QRect(QPoint(l + g, rect.top()), QPoint(l + g + ct - 1, rect.bottom()));
        }
        if (sub == SC_SliderHandle) {
            const int len = pixelMetric(PM_SliderLength, option, widget);
            // No visualRect is applied to the result, so the end at which the minimum lies is
            // decided by upsideDown alone.
            const int pos = sliderPositionFromValue(slider->minimum, slider->maximum,
                                                    slider->sliderPosition,
                                                    pixelMetric(PM_SliderSpaceAvailable, option, widget),
                                                    slider->upsideDown);
            // Keeps handle and groove on one axis. With th = 20, ct = 8 and d = 6, a tick offset
            // of 10 puts the groove on rows 10 to 17 and the handle on rows 4 to 23, both centred
            // on 13.5. Without ticks the groove starts at 6 and the handle at 0, again with a
            // common centre.
            const int u = tickOffset - (tickOffset > 0 ? d : 0);
            if (horizontal)
                return QRect(QPoint(rect.left() + pos, t + u),
                             QPoint(rect.left() + pos + len - 1, t + u + th - 1));
            return QRect(QPoint(l + u, rect.top() + pos),
                         QPoint(l + u + th - 1, rect.top() + pos + len - 1));
        }
        return base;
    }
    case CC_GroupBox: {
        const auto* box = typed<QStyleOptionGroupBox>(option, QStyleOption::SO_GroupBox);
        if (!box)
            return base;
        const QRect rect = option->rect;
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        switch (sub) {
        case SC_GroupBoxCheckBox:
        case SC_GroupBoxLabel: {
            const int fh = box->fontMetrics.height();
            // The added space is measured as part of the title, so the label rectangle is a little
            // wider than the text itself.
            const int tw = box->fontMetrics.size(Qt::TextShowMnemonic, box->text + QLatin1Char(' ')).width();
            const int mg = sc(8);
            const QRect lineRect(QPoint(l + mg, t), QPoint(r - mg, t + fh - 1));
            const int iw = proxy()->pixelMetric(PM_IndicatorWidth, option, widget);
            // This asks whether the box has an indicator at all, not whether the indicator is the
            // part being requested, because the label's position depends on it as well.
            const bool hasCheck = box->subControls & SC_GroupBoxCheckBox;
            const int cw = hasCheck ? iw + proxy()->pixelMetric(PM_CheckBoxLabelSpacing, option, widget) - 1 : 0;
            // Indicator and label are aligned together as one block of width tw + cw and then
            // split, so a centred title stays centred including its check box.
            const QRect A = alignedRect(box->direction, box->textAlignment, QSize(tw + cw, fh), lineRect);
            if (!hasCheck)
                return A;
            if (sub == SC_GroupBoxCheckBox) {
                const int ih = proxy()->pixelMetric(PM_IndicatorHeight, option, widget);
                const int x = box->direction == Qt::RightToLeft ? A.right() - iw : A.left();
                return QRect(x, A.top() + (fh - ih) / 2, iw, ih);
            }
            // From left to right the label moves past the indicator; from right to left it keeps
            // the block's left edge, as the indicator sits at the right. In both cases its width
            // is reduced by cw, which leaves exactly tw.
            QRect label = A;
            if (box->direction != Qt::RightToLeft)
                label.moveLeft(A.left() + cw - 2);
            label.setWidth(A.width() - cw);
            return label;
        }
        case SC_GroupBoxFrame:
        case SC_GroupBoxContents: {
            const int va = proxy()->styleHint(SH_GroupBox_TextLabelVerticalAlignment, option, widget);
            int th = 0, tm = 0;
            if (!box->text.isEmpty() || (box->subControls & SC_GroupBoxCheckBox)) {
                th = box->fontMetrics.height();
                // Decides how the frame line meets the title. With a 16 pixel font height, centred
                // alignment puts the line at 8, through the middle of the text, top alignment at
                // 16, below it, and anything else at 0. A box with neither title nor indicator
                // reserves no space.
                tm = (va & Qt::AlignVCenter) ? th / 2 : (va & Qt::AlignTop) ? th : 0;
            }
            if (sub == SC_GroupBoxFrame)
                return QRect(QPoint(l, tm), QPoint(r, b));
            int fw = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
            if ((widget && widget->inherits("Q3GroupBox")) ||
                (box->features & QStyleOptionFrame::Flat))
                fw = 0;
            // The contents start below the full title height whatever the alignment, since they
            // use th and not tm.
            return QRect(QPoint(l + fw, th + fw), QPoint(r - fw, b - fw));
        }
        default: return base;
        }
    }
    default: return base;
    }
}

// Scroll bars are resolved completely here, with SC_None for a point in no part, and sliders go to
// sliderHitTest. Other controls, and options of the wrong type, are left to the base class.
QStyle::SubControl NemroStyle::hitTestComplexControl(ComplexControl control,
                                                     const QStyleOptionComplex* option,
                                                     const QPoint& point,
                                                     const QWidget* widget) const
{
    if (control == CC_ScrollBar && typed<QStyleOptionSlider>(option, QStyleOption::SO_Slider)) {
        // The slider must be tested before the page areas, because these reach to its middle. In
        // the other order, pressing the slider would be reported as a page step.
        const QRect slider = subControlRect(control, option, SC_ScrollBarSlider, widget);
        if (slider.isValid() && slider.contains(point))
            return SC_ScrollBarSlider;
        for (SubControl sub : {SC_ScrollBarAddLine, SC_ScrollBarSubLine, SC_ScrollBarAddPage,
                               SC_ScrollBarSubPage, SC_ScrollBarFirst, SC_ScrollBarLast}) {
            const QRect r = subControlRect(control, option, sub, widget);
            if (r.isValid() && r.contains(point))
                return sub;
        }
        return SC_None;
    }
    if (control == CC_Slider && typed<QStyleOptionSlider>(option, QStyleOption::SO_Slider))
        return sliderHitTest(this, option, point, widget);
    return QProxyStyle::hitTestComplexControl(control, option, point, widget);
}

// Buttons whose shape is not one of the four known to programShape get adjusted palette colours
// and are drawn by the base class. The known shapes are painted here in layers: background, halo
// or icon, text, then the menu arrow.
void NemroStyle::drawToolButton(const QStyleOptionComplex* option, QPainter* painter,
                                const QWidget* widget) const
{
    const auto* tool = typed<QStyleOptionToolButton>(option, QStyleOption::SO_ToolButton);
    if (!tool)
        return;
    const QString shape = widgetShape(widget);
    if (!programShape(shape)) {
        QStyleOptionToolButton copy = *tool;
        if (tool->state & State_Enabled) {
            const QBrush highlighted = tool->palette.brush(QPalette::HighlightedText);
            if (tool->state & State_MouseOver)
                copy.palette.setBrush(QPalette::All, QPalette::ButtonText, highlighted);
            const QString parentShape = widget ? widgetShape(widget->parentWidget()) : QString();
            // For buttons with a menu the Dark role is recoloured too: on a tool bar while the
            // pointer is over the button, on a top bar whenever the button is enabled.
            if ((tool->features & QStyleOptionToolButton::HasMenu) &&
                ((parentShape == QLatin1String(nemroShapeToolBar) && (tool->state & State_MouseOver)) ||
                 parentShape == QLatin1String(nemroShapeTopBar)))
                copy.palette.setBrush(QPalette::All, QPalette::Dark, highlighted);
        }
        QProxyStyle::drawComplexControl(CC_ToolButton, &copy, painter, widget);
        return;
    }
    const QRect R = tool->rect;
    const double S = StyleManager::StyleScale();
    // 512 is an upper limit and not a drawing size: actualSize may return less. The result serves
    // just to tell whether there is a usable icon.
    const QSize iconSize = tool->icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
    const bool hasIcon = iconSize.isValid() && !tool->icon.isNull();
    // A button with neither icon nor text gets the panel whatever its shape, as it would otherwise
    // show nothing. The remaining shapes fill their background if the widget asks for it.
    if (shape == QLatin1String(nemroShapeTool) || shape == QLatin1String(nemroShapeToolBtn) ||
        (!hasIcon && tool->text.isEmpty())) {
        drawPrimitive(PE_PanelButtonTool, tool, painter, widget);
    } else if (widget && widget->autoFillBackground()) {
        painter->fillRect(R, widget->palette().brush(QPalette::Window));
    }
    // The lambda below captures this by reference and so sees the value set later. It must not
    // change between the halo's call and the final text's call, or the two would be laid out
    // differently and the halo would miss the letters.
    bool glow = false;
    // Returns the alignment flags and also modifies the rectangle passed in, so callers have to
    // hand over a copy they can spare and draw with the changed one.
    auto textAlignment = [&](QRect& rect) {
        int alignment;
        if (shape == QLatin1String(nemroShapeAbout)) {
            rect.setBottom(rect.bottom() - sc(10));
            return int(Qt::AlignHCenter | Qt::AlignBottom);
        }
        alignment = tool->toolButtonStyle == Qt::ToolButtonTextUnderIcon
                        ? int(Qt::AlignBottom)
                        : int(Qt::AlignHCenter | Qt::AlignVCenter);
        if (glow && widget && widget->sizePolicy().verticalPolicy() == QSizePolicy::Preferred) {
            rect.setLeft(rect.left() + qRound(5 * S));
            alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
        }
        return alignment;
    };
    if (tool->toolButtonStyle == Qt::ToolButtonTextOnly) {
        glow = shape == QLatin1String(nemroShapeNone);
        // The size check comes first because a QImage without width or height is null and could
        // not be painted on or scanned.
        if (glow && (tool->state & State_Enabled) && (tool->state & State_MouseOver) &&
            R.width() > 0 && R.height() > 0) {
            const int G = qRound(5 * S);
            QImage mask(R.size(), QImage::Format_ARGB32);
            mask.fill(Qt::transparent);
            QImage halo(R.size(), QImage::Format_ARGB32);
            halo.fill(Qt::transparent);
            {
                // The inner scope ends the painter before the mask's pixels are read. The text
                // colour has no influence on the halo, since the loops below look at the alpha
                // channel alone.
                QPainter mp(&mask);
                mp.setFont(tool->font);
                // Same size as the button but one pixel lower, so the halo sits one pixel below
                // the text drawn later.
                QRect mr(QPoint(0, 1), QPoint(R.width() - 1, R.height()));
                // The left-aligned case moves the mask's left edge by the glow radius too.
                const int alignment = textAlignment(mr);
                drawItemText(&mp, mr, alignment, tool->palette, true, tool->text, QPalette::ButtonText);
            }
            const int w = R.width(), h = R.height();
            const int q = (G + 1) * (G + 1);
            for (int y = 0; y < h; ++y) {
                QRgb* out = reinterpret_cast<QRgb*>(halo.scanLine(y));
                for (int x = 0; x < w; ++x) {
                    // Pixels covered by the text itself, with alpha of 0x15 (21 of 255) or more,
                    // get no halo. The same threshold decides below what counts as text.
                    if (qAlpha(mask.pixel(x, y)) >= 0x15)
                        continue;
                    // Finds the squared distance to the nearest text pixel within G in both
                    // directions; the large start value means none was found. The cost is up to
                    // (2G + 1) squared reads per pixel, 121 for G = 5, so it rises quickly with
                    // the scale.
                    int d2 = 1000000;
                    for (int yy = std::max(0, y - G); yy <= std::min(h - 1, y + G); ++yy) {
                        const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(yy));
                        for (int xx = std::max(0, x - G); xx <= std::min(w - 1, x + G); ++xx)
                            if (qAlpha(m[xx]) >= 0x15)
                                d2 = std::min(d2, (xx - x) * (xx - x) + (yy - y) * (yy - y));
                    }
                    if (d2 >= 1 && d2 < q) {
                        // The halo is strongest halfway out and fades towards both the text and
                        // the rim. With G = 5, q is 36: distance 3 gives a root of 0.5, v = 1 and
                        // alpha 128, while distances 1 and 5 both give v = 1/3 and alpha 14.
                        // Distances of 6 and more are excluded by the test on q.
                        const float v = 1.0f - 2.0f * std::fabs(0.5f - std::sqrt(float(d2) / float(q)));
                        const int alpha = qRound(v * v * 128.0f);
                        out[x] = qRgba(255, 255, 255, alpha);
                    }
                }
            }
            painter->drawImage(R.topLeft(), halo);
        }
    } else if (!tool->icon.isNull()) {
        // A pressed button shows the Selected icon while the pointer is over it; with the pointer
        // elsewhere it falls back to Normal.
        QIcon::Mode mode = QIcon::Normal;
        if (!(tool->state & State_Enabled))
            mode = QIcon::Disabled;
        else if ((tool->state & State_MouseOver) && (tool->state & State_Sunken))
            mode = QIcon::Selected;
        else if (tool->state & State_MouseOver)
            mode = QIcon::Active;
        tool->icon.paint(painter, R, Qt::AlignHCenter | Qt::AlignVCenter, mode,
                         (tool->state & State_On) ? QIcon::On : QIcon::Off);
    }
    // Drawn after the halo and the icon so that the text lies on top of both.
    if (tool->toolButtonStyle != Qt::ToolButtonIconOnly && !tool->text.isEmpty()) {
        QRect textRect = R;
        const int alignment = textAlignment(textRect);
        QPalette pal = tool->palette;
        if (shape == QLatin1String(nemroShapeAbout))
            pal.setBrush(QPalette::All, QPalette::ButtonText, QBrush(Qt::white));
        drawItemText(painter, textRect, alignment, pal, tool->state & State_Enabled, tool->text,
                     QPalette::ButtonText);
    }
    if (tool->features & QStyleOptionToolButton::HasMenu) {
        State menuState = tool->state;
        // An auto-raise button at rest loses its raised bit here, so the test further down finds
        // no reason to paint a panel behind its menu arrow.
        if ((tool->state & State_AutoRaise) && !(tool->state & State_MouseOver))
            menuState &= ~State_Raised;
        // Without a separate menu part the button shows a small arrow, k pixels smaller than the
        // indicator metric and flush with the right edge. Shape nemroShapeNone gets no arrow in
        // this case.
        if (!(tool->subControls & SC_ToolButtonMenu)) {
            if (shape != QLatin1String(nemroShapeNone)) {
                const int mbi = pixelMetric(PM_MenuButtonIndicator, tool, widget);
                const int k = sc(6);
                QStyleOptionToolButton copy = *tool;
                copy.rect = QRect(R.right() + 1 - mbi + k, R.height() - mbi + k, mbi - k, mbi - k);
                drawPrimitive(PE_IndicatorArrowDown, &copy, painter, widget);
            }
        } else {
            QStyleOption menu(0);
            menu.palette = tool->palette;
            menu.rect = subControlRect(CC_ToolButton, tool, SC_ToolButtonMenu, widget);
            menu.state = menuState;
            // Set after menuState was copied in, so an open or pressed menu part shows as sunken
            // even when the button itself is not.
            if (tool->activeSubControls & SC_ToolButtonMenu)
                menu.state |= State_Sunken;
            // The panel has to come before the arrow, which it would otherwise cover. In a flat
            // resting state the arrow is drawn alone.
            if (menu.state & (State_Sunken | State_On | State_Raised))
                drawPrimitive(PE_PanelButtonTool, &menu, painter, widget);
            drawPrimitive(PE_IndicatorArrowDown, &menu, painter, widget);
        }
    }
}

}  // namespace Nemro::Style
