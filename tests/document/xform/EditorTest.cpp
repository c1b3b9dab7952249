// The transform editor with the free engine: the request check, numeric fields, OK and Cancel,
// inner undo and redo, previews and the whole image, against the project's own resampling of an
// independently built transform.
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include "EditorFixture.h"

// The catalogues built into the program.
static void initTranslations() { Q_INIT_RESOURCE(translations); }

namespace XFormTest {
namespace {

// Drives the transform editor through EditorRig with typed fields, mouse events and host commands,
// then compares layers, transform state, guides and texts with values worked out apart from the
// editor. A test loads a document, opens the editor with a request, changes something and ends
// with OK or Cancel; silent requests on the whole image finish without either. Closing drops the
// editor and its engine, so their state is read or copied before that. Loading replaces the
// document and its layer ids, so these are fetched again afterwards. The constant is the stored
// answer that lets the leave question be settled without a dialog.
constexpr unsigned kStandardYes = 0x4000;

// Builds a request that carries its own operation. The meaning of x and y follows the kind:
// degrees in x for a rotation, factors for a scale, distances for a move. A scale of (-1, 0) is
// the horizontal flip. The silent flag matters: without it, host action 8 only changes the
// restrict mode and ignores the value.
sXFromLParam silentCommand(int target, int32_t kind, double x, double y)
{
    sXFromLParam p;
    p.mode = eXFormMode(kind);
    p.value = PointT<double>(x, y);
    p.silent = true;
    p.target = target;
    return p;
}

// Runs a command as the main window's menu does while the editor is open.
void hostCommand(EditorRig& rig, int32_t kind, double x, double y)
{
    sXFromLParam p = silentCommand(2, kind, x, y);
    // A failed assertion here leaves only this helper; the calling test carries on with the
    // failure recorded.
    ASSERT_TRUE(rig.editor->CanDoHostMenuAction(WorkSpaceFilter::eActionType(8), &p));
    ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(8), &p));
}

// Runs the check alone, without installing the editor. The check can rewrite the request: the
// linked mask goes in as target 1 and comes out as 2, because the layer is then transformed with
// its mask.
TEST(TransformEditorCheck, RefusalsAndTargets)
{
    struct Case {
        const char* name;
        std::vector<LayerBuild> layers;
        sXFromLParam request;
        const char* refusal;  // empty: accepted
        int target;           // the target after the check
    };
    // Left, top, right, bottom: a layer 50 wide and 30 high that lies inside the 100 x 80
    // document.
    const RectT<int> r(10, 10, 60, 40);
    LayerBuild plain{r, 1};
    LayerBuild hidden{r, 2};
    hidden.hidden = true;
    LayerBuild allLocked{r, 3};
    allLocked.locks = LayerLocks(LockAll);
    LayerBuild moveLocked{r, 4};
    moveLocked.locks = LayerLocks(LockPosition);
    LayerBuild empty{r, 5};
    empty.empty = true;
    LayerBuild masked{r, 6};
    masked.mask = true;
    // Masks are linked by default in LayerBuild, so this copy is a linked mask whose layer may not
    // move.
    LayerBuild maskedMoveLocked = masked;
    maskedMoveLocked.locks = LayerLocks(LockPosition);
    // For the whole image, the quarter turn and the flip pass, while an interactive request, a
    // move, a skew and a scale by 2 are refused. An empty refusal string means the request was
    // accepted.
    const std::vector<Case> cases = {
        {"selection without one", {plain}, interactive(0), "Can't transform empty selection", 0},
        {"image, interactive", {plain}, interactive(4), "Invalid transform image mode", 4},
        {"image, silent move", {plain}, silentCommand(4, XF_Move, 5, 5), "Invalid transform image mode", 4},
        {"image, silent skew", {plain}, silentCommand(4, XF_Skew, 5, 0), "Invalid transform image mode", 4},
        {"image, silent scale", {plain}, silentCommand(4, XF_Scale, 2, 2), "Invalid transform image mode", 4},
        {"image, silent flip", {plain}, silentCommand(4, XF_Scale, -1, 0), "", 4},
        {"image, silent rotation", {plain}, silentCommand(4, XF_Rotate, 90, 0), "", 4},
        {"hidden layer", {hidden}, interactive(2), "Layer inaccessible", 2},
        {"all locked", {allLocked}, interactive(2), "All layer data locked", 2},
        {"move locked", {moveLocked}, interactive(2), "Layer move locked", 2},
        {"empty layer", {empty}, interactive(2), "Can't transform empty layer", 2},
        {"layer", {plain}, interactive(2), "", 2},
        {"mask without one", {plain}, interactive(1), "Layer mask move locked", 1},
        {"linked mask of a move-locked layer", {maskedMoveLocked}, interactive(1), "Layer mask move locked", 1},
        {"linked mask", {masked}, interactive(1), "", 2},
    };
    EditorRig rig(SizeT<int>(100, 80), DS::TypeUInt8, true, {plain});
    for (const Case& c : cases) {
        rig.load(SizeT<int>(100, 80), DS::TypeUInt8, true, c.layers);
        // A new filter for every row, since the check may have changed the target in the previous
        // one.
        SmartPtr<WorkSpaceFilter> f = Nemro::Document::Filters::MakeTransformEditor(c.request);
        const QString why = f->IncompatibilityText(&rig.ws);
        EXPECT_EQ(why.toStdString(), std::string(c.refusal)) << c.name;
        // Has to be read after IncompatibilityText(), which is what settles the target.
        EXPECT_EQ(static_cast<TransformEditor*>(f.get())->Request().target, c.target) << c.name;
        EXPECT_FALSE(rig.ws.InTransaction()) << c.name;
    }
}

