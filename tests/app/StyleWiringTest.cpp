// The application object as the style family's application, and the view's services installed
// by the editor's start-up: skin colours from the style in force, the support address from the
// application's identity.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/OptionsUI.h"
#include "app/PluginUI.h"
#include "gui/Rollup.h"
#include "app/ViewServices.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "datastorage/foundation/Settings.h"
#include "document/layers/RasterLayer.h"
#include "gui/RulersDlg.h"
#include "document/panels/HistoryComponent.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gpu/GLCommon.h"
#include "settings/AppVars.h"
#include "style/NemroStyle.h"
#include "style/Palette.h"
#include "style/StyleApplication.h"
#include "style/StyleManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QFrame>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

using Nemro::Style::StyleManager;

namespace {

TEST(StyleWiring, TheApplicationObjectIsTheStylesApplicationOverItsOwnStore)
{
    Nemro::AppTest::ApplicationFixture f;
    Nemro::Style::IStyleApplication* styleApp = Nemro::Style::styleApplication();
    ASSERT_EQ(styleApp, static_cast<Nemro::Style::IStyleApplication*>(f.app.get()));
    ASSERT_NE(styleApp->styleSettings(), nullptr);

    // What the application writes the styles read, and the other way round.
    f.app->settings()->setValue(QStringLiteral("Style"), QStringLiteral("DarkStyle"));
    EXPECT_EQ(Nemro::Style::readAppSetting(QStringLiteral("Style")).toString(), QStringLiteral("DarkStyle"));
    styleApp->styleSettings()->setValue(QStringLiteral("ResourcePath"), QStringLiteral("/tmp/r"));
    EXPECT_EQ(f.app->settings()->value(QStringLiteral("ResourcePath")).toString(), QStringLiteral("/tmp/r"));

    QSignalSpy scale(f.app.get(), &NemroApplication::styleScaleChanged);
    QSignalSpy changed(f.app.get(), &NemroApplication::styleChanged);
    EXPECT_EQ(styleApp->styleScale(), 1.0);
    styleApp->setStyleScale(1.0);
    EXPECT_EQ(scale.count(), 0);
    styleApp->setStyleScale(1.25);
    ASSERT_EQ(scale.count(), 1);
    EXPECT_EQ(scale.at(0).at(0).toDouble(), 1.25);
    EXPECT_EQ(f.app->styleScale(), 1.25);
    styleApp->emitStyleChanged();
    EXPECT_EQ(changed.count(), 1);
}

TEST(StyleWiring, AppliedStyleAndScaleReachTheApplicationAndItsWidgets)
{
    Nemro::AppTest::ApplicationFixture f;
    f.app->settings()->setValue(QStringLiteral("UIScale"), 1.5);
    QSignalSpy scale(f.app.get(), &NemroApplication::styleScaleChanged);
    QSignalSpy changed(f.app.get(), &NemroApplication::styleChanged);

    QWidget window;
    window.setMinimumSize(100, 20);
    window.setMaximumSize(QWIDGETSIZE_MAX, 30);

    // The stored scale, read from the application's store.
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")));
    EXPECT_EQ(window.minimumSize(), QSize(150, 30));
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, 45));
    EXPECT_EQ(f.app->styleScale(), 1.5);
    EXPECT_EQ(StyleManager::StyleScale(), 1.5);
    EXPECT_EQ(QApplication::font().pixelSize(), 18);
    ASSERT_EQ(scale.count(), 1);
    EXPECT_EQ(scale.at(0).at(0).toDouble(), 1.5);
    EXPECT_EQ(changed.count(), 1);

    // A run-time change: widgets and the application follow, no style change is announced.
    StyleManager::applyScale(2.0);
    EXPECT_EQ(window.minimumSize(), QSize(200, 40));
    EXPECT_EQ(f.app->styleScale(), 2.0);
    EXPECT_EQ(QApplication::font().pixelSize(), 24);
    ASSERT_EQ(scale.count(), 2);
    EXPECT_EQ(scale.at(1).at(0).toDouble(), 2.0);
    EXPECT_EQ(changed.count(), 1);

    // The same scale again changes nothing in the application object.
    StyleManager::applyScale(2.0);
    EXPECT_EQ(scale.count(), 2);

    // A widget made after the change is brought to the scale when the style polishes it.
    QWidget late;
    late.setMinimumSize(10, 10);
    late.ensurePolished();
    EXPECT_EQ(late.minimumSize(), QSize(20, 20));

    StyleManager::applyScale(1.0);
    EXPECT_EQ(window.minimumSize(), QSize(100, 20));
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, 30));
    EXPECT_EQ(f.app->styleScale(), 1.0);
}

