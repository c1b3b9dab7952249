// The main window with its whole tool table as a user drives it: hot keys against menu
// mnemonics and while a mouse button is held, double clicks on the hand and zoom buttons, the
// keyboard after a panel field, the wheel over the side column, the hint texts, help, the current
// tool's top-bar entry, the colour dialog's eye dropper over the document and guidelines dragged
// out of the rulers.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/HotKeys.h"
#include "app/PluginUI.h"
#include "document/panels/LayersComponent.h"
#include "app/ToolPalette.h"
#include "datastorage/pixels/ColorExchange.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "dataview/Rulers.h"
#include "document/CombinerUI.h"
#include "document/colorpanels/ColorComponent.h"
#include "document/layers/MetaData.h"
#include "document/layers/LayerGroup.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "gpu/FastViewport.h"
#include "gui/ColorDialog.h"
#include "gui/ColorFields.h"
#include "gui/ColorWidget.h"
#include "gui/PopupDialog.h"
#include "gui/PopupSlider.h"
#include "gui/Rollup.h"
#include "shell/HintTexts.h"
#include "support/MessageCatcher.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <QWindow>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>

namespace PluginUIInputLocal {

namespace PI = Nemro::Platform;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;
using Nemro::AppTest::ApplicationFixture;
using Nemro::AppTest::LocalHost;

namespace {

struct Window {
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    std::unique_ptr<PluginUI> window;

    ~Window()
    {
        window.reset();
        hotKeyList.clear();
    }
    void open(int w = 8, int h = 8, QSize size = QSize(1000, 760))
    {
        host.setUp(PI::plugInModeRGBColor, w, h, 3, false, 1);
        window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
        window->resize(size);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        QApplication::processEvents();
    }
    const Ui_PluginUIClass& ui() const { return window->form(); }
    Nemro::GuiTool::ToolPalette* palette() const { return window->palette(); }
    Doc::WorkSpaceTool* tool(int id) const { return palette()->getRTool(id).get(); }
    Doc::WorkSpaceTool* current() const { return window->CurrentTool().get(); }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(to, Qt::Key(k), m);
        QApplication::processEvents();
    }
};

// Runs `step` while a poller reads the text of each modal dialog that opens and closes it with
// its first button.
std::vector<QString> modalTexts(const std::function<void()>& step)
{
    std::vector<QString> texts;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        QString text;
        for (QLabel* l : modal->findChildren<QLabel*>())
            text += l->text() + QLatin1Char('\n');
        texts.push_back(text);
        if (auto* box = modal->findChild<QDialogButtonBox*>(); box && !box->buttons().isEmpty())
            box->buttons().front()->click();
        else if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
    });
    poll.start();
    step();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QApplication::processEvents();
    return texts;
}

bool looksLikeKey(const QString& tip)
{
    static const QRegularExpression key(QStringLiteral("^[A-Za-z0-9_ %]*HINT[A-Za-z0-9_ %]*$"));
    return key.match(tip.trimmed()).hasMatch();
}

} // namespace

TEST(PluginUIInput, AltHChoosesTheHandToolEvenThoughTheHelpMenuHasThatMnemonic)
{
    Window f;
    f.open();
    ASSERT_NE(f.window->toolIds().hand, 0);
    ASSERT_NE(f.current(), f.tool(f.window->toolIds().hand));
    f.key(Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(f.current(), f.tool(f.window->toolIds().hand));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the Help menu opened";
    // The other hot keys are untouched.
    f.key(Qt::Key_Z);
    EXPECT_EQ(f.current(), f.tool(f.window->toolIds().zoom));
}

// A hot key pressed while a mouse button is held does nothing; released, the key works.
TEST(PluginUIInput, HotKeysRestWhileAMouseButtonIsHeld)
{
    Window f;
    f.open();
    const int zoom = f.window->toolIds().zoom;
    ASSERT_NE(zoom, 0);
    ASSERT_NE(f.current(), f.tool(zoom));
    // The button goes down over the hint text, where a press does nothing else.
    QWidget* hints = f.ui().PLtextInfo->isVisible() ? f.ui().PLtextInfo : f.ui().PLtextInfo_2;
    QWindow* handle = f.window->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPoint at = hints->mapTo(f.window.get(), hints->rect().center());
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::LeftButton);
    f.key(Qt::Key_Z);
    EXPECT_NE(f.current(), f.tool(zoom)) << "a hot key acted during a drag";
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    f.key(Qt::Key_Z);
    EXPECT_EQ(f.current(), f.tool(zoom));
}

// A double click on the hand tool's button fits the image to the view; on the zoom tool's
// button it shows the image at 100 %.
TEST(PluginUIInput, DoubleClicksOnTheHandAndZoomButtonsFitAndShowOneToOne)
{
    Window f;
    f.open(1600, 1200);
    Nemro::GuiTool::ToolPalette* palette = f.palette();
    // The palette's button of a tool: the one whose first action is the tool's.
    auto button = [&](int id) -> QToolButton* {
        QAction* action = palette->getToolAction(id);
        for (QToolButton* b : palette->findChildren<QToolButton*>())
            if (b->isVisible() && !b->actions().isEmpty() && b->actions().front() == action) return b;
        return nullptr;
    };
    QWidget* hand = button(f.window->toolIds().hand);
    QWidget* zoom = button(f.window->toolIds().zoom);
    ASSERT_TRUE(hand && zoom);
    Nemro::DataView::ImageWindow* view = f.ui().mainView;
    view->SetImageZoom(1.0, true);
    QApplication::processEvents();
    ASSERT_DOUBLE_EQ(view->ImageZoom(), 1.0);
    QTest::mouseDClick(hand, Qt::LeftButton, Qt::NoModifier, hand->rect().center());
    QApplication::processEvents();
    const double fitted = view->ImageZoom();
    EXPECT_LT(fitted, 1.0) << "the 1600 x 1200 image fits the view";
    QTest::mouseDClick(zoom, Qt::LeftButton, Qt::NoModifier, zoom->rect().center());
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(view->ImageZoom(), 1.0);
}

