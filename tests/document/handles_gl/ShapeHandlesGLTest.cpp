// The shape overlays on a shown viewport: handles drawn where the anchors are, selected ones
// inverted, the outline over the image, a drag redrawn in place, and the overlays gone after
// disconnecting.
#include <memory>

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "document/ShapesDecorationHolder.h"
#include "gpu/FastViewport.h"

using namespace Nemro;
using namespace Nemro::Document;

namespace {

struct Fixture : public ::testing::Test {
    void SetUp() override
    {
        vp = std::make_unique<GPU::FastViewport>();
        vp->resize(256, 192);
        vp->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vp.get()));
        vp->SetAnimationTicks(0);
        background = frame().pixel(200, 180) & 0xFFFFFFu;
    }
    void TearDown() override
    {
        if (vp) vp->DisconnectAll();
        vp.reset();
    }
    QImage frame() { return vp->grabFramebuffer().convertToFormat(QImage::Format_ARGB32); }
    QRgb at(const QImage& shot, int x, int y) const { return shot.pixel(x, y) & 0xFFFFFFu; }

    std::unique_ptr<GPU::FastViewport> vp;
    QRgb background = 0;
};

// A rectangle (60, 40) to (180, 140) of four lines.
Shapes rectangle()
{
    Shapes s("ShapesLayer");
    SharedPtr<Shape_Elements> p(new Shape_Elements);
    p.exclusiveData()->rwElements() = {{60, 40, 0}, {180, 40, 1}, {180, 140, 1}, {60, 140, 1}, {60, 40, 1}};
    p.exclusiveData()->SetDirtyBoundsBox(true);
    s.rwPaths() = {p};
    return s;
}

}  // namespace

TEST_F(Fixture, HandlesAndOutlineAreDrawn)
{
    ShapesDecorationHolder h;
    const Shapes shapes = rectangle();
    h.UpdateShapes(&shapes);
    h.SetHandlesScale(8.0 / 7.0);  // side 8: whole pixels from the anchor - 4 to the anchor + 3
    h.UpdateSelection({{0, {1}}});
    h.Connect(vp.get());
    EXPECT_TRUE(vp->IsConnected(&h.OutlineDecoration()));
    EXPECT_TRUE(vp->IsConnected(&h.HandlesDecoration()));

    QImage shot = frame();
    // Anchor 1 (180, 40) is selected: black inside, white frame.
    EXPECT_EQ(at(shot, 180, 40), 0x000000u);
    EXPECT_EQ(at(shot, 176, 41), 0xFFFFFFu);
    EXPECT_EQ(at(shot, 183, 41), 0xFFFFFFu);
    EXPECT_EQ(at(shot, 180, 36), 0xFFFFFFu);
    // Anchor 0 (60, 40) is not: white inside, black frame.
    EXPECT_EQ(at(shot, 60, 41), 0xFFFFFFu);
    EXPECT_EQ(at(shot, 56, 41), 0x000000u);
    EXPECT_EQ(at(shot, 60, 43), 0x000000u);
    // The outline runs along the edges, away from the handles; the inside stays empty.
    EXPECT_NE(at(shot, 120, 140), background);
    EXPECT_NE(at(shot, 60, 90), background);
    EXPECT_EQ(at(shot, 120, 90), background);
    EXPECT_EQ(at(shot, 120, 150), background);

    // Dragging the path moves outline and handles without building the overlays anew.
    const int built = h.HandleConstructions() + h.OutlineConstructions();
    h.TransformShapes(&shapes, tAffineTransform<double>::translation(20, 10));
    EXPECT_EQ(h.HandleConstructions() + h.OutlineConstructions(), built);
    shot = frame();
    EXPECT_EQ(at(shot, 201, 48), 0x000000u);
    EXPECT_EQ(at(shot, 80, 51), 0xFFFFFFu);
    EXPECT_EQ(at(shot, 180, 40), background);
    EXPECT_NE(at(shot, 140, 150), background);
    EXPECT_EQ(at(shot, 120, 140), background);

    // Hidden handles leave the outline.
    h.SetHandlesVisible(false);
    shot = frame();
    EXPECT_EQ(at(shot, 201, 48), background);
    EXPECT_NE(at(shot, 140, 150), background);

    h.Disconnect();
    EXPECT_FALSE(vp->IsConnected(&h.OutlineDecoration()));
    EXPECT_EQ(h.Viewport(), nullptr);
    shot = frame();
    EXPECT_EQ(at(shot, 140, 150), background);
}

TEST_F(Fixture, TransformScalesTheOutlineAndPlacesTheHandles)
{
    ShapesDecorationHolder h;
    h.Connect(vp.get());
    const Shapes shapes = rectangle();
    h.UpdateShapes(&shapes);
    h.SetHandlesScale(8.0 / 7.0);
    h.UpdateTransform(tAffineTransform<double>(0.5, 0, 0, 0.5, 10, 20));  // rectangle (40, 40) to (100, 90)
    h.UpdateSelection({{0, {}}});
    const QImage shot = frame();
    EXPECT_EQ(at(shot, 40, 40), 0xFFFFFFu);
    EXPECT_EQ(at(shot, 100, 90), 0xFFFFFFu);
    EXPECT_EQ(at(shot, 96, 90), 0x000000u);
    EXPECT_NE(at(shot, 70, 90), background);
    EXPECT_EQ(at(shot, 70, 140), background) << "the untransformed edge is not drawn";
}
