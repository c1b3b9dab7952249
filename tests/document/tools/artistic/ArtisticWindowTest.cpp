// The artistic brush tools made current in a workspace shown in an image window on the offscreen
// platform: strokes made of synthesised mouse events paint the artistic layer's paint as one
// undo step, clicks of the track brushes leave no history, other layer kinds are refused, and
// the tools keep their parameters in the settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSettings>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "ArtisticFixture.h"
#include "dataview/ImageWindow.h"
#include "datastorage/foundation/Settings.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Selection.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/tools/artistic/MixingBrushTools.h"
#include "document/tools/artistic/TrackBrushTools.h"
#include "document/workspace/WorkSpace.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "gpu/FastViewport.h"
#include "gui/ParamRows.h"
#include "support/ToolWindow.h"

namespace Nemro::ArtisticTest {
namespace {

namespace Doc = Nemro::Document;

using TestSupport::waitFor;

// Runs the artistic brush tools from mouse event to painted layer. A one-layer document goes into
// WindowRig, which shows it with one tool current; strokes pass through the viewport to that tool,
// and the result is read back from the layer's data holder and the workspace's undo history.
// Background jobs finish the strokes, so tests wait for rig.idle() before they look. Later tests
// type values into the tool's panel and compare them with those its drawing engine used, while the
// tests of settings and clones use bare tools without a window.
Doc::snapshots_t artisticDocument(SizeT<int> size, bool artistic, unsigned& id)
{
    Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
    d->SetSize(size);
    d->SetChannelSet(ChannelSet::standardChannels(ColorSpaceRGB, true));
    d->SetChannelType(TypeUInt8);
    Doc::shared_ptr<Doc::Layer> l;
    if (artistic) {
        auto* layer = new ArtisticLayer;
        ArtisticLayer::HolderPtr h(new ArtisticLayer::sDataHolder);
        // Only the plane is filled in here. The paint is not set, which is why readers of the
        // holder check for it before they use it.
        h.exclusiveData()->plane = PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, size);
        layer->SetDataHolder(h);
        l = Doc::shared_ptr<Doc::Layer>(layer);
    } else {
        auto* layer = new Doc::RasterLayer;
        layer->SetPlane(PixelPlane::shared_ptr_t(
            new PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, size)));
        l = Doc::shared_ptr<Doc::Layer>(layer);
    }
    // The id goes back through the reference parameter; the rig passes its own layerId and finds
    // the layer by it later.
    id = d->internalAddLayer(l, 0, 0, Doc::InsertAbove);
    Doc::snapshots_t s;
    s.records.push_back({d, QString()});
    return s;
}

// The default size of 160 x 120 is what the strokes and pixel loops in the tests count on; other
// sizes would need other coordinates.
struct WindowRig : TestSupport::ToolWindowRig<Doc::Tool::ArtisticBrushTool> {
    WindowRig(Doc::Tool::ArtisticBrushTool* t, bool artistic = true, SizeT<int> size = {160, 120})
        : ToolWindowRig(t)
    {
        show(artisticDocument(size, artistic, layerId), QSize(500, 400));
        // Set directly on the field, without a panel. Tests that call applyDefaults afterwards set
        // 12 again, because the defaults include a diameter.
        tool->params.diameter = 12;
        start();
    }
    // Asks the workspace each time instead of keeping a pointer, so that it shows the layer as it
    // is after a stroke or an undo.
    ArtisticLayer::HolderPtr holder() const { return ws.ArtisticLayerDataHolder(layerId); }
    int paintedPixels() const
    {
        const auto h = holder();
        // A missing holder and a layer without paint both count as nothing painted, which lets
        // tests ask before the first stroke and after an undo.
        if (!h || !h->paint) return 0;
        int n = 0;
        for (int y = 0; y < h->paint->height(); ++y)
            for (int x = 0; x < h->paint->width(); ++x) n += pixelAt(*h->paint, x, y).a > 0;
        return n;
    }
};

// Indexes 0 and 1 are mixing brushes, 2 to 5 track brushes. The eraser is not among them: any
// other number gives the pen, so tests that need the eraser make it themselves.
Doc::Tool::ArtisticBrushTool* makeTool(int which)
{
    using namespace Doc::Tool;
    switch (which) {
    case 0: return new OilGunTool;
    case 1: return new ArtChalkTool;
    case 2: return new OilBrushTool;
    case 3: return new OilRollerTool;
    case 4: return new ArtFeltTool;
    default: return new ArtPenTool;
    }
}

