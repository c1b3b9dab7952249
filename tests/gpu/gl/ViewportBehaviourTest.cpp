// The view's transform, its item bookkeeping, the selection outline, the draw effects and clip
// items, read back from real frames.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QSemaphore>
#include <QThreadPool>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "datastorage/pixels/DataPalette.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/SelectionDI.h"
#include "gpu/Texture.h"
#include "gpu/VirtualImage.h"

using namespace Nemro;
using namespace Nemro::GPU;
using namespace Nemro::DataStorage;

namespace {

// Builds the source of nearly every test here: a one-colour image becomes a plane, the plane gets
// its profile, and only then is the pyramid assigned from it. Tests that compare exact colours,
// such as the outline ones, pass the view's MonitorProfile(), so source and display share one
// profile. The caller owns the pyramid, and the view gets a raw pointer to it.
std::unique_ptr<DataPyramid> solid(int w, int h, QRgb colour, bool alpha, const ProfilePtr& profile = ProfilePtr())
{
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    img.fill(colour);
    PixelPlane plane;
    QImage2DataStorage<PixelPlane>(plane, img, false, false);
    plane.setProfile(profile);
    auto p = std::make_unique<DataPyramid>();
    *p = plane;
    return p;
}

// The view is never shown here: its transform follows from the widget size, the visible main plane
// and the last pivot and scale, without a frame being drawn.
TEST(ViewTransform, CentresClampsAndRounds)
{
    FastViewport vp;
    vp.resize(800, 600);
    auto small = solid(400, 300, qRgb(1, 2, 3), false);
    vp.Connect(small.get(), PointT<double>(0, 0), 0, 1.0f);
    EXPECT_EQ(vp.BaseImageSize(), SizeT<int>(400, 300));
    // An image smaller than the view is centred whatever pivot is asked for: (400 - 800) / 2 =
    // -200 and (300 - 600) / 2 = -150. The pivot reads back as the image centre, not as the (10,
    // 10) passed in.
    vp.SetImagePivot(PointT<double>(10, 10), false);
    EXPECT_EQ(vp.ViewOffset(), PointT<double>(-200, -150));
    EXPECT_EQ(vp.ImagePivot(), PointT<double>(200, 150));

    auto wide = solid(2000, 300, qRgb(1, 2, 3), false);
    vp.Connect(wide.get(), PointT<double>(0, 0), 0, 1.0f);
    EXPECT_FALSE(vp.IsVisible(wide.get()));  // a second main plane stays hidden
    // At most one main plane (draw effect 0) is visible at a time, so showing this one hides the
    // other.
    vp.SetVisible(wide.get(), true, false);
    EXPECT_FALSE(vp.IsVisible(small.get()));
    // The wanted offset is the pivot less half the view, held between 0 and 2000 - 800 = 1200.
    // Pivot 100 gives -300, which becomes 0, and pivot 1900 gives 1500, which becomes 1200.
    vp.SetImagePivot(PointT<double>(100, 150), false);
    EXPECT_EQ(vp.ViewOffset().x, 0);
    vp.SetImagePivot(PointT<double>(1900, 150), false);
    EXPECT_EQ(vp.ViewOffset().x, 1200);
    // With outer bounds the range grows by half a view at each end, from 0..1200 to -400..1600, so
    // that an edge of the image can reach the middle of the view. The flag is static and applies
    // to every view in the process, so it has to be cleared again before the tests that follow.
    FastViewport::UseOuterBounds = true;
    vp.SetImagePivot(PointT<double>(0, 150), false);
    EXPECT_EQ(vp.ViewOffset().x, -400);
    vp.SetImagePivot(PointT<double>(2000, 150), false);
    EXPECT_EQ(vp.ViewOffset().x, 1600);
    FastViewport::UseOuterBounds = false;

    // Each axis of the scale is limited on its own to 0.01..64. The last argument picks the
    // rounding: with true, 1.23456 is rounded to three decimals, 1.235; with false, 1.2345678 is
    // cut to six, 1.234567, where rounding would give 1.234568. A scale within a hair of 1 snaps
    // to exactly 1, where cutting alone would leave 0.999999.
    vp.SetImagePivotScale(PointT<double>(0, 0), PointT<double>(0.004, 100), true);
    EXPECT_DOUBLE_EQ(vp.ImageScale().x, 0.01);
    EXPECT_DOUBLE_EQ(vp.ImageScale().y, 64);
    vp.SetImagePivotScale(PointT<double>(0, 0), PointT<double>(1.23456, 1.23456), true);
    EXPECT_DOUBLE_EQ(vp.ImageZoom(), 1.235);
    vp.SetImagePivotScale(PointT<double>(0, 0), PointT<double>(1.2345678, 1.2345678), false);
    EXPECT_DOUBLE_EQ(vp.ImageZoom(), 1.234567);
    vp.SetImagePivotScale(PointT<double>(0, 0), PointT<double>(0.9999995, 0.9999995), false);
    EXPECT_DOUBLE_EQ(vp.ImageZoom(), 1.0);

    // Pivot 0 at scale 1 is clamped to view offset 0, so the view's left edge has to be image
    // column 0.
    vp.SetImagePivotScale(PointT<double>(0, 150), PointT<double>(1, 1), false);
    vp.SetImagePivot(PointT<double>(0, 150), false);
    const PointT<int> left = vp.Viewport2Image(PointT<int>(0, 0));
    EXPECT_EQ(left.x, 0);
    // Integer points round down: at scale 2 the 400 x 300 image sits at view offset (-100, 0)
    // in this 1000 x 600 view, so view x 99 is image x -0.5 (column -1, not 0) and 97 is -1.5.
    vp.resize(1000, 600);
    vp.SetVisible(small.get(), true, false);
    vp.SetImagePivotScale(PointT<double>(200, 150), PointT<double>(2, 2), false);
    vp.SetImagePivot(PointT<double>(200, 150), false);
    ASSERT_DOUBLE_EQ(vp.ViewOffset().x, -100);
    // The odd view columns fall on half pixels and the even ones on whole pixels: 98 is exactly
    // -1, 101 is 0.5 and gives 0, 899 is 399.5 and gives 399. View column 900 gives 400, one past
    // the last image column, so the result is not limited to the image.
    struct Case { int view; int image; };
    for (const Case c : {Case{99, -1}, Case{98, -1}, Case{97, -2}, Case{96, -2}, Case{100, 0}, Case{101, 0},
                         Case{102, 1}, Case{899, 399}, Case{900, 400}})
        EXPECT_EQ(vp.Viewport2Image(PointT<int>(c.view, 300)).x, c.image) << c.view;
    // The wide image has to be the visible one again, or the disconnect below would only remove a
    // hidden plane.
    vp.SetVisible(wide.get(), true, false);
    vp.resize(800, 600);
    // Disconnecting the visible main plane shows the next one.
    vp.Disconnect(wide.get());
    EXPECT_TRUE(vp.IsVisible(small.get()));
    EXPECT_EQ(vp.BaseImageSize(), SizeT<int>(400, 300));
    // The view is declared before the pyramids and so outlives them; it must let go of its
    // pointers while they still exist.
    vp.DisconnectAll();
}

// The kind of item depends on the draw effect: effect 8 is held by a SelectionDI, while 2, 5 and 6
// are held by a VirtualImage. Crossing that border builds a new item that keeps the base offset,
// so a pointer from ItemOf must be fetched again after such a change.
TEST(ViewItems, EffectChangesAcrossTheOutlineReplaceTheItem)
{
    FastViewport vp;
    vp.resize(200, 200);
    auto p = solid(50, 50, qRgba(0, 0, 0, 255), true);
    vp.Connect(p.get(), PointT<double>(5, 7), 2, 0.5f);
    EXPECT_NE(dynamic_cast<VirtualImage*>(vp.ItemOf(p.get())), nullptr);
    vp.SetDrawEffect(p.get(), 8, false);
    auto* sel = dynamic_cast<SelectionDI*>(vp.ItemOf(p.get()));
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->BaseOffset(), PointT<double>(5, 7));
    // A selection item has a fixed effect and full opacity. Setting either on the item directly
    // has no result; only the view can change the effect, by replacing the item.
    sel->SetOpacity(0.2f);
    sel->SetDrawEffect(3);
    EXPECT_EQ(sel->DrawEffect(), 8);
    EXPECT_FLOAT_EQ(sel->Opacity(), 1.0f);
    vp.SetDrawEffect(p.get(), 5, false);
    DrawItemWO* item = vp.ItemOf(p.get());
    ASSERT_NE(dynamic_cast<VirtualImage*>(item), nullptr);
    vp.SetDrawEffect(p.get(), 6, false);
    EXPECT_EQ(vp.ItemOf(p.get()), item);  // same order group: the same item
    vp.DisconnectAll();
}

