/*
 * Walks a fixed list of checks over facts the caller has gathered, and the first one that fails
 * gives the refusal. The target narrows in steps: a selection is settled first, then a layer mask,
 * then the layer's own channels, and the first two return before the layer checks below them are
 * reached.
 */
#include "document/brushes/EditPermission.h"

#include "document/layers/EditRefusals.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

namespace {

EditPermission refuse(const char* key) { return EditPermission{false, key}; }

}  // namespace

EditPermission CheckEditPermission(const EditTargetState& s, const BrushFamilyFlags& f)
{
    if (!s.viewHasImage) return refuse("Empty layer data inadmissible");
    // A selection is accepted here without looking at the layers, so a stroke on it passes even
    // with no active layer.
    if (s.working.contains(Selection)) {
        if (f.colorChannels || f.eraser) return refuse("This tool can't edit a selection");
        if (!s.selectionExists || !s.selectionHasRaster) return refuse("Can't changing empty selection");
        if (s.selectionLocked) return refuse("Can't changing locked selection");
        return EditPermission{true, nullptr};
    }
    if (s.activeLayerCount == 0) return refuse("No layer selected");
    if (s.activeLayerCount > 1 || s.activeLayerId == 0) return refuse("More than one layer selected");
    if (s.locks & 16) return refuse("All layer data locked");
    // The mask branch comes before the visibility and kind checks, so the mask of a hidden layer
    // stays editable; lock bit 2 does not count for it either.
    if (s.working.contains(Mask)) {
        if (f.requiredKind == 6) return refuse("Artistic tools can't work on mask");
        if (s.locks & 8) return refuse("Layer mask data locked");
        return EditPermission{true, nullptr};
    }
    if (!s.layerVisible) return refuse("Layer inaccessible");
    if (s.layerKind != f.requiredKind) {
        if (f.requiredKind == 6) return refuse("Layer data has non-artistic type");
        if (f.requiredKind == 1) return refuse("Layer data has non-raster type");
        return refuse(nullptr);
    }
    if (s.locks & 2) return refuse("Layer color data locked");
    const ChannelSet colours = s.working.filter(FilterColor);
    // No colour channel is being worked on. Alpha then needs lock bit 4 clear and capability bit 1
    // set; a set with neither colours nor alpha is accepted.
    if (colours.isEmpty()) {
        if (s.working.contains(Alpha) && ((s.locks & 4) || !(s.capabilities & 1)))
            return refuse("Layer alpha channel locked");
        return EditPermission{true, nullptr};
    }
    if (f.colorChannels && colours.colorSpace() == 0) return refuse("Need select the all color channels");
    if (f.eraser && (s.locks & 4)) return refuse("Layer alpha channel locked");
    if (colours.count() == 1) {
        const Channel only = Channel(colours.begin().id());
        if (!s.blendChannels.contains(only)) return refuse("Color channel disabled in 'Blending Options'");
    }
    return EditPermission{true, nullptr};
}

const char* EditRefusalEnglish(const char* key) { return Document::EditRefusalEnglish(key); }

}  // namespace Nemro::Document::Tool
