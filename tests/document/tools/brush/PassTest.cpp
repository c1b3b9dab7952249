// The render pass of the brush base over scripted node streams: which requests reach the GUI
// side, which drawing operations run, and in which order. The requests are served at once on the
// calling thread, so the pass is seen exactly as the work thread runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/tools/brush/AbstractBrushTool.h"

namespace Nemro::Document::Tool {
namespace {

// Feeds short node lists to a brush tool whose virtual hooks write text entries to a log, then
// compares the complete log, so that missing, extra and misplaced calls show up alike.
// RecordingTool::run queues the nodes and evaluates them as one pass. A request sent by the pass
// goes straight on to SignalFromWorkThread, and the transaction hook it leads to adds its own
// entry after the request's. The open-transaction flag and the carried node outlive a run, so a
// test can split one stroke over several passes.
std::string pos(const NodeInfo& n) { return std::to_string(int(n.x)) + "," + std::to_string(int(n.y)); }

class RecordingTool : public AbstractBrushTool {
public:
    SmartPtr<WorkSpaceTool> Clone() const override { return SmartPtr<WorkSpaceTool>(new RecordingTool); }

    std::vector<std::string> log;
    // The answer of TransactionBegin; false plays a target that refuses the stroke.
    bool acceptBegin = true;
    // The job turns disabled after this many requests (a cancel arriving mid-pass).
    int enabledRequests = 1 << 30;
    int requests = 0;