// The items are built with null for their first two arguments, since only the offset rule is
// checked. With effect 0 an offset of 5 is dropped, while a tiny one of 0.0000005 is left as it
// is. Switching an existing item to effect 0 clears its offset as well.
TEST(ViewItems, MainPlaneRefusesAnOffset)
{
    VirtualImage a(nullptr, nullptr, PointT<double>(5, 0), 0, 1.0f);
    EXPECT_EQ(a.BaseOffset(), PointT<double>(0, 0));
    VirtualImage b(nullptr, nullptr, PointT<double>(0.0000005, 0), 0, 1.0f);
    EXPECT_EQ(b.BaseOffset().x, 0.0000005);
    VirtualImage c(nullptr, nullptr, PointT<double>(5, 0), 2, 1.0f);
    EXPECT_EQ(c.BaseOffset(), PointT<double>(5, 0));
    c.SetDrawEffect(0);
    EXPECT_EQ(c.BaseOffset(), PointT<double>(0, 0));
}

// Disconnects everything before the sources of a test go away, also when a test stops early.
struct DisconnectGuard {
    FastViewport* vp;
    // Locals are destroyed in reverse order, so a guard only helps the sources declared before it.
    // A failed ASSERT returns from the test body and skips the Disconnect calls at its end, but
    // still runs this destructor.
    ~DisconnectGuard() { vp->DisconnectAll(); }
};

// Gives each test a shown view of 256 x 192. With an image of that size, scale 1 and pivot (128,
// 96), the view offset is (0, 0), so image and view coordinates are the same and tests can read
// pixels at image positions.
struct Shown : public ::testing::Test {
    void SetUp() override
    {
        vp = std::make_unique<FastViewport>();
        vp->resize(256, 192);
        vp->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vp.get()));
    }
    void TearDown() override
    {
        // The view may already be gone, as one test destroys it. The locals of the test body no
        // longer exist at this point, so a test has to disconnect its own sources before it
        // returns.
        if (vp) vp->DisconnectAll();
        vp.reset();
    }
    // grabFramebuffer draws a frame at once instead of waiting for a paint event. The tests mask
    // off the alpha byte before they compare colours.
    QImage frame() { return vp->grabFramebuffer().convertToFormat(QImage::Format_ARGB32); }
    // A frame drawn once the selection outlines the frame before asked for are traced.
    QImage tracedFrame()
    {
        // This frame is what asks for the traces; without it nothing would be pending and the wait
        // would end at once. qWaitFor runs the event loop, through which the finished outlines
        // reach the view, and the second frame then draws them.
        frame();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !vp->OutlineTracesPending(); }, 10000));
        return frame();
    }
    std::unique_ptr<FastViewport> vp;
};

TEST_F(Shown, SelectionOutlineMarchesAlongTheMaskBorder)
{
    auto base = solid(256, 192, qRgb(40, 90, 160), false, vp->MonitorProfile());
    vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    // The selection has the size of the image, and only the rectangle filled below is inside it.
    // It carries no profile, being a mask and not a colour.
    DataPyramid sel(PixelFormat({Selection}, TypeUInt8), SizeT<int>(256, 192), ProfilePtr());
    const unsigned char on = 255;
    fill(sel, tRegion<int>(RectT<int>(40, 30, 80, 60)), &on, PixelFormat({Selection}, TypeUInt8));
    vp->Connect(&sel, PointT<double>(0, 0), 8, 1.0f);
    DisconnectGuard guard{vp.get()};
    vp->SetImagePivotScale(PointT<double>(128, 96), PointT<double>(1, 1), false);
    // Fixes the phase of the stripes, so that the frame does not depend on how long the test has
    // been running.
    vp->SetAnimationTicks(0);
    const QImage shot = tracedFrame();
    EXPECT_EQ(vp->AntsBounds(), RectT<double>(40, 30, 80, 60));
    // Drawing ants must ask for further frames, or they would stand still.
    EXPECT_GT(vp->AnimationRequests(), 0);
    // Every pixel of the top border row is white or black; inside and outside keep the image.
    int ants = 0;
    // Two pixels are left out at each corner, which leaves 36 on the row. The image colour is
    // neither white nor black, so a pixel of either colour can only come from the ants.
    for (int x = 42; x < 78; ++x) {
        const QRgb p = shot.pixel(x, 30) & 0xFFFFFFu;
        if (p == 0xFFFFFFu || p == 0) ++ants;
    }
    EXPECT_EQ(ants, 78 - 42);
    // 0x285AA0 is the image colour (40, 90, 160): the first point lies inside the selection, the
    // second ten rows above it.
    EXPECT_EQ(shot.pixel(60, 45) & 0xFFFFFFu, 0x285AA0u);
    EXPECT_EQ(shot.pixel(60, 20) & 0xFFFFFFu, 0x285AA0u);
    // After the selection is emptied, its old place is repainted with the image.
    const unsigned char off = 0;
    fill(sel, tRegion<int>(RectT<int>(0, 0, 256, 192)), &off, PixelFormat({Selection}, TypeUInt8));
    // Writing into the pyramid is not enough: the change has to be announced before the view
    // traces again and repaints the place where the outline was.
    sel.NotifyChanges();
    const QImage after = tracedFrame();
    EXPECT_EQ(after.pixel(60, 30) & 0xFFFFFFu, 0x285AA0u);
    vp->Disconnect(&sel);
}

