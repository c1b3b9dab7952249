// Ruler steps, unit lengths, snapping ties and the grid, including spacings that cannot be drawn.
#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include "Fixtures.h"
#include "dataview/Rulers.h"

using namespace NemroTest;

TEST(RulerSteps, TableOfUnitsAndZooms)
{
    struct Case {
        int units;
        double unitLength;
        int step, sub1, sub2;
    } cases[] = {
        {0, 1.0, 50, 5, 2},   // pixels at zoom 1: ticks every 10 and 5 pixels
        {0, 2.0, 20, 2, 5},   // zoom 2
        {0, 8.0, 5, 5, 1},    // zoom 8
        {0, 64.0, 1, 1, 1},   // zoom 64
        {0, 0.25, 200, 2, 5}, // zoom 0.25: n = 280 -> 28 with m = 10
        {1, 72.0, 1, 4, 4},   // inches at 72 dpi: sixteenths
        {2, 40.0, 1, 2, 5},   // one centimetre is 40 pixels
        {3, 40.0, 1, 2, 5},
        {4, 1.0, 36, 3, 4},   // points at 72 dpi, zoom 1
        {5, 12.0, 3, 3, 4},   // picas: n = 5 -> entry 3
        {5, 100.0, 1, 4, 3},  // picas below one unit per 70 pixels
        {6, 3.0, 20, 2, 5},   // percent behaves as the general table
        {0, 0.001, 50000, 5, 2},
        // Units far below a pixel: the step saturates at the largest int instead of overflowing
        // the power of ten or the count (70 / 1e-300 is not an integer of any width, 70 / 5e-324
        // is not even a finite double).
        {0, 1e-8, 2147483647, 5, 2},
        {0, 1e-20, 2147483647, 5, 2},
        {0, 1e-300, 2147483647, 5, 2},
        {0, 5e-324, 2147483647, 5, 2},
        {4, 1e-20, 2147483647, 5, 2},
        {5, 1e-300, 2147483647, 2, 5},
    };
    for (const Case& c : cases) {
        int step = -1, s1 = -1, s2 = -1;
        GetSteps(c.units, c.unitLength, step, s1, s2);
        EXPECT_EQ(step, c.step) << "units " << c.units << " length " << c.unitLength;
        EXPECT_EQ(s1, c.sub1) << "units " << c.units << " length " << c.unitLength;
        EXPECT_EQ(s2, c.sub2) << "units " << c.units << " length " << c.unitLength;
    }
    // Lengths that are not positive finite numbers do not loop or overflow.
    for (double bad : {0.0, -3.0, std::nan(""), 1e-300}) {
        int step = 0, s1 = 0, s2 = 0;
        GetSteps(0, bad, step, s1, s2);
        EXPECT_GE(step, 1);
    }
}

