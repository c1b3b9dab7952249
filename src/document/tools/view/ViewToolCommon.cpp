/*
 * Supplies the resource registration, cursor choice, whole-pixel view rectangle and anchored zoom
 * step on which the hand and zoom tools run.
 */
#include "document/tools/view/ViewToolCommon.h"

#include "datastorage/qtbridge/QImageBridge.h"
#include "document/tools/view/ViewCursors.h"
#include "gpu/FastViewport.h"

#include "gpu/ImageScale.h"

// Q_INIT_RESOURCE must be expanded outside any namespace, so this wrapper sits at file scope and
// InitIcons forwards to it.
static void initViewToolIcons()
{
    Q_INIT_RESOURCE(ViewToolIcons);
}

namespace Nemro::Document::Tool::ViewDetail {

void InitIcons() { initViewToolIcons(); }

ViewCursors::ViewCursors()
{
    using DataStorage::LoadResourceCursor;
    m_cursors[kOpen] = LoadResourceCursor("HandOpen.png", -1, -1);
    m_cursors[kClosed] = LoadResourceCursor("HandClose.png", -1, -1);
    m_cursors[kZoomNone] = LoadResourceCursor("ZoomNone.png", 6, 6);
    m_cursors[kZoomIn] = LoadResourceCursor("ZoomIn.png", 6, 6);
    m_cursors[kZoomOut] = LoadResourceCursor("ZoomOut.png", 6, 6);
}

void ViewCursors::set(GPU::FastViewport* viewport, int kind)
{
    if (!viewport) return;
    // The kind is recorded as given, even when it has no entry in m_cursors and the arrow is
    // shown.
    m_last = kind;
    viewport->SetCursor(kind >= 0 && kind < kArrow ? m_cursors[kind] : QCursor(Qt::ArrowCursor));
}

DataView::RectT<int> TruncatedViewRect(const DataView::ImageWindow* window)
{
    const DataView::RectT<double> r = window->ImageViewRect(true);
    return DataView::RectT<int>(int(r.left), int(r.top), int(r.right), int(r.bottom));
}

bool ZoomStepAt(DataView::ImageWindow* window, const DataView::PointT<double>& at, bool in, bool slow)
{
    const double z = window->ImageZoom();
    const double z2 = in ? Nemro::ImageScale(z).ZoomIn().value() : Nemro::ImageScale(z).ZoomOut().value();
    if (z2 == z) return false;
    const DataView::PointT<double> p = window->Viewport2Image(at);
    const DataView::PointT<double> c = window->ImagePivot();
    // The pivot keeps its distance from p in view pixels: with p.x = 100, c.x = 300, z = 1 and z2
    // = 2 it moves to 200, as 200 image pixels at zoom 1 span the same as 100 at zoom 2.
    window->SetImagePivotZoom(DPoint(p.x + (c.x - p.x) * z / z2, p.y + (c.y - p.y) * z / z2), z2, true);
    window->EmitDefferedUpdate(slow);
    return true;
}

}  // namespace Nemro::Document::Tool::ViewDetail