TEST(PluginUIInput, EnterOrEscapeInAPanelFieldGivesTheKeysBackToTheImage)
{
    for (int end : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
        SCOPED_TRACE(end);
        Window f;
        f.open();
        QAbstractSpinBox* field = nullptr;
        for (QAbstractSpinBox* s : f.ui().boxToolParams->findChildren<QAbstractSpinBox*>())
            if (s->isVisible() && s->isEnabled())
                field = s;
        ASSERT_NE(field, nullptr) << "the brush panel shows no number field";
        field->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), field);
        f.key(Qt::Key_1);
        f.key(end);
        QApplication::processEvents();
        EXPECT_FALSE(f.window->form().frameRight->isAncestorOf(QApplication::focusWidget()));
        // The next letter chooses a tool (M, the move tool) instead of going into the field.
        f.key(Qt::Key_M);
        EXPECT_EQ(f.current(), f.tool(f.window->toolIds().move));
    }
}

// Escape in a field of the panels drops what was typed: the top bar's Size, the layers panel's
// Opacity and a number box of the side column show and keep the value they had, and no history
// step is made, while the keys go back to the image.
TEST(PluginUIInput, EscapeInAPanelFieldDropsWhatWasTyped)
{
    Window f;
    f.open();
    auto* layers = f.ui().layersComponent;
    auto* create = layers->findChild<QToolButton*>(QStringLiteral("bnCreateLayer"));
    ASSERT_NE(create, nullptr);
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().front()).center());
    });
    QTest::mouseClick(create, Qt::LeftButton, {}, create->rect().center());
    QApplication::processEvents();
    Nemro::GUI::PopupSlider* size = nullptr;
    for (auto* p : f.window->topToolPanel()->findChildren<Nemro::GUI::PopupSlider*>())
        if (p->isVisible() && !size)
            size = p;
    auto* opacity = layers->findChild<Nemro::GUI::PopupSlider*>(QStringLiteral("vOpacity"));
    QAbstractSpinBox* box = nullptr;
    for (QAbstractSpinBox* s : f.ui().boxToolParams->findChildren<QAbstractSpinBox*>())
        if (s->isVisible() && s->isEnabled() && !box)
            box = s;
    ASSERT_NE(size, nullptr);
    ASSERT_NE(opacity, nullptr);
    ASSERT_NE(box, nullptr);
    const std::vector<std::pair<const char*, QWidget*>> fields{{"top bar size", size}, {"layer opacity", opacity},
                                                               {"column box", box}};
    auto valueOf = [](QWidget* w) {
        if (auto* p = qobject_cast<Nemro::GUI::PopupSlider*>(w))
            return QString::number(p->value()) + QLatin1Char(' ') + p->currentText();
        return static_cast<QAbstractSpinBox*>(w)->text();
    };
    for (const auto& [what, field] : fields) {
        SCOPED_TRACE(what);
        const QString before = valueOf(field);
        const bool undo = f.window->WorkSpace().CanUndo();
        // Two digits the field does not show yet (the column's box may share the top bar's value).
        const bool shows37 = before.startsWith(QLatin1String("37"));
        auto type = [&] {
            f.key(Qt::Key_A, Qt::ControlModifier);
            f.key(shows37 ? Qt::Key_5 : Qt::Key_3);
            f.key(shows37 ? Qt::Key_2 : Qt::Key_7);
        };
        field->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        type();
        ASSERT_NE(valueOf(field), before) << "the typing did not reach the field";
        f.key(Qt::Key_Escape);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(valueOf(field), before) << "Escape kept what was typed";
        EXPECT_EQ(f.window->WorkSpace().CanUndo(), undo) << "Escape made a history step";
        // Enter still commits what was typed.
        field->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        type();
        f.key(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_NE(valueOf(field), before) << "Enter dropped what was typed";
    }
}

