#include "document/workspace/WorkSpace.h"
#include "document/workspace/GuideToolWS.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <limits>
#include <atomic>
#include <cmath>
#include <functional>

#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/foundation/GeometryMetaTypes.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/EditRefusals.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/VariantDataHolder.h"
#include "document/workspace/WorkSpaceTool.h"
#include <QMetaType>
#include <QTimer>

namespace Nemro::Document {

namespace {

// Validates a layer tree against its document, groups before their children. With a render
// graph, the thumbnails that the document, its layers and its stored selections lack are asked for.
void validateTree(const Layer* layer, const shared_ptr<DocumentData>& document, RenderGraph* graph)
{
    layer->InitValidation(document.get());
    if (graph && layer == document->Root().get()) {
        if (layer->GetThumbnailTag(false).isEmpty()) graph->GenLayersThumbnail(document, 0, -4);
        for (const shared_ptr<Selection>& s : document->Selections())
            if (s && s->GetThumbnailTag().isEmpty()) graph->GenOthersThumbnail(ThumbnailSelection, document, s->Id());
    } else if (graph) {
        if (layer->GetThumbnailTag(false).isEmpty())
            graph->GenLayersThumbnail(document, layer->Id(), layer->Type() == LayerTypeGroup ? -4 : -1);
        if (layer->HasMask() && layer->GetThumbnailTag(true).isEmpty())
            graph->GenLayersThumbnail(document, layer->Id(), -2);
    }
    if (auto* g = dynamic_cast<const LayerGroup*>(layer))
        for (const auto& child : g->GetChildren())
            if (child) validateTree(child.get(), document, graph);
}

// The decimal number behind the last space of a name, in 64 bits (a name read from a file may end
// in any number); -1 when there is none.
qint64 trailingNumber(const QString& name)
{
    int space = name.lastIndexOf(QLatin1Char(' '));
    if (space < 0) return -1;
    bool ok = false;
    const qint64 n = name.mid(space + 1).toLongLong(&ok, 10);
    return ok ? n : -1;
}

// The number after `highest` for a default name; the largest number stays itself.
qint64 nextNumber(qint64 highest) { return highest < std::numeric_limits<qint64>::max() ? highest + 1 : highest; }

// A stored selection whose raster reaches outside the document is framed to it, as one added
// by a command is (a snapshot shared with others gets its own copy of the list and the selection
// first). Selections inside the document are left shared.
void frameStoredSelections(shared_ptr<DocumentData>& document)
{
    const auto size = document->Size();
    auto outside = [&](const Selection& s) {
        if (!s.Raster()) return false;
        const int64_t left = s.Offset().x, top = s.Offset().y;
        return left < 0 || top < 0 || left + s.Raster()->width() > size.width ||
               top + s.Raster()->height() > size.height;
    };
    bool any = false;
    for (const shared_ptr<Selection>& s : document->Selections()) any = any || (s && outside(*s));
    if (!any) return;
    document.ExclusiveData();
    for (const shared_ptr<Selection>& constHandle : document->Selections()) {
        if (!constHandle || !outside(*constHandle)) continue;
        // The list is private to this document now; its handles may be written.
        shared_ptr<Selection>& handle = const_cast<shared_ptr<Selection>&>(constHandle);
        handle.ExclusiveData();
        handle->InitValidation(document.get());
    }
}

// The render graph's build mode for a set of changes that touch the layer tree.
int buildMode(int changes)
{
    if (changes & WSC_RebuildTree) return RenderGraph::BuildComplete;
    if (changes & WSC_StateRestore) return RenderGraph::BuildRestore;
    return RenderGraph::BuildUpdate;
}

}  // namespace

WorkSpace::WorkSpace(std::unique_ptr<RenderGraph> renderGraph)
    : m_graph(std::move(renderGraph)), m_guideTool(std::make_unique<GuideToolWS>(this))
{
    // The document's value types travel in variants and queued calls under their full names;
    // registered once per process.
    static const bool registered = [] {
        qRegisterMetaType<const DocumentData*>("const DocumentData*");
        registerGeometryMetaTypes();
        qRegisterMetaType<DataStorage::ChannelSet>("Nemro::DataStorage::ChannelSet");
        qRegisterMetaType<MetaData>("Nemro::Document::MetaData");
        qRegisterMetaType<MetaDataSection>("Nemro::Document::MetaDataSection");
        qRegisterMetaType<VariantDataHolder::ptr_t>("Nemro::Document::VariantDataHolder::ptr_t");
        qRegisterMetaType<LayerGroup>("Nemro::Document::LayerGroup");
        qRegisterMetaType<AdjustLayer>("Nemro::Document::AdjustLayer");
        qRegisterMetaType<RasterLayer>("Nemro::Document::RasterLayer");
        qRegisterMetaType<ShapesLayer>("Nemro::Document::ShapesLayer");
        qRegisterMetaType<DocumentData>("Nemro::Document::DocumentData");
        qRegisterMetaType<DocumentData::ptr_t>("Nemro::Document::DocumentData::ptr_t");
        qRegisterMetaType<LayerCombiner>("Nemro::Document::LayerCombiner");
        return true;
    }();
    (void)registered;
    if (m_graph) {
        m_graph->InitThumbnailJobs(this, SLOT(SignalFromThumbnailThread(int, const void*)));
        m_graph->ConnectValidated(this, SLOT(SG_Validated(const DocumentData*)));
    }
}

WorkSpace::~WorkSpace()
{
    // Leave no adapter of ours in a window and no tool pointing back at a freed workspace.
    SetFilter(nullptr);
    SetTool(nullptr);
    // The work threads end now, the thumbnail renderer's first, while the graph and every member
    // their reports reach are alive (the waits for them process events, and a job may report
    // meanwhile); nothing of a workspace that is going reaches its listeners, which may have
    // gone before it.
    blockSignals(true);
    if (m_graph) m_graph->StopJobs();
    // The clipboard keeps its payload, which no longer names this workspace.
    releaseClipboardOwner();
    m_graph.reset();
}

namespace {

std::atomic<WorkSpace::ClipboardOwnerRelease> g_clipboardOwnerRelease{nullptr};

}  // namespace

void WorkSpace::SetClipboardOwnerRelease(ClipboardOwnerRelease release)
{
    g_clipboardOwnerRelease.store(release, std::memory_order_release);
}

void WorkSpace::releaseClipboardOwner() const
{
    // The program's clipboard belongs to the application's thread; a workspace of another thread
    // never made its payload.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    if (ClipboardOwnerRelease release = g_clipboardOwnerRelease.load(std::memory_order_acquire)) release(this);
}

void WorkSpace::checkTransaction() const
{
    if (!m_history.InTransaction()) qFatal("Attempt change document outside transaction\n");
}

void WorkSpace::pushBusy(int mode)
{
    int old = BusyMode();
    m_busy.push_back(mode);
    if (BusyMode() != old) emit WorkSpaceBusyChanged();
}

void WorkSpace::popBusy()
{
    if (m_busy.empty()) return;
    int old = BusyMode();
    m_busy.pop_back();
    if (BusyMode() != old) emit WorkSpaceBusyChanged();
}

void WorkSpace::EmitWorkSpaceBusy(bool push, int mode)
{
    if (push && mode != 0)
        pushBusy(mode);
    else if (!push)
        popBusy();
}

void WorkSpace::takeAnnotations(const shared_ptr<DocumentData>& document)
{
    if (document) {
        m_activeLayers = document->GetActiveLayers();
        m_activeSelection = document->ActiveSelection();
    } else {
        m_activeLayers.Clear();
        m_activeSelection = 0;
    }
    m_deselectedSelection = 0;
}

int WorkSpace::viewChanges(const DocumentData* from, const DocumentData* to) const
{
    // Resolution and guides only matter to a bound image window: what differs between the
    // snapshots is handed to it by SendWorkSpaceChanges.
    if (!m_imageWindow || !from || !to) return 0;
    int changes = 0;
    const Detail::PointT<double> a = from->MetaData_GetDPI(), b = to->MetaData_GetDPI();
    if (std::fabs(a.x - b.x) > 0.000001 || std::fabs(a.y - b.y) > 0.000001) changes |= WSC_Resolution;
    if (from->MetaData_GetSection("/NEMRO").get() != to->MetaData_GetSection("/NEMRO").get()) changes |= WSC_Guides;
    return changes;
}

void WorkSpace::dropDocument()
{
    releaseClipboardOwner();
    if (m_graph) {
        // A thumbnail job of the document that goes ends before its snapshots do.
        if (m_graph->GenerateThumbnail()) m_graph->EnableThumbnailJobs(false);
        m_graph->Clear();
        m_graph->ThumbnailRequests().clear();
    }
    m_document = shared_ptr<DocumentData>();
    m_unchanged = nullptr;
    m_announced = nullptr;
    m_activeLayers.Clear();
    m_activeSelection = 0;
    m_deselectedSelection = 0;
    m_name.clear();
    if (m_imageWindow)
        if (DataView::Assistant* assistant = m_imageWindow->GetAssistantRW(); assistant && !assistant->GetGuidelines().empty())
            assistant->SetGuidelines({});
    UndoRedoTree fresh;
    fresh.SetMaxSize(m_history.MaxSize());
    m_history.swap(fresh);
    m_pending = 0;
    m_deferred = 0;
    m_announcedGroup = 0;
}

void WorkSpace::SetDocuments(const snapshots_t& input, const QString& name, bool unchanged)
{
    if (m_document) dropDocument();
    m_name = name;
    snapshots_t snapshots = input;
    const size_t active = snapshots.activeIndex >= 0 ? size_t(snapshots.activeIndex)
                                                     : snapshots.records.size() - 1;
    for (size_t i = 0; i < snapshots.records.size(); ++i) {
        shared_ptr<DocumentData>& d = snapshots.records[i].document;
        if (!d) continue;
        const CMM::cManagerCMM_Profile* profiles = m_profiles ? m_profiles : CMM::ManagerCMM_Profile();
        if (!d->Profile() && profiles) {
            d.ExclusiveData();
            d->SetProfile(profiles->Get(profiles->ProfileName(d->ChannelSet().colorSpace())));
        }
        if (!d->GetMetaData()) {
            d.ExclusiveData();
            d->SetMetaData(shared_ptr<MetaData>(new MetaData));
        }
        frameStoredSelections(d);
        // The shown snapshot asks for the thumbnails it lacks; they are made after the graph
        // has validated it.
        RenderGraph* graph = i == active && m_graph && m_graph->GenerateThumbnail() ? m_graph.get() : nullptr;
        if (d->Root()) validateTree(d->Root().get(), d, graph);
        if (m_graph && !m_graph->ThumbnailRequests().empty()) {
            // A document thumbnail at hand is not made again.
            std::vector<ThumbnailRequest>& requests = m_graph->ThumbnailRequests();
            if (d->Root() && !d->Root()->GetThumbnailTag(false).isEmpty()) {
                for (auto it = requests.begin(); it != requests.end(); ++it)
                    if (it->document.data() == d.get() && it->kind == ThumbnailLayer && it->id == 0) {
                        requests.erase(it);
                        break;
                    }
            }
            m_deferred |= 0x10;
        }
    }
    qint64 highest = 0;
    for (const SnapshotInfo& r : snapshots.records)
        if (!r.name.isEmpty()) highest = std::max(highest, trailingNumber(r.name));
    for (size_t i = 0; i + 1 < snapshots.records.size(); ++i)
        if (snapshots.records[i].name.isEmpty()) {
            highest = nextNumber(highest);
            snapshots.records[i].name = QCoreApplication::translate("Document", "Checkpoint %1").arg(highest);
        }

    if (snapshots.records.empty()) {
        m_document = shared_ptr<DocumentData>();
        m_unchanged = nullptr;
        m_announced = nullptr;
        takeAnnotations(m_document);
        return;
    }
    SnapshotInfo opened = m_history.Init(snapshots);
    m_document = m_history.ActualDocument();
    m_announced = m_document.get();
    m_unchanged = unchanged ? m_document.get() : nullptr;
    (void)opened;
    takeAnnotations(m_document);
    if (m_imageWindow) GuidesToImageWindow();
    SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_LayerTree | WSC_WorkingChannels | WSC_Document | WSC_History));
}

