// Stored selections that come with the documents a workspace opens are framed to the document
// like a selection added by a command: content beyond the reach around the document is held at
// its edge, so far-off offsets (up to the int limits) leave no raster where later arithmetic
// would overflow.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "datastorage/pixels/DataChannel.h"
#include "document/layers/RasterPlacement.h"
#include "document/layers/Selection.h"
#include "document/workspace/WorkSpace.h"

using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace {

const SizeT<int> DocSize(40, 30);

shared_ptr<Selection> makeSelection(unsigned id, SizeT<int> size, PointT<int> offset)
{
    shared_ptr<Selection> s(new Selection);
    s->SetId(id);
    DS::DataChannel::shared_ptr_t raster(new DS::DataChannel(size, DS::TypeUInt8));
    const uint8_t full = 255;
    raster.exclusiveData()->fillRect(RectT<int>(0, 0, size.width, size.height), &full);
    s->SetRaster(raster);
    s->SetOffset(offset);
    return s;
}

shared_ptr<DocumentData> emptyDocument()
{
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize(DocSize);
    return d;
}

struct Framed {
    PointT<int> offset;
    SizeT<int> size;
    RectT<int> bounds;
};

Framed framed(const Selection& s)
{
    Framed f;
    f.offset = s.Offset();
    f.size = s.Raster() ? s.Raster()->size() : SizeT<int>();
    f.bounds = s.OpacityBounds();
    return f;
}

struct Case {
    const char* name;
    SizeT<int> size;
    PointT<int> offset;
};

}  // namespace

TEST(WorkSpaceOpen, StoredSelectionsAreFramedLikeAddedOnes)
{
    const Case cases[] = {
        {"inside", {10, 10}, {5, 5}},
        {"whole document", {40, 30}, {0, 0}},
        {"one pixel", {1, 1}, {39, 29}},
        {"over the top left", {20, 20}, {-10, -5}},
        {"over the bottom right", {65, 64}, {30, 20}},
        {"larger on every side", {64, 63}, {-12, -17}},
        {"wholly left", {10, 10}, {-20, 0}},
        {"wholly below", {10, 10}, {0, 31}},
        {"far off", {63, 65}, {INT_MAX - 10, INT_MAX - 10}},
        {"far off negative", {63, 65}, {INT_MIN + 10, INT_MIN + 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference: the same selection added by a command to an open document.
        WorkSpace added;
        {
            snapshots_t s;
            s.records.push_back({emptyDocument(), QString()});
            added.SetDocuments(s, "doc", true);
            shared_ptr<Selection> sel = makeSelection(0, c.size, c.offset);
            added.BeginTransaction("Add", QString(), BM_Command);
            const unsigned id = added.AddSelection(sel, false, 0, InsertAbove);
            added.Commit();
            ASSERT_NE(id, 0u);
        }
        // Opened: the document brings it along.
        WorkSpace opened;
        {
            shared_ptr<DocumentData> d = emptyDocument();
            shared_ptr<Selection> sel = makeSelection(d->MakeSelectionId(), c.size, c.offset);
            d->AddSelection(sel, 0, InsertAbove);
            sel = shared_ptr<Selection>();
            snapshots_t s;
            s.records.push_back({d, QString()});
            opened.SetDocuments(s, "doc", true);
        }
        ASSERT_EQ(added.Document()->Selections().size(), 1u);
        ASSERT_EQ(opened.Document()->Selections().size(), 1u);
        const Framed a = framed(*added.Document()->Selections().front());
        const Framed o = framed(*opened.Document()->Selections().front());
        // The same pixels of the document are selected.
        const auto describe = [&] {
            std::ostringstream text;
            text << "opened at " << o.offset.x << "," << o.offset.y << " size " << o.size.width << "x"
                 << o.size.height << "; added at " << a.offset.x << "," << a.offset.y << " size " << a.size.width
                 << "x" << a.size.height;
            return text.str();
        };
        EXPECT_EQ(o.bounds.translated(o.offset), a.bounds.translated(a.offset)) << describe();
        // One that reaches outside the document is framed exactly as the command frames it:
        // within the reach around the document, on the tile grid.
        const int64_t right = int64_t(c.offset.x) + c.size.width, bottom = int64_t(c.offset.y) + c.size.height;
        if (c.offset.x < 0 || c.offset.y < 0 || right > DocSize.width || bottom > DocSize.height) {
            EXPECT_EQ(o.offset, a.offset) << describe();
            EXPECT_EQ(o.size, a.size) << describe();
            EXPECT_EQ(o.bounds, a.bounds) << describe();
            // The content starts within the reach; the raster ends at most a content's size and
            // a tile beyond it.
            const int64_t reachX = PlacementReach(DocSize) + c.size.width + 64;
            const int64_t reachY = PlacementReach(DocSize) + c.size.height + 64;
            EXPECT_GE(o.offset.x, -reachX) << describe();
            EXPECT_GE(o.offset.y, -reachY) << describe();
            EXPECT_LE(int64_t(o.offset.x) + o.size.width, DocSize.width + reachX) << describe();
            EXPECT_LE(int64_t(o.offset.y) + o.size.height, DocSize.height + reachY) << describe();
        }
    }
}