TEST(PluginUIInput, TheWheelOverAControlOfTheColumnScrollsTheColumnAndEditsNothing)
{
    Window f;
    f.open(8, 8, QSize(800, 600));
    QScrollBar* bar = f.ui().scrollArea->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the column is not taller than its place";
    QComboBox* blend = nullptr;
    for (QComboBox* c : f.ui().layersComponent->findChildren<QComboBox*>())
        if (c->isVisible() && c->isEnabled() && c->count() > 1)
            blend = c;
    ASSERT_NE(blend, nullptr);
    QAbstractSlider* slider = nullptr;
    for (QAbstractSlider* s : f.ui().colorComponent->findChildren<QAbstractSlider*>())
        if (s->isVisible() && s->isEnabled() && s->maximum() > s->minimum())
            slider = s;
    ASSERT_NE(slider, nullptr);
    const int steps = f.window->WorkSpace().CanUndo() ? 1 : 0;
    (void)steps;
    for (QWidget* control : {static_cast<QWidget*>(blend), static_cast<QWidget*>(slider)}) {
        SCOPED_TRACE(control->metaObject()->className());
        const int index = blend->currentIndex();
        const int value = slider->value();
        const bool undo = f.window->WorkSpace().CanUndo();
        bar->setValue(bar->maximum() / 2);
        const int before = bar->value();
        const QPoint at = control->rect().center();
        QWheelEvent down(QPointF(at), QPointF(control->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &down);
        QApplication::processEvents();
        EXPECT_EQ(blend->currentIndex(), index);
        EXPECT_EQ(slider->value(), value);
        EXPECT_EQ(f.window->WorkSpace().CanUndo(), undo) << "the wheel made a history step";
        EXPECT_GT(bar->value(), before) << "the column did not scroll";
    }
    // A control the user is editing takes the wheel.
    slider->setFocus(Qt::MouseFocusReason);
    const int value = slider->value();
    const QPoint at = slider->rect().center();
    QWheelEvent up(QPointF(at), QPointF(slider->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &up);
    EXPECT_NE(slider->value(), value);
}

// The same for the top bar: in a window narrower than the tool's entry, the wheel over one of the
// entry's fields that the user is not editing scrolls the entry sideways and leaves the field's
// value; the field with the keyboard focus takes the wheel.
TEST(PluginUIInput, TheWheelOverAFieldOfTheTopBarScrollsTheBarAndEditsNothing)
{
    Window f;
    f.open(8, 8, QSize(700, 600));
    f.window->resize(700, 600);
    QApplication::processEvents();
    QWidget* entry = f.window->topToolPanel();
    ASSERT_NE(entry, nullptr);
    QScrollArea* scroller = nullptr;
    for (QWidget* p = entry->parentWidget(); p && !scroller; p = p->parentWidget())
        scroller = qobject_cast<QScrollArea*>(p);
    ASSERT_NE(scroller, nullptr);
    QScrollBar* bar = scroller->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the entry is not wider than its place";
    std::vector<QWidget*> fields;
    for (QWidget* w : entry->findChildren<QWidget*>())
        if ((qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) && w->isVisible() && w->isEnabled() &&
            w->mapTo(scroller->viewport(), QPoint(0, 0)).x() + w->width() / 2 < scroller->viewport()->width())
            fields.push_back(w);
    ASSERT_FALSE(fields.empty());
    auto valueOf = [](QWidget* w) {
        if (auto* c = qobject_cast<QComboBox*>(w))
            return (c->isEditable() ? c->lineEdit()->text() : c->currentText()) + QString::number(c->currentIndex());
        return static_cast<QAbstractSpinBox*>(w)->text();
    };
    // A wheel turn over the field's middle, as the field receives it.
    auto turn = [](QWidget* field, int delta) {
        const QPoint at = field->rect().center();
        QWheelEvent e(QPointF(at), QPointF(field->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(field, &e);
        QApplication::processEvents();
    };
    if (Nemro::GPU::FastViewport* view = f.ui().mainView->ActiveViewport())
        view->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    for (QWidget* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString() + " " + field->metaObject()->className());
        ASSERT_FALSE(field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()));
        bar->setValue(0);
        const QString value = valueOf(field);
        turn(field, -120);
        EXPECT_EQ(valueOf(field), value) << "the wheel changed the field";
        EXPECT_GT(bar->value(), 0) << "the bar did not scroll";
    }
    QWidget* edited = fields.front();
    edited->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    bar->setValue(0);
    const QString value = valueOf(edited);
    turn(edited, 120);
    EXPECT_NE(valueOf(edited), value) << "the field the user edits did not take the wheel";
    EXPECT_EQ(bar->value(), 0);
}

// A wheel turn does not give the window's fields the keyboard focus (the toolkit would give it
// before any filter sees the turn), and a field takes the wheel only when the user gave it the
// focus: focus the program moves there does not count, a click or Tab does.
TEST(PluginUIInput, AFieldTakesTheWheelOnlyWhenTheUserGaveItTheFocus)
{
    Window f;
    f.open(8, 8, QSize(800, 600));
    QStringList wheelFocus;
    for (QWidget* w : f.window->findChildren<QWidget*>())
        if (w->isVisible() && (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                               (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w))) &&
            (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            wheelFocus << w->objectName() + QLatin1Char(' ') + QLatin1String(w->metaObject()->className());
    EXPECT_TRUE(wheelFocus.isEmpty()) << wheelFocus.join(QLatin1Char('\n')).toStdString();
    QComboBox* blend = f.ui().layersComponent->findChild<QComboBox*>(QStringLiteral("cbBlender"));
    ASSERT_NE(blend, nullptr);
    ASSERT_GT(blend->count(), 2);
    blend->setCurrentIndex(0);
    auto turn = [&] {
        const QPoint at = blend->rect().center();
        QWheelEvent e(QPointF(at), QPointF(blend->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(blend, &e);
        QApplication::processEvents();
    };
    auto away = [&] {
        if (Nemro::GPU::FastViewport* view = f.ui().mainView->ActiveViewport())
            view->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    };
    for (Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        SCOPED_TRACE(int(reason));
        away();
        blend->setFocus(reason);
        QApplication::processEvents();
        ASSERT_TRUE(blend->hasFocus());
        turn();
        EXPECT_EQ(blend->currentIndex(), 0) << "a field the program focused took the wheel";
    }
    for (Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::TabFocusReason}) {
        SCOPED_TRACE(int(reason));
        away();
        blend->setCurrentIndex(0);
        blend->setFocus(reason);
        QApplication::processEvents();
        turn();
        EXPECT_NE(blend->currentIndex(), 0) << "the field the user chose did not take the wheel";
    }
}

TEST(PluginUIInput, EveryHintOfTheWindowAndOfEveryToolIsText)
{
    Window f;
    f.open();
    QStringList keys;
    auto check = [&](const QString& where, const QString& tip) {
        if (looksLikeKey(tip))
            keys << where + QStringLiteral(": ") + tip;
    };
    auto walk = [&](QWidget* root) {
        if (!root)
            return;
        check(root->objectName(), root->statusTip());
        for (QWidget* w : root->findChildren<QWidget*>())
            check(w->objectName(), w->statusTip());
        for (QAction* a : root->findChildren<QAction*>())
            check(a->text(), a->statusTip());
    };
    walk(f.window.get());
    for (int id : f.palette()->getToolList(-1)) {
        Doc::WorkSpaceTool* t = f.tool(id);
        ASSERT_NE(t, nullptr);
        check(QString::fromLatin1(t->metaObject()->className()), f.palette()->getToolAction(id)->statusTip());
        walk(t->MakePropertyUI());
        walk(t->MakeShortPropertyUI());
    }
    EXPECT_TRUE(keys.isEmpty()) << keys.join(QLatin1Char('\n')).toStdString();
    // The hint box shows the tool's text, not its key.
    const QString zoom = f.palette()->getToolAction(f.window->toolIds().zoom)->statusTip();
    EXPECT_TRUE(zoom.contains(QStringLiteral("<b>Zoom</b>"))) << zoom.toStdString();
    EXPECT_EQ(f.ui().boxLayerTabs->statusTip(), Nemro::HintTexts::hintText("HINT_LayersComponent"));
    EXPECT_EQ(f.ui().colorComponent->statusTip(),
              QStringLiteral("<FONT COLOR=\"#18115A\"><b>Color</b></FONT><br><br>Change the color. You can move the "
                             "sliders or enter numerical values into the fields. The available color models - "
                             "Grayscale, RGB, CMYK and Lab. Right-click to choose the color model."));
}

TEST(PluginUIInput, HelpSaysWhyItCannotShowTheHelpPages)
{
    Window f;
    f.open();
    const std::function<void()> ways[] = {
        [&] { f.key(Qt::Key_F1); },
        [&] { QTest::mouseClick(f.ui().btnHelp, Qt::LeftButton); },
        [&] { f.window->ActionSet().actionHelp->trigger(); },
    };
    for (const auto& way : ways) {
        const std::vector<QString> texts = modalTexts(way);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts.front().contains(QStringLiteral("help/index.html"))) << texts.front().toStdString();
        EXPECT_TRUE(texts.front().contains(QStringLiteral("not installed"))) << texts.front().toStdString();
    }
}

TEST(PluginUIInput, TheTopBarShowsTheCurrentToolsEntryAndItsMenuBorrowsTheFullPanel)
{
    Window f;
    f.open();
    const int brush = f.window->toolIds().colorBrush;
    ASSERT_EQ(f.current(), f.tool(brush));
    QWidget* entry = f.window->topToolEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, f.tool(brush)->MakeShortPropertyUI());
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(f.ui().serviceTopPanel->isAncestorOf(entry));
    // The full panel stays in the tool options box.
    QWidget* full = f.tool(brush)->MakePropertyUI();
    EXPECT_TRUE(f.ui().boxToolParams->isAncestorOf(full));

    // The entry's button drops the full panel down and gives it back when the menu closes.
    auto* combined = qobject_cast<Doc::Tool::CombinedTopUIWidget*>(entry);
    ASSERT_NE(combined, nullptr);
    bool inMenu = false;
    QTimer::singleShot(100, [&] {
        inMenu = combined->menu()->isAncestorOf(full) && full->isVisible();
        combined->menu()->close();
    });
    QTest::mouseClick(combined->toolButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(inMenu);
    EXPECT_TRUE(f.ui().boxToolParams->isAncestorOf(full));
    EXPECT_TRUE(full->isVisible());

    // Another tool: its own entry, the brush's leaves the bar.
    const int zoom = f.window->toolIds().zoom;
    f.key(Qt::Key_Z);
    ASSERT_EQ(f.current(), f.tool(zoom));
    EXPECT_EQ(f.window->topToolEntry(), f.tool(zoom)->MakeShortPropertyUI());
    EXPECT_FALSE(f.ui().serviceTopPanel->isAncestorOf(entry));
    EXPECT_TRUE(f.ui().serviceTopPanel->isAncestorOf(f.window->topToolEntry()));
}

TEST(PluginUIInput, TheColourDialogsEyeDropperPicksFromTheDocument)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 40, 30, 3, false, 1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const unsigned char left[3] = {200, 30, 60}, right[3] = {10, 220, 90};
            for (int p = 0; p < 3; ++p)
                *f.host.at(x, y, p) = x < 20 ? left[p] : right[p];
        }
    f.window = std::make_unique<PluginUI>(nullptr, &f.host.record, &f.result);
    f.window->resize(1000, 760);
    f.window->show();
    QApplication::setActiveWindow(f.window.get());
    QApplication::processEvents();
    QApplication::processEvents();
    f.window->zoomScaleToOne();
    QApplication::processEvents();
    Nemro::GPU::FastViewport* view = f.ui().mainView->ActiveViewport();
    ASSERT_NE(view, nullptr);
    // The colour panel's well opens the program's colour dialog.
    auto* well = f.ui().colorComponent->findChild<QWidget*>(QStringLiteral("currentColor"));
    ASSERT_NE(well, nullptr);
    QTest::mouseDClick(well, Qt::LeftButton, {}, well->rect().center());
    QApplication::processEvents();
    QApplication::processEvents();
    // One dialog, though the double click's first click asked for it too.
    const auto dialogs = well->findChildren<Nemro::GUI::ColorDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    auto* dialog = dialogs.front();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Color"));
    struct Pick {
        int x;
        QColor expected;
    };
    for (const Pick& p : {Pick{5, QColor(200, 30, 60)}, Pick{35, QColor(10, 220, 90)}}) {
        SCOPED_TRACE(p.x);
        const Nemro::Detail::PointT<int> at = view->Image2Viewport(Nemro::Detail::PointT<int>(p.x, 15));
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(at.x, at.y));
        QApplication::processEvents();
        const QColor got = dialog->currentColor().GetQColor(nullptr);
        EXPECT_NEAR(got.red(), p.expected.red(), 1);
        EXPECT_NEAR(got.green(), p.expected.green(), 1);
        EXPECT_NEAR(got.blue(), p.expected.blue(), 1);
    }
    // Outside the image nothing is taken.
    const DS::ColorExchange before = dialog->currentColor();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() - 2, view->height() - 2));
    EXPECT_TRUE(dialog->currentColor().IsEqual(before, false));
    // OK (Return, the default button) gives the picked colour to the panel. The key comes as the
    // platform gives it: to the dialog's window first.
    QPointer<QWidget> alive = dialog;
    // (The press alone: the dialog closes on it and takes its window with it.)
    QTest::keyPress(dialog->windowHandle(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(!alive || !alive->isVisible()) << "the dialog did not take its key";
    const QColor panel = f.ui().colorComponent->panelColor().GetQColor(nullptr);
    EXPECT_NEAR(panel.red(), 10, 1);
    EXPECT_NEAR(panel.green(), 220, 1);
    EXPECT_NEAR(panel.blue(), 90, 1);
}

// While a colour well's dialog picks colours, the navigator still zooms the view.
TEST(PluginUIInput, TheNavigatorZoomsWhileTheColourDialogPicks)
{
    Window f;
    f.open(40, 30);
    f.window->zoomScaleToOne();
    QApplication::processEvents();
    auto* well = f.ui().colorComponent->findChild<QWidget*>(QStringLiteral("currentColor"));
    ASSERT_NE(well, nullptr);
    QTest::mouseDClick(well, Qt::LeftButton, {}, well->rect().center());
    QApplication::processEvents();
    QApplication::processEvents();
    const auto dialogs = well->findChildren<Nemro::GUI::ColorDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    auto* zoomIn = f.ui().mainNavigator->findChild<QToolButton*>(QStringLiteral("ZoomButtonIn"));
    ASSERT_NE(zoomIn, nullptr);
    const double before = f.ui().mainView->ImageZoom();
    QTest::mouseClick(zoomIn, Qt::LeftButton, {}, zoomIn->rect().center());
    QApplication::processEvents();
    EXPECT_GT(f.ui().mainView->ImageZoom(), before);
    dialogs.front()->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The dialog remembers the colours chosen with OK (the last and the one before) and the custom
// colours, also those added before a Cancel.
TEST(PluginUIInput, TheColourDialogRemembersItsLastColoursAndCustomColours)
{
    ApplicationFixture app;
    Nemro::GUI::ColorWidget well;
    using Nemro::GUI::ColorDialog;
    auto open = [&] {
        ColorDialog* d = ColorDialog::ShowColorDialog(DS::ColorExchange(QColor(Qt::white)), &well, QString());
        QApplication::processEvents();
        return d;
    };
    auto retype = [](QWidget* field, const char* text) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QLatin1String(text));
    };
    auto closed = [](QPointer<ColorDialog> d) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return d.isNull();
    };
    auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); };
    auto shown = [](Nemro::GUI::ColorLabel* l) { return l->color.GetQColor(nullptr); };
    auto cell = [](ColorDialog* d, int i) { return d->customCells()[size_t(i)]->color.GetQColor(nullptr); };

    // First run: every remembered colour is white. Red typed as a web colour, Return is OK.
    ColorDialog* d = open();
    EXPECT_EQ(shown(d->ui()->colorLabelLast), QColor(Qt::white));
    EXPECT_EQ(shown(d->ui()->colorLabelPrelast), QColor(Qt::white));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(cell(d, i), QColor(Qt::white)) << i;
    retype(d->ui()->lineEditHex, "ff0000");
    QTest::keyClick(d->ui()->lineEditHex, Qt::Key_Return);
    ASSERT_TRUE(closed(d));

    // Green from the numeric fields, added to the custom colours, then OK.
    d = open();
    EXPECT_EQ(shown(d->ui()->colorLabelLast), QColor(255, 0, 0));
    EXPECT_EQ(shown(d->ui()->colorLabelPrelast), QColor(Qt::white));
    retype(d->ui()->spinBox_Red, "0");
    retype(d->ui()->spinBox_Blue, "0");
    EXPECT_EQ(d->currentColor().GetQColor(nullptr), QColor(0, 255, 0));
    click(d->ui()->btAddToCustomColors);
    EXPECT_EQ(cell(d, 0), QColor(0, 255, 0));
    click(d->ui()->buttonBox->button(QDialogButtonBox::Ok));
    ASSERT_TRUE(closed(d));

    // Blue added, then Cancel.
    d = open();
    EXPECT_EQ(shown(d->ui()->colorLabelLast), QColor(0, 255, 0));
    EXPECT_EQ(shown(d->ui()->colorLabelPrelast), QColor(255, 0, 0));
    EXPECT_EQ(cell(d, 0), QColor(0, 255, 0));
    retype(d->ui()->spinBox_Red, "0");
    retype(d->ui()->spinBox_Green, "0");
    click(d->ui()->btAddToCustomColors);  // the first cell again: each run starts there
    click(d->ui()->buttonBox->button(QDialogButtonBox::Cancel));
    ASSERT_TRUE(closed(d));

    d = open();
    EXPECT_EQ(shown(d->ui()->colorLabelLast), QColor(0, 255, 0));  // Cancel moves nothing
    EXPECT_EQ(shown(d->ui()->colorLabelPrelast), QColor(255, 0, 0));
    EXPECT_EQ(cell(d, 0), QColor(0, 0, 255));  // but the custom colour stays
    d->reject();
    EXPECT_TRUE(closed(d));
}