void WorkSpace::BeginTransaction(const QString& name, const QString& info, int mode)
{
    m_history.BeginTransaction(UndoRedo::DataHolder(m_document, name, info, UndoRedo::HolderStep),
                               (mode & BM_Merge) != 0);
    int stacked = mode & ~BM_Merge;
    m_transactionPushed = stacked != 0;
    if (m_transactionPushed) pushBusy(stacked);
}

void WorkSpace::Commit()
{
    m_history.Commit(m_document);
    if (m_document) {
        if (m_document->GetActiveLayers() != m_activeLayers) m_document->SetActiveLayers(m_activeLayers);
        m_document->SetActiveSelectionAnnotation(m_activeSelection);
        // A write that detached the working snapshot without going through a layer's or a
        // selection's handle (to its metadata, or through rwDocument() itself) leaves the render
        // graph naming the copy before, which dies once its render job lets go of it; the
        // graph's validations would then name no snapshot, and the document's thumbnail could
        // not be served from the graph. Its nodes show the committed snapshot's layers: it is
        // pointed at that snapshot.
        if (m_graph) m_graph->UpdateLayersPtr(0, nullptr, false, m_document, 1);
    }
    SendWorkSpaceChanges(WSC_History);
    if (!(m_graph && m_graph->IsValid())) m_deferred |= 0x10;
    else GenerateThumbnails(m_document.get());
    // Pop only what this transaction pushed: an outer job's busy mode stays.
    if (m_transactionPushed) popBusy();
    m_transactionPushed = false;
}

void WorkSpace::Rollback()
{
    shared_ptr<DocumentData> held = m_document;
    m_history.Rollback(m_document);
    if (m_document.get() != held.get()) {
        int changes =
            WSC_LayerTree | WSC_Document | WSC_History | WSC_Rollback | viewChanges(held.get(), m_document.get());
        takeAnnotations(m_document);
        // A cancelled edit (Escape in a drag) is shown in the navigator as soon as in the view,
        // not after the navigator's usual delay.
        promptNavigator();
        SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
    }
    if (m_transactionPushed) popBusy();
    m_transactionPushed = false;
}

shared_ptr<DocumentData>& WorkSpace::rwDocument()
{
    checkTransaction();
    return m_document;
}

shared_ptr<MetaDataSection>& WorkSpace::MetaData_rwGetSection(const char* path)
{
    checkTransaction();
    if (!m_document) return shared_ptr<MetaDataSection>::rwNull();
    m_document.ExclusiveData();
    return m_document->MetaData_rwGetSection(path);
}

shared_ptr<Layer>& WorkSpace::rwGetLayer(shared_ptr<DocumentData>& document, unsigned id, int thumbnails)
{
    if (!document || !document->GetLayer(id)) return shared_ptr<Layer>::rwNull();
    document.ExclusiveData();
    document->rwRoot().ExclusiveData();
    shared_ptr<Layer>& handle = document->rwRoot()->rwGetChild(id);
    const Layer* old = handle.get();
    handle.ExclusiveData();
    UpdateLayersPtr(id, handle.get(), handle.get() != old, document, thumbnails);
    return handle;
}

shared_ptr<LayerGroup>& WorkSpace::rwGetParentGroup(shared_ptr<DocumentData>& document, unsigned id, int thumbnails)
{
    if (!document || id == 0) return shared_ptr<LayerGroup>::rwNull();
    const shared_ptr<LayerGroup>& parent = document->GetParentGroup(id);
    if (!parent) return shared_ptr<LayerGroup>::rwNull();
    if (parent.get() != document->Root().get())
        return reinterpret_cast<shared_ptr<LayerGroup>&>(rwGetLayer(document, parent->Id(), thumbnails));
    document.ExclusiveData();
    if (thumbnails <= 0 && m_graph) {
        m_graph->ResetDocument();
        m_graph->GenLayersThumbnail(document, 0, thumbnails);
    }
    return document->rwRoot();
}

void WorkSpace::UpdateLayersPtr(unsigned id, const Layer* layer, bool replaced, shared_ptr<DocumentData>& document,
                                int thumbnails)
{
    if (m_graph) m_graph->UpdateLayersPtr(id, layer, replaced, document, thumbnails);
}

void WorkSpace::SendWorkSpaceChanges(WorkSpaceChangeFlags changes)
{
    int F = int(changes);
    // Resolution and guides go to the bound image window at once and are never emitted (also
    // when a rollback left them among the pending changes).
    const int view = (F | m_pending) & (WSC_Resolution | WSC_Guides);
    F &= ~view;
    m_pending &= ~view;
    if (m_imageWindow && (view & WSC_Resolution)) DPI_ToImageWindow();
    if (m_imageWindow && (view & WSC_Guides)) GuidesToImageWindow();
    if (F == 0) return;
    if (F & WSC_History) {
        if (F & WSC_Document)
            F |= WSC_LayerList | WSC_LayerContent | WSC_LayerProperties | WSC_SelectionList | WSC_SelectionContent |
                 WSC_ActiveSelection;
        F |= WSC_Flush;
        int group = m_history.ActiveGroupId();
        if (group != m_announcedGroup) {
            m_announcedGroup = group;
            F |= WSC_IsolationGroup;
        }
    }
    if (m_document.get() != m_announced) {
        m_announced = m_document.get();
        F |= WSC_Snapshot;
    }
    int A = m_pending | F;
    if (!(F & WSC_Flush)) {
        m_pending = A;
        if (A & WSC_Partial) {
            if ((A & (WSC_LayerTree | WSC_RebuildTree)) && m_graph) {
                const int mode = RenderGraph::BuildInTransaction | buildMode(A);
                m_pending |= m_graph->BuildTree(m_document, m_activeSelection, m_activeLayers, mode);
                A = m_pending;
            }
            if (A & (WSC_WorkingChannels | WSC_SelectionPyramid)) {
                NormalizeVisibleChannels(true);
                // Read after the tree update, which leaves the graph to be validated again.
                selectionPyramidChanged(A, m_graph && m_graph->IsValid());
            }
            m_pending &= ~(WSC_LayerTree | WSC_RebuildTree | WSC_StateRestore | WSC_Partial);
        }
        return;
    }
    F = A;
    m_pending = 0;
    if ((F & (WSC_LayerTree | WSC_RebuildTree)) && m_graph) {
        const int mode = buildMode(F);
        F |= m_graph->BuildTree(m_document, m_activeSelection, m_activeLayers, mode);
    }
    if (F & WSC_History) {
        if (m_graph) m_graph->UpdateInitLayerPtr();
        if (m_imageWindow) SnapLayersToImageWindow();
    }
    if (F & (WSC_WorkingChannels | WSC_SelectionPyramid)) {
        NormalizeVisibleChannels(true);
        selectionPyramidChanged(F, m_graph && m_graph->IsValid());
    }
    if (m_tool) {
        // Held for the call: the tool may make another tool current.
        SmartPtr<WorkSpaceTool> tool = m_tool;
        int mask = !tool->ImageWindow() ? 0x8000 : tool->NarrowChangeMask() ? 0x4086D4 : 0x4087F4;
        if (F & mask) tool->OnWorkSpaceChanges(F & mask);
    }
    if (m_filter) {
        SmartPtr<WorkSpaceFilter> filter = m_filter;
        int mask = filter->ImageWindow() ? 0x408010 : 0x8000;
        if (F & mask) filter->OnWorkSpaceChanges(F & mask);
    }
    emit WorkSpaceChanges(F);
}

void WorkSpace::selectionPyramidChanged(int changes, bool valid)
{
    if (!valid) m_deferred |= (changes & WSC_WorkingChannels) ? 1 : 2;
    else if (changes & WSC_WorkingChannels) InitDrawModeFromWorkingChannels();
    else ConnectSelectionPyramid();
}

void WorkSpace::SG_Validated(const DocumentData* document)
{
    if (m_deferred & 1) InitDrawModeFromWorkingChannels();
    else if (m_deferred & 2) ConnectSelectionPyramid();
    m_deferred &= ~3;
    if ((m_deferred & 0x10) && !InTransaction()) GenerateThumbnails(document);
}

void WorkSpace::CreateSnapshot(const QString& name, bool autoSave)
{
    pushBusy(BM_LongCommand);
    bool ok = m_history.CreateSnapshot(name, autoSave);
    popBusy();
    if (!ok) return;
    m_unchanged = nullptr;
    SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_History | WSC_Snapshot));
}

void WorkSpace::RenameSnapshot(const QString& name)
{
    if (!m_history.RenameSnapshot(name)) return;
    m_unchanged = nullptr;
    SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_Snapshot | WSC_Flush));
}

QString WorkSpace::LayerRefusalText(const char* key, unsigned id) const
{
    return EditRefusalText(key, id != 0 && id == m_transparencyKept);
}

QString WorkSpace::NextSnapshotName() const
{
    qint64 highest = 0;
    if (const UndoRedo* g = m_history.ActiveGroup())
        for (const auto& e : g->entries)
            if (e.type == UndoRedo::HolderCheckpoint) highest = std::max(highest, trailingNumber(e.name));
    return QCoreApplication::translate("Document", "Checkpoint %1").arg(nextNumber(highest));
}

// History moves.

void WorkSpace::SetUndoMaxSize(int n)
{
    m_history.SetMaxSize(n);
    SendWorkSpaceChanges(WSC_History);
}

bool WorkSpace::CanUndo() const
{
    int g, p;
    return m_history.GetUndoPosition(g, p);
}

bool WorkSpace::CanRedo() const
{
    int g, p;
    return m_history.GetRedoPosition(g, p);
}

void WorkSpace::Undo()
{
    pushBusy(BM_Command);
    int g, p;
    if (m_history.GetUndoPosition(g, p) && m_history.SetPosition(g, p, true))
        UseUndoPosition();
    else
        SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_LayerTree | WSC_History));
    popBusy();
}

void WorkSpace::Redo()
{
    pushBusy(BM_Command);
    int g, p;
    if (m_history.GetRedoPosition(g, p) && m_history.SetPosition(g, p, true))
        UseUndoPosition();
    else
        SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_LayerTree | WSC_History));
    popBusy();
}

void WorkSpace::SetUndoPosition(int group, int position)
{
    if (m_history.SetPosition(group, position, true))
        UseUndoPosition();
    else
        SendWorkSpaceChanges(WSC_History);
}

void WorkSpace::FlipUndoRedoState()
{
    m_history.FlipState();
    UseUndoPosition();
}

void WorkSpace::UndoDelete(int first, int last)
{
    m_history.Delete(first, last);
    UseUndoPosition();
}

int WorkSpace::CreateIsolationGroup(const QString& name, const QString& info, const char* owner,
                                    UndoRedo::eIsolationSyncMode mode)
{
    int id = m_history.CreateIsolationGroup(name, info, owner, mode);
    SendWorkSpaceChanges(WSC_History);
    return id;
}

void WorkSpace::CollapseIsolationGroup(int id)
{
    m_history.CollapseIsolationGroup(id);
    SendWorkSpaceChanges(WSC_History);
}

void WorkSpace::EndIsolationGroup(int id, bool keep)
{
    const UndoRedo* group = m_history.FindGroup(id);
    const auto mode = group ? group->syncMode : UndoRedo::SyncKeepAll;
    bool rolledBack = false;
    if (m_history.InTransaction()) {
        rolledBack = true;
        shared_ptr<DocumentData> held = m_document;
        m_history.Rollback(m_document);
        if (m_document.get() != held.get()) {
            m_pending |=
                WSC_LayerTree | WSC_Document | WSC_History | WSC_Rollback | viewChanges(held.get(), m_document.get());
            takeAnnotations(m_document);
        }
    }
    m_history.EndIsolationGroup(id, keep);
    if (mode == UndoRedo::SyncNewOpen) m_unchanged = m_history.ActualDocument().get();
    if (m_graph) {
        if (!m_graph->IsValid()) m_graph->Validate(false);
        // The documents the group left behind go once no thumbnail job reads them any more.
        m_graph->WaitThumbnailJobs();
    }
    UseUndoPosition();
    if (rolledBack && m_transactionPushed) popBusy();
    if (rolledBack) m_transactionPushed = false;
}

