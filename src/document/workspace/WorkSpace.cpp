#include "document/workspace/WorkSpace.h"

#include <QCoreApplication>
#include <cmath>
#include <functional>

#include "cmm/ManagerCMM_Profile.h"

namespace Nemro::Document {

namespace {

void validateTree(const Layer* layer, const DocumentFrame* frame)
{
    layer->InitValidation(frame);
    if (auto* g = dynamic_cast<const LayerGroup*>(layer))
        for (const auto& child : g->GetChildren())
            if (child) validateTree(child.get(), frame);
}

// The decimal number behind the last space of a name; -1 when there is none.
int trailingNumber(const QString& name)
{
    int space = name.lastIndexOf(QLatin1Char(' '));
    if (space < 0) return -1;
    bool ok = false;
    int n = name.mid(space + 1).toInt(&ok, 10);
    return ok ? n : -1;
}

}  // namespace

WorkSpace::WorkSpace(std::unique_ptr<RenderGraph> renderGraph) : m_graph(std::move(renderGraph))
{
    static const bool registered = [] {
        qRegisterMetaType<const DocumentData*>("const DocumentData*");
        return true;
    }();
    (void)registered;
}

WorkSpace::~WorkSpace() = default;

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
    // Resolution and guides only matter to a bound image window; none is bound here.
    (void)from;
    (void)to;
    return 0;
}

void WorkSpace::dropDocument()
{
    if (m_graph) m_graph->Clear();
    m_document = shared_ptr<DocumentData>();
    m_unchanged = nullptr;
    m_announced = nullptr;
    m_activeLayers.Clear();
    m_activeSelection = 0;
    m_deselectedSelection = 0;
    m_name.clear();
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
    for (SnapshotInfo& record : snapshots.records) {
        shared_ptr<DocumentData>& d = record.document;
        if (!d) continue;
        if (!d->Profile() && m_profiles) {
            d.ExclusiveData();
            d->SetProfile(m_profiles->Get(m_profiles->ProfileName(d->ChannelSet().colorSpace())));
        }
        if (!d->GetMetaData()) {
            d.ExclusiveData();
            d->SetMetaData(shared_ptr<MetaData>(new MetaData));
        }
        if (d->Root()) validateTree(d->Root().get(), d.get());
    }
    int highest = 0;
    for (const SnapshotInfo& r : snapshots.records)
        if (!r.name.isEmpty()) highest = std::max(highest, trailingNumber(r.name));
    for (size_t i = 0; i + 1 < snapshots.records.size(); ++i)
        if (snapshots.records[i].name.isEmpty())
            snapshots.records[i].name = QCoreApplication::translate("Document", "Checkpoint %1").arg(++highest);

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
    SendWorkSpaceChanges(WorkSpaceChangeFlags(0x4015));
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
    }
    SendWorkSpaceChanges(WSC_History);
    if (!(m_graph && m_graph->IsValid())) m_deferred |= 0x10;
    // Pop only what this transaction pushed: an outer job's busy mode stays.
    if (m_transactionPushed) popBusy();
    m_transactionPushed = false;
}

