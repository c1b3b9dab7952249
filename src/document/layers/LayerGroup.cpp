/*
 * Implements a layer that owns an ordered list of shared child handles and answers visibility,
 * lookup, lock and bounds questions by walking that list, recursing through nested groups. Reads
 * go through const handles and leave the sharing as it is, while rwGetChild detaches the groups it
 * passes through. Edits work on the direct list alone, so a nested layer is added or unlinked
 * through its own parent group. Null handles in the list are tolerated and skipped.
 */
#include "document/layers/LayerGroup.h"


namespace Nemro::Document {

using Detail::RectT;

// ---- group ----------------------------------------------------------------------------------

LayerGroup::LayerGroup()
{
    setObjectName(QStringLiteral("LayerGroup"));
}

LayerGroup::LayerGroup(const LayerGroup& other) : Layer(other), m_children(other.m_children) {}

bool LayerGroup::IsVisible() const
{
    if (!Layer::IsVisible() || m_children.empty()) return false;
    for (const auto& child : m_children)
        if (child && child->IsVisible()) return true;
    return false;
}

void LayerGroup::DoOpacityBounds(const RectT<int>*) const
{
    // The stored box is set empty whatever rectangle changed; the box of the content is computed
    // on request by ChildrenOpacityBounds.
    SetOpacityBounds(RectT<int>(), true);
}

const shared_ptr<Layer>& LayerGroup::GetChild(unsigned id) const
{
    for (const auto& child : m_children) {
        if (!child) continue;
        if (child->Id() == id) return child;
        // A child's own id is tested before its descendants, so the search runs depth first from
        // the top and the first match wins.
        const shared_ptr<Layer>& found = child->GetChild(id);
        if (found) return found;
    }
    return shared_ptr<Layer>::Null();
}

shared_ptr<Layer>& LayerGroup::rwGetChild(unsigned id)
{
    for (auto& child : m_children) {
        if (!child) continue;
        if (child->Id() == id) return child;
        // The const search comes first so that only a branch holding the id is detached. Its
        // groups must be made exclusive before descending, or the handle returned would lie in a
        // list shared with another copy. The matching layer itself is returned without being
        // detached.
        const shared_ptr<Layer>& constChild = child;
        if (constChild->GetChild(id)) {
            child.ExclusiveData();
            return child->rwGetChild(id);
        }
    }
    return shared_ptr<Layer>::rwNull();
}

void LayerGroup::Accept(LayerVisitor* visitor) const
{
    if (!visitor || visitor->stop) return;
    visitor->EnterLayerGroup(this);
    const int n = int(m_children.size());
    for (int k = 0; k < n; ++k) {
        if (visitor->stop) break;
        const int i = visitor->forward ? k : n - 1 - k;
        if (m_children[size_t(i)]) m_children[size_t(i)]->Accept(visitor);
    }
    // Runs even when a child has set stop, so each entered group is also left.
    visitor->ExitLayerGroup(this);
}

void LayerGroup::AddChild(const shared_ptr<Layer>& layer, unsigned referenceId, eInsertMode mode)
{
    size_t position = 0;
    if (referenceId != 0) {
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (m_children[i] && m_children[i]->Id() == referenceId) {
                // With the reference at index 2, InsertBelow gives position 3, and another mode
                // gives 2, which pushes the reference down to 3.
                position = i + (mode == InsertBelow ? 1 : 0);
                break;
            }
        }
    }
    m_children.insert(m_children.begin() + std::ptrdiff_t(position), layer);
}

shared_ptr<Layer> LayerGroup::UnlinkChild(unsigned id)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (*it && (*it)->Id() == id) {
            // The handle is copied first because erase drops the list's reference and invalidates
            // the iterator.
            shared_ptr<Layer> r = *it;
            m_children.erase(it);
            return r;
        }
    }
    return shared_ptr<Layer>();
}

bool LayerGroup::HasManyLayers() const
{
    if (m_children.empty()) return false;
    if (m_children.size() > 1) return true;
    const auto& only = m_children.front();
    // A lone child counts as many only if it is a group with at least one entry; the depth below
    // that is not examined.
    if (!only || only->Type() != LayerTypeGroup) return false;
    return !static_cast<const LayerGroup*>(only.get())->m_children.empty();
}

bool LayerGroup::HasLockedChildren(LayerLocks mask) const
{
    for (const auto& child : m_children) {
        if (!child) continue;
        if (child->Locks() & mask) return true;
        if (child->Type() == LayerTypeGroup && static_cast<const LayerGroup*>(child.get())->HasLockedChildren(mask))
            return true;
    }
    return false;
}

RectT<int> LayerGroup::ChildrenOpacityBounds() const
{
    RectT<int> acc;
    for (const auto& child : m_children) {
        if (!child || !child->IsVisible()) continue;
        const RectT<int> box = (child->Type() == LayerTypeGroup
                                    ? static_cast<const LayerGroup*>(child.get())->ChildrenOpacityBounds()
                                    : child->OpacityBounds())
                                   .translated(child->Offset());
        // The first box replaces the empty start value, which keeps that value out of the union.
        if (acc.isEmpty()) acc = box;
        else if (!box.isEmpty()) acc |= box;
    }
    // Child boxes were moved by the children's offsets, so the group's own offset is taken off
    // again. A box starting at 0,0 in a child at 30,20 starts at 25,15 in a group at 5,5.
    return NormalizedRect(acc.translated(-Offset().x, -Offset().y));
}

}  // namespace Nemro::Document
