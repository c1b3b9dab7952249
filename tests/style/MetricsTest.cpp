// Pixel metrics, sizes, sub-element and sub-control rectangles at scales 1.0, 1.5 and 2.0.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenu>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOption>
#include <QToolButton>

#include "StyleTestSupport.h"
#include "style/NemroStyle.h"
#include "style/StyleCommon.h"
#include "style/StyleManager.h"

namespace MetricsTestLocal {

using namespace Nemro::Style;

namespace {

// One expected row: a metric and its value at scales 1.0, 1.5 and 2.0. For example, 13 x 1.5 =
// 19.5 is cut to 19, and with the odd rule a base of 14 gives 14 | 1 = 15, 21 | 1 = 21 and 28 | 1
// = 29. Rows with three equal numbers, such as 9, 9, 9 for the left layout margin, are metrics
// that don't follow the scale.
struct ScaledMetric {
    QStyle::PixelMetric metric;
    int at10, at15, at20;
};

// n x s truncated; "| 1" forces odd values.
const ScaledMetric kMetrics[] = {
    {QStyle::PM_ButtonMargin, 6, 9, 12},
    {QStyle::PM_ButtonDefaultIndicator, 0, 0, 0},
    {QStyle::PM_ButtonShiftHorizontal, 0, 0, 0},
    {QStyle::PM_MenuButtonIndicator, 12, 18, 24},
    {QStyle::PM_DefaultFrameWidth, 2, 3, 4},
    {QStyle::PM_SpinBoxFrameWidth, 1, 1, 2},
    {QStyle::PM_MaximumDragDistance, -1, -1, -1},
    {QStyle::PM_ScrollBarExtent, 15, 21, 29},
    {QStyle::PM_ScrollBarSliderMin, 19, 27, 37},
    {QStyle::PM_SliderThickness, 8, 11, 16},
    {QStyle::PM_SliderControlThickness, 6, 9, 12},
    {QStyle::PM_SliderLength, 26, 39, 52},
    {QStyle::PM_SliderTickmarkOffset, 0, 0, 0},
    {QStyle::PM_SliderSpaceAvailable, 0, 0, 0},
    {QStyle::PM_DockWidgetSeparatorExtent, 6, 9, 12},
    {QStyle::PM_DockWidgetHandleExtent, 20, 30, 40},
    {QStyle::PM_DockWidgetFrameWidth, 1, 1, 1},
    {QStyle::PM_TabBarTabOverlap, 3, 4, 6},
    {QStyle::PM_TabBarTabHSpace, 24, 36, 48},
    {QStyle::PM_TabBarTabVSpace, 2, 3, 4},
    {QStyle::PM_TabBarBaseOverlap, 2, 2, 2},
    {QStyle::PM_ProgressBarChunkWidth, 2, 3, 4},
    {QStyle::PM_SplitterWidth, 1, 1, 2},
    {QStyle::PM_TitleBarHeight, 30, 45, 60},
    {QStyle::PM_MenuHMargin, 0, 0, 0},
    {QStyle::PM_MenuPanelWidth, 2, 3, 4},
    {QStyle::PM_MenuBarPanelWidth, 1, 1, 2},
    {QStyle::PM_MenuBarItemSpacing, 3, 4, 6},
    {QStyle::PM_MenuBarVMargin, 2, 3, 4},
    {QStyle::PM_IndicatorWidth, 13, 19, 26},
    {QStyle::PM_ExclusiveIndicatorHeight, 13, 19, 26},
    {QStyle::PM_MdiSubWindowFrameWidth, 4, 6, 8},
    {QStyle::PM_HeaderMargin, 3, 4, 6},
    {QStyle::PM_TabBarTabShiftVertical, 0, 0, 0},
    {QStyle::PM_ToolBarFrameWidth, 1, 1, 2},
    {QStyle::PM_ToolBarHandleExtent, 9, 13, 18},
    {QStyle::PM_ToolBarItemSpacing, 1, 1, 2},
    {QStyle::PM_ToolBarItemMargin, 0, 0, 0},
    {QStyle::PM_ToolBarSeparatorExtent, 2, 3, 4},
    {QStyle::PM_ToolBarExtensionExtent, 11, 16, 22},
    {QStyle::PM_ToolBarIconSize, 29, 43, 58},
    {QStyle::PM_TabBarIconSize, 12, 18, 24},
    // The size-grip image is 21 high: (21 - 5) x s, the image itself at the scale.
    {QStyle::PM_DockWidgetTitleMargin, 2, 2, 2},
    {QStyle::PM_LayoutLeftMargin, 9, 9, 9},
    {QStyle::PM_LayoutHorizontalSpacing, -1, -1, -1},
    {QStyle::PixelMetric(QStyle::PM_CustomBase + 1), 20, 30, 40},
};

// Each TEST_P body below runs once for each scale listed in INSTANTIATE_TEST_SUITE_P, on a new
// fixture object, so no test can rely on what another one left in the fixture.
class ScaledStyle : public ::testing::TestWithParam<double> {
protected:
    // The style is the application style, so that its images load at its scale.
    void SetUp() override
    {
        // The scale has to be in place before a test body asks for a metric, since the expected
        // numbers are picked by the same parameter.
        StyleManager::applyStyle(new NemroStyle, GetParam());
        // The pointer is read back from the application rather than kept from the new expression,
        // so the tests work on the style that is really installed. If that is of another class,
        // the cast gives null.
        style_ = qobject_cast<NemroStyle*>(QApplication::style());
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies may dereference
        // style_ without a check. TearDown still runs.
        ASSERT_NE(style_, nullptr);
    }
    // The application style outlives the fixture. Without this reset the 2.0 run would leave its
    // scale behind for the tests that follow, and the StyleGeometry tests expect the numbers of
    // scale 1.0.
    void TearDown() override { StyleManager::applyStyle(new NemroStyle, 1.0); }
    // Comparing doubles with == is exact here because 1.0 and 1.5 have exact binary forms. Any
    // other parameter falls through to c, so a fourth scale in the instantiation would be checked
    // against the 2.0 numbers until this method and the table get a column for it.
    int pick(int a, int b, int c) const
    {
        return GetParam() == 1.0 ? a : GetParam() == 1.5 ? b : c;
    }
    // Set by SetUp and not deleted by the fixture.
    NemroStyle* style_ = nullptr;
// Plain token replacement that reaches beyond the class, down to the #undef. In that stretch a
// test can neither declare a variable called style nor write QApplication::style(), because both
// would expand to (*style_). SetUp may use QApplication::style() because it stands above this
// line, and the tests that need the name for themselves come after the #undef.
#define style (*style_)
};

TEST_P(ScaledStyle, PixelMetricsFollowTheTable)
{
    // Neither an option nor a widget is passed, so these are the values without any context; the
    // next two tests show how a shape, a widget class or an option changes some of them. EXPECT_EQ
    // goes on after a mismatch, so one run reports all wrong rows, told apart by the metric
    // number.
    for (const ScaledMetric& m : kMetrics)
        EXPECT_EQ(style.pixelMetric(m.metric), pick(m.at10, m.at15, m.at20)) << "metric " << m.metric;
}

TEST_P(ScaledStyle, ShapeDependentMetrics)
{
    // A widget without a parent and without a shape, used below both as the unshaped case and as a
    // window.
    QWidget plain;
    QScrollBar mini, midi;
    // The shape is a dynamic property on the widget, and the style can see it only when the widget
    // is passed as the third argument of pixelMetric.
    mini.setProperty(nemroShapeProperty, "ScrollMini");
    midi.setProperty(nemroShapeProperty, "ScrollMidi");
    // The odd rule holds for the shaped bars too: a base of 6 gives 6 | 1 = 7, 9 | 1 = 9 and 12 |
    // 1 = 13, and a base of 10 gives 11, 15 and 21. The table has 15, 21 and 29 for a bar without
    // a widget.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &mini), pick(7, 9, 13));
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &midi), pick(11, 15, 21));
    QMenu menu;
    // Here the widget's class decides, not a shape: a menu gets 1, 1, 2 where the table has 2, 3,
    // 4.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &menu), pick(1, 1, 2));
    QWidget icons;
    icons.setProperty(nemroShapeProperty, "IconMenu");
    // 21 x 1.5 = 31.5 is cut to 31. The same metric gives three different sizes in this test:
    // IconMenu 21, ToolType 29 and no shape 16 at scale 1.0.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SmallIconSize, nullptr, &icons), pick(21, 31, 42));
    QWidget toolType;
    toolType.setProperty(nemroShapeProperty, "ToolType");
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SmallIconSize, nullptr, &toolType), pick(29, 43, 58));
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SmallIconSize, nullptr, &plain), pick(16, 24, 32));
    QWidget topBar;
    topBar.setProperty(nemroShapeProperty, "TopBar");
    // Zero at every scale, against 1, 1, 2 for a tool bar frame without this shape.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, &topBar), 0);
    // Layout margins are fixed pixels: 11 for a window, 9 for a child.
    QWidget child(&plain);
    // No pick() here, since these margins stay the same at every scale. The table's value of 9,
    // asked for without a widget, equals that of a child.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &plain), 11);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &child), 9);
}

