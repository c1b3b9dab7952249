// The application object: languages and their stored setting, translations, the interface
// scale, the language chooser, message boxes, the settings store and the clipboard object.
#include "shell/NemroApplication.h"
#include "shell/PlainText.h"
#include "ShellTestSupport.h"

#include "settings/AppVars.h"
#include "shell/TMacPasteboard.h"
#include "support/FontFaces.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The English text equals this source text, so a comparison with it holds both when the English
// catalogue answers and when no catalogue does. The German comparison is the one that shows a
// catalogue was consulted.
const char* const InstallHint = "Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.";

// The lookup goes through the translators installed at the moment of the call, and a text none of
// them has comes back unchanged.
QString translated(const char* text) { return QCoreApplication::translate("PluginErrorMessage", text); }

// Gives each test an empty settings directory of its own and lets it read and write the settings
// file without the application object. Tests store a language first, then construct the
// application, which resolves it, and read the file back once that object has ended.
class ApplicationObject : public ::testing::Test {
protected:
    // Must run before an application object exists, because a changed settings path applies just
    // to QSettings objects created afterwards. The path is process-wide, so each test sets it
    // again for its own directory.
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test goes on
        // with an unusable directory.
        ASSERT_TRUE(configDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
    }

    // The settings file of the application's store.
    QString storePath() const { return configDir.path() + QStringLiteral("/NEMRO/Quorvane.conf"); }

    // An invalid value removes the key, while QVariant(QString()) is valid and stores an empty
    // text. The two cases differ at start: an absent language resolves to "en", an empty one stays
    // empty.
    void storeLanguage(const QVariant& value)
    {
        // The native format on Unix is INI text, so the file can be opened by path as IniFormat.
        // The local object writes its changes out when it is destroyed at the end of the function.
        QSettings store(storePath(), QSettings::IniFormat);
        if (value.isValid())
            store.setValue(QStringLiteral("LangNo"), value);
        else
            store.remove(QStringLiteral("LangNo"));
    }

    // Gives an invalid QVariant when the key is absent. It is called after the application's scope
    // has closed, so that what the application wrote is in the file.
    QVariant storedLanguage() const
    {
        QSettings store(storePath(), QSettings::IniFormat);
        return store.value(QStringLiteral("LangNo"));
    }

    // The directory is deleted with the fixture, and the framework builds a new fixture for each
    // test, so no stored language leaks from one test into the next.
    QTemporaryDir configDir;
};

// One input and the code it resolves to. The switching test uses the same type, passing the first
// member to switchLanguage() as text instead of storing it.
struct LanguageCase {
    QVariant stored; // invalid: absent
    const char* expected;
};

} // namespace

TEST_F(ApplicationObject, StoredLanguageIsResolvedAtStartAndWrittenBack)
{
    // The rows cover an absent key, a plain code, upper case, a number, an alias and an unknown
    // code. The numbers agree with zero-based positions in the list "en de fr es ru it pt jp": "1"
    // gives "de" and "7" gives "jp".
    const LanguageCase cases[] = {
        {QVariant(), "en"}, {QStringLiteral("de"), "de"}, {QStringLiteral("DE"), "de"}, {QStringLiteral("1"), "de"},
        {QStringLiteral("sp"), "es"}, {QStringLiteral("xx"), "en"}, {QStringLiteral("jp"), "jp"}, {QStringLiteral("7"), "jp"},
    };
    for (const auto& c : cases) {
        storeLanguage(c.stored);
        {
            // The inner scope destroys the application before the file is read below, and lets the
            // next row construct a new one; two application objects must not exist at once.
            ShellTest::TestApplication app;
            EXPECT_EQ(app.currentLanguage(), QLatin1String(c.expected)) << c.stored.toString().toStdString();
        }
        // The file must hold the resolved code, not the one put there: "sp" has become "es" and
        // "1" has become "de".
        EXPECT_EQ(storedLanguage().toString(), QLatin1String(c.expected)) << c.stored.toString().toStdString();
    }

    // A stored empty code equals the empty current language: nothing loaded, nothing written.
    storeLanguage(QString());
    {
        ShellTest::TestApplication app;
        EXPECT_TRUE(app.currentLanguage().isEmpty());
        EXPECT_TRUE(app.productTranslator().isEmpty());
        // With no catalogue loaded the lookup returns its own source text.
        EXPECT_EQ(translated(InstallHint), QLatin1String(InstallHint));
    }
    // A null and an empty string compare equal, so the empty text read from the file matches
    // QString().
    EXPECT_EQ(storedLanguage(), QVariant(QString()));
}

