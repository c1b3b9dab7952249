/*
 * Loads, edits and saves the ruler, grid and guide-line schemes, which live under the settings
 * group "Viewport". The dialog builds its widgets, fills the combo boxes, loads the schemes into
 * its members and copies these to the widgets. The combo boxes have to be filled first, because a
 * selection is found by item data. OK copies the widgets back to the members and saves them, while
 * Default changes just the members and the widgets, so the store stays as it was until OK. Loading
 * and saving both resolve a null store to that of the running application.
 */
#include "gui/RulersDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "cmm/ColorExchangeIO.h"
#include "datastorage/foundation/Settings.h"
#include "gui/ColorButton.h"
#include "gui/WidgetHelpers.h"
#include "shell/NemroApplication.h"

using Nemro::DataStorage::ColorExchange;
using namespace Nemro::DataView;

namespace {

// A store passed in wins over the application's. The result is null when no application object
// exists or it isn't a NemroApplication, so callers must test it: loading then uses the defaults
// and saving does nothing.
QSettings* storeOr(QSettings* store) {
    if (store)
        return store;
    auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
    return app ? app->settings() : nullptr;
}

// The colour passed in serves as the default for the lookup and also replaces an invalid result. A
// colour that can't be used therefore keeps what the caller's scheme already held, and that scheme
// must hold usable colours on entry.
QColor readColour(Nemro::ISettings& s, const char* key, const QColor& current) {
    const QColor c = Nemro::CMM::LoadColorExchange(s, key, ColorExchange(current)).GetQColor();
    return c.isValid() ? c : current;
}

}  // namespace

// The schemes of a first run, also what the dialog's "Default" button shows.
void defaultRulersScheme(RulersScheme& rulers, GridScheme& grid, GuidelinesScheme& guides) {
    // Assigning a fresh scheme first resets the fields that aren't set below, so nothing left over
    // in the caller's object survives. The grid and the guide lines are treated the same way.
    rulers = RulersScheme();
    rulers.bg_color = QColor(255, 255, 255);
    rulers.mark_color = QColor(0, 0, 0);
    rulers.mouse_color = QColor(136, 136, 136);
    rulers.units = 0;
    grid = GridScheme();
    grid.color = QColor(Qt::gray);
    // Must lie in the range stepRange() gives for the units set below: code 0 allows 10 to 1000.
    grid.step = 100.0;
    grid.subdivisions = 4;
    grid.units = 0;
    grid.style_main = LineDashed;
    grid.style_sub = LineDotted;
    guides = GuidelinesScheme();
    guides.color = QColor(0, 255, 255);
    guides.style = LineSolid;
}

void loadRulersScheme(RulersScheme& rulers, GridScheme& grid, GuidelinesScheme& guides, QSettings* store) {
    store = storeOr(store);
    // First-run values; they also stand in for values that cannot be used.
    RulersScheme defRulers;
    GridScheme defGrid;
    GuidelinesScheme defGuides;
    defaultRulersScheme(defRulers, defGrid, defGuides);
    // childGroups() looks only at direct children of the store's current group, so the store has
    // to stand at the level that contains "Viewport". If the group exists but a key is missing,
    // only that one value falls back.
    if (!store || !store->childGroups().contains(QStringLiteral("Viewport"), Qt::CaseSensitive)) {
        rulers = defRulers;
        grid = defGrid;
        guides = defGuides;
        return;
    }
    Nemro::TSettings<QSettings> s(store);
    s.beginGroup(QStringLiteral("Viewport"));
    // Text that is no integer yields the default, while a number stored as text still converts:
    // "7" gives 7 and "abc" gives def.
    auto readInt = [&](const char* key, int def) {
        bool ok = false;
        const int v = s.value(QLatin1String(key), def).toInt(&ok);
        return ok ? v : def;
    };
    rulers.bg_color = readColour(s, "RulersScheme_bg_color", rulers.bg_color);
    rulers.mark_color = readColour(s, "RulersScheme_mark_color", rulers.mark_color);
    rulers.mouse_color = readColour(s, "RulersScheme_mouse_color", rulers.mouse_color);
    // Unit codes run from 0 (pixels) to 6 (percent); anything else falls back to pixels.
    auto readUnits = [&](const char* key, int def) {
        // The upper limit has to match the seven rows in stepRange() and the seven entries of the
        // unit combo boxes. A stored 7 would have neither a range nor an entry, so it becomes def,
        // which is 0 for both callers.
        const int v = readInt(key, def);
        return v >= 0 && v <= 6 ? v : def;
    };
    rulers.units = readUnits("RulersScheme_units", defRulers.units);
    guides.color = readColour(s, "ViewportGuidelinesScheme_color", guides.color);
    // Styles aren't checked against the known values here; an unfamiliar number is kept as it is
    // and selectStyle() decides how the dialog shows it.
    guides.style = LineStyle(readInt("ViewportGuidelinesScheme_style", int(defGuides.style)));
    grid.color = readColour(s, "ViewportGridScheme_color", grid.color);
    bool ok = false;
    const double step = s.value(QStringLiteral("ViewportGridScheme_step"), defGrid.step).toDouble(&ok);
    // The grid drawing doubles the step until it spans a few pixels: it must be above 0.
    grid.step = ok && std::isfinite(step) && step > 0.0 ? step : defGrid.step;
    // The same bounds as the spin box in the dialog: a stored 0 becomes 1 and a stored 25 becomes
    // 10.
    grid.subdivisions = std::clamp(readInt("ViewportGridScheme_subdivisions", defGrid.subdivisions), 1, 10);
    grid.units = readUnits("ViewportGridScheme_units", defGrid.units);
    grid.style_main = LineStyle(readInt("ViewportGridScheme_style_main", int(defGrid.style_main)));
    grid.style_sub = LineStyle(readInt("ViewportGridScheme_style_sub", int(defGrid.style_sub)));
    s.endGroup();
}

