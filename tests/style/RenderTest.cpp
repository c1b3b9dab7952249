// Drawing of the main style, checked by element geometry and sampled colours on the offscreen
// platform (no font-dependent pixels).
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyleOption>
#include <QElapsedTimer>
#include <QToolButton>

#include "StyleTestSupport.h"
#include "style/NemroStyle.h"
#include "style/Palette.h"
#include "style/StyleCommon.h"
#include "style/StyleManager.h"

using namespace Nemro::Style;
using Nemro::StyleTest::canvas;
using Nemro::StyleTest::pixel;

namespace {

// Each test runs on a NemroStyle of its own, installed at scale 1.0 and then read back from
// QApplication. Drawing therefore goes through the same object that real widgets in a test use,
// and counters kept in the style, such as the animation step, start over.
class Render : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh instance per test matters to the busy bar test, which asserts that the animation
        // step is still 0 on entry. The style pointer is read after this call, because the cast
        // goes through whatever style the application now holds.
        StyleManager::applyStyle(new NemroStyle, 1.0);
        style = qobject_cast<NemroStyle*>(QApplication::style());
        palette = style->standardPalette();
    }
    const ExtendedPalette& skin() const { return style->extendedPalette(); }
    // Borrowed from QApplication, not owned by the fixture. A test that applies another style has
    // to read the pointer again before using it, as the scale-two test does.
    NemroStyle* style = nullptr;
    // A copy by value, so it stays usable after a test replaces the style it was taken from.
    QPalette palette;
};

// Runs the given drawing code on a new w x h canvas and returns the image for pixel checks. Pixels
// the code leaves alone compare equal to white, which is how the tests recognise "nothing drawn
// here". A call whose result equals canvas(w, h) has painted no visible pixel.
template <class Draw>
QImage render(int w, int h, Draw draw)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    draw(p);
    return image;
}

}  // namespace

TEST_F(Render, MixColorsUsesOneIntegerDivision)
{
    const QColor a(200, 100, 0, 77), b(0, 51, 255);
    const QColor m = mixColors(a, b, 50);
    // The third argument is the share of the first colour in percent. Green gives (100 * 50 + 51 *
    // 50) / 100 = 75 and blue gives 255 * 50 / 100 = 127, both cut off rather than rounded. The
    // alpha of 77 comes from the first colour unmixed.
    EXPECT_EQ(m, QColor(100, 75, 127, 77));
    EXPECT_EQ(mixColors(a, b, 100).rgba(), a.rgba());
}

TEST_F(Render, FrameOutlinesTheRing)
{
    QStyleOptionFrame frame;
    // The rectangle covers x 2 to 11 and y 3 to 10, so (2, 3) and (11, 10) are opposite corners on
    // the ring and (12, 10) is the first column past it. An off-by-one in the right edge shows up
    // at one of the last two points.
    frame.rect = QRect(2, 3, 10, 8);
    frame.palette = palette;
    frame.lineWidth = 1;
    const QImage img = render(16, 16, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_Frame, &frame, &p); });
    const QColor mid = palette.color(QPalette::Midlight);
    EXPECT_EQ(pixel(img, 2, 3), mid);
    EXPECT_EQ(pixel(img, 11, 10), mid);
    EXPECT_EQ(pixel(img, 6, 6), QColor(Qt::white));
    EXPECT_EQ(pixel(img, 12, 10), QColor(Qt::white));
    // A zero line width must leave even the corner untouched; a pen of width 0 in Qt would still
    // paint a one-pixel line.
    frame.lineWidth = 0;
    const QImage none = render(16, 16, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_Frame, &frame, &p); });
    EXPECT_EQ(pixel(none, 2, 3), QColor(Qt::white));
}

TEST_F(Render, CommandButtonFillByState)
{
    struct Case {
        QStyle::State state;
        int lighter;
    };
    // Hover lightens the button by 10 % and hover with a press by 20 %, but a press without hover
    // changes nothing, nor does hover on a button that isn't enabled. The factor 100 stands for
    // the plain Button colour.
    const Case cases[] = {{QStyle::State_Enabled, 100},
                          {QStyle::State_Enabled | QStyle::State_MouseOver, 110},
                          {QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken, 120},
                          {QStyle::State_Enabled | QStyle::State_Sunken, 100},
                          {QStyle::State_MouseOver, 100}};
    for (const Case& c : cases) {
        QStyleOptionButton button;
        button.rect = QRect(0, 0, 20, 12);
        button.palette = palette;
        button.state = c.state;
        const QImage img = render(20, 12, [&](QPainter& p) {
            style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &p);
        });
        EXPECT_EQ(pixel(img, 10, 6), palette.color(QPalette::Button).lighter(c.lighter)) << int(c.state);
        // The border is taken from the Active group in each of these states, the one without
        // State_Enabled included, so disabling a button changes neither of the two corners.
        EXPECT_EQ(pixel(img, 0, 0), palette.color(QPalette::Active, QPalette::Midlight));
        EXPECT_EQ(pixel(img, 19, 11), palette.color(QPalette::Active, QPalette::Midlight));
    }
}

TEST_F(Render, ArrowGeometryAndColours)
{
    // A 9 x 20 rectangle gives a size-9 arrow in an 8 x 8 image at (l, t + 5).
    QStyleOption option;
    option.rect = QRect(0, 0, 9, 20);
    option.palette = palette;
    option.state = QStyle::State_Enabled;
    // The pixmap cache is shared by the whole process. Emptying it makes sure the arrow checked
    // here is not one left behind by an earlier test.
    QPixmapCache::clear();
    const QImage img = render(9, 20, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p); });
    const QColor base = skin().getColor(Skin::IndicatorArrowBase, Qt::red);
    // Starts null, and uniting a null rectangle with a pixel yields just that pixel, so the loop
    // ends with the tight bounding box of what was drawn.
    QRect box;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 9; ++x)
            if (pixel(img, x, y) != QColor(Qt::white)) {
                // Requires one flat colour for every painted pixel: an antialiased edge or a
                // second tone in the enabled arrow would fail here.
                EXPECT_EQ(pixel(img, x, y), base);
                box |= QRect(x, y, 1, 1);
            }
    // Stops the test if nothing was drawn, since the row counts below read the top and bottom of
    // this box.
    ASSERT_FALSE(box.isNull());
    // The allowed area spans x 0 to 7 and y 5 to 12. The vertical offset agrees with centring a
    // size-9 arrow in 20 rows: (20 - 9) / 2 = 5.
    EXPECT_TRUE(QRect(0, 5, 8, 8).contains(box));
    // Down arrow: wider at the top than at the bottom.
    int top = 0, bottom = 0;
    for (int x = 0; x < 9; ++x) {
        top += pixel(img, x, box.top()) == base;
        bottom += pixel(img, x, box.bottom()) == base;
    }
    EXPECT_GT(top, bottom);
    // A rectangle one pixel wide is too small for an arrow, and the style has to draw nothing in
    // it.
    option.rect = QRect(0, 0, 1, 20);
    const QImage thin = render(9, 20, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p); });
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(pixel(thin, 0, y), QColor(Qt::white));
    option.rect = QRect(0, 0, 9, 20);
    option.state = QStyle::State_None;
    const QImage off = render(9, 20, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_IndicatorArrowUp, &option, &p); });
    // Samples the up arrow at the centre of the down arrow's box, a point that both triangles
    // cover. Without State_Enabled the colour switches to the disabled one.
    EXPECT_EQ(pixel(off, box.center().x(), box.center().y()), skin().getColor(Skin::IndicatorArrowDisabled, Qt::red));
}

// Separates a widget disabled on its own from one that is disabled through a panel marked as
// fake-disabled. The first gets the disabled image; the second is drawn as if enabled, although
// the style option passed in is the same both times.
TEST_F(Render, CheckBoxImageFollowsStateAndFakeDisabledRule)
{
    QWidget panel;
    QWidget child(&panel);
    child.setEnabled(false);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 13, 13);
    option.palette = palette;
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    option.state = QStyle::State_On;
    auto draw = [&](const QWidget* w) {
        return render(13, 13, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, w); });
    };
    QPixmap checked, checkedDisabled;
    ASSERT_TRUE(style->getPixmap("skin/checkbox-checked.svg", checked));
    ASSERT_TRUE(style->getPixmap("skin/checkbox-checked-disabled.svg", checkedDisabled));
    // Paints the expected pixmap on a canvas of the same size and compares whole images, so
    // transparent parts are blended with the same background on both sides. The painter is ended
    // before the image is read.
    auto same = [](const QImage& a, const QPixmap& b) {
        QImage ref = canvas(13, 13);
        QPainter p(&ref);
        p.drawPixmap(0, 0, b);
        p.end();
        return a == ref;
    };
    EXPECT_TRUE(same(draw(&child), checkedDisabled));
    panel.setEnabled(false);
    StyleManager::SetFakeDisabled(&panel, 1);
    // The child was only disabled through the panel: it is fake-disabled now.
    child.setEnabled(true);
    EXPECT_TRUE(StyleManager::GetFakeDisabledState(&child, false));
    EXPECT_TRUE(same(draw(&child), checked));
    // The style must apply the rule without writing to the caller's option. It still has no
    // State_Enabled and its palette is still in the Disabled group after drawing.
    EXPECT_EQ(option.state, QStyle::State_On);
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
    // Pairs with the call of 1 above and comes before the panel goes out of scope.
    StyleManager::SetFakeDisabled(&panel, -1);
}

