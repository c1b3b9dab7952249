// A single text layer is framed by its text box in the text's own transform.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QTextDocument>
#include <algorithm>

#include "ToolFixture.h"
#include "document/layers/TextLayer.h"
#include "document/tools/move/MoveTool.h"
#include "document/tools/move/MoveToolVisitors.h"
#include "support/FontFaces.h"

using namespace ToolTest;
using Nemro::Document::Tool::MoveTool;

// The text layer gets its box size, offset and id before the tool is attached, and the tool is
// then asked for its content rectangle and for the mode it picks at the box's corner.
TEST(MoveText, TheFrameIsTheTextBox)
{
    // The raster layer is only 10 by 10, so a content size of 120 by 40 cannot come from it.
    Fixture f({300, 200}, {{0, false, RectT<int>(0, 0, 10, 10), {}, 1}});
    f.ws().BeginTransaction("text", QString(), BM_Command);
    auto* text = new TextLayer;
    SharedPtr<TextLayer::sDataHolder> h(new TextLayer::sDataHolder);
    TextLayer::sDataHolder* d = h.exclusiveData();
    d->document->setPlainText(QStringLiteral("abc"));
    d->boxSize = {120, 40};
    text->SetDataHolder(h);
    text->SetOffset(PointT<int>(30, 50));
    shared_ptr<Layer> layer(text);
    const unsigned id = f.ws().internalAddLayer(layer, true, 0, 0, InsertAbove);
    f.ws().Commit();
    f.ws().SetSingleActiveLayer(id);
    SmartPtr<MoveTool> tool(new MoveTool(true));
    // findChild matches by object name and returns null for an unknown one, so this string has to
    // stay equal to the check box's name in the property UI.
    tool->MakePropertyUI()->findChild<QCheckBox*>(QStringLiteral("ui_chAutoSelect"))->setChecked(false);
    f.setTool(tool);
    ASSERT_EQ(tool->Target(), MoveTool::TargetLayer);
    // The layer's offset of (30, 50) does not enter these numbers: a right edge in image
    // coordinates would read 150, not 120.
    EXPECT_EQ(tool->ContentRect()[2], 120);
    EXPECT_EQ(tool->ContentRect()[3], 40);
    EXPECT_TRUE(tool->HandleDecoration(0).IsVisibleFlag());
    // The box's corner sits where the text's transform puts the box's origin.
    BufferMgr scratch;
    const sDocXForm x = f.layer(id)->GetXForm(scratch, true);
    const PointT<double> corner = x.ContentsToImage(PointT<double>(0, 0));
    const QPoint v = f.viewOf(corner.x, corner.y);
    // The corner goes through two mappings, box origin to image by the layer's transform and image
    // to view by viewOf, because the tool takes mouse positions in view pixels.
    tool->UpdateTransformModeByMouse(PointT<int>(v.x(), v.y()), false);
    EXPECT_EQ(tool->TransformMode(), 0x0900u | MoveTool::ModeScale);
}

