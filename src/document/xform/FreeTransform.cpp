/*
 * Previews, applies and undoes a free transform of layers, a mask, the selection or the whole
 * image. UpdateContentRect collects the affected layers and the frame from the source document;
 * ApplyTransform then either shifts the working copies or renders them anew from that source, so
 * repeated steps do not add up losses. A preview may render just the shown reduced level or the
 * tiles in view, and timers complete the latter. When the selection covers part of a single layer,
 * cutOut lifts that part into a floating layer, which Cleanup merges back or drops. The start
 * transform, the offset already applied and the apply state tie these steps together and are reset
 * when a step begins.
 */
#include "document/xform/FreeTransform.h"

#include <QTimerEvent>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/LayerPlacementOps.h"
#include "document/layers/MetaData.h"
#include "document/workspace/RenderGraph.h"
#include "document/workspace/WorkSpace.h"
#include "document/xform/PathOptions.h"
#include "gpu/FastViewport.h"

namespace Nemro::Document::XFormUtils {

constinit DataStorage::PathOptionsWord<XFormPathOptions> xformPathOptions;

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

// One tolerance for scales, shears, angles in degrees and guide positions.
constexpr double kTol = 1e-6;

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int rhaInt(double v) { return int(std::lround(v)); }

// Compares angle, scale and shear alone. Pivot and translation are left out on purpose: two
// transforms that pass this test differ by a move at most.
bool sameLinear(const sDocXForm& a, const sDocXForm& b)
{
    return std::fabs(a.angle - b.angle) <= 1e-6f && std::fabs(a.scale.x - b.scale.x) <= kTol &&
           std::fabs(a.scale.y - b.scale.y) <= kTol && std::fabs(a.shear.x - b.shear.x) <= kTol &&
           std::fabs(a.shear.y - b.shear.y) <= kTol;
}

RectT<int> unite(const RectT<int>& a, const RectT<int>& b)
{
    // An empty rectangle must not take part, or its coordinates would stretch the result towards a
    // place with no content.
    if (b.isEmpty()) return a;
    if (a.isEmpty()) return b;
    return RectT<int>(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom));
}

// The result is in document coordinates. A group has no pixels of its own here, so its rectangle
// comes from its children.
RectT<int> layerRect(const Layer* l)
{
    if (const auto* g = dynamic_cast<const LayerGroup*>(l)) return g->ChildrenOpacityBounds().translated(g->Offset());
    return l->OpacityBounds().translated(l->Offset());
}

RectT<int> maskRect(const Layer* l) { return l->MaskOpacityBounds().translated(l->MaskOffset()); }

}  // namespace

namespace FreeTransformLocal {

// Whether a layer of the tree has an enabled effect: its pixels then depend on the layers' pixels
// around them, beyond the part of a layer a view shows.
bool anyEnabledEffects(const Layer* l)
{
    if (!l) return false;
    // Switching off a layer's effects does not silence those of its children, so a group is
    // searched further below even then.
    if (!l->IsAllEffectsDisabled())
        for (const auto& e : l->Effects())
            if (e && !e->IsDisabled()) return true;
    if (const auto* g = dynamic_cast<const LayerGroup*>(l))
        for (const shared_ptr<Layer>& c : g->GetChildren())
            if (anyEnabledEffects(c.get())) return true;
    return false;
}

// The matrix entries are compared exactly. The same transform planned twice passes, while the
// slightest change counts as another plan and makes viewFirstPreview start over. A plan that
// failed equals nothing.
bool samePlan(const sTransformPlan& a, const sTransformPlan& b)
{
    const auto& m = a.map;
    const auto& n = b.map;
    return a.ok && b.ok && a.placement.size == b.placement.size && a.placement.offset == b.placement.offset &&
           a.placement.shift == b.placement.shift && a.destination == b.destination && a.kernel == b.kernel &&
           m.m11 == n.m11 && m.m12 == n.m12 && m.m21 == n.m21 && m.m22 == n.m22 && m.m31 == n.m31 && m.m32 == n.m32 &&
           m.m13 == n.m13 && m.m23 == n.m23 && m.m33 == n.m33;
}

// Whether every pixel of `inner` lies in `outer`.
bool within(const Detail::tRegion<int>& inner, const Detail::tRegion<int>& outer)
{
    // The code relies on ^ giving what the left region has and the right one lacks, here and
    // wherever the finished tiles are taken out of a view.
    return (inner ^ outer).isEmpty();
}

}  // namespace FreeTransformLocal

// The source document is kept as a plain pointer, and the layer states point into it, so it must
// outlive this object. Nothing is rendered here.
FreeTransform::FreeTransform(WorkSpace* ws, const DocumentData* source, shared_ptr<DocumentData>& doc,
                             const ActiveLayers& targets, const sXFromLParam& request)
    : Transform(ws, doc, request, false), sourceDocument(source), activeLayers(targets)
{
}

FreeTransform::~FreeTransform()
{
    // The timers and the view connection go first, so that no callback arrives during teardown.
    // The undo items are owned by this object and deleted here.
    m_restTimer.stop();
    m_viewTimer.stop();
    connectViewMoves(false);
    for (XFormUndoItem* i : undoItems) delete i;
    undoItems.clear();
}

unsigned FreeTransform::selectionId() const { return workSpace ? workSpace->ActiveSelection() : 0; }

bool FreeTransform::InitWithoutViewport()
{
    // The layer states and the frame are needed without a window too, since ApplyTransform works
    // from them.
    UpdateContentRect();
    return true;
}

// Attaches to a window or, given null, lets go of it. The base class is set up first when
// attaching and taken down last when detaching, because the steps in between use its window and
// viewport.
bool FreeTransform::InitContentViewport(DataView::ImageWindow* w)
{
    if (w) {
        Transform::InitContentViewport(w);
        // The other visible layers' rectangles are snap targets.
        DataView::Assistant* a = w->GetAssistantRW();
        // The layers being transformed are left out, otherwise they would snap to their own old
        // place. A transform of the selection alone moves no layer, so nothing is excluded then.
        if (a && (int(a->GetSnapMode()) & 0x20) && workSpace)
            workSpace->SnapLayersToImageWindow(params.target == 0 ? std::vector<unsigned>() : activeLayers.layers);
        UpdateContentRect();
        UpdateTransformModeByMouse();
        HandlesToSnapPoints();
        connectViewMoves(true);
        return true;
    }
    connectViewMoves(false);
    if (!imageWindow) return true;
    SetSnapPoints({});
    // The full set of snap targets is put back, but not in the middle of a transaction.
    if (workSpace && !workSpace->InTransaction()) workSpace->SnapLayersToImageWindow();
    Transform::InitContentViewport(nullptr);
    return true;
}

SizeT<int> FreeTransform::MaxDataSize() const
{
    return document ? document->Size() : SizeT<int>(0, 0);
}

// ---- collecting the states and the frame ------------------------------------------------------

void FreeTransform::GroupFillLayerState(const LayerGroup* group, bool all)
{
    // Adds the states of a group's children, going down through nested groups. In the parts value,
    // bit 1 stands for the pixels and bit 2 for the mask. With all set, as for the whole image,
    // hidden and locked layers and unlinked masks are taken along too.
    for (const shared_ptr<Layer>& child : group->GetChildren()) {
        if (!child) continue;
        const Layer* c = child.get();
        if (!all && (!c->IsCommonVisible() || (c->Locks() & (LockPosition | LockAll)))) continue;
        sXFormLayerState s;
        s.layerId = c->Id();
        s.layer = c;
        // A group contributes its children and perhaps its mask, never pixels of its own. Without
        // a mask to move it gets no state.
        if (const auto* g = dynamic_cast<const LayerGroup*>(c)) GroupFillLayerState(g, all);
        else s.parts |= 1;
        if (c->HasMask() && (c->IsMaskLinked() || all)) s.parts |= 2;
        if (s.parts) layerStates.push_back(std::move(s));
    }
}