TEST(TransformEditorCheck, SeveralLayersSkipEmptyOnesAndBecomeTarget3)
{
    const RectT<int> r(10, 10, 60, 40);
    LayerBuild empty{r, 5};
    empty.empty = true;
    EditorRig rig(SizeT<int>(100, 80), DS::TypeUInt8, true, {{r, 1}, empty, {r, 2}});
    // Loading makes only the last layer active, so the whole set is activated by hand.
    ActiveLayers all;
    all.layers = rig.ids;
    rig.ws.SetActiveLayers(all);
    SmartPtr<WorkSpaceFilter> f = Nemro::Document::Filters::MakeTransformEditor(interactive(2));
    EXPECT_TRUE(f->IncompatibilityText(&rig.ws).isEmpty());
    auto* e = static_cast<TransformEditor*>(f.get());
    // A request for target 2 turns into 3 when several layers are active. Of the three layers the
    // empty one in the middle is dropped, which leaves two.
    EXPECT_EQ(e->Request().target, 3);
    EXPECT_EQ(e->TargetLayers().layers.size(), 2u);
    // All empty: nothing suitable.
    rig.load(SizeT<int>(100, 80), DS::TypeUInt8, true, {empty, empty});
    // The load refilled the ids, and the earlier ones belong to the replaced document.
    all.layers = rig.ids;
    rig.ws.SetActiveLayers(all);
    SmartPtr<WorkSpaceFilter> g = Nemro::Document::Filters::MakeTransformEditor(interactive(2));
    EXPECT_EQ(g->IncompatibilityText(&rig.ws).toStdString(), "There are no suitable layers for transform");
}

// A rotation typed into the angle field and confirmed with OK: one history step whose layer is
// the project's bicubic resampling of the source through an independently built transform; at
// tile borders and in tiny layers, for every sample type, with and without alpha.
TEST(TransformEditorResult, RotationEqualsTheProjectResamplingOfTheSameMatrix)
{
    const int sizes[] = {1, 63, 64, 65, 150};
    const int types[] = {DS::TypeUInt8, DS::TypeUInt16, DS::TypeFloat};
    // The first document is only a start; the loop loads a new one for every combination and keeps
    // the window.
    EditorRig rig(SizeT<int>(200, 200), DS::TypeUInt8, true, {{RectT<int>(0, 0, 10, 10), 1}});
    for (int type : types) {
        for (bool alpha : {true, false}) {
            for (int n : sizes) {
                // The height is one less than the width, so a mix-up of the axes cannot go
                // unnoticed: n = 65 gives 65 x 64. For n = 1 the height stays 1, as 0 would leave
                // no layer.
                const RectT<int> r(20, 30, 20 + n, 30 + (n > 1 ? n - 1 : 1));
                rig.load(SizeT<int>(200, 200), type, alpha, {{r, uint64_t(n * 7 + type)}});
                const QString why = rig.open(interactive(2));
                ASSERT_TRUE(why.isEmpty()) << why.toStdString() << " n " << n << " type " << type << " alpha " << alpha;
                // 33.5 passes the two typed decimals and the float angle without rounding, so the
                // state can be compared exactly.
                rig.type(rig.editor->Ui().eRotate, 33.5);
                const sDocXForm want = expectedXForm(r, 33.5);
                // Checked before OK, because closing the editor leaves the rig without an engine.
                EXPECT_TRUE(rig.engine()->xform.Doc() == want) << n;
                rig.ok();
                // Taken from the snapshot made at load time; the document's own layer already
                // holds the result.
                const Layer* source = rig.originalLayer(rig.ids[0]);
                const shared_ptr<Layer> expected = transformedCopy(source, want, SizeT<int>(200, 200));
                EXPECT_TRUE(sameLayer(*rig.layer(rig.ids[0]), *expected)) << "type " << type << " alpha " << alpha << " n " << n;
                // One history step: undo gives back the original snapshot.
                ASSERT_TRUE(rig.ws.CanUndo());
                rig.ws.Undo();
                // Compares pointers: undo must bring back the same snapshot object, not just equal
                // contents.
                EXPECT_EQ(rig.ws.Document().get(), rig.original.get());
                // Nothing more to undo, so the whole session made exactly one step.
                EXPECT_FALSE(rig.ws.CanUndo());
            }
        }
    }
}