// A zoomed-out view traces the selection at the level it shows, and again at full size when
// zoomed back in; the ants keep the selection's bounds.
TEST_F(Shown, ZoomedOutViewTracesTheSelectionAtTheLevelItShows)
{
    auto base = solid(1024, 768, qRgb(40, 90, 160), false, vp->MonitorProfile());
    vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    DataPyramid sel(PixelFormat({Selection}, TypeUInt8), SizeT<int>(1024, 768), ProfilePtr());
    const unsigned char on = 255;
    fill(sel, tRegion<int>(RectT<int>(160, 120, 800, 600)), &on, PixelFormat({Selection}, TypeUInt8));
    vp->Connect(&sel, PointT<double>(0, 0), 8, 1.0f);
    DisconnectGuard guard{vp.get()};
    auto* item = dynamic_cast<SelectionDI*>(vp->ItemOf(&sel));
    ASSERT_NE(item, nullptr);
    vp->SetAnimationTicks(0);
    // Each level halves the size, so scale 0.25 is shown from level 2 and 0.5 from level 1. The
    // order of the cases makes every step change the level, so each one needs a new trace. At
    // level 2 the rectangle is (40, 30, 200, 150), a whole number of pixels on each side, so
    // scaling it back gives the exact bounds.
    struct Case {
        double scale;
        int level;
    } const cases[] = {{0.25, 2}, {1.0, 0}, {0.5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        vp->SetImagePivotScale(PointT<double>(512, 384), PointT<double>(c.scale, c.scale), false);
        tracedFrame();
        // A plain rectangle is four segments at any level. At scale 1 the view shows only the
        // middle 256 x 192 pixels, yet the bounds still cover the whole selection: the trace is
        // not cut to the visible part.
        EXPECT_EQ(item->Outline().TracedLevel(), c.level);
        EXPECT_EQ(item->Outline().TracedSegments(), 4u);
        EXPECT_EQ(vp->AntsBounds(), RectT<double>(160, 120, 800, 600));
    }
    vp->Disconnect(&sel);
}

namespace {

// A selection pyramid, inside (255) where `inside(x, y)`, else 0.
template <class Inside>
std::unique_ptr<DataPyramid> selectionOf(int w, int h, Inside inside)
{
    PixelPlane plane(ChannelSet{Selection}, TypeUInt8, SizeT<int>(w, h));
    std::vector<uint8_t> px(size_t(w) * size_t(h));
    // The pixels are visited row by row from the left, and `inside` is called once for each. A
    // predicate that ignores its arguments and draws from a seeded generator therefore gives the
    // same noise in each run.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = inside(x, y) ? 255 : 0;
    setData(plane, RectT<int>(0, 0, w, h), px.data(), unsigned(w), PixelFormat({Selection}, TypeUInt8));
    return std::make_unique<DataPyramid>(plane);
}

// Puts the points of all shapes in one list, for each shape first its strip and then its segments.
// Comparing two lists is exact, in value and in order, but says nothing about where one shape
// ends, so the group count is compared separately.
std::vector<PointT<float>> pointsOf(const cVectorSelection& outline)
{
    std::vector<PointT<float>> all;
    for (const auto& sh : outline) {
        all.insert(all.end(), sh.strip.begin(), sh.strip.end());
        all.insert(all.end(), sh.segments.begin(), sh.segments.end());
    }
    return all;
}

// Records the threads that trace; while `hold` is set, each trace waits for a release.
struct TraceWatch {
    TraceWatch()
    {
        // The hook runs on whichever thread does the tracing. It records the thread before it
        // signals `started`, so a test that has acquired `started` finds that trace in the list.
        // The lock is dropped before the wait, or count() would block while a trace is held.
        cVectorSelection::SetTraceHook([this] {
            {
                std::lock_guard<std::mutex> lock(mutex);
                threads.push_back(std::this_thread::get_id());
            }
            started.release();
            if (hold) release.acquire();
        });
    }
    ~TraceWatch()
    {
        // The order matters. Clearing `hold` first lets later traces pass, the permits free those
        // already waiting, and the pool has to be idle before the members go, because the hook
        // uses `this`. Only then is the hook removed.
        hold = false;
        release.release(100);
        QThreadPool::globalInstance()->waitForDone();
        cVectorSelection::SetTraceHook(nullptr);
    }
    int on(std::thread::id id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(std::count(threads.begin(), threads.end(), id));
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(threads.size());
    }
    std::mutex mutex;
    // Written by the tracing threads and read by the test, under `mutex` in both cases. `hold` is
    // read without the lock and is atomic for that reason.
    std::vector<std::thread::id> threads;
    std::atomic<bool> hold{false};
    // Releasing 100 permits frees all waiting traces at once and leaves most of the permits over.
    // A watch that has been released therefore cannot hold traces again; a test that needs another
    // hold makes a new watch.
    QSemaphore started, release;
};

}  // namespace

// A noisy selection is traced on a worker thread: the frame that asks for it is drawn without an
// outline, and the outline arrives later, with a repaint, equal to the trace of the same pyramid
// on the calling thread.
TEST_F(Shown, TheOutlineIsTracedOnAWorkerAndEqualsTheTraceOnTheCallingThread)
{
    std::mt19937 rng(119);
    // About half of the pixels are inside at random, so the outline is long and broken up and its
    // trace takes real work.
    const auto sel = selectionOf(1400, 1050, [&](int, int) { return (rng() & 1u) != 0; });
    auto base = solid(1400, 1050, qRgb(40, 90, 160), false, vp->MonitorProfile());
    vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    vp->Connect(sel.get(), PointT<double>(0, 0), 8, 1.0f);
    DisconnectGuard guard{vp.get()};
    auto* item = dynamic_cast<SelectionDI*>(vp->ItemOf(sel.get()));
    ASSERT_NE(item, nullptr);
    vp->SetImagePivotScale(PointT<double>(700, 525), PointT<double>(1, 1), false);
    // In place before the first frame, which asks for the trace. It is also destroyed before the
    // guard, so no worker is still tracing when the view is disconnected.
    TraceWatch watch;
    frame();
    // Even if the worker is already done, its result comes in through the event queue, and the
    // event loop does not run until the wait below.
    EXPECT_EQ(item->Outline().TracedSegments(), 0u) << "traced while the frame was drawn";
    EXPECT_TRUE(vp->AntsBounds().isEmpty());
    EXPECT_EQ(watch.on(std::this_thread::get_id()), 0);
    // The outline comes in without another frame being asked for here: the view repaints.
    const int before = vp->FrameCount();
    // Both conditions are needed: the outline for level 0 has arrived, and a frame that nobody
    // here asked for has been drawn since.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->OutlineCurrent(0) && vp->FrameCount() > before; }, 20000));
    EXPECT_FALSE(vp->OutlineTracesPending());
    // These counts are read before the reference is made, because that trace runs on this thread
    // and must not enter into them.
    EXPECT_EQ(watch.count(), 1);
    EXPECT_EQ(watch.on(std::this_thread::get_id()), 0);

    cVectorSelection reference;
    ASSERT_TRUE(reference.Init(sel.get(), 0));
    // Makes sure that the selection is complex enough to exceed the segment budget; a simple one
    // would compare equal without testing that path.
    EXPECT_GT(reference.TracedSegments(), cVectorSelection::SegmentBudget);
    EXPECT_EQ(item->Outline().TracedLevel(), reference.TracedLevel());
    EXPECT_EQ(item->Outline().TracedSegments(), reference.TracedSegments());
    EXPECT_EQ(item->Outline().PolylineCount(), reference.PolylineCount());
    EXPECT_EQ(vp->AntsBounds(), reference.GroupsBounds());
    const RectT<int> all(0, 0, 1400, 1050);
    // At a tenth of the size the simplified polylines are drawn.
    ASSERT_LE(reference.TracedLevel(), 2);
    // Scale 1 uses the full polylines and 0.1 the simplified ones. A level 2 trace has a quarter
    // of the image's size, so at 0.1 it is drawn at 0.4 of its own size; at level 3 that would be
    // 0.8, hardly a reduction, hence the limit on the level above.
    for (double s : {1.0, 0.1}) {
        SCOPED_TRACE(s);
        const tAffineTransform<double> M(s, 0, 0, s, 3, 5);
        item->Outline().Transform(all, all, M);
        reference.Transform(all, all, M);
        EXPECT_EQ(item->Outline().SimplifiedInUse(), s < 0.5);
        EXPECT_EQ(reference.SimplifiedInUse(), s < 0.5);
        EXPECT_EQ(item->Outline().GroupCount(), reference.GroupCount());
        EXPECT_EQ(pointsOf(item->Outline()), pointsOf(reference));
    }
    vp->Disconnect(sel.get());
}

// A change of the selection while its trace runs: the trace is not restarted meanwhile, the
// outline drawn until then is the one before (none for a new selection), and the view ends with
// the outline of the newer selection.
TEST_F(Shown, AChangeWhileATraceRunsEndsWithTheNewerOutline)
{
    const auto sel = selectionOf(256, 192, [](int x, int y) { return x >= 40 && x < 80 && y >= 30 && y < 60; });
    auto base = solid(256, 192, qRgb(40, 90, 160), false, vp->MonitorProfile());
    vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    vp->Connect(sel.get(), PointT<double>(0, 0), 8, 1.0f);
    DisconnectGuard guard{vp.get()};
    auto* item = dynamic_cast<SelectionDI*>(vp->ItemOf(sel.get()));
    ASSERT_NE(item, nullptr);
    vp->SetImagePivotScale(PointT<double>(128, 96), PointT<double>(1, 1), false);
    // The first outline is finished before the watch exists, so the watch counts only the traces
    // caused by the changes below.
    tracedFrame();
    ASSERT_EQ(vp->AntsBounds(), RectT<double>(40, 30, 80, 60));

    TraceWatch watch;
    watch.hold = true;
    const unsigned char on = 255, off = 0;
    const PixelFormat mask({Selection}, TypeUInt8);
    // Clearing everything and filling the new rectangle are announced together by one
    // NotifyChanges, so the empty state in between is not reported on its own.
    fill(*sel, tRegion<int>(RectT<int>(0, 0, 256, 192)), &off, mask);
    fill(*sel, tRegion<int>(RectT<int>(100, 50, 150, 120)), &on, mask);
    sel->NotifyChanges();
    frame();
    // Waits until the worker is inside the hook. From here on the second change is certain to come
    // while the first trace is still running.
    ASSERT_TRUE(watch.started.tryAcquire(1, 10000));
    EXPECT_TRUE(vp->OutlineTracesPending());
    // The second change, while the first one's trace waits.
    fill(*sel, tRegion<int>(RectT<int>(0, 0, 256, 192)), &off, mask);
    fill(*sel, tRegion<int>(RectT<int>(10, 20, 30, 40)), &on, mask);
    sel->NotifyChanges();
    // Two frames are drawn with the selection changed again. Each finds a trace already under way
    // and must not start another one.
    frame();
    frame();
    EXPECT_EQ(watch.count(), 1) << "one trace at a time";
    EXPECT_EQ(vp->AntsBounds(), RectT<double>(40, 30, 80, 60)) << "the outline before is drawn meanwhile";
    watch.hold = false;
    watch.release.release(100);
    // The trace that was held belongs to the first change and is out of date when it ends, so one
    // more has to follow. That gives two in all, and the rectangle of the first change is never
    // the final outline.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->OutlineCurrent(0) && !item->TracePending(); }, 10000));
    EXPECT_EQ(watch.count(), 2);
    EXPECT_EQ(vp->AntsBounds(), RectT<double>(10, 20, 30, 40));
    // The frame shows the newer outline only.
    const QImage shot = frame();
    auto ant = [&](int x, int y) {
        const QRgb p = shot.pixel(x, y) & 0xFFFFFFu;
        return p == 0xFFFFFFu || p == 0u;
    };
    int newer = 0, older = 0;
    // Row 20 is the top edge of the newest rectangle, with 16 pixels from 12 to 27. Row 50 was the
    // top edge after the first change and row 30 that of the first selection; neither may show an
    // ant.
    for (int x = 12; x < 28; ++x) newer += ant(x, 20);
    for (int x = 102; x < 148; ++x) older += ant(x, 50);
    for (int x = 42; x < 78; ++x) older += ant(x, 30);
    EXPECT_EQ(newer, 16);
    EXPECT_EQ(older, 0);
    vp->Disconnect(sel.get());
}

// A view, its selection item and the selection can go while a trace runs, or once its result
// waits in the event queue: the result is dropped.
TEST_F(Shown, AViewDestroyedWhileATraceRunsDropsTheResult)
{
    // In the first round the trace is still held when the view goes. In the second it has ended,
    // and its result waits in the event queue.
    for (bool queued : {false, true}) {
        SCOPED_TRACE(queued);
        // The first round destroyed the view of the fixture, so the second one needs a new view,
        // set up as in SetUp.
        if (!vp) {
            vp = std::make_unique<FastViewport>();
            vp->resize(256, 192);
            vp->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(vp.get()));
        }
        std::mt19937 rng(7);
        auto sel = selectionOf(512, 384, [&](int, int) { return (rng() & 3u) == 0; });
        auto base = solid(512, 384, qRgb(40, 90, 160), false, vp->MonitorProfile());
        vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
        vp->Connect(sel.get(), PointT<double>(0, 0), 8, 1.0f);
        TraceWatch watch;
        watch.hold = true;
        frame();
        ASSERT_TRUE(watch.started.tryAcquire(1, 10000));
        ASSERT_TRUE(vp->OutlineTracesPending());
        if (queued) {
            watch.hold = false;
            watch.release.release(100);
            // Waits for the worker without running the event loop, so the result has been posted
            // but not yet delivered when the view is destroyed.
            QThreadPool::globalInstance()->waitForDone();
        }
        // The view lets go of its sources, then it is destroyed, and then the selection, all while
        // a worker may still be tracing. The trace must not depend on any of them staying alive.
        vp->DisconnectAll();
        vp.reset();
        sel.reset();
        watch.hold = false;
        watch.release.release(100);
        // Lets a held trace finish and then delivers all that was posted. A result that still
        // reached for the destroyed view or item would do so here. The count shows that no further
        // trace was started.
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        EXPECT_EQ(watch.count(), 1);
    }
}