// A checked button of shape None gets a panel of 80 parts Window and 20 parts highlight. The panel
// is one pixel smaller on each side at scale 1.0: in the 20 x 20 rectangle it runs from 1 to 18,
// so both outer corners stay white.
TEST_F(Render, ToolButtonPanelShapes)
{
    QToolButton none;
    none.setProperty(nemroShapeProperty, "None");
    QStyleOption option;
    option.rect = QRect(0, 0, 20, 20);
    option.palette = palette;
    option.state = QStyle::State_Enabled | QStyle::State_On;
    const QImage img = render(20, 20, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p, &none); });
    const QColor highlight = skin().getColor(Skin::ToolButtonHighlight, Qt::red);
    EXPECT_EQ(pixel(img, 10, 10), mixColors(palette.color(QPalette::Window), highlight, 80));
    EXPECT_EQ(pixel(img, 1, 1), palette.color(QPalette::Active, QPalette::Midlight));
    EXPECT_EQ(pixel(img, 0, 0), QColor(Qt::white));  // inset by int(s)
    EXPECT_EQ(pixel(img, 19, 19), QColor(Qt::white));
}

TEST_F(Render, ScrollBarArrowLinesByShape)
{
    struct Case {
        const char* shape;
        int lines, offset;
    };
    // The first case gives a tip at column 12 and columns of 1, 3, 5 and 7 pixels going left to 9.
    // ScrollMini has 1 and 3 pixels at columns 11 and 10, and ScrollMidi 1, 3 and 5 at columns 12
    // to 10.
    for (const Case& c : {Case{"", 4, 2}, Case{"ScrollMini", 2, 1}, Case{"ScrollMidi", 3, 2}}) {
        QWidget w;
        w.setProperty(nemroShapeProperty, c.shape);
        QStyleOptionSlider bar;
        bar.orientation = Qt::Horizontal;
        bar.rect = QRect(0, 0, 21, 21);
        bar.palette = palette;
        bar.state = QStyle::State_Enabled;
        const QImage img = render(21, 21, [&](QPainter& p) { style->drawControl(QStyle::CE_ScrollBarAddLine, &bar, &p, &w); });
        const QColor arrow = skin().getColor(Skin::SliderArrow, Qt::red);
        const int cx = 10, cy = 10;
        // Forward (right) arrow: the tip column at cx + offset holds one pixel, each column
        // behind it two more.
        for (int i = 0; i < c.lines; ++i) {
            const int x = cx + c.offset - i;
            int count = 0;
            for (int y = 0; y < 21; ++y)
                count += pixel(img, x, y) == arrow;
            EXPECT_EQ(count, 2 * i + 1) << c.shape << " line " << i;
        }
        // Checks the column just behind the arrow, for instance column 8 in the first case. The
        // arrow has to stop after the stated number of lines and not merely contain them.
        int behind = 0;
        for (int y = 0; y < 21; ++y)
            behind += pixel(img, cx + c.offset - c.lines, y) == arrow;
        EXPECT_EQ(behind, 0) << c.shape;
        // Frame on the outer sides only: the top edge, not the left (touching the page).
        EXPECT_EQ(pixel(img, 5, 0), palette.color(QPalette::Active, QPalette::Midlight));
        EXPECT_EQ(pixel(img, 0, 5), palette.color(QPalette::Window));
        (void)cy;
    }
}

TEST_F(Render, SplitterGripDots)
{
    // A 7-pixel-high handle of a vertical splitter 300 wide draws 20 dots in one row.
    QStyleOption option;
    option.rect = QRect(0, 0, 300, 7);
    option.palette = palette;
    option.state = QStyle::State_Enabled;
    const QImage img = render(300, 7, [&](QPainter& p) { style->drawControl(QStyle::CE_Splitter, &option, &p); });
    int dots = 0;
    const int y = (7 - 2) / 2;
    // Counts a dot at its first pixel, meaning a coloured pixel whose left neighbour is white or
    // lies outside the image. Dots wider than one pixel are thus still counted once.
    for (int x = 0; x < 300; ++x)
        if (pixel(img, x, y) != QColor(Qt::white) && (x == 0 || pixel(img, x - 1, y) == QColor(Qt::white)))
            ++dots;
    EXPECT_EQ(dots, 20);
    // A handle of 14 pixels is too short for the grip: the same row has to stay empty, with no
    // partial row of dots.
    option.rect = QRect(0, 0, 14, 7);
    const QImage small = render(14, 7, [&](QPainter& p) { style->drawControl(QStyle::CE_Splitter, &option, &p); });
    for (int x = 0; x < 14; ++x)
        EXPECT_EQ(pixel(small, x, y), QColor(Qt::white));
}

TEST_F(Render, ProgressBarGrooveAndContents)
{
    QStyleOptionProgressBar bar;
    bar.rect = QRect(0, 0, 100, 19);
    bar.palette = palette;
    bar.state = QStyle::State_Enabled;
    bar.minimum = 0;
    bar.maximum = 100;
    // Half of the range fills 96 * 50 / 100 = 48 pixels. With 15-pixel squares and a gap of 1, the
    // squares cover x 2 to 16, 18 to 32 and 34 to 48, so 17, 33 and 49 are gaps.
    bar.progress = 50;
    const QImage groove = render(100, 19, [&](QPainter& p) { style->drawControl(QStyle::CE_ProgressBarGroove, &bar, &p); });
    EXPECT_EQ(pixel(groove, 50, 9), skin().getColor(Skin::ProgressBarBackground, Qt::red));
    const QImage img = render(100, 19, [&](QPainter& p) { style->drawControl(QStyle::CE_ProgressBarContents, &bar, &p); });
    const QColor item = skin().getColor(Skin::ProgressBarItem, Qt::red);
    // a = 100 - 2 - 2 = 96, n = 48: squares from x = 2 to 49; q = 19 - 4 = 15 wide, gap 1.
    EXPECT_EQ(pixel(img, 2, 9), item);
    EXPECT_EQ(pixel(img, 16, 9), item);
    EXPECT_EQ(pixel(img, 17, 9), QColor(Qt::white));
    EXPECT_EQ(pixel(img, 48, 9), item);
    EXPECT_EQ(pixel(img, 49, 9), QColor(Qt::white));  // the gap after the third square
    EXPECT_EQ(pixel(img, 50, 9), QColor(Qt::white));
    // Together with the next check this fixes the top edge: row 1 belongs to the space around the
    // squares and row 2 is their first row.
    EXPECT_EQ(pixel(img, 10, 1), QColor(Qt::white));
    EXPECT_EQ(pixel(img, 10, 2), item);
}