TEST(MoveText, AutoSelectHitsATextLayerOnItsCharactersWhereItsRasterIsEmpty)
{
    // The raster below is opaque over the whole document, so each point tested later also lies on
    // a layer the text has to win against.
    Fixture f({300, 200}, {{0, false, RectT<int>(0, 0, 300, 200), RectT<int>(0, 0, 300, 200), 1}});
    f.ws().BeginTransaction("text", QString(), BM_Command);
    auto* text = new TextLayer;
    SharedPtr<TextLayer::sDataHolder> h(new TextLayer::sDataHolder);
    TextLayer::sDataHolder* d = h.exclusiveData();
    static const QString family = Nemro::TestSupport::ApplicationFontFamily(Nemro::TestSupport::DejaVuSansFile);
    // The points tested come from the shapes of this font's glyphs, so the test ends here when the
    // font is not available.
    ASSERT_TRUE(Nemro::TestSupport::HaveFontFile(Nemro::TestSupport::DejaVuSansFile, family));
    QFont font(family);
    font.setPixelSize(28);
    d->document->setDefaultFont(font);
    // QTextDocument has a margin by default; with 0 the text starts at the document's origin.
    d->document->setDocumentMargin(0);
    d->document->setPlainText(QStringLiteral("O   O"));
    d->SetDPI(PointT<double>(72, 72));
    d->UpdateAntialias();
    // The plane starts without pixels and UpdateRasterPlane works on it next. Its 8-bit type
    // matches the uint8_t that getData reads below.
    d->rasterPlane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8,
                                    SizeT<int>(0, 0));
    QAbstractTextDocumentLayout::PaintContext context;
    d->UpdateRasterPlane(Nemro::Detail::tRegion<int>(), SizeT<int>(0, 0), context, nullptr);
    text->SetDataHolder(h);
    text->SetOffset(PointT<int>(40, 50));
    shared_ptr<Layer> layer(text);
    const unsigned id = f.ws().internalAddLayer(layer, true, 0, 0, InsertAbove);
    f.ws().Commit();
    f.ws().SetSingleActiveLayer(1);  // the raster layer below is the one moved so far
    SmartPtr<MoveTool> tool(new MoveTool(true));
    f.setTool(tool);
    const auto* placed = static_cast<const TextLayer*>(f.layer(id));
    ASSERT_NE(placed, nullptr);
    // The bounds are used in the layer's own coordinates: x and y go unchanged to the layout and
    // the alpha channel, and the layer's offset is added only for the image point.
    const RectT<int> bounds = placed->OpacityBounds();
    ASSERT_FALSE(bounds.isEmpty());
    const DS::DataChannel* alpha = placed->RasterPlane().channelReadOnly(DS::Alpha);
    ASSERT_NE(alpha, nullptr);
    QAbstractTextDocumentLayout* layout = placed->DataHolder()->document->documentLayout();
    // Every point of the text's bounds on a character where the raster is empty (the middle of
    // an "O", the spaces) hits the text layer; the first few also through the tool's auto-select
    // at a zoom where a view pixel names one image pixel.
    std::vector<PointT<int>> onEmptyCharacter;
    for (int y = bounds.top; y < bounds.bottom; ++y)
        for (int x = bounds.left; x < bounds.right; ++x) {
            // ExactHit gives -1 when the point is on no character, where a fuzzy hit would return
            // the nearest position.
            const bool character = layout->hitTest(QPointF(x, y), Qt::ExactHit) != -1;
            uint8_t a = 0;
            DS::getData(*alpha, RectT<int>(x, y, x + 1, y + 1), &a, 1);
            // Faint edge pixels count as empty too: an alpha of 25 out of 255 is kept, 26 is
            // skipped.
            if (!character || a > 25) continue;
            const PointT<int> image(x + 40, y + 50);
            ASSERT_TRUE(Nemro::Document::Tool::FnIsTouchLayer::IsTouch(placed, image)) << x << "," << y;
            onEmptyCharacter.push_back(image);
        }
    // This also keeps the loop below moving, since its step is size / 3. With 4 points the step is
    // 1 and all are tried; with 100 it is 33 and points 0, 33, 66 and 99 are tried.
    ASSERT_GT(onEmptyCharacter.size(), 3u);
    for (size_t k = 0; k < onEmptyCharacter.size(); k += onEmptyCharacter.size() / 3) {
        const PointT<int> p = onEmptyCharacter[k];
        // The half pixel aims at the pixel's centre. At zoom 4 the rounding in viewOf shifts the
        // point by at most an eighth of an image pixel, so it stays inside.
        f.setZoom(4.0, PointT<double>(p.x + 0.5, p.y + 0.5));
        const QPoint v = f.viewOf(p.x + 0.5, p.y + 0.5);
        ActiveLayers out;
        ASSERT_EQ(tool->TestAutoSelectLayers(PointT<int>(v.x(), v.y()), false, out), 1) << p.x << "," << p.y;
        EXPECT_EQ(out.layers, std::vector<unsigned>({id})) << p.x << "," << p.y;
    }
    // Locked, the text layer is passed over.
    f.ws().BeginTransaction("lock", QString(), BM_Command);
    f.ws().rwGetLayer(f.ws().rwDocument(), id, 1)->SetLayerLocks(LayerLocks(LockPosition));
    f.ws().Commit();
    // The layer is fetched again because the pointer in placed was taken before this transaction.
    // The point is one that hit the layer while it was unlocked.
    EXPECT_FALSE(Nemro::Document::Tool::FnIsTouchLayer::IsTouch(static_cast<const TextLayer*>(f.layer(id)),
                                                                onEmptyCharacter.front()));
}