// A settings file holding serialised values the toolkit's stream cannot read (a list said to hold
// 2^31 - 1 items in 44 bytes kept the program from starting) loses those entries and keeps the
// others; the program starts.
TEST_F(ApplicationObject, UnreadableStoredValuesAreDroppedAndTheProgramStarts)
{
    // QFile does not create missing directories, and no application object has made this one yet.
    QDir().mkpath(configDir.path() + QStringLiteral("/NEMRO"));
    {
        QFile f(storePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each group gets one good entry and one unreadable one, so the test shows that neighbours
        // survive both among the general keys and in a named group. The backslashes are doubled to
        // put the escape sequences into the file as text, which the settings reader then decodes.
        f.write("[General]\nLangNo=de\nx=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n"
                "[Tools]\nsize=12\ndeep=@Variant(" + QByteArray("\\0\\0\\0\\t\\0\\0\\0\\x1").repeated(100000) + ")\n");
    }
    {
        ShellTest::TestApplication app;
        EXPECT_EQ(app.currentLanguage(), QStringLiteral("de"));
        // Keys of a named group carry the group as a prefix, while those under [General] are
        // addressed without one.
        EXPECT_EQ(app.settings()->value(QStringLiteral("Tools/size")).toInt(), 12);
        EXPECT_FALSE(app.settings()->contains(QStringLiteral("x")));
        EXPECT_FALSE(app.settings()->contains(QStringLiteral("Tools/deep")));
    }
    // Dropping the entries from memory would not be enough: left in the file, they would be met
    // again at the next start.
    QFile f(storePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("@Variant"));
}

TEST_F(ApplicationObject, SwitchingEmitsOneSignalWithTheResolvedCode)
{
    // No row below resolves to "ru", so starting from it makes every row a real change of
    // language.
    storeLanguage(QStringLiteral("ru"));
    ShellTest::TestApplication app;
    ASSERT_EQ(app.currentLanguage(), QStringLiteral("ru"));
    const LanguageCase cases[] = {
        {QStringLiteral("de"), "de"}, {QStringLiteral("DE"), "de"}, {QStringLiteral("1"), "de"},
        {QStringLiteral("sp"), "es"}, {QStringLiteral("xx"), "en"}, {QString(), ""},
    };
    for (const auto& c : cases) {
        // Goes back to "ru" before the spy is created, so that this switch is not counted with the
        // one under test.
        app.switchLanguage(QStringLiteral("ru"));
        QSignalSpy spy(&app, &NemroApplication::languageChanged);
        app.switchLanguage(c.stored.toString());
        // Fatal on purpose: the next line reads the first recorded signal, which must exist.
        ASSERT_EQ(spy.count(), 1) << c.stored.toString().toStdString();
        EXPECT_EQ(spy.at(0).at(0).toString(), QLatin1String(c.expected));
        EXPECT_EQ(app.currentLanguage(), QLatin1String(c.expected));
        // The resolved code is in the application's settings as soon as the switch returns,
        // without waiting for the object to end.
        EXPECT_EQ(app.settings()->value(QStringLiteral("LangNo")).toString(), QLatin1String(c.expected));
    }
    // The language already current: no load, no signal.
    app.switchLanguage(QStringLiteral("de"));
    // The last row left the language empty, so the switch to "de" just above is a real one and has
    // to come before this spy.
    QSignalSpy spy(&app, &NemroApplication::languageChanged);
    app.switchLanguage(QStringLiteral("de"));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ApplicationObject, TranslationsOfProductLibraryAndToolkit)
{
    storeLanguage(QStringLiteral("de"));
    ShellTest::TestApplication app;
    EXPECT_EQ(translated(InstallHint),
              QString::fromUtf8("Bitte ziehen Sie diese Datei in den Ordner „Plugins“ von Photoshop oder Photoshop Elements."));
    // The toolkit's catalogues may not be installed on the machine running the test. The
    // translator is therefore checked just where the file exists, while the program's own texts
    // are checked in any case.
    const bool haveQtCatalogs = QFile::exists(NemroApplication::toolkitCatalog(QStringLiteral("de")));
    if (haveQtCatalogs)
        EXPECT_FALSE(app.toolkitTranslator().isEmpty());

    // Japanese: the program's code is "jp", the toolkit's catalogue is "ja".
    app.switchLanguage(QStringLiteral("jp"));
    // Checks the mapping of the code to the file name, which needs no file on disk.
    EXPECT_TRUE(NemroApplication::toolkitCatalog(QStringLiteral("jp")).endsWith(QLatin1String("/qt_ja.qm")));
    EXPECT_EQ(translated("Installation"), QString::fromUtf8("インストール"));
    if (QFile::exists(NemroApplication::toolkitCatalog(QStringLiteral("jp"))))
        EXPECT_FALSE(app.toolkitTranslator().isEmpty());

    // Italian: the toolkit's catalogue and the program's own texts.
    app.switchLanguage(QStringLiteral("it"));
    if (QFile::exists(NemroApplication::toolkitCatalog(QStringLiteral("it"))))
        EXPECT_FALSE(app.toolkitTranslator().isEmpty());
    EXPECT_EQ(translated("Installation"), QStringLiteral("Installazione"));
    // English: no toolkit catalogue.
    app.switchLanguage(QStringLiteral("en"));
    // Italian was current before, so this also shows that a switch empties a toolkit translator
    // loaded earlier.
    EXPECT_TRUE(app.toolkitTranslator().isEmpty());
    EXPECT_EQ(translated(InstallHint), QLatin1String(InstallHint));

    // Every shipped language has the program's catalogue.
    for (const char* code : {"de", "en", "es", "fr", "it", "jp", "pt", "ru"}) {
        // These are resource paths compiled into the program, so a missing file means it was not
        // built in. The names use the program's own codes, hence "jp" and not "ja".
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/translate/Translations/quorvane_%1.qm").arg(QLatin1String(code)))) << code;
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/translate/Translations/nemrolib_%1.qm").arg(QLatin1String(code)))) << code;
    }
}

// A text the chosen language's catalogues lack shows its English text, never the program's
// internal source text ("Diameter, pixels" reads "Size, px" in English).
TEST_F(ApplicationObject, MissingTranslationFallsBackToEnglish)
{
    storeLanguage(QStringLiteral("de"));
    ShellTest::TestApplication app;
    // The third argument tells apart equal source texts within one context. The lookup is a lambda
    // because the answer depends on which translators are installed at each call.
    const auto diameter = [] { return QCoreApplication::translate("Brushes", "Diameter, pixels", "Common"); };
    const QString german = diameter();
    // The three texts must differ from one another, or the comparisons below could not tell which
    // catalogue answered.
    EXPECT_NE(german, QStringLiteral("Diameter, pixels"));
    EXPECT_NE(german, QStringLiteral("Size, px"));
    // Without the German catalogues (as for a text added after they were made) the English one answers.
    QCoreApplication::removeTranslator(const_cast<QTranslator*>(&app.libraryTranslator()));
    // The accessors give const references while the toolkit wants a mutable pointer. Removing a
    // translator takes it off the application's list but leaves its loaded catalogue intact, so it
    // can be installed again.
    QCoreApplication::removeTranslator(const_cast<QTranslator*>(&app.productTranslator()));
    EXPECT_EQ(diameter(), QStringLiteral("Size, px"));
    EXPECT_EQ(QCoreApplication::translate("PluginUIClass", "New image"), QStringLiteral("New Image"));
    EXPECT_TRUE(QCoreApplication::translate("DocumentTools", "HINT_ArtBrush").startsWith(QLatin1String("<FONT")));
    // The translator installed last is asked first, so the German ones go back in front of the
    // English fallback.
    QCoreApplication::installTranslator(const_cast<QTranslator*>(&app.libraryTranslator()));
    QCoreApplication::installTranslator(const_cast<QTranslator*>(&app.productTranslator()));
    EXPECT_EQ(diameter(), german);
}

// What the English user reads on the history and channels panels: the English catalogue's
// display texts of their source texts and keys.
TEST_F(ApplicationObject, EnglishTextsOfTheHistoryAndChannelsPanels)
{
    storeLanguage(QStringLiteral("en"));
    ShellTest::TestApplication app;
    struct Case {
        const char* context;
        const char* source;
        const char* english;
    };
    // The second column is a lookup key and must match the program's source text letter for
    // letter, spelling included. Different keys may share one display text, as "Create Checkpoint"
    // and "Create Snapshot" do.
    const Case cases[] = {
        {"HistoryComponent", "Create New Document", "New Document From Current State"},
        {"HistoryComponent", "Create Checkpoint", "Create Checkpoint"},
        {"HistoryComponent", "Delete states", "Delete States"},
        {"HistoryComponent", "Collapse Group", "Collapse Group"},
        {"HistoryComponent", "New Document", "New Document"},
        {"HistoryComponent", "Create Snapshot", "Create Checkpoint"},
        {"HistoryComponent", "Delete", "Delete"},
        {"HistoryComponent", "Collapse", "Collapse Group"},
        {"UndoRedo", "End %1", "Exit %1"},
        {"ColorSpaces", "Gray", "Grayscale"},
        {"ColorSpaces", "RGB", "RGB"},
        {"ColorSpaces", "Lab", "Lab"},
        {"ColorSpaces", "CMYK", "CMYK"},
        {"ChannelsComponent", "Draw Direct", "Grayscale"},
        {"ChannelsComponent", "Draw Direct 3 Map", "Trimap"},
        {"ChannelsComponent", "Draw Mask", "Highlighted in Red"},
        {"ChannelsComponent", "Draw Inverted Mask", "Inverted Red"},
        {"ChannelsComponent", "Draw On Back", "Black Background"},
        {"ChannelsComponent", "Draw On White", "White Background"},
        {"ChannelsComponent", "Channel Visiblility", "Channel Visibility"},
        {"ChannelsComponent", "Channel Draw Mode", "Alpha Channel's View Mode"},
        {"ChannelsComponent", "Channel Thumbnail", "Channel Thumbnail"},
        {"ChannelsComponent", "Channel Name", "Channel Name"},
        {"ChannelsComponent", "Clear Alpha", "Clear Alpha Channel"},
        {"ChannelsComponent", "Deselect", "Deselect"},
        {"ChannelsComponent", "Inverse Selection", "Invert Selection"},
        {"ChannelsComponent", "Remove Mask", "Remove Mask"},
        {"ChannelsComponent", "Apply Mask", "Apply Mask"},
        {"ChannelsComponent", "Include Mask to Selection", "Add Mask to Selection"},
        {"ChannelsComponent", "Exclude Mask form Selection", "Subtract Mask from Selection"},
        {"ChannelsComponent", "Intersect Mask with Selection", "Intersect Mask with Selection"},
        {"ChannelsComponent", "Reveal Selection to Layer Mask", "Reveal Selection"},
        {"ChannelsComponent", "Hide Selection to Layer Mask", "Hide Selection"},
        {"ChannelsComponent", "Include Alpha to Selection", "Add Alpha Channel to Selection"},
        {"ChannelsComponent", "Exclude Alpha form Selection", "Subtract Alpha Channel from Selection"},
        {"ChannelsComponent", "Intersect Alpha with Selection", "Intersect Alpha Channel with Selection"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.english))
            << c.context << " / " << c.source;
}

TEST_F(ApplicationObject, StartUpState)
{
    ShellTest::TestApplication app;
    EXPECT_EQ(app.enabledLanguages(), QStringLiteral("en de fr es ru it pt jp"));
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("NEMRO"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Quorvane"));
    // Closing the last window must not end the event loop; the program ends through quit().
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_EQ(app.styleScale(), 1.0);
    // Points travel in queued signals under their own name.
    EXPECT_NE(QMetaType::type("Nemro::IPoint"), int(QMetaType::UnknownType));
    EXPECT_EQ(app.settings()->organizationName(), QStringLiteral("NEMRO"));
    EXPECT_EQ(app.settings()->applicationName(), QStringLiteral("Quorvane"));
    EXPECT_EQ(app.settings()->scope(), QSettings::UserScope);
    // Ties the fixture's helpers to the application: they work on the very file its store uses.
    EXPECT_EQ(app.settings()->fileName(), storePath());
    // The icon has every size of the set, and windows get it.
    const QList<QSize> sizes = app.applicationIcon().availableSizes();
    // With the loop below, which looks for eight different sizes, this count also rules out extra
    // ones.
    EXPECT_EQ(sizes.size(), 8);
    for (int s : {16, 24, 32, 48, 64, 96, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(s, s))) << s;
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    // Missing sizes are skipped.
    EXPECT_TRUE(NemroApplication::multiResIcon(QStringLiteral(":/no/such/icon_")).isNull());
}

TEST_F(ApplicationObject, SettingsStoreIsWrittenWhenTheObjectEnds)
{
    {
        ShellTest::TestApplication app;
        // No explicit sync follows: leaving the scope has to be enough to get the value into the
        // file.
        app.settings()->setValue(QStringLiteral("Units/ScreenResolution"), 96);
    }
    QSettings store(storePath(), QSettings::IniFormat);
    EXPECT_EQ(store.value(QStringLiteral("Units/ScreenResolution")).toInt(), 96);
}

TEST_F(ApplicationObject, StyleScaleSignalsOnlyChanges)
{
    ShellTest::TestApplication app;
    QSignalSpy spy(&app, &NemroApplication::styleScaleChanged);
    // The scale starts at 1.0, so setting it again is no change and must stay silent.
    app.setStyleScale(1.0);
    EXPECT_EQ(spy.count(), 0);
    app.setStyleScale(1.25);
    ASSERT_EQ(spy.count(), 1);
    // 1.25 is exactly representable in binary, so the exact comparison is sound.
    EXPECT_EQ(spy.at(0).at(0).toDouble(), 1.25);
    EXPECT_EQ(app.styleScale(), 1.25);
    app.setStyleScale(1.25);
    EXPECT_EQ(spy.count(), 1);

    QSignalSpy style(&app, &NemroApplication::styleChanged);
    app.emitStyleChanged();
    EXPECT_EQ(style.count(), 1);
}

TEST_F(ApplicationObject, LanguageChooser)
{
    storeLanguage(QStringLiteral("jp"));
    ShellTest::TestApplication app;
    QComboBox combo;
    // Filling must replace the existing entries; if this one stayed, the count below would be
    // nine.
    combo.addItem(QStringLiteral("stale"));
    app.fillLangList(&combo);
    ASSERT_EQ(combo.count(), 8);
    // The chooser has its own order, unlike the list of enabled languages: Russian is last here
    // but fifth there.
    const char* order[] = {"en", "de", "fr", "es", "it", "pt", "jp", "ru"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(combo.itemData(i).toString(), QLatin1String(order[i]));
    // Filling also selects the current language, shown by its own name, while the item data holds
    // the code.
    EXPECT_EQ(combo.currentText(), QString::fromUtf8("日本語"));
    // The list draws the name in its own script.
    EXPECT_TRUE(Nemro::TestSupport::HaveJapaneseGlyphs(combo.font(), combo.currentText()));
    EXPECT_EQ(combo.iconSize(), QSize(0, 0));

    app.switchLanguage(QStringLiteral("xx")); // resolves to "en"
    app.fillLangList(&combo);
    EXPECT_EQ(combo.currentText(), QStringLiteral("English"));
    app.switchLanguage(QString()); // no such entry: the first is selected
    app.fillLangList(&combo);
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST_F(ApplicationObject, ProductPageFollowsTheLanguage)
{
    // Asked before an application object exists, when the English page is the answer.
    EXPECT_TRUE(Nemro::AppVars::productUrl().endsWith(QLatin1String("/en/quorvane/index.php?ref=btn")))
        << Nemro::AppVars::productUrl().toStdString();
    storeLanguage(QStringLiteral("de"));
    ShellTest::TestApplication app;
    EXPECT_TRUE(Nemro::AppVars::productUrl().endsWith(QLatin1String("/de/quorvane/index.php?ref=btn")))
        << Nemro::AppVars::productUrl().toStdString();
}

// With no language stored the window shows English, and the product page is the English one.
TEST_F(ApplicationObject, ProductPageOfNoStoredLanguageIsTheEnglishOne)
{
    // Stores an empty text rather than removing the key; with the key absent the current language
    // would be "en" instead of empty.
    storeLanguage(QString());
    ShellTest::TestApplication app;
    EXPECT_EQ(app.currentLanguage(), QString());
    EXPECT_TRUE(Nemro::AppVars::productUrl().endsWith(QLatin1String("/en/quorvane/index.php?ref=btn")))
        << Nemro::AppVars::productUrl().toStdString();
    // Passes an empty language and an address pattern: "%1" becomes the product's part of the path
    // and "?ref=btn" is appended, so "/en/%1/index.php" ends as "/en/quorvane/index.php?ref=btn".
    EXPECT_TRUE(Nemro::AppVars::productUrl(QString(), QStringLiteral("https://h.example/en/%1/index.php"))
                    .endsWith(QLatin1String("/en/quorvane/index.php?ref=btn")));
}

TEST_F(ApplicationObject, MessageBoxReportsTheButton)
{
    ShellTest::TestApplication app;
    // A starting value that is not a button code, so a result never written would show.
    int result = -1;
    // show_dialog() blocks until the box closes, so the click has to be queued beforehand. The
    // timer fires inside the box's own event loop, when the box is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Title"));
        EXPECT_EQ(box->text(), QStringLiteral("Text"));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    app.show_dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::Question, &result);
    EXPECT_EQ(result, int(QMessageBox::No));
}

TEST_F(ApplicationObject, QuitAnnouncesItself)
{
    ShellTest::TestApplication app;
    QSignalSpy spy(&app, &NemroApplication::quitting);
    // Queued so that it runs once exec() has started; quitting before the loop runs would have no
    // effect on it.
    QTimer::singleShot(0, &app, &NemroApplication::quit);
    EXPECT_EQ(app.exec(), 0);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ApplicationObject, ClipboardObjectLivesWithTheApplicationObject)
{
    // A QPointer turns null when its object is destroyed, which lets the checks after the scope
    // observe the deletion without touching freed memory.
    QPointer<TMacPasteboard> first;
    QPointer<QMimeData> findData;
    {
        ShellTest::TestApplication app;
        first = NemroClipboard();
        ASSERT_TRUE(first);
        EXPECT_EQ(NemroClipboard(), first.data());
        EXPECT_EQ(first->parent(), &app);
        findData = new QMimeData;
        first->setMimeData(findData, TMacPasteboard::FindBuffer);
    }
    EXPECT_FALSE(first);
    EXPECT_FALSE(findData); // the find buffer ends with the application object
    // A second application object in the same process must get a usable clipboard object with an
    // empty find buffer, not a leftover of the first.
    ShellTest::TestApplication app;
    QPointer<TMacPasteboard> second = NemroClipboard();
    EXPECT_TRUE(second);
    EXPECT_EQ(second->mimeData(TMacPasteboard::FindBuffer), nullptr);
}

// The toolkit's standard buttons in every language of the interface read as the system's Qt
// catalogue of that language has them (Debian's qttranslations5-l10n, read here by a plain
// translator), at start and after a switch; the program's Portuguese is Brazilian.
TEST_F(ApplicationObject, StandardButtonsAreInTheInterfaceLanguage)
{
    struct Case {
        const char* code;
        const char* systemLocale;  // nullptr: the toolkit's English source text
    };
    const Case cases[] = {{"en", nullptr}, {"de", "de"}, {"fr", "fr"}, {"es", "es"},
                          {"ru", "ru"},    {"it", "it"}, {"pt", "pt_BR"}, {"jp", "ja"}};
    // Returns an empty text when the catalogue cannot be loaded, which the caller turns into a
    // failure naming the language.
    const auto expected = [](const Case& c) {
        if (!c.systemLocale)
            return QStringLiteral("Cancel");
        QTranslator catalogue;
        const QString file = QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") +
                             QLatin1String(c.systemLocale) + QStringLiteral(".qm");
        if (!catalogue.load(file))
            return QString();
        return catalogue.translate("QPlatformTheme", "Cancel");
    };
    // Builds a new button box at each call, so the button's text is looked up with the translators
    // installed at that moment.
    const auto shownCancel = [] {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QPushButton* cancel = box.button(QDialogButtonBox::Cancel);
        return cancel ? cancel->text() : QString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString want = expected(c);
        ASSERT_FALSE(want.isEmpty()) << "no system catalogue for " << c.code;
        // If the catalogue's word were the English one, a match could not show that the
        // translation is in use.
        if (c.systemLocale)
            ASSERT_NE(want, QStringLiteral("Cancel"));
        storeLanguage(QLatin1String(c.code));
        ShellTest::TestApplication app;
        ASSERT_EQ(app.currentLanguage(), QLatin1String(c.code));
        EXPECT_EQ(shownCancel().toStdString(), want.toStdString()) << "at start";
        // Switched to from every other language.
        for (const Case& from : cases) {
            // Comparing the pointers is enough here, since both come from the same table and its
            // codes are all different.
            if (from.code == c.code)
                continue;
            app.switchLanguage(QLatin1String(from.code));
            app.switchLanguage(QLatin1String(c.code));
            EXPECT_EQ(shownCancel().toStdString(), want.toStdString()) << "switched from " << from.code;
        }
    }
}

namespace NemroApplicationPlainTextLocal {

// What a label or tool tip shows for `text` held in `format`, decided as the toolkit decides it,
// and the images its markup would load.
std::pair<QString, int> shown(const QString& text, Qt::TextFormat format)
{
    // Plain text, and automatic text without markup, is shown unchanged and loads nothing.
    // Otherwise the text is laid out as HTML: "<b>bold</b>" held as Qt::AutoText gives "bold" and
    // 0 images, while kMarkup gives an image count of 1.
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text))) return {text, 0};
    QTextDocument doc;
    doc.setHtml(text);
    int images = 0;
    // Walks the blocks of the whole document, table cells included, so an image inside a table is
    // counted too.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) ++images;
    // toPlainText() returns no-break spaces as ordinary ones, which the tool tip test relies on
    // when it compares spaces.
    return {doc.toPlainText(), images};
}

// A text that loads an image from disk and lays out a table when taken as markup.
const QString kMarkup = QStringLiteral("<img src=\"/tmp/private.png\"><table><tr><td>cell</td></tr></table>");

}  // namespace NemroApplicationPlainTextLocal

