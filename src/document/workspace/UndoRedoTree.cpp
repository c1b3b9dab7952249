/*
 * Keeps a document's undo history as a tree: a group holds a row of entries with document
 * snapshots, and an entry may hold a nested isolation group. Two states, the current one and its
 * partner, let FlipState jump between the situations before and after the last change. Changes
 * that can be flipped first call ExclusiveState_Position or ExclusiveState_Tree, which park the
 * old situation in the partner. After ExclusiveState_Tree, group pointers fetched earlier belong
 * to the partner's tree, so methods look their groups up again. Edits arrive through
 * BeginTransaction, then Commit or Rollback.
 */
#include "document/workspace/UndoRedoTree.h"

#include <QCoreApplication>
#include <QDateTime>
#include <atomic>

namespace Nemro::Document {

namespace {

// Named groups count up from 1 and unnamed ones down from -1, which leaves 0 to the root. All
// trees in the process share the counters.
std::atomic<int32_t> g_lastNamedGroup{0};
std::atomic<int32_t> g_lastUnnamedGroup{0};

bool isTyped(const UndoRedo::DataHolder& e) { return e.type != UndoRedo::HolderStep; }

// Steps and "Open" are undo/redo targets unless they carry an isolation group with no entries.
bool isTarget(const UndoRedo::DataHolder& e)
{
    return (e.type == UndoRedo::HolderStep || e.type == UndoRedo::HolderOpen) &&
           (!e.group || !e.group->entries.empty());
}

// Removes the scratch sections of tools and filters ("/TMP/TOOL_*", "/TMP/FILTER_*").
void dropToolScratch(shared_ptr<DocumentData>& document)
{
    if (!document || !document->MetaData_GetSection("/TMP")) return;
    std::vector<QByteArray> names;
    for (const auto& sub : document->MetaData_GetSection("/TMP")->Subsections())
        if (sub && (sub->Name().startsWith("TOOL_") || sub->Name().startsWith("FILTER_"))) names.push_back(sub->Name());
    // Returning before ExclusiveData spares the document a needless copy. The names were collected
    // first because deleting a section changes the list being walked.
    if (names.empty()) return;
    document.ExclusiveData();
    for (const QByteArray& n : names) document->MetaData_DeleteSection(("/TMP/" + n).constData());
}

}  // namespace

// History texts.

QString UndoRedo::DataHolder::ParseInfoText(const QString& text, bool label)
{
    if (text.isEmpty()) return QString();
    int mark = text.indexOf(QLatin1String("{UT}"));
    if (mark < 0) return label ? text : QString();
    return label ? text.left(mark) : text.mid(mark + 4);
}

void UndoRedo::DataHolder::ClearUserTag()
{
    int mark = name.indexOf(QLatin1String("{UT}"));
    if (mark < 0) return;
    // The tag ends at the next opening brace or at the end of the text, so "Blur{UT}x{TC}Y"
    // becomes "Blur{TC}Y".
    int next = name.indexOf(QLatin1Char('{'), mark + 4);
    name.remove(mark, (next < 0 ? name.size() : next) - mark);
}

// Part 0 is the main text, parts 1 to 9 are its arguments; the translation context is "UndoRedo"
// unless a mark names another. From "Move %1{TC}Ctx{TT1}Layer{TC1}Names{/TT1}" part 0 gives "Move
// %1" in "Ctx", and part 1 gives "Layer" in "Names".
bool UndoRedo::ParseTranslate(const QString& text, QString& context, QString& source, int part)
{
    if (text.isEmpty()) {
        source.clear();
        context = QStringLiteral("UndoRedo");
        return false;
    }
    if (part < 1) {
        int tt = text.indexOf(QLatin1String("{TT1}"));
        QString main = tt < 0 ? text : text.left(tt);
        int tc = main.indexOf(QLatin1String("{TC}"));
        source = tc < 0 ? main : main.left(tc);
        context = tc < 0 ? QStringLiteral("UndoRedo") : main.mid(tc + 4);
        return true;
    }
    // The offsets below count five characters per opening mark, which holds for one-digit parts
    // only.
    if (part > 9) return false;
    QString open = QStringLiteral("{TT%1}").arg(part), close = QStringLiteral("{/TT%1}").arg(part);
    int a = text.indexOf(open), b = text.indexOf(close);
    if (a < 0 || b < 0 || b < a + 5) return false;
    QString inner = text.mid(a + 5, b - a - 5);
    QString tcMark = QStringLiteral("{TC%1}").arg(part);
    int tc = inner.indexOf(tcMark);
    source = tc < 0 ? inner : inner.left(tc);
    context = tc < 0 ? QStringLiteral("UndoRedo") : inner.mid(tc + 5);
    return true;
}

QString UndoRedo::DisplayText(const QString& text)
{
    QString label = DataHolder::ParseInfoText(text, true);
    QString context, source;
    if (!ParseTranslate(label, context, source, 0)) return QString();
    QByteArray c0 = context.toUtf8(), s0 = source.toUtf8();
    QString shown = QCoreApplication::translate(c0.constData(), s0.constData());
    if (shown.contains(QLatin1String("%1")) && ParseTranslate(label, context, source, 1)) {
        QByteArray c1 = context.toUtf8(), s1 = source.toUtf8();
        shown.replace(QLatin1String("%1"), QCoreApplication::translate(c1.constData(), s1.constData()));
    }
    return shown;
}

// Groups.

SmartPtr<UndoRedo> UndoRedo::CloneTree() const
{
    // Copying an entry copies just its group pointer, so nested groups are cloned too; otherwise a
    // change in the copy would show in the original.
    SmartPtr<UndoRedo> copy(new UndoRedo(*this));
    for (DataHolder& e : copy->entries)
        if (e.group) e.group = e.group->CloneTree();
    return copy;
}

const UndoRedo* UndoRedo::FindGroup(int groupId) const
{
    if (id == groupId) return this;
    for (const DataHolder& e : entries)
        if (e.group)
            if (const UndoRedo* g = e.group->FindGroup(groupId)) return g;
    return nullptr;
}

const UndoRedo* UndoRedo::GetParent(const UndoRedo* group, int& index) const
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].group) continue;
        if (entries[i].group.get() == group) {
            index = int(i);
            return this;
        }
        if (const UndoRedo* p = entries[i].group->GetParent(group, index)) return p;
    }
    return nullptr;
}

