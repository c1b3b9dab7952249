/*
 * Lifts the selected part of one layer's pixels or mask into a floating layer and merges it back
 * after the move. Init copies the selected area into the piece, scales the piece's alpha or mask
 * by the selection and the layer's own by the inverse, then redirects the gesture's layer state to
 * the piece. The caller translates the piece, and FinalizeTransform composites it into the layer
 * that holds the hole. The holed raster and the layer's identity stay in the state between
 * gestures, so DropIfStale has to run before Init reuses them.
 */
#include "document/tools/move/MoveToolCut.h"

#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/Selection.h"
#include "document/tools/move/MoveToolVisitors.h"
#include "document/workspace/WorkSpace.h"

namespace Nemro::Document::Tool {

using Detail::PointT;
using Detail::RectT;
using namespace Nemro::DataStorage;

namespace {

// r = op(r, selection) over `area` (image coordinates) of a channel placed at `at`.
void runWithSelection(const DataProcessingPtr& op, DataChannel& target, const PointT<int>& at,
                      const Selection& selection, const RectT<int>& area)
{
    // Without an operation for these channel types, or without a selection raster, the target
    // stays as it is.
    if (!op || !selection.Raster()) return;
    DataProcessingResult result;
    result.channel = &target;
    // The operation works in the target's own coordinates, so the image area is shifted by the
    // channel's place and clipped to its bounds. With the channel at (90, 40), the area (100, 50,
    // 140, 90) becomes (10, 10, 50, 50).
    result.region = Detail::tRegion<int>(area.translated(-at.x, -at.y) & target.bounds());
    DataProcessingArgument a1{&target, PointT<int>(0, 0)};
    // The selection has its own origin: a raster at (95, 45) over a channel at (90, 40) is read
    // with the offset (5, 5).
    DataProcessingArgument a2{selection.Raster().data(),
                              PointT<int>(selection.Offset().x - at.x, selection.Offset().y - at.y)};
    DataProcessing(*op, result, a1, a2, nullptr);
}

// The selection with everything outside `keep` (image coordinates) cleared.
void trimSelection(Selection& s, const RectT<int>& keep)
{
    DataChannel* raster = s.rwRaster().exclusiveData();
    if (!raster) return;
    const RectT<int> k = keep.translated(-s.Offset().x, -s.Offset().y);
    const RectT<int> all = raster->bounds();
    // Two full-width strips lie above and below the kept rectangle, and two at its sides are
    // limited to its height, so they do not overlap. For a raster of 100 by 100 and a kept (20,
    // 30, 60, 70) they are (0, 0, 100, 30), (0, 70, 100, 100), (0, 30, 20, 70) and (60, 30, 100,
    // 70).
    const RectT<int> parts[4] = {{all.left, all.top, all.right, k.top},
                                 {all.left, k.bottom, all.right, all.bottom},
                                 {all.left, k.top, k.left, k.bottom},
                                 {k.right, k.top, all.right, k.bottom}};
    for (const RectT<int>& r : parts)
        if (!r.isEmpty()) raster->fillRect(r, nullptr);
    // The former bounds no longer fit the cleared raster, and trimTo in Init reads them right
    // after this.
    s.SetDirtyOpacityBounds();
}

// Opacity bounds are relative to the layer's offset; adding it gives image coordinates, in which
// layer, piece and selection can be intersected.
RectT<int> planeExtent(const Layer* l) { return l->OpacityBounds().translated(l->Offset()); }
RectT<int> maskExtent(const Layer* l) { return l->MaskOpacityBounds().translated(l->MaskOffset()); }

}  // namespace

// The plane's address, offset and opacity bounds stand for its state. The address is kept for
// comparison and is not dereferenced. A layer without a raster plane records null, which
// DropIfStale takes as a mismatch.
void MoveTool::sStateCUT::setPlaneIdentity(const Layer* layer)
{
    const auto* r = dynamic_cast<const RasterLayer*>(layer);
    planeId = r && r->Plane() ? r->Plane().data() : nullptr;
    planeOffset = layer->Offset();
    planeBounds = layer->OpacityBounds();
}

void MoveTool::sStateCUT::setMaskIdentity(const Layer* layer)
{
    maskId = layer->Mask() ? layer->Mask().data() : nullptr;
    maskOffset = layer->MaskOffset();
    maskBounds = layer->MaskOpacityBounds();
}

// Clearing source is enough to forget the piece, because Init reuses a piece only while source is
// set; the other fields stay until the next cut resets them. The value 1 in state.parts checks the
// pixels, the value 2 the mask. As a QPointer, source also turns null by itself when the layer
// object is destroyed.
void MoveTool::sStateCUT::DropIfStale(const DocumentData* document, const sXFormLayerState& state)
{
    if (!source) return;
    const Layer* layer = document->GetLayer(state.id).get();
    bool keep = layer && sourceId == state.id;
    if (keep && (state.parts & 1)) {
        const auto* r = dynamic_cast<const RasterLayer*>(layer);
        keep = planeId && r && r->Plane() && r->Plane().data() == planeId && layer->Offset() == planeOffset &&
               layer->OpacityBounds() == planeBounds;
    }
    if (keep && (state.parts & 2))
        keep = maskId && layer->Mask() && layer->Mask().data() == maskId && layer->MaskOffset() == maskOffset &&
               layer->MaskOpacityBounds() == maskBounds;
    if (!keep) source.clear();
}

// On success state.id and state.layer name the piece, so that TranslateFromStates moves it and
// leaves the layer in place. On an early return the state still names the layer. Trimming can
// replace both selection and writableSelection, so the caller must read them again afterwards.
void MoveTool::sStateCUT::Init(Document::WorkSpace* ws, const Selection*& selection, Selection*& writableSelection,
                               sXFormLayerState& state)
{
    shared_ptr<DocumentData>& doc = ws->rwDocument();
    doc.ExclusiveData();
    // A second drag finds the layer with the piece already merged in. Putting the holed raster
    // back before floating the piece again uncovers what the first drop had hidden. After a drag
    // of 30 pixels and another of 20 the piece starts at 30 and ends at 50, with no copy left at
    // 30.
    const bool kept = source && sourceId == state.id && piece;
    if (kept) {
        shared_ptr<Layer>& h = ws->rwGetLayer(doc, state.id, -state.parts);
        working = h.get();
        if (!working) return;
        ChannelSet channels;
        if (state.parts & 2) {
            working->SetMask(holedMask);
            working->SetMaskOffset(holedMaskOffset);
            working->SetMaskOpacityBounds(holedMaskBounds, true);
            setMaskIdentity(working);
            channels.addChannel(Mask);
        } else if (auto* r = dynamic_cast<RasterLayer*>(working)) {
            r->SetPlane(holedPlane);
            r->SetOffset(holedOffset);
            r->SetOpacityBounds(holedBounds, true);
            setPlaneIdentity(working);
            channels = r->RasterPlane().channelSet(FilterAll);
        }
        ws->InvalidateLayer(state.id, channels, false);
    } else {
        // Read before the writable layer is requested, so that source refers to the layer as it
        // stood before the cut. The const_cast is there to fill the QPointer; nothing is written
        // through it.
        const Layer* original = ws->Document()->GetLayer(state.id).get();
        source = const_cast<Layer*>(original);
        sourceId = state.id;
        shared_ptr<Layer>& h = ws->rwGetLayer(doc, state.id, -state.parts);
        working = h.get();
        holedPlane = Layer::PlanePtr();
        holedMask = Layer::MaskPtr();
        planeId = nullptr;
        maskId = nullptr;
        piece = shared_ptr<RasterLayer>();
        // With nothing to lift, a null working makes FinalizeTransform return 0, and a null source
        // keeps the next Init from taking the reuse branch.
        if (!working || !selection || !selection->Raster()) {
            source.clear();
            working = nullptr;
            return;
        }
        RectT<int> S = selection->OpacityBounds().translated(selection->Offset());
        // Shrinks the selection to the area that has content to lift. A selection of (0, 0, 100,
        // 100) over content at (40, 20, 200, 80) becomes (40, 20, 100, 80). The writable selection
        // is fetched only when trimming is needed, and selection is pointed at it because the
        // multiplications below read through that pointer.
        auto trimTo = [&](const RectT<int>& R) {
            if (R == S) return;
            if (!writableSelection) {
                shared_ptr<Selection>& s = ws->rwGetSelection(doc, selection->Id(), 0);
                writableSelection = s.get();
            }
            if (!writableSelection) return;
            trimSelection(*writableSelection, R);
            // S still holds the extent from before the trim here, so the cleared strips are
            // invalidated too; it is recomputed afterwards.
            ws->InvalidateSelection(writableSelection->Id(), S, true);
            writableSelection->InitValidation(doc.get());
            selection = writableSelection;
            S = selection->OpacityBounds().translated(selection->Offset());
        };
        // The piece gets an id one above the highest the visitor found, for example 13 after 12,
        // so it cannot be confused with one of those layers.
        FnMaxLayerId maxId;
        if (doc->Root()) doc->Root()->Accept(&maxId);
        auto* layer = new RasterLayer;
        piece = shared_ptr<RasterLayer>(layer);
        layer->SetId(maxId.maxId + 1);
        layer->SetCombiner(working->Combiner());
        if (state.parts & 2) {
            const RectT<int> M = working->HasMask() ? maskExtent(working) : RectT<int>();
            const RectT<int> R = M.isEmpty() ? RectT<int>() : (S & M);
            trimTo(R);
            // No mask, or no overlap with it, means no cut. Clearing source makes the next gesture
            // try afresh.
            if (R.isEmpty() || !working->HasMask()) {
                source.clear();
                return;
            }
            auto* ch = new DataChannel(R.size(), TypeUInt8);
            ch->copy(*working->Mask(), R.translated(-working->MaskOffset().x, -working->MaskOffset().y),
                     PointT<int>(0, 0));
            // The piece gets mask times selection, and the layer keeps mask times inverted
            // selection. A mask value of 200 under a selection value of 128 splits into about 100
            // for each, so soft edges are shared out between them.
            runWithSelection(GetDataProcessing_mul(ch->type(), ch->type(), selection->Raster()->type()), *ch,
                             R.topLeft(), *selection, R);
            // The hole is made after the copy above; in the other order the piece would be taken
            // from a mask already emptied.
            DataChannel* mask = working->rwMask().exclusiveData();
            runWithSelection(GetDataProcessing_invert_mul(mask->type(), mask->type(), selection->Raster()->type()),
                             *mask, working->MaskOffset(), *selection, R);
            working->SetDirtyMaskOpacityBounds();
            ws->InvalidateLayer(state.id, ChannelSet{int(Mask)}, R, true);
            // Kept so that the next drag of the same piece can restore the layer with its hole.
            holedMask = working->Mask();
            holedMaskOffset = working->MaskOffset();
            holedMaskBounds = working->MaskOpacityBounds();
            setMaskIdentity(working);
            layer->SetMask(Layer::MaskPtr(ch));
            layer->SetMaskOffset(R.topLeft());
            layer->SetMaskOpacityBounds(RectT<int>(0, 0, R.width(), R.height()), true);
            // The piece of a mask shows as the mask of a layer whose content is the layer's own.
            if (auto* r = dynamic_cast<RasterLayer*>(working)) layer->SetPlane(r->Plane());
            layer->SetOffset(working->Offset());
            ChannelSet blend = layer->RasterPlane().channelSet(FilterAll);
            blend.addChannel(Mask);
            layer->SetBlendChannels(blend);
        } else {
            auto* r = dynamic_cast<RasterLayer*>(working);
            const RectT<int> E = planeExtent(working);
            const RectT<int> R = S & E;
            trimTo(R);
            // The hole is made in the alpha channel, so a layer without a raster plane or without
            // alpha cannot be cut.
            if (!r || !r->Plane() || R.isEmpty() || !r->Plane()->hasChannel(Alpha)) {
                source.clear();
                return;
            }
            const PixelPlane& src = *r->Plane();
            const ChannelSet channels = src.channelSet(FilterAll);
            auto* plane = new PixelPlane(channels, src.colorChannelType(), R.size(), src.profile());
            copy(*plane, src, channels, R.translated(-working->Offset().x, -working->Offset().y), PointT<int>(0, 0));
            DataChannel* pa = plane->channelReadWrite(Alpha);
            // Only alpha is scaled. The colours are copied unchanged, so half-selected edge pixels
            // keep their full colour and lose opacity instead.
            runWithSelection(GetDataProcessing_mul(pa->type(), pa->type(), selection->Raster()->type()), *pa,
                             R.topLeft(), *selection, R);
            PixelPlane* own = r->rwPlane().exclusiveData();
            DataChannel* la = own->channelReadWrite(Alpha);
            runWithSelection(GetDataProcessing_invert_mul(la->type(), la->type(), selection->Raster()->type()), *la,
                             working->Offset(), *selection, R);
            working->SetDirtyOpacityBounds();
            ws->InvalidateLayer(state.id, ChannelSet{int(Alpha)}, R, true);
            holedPlane = r->Plane();
            holedOffset = working->Offset();
            holedBounds = working->OpacityBounds();
            setPlaneIdentity(working);
            layer->SetPlane(Layer::PlanePtr(plane));
            layer->SetOffset(R.topLeft());
            layer->SetOpacityBounds(RectT<int>(0, 0, R.width(), R.height()), true);
            ChannelSet blend = channels;
            // The floating piece shows through the layer's mask, as it will once merged. The mask
            // is unlinked and the gesture moves just the pixels, so it stays in place while the
            // piece slides beneath it.
            if (working->HasMask()) {
                layer->SetMask(working->Mask());
                layer->SetMaskLinked(false);
                layer->SetMaskOffset(working->MaskOffset());
                layer->SetMaskOpacityBounds(working->MaskOpacityBounds(), true);
                blend.addChannel(Mask);
            }
            layer->SetBlendChannels(blend);
        }
    }
    if (!piece) return;
    // The piece is shown as a virtual layer. Setting state.layer here also keeps
    // TranslateFromStates from looking its id up in the document.
    ws->PlaceVirtualLayer(state.id, piece.get());
    placed = true;
    state.id = piece->Id();
    state.layer = piece.get();
}

// Must run after the last translation and before clearVirtualLayer, which resets working. A return
// of 0 means that nothing was merged.
int MoveTool::sStateCUT::FinalizeTransform(Document::WorkSpace* ws, const sXFormLayerState& state)
{
    if (!working || !piece) return 0;
    const SizeT<int> doc = ws->Document()->Size();
    ChannelSet channels;
    RectT<int> U;
    if (state.parts & 2) {
        if (!working->HasMask() || !piece->Mask()) return 0;
        const RectT<int> A = maskExtent(working), B = maskExtent(piece.get());
        U = A | B;
        RectT<int> c;
        bool keepA = true, keepB = true;
        // PlaceMerged chooses the frame c of the merged raster and whether the layer's old content
        // and the piece go into it; when it fails the layer is left alone.
        if (!PlaceMerged(A, B, doc, c, keepA, keepB)) return 0;
        // A new raster is made only when the frame changes or the old content is dropped. With the
        // old raster at (40, 20) and c starting at (10, 20), the old content is copied to (30, 0).
        const RectT<int> now(working->MaskOffset(), working->Mask()->size());
        if (now != c || !keepA) {
            auto* ch = new DataChannel(c.size(), TypeUInt8);
            if (keepA)
                ch->copy(*working->Mask(), working->Mask()->bounds(), PointT<int>(now.left - c.left, now.top - c.top));
            working->SetMask(Layer::MaskPtr(ch));
            working->SetMaskOffset(c.topLeft());
            working->SetDirtyMaskOpacityBounds();
        }
        DataChannel* mask = working->rwMask().exclusiveData();
        const DataChannel& p = *piece->Mask();
        DataProcessingPtr op = keepB ? GetDataProcessing_alpha_blend(mask->type(), mask->type(), p.type()) : nullptr;
        if (op) {
            DataProcessingResult result;
            result.channel = mask;
            result.region = Detail::tRegion<int>(B.translated(-c.left, -c.top) & mask->bounds());
            DataProcessingArgument a1{mask, PointT<int>(0, 0)};
            DataProcessingArgument a2{&p, PointT<int>(piece->MaskOffset().x - c.left, piece->MaskOffset().y - c.top)};
            DataProcessing(*op, result, a1, a2, nullptr);
        }
        working->SetDirtyMaskOpacityBounds();
        channels.addChannel(Mask);
        // Records the merged state. Without this the next press would compare the layer with its
        // holed state and drop the piece.
        setMaskIdentity(working);
    } else {
        auto* r = dynamic_cast<RasterLayer*>(working);
        if (!r || !r->Plane() || !piece->Plane()) return 0;
        const RectT<int> A = planeExtent(working), B = planeExtent(piece.get());
        U = A | B;
        RectT<int> c;
        bool keepA = true, keepB = true;
        if (!PlaceMerged(A, B, doc, c, keepA, keepB)) return 0;
        const RectT<int> now(working->Offset(), r->Plane()->size());
        // Same rule as for the mask: the plane is rebuilt in the new frame, and the old pixels
        // keep their place in the image.
        if (now != c || !keepA) {
            const PixelPlane& old = *r->Plane();
            auto* plane = new PixelPlane(old.channelSet(FilterAll), old.colorChannelType(), c.size(),
                                         old.profile());
            if (keepA)
                copy(*plane, old, old.channelSet(FilterAll), RectT<int>(0, 0, old.width(), old.height()),
                     PointT<int>(now.left - c.left, now.top - c.top));
            r->SetPlane(Layer::PlanePtr(plane));
            r->SetOffset(c.topLeft());
        }
        PixelPlane* dst = r->rwPlane().exclusiveData();
        const PixelPlane& src = *piece->Plane();
        ChannelSet composite = src.channelSet(FilterAll);
        LayerCombiner normal(2, 1.0f);
        if (keepB)
            normal.Apply(*dst, Detail::tRegion<int>(B.translated(-c.left, -c.top) & dst->bounds()), src,
                         PointT<int>(piece->Offset().x - c.left, piece->Offset().y - c.top), composite,
                         src.channelReadOnly(Alpha), true);
        r->SetDirtyOpacityBounds();
        channels = dst->channelSet(FilterAll);
        setPlaneIdentity(working);
    }
    // Uses the layer's own id, since state.id names the piece by now. U covers both the holed
    // content and the dropped piece.
    ws->InvalidateLayer(working->Id(), channels, U, true);
    return 0xC0;
}

}  // namespace Nemro::Document::Tool
