// The move, hand and zoom tools in the main window: their places in the palette, the hot keys
// that choose them, and the move tool's free-transform request reaching the window.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/HotKeys.h"
#include "app/PluginUI.h"
#include "app/ToolPalette.h"
#include "document/tools/move/MoveTool.h"
#include "document/tools/view/HandTool.h"
#include "document/tools/view/ZoomTool.h"
#include "document/xform/TransformEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace PluginUIMoveToolsTestLocal {

namespace PI = Nemro::Platform;
namespace Doc = Nemro::Document;
using Nemro::AppTest::ApplicationFixture;
using Nemro::AppTest::LocalHost;

namespace {

std::vector<Doc::XFormUtils::sXFromLParam> g_requests;

Nemro::SmartPtr<Doc::WorkSpaceFilter> recordTransform(const Doc::XFormUtils::sXFromLParam& mode)
{
    g_requests.push_back(mode);
    return Nemro::SmartPtr<Doc::WorkSpaceFilter>();
}

struct Window {
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    std::unique_ptr<PluginUI> window;

    Window()
    {
        host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
        window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        QApplication::processEvents();
    }
    PluginUI::TransformEditorMaker maker = PluginUI::transformEditorMaker;
    ~Window()
    {
        window.reset();
        PluginUI::transformEditorMaker = maker;
        hotKeyList.clear();
    }
};

} // namespace

TEST(PluginUIMoveTools, ThePaletteHoldsMoveHandAndZoomAndTheirKeysChooseThem)
{
    Window f;
    const PluginUI::ToolIds& ids = f.window->toolIds();
    auto* palette = f.window->palette();
    ASSERT_NE(ids.move, 0);
    ASSERT_NE(ids.hand, 0);
    ASSERT_NE(ids.zoom, 0);
    EXPECT_LT(ids.move, ids.hand);
    EXPECT_LT(ids.hand, ids.zoom);
    EXPECT_TRUE(qobject_cast<Doc::Tool::MoveTool*>(palette->getRTool(ids.move).get()));
    EXPECT_TRUE(qobject_cast<Doc::Tool::HandTool*>(palette->getRTool(ids.hand).get()));
    EXPECT_TRUE(qobject_cast<Doc::Tool::ZoomTool*>(palette->getRTool(ids.zoom).get()));
    // Their buttons show the tools' own icons.
    for (int id : {ids.move, ids.hand, ids.zoom})
        EXPECT_FALSE(palette->getToolAction(id)->icon().isNull()) << id;
    // Both views take the hand and the zoom; the move tool only the first.
    EXPECT_EQ(palette->getRTool(ids.hand)->GetViewportMask(), 3);
    EXPECT_EQ(palette->getRTool(ids.move)->GetViewportMask(), 1);

    struct Key {
        int key;
        int id;
    } keys[] = {{Qt::Key_Z, ids.zoom}, {Qt::Key_M, ids.move}};
    for (const Key& k : keys) {
        QTest::keyClick(f.window.get(), Qt::Key(k.key));
        QApplication::processEvents();
        EXPECT_EQ(f.window->WorkSpace().CurrentTool().get(), palette->getRTool(k.id).get()) << k.key;
    }
}

TEST(PluginUIMoveTools, TheMoveToolsFreeTransformRequestReachesTheWindow)
{
    Window f;
    g_requests.clear();
    PluginUI::transformEditorMaker = recordTransform;
    auto* move = qobject_cast<Doc::Tool::MoveTool*>(f.window->palette()->getRTool(f.window->toolIds().move).get());
    ASSERT_NE(move, nullptr);
    move->emitFreeTransform();
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_TRUE(g_requests[0].startDrag);

    // Without a transform editor the window says so (standard error here) and opens nothing.
    PluginUI::transformEditorMaker = nullptr;
    move->emitFreeTransform();
    EXPECT_EQ(f.window->WorkSpace().CurrentFilter().get(), nullptr);
    EXPECT_FALSE(f.window->WorkSpace().InTransaction());
}

// The window's own maker builds the transform editor: the move tool's request opens it with its
// panel in one transaction, and its Cancel closes it leaving the document as it was.
TEST(PluginUIMoveTools, TheFreeTransformOpensTheTransformEditorAndCancelLeavesTheDocument)
{
    Window f;
    ASSERT_EQ(PluginUI::transformEditorMaker, &Doc::Filters::MakeTransformEditor);
    auto* move = qobject_cast<Doc::Tool::MoveTool*>(f.window->palette()->getRTool(f.window->toolIds().move).get());
    ASSERT_NE(move, nullptr);
    const Doc::DocumentData* before = f.window->WorkSpace().Document().get();
    move->emitFreeTransform();
    QApplication::processEvents();
    auto* editor = qobject_cast<Doc::Filters::TransformEditor*>(f.window->WorkSpace().CurrentFilter().get());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(f.window->WorkSpace().InTransaction());
    ASSERT_NE(editor->Panel(), nullptr);
    EXPECT_TRUE(editor->Panel()->isVisibleTo(f.window.get()));
    QTest::mouseClick(editor->Ui().buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    for (int i = 0; i < 20 && f.window->WorkSpace().CurrentFilter(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(f.window->WorkSpace().CurrentFilter().get(), nullptr);
    EXPECT_FALSE(f.window->WorkSpace().InTransaction());
    EXPECT_EQ(f.window->WorkSpace().Document().get(), before);
}

// The transform panel in the window's right column, in every language: each numeric field shows
// its whole value with its unit ("200.00 px", "100.00 %", "0.00 °"), none cut at its right end.
TEST(PluginUIMoveTools, TheTransformPanelsFieldsShowTheirWholeValueInEveryLanguage)
{
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    host.setUp(PI::plugInModeRGBColor, 400, 300, 3, false, 1);
    PluginUI window(nullptr, &host.record, &result);
    window.resize(1000, 760);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    QApplication::processEvents();
    auto* move = qobject_cast<Doc::Tool::MoveTool*>(window.palette()->getRTool(window.toolIds().move).get());
    ASSERT_NE(move, nullptr);
    for (const char* language : {"en", "de", "fr", "es", "ru", "it", "pt", "jp"}) {
        SCOPED_TRACE(language);
        app.app->switchLanguage(QLatin1String(language));
        QApplication::processEvents();
        move->emitFreeTransform();
        QApplication::processEvents();
        auto* editor = qobject_cast<Doc::Filters::TransformEditor*>(window.WorkSpace().CurrentFilter().get());
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->Panel(), nullptr);
        QApplication::processEvents();
        int fields = 0;
        for (QDoubleSpinBox* field : editor->Panel()->findChildren<QDoubleSpinBox*>()) {
            if (!field->isVisible()) continue;
            ++fields;
            const QLineEdit* line = field->findChild<QLineEdit*>();
            ASSERT_NE(line, nullptr);
            // The line's text area: its contents less the two pixels it keeps at each side.
            const int room = line->contentsRect().width() - line->textMargins().left() - line->textMargins().right() - 4;
            EXPECT_GE(room, line->fontMetrics().horizontalAdvance(field->text()))
                << field->objectName().toStdString() << " \"" << field->text().toStdString() << "\" in "
                << field->width() << " px";
        }
        EXPECT_EQ(fields, 7);
        QTest::mouseClick(editor->Ui().buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        for (int i = 0; i < 40 && window.WorkSpace().CurrentFilter(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_EQ(window.WorkSpace().CurrentFilter().get(), nullptr);
    }
    hotKeyList.clear();
}

}  // namespace PluginUIMoveToolsTestLocal