// The busy indicator: an 82-pixel run of squares at the animation step modulo the available
// length plus 82, painted only inside the groove, at the first step (wholly left of it, so
// nothing shows) and at the step a running animation has reached.
TEST_F(Render, BusyBarRunsItsSquaresInsideTheGroove)
{
    QStyleOptionProgressBar bar;
    bar.rect = QRect(0, 0, 100, 19);
    bar.palette = palette;
    bar.state = QStyle::State_Enabled;
    bar.minimum = 0;
    // Minimum and maximum both 0 select the busy indicator. An empty range at another value is not
    // busy but full, as a later test checks.
    bar.maximum = 0;
    bar.progress = 0;
    const QColor item = skin().getColor(Skin::ProgressBarItem, Qt::red);
    // A wide bar and one whose groove holds two pixels, which a run overlaps on both sides.
    const auto check = [&](int w, int step) {
        bar.rect = QRect(0, 0, w, 19);
        // k serves as both the inset and the gap between squares, a is the usable length and q the
        // side of a square. Width 100 gives a = 96 and q = 15; width 6 leaves a = 2, which is
        // columns 2 and 3.
        const int k = 1, a = std::max(0, w - 2 * k - 2), q = 19 - 2 * k - 2;
        const QImage img =
            render(w, 19, [&](QPainter& p) { style->drawControl(QStyle::CE_ProgressBarContents, &bar, &p); });
        // The modulus a + 82 lets the run enter from wholly left of the groove and leave wholly on
        // the right before it repeats. At step 0 the start is 2 - 82 = -80, so the run ends at
        // column 1, just short of the groove.
        const int x0 = k + 1 + step % (a + 82) - 82;
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= k + 1 && x <= k + a;
            const bool inRun = x >= x0 && x < x0 + 82;
            // The sign test comes first because the remainder of a negative number in C++ is zero
            // or negative, and that would pass as being inside a square.
            const bool inSquare = (x - x0) >= 0 && (x - x0) % (q + k) < q;
            const QColor want = inside && inRun && inSquare ? item : QColor(Qt::white);
            ASSERT_EQ(pixel(img, x, 9), want) << "width " << w << " x " << x << " step " << step;
            ASSERT_EQ(pixel(img, x, 1), QColor(Qt::white)) << "the gap above the squares, x " << x;
        }
    };
    // A step other than 0 would put the run elsewhere, and the two checks below would no longer
    // cover the empty first position.
    ASSERT_EQ(style->animationStep(), 0);
    check(100, 0);
    check(6, 0);
    // Let a busy bar run the animation a few ticks, then stop it and draw at the step reached.
    {
        // The inner scope destroys the bar before the step is read. With no busy bar left the
        // timer has to stop, and the step then stays put while the two checks draw with it.
        QProgressBar running;
        running.setRange(0, 0);
        running.show();
        QElapsedTimer clock;
        // The animation advances on timer events, so the loop has to keep processing events for
        // these 200 ms; a plain sleep would leave the step at 0.
        clock.start();
        while (clock.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(style->animationTimerId(), 0);
    const int step = style->animationStep();
    EXPECT_GT(step, 0);
    check(100, step);
    check(6, step);
}

// The label of a bar at 30 %: the filled part in the bright text colour, the rest in the text
// colour, the filled side by direction and inversion; past either end the whole label takes one
// colour. Glyph pixels are told apart by their hue (text red, bright blue).
TEST_F(Render, ProgressLabelColoursTheFilledPartBright)
{
    // The text is made at least 180 pixels long for a bar of 200. Wherever it sits within the bar,
    // it then has glyphs on both sides of columns 60 and 140, where the colour changes.
    QFont bold;
    bold.setWeight(75);
    const QFontMetrics fm(bold);
    QString text;
    while (fm.horizontalAdvance(text) < 180) text += QLatin1Char('M');
    const int w = 200, h = 19;
    QPalette pal = palette;
    // Pure red and pure blue let each glyph pixel be assigned to one of the two colours even where
    // antialiasing has blended it with the white background.
    pal.setColor(QPalette::Text, QColor(255, 0, 0));
    pal.setColor(QPalette::BrightText, QColor(0, 0, 255));
    struct Case {
        Qt::LayoutDirection direction;
        bool inverted;
        int progress;
        // At 30 % the filled part is 200 * 30 / 100 = 60 columns: 0 to 59 when it grows from the
        // left, 140 to 199 when it grows from the right. Right-to-left direction and inversion
        // each swap the side, so both together swap it back. Progress 130 counts as full and -20
        // as empty.
        int brightFrom, brightTo;  // columns [from, to) in the bright colour, the rest in the text colour
    } cases[] = {
        {Qt::LeftToRight, false, 30, 0, 60},
        {Qt::RightToLeft, false, 30, 140, w},
        {Qt::LeftToRight, true, 30, 140, w},
        {Qt::RightToLeft, true, 30, 0, 60},
        {Qt::LeftToRight, false, 100, 0, w},
        {Qt::LeftToRight, false, 130, 0, w},
        {Qt::LeftToRight, false, -20, 0, 0},
        {Qt::RightToLeft, false, -20, 0, 0},
        {Qt::RightToLeft, false, 130, 0, w},
    };
    for (const Case& c : cases) {
        QStyleOptionProgressBar bar;
        bar.rect = QRect(0, 0, w, h);
        bar.palette = pal;
        bar.state = QStyle::State_Enabled;
        bar.direction = c.direction;
        bar.invertedAppearance = c.inverted;
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = c.progress;
        bar.text = text;
        const QImage img = render(w, h, [&](QPainter& p) { style->drawControl(QStyle::CE_ProgressBarLabel, &bar, &p); });
        int bright = 0, plain = 0, wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb px = pixel(img, x, y).value;
                // White has equal red and blue and falls into neither group. Red text at half
                // coverage is about (255, 127, 127) and counts as plain. At a fifth it is about
                // (255, 204, 204), a difference of 51, and is skipped as too faint to judge.
                const bool isBright = qBlue(px) > qRed(px) + 60, isPlain = qRed(px) > qBlue(px) + 60;
                if (!isBright && !isPlain) continue;
                const bool shouldBeBright = x >= c.brightFrom && x < c.brightTo;
                if (isBright != shouldBeBright) ++wrong;
                (isBright ? bright : plain) += 1;
            }
        const QString what = QStringLiteral("direction %1 inverted %2 progress %3")
                                 .arg(int(c.direction))
                                 .arg(c.inverted)
                                 .arg(c.progress);
        EXPECT_EQ(wrong, 0) << what.toStdString();
        // Without these two checks a label that was never drawn would pass with zero wrong pixels.
        // Each colour must occur exactly when its column range is not empty: for 0 to 60 both are
        // needed, for 0 to 200 just the bright one.
        EXPECT_EQ(bright > 0, c.brightTo > c.brightFrom) << what.toStdString();
        EXPECT_EQ(plain > 0, c.brightTo - c.brightFrom < w) << what.toStdString();
    }
    // A busy bar has no label.
    QStyleOptionProgressBar busy;
    busy.rect = QRect(0, 0, w, h);
    busy.palette = pal;
    busy.minimum = busy.maximum = 0;
    busy.text = text;
    const QImage none = render(w, h, [&](QPainter& p) { style->drawControl(QStyle::CE_ProgressBarLabel, &busy, &p); });
    for (int x = 0; x < w; ++x) ASSERT_EQ(pixel(none, x, h / 2), QColor(Qt::white)) << x;
}

// A bar whose maximum equals a non-zero minimum used to divide by zero; it shows a full bar.
TEST_F(Render, ProgressBarWithEmptyRangeIsFull)
{
    QStyleOptionProgressBar bar;
    bar.rect = QRect(0, 0, 60, 19);
    bar.palette = palette;
    bar.state = QStyle::State_Enabled;
    // Equal but non-zero limits tell this case from the busy bar, whose limits are both 0.
    bar.minimum = 5;
    bar.maximum = 5;
    bar.progress = 5;
    bar.text = QStringLiteral("x");
    const QImage img = render(60, 19, [&](QPainter& p) {
        style->drawControl(QStyle::CE_ProgressBarContents, &bar, &p);
        style->drawControl(QStyle::CE_ProgressBarLabel, &bar, &p);
    });
    // With 60 pixels of width the usable length is 56, so column 57 is the last one that can be
    // filled. Finding it filled shows a full bar, and at the far right in row 3 it keeps clear of
    // the short label.
    EXPECT_EQ(pixel(img, 57, 3), skin().getColor(Skin::ProgressBarItem, Qt::red));
}

// Tick marks of a slider whose minimum equals its maximum used to divide by zero.
TEST_F(Render, SliderWithEmptyRangeDrawsTicks)
{
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 100, 40);
    slider.palette = palette;
    slider.state = QStyle::State_Enabled;
    slider.orientation = Qt::Horizontal;
    slider.minimum = 7;
    slider.maximum = 7;
    slider.sliderPosition = 7;
    slider.tickPosition = QSlider::TicksAbove;
    slider.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
    const QImage img = render(100, 40, [&](QPainter& p) { style->drawComplexControl(QStyle::CC_Slider, &slider, &p); });
    // The groove is asked from the style, not written down as numbers, so the checks follow the
    // layout the style computes for this option.
    const QRect G = style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove);
    EXPECT_EQ(pixel(img, 50, G.center().y()), palette.color(QPalette::Button));
    const QColor ticks = Skin::getColor(Skin::NavigatorTicks, Qt::red);
    // With an empty range the handle position falls to 0, and the single tick stands under the
    // middle of the handle at that end.
    const int x = 13;  // len / 2 at position 0
    EXPECT_EQ(pixel(img, x, G.top() - 3), ticks);
}

