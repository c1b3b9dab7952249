// Pixel metrics, style hints, contents sizes, sub-element rectangles, tab layout and layout
// spacing.
#include <QFontMetrics>
#include <QAbstractButton>
#include <QApplication>
#include <QCommonStyle>
#include <QMenu>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>

#include "style/NemroStyle.h"
#include "style/StyleCommon.h"
#include "style/StyleDrawing.h"
#include "style/StyleManager.h"

namespace Nemro::Style {

namespace {

bool isRounded(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedNorth || shape == QTabBar::RoundedSouth ||
           shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast;
}

// West and east tabs run along the side of the widget; tabLayout swaps width and height for these
// shapes and leaves their rectangles unmirrored.
bool isVerticalTab(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast ||
           shape == QTabBar::TriangularWest || shape == QTabBar::TriangularEast;
}

// Callers must test the result for null. The default version is enough for the shape and text;
// code that reads the left and right button sizes asks for version 3, as subElementRect does.
const QStyleOptionTab* tabOption(const QStyleOption* option, int version = 1)
{
    return typed<QStyleOptionTab>(option, QStyleOption::SO_Tab, version);
}

// Qt describes both sliders and scroll bars with QStyleOptionSlider, so the CT_ScrollBar case uses
// this too. Callers test the result for null.
const QStyleOptionSlider* metricsSliderOption(const QStyleOption* option)
{
    return typed<QStyleOptionSlider>(option, QStyleOption::SO_Slider);
}

}  // namespace

// A case that returns gives the final answer, while one that breaks hands the question to
// QProxyStyle at the bottom. Some values go through sc() and others, such as the layout margins,
// are plain pixels, so a new case has to choose deliberately. Several cases and other methods here
// build on these metrics by calling back into this method, so changing one value can move other
// geometry.
int NemroStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                            const QWidget* widget) const
{
    const QString shape = widgetShape(widget);
    switch (metric) {
    case PM_ButtonMargin: return sc(6);
    case PM_ButtonDefaultIndicator:
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical: return 0;
    case PM_MenuButtonIndicator: return sc(12);
    // The cast yields null for a null widget, which therefore gets the wider frame.
    case PM_DefaultFrameWidth: return qobject_cast<const QMenu*>(widget) ? sc(1) : sc(2);
    case PM_SpinBoxFrameWidth: return sc(1);
    // With -1 Qt lets the pointer stray any distance from a dragged scroll bar handle without
    // snapping it back.
    case PM_MaximumDragDistance: return -1;
    case PM_ScrollBarExtent:
        // Setting the lowest bit makes each extent odd, so the bar has an exact middle pixel: 14
        // becomes 15, while 15 stays 15.
        if (shape == QLatin1String(nemroShapeScrollMini))
            return sc(6) | 1;
        if (shape == QLatin1String(nemroShapeScrollMidi))
            return sc(10) | 1;
        return sc(14) | 1;
    case PM_ScrollBarSliderMin: return sc(18) | 1;
    case PM_SliderThickness:
        // The scale is cut to a whole number before doubling, so a scale of 1.5 adds 2 pixels and
        // a scale of 2 adds 4.
        return pixelMetric(PM_SliderControlThickness, option, widget) + 2 * int(m_scale);
    case PM_SliderControlThickness: return sc(6);
    case PM_SliderLength: return sc(26);
    case PM_SliderTickmarkOffset: {
        const QStyleOptionSlider* slider = metricsSliderOption(option);
        // Qt gives TicksLeft and TicksRight the same values as TicksAbove and TicksBelow, so this
        // test serves vertical sliders as well.
        if (slider && (slider->tickPosition & (QSlider::TicksAbove | QSlider::TicksBelow)))
            return sc(12);
        return 0;
    }
    case PM_SliderSpaceAvailable: {
        const QStyleOptionSlider* slider = metricsSliderOption(option);
        if (!slider)
            return 0;
        const int length = slider->orientation == Qt::Horizontal ? slider->rect.width()
                                                                  : slider->rect.height();
        // This is the distance the handle can travel, not the length of the groove: a slider 200
        // pixels long with a 26 pixel handle leaves 174.
        return length - pixelMetric(PM_SliderLength, option, widget);
    }
    case PM_DockWidgetSeparatorExtent: return sc(6);
    case PM_DockWidgetHandleExtent: return sc(20);
    case PM_DockWidgetFrameWidth: return 1;
    case PM_TabBarTabOverlap:
        if (const QStyleOptionTab* tab = tabOption(option)) {
            if (isRounded(tab->shape))
                return sc(2);
            if (isTriangular(tab->shape))
                return sc(1);
        }
        return sc(3);
    case PM_TabBarTabHSpace:
        // A tab without text, such as one showing just an icon, gets the small allowance.
        // tabLayout uses half of this value as the least padding on each side of a tab that isn't
        // triangular, so 24 becomes 12 left and 12 right.
        if (const QStyleOptionTab* tab = tabOption(option))
            if (tab->text.isEmpty())
                return sc(6);
        return sc(24);
    case PM_TabBarTabVSpace:
        if (const QStyleOptionTab* tab = tabOption(option)) {
            if (isRounded(tab->shape))
                return sc(6);
            if (isTriangular(tab->shape))
                return sc(7);
        }
        return sc(2);
    case PM_TabBarBaseOverlap: return 2;
    case PM_ProgressBarChunkWidth: return sc(2);
    case PM_SplitterWidth: return sc(1);
    case PM_TitleBarHeight: {
        // The value -1 means that neither a widget nor an option supplied a font. The widget's
        // font wins when both are present.
        int spacing = -1;
        if (widget)
            spacing = widget->fontMetrics().lineSpacing();
        else if (option)
            spacing = option->fontMetrics.lineSpacing();
        // The line spacing can raise the height but never takes it below sc(30): a spacing of 24
        // still gives sc(30), and 36 gives sc(36).
        return spacing < 0 ? sc(30) : sc(std::max(30, spacing));
    }
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarHMargin: return 0;
    case PM_MenuPanelWidth: return sc(2);
    case PM_MenuBarPanelWidth: return sc(1);
    case PM_MenuBarItemSpacing: return sc(3);
    case PM_MenuBarVMargin: return sc(2);
    case PM_IndicatorWidth:
    case PM_IndicatorHeight: {
        // The size comes from the indicator image itself, so replacing the image with one of
        // another size also changes the layout of check boxes. The radio button case below works
        // the same way.
        QPixmap pixmap;
        getPixmap("skin/checkbox-normal.svg", pixmap);
        return metric == PM_IndicatorWidth ? pixmap.width() : pixmap.height();
    }
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: {
        QPixmap pixmap;
        getPixmap("skin/radiobutton-normal.svg", pixmap);
        return metric == PM_ExclusiveIndicatorWidth ? pixmap.width() : pixmap.height();
    }
    case PM_MdiSubWindowFrameWidth: return sc(4);
    case PM_HeaderMargin: return sc(3);
    case PM_TabBarTabShiftVertical: return 0;
    case PM_ToolBarFrameWidth: return shape == QLatin1String(nemroShapeTopBar) ? 0 : sc(1);
    case PM_ToolBarHandleExtent: return sc(9);
    case PM_ToolBarItemSpacing: return sc(1);
    case PM_ToolBarItemMargin: return 0;
    case PM_ToolBarSeparatorExtent: return sc(2);
    case PM_ToolBarExtensionExtent: return sc(11);
    case PM_ToolBarIconSize: return sc(29);
    case PM_SmallIconSize:
        // Without a widget there is no shape to choose by, so the base style decides. tabLayout
        // relies on this path when a tab carries no valid icon size, because it asks for the
        // metric without a widget.
        if (!widget)
            break;
        if (shape == QLatin1String(nemroIconMenu))
            return sc(21);
        if (shape == QLatin1String(nemroShapeTool) || shape == QLatin1String(nemroShapeToolBtn))
            return sc(29);
        return sc(16);
    case PM_TabBarIconSize: return sc(12);
    case PM_SizeGripSize: {
        QPixmap pixmap;
        getPixmap("skin/statusbar-resizeico.png", pixmap);
        const int d = pixmap.height() - 5;
        if (d == -1)
            break;
        return sc(d);
    }
    case PM_DockWidgetTitleMargin: return 2;
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin:
        // The option takes precedence over the widget, and windows get a wider margin than nested
        // layouts. With neither present the nested value is used.
        if (option)
            return (option->state & State_Window) ? 11 : 9;
        if (widget)
            return widget->isWindow() ? 11 : 9;
        return 9;
    case PM_LayoutHorizontalSpacing:
    // A value of -1 tells Qt's layouts that there is no uniform spacing, so they ask the style for
    // a distance for each pair of neighbouring controls. Any other value here would switch that
    // off.
    case PM_LayoutVerticalSpacing: return -1;
    default:
        // This metric lies in the range Qt reserves for custom styles, so it has no enumerator
        // that could serve as a case label.
        if (metric == PM_CustomBase + 1)
            return sc(20);
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int NemroStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ScrollBar_MiddleClickAbsolutePosition: return 1;
    case SH_MainWindow_SpaceBelowMenuBar: return 0;
    // Disabled text is drawn flat in its disabled colour, not embossed.
    case SH_EtchDisabledText: return 0;
    case SH_ComboBox_Popup:
        // An editable box opens an ordinary drop-down list, and a read-only one a menu-like popup.
        // Without a combo box option the answer is the list.
        if (const auto* combo = typed<QStyleOptionComboBox>(option, QStyleOption::SO_ComboBox))
            return combo->editable ? 0 : 1;
        return 0;
    case SH_TitleBar_NoBorder: return 1;
    case SH_LineEdit_PasswordCharacter:
        return commonStyle()->styleHint(hint, option, widget, returnData);
    case SH_ToolBox_SelectedPageTitleBold: return 1;
    case SH_TitleBar_AutoRaise: return 1;
    case SH_ToolButton_PopupDelay: return 400;
    case SH_WindowFrame_Mask: {
        // The cast gives null when the caller passes no mask structure. In that case nothing is
        // filled in, but the hint still returns 1 to say that window frames have a mask.
        auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
        if (mask && option) {
            const QRect r = option->rect;
            const int l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
            QRegion region(r);
            // Each call removes a single pixel. QRect's right() and bottom() are the last pixels
            // inside the rectangle, so the corners are reached without a further offset. For a 100
            // by 50 frame at the origin the top cuts are (0,0), (1,0), (0,1) and (98,0), (99,0),
            // (99,1).
            auto cut = [&region](int x, int y) { region -= QRegion(x, y, 1, 1); };
            cut(l, t);
            cut(l + 1, t);
            cut(rr - 1, t);
            cut(rr, t);
            cut(l, t + 1);
            cut(rr, t + 1);
            const auto* title = typed<QStyleOptionTitleBar>(option, QStyleOption::SO_TitleBar);
            // A minimized window is just its title bar, so its bottom corners are cut as deeply as
            // the top ones. Otherwise each bottom corner loses one pixel.
            if (title && (title->titleBarState & Qt::WindowMinimized)) {
                cut(l, b);
                cut(l + 1, b);
                cut(rr - 1, b);
                cut(rr, b);
                cut(l, b - 1);
                cut(rr, b - 1);
            } else {
                cut(l, b);
                cut(rr, b);
            }
            mask->region = region;
        }
        return 1;
    }
    case SH_ItemView_ShowDecorationSelected: return 1;
    case SH_Slider_AbsoluteSetButtons: return Qt::LeftButton;
    case SH_Slider_PageSetButtons: return Qt::LeftButton;
    case SH_DialogButtonLayout: return 2;
    case SH_MessageBox_TextInteractionFlags:
        return Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    case SH_ItemView_ArrowKeysNavigateIntoChildren: return 1;
    case SH_FormLayoutWrapPolicy: return 0;
    case SH_FormLayoutFieldGrowthPolicy: return 1;
    case SH_FormLayoutFormAlignment: return int(Qt::AlignLeft | Qt::AlignTop);
    case SH_FormLayoutLabelAlignment: return int(Qt::AlignRight);
    default: break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

// Starts from the text width Qt measured and adds room for the shortcut gap, bold text, the
// submenu arrow and the icon column. The height comes from the font and icon alone; the height in
// contents is ignored.
QSize NemroStyle::menuItemSize(const QStyleOption* option, const QSize& contents,
                               const QWidget* widget) const
{
    // The cast is unchecked, so the option must really be a menu item option. sizeFromContents
    // tests this before it calls.
    const auto* item = static_cast<const QStyleOptionMenuItem*>(option);
    const QFontMetrics& fm = item->fontMetrics;
    int height;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // A separator without text is a plain 2 pixel line, while a titled one is as tall as one
        // line of text.
        height = item->text.isEmpty() ? 2 : fm.lineSpacing();
    } else {
        height = fm.height() + sc(6);
        if (!item->icon.isNull()) {
            const int side = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
            const int iconHeight =
                item->icon.actualSize(QSize(side, side), QIcon::Normal, QIcon::Off).height();
            // The margin above and below the icon is truncated separately: at scale 1 a 16 pixel
            // icon needs 20, and at scale 1.5 it needs 22. The icon can make the item taller than
            // its text but never shorter.
            height = std::max(height, iconHeight + 2 * int(2 * m_scale));
        }
    }
    double w = contents.width();
    // A tab character separates the label from its shortcut, and this adds the gap between the
    // two.
    if (item->text.contains(QLatin1Char('\t')))
        w = int(w + 12 * m_scale);
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) {
        QFont bold = item->font;
        bold.setWeight(75);
        // The incoming width was not measured in bold, so the difference between bold and normal
        // advance is added. If the text is 80 wide normally and 86 in bold, the item grows by 6.
        w += QFontMetrics(bold).horizontalAdvance(item->text) -
             QFontMetrics(item->font).horizontalAdvance(item->text);
    }
    // Items with text get the arrow's room whether or not they open a submenu. The room follows
    // the height with integer division: an item 22 high gets 9 + 8 = 17.
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu || !item->text.isEmpty())
        w += (height - 4) / 2 + 8;
    const QString shape = widgetShape(widget);
    const bool tool = widget && (shape == QLatin1String(nemroShapeTool) ||
                                 shape == QLatin1String(nemroShapeToolBtn));
    // The icon column uses the widest icon of the whole menu, not this item's own, so that the
    // items reserve equal columns. At scale 1 with a widest icon of 20, a tool shape reserves 29
    // and other menus 20.
    double x;
    if (tool)
        x = std::max(29 * m_scale, item->maxIconWidth - 4 * m_scale);
    else
        x = std::max<double>(item->maxIconWidth, sc(14));
    w = int(x) + w;
    if (item->text.isEmpty())
        return QSize(int(w), height);
    return QSize(int(w + 3 * m_scale), height);
}

