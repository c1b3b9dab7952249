// The move tool: moves the selection, one layer's mask, one layer or several layers by dragging
// or with the arrow keys (one history step per gesture, applied live by a timer that follows the
// cost of an application), lifts selected pixels out of a layer and moves them as a floating
// piece, drags the view's guides, picks the layer under the mouse, frames its target with handles
// and asks the main window for the free-transform editor when a handle is pressed.
#pragma once

#include <QBasicTimer>
#include <QCursor>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "document/layers/Scriptable.h"
#include "document/xform/XFormUtils.h"
#include "document/workspace/DocumentData.h"
#include "document/workspace/WorkSpaceTool.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;
class QWidget;

namespace Nemro::Document {
class Layer;
class LayerGroup;
class Selection;
}

namespace Nemro::Document::Tool {

class TwinPropertyUI;

class MoveTool : public WorkSpaceTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/move")
    Q_CLASSINFO("ToolName", "Move Tool")
    Q_CLASSINFO("ToolDescription", "HINT_MoveTool")
public:
    enum eMoveTarget : int { TargetNone = 0, TargetSelection = 1, TargetLayerMask = 2, TargetLayer = 3, TargetLayers = 4 };
    // The low byte is the operation; bits 0x0100..0x4000 name the handle's side; 0x8000 asks for
    // cut-and-move.
    enum eTransformMode : unsigned {
        ModeNone = 0,
        ModeMove = 1,
        ModeRotate = 2,
        ModeScale = 4,
        ModeSkew = 8,
        SideLeft = 0x0100,
        SideHCenter = 0x0200,
        SideRight = 0x0400,
        SideTop = 0x0800,
        SideVMiddle = 0x1000,
        SideBottom = 0x2000,
        SidePivot = 0x4000,
        ModeCut = 0x8000,
    };

    struct sXFormLayerState {
        unsigned id = 0;
        Layer* layer = nullptr;
        int parts = 0;  // 1 content, 2 mask
        BufferMgr* buffers = nullptr;
    };
    struct sStateCUT;

    explicit MoveTool(bool withoutAlignment);
    ~MoveTool() override;