TEST_P(ScaledStyle, TabAndSliderMetricsWithOptions)
{
    QStyleOptionTab tab;
    // The shape of the tab selects the vertical space: 7 for a triangular tab and 6 for a rounded
    // one at scale 1.0, while the table has 2 without an option.
    tab.shape = QTabBar::TriangularNorth;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TabBarTabVSpace, &tab), pick(7, 10, 14));
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TabBarTabOverlap, &tab), pick(1, 1, 2));
    // The text is still empty at this point. Giving the tab a text raises the horizontal space
    // from 6 to 24 at scale 1.0, so this check has to stay before the assignment to tab.text.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TabBarTabHSpace, &tab), pick(6, 9, 12));
    tab.text = QStringLiteral("x");
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TabBarTabHSpace, &tab), pick(24, 36, 48));
    tab.shape = QTabBar::RoundedNorth;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TabBarTabVSpace, &tab), pick(6, 9, 12));
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 200, 30);
    slider.orientation = Qt::Horizontal;
    slider.tickPosition = QSlider::TicksBelow;
    // Without an option both slider metrics are 0 in the table; they need the tick position and
    // the rectangle given here.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderTickmarkOffset, &slider), pick(12, 18, 24));
    // The length of the slider less that of its handle: 200 - 26 = 174 at scale 1.0 and 200 - 52 =
    // 148 at 2.0.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider), 200 - pick(26, 39, 52));
}

