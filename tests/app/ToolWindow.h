// A main window over a small in-process host, with test tools placed after the tool table the
// way a tool helper's rows are placed: a standard menu {A, B}, a standard tool C (with a panel),
// an artistic tool A and a shared tool D.
#pragma once

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "TestTools.h"
#include "app/HotKeys.h"
#include "app/PluginUI.h"
#include "app/ToolPalette.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <vector>

namespace Nemro::AppTest {

using Nemro::GuiTool::ToolPalette;
namespace PI = Nemro::Platform;
namespace Doc = Nemro::Document;


// The tools the test windows place after the tool table, as a tool helper's rows would be:
// a standard menu {A, B}, a standard tool C, an artistic tool A, a shared tool D.
struct Placed {
    int menu = 0, a = 0, b = 0, c = 0, artA = 0, d = 0;
    QPointer<QWidget> panelC;
};
inline Placed g_placed;

inline void placeTestTools(PluginUI& w, ToolPalette&)
{
    g_placed = Placed();
    auto* a = new ToolA;
    auto* b = new ToolB;
    g_placed.a = w.placeMenuTool(a, g_placed.menu, w.standardPalette(), false, true);
    g_placed.b = w.placeMenuTool(b, g_placed.menu, w.standardPalette(), false, true);
    auto* c = new ToolC;
    c->panel = new QLabel(QStringLiteral("C's panel"), &w);
    g_placed.panelC = c->panel;
    g_placed.c = w.placeTool(c, w.standardPalette(), false, false);
    g_placed.artA = w.placeTool(new ToolA, w.artisticPalette(), false, false);
    g_placed.d = w.placeTool(new ToolD, w.standardPalette(), true, false);
}

// Answers the modal dialogs that open with the given standard buttons, one each, in order.
class DialogAnswers : public QObject {
public:
    explicit DialogAnswers(std::vector<int> answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    int asked = 0;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || size_t(asked) >= m_answers.size())
            return;
        for (QDialogButtonBox* box : modal->findChildren<QDialogButtonBox*>())
            if (QAbstractButton* b = box->button(QDialogButtonBox::StandardButton(m_answers[size_t(asked)]))) {
                ++asked;
                b->click();
                return;
            }
    }
    std::vector<int> m_answers;
    QTimer m_timer;
};

struct ToolWindow {
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    std::unique_ptr<PluginUI> window;

    // The window holds only the tools placed here, not the tool table's own.
    ToolWindow()
    {
        PluginUI::extraTools = placeTestTools;
        PluginUI::toolTable = false;
    }
    ~ToolWindow()
    {
        window.reset();
        PluginUI::extraTools = nullptr;
        PluginUI::toolTable = true;
        hotKeyList.clear();
    }
    // Unless a test stores its own choice, the standard menu's tool A is the remembered current
    // tool, whatever tools the window's tool table has before the placed ones.
    bool presetActive = true;
    void open(bool show = true)
    {
        if (presetActive && !app.app->settings()->contains(QStringLiteral("Tools/Active")))
            app.app->settings()->setValue(QStringLiteral("Tools/Active"), QByteArray("Nemro::AppTest::ToolA"));
        host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
        window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
        if (show) {
            window->show();
            QApplication::setActiveWindow(window.get());
            // The first show's set-up runs from the event loop.
            QApplication::processEvents();
            QApplication::processEvents();
        }
    }
    ToolPalette* palette() { return window->palette(); }
    // Opens the button's menu as the user does and clicks the item in it.
    void chooseFromMenu(QToolButton* button, QAction* item)
    {
        bool clicked = false;
        QTimer::singleShot(50, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                clicked = true;
            }
        });
        button->showMenu();
        EXPECT_TRUE(clicked);
    }
    QToolButton* button(QAction* a) { return qobject_cast<QToolButton*>(palette()->widgetForAction(a)); }
    Doc::WorkSpaceTool* wsTool() { return window->WorkSpace().CurrentTool().get(); }
    QSettings* settings() { return app.app->settings(); }
};

} // namespace Nemro::AppTest
