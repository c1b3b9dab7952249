// The text engine: the frame's transform goes into the text's own transform and the text renders
// again; its inner steps live in the text document's undo history.
#include <QFontDatabase>
#include <QTextDocument>

#include "EditorFixture.h"
#include "document/layers/TextLayer.h"
#include "document/xform/TextTransform.h"
#include "support/FontFaces.h"

namespace XFormTest {
namespace {

unsigned addText(EditorRig& rig)
{
    rig.ws.BeginTransaction(QStringLiteral("text"), QString(), 5);
    auto* text = new TextLayer;
    SharedPtr<TextLayer::sDataHolder> h(new TextLayer::sDataHolder);
    TextLayer::sDataHolder* d = h.exclusiveData();
    static const QString family = Nemro::TestSupport::ApplicationFontFamily(Nemro::TestSupport::DejaVuSansFile);
    EXPECT_TRUE(Nemro::TestSupport::HaveFontFile(Nemro::TestSupport::DejaVuSansFile, family));
    QFont font(family);
    font.setPixelSize(24);
    d->document->setDefaultFont(font);
    d->document->setDocumentMargin(0);
    d->document->setPlainText(QStringLiteral("Turn me"));
    d->SetDPI(PointT<double>(72, 72));
    d->UpdateAntialias();
    d->rasterPlane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8, SizeT<int>(0, 0),
                                    SmartPtr<CMM::cProfile>());
    QAbstractTextDocumentLayout::PaintContext context;
    d->UpdateRasterPlane(Nemro::Detail::tRegion<int>(), SizeT<int>(0, 0), context, nullptr);
    text->SetDataHolder(h);
    text->SetOffset(PointT<int>(40, 50));
    shared_ptr<Layer> layer(text);
    const unsigned id = rig.ws.internalAddLayer(layer, true, 0, rig.ids[0], InsertAbove);
    rig.ws.Commit();
    rig.ws.SetSingleActiveLayer(id);
    rig.original = rig.ws.Document();
    return id;
}

const TextLayer::sDataHolder* holderOf(const EditorRig& rig, unsigned id)
{
    return static_cast<const TextLayer*>(rig.ws.Document()->GetLayer(id).get())->DataHolder().data();
}

void hostCommand(EditorRig& rig, int32_t kind, double x, double y)
{
    sXFromLParam p;
    p.mode = eXFormMode(kind);
    p.value = PointT<double>(x, y);
    p.silent = true;
    p.target = 2;
    ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(8), &p));
}

TEST(TextEngine, RotationRendersTheTextAndUndoesInItsDocument)
{
    EditorRig rig(SizeT<int>(240, 160), DS::TypeUInt8, true, {{RectT<int>(0, 0, 240, 160), 1}});
    const unsigned id = addText(rig);
    const shared_ptr<Layer> before(static_cast<Layer*>(rig.ws.Document()->GetLayer(id)->Clone()));
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    auto* engine = dynamic_cast<TextTransform*>(rig.engine());
    ASSERT_NE(engine, nullptr);
    hostCommand(rig, XF_Rotate, 30, 0);
    EXPECT_FLOAT_EQ(holderOf(rig, id)->angle, 30.f);
    const RectT<int> turned = rig.layer(id)->OpacityBounds();
    EXPECT_GT(turned.height(), before->OpacityBounds().height());
    const PointT<int> turnedAt = rig.layer(id)->Offset();
    hostCommand(rig, XF_Move, 7, 3);
    EXPECT_EQ(rig.layer(id)->Offset().x, turnedAt.x + 7);
    EXPECT_EQ(rig.layer(id)->Offset().y, turnedAt.y + 3);
    EXPECT_TRUE(rig.editor->CanDoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr));
    // Undo both: the text is as it was.
    EXPECT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr));
    EXPECT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr));
    EXPECT_FLOAT_EQ(holderOf(rig, id)->angle, 0.f);
    EXPECT_TRUE(sameLayer(*rig.layer(id), *before));
    // Redo the rotation: the same pixels as the first time.
    EXPECT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(2), nullptr));
    EXPECT_FLOAT_EQ(holderOf(rig, id)->angle, 30.f);
    EXPECT_TRUE(rig.layer(id)->OpacityBounds() == turned);
    rig.ok();
    EXPECT_FLOAT_EQ(holderOf(rig, id)->angle, 30.f);
    rig.ws.Undo();
    EXPECT_EQ(rig.ws.Document().get(), rig.original.get());
}

TEST(TextEngine, CancelLeavesTheText)
{
    EditorRig rig(SizeT<int>(240, 160), DS::TypeUInt8, true, {{RectT<int>(0, 0, 240, 160), 1}});
    const unsigned id = addText(rig);
    const shared_ptr<Layer> before(static_cast<Layer*>(rig.ws.Document()->GetLayer(id)->Clone()));
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    hostCommand(rig, XF_Scale, 2, 1.5);
    hostCommand(rig, XF_Skew, 12, 0);
    rig.cancel();
    EXPECT_EQ(rig.ws.Document().get(), rig.original.get());
    EXPECT_TRUE(sameLayer(*rig.layer(id), *before));
    EXPECT_FLOAT_EQ(holderOf(rig, id)->angle, 0.f);
    EXPECT_EQ(holderOf(rig, id)->scale.x, 1.0);
}

}  // namespace
}  // namespace XFormTest