TEST_P(ScaledStyle, ContentsSizes)
{
    QPushButton left(QStringLiteral("Go"));
    left.setProperty(nemroShapeProperty, "PushLeft");
    QStyleOptionButton button;
    const QSize a = style.sizeFromContents(QStyle::CT_PushButton, &button, QSize(20, 10), &left);
    // The content is too narrow, so the minimum width wins at all three scales: 1 + 30 + 10 = 41
    // becomes 50, 1 + 35 + 15 = 51 becomes 75 and 2 + 40 + 20 = 62 becomes 100.
    EXPECT_EQ(a.width(), std::max(pick(1, 1, 2) + int(20 + 10 * GetParam()) + pick(10, 15, 20), pick(50, 75, 100)));
    EXPECT_EQ(a.height(), pick(19, 27, 37));
    QPushButton right(QStringLiteral("Go"));
    right.setProperty(nemroShapeProperty, "PushRight");
    // The wider content shows the sum itself, above the minimum of the left button: 10 + 70 + 1 =
    // 81 at scale 1.0, 15 + 75 + 1 = 91 at 1.5 and 20 + 80 + 2 = 102 at 2.0. The 10 and the 1
    // change sides against PushLeft, which leaves the sum the same.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_PushButton, &button, QSize(60, 10), &right).width(),
              pick(10, 15, 20) + int(60 + 10 * GetParam()) + pick(1, 1, 2));

    QStyleOptionSlider bar;
    bar.orientation = Qt::Vertical;
    // The content size plays no part. The bar is as wide as its extent and long enough for the
    // shortest slider between two square buttons: 19 + 2 x 15 = 49 at scale 1.0.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ScrollBar, &bar, QSize(1, 1)),
              QSize(pick(15, 21, 29), pick(19, 27, 37) + 2 * pick(15, 21, 29)));
    QStyleOptionProgressBar progress;
    progress.orientation = Qt::Horizontal;
    // The 1 is added before the cut and is not an odd rule: 18 x 1.5 + 1 = 28, where 27 | 1 would
    // stay 27.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ProgressBar, &progress, QSize(100, 10)).height(),
              int(18 * GetParam() + 1));
    // Fixed at 3 x 3 for every scale, and the call has to work with a null option.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Splitter, nullptr, QSize(10, 10)), QSize(3, 3));
    QStyleOptionSlider slider;
    slider.orientation = Qt::Horizontal;
    slider.tickPosition = QSlider::TicksBothSides;
    // Thickness plus the tick offset once for each side: 8 + 24 = 32 at scale 1.0. The content
    // height of 5 is not added.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Slider, &slider, QSize(100, 5)).height(),
              pick(8, 11, 16) + 2 * pick(12, 18, 24));
}

