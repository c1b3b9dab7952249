// The blending options panel driven as a user would (keys on the mode box, clicks on the
// channel boxes) over a workspace with a real scene graph: each change reaches the composite at
// once, accept commits one history step only when something really changed.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "datastorage/pixels/PlaneTransfer.h"
#include "document/CombinerUI.h"
#include "gui/GradientParam.h"
#include "gui/RangeGradientSlider.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "support/DenseChannel.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "test_document_combinerui";
    static char* argv[] = {name, nullptr};
    if (!qApp) {
#if defined(__SANITIZE_ADDRESS__)
        // The offscreen platform and its font database keep their objects for the whole process.
        __lsan::ScopedDisabler qtOwnLeak;
#endif
        new QApplication(argc, argv);
        QLabel warmUp(QStringLiteral("Blend Mode"));
        (void)warmUp.sizeHint();
    }
    return *qApp;
}

shared_ptr<Layer> flatLayer(const RectT<int>& rect, uint8_t r, uint8_t g, uint8_t b)
{
    auto* l = new RasterLayer;
    ChannelSet cs = ChannelSet::standardChannels(ColorSpaceRGB, true);
    PixelPlane::shared_ptr_t plane(new PixelPlane(cs, TypeUInt8, rect.size()));
    const uint8_t px[4] = {r, g, b, 255};
    fill(*plane.exclusiveData(), RectT<int>(rect.size()), px, plane->pixelFormat(FilterAll));
    l->SetPlane(plane);
    l->SetOffset(rect.topLeft());
    l->SetBlendChannels(cs);
    return shared_ptr<Layer>(l);
}

struct Fixture {
    Detail::cSceneGraph* graph = new Detail::cSceneGraph;
    WorkSpace ws{std::unique_ptr<RenderGraph>(graph)};
    unsigned bottom = 0, top = 0, group = 0;

    Fixture()
    {
        app();
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetChannelSet(ChannelSet::standardChannels(ColorSpaceRGB, true));
        d->SetSize(SizeT<int>(64, 64));
        shared_ptr<Layer> a = flatLayer(RectT<int>(0, 0, 64, 64), 200, 100, 50);
        a->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
        bottom = d->internalAddLayer(a, 0, 0, InsertAbove);
        shared_ptr<Layer> b = flatLayer(RectT<int>(0, 0, 64, 64), 100, 100, 100);
        b->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
        top = d->internalAddLayer(b, 0, 0, InsertAbove);
        shared_ptr<Layer> g(new LayerGroup);
        group = d->internalAddLayer(g, 0, 0, InsertAbove);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
        ws.SetUndoMaxSize(20);
        graph->Validate(false);
    }
    int redAt() const
    {
        graph->Validate(false);
        return TestSupportRed();
    }
    int TestSupportRed() const
    {
        return Nemro::TestSupport::DenseChannel::fromChannel(*graph->Composite().level(0).plane.channelReadOnly(Red))
            .value<uint8_t>(5, 5);
    }
    const Layer* layer(unsigned id) const { return ws.Document()->GetLayer(id).get(); }
};

int comboIndexOf(QComboBox* c, int mode)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i, Qt::UserRole).toInt() == mode) return i;
    return -1;
}

TEST(CombinerUI, OffersPassThroughOnlyForGroupsAndShowsTheDocumentChannels)
{
    Fixture f;
    CombinerUI groupPanel(f.layer(f.group));
    EXPECT_GE(comboIndexOf(groupPanel.ui()->cbBlendMode, LayerCombiner::PassThrough), 0);
    EXPECT_EQ(groupPanel.ui()->cbBlendMode->currentData(Qt::UserRole).toInt(), int(LayerCombiner::PassThrough));
    shared_ptr<Layer> bare = flatLayer(RectT<int>(0, 0, 8, 8), 1, 2, 3);  // no combiner
    CombinerUI rasterPanel(bare.get());
    EXPECT_LT(comboIndexOf(rasterPanel.ui()->cbBlendMode, LayerCombiner::PassThrough), 0);
    EXPECT_EQ(rasterPanel.ui()->cbBlendMode->currentData(Qt::UserRole).toInt(), int(LayerCombiner::Normal));
    EXPECT_EQ(rasterPanel.ui()->slOpacity->value(), 100);
    CombinerUI bottomPanel(f.layer(f.bottom));
    bottomPanel.start(&f.ws);
    EXPECT_TRUE(f.ws.InTransaction());
    EXPECT_EQ(bottomPanel.ui()->checkBoxCh1->text(), "R");
    EXPECT_EQ(bottomPanel.ui()->checkBoxCh3->text(), "B");
    EXPECT_TRUE(bottomPanel.ui()->checkBoxCh4->isHidden());
    bottomPanel.accept(true);  // nothing changed: rolled back
    EXPECT_FALSE(f.ws.InTransaction());
}