TEST(ArtisticWindow, StrokePaintsTheLayerAsOneUndoStep)
{
    for (int which = 0; which < 6; ++which) {
        // A new rig for each tool: an undo step left by the previous one would spoil the history
        // checks below.
        WindowRig rig(makeTool(which));
        SCOPED_TRACE(rig.tool->metaObject()->className());
        ASSERT_TRUE(rig.viewport());
        ASSERT_TRUE(rig.tool->isEnabled()) << rig.tool->refusalText().toStdString();
        if (auto* m = qobject_cast<Doc::Tool::c_MixingBrushTool*>(rig.tool.get())) {
            m->setColor(ColorExchange(QColor(200, 40, 20)));
            // The defaults replace the construction values first; the diameter has to follow,
            // since it is one of the values they overwrite.
            m->applyDefaults();
            m->params.diameter = 12;
        } else if (auto* t = qobject_cast<Doc::Tool::c_TrackBrushTool*>(rig.tool.get())) {
            t->setColor(ColorExchange(QColor(200, 40, 20)));
            // Full fill, so that the track brushes lay enough paint for the counts below.
            t->fill = 1.0f;
        }
        rig.stroke({rig.at(20, 30), rig.at(45, 35), rig.at(70, 50), rig.at(95, 52), rig.at(120, 60)});
        ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
        ASSERT_TRUE(rig.ws.CanUndo());
        const int painted = rig.paintedPixels();
        EXPECT_GT(painted, 100);
        // The paint is the stroke's colour (the felt-tip marker on bare canvas too).
        const auto h = rig.holder();
        int red = 0;
        for (int y = 0; y < h->paint->height(); ++y)
            for (int x = 0; x < h->paint->width(); ++x) {
                const Rgba c = pixelAt(*h->paint, x, y);
                // The limits surround the stroke's colour (200, 40, 20) with some room, and the
                // alpha bound leaves out thin edges, where the colour says little.
                if (c.a > 128 && c.r > 150 && c.g < 90) ++red;
            }
        EXPECT_GT(red, 20);
        // The layer's plane shows it.
        const PixelPlane& plane = rig.holder()->plane;
        int shown = 0;
        // Between (45, 35) and (70, 50) the path crosses row 45 near x = 62, so this single row
        // has to meet paint.
        for (int x = 0; x < 160; ++x) shown += pixelAt(plane, x, 45).a > 0;
        EXPECT_GT(shown, 0);
        // One undo has to remove all the paint and also leave no further step; together these
        // prove that the stroke was a single step.
        rig.ws.Undo();
        EXPECT_EQ(rig.paintedPixels(), 0);
        EXPECT_FALSE(rig.ws.CanUndo());
    }
}

TEST(ArtisticWindow, SoftSelectionLimitsTheStroke)
{
    WindowRig rig(new Doc::Tool::OilBrushTool);
    ASSERT_TRUE(rig.tool->isEnabled());
    // A selection made while the tool is current: full on the left, half in the middle, none on
    // the right.
    rig.ws.BeginTransaction(QStringLiteral("Select"), QString(), Doc::BM_Command);
    Doc::shared_ptr<Doc::Selection> sel(new Doc::Selection);
    DataChannel raster(SizeT<int>{160, 120}, TypeUInt8);
    const uint8_t full = 255, half = 128;
    // The right edge is exclusive: columns 0 to 59 are full and 60 to 99 half selected, matching
    // the x < 60 and x < 100 tests below. Columns from 100 on are not filled.
    raster.fillRect(RectT<int>(0, 0, 60, 120), &full);
    raster.fillRect(RectT<int>(60, 0, 100, 120), &half);
    sel->SetRaster(Doc::Selection::RasterPtr(new DataChannel(raster)));
    rig.ws.AddSelection(sel, true, 0, Doc::InsertAbove);
    rig.ws.Commit();
    // Handles events still queued from the commit before the stroke begins, since the tool was
    // already current when the selection appeared.
    QApplication::processEvents();
    auto* oil = qobject_cast<Doc::Tool::c_TrackBrushTool*>(rig.tool.get());
    oil->setColor(ColorExchange(QColor(0, 0, 0)));
    oil->fill = 1.0f;
    rig.tool->params.diameter = 16;
    // The path goes on well past x = 100, so the bare right side is due to the selection and not
    // to a stroke that ended early.
    rig.stroke({rig.at(10, 50), rig.at(40, 52), rig.at(70, 54), rig.at(100, 56), rig.at(130, 58), rig.at(150, 60)});
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    const auto h = rig.holder();
    ASSERT_TRUE(h->paint);
    int left = 0, middle = 0, right = 0, middleMax = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const int a = pixelAt(*h->paint, x, y).a;
            // The left and middle bands are judged by their strongest alpha, because soft edges
            // can be weak in any band; on the right a single painted pixel is too many.
            if (x < 60) left = std::max(left, a);
            else if (x < 100) middle += a > 0, middleMax = std::max(middleMax, a);
            else right += a > 0;
        }
    EXPECT_GT(left, 200);
    EXPECT_GT(middle, 0);
    // Full paint of 255 under a selection of 128 gives 128, and one more is allowed for rounding.
    EXPECT_LE(middleMax, 129);
    EXPECT_EQ(right, 0);
    // The selection was committed as a step of its own, so this first undo takes back the stroke
    // alone.
    rig.ws.Undo();
    EXPECT_EQ(rig.paintedPixels(), 0);
}

