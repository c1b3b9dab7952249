/*
 * Serves thumbnail requests from the pyramids the graph already holds, by taking the last level of
 * the matching one.
 */
#include "document/workspace/RenderGraph.h"

#include "datastorage/pyramid/DataPyramid.h"

namespace Nemro::Document {

namespace {

bool smallest(const DataStorage::DataPyramid* pyramid, DataStorage::PixelPlane& out)
{
    if (!pyramid || pyramid->levelCount() < 1) return false;
    out = DataStorage::planeOf(pyramid->level(pyramid->levelCount() - 1));
    return true;
}

}  // namespace

bool RenderGraph::ThumbnailSource(int32_t kind, unsigned id, DataStorage::PixelPlane& out) const
{
    // Only the active selection has a pyramid here, so the id of another selection yields false.
    if (kind == ThumbnailSelection) return GraphActiveSelection() == id && smallest(SelectionPyramid(), out);
    if (kind == ThumbnailLayer && id == 0) return smallest(ImagePyramid(), out);
    return HasLayerNode(id) && smallest(LayerPyramid(id, kind == ThumbnailMask), out);
}

}  // namespace Nemro::Document
