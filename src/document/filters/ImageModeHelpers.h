// Whole-document canvas changes: the crop that cuts the document to a new canvas (an axis-aligned
// rectangle of the image, or a turned frame whose content is resampled upright), and the small
// helpers that the transform engines use when they change the canvas size.
#pragma once

#include <vector>

#include "datastorage/foundation/Geometry.h"
#include "document/layers/DocXForm.h"
#include "document/layers/LayerGroup.h"
#include "document/workspace/WorkSpace.h"

namespace Nemro::Document {
class WorkJobContext;
}

namespace Nemro::Document::Filters {

// Every layer of a tree but the root, groups before their children, children in stored order.
class CollectValidateLayers : public LayerVisitor {
public:
    CollectValidateLayers();
    ~CollectValidateLayers() override;
    void VisitLayer(const Layer* layer) override;

    std::vector<const Layer*> layers;
};

namespace ImageModeHelpers {

// Cuts the working document of the workspace's open transaction to a new canvas. With an empty
// `xform`, `rect` is the new canvas in image coordinates and content is translated; otherwise
// `rect` is the frame in the contents coordinates of `xform` (pivot at the frame's centre) and
// the part of the image under the frame is resampled upright onto a canvas of the frame's size.
// `hide` keeps what falls outside the new canvas; without it that is discarded.
//
// The crop builds its result on a private copy of the working document and installs it only when
// it has finished (on the workspace's own thread, waiting for it when called from a job thread),
// so a crop stopped through the job's progress record leaves the document untouched. Answers the
// change flags for the caller to send, 0 when nothing was done or the job was stopped.
WorkSpaceChangeFlags Crop(WorkJobContext* job, WorkSpace* workSpace, const Detail::RectT<int>& rect,
                          const sDocXForm& xform, bool hide);

// The transform that carries the part of the image under a turned frame (`xform`, pivot at the
// frame's centre) onto an upright canvas of `size`; the canvas centre is the frame's centre.
sDocXForm UprightFrameTransform(const sDocXForm& xform, const Detail::SizeT<int>& size);

void _SetNewDocumentSize(WorkSpace* workSpace, const Detail::SizeT<int>& size);
void _GenLayersThumbnail(WorkSpace* workSpace, unsigned layerId, int code);
void _GenOthersThumbnail(WorkSpace* workSpace, int type, unsigned id);

}  // namespace ImageModeHelpers

}  // namespace Nemro::Document::Filters