    SmartPtr<WorkSpaceTool> Clone() const override;
    void SaveParameters(ISettings& settings) const override;
    void RestoreParameters(ISettings& settings) override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    int GetViewportMask() const override { return 1; }
    bool NarrowChangeMask() const override { return false; }
    void OnWorkSpaceChanges(int flags) override;
    QWidget* MakePropertyUI() const override;
    QWidget* MakeShortPropertyUI() const override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const DataView::PointT<double>& pivot) override;
    void OnViewportSize(const DataView::SizeT<int>& size) override;
    void OnEnterEvent(const DataView::PointT<int>& pos) override;
    void OnLeaveEvent(const DataView::PointT<int>& pos) override;
    void OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseDblClick(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseWheel(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      int delta, Qt::Orientation orientation, bool& handled, unsigned long time) override;
    void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;
    DataView::SnapModes GetSnapMode() const override;
    virtual QWidget* MakeContextUI() const;

    // What the tool moves (also the refusal message when nothing).
    void GetMovableActiveLayers(ActiveLayers& out);
    int Target() const { return m_target; }
    const QString& RefusalMessage() const { return m_message; }
    const ActiveLayers& MovableLayers() const { return m_movable; }
    unsigned TransformMode() const { return m_mode; }
    bool Pressed() const { return m_pressed; }
    bool KeyMoving() const { return m_keyMoving; }
    bool TransactionOpen() const { return m_transactionOpen; }
    bool ApplyTimerActive() const { return m_applyTimer.isActive(); }
    bool ScrollTimerActive() const { return m_scrollTimer.isActive(); }
    int ApplyInterval() const { return m_applyInterval; }
    bool HasCutState() const { return m_cut != nullptr; }
    int GuideIndex() const { return m_guideIndex; }
    int CursorIdentity() const { return m_cursorId; }
    const double* ContentRect() const { return m_content; }
    bool AutoSelect() const { return m_autoSelect; }
    bool SelectGroup() const { return m_selectGroup; }
    bool ShowBounds() const { return m_showBounds; }
    const GPU::Decoration& Frame() const { return m_decorations[0]; }
    const GPU::Decoration& HandleDecoration(int i) const { return m_decorations[1 + i]; }
    // The handle points (contents coordinates; 8 is the pivot).
    const DataView::PointT<double>* HandlePoints() const { return m_handles; }

    // The hit test at a view point; ends by setting the cursor.
    void UpdateTransformModeByMouse(const DataView::PointT<int>& viewPos, bool shift);
    // 1: `out` is a new set to move; -1: the movable layers stay; 0: nothing to move there.
    int TestAutoSelectLayers(const DataView::PointT<int>& viewPos, bool shift, ActiveLayers& out) const;
    bool InSelection(const DataView::PointT<int>& viewPos) const;
    void TestEnabledAlign();

    // The guides' metadata text: each position in its shortest form that reads back exactly,
    // followed by a semicolon.
    static QString GuidesText(const std::vector<double>& positions);

public Q_SLOTS:
    virtual void Retranslate();
    void PropertyUpdated();
    void SetDefaults();
    void OnAlign();
    void ExecContextUI();
    void ChangeContextUI();
    void AcceptContextUI(bool accepted);
    void emitFreeTransform();

Q_SIGNALS:
    void FreeTransform(Nemro::Document::XFormUtils::sXFromLParam mode);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Targets and bounds.
    void refreshTarget();
    void UpdateContentRect();
    void UpdateDecorations();
    void HandlesToSnapPoints();
    void TransformModeCursor(const DataView::PointT<int>& viewPos);
    void setCursorId(int id, const QCursor& cursor);
    DataView::RectT<int> layerBounds(const Layer* layer, bool maskEdit) const;
    const Selection* cachedSelection() const;
    void cutDecision(const DataView::PointT<int>& viewPos, bool mouse, bool shift);
    // Whether moving the layers' content would change the transparency of a layer whose
    // transparent pixels are locked (the layer itself or one inside a moved group): that
    // layer's id, else 0.
    unsigned movesLockedTransparency() const;
    bool cursorInViewport(DataView::PointT<int>* pos = nullptr) const;

    // Gestures.
    void InitPressState();
    void GroupFillPressState(const LayerGroup* group);
    void ApplyTransform(bool final);
    int TranslateFromStates(const DataView::PointT<int>& delta, bool final);
    void UpdateShapeByMouse(const DataView::PointT<int>& viewPos);
    void MoveWithKeys(unsigned key, Qt::KeyboardModifiers modifiers);
    void beginMoveGesture(int busyMode);
    void stopTimers();
    void clearVirtualLayer();
    void endGestureByRollback();
    BufferMgr* buffersOf(unsigned id);

    // Guides.
    bool guideHitTest(const DataView::PointT<int>& viewPos);
    void guideDrag(const DataView::PointT<int>& viewPos);
    void guideRelease(const DataView::PointT<int>& viewPos);
    void guideCancel();

    // Panel.
    void buildPanel() const;

    // Parameters.
    bool m_withoutAlignment;
    bool m_autoSelect = true;
    bool m_selectGroup = false;
    bool m_showBounds = true;

    // Target.
    QString m_message;
    int m_target = TargetNone;
    bool m_boundsAvailable = false;
    bool m_handlesAvailable = false;
    QPointer<GPU::FastViewport> m_viewport;
    ActiveLayers m_movable;
    std::vector<std::pair<unsigned, std::shared_ptr<BufferMgr>>> m_layerBuffers;
    shared_ptr<Selection> m_selection;
    // The uniformity test's last rectangle (image coordinates) and answer, kept for the selection
    // raster, offset and bounds it was made on: a selection moved or trimmed (by this tool or
    // anything else) is tested afresh.
    mutable DataView::RectT<int> m_uniformRect;
    mutable bool m_uniformAnswer = false;
    struct UniformKey {
        const void* raster = nullptr;
        DataView::PointT<int> offset;
        DataView::RectT<int> bounds;
        bool operator==(const UniformKey& o) const
        {
            return raster == o.raster && offset == o.offset && bounds == o.bounds;
        }
    };
    mutable UniformKey m_uniformKey;
    double m_content[4] = {0, 0, 0, 0};
    DataView::PointT<double> m_handles[9];

    // Gesture.
    bool m_pressed = false;
    bool m_keyMoving = false;
    int m_moveKey = -1;
    bool m_transactionOpen = false;
    XFormUtils::sXFromState m_state, m_lastApplied, m_pressState;
    DataView::PointT<int> m_appliedOffset;
    bool m_appliedOnce = false;
    bool m_pressPrepared = false;
    unsigned m_mode = ModeNone;
    QBasicTimer m_applyTimer;
    int m_applyInterval = 32;
    QBasicTimer m_scrollTimer;
    DataView::PointT<double> m_scrollStep;
    DataView::PointT<int> m_lastDragPos;
    DataView::PointT<int> m_pressImagePoint;
    DataView::PointT<int> m_pressPos;
    BufferMgr m_selectionBuffers;
    Selection* m_writableSelection = nullptr;
    std::vector<sXFormLayerState> m_layerStates;
    std::unique_ptr<sStateCUT> m_cut;

    // Guides.
    int m_guideIndex = -1;
    int m_guideOrientation = 0;
    double m_savedGuidePosition = 0;
    bool m_guideDrag = false;

    // Decorations and cursors.
    GPU::Decoration m_decorations[10];
    QCursor m_cursorMove, m_cursorCut, m_cursorPivot, m_cursorDisabled, m_cursorScale[4], m_cursorSkew[4];
    QCursor m_cursorRotate;
    QPixmap m_rotatePixmap;
    int m_cursorId = -1;
    int m_rotateSector = -1;

    // Panel.
    mutable QPointer<QWidget> m_panel;
    mutable QCheckBox* m_chAutoSelect = nullptr;
    mutable QComboBox* m_cbSelectGroup = nullptr;
    mutable QCheckBox* m_chShowBounds = nullptr;
    mutable QPushButton* m_btnDefaults = nullptr;
    mutable std::vector<QToolButton*> m_alignButtons;
    mutable std::vector<QWidget*> m_panelWidgets;
    mutable QPointer<QWidget> m_popup;
    mutable QPointer<QObject> m_popupEvent;
    std::vector<std::pair<QWidget*, QWidget*>> m_popupCopies;
    std::vector<int> m_popupValues;
    // The top-bar entry (the short panel beside the tool button) and the twin that keeps the
    // short panel in step with the full one.
    std::unique_ptr<TwinPropertyUI> m_twin;
    mutable QPointer<QWidget> m_topBar;
};

}  // namespace Nemro::Document::Tool
