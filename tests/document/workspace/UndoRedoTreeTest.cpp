// History tree behaviours that the random model does not reach: checkpoints and the limit,
// merging, flipping, history texts, loading and isolation-group endings.
#include <gtest/gtest.h>

#include "document/workspace/UndoRedoTree.h"
#include "support/MessageCatcher.h"

using namespace Nemro::Document;

namespace {

// Each call allocates a new object, so the tests tell recorded states apart by comparing pointers.
shared_ptr<DocumentData> newDoc() { return shared_ptr<DocumentData>(new DocumentData); }

// Starts from a history of one entry, "Open", at index 0. The first commit therefore lands at
// index 1, which is how the positions in the tests are counted.
struct Fixture {
    UndoRedoTree tree;
    // The limit is set before Init loads the first record. The tests that rely on the default of
    // -1 expect no step to be dropped for length.
    Fixture(int limit = -1)
    {
        tree.SetMaxSize(limit);
        snapshots_t s;
        s.records.push_back({newDoc(), QString()});
        tree.Init(s);
    }
    // Records one step by committing a brand-new document. It has to differ from the current one,
    // since committing the current document adds no entry. The returned pointer lets a test check
    // which state is active later.
    shared_ptr<DocumentData> commit(const QString& name, bool merge = false)
    {
        shared_ptr<DocumentData> d = newDoc();
        tree.BeginTransaction(UndoRedo::DataHolder(tree.ActualDocument(), name, QString(), UndoRedo::HolderStep),
                              merge);
        tree.Commit(d);
        return d;
    }
    QStringList names() const
    {
        QStringList out;
        for (const auto& e : tree.ActiveGroup()->entries) out << e.name;
        return out;
    }
};

}  // namespace

TEST(UndoRedoTree, LimitDropsOldestStepsAndKeepsCheckpointsInFrontOfOpen)
{
    Fixture f(3);
    // Four steps exceed the limit of 3 by one, so "a" goes. "Open" stays in front and is not
    // counted as a step.
    for (const char* n : {"a", "b", "c", "d"}) f.commit(n);
    EXPECT_EQ(f.names(), QStringList({"Open", "b", "c", "d"}));

    Fixture g(3);
    g.commit("a");
    ASSERT_TRUE(g.tree.CreateSnapshot("K", false));
    g.commit("b");
    g.commit("c");
    // The checkpoint is not counted either: a, b and c fill the limit of 3, so nothing has been
    // dropped yet.
    EXPECT_EQ(g.names(), QStringList({"Open", "a", "K", "b", "c"}));
    // The fourth step pushes out "a". "K" survives and now precedes "Open", so the opened state is
    // no longer at index 0 after trimming.
    g.commit("d");
    EXPECT_EQ(g.names(), QStringList({"K", "Open", "b", "c", "d"}));
    EXPECT_EQ(g.tree.ActiveGroup()->entries[0].type, UndoRedo::HolderCheckpoint);
    EXPECT_EQ(g.tree.ActiveGroup()->current, 4);
}

TEST(UndoRedoTree, UnchangedCommitAddsNothingAndKeepsFlip)
{
    Fixture f;
    f.commit("a");
    QString flip = f.tree.ToFlipTextInfo();
    f.tree.BeginTransaction(UndoRedo::DataHolder(f.tree.ActualDocument(), "b", QString(), UndoRedo::HolderStep), false);
    // Commits the very document the transaction started from, which closes the transaction without
    // recording "b" or disturbing the flip target.
    f.tree.Commit(f.tree.ActualDocument());
    EXPECT_EQ(f.names(), QStringList({"Open", "a"}));
    EXPECT_EQ(f.tree.ToFlipTextInfo(), flip);
    EXPECT_EQ(flip, QStringLiteral("Undo - a"));
    // Flipping swaps between the two latest positions: from 1 ("a") to 0 ("Open"), then back to 1.
    // The text names the direction the next flip would take.
    f.tree.FlipState();
    EXPECT_EQ(f.tree.ToFlipTextInfo(), QStringLiteral("Redo - a"));
    EXPECT_EQ(f.tree.ActiveGroup()->current, 0);
    f.tree.FlipState();
    EXPECT_EQ(f.tree.ActiveGroup()->current, 1);
}

TEST(UndoRedoTree, MergeReplacesAnEqualCurrentStep)
{
    Fixture f;
    f.commit("Move", true);
    // Same name as the current step and merge requested, so the entry is replaced: two commits
    // leave one "Move", holding the second document.
    auto last = f.commit("Move", true);
    EXPECT_EQ(f.names(), QStringList({"Open", "Move"}));
    EXPECT_EQ(f.tree.ActualDocument(), last);
    // Merging is requested here too, but the name differs from the current "Move", so a new entry
    // is appended.
    f.commit("Other", true);
    f.commit("Move", false);
    EXPECT_EQ(f.names(), QStringList({"Open", "Move", "Other", "Move"}));
}