TEST_P(ScaledStyle, SpinAndComboGeometry)
{
    // Width of the button column, shared by the spin box and the combo box: 18 x scale, made odd.
    const int bw = pick(19, 27, 37);
    QStyleOptionSpinBox spin;
    // The box covers x 10 to 109 and y 20 to 49. QRect counts the last pixel in, which is where
    // the -1 in the expected corners comes from.
    spin.rect = QRect(10, 20, 100, 30);
    spin.frame = true;
    spin.subControls = QStyle::SC_All;
    const int fw = pick(1, 1, 2);
    // The buttons split the height of 30 evenly, up on rows 20 to 34 and down on 35 to 49, with no
    // gap or overlap. At scale 1.0 they span x 91 to 109 and reach the box's edge without room for
    // the frame.
    EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp),
              QRect(QPoint(110 - bw, 20), QPoint(109, 20 + 15 - 1)));
    EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown),
              QRect(QPoint(110 - bw, 35), QPoint(109, 49)));
    // At scale 1.0 the field runs from 11 to 90, right up to the buttons at 91. The frame is taken
    // off on the left, top and bottom but not between field and buttons.
    EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField),
              QRect(QPoint(10 + fw, 20 + fw), QPoint(109 - bw, 49 - fw)));
    spin.buttonSymbols = QAbstractSpinBox::NoButtons;
    EXPECT_TRUE(style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp).isNull());
    // With the buttons gone the field takes over their room and the frame counts on the right as
    // well: x 11 to 108 at scale 1.0.
    EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField),
              QRect(QPoint(10 + fw, 20 + fw), QPoint(109 - fw, 49 - fw)));
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 120, 20);
    // The arrow takes the full height at the trailing edge, x 101 to 119 at scale 1.0. Right to
    // left it moves to x 0 to 18.
    EXPECT_EQ(style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow),
              QRect(QPoint(120 - bw, 0), QPoint(119, 19)));
    combo.direction = Qt::RightToLeft;
    EXPECT_EQ(style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow),
              QRect(QPoint(0, 0), QPoint(bw - 1, 19)));
}

