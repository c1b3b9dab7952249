// The layers panel against the workspace: its tree after every step of random edit, undo, redo
// and history-jump sequences equals one built from scratch; commands and their enabling rules
// as tables; the drop rule; row parts and their click areas at two interface scales.
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QStyleFactory>
#include <QToolButton>
#include <gtest/gtest.h>

#include "DocPanelsSupport.h"
#include "support/Random.h"
#include "document/UserCommands.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/Adjustment.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerEffects.h"
#include "document/layers/RasterLayer.h"
#include "document/panels/LayersComponent.h"
#include "document/panels/LayersTree.h"
#include "gui/PopupSlider.h"
#include "style/Palette.h"
#include "style/StyleManager.h"

namespace LayersPanelTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using Nemro::GUI::LayersComponent;
using Nemro::GUI::LayersTree;
using Nemro::PanelsTest::dumpTree;
using Nemro::PanelsTest::FakeEffect;
using Nemro::PanelsTest::loadFiveLayers;

namespace {

ActiveLayers act(std::vector<unsigned> ids)
{
    ActiveLayers a;
    a.layers = std::move(ids);
    return a;
}

// A panel shown on the offscreen screen, bound to `ws`.
struct Panel {
    LayersComponent panel;
    explicit Panel(WorkSpace& ws)
    {
        panel.resize(300, 600);
        panel.show();
        panel.ConnectToWS(&ws);
    }
    LayersTree* tree() const { return panel.Tree(); }
    template <typename T>
    T* child(const char* name) const { return panel.findChild<T*>(QString::fromLatin1(name)); }
};

QString freshDump(WorkSpace& ws)
{
    Panel fresh(ws);
    return dumpTree(fresh.tree());
}

std::vector<unsigned> allLayerIds(const LayerGroup* g)
{
    std::vector<unsigned> out;
    for (const auto& c : g->GetChildren()) {
        out.push_back(c->Id());
        if (c->Type() == LayerTypeGroup) {
            const auto more = allLayerIds(static_cast<const LayerGroup*>(c.get()));
            out.insert(out.end(), more.begin(), more.end());
        }
    }
    return out;
}

}  // namespace

TEST(LayersPanel, PictureListsEffectsDirectlyOrUnderAFolder)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.BeginTransaction("fx", QString(), BM_Command);
    ws.AddLayerEffect(1, shared_ptr<LayerEffect>(new FakeEffect(2)), -1);
    ws.AddLayerEffect(3, shared_ptr<LayerEffect>(new FakeEffect(2)), -1);
    ws.AddLayerEffect(3, shared_ptr<LayerEffect>(new FakeEffect(3)), -1);
    ws.Commit();
    Panel p(ws);
    const QString dump = dumpTree(p.tree());
    // One effect: its row sits right under the layer; two: under an "Effects" folder.
    EXPECT_TRUE(dump.contains("(1,0,-666) \"A\"")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("\n  (1,2,0) \"Drop Shadow\"")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("(3,1,-1) \"Effects\"")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("\n    (3,2,1)")) << dump.toStdString();
    // Effects switched off: the folder appears even for one effect.
    ws.BeginTransaction("off", QString(), BM_Command);
    ws.SetLayerAllEffectsDisabled(1, true);
    ws.Commit();
    EXPECT_TRUE(dumpTree(p.tree()).contains("(1,1,-1) \"Effects\""));
    EXPECT_EQ(dumpTree(p.tree()), freshDump(ws));
}

TEST(LayersPanel, EmptyDocumentGivesEmptyTreeAndNoRowState)
{
    WorkSpace ws;
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize({8, 8});
    d->SetChannelSet(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, true));
    snapshots_t s;
    s.records.push_back({d, QString()});
    ws.SetDocuments(s, "empty", true);
    Panel p(ws);
    EXPECT_EQ(p.tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(p.child<QComboBox>("cbBlender")->isEnabled());
    EXPECT_FALSE(p.child<QToolButton>("bnDelete")->isEnabled());
    EXPECT_TRUE(p.child<QToolButton>("bnCreateLayer")->isEnabled());
}

TEST(LayersPanel, RandomEditsUndosRedosAndJumpsKeepTheTreeEqualToAFreshOne)
{
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TestSupport::Random rnd(seed);
        WorkSpace ws;
        loadFiveLayers(ws);
        ws.SetUndoMaxSize(50);
        Panel p(ws);
        // Rows keep their item while their triple survives.
        QTreeWidgetItem* rowOfB = p.panel.FindTreeItem(3, LayersComponent::NodeLayer, -666, p.tree()->invisibleRootItem());
        ASSERT_NE(rowOfB, nullptr);
        unsigned parentOfB = 0;
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            const std::vector<unsigned> ids = allLayerIds(ws.Document()->Root().get());
            const unsigned some = ids.empty() ? 0 : ids[size_t(rnd.uniform(0, int(ids.size()) - 1))];
            const int op = rnd.uniform(0, 13);
            QString what;
            switch (op) {
            case 0:
                what = "raster";
                UserCommands::CreateRasterLayer(&ws, act({some}), InsertAbove);
                break;
            case 1:
                what = "group";
                UserCommands::CreateGroupLayer(&ws, act({some}), InsertAbove, rnd.chance(0.5));
                break;
            case 2:
                what = "delete";
                if (ids.size() > 1 && UserCommands::CanDelete(&ws, act({some}), UserCommands::DeleteLayers))
                    UserCommands::Delete(&ws, act({some}), true, UserCommands::DeleteLayers);
                break;
            case 3:
                what = "rename";
                if (some) {
                    ws.BeginTransaction("Rename Layer", QString(), BM_Command);
                    ws.SetLayerName(some, QStringLiteral("L%1").arg(rnd.uniform(0, 99)));
                    ws.Commit();
                }
                break;
            case 4:
                what = "visible";
                if (some) UserCommands::SetLayersCommonVisible(&ws, act({some}), rnd.chance(0.5), QString());
                break;
            case 5:
                what = "move";
                if (ids.size() >= 2) {
                    const unsigned ref = ids[size_t(rnd.uniform(0, int(ids.size()) - 1))];
                    if (ref != some) {
                        ws.BeginTransaction("Reorder Layers", QString(), BM_Command);
                        ws.MoveLayer(act({some}), 0, ref, rnd.chance(0.5) ? InsertAbove : InsertBelow);
                        ws.Commit();
                    }
                }
                break;
            case 6:
                what = "effect";
                if (some) {
                    ws.BeginTransaction("fx", QString(), BM_Command);
                    ws.AddLayerEffect(some, shared_ptr<LayerEffect>(new FakeEffect(rnd.uniform(0, 3))), -1);
                    ws.Commit();
                }
                break;
            case 7:
                what = "effects off";
                if (some) UserCommands::SetLayersAllEffectsDisabled(&ws, act({some}), rnd.chance(0.5));
                break;
            case 8:
                what = "active";
                if (some) {
                    std::vector<unsigned> set{some};
                    if (rnd.chance(0.4) && ids.size() > 1) set.push_back(ids[size_t(rnd.uniform(0, int(ids.size()) - 1))]);
                    if (set.size() == 2 && set[0] == set[1]) set.pop_back();
                    ws.SetActiveLayers(act(set));
                }
                break;
            case 9:
                what = "lock";
                if (some) UserCommands::SetLayerLock(&ws, act({some}), eLayerLocks(rnd.chance(0.5) ? 16 : 0), -1);
                break;
            case 10:
                what = "undo";
                if (ws.CanUndo()) ws.Undo();
                break;
            case 11:
                what = "redo";
                if (ws.CanRedo()) ws.Redo();
                break;
            case 12: {
                what = "jump";
                const UndoRedo* g = ws.History().ActiveGroup();
                if (g && !g->entries.empty()) ws.SetUndoPosition(g->id, rnd.uniform(0, int(g->entries.size()) - 1));
                break;
            }
            default:
                what = "mask";
                if (some) UserCommands::CreateLayerMask(&ws, act({some}), false, rnd.chance(0.5), false);
                break;
            }
            SCOPED_TRACE(what.toStdString());
            ASSERT_EQ(dumpTree(p.tree()), freshDump(ws));
            // While layer 3 stays in the same group its row is the same item (moves inside a
            // group move the row; a move into another group makes a new one).
            const auto& parentNow = ws.Document()->GetParentGroup(3);
            const unsigned parentId = ws.Document()->GetLayer(3) && parentNow ? parentNow->Id() : ~0u;
            QTreeWidgetItem* now = p.panel.FindTreeItem(3, LayersComponent::NodeLayer, -666, p.tree()->invisibleRootItem());
            if (rowOfB && parentId != ~0u && parentId == parentOfB) {
                EXPECT_EQ(now, rowOfB) << "the row of layer 3 was rebuilt";
            }
            rowOfB = now;
            parentOfB = parentId;
        }
    }
}