TEST(UndoRedoTree, UndoRedoSkipCheckpointsAndStopAtOpen)
{
    Fixture f;
    f.commit("a");
    ASSERT_TRUE(f.tree.CreateSnapshot("K", false));
    EXPECT_FALSE(f.tree.CreateSnapshot("K2", false));  // the current entry is a checkpoint
    f.commit("b");
    int g, p;
    // The entries are Open 0, a 1, K 2, b 3 with b current. Undo passes over 2 and gives 1; redo
    // from 1 passes over it again and gives 3.
    ASSERT_TRUE(f.tree.GetUndoPosition(g, p));
    EXPECT_EQ(p, 1);  // "a", not the checkpoint
    ASSERT_TRUE(f.tree.SetPosition(g, p, true));
    ASSERT_TRUE(f.tree.GetRedoPosition(g, p));
    EXPECT_EQ(p, 3);
    ASSERT_TRUE(f.tree.SetPosition(0, 0, true));
    // At "Open" there is nothing to undo. The outputs are still written, with -1 as the position,
    // so the return value has to be checked before p is used.
    EXPECT_FALSE(f.tree.GetUndoPosition(g, p));
    EXPECT_EQ(g, 0);
    EXPECT_EQ(p, -1);
}

TEST(UndoRedoTree, DiscardRestoresRedoEntriesAndKeepModeTwoLeavesOnePlainStep)
{
    Fixture f;
    f.commit("a");
    f.commit("b");
    // Steps back to "a", leaving "b" as a redo entry that a discarded group must give back.
    ASSERT_TRUE(f.tree.SetPosition(0, 1, true));
    int id = f.tree.CreateIsolationGroup("Run", QString(), "HealTool", UndoRedo::SyncDropAll);
    EXPECT_EQ(f.tree.ActiveGroupId(), id);
    f.commit("inner");
    // False discards the group: "inner" vanishes, and the parent history has "b" again with "a"
    // current.
    f.tree.EndIsolationGroup(id, false);
    EXPECT_EQ(f.names(), QStringList({"Open", "a", "b"}));
    EXPECT_EQ(f.tree.ActiveGroup()->current, 1);

    id = f.tree.CreateIsolationGroup("Run", QString(), "HealTool", UndoRedo::SyncDropAll);
    shared_ptr<DocumentData> inner = newDoc();
    shared_ptr<MetaData> md(new MetaData);
    // Two temporary sections: ending the group opened for "HealTool" removes this one from the
    // kept result, while the other one must survive.
    md->rwGetSection("/TMP/TOOL_Heal");
    md->rwGetSection("/TMP/Other");
    inner->SetMetaData(md);
    f.tree.BeginTransaction(UndoRedo::DataHolder(f.tree.ActualDocument(), "x", QString(), UndoRedo::HolderStep), false);
    f.tree.Commit(inner);
    // Puts another document between the two commits of `inner`. Without it the second commit would
    // be an unchanged one and record nothing.
    f.commit("y");
    f.tree.BeginTransaction(UndoRedo::DataHolder(f.tree.ActualDocument(), "z", QString(), UndoRedo::HolderStep), false);
    f.tree.Commit(inner);
    // True keeps the result: the group collapses into one plain step, "Run", which takes the place
    // of the redo entry "b".
    f.tree.EndIsolationGroup(id, true);
    EXPECT_EQ(f.tree.ActiveGroupId(), 0);
    EXPECT_EQ(f.names(), QStringList({"Open", "a", "Run"}));
    const auto& e = f.tree.ActiveGroup()->entries[2];
    EXPECT_FALSE(e.group);
    EXPECT_FALSE(e.document->MetaData_GetSection("/TMP/TOOL_Heal"));
    EXPECT_TRUE(e.document->MetaData_GetSection("/TMP/Other"));
    EXPECT_TRUE(inner->MetaData_GetSection("/TMP/TOOL_Heal"));  // the recorded state is not touched
}

TEST(UndoRedoTree, LeavingAGroupByClickDropsItsStepsAndFlipBringsThemBack)
{
    Fixture f;
    f.commit("a");
    int id = f.tree.CreateIsolationGroup("Run", QString(), "HealTool", UndoRedo::SyncKeepAll);
    auto inner = f.commit("inner");
    // Group 0 is not the active one, so choosing a position in it leaves the isolation group.
    ASSERT_TRUE(f.tree.SetPosition(0, 0, true));
    EXPECT_EQ(f.tree.ActiveGroupId(), 0);
    EXPECT_EQ(f.names(), QStringList({"Open", "a"}));
    // The flip target lies inside the group just left, so flipping reactivates it under the same
    // id with its last document.
    f.tree.FlipState();
    EXPECT_EQ(f.tree.ActiveGroupId(), id);
    EXPECT_EQ(f.tree.ActualDocument(), inner);
}