TEST(TransformEditorResult, CancelLeavesTheDocumentBitForBit)
{
    const RectT<int> r(5, 7, 70, 60);
    LayerBuild masked{r, 9};
    masked.mask = true;
    EditorRig rig(SizeT<int>(120, 90), DS::TypeUInt16, true, {masked});
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    rig.type(rig.editor->Ui().eRotate, 12);
    hostCommand(rig, XF_Move, 7, -3);
    hostCommand(rig, XF_Scale, 1.5, 0.5);
    // The edits already show in the workspace's document before OK, so Cancel has something to
    // take back.
    EXPECT_NE(rig.ws.Document().get(), rig.original.get());
    // Cloned while the edit is still open, to compare the layer's samples after the cancel as well
    // as the snapshot's identity.
    const shared_ptr<Layer> before(static_cast<Layer*>(rig.originalLayer(rig.ids[0])->Clone()));
    rig.cancel();
    EXPECT_FALSE(rig.ws.InTransaction());
    EXPECT_EQ(rig.ws.Document().get(), rig.original.get());
    EXPECT_FALSE(rig.ws.CanUndo());
    EXPECT_TRUE(sameLayer(*rig.layer(rig.ids[0]), *before));
}

// Inner undo and redo re-render from the source: any sequence reaches the state of a fresh run of
// the steps that remain, rendered in full from the source.
TEST(TransformEditorResult, InnerUndoRedoEqualsAFreshRun)
{
    const RectT<int> r(10, 10, 75, 74);
    LayerBuild masked{r, 4};
    masked.mask = true;
    struct Step {
        int32_t kind;
        double x, y;
    };
    // One step of each kind plus a flip at the end, so going back crosses every type of change.
    // The order matters, because fresh[k] stands for the first k of them.
    const Step steps[] = {{XF_Rotate, 30, 0}, {XF_Move, 5, 6}, {XF_Scale, 1.25, 0.8}, {XF_Skew, 10, 0}, {XF_Scale, -1, 0}};
    // Replays the first steps on a newly loaded document and returns copies of the layer and the
    // state. Both are taken before the cancel, which restores the document and drops the engine.
    auto freshRun = [&](EditorRig& rig, int count) {
        rig.load(SizeT<int>(128, 128), DS::TypeUInt8, true, {masked});
        EXPECT_TRUE(rig.open(interactive(2)).isEmpty());
        for (int i = 0; i < count; ++i) hostCommand(rig, steps[i].kind, steps[i].x, steps[i].y);
        shared_ptr<Layer> l(static_cast<Layer*>(rig.layer(rig.ids[0])->Clone()));
        const sDocXForm x = rig.engine()->xform;
        rig.cancel();
        return std::make_pair(l, x);
    };
    EditorRig rig(SizeT<int>(128, 128), DS::TypeUInt8, true, {masked});
    std::vector<std::pair<shared_ptr<Layer>, sDocXForm>> fresh;
    // Six entries, from 0 to 5 steps, so the index equals the number of steps in effect.
    for (int k = 0; k <= 5; ++k) fresh.push_back(freshRun(rig, k));

    rig.load(SizeT<int>(128, 128), DS::TypeUInt8, true, {masked});
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    for (const Step& s : steps) hostCommand(rig, s.kind, s.x, s.y);
    auto undo = [&] { EXPECT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr)); };
    auto redo = [&] { EXPECT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(2), nullptr)); };
    // The number is how many steps remain in effect after the operation. From 5, two undos lead to
    // 4 and 3, a redo to 4, then undos run down to 0 and redos back up to 5, so the direction
    // changes both midway and at the very start.
    const std::vector<std::pair<char, int>> script = {{'u', 4}, {'u', 3}, {'r', 4}, {'u', 3}, {'u', 2}, {'u', 1},
                                                      {'u', 0}, {'r', 1}, {'r', 2}, {'r', 3}, {'r', 4}, {'r', 5}};
    for (const auto& [op, k] : script) {
        if (op == 'u') undo();
        else redo();
        EXPECT_TRUE(rig.engine()->xform.Doc() == fresh[size_t(k)].second) << op << k;
        // Re-rendered in full from the source: the project's resampling of the state reached.
        const shared_ptr<Layer> want =
            transformedCopy(rig.originalLayer(rig.ids[0]), fresh[size_t(k)].second, SizeT<int>(128, 128));
        // With no steps left the layer must equal the source itself, so it is compared with that
        // and not with a resampled copy.
        EXPECT_TRUE(sameLayer(*rig.layer(rig.ids[0]), k == 0 ? *rig.originalLayer(rig.ids[0]) : *want)) << op << k;
    }
    // The script ends with all five steps in effect, so nothing is left to redo.
    EXPECT_FALSE(rig.editor->CanDoHostMenuAction(WorkSpaceFilter::eActionType(2), nullptr));
    rig.cancel();
}