// Each case either computes a size of its own or adjusts what the base style returns. The base
// lambda passes the arguments on unchanged and asks again on every call, so cases that need the
// result twice keep it in a variable.
QSize NemroStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                   const QSize& contentsSize, const QWidget* widget) const
{
    const QString shape = widgetShape(widget);
    auto base = [&]() { return QProxyStyle::sizeFromContents(type, option, contentsSize, widget); };
    switch (type) {
    case CT_PushButton: {
        // The left and right shapes drop the padding on one side: left shrinks a and right shrinks
        // c. At scale 1 a label 40 wide gives 10 + 50 + 10 = 70 normally and 61 for either of
        // these shapes, where the 50 includes the extra 10 added for text below.
        const int a = shape == QLatin1String(nemroShapeLeft) ? sc(1) : sc(10);
        const int c = shape == QLatin1String(nemroShapeRight) ? sc(1) : sc(10);
        int cw = contentsSize.width();
        const auto* push = qobject_cast<const QPushButton*>(widget);
        if (push && !push->text().isEmpty())
            cw = int(cw + 10 * m_scale);
        // The height is fixed and odd whatever the contents ask for, and the width never drops
        // below sc(50).
        return QSize(std::max(a + cw + c, sc(50)), sc(18) | 1);
    }
    case CT_ToolButton: {
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const bool programShape =
            shape == QLatin1String(nemroShapeNone) || shape == QLatin1String(nemroShapeTool) ||
            shape == QLatin1String(nemroShapeToolBtn) || shape == QLatin1String(nemroShapeAbout);
        // This branch takes buttons with an icon and buttons with neither icon nor text. A button
        // with text alone needs measuring, so it goes to the base style.
        if (button && programShape && !(button->icon().isNull() && !button->text().isEmpty())) {
            if (!button->icon().isNull()) {
                // QIcon::actualSize can return less than the requested size but not more, so the
                // large request yields the icon's natural size up to 512 pixels. The button then
                // takes exactly that size, with no margin around it.
                const QSize size =
                    button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
                if (size.isValid())
                    return size;
            }
            return button->iconSize();
        }
        return base();
    }
    case CT_ComboBox: {
        // Room around the text as this style draws the box: its arrow and frame (taken from
        // its own edit field), a pixel each side of the label, and a line edit's own margins
        // and cursor in an editable box; never less than the base style asks.
        int width = base().width();
        if (const auto* combo = typed<QStyleOptionComboBox>(option, QStyleOption::SO_ComboBox)) {
            // Works on a copy because the caller's option must not change. The trial rectangle is
            // far wider than the text so that the edit field isn't squeezed, and a negative
            // contents width counts as 0.
            QStyleOptionComboBox probe(*combo);
            probe.rect = QRect(0, 0, std::max(contentsSize.width(), 0) + sc(200), sc(18) | 1);
            const QRect field = subControlRect(CC_ComboBox, &probe, SC_ComboBoxEditField, widget);
            // Whatever the edit field leaves over is arrow and frame. With contents of 80 and
            // sc(200) giving 200, the trial box is 280 wide; a field of 256 leaves 24, so a
            // read-only box without bearings asks for 80 + 24 + 2 = 106.
            const int around = probe.rect.width() - field.width();
            // The box measures its entries by their ink; the text is laid out by its advance,
            // which may reach a few pixels further.
            int bearings = 0;
            if (widget && !combo->currentText.isEmpty()) {
                const QFontMetrics fm = widget->fontMetrics();
                // Text whose ink is wider than its advance would give a negative value here, and
                // the clamp keeps that from narrowing the box.
                bearings = std::max(0, fm.horizontalAdvance(combo->currentText) -
                                           fm.boundingRect(combo->currentText).width());
            }
            width = std::max(width, contentsSize.width() + around + bearings + (combo->editable ? 6 : 2));
        }
        return QSize(width, sc(18) | 1);
    }
    case CT_SpinBox: return QSize(base().width(), sc(18) | 1);
    case CT_Splitter: {
        // The metric alone may be a single pixel, so at least 3 are kept to leave something to
        // grab with the mouse.
        const int side = std::max(3, pixelMetric(PM_SplitterWidth, option, widget));
        return QSize(side, side);
    }
    case CT_ProgressBar: {
        const QSize b = base();
        // The orientation field belongs to version 2 of this option, so an older one gets the base
        // size untouched.
        const auto* bar = typed<QStyleOptionProgressBar>(option, QStyleOption::SO_ProgressBar, 2);
        if (!bar)
            return b;
        if (bar->orientation == Qt::Horizontal)
            return QSize(b.width(), int(18 * m_scale + 1));
        return QSize(int(18 * m_scale + 1), b.height());
    }
    case CT_MenuItem:
        if (typed<QStyleOptionMenuItem>(option, QStyleOption::SO_MenuItem))
            return menuItemSize(option, contentsSize, widget);
        return base();
    case CT_MenuBarItem: {
        const QSize b = base();
        return QSize(b.width(), int(b.height() + 2 * m_scale));
    }
    case CT_Slider: {
        const QStyleOptionSlider* slider = metricsSliderOption(option);
        if (!slider)
            return base();
        return sliderSizeFromContents(this, slider, base(), widget);
    }
    case CT_ScrollBar: {
        const QStyleOptionSlider* slider = metricsSliderOption(option);
        if (!slider)
            return base();
        const int e = pixelMetric(PM_ScrollBarExtent, option, widget);
        // The shortest bar holds the smallest slider plus a square of the bar's own thickness at
        // each end. With an extent of 15 and a slider of 19 that is 49 by 15.
        const int length = pixelMetric(PM_ScrollBarSliderMin, option, widget) + 2 * e;
        return slider->orientation == Qt::Horizontal ? QSize(length, e) : QSize(e, length);
    }
    case CT_SizeGrip: {
        QPixmap pixmap;
        getPixmap("skin/statusbar-resizeico.png", pixmap);
        return QSize(pixmap.width(), pixmap.height() - 5);
    }
    case CT_HeaderSection:
        if (const auto* header = typed<QStyleOptionHeader>(option, QStyleOption::SO_Header)) {
            QStyleOptionHeader copy = *header;
            // Clearing the icon in a copy keeps it from enlarging the section, while the caller's
            // option still has it.
            copy.icon = QIcon();
            return QProxyStyle::sizeFromContents(type, &copy, contentsSize, widget);
        }
        return base();
    default: break;
    }
    return base();
}

