// Guidelines dragged out of the rulers and the rulers' origin dragged from their corner, driven
// by synthesised mouse and key events as a user would.
#include <algorithm>
#include <cmath>

#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "Fixtures.h"
#include "dataview/GuideTool.h"
#include "dataview/Rulers.h"

using namespace NemroTest;

namespace {

struct CountingGuideTool : GuideTool {
    int begins = 0, commits = 0, rollbacks = 0;
    void BeginTransaction() override { ++begins; }
    void Commit() override { ++commits; }
    void Rollback() override { ++rollbacks; }
};

class GuideFixture : public ::testing::Test {
protected:
    WindowFixture f{300, 300, 400, 400};
    CountingGuideTool guide;
    Assistant* a = nullptr;

    void SetUp() override
    {
        a = f.window->GetAssistantRW();
        a->SetRulersEnabled(true);
        QApplication::processEvents();
        // The window keeps the view the same size: the rulers take their room from it.
        a->SetGuideTool(&guide);
        f.window->SetImagePivotZoom(DPoint(200, 200), 2.0);
        QApplication::processEvents();
    }
    void TearDown() override { a->SetGuideTool(nullptr); }

    // Press on a ruler, drag to a viewport point, release there (all in global coordinates).
    void drag(QWidget* from, QPoint viewportTarget, Qt::KeyboardModifiers mods = Qt::NoModifier, bool release = true)
    {
        const QPoint start = from->rect().center();
        sendMouse(from, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::processEvents();
        const QPoint target = from->mapFromGlobal(f.vp()->mapToGlobal(viewportTarget));
        sendMouse(from, QEvent::MouseMove, (start + target) / 2, Qt::NoButton, Qt::LeftButton, mods);
        sendMouse(from, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton, mods);
        QApplication::processEvents();
        if (!release) return;
        sendMouse(from, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton, mods);
        QApplication::processEvents();
    }
};

}  // namespace

TEST_F(GuideFixture, DraggingFromTheTopRulerCreatesAHorizontalGuideline)
{
    ASSERT_TRUE(a->HorizontalRuler()->isVisible());
    ASSERT_EQ(a->RulerSize(), 13);
    QSignalSpy changed(f.window.get(), &ImageWindow::InternalAssistantChanged);
    drag(a->HorizontalRuler(), QPoint(150, 120));
    ASSERT_EQ(a->GetGuidelines().size(), 1u);
    const Guideline g = a->GetGuidelines()[0];
    EXPECT_EQ(g.orientation, int(Qt::Horizontal));
    EXPECT_DOUBLE_EQ(g.position, f.vp()->Viewport2Image(PointT<double>(150, 120)).y);
    EXPECT_TRUE(a->GuidelinesEnabled());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(guide.commits, 1);
    EXPECT_FALSE(f.window->LocalToolActive());  // the tool removed itself
    // Drawn one pixel above the exact row.
    ASSERT_EQ(a->LastGuideLines(0).size(), 2u);
    EXPECT_DOUBLE_EQ(a->LastGuideLines(0)[0].y, 119.0);

    // From the left ruler: a vertical guideline.
    drag(a->VerticalRuler(), QPoint(77, 200));
    ASSERT_EQ(a->GetGuidelines().size(), 2u);
    EXPECT_EQ(a->GetGuidelines()[1].orientation, int(Qt::Vertical));
    EXPECT_DOUBLE_EQ(a->GetGuidelines()[1].position, f.vp()->Viewport2Image(PointT<double>(77, 200)).x);
}

TEST_F(GuideFixture, ReleasingOnTheRulerOrOnAnIdenticalGuideAddsNothing)
{
    // Back onto the ruler (outside the viewport).
    drag(a->HorizontalRuler(), QPoint(150, -5));
    EXPECT_TRUE(a->GetGuidelines().empty());
    EXPECT_EQ(guide.rollbacks, 1);
    // With Shift the line steps to multiples of 10 image pixels; twice on the same row adds one.
    int row = 100;
    auto tens = [&](int r) { return std::trunc(f.vp()->Viewport2Image(PointT<double>(0, r)).y / 10); };
    while (tens(row) != tens(row + 2)) ++row;
    drag(a->HorizontalRuler(), QPoint(150, row), Qt::ShiftModifier);
    drag(a->HorizontalRuler(), QPoint(150, row + 2), Qt::ShiftModifier);
    ASSERT_EQ(a->GetGuidelines().size(), 1u);
    EXPECT_DOUBLE_EQ(std::fmod(a->GetGuidelines()[0].position, 10.0), 0.0);
    EXPECT_EQ(guide.rollbacks, 2);
}

TEST_F(GuideFixture, EscapeDuringTheDragAddsNothing)
{
    drag(a->HorizontalRuler(), QPoint(150, 120), Qt::NoModifier, false);
    EXPECT_TRUE(guide.Pressed());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(a->HorizontalRuler(), &esc);  // rulers hand keys on to the view
    QApplication::processEvents();
    EXPECT_FALSE(guide.Pressed());
    EXPECT_FALSE(f.window->LocalToolActive());
    sendMouse(a->HorizontalRuler(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_TRUE(a->GetGuidelines().empty());
    EXPECT_EQ(guide.rollbacks, 1);
}

// Escape during a snapped drag ends the snapping too: the highlight of the snapped edge goes
// with the line.
TEST_F(GuideFixture, EscapeDuringASnappedDragHidesTheSnapHighlight)
{
    f.window->SetImagePivotZoom(DPoint(200, 50), 2.0);
    const PointT<double> top = f.vp()->Image2Viewport(PointT<double>(0, 0));
    drag(a->HorizontalRuler(), QPoint(150, int(top.y) + 3), Qt::NoModifier, false);
    ASSERT_TRUE(guide.Pressed());
    ASSERT_EQ(guide.SnappedAxes().y, 1);
    ASSERT_TRUE(a->SnapHighlight().IsVisibleFlag());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(a->HorizontalRuler(), &esc);
    QApplication::processEvents();
    EXPECT_FALSE(guide.Pressed());
    EXPECT_FALSE(a->SnapHighlight().IsVisibleFlag());
    EXPECT_EQ(guide.rollbacks, 1);
}

TEST_F(GuideFixture, HorizontalGuidesSnapOnlyInY)
{
    EXPECT_EQ(int(guide.GetSnapMode()), 199);
    a->SetGuideOrient(Qt::Horizontal);
    f.window->SetGuideTool(&guide);
    EXPECT_EQ(int(guide.GetSnapMode()), 455);
    a->SetGuideOrient(Qt::Vertical);
    EXPECT_EQ(int(guide.GetSnapMode()), 711);
    f.window->SetGuideTool(nullptr);
    // Near the image's top edge the line is pulled onto it: image y 0.
    f.window->SetImagePivotZoom(DPoint(200, 50), 2.0);
    const PointT<double> top = f.vp()->Image2Viewport(PointT<double>(0, 0));
    drag(a->HorizontalRuler(), QPoint(150, int(top.y) + 3));
    ASSERT_EQ(a->GetGuidelines().size(), 1u);
    EXPECT_DOUBLE_EQ(a->GetGuidelines()[0].position, 0.0);
}

TEST_F(GuideFixture, AWheelNotchShiftsTheSnappedLineOnePixelUp)
{
    // Snapped to the image's top edge, one forward notch moves the line (and the guideline made
    // on release) to image y -1; at zoom 0.5 the view shows a band above the image, so that row
    // lies inside the view.
    f.window->SetImagePivotZoom(DPoint(200, 200), 0.5);
    const PointT<double> top = f.vp()->Image2Viewport(PointT<double>(0, 0));
    ASSERT_GE(top.y, 4.0);
    const QPoint target(150, int(top.y) + 3);
    drag(a->HorizontalRuler(), target, Qt::NoModifier, false);
    ASSERT_TRUE(guide.Pressed());
    EXPECT_EQ(guide.SnappedAxes().y, 1);
    QWheelEvent wheel(QPointF(target), QPointF(f.vp()->mapToGlobal(target)), QPoint(), QPoint(0, 120),
                      Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.vp(), &wheel);
    EXPECT_DOUBLE_EQ(guide.WheelShift().y, 1.0);
    const QPoint onRuler = a->HorizontalRuler()->mapFromGlobal(f.vp()->mapToGlobal(target));
    sendMouse(a->HorizontalRuler(), QEvent::MouseButtonRelease, onRuler, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    ASSERT_EQ(a->GetGuidelines().size(), 1u);
    EXPECT_DOUBLE_EQ(a->GetGuidelines()[0].position, -1.0);
    EXPECT_EQ(guide.commits, 1);
}

TEST_F(GuideFixture, CornerDragSetsTheOriginAndDoubleClickResetsIt)
{
    CornerWidget* c = a->Corner();
    ASSERT_TRUE(c->isVisible());
    // Shift steps the image point toward zero to multiples of 10.
    // At zoom 0.5 the image is narrower than the view, so the band left of it is inside the view.
    const PointT<double> img(-14.7, 23.2);
    f.window->SetImagePivotZoom(DPoint(200, 200), 0.5);
    const PointT<double> v = f.vp()->Image2Viewport(img);
    const QPoint target(int(std::lround(v.x)), int(std::lround(v.y)));
    const PointT<double> exact = f.vp()->Viewport2Image(PointT<double>(target.x(), target.y()));
    drag(c, target, Qt::ShiftModifier);
    // The stepped point, then rounded as trunc(c + 0.5) like every origin.
    const double sx = std::trunc(exact.x / 10) * 10, sy = std::trunc(exact.y / 10) * 10;
    ASSERT_EQ(sx, -10.0);
    EXPECT_EQ(a->Origin(), PointT<int>(int(std::trunc(sx + 0.5)), int(std::trunc(sy + 0.5))));
    EXPECT_FALSE(f.window->LocalToolActive());
    // Control: the free point, rounded as trunc(c + 0.5).
    drag(c, QPoint(37, 41), Qt::ControlModifier);
    const PointT<double> free = f.vp()->Viewport2Image(PointT<double>(37, 41));
    EXPECT_EQ(a->Origin(), PointT<int>(int(std::trunc(free.x + 0.5)), int(std::trunc(free.y + 0.5))));
    sendMouse(c, QEvent::MouseButtonDblClick, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(a->Origin(), PointT<int>(0, 0));
}

TEST_F(GuideFixture, RulersTakeTheirRoomAndFollowTheUnit)
{
    const RectT<int> area = f.window->Layout()->ViewportArea();
    EXPECT_EQ(a->HorizontalRuler()->geometry().bottom() + 1, area.top);
    EXPECT_EQ(a->VerticalRuler()->geometry().right() + 1, area.left);
    a->HorizontalRuler()->UnitAction(1)->trigger();
    EXPECT_EQ(a->SchemeRulers().units, 1);
    EXPECT_TRUE(a->VerticalRuler()->IsDirty() || a->VerticalRuler()->isVisible());
    EXPECT_EQ(a->SchemeGrid().units, 0);  // the grid keeps its own unit
    a->SetRulersEnabled(false);
    QApplication::processEvents();
    EXPECT_FALSE(a->HorizontalRuler()->isVisible());
}

TEST_F(GuideFixture, TheMouseMarkFollowsThePointerAndZeroMeansNone)
{
    RulersScheme scheme = a->SchemeRulers();
    scheme.mouse_color = QColor(255, 0, 0);
    a->SetSchemeRulers(scheme);
    Ruler* top = a->HorizontalRuler();
    Ruler* left = a->VerticalRuler();
    auto redAlong = [](Ruler* r, bool horizontal) {
        const QImage img = r->grab().toImage();
        std::vector<int> hits(size_t(horizontal ? img.width() : img.height()), 0);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgb(255, 0, 0)) ++hits[size_t(horizontal ? x : y)];
        return hits;
    };
    const QPoint g = top->mapToGlobal(QPoint(40, 0));
    const QPoint gl = left->mapToGlobal(QPoint(0, 30));
    a->SetMouse(PointT<int>(g.x(), gl.y()));
    QApplication::processEvents();
    std::vector<int> h = redAlong(top, true);
    EXPECT_EQ(h[40], top->height());  // a line across the whole ruler at the pointer's column
    EXPECT_EQ(std::count_if(h.begin(), h.end(), [](int n) { return n > 0; }), 1);
    std::vector<int> v = redAlong(left, false);
    EXPECT_EQ(v[30], left->width());
    // A stored coordinate of 0 along a ruler means no mark there, even with the ruler over
    // screen column 0: the window is moved so that column 20 of the top ruler is screen column 0.
    const QPoint origin = top->mapToGlobal(QPoint(0, 0));
    f.window->move(f.window->pos() - QPoint(origin.x() + 20, 0));
    QApplication::processEvents();
    ASSERT_EQ(top->mapToGlobal(QPoint(20, 0)).x(), 0);
    const int leftY = left->mapToGlobal(QPoint(0, 30)).y();
    a->SetMouse(PointT<int>(1, leftY));
    QApplication::processEvents();
    h = redAlong(top, true);
    EXPECT_EQ(h[21], top->height());
    a->SetMouse(PointT<int>(0, leftY));
    QApplication::processEvents();
    h = redAlong(top, true);
    EXPECT_EQ(std::count_if(h.begin(), h.end(), [](int n) { return n > 0; }), 0);
    v = redAlong(left, false);
    EXPECT_EQ(v[30], left->width());
}

TEST_F(GuideFixture, LabelsBeforeTheOriginShowTheDistanceWithoutASign)
{
    // The origin in the middle of the image: the labels read 100, 50, 0, 50, 100 around it, so
    // each label before the origin is as wide as the one as far after it (no sign).
    a->SetOrigin(PointT<int>(200, 200));
    f.window->SetImagePivotZoom(DPoint(200, 200), 1.0);
    QApplication::processEvents();
    for (Ruler* r : {a->HorizontalRuler(), a->VerticalRuler()}) {
        const bool top = r == a->HorizontalRuler();
        r->repaint();
        const QImage img = r->grab().toImage();
        ASSERT_FALSE(img.isNull());
        const int length = top ? img.width() : img.height(), across = top ? img.height() : img.width();
        auto dark = [&](int along, int at) {
            return qGray(top ? img.pixel(along, at) : img.pixel(at, along)) < 128;
        };
        // Marks run across the whole ruler; labels stand in its first rows (before the ticks).
        std::vector<int> marks;
        for (int p = 0; p < length; ++p) {
            bool full = true;
            for (int c = 0; c < across - 1 && full; ++c) full = dark(p, c);
            if (full) marks.push_back(p);
        }
        ASSERT_GE(marks.size(), 5u) << (top ? "top" : "left");
        auto labelWidth = [&](std::size_t i) {
            const int end = i + 1 < marks.size() ? marks[i + 1] : length;
            int last = marks[i];
            for (int p = marks[i] + 1; p < end; ++p)
                for (int c = 0; c < across / 2; ++c)
                    if (dark(p, c)) last = p;
            return last - marks[i];
        };
        const PointT<double> o = f.vp()->Image2Viewport(PointT<double>(200, 200));
        const QPoint g = f.vp()->mapToGlobal(QPoint(int(std::lround(o.x)), int(std::lround(o.y))));
        const QPoint local = r->mapFromGlobal(g);
        const int at = top ? local.x() : local.y();
        std::size_t zero = 0;
        for (std::size_t i = 1; i < marks.size(); ++i)
            if (std::abs(marks[i] - at) < std::abs(marks[zero] - at)) zero = i;
        ASSERT_LE(std::abs(marks[zero] - at), 2) << (top ? "top" : "left");
        ASSERT_GE(zero, 2u);
        ASSERT_LT(zero + 2, marks.size());
        for (std::size_t d = 1; d <= 2; ++d)
            EXPECT_NEAR(labelWidth(zero - d), labelWidth(zero + d), 1) << (top ? "top " : "left ") << d;
    }
}
