// The pictures of the main window: every tool of the tool table and every top-bar button shows
// its own picture in both styles, in the normal and the disabled state, the document panels find
// theirs (on/off pictures apart), and every picture the resources hold is a drawable SVG.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/HotKeys.h"
#include "app/PluginUI.h"
#include "app/ToolPalette.h"
#include "document/workspace/WorkSpaceTool.h"
#include "style/StyleIcons.h"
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

namespace ToolIconsTestLocal {

namespace PI = Nemro::Platform;
using Nemro::Style::StyleManager;
using namespace Nemro::AppTest;

namespace {

// Each entry serves as the style name for createStyle and as the folder under :/Styles that
// ownFile looks in, so it has to fit both. The loops over this list end with DarkStyle applied;
// the tests that switch styles therefore apply NemroStyle again after the loop.
const char* const kStyles[] = {"NemroStyle", "DarkStyle"};

// The style's own file for a picture name and state, not the main style's fallback.
QString ownFile(const char* style, const QString& name, const char* suffix)
{
    // The name may carry its folder: "DarkStyle", "topbar/undo" and "-normal" give
    // ":/Styles/DarkStyle/topbar/undo-normal.svg".
    return QStringLiteral(":/Styles/%1/%2%3.svg").arg(QLatin1String(style), name, QLatin1String(suffix));
}

// Something is drawn: at least one pixel is not transparent.
bool drawn(const QPixmap& pixmap)
{
    // A null pixmap counts as not drawn, so callers need no separate check for it.
    if (pixmap.isNull())
        return false;
    // A pixmap without an alpha channel converts to alpha 255 throughout, so it counts as drawn
    // whatever its colours are.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

// A shown main window on a local host. The window holds pointers to host.record and result, so
// both must outlive it, and the application object must outlive all three.
struct Window {
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    std::unique_ptr<PluginUI> window;

    Window()
    {
        // The host has to be set up first, because the window is constructed on its record.
        host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
        window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
        window->show();
        // Handling the first batch of events can leave new ones behind; the second pass takes
        // those before a test looks at the window.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    ~Window()
    {
        // Without the explicit reset the window would be destroyed after this body, with
        // hotKeyList already cleared under it. The list is not a member, so its entries would
        // otherwise stay for the next Window.
        window.reset();
        hotKeyList.clear();
    }
};

TEST(ToolIcons, EveryToolOfTheTableShowsItsOwnPictureInBothStyles)
{
    Window w;
    Nemro::GuiTool::ToolPalette* palette = w.window->palette();
    // -1 asks for the tools of every palette. The indices can have gaps, since a separator takes
    // up a position too, so the loop below walks the list instead of counting.
    const QList<int> tools = palette->getToolList(-1);
    // A floor on the count keeps the test from passing with an empty list, where the loops would
    // check nothing.
    ASSERT_GE(tools.size(), 10) << "the window's tool table is in place";
    for (const char* style : kStyles) {
        StyleManager::applyStyle(StyleManager::createStyle(QString::fromLatin1(style)), 1.0);
        for (int index : tools) {
            const QString name = palette->getRTool(index)->IconName();
            ASSERT_FALSE(name.isEmpty()) << index;
            const std::string label = std::string(style) + " " + name.toStdString();
            // The files are checked apart from the icon: with the main style as fallback, an icon
            // can be drawn although this style lacks the picture.
            EXPECT_TRUE(QFile::exists(ownFile(style, name, "-normal"))) << label;
            EXPECT_TRUE(QFile::exists(ownFile(style, name, "-normal-disabled"))) << label;
            // The palette's action draws it, and the disabled state apart from the normal one.
            const QIcon icon = palette->getToolAction(index)->icon();
            ASSERT_FALSE(icon.isNull()) << label;
            const QPixmap normal = icon.pixmap(QSize(24, 24), QIcon::Normal, QIcon::Off);
            const QPixmap disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled, QIcon::Off);
            EXPECT_TRUE(drawn(normal)) << label;
            EXPECT_TRUE(drawn(disabled)) << label;
            // Qt can derive a greyed pixmap for the disabled state by itself, so this difference
            // alone would not prove a separate picture; the file check above does that.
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
        // Lets the events that the style change has posted reach the buttons before their icons
        // are read.
        QApplication::processEvents();
        for (const auto& [object, name] : buttons) {
            const std::string label = std::string(style) + " " + object;
            auto* button = w.window->findChild<QToolButton*>(QLatin1String(object));
            ASSERT_NE(button, nullptr) << label;
            // An unset property reads as an empty string, so a button without a picture name fails
            // here too.
            EXPECT_EQ(button->property("nemroIcon").toString(), QLatin1String(name)) << label;
            // The "-normal-hovered" file belongs to the state Qt calls QIcon::Active, which is
            // compared with the normal one below.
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

TEST(ToolIcons, ThePanelsFindTheirPicturesInBothStylesWithOnAndOffApart)
{
    Window w; // the window brings its pictures in before it builds its panels
    const char* const names[] = {
        "add", "checkpoint", "delete", "layers_group", "layers_group_open", "layers_link", "layers_lock_all",
        "layers_lock_alpha", "layers_lock_color", "layers_lock_move", "layers_params_adjust",
        "layers_params_artistic", "layers_params_shapes", "layers_text", "layers_unlock", "layers_visible",
        "load", "newdoc", "neweffect", "newgroup", "newlayer", "newmask", "redo", "save", "undo",
        "undo_collapse", "undo_group_up", "channels_draw_direct", "channels_draw_inverted_mask",
        "channels_draw_on_black", "channels_draw_on_white", "channels_draw_quick_mask",
    };
    for (const char* style : kStyles) {
        StyleManager::applyStyle(StyleManager::createStyle(QString::fromLatin1(style)), 1.0);
        for (const char* name : names) {
            const QString prefix = QStringLiteral("components/") + QLatin1String(name);
            const std::string label = std::string(style) + " " + name;
            EXPECT_TRUE(QFile::exists(ownFile(style, prefix, "-normal"))) << label;
            EXPECT_TRUE(QFile::exists(ownFile(style, prefix, "-normal-disabled"))) << label;
            const QIcon icon = Nemro::Style::iconByPrefix(prefix);
            ASSERT_FALSE(icon.isNull()) << label;
            // The request is larger than the picture on purpose: an icon that merely echoed the
            // requested size would give 64 x 64, not its own 16 x 16.
            EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(16, 16)) << label;
        }
        // A hidden layer shows no eye, a shown one the eye; an unlinked layer a faint chain.
        const QIcon eye = Nemro::Style::iconByPrefix(QStringLiteral("components/layers_visible"));
        EXPECT_TRUE(drawn(eye.pixmap(QSize(16, 16), QIcon::Normal, QIcon::On))) << style;
        EXPECT_FALSE(drawn(eye.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off))) << style;
        const QIcon link = Nemro::Style::iconByPrefix(QStringLiteral("components/layers_link"));
        const QImage linkOn = link.pixmap(QSize(16, 16), QIcon::Normal, QIcon::On).toImage();
        const QImage linkOff = link.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).toImage();
        // Both checks are needed: an empty "off" picture would also differ from the "on" picture,
        // but the faint chain must still be visible.
        EXPECT_TRUE(drawn(QPixmap::fromImage(linkOff))) << style;
        EXPECT_NE(linkOn, linkOff) << style;
    }
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")), 1.0);
}

// The transform panel's switches show their pictures, not the letters that stand in for them.
TEST(ToolIcons, TheTransformPanelsSwitchesHaveTheirPicturesInBothStyles)
{
    // No window is built here, so the pictures have to be found with the application fixture
    // alone.
    ApplicationFixture app;
    for (const char* style : kStyles) {
        StyleManager::applyStyle(StyleManager::createStyle(QString::fromLatin1(style)), 1.0);
        for (const char* name : {"DocumentFilters/XForm/relative_point", "DocumentFilters/XForm/aspect_ratio"}) {
            const QIcon icon = Nemro::Style::iconByPrefix(QLatin1String(name));
            ASSERT_FALSE(icon.isNull()) << style << " " << name;
            EXPECT_TRUE(drawn(icon.pixmap(QSize(20, 20)))) << style << " " << name;
            // Both pixmaps use the Off state, the default of the first call, so only the mode can
            // make them differ.
            EXPECT_NE(icon.pixmap(QSize(20, 20)).toImage(),
                      icon.pixmap(QSize(20, 20), QIcon::Disabled, QIcon::Off).toImage())
                << style << " " << name;
        }
    }
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")), 1.0);
}

// Works from the resources instead of a table of names, so a picture that no other test mentions
// is checked as well.
TEST(ToolIcons, EveryCompiledInPictureIsADrawableSvgOfItsGrid)
{
    ApplicationFixture app;
    for (const char* style : kStyles) {
        for (const char* folder : {"tools", "topbar", "components"}) {
            int count = 0;
            // Without a subdirectory flag the iterator lists just the direct entries of the
            // folder.
            QDirIterator it(QStringLiteral(":/Styles/%1/%2").arg(QLatin1String(style), QLatin1String(folder)));
            while (it.hasNext()) {
                const QString path = it.next();
                // The eye's "off" picture is empty on purpose: a hidden layer shows no eye.
                if (!path.endsWith(QLatin1String(".svg")) || path.contains(QLatin1String("layers_visible-normal")))
                    continue;
                // Counted after the filter, so the total stands for pictures that really are
                // checked.
                ++count;
                QSvgRenderer renderer(path);
                ASSERT_TRUE(renderer.isValid()) << path.toStdString();
                const QLatin1String f(folder);
                const QSize expected = f == QLatin1String("tools")    ? QSize(24, 24)
                                       : f == QLatin1String("topbar") ? QSize(32, 32)
                                                                      : QSize(16, 16);
                EXPECT_EQ(renderer.defaultSize(), expected) << path.toStdString();
                QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
                // A new QImage has uninitialised pixels; without the fill, leftover alpha values
                // could pass for a drawing.
                image.fill(Qt::transparent);
                QPainter painter(&image);
                renderer.render(&painter);
                // Painting has to end before the image is copied into a pixmap and examined.
                painter.end();
                EXPECT_TRUE(drawn(QPixmap::fromImage(image))) << path.toStdString();
            }
            // A missing or empty folder yields no entries and no failure inside the loop; it shows
            // up here as a count of 0.
            EXPECT_GT(count, 0) << style << " " << folder;
        }
    }
}

} // namespace

}  // namespace ToolIconsTestLocal