// Builds the layer states, the frame and a fresh transform from the source document. Target 0 is
// the selection alone, 1 a layer's mask and 4 the whole image; the others take the active layers
// with their linked masks.
void FreeTransform::UpdateContentRect()
{
    const unsigned sid = selectionId();
    sourceSelection = nullptr;
    if (sid && sourceDocument) {
        const shared_ptr<Selection>& s = sourceDocument->GetSelection(sid, false);
        sourceSelection = s.get();
    }
    layerStates.clear();
    RectT<int> frame;
    const SizeT<int> docSize = sourceDocument ? sourceDocument->Size() : SizeT<int>(0, 0);
    if (params.target == 4) {
        if (sourceDocument && sourceDocument->Root()) {
            for (const shared_ptr<Layer>& child : sourceDocument->Root()->GetChildren()) {
                if (!child) continue;
                sXFormLayerState s;
                s.layerId = child->Id();
                s.layer = child.get();
                if (child->HasMask()) s.parts = 2;
                // The whole image takes everything along whatever its locks or visibility, so that
                // no layer is left behind when the canvas changes.
                if (const auto* g = dynamic_cast<const LayerGroup*>(child.get())) GroupFillLayerState(g, true);
                else s.parts |= 1;
                if (s.parts) layerStates.push_back(std::move(s));
            }
        }
        // For the whole image the canvas itself is the frame, whatever the layers cover.
        xform.Set(viewport, PointT<int>(0, 0), docSize);
        frame = RectT<int>(0, 0, docSize.width, docSize.height);
    } else {
        if (params.target == 0) {
            if (sourceSelection) frame = sourceSelection->OpacityBounds().translated(sourceSelection->Offset());
        } else if (sourceDocument) {
            for (unsigned id : activeLayers.layers) {
                const Layer* L = sourceDocument->GetLayer(id).get();
                if (!L) continue;
                sXFormLayerState s;
                s.layerId = id;
                s.layer = L;
                if (params.target == 1) {
                    s.parts = 2;
                    if (L->HasMask()) frame = maskRect(L);
                } else {
                    // An unlinked mask stays where it is when its layer is transformed.
                    if (L->HasMask() && L->IsMaskLinked()) s.parts |= 2;
                    if (const auto* g = dynamic_cast<const LayerGroup*>(L)) GroupFillLayerState(g, false);
                    else s.parts |= 1;
                    frame = unite(frame, layerRect(L));
                }
                if (s.parts) layerStates.push_back(std::move(s));
            }
        }
        // Must run before the transform is built, because it may narrow the frame to the selection
        // and switch on cut mode.
        floatingTest(frame);
        sDocXForm fresh;
        // An empty frame has no size to work from, so just the matrices are brought up to date.
        if (!frame.isEmpty()) fresh.ContentsResize(frame.topLeft(), frame.size());
        else fresh.UpdateMatrices();
        xform.Set(viewport, fresh);
        if (params.target >= 1 && params.target <= 3 && sourceSelection && !cutMode && !frame.isEmpty()) {
            const RectT<int> s = sourceSelection->OpacityBounds().translated(sourceSelection->Offset());
            // A selection that does not touch the content is left out, so ApplyTransform will not
            // move it along.
            if (!s.intersects(xform.contents)) sourceSelection = nullptr;
        }
    }
    // Start and applied transform now equal the current one, which means nothing is outstanding: a
    // final apply straight after this returns at once.
    applyState = 0;
    appliedXForm = xform;
    startXForm = appliedXForm;
    appliedOffset = PointT<int>(0, 0);
    m_fullSinceBegin = false;
    // The content rectangle is in the content's own coordinates and so begins at 0, 0. Where the
    // content lies in the document is held by the transform.
    Transform::UpdateContentRect(frame.isEmpty() ? RectT<double>(0, 0, 0, 0)
                                                 : RectT<double>(0, 0, frame.width(), frame.height()));
}

// ---- applying ---------------------------------------------------------------------------------

Layer* FreeTransform::writableLayer(sXFormLayerState& state)
{
    // The floating layer lives outside the document.
    if (floatingLayer && state.layerId == floatingLayer->Id()) return state.rwLayer = floatingLayer;
    // Fetched on every apply: the handle stays the same once the layer is the working
    // snapshot's own, and a snapshot copied meanwhile cannot leave a stale pointer behind.
    shared_ptr<Layer>& l = workSpace->rwGetLayer(document, state.layerId, -state.parts);
    // The data must be made exclusive before the pointer is taken. In the other order the pointer
    // could belong to an instance that is still shared with another snapshot.
    if (l) l.ExclusiveData();
    state.rwLayer = l.get();
    return state.rwLayer;
}

