// The metadata tree through which readers and writers exchange TIFF directories, EXIF, GPS,
// IPTC, XMP, maker notes and the document's own sections: containers with attributes, value
// nodes and child containers; value nodes with attributes and a list of values.
//
// PDataNode and PContainerNode are shared handles: copies share the node. A lookup that finds
// nothing yields a new empty node that belongs to no tree (never a null handle). Names compare
// byte by byte, with case; AddNode keeps one value node and one child container per name.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QVariant>

#include "document/layers/MetaData.h"

namespace Nemro::Document::FileFormat {

using NodeAttributes = QMap<QByteArray, QVariant>;

struct DataNode {
    NodeAttributes attributes;
    QByteArray name;
    std::vector<QVariant> values;
    // Set once the node has been added to a container: renaming it then makes the containers'
    // name indexes build themselves again.
    bool listed = false;
};

namespace NodeDetail {
template <typename Handle>
class NamedNodes;
}

class PDataNode {
public:
    // A new node without name or values.
    PDataNode();
    explicit PDataNode(const QByteArray& name);
    PDataNode(const QByteArray& name, const QVariant& value);

    const QByteArray& Name() const { return d->name; }
    void SetName(const QByteArray& name);
    const NodeAttributes& Attributes() const { return d->attributes; }
    const std::vector<QVariant>& Values() const { return d->values; }
    int Count() const { return int(d->values.size()); }

    void SetAttribute(const QByteArray& key, const QVariant& value);
    QVariant GetAttribute(const QByteArray& key) const;
    void SetValue(const QVariant& value);
    void AddValue(const QVariant& value);
    // Value i; invalid outside 0..count-1.
    QVariant GetValue(int i) const;
    // Byte i of the first value read as a byte array; 0 outside it.
    unsigned char GetUCharValue(int i) const;
    // The same byte as a signed character (for SBYTE values).
    signed char GetCharValue(int i) const;

    // Whether both handles share one node.
    bool SameNode(const PDataNode& other) const { return d == other.d; }

private:
    template <typename Handle>
    friend class NodeDetail::NamedNodes;
    std::shared_ptr<DataNode> d;
};

struct ContainerNode;

class PContainerNode {
public:
    PContainerNode();
    explicit PContainerNode(const QByteArray& name);

    const QByteArray& Name() const;
    void SetName(const QByteArray& name);
    const NodeAttributes& Attributes() const;
    const std::vector<PDataNode>& DataNodes() const;
    const std::vector<PContainerNode>& SubContainers() const;
    int DataNodeCount() const { return int(DataNodes().size()); }
    int SubContainerCount() const { return int(SubContainers().size()); }
    // True when the container holds an attribute, a value node or a child container.
    bool HoldsAnything() const;

    void SetAttribute(const QByteArray& key, const QVariant& value);
    QVariant GetAttribute(const QByteArray& key) const;

    // Removes the first child of the same name, then appends the child. Names are looked up in
    // an index the container keeps of them, so that adding n nodes costs time in proportion to n
    // (removed children leave a hole that the next read of the list closes).
    void AddNode(const PContainerNode& child);
    void AddNode(const PDataNode& node);
    // Appends without looking for a child of the same name: for readers that know the name is
    // new.
    void AppendNewNode(const PContainerNode& child);
    void AppendNewNode(const PDataNode& node);

    PContainerNode GetSubContainer(const QByteArray& name) const;
    PContainerNode GetSubContainer(int i) const;
    // The container at a '/'-separated path below this one (leading and doubled slashes are
    // dropped before each component); a new empty container when a component is missing.
    PContainerNode FindContainer(const QByteArray& path) const;
    PDataNode GetDataNode(const QByteArray& name) const;
    PDataNode GetDataNode(const QByteArray& attribute, const QVariant& value) const;
    PDataNode GetDataNode(int i) const;

    bool SameNode(const PContainerNode& other) const { return d == other.d; }