TEST(LayersPanel, SelectionTravelsBothWaysAndConflictsAreDropped)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.BeginTransaction("fx", QString(), BM_Command);
    ws.AddLayerEffect(1, shared_ptr<LayerEffect>(new FakeEffect(2)), -1);
    ws.AddLayerEffect(1, shared_ptr<LayerEffect>(new FakeEffect(3)), -1);
    ws.AddLayerEffect(3, shared_ptr<LayerEffect>(new FakeEffect(2)), -1);
    ws.Commit();
    Panel p(ws);
    QTreeWidgetItem* root = p.tree()->invisibleRootItem();
    auto row = [&](unsigned id, LayersComponent::eNodeType t, int i) { return p.panel.FindTreeItem(id, t, i, root); };
    auto only = [&](QTreeWidgetItem* item) {
        p.tree()->selectionModel()->select(p.tree()->indexFromItemPublic(item), QItemSelectionModel::ClearAndSelect);
    };
    auto also = [&](QTreeWidgetItem* item) {
        p.tree()->selectionModel()->select(p.tree()->indexFromItemPublic(item), QItemSelectionModel::Select);
    };
    // The selection model holds the truth (an item's own flag lags behind a change made while
    // its selection is being set).
    auto selected = [&](QTreeWidgetItem* item) {
        return p.tree()->selectionModel()->isSelected(p.tree()->indexFromItemPublic(item));
    };
    // Tree to workspace: two layers in document order.
    only(row(3, LayersComponent::NodeLayer, -666));
    also(row(1, LayersComponent::NodeLayer, -666));
    EXPECT_EQ(ws.GetActiveLayers().layers, (std::vector<unsigned>{1, 3}));
    EXPECT_FALSE(ws.GetActiveLayers().effectsSelected);
    // A layer row beside an effect row: the layer row wins.
    only(row(1, LayersComponent::NodeEffect, 1));
    EXPECT_TRUE(ws.GetActiveLayers().effectsSelected);
    also(row(3, LayersComponent::NodeLayer, -666));
    EXPECT_EQ(ws.GetActiveLayers().layers, (std::vector<unsigned>{3}));
    EXPECT_FALSE(ws.GetActiveLayers().effectsSelected);
    EXPECT_FALSE(selected(row(1, LayersComponent::NodeEffect, 1)));
    // Effect rows of one layer together; the folder stands for all of them.
    only(row(1, LayersComponent::NodeEffect, 1));
    also(row(1, LayersComponent::NodeEffect, 0));
    EXPECT_TRUE(ws.GetActiveLayers().effectsSelected);
    EXPECT_EQ(ws.GetActiveLayers().effects, (std::vector<int>{0, 1}));
    also(row(1, LayersComponent::NodeEffectsFolder, -1));
    EXPECT_TRUE(ws.GetActiveLayers().effects.empty());
    // Effects of a second layer are dropped.
    also(row(3, LayersComponent::NodeEffect, 0));
    EXPECT_EQ(ws.GetActiveLayers().layers, (std::vector<unsigned>{1}));
    EXPECT_FALSE(selected(row(3, LayersComponent::NodeEffect, 0)));
    // Nothing selected: the active rows come back.
    p.tree()->clearSelection();
    EXPECT_TRUE(selected(row(1, LayersComponent::NodeEffectsFolder, -1)));
    // Workspace to tree.
    ws.SetActiveLayers(act({4}));
    EXPECT_TRUE(row(4, LayersComponent::NodeLayer, -666)->isSelected());
    EXPECT_FALSE(row(1, LayersComponent::NodeEffectsFolder, -1)->isSelected());
}

TEST(LayersPanel, HiddenPanelIgnoresChangesAndRebuildsWhenShown)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    Panel p(ws);
    p.panel.hide();
    EXPECT_EQ(p.tree()->topLevelItemCount(), 0);
    UserCommands::CreateRasterLayer(&ws, act({1}), InsertAbove);
    EXPECT_EQ(p.tree()->topLevelItemCount(), 0);
    p.panel.show();
    EXPECT_EQ(p.tree()->topLevelItemCount(), 4);
    EXPECT_EQ(dumpTree(p.tree()), freshDump(ws));
}

