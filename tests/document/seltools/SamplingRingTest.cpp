// The eyedropper's sampling ring: its colours against means computed straight from the image,
// the zones of the drawn ring, and picks from the frozen ring.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTimer>
#include <cmath>

#include "ToolWindow.h"
#include "document/tools/misc/EyeDropTool.h"

using namespace SelToolsTest;
using namespace Nemro::Document::Tool;

namespace {

QImage ringImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba((x * 3) & 255, (y * 5) & 255, (x + 2 * y) & 255, (x % 7 == 3) ? 0 : 200));
    return img;
}

// The plain mean of the non-transparent pixels of a square around (cx, cy), clipped.
double plainMean(const QImage& img, int cx, int cy, int k, int channel)
{
    double sum = 0;
    int n = 0;
    for (int y = cy - k; y <= cy + k; ++y)
        for (int x = cx - k; x <= cx + k; ++x) {
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) == 0) continue;
            ++n;
            sum += (channel == 0 ? qRed(p) : channel == 1 ? qGreen(p) : qBlue(p)) / 255.0;
        }
    return n ? sum / n : -1;
}

SmartPtr<EyeDropTool> ringTool(ToolWindow& f, std::vector<DS::ColorExchange>& picks)
{
    SmartPtr<EyeDropTool> tool(new EyeDropTool);
    QObject::connect(tool.get(), &EyeDropTool::colorSelected,
                     [&picks](const DS::ColorExchange& c) { picks.push_back(c); });
    f.ws->SetTool(SmartPtr<Doc::WorkSpaceTool>(tool.get()));
    return tool;
}

}  // namespace

TEST(SamplingRing, AreaMeansAndNeighboursAreTakenFromTheImage)
{
    const QImage img = ringImage(100, 100);
    ToolWindow f(img);
    std::vector<DS::ColorExchange> picks;
    auto tool = ringTool(f, picks);
    ASSERT_TRUE(tool->RingShown());
    struct Case {
        int x, y;
    };
    // The middle, the corner (0, 0) and a border column.
    for (const Case c : {Case{50, 50}, Case{0, 0}, Case{99, 37}}) {
        tool->MakeCursor(PointT<int>(c.x, c.y));
        static const int ks[6] = {1, 2, 5, 15, 25, 50};
        for (int k = 0; k < 6; ++k)
            for (int ch = 0; ch < 3; ++ch) {
                const double want = plainMean(img, c.x, c.y, ks[k], ch);
                ASSERT_GE(want, 0);
                EXPECT_NEAR(tool->AreaMean(k).components[ch], want, 1.0 / 255) << c.x << " k " << k << " ch " << ch;
                EXPECT_EQ(tool->AreaMean(k).components[3], 1.0f);
            }
        static const int off[6][2] = {{0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}};
        for (int k = 0; k < 6; ++k) {
            const int nx = c.x + off[k][0], ny = c.y + off[k][1];
            const bool inside = nx >= 0 && ny >= 0 && nx < 100 && ny < 100 && qAlpha(img.pixel(nx, ny)) != 0;
            EXPECT_EQ(tool->Neighbour(k).components[3], inside ? 1.0f : 0.0f) << c.x << " neighbour " << k;
            if (inside) EXPECT_NEAR(tool->Neighbour(k).components[0], qRed(img.pixel(nx, ny)) / 255.0, 1e-3);
        }
    }
    // Off the image the ring is cleared.
    tool->MakeCursor(PointT<int>(-60, -60));
    EXPECT_EQ(tool->RingColor().components[3], 0.0f);
    EXPECT_EQ(tool->AreaMean(5).components[3], 0.0f);
}

