// The active selection's outline in a real image window: after a rectangle or ellipse drag, or
// Select All, the rendered frame shows marching ants along the selection's edge (and nowhere
// inside or far outside it), the ants move with the animation ticks, and Deselect takes them
// away again.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>

#include "ToolWindow.h"
#include "document/UserCommands.h"
#include "document/tools/selection/SelectionTools.h"

using namespace SelToolsTest;
using namespace Nemro::Document::Tool;

namespace {

const QRgb kImage = qRgb(40, 90, 160);

QImage solidImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kImage);
    return img;
}

struct OutlineWindow : ToolWindow {
    explicit OutlineWindow(int w = 160, int h = 120) : ToolWindow(solidImage(w, h)) { settle(); }
    // Waits until the render graph has drawn the current document and its selection.
    void settle()
    {
        auto* graph = ws->Graph();
        ASSERT_TRUE(waitFor([&] { return graph->IsValid(); }));
        QApplication::processEvents();
    }
    // A frame drawn once the selection's outline is traced (the view traces it on a worker
    // thread when a frame asks for it, and draws the outline before until then).
    QImage frame(uint64_t ticks = 0)
    {
        vp()->SetAnimationTicks(ticks);
        vp()->grabFramebuffer();
        EXPECT_TRUE(waitFor([&] { return !vp()->OutlineTracesPending(); }));
        vp()->SetAnimationTicks(ticks);
        return vp()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }
    // The frame pixel at image point (x, y).
    static QRgb at(const QImage& shot, QPoint p) { return shot.pixel(p) & 0xFFFFFFu; }
};

bool isAnt(QRgb p) { return p == 0xFFFFFFu || p == 0u; }

// How many of the frame pixels along the image row y from x0 to x1 (exclusive) are ants.
int antsOnRow(OutlineWindow& f, const QImage& shot, int y, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x < x1; ++x) n += isAnt(OutlineWindow::at(shot, f.view(x + 0.5, y)));
    return n;
}

int differingOnRow(OutlineWindow& f, const QImage& a, const QImage& b, int y, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x < x1; ++x) {
        const QPoint p = f.view(x + 0.5, y);
        n += OutlineWindow::at(a, p) != OutlineWindow::at(b, p);
    }
    return n;
}

template <typename T>
SmartPtr<T> makeTool(ToolWindow& f)
{
    SmartPtr<T> tool(new T);
    // A clock well past the guard against presses right after the tool was made.
    tool->SetGuardClock([] { return std::chrono::steady_clock::now() + std::chrono::hours(1); });
    f.ws->SetTool(SmartPtr<Doc::WorkSpaceTool>(tool.get()));
    return tool;
}

template <typename T>
void dragAndSettle(OutlineWindow& f, QPoint a, QPoint b)
{
    auto tool = makeTool<T>(f);
    f.drag(a, b);
    ASSERT_TRUE(ToolWindow::waitFor([&] { return !tool->IsTransactionOpen() && !tool->JobInProcessing(); }));
    ASSERT_NE(f.ws->ActiveSelection(), 0u);
    f.settle();
}

}  // namespace

TEST(SelectionOutline, ARectangleDragShowsMarchingAntsAlongItsEdge)
{
    OutlineWindow f;
    const QImage before = f.frame();
    ASSERT_EQ(OutlineWindow::at(before, f.view(50.5, 40)), kImage & 0xFFFFFFu);
    dragAndSettle<RectangleSelectionTool>(f, f.view(40, 30), f.view(100, 80));
    const QImage shot = f.frame();
    // Every pixel of the top and bottom edges (a margin from the corners aside) is white or black.
    EXPECT_EQ(antsOnRow(f, shot, 30, 43, 97), 97 - 43);
    // The bottom edge lies on the last selected row: the line along y = 80 covers the pixels above it.
    EXPECT_EQ(antsOnRow(f, shot, 79, 43, 97), 97 - 43);
    // Inside and well outside, the image as it was.
    EXPECT_EQ(OutlineWindow::at(shot, f.view(70.5, 55.5)), kImage & 0xFFFFFFu);
    EXPECT_EQ(OutlineWindow::at(shot, f.view(70.5, 15.5)), kImage & 0xFFFFFFu);
    EXPECT_GT(f.vp()->AnimationRequests(), 0) << "the ants keep the view animating";
    // The ants march: a later tick paints the edge in another phase.
    EXPECT_GT(differingOnRow(f, shot, f.frame(1), 30, 43, 97) + differingOnRow(f, shot, f.frame(2), 30, 43, 97), 0);

    // Deselect takes the outline away.
    Doc::UserCommands::Deselect(f.ws.get());
    f.settle();
    const QImage gone = f.frame();
    EXPECT_EQ(antsOnRow(f, gone, 30, 43, 97), 0);
    EXPECT_EQ(differingOnRow(f, before, gone, 30, 40, 100), 0);
}