TEST(LayersPanel, ButtonsAndTopControlsFollowTheActiveRowAsATable)
{
    struct Case {
        const char* what;
        std::vector<unsigned> active;
        int lockOf1;          // lock word of layer 1 (-1 leaves it)
        int lockOfGroup;      // lock word of group 2
        bool mask1;           // layer 1 gets a mask
        bool del, createMask, addEffect, blender, opacity;
    };
    const Case cases[] = {
        {"raster", {1}, -1, -1, false, true, true, true, true, true},
        {"raster with mask", {1}, -1, -1, true, true, false, true, true, true},
        {"raster locked", {1}, 16, -1, false, false, false, false, false, false},
        {"group", {2}, -1, -1, false, true, true, true, true, false},
        {"inside locked group", {4}, -1, 16, false, false, false, false, false, false},
        {"two layers", {1, 3}, -1, -1, false, true, false, false, false, false},
        {"nothing", {}, -1, -1, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkSpace ws;
        loadFiveLayers(ws);
        if (c.lockOf1 >= 0) UserCommands::SetLayerLock(&ws, act({1}), eLayerLocks(c.lockOf1), -1);
        if (c.lockOfGroup >= 0) UserCommands::SetLayerLock(&ws, act({2}), eLayerLocks(c.lockOfGroup), -1);
        if (c.mask1) UserCommands::CreateLayerMask(&ws, act({1}), false, false, false);
        ws.SetActiveLayers(act(c.active));
        Panel p(ws);
        EXPECT_EQ(p.child<QToolButton>("bnDelete")->isEnabled(), c.del);
        EXPECT_EQ(p.child<QToolButton>("bnCreateMask")->isEnabled(), c.createMask);
        EXPECT_EQ(p.child<QToolButton>("bnAddEffect")->isEnabled(), c.addEffect);
        EXPECT_EQ(p.child<QComboBox>("cbBlender")->isEnabled(), c.blender);
        EXPECT_EQ(p.child<QWidget>("vOpacity")->isEnabled(), c.opacity);
        EXPECT_TRUE(p.child<QToolButton>("bnCreateGroup")->isEnabled());
        EXPECT_TRUE(p.child<QToolButton>("bnCreateLayer")->isEnabled());
    }
}

TEST(LayersPanel, ButtonCommandsChangeTheDocumentAsOneStepEach)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({3}));
    Panel p(ws);
    const size_t steps0 = ws.History().ActiveGroup()->entries.size();
    QTest::mouseClick(p.child<QToolButton>("bnCreateGroup"), Qt::LeftButton);
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps0 + 1);
    EXPECT_EQ(ws.Document()->Root()->GetChildren().size(), 4u);
    const unsigned group = ws.GetActiveLayers().layers.front();
    EXPECT_EQ(ws.Document()->GetLayer(group)->Type(), LayerTypeGroup);
    EXPECT_EQ(dumpTree(p.tree()), freshDump(ws));
    // The new-layer entry of the button's menu: a raster layer into the open (new) group.
    QMenu* menu = p.child<QToolButton>("bnCreateLayer")->menu();
    ASSERT_NE(menu, nullptr);
    menu->actions().front()->trigger();
    const unsigned raster = ws.GetActiveLayers().layers.front();
    EXPECT_EQ(ws.Document()->GetParentGroup(raster)->Id(), group);
    EXPECT_EQ(dumpTree(p.tree()), freshDump(ws));
    // Mask button: a mask on the active layer.
    QTest::mouseClick(p.child<QToolButton>("bnCreateMask"), Qt::LeftButton);
    EXPECT_TRUE(ws.Document()->GetLayer(raster)->HasMask());
    // Delete button deletes what the set designates (here the mask, the edit target).
    ws.SetActiveLayers(act({raster}));
    QTest::mouseClick(p.child<QToolButton>("bnDelete"), Qt::LeftButton);
    EXPECT_EQ(ws.Document()->GetLayer(raster), nullptr);
    // The Delete key on the tree does the same.
    ws.SetActiveLayers(act({1}));
    p.tree()->setFocus();
    QTest::keyClick(p.tree(), Qt::Key_Delete);
    EXPECT_EQ(ws.Document()->GetLayer(1), nullptr);
    EXPECT_EQ(dumpTree(p.tree()), freshDump(ws));
    // Simple mode hides the effect and mask buttons and the shapes entry.
    p.panel.SetSimpleMode(true);
    EXPECT_TRUE(p.child<QToolButton>("bnAddEffect")->isHidden());
    EXPECT_TRUE(p.child<QToolButton>("bnCreateMask")->isHidden());
    EXPECT_FALSE(menu->actions()[0]->isVisible() == false);
    EXPECT_FALSE(menu->actions()[2]->isVisible());
}

TEST(LayersPanel, BlendModeChangeIsOneStepAndARefusedOneShowsTheDocumentsMode)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({1}));
    Panel p(ws);
    auto* combo = p.child<QComboBox>("cbBlender");
    auto modeOf1 = [&] {
        const auto& c = ws.Document()->GetLayer(1)->Combiner();
        return c ? c->Mode() : 2;
    };
    const size_t steps0 = ws.History().ActiveGroup()->entries.size();
    ASSERT_EQ(combo->itemData(combo->currentIndex()).toInt(), 2);
    combo->setCurrentIndex(combo->findData(11));  // Multiply
    EXPECT_EQ(modeOf1(), 11);
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps0 + 1);
    // The same mode again: no step.
    combo->setCurrentIndex(combo->findData(11));
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps0 + 1);
    // Refused while a transaction is open: the combo goes back to the document's mode.
    ws.BeginTransaction("open", QString(), BM_Command);
    combo->setCurrentIndex(combo->findData(21));  // Screen
    EXPECT_EQ(combo->itemData(combo->currentIndex()).toInt(), 11);
    ws.Rollback();
    EXPECT_EQ(modeOf1(), 11);
    // Refused while a tool run holds an isolation group open.
    ws.CreateIsolationGroup("Tool", QString(), "test", UndoRedo::SyncKeepAll);
    combo->setCurrentIndex(combo->findData(21));
    EXPECT_EQ(modeOf1(), 11);
    EXPECT_EQ(combo->itemData(combo->currentIndex()).toInt(), 11);
}

TEST(LayersPanel, OpacityTypedIsOneStepPerChange)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({1}));
    UserCommands::SetLayerLock(&ws, act({1}), eLayerLocks(0), -1);
    Panel p(ws);
    // A layer without a combiner gets one from the blend combo first.
    auto* combo = p.child<QComboBox>("cbBlender");
    combo->setCurrentIndex(combo->findData(11));
    auto* opacity = p.child<GUI::PopupSlider>("vOpacity");
    const size_t steps0 = ws.History().ActiveGroup()->entries.size();
    emit opacity->defferedValueChanged(40);
    EXPECT_NEAR(ws.Document()->GetLayer(1)->Combiner()->OpacityCoeff(), 0.4, 1e-6);
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps0 + 1);
    emit opacity->defferedValueChanged(40);
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps0 + 1);
    // The popup: one open transaction, rolled back when cancelled, one step when accepted.
    emit opacity->beginPopup();
    emit opacity->defferedValueChanged(70);
    emit opacity->defferedValueChanged(80);
    EXPECT_TRUE(ws.InTransaction());
    emit opacity->endPopup(false);
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_NEAR(ws.Document()->GetLayer(1)->Combiner()->OpacityCoeff(), 0.4, 1e-6);
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps0 + 1);
    emit opacity->beginPopup();
    emit opacity->defferedValueChanged(90);
    emit opacity->endPopup(true);
    EXPECT_NEAR(ws.Document()->GetLayer(1)->Combiner()->OpacityCoeff(), 0.9, 1e-6);
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps0 + 2);
}

namespace {

// An effect row's combiner in the document.
shared_ptr<LayerCombiner> effectCombinerOf(WorkSpace& ws, unsigned id, int index)
{
    return ws.Document()->GetLayer(id)->Effects()[size_t(index)]->Combiner();
}

}  // namespace