TEST(SamplingRing, TheDrawnRingShowsEachZoneAndAFrozenRingIsPickedFrom)
{
    QImage img(80, 80, QImage::Format_ARGB32);
    img.fill(qRgba(200, 40, 40, 255));
    ToolWindow f(img);
    std::vector<DS::ColorExchange> picks;
    auto tool = ringTool(f, picks);
    const QPoint centre = f.view(40.5, 40.5);
    f.move(centre, Qt::NoModifier, Qt::NoButton);
    f.press(centre);
    f.release(centre);
    ASSERT_EQ(picks.size(), 1u);
    const std::vector<uint8_t>& ring = tool->RingImage();
    auto at = [&](int x, int y) {
        const uint8_t* p = ring.data() + (size_t(y + 62) * 125 + size_t(x + 62)) * 4;
        return qRgba(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(at(0, 0), qRgba(0, 0, 0, 0));            // the hole
    EXPECT_EQ(at(-40, 40), qRgba(0, 0, 0, 0));         // the lower-left quarter
    EXPECT_EQ(at(30, -30), qRgba(200, 40, 40, 255));   // inner upper right: the colour under the pointer
    EXPECT_EQ(at(-30, -30), qRgba(200, 40, 40, 255));  // inner upper left: the last pick
    EXPECT_EQ(at(40, 10), qRgba(200, 40, 40, 255));    // a neighbour
    // The ramp is lighter at its right end than at its left end.
    EXPECT_GT(qGray(at(55, -2)), qGray(at(-55, -2)));

    // Frozen with Control: a click 47 view pixels above the centre picks the previous colour,
    // one in the lower-left quarter picks nothing.
    f.key(QEvent::KeyPress, Qt::Key_Control);
    ASSERT_TRUE(tool->RingFrozen());
    picks.clear();
    f.press(QPoint(centre.x(), centre.y() - 47), Qt::ControlModifier);
    f.release(QPoint(centre.x(), centre.y() - 47), Qt::ControlModifier);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_NEAR(picks[0].components[0], 200 / 255.0, 1e-3);
    f.press(QPoint(centre.x() - 40, centre.y() + 40), Qt::ControlModifier);
    f.release(QPoint(centre.x() - 40, centre.y() + 40), Qt::ControlModifier);
    EXPECT_EQ(picks.size(), 1u);
    // 55 pixels above: the middle of the ramp, the frozen colour's own lightness.
    f.press(QPoint(centre.x(), centre.y() - 55), Qt::ControlModifier);
    f.release(QPoint(centre.x(), centre.y() - 55), Qt::ControlModifier);
    ASSERT_EQ(picks.size(), 2u);
    double h = 0, s = 0, l = 0, h2 = 0, s2 = 0, l2 = 0;
    QColor(200, 40, 40).getHslF(&h, &s, &l);
    picks[1].GetQColor().getHslF(&h2, &s2, &l2);
    EXPECT_NEAR(l2, l, 0.01);
    f.key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(tool->RingFrozen());
}

// A size chosen in the menu shows once the pointer moves (the ring keeps its colours and only
// follows the pointer), the ring option swaps the cursor at once, and with the pointer outside
// the view the ring goes away.
TEST(SamplingRing, ASizeFromTheMenuWaitsForThePointerAndTheRingOptionSwitchesAtOnce)
{
    QImage img(80, 80, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 255, 255));
    img.setPixel(40, 40, qRgba(255, 0, 0, 255));
    ToolWindow f(img, 4.0);
    std::vector<DS::ColorExchange> picks;
    auto tool = ringTool(f, picks);
    // A right click opens the menu at the pointer; the entry is chosen with the keyboard.
    auto choose = [&](const char* id) {
        QMenu* menu = tool->SampleMenu();
        bool chosen = false;
        QTimer pick;
        QObject::connect(&pick, &QTimer::timeout, [&] {
            if (chosen || !menu->isVisible()) return;
            for (QAction* a : menu->actions())
                if (a->data().toString() == QLatin1String(id)) menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
            chosen = true;
        });
        pick.start(10);
        const QPoint p = f.vp()->mapFromGlobal(QCursor::pos());
        const QPoint click = f.vp()->rect().contains(p) ? p : f.view(10.5, 10.5);
        f.press(click, Qt::NoModifier, Qt::RightButton);
        f.release(click, Qt::NoModifier, Qt::RightButton);
        ASSERT_TRUE(ToolWindow::waitFor([&] { return chosen && !menu->isVisible(); }));
    };
    const QPoint at = f.view(40.5, 40.5);
    QCursor::setPos(f.vp()->mapToGlobal(at));
    f.move(at, Qt::NoModifier, Qt::NoButton);
    ASSERT_TRUE(tool->Ring().IsVisibleFlag());
    ASSERT_NEAR(tool->RingColor().components[0], 1.0, 1e-6);  // the one red pixel

    // The pointer went one view pixel on without an event reaching the tool.
    const QPoint nudged(at.x() + 1, at.y());
    QCursor::setPos(f.vp()->mapToGlobal(nudged));
    choose("s5");
    EXPECT_EQ(tool->SampleSize(), 5);
    EXPECT_NEAR(tool->RingColor().components[0], 1.0, 1e-6) << "the ring was rebuilt before the pointer moved";
    EXPECT_EQ(tool->Ring().Transform().dx(), nudged.x());
    EXPECT_EQ(tool->Ring().Transform().dy(), nudged.y());
    // Moving to another image pixel shows the 5 x 5 mean.
    f.move(f.view(41.5, 40.5), Qt::NoModifier, Qt::NoButton);
    EXPECT_NEAR(tool->RingColor().components[0], 1.0 / 25, 1e-3);

    // The ring option: the eyedropper cursor at once, then the ring again.
    choose("sRi");
    EXPECT_FALSE(tool->RingShown());
    EXPECT_FALSE(tool->Ring().IsVisibleFlag());
    EXPECT_EQ(f.vp()->cursor().shape(), Qt::BitmapCursor);
    choose("sRi");
    EXPECT_TRUE(tool->RingShown());
    EXPECT_TRUE(tool->Ring().IsVisibleFlag());
    EXPECT_EQ(f.vp()->cursor().shape(), Qt::BlankCursor);

    // With the pointer outside the view a choice takes the ring away.
    QCursor::setPos(f.vp()->mapToGlobal(QPoint(-30, -30)));
    choose("s3");
    EXPECT_EQ(tool->SampleSize(), 3);
    EXPECT_FALSE(tool->Ring().IsVisibleFlag());
    EXPECT_EQ(f.vp()->cursor().shape(), Qt::ArrowCursor);
}

// Control freezes the ring; its release going to another window (the keyboard moved there), or
// a move that reports Control up, ends the freeze: the ring follows the pointer again and a
// click picks the colour under it, not one of the still ring's sectors.
TEST(SamplingRing, AControlReleaseThatNeverArrivesLeavesTheRingFree)
{
    QImage img(100, 100, QImage::Format_ARGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) img.setPixel(x, y, x < 50 ? qRgb(200, 40, 40) : qRgb(30, 60, 220));
    for (const bool otherWindow : {true, false}) {
        SCOPED_TRACE(otherWindow ? "released in another window" : "a move reports it up");
        ToolWindow f(img);
        std::vector<DS::ColorExchange> picks;
        auto tool = ringTool(f, picks);
        TestSupport::focusView(f.window.get(), f.vp());
        const QPoint red = f.view(20.5, 50.5), blue = f.view(80.5, 50.5);
        f.move(red, Qt::NoModifier, Qt::NoButton);
        f.key(QEvent::KeyPress, Qt::Key_Control);
        ASSERT_TRUE(tool->RingFrozen());
        TestSupport::OtherWindow other;
        if (otherWindow) {
            other.take();
            other.release(Qt::Key_Control);
            EXPECT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier);
            TestSupport::focusView(f.window.get(), f.vp());
        }
        f.move(blue, Qt::NoModifier, Qt::NoButton);
        EXPECT_FALSE(tool->RingFrozen());
        EXPECT_NEAR(tool->RingColor().components[2], 220 / 255.0, 1e-3);
        picks.clear();
        f.press(blue);
        f.release(blue);
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_NEAR(picks[0].components[0], 30 / 255.0, 1e-3);
        EXPECT_NEAR(picks[0].components[2], 220 / 255.0, 1e-3);
    }
}
