// The brush outline for diameters, hardness, aspects and zooms; the stroke direction that turns
// it, sampled from moves and set with Shift and the wheel.
#include <gtest/gtest.h>

#include <cmath>

#include "document/tools/brush/AbstractBrushTool.h"
#include "gpu/Decoration.h"

namespace Nemro::Document::Tool {
namespace {

class ProbeTool : public AbstractBrushTool {
public:
    ProbeTool() { m_enabled = true; }
    SmartPtr<WorkSpaceTool> Clone() const override { return SmartPtr<WorkSpaceTool>(new ProbeTool); }
    using AbstractBrushTool::makeCursor;
    using AbstractBrushTool::SetCursorPos;
    void setAngle(double a) { m_directionAngle = a; }

protected:
    void clearData() override {}
    void updateDataInfo() override {}
    bool TransactionBegin(int, const void*) override { return false; }
    void TransactionCommit(const void*) override {}
    void TransactionRollback(const void*) override {}
    void InvalidateLayer(const void*) override {}
};

// The bounds of a visible shape, an empty rectangle for a hidden one.
RectT<double> shape(const GPU::Decoration* d, int id)
{
    for (int i = 0; i < d->ShapeCount(); ++i)
        if (d->Shape(i)->id == id) return d->Shape(i)->visible ? d->Shape(i)->Bounds() : RectT<double>();
    ADD_FAILURE() << "no shape " << id;
    return RectT<double>();
}

struct OutlineCase {
    int diameter, hardness;
    float aspect;
    bool elliptic, hardnessOutline;
    double zoom;
    RectT<double> inner, outer;  // shapes 2/3 (elliptic) or 4/5 (rectangular); empty = hidden
    bool crosshair;
};

TEST(BrushOutline, ShapesAndCrosshairForEachCase)
{
    const RectT<double> none;
    const OutlineCase cases[] = {
        // r = 5: no outline, only the crosshair.
        {20, 0, 1.0f, true, true, 0.5, none, none, true},
        // Outer 50, inner min(48, 25) = 25; the crosshair hidden (25 is not above 32).
        {100, 50, 1.0f, true, true, 1.0, {-25, -25, 25, 25}, {-50, -50, 50, 50}, false},
        // Hardness 100: the inner outline two pixels inside the outer one.
        {100, 100, 1.0f, true, true, 1.0, {-48, -48, 48, 48}, {-50, -50, 50, 50}, true},
        // Without the hardness outline: no inner shape; r = 50 > 32 shows the crosshair.
        {100, 50, 1.0f, true, false, 1.0, none, {-50, -50, 50, 50}, true},
        // A flat ellipse: the inner keeps 2 pixels inside vertically as well.
        {100, 80, 0.5f, true, true, 2.0, {-80, -40, 80, 40}, {-100, -50, 100, 50}, true},
        // A rectangle of aspect 0.01: at least 3 pixels high, the crosshair hidden (half-height 0.5).
        {100, 0, 0.01f, false, true, 1.0, none, {-50, -1.5, 50, 1.5}, false},
        // A square with a hard core: gap = max(2, 50 - 40) = 10.
        {100, 80, 1.0f, false, true, 1.0, {-40, -40, 40, 40}, {-50, -50, 50, 50}, true},
    };
    for (const OutlineCase& c : cases) {
        ProbeTool t;
        t.params.diameter = c.diameter;
        t.params.hardness = c.hardness;
        t.params.aspect = c.aspect;
        t.params.elliptic = c.elliptic;
        t.hardnessOutlineFlag = c.hardnessOutline;
        t.makeCursor(c.zoom);
        const GPU::Decoration* o = t.outlineDecoration();
        const int in = c.elliptic ? 2 : 4, out = c.elliptic ? 3 : 5;
        const RectT<double> gotIn = shape(o, in), gotOut = shape(o, out);
        const auto near = [](const RectT<double>& a, const RectT<double>& b) {
            return std::fabs(a.left - b.left) < 1e-6 && std::fabs(a.top - b.top) < 1e-6 &&
                   std::fabs(a.right - b.right) < 1e-6 && std::fabs(a.bottom - b.bottom) < 1e-6;
        };
        EXPECT_TRUE(near(gotIn, c.inner)) << c.diameter << " " << c.hardness << " " << c.aspect << ": inner "
                                          << gotIn.left << "," << gotIn.top << " " << gotIn.right << "," << gotIn.bottom;
        EXPECT_TRUE(near(gotOut, c.outer)) << c.diameter << " " << c.aspect << ": outer " << gotOut.left << ","
                                           << gotOut.top << " " << gotOut.right << "," << gotOut.bottom;
        EXPECT_TRUE(shape(o, c.elliptic ? 4 : 2).isEmpty() && shape(o, c.elliptic ? 5 : 3).isEmpty());
        EXPECT_EQ(t.crosshairDecoration()->IsVisible(1), c.crosshair) << c.diameter << " " << c.hardness;
    }
}

TEST(BrushOutline, TurnsWithTheStrokeDirectionMinusTheTipAngle)
{
    struct Case {
        bool fixed;
        double direction;
        int angle;
        double theta;  // degrees
    } cases[] = {{false, 0, 30, -30}, {false, 90, 30, 60}, {true, 90, 30, -30}};
    for (const Case& c : cases) {
        ProbeTool t;
        t.fixedDirection = c.fixed;
        t.setAngle(c.direction);
        t.params.angle = c.angle;
        t.SetCursorPos(PointT<int>(10, 20));
        const auto& m = t.outlineDecoration()->Transform();
        const double th = c.theta * M_PI / 180.0;
        EXPECT_NEAR(m.m11, std::cos(th), 1e-12);
        EXPECT_NEAR(m.m12, std::sin(th), 1e-12);
        EXPECT_NEAR(m.m21, -std::sin(th), 1e-12);
        EXPECT_EQ(m.m31, 10);
        EXPECT_EQ(m.m32, 20);
        EXPECT_EQ(t.crosshairDecoration()->Transform().m11, 1);
    }
}

TEST(BrushDirection, ShiftWheelTurnsInStepsOf15Degrees)
{
    struct Case {
        double from;
        std::vector<int> deltas;
        std::vector<double> angles;
    } cases[] = {
        {0, {-120, -120, -120}, {15, 30, 45}},
        {22, {120}, {0}},  // 7 cut toward zero
        {180, {-120}, {-165}},
        {-180, {120}, {165}},
        {0, {-60}, {0}},  // 7.5 rounds to 8, cut to 0
    };
    for (const Case& c : cases) {
        ProbeTool t;
        t.fixedDirection = false;
        t.setAngle(c.from);
        for (size_t i = 0; i < c.deltas.size(); ++i) {
            bool handled = false;
            t.OnMouseWheel(DataView::PointT<int>(100, 100), Qt::NoButton, Qt::ShiftModifier, c.deltas[i], Qt::Vertical,
                           handled, 0);
            EXPECT_TRUE(handled);
            EXPECT_EQ(t.directionAngle(), c.angles[i]) << c.from << " step " << i;
        }
        // The history points along the new direction, ending at the pointer.
        EXPECT_EQ(t.directionHistory()[3], PointT<int>(100, 100));
    }
    ProbeTool fixed;
    bool handled = false;
    fixed.OnMouseWheel(DataView::PointT<int>(1, 1), Qt::NoButton, Qt::ShiftModifier, -120, Qt::Vertical, handled, 0);
    EXPECT_FALSE(handled) << "a brush with a fixed direction leaves the wheel alone";
    ProbeTool noShift;
    noShift.fixedDirection = false;
    noShift.OnMouseWheel(DataView::PointT<int>(1, 1), Qt::NoButton, Qt::NoModifier, -120, Qt::Vertical, handled, 0);
    EXPECT_FALSE(handled);
}

TEST(BrushDirection, MovesSampleFromFourPixelsAndFlipOnATurnBack)
{
    ProbeTool t;
    t.fixedDirection = false;
    bool handled = false;
    const auto move = [&](int x, int y) {
        t.OnMouseMove(DataView::PointT<int>(x, y), Qt::NoButton, Qt::NoModifier, handled, 0, nullptr);
    };
    move(3, 3);
    EXPECT_EQ(t.directionHistory()[3], PointT<int>(0, 0)) << "3 pixels are below the sampling distance";
    move(4, 0);
    EXPECT_EQ(t.directionHistory()[3], PointT<int>(4, 0));
    EXPECT_EQ(t.directionAngle(), 0);
    move(8, 0);
    move(12, 0);
    move(12, 4);  // down and to the side: the angle from the oldest sample (0, 0)
    EXPECT_NEAR(t.directionAngle(), std::atan2(4.0, 12.0) * 180 / M_PI, 1e-4);
    move(12, 8);
    EXPECT_NEAR(t.directionAngle(), 45.0, 1e-4);
    // Back to the left (a turn of 135 degrees): the two oldest samples are mirrored about the
    // newest, so the angle is measured from (16, 16), not averaged across the turn from (8, 0).
    move(4, 8);
    EXPECT_NEAR(t.directionAngle(), std::atan2(-8.0, -12.0) * 180 / M_PI, 1e-4);
    const PointT<int> mirrored[4] = {{12, 16}, {12, 12}, {12, 8}, {4, 8}};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(t.directionHistory()[k], mirrored[k]) << k;
}

}  // namespace
}  // namespace Nemro::Document::Tool