void WorkSpace::UseUndoPosition()
{
    const shared_ptr<DocumentData>& D = m_history.ActualDocument();
    int C = WSC_History | WSC_Document;
    if (D.get() != m_document.get()) {
        C |= viewChanges(m_document.get(), D.get());
        m_document = D;
        if (m_pending & WSC_StateRestore) {
            C |= WSC_LayerTree;
        } else {
            const bool maskBefore = m_activeLayers.maskSelected != 0;
            takeAnnotations(m_document);
            const bool maskNow = m_activeLayers.maskSelected != 0;
            if (maskNow == maskBefore) {
                C |= WSC_LayerTree;
            } else {
                DataStorage::ChannelSet working;
                if (maskNow && m_activeLayers.layers.size() == 1)
                    working = DataStorage::ChannelSet{DataStorage::Mask};
                else if (m_graph && m_graph->WorkingChannels().count() == 1)
                    working = m_document->ChannelSet();
                if (m_graph) {
                    if (m_activeLayers.layers.size() == 1 && m_activeLayers.layers.front() != 0)
                        m_graph->SetActiveLayer(m_activeLayers.layers.front(), maskNow);
                    m_graph->SetWorkingChannels(working);
                    // The view shows what is now edited (the mask, or the colour channels again).
                    m_visibleChannels = m_graph->WorkingChannels();
                    NormalizeVisibleChannels(false);
                }
                C |= WSC_LayerTree | WSC_WorkingChannels | WSC_LayerContent | WSC_LayerProperties;
            }
        }
    }
    if (m_document && m_document->Root() && m_document->Root()->GetThumbnailTag(false).isEmpty()) {
        if (m_graph) m_graph->GenLayersThumbnail(m_document, 0, -4);
        m_deferred |= 0x10;
    }
    SendWorkSpaceChanges(WorkSpaceChangeFlags(C));
}

bool WorkSpace::SmartRestoreDocumentState(const QString& tag, unsigned id, const void* data,
                                          int (*compare)(const shared_ptr<DocumentData>&, unsigned, const void*),
                                          WorkSpaceChangeFlags changes)
{
    if (tag.isEmpty()) return false;
    const UndoRedo* G = m_history.ActiveGroup();
    // Only the root's steps take part: inside an isolation group a flip to the partner (the state
    // before the group) would leave the tool's run.
    if (!G || G->id != 0) return false;
    auto tagOf = [](const UndoRedo::DataHolder& e) { return UndoRedo::DataHolder::ParseInfoText(e.name, false); };
    auto matches = [&](const UndoRedo::DataHolder& e) { return compare(e.document, id, data) == 1; };
    const WorkSpaceChangeFlags restore = changes | WSC_StateRestore;
    const int c = G->current;
    const bool atRoot = G->id == 0;
    const UndoRedo* P = m_history.ActiveGroup(m_history.Partner());
    const bool partnerUsable = m_history.CanFlipState() && P && P->id == 0 && P->current >= 0;

    if (c >= 0 && atRoot && c == int(G->entries.size()) - 1 && tagOf(G->entries[size_t(c)]) == tag &&
        compare(G->entries[size_t(c)].document, id, data) == 0) {
        if (partnerUsable && matches(P->entries[size_t(P->current)])) {
            SendWorkSpaceChanges(restore);
            m_history.FlipState();
            UseUndoPosition();
            return true;
        }
        if (c >= 1 && tagOf(G->entries[size_t(c - 1)]) == tag && matches(G->entries[size_t(c - 1)])) {
            SendWorkSpaceChanges(restore);
            Undo();
            return true;
        }
    }
    if (c >= 0 && atRoot && matches(G->entries[size_t(c)])) return true;
    if (partnerUsable && P->current == int(P->entries.size()) - 1 && tagOf(P->entries[size_t(P->current)]) == tag &&
        matches(P->entries[size_t(P->current)])) {
        SendWorkSpaceChanges(restore);
        m_history.FlipState();
        UseUndoPosition();
        return true;
    }
    if (c >= 0 && atRoot && c + 1 < int(G->entries.size()) && tagOf(G->entries[size_t(c + 1)]) == tag &&
        matches(G->entries[size_t(c + 1)])) {
        SendWorkSpaceChanges(restore);
        Redo();
        return true;
    }
    return false;
}

// Selections.

void WorkSpace::SetActiveSelection(unsigned id)
{
    if (id == m_activeSelection) return;
    m_deselectedSelection = id == 0 ? m_activeSelection : 0;
    m_activeSelection = id;
    int changes;
    if (InTransaction()) {
        m_document.ExclusiveData();
        m_document->SetActiveSelection(id);
        if (id == 0) m_document->SetActiveSelectionAnnotation(0);
        changes = WSC_SelectionContent | WSC_ActiveSelection | WSC_Flush;
    } else {
        m_unchanged = nullptr;
        changes = WSC_SelectionContent | WSC_ActiveSelection | WSC_Snapshot | WSC_Flush;
    }
    if (m_graph) changes |= m_graph->SetActiveSelection(m_document ? m_document->GetSelection(id).get() : nullptr);
    SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
}

DataStorage::DataChannel* WorkSpace::rwSelectionRaster(unsigned id)
{
    checkTransaction();
    shared_ptr<Selection>& s = rwGetSelection(m_document, id, 0);
    if (!s) return nullptr;
    return s->rwRaster().exclusiveData();
}

void WorkSpace::SetSelectionRaster(unsigned id, const Selection::RasterPtr& raster)
{
    checkTransaction();
    shared_ptr<Selection>& s = rwGetSelection(m_document, id, 0);
    if (!s) return;
    s->SetRaster(raster);
    if (m_graph) m_graph->InvalidateSelection(id, Detail::tRegion<int>(Detail::RectT<int>(0, 0, m_document->Size().width, m_document->Size().height)));
    SendWorkSpaceChanges(WorkSpaceChangeFlags(id == m_activeSelection ? 0x600 : 0x100));
}

void WorkSpace::TranslateSelection(unsigned id, const Detail::PointT<int>& offset)
{
    checkTransaction();
    shared_ptr<Selection>& s = rwGetSelection(m_document, id, 0);
    if (!s) return;
    BufferMgr buffers;
    s->Translate(offset, m_document->Size(), buffers, XFormStrategies());
    if (id != m_activeSelection) return;
    if (m_graph) m_graph->InvalidateSelection(id, Detail::tRegion<int>(Detail::RectT<int>(0, 0, m_document->Size().width, m_document->Size().height)));
    SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_SelectionContent | WSC_ActiveSelection));
}

DataStorage::DataChannel* WorkSpace::CreateSelectionRaster(Selection*& selection, bool activate, bool keepContent)
{
    checkTransaction();
    selection = nullptr;
    if (!m_document) return nullptr;
    const Detail::SizeT<int> size = m_document->Size();
    auto emptyRaster = [&] {
        return Selection::RasterPtr(new DataStorage::DataChannel(size, DataStorage::TypeUInt8));
    };
    unsigned S = m_activeSelection ? m_activeSelection : m_deselectedSelection;
    const shared_ptr<Selection>& existing = m_document->GetSelection(S);
    shared_ptr<Selection> copySource;
    if (existing && existing->IsLocked() && keepContent && m_activeSelection) {
        copySource = existing;
    } else if (!(existing && !existing->IsLocked() && S != 0)) {
        S = 0;
        for (const auto& candidate : m_document->Selections())
            if (candidate && !candidate->IsLocked()) {
                S = candidate->Id();
                break;
            }
    }
    if (copySource || S == 0) {
        shared_ptr<Selection> made;
        if (copySource) {
            made = shared_ptr<Selection>(static_cast<Selection*>(copySource->Clone()));
            made->SetLocked(false);
            made->ClearThumbnails();
            made->rwRaster().exclusiveData();
        } else {
            made = shared_ptr<Selection>(new Selection);
            made->SetRaster(emptyRaster());
        }
        made->SetId(0);
        made->SetName(NextSelectionName());
        const unsigned id = AddSelection(made, activate, 0, InsertAbove);
        shared_ptr<Selection>& added = rwGetSelection(m_document, id, 0);
        if (!added) return nullptr;
        selection = added.get();
        added->SetDirtyOpacityBounds();
        return added->rwRaster().exclusiveData();
    }
    shared_ptr<Selection>& s = rwGetSelection(m_document, S, 0);
    if (!s) return nullptr;
    const Detail::tRegion<int> whole(Detail::RectT<int>(0, 0, size.width, size.height));
    DataStorage::DataChannel* raster = nullptr;
    if (keepContent && S == m_activeSelection) {
        raster = s->rwRaster().exclusiveData();
        if (m_graph) m_graph->InvalidateSelection(S, whole);
        SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_SelectionContent | WSC_ActiveSelection));
    } else {
        s->SetRaster(emptyRaster());
        s->SetOffset(Detail::PointT<int>(0, 0));
        raster = s->rwRaster().exclusiveData();
        if (S == m_activeSelection) {
            if (m_graph) m_graph->InvalidateSelection(S, whole);
            SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_SelectionContent | WSC_ActiveSelection));
        } else if (activate) {
            m_activeSelection = S;
            m_deselectedSelection = 0;
            m_document->SetActiveSelection(S);
            int changes = WSC_SelectionContent | WSC_ActiveSelection;
            if (m_graph) {
                changes |= m_graph->SetActiveSelection(s.get());
                m_graph->GenOthersThumbnail(ThumbnailSelection, m_document, S);
            }
            SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
        }
    }
    selection = s.get();
    s->SetDirtyOpacityBounds();
    return raster;
}

shared_ptr<Selection>& WorkSpace::rwGetSelection(shared_ptr<DocumentData>& document, unsigned id, int thumbnails)
{
    if (id == 0 || !document || !document->GetSelection(id)) return shared_ptr<Selection>::rwNull();
    document.ExclusiveData();
    for (const shared_ptr<Selection>& constHandle : document->Selections()) {
        if (!constHandle || constHandle->Id() != id) continue;
        // The list is private to this document now; its handles may be written.
        shared_ptr<Selection>& handle = const_cast<shared_ptr<Selection>&>(constHandle);
        const Selection* old = handle.get();
        handle.ExclusiveData();
        if (m_graph) m_graph->UpdateSelectionPtr(id, handle.get(), handle.get() != old, document, thumbnails);
        return handle;
    }
    return shared_ptr<Selection>::rwNull();
}

void WorkSpace::SetSelectionName(unsigned id, const QString& name)
{
    checkTransaction();
    shared_ptr<Selection>& s = rwGetSelection(m_document, id, 1);
    if (!s) return;
    s->SetName(name);
    SendWorkSpaceChanges(id == m_activeSelection ? WSC_ActiveSelection : WSC_SelectionList);
}

void WorkSpace::SetSelectionLocked(unsigned id, bool locked)
{
    checkTransaction();
    shared_ptr<Selection>& s = rwGetSelection(m_document, id, 1);
    if (!s) return;
    s->SetLocked(locked);
    SendWorkSpaceChanges(id == m_activeSelection ? WSC_ActiveSelection : WSC_SelectionList);
}

unsigned WorkSpace::AddSelection(shared_ptr<Selection>& selection, bool activate, unsigned referenceId,
                                 eInsertMode mode)
{
    checkTransaction();
    if (!selection || !m_document) return 0;
    if (selection->Id() == 0) {
        selection.ExclusiveData();
        selection->SetId(m_document->MakeSelectionId());
    }
    selection->InitValidation(m_document.get());
    m_document.ExclusiveData();
    unsigned id = m_document->AddSelection(selection, referenceId, mode);
    if (selection->GetThumbnailTag().isEmpty() && m_graph)
        m_graph->GenOthersThumbnail(ThumbnailSelection, m_document, id);
    int changes = WSC_SelectionList;
    if (activate) {
        m_activeSelection = id;
        m_deselectedSelection = 0;
        m_document->SetActiveSelection(id);
        changes = WSC_SelectionList | WSC_SelectionContent | WSC_ActiveSelection;
        if (m_graph) changes |= m_graph->SetActiveSelection(selection.get());
    }
    SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
    return id;
}

void WorkSpace::RemoveSelection(unsigned id)
{
    checkTransaction();
    if (!m_document) return;
    m_document.ExclusiveData();
    m_document->UnlinkSelection(id);
    int changes = WSC_SelectionList;
    if (id == m_activeSelection) {
        m_activeSelection = 0;
        m_document->SetActiveSelectionAnnotation(0);
        changes = WSC_SelectionList | WSC_SelectionContent | WSC_ActiveSelection;
        if (m_graph) changes |= m_graph->SetActiveSelection(nullptr);
    }
    if (id == m_deselectedSelection) m_deselectedSelection = 0;
    SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
}

