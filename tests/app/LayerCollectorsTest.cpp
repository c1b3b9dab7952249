// The main window's layer walks (collecting raster and artistic layers, counting layers) over
// nested groups, and the order of its tab records.

#include "AppTestSupport.h"
#include "app/LayerCollectors.h"

#include "document/layers/AdjustLayer.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/TextLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Nemro::Document;

namespace {

// Builds small layer trees, sends a visitor through them with Accept and compares what it
// gathered: lists of layer pointers from CollectLayers, totals from EnumerateLayers. A visitor's
// flags steer the walk, so they are set before Accept, and its results are read after it. Order is
// compared by layer name, through names(). The last test stands apart and sorts s_item records
// with their own comparison.
template <class Kind>
shared_ptr<Layer> make(const char* name)
{
    shared_ptr<Layer> layer(new Kind);
    layer->SetName(QString::fromLatin1(name));
    return layer;
}

// Adds the children from last to first, each at the front, so the finished order equals the list:
// {a, b, c} inserts c, then b above it, then a, and GetChildren()[0] is a. An empty list gives a
// group without children.
shared_ptr<Layer> group(const char* name, std::vector<shared_ptr<Layer>> children)
{
    auto* g = new LayerGroup;
    g->SetName(QString::fromLatin1(name));
    // Children are listed front (top) first; each goes below the ones before it.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        g->AddChild(*it, 0, InsertAbove);
    return shared_ptr<Layer>(g);
}

// Reads through the raw pointers, so the tree they came from must still be alive.
template <class Kind>
std::vector<QString> names(const std::vector<const Kind*>& layers)
{
    std::vector<QString> out;
    for (const Kind* l : layers)
        out.push_back(l->Name());
    return out;
}

// art1, g1 { r1, g2 { art2, r2, text }, shapes }, r3, adj, g3 { }, art3 (front to back).
shared_ptr<Layer> nestedDocument()
{
    // Nine layers that are not groups, three of them raster (r1, r2, r3), which gives the 9 and 6
    // of the counting tests; g3 adds an empty group to the walk.
    return group("root", {make<ArtisticLayer>("art1"),
                          group("g1", {make<RasterLayer>("r1"),
                                       group("g2", {make<ArtisticLayer>("art2"), make<RasterLayer>("r2"),
                                                    make<TextLayer>("text")}),
                                       make<ShapesLayer>("shapes")}),
                          make<RasterLayer>("r3"), make<AdjustLayer>("adj"), group("g3", {}),
                          make<ArtisticLayer>("art3")});
}

TEST(CollectLayers, FollowsFrontToBackOrderThroughNestedGroups)
{
    Nemro::AppTest::ApplicationFixture f; // text layers measure with the toolkit's fonts
    const shared_ptr<Layer> root = nestedDocument();
    CollectLayers collect;
    EXPECT_FALSE(collect.stop);
    EXPECT_TRUE(collect.groupsFirst);
    EXPECT_TRUE(collect.forward);
    root->Accept(&collect);
    EXPECT_EQ(names(collect.artisticLayers), (std::vector<QString>{"art1", "art2", "art3"}));
    EXPECT_EQ(names(collect.rasterLayers), (std::vector<QString>{"r1", "r2", "r3"}));
    // The lists point at the document's own layers.
    const auto& g1 = static_cast<const LayerGroup*>(root.get())->GetChildren()[1];
    EXPECT_EQ(collect.rasterLayers.front(), static_cast<const LayerGroup*>(g1.get())->GetChildren()[0].get());
}

TEST(CollectLayers, BackToFrontWhenAskedAndNothingInGroupsOnly)
{
    Nemro::AppTest::ApplicationFixture f; // text layers measure with the toolkit's fonts
    const shared_ptr<Layer> root = nestedDocument();
    CollectLayers backwards;
    // The reversal has to reach inside the groups too: r2 lies deeper than r1, in g2, yet comes
    // before it here.
    backwards.forward = false;
    root->Accept(&backwards);
    EXPECT_EQ(names(backwards.artisticLayers), (std::vector<QString>{"art3", "art2", "art1"}));
    EXPECT_EQ(names(backwards.rasterLayers), (std::vector<QString>{"r3", "r2", "r1"}));

    const shared_ptr<Layer> empty = group("root", {group("a", {group("b", {})}), group("c", {})});
    CollectLayers none;
    empty->Accept(&none);
    EXPECT_TRUE(none.artisticLayers.empty());
    EXPECT_TRUE(none.rasterLayers.empty());
}

TEST(EnumerateLayers, CountsLayersButNotGroups)
{
    Nemro::AppTest::ApplicationFixture f; // text layers measure with the toolkit's fonts
    struct Case {
        const char* what;
        shared_ptr<Layer> root;
        int layers;
        // A part of layers, not an addition to it: one raster and one text layer give 2 and 1.
        int nonRaster;
    };
    const Case cases[] = {
        {"groups only", group("root", {group("a", {group("b", {})}), group("c", {})}), 0, 0},
        {"raster and text in a group",
         group("root", {group("g", {make<RasterLayer>("r"), make<TextLayer>("t")})}), 2, 1},
        {"one raster layer", group("root", {make<RasterLayer>("r")}), 1, 0},
        {"nested document", nestedDocument(), 9, 6},
    };
    for (const Case& c : cases) {
        EnumerateLayers count;
        c.root->Accept(&count);
        EXPECT_EQ(count.layerCount, c.layers) << c.what;
        EXPECT_EQ(count.nonRasterCount, c.nonRaster) << c.what;
    }
}

TEST(EnumerateLayers, GroupsLeftLastAreStillNotCounted)
{
    Nemro::AppTest::ApplicationFixture f; // text layers measure with the toolkit's fonts
    EnumerateLayers count;
    count.groupsFirst = false;
    // The tree is a temporary that ends with this statement; the totals checked below do not need
    // it.
    nestedDocument()->Accept(&count);
    EXPECT_EQ(count.layerCount, 9);
    EXPECT_EQ(count.nonRasterCount, 6);
}

TEST(TabRecords, SortInAscendingOrderOfPosition)
{
    std::vector<s_item> tabs = {{3, nullptr, "d"}, {-1, nullptr, "a"}, {2, nullptr, "c"}, {0, nullptr, "b"}};
    // Despite its name, greater(a, b) holds when a's position is below b's, which is what makes
    // std::sort ascend from -1 to 3.
    std::sort(tabs.begin(), tabs.end(), &s_item::greater);
    std::vector<QString> titles;
    for (const s_item& t : tabs)
        titles.push_back(t.title);
    EXPECT_EQ(titles, (std::vector<QString>{"a", "b", "c", "d"}));
    const s_item low{1, nullptr, "x"}, high{2, nullptr, "y"}, same{1, nullptr, "z"};
    EXPECT_TRUE(s_item::greater(low, high));
    EXPECT_FALSE(s_item::greater(high, low));
    // Equal positions must compare false both ways, since std::sort requires a strict ordering;
    // the titles x and z play no part.
    EXPECT_FALSE(s_item::greater(low, same));
    EXPECT_FALSE(s_item::greater(same, low));
}

} // namespace
