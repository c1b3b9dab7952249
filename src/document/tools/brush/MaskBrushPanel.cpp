// The mask brush rows of the full property panel and how the tool reads them.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "document/combiner/LayerCombinerBase.h"
#include "document/tools/brush/MaskBrushTool.h"
#include "document/tools/brush/PanelRows.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "gui/ParamRows.h"

namespace Nemro::Document::Tool {

namespace {

QString commonText(const char* key) { return QCoreApplication::translate("Brushes", key, "Common"); }

// Rounds instead of truncating, since a float fraction can sit just below its percent: 0.29f times
// 100 is about 28.999999, which a plain cast would turn into 28.
int percent(float v) { return int(std::lround(double(v) * 100.0)); }

}  // namespace

// Extends the base panel in four steps: create the rows from the current parameters, add them to
// the layout in display order, set their visibility, then connect them. Connecting comes last, so
// setting the initial values can't trigger propertyUpdated while some row pointers are still null.
QWidget* MaskBrushTool::MakePropertyUI() const
{
    if (propertyPanel) return propertyPanel;
    QWidget* panel = RasterBrushTool::MakePropertyUI();
    auto* rows = panel->findChild<QVBoxLayout*>("paramsLayout");
    // The method is const, so the rows go into the mutable m_rows and the connections need a
    // non-const receiver.
    auto* self = const_cast<MaskBrushTool*>(this);
    Rows& r = m_rows;

    r.diameter = new PowerParam(panel);
    r.diameter->setObjectName("Diameter");
    r.diameter->setRange(1, 1000, 100);
    r.diameter->setValue(params.diameter);
    r.diameter->spinBox()->setMinimumWidth(45);
    r.hardness = intRow(panel, "Hardness", 0, 100, params.hardness);
    r.opacity = intRow(panel, "Opacity", 1, 100, percent(maskParams.opacity));
    r.fill = intRow(panel, "Pressure", 1, 100, percent(maskParams.fill));
    // The flag has to be set before the panel is built. Without it blend, blendLabel and
    // blendFrame stay null, so later code tests for them before use.
    if (blendModeRow) {
        auto* frame = new QFrame(panel);
        frame->setFrameShape(QFrame::NoFrame);
        r.blendFrame = frame;
        r.blendFrame->setObjectName("BlendModeRow");
        auto* h = new QHBoxLayout(r.blendFrame);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(5);
        r.blendLabel = new QLabel(QStringLiteral("Mode:"), r.blendFrame);
        r.blendLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        r.blend = new QComboBox(r.blendFrame);
        r.blend->setObjectName("BlendMode");
        r.blend->setEditable(false);
        r.blend->setIconSize(QSize(0, 0));
        r.blend->setWindowTitle(r.blendLabel->text());
        // The item data carries the mode number that propertyUpdated reads back, so list position
        // and mode need not match.
        LayerCombinerBase::ModesToComboBox(r.blend, false, false, LayerCombinerBase::eMode(maskParams.blendMode));
        h->addWidget(r.blendLabel);
        h->addWidget(r.blend, 1);
    }
    r.drawspot = checkRow(panel, "Drawspot", drawMethod == DrawSpots);
    // A stored spacing under 0.05 starts the row at its minimum of 5; 0.2 starts it at 20.
    r.spacing = intRow(panel, "Spacing", 5, 500, std::max(5, percent(params.spacing)));
    r.aspect = intRow(panel, "Aspect", 1, 100, percent(params.aspect));
    r.rotate = intRow(panel, "Rotate", 0, 180, params.angle);
    r.ellipse = checkRow(panel, "isEllipse", params.elliptic);
    r.noise = checkRow(panel, "Noise", maskParams.noise > 0);
    r.autoRepeat = checkRow(panel, "AutoRepeat", params.autoRepeat > 0);
    r.fadeOpacity = intRow(panel, "FadeOpacity", 0, 999, maskParams.opacityFade);
    r.fadeFill = intRow(panel, "FadePressure", 0, 999, maskParams.fillFade);

    rows->addWidget(r.diameter);
    rows->addWidget(r.hardness);
    rows->addWidget(r.opacity);
    rows->addWidget(r.fill);
    if (r.blendFrame) rows->addWidget(r.blendFrame);
    for (QWidget* w : std::initializer_list<QWidget*>{r.drawspot, r.spacing, r.aspect, r.rotate, r.ellipse, r.noise,
                                                     r.autoRepeat, r.fadeOpacity, r.fadeFill})
        rows->addWidget(w);

    const int tip = maskMode();
    const bool spots = drawMethod == DrawSpots;
    // The fill and fill fade rows appear only when mixKind and combiningMode are both 2, and then
    // only with the soft tip, spot drawing and the full panel.
    const bool blendAccumulate = m_stroke->mixKind == 2 && m_stroke->combiningMode == 2;
    r.hardness->setVisible(tip == MaskBrush);
    r.fill->setVisible(!reducedPanel && blendAccumulate && tip == MaskBrush && spots);
    r.fadeFill->setVisible(!reducedPanel && blendAccumulate && tip == MaskBrush && spots);
    // Hidden, but its checked state still carries the drawing method: propertyUpdated turns it
    // back into DrawSpots or DrawPairs, so the box must exist and start from drawMethod.
    r.drawspot->setVisible(false);
    r.spacing->setVisible(!reducedPanel && spots && tip != MaskSpray);
    r.fadeOpacity->setVisible(!reducedPanel && spots && tip != MaskSpray);
    for (QWidget* w : std::initializer_list<QWidget*>{r.aspect, r.rotate, r.ellipse})
        w->setVisible(!reducedPanel && tip != MaskSpray);
    r.noise->setVisible(!reducedPanel && tip == MaskBrush && spots);
    r.autoRepeat->setVisible(!reducedPanel && tip != MaskPen && spots);

    for (NemroParam* p : {r.hardness, r.opacity, r.fill, r.spacing, r.aspect, r.rotate, r.fadeOpacity, r.fadeFill})
        connect(p, qOverload<int>(&NemroParam::valueChanged), self, &MaskBrushTool::propertyUpdated);
    connect(r.diameter, &PowerParam::valueChanged, self, &MaskBrushTool::propertyUpdated);
    for (QCheckBox* b : {r.drawspot, r.ellipse, r.noise, r.autoRepeat})
        connect(b, &QCheckBox::stateChanged, self, &MaskBrushTool::propertyUpdated);
    if (r.blend) connect(r.blend, qOverload<int>(&QComboBox::currentIndexChanged), self, &MaskBrushTool::propertyUpdated);
    return panel;
}

// Reads the rows back, hidden ones included, so a hidden row must hold the tool's own value.
// Percent rows become fractions, so 35 is stored as 0.35, while hardness, angle and the fades stay
// integers. The base call comes last, once the parameters match the rows.
void MaskBrushTool::propertyUpdated()
{
    const Rows& r = m_rows;
    // The diameter row stands for all of them: before the panel is built there is nothing to read,
    // and the parameters stay as they are.
    if (!r.diameter) return;
    params.diameter = r.diameter->intValue();
    params.hardness = r.hardness->intValue();
    maskParams.opacity = float(r.opacity->intValue()) / 100.0f;
    maskParams.fill = float(r.fill->intValue()) / 100.0f;
    // An index of -1 means no entry is selected; the stored mode is then kept rather than replaced
    // by the 0 an empty QVariant converts to.
    if (r.blend && r.blend->currentIndex() >= 0) maskParams.blendMode = r.blend->currentData().toInt();
    drawMethod = r.drawspot->isChecked() ? DrawSpots : DrawPairs;
    params.spacing = float(r.spacing->intValue()) / 100.0f;
    params.aspect = float(r.aspect->intValue()) / 100.0f;
    params.angle = r.rotate->intValue();
    params.elliptic = r.ellipse->isChecked();
    maskParams.noise = r.noise->isChecked() ? 100 : 0;
    // Compares on and off only, so an interval other than 200 survives edits of the other rows,
    // while a toggle sets 200 or 0. An active timer is stopped; the new interval is set but the
    // timer is not started here.
    if (r.autoRepeat->isChecked() != (params.autoRepeat > 0)) {
        params.autoRepeat = r.autoRepeat->isChecked() ? 200 : 0;
        QTimer& timer = autoRepeatTimer();
        if (timer.isActive()) timer.stop();
        if (params.autoRepeat > 0) {
            timer.setInterval(params.autoRepeat);
            timer.setSingleShot(false);
        }
    }
    maskParams.opacityFade = r.fadeOpacity->intValue();
    maskParams.fillFade = r.fadeFill->intValue();
    showHardnessForTip();
    UpdateCursor(DataView::CursorRefresh);
    RasterBrushTool::propertyUpdated();
}

void MaskBrushTool::Retranslate()
{
    RasterBrushTool::Retranslate();
    const Rows& r = m_rows;
    if (r.diameter) {
        const auto row = [](auto* w, const char* label, const char* hint) {
            w->setText(commonText(label));
            w->setStatusTip(commonText(hint));
        };
        row(r.diameter, "Diameter, pixels", "All_HINT_Diameter");
        row(r.hardness, "Hardness, %", "All_HINT_Hardness");
        row(r.opacity, "Opacity, %", "All_HINT_Opacity");
        row(r.fill, "Fill, %", "All_HINT_Fill");
        r.drawspot->setText(commonText("Spot mode"));
        row(r.spacing, "Spot spacing, %", "All_HINT_Spacing");
        row(r.aspect, "Aspect, %", "All_HINT_Aspect");
        row(r.rotate, "Angle, degree", "All_HINT_Angle");
        row(r.ellipse, "Is Ellipse", "All_HINT_Ellipse");
        row(r.noise, "Noise", "All_HINT_AddNoise");
        row(r.autoRepeat, "Auto Repeat", "All_HINT_AutoRepeate");
        row(r.fadeOpacity, "Opacity Fade, steps", "All_HINT_FadeOpacity");
        row(r.fadeFill, "Fill Fade, steps", "All_HINT_FadeFill");
        if (r.blend) {
            const QString mode = QCoreApplication::translate("Brushes", "Mode", "SpongeTool") + ":";
            r.blendLabel->setText(mode);
            r.blend->setWindowTitle(mode);
            r.blend->setStatusTip(commonText("All_HINT_BlendMode"));
            LayerCombinerBase::Retranslate(r.blend);
            // Copied after the combo box has its new hint, so the frame around it shows the same
            // text.
            r.blendFrame->setStatusTip(r.blend->statusTip());
        }
    }
}

}  // namespace Nemro::Document::Tool
