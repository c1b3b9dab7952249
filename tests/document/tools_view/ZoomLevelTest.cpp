// The composite follows the zoom of the bound image window: a view zoomed out is composited at
// a coarse level, and zooming in again has the finer level rendered without any edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "dataview/ImageWindow.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"

using namespace Nemro;
using namespace Nemro::Document;
using Nemro::Detail::RectT;
namespace DS = Nemro::DataStorage;

namespace ZoomLevelTestLocal {
namespace {

// Processes events in slices of up to 5 ms until done() holds, and returns false after more than 5
// seconds. The condition is tested first, so the loop may end without processing anything.
template <typename Done>
bool settle(Done&& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 5000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The workspace owns the graph; the raw pointer lets the tests look inside it. The window is
// declared first so that it outlives the workspace.
struct ZoomedWindow {
    DataView::ImageWindow window;
    Document::Detail::cSceneGraph* graph = new Document::Detail::cSceneGraph;
    WorkSpace ws{std::unique_ptr<Document::Detail::cSceneGraph>(graph)};
    unsigned id = 0;

    ZoomedWindow()
    {
        window.resize(200, 150);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize({1024, 1024});
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        d->SetChannelType(DS::TypeUInt8);
        auto* r = new RasterLayer;
        Layer::PlanePtr plane(new DS::PixelPlane(d->ChannelSet(), DS::TypeUInt8, {1024, 1024}));
        const uint8_t full = 255;
        plane.exclusiveData()->channelReadWrite(DS::Alpha)->fillRect(RectT<int>(0, 0, 700, 600), &full);
        r->SetPlane(plane);
        shared_ptr<Layer> l(r);
        id = d->internalAddLayer(l, 0, 0, InsertAbove);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
        ws.SetSingleActiveLayer(id);
        ws.SetImageWindow(&window);
        QApplication::processEvents();
    }
    ~ZoomedWindow()
    {
        settle([&] { return !graph->JobInProcessing(); });
        ws.SetImageWindow(nullptr);
    }
    // The finest level the shown image holds: 0 is full size and 1 is half size.
    int shownBase() const { return graph->ImagePyramid()->baseLevelIndex(); }
    // Both parts are needed: an idle graph may still have invalid areas, and a valid one may still
    // have a job finishing.
    bool settled() const { return graph->IsValid() && !graph->JobInProcessing(); }
};

}  // namespace

TEST(ZoomLevel, ZoomingInHasTheFinerLevelRenderedWithoutAnEdit)
{
    ZoomedWindow f;
    // With a single level there would be no coarser one to switch to.
    ASSERT_GE(f.graph->Composite().levelCount(), 2);
    ASSERT_TRUE(settle([&] { return f.settled(); }));
    ASSERT_EQ(f.shownBase(), 0);

    // Zoomed out to half size, an edit is composited at level 1 only.
    f.window.SetImageZoom(0.5, false);
    // The zoom alone does not drop level 0, as the next test shows. An edit makes the composite
    // render again, now for the zoomed-out view.
    f.graph->InvalidateLayer(f.id, DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), nullptr);
    ASSERT_TRUE(settle([&] { return f.settled() && f.shownBase() == 1; }));

    // Back at full size the view needs level 0: it is rendered and shown.
    f.window.SetImageZoom(1.0, false);
    EXPECT_TRUE(settle([&] { return f.settled() && f.shownBase() == 0; }));
    // The finished composite belongs to the workspace's current document, not to an earlier one.
    EXPECT_EQ(f.graph->ValidatedDocument(), f.ws.Document().get());
}

TEST(ZoomLevel, ZoomingOutKeepsTheFinerLevelShown)
{
    ZoomedWindow f;
    ASSERT_TRUE(settle([&] { return f.settled(); }));
    ASSERT_EQ(f.shownBase(), 0);
    f.window.SetImageZoom(0.5, false);
    // Nothing is expected to change, so there is no condition to wait for. A fixed number of event
    // rounds gives a wrong switch to level 1 the time to happen.
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(f.settled());
    EXPECT_EQ(f.shownBase(), 0);
}

}  // namespace ZoomLevelTestLocal