// Computes both rectangles together because the text starts where the icon ends. Vertical tabs are
// laid out in their own unrotated frame, starting at (0, 0) with width and height swapped, while
// horizontal ones are mirrored for right-to-left text. textRect is always written; iconRect is
// left untouched when the tab has no icon. Neither pointer may be null.
void NemroStyle::tabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                           QRect* iconRect) const
{
    QRect tr = option->rect;
    const bool vertical = isVerticalTab(option->shape);
    if (vertical)
        tr.setRect(0, 0, tr.height(), tr.width());
    int vShift = pixelMetric(PM_TabBarTabShiftVertical, option, widget);
    const int hShift = pixelMetric(PM_TabBarTabShiftHorizontal, option, widget);
    const int hSpace = pixelMetric(PM_TabBarTabHSpace, option, widget);
    const int vSpace = pixelMetric(PM_TabBarTabVSpace, option, widget);
    const int hpad = isTriangular(option->shape) ? 2 : hSpace / 2;
    const int vpad = vSpace / 2;
    if (option->shape == QTabBar::RoundedSouth || option->shape == QTabBar::TriangularSouth)
        vShift = -vShift;
    // Without a vertical shift this grows the rectangle equally above and below, by 3 pixels each
    // for a spacing of 6, so the centre used to place the icon stays where it was.
    tr.adjust(0, vShift - vpad, 0, vpad);
    if ((option->state & State_Selected) && isRounded(option->shape)) {
        tr.setTop(tr.top() - vShift);
        tr.setRight(tr.right() - hShift);
    }
    const int m = int(StyleManager::StyleScale() * 4);
    int leftPad = m;
    int rightPad = m;
    // The reserved space is the button plus a gap m on both sides, which matches where
    // tabButtonRect puts it. A button 16 wide at scale 1 reserves 24. On a vertical tab the button
    // stays upright, so its height is what it takes up along the tab.
    if (option->leftButtonSize.width() > 0 && option->leftButtonSize.height() > 0)
        leftPad = 2 * m + (vertical ? option->leftButtonSize.height()
                                    : option->leftButtonSize.width());
    if (option->rightButtonSize.width() > 0 && option->rightButtonSize.height() > 0)
        rightPad = 2 * m + (vertical ? option->rightButtonSize.height()
                                     : option->rightButtonSize.width());
    if (!option->icon.isNull()) {
        QSize iconSize = option->iconSize;
        if (!iconSize.isValid()) {
            const int side = pixelMetric(PM_SmallIconSize);
            iconSize = QSize(side, side);
        }
        const QSize actual = option->icon.actualSize(
            iconSize, (option->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled,
            (option->state & State_Selected) ? QIcon::On : QIcon::Off);
        // Centres the icon and then lowers it by one pixel. A tab 30 high at the origin, grown by
        // 3 each way, runs from -3 to 32, so its middle is 14 and a 16 pixel icon starts at 14 - 8
        // + 1 = 7.
        QRect icon(tr.left() + leftPad, (tr.top() + tr.bottom()) / 2 - actual.height() / 2 + 1,
                   actual.width(), actual.height());
        if (!vertical)
            icon = visualRect(option->direction, option->rect, icon);
        *iconRect = icon;
        leftPad += actual.width() + m;
    }
    // The larger of the two paddings applies, not their sum. At scale 1 a 16 pixel icon makes
    // leftPad 4 + 16 + 4 = 24, which beats an hpad of 12, but without an icon or button the 12
    // wins over 4.
    tr.setLeft(tr.left() + std::max(leftPad, hpad));
    tr.setRight(tr.right() - std::max(rightPad, hpad));
    if (!vertical)
        tr = visualRect(option->direction, option->rect, tr);
    *textRect = tr;
}

// Places one of the two tab buttons, for example a close button, at an end of the tab and centres
// it across the tab. The option must be version 3 or later, since the button sizes are read from
// it.
QRect NemroStyle::tabButtonRect(SubElement element, const QStyleOptionTab* tab,
                                const QWidget* widget) const
{
    int vShift = proxy()->pixelMetric(PM_TabBarTabShiftVertical, tab, widget);
    int hShift = proxy()->pixelMetric(PM_TabBarTabShiftHorizontal, tab, widget);
    const QTabBar::Shape shape = tab->shape;
    const bool south = shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth;
    const bool west = shape == QTabBar::RoundedWest || shape == QTabBar::TriangularWest;
    const bool east = shape == QTabBar::RoundedEast || shape == QTabBar::TriangularEast;
    if (south)
        vShift = -vShift;
    if (west || east) {
        // On a side tab the two shifts change roles along with the axes, and their signs then
        // depend on which side the tab bar is on.
        std::swap(vShift, hShift);
        hShift = -hShift;
        vShift = -vShift;
        if (west)
            hShift = -hShift;
    }
    // The shifts apply to unselected tabs only, so they are cleared before the rectangle is
    // adjusted.
    if (tab->state & State_Selected) {
        hShift = 0;
        vShift = 0;
    }
    QRect tr = tab->rect;
    tr.setRight(tr.right() + hShift);
    tr.setBottom(tr.bottom() + vShift);
    const bool left = element == SE_TabBarTabLeftButton;
    const QSize size = left ? tab->leftButtonSize : tab->rightButtonSize;
    const int w = size.width(), h = size.height();
    const int m = int(StyleManager::StyleScale() * 4);
    // An odd remainder is rounded up here but down for midWidth: a button 16 high in a tab 29 high
    // gets 7.
    const int midHeight = int(std::ceil(float(tr.height() - h) / 2.0f));
    const int midWidth = (tr.width() - w) / 2;
    if (!(west || east)) {
        const QRect r = left ? QRect(tab->rect.left() + m, midHeight, w, h)
                             : QRect(tab->rect.right() - w - m, midHeight, w, h);
        return visualRect(tab->direction, tab->rect, r);
    }
    // When this holds, the button goes to the lower end of the tab, where a west tab has its left
    // button and an east tab its right one. With a tab 100 high, a button 16 high and m of 4, it
    // starts 80 pixels below the tab's top; otherwise it starts 4 below.
    const bool atTop = (left && west) || (!left && east);
    if (atTop)
        return QRect(midWidth, tab->rect.top() + tab->rect.height() - m - h, w, h);
    return QRect(midWidth, tab->rect.top() + m, w, h);
}

QRect NemroStyle::subElementRect(SubElement element, const QStyleOption* option,
                                 const QWidget* widget) const
{
    auto base = [&]() { return QProxyStyle::subElementRect(element, option, widget); };
    // Mirroring flips the rectangle within the option's rectangle for right-to-left layouts and
    // changes nothing for left-to-right ones. Applying it twice restores the original.
    auto mirror = [&](const QRect& r) {
        return option ? visualRect(option->direction, option->rect, r) : r;
    };
    switch (element) {
    case SE_RadioButtonIndicator: {
        if (!option)
            return base();
        // The rectangle is flipped, grown and flipped back, so the extra column appears on the
        // right in left-to-right layouts and on the left in right-to-left ones.
        QRect r = mirror(base());
        r.adjust(0, 0, 1, 1);
        return mirror(r);
    }
    // All three parts cover the whole widget, so the label lies over the bar instead of beside it.
    case SE_ProgressBarGroove:
    case SE_ProgressBarContents:
    case SE_ProgressBarLabel: return option ? option->rect : QRect();
    case SE_HeaderLabel: {
        QRect r = base();
        r.adjust(1, 0, -1, 0);
        return mirror(r);
    }
    case SE_TabWidgetTabContents: {
        const auto* frame =
            typed<QStyleOptionTabWidgetFrame>(option, QStyleOption::SO_TabWidgetFrame);
        if (!frame)
            return QRect();
        QRect r = QProxyStyle::subElementRect(SE_TabWidgetTabPane, option, widget);
        // A tab widget without a frame line gives its pages the whole pane. Otherwise the page is
        // inset to keep off the frame, by less at the sides and bottom for the scroll-over shape.
        if (frame->lineWidth > 0) {
            if (widgetShape(widget) == QLatin1String(nemroShapeScrollOver))
                r.adjust(1, 2, -1, -1);
            else
                r.adjust(2, 2, -2, -2);
        }
        return r;
    }
    case SE_GroupBoxLayoutItem: {
        const auto* box = typed<QStyleOptionGroupBox>(option, QStyleOption::SO_GroupBox);
        if (!box)
            return QRect();
        QRect r = option->rect;
        // A group box with a title or check box is aligned in layouts 2 pixels lower at the top;
        // one with neither uses its full rectangle.
        if (box->subControls & (SC_GroupBoxCheckBox | SC_GroupBoxLabel))
            r.setTop(r.top() + 2);
        return mirror(r);
    }
    case SE_TabBarTabLeftButton:
    case SE_TabBarTabRightButton: {
        const QStyleOptionTab* tab = tabOption(option, 3);
        if (!tab)
            return QRect();
        return tabButtonRect(element, tab, widget);
    }
    case SE_TabBarTabText: {
        const QStyleOptionTab* tab = tabOption(option);
        if (!tab)
            return QRect();
        QStyleOptionTab copy = *tab;
        QRect text, icon;
        tabLayout(&copy, widget, &text, &icon);
        return mirror(text);
    }
    case SE_ToolBarHandle: {
        // A real tool bar option goes to the base style. Any other option gets a strip at the
        // start of the bar, inside the frame.
        if (option && option->type == QStyleOption::SO_ToolBar)
            return base();
        if (!option || option->version < 1)
            return QRect();
        const int fw = pixelMetric(PM_ToolBarFrameWidth);
        const int e = pixelMetric(PM_ToolBarHandleExtent);
        const int w = option->rect.width(), h = option->rect.height();
        if (!(option->state & State_Horizontal))
            return QRect(QPoint(fw, fw), QPoint(w - 1 - fw, fw + e - 1));
        // Both corner points belong to the rectangle, hence the -1 terms. With a frame of 1, a
        // handle of 9 and a bar 30 high, it runs from (1, 1) to (9, 28), which is 9 by 28 pixels.
        return QRect(QPoint(fw, fw), QPoint(fw + e - 1, h - 1 - fw));
    }
    default: break;
    }
    return base();
}

// The first matching rule wins, so the special pairs have to stay above the general ones. c1 is
// the control that comes first and c2 the one after it, and several rules depend on that order.
// The results are plain pixels that do not follow the scale.
int NemroStyle::layoutSpacingImplementation(QSizePolicy::ControlType c1,
                                            QSizePolicy::ControlType c2,
                                            Qt::Orientation orientation, const QStyleOption*,
                                            const QWidget*) const
{
    using P = QSizePolicy;
    const bool horizontal = orientation == Qt::Horizontal;
    // Control types are bit flags, so one mask can test several kinds, and either control may
    // match.
    auto any = [&](P::ControlTypes types) { return (types & c1) || (types & c2); };
    // Must precede the next rule, which also matches button boxes and would give 10 or 9 instead
    // of 11.
    if (c2 == P::ButtonBox)
        return 11;
    if (any(P::PushButton | P::ButtonBox))
        return horizontal ? 10 : 9;
    // Applies only when the label comes first, keeping it close to the field it describes. A field
    // followed by a label falls through to the later rules.
    if (c1 == P::Label &&
        (P::ControlTypes(P::Label | P::DefaultType | P::CheckBox | P::ComboBox | P::LineEdit |
                         P::RadioButton | P::Slider | P::SpinBox | P::ToolButton) &
         c2))
        return 5;
    // Check boxes and radio buttons sit tightly when stacked but need more room side by side. Two
    // radio buttons are left to the next rule, which stacks them closer still.
    if ((c1 == P::CheckBox && (c2 == P::CheckBox || c2 == P::RadioButton)) ||
        (c1 == P::RadioButton && c2 == P::CheckBox))
        return horizontal ? 8 : 2;
    if (c1 == P::RadioButton && c2 == P::RadioButton)
        return horizontal ? 8 : 1;
    if (horizontal && (c2 == P::CheckBox || c2 == P::RadioButton))
        return 8;
    // Stands before the rule for input fields, so a group box next to a combo box gets 11 and not
    // 7.
    if (any(P::Frame | P::GroupBox | P::TabWidget))
        return 11;
    if (any(P::ComboBox | P::Line | P::LineEdit | P::Slider | P::SpinBox))
        return 7;
    // Reached by pairs no rule names, such as two tool buttons.
    return 6;
}

}  // namespace Nemro::Style