TEST(PluginUIInput, AGuidelineDraggedOutOfTheTopRulerIsPartOfTheDocument)
{
    Window f;
    f.open(60, 40);
    f.window->zoomScaleToOne();
    QApplication::processEvents();
    Nemro::DataView::Assistant* a = f.ui().mainView->GetAssistantRW();
    ASSERT_TRUE(a->RulersEnabled());
    Nemro::DataView::Ruler* top = a->HorizontalRuler();
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(top->isVisible());
    Nemro::GPU::FastViewport* view = f.ui().mainView->MasterViewport();
    const Nemro::Detail::PointT<int> target = view->Image2Viewport(Nemro::Detail::PointT<int>(30, 17));
    const QPoint start = top->rect().center();
    const QPoint end = top->mapFromGlobal(view->mapToGlobal(QPoint(target.x, target.y)));
    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(pos), QPointF(top->mapToGlobal(pos)), button, buttons, Qt::ControlModifier);
        QApplication::sendEvent(top, &e);
        QApplication::processEvents();
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (start + end) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);

    Doc::WorkSpace& ws = f.window->WorkSpace();
    ASSERT_TRUE(ws.Document());
    const Doc::shared_ptr<Doc::MetaDataSection>& section = ws.Document()->MetaData_GetSection("/NEMRO");
    ASSERT_TRUE(section);
    const QString stored = section->GetValue("GuidelinesHorz").toString();
    bool ok = false;
    ASSERT_TRUE(stored.endsWith(QLatin1Char(';'))) << stored.toStdString();
    const double y = stored.chopped(1).toDouble(&ok);
    ASSERT_TRUE(ok) << stored.toStdString();
    EXPECT_NEAR(y, 17.0, 1.0);
    ASSERT_EQ(a->GetGuidelines().size(), 1u);
    EXPECT_EQ(a->GetGuidelines().front().orientation, int(Qt::Horizontal));
    EXPECT_TRUE(ws.CanUndo());
    EXPECT_TRUE(ws.IsChangedStatus());
    // One history step, undone as one.
    ws.Undo();
    QApplication::processEvents();
    EXPECT_TRUE(a->GetGuidelines().empty());
    const Doc::shared_ptr<Doc::MetaDataSection>& after = ws.Document()->MetaData_GetSection("/NEMRO");
    EXPECT_TRUE(!after || after->GetValue("GuidelinesHorz").toString().isEmpty());
}

