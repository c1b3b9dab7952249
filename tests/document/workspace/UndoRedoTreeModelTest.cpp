// The history tree against a plain reference model: random sequences of commits, undos, redos,
// jumps inside the active group, jumps out of an isolation group, isolation groups kept or
// discarded, under several size limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "support/MessageCatcher.h"
#include "support/Random.h"
#include "document/workspace/UndoRedoTree.h"

using namespace Nemro::Document;

namespace {

// cur is the entry shown; -1 stands before the first entry, where the group shows start. The root
// never goes below 0, its "Open" entry.
struct MGroup {
    std::vector<int> docs;  // document of each entry; the root's entry 0 is "Open"
    int cur = -1;
    int start = 0;
    bool isRoot = false;
};

struct Model {
    std::vector<MGroup> stack;       // root first, then the open isolation groups
    std::vector<MGroup> savedParent; // for each open group, its parent as it was before the group
    int limit = -1;

    MGroup& top() { return stack.back(); }
    int shown() const { return stack.back().cur >= 0 ? stack.back().docs[size_t(stack.back().cur)] : stack.back().start; }

    // Drops the redo entries, then makes room for the one entry that both callers push next. With
    // limit 3 an isolation group of 3 loses its oldest entry, while a root of "Open" plus 3 gives
    // 4 - 3 + 1 - 1 = 1 and loses the one after "Open".
    void cutAndLimit(MGroup& g)
    {
        g.docs.resize(size_t(g.cur + 1));
        if (limit < 0 || int(g.docs.size()) < limit) return;
        int excess = int(g.docs.size()) - limit + 1;
        if (g.isRoot) {
            --excess;  // "Open" does not count
            if (excess > 0) g.docs.erase(g.docs.begin() + 1, g.docs.begin() + 1 + excess);
        } else {
            g.docs.erase(g.docs.begin(), g.docs.begin() + excess);
        }
    }
    void commit(int doc)
    {
        MGroup& g = top();
        cutAndLimit(g);
        g.docs.push_back(doc);
        g.cur = int(g.docs.size()) - 1;
    }
    // The root stops at entry 0, while an isolation group can step back once more, to -1 and its
    // start document.
    bool canUndo() const { return stack.back().isRoot ? stack.back().cur > 0 : stack.back().cur >= 0; }
    bool canRedo() const { return stack.back().cur + 1 < int(stack.back().docs.size()); }
    void createGroup()
    {
        MGroup& p = top();
        // Saved before the cut, so discarding the group also brings back the parent's redo entries
        // and those lost to the limit.
        savedParent.push_back(p);
        int start = shown();
        cutAndLimit(p);
        // A placeholder entry for the group in its parent. The reference p must not be used after
        // the push onto stack below, which can move the elements.
        p.docs.push_back(start);
        p.cur = int(p.docs.size()) - 1;
        MGroup g;
        g.start = start;
        stack.push_back(g);
    }
    void endKeep()
    {
        // A copy, because the group is popped before its result goes to the parent.
        MGroup g = top();
        stack.pop_back();
        savedParent.pop_back();
        MGroup& p = top();
        // Nothing is left to keep when the group stands at its start: the placeholder, always the
        // last entry, is removed. Otherwise it takes the group's current document, so all its
        // steps become one. The parent's redo entries do not return.
        if (g.cur == -1) {
            p.docs.resize(size_t(p.cur));
            p.cur = p.cur - 1;
        } else {
            p.docs[size_t(p.cur)] = g.docs[size_t(g.cur)];
        }
    }
    void discard()
    {
        stack.pop_back();
        stack.back() = savedParent.back();
        savedParent.pop_back();
    }
};

// Numbers the documents by address. keep holds each one to the end, so an address cannot be used
// again and give a new document an old number. Unknown documents give -100, which matches no
// entry.
struct Docs {
    std::map<const DocumentData*, int> ids;
    std::vector<shared_ptr<DocumentData>> keep;
    int next = 0;
    shared_ptr<DocumentData> make()
    {
        shared_ptr<DocumentData> d(new DocumentData);
        ids[d.get()] = next++;
        keep.push_back(d);
        return d;
    }
    int id(const shared_ptr<DocumentData>& d) const
    {
        auto it = ids.find(d.get());
        return it == ids.end() ? -100 : it->second;
    }
};

void runOne(uint64_t seed, int limit)
{
    Nemro::TestSupport::Random rng(seed);
    Docs docs;
    UndoRedoTree tree;
    tree.SetMaxSize(limit);
    snapshots_t snaps;
    snaps.records.push_back({docs.make(), QString()});
    tree.Init(snaps);

    Model m;
    m.limit = limit;
    MGroup root;
    root.isRoot = true;
    root.docs = {0};
    root.cur = 0;
    root.start = 0;
    m.stack.push_back(root);
    // Runs parallel to m.stack: the root's id 0 first, the active group last.
    std::vector<int> groupIds{0};

    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " limit " << limit << " step " << step);
        // Out of 100: 40 commits, 15 undos, 13 redos, 8 jumps, 8 new groups, 6 kept, 5 discarded
        // and 5 jumps out. An operation that is not possible at the moment does nothing.
        int op = rng.uniform(0, 99);
        if (op < 40) {
            shared_ptr<DocumentData> d = docs.make();
            UndoRedo::DataHolder e(tree.ActualDocument(), QStringLiteral("Step"), QString(), UndoRedo::HolderStep);
            tree.BeginTransaction(e, false);
            if (rng.uniform(0, 9) == 0) {
                tree.Commit(tree.ActualDocument());  // nothing changed: nothing recorded
            } else {
                tree.Commit(d);
                m.commit(docs.id(d));
            }
        } else if (op < 55) {
            int g, p;
            // Tree and model must agree on whether undo is possible at all; g and p are used only
            // if it is.
            ASSERT_EQ(tree.GetUndoPosition(g, p), m.canUndo());
            if (m.canUndo()) {
                ASSERT_EQ(g, groupIds.back());
                ASSERT_TRUE(tree.SetPosition(g, p, true));
                m.top().cur -= 1;
            }
        } else if (op < 68) {
            int g, p;
            ASSERT_EQ(tree.GetRedoPosition(g, p), m.canRedo());
            if (m.canRedo()) {
                ASSERT_TRUE(tree.SetPosition(g, p, true));
                m.top().cur += 1;
            }
        } else if (op < 76) {
            int lo = m.top().isRoot ? 0 : -1;
            int n = int(m.top().docs.size());
            // In an isolation group -1 is a valid target too, the state before its first entry.
            int p = rng.uniform(lo, n);  // n is out of range and must be refused
            Nemro::TestSupport::MessageCatcher catcher;
            bool ok = tree.SetPosition(groupIds.back(), p, true);
            ASSERT_EQ(ok, p < n);
            if (!ok) {
                ASSERT_EQ(catcher.criticals(),
                          QStringList(QStringLiteral("UndoRedoTree::SetPosition: Invalid position( %1[%2] )\n")
                                          .arg(groupIds.back())
                                          .arg(p)));
            }
            if (ok) m.top().cur = p;
        } else if (op < 84) {
            // At most three isolation groups open inside the root.
            if (m.stack.size() < 4) {
                int id = tree.CreateIsolationGroup(QStringLiteral("Group"), QString(), "Tool", UndoRedo::SyncDropAll);
                ASSERT_GT(id, 0);
                groupIds.push_back(id);
                m.createGroup();
            }
        } else if (op < 90) {
            if (m.stack.size() > 1) {
                tree.EndIsolationGroup(groupIds.back(), true);
                groupIds.pop_back();
                m.endKeep();
            }
        } else if (op < 95) {
            if (m.stack.size() > 1) {
                tree.EndIsolationGroup(groupIds.back(), false);
                groupIds.pop_back();
                m.discard();
            }
        } else {
            // A click in the parent group leaves the open isolation group.
            if (m.stack.size() > 1) {
                const MGroup& saved = m.savedParent.back();
                int lo = saved.isRoot ? 0 : -1;
                // The range comes from the saved parent, because leaving the group first restores
                // that state, redo entries included, and only then applies the position.
                int p = rng.uniform(lo, int(saved.docs.size()) - 1);
                ASSERT_TRUE(tree.SetPosition(groupIds[groupIds.size() - 2], p, true));
                groupIds.pop_back();
                // Must come before setting cur, since it puts the saved parent on top. It also
                // ends the life of saved, so p is drawn earlier.
                m.discard();
                m.top().cur = p;
            }
        }
        // Compared after every step, so a mismatch is reported at the operation that caused it,
        // with seed, limit and step from the trace.
        ASSERT_EQ(docs.id(tree.ActualDocument()), m.shown());
        ASSERT_EQ(tree.ActiveGroupId(), groupIds.back());
        const UndoRedo* g = tree.ActiveGroup();
        ASSERT_EQ(int(g->entries.size()), int(m.top().docs.size()));
        for (size_t i = 0; i < g->entries.size(); ++i) ASSERT_EQ(docs.id(g->entries[i].document), m.top().docs[i]);
        if (limit > 0) {
            int steps = 0;
            // Only entries of type HolderStep count towards the limit, so the list itself may be
            // longer.
            for (const auto& e : g->entries) steps += e.type == UndoRedo::HolderStep ? 1 : 0;
            ASSERT_LE(steps, limit);
        }
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace

TEST(UndoRedoTreeModel, RandomSequencesMatchTheReference)
{
    uint64_t base = 20261217;
    // The seed is fixed so that runs repeat; the environment variable sets another base.
    if (const char* s = std::getenv("NEMRO_PROPERTY_SEED")) base = std::strtoull(s, nullptr, 10);
    for (int limit : {-1, 3, 5, 50}) {
        for (uint64_t k = 0; k < 12; ++k) {
            // Each run gets its own seed: limit + 1 is 0, 4, 6 or 51, far below the spacing of
            // 7919, so no two runs coincide.
            runOne(base + k * 7919 + uint64_t(limit + 1), limit);
            // A failed ASSERT leaves only runOne, so the loop has to stop by itself.
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}
