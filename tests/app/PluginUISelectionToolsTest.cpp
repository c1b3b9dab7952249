// The selection, crop, text and eyedropper tools in the main window's tool table: their places in
// the palette, the crop and text tools' requests reaching the window's editor makers, and the
// eyedropper's colour reaching the colour the tools paint with.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/HotKeys.h"
#include "app/PluginUI.h"
#include "app/ToolPalette.h"
#include "dataview/ImageWindow.h"
#include "document/tools/misc/CropTextTools.h"
#include "document/tools/misc/EyeDropTool.h"
#include "document/tools/selection/SelectionTools.h"
#include "gpu/FastViewport.h"
#include "gui/ColorWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

namespace PluginUISelectionToolsTestLocal {

namespace PI = Nemro::Platform;
namespace Doc = Nemro::Document;
namespace Tool = Nemro::Document::Tool;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using namespace Nemro::AppTest;

namespace {

// The tests' recorders below are plain functions with no object to write to, so what they receive
// is kept at file scope and read back by the test bodies.
struct EditorRequests {
    std::vector<RectT<int>> crops;
    // Each entry pairs the requested rectangle with the layer number handed over beside it.
    std::vector<std::pair<RectT<int>, unsigned>> texts;
};
EditorRequests g_requests;

// Takes the place of the window's crop editor maker. It notes the rectangle and returns an empty
// pointer, so a test sees the request without a real editor being made.
Nemro::SmartPtr<Doc::WorkSpaceFilter> recordCrop(const RectT<int>& r)
{
    g_requests.crops.push_back(r);
    return {};
}

Nemro::SmartPtr<Doc::WorkSpaceFilter> recordText(const RectT<int>& r, unsigned layer)
{
    g_requests.texts.emplace_back(r, layer);
    return {};
}

// The window's own text editor maker, given back after each test.
const PluginUI::TextEditorMaker windowTextMaker = PluginUI::textEditorMaker;

// Members are destroyed in reverse order, so the application comes first and outlives the host and
// the window. The window is given pointers to the host's record and to the result, and both must
// stay in place for as long as it exists.
struct Window {
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    std::unique_ptr<PluginUI> window;