TEST(CombinerUI, ModeChangeReachesTheCompositeAndCommitsOneStep)
{
    Fixture f;
    EXPECT_EQ(f.redAt(), 100);
    ASSERT_FALSE(f.ws.CanUndo());
    CombinerUI panel(f.layer(f.top));
    panel.show();
    panel.start(&f.ws);
    QComboBox* combo = panel.ui()->cbBlendMode;
    const int multiply = comboIndexOf(combo, LayerCombiner::Multiply);
    ASSERT_GE(multiply, 0);
    combo->setFocus();
    while (combo->currentIndex() < multiply) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > multiply) QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(f.layer(f.top)->Combiner()->Mode(), int(LayerCombiner::Multiply));
    EXPECT_NEAR(f.redAt(), 200 * 100 / 255, 1);
    panel.accept(true);
    EXPECT_FALSE(f.ws.InTransaction());
    EXPECT_TRUE(f.ws.CanUndo());
    EXPECT_EQ(f.layer(f.top)->Combiner()->Mode(), int(LayerCombiner::Multiply));
}

TEST(CombinerUI, ChannelToggledOffAndOnAgainRollsBack)
{
    Fixture f;
    ASSERT_FALSE(f.ws.CanUndo());
    CombinerUI panel(f.layer(f.top));
    panel.show();
    panel.start(&f.ws);
    QCheckBox* red = panel.ui()->checkBoxCh1;
    ASSERT_TRUE(red->isChecked());
    QTest::mouseClick(red, Qt::LeftButton, {}, QPoint(4, red->height() / 2));
    EXPECT_FALSE(f.layer(f.top)->BlendChannels().contains(Red));
    EXPECT_EQ(f.redAt(), 200);  // red of the layer below shows through
    QTest::mouseClick(red, Qt::LeftButton, {}, QPoint(4, red->height() / 2));
    EXPECT_TRUE(f.layer(f.top)->BlendChannels().contains(Red));
    EXPECT_EQ(f.redAt(), 100);
    panel.accept(true);
    EXPECT_FALSE(f.ws.CanUndo());
}

// Types a value into the opacity row's number box and ends the edit with Return.
void typeOpacity(CombinerUI& panel, int value)
{
    QWidget* box = panel.ui()->slOpacity->ui()->spinBox;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Return);
}

// The opacity typed in reaches the layer as the fraction of the row's range (46 makes 0.46); a
// group without blending set-up that is given an opacity stays Pass Through, as the mode box shows
// it, and does not become an isolated Normal group behind the user's back.
TEST(CombinerUI, OpacityTypedInKeepsTheModeShown)
{
    struct sCase {
        const char* name;
        unsigned Fixture::*layer;
        bool combiner;
        int typed;
        int mode;
    } cases[] = {{"raster layer", &Fixture::top, true, 46, LayerCombiner::Normal},
                 {"group without combiner", &Fixture::group, false, 40, LayerCombiner::PassThrough}};
    for (const sCase& c : cases) {
        Fixture f;
        const unsigned id = f.*(c.layer);
        ASSERT_EQ(bool(f.layer(id)->Combiner()), c.combiner) << c.name;
        CombinerUI panel(f.layer(id));
        panel.show();
        panel.start(&f.ws);
        EXPECT_EQ(panel.ui()->slOpacity->value(), 100) << c.name;
        EXPECT_EQ(panel.ui()->cbBlendMode->currentData(Qt::UserRole).toInt(), c.mode) << c.name;
        typeOpacity(panel, c.typed);
        ASSERT_TRUE(f.layer(id)->Combiner()) << c.name;
        EXPECT_FLOAT_EQ(f.layer(id)->Combiner()->OpacityCoeff(), c.typed / 100.0f) << c.name;
        EXPECT_EQ(f.layer(id)->Combiner()->Mode(), c.mode) << c.name;
        panel.accept(true);
        EXPECT_FALSE(f.ws.InTransaction()) << c.name;
        EXPECT_TRUE(f.ws.CanUndo()) << c.name;
    }
}

