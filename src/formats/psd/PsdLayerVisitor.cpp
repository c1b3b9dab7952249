/*
 * Flattens a document's layer tree into the list of records that a PSD file stores. Each visit
 * fills a record through visitLayer, which handles what layers have in common, then adds channels
 * and appends it. A group becomes two records, a divider on entry and the group's own on exit,
 * with its members between them. Ids are drawn from one counter in visiting order, and what the
 * records cannot keep is noted in the lost flags.
 */
#include "formats/psd/PsdLayerVisitor.h"

#include <algorithm>
#include <cstring>

#include <QCoreApplication>

#include "datastorage/pixels/Bounds.h"
#include "formats/psd/PsdText.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/TextLayer.h"

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;
using Detail::PointT;
using Detail::RectT;

namespace PsdLayerVisitorLocal {

// The samples of `rect` of a channel at (0, 0) of a new channel of the rectangle's size.
DS::DataChannel::shared_ptr_t cut(const DS::DataChannel& source, const RectT<int>& rect, DS::ChannelType type)
{
    DS::DataChannel::shared_ptr_t out(new DS::DataChannel(rect.size(), type));
    if (rect.isEmpty()) return out;
    if (source.type() == type) {
        out.exclusiveData()->copy(source, rect, PointT<int>(0, 0));
    } else {
        // The whole source is converted before the cut, so the copy runs between channels of one
        // sample type.
        const DS::DataChannel converted(source, type);
        out.exclusiveData()->copy(converted, rect, PointT<int>(0, 0));
    }
    return out;
}

// True for a missing alpha channel, or for one whose samples all hold the full value of their
// type: 255, 65535 or 1.0. The shared value arrives as raw bytes, hence the memcpy into the
// matching type.
bool opaqueSingleValue(const DS::DataChannel* alpha)
{
    if (!alpha) return true;
    unsigned char value[8] = {};
    if (!alpha->isMonotone(value)) return false;
    switch (alpha->type()) {
    case DS::TypeUInt8: return value[0] == 255;
    case DS::TypeUInt16: { uint16_t v; std::memcpy(&v, value, 2); return v == 65535; }
    case DS::TypeFloat: { float v; std::memcpy(&v, value, 4); return v == 1.0f; }
    default: return true;
    }
}

}  // namespace PsdLayerVisitorLocal

using namespace PsdLayerVisitorLocal;

PsdLayerVisitor::PsdLayerVisitor(DS::ChannelSet channels, RectT<int> rect, const ActiveLayers& active,
                                 DS::ChannelType type, const DS::ProfilePtr& documentProfile, bool typeData,
                                 bool shapesData)
    : colorChannels(channels), documentRect(rect), activeLayers(active), channelType(type), profile(documentProfile),
      writeTypeData(typeData), writeShapesData(shapesData)
{
    stop = false;
    groupsFirst = true;
    forward = false;
    // Group records number these channels from 0 and add alpha themselves as -1, while a mask
    // enters as -2. Either one left in the set would be entered twice and shift the colour
    // numbers.
    colorChannels.removeChannel(DS::Alpha);
    colorChannels.removeChannel(DS::Mask);
}

// Stores a copy, so the record must be complete by now; later changes to the caller's record do
// not reach the list.
void PsdLayerVisitor::append(PSDLayerStruct& record, bool selected)
{
    // Only a record that reaches the file is selected in it.
    if (selected) activeRecords.insert(record.id);
    records.push_back(record);
}

void PsdLayerVisitor::noteEffects(const Layer* layer)
{
    if (!layer->Effects().empty()) lost |= LostNemroSpecific;
}

