// The saved-selections panel: rows of the stored selections, the active one selected, choosing,
// locking, renaming and deleting through the panel, refills after undo.
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "DocPanelsSupport.h"
#include "document/UserCommands.h"
#include "document/panels/SelectionsComponent.h"

namespace SelectionsPanelTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using Nemro::GUI::SelectionsComponent;
using Nemro::PanelsTest::loadFiveLayers;

namespace {

struct Panel {
    SelectionsComponent panel;
    explicit Panel(WorkSpace& ws)
    {
        panel.resize(300, 300);
        panel.show();
        panel.ConnectToWS(&ws);
    }
    QStringList texts() const
    {
        QStringList out;
        for (int i = 0; i < panel.List()->count(); ++i) out << panel.List()->item(i)->text();
        return out;
    }
    QToolButton* deleteButton() const { return panel.findChild<QToolButton*>(QStringLiteral("bnDelete")); }
};

}  // namespace

TEST(SelectionsPanel, RowsFollowTheStoredSelectionsAndTheirCommands)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    Panel p(ws);
    EXPECT_EQ(p.panel.List()->count(), 0);
    EXPECT_FALSE(p.deleteButton()->isEnabled());
    UserCommands::SelectAll(&ws);
    ASSERT_EQ(p.panel.List()->count(), 1);
    const unsigned id = ws.ActiveSelection();
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(p.panel.List()->item(0)->isSelected());
    EXPECT_TRUE(p.deleteButton()->isEnabled());
    // Deselecting the row leaves no active selection; selecting it again makes it active.
    p.panel.List()->clearSelection();
    EXPECT_EQ(ws.ActiveSelection(), 0u);
    p.panel.List()->item(0)->setSelected(true);
    EXPECT_EQ(ws.ActiveSelection(), id);
    // Rename in place: one step; an empty name changes nothing.
    const size_t steps = ws.History().ActiveGroup()->entries.size();
    QListWidgetItem* row = p.panel.FindListItem(id);
    row->setText(QStringLiteral("Outline"));
    emit p.panel.List()->EndEditor(row);
    EXPECT_EQ(ws.Document()->GetSelection(id)->Name(), QStringLiteral("Outline"));
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps + 1);
    row->setText(QString());
    emit p.panel.List()->EndEditor(row);
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps + 1);
    // The lock part with the left button locks; another part does not.
    emit p.panel.List()->SubItemClicked(row, 1, Qt::LeftButton, false);
    emit p.panel.List()->itemClicked(row);
    EXPECT_FALSE(ws.Document()->GetSelection(id)->IsLocked());
    emit p.panel.List()->SubItemClicked(row, 2, Qt::LeftButton, false);
    emit p.panel.List()->itemClicked(row);
    EXPECT_TRUE(ws.Document()->GetSelection(id)->IsLocked());
    // Undo refills the list from the earlier state.
    ws.Undo();
    EXPECT_FALSE(ws.Document()->GetSelection(id)->IsLocked());
    EXPECT_EQ(SelectionsComponent::Holder(p.panel.FindListItem(id))->lockFlags, 0u);
    // Delete with the button.
    ws.SetActiveSelection(id);
    QTest::mouseClick(p.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(ws.Document()->GetSelection(id), nullptr);
    EXPECT_EQ(p.panel.List()->count(), 0);
    EXPECT_FALSE(p.deleteButton()->isEnabled());
}

// A row part under the pointer shows its tip; moving the pointer below the last row (still in
// the list) or out of it lets go of that hover.
TEST(SelectionsPanel, HoverEndsBelowTheLastRowAndOnLeaving)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    Panel p(ws);
    UserCommands::SelectAll(&ws);
    ASSERT_EQ(p.panel.List()->count(), 1);
    auto* list = p.panel.List();
    QWidget* viewport = list->viewport();
    QListWidgetItem* row = list->item(0);
    const QRect rowRect = list->visualItemRect(row);
    ASSERT_LT(rowRect.bottom() + 20, viewport->height()) << "room below the row";
    auto move = [&](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    auto hoverThumb = [&] {
        // The first move lays the row out; the second lands on its thumbnail.
        move(rowRect.center());
        const QRect thumb = SelectionsComponent::Holder(row)->subItemRects[0];
        EXPECT_FALSE(thumb.isEmpty());
        move(thumb.center());
        return list->toolTip();
    };
    ASSERT_FALSE(hoverThumb().isEmpty());
    move(QPoint(rowRect.center().x(), rowRect.bottom() + 10));
    EXPECT_TRUE(list->toolTip().isEmpty()) << "hover kept below the last row";
    EXPECT_TRUE(list->statusTip().isEmpty());
    ASSERT_FALSE(hoverThumb().isEmpty());
    QEvent leave(QEvent::HoverLeave);
    QApplication::sendEvent(viewport, &leave);
    EXPECT_TRUE(list->toolTip().isEmpty()) << "hover kept after leaving";
}

