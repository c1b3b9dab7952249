// The interactive transform frame: the base of every transform engine. It owns the frame, its
// eight handles and the pivot mark drawn over the master view, the hit test that turns a mouse
// position into a transform mode and a cursor, the drag and command geometry, snapping, the
// update and auto-scroll timers and the pending inner undo record. An event wrapper installed
// through it as the view's event filter drives it; the engine supplies its contents rectangle,
// how the transform reaches the document and its undo storage.
#pragma once

#include <QBasicTimer>
#include <QCursor>
#include <QObject>
#include <QPixmap>
#include <vector>

#include "dataview/Assistant.h"
#include "document/workspace/DocumentData.h"
#include "document/xform/XFormUtils.h"
#include "gpu/Decoration.h"

namespace Nemro::DataView {
class ImageWindow;
}

namespace Nemro::Document {
class WorkSpace;
}

namespace Nemro::Document::XFormUtils {

class Transform : public QObject {
    Q_OBJECT
public:
    Transform(WorkSpace* workSpace, shared_ptr<DocumentData>& document, const sXFromLParam& params, bool cornerMarks);
    ~Transform() override;

    virtual bool InitWithoutViewport() = 0;
    virtual bool InitContentViewport(DataView::ImageWindow* window);
    virtual void Cleanup(bool) {}
    virtual void UpdateContentRect() = 0;
    virtual void ChangeRestrictMode(eXFormMode m);
    virtual void UpdateTransformModeByMouse(const Detail::PointT<int>& p);
    virtual void UpdateDecorations();
    virtual void UpdatePivotDecorations();
    virtual bool IsCutMove(const Detail::PointT<int>&) { return false; }
    virtual Detail::SizeT<int> MaxDataSize() const = 0;
    virtual void ApplyTransform(bool final) = 0;
    virtual void ApplyHistory(XFormUndoItem& item, int swap) = 0;
    virtual void appendUndoItem(XFormUndoItem* item) = 0;
    virtual bool isUndoAvailable() const = 0;
    virtual bool isRedoAvailable() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void BeginUpdateTransform(bool interactive) = 0;
    virtual void RollbackUpdateTransform() = 0;
    // Whether the preview shown no longer fits the view (the update timer then renders it
    // again although the transform is unchanged).
    virtual bool PreviewOutdated() const { return false; }
    virtual bool CanSnap() const;
    virtual DataView::SnapModes GetSnapMode() const { return DataView::SnapModes(0x2b); }

    bool eventFilter(QObject* watched, QEvent* event) override = 0;

    // Mode and cursor.
    void UpdateTransformModeByMouse();
    void TransformModeCursor(const Detail::PointT<int>& p);

    // Contents and pivot.
    void UpdateContentRect(const Detail::RectT<double>& r);
    void ChangeCurrentPivot();
    void ResetPivot();

    // Drags and commands.
    void UpdateShapeByMouse();
    void UpdateShapeByMouse(const Detail::PointT<int>& p);
    void UpdateShape(const Detail::PointT<double>& value);
    void RunCommand(const sXFromLParam& params, bool);

    // Inner undo.
    void LocalCommit();

    // Snapping.
    Detail::PointT<double> SnapToGuides(const Detail::PointT<double>& imagePoint) const;
    Detail::PointT<double> SnapToGuides(const std::vector<Detail::PointT<double>>& imagePoints) const;
    void HandlesToSnapPoints();
    void SetSnapPoints(const std::vector<Detail::PointT<double>>& points);
    void BeginSnapping();
    void EndSnapping();

    // Timers and view.
    void SetUpdateXFormTimer(bool on);
    void RestartUpdateXFormTimer();
    void SetAutoScrollTimer(bool on);
    void ForceRefreshPressPos();

    // The skew angles (degrees) of a state and the shear factors of skew angles.
    static Detail::PointT<double> SkewAngles(const sDocXForm& t);
    static Detail::PointT<double> ShearOfAngles(const sDocXForm& t, const Detail::PointT<double>& degrees);

Q_SIGNALS:
    void MenuActionStateChanged(int);

protected:
    void timerEvent(QTimerEvent* event) override;

public:
    WorkSpace* workSpace;
    shared_ptr<DocumentData>& document;
    sXFromLParam params;
    DataView::ImageWindow* imageWindow = nullptr;
    GPU::FastViewport* viewport = nullptr;
    int32_t dragState = 0;
    bool fullTransform = true;
    bool altMode = false;
    bool keepAspect = false;
    eXFormMode mode = XF_None;
    bool cornerMarks;
    bool showHandles = true;
    Detail::RectT<double> contentRect{0, 0, 0, 0};
    Detail::PointT<double> pivotOffset{0, 0};
    sXFromState xform;
    int32_t updateInterval = 150;
    QBasicTimer updateTimer;
    QBasicTimer autoScrollTimer;
    Detail::PointT<double> autoScrollStep{0, 0};
    Detail::PointT<int> lastMousePos{0, 0};
    Detail::PointT<int> pressImagePos{0, 0};
    GPU::Decoration frameDeco;
    GPU::Decoration handleDeco[8];
    GPU::Decoration pivotDeco;
    sXFromState appliedXForm;
    sXFromState startXForm;
    Detail::PointT<int> pressPos{0, 0};
    Detail::PointT<int> pressAnchor{0, 0};
    XFormUndoItem pending;
    Detail::PointT<double> handlePoints[9];
    int32_t cursorKey = -1;
    int32_t rotateSector = -1;
    QCursor cursorNone, cursorMove, cursorMoveCut, cursorMovePivot;
    QPixmap rotatePixmap;
    QCursor cursorRotate;
    QCursor cursorSize[4];
    QCursor cursorSkew[4];
    Detail::PointT<double> snapShift{0, 0};
    mutable Detail::PointT<int> snapAxes{0, 0};

private:
    void setCursor(int32_t key, const QCursor& cursor);
    void dragPivot(const Detail::PointT<int>& p);
    bool dragMove(const Detail::PointT<int>& p);
    bool dragRotate(const Detail::PointT<int>& p);
    bool dragScale(const Detail::PointT<int>& p);
    bool dragSkew(const Detail::PointT<int>& p);
    Detail::PointT<double> screenToImage(const Detail::PointT<int>& p) const;
    // Handles h - 1, h and h + 1 (modulo 8) in ascending index order, through t.
    std::vector<Detail::PointT<double>> neighbourPoints(const sDocXForm& t, int h) const;
};

}  // namespace Nemro::Document::XFormUtils
