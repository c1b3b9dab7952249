// The colour brushes' panel: the mask brush rows with the family's changes, the spray's drop
// rows and the eraser's sampling rows, the defaults and the settings of each tool.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QSpinBox>
#include <QVBoxLayout>

#include "datastorage/foundation/Settings.h"
#include "document/tools/brush/ColorBrushTools.h"
#include "document/tools/brush/PanelRows.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "gui/ParamRows.h"

namespace Nemro::Document::Tool {

namespace {

// One settings key of the family: which tools use it and its value when missing.
struct Key {
    // Doubles as the object name of the row in the panel: RestoreParameters finds the widget by
    // this string, so renaming a row without its key makes the stored value go unread.
    const char* name;
    unsigned tools;  // bit 1 pencil, 2 brush, 4 eraser, 8 spray
    QVariant fallback;
};

// Turns the mode into the mask tested against Key::tools. A mode outside the four yields 0, which
// matches no key, so nothing would be saved or restored for it.
unsigned toolBit(ColorDrawMode m)
{
    switch (m) {
    case ColorPencil: return 1;
    case ColorBrushMode: return 2;
    case ColorEraser: return 4;
    case ColorSpray: return 8;
    }
    return 0;
}

}  // namespace

// Builds the panel once and hands back the same one afterwards. The base call creates the shared
// rows and the "paramsLayout" that this family's rows are appended to, so it has to come before
// any row accessor is used.
QWidget* c_ColorBrushTool::MakePropertyUI() const
{
    if (propertyPanel) return propertyPanel;
    QWidget* panel = MaskBrushTool::MakePropertyUI();
    auto* self = const_cast<c_ColorBrushTool*>(this);
    if (m_mode == ColorSpray) diameterRow()->setRange(10, 1000, 100);
    // The eraser keeps its opacity row under another settings key. The new object name is what
    // lets the "Strength" entry of kKeys find the row, while "Opacity" (mask 11 = 1 + 2 + 8)
    // leaves the eraser out.
    if (m_mode == ColorEraser) opacityRow()->setObjectName("Strength");

    auto* rows = panel->findChild<QVBoxLayout*>("paramsLayout");
    // All five extra rows are created in every mode and only hidden where they don't apply. Later
    // code can therefore use any of them without a mode check, and a non-null m_dropDensity serves
    // as the sign that they exist. They start from the tool's current values, not from the
    // defaults.
    m_dropDensity = intRow(panel, "DropDensity", 1, 100, dropDensity());
    m_dropSize = intRow(panel, "DropSize", 1, 50, dropSize());
    m_dropThick = intRow(panel, "DropThick", 1, 100, dropIntensity());
    m_samplingBox = new QCheckBox(panel);
    m_samplingBox->setObjectName("Sampling");
    m_samplingBox->setChecked(sampling());
    m_tolerance = intRow(panel, "Tolerance", 1, 100, tolerance());
    for (QWidget* w : std::initializer_list<QWidget*>{m_dropDensity, m_dropSize, m_dropThick, m_samplingBox, m_tolerance})
        rows->addWidget(w);

    // Read only while the panel is being built, so the flag must be set before the first call; a
    // later change would alter the lists of SetContextList but not the visibility of these rows.
    if (reducedPanel) {
        const bool lines = m_mode == ColorPencil || m_mode == ColorBrushMode;
        spacingRow()->setVisible(lines);
        aspectRow()->setVisible(lines);
        rotateRow()->setVisible(lines);
        noiseBox()->setVisible(m_mode == ColorBrushMode);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_dropDensity, m_dropSize, m_dropThick})
        w->setVisible(m_mode == ColorSpray);
    m_samplingBox->setVisible(m_mode == ColorEraser);
    m_tolerance->setVisible(m_mode == ColorEraser);
    m_tolerance->setEnabled(sampling());

    SetContextList();
    // Connected after the rows have their starting values, so that filling them does not run
    // propertyUpdated on a half-built panel.
    for (NemroParam* p : {m_dropDensity, m_dropSize, m_dropThick, m_tolerance})
        connect(p, qOverload<int>(&NemroParam::valueChanged), self, &c_ColorBrushTool::propertyUpdated);
    connect(m_samplingBox, &QCheckBox::stateChanged, self, &c_ColorBrushTool::propertyUpdated);
    self->Retranslate();
    return panel;
}

