// The crop editor's interactive frame: a rectangle over the image that the user moves, resizes,
// rotates about a pivot and nudges with the arrow keys, with a shield that tints the image
// outside it. It is the view's event filter itself and never changes the document: every change
// of its transform is announced with TransformChanged(), and the editor reads `xform` to crop.
#pragma once

#include <QBasicTimer>
#include <QCursor>
#include <QObject>
#include <QPixmap>
#include <vector>

#include "dataview/ViewTool.h"
#include "document/xform/XFormUtils.h"
#include "gpu/ClipperItem.h"
#include "gpu/Decoration.h"

namespace Nemro::DataView {
class ImageWindow;
}
namespace Nemro::GPU {
class FastViewport;
}
namespace Nemro::Document {
class WorkSpace;
}

namespace Nemro::Document::Filters {

class CropEditor;

class CropTransform : public QObject {
    Q_OBJECT
public:
    using eXFormMode = XFormUtils::eXFormMode;

    CropTransform(WorkSpace* workSpace, CropEditor* editor);
    ~CropTransform() override;

    bool eventFilter(QObject* object, QEvent* event) override;

    virtual bool CanSnap() const;
    virtual DataView::SnapModes GetSnapMode() const { return DataView::SnapModes(0x2b); }

    void InitContentViewport(DataView::ImageWindow* window);
    void UpdateContentRect();
    void SetFixedAspect(double aspect);
    void UpdateTransformModeByMouse(const Detail::PointT<int>& p);
    void TransformModeCursor(const Detail::PointT<int>& p);
    void UpdateShapeByMouse(const Detail::PointT<int>& p);
    void ChangeCurrentPivot();
    void UpdateDecorations();
    void UpdatePivotDecorations();
    void UpdateShieldDeco();
    void HandlesToSnapPoints();
    Detail::PointT<double> SnapToGuides(const Detail::PointT<double>& point) const;
    Detail::PointT<double> SnapToGuides(const std::vector<Detail::PointT<double>>& points) const;

    WorkSpace* workSpace;
    DataView::ImageWindow* imageWindow = nullptr;
    GPU::FastViewport* viewport = nullptr;
    bool restrictToImage = false;
    CropEditor* editor;
    bool dragging = false;
    bool altMode = false;
    bool keepAspect = false;
    int32_t mode = 0;
    Detail::RectT<double> contentRect{0, 0, 0, 0};
    Detail::PointT<double> pivotOffset{0, 0};
    double fixedAspect = 0;
    XFormUtils::sXFromState xform;
    QBasicTimer autoScrollTimer;
    Detail::PointT<double> autoScrollStep{0, 0};
    Detail::PointT<int> lastMousePos{0, 0};
    Detail::PointT<int> pressImagePos{0, 0};
    GPU::Decoration frameDeco;
    GPU::Decoration shieldDeco;
    GPU::ClipperItem* shieldClip = nullptr;
    GPU::Decoration handleDeco[8];
    GPU::Decoration pivotDeco;
    XFormUtils::sXFromState startXForm;
    Detail::PointT<int> pressPos{0, 0};
    Detail::PointT<double> handlePoints[9];
    int32_t cursorKey = -1;
    int32_t rotateSector = -1;
    QCursor cursorMove, cursorMovePivot;
    QPixmap rotatePixmap;
    QCursor cursorRotate;
    QCursor cursorSize[4];
    mutable Detail::PointT<double> snapShift{0, 0};
    mutable Detail::PointT<int> snapAxes{0, 0};

Q_SIGNALS:
    void TransformChanged();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // The contents-to-screen matrix (image to screen without a view).
    tAffineTransform<double> contentsToScreen() const;
    void finishChange();
    void redoStep();
    // Ends a drag as its left release does, with a last step at `at` when given.
    void endDrag(const Detail::PointT<int>* at);
    bool prepareAutoScroll(const Detail::PointT<int>& p);
    // One scale step's factors from the offsets to the pivot; false when the step changes nothing.
    bool scaleFactors(const Detail::PointT<double>& d0, const Detail::PointT<double>& d1, int handle,
                      Detail::PointT<double>& f) const;
};

}  // namespace Nemro::Document::Filters