namespace {

// A plane of one Selection channel, inside (255) where `inside(x, y)`, else 0.
template <class Inside>
PixelPlane maskPlaneOf(int w, int h, Inside inside)
{
    PixelPlane plane(ChannelSet{Selection}, TypeUInt8, SizeT<int>(w, h));
    std::vector<uint8_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = inside(x, y) ? 255 : 0;
    setData(plane, RectT<int>(0, 0, w, h), px.data(), unsigned(w), PixelFormat({Selection}, TypeUInt8));
    return plane;
}

// The outline that an outline image of `plane` over `rect` had when it was traced on the calling
// thread: the mask of the whole plane, or a pyramid of the part.
void referenceOutline(cVectorSelection& ref, const PixelPlane& plane, const RectT<int>& rect)
{
    // The whole plane is traced as it is. A part is first limited to the plane and copied to (0,
    // 0), so its outline is counted from the corner of the part: the square from 40 to 120 in a
    // part that starts at 20 is outlined from 20 to 100. The same channel filter chooses the
    // format of the part and the channels copied.
    if (rect == plane.bounds()) {
        ref.Init(&plane);
        return;
    }
    RectT<int> r = rect;
    r &= plane.bounds();
    DataPyramid part(plane.pixelFormat(FilterColor | FilterAuxiliary), r.size(), plane.profile());
    copy(part, plane, plane.channelSet(FilterColor | FilterAuxiliary), r, PointT<int>(0, 0));
    ref.Init(&part);
}

}  // namespace

// An outline image of a decoration (a selection being moved) is traced on a worker thread: the
// update returns without it, the frame draws no outline, and the outline that comes in, with a
// repaint, equals the trace on the calling thread.
TEST_F(Shown, AnOutlineImageIsTracedOnAWorker)
{
    std::mt19937 rng(11);
    const PixelPlane noisy = maskPlaneOf(1400, 1050, [&](int, int) { return (rng() & 1u) != 0; });
    const PixelPlane square = maskPlaneOf(200, 150, [](int x, int y) { return x >= 40 && x < 120 && y >= 30 && y < 90; });
    // The three cases are the whole plane, a large part of it and a small part whose result can be
    // checked pixel by pixel. The planes are declared outside the loop, as the cases point to
    // them.
    struct Case {
        const PixelPlane* plane;
        RectT<int> rect;
    } const cases[] = {{&noisy, noisy.bounds()}, {&noisy, RectT<int>(100, 50, 1300, 1000)}, {&square, RectT<int>(20, 10, 200, 150)}};
    auto base = solid(256, 192, qRgb(40, 90, 160), false, vp->MonitorProfile());
    vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    DisconnectGuard guard{vp.get()};
    vp->SetImagePivotScale(PointT<double>(128, 96), PointT<double>(1, 1), false);
    vp->SetAnimationTicks(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect.left);
        Decoration deco;
        deco.BeginConstruct(8, 1.0f, true, 3);
        // Makes the shape with an empty image. Its last argument, 1, is the number by which
        // UpdateImage finds the shape later.
        deco.DrawImage(PixelPlane(), RectT<int>(), PointT<double>(0, 0), true, 1);
        deco.EndConstruct();
        vp->Connect(&deco);
        frame();
        ASSERT_EQ(deco.ShapeCount(), 1);
        // Fetched once and read again after the trace: the new outline has to arrive in this same
        // object.
        const cVectorSelection* outline = deco.Shape(0)->Outline();
        ASSERT_NE(outline, nullptr);
        TraceWatch watch;
        deco.BeginUpdate();
        deco.UpdateImage(1, *c.plane, c.rect, PointT<double>(0, 0));
        deco.EndUpdate();
        EXPECT_EQ(outline->TracedSegments(), 0u) << "traced in the update";
        EXPECT_EQ(watch.on(std::this_thread::get_id()), 0);
        frame();
        // Counted after the frame above, so that a higher number can only come from the repaint
        // that the result itself asks for.
        const int before = vp->FrameCount();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !vp->OutlineTracesPending() && vp->FrameCount() > before; }, 20000));
        EXPECT_EQ(watch.count(), 1);
        EXPECT_EQ(watch.on(std::this_thread::get_id()), 0);
        cVectorSelection reference;
        referenceOutline(reference, *c.plane, c.rect);
        EXPECT_GT(reference.TracedSegments(), 0u);
        EXPECT_EQ(outline->TracedLevel(), reference.TracedLevel());
        EXPECT_EQ(outline->TracedSegments(), reference.TracedSegments());
        EXPECT_EQ(outline->PolylineCount(), reference.PolylineCount());
        EXPECT_EQ(outline->GroupsBounds(), reference.GroupsBounds());
        if (c.plane == &square) {
            // The part starts at (20, 10): the square's top edge is drawn on row 20.
            const QImage shot = frame();
            // In the part the square runs from 20 to 100 across and from 20 to 80 down. Without
            // two pixels at each corner, 76 remain on its top row. The point (60, 40) lies inside
            // it and keeps the image colour.
            int ants = 0;
            for (int x = 22; x < 98; ++x) {
                const QRgb p = shot.pixel(x, 20) & 0xFFFFFFu;
                ants += p == 0xFFFFFFu || p == 0u;
            }
            EXPECT_EQ(ants, 98 - 22);
            EXPECT_EQ(shot.pixel(60, 40) & 0xFFFFFFu, 0x285AA0u);
        }
        // The decoration ends with this round of the loop and the view lives on, so it has to be
        // disconnected first.
        vp->Disconnect(&deco);
    }
}