    Window()
    {
        // The record is shared by the whole program, so it is emptied here; otherwise a count of
        // one request would include those of an earlier test.
        g_requests = EditorRequests();
        PluginUI::cropEditorMaker = recordCrop;
        PluginUI::textEditorMaker = recordText;
        host.setUp(PI::plugInModeRGBColor, 80, 60, 3, false, 1);
        // Each pixel's colour tells its position: red is three times the column and green four
        // times the row. The largest values, 79 * 3 = 237 and 59 * 4 = 236, still fit a byte, so
        // no two columns or rows look alike.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                *host.at(x, y, 0) = static_cast<unsigned char>(x * 3);
                *host.at(x, y, 1) = static_cast<unsigned char>(y * 4);
                *host.at(x, y, 2) = 77;
            }
        window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
        window->resize(900, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        QApplication::processEvents();
        // The tests turn image positions into viewport positions with whole-pixel expectations, so
        // the zoom is set before any of them calls view().
        window->zoomScaleToOne();
        QApplication::processEvents();
    }
    ~Window()
    {
        // The window goes first, while the recorders and the hot key list are still in place. The
        // makers belong to the class and not to this window, so they have to be put back by hand.
        window.reset();
        PluginUI::cropEditorMaker = nullptr;
        PluginUI::textEditorMaker = windowTextMaker;
        // The list is global too; entries left in it would be seen by the next test that searches
        // it.
        hotKeyList.clear();
    }
    Nemro::GPU::FastViewport* vp() { return window->form().mainView->MasterViewport(); }
    // Gives the viewport pixel that holds an image position. The tiny addition keeps a result such
    // as 24.9999999999, meant as 25, from being floored to 24.
    QPoint view(double x, double y)
    {
        const PointT<double> v = vp()->Image2Viewport(PointT<double>(x, y));
        return QPoint(int(std::floor(v.x + 1e-9)), int(std::floor(v.y + 1e-9)));
    }
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The button argument names what changed and the buttons argument what is held afterwards.
        // A move therefore carries no button but a held left one, and a release the reverse.
        QMouseEvent e(type, QPointF(pos), QPointF(vp()->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp(), &e);
    }
    // The midpoint move makes the tool see a gradual drag, not a jump from press to release.
    void drag(QPoint a, QPoint b)
    {
        mouse(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, (a + b) / 2, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    }
    void choose(int id) { window->SetTabTool(window->palette()->getRTool(id), true); }
};

} // namespace

TEST(PluginUISelectionTools, TheToolsStandInTheTableWithTheirMenuAndHotKeys)
{
    Window f;
    Nemro::GuiTool::ToolPalette* p = f.window->palette();
    const PluginUI::ToolIds& ids = f.window->toolIds();
    // An id of 0 means the tool has no place in the palette, and the lookups below need real ids.
    ASSERT_NE(ids.selectionMenu, 0);
    ASSERT_NE(ids.crop, 0);
    ASSERT_NE(ids.text, 0);
    ASSERT_NE(ids.eyeDropper, 0);
    // The menu holds the four shapes in order, the rectangle first.
    QMenu* menu = p->getMenuAction(ids.selectionMenu)->menu();
    ASSERT_NE(menu, nullptr);
    const char* const names[] = {"Nemro::Document::Tool::RectangleSelectionTool",
                                 "Nemro::Document::Tool::EllipseSelectionTool",
                                 "Nemro::Document::Tool::FreelinesSelectionTool",
                                 "Nemro::Document::Tool::PolylinesSelectionTool"};
    for (const char* n : names) {
        const int id = p->FindTool(n);
        ASSERT_NE(id, 0) << n;
        // Checks the lookup in both directions: the id found by class name must lead back to a
        // tool of exactly that class.
        EXPECT_STREQ(p->getRTool(id)->metaObject()->className(), n);
    }
    EXPECT_EQ(p->getActiveTool(ids.selectionMenu), p->FindTool(names[0]));
    auto* crop = dynamic_cast<Tool::CropTool*>(p->getRTool(ids.crop).get());
    ASSERT_NE(crop, nullptr);
    EXPECT_TRUE(crop->limitToImage);
    // The order of the bar: selection menu before crop before text before the eyedropper.
    const QList<QAction*> actions = p->actions();
    auto index = [&](QAction* a) { return actions.indexOf(a); };
    EXPECT_LT(index(p->getMenuAction(ids.selectionMenu)), index(p->getToolAction(ids.crop)));
    EXPECT_LT(index(p->getToolAction(ids.crop)), index(p->getToolAction(ids.text)));
    EXPECT_LT(index(p->getToolAction(ids.text)), index(p->getToolAction(ids.eyeDropper)));
    // "I" chooses the eyedropper, "V" the selection menu's tool.
    bool eye = false, sel = false;
    for (const s_actionDef& d : hotKeyList) {
        if (QLatin1String(d.name) == QLatin1String("Eye Dropper")) eye = d.defaultKeys.contains(QKeySequence(Qt::Key_I));
        if (QLatin1String(d.name) == QLatin1String("Selection Tools")) sel = d.defaultKeys.contains(QKeySequence(Qt::Key_V));
    }
    EXPECT_TRUE(eye);
    EXPECT_TRUE(sel);
}

TEST(PluginUISelectionTools, CropAndTextRequestsReachTheWindowsEditors)
{
    Window f;
    const PluginUI::ToolIds& ids = f.window->toolIds();
    f.choose(ids.crop);
    f.drag(f.view(25, 16), f.view(45, 30));
    QApplication::processEvents();
    // Exactly one request: the two moves during the drag must not send their own.
    ASSERT_EQ(g_requests.crops.size(), 1u);
    // The right and bottom edges equal the release point, giving 20 by 14 pixels.
    EXPECT_EQ(g_requests.crops[0], RectT<int>(25, 16, 45, 30));

    f.choose(ids.text);
    f.mouse(QEvent::MouseButtonPress, f.view(32.5, 19.5), Qt::LeftButton, Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, f.view(32.5, 19.5), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    ASSERT_EQ(g_requests.texts.size(), 1u);
    // A click without a drag asks for an empty rectangle at the pixel clicked: 32.5, 19.5 becomes
    // 32, 19 on both corners.
    EXPECT_EQ(g_requests.texts[0].first, RectT<int>(32, 19, 32, 19));
    EXPECT_EQ(g_requests.texts[0].second, 0u);
}

TEST(PluginUISelectionTools, ARectangleSelectionThenTheEyedroppersColourBecomesThePanelColour)
{
    Window f;
    const PluginUI::ToolIds& ids = f.window->toolIds();
    // The menu's id stands for the group, so the tool currently active in it is looked up first.
    f.choose(f.window->palette()->getActiveTool(ids.selectionMenu));
    auto* tool = dynamic_cast<Tool::ShapeSelectionTool*>(f.window->WorkSpace().CurrentTool().get());
    ASSERT_NE(tool, nullptr);
    // Past the guard the tool sets when it is made. The corners lie away from the image's edges,
    // which the window's snapping would pull them to.
    tool->SetGuardClock([] { return std::chrono::steady_clock::now() + std::chrono::hours(1); });
    f.drag(f.view(24, 18), f.view(50, 41));
    QElapsedTimer t;
    t.start();
    // The selection may be finished by a job after the release, so events are run until the
    // transaction is closed and the job done. The 20 second limit ends a stuck wait, and the
    // checks below then decide.
    while ((tool->IsTransactionOpen() || tool->JobInProcessing()) && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto& doc = f.window->WorkSpace().Document();
    const auto& sel = doc->GetSelection(f.window->WorkSpace().ActiveSelection(), true);
    ASSERT_TRUE(sel);
    // The bounds are shifted by the selection's offset to compare them in image coordinates.
    EXPECT_EQ(sel->OpacityBounds().translated(sel->Offset()), RectT<int>(24, 18, 50, 41));

    f.choose(ids.eyeDropper);
    f.mouse(QEvent::MouseButtonPress, f.view(30.5, 22.5), Qt::LeftButton, Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, f.view(30.5, 22.5), Qt::LeftButton, Qt::NoButton);
    // No events are run after the click, so the colour must have arrived while the mouse events
    // were handled. Pixel 30, 22 holds 30 * 3 = 90, 22 * 4 = 88 and the constant 77.
    const QColor c = f.window->toolColorWell()->color().GetQColor();
    EXPECT_EQ(c.red(), 90);
    EXPECT_EQ(c.green(), 88);
    EXPECT_EQ(c.blue(), 77);
}

TEST(PluginUISelectionTools, TheEnglishCatalogueNamesTheModesAndHints)
{
    Window f;
    // Qt returns the source text when it finds no translation. The expected strings differ from
    // their sources, so they appear only if the English catalogue is loaded.
    f.window->setLang(QStringLiteral("en"));
    EXPECT_EQ(QCoreApplication::translate("Brushes", "Include to selection", "SelectionTool"), QStringLiteral("Add"));
    EXPECT_EQ(QCoreApplication::translate("Brushes", "Empty layer data inadmissible"), QStringLiteral("Invalid layer data"));
    EXPECT_TRUE(QCoreApplication::translate("DocumentTools", "HINT_Eyedropper")
                    .startsWith(QStringLiteral("<FONT COLOR=\"#18115A\"><b>Eyedropper</b></FONT><br><br>")));
    EXPECT_EQ(QCoreApplication::translate("UndoRedo", "Polylines Selection"), QStringLiteral("Polygonal Lasso"));
}

}  // namespace PluginUISelectionToolsTestLocal
