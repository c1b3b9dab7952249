// Strokes rendered on the job thread with the GUI thread serving its requests: the result equals
// the same stroke rendered in one pass, a drawing method chosen during a stroke waits for the
// next stroke, and a cancel between passes rolls the open stroke back.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "FakeBrushDocument.h"
#include "document/brushes/BrushStrokeJob.h"
#include "document/brushes/ColorBrushStroke.h"

#if defined(__SANITIZE_THREAD__)
// Qt's own memory traffic between threads (the posted-event list it grows on the job thread and
// moves on the GUI thread) is ordered by Qt's mutexes, which the sanitizer cannot see in the
// uninstrumented Qt libraries: the accesses Qt itself makes are not tracked in this program.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt5Core.so.5\n";
}
#endif

namespace Nemro::BrushTest {
namespace {

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "test_document_brushes";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)instance;
    return *QCoreApplication::instance();
}

NodeInfo node(float x, float y, int kind, int stroke = 1)
{
    NodeInfo n;
    n.x = x, n.y = y, n.kind = kind, n.stroke = stroke;
    n.tablet.pressure = 1.0f;
    return n;
}

// The job of a test and the stroke it renders. Under ThreadSanitizer neither is ever destroyed:
// the job thread's end is ordered before the teardown by QThread's own wait, which the sanitizer
// cannot see in the uninstrumented Qt libraries, so it would report the destruction of the
// thread's wait condition and the reuse of the stroke's memory. The strokes themselves are
// ordered by the job's own hand-off.
template <typename T>
void release(T* p)
{
#if defined(__SANITIZE_THREAD__)
    (void)p;
#else
    delete p;
#endif
}

struct JobHolder {
    explicit JobHolder(MaskBrushStroke& stroke) : job(new BrushStrokeJob(stroke)) {}
    ~JobHolder()
    {
        job->stop();
        release(job);
    }
    BrushStrokeJob* job;
};

template <typename Done>
bool waitFor(Done&& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 20000) return false;
        app().processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct ThreadRig {
    FakeBrushDocument doc;
    MaskBrushStroke stroke;

    ThreadRig()
    {
        doc.working = ChannelSet{Red, Green, Blue, Alpha};
        doc.size = {300, 200};
        doc.layer = patternPlane(doc.working, TypeUInt16, doc.size);
        stroke.setDocument(&doc);
        stroke.setEditPermitted(true);
        stroke.mixKind = 1;
        stroke.updateDataInfo();
    }
};

std::vector<NodeInfo> zigzag()
{
    std::vector<NodeInfo> nodes{node(20, 20, NodeInfo::Press)};
    for (int i = 1; i <= 40; ++i) nodes.push_back(node(20.0f + i * 6.3f, 20.0f + (i % 7) * 21.5f, NodeInfo::Move));
    nodes.push_back(node(272, 60, NodeInfo::Release));
    return nodes;
}

TEST(BrushThreads, StrokeOnTheJobThreadEqualsOnePass)
{
    app();
    ThreadRig* kept = new ThreadRig;
    std::unique_ptr<ThreadRig, void (*)(ThreadRig*)> keep(kept, &release<ThreadRig>);
    ThreadRig& threaded = *kept;
    ThreadRig single;
    for (const NodeInfo& n : zigzag()) {
        if (n.kind == NodeInfo::Press) single.stroke.TransactionParams(n);
        single.stroke.queueNode(n);
    }
    single.stroke.prepareJobData();
    single.stroke.evalJob();
    ASSERT_EQ(single.doc.commits, 1);

    JobHolder holder(threaded.stroke);
    BrushStrokeJob& job = *holder.job;
    job.start();
    for (const NodeInfo& n : zigzag()) {
        job.addPoint(n);
        app().processEvents();
    }
    ASSERT_TRUE(waitFor([&] { return threaded.doc.commits == 1 && !threaded.doc.open; }));
    job.stop();
    for (Channel c : {Red, Green, Blue, Alpha})
        EXPECT_TRUE(sameChannel(*threaded.doc.layer.channelReadOnly(c), *single.doc.layer.channelReadOnly(c))) << c;
}

// A colour brush stroke over the rig's document: a small tip placed far apart, so that spot
// drawing leaves gaps that per-pixel drawing fills.
struct SparseColourRig {
    FakeBrushDocument doc;
    ColorBrushStroke stroke{ColorBrushMode};

