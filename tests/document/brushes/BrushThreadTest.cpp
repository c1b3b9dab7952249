// Strokes rendered on the job thread with the GUI thread serving its requests: the result equals
// the same stroke rendered in one pass, and a cancel between passes rolls the open stroke back.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "FakeBrushDocument.h"
#include "document/brushes/BrushStrokeJob.h"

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
    ThreadRig threaded, single;
    for (const NodeInfo& n : zigzag()) {
        if (n.kind == NodeInfo::Press) single.stroke.TransactionParams(n);
        single.stroke.queueNode(n);
    }
    single.stroke.prepareJobData();
    single.stroke.evalJob();
    ASSERT_EQ(single.doc.commits, 1);

    BrushStrokeJob job(threaded.stroke);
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

TEST(BrushThreads, CancelBetweenPassesRollsTheStrokeBack)
{
    app();
    ThreadRig rig;
    const PixelPlane before = rig.doc.layer;
    BrushStrokeJob job(rig.stroke);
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
