#include "shell/NemroApplication.h"

#include "shell/KeyboardReturn.h"
#include "platform/SerialisedValues.h"

#include "datastorage/foundation/GeometryMetaTypes.h"
#include "datastorage/foundation/Settings.h"
#include "settings/AppVars.h"
#include "shell/NemroLogger.h"
#include "shell/PlainText.h"
#include "shell/TMacPasteboard.h"

#include <QComboBox>
#include <QFile>
#include <QLibraryInfo>
#include <QSettings>

static void registerTranslationResources()
{
    // The static library's compiled-in catalogues and application icon.
    Q_INIT_RESOURCE(translations);
    Q_INIT_RESOURCE(appicon);
}

namespace {

int g_argumentCount = 0; // QApplication keeps a reference to it for its whole life

const char* const TranslationFolder = ":/translate/Translations/";

QString productBase()
{
    return Nemro::AppVars::applicationName().toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

struct LanguageName {
    const char* code;
    const char* name;
};

const LanguageName LanguageNames[] = {
    {"en", "English"},   {"de", "Deutsch"},    {"fr", "Français"}, {"es", "Español"},
    {"it", "Italiano"},  {"pt", "Português"},  {"jp", "日本語"},    {"ru", "Русский"},
};

} // namespace

const char* const NemroApplication::DefaultLanguages = "en de fr es ru it pt jp";

NemroApplication::NemroApplication()
    : QApplication(g_argumentCount, nullptr)
    , m_enabledLanguages(QString::fromLatin1(DefaultLanguages))
{
    qRegisterMetaType<QMessageBox::StandardButtons>("QMessageBox::StandardButtons");
    qRegisterMetaType<QMessageBox::Icon>("QMessageBox::Icon");
    qRegisterMetaType<int*>("int*");
    Nemro::registerGeometryMetaTypes();
    m_settings = new QSettings(QSettings::NativeFormat, QSettings::UserScope, Nemro::AppVars::companyName(),
                               Nemro::AppVars::applicationName());
    // The store parses an entry when it is first read: an entry the toolkit's stream cannot read
    // safely is dropped from the file first, so that the rest of the settings stay and the
    // program starts.
    QStringList dropped;
    if (!Nemro::Platform::DropUnreadableIniEntries(m_settings->fileName(), &dropped))
        qWarning("Settings file %s could not be checked", qPrintable(m_settings->fileName()));
    if (!dropped.isEmpty()) {
        qWarning("Settings left out of %s (unreadable values): %s", qPrintable(m_settings->fileName()),
                 qPrintable(dropped.join(QStringLiteral(", "))));
        delete m_settings;
        m_settings = new QSettings(QSettings::NativeFormat, QSettings::UserScope, Nemro::AppVars::companyName(),
                                   Nemro::AppVars::applicationName());
    }
    m_styleSettings = std::make_unique<Nemro::TSettings<QSettings>>(m_settings);
    init(0, nullptr);
}

NemroApplication::~NemroApplication()
{
    // No event loop runs after this: what the closed windows handed to it (the tools' panels go
    // through deleteLater) is deleted now, while the application they belong to still stands.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    removeTranslator(&m_productTranslator);
    removeTranslator(&m_libraryTranslator);
    removeTranslator(&m_toolkitTranslator);
    removeTranslator(&m_englishProduct);
    removeTranslator(&m_englishLibrary);
    removeTranslator(&m_hintTexts);
    m_settings->sync();
    m_styleSettings.reset();
    delete m_settings;
    m_settings = nullptr;
    qInstallMessageHandler(m_previousHandler);
}

void NemroApplication::init(int, char**)
{
    m_previousHandler = qInstallMessageHandler(&NemroLogger::nemroMessageHandler);
    registerTranslationResources();
    // The toolkit asks the translator installed last first.
    installTranslator(&m_hintTexts);
    (void)m_englishLibrary.load(QLatin1String(TranslationFolder) + QStringLiteral("nemrolib_en.qm"));
    (void)m_englishProduct.load(QLatin1String(TranslationFolder) + productBase() + QStringLiteral("_en.qm"));
    installTranslator(&m_englishLibrary);
    installTranslator(&m_englishProduct);
    installTranslator(&m_toolkitTranslator);
    installTranslator(&m_libraryTranslator);
    installTranslator(&m_productTranslator);
    initEnabledLanguages();
    switchLanguage(m_settings->value(QStringLiteral("LangNo"), QStringLiteral("en")).toString().toLower());
    setOrganizationName(Nemro::AppVars::companyName());
    setOrganizationDomain(Nemro::AppVars::companyDomain());
    setApplicationName(Nemro::AppVars::applicationName());
    setQuitOnLastWindowClosed(false);
    installEventFilter(new KeyboardReturn(this));
    m_icon = multiResIcon(QStringLiteral(":/appicon/Resources/") + Nemro::AppVars::applicationName() + QLatin1Char('_'));
    setWindowIcon(m_icon);
}

void NemroApplication::initEnabledLanguages()
{
    QFile file(QLatin1String(TranslationFolder) + QLatin1String("lang.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromLatin1(file.readAll());
    if (!text.isEmpty())
        m_enabledLanguages = text;
}

QString NemroApplication::toolkitCatalog(const QString& code)
{
    // The toolkit's own catalogues come with the system's Qt, named by locale: Japanese is "ja",
    // and Portuguese comes as Brazilian and European catalogues ("pt_BR", "pt_PT"); the program's
    // own Portuguese texts are Brazilian. The first file that exists is taken.
    struct Catalog {
        const char* code;
        const char* names[3];
    };
    static const Catalog shipped[] = {{"de", {"de"}}, {"es", {"es"}},   {"fr", {"fr"}},
                                      {"it", {"it"}}, {"jp", {"ja"}},   {"pt", {"pt_BR", "pt_PT", "pt"}},
                                      {"ru", {"ru"}}};
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_");
    for (const Catalog& entry : shipped) {
        if (code != QLatin1String(entry.code))
            continue;
        for (const char* name : entry.names)
            if (name && QFile::exists(folder + QLatin1String(name) + QStringLiteral(".qm")))
                return folder + QLatin1String(name) + QStringLiteral(".qm");
        return folder + QLatin1String(entry.names[0]) + QStringLiteral(".qm");
    }
    return QString();
}

void NemroApplication::switchLanguage(QString language)
{
    if (language == m_currentLanguage)
        return;
    QString code = language.toLower();
    if (code.size() == 1 && code[0] >= QLatin1Char('0') && code[0] <= QLatin1Char('9')) {
        static const char* const byDigit[10] = {"en", "de", "fr", "es", "ru", "it", "pt", "jp", "en", "en"};
        code = QLatin1String(byDigit[code[0].unicode() - '0']);
    }
    if (code == QLatin1String("sp"))
        code = QStringLiteral("es");
    if (!m_enabledLanguages.contains(code))
        code = QStringLiteral("en");

    // A catalogue that does not exist leaves its translator empty.
    // (QTranslator::load drops what the translator held before it looks for the file.)
    (void)m_toolkitTranslator.load(toolkitCatalog(code));
    (void)m_libraryTranslator.load(QLatin1String(TranslationFolder) + QStringLiteral("nemrolib_") + code +
                                   QStringLiteral(".qm"));
    (void)m_productTranslator.load(QLatin1String(TranslationFolder) + productBase() + QLatin1Char('_') + code +
                                   QStringLiteral(".qm"));

    m_settings->setValue(QStringLiteral("LangNo"), code);
    m_currentLanguage = code;
    emit languageChanged(code);
}

void NemroApplication::fillLangList(QComboBox* combo) const
{
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    for (const auto& entry : LanguageNames)
        if (m_enabledLanguages.contains(QLatin1String(entry.code)))
            combo->addItem(QIcon(), QString::fromUtf8(entry.name), QString::fromLatin1(entry.code));
    int index = combo->findData(m_currentLanguage, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

QIcon NemroApplication::multiResIcon(const QString& base)
{
    QIcon icon;
    for (int s : {16, 24, 32, 48, 64, 96, 128, 256}) {
        const QString file = base + QString::number(s) + QLatin1Char('x') + QString::number(s) + QStringLiteral(".png");
        if (QFile::exists(file))
            icon.addFile(file, QSize(s, s), QIcon::Normal, QIcon::Off);
    }
    return icon;
}

void NemroApplication::setStyleScale(double scale)
{
    if (scale == m_styleScale)
        return;
    m_styleScale = scale;
    emit styleScaleChanged(scale);
}

void NemroApplication::emitStyleChanged() { emit styleChanged(); }

Nemro::ISettings* NemroApplication::styleSettings() { return m_styleSettings.get(); }

void NemroApplication::quit()
{
    emit quitting();
    QCoreApplication::quit();
}

void NemroApplication::show_dialog(QString title, QString text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon icon, int* result)
{
    QMessageBox box(icon, title, text, buttons, nullptr);
    // The texts come from the formats: file names and the reasons of failed reads and writes.
    Nemro::setPlainTexts(box);
    const int code = box.exec();
    if (result)
        *result = code;
}

void NemroApplication::show_dialog(QString title, QString text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon icon)
{
    show_dialog(title, text, buttons, icon, nullptr);
}

void NemroApplication::show_dialog(QString title, QString text, QMessageBox::StandardButtons buttons)
{
    show_dialog(title, text, buttons, QMessageBox::NoIcon, nullptr);
}

void NemroApplication::show_dialog(QString title, QString text)
{
    show_dialog(title, text, QMessageBox::Ok, QMessageBox::NoIcon, nullptr);
}

TMacPasteboard* NemroApplication::clipboardObject()
{
    if (!m_clipboard)
        m_clipboard = new TMacPasteboard(this);
    return m_clipboard;
}

TMacPasteboard* NemroClipboard()
{
    auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
    if (!app)
        qFatal("NemroClipboard() called without an application object\n");
    return app->clipboardObject();
}
