// The application object as the style family's application, and the view's services installed
// by the editor's start-up: skin colours from the style in force, the support address from the
// application's identity.

#include "AppTestSupport.h"
#include "app/ViewServices.h"
#include "datastorage/foundation/Settings.h"
#include "gpu/FastViewport.h"
#include "gpu/GLCommon.h"
#include "settings/AppVars.h"
#include "style/NemroStyle.h"
#include "style/Palette.h"
#include "style/StyleApplication.h"
#include "style/StyleManager.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStyleFactory>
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

} // namespace
