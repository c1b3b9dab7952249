// The workspace: loading, transactions and the change flags they raise, busy modes, the
// history moves and the smart restore of toggles, against a recording render graph.
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QMetaType>
#include <cstdint>
#include <string>

#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/VariantDataHolder.h"
#include "document/workspace/WorkSpace.h"

namespace WorkSpaceTestLocal {

using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;

namespace {

// Stands in for the render graph: it draws nothing, notes what the workspace asks of it and
// returns fixed or simple answers. Tests read these records directly and clear them after the
// set-up, because loading a document already calls into the graph.
struct RecordingGraph : RenderGraph {
    std::vector<int> buildModes;
    std::vector<unsigned> updatedLayers;
    int resets = 0;
    bool valid = true;
    // Starts without the mask channel, so a switch to the mask shows up as a change.
    DS::ChannelSet working{DS::Red, DS::Green, DS::Blue};
    std::vector<std::pair<unsigned, bool>> activeLayerCalls;

    int BuildTree(const shared_ptr<DocumentData>&, unsigned, const ActiveLayers&, int mode) override
    {
        buildModes.push_back(mode);
        // A real graph must validate again after its tree was updated.
        if (invalidateOnBuild) valid = false;
        return 0;
    }
    // Off by default, so the graph stays valid through tree updates unless a test sets valid or
    // this flag itself.
    bool invalidateOnBuild = false;
    // How often the view set-up of the working channels asked what they edit.
    mutable int workingModeReads = 0;
    // The method is const, which is why its counter is mutable. The answer is always 1; what
    // matters to the tests is how often the question is put.
    int WorkingMode() const override
    {
        ++workingModeReads;
        return 1;
    }
    void UpdateLayersPtr(unsigned id, const Layer*, bool, const shared_ptr<DocumentData>&, int) override
    {
        updatedLayers.push_back(id);
    }
    void ResetDocument() override { ++resets; }
    void GenLayersThumbnail(const shared_ptr<DocumentData>&, unsigned, int) override {}
    void UpdateInitLayerPtr() override {}
    void Clear() override { calls.push_back("clear"); }
    bool IsValid() const override { return valid; }
    // Becomes valid at once and reports nothing back to the workspace. A test that needs the
    // workspace to hear of a finished validation has to call its slot by hand.
    void Validate(bool) override
    {
        valid = true;
        calls.push_back("validate");
    }
    void WaitThumbnailJobs() override { calls.push_back("wait thumbnails"); }
    // One log shared by several calls, so that their order can be checked and not just their
    // number. Tests may add entries of their own to it.
    std::vector<std::string> calls;
    void SetActiveLayer(unsigned id, bool mask) override { activeLayerCalls.push_back({id, mask}); }
    // Returns true just when the set really changes: an empty set or the current one is refused
    // and working stays as it was.
    bool SetWorkingChannels(const DS::ChannelSet& c) override
    {
        if (c.count() == 0 || c == working) return false;
        working = c;
        return true;
    }
    DS::ChannelSet WorkingChannels() const override { return working; }
    int SetActiveSelection(const Selection* s) override
    {
        activeSelection = s;
        return 0;
    }
    void UpdateSelectionPtr(unsigned, const Selection*, bool, const shared_ptr<DocumentData>&, int) override {}
    void GenOthersThumbnail(int, const shared_ptr<DocumentData>&, unsigned) override {}
    void InvalidateLayerEffects(unsigned id, int index, const DS::ChannelSet&) override
    {
        invalidatedEffects.push_back({id, index});
    }
    std::vector<std::pair<unsigned, int>> invalidatedEffects;
    const Selection* activeSelection = nullptr;
    // Selection redraws: the id and whether the whole selection (no area) was asked for.
    void InvalidateSelection(unsigned id, const Nemro::Detail::RectT<int>* area) override
    {
        // A null area means the whole selection; the flag keeps that fact and the area itself is
        // not stored.
        invalidatedSelections.push_back({id, area == nullptr});
    }
    std::vector<std::pair<unsigned, bool>> invalidatedSelections;
    // Keeps the bare pointer for comparing identity; the layer is never read through it.
    void PlaceVirtualLayer(unsigned id, const RasterLayer* layer) override { placedVirtual.push_back({id, layer}); }
    void ClearVirtualLayer(const RasterLayer* layer) override { clearedVirtual.push_back(layer); }
    std::vector<std::pair<unsigned, const RasterLayer*>> placedVirtual;
    std::vector<const RasterLayer*> clearedVirtual;
};

// The order of the members matters: graph is initialised before ws, which takes ownership of it
// through the unique_ptr. The raw pointer stays for reading the records and is usable as long as
// ws keeps the graph.
struct Fixture {
    RecordingGraph* graph = new RecordingGraph;
    WorkSpace ws{std::unique_ptr<RenderGraph>(graph)};
    std::vector<int> emitted;
    int busySignals = 0;

