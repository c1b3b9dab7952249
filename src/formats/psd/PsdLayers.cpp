// The layer builders of the PSD reader: the walk over the layer records and the group, raster,
// adjustment and shapes layers it makes from them.
#include <algorithm>
#include <cstring>

#include <QCoreApplication>

#include "datastorage/pixels/ChannelFill.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "document/adjustments/Adjustments.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"
#include "formats/psd/PsdFileStruct.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/ShapeHandles.h"
#include "document/layers/ShapesLayer.h"

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace PsdLayersLocal {

// The group with this id in the document's tree, writable (the tree holds the only reference
// while a document is being built).
LayerGroup* rwGroup(DocumentData& document, unsigned id)
{
    // The root is made exclusive before the lookup, so the slot returned by rwGetChild belongs to
    // the tree the document keeps, and the child is then made exclusive in that slot. An unknown
    // id, or one that belongs to a layer that is no group, gives null, which GetLayerGroup accepts
    // and ignores.
    document.rwRoot().ExclusiveData();
    shared_ptr<Layer>& layer = document.rwRoot()->rwGetChild(id);
    if (!layer) return nullptr;
    layer.ExclusiveData();
    return dynamic_cast<LayerGroup*>(layer.get());
}

// Gives the layer its blend mode and opacity, and its gray blending ranges when blendIf is set.
// Ranges left at their defaults add no filter. The black pair of a range becomes the lower limits
// and the white pair the upper ones; the source range acts on this layer, the destination range on
// what lies under it.
void setCombiner(Layer& layer, const PSDLayerStruct& record, bool blendIf)
{
    layer.SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(record.blendMode, record.opacity)));
    if (!blendIf || record.grayRanges.IsDefault()) return;
    SharedPtr<LayerCombinerFilter> filter(new LayerCombinerFilter);
    LayerCombinerFilter* f = filter.exclusiveData();
    const auto to = [](const BlendingRange& r, LayerCombinerFilter::sParam& p) {
        p.minFrom = r.blackLow;
        p.minTo = r.blackHigh;
        p.maxFrom = r.whiteLow;
        p.maxTo = r.whiteHigh;
    };
    to(record.grayRanges.source, f->mThisLayer);
    to(record.grayRanges.destination, f->mUnderLayer);
    layer.SetCombinerFilter(filter);
}

// A small copy of a raster placed at `offset` in a document of `size`: every `step`-th pixel.
DS::DataChannel sampled(const DS::DataChannel& source, PointT<int> offset, SizeT<int> size, unsigned step,
                        const void* background)
{
    // Rounded up so that the last, partial step still gets a pixel: a width of 1000 with step 3
    // gives 334 columns, the last one taken from document column 999.
    const int w = int((unsigned(size.width) + step - 1) / step), h = int((unsigned(size.height) + step - 1) / step);
    DS::DataChannel out(SizeT<int>(w, h), source.type());
    // Whatever the source does not cover keeps this value, so `background` must point to at least
    // one whole element of the source's type.
    out.fillRect(out.bounds(), background);
    const int es = source.elementSize();
    std::vector<unsigned char> row(size_t(source.width()) * es), small(size_t(w) * es);
    for (int ty = 0; ty < h; ++ty) {
        // From thumbnail row to document row to source row: with step 4 and an offset of 10, row 2
        // stands for document row 8 and is skipped (-2), while row 3 stands for row 12 and reads
        // source row 2.
        const int sy = ty * int(step) - offset.y;
        if (sy < 0 || sy >= source.height()) continue;
        DS::getData(source, RectT<int>(0, sy, source.width(), sy + 1), row.data(), unsigned(row.size()));
        // The background row is read back first because the whole row is written again below;
        // columns beside the source then keep the background instead of the previous row's pixels.
        DS::getData(out, RectT<int>(0, ty, w, ty + 1), small.data(), unsigned(small.size()));
        for (int tx = 0; tx < w; ++tx) {
            const int sx = tx * int(step) - offset.x;
            if (sx < 0 || sx >= source.width()) continue;
            std::memcpy(&small[size_t(tx) * es], &row[size_t(sx) * es], size_t(es));
        }
        DS::setData(out, RectT<int>(0, ty, w, ty + 1), small.data(), unsigned(small.size()));
    }
    return out;
}

}  // namespace PsdLayersLocal

