// The layers panel's "Adjustment Layer" sub-menu out of simple mode: every kind it offers
// creates a layer named after the kind, opens the layer's properties form when the kind has a
// panel, and one undo removes the layer again. Simple mode hides the sub-menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QTest>

#include "document/adjustments/AdjustmentPanels.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/RasterLayer.h"
#include "document/panels/LayersComponent.h"
#include "document/workspace/WorkSpace.h"
#include "gui/PopupDialog.h"

namespace AdjustmentLayersMenuTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::SizeT;

// Widgets need a QApplication, not just a QCoreApplication. Its argc and argv are static because
// Qt refers to them for as long as the application lives.
void app()
{
    static int argc = 1;
    static char name[] = "test_document_adjustments";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// Carries out pending deleteLater calls. No event loop runs in the test, so these must be sent
// explicitly; the repeats catch deletions still queued after an earlier pass.
void settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(AdjustmentLayersMenu, EveryKindFromTheSubMenu)
{
    app();
    RegisterAdjustments();
    // Declared before the panel, so it is destroyed after the panel connected to it.
    WorkSpace ws;
    {
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize(SizeT<int>(64, 32));
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        shared_ptr<Layer> l(new RasterLayer);
        l->SetName(QStringLiteral("Back"));
        d->internalAddLayer(l, 0, 0, InsertBelow);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
    }
    ActiveLayers a;
    // Id 1 is the raster layer, the first one added to the document.
    a.layers = {1};
    ws.SetActiveLayers(a);
    GUI::LayersComponent panel;
    panel.resize(320, 600);
    panel.show();
    panel.ConnectToWS(&ws);
    panel.SetSimpleMode(false);
    auto* button = panel.findChild<QToolButton*>(QStringLiteral("bnCreateLayer"));
    ASSERT_TRUE(button && button->menu());
    QMenu* sub = panel.findChild<QMenu*>(QStringLiteral("AdjustmentLayerMenu"));
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->menuAction()->isVisible());
    EXPECT_EQ(sub->title(), QStringLiteral("Adjustment Layer"));

    // What one menu entry must do: kind is both the number in the action's data and the type of
    // the created adjustment, and form tells whether a properties form must open.
    struct Expect {
        int kind;
        const char* name;
        bool form;
    };
    const Expect expects[] = {{2, "Brigtness/Contrast", true}, {3, "Hue/Saturation", true},
                              {5, "Invert", false},            {6, "Threshold", true},
                              {7, "Posterize", true},          {8, "Black & White", true}};
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name);
        QAction* action = nullptr;
        // Separators are skipped because an action without data converts to 0, which could pass
        // for a kind.
        for (QAction* x : sub->actions())
            if (!x->isSeparator() && x->data().toInt() == e.kind) action = x;
        ASSERT_TRUE(action);
        const size_t layersBefore = ws.Document()->Root()->GetChildren().size();
        action->trigger();
        // Creating the layer must make it the only active one; that is also how its id is found
        // here.
        ASSERT_EQ(ws.GetActiveLayers().layers.size(), 1u);
        const unsigned id = ws.GetActiveLayers().layers.front();
        const auto l = ws.Document()->Get<AdjustLayer>(id);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->GetAdjustment()->Type(), e.kind);
        EXPECT_TRUE(l->Name().contains(QString::fromUtf8(e.name))) << l->Name().toStdString();
        auto* form = panel.window()->findChild<GUI::PopupDialog*>(QStringLiteral("LayersPopupForm"));
        // Finding the form is not enough, since a hidden one would be found as well.
        bool shown = form && form->isVisible();
        EXPECT_EQ(shown, e.form);
        if (shown) {
            EXPECT_TRUE(form->findChild<AdjustmentPanel*>());
            // The open form holds a transaction. Rejecting must end it before the undo below,
            // which is meant to remove the layer itself.
            EXPECT_TRUE(ws.InTransaction());
            form->reject();
            // Destroys the closed form, so the search for the next kind does not find it again.
            settle();
            EXPECT_FALSE(ws.InTransaction());
        }
        // Cancelling the form gives up only the parameter edits; the layer stays until the undo.
        EXPECT_EQ(ws.Document()->Root()->GetChildren().size(), layersBefore + 1);
        ws.Undo();
        EXPECT_FALSE(ws.Document()->Get<AdjustLayer>(id));
        EXPECT_EQ(ws.Document()->Root()->GetChildren().size(), layersBefore);
        // Makes the raster layer active again, so each kind starts from the same state.
        ws.SetActiveLayers(a);
    }
    panel.SetSimpleMode(true);
    EXPECT_FALSE(sub->menuAction()->isVisible());
}

}  // namespace AdjustmentLayersMenuTestLocal
