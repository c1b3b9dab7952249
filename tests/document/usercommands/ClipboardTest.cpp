// Clipboard payloads and the selection commands: copy and paste inside the program, the image
// offered to other programs, images from other programs (also into CMYK), soft selections, the
// paste centre, pasting into one colour channel, a mask or the selection with the refusals, copies of
// the alpha or the mask alone, the drag payload, and the selection and clearing commands.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <memory>

#include "cmm/ColorTransfer.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "document/Clipboard.h"
#include "document/UserCommands.h"
#include "document/layers/EditRefusals.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "shell/TMacPasteboard.h"
#include "support/DenseChannel.h"

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace {

// A render graph that renders nothing and keeps just the working channels, which the commands ask
// for to decide what they act on. It reports itself valid, so no command has to wait for an image.
// Tests may also write the field directly, which skips the check in SetWorkingChannels.
struct WorkingGraph : RenderGraph {
    DS::ChannelSet working = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false);
    int BuildTree(const shared_ptr<DocumentData>&, unsigned, const ActiveLayers&, int) override { return 0; }
    void UpdateLayersPtr(unsigned, const Layer*, bool, const shared_ptr<DocumentData>&, int) override {}
    void ResetDocument() override {}
    void GenLayersThumbnail(const shared_ptr<DocumentData>&, unsigned, int) override {}
    void UpdateInitLayerPtr() override {}
    void Clear() override {}
    bool IsValid() const override { return true; }
    void Validate(bool) override {}
    void SetActiveLayer(unsigned, bool) override {}
    bool SetWorkingChannels(const DS::ChannelSet& c) override
    {
        // An empty set and the current set are refused. The return value says whether anything
        // changed.
        if (c.count() == 0 || c == working) return false;
        working = c;
        return true;
    }
    DS::ChannelSet WorkingChannels() const override { return working; }
    int SetActiveSelection(const Selection*) override { return 0; }
    void UpdateSelectionPtr(unsigned, const Selection*, bool, const shared_ptr<DocumentData>&, int) override {}
    void GenOthersThumbnail(int, const shared_ptr<DocumentData>&, unsigned) override {}
    void InvalidateLayerEffects(unsigned, int, const DS::ChannelSet&) override {}
};

// Reads one 8-bit pixel by first copying the channel into a dense buffer. That is fine for single
// checks but costs a whole copy per call.
uint8_t at8(const DS::DataChannel& c, int x, int y) { return TestSupport::DenseChannel::fromChannel(c).value<uint8_t>(x, y); }

// One raster layer (id 1) over a `size` document: red (200, 10, 20) and opaque in `opaque`.
struct Doc {
    // Owned by the workspace from the next line on. The pointer stays for the tests that set the
    // working channels.
    WorkingGraph* graph = new WorkingGraph;
    WorkSpace ws{std::unique_ptr<RenderGraph>(graph)};
    explicit Doc(SizeT<int> size = {100, 100}, RectT<int> opaque = {10, 20, 60, 70},
                 DS::ColorSpace space = DS::ColorSpaceRGB, PointT<int> offset = {0, 0})
    {
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize(size);
        d->SetChannelSet(DS::ChannelSet::standardChannels(space, true));
        auto* r = new RasterLayer;
        r->SetName("Base");
        Layer::PlanePtr plane(new DS::PixelPlane(d->ChannelSet(), DS::TypeUInt8, size));
        DS::PixelPlane* p = plane.exclusiveData();
        const uint8_t values[3] = {200, 10, 20};
        int i = 0;
        // The first three colour channels get the values 200, 10 and 20 over the whole plane, also
        // where the layer is transparent. Any further one, such as the fourth of CMYK, is left as
        // it was created.
        for (DS::Channel c : d->ChannelSet().filter(DS::FilterColor)) {
            if (i < 3) p->channelReadWrite(c)->fillRect(RectT<int>(0, 0, size.width, size.height), &values[i]);
            ++i;
        }
        const uint8_t full = 255;
        p->channelReadWrite(DS::Alpha)->fillRect(opaque, &full);
        r->SetPlane(plane);
        // A layer point plus this offset is the document point: with (5, 5), the layer's (40, 40)
        // lies at (45, 45).
        r->SetOffset(offset);
        // Turns on all the document's channels for blending. A colour channel missing here counts
        // as disabled, and a paste into it is refused.
        r->SetBlendChannels(d->ChannelSet());
        shared_ptr<Layer> l(r);
        d->internalAddLayer(l, 0, 0, InsertAbove);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
        // Relies on the first layer added to a new document getting the id 1, which the tests use
        // throughout.
        ws.SetSingleActiveLayer(1);
    }
    // Writes a selection through a transaction of its own, so it leaves a history step. Tests that
    // count steps take their starting value after it. A value below 255 makes a soft selection.
    void select(const RectT<int>& rect, uint8_t value = 255)
    {
        ws.BeginTransaction("sel", QString(), BM_Command);
        Selection* s = nullptr;
        // Sets s to the selection and returns its writable raster.
        DS::DataChannel* r = ws.CreateSelectionRaster(s, true, false);
        r->fillRect(rect, &value);
        ws.InvalidateSelection(s->Id(), RectT<int>(0, 0, 100, 100), true);
        ws.Commit();
    }
    // The number of steps in the active history group. Differences are compared, since the fixture
    // and the preparations add steps as well.
    size_t steps() const { return ws.History().ActiveGroup()->entries.size(); }
};

}  // namespace

TEST(ClipboardPayload, SingleLayerCopyWithAndWithoutSelection)
{
    Doc doc;
    // Selection 0 means none, so the copy has the document's full size.
    DataCursor whole(&doc.ws, doc.ws.Document(), 0, DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false),
                     doc.ws.GetActiveLayers());
    DS::PixelPlane out;
    ASSERT_TRUE(whole.Calculate(out));
    EXPECT_EQ(out.size(), (SizeT<int>(100, 100)));
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Alpha), 10, 20), 255);
    // Rectangles leave out their right and bottom edges and include the left and top ones: x = 10
    // is the first opaque column and 9 is still clear.
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Alpha), 9, 20), 0);
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Red), 30, 30), 200);

    doc.select(RectT<int>(40, 50, 70, 80));
    DataCursor cropped(&doc.ws, doc.ws.Document(), doc.ws.ActiveSelection(),
                       DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), doc.ws.GetActiveLayers());
    ASSERT_TRUE(cropped.Calculate(out));
    // The copy is cropped to the selection, so its point (x, y) is (x + 40, y + 50) in the
    // document.
    EXPECT_EQ(out.size(), (SizeT<int>(30, 30)));
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Alpha), 0, 0), 255);    // (40, 50) is inside the layer's square
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Alpha), 25, 25), 0);    // (65, 75) is not
}