// An update of an outline image while its trace runs supersedes it, and a decoration can go
// while its trace runs: only the newest outline is kept, and a result for a shape that is gone
// is dropped.
TEST_F(Shown, AnOutlineImageUpdatedOrDestroyedWhileItsTraceRuns)
{
    const PixelPlane a = maskPlaneOf(120, 90, [](int x, int y) { return x >= 10 && x < 50 && y >= 10 && y < 40; });
    const PixelPlane b = maskPlaneOf(120, 90, [](int x, int y) { return x >= 60 && x < 100 && y >= 50 && y < 80; });
    auto base = solid(256, 192, qRgb(40, 90, 160), false, vp->MonitorProfile());
    vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    DisconnectGuard guard{vp.get()};
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        auto deco = std::make_unique<Decoration>();
        deco->BeginConstruct(8, 1.0f, true, 3);
        deco->DrawImage(PixelPlane(), RectT<int>(), PointT<double>(0, 0), true, 1);
        deco->EndConstruct();
        vp->Connect(deco.get());
        TraceWatch watch;
        watch.hold = true;
        // No frame is drawn and no BeginUpdate is used: the update by itself starts the trace.
        deco->UpdateImage(1, a, a.bounds(), PointT<double>(0, 0));
        ASSERT_TRUE(watch.started.tryAcquire(1, 10000));
        if (destroy) {
            vp->Disconnect(deco.get());
            deco.reset();
        } else {
            // A shape's second trace starts while the first is still held, unlike that of a
            // selection item, which waits for the running one. Both workers are blocked at the
            // same time here, so the pool has to run two traces at once.
            deco->UpdateImage(1, b, b.bounds(), PointT<double>(0, 0));
            ASSERT_TRUE(watch.started.tryAcquire(1, 10000));
        }
        watch.hold = false;
        watch.release.release(100);
        QThreadPool::globalInstance()->waitForDone();
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        if (destroy) continue;
        EXPECT_FALSE(deco->OutlineTracesPending());
        cVectorSelection reference;
        reference.Init(&b);
        // The traces of `a` and `b` are freed together and may end in either order. The bounds
        // must be those of `b` even if the result of `a` comes in last.
        EXPECT_EQ(deco->Shape(0)->Outline()->GroupsBounds(), RectT<double>(60, 50, 100, 80));
        EXPECT_EQ(deco->Shape(0)->Outline()->PolylineCount(), reference.PolylineCount());
        vp->Disconnect(deco.get());
    }
}

TEST_F(Shown, TransparentPixelsShowTheCheckerboardFixedToTheImage)
{
    auto clear = solid(600, 400, qRgba(0, 0, 0, 0), true, vp->MonitorProfile());
    vp->Connect(clear.get(), PointT<double>(0, 0), 0, 1.0f);
    DisconnectGuard guard{vp.get()};
    vp->SetImagePivotScale(PointT<double>(200, 150), PointT<double>(1, 1), false);
    QImage shot = frame();
    // 8-pixel cells of (214) and (255), cell (0, 0) in the second colour.
    const PointT<int> o = vp->Image2Viewport(PointT<int>(80, 64));
    // Image point (80, 64) is the corner of cell (10, 8). As 10 + 8 is even, that cell has the
    // colour of cell (0, 0), which is 255; ten pixels to the right is cell (11, 8), which has 214,
    // or 0xD6. Sampling two pixels into a cell stays clear of its edges.
    EXPECT_EQ(shot.pixel(o.x + 2, o.y + 2) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(o.x + 10, o.y + 2) & 0xFFFFFFu, 0xD6D6D6u);
    // Panning by 3 pixels moves the squares with the image.
    vp->SetImagePivot(PointT<double>(203, 150), false);
    shot = frame();
    const PointT<int> o2 = vp->Image2Viewport(PointT<int>(80, 64));
    // The same image point is now three pixels further left and has kept its colour. Squares fixed
    // to the view would show a shifted pattern instead.
    EXPECT_EQ(o2.x, o.x - 3);
    EXPECT_EQ(shot.pixel(o2.x + 2, o2.y + 2) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(o2.x + 10, o2.y + 2) & 0xFFFFFFu, 0xD6D6D6u);
}

TEST_F(Shown, OverlayMaskAndClipEffects)
{
    auto base = solid(256, 192, qRgb(0, 0, 255), false, vp->MonitorProfile());
    vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    DisconnectGuard guard0{vp.get()};
    auto over = solid(64, 64, qRgb(255, 255, 255), false, vp->MonitorProfile());
    vp->Connect(over.get(), PointT<double>(10, 10), 2, 0.5f);
    DataPyramid mask(PixelFormat({Mask}, TypeUInt8), SizeT<int>(256, 192), ProfilePtr());
    vp->Connect(&mask, PointT<double>(0, 0), 5, 1.0f);  // mask 0 everywhere: tinted red at 128/255
    DisconnectGuard guard{vp.get()};
    vp->SetImagePivotScale(PointT<double>(128, 96), PointT<double>(1, 1), false);
    QImage shot = frame();
    const double a = 128.0 / 255.0;
    // Ordinary blending, nested in the order of drawing: image, overlay, mask. In the overlay, red
    // is 127.5 after the overlay and about 191.5 after the mask, and blue goes from 255 to 127.
    // The tolerance of 2 allows for the rounding in each blend.
    auto mix = [](double src, double dst, double alpha) { return src * alpha + dst * (1 - alpha); };
    const QRgb inOverlay = shot.pixel(20, 20);
    EXPECT_NEAR(qRed(inOverlay), mix(255, mix(255, 0, 0.5), a), 2);
    EXPECT_NEAR(qBlue(inOverlay), mix(0, mix(255, 255, 0.5), a), 2);
    const QRgb plain = shot.pixel(150, 150);
    EXPECT_NEAR(qRed(plain), mix(255, 0, a), 2);
    EXPECT_NEAR(qBlue(plain), mix(0, 255, a), 2);
    vp->SetDrawEffect(&mask, 6, true);  // inverted: a value of 0 leaves the image alone
    shot = frame();
    EXPECT_EQ(shot.pixel(150, 150) & 0xFFFFFFu, 0x0000FFu);
    // Only the blue image is left for the clipping part, so green can come from nothing but the
    // decoration.
    vp->Disconnect(&mask);
    vp->Disconnect(over.get());

    // A keep-inside clip item limits a filled rectangle to its own rectangle.
    Decoration deco;
    deco.BeginConstruct(2, 1.0f, true, 4);
    deco.SetLineColor(QColor(0, 255, 0));
    deco.DrawArea(20, 20, 119, 119, true, true, 1);
    deco.EndConstruct();
    ClipperItem clip;
    // Declared after the decoration and its clip item, so that both still exist when it
    // disconnects the view.
    DisconnectGuard guard2{vp.get()};
    clip.BeginConstruct(true);
    clip.SetArea(50, 50, 69, 69);
    clip.EndConstruct();
    deco.SetClipperItem(&clip);
    vp->Connect(&deco);
    vp->SetFullRedraw();
    shot = frame();
    // The decoration covers 20 to 119 and the clip item 50 to 69, with both ends included: (60,
    // 60) is in both, (30, 30) only in the decoration, and column 70 is the first one past the
    // clip.
    EXPECT_EQ(shot.pixel(60, 60) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(shot.pixel(30, 30) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(shot.pixel(70, 60) & 0xFFFFFFu, 0x0000FFu);
    // The decoration keeps a pointer to the clip item, which is declared later and so destroyed
    // first. The pointer is cleared while both exist.
    deco.SetClipperItem(nullptr);
    vp->Disconnect(&deco);
}

// A view whose context has no depth buffer cannot clip: its clip items mark nothing and leave
// the frame alone, and every decoration is drawn whole.
TEST(ViewClipping, WithoutADepthBufferClipItemsLeaveTheFrameAlone)
{
    FastViewport vp;
    // The mode is changed before the view is shown, ahead of its first frame. That is why this
    // test makes its own view and does not use the fixture, whose view is already on screen when
    // the body starts.
    sDisplayMode mode = vp.DisplayMode();
    mode.depthBits = 0;
    vp.SetDisplayMode(mode);
    vp.resize(256, 192);
    vp.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vp));
    auto base = solid(256, 192, qRgb(0, 0, 255), false, vp.MonitorProfile());
    vp.Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    DisconnectGuard guard{&vp};
    vp.SetImagePivotScale(PointT<double>(128, 96), PointT<double>(1, 1), false);
    auto frame = [&] { return vp.grabFramebuffer().convertToFormat(QImage::Format_ARGB32); };
    frame();
    ASSERT_TRUE(vp.Context());
    // Makes sure that the context really came without a depth buffer; otherwise the checks below
    // would say nothing about this case.
    ASSERT_FALSE(vp.Context()->HasDepth());
    for (const bool keepInside : {true, false}) {
        SCOPED_TRACE(keepInside ? "keep inside" : "cut out");
        Decoration deco;
        deco.BeginConstruct(2, 1.0f, true, 4);
        deco.SetLineColor(QColor(0, 255, 0));
        deco.DrawArea(20, 20, 119, 119, true, true, 1);
        deco.EndConstruct();
        ClipperItem clip;
        clip.BeginConstruct(keepInside);
        clip.SetArea(50, 50, 69, 69);
        // The second rectangle lies outside the decoration. If a clip item drew anything without a
        // depth buffer, it would show there on the blue image.
        clip.SetArea(150, 150, 169, 169);
        clip.EndConstruct();
        deco.SetClipperItem(&clip);
        vp.Connect(&deco);
        vp.SetFullRedraw();
        const QImage shot = frame();
        EXPECT_EQ(shot.pixel(160, 160) & 0xFFFFFFu, 0x0000FFu);  // the clip rectangle draws nothing
        EXPECT_EQ(shot.pixel(30, 30) & 0xFFFFFFu, 0x00FF00u);    // the decoration is drawn unclipped
        EXPECT_EQ(shot.pixel(60, 60) & 0xFFFFFFu, 0x00FF00u);
        vp.Disconnect(&deco);
        deco.SetClipperItem(nullptr);
    }
}