// The tree.

UndoRedoTree::UndoRedoTree()
{
    SmartPtr<UndoRedo> root(new UndoRedo);
    m_states[0].root = root;
    m_states[1].root = root;
}

// Follows the current entries down from the root until the id matches. If the path ends first, the
// deepest group reached is returned, not null.
const UndoRedo* UndoRedoTree::ActiveGroup(const sState& state) const
{
    const UndoRedo* g = state.root.get();
    while (g && g->id != state.activeGroup) {
        if (g->current < 0 || !g->entries[size_t(g->current)].group) break;
        g = g->entries[size_t(g->current)].group.get();
    }
    return g;
}

UndoRedo* UndoRedoTree::ActiveGroup(sState& state)
{
    return const_cast<UndoRedo*>(ActiveGroup(std::as_const(state)));
}

int UndoRedoTree::ActiveGroupId() const
{
    const UndoRedo* g = ActiveGroup();
    return g ? g->id : 0;
}

const shared_ptr<DocumentData>& UndoRedoTree::ActualDocument() const
{
    const UndoRedo* g = ActiveGroup();
    return g ? g->CurrentDocument() : shared_ptr<DocumentData>::Null();
}

const shared_ptr<DocumentData>& UndoRedoTree::InitDocument() const { return State().root->startDocument; }

const UndoRedo* UndoRedoTree::FindGroup(int id) const { return State().root->FindGroup(id); }

UndoRedo* UndoRedoTree::parentOf(UndoRedo* group, int& index)
{
    return const_cast<UndoRedo*>(cur().root->GetParent(group, index));
}

const UndoRedo::DataHolder* UndoRedoTree::GroupAsEntry(const UndoRedo* group) const
{
    if (!group || group == State().root.get()) return nullptr;
    int index = -1;
    const UndoRedo* p = State().root->GetParent(group, index);
    return p ? &p->entries[size_t(index)] : nullptr;
}

