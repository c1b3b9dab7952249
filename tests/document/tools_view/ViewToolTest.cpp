// The hand and zoom tools: pans against the pivot arithmetic, zoom clicks against the zoom steps,
// the rectangle zoom with its 20-pixel threshold, keys, cursors and the saved option.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>
#include <memory>

#include "datastorage/foundation/Settings.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/tools/view/HandTool.h"
#include "document/tools/view/ZoomTool.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "document/workspace/WorkSpace.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/ImageScale.h"
#include "support/PanelTeardown.h"
#include "support/ToolWindow.h"

using namespace Nemro;
using namespace Nemro::Document;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Document::Tool::HandTool;
using Nemro::Document::Tool::ZoomTool;
namespace DS = Nemro::DataStorage;

namespace {

// A shown window whose viewport is brought to vw x vh, bound to a workspace with one opaque raster
// layer of the document's size. It starts at zoom 1 with the document's middle as pivot, so a 2000
// x 2000 document in a 400 x 300 view shows x 800 to 1200 and y 850 to 1150, and the view point
// (100, 80) is the image point (900, 930).
struct View {
    std::unique_ptr<DataView::ImageWindow> window;
    std::unique_ptr<WorkSpace> ws;

    View(int docW, int docH, int vw = 400, int vh = 300)
    {
        window = std::make_unique<DataView::ImageWindow>();
        window->resize(vw + 40, vh + 40);
        window->show();
        QTest::qWaitForWindowExposed(window.get());
        // The window is larger than its viewport by an amount not known beforehand, so the
        // difference is added to the window's size. With a viewport of 380 x 290 in a 440 x 340
        // window, the next size is 460 x 350. It gives up silently after four rounds.
        for (int i = 0; i < 4; ++i) {
            QApplication::processEvents();
            const QSize s = window->MasterViewport()->size();
            if (s == QSize(vw, vh)) break;
            window->resize(window->width() + vw - s.width(), window->height() + vh - s.height());
        }
        ws = std::make_unique<WorkSpace>(std::make_unique<Nemro::Document::Detail::cSceneGraph>());
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize({docW, docH});
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        d->SetChannelType(DS::TypeUInt8);
        auto* r = new RasterLayer;
        Layer::PlanePtr plane(new DS::PixelPlane(d->ChannelSet(), DS::TypeUInt8, {docW, docH}));
        const uint8_t full = 255;
        plane.exclusiveData()->channelReadWrite(DS::Alpha)->fillRect(RectT<int>(0, 0, docW, docH), &full);
        r->SetPlane(plane);
        shared_ptr<Layer> l(r);
        d->internalAddLayer(l, 0, 0, InsertAbove);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws->SetDocuments(s, "doc", true);
        ws->SetImageWindow(window.get());
        // Without snapping, the mouse positions reach the tools as the tests compute them.
        window->GetAssistantRW()->SetSnapEnabled(false);
        window->SetImagePivotZoom(DPoint(docW / 2.0, docH / 2.0), 1.0, false);
        QApplication::processEvents();
    }
    // The order is tool, window binding, workspace, window: the workspace lets go of both while
    // they still exist, and the window outlives the workspace that was bound to it.
    ~View()
    {
        ws->SetTool(nullptr);
        ws->SetImageWindow(nullptr);
        ws.reset();
        window.reset();
    }
    GPU::FastViewport* vp() const { return window->MasterViewport(); }
    // Delivers the event synchronously, so the tool has handled it when this returns. As usual in
    // Qt, b is the button that caused the event and bs the buttons held after it.
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs,
               Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QMouseEvent e(type, QPointF(p), QPointF(vp()->mapToGlobal(p)), b, bs, m);
        QApplication::sendEvent(vp(), &e);
    }
    void press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
    }
    // A move has no causing button. The left button is reported as held, which makes this a drag.
    void moveTo(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, m);
    }
    void release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
    }
    // Goes straight to the viewport, whichever window has the keyboard. With the default m, even a
    // press of Alt or Control carries no modifier flag, so the key code alone tells the tool about
    // it.
    void key(int k, bool down, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, k, m);
        QApplication::sendEvent(vp(), &e);
    }
    // The result depends on the current zoom and pivot. A point needed for a later comparison must
    // be read before the click or release that changes them.
    PointT<double> imageAt(QPoint p) const { return window->Viewport2Image(PointT<double>(p.x(), p.y())); }
};

