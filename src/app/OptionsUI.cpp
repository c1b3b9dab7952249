/*
 * Builds the preferences dialog in code, loads its widgets from the application's settings and
 * writes them back on OK. setupUi has to run first, because the constructor then fills the widgets
 * it creates. The style and scale selected at opening are remembered, and OK compares against them
 * to decide whether the interface must be restyled. Settings are reached through one helper that
 * gives null when the application object is not a NemroApplication; reading then yields the
 * fallbacks and storing is skipped.
 */
#include "app/OptionsUI.h"

#include "app/HotkeysUI.h"
#include "shell/NemroApplication.h"
#include "style/StyleManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSettings* optionStore()
{
    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()))
        return app->settings();
    return nullptr;
}

// The fallback serves two cases: no settings store at all, and a store without this key.
QVariant option(const char* key, const QVariant& fallback)
{
    QSettings* s = optionStore();
    return s ? s->value(QLatin1String(key), fallback) : fallback;
}

// A negative spacing leaves the style's own spacing in force. The layout starts without a parent;
// adding it to another layout hands over its ownership.
QHBoxLayout* row(const char* name, int spacing = -1)
{
    auto* l = new QHBoxLayout();
    l->setObjectName(QLatin1String(name));
    if (spacing >= 0)
        l->setSpacing(spacing);
    return l;
}