TEST(LayersPanel, EffectRowsShowAndEditTheirOwnBlendModeAndOpacity)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.BeginTransaction("fx", QString(), BM_Command);
    auto* overlay = new ColorOverlay;
    overlay->rwParams().combiner->SetMode(11);
    overlay->rwParams().combiner->SetOpacityCoeff(0.5f);
    ws.AddLayerEffect(1, shared_ptr<LayerEffect>(overlay), -1);
    ws.AddLayerEffect(3, shared_ptr<LayerEffect>(new FakeEffect(2)), -1);  // no combiner
    ws.Commit();
    ActiveLayers effect;
    effect.SetActiveEffect(1, 0);
    ws.SetActiveLayers(effect);
    Panel p(ws);
    auto* combo = p.child<QComboBox>("cbBlender");
    auto* opacity = p.child<GUI::PopupSlider>("vOpacity");
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_TRUE(opacity->isEnabled());
    EXPECT_TRUE(p.child<QToolButton>("bnBlendParams")->isEnabled());
    EXPECT_EQ(combo->itemData(combo->currentIndex()).toInt(), 11);
    EXPECT_EQ(combo->findData(3), -1) << "effects offer no Dissolve";
    EXPECT_EQ(combo->findData(1), -1) << "nor Pass Through";
    EXPECT_EQ(opacity->value(), 50);

    const float layerOpacity = ws.Document()->GetLayer(1)->Combiner()->OpacityCoeff();
    const int layerMode = ws.Document()->GetLayer(1)->Combiner()->Mode();
    const size_t steps0 = ws.History().ActiveGroup()->entries.size();
    combo->setCurrentIndex(combo->findData(21));  // Screen
    EXPECT_EQ(effectCombinerOf(ws, 1, 0)->Mode(), 21);
    EXPECT_EQ(ws.Document()->GetLayer(1)->Combiner()->Mode(), layerMode) << "the layer's own mode stays";
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps0 + 1);
    combo->setCurrentIndex(combo->findData(21));
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps0 + 1) << "the same mode again: no step";

    emit opacity->defferedValueChanged(30);
    EXPECT_NEAR(effectCombinerOf(ws, 1, 0)->OpacityCoeff(), 0.3, 1e-6);
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps0 + 2);
    // The popup over the effect row edits the effect, as one step when accepted.
    emit opacity->beginPopup();
    emit opacity->defferedValueChanged(60);
    emit opacity->defferedValueChanged(70);
    EXPECT_TRUE(ws.InTransaction());
    emit opacity->endPopup(true);
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_NEAR(effectCombinerOf(ws, 1, 0)->OpacityCoeff(), 0.7, 1e-6);
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps0 + 3);
    EXPECT_FLOAT_EQ(ws.Document()->GetLayer(1)->Combiner()->OpacityCoeff(), layerOpacity);
    ws.Undo();
    EXPECT_NEAR(effectCombinerOf(ws, 1, 0)->OpacityCoeff(), 0.3, 1e-6);
    EXPECT_EQ(opacity->value(), 30);

    // An effect without a combiner: the top row stays off.
    ActiveLayers bare;
    bare.SetActiveEffect(3, 0);
    ws.SetActiveLayers(bare);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(opacity->isEnabled());
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(opacity->value(), 100);
    // A locked layer's effect shows its values without letting them change.
    UserCommands::SetLayerLock(&ws, act({1}), eLayerLocks(16), -1);
    ws.SetActiveLayers(effect);
    EXPECT_EQ(combo->itemData(combo->currentIndex()).toInt(), 21);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(opacity->isEnabled());
}

namespace {

// Adjustments of two kinds: one with a property panel, one without.
class PanelAdjustment : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Levels")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Levels")
public:
    Scriptable* Clone() const override { return new PanelAdjustment(*this); }
    int Type() const override { return 0; }
    QWidget* MakePropertyUI(const void*) const override { return new QWidget; }
};

class BareAdjustment : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Invert")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Invert")
public:
    Scriptable* Clone() const override { return new BareAdjustment(*this); }
    int Type() const override { return 2; }
};

}  // namespace

TEST(LayersPanel, AdjustmentRowsShowTheirKindsIconAndParametersOnlyWithAPanel)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.BeginTransaction("adjust", QString(), BM_Command);
    auto add = [&](Adjustment* adjustment) {
        auto* layer = new AdjustLayer;
        layer->SetName(QStringLiteral("adjust"));
        layer->SetAdjustment(shared_ptr<Adjustment>(adjustment));
        shared_ptr<Layer> l(layer);
        return ws.rwDocument()->internalAddLayer(l, 0, 1, InsertAbove);
    };
    const unsigned levels = add(new PanelAdjustment);
    const unsigned invert = add(new BareAdjustment);
    ws.SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_LayerList | WSC_LayerProperties));
    ws.Commit();
    Panel p(ws);
    QTreeWidgetItem* root = p.tree()->invisibleRootItem();
    const auto* a = LayersComponent::Holder(p.panel.FindTreeItem(levels, LayersComponent::NodeLayer, -666, root));
    const auto* b = LayersComponent::Holder(p.panel.FindTreeItem(invert, LayersComponent::NodeLayer, -666, root));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->thumbnailKey, QStringLiteral("adjustment/Levels"));
    EXPECT_EQ(b->thumbnailKey, QStringLiteral("adjustment/Invert"));
    EXPECT_FALSE(a->parametersIcon.isNull()) << "a kind with a panel offers its parameters";
    EXPECT_TRUE(b->parametersIcon.isNull()) << "a kind without one does not";
}

TEST(LayersPanel, RenameInPlaceAndEmptyNames)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    Panel p(ws);
    QTreeWidgetItem* row = p.panel.FindTreeItem(3, LayersComponent::NodeLayer, -666, p.tree()->invisibleRootItem());
    const size_t steps0 = ws.History().ActiveGroup()->entries.size();
    row->setText(0, QStringLiteral("Renamed"));
    emit p.tree()->EndEditor(row);
    EXPECT_EQ(ws.Document()->GetLayer(3)->Name(), QStringLiteral("Renamed"));
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps0 + 1);
    row->setText(0, QString());
    emit p.tree()->EndEditor(row);
    EXPECT_EQ(ws.Document()->GetLayer(3)->Name(), QStringLiteral("Renamed"));
    EXPECT_EQ(ws.History().ActiveGroup()->entries.size(), steps0 + 1);
}