TEST(RulerUnits, LengthsAndFallbacks)
{
    EXPECT_DOUBLE_EQ(UnitLength(0, 300, 0), 1.0);
    EXPECT_DOUBLE_EQ(UnitLength(1, 300, 0), 300.0);
    EXPECT_DOUBLE_EQ(UnitLength(2, 254, 0), 100.0);
    EXPECT_DOUBLE_EQ(UnitLength(3, 254, 0), 10.0);
    EXPECT_DOUBLE_EQ(UnitLength(4, 144, 0), 2.0);
    EXPECT_DOUBLE_EQ(UnitLength(5, 72, 0), 12.0);
    EXPECT_DOUBLE_EQ(UnitLength(6, 72, 300), 300 * double(0.01f));
    EXPECT_DOUBLE_EQ(UnitLength(6, 72, 0), 1.0);    // empty extent measures in pixels
    EXPECT_DOUBLE_EQ(UnitLength(9, 72, 300), 1.0);  // unknown code
    // A resolution of zero, below zero or not a number falls back to pixels.
    for (double dpi : {0.0, -72.0, std::nan("")}) {
        EXPECT_DOUBLE_EQ(UnitLength(1, dpi, 0), 1.0);
        EXPECT_DOUBLE_EQ(ScreenUnitLength(2, dpi, 4.0, 0), 4.0);
    }
    EXPECT_DOUBLE_EQ(ScreenUnitLength(6, 72, 4.0, 300), 300 * double(0.01f));
    EXPECT_DOUBLE_EQ(ScreenUnitLength(77, 72, 4.0, 300), 1.0);

    GridScheme bad;
    bad.step = 0;
    bad.subdivisions = 0;
    bad.units = -4;
    const GridScheme good = ValidGridScheme(bad);
    EXPECT_DOUBLE_EQ(good.step, 100.0);
    EXPECT_EQ(good.subdivisions, 1);
    EXPECT_EQ(good.units, 0);
    bad.step = std::nan("");
    EXPECT_DOUBLE_EQ(ValidGridScheme(bad).step, 100.0);
    RulersScheme rs;
    rs.units = 12;
    EXPECT_EQ(ValidRulersScheme(rs).units, 0);
}

class SnapTest : public ::testing::Test {
protected:
    WindowFixture f{800, 600, 800, 600};
    Assistant* a() { return f.window->GetAssistantRW(); }
    void zoom(double z) { f.window->SetImagePivotZoom(DPoint(400, 300), z, false); }
};

TEST_F(SnapTest, PointToGuidelineAndDistanceLimit)
{
    a()->SetGuidelines({{100, Qt::Vertical}});
    a()->SetGuidelinesEnabled(true);
    PointT<int> snapped;
    PointT<double> s = a()->SnapToGuides(PointT<double>(103, 50), snapped, SnapModes(1 | 8));
    EXPECT_EQ(s, PointT<double>(-3, 0));
    EXPECT_EQ(snapped, PointT<int>(1, 0));
    const auto& hl = a()->LastHighlight();
    ASSERT_EQ(hl.size(), 2u);
    const PointT<double> v0 = f.vp()->Image2Viewport(PointT<double>(100, 100));
    const PointT<double> v1 = f.vp()->Image2Viewport(PointT<double>(100, 0));
    EXPECT_EQ(hl[0], v0);
    EXPECT_EQ(hl[1], v1);
    EXPECT_TRUE(a()->SnapHighlight().IsVisibleFlag());

    struct Case {
        double zoom, x;
        bool caught;
    } cases[] = {{1, 105, false}, {1, 104.9, true}, {4, 101.25, false}, {4, 101.2, true}, {0.5, 109.9, true},
                 {0.5, 110, false}};
    for (const Case& c : cases) {
        zoom(c.zoom);
        ASSERT_DOUBLE_EQ(f.window->ImageZoom(), c.zoom);
        s = a()->SnapToGuides(PointT<double>(c.x, 300), snapped, SnapModes(8));
        EXPECT_EQ(snapped.x == 1, c.caught) << c.zoom << " " << c.x;
        if (c.caught) {
            EXPECT_DOUBLE_EQ(c.x + s.x, 100.0);
        }
    }
}