    // With the defaults the document counts as unchanged and has one raster layer, whose id is 1;
    // toggle and visible rely on that id. An empty channel set leaves the document's own default
    // channels in place. Both signals are connected before loading, so emitted and busySignals are
    // not empty when a test starts.
    explicit Fixture(bool unchanged = true, bool withLayer = true, const DS::ChannelSet& channels = {})
    {
        QObject::connect(&ws, &WorkSpace::WorkSpaceChanges, [this](int f) { emitted.push_back(f); });
        QObject::connect(&ws, &WorkSpace::WorkSpaceBusyChanged, [this] { ++busySignals; });
        shared_ptr<DocumentData> d(new DocumentData);
        if (!channels.isEmpty()) d->SetChannelSet(channels);
        if (withLayer) {
            shared_ptr<Layer> l(new RasterLayer);
            d->internalAddLayer(l, 0, 0, InsertAbove);
        }
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", unchanged);
        ws.SetUndoMaxSize(50);
    }
    // One step that toggles the layer's visibility; returns the change flags emitted by it.
    void toggle(const QString& name, int mode = BM_Command)
    {
        ws.BeginTransaction(name, QString(), mode);
        // Must come after BeginTransaction, since rwDocument ends the program outside a
        // transaction. The reference is passed on to rwGetLayer, so the layer is made writable
        // inside the new state and not in the one the history holds.
        shared_ptr<DocumentData>& d = ws.rwDocument();
        shared_ptr<Layer>& l = ws.rwGetLayer(d, 1, 1);
        // The exclusive or flips the bit, so a second toggle shows the layer again, but as a new
        // step with a new document.
        l->SetState(l->State() ^ LayerState(LayerVisible));
        // Inside the transaction the flag is just collected; the signal goes out with Commit.
        ws.SendWorkSpaceChanges(WSC_LayerList);
        ws.Commit();
    }
};

// Looks at layer 1, the one that Fixture adds and toggle changes.
bool visible(const shared_ptr<DocumentData>& d) { return d->GetLayer(1)->IsCommonVisible(); }

}  // namespace

TEST(WorkSpace, LoadingEmitsOneFlushWithTheDocumentFlags)
{
    Fixture f;
    ASSERT_GE(f.emitted.size(), 1u);
    int first = f.emitted.front();
    // Comparing with the bit pattern itself demands all its bits: 0x7E0 covers the six bits from
    // 0x20 to 0x400, and a single one missing fails.
    for (int bit : {0x4000, 0x10, 0x4, 0x1, 0x7E0, 0x100000}) EXPECT_EQ(first & bit, bit) << std::hex << bit;
    // This bit reports a change of the document, so loading an unchanged one must not raise it.
    EXPECT_EQ(first & 0x20000, 0);
    EXPECT_TRUE(f.ws.Document()->GetMetaData());  // a document without metadata gets an empty tree
    EXPECT_FALSE(f.ws.IsChangedStatus());
    f.toggle("Hide");
    EXPECT_TRUE(f.ws.IsChangedStatus());
    // Loaded as already changed, the workspace reports a change before any step has been made.
    Fixture g(false);
    EXPECT_TRUE(g.ws.IsChangedStatus());
}

TEST(WorkSpace, LoadingGivesADocumentWithoutProfileTheNamedProfileOfItsSpace)
{
    const Nemro::CMM::cManagerCMM_Profile* registry = Nemro::CMM::ManagerCMM_Profile();
    ASSERT_TRUE(registry);
    struct Case {
        DS::ColorSpace space;
        const char* name;
    } cases[] = {{DS::ColorSpaceRGB, "*sRGB"}, {DS::ColorSpaceGray, "*Gray22"}, {DS::ColorSpaceCMYK, "*CMYK"},
                 {DS::ColorSpaceLab, "*Lab"}};
    for (const Case& c : cases) {
        // An opaque plane without profile: its samples must come through the load unchanged.
        const DS::ChannelSet channels = DS::ChannelSet::standardChannels(c.space, false);
        DS::PixelPlane::shared_ptr_t plane(new DS::PixelPlane(channels, DS::TypeUInt8, {70, 3}));
        // The channels get 40, 100, 160 and, for a fourth, 220. As the values differ, swapped
        // channels would be noticed as well as altered samples.
        std::uint8_t value = 40;
        for (DS::Channel ch : channels) {
            plane.exclusiveData()->channelReadWrite(ch)->fillRect({0, 0, 70, 3}, &value);
            value = std::uint8_t(value + 60);
        }
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize({70, 3});
        d->SetChannelSet(channels);
        d->SetChannelType(DS::TypeUInt8);
        auto* raster = new RasterLayer;
        raster->SetPlane(plane);
        shared_ptr<Layer> l(raster);
        const unsigned id = d->internalAddLayer(l, 0, 0, InsertAbove);
        snapshots_t s;
        s.records.push_back({d, QString()});
        // Held only by the record, the layer is brought into the document's format on loading.
        d = shared_ptr<DocumentData>();
        l = shared_ptr<Layer>();
        WorkSpace ws;
        ws.SetDocuments(s, "doc", true);
        ASSERT_TRUE(ws.Document());
        // Compares addresses: the document must share the registry's own profile object, not hold
        // an equal one.
        EXPECT_EQ(ws.Document()->Profile().get(), registry->Get(QString::fromLatin1(c.name)).get()) << c.name;
        EXPECT_TRUE(ws.Document()->Profile()) << c.name;
        EXPECT_FALSE(s.records.front().document->Profile()) << "the caller's record is not changed";
        const auto loaded = ws.RasterLayerPlane(id);
        ASSERT_TRUE(loaded);
        // The plane of the layer has to carry the same profile object as the document, or the two
        // would disagree about the meaning of the samples.
        EXPECT_EQ(loaded->profile().get(), ws.Document()->Profile().get());
        for (DS::Channel ch : channels) {
            const DS::DataChannel* before = plane->channelReadOnly(ch);
            const DS::DataChannel* after = loaded->channelReadOnly(ch);
            ASSERT_TRUE(after);
            // Takes the first column, the two on either side of x = 64 and the last of the 70,
            // each in the bottom row.
            for (int x : {0, 63, 64, 69}) {
                std::uint8_t a = 0, b = 0;
                DS::getData(*before, {x, 2, x + 1, 3}, &a, 1);
                DS::getData(*after, {x, 2, x + 1, 3}, &b, 1);
                EXPECT_EQ(b, a) << c.name << " channel " << int(ch) << " x " << x;
            }
        }
    }
    // A document that has a profile keeps it.
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
    // A profile other than the "*sRGB" an RGB document would be given, so the check can tell a
    // kept profile from a default one.
    const DS::ProfilePtr lab = registry->Get(QStringLiteral("*LabD65"));
    d->SetProfile(lab);
    snapshots_t s;
    s.records.push_back({d, QString()});
    WorkSpace ws;
    ws.SetDocuments(s, "doc", true);
    EXPECT_EQ(ws.Document()->Profile().get(), lab.get());
}

TEST(WorkSpace, RegistersTheDocumentTypesByName)
{
    // Creating a workspace is enough to have the names registered. Registration belongs to the
    // whole process, and a name that is not known gives UnknownType.
    WorkSpace ws;
    for (const char* name :
         {"Nemro::IPoint", "Nemro::DataStorage::ChannelSet", "Nemro::Document::MetaData",
          "Nemro::Document::MetaDataSection", "Nemro::Document::VariantDataHolder::ptr_t",
          "Nemro::Document::LayerGroup", "Nemro::Document::AdjustLayer", "Nemro::Document::RasterLayer",
          "Nemro::Document::ShapesLayer", "Nemro::Document::DocumentData", "Nemro::Document::DocumentData::ptr_t",
          "Nemro::Document::LayerCombiner"})
        EXPECT_NE(QMetaType::type(name), int(QMetaType::UnknownType)) << name;
}

TEST(WorkSpace, AVariantOfAHolderRecordCarriesTheRegisteredHandleType)
{
    // A record of its own class travels in a variant as the base's handle, under the name the
    // workspace registered; a write through a shared handle copies the record of its own class.
    struct Record : VariantDataHolder {
        int value = 0;
        // The handle knows just the base class, so it copies through Clone. Without this override
        // a copy could not keep value.
        VariantDataHolder* Clone() const override { return new Record(*this); }
    };
    WorkSpace ws;
    auto* record = new Record;
    record->value = 7;
    // The handle takes over the record; the raw pointer stays usable for the checks below because
    // v holds the record to the end of the test.
    const QVariant v = QVariant::fromValue(VariantDataHolder::ptr_t(record));
    EXPECT_EQ(v.userType(), QMetaType::type("Nemro::Document::VariantDataHolder::ptr_t"));
    VariantDataHolder::ptr_t held = v.value<VariantDataHolder::ptr_t>();
    ASSERT_EQ(held.data(), record);
    // Both v and held refer to the record, so asking for exclusive access makes a clone and points
    // held at it. The 9 goes into the clone and the variant keeps its 7.
    auto* written = static_cast<Record*>(held.exclusiveData());
    ASSERT_NE(written, record);  // the variant still holds the record
    written->value = 9;
    EXPECT_EQ(record->value, 7);
    EXPECT_EQ(static_cast<const Record*>(v.value<VariantDataHolder::ptr_t>().data())->value, 7);
}

TEST(WorkSpace, TheViewFollowsTheWorkingChannelsOnceTheUpdatedTreeIsValidated)
{
    // A change of the working channels that also updates the tree waits for the validation the
    // update calls for; without a tree update a valid graph is followed at once.
    struct Case {
        int changes;
        bool invalidates;
        int readsAtOnce;
    };
    // In the first case the tree update leaves the graph invalid, so nothing is read until the
    // validation. In the second no tree is built, so invalidateOnBuild has no effect and the read
    // comes at once. In the third the tree is built but the graph stays valid, so there is nothing
    // to wait for.
    for (const Case& c : {Case{WSC_LayerTree | WSC_WorkingChannels, true, 0},
                          Case{WSC_WorkingChannels, true, 1},
                          Case{WSC_LayerTree | WSC_WorkingChannels, false, 1}}) {
        SCOPED_TRACE(c.changes);
        Fixture f;
        f.graph->valid = true;
        f.graph->invalidateOnBuild = c.invalidates;
        // Loading has already set up the view, so the counter starts again from zero here.
        f.graph->workingModeReads = 0;
        f.ws.SendWorkSpaceChanges(WorkSpaceChangeFlags(c.changes | WSC_Flush));
        EXPECT_EQ(f.graph->workingModeReads, c.readsAtOnce);
        f.graph->valid = true;
        // Plays the part of the graph reporting that it is done. The slot is called by its name,
        // and the direct connection runs it before invokeMethod returns; a changed name or
        // argument type makes the call, and so the assertion, fail.
        ASSERT_TRUE(QMetaObject::invokeMethod(&f.ws, "SG_Validated", Qt::DirectConnection,
                                              Q_ARG(const DocumentData*, f.ws.Document().get())));
        // Also catches work done twice: in the cases that read at once, the validation must not
        // cause a second read.
        EXPECT_EQ(f.graph->workingModeReads, 1);  // done once, now or after the validation
    }
}

TEST(WorkSpace, AMergingModeReplacesTheStepOfTheSameName)
{
    for (int mode : {int(BM_CommandMerge), int(BM_Command)}) {
        SCOPED_TRACE(mode);
        Fixture f;
        const size_t before = f.ws.History().ActiveGroup()->entries.size();
        f.toggle("Move", mode);
        f.toggle("Move", mode);
        // The opened state is already in the list, hence the count relative to before. Two steps
        // named "Move" leave one entry when merging and two otherwise.
        EXPECT_EQ(f.ws.History().ActiveGroup()->entries.size(), before + (mode == BM_CommandMerge ? 1 : 2));
    }
}

TEST(WorkSpace, UnnamedRecordsAreNumberedAfterTheHighestNamedOne)
{
    WorkSpace ws;
    snapshots_t s;
    // The highest number is the 4 of "Checkpoint 4", so the unnamed records become 5 and 6.
    // "NoSpace9" does not count because no space precedes its digit; otherwise numbering would go
    // on from 10. The last record is the one opened for editing, so it takes no checkpoint number.
    for (const char* name : {"Checkpoint 4", "", "Draft x", "NoSpace9", "Before 2", "", ""})
        s.records.push_back({shared_ptr<DocumentData>(new DocumentData), QString::fromLatin1(name)});
    ws.SetDocuments(s, "doc", true);
    const auto& entries = ws.History().ActiveGroup()->entries;
    ASSERT_EQ(entries.size(), 7u);  // six checkpoints, then the opened last record
    EXPECT_EQ(entries[1].name, "Checkpoint 5");
    EXPECT_EQ(entries[2].name, "Draft x");
    EXPECT_EQ(entries[5].name, "Checkpoint 6");
    EXPECT_EQ(entries[6].type, UndoRedo::HolderOpen);
    EXPECT_EQ(ws.Document(), entries[6].document);
}

TEST(WorkSpace, RenamingTheCurrentCheckpointCountsAsAChange)
{
    WorkSpace ws;
    snapshots_t s;
    s.records.push_back({shared_ptr<DocumentData>(new DocumentData), QStringLiteral("Checkpoint 1")});
    ws.SetDocuments(s, "doc", true);
    // Group 0, entry 0. Going there alone must not count as a change, which the assertion secures
    // before the rename is tried.
    ws.SetUndoPosition(0, 0);  // the checkpoint holds the very snapshot that was opened
    ASSERT_FALSE(ws.IsChangedStatus());
    ws.RenameSnapshot("Mine");
    EXPECT_TRUE(ws.IsChangedStatus());
}

TEST(WorkSpace, TransactionsAndChangeFlags)
{
    // One row runs one transaction. The flags in sent are what an operation would report; mustHave
    // and mustNotHave describe the single signal that follows once the transaction has ended.
    struct Case {
        const char* what;
        int sent;         // flags an operation sends inside the transaction (0: none)
        bool change;      // whether the document is changed
        bool rollback;
        int mustHave;     // bits of the one signal emitted at the end
        int mustNotHave;
    };
    const Case cases[] = {
        {"commit with a change", 0x80, true, false, 0x4000 | 0x80 | 0x100000 | 0x20000, 0x10},
        {"commit without change", 0x20, false, false, 0x4000 | 0x20 | 0x100000, 0x20000},
        {"rollback of a change", 0x40, true, true, 0x10000 | 0x4000 | 0x10 | 0x1 | 0x7E0 | 0x20000, 0},
        {"partial update", 0x200000 | 0x1, true, false, 0x4000, 0x200000 | 0x1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.emitted.clear();
        f.graph->buildModes.clear();
        f.ws.BeginTransaction("Step", QString(), BM_Command);
        if (c.change) {
            shared_ptr<DocumentData>& d = f.ws.rwDocument();
            shared_ptr<Layer>& l = f.ws.rwGetLayer(d, 1, 1);
            // Written straight into the layer, which reports nothing by itself. Flags beyond those
            // in sent therefore come from the workspace.
            l->SetLayerLocks(LayerLocks(LockAll));
        }
        f.ws.SendWorkSpaceChanges(WorkSpaceChangeFlags(c.sent));
        EXPECT_TRUE(f.emitted.empty());  // nothing is emitted inside a transaction
        if (c.sent & 0x200000) {
            // The tree was updated once, with mode 9, before the transaction ended.
            EXPECT_EQ(f.graph->buildModes, std::vector<int>{9});
        }
        if (c.rollback) {
            f.ws.Rollback();
            // Pending changes of the rolled back step are emitted with the rollback's flush.
        } else {
            f.ws.Commit();
        }
        ASSERT_EQ(f.emitted.size(), 1u);
        EXPECT_EQ(f.emitted[0] & c.mustHave, c.mustHave) << std::hex << f.emitted[0];
        EXPECT_EQ(f.emitted[0] & c.mustNotHave, 0) << std::hex << f.emitted[0];
        EXPECT_EQ(f.ws.BusyMode(), 0);
        if (c.rollback) {
            // Rolling back a change puts the earlier document back, so the tree is built again,
            // with mode 1, and the history keeps just the opened state.
            EXPECT_EQ(f.graph->buildModes.back(), 1);
            EXPECT_EQ(f.ws.History().ActiveGroup()->entries.size(), 1u);
        }
    }
}

TEST(WorkSpace, RollbackOfNothingEmitsNothing)
{
    Fixture f;
    f.emitted.clear();
    f.ws.BeginTransaction("Step", QString(), BM_Command);
    // No writable document was asked for, so there is nothing to put back and no signal to send;
    // the busy mode must be taken off all the same.
    f.ws.Rollback();
    EXPECT_TRUE(f.emitted.empty());
    EXPECT_EQ(f.ws.BusyMode(), 0);
}

TEST(WorkSpace, CopyOnWritePathIsToldToTheRenderGraph)
{
    Fixture f;
    // Holding this handle keeps the earlier state alive, so its layer can be compared with the
    // writable copy and checked once more after the commit.
    auto before = f.ws.Document();
    f.ws.BeginTransaction("Step", QString(), BM_Command);
    shared_ptr<DocumentData>& d = f.ws.rwDocument();
    shared_ptr<Layer>& l = f.ws.rwGetLayer(d, 1, 1);
    EXPECT_NE(l.get(), before->GetLayer(1).get());
    EXPECT_EQ(f.graph->updatedLayers, std::vector<unsigned>{1});
    // An unknown id yields an empty handle, so callers that cannot be sure of the id have to test
    // the result before using it.
    EXPECT_FALSE(f.ws.rwGetLayer(d, 42, 1));
    shared_ptr<LayerGroup>& root = f.ws.rwGetParentGroup(d, 1, 0);
    EXPECT_EQ(root.get(), d->Root().get());
    // Counted since the graph was made: loading, rwDocument, rwGetLayer and rwGetParentGroup
    // together cause a single reset.
    EXPECT_EQ(f.graph->resets, 1);
    f.ws.Commit();
    // The step stayed in the copy; the layer of the earlier document has no locks, as before.
    EXPECT_TRUE(before->GetLayer(1)->Locks() == LayerLocks());
}

TEST(WorkSpace, BusyModes)
{
    Fixture f;
    f.busySignals = 0;
    f.ws.BeginTransaction("Move", QString(), BM_CommandMerge);
    EXPECT_EQ(f.ws.BusyMode(), 5);
    f.ws.Commit();
    // One signal when the transaction begins and one when it ends.
    EXPECT_EQ(f.busySignals, 2);

    // Two nested pushes of one mode signal once.
    f.busySignals = 0;
    f.ws.EmitWorkSpaceBusy(true, BM_LongCommand);
    f.ws.EmitWorkSpaceBusy(true, BM_LongCommand);
    EXPECT_EQ(f.busySignals, 1);
    // A transaction begun with mode 0 inside a long job leaves the job's mode alone.
    f.ws.BeginTransaction("Step", QString(), 0);
    f.ws.Commit();
    f.ws.BeginTransaction("Step", QString(), BM_Merge);
    f.ws.Rollback();
    EXPECT_EQ(f.ws.BusyMode(), BM_LongCommand);
    // The modes form a stack: the first pop uncovers the other push of the same mode, so the mode
    // stays and no signal is sent. The second pop empties the stack and signals.
    f.ws.EmitWorkSpaceBusy(false, 0);
    EXPECT_EQ(f.ws.BusyMode(), BM_LongCommand);
    f.ws.EmitWorkSpaceBusy(false, 0);
    EXPECT_EQ(f.ws.BusyMode(), 0);
    // The first push and the last pop make the two signals; both transactions inside the long job
    // ran without one.
    EXPECT_EQ(f.busySignals, 2);
    f.ws.EmitWorkSpaceBusy(false, 0);  // popping an empty stack does nothing
    EXPECT_EQ(f.busySignals, 2);
}

TEST(WorkSpaceDeathTest, WritingOutsideATransactionEndsTheProgram)
{
    // In this style the child process starts the test program afresh and runs up to the statement
    // instead of going on from a fork. Each statement builds its own Fixture, so the failing
    // workspace lives in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Fixture f;
            f.ws.rwDocument();
        },
        "Attempt change document outside transaction");
    // Asking for a writable metadata section is a write to the document too and ends with the same
    // message.
    EXPECT_DEATH(
        {
            Fixture f;
            f.ws.MetaData_rwGetSection("/STD");
        },
        "Attempt change document outside transaction");
}