TEST(ArtisticWindow, TrackBrushClickLeavesNoHistory)
{
    WindowRig rig(new Doc::Tool::OilBrushTool);
    ASSERT_TRUE(rig.tool->isEnabled());
    rig.mouse(QEvent::MouseButtonPress, rig.at(50, 50));
    // Released where it was pressed, with no move between, so the track has no length.
    rig.mouse(QEvent::MouseButtonRelease, rig.at(50, 50));
    // Waiting comes first even though nothing should happen: a job that finished late could
    // otherwise add its step after the checks.
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    EXPECT_FALSE(rig.ws.CanUndo());
    EXPECT_EQ(rig.paintedPixels(), 0);
}

TEST(ArtisticWindow, RasterLayerIsRefused)
{
    WindowRig rig(new Doc::Tool::OilBrushTool, false);
    EXPECT_FALSE(rig.tool->isEnabled());
    // Compares the key instead of refusalText, so the check does not depend on a translation.
    EXPECT_STREQ(rig.tool->refusalKey(), "Layer data has non-artistic type");
}

TEST(ArtisticWindow, ParametersRoundTripThroughTheSettingsAndStrayValuesAreClamped)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath("tools.ini"), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    using namespace Doc::Tool;
    {
        OilGunTool spray;
        EXPECT_EQ(spray.dropSize, 12);  // before any restore
        // The store is still empty, so this brings in the defaults: the drop size goes from 12 to
        // 6. It also lets the tool save below although it has no panel.
        spray.RestoreParameters(settings);
        EXPECT_EQ(spray.dropSize, 6);
        EXPECT_EQ(spray.dropDensity, 25);
        spray.params.diameter = 77, spray.dropDensity = 40, spray.dropSize = 9;
        spray.SaveParameters(settings);
        EXPECT_EQ(store.childKeys().size(), 3);
        OilGunTool other;
        other.RestoreParameters(settings);
        EXPECT_EQ(other.params.diameter, 77);
        EXPECT_EQ(other.dropDensity, 40);
        EXPECT_EQ(other.dropSize, 9);
        store.setValue("DropSize", 0);
        store.setValue("Diameter", "huge");
        // This tool still holds 77 and 9 from the restore before. The text that is no number has
        // to give the default of 50 and not leave 77 in place, and 0 is raised to the row's
        // minimum of 1.
        other.RestoreParameters(settings);
        EXPECT_EQ(other.dropSize, 1);
        EXPECT_EQ(other.params.diameter, 50);
        store.clear();
    }
    {
        ArtPenTool pen;
        // A tool that has neither been restored nor given a panel saves nothing; the spray above
        // was restored, while the tools in this block get a panel.
        pen.MakePropertyUI();
        // The fields are changed behind the panel's back, so the save has to take them from the
        // tool.
        pen.params.diameter = 20, pen.fill = 0.3f, pen.tilt = -0.25f, pen.grain = 0.5f;
        pen.SaveParameters(settings);
        EXPECT_EQ(store.childKeys().size(), 4);
        ArtPenTool other;
        other.RestoreParameters(settings);
        EXPECT_EQ(other.params.diameter, 20);
        EXPECT_FLOAT_EQ(other.fill, 0.3f);
        EXPECT_FLOAT_EQ(other.tilt, -0.25f);
        EXPECT_FLOAT_EQ(other.grain, 0.5f);
        EXPECT_EQ(other.mixing, 0.0f);
        store.clear();
        ArtFeltTool felt;
        felt.MakePropertyUI();
        felt.SaveParameters(settings);
        // Diameter and Pressure are the felt-tip marker's only rows, hence two keys after the
        // pen's four.
        EXPECT_EQ(store.childKeys().size(), 2);
        store.clear();
        OilBrushTool oil;
        oil.MakePropertyUI();
        oil.mixing = 0.0f;
        oil.SaveParameters(settings);
        EXPECT_EQ(store.childKeys().size(), 4);
        OilBrushTool back;
        back.RestoreParameters(settings);
        EXPECT_EQ(back.mixing, 0.0f);
        store.clear();
        // Restoring from an empty store resets the tool to its defaults: the 0 that it took from
        // the store a moment ago becomes 1 again.
        back.RestoreParameters(settings);
        EXPECT_EQ(back.mixing, 1.0f);
        EXPECT_FLOAT_EQ(back.reserve, 0.5f);
    }
}

