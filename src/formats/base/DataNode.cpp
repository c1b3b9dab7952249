/*
 * Stores the nodes of the metadata tree, finds them by name and converts the tree to and from the
 * document's metadata sections. Name lookups and the replacing adds go through NamedNodes::Find,
 * which scans a short list and asks a hash index for a long one. Const reads change state too:
 * they may close the holes that Replace leaves and build the index, so a position from Find holds
 * only until the next add or read of the whole list. One rename counter shared by all containers
 * ties SetName to the indexes.
 */
#include "formats/base/DataNode.h"

#include <algorithm>
#include <atomic>

namespace Nemro::Document::FileFormat {

namespace {
thread_local std::uint64_t nodesCompared = 0;
// Renames of nodes that were added to a container; any makes the name indexes stale.
std::atomic<std::uint64_t> listedRenames{0};

// A list shorter than this is searched; a longer one gets an index of its names.
constexpr std::size_t IndexFrom = 16;

template <typename Node>
bool named(const Node& node, const QByteArray& name)
{
    ++nodesCompared;
    return node.Name() == name;
}
}  // namespace

std::uint64_t PContainerNode::NodesCompared() { return nodesCompared; }

namespace NodeDetail {

template <typename Handle>
const std::vector<Handle>& NamedNodes<Handle>::Items() const
{
    if (m_removedCount > 0) compact();
    return m_items;
}

// A node does not know which containers list it, so renaming one listed node makes the index of
// each container stale. Only equality of the counts matters, so relaxed order is enough.
template <typename Handle>
bool NamedNodes<Handle>::indexUsable() const
{
    return m_indexed && m_renames == listedRenames.load(std::memory_order_relaxed);
}

template <typename Handle>
void NamedNodes<Handle>::compact() const
{
    // With A, B, C and B marked, A stays, C moves from 2 to 1 and the size becomes 2; the order is
    // kept.
    std::size_t to = 0;
    for (std::size_t from = 0; from < m_items.size(); ++from) {
        if (m_removed[from]) continue;
        if (to != from) m_items[to] = std::move(m_items[from]);
        ++to;
    }
    m_items.resize(to);
    m_removed.clear();
    m_removedCount = 0;
    // The positions moved: the index is made again when next needed.
    m_indexed = false;
    m_first.clear();
}

template <typename Handle>
void NamedNodes<Handle>::buildIndex() const
{
    if (m_removedCount > 0) compact();
    m_first.clear();
    m_first.reserve(int(m_items.size()));
    m_repeats = false;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // Only the first position of a name is kept. Names x, y, x give x at 0 and y at 1 and set
        // m_repeats, which tells Replace to look for a successor.
        const auto at = m_first.find(m_items[i].Name());
        if (at == m_first.end())
            m_first.insert(m_items[i].Name(), i);
        else
            m_repeats = true;
    }
    m_indexed = true;
    m_renames = listedRenames.load(std::memory_order_relaxed);
}

// A usable index serves a list of any length. Without one, fewer than 16 live nodes are scanned,
// and 16 or more get the index first. The position counts holes as well, as At expects.
template <typename Handle>
std::size_t NamedNodes<Handle>::Find(const QByteArray& name) const
{
    if (!indexUsable()) {
        if (m_items.size() - m_removedCount < IndexFrom) {
            for (std::size_t i = 0; i < m_items.size(); ++i)
                if ((m_removed.empty() || !m_removed[i]) && named(m_items[i], name)) return i;
            return npos;
        }
        buildIndex();
    }
    ++nodesCompared;
    const auto at = m_first.constFind(name);
    return at == m_first.constEnd() ? npos : *at;
}

template <typename Handle>
void NamedNodes<Handle>::noteName(const Handle& node, std::size_t position)
{
    // Set even when there is no index: one built later must still notice a rename of this node.
    node.d->listed = true;
    if (!indexUsable()) return;
    const auto at = m_first.find(node.Name());
    if (at == m_first.end())
        m_first.insert(node.Name(), position);
    else
        m_repeats = true;
}

template <typename Handle>
void NamedNodes<Handle>::Append(const Handle& node)
{
    m_items.push_back(node);
    // m_removed is empty until a node is marked; from then on it must grow with m_items, or the
    // new position would have no flag.
    if (!m_removed.empty()) m_removed.push_back(false);
    noteName(node, m_items.size() - 1);
}

template <typename Handle>
void NamedNodes<Handle>::Replace(const Handle& node)
{
    const std::size_t same = Find(node.Name());
    if (same == npos) {
        Append(node);
        return;
    }
    if (!indexUsable()) {
        // A short list without an index: removed as it stands.
        m_items.erase(m_items.begin() + std::ptrdiff_t(same));
        if (!m_removed.empty()) m_removed.erase(m_removed.begin() + std::ptrdiff_t(same));
        Append(node);
        return;
    }
    if (m_removed.empty()) m_removed.assign(m_items.size(), false);
    // Marked, not erased: erasing would shift the nodes behind it and make their indexed positions
    // wrong.
    m_removed[same] = true;
    ++m_removedCount;
    // Taken out before the append, or noteName would find the old entry and leave the name
    // pointing at the hole.
    m_first.remove(node.Name());
    if (m_repeats) {
        // Another node of the name may follow: it becomes the first.
        for (std::size_t i = same + 1; i < m_items.size(); ++i)
            if (!m_removed[i] && named(m_items[i], node.Name())) {
                // With x at 0 and 5, replacing x marks 0, points the index at 5 and appends the
                // new x; a lookup then yields the one at 5.
                m_first.insert(node.Name(), i);
                break;
            }
    }
    Append(node);
    // Holes are closed once they are as many as the nodes (each node moved at most once for
    // every removal before it).
    if (m_removedCount > IndexFrom && m_removedCount * 2 > m_items.size()) {
        // With 40 live nodes, the 41st hole makes 81 entries, and 82 > 81 closes them.
        compact();
        buildIndex();
    }
}

template <typename Handle>
void NamedNodes<Handle>::ReplaceInPlace(const Handle& node)
{
    const std::size_t same = Find(node.Name());
    if (same == npos) {
        Append(node);
        return;
    }
    // Set here because this path skips noteName. The index needs no change, as name and position
    // stay the same.
    node.d->listed = true;
    m_items[same] = node;
}

// The header only declares the larger members, so other source files link against these two
// instantiations; a third handle type needs its own line.
template class NamedNodes<PDataNode>;
template class NamedNodes<PContainerNode>;

}  // namespace NodeDetail