// Chooses the rows offered in the context popup and in the short panel. The pointers are those of
// the full panel's own rows, so the panel must exist first.
void c_ColorBrushTool::SetContextList() const
{
    if (!propertyPanel) return;
    const int tip = maskMode();
    const bool lines = m_mode == ColorPencil || m_mode == ColorBrushMode;
    contextWidgets.clear();
    contextWidgets << diameterRow();
    if (tip == MaskBrush) contextWidgets << hardnessRow();
    contextWidgets << opacityRow();
    if (reducedPanel) {
        if (blendCombo()) contextWidgets << blendCombo();
        if (lines) contextWidgets << spacingRow() << aspectRow() << rotateRow();
        if (m_mode == ColorBrushMode) contextWidgets << noiseBox();
    } else {
        if (tip == MaskBrush) contextWidgets << fillRow();
        if (blendCombo()) contextWidgets << blendCombo();
        if (tip != MaskSpray) contextWidgets << spacingRow() << aspectRow() << rotateRow() << ellipseBox();
        if (tip == MaskBrush) contextWidgets << noiseBox();
        if (tip != MaskPen) contextWidgets << autoRepeatBox();
        if (tip != MaskSpray) contextWidgets << fadeOpacityRow();
        if (tip == MaskBrush) contextWidgets << fadeFillRow();
    }
    if (m_mode == ColorSpray) contextWidgets << m_dropDensity << m_dropSize << m_dropThick;
    if (m_mode == ColorEraser) contextWidgets << m_samplingBox << m_tolerance;
    // Unlike the context list, which is cleared and rebuilt on each call, this one is filled once
    // and then kept. Null entries stand between the rows, so code that walks the list must expect
    // them.
    if (shortWidgets.isEmpty()) {
        shortWidgets << diameterRow();
        if (tip == MaskBrush) shortWidgets << nullptr << hardnessRow();
        shortWidgets << nullptr << opacityRow();
        if (blendCombo()) shortWidgets << nullptr << blendCombo();
        if (m_mode == ColorEraser) shortWidgets << nullptr << m_samplingBox << nullptr << m_tolerance;
        if (m_mode == ColorSpray) shortWidgets << nullptr << m_dropDensity << nullptr << m_dropSize;
    }
}

void c_ColorBrushTool::propertyUpdated()
{
    // Until the family's own rows exist there is nothing to read, so an early call returns without
    // touching the tool.
    if (!propertyPanel || !m_dropDensity) return;
    if (m_mode == ColorPencil) {
        // For the pencil, the spot box follows the spacing: 0 clears it, 20 ticks it. This is
        // settled before the base call below, so that the base sees the box and the spacing in
        // agreement.
        const bool spots = spacingRow()->intValue() > 0;
        if (drawspotBox()->isChecked() != spots) blocked(drawspotBox(), [&](QCheckBox* b) { b->setChecked(spots); });
    }
    if (m_mode == ColorSpray) setDrops(m_dropDensity->intValue(), m_dropSize->intValue(), m_dropThick->intValue());
    if (m_mode == ColorEraser) {
        setSampling(m_samplingBox->isChecked(), m_tolerance->intValue());
        m_tolerance->setEnabled(m_samplingBox->isChecked());
    }
    MaskBrushTool::propertyUpdated();
}