TEST(UndoRedoTree, EndingAGroupThatIsNotActiveIsRefused)
{
    Fixture f;
    f.commit("a");
    // Must exist before the refused call, so that the critical message is captured and can be
    // compared.
    Nemro::TestSupport::MessageCatcher catcher;
    f.tree.EndIsolationGroup(12345, true);
    EXPECT_EQ(catcher.criticals(), QStringList("Attempt ending not active isolation group: 12345\n"));
    EXPECT_EQ(f.names(), QStringList({"Open", "a"}));
}

TEST(UndoRedoTree, HistoryTexts)
{
    QString ctx, src;
    // Index 0 asks for the main text. The part after {TC} is the translation context; without that
    // tag the context becomes "UndoRedo".
    ASSERT_TRUE(UndoRedo::ParseTranslate("Clear Alpha{TC}ChannelsComponent", ctx, src, 0));
    EXPECT_EQ(src, "Clear Alpha");
    EXPECT_EQ(ctx, "ChannelsComponent");
    ASSERT_TRUE(UndoRedo::ParseTranslate("Plain", ctx, src, 0));
    EXPECT_EQ(src, "Plain");
    EXPECT_EQ(ctx, "UndoRedo");
    ctx = "keep";
    // Index 1 asks for the first argument, enclosed in {TT1} and {/TT1}. The text has none, so the
    // call fails and leaves ctx as it was.
    EXPECT_FALSE(UndoRedo::ParseTranslate("Plain", ctx, src, 1));
    EXPECT_EQ(ctx, "keep");
    ASSERT_TRUE(UndoRedo::ParseTranslate("%1{TT1}Drop Shadow{TC1}LayerEffects{/TT1}", ctx, src, 1));
    EXPECT_EQ(src, "Drop Shadow");
    EXPECT_EQ(ctx, "LayerEffects");
    // The argument's source text replaces %1, while its context and everything from {UT} on are
    // left out of the display.
    EXPECT_EQ(UndoRedo::DisplayText("Enable %1{TT1}Drop Shadow{TC1}LayerEffects{/TT1}{UT}vis:3"),
              "Enable Drop Shadow");
    EXPECT_EQ(UndoRedo::DataHolder::ParseInfoText("Hide", true), "Hide");
    // False asks for the user tag instead of the visible text, so a name without {UT} gives an
    // empty string.
    EXPECT_EQ(UndoRedo::DataHolder::ParseInfoText("Hide", false), "");
    EXPECT_EQ(UndoRedo::DataHolder::ParseInfoText("Hide{UT}vis", false), "vis");
    UndoRedo::DataHolder h(nullptr, "Hide{UT}vis{TC}x", QString(), UndoRedo::HolderStep);
    // The user tag ends where the next tag begins, so {TC}x is kept.
    h.ClearUserTag();
    EXPECT_EQ(h.name, "Hide{TC}x");
}

TEST(UndoRedoTree, InitTakesAnUnnamedLastRecordAsOpen)
{
    UndoRedoTree tree;
    snapshots_t s;
    auto a = newDoc(), b = newDoc(), c = newDoc();
    s.records = {{a, "Checkpoint 1"}, {b, "$AUTO_SAVE$"}, {c, QString()}};
    // Points at the checkpoint, yet the unnamed last record is the one opened: the result, the
    // current document and the initial document are all c.
    s.activeIndex = 0;
    SnapshotInfo opened = tree.Init(s);
    EXPECT_EQ(opened.document, c);
    const auto& es = tree.ActiveGroup()->entries;
    ASSERT_EQ(es.size(), 3u);
    EXPECT_EQ(es[0].type, UndoRedo::HolderCheckpoint);
    EXPECT_EQ(es[1].type, UndoRedo::HolderAutoSave);
    EXPECT_EQ(es[1].name, "Auto Save");
    EXPECT_EQ(es[2].name, "Open");
    EXPECT_EQ(tree.ActualDocument(), c);
    EXPECT_EQ(tree.InitDocument(), c);
}

TEST(UndoRedoTree, RollbackRestoresStartDocumentAndItsAnnotations)
{
    Fixture f;
    auto start = f.tree.ActualDocument();
    ActiveLayers al;
    al.SetSingleActiveLayer(3);
    start->SetActiveLayers(al);
    // Layer 3 has to be set before this point, because Rollback brings back the active layers in
    // force when the transaction began.
    f.tree.BeginTransaction(UndoRedo::DataHolder(start, "a", QString(), UndoRedo::HolderStep), false);
    ActiveLayers other;
    other.SetSingleActiveLayer(7);
    // Changes the start document itself, so handing back the same pointer would not be enough: the
    // active layers must also return from 7 to 3.
    start->SetActiveLayers(other);
    shared_ptr<DocumentData> working = newDoc();
    // The working pointer is passed in and replaced by the start document; the transaction is
    // closed afterwards.
    f.tree.Rollback(working);
    EXPECT_EQ(working, start);
    EXPECT_EQ(start->GetActiveLayers(), al);
    EXPECT_FALSE(f.tree.InTransaction());
}