TEST_P(ScaledStyle, ToolBarHandleAndTabContents)
{
    QStyleOption option(1);
    // The origin of 50, 50 must not show up in the results: the handle is placed relative to the
    // tool bar's own corner, and only width and height count.
    option.rect = QRect(50, 50, 40, 30);
    option.state = QStyle::State_Horizontal;
    const int fw = pick(1, 1, 2), e = pick(9, 13, 18);
    EXPECT_EQ(style.subElementRect(QStyle::SE_ToolBarHandle, &option),
              QRect(QPoint(fw, fw), QPoint(fw + e - 1, 30 - 1 - fw)));
    // Without State_Horizontal the tool bar is vertical and the handle lies across its top: x 1 to
    // 38, y 1 to 9 at scale 1.0, against x 1 to 9, y 1 to 28 before.
    option.state = QStyle::State_None;
    EXPECT_EQ(style.subElementRect(QStyle::SE_ToolBarHandle, &option),
              QRect(QPoint(fw, fw), QPoint(40 - 1 - fw, fw + e - 1)));
    // A horizontal tab without buttons or icon: the text is inset by max(m, hpad).
    QStyleOptionTab tab;
    tab.rect = QRect(0, 0, 100, 24);
    tab.shape = QTabBar::RoundedNorth;
    tab.text = QStringLiteral("Tab");
    // Half of PM_TabBarTabHSpace for a tab with text, one half for each side. At scale 1.0 the
    // text spans x 12 to 87.
    const int hpad = pick(24, 36, 48) / 2;
    const QRect text = style.subElementRect(QStyle::SE_TabBarTabText, &tab);
    EXPECT_EQ(text.left(), hpad);
    EXPECT_EQ(text.right(), 99 - hpad);
    tab.shape = QTabBar::TriangularNorth;
    const QRect tri = style.subElementRect(QStyle::SE_TabBarTabText, &tab);
    // The lower bound of 2 takes effect only below scale 0.5, so it is not reached here.
    EXPECT_EQ(tri.left(), pick(4, 6, 8));  // max(int(StyleScale() * 4), 2)
}

