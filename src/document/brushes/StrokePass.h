// One pass over queued stroke nodes, shared by the brush tools (their DrawOne/DrawPair/DrawSpot
// drawing) and the mask-track strokes (their spots into the track): the queues the GUI thread
// fills and the work thread drains, and the walk over one batch of nodes that opens, draws,
// shows and ends strokes through the owner's steps.
//
// The walk (work thread): a press ends a stroke still open (message 2, StrokeRequestRollback),
// loads the stroke's parameters, asks for the begin (StrokeRequestBegin) and draws the press when
// the begin opened the stroke; a move draws the segment from the previous node; a release draws
// its segment (or its in-place step), finishes the stroke and asks for the commit
// (StrokeRequestCommit, or the rollback when the job was stopped meanwhile); a line press begins
// at the document's last point and draws from there; a repeat draws one step; a task runs. After
// the batch, a stroke still open is flushed and shown (StrokeRequestShow), or rolled back when the
// job was stopped.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "document/brushes/StrokeParameters.h"

namespace Nemro::Document::Tool {

// The blocking requests a pass makes of the GUI thread (StrokePassSteps::request), each with the
// NodeInfo it is about as its data: open the stroke's transaction, commit it, roll it back, show
// the stroke's pixels drawn so far.
enum eStrokeRequest : int {
    StrokeRequestBegin = -1,
    StrokeRequestCommit = -2,
    StrokeRequestRollback = -3,
    StrokeRequestShow = -4,
};

// The two node queues: the GUI thread pushes into the input queue; the work thread moves the
// input into its work queue before each pass. One mutex guards both.
class StrokeNodeQueue {
public:
    // GUI thread.
    void push(const NodeInfo& node);
    void drop();
    // Work thread: moves the queued nodes to the work queue; false when there were none.
    bool prepare();
    // Work thread: the batch of a pass, `carried` (the last node of the previous pass) first.
    std::vector<NodeInfo> beginPass(const NodeInfo& carried);
    void endPass();

private:
    std::mutex m_mutex;
    std::vector<NodeInfo> m_input;
    std::vector<NodeInfo> m_work;
};

// What a pass asks of its owner. The optional steps may stay empty.
struct StrokePassSteps {
    std::function<bool()> enabled;                          // the job still runs
    std::function<void(int code, const void* data)> request;  // blocking request to the GUI thread
    std::function<bool()> strokeOpen;                       // the owner's stroke is in its transaction
    std::function<bool()> documentBusy;                     // the document is in a transaction
    std::function<void(const NodeInfo&)> loadParams;        // the stroke's parameters (work thread)
    std::function<void()> restart;                          // a stroke begins (spot spacing restarts)
    std::function<void(const NodeInfo&)> drawOne;           // a press, a line press's start, a repeat
    std::function<void(const NodeInfo&, const NodeInfo&)> drawSegment;
    std::function<void(const NodeInfo&)> releaseInPlace;    // optional: a release where the last node was
    std::function<void(const NodeInfo&)> finish;            // optional: before the commit request
    std::function<void()> flush;                            // optional: before the show request
    std::function<void(const NodeInfo&)> task;
};

// Runs one pass over the queue's work; `carried` is updated to the batch's last node.
void runStrokePass(StrokeNodeQueue& queue, NodeInfo& carried, const StrokePassSteps& steps);

}  // namespace Nemro::Document::Tool