void WorkSpace::Rollback()
{
    shared_ptr<DocumentData> held = m_document;
    m_history.Rollback(m_document);
    if (m_document.get() != held.get()) {
        int changes = 0x14011 | viewChanges(held.get(), m_document.get());
        takeAnnotations(m_document);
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
    F &= ~(WSC_Resolution | WSC_Guides);  // handed to a bound image window; none is bound here
    if (F == 0) return;
    if (F & WSC_History) {
        if (F & WSC_Document) F |= 0x7E0;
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
    const bool valid = m_graph && m_graph->IsValid();
    if (!(F & WSC_Flush)) {
        m_pending = A;
        if (A & WSC_Partial) {
            if ((A & (WSC_LayerTree | WSC_RebuildTree)) && m_graph) {
                int mode = (A & WSC_RebuildTree) ? 10 : (A & WSC_StateRestore) ? 12 : 9;
                m_pending |= m_graph->BuildTree(m_document, m_activeSelection, m_activeLayers, mode);
                A = m_pending;
            }
            if ((A & (WSC_WorkingChannels | WSC_SelectionPyramid)) && !valid)
                m_deferred |= (A & WSC_WorkingChannels) ? 1 : 2;
            m_pending &= ~(WSC_LayerTree | WSC_RebuildTree | WSC_StateRestore | WSC_Partial);
        }
        return;
    }
    F = A;
    m_pending = 0;
    if ((F & (WSC_LayerTree | WSC_RebuildTree)) && m_graph) {
        int mode = (F & WSC_RebuildTree) ? 2 : (F & WSC_StateRestore) ? 4 : 1;
        F |= m_graph->BuildTree(m_document, m_activeSelection, m_activeLayers, mode);
    }
    if ((F & WSC_History) && m_graph) m_graph->UpdateInitLayerPtr();
    if ((F & (WSC_WorkingChannels | WSC_SelectionPyramid)) && !valid) m_deferred |= (F & WSC_WorkingChannels) ? 1 : 2;
    emit WorkSpaceChanges(F);
}

void WorkSpace::SG_Validated(const DocumentData*)
{
    m_deferred &= ~(m_deferred & 1 ? 1 : 2);
    if ((m_deferred & 0x10) && !InTransaction()) m_deferred &= ~0x10;
}

void WorkSpace::CreateSnapshot(const QString& name, bool autoSave)
{
    pushBusy(BM_LongCommand);
    bool ok = m_history.CreateSnapshot(name, autoSave);
    popBusy();
    if (!ok) return;
    m_unchanged = nullptr;
    SendWorkSpaceChanges(WorkSpaceChangeFlags(0x24000));
}

void WorkSpace::RenameSnapshot(const QString& name)
{
    if (!m_history.RenameSnapshot(name)) return;
    m_unchanged = nullptr;
    SendWorkSpaceChanges(WorkSpaceChangeFlags(0x120000));
}

QString WorkSpace::NextSnapshotName() const
{
    int highest = 0;
    if (const UndoRedo* g = m_history.ActiveGroup())
        for (const auto& e : g->entries)
            if (e.type == UndoRedo::HolderCheckpoint) highest = std::max(highest, trailingNumber(e.name));
    return QCoreApplication::translate("Document", "Checkpoint %1").arg(highest + 1);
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
        SendWorkSpaceChanges(WorkSpaceChangeFlags(0x4001));
    popBusy();
}

void WorkSpace::Redo()
{
    pushBusy(BM_Command);
    int g, p;
    if (m_history.GetRedoPosition(g, p) && m_history.SetPosition(g, p, true))
        UseUndoPosition();
    else
        SendWorkSpaceChanges(WorkSpaceChangeFlags(0x4001));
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
            m_pending |= 0x14011 | viewChanges(held.get(), m_document.get());
            takeAnnotations(m_document);
        }
    }
    m_history.EndIsolationGroup(id, keep);
    if (mode == UndoRedo::SyncNewOpen) m_unchanged = m_history.ActualDocument().get();
    if (m_graph && !m_graph->IsValid()) m_graph->Validate(false);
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
                }
                C |= 0xC5;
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
    if (!G) return false;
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
        changes = 0x100600;
    } else {
        m_unchanged = nullptr;
        changes = 0x120600;
    }
    if (m_graph) changes |= m_graph->SetActiveSelection(m_document ? m_document->GetSelection(id).get() : nullptr);
    SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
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
    if (selection->GetThumbnailTag().isEmpty() && m_graph) m_graph->GenOthersThumbnail(2, m_document, id);
    int changes = WSC_SelectionList;
    if (activate) {
        m_activeSelection = id;
        m_deselectedSelection = 0;
        m_document->SetActiveSelection(id);
        changes = 0x700;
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
        changes = 0x700;
        if (m_graph) changes |= m_graph->SetActiveSelection(nullptr);
    }
    if (id == m_deselectedSelection) m_deselectedSelection = 0;
    SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
}

