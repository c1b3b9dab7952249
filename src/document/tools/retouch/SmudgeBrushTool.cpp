/*
 * Implements the smudge brush as a raster brush tool that passes the drawing calls on to its own
 * stroke object. Diameter and hardness live in the tool's params, strength and finger in the
 * stroke, and propertyUpdated() copies them there from the panel rows. The rows show percents
 * while the stroke works with fractions from 0 to 1. A work thread draws into the stroke, so that
 * thread has to end before the stroke is destroyed.
 */
#include "document/tools/retouch/SmudgeBrushTool.h"

#include <QCoreApplication>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "datastorage/foundation/Settings.h"
#include "document/tools/brush/PanelRows.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "gpu/FastViewport.h"
#include "gui/ParamRows.h"

namespace Nemro::Document::Tool {

namespace {

NemroParam* percentRow(QWidget* parent, const char* name, int min, int max, double dmin, double dmax, int value)
{
    auto* row = new NemroParam(parent);
    row->setObjectName(name);
    row->setRange(min, max, dmin, dmax);
    row->setIntValue(value);
    row->spinBox()->setMinimumWidth(45);
    return row;
}

// Rounds instead of truncating: 0.29f is slightly below 0.29 and would otherwise show as 28.
int percent(float v) { return int(std::lround(double(v) * 100.0)); }

}  // namespace

SmudgeBrushTool::SmudgeBrushTool()
{
    auto stroke = std::make_unique<SmudgeBrushStroke>();
    // The plain pointer is taken before ownership moves to setTarget(); it stays valid as long as
    // that target is kept.
    m_stroke = stroke.get();
    // The stroke holds a pointer to the tool's parameter sets, not a copy, so the sets must stay
    // in place while it draws.
    m_stroke->setParameterSets(&m_paramSets);
    setTarget(std::move(stroke));
    drawMethod = DrawPairs;
    colorChannelsFlag = false;
    eraserFlag = false;
    hardnessOutlineFlag = true;
    params.diameter = 50;
    params.hardness = 0;
    iconName = IconName();
}

// The stop belongs in this destructor: once the base destructor runs, virtual calls no longer
// reach DrawOne() and DrawPair() here.
SmudgeBrushTool::~SmudgeBrushTool()
{
    // The work thread draws into the stroke: it ends before the stroke goes.
    StopJobContext();
}

// The new tool has its own stroke, so the stroke's settings are copied one by one; a setting added
// to the stroke needs a line here too.
SmartPtr<WorkSpaceTool> SmudgeBrushTool::Clone() const
{
    auto* copy = new SmudgeBrushTool;
    copyParamsTo(copy);
    copy->m_stroke->strength = m_stroke->strength;
    copy->m_stroke->finger = m_stroke->finger;
    copy->m_stroke->colour = m_stroke->colour;
    return SmartPtr<WorkSpaceTool>(copy);
}

void SmudgeBrushTool::setColor(Nemro::DataStorage::ColorExchange colour) { m_stroke->colour = colour; }

bool SmudgeBrushTool::CanDoHostMenuAction(eActionType type, const void*) const
{
    return type == ActionTransform || type == ActionCommand;
}

bool SmudgeBrushTool::DoHostMenuAction(eActionType type, void* data)
{
    if (type == ActionCommand && data) {
        // The command may arrive before the panel was shown, and the strength is set through its
        // row.
        MakePropertyUI();
        if (m_strength) {
            // The data is read as an int holding the strength in percent, so 50 means half
            // strength.
            m_strength->setIntValue(*static_cast<const int*>(data));
            propertyUpdated();
        }
    }
    return false;
}

// The stroke gets the same node after the base has handled it; DrawParams() keeps this order too.
void SmudgeBrushTool::TransactionParams(const NodeInfo& node)
{
    RasterBrushTool::TransactionParams(node);
    m_stroke->TransactionParams(node);
}

void SmudgeBrushTool::DrawParams(const NodeInfo& node)
{
    RasterBrushTool::DrawParams(node);
    m_stroke->DrawParams(node);
}

void SmudgeBrushTool::DrawOne(const NodeInfo& node) { m_stroke->drawOne(node); }

void SmudgeBrushTool::DrawPair(const NodeInfo& from, const NodeInfo& to) { m_stroke->drawPair(from, to); }

// Without a window the buffers of the last stroke have no further use, so they are freed after the
// base has disconnected.
void SmudgeBrushTool::OnDisconnectImageWindow()
{
    RasterBrushTool::OnDisconnectImageWindow();
    m_stroke->releaseStrokeBuffers();
}

// ---------------------------------------------------------------------------------------------
// Panel

QWidget* SmudgeBrushTool::MakePropertyUI() const
{
    if (propertyPanel) return propertyPanel;
    QWidget* panel = RasterBrushTool::MakePropertyUI();
    auto* self = const_cast<SmudgeBrushTool*>(this);
    auto* rows = panel->findChild<QVBoxLayout*>("paramsLayout");

    m_diameter = new PowerParam(panel);
    m_diameter->setObjectName("Diameter");
    m_diameter->setRange(1, 300, 100);
    // The first values come from params and the stroke, so a cloned tool's panel opens with the
    // copied settings.
    m_diameter->setValue(params.diameter);
    m_diameter->spinBox()->setMinimumWidth(45);
    m_hardness = percentRow(panel, "Hardness", 0, 100, 0.0, 100.0, params.hardness);
    m_strength = percentRow(panel, "Strength", 1, 100, 0.01, 1.0, percent(m_stroke->strength));
    m_finger = percentRow(panel, "Finger", 0, 100, 0.0, 1.0, percent(m_stroke->finger));
    // The casts give the list one element type, since PowerParam and NemroParam are different
    // classes. Without the layout the rows are still children of the panel.
    if (rows)
        for (QWidget* w : {static_cast<QWidget*>(m_diameter), static_cast<QWidget*>(m_hardness),
                           static_cast<QWidget*>(m_strength), static_cast<QWidget*>(m_finger)})
            rows->addWidget(w);

    // Connected after the rows have their values; a signal during construction would find
    // m_diameter set but later rows still null.
    connect(m_diameter, &PowerParam::valueChanged, self, &SmudgeBrushTool::propertyUpdated);
    for (NemroParam* p : {m_hardness, m_strength, m_finger})
        connect(p, qOverload<int>(&NemroParam::valueChanged), self, &SmudgeBrushTool::propertyUpdated);

    contextWidgets.clear();
    contextWidgets << m_diameter << m_hardness << m_strength << m_finger;
    shortWidgets.clear();
    shortWidgets << m_diameter << nullptr << m_hardness << nullptr << m_strength << nullptr << m_finger;
    self->Retranslate();
    return panel;
}

void SmudgeBrushTool::propertyUpdated()
{
    RasterBrushTool::propertyUpdated();
    if (!propertyPanel || !m_diameter) return;
    // The old values are kept to tell below whether the brush outline has changed.
    const int oldDiameter = params.diameter, oldHardness = params.hardness;
    params.diameter = m_diameter->intValue();
    params.hardness = m_hardness->intValue();
    m_stroke->strength = float(m_strength->doubleValue());
    m_stroke->finger = float(m_finger->doubleValue());
    // The cursor depends on diameter and hardness, so a change of strength or finger does not
    // rebuild it. It also needs a view for the zoom and an image that is not empty.
    if (params.diameter != oldDiameter || params.hardness != oldHardness) {
        GPU::FastViewport* vp = masterViewport();
        if (vp && !baseImageEmpty()) makeCursor(vp->ImageZoom());
    }
}

void SmudgeBrushTool::setDefaults()
{
    if (!propertyPanel || !m_diameter) return;
    blocked(m_diameter, [](PowerParam* p) { p->setValue(50); });
    blocked(m_hardness, [](NemroParam* p) { p->setIntValue(0); });
    blocked(m_strength, [](NemroParam* p) { p->setIntValue(50); });
    blocked(m_finger, [](NemroParam* p) { p->setIntValue(0); });
    // One call carries the four rows into params and the stroke, and redraws the cursor if the
    // outline changed.
    propertyUpdated();
}

void SmudgeBrushTool::SaveParameters(ISettings& settings) const
{
    if (!propertyPanel || !m_diameter) return;
    settings.setValue("Diameter", m_diameter->intValue());
    settings.setValue("Hardness", m_hardness->intValue());
    // Saved as whole percents, 50 rather than 0.5, which is what RestoreParameters() feeds to
    // setIntValue().
    settings.setValue("Strength", m_strength->intValue());
    settings.setValue("Finger", m_finger->intValue());
}

void SmudgeBrushTool::RestoreParameters(ISettings& settings)
{
    // Builds the panel on demand, because the rows are the way stored values reach the stroke.
    MakePropertyUI();
    if (!m_diameter) return;
    // Stored values are outside data: a value that is not a number takes the default; the rows
    // keep values inside their ranges.
    const auto number = [&](const char* key, int fallback) {
        bool ok = false;
        const int v = settings.value(QString::fromLatin1(key), fallback).toInt(&ok);
        return ok ? v : fallback;
    };
    const int diameter = number("Diameter", 50), hardness = number("Hardness", 0);
    const int strength = number("Strength", 50), finger = number("Finger", 0);
    blocked(m_diameter, [&](PowerParam* p) { p->setValue(diameter); });
    blocked(m_hardness, [&](NemroParam* p) { p->setIntValue(hardness); });
    blocked(m_strength, [&](NemroParam* p) { p->setIntValue(strength); });
    blocked(m_finger, [&](NemroParam* p) { p->setIntValue(finger); });
    propertyUpdated();
}

void SmudgeBrushTool::Retranslate()
{
    RasterBrushTool::Retranslate();
    // The rows are still null if the base calls this while it builds its part of the panel.
    if (!m_diameter) return;
    m_diameter->setText(trBrushes("Diameter, pixels", "Common"));
    m_diameter->setStatusTip(trBrushes("All_HINT_Diameter", "Common"));
    m_hardness->setText(trBrushes("Hardness, %", "Common"));
    m_hardness->setStatusTip(trBrushes("All_HINT_Hardness", "Common"));
    m_strength->setText(trBrushes("Strength, %", "SmudgeTool"));
    m_strength->setStatusTip(trBrushes("SmudgeTool_HINT_Strength"));
    m_finger->setText(trBrushes("Use Color", "SmudgeTool"));
    m_finger->setStatusTip(trBrushes("SmudgeTool_HINT_UseColor"));
    // Follows the row texts, so they are already in the current language at this point.
    twin().Retranslate();
}

}  // namespace Nemro::Document::Tool
