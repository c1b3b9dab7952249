/*
 * Maps contents points through a transform into the image and on to view pixels.
 */
#include "document/tools/move/XFormUtils.h"

#include "gpu/FastViewport.h"

namespace Nemro::Document::XFormUtils {

void sXFromState::Set(const GPU::FastViewport* view, const sDocXForm& transform)
{
    viewport = view;
    xf = transform;
    // The matrices follow the fields, so they are refreshed before ContentsToScreen uses them.
    xf.UpdateMatrices();
}

Detail::PointT<double> sXFromState::ContentsToScreen(const Detail::PointT<double>& p) const
{
    const Detail::PointT<double> image = xf.ContentsToImage(p);
    return viewport ? viewport->Image2Viewport(image) : image;
}

}  // namespace Nemro::Document::XFormUtils