TEST(PluginUIInput, TheVisibleLayersAreTheWindowsLayerSnapTargets)
{
    Window f;
    f.open(60, 40);
    Nemro::DataView::Assistant* a = f.ui().mainView->GetAssistantRW();
    // One layer over the whole document is no target.
    EXPECT_TRUE(a->GetSnapLayers().empty());
    // The guide editor is the rulers' tool.
    EXPECT_NE(a->GuideTool(), nullptr);
    EXPECT_EQ(static_cast<void*>(a->GuideTool()), static_cast<void*>(f.window->WorkSpace().GuideEditor()));
}

TEST(PluginUIInput, TheNavigatorAndTheSplitTabsAreTheKitsControls)
{
    Window f;
    f.open();
    QSlider* zoom = f.ui().mainNavigator->ZoomSlider();
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->inherits("NemroSlider")) << zoom->metaObject()->className();
    EXPECT_EQ(zoom->objectName(), QStringLiteral("ZoomSlider"));
    EXPECT_EQ(zoom->maximum(), 160000);
    EXPECT_EQ(zoom->pageStep(), 8000);
    int tabs = 0;
    for (QPushButton* b : f.ui().mainView->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        tabs += b->inherits("NemroStyledPushBTab") ? 1 : 0;
    EXPECT_EQ(tabs, 2);
}