// The key names must stay identical to those in loadRulersScheme(), or a saved value is not found
// again. Styles and units are written as plain integers, so renumbering them would change the
// meaning of settings that users already have.
void saveRulersScheme(const RulersScheme& rulers, const GridScheme& grid, const GuidelinesScheme& guides,
                      QSettings* store) {
    store = storeOr(store);
    if (!store)
        return;
    Nemro::TSettings<QSettings> s(store);
    s.beginGroup(QStringLiteral("Viewport"));
    using Nemro::CMM::SaveColorExchange;
    SaveColorExchange(s, "RulersScheme_bg_color", ColorExchange(rulers.bg_color));
    SaveColorExchange(s, "RulersScheme_mark_color", ColorExchange(rulers.mark_color));
    SaveColorExchange(s, "RulersScheme_mouse_color", ColorExchange(rulers.mouse_color));
    s.setValue(QStringLiteral("RulersScheme_units"), rulers.units);
    SaveColorExchange(s, "ViewportGuidelinesScheme_color", ColorExchange(guides.color));
    s.setValue(QStringLiteral("ViewportGuidelinesScheme_style"), int(guides.style));
    SaveColorExchange(s, "ViewportGridScheme_color", ColorExchange(grid.color));
    s.setValue(QStringLiteral("ViewportGridScheme_step"), grid.step);
    s.setValue(QStringLiteral("ViewportGridScheme_subdivisions"), grid.subdivisions);
    s.setValue(QStringLiteral("ViewportGridScheme_units"), grid.units);
    s.setValue(QStringLiteral("ViewportGridScheme_style_main"), int(grid.style_main));
    s.setValue(QStringLiteral("ViewportGridScheme_style_sub"), int(grid.style_sub));
    s.endGroup();
}