TEST(StyleWiring, TheViewAsksTheStyleInForceForSkinColours)
{
    Nemro::AppTest::ApplicationFixture f;
    const QColor fallback(Qt::red);
    const int titleColour = 33;

    Nemro::GPU::SetSkinColorProvider(nullptr);
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")), 1.0);
    EXPECT_EQ(Nemro::GPU::SkinColor(titleColour, fallback), fallback); // nothing installed yet

    Nemro::App::installViewServices();
    const QColor expected(255, 255, 255, 160); // the main style's palette file
    ASSERT_EQ(Nemro::Style::Skin::getColor(Nemro::Style::Skin::ViewportTilteScheme, fallback), expected);
    EXPECT_EQ(Nemro::GPU::SkinColor(titleColour, fallback), expected);
    EXPECT_EQ(Nemro::GPU::SkinColor(Nemro::Style::Skin::ColorPalette1, fallback),
              Nemro::Style::Skin::getColor(Nemro::Style::Skin::ColorPalette1, fallback));

    // Ids outside the skin's colours answer the fallback.
    for (int id : {-1, 0, int(Nemro::Style::Skin::ColorIdCount), 1000, INT32_MIN})
        EXPECT_EQ(Nemro::GPU::SkinColor(id, fallback), fallback) << id;

    // The view sees the style in force: the dark style's colour, then none under a foreign style.
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("DarkStyle")), 1.0);
    EXPECT_EQ(Nemro::GPU::SkinColor(titleColour, fallback),
              Nemro::Style::Skin::getColor(Nemro::Style::Skin::ViewportTilteScheme, QColor(Qt::blue)));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(Nemro::GPU::SkinColor(titleColour, fallback), fallback);
}

TEST(StyleWiring, TheViewNamesTheIdentitysSupportAddress)
{
    Nemro::GPU::SetSupportAddress(QStringLiteral("someone@else.example"));
    Nemro::App::installViewServices();
    EXPECT_EQ(Nemro::GPU::SupportAddress(), Nemro::AppVars::supportAddress());
    EXPECT_FALSE(Nemro::AppVars::supportAddress().isEmpty());

    // The capability message a user sees names it.
    Nemro::GPU::GPUCaps none;
    QString user, log;
    EXPECT_FALSE(Nemro::GPU::EvaluateDrawCaps(none, false, 0x2018681u, user, log));
    EXPECT_TRUE(user.contains(Nemro::AppVars::supportAddress())) << user.toStdString();
}

TEST(StyleWiring, TheImageWindowsRulersFollowTheInterfaceScale)
{
    Nemro::AppTest::ApplicationFixture f;
    Nemro::DataView::SetStyleScaleProvider(nullptr);
    Nemro::App::installViewServices();
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")), 2.0);
    EXPECT_EQ(Nemro::DataView::StyleScale(), 2.0);

    // The rulers' thickness is 13 scaled pixels, cut to whole pixels.
    Nemro::DataView::ImageWindow window;
    EXPECT_EQ(window.GetAssistant()->RulerSize(), 26);
    StyleManager::applyScale(1.5);
    EXPECT_EQ(window.GetAssistant()->RulerSize(), 19);

    // Under a foreign style the scale is 1.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(window.GetAssistant()->RulerSize(), 13);
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")), 1.0);
}

} // namespace