TEST(LayersPanel, ContextMenuEnablingAsATable)
{
    struct Case {
        const char* what;
        std::vector<unsigned> active;
        unsigned row;
        bool lockAll;
        bool mask;
        std::vector<int> enabled;   // actions that must be offered and enabled
        std::vector<int> disabled;  // actions that must be offered and disabled
        std::vector<int> absent;    // actions that must not be offered
    };
    const Case cases[] = {
        {"one raster", {1}, 1, false, false, {0, 4, 5, 6, 7, 17, 29}, {3, 8, 9, 16}, {10, 11, 12, 13, 15, 18}},
        {"with mask", {1}, 1, false, true, {10, 11, 13}, {}, {6, 7, 8, 9}},
        {"locked", {1}, 1, true, false, {4}, {0, 6, 7, 29}, {}},
        {"group", {2}, 2, false, false, {0, 4, 5, 16}, {}, {29}},
        {"two layers", {1, 3}, 1, false, false, {4, 5, 15, 17, 18}, {}, {0, 6, 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkSpace ws;
        loadFiveLayers(ws);
        if (c.lockAll) UserCommands::SetLayerLock(&ws, act({1}), LockAll, -1);
        if (c.mask) UserCommands::CreateLayerMask(&ws, act({1}), false, false, false);
        ws.SetActiveLayers(act(c.active));
        Panel p(ws);
        QMenu menu;
        p.panel.BuildContextMenu(&menu, p.panel.FindTreeItem(c.row, LayersComponent::NodeLayer, -666,
                                                             p.tree()->invisibleRootItem()),
                                 LayersComponent::SubName);
        const QList<QAction*> offered = menu.actions();
        for (int i : c.enabled) {
            EXPECT_TRUE(offered.contains(p.panel.Action(i))) << "action " << i;
            EXPECT_TRUE(p.panel.Action(i)->isEnabled()) << "action " << i;
        }
        for (int i : c.disabled) {
            EXPECT_TRUE(offered.contains(p.panel.Action(i))) << "action " << i;
            EXPECT_FALSE(p.panel.Action(i)->isEnabled()) << "action " << i;
        }
        for (int i : c.absent) EXPECT_FALSE(offered.contains(p.panel.Action(i))) << "action " << i;
    }
}

TEST(LayersPanel, ContextActionsRunTheirCommands)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({3}));
    Panel p(ws);
    p.panel.Action(22)->trigger();  // Bring to Front
    EXPECT_EQ(ws.Document()->Root()->GetChildren().front()->Id(), 3u);
    p.panel.Action(4)->trigger();  // Duplicate
    EXPECT_EQ(ws.Document()->Root()->GetChildren().size(), 4u);
    p.panel.Action(6)->trigger();  // Reveal All to Layer Mask
    EXPECT_TRUE(ws.Document()->GetLayer(ws.GetActiveLayers().layers.front())->HasMask());
    EXPECT_EQ(dumpTree(p.tree()), freshDump(ws));
}

// ---- drop rule ----

TEST(LayersDrop, PositionOverARowAsATable)
{
    using GUI::DropRow;
    struct Case {
        bool group;
        int nodeType;
        bool expanded;
        bool effects;
        int y;
        int position;
    };
    // A row from y = 0 to 29: third = 10, mid = 14.
    const Case cases[] = {
        {false, 0, false, false, 0, 1},   {false, 0, false, false, 13, 1},  {false, 0, false, false, 14, 2},
        {false, 0, false, false, 29, 2},  {false, 0, false, true, 5, 0},    {false, 2, false, true, 5, 1},
        {false, 2, false, true, 20, 2},   {false, 2, false, false, 20, 0},  {false, 1, false, true, 5, -1},
        {false, 1, false, false, 5, 0},   {true, 0, false, false, 9, 1},    {true, 0, false, false, 10, -1},
        {true, 0, false, false, 19, -1},  {true, 0, false, false, 20, 2},   {true, 0, true, false, 20, -1},
        {true, 0, true, false, 29, -1},   {true, 0, false, true, 0, -1},    {true, 0, false, true, 29, -1},
    };
    for (const Case& c : cases) {
        DropRow row;
        row.valid = true;
        row.group = c.group;
        row.nodeType = c.nodeType;
        row.expanded = c.expanded;
        row.rect = QRect(0, 0, 200, 30);
        QRect indicator;
        EXPECT_EQ(GUI::LayersDropPositionOverRow(row, c.y, c.effects, indicator), c.position)
            << "group " << c.group << " node " << c.nodeType << " expanded " << c.expanded << " effects " << c.effects
            << " y " << c.y;
        EXPECT_FALSE(indicator.isNull());
    }
    DropRow none;
    QRect indicator;
    EXPECT_EQ(GUI::LayersDropPositionOverRow(none, 5, false, indicator), 0);
}

TEST(LayersDrop, DroppingOnItselfAsATable)
{
    using GUI::DragRowRef;
    int parentA = 0, parentB = 0;  // two parents, by address
    const void* A = &parentA;
    const void* B = &parentB;
    struct Case {
        const char* what;
        std::vector<DragRowRef> dragged;
        DragRowRef target;
        int position;
        int childCount;
        bool itself;
    };
    const Case cases[] = {
        {"below upper neighbour", {{A, 2}}, {A, 1}, 2, 5, true},
        {"above lower neighbour", {{A, 2}}, {A, 3}, 1, 5, true},
        {"above two below", {{A, 2}}, {A, 4}, 1, 5, false},
        {"into own group as first child", {{A, 0}}, {nullptr, 0, A}, -1, 5, true},
        {"into own group not first", {{A, 1}}, {nullptr, 0, A}, -1, 5, false},
        {"other parent", {{A, 2}}, {B, 1}, 2, 5, false},
        {"run: below the row above", {{A, 2}, {A, 3}}, {A, 1}, 2, 5, true},
        {"run: above the row after", {{A, 2}, {A, 3}}, {A, 4}, 1, 5, false},
        {"not contiguous", {{A, 1}, {A, 3}}, {A, 0}, 2, 5, false},
        {"top row above first", {{A, 0}}, {A, 0}, 1, 5, true},
        {"last row below last", {{A, 4}}, {A, 4}, 2, 5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GUI::LayersDroppingOnItself(c.dragged, c.target, c.position, c.childCount), c.itself) << c.what;
}

TEST(LayersDrop, TreeRefusesDropsThatChangeNothingOrLandOnTheDraggedRows)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({3}));
    Panel p(ws);
    LayersTree* tree = p.tree();
    QTreeWidgetItem* root = tree->invisibleRootItem();
    auto rowRect = [&](unsigned id) {
        return tree->visualItemRect(p.panel.FindTreeItem(id, LayersComponent::NodeLayer, -666, root));
    };
    QTreeWidgetItem* target = nullptr;
    int position = 0;
    // B (3) is selected: onto itself, refused; just below G (its upper neighbour, collapsed? no,
    // expanded: the lower half of an expanded group lands into it), into G accepted.
    EXPECT_FALSE(tree->dropPositionAt(rowRect(3).center(), target, position));
    const QRect a = rowRect(1);
    EXPECT_TRUE(tree->dropPositionAt(QPoint(a.center().x(), a.top() + 1), target, position));
    EXPECT_EQ(position, 1);
    EXPECT_EQ(LayersComponent::Holder(target)->layerId, 1u);
    const QRect g = rowRect(2);
    EXPECT_TRUE(tree->dropPositionAt(g.center(), target, position));
    EXPECT_EQ(position, -1);
    // Empty space below the rows: below the deepest last visible row (B, which is dragged: refused
    // since dropping below itself changes nothing).
    EXPECT_FALSE(tree->dropPositionAt(QPoint(10, tree->viewport()->height() - 2), target, position));
    EXPECT_EQ(position, 2);
    // The reorder the panel makes of a drop: A below B.
    ws.SetActiveLayers(act({1}));
    emit tree->DragTo(p.panel.FindTreeItem(3, LayersComponent::NodeLayer, -666, root), 2, false);
    EXPECT_EQ(ws.Document()->Root()->GetChildren().back()->Id(), 1u);
    EXPECT_EQ(ws.History().ActiveGroup()->entries.back().name, QStringLiteral("Reorder Layers"));
    EXPECT_EQ(dumpTree(tree), freshDump(ws));
    // Into the group.
    emit tree->DragTo(p.panel.FindTreeItem(2, LayersComponent::NodeLayer, -666, root), -1, false);
    EXPECT_EQ(ws.Document()->GetParentGroup(1)->Id(), 2u);
    EXPECT_EQ(dumpTree(tree), freshDump(ws));
}