// Fills what all layer kinds share and returns whether the layer is selected. The caller passes
// that on to append, because it may still drop the record.
bool PsdLayerVisitor::visitLayer(PSDLayerStruct& record, const Layer* layer)
{
    // The id is used up even when the caller drops the record, so the written ids can have gaps.
    record.id = nextId++;
    record.name = layer->Name();
    const RectT<int> b = layer->OpacityBounds();
    const PointT<int> o = layer->Offset();
    // Opacity bounds are relative to the layer, record bounds to the document: left 10 with an
    // offset of 5 gives 15.
    record.bounds = RectT<int>(b.left + o.x, b.top + o.y, b.right + o.x, b.bottom + o.y);
    record.offset = o;
    const bool selected = activeLayers.ExistLayer(layer->Id());
    // Without a combiner the mode and opacity already in the record stay, such as the mode 1 that
    // ExitLayerGroup sets beforehand.
    if (layer->Combiner()) {
        record.blendMode = layer->Combiner()->Mode();
        record.opacity = layer->Combiner()->OpacityCoeff();
    }
    record.locks = int32_t(layer->Locks());
    record.state = int32_t(layer->State());
    // Both flags are added to the bits the caller has set. This one has the opposite sense of the
    // state bit: it goes on when the bit is clear.
    if (!(record.state & 1)) record.flags |= 0x02;
    if (record.locks & (2 | 4 | 16)) record.flags |= 0x01;
    noteEffects(layer);
    if (!layer->HasMask()) return selected;
    const DS::DataChannel& mask = *layer->Mask();
    RectT<int> mb = DS::opacityBounds(mask, mask.bounds());
    // A mask that hides everything keeps a record all the same (one pixel of it, at the colour
    // the record gives the rest): without one other readers show the layer whole.
    if (mb.isEmpty() && !mask.bounds().isEmpty())
        mb = RectT<int>(mask.bounds().left, mask.bounds().top, mask.bounds().left + 1, mask.bounds().top + 1);
    ChannelStruct entry;
    entry.psdId = -2;
    entry.channel = DS::Mask;
    // The mask takes the document's sample type, whereas visitPixels cuts the other channels in
    // the plane's own type.
    entry.data = cut(mask, mb, channelType);
    // The mask has an offset of its own, so its rectangle is placed independently of the layer's
    // bounds.
    const PointT<int> mo = layer->MaskOffset();
    record.maskRect = mb.isEmpty() ? RectT<int>() : RectT<int>(mb.left + mo.x, mb.top + mo.y, mb.right + mo.x, mb.bottom + mo.y);
    record.channels.push_back(entry);
    if (!(record.state & 2)) record.maskFlags |= 0x01;
    if (!layer->BlendChannels().contains(DS::Mask)) record.maskFlags |= 0x02;
    return selected;
}

void PsdLayerVisitor::EnterLayerGroup(const LayerGroup* group)
{
    // The group with id 0 gets no records. ExitLayerGroup makes the same test, which keeps
    // dividers and group records paired.
    if (!group || group->Id() == 0) return;
    PSDLayerStruct record;
    record.id = nextId++;
    record.name = QStringLiteral("</Layer group>");
    record.nameSource = PsdKey("lset");
    record.sectionType = 3;
    record.flags = 0x18;
    // A length of 2 covers the compression word alone: the channel is listed but has no samples.
    record.channels.push_back({-1, DS::Alpha, 2, {}});
    int k = 0;
    for (DS::Channel id : colorChannels) record.channels.push_back({int16_t(k++), id, 2, {}});
    records.push_back(record);
}

void PsdLayerVisitor::ExitLayerGroup(const LayerGroup* group)
{
    if (!group || group->Id() == 0) return;
    PSDLayerStruct record;
    record.nameSource = PsdKey("lset");
    record.sectionType = 2;
    record.flags = 0x18;
    // Must precede visitLayer, which replaces it with the combiner's mode if there is one.
    record.blendMode = 1;
    const bool selected = visitLayer(record, group);
    record.channels.push_back({-1, DS::Alpha, 2, {}});
    int k = 0;
    for (DS::Channel id : colorChannels) {
        // The restriction uses the same number as the channel entry below, so k may only advance
        // after both have read it.
        if (!group->BlendChannels().contains(id)) record.blendRestrictions.insert(uint32_t(k));
        record.channels.push_back({int16_t(k++), id, 2, {}});
    }
    append(record, selected);
}

