// The selection tools of the workspace: the shared base (create modes, dragging and arrow-key
// moves of the existing selection) and the shape tools (rectangle, ellipse, freehand lasso,
// polygon) that rasterise the drawn shape on their own work thread and combine it with the
// document's selection in one history step.
#pragma once

#include <QCursor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "document/tools/selection/SelectionFill.h"
#include "document/workspace/WorkJob.h"
#include "document/workspace/WorkSpaceTool.h"
#include "gpu/Decoration.h"

// The four mode buttons, the option rows and the group are Qt widgets that are held here by
// pointer alone, so forward declarations are enough for this header.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class NemroParam;

namespace Nemro::Document {
class EvalProgressBar;
}

namespace Nemro::Document::Tool {

// Derived tools supply the three transaction methods and their own panel rows. The base holds the
// state they share: the create mode, what is known of the existing selection, and the flags that
// refuse input. The panel members are mutable because the methods that build the widgets are
// const.
class AbstractSelectionTool : public WorkSpaceTool, public WorkJobContext {
    Q_OBJECT
public:
    // New to Intersect have the values of eSelectionCombine, to which the commit casts them, and
    // the same numbers pick the part of the cursor drawing that shows the mode. CloseMark is such
    // a part number and not a way to combine: a restored mode is clamped to 0..3.
    enum eCreateMode : int { New = 0, Include = 1, Exclude = 2, Intersect = 3, CloseMark = 5 };

    AbstractSelectionTool();
    ~AbstractSelectionTool() override;

    virtual void CopyParamsTo(AbstractSelectionTool* other) const;
    // The modifier keys call this with `temporary` true, restored settings with false.
    // ShapeSelectionTool ignores the call while a shape is drawn or its transaction is open.
    virtual void SetCreateMode(eCreateMode mode, bool temporary);
    // A begun transaction ends in a commit or a rollback. In ShapeSelectionTool the reports of the
    // work thread lead to these calls, which run on the interface thread because they change the
    // workspace and the decorations.
    virtual bool TransactionBegin(int busyMode) = 0;
    virtual void TransactionCommit() = 0;
    virtual void TransactionRollback() = 0;
    // Paired with ShowExistSelection: ShapeSelectionTool hides the selection when a shape is begun
    // in mode New and shows it again on reset, commit and rollback.
    virtual void HideExistSelection();
    virtual void ShowExistSelection();
    // Takes a position in viewport pixels; the callers read the answer from m_dragPossible
    // afterwards.
    virtual void CheckDragSelection(const PointT<int>& p);
    // The drag of an existing selection follows the mouse: start on the press, drag on each move,
    // end on the release, after which ShapeSelectionTool resets itself.
    virtual void StartDragSelection(const PointT<int>& p);
    virtual void DragSelection(const PointT<int>& p);
    virtual void EndDragSelection(const PointT<int>& p);
    virtual void StartMoveSelection(const PointT<double>& p);
    virtual void MoveSelection(const PointT<double>& p);
    virtual void EndMoveSelection(const PointT<int>& delta, bool merge);
    virtual void StartMoveWithKeys(unsigned key, Qt::KeyboardModifiers modifiers);
    virtual void StopMoveWithKeys(unsigned key, Qt::KeyboardModifiers modifiers);

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    eCreateMode CreateModeForKeyMod(Qt::KeyboardModifiers modifiers) const;
    eCreateMode CurrentCreateMode() const { return m_createMode; }
    eCreateMode ChosenCreateMode() const { return m_chosenMode; }
    bool IsTransactionOpen() const { return m_transactionOpen; }
    bool DragPossible() const { return m_dragPossible; }
    const QString& DisabledMessage() const { return m_disabledMessage; }

