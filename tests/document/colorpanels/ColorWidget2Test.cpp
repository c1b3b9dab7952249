// The picking colour well: arming and disarming, what it lets through while armed, picking from
// another colour well, the red frame of the armed well, and an armed well that is destroyed.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include "ColorPanelsTestSupport.h"
#include "document/colorpanels/ColorWidget2.h"
#include "gui/ColorWidget.h"

namespace Nemro::GUI {
namespace {

using Nemro::DataStorage::ColorExchange;

// A form with the picking well and a text field, and an outside window with a text field and a
// plain colour well.
struct AppFirst {
    AppFirst() { ColorPanelsTest::app(); }
};

struct Scene : AppFirst {
    QWidget form;
    ColorWidget2* well;
    QLineEdit* inside;
    QWidget outside;
    QLineEdit* outsideEdit;
    ColorWidget* otherWell;
    Scene() {
        auto* l = new QVBoxLayout(&form);
        well = new ColorWidget2(&form);
        well->setMinimumSize(30, 30);
        inside = new QLineEdit(&form);
        l->addWidget(well);
        l->addWidget(inside);
        auto* o = new QVBoxLayout(&outside);
        outsideEdit = new QLineEdit(&outside);
        otherWell = new ColorWidget(&outside);
        otherWell->setMinimumSize(30, 30);
        otherWell->setColor(ColorExchange(QColor(10, 200, 30)));
        o->addWidget(outsideEdit);
        o->addWidget(otherWell);
        form.show();
        outside.show();
        QTest::qWait(10);
    }
};

TEST(ColorWidget2, APressArmsAndASecondPressDisarms) {
    Scene s;
    EXPECT_EQ(ColorWidget2::selectedColorWidget, nullptr);
    QTest::mousePress(s.well, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(ColorWidget2::selectedColorWidget, s.well);
    QTest::mouseRelease(s.well, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mousePress(s.well, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(ColorWidget2::selectedColorWidget, nullptr);
    QTest::mouseRelease(s.well, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

// Clicks given to the window, as the windowing system gives them: the second click on the armed
// well disarms it, and a double click opens the colour dialog.
TEST(ColorWidget2, ClicksThroughTheWindowDisarmAndADoubleClickOpensTheDialog) {
    Scene s;
    QWindow* window = s.form.windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint at = s.well->mapTo(&s.form, s.well->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(ColorWidget2::selectedColorWidget, s.well);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at, 500);
    EXPECT_EQ(ColorWidget2::selectedColorWidget, nullptr) << "the second click disarms";
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at, 500);
    ASSERT_EQ(ColorWidget2::selectedColorWidget, s.well);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at, 500);
    QApplication::processEvents();
    EXPECT_EQ(ColorWidget2::selectedColorWidget, nullptr);
    QWidget* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Select Color")) dialog = w;
    ASSERT_NE(dialog, nullptr) << "the double click opens the colour dialog";
    dialog->close();
    dialog->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ColorWidget2, WhileArmedKeysReachTheFormOnlyAndRightPressesOutsideAreSwallowed) {
    Scene s;
    s.well->Select();
    s.outside.activateWindow();
    s.outsideEdit->setFocus();
    QTest::keyClicks(s.outsideEdit, "abc");
    EXPECT_EQ(s.outsideEdit->text(), "");
    s.inside->setFocus();
    QTest::keyClicks(s.inside, "xyz");
    EXPECT_EQ(s.inside->text(), "xyz");
    QTest::mouseClick(s.outsideEdit, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(ColorWidget2::selectedColorWidget, s.well);
    s.well->hide();  // hiding disarms
    EXPECT_EQ(ColorWidget2::selectedColorWidget, nullptr);
    QTest::keyClicks(s.outsideEdit, "ok");
    EXPECT_EQ(s.outsideEdit->text(), "ok");
}

// Escape disarms the armed well, with the focus in a field of the form or outside it.
TEST(ColorWidget2, EscapeDisarms) {
    Scene s;
    for (QLineEdit* focus : {s.inside, s.outsideEdit}) {
        s.well->Select();
        ASSERT_EQ(ColorWidget2::selectedColorWidget, s.well);
        focus->window()->activateWindow();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_EQ(ColorWidget2::selectedColorWidget, nullptr) << (focus == s.inside ? "inside" : "outside");
        // Disarmed: keys reach the field outside again.
        QTest::keyClicks(s.outsideEdit, "k");
    }
    EXPECT_EQ(s.outsideEdit->text(), "kk");
}

TEST(ColorWidget2, ALeftClickOnAnotherWellTakesItsColour) {
    Scene s;
    QSignalSpy spy(s.well, &ColorWidget2::colorSelected);
    s.well->Select();
    QTest::mouseClick(s.otherWell, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(s.well->color().IsEqual(ColorExchange(QColor(10, 200, 30)), true));
    EXPECT_EQ(ColorWidget2::selectedColorWidget, nullptr);
    // A click on a plain widget outside keeps the well armed and picks nothing.
    s.well->Select();
    QTest::mouseClick(s.outsideEdit, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(ColorWidget2::selectedColorWidget, s.well);
    s.well->Select();
}

TEST(ColorWidget2, ArmingASecondWellDisarmsTheFirstAndTheDialogAnswerIsFiltered) {
    Scene s;
    auto* second = new ColorWidget2(&s.form);
    s.well->Select();
    second->Select();
    EXPECT_EQ(ColorWidget2::selectedColorWidget, second);
    EXPECT_FALSE(s.well->isArmed());
    QSignalSpy spy(s.well, &ColorWidget2::colorSelected);
    s.well->onColorSelected(ColorExchange(QColor(Qt::transparent)));  // the dialog's cancel
    EXPECT_EQ(spy.count(), 0);
    s.well->onColorSelected(ColorExchange(QColor(1, 2, 3)));
    EXPECT_EQ(spy.count(), 1);
    delete second;
}

namespace {

// The pixels of a well's picture in the armed well's outline colour.
int outlinePixels(QWidget* well) {
    const QImage image = well->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFFu) == 0xC80000u;
    return n;
}

}  // namespace

// An armed well is framed in red; arming another well moves the frame there.
TEST(ColorWidget2, TheArmedWellIsFramedInRed) {
    Scene s;
    auto* second = new ColorWidget2(&s.form);
    second->setMinimumSize(30, 30);
    second->setColor(ColorExchange(QColor(240, 240, 240)));
    s.well->setColor(ColorExchange(QColor(240, 240, 240)));
    QApplication::processEvents();
    EXPECT_EQ(outlinePixels(s.well), 0);
    QTest::mouseClick(s.well, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(s.well->isArmed());
    // A closed outline one pixel wide, about the well's perimeter.
    EXPECT_GT(outlinePixels(s.well), 2 * (s.well->width() + s.well->height()) - 24);
    EXPECT_EQ(outlinePixels(second), 0);
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(second->isArmed());
    EXPECT_EQ(outlinePixels(s.well), 0) << "the first well is painted again without the frame";
    EXPECT_GT(outlinePixels(second), 0);
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(outlinePixels(second), 0);
    delete second;
}

TEST(ColorWidget2, AnArmedWellThatIsDestroyedLeavesNoPointerOrFilterBehind) {
    Scene s;
    auto* doomed = new ColorWidget2(&s.form);
    doomed->Select();
    ASSERT_EQ(ColorWidget2::selectedColorWidget, doomed);
    delete doomed;
    EXPECT_EQ(ColorWidget2::selectedColorWidget, nullptr);
    // Events after the well is gone reach their widgets normally.
    s.outsideEdit->setFocus();
    QTest::keyClicks(s.outsideEdit, "go");
    EXPECT_EQ(s.outsideEdit->text(), "go");
    QTest::mouseClick(s.otherWell, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

}  // namespace
}  // namespace Nemro::GUI
