#include "formats/base/DataNode.h"

#include <algorithm>

namespace Nemro::Document::FileFormat {

namespace {
thread_local std::uint64_t nodesCompared = 0;

template <typename Node>
bool named(const Node& node, const QByteArray& name)
{
    ++nodesCompared;
    return node.Name() == name;
}
}  // namespace

std::uint64_t PContainerNode::NodesCompared() { return nodesCompared; }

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
void PContainerNode::SetName(const QByteArray& name) { d->name = name; }
const NodeAttributes& PContainerNode::Attributes() const { return d->attributes; }
const std::vector<PDataNode>& PContainerNode::DataNodes() const { return d->dataNodes; }
const std::vector<PContainerNode>& PContainerNode::SubContainers() const { return d->subContainers; }

bool PContainerNode::HoldsAnything() const
{
    return !d->attributes.isEmpty() || !d->dataNodes.empty() || !d->subContainers.empty();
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
    auto& list = d->subContainers;
    const auto same = std::find_if(list.begin(), list.end(),
                                   [&](const PContainerNode& c) { return named(c, child.Name()); });
    if (same != list.end()) list.erase(same);
    list.push_back(child);
}

void PContainerNode::AddNode(const PDataNode& node)
{
    auto& list = d->dataNodes;
    const auto same =
        std::find_if(list.begin(), list.end(), [&](const PDataNode& n) { return named(n, node.Name()); });
    if (same != list.end()) list.erase(same);
    list.push_back(node);
}

void PContainerNode::AppendNewNode(const PContainerNode& child)
{
    if (child.d == d) return;
    d->subContainers.push_back(child);
}

void PContainerNode::AppendNewNode(const PDataNode& node) { d->dataNodes.push_back(node); }

DataNodeAdder::DataNodeAdder(PContainerNode container) : m_container(std::move(container))
{
    const auto& list = m_container.d->dataNodes;
    for (std::size_t i = 0; i < list.size(); ++i) m_index.insert(list[i].Name(), i);
}

void DataNodeAdder::Add(const PDataNode& node)
{
    auto& list = m_container.d->dataNodes;
    const auto at = m_index.constFind(node.Name());
    if (at != m_index.constEnd() && *at < list.size()) {
        list[*at] = node;
        return;
    }
    m_index.insert(node.Name(), list.size());
    list.push_back(node);
}

PContainerNode PContainerNode::GetSubContainer(const QByteArray& name) const
{
    for (const PContainerNode& c : d->subContainers)
        if (named(c, name)) return c;
    return PContainerNode();
}

PContainerNode PContainerNode::GetSubContainer(int i) const
{
    if (i < 0 || size_t(i) >= d->subContainers.size()) return PContainerNode();
    return d->subContainers[size_t(i)];
}

PContainerNode PContainerNode::FindContainer(const QByteArray& path) const
{
    // Iterative form of the walk: drop the leading slashes, take one component, go on in it.
    PContainerNode current = *this;
    QByteArray rest = path;
    for (;;) {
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
    for (const PDataNode& n : d->dataNodes)
        if (named(n, name)) return n;
    return PDataNode();
}

PDataNode PContainerNode::GetDataNode(const QByteArray& attribute, const QVariant& value) const
{
    for (const PDataNode& n : d->dataNodes)
        if (n.GetAttribute(attribute) == value) return n;
    return PDataNode();
}

PDataNode PContainerNode::GetDataNode(int i) const
{
    if (i < 0 || size_t(i) >= d->dataNodes.size()) return PDataNode();
    return d->dataNodes[size_t(i)];
}

void NodeContainerToMetaData(shared_ptr<MetaData>& metadata, PContainerNode container)
{
    if (!metadata) metadata = shared_ptr<MetaData>(new MetaData);
    metadata.ExclusiveData();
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
        PContainerNode child(sub->Name());
        MetaDataSectionToNodeContainer(child, sub);
        if (freshContainers)
            container.AppendNewNode(child);
        else
            container.AddNode(child);
    }
    DataNodeAdder add(container);
    for (const MetaDataSection::Entry& entry : section->Entries()) {
        PDataNode node(entry.name);
        if (entry.stored.isValid()) node.SetAttribute(kStoredFormAttribute, entry.stored);
        if (qstrcmp(entry.value.typeName(), "QVariantList") == 0) {
            for (const QVariant& v : entry.value.toList()) node.AddValue(v);
        } else {
            node.AddValue(entry.value);
        }
        add.Add(node);
    }
}

}  // namespace Nemro::Document::FileFormat