void UndoRedoTree::GetActivePath(std::vector<UndoRedo*>& path) const
{
    UndoRedo* g = State().root.get();
    path.push_back(g);
    while (g->id != State().activeGroup && g->current >= 0 && g->entries[size_t(g->current)].group) {
        g = g->entries[size_t(g->current)].group.get();
        path.push_back(g);
    }
}

// For an unknown id the path holds just the root, so callers must compare the last element's id
// before using it.
void UndoRedoTree::GetPathFor(int id, std::vector<UndoRedo*>& path) const
{
    UndoRedo* g = State().root.get();
    path.push_back(g);
    while (g->id != id) {
        UndoRedo* next = nullptr;
        for (auto& e : g->entries)
            if (e.group && e.group->FindGroup(id)) {
                next = e.group.get();
                break;
            }
        if (!next) return;
        g = next;
        path.push_back(g);
    }
}

// Collects the documents leading up to the active position. An entry with a group adds no document
// of its own: the walk moves into the group and does not return to the outer row.
void UndoRedoTree::GetDocsToActive(std::vector<shared_ptr<DocumentData>>& out) const
{
    out.clear();
    const UndoRedo* active = ActiveGroup();
    const DocumentData* target = active && active->current >= 0 ? active->entries[size_t(active->current)].document.get()
                                                                 : nullptr;
    const UndoRedo* g = State().root.get();
    size_t i = 0;
    while (g && i < g->entries.size()) {
        const auto& e = g->entries[i];
        if (target && e.document.get() == target) return;
        if (e.group) {
            g = e.group.get();
            i = 0;
            if (!target && g == active) return;
            continue;
        }
        out.push_back(e.document);
        ++i;
    }
}

bool UndoRedoTree::GetUndoPosition(int& group, int& position) const
{
    group = 0;
    position = -1;
    const UndoRedo* g = ActiveGroup();
    if (!g || g->current < 0) return false;
    for (int i = g->current - 1; i >= 0; --i)
        if (isTarget(g->entries[size_t(i)])) {
            group = g->id;
            position = i;
            return true;
        }
    // Inside an isolation group there is one more step back: position -1, the state before its
    // first entry. The root has none.
    if (g->id != 0) {
        group = g->id;
        position = -1;
        return true;
    }
    return false;
}

bool UndoRedoTree::GetRedoPosition(int& group, int& position) const
{
    group = 0;
    position = -1;
    const UndoRedo* g = ActiveGroup();
    if (!g) return false;
    for (int i = g->current + 1; i < int(g->entries.size()); ++i)
        if (isTarget(g->entries[size_t(i)])) {
            group = g->id;
            position = i;
            return true;
        }
    return false;
}

bool UndoRedoTree::CanFlipState() const
{
    if (m_inTransaction) return false;
    // Position is -2 while a state is in use and its place is read from the groups; a parked state
    // holds a real index. So the two differ after a recorded move even when they share the root.
    const sState &a = State(), &b = Partner();
    return a.root.get() != b.root.get() || a.activeGroup != b.activeGroup || a.position != b.position;
}

QString UndoRedoTree::ToFlipTextInfo() const
{
    if (!CanFlipState()) return QCoreApplication::translate("UndoRedo", "Flip State");
    QString pattern = m_flipDirection ? QCoreApplication::translate("UndoRedo", "Undo %1")
                                      : QCoreApplication::translate("UndoRedo", "Redo %1");
    const QString& name = m_flipDirection ? State().name : Partner().name;
    return pattern.replace(QLatin1String("%1"), QStringLiteral("- ") + UndoRedo::DisplayText(name));
}