// Brings the working document in line with the current transform. Previews use strategy 2, a final
// apply strategy 0. The order is fixed: cut out the floating piece, settle the canvas and the
// guides, then the selection, then the layers, because the later steps need the final matrices and
// canvas size.
void FreeTransform::ApplyTransform(bool final)
{
    if (!workSpace || !document) return;
    if (final) {
        // State 0 means that nothing was previewed since the step began. If the transform is
        // unchanged as well, there is nothing to do. State 2, set by ApplyHistory, gets past this
        // test.
        if (applyState == 0 && appliedXForm == xform) return;
        // Compared with the start of the step, a drag that merely moved the content still counts
        // as a move, however many previews it had.
        appliedXForm = startXForm;
    } else {
        applyState = 1;
    }
    const XFormStrategies strategy(final ? 0 : 2);
    // The piece is lifted on the first apply and then kept until Cleanup; later applies transform
    // the floating layer.
    if (cutMode && !floatingLayer) cutOut();

    bool pureMove = false;
    PointT<int> move(0, 0);
    // A pure move shifts the existing pixels by whole pixels instead of resampling them. That
    // works only while the working layers are the start of the step plus a shift, so a full render
    // earlier in the step, or a step from the history, rules it out.
    if (applyState != 2 && !m_fullSinceBegin && sameLinear(xform, appliedXForm)) {
        const PointT<double> a = xform.InImageOffsetLT(), b = startXForm.InImageOffsetLT();
        // Both corners are rounded, not their difference, and the part already applied is taken
        // off, so the small steps add up without drift. From 0.4 to 10.6 the shift is 11 - 0 = 11;
        // if 7 was applied before, the layers move by 4.
        const PointT<int> d(rhaInt(a.x) - rhaInt(b.x), rhaInt(a.y) - rhaInt(b.y));
        move = PointT<int>(d.x - appliedOffset.x, d.y - appliedOffset.y);
        appliedOffset = d;
        pureMove = true;
    }
    // From here on the applied offset no longer describes the working layers, so the rest of the
    // step has to render in full.
    if (!pureMove) m_fullSinceBegin = true;

    SizeT<int> size = sourceDocument->Size();
    bool canvasChanged = false;
    int32_t changes = 0;
    if (params.target == 4) {
        // In scale mode a zero on either axis marks a flip, which keeps the canvas size.
        const bool flip = (params.mode & XF_Scale) && (params.value.x == 0.0 || params.value.y == 0.0);
        if (!flip) {
            SizeT<int> next;
            const double a = std::fabs(double(xform.angle));
            if (sameLinear(xform, appliedXForm) && std::fabs(a - 90) <= kTol) {
                next = SizeT<int>(size.height, size.width);
            } else if (sameLinear(xform, appliedXForm) && std::fabs(a - 180) <= kTol) {
                next = size;
            } else {
                // The new canvas is the bounding box of the transformed contents, with the edges
                // rounded before they are subtracted.
                const RectT<double> r = xform.ContentsToImage(
                    RectT<double>(0, 0, xform.contents.width(), xform.contents.height()));
                next = SizeT<int>(rhaInt(r.right) - rhaInt(r.left), rhaInt(r.bottom) - rhaInt(r.top));
            }
            // An image squeezed to nothing ends the apply here, before the document has been
            // touched.
            if (next.width <= 0 || next.height <= 0) return;
            if (!(next == size)) {
                const bool quarter = std::fabs(a - 90) <= kTol && std::fabs(xform.scale.x - 1) <= kTol &&
                                     std::fabs(xform.scale.y - 1) <= kTol && std::fabs(xform.shear.x) <= kTol &&
                                     std::fabs(xform.shear.y) <= kTol;
                // An exact quarter turn is set from whole numbers. A 300 by 200 canvas turned by
                // +90 becomes 200 by 300 with the translation (200, 0), so the old top left corner
                // lands at the top right.
                if (quarter) {
                    xform.pivot = PointT<double>(0, 0);
                    xform.translation = xform.angle > 0 ? PointT<double>(next.width, 0) : PointT<double>(0, next.height);
                    xform.contents = RectT<int>(0, 0, next.width, next.height);
                } else {
                    // Otherwise the content is centred on the new canvas. With a start translation
                    // of (150, 100) and a new size of 400 by 400, the centre is (200, 200) and the
                    // contents start at (-50, -100).
                    const PointT<double> c(next.width * 0.5, next.height * 0.5);
                    const PointT<double> p0 = startXForm.translation;
                    xform.pivot = c;
                    xform.translation = c;
                    const int l = int(std::trunc(p0.x - c.x)), t = int(std::trunc(p0.y - c.y));
                    xform.contents = RectT<int>(l, t, l + next.width, t + next.height);
                }
                // The matrices follow from the fields set above and must be rebuilt before the
                // guides, the selection and the layers are mapped.
                xform.UpdateMatrices();
                // Exclusive first, so that a snapshot sharing this document keeps its old canvas
                // size.
                document.ExclusiveData();
                document->SetSize(next);
                size = next;
                canvasChanged = true;
                changes |= WSC_RebuildTree;
            }
        }
        // The guides follow the content whenever the image is transformed, also when the canvas
        // keeps its size (a half turn, a quarter turn of a square, a flip).
        transformGuides(size, changes);
    }

    // The selection.
    const unsigned sid = selectionId();
    // A locked selection stays put, except when the whole image is transformed.
    if (sourceSelection && (!sourceSelection->IsLocked() || params.target == 4)) {
        // Fetched on every apply, like the layers: a selection the render graph shares meanwhile
        // is copied before it is written.
        {
            shared_ptr<Selection>& s = workSpace->rwGetSelection(document, sid, 0);
            if (s) s.ExclusiveData();
            workSelection = s.get();
        }
        if (workSelection) {
            // A selection moved alone is a step of its own, undone and rolled back as a layer's.
            pending.changes |= 1;
            // The region takes in the bounds before and after the change, so the place the
            // selection left is refreshed as well as the one it reached.
            Detail::tRegion<int> region;
            region.Include(workSelection->OpacityBounds().translated(workSelection->Offset()));
            // A move shifts the working selection by the latest increment. Anything else is
            // rendered from the source selection, so edges are not softened again with each
            // preview.
            if (pureMove) workSelection->Translate(move, size, selectionBuffers, strategy);
            else workSelection->Transform(sourceSelection, xform, size, selectionBuffers, strategy, nullptr);
            region.Include(workSelection->OpacityBounds().translated(workSelection->Offset()));
            workSpace->InvalidateSelection(sid, region, false);
            // A new canvas size changes the thumbnails even where the content stayed the same.
            if (canvasChanged && workSpace->Graph()) workSpace->Graph()->GenOthersThumbnail(2, document, sid);
            if (final) changes |= WSC_SelectionContent | WSC_ActiveSelection;
        }
    }

    // The layers. While a view shows a reduced level, a drag's preview of one plain raster
    // layer is rendered at that level only and handed to the render graph; the layer itself
    // keeps its pixels until a full apply.
    if (!layerStates.empty()) pending.changes |= 1;
    // A level preview needs a reduced level in view and a view-first preview needs level 0, so at
    // most one of the two applies. Each reports false when the layers have to be rendered in full
    // below.
    if (!final && !pureMove && levelPreview(size)) {
        if (changes) workSpace->SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
        return;
    }
    // At the full-size level the view's part of the layer first, the rest later.
    if (!final && !pureMove && viewFirstPreview(size, changes)) {
        if (changes) workSpace->SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
        return;
    }
    // A move shifts the working layer as it is: it must hold the whole preview first. A full
    // render rewrites it, and shows again what view-first steps left stale.
    const unsigned partialId = m_viewFirst.layerId;
    Detail::tRegion<int> stale;
    if (pureMove) FinishViewFirst();
    else stale = dropViewFirst();
    // The layer itself is about to hold the result, so the graph must stop showing the level
    // preview in its place.
    endLevelPreview();
    for (sXFormLayerState& state : layerStates) {
        Layer* L = writableLayer(state);
        if (!L) continue;
        Detail::tRegion<int> region;
        if (state.layerId == partialId) region = stale;
        DataStorage::ChannelSet channels;
        if (state.parts & 1) {
            region.Include(layerRect(L));
            // A move works on the pixels already there; a transform reads the source layer and
            // replaces the working one.
            if (pureMove) L->Translate(move, size, state.buffers, strategy);
            else L->Transform(state.layer, xform, size, state.buffers, strategy, nullptr);
            region.Include(layerRect(L));
            channels |= L->RasterPlane().channelSet(DataStorage::FilterAll);
            changes |= WSC_LayerContent | WSC_LayerProperties;
        }
        if (state.parts & 2) {
            region.Include(maskRect(L));
            if (pureMove) L->TranslateMask(move, size, state.buffers, strategy);
            else L->TransformMask(state.layer, xform, size, state.buffers, strategy, nullptr);
            region.Include(maskRect(L));
            channels.addChannel(DataStorage::Mask);
            changes |= WSC_LayerContent | WSC_LayerProperties;
        }
        // Limited to the channels that were touched and to the old and new bounds, so the graph
        // need not render the whole canvas again.
        workSpace->InvalidateLayer(state.layerId, channels, region, false);
        if (canvasChanged && workSpace->Graph()) workSpace->Graph()->GenLayersThumbnail(document, state.layerId, -state.parts);
    }
    if (changes) workSpace->SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
}

// Renders the tiles in view now and leaves the others to the rest timer. It takes one plain raster
// layer with no mask, shown at full size. False tells ApplyTransform to render the layer whole.
bool FreeTransform::viewFirstPreview(const SizeT<int>& size, int32_t& changes)
{
    using DataStorage::PixelPlane;
    RenderGraph* graph = workSpace ? workSpace->Graph() : nullptr;
    if (!xformPathOptions().viewFirstPreviews || !graph || !imageWindow || params.target != 2 || cutMode ||
        floatingLayer || layerStates.size() != 1 || !sourceDocument)
        return false;
    sXFormLayerState& state = layerStates.front();
    const Layer* source = state.layer;
    if (state.parts != 1 || !source || !dynamic_cast<const RasterLayer*>(source) || source->HasMask()) return false;
    const PixelPlane& sourcePlane = source->RasterPlane();
    if (sourcePlane.width() <= 0 || sourcePlane.height() <= 0 || graph->ShownLevel() != 0) return false;
    // An effect can draw on pixels outside the tiles in view, so with an enabled one anywhere in
    // the tree a partial layer would give a wrong picture.
    if (FreeTransformLocal::anyEnabledEffects(sourceDocument->Root().get())) return false;
    auto* L = dynamic_cast<RasterLayer*>(writableLayer(state));
    if (!L) return false;
    const PixelPlane sourceCopy(sourcePlane);
    PlacementOps::sPlaneParts parts;
    PixelPlane::shared_ptr_t fresh;
    // Plans the whole result without rendering it. The tiles rendered later all follow this one
    // plan, so they fit together.
    if (!PlacementOps::PlanPlaneParts(sourceCopy, source->OpacityBounds(), source->GetXForm(state.buffers, true), xform,
                                      size, XFormStrategies(2), L->Plane(), parts, fresh))
        return false;
    const sPlacement& p = parts.plan.placement;
    // The same transform again (the view moved): only the tiles it shows that are not rendered.
    if (m_viewFirst.layerId == state.layerId && FreeTransformLocal::samePlan(m_viewFirst.parts.plan, parts.plan) &&
        L->Plane() && L->Plane()->size() == p.size && L->Offset() == p.offset) {
        const Detail::tRegion<int> view = viewTiles(parts.plan);
        // Nothing may be left to do, when the view shows finished tiles alone; that counts as
        // success and just restarts the rest timer.
        if (renderViewFirst(view ^ m_viewFirst.done, changes)) {
            m_restTimer.start(std::max(0, restInterval), this);
            return true;
        }
    }
    // Not worth it when the view shows most of the layer.
    const Detail::tRegion<int> view = viewTiles(parts.plan);
    // The limit is half of the raster. For 1000 by 1000 pixels, a view of 600000 pixels doubles to
    // 1200000, which is above 1000000, so the layer is rendered whole.
    if (view.isEmpty() || double(view.area()) * 2 > double(p.size.width) * double(p.size.height)) return false;
    // What earlier steps left stale is carried over, and the layer's old rectangle is added before
    // the plane and offset change.
    Detail::tRegion<int> covered = dropViewFirst();
    covered.Include(layerRect(L));
    if (fresh) L->SetPlane(fresh);
    // This handle is let go so that the plane does not look shared when renderViewFirst asks for
    // exclusive data; a shared plane would be copied.
    fresh = PixelPlane::shared_ptr_t();
    L->SetOffset(p.offset);
    m_viewFirst.layerId = state.layerId;
    m_viewFirst.parts = parts;
    m_viewFirst.done.clear();
    m_viewFirst.covered = covered;
    if (!renderViewFirst(view, changes)) return false;
    m_restTimer.start(std::max(0, restInterval), this);
    return true;
}