namespace {

// A change of the interface scale shows the history panel's thumbnail afresh: the document's
// latest composite thumbnail, also when no thumbnail notice came with it.
TEST(StyleWiring, ANewScaleShowsTheHistoryThumbnailAfresh)
{
    using namespace Nemro::Document;
    Nemro::AppTest::ApplicationFixture f;
    Nemro::Document::shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize({40, 20});
    d->SetChannelSet(Nemro::DataStorage::ChannelSet::standardChannels(Nemro::DataStorage::ColorSpaceRGB, true));
    d->SetChannelType(Nemro::DataStorage::ChannelType(Nemro::DataStorage::TypeUInt8));
    Nemro::Document::shared_ptr<Layer> layer(new RasterLayer);
    d->internalAddLayer(layer, 0, 0, InsertAbove);
    WorkSpace ws;
    snapshots_t s;
    s.records.push_back({d, QString()});
    ws.SetDocuments(s, "photo", true);
    auto thumbnail = [&](QRgb colour, const char* tag) {
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(colour);
        image.setText(QStringLiteral("Thumbnail"), QString::fromLatin1(tag));
        ws.Document()->Root()->UpdateThumbnail(image, false, QString::fromLatin1(tag));
    };
    thumbnail(qRgb(255, 0, 0), "t1");

    Nemro::GUI::HistoryComponent panel;
    panel.resize(300, 400);
    panel.show();
    panel.ConnectToWS(&ws);
    QApplication::processEvents();
    auto* label = panel.findChild<QLabel*>(QStringLiteral("imgThumbnail"));
    ASSERT_TRUE(label && label->pixmap());
    auto centre = [&] {
        const QImage shown = label->pixmap()->toImage();
        return shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFFu;
    };
    EXPECT_EQ(centre(), 0xFF0000u);
    thumbnail(qRgb(0, 0, 255), "t2");
    EXPECT_EQ(centre(), 0xFF0000u) << "nothing told the panel yet";
    f.app->setStyleScale(1.25);
    QApplication::processEvents();
    EXPECT_EQ(centre(), 0x0000FFu);
}

}  // namespace

// The main window takes the colours of its hint views, separators and top bar from the style in
// force: the dark style's hint and top-bar colours differ from the main style's and from the
// built-in fallbacks.
TEST(StyleWiring, TheMainWindowTakesItsColoursFromTheStyleInForce)
{
    Nemro::AppTest::ApplicationFixture f;
    Nemro::AppTest::LocalHost host;
    std::int16_t result = 1;
    host.setUp(Nemro::Platform::plugInModeRGBColor, 16, 16, 3, false, 1);

    struct Expected {
        const char* style;
        QColor hintBase, hintText, lines, topBar;
    };
    const Expected cases[] = {
        {"DarkStyle", QColor(102, 102, 102), QColor(201, 201, 201), QColor(112, 112, 112), QColor(54, 58, 64)},
        {"NemroStyle", QColor(136, 136, 136), QColor(255, 255, 255), QColor(112, 112, 112), QColor(106, 106, 106)},
    };
    for (const Expected& c : cases) {
        // The window applies the stored style when it is made.
        f.app->settings()->setValue(QStringLiteral("Style"), QString::fromLatin1(c.style));
        PluginUI window(nullptr, &host.record, &result);
        const auto& ui = window.form();
        for (QTextEdit* hints : {ui.PLtextInfo, ui.PLtextInfo_2}) {
            EXPECT_EQ(hints->palette().color(QPalette::Base), c.hintBase) << c.style;
            EXPECT_EQ(hints->palette().color(QPalette::Text), c.hintText) << c.style;
        }
        EXPECT_EQ(ui.lineMiddle->palette().color(QPalette::WindowText), c.lines) << c.style;
        EXPECT_EQ(ui.topRollup->rollupButton()->palette().color(QPalette::Window), c.topBar) << c.style;
        const QPalette standard = QApplication::style()->standardPalette();
        EXPECT_EQ(ui.topLine->palette().color(QPalette::Dark), standard.color(QPalette::Midlight)) << c.style;
        EXPECT_EQ(ui.topLine->palette().color(QPalette::Light), standard.color(QPalette::Window)) << c.style;
    }
}

