/*
 * Computes the pixels behind a copied or dragged selection of channels and layers only when they
 * are asked for. A DataCursor holds the document, selection, channels and layers; Calculate turns
 * them into one plane, choosing between a lone auxiliary channel, a single raster layer and a
 * composite made in a temporary workspace, and ApplySelection then masks and crops it where a
 * selection applies. ClipboardMimeData caches that plane and makes a QImage of it for image
 * requests, reduced when it is too large. The cached members are mutable because Qt asks for the
 * data through const methods.
 */
#include "document/Clipboard.h"

#include <QApplication>
#include <QImage>
#include <cmath>
#include <utility>
#include <vector>

#include "cmm/ColorTransfer.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pyramid/ScaleData.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "document/UserCommands.h"
#include "document/layers/RasterLayer.h"
#include "shell/NemroApplication.h"
#include "shell/TMacPasteboard.h"

namespace Nemro::Document {

using namespace Nemro::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using Detail::tRegion;

namespace {

const char* const kClipboardFormat = "application/nemro-document-clipboard";
const char* const kImageFormat = "application/x-qt-image";
const char* const kDragFormat = "application/nemro-document-drag&drop";

RectT<int> whole(const SizeT<int>& s) { return RectT<int>(0, 0, s.width, s.height); }

// Fills the channel with the full value of its sample type: 65535, 1.0 or 255. fillRect takes an
// untyped pointer to a sample, so the variable behind it must have exactly the channel's type.
void fillMax(DataChannel& c)
{
    const RectT<int> all(0, 0, c.width(), c.height());
    if (c.type() == TypeUInt16) {
        const uint16_t v = 65535;
        c.fillRect(all, &v);
    } else if (c.type() == TypeFloat) {
        const float v = 1.0f;
        c.fillRect(all, &v);
    } else {
        const uint8_t v = 255;
        c.fillRect(all, &v);
    }
}

// result = result * arg / max where `arg` (placed at `offset`) lies.
void multiply(DataChannel& result, const DataChannel& arg, const PointT<int>& offset)
{
    DataProcessingPtr op = GetDataProcessing_mul(result.type(), result.type(), arg.type());
    if (!op) return;
    DataProcessingResult r;
    // The result is also the first argument, so the product is formed in place. Only the overlap
    // of arg and result is processed; samples of result outside arg keep their value.
    r.channel = &result;
    r.region = tRegion<int>(RectT<int>(offset.x, offset.y, offset.x + arg.width(), offset.y + arg.height()) &
                            RectT<int>(0, 0, result.width(), result.height()));
    if (r.region.isEmpty()) return;
    DataProcessing(*op, r, DataProcessingArgument{&result, {0, 0}}, DataProcessingArgument{&arg, offset}, nullptr);
}

// Copies `src` into `dst` with its top-left at `at` (clipped), converting the sample type.
void place(DataChannel& dst, const DataChannel& src, const PointT<int>& at)
{
    if (src.type() == dst.type()) {
        dst.copy(src, RectT<int>(0, 0, src.width(), src.height()), at);
        return;
    }
    // copy is used only between channels of one sample type, so a source of another type is first
    // converted into a temporary channel.
    const DataChannel converted(src, dst.type());
    dst.copy(converted, RectT<int>(0, 0, converted.width(), converted.height()), at);
}

// Returns the layer only when exactly one is active and it is a raster layer. Null sends Calculate
// to its other ways of finding pixels.
const RasterLayer* singleRaster(const DocumentData* d, const ActiveLayers& a)
{
    if (a.layers.size() != 1) return nullptr;
    const shared_ptr<Layer>& l = d->GetLayer(a.layers.front());
    return l ? dynamic_cast<const RasterLayer*>(l.get()) : nullptr;
}

DataStorage::ChannelSet colourChannelsOf(const DocumentData* d) { return d->ChannelSet().filter(FilterColor); }

// The payload on the program's clipboard, when it is one of ours, no longer names `ws`.
void forgetClipboardOwner(const WorkSpace* ws)
{
    TMacPasteboard* clipboard = ProgramClipboard();
    if (!clipboard) return;
    // The cast gives null for a payload of another class, which is then left alone. A payload that
    // names a different workspace also keeps its reference.
    auto* payload = qobject_cast<ClipboardMimeData*>(clipboard->mimeData(TMacPasteboard::Clipboard));
    if (payload && payload->workspace.data() == ws) payload->workspace.clear();
}

}  // namespace

DataStorage::ChannelSet WorkingChannelsOf(const WorkSpace* ws)
{
    if (ws && ws->Graph()) return ws->Graph()->WorkingChannels();
    // Without a workspace, or with one that has neither graph nor document, the result is an empty
    // set.
    return ws && ws->Document() ? colourChannelsOf(ws->Document().get()) : DataStorage::ChannelSet();
}

TMacPasteboard* ProgramClipboard()
{
    if (qobject_cast<NemroApplication*>(QCoreApplication::instance())) return NemroClipboard();
    // Created on the first call made outside a NemroApplication and reused by later ones, so that
    // such a process sees a single clipboard.
    static TMacPasteboard* own = new TMacPasteboard(QCoreApplication::instance());
    return own;
}

DataCursor::DataCursor(const WorkSpace* ws, const shared_ptr<DocumentData>& doc, unsigned sel,
                       const DataStorage::ChannelSet& ch, const ActiveLayers& active)
    : workspace(const_cast<WorkSpace*>(ws)),
      graphFactory(ws ? ws->GraphFactory() : WorkSpace::RenderGraphFactory()),
      document(doc),
      selection(sel),
      channels(ch),
      layers(active)
{
}

void ApplySelection(PixelPlane& plane, const shared_ptr<Selection>& S)
{
    // No selection, no raster or empty bounds leave the plane whole instead of clearing it.
    if (!S || !S->Raster()) return;
    const RectT<int> bounds = S->OpacityBounds();
    if (bounds.isEmpty()) return;
    // The bounds are relative to the selection's raster, so the offset moves them onto the plane
    // before clipping. On an 800 x 600 plane, bounds (100, 50)-(300, 250) with offset (600, 0)
    // become (700, 50)-(900, 250), clipped to (700, 50)-(800, 250): a result of 100 x 200.
    const RectT<int> B = bounds.translated(S->Offset()) & whole(plane.size());
    if (B.isEmpty()) return;
    const DataChannel& raster = *S->Raster();
    if (!plane.hasChannel(Alpha)) {
        // The selection becomes the Alpha: it is applied once, not multiplied by itself.
        DataChannel alpha(plane.size(), plane.colorChannelType() ? plane.colorChannelType() : TypeUInt8);
        place(alpha, raster, S->Offset());
        plane.addChannel(Alpha, alpha);
    } else {
        // multiply leaves Alpha outside the selection's raster as it was; the crop below is what
        // removes those pixels.
        DataChannel* a = plane.channelReadWrite(Alpha);
        if (a->type() == raster.type()) {
            multiply(*a, raster, S->Offset());
        } else {
            const DataChannel converted(raster, a->type());
            multiply(*a, converted, S->Offset());
        }
    }
    // B was clipped to the plane, so equal sizes mean that it covers the whole plane and no crop
    // is needed.
    if (plane.size() == B.size()) return;
    PixelPlane cropped(plane.channelSet(FilterAll), plane.colorChannelType() ? plane.colorChannelType() : TypeUInt8,
                       B.size(), plane.profile());
    DataStorage::copy(cropped, plane, plane.channelSet(FilterAll), B, PointT<int>(0, 0));
    plane = cropped;
}

// The tests run from narrow to broad: the selection channel alone, Alpha, Mask, a single raster
// layer, and finally a composite. The first two returns of true or false skip ApplySelection, and
// the composite branch applies it itself, so the selection is not applied twice to one result.
// When false is returned, out has not been touched.
bool DataCursor::Calculate(PixelPlane& out) const
{
    if (!document) return false;
    const DocumentData* d = document.get();
    const SizeT<int> size = d->Size();
    const DataStorage::ChannelSet C = channels.filter(FilterColor), O = channels.filter(FilterAuxiliary);
    const shared_ptr<Selection>& S = d->GetSelection(selection, true);
    const int docType = d->SampleType();
    // The selection itself is being copied here, so its raster becomes the Gray pixels and is not
    // masked by itself.
    if (C.isEmpty() && O.contains(DataStorage::Selection)) {
        if (S && S->Raster()) out = PixelPlane(*S->Raster(), Gray);
        else out = PixelPlane(DataStorage::ChannelSet{Gray}, TypeUInt8, size);
        return true;
    }
    if (C.isEmpty() && !O.contains(Mask) && !O.contains(Alpha)) return false;
    const RasterLayer* L = singleRaster(d, layers);
    if (C.isEmpty() && !O.contains(Mask)) {
        out = PixelPlane(DataStorage::ChannelSet{Gray}, docType, size);
        DataChannel* g = out.channelReadWrite(Gray);
        // Alpha is delivered as Gray. Without a single raster layer that has an Alpha there is
        // nothing to read, and the result is full value everywhere.
        if (L && L->Plane() && L->Plane()->hasChannel(Alpha)) place(*g, *L->Plane()->channelReadOnly(Alpha), L->Offset());
        else fillMax(*g);
    } else if (C.isEmpty()) {
        out = PixelPlane(DataStorage::ChannelSet{Gray}, TypeUInt8, size);
        const shared_ptr<Layer>& any = layers.layers.size() == 1 ? d->GetLayer(layers.layers.front()) : shared_ptr<Layer>::Null();
        if (any && any->HasMask()) place(*out.channelReadWrite(Gray), *any->Mask(), any->MaskOffset());
    } else if (L) {
        const DataStorage::ChannelSet docColours = colourChannelsOf(d);
        // One channel out of several is delivered as Gray with the layer's Alpha. A document whose
        // only colour channel is the requested one goes to the other branch and keeps its own
        // channels and profile.
        if (C.count() == 1 && !(C == docColours)) {
            out = PixelPlane(DataStorage::ChannelSet{Gray, Alpha}, docType, size);
            if (const PixelPlane* p = L->Plane().data()) {
                if (p->hasChannel(C.front())) place(*out.channelReadWrite(Gray), *p->channelReadOnly(C.front()), L->Offset());
                if (p->hasChannel(Alpha)) place(*out.channelReadWrite(Alpha), *p->channelReadOnly(Alpha), L->Offset());
            }
        } else {
            out = PixelPlane(d->ChannelSet(), docType, size, d->Profile());
            if (const PixelPlane* p = L->Plane().data())
                DataStorage::copy(out, *p, p->channelSet(FilterAll), whole(p->size()), L->Offset());
            // The layer mask is multiplied into Alpha, as the copied plane has no place for a
            // separate mask.
            if (L->HasMask() && out.hasChannel(Alpha)) {
                DataChannel* a = out.channelReadWrite(Alpha);
                const DataChannel& m = *L->Mask();
                if (m.type() == a->type()) multiply(*a, m, L->MaskOffset());
                else multiply(*a, DataChannel(m, a->type()), L->MaskOffset());
            }
        }
    } else {
        shared_ptr<DocumentData> source = document;
        // A reduced document is built only when layers are named and the root has at least two
        // children; otherwise the document is composited as it stands.
        const bool reduce = !layers.layers.empty() && d->Root() && d->Root()->GetChildren().size() >= 2;
        if (reduce) {
            // The empty document takes over the channels, sample type, profile and size, so that
            // the layers duplicated into it at (0, 0) keep the same pixel grid.
            source = shared_ptr<DocumentData>(new DocumentData);
            source->SetChannelSet(d->ChannelSet());
            source->SetChannelType(DataStorage::ChannelType(docType));
            source->SetProfile(d->Profile());
            source->SetSize(size);
        }
        // Compositing runs in a workspace of its own, with thumbnails turned off, so the user's
        // workspace is not involved.
        WorkSpace temp(graphFactory ? graphFactory(false) : nullptr);
        temp.SetRenderGraphFactory(graphFactory);
        temp.SetGenerateThumbnail(false);
        snapshots_t s;
        s.records.push_back({source, QString()});
        temp.SetDocuments(s, QString(), true);
        if (reduce) {
            UserCommands::Duplicate(&temp, document, layers, PointT<int>(0, 0), QString(), QString());
            document = temp.Document();
            layers = temp.GetActiveLayers();
        }
        if (const DataPyramid* composite = temp.SG_DataPyramid()) out = planeOf(*composite);
        else out = PixelPlane(d->ChannelSet(), docType, size, d->Profile());
        ApplySelection(out, S);
        // The single channel is taken out only now because blending several layers needs the
        // complete set of channels.
        if (C.count() == 1 && !(out.channelSet(FilterColor) == C)) {
            PixelPlane reduced(DataStorage::ChannelSet{Gray, Alpha}, out.colorChannelType(), out.size());
            if (out.hasChannel(C.front())) place(*reduced.channelReadWrite(Gray), *out.channelReadOnly(C.front()), {0, 0});
            if (out.hasChannel(Alpha)) place(*reduced.channelReadWrite(Alpha), *out.channelReadOnly(Alpha), {0, 0});
            out = reduced;
        }
        return true;
    }
    ApplySelection(out, S);
    return true;
}

ClipboardMimeData::ClipboardMimeData(const WorkSpace* ws, const shared_ptr<DocumentData>& doc, unsigned sel,
                                     const DataStorage::ChannelSet& ch, const ActiveLayers& active)
    : DataCursor(ws, doc, sel, ch, active)
{
    // From the first payload on, a workspace that lets its document go has the clipboard's
    // payload forget it.
    static const bool installed = (WorkSpace::SetClipboardOwnerRelease(&forgetClipboardOwner), true);
    (void)installed;
}

QStringList ClipboardMimeData::formats() const
{
    QStringList f = QMimeData::formats();
    f << QString::fromLatin1(kImageFormat) << QString::fromLatin1(kClipboardFormat);
    return f;
}

const PixelPlane& ClipboardMimeData::Plane() const
{
    // An empty plane means not computed yet. If Calculate yields nothing the plane stays empty,
    // and the next call tries again.
    if (m_plane.width() < 1 || m_plane.height() < 1) Calculate(m_plane);
    return m_plane;
}

SizeT<int> ReducedClipboardSize(const SizeT<int>& size, int64_t bytes)
{
    // An image within the limit, or one without pixels, keeps its size; this also keeps zero out
    // of the divisions below.
    if (bytes <= kClipboardImageLimit || size.width <= 0 || size.height <= 0) return size;
    const int longer = std::max(size.width, size.height);
    // The longer side shrinks by limit / bytes, and the other follows from the aspect ratio. For
    // 10000 x 8000 at 8 bytes per pixel, 640000000 bytes, the longer side becomes 3277 and the
    // shorter 2622. Because both sides shrink by that factor, the result lands well under the
    // limit. The shorter side is held at 1 or more.
    const int n = int(std::round(double(longer) * double(kClipboardImageLimit) / double(bytes)));
    const double aspect = double(size.width) / double(size.height);
    if (aspect >= 1) return SizeT<int>(n, std::max(1, int(std::round(n / aspect))));
    return SizeT<int>(std::max(1, int(std::round(n * aspect))), n);
}

QVariant ClipboardMimeData::retrieveData(const QString& format, QVariant::Type type) const
{
    // Our own format only marks the payload; no bytes are delivered for it.
    if (format == QLatin1String(kClipboardFormat)) return QVariant();
    if (format == QLatin1String(kImageFormat) && m_imageState == 1) {
        // The image is built on the first request only. setImageData below stores it in the base
        // class, which answers later requests for it.
        m_imageState = 2;
        const PixelPlane& plane = Plane();
        QImage image;
        if (plane.width() > 0 && plane.height() > 0) {
            const int64_t bytes =
                int64_t(plane.pixelFormat(FilterAll).pixelSize()) * plane.width() * int64_t(plane.height());
            if (bytes <= kClipboardImageLimit) {
                DataStorage2QImage(image, plane, false);
            } else {
                const SizeT<int> to = ReducedClipboardSize(plane.size(), bytes);
                PixelPlane small(plane.pixelFormat(FilterAll), to, plane.profile());
                // The channel pairs are collected before the parallel call, so that each index
                // works on a destination channel of its own.
                std::vector<std::pair<DataChannel*, const DataChannel*>> pairs;
                for (DataStorage::Channel c : plane.channelSet(FilterAll))
                    pairs.emplace_back(small.channelReadWrite(c), plane.channelReadOnly(c));
                // Every channel's tiles in one call of the pool.
                DataStorage::gatherRanges(int(pairs.size()), [&](int i) {
                    scaleData<ScaleNearest>(pairs[size_t(i)].first, pairs[size_t(i)].second, whole(to), whole(plane.size()));
                });
                DataStorage2QImage(image, small, false);
            }
        }
        const_cast<ClipboardMimeData*>(this)->setImageData(image);
        return image;
    }
    return QMimeData::retrieveData(format, type);
}

DragAndDropMimeData::DragAndDropMimeData(const WorkSpace* ws, const shared_ptr<DocumentData>& doc, unsigned sel,
                                         const DataStorage::ChannelSet& ch, const ActiveLayers& active)
    : DataCursor(ws, doc, sel, ch, active)
{
}

QStringList DragAndDropMimeData::formats() const
{
    // Adds the drag marker to whatever formats the base class already reports; this class stores
    // no data under it.
    QStringList f = QMimeData::formats();
    f << QString::fromLatin1(kDragFormat);
    return f;
}

}  // namespace Nemro::Document