    QWidget* MakePropertyUI() const override;
    QWidget* MakeShortPropertyUI() const override;
    // The context popup: twins of the mode buttons and of the panel's options, made from the
    // full panel when it opens and kept until it closes; a cancel gives the options and the
    // create mode of its opening back (null without an image window or a full panel).
    virtual QWidget* MakeContextUI() const;
    void OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    DataView::SnapModes GetSnapMode() const override;
    bool IsSelectionTool() const override { return true; }

public Q_SLOTS:
    virtual void PropertyUpdated();
    virtual void SetDefaults();
    virtual void ExecContextUI();
    virtual void Retranslate();

private Q_SLOTS:
    void contextClosed(bool accepted);

protected:
    // Full panel pieces the derived tools add their rows to.
    QWidget* panel() const { return m_fullPanel; }
    void addShortWidget(QWidget* w) const;
    void addContextWidget(QWidget* w) const { m_contextSources.push_back(w); }
    // Hook for the option rows of a derived tool. The override looks for its layout inside
    // m_fullPanel, so the panel has to exist when this is called.
    virtual void buildRows() const {}
    virtual void retranslateRows() const {}
    virtual void syncShort() const;
    bool viewInImage(const PointT<int>& viewPos, PointT<int>* image = nullptr) const;
    PointT<double> toImage(const PointT<double>& v) const;
    PointT<double> toView(const PointT<double>& i) const;

    // The mode in force, including one that a held modifier key brought in. A shape handed to the
    // work thread takes a copy of it.
    eCreateMode m_createMode = New;
    eCreateMode m_chosenMode = New;
    QString m_transactionInfo;
    // Guarded pointers: Qt may delete a panel together with its parent, and these then turn null.
    // The plain row pointers of the derived tools do not, so code that reads the rows tests
    // m_fullPanel first.
    mutable QPointer<QWidget> m_fullPanel;
    mutable QPointer<QWidget> m_shortPanel;
    mutable std::vector<QWidget*> m_shortSources;
    mutable std::vector<QPointer<QWidget>> m_contextSources;
    mutable QToolButton* m_modeButtons[4] = {};
    mutable QToolButton* m_shortModeButtons[4] = {};
    mutable QPointer<QToolButton> m_popupModeButtons[4];
    mutable eCreateMode m_popupMode = New;
    // Keeps the short top-bar panel and the context popup in step with the full panel.
    mutable TwinPropertyUI m_twin;
    mutable QButtonGroup* m_modeGroup = nullptr;
    mutable QPushButton* m_defaults = nullptr;
    bool m_enabled = false;
    QCursor m_moveCursor;
    QCursor m_disabledCursor;
    QString m_disabledMessage;
    // Set when a press at the last checked position would take hold of the existing selection
    // instead of beginning a shape.
    bool m_dragPossible = false;
    // Image coordinates. For the shape tools it is the first corner or the centre, the start of a
    // freehand path, or the first point of a polygon, which is also the target for closing it.
    PointT<double> m_dragStart;
    // Not owned: it points into the selection of the document and is null without one.
    // CheckEnabled fetches it again, so it has to run after whatever replaces the selection.
    const DataStorage::DataChannel* m_existRaster = nullptr;
    const DataStorage::DataPyramid* m_hiddenPyramid = nullptr;
    GPU::Decoration m_floating;
    // True from the begin of a transaction to its end; meanwhile mouse input and workspace
    // notifications are ignored, and Escape is what still gets through.
    bool m_transactionOpen = false;
    EvalProgressBar* m_progressBar = nullptr;
    // The key that drives the current move; unsigned(-1) stands for no key.
    unsigned m_keyMoveKey = unsigned(-1);
    PointT<double> m_keyMoveOffset;
    bool m_keyMoveActive = false;
    // Position of the selection raster in the document. m_selBounds is relative to that raster, so
    // both are needed to place the selection.
    PointT<int> m_selOffset;
    RectT<int> m_selBounds;
};

// Mouse and keys collect a shape on the interface thread; the release hands it over with
// FillJobData. PrepareJobData takes it into the m_eval fields, EvalJob fills m_mask on the work
// thread, and SignalFromWorkThread opens and closes the transaction on the interface thread. The
// fields are split into drawing state, job state and running state along these steps.
class ShapeSelectionTool : public AbstractSelectionTool {
    Q_OBJECT
public:
    // The value plus one is the number of the outline part in m_outline: 1 for the rectangle up to
    // 4 for the polygon. Reordering the values would break the updates in UpdateShape.
    enum eShapeType : int { Rectangle = 0, Ellipse = 1, Freelines = 2, Polylines = 3 };
    // Stored in the settings and as item data of the style box, and used as an index into the item
    // texts, so the numbers have to stay 0, 1 and 2.
    enum eBoundsStyle : int { BoundsNormal = 0, BoundsFixedRatio = 1, BoundsFixedSize = 2 };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit ShapeSelectionTool(eShapeType shape);
    ~ShapeSelectionTool() override;