PDataNode::PDataNode() : d(std::make_shared<DataNode>()) {}

PDataNode::PDataNode(const QByteArray& name) : d(std::make_shared<DataNode>())
{
    d->name = name;
}

PDataNode::PDataNode(const QByteArray& name, const QVariant& value) : d(std::make_shared<DataNode>())
{
    d->name = name;
    d->values.push_back(value);
}

void PDataNode::SetName(const QByteArray& name)
{
    // Counted only when the name really changes, since each count makes all indexes stale. The
    // flag is not cleared when a container drops the node, so its renames go on counting.
    if (d->listed && d->name != name) listedRenames.fetch_add(1, std::memory_order_relaxed);
    d->name = name;
}

void PDataNode::SetAttribute(const QByteArray& key, const QVariant& value)
{
    d->attributes.insert(key, value);
}

QVariant PDataNode::GetAttribute(const QByteArray& key) const
{
    return d->attributes.value(key);
}

void PDataNode::SetValue(const QVariant& value)
{
    d->values.assign(1, value);
}

void PDataNode::AddValue(const QVariant& value)
{
    d->values.push_back(value);
}

QVariant PDataNode::GetValue(int i) const
{
    if (i < 0 || size_t(i) >= d->values.size()) return QVariant();
    return d->values[size_t(i)];
}