namespace {

QString copySuffix() { return QLatin1Char(' ') + QCoreApplication::translate("Document", "copy"); }

// The number a default name ends with (a copy suffix and what follows it are ignored); -1 for none.
qint64 nameNumber(const QString& name)
{
    QString s = name;
    int copy = s.lastIndexOf(copySuffix());
    if (copy >= 0) s.truncate(copy);
    s = s.trimmed();
    return trailingNumber(s);
}

// The copy number of `text` relative to `base` (any base when null); 0 when it has none.
qint64 copyNumber(const QString& text, const QString* base)
{
    const QString S = copySuffix();
    int at = text.lastIndexOf(S);
    if (at < 0) return 0;
    int end = at + S.size();
    if (base && text.left(end) != *base) return 0;
    if (end == text.size()) return 1;
    if (text[end] != QLatin1Char(' ')) return 0;
    bool ok = false;
    const qint64 n = text.mid(end + 1).toLongLong(&ok, 10);
    return ok ? n : 1;
}

void walkLayers(const LayerGroup* group, const std::function<void(const Layer*)>& fn)
{
    for (const auto& child : group->GetChildren()) {
        if (!child) continue;
        fn(child.get());
        if (auto* g = dynamic_cast<const LayerGroup*>(child.get())) walkLayers(g, fn);
    }
}

}  // namespace

QString WorkSpace::NextSelectionName() const
{
    qint64 highest = 0;
    if (m_document)
        for (const auto& sel : m_document->Selections())
            if (sel) highest = std::max(highest, nameNumber(sel->Name()));
    return QCoreApplication::translate("Document", "Selection %1").arg(nextNumber(highest));
}

namespace {

// The highest default-name numbers of groups (slot 0) and other layers (slot 1).
void maxLayerNameNumbers(const DocumentData* document, qint64* numbers)
{
    numbers[0] = numbers[1] = 0;
    if (!document || !document->Root()) return;
    walkLayers(document->Root().get(), [&](const Layer* l) {
        int slot = l->Type() == LayerTypeGroup ? 0 : 1;
        numbers[slot] = std::max(numbers[slot], nameNumber(l->Name()));
    });
}

QString layerName(eLayerType type, qint64 group, qint64 layer)
{
    if (type == LayerTypeGroup) return QCoreApplication::translate("Document", "Group %1").arg(nextNumber(group));
    return QCoreApplication::translate("Document", "Layer %1").arg(nextNumber(layer));
}

}  // namespace

void WorkSpace::FillMaxLayerNameId(int* numbers) const
{
    for (int i = 0; i < 7; ++i) numbers[i] = 0;
    qint64 wide[2];
    maxLayerNameNumbers(m_document.get(), wide);
    // Numbers past the int range are held at its end.
    for (int i = 0; i < 2; ++i) numbers[i] = int(std::min<qint64>(wide[i], std::numeric_limits<int>::max()));
}

QString WorkSpace::NextLayerName(eLayerType type, const int* numbers) const
{
    return layerName(type, numbers[0], numbers[1]);
}

QString WorkSpace::NextLayerName(eLayerType type) const
{
    qint64 numbers[2];
    maxLayerNameNumbers(m_document.get(), numbers);
    return layerName(type, numbers[0], numbers[1]);
}

QString WorkSpace::LayerDuplicateName(const QString& name) const
{
    QString base;
    qint64 highest = copyNumber(name, nullptr);
    if (highest > 0)
        base = name.left(name.lastIndexOf(copySuffix()) + copySuffix().size());
    else
        base = name + copySuffix();
    if (m_document && m_document->Root())
        walkLayers(m_document->Root().get(),
                   [&](const Layer* l) { highest = std::max(highest, copyNumber(l->Name(), &base)); });
    if (highest == 0) return base;
    return QStringLiteral("%1 %2").arg(base).arg(nextNumber(highest));
}

// Active layers.

void WorkSpace::ClearRestoreDocumentState() { m_history.ClearRestoreTag(); }

void WorkSpace::SetActiveLayers(const Document::ActiveLayers& requested)
{
    if (requested == m_activeLayers) return;
    ClearRestoreDocumentState();
    const bool maskBefore = m_activeLayers.maskSelected != 0;
    m_activeLayers = requested;
    int changes = WSC_LayerContent | WSC_LayerProperties | WSC_Flush;
    if ((m_activeLayers.maskSelected != 0) != maskBefore) {
        if (m_activeLayers.maskSelected) {
            const bool keep = m_activeLayers.layers.size() == 1 && m_document &&
                              m_document->GetLayer(m_activeLayers.layers.front()) &&
                              m_document->GetLayer(m_activeLayers.layers.front())->HasMask();
            if (!keep) m_activeLayers.maskSelected = 0;
        }
        if (m_graph && m_document) {
            const bool mask = m_activeLayers.maskSelected != 0;
            DataStorage::ChannelSet W = m_graph->WorkingChannels();
            bool changed = false;
            if (W.count() == 1) {
                if ((mask && (W.contains(DataStorage::Alpha) || W.contains(DataStorage::Selection))) ||
                    (!mask && W.contains(DataStorage::Mask))) {
                    m_graph->SetWorkingChannels(m_document->ChannelSet());
                    changed = true;
                }
            } else if (W.count() > 1 && mask) {
                m_graph->SetWorkingChannels(DataStorage::ChannelSet{DataStorage::Mask});
                changed = true;
            }
            if (changed) {
                SetVisibleChannels(m_graph->WorkingChannels());
                changes |= WSC_WorkingChannels;
            }
        }
    }
    if (m_graph) {
        unsigned single = m_activeLayers.layers.size() == 1 ? m_activeLayers.layers.front() : 0;
        changes |= m_graph->SetActiveLayerFlags(single, m_activeLayers.maskSelected != 0);
    }
    SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
}

void WorkSpace::SetSingleActiveLayer(unsigned id)
{
    if (id == 0) {
        if (!m_activeLayers.layers.empty()) SetActiveLayers(Document::ActiveLayers());
        return;
    }
    if (m_activeLayers.layers.size() == 1 && m_activeLayers.layers.front() == id && !m_activeLayers.maskSelected)
        return;
    ClearRestoreDocumentState();
    m_activeLayers.SetSingleActiveLayer(id);
    int changes = WSC_LayerContent | WSC_LayerProperties | WSC_Flush;
    if (m_graph) changes |= m_graph->SetActiveLayerFlags(id, false);
    SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
}

// Layer operations.

shared_ptr<LayerGroup>& WorkSpace::rwTargetGroup(unsigned id)
{
    if (id == 0) {
        m_document.ExclusiveData();
        if (m_graph) {
            m_graph->ResetDocument();
            m_graph->GenLayersThumbnail(m_document, 0, -4);
        }
        return m_document->rwRoot();
    }
    return rwGet<LayerGroup>(m_document, id, -4);
}

unsigned WorkSpace::internalAddLayer(shared_ptr<Layer>& layer, bool makeActive, unsigned parentId,
                                     unsigned referenceId, eInsertMode mode)
{
    checkTransaction();
    if (!layer || !m_document) return 0;
    shared_ptr<LayerGroup>& parent = rwTargetGroup(parentId);
    if (!parent) {
        qCritical("ParentId(%d) isn't LayerGroup\n", int(parentId));
        return 0;
    }
    if (layer->Id() == 0) {
        layer.ExclusiveData();
        layer->SetId(m_document->MakeLayerId());
    }
    layer->InitValidation(m_document.get());
    if (m_graph && layer->GetThumbnailTag(false).isEmpty())
        m_graph->GenLayersThumbnail(m_document, layer->Id(), layer->Type() == LayerTypeGroup ? -4 : -1);
    if (m_graph && layer->HasMask() && layer->GetThumbnailTag(true).isEmpty())
        m_graph->GenLayersThumbnail(m_document, layer->Id(), -2);
    parent.ExclusiveData();
    parent->AddChild(layer, referenceId, mode);
    int flags = WSC_LayerTree | WSC_LayerList;
    if (makeActive) {
        m_activeLayers.SetSingleActiveLayer(layer->Id());
        flags = WSC_LayerTree | WSC_LayerList | WSC_LayerContent | WSC_LayerProperties;
    }
    SendWorkSpaceChanges(WorkSpaceChangeFlags(flags));
    return layer->Id();
}

void WorkSpace::MoveLayer(const Document::ActiveLayers& input, unsigned newParentId, unsigned referenceId,
                          eInsertMode mode)
{
    checkTransaction();
    if (!m_document) return;
    Document::ActiveLayers list = input;
    m_document->NormalizeActiveLayers(list, newParentId);
    if (!rwTargetGroup(newParentId)) {
        qCritical("NewParentId(%d) isn't LayerGroup\n", int(newParentId));
        return;
    }
    for (unsigned id : list.layers) {
        shared_ptr<LayerGroup>& from = rwGetParentGroup(m_document, id, -4);
        if (!from) {
            qCritical("Can't find parent group for LayerId(%d)\n", int(id));
            continue;
        }
        from.ExclusiveData();
        shared_ptr<Layer> layer = from->UnlinkChild(id);
        // Reach the new parent again: unlinking may have detached groups on its path.
        shared_ptr<LayerGroup>& to = rwTargetGroup(newParentId);
        to.ExclusiveData();
        to->AddChild(layer, referenceId, mode);
        referenceId = id;
        mode = InsertBelow;
    }
    SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_LayerTree | WSC_LayerList));
}

void WorkSpace::activateAfterRemoval(unsigned next)
{
    if (next == 0 && m_document && !m_document->Root()->GetChildren().empty())
        next = m_document->Root()->GetChildren().front()->Id();
    m_activeLayers.SetSingleActiveLayer(next);
    int flags = WSC_LayerTree | WSC_LayerList | WSC_LayerContent | WSC_LayerProperties;
    if (m_graph) flags |= m_graph->SetActiveLayerFlags(next, m_activeLayers.maskSelected != 0);
    SendWorkSpaceChanges(WorkSpaceChangeFlags(flags));
}

void WorkSpace::RemoveLayer(unsigned id, bool withContents)
{
    checkTransaction();
    if (!m_document) return;
    shared_ptr<LayerGroup>& parent = rwGetParentGroup(m_document, id, -4);
    if (!parent) {
        qCritical("Can't find parent group for LayerId(%d)\n", int(id));
        return;
    }
    const bool wasActive = m_activeLayers.ExistLayer(id);
    unsigned reference = 0, next = 0;
    eInsertMode mode = InsertAbove;
    if (wasActive) {
        const auto& children = parent->GetChildren();
        size_t i = 0;
        while (i < children.size() && children[i]->Id() != id) ++i;
        if (i + 1 < children.size()) {
            reference = next = children[i + 1]->Id();
            mode = InsertAbove;
        } else if (i > 0) {
            reference = next = children[i - 1]->Id();
            mode = InsertBelow;
        } else {
            next = parent->Id();
        }
    }
    parent.ExclusiveData();
    shared_ptr<Layer> removed = parent->UnlinkChild(id);
    auto* group = dynamic_cast<LayerGroup*>(removed.get());
    if (group && !withContents && !group->GetChildren().empty()) {
        LayerGroup::Children contents = group->GetChildren();
        for (const auto& child : contents) {
            parent->AddChild(child, reference, mode);
            reference = child->Id();
            mode = InsertBelow;
        }
        removed.ExclusiveData();
        auto* own = static_cast<LayerGroup*>(removed.get());
        for (const auto& child : contents) own->UnlinkChild(child->Id());
    }
    if (wasActive)
        activateAfterRemoval(next);
    else
        SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_LayerTree | WSC_LayerList));
}