TEST(ArtisticWindow, ClonesKeepTheParametersAndTheColour)
{
    using namespace Doc::Tool;
    OilEraseTool eraser;
    eraser.strength = 33;
    eraser.params.diameter = 41;
    eraser.setColor(ColorExchange(QColor(1, 2, 3)));
    SmartPtr<Doc::WorkSpaceTool> copy = eraser.Clone();
    // Clone returns the base type; the cast gives null unless the copy is an eraser as well.
    auto* e = qobject_cast<OilEraseTool*>(copy.get());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->strength, 33);
    EXPECT_EQ(e->params.diameter, 41);
    EXPECT_TRUE(e->paintColor().IsEqual(eraser.paintColor()));
    // Not set by this test: the copy has to arrive with the eraser's spacing of 0.1.
    EXPECT_EQ(e->params.spacing, 0.1f);
    ArtPenTool pen;
    pen.tilt = 0.5f;
    SmartPtr<Doc::WorkSpaceTool> p = pen.Clone();
    EXPECT_FLOAT_EQ(qobject_cast<ArtPenTool*>(p.get())->tilt, 0.5f);
    EXPECT_EQ(p->Name(), QString("Artistic Pen"));
}


// Types a value into a panel row's spin box and commits it with Enter, as a user would.
void typeInto(QSpinBox* box, int value)
{
    box->setFocus();
    // Selecting the old number makes the typed digits replace it. Values passed here should lie in
    // the row's range, as a spin box can refuse keys that lead outside it.
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Enter);
}

// Diameter is a PowerParam and the other number rows are NemroParams, so both types are tried. The
// result is null for a row that the tool does not have, and for check boxes such as Damping.
QSpinBox* rowBox(QWidget* panel, const char* name)
{
    if (auto* p = panel->findChild<PowerParam*>(name)) return p->spinBox();
    if (auto* p = panel->findChild<NemroParam*>(name)) return p->spinBox();
    return nullptr;
}

// The vertical extent of the paint in one column (0 when the column is bare).
int paintedExtent(const WindowRig& rig, int x)
{
    const auto h = rig.holder();
    if (!h || !h->paint) return 0;
    // -1 means no painted row has been met yet, which keeps row 0 usable as a real top.
    int top = -1, bottom = -1;
    for (int y = 0; y < h->paint->height(); ++y)
        if (pixelAt(*h->paint, x, y).a > 0) {
            if (top < 0) top = y;
            bottom = y;
        }
    // Both ends count: paint from row 56 to row 63 gives 8. Gaps between the two are included in
    // the extent.
    return top < 0 ? 0 : bottom - top + 1;
}