using namespace PsdLayersLocal;

// Numbers a layer that has no id yet; a layer with an id keeps it. nextLayerId serves as the state
// between calls, where 0 means that the tree has not been searched. If the largest id found is 7,
// the layers of the file become 8, 9, 10 and so on.
void PsdFileStruct::giveLayerId(const DocumentData& document, shared_ptr<Layer>& layer)
{
    if (layer->Id() != 0) return;
    // The layers of a file are numbered on from the largest id the document held when the walk
    // began, one after the other: no search of the tree for a free id for each of them.
    if (nextLayerId == 0) {
        unsigned largest = 0;
        // An explicit stack instead of recursion, so the depth of the existing tree does not
        // matter. The order of the visit is irrelevant, as only the maximum is kept.
        std::vector<const LayerGroup*> groups;
        if (document.Root()) groups.push_back(document.Root().get());
        while (!groups.empty()) {
            const LayerGroup* group = groups.back();
            groups.pop_back();
            for (const shared_ptr<Layer>& child : group->GetChildren()) {
                if (!child) continue;
                largest = std::max(largest, child->Id());
                if (const auto* sub = dynamic_cast<const LayerGroup*>(child.get())) groups.push_back(sub);
            }
        }
        nextLayerId = largest + 1;
    }
    layer.ExclusiveData();
    layer->SetId(nextLayerId++);
}

// Adds the layer to the selection when its record is selected in the file. The list of selected
// ids decides if there is one; otherwise the record's id is compared with the target index. That
// index is read as signed 16-bit, so 65535 means -1, and the comparison in 64 bits keeps -1 apart
// from 4294967295. An id of 0 stands for a layer that did not get into the tree and is not marked.
void PsdFileStruct::markActive(const PSDLayerStruct& record, ActiveLayers& active, unsigned id) const
{
    if (id == 0) return;
    const bool chosen = selectedLayerIds.empty() ? int64_t(record.id) == int64_t(int16_t(targetLayerIndex))
                                                 : selectedLayerIds.count(record.id) > 0;
    if (chosen) active.layers.push_back(id);
}

// The common last step of the builders for single layers. The layer needs its id before it joins
// the tree, and the id marked as active is the one the tree returns. Groups do not come through
// here, since GetLayers adds them before their properties are known.
unsigned PsdFileStruct::insert(DocumentData& document, shared_ptr<Layer>& layer, const PSDLayerStruct& record,
                               ActiveLayers& active, unsigned parentId)
{
    giveLayerId(document, layer);
    const unsigned id = document.internalAddLayer(layer, parentId, 0, InsertAbove);
    markActive(record, active, id);
    return id;
}

// Sets which channels the layer blends into, starting from all channels of the document. Having
// Mask in this set is what puts the mask to use: a record with flag 0x02 still gets its mask
// stored, but without Mask in the set, so the mask is kept and inactive.
void PsdFileStruct::blendChannelsAndMask(Layer& layer, const DocumentData& document, const PSDLayerStruct& record,
                                         const ChannelStruct* maskEntry)
{
    DS::ChannelSet blend = document.ChannelSet();
    blend.removeChannel(DS::Mask);
    if (maskEntry) {
        ReadMask(layer, document, *maskEntry, record);
        if (!(record.maskFlags & 0x02) && layer.HasMask()) blend.addChannel(DS::Mask);
    }
    // Restricted channels are listed by their PSD id as an unsigned 32-bit number, so a negative
    // id has to be widened with its sign first: -1 is looked up as 4294967295.
    for (const ChannelStruct& entry : record.channels)
        if (entry.channel != DS::Mask && record.blendRestrictions.count(uint32_t(int32_t(entry.psdId))))
            blend.removeChannel(entry.channel);
    layer.SetBlendChannels(blend);
}