// The host's image has no alpha: its layer keeps its transparency locked for good. Erasing,
// clearing the selection and moving the layer are refused, and the refusal says what to do
// instead (in a box, or as a warning where no box can be shown).
TEST(PluginUIInput, ARefusalOnTheHostsOpaqueLayerSaysThatADuplicateCanBeUnlocked)
{
    Window f;
    f.open(40, 30);
    f.window->zoomScaleToOne();
    QApplication::processEvents();
    Nemro::GPU::FastViewport* view = f.ui().mainView->ActiveViewport();
    ASSERT_NE(view, nullptr);
    const Nemro::Detail::PointT<int> at = view->Image2Viewport(Nemro::Detail::PointT<int>(20, 15));
    auto press = [&] {
        QTest::mouseMove(view, QPoint(at.x, at.y));
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(at.x, at.y));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(at.x, at.y));
    };
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"Delete", [&] {
             QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
             QApplication::processEvents();
             QTest::keyClick(view, Qt::Key_Delete);
         }},
        {"eraser", [&] { f.key(Qt::Key_E); press(); }},
        {"move", [&] { f.key(Qt::Key_M); press(); }},
    };
    const QString said = QStringLiteral("Alpha channel is locked on this layer. To change its transparency, "
                                        "duplicate the layer: the copy can be unlocked.");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Nemro::TestSupport::MessageCatcher catcher;
        std::vector<QString> texts = modalTexts(s.run);
        for (const QString& w : catcher.messages(QtWarningMsg)) texts.push_back(w);
        const long refusals = std::count_if(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(said); });
        EXPECT_EQ(refusals, 1) << (texts.empty() ? std::string("nothing said") : texts.front().toStdString());
    }
}

