#pragma once

// The editor's application object. One exists while the host runs an About or Start selector;
// while it exists it holds what the whole interface shares: the translators and the current
// language, the interface scale, the style-change signal, the application settings store, the
// application icon and the program's clipboard object. Widgets reach it through the toolkit's
// current application instance, cast to NemroApplication.

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTranslator>

#include "shell/HintTexts.h"

#include <memory>

#include "shell/StyleApplication.h"

class QComboBox;
class QSettings;
class TMacPasteboard;

// Beside QApplication it is the style family's application (Nemro::Style::IStyleApplication):
// the styles find it with a cast of the application instance.
class NemroApplication : public QApplication, public Nemro::Style::IStyleApplication {
    Q_OBJECT
    // Read by code below this layer (the product page address).
    Q_PROPERTY(QString currentLanguage READ currentLanguage)

public:
    // The language codes a user can choose from, unless a "lang.txt" resource says otherwise.
    static const char* const DefaultLanguages; // "en de fr es ru it pt jp"

    // Builds the toolkit application with no arguments, the settings store (user scope,
    // organisation "NEMRO", application "Quorvane") and runs init.
    NemroApplication();
    ~NemroApplication() override;

    // The start-up steps; they do not depend on the arguments.
    void init(int argumentCount, char** argumentVector);

    void initEnabledLanguages();
    // Fills a language chooser with the enabled languages (display name, code as user data)
    // and selects the current one, or the first.
    void fillLangList(QComboBox* combo) const;
    // An icon of base + s + "x" + s + ".png" for each size s that exists.
    static QIcon multiResIcon(const QString& base);

    double styleScale() const override { return m_styleScale; }
    void emitStyleChanged() override;
    // The settings store as the style family reads it (an adaptor over settings()).
    Nemro::ISettings* styleSettings() override;

    // The application's settings store, owned by this object and written when it ends.
    QSettings* settings() const { return m_settings; }
    const QString& enabledLanguages() const { return m_enabledLanguages; }
    QString currentLanguage() const { return m_currentLanguage; }
    const QIcon& applicationIcon() const { return m_icon; }

    // The three translators, for inspection.
    const QTranslator& productTranslator() const { return m_productTranslator; }
    const QTranslator& libraryTranslator() const { return m_libraryTranslator; }
    const QTranslator& toolkitTranslator() const { return m_toolkitTranslator; }

    // The program's clipboard object, created on first use as a child of this object.
    TMacPasteboard* clipboardObject();

    // The file name that a language code's toolkit catalogue has, or empty when the toolkit's
    // texts stay untranslated in that language.
    static QString toolkitCatalog(const QString& code);

signals:
    void languageChanged(QString language);
    void styleScaleChanged(double scale);
    void styleChanged();
    void quitting();

public slots:
    void switchLanguage(QString language);
    void setStyleScale(double scale) override;
    void quit();
    void show_dialog(QString title, QString text, QMessageBox::StandardButtons buttons,
                     QMessageBox::Icon icon, int* result);
    void show_dialog(QString title, QString text, QMessageBox::StandardButtons buttons,
                     QMessageBox::Icon icon);
    void show_dialog(QString title, QString text, QMessageBox::StandardButtons buttons);
    void show_dialog(QString title, QString text);

private:
    QString m_enabledLanguages;
    // Asked last: the English hints of the keys no catalogue translates.
    Nemro::HintTexts m_hintTexts;
    // Asked after the chosen language's catalogues: a text one of them lacks shows in English,
    // not as the program's internal source text.
    QTranslator m_englishLibrary;
    QTranslator m_englishProduct;
    QTranslator m_productTranslator;
    QTranslator m_libraryTranslator;
    QTranslator m_toolkitTranslator;
    QSettings* m_settings = nullptr;
    std::unique_ptr<Nemro::ISettings> m_styleSettings;
    QString m_currentLanguage;
    QIcon m_icon;
    double m_styleScale = 1.0;
    QPointer<TMacPasteboard> m_clipboard;
    QtMessageHandler m_previousHandler = nullptr;
};

// The program's clipboard object; only while a NemroApplication exists.
TMacPasteboard* NemroClipboard();