TEST_F(Render, SliderTicksGrowToTheMaximum)
{
    QStyleOptionSlider slider;
    // A width of 126 leaves 100 pixels of travel, so the value 0 has its tick at x = 13 and the
    // value 100 at x = 113. An interval as large as the range leaves just these two ticks.
    slider.rect = QRect(0, 0, 126, 40);
    slider.palette = palette;
    slider.state = QStyle::State_Enabled;
    slider.orientation = Qt::Horizontal;
    slider.minimum = 0;
    slider.maximum = 100;
    slider.tickInterval = 100;
    slider.tickPosition = QSlider::TicksBothSides;
    slider.subControls = QStyle::SC_SliderTickmarks;
    const QImage img = render(126, 40, [&](QPainter& p) { style->drawComplexControl(QStyle::CC_Slider, &slider, &p); });
    const QRect G = style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove);
    const QColor ticks = Skin::getColor(Skin::NavigatorTicks, Qt::red);
    // Counts tick-coloured pixels between the top of the image and the groove in one column. End
    // pixels blended towards the window colour are not counted.
    auto runAbove = [&](int x) {
        int n = 0;
        for (int y = 0; y < G.top(); ++y)
            n += pixel(img, x, y) == ticks;
        return n;
    };
    // At the minimum the tick has zero length: only its start point; at the maximum it is
    // tickOffset - 3 = 9 pixels long (from G.t - 3 up to G.t - 12).
    EXPECT_LE(runAbove(13), 1);
    EXPECT_EQ(runAbove(113), 10);
}

TEST_F(Render, SpinBoxButtonsAndArrows)
{
    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 60, 20);
    spin.palette = palette;
    spin.state = QStyle::State_Enabled;
    spin.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    // Stepping down is left out on purpose: the up arrow must then use the Active group and the
    // down arrow the Disabled group of the same palette, within one drawing.
    spin.stepEnabled = QAbstractSpinBox::StepUpEnabled;
    spin.frame = true;
    const QImage img = render(60, 20, [&](QPainter& p) { style->drawComplexControl(QStyle::CC_SpinBox, &spin, &p); });
    const QRect up = style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp);
    const QRect down = style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown);
    EXPECT_EQ(up.width(), 19);
    // The sampling points lie two pixels in from a corner of each button, clear of the outer
    // border and of the arrow in the middle.
    EXPECT_EQ(pixel(img, up.left() + 2, up.top() + 2), palette.color(QPalette::Shadow));
    EXPECT_EQ(pixel(img, down.left() + 2, down.bottom() - 2), palette.color(QPalette::Shadow).darker(120));
    // Up arrow tip at (cx, cy + 1), widening downwards over 3 rows.
    const int cx = (up.left() + up.right()) / 2, cy = (up.top() + up.bottom()) / 2;
    const QColor arrow = palette.color(QPalette::Active, QPalette::BrightText);
    // The tip row holds one pixel and each row below adds one on either side, so two rows under
    // the tip the arrow reaches cx - 2. The neighbour of the tip must not have the arrow colour,
    // which rules out a blunt end.
    EXPECT_EQ(pixel(img, cx, cy + 1), arrow);
    EXPECT_EQ(pixel(img, cx - 2, cy + 3), arrow);
    EXPECT_NE(pixel(img, cx - 1, cy + 1), arrow);
    const QColor disabledArrow = palette.color(QPalette::Disabled, QPalette::BrightText);
    const int dcx = (down.left() + down.right()) / 2, dcy = (down.top() + down.bottom()) / 2;
    EXPECT_EQ(pixel(img, dcx, dcy), disabledArrow);
}

TEST_F(Render, TriangularTabShapes)
{
    QStyleOptionTab tab;
    tab.rect = QRect(0, 0, 40, 20);
    tab.palette = palette;
    tab.shape = QTabBar::TriangularNorth;
    tab.state = QStyle::State_Enabled;
    const QImage img = render(40, 20, [&](QPainter& p) { style->drawControl(QStyle::CE_TabBarTabShape, &tab, &p); });
    EXPECT_EQ(pixel(img, 20, 10), skin().getColor(Skin::TabShadow, Qt::red));
    EXPECT_EQ(pixel(img, 20, 18), skin().getColor(Skin::TabLineHighlight, Qt::red));
    EXPECT_EQ(pixel(img, 20, 0), skin().getColor(Skin::TabLineShadow, Qt::red));
    QWidget owner;
    // A colour set as this property on the widget replaces the fill of a selected tab. The earlier
    // drawing passes no widget and no selected state, so it shows the skin's own colour.
    owner.setProperty("ActiveTabColor", QColor(1, 2, 3));
    tab.state |= QStyle::State_Selected;
    const QImage sel = render(40, 20, [&](QPainter& p) { style->drawControl(QStyle::CE_TabBarTabShape, &tab, &p, &owner); });
    EXPECT_EQ(pixel(sel, 20, 10), QColor(1, 2, 3));
    // For a rounded shape this control element paints nothing, not even for the tab still marked
    // as selected.
    tab.shape = QTabBar::RoundedNorth;
    const QImage rounded = render(40, 20, [&](QPainter& p) { style->drawControl(QStyle::CE_TabBarTabShape, &tab, &p); });
    EXPECT_EQ(rounded, canvas(40, 20));
}

// A lone tool bar line in the top area has a light line along its upper edge and two lines at the
// bottom: the mixed border tone in row 8 and the light one in row 9. A line width of 0 turns off
// the whole drawing, background included.
TEST_F(Render, ToolBarLinesAtTopOnlyOne)
{
    QStyleOptionToolBar bar;
    bar.rect = QRect(0, 0, 30, 10);
    bar.palette = palette;
    bar.lineWidth = 1;
    bar.toolBarArea = Qt::TopToolBarArea;
    bar.positionOfLine = QStyleOptionToolBar::OnlyOne;
    const QImage img = render(30, 10, [&](QPainter& p) { style->drawControl(QStyle::CE_ToolBar, &bar, &p); });
    const QColor light = palette.color(QPalette::Window).lighter(104);
    const QColor border = palette.color(QPalette::Window).darker(178);
    EXPECT_EQ(pixel(img, 5, 9), light);
    EXPECT_EQ(pixel(img, 5, 8), mixColors(palette.color(QPalette::Window), border, 50));
    EXPECT_EQ(pixel(img, 5, 0), light);
    bar.lineWidth = 0;
    EXPECT_EQ(render(30, 10, [&](QPainter& p) { style->drawControl(QStyle::CE_ToolBar, &bar, &p); }), canvas(30, 10));
}

TEST_F(Render, HeaderSectionsShareTheirDividingLine)
{
    QStyleOptionHeader header;
    // The section covers x 5 to 24. As the first of several it puts a dividing line at x = 4, one
    // pixel outside its own rectangle, where it can coincide with a neighbour's edge. A single
    // section has no neighbour and keeps the line inside, at x = 5.
    header.rect = QRect(5, 0, 20, 10);
    header.palette = palette;
    header.orientation = Qt::Horizontal;
    header.position = QStyleOptionHeader::Beginning;
    header.state = QStyle::State_Enabled;
    const QImage img = render(30, 10, [&](QPainter& p) { style->drawControl(QStyle::CE_HeaderSection, &header, &p); });
    const QColor border = palette.color(QPalette::Window).darker(178);
    EXPECT_EQ(pixel(img, 4, 5), border);
    header.position = QStyleOptionHeader::OnlyOneSection;
    const QImage only = render(30, 10, [&](QPainter& p) { style->drawControl(QStyle::CE_HeaderSection, &header, &p); });
    EXPECT_EQ(pixel(only, 4, 5), QColor(Qt::white));
    EXPECT_EQ(pixel(only, 5, 5), border);
}

TEST_F(Render, MenuSeparatorLine)
{
    QStyleOptionMenuItem item;
    item.rect = QRect(0, 0, 60, 6);
    item.palette = palette;
    item.menuItemType = QStyleOptionMenuItem::Separator;
    item.state = QStyle::State_Enabled;
    const QImage img = render(60, 6, [&](QPainter& p) { style->drawControl(QStyle::CE_MenuItem, &item, &p); });
    const QColor corner = mixColors(palette.color(QPalette::Window), palette.color(QPalette::Window).darker(178), 50);
    // The line leaves 5 pixels free at each end of the 60-pixel item, so it runs from 5 to 54. The
    // pixels at 4 and 55 show the menu background, Window lightened by 3 %.
    EXPECT_EQ(pixel(img, 5, 2), corner);
    EXPECT_EQ(pixel(img, 54, 2), corner);
    EXPECT_EQ(pixel(img, 4, 2), palette.color(QPalette::Window).lighter(103));
    EXPECT_EQ(pixel(img, 55, 2), palette.color(QPalette::Window).lighter(103));
}

TEST_F(Render, SliderWidgetHeightMakesRoomForTicks)
{
    QSlider slider(Qt::Horizontal);
    slider.setTickPosition(QSlider::TicksBelow);
    // The slider has no style of its own and so asks the application style set up by the fixture.
    // Ticks on one side add 12 pixels, the tick offset at scale 1.0, to the bare height of 8.
    EXPECT_EQ(slider.sizeHint().height(), 8 + 12);
}

