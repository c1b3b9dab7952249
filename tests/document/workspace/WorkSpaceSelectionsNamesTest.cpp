// Stored selections, default names and active layers of the workspace.
#include <gtest/gtest.h>

#include "document/layers/RasterLayer.h"
#include "document/workspace/WorkSpace.h"

namespace WorkSpaceSelectionsNamesTestLocal {

using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;

namespace {

// A workspace built without a render graph, loaded with one 16 x 16 document. The tests check the
// signals in emitted as well as the stored state.
struct Fixture {
    WorkSpace ws;
    std::vector<int> emitted;
    // The signal is connected before SetDocuments, so emitted already holds the flags of loading
    // when a test starts. A test that counts signals has to clear the vector first. Each pair
    // gives a layer's name and whether it is a group; ids follow the order of the list, from 1.
    explicit Fixture(const std::vector<std::pair<QString, bool>>& layers = {})
    {
        QObject::connect(&ws, &WorkSpace::WorkSpaceChanges, [this](int f) { emitted.push_back(f); });
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize({16, 16});
        for (const auto& [name, group] : layers) {
            // The two branches of the conditional need a common type, so one is cast to Layer* and
            // the other converts to it.
            shared_ptr<Layer> l(group ? static_cast<Layer*>(new LayerGroup) : new RasterLayer);
            l->SetName(name);
            d->internalAddLayer(l, 0, 0, InsertBelow);
        }
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
    }
    // Runs in a transaction of its own, so it must not be called between a test's BeginTransaction
    // and Commit. The id it returns is what the later calls address the selection by.
    unsigned addSelection(const QString& name, bool activate)
    {
        shared_ptr<Selection> sel(new Selection);
        sel->SetName(name);
        ws.BeginTransaction("Add", QString(), BM_Command);
        unsigned id = ws.AddSelection(sel, activate, 0, InsertAbove);
        ws.Commit();
        return id;
    }
};

}  // namespace

TEST(WorkSpaceNames, DefaultAndDuplicateNames)
{
    // The highest number decides, also when " copy" follows it: 2 and 7 give "Layer 8".
    // "Background" has no number and adds nothing, and groups are counted apart from raster
    // layers, so 3 gives "Group 4".
    Fixture f({{"Layer 2", false}, {"Layer 7 copy", false}, {"Background", false}, {"Group 3", true}});
    EXPECT_EQ(f.ws.NextLayerName(LayerTypeRaster), "Layer 8");
    EXPECT_EQ(f.ws.NextLayerName(LayerTypeGroup), "Group 4");
    // One slot per kind of layer: slot 0 takes the groups' highest number, slot 1 the raster
    // layers', and a kind that has no numbered name yields 0.
    int numbers[7];
    f.ws.FillMaxLayerNameId(numbers);
    EXPECT_EQ(numbers[0], 3);
    EXPECT_EQ(numbers[1], 7);
    EXPECT_EQ(numbers[2], 0);

    struct Case {
        std::vector<std::pair<QString, bool>> layers;
        QString name, expected;
    };
    // A first copy has no number, the second is 2, and gaps are not filled: "copy" and "copy 3"
    // give "copy 4". Duplicating a copy goes back to the base name, so "Sky copy 2" with a group
    // "Sky copy 5" gives "Sky copy 6", since groups count too. In "Sky copyist" the word is no
    // copy suffix, so a whole new suffix is added.
    const Case cases[] = {
        {{{"Sky", false}}, "Sky", "Sky copy"},
        {{{"Sky", false}, {"Sky copy", false}}, "Sky", "Sky copy 2"},
        {{{"Sky", false}, {"Sky copy", false}, {"Sky copy 2", false}}, "Sky", "Sky copy 3"},
        {{{"Layer 1", false}, {"Layer 1 copy", false}, {"Layer 1 copy 3", false}}, "Layer 1", "Layer 1 copy 4"},
        {{{"Sky copy 2", false}, {"Sky copy 5", true}}, "Sky copy 2", "Sky copy 6"},
        {{{"Sky copyist", false}}, "Sky copyist", "Sky copyist copy"},
    };
    for (const Case& c : cases) {
        Fixture g(c.layers);
        EXPECT_EQ(g.ws.LayerDuplicateName(c.name), c.expected) << c.name.toStdString();
    }
}

TEST(WorkSpaceSelections, NamesFlagsAndTheDeselectedSelection)
{
    Fixture f;
    EXPECT_EQ(f.ws.NextSelectionName(), "Selection 1");
    unsigned a = f.addSelection("Selection 1", false);
    // The number is found in front of " copy" here as well, so the next name is 5 although 2 and 3
    // were never used.
    unsigned b = f.addSelection("Selection 4 copy", true);
    EXPECT_EQ(f.ws.NextSelectionName(), "Selection 5");
    EXPECT_EQ(f.ws.ActiveSelection(), b);
    EXPECT_EQ(f.ws.Document()->ActiveSelection(), b);  // written into the committed state

    f.ws.BeginTransaction("Rename", QString(), BM_Command);
    // Cleared after the transaction has begun, so the single signal counted below is the one that
    // Commit sends for both calls.
    f.emitted.clear();
    f.ws.SetSelectionName(a, "Other");
    f.ws.SetSelectionName(999, "None");  // no such selection: nothing
    f.ws.Commit();
    ASSERT_EQ(f.emitted.size(), 1u);
    // Of the bits 0x100, 0x200 and 0x400 a rename raises just the first; the other two must stay
    // clear.
    EXPECT_EQ(f.emitted[0] & 0x700, 0x100);
    EXPECT_EQ(f.ws.Document()->GetSelection(a)->Name(), "Other");

    f.emitted.clear();
    f.ws.SetActiveSelection(0);  // outside a transaction: counts as a change of the document
    EXPECT_EQ(f.ws.ActiveSelection(), 0u);
    // Deselecting remembers the id that was active, which is what lets CreateSelectionRaster bring
    // that selection back later.
    EXPECT_EQ(f.ws.DeselectedSelection(), b);
    ASSERT_EQ(f.emitted.size(), 1u);
    // The mask is 0x100000, 0x20000, 0x400 and 0x200 together; further bits would not fail the
    // test.
    EXPECT_EQ(f.emitted[0] & 0x120600, 0x120600);
    EXPECT_TRUE(f.ws.IsChangedStatus());

    f.ws.BeginTransaction("Remove", QString(), BM_Command);
    f.ws.RemoveSelection(b);
    f.ws.Commit();
    // Removing the remembered selection also forgets it, so no id without a selection behind it is
    // left.
    EXPECT_EQ(f.ws.DeselectedSelection(), 0u);
    EXPECT_FALSE(f.ws.Document()->GetSelection(b));
}

// Reads a single sample: the rectangle excludes its right and bottom edges, so x to x + 1 and y to
// y + 1 is one pixel.
uint8_t valueAt(const DS::DataChannel& c, int x, int y)
{
    uint8_t v = 0;
    DS::getData(c, Nemro::Detail::RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

// Which selection a selection tool's raster belongs to: the deselected one comes back, a locked
// active one is copied (with its content, unlocked, first in the list, drawn afresh) when the
// content is kept, and a new one is made when every stored selection is locked.
TEST(WorkSpaceSelections, CreateSelectionRasterChoosesTheSelectionToWriteInto)
{
    Fixture f;
    const uint8_t full = 255;
    Selection* s = nullptr;
    // Captures s by reference, so every call points it at the selection that was chosen. The
    // raster is returned after the commit and is just read from then on.
    auto create = [&](bool keepContent) {
        f.ws.BeginTransaction("Select", QString(), BM_Command);
        DS::DataChannel* r = f.ws.CreateSelectionRaster(s, true, keepContent);
        f.ws.Commit();
        return r;
    };
    f.ws.BeginTransaction("Select", QString(), BM_Command);
    // The document has no selection yet, so one is made, named by the default numbering and handed
    // back through s.
    f.ws.CreateSelectionRaster(s, true, false)->fillRect(Nemro::Detail::RectT<int>(1, 1, 2, 2), &full);
    f.ws.Commit();
    ASSERT_NE(s, nullptr);
    const unsigned first = s->Id();
    EXPECT_EQ(s->Name(), "Selection 1");

    f.ws.SetActiveSelection(0);
    f.ws.BeginTransaction("Select", QString(), BM_Command);
    DS::DataChannel* again = f.ws.CreateSelectionRaster(s, true, false);
    EXPECT_EQ(valueAt(*again, 1, 1), 0) << "a fresh raster";
    // Marks a different pixel than the first raster did, so (2, 2) identifies this content in the
    // checks on the copy below.
    again->fillRect(Nemro::Detail::RectT<int>(2, 2, 3, 3), &full);
    f.ws.Commit();
    EXPECT_EQ(s->Id(), first) << "the deselected selection takes the new raster";
    EXPECT_EQ(f.ws.ActiveSelection(), first);

    f.ws.BeginTransaction("Lock", QString(), BM_Command);
    f.ws.SetSelectionLocked(first, true);
    f.ws.Commit();
    // Gives the locked selection a thumbnail with a tag. Without it the later check for an empty
    // tag on the copy would pass even if thumbnails were copied.
    f.ws.Document()->GetSelection(first)->UpdateThumbnail(QImage(4, 4, QImage::Format_Grayscale8), "drawn");
    ASSERT_FALSE(f.ws.Document()->GetSelection(first)->GetThumbnailTag().isEmpty());
    DS::DataChannel* copy = create(true);
    const unsigned second = s->Id();
    EXPECT_NE(second, first);
    EXPECT_EQ(s->Name(), "Selection 2");
    EXPECT_FALSE(s->IsLocked());
    EXPECT_EQ(valueAt(*copy, 2, 2), 255) << "the locked selection's content";
    EXPECT_TRUE(s->GetThumbnailTag().isEmpty()) << "not the locked selection's thumbnail";
    EXPECT_EQ(f.ws.Document()->Selections().front()->Id(), second);
    EXPECT_EQ(valueAt(*f.ws.Document()->GetSelection(first)->Raster(), 2, 2), 255) << "the locked one unchanged";

    f.ws.BeginTransaction("Lock", QString(), BM_Command);
    f.ws.SetSelectionLocked(second, true);
    f.ws.Commit();
    // Both stored selections are locked now and the content is not wanted, so neither can be
    // written into or copied.
    create(false);
    EXPECT_NE(s->Id(), first);
    EXPECT_NE(s->Id(), second);
    EXPECT_EQ(s->Name(), "Selection 3") << "all locked: a new selection";
    EXPECT_EQ(f.ws.Document()->Selections().size(), 3u);
}

TEST(WorkSpaceActiveLayers, MaskFlagNeedsOneLayerWithAMask)
{
    Fixture f({{"A", false}, {"B", false}});
    ActiveLayers two;
    // Two layers are active, so the mask flag is dropped while the list of layers is kept as
    // given.
    two.layers = {1, 2};
    two.maskSelected = 1;
    f.emitted.clear();
    f.ws.SetActiveLayers(two);
    EXPECT_EQ(f.ws.GetActiveLayers().maskSelected, 0);
    EXPECT_EQ(f.ws.GetActiveLayers().layers, (std::vector<unsigned>{1, 2}));
    ASSERT_EQ(f.emitted.size(), 1u);
    EXPECT_EQ(f.emitted[0] & 0x1000C0, 0x1000C0);
    f.emitted.clear();
    // The stored value, with its flag already cleared, is compared with the new one, and no signal
    // goes out when they match.
    f.ws.SetActiveLayers(f.ws.GetActiveLayers());  // equal: nothing
    EXPECT_TRUE(f.emitted.empty());
    f.ws.SetSingleActiveLayer(2);
    EXPECT_EQ(f.ws.GetActiveLayers().layers, std::vector<unsigned>{2});
    f.emitted.clear();
    f.ws.SetSingleActiveLayer(2);
    EXPECT_TRUE(f.emitted.empty());
    // Id 0 stands for no layer: the list becomes empty instead of holding a 0.
    f.ws.SetSingleActiveLayer(0);
    EXPECT_TRUE(f.ws.GetActiveLayers().layers.empty());
}

}  // namespace WorkSpaceSelectionsNamesTestLocal

namespace WorkSpaceSelectionsNamesTestLocal {

// Default names after names that end in the largest int (or beyond it, as a file may hold them)
// go on counting in 64 bits instead of wrapping to a negative number; the largest 64-bit number
// is not passed.
TEST(WorkSpaceNames, NumbersAtTheIntLimitGoOnCounting)
{
    Fixture f({{"Layer 2147483647", false}, {"Group 9223372036854775807", true}, {"Sky copy 2147483647", false}});
    EXPECT_EQ(f.ws.NextLayerName(LayerTypeRaster), "Layer 2147483648");
    // The number is already the largest a signed 64-bit integer holds, so it stays where it is and
    // the result equals the existing group's name.
    EXPECT_EQ(f.ws.NextLayerName(LayerTypeGroup), "Group 9223372036854775807");
    EXPECT_EQ(f.ws.LayerDuplicateName("Sky"), "Sky copy 2147483648");
    int numbers[7];
    f.ws.FillMaxLayerNameId(numbers);
    EXPECT_EQ(numbers[1], 2147483647);
    // The array holds plain ints, yet the step from 2147483647 to 2147483648 is made in 64 bits,
    // so numbering from the array agrees with numbering from the document.
    EXPECT_EQ(f.ws.NextLayerName(LayerTypeRaster, numbers), "Layer 2147483648");
    f.addSelection("Selection 2147483647", false);
    EXPECT_EQ(f.ws.NextSelectionName(), "Selection 2147483648");
    // This number no longer fits an int and must still be read in full for the next name to end in
    // 2147483649.
    f.addSelection("Selection 2147483648", false);
    EXPECT_EQ(f.ws.NextSelectionName(), "Selection 2147483649");
}

}  // namespace WorkSpaceSelectionsNamesTestLocal
