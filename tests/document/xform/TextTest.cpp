// The text engine: the frame's transform goes into the text's own transform and the text renders
// again, or a paragraph's box resizes; its inner steps live in the text document's own undo
// history among the text edits; the overflow mark; the other layers as snap targets.
#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>

#include "EditorFixture.h"
#include "document/layers/TextLayer.h"
#include "document/xform/TextTransform.h"
#include "support/FontFaces.h"

namespace XFormTest {
namespace {

// Builds a rig with a rendered text layer, drives the text transform engine through host commands
// or direct engine calls, and checks the layer's angle, scale, box, pixels and undo steps. addText
// commits the layer and only then takes the document as rig.original, so a cancel or workspace
// undo is checked by pointer against a document that already holds the text. A box with both sides
// positive gives paragraph text, and the default 0 x 0 gives free text. The new layer is also made
// the active one, so the next rig.open works on it.
unsigned addText(EditorRig& rig, const QString& content = QStringLiteral("Turn me"), SizeT<int> box = SizeT<int>(0, 0))
{
    rig.ws.BeginTransaction(QStringLiteral("text"), QString(), 5);
    auto* text = new TextLayer;
    SharedPtr<TextLayer::sDataHolder> h(new TextLayer::sDataHolder);
    TextLayer::sDataHolder* d = h.exclusiveData();
    // The static looks the family up on the first call only and later calls reuse the name. The
    // wrapping and overflow checks further down depend on this font's metrics.
    static const QString family = Nemro::TestSupport::ApplicationFontFamily(Nemro::TestSupport::DejaVuSansFile);
    EXPECT_TRUE(Nemro::TestSupport::HaveFontFile(Nemro::TestSupport::DejaVuSansFile, family));
    QFont font(family);
    font.setPixelSize(24);
    d->document->setDefaultFont(font);
    // QTextDocument has a margin of its own by default. At 0 the laid-out size is that of the text
    // alone and can be compared directly with the box.
    d->document->setDocumentMargin(0);
    d->document->setPlainText(content);
    if (box.width > 0 && box.height > 0) {
        d->boxSize = box;
        // Only the width limits the layout: lines wrap at the box's width, while a height of -1
        // sets no page height, so the text can run on below the box.
        d->document->setPageSize(QSizeF(box.width, -1));
    }
    d->SetDPI(PointT<double>(72, 72));
    d->UpdateAntialias();
    // The plane starts at 0 x 0 with just its channels and sample type. The UpdateRasterPlane call
    // gives it pixels, so it comes after the font, text, box, DPI and antialiasing are set.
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

// The cast is unchecked, so id must belong to a text layer. The result is a borrowed pointer into
// the layer's holder; fetch it again after a step, an undo or a cancel.
const TextLayer::sDataHolder* holderOf(const EditorRig& rig, unsigned id)
{
    return static_cast<const TextLayer*>(rig.ws.Document()->GetLayer(id).get())->DataHolder().data();
}

// Applies one numeric step as a single host action. The meaning of x and y follows the kind:
// degrees for a rotation, factors for a scale, an offset in pixels for a move. A failed ASSERT
// leaves only this helper, and the calling test runs on.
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
    // The line is wider than it is high, so turning it must raise its bounds. A 90 x 20 line, for
    // example, would become about 90 * 0.5 + 20 * 0.87 = 62 high at 30 degrees.
    const RectT<int> turned = rig.layer(id)->OpacityBounds();
    EXPECT_GT(turned.height(), before->OpacityBounds().height());
    // Turning can shift the raster's offset too, so the move is measured from the offset after the
    // rotation.
    const PointT<int> turnedAt = rig.layer(id)->Offset();
    hostCommand(rig, XF_Move, 7, 3);
    EXPECT_EQ(rig.layer(id)->Offset().x, turnedAt.x + 7);
    EXPECT_EQ(rig.layer(id)->Offset().y, turnedAt.y + 3);
    // Action 1 is undo and action 2 is redo inside the open editor. They walk the inner steps,
    // while rig.ws.Undo() below takes back the committed edit.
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
    // The move is still undone here, so OK commits the rotation alone.
    rig.ok();
    EXPECT_FLOAT_EQ(holderOf(rig, id)->angle, 30.f);
    // One workspace undo must cover the whole session and give back the very same document object,
    // not just an equal one.
    rig.ws.Undo();
    EXPECT_EQ(rig.ws.Document().get(), rig.original.get());
}

// Both steps are still applied when cancel runs, so cancel alone has to drop them and bring back
// the original document object.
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

// A paragraph text scaled by a handle: with the full transform the glyphs grow and the box keeps
// its size; without it (as the text editing surface works) the box takes the new size, the text
// reflows at its glyph size and a flip survives as a negative scale.
TEST(TextEngine, ScalingAParagraphResizesItsBoxWithoutTheFullTransform)
{
    struct Case {
        bool full;
        PointT<double> factor;
        SizeT<int> box;
        PointT<double> scale;
    };
    // Each row starts from the 120 x 60 box at scale 1. With the full transform the factors go
    // into the scale. Without it they go into the box: 120 * 2 = 240 and 60 * 1.5 = 90. For -1.5
    // the size takes the amount, 120 * 1.5 = 180, and the scale keeps the sign, -1.
    const Case cases[] = {
        {true, {2, 1.5}, {120, 60}, {2, 1.5}},
        {false, {2, 1.5}, {240, 90}, {1, 1}},
        {false, {-1.5, 1}, {180, 60}, {-1, 1}},
        {false, {0.5, 0.25}, {60, 15}, {1, 1}},
    };
    EditorRig rig(SizeT<int>(240, 160), DS::TypeUInt8, true, {{RectT<int>(0, 0, 240, 160), 1}});
    const unsigned id = addText(rig, QStringLiteral("Paragraph text that wraps in its box"), SizeT<int>(120, 60));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.full << " " << c.factor.x << "," << c.factor.y);
        ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
        auto* engine = dynamic_cast<TextTransform*>(rig.engine());
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(engine->showHandles);
        // This is a height in pixels. At an unchanged glyph size it grows and shrinks with the
        // number of wrapped lines, so it can stand in for a line count.
        const int linesBefore = holderOf(rig, id)->document->documentLayout()->documentSize().height();
        engine->fullTransform = c.full;
        hostCommand(rig, XF_Scale, c.factor.x, c.factor.y);
        const TextLayer::sDataHolder* h = holderOf(rig, id);
        EXPECT_EQ(h->boxSize.width, c.box.width);
        EXPECT_EQ(h->boxSize.height, c.box.height);
        EXPECT_DOUBLE_EQ(h->scale.x, c.scale.x);
        EXPECT_DOUBLE_EQ(h->scale.y, c.scale.y);
        // The page width must follow the box, or the text would go on wrapping at the old width.
        EXPECT_DOUBLE_EQ(h->document->pageSize().width(), c.box.width);
        const int linesAfter = h->document->documentLayout()->documentSize().height();
        // Only the reflowing cases are compared: boxes 240 and 180 wide need fewer lines than 120,
        // and a box 60 wide needs more.
        if (!c.full && c.box.width > 120) EXPECT_LT(linesAfter, linesBefore);
        if (!c.full && c.box.width < 120) EXPECT_GT(linesAfter, linesBefore);
        // One step: undo brings the box and the scale back.
        ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr));
        h = holderOf(rig, id);
        EXPECT_EQ(h->boxSize.width, 120);
        EXPECT_EQ(h->boxSize.height, 60);
        EXPECT_DOUBLE_EQ(h->scale.x, 1);
        EXPECT_DOUBLE_EQ(h->document->pageSize().width(), 120);
        // The cases share one layer, so each must leave it at 120 x 60 for the next one's factors.
        rig.cancel();
        EXPECT_EQ(rig.ws.Document().get(), rig.original.get());
    }
}