SnapshotInfo UndoRedoTree::Init(const snapshots_t& snapshots)
{
    if (snapshots.records.empty()) return SnapshotInfo();
    const auto& recs = snapshots.records;
    size_t opened = snapshots.activeIndex < 0 || size_t(snapshots.activeIndex) >= recs.size()
                        ? recs.size() - 1
                        : size_t(snapshots.activeIndex);
    UndoRedo* root = cur().root.get();
    for (size_t i = 0; i < recs.size(); ++i) {
        // An unnamed last record is the opened document whatever the active index says, and gets
        // no checkpoint entry. In an empty tree, three records with an unnamed third give two
        // checkpoints, then Open, with current at 2.
        if (i + 1 == recs.size() && recs[i].name.isEmpty()) {
            opened = i;
            break;
        }
        if (recs[i].name == QLatin1String("$AUTO_SAVE$"))
            root->entries.emplace_back(recs[i].document, QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Auto Save")),
                                       QStringLiteral("components/checkpoint"), UndoRedo::HolderAutoSave);
        else
            root->entries.emplace_back(recs[i].document, recs[i].name, QStringLiteral("components/checkpoint"),
                                       UndoRedo::HolderCheckpoint);
    }
    root->startDocument = recs[opened].document;
    root->entries.emplace_back(recs[opened].document, QString::fromLatin1(QT_TRANSLATE_NOOP("UndoRedo", "Open")), QString(), UndoRedo::HolderOpen);
    root->current = int(root->entries.size()) - 1;
    m_current = 0;
    m_states[0].activeGroup = 0;
    m_states[0].position = -2;
    m_states[0].name = QStringLiteral("Open");
    m_states[1] = m_states[0];
    m_flipDirection = true;
    return recs[opened];
}

void UndoRedoTree::swap(UndoRedoTree& o)
{
    std::swap(m_limit, o.m_limit);
    std::swap(m_states[0], o.m_states[0]);
    std::swap(m_states[1], o.m_states[1]);
    std::swap(m_current, o.m_current);
    std::swap(m_flipDirection, o.m_flipDirection);
    std::swap(m_inTransaction, o.m_inTransaction);
    std::swap(m_merge, o.m_merge);
    std::swap(m_pending, o.m_pending);
    std::swap(m_pendingActiveLayers, o.m_pendingActiveLayers);
    std::swap(m_pendingActiveSelection, o.m_pendingActiveSelection);
}

// Both states still share one tree, whose current index the coming move overwrites, so the partner
// notes the index for itself: a move from entry 5 to 3 leaves 5 in the partner and -2 in the
// current state.
void UndoRedoTree::ExclusiveState_Position()
{
    m_flipDirection = true;
    sState& c = cur();
    sState& p = partner();
    p = c;
    const UndoRedo* g = ActiveGroup(c);
    p.position = g ? g->current : -1;
    c.name = QStringLiteral("Position State");
}

void UndoRedoTree::ExclusiveState_Tree(const QString& name)
{
    ExclusiveState_Position();
    cur().root = cur().root->CloneTree();
    cur().name = name;
}

// Deletes entries first to last, both included, and leaves current at the cut, or on the last
// entry if the cut lies beyond it (-1 when none is left). Outside the root the whole range goes;
// in the root only steps do.
void UndoRedoTree::InternalDelete(UndoRedo* group, int first, int last)
{
    auto& es = group->entries;
    if (first < 0) first = 0;
    if (first >= int(es.size())) return;
    last = std::min(last, int(es.size()) - 1);
    int firstErased = first;
    if (group->id != 0) {
        if (last < first) return;
        es.erase(es.begin() + first, es.begin() + last + 1);
    } else {
        int f = first;
        while (f < int(es.size()) && isTyped(es[size_t(f)])) ++f;
        if (f >= int(es.size()) || f > last) return;
        std::vector<UndoRedo::DataHolder> kept;
        int resume = f + 1;
        for (int i = f + 1; i <= last; ++i)
            if (isTyped(es[size_t(i)])) {
                kept.push_back(es[size_t(i)]);
                resume = i + 1;
            }
        int end = last;
        // If the range ends with a typed entry or is a single step, the typed entries right behind
        // it are moved along too.
        if (resume == last + 1)
            while (end + 1 < int(es.size()) && isTyped(es[size_t(end + 1)])) kept.push_back(es[size_t(++end)]);
        // Typed entries inside the range survive; only steps go.
        es.erase(es.begin() + f, es.begin() + end + 1);
        // Kept entries go in front of an Open that lies before the cut, else back into the gap.
        // Deleting 1 to 3 from Open, step A, checkpoint, step B gives checkpoint, Open; current is
        // 1, again Open.
        int at = f;
        for (int i = 0; i < f && i < int(es.size()); ++i)
            if (es[size_t(i)].type == UndoRedo::HolderOpen) {
                at = i;
                break;
            }
        es.insert(es.begin() + at, kept.begin(), kept.end());
        firstErased = f;
    }
    group->current = std::min(firstErased, int(es.size()) - 1);
}