TEST_F(SnapTest, TiesKeepTheEarlierKindAndWidenTheEdge)
{
    a()->SetGuidelines({{8, Qt::Vertical}});
    a()->SetGuidelinesEnabled(true);
    a()->SetSnapLayers({RectT<double>(12, 200, 300, 400)});
    PointT<int> snapped;
    const PointT<double> s = a()->SnapToGuides(PointT<double>(10, 300), snapped, SnapModes(8 | 32));
    EXPECT_DOUBLE_EQ(s.x, -2.0);  // the guideline wins
    SnapEdge ex, ey;
    PointT<int> sn;
    a()->SnapToGuides_hl(PointT<double>(10, 300), sn, ex, ey, SnapModes(8 | 32), nullptr);
    EXPECT_DOUBLE_EQ(ex.x1, 8.0);
    EXPECT_DOUBLE_EQ(ex.x2, 12.0);  // widened over both targets
    EXPECT_TRUE(a()->LastHighlight().empty());  // no straight x line to draw

    // Rectangle: the left side wins a tie against the right side.
    a()->SetSnapLayers({});
    a()->SetGuidelines({{98, Qt::Vertical}, {302, Qt::Vertical}});
    const PointT<double> r = a()->SnapToGuides(RectT<double>(100, 100, 300, 150), snapped, SnapModes(8));
    EXPECT_DOUBLE_EQ(r.x, -2.0);
    // Point sets: the point with the nearer target decides.
    const PointT<double> ps =
        a()->SnapToGuides(std::vector<PointT<double>>{{95, 10}, {300, 10}}, snapped, SnapModes(8));
    EXPECT_DOUBLE_EQ(ps.x, 2.0);
}

TEST_F(SnapTest, GridImageSelectionAndOptions)
{
    GridScheme g;
    g.step = 100;
    g.subdivisions = 4;
    a()->SetSchemeGrid(g);
    a()->SetGridEnabled(true);
    PointT<int> snapped;
    struct Case {
        double y, expect;
    } cases[] = {{53, 50}, {-3, 0}, {27, 25}, {122, 125}};
    for (const Case& c : cases) {
        const PointT<double> s = a()->SnapToGuides(PointT<double>(400.5 + 12.5, c.y), snapped, SnapModes(2));
        EXPECT_DOUBLE_EQ(c.y + s.y, c.expect) << c.y;
    }
    // Bit 256: nothing moves along x.
    const PointT<double> nx = a()->SnapToGuides(PointT<double>(3, 53), snapped, SnapModes(1 | 2 | 256));
    EXPECT_DOUBLE_EQ(nx.x, 0.0);
    EXPECT_EQ(snapped.x, 0);

    // A rectangle near the image's left edge snaps to it and the highlight is that whole edge.
    a()->SetGridEnabled(false);
    const PointT<double> r = a()->SnapToGuides(RectT<double>(3, 100, 203, 150), snapped, SnapModes(1));
    EXPECT_EQ(r, PointT<double>(-3, 0));
    ASSERT_EQ(a()->LastHighlight().size(), 2u);
    EXPECT_DOUBLE_EQ(std::fabs(a()->LastHighlight()[0].y - a()->LastHighlight()[1].y), 600.0);

    // No selection: mode 4 cannot snap.
    EXPECT_FALSE(a()->CanSnap(SnapModes(4), f.vp()));
    EXPECT_TRUE(a()->CanSnap(SnapModes(1), f.vp()));
    a()->SetSnapEnabled(false);
    EXPECT_FALSE(a()->CanSnap(SnapModes(1), f.vp()));
}

TEST_F(SnapTest, WheelShiftOfATool)
{
    struct Tool : AbstractTool {
        void UpdateCursor(eCursorUpdateMode) override {}
    } tool;
    f.window->SetTool(&tool);
    tool.BeginSnapping();
    PointT<double> s = tool.SnapToGuides(PointT<double>(2, 3));
    EXPECT_EQ(s, PointT<double>(-2, -3));
    EXPECT_EQ(tool.SnappedAxes(), PointT<int>(1, 1));
    tool.CreateSnapShift(120, false);  // both axes snapped: the wheel moves y
    s = tool.SnapToGuides(PointT<double>(2, 3));
    EXPECT_EQ(s, PointT<double>(-2, -4));
    for (int i = 0; i < 7; ++i) tool.CreateSnapShift(120, true);  // Shift: x, stopped at 5
    s = tool.SnapToGuides(PointT<double>(2, 3));
    EXPECT_EQ(s, PointT<double>(-7, -4));
    // A snap that does not catch x forgets the x shift.
    s = tool.SnapToGuides(PointT<double>(400, 3));
    EXPECT_DOUBLE_EQ(tool.WheelShift().x, 0.0);
    f.window->SetTool(nullptr);
}