// A paragraph whose laid-out text is taller than its box shows the cross at the bottom-right
// handle; shortening the text and rendering it again hides it; free text never shows it.
TEST(TextEngine, OverflowMarkFollowsTheText)
{
    EditorRig rig(SizeT<int>(240, 160), DS::TypeUInt8, true, {{RectT<int>(0, 0, 240, 160), 1}});
    // At 24 pixels one line just fits a height of 30, while text that wraps to a second line does
    // not.
    const unsigned id = addText(rig, QStringLiteral("Far too much text for so small a box"), SizeT<int>(80, 30));
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    auto* engine = dynamic_cast<TextTransform*>(rig.engine());
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->overflowMark.IsVisibleFlag());
    QTextDocument* doc = engine->dataHolder->document;
    doc->setPlainText(QStringLiteral("Fits"));
    // The text was changed directly on the document, so the test itself marks the box dirty and
    // the update pending. UpdateRasterPlane then renders, clears both and sets the mark anew.
    engine->dirtyRegion = Nemro::Detail::tRegion<int>(RectT<int>(0, 0, 80, 30));
    engine->rasterUpdatePending = true;
    engine->UpdateRasterPlane();
    EXPECT_FALSE(engine->overflowMark.IsVisibleFlag());
    EXPECT_FALSE(engine->rasterUpdatePending);
    EXPECT_TRUE(engine->dirtyRegion.isEmpty());
    doc->setPlainText(QStringLiteral("Far too much text for so small a box, once more"));
    engine->dirtyRegion = Nemro::Detail::tRegion<int>(RectT<int>(0, 0, 80, 30));
    engine->rasterUpdatePending = true;
    engine->UpdateRasterPlane();
    EXPECT_TRUE(engine->overflowMark.IsVisibleFlag());
    rig.cancel();
    EXPECT_EQ(rig.ws.Document().get(), rig.original.get());
    EXPECT_GT(int(holderOf(rig, id)->document->size().height()), 30);

    // addText makes the new layer active and resets rig.original, so the second session opens on
    // the free text.
    addText(rig, QStringLiteral("Free text of any length at all"));
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    auto* freeEngine = dynamic_cast<TextTransform*>(rig.engine());
    ASSERT_NE(freeEngine, nullptr);
    EXPECT_FALSE(freeEngine->overflowMark.IsVisibleFlag());
    rig.cancel();
}