void WorkSpace::RemoveLayer(const Document::ActiveLayers& input)
{
    checkTransaction();
    if (!m_document) return;
    Document::ActiveLayers list = input;
    m_document->NormalizeActiveLayers(list, 0);
    if (list.layers.empty()) return;
    // The next active layer is chosen before anything is removed.
    const unsigned F = list.layers.front();
    std::vector<const LayerGroup*> path;
    m_document->GetParentsToLayer(F, path, true);
    unsigned next = 0;
    if (!path.empty()) {
        unsigned C = F;
        const LayerGroup* G = path.back();
        for (const LayerGroup* g : path) {
            if (g->Id() == 0 || !list.ExistLayer(g->Id())) {
                G = g;
                break;
            }
            C = g->Id();
        }
        const auto& children = G->GetChildren();
        size_t ci = 0;
        while (ci < children.size() && children[ci]->Id() != C) ++ci;
        for (size_t j = ci + 1; j < children.size() && !next; ++j)
            if (!list.ExistLayer(children[j]->Id())) next = children[j]->Id();
        for (size_t j = ci; j-- > 0 && !next;)
            if (!list.ExistLayer(children[j]->Id())) next = children[j]->Id();
        if (!next) next = G->Id();
    }
    for (unsigned id : list.layers) {
        shared_ptr<LayerGroup>& parent = rwGetParentGroup(m_document, id, -4);
        if (!parent) {
            qCritical("Can't find parent group for LayerId(%d)\n", int(id));
            continue;
        }
        parent.ExclusiveData();
        parent->UnlinkChild(id);
    }
    activateAfterRemoval(next);
}

void WorkSpace::SetLayerName(unsigned id, const QString& name)
{
    checkTransaction();
    shared_ptr<Layer>& l = rwGetLayer(m_document, id, 1);
    if (!l) return;
    l->SetName(name);
    SendWorkSpaceChanges(id == singleActive() ? WSC_LayerProperties : WSC_LayerList);
}

void WorkSpace::SetLayerCommonVisible(unsigned id, bool visible)
{
    checkTransaction();
    shared_ptr<Layer>& l = rwGetLayer(m_document, id, 0);
    if (!l) return;
    l->SetCommonVisible(visible);
    if (m_graph) m_graph->InvalidateLayerEffects(id, -1, l->BlendChannels());
    const unsigned A = singleActive();
    int flags = WSC_LayerList;
    if (A == id) {
        flags = WSC_LayerContent;
    } else if (A != 0) {
        std::vector<const LayerGroup*> path;
        m_document->GetParentsToLayer(A, path, true);
        bool containsA = false;
        for (const LayerGroup* g : path) containsA |= g->Id() == id;
        if (containsA) {
            flags = WSC_LayerList | WSC_LayerContent;
        } else {
            const shared_ptr<DocumentData>& start = m_history.ActualDocument();
            auto now = m_document->Get<LayerGroup>(A);
            auto before = start ? start->Get<LayerGroup>(A) : shared_ptr<LayerGroup>();
            if (now && before && now->IsVisible() != before->IsVisible()) flags = WSC_LayerList | WSC_LayerContent;
        }
    }
    SendWorkSpaceChanges(WorkSpaceChangeFlags(flags));
}

void WorkSpace::SetLayerCommonVisible(const Document::ActiveLayers& layers, bool visible)
{
    checkTransaction();
    if (m_activeLayers.layers.size() >= 2) {
        for (unsigned id : layers.layers) {
            const shared_ptr<Layer>& l = m_document->GetLayer(id);
            if (!l || l->IsCommonVisible() == visible) continue;
            shared_ptr<Layer>& w = rwGetLayer(m_document, id, 0);
            w->SetCommonVisible(visible);
            if (m_graph) m_graph->InvalidateLayerEffects(id, -1, w->BlendChannels());
        }
        SendWorkSpaceChanges(WSC_LayerList);
    } else if (singleActive() != 0) {
        SetLayerCommonVisible(singleActive(), visible);
    }
}

void WorkSpace::SetLayerLocks(unsigned id, LayerLocks locks)
{
    checkTransaction();
    shared_ptr<Layer>& l = rwGetLayer(m_document, id, 1);
    if (!l) return;
    const LayerLocks old = l->Locks();
    l->SetLayerLocks(locks);
    const unsigned A = singleActive();
    int flags = WSC_LayerList;
    if (A == id) {
        flags = WSC_LayerProperties;
    } else if (((locks | old) & LockAll) && A != 0) {
        std::vector<const LayerGroup*> path;
        m_document->GetParentsToLayer(A, path, true);
        for (const LayerGroup* g : path)
            if (g->Id() == id) flags = WSC_LayerList | WSC_LayerProperties;
    }
    SendWorkSpaceChanges(WorkSpaceChangeFlags(flags));
}

void WorkSpace::SetLayerMaskLinked(unsigned id, bool linked)
{
    checkTransaction();
    shared_ptr<Layer>& l = rwGetLayer(m_document, id, 1);
    if (!l) return;
    l->SetMaskLinked(linked);
    SendWorkSpaceChanges(id == singleActive() ? WSC_LayerProperties : WSC_LayerList);
}

// Gives a copied layer (already private) a new id and name and validates it against the working
// snapshot.
void WorkSpace::prepareCopy(shared_ptr<Layer>& copy, bool sameDocument, unsigned& nextId, int* counters,
                            const Detail::PointT<int>& offset, BufferMgr& buffers)
{
    copy->SetId(nextId++);
    if (offset.x != 0 || offset.y != 0) {
        copy->Translate(offset, m_document->Size(), buffers, XFormStrategies(2));
        if (copy->HasMask()) copy->TranslateMask(offset, m_document->Size(), buffers, XFormStrategies(2));
    }
    if (sameDocument) {
        copy->SetName(LayerDuplicateName(copy->Name()));
    } else {
        const int slot = copy->Type() == LayerTypeGroup ? 0 : 1;
        copy->SetName(NextLayerName(copy->Type(), counters));
        ++counters[slot];
    }
    // A copy enters the document like any other layer.
    copy->InitValidation(m_document.get());
    if (m_graph) {
        m_graph->GenLayersThumbnail(m_document, copy->Id(), copy->Type() == LayerTypeGroup ? -4 : -1);
        if (copy->HasMask()) m_graph->GenLayersThumbnail(m_document, copy->Id(), -2);
    }
}

// The contents of a copied group (the group itself already has its new id and name): every
// child becomes a private copy prepared like the group, in list order, and a child group is
// handled the same way. `source` is the document the group was copied from.
void WorkSpace::DeepDuplicator(LayerGroup* group, const shared_ptr<DocumentData>& source, bool sameDocument,
                               unsigned& nextId, int* nameCounters, const Detail::PointT<int>& offset)
{
    if (!group) return;
    BufferMgr buffers;
    // Take every child out first, so that new ids never meet old ones during the lookups.
    LayerGroup::Children children = group->GetChildren();
    for (const auto& c : children) group->UnlinkChild(c->Id());
    unsigned reference = 0;
    for (auto child : children) {
        child.ExclusiveData();
        prepareCopy(child, sameDocument, nextId, nameCounters, offset, buffers);
        DeepDuplicator(dynamic_cast<LayerGroup*>(child.get()), source, sameDocument, nextId, nameCounters, offset);
        group->AddChild(child, reference, reference ? InsertBelow : InsertAbove);
        reference = child->Id();
    }
}

void WorkSpace::Duplicate(const shared_ptr<DocumentData>& source, const Document::ActiveLayers& input,
                          const Detail::PointT<int>& offset)
{
    checkTransaction();
    if (!m_document || !source) return;
    Document::ActiveLayers list = input;
    source->NormalizeActiveLayers(list, 0);
    const bool sameDocument = source.get() == m_document.get();
    int counters[7] = {0, 0, 0, 0, 0, 0, 0};
    if (!sameDocument) FillMaxLayerNameId(counters);

    unsigned parentId = 0, reference = 0;
    if (!m_activeLayers.layers.empty()) {
        const unsigned A = m_activeLayers.layers.front();
        LayerLocks inherited, own;
        const LayerGroup* parent = m_document->DetailLayerLocks(A, inherited, own);
        if (parent && !(inherited & LockAll)) {
            parentId = parent->Id();
            reference = A;
        }
    }
    unsigned nextId = 1;
    if (m_document->Root()) {
        walkLayers(m_document->Root().get(), [&](const Layer* l) { nextId = std::max(nextId, l->Id() + 1); });
    }
    // Copies made before the source is read again must not change it: keep the source alive.
    const shared_ptr<DocumentData> from = source;
    BufferMgr buffers;
    std::vector<unsigned> copies;
    for (auto it = list.layers.rbegin(); it != list.layers.rend(); ++it) {
        const shared_ptr<Layer>& original = from->GetLayer(*it);
        if (!original) continue;
        shared_ptr<Layer> copy = original;
        copy.ExclusiveData();  // the source's tree holds the original: this makes a copy
        prepareCopy(copy, sameDocument, nextId, counters, offset, buffers);
        DeepDuplicator(dynamic_cast<LayerGroup*>(copy.get()), from, sameDocument, nextId, counters, offset);
        shared_ptr<LayerGroup>& parent = rwTargetGroup(parentId);
        if (!parent) {
            qCritical("ParentId(%d) isn't LayerGroup\n", int(parentId));
            return;
        }
        parent.ExclusiveData();
        parent->AddChild(copy, reference, InsertAbove);
        reference = copy->Id();
        copies.insert(copies.begin(), copy->Id());
    }
    m_activeLayers.Clear();
    m_activeLayers.layers = copies;
    int flags = WSC_LayerTree | WSC_LayerList | WSC_LayerContent | WSC_LayerProperties;
    if (m_graph) flags |= m_graph->SetActiveLayerFlags(copies.size() == 1 ? copies.front() : 0, false);
    SendWorkSpaceChanges(WorkSpaceChangeFlags(flags));
}

void WorkSpace::SetLayerBlendChannels(unsigned id, const DataStorage::ChannelSet& channels)
{
    checkTransaction();
    shared_ptr<Layer>& l = rwGetLayer(m_document, id, 0);
    if (!l) return;
    const DataStorage::ChannelSet old = l->BlendChannels();
    l->SetBlendChannels(channels);
    DataStorage::ChannelSet changed;
    for (int c = 0; c < DataStorage::ChannelIdCount; ++c) {
        const auto ch = DataStorage::Channel(c);
        if (old.contains(ch) != l->BlendChannels().contains(ch)) changed.addChannel(ch);
    }
    if (m_graph) m_graph->InvalidateLayerEffects(id, -1, changed);
    SendWorkSpaceChanges(WorkSpaceChangeFlags(id == singleActive() ? 0xC0 : 0x20));
}

void WorkSpace::SetLayerAllEffectsDisabled(unsigned id, bool disabled)
{
    checkTransaction();
    shared_ptr<Layer>& l = rwGetLayer(m_document, id, 0);
    if (!l) return;
    l->SetAllEffectsDisabled(disabled);
    if (m_graph) m_graph->InvalidateLayerEffects(id, -2, l->BlendChannels());
    SendWorkSpaceChanges(WSC_LayerList);
}

int WorkSpace::AddLayerEffect(unsigned id, const shared_ptr<LayerEffect>& effect, int position)
{
    checkTransaction();
    if (!effect || !m_document) return -1;
    const shared_ptr<Layer>& existing = m_document->GetLayer(id);
    if (!existing || existing->Type() == LayerTypeAdjustment) return -1;
    for (const auto& e : existing->Effects())
        if (e && e->Type() == effect->Type()) return -1;
    shared_ptr<Layer>& l = rwGetLayer(m_document, id, 0);
    const int index = l->AddEffect(effect, position);
    m_activeLayers.SetActiveEffect(id, index);
    int flags = WSC_LayerList;
    if (m_graph && m_graph->HasLayerNode(id)) flags |= WSC_RebuildTree;
    SendWorkSpaceChanges(WorkSpaceChangeFlags(flags));
    return index;
}