// A move that keeps angle, scale and shear shifts by whole pixels, rounded half away from zero.
TEST(TransformEditorResult, PureMoveShiftsWholePixels)
{
    const RectT<int> r(0, 0, 50, 52);
    EditorRig rig(SizeT<int>(100, 100), DS::TypeUInt8, true, {{r, 3}});
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    // 10.4 becomes 10 and -3.5 becomes -4, the half going away from zero.
    hostCommand(rig, XF_Move, 10.4, -3.5);
    const Layer* moved = rig.layer(rig.ids[0]);
    const Layer* source = rig.originalLayer(rig.ids[0]);
    for (DS::Channel c : {DS::Red, DS::Alpha}) {
        const auto a = Nemro::TestSupport::DenseChannel::fromChannel(*source->RasterPlane().channelReadOnly(c));
        const auto b = Nemro::TestSupport::DenseChannel::fromChannel(*moved->RasterPlane().channelReadOnly(c));
        int bad = 0;
        // Rows 0 to 3 would land at -4 to -1, above the canvas, so the comparison starts at row 4.
        for (int y = r.top + 4; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                // Planes are addressed from their own corner, so the layer offsets are taken off
                // the document positions. The sample at document (0, 4) must be found at (10, 0)
                // in the moved layer.
                const int sx = x - source->Offset().x, sy = y - source->Offset().y;
                const int mx = x + 10 - moved->Offset().x, my = y - 4 - moved->Offset().y;
                // The bounds are tested first: a sample missing from the moved plane counts as bad
                // and is not read out of range.
                if (mx < 0 || my < 0 || mx >= b.width() || my >= b.height() || *a.at(sx, sy) != *b.at(mx, my)) ++bad;
            }
        EXPECT_EQ(bad, 0) << int(c);
    }
    rig.cancel();
}

// A scale drag on a corner handle: the result does not depend on whether previews ran.
TEST(TransformEditorResult, DragResultDoesNotDependOnPreviews)
{
    const RectT<int> r(40, 40, 120, 110);
    std::vector<shared_ptr<Layer>> results;
    std::vector<sDocXForm> states;
    EditorRig rig(SizeT<int>(200, 160), DS::TypeUInt8, true, {{r, 8}});
    // The same drag runs twice, first without pauses and then with them; nothing else differs.
    for (bool previews : {false, true}) {
        rig.load(SizeT<int>(200, 160), DS::TypeUInt8, true, {{r, 8}});
        ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
        Transform* e = rig.engine();
        // Handles are kept in contents coordinates, while the mouse events need a viewport
        // position, rounded to whole pixels below.
        const PointT<double> corner = e->xform.ContentsToScreen(e->handlePoints[4]);
        const QPoint at(int(std::lround(corner.x)), int(std::lround(corner.y)));
        Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at);
        Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonPress, at);
        // Confirms that the press took hold of a handle; otherwise the moves below would prove
        // nothing.
        ASSERT_EQ(e->dragState, 1);
        for (int i = 1; i <= 6; ++i) {
            Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at + QPoint(5 * i, 3 * i));
            // Waiting runs the event loop between the moves, which gives previews time to be
            // rendered.
            if (previews) QTest::qWait(200);
        }
        // The same point as the sixth move, 5 * 6 and 3 * 6, so the release adds no movement of
        // its own.
        Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonRelease, at + QPoint(30, 18));
        EXPECT_EQ(e->dragState, 0);
        // The finished drag counts as a step that the editor's own undo can take back.
        EXPECT_TRUE(rig.editor->CanDoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr));
        states.push_back(e->xform);
        rig.ok();
        // Kept as a clone, since the next round replaces the document.
        results.push_back(shared_ptr<Layer>(static_cast<Layer*>(rig.layer(rig.ids[0])->Clone())));
    }
    EXPECT_TRUE(states[0] == states[1]);
    EXPECT_TRUE(matchesOracle(states[0]));
    EXPECT_TRUE(sameLayer(*results[0], *results[1]));
    // The source comes from the second load, but both loads use the same rectangle and seed, so it
    // serves for both results.
    const shared_ptr<Layer> expected = transformedCopy(rig.originalLayer(rig.ids[0]), states[0], SizeT<int>(200, 160));
    EXPECT_TRUE(sameLayer(*results[0], *expected));
}

