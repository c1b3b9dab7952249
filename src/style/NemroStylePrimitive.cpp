// Primitive elements: frames, panels, indicators, arrows, branches and tool bar handles.
#include <QApplication>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTabBar>

#include "style/NemroStyle.h"
#include "style/Palette.h"
#include "style/StyleCommon.h"
#include "style/StyleDrawing.h"
#include "style/StyleManager.h"

namespace Nemro::Style {

namespace {

// Adds the text colour used by tree branches to the shared frame colours, so one call gives
// drawPrimitiveElement and drawToolBarHandle what they need.
struct PrimitiveColors : FrameColors {
    QColor halfText;
};

// With a null option it returns the default-constructed colours, so the palette below is only read
// from a real option.
PrimitiveColors derivePrimitiveColors(const QStyleOption* option, const QWidget* widget)
{
    PrimitiveColors d;
    if (!option)
        return d;
    // The assignment goes through the base part only: frameColors fills the inherited fields, and
    // halfText has to be set separately below.
    static_cast<FrameColors&>(d) = frameColors(option, widget);
    const QPalette& pal = option->palette;
    d.halfText = mixColors(pal.color(QPalette::Window), pal.color(QPalette::Text), 50);
    return d;
}

// The outline of exactly `r` with a one-pixel pen.
void outline(QPainter* p, const QRect& r)
{
    p->drawRect(r);
}

// Tries the style file first and the built-in resource second. The fallback also runs when the
// file was read but does not decode as an image. The result can still be null, which
// drawToolBarHandle checks before using it.
QImage loadGripImage(const char* name)
{
    QByteArray data;
    QImage image;
    if (readStyleFile(StyleManager::realName(QString::fromLatin1(name)), data))
        image.loadFromData(data);
    if (image.isNull())
        image.load(QStringLiteral(":/Styles/NemroStyle/") + QString::fromLatin1(name));
    return image;
}

}  // namespace

// Public entry for the elements. Cases below that hand over to another element call this again, so
// they pass through the guard a second time.
void NemroStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const
{
    // The guard is a named local so that it lives until the drawing call below has returned.
    FakeDisabledGuard guard(option, widget);
    drawPrimitiveElement(element, option, painter, widget);
}

// Works in two switches. The first deals with elements that need nothing from the option here,
// then a null option goes to the base class, and only after that are the palette, rectangle and
// state read for the second switch. A new case that reads the option belongs in the second one.
void NemroStyle::drawPrimitiveElement(PrimitiveElement element, const QStyleOption* option,
                                      QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    // These elements are deliberately empty: returning here also keeps the base class from drawing
    // them.
    case PE_FrameDefaultButton:
    case PE_FrameFocusRect:
    case PE_FrameTabBarBase:
    case PE_PanelMenuBar: return;
    case PE_IndicatorHeaderArrow: {
        // The hint is remembered so that it is switched off afterwards only if it was off before;
        // a caller that already paints antialiased keeps its setting.
        const bool had = painter->testRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::Antialiasing, true);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (!had)
            painter->setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    default: break;
    }
    if (!option) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const PrimitiveColors colors = derivePrimitiveColors(option, widget);
    const QPalette& pal = option->palette;
    const QRect rect = option->rect;
    // QRect edges are inclusive: a rectangle at 0 with width 10 has r = 9, so r and b name the
    // last pixel column and row inside it.
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const int w = rect.width(), h = rect.height();
    const QString shape = widgetShape(widget);