#undef style
// Group boxes: title, check box, frame and contents are derived from one option that is changed
// step by step, so the order of the blocks matters.
TEST_P(ScaledStyle, GroupBoxLabelCheckBoxFrameAndContents)
{
    NemroStyle& style = *style_;
    QStyleOptionGroupBox box;
    box.rect = QRect(10, 5, 200, 100);  // l 10, t 5, r 209, b 104
    box.text = QStringLiteral("Title");
    box.textAlignment = Qt::AlignLeft;
    box.direction = Qt::LeftToRight;
    box.fontMetrics = QFontMetrics(QApplication::font());
    box.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    // Text sizes are measured with the option's own font, so the expected rectangles hold whatever
    // font the machine has.
    const int fh = box.fontMetrics.height();
    // The label is measured with a space after the title, which is part of its expected width.
    const int tw = box.fontMetrics.size(Qt::TextShowMnemonic, QStringLiteral("Title ")).width();
    const int mg = pick(8, 12, 16);
    // Captures box by reference, so every call sees the changes made to the option up to that
    // point.
    auto rect = [&](QStyle::SubControl sc) { return style.subControlRect(QStyle::CC_GroupBox, &box, sc); };
    EXPECT_EQ(rect(QStyle::SC_GroupBoxLabel), QRect(10 + mg, 5, tw, fh));
    EXPECT_EQ(rect(QStyle::SC_GroupBoxCheckBox), QRect(10 + mg, 5, tw, fh)) << "without a check box both are the label";

    box.subControls |= QStyle::SC_GroupBoxCheckBox;
    const int iw = style.pixelMetric(QStyle::PM_IndicatorWidth), ih = style.pixelMetric(QStyle::PM_IndicatorHeight);
    // Distance from the check box to the label, to which two corrections apply: left to right the
    // label starts 2 less than cw after the check box, and right to left cw is the extra width of
    // the pair.
    const int cw = iw + style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing) - 1;
    // The check box is centred on the height of the title line: with a title 4 pixels higher than
    // the indicator it starts 2 pixels down, at y 7.
    EXPECT_EQ(rect(QStyle::SC_GroupBoxCheckBox), QRect(10 + mg, 5 + (fh - ih) / 2, iw, ih));
    EXPECT_EQ(rect(QStyle::SC_GroupBoxLabel), QRect(10 + mg + cw - 2, 5, tw, fh));
    // Right to left the pair stands at the right end of the title line; the label is not moved.
    box.direction = Qt::RightToLeft;
    // The pair is tw + cw wide and ends mg before the right edge. At scale 1.0 that end is 209 - 8
    // = 201, so a pair 60 wide would start at 142.
    const int left = 209 - mg - (tw + cw) + 1;
    EXPECT_EQ(rect(QStyle::SC_GroupBoxCheckBox), QRect(left + tw + cw - 1 - iw, 5 + (fh - ih) / 2, iw, ih));
    EXPECT_EQ(rect(QStyle::SC_GroupBoxLabel), QRect(left, 5, tw, fh));
    box.direction = Qt::LeftToRight;

    // Frame and contents: the title's height in absolute coordinates.
    const int va = style.styleHint(QStyle::SH_GroupBox_TextLabelVerticalAlignment, &box);
    // The style hint decides where the frame starts: through the middle of the title, below it, or
    // at 0 for any other alignment. The contents don't depend on it and always clear the full
    // title height.
    const int tm = (va & Qt::AlignVCenter) ? fh / 2 : (va & Qt::AlignTop) ? fh : 0;
    const int fw = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &box);
    // Only the top is measured from 0; left, right and bottom still follow box.rect.
    EXPECT_EQ(rect(QStyle::SC_GroupBoxFrame), QRect(QPoint(10, tm), QPoint(209, 104)));
    EXPECT_EQ(rect(QStyle::SC_GroupBoxContents), QRect(QPoint(10 + fw, fh + fw), QPoint(209 - fw, 104 - fw)));
    // A flat box gives up no frame width on any side, but the title still keeps its height.
    box.features = QStyleOptionFrame::Flat;
    EXPECT_EQ(rect(QStyle::SC_GroupBoxContents), QRect(QPoint(10, fh), QPoint(209, 104)));
    // Without title and check box nothing is kept for them.
    box.features = QStyleOptionFrame::None;
    // The check box flag has to go together with the text, since either one would keep the title
    // line.
    box.text.clear();
    box.subControls = QStyle::SC_GroupBoxFrame;
    EXPECT_EQ(rect(QStyle::SC_GroupBoxFrame), QRect(QPoint(10, 0), QPoint(209, 104)));
    EXPECT_EQ(rect(QStyle::SC_GroupBoxContents), QRect(QPoint(10 + fw, fw), QPoint(209 - fw, 104 - fw)));
}

// A combo box given its size hint shows its longest entry whole: the label the style draws
// (the edit field less a pixel each side) holds the text, for plain and editable boxes, with the
// program's fonts and at every scale; so does a box at its minimum size for its current entry.
TEST_P(ScaledStyle, AComboBoxAtItsSizeHintShowsItsTextWhole)
{
    for (const bool editable : {false, true}) {
        for (const char* text : {"DejaVu Sans", "Without restriction", "W", "Delete Cropped Area"}) {
            // Names the text and the kind of box in every failure inside the loop.
            SCOPED_TRACE(std::string(text) + (editable ? " editable" : ""));
            QComboBox box;
            box.setEditable(editable);
            box.addItem(QString::fromLatin1(text));
            box.setSizeAdjustPolicy(QComboBox::AdjustToContents);
            // The widget itself gets the size under test, and option.rect repeats it further down.
            box.resize(box.sizeHint());
            QStyleOptionComboBox option;
            option.initFrom(&box);
            // initFrom fills in only the general fields such as state, direction, font metrics and
            // rectangle, so what belongs to a combo box is set by hand.
            option.editable = editable;
            option.currentText = box.currentText();
            option.rect = QRect(QPoint(0, 0), box.sizeHint());
            const QRect field = QApplication::style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
            // A line edit keeps a margin of its own inside the field.
            const int room = field.width() - (editable ? 4 : 2);
            // The drawn text needs its full horizontal advance. The field, box and bounding widths
            // are printed because a failure depends on the font in use.
            EXPECT_GE(room, box.fontMetrics().horizontalAdvance(box.currentText()))
                << "box " << box.sizeHint().width() << " field " << field.width() << " bounding "
                << box.fontMetrics().boundingRect(box.currentText()).width();
        }
    }
}