// Turns the visible part of the image into a block of whole 64-pixel tiles in the raster's own
// coordinates. With the view from 200 to 500 and the layer at 10, the left edge is 126, rounded
// down to 64, and the right edge 554, rounded up to 576, then cut to the raster.
Detail::tRegion<int> FreeTransform::viewTiles(const sTransformPlan& plan) const
{
    if (!imageWindow) return {};
    const RectT<double> v = imageWindow->ImageViewRect(true);
    const SizeT<int> size = plan.placement.size;
    // Written as a negated test so that a NaN in the view rectangle also gives no tiles.
    if (!(v.left < v.right && v.top < v.bottom) || size.width <= 0 || size.height <= 0) return {};
    // One tile around the view, on the raster's tile grid (its origin at the layer offset).
    const double o = 64;
    const auto down = [](double x, int limit) {
        // The limits are checked while the value is still a double, so a view far outside the
        // raster cannot overflow the int.
        const double t = std::floor(x / 64.0) * 64.0;
        return t <= 0 ? 0 : t >= limit ? limit : int(t);
    };
    const auto up = [](double x, int limit) {
        const double t = std::ceil(x / 64.0) * 64.0;
        return t <= 0 ? 0 : t >= limit ? limit : int(t);
    };
    const PointT<int> at = plan.placement.offset;
    const RectT<int> r(down(v.left - at.x - o, size.width), down(v.top - at.y - o, size.height),
                       up(v.right - at.x + o, size.width), up(v.bottom - at.y + o, size.height));
    if (r.isEmpty()) return {};
    return Detail::tRegion<int>(r);
}

// Renders more tiles of the current plan into the working layer. If that layer no longer has the
// planned size and offset, the tiles would land in the wrong place, so it returns false and writes
// nothing. An empty area is a success.
bool FreeTransform::renderViewFirst(const Detail::tRegion<int>& area, int32_t& changes)
{
    if (!m_viewFirst.layerId || layerStates.size() != 1 || layerStates.front().layerId != m_viewFirst.layerId)
        return false;
    sXFormLayerState& state = layerStates.front();
    auto* L = dynamic_cast<RasterLayer*>(writableLayer(state));
    const sPlacement& p = m_viewFirst.parts.plan.placement;
    if (!L || !L->Plane() || !(L->Plane()->size() == p.size) || !(L->Offset() == p.offset) || !state.layer)
        return false;
    if (area.isEmpty()) return true;
    const DataStorage::PixelPlane sourceCopy(state.layer->RasterPlane());
    DataStorage::PixelPlane* dst = L->rwPlane().exclusiveData();
    PlacementOps::TransformPlanePart(sourceCopy, m_viewFirst.parts, *dst, area);
    m_viewFirst.done |= area;
    const SizeT<int> doc = document->Size();
    // The tiles are in raster coordinates while the graph takes document coordinates, hence the
    // shift by the layer offset and the cut to the canvas.
    Detail::tRegion<int> region = area.translated(p.offset);
    region.ClipTo(RectT<int>(0, 0, doc.width, doc.height));
    m_viewFirst.covered.Include(layerRect(L));
    workSpace->InvalidateLayer(state.layerId, L->RasterPlane().channelSet(DataStorage::FilterAll), region, false);
    changes |= WSC_LayerContent | WSC_LayerProperties;
    return true;
}

// Renders the tiles still missing and closes the view-first preview. A pure move and a commit
// depend on this, because both use the working layer as it stands. The state is cleared even if
// the rendering was refused.
void FreeTransform::FinishViewFirst()
{
    m_restTimer.stop();
    m_viewTimer.stop();
    if (!m_viewFirst.layerId) return;
    const sPlacement& p = m_viewFirst.parts.plan.placement;
    const Detail::tRegion<int> rest = Detail::tRegion<int>(RectT<int>(0, 0, p.size.width, p.size.height)) ^ m_viewFirst.done;
    int32_t changes = 0;
    if (renderViewFirst(rest, changes)) {
        // Every part rendered: what the steps left stale anywhere is shown again.
        Detail::tRegion<int> region = m_viewFirst.covered;
        // While the preview ran, just the rendered tiles were refreshed. Places where an earlier
        // step had left pixels are in the covered region and are brought up to date now.
        const SizeT<int> doc = document->Size();
        region.ClipTo(RectT<int>(0, 0, doc.width, doc.height));
        const sXFormLayerState& state = layerStates.front();
        if (!region.isEmpty())
            workSpace->InvalidateLayer(state.layerId, state.rwLayer->RasterPlane().channelSet(DataStorage::FilterAll),
                                       region, false);
    }
    m_viewFirst = sViewFirst();
    if (changes && workSpace) workSpace->SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
}

// Gives up the preview without rendering the missing tiles. The caller gets the region that may
// still show old pixels and has to invalidate it with its own render.
Detail::tRegion<int> FreeTransform::dropViewFirst()
{
    m_restTimer.stop();
    m_viewTimer.stop();
    Detail::tRegion<int> covered;
    // Taken out before the reset, which would empty it.
    std::swap(covered, m_viewFirst.covered);
    m_viewFirst = sViewFirst();
    if (document) covered.ClipTo(RectT<int>(0, 0, document->Size().width, document->Size().height));
    return covered;
}

void FreeTransform::connectViewMoves(bool on)
{
    // The old connection is cut first, so calling this twice does not make each scroll count
    // twice.
    if (m_viewMoved) QObject::disconnect(m_viewMoved);
    m_viewMoved = QMetaObject::Connection();
    if (!on || !viewport) return;
    // A scroll shows the tiles a view-first preview skipped as soon as the events settle.
    m_viewMoved = connect(viewport, &GPU::FastViewport::ViewportMoved, this, [this] {
        // Starting a running timer again just restarts it, so a burst of moves ends in a single
        // render once the event queue is worked off.
        if (m_viewFirst.layerId) m_viewTimer.start(0, this);
    });
}

void FreeTransform::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_restTimer.timerId()) {
        FinishViewFirst();
        return;
    }
    if (event->timerId() == m_viewTimer.timerId()) {
        // A basic timer keeps firing until it is stopped, and this one is meant to fire once per
        // burst of moves.
        m_viewTimer.stop();
        if (!m_viewFirst.layerId) return;
        int32_t changes = 0;
        const Detail::tRegion<int> view = viewTiles(m_viewFirst.parts.plan);
        if (!renderViewFirst(view ^ m_viewFirst.done, changes)) dropViewFirst();
        else if (changes && workSpace) workSpace->SendWorkSpaceChanges(WorkSpaceChangeFlags(changes));
        return;
    }
    Transform::timerEvent(event);
}

