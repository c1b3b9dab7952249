/*
 * Supplies the default visitor, in which every typed visit falls through to VisitLayer, which does
 * nothing. A subclass can therefore override VisitLayer alone to receive all kinds, or one typed
 * method to treat that kind apart.
 */
#include "document/layers/AdjustLayer.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/TextLayer.h"

namespace Nemro::Document {

void LayerVisitor::EnterLayerGroup(const LayerGroup* group)
{
    if (groupsFirst) VisitLayerGroup(group);
}

// groupsFirst is read on entering and again on leaving, so changing it in between would visit a
// group twice or not at all.
void LayerVisitor::ExitLayerGroup(const LayerGroup* group)
{
    if (!groupsFirst) VisitLayerGroup(group);
}

void LayerVisitor::VisitLayerGroup(const LayerGroup* group) { VisitLayer(group); }
void LayerVisitor::VisitAdjustLayer(const AdjustLayer* layer) { VisitLayer(layer); }
void LayerVisitor::VisitRasterLayer(const RasterLayer* layer) { VisitLayer(layer); }
void LayerVisitor::VisitShapesLayer(const ShapesLayer* layer) { VisitLayer(layer); }
void LayerVisitor::VisitArtisticLayer(const ArtisticLayer* layer) { VisitLayer(layer); }
void LayerVisitor::VisitTextLayer(const TextLayer* layer) { VisitLayer(layer); }
void LayerVisitor::VisitLayer(const Layer*) {}

}  // namespace Nemro::Document

