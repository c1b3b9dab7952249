// Where the keyboard goes when a window of the program that held it closes: the window the closing
// one belongs to, else the main window; never a dialog, pop-up or tool window, nor a hidden one.
#include "shell/KeyboardReturn.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

bool holdsKeyboard(QWidget* w)
{
    return QTest::qWaitFor([w] { return QGuiApplication::focusWindow() == w->windowHandle(); }, 2000);
}

} // namespace

TEST(KeyboardReturn, TheClosingWindowsParentElseTheMainWindowTakesTheKeyboard)
{
    ShellTest::TestApplication app;
    QMainWindow main;
    main.show();
    // Neither a pop-up menu nor a tool window is a place for the keyboard to go back to.
    QMenu popup;
    QWidget tool(nullptr, Qt::Tool);
    tool.show();
    QDialog outer(&main);
    outer.show();
    QDialog inner(&outer);
    inner.show();
    QMessageBox orphan; // a message box without a parent
    orphan.show();
    EXPECT_EQ(KeyboardReturn::returnTarget(&inner), &outer);
    EXPECT_EQ(KeyboardReturn::returnTarget(&outer), &main);
    EXPECT_EQ(KeyboardReturn::returnTarget(&orphan), &main);
    EXPECT_EQ(KeyboardReturn::returnTarget(&popup), &main);
    // A hidden parent window gives way to the main window; with the main window hidden or
    // minimised there is nowhere to go.
    outer.hide();
    EXPECT_EQ(KeyboardReturn::returnTarget(&inner), &main);
    main.showMinimized();
    EXPECT_EQ(KeyboardReturn::returnTarget(&orphan), nullptr);
    main.hide();
    EXPECT_EQ(KeyboardReturn::returnTarget(&orphan), nullptr);
}

TEST(KeyboardReturn, AClosedDialogGivesTheKeyboardBackUnlessAnotherWindowTookIt)
{
    ShellTest::TestApplication app;
    QMainWindow main;
    auto* field = new QLineEdit(&main);
    main.setCentralWidget(field);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(holdsKeyboard(&main));
    QDialog question(&main);
    question.show();
    question.activateWindow();
    ASSERT_TRUE(holdsKeyboard(&question));
    question.hide();
    EXPECT_TRUE(holdsKeyboard(&main));

    // A dialog closing while opening the next one leaves the keyboard with the next one.
    QDialog first(&main), second(&main);
    first.show();
    first.activateWindow();
    ASSERT_TRUE(holdsKeyboard(&first));
    first.hide();
    second.show();
    second.activateWindow();
    QTest::qWait(50);
    EXPECT_EQ(QGuiApplication::focusWindow(), second.windowHandle());

    // A window that never held the keyboard hands nothing on.
    QDialog behind(&main);
    behind.show();
    QTest::qWait(20);
    second.activateWindow();
    ASSERT_TRUE(holdsKeyboard(&second));
    behind.hide();
    QTest::qWait(50);
    EXPECT_EQ(QGuiApplication::focusWindow(), second.windowHandle());
}

