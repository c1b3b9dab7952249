/*
 * Tests the swatch grid, colour slider, colour button and colour well one after another. Geometry
 * is checked through worked pixel positions, painting through grabbed images, and behaviour
 * through signal counts. The button and the well open their dialog through a static function
 * pointer, which tests replace with recordingHook to see the request without a window. Where the
 * real dialog is wanted, whenModal() queues its answer first, because the call that opens it
 * blocks.
 */
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <lcms2.h>

#include "GuiTestSupport.h"
#include "cmm/ColorExchangeIO.h"
#include "cmm/ColorMath.h"
#include "gui/ColorButton.h"
#include "gui/ColorPalette.h"
#include "gui/ColorSlider.h"
#include "gui/ColorWidget.h"

using Nemro::DataStorage::ColorExchange;
using Nemro::GUI::ColorPalette;
using Nemro::GUI::ColorSlider;
using Nemro::GUI::ColorWidget;
using Nemro::GUI::sColorDef;

namespace {

class ColorWidgets : public ::testing::Test {
protected:
    void SetUp() override { GuiTest::app(); }
};

// Red rises and green falls with the index, so a painted pixel identifies its cell. Both the
// exchange colour and the rgb display value are filled in, and n must not exceed 256 or the
// channels leave their range.
std::vector<sColorDef> swatches(int n) {
    std::vector<sColorDef> list(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        list[size_t(i)].color = ColorExchange(QColor(i, 255 - i, 7));
        list[size_t(i)].rgb = qRgb(i, 255 - i, 7);
    }
    return list;
}

// ---- swatch grid ----

TEST_F(ColorWidgets, GridGeometry) {
    // The palette is given the address of this list. Declaring the list first makes it outlive the
    // palette.
    auto list = swatches(30);
    ColorPalette palette;
    palette.resize(100, 60);
    palette.setColorList(&list);
    EXPECT_EQ(palette.cellSize(), 11);
    // A border of 2 on each side leaves 96 of the 100 pixels, and a cell of 11 plus a line of 1
    // takes 12, so 8 columns fit. Thirty swatches need 4 rows, and 4 * 12 + 4 gives the minimum
    // height of 52.
    EXPECT_EQ(palette.columns(), 8);
    EXPECT_EQ(palette.rows(), 4);
    EXPECT_EQ(palette.minimumHeight(), 52);
    // An explicit size fixes the grid at 13 columns and 11 rows, whatever the widget's width and
    // however few swatches there are.
    palette.setColorList(&list, QSize(13, 11));
    palette.resize(50, 200);
    EXPECT_EQ(palette.columns(), 13);
    EXPECT_EQ(palette.minimumHeight(), 12 * 11 + 4);
    palette.show();
    palette.resize(100, 60);
    palette.setColorList(&list);
    ASSERT_EQ(palette.columns(), 8);
    // Offsets from the content corner (2, 2): the gap right of cell 0 is cell 0.
    EXPECT_EQ(palette.itemRequest(QPoint(2 + 11, 2)), 0);
    // Cells repeat every 12 pixels: offset 11 is the separating line and still counts as cell 0,
    // and offset 12 starts cell 1.
    EXPECT_EQ(palette.itemRequest(QPoint(2 + 12, 2)), 1);
    // Column 6 of row 3 would be 3 * 8 + 6 = 30, one past the last swatch, so there is no item.
    // Column 5 gives 29, the last valid index.
    EXPECT_EQ(palette.itemRequest(QPoint(2 + 12 * 6, 2 + 12 * 3)), -1);  // index 30: only 30 entries
    EXPECT_EQ(palette.itemRequest(QPoint(2 + 12 * 5, 2 + 12 * 3)), 29);
    EXPECT_EQ(palette.itemRequest(QPoint(1, 1)), -1);
}

// The owner of a swatch grid sees left presses on it (and moves over a list), where its drags
// start, after the grid has reported the pick.
class PressRecorder : public QWidget {
public:
    int presses = 0, moves = 0;

protected:
    // Qt passes a mouse event on to the parent when the child ignores it, so these counters show
    // what the grid lets through.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

TEST_F(ColorWidgets, GridPassesPressesAndListMovesToItsOwner) {
    auto list = swatches(30);
    PressRecorder owner;
    owner.resize(120, 80);
    auto* palette = new ColorPalette(&owner);
    palette->setGeometry(0, 0, 100, 60);
    palette->setColorList(&list);
    owner.show();
    QSignalSpy picked(palette, &ColorPalette::colorSelected);
    QTest::mousePress(palette, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(owner.presses, 1);
    GuiTest::sendMouse(palette, QEvent::MouseMove, QPoint(8, 4), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(owner.moves, 1);
    QTest::mouseRelease(palette, Qt::LeftButton, Qt::NoModifier, QPoint(8, 4));
    // In spectrum mode the grid keeps its moves (they pick colours).
    palette->setColorList(nullptr);
    // The same move as before now picks a colour from the spectrum, so it must stop at the grid
    // and the owner's count stays at 1.
    GuiTest::sendMouse(palette, QEvent::MouseMove, QPoint(8, 4), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(owner.moves, 1);
}

TEST_F(ColorWidgets, GridNarrowerThanOnePitchShowsOneColumn) {
    for (int n : {0, 1, 5}) {
        auto list = swatches(n);
        // Even 12 pixels are too few for a full pitch once the border is taken off. The column
        // count is held at 1, so the rows equal the number of swatches.
        for (int w : {0, 1, 3, 12}) {
            ColorPalette palette;
            palette.resize(w, 40);
            palette.setColorList(&list);
            EXPECT_EQ(palette.columns(), 1) << w;
            EXPECT_EQ(palette.rows(), n);
            palette.grab();  // paints without dividing by zero or writing outside the image
            ColorExchange c;
            // With an empty list even position (0, 0) has no colour, and a negative position never
            // has one.
            EXPECT_EQ(palette.getColor(0, 0, c), n > 0);
            EXPECT_FALSE(palette.getColor(-1, 0, c));
        }
    }
}

TEST_F(ColorWidgets, GridCellsPaintTheirDisplayValues) {
    auto list = swatches(5);
    ColorPalette palette;
    Nemro::GUI::sBorderDef none;
    // A transparent colour removes the border, so the content starts at (0, 0) and the 60 pixels
    // hold 5 columns of 12.
    none.color = Qt::transparent;
    palette.setStyleOption(none);
    palette.resize(60, 24);
    palette.setColorList(&list);
    const QImage shot = palette.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(0, 255, 7));        // cell 0, content at (0, 0)
    EXPECT_EQ(QColor(shot.pixel(12 + 5, 5)), QColor(1, 254, 7));   // cell 1
    EXPECT_EQ(QColor(shot.pixel(11, 5)), QColor(Qt::black));        // the separating line
    const QImage grey = palette.greyImage();
    const QRgb c = palette.colorImage().pixel(5, 5);
    // The weights 5, 16 and 11 add up to 32, so the shift by 5 divides by their sum. For cell 0,
    // (0, 255, 7), this gives 4115 >> 5 = 128.
    const int g = (5 * qBlue(c) + 16 * qGreen(c) + 11 * qRed(c)) >> 5;
    EXPECT_EQ(grey.pixel(5, 5), qRgba(g, g, g, qAlpha(c)));
}

TEST_F(ColorWidgets, SpectrumColours) {
    ColorPalette palette;
    Nemro::GUI::sBorderDef none;
    none.color = Qt::transparent;
    palette.setStyleOption(none);
    // The spectrum spans 200 steps across and 100 down. Column 100 is therefore hue 0.5, the top
    // row is white and the bottom row is black whatever the hue.
    palette.resize(201, 101);
    ColorExchange c;
    ASSERT_TRUE(palette.getColor(100, 50, c));
    EXPECT_NEAR(c.GetQColor().hslHueF(), 0.5, 0.01);
    ASSERT_TRUE(palette.getColor(30, 0, c));
    EXPECT_EQ(c.GetQColor().rgb(), qRgb(255, 255, 255));
    ASSERT_TRUE(palette.getColor(30, 100, c));
    EXPECT_EQ(c.GetQColor().rgb(), qRgb(0, 0, 0));
    // Columns run from 0 to 200, so 201 is just outside and yields no colour.
    EXPECT_FALSE(palette.getColor(201, 0, c));
    // The margin cuts off the extreme lightness, so the top row now shows 0.9 where it was pure
    // white.
    palette.setLightnessMargin(0.1f);
    ASSERT_TRUE(palette.getColor(30, 0, c));
    EXPECT_NEAR(c.GetQColor().lightnessF(), 0.9, 0.01);
    palette.resize(1, 1);  // a one-pixel spectrum divides by nothing
    ASSERT_TRUE(palette.getColor(0, 0, c));
    palette.grab();
}

TEST_F(ColorWidgets, SpectrumPicksAndDisabledIgnores) {
    ColorPalette palette;
    palette.resize(120, 60);
    palette.show();
    QSignalSpy selected(&palette, &ColorPalette::colorSelected);
    QSignalSpy finished(&palette, &ColorPalette::colorFinished);
    QSignalSpy hover(&palette, &ColorPalette::colorHoverEnter);
    QTest::mousePress(&palette, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    GuiTest::sendMouse(&palette, QEvent::MouseMove, QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(&palette, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    // The press and the move each select a colour, while colorFinished comes once, at the release.
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(hover.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    palette.setEnabled(false);
    QTest::mousePress(&palette, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QTest::mouseRelease(&palette, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(ColorWidgets, TransparentBorderRemovesTheBorder) {
    Nemro::GUI::sBorderDef b;
    b.color = QColor(10, 10, 10, 0);
    b.width = 3;
    // A border with alpha 0 cannot be seen, so normalising drops its width of 3 and with it the
    // margin. Cells then use the space it would have taken.
    EXPECT_EQ(b.normalised().width, 0);
    EXPECT_EQ(b.normalised().marginX(), 0);
    Nemro::GUI::sBorderDef rounded;
    rounded.radius = 3;
    rounded.bevel = true;
    EXPECT_EQ(rounded.marginX(), 2);
    EXPECT_EQ(rounded.marginY(), 3);
}

// ---- colour slider ----

TEST_F(ColorWidgets, SliderGeometryAndPointerMapping) {
    ColorSlider slider;
    slider.setRange(0, 255);
    slider.resize(200, 14);
    EXPECT_EQ(slider.sideMargin(), 4);
    // The groove is what remains after a margin of 4 on each side: 200 - 8 = 192 pixels, from x =
    // 4 to x = 195. The range 0 to 255 is spread over these, and positions outside are clamped to
    // the ends.
    EXPECT_EQ(slider.grooveLength(), 192);
    EXPECT_EQ(slider.grooveHeight(), 5);
    EXPECT_EQ(slider.grooveTop(), 2);
    EXPECT_EQ(slider.mouseToValue(4), 0);
    EXPECT_EQ(slider.mouseToValue(195), 255);
    EXPECT_EQ(slider.mouseToValue(0), 0);
    EXPECT_EQ(slider.mouseToValue(1000), 255);
    slider.show();
    QSignalSpy spy(&slider, &QSlider::valueChanged);
    // A press sets the value under the pointer directly, without the handle having to be caught
    // first.
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(195, 7));
    EXPECT_EQ(slider.value(), 255);
    GuiTest::sendMouse(&slider, QEvent::MouseMove, QPoint(4, 7), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(slider.value(), 0);
    EXPECT_EQ(spy.count(), 2);
    slider.setEnabled(false);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(195, 7));
    EXPECT_EQ(slider.value(), 0);
}

TEST_F(ColorWidgets, SliderGradientAndEmptyRanges) {
    ColorSlider slider;
    slider.setRange(0, 100);
    slider.resize(200, 14);
    slider.setColor(QColor(0, 0, 0), QColor(255, 0, 0));
    // Painting builds the background image, so it has to happen before backgroundImage() is read.
    slider.grab();
    const QImage& bg = slider.backgroundImage();
    ASSERT_FALSE(bg.isNull());
    EXPECT_EQ(QColor(bg.pixel(4, 4)), QColor(0, 0, 0));
    // The groove is 192 pixels long, so its last pixel is 4 + 191 and must show the end colour
    // exactly.
    EXPECT_EQ(QColor(bg.pixel(4 + 191, 4)), QColor(255, 0, 0));
    // Empty range, tiny widths: nothing divides by zero.
    slider.setRange(7, 7);
    // Widths up to 8 are used up by the two margins, 9 leaves a groove of one pixel and 10 one of
    // two. With an empty range the answer is 7 throughout.
    for (int w : {0, 1, 2, 8, 9, 10}) {
        slider.resize(w, 14);
        slider.grab();
        EXPECT_EQ(slider.mouseToValue(3), 7);
    }
    slider.resize(9, 14);
    // A one-pixel groove with a real range has no distance to interpolate over, so the only demand
    // is that the result does not fall below the minimum.
    slider.setRange(0, 10);
    EXPECT_GE(slider.mouseToValue(5), 0);
}

// ---- colour button ----

TEST_F(ColorWidgets, ButtonSetColor) {
    colorButton button;
    EXPECT_EQ(button.GetButtonColor(), QColor(192, 220, 192));
    QSignalSpy spy(&button, &colorButton::valueChanged);
    // The number carries no alpha, and the button makes the colour opaque: 0x00FF0000 becomes
    // 0xFFFF0000.
    button.setColor(0x00FF0000);
    EXPECT_EQ(button.GetButtonColor(), QColor(255, 0, 0, 255));
    ASSERT_EQ(spy.count(), 1);
    // The signal carries an int, in which 0xFFFF0000 is the negative number -65536, so it is
    // converted back to unsigned for the comparison.
    EXPECT_EQ(unsigned(spy.at(0).at(0).toInt()), 0xFFFF0000u);
    button.setColor(0xFF0000);
    // Setting the same colour again is not a change and must not emit.
    EXPECT_EQ(spy.count(), 1);
    const QColor shown = button.displayColor();
    button.SetButtonColor(QColor(0, 0, 255, 0));
    EXPECT_EQ(button.displayColor(), shown);  // a transparent colour keeps the display colour
    button.resize(30, 20);
    button.grab();
}

struct HookCall {
    int count = 0;
    ColorExchange colour;
    QWidget* receiver = nullptr;
    QString title;
};
// A plain function cannot carry state of its own, so the hook writes here. Tests reset it with
// g_hook = {} before each action they count.
HookCall g_hook;

void recordingHook(const ColorExchange& c, QWidget* receiver, const QString& title) {
    ++g_hook.count;
    g_hook.colour = c;
    g_hook.receiver = receiver;
    g_hook.title = title;
}

TEST_F(ColorWidgets, ButtonClickOpensDialogThroughHook) {
    colorButton button;
    button.resize(30, 20);
    button.show();
    // The hook is static and shared by every button, so the previous one is restored at the end to
    // keep later tests unaffected.
    const auto saved = colorButton::myColorDialogFunc;
    colorButton::myColorDialogFunc = &recordingHook;
    g_hook = {};
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(g_hook.count, 1);
    EXPECT_EQ(g_hook.receiver, &button);
    EXPECT_EQ(g_hook.title, "Select Color");
    button.setEnabled(false);
    // A disabled button must refuse even a direct call, not just mouse clicks.
    button.showDialog();
    EXPECT_EQ(g_hook.count, 1);
    colorButton::myColorDialogFunc = saved;
}

// Call this before the function that opens the dialog. The zero timer fires inside the dialog's
// own event loop, waits up to 3 seconds for the modal widget and then lets act answer it. act is
// copied into the lambda, since the parameter is gone by the time the timer runs.
void whenModal(std::function<void(QDialog*)> act) {
    QTimer::singleShot(0, [act] {
        GuiTest::waitFor([] { return QApplication::activeModalWidget() != nullptr; }, 3000);
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

TEST_F(ColorWidgets, DefaultDialogReportsOnlyAccepted) {
    colorButton button;
    QSignalSpy spy(&button, &colorButton::valueChanged);
    whenModal([](QDialog* d) {
        // A colour is chosen before the rejection, which shows that the choice is dropped and not
        // merely missing.
        static_cast<QColorDialog*>(d)->setCurrentColor(QColor(10, 20, 30));
        d->reject();
    });
    colorButton::QColorDialogFunc(ColorExchange(QColor(1, 2, 3)), &button, "t");
    EXPECT_EQ(spy.count(), 0);
    whenModal([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Pick");
        static_cast<QColorDialog*>(d)->setCurrentColor(QColor(10, 20, 30));
        d->accept();
    });
    colorButton::QColorDialogFunc(ColorExchange(QColor(1, 2, 3)), &button, "Pick");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(button.GetButtonColor(), QColor(10, 20, 30));
}

// ---- colour well ----

TEST_F(ColorWidgets, WellStartsEmptyAndFills) {
    ColorWidget well;
    // The index is an arbitrary number that changed() carries, so one slot can tell several wells
    // apart.
    well.index = 4;
    well.resize(20, 20);
    well.show();
    QSignalSpy selected(&well, &ColorWidget::colorSelected);
    QSignalSpy changedColour(&well, &ColorWidget::colorChanged);
    QSignalSpy changed(&well, &ColorWidget::changed);
    EXPECT_TRUE(well.isEmpty());
    QTest::mousePress(&well, Qt::LeftButton);
    QTest::mouseRelease(&well, Qt::LeftButton);
    EXPECT_EQ(selected.count(), 0);
    const ColorExchange red(QColor(255, 0, 0));
    // A default colour shows in an empty well without filling it, so the well still counts as
    // empty and no signal is emitted.
    well.setDefColor(red);
    EXPECT_TRUE(well.isEmpty());
    EXPECT_TRUE(well.color().IsEqual(red));
    well.setColor(red);
    EXPECT_FALSE(well.isEmpty());
    EXPECT_EQ(changedColour.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 4);
    ColorExchange halfRed = red;
    halfRed.components[3] = 0.5f;
    well.setColor(halfRed);
    EXPECT_EQ(changedColour.count(), 1);  // same colour, other alpha: nothing on a filled well
    well.setDefColor(ColorExchange(QColor(0, 0, 255)));
    EXPECT_TRUE(well.color().IsEqual(red));  // a filled well keeps its colour
    // Emptying emits changed() but not colorChanged(), whose count therefore stays at 1.
    well.setEmptyColor();
    EXPECT_TRUE(well.isEmpty());
    EXPECT_EQ(changed.count(), 2);
    well.setColor(halfRed);  // refills the emptied well
    EXPECT_FALSE(well.isEmpty());
    // Refilling reports a change although red had been the last colour, because an empty well
    // accepts any colour as new.
    EXPECT_EQ(changedColour.count(), 2);
    EXPECT_EQ(well.displayColor().alpha(), 255);
}

TEST_F(ColorWidgets, WellClickModes) {
    const auto saved = ColorWidget::myColorDialogFunc;
    ColorWidget::myColorDialogFunc = &recordingHook;
    struct Case {
        int mode;
        bool clickOpens, doubleClickOpens, pressPicks;
    };
    // Mode 0 opens the dialog on a click, mode 1 picks on the press and opens on a double click,
    // mode 2 only picks, and mode 3 does neither.
    for (const Case& c : {Case{0, true, false, false}, Case{1, false, true, true}, Case{2, false, false, true},
                          Case{3, false, false, false}}) {
        ColorWidget well;
        well.clickMode = c.mode;
        well.resize(20, 20);
        well.show();
        well.setColor(ColorExchange(QColor(1, 2, 3)));
        QSignalSpy selected(&well, &ColorWidget::colorSelected);
        g_hook = {};
        QTest::mouseClick(&well, Qt::LeftButton);
        EXPECT_EQ(g_hook.count, 0) << "the dialog opens only after the event";
        // The request is queued and runs once control returns to the event loop, so the count is 0
        // straight after the click and can rise only after this wait.
        QTest::qWait(20);
        EXPECT_EQ(g_hook.count, c.clickOpens ? 1 : 0) << c.mode;
        EXPECT_EQ(selected.count(), c.pressPicks ? 1 : 0);
        g_hook = {};
        QTest::mouseDClick(&well, Qt::LeftButton);
        QTest::qWait(20);
        EXPECT_EQ(g_hook.count, c.doubleClickOpens ? 1 : 0) << c.mode;
        if (c.doubleClickOpens) {
            EXPECT_EQ(g_hook.title, "Select Color");
            EXPECT_EQ(g_hook.receiver, &well);
        }
    }
    ColorWidget::myColorDialogFunc = saved;
}

TEST_F(ColorWidgets, WellDialogAnswer) {
    ColorWidget well;
    well.index = 2;
    // Done before the connections are made, so the signals of this first fill do not enter the
    // recorded order.
    well.setColor(ColorExchange(QColor(9, 9, 9)));
    QStringList order;
    QObject::connect(&well, &ColorWidget::colorSelected, [&] { order << "selected"; });
    QObject::connect(&well, &ColorWidget::colorChanged, [&] { order << "changed"; });
    QObject::connect(&well, &ColorWidget::changed, [&](int i) { order << QString("index%1").arg(i); });
    whenModal([](QDialog* d) { d->reject(); });
    ColorWidget::QColorDialogFunc(well.color(), &well, "x");
    EXPECT_TRUE(order.isEmpty());
    // Accepting is a choice in itself: unlike setColor() with an equal colour, it emits all three
    // signals, and their order is part of what is checked.
    whenModal([](QDialog* d) { d->accept(); });  // the same colour accepted
    ColorWidget::QColorDialogFunc(well.color(), &well, "x");
    EXPECT_EQ(order, (QStringList{"selected", "changed", "index2"}));
}

TEST_F(ColorWidgets, WellRightClickEmpties) {
    ColorWidget well;
    well.resize(20, 20);
    well.show();
    well.setColor(ColorExchange(QColor(1, 2, 3)));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5));
    EXPECT_TRUE(QApplication::sendEvent(&well, &menu));
    // The well accepts the context menu event, which keeps Qt from offering it to the parent, so a
    // right click that empties the well opens no menu there.
    EXPECT_TRUE(menu.isAccepted());
    QTest::mouseClick(&well, Qt::RightButton);
    EXPECT_TRUE(well.isEmpty());
    well.emptyOnRightClick = false;
    well.setColor(ColorExchange(QColor(1, 2, 3)));
    QTest::mouseClick(&well, Qt::RightButton);
    EXPECT_FALSE(well.isEmpty());
}

TEST_F(ColorWidgets, WellDropsColoursAndRefusesOtherPayloads) {
    ColorWidget well;
    well.resize(20, 20);
    well.show();
    const ColorExchange green(QColor(0, 200, 0));
    // The payload lives on the stack: the events only borrow it, so it has to outlive both of
    // them.
    Nemro::CMM::DragAndDropColorExchange payload(green);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(well.color().IsEqual(green));
    EXPECT_FALSE(well.isEmpty());

    // Text, and a foreign payload that only claims the colour format with arbitrary bytes.
    QMimeData text;
    text.setText("#ff0000");
    QMimeData forged;
    forged.setData("application/nemro-color-drag&drop", QByteArray(64, '\xff'));
    // The format name alone is not enough, because the well must also be able to decode the bytes.
    // The drop is sent even though the enter was refused, to show that the drop handler checks for
    // itself.
    for (QMimeData* data : {&text, &forged}) {
        QDragEnterEvent e(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&well, &e);
        EXPECT_FALSE(e.isAccepted());
        QDropEvent d(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&well, &d);
        EXPECT_TRUE(well.color().IsEqual(green));
    }
}

TEST_F(ColorWidgets, DisabledWellIsGreyAndIgnoresPointer) {
    ColorWidget well;
    Nemro::GUI::sBorderDef none;
    none.color = Qt::transparent;
    well.setStyleOption(none);
    well.resize(10, 10);
    well.show();
    well.setColor(ColorExchange(QColor(200, 100, 50)));
    well.setEnabled(false);
    QSignalSpy selected(&well, &ColorWidget::colorSelected);
    QSignalSpy hover(&well, &ColorWidget::colorHoverEnter);
    QTest::mousePress(&well, Qt::LeftButton);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&well, &enter);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(hover.count(), 0);
    const QColor shot = well.grab().toImage().pixel(5, 5);
    // Uses the grid's grey weights on (200, 100, 50): (250 + 1600 + 2200) >> 5 = 126.
    const int g = (5 * 50 + 16 * 100 + 11 * 200) >> 5;
    EXPECT_EQ(shot, QColor(g, g, g));
}

// Lab (D50) to 8-bit sRGB by lcms2, relative colorimetric like the engine's default.
QColor lcmsLabToSrgb(float L, float a, float b) {
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    const cmsCIELab in{L, a, b};
    unsigned char out[3] = {0, 0, 0};
    cmsDoTransform(t, &in, out, 1);
    // lcms2 handles are released by hand, the transform as well as both profiles.
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return QColor(out[0], out[1], out[2]);
}

TEST_F(ColorWidgets, WellShowsLabAndRgbThroughTheColourEngine) {
    ColorWidget well;
    // The list mixes the neutral axis from black to white with coloured values of either sign in a
    // and b, so a swapped or sign-flipped channel would show.
    const float labs[][3] = {{50, 0, 0}, {54.0f, 60.0f, 50.0f}, {46.23f, -51.7f, 49.9f}, {100, 0, 0},
                             {0, 0, 0},  {30, 20, -40},           {75, -10, 60},           {90, 5, 5}};
    for (const auto& v : labs) {
        well.setColor(ColorExchange::fromLab(float(v[0]), float(v[1]), float(v[2])));
        const QColor shown = well.displayColor();
        const QColor expected = lcmsLabToSrgb(v[0], v[1], v[2]);
        // A difference of 2 allows for rounding along two separate conversion paths.
        EXPECT_NEAR(shown.red(), expected.red(), 2) << v[0] << " " << v[1] << " " << v[2];
        EXPECT_NEAR(shown.green(), expected.green(), 2) << v[0] << " " << v[1] << " " << v[2];
        EXPECT_NEAR(shown.blue(), expected.blue(), 2) << v[0] << " " << v[1] << " " << v[2];
    }
    // HSL picks from the spectrum arrive as RGB and show unchanged on an sRGB display.
    const QColor hsl = QColor::fromHslF(1.0 / 3.0, 1.0, 0.25);
    well.setColor(ColorExchange(hsl));
    // Compared exactly, without the tolerance used for Lab, because an RGB colour must not be
    // altered by a conversion on its way to the display.
    EXPECT_EQ(well.displayColor().rgb(), hsl.rgb());
}

}  // namespace