// The same refusal in each of the program's languages reads as two sentences: the lock, ended
// by its full stop, then what to do instead.
TEST(PluginUIInput, TheRefusalOnTheHostsOpaqueLayerIsTwoSentencesInEveryLanguage)
{
    Window f;
    f.open(40, 30);
    f.window->zoomScaleToOne();
    QApplication::processEvents();
    Nemro::GPU::FastViewport* view = f.ui().mainView->ActiveViewport();
    ASSERT_NE(view, nullptr);
    for (const char* language : {"en", "de", "fr", "es", "ru", "it", "pt", "jp"}) {
        SCOPED_TRACE(language);
        f.app.app->switchLanguage(QLatin1String(language));
        QApplication::processEvents();
        const QString second = QCoreApplication::translate(
            "Brushes", "To change its transparency, duplicate the layer: the copy can be unlocked.");
        if (QLatin1String(language) != QLatin1String("en"))
            ASSERT_FALSE(second.startsWith(QLatin1String("To change"))) << "no catalogue";
        Nemro::TestSupport::MessageCatcher catcher;
        std::vector<QString> texts = modalTexts([&] {
            QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
            QApplication::processEvents();
            QTest::keyClick(view, Qt::Key_Delete);
        });
        for (const QString& w : catcher.messages(QtWarningMsg)) texts.push_back(w);
        int refusals = 0;
        for (const QString& t : texts) {
            const int at = t.indexOf(second);
            if (at < 0) continue;
            ++refusals;
            const QString first = t.left(at).trimmed();
            ASSERT_FALSE(first.isEmpty()) << t.toStdString();
            const QChar end = first.back();
            EXPECT_TRUE(end == QLatin1Char('.') || end == QLatin1Char('!') || end == QChar(0x3002))
                << "one sentence runs into the next: " << t.toStdString();
            if (QLatin1String(language) != QLatin1String("en"))
                EXPECT_NE(first, QStringLiteral("Alpha channel is locked on this layer.")) << "left in English";
        }
        EXPECT_EQ(refusals, 1) << (texts.empty() ? std::string("nothing said") : texts.front().toStdString());
    }
    f.app.app->switchLanguage(QStringLiteral("en"));
}


namespace {

// What a wheel field shows: a combo box's choice, a spin box's text, a slider's value.
QString fieldValue(QWidget* w)
{
    if (auto* c = qobject_cast<QComboBox*>(w))
        return QString::number(c->currentIndex()) + QLatin1Char(' ') + c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return s->text();
    if (auto* s = qobject_cast<QAbstractSlider*>(w))
        return QString::number(s->value());
    return QString();
}

// The visible, enabled fields of `window` that a wheel turn could change.
std::vector<QWidget*> wheelFields(QWidget* window)
{
    std::vector<QWidget*> fields;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != window)
            continue;
        auto* combo = qobject_cast<QComboBox*>(w);
        auto* slider = qobject_cast<QAbstractSlider*>(w);
        if ((combo && combo->count() > 1) || qobject_cast<QAbstractSpinBox*>(w) ||
            (slider && !qobject_cast<QScrollBar*>(w) && slider->maximum() > slider->minimum()))
            fields.push_back(w);
    }
    return fields;
}