// Renders the layer at the reduced level in view and hands the result to the render graph, leaving
// the layer alone. It returns false when the case does not fit or the graph declines, and
// ApplyTransform then goes on to another way.
bool FreeTransform::levelPreview(const SizeT<int>& size)
{
    RenderGraph* graph = workSpace ? workSpace->Graph() : nullptr;
    if (!graph || !imageWindow || params.target != 2 || cutMode || floatingLayer || layerStates.size() != 1) return false;
    using DataStorage::PixelPlane;
    sXFormLayerState& state = layerStates.front();
    const Layer* source = state.layer;
    if (state.parts != 1 || !source || !dynamic_cast<const RasterLayer*>(source) || source->HasMask()) return false;
    const PixelPlane& sourcePlane = source->RasterPlane();
    const int level = graph->ShownLevel();
    // Level 0 is full size and belongs to viewFirstPreview.
    if (level <= 0 || level > 16 || sourcePlane.width() <= 0 || sourcePlane.height() <= 0) return false;
    // The layer keeps its pixels during a level preview: whole ones.
    FinishViewFirst();
    // The level's pixel centres are the document's scaled by 2^-level.
    const double k = std::ldexp(1.0, -level);
    sDocXForm xl = xform;
    // The scaling follows the transform, so the source is still read at full size and just the
    // result shrinks. The member transform itself is not changed.
    xl.forward = xform.forward * tAffineTransform<double>::scaling(k, k);
    // Partial pixels at the edge count as whole ones. At level 2 the divisor is 4, and a width of
    // 1001 gives (1001 + 3) / 4 = 251.
    const int s = 1 << level;
    const SizeT<int> levelSize((size.width + s - 1) / s, (size.height + s - 1) / s);
    const PixelPlane sourceCopy(sourcePlane);
    PixelPlane::shared_ptr_t plane;
    PointT<int> offset;
    if (!PlacementOps::TransformPlane(sourceCopy, source->OpacityBounds(), source->GetXForm(state.buffers, true), xl,
                                      levelSize, XFormStrategies(2), nullptr, plane, offset) ||
        !plane)
        return false;
    if (!graph->SetLevelPreview(state.layerId, level, *plane, offset)) return false;
    // Remembered so that endLevelPreview can take the preview back and PreviewOutdated can notice
    // another zoom level.
    m_levelPreviewId = state.layerId;
    m_levelPreviewLevel = level;
    return true;
}

// Tells whether a change of view has made the preview insufficient: the graph now shows another
// level, or tiles have come into view that are not rendered yet.
bool FreeTransform::PreviewOutdated() const
{
    RenderGraph* graph = workSpace ? workSpace->Graph() : nullptr;
    if (m_levelPreviewId && graph && graph->ShownLevel() != m_levelPreviewLevel) return true;
    return m_viewFirst.layerId && !FreeTransformLocal::within(viewTiles(m_viewFirst.parts.plan), m_viewFirst.done);
}

void FreeTransform::endLevelPreview()
{
    if (!m_levelPreviewId) return;
    if (RenderGraph* graph = workSpace ? workSpace->Graph() : nullptr) graph->EndLevelPreview(m_levelPreviewId);
    // Id 0 stands for no level preview. It is cleared even when the graph is already gone.
    m_levelPreviewId = 0;
}

// Maps each guide as a line across the canvas and decides from its two ends which way it now runs.
// After the quarter turn from 300 by 200 to 200 by 300, a horizontal guide at 50 has both ends at
// x = 150 and becomes a vertical one at 150.
void TransformGuides(const std::vector<DataView::Guideline>& guides, const tAffineTransform<double>& T,
                     const SizeT<int>& size, double angle, QString& horz, QString& vert)
{
    const double a = std::fabs(angle);
    for (const DataView::Guideline& g : guides) {
        const bool horizontal = g.orientation == Qt::Horizontal;
        const PointT<double> p0 = horizontal ? PointT<double>(0, g.position) : PointT<double>(g.position, 0);
        const PointT<double> p1 = horizontal ? PointT<double>(size.width, g.position) : PointT<double>(g.position, size.height);
        const PointT<double> q0 = T.map(p0), q1 = T.map(p1);
        bool toHorizontal;
        if (std::fabs(std::fabs(q0.y) - std::fabs(q1.y)) <= kTol) toHorizontal = true;
        else if (std::fabs(std::fabs(q0.x) - std::fabs(q1.x)) <= kTol) toHorizontal = false;
        else if (a >= 45 && a <= 135) toHorizontal = !horizontal;
        else toHorizontal = horizontal;
        if (toHorizontal) horz += GuidePositionText(q0.y);
        else vert += GuidePositionText(q0.x);
    }
}

void FreeTransform::transformGuides(const SizeT<int>& size, int32_t& changes)
{
    if (!document || !document->GetMetaData()) return;
    const shared_ptr<MetaDataSection>& section = document->GetMetaData()->GetSection("/NEMRO");
    if (!section) return;
    std::vector<DataView::Guideline> guides;
    _InvokeGuides(Qt::Horizontal, section->GetValue("GuidelinesHorz"), guides);
    _InvokeGuides(Qt::Vertical, section->GetValue("GuidelinesVert"), guides);
    if (guides.empty()) return;
    // The forward matrix starts from the content's own coordinates, so a guide given in document
    // coordinates is first shifted by the corner of the contents.
    const tAffineTransform<double> T =
        tAffineTransform<double>::translation(-xform.contents.left, -xform.contents.top) * xform.forward;
    QString horz, vert;
    TransformGuides(guides, T, size, double(xform.angle), horz, vert);
    shared_ptr<MetaDataSection>& rw = workSpace->MetaData_rwGetSection("/NEMRO");
    if (!rw) return;
    // Exclusive before writing, so that snapshots sharing this section keep their guides.
    rw.ExclusiveData();
    rw->SetValue("GuidelinesHorz", QVariant(horz));
    rw->SetValue("GuidelinesVert", QVariant(vert));
    changes |= WSC_Guides;
}

// ---- changes and history ----------------------------------------------------------------------

void FreeTransform::BeginUpdateTransform(bool interactive)
{
    // Zero means that nothing has been written in this step. ApplyTransform sets bit 1 as soon as
    // a layer or the selection is involved, and RollbackUpdateTransform goes by that.
    pending.changes = 0;
    pending.pivot = pivotOffset;
    // Dragging the pivot changes no pixels, so saving its offset is enough and no preview timer is
    // wanted.
    if (mode & XF_Pivot) {
        SetUpdateXFormTimer(false);
        return;
    }
    // These values are the state before the step; a rollback puts them back.
    pending.pivot = xform.pivot;
    pending.angle = xform.angle;
    pending.scale = xform.scale;
    pending.shear = xform.shear;
    pending.position = xform.translation;
    // New baselines for the step. Moves are measured from here, and the first preview may be a
    // pure move again.
    appliedXForm = xform;
    startXForm = appliedXForm;
    appliedOffset = PointT<int>(0, 0);
    m_fullSinceBegin = false;
    // Runs after the start transform is taken, so a rollback also returns to the pivot from before
    // the change.
    ChangeCurrentPivot();
    applyState = 0;
    if (imageWindow && interactive) {
        UpdateDecorations();
        SetUpdateXFormTimer(true);
    }
}

void FreeTransform::RollbackUpdateTransform()
{
    if (mode & XF_Pivot) return;
    endLevelPreview();
    SetUpdateXFormTimer(false);
    SetAutoScrollTimer(false);
    xform = startXForm;
    // If nothing was rendered, putting the transform back is enough. Otherwise the layers and the
    // selection have to be rendered again from the saved values.
    if (pending.changes != 0) {
        dragState = 0;
        ApplyHistory(pending, 0);
        pending.changes = 0;
    }
}

