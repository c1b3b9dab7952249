// The layers panel's effect commands out of simple mode: the effects menu adds every kind the
// program draws and opens its options, a second effect of a kind selects and opens the one the
// layer has, and effect rows switch off, on and go away, each undone.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "DocPanelsSupport.h"
#include "document/EffectPanels.h"
#include "document/UserCommands.h"
#include "document/panels/LayersComponent.h"
#include "document/panels/LayersTree.h"

namespace LayersEffectMenuTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using Nemro::GUI::LayersComponent;
using Nemro::PanelsTest::loadFiveLayers;

namespace {

size_t steps(WorkSpace& ws) { return ws.History().ActiveGroup()->entries.size(); }

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

QAction* entry(QMenu* menu, int kind)
{
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->data().toInt() == kind) return a;
    return nullptr;
}

}  // namespace

TEST(LayersEffectMenu, AddsEveryKindAndOpensItsOptions)
{
    InstallEffectPanels();
    WorkSpace ws;
    loadFiveLayers(ws);
    ActiveLayers a;
    a.layers = {1};
    ws.SetActiveLayers(a);
    LayersComponent panel;
    panel.SetSimpleMode(false);
    panel.resize(320, 600);
    panel.show();
    panel.ConnectToWS(&ws);
    auto* button = panel.findChild<QToolButton*>(QStringLiteral("bnAddEffect"));
    ASSERT_TRUE(button && button->menu());
    EXPECT_TRUE(button->isVisibleTo(&panel));
    EXPECT_EQ(button->menu()->actions().size(), 14);  // ten kinds, four separators

    const size_t base = steps(ws);
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        QAction* act = entry(button->menu(), kind);
        ASSERT_NE(act, nullptr);
        act->trigger();
        ASSERT_NE(panel.PopupForm(), nullptr);
        EXPECT_NE(panel.PopupForm()->findChild<LayerEffectPanel*>(), nullptr);
        QTest::keyClick(panel.PopupForm(), Qt::Key_Return);  // nothing changed: no step of its own
        settle();
        EXPECT_EQ(panel.PopupForm(), nullptr);
        EXPECT_FALSE(ws.InTransaction());
    }
    const auto& effects = ws.Document()->GetLayer(1)->Effects();
    ASSERT_EQ(effects.size(), 10u);
    EXPECT_EQ(steps(ws), base + 10);

    // A second drop shadow: refused, the existing one becomes the single active row, its form opens.
    int shadow = -1;
    for (size_t i = 0; i < effects.size(); ++i)
        if (effects[i]->Type() == 2) shadow = int(i);
    ASSERT_GE(shadow, 0);
    ws.SetActiveLayers(a);
    settle();
    entry(button->menu(), 2)->trigger();
    EXPECT_EQ(ws.Document()->GetLayer(1)->Effects().size(), 10u);
    EXPECT_EQ(steps(ws), base + 10);
    ASSERT_NE(panel.PopupForm(), nullptr);
    EXPECT_NE(panel.PopupForm()->findChild<DropShadowUI*>(), nullptr);
    EXPECT_EQ(panel.ActiveCopy().layers, std::vector<unsigned>{1});
    QTest::keyClick(panel.PopupForm(), Qt::Key_Escape);
    settle();

    // Switch the shadow off and on from its row's eye, delete it, and undo each.
    QTreeWidgetItem* row = panel.FindTreeItem(1, LayersComponent::NodeEffect, shadow, panel.Tree()->invisibleRootItem());
    ASSERT_NE(row, nullptr);
    panel.Tree()->grab();
    const QPoint eye = LayersComponent::Holder(row)->subItemRects[LayersComponent::SubEye].center();
    QTest::mouseClick(panel.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, eye);
    EXPECT_TRUE(ws.Document()->GetLayer(1)->Effects()[size_t(shadow)]->IsDisabled());
    ws.Undo();
    EXPECT_FALSE(ws.Document()->GetLayer(1)->Effects()[size_t(shadow)]->IsDisabled());
    ActiveLayers fx;
    fx.SetActiveEffects(1, {shadow});
    UserCommands::Delete(&ws, fx, false, UserCommands::eDeleteMode(0));
    EXPECT_EQ(ws.Document()->GetLayer(1)->Effects().size(), 9u);
    ws.Undo();
    EXPECT_EQ(ws.Document()->GetLayer(1)->Effects().size(), 10u);
    for (int i = 0; i < 10; ++i) ws.Undo();
    EXPECT_TRUE(ws.Document()->GetLayer(1)->Effects().empty());
}

}  // namespace LayersEffectMenuTestLocal
