// The source brushes: the history brush, the clone stamp and the healing brush. One family
// class over the mask brush, told apart by the draw mode fixed at construction; the pixel side
// (source data, history mix, heals) is the family's stroke object, HealingBrushStroke.
//
// The clone and healing modes paint from a source marked with an Alt-click (the source point in
// the layer that was active then); the first stroke after marking sets the reference point,
// and with "Aligned" on that reference stays for later strokes. The history mode paints back the
// active layer as it was when the document's history started.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "document/heal/HealingBrushStroke.h"
#include "document/tools/brush/MaskBrushTool.h"

namespace Nemro::Document {
class WorkSpace;
}
namespace Nemro::GPU {
class Decoration;
}
class QCheckBox;
class QToolButton;
class QFrame;
class PowerParam;

namespace Nemro::Document::Tool {

class c_HealingBrushTool : public MaskBrushTool {
    Q_OBJECT
public:
    explicit c_HealingBrushTool(HealingDrawMode mode);
    ~c_HealingBrushTool() override;

    HealingDrawMode drawMode() const { return m_mode; }
    HealingBrushStroke* healStroke() const { return static_cast<HealingBrushStroke*>(stroke()); }

    // Panel values (GUI thread; each stroke takes its own copy).
    bool aligned = false;
    int flipMode = 0;     // bit 0 left-right, bit 1 top-bottom
    float scale = 1.0f;   // clone size relative to the source

    bool sourceDefined() const { return m_sourceDefined; }
    const PointT<int>& sourcePoint() const { return m_sourcePoint; }
    bool referenceDefined() const { return m_referenceDefined; }
    const PointT<int>& referencePoint() const { return m_referencePoint; }
    unsigned sourceLayer() const { return m_sourceLayer; }
    const DataStorage::PixelPlane& historyPlane() const { return healStroke()->historyPlane; }
    bool sourcePicking() const { return m_sourcePicking; }
    // The point cursor at the source place (a cross; a circle too while the source is picked).
    GPU::Decoration* pointCursor() const { return m_pointCursor.get(); }

    void copyParamsTo(c_HealingBrushTool* other) const;

    // The family's controls of the full panel (null until it exists; the healing mode's
    // artistic cloning row only in that mode).
    QCheckBox* alignedBox() const { return m_ui.aligned; }
    QCheckBox* flipHorBox() const { return m_ui.flipHor; }
    QCheckBox* flipVertBox() const { return m_ui.flipVert; }
    PowerParam* scalingRow() const { return m_ui.scaling; }
    QCheckBox* pauseBox() const { return m_ui.pause; }
    QToolButton* runButton() const { return m_ui.run; }
    QToolButton* undoButton() const { return m_ui.undo; }
    // The copies of "Run" in the short panel and in the open context popup (null when none).
    QToolButton* shortRunButton() const;
    QToolButton* popupRunButton() const;

    // The artistic cloning mode (healing mode): the id of its history isolation group, 0 when
    // the mode is off; while Control is held in the mode, strokes paint back the layer as it was
    // when the group opened.
    int artisticGroup() const { return m_group; }
    bool restoreFlag() const { return m_restore; }
    // The paused state of the panel: the artistic cloning box set without signals, "Run" (and
    // its copies) and the hidden "Undo" enabled with it.
    void SetPauseModeUI(bool on);

    // The panel: the mask brush rows with the family's changes and its own controls.
    QWidget* MakePropertyUI() const override;
    QWidget* MakeShortPropertyUI() const override;
    void SaveParameters(ISettings& settings) const override;
    void RestoreParameters(ISettings& settings) override;

    // Where the family's messages go: a critical message box by default; tests catch them.
    static std::function<void(const QString& title, const QString& text)>& messageHandler();

    // WorkSpaceTool (public as in the brush base).
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    void OnWorkSpaceChanges(int flags) override;
    void OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;
    // While the source is picked: the point cursor with its circle in place of the outline;
    // otherwise the outline, and the point cursor during a clone stroke in the source's
    // workspace.
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;

public Q_SLOTS:
    void propertyUpdated() override;
    void setDefaults() override;
    // The context popup closes: its "Run" copy goes with it.
    virtual void AcceptContextUI(bool accept);
    // "Undo" (never shown): leaves the mode and drops the group's strokes.
    virtual void GroupCancel();
    // "Run": heals the area the group's strokes collected, then goes on with a new group.
    virtual void GroupRun();

protected Q_SLOTS:
    void Retranslate() override;

protected:
    QWidget* MakeContextUI() const override;
    void CheckEnabled() override;
    void SetCursorPos(const PointT<int>& pos) override;
    void TransactionParams(const NodeInfo& node) override;

public Q_SLOTS:
    void SignalFromWorkThread(int code, const void* data) override;

private:
    // The history plane from the history's initial document, or from the first history entry
    // that holds the layer (history mode).
    void buildHistoryPlane();
    // The artistic cloning mode.
    void switchArtisticMode();
    void openArtisticGroup();
    void loadGroupHistoryPlane();
    // Queues a heal of the collected area when the record has something to heal.
    bool queueCollectedHeal(int task);
    void setGroup(int id);
    void recordStroke();
    void finishCollectedHeal(int code, int task);
    void finishCollectedHealWhenIdle(int code, int task);
    void SetContextList() const;
    // The message of a failing history check, or null when the history plane fits the target.
    const char* historyProblem(QString& english) const;
    void showMessage(const char* key, const QString& english) const;
    PointT<int> imagePoint(const DataView::PointT<int>& pos) const;
    void showPointCursor(bool show, bool circle);

    HealingDrawMode m_mode;
    bool m_strokeActive = false;
    bool m_sourcePicking = false;
    bool m_restore = false;
    QPointer<Document::WorkSpace> m_sourceWorkspace;
    unsigned m_sourceLayer = 0;
    PointT<int> m_sourceLayerOffset;
    bool m_sourceDefined = false;
    PointT<int> m_sourcePoint{-1, -1};
    bool m_referenceDefined = false;
    PointT<int> m_referencePoint{0, 0};
    std::unique_ptr<GPU::Decoration> m_pointCursor;
    int m_group = 0;
    int m_taskStroke = 0;
    struct Controls {
        QCheckBox* aligned = nullptr;
        QCheckBox* flipHor = nullptr;
        QCheckBox* flipVert = nullptr;
        PowerParam* scaling = nullptr;
        QWidget* pauseRow = nullptr;
        QCheckBox* pause = nullptr;
        QToolButton* run = nullptr;
        QToolButton* undo = nullptr;
        QFrame* line = nullptr;
    };
    mutable Controls m_ui;
    mutable QPointer<QToolButton> m_shortRun;
    mutable QPointer<QToolButton> m_popupRun;
};

class HistoryBrushTool : public c_HealingBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "History Brush")
    Q_CLASSINFO("ToolIcon", "tools/history_brush")
    Q_CLASSINFO("ToolDescription", "HINT_HistoryBrush")
public:
    HistoryBrushTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class CloneStampTool : public c_HealingBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Clone Stamp Tool")
    Q_CLASSINFO("ToolIcon", "tools/clone_stamp")
    Q_CLASSINFO("ToolDescription", "HINT_CloneStamp")
public:
    CloneStampTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class HealingBrushTool : public c_HealingBrushTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Velanthe Brush")
    Q_CLASSINFO("ToolIcon", "tools/healing_stamp")
    Q_CLASSINFO("ToolDescription", "HINT_VelantheBrush")
public:
    HealingBrushTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

}  // namespace Nemro::Document::Tool