TEST(ClipboardPayload, SelectionChannelGivesTheRasterUncropped)
{
    Doc doc;
    DataCursor none(&doc.ws, doc.ws.Document(), 0, DS::ChannelSet{DS::Selection}, ActiveLayers());
    DS::PixelPlane out;
    ASSERT_TRUE(none.Calculate(out));
    // With no selection at all, copying the selection channel still succeeds and gives a
    // document-sized raster of zeros in Gray.
    EXPECT_EQ(out.size(), (SizeT<int>(100, 100)));
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 50, 50), 0);
    doc.select(RectT<int>(40, 50, 70, 80), 128);
    DataCursor sel(&doc.ws, doc.ws.Document(), doc.ws.ActiveSelection(), DS::ChannelSet{DS::Selection}, ActiveLayers());
    ASSERT_TRUE(sel.Calculate(out));
    EXPECT_EQ(out.size(), (SizeT<int>(100, 100)));
    // Limiting the raster by itself as well would give 128 * 128 / 255, about 64.
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 45, 55), 128) << "applied once, never squared";
    // There is no data for this channel here, so the calculation reports failure.
    DataCursor nothing(&doc.ws, doc.ws.Document(), 0, DS::ChannelSet{DS::Extra}, ActiveLayers());
    EXPECT_FALSE(nothing.Calculate(out));
}

TEST(ClipboardPayload, SoftSelectionOnAPlaneWithoutAlphaIsAppliedOnce)
{
    Doc doc;
    doc.select(RectT<int>(0, 0, 10, 10), 128);
    DS::PixelPlane plane(DS::ChannelSet{DS::Gray}, DS::TypeUInt8, SizeT<int>(100, 100));
    // Adds the missing Alpha with the selection's values and crops the plane from 100 x 100 to the
    // selection's 10 x 10.
    ApplySelection(plane, doc.ws.Document()->GetSelection(doc.ws.ActiveSelection()));
    ASSERT_TRUE(plane.hasChannel(DS::Alpha));
    EXPECT_EQ(plane.size(), (SizeT<int>(10, 10)));
    EXPECT_EQ(at8(*plane.channelReadOnly(DS::Alpha), 5, 5), 128);
}

TEST(ClipboardPayload, FormatsImageOnceAndReducedSize)
{
    Doc doc;
    // Not handed to a clipboard, which would take ownership, so the test deletes it itself.
    auto* data = new ClipboardMimeData(&doc.ws, doc.ws.Document(), 0,
                                       DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false),
                                       doc.ws.GetActiveLayers());
    EXPECT_TRUE(data->formats().contains("application/nemro-document-clipboard"));
    EXPECT_TRUE(data->formats().contains("application/x-qt-image"));
    // The program's own format is listed but carries no bytes. It marks the payload, and the
    // content is reached through the object.
    EXPECT_FALSE(data->data("application/nemro-document-clipboard").size() > 0);
    const QImage first = qvariant_cast<QImage>(data->imageData());
    // The state is 2 once the image has been computed; the second request must give an equal
    // image.
    EXPECT_EQ(data->ImageState(), 2);
    EXPECT_EQ(first.size(), QSize(100, 100));
    EXPECT_EQ(qRed(first.pixel(30, 30)), 200);
    EXPECT_EQ(qAlpha(first.pixel(5, 5)), 0);
    const QImage second = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(second, first);
    delete data;

    // Both large examples hold 256,000,000 bytes, and each of their sides shrinks by the same
    // factor, 0.8192, rounded to the nearest pixel: 8000 gives 6553.6 and so 6554, 16000 gives
    // 13107.2 and so 13107, and 4000 gives 3276.8 and so 3277. The small image keeps its size.
    EXPECT_EQ(ReducedClipboardSize(SizeT<int>(8000, 8000), int64_t(8000) * 8000 * 4), (SizeT<int>(6554, 6554)));
    EXPECT_EQ(ReducedClipboardSize(SizeT<int>(100, 50), 20000), (SizeT<int>(100, 50)));
    const SizeT<int> tall = ReducedClipboardSize(SizeT<int>(4000, 16000), int64_t(4000) * 16000 * 4);
    EXPECT_EQ(tall.height, 13107);
    EXPECT_EQ(tall.width, 3277);
}

TEST(ClipboardCommands, CopyAndPasteInsideTheProgram)
{
    Doc doc;
    doc.select(RectT<int>(10, 20, 40, 50));
    // The result is 3 with a selection on an unlocked raster layer, and the other tests get 2 when
    // its transparency is locked and 0 without a selection.
    EXPECT_EQ(UserCommands::ClipboardFlags(&doc.ws), 3);
    UserCommands::CopyToClipboard(&doc.ws);
    const size_t before = doc.steps();
    UserCommands::PasteFromClipboard(&doc.ws, QString());
    // The paste command runs its own transaction and must leave exactly one step.
    EXPECT_EQ(doc.steps(), before + 1);
    // The pasted layer becomes the active one, which is how the test finds it.
    const unsigned pasted = doc.ws.GetActiveLayers().layers.front();
    ASSERT_NE(pasted, 1u);
    const auto& l = doc.ws.Document()->GetLayer(pasted);
    ASSERT_EQ(l->Type(), LayerTypeRaster);
    const DS::PixelPlane& p = l->RasterPlane();
    ASSERT_GT(p.width(), 0);
    // The 30 x 30 copy is centred on the selection's centre (25, 35).
    const RectT<int> b = l->OpacityBounds().translated(l->Offset());
    EXPECT_EQ(b, RectT<int>(10, 20, 40, 50));
}