    // The nodes that this thread's AddNode and name lookups have compared by name (or looked up
    // in a container's index) so far: for measuring their cost.
    static std::uint64_t NodesCompared();

private:
    friend class DataNodeAdder;
    template <typename Handle>
    friend class NodeDetail::NamedNodes;
    std::shared_ptr<ContainerNode> d;
};

// Adds value nodes to one container, each in constant time: a node whose name is there already
// takes that node's place (where AddNode would move it to the end).
class DataNodeAdder {
public:
    explicit DataNodeAdder(PContainerNode container);
    void Add(const PDataNode& node);

private:
    PContainerNode m_container;
};

namespace NodeDetail {

// The nodes of one kind in a container, in order, with an index of their names. The index is
// made once the list is long enough for a search to cost more than it, and is kept as nodes
// are added; a node removed by name is marked and left in place until the list is read as a
// whole (or the marked ones are as many as the others), so removing costs no shift of the rest.
// Reads may close the holes and make the index, so a tree is read by one thread at a time (each
// reader and writer keeps its own tree).
template <typename Handle>
class NamedNodes {
public:
    static constexpr std::size_t npos = std::size_t(-1);

    // The nodes in order (the removed ones taken out first).
    const std::vector<Handle>& Items() const;
    std::size_t Count() const { return m_items.size() - m_removedCount; }
    // The position of the first node of this name, or npos.
    std::size_t Find(const QByteArray& name) const;
    // The first node of the same name removed, the node appended.
    void Replace(const Handle& node);
    // The first node of the same name replaced where it stands, else the node appended.
    void ReplaceInPlace(const Handle& node);
    // Appended as it is.
    void Append(const Handle& node);
    const Handle& At(std::size_t position) const { return m_items[position]; }
    // Makes the index now, whatever the length (for a list about to take many nodes).
    void Index() const
    {
        if (!indexUsable()) buildIndex();
    }

private:
    void buildIndex() const;
    bool indexUsable() const;
    void compact() const;
    void noteName(const Handle& node, std::size_t position);

    mutable std::vector<Handle> m_items;
    mutable std::vector<bool> m_removed;  // parallel to m_items while any is removed
    mutable std::size_t m_removedCount = 0;
    // Name to the position of the first node (not removed) of that name.
    mutable QHash<QByteArray, std::size_t> m_first;
    mutable bool m_indexed = false;
    // The rename count the index was made at (a listed node renamed since makes it stale).
    mutable std::uint64_t m_renames = 0;
    // Whether two nodes of one name may be in the list (appended without the search).
    mutable bool m_repeats = false;
};

}  // namespace NodeDetail

struct ContainerNode {
    NodeAttributes attributes;
    QByteArray name;
    NodeDetail::NamedNodes<PDataNode> dataNodes;
    NodeDetail::NamedNodes<PContainerNode> subContainers;
    // As for DataNode.
    bool listed = false;
};

// The attribute of a value node that holds the value as the file stored it, where reading
// changed its form: a list of numerator and denominator pairs for rationals, the bytes of a
// comment. It travels with the metadata entry (MetaDataSection::Entry::stored).
inline constexpr char kStoredFormAttribute[] = "StoredForm";

// The tree into the root section "/" of the document metadata (made exclusive first; a null
// handle gets a new metadata object).
void NodeContainerToMetaData(shared_ptr<MetaData>& metadata, PContainerNode container);
// The tree into one section: child containers become sub-sections, value nodes values (one
// value as itself, none as an invalid value, several as one list). Attributes stay behind, but
// for the stored form.
void NodeContainerToMetaDataSection(MetaDataSection& section, PContainerNode container);
// The content of a section added to a container (lists become the values of one node).
void MetaDataSectionToNodeContainer(PContainerNode container, const shared_ptr<MetaDataSection>& section);

// parent's sub-container `name`, added empty when it has none.
inline PContainerNode ChildContainer(PContainerNode parent, const QByteArray& name)
{
    PContainerNode child = parent.GetSubContainer(name);
    if (!child.HoldsAnything()) {
        child = PContainerNode(name);
        parent.AddNode(child);
    }
    return child;
}

}  // namespace Nemro::Document::FileFormat
