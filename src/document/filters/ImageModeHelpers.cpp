/*
 * Cuts a document to a new canvas, by moving its content when the frame is straight and by
 * resampling it upright when the frame is turned. Crop checks the rectangle, derives an offset or
 * a transform, lists the source's layers with CollectValidateLayers, and changes layers, masks,
 * selections and guides on a private copy. That copy is swapped into the workspace as the last
 * step, on the workspace's own thread. A transaction must be open both at the start and at that
 * swap. The helpers at the end act on the workspace directly and are not part of Crop's path.
 */
#include "document/filters/ImageModeHelpers.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dataview/Assistant.h"
#include "datastorage/foundation/Progress.h"
#include "document/layers/MetaData.h"
#include "document/layers/Selection.h"
#include "document/workspace/DocumentData.h"
#include "document/workspace/RenderGraph.h"
#include "document/workspace/WorkJob.h"
#include "document/xform/FreeTransform.h"

namespace Nemro::Document::Filters {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

CollectValidateLayers::CollectValidateLayers()
{
    stop = false;
    groupsFirst = true;
    forward = true;
}

CollectValidateLayers::~CollectValidateLayers() = default;

void CollectValidateLayers::VisitLayer(const Layer* layer)
{
    // Leaving out id 0 keeps the root off the list. The pointers are plain ones, valid as long as
    // the visited tree lives; Crop holds `source` for that time.
    if (layer && layer->Id() != 0) layers.push_back(layer);
}

namespace ImageModeHelpers {

namespace {

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. NaN, infinity and magnitudes above
// 1e9 give 0, which Crop then refuses as an empty side.
int roundHalfAway(double v)
{
    const double r = std::round(v);
    if (!std::isfinite(r) || std::fabs(r) > 1e9) return 0;
    return int(r);
}

// The writable handle of a layer of a private document, without telling any render graph: the
// document is not installed yet.
shared_ptr<Layer>& privateLayer(shared_ptr<DocumentData>& document, unsigned id)
{
    if (!document || !document->GetLayer(id)) return shared_ptr<Layer>::rwNull();
    // Copy on write runs from the top down: the root is made private before a child's handle is
    // taken from it, then the layer itself, so layers that the source document still shares are
    // not written. The document must already be private, as Crop makes it with ExclusiveData().
    document->rwRoot().ExclusiveData();
    shared_ptr<Layer>& handle = document->rwRoot()->rwGetChild(id);
    handle.ExclusiveData();
    return handle;
}

// Finds the selection by id, detaches it from other holders and answers its handle, or null when
// the list has no such id. Null entries are passed over.
shared_ptr<Selection>* privateSelection(shared_ptr<DocumentData>& document, unsigned id)
{
    for (const shared_ptr<Selection>& constHandle : document->Selections()) {
        if (!constHandle || constHandle->Id() != id) continue;
        // The list belongs to the private document: its handles may be written.
        shared_ptr<Selection>& handle = const_cast<shared_ptr<Selection>&>(constHandle);
        handle.ExclusiveData();
        return &handle;
    }
    return nullptr;
}

bool stopped(DataStorage::ProgressData* progress) { return progress && progress->isStopped(); }

// Runs `work` on the workspace's own thread and returns once it has run.
template <typename F>
void onWorkSpaceThread(WorkSpace* workSpace, F work)
{
    // A blocking queued call to the current thread would deadlock, so the work runs directly
    // there. In both cases the caller waits, which is what lets `work` capture the caller's locals
    // by reference.
    if (QThread::currentThread() == workSpace->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(workSpace, work, Qt::BlockingQueuedConnection);
}

}  // namespace

sDocXForm UprightFrameTransform(const sDocXForm& xform, const SizeT<int>& size)
{
    sDocXForm X = xform;
    // The frame was turned by `angle`, so turning the image the other way brings what lies under
    // the frame upright.
    X.angle = -xform.angle;
    X.scale = PointT<double>(1, 1);
    const double hw = size.width * 0.5, hh = size.height * 0.5;
    X.pivot = PointT<double>(hw, hh);
    X.translation = PointT<double>(hw, hh);
    // Places an unturned rectangle of the canvas's size around the frame's centre: a centre of
    // (500, 400) and a size of 200 x 100 give (400, 350, 600, 450). The corner is cut toward zero,
    // so 449.5 becomes 449. The clamp keeps the cast defined and leaves room in an int for adding
    // the size.
    const double lx = std::trunc(xform.translation.x - hw), ly = std::trunc(xform.translation.y - hh);
    const int l = std::isfinite(lx) ? int(std::clamp(lx, -1e9, 1e9)) : 0;
    const int t = std::isfinite(ly) ? int(std::clamp(ly, -1e9, 1e9)) : 0;
    X.contents = RectT<int>(l, t, l + size.width, t + size.height);
    // The matrices are derived from the fields above, so this comes after the last of them is set;
    // Crop reads X.forward and tests X for inversion.
    X.UpdateMatrices();
    return X;
}

WorkSpaceChangeFlags Crop(WorkJobContext* job, WorkSpace* workSpace, const RectT<int>& rect, const sDocXForm& xform,
                          bool hide)
{
    // An empty or reversed rectangle is refused. Empty flags tell the caller that there is nothing
    // to announce.
    if (!workSpace || rect.right <= rect.left || rect.bottom <= rect.top) return WorkSpaceChangeFlags();
    // Beyond +-2^30 no canvas or offset fits the rasters' limits (and negating one could overflow).
    constexpr int limit = 1 << 30;
    for (int v : {rect.left, rect.top, rect.right, rect.bottom})
        if (v < -limit || v > limit) return WorkSpaceChangeFlags();
    if (!workSpace->InTransaction()) return WorkSpaceChangeFlags();
    // The history's current document is the source and stays unchanged; the working document is
    // copied privately and installed at the end.
    const shared_ptr<DocumentData> source = workSpace->History().ActualDocument();
    shared_ptr<DocumentData> target = workSpace->Document();
    if (!source || !target || !source->Root()) return WorkSpaceChangeFlags();

    const bool rotated = !xform.IsEmpty();
    PointT<int> offset(0, 0);
    SizeT<int> newSize;
    sDocXForm X;
    if (!rotated) {
        offset = PointT<int>(-rect.left, -rect.top);
        // Widened to 64 bits because two edges within the limit can still be 2^31 apart (-2^30 to
        // 2^30), one more than an int holds.
        const int64_t w = int64_t(rect.right) - rect.left, h = int64_t(rect.bottom) - rect.top;
        if (w > (1 << 30) || h > (1 << 30)) return WorkSpaceChangeFlags();
        newSize = SizeT<int>(int(w), int(h));
    } else {
        // The canvas size is the length of the frame's top and right edges measured in image
        // pixels. Any scale in `xform` is thereby taken into the size, and X itself can work at
        // scale 1.
        const PointT<double> p0 = xform.ContentsToImage(PointT<double>(rect.left, rect.top));
        const PointT<double> p1 = xform.ContentsToImage(PointT<double>(rect.right, rect.top));
        const PointT<double> p2 = xform.ContentsToImage(PointT<double>(rect.right, rect.bottom));
        const double dw = std::hypot(p1.x - p0.x, p1.y - p0.y), dh = std::hypot(p2.x - p1.x, p2.y - p1.y);
        if (!std::isfinite(dw) || !std::isfinite(dh) || dw > (1 << 30) || dh > (1 << 30)) return WorkSpaceChangeFlags();
        const int w = roundHalfAway(dw), h = roundHalfAway(dh);
        if (w <= 0 || h <= 0) return WorkSpaceChangeFlags();
        newSize = SizeT<int>(w, h);
        X = UprightFrameTransform(xform, newSize);
        if (!X.IsInvertible()) return WorkSpaceChangeFlags();
    }

    // The list is taken from the source, whose layers stay as they are while those of the copy are
    // detached and changed.
    CollectValidateLayers collected;
    source->Root()->Accept(&collected);

    // Counts the pixel operations ahead, so that each gets an equal share of the progress: two
    // layers with pixels, one mask and one selection make four units of 0.25. The conditions must
    // match those that lead to nextUnit() below.
    int units = 0;
    for (const Layer* L : collected.layers) {
        if (!L->OpacityBounds().isEmpty()) ++units;
        if (L->HasMask() && !L->MaskOpacityBounds().isEmpty()) ++units;
    }
    for (const shared_ptr<Selection>& S : source->Selections())
        if (S && !S->OpacityBounds().isEmpty()) ++units;
    const double weight = units > 0 ? 1.0 / units : 1.0;

    DataStorage::ProgressData* progress = job ? &job->Progress() : nullptr;
    DataStorage::ProgressDataIsolation isolation(progress);
    auto nextUnit = [&] {
        if (progress) progress->setSubRange(weight);
    };

    target.ExclusiveData();
    // Read before SetSize() replaces it: the guide transform needs the old size, and the
    // comparison decides whether the installation invalidates single layers and selections.
    const SizeT<int> oldSize = target->Size();
    const bool sizeUnchanged = oldSize == newSize;
    target->SetSize(newSize);
    const XFormStrategies strategy = hide ? XFormStrategies() : XFormStrategies(XFormClip);
    BufferMgr buffers;
    WorkSpaceChangeFlags changes(WSC_LayerTree | WSC_Document);

    // Ids are kept rather than handles, because the installation looks each layer up again in the
    // document it has just put in place.
    struct Touched {
        unsigned id;
        int thumbnails;
    };
    std::vector<Touched> layers;
    for (const Layer* L : collected.layers) {
        shared_ptr<Layer>& W = privateLayer(target, L->Id());
        if (!W) continue;
        // A layer without pixels skips the resampling but is still recorded below, so the
        // installation announces it too.
        if (!L->OpacityBounds().isEmpty()) {
            nextUnit();
            if (!rotated) {
                if (progress) progress->setEstimate(1);
                W->Translate(offset, newSize, buffers, strategy);
                if (progress) progress->done();
            } else {
                W->Transform(L, X, newSize, buffers, strategy, progress);
            }
            // Returning here drops the half-changed copy; the workspace has not seen it yet.
            if (stopped(progress)) return WorkSpaceChangeFlags();
        }
        if (L->HasMask() && !L->MaskOpacityBounds().isEmpty()) {
            nextUnit();
            if (!rotated) {
                if (progress) progress->setEstimate(1);
                W->TranslateMask(offset, newSize, buffers, strategy);
                if (progress) progress->done();
            } else {
                W->TransformMask(L, X, newSize, buffers, strategy, progress);
            }
            if (stopped(progress)) return WorkSpaceChangeFlags();
        }
        // The thumbnail code is a negative sum: 4 for a group or 1 for another layer, plus 2 with
        // a mask. A masked plain layer gets -3 and an unmasked group -4.
        const int k = W->Type() == LayerTypeGroup ? 4 : 1;
        const int m = W->HasMask() ? 2 : 0;
        layers.push_back({W->Id(), -(k + m)});
        changes |= WSC_LayerContent;
    }

    std::vector<unsigned> selections;
    for (const shared_ptr<Selection>& S : source->Selections()) {
        if (!S || S->OpacityBounds().isEmpty()) continue;
        shared_ptr<Selection>* handle = privateSelection(target, S->Id());
        if (!handle || !*handle) continue;
        nextUnit();
        if (!rotated) {
            if (progress) progress->setEstimate(1);
            (*handle)->Translate(offset, newSize, buffers, strategy);
            if (progress) progress->done();
        } else {
            (*handle)->Transform(S.get(), X, newSize, buffers, strategy, progress);
        }
        if (stopped(progress)) return WorkSpaceChangeFlags();
        selections.push_back(S->Id());
        changes |= WSC_SelectionContent;
    }

    // Guides follow the content: they move with the offset of a plain crop and are carried
    // through X, as the free transform carries them, by a turned crop.
    if (target->MetaData_GetSection("/NEMRO")) {
        const shared_ptr<MetaDataSection>& section = target->MetaData_GetSection("/NEMRO");
        std::vector<DataView::Guideline> guides;
        _InvokeGuides(Qt::Horizontal, section->GetValue("GuidelinesHorz"), guides);
        _InvokeGuides(Qt::Vertical, section->GetValue("GuidelinesVert"), guides);
        // Noted before the texts are built: a document without guides keeps its section unwritten
        // and raises no guide flag.
        const bool any = !guides.empty();
        QString h, v;
        if (rotated) {
            // X.contents begins at its own corner while the new canvas begins at (0, 0), so that
            // corner is taken off the guides' transform.
            const tAffineTransform<double> T =
                tAffineTransform<double>::translation(-X.contents.left, -X.contents.top) * X.forward;
            XFormUtils::TransformGuides(guides, T, oldSize, double(X.angle), h, v);
        } else {
            // With a crop whose left edge is at 30, offset.x is -30 and a vertical guide at 100
            // moves to 70. Guides that land outside the new canvas are kept.
            for (const DataView::Guideline& g : guides) {
                if (g.orientation == Qt::Horizontal)
                    h += GuidePositionText(g.position + offset.y);
                else
                    v += GuidePositionText(g.position + offset.x);
            }
        }
        if (any) {
            shared_ptr<MetaDataSection>& rw = target->MetaData_rwGetSection("/NEMRO");
            if (rw) {
                rw->SetValue("GuidelinesHorz", h);
                rw->SetValue("GuidelinesVert", v);
                changes |= WSC_Guides;
            }
        }
    }
    // The last point at which a stop has an effect; from here the result is installed as a whole.
    if (stopped(progress)) return WorkSpaceChangeFlags();

    onWorkSpaceThread(workSpace, [&] {
        // The transaction is tested again because it may have ended while a job thread was
        // resampling. Nothing is installed then, and the flags are cleared to say so.
        if (!workSpace->InTransaction()) {
            changes = WorkSpaceChangeFlags();
            return;
        }
        shared_ptr<DocumentData>& working = workSpace->rwDocument();
        working = target;
        RenderGraph* graph = workSpace->Graph();
        // The graph is reset straight after the swap, before it is handed pointers into the new
        // document.
        if (graph) graph->ResetDocument();
        for (const Touched& t : layers) {
            const shared_ptr<Layer>& layer = working->GetLayer(t.id);
            if (!layer) continue;
            workSpace->UpdateLayersPtr(t.id, layer.get(), true, working, 0);
            if (graph) graph->GenLayersThumbnail(working, t.id, t.thumbnails);
            if (sizeUnchanged) workSpace->InvalidateLayer(t.id, true);
        }
        for (unsigned id : selections) {
            const shared_ptr<Selection>& s = working->GetSelection(id, false);
            if (!s) continue;
            if (graph) {
                graph->UpdateSelectionPtr(id, s.get(), true, working, 0);
                graph->GenOthersThumbnail(2, working, id);
            }
            if (sizeUnchanged) workSpace->InvalidateSelection(id, RectT<int>(0, 0, newSize.width, newSize.height), true);
        }
    });
    return changes;
}

// Sets the canvas size of the working document. ExclusiveData() comes first so that a history
// state sharing the document keeps its own size.
void _SetNewDocumentSize(WorkSpace* workSpace, const SizeT<int>& size)
{
    if (!workSpace) return;
    shared_ptr<DocumentData>& document = workSpace->rwDocument();
    if (!document) return;
    document.ExclusiveData();
    document->SetSize(size);
}

// Positive codes are ignored; the codes that Crop builds are negative.
void _GenLayersThumbnail(WorkSpace* workSpace, unsigned layerId, int code)
{
    if (!workSpace || !workSpace->Graph() || code > 0) return;
    workSpace->Graph()->GenLayersThumbnail(workSpace->Document(), layerId, code);
}

void _GenOthersThumbnail(WorkSpace* workSpace, int type, unsigned id)
{
    if (!workSpace || !workSpace->Graph()) return;
    workSpace->Graph()->GenOthersThumbnail(type, workSpace->Document(), id);
}

}  // namespace ImageModeHelpers

}  // namespace Nemro::Document::Filters