TEST(ClipboardCommands, ImageFromAnotherProgramBecomesAnOpaqueLayer)
{
    // The empty rectangle makes the base layer transparent everywhere.
    Doc doc({101, 51}, {0, 0, 0, 0});
    // Without a selection the centre is the document's, halved with the remainder dropped: 101 / 2
    // = 50 and 51 / 2 = 25.
    EXPECT_EQ(UserCommands::PasteCenter(&doc.ws, 0), (PointT<int>(50, 25)));
    QImage image(11, 7, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    QMimeData data;
    data.setImageData(image);
    // Unlike PasteFromClipboard, this call works inside a transaction the caller has opened and
    // must commit, or roll back when it returns false.
    doc.ws.BeginTransaction("Paste", QString(), BM_Command);
    ASSERT_TRUE(UserCommands::PasteFromMimeData(&doc.ws, &data, true));
    doc.ws.Commit();
    const auto& l = doc.ws.Document()->GetLayer(doc.ws.GetActiveLayers().layers.front());
    const RectT<int> b = l->OpacityBounds().translated(l->Offset());
    // 11 x 7 pixels centred on (50, 25): the left edge is 50 - 5 = 45 and the top 25 - 3 = 22,
    // which puts the right and bottom edges at 56 and 29. The whole rectangle is opaque, though
    // the image came without alpha.
    EXPECT_EQ(b, RectT<int>(45, 22, 56, 29));

    QMimeData empty;
    doc.ws.BeginTransaction("Paste", QString(), BM_Command);
    // No usable content: the call returns false, and the caller rolls the open transaction back.
    EXPECT_FALSE(UserCommands::PasteFromMimeData(&doc.ws, &empty, true));
    doc.ws.Rollback();
}

TEST(ClipboardCommands, ImagePastedIntoCmykIsColourConverted)
{
    Doc doc({64, 64}, {0, 0, 0, 0}, DS::ColorSpaceCMYK);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    QMimeData data;
    data.setImageData(image);
    doc.ws.BeginTransaction("Paste", QString(), BM_Command);
    ASSERT_TRUE(UserCommands::PasteFromMimeData(&doc.ws, &data, false));
    doc.ws.Commit();
    const auto& l = doc.ws.Document()->GetLayer(doc.ws.GetActiveLayers().layers.front());
    const DS::PixelPlane& p = l->RasterPlane();
    ASSERT_TRUE(p.hasChannel(DS::Cyan));
    // Reference: the same image converted by the colour-converting plane copy.
    DS::PixelPlane source;
    DS::QImage2DataStorage(source, image, false, true);
    DS::PixelPlane expected(doc.ws.Document()->ChannelSet(), DS::TypeUInt8, SizeT<int>(8, 8));
    Nemro::CMM::copy(expected, source, RectT<int>(0, 0, 8, 8), PointT<int>(0, 0));
    // The 8 x 8 image is centred on (32, 32), so it begins at (28, 28) in the document.
    // Subtracting the layer's offset gives the same pixel in the layer's plane.
    const PointT<int> at(-l->Offset().x + 28, -l->Offset().y + 28);
    const int magenta = at8(*p.channelReadOnly(DS::Magenta), at.x, at.y);
    // The source has a single colour, so one pixel stands for the whole image.
    EXPECT_EQ(magenta, at8(*expected.channelReadOnly(DS::Magenta), 0, 0));
    EXPECT_NE(at8(*p.channelReadOnly(DS::Magenta), at.x, at.y), at8(*p.channelReadOnly(DS::Cyan), at.x, at.y))
        << "red has far more magenta than cyan";
}

TEST(SelectionCommands, SelectAllInverseAndDeselect)
{
    Doc doc;
    // Covers the left half, so the inverse must be clear at x = 10 and full at x = 60.
    doc.select(RectT<int>(0, 0, 50, 100));
    UserCommands::SelectInverse(&doc.ws);
    EXPECT_EQ(doc.ws.History().ActiveGroup()->entries.back().name, "Inverse select");
    const auto& s = doc.ws.Document()->GetSelection(doc.ws.ActiveSelection());
    ASSERT_TRUE(s);
    EXPECT_EQ(at8(*s->Raster(), 10, 10), 0);
    EXPECT_EQ(at8(*s->Raster(), 60, 10), 255);
    UserCommands::Deselect(&doc.ws);
    EXPECT_EQ(doc.ws.ActiveSelection(), 0u);
    // Without a selection neither clipboard flag is set.
    EXPECT_EQ(UserCommands::ClipboardFlags(&doc.ws), 0);
    UserCommands::SelectAll(&doc.ws);
    const auto& all = doc.ws.Document()->GetSelection(doc.ws.ActiveSelection());
    ASSERT_TRUE(all);
    // The last pixel of the document: an area one pixel short would be noticed here.
    EXPECT_EQ(at8(*all->Raster(), 99, 99), 255);
}

// A new layer mask: the selection's values (inverted on request) when there is a selection to
// take, which is then dropped; otherwise all shown, or all hidden when inverted.
TEST(SelectionCommands, NewLayerMaskFromTheSelectionOrFilled)
{
    // The selection's value is 200, so an inverted mask holds 255 - 200 = 55 inside and 255
    // outside. If no selection exists or none is to be taken, the mask has one value throughout.
    // The selection is dropped just where its values went into the mask.
    struct Case {
        bool select, fromSelection, invert;
        uint8_t inside, outside;
        bool selectionStays;
    };
    const Case cases[] = {
        {true, true, false, 200, 0, false},   {true, true, true, 55, 255, false},
        {true, false, false, 255, 255, true}, {true, false, true, 0, 0, true},
        {false, true, false, 255, 255, false}, {false, true, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        Doc doc;
        if (c.select) doc.select(RectT<int>(20, 30, 64, 65), 200);
        const size_t before = doc.steps();
        UserCommands::CreateLayerMask(&doc.ws, doc.ws.GetActiveLayers(), c.fromSelection, c.invert, false);
        const std::string which = std::to_string(c.select) + std::to_string(c.fromSelection) + std::to_string(c.invert);
        // Making the mask and dropping the selection are one step, so a single undo takes back
        // both.
        EXPECT_EQ(doc.steps(), before + 1) << which;
        EXPECT_EQ(doc.ws.History().ActiveGroup()->entries.back().name, "New Layer Mask") << which;
        const shared_ptr<Layer>& l = doc.ws.Document()->GetLayer(1);
        ASSERT_TRUE(l->HasMask()) << which;
        EXPECT_TRUE(l->IsMaskLinked()) << which;
        const DS::DataChannel& m = *l->Mask();
        EXPECT_EQ(m.size(), SizeT<int>(100, 100)) << which;
        EXPECT_EQ(at8(m, 20, 30), c.inside) << which;
        // The rectangle (20, 30, 64, 65) leaves out its right and bottom edges: (63, 64) is its
        // last pixel, and (64, 30) lies just outside.
        EXPECT_EQ(at8(m, 63, 64), c.inside) << which;
        EXPECT_EQ(at8(m, 64, 30), c.outside) << which;
        EXPECT_EQ(at8(m, 5, 90), c.outside) << which;
        EXPECT_EQ(doc.ws.ActiveSelection() != 0, c.select && c.selectionStays) << which;
    }
}

// A selection whose raster covers part of the document: the inverse covers the document, is
// inverted where the old raster lay and stays unselected outside it.
TEST(SelectionCommands, InverseOfAPartialRasterLeavesTheRestUnselected)
{
    Doc doc;
    doc.ws.BeginTransaction("sel", QString(), BM_Command);
    Selection* s = nullptr;
    // Creates the selection with a raster of the usual kind, which is then replaced by a smaller,
    // shifted one.
    ASSERT_TRUE(doc.ws.CreateSelectionRaster(s, true, false));
    const unsigned id = s->Id();
    Selection::RasterPtr part(new DS::DataChannel(SizeT<int>(30, 20), DS::TypeUInt8));
    const uint8_t some = 100;
    // The left 10 of the 30 columns hold 100 and the remaining 20 stay at 0, so the raster has an
    // unselected part of its own.
    part.exclusiveData()->fillRect(RectT<int>(0, 0, 10, 20), &some);
    {
        shared_ptr<Selection>& w = doc.ws.rwGetSelection(doc.ws.rwDocument(), id, 0);
        ASSERT_TRUE(w);
        w->SetRaster(part);
        // The raster now covers (40, 50) to (70, 70) in the document.
        w->SetOffset(PointT<int>(40, 50));
    }
    doc.ws.Commit();
    ASSERT_EQ(doc.ws.Document()->GetSelection(id)->Offset(), PointT<int>(40, 50));

    UserCommands::SelectInverse(&doc.ws);
    const auto& inverse = doc.ws.Document()->GetSelection(id);
    ASSERT_TRUE(inverse);
    EXPECT_EQ(inverse->Offset(), PointT<int>(0, 0));
    // The inverse gets a new raster of the document's size at offset (0, 0), so from here on
    // raster and document coordinates agree.
    ASSERT_EQ(inverse->Raster()->size(), SizeT<int>(100, 100));
    const DS::DataChannel& r = *inverse->Raster();
    // 255 - 100 = 155 in the left ten columns; the zeros in the rest of the old raster become 255
    // below.
    EXPECT_EQ(at8(r, 40, 50), 155);
    EXPECT_EQ(at8(r, 49, 69), 155);
    EXPECT_EQ(at8(r, 50, 50), 255);
    EXPECT_EQ(at8(r, 69, 69), 255);
    // One column to the right of the old raster. This stays 0, where inverting the whole document
    // would give 255.
    EXPECT_EQ(at8(r, 70, 60), 0);
    EXPECT_EQ(at8(r, 45, 70), 0);
    EXPECT_EQ(at8(r, 5, 5), 0);
}

TEST(SelectionCommands, ClipboardFlagsTable)
{
    Doc doc;
    doc.select(RectT<int>(0, 0, 10, 10));
    EXPECT_EQ(UserCommands::ClipboardFlags(&doc.ws), 3);
    UserCommands::SetLayerLock(&doc.ws, [] { ActiveLayers a; a.layers = {1}; return a; }(), LockTransparency, -1);
    // Locking the layer's transparency takes the 3 down to 2.
    EXPECT_EQ(UserCommands::ClipboardFlags(&doc.ws), 2);
    doc.graph->working = DS::ChannelSet{DS::Selection};
    EXPECT_EQ(UserCommands::ClipboardFlags(&doc.ws), 2);
}

TEST(SelectionCommands, ClearAtSelectionAndClearChannels)
{
    {
        Doc doc;
        doc.select(RectT<int>(10, 20, 30, 40));
        // With the colour channels as working channels, clearing makes the selected pixels
        // transparent and leaves their colour values in place.
        UserCommands::ClearAtSelection(&doc.ws, QString());
        const DS::PixelPlane& p = doc.ws.Document()->GetLayer(1)->RasterPlane();
        EXPECT_EQ(at8(*p.channelReadOnly(DS::Alpha), 15, 25), 0) << "RGB working: transparency cleared";
        EXPECT_EQ(at8(*p.channelReadOnly(DS::Alpha), 35, 45), 255);
        EXPECT_EQ(at8(*p.channelReadOnly(DS::Red), 15, 25), 200);
    }
    {
        Doc doc;
        doc.select(RectT<int>(10, 20, 30, 40));
        // With one colour channel as the working channel, that channel is set to 0 and the
        // transparency stays.
        doc.graph->working = DS::ChannelSet{DS::Green};
        UserCommands::ClearAtSelection(&doc.ws, QString());
        const DS::PixelPlane& p = doc.ws.Document()->GetLayer(1)->RasterPlane();
        EXPECT_EQ(at8(*p.channelReadOnly(DS::Green), 15, 25), 0);
        EXPECT_EQ(at8(*p.channelReadOnly(DS::Alpha), 15, 25), 255);
    }
    {
        Doc doc;
        // There is no selection, so the whole channel changes, here to 255.
        UserCommands::ClearChannels(&doc.ws, DS::ChannelSet{DS::Red}, true, QString());
        EXPECT_EQ(at8(*doc.ws.Document()->GetLayer(1)->RasterPlane().channelReadOnly(DS::Red), 0, 0), 255);
        EXPECT_EQ(doc.ws.History().ActiveGroup()->entries.back().name, "Clear Channels");
    }
}

TEST(SelectionCommands, ClearAtSelectionKeepsWhatTheLayersLocksKeep)
{
    // Per lock and working channels: whether the selected pixels are cleared, and which channel.
    struct Case {
        LayerLocks locks;
        DS::ChannelSet working;
        DS::Channel target;
        bool cleared;
    };
    const DS::ChannelSet rgb = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false);
    // What matters is whether the lock covers the channel the clear would write. With the RGB set
    // that is Alpha, so the transparency lock stops it and the colour lock does not; with Green
    // alone it is the other way round.
    const Case cases[] = {
        {LayerLocks(LockTransparency), rgb, DS::Alpha, false},
        {LayerLocks(LockTransparency), DS::ChannelSet{DS::Green}, DS::Green, true},
        {LayerLocks(LockColor), rgb, DS::Alpha, true},
        {LayerLocks(LockColor), DS::ChannelSet{DS::Green}, DS::Green, false},
        {LayerLocks(LockAll), rgb, DS::Alpha, false},
        {LayerLocks(LockPosition), rgb, DS::Alpha, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.locks));
        Doc doc;
        doc.select(RectT<int>(10, 20, 30, 40));
        ActiveLayers layer;
        layer.layers = {1};
        UserCommands::SetLayerLock(&doc.ws, layer, eLayerLocks(int(c.locks)), -1);
        doc.graph->working = c.working;
        const size_t before = doc.steps();
        UserCommands::ClearAtSelection(&doc.ws, QString());
        const DS::PixelPlane& p = doc.ws.Document()->GetLayer(1)->RasterPlane();
        // The fixture's own values: 255 for Alpha inside the opaque square and 10 for Green.
        const uint8_t kept = c.target == DS::Alpha ? 255 : 10;
        EXPECT_EQ(at8(*p.channelReadOnly(c.target), 15, 25), c.cleared ? 0 : kept);
        EXPECT_EQ(doc.steps(), before + (c.cleared ? 1 : 0)) << "a refused clear leaves no history step";
    }
}