// The expected zoom after one click, taken from the zoom steps themselves, so the tests hold no
// table of their own.
double nextStep(double z, bool in) { return in ? ImageScale(z).ZoomIn().value() : ImageScale(z).ZoomOut().value(); }

}  // namespace

TEST(HandTool, DragPansByTheViewDistanceOverTheScale)
{
    // The drag goes 50 pixels left and 20 down, so the pivot moves by +50/zoom and -20/zoom:
    // (+100, -40) at zoom 0.5 and (+50, -20) at zoom 1. The document is large enough for the view
    // to stay inside it at each of these zooms.
    for (double zoom : {0.5, 1.0, 3.0}) {
        SCOPED_TRACE(zoom);
        View v(4000, 3000);
        v.window->SetImagePivotZoom(DPoint(2000, 1500), zoom, false);
        SmartPtr<HandTool> hand(new HandTool);
        v.ws->SetTool(hand);
        const PointT<double> c0 = v.window->ImagePivot();
        v.press(QPoint(200, 150));
        v.moveTo(QPoint(180, 160));
        // The second move checks that the steps add up: 20 and then 30 pixels must pan exactly as
        // far as 50 in one go.
        v.moveTo(QPoint(150, 170));
        v.release(QPoint(150, 170));
        const PointT<double> c1 = v.window->ImagePivot();
        EXPECT_NEAR(c1.x, c0.x + 50 / zoom, 1e-9);
        EXPECT_NEAR(c1.y, c0.y - 20 / zoom, 1e-9);
        EXPECT_FALSE(hand->Pressed());
    }
}

TEST(HandTool, AltClickZoomsOutAndControlClickZoomsInKeepingThePointUnderTheMouse)
{
    View v(2000, 2000);
    SmartPtr<HandTool> hand(new HandTool);
    v.ws->SetTool(hand);
    const QPoint at(100, 80);
    // The rounds build on each other: Control zooms in from where the Alt click left the view,
    // which is why z0 and the point under the mouse are read anew.
    for (auto [keyCode, in] : std::vector<std::pair<int, bool>>{{Qt::Key_Alt, false}, {Qt::Key_Control, true}}) {
        const double z0 = v.window->ImageZoom();
        const PointT<double> under = v.imageAt(at);
        const Qt::KeyboardModifiers held = in ? Qt::ControlModifier : Qt::AltModifier;
        v.key(keyCode, true);
        // The mode follows the key press itself, before any click.
        EXPECT_EQ(hand->ZoomMode(), in ? 1 : -1);
        v.press(at, held);
        v.release(at, held);
        EXPECT_DOUBLE_EQ(v.window->ImageZoom(), nextStep(z0, in));
        const PointT<double> after = v.imageAt(at);
        // The tolerance is one view pixel in image units, for example 2 image pixels at zoom 0.5.
        EXPECT_NEAR(after.x, under.x, 1.0 / v.window->ImageZoom());
        EXPECT_NEAR(after.y, under.y, 1.0 / v.window->ImageZoom());
        v.key(keyCode, false);
        EXPECT_EQ(hand->ZoomMode(), 0);
    }
}

TEST(HandTool, ModifierWhileDraggingDoesNotSwitchAndEscapeStops)
{
    View v(4000, 3000);
    SmartPtr<HandTool> hand(new HandTool);
    v.ws->SetTool(hand);
    v.press(QPoint(200, 150));
    // The drag has already begun, so Alt must not turn it into a zoom click.
    v.key(Qt::Key_Alt, true);
    EXPECT_EQ(hand->ZoomMode(), 0);
    v.key(Qt::Key_Escape, true);
    EXPECT_FALSE(hand->Pressed());
    const PointT<double> c = v.window->ImagePivot();
    // The move still reports the left button as held. The pivot has to stay exactly where it was,
    // because Escape ended the drag.
    v.moveTo(QPoint(100, 100));
    EXPECT_EQ(v.window->ImagePivot(), c);
}