TEST(WorkSpace, UndoRedoAndBusyStack)
{
    Fixture f;
    f.emitted.clear();
    f.busySignals = 0;
    EXPECT_FALSE(f.ws.CanUndo());
    // With nothing to undo the call still sends one signal and switches the busy mode on and off,
    // so listeners get the same sequence as for a real undo.
    f.ws.Undo();
    ASSERT_EQ(f.emitted.size(), 1u);
    EXPECT_EQ(f.emitted[0] & 0x4001, 0x4001);
    EXPECT_EQ(f.busySignals, 2);
    EXPECT_EQ(f.ws.BusyMode(), 0);

    auto open = f.ws.Document();
    f.toggle("Hide");
    auto hidden = f.ws.Document();
    EXPECT_TRUE(f.ws.CanUndo());
    f.emitted.clear();
    f.ws.Undo();
    // The comparison is by handle: undo returns to the very document that was open, not to an
    // equal copy.
    EXPECT_EQ(f.ws.Document(), open);
    ASSERT_EQ(f.emitted.size(), 1u);
    EXPECT_EQ(f.emitted[0] & (0x4010 | 0x1 | 0x20000), 0x4010 | 0x1 | 0x20000);
    EXPECT_TRUE(f.ws.CanRedo());
    f.ws.Redo();
    EXPECT_EQ(f.ws.Document(), hidden);
    // Goes back to the state that was current before the last move: from hidden, reached by Redo,
    // to open.
    f.ws.FlipUndoRedoState();
    EXPECT_EQ(f.ws.Document(), open);
    f.ws.SetUndoPosition(0, 1);
    EXPECT_EQ(f.ws.Document(), hidden);
    f.emitted.clear();
    // The group has two entries, so position 9 does not exist and the document stays where it is.
    f.ws.SetUndoPosition(0, 9);  // refused: the panels still redraw
    ASSERT_EQ(f.emitted.size(), 1u);
    EXPECT_EQ(f.emitted[0] & 0x4000, 0x4000);
}