TEST_F(Render, CheckAndRadioImagesForEveryState)
{
    struct Case {
        QStyle::PrimitiveElement element;
        QStyle::State state;
        const char* image;
    };
    const auto E = QStyle::State_Enabled;
    // The table also fixes which state wins. Sunken goes before hover, a missing State_Enabled
    // selects the disabled image, and NoChange goes before On for a check box. A radio button has
    // no partial image and ignores NoChange. Item view check marks use the check box images.
    const Case cases[] = {
        {QStyle::PE_IndicatorCheckBox, E, "skin/checkbox-normal.svg"},
        {QStyle::PE_IndicatorCheckBox, E | QStyle::State_MouseOver, "skin/checkbox-normal-hovered.svg"},
        {QStyle::PE_IndicatorCheckBox, E | QStyle::State_Sunken | QStyle::State_MouseOver, "skin/checkbox-normal-clicked.svg"},
        {QStyle::PE_IndicatorCheckBox, QStyle::State_None, "skin/checkbox-normal-disabled.svg"},
        {QStyle::PE_IndicatorCheckBox, E | QStyle::State_On, "skin/checkbox-checked.svg"},
        {QStyle::PE_IndicatorCheckBox, E | QStyle::State_On | QStyle::State_MouseOver, "skin/checkbox-checked-hovered.svg"},
        {QStyle::PE_IndicatorCheckBox, QStyle::State_On, "skin/checkbox-checked-disabled.svg"},
        {QStyle::PE_IndicatorCheckBox, E | QStyle::State_NoChange | QStyle::State_On, "skin/checkbox-partial.svg"},
        {QStyle::PE_IndicatorCheckBox, E | QStyle::State_NoChange | QStyle::State_Sunken, "skin/checkbox-partial-clicked.svg"},
        {QStyle::PE_IndicatorCheckBox, QStyle::State_NoChange, "skin/checkbox-partial-disabled.svg"},
        {QStyle::PE_IndicatorItemViewItemCheck, E | QStyle::State_On, "skin/checkbox-checked.svg"},
        {QStyle::PE_IndicatorRadioButton, E, "skin/radiobutton-normal.svg"},
        {QStyle::PE_IndicatorRadioButton, E | QStyle::State_NoChange, "skin/radiobutton-normal.svg"},
        {QStyle::PE_IndicatorRadioButton, E | QStyle::State_On, "skin/radiobutton-checked.svg"},
        {QStyle::PE_IndicatorRadioButton, E | QStyle::State_On | QStyle::State_Sunken, "skin/radiobutton-checked-clicked.svg"},
        {QStyle::PE_IndicatorRadioButton, QStyle::State_On, "skin/radiobutton-checked-disabled.svg"},
        {QStyle::PE_IndicatorRadioButton, E | QStyle::State_MouseOver, "skin/radiobutton-normal-hovered.svg"},
    };
    for (const Case& c : cases) {
        QStyleOptionButton option;
        // The rectangle starts off the origin, so an indicator painted at (0, 0) instead of at its
        // own position would differ from the reference.
        option.rect = QRect(3, 2, 13, 13);
        option.palette = palette;
        option.state = c.state;
        const QImage drawn = render(20, 20, [&](QPainter& p) { style->drawPrimitive(c.element, &option, &p); });
        QPixmap expected;
        ASSERT_TRUE(style->getPixmap(c.image, expected)) << c.image;
        const QImage reference = render(20, 20, [&](QPainter& p) { p.drawPixmap(3, 2, expected); });
        EXPECT_EQ(drawn, reference) << c.image;
    }
}

TEST_F(Render, MenuCheckMarksAtScaleTwo)
{
    StyleManager::applyStyle(new NemroStyle, 2.0);
    // The pointer from SetUp belongs to the style that has just been replaced. The palette can
    // stay, as it is a copy.
    style = qobject_cast<NemroStyle*>(QApplication::style());
    QStyleOptionMenuItem item;
    item.rect = QRect(0, 0, 30, 30);
    item.palette = palette;
    item.checked = true;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.state = QStyle::State_Enabled;
    const QImage tick = render(30, 30, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &item, &p); });
    QRect box;
    int longest = 0;
    for (int x = 0; x < 30; ++x) {
        int run = 0;
        for (int y = 0; y < 30; ++y)
            if (pixel(tick, x, y) == palette.color(QPalette::Text)) {
                box |= QRect(x, y, 1, 1);
                ++run;
            }
        // The tick mark is built from vertical strokes, so its tallest column gives the stroke
        // length. Painting both end points makes a length of 4 cover 5 pixels.
        longest = std::max(longest, run);
    }
    EXPECT_EQ(box.width(), 14);
    EXPECT_EQ(longest, 5);  // lines of length int(2s) = 4: five pixels
    item.checkType = QStyleOptionMenuItem::Exclusive;
    const QImage dot = render(30, 30, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &item, &p); });
    QRect dotBox;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (qGray(dot.pixel(x, y)) < 200)
                dotBox |= QRect(x, y, 1, 1);
    EXPECT_EQ(dotBox.width(), 8);
    EXPECT_EQ(dotBox.height(), 8);
    item.checked = false;
    EXPECT_EQ(render(30, 30, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &item, &p); }),
              canvas(30, 30));
    // Puts scale 1.0 back for whatever runs after this test. The style member isn't read again
    // after this point.
    StyleManager::applyStyle(new NemroStyle, 1.0);
}

TEST_F(Render, BranchExpanderBox)
{
    QStyleOption option;
    option.rect = QRect(0, 0, 20, 20);
    option.palette = palette;
    // Children and Item together ask for an expander box. While closed it shows a plus, a
    // horizontal and a vertical line through (10, 10); with State_Open the vertical line is gone,
    // and (10, 8) shows the Base fill of the box.
    option.state = QStyle::State_Children | QStyle::State_Item;
    const QImage closed = render(20, 20, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &p); });
    const QColor half = mixColors(palette.color(QPalette::Window), palette.color(QPalette::Text), 50);
    // Box outline of QRect((6, 6), (13, 13)), covering 6 to 14; sign lines through (10, 10).
    EXPECT_EQ(pixel(closed, 6, 6), half);
    EXPECT_EQ(pixel(closed, 14, 14), half);
    EXPECT_EQ(pixel(closed, 8, 10), half);
    EXPECT_EQ(pixel(closed, 10, 8), half);
    EXPECT_EQ(pixel(closed, 7, 7), palette.color(QPalette::Base));
    option.state |= QStyle::State_Open;
    const QImage open = render(20, 20, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &p); });
    EXPECT_EQ(pixel(open, 8, 10), half);
    EXPECT_EQ(pixel(open, 10, 8), palette.color(QPalette::Base));
}

TEST_F(Render, SizeGripIsDrawnFiveAbove)
{
    QStyleOption option;
    // The rectangle begins at y = 10 but the grip image is expected at y = 5. The canvas is 30
    // rows high so that the part above the rectangle can be seen, too.
    option.rect = QRect(2, 10, 16, 16);
    option.palette = palette;
    option.state = QStyle::State_Enabled;
    const QImage img = render(20, 30, [&](QPainter& p) { style->drawControl(QStyle::CE_SizeGrip, &option, &p); });
    QPixmap grip;
    ASSERT_TRUE(style->getPixmap("skin/statusbar-resizeico.png", grip));
    const QImage reference = render(20, 30, [&](QPainter& p) { p.drawPixmap(2, 5, grip); });
    EXPECT_EQ(img, reference);
}

// With the shape BorderNone and no contents margins, the frame comes down to one highlight line
// across the whole top row. The points at the left edge and in the bottom right corner must show
// plain Window colour, so there is no side or bottom line.
TEST_F(Render, TabWidgetFrameWithOneLine)
{
    QWidget owner;
    owner.setProperty(nemroShapeProperty, "BorderNone");
    owner.setContentsMargins(0, 0, 0, 0);
    QStyleOptionTabWidgetFrame frame;
    frame.rect = QRect(0, 0, 30, 20);
    frame.palette = palette;
    frame.shape = QTabBar::TriangularNorth;
    const QImage img = render(30, 20, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, &owner); });
    const QColor line = skin().getColor(Skin::TabLineHighlight, Qt::red);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(pixel(img, x, 0), line);
    EXPECT_EQ(pixel(img, 0, 10), palette.color(QPalette::Window));
    EXPECT_EQ(pixel(img, 29, 19), palette.color(QPalette::Window));
}