TEST(HandTool, ZoomAtTheLimitsChangesNothing)
{
    View v(2000, 2000);
    SmartPtr<HandTool> hand(new HandTool);
    v.ws->SetTool(hand);
    v.window->SetImageZoom(64.0, false);
    v.key(Qt::Key_Control, true);
    const PointT<double> c = v.window->ImagePivot();
    v.press(QPoint(10, 10));
    v.release(QPoint(10, 10));
    EXPECT_DOUBLE_EQ(v.window->ImageZoom(), 64.0);
    EXPECT_EQ(v.window->ImagePivot(), c);
    v.key(Qt::Key_Control, false);
}

TEST(ZoomTool, ClicksStepThroughTheZoomTableAndTheOptionSwapsThem)
{
    View v(2000, 2000);
    SmartPtr<ZoomTool> zoom(new ZoomTool);
    v.ws->SetTool(zoom);
    const QPoint at(120, 90);
    double z = v.window->ImageZoom();
    v.press(at);
    v.release(at);
    // One click is one step of the zoom table, not a fixed factor.
    EXPECT_DOUBLE_EQ(v.window->ImageZoom(), nextStep(z, true));
    z = v.window->ImageZoom();
    v.key(Qt::Key_Alt, true);
    v.press(at, Qt::AltModifier);
    v.moveTo(at + QPoint(40, 40), Qt::AltModifier);  // Alt: no rectangle, a click zoom
    EXPECT_FALSE(zoom->RectShown());
    // The release is 40 pixels away from the press on both axes, beyond the rectangle's threshold,
    // and still counts as one click.
    v.release(at + QPoint(40, 40), Qt::AltModifier);
    v.key(Qt::Key_Alt, false);
    EXPECT_DOUBLE_EQ(v.window->ImageZoom(), nextStep(z, false));

    // "Zoom out" checked: a plain click zooms out, Alt-click in.
    QWidget* panel = zoom->MakeShortPropertyUI();
    // The button is found by its object name and really clicked, so the path from the panel to the
    // tool is tested together with the option.
    QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("btnZoomOut")), Qt::LeftButton);
    EXPECT_TRUE(zoom->ZoomInverse());
    z = v.window->ImageZoom();
    v.press(at);
    v.release(at);
    EXPECT_DOUBLE_EQ(v.window->ImageZoom(), nextStep(z, false));
}