namespace {

// Records the rows the view paints with the hover state.
class HoverProbe : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (option.state & QStyle::State_MouseOver) hovered.insert(QPersistentModelIndex(index));
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable QSet<QPersistentModelIndex> hovered;
};

}  // namespace

TEST(LayersDrop, DraggingShowsTheRowUnderThePointer)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({1}));
    Panel p(ws);
    p.panel.resize(300, 170);
    LayersTree* tree = p.tree();
    QApplication::processEvents();
    QScrollBar* bar = tree->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the rows are longer than the tree";
    ASSERT_EQ(bar->value(), 0);
    QWidget* viewport = tree->viewport();
    QMimeData mime;
    mime.setData(QStringLiteral("application/nemro-document-drag&drop"), QByteArray("x"));
    auto move = [&](QPoint at) {
        QCursor::setPos(viewport->mapToGlobal(at));
        QDragMoveEvent e(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    };
    // In the middle: no scrolling; the row under the pointer is the view's hover row.
    const QPoint middle(viewport->width() / 2, viewport->height() / 2);
    const QModelIndex under = tree->indexAt(middle);
    ASSERT_TRUE(under.isValid());
    move(middle);
    QTest::qWait(250);
    EXPECT_EQ(bar->value(), 0);
    auto* probe = new HoverProbe(tree);
    QAbstractItemDelegate* own = tree->itemDelegate();
    tree->setItemDelegate(probe);
    viewport->repaint();
    EXPECT_TRUE(probe->hovered.contains(QPersistentModelIndex(under)));
    tree->setItemDelegate(own);
    delete probe;
}

namespace {

// The toolkit sends drag moves, drops and leaves only to the widget that accepted the drag's
// enter. The tree accepts only its own drags, and the offscreen platform runs no drag: this
// stands in for the toolkit's acceptance of the tree's own drag at its viewport.
struct AcceptDragEnter : QObject {
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::DragEnter) return false;
        static_cast<QDragEnterEvent*>(e)->acceptProposedAction();
        return true;
    }
};

}  // namespace

TEST(LayersDrop, DraggingNearAnEdgeScrollsAndLeavingClearsTheHoverRow)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({1}));
    Panel p(ws);
    p.panel.resize(300, 170);
    LayersTree* tree = p.tree();
    QApplication::processEvents();
    QScrollBar* bar = tree->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the rows are longer than the tree";
    QWidget* viewport = tree->viewport();
    AcceptDragEnter accept;
    viewport->installEventFilter(&accept);
    QMimeData mime;
    mime.setData(QStringLiteral("application/nemro-document-drag&drop"), QByteArray("x"));
    auto send = [&](QEvent::Type type, QPoint at) {
        QCursor::setPos(viewport->mapToGlobal(at));
        QApplication::processEvents();
        if (type == QEvent::DragEnter) {
            QDragEnterEvent e(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &e);
        } else {
            QDragMoveEvent e(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &e);
        }
    };
    const QPoint middle(viewport->width() / 2, viewport->height() / 2);
    const QPoint bottom(viewport->width() / 2, viewport->height() - 3);
    const QPoint top(viewport->width() / 2, 2);
    send(QEvent::DragEnter, middle);
    send(QEvent::DragMove, middle);
    QTest::qWait(200);
    EXPECT_EQ(bar->value(), 0) << "away from the edges nothing scrolls";
    // Resting near the bottom edge scrolls down, step after step.
    send(QEvent::DragMove, bottom);
    QTest::qWait(400);
    const int down = bar->value();
    EXPECT_GT(down, 1);
    // Near the top edge it scrolls back up.
    send(QEvent::DragMove, top);
    QTest::qWait(300);
    EXPECT_LT(bar->value(), down);
    // Leaving (the drag cancelled with the pointer over a row) stops the scrolling and drops
    // the hover row.
    send(QEvent::DragMove, bottom);
    QTest::qWait(120);
    ASSERT_TRUE(tree->indexAt(bottom).isValid());
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    const int left = bar->value();
    QTest::qWait(300);
    EXPECT_EQ(bar->value(), left);
    auto* probe = new HoverProbe(tree);
    QAbstractItemDelegate* own = tree->itemDelegate();
    tree->setItemDelegate(probe);
    viewport->repaint();
    EXPECT_TRUE(probe->hovered.isEmpty());
    tree->setItemDelegate(own);
    delete probe;
}

// ---- the lock menu ----

namespace {

// Opens the lock menu of layer `id` with a left click on the row's lock and clicks the entry of
// lock word `word` (0 unlocked, 2 colour, 4 transparency, 1 position, 16 all) in it, as a user
// would; returns the entries' tool tips, top to bottom.
QStringList chooseLock(Panel& p, unsigned id, int word)
{
    LayersTree* tree = p.tree();
    QTreeWidgetItem* row = p.panel.FindTreeItem(id, LayersComponent::NodeLayer, -666, tree->invisibleRootItem());
    EXPECT_NE(row, nullptr);
    if (!row) return {};
    tree->grab();
    const auto* h = LayersComponent::Holder(row);
    QStringList tips;
    bool clicked = false;
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || clicked) return;
        const int item = word == 0 ? 2 : word == 2 ? 3 : word == 4 ? 4 : word == 1 ? 5 : 6;
        for (QAction* a : menu->actions()) {
            tips << a->toolTip();
            if (a->data().toInt() == item) {
                clicked = true;
                const QPoint at = menu->actionGeometry(a).center();
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
            }
        }
        if (!clicked) menu->close();
    });
    picker.start(10);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, h->subItemRects[3].center());
    EXPECT_TRUE(clicked);
    return tips;
}

QStringList g_warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // (The offscreen platform's own notes aside.)
    if (type == QtWarningMsg && !text.startsWith(QLatin1String("This plugin does not support"))) g_warnings << text;
}

}  // namespace

TEST(LayersLockMenu, EntriesNameTheirLocksInToolTips)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({1}));
    Panel p(ws);
    const QStringList tips = chooseLock(p, 1, 1);
    EXPECT_EQ(tips, (QStringList{"Unlocked", "Lock Image Pixels", "Lock Transparent Pixels", "Lock Position",
                                 "Lock All"}));
    EXPECT_EQ(int(ws.Document()->GetLayer(1)->Locks()), int(LockPosition));
}