TEST_F(SnapTest, BadGridSchemesDrawNoGridAndDoNotSnap)
{
    a()->SetGridEnabled(true);
    GridScheme g;
    a()->SetSchemeGrid(g);
    const auto& main = a()->LastGridLines(0, 0);
    // Default grid at zoom 1, origin 0: lines one pixel above image rows 100, 200, ... and none
    // on the top or left edge: rows 99 ... 599 and columns 99 ... 799.
    const RectT<int> R = f.vp()->Image2Viewport(RectT<int>(0, 0, 800, 600));
    ASSERT_FALSE(main.empty());
    EXPECT_DOUBLE_EQ(main[0].y, R.top + 99.0);
    EXPECT_EQ(main.size(), size_t(2 * (6 + 8)));

    for (double step : {0.0, -100.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        g.step = step;
        a()->SetSchemeGrid(g);
        EXPECT_TRUE(a()->LastGridLines(0, 0).empty()) << step;
        PointT<int> snapped;
        a()->SnapToGuides(PointT<double>(51, 53), snapped, SnapModes(2));
        EXPECT_EQ(snapped, PointT<int>(0, 0));
    }
    // Resolution 0 with inches falls back to pixels.
    g = GridScheme();
    g.units = 1;
    a()->SetRulersDPI(PointT<double>(0, 0));
    a()->SetSchemeGrid(g);
    EXPECT_EQ(a()->LastGridLines(0, 0).size(), size_t(2 * (6 + 8)));
    // Subdivisions of 0 from a damaged file draw only the main lines.
    g = GridScheme();
    g.subdivisions = 0;
    a()->SetRulersDPI(PointT<double>(72, 72));
    a()->SetSchemeGrid(g);
    EXPECT_EQ(a()->LastGridLines(0, 0).size(), size_t(2 * (6 + 8)));
    EXPECT_TRUE(a()->LastGridLines(0, 1).empty());
    // Spacing doubling at small zoom: 0.04 gives 8 pixels.
    g = GridScheme();
    a()->SetSchemeGrid(g);
    zoom(0.04);
    const auto& m2 = a()->LastGridLines(0, 0);
    ASSERT_GE(m2.size(), 4u);
    EXPECT_NEAR(m2[2].y - m2[0].y, 8.0, 1e-9);
}

TEST_F(SnapTest, GridSubdivisionsThatWouldCrowdAreThinned)
{
    // At zoom 1 with unit pixels the spacing is the step. Subdivision lines closer than 5 pixels
    // fall back to the largest divisor that keeps them apart, or to none.
    struct Case {
        double step;
        int subdivisions;
        int drawn;  // subdivisions drawn per cell
    } cases[] = {{16, 4, 2}, {40, 10, 5}, {12, 3, 1}, {20, 4, 2}, {24, 4, 4}, {60, 12, 6}, {100, 1, 1}};
    a()->SetGridEnabled(true);
    for (const Case& c : cases) {
        GridScheme g;
        g.step = c.step;
        g.subdivisions = c.subdivisions;
        a()->SetSchemeGrid(g);
        std::vector<double> rows;  // horizontal lines: segments whose two ends share y
        for (int kind = 0; kind < 2; ++kind) {
            const auto& seg = a()->LastGridLines(0, kind);
            for (size_t i = 0; i + 1 < seg.size(); i += 2)
                if (seg[i].y == seg[i + 1].y) rows.push_back(seg[i].y);
        }
        std::sort(rows.begin(), rows.end());
        ASSERT_GE(rows.size(), 2u) << c.step;
        double gap = 1e9;
        for (size_t i = 1; i < rows.size(); ++i) gap = std::min(gap, rows[i] - rows[i - 1]);
        EXPECT_NEAR(gap, c.step / c.drawn, 1e-9) << c.step << "/" << c.subdivisions;
        EXPECT_EQ(a()->LastGridLines(0, 1).empty(), c.drawn == 1) << c.step << "/" << c.subdivisions;
    }
}

TEST_F(SnapTest, HiddenGuidesKeepTheirListAndShowAgainAlike)
{
    a()->SetGuidelines({{10.5, Qt::Vertical}, {40, Qt::Horizontal}, {70, 7}});
    a()->SetGuidelinesEnabled(true);
    const std::vector<PointT<double>> shown = a()->LastGuideLines(0);
    // The vertical one sits one pixel left of its exact column over the whole view height; the
    // unknown orientation stays in the list but draws nothing.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_DOUBLE_EQ(shown[0].x, f.vp()->Image2Viewport(PointT<double>(10.5, 0)).x - 1);
    EXPECT_DOUBLE_EQ(shown[1].y - shown[0].y, double(f.vp()->height()));
    a()->SetGuidelinesEnabled(false);
    EXPECT_TRUE(a()->LastGuideLines(0).empty());
    EXPECT_EQ(a()->GetGuidelines().size(), 3u);
    a()->SetGuidelinesEnabled(true);
    EXPECT_EQ(a()->LastGuideLines(0), shown);
}

TEST(AssistantBuild, OneViewportGetsThreeOverlaysAndUpdateRepaintsOnlyWhatIsAsked)
{
    WindowFixture f(300, 200, 300, 200);
    Assistant* a = f.window->GetAssistantRW();
    ASSERT_EQ(f.window->SlaveViewport(), nullptr);
    GPU::FastViewport* vp = f.vp();
    EXPECT_TRUE(vp->IsConnected(&a->GridDecoration(0)));
    EXPECT_TRUE(vp->IsConnected(&a->GuideDecoration(0)));
    EXPECT_TRUE(vp->IsConnected(&a->SnapHighlight()));
    EXPECT_FALSE(a->GridDecoration(1).IsConnectedFlag());
    EXPECT_FALSE(a->GuideDecoration(1).IsConnectedFlag());
    EXPECT_TRUE(a->GridDecoration(0).IsVisibleFlag());
    EXPECT_TRUE(a->GuideDecoration(0).IsVisibleFlag());
    EXPECT_FALSE(a->SnapHighlight().IsVisibleFlag());
    for (const GPU::Decoration* d : {&a->GridDecoration(0), &a->GuideDecoration(0), &a->SnapHighlight()})
        EXPECT_EQ(int(d->Priority()), 2);

    a->SetRulersEnabled(true);
    QApplication::processEvents();
    for (Ruler* r : {a->HorizontalRuler(), a->VerticalRuler()}) {
        r->repaint();
        ASSERT_FALSE(r->IsDirty());
    }
    a->Update(true, false, false);
    EXPECT_TRUE(a->HorizontalRuler()->IsDirty());
    EXPECT_TRUE(a->VerticalRuler()->IsDirty());
}

// A grid whose spacing is doubled on screen keeps its lines on the same image rows and columns
// while the view pans: every drawn line lies on a multiple of the drawn spacing from the origin,
// whatever the scroll position (25 %: a 10-pixel grid drawn every 20 image pixels; 4 % and 1 %:
// the default 100-pixel grid drawn every 200 and 800 image pixels).
TEST(GridPhase, DrawnLinesStayOnTheImageWhilePanning)
{
    WindowFixture f(800, 600, 400, 100000);
    Assistant* a = f.window->GetAssistantRW();
    a->SetGridEnabled(true);
    struct Case {
        double zoom, step, period;
    } cases[] = {{0.25, 10, 20}, {0.04, 100, 200}, {0.01, 100, 800}};
    for (const PointT<int> origin : {PointT<int>(0, 0), PointT<int>(3, 7)}) {
        a->SetOrigin(origin);
        for (const Case& c : cases) {
            GridScheme g;
            g.step = c.step;
            a->SetSchemeGrid(g);
            int checkedRows = 0, checkedColumns = 0;
            for (int shift = 0; shift < 40; shift += 4) {
                // Pans by 4 screen pixels at a time, deep inside the image.
                const double cy = 60000 + shift / c.zoom;
                const double cx = 200 + shift / c.zoom / 8;
                f.window->SetImagePivotZoom(DPoint(cx, cy), c.zoom, false);
                ASSERT_DOUBLE_EQ(f.window->ImageZoom(), c.zoom);
                const auto& seg = a->LastGridLines(0, 0);
                for (size_t i = 0; i + 1 < seg.size(); i += 2) {
                    const bool row = seg[i].y == seg[i + 1].y && seg[i].x != seg[i + 1].x;
                    // Lines sit one screen pixel above (left of) their exact position.
                    const PointT<double> at = f.vp()->Viewport2Image(PointT<double>(seg[i].x + 1, seg[i].y + 1));
                    const double v = row ? at.y - origin.y : at.x - origin.x;
                    const double cells = v / c.period;
                    EXPECT_NEAR(cells, std::round(cells), 1e-6)
                        << "zoom " << c.zoom << " shift " << shift << (row ? " row " : " column ") << v;
                    ++(row ? checkedRows : checkedColumns);
                }
            }
            EXPECT_GT(checkedRows, 10) << c.zoom;
        }
    }
}

// The top ruler drawn over a view whose origin lies inside it: each labelled mark carries the
// distance from the origin without a sign, drawn 2.5 pixels right of its line on the ruler's
// background (..., 200, 150, 100, 50, 0, 50, ... in pixels at zoom 1 with the origin at 200).
TEST(RulerPainting, LabelsLeftOfTheOriginShowTheDistance)
{
    WindowFixture f(800, 600, 800, 600);
    Assistant* a = f.window->GetAssistantRW();
    a->SetOrigin(PointT<int>(200, 0));
    f.window->SetImagePivotZoom(DPoint(400, 300), 1.0, false);
    ASSERT_DOUBLE_EQ(f.vp()->ImageZoom(), 1.0);
    RulersScheme scheme;
    const int W = f.vp()->width(), H = 18;
    QPixmap ruler(W, H);
    ruler.fill(scheme.bg_color);
    PaintRulerSection(ruler, Qt::Horizontal, f.vp(), 0, a, scheme, 72, 72);
    const QImage got = ruler.toImage().convertToFormat(QImage::Format_RGB32);
    const double s = StyleScale();
    const int px = std::max(1, int(10 * s));
    // The marks: step 50 pixels, value 0 at the origin's view column + 1.
    const double Z = f.vp()->Image2Viewport(PointT<double>(200, 0)).x;
    int checked = 0, left = 0;
    for (int k = -4; k <= 4; ++k) {
        const int x = int(std::trunc(Z + 1.0 + 50.0 * k));
        if (x < 0 || x + 50 > W) continue;
        QPixmap want(W, H);
        want.fill(scheme.bg_color);
        {
            QPainter p(&want);
            QFont font = p.font();
            font.setPixelSize(px);
            p.setFont(font);
            p.drawText(int(std::trunc(x + 2.5)), int(std::trunc(px - 2 * s)), QString::number(std::abs(50 * k)));
        }
        const QImage ref = want.toImage().convertToFormat(QImage::Format_RGB32);
        // The label's own area: right of the mark line, above the ticks, before the next mark.
        const QRect area(x + 1, 0, 48, int(px - 2 * s) + 2);
        EXPECT_EQ(got.copy(area), ref.copy(area)) << "the label at " << 50 * k;
        ++checked;
        if (k < 0) ++left;
    }
    EXPECT_GE(checked, 6);
    EXPECT_GE(left, 3);
}