// Puts a saved state back and renders it. With swap set, the item receives the current state in
// exchange, so the same item serves for undo and then for redo. Without it, as in a rollback, the
// item keeps its values.
void FreeTransform::ApplyHistory(XFormUndoItem& item, int swap)
{
    if (item.changes & 0x4) {
        if (swap) std::swap(pivotOffset, item.pivot);
        else pivotOffset = item.pivot;
        // The pivot is stored as an offset from the middle of the content. For content of 100 by
        // 60 and an offset of (10, 0) it lies at (60, 30).
        xform.ChangePivot(PointT<double>((contentRect.left + contentRect.right) / 2 + pivotOffset.x,
                                         (contentRect.top + contentRect.bottom) / 2 + pivotOffset.y));
        handlePoints[8] = xform.pivot;
        if (imageWindow) UpdatePivotDecorations();
        emit MenuActionStateChanged(1);
        return;
    }
    if (item.changes & 1) {
        if (swap) {
            std::swap(xform.pivot, item.pivot);
            std::swap(xform.angle, item.angle);
            std::swap(xform.scale, item.scale);
            std::swap(xform.shear, item.shear);
            std::swap(xform.translation, item.position);
        } else {
            xform.pivot = item.pivot;
            xform.angle = item.angle;
            xform.scale = item.scale;
            xform.shear = item.shear;
            xform.translation = item.position;
        }
        xform.UpdateMatrices();
    }
    // State 2 makes ApplyTransform render in full: it passes the early return and rules out a pure
    // move, whose baselines do not fit a jump in the history.
    applyState = 2;
    ApplyTransform(true);
    if (imageWindow) {
        mode = eXFormMode(0xFF);
        UpdateDecorations();
        UpdateTransformModeByMouse();
    } else {
        mode = XF_None;
    }
    emit MenuActionStateChanged(1);
}

// Takes ownership of the item. Entries before undoPos are done, those from undoPos on can be
// redone. With 5 items and undoPos 3, the last two are deleted and the new one takes index 3.
void FreeTransform::appendUndoItem(XFormUndoItem* item)
{
    if (undoPos < int(undoItems.size())) clearUndoRedoStacks(2);
    undoItems.push_back(item);
    ++undoPos;
}

void FreeTransform::undo()
{
    if (undoPos != 0) {
        SetUpdateXFormTimer(false);
        // The position steps back before the call here and forward after it in redo, so both use
        // the index of the same item.
        --undoPos;
        undoItems[size_t(undoPos)]->undo();
    }
    emit MenuActionStateChanged(0);
}

void FreeTransform::redo()
{
    if (undoPos < int(undoItems.size())) {
        SetUpdateXFormTimer(false);
        undoItems[size_t(undoPos)]->redo();
        ++undoPos;
    }
    emit MenuActionStateChanged(0);
}

// Bit 2 clears the redo part, bit 1 the undo part, and 3 clears both. The redo part goes first
// because its start is undoPos, which the other branch sets to 0.
void FreeTransform::clearUndoRedoStacks(int which)
{
    if (which & 2) {
        for (size_t i = size_t(undoPos); i < undoItems.size(); ++i) delete undoItems[i];
        undoItems.resize(size_t(undoPos));
    }
    if (which & 1) {
        for (int i = 0; i < undoPos; ++i) delete undoItems[size_t(i)];
        undoItems.erase(undoItems.begin(), undoItems.begin() + undoPos);
        undoPos = 0;
    }
}

// ---- floating mode ----------------------------------------------------------------------------

FnMaxLayerId::FnMaxLayerId()
{
    // With stop left false the visitor itself does not cut the walk short. The highest id does not
    // depend on the order of the visits.
    stop = false;
    groupsFirst = true;
    forward = true;
}

void FnMaxLayerId::VisitLayer(const Layer* layer)
{
    if (layer && layer->Id() > maxId) maxId = layer->Id();
}

namespace {

// r = op(r, selection) over `area` (document coordinates) of a channel placed at `at`.
void runWithSelection(const DataStorage::DataProcessingPtr& op, DataStorage::DataChannel& target, const PointT<int>& at,
                      const Selection& selection, const RectT<int>& area)
{
    // A missing operation for the pixel types, or a selection without a raster, leaves the channel
    // as it is.
    if (!op || !selection.Raster()) return;
    DataStorage::DataProcessingResult result;
    result.channel = &target;
    // The area is moved into the channel's coordinates and cut to its bounds, so nothing outside
    // the channel is written.
    result.region = Detail::tRegion<int>(area.translated(-at.x, -at.y) & target.bounds());
    DataStorage::DataProcessingArgument a1{&target, PointT<int>(0, 0)};
    // The selection is placed relative to the channel's origin: a channel at x = 100 and a
    // selection at x = 130 give 30.
    DataStorage::DataProcessingArgument a2{selection.Raster().data(),
                                           PointT<int>(selection.Offset().x - at.x, selection.Offset().y - at.y)};
    DataStorage::DataProcessing(*op, result, a1, a2, nullptr);
}

// Integer division cuts towards zero, so negative values take a path of their own: 70 gives 64, -1
// gives -64 and -64 stays. The wider type keeps the negation of the smallest int from overflowing.
int floorTo64(int v) { return v >= 0 ? (v / 64) * 64 : -((-int64_t(v) + 63) / 64) * 64; }

}  // namespace

// Decides whether just the selected part of a single layer is to move. If so, cut mode is turned
// on, and the frame becomes the selection's rectangle when the layer reaches beyond it. Nothing is
// cut yet; that waits for the first apply.
void FreeTransform::floatingTest(RectT<int>& frame)
{
    if (layerStates.size() != 1 || !sourceSelection || !sourceSelection->Raster()) return;
    sXFormLayerState& st = layerStates.front();
    const Layer* L0 = st.layer;
    const bool raster = L0->Type() == LayerTypeRaster;
    // A layer without a raster can float its mask and nothing else.
    if (!raster && st.parts != 2) return;
    // What would float: a mask target the mask alone, any other the pixels alone. Pixels float
    // only out of a layer that has a raster plane of its own (not a group whose only state is
    // its mask).
    const int32_t parts = st.parts == 1 ? 1 : (params.target == 1 ? 2 : 1);
    if (parts == 1 && !raster) return;
    const RectT<int> S = sourceSelection->OpacityBounds().translated(sourceSelection->Offset());
    const RectT<int> L = st.parts == 2 ? maskRect(L0) : layerRect(L0);
    // Strict comparisons: rectangles that merely touch share no pixel and do not count as
    // overlapping.
    if (!(S.right > L.left && S.left < L.right && S.bottom > L.top && S.top < L.bottom)) return;
    const bool inside = L.left >= S.left && L.right <= S.right && L.top >= S.top && L.bottom <= S.bottom;
    if (!inside) {
        frame = S;
    } else {
        // The layer lies within the selection's rectangle, so the selection's values decide. The
        // rectangle is taken in by 6 pixels on each side to leave its border out. A selection of 0
        // to 100 over a layer of 10 to 50 is tested from 10 to 50.
        RectT<int> R(S.left + 6, S.top + 6, S.right - 6, S.bottom - 6);
        if (!R.isEmpty()) R = R & L;
        R = R.translated(-sourceSelection->Offset().x, -sourceSelection->Offset().y);
        uint8_t value[16] = {};
        // If the selection is even over that area, there is no part to separate and the layer
        // moves as a whole.
        if (sourceSelection->Raster()->isMonotone(R, value)) return;
    }
    cutMode = true;
    // From now on the state stands for one part alone, pixels or mask, which cutOut and Cleanup
    // rely on when they choose their branch.
    st.parts = parts;
}