// Widgets get the dialog or a group box as parent, which then owns them; the struct merely keeps
// pointers for later access. Object names aren't cosmetic, since the slots are connected through
// them at the end. The English text is the lookup key for translation, so rewording it loses the
// existing translation.
void Ui_RulersDlgClass::setupUi(QDialog* d) {
    auto tr = [](const char* t) { return QCoreApplication::translate("RulersDlgClass", t); };
    // Keeps a name that was already given to the dialog.
    if (d->objectName().isEmpty())
        d->setObjectName(QStringLiteral("RulersDlgClass"));
    d->resize(460, 280);
    d->setMinimumWidth(460);
    d->setWindowTitle(tr("Rulers & Grid Options"));
    auto named = [](QObject* o, const char* name) { o->setObjectName(QLatin1String(name)); };
    auto* top = new QVBoxLayout(d);

    grpRulers = new QGroupBox(tr("Rulers"), d);
    named(grpRulers, "grpRulers");
    auto* gr = new QGridLayout(grpRulers);
    rulersUnitLabel = new QLabel(tr("Units"), grpRulers);
    named(rulersUnitLabel, "rulersUnitLabel");
    rulersUnitsCombo = new QComboBox(grpRulers);
    named(rulersUnitsCombo, "rulersUnitsCombo");
    rulersColorsLabel = new QLabel(tr("Colors"), grpRulers);
    named(rulersColorsLabel, "rulersColorsLabel");
    auto makeColour = [&](QWidget* parent, const char* name) {
        auto* b = new colorButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(43, 19);
        return b;
    };
    rulersBackColor = makeColour(grpRulers, "rulersBackColor");
    rulersMarkColor = makeColour(grpRulers, "rulersMarkColor");
    rulersMouseColor = makeColour(grpRulers, "rulersMouseColor");
    gr->addWidget(rulersUnitLabel, 0, 0);
    // Spans columns 1 and 2, as does the colour row below, so both line up to the right of their
    // labels.
    gr->addWidget(rulersUnitsCombo, 0, 1, 1, 2);
    gr->addWidget(rulersColorsLabel, 1, 0);
    auto* colours = new QHBoxLayout();
    colours->addWidget(rulersBackColor);
    colours->addWidget(new QLabel(tr("Background"), grpRulers));
    colours->addWidget(rulersMarkColor);
    colours->addWidget(new QLabel(tr("Divisions"), grpRulers));
    colours->addWidget(rulersMouseColor);
    colours->addWidget(new QLabel(tr("Mouse sight"), grpRulers));
    gr->addLayout(colours, 1, 1, 1, 2);
    top->addWidget(grpRulers);

    grpGuides = new QGroupBox(tr("Guide Lines"), d);
    named(grpGuides, "grpGuides");
    auto* gg = new QHBoxLayout(grpGuides);
    guidesColorLabel = new QLabel(tr("Color"), grpGuides);
    named(guidesColorLabel, "guidesColorLabel");
    guidesColorBtn = makeColour(grpGuides, "guidesColorBtn");
    guidesStyleLabel = new QLabel(tr("Style"), grpGuides);
    named(guidesStyleLabel, "guidesStyleLabel");
    guidesStyleCombo = new QComboBox(grpGuides);
    named(guidesStyleCombo, "guidesStyleCombo");
    gg->addWidget(guidesColorLabel);
    gg->addWidget(guidesColorBtn);
    gg->addWidget(guidesStyleLabel);
    gg->addWidget(guidesStyleCombo);
    top->addWidget(grpGuides);

    grpGrid = new QGroupBox(tr("Grid"), d);
    named(grpGrid, "grpGrid");
    auto* gd = new QGridLayout(grpGrid);
    gridColorLabel = new QLabel(tr("Color"), grpGrid);
    named(gridColorLabel, "gridColorLabel");
    gridColorBtn = makeColour(grpGrid, "gridColorBtn");
    stepLabel = new QLabel(tr("Step"), grpGrid);
    named(stepLabel, "stepLabel");
    stepSpinBox = new QDoubleSpinBox(grpGrid);
    named(stepSpinBox, "stepSpinBox");
    stepUnitsCombo = new QComboBox(grpGrid);
    named(stepUnitsCombo, "stepUnitsCombo");
    stepStyleLabel = new QLabel(tr("Style"), grpGrid);
    named(stepStyleLabel, "stepStyleLabel");
    auto* label1 = new QLabel(QStringLiteral("1"), grpGrid);
    named(label1, "label_1");
    stepStyleCombo = new QComboBox(grpGrid);
    named(stepStyleCombo, "stepStyleCombo");
    divsLabel = new QLabel(tr("Subdivisions"), grpGrid);
    named(divsLabel, "divsLabel");
    divsSpinBox = new QSpinBox(grpGrid);
    named(divsSpinBox, "divsSpinBox");
    divsStyleLabel = new QLabel(tr("Style"), grpGrid);
    named(divsStyleLabel, "divsStyleLabel");
    auto* label2 = new QLabel(QStringLiteral("2"), grpGrid);
    named(label2, "label_2");
    divsStyleCombo = new QComboBox(grpGrid);
    named(divsStyleCombo, "divsStyleCombo");
    gd->addWidget(gridColorLabel, 0, 0);
    gd->addWidget(gridColorBtn, 0, 1);
    gd->addWidget(stepLabel, 1, 0);
    gd->addWidget(stepSpinBox, 1, 1);
    gd->addWidget(stepUnitsCombo, 1, 2);
    gd->addWidget(stepStyleLabel, 1, 3);
    gd->addWidget(label1, 1, 4);
    gd->addWidget(stepStyleCombo, 1, 5);
    gd->addWidget(divsLabel, 2, 0);
    gd->addWidget(divsSpinBox, 2, 1);
    // Column 2 stays empty in this row because subdivisions have no units. The style label and
    // combo box thus sit directly under those of the step row.
    gd->addWidget(divsStyleLabel, 2, 3);
    gd->addWidget(label2, 2, 4);
    gd->addWidget(divsStyleCombo, 2, 5);
    top->addWidget(grpGrid);

    line = new QFrame(d);
    named(line, "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    top->addWidget(line);
    auto* buttons = new QHBoxLayout();
    btnOk = new QPushButton(tr("OK"), d);
    named(btnOk, "btnOk");
    // Enter triggers OK.
    btnOk->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), d);
    named(btnCancel, "btnCancel");
    btnReset = new QPushButton(tr("Default"), d);
    named(btnReset, "btnReset");
    buttons->addWidget(btnReset);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);
    // Has to come last: it searches the children that exist now and ties their signals to slots
    // named on_<object name>_<signal>. Renaming stepUnitsCombo or one of the three buttons without
    // its slot silently cuts the connection.
    QMetaObject::connectSlotsByName(d);
}