// Cuts off the rest of the group, then in each ancestor the entries behind the one that leads to
// it. The group must belong to the current tree, since its ancestors are searched there.
void UndoRedoTree::DeleteToEnd(UndoRedo* group, int from)
{
    while (group) {
        InternalDelete(group, from, int(group->entries.size()) - 1);
        if (group == cur().root.get()) return;
        int index = -1;
        UndoRedo* parent = parentOf(group, index);
        if (!parent) return;
        group = parent;
        from = index + 1;
    }
}

// Makes room for one more entry, so it runs before the push. In the root InternalDelete can leave
// current near the front, so the caller must set current after pushing.
void UndoRedoTree::CheckLimitSize(UndoRedo* group)
{
    int count = int(group->entries.size());
    if (m_limit == -1 || count < m_limit) return;
    int excess = count - m_limit + 1;
    if (group->id != 0) {
        group->entries.erase(group->entries.begin(), group->entries.begin() + excess);
        group->current = std::min(group->current - excess, int(group->entries.size()) - 1);
        if (group->current < -1) group->current = -1;
        return;
    }
    // In the root the limit counts steps alone, so typed entries are taken off the excess. With a
    // limit of 3, Open and three steps give an excess of 2; Open lowers it to 1, and the oldest
    // step goes.
    int start = 0;
    while (start < count && isTyped(group->entries[size_t(start)])) {
        --excess;
        ++start;
    }
    for (int i = start; i < count && excess > 0; ++i)
        if (isTyped(group->entries[size_t(i)])) --excess;
    if (excess > 0) InternalDelete(group, start, start + excess - 1);
}

void UndoRedoTree::BeginTransaction(const UndoRedo::DataHolder& entry, bool merge)
{
    m_inTransaction = true;
    m_merge = merge;
    m_pending = entry;
    m_pending.group = SmartPtr<UndoRedo>();
    // Active layers and selection are noted separately because Rollback writes them back into the
    // same snapshot object if they were changed there.
    m_pendingActiveLayers = entry.document ? entry.document->GetActiveLayers() : ActiveLayers();
    m_pendingActiveSelection = entry.document ? entry.document->ActiveSelection() : 0;
}

void UndoRedoTree::Commit(const shared_ptr<DocumentData>& document)
{
    // An unchanged document makes no entry, and the redo entries survive.
    if (document != m_pending.document) {
        m_pending.document = document;
        ExclusiveState_Tree(m_pending.name);
        UndoRedo* g = ActiveGroup(cur());
        int c = g->current;
        int at = c + 1;
        // Merging replaces a current entry of the same type and name: with current at 4, the cut
        // starts at 4 instead of 5.
        if (m_merge && c >= 0 && g->entries[size_t(c)].type == m_pending.type &&
            g->entries[size_t(c)].name == m_pending.name)
            at = c;
        DeleteToEnd(g, at);
        CheckLimitSize(g);
        g->entries.push_back(m_pending);
        g->current = int(g->entries.size()) - 1;
        cur().position = -2;
    }
    m_pending = UndoRedo::DataHolder();
    m_inTransaction = false;
    m_merge = false;
}

void UndoRedoTree::Rollback(shared_ptr<DocumentData>& document)
{
    document = m_pending.document;
    if (document) {
        if (document->GetActiveLayers() != m_pendingActiveLayers) document->SetActiveLayers(m_pendingActiveLayers);
        if (document->ActiveSelection() != m_pendingActiveSelection)
            document->SetActiveSelectionAnnotation(m_pendingActiveSelection);
    }
    m_pending = UndoRedo::DataHolder();
    m_inTransaction = false;
    m_merge = false;
}