    switch (element) {
    case PE_Frame: {
        const auto* frame = typed<QStyleOptionFrame>(option, QStyleOption::SO_Frame);
        if (!frame || frame->lineWidth < 1)
            return;
        PainterIsolation iso(painter, false);
        painter->setPen(pal.color(QPalette::Midlight));
        painter->setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers one pixel more than the width and height it is
        // given. A 10 by 10 rectangle is therefore passed as 9 by 9, which paints pixels 0 to 9
        // and stays inside. The same correction appears at the other outlines below.
        outline(painter, rect.adjusted(0, 0, -1, -1));
        return;
    }
    case PE_FrameDockWidget: {
        PainterIsolation iso(painter, false);
        // The colour is taken from the Active group by name, so it does not follow the palette's
        // current group as PE_Frame does.
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        painter->setBrush(Qt::NoBrush);
        // One pixel further in on each side: for a 10 by 10 rectangle the outline runs through
        // pixels 1 to 8.
        outline(painter, rect.adjusted(1, 1, -2, -2));
        return;
    }
    case PE_FrameGroupBox: {
        const auto* frame = typed<QStyleOptionFrame>(option, QStyleOption::SO_Frame, 2);
        if (!frame)
            return;
        // A flat group box gets a single line along its top edge; any other one is drawn as
        // PE_Frame, which in turn draws nothing when the line width is below 1.
        if (frame->features & QStyleOptionFrame::Flat) {
            PainterIsolation iso(painter, false);
            painter->setPen(pal.color(QPalette::Midlight));
            line(painter, l, t, r, t);
        } else {
            drawPrimitive(PE_Frame, option, painter, widget);
        }
        return;
    }
    case PE_FrameLineEdit: {
        if (!typed<QStyleOptionFrame>(option, QStyleOption::SO_Frame))
            return;
        PainterIsolation iso(painter, false);
        // The interior is filled as well as outlined, so this element paints over what was in the
        // rectangle before. PE_PanelLineEdit calls it last for that reason.
        painter->setBrush(pal.brush(QPalette::Base));
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        outline(painter, rect.adjusted(0, 0, -1, -1));
        return;
    }
    // Two nested one-pixel outlines, the dark one on the edge and the light one just inside it.
    case PE_FrameMenu: {
        PainterIsolation iso(painter, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(pal.color(QPalette::Dark));
        outline(painter, rect.adjusted(0, 0, -1, -1));
        painter->setPen(pal.color(QPalette::Light));
        outline(painter, rect.adjusted(1, 1, -2, -2));
        return;
    }
    case PE_FrameStatusBarItem: {
        PainterIsolation iso(painter, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(colors.border);
        outline(painter, rect.adjusted(0, 0, -1, -1));
        return;
    }
    case PE_FrameTabWidget: {
        const auto* frame =
            typed<QStyleOptionTabWidgetFrame>(option, QStyleOption::SO_TabWidgetFrame);
        if (!frame)
            return;
        const QTabBar::Shape tabShape = frame->shape;
        // Only the four triangular tab shapes are drawn here; the rounded ones are left to the
        // base class. The default branch of the inner switch further down relies on this, because
        // it can then only mean TriangularEast.
        if (tabShape != QTabBar::TriangularNorth && tabShape != QTabBar::TriangularSouth &&
            tabShape != QTabBar::TriangularWest && tabShape != QTabBar::TriangularEast) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        PainterIsolation iso(painter, true);
        QRect wr = rect;
        // The widget's own margins are taken off, so both the fill and the border stay within its
        // contents area.
        if (widget) {
            const QMargins m = widget->contentsMargins();
            wr.adjust(m.left(), m.top(), -m.right(), -m.bottom());
        }
        painter->fillRect(wr, pal.brush(QPalette::Window));
        painter->setPen(
            extendedPalette().getColor(Skin::TabLineHighlight, pal.color(QPalette::Dark)));
        painter->setBrush(Qt::NoBrush);
        // The side that carries the tabs moves in by one pixel, except for tabs at the top, where
        // the rectangle stays as it is.
        if (tabShape == QTabBar::TriangularSouth)
            wr.setBottom(wr.bottom() - 1);
        else if (tabShape == QTabBar::TriangularWest)
            wr.setLeft(wr.left() + 1);
        else if (tabShape == QTabBar::TriangularEast)
            wr.setRight(wr.right() - 1);
        // With these two shapes only the edge next to the tabs is drawn, and the other three sides
        // stay open.
        if (shape == QLatin1String(nemroShapeBorderNone) ||
            shape == QLatin1String(nemroShapeScrollOver)) {
            switch (tabShape) {
            case QTabBar::TriangularNorth: line(painter, wr.left(), wr.top(), wr.right(), wr.top()); break;
            case QTabBar::TriangularSouth: line(painter, wr.left(), wr.bottom(), wr.right(), wr.bottom()); break;
            case QTabBar::TriangularWest: line(painter, wr.left(), wr.top(), wr.left(), wr.bottom()); break;
            default: line(painter, wr.right(), wr.top(), wr.right(), wr.bottom()); break;
            }
            return;
        }
        if (shape == QLatin1String(nemroShapeBorderOver) && tabShape == QTabBar::TriangularNorth) {
            // The clip is set to the real rectangle before it is widened by one pixel left and
            // right. The two vertical sides of the outline then fall outside the clip, and only
            // the top and bottom lines show. Swapping the two statements would bring the sides
            // back.
            painter->setClipRect(wr, Qt::ReplaceClip);
            wr.adjust(-1, 0, 1, 0);
        }
        outline(painter, wr.adjusted(0, 0, -1, -1));
        return;
    }
    case PE_FrameWindow: {
        PainterIsolation iso(painter, false);
        // The side lines begin below the title bar height, so nothing of this frame is painted
        // over the title bar.
        const int stop = t + pixelMetric(PM_TitleBarHeight, option, widget);
        QPalette p2 = pal;
        const bool active = option->state & State_Active;
        // Changing the current group on a copy makes every later lookup through p2 use the
        // Disabled colours, while the option's palette stays untouched.
        if (!active)
            p2.setCurrentColorGroup(QPalette::Disabled);
        const QColor H = p2.color(QPalette::Highlight);
        const QColor W = p2.color(QPalette::Window);
        painter->setPen(mixColors(H, Qt::black, 50));
        // The bottom line runs from l + 1 to r - 1 and the side lines stop at b - 1, so the two
        // outermost bottom corner pixels are left out and the frame looks slightly rounded.
        line(painter, l + 1, b, r - 1, b);
        line(painter, l, stop, l, b - 1);
        line(painter, r, stop, r, b - 1);
        painter->drawPoint(l + 1, b - 1);
        painter->drawPoint(r - 1, b - 1);
        painter->setPen(mixColors(H, W, 55));
        painter->drawPoint(l + 2, b - 1);
        painter->drawPoint(l + 1, b - 2);
        painter->drawPoint(r - 2, b - 1);
        painter->drawPoint(r - 1, b - 2);
        painter->setPen(active ? mixColors(H, W, 50) : W.darker(120));
        line(painter, l + 1, stop, l + 1, b - 2);
        painter->setPen(active ? mixColors(H, W, 57) : W.darker(130));
        line(painter, r - 1, stop, r - 1, b - 2);
        line(painter, l + 1, b - 1, r - 1, b - 1);
        return;
    }
    case PE_PanelButtonCommand: {
        if (!typed<QStyleOptionButton>(option, QStyleOption::SO_Button))
            return;
        QColor fill = pal.color(QPalette::Button);
        // The fill only gets lighter while an enabled button is under the pointer: by 10 percent,
        // or by 20 when it is also pressed or checked. In all other states the plain Button colour
        // is used.
        if ((option->state & State_Enabled) && (option->state & State_MouseOver))
            fill = fill.lighter((option->state & (State_Sunken | State_On)) ? 120 : 110);
        PainterIsolation iso(painter, false);
        painter->setBrush(fill);
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        outline(painter, rect.adjusted(0, 0, -1, -1));
        return;
    }
    case PE_IndicatorButtonDropDown:
        drawPrimitive(PE_PanelButtonTool, option, painter, widget);
        return;
    case PE_PanelButtonTool: {
        QString toolShape = shape;
        // A tool button without a shape of its own takes the one of its direct parent, so a
        // container can set the look for the buttons it holds.
        if (toolShape.isEmpty() && widget)
            toolShape = widgetShape(widget->parentWidget());
        const bool on = option->state & State_On;
        // The scale is cut to a whole number, so a scale of 1.5 still gives a margin of 1 pixel.
        const int m = int(m_scale);
        const QColor highlight =
            extendedPalette().getColor(Skin::ToolButtonHighlight, pal.color(QPalette::Dark));
        if (toolShape == QLatin1String(nemroShapeToolBtn) ||
            toolShape == QLatin1String(nemroShapeNone)) {
            PainterIsolation iso(painter, false);
            // The mixing value starts at 100, or 80 when checked, and drops by 15 when pressed and
            // 10 under the pointer. A checked, pressed and hovered button ends at 80 - 15 - 10 =
            // 55.
            int f = on ? 80 : 100;
            if (option->state & State_Sunken)
                f -= 15;
            if (option->state & State_MouseOver)
                f -= 10;
            painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
            painter->setBrush(mixColors(pal.color(QPalette::Window), highlight, f));
            outline(painter, rect.adjusted(m, m, -m - 1, -m - 1));
            return;
        }
        // A disabled button never counts as hovered on this path, even if the option carries
        // State_MouseOver.
        const bool hover = (option->state & State_MouseOver) && (option->state & State_Enabled);
        if (!on && !hover) {
            painter->fillRect(rect, pal.brush(QPalette::Window));
        } else {
            PainterIsolation iso(painter, false);
            if (hover)
                painter->fillRect(rect, highlight);
            else
                painter->fillRect(rect, pal.brush(QPalette::Window));
            if (on) {
                painter->setPen(mixColors(pal.color(QPalette::Window), highlight, 40));
                QColor brush = mixColors(pal.color(QPalette::Window), highlight, 85);
                // Under the pointer the checked fill is half transparent, so the highlight painted
                // just before shows through it; otherwise it is opaque.
                brush.setAlphaF(hover ? 0.5 : 1.0);
                painter->setBrush(brush);
                outline(painter, rect.adjusted(m, m, -m - 1, -m - 1));
            }
        }
        // A button that is neither checked nor auto-raised keeps a visible frame, drawn last so
        // that the fills above do not cover it.
        if (!on && !(option->state & State_AutoRaise)) {
            PainterIsolation iso(painter, false);
            QPen pen(pal.color((option->state & State_Enabled) ? QPalette::Active
                                                                : QPalette::Disabled,
                               QPalette::Midlight));
            const int fw = pixelMetric(PM_DefaultFrameWidth, option, widget);
            const int half = fw / 2;
            if (fw >= 2) {
                // The pen is half the frame width and is centred on the path, so the path is moved
                // inwards to match. With fw = 4 the pen is 2 wide and the path starts at l + 1,
                // which covers pixels l and l + 1. The miter join keeps the corners square.
                pen.setWidth(half);
                pen.setJoinStyle(Qt::MiterJoin);
            }
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            outline(painter, QRect(QPoint(l + fw / 4, t + fw / 4),
                                   QPoint(r - (half + 1) / 2, b - (half + 1) / 2)));
        }
        return;
    }
    case PE_PanelLineEdit: {
        // An editor whose direct parent is a combo box or spin box gets neither background nor
        // frame from here.
        if (widget && (qobject_cast<const QComboBox*>(widget->parentWidget()) ||
                       qobject_cast<const QAbstractSpinBox*>(widget->parentWidget())))
            return;
        const auto* frame = typed<QStyleOptionFrame>(option, QStyleOption::SO_Frame);
        if (!frame)
            return;
        const int lw = frame->lineWidth;
        // The frame width is left out of the fill; with a width of 0 the whole rectangle is filled
        // and no frame follows.
        painter->fillRect(rect.adjusted(lw, lw, -lw, -lw), pal.brush(QPalette::Base));
        if (lw >= 1)
            drawPrimitive(PE_FrameLineEdit, option, painter, widget);
        return;
    }
    case PE_PanelStatusBar: {
        PainterIsolation iso(painter, false);
        // The colours come from the application palette and not from the option, so a palette set
        // on one status bar has no effect on this panel.
        const QPalette app = QApplication::palette();
        painter->fillRect(rect, app.brush(QPalette::Window));
        painter->setPen(app.color(QPalette::Midlight));
        line(painter, l, t, r, t);
        return;
    }
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck:
    case PE_IndicatorRadioButton: {
        const bool radio = element == PE_IndicatorRadioButton;
        // The picture name is put together from shape, value and state. Partial wins over checked,
        // and disabled wins over pressed, which wins over hovered. A checked box under the pointer
        // gives "skin/checkbox-checked-hovered.svg", so each combination needs a picture under
        // exactly that name.
        QString kind;
        if (!radio && (option->state & State_NoChange))
            kind = QStringLiteral("partial");
        else if (option->state & State_On)
            kind = QStringLiteral("checked");
        else
            kind = QStringLiteral("normal");
        QString suffix;
        if (!(option->state & State_Enabled))
            suffix = QStringLiteral("-disabled");
        else if (option->state & State_Sunken)
            suffix = QStringLiteral("-clicked");
        else if (option->state & State_MouseOver)
            suffix = QStringLiteral("-hovered");
        const QString name = (radio ? QStringLiteral("skin/radiobutton-")
                                    : QStringLiteral("skin/checkbox-")) +
                             kind + suffix + QStringLiteral(".svg");
        QPixmap pixmap;
        // Without a picture nothing is drawn. The pixmap is placed at the top left corner in its
        // own size and is not fitted to the rectangle.
        if (getPixmap(name.toUtf8().constData(), pixmap))
            painter->drawPixmap(l, t, pixmap);
        return;
    }
    case PE_IndicatorMenuCheckMark: {
        const auto* item = typed<QStyleOptionMenuItem>(option, QStyleOption::SO_MenuItem);
        if (!item) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        if (!item->checked)
            return;
        PainterIsolation iso(painter, false);
        // Entries of a combo box and items of an exclusive group show a round dot, other checked
        // items a tick.
        if (qobject_cast<const QComboBox*>(widget) ||
            item->checkType == QStyleOptionMenuItem::Exclusive) {
            painter->setPen(Qt::NoPen);
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setBrush((option->state & State_MouseOver)
                                  ? pal.color(QPalette::HighlightedText)
                                  : extendedPalette().getColor(Skin::ToolButtonHighlight,
                                                               pal.color(QPalette::ButtonText)));
            const int k = sc(2);
            const int cx = (l + r) / 2, cy = (t + b) / 2;
            // The ellipse rectangle is 2 * k pixels wide and high: with k = 2 it spans cx - 1 to
            // cx + 2.
            painter->drawEllipse(QRect(QPoint(cx + 1 - k, cy + 1 - k), QPoint(cx + k, cy + k)));
            return;
        }
        painter->setPen(pal.color((option->state & State_On) ? QPalette::HighlightedText
                                                              : QPalette::Text));
        const int n = std::min(sc(7), w);
        int x = l + (w - n) / 2 + 1;
        int y = int(t + (h - n) / 2 + 3 * m_scale);
        const int len = sc(2);
        int i = 0;
        // The tick is built from short vertical strokes, one per column. With n = 7 three columns
        // go down at y, y + 1 and y + 2, and four go up again.
        for (; i < n / 2; ++i) {
            line(painter, x, y, x, y + len);
            ++x;
            ++y;
        }
        // After the falling part y is one past the deepest stroke. Taking off 2 starts the rising
        // part one pixel above that stroke: the columns continue at y + 1, y, y - 1 and y - 2,
        // counted from the first y.
        y -= 2;
        for (; i < n; ++i) {
            line(painter, x, y, x, y + len);
            ++x;
            --y;
        }
        return;
    }
    case PE_IndicatorBranch: {
        const int mh = l + w / 2, mv = t + h / 2;
        // The pattern brush paints only part of the pixels, which gives the branch lines, drawn as
        // one-pixel-thick fills, their dotted look.
        const QBrush brush(colors.halfText, Qt::Dense4Pattern);
        auto fill = [&](int x1, int y1, int x2, int y2) {
            painter->fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), brush);
        };
        // The lines meet in the middle: an arm towards the item, which points left in
        // right-to-left layouts, a lower half if a sibling follows, and an upper half if any of
        // the four states below is set.
        if (option->state & State_Item) {
            if (option->direction == Qt::RightToLeft)
                fill(l, mv, mh - 1, mv);
            else
                fill(mh, mv, r, mv);
        }
        if (option->state & State_Sibling)
            fill(mh, mv, mh, b);
        if (option->state & (State_Open | State_Children | State_Item | State_Sibling))
            fill(mh, t, mh, mv - 1);
        // The expander box comes after the lines so that its Base fill hides them where they
        // cross.
        if (option->state & State_Children) {
            PainterIsolation iso(painter, false);
            const int cx = (l + r) / 2, cy = (t + b) / 2;
            const int k = sc(3);
            painter->setPen(colors.halfText);
            painter->setBrush(pal.color(QPalette::Base));
            // The box is centred on cx + 1, cy + 1. With k = 3 its outline spans cx - 3 to cx + 5,
            // and g = 2 gives a sign from cx - 1 to cx + 3.
            outline(painter, QRect(QPoint(cx - k, cy - k), QPoint(cx + k + 1, cy + k + 1)));
            const int g = (k + 1) / 2;
            line(painter, cx + 1 - g, cy + 1, cx + 1 + g, cy + 1);
            // The upright stroke turns the minus into a plus, so a closed branch shows a plus and
            // an open one a minus.
            if (!(option->state & State_Open))
                line(painter, cx + 1, cy + 1 - g, cx + 1, cy + 1 + g);
        }
        return;
    }
    case PE_IndicatorToolBarHandle:
        drawToolBarHandle(option, painter, widget);
        return;
    case PE_IndicatorToolBarSeparator: {
        PainterIsolation iso(painter, false);
        // State_Horizontal describes the tool bar, so when it is set the separator itself is a
        // pair of upright lines.
        if (!(option->state & State_Horizontal)) {
            painter->setPen(colors.corner);
            line(painter, l + 1, t, r - 2, t);
            painter->setPen(pal.color(QPalette::Base));
            line(painter, l + 1, b, r - 2, b);
        } else {
            painter->setPen(colors.corner);
            line(painter, l, t + 1, l, b - 2);
            painter->setPen(pal.color(QPalette::Base));
            line(painter, r, t + 1, r, b - 2);
        }
        return;
    }
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp:
        drawArrow(element, option, painter, widget);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
}

void NemroStyle::drawToolBarHandle(const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    const QRect rect = option->rect;
    const int w = rect.width(), h = rect.height();
    int active = 0;
    // An option that is not a complex one casts to null and counts as having no active
    // sub-controls.
    if (const auto* complex = qstyleoption_cast<const QStyleOptionComplex*>(option))
        active = int(complex->activeSubControls);
    // The palette's cache key is part of the name, so a changed palette leads to a newly painted
    // handle and not to the old one.
    const QString key = QString::asprintf("%s-%d-%d-%d-%lld-%dx%d", "toolbarhandle",
                                          int(option->state), int(option->direction), active,
                                          option->palette.cacheKey(), w, h);
    QPixmap pixmap;
    if (!pixmapCacheDisabled() && QPixmapCache::find(key, &pixmap)) {
        painter->drawPixmap(rect.left(), rect.top(), pixmap);
        return;
    }
    if (w <= 0 || h <= 0)
        return;
    pixmap = QPixmap(w, h);
    // A new QPixmap has undefined content, so it is cleared before anything is painted on it.
    pixmap.fill(Qt::transparent);
    {
        // The painter lives in its own block because it has to be finished before the pixmap is
        // cached and drawn below.
        QPainter p(&pixmap);
        p.fillRect(0, 0, w, h,
                   option->palette.brush(widget ? widget->backgroundRole() : QPalette::Window));
        QImage grip = loadGripImage("skin/toolbar-handle.png");
        if (!grip.isNull()) {
            const PrimitiveColors colors = derivePrimitiveColors(option, widget);
            // Only an indexed image with at least four table entries is recoloured; entry 0 keeps
            // its colour. A full-colour image has an empty table and is drawn as it is.
            if (grip.colorCount() > 3) {
                QColor g1 = colors.corner;
                g1.setAlpha(170);
                grip.setColor(1, g1.rgba());
                grip.setColor(2, mixColors(g1, option->palette.color(QPalette::Light), 50).rgba());
                grip.setColor(3, option->palette.color(QPalette::Light).rgba());
            }
            const int o = widgetShape(widget) == QLatin1String(nemroShapeToolBar) ? 1 : 3;
            if (option->state & State_Horizontal) {
                // Only whole tiles are drawn, and the rest is split evenly. With h = 30 and a grip
                // 4 high there are 7 tiles and an indent of (30 - 28) / 2 = 1. A grip larger than
                // the space gives no tiles.
                const int c = h / grip.height();
                const int indent = (h - c * grip.height()) / 2;
                for (int i = 0; i < c; ++i)
                    p.drawImage(o, indent + i * grip.height(), grip);
            } else {
                const int c = w / grip.width();
                const int indent = (w - c * grip.width()) / 2;
                for (int i = 0; i < c; ++i)
                    p.drawImage(indent + i * grip.width(), o, grip);
            }
        }
    }
    if (!pixmapCacheDisabled())
        QPixmapCache::insert(key, pixmap);
    painter->drawPixmap(rect.left(), rect.top(), pixmap);
}

// Paints the arrow once into a square image, caches it as a pixmap and centres that in the
// option's rectangle.
void NemroStyle::drawArrow(PrimitiveElement element, const QStyleOption* option,
                           QPainter* painter, const QWidget* widget) const
{
    const QRect rect = option->rect;
    const int w = rect.width(), h = rect.height();
    // Below 2 pixels the image side e would come out as 0.
    if (w < 2 || h < 2)
        return;
    const int size = std::min(w, h);
    const QString shape = widgetShape(widget);
    const int tool = (shape == QLatin1String(nemroShapeToolBtn) ||
                      shape == QLatin1String(nemroShapeTool))
                         ? 1
                         : 0;
    const QString key = QString::asprintf("%s-%s-%d-%d-%d-%lld%d", "$nemro_ia",
                                          metaObject()->className(), int(option->state),
                                          int(element), size, option->palette.cacheKey(), tool);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        // The side is rounded down to an even number. For size 11 this gives e = 10, half = 5 and
        // d = 2, so a plain down arrow has the points (2,5), (5,8) and (8,5).
        const int e = (size / 2) * 2;
        const int half = size / 2;
        const int d = size / 5;
        QImage image(e, e, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPoint pts[3];
        switch (element) {
        case PE_IndicatorArrowDown:
            // On the tool shapes the down arrow is a right-angled triangle filling the lower right
            // corner: for size 11 the points are (2,8), (8,2) and (8,8).
            if (tool) {
                pts[0] = QPoint(d, e - d);
                pts[1] = QPoint(e - d, d);
                pts[2] = QPoint(e - d, e - d);
            } else {
                pts[0] = QPoint(d, half);
                pts[1] = QPoint(half, e - d);
                pts[2] = QPoint(e - d, half);
            }
            break;
        case PE_IndicatorArrowLeft:
            pts[0] = QPoint(d, half);
            pts[1] = QPoint(half, d);
            pts[2] = QPoint(half, e - d);
            break;
        case PE_IndicatorArrowRight:
            pts[0] = QPoint(e - d, half);
            pts[1] = QPoint(half, d);
            pts[2] = QPoint(half, e - d);
            break;
        default:
            pts[0] = QPoint(d, half);
            pts[1] = QPoint(half, d);
            pts[2] = QPoint(e - d, half);
            break;
        }
        // The bounding box of the points is needed to centre arrows that occupy only one half of
        // the image.
        int minX = pts[0].x(), maxX = minX, minY = pts[0].y(), maxY = minY;
        for (const QPoint& p : pts) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        const QPalette& pal = option->palette;
        const bool enabled = option->state & State_Enabled;
        const bool hot = option->state & (State_MouseOver | State_Selected);
        QColor colour;
        // Disabled is tested first, so a disabled arrow does not light up when hovered or
        // selected.
        if (!enabled)
            colour = extendedPalette().getColor(Skin::IndicatorArrowDisabled,
                                                pal.color(QPalette::HighlightedText));
        else if (hot)
            colour = extendedPalette().getColor(Skin::IndicatorArrowHidhlight,
                                                pal.color(QPalette::HighlightedText));
        else
            colour = extendedPalette().getColor(Skin::IndicatorArrowBase, pal.color(QPalette::Dark));
        {
            QPainter p(&image);
            // Moves the middle of the bounding box to half - 1. For the plain down arrow of size
            // 11 the box is x 2 to 8 and y 5 to 8, so the shift is 4 - 5 = -1 and 4 - 6 = -2.
            p.translate(half - 1 - (minX + maxX) / 2, half - 1 - (minY + maxY) / 2);
            p.setPen(colour);
            p.setBrush(colour);
            p.drawPolygon(pts, 3, Qt::OddEvenFill);
            if (enabled && !hot && tool) {
                p.setPen(extendedPalette().getColor(Skin::IndicatorArrowShadow,
                                                    pal.color(QPalette::Dark)));
                // Redraws the edge between the first two points in the shadow colour; for the
                // corner triangle that is its slanted side. It has to follow the polygon, whose
                // outline would cover it.
                p.drawLine(pts[0], pts[1]);
            }
        }
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pixmap);
    }
    painter->drawPixmap(rect.left() + (w - size) / 2, rect.top() + (h - size) / 2, pixmap);
}

}  // namespace Nemro::Style