    // Tied to the request count and not to time, so a cancel falls at the same place in each run.
    // With enabledRequests at 1 the answer is true until the first request is sent and false from
    // then on.
    bool IsEnabledJobContext() const override { return requests < enabledRequests; }
    // Counting and logging come before serving: the request's entry precedes those of the hooks it
    // triggers, and IsEnabledJobContext already sees the raised count while the request is being
    // served.
    void SendSignalToGUI(int code, const void* data) override
    {
        ++requests;
        log.push_back("req" + std::to_string(code));
        SignalFromWorkThread(code, data);
    }
    // One call is one pass. A press is announced through TransactionParams before it is queued,
    // and nothing is evaluated when PrepareJobData reports no work.
    void run(std::initializer_list<NodeInfo> nodes)
    {
        for (const NodeInfo& n : nodes) {
            if (n.kind == NodeInfo::Press || n.kind == NodeInfo::LinePress) TransactionParams(n);
            DoFillJobData(&n);
        }
        if (PrepareJobData()) EvalJob();
    }
    bool open() const { return m_inTransaction; }

protected:
    void clearData() override { log.push_back("clear"); }
    void updateDataInfo() override { log.push_back("info"); }
    bool TransactionBegin(int mode, const void* node) override
    {
        log.push_back("begin" + std::to_string(mode) + "@" + pos(*static_cast<const NodeInfo*>(node)));
        // The flag mirrors the answer, so a refused begin leaves no open transaction behind.
        m_inTransaction = acceptBegin;
        return acceptBegin;
    }
    void TransactionCommit(const void* node) override
    {
        log.push_back("commit@" + pos(*static_cast<const NodeInfo*>(node)));
        m_inTransaction = false;
    }
    void TransactionRollback(const void* node) override
    {
        log.push_back("rollback@" + pos(*static_cast<const NodeInfo*>(node)));
        m_inTransaction = false;
    }
    void InvalidateLayer(const void* node) override { log.push_back("show@" + pos(*static_cast<const NodeInfo*>(node))); }
    void DrawOne(const NodeInfo& n) override { log.push_back("one@" + pos(n)); }
    void DrawPair(const NodeInfo& a, const NodeInfo& b) override { log.push_back("pair@" + pos(a) + ">" + pos(b)); }
    void DoTask(const NodeInfo& n) override { log.push_back("task" + std::to_string(n.task)); }
};

// The stroke number defaults to 1, so nodes given to separate run calls still belong to the same
// stroke unless a test passes another number.
NodeInfo node(float x, float y, int kind, int stroke = 1)
{
    NodeInfo n;
    n.x = x, n.y = y, n.kind = kind, n.stroke = stroke;
    n.tablet.pressure = 1.0f;
    return n;
}

using Log = std::vector<std::string>;

TEST(BrushPass, ClickWithoutMoveDrawsAtPressAndReleaseThenCommits)
{
    RecordingTool t;
    t.drawMethod = AbstractBrushTool::DrawPairs;
    t.run({node(10, 10, NodeInfo::Press), node(10, 10, NodeInfo::Release)});
    // The release lies where the press was, so there is no segment and a single dab is expected; a
    // release at a new position gives a pair instead, as in the next test.
    EXPECT_EQ(t.log, Log({"req-1", "begin66@10,10", "one@10,10", "one@10,10", "req-2", "commit@10,10"}));
    EXPECT_FALSE(t.open());
}

TEST(BrushPass, StrokeOverTwoPassesJoinsThroughTheCarriedNode)
{
    RecordingTool t;
    t.drawMethod = AbstractBrushTool::DrawPairs;
    t.run({node(0, 0, NodeInfo::Press), node(10, 0, NodeInfo::Move)});
    // The pass ends with the stroke open, so it asks for the layer to be shown; a pass that ends
    // in a commit has no such entry.
    EXPECT_EQ(t.log, Log({"req-1", "begin66@0,0", "one@0,0", "pair@0,0>10,0", "req-4", "show@10,0"}));
    EXPECT_TRUE(t.open()) << "the stroke stays open between passes";
    t.log.clear();
    t.run({node(20, 0, NodeInfo::Move), node(25, 0, NodeInfo::Release)});
    EXPECT_EQ(t.log, Log({"pair@10,0>20,0", "pair@20,0>25,0", "req-2", "commit@25,0"}));
}

TEST(BrushPass, SpotDrawingPlacesSpotsByTheStrokesOwnSpacing)
{
    RecordingTool t;
    t.drawMethod = AbstractBrushTool::DrawSpots;
    t.params.diameter = 10;
    t.params.spacing = 1.0f;  // one spot per 10 pixels
    t.run({node(0, 0, NodeInfo::Press)});
    t.params.diameter = 100;  // changed in the panel while the stroke renders: not this stroke's
    t.run({node(30, 0, NodeInfo::Move), node(30, 0, NodeInfo::Release)});
    // At 10 pixels per spot the move from 0 to 30 places spots at 10, 20 and 30. With the new
    // diameter of 100 the first would be due at 100 and the move would place none. The second
    // entry at 30,0 is the release's own dab.
    EXPECT_EQ(t.log, Log({"req-1", "begin66@0,0", "one@0,0", "req-4", "show@0,0", "one@10,0", "one@20,0", "one@30,0",
                          "one@30,0", "req-2", "commit@30,0"}));
}

TEST(BrushPass, RefusedBeginDrawsNothingAndSendsNoCommit)
{
    for (int method : {int(AbstractBrushTool::DrawSpots), int(AbstractBrushTool::DrawPairs)}) {
        RecordingTool t;
        t.drawMethod = method;
        t.acceptBegin = false;
        // The refused press is followed by a move, a repeat and a release, so each of these kinds
        // gets its chance to draw or commit by mistake.
        t.run({node(5, 5, NodeInfo::Press), node(50, 5, NodeInfo::Move), node(5, 5, NodeInfo::Repeat),
               node(60, 5, NodeInfo::Release)});
        EXPECT_EQ(t.log, Log({"req-1", "begin66@5,5"})) << method;
    }
}

TEST(BrushPass, PressWhileAStrokeIsOpenRollsItBackFirst)
{
    RecordingTool t;
    t.drawMethod = AbstractBrushTool::DrawPairs;
    t.run({node(0, 0, NodeInfo::Press), node(4, 0, NodeInfo::Move)});
    t.log.clear();
    t.run({node(9, 9, NodeInfo::Press, 2), node(9, 9, NodeInfo::Release, 2)});
    // The rollback comes before the new begin and carries 4,0, the last node of the abandoned
    // stroke, not the position of the new press.
    EXPECT_EQ(t.log, Log({"req2", "req-3", "rollback@4,0", "req-1", "begin66@9,9", "one@9,9", "one@9,9", "req-2",
                          "commit@9,9"}));
}

TEST(BrushPass, CancelMidStrokeRollsBackAndCommitsNothing)
{
    RecordingTool t;
    t.drawMethod = AbstractBrushTool::DrawPairs;
    t.enabledRequests = 1;  // disabled right after the begin request
    t.run({node(0, 0, NodeInfo::Press), node(10, 0, NodeInfo::Move), node(10, 0, NodeInfo::Release)});
    // The begin raises the count to 1, and 1 < 1 is false. The press's dab is still drawn, but the
    // move is not, so the rollback carries 0,0.
    EXPECT_EQ(t.log, Log({"req-1", "begin66@0,0", "one@0,0", "req-3", "rollback@0,0"}));
    EXPECT_FALSE(t.open());
}

TEST(BrushPass, RepeatAndTaskNodes)
{
    RecordingTool t;
    t.drawMethod = AbstractBrushTool::DrawPairs;
    NodeInfo task = node(0, 0, NodeInfo::Task);
    task.task = 7;
    // No stroke is open here, yet the task runs: task nodes need no transaction.
    t.run({node(3, 3, NodeInfo::Repeat), task});
    EXPECT_EQ(t.log, Log({"task7"})) << "a repeat node without an open stroke draws nothing";
    t.log.clear();
    t.run({node(1, 1, NodeInfo::Press), node(2, 2, NodeInfo::Repeat), node(5, 1, NodeInfo::Move)});
    EXPECT_EQ(t.log, Log({"req-1", "begin66@1,1", "one@1,1", "one@2,2", "pair@1,1>5,1", "req-4", "show@5,1"}))
        << "a repeat node leaves the segment's start where it was";
}

TEST(BrushPass, LinePressWithoutALastPointDrawsOneDab)
{
    RecordingTool t;
    t.drawMethod = AbstractBrushTool::DrawPairs;
    t.run({node(7, 8, NodeInfo::LinePress), node(7, 8, NodeInfo::Release)});
    EXPECT_EQ(t.log, Log({"req-1", "begin66@0,0", "one@7,8", "one@7,8", "req-2", "commit@7,8"}))
        << "the continuation node asks the begin; without a last point the click itself is the start";
}

}  // namespace
}  // namespace Nemro::Document::Tool