TEST(SelectionCommands, GuidesClearedOnlyWhenThere)
{
    Doc doc;
    const size_t before = doc.steps();
    UserCommands::ClearGuidelines(&doc.ws);
    // With no guide lines in the document, the command must not commit an empty step.
    EXPECT_EQ(doc.steps(), before);
}

namespace {
// Names a layer by its id without checking that it exists; the tests use this to pass the id of a
// missing layer.
ActiveLayers only(unsigned id)
{
    ActiveLayers a;
    a.layers = {id};
    return a;
}

// Gives layer 1 a mask that shows `rect`.
void giveMask(Doc& doc, const RectT<int>& rect)
{
    Layer::MaskPtr mask(new DS::DataChannel(SizeT<int>(100, 100), DS::TypeUInt8));
    const uint8_t full = 255;
    // An empty rectangle fills nothing, so giveMask(doc, RectT<int>()) gives a mask that hides the
    // whole layer.
    mask.exclusiveData()->fillRect(rect, &full);
    doc.ws.BeginTransaction("mask", QString(), BM_Command);
    // The mask has the document's size and lies at (0, 0), so its coordinates are document
    // coordinates. The commit adds a history step.
    doc.ws.SetLayerMask(1, mask, PointT<int>(0, 0), false);
    doc.ws.Commit();
}
}  // namespace