void WorkSpace::RemoveLayerEffects(const Document::ActiveLayers& layers)
{
    checkTransaction();
    if (layers.layers.size() != 1 || !m_document) return;
    const unsigned id = layers.layers.front();
    const shared_ptr<Layer>& existing = m_document->GetLayer(id);
    if (!existing || existing->Type() == LayerTypeAdjustment) return;
    const int count = int(existing->Effects().size());
    std::vector<int> selected;
    if (layers.effectsSelected)
        for (int i : layers.effects)
            if (i >= 0 && i < count && std::find(selected.begin(), selected.end(), i) == selected.end())
                selected.push_back(i);
    shared_ptr<Layer>& l = rwGetLayer(m_document, id, 0);
    Layer::EffectList& list = l->rwEffects();
    if (selected.empty() || count == 1 || int(selected.size()) == count) {
        list.clear();
    } else {
        Layer::EffectList kept;
        for (int i = 0; i < count; ++i)
            if (std::find(selected.begin(), selected.end(), i) == selected.end()) kept.push_back(list[size_t(i)]);
        list = std::move(kept);
    }
    if (!list.empty()) {
        const int first = selected.empty() ? 0 : selected.front();
        m_activeLayers.SetActiveEffect(id, std::min(first, int(list.size()) - 1));
    } else {
        m_activeLayers.SetSingleActiveLayer(id);
    }
    if (m_graph) m_graph->InvalidateLayerEffects(id, -2, l->BlendChannels());
    int flags = id == singleActive() ? WSC_LayerProperties : WSC_LayerList;
    if (m_graph && m_graph->HasLayerNode(id)) flags |= WSC_RebuildTree;
    SendWorkSpaceChanges(WorkSpaceChangeFlags(flags));
}

void WorkSpace::MoveLayerEffects(const Document::ActiveLayers& layers, unsigned, int position)
{
    checkTransaction();
    if (layers.layers.size() != 1 || !m_document || !layers.effectsSelected) return;
    const unsigned id = layers.layers.front();
    const shared_ptr<Layer>& existing = m_document->GetLayer(id);
    if (!existing || existing->Type() == LayerTypeAdjustment) return;
    const int count = int(existing->Effects().size());
    std::vector<int> selected;
    for (int i : layers.effects) {
        // An index outside the list or named twice would lose or double an effect.
        if (i < 0 || i >= count || std::find(selected.begin(), selected.end(), i) != selected.end()) return;
        selected.push_back(i);
    }
    const int k = int(selected.size());
    if (k == 0) return;
    if (position < 0 || position >= count) position = count - 1;
    if (k == 1 && selected.front() == position) return;
    // The block of moved effects must fit between the position and the end of the list.
    if (position > count - k) return;
    shared_ptr<Layer>& l = rwGetLayer(m_document, id, 0);
    Layer::EffectList& list = l->rwEffects();
    Layer::EffectList others, block;
    for (int i : selected) block.push_back(list[size_t(i)]);
    for (int i = 0; i < count; ++i)
        if (std::find(selected.begin(), selected.end(), i) == selected.end()) others.push_back(list[size_t(i)]);
    Layer::EffectList result;
    result.reserve(size_t(count));
    result.insert(result.end(), others.begin(), others.begin() + position);
    result.insert(result.end(), block.begin(), block.end());
    result.insert(result.end(), others.begin() + position, others.end());
    list = std::move(result);
    std::vector<int> active;
    for (int i = 0; i < k; ++i) active.push_back(position + i);
    m_activeLayers.SetActiveEffects(id, active);
    if (m_graph) m_graph->InvalidateLayerEffects(id, -2, l->BlendChannels());
    int flags = id == singleActive() ? WSC_LayerProperties : WSC_LayerList;
    if (m_graph && m_graph->HasLayerNode(id)) flags |= WSC_RebuildTree;
    SendWorkSpaceChanges(WorkSpaceChangeFlags(flags));
}

void WorkSpace::SetLayerEffectDisabled(unsigned id, int index, bool disabled)
{
    checkTransaction();
    LayerEffect* effect = rwLayerEffect(id, index);
    if (!effect) return;
    effect->SetDisabled(disabled);
    if (m_graph) m_graph->InvalidateLayerEffects(id, index, m_document->GetLayer(id)->BlendChannels());
    SendWorkSpaceChanges(id == singleActive() ? WSC_LayerProperties : WSC_LayerList);
}

LayerEffect* WorkSpace::rwLayerEffect(unsigned id, int index)
{
    checkTransaction();
    if (!m_document) return nullptr;
    const shared_ptr<Layer>& existing = m_document->GetLayer(id);
    if (!existing || index < 0 || index >= int(existing->Effects().size())) return nullptr;
    shared_ptr<Layer>& l = rwGetLayer(m_document, id, 0);
    shared_ptr<LayerEffect>& e = l->rwEffect(index);
    if (!e) return nullptr;
    e.ExclusiveData();
    return e.get();
}

// ---------------------------------------------------------------------------------------------
// Masks

DataStorage::DataChannel* WorkSpace::rwLayerMask(unsigned id)
{
    checkTransaction();
    shared_ptr<Layer>& l = rwGetLayer(m_document, id, -2);
    if (!l) return nullptr;
    Layer::MaskPtr& mask = l->rwMask();
    return mask.exclusiveData();
}

void WorkSpace::SetLayerMask(unsigned id, const Layer::MaskPtr& mask, const Detail::PointT<int>& offset,
                             bool editMask)
{
    checkTransaction();
    shared_ptr<Layer>& l = rwGetLayer(m_document, id, -2);
    if (!l) return;
    l->SetMask(mask);
    DataStorage::ChannelSet blend = l->BlendChannels();
    if (mask) {
        if (!blend.contains(DataStorage::Mask)) {
            blend.addChannel(DataStorage::Mask);
            l->SetBlendChannels(blend);
        }
        l->SetMaskOffset(offset);
        l->InitValidation(m_document.get());
    } else if (blend.contains(DataStorage::Mask)) {
        blend.removeChannel(DataStorage::Mask);
        l->SetBlendChannels(blend);
    }
    const bool hasMaskChannel = l->BlendChannels().contains(DataStorage::Mask);
    if (m_graph) {
        const DataStorage::ChannelSet maskOnly{DataStorage::Mask};
        m_graph->InvalidateLayer(id, maskOnly, nullptr);
        m_graph->InvalidateLayerEffects(id, -1, maskOnly);
    }
    int flags = id == singleActive() ? (WSC_LayerContent | WSC_LayerProperties) : WSC_LayerList;
    const int wanted = (editMask && hasMaskChannel) ? 1 : 0;
    if (m_activeLayers.layers.size() == 1 && (m_activeLayers.maskSelected != 0) != (wanted != 0)) {
        m_activeLayers.maskSelected = wanted;
        DataStorage::ChannelSet working;
        if (wanted) working = DataStorage::ChannelSet{DataStorage::Mask};
        else if (m_graph && m_graph->WorkingChannels().count() == 1 && !mask) working = m_document->ChannelSet();
        if (!working.isEmpty()) {
            if (m_graph) m_graph->SetWorkingChannels(working);
            flags |= WSC_WorkingChannels;
        }
    }
    SendWorkSpaceChanges(WorkSpaceChangeFlags(flags));
}

void WorkSpace::ApplyLayerMask(const Document::ActiveLayers& layers)
{
    checkTransaction();
    if (layers.layers.size() != 1) return;
    const unsigned id = layers.layers.front();
    shared_ptr<Layer>& l = rwGetLayer(m_document, id, -1);
    if (!l) return;
    l->ApplyMask();
    InvalidateLayer(id, DataStorage::ChannelSet{DataStorage::Alpha}, false);
    SetLayerMask(id, Layer::MaskPtr(), Detail::PointT<int>(0, 0), false);
}

// ---------------------------------------------------------------------------------------------
// Invalidation

void WorkSpace::InvalidateLayer(unsigned id, bool bounds)
{
    InvalidateLayer(id, m_graph ? m_graph->WorkingChannels() : DataStorage::ChannelSet(), bounds);
}

namespace {

void markLayerBounds(const DocumentData* document, unsigned id, const DataStorage::ChannelSet& channels)
{
    if (!document) return;
    const shared_ptr<Layer>& l = document->GetLayer(id);
    if (!l) return;
    if (channels.contains(DataStorage::Mask)) l->SetDirtyMaskOpacityBounds();
    if (channels.contains(DataStorage::Alpha)) l->SetDirtyOpacityBounds();
}

}  // namespace

void WorkSpace::InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels, bool bounds)
{
    if (bounds) markLayerBounds(m_document.get(), id, channels);
    if (m_graph && !channels.isEmpty()) m_graph->InvalidateLayer(id, channels, nullptr);
}

void WorkSpace::InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels, const Detail::RectT<int>& area,
                                bool bounds)
{
    InvalidateLayer(id, channels, Detail::tRegion<int>(area), bounds);
}

void WorkSpace::InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels,
                                const Detail::tRegion<int>& area, bool bounds)
{
    if (bounds) markLayerBounds(m_document.get(), id, channels);
    if (m_graph && !channels.isEmpty()) m_graph->InvalidateLayer(id, channels, area);
}

void WorkSpace::InvalidateLayerEffects(unsigned id, int index)
{
    if (!m_document) return;
    const shared_ptr<Layer>& l = m_document->GetLayer(id);
    if (l) InvalidateLayerEffects(id, index, l->BlendChannels());
}

void WorkSpace::InvalidateLayerEffects(unsigned id, int index, const DataStorage::ChannelSet& channels)
{
    if (m_graph && !channels.isEmpty()) m_graph->InvalidateLayerEffects(id, index, channels);
}

void WorkSpace::InvalidateSelection(unsigned id, bool bounds)
{
    if (bounds && m_document)
        if (const shared_ptr<Selection>& s = m_document->GetSelection(id, false)) s->SetDirtyOpacityBounds();
    if (m_graph) m_graph->InvalidateSelection(id, static_cast<const Detail::RectT<int>*>(nullptr));
}

void WorkSpace::InvalidateSelection(unsigned id, const Detail::RectT<int>& area, bool bounds)
{
    InvalidateSelection(id, Detail::tRegion<int>(area), bounds);
}

void WorkSpace::InvalidateSelection(unsigned id, const Detail::tRegion<int>& area, bool bounds)
{
    if (bounds && m_document)
        if (const shared_ptr<Selection>& s = m_document->GetSelection(id, false)) s->SetDirtyOpacityBounds();
    if (m_graph) m_graph->InvalidateSelection(id, area);
}

// ---------------------------------------------------------------------------------------------
// Typed access

Layer::PlanePtr WorkSpace::RasterLayerPlane(unsigned id) const
{
    shared_ptr<RasterLayer> r = Get<RasterLayer>(id);
    return r ? r->Plane() : Layer::PlanePtr();
}

DataStorage::PixelPlane* WorkSpace::rwRasterLayerPlane(unsigned id, int thumbnails)
{
    checkTransaction();
    shared_ptr<RasterLayer>& r = rwGet<RasterLayer>(m_document, id, thumbnails);
    if (!r) return nullptr;
    return r->rwPlane().exclusiveData();
}

ArtisticLayer::HolderPtr WorkSpace::ArtisticLayerDataHolder(unsigned id) const
{
    shared_ptr<ArtisticLayer> a = Get<ArtisticLayer>(id);
    return a ? a->DataHolder() : ArtisticLayer::HolderPtr();
}

ArtisticLayer::sDataHolder* WorkSpace::rwArtisticLayerDataHolder(unsigned id, int thumbnails)
{
    checkTransaction();
    shared_ptr<ArtisticLayer>& a = rwGet<ArtisticLayer>(m_document, id, thumbnails);
    if (!a) return nullptr;
    return a->rwDataHolder().exclusiveData();
}

// ---------------------------------------------------------------------------------------------
// Current tool and modal editor

void WorkSpace::SetToolToImageWindow(const WorkSpaceTool* tool, DataView::ImageWindow* window)
{
    if (window) window->SetTool(tool ? tool->Proxy() : nullptr);
}

void WorkSpace::SetFilterToImageWindow(const WorkSpaceFilter* filter, DataView::ImageWindow* window)
{
    if (window) window->SetFilter(filter ? filter->Proxy() : nullptr);
}

void WorkSpace::SetTool(const SmartPtr<WorkSpaceTool>& tool)
{
    if (tool.get() == m_tool.get()) return;
    if (m_tool && m_tool->Proxy()->workspace) {
        Detail::ProxyWorkSpaceTool* proxy = m_tool->Proxy();
        if (DataView::ImageWindow* window = proxy->Window()) window->SetTool(nullptr);
        proxy->workspace = nullptr;
    }
    SmartPtr<WorkSpaceTool> previous = std::move(m_tool);
    m_tool = tool;
    previous = nullptr;
    if (!m_tool) return;
    Detail::ProxyWorkSpaceTool* proxy = m_tool->Proxy();
    if (proxy->workspace == this) return;
    SmartPtr<WorkSpaceTool> held = m_tool;
    if (WorkSpace* other = proxy->workspace) other->SetTool(nullptr);
    if (proxy->workspace && proxy->workspace != this)
        if (DataView::ImageWindow* window = proxy->Window()) window->SetTool(nullptr);
    proxy->workspace = this;
    if (m_imageWindow && m_tool.get() == held.get()) m_imageWindow->SetTool(proxy);
}