TEST(ArtisticWindow, PanelValuesReachTheNextStrokeAndNeverTheOneUnderWay)
{
    struct Case {
        int tool;  // makeTool's index
        std::vector<std::pair<const char*, int>> rows;
    };
    const Case cases[] = {
        {0, {{"Diameter", 24}, {"DropDensity", 60}, {"DropSize", 9}}},
        {1, {{"Diameter", 18}, {"Strength", 40}}},
        {2, {{"Diameter", 22}, {"Pressure", 80}, {"Loading", 20}}},
        {3, {{"Diameter", 16}, {"Pressure", 30}, {"Loading", 90}}},
        {4, {{"Diameter", 14}, {"Pressure", 70}}},
        {5, {{"Diameter", 12}, {"Pressure", 60}, {"Tilting", -50}, {"Noising", 25}}},
    };
    for (const Case& c : cases) {
        WindowRig rig(makeTool(c.tool));
        SCOPED_TRACE(rig.tool->metaObject()->className());
        ASSERT_TRUE(rig.tool->isEnabled());
        QWidget* panel = rig.tool->MakePropertyUI();
        ASSERT_TRUE(panel);
        // Typed through the panel and not set on the fields, so the whole way from row to tool to
        // drawing engine is tested.
        for (const auto& [name, value] : c.rows) typeInto(rowBox(panel, name), value);
        rig.stroke({rig.at(20, 40), rig.at(60, 45), rig.at(100, 50)});
        ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
        // Looks up the value typed for a row. -1000 stands for a row that the tool lacks and
        // cannot be mistaken for a real value, the lowest of which is a tilt of -100.
        const auto want = [&](const char* name) {
            for (const auto& [n, v] : c.rows)
                if (QString(n) == name) return v;
            return -1000;
        };
        if (auto* m = qobject_cast<Doc::Tool::c_MixingBrushTool*>(rig.tool.get())) {
            const MixingDrawValues& v = m->dabber().values();
            EXPECT_EQ(v.diameter, want("Diameter"));
            // The spray and the chalk share a class but not their rows, so the draw mode decides
            // which values are compared.
            if (m->drawMode() == MixingArtSpray) {
                EXPECT_EQ(v.density, want("DropDensity"));
                EXPECT_EQ(v.dropSize, want("DropSize"));
            } else {
                EXPECT_EQ(v.strength, want("Strength"));
            }
        } else if (auto* t = qobject_cast<Doc::Tool::c_TrackBrushTool*>(rig.tool.get())) {
            const TrackDrawValues& v = t->marker().values();
            EXPECT_EQ(v.diameter, want("Diameter"));
            // Rows hold percentages and the engine fractions: 80 typed for the oil brush has to
            // arrive as 0.8.
            EXPECT_FLOAT_EQ(v.fill, want("Pressure") / 100.0f);
            if (want("Loading") >= 0) EXPECT_FLOAT_EQ(v.reserve, want("Loading") / 100.0f);
            // A tilt may be negative, so this asks whether the row exists and not whether its
            // value is at least 0, as the two lines around it do.
            if (want("Tilting") > -1000) EXPECT_FLOAT_EQ(v.tilt, want("Tilting") / 100.0f);
            if (want("Noising") >= 0) EXPECT_FLOAT_EQ(v.grain, want("Noising") / 100.0f);
        }
        // A change made while the button is held waits for the next stroke.
        const int before = want("Diameter");
        rig.mouse(QEvent::MouseButtonPress, rig.at(20, 90));
        rig.mouse(QEvent::MouseMove, rig.at(50, 92));
        // For the spray this turns 24 into 34 in the middle of the stroke. The tool's parameter
        // changes at once, as the next line checks, while the open stroke has to go on with 24.
        typeInto(rowBox(panel, "Diameter"), before + 10);
        EXPECT_EQ(rig.tool->params.diameter, before + 10);
        rig.mouse(QEvent::MouseMove, rig.at(80, 94));
        rig.mouse(QEvent::MouseButtonRelease, rig.at(80, 94));
        ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
        const int drawn = qobject_cast<Doc::Tool::c_MixingBrushTool*>(rig.tool.get())
                              ? qobject_cast<Doc::Tool::c_MixingBrushTool*>(rig.tool.get())->dabber().values().diameter
                              : qobject_cast<Doc::Tool::c_TrackBrushTool*>(rig.tool.get())->marker().values().diameter;
        // The engine still holds the values taken at the press, although more of the path was
        // drawn after the edit.
        EXPECT_EQ(drawn, before);
    }
}