TEST(SelectionFromLayers, IncludeExcludeIntersectTheMask)
{
    struct Case {
        UserCommands::eSelectionMerge merge;
        uint8_t inBoth, onlySelection, onlyMask;
        const char* name;
    };
    // Selection (0, 0, 50, 50) at 255; mask shows (30, 30, 80, 80).
    const Case cases[] = {
        {UserCommands::SelectionInclude, 255, 255, 255, "Include Mask to Selection"},
        {UserCommands::SelectionExclude, 0, 255, 0, "Exclude Mask from Selection"},
        {UserCommands::SelectionIntersect, 255, 0, 0, "Intersect Mask with Selection"},
    };
    for (const Case& c : cases) {
        Doc doc;
        doc.select(RectT<int>(0, 0, 50, 50));
        giveMask(doc, RectT<int>(30, 30, 80, 80));
        UserCommands::ApplyMaskToSelection(&doc.ws, only(1), c.merge);
        EXPECT_EQ(doc.ws.History().ActiveGroup()->entries.back().name, c.name);
        const auto& s = doc.ws.Document()->GetSelection(doc.ws.ActiveSelection());
        ASSERT_TRUE(s);
        // (40, 40) lies in both squares, (10, 10) in the selection's alone and (70, 70) in the
        // mask's alone, so the three points tell the merges apart.
        EXPECT_EQ(at8(*s->Raster(), 40, 40), c.inBoth) << c.name;
        EXPECT_EQ(at8(*s->Raster(), 10, 10), c.onlySelection) << c.name;
        EXPECT_EQ(at8(*s->Raster(), 70, 70), c.onlyMask) << c.name;
    }
}

TEST(SelectionFromLayers, IntersectWithAnEmptySourceEmptiesTheSelection)
{
    Doc doc;
    doc.select(RectT<int>(0, 0, 50, 50));
    giveMask(doc, RectT<int>());
    UserCommands::ApplyMaskToSelection(&doc.ws, only(1), UserCommands::SelectionIntersect);
    const auto& s = doc.ws.Document()->GetSelection(doc.ws.ActiveSelection());
    // The selection is emptied but not removed: it remains the active selection, with zeros in its
    // raster.
    ASSERT_TRUE(s);
    EXPECT_EQ(at8(*s->Raster(), 10, 10), 0);
}

TEST(SelectionFromLayers, AlphaOfARasterLayerAndLayersThatAreGone)
{
    Doc doc;  // the layer is opaque over (10, 20, 60, 70)
    // Lies outside the layer's opaque square, so its survival at (2, 2) shows that the alpha was
    // added and did not replace it.
    doc.select(RectT<int>(0, 0, 5, 5));
    UserCommands::ApplyAlphaToSelection(&doc.ws, only(1), UserCommands::SelectionInclude);
    const auto& s = doc.ws.Document()->GetSelection(doc.ws.ActiveSelection());
    ASSERT_TRUE(s);
    EXPECT_EQ(at8(*s->Raster(), 2, 2), 255);
    EXPECT_EQ(at8(*s->Raster(), 30, 30), 255);
    EXPECT_EQ(at8(*s->Raster(), 80, 80), 0);
    // Holds a reference to the document, so its address cannot be reused. An equal pointer
    // afterwards proves that the three calls committed nothing.
    const auto before = doc.ws.Document();
    // There is no layer 7, and the command has to pass over it without an error.
    UserCommands::ApplyAlphaToSelection(&doc.ws, only(7), UserCommands::SelectionInclude);
    UserCommands::ApplyMaskToSelection(&doc.ws, only(7), UserCommands::SelectionInclude);
    UserCommands::ApplyMaskToSelection(&doc.ws, only(1), UserCommands::SelectionInclude);  // no mask
    EXPECT_EQ(doc.ws.Document().get(), before.get());
}

TEST(ClipboardPayload, OutlivesItsWorkspace)
{
    ClipboardMimeData* data = nullptr;
    {
        Doc doc;
        data = new ClipboardMimeData(&doc.ws, doc.ws.Document(), 0,
                                     DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), ActiveLayers());
    }
    // The payload's pointer to its workspace has become null by itself, and the image must be
    // computed without one.
    EXPECT_EQ(data->workspace.data(), nullptr);
    // Several layers (none named): computed from the snapshot alone.
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.size(), QSize(100, 100));
    delete data;
}

// A workspace that loads other documents or goes leaves the clipboard its payload: the payload
// names the workspace no longer (already when the workspace's render graph goes) and still
// composites the several layers it copied as that workspace did.
TEST(ClipboardPayload, StaysOnTheClipboardWithoutItsOwnerWhenTheWorkspaceLetsItsDocumentGo)
{
    // Calls back from its destructor, at a moment when the workspace is on its way out. That lets
    // the test look at the payload in the middle of the teardown.
    struct WatchedGraph : Nemro::Document::Detail::cSceneGraph {
        std::function<void()> goes;
        ~WatchedGraph() override
        {
            if (goes) goes();
        }
    };
    // Makes the graphs the workspace asks for on its own, here plain scene graphs with the
    // requested thumbnail setting.
    const auto factory = [](bool thumbnails) {
        auto graph = std::make_unique<Nemro::Document::Detail::cSceneGraph>();
        graph->SetGenerateThumbnail(thumbnails);
        return std::unique_ptr<RenderGraph>(std::move(graph));
    };
    // A 64 x 32 document of two opaque layers side by side: red on the left half, blue on the right.
    const auto twoLayers = [](ActiveLayers& both) {
        shared_ptr<DocumentData> d(new DocumentData);
        const SizeT<int> size(64, 32);
        d->SetSize(size);
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        const uint8_t colours[2][3] = {{200, 10, 20}, {5, 15, 220}};
        for (int i = 0; i < 2; ++i) {
            auto* r = new RasterLayer;
            Layer::PlanePtr plane(new DS::PixelPlane(d->ChannelSet(), DS::TypeUInt8, size));
            DS::PixelPlane* p = plane.exclusiveData();
            int k = 0;
            for (DS::Channel c : d->ChannelSet().filter(DS::FilterColor))
                p->channelReadWrite(c)->fillRect(RectT<int>(0, 0, 64, 32), &colours[i][k++]);
            const uint8_t full = 255;
            // Both planes are filled with their colour throughout; the alpha decides which half
            // shows: x 0 to 32 for the first layer and 32 to 64 for the second.
            p->channelReadWrite(DS::Alpha)->fillRect(RectT<int>(32 * i, 0, 32 * i + 32, 32), &full);
            r->SetPlane(plane);
            r->SetBlendChannels(d->ChannelSet());
            shared_ptr<Layer> l(r);
            // The caller receives the layer ids through the parameter and can name both layers in
            // the copy.
            both.layers.push_back(d->internalAddLayer(l, 0, 0, InsertAbove));
        }
        snapshots_t s;
        s.records.push_back({d, QString()});
        return s;
    };
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "the workspace goes" : "the workspace loads another document");
        // The workspace owns the graph from the next line on. This pointer is used just to set the
        // callback and must not be touched once the workspace has gone.
        auto* graph = new WatchedGraph;
        auto ws = std::make_unique<WorkSpace>(std::unique_ptr<RenderGraph>(graph));
        ws->SetRenderGraphFactory(factory);
        ActiveLayers both;
        ws->SetDocuments(twoLayers(both), "doc", true);
        auto* payload = new ClipboardMimeData(ws.get(), ws->Document(), 0,
                                              DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), both);
        // The clipboard takes ownership of the payload, so the test does not delete it.
        ProgramClipboard()->setMimeData(payload, TMacPasteboard::Clipboard);
        if (destroy) {
            // Starts out non-null. Finding null afterwards therefore shows both that the callback
            // ran and that the payload had let go of the workspace by then.
            const WorkSpace* ownerAsTheGraphWent = ws.get();
            graph->goes = [&] { ownerAsTheGraphWent = payload->workspace.data(); };
            ws.reset();
            EXPECT_EQ(ownerAsTheGraphWent, nullptr);
        } else {
            ActiveLayers unused;
            ws->SetDocuments(twoLayers(unused), "other", true);
        }
        // The same object is still on the clipboard, so using the payload pointer below is valid.
        ASSERT_EQ(ProgramClipboard()->mimeData(TMacPasteboard::Clipboard), payload);
        EXPECT_EQ(payload->workspace.data(), nullptr);
        // Converted to a fixed format without premultiplied alpha, so the pixels can be compared
        // with qRgba values.
        const QImage image = qvariant_cast<QImage>(payload->imageData()).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(64, 32));
        // One point per half. Both colours appear, so the two layers were composited together
        // without their workspace.
        EXPECT_EQ(image.pixel(10, 10), qRgba(200, 10, 20, 255));
        EXPECT_EQ(image.pixel(50, 20), qRgba(5, 15, 220, 255));
    }
    // Replaces the payload by an empty one, which frees it and leaves nothing to paste for the
    // tests that follow.
    ProgramClipboard()->setMimeData(new QMimeData, TMacPasteboard::Clipboard);
}

