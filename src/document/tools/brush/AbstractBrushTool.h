// The base of every brush tool. It turns the image window's mouse, tablet, wheel and key events
// into stroke nodes on the GUI thread, queues them and renders them on the tool's own work
// thread, where each stroke becomes one workspace transaction: the work thread asks the GUI
// thread, through a blocking request, to begin the transaction at the first node (-1), to show
// what was painted after each pass (-4), and to commit at the last node (-2) or roll back a
// cancelled or broken stroke (-3).
//
// Derived families supply the target (which data a stroke edits, how its transaction opens and
// ends: clearData, updateDataInfo, the Transaction* operations, InvalidateLayer) and the drawing
// (DrawOne, DrawPair, or a render loop of their own). The raster families derive from
// RasterBrushTool, the mask-track families from MaskBrushTool.
//
// Threads and locks: the work thread's mutex (held by FillJobData around DoFillJobData and by the
// thread loop around PrepareJobData), then the queue mutex (the two node queues); the parameter
// mutex of the per-stroke parameter sets is never held together with another lock. The GUI
// thread waits for the work thread only in 10 ms sleeps that keep processing events, so the work
// thread's requests are served meanwhile.
#pragma once

#include <QPointer>
#include <QWidget>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "document/brushes/EditPermission.h"
#include "document/brushes/MaskBrushStroke.h"
#include "document/brushes/StrokeParameters.h"
#include "document/brushes/StrokePass.h"
#include "document/workspace/WorkJob.h"
#include "document/workspace/WorkSpaceTool.h"

class QCursor;
class QPushButton;

namespace Nemro::GPU {
class Decoration;
class FastViewport;
}  // namespace Nemro::GPU

namespace Nemro::Document {
class EvalProgressBar;
}

namespace Nemro::Document::Tool {

class WorkSpaceBrushDocument;
class TwinPropertyUI;

class AbstractBrushTool : public WorkSpaceTool, public WorkJobContext, public StrokeJob {
    Q_OBJECT
public:
    using NodeInfo = Tool::NodeInfo;

    // Node drawing methods.
    enum DrawMethod : int { DrawNone = 0, DrawSpots = 1, DrawPairs = 2 };

    AbstractBrushTool();
    ~AbstractBrushTool() override;

    // Copies the icon name, the drawing method, the family flags, the seven parameters and the
    // two direction flags into `other` (a leaf's Clone builds its copy with it).
    void copyParamsTo(AbstractBrushTool* other) const;

    // WorkSpaceTool
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    void OnWorkSpaceChanges(int flags) override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnImageZoom(double zoom) override;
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
    DataView::SnapModes GetSnapMode() const override { return DataView::SnapModes(15); }
    // The full panel: an empty vertical layout "paramsLayout" for the rows and the "Defaults"
    // button below it (the families fill the layout); built on the first call.
    QWidget* MakePropertyUI() const override;
    // The top-bar entry: the full panel as a drop-down menu, then the short panel.
    QWidget* MakeShortPropertyUI() const override;
    QWidget* propertyPanelWidget() const { return propertyPanel; }
    TwinPropertyUI& twin() const { return *twinPanels; }

    // StrokeJob: the work thread's view of the job.
    bool IsEnabledJobContext() const override { return WorkJobContext::IsEnabledJobContext(); }
    // Work thread: the blocking request; returns when the GUI thread's handler has run.
    void SendSignalToGUI(int code, const void* data) override;

    // Edit permission (GUI thread): the result of the last check.
    bool isEnabled() const { return m_enabled; }
    const QString& refusalText() const { return m_refusalText; }
    const char* refusalKey() const { return m_refusalKey; }

    // Parameters of the next stroke, set by the panels (keys 1 to 7 of the parameter sets).
    BrushParameters params;
    int drawMethod = DrawNone;
    // Family flags read by the edit-permission check and the outline.
    bool colorChannelsFlag = false;
    bool eraserFlag = false;
    bool hardnessOutlineFlag = false;
    // Required layer kind: 1 raster, 6 artistic.
    int requiredLayerKind = 1;
    // Direction tracking: true for brushes that do not follow the stroke direction.
    bool fixedDirection = true;
    bool directionFlag2 = false;
    // Set by the main window on the brushes of its standard palette (before the panel is built):
    // the mask brush panel hides its optional rows and the family shows the ones it wants.
    bool reducedPanel = false;
    QString iconName;
    // How long the view's frames (the cursor's among them) may wait for the dab of a press or
    // move, in milliseconds: they go out with the dab, or sooner when the stroke's pass placed
    // none; about two frames of a 60 Hz screen.
    int dabFrameHoldMs = 33;

    // Direction state (GUI thread).
    double directionAngle() const { return m_directionAngle; }
    const PointT<int>* directionHistory() const { return m_history; }

    // Input state (GUI thread).
    int strokeCounter() const { return m_strokeCounter; }
    bool lastReleaseValid() const { return m_lastReleaseValid; }
    bool buttonDown() const { return m_buttonDown; }
    QTimer& autoRepeatTimer() { return m_autoTimer; }

    // The outline decorations (tests read their shapes).
    GPU::Decoration* outlineDecoration() const { return m_outline.get(); }
    GPU::Decoration* crosshairDecoration() const { return m_crosshair.get(); }

    // The brush's view of the bound workspace (null while there is none).
    WorkSpaceBrushDocument* brushDocument();

