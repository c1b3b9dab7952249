// A tool may be let go by its window while one of its panels is still delivering the event that
// led there (a click in the top bar or the full panel): the panel must outlive that delivery and
// go once the event loop delivers deferred deletions.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace Nemro::TestSupport {

// The visible button named `name` in `shown`; when `shown` is a top-bar entry, which holds the full
// panel `full` in its menu, one of the entry's own.
inline QAbstractButton* visibleButton(QWidget* shown, const QWidget* full, const char* name)
{
    QAbstractButton* found = nullptr;
    for (QAbstractButton* b : shown->findChildren<QAbstractButton*>(QLatin1String(name)))
        if (b->isVisible() && (shown == full || !full || !full->isAncestorOf(b))) found = b;
    return found;
}

// Clicks `button` of the panel `outer` with `endOwner` (which lets the panel's tool or twin go) run
// from the click's own clicked signal. nearLeftEdge: a check box reacts only around its indicator
// and its text.
inline void expectPanelOutlivesAClickThatEndsItsOwner(QWidget* outer, QAbstractButton* button,
                                                      const std::function<void()>& endOwner, bool nearLeftEdge = false)
{
    ASSERT_TRUE(outer && button);
    QPointer<QWidget> panel = outer;
    QPointer<QAbstractButton> target = button;
    bool ended = false, aliveInSlot = false;
    const QMetaObject::Connection reached = QObject::connect(button, &QAbstractButton::clicked, [&] {
        if (ended) return;
        ended = true;
        endOwner();
        aliveInSlot = panel && target;
    });
    const QPoint at = nearLeftEdge ? QPoint(std::min(6, button->width() / 2), button->height() / 2) : QPoint();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
    QObject::disconnect(reached);
    EXPECT_TRUE(ended) << "the click did not reach the button";
    EXPECT_TRUE(aliveInSlot) << "the panel went while it delivered the click";
    EXPECT_TRUE(panel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel);
}

}  // namespace Nemro::TestSupport
