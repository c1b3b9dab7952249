// The image window's less travelled paths: a release the viewport never saw, pointer moves over
// an open tool window, mouse context menus on the image area and the delayed progress widget.
#include <QAction>
#include <QContextMenuEvent>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "Fixtures.h"

using namespace NemroTest;

namespace {

TEST(WindowRouting, ReleasesMissedOutsideTheViewportArriveWithTheNextMove)
{
    WindowFixture f(300, 200, 100, 100);
    RecordingTool tool;
    f.window->SetTool(&tool);
    sendMouse(f.vp(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.vp(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    ASSERT_EQ(tool.of("press").size(), 2u);
    // Both buttons went up outside the viewport: the next move reports neither as held.
    tool.calls.clear();
    sendMouse(f.vp(), QEvent::MouseMove, QPoint(30, 40), Qt::NoButton, Qt::NoButton);
    ASSERT_GE(tool.calls.size(), 3u);
    EXPECT_EQ(tool.calls[0].what, "release");
    EXPECT_EQ(tool.calls[0].button, int(Qt::LeftButton));  // lowest bit first
    EXPECT_EQ(tool.calls[0].buttons, Qt::MouseButtons(Qt::RightButton));
    EXPECT_EQ(tool.calls[0].pos, PointT<int>(30, 40));
    EXPECT_EQ(tool.calls[1].what, "release");
    EXPECT_EQ(tool.calls[1].button, int(Qt::RightButton));
    EXPECT_EQ(tool.calls[1].buttons, Qt::MouseButtons(Qt::NoButton));
    EXPECT_EQ(tool.calls.back().what, "move");
    // Repaired once: a further move makes up nothing.
    tool.calls.clear();
    sendMouse(f.vp(), QEvent::MouseMove, QPoint(31, 40), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(tool.of("release").empty());
    f.window->SetTool(nullptr);
}

TEST(WindowRouting, MovesOverAnOpenToolWindowReachTheToolInViewportPixels)
{
    WindowFixture f(300, 200, 100, 100);
    RecordingTool tool;
    f.window->SetTool(&tool);
    QWidget popup(nullptr, Qt::Tool);
    popup.resize(60, 40);
    popup.move(f.window->mapToGlobal(QPoint(f.window->width() + 20, 0)));
    popup.show();
    QApplication::processEvents();
    EXPECT_EQ(f.window->PopupCount(), 1);
    tool.calls.clear();
    sendMouse(&popup, QEvent::MouseMove, QPoint(5, 6), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(tool.of("move").size(), 1u);
    const QPoint expected = f.vp()->mapFromGlobal(popup.mapToGlobal(QPoint(5, 6)));
    EXPECT_EQ(tool.of("move")[0].pos, PointT<int>(expected.x(), expected.y()));
    // Once it is closed its moves are its own again.
    popup.hide();
    QApplication::processEvents();
    EXPECT_EQ(f.window->PopupCount(), 0);
    tool.calls.clear();
    sendMouse(&popup, QEvent::MouseMove, QPoint(5, 6), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(tool.of("move").empty());
    f.window->SetTool(nullptr);
}

TEST(WindowFrame, AMouseContextMenuOnTheImageAreaIsSwallowed)
{
    WindowFixture f(200, 150, 50, 50);
    QSignalSpy requested(f.window.get(), &QWidget::customContextMenuRequested);
    // Even a window that carries actions shows no menu for a click: any menu that did open is
    // closed at once and counted.
    QAction action(QStringLiteral("Item"), nullptr);
    f.window->addAction(&action);
    f.window->setContextMenuPolicy(Qt::ActionsContextMenu);
    int menus = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ++menus;
            popup->close();
        }
    });
    closer.start(20);
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(20, 20), f.window->mapToGlobal(QPoint(20, 20)));
    EXPECT_TRUE(QApplication::sendEvent(f.window.get(), &mouse));
    EXPECT_FALSE(mouse.isAccepted());
    QTest::qWait(60);
    closer.stop();
    EXPECT_EQ(menus, 0);
    // A window that asks for its own menus gets the request.
    f.window->setContextMenuPolicy(Qt::CustomContextMenu);
    QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(20, 20), f.window->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(f.window.get(), &again);
    EXPECT_EQ(requested.count(), 1);
}

TEST(WindowProgress, TheWidgetShowsAfterItsDelayAcrossTheTopOfTheImage)
{
    WindowFixture f(300, 200, 100, 100);
    QWidget owner;
    auto* bar = new QProgressBar(&owner);
    f.window->SetProgressWidget(bar, 60);
    EXPECT_FALSE(bar->isVisible());
    QTest::qWait(200);
    ASSERT_TRUE(bar->isVisible());
    QWidget* holder = bar->parentWidget();
    ASSERT_NE(holder, nullptr);
    const RectT<int> area = f.window->Layout()->ViewportArea();
    const QRect g = holder->geometry();
    EXPECT_EQ(g.left(), area.left);
    EXPECT_EQ(g.top(), area.top);
    EXPECT_EQ(g.right(), area.right - 1);
    EXPECT_GE(g.height(), 24);
    f.window->SetProgressWidget(nullptr, 1000);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->parentWidget(), &owner);  // handed back

    // An operation that ends before the delay never shows its widget.
    auto* quick = new QProgressBar(&owner);
    f.window->SetProgressWidget(quick, 100);
    QTest::qWait(20);
    f.window->SetProgressWidget(nullptr, 1000);
    QTest::qWait(250);
    EXPECT_FALSE(quick->isVisible());
    EXPECT_EQ(f.window->Layout()->ProgressWidget(), nullptr);
}

}  // namespace
