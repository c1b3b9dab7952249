// The artistic brushes' panels: the rows of the mixing brushes (spray, eraser, chalk) and of the
// track brushes (oil brush, roller, felt-tip marker, pen), which rows the short panel and the
// context popup mirror, the defaults, the texts, and the settings each tool keeps.
//
// The tool's own fields hold the values of the next stroke; the rows show them while the panel
// exists and every change of a row is read back into them (propertyUpdated).
#include <QCheckBox>
#include <QCoreApplication>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>

#include "datastorage/foundation/Settings.h"
#include "document/tools/artistic/MixingBrushTools.h"
#include "document/tools/artistic/TrackBrushTools.h"
#include "document/tools/brush/PanelRows.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "gpu/FastViewport.h"
#include "gui/ParamRows.h"

namespace Nemro::Document::Tool {

namespace {

// Builds the diameter row for both families. The range is set before the value, so the value meets
// the final limits. With a range of 1 to 300 the third argument of setRange is 100; with 1 to 250
// it is 0.
PowerParam* diameterRowFor(QWidget* panel, int min, int max, int value)
{
    auto* row = new PowerParam(panel);
    row->setObjectName("Diameter");
    // Wide ranges are linear up to 100 pixels, narrow ones have no linear part.
    row->setRange(min, max, max > 250 ? 100 : 0);
    row->setValue(value);
    row->setText(QStringLiteral("Diameter, pixels"));
    row->spinBox()->setMinimumWidth(45);
    return row;
}

// The label given here is provisional: both MakePropertyUI methods end with Retranslate, which
// replaces it with the translated text.
NemroParam* intRowFor(QWidget* panel, const char* name, const char* label, int min, int max, int value)
{
    NemroParam* row = intRow(panel, name, min, max, value);
    row->setText(QString::fromLatin1(label));
    return row;
}

// Rounds instead of truncating, because a fraction such as 0.29f is stored slightly below 0.29:
// times 100 it is about 28.999999, which truncation would turn into 28. With rounding, a whole
// percentage that propertyUpdated divided by 100 comes back unchanged.
int percent(float v) { return int(std::lround(double(v) * 100.0)); }

// A stored integer: a value that is no number reads as the default. Numbers are read in 64 bits
// and kept on their side of the int range (a plain int conversion would wrap them into the row's
// range); the row then clamps them to its own.
int storedInt(ISettings& settings, const char* key, int fallback)
{
    bool ok = false;
    // As an example, a stored 4294967346 would wrap to 50 in a plain 32-bit conversion and look
    // valid; here it becomes INT_MAX. Text that is no number leaves ok false and yields the
    // fallback.
    const qlonglong v = settings.value(QString::fromLatin1(key), fallback).toLongLong(&ok);
    return ok ? int(std::clamp<qlonglong>(v, INT_MIN, INT_MAX)) : fallback;
}

bool storedBool(ISettings& settings, const char* key, bool fallback)
{
    const QVariant v = settings.value(QString::fromLatin1(key), fallback);
    if (v.userType() == QMetaType::Bool) return v.toBool();
    // Text and numbers as a settings file holds them; anything else is the default.
    const QString text = v.toString().trimmed().toLower();
    // The text is already trimmed and in lower case, so " TRUE " counts as true. A number such as
    // 2 matches neither test and gives the fallback.
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return fallback;
}

// The second argument is the translation's disambiguation, not a context: the contexts are fixed
// as "Brushes" here and "BrushesArtistic" below. Both strings have to match the translation
// catalogue, or the key itself is shown.
QString brushes(const char* key, const char* which) { return QCoreApplication::translate("Brushes", key, which); }
QString artistic(const char* key, const char* which)
{
    return QCoreApplication::translate("BrushesArtistic", key, which);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Mixing brushes

QWidget* c_MixingBrushTool::MakePropertyUI() const
{
    // The panel is built once; later calls return the same one, so rows and connections are not
    // doubled.
    if (propertyPanel) return propertyPanel;
    QWidget* panel = ArtisticBrushTool::MakePropertyUI();
    auto* self = const_cast<c_MixingBrushTool*>(this);
    auto* rows = panel->findChild<QVBoxLayout*>("paramsLayout");
    // Rows that the mode does not create stay null, and the other methods use that to tell which
    // values have a row. The reset therefore has to precede the mode's branch.
    m_strengthRow = m_dropDensityRow = m_dropSizeRow = nullptr;
    m_diameterRow = diameterRowFor(panel, minimumDiameter(), maximumDiameter(), params.diameter);
    rows->addWidget(m_diameterRow);
    if (m_mode == MixingArtSpray) {
        m_dropDensityRow = intRowFor(panel, "DropDensity", "Drop Density", 1, 100, dropDensity);
        m_dropSizeRow = intRowFor(panel, "DropSize", "Drop Size", 1, 50, dropSize);
        rows->addWidget(m_dropDensityRow);
        rows->addWidget(m_dropSizeRow);
    } else {
        m_strengthRow = intRowFor(panel, "Strength", "Strength, %", 0, 100, strength);
        rows->addWidget(m_strengthRow);
    }
    // Connected after the rows have their first values, so filling them does not call
    // propertyUpdated on a half-built panel. The slot takes no argument and rereads every existing
    // row, so it does not matter which row sent the signal.
    connect(m_diameterRow, &PowerParam::valueChanged, self, &c_MixingBrushTool::propertyUpdated);
    for (NemroParam* p : {m_strengthRow, m_dropDensityRow, m_dropSizeRow})
        if (p) connect(p, qOverload<int>(&NemroParam::valueChanged), self, &c_MixingBrushTool::propertyUpdated);

    contextWidgets.clear();
    shortWidgets.clear();
    contextWidgets << m_diameterRow;
    shortWidgets << m_diameterRow;
    // The spray's two drop rows go to the context list alone; its short list holds just the
    // diameter. The other modes show the strength in both.
    if (m_mode == MixingArtSpray) {
        contextWidgets << m_dropDensityRow << m_dropSizeRow;
    } else {
        contextWidgets << m_strengthRow;
        // The short list holds a null entry between the two rows, so code that walks it has to
        // expect null pointers.
        shortWidgets << nullptr << m_strengthRow;
    }
    self->Retranslate();
    return panel;
}

// Moves the values from the rows into the tool's fields, the direction that the rest of the class
// relies on. Rows the mode lacks are skipped and their fields keep what they had.
void c_MixingBrushTool::propertyUpdated()
{
    if (!propertyPanel || !m_diameterRow) return;
    const int d = m_diameterRow->intValue();
    if (d != params.diameter) {
        params.diameter = d;
        // The outline follows at once when an image is shown.
        if (GPU::FastViewport* vp = masterViewport(); vp && !baseImageEmpty()) makeCursor(vp->ImageZoom());
    }
    if (m_strengthRow) strength = m_strengthRow->intValue();
    if (m_dropDensityRow) dropDensity = m_dropDensityRow->intValue();
    if (m_dropSizeRow) dropSize = m_dropSizeRow->intValue();
    // Clears m_arraysReady, so the next stroke's begin rebuilds the working arrays from the new
    // values; the arrays are not touched here. It runs on each call, even when no value differs.
    valuesChanged();
    ArtisticBrushTool::propertyUpdated();
}

// Writes the defaults into the rows and then reads them back with one propertyUpdated, so fields
// and rows agree. The strength row is null for the spray and the drop rows are null otherwise;
// they are still passed to blocked, which therefore has to accept null.
void c_MixingBrushTool::setDefaults()
{
    if (!propertyPanel || !m_diameterRow) return;
    blocked(m_diameterRow, [](PowerParam* p) { p->setValue(50); });
    blocked(m_strengthRow, [](NemroParam* p) { p->setIntValue(100); });
    blocked(m_dropDensityRow, [](NemroParam* p) { p->setIntValue(25); });
    blocked(m_dropSizeRow, [](NemroParam* p) { p->setIntValue(6); });
    propertyUpdated();
}

// Also works before a panel exists, by writing the fields directly. The same defaults stand in
// setDefaults, here and as fallbacks in RestoreParameters; a change to one has to be made in all
// three.
void c_MixingBrushTool::applyDefaults()
{
    if (propertyPanel && m_diameterRow) return setDefaults();
    params.diameter = 50;
    if (m_mode == MixingArtSpray) {
        dropDensity = 25;
        dropSize = 6;
    } else {
        strength = 100;
    }
    // The direct path bypasses propertyUpdated, so it has to request the rebuild of the arrays
    // itself.
    valuesChanged();
}

void c_MixingBrushTool::Retranslate()
{
    ArtisticBrushTool::Retranslate();
    // MakePropertyUI calls this once the rows exist; a call before that ends here, after the
    // base's own texts.
    if (!propertyPanel || !m_diameterRow) return;
    m_diameterRow->setText(brushes("Diameter, pixels", "Common"));
    m_diameterRow->setStatusTip(brushes("All_HINT_Diameter", "Common"));
    if (m_strengthRow) {
        m_strengthRow->setText(brushes("Strength, %", "Common"));
        m_strengthRow->setStatusTip(brushes("All_HINT_Strength", "Common"));
    }
    if (m_dropDensityRow) {
        m_dropDensityRow->setText(artistic("Drop Density", "OilGun"));
        m_dropDensityRow->setStatusTip(artistic("OilGun_HINT_DropDensity", nullptr));
    }
    if (m_dropSizeRow) {
        m_dropSizeRow->setText(artistic("Drop Size", "OilGun"));
        m_dropSizeRow->setStatusTip(artistic("OilGun_HINT_DropSize", nullptr));
    }
    // The twin comes last, when the rows already carry their new texts.
    twin().Retranslate();
}

void c_MixingBrushTool::SaveParameters(ISettings& settings) const
{
    // Without a panel the values were never restored: nothing is stored over the user's.
    if (!propertyPanel || !m_diameterRow) return;
    settings.setValue("Diameter", params.diameter);
    // Just the keys of the current mode are written, so a spray leaves a stored "Strength" as it
    // is.
    if (m_mode == MixingArtSpray) {
        settings.setValue("DropDensity", dropDensity);
        settings.setValue("DropSize", dropSize);
    } else {
        settings.setValue("Strength", strength);
    }
}

// Creates the panel if needed, because the rows do the range check, and then takes the checked
// values from them through propertyUpdated. From then on the panel exists and SaveParameters
// passes its guard.
void c_MixingBrushTool::RestoreParameters(ISettings& settings)
{
    // Stored values are outside data: the rows bring numbers into their ranges, anything else
    // reads as the default.
    if (!MakePropertyUI() || !m_diameterRow) return;
    blocked(m_diameterRow, [&](PowerParam* p) { p->setValue(storedInt(settings, "Diameter", 50)); });
    blocked(m_strengthRow, [&](NemroParam* p) { p->setIntValue(storedInt(settings, "Strength", 100)); });
    blocked(m_dropDensityRow, [&](NemroParam* p) { p->setIntValue(storedInt(settings, "DropDensity", 25)); });
    blocked(m_dropSizeRow, [&](NemroParam* p) { p->setIntValue(storedInt(settings, "DropSize", 6)); });
    propertyUpdated();
}

// ---------------------------------------------------------------------------------------------
// Track brushes

QWidget* c_TrackBrushTool::MakePropertyUI() const
{
    if (propertyPanel) return propertyPanel;
    QWidget* panel = ArtisticBrushTool::MakePropertyUI();
    auto* self = const_cast<c_TrackBrushTool*>(this);
    auto* rows = panel->findChild<QVBoxLayout*>("paramsLayout");
    m_loadingRow = m_tiltingRow = m_noisingRow = nullptr;
    m_dampingBox = nullptr;
    m_diameterRow = diameterRowFor(panel, minimumDiameter(), maximumDiameter(), params.diameter);
    // The tool keeps fractions and the row whole percentages: a fill of 0.5 shows as 50.
    m_pressureRow = intRowFor(panel, "Pressure", "Pressure, %", 0, 100, percent(fill));
    rows->addWidget(m_diameterRow);
    rows->addWidget(m_pressureRow);
    if (hasMixingRow()) {
        m_loadingRow = intRowFor(panel, "Loading", "Paint Reserve, %", 0, 100, percent(reserve));
        m_dampingBox = new QCheckBox(QStringLiteral("Color Mixing"), panel);
        m_dampingBox->setObjectName("Damping");
        // The box has two states, so any mixing above zero shows as checked. The next
        // propertyUpdated then stores exactly 1: a value of 0.3 would become 1.
        m_dampingBox->setChecked(mixing > 0.0f);
        rows->addWidget(m_loadingRow);
        rows->addWidget(m_dampingBox);
        connect(m_dampingBox, &QCheckBox::stateChanged, self, &c_TrackBrushTool::propertyUpdated);
    }
    if (m_mode == TrackArtPen) {
        // The tilt is the one signed row: -100 to 100 stands for fractions from -1 to 1.
        m_tiltingRow = intRowFor(panel, "Tilting", "Pen Tilt, %", -100, 100, percent(tilt));
        m_noisingRow = intRowFor(panel, "Noising", "Granularity, %", 0, 100, percent(grain));
        rows->addWidget(m_tiltingRow);
        rows->addWidget(m_noisingRow);
    }
    connect(m_diameterRow, &PowerParam::valueChanged, self, &c_TrackBrushTool::propertyUpdated);
    for (NemroParam* p : {m_pressureRow, m_loadingRow, m_tiltingRow, m_noisingRow})
        if (p) connect(p, qOverload<int>(&NemroParam::valueChanged), self, &c_TrackBrushTool::propertyUpdated);

    contextWidgets.clear();
    shortWidgets.clear();
    contextWidgets << m_diameterRow << m_pressureRow;
    shortWidgets << m_diameterRow << nullptr << m_pressureRow;
    // Loading and damping rows exist just when hasMixingRow() holds, so the same condition guards
    // them here; the pen's rows follow m_mode in the same way.
    if (hasMixingRow()) {
        contextWidgets << m_loadingRow << m_dampingBox;
        shortWidgets << nullptr << m_dampingBox;
    }
    if (m_mode == TrackArtPen) contextWidgets << m_tiltingRow << m_noisingRow;
    self->Retranslate();
    return panel;
}

// The track counterpart of the mixing slot, which also converts percentages to fractions: a
// pressure of 35 gives a fill of 0.35. The pressure row needs no null test, since MakePropertyUI
// creates it for every mode.
void c_TrackBrushTool::propertyUpdated()
{
    if (!propertyPanel || !m_diameterRow) return;
    const int d = m_diameterRow->intValue();
    if (d != params.diameter) {
        params.diameter = d;
        // The outline follows at once when an image is shown.
        if (GPU::FastViewport* vp = masterViewport(); vp && !baseImageEmpty()) makeCursor(vp->ImageZoom());
    }
    fill = float(m_pressureRow->intValue()) / 100.0f;
    if (m_loadingRow) reserve = float(m_loadingRow->intValue()) / 100.0f;
    if (m_dampingBox) mixing = m_dampingBox->isChecked() ? 1.0f : 0.0f;
    if (m_tiltingRow) tilt = float(m_tiltingRow->intValue()) / 100.0f;
    if (m_noisingRow) grain = float(m_noisingRow->intValue()) / 100.0f;
    valuesChanged();
    // The base runs last, when all fields already hold the new values.
    ArtisticBrushTool::propertyUpdated();
}

// Damping, loading, tilting and noising rows may be null here, depending on the mode, and are
// passed to blocked all the same.
void c_TrackBrushTool::setDefaults()
{
    if (!propertyPanel || !m_diameterRow) return;
    blocked(m_diameterRow, [](PowerParam* p) { p->setValue(50); });
    blocked(m_pressureRow, [](NemroParam* p) { p->setIntValue(50); });
    blocked(m_loadingRow, [](NemroParam* p) { p->setIntValue(50); });
    blocked(m_dampingBox, [](QCheckBox* b) { b->setChecked(true); });
    blocked(m_tiltingRow, [](NemroParam* p) { p->setIntValue(0); });
    blocked(m_noisingRow, [](NemroParam* p) { p->setIntValue(0); });
    propertyUpdated();
}

void c_TrackBrushTool::applyDefaults()
{
    if (propertyPanel && m_diameterRow) return setDefaults();
    params.diameter = 50;
    // The fractions have to match the percentages in setDefaults: 0.5 here is the 50 of the
    // pressure row.
    fill = 0.5f;
    if (hasMixingRow()) {
        reserve = 0.5f;
        mixing = 1.0f;
    }
    if (m_mode == TrackArtPen) {
        tilt = 0.0f;
        grain = 0.0f;
    }
    valuesChanged();
}

void c_TrackBrushTool::Retranslate()
{
    ArtisticBrushTool::Retranslate();
    if (!propertyPanel || !m_diameterRow) return;
    m_diameterRow->setText(brushes("Diameter, pixels", "Common"));
    m_diameterRow->setStatusTip(brushes("All_HINT_Diameter", "Common"));
    // One row and one field, fill, serve all track modes; for the oil brush they are labelled as
    // relief. The stored key is "Pressure" in either case.
    const bool relief = m_mode == TrackOilBrush;
    m_pressureRow->setText(relief ? artistic("Relief, %", "Common") : artistic("Fill, %", "Common"));
    m_pressureRow->setStatusTip(relief ? artistic("All_HINT_Relief", "Common") : artistic("All_HINT_Fill", "Common"));
    if (m_loadingRow) {
        m_loadingRow->setText(artistic("Paint Reserve, %", "Common"));
        m_loadingRow->setStatusTip(artistic("All_HINT_PaintReserve", "Common"));
    }
    if (m_dampingBox) {
        m_dampingBox->setText(artistic("Color Mixing", "Common"));
        m_dampingBox->setStatusTip(artistic("All_HINT_ColorMixing", "Common"));
    }
    if (m_tiltingRow) {
        m_tiltingRow->setText(artistic("Pen Tilt, %", "Common"));
        m_tiltingRow->setStatusTip(artistic("All_HINT_Tilting", "Common"));
    }
    if (m_noisingRow) {
        m_noisingRow->setText(artistic("Granularity, %", "Common"));
        m_noisingRow->setStatusTip(artistic("All_HINT_Granular", "Common"));
    }
    twin().Retranslate();
}

void c_TrackBrushTool::SaveParameters(ISettings& settings) const
{
    // Without a panel the values were never restored: nothing is stored over the user's.
    if (!propertyPanel || !m_diameterRow) return;
    // The rows hold whole percentages.
    settings.setValue("Diameter", params.diameter);
    settings.setValue("Pressure", percent(fill));
    if (hasMixingRow()) {
        settings.setValue("Loading", percent(reserve));
        // Stored as a bool, matching the check box; storedBool also accepts the text form when it
        // is read back.
        settings.setValue("Damping", mixing > 0.0f);
    }
    if (m_mode == TrackArtPen) {
        settings.setValue("Tilting", percent(tilt));
        settings.setValue("Noising", percent(grain));
    }
}

// Rows that the mode lacks are null, so their keys are not read and their fields stay unchanged.
// The fallbacks are percentages, as in setDefaults, not the fractions held by the fields.
void c_TrackBrushTool::RestoreParameters(ISettings& settings)
{
    // Stored values are outside data: the rows bring numbers into their ranges, anything else
    // reads as the default.
    if (!MakePropertyUI() || !m_diameterRow) return;
    blocked(m_diameterRow, [&](PowerParam* p) { p->setValue(storedInt(settings, "Diameter", 50)); });
    blocked(m_pressureRow, [&](NemroParam* p) { p->setIntValue(storedInt(settings, "Pressure", 50)); });
    blocked(m_loadingRow, [&](NemroParam* p) { p->setIntValue(storedInt(settings, "Loading", 50)); });
    blocked(m_dampingBox, [&](QCheckBox* b) { b->setChecked(storedBool(settings, "Damping", true)); });
    blocked(m_tiltingRow, [&](NemroParam* p) { p->setIntValue(storedInt(settings, "Tilting", 0)); });
    blocked(m_noisingRow, [&](NemroParam* p) { p->setIntValue(storedInt(settings, "Noising", 0)); });
    // The rows were filled through blocked, so this call is what carries the restored values into
    // the fields and has the arrays rebuilt.
    propertyUpdated();
}

}  // namespace Nemro::Document::Tool