TEST_F(Render, ToolTypeButtonShowsTheCornerMenuTriangle)
{
    QToolButton button;
    button.setProperty(nemroShapeProperty, "ToolType");
    QStyleOptionToolButton option;
    option.rect = QRect(0, 0, 30, 30);
    option.palette = palette;
    option.state = QStyle::State_Enabled;
    option.features = QStyleOptionToolButton::HasMenu;
    option.subControls = QStyle::SC_ToolButton;
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    const QImage img = render(30, 30, [&](QPainter& p) { style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &button); });
    const QColor arrow = skin().getColor(Skin::IndicatorArrowBase, Qt::red);
    QRect box;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (pixel(img, x, y) == arrow || pixel(img, x, y) == skin().getColor(Skin::IndicatorArrowShadow, Qt::red))
                box |= QRect(x, y, 1, 1);
    // The triangle has to lie within the bottom right 6 x 6 pixels, x and y from 24 to 29. The
    // comparison accepts its base and its shadow colour, and the position is printed on failure to
    // show which way it is off.
    EXPECT_TRUE(QRect(24, 24, 6, 6).contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    EXPECT_FALSE(box.isEmpty());
    // The same with shape None: no arrow, and an icon-only button gets no panel.
    QToolButton none;
    none.setProperty(nemroShapeProperty, "None");
    QPixmap icon(8, 8);
    icon.fill(Qt::blue);
    option.icon = QIcon(icon);
    // The option still has HasMenu, so the missing triangle follows from the shape alone. The
    // 8-pixel icon is centred from (30 - 8) / 2 = 11 to 18, and (28, 28) lies where the triangle
    // stood before.
    const QImage plain = render(30, 30, [&](QPainter& p) { style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &none); });
    EXPECT_EQ(pixel(plain, 0, 0), QColor(Qt::white));
    EXPECT_EQ(pixel(plain, 15, 15), QColor(Qt::blue));
    EXPECT_EQ(pixel(plain, 28, 28), QColor(Qt::white));
}

// Draws the same text button with and without hover and treats the differing pixels as the glow.
// Each of them must lie within 7 pixels of some text pixel moved down by one row, and a disabled
// button must show no difference at all.
TEST_F(Render, GlowStaysWithinItsRadius)
{
    QToolButton button;
    button.setProperty(nemroShapeProperty, "None");
    QStyleOptionToolButton option;
    option.rect = QRect(0, 0, 80, 30);
    option.palette = palette;
    option.palette.setColor(QPalette::ButtonText, Qt::black);
    option.state = QStyle::State_Enabled;
    option.text = QStringLiteral("Glow");
    option.font = QApplication::font();
    option.toolButtonStyle = Qt::ToolButtonTextOnly;
    const QColor background(40, 40, 40);
    auto draw = [&](QStyle::State extra) {
        QImage image = canvas(80, 30, background);
        QPainter p(&image);
        // Sets the state anew on every call, because the lambda works on the shared option and a
        // flag from the previous call would otherwise remain.
        option.state = QStyle::State_Enabled | extra;
        style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &button);
        return image;
    };
    const QImage plain = draw(QStyle::State_None);
    const QImage glow = draw(QStyle::State_MouseOver);
    // Text pixels of the plain drawing, and every pixel the glow changed.
    int changed = 0, far = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            if (glow.pixel(x, y) == plain.pixel(x, y))
                continue;
            ++changed;
            // Larger than any squared distance in an 80 x 30 image, which is at most 79 * 79 + 30
            // * 30 = 7141. If there were no text at all, each changed pixel would count as too far
            // away.
            int best = 1000000;
            for (int yy = 0; yy < 30; ++yy)
                for (int xx = 0; xx < 80; ++xx)
                    if (plain.pixel(xx, yy) != background.rgba())
                        best = std::min(best, (xx - x) * (xx - x) + (yy + 1 - y) * (yy + 1 - y));
            if (best > 7 * 7)
                ++far;
        }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(far, 0);
    option.state = QStyle::State_MouseOver;  // disabled: no glow
    QImage disabled = canvas(80, 30, background);
    {
        QPainter p(&disabled);
        style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &button);
    }
    // The comparison is between two disabled drawings, with and without hover. Comparing with the
    // enabled picture would mix in the change of text colour.
    QImage disabledPlain = canvas(80, 30, background);
    {
        QPainter p(&disabledPlain);
        option.state = QStyle::State_None;
        style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &button);
    }
    EXPECT_EQ(disabled, disabledPlain);
}

TEST_F(Render, IconControlModes)
{
    QIcon icon;
    QPixmap normal(8, 8), active(8, 8), selected(8, 8), on(8, 8);
    normal.fill(Qt::red);
    active.fill(Qt::green);
    selected.fill(Qt::blue);
    on.fill(Qt::yellow);
    // Each mode has a colour of its own, so a single pixel tells which pixmap the style asked the
    // icon for.
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    icon.addPixmap(active, QIcon::Active, QIcon::Off);
    icon.addPixmap(selected, QIcon::Selected, QIcon::Off);
    icon.addPixmap(on, QIcon::Normal, QIcon::On);
    StyleOptionIconControl option;
    option.rect = QRect(0, 0, 8, 8);
    option.icon = icon;
    struct Case {
        QStyle::State state;
        bool selected, on;
        QColor expected;
    };
    // Hover selects the Active pixmap, but a selected control keeps the Selected one even under
    // the mouse. The on flag switches to the On state of the icon.
    const Case cases[] = {{QStyle::State_Enabled, false, false, Qt::red},
                          {QStyle::State_Enabled | QStyle::State_MouseOver, false, false, Qt::green},
                          {QStyle::State_Enabled | QStyle::State_MouseOver, true, false, Qt::blue},
                          {QStyle::State_Enabled, false, true, Qt::yellow}};
    for (const Case& c : cases) {
        option.state = c.state;
        option.selected = c.selected;
        option.on = c.on;
        const QImage img = render(8, 8, [&](QPainter& p) {
            // The control is not one of Qt's own, so its number has to be cast to the enumeration
            // that drawComplexControl takes.
            style->drawComplexControl(QStyle::ComplexControl(CC_NemroIconControl), &option, &p);
        });
        EXPECT_EQ(pixel(img, 4, 4), c.expected);
    }
    // A null icon is accepted and leaves the canvas as it was.
    option.icon = QIcon();
    EXPECT_EQ(render(8, 8, [&](QPainter& p) {
                  style->drawComplexControl(QStyle::ComplexControl(CC_NemroIconControl), &option, &p);
              }),
              canvas(8, 8));
}

TEST_F(Render, FakeDisabledRuleInControlsAndComplexControls)
{
    QWidget panel;
    QPushButton button(&panel);
    panel.setEnabled(false);
    StyleManager::SetFakeDisabled(&panel, 1);
    QStyleOptionButton option;
    // Takes state and palette group from a button that is disabled through its panel. The next two
    // checks make sure the option really starts out disabled; otherwise the enabled colours found
    // later would prove nothing.
    option.initFrom(&button);
    option.rect = QRect(0, 0, 30, 20);
    EXPECT_FALSE(option.state & QStyle::State_Enabled);
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
    const QStyle::State before = option.state;
    const QImage img = render(30, 20, [&](QPainter& p) { style->drawControl(QStyle::CE_PushButtonBevel, &option, &p, &button); });
    EXPECT_EQ(option.state, before);
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
    // The Active colour is read by naming the group, as the palette in the option itself is still
    // set to Disabled. The style has to work on its own copy to draw this without changing the
    // caller's option.
    EXPECT_EQ(pixel(img, 15, 10), option.palette.color(QPalette::Active, QPalette::Button));

    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 60, 20);
    combo.palette = option.palette;
    combo.state = QStyle::State_None;
    // The push button is passed as the widget here as well: the rule looks at the widget's
    // fake-disabled state, so any child of the panel will do for the combo box option.
    const QImage c = render(60, 20, [&](QPainter& p) { style->drawComplexControl(QStyle::CC_ComboBox, &combo, &p, &button); });
    EXPECT_EQ(pixel(c, 50, 3), combo.palette.color(QPalette::Active, QPalette::Shadow));
    EXPECT_EQ(combo.state, QStyle::State_None);
    StyleManager::SetFakeDisabled(&panel, -1);
}

TEST_F(Render, CheckedMenuItemWithIconGetsATintedSquare)
{
    QPixmap icon(4, 4);
    // A transparent icon lets the tint behind it be sampled directly, while the item still counts
    // as one with an icon.
    icon.fill(Qt::transparent);
    QStyleOptionMenuItem item;
    item.rect = QRect(0, 0, 100, 24);
    item.palette = palette;
    item.state = QStyle::State_Enabled;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.checked = true;
    item.icon = QIcon(icon);
    item.maxIconWidth = 20;
    const QColor c = skin().getColor(Skin::ToolButtonHighlight, Qt::red);
    const QColor window = palette.color(QPalette::Window);
    const QImage img = render(100, 24, [&](QPainter& p) { style->drawControl(QStyle::CE_MenuItem, &item, &p); });
    // Square of side 20 at (0, 2), drawn inset by int(s) = 1.
    EXPECT_EQ(pixel(img, 1, 3), mixColors(window, c, 40));
    EXPECT_EQ(pixel(img, 4, 6), mixColors(window, c, 85));
    EXPECT_EQ(pixel(img, 0, 3), window.lighter(103));
    item.checked = false;
    const QImage off = render(100, 24, [&](QPainter& p) { style->drawControl(QStyle::CE_MenuItem, &item, &p); });
    EXPECT_EQ(pixel(off, 4, 6), window.lighter(103));
}