TEST(ArtisticWindow, DiameterTypedInThePanelSetsTheWidthOfThePaint)
{
    // The felt-tip marker lays an even band as wide as its diameter.
    WindowRig rig(new Doc::Tool::ArtFeltTool);
    ASSERT_TRUE(rig.tool->isEnabled());
    auto* felt = static_cast<Doc::Tool::c_TrackBrushTool*>(rig.tool.get());
    felt->setColor(ColorExchange(QColor(10, 20, 200)));
    QWidget* panel = rig.tool->MakePropertyUI();
    // Full pressure, so that weak paint cannot make the band look narrower than it is.
    typeInto(rowBox(panel, "Pressure"), 100);
    int widths[2] = {0, 0};
    const int diameters[2] = {8, 40};
    for (int i = 0; i < 2; ++i) {
        typeInto(rowBox(panel, "Diameter"), diameters[i]);
        // A level line, so a column cuts the band straight across and its extent is the width.
        rig.stroke({rig.at(20, 60), rig.at(60, 60), rig.at(100, 60), rig.at(140, 60)});
        ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
        // Column 80 is midway between the ends at 20 and 140, far from the round or uneven ends of
        // the band.
        widths[i] = paintedExtent(rig, 80);
        // Without this the second band would be measured over the first.
        rig.ws.Undo();
        EXPECT_EQ(rig.paintedPixels(), 0);
    }
    // The bounds leave a few pixels for soft edges and for how the band falls on the pixel grid: 6
    // to 12 for a diameter of 8, and 36 to 46 for 40.
    EXPECT_GE(widths[0], 6);
    EXPECT_LE(widths[0], 12);
    EXPECT_GE(widths[1], 36);
    EXPECT_LE(widths[1], 46);
}

TEST(ArtisticWindow, ContextPopupCancelRestoresTheOpeningValuesAndAcceptKeepsTheChanges)
{
    WindowRig rig(new Doc::Tool::OilBrushTool);
    auto* oil = static_cast<Doc::Tool::c_TrackBrushTool*>(rig.tool.get());
    QWidget* panel = rig.tool->MakePropertyUI();
    // Gives the popup an opening value that differs from the default of 50, so a cancel that went
    // back to the defaults would be noticed.
    typeInto(rowBox(panel, "Diameter"), 15);
    ASSERT_EQ(oil->mixing, 1.0f);
    QTest::mouseClick(rig.viewport(), Qt::RightButton, Qt::NoModifier, rig.at(30, 30));
    // The popup appears after the click, not during it, and contextPanel() is null while there is
    // none, so both are polled.
    ASSERT_TRUE(waitFor([&] { return rig.tool->twin().contextPanel() && rig.tool->twin().contextPanel()->isVisible(); }));
    QWidget* popup = rig.tool->twin().contextPanel();
    // Every row of the panel is in the popup.
    for (const char* name : {"Diameter", "Pressure", "Loading"}) EXPECT_TRUE(rowBox(popup, name)) << name;
    auto* mixing = popup->findChild<QCheckBox*>("Damping");
    ASSERT_TRUE(mixing);
    QTest::mouseClick(mixing, Qt::LeftButton);
    EXPECT_EQ(oil->mixing, 0.0f) << "a popup change reaches the tool at once";
    QSpinBox* size = rowBox(popup, "Diameter");
    size->selectAll();
    // Enter is left out on purpose: typed digits have to reach the tool without being committed,
    // hence the wait below.
    QTest::keyClicks(size, "90");
    EXPECT_TRUE(waitFor([&] { return oil->params.diameter == 90; }));
    // Sent to the popup itself and not to the box being edited.
    QTest::keyClick(popup, Qt::Key_Escape);
    // Once this holds the popup pointer must not be used again; the second half of the test
    // fetches a new one.
    ASSERT_TRUE(waitFor([&] { return !rig.tool->twin().contextPanel(); }));
    EXPECT_EQ(oil->params.diameter, 15) << "Escape restores the values of the popup's opening";
    EXPECT_EQ(oil->mixing, 1.0f);
    EXPECT_TRUE(panel->findChild<QCheckBox*>("Damping")->isChecked());
    EXPECT_EQ(rowBox(panel, "Diameter")->value(), 15);

    // Enter keeps what the popup changed.
    QTest::mouseClick(rig.viewport(), Qt::RightButton, Qt::NoModifier, rig.at(30, 30));
    ASSERT_TRUE(waitFor([&] { return rig.tool->twin().contextPanel() && rig.tool->twin().contextPanel()->isVisible(); }));
    popup = rig.tool->twin().contextPanel();
    // Escape brought mixing back to 1, so this click switches it off again, and Return has to keep
    // it off.
    QTest::mouseClick(popup->findChild<QCheckBox*>("Damping"), Qt::LeftButton);
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !rig.tool->twin().contextPanel(); }));
    EXPECT_EQ(oil->mixing, 0.0f);
    EXPECT_FALSE(panel->findChild<QCheckBox*>("Damping")->isChecked());
}