void turnWheel(QWidget* field, int delta)
{
    const QPoint at = field->rect().center();
    QWheelEvent e(QPointF(at), QPointF(field->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(field, &e);
    QApplication::processEvents();
}

// In `window`, three notches of the wheel over each field the user did not choose change nothing;
// a field the user clicked into takes it. Returns the number of fields turned.
int expectWheelRule(QWidget* window, const char* what)
{
    SCOPED_TRACE(what);
    const std::vector<QWidget*> fields = wheelFields(window);
    EXPECT_FALSE(fields.empty());
    // The toolkit gives a field with the wheel focus policy the focus on a real wheel turn,
    // before any filter sees it; no field may keep that policy.
    QStringList wheelFocus;
    for (QWidget* field : fields)
        if ((field->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            wheelFocus << field->objectName() + QLatin1Char(' ') + field->metaObject()->className();
    EXPECT_TRUE(wheelFocus.isEmpty()) << "fields the wheel gives the focus:\n"
                                      << wheelFocus.join(QLatin1Char('\n')).toStdString();
    QStringList changed;
    for (QWidget* field : fields) {
        if (field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()))
            window->setFocus(Qt::OtherFocusReason);
        const QString value = fieldValue(field);
        for (int notch = 0; notch < 3; ++notch)
            turnWheel(field, -120);
        if (fieldValue(field) != value)
            changed << field->objectName() + QLatin1Char(' ') + field->metaObject()->className() +
                           QStringLiteral(": ") + value + QStringLiteral(" -> ") + fieldValue(field);
    }
    EXPECT_TRUE(changed.isEmpty()) << "the wheel changed fields nobody chose:\n"
                                   << changed.join(QLatin1Char('\n')).toStdString();
    // The same turn changes a field the user focused with a click.
    QWidget* chosen = nullptr;
    for (QWidget* field : fields)
        if (qobject_cast<QAbstractSlider*>(field) || qobject_cast<QAbstractSpinBox*>(field))
            chosen = chosen ? chosen : field;
    if (chosen) {
        chosen->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        const QString value = fieldValue(chosen);
        turnWheel(chosen, 120);
        turnWheel(chosen, 120);
        if (fieldValue(chosen) == value)
            for (int notch = 0; notch < 2; ++notch)
                turnWheel(chosen, -120); // at its top
        EXPECT_NE(fieldValue(chosen), value) << "the field the user chose did not take the wheel";
    }
    return int(fields.size());
}

} // namespace

// The wheel rule of the main window holds in its dialogs too: the layers panel's blending
// options, the preferences and the colour dialog.
TEST(PluginUIInput, TheDialogsFieldsTakeTheWheelOnlyWhenTheUserChoseThem)
{
    Nemro::Document::InstallCombinerUI(); // as the program's start does
    Window f;
    f.open(8, 8, QSize(1000, 760));
    auto* layers = f.ui().layersComponent;
    ASSERT_NE(layers, nullptr);
    // A new layer of its own, whose blending options the panel's menu opens.
    auto* create = layers->findChild<QToolButton*>(QStringLiteral("bnCreateLayer"));
    ASSERT_NE(create, nullptr);
    bool created = false;
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().front()).center());
            created = true;
        }
    });
    QTest::mouseClick(create, Qt::LeftButton, {}, create->rect().center());
    QApplication::processEvents();
    ASSERT_TRUE(created) << "the new-layer menu did not open";
    ASSERT_TRUE(QMetaObject::invokeMethod(layers, "OnActionLayerBlendingOptions_triggered"));
    QApplication::processEvents();
    QPointer<Nemro::GUI::PopupDialog> blending = layers->PopupForm();
    ASSERT_NE(blending, nullptr);
    ASSERT_TRUE(blending->isVisible());
    expectWheelRule(blending, "blending options");
    blending->reject();
    QApplication::processEvents();

    // A value field's drop-down slider is the field's own: opened, it takes the wheel.
    auto* opacity = layers->findChild<Nemro::GUI::PopupSlider*>(QStringLiteral("vOpacity"));
    ASSERT_NE(opacity, nullptr);
    opacity->showPopup();
    QApplication::processEvents();
    ASSERT_TRUE(opacity->popupFrame()->isVisible());
    const int dropped = opacity->slider()->value();
    turnWheel(opacity->slider(), -120);
    turnWheel(opacity->slider(), -120);
    EXPECT_NE(opacity->slider()->value(), dropped) << "the open drop-down slider did not take the wheel";
    opacity->hidePopup();
    QApplication::processEvents();

    bool sawPreferences = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        sawPreferences = true;
        expectWheelRule(modal, "preferences");
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(f.ui().btnOption, Qt::LeftButton, {}, f.ui().btnOption->rect().center());
    QApplication::processEvents();
    EXPECT_TRUE(sawPreferences);

    Nemro::GUI::ColorWidget well;
    QPointer<Nemro::GUI::ColorDialog> colour =
        Nemro::GUI::ColorDialog::ShowColorDialog(DS::ColorExchange(QColor(Qt::black)), &well, QString());
    QApplication::processEvents();
    ASSERT_NE(colour, nullptr);
    expectWheelRule(colour, "colour dialog");
    colour->reject();
    QApplication::processEvents();
}

} // namespace PluginUIInputLocal
