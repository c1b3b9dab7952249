// Control elements: tabs, progress bars, scroll bar parts, size grip, splitter, tool bar,
// menus, menu bars, headers, tool box tabs, combo box labels, item view items and frames.
#include <QApplication>
#include <QComboBox>
#include <QCommonStyle>
#include <QMainWindow>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextOption>
#include <qdrawutil.h>

#include <cmath>

#include "style/NemroStyle.h"
#include "style/Palette.h"
#include "style/StyleCommon.h"
#include "style/StyleDrawing.h"
#include "style/StyleManager.h"

namespace Nemro::Style {

namespace {

// Shades shared by the elements that draw bevels. The inherited FrameColors part comes from
// frameColors(); the two members here are computed from the palette's Button colour in
// deriveColors().
struct Derived : FrameColors {
    QColor buttonLight;
    QColor buttonDark;
};

// Collects the border and bevel colours for one option. With a null option the result keeps its
// default values, so a caller that needs real colours must check the option first, as the callers
// in this file do.
Derived deriveColors(const QStyleOption* option, const QWidget* widget)
{
    Derived d;
    if (!option)
        return d;
    // The cast assigns the inherited part alone and leaves buttonLight and buttonDark untouched;
    // those two are filled in just below.
    static_cast<FrameColors&>(d) = frameColors(option, widget);
    const QPalette& pal = option->palette;
    // lighter(104) multiplies the brightness by 1.04 and darker(105) divides it by 1.05, so both
    // shades stay close to the button colour and follow the palette.
    d.buttonLight = pal.color(QPalette::Button).lighter(104);
    d.buttonDark = pal.color(QPalette::Button).darker(105);
    return d;
}

}  // namespace

// Entry point for Qt and for the composite elements in this class. The guard is created before any
// drawing and lives until it has finished. Tabs and progress bars send their parts back through
// this method, so such a part runs under a guard of its own.
void NemroStyle::drawControl(ControlElement element, const QStyleOption* option,
                             QPainter* painter, const QWidget* widget) const
{
    FakeDisabledGuard guard(option, widget);
    drawControlElement(element, option, painter, widget);
}

// Dispatches in three steps: scroll and bar elements, then menu and frame elements, then the
// switch below, whose default case hands the element to QProxyStyle. A helper that returns true
// has claimed the element even if it drew nothing, so the base style is not asked to fill in for
// an unsuitable option.
void NemroStyle::drawControlElement(ControlElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const
{
    if (drawScrollAndBarElement(element, option, painter, widget))
        return;
    if (drawMenuAndFrameElement(element, option, painter, widget))
        return;
    switch (element) {
    // A tab is drawn as shape first and label second, so that the fill of the shape does not cover
    // the text. The version argument 3 is stricter than in the two part cases below, which accept
    // any tab option.
    case CE_TabBarTab: {
        const auto* tab = typed<QStyleOptionTab>(option, QStyleOption::SO_Tab, 3);
        if (!tab)
            return;
        // The selected triangular tab is written in bold. The bold font is set on the painter, and
        // drawTabLabel() picks it up from there, since it sets no font itself.
        if (isTriangular(tab->shape) && (tab->state & State_Selected)) {
            PainterIsolation iso(painter, true);
            QFont bold = painter->font();
            bold.setWeight(75);
            painter->setFont(bold);
            if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
                // Bold text is wider than the text the option was prepared for, so the full text
                // is fetched from the bar again and shortened with the bold metrics.
                // currentIndex() is usable here because the selected tab is the bar's current one.
                // The caller's option is const and stays unchanged; the new text lives in the
                // copy.
                QStyleOptionTab copy = *tab;
                const int width = subElementRect(SE_TabBarTabText, option, widget).width();
                copy.text = QFontMetrics(bold).elidedText(bar->tabText(bar->currentIndex()),
                                                          bar->elideMode(), width,
                                                          Qt::TextShowMnemonic);
                drawControl(CE_TabBarTabShape, &copy, painter, widget);
                drawControl(CE_TabBarTabLabel, &copy, painter, widget);
            } else {
                // Without a QTabBar there is no full text to shorten again, so the option's own
                // text is drawn in bold as it is.
                drawControl(CE_TabBarTabShape, option, painter, widget);
                drawControl(CE_TabBarTabLabel, option, painter, widget);
            }
            return;
        }
        drawControl(CE_TabBarTabShape, option, painter, widget);
        drawControl(CE_TabBarTabLabel, option, painter, widget);
        return;
    }
    case CE_TabBarTabShape:
        if (const auto* tab = typed<QStyleOptionTab>(option, QStyleOption::SO_Tab))
            drawTabShape(tab, painter, widget);
        return;
    case CE_TabBarTabLabel:
        if (const auto* tab = typed<QStyleOptionTab>(option, QStyleOption::SO_Tab))
            drawTabLabel(tab, painter, widget);
        return;
    case CE_ProgressBar: {
        // The base style would place the parts with its own sub-element rectangles; the parts
        // are placed here with this style's.
        const auto* bar = typed<QStyleOptionProgressBar>(option, QStyleOption::SO_ProgressBar);
        if (!bar)
            return;
        // One copy serves groove, contents and label, and just its rect changes between them. The
        // rectangles are always requested for bar, not for part, because part.rect already holds
        // the previous sub-element's area and would give a wrong base.
        QStyleOptionProgressBar part = *bar;
        part.rect = subElementRect(SE_ProgressBarGroove, bar, widget);
        drawControl(CE_ProgressBarGroove, &part, painter, widget);
        part.rect = subElementRect(SE_ProgressBarContents, bar, widget);
        drawControl(CE_ProgressBarContents, &part, painter, widget);
        // The label comes last because its text lies on top of the filled contents.
        if (bar->textVisible) {
            part.rect = subElementRect(SE_ProgressBarLabel, bar, widget);
            drawControl(CE_ProgressBarLabel, &part, painter, widget);
        }
        return;
    }
    case CE_ProgressBarGroove: {
        if (!typed<QStyleOptionProgressBar>(option, QStyleOption::SO_ProgressBar))
            return;
        const QPalette& pal = option->palette;
        PainterIsolation iso(painter, false);
        painter->setPen(mixColors(pal.color(QPalette::Active, QPalette::Midlight),
                                  pal.color(QPalette::Active, QPalette::Window), 75));
        painter->setBrush(Skin::getColor(Skin::ProgressBarBackground,
                                         pal.color(QPalette::Active, QPalette::Button)));
        // With a one pixel pen, drawRect() reaches one pixel further right and down than the
        // rectangle's size, so both edges are pulled in by one to keep the outline inside the
        // option's rect.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
    }
    case CE_ProgressBarContents:
        if (typed<QStyleOptionProgressBar>(option, QStyleOption::SO_ProgressBar))
            drawProgressContents(option, painter);
        return;
    case CE_ProgressBarLabel:
        if (typed<QStyleOptionProgressBar>(option, QStyleOption::SO_ProgressBar))
            drawProgressLabel(option, painter);
        return;
    // Whatever neither helper nor this switch knows goes to the base style. The call is made on
    // QProxyStyle explicitly; a plain drawControl() would come straight back here and recurse
    // without end.
    default:
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
}

// Draws the body of a triangular tab as a rectangle that is open on the side facing the page.
// Rounded shapes return at once, so such a tab gets no body from this style.
void NemroStyle::drawTabShape(const QStyleOptionTab* tab, QPainter* painter,
                              const QWidget* widget) const
{
    if (!isTriangular(tab->shape))
        return;
    const QPalette& pal = tab->palette;
    const QColor lineHighlight =
        extendedPalette().getColor(Skin::TabLineHighlight, pal.color(QPalette::Dark));
    const QColor lineShadow =
        extendedPalette().getColor(Skin::TabLineShadow, pal.color(QPalette::Light));
    const QColor tabFill = extendedPalette().getColor(Skin::TabShadow, pal.color(QPalette::Mid));
    QColor activeFill = pal.color(QPalette::Window);
    if (widget) {
        // A dynamic property on the widget can override the fill of the selected tab. property()
        // returns an invalid QVariant when it was never set, and the palette's Window colour then
        // stays in force.
        const QVariant v = widget->property("ActiveTabColor");
        if (v.isValid())
            activeFill = v.value<QColor>();
    }
    QRect R = tab->rect;
    // The widget may be the tab widget itself or the tab bar inside it, so the parent is tried
    // when the direct cast fails. If neither is a QTabWidget, no margins are applied.
    const QTabWidget* tabWidget = qobject_cast<const QTabWidget*>(widget);
    if (!tabWidget && widget)
        tabWidget = qobject_cast<const QTabWidget*>(widget->parentWidget());
    const bool first = tab->position == QStyleOptionTab::Beginning ||
                       tab->position == QStyleOptionTab::OnlyOneTab;
    // The top margin lowers every tab so that they stay level, while the left margin moves just
    // the first one, because the others already follow it.
    if (tabWidget) {
        const QMargins m = tabWidget->contentsMargins();
        R.setTop(R.top() + m.top());
        if (first)
            R.setLeft(R.left() + m.left());
    }
    PainterIsolation iso(painter, false);
    if (tab->shape == QTabBar::TriangularNorth)
        R.setBottom(R.bottom() - 1);
    // The clip is fixed here, before R and D are moved further. Lines pushed past this rectangle
    // by the adjustments below are cut off, and that is how the open sides are made. Setting the
    // clip later would make those lines visible.
    painter->setClipRect(R, Qt::ReplaceClip);
    QRect D = R;
    const QString shape = widgetShape(widget);
    // Each adjustment pushes the outline on the page side just outside the clip. Example for North
    // with a tab of 100 by 30 at the origin: R ends at row 28, D keeps that height, so its lower
    // line would fall on row 29 and is cut. The right edge is pulled in by one, so its line lands
    // on column 99 and shows.
    switch (tab->shape) {
    case QTabBar::TriangularNorth:
        if (first && (shape == QLatin1String(nemroShapeBorderOver) ||
                      shape == QLatin1String(nemroShapeBorderNone))) {
            // For these two shapes the first tab also loses its left line: the edge moves one
            // pixel left of the clip, so the tab runs flush into the border.
            R.setLeft(R.left() - 1);
            D = R;
        }
        D.setRight(D.right() - 1);
        break;
    case QTabBar::TriangularSouth: D.adjust(0, -1, -1, -1); break;
    case QTabBar::TriangularWest: D.setBottom(D.bottom() - 1); break;
    default: D.adjust(-1, 0, -1, -1); break;
    }
    // The selected tab stops here without a line on its page side, so its fill runs into the page
    // and the tab looks connected to it.
    if (tab->state & State_Selected) {
        painter->setPen(lineHighlight);
        painter->setBrush(activeFill);
        painter->drawRect(D);
        return;
    }
    painter->setPen(lineShadow);
    painter->setBrush(tabFill);
    painter->drawRect(D);
    // An unselected tab is closed off towards the page by a highlight line along the side that the
    // clip left open: bottom for North, top for South, right for West and left for East.
    painter->setPen(lineHighlight);
    switch (tab->shape) {
    case QTabBar::TriangularNorth: line(painter, R.left(), R.bottom(), R.right(), R.bottom()); break;
    case QTabBar::TriangularSouth: line(painter, R.left(), R.top(), R.right(), R.top()); break;
    case QTabBar::TriangularWest: line(painter, R.right(), R.top(), R.right(), R.bottom()); break;
    default: line(painter, R.left(), R.top(), R.left(), R.bottom()); break;
    }
}

// Draws icon, text and focus rectangle of a tab. Vertical tabs are drawn in a rotated coordinate
// system, so the same horizontal icon and text code serves all shapes.
void NemroStyle::drawTabLabel(const QStyleOptionTab* tab, QPainter* painter,
                              const QWidget* widget) const
{
    QStyleOptionTab copy = *tab;
    QRect tr = copy.rect;
    QRect iconRect;
    const QTabBar::Shape s = copy.shape;
    const bool vertical = s == QTabBar::RoundedWest || s == QTabBar::RoundedEast ||
                          s == QTabBar::TriangularWest || s == QTabBar::TriangularEast;
    // The mnemonic marker is always processed, so the ampersand never shows as text; when the
    // style hint is off, the extra flag merely leaves out the underline.
    int alignment = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, tab, widget))
        alignment |= Qt::TextHideMnemonic;
    if (vertical) {
        painter->save();
        // East tabs put the origin at the top right corner and turn clockwise, so the text reads
        // downwards. West tabs start at the bottom left corner and turn the other way, so it reads
        // upwards. The + 1 is needed because right() and bottom() name the last pixel inside the
        // rectangle.
        if (s == QTabBar::RoundedEast || s == QTabBar::TriangularEast) {
            painter->translate(tr.right() + 1, tr.top());
            painter->rotate(90);
        } else {
            painter->translate(tr.left(), tr.bottom() + 1);
            painter->rotate(-90);
        }
    }
    // Fills tr and iconRect with the places for text and icon. Both are used while the painter is
    // still rotated, so they must not be used after the restore() below.
    tabLayout(&copy, widget, &tr, &iconRect);
    const bool enabled = copy.state & State_Enabled;
    if (!copy.icon.isNull()) {
        const QPixmap pixmap =
            copy.icon.pixmap(copy.iconSize, enabled ? QIcon::Normal : QIcon::Disabled,
                             (copy.state & State_Selected) ? QIcon::On : QIcon::Off);
        painter->drawPixmap(iconRect.topLeft(), pixmap);
    }
    proxy()->drawItemText(painter, tr, alignment, copy.palette, enabled, copy.text,
                          QPalette::WindowText);
    // The rotation has to end before the focus rectangle is drawn, since that one is computed from
    // copy.rect in unrotated coordinates.
    if (vertical)
        painter->restore();
    if (copy.state & State_HasFocus) {
        const int fw = pixelMetric(PM_DefaultFrameWidth);
        // The focus rectangle lies one pixel inside the frame width, and one more at left and
        // right. With a frame width of 1 and a tab of 100 by 30 at the origin it covers columns 3
        // to 96 and rows 2 to 27.
        const int O = fw + 1;
        QStyleOptionFocusRect focus;
        // Takes over just the general fields such as state, palette and direction. Type and
        // version are then set to those of a focus option, so that the receiver can recognise what
        // it is given.
        focus.QStyleOption::operator=(copy);
        focus.type = QStyleOption::SO_FocusRect;
        focus.version = QStyleOptionFocusRect::Version;
        const QRect r = copy.rect;
        focus.rect = QRect(QPoint(r.left() + 1 + O, r.top() + O), QPoint(r.right() - 1 - O, r.bottom() - O));
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}

// Fills the bar with a row of squares. The bar is first turned so that filling always runs from
// left to right; the arithmetic below then needs one case. The caller must have checked that the
// option is a progress bar option, as the cast here is unchecked.
void NemroStyle::drawProgressContents(const QStyleOption* option, QPainter* painter) const
{
    const auto* bar = static_cast<const QStyleOptionProgressBar*>(option);
    // Minimum and maximum both 0 mean a busy bar of unknown length. A progress of -1 in a normal
    // bar draws no contents at all.
    const bool busy = bar->minimum == 0 && bar->maximum == 0;
    if (!busy && bar->progress == -1)
        return;
    PainterIsolation iso(painter, true);
    // Orientation and inverted appearance are read when the option's version says that they are
    // present; an older option counts as horizontal and not inverted.
    const bool vertical = bar->version >= 2 && bar->orientation == Qt::Vertical;
    const bool inverted = bar->version >= 2 && bar->invertedAppearance;
    const bool reverse = vertical || bar->direction == Qt::RightToLeft;
    QRect rect = bar->rect;
    if (!vertical) {
        // Right-to-left layout and inverted appearance cancel each other, so the half turn is made
        // when exactly one of them is set.
        if (reverse != inverted) {
            painter->translate(rect.width(), rect.height());
            painter->rotate(180);
        }
    } else {
        turnBarHorizontal(painter, rect, inverted);
    }
    const int l = rect.left(), t = rect.top(), b = rect.bottom();
    const int w = rect.width(), h = rect.height();
    const int k = int(m_scale);
    // Usable length of the groove: k + 1 pixels are left free at both ends. For a width of 200 and
    // k = 1 this gives 196. The lower bound 0 keeps very narrow bars from producing a negative
    // length.
    const int a = std::max(0, w - 2 * k - 2);
    int x = l + k + 1;
    qint64 n;
    if (busy) {
        // The busy run is 82 pixels long and moves with m_animationStep. With a = 196 the cycle
        // has 278 steps: at step 0 the run lies completely left of the inside, at step 277 just
        // its first pixel is still inside, then it starts again. Adding 82 to the cycle also keeps
        // the divisor of the remainder above zero.
        x += (m_animationStep % (a + 82)) - 82;
        n = 82;
    } else {
        // The calculation is done in 64 bits because both the span of two ints and its product
        // with the length can exceed an int. Progress 30 in a range of 0 to 100 with a = 196 gives
        // 30 * 196 / 100 = 58 pixels.
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        // An empty range (maximum equal to a non-zero minimum) shows a full bar.
        n = range > 0 ? (qint64(bar->progress) - bar->minimum) * a / range : a;
        // Progress outside its range is limited to an empty or a full bar.
        n = std::clamp<qint64>(n, 0, a);
    }
    if (n <= 0)
        return;
    // The area covered by the run. The corners of a QRect are inclusive, hence the - 1 at the
    // right end.
    const QRect B(QPoint(x, t + k + 1), QPoint(int(x + n - 1), b - k - 1));
    // The busy run enters at the groove's left end and leaves at its right end: what lies
    // beyond the groove's inside is cut, so that it never covers the groove's outline.
    const QRect inside(QPoint(l + k + 1, t + k + 1), QSize(a, h - 2 * k - 2));
    painter->setPen(Qt::NoPen);
    painter->setBrush(Skin::getColor(Skin::ProgressBarItem, QColor(Qt::gray)));
    // The squares are painted whole and the clip cuts the last one at the exact progress. With
    // height 20, k = 1 and n = 58, squares of 16 pixels start at 0, 17, 34 and 51; the last would
    // reach 66 but ends at 57.
    painter->setClipRect(B & inside, Qt::ReplaceClip);
    const int q = h - 2 * k - 2;
    // A bar too low for even one row of pixels shows nothing. The check also ensures that the loop
    // below has a step greater than zero and comes to an end.
    if (q <= 0)
        return;
    for (qint64 i = 0; i < n; i += q + k)
        painter->drawRect(QRect(QPoint(int(x + i), t + k + 1), QPoint(int(x + i + q - 1), b - k - 1)));
}

// Writes the label in two colours, so that it stays readable where the fill passes beneath it. The
// text is drawn once completely and then a second time in the other colour, clipped to one side of
// the fill's edge. Busy bars get no label.
void NemroStyle::drawProgressLabel(const QStyleOption* option, QPainter* painter) const
{
    const auto* bar = static_cast<const QStyleOptionProgressBar*>(option);
    if (bar->minimum == 0 && bar->maximum == 0)
        return;
    PainterIsolation iso(painter, true);
    const QColor text = bar->palette.color(QPalette::Text);
    const QColor bright = bar->palette.color(QPalette::BrightText);
    QFont font;
    font.setWeight(75);
    painter->setFont(font);
    painter->setPen(text);
    QRect rect = bar->rect;
    const bool vertical = bar->version >= 2 && bar->orientation == Qt::Vertical;
    const bool bottomToTop = bar->version >= 2 && bar->bottomToTop;
    const bool inverted = bar->version >= 2 && bar->invertedAppearance;
    // The turn depends on the reading direction of the text here, while drawProgressContents()
    // turns by the fill direction. The two can differ, and leftFilled below reconciles them.
    if (vertical)
        turnBarHorizontal(painter, rect, !bottomToTop);
    const int l = rect.left(), t = rect.top(), b = rect.bottom();
    const int w = rect.width(), h = rect.height();
    // Widening to 64 bits before the subtraction avoids an int overflow. Any range below 2,
    // including 0 and negative ones, becomes 1, so the division that follows is always defined.
    double range = double(qint64(bar->maximum) - bar->minimum);
    if (range < 2)
        range = 1.0;
    const double pd = (double(bar->progress) - bar->minimum) / range * w;
    // Converting a non-finite or far too large double to an integer is undefined, so the value is
    // checked and limited first. For progress 30 of 100 and a width of 200, p is 60.
    const qint64 p = std::isfinite(pd) ? qint64(std::clamp(pd, -1e9, 1e9)) : 0;
    // Tells whether the filled part lies at the left of the text as it is drawn now. For a
    // vertical bar that means at the start of the turned text; inversion swaps the side in both
    // orientations.
    bool leftFilled;
    if (vertical)
        leftFilled = bottomToTop != inverted;
    else
        leftFilled = (bar->direction == Qt::LeftToRight) != inverted;
    bool second = false;
    QRect secondClip;
    QColor secondPen;
    // With the fill at the left, the first pass uses the normal text colour and the second puts
    // the bright one over the first p pixels: p = 60 clips to l up to l + 59. At p = 0 that clip
    // is empty and the second pass leaves no trace. Outside 0 to w a single colour is enough.
    if (leftFilled) {
        if (p < 0 || p > w) {
            painter->setPen(p > w ? bright : text);
        } else {
            second = true;
            secondClip = QRect(QPoint(l, t), QPoint(int(l + p - 1), b));
            secondPen = bright;
        }
    } else {
        if (p < 0 || p > w) {
            painter->setPen(p < 0 ? text : bright);
        } else {
            // With the fill at the right the roles are swapped: bright text first, then the normal
            // colour over the unfilled left part. For w = 200 and p = 60 that part is 140 pixels
            // wide.
            painter->setPen(bright);
            second = true;
            secondClip = QRect(QPoint(l, t), QPoint(int(l + w - p - 1), b));
            secondPen = text;
        }
    }
    const QTextOption textOption(Qt::AlignCenter | Qt::AlignAbsolute);
    // Both passes must use the same area and text option; otherwise the second text would not lie
    // exactly on the first and its edges would show twice.
    const QRectF area(l, t, w, h);
    painter->drawText(area, bar->text, textOption);
    if (second) {
        painter->setPen(secondPen);
        // Intersecting keeps a clip that was already set on the painter, so the second pass cannot
        // draw outside it.
        painter->setClipRect(secondClip, Qt::IntersectClip);
        painter->drawText(area, bar->text, textOption);
    }
}

// Draws scroll bar parts, size grip, splitter, tool bar and one custom frame. True means that the
// element is dealt with, also when the option was unsuitable and nothing was drawn; false lets
// drawControlElement() go on searching.
bool NemroStyle::drawScrollAndBarElement(ControlElement element, const QStyleOption* option,
                                         QPainter* painter, const QWidget* widget) const
{
    const QString shape = widgetShape(widget);
    switch (element) {
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine: {
        const auto* bar = typed<QStyleOptionSlider>(option, QStyleOption::SO_Slider);
        if (!bar)
            return true;
        const QPalette& pal = option->palette;
        const QRect rect = option->rect;
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        const int cx = (l + r) / 2, cy = (t + b) / 2;
        PainterIsolation iso(painter, false);
        const bool ltr = option->direction != Qt::RightToLeft;
        // A backward arrow points left or up, a forward one right or down. In a right-to-left
        // layout the two buttons exchange their directions.
        const bool backward = (element == CE_ScrollBarSubLine) == ltr;
        const bool over = shape == QLatin1String(nemroShapeScrollOver);
        QColor arrow = extendedPalette().getColor(Skin::SliderArrow, pal.color(QPalette::BrightText));
        // The arrow brightens under the mouse, and more strongly while the button is pressed. A
        // disabled button keeps the plain colour.
        if ((option->state & State_MouseOver) && (option->state & State_Enabled))
            arrow = arrow.lighter((option->state & (State_Sunken | State_On)) ? 120 : 110);
        const int o = over ? 1 : 0;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        // The side facing the track is moved out of the clip set below, so it gets no line and the
        // button joins the track without a double border. The other right or bottom edges are
        // pulled in by one so that their lines stay visible. The over shape gives up one more
        // pixel for the light line that follows.
        QRect F = rect;
        if (horizontal)
            F = backward ? rect.adjusted(0, 0, 0, -1) : rect.adjusted(-1, 0, -1 - o, -1);
        else
            F = backward ? rect.adjusted(0, 0, -1, 0) : rect.adjusted(0, -1, -1, -1 - o);
        if (!backward && over) {
            painter->setPen(QPen(pal.color(QPalette::Light), 1));
            if (horizontal)
                line(painter, r, t, r, b);
            else
                line(painter, l, b, r, b);
        }
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        painter->setBrush(pal.brush(QPalette::Window));
        painter->setClipRect(rect, Qt::ReplaceClip);
        painter->drawRect(F);
        const int c = shape == QLatin1String(nemroShapeScrollMini)   ? 2
                      : shape == QLatin1String(nemroShapeScrollMidi) ? 3
                                                                     : 4;
        // The arrow is built from n lines that grow by two pixels: with a scale of 1 and the
        // default c = 4 they are 1, 3, 5 and 7 pixels long. The tip is at i = 0, and o2 moves it
        // away from the centre so that the whole triangle looks centred.
        const int n = int(c * m_scale);
        const int o2 = shape == QLatin1String(nemroShapeScrollMini) ? int(m_scale) : sc(2);
        painter->setPen(arrow);
        for (int i = 0; i < n; ++i) {
            if (horizontal) {
                const int x = backward ? cx - o2 + i : cx + o2 - i;
                line(painter, x, cy - i, x, cy + i);
            } else {
                const int y = backward ? cy - o2 + i : cy + o2 - i;
                line(painter, cx - i, y, cx + i, y);
            }
        }
        return true;
    }
    case CE_ScrollBarAddPage:
    case CE_ScrollBarSubPage: {
        const auto* bar = typed<QStyleOptionSlider>(option, QStyleOption::SO_Slider);
        if (!bar)
            return true;
        PainterIsolation iso(painter, false);
        painter->setPen(option->palette.color(QPalette::Active, QPalette::Midlight));
        painter->setBrush(option->palette.brush(QPalette::Window));
        painter->setClipRect(option->rect, Qt::ReplaceClip);
        // Both ends of the track lie outside the clip, so just the two long lines appear and the
        // track continues into the buttons and the slider without cross lines.
        if (bar->orientation == Qt::Horizontal)
            painter->drawRect(option->rect.adjusted(-1, 0, 0, -1));
        else
            painter->drawRect(option->rect.adjusted(0, -1, -1, 0));
        return true;
    }
    case CE_ScrollBarSlider: {
        const auto* bar = typed<QStyleOptionSlider>(option, QStyleOption::SO_Slider);
        if (!bar)
            return true;
        const QRect rect = option->rect;
        // An empty rectangle would still produce stray lines after the adjustments below, so it is
        // skipped.
        if (rect.top() > rect.bottom() || rect.left() > rect.right())
            return true;
        const QPalette& pal = option->palette;
        PainterIsolation iso(painter, false);
        const QColor frame =
            extendedPalette().getColor(Skin::SliderFrame, pal.color(QPalette::Active, QPalette::Mid));
        QColor fill = pal.color(QPalette::Button);
        if (option->state & State_MouseOver)
            fill = fill.lighter((option->state & (State_Sunken | State_On)) ? 120 : 110);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        // Leaves the outermost pixel row free on both long sides, so the outline of the track
        // remains visible beside the slider.
        const QRect S = horizontal ? rect.adjusted(0, 1, -1, -2) : rect.adjusted(1, 0, -2, -1);
        painter->setPen(frame);
        painter->setBrush(fill);
        painter->drawRect(S);
        // Distance of the grip lines from the slider's long sides. The narrower shapes get a
        // smaller one, so that some line length remains.
        const int g = shape == QLatin1String(nemroShapeScrollMini)   ? 0
                      : shape == QLatin1String(nemroShapeScrollMidi) ? int(m_scale)
                                                                     : sc(2);
        const int d = sc(2);
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        if (horizontal) {
            // Three short lines across the slider mark its middle: one at the centre and one at
            // distance d on either side.
            const int c = (S.left() + S.right()) / 2;
            for (int x : {c + 1, c + 1 + d, c + 1 - d})
                line(painter, x, S.top() + g + 1, x, S.bottom() - g);
        } else {
            const int c = (S.top() + S.bottom()) / 2;
            for (int y : {c + 1, c + 1 + d, c + 1 - d})
                line(painter, S.left() + g + 1, y, S.right() - g, y);
        }
        return true;
    }
    case CE_SizeGrip: {
        if (!option)
            return true;
        const char* name = "skin/statusbar-resizeico.png";
        // The order sets the priority: disabled beats pressed, and pressed beats hovered.
        if (!(option->state & State_Enabled))
            name = "skin/statusbar-resizeico-disabled.png";
        else if (option->state & State_Sunken)
            name = "skin/statusbar-resizeico-clicked.png";
        else if (option->state & State_MouseOver)
            name = "skin/statusbar-resizeico-hover.png";
        QPixmap pixmap;
        // If the picture cannot be obtained, the grip stays undrawn; the element still counts as
        // handled.
        if (getPixmap(name, pixmap))
            painter->drawPixmap(option->rect.left(), option->rect.top() - 5, pixmap);
        return true;
    }
    case CE_Splitter: {
        if (!option)
            return true;
        const QRect rect = option->rect;
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        const int w = rect.width(), h = rect.height();
        const int cx = (l + r) / 2, cy = (t + b) / 2;
        if ((option->state & State_MouseOver) && (option->state & State_Enabled))
            painter->fillRect(rect, extendedPalette().getColor(Skin::Splitter1,
                                                               QColor(255, 255, 255, 128)));
        QRect G;
        // State_Horizontal describes the splitter, not its handle: without it the handle lies flat
        // and the dots run along x.
        const bool alongX = !(option->state & State_Horizontal);
        if (alongX) {
            // The grip covers the middle third of the handle. For a width of 300 at x = 0, cx is
            // 149 and gl is 99, so the grip reaches from 99 to 198.
            const int gl = cx - w / 6;
            const int gt = t + (h - 2) / 2;
            G = QRect(QPoint(gl, gt), QPoint(gl + w / 3 - 1, gt + 2));
        } else {
            const int gt = cy - h / 6;
            const int gl = l + (w - 2) / 2;
            G = QRect(QPoint(gl, gt), QPoint(gl + 2, gt + h / 3 - 1));
        }
        QByteArray data;
        QImage image;
        // The file of the current skin is tried first, then the picture built into the program's
        // resources. Only if both fail does the handle stay without a grip.
        if (readStyleFile(StyleManager::realName(QStringLiteral("skin/toolbar-handle-simple.png")), data))
            image.loadFromData(data);
        if (image.isNull())
            image.load(QStringLiteral(":/Styles/NemroStyle/skin/toolbar-handle-simple.png"));
        if (image.isNull())
            return true;
        const Derived colors = deriveColors(option, widget);
        // Recolours entries 1 to 3 of the picture's colour table to match the palette. An image
        // without a table reports 0 colours, so it skips this step and is drawn with its own
        // colours.
        if (image.colorCount() > 3) {
            QColor g1 = colors.corner;
            g1.setAlpha(170);
            image.setColor(1, g1.rgba());
            image.setColor(2, mixColors(g1, option->palette.color(QPalette::Light), 50).rgba());
            image.setColor(3, option->palette.color(QPalette::Light).rgba());
        }
        if (alongX) {
            // The pictures are repeated with a gap of two pixels, and the division rounds down so
            // that none sticks out of G. A picture 3 pixels wide would fit 20 times into 100
            // pixels. A handle too short for one picture shows none.
            const int step = image.width() + 2;
            const int count = (G.right() + 1 - G.left()) / step;
            for (int i = 0; i < count; ++i)
                painter->drawImage(G.left() + i * step, G.top(), image);
        } else {
            const int step = image.height() + 2;
            const int count = (G.bottom() + 1 - G.top()) / step;
            for (int i = 0; i < count; ++i)
                painter->drawImage(G.left(), G.top() + i * step, image);
        }
        return true;
    }
    case CE_ToolBar: {
        const auto* bar = typed<QStyleOptionToolBar>(option, QStyleOption::SO_ToolBar);
        if (!bar)
            return true;
        // Tool bars without a line width and those with the top bar shape get no border lines.
        if (shape == QLatin1String(nemroShapeTopBar) || bar->lineWidth == 0)
            return true;
        const QRect rect = option->rect;
        const QPalette& pal = option->palette;
        if (shape == QLatin1String(nemroShapeToolBar)) {
            painter->save();
            painter->setClipRect(rect, Qt::ReplaceClip);
            QRect R = rect;
            // Edges that should not show are moved out of the clip. Bars at the left or right keep
            // their dark lines at both sides, a top bar also keeps the lower one and a bottom bar
            // the upper one. The light frame is then drawn one pixel further in, which gives an
            // engraved look.
            switch (bar->toolBarArea) {
            case Qt::LeftToolBarArea:
            case Qt::RightToolBarArea: R.adjust(0, -1, -1, 0); break;
            case Qt::BottomToolBarArea: R.adjust(0, 0, -1, 0); break;
            case Qt::TopToolBarArea: R.adjust(0, -1, -1, -1); break;
            default: break;
            }
            painter->setBrush(Qt::NoBrush);
            painter->setPen(pal.color(QPalette::Dark));
            painter->drawRect(R);
            R.adjust(1, 1, -1, -1);
            painter->setPen(pal.color(QPalette::Light));
            painter->drawRect(R);
            painter->restore();
            return true;
        }
        const Derived colors = deriveColors(option, widget);
        const QColor dark = colors.corner;
        const QColor light = pal.color(QPalette::Window).lighter(104);
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        // The lines below change nothing but the pen, so it is enough to remember the pen and put
        // it back at the end of this case.
        const QPen previous = painter->pen();
        auto L = [&](const QColor& c, int x1, int y1, int x2, int y2) {
            painter->setPen(c);
            line(painter, x1, y1, x2, y2);
        };
        using P = QStyleOptionToolBar;
        // Position of the bar's line among the tool bar lines of its area. It decides where a dark
        // line with a light one beside it closes the area and where a single separating line will
        // do.
        const P::ToolBarPosition pos = bar->positionOfLine;
        switch (bar->toolBarArea) {
        case Qt::TopToolBarArea:
            // The last line of the top area ends in a dark row followed by a light one. Lines
            // before it just get a dark row at the bottom, which separates them from the next
            // line.
            if (pos == P::End || pos == P::OnlyOne) {
                L(light, l, b, r, b);
                L(dark, l, b - 1, r, b - 1);
                L(light, l, t, r, t);
            } else {
                L(dark, l, b, r, b);
                L(light, l, t, r, t);
            }
            break;
        case Qt::BottomToolBarArea:
            if (pos == P::Middle) {
                L(dark, l, b, r, b);
                L(light, l, t, r, t);
            } else if (pos == P::End) {
                // For the bottom area the pair belongs at the upper edge of the last line, with
                // the dark row on the outside and the light one directly below it.
                L(dark, l, b, r, b);
                L(dark, l, t, r, t);
                L(light, l, t + 1, r, t + 1);
            } else {
                L(dark, l, b - 1, r, b - 1);
                L(light, l, b, r, b);
                L(light, l, t, r, t);
            }
            break;
        case Qt::LeftToolBarArea:
            if (pos == P::Middle) {
                L(light, l, t, l, b);
                L(dark, r, t, r, b);
            } else if (pos == P::End) {
                L(light, l, t, l, b);
                L(dark, r - 1, t, r - 1, b);
                L(light, r, t, r, b);
            } else {
                L(dark, r, t, r, b);
            }
            break;
        case Qt::RightToolBarArea:
            if (pos == P::Middle) {
                L(dark, r, t, r, b);
                L(light, l, t, l, b);
            } else if (pos == P::End) {
                L(dark, r, t, r, b);
                L(dark, l, t, l, b);
                L(light, l + 1, t, l + 1, b);
            } else if (pos == P::OnlyOne) {
                // A single bar at the right edge needs the dark and light pair at its left side,
                // but no line at its right.
                L(dark, l, t, l, b);
                L(light, l + 1, t, l + 1, b);
            } else {
                L(light, l, t, l, b);
            }
            break;
        default: break;
        }
        painter->setPen(previous);
        return true;
    }
    default:
        // The style's own frame element. It is compared here because it is a number computed from
        // CE_CustomBase and not one of Qt's named elements.
        if (element == CE_CustomBase + 1) {
            if (!option || option->version < 1)
                return true;
            PainterIsolation iso(painter, false);
            painter->setPen(option->palette.color(QPalette::Active, QPalette::Midlight));
            painter->setBrush(Qt::NoBrush);
            painter->setClipRect(option->rect, Qt::ReplaceClip);
            int k = 0;
            // The type is checked before the cast, since an option of another type has no side
            // field. Such an option gets k = 0 and thus a closed frame.
            if (option->type == QStyleOption::SO_CustomBase + 1)
                k = static_cast<const StyleOptionCustomFrame*>(option)->side;
            QRect R = option->rect.adjusted(0, 0, -1, -1);
            // Side 1 leaves the frame open at the left and side 2 at the right: the edge is pushed
            // beyond the clip, so its line disappears.
            if (k == 1)
                R.setLeft(R.left() - 2);
            if (k == 2)
                R.setRight(R.right() + 1);
            painter->drawRect(R);
            return true;
        }
        return false;
    }
}

// Second helper of drawControlElement(), with the same meaning of the result: true for an element
// that is dealt with, even if nothing was drawn, and false for one that it does not know.
bool NemroStyle::drawMenuAndFrameElement(ControlElement element, const QStyleOption* option,
                                         QPainter* painter, const QWidget* widget) const
{
    const QString shape = widgetShape(widget);
    switch (element) {
    case CE_MenuItem: {
        const auto* item = typed<QStyleOptionMenuItem>(option, QStyleOption::SO_MenuItem);
        if (!item)
            return true;
        PainterIsolation iso(painter, false);
        const QPalette& pal = option->palette;
        const QRect rect = option->rect;
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        const int h = rect.height();
        const Derived colors = deriveColors(option, widget);
        const bool enabled = option->state & State_Enabled;
        const bool selected = option->state & State_Selected;
        const bool rtl = option->direction == Qt::RightToLeft;
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            painter->fillRect(rect, pal.color(QPalette::Window).lighter(103));
            const int m = sc(5);
            int tw = 0;
            // A separator may carry a title. The line then begins after the title's width plus the
            // margin m, or ends that much earlier in a right-to-left layout. Without a title tw is
            // 0 and the line spans the whole row apart from the margins.
            if (!item->text.isEmpty()) {
                painter->setFont(item->font);
                drawItemText(painter, rect.adjusted(m, 0, -m, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             pal, enabled, item->text, QPalette::Text);
                tw = item->fontMetrics.horizontalAdvance(item->text) + m;
            }
            painter->setPen(colors.corner);
            const int y = (t + b) / 2;
            if (!rtl)
                line(painter, l + m + tw, y, r - m, y);
            else
                line(painter, l + m, y, r - m - tw, y);
            return true;
        }
        // The highlight needs both states: a disabled item keeps the normal menu background even
        // when the selection is on it.
        if (enabled && selected)
            painter->fillRect(rect, extendedPalette().getColor(Skin::MenuItemHighlight,
                                                               pal.color(QPalette::Dark)));
        else
            painter->fillRect(rect, pal.color(QPalette::Window).lighter(103));
        const bool tool = widget && (shape == QLatin1String(nemroShapeTool) ||
                                     shape == QLatin1String(nemroShapeToolBtn));
        // Width of the leading column that holds icon or check mark. At a scale of 1 a tool menu
        // uses at least 29 pixels: a maxIconWidth of 30 gives 29, one of 40 gives 36. The label
        // starts after this column, so text lines up across items with the same maxIconWidth.
        const double x = tool ? std::max(29 * m_scale, item->maxIconWidth - 4 * m_scale)
                              : double(std::max(sc(14), item->maxIconWidth));
        const bool checkable = item->checkType != QStyleOptionMenuItem::NotCheckable;
        if (checkable) {
            // An item with an icon shows its checked state as a coloured square behind the icon,
            // so the square must be drawn before the icon. An item without an icon gets a check
            // mark in the same column instead.
            if (!item->icon.isNull()) {
                if (item->checked) {
                    PainterIsolation iso2(painter, false);
                    const int z = tool ? int(x) : item->maxIconWidth;
                    QRect square(l, t + (h - z) / 2, z, z);
                    // Mirrors the square for right-to-left layouts and then limits it to the row,
                    // because an icon column wider than the row is high would otherwise reach into
                    // the neighbouring items.
                    square = visualRect(option->direction, rect, square) & rect;
                    const QColor c = extendedPalette().getColor(Skin::ToolButtonHighlight,
                                                                pal.color(QPalette::Dark));
                    QColor brush = mixColors(pal.color(QPalette::Window), c, 85);
                    // On a selected item the square is half transparent, so that the highlight
                    // beneath it shows through.
                    brush.setAlphaF(selected ? 0.5 : 1.0);
                    painter->setBrush(brush);
                    painter->setPen(mixColors(pal.color(QPalette::Window), c, 40));
                    const int k = int(m_scale);
                    painter->drawRect(square.adjusted(k, k, -k, -k));
                }
            } else {
                QStyleOptionMenuItem copy = *item;
                // The mark is 13 pixels wide at a scale of 1 and is placed around the middle of
                // the row.
                const int side = int(12 * m_scale + 1);
                copy.rect = visualRect(option->direction, rect,
                                       QRect(int(l + 2 * m_scale), int((t + b) / 2 - 6 * m_scale),
                                             side, side));
                // The indicator primitive gets the menu highlight passed on as hover, because it
                // is given the option's state and not the colours used here.
                if (enabled && selected)
                    copy.state |= State_MouseOver;
                drawPrimitive(PE_IndicatorMenuCheckMark, &copy, painter, widget);
            }
        }
        painter->setPen(enabled && selected ? pal.color(QPalette::HighlightedText)
                                            : pal.color(QPalette::ButtonText));
        const QRect C = visualRect(option->direction, rect,
                                   QRect(QPoint(l, t), QPoint(l + int(x) - 1, b)));
        if (!item->icon.isNull()) {
            const int side = pixelMetric(PM_SmallIconSize, option, widget);
            const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Active : QIcon::Normal;
            const QPixmap pixmap = item->icon.pixmap(
                QSize(side, side), mode, (checkable && item->checked) ? QIcon::On : QIcon::Off);
            // pixmap.size() counts device pixels. Dividing by the pixel ratio gives the size on
            // screen; without it the icon would be off centre on high resolution displays.
            QRect pr(QPoint(0, 0), pixmap.size() / pixmap.devicePixelRatio());
            pr.moveCenter(QPoint((C.left() + C.right()) / 2, (C.top() + C.bottom()) / 2));
            // The inner isolation keeps the missing pen confined to the icon; the label below
            // still needs the text pen set above.
            PainterIsolation iso2(painter, false);
            painter->setPen(Qt::NoPen);
            painter->setBrush(Qt::NoBrush);
            painter->drawPixmap(pr.topLeft(), pixmap);
        }
        if (!item->text.isEmpty()) {
            PainterIsolation iso2(painter, true);
            // Text area between the icon column and the space reserved for the shortcut. With x =
            // 29 and a scale of 1 it begins at l + 32.
            QRect T(QPoint(l + int(3 * m_scale + int(x)), t + sc(2)),
                    QPoint(r + 1 - item->tabWidth - sc(15), b - sc(2)));
            int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip |
                        Qt::TextShowMnemonic;
            if (!styleHint(SH_UnderlineShortcut, option, widget))
                flags |= Qt::TextHideMnemonic;
            QString text = item->text;
            // Qt separates label and shortcut with a tab character. The shortcut is drawn from the
            // right end of T onwards and then cut from the text, so that it does not appear twice.
            // It comes before the item's font is set, so the heavier weight of a default item
            // applies to the label alone.
            const int tab = text.indexOf(QLatin1Char('\t'));
            if (tab >= 0) {
                const QRect S(QPoint(T.right(), T.top()), QPoint(r, T.bottom()));
                painter->drawText(visualRect(option->direction, rect, S), flags, text.mid(tab + 1));
                text = text.left(tab);
            }
            QFont font = item->font;
            if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
                font.setWeight(75);
            painter->setFont(font);
            painter->drawText(visualRect(option->direction, rect, T), flags, text);
        }
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
            // The arrow is a square about half as high as the row and ends 8 pixels before the
            // right edge. A row of 24 pixels gives a side of 10, starting at r - 17. In a
            // right-to-left layout both the position and the arrow's direction are swapped.
            const int d = (h - 4) / 2;
            QRect square(QPoint(r - 7 - d, t + h / 2 - (h - 4) / 4), QSize(d, d));
            square.setRight(r - 8);
            QStyleOptionMenuItem copy = *item;
            copy.rect = visualRect(option->direction, rect, square);
            drawPrimitive(rtl ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &copy, painter,
                          widget);
        }
        return true;
    }
    case CE_MenuBarItem: {
        if (!option)
            return true;
        const QPalette& pal = option->palette;
        const QRect rect = option->rect;
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        if ((option->state & State_Selected) && (option->state & State_Enabled)) {
            PainterIsolation iso(painter, false);
            const Derived colors = deriveColors(option, widget);
            painter->setPen(colors.border);
            painter->setBrush(pal.color(QPalette::Window));
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
            // A pressed or open item swaps the light upper and left bevel for a darker one, which
            // makes it look sunk in.
            const bool pressed = option->state & (State_Sunken | State_On);
            painter->setPen(pressed ? pal.color(QPalette::Button).darker(118) : colors.buttonLight);
            line(painter, l + 1, t + 1, r - 1, t + 1);
            line(painter, l + 1, t + 2, l + 1, b - 2);
            painter->setPen(pressed ? pal.color(QPalette::Button).darker(114)
                                    : colors.buttonDark.darker(102));
            line(painter, l + 1, b - 1, r - 1, b - 1);
            line(painter, r - 1, t + 1, r - 1, b - 2);
        } else {
            painter->fillRect(rect, pal.brush(QPalette::Window));
        }
        if (const auto* item = typed<QStyleOptionMenuItem>(option, QStyleOption::SO_MenuItem)) {
            QStyleOptionMenuItem copy = *item;
            // The text is left to the common style. Calling drawControl() of this class instead
            // would lead back into this case.
            commonStyle()->drawControl(CE_MenuBarItem, &copy, painter, widget);
        }
        return true;
    }
    case CE_MenuBarEmptyArea: {
        // The background and the line beneath it are reserved for a menu bar placed directly in a
        // main window. Elsewhere the empty area is claimed but left untouched.
        if (!option || !widget || !qobject_cast<const QMainWindow*>(widget->parentWidget()))
            return true;
        PainterIsolation iso(painter, false);
        const QRect rect = option->rect;
        painter->fillRect(rect, option->palette.brush(QPalette::Window));
        painter->setPen(option->palette.color(QPalette::Dark));
        line(painter, rect.left(), rect.bottom(), rect.right(), rect.bottom());
        return true;
    }
    case CE_HeaderSection: {
        const auto* header = typed<QStyleOptionHeader>(option, QStyleOption::SO_Header);
        if (!header)
            return true;
        PainterIsolation iso(painter, false);
        const Derived colors = deriveColors(option, widget);
        const QPalette& pal = option->palette;
        QColor fill = colors.buttonLight, inner = colors.buttonLight;
        // A disabled header does not react to being pressed, so it keeps the normal colours.
        if ((option->state & State_Sunken) && (option->state & State_Enabled)) {
            fill = pal.color(QPalette::Window).darker(110);
            inner = pal.color(QPalette::Window).darker(114);
        }
        const QRect rect = option->rect;
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        // v and a move the frame one pixel towards the previous section so that neighbours share
        // one line. A section covering 0 to 99 has its right line at 99, and the next one,
        // starting at 100, draws its left line there too. A horizontal header's only section has
        // no neighbour and keeps its own left line.
        const int v = header->orientation == Qt::Vertical ? 1 : 0;
        const int a = (header->orientation == Qt::Horizontal &&
                       header->position != QStyleOptionHeader::OnlyOneSection)
                          ? 1
                          : 0;
        painter->setPen(colors.border);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(QPoint(l - a, t - v), QPoint(r - 1, b - 1)));
        painter->setPen(inner);
        painter->setBrush(fill);
        // The inner rectangle is shifted by the same amounts as the outer one; otherwise the gap
        // between border and fill would differ between the sides.
        painter->drawRect(QRect(QPoint(l + 1 - a, t + 1 - v), QPoint(r - 2, b - 2)));
        return true;
    }
    case CE_ToolBoxTabShape: {
        if (!typed<QStyleOptionToolBox>(option, QStyleOption::SO_ToolBox))
            return true;
        PainterIsolation iso(painter, false);
        const Derived colors = deriveColors(option, widget);
        const QRect rect = option->rect;
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        // The tab's outline is a short line at the bottom, a slope and a long line at the top. The
        // slope is as wide as it is high: for 200 by 22 pixels at the origin, d and g are both 20,
        // and it runs from (178, 19) up to (159, 0).
        const int d = rect.width() / 10, g = rect.height() - 2;
        const bool rtl = option->direction == Qt::RightToLeft;
        // Draws the whole outline moved down by dy. The second call uses 1 and the Base colour and
        // so puts a light edge under the border; since the lower line sits at b - 2, that edge
        // still stays within the rectangle.
        auto draw = [&](int dy) {
            if (!rtl) {
                line(painter, r, b - 2 + dy, r - d, b - 2 + dy);
                line(painter, r - d - 1, b - 2 + dy, r - d - g, t + dy);
                line(painter, r - d - g - 1, t + dy, l, t + dy);
            } else {
                line(painter, l, b - 2 + dy, l + d, b - 2 + dy);
                line(painter, l + d + 1, b - 2 + dy, l + d + g, t + dy);
                line(painter, l + d + g + 1, t + dy, r, t + dy);
            }
        };
        painter->setPen(colors.border);
        draw(0);
        painter->setPen(option->palette.color(QPalette::Base));
        draw(1);
        return true;
    }
    case CE_ComboBoxLabel: {
        const auto* combo = typed<QStyleOptionComboBox>(option, QStyleOption::SO_ComboBox);
        if (!combo)
            return true;
        PainterIsolation iso(painter, false);
        QRect E = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
        // Icon and text are confined to the edit field, so neither can paint over the arrow
        // button.
        painter->setClipRect(E, Qt::ReplaceClip);
        const bool enabled = option->state & State_Enabled;
        if (!combo->currentIcon.isNull()) {
            const QPixmap pixmap = combo->currentIcon.pixmap(
                combo->iconSize, enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
            // The icon's slot is four pixels wider than the icon, and the text start moves by that
            // same amount.
            const QRect iconRect = alignedRect(combo->direction, Qt::AlignLeft | Qt::AlignVCenter,
                                               QSize(combo->iconSize.width() + 4, E.height()), E);
            // In an editable box the icon stands beside the input field, so its slot gets the
            // field's background.
            if (combo->editable)
                painter->fillRect(iconRect, option->palette.brush(QPalette::Base));
            proxy()->drawItemPixmap(painter, iconRect, Qt::AlignCenter, pixmap);
            const int dx = combo->iconSize.width() + 4;
            E.translate(combo->direction == Qt::RightToLeft ? -dx : dx, 0);
        }
        // An editable box shows its text in its own line edit; drawing it here as well would put
        // it on screen twice.
        if (!combo->currentText.isEmpty() && !combo->editable) {
            // A box narrower than its text shows it shortened, never cut at the arrow.
            const QRect textRect = E.adjusted(1, 0, -1, 0);
            const QString text =
                painter->fontMetrics().elidedText(combo->currentText, Qt::ElideRight, textRect.width());
            proxy()->drawItemText(painter, textRect, visualAlignment(combo->direction, Qt::AlignLeft | Qt::AlignVCenter),
                                  combo->palette, enabled, text);
        }
        return true;
    }
    case CE_ItemViewItem: {
        const auto* item = typed<QStyleOptionViewItem>(option, QStyleOption::SO_ViewItem, 4);
        if (item && !item->icon.isNull()) {
            // Qt tints icons of selected rows when an icon brings no picture for that mode.
            // Registering the normal pictures for the selected mode keeps their colours. QIcon
            // detaches when it is changed, so the icon in the caller's option is not affected. An
            // icon that reports no sizes is drawn as usual.
            QStyleOptionViewItem copy = *item;
            const QList<QSize> sizes = item->icon.availableSizes(QIcon::Normal, QIcon::Off);
            for (const QSize& size : sizes)
                copy.icon.addPixmap(item->icon.pixmap(size, QIcon::Normal, QIcon::Off),
                                    QIcon::Selected, QIcon::Off);
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return true;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
        return true;
    }
    case CE_ShapedFrame: {
        const auto* frame = typed<QStyleOptionFrame>(option, QStyleOption::SO_Frame, 3);
        if (!frame)
            return true;
        const QPalette& pal = option->palette;
        const QRect rect = option->rect;
        const bool sunken = option->state & State_Sunken;
        // A frame that is neither sunken nor raised is plain and gets a flat line in one colour;
        // the other two get Qt's shaded variants, with sunken choosing the direction of the light.
        const bool plain = !sunken && !(option->state & State_Raised);
        const int lw = frame->lineWidth, mlw = frame->midLineWidth;
        const QColor plainColour = pal.color(QPalette::Active, QPalette::Midlight);
        switch (frame->frameShape) {
        case QFrame::Box:
            if (plain)
                qDrawPlainRect(painter, rect, plainColour, lw);
            else
                qDrawShadeRect(painter, rect, pal, sunken, lw, mlw);
            break;
        case QFrame::Panel:
            if (plain)
                qDrawPlainRect(painter, rect, plainColour, lw);
            else
                qDrawShadePanel(painter, rect, pal, sunken, lw);
            break;
        case QFrame::WinPanel:
            if (plain)
                qDrawPlainRect(painter, rect, plainColour, lw);
            else
                qDrawWinPanel(painter, rect, pal, sunken);
            break;
        case QFrame::HLine:
        case QFrame::VLine: {
            QPoint p1, p2;
            if (frame->frameShape == QFrame::HLine) {
                p1 = QPoint(rect.right() + 1, rect.height() / 2);
                p2 = QPoint(rect.left(), rect.height() / 2);
            } else {
                p1 = QPoint(rect.left() + rect.width() / 2, rect.height());
                p2 = QPoint(rect.left() + rect.width() / 2, 0);
            }
            if (plain) {
                // Unlike Qt's qDraw functions, which put the painter's pen back themselves, this
                // direct call has to restore it by hand.
                const QPen previous = painter->pen();
                painter->setPen(QPen(plainColour, lw));
                painter->drawLine(p1, p2);
                painter->setPen(previous);
            } else {
                qDrawShadeLine(painter, p1, p2, pal, sunken, lw, mlw);
            }
            break;
        }
        case QFrame::StyledPanel:
            // The widget's own style is asked first, because it may be a different one from this,
            // for example one set for that widget alone. Without a widget the proxy is the
            // outermost style that can be reached.
            if (widget)
                widget->style()->drawPrimitive(PE_Frame, option, painter, widget);
            else
                proxy()->drawPrimitive(PE_Frame, option, painter, widget);
            break;
        default: break;
        }
        return true;
    }
    // Tells drawControlElement() to go on with its own switch and, in the end, with the base
    // style.
    default: return false;
    }
}

}  // namespace Nemro::Style
