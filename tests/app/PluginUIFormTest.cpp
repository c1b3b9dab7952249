// The main window's form on a bare main window: the widget tree it builds, the document panels
// it creates under their names, the pages and tabs in front after set-up and its size limits.

#include "AppTestSupport.h"
#include "app/PluginUIForm.h"
#include "document/panels/ChannelsComponent.h"
#include "document/panels/HistoryComponent.h"
#include "document/panels/LayersComponent.h"
#include "document/panels/SelectionsComponent.h"

#include <gtest/gtest.h>

#include <QLayout>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabWidget>

namespace PluginUIFormTestLocal {

using Nemro::AppTest::ApplicationFixture;

TEST(PluginUIForm, BuildsTheDocumentPanelsAndTheSelectionsTab)
{
    ApplicationFixture app;
    QMainWindow window;
    Ui_PluginUIClass ui;
    ui.setupUi(&window);

    // Each panel is the program's own class, under its name, on its page.
    struct Panel {
        const char* name;
        const char* className;
        QWidget* page;
    };
    for (const Panel& p : {Panel{"layersComponent", "Nemro::GUI::LayersComponent", ui.tabLayers},
                           Panel{"channelsComponent", "Nemro::GUI::ChannelsComponent", ui.channelsAndLabel},
                           Panel{"selectsComponent", "Nemro::GUI::SelectionsComponent", ui.tabSelects},
                           Panel{"historyComponent", "Nemro::GUI::HistoryComponent", ui.historyAndLabel}}) {
        SCOPED_TRACE(p.name);
        auto* w = window.findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), p.className);
        EXPECT_EQ(w->parentWidget(), p.page);
        ASSERT_NE(p.page->layout(), nullptr);
        EXPECT_GE(p.page->layout()->indexOf(w), 0);
    }
    EXPECT_EQ(ui.layersComponent, qobject_cast<Nemro::GUI::LayersComponent*>(window.findChild<QWidget*>("layersComponent")));
    EXPECT_EQ(ui.selectsComponent,
              qobject_cast<Nemro::GUI::SelectionsComponent*>(window.findChild<QWidget*>("selectsComponent")));

    // The layer tabs: Layers, Channels, Selections; the Color and Layers tabs and the start page in front.
    ASSERT_EQ(ui.tabLayerTabs->count(), 3);
    EXPECT_EQ(ui.tabLayerTabs->widget(2), ui.tabSelects);
    const QStringList layerTabs = {ui.tabLayerTabs->tabText(0), ui.tabLayerTabs->tabText(1), ui.tabLayerTabs->tabText(2)};
    EXPECT_EQ(layerTabs, (QStringList{"Layers", "Channels", "Selections"}));
    EXPECT_EQ(ui.tabLayerTabs->currentIndex(), 0);
    EXPECT_EQ(ui.tabColorTabs->currentIndex(), 0);
    EXPECT_EQ(ui.stackedMain->currentWidget(), ui.pageStart);

    EXPECT_EQ(window.objectName(), QStringLiteral("PluginUIClass"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quorvane"));
    EXPECT_EQ(window.minimumSize(), QSize(690, 600));
    EXPECT_EQ(ui.frameRight->minimumWidth(), 270);
    EXPECT_EQ(ui.frameRight->maximumWidth(), 270);
    EXPECT_EQ(ui.frameHints_2->minimumHeight(), 76);
    EXPECT_EQ(ui.frameHints_2->maximumHeight(), 76);
}

}  // namespace PluginUIFormTestLocal
