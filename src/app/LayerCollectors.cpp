/*
 * Two visitors set their walk flags in the constructor and add to public results during a walk;
 * nothing here clears those results, so a separate count needs a fresh object.
 */
#include "app/LayerCollectors.h"

#include "document/layers/ArtisticLayer.h"
#include "document/layers/RasterLayer.h"

using namespace Nemro::Document;

namespace {

void frontToBackGroupsFirst(LayerVisitor& visitor)
{
    visitor.stop = false;
    visitor.groupsFirst = true;
    visitor.forward = true;
}

} // namespace

CollectLayers::CollectLayers() { frontToBackGroupsFirst(*this); }

void CollectLayers::VisitRasterLayer(const RasterLayer* layer) { rasterLayers.push_back(layer); }

void CollectLayers::VisitArtisticLayer(const ArtisticLayer* layer) { artisticLayers.push_back(layer); }

EnumerateLayers::EnumerateLayers() { frontToBackGroupsFirst(*this); }

void EnumerateLayers::VisitLayerGroup(const LayerGroup*) {}

void EnumerateLayers::VisitRasterLayer(const RasterLayer*) { ++layerCount; }

// A group holding two raster layers and one text layer gives layerCount 3 and nonRasterCount 1.
void EnumerateLayers::VisitLayer(const Layer*)
{
    ++layerCount;
    ++nonRasterCount;
}

// The comparison is strict, as std::sort requires of an ordering.
bool s_item::greater(const s_item& a, const s_item& b) { return a.position < b.position; }
