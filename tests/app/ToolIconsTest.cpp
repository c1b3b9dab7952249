// The pictures of the main window: every tool of the tool table and every top-bar button shows
// its own picture in both styles, in the normal and the disabled state, and every picture the
// resources hold is a drawable SVG.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/HotKeys.h"
#include "app/PluginUI.h"
#include "app/ToolPalette.h"
#include "document/workspace/WorkSpaceTool.h"
#include "style/StyleManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolButton>

namespace PI = Nemro::Platform;
using Nemro::Style::StyleManager;
using namespace Nemro::AppTest;

namespace {

const char* const kStyles[] = {"NemroStyle", "DarkStyle"};

// The style's own file for a picture name and state, not the main style's fallback.
QString ownFile(const char* style, const QString& name, const char* suffix)
{
    return QStringLiteral(":/Styles/%1/%2%3.svg").arg(QLatin1String(style), name, QLatin1String(suffix));
}

// Something is drawn: at least one pixel is not transparent.
bool drawn(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return false;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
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
        QApplication::processEvents();
        QApplication::processEvents();
    }
    ~Window()
    {
        window.reset();
        hotKeyList.clear();
    }
};

TEST(ToolIcons, EveryToolOfTheTableShowsItsOwnPictureInBothStyles)
{
    Window w;
    Nemro::GuiTool::ToolPalette* palette = w.window->palette();
    const QList<int> tools = palette->getToolList(-1);
    ASSERT_GE(tools.size(), 10) << "the window's tool table is in place";
    for (const char* style : kStyles) {
        StyleManager::applyStyle(StyleManager::createStyle(QString::fromLatin1(style)), 1.0);
        for (int index : tools) {
            const QString name = palette->getRTool(index)->IconName();
            ASSERT_FALSE(name.isEmpty()) << index;
            const std::string label = std::string(style) + " " + name.toStdString();
            EXPECT_TRUE(QFile::exists(ownFile(style, name, "-normal"))) << label;
            EXPECT_TRUE(QFile::exists(ownFile(style, name, "-normal-disabled"))) << label;
            // The palette's action draws it, and the disabled state apart from the normal one.
            const QIcon icon = palette->getToolAction(index)->icon();
            ASSERT_FALSE(icon.isNull()) << label;
            const QPixmap normal = icon.pixmap(QSize(24, 24), QIcon::Normal, QIcon::Off);
            const QPixmap disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled, QIcon::Off);
            EXPECT_TRUE(drawn(normal)) << label;
            EXPECT_TRUE(drawn(disabled)) << label;
            EXPECT_NE(normal.toImage(), disabled.toImage()) << label;
        }
    }
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")), 1.0);
}

TEST(ToolIcons, TheShownTopBarButtonsHaveTheirPicturesInBothStyles)
{
    Window w;
    // Each shown button and the picture name its style asks for.
    const std::pair<const char*, const char*> buttons[] = {
        {"btnShare", "topbar/share"}, {"btnGuides", "topbar/rulers"}, {"btnUndo", "topbar/undo"},
        {"btnRedo", "topbar/redo"},   {"btnOK", "topbar/ok"},         {"btnInfo", "topbar/info"},
        {"btnHelp", "topbar/help"},
    };
    for (const char* style : kStyles) {
        StyleManager::applyStyle(StyleManager::createStyle(QString::fromLatin1(style)), 1.0);
        QApplication::processEvents();
        for (const auto& [object, name] : buttons) {
            const std::string label = std::string(style) + " " + object;
            auto* button = w.window->findChild<QToolButton*>(QLatin1String(object));
            ASSERT_NE(button, nullptr) << label;
            EXPECT_EQ(button->property("nemroIcon").toString(), QLatin1String(name)) << label;
            for (const char* suffix : {"-normal", "-normal-hovered", "-normal-disabled"})
                EXPECT_TRUE(QFile::exists(ownFile(style, QLatin1String(name), suffix))) << label << suffix;
            const QIcon icon = button->icon();
            ASSERT_FALSE(icon.isNull()) << label;
            const QSize size = button->iconSize();
            const QPixmap normal = icon.pixmap(size, QIcon::Normal, QIcon::Off);
            EXPECT_TRUE(drawn(normal)) << label;
            EXPECT_NE(normal.toImage(), icon.pixmap(size, QIcon::Active, QIcon::Off).toImage()) << label;
            EXPECT_NE(normal.toImage(), icon.pixmap(size, QIcon::Disabled, QIcon::Off).toImage()) << label;
        }
    }
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")), 1.0);
}

TEST(ToolIcons, EveryCompiledInPictureIsADrawableSvgOfItsGrid)
{
    ApplicationFixture app;
    for (const char* style : kStyles) {
        for (const char* folder : {"tools", "topbar"}) {
            int count = 0;
            QDirIterator it(QStringLiteral(":/Styles/%1/%2").arg(QLatin1String(style), QLatin1String(folder)));
            while (it.hasNext()) {
                const QString path = it.next();
                if (!path.endsWith(QLatin1String(".svg")))
                    continue;
                ++count;
                QSvgRenderer renderer(path);
                ASSERT_TRUE(renderer.isValid()) << path.toStdString();
                const QSize expected = QLatin1String(folder) == QLatin1String("tools") ? QSize(24, 24) : QSize(32, 32);
                EXPECT_EQ(renderer.defaultSize(), expected) << path.toStdString();
                QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                renderer.render(&painter);
                painter.end();
                EXPECT_TRUE(drawn(QPixmap::fromImage(image))) << path.toStdString();
            }
            EXPECT_GT(count, 0) << style << " " << folder;
        }
    }
}

} // namespace
