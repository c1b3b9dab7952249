// The main window in the language the user chose in the preferences (stored before the start):
// the texts its widgets show come from that language's catalogue: the top bar's tool
// parameters, the tool palette, the layers panel, a menu and a message box; never the program's
// internal source texts ("Diameter, pixels", hint keys).

#include "LocalHost.h"
#include "app/PluginUI.h"
#include "document/panels/HistoryComponent.h"
#include "document/panels/LayersComponent.h"
#include "shell/NemroApplication.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

namespace PI = Nemro::Platform;
using Nemro::AppTest::LocalHost;

namespace {

// Every text a person can read in the window: labels, buttons, actions of its menus and the
// tips and hints of them all.
std::set<QString> shownTexts(const QWidget* root)
{
    std::set<QString> texts;
    const auto add = [&](const QString& t) {
        if (!t.isEmpty()) texts.insert(t);
    };
    const auto widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        add(w->toolTip());
        add(w->statusTip());
        add(w->windowTitle());
        if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
        for (QAction* a : w->actions()) {
            add(a->text());
            add(a->toolTip());
            add(a->statusTip());
        }
    }
    for (QAction* a : root->findChildren<QAction*>()) add(a->text());
    return texts;
}

struct LanguageCase {
    const char* code;
    // Texts the window must show in this language (from its catalogue).
    std::vector<const char*> expected;
    // The message box's Cancel button.
    const char* cancel;
    // The history's step of the layers panel's "new group" button, and the Quit command.
    const char* newGroupStep;
    const char* quit;
};

class WindowLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(WindowLanguage, WindowShowsTheChosenLanguage)
{
    const LanguageCase& c = GetParam();
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("NEMRO"),
                        QStringLiteral("Quorvane"));
        store.setValue(QStringLiteral("LangNo"), QLatin1String(c.code));
    }
    std::unique_ptr<NemroApplication> app;
    {
#if defined(__SANITIZE_ADDRESS__)
        // Qt's offscreen platform plugin never frees the screen it creates with the application.
        __lsan::ScopedDisabler qtOwnLeak;
#endif
        app = std::make_unique<NemroApplication>();
    }
    ASSERT_EQ(app->currentLanguage(), QLatin1String(c.code));

    LocalHost host;
    std::int16_t result = 1;
    host.setUp(PI::plugInModeRGBColor, 64, 48, 3, true, 1);
    host.fillRandom(5);
    auto window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
    window->resize(1280, 1000);
    window->show();
    window->form().layersComponent->show();
    QApplication::processEvents();

    const std::set<QString> texts = shownTexts(window.get());
    for (std::size_t i = 0; i + 1 < c.expected.size(); ++i) {
        const char* e = c.expected[i];
        EXPECT_TRUE(texts.count(QString::fromUtf8(e))) << c.code << ": " << e << " is not shown";
    }
    if (std::getenv("LANGUAGE_TEST_DUMP"))
        for (const QString& t : texts) std::printf("%s\n", t.toUtf8().constData());
    for (const QString& t : texts) {
        EXPECT_FALSE(t == QLatin1String("Diameter, pixels") || t == QLatin1String("Spot spacing, %") ||
                     t == QLatin1String("Angle, degree"))
            << c.code << ": internal source text " << t.toStdString();
        EXPECT_FALSE(t.contains(QLatin1String("HINT_")) || t.startsWith(QLatin1String("BTN_")))
            << c.code << ": hint key " << t.toStdString();
    }
    if (const char* dump = std::getenv("LANGUAGE_TEST_SHOTS")) {
        QDir().mkpath(QString::fromLocal8Bit(dump));
        window->grab().save(QString::fromLocal8Bit(dump) + QStringLiteral("/window-%1.png").arg(QLatin1String(c.code)));
    }

    // The host's layer is named in the window's language when its document is made; it is the
    // document's, and a later change of language leaves it (checked at the end).
    ASSERT_TRUE(window->WorkSpace().Document());
    const auto hostLayer = window->WorkSpace().Document()->Root()->GetChildren().front();
    const QString layerName = hostLayer->Name();
    EXPECT_EQ(layerName, QCoreApplication::translate("Document", "Layer %1").arg(1));
    EXPECT_NE(layerName, QStringLiteral("Layer 1"));

    // A step made with the layers panel's button: the history panel and the Undo command name it in
    // the language; the Quit command places the product's name where the language puts it.
    auto* newGroup = window->form().layersComponent->findChild<QToolButton*>(QStringLiteral("bnCreateGroup"));
    ASSERT_NE(newGroup, nullptr);
    QTest::mouseClick(newGroup, Qt::LeftButton);
    QApplication::processEvents();
    std::set<QString> steps;
    for (QTreeWidget* tree : window->form().historyComponent->findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(tree); *it; ++it) steps.insert((*it)->text(0));
    EXPECT_TRUE(steps.count(QString::fromUtf8(c.newGroupStep))) << c.code << ": no history step " << c.newGroupStep;
    EXPECT_FALSE(steps.count(QStringLiteral("New Group"))) << c.code;
    EXPECT_EQ(window->ActionSet().quitAction()->text().toStdString(), std::string(c.quit));

    // A message box of the window: its buttons are the toolkit's, translated by Qt's catalogue.
    QString boxText, cancelText;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boxText = box->text();
                if (QAbstractButton* cancel = box->button(QMessageBox::Cancel)) cancelText = cancel->text();
                if (const char* dump = std::getenv("LANGUAGE_TEST_SHOTS"))
                    box->grab().save(QString::fromLocal8Bit(dump) + QStringLiteral("/box-%1.png").arg(QLatin1String(c.code)));
                box->done(QMessageBox::Ok);
            }
    });
    app->show_dialog(QCoreApplication::translate("PluginUIClass", "Warning"),
                     QCoreApplication::translate("PluginUIClass", "Attention! All layers will be merged!"),
                     QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(boxText.toStdString(), std::string(c.expected.back()));
    // Qt's catalogue of the language (Debian's qttranslations5-l10n) names the toolkit's buttons.
    ASSERT_TRUE(QFile::exists(NemroApplication::toolkitCatalog(QLatin1String(c.code))));
    EXPECT_EQ(cancelText.toStdString(), std::string(c.cancel));
    app->switchLanguage(QStringLiteral("en"));
    QApplication::processEvents();
    EXPECT_EQ(window->WorkSpace().Document()->GetLayer(hostLayer->Id())->Name(), layerName);
    window.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, WindowLanguage,
    ::testing::Values(LanguageCase{"de",
                                   {"Neue Ebene", "Ebenen gruppieren", "&Hilfe", "Pixelebene", "Größe, px",
                                    "Achtung! Alle Ebenen werden zusammengefügt!"},
                                   "Abbrechen", "Neue Gruppe", "NEMRO Quorvane beenden"},
                      LanguageCase{"jp",
                                   {"新規レイヤー", "レイヤーをグループ化", "ヘルプ(&H)", "ピクセルレイヤー", "サイズ, px",
                                    "注意：すべてのレイヤーが結合されます。"},
                                   "キャンセル", "新規グループ", "NEMRO Quorvane を終了"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.code); });

}  // namespace

// With an empty stored language (no catalogue chosen) the window's common texts (tips of the top
// bar's buttons) are set at start, not only after a language is chosen.
TEST(WindowLanguageStored, AnEmptyStoredLanguageStillSetsTheCommonTextsAtStart)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("NEMRO"),
                        QStringLiteral("Quorvane"));
        store.setValue(QStringLiteral("LangNo"), QString());
    }
    std::unique_ptr<NemroApplication> app;
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler qtOwnLeak;
#endif
        app = std::make_unique<NemroApplication>();
    }
    EXPECT_TRUE(app->currentLanguage().isEmpty());
    LocalHost host;
    std::int16_t result = 1;
    host.setUp(PI::plugInModeRGBColor, 64, 48, 3, true, 1);
    auto window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
    window->show();
    QApplication::processEvents();
    // The common tips, with their keys after them.
    EXPECT_TRUE(window->form().btnHelp->toolTip().startsWith(QStringLiteral("Help ("))) << window->form().btnHelp->toolTip().toStdString();
    EXPECT_TRUE(window->form().btnUndo->toolTip().startsWith(QStringLiteral("Undo ("))) << window->form().btnUndo->toolTip().toStdString();
    window.reset();
}
