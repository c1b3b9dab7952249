/*
 * Stores and queries one document state, with small helpers that walk the layer tree and pick free
 * ids. Lookups by id return references to the stored handles, or to a shared null handle for id 0
 * or an id that is not found. Copies of a document share the tree and the metadata, so writes made
 * here call ExclusiveData before changing either. Visibility, locks and the clean-up of active
 * layers build on the chain of groups above a layer, in which a group with id 0 stands for the
 * root and is skipped. New layers get their ids from a kept set that must follow each addition,
 * while MakeLayerId walks the tree again.
 */
#include "document/workspace/DocumentData.h"

#include <algorithm>
#include <atomic>

namespace Nemro::Document {

namespace {

// The groups that hold the layer `id`, nearest first (root last); false when no layer has the id.
bool pathToLayer(const LayerGroup* group, unsigned id, std::vector<const LayerGroup*>& out)
{
    // Depth first: groups are appended while the recursion unwinds, which gives the nearest-first
    // order. For layer 9 in group 7 in group 5 under the root, out becomes 7, 5, root. A failed
    // search appends nothing.
    for (const shared_ptr<Layer>& child : group->GetChildren()) {
        if (!child) continue;
        if (child->Id() == id) {
            out.push_back(group);
            return true;
        }
        if (auto* sub = dynamic_cast<const LayerGroup*>(child.get())) {
            if (pathToLayer(sub, id, out)) {
                out.push_back(group);
                return true;
            }
        }
    }
    return false;
}

// Relaxed order is enough, because this is only a running count and no other data depends on it.
std::atomic<int64_t> g_idsGathered{0};

// Adds the ids below the group but not the group's own, so a caller that needs that one must add
// it. A child with id 0 is counted and its content still searched, but 0 itself is not listed.
void collectIds(const LayerGroup* group, std::vector<unsigned>& ids)
{
    for (const shared_ptr<Layer>& child : group->GetChildren()) {
        if (!child) continue;
        g_idsGathered.fetch_add(1, std::memory_order_relaxed);
        if (child->Id() != 0) ids.push_back(child->Id());
        if (auto* sub = dynamic_cast<const LayerGroup*>(child.get())) collectIds(sub, ids);
    }
}

// Takes the list by value because it sorts it. For 4, 1, 2 the candidate goes from 1 to 2 to 3 and
// stops at 4, so 3 is returned; an empty list gives 1. Duplicates just set the same candidate
// again.
unsigned smallestFree(std::vector<unsigned> ids)
{
    std::sort(ids.begin(), ids.end());
    unsigned candidate = 1;
    for (unsigned id : ids) {
        if (id > candidate) break;
        candidate = id + 1;
    }
    return candidate;
}

void removeFirst(std::vector<unsigned>& list, unsigned id)
{
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}

}  // namespace

void ActiveLayers::Clear()
{
    layers.clear();
    effects.clear();
    maskSelected = 0;
    effectsSelected = 0;
}

bool ActiveLayers::ExistLayer(unsigned id) const { return std::find(layers.begin(), layers.end(), id) != layers.end(); }

bool ActiveLayers::ExistEffect(unsigned id, int index) const
{
    return effectsSelected && ExistLayer(id) && std::find(effects.begin(), effects.end(), index) != effects.end();
}

// Drops the mask and effect selection along with the old layers; id 0 leaves nothing active.
void ActiveLayers::SetSingleActiveLayer(unsigned id)
{
    maskSelected = 0;
    effectsSelected = 0;
    effects.clear();
    layers.clear();
    if (id != 0) layers.push_back(id);
}

void ActiveLayers::SetActiveEffect(unsigned id, int index)
{
    SetSingleActiveLayer(id);
    if (id == 0) return;
    effectsSelected = 1;
    // A negative index marks the layer's effects as selected without naming one, so ExistEffect
    // stays false for every index.
    if (index >= 0) effects.push_back(index);
}

void ActiveLayers::SetActiveEffects(unsigned id, const std::vector<int>& indices)
{
    SetSingleActiveLayer(id);
    if (id == 0) return;
    effectsSelected = 1;
    effects = indices;
}

// The order of the lists counts: layers 1, 2 and layers 2, 1 compare as different.
bool operator==(const ActiveLayers& a, const ActiveLayers& b)
{
    return a.maskSelected == b.maskSelected && a.layers == b.layers && a.effectsSelected == b.effectsSelected &&
           a.effects == b.effects;
}

DocumentData::DocumentData()
    : DocumentFrame(Detail::SizeT<int>(0, 0),
                    DataStorage::ChannelSet{DataStorage::Red, DataStorage::Green, DataStorage::Blue,
                                            DataStorage::Alpha},
                    DataStorage::TypeUInt8, DataStorage::ProfilePtr()),
      m_root(new LayerGroup)
{
    setObjectName(QStringLiteral("DocumentData"));
}

// m_layerIds is left out on purpose of the list of copied members: the new object starts with no
// valid ids and gathers its own when it first needs one. The root handle is shared, so either
// document must call ExclusiveData before it changes the tree.
DocumentData::DocumentData(const DocumentData& other)
    : Scriptable(other),
      DocumentFrame(other),
      m_metadata(other.m_metadata),
      m_root(other.m_root),
      m_activeLayers(other.m_activeLayers),
      m_selections(other.m_selections),
      m_activeSelection(other.m_activeSelection)
{
}

void DocumentData::SetChannelSet(const DataStorage::ChannelSet& channels)
{
    m_channels = channels.filter(DataStorage::FilterColor | DataStorage::FilterAuxiliary);
}

const shared_ptr<Selection>& DocumentData::GetSelection(unsigned id, bool nonEmpty) const
{
    if (id == 0) return shared_ptr<Selection>::Null();
    for (const shared_ptr<Selection>& s : m_selections) {
        if (!s || s->Id() != id) continue;
        // With nonEmpty set, a selection without a raster or with empty opacity bounds counts as
        // not found.
        if (nonEmpty && (!s->Raster() || s->OpacityBounds().isEmpty())) return shared_ptr<Selection>::Null();
        return s;
    }
    return shared_ptr<Selection>::Null();
}

unsigned DocumentData::MakeSelectionId() const
{
    if (m_selections.empty()) return 1;
    // A single selection gets a neighbouring id, not the smallest free one: next to 5 the new id
    // is 4, next to 1 it is 2. Going down only above 1 keeps the result from being 0, which means
    // no selection.
    if (m_selections.size() == 1) {
        unsigned s = m_selections.front()->Id();
        return s > 1 ? s - 1 : s + 1;
    }
    std::vector<unsigned> ids;
    for (const auto& s : m_selections) ids.push_back(s->Id());
    return smallestFree(ids);
}

unsigned DocumentData::AddSelection(shared_ptr<Selection>& selection, unsigned referenceId, eInsertMode mode)
{
    if (!selection) return 0;
    // The id is written through the caller's handle, so the caller sees it too. An id that is
    // already set is kept.
    if (selection->Id() == 0) {
        selection.ExclusiveData();
        selection->SetId(MakeSelectionId());
    }
    auto pos = m_selections.end();
    if (referenceId != 0) {
        pos = std::find_if(m_selections.begin(), m_selections.end(),
                           [&](const shared_ptr<Selection>& s) { return s && s->Id() == referenceId; });
    }
    // Without a reference, or with one that is not in the list, the selection goes to the front.
    // With list 4, 7 and reference 4, InsertAbove gives new, 4, 7 and the other modes give 4, new,
    // 7.
    if (pos == m_selections.end())
        pos = m_selections.begin();
    else if (mode != InsertAbove)
        ++pos;
    m_selections.insert(pos, selection);
    return selection->Id();
}

// An id that is not in the list leaves the earlier choice in place, unlike
// SetActiveSelectionAnnotation, which stores what it is given.
void DocumentData::SetActiveSelection(unsigned id)
{
    for (const auto& s : m_selections)
        if (s && s->Id() == id) {
            m_activeSelection = id;
            return;
        }
}

shared_ptr<Selection> DocumentData::UnlinkSelection(unsigned id)
{
    for (auto it = m_selections.begin(); it != m_selections.end(); ++it) {
        if (*it && (*it)->Id() == id) {
            // The handle is copied before the erase, which would otherwise destroy it and leave
            // nothing to return.
            shared_ptr<Selection> s = *it;
            m_selections.erase(it);
            return s;
        }
    }
    return shared_ptr<Selection>();
}

const shared_ptr<MetaDataSection>& DocumentData::MetaData_GetSection(const char* path) const
{
    if (!m_metadata) return shared_ptr<MetaDataSection>::Null();
    return m_metadata->GetSection(path);
}

shared_ptr<MetaDataSection>& DocumentData::MetaData_rwGetSection(const char* path)
{
    if (!m_metadata) return shared_ptr<MetaDataSection>::rwNull();
    // Needed before write access is handed out, because other document states may hold the same
    // metadata.
    m_metadata.ExclusiveData();
    return m_metadata->rwGetSection(path);
}

bool DocumentData::MetaData_DeleteSection(const char* path)
{
    if (!m_metadata) return false;
    m_metadata.ExclusiveData();
    return m_metadata->DeleteSection(path);
}

// Falls back to 72 by 72 unless both resolutions and the unit are present and both resolutions are
// positive.
Detail::PointT<double> DocumentData::MetaData_GetDPI() const
{
    Detail::PointT<double> dpi(72, 72);
    const shared_ptr<MetaDataSection>& std_ = MetaData_GetSection("/STD");
    if (!std_ || !std_->IsExistValue("XResolution") || !std_->IsExistValue("YResolution") ||
        !std_->IsExistValue("ResolutionUnit"))
        return dpi;
    double x = std_->GetValue("XResolution").toDouble();
    double y = std_->GetValue("YResolution").toDouble();
    // Written as a negated comparison so that NaN is rejected as well as zero and negative values.
    if (!(x > 0) || !(y > 0)) return dpi;
    // Unit 3 is pixels per centimetre, so 100 becomes 254 per inch. Other units are taken as per
    // inch already.
    if (std_->GetValue("ResolutionUnit").toInt() == 3) {
        x *= 2.54;
        y *= 2.54;
    }
    return Detail::PointT<double>(x, y);
}

const shared_ptr<Layer>& DocumentData::GetLayer(unsigned id) const
{
    if (id == 0 || !m_root) return shared_ptr<Layer>::Null();
    return m_root->GetChild(id);
}

const shared_ptr<LayerGroup>& DocumentData::GetParentGroup(unsigned id) const
{
    std::vector<const LayerGroup*> path;
    if (id == 0 || !m_root || !pathToLayer(m_root.get(), id, path)) return shared_ptr<LayerGroup>::Null();
    const LayerGroup* parent = path.front();
    // The root is not a child of itself, so a lookup by id could not find it.
    if (parent == m_root.get()) return m_root;
    // The parent's own handle inside the tree; every typed handle is the same counted pointer, so
    // the group is returned without taking a reference that would make it look shared.
    const shared_ptr<Layer>& handle = m_root->GetChild(parent->Id());
    return reinterpret_cast<const shared_ptr<LayerGroup>&>(handle);
}

// Replaces the content of groups. The root is part of the chain, so a layer at the top level gives
// one entry and only an unknown id gives an empty list.
void DocumentData::GetParentsToLayer(unsigned id, std::vector<const LayerGroup*>& groups, bool nearestFirst) const
{
    groups.clear();
    if (id == 0 || !m_root) return;
    if (!pathToLayer(m_root.get(), id, groups)) {
        groups.clear();
        return;
    }
    if (!nearestFirst) std::reverse(groups.begin(), groups.end());
}

unsigned DocumentData::MakeLayerId() const
{
    // From the tree as it is (a caller may have changed it through a handle it kept); only the
    // additions of internalAddLayer use the kept ids.
    std::vector<unsigned> ids;
    if (m_root) collectIds(m_root.get(), ids);
    return smallestFree(ids);
}

int64_t DocumentData::LayersVisitedForIds() { return g_idsGathered.load(std::memory_order_relaxed); }

// Finds the id but does not reserve it: the same id comes back until internalAddLayer records the
// added layer. With ids 1, 2 and 4 in use the floor moves to 3; once 3 is recorded, the next call
// returns 5.
unsigned DocumentData::TakeKeptFreeId()
{
    if (!m_layerIds.valid) {
        m_layerIds.Drop();
        std::vector<unsigned> ids;
        if (m_root) collectIds(m_root.get(), ids);
        m_layerIds.ids.insert(ids.begin(), ids.end());
        m_layerIds.valid = true;
    }
    while (m_layerIds.ids.count(m_layerIds.floor)) ++m_layerIds.floor;
    return m_layerIds.floor;
}

unsigned DocumentData::internalAddLayer(shared_ptr<Layer>& layer, unsigned parentId, unsigned referenceId,
                                        eInsertMode mode)
{
    if (!layer) return 0;
    if (layer->Id() == 0) {
        layer.ExclusiveData();
        layer->SetId(TakeKeptFreeId());
    }
    if (m_activeLayers.layers.empty()) m_activeLayers.layers.push_back(layer->Id());
    // The kept ids learn the new layer's, and those of a group's content.
    const auto keep = [this](const Layer* added) {
        // Nothing to update before the first gathering, which will find this layer in the tree
        // anyway.
        if (!m_layerIds.valid) return;
        m_layerIds.ids.insert(added->Id());
        if (auto* group = dynamic_cast<const LayerGroup*>(added)) {
            std::vector<unsigned> inside;
            collectIds(group, inside);
            m_layerIds.ids.insert(inside.begin(), inside.end());
        }
    };
    if (parentId == 0) {
        // m_root is used directly and not through rwRoot, which would drop the kept ids on each
        // addition and bring back the full walk.
        m_root.ExclusiveData();
        m_root->AddChild(layer, referenceId, mode);
        keep(layer.get());
        return layer->Id();
    }
    // The parent is checked through read access first, so a wrong parent id leaves the tree
    // unchanged and unshared handles are not forced.
    const shared_ptr<Layer>& parent = m_root->GetChild(parentId);
    if (!parent || !dynamic_cast<const LayerGroup*>(parent.get())) {
        qCritical("ParentId(%d) isn't LayerGroup\n", int(parentId));
        return 0;
    }
    // Works from the root down: the root is made exclusive first, then the group is looked up
    // again in it, as the earlier handle may belong to the shared tree. The static_cast relies on
    // the type check above.
    m_root.ExclusiveData();
    shared_ptr<Layer>& rwParent = m_root->rwGetChild(parentId);
    rwParent.ExclusiveData();
    static_cast<LayerGroup*>(rwParent.get())->AddChild(layer, referenceId, mode);
    keep(layer.get());
    return layer->Id();
}

// A layer shows only if it and each group around it are visible; an unknown id counts as hidden.
bool DocumentData::IsLayerVisible(unsigned id) const
{
    std::vector<const LayerGroup*> path;
    const shared_ptr<Layer>& layer = GetLayer(id);
    if (!layer || !layer->IsCommonVisible()) return false;
    GetParentsToLayer(id, path, true);
    for (const LayerGroup* g : path)
        if (g->Id() != 0 && !g->IsCommonVisible()) return false;
    return true;
}

// Returns the nearest group, which is the root for a top-level layer. Null means the layer was not
// found, and both lock sets are then full, so that callers treat it as locked; TotalLayerLocks
// relies on this.
const LayerGroup* DocumentData::DetailLayerLocks(unsigned id, LayerLocks& inherited, LayerLocks& own) const
{
    std::vector<const LayerGroup*> path;
    const shared_ptr<Layer>& layer = GetLayer(id);
    if (!layer) {
        inherited = own = LayerLocks(LockAll);
        return nullptr;
    }
    GetParentsToLayer(id, path, true);
    own = layer->Locks();
    inherited = LayerLocks();
    for (const LayerGroup* g : path)
        if (g->Id() != 0) inherited |= g->Locks();
    return path.empty() ? nullptr : path.front();
}

LayerLocks DocumentData::TotalLayerLocks(unsigned id) const
{
    LayerLocks inherited, own;
    if (!DetailLayerLocks(id, inherited, own)) return LayerLocks(LockAll);
    return inherited | own;
}

// Keeps a group and its direct children from being active together. With layer 1 in group 2 in
// group 3 and all three active, 3 remains; with keepId 1 the groups 2 and 3 go first and 1
// remains.
void DocumentData::NormalizeActiveLayers(Document::ActiveLayers& active, unsigned keepId) const
{
    if (active.layers.empty()) return;
    if (keepId != 0) {
        std::vector<const LayerGroup*> path;
        GetParentsToLayer(keepId, path, true);
        for (const LayerGroup* g : path) {
            if (g->Id() == 0) break;
            removeFirst(active.layers, g->Id());
        }
    }
    // Removal waits until all layers are checked. If 2 were removed at once, 1 would no longer
    // find its parent active and would stay.
    std::vector<unsigned> drop;
    for (unsigned id : active.layers) {
        std::vector<const LayerGroup*> path;
        GetParentsToLayer(id, path, true);
        if (!path.empty() && path.front()->Id() != 0 && active.ExistLayer(path.front()->Id())) drop.push_back(id);
    }
    for (unsigned id : drop) removeFirst(active.layers, id);
    // Effects belong to a single layer, so they are dropped when none or several remain active.
    if (active.layers.size() != 1 && active.effectsSelected) {
        active.effectsSelected = 0;
        active.effects.clear();
    }
}

void DocumentData::UpdateThumbnail(eThumbnailType type, unsigned id, const QImage& image, const QString& tag) const
{
    if (type == ThumbnailSelection) {
        const shared_ptr<Selection>& s = GetSelection(id);
        if (s) s->UpdateThumbnail(image, tag.isEmpty() ? genThumbnailTag(s.get()) : tag);
        return;
    }
    if (type != ThumbnailLayer && type != ThumbnailMask) return;
    // Id 0 addresses the root group here, though GetLayer returns null for it.
    const Layer* layer = id == 0 ? static_cast<const Layer*>(m_root.get()) : GetLayer(id).get();
    if (!layer) return;
    layer->UpdateThumbnail(image, type == ThumbnailMask, tag.isEmpty() ? genThumbnailTag(layer) : tag);
}

// The document's address is part of the tag, so a layer shared by two live documents has a
// different tag in each. A null layer gives id 0.
QString genThumbnailTag(const DocumentData* document, const Layer* layer)
{
    return QString::asprintf("%p:%p:%x", static_cast<const void*>(document), static_cast<const void*>(layer),
                             layer ? layer->Id() : 0u);
}

QString genThumbnailTag(const DocumentData* document, const Selection* selection)
{
    return QString::asprintf("%p:%p:%x", static_cast<const void*>(document), static_cast<const void*>(selection),
                             selection ? selection->Id() : 0u);
}

QString DocumentData::genThumbnailTag(const Layer* layer) const { return Document::genThumbnailTag(this, layer); }
QString DocumentData::genThumbnailTag(const Selection* selection) const
{
    return Document::genThumbnailTag(this, selection);
}

const ActiveLayers& SnapshotInfo::ActiveLayers() const
{
    // The result is a reference, so the case without a document needs an object that outlives the
    // call.
    static const Document::ActiveLayers empty;
    return document ? document->GetActiveLayers() : empty;
}

void SnapshotInfo::SetActiveLayers(const Document::ActiveLayers& layers) const
{
    if (document) document->SetActiveLayers(layers);
}

}  // namespace Nemro::Document
