// The artistic layer panel: its controls show the layer's background, every change previews
// live in one transaction, and closing keeps or discards it (an unchanged panel never leaves a
// history entry).
#include <QGroupBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/ArtisticLayerUI.h"
#include "document/LayerPropertyPanels.h"
#include "gui/ColorButton.h"
#include "gui/ParamRows.h"
#include "support/DenseChannel.h"

namespace ArtisticLayerUITestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Holder = ArtisticLayer::sDataHolder;

namespace {

const ISize kSize(70, 66);  // crosses a tile border in both directions

// The workspace is declared ahead of the panel, so the panel is destroyed first and can still roll
// back in a workspace that exists.
struct Fixture {
    WorkSpace ws;
    std::unique_ptr<ArtisticLayerUI> panel;

    // The order matters: the holder is prepared first, then the document is loaded with the layer,
    // and only then is the panel built, so it starts out from the values that `setup` wrote.
    explicit Fixture(const std::function<void(Holder&)>& setup = {})
    {
        PanelTest::app();
        shared_ptr<ArtisticLayer> layer(new ArtisticLayer);
        SharedPtr<Holder> h(new Holder);
        h.exclusiveData()->plane = PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, kSize);
        // Runs after the plane has its size, because a setup may render into `h.plane` itself.
        if (setup) setup(*h.exclusiveData());
        layer->SetDataHolder(h);
        PanelTest::loadDocument(ws, kSize, layer);
        // The panel gets the document's own layer, looked up by id, and no parent, so the
        // `unique_ptr` is its only owner.
        panel.reset(new ArtisticLayerUI(current().get(), nullptr));
    }
    // Looked up anew on each call, so a test sees what the document holds now, after an edit, a
    // rollback or an undo. Don't keep the result across such a step.
    shared_ptr<ArtisticLayer> current() const { return ws.Document()->Get<ArtisticLayer>(1); }
    const Holder& holder() const { return *current()->DataHolder(); }
    // Reads one pixel of the holder's plane, counted from the plane's own corner. The `uint8_t`
    // must match the `TypeUInt8` the constructor gave the plane.
    uint8_t at(Channel c, int x, int y) const
    {
        return TestSupport::DenseChannel::fromChannel(*holder().plane.channelReadOnly(c)).value<uint8_t>(x, y);
    }
    const Ui_ArtisticLayerUIClass& ui() const { return panel->form(); }
};

// Types a value into a parameter row's spin box and finishes the edit with Return, as a user.
void typeInto(NemroParam* row, int value)
{
    QSpinBox* box = row->spinBox();
    box->setFocus();
    // Selects the old text so that the digits replace it; without this they would be added to the
    // number already there.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Return);
}

// The colour dialog hook of the colour buttons answers with this colour.
QColor g_chosen;
// Stands in for the colour dialog: it calls the receiver's slot by name, and directly, so the
// colour has arrived before the simulated click returns. The slot name and the argument type must
// match the receiver's, or `invokeMethod` only warns and no colour comes.
void chooseColour(const ColorExchange&, QWidget* receiver, const QString&)
{
    QMetaObject::invokeMethod(receiver, "onColorSelected", Qt::DirectConnection,
                              Q_ARG(Nemro::DataStorage::ColorExchange, ColorExchange(g_chosen)));
}

}  // namespace

TEST(ArtisticLayerUI, FormShowsTheLayersBackground)
{
    Fixture f([](Holder& h) {
        h.flags = Holder::BackgroundOn;
        h.backgroundOpacity = 0.5f;
        h.transition = 0.2f;
        h.color1 = QColor(10, 20, 30);
        h.color2 = QColor(200, 150, 100);
    });
    EXPECT_EQ(f.panel->objectName(), "ArtisticLayerUIClass");
    EXPECT_EQ(f.panel->minimumSize(), QSize(230, 100));
    EXPECT_TRUE(f.ui().grpBackground->isCheckable());
    EXPECT_TRUE(f.ui().grpBackground->isChecked());
    EXPECT_EQ(f.ui().grpBackground->title(), "Background");
    EXPECT_EQ(f.ui().colorOpacity->getText(), "Opacity");
    EXPECT_EQ(f.ui().colorTrans->getText(), "Transition");
    EXPECT_EQ(f.ui().colorOpacity->spinBox()->minimum(), 1);
    EXPECT_EQ(f.ui().colorOpacity->spinBox()->maximum(), 100);
    // Each tolerance is just over half a step of the row. Opacity moves by 0.01 per step;
    // transition by 0.02, since its 0 to 100 spans -1 to 1.
    EXPECT_NEAR(f.ui().colorOpacity->doubleValue(), 0.5, 0.006);
    EXPECT_NEAR(f.ui().colorTrans->doubleValue(), 0.2, 0.011);
    EXPECT_EQ(f.ui().btnColor1->GetButtonColor(), QColor(10, 20, 30));
    EXPECT_EQ(f.ui().btnColor2->GetButtonColor(), QColor(200, 150, 100));
    EXPECT_EQ(f.ui().btnColor1->minimumHeight(), 32);

    Fixture off;
    EXPECT_FALSE(off.ui().grpBackground->isChecked());
}