TEST(WorkSpace, UndoIntoAMaskSelectedStateSwitchesWorkingChannels)
{
    Fixture f;
    f.ws.BeginTransaction("Select mask", QString(), BM_Command);
    shared_ptr<DocumentData>& d = f.ws.rwDocument();
    // Together with the lock set on the next line this gives the step a document of its own, on
    // which the mask selection can then be recorded.
    d.ExclusiveData();
    f.ws.rwGetLayer(d, 1, 1)->SetLayerLocks(LayerLocks(LockPosition));
    f.ws.Commit();
    // Record the mask selection on the committed state, as the layers panel would.
    ActiveLayers al = f.ws.Document()->GetActiveLayers();
    al.maskSelected = 1;
    // Written directly into the committed document, past the workspace. The active layers the
    // workspace itself holds are untouched, so the mask is met first when the history returns to
    // this state.
    f.ws.Document()->SetActiveLayers(al);
    f.toggle("Hide");
    f.emitted.clear();
    f.ws.Undo();
    ASSERT_EQ(f.emitted.size(), 1u);
    // The mask is the bits 0x80, 0x40, 0x4 and 0x1 together.
    EXPECT_EQ(f.emitted[0] & 0xC5, 0xC5);
    // Returning to a state whose mask is selected makes the mask the one working channel, and the
    // graph is also told that layer 1 is active with its mask.
    EXPECT_EQ(f.graph->working, (DS::ChannelSet{DS::Mask}));
    ASSERT_FALSE(f.graph->activeLayerCalls.empty());
    EXPECT_EQ(f.graph->activeLayerCalls.back(), std::make_pair(1u, true));
}

