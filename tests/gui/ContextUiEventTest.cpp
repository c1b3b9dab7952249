/*
 * Drives a ContextUiEvent filter installed on a real panel and checks which events make it emit
 * accept, with true for confirm and false for cancel. Events are sent straight to the panel, pass
 * through the filter, and a QSignalSpy records what comes out. The filter's done flag links the
 * cases: once an answer is given it stays set, so a test that wants another answer clears it
 * first. Dragging and the forwarding of status tips to the owner are checked on the same fixture.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTest>

#include "GuiTestSupport.h"
#include "gui/ContextUiEvent.h"

using Nemro::GUI::ContextUiEvent;

namespace {

// Exists for its place in the fixture: members are built in declaration order, so the application
// is there before the QWidget members, which cannot be constructed without one.
struct AppFirst {
    AppFirst() { GuiTest::app(); }
};

class ContextPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // The owner deletes the filter as its QObject child. The panel is declared after the owner
        // and so destroyed first, which keeps the filter alive while the panel goes away.
        filter = new ContextUiEvent(&owner);
        panel.installEventFilter(filter);
        panel.resize(100, 60);
        panel.show();
    }
    AppFirst appFirst;
    QWidget owner;
    QWidget panel;
    ContextUiEvent* filter = nullptr;
};

TEST_F(ContextPanel, KeysConfirmOrCancel) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int result;  // -1: passes untouched
    };
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, 0},      {Qt::Key_Return, Qt::NoModifier, 1},
        {Qt::Key_Enter, Qt::NoModifier, 1},       {Qt::Key_Enter, Qt::KeypadModifier, 1},
        {Qt::Key_Period, Qt::ControlModifier, 0}, {Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {Qt::Key_Period, Qt::NoModifier, -1},     {Qt::Key_Escape, Qt::ShiftModifier, -1},
        {Qt::Key_A, Qt::NoModifier, -1},
    };
    for (const Case& c : cases) {
        filter->done = false;
        QSignalSpy spy(filter, &ContextUiEvent::accept);
        QKeyEvent key(QEvent::KeyPress, c.key, c.mods);
        // sendEvent delivers synchronously, so the spy and done can be read on the next line
        // without running an event loop.
        QApplication::sendEvent(&panel, &key);
        if (c.result < 0) {
            EXPECT_EQ(spy.count(), 0) << c.key;
            EXPECT_FALSE(filter->done);
        } else {
            ASSERT_EQ(spy.count(), 1) << c.key;
            EXPECT_EQ(spy.at(0).at(0).toBool(), c.result == 1);
            EXPECT_TRUE(filter->done);
        }
    }
}

TEST_F(ContextPanel, HideConfirmsOnceAfterNothingElse) {
    QSignalSpy spy(filter, &ContextUiEvent::accept);
    QTest::keyClick(&panel, Qt::Key_Return);
    // Return has already set done, so this hide adds no second signal and the count stays 1. With
    // done cleared below, the next hide counts as a confirmation.
    panel.hide();
    EXPECT_EQ(spy.count(), 1);
    filter->done = false;
    panel.show();
    panel.hide();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(1).at(0).toBool());
}

TEST_F(ContextPanel, DeactivationConfirms) {
    QSignalSpy spy(filter, &ContextUiEvent::accept);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&panel, &deactivate);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
}

TEST_F(ContextPanel, DragOnlyWhenMovable) {
    const QPoint start = panel.pos();
    GuiTest::sendMouse(&panel, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    GuiTest::sendMouse(&panel, QEvent::MouseMove, QPoint(30, 25), Qt::NoButton, Qt::LeftButton);
    GuiTest::sendMouse(&panel, QEvent::MouseButtonRelease, QPoint(30, 25), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(panel.pos(), start);
    filter->movable = true;
    GuiTest::sendMouse(&panel, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    GuiTest::sendMouse(&panel, QEvent::MouseMove, QPoint(30, 25), Qt::NoButton, Qt::LeftButton);
    // The panel moves by the cursor's travel since the press: (30,25) - (10,10) = (20,15).
    EXPECT_EQ(panel.pos(), start + QPoint(20, 15));
    GuiTest::sendMouse(&panel, QEvent::MouseButtonRelease, QPoint(30, 25), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(filter->pressed);
}

class TipCatcher : public QObject {
public:
    QString tip;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::StatusTip)
            tip = static_cast<QStatusTipEvent*>(e)->tip();
        // Returning false lets the event carry on to the owner; the catcher only observes.
        return false;
    }
};

TEST_F(ContextPanel, StatusTipsReachTheOwner) {
    TipCatcher catcher;
    owner.installEventFilter(&catcher);
    QStatusTipEvent tip("hint");
    QApplication::sendEvent(&panel, &tip);
    EXPECT_EQ(catcher.tip, "hint");
}

}  // namespace
