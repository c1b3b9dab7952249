/*
 * Queues stroke nodes under a mutex and walks a batch of them, turning the nodes into calls on the
 * owner's steps. prepare moves the input to the work queue, beginPass copies that out with the
 * carried node in front, and endPass empties it. The walk itself holds no lock, so nodes can be
 * pushed while it draws or waits on a request. What lasts between batches is the carried node and
 * the owner's open stroke.
 */
#include "document/brushes/StrokePass.h"

namespace Nemro::Document::Tool {

namespace {

const char* const kIncomplete = "Met an incomplete transaction, it will be rolled back.";

}  // namespace

void StrokeNodeQueue::push(const NodeInfo& node)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_input.push_back(node);
}

void StrokeNodeQueue::drop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_input.clear();
}

bool StrokeNodeQueue::prepare()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_input.empty()) return false;
    // Appended rather than swapped in, so nodes of an earlier prepare that no pass has taken yet
    // keep their place in front.
    m_work.insert(m_work.end(), m_input.begin(), m_input.end());
    m_input.clear();
    return true;
}

std::vector<NodeInfo> StrokeNodeQueue::beginPass(const NodeInfo& carried)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_work.insert(m_work.begin(), carried);
    return m_work;
}

void StrokeNodeQueue::endPass()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_work.clear();
}

void runStrokePass(StrokeNodeQueue& queue, NodeInfo& carried, const StrokePassSteps& s)
{
    const std::vector<NodeInfo> work = queue.beginPass(carried);
    NodeInfo prev = work.front();
    // Starts at 1 because the carried node is not drawn again; it only gives the first segment its
    // start.
    for (size_t i = 1; i < work.size(); ++i) {
        // Leaving here drops the rest of the batch, as endPass clears it, and a stroke still open
        // is rolled back below.
        if (!s.enabled()) break;
        NodeInfo n = work[i];
        switch (n.kind) {
        case NodeInfo::Press:
            if (s.strokeOpen() || s.documentBusy()) {
                s.request(2, kIncomplete);
                s.request(StrokeRequestRollback, &prev);
            }
            s.loadParams(n);
            s.request(StrokeRequestBegin, &n);
            s.restart();
            // A refused begin leaves the stroke without a target: nothing is drawn.
            if (s.strokeOpen()) s.drawOne(n);
            prev = n;
            break;
        case NodeInfo::Move:
            if (s.strokeOpen() && !n.samePosition(prev)) s.drawSegment(prev, n);
            prev = n;
            break;
        case NodeInfo::Release:
            if (s.strokeOpen()) {
                if (!n.samePosition(prev)) s.drawSegment(prev, n);
                else if (s.releaseInPlace) s.releaseInPlace(n);
                // With the job stopped, nothing is requested here: the stroke stays open and the
                // rollback after the loop ends it.
                if (s.enabled()) {
                    if (s.finish) s.finish(n);
                    // Asked a second time because the job can stop while finish runs.
                    s.request(s.enabled() ? -2 : -3, &n);
                }
            }
            prev = n;
            break;
        case NodeInfo::LinePress: {
            s.loadParams(n);
            NodeInfo c;
            c.stroke = n.stroke;
            s.request(StrokeRequestBegin, &c);
            s.restart();
            // c is read back after the request: kind Release means it holds the point to start
            // from. With any other kind the line starts at n itself, so only drawOne runs and no
            // segment follows.
            if (c.kind != NodeInfo::Release) c = n;
            c.kind = NodeInfo::Press;
            if (s.strokeOpen()) {
                s.drawOne(c);
                if (!c.samePosition(n)) {
                    NodeInfo to = n;
                    to.kind = NodeInfo::Move;
                    s.drawSegment(c, to);
                }
            }
            prev = n;
            break;
        }
        case NodeInfo::Repeat:
            if (s.strokeOpen()) s.drawOne(n);
            break;
        case NodeInfo::Task: s.task(n); break;
        default: break;
        }
    }
    carried = prev;
    queue.endPass();
    if (s.strokeOpen()) {
        const NodeInfo last = carried;
        if (s.enabled()) {
            if (s.flush) s.flush();
            s.request(StrokeRequestShow, &last);
        } else {
            s.request(StrokeRequestRollback, &last);
        }
    }
}

}  // namespace Nemro::Document::Tool