TEST(ZoomTool, RectangleAppearsAt20PixelsAndFitsItsImagePart)
{
    // Each axis is compared with 20 on its own: (19, 19) shows nothing although the diagonal is
    // nearly 27 pixels long, while (20, 0) and (0, 20) are enough. The negative drags check that
    // the distance counts and not the direction.
    struct Case {
        QPoint drag;
        bool shown;
    } cases[] = {{{19, 19}, false}, {{20, 0}, true}, {{0, 20}, true}, {{-19, 5}, false}, {{-25, -25}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag.x());
        View v(2000, 2000);
        SmartPtr<ZoomTool> zoom(new ZoomTool);
        v.ws->SetTool(zoom);
        const double z = v.window->ImageZoom();
        const QPoint start(150, 150);
        v.press(start);
        v.moveTo(start + c.drag);
        EXPECT_EQ(zoom->RectShown(), c.shown);
        // The bounds are compared for rectangles with an area. A drag along one axis reaches the
        // threshold too but has a side of length 0.
        if (c.shown && c.drag.x() != 0 && c.drag.y() != 0) {
            const RectT<double> b = const_cast<GPU::Decoration&>(zoom->ZoomRect()).ScreenBounds();
            // Bounds have positive sides whichever way the mouse went, so the drag (-25, -25) must
            // give 25 x 25.
            EXPECT_EQ(b.width(), std::abs(c.drag.x()));
            EXPECT_EQ(b.height(), std::abs(c.drag.y()));
        }
        // Both corners are converted before the release, because the release changes the zoom and
        // the pivot the conversion uses.
        const PointT<double> a = v.imageAt(start), e = v.imageAt(start + c.drag);
        v.release(start + c.drag);
        EXPECT_FALSE(zoom->RectShown());
        if (!c.shown) {
            EXPECT_DOUBLE_EQ(v.window->ImageZoom(), nextStep(z, true));  // a click at the release point
        } else if (c.drag.x() == 0 || c.drag.y() == 0) {
            // A rectangle without area only disappears.
            EXPECT_DOUBLE_EQ(v.window->ImageZoom(), z);
        } else {
            // The rectangle's image part fills the view: its centre is now the view's centre.
            EXPECT_NEAR(v.window->ImagePivot().x, (a.x + e.x) / 2, 1.0);
            EXPECT_NEAR(v.window->ImagePivot().y, (a.y + e.y) / 2, 1.0);
            // A rectangle of 25 x 25 pixels is far smaller than the 400 x 300 view, so fitting it
            // has to enlarge the image.
            EXPECT_GT(v.window->ImageZoom(), z);
        }
    }
}

TEST(ZoomTool, RectangleWhollyOutsideTheImageIsIgnored)
{
    // A 200 x 200 image in the middle of a 400 x 300 view at zoom 1: the view's top-left corner
    // lies outside the image.
    View v(200, 200);
    SmartPtr<ZoomTool> zoom(new ZoomTool);
    v.ws->SetTool(zoom);
    const double z = v.window->ImageZoom();
    const PointT<double> c = v.window->ImagePivot();
    // The image's top-left corner in the view: (400 - 200) / 2 = 100 and (300 - 200) / 2 = 50.
    const QPoint origin = [&] {
        const PointT<double> o = v.window->Image2Viewport(PointT<double>(0, 0));
        return QPoint(int(o.x), int(o.y));
    }();
    // The rectangle drawn next ends 5 pixels left of the image. The margin must be wide enough for
    // it to pass the 20-pixel threshold, or nothing would be shown to ignore.
    ASSERT_GT(origin.x(), 40);
    v.press(QPoint(2, 2));
    // From (2, 2) to (95, 40), left of the image and above it.
    v.moveTo(QPoint(origin.x() - 5, 40));
    ASSERT_TRUE(zoom->RectShown());
    v.release(QPoint(origin.x() - 5, 40));
    EXPECT_FALSE(zoom->RectShown());
    EXPECT_DOUBLE_EQ(v.window->ImageZoom(), z);
    EXPECT_EQ(v.window->ImagePivot(), c);

    // A rectangle reaching into the image zooms to that part only.
    v.press(QPoint(2, 2));
    // Ends at about (150, 100), so the rectangle covers a 50 x 50 pixel corner of the image.
    v.moveTo(origin + QPoint(50, 50));
    v.release(origin + QPoint(50, 50));
    EXPECT_GT(v.window->ImageZoom(), z);
}