// A layer whose transparency must stay (the host image it goes back to has none): the locks that
// would release it are refused with the reason, those that keep it are taken; other layers
// are free.
TEST(LayersLockMenu, AKeptTransparencyIsNotReleasedAndTheRefusalSaysWhy)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    UserCommands::SetLayerLock(&ws, act({1}), LockTransparency, -1);
    ws.SetActiveLayers(act({1}));
    Panel p(ws);
    p.panel.SetTransparencyKept(1, QStringLiteral("kept because"));
    g_warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(keepWarnings);
    for (int word : {0, 2, 1}) {
        chooseLock(p, 1, word);
        EXPECT_EQ(int(ws.Document()->GetLayer(1)->Locks()), int(LockTransparency)) << "word " << word;
    }
    const QStringList refusals = g_warnings;
    chooseLock(p, 1, 16);
    qInstallMessageHandler(before);
    ASSERT_EQ(refusals.size(), 3) << refusals.join("; ").toStdString();
    for (const QString& r : refusals) EXPECT_EQ(r, QStringLiteral("Lock Transparent Pixels: kept because"));
    EXPECT_EQ(int(ws.Document()->GetLayer(1)->Locks()), int(LockAll));
    // Another layer is unlocked as usual.
    UserCommands::SetLayerLock(&ws, act({3}), LockTransparency, -1);
    ws.SetActiveLayers(act({3}));
    chooseLock(p, 3, 0);
    EXPECT_EQ(int(ws.Document()->GetLayer(3)->Locks()), 0);
}

// ---- row parts ----

class LayersRowGeometry : public testing::TestWithParam<double> {};

TEST_P(LayersRowGeometry, PartsAreInsideTheRowAndClicksReportThem)
{
    const double scale = GetParam();
    WorkSpace ws;
    loadFiveLayers(ws);
    UserCommands::CreateLayerMask(&ws, act({1}), false, false, false);
    ws.SetActiveLayers(act({1}));
    Panel p(ws);
    p.panel.SetIconSize(int(32 * scale));
    LayersTree* tree = p.tree();
    QTreeWidgetItem* row = p.panel.FindTreeItem(1, LayersComponent::NodeLayer, -666, tree->invisibleRootItem());
    ASSERT_NE(row, nullptr);
    tree->grab();
    const auto* h = LayersComponent::Holder(row);
    ASSERT_TRUE(h->layoutValid);
    const QRect r = tree->visualItemRect(row);
    // The thumbnail follows the icon size; eye leftmost, lock rightmost, name in between.
    EXPECT_GE(h->subItemRects[4].height(), int(32 * scale));
    for (int i : {0, 1, 3, 4, 5, 6}) {
        EXPECT_FALSE(h->subItemRects[size_t(i)].isEmpty()) << "part " << i;
        EXPECT_TRUE(r.contains(h->subItemRects[size_t(i)])) << "part " << i;
    }
    EXPECT_TRUE(h->subItemRects[2].isEmpty());  // no parameters button on a raster layer
    EXPECT_LT(h->subItemRects[0].right(), h->subItemRects[4].left());
    EXPECT_LT(h->subItemRects[4].right(), h->subItemRects[1].left());
    EXPECT_LT(h->subItemRects[1].right(), h->subItemRects[5].left());
    EXPECT_LT(h->subItemRects[5].right(), h->subItemRects[6].left() + 1);
    EXPECT_LT(h->subItemRects[6].right(), h->subItemRects[3].left() + 1);
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j)
            EXPECT_FALSE(h->subItemRects[size_t(i)].intersects(h->subItemRects[size_t(j)])) << i << " " << j;
    // Clicks: right button on each part reports that part (right clicks are reported even when
    // the panel would not act on them); a right click on the row's free space reports the name.
    std::vector<int> spy;
    QObject::connect(tree, &LayersTree::SubItemClicked, [&](QTreeWidgetItem*, int part, Qt::MouseButton, bool) {
        spy.push_back(part);
    });
    // Right clicks open the panel's menus, which run modally: close each one as it opens.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    closer.start(10);
    for (int part : {0, 1, 3, 4, 5}) {
        spy.clear();
        const QPoint at = h->subItemRects[size_t(part)].center();
        QTest::mousePress(tree->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(tree->viewport(), Qt::RightButton, Qt::NoModifier, at);
        ASSERT_EQ(spy.size(), 1u) << "part " << part;
        EXPECT_EQ(spy.front(), part);
        QApplication::processEvents();
    }
    // A left press on the eye and a release outside it reports nothing.
    spy.clear();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, h->subItemRects[0].center());
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, h->subItemRects[6].center());
    EXPECT_TRUE(spy.empty());
    // A left click on the eye hides the layer and keeps the selection.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, h->subItemRects[0].center());
    EXPECT_FALSE(ws.Document()->GetLayer(1)->IsCommonVisible());
    EXPECT_EQ(ws.GetActiveLayers().layers, (std::vector<unsigned>{1}));
    // A left click on the mask thumbnail makes the mask the edit target, on the thumbnail the pixels.
    row = p.panel.FindTreeItem(1, LayersComponent::NodeLayer, -666, tree->invisibleRootItem());
    h = LayersComponent::Holder(row);
    tree->grab();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, h->subItemRects[5].center());
    EXPECT_EQ(ws.GetActiveLayers().maskSelected, 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, h->subItemRects[4].center());
    EXPECT_EQ(ws.GetActiveLayers().maskSelected, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, LayersRowGeometry, testing::Values(1.0, 2.0));

// A press on a row's eye whose release never came (the panel was hidden with the button down):
// the next click on another row's eye toggles that layer only, and leaves the selection as it
// was, as any eye click does.
TEST(LayersPanel, AnEyePressWhoseReleaseNeverCameLeavesTheNextEyeClickAnEyeClick)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({1}));
    Panel p(ws);
    LayersTree* tree = p.tree();
    const auto eyeOf = [&](unsigned id) {
        QTreeWidgetItem* row = p.panel.FindTreeItem(id, LayersComponent::NodeLayer, -666, tree->invisibleRootItem());
        EXPECT_NE(row, nullptr);
        tree->grab();
        return row ? LayersComponent::Holder(row)->subItemRects[0].center() : QPoint();
    };
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, eyeOf(2));
    tree->hide();
    tree->show();
    QApplication::processEvents();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, eyeOf(3));
    EXPECT_FALSE(ws.Document()->GetLayer(3)->IsCommonVisible());
    EXPECT_TRUE(ws.Document()->GetLayer(2)->IsCommonVisible());
    EXPECT_EQ(ws.GetActiveLayers().layers, (std::vector<unsigned>{1}));
}