// Moves the current state to an entry of any group, leaving and entering isolation groups on the
// way. Position -1 is the place before the first entry. With record set, the old position is
// parked for FlipState.
bool UndoRedoTree::SetPosition(int groupId, int position, bool record)
{
    // Check the target as it will stand after any leaving step before anything changes.
    std::vector<UndoRedo*> A, T;
    GetActivePath(A);
    GetPathFor(groupId, T);
    const UndoRedo* target = nullptr;
    size_t k = 0;
    if (A.back()->id == groupId) {
        target = A.back();
    } else if (T.back()->id == groupId) {
        while (k < A.size() && k < T.size() && A[k] == T[k]) ++k;
        // Leaving a group brings back the tree saved on entering it, so the target is checked
        // there; its rows may differ in length from the present ones.
        if (A.size() > k && A[k]->savedTree)
            target = A[k]->savedTree->FindGroup(groupId);
        else
            target = T.back();
    }
    if (!target || position < -1 || position >= int(target->entries.size())) {
        qCritical("UndoRedoTree::SetPosition: Invalid position( %d[%d] )\n", groupId, position);
        return false;
    }
    if (record) ExclusiveState_Position();
    sState& s = cur();
    if (A.back()->id == groupId) {
        A.back()->current = position;
        s.position = -2;
        return true;
    }
    if (A.size() > k) {
        // Read before s.root is replaced, which may free the tree that holds A[k]. The restored
        // tree has its own group objects, so both paths are then found again.
        SmartPtr<UndoRedo> restored = A[k]->savedTree;
        int parentPosition = A[k]->savedParentPosition;
        int parentId = A[k - 1]->id;
        if (restored) {
            s.root = restored;
            s.activeGroup = parentId;
            if (UndoRedo* p = s.root->FindGroup(parentId)) p->current = parentPosition;
        }
        T.clear();
        GetPathFor(groupId, T);
        std::vector<UndoRedo*> A2;
        GetActivePath(A2);
        k = 0;
        while (k < A2.size() && k < T.size() && A2[k] == T[k]) ++k;
    }
    // Each group entered saves a clone of the whole tree, which a later move out of it restores.
    // The parent's current is set before cloning, so the saved tree already points at the group's
    // entry.
    for (size_t i = k == 0 ? 1 : k; i < T.size(); ++i) {
        UndoRedo* P = T[i - 1];
        UndoRedo* C = T[i];
        int idx = -1;
        for (size_t j = 0; j < P->entries.size(); ++j)
            if (P->entries[j].group.get() == C) {
                idx = int(j);
                break;
            }
        P->current = idx;
        C->savedParentPosition = idx;
        C->savedTree = s.root->CloneTree();
    }
    UndoRedo* g = T.back();
    if (g->id != groupId || position >= int(g->entries.size())) {
        qCritical("UndoRedoTree::SetPosition: Invalid position( %d[%d] )\n", groupId, position);
        return false;
    }
    g->current = position;
    s.activeGroup = groupId;
    s.position = -2;
    return true;
}

void UndoRedoTree::FlipState()
{
    if (!CanFlipState()) return;
    m_flipDirection = !m_flipDirection;
    const UndoRedo* g = ActiveGroup(cur());
    // The index is noted before the switch because both states may share a tree. At 3 with 5
    // parked, this stores 3 and SetPosition moves to 5; the next flip returns to 3. Recording
    // there would overwrite the state being left.
    cur().position = g ? g->current : -1;
    m_current = 1 - m_current;
    SetPosition(cur().activeGroup, cur().position, false);
}