void WorkSpace::SetFilter(const SmartPtr<WorkSpaceFilter>& filter)
{
    if (filter.get() == m_filter.get()) return;
    if (m_filter && m_filter->Proxy()->workspace) {
        Detail::ProxyWorkSpaceFilter* proxy = m_filter->Proxy();
        if (DataView::ImageWindow* window = proxy->Window()) window->SetFilter(nullptr);
        m_filter->OnDisconnectWorkSpace();
        proxy->workspace = nullptr;
    }
    if (m_tool) SetTool(nullptr);
    SmartPtr<WorkSpaceFilter> previous = std::move(m_filter);
    m_filter = filter;
    previous = nullptr;
    if (!m_filter) return;
    Detail::ProxyWorkSpaceFilter* proxy = m_filter->Proxy();
    if (proxy->workspace == this) return;
    SmartPtr<WorkSpaceFilter> held = m_filter;
    if (WorkSpace* other = proxy->workspace) other->SetFilter(nullptr);
    if (proxy->workspace && proxy->workspace != this) {
        if (DataView::ImageWindow* window = proxy->Window()) window->SetFilter(nullptr);
        held->OnDisconnectWorkSpace();
    }
    proxy->workspace = this;
    held->OnConnectWorkSpace();
    if (m_imageWindow && m_filter.get() == held.get()) m_imageWindow->SetFilter(proxy);
}

void WorkSpace::RequestRemove_NIG_Filter()
{
    if (!m_filter) return;
    QTimer::singleShot(0, this, &WorkSpace::EmitRemove_NIG_Filter);
}

void WorkSpace::EmitRemove_NIG_Filter()
{
    if (m_filter) emit WorkSpaceChanges(WSC_RemoveFilter);
}

}  // namespace Nemro::Document

// ---------------------------------------------------------------------------------------------
// Merging and rasterizing

namespace Nemro::Document {

namespace {

// Hidden layers and hidden groups of the tree in document order; a hidden group's contents
// are not listed.
void collectHiddenLayers(const LayerGroup* group, std::vector<unsigned>& out)
{
    for (const auto& child : group->GetChildren()) {
        if (!child) continue;
        if (!child->IsVisible()) {
            out.push_back(child->Id());
            continue;
        }
        if (auto* g = dynamic_cast<const LayerGroup*>(child.get())) collectHiddenLayers(g, out);
    }
}

// The index of `id` among the group's children, or -1.
int childIndex(const LayerGroup* group, unsigned id)
{
    const auto& children = group->GetChildren();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] && children[i]->Id() == id) return int(i);
    return -1;
}

}  // namespace

void WorkSpace::RasterizeLayer(const Document::ActiveLayers& layers)
{
    checkTransaction();
    if (layers.layers.size() != 1 || !m_document) return;
    const unsigned id = layers.layers.front();
    const shared_ptr<Layer> L = m_document->GetLayer(id);
    if (!L) return;
    const QString tag = genThumbnailTag(m_document.get(), L.get());

    Layer::PlanePtr plane(new DataStorage::PixelPlane);
    Detail::PointT<int> offset;
    L->Rasterize(*plane.exclusiveData(), offset);

    shared_ptr<RasterLayer> R(new RasterLayer);
    R->SetId(id);
    R->SetName(L->Name());
    R->SetLayerLocks(L->Locks());
    R->SetOffset(L->Offset());
    R->SetBlendChannels(L->BlendChannels());
    R->SetCombiner(L->Combiner());
    R->rwEffects() = L->Effects();
    R->SetPlane(plane);
    // The bounds are looked at again on the next request.
    R->SetState((L->State() & ~LayerState(LayerBoundsDirty)) | LayerBoundsEmpty);
    R->TakeThumbnails(*L, false, tag, genThumbnailTag(m_document.get(), R.get()));
    if (L->HasMask()) {
        R->SetMask(L->Mask());
        R->SetMaskLinked(L->IsMaskLinked());
        R->SetMaskOffset(L->MaskOffset());
        if (!R->TakeThumbnails(*L, true, tag, genThumbnailTag(m_document.get(), R.get())) &&
            R->GetThumbnailTag(true).isEmpty() && m_graph) {
            shared_ptr<DocumentData> doc = m_document;
            m_graph->GenLayersThumbnail(doc, id, -2);
        }
    }
    R->InitValidation(m_document.get());

    shared_ptr<LayerGroup>& parent = rwGetParentGroup(m_document, id, 1);
    if (!parent) return;
    parent.ExclusiveData();
    const int index = childIndex(parent.get(), id);
    if (index < 0) return;
    const auto& children = parent->GetChildren();
    // Put R where L stood: above the sibling below, else below the sibling above.
    unsigned reference = 0;
    eInsertMode mode = InsertAbove;
    if (size_t(index) + 1 < children.size()) {
        reference = children[size_t(index) + 1]->Id();
    } else if (index > 0) {
        reference = children[size_t(index) - 1]->Id();
        mode = InsertBelow;
    }
    parent->UnlinkChild(id);
    parent->AddChild(shared_ptr<Layer>(R), reference, mode);

    int flags = m_graph ? m_graph->ChangeNodeLayerToRasterLayer(id, R.get()) : 0;
    flags |= id == singleActive() ? (WSC_LayerContent | WSC_LayerProperties) : WSC_LayerList;
    if (R->GetThumbnailTag(false).isEmpty() && m_graph) m_graph->GenLayersThumbnail(m_document, id, -1);
    SendWorkSpaceChanges(WorkSpaceChangeFlags(flags));
}

void WorkSpace::MergeLayer(const Document::ActiveLayers& layers, bool selectedOnly, bool visibleOnly)
{
    checkTransaction();
    if (!m_document) return;
    Document::ActiveLayers N = layers;
    m_document->NormalizeActiveLayers(N, 0);
    if (N.layers.empty()) return;

    // Merging reads colour: leave a mask or selection edit first, and say so at once.
    if (m_graph) {
        DataStorage::ChannelSet colours = m_document->ChannelSet();
        for (int c = DataStorage::Alpha; c <= 16; ++c) colours.removeChannel(DataStorage::Channel(c));
        const DataStorage::ChannelSet before = m_graph->WorkingChannels();
        if ((before & colours).isEmpty()) {
            m_graph->SetWorkingChannels(m_document->ChannelSet());
            const DataStorage::ChannelSet after = m_graph->WorkingChannels();
            if (!(after == before)) {
                const int mask = after.contains(DataStorage::Mask) ? 1 : 0;
                const bool flagChanged = (m_activeLayers.maskSelected != 0) != (mask != 0);
                m_activeLayers.maskSelected = mask;
                SendWorkSpaceChanges(WorkSpaceChangeFlags(flagChanged ? 0x1000C4 : 0x100004));
            }
        }
    }

    shared_ptr<RasterLayer> R(new RasterLayer);
    R->SetBlendChannels(m_document->ChannelSet());
    R->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    Layer::PlanePtr P(new DataStorage::PixelPlane);

    const auto& rootChildren = m_document->Root()->GetChildren();
    bool partial = false;
    if (selectedOnly) {
        partial = N.layers.size() != rootChildren.size();
        for (size_t i = 0; !partial && i < rootChildren.size(); ++i) partial = rootChildren[i]->Id() != N.layers[i];
    }

    std::vector<unsigned> remove;
    unsigned parentId = 0, reference = 0;
    eInsertMode mode = InsertAbove;
    unsigned chosen = 0;
    if (partial) {
        // The listed visible layers alone, first on top, rendered by a workspace of their own.
        shared_ptr<DocumentData> temp(new DocumentData(*m_document));
        temp->rwRoot() = shared_ptr<LayerGroup>(new LayerGroup);
        unsigned above = 0;
        for (auto it = N.layers.rbegin(); it != N.layers.rend(); ++it) {
            const shared_ptr<Layer>& l = m_document->GetLayer(*it);
            if (!l || !l->IsVisible()) continue;
            temp->rwRoot()->AddChild(l, above, InsertAbove);
            above = l->Id();
        }
        {
            WorkSpace renderer(m_graphFactory ? m_graphFactory(false) : nullptr);
            renderer.SetGenerateThumbnail(false);
            snapshots_t s;
            s.records.push_back({temp, QString()});
            renderer.SetDocuments(s, QString(), true);
            if (const DataStorage::DataPyramid* composite = renderer.SG_DataPyramid())
                *P.exclusiveData() = DataStorage::planeOf(*composite);
        }
        remove = N.layers;
        // The listed layer with the fewest enclosing groups, the last listed among equals.
        size_t best = SIZE_MAX;
        for (unsigned id : N.layers) {
            std::vector<const LayerGroup*> path;
            m_document->GetParentsToLayer(id, path, true);
            if (path.size() <= best) {
                best = path.size();
                chosen = id;
            }
        }
        const shared_ptr<LayerGroup>& Q = m_document->GetParentGroup(chosen);
        parentId = Q && Q.get() != m_document->Root().get() ? Q->Id() : 0;
        if (Q) {
            const auto& children = Q->GetChildren();
            const int x = childIndex(Q.get(), chosen);
            auto listed = [&](unsigned id) { return std::find(N.layers.begin(), N.layers.end(), id) != N.layers.end(); };
            for (int i = x - 1; i >= 0 && !reference; --i)
                if (!listed(children[size_t(i)]->Id())) {
                    reference = children[size_t(i)]->Id();
                    mode = InsertBelow;
                }
            for (size_t i = size_t(x) + 1; i < children.size() && !reference; ++i)
                if (!listed(children[i]->Id())) {
                    reference = children[i]->Id();
                    mode = InsertAbove;
                }
        }
        R->SetName(m_document->GetLayer(chosen)->Name());
        R->SetId(chosen);
    } else {
        if (const DataStorage::DataPyramid* composite = SG_DataPyramid())
            *P.exclusiveData() = DataStorage::planeOf(*composite);
        // The bottom-most visible root child names the result.
        const Layer* bottom = nullptr;
        for (const auto& c : rootChildren)
            if (c && c->IsVisible()) bottom = c.get();
        if (bottom) {
            chosen = bottom->Id();
            R->SetId(chosen);
            R->SetName(bottom->Name());
        }
        if (visibleOnly) {
            int topmost = -1;
            for (size_t i = 0; i < rootChildren.size(); ++i)
                if (rootChildren[i] && rootChildren[i]->IsVisible()) {
                    remove.push_back(rootChildren[i]->Id());
                    if (topmost < 0) topmost = int(i);
                }
            if (topmost > 0) {
                reference = rootChildren[size_t(topmost) - 1]->Id();
                mode = InsertBelow;
            }
            // Hidden layers inside visible groups survive at the top level, below the result.
            std::vector<unsigned> hidden;
            collectHiddenLayers(m_document->Root().get(), hidden);
            unsigned running = reference;
            for (unsigned id : hidden) {
                const shared_ptr<LayerGroup>& parent = m_document->GetParentGroup(id);
                if (parent && parent.get() != m_document->Root().get()) {
                    shared_ptr<LayerGroup>& p = rwGetParentGroup(m_document, id, -4);
                    p.ExclusiveData();
                    shared_ptr<Layer> moved = p->UnlinkChild(id);
                    shared_ptr<LayerGroup>& root = rwTargetGroup(0);
                    root.ExclusiveData();
                    root->AddChild(moved, running, running ? InsertBelow : InsertAbove);
                }
                running = id;
            }
        } else {
            m_document.ExclusiveData();
            if (m_graph) {
                m_graph->ResetDocument();
                m_graph->GenLayersThumbnail(m_document, 0, 0);
            }
            m_document->rwRoot().ExclusiveData();
            LayerGroup::Children all = m_document->Root()->GetChildren();
            for (const auto& c : all) m_document->rwRoot()->UnlinkChild(c->Id());
        }
        if (m_graph) m_graph->Clear();
        parentId = 0;
    }

    for (unsigned id : remove) {
        shared_ptr<LayerGroup>& p = rwGetParentGroup(m_document, id, -4);
        if (!p) {
            qCritical("Can't find parent group for LayerId(%d)\n", int(id));
            continue;
        }
        p.ExclusiveData();
        p->UnlinkChild(id);
    }
    if (R->Id() == 0) {
        R->SetId(m_document->MakeLayerId());
        R->SetName(NextLayerName(LayerTypeRaster));
    }
    R->SetPlane(P);
    shared_ptr<Layer> added(R);
    internalAddLayer(added, true, parentId, reference, mode);
    int flags = WSC_LayerTree | WSC_LayerList | WSC_LayerContent | WSC_LayerProperties;
    if (m_graph) flags |= m_graph->SetActiveLayerFlags(R->Id(), m_activeLayers.maskSelected != 0);
    SendWorkSpaceChanges(WorkSpaceChangeFlags(flags));
}

}  // namespace Nemro::Document