bool RulersDlg::stepRange(int units, double& min, double& max) {
    // The row number is the units code, in the order of the names in the constructor: row 1 is
    // inches with 0.4 to 400, row 3 millimetres with 10 to 10000. For an unknown code min and max
    // stay untouched, so callers must check the result.
    static const double ranges[7][2] = {{10.0, 1000.0}, {0.4, 400.0}, {1.0, 1000.0}, {10.0, 10000.0},
                                        {10.0, 1000.0}, {2.0, 2000.0}, {0.5, 50.0}};
    if (units < 0 || units > 6)
        return false;
    min = ranges[units][0];
    max = ranges[units][1];
    return true;
}

// CustomizeWindowHint with just the title hint asks for a window without a close button, so the
// user leaves through the buttons or Escape. The store isn't owned and must outlive the dialog if
// it isn't null; a null is kept and resolved anew at each load and save.
RulersDlg::RulersDlg(QWidget* parent, QSettings* store)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ui(new Ui_RulersDlgClass),
      m_store(store) {
    m_ui->setupUi(this);
    QPalette pal = m_ui->line->palette();
    pal.setColor(QPalette::All, QPalette::WindowText, QColor(160, 160, 160));
    m_ui->line->setPalette(pal);
    // The second rule puts the widgets inside a box back to normal weight, which leaves only the
    // title bold.
    const QString sheet = QStringLiteral("QGroupBox { font-weight: bold; }QGroupBox * { font-weight: normal; }");
    for (QGroupBox* g : {m_ui->grpRulers, m_ui->grpGuides, m_ui->grpGrid})
        g->setStyleSheet(sheet);
    // The position in this list is stored as item data and is the units code itself. Reordering
    // the names would change what stored settings mean and which row of stepRange() applies.
    static const char* const units[] = {"Pixels", "Inches", "Centimeters", "Millimeters", "Points", "Picas", "Percent"};
    for (QComboBox* box : {m_ui->rulersUnitsCombo, m_ui->stepUnitsCombo}) {
        // Adding the first item moves the current index from -1 to 0. For stepUnitsCombo, whose
        // slot setupUi() has already connected, that would run the slot while the dialog is still
        // being built.
        const QSignalBlocker block(box);
        for (int i = 0; i < 7; ++i)
            box->addItem(QCoreApplication::translate("Rulers", units[i]), i);
    }
    for (QComboBox* box : {m_ui->guidesStyleCombo, m_ui->stepStyleCombo, m_ui->divsStyleCombo}) {
        box->addItem(QCoreApplication::translate("Rulers", "Solid Line"), int(LineSolid));
        box->addItem(QCoreApplication::translate("Rulers", "Dashed Line"), int(LineDashed));
        box->addItem(QCoreApplication::translate("Rulers", "Dots"), int(LineDotted));
    }
    m_ui->divsSpinBox->setRange(1, 10);
    loadRulersScheme(m_rulers, m_grid, m_guides, m_store);
    toScreen();
}

RulersDlg::~RulersDlg() {
    // Done while the dialog is still a complete RulersDlg; its child widgets live on until the
    // base class destructor deletes them.
    Nemro::GUI::disconnectChildrenFrom(this);
    // Frees the struct of pointers, not the widgets, which belong to the dialog. No slot may use
    // m_ui after this.
    delete m_ui;
}

