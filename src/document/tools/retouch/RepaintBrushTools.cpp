/*
 * Runs the panel of the dodge, burn and sponge brushes and keeps their stroke in step with it. Two
 * combos carry numeric codes as item data, 1 to 3 for the tone range and 4 to 5 for the sponge
 * mode, and these codes, not the item positions, go to the stroke and the settings. Both combos
 * are built for every mode, with one row hidden. Defaults and restored settings are put into the
 * widgets, then a single propertyUpdated() call passes them to the stroke. The sponge also refuses
 * documents whose colour space it does not support.
 */
#include "document/tools/retouch/RepaintBrushTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "datastorage/foundation/Settings.h"
#include "document/tools/brush/PanelRows.h"
#include "document/brushes/WorkSpaceBrushDocument.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "gui/ParamRows.h"

namespace Nemro::Document::Tool {

namespace {

// A label and a non-editable combo in one row.
QWidget* comboRow(QWidget* parent, const char* comboName, QLabel*& label, QComboBox*& combo,
                  std::initializer_list<int> data)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    // The label and combo are children of the row, and the row of the given parent, so Qt deletes
    // them with it; the references just hand the pointers back to the caller.
    label = new QLabel(row);
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    combo = new QComboBox(row);
    combo->setObjectName(comboName);
    combo->setEditable(false);
    combo->setIconSize(QSize(0, 0));
    // Items start with empty text and their code as data; Retranslate() fills in the texts by
    // looking up the code.
    for (int d : data) combo->addItem(QString(), d);
    layout->addWidget(label);
    layout->addWidget(combo);
    return row;
}

// The order is tied to the codes: entry i belongs to code 1 + i, so "Midtones" is 2.
const char* const kRangeItems[] = {"Shadows", "Midtones", "Highlights"};
// Entry i belongs to code 4 + i, so "Desaturate" is 5.
const char* const kModeItems[] = {"Saturate", "Desaturate"};
// Kept untranslated, because CheckEnabled() hands on both this key and its translation.
const char kSpongeRefusal[] = QT_TRANSLATE_NOOP("Brushes", "This tool support full RGB,CMYK or Lab channel set only");

}  // namespace

// The stroke set here is the type that repaintStroke() casts to without a check.
c_RepaintBrushTool::c_RepaintBrushTool(RepaintDrawMode mode) : m_mode(mode)
{
    setStroke(std::make_unique<RepaintBrushStroke>(mode));
    // Equals the 30 percent strength that setDefaults() and RestoreParameters() use.
    maskParams.opacity = 0.3f;
    colorChannelsFlag = mode == RepaintDrawMode::Sponge;
    eraserFlag = false;
    blendModeRow = false;
}

c_RepaintBrushTool::~c_RepaintBrushTool() = default;

// The base copies the mask brush settings, the strength among them; the two codes live in the
// stroke and are copied separately.
void c_RepaintBrushTool::copyParamsTo(c_RepaintBrushTool* other) const
{
    MaskBrushTool::copyParamsTo(other);
    other->repaintStroke()->toneRange = toneRange();
    other->repaintStroke()->spongeMode = spongeMode();
}

DodgeBrushTool::DodgeBrushTool() : c_RepaintBrushTool(RepaintDrawMode::Dodge) { iconName = IconName(); }
BurnBrushTool::BurnBrushTool() : c_RepaintBrushTool(RepaintDrawMode::Burn) { iconName = IconName(); }
SpongeBrushTool::SpongeBrushTool() : c_RepaintBrushTool(RepaintDrawMode::Sponge) { iconName = IconName(); }

SmartPtr<WorkSpaceTool> DodgeBrushTool::Clone() const { return cloneWithParams<DodgeBrushTool>(*this); }
SmartPtr<WorkSpaceTool> BurnBrushTool::Clone() const { return cloneWithParams<BurnBrushTool>(*this); }
SmartPtr<WorkSpaceTool> SpongeBrushTool::Clone() const { return cloneWithParams<SpongeBrushTool>(*this); }