TEST_F(ApplicationObject, MessageBoxesShowTextsFromFilesAsWritten)
{
    using namespace NemroApplicationPlainTextLocal;
    ShellTest::TestApplication app;
    // The markup stands on the first line because the toolkit's guess looks no further than the
    // first line break. Both arguments are filled in by one call, so a percent sign in the first
    // could not be taken for a place marker.
    const QString text = QStringLiteral("Cannot write file %1:\n%2").arg(kMarkup, QStringLiteral("a <b>reason</b>"));
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"the application's message box", [&] { app.show_dialog(QStringLiteral("Error"), text); }},
        {"a box of the static kind", [&] {
             // The Escape key sent by the timer below counts as the Cancel button, which is the
             // result expected here.
             EXPECT_EQ(Nemro::plainMessageBox(QMessageBox::Critical, nullptr, QStringLiteral("Error"), text,
                                              QMessageBox::Ok | QMessageBox::Cancel),
                       QMessageBox::Cancel);
         }},
        {"a box with an informative text", [&] {
             QMessageBox box(QMessageBox::Critical, QStringLiteral("RPC Error"), QStringLiteral("RPC Error"),
                             QMessageBox::Ok);
             // The informative text has a label of its own in the box, so the main text's format
             // does not cover it.
             box.setInformativeText(text);
             Nemro::setPlainTexts(box);
             box.exec();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both flags are set from inside the box's event loop and read after it. The first tells
        // whether some label shows the exact text, the second whether the check ran at all.
        bool found = false, seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            // A message box has several labels, for instance one for the icon. One of them must
            // show the text, but none may load an image.
            for (QLabel* l : box->findChildren<QLabel*>()) {
                const auto s = shown(l->text(), l->textFormat());
                EXPECT_EQ(s.second, 0);
                if (s.first == text) found = true;
            }
            // Closes the box, so that the blocking call to open() below can return.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        c.open();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(found) << "the text is not shown as written";
    }
}