TEST(ArtisticWindow, MixingBrushesPaintTheLastStretchToAReleaseThatMoved)
{
    // The pointer is let go away from the last move (a fast flick): the stretch to the release is
    // part of the path and gets its dabs.
    for (int which : {1, 6}) {
        // 6 is this loop's own mark for the eraser; makeTool would answer it with the pen.
        WindowRig rig(which == 1 ? makeTool(1) : new Doc::Tool::OilEraseTool);
        SCOPED_TRACE(rig.tool->metaObject()->className());
        auto* m = static_cast<Doc::Tool::c_MixingBrushTool*>(rig.tool.get());
        m->setColor(ColorExchange(QColor(200, 40, 20)));
        QWidget* panel = rig.tool->MakePropertyUI();
        // The defaults give the eraser its full strength. They also reset the diameter, so 10 is
        // typed afterwards.
        QTest::mouseClick(panel->findChild<QPushButton*>("Defaults"), Qt::LeftButton);
        typeInto(rowBox(panel, "Diameter"), 10);
        if (which == 6) {
            // Paint to erase: a chalk stroke first, along the whole line.
            WindowRig* r = &rig;
            auto* chalk = new Doc::Tool::ArtChalkTool;
            chalk->applyDefaults();
            chalk->params.diameter = 16;
            chalk->setColor(ColorExchange(QColor(0, 0, 0)));
            // Replaces the tool under test in the workspace for one stroke. The raw chalk pointer
            // is used only until the next SetTool.
            r->ws.SetTool(SmartPtr<Doc::WorkSpaceTool>(chalk));
            r->stroke({r->at(10, 60), r->at(40, 60), r->at(70, 60), r->at(100, 60), r->at(130, 60)});
            // rig.idle() watches the rig's own tool, so the chalk's stroke and job are asked about
            // directly here.
            ASSERT_TRUE(waitFor([&] { return !chalk->strokeInTransaction() && !r->ws.InTransaction() && !chalk->JobInProcessing(); }));
            r->ws.SetTool(SmartPtr<Doc::WorkSpaceTool>(rig.tool.get()));
            QApplication::processEvents();
        }
        // Adds up the alpha of nine rows around the line y = 60, so the sum is at most 9 x 255 =
        // 2295. It needs the layer to have paint already.
        const auto alphaAt = [&](int x) {
            int sum = 0;
            for (int y = 56; y <= 64; ++y) sum += pixelAt(*rig.holder()->paint, x, y).a;
            return sum;
        };
        // Asked only for the eraser: in the chalk case nothing has been painted yet, and there may
        // be no paint to read.
        const int before = which == 6 ? alphaAt(100) : 0;
        rig.mouse(QEvent::MouseButtonPress, rig.at(20, 60));
        rig.mouse(QEvent::MouseMove, rig.at(30, 60));
        // The last move was at x = 30. Columns 80, 100 and 110, checked below, get dabs only if
        // the jump to the release is drawn.
        rig.mouse(QEvent::MouseButtonRelease, rig.at(120, 60));
        ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
        ASSERT_TRUE(rig.holder()->paint);
        if (which == 1) {
            EXPECT_GT(alphaAt(80), 0);
            EXPECT_GT(alphaAt(110), 0);
        } else {
            EXPECT_GT(before, 0);
            // With full paint of 2295 before, less than 573 may remain.
            EXPECT_LT(alphaAt(100), before / 4) << "the eraser reached the stretch before the release";
        }
    }
}

