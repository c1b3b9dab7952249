// The dodge, burn and sponge brushes: one family over the mask brush, told apart by the drawing
// mode fixed at construction. The pixel side is the family's stroke, RepaintBrushStroke; the
// strength is the mask brush's opacity, relabelled.
#pragma once

#include "document/retouch/RepaintBrushStroke.h"
#include "document/tools/brush/MaskBrushTool.h"

// Declares the shared class of the dodge, burn and sponge brushes and three leaf classes that
// supply a mode and class info. The tone range and sponge mode are held in the stroke and read
// through it, while the combos mirror them in the panel. Widget pointers are filled in by
// MakePropertyUI(), so code using the combo accessors has to expect null before that.
class QComboBox;
class QLabel;

namespace Nemro::Document::Tool {

class c_RepaintBrushTool : public MaskBrushTool {
    Q_OBJECT
public:
    using RepaintDrawMode = Retouch::RepaintMode;

    explicit c_RepaintBrushTool(RepaintDrawMode mode);
    ~c_RepaintBrushTool() override;

    RepaintDrawMode drawMode() const { return m_mode; }
    // Unchecked cast: it holds because the constructor installs a RepaintBrushStroke.
    RepaintBrushStroke* repaintStroke() const { return static_cast<RepaintBrushStroke*>(stroke()); }
    // A code from 1 to 3 for shadows, midtones and highlights, or 0 when the combo has no
    // selection.
    int toneRange() const { return repaintStroke()->toneRange; }
    // 4 saturates, 5 desaturates, and 0 again means no selection.
    int spongeMode() const { return repaintStroke()->spongeMode; }

    void copyParamsTo(c_RepaintBrushTool* other) const;

    void SaveParameters(ISettings& settings) const override;
    void RestoreParameters(ISettings& settings) override;
    QWidget* MakePropertyUI() const override;

    QComboBox* rangeCombo() const { return m_rangeCombo; }
    QComboBox* modeCombo() const { return m_modeCombo; }

public Q_SLOTS:
    void propertyUpdated() override;
    void setDefaults() override;

protected Q_SLOTS:
    void Retranslate() override;

protected:
    // Adds the sponge's colour space condition to the base check.
    void CheckEnabled() override;

private:
    RepaintDrawMode m_mode;
    // Mutable because the const MakePropertyUI() creates the widgets. The six pointers are set in
    // the same call; the panel's widget tree owns them.
    mutable QWidget* m_rangeRow = nullptr;
    mutable QLabel* m_rangeLabel = nullptr;
    mutable QComboBox* m_rangeCombo = nullptr;
    mutable QWidget* m_modeRow = nullptr;
    mutable QLabel* m_modeLabel = nullptr;
    mutable QComboBox* m_modeCombo = nullptr;
};

class DodgeBrushTool : public c_RepaintBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/dodge")
    Q_CLASSINFO("ToolName", "Dodge Tool")
    Q_CLASSINFO("ToolDescription", "HINT_DodgeTool")
public:
    DodgeBrushTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class BurnBrushTool : public c_RepaintBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/burn")
    Q_CLASSINFO("ToolName", "Burn Tool")
    Q_CLASSINFO("ToolDescription", "HINT_BurnTool")
public:
    BurnBrushTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class SpongeBrushTool : public c_RepaintBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/sponge")
    Q_CLASSINFO("ToolName", "Sponge Tool")
    Q_CLASSINFO("ToolDescription", "HINT_SpongeTool")
public:
    SpongeBrushTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

}  // namespace Nemro::Document::Tool