// These values must match the three columns that pick() chooses from.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledStyle, ::testing::Values(1.0, 1.5, 2.0));

TEST(StyleGeometry, ScrollBarOfTheWorkedExample)
{
    // Used directly, without being installed as the application style. The bar's 15 pixels match
    // the extent at scale 1.0.
    NemroStyle style;
    QStyleOptionSlider bar;
    bar.rect = QRect(0, 0, 15, 200);
    bar.orientation = Qt::Vertical;
    bar.minimum = 0;
    bar.maximum = 100;
    bar.pageStep = 100;
    bar.sliderPosition = 0;
    bar.state = QStyle::State_Enabled;
    // Two buttons of 15 leave a groove of 170, y 15 to 184. The slider gets 170 x 100 / (100 +
    // 100) = 85 pixels, y 15 to 99, and the page areas meet at its middle: 15 + 85 / 2 = 57 is the
    // first row of the lower one.
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSubPage),
              QRect(QPoint(0, 15), QPoint(14, 56)));
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarAddPage),
              QRect(QPoint(0, 57), QPoint(14, 184)));
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider),
              QRect(QPoint(0, 15), QPoint(14, 99)));
    // The slider is found before the page areas that run under it.
    EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_ScrollBar, &bar, QPoint(7, 50)),
              QStyle::SC_ScrollBarSlider);
    // Row 150 is past the slider's end at 99, so the page area answers. Row 50 lies both in the
    // slider and in the upper page area.
    EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_ScrollBar, &bar, QPoint(7, 150)),
              QStyle::SC_ScrollBarAddPage);
    // ScrollOver: the add-line button is one pixel longer.
    QScrollBar over;
    over.setProperty(nemroShapeProperty, "ScrollOver");
    // The button starts at 184 instead of 185, and the page area gives up that row, ending at 183,
    // so the two don't overlap. The shape comes from the widget, which has to be passed.
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarAddLine, &over),
              QRect(QPoint(0, 184), QPoint(14, 199)));
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarAddPage, &over).bottom(), 183);
    // An empty range: no slider, both pages meet in the middle.
    bar.maximum = 0;
    bar.state = QStyle::State_None;
    EXPECT_FALSE(style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider).isValid());
    // The groove of 170 is halved: 15 + 85 = 100 starts the lower page area.
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSubPage).bottom(), 99);
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarAddPage).top(), 100);
}

TEST(StyleGeometry, SliderGrooveAndHandle)
{
    NemroStyle style;
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 226, 8);
    slider.orientation = Qt::Horizontal;
    slider.minimum = 0;
    slider.maximum = 200;
    slider.sliderPosition = 100;
    // The groove keeps one pixel free above and below, rows 1 to 6 of 8, and runs the full length.
    EXPECT_EQ(style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove),
              QRect(QPoint(0, 1), QPoint(225, 6)));
    // The handle is 26 long and can travel 226 - 26 = 200 pixels, so with a range of 200 one step
    // is one pixel and position 100 starts at x 100.
    EXPECT_EQ(style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle),
              QRect(QPoint(100, 0), QPoint(125, 7)));
    // A slider whose minimum equals its maximum keeps its handle at the start.
    slider.maximum = 0;
    slider.sliderPosition = 0;
    EXPECT_EQ(style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle).left(), 0);
}