// Snapshots the root's current entry, even while an isolation group is active. The tree is changed
// in place, so this is no flip step of its own. A current checkpoint or auto-save entry is
// refused.
bool UndoRedoTree::CreateSnapshot(const QString& name, bool autoSave)
{
    UndoRedo* root = cur().root.get();
    if (root->current < 0) return false;
    const auto& e = root->entries[size_t(root->current)];
    if (e.type == UndoRedo::HolderCheckpoint || e.type == UndoRedo::HolderAutoSave) return false;
    shared_ptr<DocumentData> doc(static_cast<DocumentData*>(e.document->Clone()));
    shared_ptr<MetaData> meta = doc->GetMetaData() ? doc->GetMetaData() : shared_ptr<MetaData>(new MetaData);
    // Made private first, so that dropping /TMP and stamping the date do not reach the live
    // document.
    meta.ExclusiveData();
    meta->DeleteSection("/TMP");
    if (shared_ptr<MetaDataSection>& std_ = meta->rwGetSection("/STD")) {
        std_.ExclusiveData();
        std_->SetValue("CreationDate", QDateTime::currentDateTime());
    }
    doc->SetMetaData(meta);
    if (!autoSave) {
        root->entries.insert(root->entries.begin() + root->current + 1,
                             UndoRedo::DataHolder(doc, name, QStringLiteral("components/checkpoint"),
                                                  UndoRedo::HolderCheckpoint));
        ++root->current;
    } else if (!root->entries.empty() && root->entries.front().type == UndoRedo::HolderAutoSave) {
        // An auto-save entry at the front is reused and just gets the new document. Otherwise one
        // is inserted there, and current goes up by one to stay on its entry.
        root->entries.front().document = doc;
    } else {
        root->entries.insert(root->entries.begin(),
                             UndoRedo::DataHolder(doc, QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Auto Save")), QString(), UndoRedo::HolderAutoSave));
        ++root->current;
    }
    return true;
}

bool UndoRedoTree::RenameSnapshot(const QString& name)
{
    UndoRedo* g = ActiveGroup(cur());
    if (!g || g->current < 0) return false;
    auto& e = g->entries[size_t(g->current)];
    if (e.type != UndoRedo::HolderCheckpoint || e.name == name) return false;
    e.name = name;
    return true;
}

// A last below first means up to the end of the group. The checks come before ExclusiveState_Tree,
// so a refused call leaves the flip partner as it was.
void UndoRedoTree::Delete(int first, int last)
{
    UndoRedo* g = ActiveGroup(cur());
    if (!g || first < 0 || first >= int(g->entries.size())) return;
    if (g->id == 0 && g->entries[size_t(first)].type == UndoRedo::HolderOpen) return;
    ExclusiveState_Tree(QStringLiteral("Delete States"));
    g = ActiveGroup(cur());
    // InternalDelete spares typed entries in the root, so one picked directly is erased here,
    // alone, whatever last says. With current 4 and first 2, current becomes 3.
    if (g->id == 0 && isTyped(g->entries[size_t(first)])) {
        g->entries.erase(g->entries.begin() + first);
        if (g->current > first) --g->current;
        g->current = std::min(g->current, int(g->entries.size()) - 1);
    } else {
        if (last < first) last = int(g->entries.size()) - 1;
        InternalDelete(g, first, last);
    }
    cur().position = -2;
}

int UndoRedoTree::CreateIsolationGroup(const QString& name, const QString& icon, const char* owner,
                                       UndoRedo::eIsolationSyncMode mode)
{
    SmartPtr<UndoRedo> G(new UndoRedo);
    G->name = owner ? QString::fromUtf8(owner) : QString();
    if (!G->name.isEmpty()) {
        G->id = ++g_lastNamedGroup;
    } else {
        G->id = --g_lastUnnamedGroup;
        mode = UndoRedo::SyncDropAll;
    }
    G->syncMode = mode;
    const UndoRedo* active = ActiveGroup(cur());
    G->startDocument = active->CurrentDocument();
    G->savedParentPosition = active->current;
    // Cloned before the redo entries are cut and the group's entry is added, so ending the group
    // without keeping it brings the old row back.
    G->savedTree = cur().root->CloneTree();
    ExclusiveState_Tree(name);
    UndoRedo* g = ActiveGroup(cur());
    DeleteToEnd(g, g->current + 1);
    CheckLimitSize(g);
    UndoRedo::DataHolder entry(G->startDocument, name, icon, UndoRedo::HolderStep);
    entry.group = G;
    g->entries.push_back(entry);
    g->current = int(g->entries.size()) - 1;
    cur().activeGroup = G->id;
    cur().position = -2;
    // With equal states CanFlipState is false, so the start of such a group cannot be flipped
    // away.
    if (mode == UndoRedo::SyncNewOpen) partner() = cur();
    return G->id;
}

// Ends the group and those nested in it on the active path; the root and groups off that path are
// refused. Without keep the saved tree returns; with keep the results move up level by level,
// innermost first.
void UndoRedoTree::EndIsolationGroup(int id, bool keep)
{
    std::vector<UndoRedo*> path;
    GetActivePath(path);
    size_t i = 0;
    for (size_t j = 1; j < path.size(); ++j)
        if (path[j]->id == id) i = j;
    if (id == 0 || i == 0) {
        qCritical("Attempt ending not active isolation group: %d\n", id);
        return;
    }
    ExclusiveState_Tree(QStringLiteral("End Group"));
    path.clear();
    GetActivePath(path);
    UndoRedo* G = path[i];
    const auto mode = G->syncMode;
    sState& s = cur();
    s.position = -2;
    if (!keep) {
        // Copied out first, since replacing s.root may free the tree that G lives in.
        SmartPtr<UndoRedo> restored = G->savedTree;
        int parentPosition = G->savedParentPosition;
        int parentId = path[i - 1]->id;
        s.root = restored;
        s.activeGroup = parentId;
        if (UndoRedo* p = s.root->FindGroup(parentId)) p->current = parentPosition;
        if (mode == UndoRedo::SyncNewOpen) partner() = s;
        return;
    }
    for (size_t lvl = path.size() - 1; lvl >= i; --lvl) {
        UndoRedo* C = path[lvl];
        UndoRedo* P = path[lvl - 1];
        s.activeGroup = P->id;
        // A group standing before its first entry has no result to hand up, so its entry leaves
        // the parent.
        if (C->current == -1) {
            DeleteToEnd(P, P->current);
        } else {
            C->savedTree = SmartPtr<UndoRedo>();
            C->savedParentPosition = -1;
            auto& pe = P->entries[size_t(P->current)];
            pe.document = C->entries[size_t(C->current)].document;
            // With entries A, B, C and current on C, SyncKeepAll keeps all three. Other modes drop
            // C, whose document the parent's entry now holds, and SyncDropAll then drops the whole
            // group.
            DeleteToEnd(C, C->syncMode == UndoRedo::SyncKeepAll ? C->current + 1 : C->current);
            if (C->entries.empty() || C->syncMode == UndoRedo::SyncDropAll) pe.group = SmartPtr<UndoRedo>();
            dropToolScratch(pe.document);
        }
        if (lvl == i) break;
    }
    UndoRedo* root = s.root.get();
    // When Open is followed by this one entry, the result becomes the new Open. Both states are
    // set to it, so neither undo nor flip leads back before the group.
    if (mode == UndoRedo::SyncNewOpen && s.activeGroup == 0 && root->entries.size() == 2 &&
        root->entries[0].type == UndoRedo::HolderOpen) {
        root->entries[0].document = root->entries[1].document;
        root->entries.erase(root->entries.begin() + 1);
        root->startDocument = root->entries[0].document;
        root->current = 0;
        partner() = s;
    }
}

// Drops the group's inner steps but keeps its entry and document. The final move is not recorded,
// because ExclusiveState_Tree has already parked the old state and a second call would overwrite
// it.
void UndoRedoTree::CollapseIsolationGroup(int id)
{
    if (id == 0 || !FindGroup(id)) return;
    ExclusiveState_Tree(QStringLiteral("Delete States"));
    UndoRedo* g = cur().root->FindGroup(id);
    int index = -1;
    UndoRedo* P = parentOf(g, index);
    if (!P) return;
    P->entries[size_t(index)].group = SmartPtr<UndoRedo>();
    SetPosition(P->id, index, false);
}

// Removes the user tag from one root entry: the current one if it is the root's last, else the
// partner's under the same condition, else the entry after the root's current one.
void UndoRedoTree::ClearRestoreTag()
{
    UndoRedo* g = ActiveGroup(cur());
    if (g && g->id == 0 && g->current >= 0 && g->current == int(g->entries.size()) - 1) {
        g->entries[size_t(g->current)].ClearUserTag();
        return;
    }
    if (CanFlipState()) {
        UndoRedo* p = ActiveGroup(partner());
        if (p && p->id == 0 && p->current >= 0 && p->current == int(p->entries.size()) - 1) {
            p->entries[size_t(p->current)].ClearUserTag();
            return;
        }
    }
    UndoRedo* root = cur().root.get();
    if (root->current + 1 < int(root->entries.size())) root->entries[size_t(root->current + 1)].ClearUserTag();
}

}  // namespace Nemro::Document