TEST(ZoomTool, EscapeDuringARectangleZoomsNothingAndControlPans)
{
    View v(4000, 4000);
    SmartPtr<ZoomTool> zoom(new ZoomTool);
    v.ws->SetTool(zoom);
    const double z = v.window->ImageZoom();
    v.press(QPoint(100, 100));
    v.moveTo(QPoint(200, 200));
    ASSERT_TRUE(zoom->RectShown());
    v.key(Qt::Key_Escape, true);
    EXPECT_FALSE(zoom->RectShown());
    // The button was still down when Escape came. Its release must neither fit the dropped
    // rectangle nor count as a zoom click.
    v.release(QPoint(200, 200));
    EXPECT_DOUBLE_EQ(v.window->ImageZoom(), z);

    // Control held: a drag pans like the hand; releasing Control mid-drag keeps panning.
    v.key(Qt::Key_Control, true);
    const PointT<double> c0 = v.window->ImagePivot();
    v.press(QPoint(200, 150), Qt::ControlModifier);
    v.moveTo(QPoint(170, 150), Qt::ControlModifier);
    // Control goes up after 30 of the 50 pixels. The remaining 20 must still pan, so what the drag
    // does is settled at the press.
    v.key(Qt::Key_Control, false);
    v.moveTo(QPoint(150, 150));
    v.release(QPoint(150, 150));
    EXPECT_NEAR(v.window->ImagePivot().x, c0.x + 50 / z, 1e-9);
    EXPECT_DOUBLE_EQ(v.window->ImageZoom(), z);
    // Back in zoom mode afterwards.
    v.press(QPoint(150, 150));
    v.release(QPoint(150, 150));
    EXPECT_DOUBLE_EQ(v.window->ImageZoom(), nextStep(z, true));
}

TEST(ZoomTool, OptionIsSavedAndRestoredWithoutRunningTheSlot)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath("t.ini"), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    {
        // The first tool is gone before the second is made, so the option can come back through
        // the store alone.
        SmartPtr<ZoomTool> zoom(new ZoomTool);
        zoom->MakeShortPropertyUI();
        // The slot is called directly with the id that switches zooming out on; no mouse is
        // involved.
        zoom->OnZoomClicked(1);
        zoom->SaveParameters(settings);
    }
    EXPECT_TRUE(store.value("ZoomInverse").toBool());
    SmartPtr<ZoomTool> zoom(new ZoomTool);
    // Restored before this tool has a panel. The button made afterwards must take its checked
    // state from the tool.
    zoom->RestoreParameters(settings);
    EXPECT_TRUE(zoom->ZoomInverse());
    EXPECT_TRUE(zoom->MakeShortPropertyUI()->findChild<QToolButton*>(QStringLiteral("btnZoomOut"))->isChecked());
    // A clone starts with the option off.
    EXPECT_FALSE(static_cast<ZoomTool*>(zoom->Clone().get())->ZoomInverse());
}