TEST(ArtisticLayerUI, UnchangedPanelLeavesNoHistoryEntry)
{
    Fixture f;
    // Kept to compare identity, not equality: the same address after closing shows that the holder
    // was not replaced by an equal copy.
    const Holder* before = f.current()->DataHolder().data();
    f.panel->start(&f.ws);
    EXPECT_TRUE(f.ws.InTransaction());
    EXPECT_EQ(f.ws.BusyMode(), BM_Panel);
    f.panel->accept(true);
    EXPECT_FALSE(f.ws.InTransaction());
    EXPECT_FALSE(f.ws.CanUndo());
    EXPECT_EQ(f.current()->DataHolder().data(), before);
    EXPECT_EQ(f.ws.BusyMode(), 0);
}

TEST(ArtisticLayerUI, OpacityPreviewsLiveAndCommits)
{
    // With the transition at 1 only colour 1 shows, so alpha must be the same at both corners and
    // red must be that of the default white.
    Fixture f([](Holder& h) { h.flags = Holder::BackgroundOn; h.transition = 1.0f; });
    f.panel->start(&f.ws);
    typeInto(f.ui().colorOpacity, 50);
    EXPECT_NEAR(f.holder().backgroundOpacity, 0.5, 0.006);
    // 0.5 * 255 is 127.5, so 127 to 129 all pass, whichever way it is rounded.
    EXPECT_NEAR(f.at(Alpha, 0, 0), 128, 1) << "rendered at once";
    EXPECT_NEAR(f.at(Alpha, kSize.width - 1, kSize.height - 1), 128, 1);
    EXPECT_EQ(f.at(Red, 69, 65), 255) << "colour 1 only";
    f.panel->accept(true);
    EXPECT_TRUE(f.ws.CanUndo());
    const UndoRedo* group = f.ws.History().ActiveGroup();
    // Checked before the index is used: a negative `current` cast to `size_t` would reach far
    // outside the entries.
    ASSERT_TRUE(group && group->current >= 0);
    EXPECT_EQ(group->entries[size_t(group->current)].name, "Artistic Layer Property");
    EXPECT_NEAR(f.holder().backgroundOpacity, 0.5, 0.006);
    f.ws.Undo();
    EXPECT_FLOAT_EQ(f.holder().backgroundOpacity, 1.0f);
}

TEST(ArtisticLayerUI, ChangeSetBackLeavesNoHistoryEntry)
{
    Fixture f([](Holder& h) { h.flags = Holder::BackgroundOn; h.backgroundOpacity = 0.37f; });
    f.panel->start(&f.ws);
    typeInto(f.ui().colorOpacity, 80);
    EXPECT_NEAR(f.holder().backgroundOpacity, 0.8, 0.006);
    // 37 percent is what the row showed at the start. A value recomputed from it could differ from
    // the stored 0.37f in its last bits and count as a change, so the original must come back.
    typeInto(f.ui().colorOpacity, 37);
    EXPECT_FLOAT_EQ(f.holder().backgroundOpacity, 0.37f) << "the stored value comes back exactly";
    f.panel->accept(true);
    EXPECT_FALSE(f.ws.CanUndo());
}

TEST(ArtisticLayerUI, UncheckingBackgroundClearsTheLayerAtOnce)
{
    // The fixture does not render, so the setup does. Without it there would be no opaque pixels
    // to clear, nor any for the rollback to bring back.
    Fixture f([](Holder& h) {
        h.flags = Holder::BackgroundOn;
        BufferMgr mgr;
        h.UpdateRasterPlane(h.plane.bounds(), mgr);
    });
    ASSERT_EQ(f.at(Alpha, 10, 10), 255);
    f.panel->start(&f.ws);
    f.ui().grpBackground->setFocus();
    // Space toggles a checkable group box that has the focus, which spares the test from finding
    // the indicator's position.
    QTest::keyClick(f.ui().grpBackground, Qt::Key_Space);
    EXPECT_FALSE(f.ui().grpBackground->isChecked());
    EXPECT_EQ(f.holder().flags & Holder::BackgroundOn, 0);
    // The samples run from the first pixel to the last one (69, 65), so a part of the plane left
    // unrendered at the far edges would show.
    for (int y : {0, 33, 65})
        for (int x : {0, 64, 69}) EXPECT_EQ(f.at(Alpha, x, y), 0) << x << "," << y;
    // The rollback has to restore both the pixels and the flag; either one alone would leave the
    // layer inconsistent.
    f.panel->accept(false);
    EXPECT_EQ(f.at(Alpha, 10, 10), 255) << "rolled back";
    EXPECT_NE(f.holder().flags & Holder::BackgroundOn, 0);
    EXPECT_FALSE(f.ws.CanUndo());
}