TEST_F(Shown, DirectThreeLevelAndContrastEffects)
{
    auto base = solid(256, 192, qRgb(136, 136, 136), false, vp->MonitorProfile());
    vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    DataPyramid mask(PixelFormat({Mask}, TypeUInt8), SizeT<int>(96, 32), ProfilePtr());
    const PixelFormat mf({Mask}, TypeUInt8);
    const unsigned char v0 = 0, v1 = 1, v200 = 200, v255 = 255;
    // Four bands hold the values 0, 1, 200 and 255, so both ends of the range and two values
    // between them are covered.
    fill(mask, tRegion<int>(RectT<int>(0, 0, 32, 32)), &v0, mf);
    fill(mask, tRegion<int>(RectT<int>(32, 0, 64, 32)), &v1, mf);
    fill(mask, tRegion<int>(RectT<int>(64, 0, 80, 32)), &v200, mf);
    fill(mask, tRegion<int>(RectT<int>(80, 0, 96, 32)), &v255, mf);
    vp->Connect(&mask, PointT<double>(10, 10), 4, 1.0f);
    DisconnectGuard guard{vp.get()};
    vp->SetImagePivotScale(PointT<double>(128, 96), PointT<double>(1, 1), false);
    QImage shot = frame();
    // Takes a column of the mask, which is connected at (10, 10); view row 20 is its row 10.
    auto at = [&](int ix) { return shot.pixel(10 + ix, 20) & 0xFFFFFFu; };
    // Effect 4 knows three results: 0 is black, 255 is white and any of the values between is mid
    // grey, so 1 and 200 look the same. Effect 3 below shows the value itself, and 200 becomes
    // 0xC8.
    EXPECT_EQ(at(10), 0x000000u);
    EXPECT_EQ(at(40), 0x808080u);
    EXPECT_EQ(at(70), 0x808080u);
    EXPECT_EQ(at(90), 0xFFFFFFu);
    vp->SetDrawEffect(&mask, 3, true);  // the channel as opaque grey
    shot = frame();
    EXPECT_EQ(at(10), 0x000000u);
    EXPECT_EQ(at(70), 0xC8C8C8u);
    EXPECT_EQ(at(90), 0xFFFFFFu);
    vp->Disconnect(&mask);

    // Contrast lines: black over a light background with GL_NV_blend_square, else inverted.
    Decoration deco;
    DisconnectGuard guard2{vp.get()};
    deco.BeginConstruct(9, 1.0f, true, 4);
    deco.DrawLine(10, 100, 100, 100, true, 1);
    deco.SetDrawEffect(2);
    deco.SetLineColor(QColor(255, 0, 0));
    deco.DrawLine(10, 120, 100, 120, true, 2);
    deco.DrawLine(0, 140, 64, 140, true, 3);
    deco.EndConstruct();
    deco.UpdateLineStyle(2, 0x10000);  // pattern 0: not drawn
    deco.UpdateLineStyle(3, DataView::LineDashed);
    vp->Connect(&deco);
    shot = frame();
    // Which result is right depends on the driver. Without the extension the grey of 136 is
    // inverted to 255 - 136 = 119, or 0x77.
    const bool square = vp->getGPUCaps()->extensions.testFlag(OGL::EXT_NV_blend_square);
    const QRgb contrast = shot.pixel(50, 100) & 0xFFFFFFu;
    if (square) EXPECT_EQ(contrast, 0x000000u);
    else EXPECT_EQ(contrast, 0x777777u);
    EXPECT_EQ(shot.pixel(50, 120) & 0xFFFFFFu, 0x888888u);
    // 0x7777 read from bit 0: three pixels on, one off.
    int on = 0;
    for (int x = 0; x < 64; ++x)
        if ((shot.pixel(x, 140) & 0xFFFFFFu) == 0xFF0000u) ++on;
    // The 64 pixels hold the four-pixel group 16 times, with three pixels on in each, which gives
    // 48.
    EXPECT_EQ(on, 48);
    vp->Disconnect(&deco);
}

TEST_F(Shown, ScrollingKeepsTexturesAndUploadsTheNewColumn)
{
    QImage img(2048, 256, QImage::Format_RGB32);
    // Red and green repeat every 256 pixels, and blue changes with each block of 256 columns, so
    // columns that are 256 apart still differ.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, (x >> 8) * 30));
    PixelPlane plane;
    QImage2DataStorage<PixelPlane>(plane, img, false, false);
    plane.setProfile(vp->MonitorProfile());
    DataPyramid pyr;
    pyr = plane;
    vp->Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
    DisconnectGuard guard{vp.get()};
    vp->SetImagePivotScale(PointT<double>(512, 128), PointT<double>(1, 1), false);
    frame();
    auto* item = static_cast<VirtualImage*>(vp->ItemOf(&pyr));
    const RectT<int> range = item->Grid().TileRange();
    // Taken after the first frame, so that the uploads needed to fill the view at the start are
    // not counted.
    const uint64_t uploads = item->Grid().UploadCount();
    // The left edge of the view moves from image column 384 to 512. The tile range then starts one
    // column later, and just one column of tiles may be uploaded, the rest being kept from the
    // frame before.
    vp->SetImagePivot(PointT<double>(512 + 128, 128), false);
    frame();
    const RectT<int> moved = item->Grid().TileRange();
    EXPECT_EQ(moved.left, range.left + 1);
    EXPECT_EQ(item->Grid().UploadCount() - uploads, uint64_t(moved.height()));
    vp->Disconnect(&pyr);
}

