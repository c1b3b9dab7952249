/*
 * Connects the settings panel of the blur and sharpen brushes with the stroke that does the
 * drawing. The stroke holds the amount and radius in use; the panel rows are filled from it when
 * built, and propertyUpdated() carries later changes back. Defaults and stored settings take the
 * same way: they are put into the rows first, then one propertyUpdated() call passes them on. The
 * rows exist once MakePropertyUI() has run, so the methods that use them return early before that.
 */
#include "document/tools/retouch/BlurBrushTools.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QSpinBox>
#include <QVBoxLayout>

#include "datastorage/foundation/Settings.h"
#include "document/tools/brush/PanelRows.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "gui/ParamRows.h"

namespace Nemro::Document::Tool {

// The stroke installed here is what the static_cast in blurStroke() relies on, so a different
// stroke type must not be set later.
c_BlurBrushTool::c_BlurBrushTool(BlurDrawMode mode) : m_mode(mode)
{
    setStroke(std::make_unique<BlurBrushStroke>(mode));
    eraserFlag = false;
    colorChannelsFlag = false;
    blendModeRow = false;
}

c_BlurBrushTool::~c_BlurBrushTool() = default;

// The values go straight into the other tool's stroke; a panel it builds afterwards reads them
// from there.
void c_BlurBrushTool::copyParamsTo(c_BlurBrushTool* other) const
{
    MaskBrushTool::copyParamsTo(other);
    other->blurStroke()->amount = amount();
    other->blurStroke()->radius = radius();
}

// In the family constructor metaObject() would still be that of c_BlurBrushTool, which declares no
// ToolIcon; in the leaf constructors it is the leaf's own.
BluringBrushTool::BluringBrushTool() : c_BlurBrushTool(BlurBrushStroke::Blur) { iconName = IconName(); }
SharpenBrushTool::SharpenBrushTool() : c_BlurBrushTool(BlurBrushStroke::Sharpen) { iconName = IconName(); }

SmartPtr<WorkSpaceTool> BluringBrushTool::Clone() const { return cloneWithParams<BluringBrushTool>(*this); }
SmartPtr<WorkSpaceTool> SharpenBrushTool::Clone() const { return cloneWithParams<SharpenBrushTool>(*this); }

QWidget* c_BlurBrushTool::MakePropertyUI() const
{
    if (propertyPanel) return propertyPanel;
    // The base call comes first because it creates the shared rows that are adjusted and listed
    // below.
    QWidget* panel = MaskBrushTool::MakePropertyUI();
    // The method is const, but the connections and Retranslate() need a non-const receiver.
    auto* self = const_cast<c_BlurBrushTool*>(this);
    const bool sharpen = m_mode == BlurBrushStroke::Sharpen;
    if (sharpen) diameterRow()->setRange(1, 500, 100);
    else diameterRow()->setRange(1, 200, 0);

    m_amountRow = new NemroParam(panel);
    m_amountRow->setObjectName("BlurAmount");
    // Whole percents 1 to 250 stand beside factors 0.01 to 2.5, so 30 corresponds to 0.3.
    m_amountRow->setRange(1, 250, 0.01, 2.5);
    m_amountRow->setIntValue(amount());
    m_amountRow->spinBox()->setMinimumWidth(45);
    m_radiusRow = new NemroParamDouble(panel);
    m_radiusRow->setObjectName("BlurRadius");
    // The whole-number scale counts tenths of a pixel: 1 to 200 is 0.1 to 20.0 for sharpen, 1 to
    // 50 is 0.1 to 5.0 for blur.
    if (sharpen) {
        m_radiusRow->setIntRange(1, 200);
        m_radiusRow->setDoubleRange(0.1, 20.0, 1);
    } else {
        m_radiusRow->setIntRange(1, 50);
        m_radiusRow->setDoubleRange(0.1, 5.0, 1);
    }
    m_radiusRow->setIntValue(radius());
    m_radiusRow->spinBox()->setMinimumWidth(45);
    auto* line = new QFrame(panel);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    if (auto* rows = panel->findChild<QVBoxLayout*>("paramsLayout")) {
        int at = rows->indexOf(hardnessRow());
        // The new rows follow the hardness row, or go to the end if it is not in this layout. With
        // hardness at 1, amount lands at 2, radius at 3 and the line at 4.
        at = at < 0 ? rows->count() : at + 1;
        rows->insertWidget(at, m_amountRow);
        rows->insertWidget(at + 1, m_radiusRow);
        rows->insertWidget(at + 2, line);
    }
    // Blur hides the amount row but still creates it, since the other methods take a non-null
    // m_amountRow as the sign that the panel is complete.
    m_amountRow->setVisible(sharpen);
    opacityRow()->setVisible(false);
    if (!reducedPanel) {
        noiseBox()->setVisible(false);
        autoRepeatBox()->setVisible(false);
        fadeOpacityRow()->setVisible(false);
    }

    contextWidgets.clear();
    contextWidgets << diameterRow() << hardnessRow();
    if (sharpen) contextWidgets << m_amountRow;
    contextWidgets << m_radiusRow;
    if (!reducedPanel) contextWidgets << nullptr << spacingRow() << aspectRow() << rotateRow() << ellipseBox();
    shortWidgets.clear();
    shortWidgets << diameterRow() << nullptr << hardnessRow();
    if (sharpen) shortWidgets << nullptr << m_amountRow;
    shortWidgets << nullptr << m_radiusRow;

    // Connected after both rows have their first values; an earlier signal would reach
    // propertyUpdated() with m_amountRow set and m_radiusRow still null.
    connect(m_amountRow, qOverload<int>(&NemroParam::valueChanged), self, &c_BlurBrushTool::propertyUpdated);
    connect(m_radiusRow, qOverload<int>(&NemroParamDouble::valueChanged), self, &c_BlurBrushTool::propertyUpdated);
    self->Retranslate();
    return panel;
}

void c_BlurBrushTool::propertyUpdated()
{
    MaskBrushTool::propertyUpdated();
    // Shared rows can report changes while the panel is still being built; then the base part has
    // run and there is nothing more to read.
    if (!propertyPanel || !m_amountRow) return;
    blurStroke()->amount = m_amountRow->intValue();
    blurStroke()->radius = m_radiusRow->intValue();
}

void c_BlurBrushTool::setDefaults()
{
    if (!propertyPanel || !m_amountRow) return;
    blocked(diameterRow(), [](PowerParam* p) { p->setValue(50); });
    blocked(hardnessRow(), [](NemroParam* p) { p->setIntValue(0); });
    blocked(aspectRow(), [](NemroParam* p) { p->setIntValue(100); });
    blocked(rotateRow(), [](NemroParam* p) { p->setIntValue(0); });
    blocked(ellipseBox(), [](QCheckBox* b) { b->setChecked(true); });
    blocked(m_amountRow, [](NemroParam* p) { p->setIntValue(30); });
    // 15 tenths, that is 1.5 pixels, the same default RestoreParameters() uses.
    blocked(m_radiusRow, [](NemroParamDouble* p) { p->setIntValue(15); });
    propertyUpdated();
}

void c_BlurBrushTool::SaveParameters(ISettings& settings) const
{
    if (!propertyPanel || !m_amountRow) return;
    settings.setValue("Diameter", diameterRow()->intValue());
    settings.setValue("Hardness", hardnessRow()->intValue());
    settings.setValue("Aspect", aspectRow()->intValue());
    settings.setValue("Rotate", rotateRow()->intValue());
    settings.setValue("isEllipse", ellipseBox()->isChecked());
    settings.setValue("BlurAmount", m_amountRow->intValue());
    // Stored in pixels, not tenths, unlike the whole-number amount; the restore reads it back with
    // setDoubleValue() to match.
    settings.setValue("BlurRadius", m_radiusRow->doubleValue());
}

void c_BlurBrushTool::RestoreParameters(ISettings& settings)
{
    // Restored values pass through the rows, so the panel has to exist even if it was not shown
    // yet.
    MakePropertyUI();
    if (!m_amountRow) return;
    // Stored values are outside data: a value that does not convert takes the default.
    const auto number = [&](const char* key, int fallback) {
        bool ok = false;
        const int v = settings.value(QString::fromLatin1(key), fallback).toInt(&ok);
        return ok ? v : fallback;
    };
    bool ok = false;
    double r = settings.value("BlurRadius", 1.5).toDouble(&ok);
    // NaN is the one value not equal to itself. Text such as "nan" converts without an error, so
    // ok alone would let it through.
    if (!ok || !(r == r)) r = 1.5;
    const QVariant ellipse = settings.value("isEllipse", true);
    const int d = number("Diameter", 50), h = number("Hardness", 0), a = number("Aspect", 100), rot = number("Rotate", 0),
              amt = number("BlurAmount", 30);
    blocked(diameterRow(), [&](PowerParam* p) { p->setValue(d); });
    blocked(hardnessRow(), [&](NemroParam* p) { p->setIntValue(h); });
    blocked(aspectRow(), [&](NemroParam* p) { p->setIntValue(a); });
    blocked(rotateRow(), [&](NemroParam* p) { p->setIntValue(rot); });
    blocked(ellipseBox(), [&](QCheckBox* b) { b->setChecked(ellipse.canConvert<bool>() ? ellipse.toBool() : true); });
    blocked(m_amountRow, [&](NemroParam* p) { p->setIntValue(amt); });
    blocked(m_radiusRow, [&](NemroParamDouble* p) { p->setDoubleValue(r); });
    propertyUpdated();
}

void c_BlurBrushTool::Retranslate()
{
    MaskBrushTool::Retranslate();
    if (!m_amountRow) return;
    // The blur branch sets no amount text because that row is hidden in this mode.
    if (m_mode == BlurBrushStroke::Blur) {
        m_radiusRow->setText(trBrushes("Radius, pixels", "Blur"));
        m_radiusRow->setStatusTip(trBrushes("Blur_HINT_Radius"));
    } else {
        m_amountRow->setText(trBrushes("Amount, %", "Sharpen"));
        m_amountRow->setStatusTip(trBrushes("Sharpen_HINT_Amount"));
        m_radiusRow->setText(trBrushes("Radius, pixels", "Sharpen"));
        m_radiusRow->setStatusTip(trBrushes("Sharpen_HINT_Radius"));
    }
    // Comes last, when the rows already carry their new texts.
    twin().Retranslate();
}

}  // namespace Nemro::Document::Tool