TEST_F(Render, SliderTicksOfAHugeRangeFinish)
{
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 300, 40);
    slider.palette = palette;
    slider.state = QStyle::State_Enabled;
    slider.orientation = Qt::Horizontal;
    slider.minimum = 0;
    // One tick per value would mean more than two thousand million steps, and an int counter would
    // overflow when it passes the maximum. The drawing has to limit its work to what the pixels
    // can show. The test has no time limit of its own; a full walk would appear as a run that
    // doesn't end.
    slider.maximum = INT_MAX;
    slider.singleStep = 1;
    slider.pageStep = 1;
    slider.tickPosition = QSlider::TicksAbove;
    slider.subControls = QStyle::SC_SliderTickmarks;
    const QImage img = render(300, 40, [&](QPainter& p) { style->drawComplexControl(QStyle::CC_Slider, &slider, &p); });
    EXPECT_NE(img, canvas(300, 40));
}

namespace {

// The tick marks of a slider as the walk over every value of the range draws them, one tick
// after another.
QImage ticksOfTheWholeWalk(const NemroStyle* style, const QStyleOptionSlider& o, int w, int h)
{
    QImage image = canvas(w, h);
    QPainter painter(&image);
    const double s = style->interfaceScale();
    const int tickOffset = style->pixelMetric(QStyle::PM_SliderTickmarkOffset, &o);
    const QRect G = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove);
    const int len = style->pixelMetric(QStyle::PM_SliderLength, &o);
    const int space = style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &o);
    int interval = o.tickInterval;
    if (interval < 1) {
        interval = o.singleStep;
        // Without a tick interval the single step is used, unless it moves the handle by less than
        // 3 pixels; then the page step takes over. For the range 0 to 999 on a slider 190 pixels
        // high one step is under a pixel, so ticks come every 2 values.
        if (std::abs(QStyle::sliderPositionFromValue(o.minimum, o.maximum, o.singleStep, space) -
                     QStyle::sliderPositionFromValue(o.minimum, o.maximum, 0, space)) < 3)
            interval = o.pageStep;
    }
    // An interval of 0 would never move the loop forward.
    if (interval < 1)
        interval = 1;
    const QColor tick = Skin::getColor(Skin::NavigatorTicks, QColor(179, 179, 179));
    const QColor W = o.palette.color(QPalette::Window);
    const bool horizontal = o.orientation == Qt::Horizontal;
    // a and c are the coordinates that the longest tick reaches on either side of the groove,
    // tickOffset away from it. Shorter ticks end k pixels nearer to the groove.
    const int a = horizontal ? G.top() - tickOffset : G.left() - tickOffset;
    const int c = horizontal ? G.bottom() + tickOffset : G.right() + tickOffset;
    // The walk goes one past the maximum and clamps the value, so a step landing there still gives
    // a tick at the maximum. From -300 in steps of 3 the last values are 4698 and 4701, and the
    // second is drawn as 4700. The 64-bit counter can pass INT_MAX without overflow.
    for (qint64 v = o.minimum; v <= qint64(o.maximum) + 1; v += interval) {
        const int vv = int(std::min<qint64>(v, o.maximum));
        const int p = QStyle::sliderPositionFromValue(o.minimum, o.maximum, vv, space) + len / 2;
        // f is how much shorter this tick is than the longest: 0 at the maximum and the full
        // tickOffset - 3 * s at the minimum, where just the starting point remains.
        const double f = double(o.maximum - vv) * (tickOffset - 3 * s) / double(o.maximum - o.minimum);
        const int k = int(f);
        // The fraction cut off by k fades the end pixel. At f = 4.5 the tick is 4 pixels short and
        // its last pixel is half window colour, half tick colour; at a whole number the end has
        // the full tick colour.
        const QColor end = mixColors(W, tick, int((f - k) * 100));
        const int q = p + (horizontal ? G.left() : G.top());
        // The faded point is painted after the line, over its last pixel. Keeping this order
        // matters when ticks share a column, because a later full line can cover the faded end of
        // an earlier one.
        auto draw = [&](int x1, int y1, int x2, int y2) {
            painter.setPen(tick);
            painter.drawLine(x1, y1, x2, y2);
            painter.setPen(end);
            painter.drawPoint(x2, y2);
        };
        if (horizontal) {
            if (o.tickPosition & QSlider::TicksAbove)
                draw(q, int(G.top() - 3 * s), q, a + k);
            if (o.tickPosition & QSlider::TicksBelow)
                draw(q, int(G.bottom() + 3 * s), q, c - k);
        } else {
            if (o.tickPosition & QSlider::TicksLeft)
                draw(int(G.left() - 3 * s), q, a + k, q);
            if (o.tickPosition & QSlider::TicksRight)
                draw(int(G.right() + 3 * s), q, c - k, q);
        }
        if (interval == 1 && v == qint64(o.maximum) + 1)
            break;
    }
    return image;
}

}  // namespace

// Ranges with more values than pixels put several ticks into one pixel column; the column
// shows what all of them drawn one after another show, at every scale.
TEST_F(Render, DenseSliderTicksGiveThePixelsOfTheWholeWalk)
{
    struct Case {
        double scale;
        Qt::Orientation orientation;
        int minimum, maximum, tickInterval, singleStep, pageStep;
        QSlider::TickPosition ticks;
        int w, h;
    };
    // The first case has 1001 values on 200 pixels of travel, about five to a pixel. The others
    // add a negative minimum, steps that do and don't reach the maximum, vertical sliders, the
    // interval fallback and fractional scales where 3 * s is cut to whole pixels. The last has 101
    // values across 300 pixels, so widely spaced ticks are compared as well.
    const Case cases[] = {
        {1.0, Qt::Horizontal, 0, 1000, 1, 1, 10, QSlider::TicksBothSides, 226, 40},
        {1.0, Qt::Horizontal, -300, 4700, 3, 1, 10, QSlider::TicksAbove, 301, 40},
        {1.0, Qt::Vertical, 0, 999, 0, 1, 2, QSlider::TicksBothSides, 40, 190},
        {1.25, Qt::Horizontal, 5, 60005, 7, 1, 10, QSlider::TicksBelow, 263, 50},
        {2.0, Qt::Vertical, 0, 37, 0, 1, 1, QSlider::TicksLeft, 70, 99},
        {1.5, Qt::Horizontal, 0, 100, 1, 1, 10, QSlider::TicksBothSides, 300, 60},
    };
    for (const Case& k : cases) {
        // Palette, metrics and the reference drawing all have to come from the style of the
        // current scale, so it is applied first and read back. The fixture's own pointer isn't
        // used in this loop.
        StyleManager::applyStyle(new NemroStyle, k.scale);
        const NemroStyle* scaled = qobject_cast<NemroStyle*>(QApplication::style());
        QStyleOptionSlider o;
        o.rect = QRect(0, 0, k.w, k.h);
        o.palette = scaled->standardPalette();
        o.state = QStyle::State_Enabled;
        o.orientation = k.orientation;
        o.minimum = k.minimum;
        o.maximum = k.maximum;
        o.tickInterval = k.tickInterval;
        o.singleStep = k.singleStep;
        o.pageStep = k.pageStep;
        o.tickPosition = k.ticks;
        o.subControls = QStyle::SC_SliderTickmarks;
        const QImage drawn =
            render(k.w, k.h, [&](QPainter& p) { scaled->drawComplexControl(QStyle::CC_Slider, &o, &p); });
        const QImage want = ticksOfTheWholeWalk(scaled, o, k.w, k.h);
        int differing = 0;
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x)
                differing += drawn.pixel(x, y) != want.pixel(x, y);
        // A count of differing pixels says more on failure than a comparison of whole images, as
        // it shows whether a single column or the entire drawing is off.
        EXPECT_EQ(differing, 0) << "range " << k.minimum << ".." << k.maximum << " scale " << k.scale;
        // Two blank images would also be equal, so the drawing must contain something.
        EXPECT_NE(drawn, canvas(k.w, k.h));
    }
}