namespace {

// Chooses `style` in the preferences dialog, opened with the window's button, and takes it with OK.
bool chooseStyleInThePreferences(PluginUI& window, const QString& style)
{
    bool answered = false;
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<OptionsUI*>(QApplication::activeModalWidget());
        if (!dialog) return;
        QComboBox* themes = dialog->themeCombo;
        const int wanted = themes->findData(style);
        if (wanted < 0) return;
        themes->setFocus();
        while (themes->currentIndex() != wanted) {
            const int before = themes->currentIndex();
            QTest::keyClick(themes, before < wanted ? Qt::Key_Down : Qt::Key_Up);
            if (themes->currentIndex() == before) return;
        }
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
        answered = true;
    });
    QTest::mouseClick(window.form().btnOption, Qt::LeftButton);
    QApplication::processEvents();
    return answered;
}

}  // namespace

// At start the rulers show the colours stored by the rulers dialog, whatever the style; a change
// of style in the preferences then gives them the new style's colours (the dark style's ruler
// background differs from the main style's), and the stored units stay.
TEST(StyleWiring, TheSavedRulersColoursStandUntilTheStyleChanges)
{
    Nemro::AppTest::ApplicationFixture f;
    Nemro::AppTest::LocalHost host;
    std::int16_t result = 1;
    host.setUp(Nemro::Platform::plugInModeRGBColor, 16, 16, 3, false, 1);
    Nemro::DataView::RulersScheme rulers;
    Nemro::DataView::GridScheme grid;
    Nemro::DataView::GuidelinesScheme guides;
    defaultRulersScheme(rulers, grid, guides);
    rulers.bg_color = QColor(10, 20, 30);
    rulers.mark_color = QColor(200, 210, 220);
    rulers.mouse_color = QColor(40, 50, 60);
    rulers.units = 2;
    struct Expected {
        const char* style;
        const char* other;
        QColor background, marks, mouse;  // the other style's colours
    };
    const Expected cases[] = {
        {"NemroStyle", "DarkStyle", QColor(176, 176, 176), QColor(0, 0, 0), QColor(136, 136, 136)},
        {"DarkStyle", "NemroStyle", QColor(255, 255, 255), QColor(0, 0, 0), QColor(136, 136, 136)},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.style);
        saveRulersScheme(rulers, grid, guides, f.app->settings());
        f.app->settings()->setValue(QStringLiteral("Style"), QString::fromLatin1(c.style));
        f.app->settings()->setValue(QStringLiteral("UIScale"), 1.0);
        StyleManager::applyStyle(StyleManager::createStyle(QString::fromLatin1(c.style)), 1.0);
        PluginUI window(nullptr, &host.record, &result);
        window.show();
        QApplication::processEvents();
        {
            const Nemro::DataView::RulersScheme& shown = window.form().mainView->GetAssistantRW()->SchemeRulers();
            EXPECT_EQ(shown.bg_color, rulers.bg_color);
            EXPECT_EQ(shown.mark_color, rulers.mark_color);
            EXPECT_EQ(shown.mouse_color, rulers.mouse_color);
            EXPECT_EQ(shown.units, 2);
        }
        ASSERT_TRUE(chooseStyleInThePreferences(window, QString::fromLatin1(c.other)));
        const Nemro::DataView::RulersScheme& shown = window.form().mainView->GetAssistantRW()->SchemeRulers();
        EXPECT_EQ(shown.bg_color, c.background) << "after the change to " << c.other;
        EXPECT_EQ(shown.mark_color, c.marks);
        EXPECT_EQ(shown.mouse_color, c.mouse);
        EXPECT_EQ(shown.units, 2) << "the stored units stay";
    }
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")), 1.0);
}