    SparseColourRig()
    {
        doc.working = ChannelSet{Red, Green, Blue, Alpha};
        doc.size = {300, 200};
        doc.layer = patternPlane(doc.working, TypeUInt16, doc.size);
        stroke.setDocument(&doc);
        stroke.setEditPermitted(true);
        stroke.updateDataInfo();
        stroke.setColor(ColorExchange(QColor(250, 10, 40)));
        stroke.brush.diameter = 8;
        stroke.brush.hardness = 100;
        stroke.brush.spacing = 3.0f;
    }
};

// The node drawing method chosen while a stroke renders on the job thread is the next stroke's:
// the stroke in flight keeps the method of its press.
TEST(BrushThreads, ADrawingMethodChangedDuringAStrokeWaitsForTheNextStroke)
{
    app();
    auto single = [](int method) {
        auto rig = std::make_unique<SparseColourRig>();
        rig->stroke.nodeDrawingMethod = method;
        for (const NodeInfo& n : zigzag()) {
            if (n.kind == NodeInfo::Press) rig->stroke.TransactionParams(n);
            rig->stroke.queueNode(n);
        }
        rig->stroke.prepareJobData();
        rig->stroke.evalJob();
        return rig;
    };
    const std::unique_ptr<SparseColourRig> spots = single(1), pixels = single(2);
    ASSERT_EQ(spots->doc.commits, 1);
    ASSERT_EQ(pixels->doc.commits, 1);
    bool methodsDiffer = false;
    for (Channel c : {Red, Green, Blue, Alpha})
        methodsDiffer |= !sameChannel(*spots->doc.layer.channelReadOnly(c), *pixels->doc.layer.channelReadOnly(c));
    ASSERT_TRUE(methodsDiffer) << "spot and per-pixel drawing of the stroke give different pixels";

    std::unique_ptr<SparseColourRig, void (*)(SparseColourRig*)> keep(new SparseColourRig, &release<SparseColourRig>);
    SparseColourRig& threaded = *keep;
    threaded.stroke.nodeDrawingMethod = 1;
    JobHolder holder(threaded.stroke);
    BrushStrokeJob& job = *holder.job;
    job.start();
    bool pressed = false;
    for (const NodeInfo& n : zigzag()) {
        job.addPoint(n);
        if (!pressed) {
            // The panel's choice right after the press, while the job thread draws.
            threaded.stroke.nodeDrawingMethod = 2;
            pressed = true;
        }
        app().processEvents();
    }
    ASSERT_TRUE(waitFor([&] { return threaded.doc.commits == 1 && !threaded.doc.open; }));
    job.stop();
    for (Channel c : {Red, Green, Blue, Alpha})
        EXPECT_TRUE(sameChannel(*threaded.doc.layer.channelReadOnly(c), *spots->doc.layer.channelReadOnly(c))) << c;
}

TEST(BrushThreads, CancelBetweenPassesRollsTheStrokeBack)
{
    app();
    std::unique_ptr<ThreadRig, void (*)(ThreadRig*)> keep(new ThreadRig, &release<ThreadRig>);
    ThreadRig& rig = *keep;
    const PixelPlane before = rig.doc.layer;
    JobHolder holder(rig.stroke);
    BrushStrokeJob& job = *holder.job;
    job.start();
    job.addPoint(node(20, 20, NodeInfo::Press));
    job.addPoint(node(120, 90, NodeInfo::Move));
    ASSERT_TRUE(waitFor([&] { return rig.doc.open && !rig.doc.invalidations.empty(); }));
    job.cancel();
    EXPECT_FALSE(rig.doc.open);
    EXPECT_EQ(rig.doc.commits, 0);
    for (Channel c : {Red, Green, Blue, Alpha})
        EXPECT_TRUE(sameChannel(*rig.doc.layer.channelReadOnly(c), *before.channelReadOnly(c))) << c;
    // The next stroke starts normally.
    job.addPoint(node(200, 150, NodeInfo::Press, 2));
    job.addPoint(node(200, 150, NodeInfo::Release, 2));
    ASSERT_TRUE(waitFor([&] { return rig.doc.commits == 1 && !rig.doc.open; }));
    job.stop();
}

}  // namespace
}  // namespace Nemro::BrushTest