// Covers small elements one block at a time. The blocks share option, bar and img, so each sets
// the rectangle it needs, while palette and state carry over from the block before unless set
// again.
TEST_F(Render, LineAndFillElements)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor border = window.darker(178);
    const QColor corner = mixColors(window, border, 50);
    const QColor midlight = palette.color(QPalette::Active, QPalette::Midlight);
    const QColor white(Qt::white);

    // Tool bar separator, vertical line pair.
    QStyleOption option;
    option.rect = QRect(0, 0, 4, 20);
    option.palette = palette;
    option.state = QStyle::State_Horizontal;
    QImage img = render(4, 20, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &p); });
    // The two lines of the separator start in row 1 and end in row 17 of 20. The left one has the
    // mixed border tone at x = 0, the right one the Base colour at x = 3.
    EXPECT_EQ(pixel(img, 0, 1), corner);
    EXPECT_EQ(pixel(img, 0, 0), white);
    EXPECT_EQ(pixel(img, 3, 17), palette.color(QPalette::Base));
    EXPECT_EQ(pixel(img, 3, 18), white);

    // Status bar panel: application palette fill and a top line.
    option.rect = QRect(0, 0, 10, 6);
    img = render(10, 6, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &p); });
    EXPECT_EQ(pixel(img, 5, 0), QApplication::palette().color(QPalette::Midlight));
    EXPECT_EQ(pixel(img, 5, 3), QApplication::palette().color(QPalette::Window));

    // Status bar item frame in the border colour.
    img = render(10, 6, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_FrameStatusBarItem, &option, &p); });
    EXPECT_EQ(pixel(img, 0, 0), border);
    EXPECT_EQ(pixel(img, 9, 5), border);
    EXPECT_EQ(pixel(img, 5, 3), white);

    // Menu frame: dark outer ring, light inner ring.
    img = render(10, 6, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_FrameMenu, &option, &p); });
    EXPECT_EQ(pixel(img, 0, 0), palette.color(QPalette::Dark));
    EXPECT_EQ(pixel(img, 1, 1), palette.color(QPalette::Light));
    EXPECT_EQ(pixel(img, 5, 3), white);

    // Dock widget frame inset by one.
    img = render(10, 6, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_FrameDockWidget, &option, &p); });
    EXPECT_EQ(pixel(img, 0, 0), white);
    EXPECT_EQ(pixel(img, 1, 1), midlight);
    EXPECT_EQ(pixel(img, 8, 4), midlight);

    // Scroll bar pages show only their two long sides.
    QStyleOptionSlider bar;
    bar.rect = QRect(0, 0, 20, 15);
    bar.palette = palette;
    bar.orientation = Qt::Horizontal;
    img = render(20, 15, [&](QPainter& p) { style->drawControl(QStyle::CE_ScrollBarAddPage, &bar, &p); });
    EXPECT_EQ(pixel(img, 10, 0), midlight);
    EXPECT_EQ(pixel(img, 10, 14), midlight);
    // The short sides, where the page meets the slider and the arrow button, must show the plain
    // fill without a line.
    EXPECT_EQ(pixel(img, 0, 7), window);
    EXPECT_EQ(pixel(img, 19, 7), window);

    // Scroll bar slider: frame colour, fill and three grip lines.
    bar.rect = QRect(0, 0, 40, 15);
    img = render(40, 15, [&](QPainter& p) { style->drawControl(QStyle::CE_ScrollBarSlider, &bar, &p); });
    const QColor frame = skin().getColor(Skin::SliderFrame, Qt::red);
    EXPECT_EQ(pixel(img, 0, 1), frame);
    EXPECT_EQ(pixel(img, 39, 13), frame);
    EXPECT_EQ(pixel(img, 39, 14), white);
    // This is 19, and the three lines stand at 18, 20 and 22. Column 19 between them must show the
    // Button fill, which proves that the lines are separate.
    const int c = (0 + 38) / 2;  // S = (0, 1)-(38, 12)
    EXPECT_EQ(pixel(img, c + 1, 7), midlight);
    EXPECT_EQ(pixel(img, c + 3, 7), midlight);
    EXPECT_EQ(pixel(img, c - 1, 7), midlight);
    EXPECT_EQ(pixel(img, c, 7), palette.color(QPalette::Button));
    // A negative width leaves no room for a slider, and nothing may be painted then, not even at
    // the normalised position of the rectangle.
    bar.rect = QRect(10, 0, -5, 15);
    EXPECT_EQ(render(40, 15, [&](QPainter& p) { style->drawControl(QStyle::CE_ScrollBarSlider, &bar, &p); }), canvas(40, 15));

    // Menu bar item, selected: border, highlight and shadow lines.
    QStyleOptionMenuItem item;
    item.rect = QRect(0, 0, 20, 12);
    item.palette = palette;
    item.state = QStyle::State_Enabled | QStyle::State_Selected;
    img = render(20, 12, [&](QPainter& p) { style->drawControl(QStyle::CE_MenuBarItem, &item, &p); });
    EXPECT_EQ(pixel(img, 0, 0), border);
    EXPECT_EQ(pixel(img, 5, 1), palette.color(QPalette::Button).lighter(104));
    // Two darkenings in a row, together dividing the brightness by about 1.05 * 1.02 = 1.07. The
    // expected colour repeats both calls because each one rounds by itself.
    EXPECT_EQ(pixel(img, 5, 10), palette.color(QPalette::Button).darker(105).darker(102));

    // Tool box tab shape: the slanted top line and its Base shadow one pixel lower.
    QStyleOptionToolBox box;
    box.rect = QRect(0, 0, 100, 20);
    box.palette = palette;
    img = render(100, 20, [&](QPainter& p) { style->drawControl(QStyle::CE_ToolBoxTabShape, &box, &p); });
    EXPECT_EQ(pixel(img, 10, 0), border);
    EXPECT_EQ(pixel(img, 10, 1), palette.color(QPalette::Base));
    // The line has come down from row 0 at x = 10 to row 17 at x = 95, which shows the slant near
    // the right end.
    EXPECT_EQ(pixel(img, 95, 17), border);
    EXPECT_EQ(pixel(img, 95, 18), palette.color(QPalette::Base));

    // Plain horizontal line of a shaped frame, at y = h / 2 whatever its top.
    QStyleOptionFrame line;
    line.rect = QRect(0, 4, 20, 6);
    line.palette = palette;
    line.frameShape = QFrame::HLine;
    line.lineWidth = 1;
    img = render(20, 12, [&](QPainter& p) { style->drawControl(QStyle::CE_ShapedFrame, &line, &p); });
    // Half the height is 6 / 2 = 3, counted from the top of the canvas and not from the rectangle,
    // which starts at row 4. Row 7, where adding the top would put the line, stays white.
    EXPECT_EQ(pixel(img, 10, 3), midlight);
    EXPECT_EQ(pixel(img, 10, 7), white);

    // Window frame: bottom line in mix(Highlight, black, 50).
    QStyleOption win;
    win.rect = QRect(0, 0, 40, 50);
    win.palette = palette;
    win.state = QStyle::State_Active;
    img = render(40, 50, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_FrameWindow, &win, &p); });
    EXPECT_EQ(pixel(img, 20, 49), mixColors(palette.color(QPalette::Highlight), Qt::black, 50));
    EXPECT_EQ(pixel(img, 0, 40), mixColors(palette.color(QPalette::Highlight), Qt::black, 50));
    EXPECT_EQ(pixel(img, 0, 10), white);  // above the title bar stop
}

TEST_F(Render, ToolBarHandleGrip)
{
    QStyleOption option;
    option.rect = QRect(0, 0, 9, 24);
    option.palette = palette;
    option.state = QStyle::State_Horizontal;
    const QImage img = render(9, 24, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &p); });
    // The 4 x 4 grip image repeats 6 times from y = 0 at x = 3; entry 3 is pal(Light).
    EXPECT_EQ(pixel(img, 4, 1), palette.color(QPalette::Light));
    EXPECT_EQ(pixel(img, 4, 5), palette.color(QPalette::Light));
    EXPECT_EQ(pixel(img, 0, 0), palette.color(QPalette::Window));
    // A second draw comes from the pixmap cache and is the same.
    const QImage again = render(9, 24, [&](QPainter& p) { style->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &p); });
    EXPECT_EQ(img, again);
}

// A disabled label reads flat in the disabled text colour, without the raised light copy of its
// text under it (the embossed look of the old platform style).
TEST_F(Render, DisabledTextIsNotEmbossed)
{
    QLabel label(QStringLiteral("Tolerance"));
    label.setPalette(palette);
    label.setEnabled(false);
    // The size hint is widened a little so that an embossed copy, shifted from the text, would
    // still fall inside the label and be counted.
    label.resize(label.sizeHint() + QSize(4, 4));
    const QColor light = palette.color(QPalette::Disabled, QPalette::Light);
    const QColor back = palette.color(QPalette::Disabled, QPalette::Window);
    // If the two colours were equal, background pixels would count as an embossed copy, so the
    // test gives no verdict for such a palette.
    ASSERT_NE(light.rgb(), back.rgb());
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(back);
    // Leaving out DrawWindowBackground keeps the fill made above, so every pixel that differs from
    // it was painted by the label.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int lightPixels = 0, textPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == light.rgb()) ++lightPixels;
            else if (p != back.rgb()) ++textPixels;
        }
    EXPECT_GT(textPixels, 0);
    EXPECT_EQ(lightPixels, 0);
}
