// A single edited channel in the image window: the layer's alpha channel as the working channel
// is drawn by the extra pyramid with its draw mode, a flat background replaces the user's
// transparency scheme for the modes over black and white, and the user's scheme, changed in the
// meantime, comes back when the document's colours are edited again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <memory>

#include "dataview/ImageWindow.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"

using namespace Nemro;
using namespace Nemro::Document;
using Nemro::Detail::RectT;
namespace DS = Nemro::DataStorage;

namespace {

// Runs the event loop in slices of up to 5 ms until done() returns true, and returns false once
// more than 10 seconds have passed. The condition is tested before the clock, so one that already
// holds succeeds without a single event being processed. done() is called again and again, so it
// has to be a plain query without side effects.
template <typename Done>
bool settle(Done&& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 10000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Fills the three scheme fields in one expression, so that a whole scheme can be compared at once.
// The same colour given twice describes a flat background, as in scheme(Qt::white, Qt::white, 64).
DataView::SpecialScheme scheme(QColor a, QColor b, int size)
{
    DataView::SpecialScheme s;
    s.color1 = a;
    s.color2 = b;
    s.size = size;
    return s;
}

// The member order matters. The graph is created first because the workspace's initialiser takes
// ownership of it, so the raw pointer is a borrowed handle that must not be deleted. The window
// comes before the workspace and is therefore destroyed after it.
struct EditedChannel {
    DataView::ImageWindow window;
    Document::Detail::cSceneGraph* graph = new Document::Detail::cSceneGraph;
    WorkSpace ws{std::unique_ptr<Document::Detail::cSceneGraph>(graph)};
    unsigned id = 0;

    EditedChannel()
    {
        window.resize(200, 150);
        window.show();
        QTest::qWaitForWindowExposed(&window);
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize({65, 63});
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        d->SetChannelType(DS::TypeUInt8);
        auto* r = new RasterLayer;
        Layer::PlanePtr plane(new DS::PixelPlane(d->ChannelSet(), DS::TypeUInt8, {65, 63}));
        const uint8_t full = 255;
        // The value behind the pointer must have the channel's own type, here one byte for
        // TypeUInt8.
        plane.exclusiveData()->channelReadWrite(DS::Alpha)->fillRect(RectT<int>(0, 0, 40, 30), &full);
        r->SetPlane(plane);
        shared_ptr<Layer> l(r);
        id = d->internalAddLayer(l, 0, 0, InsertAbove);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
        ws.SetSingleActiveLayer(id);
        // The window is bound last, when the document and its active layer are already in place.
        ws.SetImageWindow(&window);
        QApplication::processEvents();
    }
    ~EditedChannel()
    {
        // A running job may still use the graph, so the teardown first waits for it, then unbinds
        // the window while window and workspace both exist. The result is ignored: after a timeout
        // the teardown simply goes on.
        settle([&] { return !graph->JobInProcessing(); });
        ws.SetImageWindow(nullptr);
    }
    GPU::FastViewport* vp() { return window.MasterViewport(); }
    // Used as an identity: the viewport is asked whether this very pyramid is connected or
    // visible.
    const DS::DataPyramid* extra() { return graph->ExtraPyramid(); }
    DataView::SpecialScheme transparent()
    {
        DataView::SpecialScheme s;
        vp()->GetSchemeTransparent(s);
        return s;
    }
};

}  // namespace

TEST(ExtraDraw, TheEditedAlphaIsDrawnOverTheImageAndHiddenAgainForTheColours)
{
    EditedChannel f;
    ASSERT_FALSE(f.vp()->IsConnected(f.extra()));
    f.ws.SetWorkingChannels(DS::ChannelSet{int(DS::Alpha)});
    // The graph reports mode 2 for the alpha alone and mode 1 for the colours, at once and without
    // the event loop.
    ASSERT_EQ(f.graph->WorkingMode(), 2);
    // The viewport is connected later, from the event loop, so this has to be waited for.
    ASSERT_TRUE(settle([&] { return f.vp()->IsConnected(f.extra()); }));
    EXPECT_TRUE(f.vp()->IsVisible(f.extra()));
    EXPECT_EQ(f.ws.CurrentExtraDrawMode(), f.graph->DrawExtraMode());
    EXPECT_EQ(f.ws.SG_ActivePyramid(), f.extra());

    f.ws.SetWorkingChannels(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
    ASSERT_EQ(f.graph->WorkingMode(), 1);
    // Going back to the colours is judged by visibility; whether the pyramid stays connected is
    // left open.
    ASSERT_TRUE(settle([&] { return !f.vp()->IsVisible(f.extra()); }));
    EXPECT_EQ(f.ws.CurrentExtraDrawMode(), 4);
    EXPECT_EQ(f.ws.SG_ActivePyramid(), f.graph->ImagePyramid());
}

TEST(ExtraDraw, OverWhiteKeepsAFlatBackgroundAndGivesTheUsersNewSchemeBack)
{
    EditedChannel f;
    const DataView::SpecialScheme user = f.transparent();
    f.ws.SetWorkingChannels(DS::ChannelSet{int(DS::Alpha)});
    ASSERT_TRUE(settle([&] { return f.vp()->IsConnected(f.extra()); }));
    // Mode 3 puts white behind the image and mode 2, in the last test, black. The scheme and the
    // hidden extra pyramid are checked directly after the call, with no events in between.
    f.ws.SetDrawExtraMode_Alpha(3);
    EXPECT_EQ(f.ws.CurrentExtraDrawMode(), 3);
    EXPECT_EQ(f.transparent(), scheme(Qt::white, Qt::white, 64));
    EXPECT_FALSE(f.vp()->IsVisible(f.extra()));

    // The user picks another scheme meanwhile: the white stays, the choice is remembered.
    const DataView::SpecialScheme picked = scheme(QColor(10, 20, 30), QColor(40, 50, 60), 8);
    // If the picked scheme equalled the first one, the last check could not tell the new choice
    // from the old.
    ASSERT_NE(picked, user);
    f.vp()->SetSchemeTransparent(picked);
    EXPECT_EQ(f.transparent(), scheme(Qt::white, Qt::white, 64));

    f.ws.SetWorkingChannels(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
    // The scheme is compared after the draw mode has reached 4, the value reported while the
    // colours are edited.
    ASSERT_TRUE(settle([&] { return f.ws.CurrentExtraDrawMode() == 4; }));
    EXPECT_EQ(f.transparent(), picked);
}

TEST(ExtraDraw, UnbindingTheWindowGivesItTheUsersSchemeBack)
{
    EditedChannel f;
    const DataView::SpecialScheme user = f.transparent();
    f.ws.SetWorkingChannels(DS::ChannelSet{int(DS::Alpha)});
    ASSERT_TRUE(settle([&] { return f.vp()->IsConnected(f.extra()); }));
    f.ws.SetDrawExtraMode_Alpha(2);
    EXPECT_EQ(f.transparent(), scheme(Qt::black, Qt::black, 64));
    // Unbinding restores the scheme and disconnects the pyramid within the call. The fixture's
    // destructor then passes nullptr a second time, so the call has to accept an already unbound
    // workspace.
    f.ws.SetImageWindow(nullptr);
    EXPECT_EQ(f.transparent(), user);
    EXPECT_FALSE(f.vp()->IsConnected(f.extra()));
}
