// The layers panel's option forms: opened from row parts, placed in a popup that drives the
// property panel through start and accept; a form's answer decides whether its changes stay.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "DocPanelsSupport.h"
#include "document/CombinerUI.h"
#include "document/UserCommands.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/ShapesLayer.h"
#include "document/panels/LayersComponent.h"
#include "document/panels/LayersTree.h"

namespace LayersPopupFormTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using Nemro::GUI::LayerEffectPanelContext;
using Nemro::GUI::LayersComponent;
using Nemro::GUI::LayersTree;
using Nemro::PanelsTest::loadFiveLayers;
using Nemro::PanelsTest::PanelEffect;
using Nemro::PanelsTest::RecordingPanel;

namespace {

ActiveLayers single(unsigned id)
{
    ActiveLayers a;
    a.layers = {id};
    return a;
}

size_t steps(WorkSpace& ws) { return ws.History().ActiveGroup()->entries.size(); }

struct Panel {
    LayersComponent panel;
    explicit Panel(WorkSpace& ws)
    {
        panel.resize(320, 600);
        panel.show();
        panel.ConnectToWS(&ws);
    }
    LayersTree* tree() const { return panel.Tree(); }
    QTreeWidgetItem* row(unsigned id, LayersComponent::eNodeType type = LayersComponent::NodeLayer, int index = -666)
    {
        return panel.FindTreeItem(id, type, index, tree()->invisibleRootItem());
    }
    // The centre of one part of a row, laid out as painted.
    QPoint part(QTreeWidgetItem* item, int code)
    {
        tree()->grab();
        const auto* h = LayersComponent::Holder(item);
        return h ? h->subItemRects[size_t(code)].center() : QPoint();
    }
    // What a person's double click sends: press, release, the double click, release.
    void doubleClick(QTreeWidgetItem* item, int code)
    {
        const QPoint at = part(item, code);
        QWidget* viewport = tree()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    }
    void click(QTreeWidgetItem* item, int code)
    {
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, part(item, code));
    }
};

// Lets deferred deletions run.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

void addEffects(WorkSpace& ws)
{
    ws.BeginTransaction("fx", QString(), BM_Command);
    ws.AddLayerEffect(1, shared_ptr<LayerEffect>(new PanelEffect(3)), -1);
    ws.AddLayerEffect(3, shared_ptr<LayerEffect>(new PanelEffect(3)), -1);
    ws.Commit();
}

}  // namespace

struct FormEnding {
    Qt::Key key;
    bool kept;
};

class LayersBlendingForm : public testing::TestWithParam<FormEnding> {};

// A double click on a raster layer's thumbnail opens its blending options; the mode chosen there
// shows at once and the popup's answer keeps it as one step (Return) or drops it (Escape).
TEST_P(LayersBlendingForm, TheFormsAnswerDecidesWhetherTheChangeStays)
{
    InstallCombinerUI();
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(single(1));
    Panel p(ws);
    const size_t before = steps(ws);
    p.doubleClick(p.row(1), LayersComponent::SubThumbnail);
    QPointer<GUI::PopupDialog> dialog = p.panel.PopupForm();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(p.panel.PopupMode(), LayersComponent::PopupBlending);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->width(), 290);
    auto* form = dialog->findChild<CombinerUI*>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(ws.InTransaction());
    // Clicks on rows are not handled while the form is open.
    p.click(p.row(1), LayersComponent::SubEye);
    EXPECT_TRUE(ws.Document()->GetLayer(1)->IsCommonVisible());
    // Normal -> Dissolve with the keyboard: the document under the transaction follows.
    QComboBox* modes = form->ui()->cbBlendMode;
    ASSERT_EQ(modes->itemData(modes->currentIndex()).toInt(), 2);
    QTest::keyClick(modes, Qt::Key_Down);
    const int chosen = modes->itemData(modes->currentIndex()).toInt();
    ASSERT_NE(chosen, 2);
    EXPECT_EQ(ws.Document()->GetLayer(1)->Combiner()->Mode(), chosen);
    QTest::keyClick(dialog.data(), GetParam().key);
    EXPECT_EQ(p.panel.PopupForm(), nullptr);
    EXPECT_EQ(p.panel.PopupMode(), LayersComponent::PopupNone);
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_EQ(ws.Document()->GetLayer(1)->Combiner()->Mode(), GetParam().kept ? chosen : 2);
    EXPECT_EQ(steps(ws), before + (GetParam().kept ? 1 : 0));
    // The top row shows the document's mode either way.
    auto* combo = p.panel.findChild<QComboBox*>(QStringLiteral("cbBlender"));
    EXPECT_EQ(combo->itemData(combo->currentIndex()).toInt(), GetParam().kept ? chosen : 2);
    settle();
    EXPECT_TRUE(dialog.isNull());
}