TEST(ArtisticLayerUI, TransitionEndsShowOneColour)
{
    // Red and blue are mirrored between the two colours, so an exchanged pair fails in both
    // channels.
    Fixture f([](Holder& h) {
        h.flags = Holder::BackgroundOn;
        h.color1 = QColor(250, 10, 10);
        h.color2 = QColor(10, 10, 250);
    });
    f.panel->start(&f.ws);
    // Position 0 stores -1 and shows colour 2 alone; position 100 stores 1 and shows colour 1
    // alone.
    typeInto(f.ui().colorTrans, 0);
    EXPECT_FLOAT_EQ(f.holder().transition, -1.0f);
    for (auto [x, y] : {std::pair{0, 0}, {35, 30}, {69, 65}}) {
        EXPECT_EQ(f.at(Red, x, y), 10);
        EXPECT_EQ(f.at(Blue, x, y), 250);
    }
    typeInto(f.ui().colorTrans, 100);
    EXPECT_FLOAT_EQ(f.holder().transition, 1.0f);
    for (auto [x, y] : {std::pair{0, 0}, {35, 30}, {69, 65}}) {
        EXPECT_EQ(f.at(Red, x, y), 250);
        EXPECT_EQ(f.at(Blue, x, y), 10);
    }
    f.panel->accept(true);
    EXPECT_TRUE(f.ws.CanUndo());
}

TEST(ArtisticLayerUI, ColourButtonsWriteTheColours)
{
    // The hook is static and shared by all colour buttons, so it is put back at the end. The
    // checks in between are EXPECTs, since a failing ASSERT would return before that and leave the
    // hook set for later tests.
    const auto saved = colorButton::myColorDialogFunc;
    colorButton::myColorDialogFunc = &chooseColour;
    // At transition -1 only colour 2 shows, so the green of a pixel is the chosen colour's 128
    // with nothing mixed in.
    Fixture f([](Holder& h) { h.flags = Holder::BackgroundOn; h.transition = -1.0f; });
    f.panel->start(&f.ws);
    g_chosen = QColor(0, 128, 255);
    QTest::mouseClick(f.ui().btnColor2, Qt::LeftButton);
    EXPECT_TRUE(f.holder().color2.IsEqual(ColorExchange(g_chosen)));
    EXPECT_TRUE(f.holder().color1.IsEqual(ColorExchange(QColor(Qt::white)))) << "colour 1 kept as it was";
    EXPECT_EQ(f.at(Green, 40, 40), 128);
    f.panel->accept(true);
    EXPECT_TRUE(f.ws.CanUndo());
    colorButton::myColorDialogFunc = saved;
}

TEST(ArtisticLayerUI, ChangesBeforeStartAndSecondAcceptAreIgnored)
{
    Fixture f([](Holder& h) { h.flags = Holder::BackgroundOn; });
    typeInto(f.ui().colorOpacity, 20);  // not started: nothing to write
    EXPECT_FLOAT_EQ(f.holder().backgroundOpacity, 1.0f);
    // Accepting a panel that was never started must neither open nor commit a transaction.
    f.panel->accept(true);
    EXPECT_FALSE(f.ws.InTransaction());
    f.panel->start(&f.ws);
    typeInto(f.ui().colorOpacity, 30);
    f.panel->accept(true);
    // The first accept has ended the edit, so this discard must not take back the committed 0.3 or
    // its history entry.
    f.panel->accept(false);
    EXPECT_TRUE(f.ws.CanUndo());
    EXPECT_NEAR(f.holder().backgroundOpacity, 0.3, 0.006);
}

TEST(ArtisticLayerUI, LayerMakesItsPanel)
{
    PanelTest::app();
    RegisterLayerPropertyPanels();
    // Declared before the panel, so the panel is destroyed first and does not outlive its layer.
    ArtisticLayer layer;
    std::unique_ptr<QWidget> w(layer.MakePropertyUI(nullptr));
    ASSERT_TRUE(qobject_cast<ArtisticLayerUI*>(w.get()));
    EXPECT_EQ(w->parent(), nullptr);
}

TEST(ArtisticLayerUI, ClosingWithoutAcceptRollsBack)
{
    Fixture f([](Holder& h) { h.flags = Holder::BackgroundOn; });
    f.panel->start(&f.ws);
    typeInto(f.ui().colorOpacity, 40);
    // Deleting the panel has to act like `accept(false)`: the transaction ends and the opacity
    // goes back from 0.4 to 1.
    f.panel.reset();
    EXPECT_FALSE(f.ws.InTransaction());
    EXPECT_FLOAT_EQ(f.holder().backgroundOpacity, 1.0f);
    EXPECT_FALSE(f.ws.CanUndo());
}

}  // namespace ArtisticLayerUITestLocal