namespace {

// The warnings the program gives where no dialog can be shown ("title: text").
struct Warnings {
    // The message handler is a plain function pointer and cannot capture the object, so the
    // current list is reached through this static pointer. Two instances must not be alive at the
    // same time.
    static inline QStringList* seen = nullptr;
    QStringList texts;
    QtMessageHandler previous;
    Warnings()
    {
        seen = &texts;
        // While this handler is installed, messages of other types are dropped and not passed on
        // to the previous handler.
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type == QtWarningMsg && seen) seen->append(m);
        });
    }
    ~Warnings()
    {
        // The previous handler is put back before the list goes, so no later message can reach the
        // destroyed list.
        qInstallMessageHandler(previous);
        seen = nullptr;
    }
};

const DS::ChannelSet kRgb = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false);

// Copies from the active layers as they are at the time of the call. The clipboard becomes the
// payload's owner and deletes it when another one replaces it.
void putOnClipboard(Doc& doc, const DS::ChannelSet& channels, unsigned selection)
{
    ProgramClipboard()->setMimeData(
        new ClipboardMimeData(&doc.ws, doc.ws.Document(), selection, channels, doc.ws.GetActiveLayers()),
        TMacPasteboard::Clipboard);
}

// Refers into the current document. After an edit it has to be asked for again, since the
// workspace may then hold another document.
const DS::PixelPlane& plane1(Doc& doc) { return doc.ws.Document()->GetLayer(1)->RasterPlane(); }

}  // namespace

TEST(ClipboardPayload, AlphaOnlyAndMaskCopies)
{
    Doc doc;  // opaque over (10, 20, 60, 70)
    DS::PixelPlane out;
    DataCursor alpha(&doc.ws, doc.ws.Document(), 0, DS::ChannelSet{DS::Alpha}, doc.ws.GetActiveLayers());
    ASSERT_TRUE(alpha.Calculate(out));
    // The alpha copied alone arrives as a Gray channel, and without a selection the copy has no
    // Alpha of its own.
    EXPECT_EQ(out.channelSet(DS::FilterAll), (DS::ChannelSet{DS::Gray}));
    EXPECT_EQ(out.size(), (SizeT<int>(100, 100)));
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 10, 20), 255);
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 9, 20), 0);
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 59, 69), 255);
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 60, 69), 0);
    // Without a single raster layer the alpha is full everywhere.
    DataCursor noLayer(&doc.ws, doc.ws.Document(), 0, DS::ChannelSet{DS::Alpha}, ActiveLayers());
    ASSERT_TRUE(noLayer.Calculate(out));
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 0, 0), 255);
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 99, 99), 255);

    giveMask(doc, RectT<int>(30, 30, 80, 80));
    DataCursor mask(&doc.ws, doc.ws.Document(), 0, DS::ChannelSet{DS::Mask}, doc.ws.GetActiveLayers());
    ASSERT_TRUE(mask.Calculate(out));
    EXPECT_EQ(out.channelSet(DS::FilterAll), (DS::ChannelSet{DS::Gray}));
    EXPECT_EQ(out.colorChannelType(), DS::TypeUInt8);
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 30, 30), 255);
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 29, 30), 0);
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 79, 79), 255);
    // The mask shows (30, 30) to (80, 80), independent of the layer's opaque square: (79, 79) is
    // visible in the mask although the layer itself is clear there.
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 80, 79), 0);

    // A selection crops the alpha copy and becomes its Alpha.
    doc.select(RectT<int>(50, 60, 70, 80));
    DataCursor cropped(&doc.ws, doc.ws.Document(), doc.ws.ActiveSelection(), DS::ChannelSet{DS::Alpha},
                       doc.ws.GetActiveLayers());
    ASSERT_TRUE(cropped.Calculate(out));
    EXPECT_EQ(out.size(), (SizeT<int>(20, 20)));
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 9, 9), 255);    // (59, 69)
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Gray), 10, 10), 0);    // (60, 70)
    // Gray is 0 at this point and Alpha 255: the layer is clear here but the point was selected,
    // so the two channels keep apart what was copied and where.
    EXPECT_EQ(at8(*out.channelReadOnly(DS::Alpha), 15, 15), 255);
}

// A feathered selection limits a copy once, whichever channels are copied: the copy's Alpha at
// the feathered edge is the selection's value there (the colour copy's opaque Alpha times the
// selection, or, for a copy of the alpha or the mask alone, the selection itself). Applying the
// selection a second time to a copy that had no Alpha would give 16, 64 and 145 for the edge
// values 64, 128 and 192.
TEST(ClipboardPayload, AFeatheredSelectionLimitsEveryCopyOnce)
{
    Doc doc;  // opaque over (10, 20, 60, 70)
    // A mask that shows everything, so the copy of the mask cannot limit the result by itself.
    giveMask(doc, RectT<int>(0, 0, 100, 100));
    doc.ws.BeginTransaction("sel", QString(), BM_Command);
    Selection* s = nullptr;
    DS::DataChannel* raster = doc.ws.CreateSelectionRaster(s, true, false);
    const uint8_t edge[4] = {64, 128, 192, 255};
    // The columns 20, 21 and 22 get 64, 128 and 192, and the columns 23 to 39 get 255, in the rows
    // 30 to 59. The whole selection lies inside the layer's opaque square, so the layer's alpha is
    // 255 there and changes no value.
    for (int i = 0; i < 4; ++i) raster->fillRect(RectT<int>(20 + i, 30, i == 3 ? 40 : 21 + i, 60), &edge[i]);
    doc.ws.InvalidateSelection(s->Id(), RectT<int>(0, 0, 100, 100), true);
    doc.ws.Commit();
    for (const DS::ChannelSet& channels : {kRgb, DS::ChannelSet{DS::Alpha}, DS::ChannelSet{DS::Mask}}) {
        // Names the failing round by its channel's number, or 0 for the colour set.
        SCOPED_TRACE(channels.count() == 1 ? int(channels.front()) : 0);
        DataCursor copy(&doc.ws, doc.ws.Document(), doc.ws.ActiveSelection(), channels, doc.ws.GetActiveLayers());
        DS::PixelPlane out;
        ASSERT_TRUE(copy.Calculate(out));
        ASSERT_EQ(out.size(), (SizeT<int>(20, 30)));  // cropped to (20, 30, 40, 60)
        ASSERT_TRUE(out.hasChannel(DS::Alpha));
        // Row 15 of the copy is row 45 of the document, in the middle of the selection, where just
        // the column decides the value.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(at8(*out.channelReadOnly(DS::Alpha), i, 15), edge[i]) << "column " << i;
        EXPECT_EQ(at8(*out.channelReadOnly(DS::Alpha), 19, 29), 255);
    }
}