INSTANTIATE_TEST_SUITE_P(Answers, LayersBlendingForm,
                         testing::Values(FormEnding{Qt::Key_Return, true}, FormEnding{Qt::Key_Escape, false}));

// A second form (from a menu) accepts the first; afterwards only the second panel hears the answers, so an
// ended panel can never commit or drop the transaction of the one that replaced it.
TEST(LayersPopupForm, AReplacedFormIsAcceptedAndHearsNothingAfterwards)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    addEffects(ws);
    ws.SetActiveLayers(single(1));
    Panel p(ws);
    // A double click on a single effect row's name opens the effect's options.
    QTreeWidgetItem* effect1 = p.row(1, LayersComponent::NodeEffect, 0);
    ASSERT_NE(effect1, nullptr);
    p.click(effect1, LayersComponent::SubName);
    p.doubleClick(effect1, LayersComponent::SubName);
    ASSERT_NE(p.panel.PopupForm(), nullptr);
    QPointer<RecordingPanel> first = RecordingPanel::last;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->started, &ws);
    EXPECT_EQ(p.panel.PopupMode(), LayersComponent::PopupBlending);

    // "Effect Options..." of another effect, as its context menu offers it.
    ActiveLayers other;
    other.SetActiveEffect(3, 0);
    ws.SetActiveLayers(other);
    p.panel.Action(1)->trigger();
    QPointer<RecordingPanel> second = RecordingPanel::last;
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second.data(), first.data());
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->answers, std::vector<bool>{true});
    EXPECT_EQ(second->started, &ws);
    QTest::keyClick(p.panel.PopupForm(), Qt::Key_Escape);
    EXPECT_EQ(second->answers, std::vector<bool>{false});
    if (!first.isNull()) {
        EXPECT_EQ(first->answers, std::vector<bool>{true});
    }
    EXPECT_FALSE(ws.InTransaction());
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

// The effect's panel is made with the layer and the effect's index.
TEST(LayersPopupForm, EffectPanelsAreMadeWithTheirLayerAndIndex)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.BeginTransaction("fx", QString(), BM_Command);
    ws.AddLayerEffect(3, shared_ptr<LayerEffect>(new PanelEffect(3)), -1);
    ws.AddLayerEffect(3, shared_ptr<LayerEffect>(new PanelEffect(4)), -1);
    ws.Commit();
    ws.SetActiveLayers(single(3));
    Panel p(ws);
    // Capture what the context names while the panel is being made.
    static const Layer* seenLayer = nullptr;
    static int seenIndex = -7;
    struct Probe : PanelEffect {
        using PanelEffect::PanelEffect;
        Scriptable* Clone() const override { return new Probe(*this); }
        QWidget* MakePropertyUI(const void* context) const override
        {
            const auto* c = static_cast<const LayerEffectPanelContext*>(context);
            seenLayer = c ? c->layer : nullptr;
            seenIndex = c ? c->index : -9;
            return PanelEffect::MakePropertyUI(context);
        }
    };
    ws.BeginTransaction("probe", QString(), BM_Command);
    ws.AddLayerEffect(3, shared_ptr<LayerEffect>(new Probe(5)), -1);
    ws.Commit();
    QTreeWidgetItem* row = p.row(3, LayersComponent::NodeEffect, 2);
    ASSERT_NE(row, nullptr);
    p.doubleClick(row, LayersComponent::SubName);
    ASSERT_NE(p.panel.PopupForm(), nullptr);
    EXPECT_EQ(seenLayer, ws.Document()->GetLayer(3).get());
    EXPECT_EQ(seenIndex, 2);
    QTest::keyClick(p.panel.PopupForm(), Qt::Key_Return);
    settle();
}

