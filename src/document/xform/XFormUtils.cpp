/*
 * Reduces handle bits to an index, fills the transform states and carries points between screen,
 * image and contents. A point from the screen passes through the view into the image and then
 * through the inverse matrix into the contents; the way back uses the forward matrix first. The
 * matrices must therefore match the transform's values, and the view must be set before a point is
 * mapped. Undo items do no work of their own but hand themselves to their engine.
 */
#include "document/xform/XFormUtils.h"

#include <cmath>

#include "document/xform/Transform.h"
#include "gpu/FastViewport.h"

namespace Nemro::Document::XFormUtils {

int HandleIndex(int32_t mode)
{
    // The mask drops the kind and the pivot bit, so a corner scale 0x0904 is looked up as 0x0900
    // and gives 0.
    switch (mode & 0x3F00) {
    case 0x0900: return 0;
    case 0x0A00: return 1;
    case 0x0C00: return 2;
    case 0x1400: return 3;
    case 0x2400: return 4;
    case 0x2200: return 5;
    case 0x2100: return 6;
    case 0x1100: return 7;
    case XF_Left: return 7;
    case XF_Top: return 1;
    case XF_Right: return 3;
    case XF_Bottom: return 5;
    default: return 8;
    }
}

void sXFromState::Set(const GPU::FastViewport* view, const sDocXForm& transform)
{
    static_cast<sDocXForm&>(*this) = transform;
    viewport = view;
}

void sXFromState::Set(const GPU::FastViewport* view, const Detail::PointT<int>& offset, const Detail::SizeT<int>& size)
{
    static_cast<sDocXForm&>(*this) = sDocXForm();
    contents = Detail::RectT<int>(offset.x, offset.y, offset.x + size.width, offset.y + size.height);
    angle = 0.f;
    scale = {1, 1};
    shear = {0, 0};
    pivot = {size.width * 0.5, size.height * 0.5};
    const Detail::PointT<double> p = PivotInImage();
    // PivotInImage is read after scale, shear, angle and pivot have their start values; the
    // matrices follow once the translation is known.
    translation = {offset.x + p.x, offset.y + p.y};
    UpdateMatrices();
    viewport = view;
}

Detail::PointT<int> sXFromState::ScreenToContents(const Detail::PointT<int>& p) const
{
    const Detail::PointT<int> image = viewport->Viewport2Image(p);
    const Detail::PointT<double> c = inverse.map(Detail::PointT<double>(image.x, image.y));
    // Rounded down, as the view's own integer mapping: a point left of or above the contents
    // is not column or row 0.
    return {int(std::floor(c.x)), int(std::floor(c.y))};
}

Detail::PointT<double> sXFromState::ScreenToContents(const Detail::PointT<double>& p) const
{
    return inverse.map(viewport->Viewport2Image(p));
}

Detail::PointT<int> sXFromState::ContentsToScreen(const Detail::PointT<int>& c) const
{
    const Detail::PointT<double> image = forward.map(Detail::PointT<double>(c.x, c.y));
    // The image point is cut to whole pixels before the view maps it, so 3.7 counts as pixel 3.
    // The floating form below keeps the fraction.
    return viewport->Image2Viewport(Detail::PointT<int>(int(std::trunc(image.x)), int(std::trunc(image.y))));
}

Detail::PointT<double> sXFromState::ContentsToScreen(const Detail::PointT<double>& c) const
{
    return viewport->Image2Viewport(forward.map(c));
}

Detail::PointT<int> sXFromState::ScreenToImage(const Detail::PointT<int>& p) const
{
    return viewport->Viewport2Image(p);
}

void XFormUndoItem::undo()
{
    if (owner) owner->ApplyHistory(*this, 1);
}

void XFormUndoItem::redo()
{
    if (owner) owner->ApplyHistory(*this, 1);
}

}  // namespace Nemro::Document::XFormUtils
