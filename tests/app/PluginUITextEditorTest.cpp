// The text layer editor in the main window: the window's own maker builds it from the text tool's
// rectangle with its panel in one transaction; typed text and OK make one history step, Cancel
// leaves the document as it was.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/HotKeys.h"
#include "app/PluginUI.h"
#include "document/layers/TextLayer.h"
#include "document/xform/TextLayerEditor.h"
#include "gui/FontComboBox.h"
#include "gui/Rollup.h"
#include "style/StyleManager.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace PluginUITextEditorTestLocal {

namespace PI = Nemro::Platform;
namespace Doc = Nemro::Document;
using Nemro::AppTest::ApplicationFixture;
using Nemro::AppTest::LocalHost;

namespace {

struct Window {
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    std::unique_ptr<PluginUI> window;

    Window()
    {
        host.setUp(PI::plugInModeRGBColor, 64, 48, 3, false, 1);
        window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        QApplication::processEvents();
    }
    ~Window()
    {
        // The editor hands its panel to deleteLater; deliver that before the application goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        hotKeyList.clear();
    }
    Doc::Filters::TextLayerEditor* open(QRect rect)
    {
        window->OnCreateTextLayerEditor(rect, 0);
        QApplication::processEvents();
        return qobject_cast<Doc::Filters::TextLayerEditor*>(window->WorkSpace().CurrentFilter().get());
    }
    void press(Doc::Filters::TextLayerEditor* editor, QDialogButtonBox::StandardButton which)
    {
        QTest::mouseClick(editor->Ui().buttonBox->button(which), Qt::LeftButton);
        for (int i = 0; i < 20 && window->WorkSpace().CurrentFilter(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

int undoPosition(const Doc::WorkSpace& ws)
{
    int group = 0, position = -1;
    if (!ws.History().GetUndoPosition(group, position)) return -1;
    return position;
}

}  // namespace

TEST(PluginUITextEditor, TypedTextAndOkMakeOneHistoryStep)
{
    Window f;
    ASSERT_EQ(PluginUI::textEditorMaker, &Doc::Filters::MakeTextLayerEditor);
    const int before = undoPosition(f.window->WorkSpace());
    Doc::Filters::TextLayerEditor* editor = f.open(QRect(4, 5, 1, 1));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(f.window->WorkSpace().InTransaction());
    ASSERT_NE(editor->Panel(), nullptr);
    EXPECT_TRUE(editor->Panel()->isVisibleTo(f.window.get()));
    ASSERT_NE(editor->Transform(), nullptr);
    ASSERT_NE(editor->Transform()->viewport, nullptr);
    QTest::keyClicks(editor->Transform()->viewport, QStringLiteral("Ab 1"));
    EXPECT_EQ(editor->textDocument->toPlainText(), QStringLiteral("Ab 1"));
    f.press(editor, QDialogButtonBox::Ok);
    EXPECT_EQ(f.window->WorkSpace().CurrentFilter().get(), nullptr);
    EXPECT_FALSE(f.window->WorkSpace().InTransaction());
    EXPECT_EQ(undoPosition(f.window->WorkSpace()), before + 1);
    const Doc::ActiveLayers& active = f.window->WorkSpace().GetActiveLayers();
    ASSERT_EQ(active.layers.size(), 1u);
    const Doc::Layer* l = f.window->WorkSpace().Document()->GetLayer(active.layers.front()).get();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Type(), Doc::LayerTypeText);
    EXPECT_EQ(l->Name(), QStringLiteral("Ab 1"));
}

TEST(PluginUITextEditor, CancelLeavesTheDocument)
{
    Window f;
    const Doc::DocumentData* before = f.window->WorkSpace().Document().get();
    Doc::Filters::TextLayerEditor* editor = f.open(QRect(2, 2, 30, 20));
    ASSERT_NE(editor, nullptr);
    const QPointer<QWidget> panel = editor->Panel();
    ASSERT_FALSE(panel.isNull());
    QTest::keyClicks(editor->Transform()->viewport, QStringLiteral("gone"));
    f.press(editor, QDialogButtonBox::Cancel);
    EXPECT_EQ(f.window->WorkSpace().CurrentFilter().get(), nullptr);
    EXPECT_FALSE(f.window->WorkSpace().InTransaction());
    EXPECT_EQ(f.window->WorkSpace().Document().get(), before);
    // The editor's panel goes with it while the window stays (the window's box only lets go of it).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
}

TEST(PluginUITextEditor, EachEditorsPanelIsFreedWhileTheWindowStays)
{
    Window f;
    for (int round = 0; round < 2; ++round) {
        Doc::Filters::TextLayerEditor* editor = f.open(QRect(2 + round, 2, 30, 20));
        ASSERT_NE(editor, nullptr);
        const QPointer<QWidget> panel = editor->Panel();
        ASSERT_FALSE(panel.isNull());
        EXPECT_TRUE(panel->isVisibleTo(f.window.get()));
        QTest::keyClicks(editor->Transform()->viewport, QStringLiteral("ab"));
        f.press(editor, round == 0 ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        ASSERT_EQ(f.window->WorkSpace().CurrentFilter().get(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(panel.isNull()) << "round " << round;
    }
}

// The window's own crop editor maker (other tests replace it and leave none).
const PluginUI::CropEditorMaker windowCropMaker = PluginUI::cropEditorMaker;

// Every visible combo box of `panel` lies inside the panel without running under a neighbour,
// has at least the width it asks for and, when `whole`, holds its text whole as the style draws
// it.
void expectBoxesWhole(QWidget* panel, bool whole)
{
    for (QComboBox* box : panel->findChildren<QComboBox*>()) {
        if (!box->isVisible())
            continue;
        SCOPED_TRACE(box->objectName().toStdString() + " " + box->currentText().toStdString());
        EXPECT_GE(box->width(), box->minimumSizeHint().width()) << "the column squeezed the box";
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.currentText = box->currentText();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        if (whole)
            EXPECT_GE(field.width() - 2, box->fontMetrics().horizontalAdvance(box->currentText())) << "box " << box->width();
        const QRect at(box->mapTo(panel, QPoint(0, 0)), box->size());
        EXPECT_LE(at.right(), panel->width() - 1) << "the box runs out of the panel";
        for (QWidget* other : panel->findChildren<QWidget*>()) {
            if (other == box || !other->isVisible() || other->isAncestorOf(box) || box->isAncestorOf(other) ||
                other->isWindow() || other->parentWidget() != box->parentWidget())
                continue;
            EXPECT_FALSE(at.intersects(QRect(other->mapTo(panel, QPoint(0, 0)), other->size())))
                << "the box runs under " << other->objectName().toStdString();
        }
    }
}

// In the window's side column, under the program's style, the text and crop panels' boxes get
// the width they need for what they show: the font family box holds "DejaVu Sans" whole; the
// crop panel's ratio list, showing "Without restriction", stays beside the ratio boxes with its
// arrow in sight.
TEST(PluginUITextEditor, ThePanelsBoxesShowTheirTextsWholeInTheColumn)
{
    Window f;
    using Nemro::Style::StyleManager;
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")), 1.0);
    f.window->resize(1200, 1000);
    QApplication::processEvents();
    {
        SCOPED_TRACE("text panel");
        Doc::Filters::TextLayerEditor* editor = f.open(QRect(2, 2, 30, 20));
        ASSERT_NE(editor, nullptr);
        auto* family = static_cast<QComboBox*>(editor->Ui().cbFontDB);
        const int at = family->findText(QStringLiteral("DejaVu Sans"));
        ASSERT_GE(at, 0);
        family->setCurrentIndex(at);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        expectBoxesWhole(editor->Panel(), true);
        f.press(editor, QDialogButtonBox::Cancel);
    }
    {
        SCOPED_TRACE("crop panel");
        const PluginUI::CropEditorMaker before = PluginUI::cropEditorMaker;
        PluginUI::cropEditorMaker = windowCropMaker;
        f.window->OnCreateCropEditor(QRect(QPoint(10, 10), QPoint(49, 39)));
        PluginUI::cropEditorMaker = before;
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QWidget* panel = f.window->form().boxToolParams->content();
        ASSERT_NE(panel, nullptr);
        auto* ratio = panel->findChild<QComboBox*>(QStringLiteral("comboAspList"));
        ASSERT_NE(ratio, nullptr);
        EXPECT_EQ(ratio->currentText(), QStringLiteral("Without restriction"));
        expectBoxesWhole(panel, false);
    }
}

}  // namespace PluginUITextEditorTestLocal