TEST(PlainToolTip, ShowsEveryTextAsWritten)
{
    using namespace NemroApplicationPlainTextLocal;
    // Plain texts are kept as they are; texts the toolkit would take as markup are shown as written.
    const QString cases[] = {
        QStringLiteral("End Artistic Cloning"),
        QStringLiteral("Tom & Jerry"),
        QStringLiteral("a < b > c"),
        QStringLiteral("Undo - ") + kMarkup,
        QStringLiteral("<b>bold</b>"),
        QStringLiteral("&lt;b&gt; and <i>x</i>"),
        QStringLiteral("  two  spaces\tand a tab\nsecond <b>line</b>"),
        QStringLiteral("<!DOCTYPE html><p>x</p>"),
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        // The tip is checked twice: a text without markup must come back untouched, and in every
        // case what the toolkit would display must read like the original.
        const QString tip = Nemro::plainToolTip(text);
        if (!Qt::mightBeRichText(text)) {
            EXPECT_EQ(tip, text);
        }
        // Judged as Qt::AutoText, where the toolkit itself decides from the text whether a tip is
        // markup.
        const auto s = shown(tip, Qt::AutoText);
        EXPECT_EQ(s.second, 0);
        // A rich tool tip keeps spaces and tabs as no-break spaces.
        QString want = text;
        // A tab in a rich tip is expected as a run of spaces; a plain tip keeps its tab, so the
        // expected text changes just for markup.
        if (Qt::mightBeRichText(text)) want.replace(QLatin1Char('\t'), QStringLiteral("        "));
        EXPECT_EQ(s.first, want);
    }
}