TEST(StyleGeometry, StyleHintsAndWindowMask)
{
    NemroStyle style;
    EXPECT_EQ(style.styleHint(QStyle::SH_DialogButtonLayout), 2);
    EXPECT_EQ(style.styleHint(QStyle::SH_ToolButton_PopupDelay), 400);
    EXPECT_EQ(style.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), int(Qt::LeftButton));
    QStyleOptionComboBox combo;
    combo.editable = true;
    // The popup hint follows the editable flag of the option, so both states are checked.
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, &combo), 0);
    combo.editable = false;
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, &combo), 1);
    QStyleOption option;
    option.rect = QRect(0, 0, 10, 10);
    // The hint has to answer 1 even when the caller passes no object to receive the mask.
    EXPECT_EQ(style.styleHint(QStyle::SH_WindowFrame_Mask, &option), 1);
    QStyleHintReturnMask mask;
    EXPECT_EQ(style.styleHint(QStyle::SH_WindowFrame_Mask, &option, nullptr, &mask), 1);
    EXPECT_EQ(mask.region.rectCount() > 0, true);
    // Counting the pixels outside the mask catches a wrong cut anywhere in the 10 x 10 square; the
    // three points after it tell where the cut lies. The top left corner loses more than its
    // corner pixel, while at the bottom x 1 is still inside.
    int missing = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            missing += mask.region.contains(QPoint(x, y)) ? 0 : 1;
    EXPECT_EQ(missing, 8);
    EXPECT_FALSE(mask.region.contains(QPoint(0, 1)));
    EXPECT_FALSE(mask.region.contains(QPoint(9, 9)));
    EXPECT_TRUE(mask.region.contains(QPoint(1, 9)));
}

TEST(StyleGeometry, LayoutSpacingRules)
{
    NemroStyle style;
    using P = QSizePolicy;
    // Spacing depends on the pair of controls and, for some pairs, on the direction: label and
    // push button are 10 apart side by side but 9 when stacked, while label and line edit are 5
    // both ways. Two default controls stacked get 6. The numbers are plain pixels at scale 1.0.
    EXPECT_EQ(style.layoutSpacing(P::RadioButton, P::RadioButton, Qt::Vertical), 1);
    EXPECT_EQ(style.layoutSpacing(P::Label, P::LineEdit, Qt::Horizontal), 5);
    EXPECT_EQ(style.layoutSpacing(P::Label, P::LineEdit, Qt::Vertical), 5);
    EXPECT_EQ(style.layoutSpacing(P::LineEdit, P::LineEdit, Qt::Vertical), 7);
    EXPECT_EQ(style.layoutSpacing(P::Label, P::PushButton, Qt::Horizontal), 10);
    EXPECT_EQ(style.layoutSpacing(P::Label, P::PushButton, Qt::Vertical), 9);
    EXPECT_EQ(style.layoutSpacing(P::Label, P::ButtonBox, Qt::Vertical), 11);
    EXPECT_EQ(style.layoutSpacing(P::CheckBox, P::RadioButton, Qt::Vertical), 2);
    EXPECT_EQ(style.layoutSpacing(P::DefaultType, P::GroupBox, Qt::Vertical), 11);
    EXPECT_EQ(style.layoutSpacing(P::DefaultType, P::DefaultType, Qt::Vertical), 6);
}

TEST(StyleGeometry, ToolButtonOfProgramShapeTakesItsIconSize)
{
    NemroStyle style;
    QToolButton button;
    QPixmap image(24, 24);
    image.fill(Qt::red);
    button.setIcon(QIcon(image));
    button.setProperty(nemroShapeProperty, "ToolButton");
    QStyleOptionToolButton option;
    // The content size of 5 x 5 is not used, and the option is left at its defaults, so the 24 x
    // 24 can only come from the icon of the button passed as the widget.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &option, QSize(5, 5), &button), QSize(24, 24));
}

}  // namespace

}  // namespace MetricsTestLocal