// A style chosen in the preferences dialog reaches the main window: its separators, hint views,
// top bar and rulers take the new style's colours, and the panels are told the icon size.
TEST(StyleWiring, AStyleChosenInThePreferencesRecoloursTheMainWindow)
{
    Nemro::AppTest::ApplicationFixture f;
    Nemro::AppTest::LocalHost host;
    std::int16_t result = 1;
    host.setUp(Nemro::Platform::plugInModeRGBColor, 16, 16, 3, false, 1);
    f.app->settings()->setValue(QStringLiteral("Style"), QStringLiteral("NemroStyle"));
    f.app->settings()->setValue(QStringLiteral("UIScale"), 1.0);
    PluginUI window(nullptr, &host.record, &result);
    window.show();
    QApplication::processEvents();
    const auto& ui = window.form();
    ASSERT_EQ(ui.PLtextInfo->palette().color(QPalette::Base), QColor(136, 136, 136));
    ASSERT_EQ(ui.mainView->GetAssistantRW()->SchemeRulers().bg_color, QColor(255, 255, 255));
    QSignalSpy iconSize(&window, &PluginUI::SetComponentIconSize);

    bool answered = false;
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<OptionsUI*>(QApplication::activeModalWidget());
        if (!dialog) return;
        QComboBox* themes = dialog->themeCombo;
        const int dark = themes->findData(QStringLiteral("DarkStyle"));
        if (dark < 0) return;
        themes->setFocus();
        while (themes->currentIndex() != dark) {
            const int before = themes->currentIndex();
            QTest::keyClick(themes, before < dark ? Qt::Key_Down : Qt::Key_Up);
            if (themes->currentIndex() == before) return;
        }
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
        answered = true;
    });
    QTest::mouseClick(ui.btnOption, Qt::LeftButton);
    ASSERT_TRUE(answered);
    QApplication::processEvents();

    for (QFrame* line : {ui.line_8, ui.lineMiddle, ui.lineHistory})
        EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(112, 112, 112)) << line->objectName().toStdString();
    for (QTextEdit* hints : {ui.PLtextInfo, ui.PLtextInfo_2}) {
        EXPECT_EQ(hints->palette().color(QPalette::Base), QColor(102, 102, 102));
        EXPECT_EQ(hints->palette().color(QPalette::Text), QColor(201, 201, 201));
    }
    EXPECT_EQ(ui.topRollup->rollupButton()->palette().color(QPalette::Window), QColor(54, 58, 64));
    const Nemro::DataView::RulersScheme& rulers = ui.mainView->GetAssistantRW()->SchemeRulers();
    EXPECT_EQ(rulers.bg_color, QColor(176, 176, 176));
    EXPECT_EQ(rulers.mark_color, QColor(0, 0, 0));
    EXPECT_EQ(rulers.mouse_color, QColor(136, 136, 136));
    ASSERT_EQ(iconSize.count(), 1);
    EXPECT_EQ(iconSize.at(0).at(0).toInt(), 32);
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")), 1.0);
}

TEST(StyleWiring, AStyleChangeOfTheMainWindowTellsThePanels)
{
    Nemro::AppTest::ApplicationFixture f;
    Nemro::AppTest::LocalHost host;
    std::int16_t result = 1;
    host.setUp(Nemro::Platform::plugInModeRGBColor, 16, 16, 3, false, 1);
    PluginUI window(nullptr, &host.record, &result);
    QSignalSpy styleChanged(f.app.get(), &NemroApplication::styleChanged);
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(&window, &change);
    EXPECT_EQ(styleChanged.count(), 1);
    // Other events do not.
    QEvent other(QEvent::FontChange);
    QCoreApplication::sendEvent(&window, &other);
    EXPECT_EQ(styleChanged.count(), 1);
}