    void CopyParamsTo(AbstractSelectionTool* other) const override;
    void SaveParameters(ISettings& settings) const override;
    void RestoreParameters(ISettings& settings) override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    bool CanPanDuringDrag() const override { return true; }
    void OnWorkSpaceChanges(int changes) override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnImageZoom(double) override;
    void OnViewportMove(const DataView::PointT<double>&) override;
    void OnViewportSize(const DataView::SizeT<int>&) override;
    void OnEnterEvent(const DataView::PointT<int>& pos) override;
    void OnLeaveEvent(const DataView::PointT<int>& pos) override;
    void OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseDblClick(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseWheel(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      int delta, Qt::Orientation orientation, bool& handled, unsigned long time) override;
    void OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;

    void SetCreateMode(eCreateMode mode, bool temporary) override;
    bool TransactionBegin(int busyMode) override;
    void TransactionCommit() override;
    void TransactionRollback() override;

    // Looks up the image size and the active selection afresh; call it after either may have
    // changed.
    virtual void CheckEnabled();
    // Moves the drawn cursor to a viewport position. With `check` it also decides between the
    // drawing cursor and the move cursor.
    virtual void SetCursorPos(const PointT<int>& p, bool check);

    eShapeType Shape() const { return m_shape; }
    int Feather() const { return m_feather; }
    bool Antialias() const { return m_antialias; }
    bool FromCenter() const { return m_fromCenter; }
    int BoundsStyle() const { return m_boundsStyle; }
    const std::vector<PointT<double>>& Points() const { return m_points; }
    bool Drawing() const { return m_drawing; }
    int CursorMark() const { return m_cursorMark; }
    // The outline of a rectangle or ellipse in viewport pixels (empty when hidden).
    const RectT<double>& OutlineRect() const { return m_outlineRect; }
    const GPU::Decoration& ShapeOutline() const { return m_outline; }

    // The clock of the press guard after a polygon is closed: wall time that runs while the
    // program waits, so a press is refused for 500 ms of real time. Replaceable for tests.
    void SetGuardClock(Clock clock) { m_clock = std::move(clock); }
    static constexpr std::chrono::milliseconds PressGuard{500};

public Q_SLOTS:
    void Retranslate() override;
    void PropertyUpdated() override;
    void SetDefaults() override;
    // Connected by its signature as a string, as ResetTool is: a renamed slot or a changed
    // parameter list still compiles but no longer connects at run time.
    void SignalFromWorkThread(int tag, const void* usedData);
    void ResetTool();

protected:
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;
    void buildRows() const override;
    void retranslateRows() const override;

private:
    void UpdateShape(const PointT<int>& p);
    void UpdateShape();
    void RenewCursorMark();
    void ShowMark(int mark);
    PointT<int> cursorViewPos() const;
    PointT<double> snapShifted(const PointT<double>& image) const;
    PointT<double> axisLock(PointT<double> q) const;
    void applyStyleChange(int style);

    eShapeType m_shape;
    // Standard deviation of the blur in pixels, 0 to 250; 0 skips the blur.
    int m_feather = 0;
    bool m_antialias = false;
    bool m_fromCenter = false;
    int m_boundsStyle = BoundsNormal;
    // Ratio and size are kept apart although they share the same two rows, so that a change of
    // style and back finds the earlier numbers.
    int m_ratioX = 1, m_ratioY = 1;
    int m_sizeX = 64, m_sizeY = 64;
    // The rows are null until buildRows has run and stay null for options a shape lacks, such as
    // antialiasing for a rectangle. A null row thus also means that the option is neither saved
    // nor restored.
    mutable NemroParam* m_featherRow = nullptr;
    mutable QCheckBox* m_antialiasBox = nullptr;
    mutable QCheckBox* m_fromCenterBox = nullptr;
    mutable QLabel* m_styleLabel = nullptr;
    mutable QComboBox* m_styleBox = nullptr;
    mutable NemroParam* m_widthRow = nullptr;
    mutable NemroParam* m_heightRow = nullptr;
    bool m_pointerInside = false;
    bool m_drawing = false;
    // Shift is held: equal sides for a rectangle or an ellipse, a horizontal or vertical segment
    // for a polygon. The freehand lasso does not set it.
    bool m_constrain = false;
    bool m_moveCursorShown = false;
    bool m_draggingSelection = false;
    Clock m_clock;
    // Time of the last closed polygon, and before that the time of construction.
    std::chrono::steady_clock::time_point m_guardTime;
    GPU::Decoration m_cursor;
    GPU::Decoration m_outline;
    GPU::Decoration m_rubber;
    PointT<double> m_lastPoint;
    // Image coordinates, so that the path keeps its place when the view moves. A polygon that is
    // not empty counts as being drawn even while no button is down.
    std::vector<PointT<double>> m_points;
    // Scratch for m_points converted to viewport pixels, kept to reuse its memory.
    std::vector<PointT<double>> m_viewPoints;
    bool m_doubleClick = false;
    int m_cursorMark = -1;
    RectT<double> m_outlineRect;

    // Job data: written under the job mutex on the interface thread, read by the work thread.
    RectT<double> m_jobRect;
    std::vector<PointT<double>> m_jobPoints;
    eCreateMode m_jobMode = New;
    int m_jobFeather = 0;
    bool m_jobAntialias = false;
    // What the running job works on, taken over from the job fields under the job mutex, so that
    // a shape handed over meanwhile cannot change it.
    RectT<double> m_evalRect;
    std::vector<PointT<double>> m_evalPoints;
    eCreateMode m_evalMode = New;
    int m_evalFeather = 0;
    bool m_evalAntialias = false;
    // Handed back and forth with the job: sized and reset by TransactionBegin, filled by EvalJob,
    // read by TransactionCommit.
    DataStorage::DataChannel m_mask;
    // Orders the hand-overs between the threads where the toolkit's own locking does (the job
    // mutex, the blocking signal) for tools that do not see it, such as ThreadSanitizer.
    std::atomic<int> m_handoff{0};
    std::vector<uint8_t> m_edge;
    // Part of m_mask that the job wrote; empty means that there is nothing to commit.
    RectT<int> m_changed;
};

// The leaf classes fix the shape and carry the class info. TransactionBegin reads ToolName through
// the meta object, so a new leaf needs that entry.
class RectangleSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/rectangle_selection")
    Q_CLASSINFO("ToolName", "Rectangle Selection")
    Q_CLASSINFO("ToolDescription", "HINT_RectangleSelectionTool")
public:
    RectangleSelectionTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class EllipseSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/ellipse_selection")
    Q_CLASSINFO("ToolName", "Ellipse Selection")
    Q_CLASSINFO("ToolDescription", "HINT_EllipseSelectionTool")
public:
    EllipseSelectionTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class FreelinesSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/freelines_selection")
    Q_CLASSINFO("ToolName", "Freelines Selection")
    Q_CLASSINFO("ToolDescription", "HINT_FreelinesSelectionTool")
public:
    FreelinesSelectionTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

class PolylinesSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/polylines_selection")
    Q_CLASSINFO("ToolName", "Polylines Selection")
    Q_CLASSINFO("ToolDescription", "HINT_PolylinesSelectionTool")
public:
    PolylinesSelectionTool();
    SmartPtr<WorkSpaceTool> Clone() const override;
};

}  // namespace Nemro::Document::Tool