// Both families: changing the tool with the button held ends the open stroke with its history
// step, so that the workspace takes later strokes and commands.
TEST(ArtisticWindow, ChangingToolsWithTheButtonHeldEndsTheStrokeWithItsHistoryStep)
{
    for (int which : {0, 2}) {
        WindowRig rig(makeTool(which));
        SCOPED_TRACE(rig.tool->metaObject()->className());
        ASSERT_TRUE(rig.tool->isEnabled()) << rig.tool->refusalText().toStdString();
        if (auto* m = qobject_cast<Doc::Tool::c_MixingBrushTool*>(rig.tool.get())) {
            m->setColor(ColorExchange(QColor(200, 40, 20)));
            m->applyDefaults();
            m->params.diameter = 12;
        } else if (auto* t = qobject_cast<Doc::Tool::c_TrackBrushTool*>(rig.tool.get())) {
            t->setColor(ColorExchange(QColor(200, 40, 20)));
            t->fill = 1.0f;
        }
        rig.mouse(QEvent::MouseButtonPress, rig.at(20, 30));
        rig.mouse(QEvent::MouseMove, rig.at(60, 40));
        rig.mouse(QEvent::MouseMove, rig.at(100, 60));
        // The stroke is open but no job is running, so the change of tools meets a stroke that
        // only its missing release keeps alive.
        ASSERT_TRUE(waitFor([&] { return rig.tool->strokeInTransaction() && !rig.tool->JobInProcessing(); }));
        // A brush of the same family takes over: chalk after the spray, roller after the oil
        // brush.
        const SmartPtr<Doc::Tool::ArtisticBrushTool> other(makeTool(which == 0 ? 1 : 3));
        rig.ws.SetTool(SmartPtr<Doc::WorkSpaceTool>(other.get()));
        EXPECT_FALSE(rig.ws.InTransaction()) << "no transaction is left open behind the tool";
        EXPECT_FALSE(rig.tool->strokeInTransaction());
        ASSERT_TRUE(rig.ws.CanUndo()) << "what was painted is kept as one step";
        // The workspace takes commands again.
        rig.ws.BeginTransaction(QStringLiteral("Probe"), QString(), Doc::BM_Command);
        EXPECT_TRUE(rig.ws.InTransaction());
        // Rolled back and not committed, so the probe leaves no step and the undo below takes back
        // the stroke.
        if (rig.ws.InTransaction()) rig.ws.Rollback();
        rig.ws.Undo();
        EXPECT_EQ(rig.paintedPixels(), 0);
        // Takes the second tool out of the workspace before this pass ends and the local pointer
        // to it goes away.
        rig.ws.SetTool(SmartPtr<Doc::WorkSpaceTool>());
    }
}

// A change of the workspace while a stroke is open leaves the stroke's target alone; it is
// taken at the next stroke's begin.
TEST(ArtisticWindow, TargetChangesDuringAStrokeWaitForItsEnd)
{
    WindowRig rig(makeTool(0));
    auto* m = qobject_cast<Doc::Tool::c_MixingBrushTool*>(rig.tool.get());
    ASSERT_NE(m, nullptr);
    m->setColor(ColorExchange(QColor(200, 40, 20)));
    m->applyDefaults();
    m->params.diameter = 12;
    rig.mouse(QEvent::MouseButtonPress, rig.at(20, 30));
    rig.mouse(QEvent::MouseMove, rig.at(60, 40));
    ASSERT_TRUE(waitFor([&] { return rig.tool->strokeInTransaction() && !rig.tool->JobInProcessing(); }));
    ASSERT_FALSE(rig.tool->target()->stale()) << "the begin rebuilt the target";
    // Reports a change directly to the tool without making one, so only the handling of the notice
    // is tested. Rebuilding the target now would pull it from under the paint already laid.
    rig.tool->OnWorkSpaceChanges(Doc::WSC_WorkingChannels);
    EXPECT_FALSE(rig.tool->target()->stale()) << "the open stroke's target is not rebuilt under it";
    rig.mouse(QEvent::MouseMove, rig.at(100, 60));
    rig.mouse(QEvent::MouseButtonRelease, rig.at(100, 60));
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    ASSERT_TRUE(rig.ws.CanUndo());
    // The deferred change is taken by the next stroke, which paints as one more step.
    const int before = rig.paintedPixels();
    // Painted in rows 90 to 100, away from the first stroke in rows 30 to 60, so new paint cannot
    // hide on top of old and the count has to grow.
    rig.stroke({rig.at(20, 90), rig.at(70, 95), rig.at(120, 100)});
    ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
    EXPECT_GT(rig.paintedPixels(), before);
    rig.ws.Undo();
    // Exactly the old count: the second stroke is a step of its own, and its undo leaves the first
    // stroke whole.
    EXPECT_EQ(rig.paintedPixels(), before);
}

}  // namespace
}  // namespace Nemro::ArtisticTest