TEST(ClipboardPayload, TheDragPayloadOffersItsOwnFormatAndPastesLayersOrPixels)
{
    Doc doc;
    // Lives on the stack because it is passed to the paste directly and no clipboard takes it
    // over.
    DragAndDropMimeData drag(&doc.ws, doc.ws.Document(), 0, kRgb, doc.ws.GetActiveLayers());
    EXPECT_TRUE(drag.formats().contains("application/nemro-document-drag&drop"));
    EXPECT_FALSE(drag.formats().contains("application/nemro-document-clipboard"));
    EXPECT_FALSE(drag.formats().contains("application/x-qt-image"));
    // No image is offered, so other programs cannot take a drag for a picture; pasting inside the
    // program uses the object itself.
    EXPECT_FALSE(drag.hasImage());
    // Without a selection the layers themselves are pasted, in place.
    const size_t layers = doc.ws.Document()->Root()->GetChildren().size();
    doc.ws.BeginTransaction("Paste", QString(), BM_Command);
    ASSERT_TRUE(UserCommands::PasteFromMimeData(&doc.ws, &drag, false));
    doc.ws.Commit();
    ASSERT_EQ(doc.ws.Document()->Root()->GetChildren().size(), layers + 1);
    const unsigned copy = doc.ws.GetActiveLayers().layers.front();
    ASSERT_NE(copy, 1u);
    const auto& l = doc.ws.Document()->GetLayer(copy);
    EXPECT_EQ(l->Name(), doc.ws.Document()->GetLayer(1)->Name() + " copy") << "the layer, not its pixels";
    EXPECT_EQ(l->OpacityBounds().translated(l->Offset()), RectT<int>(10, 20, 60, 70));

    // With a selection: the selected pixels, as a new layer centred on the selection.
    doc.ws.SetSingleActiveLayer(1);
    // Overlaps the opaque square in (10, 20) to (20, 30) only.
    doc.select(RectT<int>(0, 0, 20, 30));
    DragAndDropMimeData part(&doc.ws, doc.ws.Document(), doc.ws.ActiveSelection(), kRgb, doc.ws.GetActiveLayers());
    doc.ws.BeginTransaction("Paste", QString(), BM_Command);
    ASSERT_TRUE(UserCommands::PasteFromMimeData(&doc.ws, &part, false));
    doc.ws.Commit();
    const auto& pixels = doc.ws.Document()->GetLayer(doc.ws.GetActiveLayers().layers.front());
    // The 20 x 30 copy is centred on (10, 15), which puts it back at (0, 0). Its opaque part is
    // therefore the overlap, in its old place.
    EXPECT_EQ(pixels->OpacityBounds().translated(pixels->Offset()), RectT<int>(10, 20, 20, 30));
}

TEST(ClipboardPaste, IntoOneColourChannelOfAnOffsetLayer)
{
    Doc doc({100, 100}, {0, 0, 100, 100}, DS::ColorSpaceRGB, {5, 5});
    doc.select(RectT<int>(20, 20, 30, 30));
    putOnClipboard(doc, DS::ChannelSet{DS::Red}, doc.ws.ActiveSelection());  // 10 x 10 of red 200
    // Without a selection the paste is centred on the document, at (50, 50). With it, the pixels
    // would go to the selection's centre.
    UserCommands::Deselect(&doc.ws);
    doc.graph->working = DS::ChannelSet{DS::Green};
    const size_t before = doc.steps();
    UserCommands::PasteFromClipboard(&doc.ws, QString());
    ASSERT_EQ(doc.steps(), before + 1);
    EXPECT_EQ(doc.ws.History().ActiveGroup()->entries.back().name, "Paste");
    // Centred on (50, 50) in the document: (45, 45) to (55, 55), (40, 40) to (50, 50) in the layer.
    const DS::PixelPlane& p = plane1(doc);
    const DS::DataChannel& g = *p.channelReadOnly(DS::Green);
    EXPECT_EQ(at8(g, 40, 40), 200);
    EXPECT_EQ(at8(g, 49, 49), 200);
    // One column left of the pasted square the green value is still the layer's own 10, as it is
    // right of it at x = 50.
    EXPECT_EQ(at8(g, 39, 40), 10);
    EXPECT_EQ(at8(g, 50, 49), 10);
    EXPECT_EQ(at8(*p.channelReadOnly(DS::Blue), 45, 45), 20) << "only the working channel changes";
    // The pasted area becomes the selection, in document coordinates.
    const auto& s = doc.ws.Document()->GetSelection(doc.ws.ActiveSelection());
    ASSERT_TRUE(s);
    const RectT<int> sb = s->OpacityBounds().translated(s->Offset());
    EXPECT_EQ(sb, RectT<int>(45, 45, 55, 55));
}

// Which paste the working channels choose on a single active layer: one colour channel or the
// alpha, mask or selection on its own paste into it; every set with colour channels (the
// composite state holds the document's colour channels and Alpha) pastes a new layer.
TEST(ClipboardPaste, TheWorkingChannelsChooseBetweenTheChannelAndTheLayerPaste)
{
    struct Case {
        DS::ChannelSet working;
        bool newLayer;
        DS::Channel changed;  // with newLayer false: the channel of layer 1 that changes
    };
    const Case cases[] = {
        {DS::ChannelSet{DS::Red, DS::Green, DS::Blue, DS::Alpha}, true, DS::ChannelNone},
        {DS::ChannelSet{DS::Red, DS::Green, DS::Blue}, true, DS::ChannelNone},
        {DS::ChannelSet{DS::Green}, false, DS::Green},
        {DS::ChannelSet{DS::Alpha}, false, DS::Alpha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "working channels " << c.working.count() << " from " << int(c.working.front()));
        Doc doc({100, 100}, {0, 0, 100, 100});
        doc.select(RectT<int>(20, 20, 30, 30));
        // The blue value 20 differs from the layer's 200, 10 and 255, so a change in any of the
        // three checked channels can be seen.
        putOnClipboard(doc, DS::ChannelSet{DS::Blue}, doc.ws.ActiveSelection());  // 10 x 10 of 20, opaque
        doc.graph->working = c.working;
        // A separate copy of the pixels, which the paste cannot alter.
        const auto before = TestSupport::DenseChannel::fromChannel(*plane1(doc).channelReadOnly(DS::Red));
        // The selection is still active, so the pixels are pasted around its centre (25, 25).
        UserCommands::PasteFromClipboard(&doc.ws, QString());
        EXPECT_EQ(doc.ws.History().ActiveGroup()->entries.back().name, "Paste");
        // A layer paste adds a second layer; a channel paste leaves the single one and changes its
        // pixels.
        EXPECT_EQ(doc.ws.Document()->Root()->GetChildren().size(), c.newLayer ? 2u : 1u);
        const DS::PixelPlane& p = plane1(doc);
        for (DS::Channel id : {DS::Red, DS::Green, DS::Alpha}) {
            // The centre (25, 25) of the selection: 20 where the paste went, the layer's own elsewhere.
            const int own = id == DS::Red ? 200 : id == DS::Green ? 10 : 255;
            EXPECT_EQ(at8(*p.channelReadOnly(id), 25, 25), id == c.changed ? 20 : own) << "channel " << int(id);
        }
        EXPECT_TRUE(TestSupport::DenseChannel::fromChannel(*p.channelReadOnly(DS::Red)) == before || c.changed == DS::Red);
    }
}