QWidget* c_RepaintBrushTool::MakePropertyUI() const
{
    if (propertyPanel) return propertyPanel;
    QWidget* panel = MaskBrushTool::MakePropertyUI();
    auto* self = const_cast<c_RepaintBrushTool*>(this);
    // The opacity row serves as the strength; the name matches the key it is saved under.
    opacityRow()->setObjectName("Strength");

    // Both rows are created whatever the mode, so a non-null m_rangeCombo tells the other methods
    // that both combos exist.
    m_rangeRow = comboRow(panel, "DodgeBurnAlg", m_rangeLabel, m_rangeCombo, {1, 2, 3});
    m_modeRow = comboRow(panel, "SpongeAlg", m_modeLabel, m_modeCombo, {4, 5});
    // findData() turns a code into a position: tone range 2 selects index 1. A code without an
    // item gives -1, which leaves nothing selected.
    m_rangeCombo->setCurrentIndex(m_rangeCombo->findData(toneRange()));
    m_modeCombo->setCurrentIndex(m_modeCombo->findData(spongeMode()));
    auto* line = new QFrame(panel);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    auto* rows = panel->findChild<QVBoxLayout*>("paramsLayout");
    int at = rows ? rows->indexOf(spacingRow()) : -1;
    if (rows) {
        // The rows go in front of the spacing row, or to the end if it is not in this layout. With
        // spacing at 4, they take 4 and 5, the line takes 6 and spacing moves to 7.
        if (at < 0) at = rows->count();
        rows->insertWidget(at, m_rangeRow);
        rows->insertWidget(at + 1, m_modeRow);
        rows->insertWidget(at + 2, line);
    }
    const bool sponge = m_mode == RepaintDrawMode::Sponge;
    m_rangeRow->setVisible(!sponge);
    m_modeRow->setVisible(sponge);
    if (!reducedPanel) {
        noiseBox()->setVisible(false);
        autoRepeatBox()->setVisible(false);
        fadeOpacityRow()->setVisible(false);
    }

    // The lists take the bare combo, not its row, so the label is left behind; Retranslate() makes
    // up for that with the window title.
    QComboBox* combo = sponge ? m_modeCombo : m_rangeCombo;
    contextWidgets.clear();
    contextWidgets << diameterRow() << hardnessRow() << opacityRow() << combo;
    if (!reducedPanel) contextWidgets << nullptr << spacingRow() << aspectRow() << rotateRow() << ellipseBox();
    shortWidgets.clear();
    shortWidgets << diameterRow() << nullptr << hardnessRow() << nullptr << opacityRow() << nullptr << combo;

    // Connected after the first selection, so that filling the combos does not write back to the
    // stroke.
    for (QComboBox* c : {m_rangeCombo, m_modeCombo})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), self, &c_RepaintBrushTool::propertyUpdated);
    self->Retranslate();
    return panel;
}

void c_RepaintBrushTool::propertyUpdated()
{
    MaskBrushTool::propertyUpdated();
    // During the base panel's construction the combos are still null and just the base part
    // applies.
    if (!propertyPanel || !m_rangeCombo) return;
    const QVariant range = m_rangeCombo->currentData();
    const QVariant mode = m_modeCombo->currentData();
    // With nothing selected the item data is invalid and the code becomes 0, which none of the
    // items uses.
    repaintStroke()->toneRange = range.isValid() ? range.toInt() : 0;
    repaintStroke()->spongeMode = mode.isValid() ? mode.toInt() : 0;
}

void c_RepaintBrushTool::setDefaults()
{
    if (!propertyPanel || !m_rangeCombo) return;
    blocked(diameterRow(), [](PowerParam* p) { p->setValue(50); });
    blocked(hardnessRow(), [](NemroParam* p) { p->setIntValue(0); });
    blocked(opacityRow(), [](NemroParam* p) { p->setIntValue(30); });
    // Resets just the combo of the current mode: 4 is Saturate, 2 is Midtones.
    if (m_mode == RepaintDrawMode::Sponge) blocked(m_modeCombo, [](QComboBox* c) { c->setCurrentIndex(c->findData(4)); });
    else blocked(m_rangeCombo, [](QComboBox* c) { c->setCurrentIndex(c->findData(2)); });
    propertyUpdated();
}

void c_RepaintBrushTool::SaveParameters(ISettings& settings) const
{
    if (!propertyPanel || !m_rangeCombo) return;
    settings.setValue("Diameter", diameterRow()->intValue());
    settings.setValue("Hardness", hardnessRow()->intValue());
    settings.setValue("Strength", opacityRow()->intValue());
    // The code is stored rather than the index, under a key that depends on the mode, so the
    // sponge does not touch the range key.
    if (m_mode == RepaintDrawMode::Sponge) settings.setValue("SpongeAlg", m_modeCombo->currentData().toInt());
    else settings.setValue("DodgeBurnAlg", m_rangeCombo->currentData().toInt());
}