// ---------------------------------------------------------------------------------------------
// Thumbnails

namespace Nemro::Document {

namespace {

// The plane of the smallest level of a pyramid, or an empty plane.
// `channel` as the one channel `id` of a document-sized plane: itself when it covers the
// document from (0, 0), else an 8-bit copy at its offset.
DataStorage::PixelPlane documentPlane(const DataStorage::DataChannel& channel, const Detail::PointT<int>& offset,
                                      const Detail::SizeT<int>& size, DataStorage::Channel id)
{
    if (offset.x == 0 && offset.y == 0 && channel.size() == size) return DataStorage::PixelPlane(channel, id);
    DataStorage::PixelPlane plane(DataStorage::ChannelSet{int(id)}, DataStorage::TypeUInt8, size);
    DataStorage::DataChannel* target = plane.channelReadWrite(id);
    const DataStorage::DataChannel converted =
        channel.type() == target->type() ? channel : DataStorage::DataChannel(channel, target->type());
    target->copy(converted, Detail::RectT<int>(0, 0, converted.width(), converted.height()), offset);
    return plane;
}

}  // namespace

void WorkSpace::SetGenerateThumbnail(bool on)
{
    if (m_graph) m_graph->SetGenerateThumbnail(on);
}

void WorkSpace::GenerateThumbnails(const DocumentData* D)
{
    if (!m_graph) return;
    std::vector<ThumbnailRequest> requests;
    requests.swap(m_graph->ThumbnailRequests());
    if (requests.empty()) {
        m_deferred &= ~0x10;
        return;
    }
    // A request made for a snapshot that is gone already (a copy a transaction made of the
    // working snapshot and replaced again before its end) is served for the working snapshot,
    // which holds the changed object just as well; an object asked for twice is served once.
    // The validated snapshot itself may be such a copy: a write that only detached the working
    // snapshot (a stroke's last point in the metadata) while the graph's render job held it
    // leaves the pixels the graph shows as they were (a change of pixels would have queued
    // another validation), and the commit points the graph at the committed snapshot. The job
    // then ends on the copy it holds and lets go of it right after this pass, so that jobs made
    // for the copy would die with it unrendered and the thumbnails would stay those before the
    // change. Once the graph shows the working snapshot, the copy's requests are served for it.
    if (m_document && D && D != m_document.get() && m_graph->IsValid() &&
        m_graph->ShownDocument() == m_document.get()) {
        for (ThumbnailRequest& request : requests)
            if (request.document.data() == D) request.document = m_document.get();
        D = m_document.get();
    }
    if (m_document) {
        std::vector<ThumbnailRequest> served;
        served.reserve(requests.size());
        for (ThumbnailRequest& request : requests) {
            if (!request.document) request.document = m_document.get();
            const bool twice = std::any_of(served.begin(), served.end(), [&](const ThumbnailRequest& r) {
                return r.kind == request.kind && r.id == request.id && r.document.data() == request.document.data();
            });
            if (!twice) served.push_back(request);
        }
        requests.swap(served);
    }
    std::vector<ThumbnailRequest> waiting;
    bool wait = false, handed = false;
    auto waitingFor = [&](const DocumentData* doc) {
        for (const ThumbnailRequest& w : waiting)
            if (w.document.data() == doc) return true;
        return false;
    };
    for (const ThumbnailRequest& request : requests) {
        const DocumentData* doc = request.document.data();
        if (!doc) continue;
        if (doc == D) wait = true;
        const bool fromGraph = doc == D && m_graph->IsInitialised();
        auto job = std::make_shared<ThumbnailJob>();
        job->kind = request.kind;
        job->document = request.document;
        job->id = request.id;
        if (request.kind == ThumbnailSelection) {
            const shared_ptr<Selection>& s = doc->GetSelection(request.id);
            if (!s) continue;
            s->UpdateThumbnail(QImage(), QString());
            if (fromGraph && m_graph->ThumbnailSource(ThumbnailSelection, request.id, job->source)) {
            } else if (waitingFor(doc)) {
                waiting.push_back(request);
                continue;
            } else if (!s->Raster() || s->Raster()->width() < 1 || s->Raster()->height() < 1) {
                emit ThumbnailReady(ThumbnailSelection, int(request.id));
                continue;
            } else {
                job->source = documentPlane(*s->Raster(), s->Offset(), doc->Size(), DataStorage::Selection);
            }
            job->object = const_cast<Selection*>(s.get());
        } else if (request.id != 0) {
            const shared_ptr<Layer>& l = doc->GetLayer(request.id);
            if (!l) continue;
            const bool mask = request.kind == ThumbnailMask;
            const eLayerType type = l->Type();
            if (!mask && type != LayerTypeRaster && type != LayerTypeShapes && type != LayerTypeArtistic) continue;
            l->UpdateThumbnail(QImage(), mask, QString());
            if (fromGraph) {
                if (!m_graph->HasLayerNode(request.id)) continue;
                if (!m_graph->ThumbnailSource(request.kind, request.id, job->source)) {
                    emit ThumbnailReady(request.kind, int(request.id));
                    continue;
                }
            } else if (waitingFor(doc)) {
                waiting.push_back(request);
                continue;
            } else if (mask) {
                if (!l->HasMask()) {
                    emit ThumbnailReady(ThumbnailMask, int(request.id));
                    continue;
                }
                job->source = documentPlane(*l->Mask(), l->MaskOffset(), doc->Size(), DataStorage::Mask);
            } else {
                const DataStorage::PixelPlane& plane = l->RasterPlane();
                if (plane.width() < 1 || plane.height() < 1) {
                    emit ThumbnailReady(ThumbnailLayer, int(request.id));
                    continue;
                }
                if (l->Offset().x == 0 && l->Offset().y == 0 && plane.size() == doc->Size()) {
                    job->source = plane;
                } else {
                    DataStorage::PixelPlane placed(plane.channelSet(DataStorage::FilterAll), plane.colorChannelType(),
                                                   doc->Size(), plane.profile());
                    DataStorage::copy(placed, plane, plane.channelSet(DataStorage::FilterAll),
                                      Detail::RectT<int>(0, 0, plane.width(), plane.height()), l->Offset());
                    job->source = placed;
                }
            }
            job->object = const_cast<Layer*>(l.get());
        } else {
            if (!doc->Root()) continue;
            doc->Root()->UpdateThumbnail(QImage(), false, QString());
            // Without a finished composite level the request waits for the next validation (the
            // newest earlier picture is shown meanwhile) instead of a picture made from nothing.
            if (!fromGraph || !m_graph->ThumbnailSource(ThumbnailLayer, 0, job->source)) {
                if (wait) waiting.push_back(request);
                continue;
            }
            job->object = const_cast<LayerGroup*>(doc->Root().get());
        }
        m_graph->FillThumbnailJob(job);
        handed = true;
    }
    m_graph->ThumbnailRequests() = std::move(waiting);
    // Requests put back are served after the next validation.
    if (m_graph->ThumbnailRequests().empty()) m_deferred &= ~0x10;
    else m_deferred |= 0x10;
    if (handed) m_graph->EnableThumbnailJobs(true);
}

void WorkSpace::SignalFromThumbnailThread(int, const void* data)
{
    // The renderer reports every job with the code 0; the job says what it is.
    const auto* job = static_cast<const ThumbnailJob*>(data);
    if (!job || !job->object) return;
    const int kind = job->kind;
    const DocumentData* doc = job->document.data();
    QObject* object = job->object.data();
    QString tag;
    if (doc) {
        if (kind == ThumbnailSelection) tag = genThumbnailTag(doc, static_cast<const Selection*>(object));
        else tag = genThumbnailTag(doc, static_cast<const Layer*>(object));
    } else {
        // The snapshot is gone: keep the image only when the working snapshot holds the object.
        if (!m_document) return;
        const QObject* current = nullptr;
        if (kind == ThumbnailSelection) current = m_document->GetSelection(job->id).get();
        else if (job->id == 0) current = m_document->Root().get();
        else current = m_document->GetLayer(job->id).get();
        if (current != object) return;
        if (kind == ThumbnailSelection) tag = genThumbnailTag(m_document.get(), static_cast<const Selection*>(object));
        else tag = genThumbnailTag(m_document.get(), static_cast<const Layer*>(object));
    }
    if (kind == ThumbnailSelection) static_cast<const Selection*>(object)->UpdateThumbnail(job->image, tag);
    else static_cast<const Layer*>(object)->UpdateThumbnail(job->image, kind == ThumbnailMask, tag);
    if (kind == ThumbnailLayer && job->id == 0) {
        m_documentChannelPictures = job->channels;
        m_documentChannelPicturesTag = tag;
    }
    emit ThumbnailReady(kind, int(job->id));
}

QImage WorkSpace::DocumentChannelPicture(int channel, const QString& tag) const
{
    if (tag.isEmpty() || tag != m_documentChannelPicturesTag) return QImage();
    for (const auto& [id, picture] : m_documentChannelPictures)
        if (id == channel) return picture;
    return QImage();
}

void WorkSpace::GetActualThumbnail(eThumbnailType kind, unsigned id, QImage& image, int size) const
{
    if (!m_document) {
        image = QImage();
        return;
    }
    // 0: the object is missing (the image untouched); 1: copied, without tag; 2: copied, tagged.
    auto lookUp = [&](const DocumentData* doc) -> int {
        if (kind == ThumbnailSelection) {
            const shared_ptr<Selection>& s = doc->GetSelection(id);
            if (!s) return 0;
            if (!s->GetThumbnail(image, size)) image = QImage();
            return s->GetThumbnailTag().isEmpty() || image.isNull() ? 1 : 2;
        }
        const Layer* l = id == 0 ? static_cast<const Layer*>(doc->Root().get()) : doc->GetLayer(id).get();
        if (!l || (kind == ThumbnailMask && !l->HasMask())) return 0;
        const bool mask = kind == ThumbnailMask;
        if (!l->GetThumbnail(image, mask, size)) image = QImage();
        return l->GetThumbnailTag(mask).isEmpty() || image.isNull() ? 1 : 2;
    };
    if (kind == ThumbnailMask && id != 0) {
        const shared_ptr<Layer>& l = m_document->GetLayer(id);
        if (l && !l->HasMask()) return;  // a layer without mask ends the search
    }
    if (lookUp(m_document.get()) == 2) return;
    std::vector<shared_ptr<DocumentData>> docs;
    m_history.GetDocsToActive(docs);
    for (auto it = docs.rbegin(); it != docs.rend(); ++it) {
        if (!*it || it->get() == m_document.get()) continue;
        const QImage keep = image;
        const int found = lookUp(it->get());
        if (found == 2) return;
        if (found == 1) image = keep;
    }
}

const DataStorage::DataPyramid* ShownPyramid(const WorkSpace* ws)
{
    if (!ws || !ws->Document() || !ws->Graph())
        return nullptr;
    ws->Graph()->Validate(false);
    const DataStorage::ChannelSet working = ws->WorkingChannels();
    bool colour = false;
    for (int id = 1; id <= 12; ++id)
        colour = colour || working.hasChannel(DataStorage::Channel(id));
    if (!colour)
        if (const DataStorage::DataPyramid* extra = ws->Graph()->ExtraPyramid())
            return extra;
    return ws->Graph()->ImagePyramid();
}

}  // namespace Nemro::Document