// The tiles are minified smoothly when the residual scale of the level is below 1, unless the
// pyramid's display flags are 0 (an indexed pyramid) or its palette's flag is clear; they are
// magnified by nearest texels.
TEST_F(Shown, TileFiltersFollowTheResidualScaleAndTheDisplayFlags)
{
    auto rgb = solid(512, 384, qRgb(10, 20, 30), false, vp->MonitorProfile());
    DataPyramid indexed(PalettePtr(new DataPalette({0xff102030u, 0xffffffffu}, 1)), SizeT<int>(512, 384),
                        vp->MonitorProfile());
    // The filter choice depends on these flags, so the test first makes sure that the two pyramids
    // really differ in them.
    ASSERT_EQ(rgb->averageLevelsWord(), 1);
    ASSERT_EQ(indexed.averageLevelsWord(), 0);
    struct Case {
        const DataPyramid* pyramid;
        double zoom;
        eTexFilter min;
    } const cases[] = {
        {rgb.get(), 0.7, FilterLinear},      // level 0, residual 0.7
        {rgb.get(), 0.5, FilterNearest},     // level 1, residual 1
        {rgb.get(), 2.0, FilterNearest},     // magnified
        {&indexed, 0.7, FilterNearest},      // display flags 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.pyramid == &indexed ? "indexed" : "rgb") << " at " << c.zoom);
        vp->Connect(c.pyramid, PointT<double>(0, 0), 0, 1.0f);
        DisconnectGuard guard{vp.get()};
        vp->SetImagePivotScale(PointT<double>(256, 192), PointT<double>(c.zoom, c.zoom), false);
        frame();
        auto* item = static_cast<VirtualImage*>(vp->ItemOf(c.pyramid));
        ASSERT_TRUE(item);
        ASSERT_GT(item->Grid().NodeCount(), 0);
        int textured = 0;
        for (int i = 0; i < item->Grid().NodeCount(); ++i) {
            const cTexture2D* t = item->Grid().Node(i).texture;
            // A node may have no texture, or one without a GL object; neither has filters to
            // check. The count after the loop makes sure that the checks did not pass on an empty
            // set.
            if (!t || !t->HasObject()) continue;
            ++textured;
            EXPECT_EQ(t->FilterMin(), c.min);
            EXPECT_EQ(t->FilterMag(), FilterNearest);
        }
        EXPECT_GT(textured, 0);
        vp->Disconnect(c.pyramid);
    }
}

// The navigator's view always redraws whole frames, frames the image with a one-pixel black
// line and keeps its image items inside the image.
TEST_F(Shown, NavigatorFramesTheImageAndKeepsItemsInside)
{
    // The object name alone switches the view to the navigator's behaviour, so it is set before
    // anything is connected or drawn.
    vp->setObjectName(QStringLiteral("NavigatorViewport"));
    auto base = solid(100, 80, qRgb(0, 0, 255), false, vp->MonitorProfile());
    auto over = solid(50, 50, qRgb(255, 0, 0), false, vp->MonitorProfile());
    vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    vp->Connect(over.get(), PointT<double>(80, 20), 2, 1.0f);  // reaches 30 pixels past the image
    DisconnectGuard guard{vp.get()};
    vp->SetImagePivotScale(PointT<double>(50, 40), PointT<double>(1, 1), false);
    frame();
    // Nothing has changed since the frame before, so this one being whole is not due to new
    // content.
    const QImage shot = frame();
    EXPECT_FALSE(vp->LastFramePartial());
    const PointT<int> o = vp->Image2Viewport(PointT<int>(0, 0));
    // The image is centred: (256 - 100) / 2 = 78 and (192 - 80) / 2 = 56. It ends before column
    // 178 and row 136, so the black line runs along columns 77 and 178 and rows 55 and 136, just
    // outside the image.
    ASSERT_EQ(o, PointT<int>(78, 56));
    auto at = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFFu; };
    for (const PointT<int>& p : {PointT<int>(77, 55), PointT<int>(128, 55), PointT<int>(178, 100),
                                 PointT<int>(128, 136), PointT<int>(77, 100), PointT<int>(178, 136)})
        EXPECT_EQ(at(p.x, p.y), 0x000000u) << p.x << "," << p.y;
    EXPECT_EQ(at(100, 100), 0x0000FFu);
    // The overlay would cover view columns 158 to 207 but is cut at 178. Column 165 shows it, and
    // column 190 shows the background.
    EXPECT_EQ(at(165, 100), 0xFF0000u);  // the overlay inside the image
    EXPECT_EQ(at(190, 100), 0x888888u);  // and not past it
    EXPECT_EQ(at(60, 60), 0x888888u);
}

// Marching ants of a tinted line: the white stripes take the tint, the black ones stay black;
// the stripes move with the ticks and are back after 125 ticks (4 s).
TEST_F(Shown, TintedAntsMarchAndComeBack)
{
    auto base = solid(256, 192, qRgb(0, 0, 255), false, vp->MonitorProfile());
    vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    Decoration deco;
    DisconnectGuard guard{vp.get()};
    deco.BeginConstruct(8, 1.0f, true, 3);
    deco.SetLineColor(QColor(255, 0, 0));
    deco.DrawLine(10, 50, 200, 50, true, 1);
    deco.EndConstruct();
    vp->Connect(&deco);
    vp->SetImagePivotScale(PointT<double>(128, 96), PointT<double>(1, 1), false);
    // Reads the line at a given tick, ten pixels or more from its ends. The full redraw makes sure
    // that the row is painted anew, even when nothing but the tick has changed.
    auto row = [&](uint64_t ticks) {
        vp->SetAnimationTicks(ticks);
        vp->SetFullRedraw();
        const QImage shot = frame();
        std::vector<QRgb> px;
        for (int x = 20; x < 190; ++x) px.push_back(shot.pixel(x, 50) & 0xFFFFFFu);
        return px;
    };
    const std::vector<QRgb> start = row(0);
    int red = 0, black = 0;
    // Each pixel has to be pure red or pure black; a blue one would be a gap in the line, and a
    // mixed one would mean blended stripes.
    for (QRgb p : start) {
        if (p == 0xFF0000u) ++red;
        else if (p == 0x000000u) ++black;
        else ADD_FAILURE() << std::hex << p;
    }
    EXPECT_GT(red, 40);
    EXPECT_GT(black, 40);
    EXPECT_NE(row(10), start);
    EXPECT_EQ(row(125), start);
    vp->Disconnect(&deco);
}

TEST_F(Shown, RepaintRequestsCoalesce)
{
    // Clears what showing the view may have left pending, so that the timer starts from a known
    // state.
    vp->TestAndRunAnimations();
    EXPECT_FALSE(vp->RepaintTimerActive());
    vp->Repaint(200);
    EXPECT_TRUE(vp->RepaintTimerActive());
    EXPECT_EQ(vp->RepaintInterval(), 200);
    vp->Repaint(40);
    EXPECT_EQ(vp->RepaintInterval(), 40);  // a sooner request restarts the timer
    vp->Repaint(200);
    EXPECT_EQ(vp->RepaintInterval(), 40);  // a later one does not delay it
    vp->SyncAnimationTicks();
    vp->TestAndRunAnimations();
    EXPECT_FALSE(vp->RepaintTimerActive());
}

