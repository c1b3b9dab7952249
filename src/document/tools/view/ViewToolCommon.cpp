#include "document/tools/view/ViewToolCommon.h"

#include "gpu/ImageScale.h"

static void initViewToolIcons()
{
    Q_INIT_RESOURCE(ViewToolIcons);
}

namespace Nemro::Document::Tool::ViewDetail {

void InitIcons() { initViewToolIcons(); }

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
    window->SetImagePivotZoom(DPoint(p.x + (c.x - p.x) * z / z2, p.y + (c.y - p.y) * z / z2), z2, true);
    window->EmitDefferedUpdate(slow);
    return true;
}

}  // namespace Nemro::Document::Tool::ViewDetail