    // The stroke state shared with the families: written on the GUI thread by the transaction
    // operations (while the work thread waits) and read on the work thread between them.
    virtual bool strokeInTransaction() const { return m_inTransaction; }
    PointT<int> targetOffset;

public Q_SLOTS:
    virtual void propertyUpdated();
    virtual void setDefaults();
    virtual void SignalFromWorkThread(int code, const void* data);
    virtual void ExecContextUI();
    virtual void CancelEval();

protected Q_SLOTS:
    virtual void Retranslate();

private Q_SLOTS:
    void AutoTimerTimeout();

public Q_SLOTS:
    // Last in the method table, after the private slot.
    void UpdateStyle();

protected:
    // The context popup over the image: copies of the rows of contextWidgets (none while the tool
    // is not connected to an image window).
    virtual QWidget* MakeContextUI() const;

    // WorkJobContext
    void DoFillJobData(const void* node) override;
    bool PrepareJobData() override;
    void EvalJob() override;

    virtual void makeCursor(double zoom);
    virtual void CheckEnabled();
    virtual void SetCursorPos(const PointT<int>& pos);
    virtual void AddPoint(const NodeInfo& node);

    // The target (pure; RasterBrushTool supplies them for raster data).
    virtual void clearData() = 0;
    virtual void updateDataInfo() = 0;
    virtual bool TransactionBegin(int mode, const void* node) = 0;
    virtual void TransactionCommit(const void* node) = 0;
    virtual void TransactionRollback(const void* node) = 0;
    virtual void InvalidateLayer(const void* node) = 0;

    // Per-stroke parameter sets: the press records the set of its stroke on the GUI thread; the
    // work thread draws the stroke from it.
    virtual void TransactionParams(const NodeInfo& node);
    virtual void DrawParams(const NodeInfo& node);
    virtual void DrawOne(const NodeInfo& node) { (void)node; }
    virtual void DrawPair(const NodeInfo& from, const NodeInfo& to) { (void)from, (void)to; }
    virtual void DrawSpot(const NodeInfo& from, const NodeInfo& to);
    virtual void DoTask(const NodeInfo& node) { (void)node; }
    // Drops every node queued for the next pass (cancel, disconnect).
    virtual void dropInput();
    // The last node of the previous pass (read while the work thread is idle).
    virtual NodeInfo carriedNode() const { return m_carried; }

    // The node at a viewport position (snapped when the tool snaps), relative to the target.
    NodeInfo makeNode(const DataView::PointT<int>& pos, int kind, unsigned long time, const TabletInfo* tablet) const;
    bool baseImageEmpty() const;
    GPU::FastViewport* masterViewport() const { return ImageWindowMasterViewport(); }

    // Written by the families' transaction operations.
    bool m_inTransaction = false;
    bool m_deferredUpdate = false;
    int m_targetLocks = 0;
    // Per-stroke parameter sets and the draw-time copies of the base parameters.
    StrokeParameterSets m_paramSets;
    DrawParameters m_draw;
    SpotPlacement m_spots;
    // The last node of the previous pass, put in front of the next one.
    NodeInfo m_carried;

    bool m_enabled = false;
    QString m_refusalText;
    const char* m_refusalKey = nullptr;
    bool m_cursorInside = false;
    bool m_leftViewport = false;
    QPointer<EvalProgressBar> m_progressBar;
    // Panels (GUI thread). The panels are built from const accessors, as the image window asks
    // for them, so the members that hold them are mutable.
    mutable QPointer<QWidget> propertyPanel;
    mutable QPointer<QWidget> topBarWidget;
    mutable QList<QWidget*> contextWidgets;
    mutable QList<QWidget*> shortWidgets;
    mutable QPushButton* defaultsButton = nullptr;
    std::unique_ptr<TwinPropertyUI> twinPanels;
    // Direction tracking: four samples in viewport pixels (oldest first) and the angle in degrees.
    PointT<int> m_history[4];
    double m_directionAngle = 0.0;

private:
    void createCursor();
    // Serves a request of the work thread (SignalFromWorkThread) and lets the view's held frames
    // go when it handed the view no change.
    void serveRequest(int code, const void* data);
    // The press or move just queued will change the image shortly: the view's frames (the
    // cursor's move among them) wait for that change, so that one frame shows both.
    void holdFramesForDab();
    void directionSample(const PointT<int>& pos, bool& sampled);
    void drawSegment(const NodeInfo& from, const NodeInfo& to);

    std::unique_ptr<GPU::Decoration> m_outline;
    std::unique_ptr<GPU::Decoration> m_crosshair;
    std::unique_ptr<QCursor> m_refusalCursor;
    std::unique_ptr<WorkSpaceBrushDocument> m_brushDocument;
    const Document::WorkSpace* m_brushDocumentOf = nullptr;
    unsigned m_brushDocuments = 0;  // how many m_brushDocument has been

    bool m_buttonDown = false;
    int m_strokeCounter = 0;
    float m_lastReleaseX = 0.0f, m_lastReleaseY = 0.0f;
    bool m_lastReleaseValid = false;
    QTimer m_autoTimer;

    StrokeNodeQueue m_queue;

    // The request hand-off (SendSignalToGUI): served by SignalFromWorkThread.
    JobRequestRelay m_relay;
};

// A new brush tool of class T carrying the parameters of `tool`, through its family's
// copyParamsTo: what every brush family's Clone does.
template <typename T, typename Family>
SmartPtr<WorkSpaceTool> cloneWithParams(const Family& tool)
{
    auto* copy = new T;
    tool.copyParamsTo(copy);
    return SmartPtr<WorkSpaceTool>(copy);
}

}  // namespace Nemro::Document::Tool