// Splits the layer in two: a new floating layer takes the selected share, and the working layer
// keeps the rest. Afterwards the layer state points to the floating layer, so ApplyTransform needs
// no special path for it.
void FreeTransform::cutOut()
{
    using namespace DataStorage;
    if (layerStates.size() != 1 || !sourceSelection || !sourceSelection->Raster()) return;
    sXFormLayerState& st = layerStates.front();
    const unsigned sid = selectionId();
    if (!workSelection) {
        shared_ptr<Selection>& s = workSpace->rwGetSelection(document, sid, 0);
        if (s) s.ExclusiveData();
        workSelection = s.get();
    }
    // There is no floating layer yet, so this fetches the document's own layer.
    Layer* working = writableLayer(st);
    if (!working || !workSelection) return;
    const RectT<int> S = sourceSelection->OpacityBounds().translated(sourceSelection->Offset());
    cutSourceLayer = st.layer;
    cutLayer = working;
    const bool mask = st.parts == 2;
    const RectT<int> M = mask ? maskRect(cutLayer) : layerRect(cutLayer);
    const RectT<int> r = M.isEmpty() ? M : (M & S);
    if (!(r == S)) {
        // Only the part over the layer moves with it.
        DataChannel* raster = workSelection->rwRaster().exclusiveData();
        if (raster) {
            const RectT<int> k = r.translated(-workSelection->Offset().x, -workSelection->Offset().y);
            const RectT<int> all = raster->bounds();
            if (k.isEmpty()) {
                raster->fillRect(all, nullptr);
            } else {
                // Four bands clear everything around the kept rectangle. In a raster of 100 by 100
                // that keeps x 20 to 60 and y 30 to 70, they are the rows above 30, the rows from
                // 70, and the pieces left of 20 and right of 60 between them.
                const RectT<int> outside[4] = {{all.left, all.top, all.right, k.top},
                                               {all.left, k.bottom, all.right, all.bottom},
                                               {all.left, k.top, k.left, k.bottom},
                                               {k.right, k.top, all.right, k.bottom}};
                for (const RectT<int>& o : outside)
                    if (!o.isEmpty()) raster->fillRect(o, nullptr);
            }
            workSelection->SetDirtyOpacityBounds();
        }
        workSpace->InvalidateSelection(sid, S, true);
        workSelection->InitValidation(document.get());
        // The working selection will be transformed, so an unchanged copy of the trimmed one
        // becomes the source for the coming renders.
        selectionCopy = shared_ptr<Selection>(static_cast<Selection*>(workSelection->Clone()));
        sourceSelection = selectionCopy.get();
    }
    const Selection& sel = *workSelection;
    FnMaxLayerId maxId;
    if (document->Root()) document->Root()->Accept(&maxId);
    // This member owns the floating layer; the plain pointer beside it is for use and for the test
    // whether a piece is afloat.
    m_floatingOwner = shared_ptr<RasterLayer>(new RasterLayer);
    floatingLayer = m_floatingOwner.get();
    // One above the highest id in the document, so it cannot be mistaken for an existing layer:
    // with 7 as the highest, the piece gets 8.
    floatingLayer->SetId(maxId.maxId + 1);
    floatingLayer->SetCombiner(cutLayer->Combiner());
    const int selType = sel.Raster() ? sel.Raster()->type() : TypeUInt8;
    if (mask) {
        auto* ch = new DataChannel(r.size(), TypeUInt8);
        if (cutSourceLayer->HasMask() && !r.isEmpty())
            ch->copy(*cutSourceLayer->Mask(), r.translated(-cutLayer->MaskOffset().x, -cutLayer->MaskOffset().y),
                     PointT<int>(0, 0));
        // The piece takes the selected share of the mask and the layer keeps the unselected share
        // below, so a partly selected pixel is divided between the two.
        runWithSelection(GetDataProcessing_mul(ch->type(), ch->type(), selType), *ch, r.topLeft(), sel, r);
        if (cutLayer->HasMask()) {
            DataChannel* m = cutLayer->rwMask().exclusiveData();
            runWithSelection(GetDataProcessing_invert_mul(m->type(), m->type(), selType), *m, cutLayer->MaskOffset(), sel, r);
            cutLayer->SetDirtyMaskOpacityBounds();
        }
        workSpace->InvalidateLayer(cutLayer->Id(), ChannelSet{int(Mask)}, r, true);
        floatingLayer->SetMask(Layer::MaskPtr(ch));
        floatingLayer->SetMaskOffset(r.topLeft());
        floatingLayer->SetMaskOpacityBounds(RectT<int>(0, 0, r.width(), r.height()), true);
        floatingLayer->SetBlendChannels(ChannelSet{int(Mask)});
    } else {
        const PixelPlane& src = cutSourceLayer->RasterPlane();
        const ChannelSet channels = src.channelSet(ChannelFilter(7));
        auto* plane = new PixelPlane(channels, src.colorChannelType(), r.size(), src.profile());
        if (!r.isEmpty())
            copy(*plane, src, channels, r.translated(-cutSourceLayer->Offset().x, -cutSourceLayer->Offset().y),
                 PointT<int>(0, 0));
        // Colours are copied whole and just the alpha is weighted by the selection, so soft edges
        // do not darken.
        if (DataChannel* pa = plane->channelReadWrite(Alpha))
            runWithSelection(GetDataProcessing_mul(pa->type(), pa->type(), selType), *pa, r.topLeft(), sel, r);
        if (auto* rl = dynamic_cast<RasterLayer*>(cutLayer)) {
            PixelPlane* own = rl->rwPlane().exclusiveData();
            // The hole is made in the alpha alone; the colour values stay in the layer beneath it.
            if (DataChannel* la = own ? own->channelReadWrite(Alpha) : nullptr)
                runWithSelection(GetDataProcessing_invert_mul(la->type(), la->type(), selType), *la, cutLayer->Offset(), sel, r);
            cutLayer->SetDirtyOpacityBounds();
        }
        workSpace->InvalidateLayer(cutLayer->Id(), ChannelSet{int(Alpha)}, r, true);
        floatingLayer->SetPlane(Layer::PlanePtr(plane));
        floatingLayer->SetOffset(r.topLeft());
        floatingLayer->SetOpacityBounds(RectT<int>(0, 0, r.width(), r.height()), true);
        ChannelSet blend = channels;
        if (cutSourceLayer->HasMask()) {
            // The piece is seen through the layer's mask, but the mask must stay in place while
            // the pixels move, hence unlinked.
            floatingLayer->SetMaskLinked(false);
            floatingLayer->SetMask(cutSourceLayer->Mask());
            floatingLayer->SetMaskOffset(cutLayer->MaskOffset());
            floatingLayer->SetMaskOpacityBounds(cutLayer->MaskOpacityBounds(), true);
            blend.addChannel(Mask);
        }
        floatingLayer->SetBlendChannels(blend);
    }
    workSpace->PlaceVirtualLayer(cutLayer->Id(), floatingLayer);
    // The floating layer is rewritten by each transform, so an untouched copy serves as the
    // source, as the source document does for ordinary layers.
    floatingCopy = shared_ptr<Layer>(static_cast<Layer*>(floatingLayer->Clone()));
    st.layerId = floatingLayer->Id();
    st.layer = floatingCopy.get();
    st.rwLayer = floatingLayer;
}

// Finds a raster that covers the canvas and the merged content, with its offset on the 64-pixel
// grid. For a 300 by 200 canvas, a union from (-10, 20) to (100, 80) and A at (0, 20), the first
// size is 310 by 200 at -10. Moving the offset to -64 adds 54, giving a width of 364 and the kept
// content at (64, 20).
void FreeTransform::ExpandPlaneForMerge(const PointT<int>& A, const RectT<int>& U, SizeT<int>& size, PointT<int>& newOffset,
                                        PointT<int>& placement)
{
    RectT<int> u = U;
    const int W = size.width, H = size.height;
    // With an empty canvas the union alone sets the size.
    if (W > 0 && H > 0) {
        if (!U.isEmpty())
            u = RectT<int>(std::min(U.left, 0), std::min(U.top, 0), std::max(U.right, W), std::max(U.bottom, H));
        else
            u = RectT<int>(0, 0, W, H);
    }
    size = SizeT<int>(u.width(), u.height());
    placement = PointT<int>(A.x - u.left, A.y - u.top);
    newOffset = PointT<int>(std::min(U.left, 0), std::min(U.top, 0));
    if (newOffset.x % 64 != 0 || newOffset.y % 64 != 0) {
        const PointT<int> floored(floorTo64(newOffset.x), floorTo64(newOffset.y));
        // The shift down to the grid is added to size and placement alike, so the content does not
        // move in the document.
        const PointT<int> removed(newOffset.x - floored.x, newOffset.y - floored.y);
        size = SizeT<int>(size.width + removed.x, size.height + removed.y);
        placement = PointT<int>(placement.x + removed.x, placement.y + removed.y);
        newOffset = floored;
    }
}