namespace {

// findData() gives -1 for a value without an entry, and setting index -1 clears the selection.
void selectData(QComboBox* box, int value) { box->setCurrentIndex(box->findData(value)); }

// A style other than solid or dotted is shown as dashed, so the box always has a selection.
// Pressing OK then stores dashed in place of the unfamiliar value.
void selectStyle(QComboBox* box, LineStyle style) {
    selectData(box, int(style == LineSolid || style == LineDotted ? style : LineDashed));
}

// An empty selection counts as 0, which means pixels in the unit boxes.
int dataOf(const QComboBox* box) { return box->currentIndex() < 0 ? 0 : box->currentData().toInt(); }

}  // namespace

// Copies the members to the widgets; fromScreen() is the reverse, and a new scheme field needs a
// line in both.
void RulersDlg::toScreen() {
    m_ui->rulersBackColor->SetButtonColor(m_rulers.bg_color);
    m_ui->rulersMarkColor->SetButtonColor(m_rulers.mark_color);
    m_ui->rulersMouseColor->SetButtonColor(m_rulers.mouse_color);
    selectData(m_ui->rulersUnitsCombo, m_rulers.units);
    m_ui->guidesColorBtn->SetButtonColor(m_guides.color);
    selectStyle(m_ui->guidesStyleCombo, m_guides.style);
    m_ui->gridColorBtn->SetButtonColor(m_grid.color);
    // The range must be set before the value, because the spin box cuts a value to the range in
    // force. Its initial maximum is 99.99, so the default step of 100 would otherwise show as
    // 99.99.
    double min = 0, max = 0;
    if (stepRange(m_grid.units, min, max))
        m_ui->stepSpinBox->setRange(min, max);
    m_ui->stepSpinBox->setValue(m_grid.step);
    m_ui->divsSpinBox->setValue(m_grid.subdivisions);
    {
        // The slot would only set the range again, which was done above from the same units code.
        const QSignalBlocker block(m_ui->stepUnitsCombo);
        selectData(m_ui->stepUnitsCombo, m_grid.units);
    }
    selectStyle(m_ui->stepStyleCombo, m_grid.style_main);
    selectStyle(m_ui->divsStyleCombo, m_grid.style_sub);
}

void RulersDlg::fromScreen() {
    m_rulers.bg_color = m_ui->rulersBackColor->GetButtonColor();
    m_rulers.mark_color = m_ui->rulersMarkColor->GetButtonColor();
    m_rulers.mouse_color = m_ui->rulersMouseColor->GetButtonColor();
    m_rulers.units = dataOf(m_ui->rulersUnitsCombo);
    m_guides.color = m_ui->guidesColorBtn->GetButtonColor();
    m_guides.style = LineStyle(dataOf(m_ui->guidesStyleCombo));
    m_grid.color = m_ui->gridColorBtn->GetButtonColor();
    // May differ from the loaded step even if the user touched nothing: the spin box limits it to
    // the range of its units and rounds it to two decimals. A loaded 5 in pixels comes back as 10.
    m_grid.step = m_ui->stepSpinBox->value();
    m_grid.subdivisions = m_ui->divsSpinBox->value();
    m_grid.units = dataOf(m_ui->stepUnitsCombo);
    m_grid.style_main = LineStyle(dataOf(m_ui->stepStyleCombo));
    m_grid.style_sub = LineStyle(dataOf(m_ui->divsStyleCombo));
}

// Changes the limits but converts nothing. A step of 100 pixels stays 100 after a switch to
// inches, while 5 inches becomes 10 on a switch to pixels, and going back to inches leaves it at
// 10.
void RulersDlg::on_stepUnitsCombo_currentIndexChanged(int index) {
    double min = 0, max = 0;
    // The index test matters when the selection is cleared: itemData(-1) is empty and converts to
    // 0, which would pass for pixels.
    if (stepRange(m_ui->stepUnitsCombo->itemData(index).toInt(), min, max) && index >= 0)
        m_ui->stepSpinBox->setRange(min, max);
}

// The members hold the old values until fromScreen() has run, so it must come before saving.
// Without a store nothing is written, yet the dialog still closes as accepted.
void RulersDlg::on_btnOk_clicked() {
    fromScreen();
    saveRulersScheme(m_rulers, m_grid, m_guides, m_store);
    accept();
}

// Neither fromScreen() nor the save runs, so edits are dropped, including those made by Default.
void RulersDlg::on_btnCancel_clicked() { reject(); }

void RulersDlg::on_btnReset_clicked() {
    defaultRulersScheme(m_rulers, m_grid, m_guides);
    toScreen();
}