// Stores the mask as an 8-bit channel that covers at least the document, together with its offset,
// and makes its thumbnail. An Extra entry uses the real mask rectangle if that is not empty; every
// other case uses the ordinary one.
void PsdFileStruct::ReadMask(Layer& layer, const DocumentData& document, const ChannelStruct& entry,
                             const PSDLayerStruct& record)
{
    RectT<int> rect = entry.channel == DS::Extra && !record.realMaskRect.isEmpty() ? record.realMaskRect
                                                                                   : record.maskRect;
    // The length counts the two-byte compression code, so 3 or more means that mask data follow.
    // If the rectangle is empty all the same, the layer's bounds take its place.
    if (entry.length >= 3 && rect.isEmpty()) rect = record.bounds;
    const SizeT<int> doc = document.Size();
    // The mask covers the document and its own rectangle, wherever that lies, up to one
    // document size beyond each edge (what lies further out is cut off).
    const int left = std::max(std::min(rect.left, 0), -doc.width);
    const int top = std::max(std::min(rect.top, 0), -doc.height);
    const int right = std::min(std::max(rect.right, doc.width), 2 * doc.width);
    const int bottom = std::min(std::max(rect.bottom, doc.height), 2 * doc.height);
    // In a document 1000 wide, a mask from -50 to 300 gives left -50 and right 1000, a channel
    // 1050 wide with the data copied to x 0. A mask starting at 100 keeps left 0 and is copied to
    // x 100. One starting at -3000 is limited to left -1000, and its data go to x -2000.
    DS::DataChannel::shared_ptr_t mask(new DS::DataChannel(SizeT<int>(right - left, bottom - top), DS::TypeUInt8));
    DS::DataChannel* m = mask.exclusiveData();
    // The mask colour is the value everywhere outside the stored rectangle, so it has to fill the
    // channel before the data are copied in.
    const uint8_t colour = record.maskColor;
    m->fillRect(m->bounds(), &colour);
    if (entry.data && !rect.isEmpty()) {
        const DS::DataChannel* data = entry.data.constData();
        m->copy(*data, data->bounds(), PointT<int>(rect.left - left, rect.top - top));
    }
    layer.SetMask(mask);
    layer.SetMaskOffset(PointT<int>(left, top));
    if (!layer.HasMask()) return;
    const unsigned step = ReductionFor(uint32_t(doc.width), uint32_t(doc.height), 256);
    // Sampled in document coordinates, so the thumbnail shows the mask where it lies in the
    // document, with the mask colour around it.
    const DS::DataChannel small = sampled(*m, PointT<int>(left, top), doc, step, &colour);
    QImage image;
    if (DS::ThumbnailToQImage(image, &small, QColor(Qt::white), 256)) layer.UpdateThumbnail(image, true, QString());
}

// The last builder GetLayers tries, and the one that refuses nothing: a record the others decline
// becomes a raster layer with whatever channel data it has. The thumbnail is taken from the
// finished plane and the layer joins the tree last, when it is complete.
void PsdFileStruct::GetRasterLayer(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active,
                                   unsigned parentId)
{
    const DS::ChannelSet channels = DS::ChannelSet::standardChannels(colorSpace, true);
    // Pixels only where channel data fill them: a record whose channels hold no data is a layer
    // without pixels, whatever size its bounds declare.
    bool backed = false;
    // These are the same conditions under which the channels are added below, so a plane with a
    // size receives at least one stored channel.
    for (const ChannelStruct& entry : record.channels)
        if (entry.channel != DS::Mask && entry.data && channels.contains(entry.channel) &&
            entry.data->size() == record.bounds.size())
            backed = true;
    DS::PixelPlane::shared_ptr_t plane(
        new DS::PixelPlane(channels, channelType, backed ? record.bounds.size() : SizeT<int>(0, 0)));
    auto* raster = new RasterLayer;
    shared_ptr<Layer> layer(raster);
    raster->SetState(LayerState(record.state));
    raster->SetLayerLocks(LayerLocks(record.locks));
    raster->SetName(record.name);
    DS::PixelPlane* p = plane.exclusiveData();
    if (p->width() > 0 && p->height() > 0) {
        // A record without a transparency channel is opaque, so alpha is set to its full value
        // before the stored channels are added.
        DS::fillFullValue(*p->channelWriteOnly(DS::Alpha), p->bounds());
        for (const ChannelStruct& entry : record.channels) {
            if (entry.channel == DS::Mask || !entry.data || !channels.contains(entry.channel)) continue;
            if (entry.data->size() != p->size()) continue;
            p->addChannel(entry.channel, *entry.data);
        }
        // The channels were stored with their single-value tiles already found.
    }
    raster->SetPlane(plane);
    raster->SetOffset(record.offset);
    const ChannelStruct* maskEntry = nullptr;
    for (const ChannelStruct& entry : record.channels)
        if (entry.channel == DS::Mask) {
            maskEntry = &entry;
            break;
        }
    blendChannelsAndMask(*raster, document, record, maskEntry);

    if (raster->Plane()) {
        const SizeT<int> doc = document.Size();
        const unsigned step = ReductionFor(uint32_t(doc.width), uint32_t(doc.height), 256);
        DS::PixelPlane thumb;
        // Eight zero bytes, enough for one background element of up to 64 bits; outside the layer
        // the thumbnail is transparent.
        const uint32_t zero[2] = {0, 0};
        for (DS::Channel id : channels) {
            const DS::DataChannel* c = raster->Plane()->channelReadOnly(id);
            if (c) thumb.addChannel(id, sampled(*c, record.offset, doc, step, zero));
        }
        thumb.setProfile(document.Profile());
        QImage image;
        if (DS::ThumbnailToQImage(image, thumb, 256)) raster->UpdateThumbnail(image, false, QString());
    }
    setCombiner(*raster, record, true);
    insert(document, layer, record, active, parentId);
}