namespace {

// The merged raster of the layer's remaining content LR and the floating piece FR (document
// coordinates) on a document of `size`: the raster placement rule of a whole-layer move
// (PlaceMerged), which keeps both on the document and the tile grid as ExpandPlaneForMerge does,
// but cuts a piece placed wholly beyond the reach instead of growing the raster over the span.
// Falls back to ExpandPlaneForMerge when nothing fits the placement limits.
void mergePlacement(const RectT<int>& LR, const RectT<int>& FR, SizeT<int>& size, PointT<int>& newOffset,
                    PointT<int>& placement, bool& keepA, bool& keepB)
{
    RectT<int> c;
    if (!PlaceMerged(LR, FR, size, c, keepA, keepB)) {
        // The fallback cuts neither part: the raster grows to hold both.
        keepA = keepB = true;
        FreeTransform::ExpandPlaneForMerge(LR.topLeft(), unite(LR, FR), size, newOffset, placement);
        return;
    }
    size = SizeT<int>(c.width(), c.height());
    newOffset = c.topLeft();
    // Where the layer's remaining content goes inside the merged raster.
    placement = PointT<int>(LR.left - c.left, LR.top - c.top);
}

}  // namespace

// Ends the transform. A commit completes the preview and merges a floating piece into its layer; a
// cancel just removes the piece. Without a floating piece the work is done once the previews are
// closed.
void FreeTransform::Cleanup(bool commit)
{
    using namespace DataStorage;
    endLevelPreview();
    // Committed as it is, the layer must be whole; a cancel restores it anyway.
    if (commit) FinishViewFirst();
    else dropViewFirst();
    if (!floatingLayer) return;
    if (commit && cutLayer && cutSourceLayer && workSpace) {
        // Fetched anew, because the pointer kept since cutOut may belong to an older snapshot of
        // the layer.
        shared_ptr<Layer>& l = workSpace->rwGetLayer(document, cutLayer->Id(), -layerStates.front().parts);
        if (l) l.ExclusiveData();
        cutLayer = l.get();
    }
    if (commit && cutLayer && !layerStates.empty()) {
        const int32_t parts = layerStates.front().parts;
        SizeT<int> size = sourceDocument->Size();
        PointT<int> newOffset, placement;
        if (parts == 1) {
            auto* rl = dynamic_cast<RasterLayer*>(cutLayer);
            const RectT<int> B = cutLayer->OpacityBounds();
            const RectT<int> LR = B.translated(cutLayer->Offset());
            const RectT<int> FR = layerRect(floatingLayer);
            const RectT<int> U = unite(LR, FR);
            bool keepA = true, keepB = true;
            mergePlacement(LR, FR, size, newOffset, placement, keepA, keepB);
            if (rl && rl->Plane()) {
                const PixelPlane& old = *rl->Plane();
                // The raster is rebuilt only if its size, its offset or the place of the content
                // has to change, or if the old content is dropped. Otherwise the piece is blended
                // straight into the existing one.
                if (!(old.size() == size) || !(cutLayer->Offset() == newOffset) || !(B.topLeft() == placement) ||
                    !keepA) {
                    PixelPlane fresh(old.channelSet(ChannelFilter(7)), old.colorChannelType(), size, old.profile());
                    if (!B.isEmpty() && keepA) copy(fresh, old, old.channelSet(ChannelFilter(7)), B, placement);
                    rl->rwPlane().exclusiveData()->swap(fresh);
                    cutLayer->SetOffset(newOffset);
                    // The copied content keeps its size and now starts at the placement.
                    cutLayer->SetOpacityBounds(B.isEmpty() || !keepA ? RectT<int>() : RectT<int>(placement, B.size()),
                                               true);
                }
                // Taken after the swap above, so the blend goes into the merged raster.
                PixelPlane* dst = rl->rwPlane().exclusiveData();
                const PixelPlane& src = floatingLayer->RasterPlane();
                if (!FR.isEmpty() && keepB) {
                    LayerCombiner normal;
                    // The piece is laid over the rest through its own alpha. Region and offset are
                    // in raster coordinates, which is why the new offset is taken off both.
                    normal.Apply(*dst, Detail::tRegion<int>(FR.translated(-newOffset.x, -newOffset.y)), src,
                                 PointT<int>(floatingLayer->Offset().x - newOffset.x, floatingLayer->Offset().y - newOffset.y),
                                 src.channelSet(ChannelFilter(7)), src.channelReadOnly(Alpha), true);
                }
                cutLayer->SetDirtyOpacityBounds();
                // The union of the remaining content and the piece is what the blend could have
                // changed.
                workSpace->InvalidateLayer(cutLayer->Id(), dst->channelSet(FilterAll), U, false);
            }
        } else if (cutLayer->HasMask()) {
            const RectT<int> B = cutLayer->MaskOpacityBounds();
            const RectT<int> LR = B.translated(cutLayer->MaskOffset());
            const RectT<int> FR = maskRect(floatingLayer);
            const RectT<int> U = unite(LR, FR);
            bool keepA = true, keepB = true;
            mergePlacement(LR, FR, size, newOffset, placement, keepA, keepB);
            const DataChannel& old = *cutLayer->Mask();
            if (!(old.size() == size) || !(cutLayer->MaskOffset() == newOffset) || !(B.topLeft() == placement) ||
                !keepA) {
                DataChannel fresh(size, TypeUInt8);
                if (!B.isEmpty() && keepA) fresh.copy(old, B, placement);
                cutLayer->rwMask().exclusiveData()->swap(fresh);
                cutLayer->SetMaskOffset(newOffset);
                cutLayer->SetMaskOpacityBounds(B.isEmpty() || !keepA ? RectT<int>() : RectT<int>(placement, B.size()),
                                               true);
            }
            DataChannel* m = cutLayer->rwMask().exclusiveData();
            if (floatingLayer->Mask() && !FR.isEmpty() && keepB) {
                const DataChannel& p = *floatingLayer->Mask();
                // Without a blend operation for these types the piece is not laid in.
                if (DataProcessingPtr op = GetDataProcessing_alpha_blend(m->type(), m->type(), p.type())) {
                    DataProcessingResult result;
                    result.channel = m;
                    result.region = Detail::tRegion<int>(FR.translated(-newOffset.x, -newOffset.y) & m->bounds());
                    DataProcessingArgument a1{m, PointT<int>(0, 0)};
                    DataProcessingArgument a2{&p, PointT<int>(floatingLayer->MaskOffset().x - newOffset.x,
                                                              floatingLayer->MaskOffset().y - newOffset.y)};
                    DataProcessing(*op, result, a1, a2, nullptr);
                }
            }
            cutLayer->SetDirtyMaskOpacityBounds();
            workSpace->InvalidateLayer(cutLayer->Id(), ChannelSet{int(Mask)}, U, false);
        }
    }
    // The graph lets go of the floating layer first, since the lines below drop the owner that
    // keeps it alive.
    if (workSpace) workSpace->ClearVirtualLayer(floatingLayer);
    floatingLayer = nullptr;
    m_floatingOwner = shared_ptr<RasterLayer>();
    selectionCopy = shared_ptr<Selection>();
    floatingCopy = shared_ptr<Layer>();
}

}  // namespace Nemro::Document::XFormUtils