// The parent owns the new widget. The object name matters beyond styling: connectSlotsByName at
// the end of setupUi finds the buttons by it.
template <class W>
W* named(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

void Ui_OptionsUIClass::setupUi(QDialog* dialog)
{
    // A name given to the dialog beforehand is kept; OptionsUI sets none, so it gets this one.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OptionsUIClass"));
    dialog->resize(420, 340);
    dialog->setMinimumSize(420, 340);
    QFont font = dialog->font();
    font.setStyleStrategy(QFont::PreferAntialias);
    dialog->setFont(font);

    vboxLayout = new QVBoxLayout(dialog);
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    vboxLayout->setSpacing(0);
    vboxLayout->setContentsMargins(0, 0, 0, 0);
    vboxLayout1 = new QVBoxLayout();
    vboxLayout1->setObjectName(QStringLiteral("vboxLayout1"));
    vboxLayout1->setSpacing(4);
    vboxLayout1->setContentsMargins(9, 9, 9, 4);

    hboxLayout = row("hboxLayout");
    langLabel = named<QLabel>(dialog, "langLabel");
    langCombo = named<QComboBox>(dialog, "langCombo");
    langCombo->setMinimumWidth(130);
    hboxLayout->addWidget(langLabel);
    hboxLayout->addWidget(langCombo);
    vboxLayout1->addLayout(hboxLayout);

    _4 = row("_4");
    scaleLabel = named<QLabel>(dialog, "scaleLabel");
    scaleCombo = named<QComboBox>(dialog, "scaleCombo");
    scaleCombo->setMinimumWidth(130);
    _4->addWidget(scaleLabel);
    _4->addWidget(scaleCombo);
    vboxLayout1->addLayout(_4);

    _3 = row("_3");
    themeLabel = named<QLabel>(dialog, "themeLabel");
    themeCombo = named<QComboBox>(dialog, "themeCombo");
    themeCombo->setMinimumWidth(130);
    _3->addWidget(themeLabel);
    _3->addWidget(themeCombo);
    vboxLayout1->addLayout(_3);

    horizontalLayout = row("horizontalLayout");
    labelZoom = named<QLabel>(dialog, "labelZoom");
    // Radio buttons with the same parent exclude each other. These two have the dialog as parent
    // and the three hint buttons have grpHints, so the choices stay independent; moving a button
    // to the other parent would merge it into the wrong group.
    btnZoomFit = named<QRadioButton>(dialog, "btnZoomFit");
    btnZoomFit->setChecked(true);
    btnZoom100 = named<QRadioButton>(dialog, "btnZoom100");
    horizontalLayout->addWidget(labelZoom);
    horizontalLayout->addWidget(btnZoomFit);
    horizontalLayout->addWidget(btnZoom100);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vboxLayout1->addLayout(horizontalLayout);

    horizontalLayout_2 = row("horizontalLayout_2");
    chkRestoreTools = named<QCheckBox>(dialog, "chkRestoreTools");
    btnHotkey = named<QPushButton>(dialog, "btnHotkey");
    horizontalLayout_2->addWidget(chkRestoreTools);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(btnHotkey);
    vboxLayout1->addLayout(horizontalLayout_2);

    grpHints = named<QGroupBox>(dialog, "grpHints");
    // The second rule keeps the bold weight of the title from reaching the radio buttons inside
    // the box.
    grpHints->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }\nQGroupBox * { font-weight: normal; }"));
    verticalLayout = new QVBoxLayout(grpHints);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(2);
    btnHintRight = named<QRadioButton>(grpHints, "btnHintRight");
    btnHintRight->setChecked(true);
    btnHintLeft = named<QRadioButton>(grpHints, "btnHintLeft");
    btnHintHide = named<QRadioButton>(grpHints, "btnHintHide");
    verticalLayout->addWidget(btnHintRight);
    verticalLayout->addWidget(btnHintLeft);
    verticalLayout->addWidget(btnHintHide);
    vboxLayout1->addWidget(grpHints);

    widgetRecent = named<QWidget>(dialog, "widgetRecent");
    horizontalLayout_3 = new QHBoxLayout(widgetRecent);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    labelRecent = named<QLabel>(widgetRecent, "labelRecent");
    sboxRecent = named<QSpinBox>(widgetRecent, "sboxRecent");
    sboxRecent->setRange(5, 30);
    sboxRecent->setSingleStep(5);
    sboxRecent->setValue(10);
    horizontalLayout_3->addWidget(labelRecent);
    horizontalLayout_3->addWidget(sboxRecent);
    vboxLayout1->addWidget(widgetRecent);
    chkSystemDlg = named<QCheckBox>(dialog, "chkSystemDlg");
    vboxLayout1->addWidget(chkSystemDlg);
    chkLockTopPanel = named<QCheckBox>(dialog, "chkLockTopPanel");
    vboxLayout1->addWidget(chkLockTopPanel);

    vboxLayout->addLayout(vboxLayout1);
    // The expanding spacer takes up all surplus height, which keeps the options at the top and the
    // button row at the bottom edge.
    vboxLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    line = named<QFrame>(dialog, "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    vboxLayout->addWidget(line);
    hboxLayout1 = row("hboxLayout1", 4);
    hboxLayout1->setContentsMargins(9, 6, 9, 9);
    btnOk = named<QPushButton>(dialog, "btnOk");
    btnOk->setDefault(true);
    btnCancel = named<QPushButton>(dialog, "btnCancel");
    btnReset = named<QPushButton>(dialog, "btnReset");
    hboxLayout1->addWidget(btnOk);
    hboxLayout1->addWidget(btnCancel);
    hboxLayout1->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    hboxLayout1->addWidget(btnReset);
    vboxLayout->addLayout(hboxLayout1);

    retranslateUi(dialog);
    // Connects each on_<object name>_<signal> slot to the child of that name, so it must come
    // after the widgets exist and are named. Renaming a button without its slot still compiles,
    // but the button then does nothing.
    QMetaObject::connectSlotsByName(dialog);
}

// Texts are looked up in the context "OptionsUIClass"; a text with no translation is shown as
// written here, so changing a source string also detaches it from its catalogue entry.
void Ui_OptionsUIClass::retranslateUi(QDialog* dialog)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("OptionsUIClass", text); };
    dialog->setWindowTitle(tr("Preferences"));
    langLabel->setText(tr("Language"));
    scaleLabel->setText(tr("Interface Scale"));
    themeLabel->setText(tr("Interface Theme"));
    labelZoom->setText(tr("Initial Scale"));
    btnZoomFit->setText(tr("Fit to view"));
    btnZoom100->setText(tr("100%"));
    chkRestoreTools->setText(tr("Remember Settings"));
    btnHotkey->setText(tr("Hot Keys"));
    grpHints->setTitle(tr("Hints Panel"));
    btnHintRight->setText(tr("Under Settings Panel"));
    btnHintLeft->setText(tr("Under Image Window"));
    btnHintHide->setText(tr("Hide"));
    labelRecent->setText(tr("Recent Files"));
    chkSystemDlg->setText(tr("Use OS File Dialog"));
    chkLockTopPanel->setText(tr("Lock the Control Panel"));
    btnOk->setText(tr("OK"));
    btnCancel->setText(tr("Cancel"));
    btnReset->setText(tr("Default"));
}