// A right click ending on a row's name highlights the name with its tip (none while the press
// waits for its release); during a left press on the lock only the lock is highlighted, while
// the pointer is over it; the lock's click after a right click still locks.
TEST(SelectionsPanel, TheClickedPartKeepsItsTipAndAPressedPartFollowsThePointer)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    Panel p(ws);
    UserCommands::SelectAll(&ws);
    ASSERT_EQ(p.panel.List()->count(), 1);
    auto* list = p.panel.List();
    QWidget* viewport = list->viewport();
    QListWidgetItem* row = list->item(0);
    list->grab();
    const auto& rects = SelectionsComponent::Holder(row)->subItemRects;
    const QPoint name = rects[1].center(), lock = rects[2].center();
    ASSERT_FALSE(rects[1].isEmpty() || rects[2].isEmpty());
    const auto tr = [](const char* text) { return QCoreApplication::translate("SelectionsComponent", text); };
    auto move = [&](QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };

    // A right press on the name, the pointer taken below the rows (the hover ends, the press
    // stays) and the release back on the name: the clicked name is highlighted with its tip.
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, name);
    EXPECT_TRUE(list->toolTip().isEmpty()) << "no tip while the right press waits";
    move(QPoint(name.x(), list->visualItemRect(row).bottom() + 20), Qt::RightButton);
    EXPECT_TRUE(list->toolTip().isEmpty());
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, name);
    EXPECT_EQ(list->toolTip(), tr("Selection Name"));
    EXPECT_EQ(list->statusTip(), tr("HINT_Selection Name"));

    move(lock, Qt::NoButton);
    EXPECT_EQ(list->toolTip(), tr("Unlocked"));
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, lock);
    EXPECT_EQ(list->toolTip(), tr("Unlocked"));
    move(name, Qt::LeftButton);
    EXPECT_TRUE(list->toolTip().isEmpty()) << "the pressed lock is left";
    move(lock, Qt::LeftButton);
    EXPECT_EQ(list->toolTip(), tr("Unlocked")) << "back over the pressed lock";
    move(rects[0].center(), Qt::LeftButton);
    EXPECT_TRUE(list->toolTip().isEmpty()) << "the thumbnail is not highlighted during the lock's press";
    move(lock, Qt::LeftButton);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, lock);
    // The right click before ended as a click of the list: it left no pending part click that
    // would swallow this one.
    EXPECT_TRUE(ws.Document()->GetSelection(ws.ActiveSelection())->IsLocked());
}

// A press on the thumbnail whose release never came (the list was hidden with the button down):
// the next click on the lock locks the selection.
TEST(SelectionsPanel, APressWhoseReleaseNeverCameLeavesTheNextClickItsOwn)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    Panel p(ws);
    UserCommands::SelectAll(&ws);
    auto* list = p.panel.List();
    ASSERT_EQ(list->count(), 1);
    list->grab();
    const auto& rects = SelectionsComponent::Holder(list->item(0))->subItemRects;
    const QPoint thumb = rects[0].center(), lock = rects[2].center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, thumb);
    list->hide();
    list->show();
    QApplication::processEvents();
    list->grab();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, lock);
    EXPECT_TRUE(ws.Document()->GetSelection(ws.ActiveSelection())->IsLocked());
}

// The drag picture of a selection row hangs from the pointer where the press was, not where the
// drag began.
TEST(SelectionsPanel, TheDragPictureHangsFromThePointerWhereThePressWas)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    Panel p(ws);
    UserCommands::SelectAll(&ws);
    auto* list = p.panel.List();
    ASSERT_EQ(list->count(), 1);
    QListWidgetItem* row = list->item(0);
    ASSERT_TRUE(row->isSelected());
    list->grab();
    const QRect name = SelectionsComponent::Holder(row)->subItemRects[1];
    ASSERT_FALSE(name.isEmpty());
    const QPoint press = name.center();
    QDrag* drag = PanelsTest::dragFrom(list, press);
    ASSERT_TRUE(drag);
    ASSERT_FALSE(drag->pixmap().isNull());
    EXPECT_EQ(drag->hotSpot(), press - list->visualItemRect(row).topLeft());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A workspace that holds no document any more leaves the panel nothing to delete, whatever
// selection was active before.
TEST(SelectionsPanel, ARebuildWithoutADocumentForgetsTheActiveSelection)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    Panel p(ws);
    UserCommands::SelectAll(&ws);
    ASSERT_TRUE(p.deleteButton()->isEnabled());
    ws.SetDocuments(snapshots_t(), QString(), true);
    ASSERT_FALSE(ws.Document());
    p.panel.SetIconSize(48);
    EXPECT_EQ(p.panel.List()->count(), 0);
    EXPECT_EQ(p.panel.ActiveSelectionId(), 0u);
    EXPECT_FALSE(p.deleteButton()->isEnabled());
}

}  // namespace SelectionsPanelTestLocal