// A window of a view and a plain widget beside it that counts its repaints.
class CountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Puts the view and a plain widget in one window, since a hold on the view's frames has to delay
// the repaints of the whole window. `cursor` stands for feedback drawn in the view and `beside`
// for feedback outside it.
struct HeldWindow : public ::testing::Test {
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // The window owns the view and, through the layout, the widget beside it. The two raw
        // pointers are valid only as long as the window, or until a test deletes the view.
        vp = new FastViewport(window.get());
        vp->setMinimumSize(256, 160);
        beside = new CountingWidget;
        beside->setMinimumSize(256, 24);
        layout->addWidget(vp);
        layout->addWidget(beside);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        image = solid(64, 64, qRgb(0, 0, 200), false);
        vp->Connect(image.get(), PointT<double>(0, 0), 0, 1.0f);
        cursor.BeginConstruct(2, 1.0f, true, 4);
        cursor.SetLineColor(QColor(255, 255, 255));
        cursor.DrawArea(-4, -4, 4, 4, true, true, 1);
        cursor.EndConstruct();
        vp->Connect(&cursor);
        // The first paints have to be over before a test notes its counts, or they would be taken
        // for the effects of its own steps.
        settle();
    }
    void TearDown() override
    {
        // The image and the cursor are destroyed after TearDown, so the view has to be
        // disconnected and gone by then. It is null where a test has deleted it.
        if (vp) vp->DisconnectAll();
        window.reset();
    }
    // Runs the event loop until nothing was drawn for 150 ms.
    void settle()
    {
        // Each new frame or paint starts the 150 ms again. The second clock ends the wait after 5
        // s if the window never comes to rest.
        QElapsedTimer quiet, all;
        quiet.start();
        all.start();
        // One test deletes the view and goes on calling settle(), so a missing view counts as 0
        // frames and only the widget is watched.
        const auto frameCount = [this] { return vp ? vp->FrameCount() : 0; };
        int frames = frameCount(), paints = beside->paints;
        while (quiet.elapsed() < 150 && all.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (frameCount() != frames || beside->paints != paints) {
                frames = frameCount();
                paints = beside->paints;
                quiet.restart();
            }
        }
    }
    // Runs the event loop for `ms`.
    static void run(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Runs the event loop until the view drew a frame after `frames` (false after 5 s).
    bool waitForFrame(int frames)
    {
        QElapsedTimer t;
        t.start();
        while (vp->FrameCount() == frames && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return vp->FrameCount() > frames;
    }
    // What an input event changes at once: the cursor moved, the widget beside changed.
    void eventFeedback(double x)
    {
        DAffineTransform t;
        // m31 and m32 are the translation: the square of the cursor is moved without being built
        // again. The update() of the widget only asks for a repaint, which comes later from the
        // event loop.
        t.m31 = x;
        t.m32 = 40;
        cursor.SetTransform(t);
        beside->update();
    }
    void changeImage()
    {
        const PixelFormat rgb({Red, Green, Blue}, TypeUInt8);
        const unsigned char red[3] = {255, 0, 0};
        fill(*image, tRegion<int>(RectT<int>(10, 10, 20, 20)), red, rgb);
        // The notification is what ends a hold; filling the pixels alone does not tell the view
        // anything.
        image->NotifyChanges();
    }
    std::unique_ptr<QWidget> window;
    FastViewport* vp = nullptr;
    CountingWidget* beside = nullptr;
    std::unique_ptr<DataPyramid> image;
    Decoration cursor;
};

TEST_F(HeldWindow, AnEventsFeedbackWaitsForTheImageChangeAndSharesItsFrame)
{
    const int frames = vp->FrameCount(), paints = beside->paints;
    vp->HoldFramesForImageChange(3000);
    EXPECT_TRUE(vp->FramesHeld());
    eventFeedback(50);
    // Far longer than a repaint needs and far below the limit of 3000 ms, so unchanged counts mean
    // that the hold is at work.
    run(150);
    EXPECT_EQ(vp->FrameCount(), frames);
    EXPECT_EQ(beside->paints, paints);
    changeImage();
    // Checked before the event loop runs again: the hold ends within NotifyChanges itself.
    EXPECT_FALSE(vp->FramesHeld());
    ASSERT_TRUE(waitForFrame(frames));
    settle();
    // The count is checked before the grab below, which draws a frame of its own.
    EXPECT_EQ(vp->FrameCount(), frames + 1);  // one frame shows the cursor and the change
    EXPECT_EQ(beside->paints, paints + 1);
    const QImage shot = vp->grabFramebuffer().convertToFormat(QImage::Format_ARGB32);
    const PointT<int> at = vp->Image2Viewport(PointT<int>(15, 15));
    EXPECT_EQ(shot.pixel(at.x, at.y) & 0xFFFFFFu, 0xFF0000u);
    // Without a hold the feedback has its frame at once.
    eventFeedback(60);
    ASSERT_TRUE(waitForFrame(frames + 1));
    settle();
    EXPECT_EQ(beside->paints, paints + 2);
}

TEST_F(HeldWindow, AHoldEndsAtItsTimeLimitOrWhenReleased)
{
    int frames = vp->FrameCount();
    int paints = beside->paints;
    QElapsedTimer clock;
    // Started before the hold, so the time measured cannot be shorter than the hold itself. The
    // lower bound of 75 ms allows for a timer that fires slightly early; the upper one of 2500 ms
    // lies below 3000, so it fails if the second hold extended the first.
    clock.start();
    vp->HoldFramesForImageChange(80);
    eventFeedback(50);
    run(20);
    // A later hold keeps the first one's time limit.
    vp->HoldFramesForImageChange(3000);
    EXPECT_EQ(vp->FrameCount(), frames);
    ASSERT_TRUE(waitForFrame(frames));
    EXPECT_GE(clock.elapsed(), 75);
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_FALSE(vp->FramesHeld());
    settle();
    EXPECT_EQ(beside->paints, paints + 1);

    frames = vp->FrameCount();
    paints = beside->paints;
    // The other way to end a hold without an image change: an explicit release, well before the
    // time limit.
    vp->HoldFramesForImageChange(3000);
    eventFeedback(70);
    run(50);
    EXPECT_EQ(vp->FrameCount(), frames);
    vp->ReleaseFrameHold();
    EXPECT_FALSE(vp->FramesHeld());
    ASSERT_TRUE(waitForFrame(frames));
    settle();
    EXPECT_EQ(beside->paints, paints + 1);
}

TEST_F(HeldWindow, HidingOrDestroyingTheViewGivesTheWindowItsRepaintsBack)
{
    int paints = beside->paints;
    vp->HoldFramesForImageChange(3000);
    beside->update();
    run(50);
    EXPECT_EQ(beside->paints, paints);
    // A hidden view may get no frame that could end the hold, so hiding has to end it. The count
    // is only required to grow, as the window may repaint more than once when its layout changes.
    vp->hide();
    EXPECT_FALSE(vp->FramesHeld());
    settle();
    EXPECT_GT(beside->paints, paints);

    vp->show();
    settle();
    paints = beside->paints;
    vp->HoldFramesForImageChange(3000);
    beside->update();
    run(50);
    EXPECT_EQ(beside->paints, paints);
    // Deletes the view while it still holds the window's repaints. The pointer is cleared so that
    // settle() and TearDown() leave the view alone.
    vp->DisconnectAll();
    delete vp;
    vp = nullptr;
    settle();
    EXPECT_GT(beside->paints, paints);
    // The window repaints as before.
    paints = beside->paints;
    beside->update();
    settle();
    EXPECT_EQ(beside->paints, paints + 1);
}

TEST_F(Shown, AViewThatIsItsOwnWindowHoldsItsFrames)
{
    auto image = solid(64, 64, qRgb(0, 0, 200), false);
    vp->Connect(image.get(), PointT<double>(0, 0), 0, 1.0f);
    QApplication::setActiveWindow(vp.get());
    // Lets the repaints caused by showing and activating the window pass before the count is
    // taken.
    QTest::qWait(200);
    const int frames = vp->FrameCount();
    vp->HoldFramesForImageChange(3000);
    // Three ways to ask for a frame, and the hold has to stop them all. There is no parent window
    // here whose repaints could be held in its place.
    vp->SetFullRedraw();
    vp->Repaint(1);
    vp->update();
    QTest::qWait(100);
    EXPECT_EQ(vp->FrameCount(), frames);
    const PixelFormat rgb({Red, Green, Blue}, TypeUInt8);
    const unsigned char red[3] = {255, 0, 0};
    fill(*image, tRegion<int>(RectT<int>(0, 0, 8, 8)), red, rgb);
    image->NotifyChanges();
    EXPECT_FALSE(vp->FramesHeld());
    QElapsedTimer t;
    t.start();
    while (vp->FrameCount() == frames && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GT(vp->FrameCount(), frames);
    vp->Disconnect(image.get());
}

TEST_F(Shown, TitleShowsAboveTheImage)
{
    QSignalSpy spy(vp.get(), &FastViewport::EffectSchemeChanged);
    vp->SetBgrColor(QColor(10, 20, 30));
    EXPECT_EQ(spy.count(), 1);
    // Setting the same colour again must not signal a change, so the count stays at 1.
    vp->SetBgrColor(QColor(10, 20, 30));
    EXPECT_EQ(spy.count(), 1);
    vp->SetTitle("Title");
    ASSERT_TRUE(vp->TitleDecoration()->IsVisibleFlag());
    EXPECT_TRUE(vp->IsConnected(vp->TitleDecoration()));
    const QImage shot = frame();
    // Read after the frame has been drawn, so the bounds belong to what the grabbed image shows.
    const RectT<double> b = vp->TitleDecoration()->ScreenBounds();
    EXPECT_EQ(b.top, 2);
    // The background is dark, with a red value of 10, and no image is connected, so pixels with
    // red above 100 can only be the text. A lower limit is enough, as the exact number depends on
    // the font.
    int lit = 0;
    for (int y = int(b.top); y < int(b.bottom); ++y)
        for (int x = int(b.left); x < int(b.right); ++x)
            if (qRed(shot.pixel(x, y)) > 100) ++lit;
    EXPECT_GT(lit, 20);
    // An empty title hides the decoration.
    vp->SetTitle(QString());
    EXPECT_FALSE(vp->TitleDecoration()->IsVisibleFlag());
}

}  // namespace