TEST(SelectionOutline, TheDraggedRectangleIsOutlinedWhileTheButtonIsHeld)
{
    OutlineWindow f;
    auto tool = makeTool<RectangleSelectionTool>(f);
    f.press(f.view(40, 30));
    f.move(f.view(70, 55));
    f.move(f.view(100, 80));
    QApplication::processEvents();
    const QImage shot = f.frame();
    EXPECT_GT(antsOnRow(f, shot, 30, 43, 97), (97 - 43) / 2) << "the drag's outline";
    EXPECT_EQ(OutlineWindow::at(shot, f.view(70.5, 55.5)), kImage & 0xFFFFFFu);
    f.release(f.view(100, 80));
    ASSERT_TRUE(ToolWindow::waitFor([&] { return !tool->IsTransactionOpen() && !tool->JobInProcessing(); }));
}

TEST(SelectionOutline, AnEllipseDragOutlinesTheEllipse)
{
    OutlineWindow f;
    dragAndSettle<EllipseSelectionTool>(f, f.view(40, 30), f.view(100, 90));
    const QImage shot = f.frame();
    // The ellipse's top and bottom arcs cross the column through its centre; its inside and the
    // rectangle's corner (outside the ellipse) keep the image.
    int top = 0, bottom = 0;
    for (int y = 26; y < 35; ++y) top += isAnt(OutlineWindow::at(shot, f.view(70.5, y + 0.5)));
    for (int y = 85; y < 94; ++y) bottom += isAnt(OutlineWindow::at(shot, f.view(70.5, y + 0.5)));
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_EQ(OutlineWindow::at(shot, f.view(70.5, 60.5)), kImage & 0xFFFFFFu);
    EXPECT_EQ(OutlineWindow::at(shot, f.view(42.5, 32.5)), kImage & 0xFFFFFFu);
}

TEST(SelectionOutline, SelectAllOutlinesTheImageBorderAndFollowsUndo)
{
    OutlineWindow f;
    const QImage before = f.frame();
    Doc::UserCommands::SelectAll(f.ws.get());
    f.settle();
    const QImage shot = f.frame();
    // Along the image's top and bottom border rows.
    EXPECT_GT(antsOnRow(f, shot, 0, 4, 156), 150 - 4);
    EXPECT_GT(antsOnRow(f, shot, 119, 4, 156), 150 - 4);
    EXPECT_EQ(OutlineWindow::at(shot, f.view(80.5, 60.5)), kImage & 0xFFFFFFu);

    f.ws->Undo();
    f.settle();
    EXPECT_EQ(differingOnRow(f, before, f.frame(), 0, 0, 160), 0) << "undone: no outline";
    f.ws->Redo();
    f.settle();
    EXPECT_GT(antsOnRow(f, f.frame(), 0, 4, 156), 150 - 4) << "redone: the outline again";
}

TEST(SelectionOutline, NoOutlineWhileTheSelectionItselfIsEdited)
{
    OutlineWindow f;
    Doc::UserCommands::SelectAll(f.ws.get());
    f.settle();
    ASSERT_GT(antsOnRow(f, f.frame(), 0, 4, 156), 150 - 4);
    const DS::ChannelSet document = f.ws->WorkingChannels();
    f.ws->SetWorkingChannels(DS::ChannelSet{DS::Selection});
    f.settle();
    EXPECT_EQ(antsOnRow(f, f.frame(), 0, 4, 156), 0) << "the selection is the working channel";
    f.ws->SetWorkingChannels(document);
    f.settle();
    EXPECT_GT(antsOnRow(f, f.frame(), 0, 4, 156), 150 - 4) << "back to the image: the outline again";
}