namespace {

QString copySuffix() { return QLatin1Char(' ') + QCoreApplication::translate("Document", "copy"); }

// The number a default name ends with (a copy suffix and what follows it are ignored); -1 for none.
int nameNumber(const QString& name)
{
    QString s = name;
    int copy = s.lastIndexOf(copySuffix());
    if (copy >= 0) s.truncate(copy);
    s = s.trimmed();
    return trailingNumber(s);
}

// The copy number of `text` relative to `base` (any base when null); 0 when it has none.
int copyNumber(const QString& text, const QString* base)
{
    const QString S = copySuffix();
    int at = text.lastIndexOf(S);
    if (at < 0) return 0;
    int end = at + S.size();
    if (base && text.left(end) != *base) return 0;
    if (end == text.size()) return 1;
    if (text[end] != QLatin1Char(' ')) return 0;
    bool ok = false;
    int n = text.mid(end + 1).toInt(&ok, 10);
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
    int highest = 0;
    if (m_document)
        for (const auto& sel : m_document->Selections())
            if (sel) highest = std::max(highest, nameNumber(sel->Name()));
    return QCoreApplication::translate("Document", "Selection %1").arg(highest + 1);
}

void WorkSpace::FillMaxLayerNameId(int* numbers) const
{
    for (int i = 0; i < 7; ++i) numbers[i] = 0;
    if (!m_document || !m_document->Root()) return;
    walkLayers(m_document->Root().get(), [&](const Layer* l) {
        int slot = l->Type() == LayerTypeGroup ? 0 : 1;
        numbers[slot] = std::max(numbers[slot], nameNumber(l->Name()));
    });
}

QString WorkSpace::NextLayerName(eLayerType type, const int* numbers) const
{
    if (type == LayerTypeGroup) return QCoreApplication::translate("Document", "Group %1").arg(numbers[0] + 1);
    return QCoreApplication::translate("Document", "Layer %1").arg(numbers[1] + 1);
}

QString WorkSpace::NextLayerName(eLayerType type) const
{
    int numbers[7];
    FillMaxLayerNameId(numbers);
    return NextLayerName(type, numbers);
}

QString WorkSpace::LayerDuplicateName(const QString& name) const
{
    QString base;
    int highest = copyNumber(name, nullptr);
    if (highest > 0)
        base = name.left(name.lastIndexOf(copySuffix()) + copySuffix().size());
    else
        base = name + copySuffix();
    if (m_document && m_document->Root())
        walkLayers(m_document->Root().get(),
                   [&](const Layer* l) { highest = std::max(highest, copyNumber(l->Name(), &base)); });
    if (highest == 0) return base;
    return QStringLiteral("%1 %2").arg(base).arg(highest + 1);
}

// Active layers.

void WorkSpace::ClearRestoreDocumentState() { m_history.ClearRestoreTag(); }

void WorkSpace::SetActiveLayers(const Document::ActiveLayers& requested)
{
    if (requested == m_activeLayers) return;
    ClearRestoreDocumentState();
    const bool maskBefore = m_activeLayers.maskSelected != 0;
    m_activeLayers = requested;
    int changes = 0x1000C0;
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
            if (changed) changes |= WSC_WorkingChannels;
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
    int changes = 0x1000C0;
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
        flags = 0xE1;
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
    SendWorkSpaceChanges(WorkSpaceChangeFlags(0x21));
}

void WorkSpace::activateAfterRemoval(unsigned next)
{
    if (next == 0 && m_document && !m_document->Root()->GetChildren().empty())
        next = m_document->Root()->GetChildren().front()->Id();
    m_activeLayers.SetSingleActiveLayer(next);
    int flags = 0xE1;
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
        SendWorkSpaceChanges(WorkSpaceChangeFlags(0x21));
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
    int flags = 0x20;
    if (A == id) {
        flags = 0x40;
    } else if (A != 0) {
        std::vector<const LayerGroup*> path;
        m_document->GetParentsToLayer(A, path, true);
        bool containsA = false;
        for (const LayerGroup* g : path) containsA |= g->Id() == id;
        if (containsA) {
            flags = 0x60;
        } else {
            const shared_ptr<DocumentData>& start = m_history.ActualDocument();
            auto now = m_document->Get<LayerGroup>(A);
            auto before = start ? start->Get<LayerGroup>(A) : shared_ptr<LayerGroup>();
            if (now && before && now->IsVisible() != before->IsVisible()) flags = 0x60;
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
    int flags = 0x20;
    if (A == id) {
        flags = 0x80;
    } else if (((locks | old) & LockAll) && A != 0) {
        std::vector<const LayerGroup*> path;
        m_document->GetParentsToLayer(A, path, true);
        for (const LayerGroup* g : path)
            if (g->Id() == id) flags = 0xA0;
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

// Gives a copied layer (already private) a new id and name, validates it against the working
// snapshot, and copies the contents of a group the same way.
void WorkSpace::prepareCopy(shared_ptr<Layer>& copy, bool sameDocument, unsigned& nextId, int* counters)
{
    copy->SetId(nextId++);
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
    auto* group = dynamic_cast<LayerGroup*>(copy.get());
    if (!group) return;
    // Take every child out first, so that new ids never meet old ones during the lookups.
    LayerGroup::Children children = group->GetChildren();
    for (const auto& c : children) group->UnlinkChild(c->Id());
    unsigned reference = 0;
    for (auto child : children) {
        child.ExclusiveData();
        prepareCopy(child, sameDocument, nextId, counters);
        group->AddChild(child, reference, reference ? InsertBelow : InsertAbove);
        reference = child->Id();
    }
}

void WorkSpace::Duplicate(const shared_ptr<DocumentData>& source, const Document::ActiveLayers& input)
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
    std::vector<unsigned> copies;
    for (auto it = list.layers.rbegin(); it != list.layers.rend(); ++it) {
        const shared_ptr<Layer>& original = from->GetLayer(*it);
        if (!original) continue;
        shared_ptr<Layer> copy = original;
        copy.ExclusiveData();  // the source's tree holds the original: this makes a copy
        prepareCopy(copy, sameDocument, nextId, counters);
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
    int flags = 0xE1;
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

void WorkSpace::InvalidateLayerEffects(unsigned id, int effect)
{
    if (!m_graph || !m_document) return;
    const Layer* l = m_document->GetLayer(id).get();
    if (l) m_graph->InvalidateLayerEffects(id, effect, l->BlendChannels());
}

void WorkSpace::InvalidateLayerEffects(unsigned id, int effect, const DataStorage::ChannelSet& channels)
{
    if (m_graph) m_graph->InvalidateLayerEffects(id, effect, channels);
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
    SendWorkSpaceChanges(WSC_LayerList);
    return index;
}

}  // namespace Nemro::Document