OptionsUI::OptionsUI(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setupUi(this);
    // Without a NemroApplication the language list stays empty; OK makes the same check before it
    // uses the selection.
    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()))
        app->fillLangList(langCombo);
    Nemro::Style::FillThemeCombo(themeCombo);
    // The baseline is read from the combo boxes and not from the settings, so whatever entry is
    // current after filling counts as unchanged, even when nothing has been stored yet.
    initialStyle = themeCombo->currentData().toString();
    Nemro::Style::FillUIScaleCombo(scaleCombo);
    initialScale = scaleCombo->currentData().toDouble();
    // InitZoom is a flag: true stands for 100%, false or a missing key for fitting the view.
    if (option("InitZoom", false).toBool())
        btnZoom100->setChecked(true);
    else
        btnZoomFit->setChecked(true);
    chkRestoreTools->setChecked(option("restoreToolsParam", true).toBool());
    // Any stored word other than "right" and "left" selects Hide, while a missing key counts as
    // "right".
    const QString hints = option("showHints", QStringLiteral("right")).toString();
    if (hints == QLatin1String("right"))
        btnHintRight->setChecked(true);
    else if (hints == QLatin1String("left"))
        btnHintLeft->setChecked(true);
    else
        btnHintHide->setChecked(true);
    widgetRecent->hide();
    chkSystemDlg->hide();
    chkLockTopPanel->setChecked(option("Topbar/LockPanel", true).toBool());
}

OptionsUI::~OptionsUI() = default;

// PluginUI::showOption reads the lock, hints, style and scale keys before and after the dialog and
// acts on the differences, so all values must be stored before accept() ends exec().
void OptionsUI::on_btnOk_clicked()
{
    auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
    if (app)
        app->switchLanguage(langCombo->currentData().toString());
    const QString style = themeCombo->currentData().toString();
    const double scale = scaleCombo->currentData().toDouble();
    QSettings* s = optionStore();
    if (s) {
        s->setValue(QStringLiteral("Style"), style);
        s->setValue(QStringLiteral("UIScale"), scale);
    }
    // Both scales come from the item data of the same combo box, so exact comparison of the
    // doubles is enough: with entries 1.0 and 1.5, going from 1.0 to 1.5 and back leaves nothing
    // to apply.
    if (style != initialStyle || scale != initialScale)
        Nemro::Style::StyleManager::applyStyle(Nemro::Style::StyleManager::createStyle(style), scale);
    if (s) {
        s->setValue(QStringLiteral("InitZoom"), btnZoom100->isChecked());
        s->setValue(QStringLiteral("restoreToolsParam"), chkRestoreTools->isChecked());
        // These words are the ones the constructor and PluginUI compare with; PluginUI maps
        // "right" to mode 0, "left" to 1 and anything else to 2.
        s->setValue(QStringLiteral("showHints"), btnHintRight->isChecked()  ? QStringLiteral("right")
                                                 : btnHintLeft->isChecked() ? QStringLiteral("left")
                                                                            : QStringLiteral("hide"));
        s->setValue(QStringLiteral("Topbar/LockPanel"), chkLockTopPanel->isChecked());
    }
    accept();
}

// Nothing needs undoing, since this dialog's own choices are written only by OK.
void OptionsUI::on_btnCancel_clicked()
{
    reject();
}

// The values set here match the constructor's fallbacks for zoom, tool settings, hints and panel
// lock. Nothing is stored or applied until OK.
void OptionsUI::on_btnReset_clicked()
{
    // Entries are matched by their data, not by their visible text or position; if none matches,
    // the selection stays as it was.
    for (int i = 0; i < langCombo->count(); ++i)
        if (langCombo->itemData(i).toString() == QLatin1String("en")) {
            langCombo->setCurrentIndex(i);
            break;
        }
    for (int i = 0; i < themeCombo->count(); ++i)
        if (themeCombo->itemData(i).toString() == QLatin1String("NemroStyle")) {
            themeCombo->setCurrentIndex(i);
            break;
        }
    // The scale is reset by position, so the default scale has to remain the first entry of the
    // list.
    scaleCombo->setCurrentIndex(0);
    btnZoomFit->setChecked(true);
    chkRestoreTools->setChecked(true);
    btnHintRight->setChecked(true);
    chkLockTopPanel->setChecked(true);
}

// The hot-key editor runs modally on top of this dialog and stores its keys on its own OK, so
// cancelling the preferences afterwards does not take them back.
void OptionsUI::on_btnHotkey_clicked()
{
    HotkeysUI editor(this);
    editor.exec();
}