void c_ColorBrushTool::setDefaults()
{
    if (!propertyPanel || !m_dropDensity) return;
    const bool brushLike = m_mode == ColorBrushMode || m_mode == ColorEraser;
    // Wider than the flag of the same name in MakePropertyUI and SetContextList: here the eraser
    // counts too, since its spacing, aspect, rotation and fade also have defaults.
    const bool lines = m_mode != ColorSpray;
    blocked(diameterRow(), [](PowerParam* p) { p->setValue(50); });
    if (brushLike) blocked(hardnessRow(), [](NemroParam* p) { p->setIntValue(0); });
    // The 2 is the item's data, not its position; findData looks up the index, so reordering the
    // list does not change the default.
    blocked(blendCombo(), [](QComboBox* c) { c->setCurrentIndex(c->findData(2)); });
    blocked(opacityRow(), [](NemroParam* p) { p->setIntValue(100); });
    // Not the final state: the spacing of 20 set just below makes the closing propertyUpdated()
    // tick the box again.
    if (m_mode == ColorPencil) blocked(drawspotBox(), [](QCheckBox* b) { b->setChecked(false); });
    if (lines) {
        blocked(spacingRow(), [](NemroParam* p) { p->setIntValue(20); });
        blocked(aspectRow(), [](NemroParam* p) { p->setIntValue(100); });
        blocked(rotateRow(), [](NemroParam* p) { p->setIntValue(0); });
        blocked(ellipseBox(), [](QCheckBox* b) { b->setChecked(true); });
        blocked(fadeOpacityRow(), [](NemroParam* p) { p->setIntValue(0); });
    }
    if (brushLike) {
        blocked(fillRow(), [](NemroParam* p) { p->setIntValue(100); });
        blocked(noiseBox(), [](QCheckBox* b) { b->setChecked(false); });
        blocked(fadeFillRow(), [](NemroParam* p) { p->setIntValue(0); });
    }
    if (m_mode == ColorSpray || m_mode == ColorBrushMode)
        blocked(autoRepeatBox(), [&](QCheckBox* b) { b->setChecked(m_mode == ColorSpray); });
    if (m_mode == ColorSpray) {
        blocked(m_dropDensity, [](NemroParam* p) { p->setIntValue(25); });
        blocked(m_dropSize, [](NemroParam* p) { p->setIntValue(6); });
        blocked(m_dropThick, [](NemroParam* p) { p->setIntValue(40); });
    }
    if (m_mode == ColorEraser) {
        blocked(m_samplingBox, [](QCheckBox* b) { b->setChecked(false); });
        blocked(m_tolerance, [](NemroParam* p) { p->setIntValue(20); });
    }
    // Carries the new row values into the tool and brings the dependent rows into line, such as
    // the tolerance row, which is disabled once sampling is off.
    propertyUpdated();
}

namespace {

// The masks add up the bits of toolBit: 15 is all four tools, 7 all but the spray, 6 the brush and
// the eraser, 10 the brush and the spray. The fallbacks should be kept in step with setDefaults.
const Key kKeys[] = {
    {"Diameter", 15, 50},     {"Hardness", 6, 0},      {"BlendMode", 3, 2},    {"Opacity", 11, 100},
    {"Strength", 4, 100},     {"Drawspot", 1, true},   {"Spacing", 7, 20},     {"Aspect", 7, 100},
    {"Rotate", 7, 0},         {"isEllipse", 7, true},  {"FadeOpacity", 7, 0},  {"Pressure", 6, 100},
    {"Noise", 6, false},      {"FadePressure", 6, 0},  {"AutoRepeat", 10, false}, {"DropDensity", 8, 25},
    {"DropSize", 8, 6},       {"DropThick", 8, 40},    {"Sampling", 4, false}, {"Tolerance", 4, 20},
};

}  // namespace

void c_ColorBrushTool::SaveParameters(ISettings& settings) const
{
    // With no panel there are no rows to read, so the stored settings stay as they are.
    if (!propertyPanel) return;
    const unsigned bit = toolBit(m_mode);
    for (const Key& k : kKeys) {
        if (k.tools & bit) saveRowValue(settings, propertyPanel, QString::fromLatin1(k.name));
    }
}