TEST(WorkSpace, UndoAcrossAMaskSwitchMakesTheViewShowTheWorkingChannels)
{
    Fixture f(true, true, DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
    f.ws.BeginTransaction("Select mask", QString(), BM_Command);
    shared_ptr<DocumentData>& d = f.ws.rwDocument();
    d.ExclusiveData();
    f.ws.rwGetLayer(d, 1, 1)->SetLayerLocks(LayerLocks(LockPosition));
    f.ws.Commit();
    ActiveLayers al = f.ws.Document()->GetActiveLayers();
    al.maskSelected = 1;
    f.ws.Document()->SetActiveLayers(al);
    f.toggle("Hide");
    // Hides the mask from view first. Without this, and the assertion after it, the undo could
    // appear to show the mask when it had been visible all along.
    f.ws.SetVisibleChannels(DS::ChannelSet{DS::Red, DS::Green, DS::Blue});
    ASSERT_FALSE(f.ws.VisibleChannels().contains(DS::Mask));

    f.ws.Undo();  // into the state whose mask is selected
    ASSERT_EQ(f.graph->working, (DS::ChannelSet{DS::Mask}));
    EXPECT_TRUE(f.ws.VisibleChannels().contains(DS::Mask));

    f.ws.Redo();  // back to the layer's colours
    ASSERT_FALSE(f.graph->working.contains(DS::Mask));
    // The mask is taken out of the view again when the colours become the working channels;
    // otherwise it would stay on display after the redo.
    EXPECT_FALSE(f.ws.VisibleChannels().contains(DS::Mask));
    EXPECT_TRUE(f.ws.VisibleChannels().contains(DS::Red));
}

TEST(WorkSpace, EndingAGroupWaitsForTheThumbnailRendererBeforeTheHistoryMoves)
{
    Fixture f;
    int id = f.ws.CreateIsolationGroup("Run", QString(), "Tool", UndoRedo::SyncDropAll);
    f.toggle("Inner");
    // Makes the workspace validate before it can wait, so that the order of the two calls becomes
    // visible.
    f.graph->valid = false;
    f.graph->calls.clear();
    // Puts the change signal into the same log as the graph's calls, which shows that the signal
    // comes after the wait.
    QObject::connect(&f.ws, &WorkSpace::WorkSpaceChanges, [&](int) { f.graph->calls.push_back("changes"); });
    f.ws.EndIsolationGroup(id, false);
    // The exact comparison also rules out a second validation or a second signal.
    const std::vector<std::string> expected{"validate", "wait thumbnails", "changes"};
    EXPECT_EQ(f.graph->calls, expected);

    // A valid graph is not validated again, but the renderer is still waited for.
    id = f.ws.CreateIsolationGroup("Run again", QString(), "Tool", UndoRedo::SyncDropAll);
    f.toggle("Inner");
    f.graph->calls.clear();
    f.ws.EndIsolationGroup(id, true);
    ASSERT_FALSE(f.graph->calls.empty());
    // Looks at the first call alone: a validation would have come before the wait.
    EXPECT_EQ(f.graph->calls.front(), "wait thumbnails");
}

TEST(WorkSpace, CheckpointsAndTheirNames)
{
    Fixture f;
    EXPECT_EQ(f.ws.NextSnapshotName(), "Checkpoint 1");
    f.toggle("Hide");
    f.ws.CreateSnapshot("Checkpoint 2", false);
    EXPECT_TRUE(f.ws.IsChangedStatus());
    f.toggle("Show");
    f.ws.CreateSnapshot("Checkpoint 7", false);
    // Numbering follows the highest checkpoint name, so 2 and 7 lead to 8 and the gap is left
    // open.
    EXPECT_EQ(f.ws.NextSnapshotName(), "Checkpoint 8");
    f.emitted.clear();
    f.ws.RenameSnapshot("Mine");
    ASSERT_EQ(f.emitted.size(), 1u);
    // Both 0x100000 and 0x20000 must be set: a new name is a change of the document even though
    // its content is the same.
    EXPECT_EQ(f.emitted[0] & 0x120000, 0x120000);
    f.emitted.clear();
    f.ws.RenameSnapshot("Mine");  // unchanged name: refused, nothing emitted
    EXPECT_TRUE(f.emitted.empty());
}

TEST(WorkSpace, SmartRestoreReturnsToTheStateBeforeAToggle)
{
    Fixture f;
    // Returns 1 when the layer's visibility matches the wanted value and 0 otherwise. The value
    // travels as an untyped pointer, so what the caller passes must be the address of a bool, as
    // with want below.
    auto compare = [](const shared_ptr<DocumentData>& d, unsigned id, const void* data) {
        return d->GetLayer(id)->IsCommonVisible() == *static_cast<const bool*>(data) ? 1 : 0;
    };
    auto open = f.ws.Document();
    ASSERT_TRUE(visible(open));
    // The tag after "{UT}" in the step's name is what SmartRestoreDocumentState is given to find
    // the toggle again.
    f.toggle("Hide{UT}vis1");
    size_t entries = f.ws.History().ActiveGroup()->entries.size();
    bool want = true;
    ASSERT_TRUE(f.ws.SmartRestoreDocumentState("vis1", 1, &want, compare, WSC_LayerList));
    // The layer was visible before the hide, so the wanted state is exactly the opened document,
    // and the history moves there.
    EXPECT_EQ(f.ws.Document(), open);
    EXPECT_LE(f.ws.History().ActiveGroup()->entries.size(), entries);  // no new step (the flip returns to the tree before the hide)
    // Already in the wanted state: nothing to do.
    ASSERT_TRUE(f.ws.SmartRestoreDocumentState("vis1", 1, &want, compare, WSC_LayerList));
    EXPECT_EQ(f.ws.Document(), open);

    // Hide, then another step, then show: a new step is recorded.
    Fixture g;
    g.toggle("Hide{UT}vis1");
    g.ws.BeginTransaction("Lock", QString(), BM_Command);
    shared_ptr<DocumentData>& d = g.ws.rwDocument();
    g.ws.rwGetLayer(d, 1, 1)->SetLayerLocks(LayerLocks(LockPosition));
    g.ws.Commit();
    // The lock lies between the hide and now. Going back to the state before the hide would lose
    // it, so the call declines with false and the caller has to record a step of its own.
    EXPECT_FALSE(g.ws.SmartRestoreDocumentState("vis1", 1, &want, compare, WSC_LayerList));
    EXPECT_FALSE(g.ws.SmartRestoreDocumentState(QString(), 1, &want, compare, WSC_LayerList));

    // Never inside an isolation group.
    Fixture h;
    h.toggle("Hide{UT}vis1");
    h.ws.CreateIsolationGroup("Run", QString(), "Tool", UndoRedo::SyncDropAll);
    EXPECT_FALSE(h.ws.SmartRestoreDocumentState("vis1", 1, &want, compare, WSC_LayerList));

    // Not even when the flip partner (the state before the group) ends with a matching step of
    // the tag: flipping there would leave the tool's group.
    Fixture k;
    k.toggle("Hide{UT}vis1");
    // After hide and show the layer is visible, as wanted, and the last step carries the tag.
    // Outside a group this would be accepted, so the refusal below comes from the group alone.
    k.toggle("Show{UT}vis1");
    const int run = k.ws.CreateIsolationGroup("Run", QString(), "Tool", UndoRedo::SyncDropAll);
    EXPECT_FALSE(k.ws.SmartRestoreDocumentState("vis1", 1, &want, compare, WSC_LayerList));
    // The refused call must leave the history inside the tool's group.
    EXPECT_EQ(k.ws.History().ActiveGroupId(), run);
}

TEST(WorkSpace, EndingAGroupDuringATransactionRollsItBack)
{
    Fixture f;
    int id = f.ws.CreateIsolationGroup("Run", QString(), "Tool", UndoRedo::SyncDropAll);
    f.toggle("Inner");
    // The last committed state of the group, which has to survive while the unfinished transaction
    // is dropped.
    auto inner = f.ws.Document();
    f.ws.BeginTransaction("Unfinished", QString(), BM_Stroke);
    shared_ptr<DocumentData>& d = f.ws.rwDocument();
    f.ws.rwGetLayer(d, 1, 1)->SetLayerLocks(LayerLocks(LockAll));
    EXPECT_EQ(f.ws.BusyMode(), BM_Stroke);
    // Ends the group while the stroke is still open. The open step is rolled back first, its busy
    // mode goes with it, and the group is then closed into one entry named "Run" in the outer
    // group 0.
    f.ws.EndIsolationGroup(id, true);
    EXPECT_FALSE(f.ws.InTransaction());
    EXPECT_EQ(f.ws.BusyMode(), 0);
    // Equal handles show both halves: the lock of the unfinished step is gone, and the committed
    // "Inner" step is kept.
    EXPECT_EQ(f.ws.Document(), inner);
    EXPECT_EQ(f.ws.History().ActiveGroupId(), 0);
    EXPECT_EQ(f.ws.History().ActiveGroup()->entries.back().name, "Run");
}

TEST(WorkSpace, RedrawingAWholeSelectionRecomputesItsBoundsWhenAsked)
{
    auto* graph = new RecordingGraph;
    WorkSpace ws{std::unique_ptr<RenderGraph>(graph)};
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize({64, 64});
    snapshots_t s;
    s.records.push_back({d, QString()});
    ws.SetDocuments(s, "doc", true);
    Selection::RasterPtr raster(new DS::DataChannel(Nemro::Detail::SizeT<int>(64, 64), DS::TypeUInt8));
    const uint8_t on = 255;
    // The right and bottom edges are excluded, so columns 8 to 19 and rows 4 to 29 are filled, and
    // the bounds found for the raster equal this rectangle.
    raster.exclusiveData()->fillRect(Nemro::Detail::RectT<int>(8, 4, 20, 30), &on);
    shared_ptr<Selection> sel(new Selection);
    sel->SetRaster(raster);
    ws.BeginTransaction("Add", QString(), BM_Command);
    const unsigned id = ws.AddSelection(sel, true, 0, InsertAbove);
    ws.Commit();
    // A reference into the workspace's document. It holds because no further transaction replaces
    // the document in this test.
    const shared_ptr<Selection>& stored = ws.Document()->GetSelection(id);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->OpacityBounds(), (Nemro::Detail::RectT<int>(8, 4, 20, 30)));

    // A stale cache stays until the redraw says the bounds changed.
    stored->SetOpacityBounds(Nemro::Detail::RectT<int>(0, 0, 1, 1), true);
    graph->invalidatedSelections.clear();
    ws.InvalidateSelection(id, false);
    EXPECT_EQ(stored->OpacityBounds(), (Nemro::Detail::RectT<int>(0, 0, 1, 1)));
    // With true the bounds are worked out from the raster again, which replaces the wrong 1 x 1
    // rectangle.
    ws.InvalidateSelection(id, true);
    EXPECT_EQ(stored->OpacityBounds(), (Nemro::Detail::RectT<int>(8, 4, 20, 30)));
    // Whether or not the bounds are recomputed, the graph is asked to redraw the whole selection,
    // once per call.
    const std::vector<std::pair<unsigned, bool>> expected{{id, true}, {id, true}};
    EXPECT_EQ(graph->invalidatedSelections, expected);
}

TEST(WorkSpace, VirtualLayersAreHandedToTheRenderGraph)
{
    Fixture f;
    RasterLayer piece;
    f.ws.PlaceVirtualLayer(1, &piece);
    f.ws.ClearVirtualLayer(&piece);
    // The same address must arrive in both calls: the workspace hands on the caller's layer itself
    // and not a copy.
    const std::vector<std::pair<unsigned, const RasterLayer*>> placed{{1, &piece}};
    EXPECT_EQ(f.graph->placedVirtual, placed);
    EXPECT_EQ(f.graph->clearedVirtual, std::vector<const RasterLayer*>{&piece});
    WorkSpace bare;  // without a render graph nothing happens
    bare.PlaceVirtualLayer(1, &piece);
    bare.ClearVirtualLayer(&piece);
}

}  // namespace WorkSpaceTestLocal
