/*
 * Checks the popup frame, the gradient slider and the number fields that open a slider in such a
 * frame. A field's value can come from typing, keys, the wheel, a Control drag or the popup
 * slider. Each path must keep it inside the range and separate passing changes from the settled
 * value sent by finalizedValue. Many mouse, focus and activation events are sent directly to the
 * widgets, and short waits cover the steps that run on timers. The display profile and the default
 * locale are shared by the whole process, so the tests that change them set them again at the end.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <lcms2.h>

#include "GuiTestSupport.h"
#include "cmm/ManagerCMM_Profile.h"
#include "gui/GeneralSlider.h"
#include "gui/PopupDialog.h"
#include "gui/PopupSlider.h"
#include "platform/DisplayProfile.h"

using namespace Nemro::GUI;

namespace {

// Requests the application before each test, since the tests build real widgets and send them
// events.
class Popups : public ::testing::Test {
protected:
    void SetUp() override { GuiTest::app(); }
};

// The rectangle is first moved in from the left and top, then from the right and bottom. In a 1000
// wide area the last column is 999, so the right edge stops at 997 and a popup 100 wide starts at
// 898.
TEST_F(Popups, PlacementKeepsTwoPixelsInside) {
    const QRect avail(0, 0, 1000, 800);
    EXPECT_EQ(PopupRectInArea(QPoint(0, 0), QSize(100, 50), avail), QRect(2, 2, 100, 50));
    EXPECT_EQ(PopupRectInArea(QPoint(300, 300), QSize(100, 50), avail), QRect(300, 300, 100, 50));
    // Near the bottom-right corner the last column and row end 2 pixels inside.
    const QRect r = PopupRectInArea(QPoint(990, 790), QSize(100, 50), avail);
    EXPECT_EQ(r.right(), 997);
    EXPECT_EQ(r.bottom(), 797);
    // Wider and higher than the area: right and bottom margins win.
    const QRect big = PopupRectInArea(QPoint(10, 10), QSize(1200, 900), avail);
    EXPECT_EQ(big.right(), 997);
    EXPECT_EQ(big.bottom(), 797);
    // 1200 columns ending at 997 start at -202, so an oversized popup runs out of the area on the
    // left and top.
    EXPECT_LT(big.left(), 0);
    EXPECT_EQ(GetPopupRectHint(QPoint(0, 0), nullptr), QRect());
}

// Return and the keypad's Enter finish the frame with 1, Escape with 0. Each ShowInPosition clears
// signalEmitted, so one frame can be shown and finished many times. While the keyboard is ignored
// neither key closes it.
TEST_F(Popups, FrameKeysAcceptRejectAndIgnore) {
    PopupDialog frame;
    frame.resize(100, 50);
    QSignalSpy finished(&frame, &QDialog::finished);
    frame.ShowInPosition(QPoint(10, 10));
    EXPECT_FALSE(frame.signalEmitted());
    QTest::keyClick(&frame, Qt::Key_Return);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(frame.signalEmitted());
    EXPECT_FALSE(frame.isVisible());
    frame.ShowInPosition(QPoint(10, 10));
    EXPECT_FALSE(frame.signalEmitted());
    // The keypad key is a different key code and comes with a modifier, so it is checked apart
    // from Return.
    QTest::keyClick(&frame, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(finished.count(), 2);
    frame.ShowInPosition(QPoint(10, 10));
    frame.SetIgnoreKeyboard();
    QTest::keyClick(&frame, Qt::Key_Return);
    QTest::keyClick(&frame, Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_TRUE(frame.isVisible());
    frame.SetEnabledKeyboard();
    QTest::keyClick(&frame, Qt::Key_Escape);
    ASSERT_EQ(finished.count(), 3);
    EXPECT_EQ(finished.at(2).at(0).toInt(), 0);
}

// Losing the activation accepts the frame, result 1, rather than rejecting it, so clicking
// elsewhere keeps what was chosen.
TEST_F(Popups, FrameClosesWhenAnotherWindowBecomesActive) {
    QWidget other;
    other.resize(100, 100);
    other.show();
    PopupDialog frame;
    frame.resize(50, 50);
    QSignalSpy finished(&frame, &QDialog::finished);
    frame.ShowInPosition(QPoint(300, 300));
    QApplication::setActiveWindow(&frame);
    QApplication::setActiveWindow(&other);
    // Deactivate is called directly so that the check does not depend on the platform reporting
    // the change of window. However many times the frame is told, finished may come only once per
    // showing.
    frame.Deactivate();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);

    // "IgnoreWidget": activating that widget keeps the frame open.
    frame.setProperty("IgnoreWidget", QVariant::fromValue<QWidget*>(&other));
    frame.ShowInPosition(QPoint(300, 300));
    QApplication::setActiveWindow(&other);
    frame.Deactivate();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(frame.isVisible());
    // Setting an invalid QVariant removes a dynamic property. IgnoreWidget has to go before
    // IgnoreAll is tried, or it alone would keep the frame open.
    frame.setProperty("IgnoreWidget", QVariant());
    frame.setProperty("IgnoreAll", true);
    frame.Deactivate();
    EXPECT_TRUE(frame.isVisible());
    frame.setProperty("IgnoreAll", QVariant());
    frame.hide();
}

// A frame decides by the window that is active when it is told to deactivate. A window that
// descends from it counts as its own, so a nested popup does not close the one it came from.
TEST_F(Popups, DialogOpenedFromTheFrameKeepsItOpenAndClosingRunsOuterFrame) {
    QWidget other;
    other.show();
    PopupDialog outer;
    outer.resize(80, 80);
    auto* inner = new PopupDialog(&outer);
    inner->resize(40, 40);
    QSignalSpy outerDone(&outer, &QDialog::finished);
    QSignalSpy innerDone(inner, &QDialog::finished);
    outer.ShowInPosition(QPoint(100, 100));
    inner->ShowInPosition(QPoint(120, 120));
    QApplication::setActiveWindow(inner);
    outer.Deactivate();  // the active window lies inside the outer frame
    EXPECT_EQ(outerDone.count(), 0);
    QApplication::setActiveWindow(&other);
    // Only the inner frame is told, yet both finish: when the inner one closes, the outer one
    // makes its own check and finds the active window outside itself.
    inner->Deactivate();
    EXPECT_EQ(innerDone.count(), 1);
    EXPECT_EQ(outerDone.count(), 1);
}

// ---- gradient-backed slider ----

TEST_F(Popups, GeneralSliderRangeFollowsGeometryQuietly) {
    GeneralSlider slider;
    QSignalSpy changed(&slider, &QSlider::valueChanged);
    slider.resize(120, 20);
    slider.show();
    const int h = slider.halfHandle();
    EXPECT_EQ(slider.orientation(), Qt::Horizontal);
    EXPECT_EQ(slider.maximum(), 120 - 1 - 2 * h);
    EXPECT_EQ(slider.WorkingWidth(), 120 - 2 * h);
    slider.setValue(slider.maximum());
    // Drops the signal of the setValue above. The resize then lowers the maximum below the current
    // value, which would normally emit valueChanged, but a change of layout must not look like
    // user input.
    changed.clear();
    slider.resize(20, 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(slider.orientation(), Qt::Vertical);
    EXPECT_EQ(slider.maximum(), std::max(0, 60 - 1 - 2 * h));
    EXPECT_EQ(changed.count(), 0);
}

// The value follows the pointer on press, move and release, which makes three valueChanged
// signals, while finalizedValue comes once, on release. Other code can therefore redraw on the
// first and do costly work on the second.
TEST_F(Popups, GeneralSliderDragFinalisesOnce) {
    GeneralSlider slider;
    slider.resize(120, 20);
    slider.show();
    QSignalSpy changed(&slider, &QSlider::valueChanged);
    QSignalSpy finalized(&slider, &GeneralSlider::finalizedValue);
    const int h = slider.halfHandle();
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(h + 10, 10));
    // The maximum equals 119 - 2 * h at this width, so the quotient is 10: the pointer stands ten
    // pixels into the travel.
    EXPECT_EQ(slider.value(), 10 * slider.maximum() / (119 - 2 * h));
    GuiTest::sendMouse(&slider, QEvent::MouseMove, QPoint(h + 30, 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(finalized.count(), 0);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(h + 40, 10));
    EXPECT_EQ(finalized.count(), 1);
    EXPECT_EQ(changed.count(), 3);
    slider.setValue(5);  // outside a drag: both signals
    EXPECT_EQ(finalized.count(), 2);
    // A right press neither starts a drag nor moves the value, so the 5 set just before stays.
    QTest::mousePress(&slider, Qt::RightButton, Qt::NoModifier, QPoint(h + 60, 10));
    EXPECT_FALSE(slider.isPressed());
    EXPECT_EQ(slider.value(), 5);
}

// A drag whose release never arrives: a move that reports the button up, or the slider hidden or
// disabled with the button down, ends it with one settled value, and later moves do not take
// the value along.
TEST_F(Popups, GeneralSliderDragWhoseReleaseNeverArrivesSettles) {
    // 0 leaves it to the stray move below to end the drag, 1 hides the slider and 2 disables it.
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        GeneralSlider slider;
        slider.resize(120, 20);
        slider.show();
        QSignalSpy finalized(&slider, &GeneralSlider::finalizedValue);
        const int h = slider.halfHandle();
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(h + 10, 10));
        GuiTest::sendMouse(&slider, QEvent::MouseMove, QPoint(h + 30, 10), Qt::NoButton, Qt::LeftButton);
        const int reached = slider.value();
        EXPECT_EQ(finalized.count(), 0);
        if (how == 1) slider.hide();
        if (how == 2) slider.setEnabled(false);
        if (how != 0) {
            EXPECT_FALSE(slider.isPressed());
            EXPECT_EQ(finalized.count(), 1);
            // The slider is usable again, so the move below does reach it and must find no drag
            // left to continue or settle a second time.
            slider.setEnabled(true);
            slider.show();
        }
        // No button is reported down. The pointer is 30 pixels further on, so a slider that still
        // followed it would show a different value.
        GuiTest::sendMouse(&slider, QEvent::MouseMove, QPoint(h + 60, 10), Qt::NoButton, Qt::NoButton);
        EXPECT_FALSE(slider.isPressed());
        EXPECT_EQ(slider.value(), reached);
        ASSERT_EQ(finalized.count(), 1);
        EXPECT_EQ(finalized.last().at(0).toInt(), reached);
    }
}

// Sizes with no room for the handle to travel. A width of 2 * h + 1 gives a maximum of exactly 0,
// and smaller ones would give a negative maximum or a division by zero if they were not held at 0.
TEST_F(Popups, GeneralSliderWithoutTravel) {
    GeneralSlider slider;
    const int h = slider.halfHandle();
    for (int w : {1, 2, 2 * h, 2 * h + 1}) {
        slider.resize(w, 1);
        slider.show();
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
        EXPECT_EQ(slider.value(), slider.minimum()) << w;
        // grab() makes the slider paint at once, so the drawing code also runs at these sizes.
        slider.grab();
    }
}

// Colours are spread evenly, number i of n at i / (n - 1), which puts the middle one of three at
// 0.5. No colours give a plain transparent brush rather than a gradient.
TEST_F(Popups, GeneralSliderBrushes) {
    GeneralSlider slider;
    slider.resize(120, 20);
    slider.setColors(nullptr, 0);
    EXPECT_EQ(slider.backgroundBrush().color(), QColor(Qt::transparent));
    EXPECT_EQ(slider.backgroundBrush().style(), Qt::SolidPattern);
    const QColor three[] = {Qt::red, Qt::green, Qt::blue};
    slider.setColors(three, 3);
    ASSERT_EQ(slider.backgroundBrush().style(), Qt::LinearGradientPattern);
    const QGradientStops stops = slider.backgroundBrush().gradient()->stops();
    ASSERT_EQ(stops.size(), 3);
    EXPECT_DOUBLE_EQ(stops[1].first, 0.5);
    slider.set2Colors(Qt::black, Qt::black);
    EXPECT_EQ(slider.backgroundBrush().gradient()->stops().size(), 2);
    // A single colour has no n - 1 to divide by. The gradient still gets two stops.
    slider.setColors(three, 1);
    EXPECT_EQ(slider.backgroundBrush().gradient()->stops().size(), 2);
    slider.grab();
}

// The screen's profile is an RGB display of gamma 1.8 with the sRGB primaries (made by lcms2)
// for the scope; the displays are read again on entry and exit.
class Gamma18Display {
public:
    // The profile has to be on disk before the source that names it is installed, and the manager
    // is notified last so that it reads the new source.
    Gamma18Display() {
        cmsCIExyY white;
        cmsWhitePointFromTemp(&white, 6504);
        const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
        cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
        cmsToneCurve* curves[3] = {curve, curve, curve};
        cmsHPROFILE h = cmsCreateRGBProfile(&white, &primaries, curves);
        // lcms2 puts its own copy of the curve in the profile. One curve can serve all three
        // channels and is freed once, before the profile is saved.
        cmsFreeToneCurve(curve);
        m_path = m_dir.filePath(QStringLiteral("gamma18.icc"));
        cmsSaveProfileToFile(h, QFile::encodeName(m_path).constData());
        cmsCloseProfile(h);
        Nemro::Platform::SetDisplayProfileSource(
            std::make_shared<Nemro::Platform::cFileDisplayProfiles>(QStringList{m_path}));
        Nemro::CMM::ManagerCMM_Profile()->NotifyDisplayChanged();
    }
    // Runs before the members are destroyed, so the source stops naming the file before m_dir
    // deletes it. What remains installed is an empty list of profiles.
    ~Gamma18Display() {
        Nemro::Platform::SetDisplayProfileSource(
            std::make_shared<Nemro::Platform::cFileDisplayProfiles>(QStringList()));
        Nemro::CMM::ManagerCMM_Profile()->NotifyDisplayChanged();
    }
    // The object stands for a change to the whole process, and a copy would end that change twice.
    Gamma18Display(const Gamma18Display&) = delete;
    Gamma18Display& operator=(const Gamma18Display&) = delete;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(Popups, GeneralSliderColoursComeOutOpaqueWhenConverted) {
    // Must come before the colours are set, because they are converted for the display in use at
    // that time.
    const Gamma18Display display;
    GeneralSlider slider;
    slider.resize(120, 20);
    // Black and white stay what they are on that display; the conversion still takes place.
    slider.set2Colors(QColor(0, 0, 0, 100), QColor(255, 255, 255, 50));
    ASSERT_EQ(slider.colors().size(), 2u);
    EXPECT_EQ(slider.colors()[0].rgba(), qRgba(0, 0, 0, 255));
    EXPECT_EQ(slider.colors()[1].rgba(), qRgba(255, 255, 255, 255));
    // A mid grey takes a lower code value on the flatter tone curve, and comes out opaque as well.
    const QColor grey[] = {QColor(128, 128, 128, 10)};
    slider.setColors(grey, 1);
    ASSERT_EQ(slider.colors().size(), 1u);
    EXPECT_EQ(slider.colors()[0].alpha(), 255);
    // Read as sRGB, 128 is about 0.216 in linear light. The 1.8 curve needs 0.216 ^ (1 / 1.8),
    // about 0.427, for the same light, which is a code value near 109.
    EXPECT_LT(slider.colors()[0].red(), 120);
}

// Only the left button moves a gradient slider; other presses stop there.
TEST_F(Popups, GeneralSliderKeepsOtherButtonsFromItsParent) {
    // Qt passes a mouse event that a widget ignores on to its parent. Counts of zero here show
    // that the slider accepted both the press and the release.
    struct Parent : QWidget {
        int presses = 0, releases = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
        void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
    } parent;
    parent.resize(200, 40);
    auto* slider = new GeneralSlider(&parent);
    slider->setGeometry(10, 10, 120, 20);
    parent.show();
    // A value away from the pressed point, so a right press that moved the slider would be
    // noticed.
    slider->setValue(7);
    QTest::mousePress(slider, Qt::RightButton, Qt::NoModifier, QPoint(60, 10));
    QTest::mouseRelease(slider, Qt::RightButton, Qt::NoModifier, QPoint(60, 10));
    EXPECT_EQ(parent.presses, 0);
    EXPECT_EQ(parent.releases, 0);
    EXPECT_EQ(slider->value(), 7);
    EXPECT_FALSE(slider->isPressed());
}

// ---- popup sliders ----

QPoint arrowCentre(QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    // initFrom fills in only the general widget state. The style may place the arrow differently
    // for an editable box, so this has to be said explicitly.
    option.editable = true;
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box).center();
}

// The value is clamped, 500 becoming 100. Wheel and key steps change it at once, but
// finalizedValue is not sent for them here.
TEST_F(Popups, PopupSliderSetValueAndWheel) {
    PopupSlider field;
    field.show();
    QSignalSpy finalized(&field, &PopupSlider::finalizedValue);
    field.setValue(500);
    EXPECT_EQ(field.value(), 100);
    EXPECT_EQ(field.currentText(), "100");
    field.setValue(50);
    struct Case {
        int delta, expected;
    };
    // A notch is 120, so 360 makes three steps. Turns smaller than a notch, such as 60 or -30,
    // still make one whole step. The cases build on each other: 50, 51, 54, 53, 52.
    for (Case c : {Case{60, 51}, Case{360, 54}, Case{-120, 53}, Case{-30, 52}}) {
        QWheelEvent wheel(QPointF(5, 5), QPointF(field.mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, c.delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&field, &wheel);
        EXPECT_EQ(field.value(), c.expected) << c.delta;
    }
    QTest::keyClick(&field, Qt::Key_Up);
    EXPECT_EQ(field.value(), 53);
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Down);
    EXPECT_EQ(field.value(), 51);
    EXPECT_EQ(finalized.count(), 0);  // reported only at the next commit
}

// The slider has W positions, 0 to W - 1, and both ends must map exactly, whether many positions
// share a value as in 0..1 or many values share a position as in 0..100000.
TEST_F(Popups, PopupSliderMappingTable) {
    PopupSlider field;
    field.popupFrame()->show();  // lays the slider out at its popup width
    const int W = field.slider()->WorkingWidth();
    ASSERT_GT(W, 2);
    struct Case {
        int b, t;
    };
    for (Case c : {Case{0, 100}, Case{-50, 50}, Case{0, 1}, Case{0, 100000}}) {
        field.setRange(c.b, c.t);
        EXPECT_EQ(field.toSlider(c.b), 0);
        EXPECT_EQ(field.toSlider(c.t), W - 1);
        EXPECT_EQ(field.fromSlider(0), c.b);
        EXPECT_EQ(field.fromSlider(W - 1), c.t);
    }
    field.setRange(7, 7);  // an empty range: no division by zero
    EXPECT_EQ(field.toSlider(7), 0);
    EXPECT_EQ(field.fromSlider(W - 1), 7);
    field.popupFrame()->hide();
}

// The frame hangs one pixel below the field, with its right edge one pixel past the field's. Each
// opening and closing is reported by beginPopup and endPopup, the latter with true when the frame
// was accepted.
TEST_F(Popups, PopupOpensBelowAndArrowClosesWithoutReopening) {
    QWidget window;
    window.resize(400, 300);
    auto* field = new PopupSlider(&window);
    field->setGeometry(200, 20, 80, 24);
    window.show();
    QSignalSpy begin(field, &PopupSlider::beginPopup);
    QSignalSpy end(field, &PopupSlider::endPopup);
    field->showPopup();
    ASSERT_TRUE(field->popupFrame()->isVisible());
    EXPECT_EQ(begin.count(), 1);
    const QPoint g = field->mapToGlobal(QPoint(field->width() - 1, field->height() - 1));
    const QRect frame = field->popupFrame()->frameGeometry();
    EXPECT_EQ(frame.top(), g.y() + 1);
    EXPECT_EQ(frame.right(), g.x() + 1);
    // The click on the arrow deactivates the frame first (it closes), then must not reopen it.
    field->popupFrame()->accept();
    EXPECT_EQ(end.count(), 1);
    EXPECT_TRUE(end.at(0).at(0).toBool());
    // Comes right after the closing, so it counts as the same click that closed the frame and is
    // swallowed.
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, arrowCentre(field));
    EXPECT_FALSE(field->popupFrame()->isVisible());
    QTest::qWait(120);  // after the reset time the arrow opens it again
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, arrowCentre(field));
    EXPECT_TRUE(field->popupFrame()->isVisible());
    // The frame is open this time, so the click on the arrow closes it.
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, arrowCentre(field));
    EXPECT_FALSE(field->popupFrame()->isVisible());
}

// Dragging with Control held changes the value by one per pixel: from 50, a move from x = 40 to 35
// gives 45. The release position counts too, x = 30 giving 40, and only the release sends
// finalizedValue.
TEST_F(Popups, ControlDragScrubsAndCommitsOnRelease) {
    PopupSlider field;
    field.resize(100, 24);
    field.show();
    field.setValue(50);
    QSignalSpy finalized(&field, &PopupSlider::finalizedValue);
    QLineEdit* edit = field.lineEdit();
    // The events go to the line edit, the child that covers the text and so receives the mouse
    // there.
    GuiTest::sendMouse(edit, QEvent::MouseButtonPress, QPoint(40, 5), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    GuiTest::sendMouse(edit, QEvent::MouseMove, QPoint(35, 5), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(field.value(), 45);
    EXPECT_EQ(finalized.count(), 0);
    GuiTest::sendMouse(edit, QEvent::MouseButtonRelease, QPoint(30, 5), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(field.value(), 40);
    ASSERT_EQ(finalized.count(), 1);
    EXPECT_EQ(finalized.at(0).at(0).toInt(), 40);
}

// Return commits the typed number. An empty text is no number, so when the field loses the focus
// the text is put back from the value, which is still 77.
TEST_F(Popups, TypedValueCommitsAndEmptyTextRestores) {
    QWidget window;
    auto* field = new PopupSlider(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setValue(30);
    QSignalSpy finalized(field, &PopupSlider::finalizedValue);
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), "77");
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    ASSERT_GE(finalized.count(), 1);
    EXPECT_EQ(finalized.last().at(0).toInt(), 77);
    EXPECT_EQ(field->value(), 77);
    field->lineEdit()->clear();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // The event is sent to the field directly, so the check does not depend on which child the
    // window system moves the focus from.
    QApplication::sendEvent(field, &out);
    EXPECT_EQ(field->currentText(), "77");
}

// Typing never makes a field show a number outside its range: digits that take the text past the
// range's end are refused, and a number short of a bottom above zero becomes the bottom when it
// is entered. The toolkit's own validators let "705" stand for 0..100 (three digits, like 100).
TEST_F(Popups, TypedTextStaysInsideTheRange) {
    struct Case {
        int bottom, top;
        const char* typed;
        const char* shown;
        const char* entered;  // after Return
    };
    // Keys are judged one at a time. For "705" the text grows to 70, and the 5 is refused because
    // 705 is over 100. A 5 in 10..100 could still become 50, so it may stay while typing and turns
    // into 10 on Return.
    const Case cases[] = {
        {0, 100, "705", "70", "70"},   {0, 100, "1000", "100", "100"}, {0, 100, "101", "10", "10"},
        {0, 100, "99", "99", "99"},    {10, 100, "5", "5", "10"},      {-50, 50, "-70", "-7", "-7"},
        {-50, 50, "-50", "-50", "-50"}, {0, 255, "256", "25", "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(c.bottom) + ".." + std::to_string(c.top));
        QWidget window;
        auto* field = new PopupSlider(&window);
        field->setRange(c.bottom, c.top);
        window.show();
        QApplication::setActiveWindow(&window);
        field->lineEdit()->setFocus();
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), c.typed);
        // Checked before Return, to separate what the typing lets through from what the commit
        // corrects.
        EXPECT_EQ(field->currentText(), c.shown);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(field->currentText(), c.entered);
        EXPECT_EQ(QString::number(field->value()), c.entered);
    }
    PopupSliderDouble field;
    field.setRange(0.0, 10.0, 1);
    field.show();
    field.lineEdit()->setFocus();
    field.lineEdit()->selectAll();
    // After "1" the 2 is refused because 12 is over 10, while the point and the 5 still fit, which
    // leaves 1.5.
    QTest::keyClicks(field.lineEdit(), "12.5");
    EXPECT_EQ(field.currentText(), "1.5");
    field.lineEdit()->selectAll();
    QTest::keyClicks(field.lineEdit(), "9.5");
    EXPECT_EQ(field.currentText(), "9.5");
}

// With the pointer over the field's text, the keyboard stays with the widget that has the focus
// (no grab): the keys go there, and Control still shows the scrubbing cursor over the field.
TEST_F(Popups, ThePointerOverTheFieldLeavesTheKeysWithTheFocus) {
    QWidget window;
    auto* field = new PopupSlider(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    field->setValue(70);
    QEvent enter(QEvent::Enter);
    // Only the field's text is told that the pointer is over it. The focus stays in the other line
    // edit.
    QApplication::sendEvent(field->lineEdit(), &enter);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    QTest::keyClicks(other, "m5");
    EXPECT_EQ(other->text(), "m5");
    EXPECT_EQ(field->currentText(), "70");
    // The key goes to the other widget, yet the field under the pointer must notice it and change
    // its cursor, and change it back on release.
    QTest::keyPress(other, Qt::Key_Control);
    EXPECT_EQ(field->lineEdit()->cursor().shape(), Qt::SizeHorCursor);
    QTest::keyRelease(other, Qt::Key_Control);
    EXPECT_EQ(field->lineEdit()->cursor().shape(), Qt::IBeamCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(field->lineEdit(), &leave);
    // After the pointer has left, Control no longer concerns the field and its cursor stays the
    // text one.
    QTest::keyPress(other, Qt::Key_Control);
    EXPECT_EQ(field->lineEdit()->cursor().shape(), Qt::IBeamCursor);
    QTest::keyRelease(other, Qt::Key_Control);
}

// In deferred mode valueChanged still comes at once, and defferedValueChanged follows when the
// value has stood still for a while, even with the button held. It comes once per rest: a further
// 200 ms adds nothing.
TEST_F(Popups, DeferredValueAfterFourQuietTicks) {
    QWidget window;
    auto* field = new PopupSlider(&window);
    // Switched on before the popup opens and the drag begins, so the very first change is already
    // followed by the timer.
    field->setUsedDefferedValueChanged(true);
    window.show();
    field->showPopup();
    GeneralSlider* slider = field->slider();
    QSignalSpy deferred(field, &PopupSlider::defferedValueChanged);
    QSignalSpy live(field, &PopupSlider::valueChanged);
    const int h = slider->halfHandle();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(h + 40, 5));
    EXPECT_EQ(live.count(), 1);
    ASSERT_TRUE(GuiTest::waitFor([&] { return deferred.count() > 0; }, 1000));
    QTest::qWait(200);
    EXPECT_EQ(deferred.count(), 1);  // nothing new while the value rests
    EXPECT_EQ(deferred.at(0).at(0).toInt(), field->value());
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(h + 40, 5));
}

// With two decimals one step is 0.01, for a key press as for a pixel of a Control drag. Ten pixels
// right of the press give 0.99 + 0.10 = 1.09, and the release 20 pixels left of it gives 0.99 -
// 0.20 = 0.79.
TEST_F(Popups, DoubleFieldStepsByKeysAndScrubsInItsOwnStep) {
    PopupSliderDouble field;
    field.setRange(-5.0, 5.0, 2);
    field.resize(100, 24);
    field.show();
    field.setValue(1.0);
    QTest::keyClick(&field, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(field.value(), 1.01);
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(field.value(), 0.99);
    QSignalSpy finalized(&field, &PopupSliderDouble::finalizedValue);
    QLineEdit* edit = field.lineEdit();
    GuiTest::sendMouse(edit, QEvent::MouseButtonPress, QPoint(40, 5), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    GuiTest::sendMouse(edit, QEvent::MouseMove, QPoint(50, 5), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(field.value(), 1.09);
    EXPECT_EQ(finalized.count(), 0);
    GuiTest::sendMouse(edit, QEvent::MouseButtonRelease, QPoint(20, 5), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(field.value(), 0.79);
    ASSERT_EQ(finalized.count(), 1);
    EXPECT_EQ(field.currentText(), "0.79");
}

TEST_F(Popups, DoubleFieldUsesOneDecimalSeparator) {
    const QLocale saved;
    // Set before the field is built, because QLocale objects made by default take the default
    // locale of that moment.
    QLocale::setDefault(QLocale(QLocale::German));  // a locale whose decimal point is ','
    {
        // The inner block destroys the field while the German locale is still in force, so its
        // whole life runs under one locale.
        PopupSliderDouble field;
        field.setRange(0.0, 10.0, 1);
        field.show();
        field.setValue(2.5);
        EXPECT_EQ(field.currentText(), "2.5");
        QSignalSpy finalized(&field, &PopupSliderDouble::finalizedValue);
        field.lineEdit()->setFocus();
        field.lineEdit()->selectAll();
        QTest::keyClicks(field.lineEdit(), "7.3");
        QTest::keyClick(field.lineEdit(), Qt::Key_Return);
        ASSERT_GE(finalized.count(), 1);
        EXPECT_DOUBLE_EQ(finalized.last().at(0).toDouble(), 7.3);
        EXPECT_EQ(field.currentText(), "7.3");
        field.setValue(12.0);
        // Clamped to the top of the range and written with the field's one decimal, even for a
        // whole number.
        EXPECT_EQ(field.currentText(), "10.0");
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&field, &wheel);
        // -240 is two notches down, each worth 0.1 at one decimal: 10.0 - 0.2 = 9.8.
        EXPECT_DOUBLE_EQ(field.value(), 9.8);
        // With both ends at 1.0 the slider has nothing to divide by. The value maps to position 0,
        // and any position, such as 50, maps back to 1.0.
        field.setRange(1.0, 1.0, 2);  // empty range
        EXPECT_EQ(field.toSlider(1.0), 0);
        EXPECT_DOUBLE_EQ(field.fromSlider(50), 1.0);
    }
    QLocale::setDefault(saved);
}

}  // namespace
