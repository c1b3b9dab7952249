/*
 * Checks the metadata tree of containers and value nodes, and its conversion to MetaData sections
 * and back. The node classes are handles: copies refer to the same node, which SameNode tests, so
 * a change through one handle shows in the tree. Adding a node removes the first one of the same
 * name and appends the new one, and a failed lookup gives an empty node outside the tree instead
 * of an error. The long tests compare this order with a plain list and bound the number of name
 * comparisons, so a faster lookup must keep both.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "formats/base/DataNode.h"

namespace FF = Nemro::Document::FileFormat;
using Nemro::Document::MetaData;
using Nemro::Document::MetaDataSection;
using Nemro::Document::shared_ptr;

namespace {

// Builds root/TMP/IFD0 with the single value node Make. The returned handle is enough to reach the
// whole tree.
FF::PContainerNode treeWithIfd0()
{
    FF::PContainerNode root("root");
    FF::PContainerNode tmp("TMP");
    FF::PContainerNode ifd0("IFD0");
    ifd0.AddNode(FF::PDataNode("Make", QVariant(QStringLiteral("Maker"))));
    tmp.AddNode(ifd0);
    root.AddNode(tmp);
    return root;
}

}  // namespace

TEST(MetadataTree, PathsDropLeadingAndDoubledSlashesButNotTrailingOnes)
{
    const FF::PContainerNode root = treeWithIfd0();
    const FF::PContainerNode ifd0 = root.GetSubContainer("TMP").GetSubContainer("IFD0");
    struct Case {
        const char* path;
        bool found;
    };
    // Empty parts are skipped only before a name: a closing slash leaves an empty last name that
    // matches nothing. An empty path or a lone slash finds nothing either, not the root itself.
    // Case matters, so tmp is not TMP.
    const Case cases[] = {{"/TMP/IFD0", true}, {"TMP/IFD0", true},   {"//TMP/IFD0", true}, {"/TMP//IFD0", true},
                          {"TMP/IFD0/", false}, {"TMP/", false},      {"", false},          {"/", false},
                          {"tmp/IFD0", false},  {"/TMP/IFD1", false}, {"/NONE/IFD0", false}};
    for (const Case& c : cases) {
        const FF::PContainerNode found = root.FindContainer(c.path);
        EXPECT_EQ(found.SameNode(ifd0), c.found) << c.path;
        if (!c.found) {
            EXPECT_FALSE(found.HoldsAnything()) << c.path;
            EXPECT_TRUE(found.Name().isEmpty()) << c.path;
        }
    }
    // A value lookup looks at the container's own nodes only; Make lies one level deeper, in IFD0.
    EXPECT_TRUE(root.FindContainer("TMP").GetDataNode("Make").Name().isEmpty());
    EXPECT_EQ(root.FindContainer("TMP/IFD0").GetDataNode("Make").GetValue(0).toString(), "Maker");
}

TEST(MetadataTree, AddNodeReplacesTheSameNameAndAppends)
{
    FF::PContainerNode root("root");
    root.AddNode(FF::PContainerNode("EXIF"));
    root.AddNode(FF::PContainerNode("GPS"));
    FF::PContainerNode second("EXIF");
    // The old EXIF goes and the new one is appended, so the order EXIF, GPS becomes GPS, EXIF.
    root.AddNode(second);
    ASSERT_EQ(root.SubContainerCount(), 2);
    EXPECT_EQ(root.GetSubContainer(0).Name(), "GPS");
    EXPECT_TRUE(root.GetSubContainer(1).SameNode(second));
    EXPECT_FALSE(root.GetSubContainer("exif").SameNode(second));
    EXPECT_TRUE(root.GetSubContainer("EXIF").SameNode(second));

    root.AddNode(FF::PDataNode("Make", 1));
    root.AddNode(FF::PDataNode("Model", 2));
    // Value nodes follow the same rule: Make=1, Model=2, Make=3 leaves Model=2, Make=3.
    root.AddNode(FF::PDataNode("Make", 3));
    ASSERT_EQ(root.DataNodeCount(), 2);
    EXPECT_EQ(root.GetDataNode(0).Name(), "Model");
    EXPECT_EQ(root.GetDataNode("Make").GetValue(0).toInt(), 3);

    // Handles share: a change through the added handle shows in the tree.
    second.SetAttribute("IFD", 42);
    EXPECT_EQ(root.GetSubContainer("EXIF").GetAttribute("IFD").toInt(), 42);
}

TEST(MetadataTree, FailedLookupsYieldDetachedEmptyNodes)
{
    FF::PContainerNode root = treeWithIfd0();
    FF::PContainerNode missing = root.GetSubContainer("EXIF");
    // The lookup did not create EXIF in the tree, so this node is added to a detached container
    // and root still has just TMP.
    missing.AddNode(FF::PDataNode("Lost", 1));
    EXPECT_EQ(root.SubContainerCount(), 1);
    EXPECT_TRUE(root.GetSubContainer("EXIF").Name().isEmpty());
    EXPECT_EQ(root.GetSubContainer("EXIF").DataNodeCount(), 0);
    EXPECT_EQ(root.GetSubContainer(-1).DataNodeCount(), 0);
    EXPECT_EQ(root.GetSubContainer(7).DataNodeCount(), 0);
    // Value nodes and child containers are indexed apart: root has a child at 0 but no value node
    // there.
    EXPECT_TRUE(root.GetDataNode(0).Name().isEmpty());
    EXPECT_FALSE(root.GetAttribute("none").isValid());
}

TEST(MetadataTree, ValuesAndBytesOutsideTheirRangeAreInvalidOrZero)
{
    // The byte array is one value, so GetValue(1) is already out of range, while GetUCharValue
    // counts the bytes inside that value.
    FF::PDataNode node("Bytes", QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_FALSE(node.GetValue(-1).isValid());
    EXPECT_FALSE(node.GetValue(1).isValid());
    EXPECT_EQ(node.GetUCharValue(2), 3);
    EXPECT_EQ(node.GetUCharValue(5), 0);
    EXPECT_EQ(node.GetUCharValue(-1), 0);
    EXPECT_EQ(FF::PDataNode("Empty").GetUCharValue(0), 0);
    // A byte above 127 must come back unsigned, as 255 and not -1, even where char is signed.
    FF::PDataNode high("High", QByteArray("\xff", 1));
    EXPECT_EQ(high.GetUCharValue(0), 255);
    // SetValue drops the byte array and leaves one value; AddValue then makes it two.
    node.SetValue(7);
    node.AddValue(8);
    EXPECT_EQ(node.Count(), 2);
    EXPECT_EQ(node.GetValue(1).toInt(), 8);
}

TEST(MetadataTree, FindsValueNodesByAttribute)
{
    FF::PContainerNode ifd("IFD0");
    FF::PDataNode width("ImageWidth", 10);
    width.SetAttribute("Id", 256);
    FF::PDataNode make("Make", QStringLiteral("A"));
    make.SetAttribute("Id", 271);
    FF::PDataNode make2("Make2", QStringLiteral("B"));
    make2.SetAttribute("Id", 271);
    ifd.AddNode(width);
    ifd.AddNode(make);
    ifd.AddNode(make2);
    // Make and Make2 both carry 271; the first in container order is returned.
    EXPECT_TRUE(ifd.GetDataNode("Id", QVariant(271)).SameNode(make));
    EXPECT_TRUE(ifd.GetDataNode("Id", QVariant(999)).Name().isEmpty());
    // A missing attribute reads as an invalid value.
    FF::PDataNode plain("Plain");
    ifd.AddNode(plain);
    // No node has the attribute Other, and two invalid values compare equal, so the very first
    // node matches. Searching for an invalid value therefore does not mean "not found".
    EXPECT_TRUE(ifd.GetDataNode("Other", QVariant()).SameNode(width));
}

TEST(MetadataTree, ConvertsToSectionsAndBack)
{
    FF::PContainerNode root("root");
    FF::PContainerNode ifd0("IFD0");
    FF::PDataNode make("Make", QStringLiteral("Maker"));
    make.SetAttribute("Id", 271);
    // Three values under one name become a single list entry in the section, while the one value
    // of Make stays a plain value.
    FF::PDataNode bits("BitsPerSample", 8);
    bits.AddValue(8);
    bits.AddValue(8);
    ifd0.AddNode(make);
    ifd0.AddNode(bits);
    // A node without values still makes an entry, so its presence survives although its value is
    // invalid.
    ifd0.AddNode(FF::PDataNode("NoValue"));
    FF::PContainerNode tmp("TMP");
    tmp.AddNode(ifd0);
    // A container without content must still give a section, or the structure would change in the
    // conversion.
    tmp.AddNode(FF::PContainerNode("Empty"));
    root.AddNode(tmp);

    shared_ptr<MetaData> meta;
    FF::NodeContainerToMetaData(meta, root);
    ASSERT_TRUE(meta);
    const shared_ptr<MetaDataSection>& section = meta->GetSection("/TMP/IFD0");
    ASSERT_TRUE(section);
    EXPECT_EQ(section->GetValue("Make").toString(), "Maker");
    // Entry names in a section are found regardless of case, unlike node names in the tree.
    EXPECT_EQ(section->GetValue("make").toString(), "Maker");
    const QVariantList list = section->GetValue("BitsPerSample").toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[2].toInt(), 8);
    EXPECT_TRUE(section->IsExistValue("NoValue"));
    EXPECT_FALSE(section->GetValue("NoValue").isValid());
    EXPECT_TRUE(meta->IsExistSection("/TMP/Empty"));

    FF::PContainerNode back("back");
    // The content of the section goes directly into the target container, so the path below back
    // is the same as below root.
    FF::MetaDataSectionToNodeContainer(back, meta->Root());
    const FF::PContainerNode backIfd = back.FindContainer("/TMP/IFD0");
    EXPECT_EQ(backIfd.GetDataNode("Make").Count(), 1);
    // Attributes stay behind.
    EXPECT_FALSE(backIfd.GetDataNode("Make").GetAttribute("Id").isValid());
    ASSERT_EQ(backIfd.GetDataNode("BitsPerSample").Count(), 3);
    EXPECT_EQ(backIfd.GetDataNode("BitsPerSample").GetValue(1).toInt(), 8);
    // A node whose one value is itself a list comes back with the list's elements.
    FF::PContainerNode listed("listed");
    // Here the node has one value, a list of two. A section stores that just as it stores a node
    // with two values, so the way back cannot tell them apart and gives Count 2.
    listed.AddNode(FF::PDataNode("L", QVariantList{1, 2}));
    MetaDataSection plain;
    FF::NodeContainerToMetaDataSection(plain, listed);
    FF::PContainerNode again("again");
    FF::MetaDataSectionToNodeContainer(again, shared_ptr<MetaDataSection>(new MetaDataSection(plain)));
    EXPECT_EQ(again.GetDataNode("L").Count(), 2);
}

TEST(MetadataTree, AnEmptyContainerChangesNothing)
{
    MetaDataSection section;
    FF::NodeContainerToMetaDataSection(section, FF::PContainerNode("nothing"));
    EXPECT_TRUE(section.Entries().empty());
    EXPECT_TRUE(section.Subsections().empty());
    FF::PContainerNode target("t");
    // A null section is accepted and leaves the target as it was.
    FF::MetaDataSectionToNodeContainer(target, shared_ptr<MetaDataSection>());
    EXPECT_FALSE(target.HoldsAnything());
}

TEST(MetadataTree, AContainerIsNeverAddedIntoItself)
{
    FF::PContainerNode root("root");
    // With shared handles this would make a container its own child, and a recursive walk of the
    // tree would never end.
    root.AddNode(root);
    EXPECT_EQ(root.SubContainerCount(), 0);
}

namespace {

// The order of a container's value nodes as names and first values.
std::vector<std::pair<QByteArray, int>> dataOrder(const FF::PContainerNode& c)
{
    std::vector<std::pair<QByteArray, int>> out;
    for (const FF::PDataNode& n : c.DataNodes()) out.emplace_back(n.Name(), n.GetValue(0).toInt());
    return out;
}

}  // namespace

// A mix of new and repeated names, renames of listed nodes, appends and in-place adds in long
// and short containers gives the order of a plain list where AddNode removes the first node of
// the name and appends (the model below), and lookups find the first node of a name.
TEST(MetadataTree, RepeatedNamesKeepTheirOrderInLongContainers)
{
    // With 3 names nearly every add meets a repeated name in a short container; with 400 the
    // container grows long and many names are new.
    for (const int names : {3, 40, 400}) {
        SCOPED_TRACE(names);
        FF::PContainerNode c("c");
        std::vector<std::pair<QByteArray, int>> model;
        std::vector<FF::PDataNode> handles;
        // The seed is fixed for each size, so a failing step can be repeated exactly.
        std::uint32_t seed = 12345u + unsigned(names);
        // A linear congruential generator that relies on 32-bit wraparound. The low 8 bits are
        // dropped because they repeat with short periods.
        const auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int step = 0; step < 4000; ++step) {
            const QByteArray name = "k" + QByteArray::number(int(next() % unsigned(names)));
            const unsigned kind = next() % 16;
            if (kind == 0 && !handles.empty()) {
                // A node already in the container takes another name.
                FF::PDataNode h = handles[next() % handles.size()];
                // The old name must be read before SetName, since h shares the node and would show
                // the new one. Values are step numbers and thus unique, so name and value together
                // pick one entry of the model. A handle whose node has since been replaced matches
                // none, and its renaming must not alter the container.
                const QByteArray before = h.Name();
                for (auto& m : model)
                    if (m.first == before && m.second == h.GetValue(0).toInt()) m.first = name;
                h.SetName(name);
                continue;
            }
            FF::PDataNode node(name, step);
            handles.push_back(node);
            c.AddNode(node);
            // Renames can leave several nodes with one name; only the first is removed, the others
            // keep their places.
            const auto same = std::find_if(model.begin(), model.end(), [&](const auto& m) { return m.first == name; });
            if (same != model.end()) model.erase(same);
            model.emplace_back(name, step);
            if (kind == 1) {
                // The list read as a whole between adds.
                ASSERT_EQ(dataOrder(c), model) << "step " << step;
            }
            // Looking up a random name at each step catches a lookup that went stale through an
            // earlier rename or removal, not just through the latest add.
            const QByteArray probe = "k" + QByteArray::number(int(next() % unsigned(names)));
            const auto first = std::find_if(model.begin(), model.end(), [&](const auto& m) { return m.first == probe; });
            const FF::PDataNode found = c.GetDataNode(probe);
            if (first == model.end())
                ASSERT_TRUE(found.Name().isEmpty()) << "step " << step;
            else
                ASSERT_EQ(found.GetValue(0).toInt(), first->second) << "step " << step;
        }
        EXPECT_EQ(dataOrder(c), model);
        EXPECT_EQ(c.DataNodeCount(), int(model.size()));
    }
}

// Child containers: the same order for repeated names, and a name appended twice without the
// search is found at its first place until AddNode takes that one away.
TEST(MetadataTree, RepeatedChildContainersInLongContainers)
{
    FF::PContainerNode root("root");
    for (int i = 0; i < 100; ++i) root.AddNode(FF::PContainerNode("c" + QByteArray::number(i)));
    FF::PContainerNode first("dup"), second("dup"), third("dup");
    first.SetAttribute("n", 1);
    second.SetAttribute("n", 2);
    third.SetAttribute("n", 3);
    // AppendNewNode does not look for the name, so both nodes called dup stay in the list.
    root.AppendNewNode(first);
    root.AppendNewNode(second);
    EXPECT_TRUE(root.GetSubContainer("dup").SameNode(first));
    // Only the first dup is removed. The second must now be found, although it was not the one a
    // lookup gave before.
    root.AddNode(third);
    EXPECT_TRUE(root.GetSubContainer("dup").SameNode(second));
    // The 50 even names move to the end. The 50 odd ones fill places 0 to 49, second and third
    // take 50 and 51, and c0 to c98 follow from 52 to 101.
    for (int i = 0; i < 100; i += 2) root.AddNode(FF::PContainerNode("c" + QByteArray::number(i)));
    ASSERT_EQ(root.SubContainerCount(), 102);
    EXPECT_EQ(root.GetSubContainer(0).Name(), "c1");
    EXPECT_TRUE(root.GetSubContainer(50).SameNode(second));
    EXPECT_TRUE(root.GetSubContainer(51).SameNode(third));
    EXPECT_EQ(root.GetSubContainer(52).Name(), "c0");
    EXPECT_EQ(root.GetSubContainer(101).Name(), "c98");
}

// Adding n value nodes costs a few name comparisons each, for new names and for names met
// again (a search of the container for every node made about n * n / 2 for 40,000 nodes).
TEST(MetadataTree, AddingNodesCostsWorkInProportionToTheirNumber)
{
    const int n = 40000;
    FF::PContainerNode c("c");
    FF::PContainerNode children("children");
    // The counter is shared by the whole class and keeps running, so only the difference counts.
    const std::uint64_t before = FF::PContainerNode::NodesCompared();
    for (int i = 0; i < n; ++i) c.AddNode(FF::PDataNode(QByteArray::number(i), i));
    // Every name again, in the same order: each moves to the end.
    for (int i = 0; i < n; ++i) c.AddNode(FF::PDataNode(QByteArray::number(i), n + i));
    // 20,000 names, each added twice, so half of the children remain.
    for (int i = 0; i < n; ++i) children.AddNode(FF::PContainerNode(QByteArray::number(i % (n / 2))));
    // Three loops of n adds at fewer than 8 comparisons each: the limit is 960,000, against some
    // 800 million for a full search in the first loop alone.
    EXPECT_LT(FF::PContainerNode::NodesCompared() - before, 8ull * 3 * n);
    ASSERT_EQ(c.DataNodeCount(), n);
    // The second pass replaced every node in order, so values run from n at the front to 2n - 1 at
    // the end.
    EXPECT_EQ(c.GetDataNode(0).GetValue(0).toInt(), n);
    EXPECT_EQ(c.GetDataNode(n - 1).GetValue(0).toInt(), 2 * n - 1);
    EXPECT_EQ(children.SubContainerCount(), n / 2);
}