TEST(TransformEditorPanel, ScaleFieldsAndAspectLock)
{
    const RectT<int> r(10, 10, 60, 40);
    EditorRig rig(SizeT<int>(100, 100), DS::TypeUInt8, true, {{r, 1}});
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    const auto& ui = rig.editor->Ui();
    // The angle in degrees (the degree sign, not the ordinal indicator that looks like it).
    EXPECT_EQ(ui.eRotate->suffix(), QString::fromUtf8(" \u00b0"));
    EXPECT_TRUE(ui.chScaleAspect->isChecked());
    // The fields are in percent: 50 gives a factor of 0.5, and with the lock on the height
    // follows.
    rig.type(ui.eScaleX, 50);
    EXPECT_NEAR(rig.engine()->xform.scale.x, 0.5, 1e-12);
    EXPECT_NEAR(rig.engine()->xform.scale.y, 0.5, 1e-12);
    // Unlocked, the height alone; locking again makes both the height's.
    QTest::mouseClick(ui.chScaleAspect, Qt::LeftButton);
    EXPECT_FALSE(rig.editor->aspectLock);
    // With the lock off only the height changes; the width stays at 0.5 from the step before.
    rig.type(ui.eScaleY, 80);
    EXPECT_NEAR(rig.engine()->xform.scale.x, 0.5, 1e-12);
    EXPECT_NEAR(rig.engine()->xform.scale.y, 0.8, 1e-12);
    QTest::mouseClick(ui.chScaleAspect, Qt::LeftButton);
    EXPECT_NEAR(rig.engine()->xform.scale.x, 0.8, 1e-12);
    EXPECT_NEAR(rig.engine()->xform.scale.y, 0.8, 1e-12);
    // Zero shows 1 and scales to 1 %.
    ui.eScaleX->setFocus();
    // Typed without the Return that rig.type() adds, so the value is checked while the field is
    // still being edited.
    ui.eScaleX->selectAll();
    QTest::keyClicks(ui.eScaleX, QStringLiteral("0"));
    QApplication::processEvents();
    EXPECT_EQ(ui.eScaleX->value(), 1.0);
    // The scale never reaches 0 this way; the smallest typed value ends as a factor of 0.01.
    EXPECT_NEAR(rig.engine()->xform.scale.x, 0.01, 1e-12);
    // The offset fields show the pivot's image position.
    const PointT<double> pivot = rig.engine()->xform.ContentsToImage(rig.engine()->handlePoints[8]);
    // The tolerance is half a unit of the second decimal, which allows for the rounding of the
    // shown value.
    EXPECT_NEAR(ui.eOffsetX->value(), pivot.x, 0.005);
    EXPECT_NEAR(ui.eOffsetY->value(), pivot.y, 0.005);
    rig.cancel();
}

// In all three cases the limit in percent times the side is 6,000,000, which means a scaled side
// of at most 60000 pixels: 1000 at 6000 %, 3000 at 2000 %, 100 at 60000 %.
TEST(TransformEditorPanel, ScaleLimitFollowsTheDocumentSize)
{
    struct Case {
        int side;
        double limit;
    };
    for (const Case& c : {Case{1000, 6000}, Case{3000, 2000}, Case{100, 60000}}) {
        EditorRig rig(SizeT<int>(c.side, 50), DS::TypeUInt8, true, {{RectT<int>(0, 0, 20, 20), 1}});
        ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
        EXPECT_EQ(rig.editor->Ui().eScaleX->maximum(), c.limit) << c.side;
        // The height field has the same limit, mirrored for negative scales, although the document
        // is only 50 high.
        EXPECT_EQ(rig.editor->Ui().eScaleY->minimum(), -c.limit) << c.side;
        rig.cancel();
    }
}