// The index picks a byte, not a value: if the first value holds the bytes 10 and 200, i = 1 gives
// 200 here and -56 from GetCharValue.
unsigned char PDataNode::GetUCharValue(int i) const
{
    if (d->values.empty() || i < 0) return 0;
    const QByteArray bytes = d->values.front().toByteArray();
    if (i >= bytes.size()) return 0;
    return static_cast<unsigned char>(bytes[i]);
}

signed char PDataNode::GetCharValue(int i) const
{
    return static_cast<signed char>(GetUCharValue(i));
}

PContainerNode::PContainerNode() : d(std::make_shared<ContainerNode>()) {}

PContainerNode::PContainerNode(const QByteArray& name) : d(std::make_shared<ContainerNode>())
{
    d->name = name;
}

const QByteArray& PContainerNode::Name() const { return d->name; }
void PContainerNode::SetName(const QByteArray& name)
{
    if (d->listed && d->name != name) listedRenames.fetch_add(1, std::memory_order_relaxed);
    d->name = name;
}
const NodeAttributes& PContainerNode::Attributes() const { return d->attributes; }
// The reference leads into the container's own list; an add may move the elements, so it must not
// be held across one.
const std::vector<PDataNode>& PContainerNode::DataNodes() const { return d->dataNodes.Items(); }
const std::vector<PContainerNode>& PContainerNode::SubContainers() const { return d->subContainers.Items(); }

bool PContainerNode::HoldsAnything() const
{
    return !d->attributes.isEmpty() || d->dataNodes.Count() > 0 || d->subContainers.Count() > 0;
}

void PContainerNode::SetAttribute(const QByteArray& key, const QVariant& value)
{
    d->attributes.insert(key, value);
}

QVariant PContainerNode::GetAttribute(const QByteArray& key) const
{
    return d->attributes.value(key);
}

void PContainerNode::AddNode(const PContainerNode& child)
{
    // A container added into itself would own itself; the tree stays a tree.
    if (child.d == d) return;
    d->subContainers.Replace(child);
}

void PContainerNode::AddNode(const PDataNode& node) { d->dataNodes.Replace(node); }

void PContainerNode::AppendNewNode(const PContainerNode& child)
{
    if (child.d == d) return;
    d->subContainers.Append(child);
}

void PContainerNode::AppendNewNode(const PDataNode& node) { d->dataNodes.Append(node); }

DataNodeAdder::DataNodeAdder(PContainerNode container) : m_container(std::move(container))
{
    // With the index made up front, Add needs no scan even while the list is short. If a listed
    // node is renamed meanwhile, Find falls back to a scan or builds the index again.
    m_container.d->dataNodes.Index();
}

void DataNodeAdder::Add(const PDataNode& node) { m_container.d->dataNodes.ReplaceInPlace(node); }

PContainerNode PContainerNode::GetSubContainer(const QByteArray& name) const
{
    const std::size_t at = d->subContainers.Find(name);
    // What is put into the new container given for a missing name does not reach this tree until
    // it is added, as ChildContainer does.
    return at == NodeDetail::NamedNodes<PContainerNode>::npos ? PContainerNode() : d->subContainers.At(at);
}

PContainerNode PContainerNode::GetSubContainer(int i) const
{
    const auto& list = SubContainers();
    if (i < 0 || size_t(i) >= list.size()) return PContainerNode();
    return list[size_t(i)];
}

PContainerNode PContainerNode::FindContainer(const QByteArray& path) const
{
    // Iterative form of the walk: drop the leading slashes, take one component, go on in it.
    PContainerNode current = *this;
    QByteArray rest = path;
    for (;;) {
        // The path "/a//b" first gives component a and leaves "/b", whose slash is dropped here
        // before b is looked up. A missing component gives an empty container, in which the walk
        // simply goes on.
        int start = 0;
        while (start < rest.size() && rest[start] == '/') ++start;
        rest = rest.mid(start);
        const int slash = rest.indexOf('/');
        if (slash < 0) return current.GetSubContainer(rest);
        current = current.GetSubContainer(rest.left(slash));
        rest = rest.mid(slash + 1);
    }
}