// Hiding the panel keeps the form's changes; a workspace change that rebuilds the rows drops
// them, except one that only moved or showed layers (0x20 alone).
TEST(LayersPopupForm, HidingAcceptsAndARebuildingChangeDrops)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    addEffects(ws);
    ws.SetActiveLayers(single(1));
    Panel p(ws);
    p.doubleClick(p.row(1, LayersComponent::NodeEffect, 0), LayersComponent::SubName);
    QPointer<RecordingPanel> form = RecordingPanel::last;
    ASSERT_NE(form, nullptr);
    p.panel.hide();
    EXPECT_EQ(form->answers, std::vector<bool>{true});
    EXPECT_EQ(p.panel.PopupForm(), nullptr);
    settle();
    p.panel.show();
    p.doubleClick(p.row(1, LayersComponent::NodeEffect, 0), LayersComponent::SubName);
    form = RecordingPanel::last;
    ASSERT_NE(form, nullptr);
    ws.SendWorkSpaceChanges(WorkSpaceChangeFlags(0x20));
    EXPECT_NE(p.panel.PopupForm(), nullptr);
    EXPECT_TRUE(form->answers.empty());
    ws.SendWorkSpaceChanges(WorkSpaceChangeFlags(0x4000));
    EXPECT_EQ(p.panel.PopupForm(), nullptr);
    EXPECT_EQ(form->answers, std::vector<bool>{false});
    EXPECT_FALSE(ws.InTransaction());
    settle();
}

// Layer properties come from the layer itself: a shapes layer's parameters button opens them; a
// raster layer makes none and a group without a combiner has no blending options, so nothing
// opens and no transaction starts.
TEST(LayersPopupForm, PropertiesFromTheParametersButtonAndNothingWithoutAPanel)
{
    auto* const saved = ShapesLayer::PropertyUIFactory;
    ShapesLayer::PropertyUIFactory = [](const ShapesLayer* layer) -> QWidget* { return new RecordingPanel(layer); };
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(single(1));
    const unsigned shapes = UserCommands::CreateShapesLayer(&ws, single(1), InsertAbove);
    ASSERT_NE(shapes, 0u);
    ws.SetActiveLayers(single(shapes));
    {
        Panel p(ws);
        QTreeWidgetItem* row = p.row(shapes);
        ASSERT_NE(row, nullptr);
        ASSERT_FALSE(LayersComponent::Holder(row)->parametersIcon.isNull());
        p.click(row, LayersComponent::SubParameters);
        ASSERT_NE(p.panel.PopupForm(), nullptr);
        EXPECT_EQ(p.panel.PopupMode(), LayersComponent::PopupProperties);
        ASSERT_NE(RecordingPanel::last, nullptr);
        EXPECT_EQ(RecordingPanel::last->context, ws.Document()->GetLayer(shapes).get());
        QTest::keyClick(p.panel.PopupForm(), Qt::Key_Escape);
        settle();

        for (unsigned id : {1u, 2u}) {
            ws.SetActiveLayers(single(id));
            p.panel.Action(id == 1 ? 3 : 0)->trigger();
            EXPECT_EQ(p.panel.PopupForm(), nullptr) << id;
            EXPECT_FALSE(ws.InTransaction()) << id;
        }
    }
    ShapesLayer::PropertyUIFactory = saved;
}

// Destroying the panel with a form open drops the form's changes and leaves no transaction.
TEST(LayersPopupForm, DestroyingThePanelDropsTheOpenForm)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    addEffects(ws);
    ws.SetActiveLayers(single(1));
    QPointer<RecordingPanel> form;
    {
        Panel p(ws);
        p.doubleClick(p.row(1, LayersComponent::NodeEffect, 0), LayersComponent::SubName);
        form = RecordingPanel::last;
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(ws.InTransaction());
    }
    EXPECT_TRUE(form.isNull());
    EXPECT_FALSE(ws.InTransaction());
}

// A right click on a row (the view itself reports only left clicks) opens the context menu of
// that row, and picking an entry with the keyboard runs it.
TEST(LayersPopupForm, ARightClickOpensTheRowsContextMenu)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(single(3));
    Panel p(ws);
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) offered << a->text();
        // "Blending Options...", "Layer Properties..." (disabled), "Duplicate...": Down skips
        // the disabled entry.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const unsigned before = unsigned(ws.Document()->Root()->GetChildren().size());
    QTest::mouseClick(p.tree()->viewport(), Qt::RightButton, Qt::NoModifier, p.part(p.row(3), LayersComponent::SubName));
    QApplication::processEvents();
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.front(), QStringLiteral("Blending Options..."));
    EXPECT_TRUE(offered.contains(QStringLiteral("Duplicate...")));
    EXPECT_EQ(unsigned(ws.Document()->Root()->GetChildren().size()), before + 1);
}

}  // namespace LayersPopupFormTestLocal