// Transform steps and text edits share the text document's history: undo takes them back in the
// order they were made, redo brings them again.
TEST(TextEngine, TransformStepsAndTextEditsShareOneHistory)
{
    EditorRig rig(SizeT<int>(240, 160), DS::TypeUInt8, true, {{RectT<int>(0, 0, 240, 160), 1}});
    const unsigned id = addText(rig);
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    auto* engine = dynamic_cast<TextTransform*>(rig.engine());
    ASSERT_NE(engine, nullptr);
    QTextDocument* doc = engine->dataHolder->document;
    // Inserting through a cursor records an undo step, whereas setPlainText would clear the
    // document's history.
    auto type = [&](const QString& t) {
        QTextCursor c(doc);
        c.movePosition(QTextCursor::End);
        c.insertText(t);
    };
    type(QStringLiteral(" now"));
    hostCommand(rig, XF_Rotate, 30, 0);
    type(QStringLiteral("!"));
    struct State {
        QString text;
        float angle;
    };
    // states[k] is what must be seen after k steps. The rotation sits between two insertions, so
    // undoing text and transform out of turn would give a pair that does not match.
    const State states[] = {{QStringLiteral("Turn me"), 0.f}, {QStringLiteral("Turn me now"), 0.f},
                            {QStringLiteral("Turn me now"), 30.f}, {QStringLiteral("Turn me now!"), 30.f}};
    auto expect = [&](int k) {
        EXPECT_EQ(holderOf(rig, id)->document->toPlainText(), states[k].text) << k;
        EXPECT_FLOAT_EQ(holderOf(rig, id)->angle, states[k].angle) << k;
    };
    expect(3);
    for (int k = 2; k >= 0; --k) {
        ASSERT_TRUE(rig.editor->CanDoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr)) << k;
        ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr));
        expect(k);
    }
    // Three undos use up the history: neither setting the initial text nor opening the engine left
    // a step of its own.
    EXPECT_FALSE(engine->isUndoAvailable());
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(2), nullptr));
        expect(k);
    }
    rig.cancel();
}

// With snapping to layer rectangles on, the other visible layers are the snap targets while the
// engine is bound to the view; detached outside a transaction, the workspace's own targets (every
// visible layer) come back.
TEST(TextEngine, OtherLayersAreSnapTargetsWhileBound)
{
    EditorRig rig(SizeT<int>(240, 160), DS::TypeUInt8, true, {{RectT<int>(0, 0, 240, 160), 1}, {RectT<int>(10, 20, 60, 50), 2}});
    const unsigned id = addText(rig);
    DataView::Assistant* a = rig.window.GetAssistantRW();
    ASSERT_NE(a, nullptr);
    a->SetSnapMode(DataView::SnapModes(0x20));
    auto rectOf = [&](unsigned layerId) { return documentRect(rig.layer(layerId)); };
    auto has = [&](const RectT<double>& r) { return hasSnapTarget(a, r); };
    const RectT<double> own = rectOf(id), other = rectOf(rig.ids[1]), background = rectOf(rig.ids[0]);
    // With an empty rectangle, the later check that the own layer is no target would prove
    // nothing.
    ASSERT_FALSE(own.isEmpty());
    shared_ptr<DocumentData> doc = rig.ws.Document();
    Layer* layer = const_cast<Layer*>(doc->GetLayer(id).get());
    // Built directly rather than through rig.open, so no transaction is running when it is
    // detached. The filter returns false, which lets events go on to their receivers.
    struct Bare : TextTransform {
        using TextTransform::TextTransform;
        bool eventFilter(QObject*, QEvent*) override { return false; }
    } engine(&rig.ws, doc, nullptr, layer, interactive(2));
    // Emptied first, so the targets found afterwards must come from binding the engine.
    a->SetSnapLayers({});
    ASSERT_TRUE(engine.InitContentViewport(&rig.window));
    EXPECT_EQ(a->GetSnapLayers().size(), 2u);
    EXPECT_TRUE(has(other));
    EXPECT_TRUE(has(background));
    EXPECT_FALSE(has(own));
    // A null window detaches the engine. The count goes from the two other layers to all three,
    // the text included.
    ASSERT_TRUE(engine.InitContentViewport(nullptr));
    EXPECT_EQ(a->GetSnapLayers().size(), 3u);
    EXPECT_TRUE(has(own));
}

}  // namespace
}  // namespace XFormTest