// Silent commands on the whole image: a quarter turn swaps the canvas and turns a horizontal
// guide vertical; a horizontal flip keeps it horizontal at the same place.
TEST(TransformEditorImage, QuarterTurnAndFlip)
{
    const RectT<int> r(0, 0, 80, 50);
    EditorRig rig(SizeT<int>(80, 50), DS::TypeUInt8, true, {{r, 5}});
    {
        shared_ptr<DocumentData> d = rig.ws.Document();
        // The guides get a committed transaction of their own, so the turn starts from a document
        // that already has them.
        rig.ws.BeginTransaction(QStringLiteral("guides"), QString(), 5);
        shared_ptr<MetaDataSection>& s = rig.ws.MetaData_rwGetSection("/NEMRO");
        ASSERT_TRUE(bool(s));
        s.ExclusiveData();
        s->SetValue("GuidelinesHorz", QStringLiteral("20;"));
        s->SetValue("GuidelinesVert", QStringLiteral("30;"));
        rig.ws.Commit();
    }
    // A silent request carries itself out once the editor is installed, so no OK is pressed.
    ASSERT_TRUE(rig.open(silentCommand(4, XF_Rotate, 90, 0)).isEmpty());
    // Waits until the transform has closed its transaction, for ten rounds at most: one that never
    // ends fails the next check instead of hanging the run.
    for (int i = 0; i < 10 && rig.ws.InTransaction(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(rig.ws.InTransaction());
    rig.close();
    EXPECT_EQ(rig.ws.Document()->Size().width, 50);
    EXPECT_EQ(rig.ws.Document()->Size().height, 80);
    const shared_ptr<MetaDataSection>& s = rig.ws.Document()->GetMetaData()->GetSection("/NEMRO");
    ASSERT_TRUE(bool(s));
    // Clockwise quarter turn: y = 20 becomes x = 50 - 20; x = 30 becomes y = 30.
    EXPECT_EQ(s->GetValue("GuidelinesVert").toString().toStdString(), "30;");
    EXPECT_EQ(s->GetValue("GuidelinesHorz").toString().toStdString(), "30;");
    // The layer: the source turned through the independent matrix.
    const Layer* L = rig.layer(rig.ids[0]);
    const DS::DataChannel* red = L->RasterPlane().channelReadOnly(DS::Red);
    const DS::DataChannel* src = rig.originalLayer(rig.ids[0])->RasterPlane().channelReadOnly(DS::Red);
    const auto a = Nemro::TestSupport::DenseChannel::fromChannel(*src);
    const auto b = Nemro::TestSupport::DenseChannel::fromChannel(*red);
    // The size must be right before the loop, whose bounds test uses 50 and 80 as fixed numbers.
    ASSERT_EQ(b.width(), 50);
    ASSERT_EQ(b.height(), 80);
    // QTransform applies the left factor first. The rotation sends (x, y) to (-y, x), and the
    // shift by 50 brings that back onto the canvas.
    const QTransform q = QTransform().rotate(90) * QTransform::fromTranslate(50, 0);
    int bad = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 80; ++x) {
            // Pixel centres are mapped so that floor() never works on a pixel edge. Pixel (0, 0)
            // has its centre at (0.5, 0.5), which goes to (49.5, 0.5) and so to pixel (49, 0), the
            // top right corner.
            const QPointF p = q.map(QPointF(x + 0.5, y + 0.5));
            const int u = int(std::floor(p.x())) - L->Offset().x, v = int(std::floor(p.y())) - L->Offset().y;
            if (u < 0 || v < 0 || u >= 50 || v >= 80 || *a.at(x, y) != *b.at(u, v)) ++bad;
        }
    EXPECT_EQ(bad, 0);

    // A horizontal flip of the turned image.
    ASSERT_TRUE(rig.open(silentCommand(4, XF_Scale, -1, 0)).isEmpty());
    for (int i = 0; i < 10 && rig.ws.InTransaction(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    rig.close();
    EXPECT_EQ(rig.ws.Document()->Size().width, 50);
    const shared_ptr<MetaDataSection>& t = rig.ws.Document()->GetMetaData()->GetSection("/NEMRO");
    EXPECT_EQ(t->GetValue("GuidelinesHorz").toString().toStdString(), "30;");
    // The canvas is now 50 wide, so the vertical guide at 30 goes to 50 - 30 = 20, while the
    // horizontal one stays at 30.
    EXPECT_EQ(t->GetValue("GuidelinesVert").toString().toStdString(), "20;");
}

// A half turn keeps the canvas; the guides still follow the content.
TEST(TransformEditorImage, HalfTurnMovesTheGuides)
{
    EditorRig rig(SizeT<int>(80, 50), DS::TypeUInt8, true, {{RectT<int>(0, 0, 80, 50), 5}});
    rig.ws.BeginTransaction(QStringLiteral("guides"), QString(), 5);
    shared_ptr<MetaDataSection>& s = rig.ws.MetaData_rwGetSection("/NEMRO");
    ASSERT_TRUE(bool(s));
    s.ExclusiveData();
    s->SetValue("GuidelinesHorz", QStringLiteral("20;"));
    s->SetValue("GuidelinesVert", QStringLiteral("30;"));
    rig.ws.Commit();
    ASSERT_TRUE(rig.open(silentCommand(4, XF_Rotate, 180, 0)).isEmpty());
    for (int i = 0; i < 10 && rig.ws.InTransaction(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    rig.close();
    EXPECT_EQ(rig.ws.Document()->Size().width, 80);
    const shared_ptr<MetaDataSection>& t = rig.ws.Document()->GetMetaData()->GetSection("/NEMRO");
    // Both axes are mirrored: the horizontal guide goes to 50 - 20 = 30 and the vertical one to 80
    // - 30 = 50. The lists keep their roles, unlike in a quarter turn.
    EXPECT_EQ(t->GetValue("GuidelinesHorz").toString().toStdString(), "30;");
    EXPECT_EQ(t->GetValue("GuidelinesVert").toString().toStdString(), "50;");
}

// The guides a transform of the whole image carries are written in their shortest exact form:
// far from the origin a flip keeps every digit (a horizontal guide stays, a vertical one x
// becomes 80 - x).
TEST(TransformEditorImage, FlippedGuidesKeepEveryDigit)
{
    EditorRig rig(SizeT<int>(80, 50), DS::TypeUInt8, true, {{RectT<int>(0, 0, 80, 50), 5}});
    rig.ws.BeginTransaction(QStringLiteral("guides"), QString(), 5);
    shared_ptr<MetaDataSection>& s = rig.ws.MetaData_rwGetSection("/NEMRO");
    ASSERT_TRUE(bool(s));
    s.ExclusiveData();
    // The first value needs nine digits and 0.1 has no exact binary form, so a format with few
    // digits, or one that prints too many, would show in the text.
    s->SetValue("GuidelinesHorz", QStringLiteral("1234567.25;0.1;"));
    s->SetValue("GuidelinesVert", QStringLiteral("100000.5;"));
    rig.ws.Commit();
    ASSERT_TRUE(rig.open(silentCommand(4, XF_Scale, -1, 0)).isEmpty());
    for (int i = 0; i < 10 && rig.ws.InTransaction(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    rig.close();
    const shared_ptr<MetaDataSection>& t = rig.ws.Document()->GetMetaData()->GetSection("/NEMRO");
    EXPECT_EQ(t->GetValue("GuidelinesHorz").toString().toStdString(), "1234567.25;0.1;");
    // 80 - 100000.5 = -99920.5: a guide outside the canvas is carried along, neither dropped nor
    // clamped.
    EXPECT_EQ(t->GetValue("GuidelinesVert").toString().toStdString(), "-99920.5;");
}

TEST(TransformEditorActions, TableOfHostActions)
{
    const RectT<int> r(10, 10, 60, 40);
    EditorRig rig(SizeT<int>(100, 100), DS::TypeUInt8, true, {{r, 1}});
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    TransformEditor& e = *rig.editor;
    using A = WorkSpaceFilter::eActionType;
    // Action 0 is reported as possible, yet performing it returns false, so the two answers have
    // to be checked apart.
    EXPECT_TRUE(e.CanDoHostMenuAction(A(0), nullptr));
    EXPECT_FALSE(e.DoHostMenuAction(A(0), nullptr));
    for (int a = 3; a <= 7; ++a) {
        EXPECT_FALSE(e.CanDoHostMenuAction(A(a), nullptr)) << a;
        EXPECT_FALSE(e.DoHostMenuAction(A(a), nullptr)) << a;
    }
    EXPECT_FALSE(e.CanDoHostMenuAction(A(10), nullptr));
    // Straight after opening there is no inner step, so neither undo (1) nor redo (2) is offered.
    EXPECT_FALSE(e.CanDoHostMenuAction(A(1), nullptr));
    EXPECT_FALSE(e.CanDoHostMenuAction(A(2), nullptr));
    // Leaving with nothing changed asks nothing and discards.
    EXPECT_FALSE(e.CanDoHostMenuAction(A(9), nullptr));
    // Returns false, and the editor stays usable for the checks that follow.
    EXPECT_FALSE(e.DoHostMenuAction(A(9), nullptr));
    // A non-silent request only changes the restrict mode.
    sXFromLParam restrict = interactive(2);
    restrict.mode = XF_Rotate;
    EXPECT_TRUE(e.DoHostMenuAction(A(8), &restrict));
    EXPECT_EQ(rig.engine()->params.mode, XF_Rotate);
    // Action 8 needs a request; a null one is turned down.
    EXPECT_FALSE(e.DoHostMenuAction(A(8), nullptr));
    hostCommand(rig, XF_Rotate, 10, 0);
    EXPECT_TRUE(e.CanDoHostMenuAction(A(1), nullptr));
    // Leaving with a change asks; Yes applies (the stored answer).
    e.switchAnswer = int(kStandardYes);
    // The answer is stored beforehand, so no dialog waits for a click. Applying closes the
    // transaction and leaves a step in the workspace's history.
    EXPECT_TRUE(e.DoHostMenuAction(A(9), nullptr));
    EXPECT_FALSE(rig.ws.InTransaction());
    EXPECT_TRUE(rig.ws.CanUndo());
    rig.close();
}

TEST(TransformEditorSettings, RelativePivotIsKept)
{
    const RectT<int> r(10, 10, 60, 40);
    EditorRig rig(SizeT<int>(100, 100), DS::TypeUInt8, true, {{r, 1}});
    // A store of its own, cleared before and after, so no value from an earlier run can decide the
    // result.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("xform-test"), QStringLiteral("x"));
    store.clear();
    Nemro::TSettings<QSettings> settings(&store);
    settings.setValue(QStringLiteral("relativePivot"), 0);
    SmartPtr<WorkSpaceFilter> f = Nemro::Document::Filters::MakeTransformEditor(interactive(2));
    // Parameters are restored before the panel is made. That is why the steps of rig.open() are
    // written out here: it would create a filter of its own.
    f->RestoreParameters(settings, false);
    auto* e = static_cast<TransformEditor*>(f.get());
    EXPECT_FALSE(e->relativePivot);
    // No value was stored for the lock, so this is its default.
    EXPECT_TRUE(e->aspectLock);
    ASSERT_TRUE(f->IncompatibilityText(&rig.ws).isEmpty());
    // Handing the filter to the rig lets cancel() and the rig's destructor close it like one
    // opened the usual way.
    rig.filter = f;
    rig.editor = e;
    rig.ws.SetFilter(f);
    e->MakePropertyUI();
    // With the relative pivot off, the untouched layer shows its own left and top, 10 and 10.
    EXPECT_NEAR(e->Ui().eOffsetX->value(), 10, 1e-9);
    EXPECT_NEAR(e->Ui().eOffsetY->value(), 10, 1e-9);
    // Switched away from the stored 0, so that saving has to change the value in the store.
    e->relativePivot = true;
    e->SaveParameters(settings, false);
    EXPECT_EQ(settings.value(QStringLiteral("relativePivot")).toInt(), 1);
    rig.cancel();
    store.clear();
}

// With the German catalogue the refusals and the panel's names, letters and tips come in German:
// each is looked up in the context that holds it.
TEST(TransformEditorTexts, RefusalsAndPanelInTheUsersLanguage)
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in a function at file scope.
    // It has to run before load() looks for the catalogue among the resources.
    initTranslations();
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(":/translate/Translations/nemrolib_de.qm")));
    QCoreApplication::installTranslator(&german);
    // Takes the catalogue out even when an assertion ends the test early; otherwise later tests
    // would get German texts. Being declared after the translator, it is destroyed before it.
    struct Remove {
        QTranslator* catalogue;
        ~Remove() { QCoreApplication::removeTranslator(catalogue); }
    } remove{&german};
    const RectT<int> r(10, 10, 60, 40);
    LayerBuild empty{r, 1};
    empty.empty = true;
    LayerBuild moveLocked{r, 1};
    moveLocked.locks = LayerLocks(LockPosition);
    EditorRig rig(SizeT<int>(100, 80), DS::TypeUInt8, true, {empty});
    // A refusal installs no editor, so the rig can go straight on to the next document.
    EXPECT_EQ(rig.open(interactive(2)), QString::fromUtf8("Eine leere Ebene kann nicht transformiert werden."));
    rig.load(SizeT<int>(100, 80), DS::TypeUInt8, true, {moveLocked});
    EXPECT_EQ(rig.open(interactive(2)),
              QString::fromUtf8("Die Ebene ist gegen Verschieben gesperrt! Um sie zu transformieren, heben Sie bitte die Sperre auf."));
    rig.load(SizeT<int>(100, 80), DS::TypeUInt8, true, {LayerBuild{r, 1}});
    ASSERT_TRUE(rig.open(interactive(2)).isEmpty());
    const auto& ui = rig.editor->Ui();
    EXPECT_EQ(ui.lOffset->text(), QString::fromUtf8("Versatz"));
    EXPECT_EQ(ui.sScaleX->text(), QString::fromUtf8("B:"));
    EXPECT_EQ(ui.sRotate->text(), QString::fromUtf8("W:"));
    EXPECT_EQ(ui.lSkew->text(), QString::fromUtf8("Neigen"));
    EXPECT_EQ(ui.chScaleAspect->toolTip(), QString::fromUtf8("Seitenverhältnis beibehalten"));
    EXPECT_EQ(ui.bnResetPivot->text(), QString::fromUtf8("Drehpunkt zurücksetzen"));
    rig.cancel();
}

}  // namespace
}  // namespace XFormTest
