/*
 * Checks how a gradient is drawn and how its editor reacts to the mouse. The painting tests build
 * stops with stop(), let render() draw them into a small image and compare single pixels with
 * colours worked out in the test. The editing tests take an EditorFixture, turn gradient positions
 * into widget pixels with at(), send presses, moves and releases, then read back the stops, the
 * selection and the number of dataChanged signals. Events go straight to the widget, so the effect
 * of one step can be checked before the next is sent.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPainter>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "GuiTestSupport.h"
#include "gui/ColorWidget.h"
#include "gui/GradientEdit.h"
#include "gui/PopupDialog.h"

using Nemro::DataStorage::ColorExchange;
using Nemro::DataStorage::GradientData;
using Nemro::DataStorage::GradientPoint;
using namespace Nemro::GUI;

namespace {

// Creates the application object before the test body runs, because a QWidget cannot be built
// without a QApplication.
class GradientEditor : public ::testing::Test {
protected:
    void SetUp() override { GuiTest::app(); }
};

// Renders a gradient into a w x 3 strip and returns its middle row.
QImage render(const GradientData& g, int w, bool enabled = true) {
    QWidget host;
    // One spare pixel surrounds the strip on every side, so callers read strip column x at (1 + x,
    // 2) and the frame at column 0.
    QImage image(w + 2, 5, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    DrawGradient(p, &host, g, QRect(1, 1, w, 3), enabled);
    // Ended by hand so that the drawing is complete before the image is handed out; the painter
    // object itself lives until the return value has been formed.
    p.end();
    return image;
}

// Position is a fraction of the strip and opacity a percentage. With colour false the stop is left
// out of the colour ramp, which StopsWithoutColourTakeNoPart relies on.
GradientPoint stop(float pos, QColor c, int opacity = 100, bool colour = true, bool opaque = true) {
    GradientPoint p;
    p.position = pos;
    p.color = ColorExchange(c);
    p.opacity = opacity;
    p.colorEnabled = colour;
    p.opacityEnabled = opaque;
    return p;
}

TEST_F(GradientEditor, LinearAndEasedRamps) {
    GradientData g;  // black to white
    // 0 is the straight ramp, 100 the fully eased one and 50 an even mix, so the blend of the two
    // formulas is covered as well as its ends.
    for (int smooth : {0, 100, 50}) {
        g.smoothness = smooth;
        const int w = 101;
        const QImage img = render(g, w);
        const double s = smooth * 0.01;
        for (int x : {0, 10, 25, 50, 75, 99, 100}) {
            // Divides by w, not w - 1, so the last column stays just short of the end: 100 / 101 =
            // 0.990. With smooth 0, column 50 gives t = 0.495 and int(0.495 * 255) = 126.
            const double t = double(x) / double(w);
            const double wt = t * (1 - s) + GradientData::IpolFn(float(t)) * s;
            const int expected = int(wt * 255);
            EXPECT_NEAR(qRed(img.pixel(1 + x, 2)), expected, 1) << "smooth " << smooth << " x " << x;
        }
        EXPECT_EQ(qRed(img.pixel(1, 2)), 0);
        EXPECT_EQ(qAlpha(img.pixel(1, 2)), 255);
        EXPECT_EQ(qGray(img.pixel(0, 2)), qGray(QColor(Qt::darkGray).rgb()));  // the frame
    }
}

TEST_F(GradientEditor, StopsWithoutColourTakeNoPart) {
    GradientData g;
    g.smoothness = 0;
    g.points = {stop(0, Qt::red), stop(0.5f, Qt::green, 100, false), stop(1, Qt::blue)};
    const QImage img = render(g, 100);
    // At t = 0.5 the colour is the middle between red and blue; green plays no part.
    const QRgb mid = img.pixel(1 + 50, 2);
    // Red runs straight into blue, and each keeps half its strength here: 0.5 * 255 = 127.
    EXPECT_NEAR(qRed(mid), 127, 1);
    EXPECT_EQ(qGreen(mid), 0);
    EXPECT_NEAR(qBlue(mid), 127, 1);
}

TEST_F(GradientEditor, OpacityRampsSeparatelyAndTinyWidths) {
    GradientData g;
    g.smoothness = 0;
    // Black from transparent to opaque over the checkerboard (0xC0 and 0xFF squares).
    g.points = {stop(0, Qt::black, 0), stop(1, Qt::black, 100)};
    const QImage img = render(g, 100);
    // At t = 0 the black is fully transparent, so the bare checkerboard shows. The test does not
    // fix which kind of square lies here, so both values pass.
    const int first = qRed(img.pixel(1, 2));
    EXPECT_TRUE(first == 0xC0 || first == 0xFF) << first;
    // Half-opaque black halves the square beneath it: 0xC0 (192) becomes 96 and 0xFF (255) about
    // 127.
    const int mid = qRed(img.pixel(1 + 50, 2));
    EXPECT_TRUE(std::abs(mid - 0xC0 / 2) <= 2 || std::abs(mid - 0xFF / 2) <= 2) << mid;
    // Column 99 has t = 0.99, so about 1 % of the square still shows through, and 0.01 * 255 is
    // below 3.
    EXPECT_LE(qRed(img.pixel(1 + 99, 2)), 3);
    // However narrow the strip, its first column stands at t = 0 and must show the bare square.
    for (int w : {1, 2, 3}) {
        const QImage tiny = render(g, w);
        const int c = qRed(tiny.pixel(1, 2));
        EXPECT_TRUE(c == 0xC0 || c == 0xFF) << w;
    }
    // Two stops at one position.
    g.points = {stop(0, Qt::red), stop(0.5f, Qt::green), stop(0.5f, Qt::blue), stop(1, Qt::white)};
    // Nothing is compared; the call just has to return. The two stops at 0.5 form a span of length
    // zero, which cannot serve as a divisor when interpolating.
    render(g, 64);
}

TEST_F(GradientEditor, DisabledLookIsGrey) {
    GradientData g;
    g.smoothness = 0;
    g.points = {stop(0, QColor(200, 100, 50)), stop(1, QColor(200, 100, 50))};
    const QImage img = render(g, 10, false);
    // The weights 11, 16 and 5 add up to 32; the result is then scaled to 80 % and lifted by 51.
    // Here (2200 + 1600 + 250) / 32 = 126, then 126 * 8 / 10 = 100, so the grey is 151. Both
    // divisions truncate, so their order matters.
    const int grey = ((11 * 200 + 16 * 100 + 5 * 50) / 32) * 8 / 10 + 51;
    EXPECT_EQ(img.pixel(3, 2), qRgb(grey, grey, grey));
}

// Holds a shown editor of fixed size, so that pixel positions can be worked out by hand. Until
// SetData() is called it carries a default gradient of two stops.
struct EditorFixture {
    EditorFixture() {
        edit.resize(213, 40);  // S = 213 - 1 - 12 = 200
        edit.show();
    }
    // Maps a gradient position to widget pixels. The travel is the width less one pixel and a
    // handle radius at either end: with radius 6, t = 0.3 gives 0.3 * 200 + 6 = 66. A negative y
    // selects the centre row of the handles, 40 - 3 - 6 = 31.
    QPoint at(float t, int y = -1) const {
        const int R = edit.handleRadius();
        return QPoint(int(t * (edit.width() - 1 - 2 * R) + R), y < 0 ? edit.height() - 3 - R : y);
    }
    GradientEdit edit;
};

TEST_F(GradientEditor, ClickInBandAddsMiddleStopsOnly) {
    EditorFixture f;
    QSignalSpy changed(&f.edit, &GradientEdit::dataChanged);
    // Both clicks land too close to the ends: this one about a pixel right of the first stop, the
    // next at x = 210, beyond the last stop's centre at 206. Neither may add a stop.
    QTest::mouseClick(&f.edit, Qt::LeftButton, Qt::NoModifier, f.at(0.005f) + QPoint(0, -6));
    QTest::mouseClick(&f.edit, Qt::LeftButton, Qt::NoModifier, QPoint(f.edit.width() - 3, f.at(0).y() - 6));
    EXPECT_EQ(f.edit.data().points.size(), 2u);
    QTest::mouseClick(&f.edit, Qt::LeftButton, Qt::NoModifier, f.at(0.3f));
    ASSERT_EQ(f.edit.data().points.size(), 3u);
    // The tolerance of 0.01 is two pixels of the 200 pixel travel.
    EXPECT_NEAR(f.edit.data().points[1].position, 0.3f, 0.01f);
    // One signal for three clicks: the two refused ones stay silent.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(GradientEditor, DragOffRemovesAndBackRestores) {
    EditorFixture f;
    GradientData g;
    // The opacity of 40 marks the middle stop, so that a restored stop can be told from one newly
    // made from the ramp.
    g.points = {stop(0, Qt::black), stop(0.5f, Qt::red, 40), stop(1, Qt::white)};
    f.edit.SetData(g);
    QSignalSpy changed(&f.edit, &GradientEdit::dataChanged);
    const QPoint handle = f.at(0.5f);
    QTest::mousePress(&f.edit, Qt::LeftButton, Qt::NoModifier, handle);
    // Leaving the widget with the button held takes the stop out at once, before any release, and
    // clears the selection.
    GuiTest::sendMouse(&f.edit, QEvent::MouseMove, QPoint(handle.x(), f.edit.height() + 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(f.edit.data().points.size(), 2u);
    EXPECT_EQ(f.edit.selected(), -1);
    // Coming back within the same drag restores the stop with its own colour and opacity, at the
    // new pointer position rather than the old one.
    GuiTest::sendMouse(&f.edit, QEvent::MouseMove, f.at(0.6f), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(f.edit.data().points.size(), 3u);
    EXPECT_NEAR(f.edit.data().points[1].position, 0.6f, 0.01f);
    EXPECT_EQ(f.edit.data().points[1].opacity, 40);
    EXPECT_TRUE(f.edit.data().points[1].color.IsEqual(ColorExchange(QColor(Qt::red))));
    // Leaving over the top edge removes the stop just as leaving below does, and this time the
    // release makes it final.
    GuiTest::sendMouse(&f.edit, QEvent::MouseMove, QPoint(handle.x(), -30), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(&f.edit, Qt::LeftButton, Qt::NoModifier, QPoint(handle.x(), -30));
    EXPECT_EQ(f.edit.data().points.size(), 2u);
    // Removal, return and second removal belong to one drag, so they are announced as a single
    // change.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(GradientEditor, DraggingPastAnotherStopResorts) {
    EditorFixture f;
    GradientData g;
    g.points = {stop(0, Qt::black), stop(0.3f, Qt::red), stop(0.6f, Qt::green), stop(1, Qt::white)};
    f.edit.SetData(g);
    QTest::mousePress(&f.edit, Qt::LeftButton, Qt::NoModifier, f.at(0.3f));
    // Carrying red from 0.3 over green at 0.6 gives the order 0, 0.6, 0.8, 1. Red moves from index
    // 1 to index 2, and the selection has to follow the stop, not the old index.
    GuiTest::sendMouse(&f.edit, QEvent::MouseMove, f.at(0.8f), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(&f.edit, Qt::LeftButton, Qt::NoModifier, f.at(0.8f));
    ASSERT_EQ(f.edit.data().points.size(), 4u);
    EXPECT_TRUE(f.edit.data().points[2].color.IsEqual(ColorExchange(QColor(Qt::red))));
    EXPECT_EQ(f.edit.selected(), 2);
    // End stops never move.
    QTest::mousePress(&f.edit, Qt::LeftButton, Qt::NoModifier, f.at(0));
    GuiTest::sendMouse(&f.edit, QEvent::MouseMove, f.at(0.5f), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(&f.edit, Qt::LeftButton, Qt::NoModifier, f.at(0.5f));
    EXPECT_EQ(f.edit.data().points[0].position, 0.0f);
}

// A stop drag whose release never came (the editor hidden, or another window took the mouse)
// ends at the next move that reports the button up: the stop stays where the drag left it, and
// the change is announced once.
TEST_F(GradientEditor, AStopDragWhoseReleaseNeverCameEndsAtTheNextMove) {
    EditorFixture f;
    GradientData g;
    g.points = {stop(0, Qt::black), stop(0.3f, Qt::red), stop(1, Qt::white)};
    f.edit.SetData(g);
    QSignalSpy changed(&f.edit, &GradientEdit::dataChanged);
    QTest::mousePress(&f.edit, Qt::LeftButton, Qt::NoModifier, f.at(0.3f));
    GuiTest::sendMouse(&f.edit, QEvent::MouseMove, f.at(0.5f), Qt::NoButton, Qt::LeftButton);
    // Kept for an exact comparison later, so that even a tiny further shift would show.
    const float dragged = f.edit.data().points[1].position;
    // The empty button set tells the editor that the release was lost; this move ends the drag and
    // announces it.
    GuiTest::sendMouse(&f.edit, QEvent::MouseMove, f.at(0.5f), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(changed.count(), 1);
    // With the drag over, a plain hover must neither move the stop nor signal again.
    GuiTest::sendMouse(&f.edit, QEvent::MouseMove, f.at(0.8f), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(f.edit.data().points.size(), 3u);
    EXPECT_EQ(f.edit.data().points[1].position, dragged);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(GradientEditor, StopPopupPositionRangeFollowsTheStop) {
    EditorFixture f;
    GradientData g;
    g.points = {stop(0, Qt::black), stop(0.25f, Qt::red, 60), stop(1, Qt::white)};
    f.edit.SetData(g);
    QSignalSpy eyedropper(&f.edit, &GradientEdit::EyedropperEnabled);
    QTest::mouseClick(&f.edit, Qt::RightButton, Qt::NoModifier, f.at(0));
    // The same object serves both openings below, so the ranges and enabled states left by the
    // first stop have to be set anew for the second.
    GradientContextUI* ui = f.edit.contextUI();
    ASSERT_TRUE(f.edit.popup() && f.edit.popup()->isVisible());
    EXPECT_FALSE(ui->colorCheck->isEnabled());
    EXPECT_FALSE(ui->positionSpin->isEnabled());
    // An end stop sits at 0 or 100, so even the locked box needs the full range: QSpinBox clamps
    // its value, and a range of 1..99 would show 0 as 1.
    EXPECT_EQ(ui->positionSpin->minimum(), 0);
    EXPECT_EQ(ui->positionSpin->maximum(), 100);
    // The signal carries true when the popup opens and false once it closes, here through
    // reject().
    ASSERT_EQ(eyedropper.count(), 1);
    EXPECT_TRUE(eyedropper.at(0).at(0).toBool());
    f.edit.popup()->reject();
    ASSERT_EQ(eyedropper.count(), 2);
    EXPECT_FALSE(eyedropper.at(1).at(0).toBool());

    // A middle stop afterwards: the position box is back to 1..99.
    QTest::mouseDClick(&f.edit, Qt::LeftButton, Qt::NoModifier, f.at(0.25f));
    ASSERT_TRUE(f.edit.popup()->isVisible());
    EXPECT_TRUE(ui->positionSpin->isEnabled());
    EXPECT_EQ(ui->positionSpin->minimum(), 1);
    EXPECT_EQ(ui->positionSpin->maximum(), 99);
    EXPECT_EQ(ui->positionSpin->value(), 25);
    EXPECT_EQ(ui->opacitySpin->value(), 60);

    // This spy starts after the popup has filled its boxes, so the count covers just the edits
    // that follow.
    QSignalSpy changed(&f.edit, &GradientEdit::dataChanged);
    // Edits in the popup reach the gradient at once, without waiting for accept().
    ui->opacitySpin->setValue(30);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(f.edit.data().points[1].opacity, 30);
    ui->positionSpin->setValue(70);
    EXPECT_NEAR(f.edit.data().points[1].position, 0.7f, 1e-6f);
    // Called directly, in place of a choice made in the colour controls.
    ui->OnColorFinished(ColorExchange(QColor(0, 0, 255)));
    EXPECT_TRUE(f.edit.data().points[1].color.IsEqual(ColorExchange(QColor(0, 0, 255))));
    f.edit.popup()->accept();
}

TEST_F(GradientEditor, PopupIgnoresEditorPointerWhileOpen) {
    EditorFixture f;
    // The call returns while the popup is still open, which lets the test go on and click into the
    // editor behind it.
    f.edit.ExecContextUI(0);
    ASSERT_TRUE(f.edit.popup()->isVisible());
    QTest::mouseClick(&f.edit, Qt::LeftButton, Qt::NoModifier, f.at(0.5f));
    EXPECT_EQ(f.edit.data().points.size(), 2u);
    f.edit.popup()->reject();
    // Two stops have the indices 0 and 1, so index 7 must leave the popup closed.
    f.edit.ExecContextUI(7);  // no such stop
    EXPECT_FALSE(f.edit.popup()->isVisible());
}

TEST_F(GradientEditor, DisabledHandlesTakeTheStripsGrey) {
    EditorFixture f;
    GradientData g;
    g.smoothness = 0;
    g.points = {stop(0, QColor(200, 100, 50)), stop(0.5f, QColor(20, 200, 120)), stop(1, QColor(200, 100, 50))};
    f.edit.SetData(g);
    f.edit.setEnabled(false);
    const QImage img = f.edit.grab().toImage();
    // With radius 6 and width 213 the centre falls at x = 7 + 0.5 * 199 = 106.5, cut to 106, and y
    // = 31.
    const int R = f.edit.handleRadius();
    // The middle handle's centre as painted: R + 1 + 0.5 * (W - 2R - 2), H - 3 - R.
    const QPoint centre(int(R + 1 + 0.5 * (f.edit.width() - 2 * R - 2)), f.edit.height() - 3 - R);
    // Same formula as in DisabledLookIsGrey: (220 + 3200 + 600) / 32 = 125, then 125 * 8 / 10 =
    // 100, so the grey is 151.
    const int grey = ((11 * 20 + 16 * 200 + 5 * 120) / 32) * 8 / 10 + 51;
    EXPECT_EQ(img.pixel(centre), qRgb(grey, grey, grey));
    f.edit.setEnabled(true);
    const QImage shown = f.edit.grab().toImage();
    EXPECT_NE(qRed(shown.pixel(centre)), qGreen(shown.pixel(centre)));  // in colour again
}

TEST_F(GradientEditor, DisabledEditorPaints) {
    EditorFixture f;
    f.edit.setEnabled(false);
    f.edit.grab();
    // At this size the usual travel turns negative, 1 - 1 - 12 = -12. Nothing is asserted;
    // painting and clicking just have to get through.
    f.edit.resize(1, 1);
    f.edit.grab();
    QTest::mouseClick(&f.edit, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
}

}  // namespace

// A stop's opacity becomes the alpha of a toolkit colour set from opacity / 100 (so 50 % is 128,
// not a truncated 127); over a white checker square the strip shows black at exactly that alpha.
TEST_F(GradientEditor, StopOpacityIsTheToolkitColoursAlpha) {
    for (int opacity : {1, 50, 99}) {
        GradientData g;
        g.smoothness = 0;
        // Equal opacity at both stops keeps the alpha constant along the strip, so the column read
        // below matters just for its checker square.
        g.points = {stop(0, Qt::black, opacity), stop(1, Qt::black, opacity)};
        const QImage img = render(g, 40);
        QColor expected(Qt::black);
        expected.setAlphaF(opacity * 0.01);
        QImage ref(1, 1, QImage::Format_ARGB32);
        ref.fill(Qt::white);
        {
            // QPainter blends the reference too, so its own rounding is part of the expected
            // value. The inner block ends the painter before the pixel is read.
            QPainter p(&ref);
            p.fillRect(0, 0, 1, 1, expected);
        }
        // Column 5 of row 2 lies on a white square of the 8 x 8 checkerboard.
        EXPECT_EQ(qRed(img.pixel(5, 2)), qRed(ref.pixel(0, 0))) << "opacity " << opacity;
    }
}