// Drags handle `handle` of a Blend If slider to the position `to` (0..1) with the mouse, in steps,
// and releases it there.
void dragHandle(Nemro::GUI::RangeGradientSlider* slider, int handle, double to)
{
    const int y = slider->height() / 2;
    const QPoint from(slider->handleCentreX(handle), y);
    const QPoint target(slider->margin() + int(std::lround(to * slider->travel())), y);
    const auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(p), QPointF(slider->mapToGlobal(p)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(slider, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 8; ++k)
        send(QEvent::MouseMove, from + (target - from) * k / 8, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
}

// Blend If driven with the mouse: pulling this layer's white handles below the layer's own tone
// (100) hides it, so the layer below shows; pulling them back makes the range neutral again and
// accepting rolls back without leaving a filter. Pulling the underlying layer's black handles
// above the backdrop's tone (the mean 116 of 200, 100, 50) hides the layer too; accepting that
// commits one step with the range the labels show.
TEST(CombinerUI, BlendIfRangesDraggedHideTheLayerAndCommitOnlyRealChanges)
{
    {
        Fixture f;
        CombinerUI panel(f.layer(f.top));
        panel.resize(277, 190);
        panel.show();
        panel.start(&f.ws);
        Nemro::GUI::RangeGradientSlider* slider = panel.ui()->slThisLayer;
        ASSERT_GT(slider->travel(), 100);
        ASSERT_EQ(f.redAt(), 100);
        dragHandle(slider, 2, 60.0 / 255);
        const int high = int(std::lround(slider->getPos(2) * 255));
        EXPECT_NEAR(high, 60, 2);
        EXPECT_FLOAT_EQ(slider->getPos(3), slider->getPos(2));  // the pair moves together
        const auto& filter = f.layer(f.top)->CombinerFilter();
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->mThisLayer.maxFrom, high);
        EXPECT_EQ(filter->mThisLayer.maxTo, high);
        EXPECT_TRUE(filter->mUnderLayer.isNeutral());
        EXPECT_EQ(panel.ui()->vThisLayerMax->text(), QString::number(high));
        EXPECT_EQ(panel.ui()->vThisLayerMin->text(), QStringLiteral("0"));
        EXPECT_EQ(f.redAt(), 200);  // the layer below shows
        dragHandle(slider, 2, 1.0);
        EXPECT_EQ(panel.ui()->vThisLayerMax->text(), QStringLiteral("255"));
        EXPECT_EQ(f.redAt(), 100);
        panel.accept(true);
        EXPECT_FALSE(f.ws.CanUndo());
        EXPECT_FALSE(f.layer(f.top)->CombinerFilter());
    }
    {
        Fixture f;
        CombinerUI panel(f.layer(f.top));
        panel.resize(277, 190);
        panel.show();
        panel.start(&f.ws);
        Nemro::GUI::RangeGradientSlider* slider = panel.ui()->slUnderLayer;
        dragHandle(slider, 0, 150.0 / 255);
        const int low = int(std::lround(slider->getPos(0) * 255));
        EXPECT_NEAR(low, 150, 2);
        EXPECT_EQ(panel.ui()->vUnderLayerMin->text(), QString::number(low));
        EXPECT_EQ(f.redAt(), 200);
        panel.accept(true);
        EXPECT_FALSE(f.ws.InTransaction());
        ASSERT_TRUE(f.ws.CanUndo());
        const auto& filter = f.layer(f.top)->CombinerFilter();
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->mUnderLayer.minFrom, low);
        EXPECT_EQ(filter->mUnderLayer.minTo, low);
        EXPECT_EQ(filter->mUnderLayer.maxFrom, 255);
        EXPECT_TRUE(filter->mThisLayer.isNeutral());
        EXPECT_EQ(f.redAt(), 200);
    }
}

TEST(CombinerUI, BlendIfLabelsShowOneOrTwoValues)
{
    app();
    QLabel low, high;
    CombinerUI::OutputCombinerFilterValues(&low, &high, LayerCombinerFilter::sParam{10, 20, 200, 200});
    EXPECT_EQ(low.text(), "10 / 20");
    EXPECT_EQ(high.text(), "200");
}

}  // namespace