void c_RepaintBrushTool::RestoreParameters(ISettings& settings)
{
    // The panel is built if needed, because the restored values reach the stroke through its
    // widgets.
    MakePropertyUI();
    if (!m_rangeCombo) return;
    // Stored values are outside data: a value that is not a number takes the default.
    const auto number = [&](const char* key, int fallback) {
        bool ok = false;
        // A missing key yields the fallback as the value itself; text such as "abc" clears ok and
        // ends at the same fallback.
        const int v = settings.value(QString::fromLatin1(key), fallback).toInt(&ok);
        return ok ? v : fallback;
    };
    const int diameter = number("Diameter", 50), hardness = number("Hardness", 0), strength = number("Strength", 30);
    blocked(diameterRow(), [&](PowerParam* p) { p->setValue(diameter); });
    blocked(hardnessRow(), [&](NemroParam* p) { p->setIntValue(hardness); });
    blocked(opacityRow(), [&](NemroParam* p) { p->setIntValue(strength); });
    if (m_mode == RepaintDrawMode::Sponge) {
        const int v = number("SpongeAlg", 4);
        // The stored code is looked up again, so reordering the items would not change what a
        // saved setting means.
        blocked(m_modeCombo, [&](QComboBox* c) { c->setCurrentIndex(c->findData(v)); });
    } else {
        const int v = number("DodgeBurnAlg", 2);
        blocked(m_rangeCombo, [&](QComboBox* c) { c->setCurrentIndex(c->findData(v)); });
    }
    propertyUpdated();
}

void c_RepaintBrushTool::Retranslate()
{
    MaskBrushTool::Retranslate();
    if (!m_rangeCombo) return;
    // Set after the base call, so this label replaces an opacity text the base may have given the
    // row.
    opacityRow()->setText(trBrushes("Strength, %", "Common"));
    // QT_TRANSLATE_NOOP just marks the keys for extraction; trBrushes() translates the chosen one
    // at run time.
    const char* hintStrength = m_mode == RepaintDrawMode::Dodge  ? QT_TRANSLATE_NOOP("Brushes", "DodgeTool_HINT_Strength")
                               : m_mode == RepaintDrawMode::Burn ? QT_TRANSLATE_NOOP("Brushes", "BurnTool_HINT_Strength")
                                                                 : QT_TRANSLATE_NOOP("Brushes", "SpongeTool_HINT_Strength");
    opacityRow()->setStatusTip(trBrushes(hintStrength));
    if (m_mode == RepaintDrawMode::Sponge) {
        const QString label = trBrushes("Mode", "SpongeTool");
        m_modeLabel->setText(label + QLatin1Char(':'));
        // The copies of the combo in the short panel and the popup show its title as their label.
        m_modeCombo->setWindowTitle(m_modeLabel->text());
        // The count and the 4 have to agree with the codes passed to comboRow() and with
        // kModeItems.
        for (int i = 0; i < 2; ++i)
            m_modeCombo->setItemText(m_modeCombo->findData(4 + i), trBrushes(kModeItems[i], "SpongeTool"));
        const QString hint = trBrushes("SpongeTool_HINT_Mode");
        m_modeCombo->setStatusTip(hint);
        m_modeRow->setStatusTip(hint);
    } else {
        const QString label = trBrushes("Range", "DodgeTool/BurnTool");
        m_rangeLabel->setText(label + QLatin1Char(':'));
        // The copies of the combo in the short panel and the popup show its title as their label.
        m_rangeCombo->setWindowTitle(m_rangeLabel->text());
        // Codes 1 to 3, matching comboRow() and kRangeItems: i = 2 finds code 3 and names it
        // "Highlights".
        for (int i = 0; i < 3; ++i)
            m_rangeCombo->setItemText(m_rangeCombo->findData(1 + i), trBrushes(kRangeItems[i], "DodgeTool/BurnTool"));
        const QString hint =
            trBrushes(m_mode == RepaintDrawMode::Dodge ? QT_TRANSLATE_NOOP("Brushes", "DodgeTool_HINT_Range")
                                                       : QT_TRANSLATE_NOOP("Brushes", "BurnTool_HINT_Range"));
        m_rangeCombo->setStatusTip(hint);
        m_rangeRow->setStatusTip(hint);
    }
    // Runs once the texts and the window title are in place.
    twin().Retranslate();
}

void c_RepaintBrushTool::CheckEnabled()
{
    MaskBrushTool::CheckEnabled();
    // This check can just add a refusal: a tool the base has already disabled keeps the base's
    // reason, and dodge and burn pass unchanged.
    if (!m_enabled || m_mode != RepaintDrawMode::Sponge) return;
    WorkSpaceBrushDocument* doc = brushDocument();
    const int cs = doc ? int(doc->workingChannels().colorSpace()) : 0;
    // Asks about the channels being worked on, through the brush document; without one cs is 0.
    if (cs == DataStorage::ColorSpaceRGB || cs == DataStorage::ColorSpaceCMYK || cs == DataStorage::ColorSpaceLab) return;
    m_enabled = false;
    // The key and the translated text are set together so that they describe the same refusal.
    m_refusalKey = kSpongeRefusal;
    m_refusalText = trBrushes(kSpongeRefusal);
}

}  // namespace Nemro::Document::Tool