PDataNode PContainerNode::GetDataNode(const QByteArray& name) const
{
    const std::size_t at = d->dataNodes.Find(name);
    return at == NodeDetail::NamedNodes<PDataNode>::npos ? PDataNode() : d->dataNodes.At(at);
}

PDataNode PContainerNode::GetDataNode(const QByteArray& attribute, const QVariant& value) const
{
    // Attributes have no index, so this is a scan. An absent attribute reads as an invalid value,
    // so asking for an invalid value matches the first node that lacks the attribute.
    for (const PDataNode& n : DataNodes())
        if (n.GetAttribute(attribute) == value) return n;
    return PDataNode();
}

PDataNode PContainerNode::GetDataNode(int i) const
{
    const auto& list = DataNodes();
    if (i < 0 || size_t(i) >= list.size()) return PDataNode();
    return list[size_t(i)];
}

void NodeContainerToMetaData(shared_ptr<MetaData>& metadata, PContainerNode container)
{
    if (!metadata) metadata = shared_ptr<MetaData>(new MetaData);
    metadata.ExclusiveData();
    // Held by reference, so that ExclusiveData acts on the handle inside the metadata and not on a
    // copy of it; the same goes for the sub-sections below.
    shared_ptr<MetaDataSection>& root = metadata->rwGetSection("/");
    if (!root) return;
    root.ExclusiveData();
    NodeContainerToMetaDataSection(*root, container);
}

void NodeContainerToMetaDataSection(MetaDataSection& section, PContainerNode container)
{
    if (!container.HoldsAnything()) return;
    for (const PContainerNode& child : container.SubContainers()) {
        const QByteArray name = child.Name();
        shared_ptr<MetaDataSection>& sub = section.rwGetSection(name.constData());
        // A name the metadata refuses (empty, too long) is left out.
        if (!sub) continue;
        sub.ExclusiveData();
        NodeContainerToMetaDataSection(*sub, child);
    }
    for (const PDataNode& node : container.DataNodes()) {
        QVariant value;
        if (node.Count() == 1) {
            value = node.GetValue(0);
        } else if (node.Count() > 1) {
            QVariantList list;
            list.reserve(node.Count());
            for (const QVariant& v : node.Values()) list.push_back(v);
            value = list;
        }
        section.SetValue(node.Name().constData(), value);
        const QVariant stored = node.GetAttribute(kStoredFormAttribute);
        if (stored.isValid()) section.SetStoredForm(node.Name().constData(), stored);
    }
}

void MetaDataSectionToNodeContainer(PContainerNode container, const shared_ptr<MetaDataSection>& section)
{
    if (!section) return;
    // Each node is added in constant time (a search of all before it would make a large section
    // quadratic to convert). A section's names are unique, so into a container that held no
    // child containers they are appended as they are.
    const bool freshContainers = container.SubContainerCount() == 0;
    for (const shared_ptr<MetaDataSection>& sub : section->Subsections()) {
        if (!sub) continue;
        // PContainerNode is a handle, so the recursive call fills this very node although it takes
        // its argument by value.
        PContainerNode child(sub->Name());
        MetaDataSectionToNodeContainer(child, sub);
        if (freshContainers)
            container.AppendNewNode(child);
        else
            container.AddNode(child);
    }
    // The container may already hold value nodes even when it has no child containers, so entries
    // go through the adder, where one of the same name is replaced.
    DataNodeAdder add(container);
    for (const MetaDataSection::Entry& entry : section->Entries()) {
        PDataNode node(entry.name);
        if (entry.stored.isValid()) node.SetAttribute(kStoredFormAttribute, entry.stored);
        // A list of 1, 2, 3 becomes a node with three values, which NodeContainerToMetaDataSection
        // gathers into a list again. An empty list leaves a node without values.
        if (qstrcmp(entry.value.typeName(), "QVariantList") == 0) {
            for (const QVariant& v : entry.value.toList()) node.AddValue(v);
        } else {
            node.AddValue(entry.value);
        }
        add.Add(node);
    }
}

}  // namespace Nemro::Document::FileFormat