// Builds an adjustment layer for an invert record only. For any other key it returns false before
// anything is created, and GetLayers passes the record on to GetRasterLayer.
bool PsdFileStruct::GetAdjustmentLayer(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active,
                                       unsigned parentId)
{
    if (record.adjustmentKey != PsdKey("nvrt")) return false;
    auto* adjust = new AdjustLayer;
    shared_ptr<Layer> layer(adjust);
    adjust->SetName(record.name);
    adjust->SetAdjustment(shared_ptr<Adjustment>(new Adjustment_Invert));
    adjust->SetState(LayerState(record.state));
    adjust->SetLayerLocks(LayerLocks(record.locks));
    adjust->SetOffset(record.offset);
    adjust->SetOpacityBounds(RectT<int>(), true);
    const ChannelStruct* maskEntry = nullptr;
    for (const ChannelStruct& entry : record.channels)
        if (entry.channel == DS::Mask) {
            maskEntry = &entry;
            break;
        }
    blendChannelsAndMask(*adjust, document, record, maskEntry);
    insert(document, layer, record, active, parentId);
    return true;
}

// Completes a group that is already in the tree. GetLayers created it empty at the divider record,
// and its name, state, locks, mask and blending come only with the record that closes it. The gray
// blending ranges are not taken over for groups.
void PsdFileStruct::GetLayerGroup(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active,
                                  LayerGroup* group)
{
    if (!group) return;
    group->SetState(LayerState(record.state));
    group->SetLayerLocks(LayerLocks(record.locks));
    group->SetName(record.name);
    const ChannelStruct* maskEntry = nullptr;
    for (const ChannelStruct& entry : record.channels)
        if (entry.channel == DS::Mask) {
            maskEntry = &entry;
            break;
        }
    blendChannelsAndMask(*group, document, record, maskEntry);
    setCombiner(*group, record, false);
    markActive(record, active, group->Id());
}