// Builds the record of a layer with pixels. A raster layer is kept even when empty; other kinds
// without visible pixels are dropped. The kind must match the layer's real class, since the casts
// below rely on it.
void PsdLayerVisitor::visitPixels(const Layer* layer, const DS::PixelPlane& plane, bool raster, uint8_t flags, int kind)
{
    PSDLayerStruct record;
    record.nameSource = PsdKey("bgnd");
    record.flags = flags;
    const bool selected = visitLayer(record, layer);
    const bool empty = record.bounds.isEmpty();
    if (empty) {
        if (!raster) return;
        // An empty raster layer is stored at document size, with new channels in place of cut
        // ones.
        record.bounds = documentRect;
    }
    if (const auto& filter = layer->CombinerFilter()) {
        const auto& a = filter->mThisLayer;
        const auto& u = filter->mUnderLayer;
        record.grayRanges.source = {a.minFrom, a.minTo, a.maxFrom, a.maxTo};
        record.grayRanges.destination = {u.minFrom, u.minTo, u.maxFrom, u.maxTo};
    }
    // The same area as the record's bounds but in the layer's coordinates, which is how the plane
    // is addressed.
    const RectT<int> inner = empty ? RectT<int>() : layer->OpacityBounds();
    // A layer without pixels (a raster layer without a plane) takes the document's sample type.
    const int type = plane.colorChannelType() != 0 ? plane.colorChannelType() : int(channelType);
    auto channelOf = [&](DS::Channel id) {
        const DS::DataChannel* c = plane.channelReadOnly(id);
        if (!c || empty) return DS::DataChannel::shared_ptr_t(new DS::DataChannel(record.bounds.size(), type));
        return cut(*c, inner, type);
    };
    // Only record 1 can be the background, and only if it covers the document exactly and is
    // opaque throughout. In an 800 x 600 document a first layer of 800 x 599 fails and gets an
    // alpha channel like any other.
    const bool background = record.id == 1 && record.bounds == documentRect && opaqueSingleValue(plane.channelReadOnly(DS::Alpha));
    if (!background) {
        record.nameSource = PsdKey("layr");
        record.channels.push_back({-1, DS::Alpha, 0, channelOf(DS::Alpha)});
    }
    int k = 0;
    // The plane's own colour channels are listed here, not the document's set that the group
    // records use.
    for (DS::Channel id : plane.channelSet(DS::FilterColor)) {
        if (!layer->BlendChannels().contains(id)) record.blendRestrictions.insert(uint32_t(k));
        record.channels.push_back({int16_t(k++), id, 0, channelOf(id)});
    }
    if (kind == LayerTypeShapes && writeShapesData) {
        record.nameSource = PsdKey("shap");
        record.shapesData = static_cast<const ShapesLayer*>(layer)->DataHolder();
    }
    // Beside its pixels a text layer keeps its text, for readers that edit it.
    if (kind == LayerTypeText && writeTypeData) MakeTypeToolDescriptor(record, static_cast<const TextLayer*>(layer)->DataHolder());
    append(record, selected);
}

void PsdLayerVisitor::VisitRasterLayer(const RasterLayer* layer)
{
    if (!layer->Plane()) {
        // An empty plane stands in for the missing one, so the layer still gets its record.
        const DS::PixelPlane none;
        visitPixels(layer, none, true, 0x08, LayerTypeRaster);
        return;
    }
    visitPixels(layer, *layer->Plane(), true, 0x08, LayerTypeRaster);
}

void PsdLayerVisitor::VisitArtisticLayer(const ArtisticLayer* layer)
{
    // The record's channels are cut into new ones, so they do not depend on this local plane after
    // the call.
    const DS::PixelPlane plane(layer->RasterPlane());
    visitPixels(layer, plane, false, 0x08, LayerTypeArtistic);
}

void PsdLayerVisitor::VisitShapesLayer(const ShapesLayer* layer)
{
    const DS::PixelPlane plane(layer->RasterPlane());
    visitPixels(layer, plane, false, 0x18, LayerTypeShapes);
}

void PsdLayerVisitor::VisitTextLayer(const TextLayer* layer)
{
    const DS::PixelPlane plane(layer->RasterPlane());
    visitPixels(layer, plane, false, 0x08, LayerTypeText);
}

void PsdLayerVisitor::VisitAdjustLayer(const AdjustLayer* layer)
{
    const auto& adjustment = layer->GetAdjustment();
    if (!adjustment || adjustment->Type() != 5) {
        // PSD records keep no other adjustment: the save says so.
        lost |= LostNemroSpecific;
        noteEffects(layer);
        return;
    }
    // This record gets no alpha or colour channels; a mask is the only channel it can have.
    PSDLayerStruct record;
    record.nameSource = PsdKey("cont");
    record.flags = 0x18;
    record.adjustmentKey = PsdKey("nvrt");
    const bool selected = visitLayer(record, layer);
    append(record, selected);
}

// Describes a single plane as one layer record. It fills the caller's record without appending it
// or drawing an id from the counter.
void PsdLayerVisitor::VisitPixelPlane(PSDLayerStruct& record, const DS::PixelPlane& plane)
{
    record.id = 1;
    record.name = QCoreApplication::translate("Document", "Layer %1").arg(QStringLiteral("1"));
    record.bounds = plane.bounds();
    record.offset = PointT<int>(0, 0);
    record.nameSource = PsdKey("layr");
    record.flags = 0x08;
    const int type = plane.colorChannelType();
    if (const DS::DataChannel* alpha = plane.channelReadOnly(DS::Alpha)) {
        // The bounds shrink to the visible pixels before any channel is cut, so colour and alpha
        // cover the same area. Without alpha the whole plane is kept.
        record.bounds = DS::opacityBounds(*alpha, plane.bounds());
        record.channels.push_back({-1, DS::Alpha, 0, cut(*alpha, record.bounds, type)});
    }
    int k = 0;
    for (DS::Channel id : plane.channelSet(DS::FilterColor))
        record.channels.push_back({int16_t(k++), id, 0, cut(*plane.channelReadOnly(id), record.bounds, type)});
}

}  // namespace Nemro::Document::FileFormat