void c_ColorBrushTool::RestoreParameters(ISettings& settings)
{
    // Builds the panel if needed, because the rows are where the restored values are put.
    if (!MakePropertyUI()) return;
    const unsigned bit = toolBit(m_mode);
    for (const Key& k : kKeys) {
        if (!(k.tools & bit)) continue;
        const QString key = QString::fromLatin1(k.name);
        QVariant fallback = k.fallback;
        // The table has one fallback per key, but the brush and the spray share this one and
        // differ: off for the brush, on for the spray, as in setDefaults.
        if (key == "AutoRepeat" && m_mode == ColorSpray) fallback = true;
        // Stored values come from a file the user may have edited: a value of the wrong kind
        // reads as the default, a number outside a row's range is brought into it by the row.
        const QVariant v = settings.value(key, fallback);
        // A key without a matching widget gives null; each cast below then fails and the key is
        // skipped.
        QWidget* w = propertyPanel->findChild<QWidget*>(key);
        bool ok = true;
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            const int code = v.toInt(&ok);
            blocked(c, [&](QComboBox* combo) { combo->setCurrentIndex(combo->findData(ok ? code : fallback.toInt())); });
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            const bool on = v.canConvert<bool>() ? v.toBool() : fallback.toBool();
            blocked(b, [&](QCheckBox* box) { box->setChecked(on); });
        } else if (auto* p = qobject_cast<NemroParam*>(w)) {
            // Text that is not a number clears ok: "abc" stored for DropDensity gives 25.
            const int n = v.toInt(&ok);
            blocked(p, [&](NemroParam* row) { row->setIntValue(ok ? n : fallback.toInt()); });
        } else if (auto* p = qobject_cast<PowerParam*>(w)) {
            const int n = v.toInt(&ok);
            blocked(p, [&](PowerParam* row) { row->setValue(ok ? n : fallback.toInt()); });
        }
    }
    // Called once after the last key, so dependent state is worked out from the full set. A stored
    // pencil spacing of 0 thus clears the spot box whatever was stored for it.
    propertyUpdated();
}

// The base sets the shared texts first; the cases below then replace those that read differently
// for this tool, so the order matters.
void c_ColorBrushTool::Retranslate()
{
    MaskBrushTool::Retranslate();
    if (!m_dropDensity) return;
    // The second argument is the disambiguation: the same source text, such as "Diameter, pixels",
    // can have a separate translation for the brush and for the eraser.
    const auto tr = [](const char* key, const char* which) { return QCoreApplication::translate("Brushes", key, which); };
    // A null label or hint leaves that text as the base set it.
    const auto row = [&](auto* w, const char* label, const char* hint, const char* which) {
        if (label) w->setText(tr(label, which));
        if (hint) w->setStatusTip(tr(hint, which));
    };
    switch (m_mode) {
    case ColorPencil: row(opacityRow(), nullptr, "ColorPen_HINT_Opacity", nullptr); break;
    case ColorBrushMode:
        row(diameterRow(), "Diameter, pixels", "All_HINT_Diameter", "ColorBrush");
        row(hardnessRow(), "Hardness, %", "All_HINT_Hardness", "ColorBrush");
        row(spacingRow(), "Spot spacing, %", "All_HINT_Spacing", "ColorBrush");
        row(opacityRow(), nullptr, "ColorBrush_HINT_Opacity", nullptr);
        break;
    case ColorEraser:
        row(diameterRow(), "Diameter, pixels", "All_HINT_Diameter", "Eraser");
        row(hardnessRow(), "Hardness, %", "All_HINT_Hardness", "Eraser");
        row(spacingRow(), "Spot spacing, %", "All_HINT_Spacing", "Eraser");
        // Two calls for one row, because the label and the hint are looked up with different
        // disambiguations.
        row(opacityRow(), "Strength, %", nullptr, "Common");
        row(opacityRow(), nullptr, "Eraser_HINT_Strength", nullptr);
        row(fadeOpacityRow(), "Strength Fade, steps", "All_HINT_FadeStrength", "Common");
        break;
    case ColorSpray: row(opacityRow(), nullptr, "SprayTool_HINT_Opacity", nullptr); break;
    }
    // Set in every mode, since these rows exist, though hidden, in the tools that don't use them.
    row(m_dropDensity, "Drop Density", "SprayTool_HINT_DropDensity", "SprayTool");
    row(m_dropSize, "Drop Size", "SprayTool_HINT_DropSize", "SprayTool");
    row(m_dropThick, "Intensity", "SprayTool_HINT_DropThick", "SprayTool");
    row(m_samplingBox, "Color Sampling", "Eraser_HINT_Sampling", "Eraser");
    row(m_tolerance, "Tolerance", "Eraser_HINT_Tolerance", "Eraser");
    twin().Retranslate();
}

}  // namespace Nemro::Document::Tool