// Builds a shapes layer from the vector data in the record. It returns false before creating
// anything if the name source does not fit, the shape data are missing or the record is an
// adjustment, so the next builder can try.
bool PsdFileStruct::GetShapesLayer(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active,
                                   unsigned parentId)
{
    if ((record.nameSource != PsdKey("cont") && record.nameSource != PsdKey("shap")) || !record.shapesData)
        return false;
    // Adjustment records are not fills: they keep their own builders.
    if (record.adjustmentKey != 0) return false;
    auto* shapes = new ShapesLayer;
    shared_ptr<Layer> layer(shapes);
    shapes->SetName(record.name);
    shapes->SetState(LayerState(record.state));
    shapes->SetLayerLocks(LayerLocks(record.locks));
    shapes->SetOffset(record.offset);
    // An Extra channel is preferred as the mask. The ordinary Mask channel is used only if there
    // is no Extra one and flag 0x08 is clear; with the flag set and no Extra channel the layer
    // gets no mask.
    const ChannelStruct* maskEntry = nullptr;
    for (const ChannelStruct& entry : record.channels)
        if (entry.channel == DS::Extra) {
            maskEntry = &entry;
            break;
        }
    if (!maskEntry && !(record.maskFlags & 0x08))
        for (const ChannelStruct& entry : record.channels)
            if (entry.channel == DS::Mask) {
                maskEntry = &entry;
                break;
            }
    blendChannelsAndMask(*shapes, document, record, maskEntry);
    setCombiner(*shapes, record, true);

    // The record refers to the same holder, so exclusive access is taken before its raster plane
    // is replaced by an empty one in the document's size and format.
    ShapesLayer::HolderPtr holder = record.shapesData;
    ShapesLayer::sDataHolder* h = holder.exclusiveData();
    h->rasterPlane = DS::PixelPlane(document.ChannelSet(), document.SampleType(), document.Size(), document.Profile());
    shapes->SetDataHolder(holder);
    BufferMgr buffers;
    // The order matters: the transform is asked from the layer once it has its data holder, the
    // offset is updated with that transform, and the raster plane is drawn last because it is
    // passed the layer's offset.
    const sDocXForm xf = shapes->GetXForm(buffers, true);
    UpdateShapeLayerOffset(shapes->rwDataHolder().exclusiveData(), shapes, xf, buffers);
    shapes->rwDataHolder().exclusiveData()->UpdateRasterPlane(Detail::tRegion<int>(), document.Size(),
                                                              shapes->Offset(), buffers, nullptr);
    insert(document, layer, record, active, parentId);
    return true;
}

// Walks the records from the bottom layer up. A divider (type 3) opens a group, the records after
// it become its children, and a record of type 1 or 2 closes it. The sequence divider, A, B, group
// record therefore gives one group holding A and B. Other records go to the first builder that
// accepts them.
void PsdFileStruct::GetLayers(DocumentData& document, ActiveLayers& active)
{
    // The open groups, innermost last; dividers nested deeper than the limit are read as
    // ordinary records of the deepest group, and so are their closing records.
    std::vector<unsigned> open{0};
    int ignored = 0;
    for (const PSDLayerStruct& record : layers) {
        if (record.sectionType == 3) {
            // `open` also holds the root's 0, so exactly MaxGroupDepth groups can be open at once:
            // with a limit of 2 the third nested divider finds a size of 3 and is counted as
            // ignored.
            if (int(open.size()) > MaxGroupDepth) {
                ++ignored;
                continue;
            }
            shared_ptr<Layer> group(new LayerGroup);
            giveLayerId(document, group);
            const unsigned id = document.internalAddLayer(group, open.back(), 0, InsertAbove);
            // Drops the local reference so that the tree holds the only one, which rwGroup relies
            // on when it makes the group writable later.
            group.reset();
            // An id of 0 on the stack would be taken for the root, so a group that could not be
            // added ends the reading.
            if (id == 0) throw FileFormatError(FormatText("Damaged file!"));
            open.push_back(id);
            continue;
        }
        if (record.sectionType == 1 || record.sectionType == 2) {
            // Ignored dividers are the innermost ones, so their closing records come first and
            // must use up the count before a real group is closed.
            if (ignored > 0) {
                --ignored;
                continue;
            }
            // Only the root is left, so this record closes a group that was never opened.
            if (open.size() == 1) throw FileFormatError(FormatText("Damaged file!"));
            GetLayerGroup(document, record, active, rwGroup(document, open.back()));
            open.pop_back();
            continue;
        }
        const unsigned parent = open.back();
        // The order goes from the most specific builder to the most general. With text or shapes
        // loading switched off, such a record moves on and can still end up as a raster layer made
        // from its stored pixels.
        if (loadTextLayers && GetTextLayer(document, record, active, parent)) continue;
        if (loadShapesLayers && GetShapesLayer(document, record, active, parent)) continue;
        if (GetAdjustmentLayer(document, record, active, parent)) continue;
        GetRasterLayer(document, record, active, parent);
    }
    // A group left open at the end keeps the layers read into it.
}

}  // namespace Nemro::Document::FileFormat