// Layers with effect rows (one directly under the layer, two under a folder) moved by command
// to the top, the bottom and back by undo: the tree equals a fresh one in both panel modes.
// The drag picture of a layer row hangs from the pointer where the press was, not where the
// drag began.
TEST(LayersDrop, TheDragPictureHangsFromThePointerWhereThePressWas)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({1}));
    Panel p(ws);
    LayersTree* tree = p.tree();
    QTreeWidgetItem* row = p.panel.FindTreeItem(1, LayersComponent::NodeLayer, -666, tree->invisibleRootItem());
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->isSelected());
    tree->grab();
    const QRect name = LayersComponent::Holder(row)->subItemRects[LayersComponent::SubName];
    ASSERT_FALSE(name.isEmpty());
    const QPoint press = name.center();
    QDrag* drag = PanelsTest::dragFrom(tree, press);
    ASSERT_TRUE(drag);
    ASSERT_FALSE(drag->pixmap().isNull());
    EXPECT_EQ(drag->hotSpot(), press - tree->visualItemRect(row).topLeft());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(LayersPanel, MovedLayersWithEffectRowsLeaveNoStaleRows)
{
    for (const bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simple" : "full");
        WorkSpace ws;
        loadFiveLayers(ws);
        ws.BeginTransaction("fx", QString(), BM_Command);
        ws.AddLayerEffect(1, shared_ptr<LayerEffect>(new FakeEffect(2)), -1);
        ws.AddLayerEffect(3, shared_ptr<LayerEffect>(new FakeEffect(2)), -1);
        ws.AddLayerEffect(3, shared_ptr<LayerEffect>(new FakeEffect(3)), -1);
        ws.Commit();
        Panel p(ws);
        p.panel.SetSimpleMode(simple);
        const std::vector<unsigned> ids = allLayerIds(ws.Document()->Root().get());
        ASSERT_GE(ids.size(), 3u);
        for (const unsigned moved : {1u, 3u}) {
            for (const unsigned ref : {ids.front(), ids.back()}) {
                if (ref == moved) continue;
                for (const eInsertMode mode : {InsertAbove, InsertBelow}) {
                    ws.BeginTransaction("Reorder Layers", QString(), BM_Command);
                    ws.MoveLayer(act({moved}), 0, ref, mode);
                    ws.Commit();
                    EXPECT_EQ(dumpTree(p.tree()), freshDump(ws)) << "moved " << moved << " by " << ref;
                    ws.Undo();
                    EXPECT_EQ(dumpTree(p.tree()), freshDump(ws)) << "undone " << moved << " by " << ref;
                }
            }
        }
    }
}


// The frame that marks the edit target around the selected row's thumbnail takes its two
// colours from the skin: under the dark style they are its grey and its near-black.
TEST(LayersPanel, TheEditTargetFrameTakesTheSkinsColours)
{
    struct DarkStyle {
        const QString previous = QApplication::style()->objectName();
        DarkStyle()
        {
            Nemro::Style::StyleManager::applyStyle(Nemro::Style::StyleManager::createStyle(QStringLiteral("DarkStyle")),
                                                   1.0);
        }
        ~DarkStyle()
        {
            Nemro::Style::StyleManager::applyScale(1.0);
            QApplication::setStyle(QStyleFactory::create(previous));
        }
    } dark;
    ASSERT_NE(Nemro::Style::Skin::getColor(Nemro::Style::Skin::Layers2, QColor(Qt::white)), QColor(Qt::white))
        << "the dark style's frame must differ from the defaults";
    const QColor outer = Nemro::Style::Skin::getColor(Nemro::Style::Skin::Layers3, QColor(1, 2, 3));
    const QColor inner = Nemro::Style::Skin::getColor(Nemro::Style::Skin::Layers2, QColor(1, 2, 3));
    ASSERT_NE(outer, QColor(Qt::black));
    {
        WorkSpace ws;
        loadFiveLayers(ws);
        ws.SetActiveLayers(act({1}));
        Panel p(ws);
        LayersTree* tree = p.tree();
        QTreeWidgetItem* row = p.panel.FindTreeItem(1, LayersComponent::NodeLayer, -666, tree->invisibleRootItem());
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->isSelected());
        const QImage shown = tree->viewport()->grab().toImage();
        const auto* h = LayersComponent::Holder(row);
        ASSERT_TRUE(h && h->layoutValid);
        const QRect thumb = h->subItemRects[4];
        ASSERT_FALSE(thumb.isEmpty());
        const int y = thumb.center().y();
        EXPECT_EQ(QColor(shown.pixel(thumb.left() - 1, y)), inner);
        EXPECT_EQ(QColor(shown.pixel(thumb.left() - 2, y)), outer);
        EXPECT_EQ(QColor(shown.pixel(thumb.right() + 1, y)), inner);
        EXPECT_EQ(QColor(shown.pixel(thumb.right() + 2, y)), outer);
    }
}

// The edit-target frame goes round the thumbnail of every layer whose image pixels can be
// locked (its pixels are an edit target), not only round raster layers; groups have none.
TEST(LayersPanel, TheEditTargetFrameMarksEveryLayerWithLockablePixels)
{
    const QColor inner = Nemro::Style::Skin::getColor(Nemro::Style::Skin::Layers2, QColor(Qt::white));
    const QColor outer = Nemro::Style::Skin::getColor(Nemro::Style::Skin::Layers3, QColor(Qt::black));
    WorkSpace ws;
    loadFiveLayers(ws);
    const unsigned shapes = UserCommands::CreateShapesLayer(&ws, act({1}), InsertAbove);
    ASSERT_NE(shapes, 0u);
    struct Case {
        unsigned id;
        bool framed;
    };
    for (const Case c : {Case{shapes, true}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.id);
        ws.SetActiveLayers(act({c.id}));
        Panel p(ws);
        LayersTree* tree = p.tree();
        QTreeWidgetItem* row = p.panel.FindTreeItem(c.id, LayersComponent::NodeLayer, -666, tree->invisibleRootItem());
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->isSelected());
        const QImage shown = tree->viewport()->grab().toImage();
        const auto* h = LayersComponent::Holder(row);
        ASSERT_TRUE(h && h->layoutValid);
        const QRect thumb = h->subItemRects[4];
        ASSERT_FALSE(thumb.isEmpty());
        const int y = thumb.center().y();
        const bool framed = QColor(shown.pixel(thumb.left() - 1, y)) == inner &&
                            QColor(shown.pixel(thumb.left() - 2, y)) == outer &&
                            QColor(shown.pixel(thumb.right() + 1, y)) == inner &&
                            QColor(shown.pixel(thumb.right() + 2, y)) == outer;
        EXPECT_EQ(framed, c.framed);
    }
}

// Active layers go into document order: from the top, a group before the layers inside it;
// ids that are not in the document are dropped.
TEST(LayersPanel, ActiveLayersAreSortedInDocumentOrderAsATable)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    struct Case {
        std::vector<unsigned> in, out;
    };
    const Case cases[] = {
        {{3, 1}, {1, 3}},       {{5, 2, 1}, {1, 2, 5}}, {{3, 4}, {4, 3}},
        {{5, 4}, {4, 5}},       {{9, 3, 1}, {1, 3}},    {{1, 2, 3, 4, 5}, {1, 2, 4, 5, 3}},
    };
    for (const Case& c : cases) {
        ActiveLayers set = act(c.in);
        Nemro::GUI::MakeSortedLayers(ws.Document()->Root().get(), set);
        EXPECT_EQ(set.layers, c.out);
    }
}

}  // namespace LayersPanelTestLocal

#include "LayersPanelTest.moc"