TEST(ClipboardPaste, IntoTheMaskAndIntoTheSelection)
{
    {
        Doc doc;  // opaque over (10, 20, 60, 70)
        // The mask starts out hiding everything, so each visible pixel below comes from the paste.
        giveMask(doc, RectT<int>());
        // Without a selection the copy is as large as the document, so centring it changes no
        // position and the layer's square appears in the mask at its own coordinates.
        putOnClipboard(doc, DS::ChannelSet{DS::Alpha}, 0);
        doc.graph->working = DS::ChannelSet{DS::Mask};
        UserCommands::PasteFromClipboard(&doc.ws, QString());
        const DS::DataChannel& m = *doc.ws.Document()->GetLayer(1)->Mask();
        EXPECT_EQ(at8(m, 10, 20), 255);
        EXPECT_EQ(at8(m, 9, 20), 0);
        EXPECT_EQ(at8(m, 59, 69), 255);
        EXPECT_EQ(at8(m, 60, 70), 0);
        EXPECT_EQ(at8(*plane1(doc).channelReadOnly(DS::Alpha), 9, 20), 0) << "the layer's own alpha stays";
        const auto& s = doc.ws.Document()->GetSelection(doc.ws.ActiveSelection());
        ASSERT_TRUE(s);
        EXPECT_EQ(at8(*s->Raster(), 0, 0), 255) << "without alpha the whole selection is set";
    }
    {
        Doc doc;
        doc.select(RectT<int>(0, 0, 10, 10), 128);
        putOnClipboard(doc, DS::ChannelSet{DS::Selection}, doc.ws.ActiveSelection());
        // A second selection in another place, made after the copy, so that replacing it can be
        // told from adding to it.
        doc.select(RectT<int>(50, 50, 60, 60));
        doc.graph->working = DS::ChannelSet{DS::Selection};
        UserCommands::PasteFromClipboard(&doc.ws, QString());
        const auto& s = doc.ws.Document()->GetSelection(doc.ws.ActiveSelection());
        ASSERT_TRUE(s);
        // Takes document coordinates. The selection's raster may begin elsewhere, so its offset is
        // subtracted first.
        auto value = [&](int x, int y) { return at8(*s->Raster(), x - s->Offset().x, y - s->Offset().y); };
        EXPECT_EQ(value(5, 5), 128);
        EXPECT_EQ(value(55, 55), 0) << "the pasted selection replaces the one there";
        EXPECT_EQ(at8(*plane1(doc).channelReadOnly(DS::Alpha), 15, 25), 255) << "no layer changes";
    }
}

TEST(ClipboardPaste, RefusalsShowTheirReasonAndLeaveNoHistory)
{
    struct Case {
        const char* key;
        DS::ChannelSet working;
        std::function<void(Doc&)> prepare;
    };
    // Builds a preparation step for the table. The locks are captured by value because the
    // returned function is called long after this one has ended.
    const auto lock = [](LayerLocks locks) {
        return [locks](Doc& doc) { UserCommands::SetLayerLock(&doc.ws, only(1), eLayerLocks(int(locks)), -1); };
    };
    const Case cases[] = {
        {"Selection data locked", DS::ChannelSet{DS::Selection},
         [](Doc& doc) {
             doc.select(RectT<int>(0, 0, 10, 10));
             UserCommands::SetSelectionLocked(&doc.ws, doc.ws.ActiveSelection(), true);
         }},
        {"All layer data locked", DS::ChannelSet{DS::Green}, lock(LayerLocks(LockAll))},
        {"Layer inaccessible", DS::ChannelSet{DS::Green},
         [](Doc& doc) { UserCommands::SetLayersCommonVisible(&doc.ws, only(1), false, QString()); }},
        {"Layer color data locked", DS::ChannelSet{DS::Green}, lock(LayerLocks(LockColor))},
        {"Color channel disabled in 'Blending Options'", DS::ChannelSet{DS::Green},
         [](Doc& doc) {
             doc.ws.BeginTransaction("blend", QString(), BM_Command);
             doc.ws.SetLayerBlendChannels(1, DS::ChannelSet{DS::Red, DS::Blue, DS::Alpha});
             doc.ws.Commit();
         }},
        {"Layer alpha channel locked", DS::ChannelSet{DS::Alpha}, lock(LayerLocks(LockTransparency))},
        {"Layer mask data locked", DS::ChannelSet{DS::Mask},
         [&lock](Doc& doc) {
             // The mask has to exist before its lock can be the reason for the refusal.
             giveMask(doc, RectT<int>());
             lock(LayerLocks(LockMask))(doc);
         }},
        {"Layer data has non-raster type", DS::ChannelSet{DS::Green},
         [](Doc& doc) {
             // A group has no pixels of its own. Made the active layer, it leads to the refusal
             // for non-raster data.
             const unsigned group = UserCommands::CreateGroupLayer(&doc.ws, only(1), InsertAbove, false);
             doc.ws.SetSingleActiveLayer(group);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Doc doc;
        // The clipboard is filled before the preparation, so a hidden or locked layer cannot spoil
        // the copy; what gets refused is the paste.
        putOnClipboard(doc, DS::ChannelSet{DS::Red}, 0);
        c.prepare(doc);
        // Set after the preparation, so the preparing commands still run with the usual colour
        // channels.
        doc.graph->working = c.working;
        const auto document = doc.ws.Document();
        // Taken after the preparation, which may add history steps of its own.
        const size_t before = doc.steps();
        // Installed just before the paste, so messages from the preparation are not counted.
        Warnings warnings;
        UserCommands::PasteFromClipboard(&doc.ws, QString());
        // Comparing the whole list also requires that there is exactly one warning, with this
        // case's reason and not that of another check.
        EXPECT_EQ(warnings.texts, QStringList{"Paste: " + EditRefusalText(c.key)});
        EXPECT_EQ(doc.steps(), before);
        // Comparing the pointers is stricter than comparing steps: even a replaced document with
        // equal content would fail.
        EXPECT_EQ(doc.ws.Document().get(), document.get()) << "nothing changed";
    }
}