TEST(ZoomTool, FitAndActualSizeButtons)
{
    View v(2000, 1000);
    SmartPtr<ZoomTool> zoom(new ZoomTool);
    v.ws->SetTool(zoom);
    QWidget* panel = zoom->MakeShortPropertyUI();
    auto* fit = panel->findChild<QPushButton*>(QStringLiteral("btnFitToView"));
    auto* actual = panel->findChild<QPushButton*>(QStringLiteral("btnActualSize"));
    EXPECT_EQ(actual->text(), QStringLiteral("100%"));
    QTest::mouseClick(fit, Qt::LeftButton);
    // The 2000 x 1000 document is larger than the 400 x 300 view on both sides, so fitting it has
    // to reduce it. The exact factor is left open.
    EXPECT_LT(v.window->ImageZoom(), 1.0);
    QTest::mouseClick(actual, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(v.window->ImageZoom(), 1.0);
}

TEST(ViewTools, TopBarEntriesAreTheToolButtonWithTheZoomControlsBesideIt)
{
    SmartPtr<HandTool> hand(new HandTool);
    SmartPtr<ZoomTool> zoom(new ZoomTool);
    struct Case {
        const char* name;
        Nemro::Document::WorkSpaceTool* tool;
        bool controls;
    };
    // The table borrows the tools; the two smart pointers above keep them alive through the loop.
    const Case cases[] = {{"hand", hand.get(), false}, {"zoom", zoom.get(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* top = c.tool->MakeShortPropertyUI();
        auto* entry = qobject_cast<Nemro::Document::Tool::CombinedTopUIWidget*>(top);
        // The cast gives null for any other widget class, so the test stops here before entry is
        // used.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(c.tool->MakeShortPropertyUI(), top);  // kept while it lives
        EXPECT_EQ(entry->toolButton()->property("nemroIcon").toString(), c.tool->IconName());
        EXPECT_EQ(entry->menu(), nullptr);  // no full panel to drop down
        // One condition covers both tools: the zoom entry must contain the button and the hand
        // entry must not.
        EXPECT_EQ(top->findChild<QToolButton*>(QStringLiteral("btnZoomOut")) != nullptr, c.controls);
    }
    // The zoom controls inside the entry still drive the tool and its settings.
    QTest::mouseClick(zoom->MakeShortPropertyUI()->findChild<QToolButton*>(QStringLiteral("btnZoomOut")), Qt::LeftButton);
    EXPECT_TRUE(zoom->ZoomInverse());
    QTemporaryDir dir;
    QSettings store(dir.filePath("t.ini"), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    zoom->SaveParameters(settings);
    EXPECT_TRUE(store.value("ZoomInverse").toBool());
}

// The main window may let its tools go while a top-bar entry is still delivering the click that
// led there: the entry must outlive that delivery and go when the event loop next runs.
TEST(ViewTools, AToolGoneWhileItsTopBarEntryDeliversAClickLeavesTheEntryUntilTheEventLoopRuns)
{
    struct Case {
        const char* name;
        bool zoom;
        const char* button;
    };
    const Case cases[] = {{"hand", false, "btnTool"}, {"zoom", true, "btnTool"}, {"zoom fit", true, "btnFitToView"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two branches have different types, so one is cast to the common base for the
        // conditional expression.
        SmartPtr<WorkSpaceTool> tool(c.zoom ? static_cast<WorkSpaceTool*>(new ZoomTool) : new HandTool);
        // QPointer turns null when the widget is deleted, so the test can watch the entry without
        // keeping it alive.
        QPointer<QWidget> top = tool->MakeShortPropertyUI();
        top->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top.data()));
        // The callback gives up the test's reference to the tool during the click, while the
        // entry's own button is still delivering it.
        Nemro::TestSupport::expectPanelOutlivesAClickThatEndsItsOwner(
            top, top->findChild<QAbstractButton*>(QString::fromLatin1(c.button)), [&] { tool.reset(); });
        EXPECT_FALSE(tool);
    }
}

// The English hints of the two tools: the tool's short name as a bold title in the hint colour,
// two line breaks, then how the tool is used.
TEST(ViewTools, EnglishHintsTitleTheToolAndSayHowItIsUsed)
{
    // Registers the compiled-in translation files. Without it, the resource path below may not be
    // found when they come from a static library.
    Q_INIT_RESOURCE(translations);
    QTranslator english;
    ASSERT_TRUE(english.load(":/translate/Translations/nemrolib_en.qm"));
    QCoreApplication::installTranslator(&english);
    SmartPtr<HandTool> hand(new HandTool);
    SmartPtr<ZoomTool> zoom(new ZoomTool);
    // The hints are taken while the English translator is installed, and it is removed before the
    // first comparison, so the tests that follow do not run with its texts.
    const QString handHint = hand->Description(), zoomHint = zoom->Description();
    QCoreApplication::removeTranslator(&english);
    // The title part of a hint. For the hand, %1 becomes "Hand", and the hint has to begin with
    // exactly this markup.
    const QString form = QStringLiteral("<FONT COLOR=\"#18115A\"><b>%1</b></FONT><br><br>");
    EXPECT_TRUE(handHint.startsWith(form.arg("Hand"))) << handHint.toStdString();
    EXPECT_TRUE(handHint.contains("Drag")) << handHint.toStdString();
    EXPECT_TRUE(handHint.contains("<b>Space</b>")) << handHint.toStdString();
    EXPECT_TRUE(zoomHint.startsWith(form.arg("Zoom"))) << zoomHint.toStdString();
    EXPECT_TRUE(zoomHint.contains("Alt-click to zoom out")) << zoomHint.toStdString();
    EXPECT_TRUE(zoomHint.contains("<b>Z</b>")) << zoomHint.toStdString();
    EXPECT_TRUE(zoomHint.contains("<b>+</b> and <b>-</b>")) << zoomHint.toStdString();
}

// The zoom and hand tools' temporary modes when a key's press or release goes to another window:
// Alt (zoom out) or Control (the hand) held in the view and let go in another window leave the
// next plain click a zoom in; a key held down since another window had the keyboard counts at
// the click that reports it held.
TEST(ZoomTool, KeysLetGoOrPressedInAnotherWindowCountAtTheClick)
{
    View v(2000, 2000);
    SmartPtr<ZoomTool> zoom(new ZoomTool);
    SmartPtr<HandTool> hand(new HandTool);
    const QPoint at(100, 80);
    for (const bool useHand : {false, true}) {
        SCOPED_TRACE(useHand ? "hand" : "zoom");
        if (useHand) v.ws->SetTool(hand);
        else v.ws->SetTool(zoom);
        for (const int keyCode : {int(Qt::Key_Alt), int(Qt::Key_Control)}) {
            SCOPED_TRACE(keyCode);
            // Each round starts with the keyboard in the view and at zoom 1, so a mode or zoom
            // left by the round before cannot hide a failure.
            Nemro::TestSupport::focusView(v.window.get(), v.vp());
            v.window->SetImagePivotZoom(DPoint(1000, 1000), 1.0, false);
            v.key(keyCode, true);
            Nemro::TestSupport::OtherWindow other;
            // From here the keyboard belongs to the other window. The key's release goes there,
            // and the view does not hear that the key is up.
            other.take();
            other.release(Qt::Key(keyCode));
            Nemro::TestSupport::focusView(v.window.get(), v.vp());
            v.press(at);
            v.release(at);
            // The click carries no modifier, and that has to outweigh the earlier key press: the
            // zoom tool steps in from 1, and the hand, whose plain click pans, leaves the zoom at
            // 1.
            EXPECT_DOUBLE_EQ(v.window->ImageZoom(), useHand ? 1.0 : nextStep(1.0, true));
        }
        // Alt held down while another window had the keyboard: the click reports it.
        v.window->SetImagePivotZoom(DPoint(1000, 1000), 1.0, false);
        // No key press was sent before this one. The modifier flag in the mouse event is the
        // tool's sole sign that Alt is down, and both tools must zoom out on it.
        v.press(at, Qt::AltModifier);
        v.release(at, Qt::AltModifier);
        EXPECT_DOUBLE_EQ(v.window->ImageZoom(), nextStep(1.0, false));
        // Lets the key go in the view, so that the next tool's round does not begin with Alt held.
        v.key(Qt::Key_Alt, false, Qt::AltModifier);
    }
}

// The space bar's temporary hand ends when the keyboard goes to another window with the space
// bar down (its release goes there): the next click is the zoom tool's again.
TEST(ZoomTool, TheSpaceBarsHandEndsWhenItsReleaseGoesToAnotherWindow)
{
    View v(2000, 2000);
    SmartPtr<ZoomTool> zoom(new ZoomTool);
    v.ws->SetTool(zoom);
    Nemro::TestSupport::focusView(v.window.get(), v.vp());
    v.key(Qt::Key_Space, true);
    // Space must really have started the temporary hand, or its end below would prove nothing.
    ASSERT_TRUE(v.window->LocalToolActive());
    Nemro::TestSupport::OtherWindow other;
    other.take();
    other.release(Qt::Key_Space);
    // Checked before the view gets the keyboard back: losing it is enough to end the temporary
    // tool.
    EXPECT_FALSE(v.window->LocalToolActive());
    Nemro::TestSupport::focusView(v.window.get(), v.vp());
    const double z0 = v.window->ImageZoom();
    v.press(QPoint(100, 80));
    v.release(QPoint(100, 80));
    // The zoom changes by one step, so the click went to the zoom tool; the hand's plain click
    // would have left it alone.
    EXPECT_DOUBLE_EQ(v.window->ImageZoom(), nextStep(z0, true));
}
