/*
 * Carries out the selection, clipboard, clearing and guideline commands on a WorkSpace, and
 * switches the view aids on its image window. Changes to pixels go through write access inside a
 * transaction and are followed by an invalidation of the layer or selection concerned. Selections,
 * masks and layer planes have their own offsets in the document, so positions are converted by
 * subtracting the target's offset before an engine operation runs. PasteFromMimeData opens no
 * transaction itself; PasteFromClipboard does so around it and commits or rolls back by its
 * result.
 */
#include <QCoreApplication>
#include <QMessageBox>
#include <cmath>

#include "cmm/ColorTransfer.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "document/Clipboard.h"
#include "document/UserCommands.h"
#include "document/layers/EditRefusals.h"
#include "document/layers/RasterLayer.h"
#include "gpu/FastViewport.h"
#include "platform/Display.h"
#include "shell/TMacPasteboard.h"

namespace Nemro::Document {

using namespace Nemro::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using Detail::tRegion;

// Shows a modal error box, or writes the message to the log where nobody could close a box, so
// that a run without a display does not hang.
void ShowCriticalMessage(QWidget* parent, const QString& title, const QString& text)
{
    if (Platform::interactiveDialogsAvailable()) {
        QMessageBox::critical(parent, title, text, QMessageBox::Ok);
        return;
    }
    // The texts are passed as arguments of "%s" and not as the format, so a percent sign in them
    // does no harm.
    qWarning("%s: %s", qPrintable(title), qPrintable(text));
}

namespace {

// Gives 0 for no layer and for several, so the commands below treat both as having no single
// target.
unsigned selectionSingleId(const ActiveLayers& a) { return a.layers.size() == 1 ? a.layers.front() : 0; }

// Runs the body between begin and commit before returning. There is no way to cancel from inside:
// a body that returns early is still committed.
void selectionTransaction(WorkSpace* ws, const QString& name, const std::function<void()>& body)
{
    ws->BeginTransaction(name, QString(), BM_Command);
    body();
    ws->Commit();
}

// The channel's full area in its own coordinates, starting at (0, 0) whatever its offset in the
// document.
RectT<int> all(const DataChannel& c) { return RectT<int>(0, 0, c.width(), c.height()); }

// fillRect reads one raw sample through the pointer, so the variable must have the channel's
// sample type. Full is 65535 for 16 bits, 1.0 for float and 255 for the remaining case, which is
// treated as 8 bits.
void fillValue(DataChannel& c, bool set)
{
    if (c.type() == TypeUInt16) {
        const uint16_t v = set ? 65535 : 0;
        c.fillRect(all(c), &v);
    } else if (c.type() == TypeFloat) {
        const float v = set ? 1.0f : 0.0f;
        c.fillRect(all(c), &v);
    } else {
        const uint8_t v = set ? 255 : 0;
        c.fillRect(all(c), &v);
    }
}

// Runs a two-argument engine operation (target, arg placed at `at`) over their overlap.
void run2(DataProcessingPtr op, DataChannel& target, const DataChannel& arg, const PointT<int>& at)
{
    // The engine may have no operation for a combination of sample types; the target then stays as
    // it is.
    if (!op) return;
    DataProcessingResult r;
    r.channel = &target;
    // Limits the work to the target. An arg of 100 by 100 placed at (-20, 10) over a target of 200
    // by 200 leaves x 0 to 80 and y 10 to 110.
    r.region = tRegion<int>(RectT<int>(at.x, at.y, at.x + arg.width(), at.y + arg.height()) & all(target));
    if (r.region.isEmpty()) return;
    DataProcessing(*op, r, DataProcessingArgument{&target, {0, 0}}, DataProcessingArgument{&arg, at}, nullptr);
}

// G (and M) applied to the target at D: copied without M, interpolated by M with it.
void applyPaste(DataChannel& target, const DataChannel& G, const DataChannel* M, const PointT<int>& D)
{
    // The colour data is brought to the target's sample type first. M keeps its own type, since
    // the interpolation below is chosen for the type M has.
    const DataChannel g = G.type() == target.type() ? G : DataChannel(G, target.type());
    if (!M) {
        target.copy(g, all(g), D);
        return;
    }
    DataProcessingPtr op = GetDataProcessing_ipol3(target.type(), target.type(), g.type(), M->type());
    if (!op) return;
    DataProcessingResult r;
    r.channel = &target;
    r.region = tRegion<int>(RectT<int>(D.x, D.y, D.x + g.width(), D.y + g.height()) & all(target));
    if (r.region.isEmpty()) return;
    // The target is also the first argument, so the blend happens in place. G and M are both
    // placed at D, which means they must cover the same area.
    DataProcessing(*op, r, DataProcessingArgument{&target, {0, 0}}, DataProcessingArgument{&g, D},
                   DataProcessingArgument{M, D}, nullptr);
}

// Returns a borrowed pointer, or null without an active selection. Write access may exchange the
// object, so callers copy the id, offset and raster handle they need before asking for it.
const Selection* activeSelection(const WorkSpace* ws)
{
    const shared_ptr<Selection>& s = ws->Document()->GetSelection(ws->ActiveSelection());
    return s ? s.get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Selections

void UserCommands::SelectAll(WorkSpace* ws)
{
    if (!ws || !ws->Document()) return;
    selectionTransaction(ws, QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Select All")), [&] {
        Selection* s = nullptr;
        // CreateSelectionRaster returns the raster to write and sets s to its selection. The
        // invalidation comes after the fill, so that it concerns the final contents.
        if (DataChannel* r = ws->CreateSelectionRaster(s, true, false)) fillValue(*r, true);
        if (s) ws->InvalidateSelection(s->Id(), all(*s->Raster()), true);
    });
}

void UserCommands::Deselect(WorkSpace* ws)
{
    if (!ws || !ws->Document()) return;
    // Selection id 0 means that none is active. The selection object itself is not removed here,
    // which is what DeleteSelection is for.
    selectionTransaction(ws, QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Deselect")), [&] { ws->SetActiveSelection(0); });
}

void UserCommands::DeleteSelection(WorkSpace* ws, unsigned id)
{
    // Checked before the transaction, so an unknown id leaves no entry in the history.
    if (!ws || !ws->Document() || !ws->Document()->GetSelection(id)) return;
    selectionTransaction(ws, QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Delete Selection")), [&] { ws->RemoveSelection(id); });
}

// Locks or unlocks a selection, but first tries to return to a recorded state that already has the
// wanted lock. Only when no such state is restored does it record a new step.
void UserCommands::SetSelectionLocked(WorkSpace* ws, unsigned id, bool locked)
{
    if (!ws || !ws->Document() || !ws->Document()->GetSelection(id)) return;
    // The id is written in hexadecimal, so selection 26 gives "1aSelectionLock". The same tag is
    // put into the history name below, which ties the recorded step to this selection.
    const QString tag = QStringLiteral("%1SelectionLock").arg(QString::number(id, 16));
    // Answers for one document state: 1 when the selection has the wanted lock, 0 when it has the
    // other, -1 when the document or selection does not exist there. The wanted value comes
    // through v, because a lambda passed as a plain function cannot capture it.
    auto predicate = [](const shared_ptr<DocumentData>& d, unsigned sid, const void* v) {
        if (!d) return -1;
        const shared_ptr<Selection>& s = d->GetSelection(sid);
        if (!s) return -1;
        return s->IsLocked() == *static_cast<const bool*>(v) ? 1 : 0;
    };
    if (ws->SmartRestoreDocumentState(tag, id, &locked, predicate, WorkSpaceChangeFlags(WSC_ActiveSelection))) return;
    const QString name = QString::fromLatin1(locked ? QT_TRANSLATE_NOOP("UndoRedo", "Lock Selection") : QT_TRANSLATE_NOOP("UndoRedo", "Unlock Selection")) + QStringLiteral("{UT}") + tag;
    selectionTransaction(ws, name, [&] { ws->SetSelectionLocked(id, locked); });
}

// Replaces the active selection's raster with an inverted one of the document's size. Locked
// selections are left alone.
void UserCommands::SelectInverse(WorkSpace* ws)
{
    if (!ws || !ws->Document()) return;
    const Selection* s = activeSelection(ws);
    if (!s || s->IsLocked()) return;
    const unsigned id = s->Id();
    selectionTransaction(ws, QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Inverse select")), [&] {
        // The handle keeps the old pixels alive, and the offset is copied, because the selection
        // object may be exchanged by the write access further down.
        const Selection::RasterPtr old = s->Raster();
        const PointT<int> oldOffset = s->Offset();
        Selection::RasterPtr fresh(new DataChannel(ws->Document()->Size(), TypeUInt8));
        if (old) {
            DataChannel* f = fresh.exclusiveData();
            DataProcessingPtr op = GetDataProcessing_invert(f->type(), old->type());
            if (op) {
                DataProcessingResult r;
                r.channel = f;
                // The old raster may reach beyond the document. The region is cut to the new
                // raster, while the argument keeps its full offset so that pixels stay in place.
                r.region = tRegion<int>(RectT<int>(oldOffset.x, oldOffset.y, oldOffset.x + old->width(),
                                                   oldOffset.y + old->height()) &
                                        all(*f));
                if (!r.region.isEmpty())
                    DataProcessing(*op, r, DataProcessingArgument{old.data(), oldOffset}, nullptr);
            }
        }
        shared_ptr<DocumentData>& doc = ws->rwDocument();
        shared_ptr<Selection>& w = ws->rwGetSelection(doc, id, 0);
        if (!w) return;
        w->SetRaster(fresh);
        // The new raster is in document coordinates, so the old offset must go; keeping it would
        // shift the result.
        w->SetOffset(PointT<int>(0, 0));
        ws->InvalidateSelection(id, all(*fresh), true);
        ws->SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_SelectionContent));
    });
}

// ---------------------------------------------------------------------------------------------
// Clipboard

int UserCommands::ClipboardFlags(WorkSpace* ws)
{
    // Returns which clipboard actions are possible as bits: 2 when the single layer or selection
    // can be copied, 4 when merged content can be copied, and 1 added when the source may also be
    // changed. Without a document, a usable selection or a visible layer the result is 0.
    if (!ws || !ws->Document()) return 0;
    const DocumentData* d = ws->Document().get();
    const DataStorage::ChannelSet W = WorkingChannelsOf(ws);
    // With the selection itself as the working channel, it can be copied without regard to the
    // layers.
    if (W.contains(DataStorage::Selection)) return 2;
    const ActiveLayers& active = ws->GetActiveLayers();
    if (!d->GetSelection(ws->ActiveSelection(), true) || active.layers.empty()) return 0;
    bool anyVisible = false;
    for (unsigned id : active.layers)
        if (const shared_ptr<Layer>& l = d->GetLayer(id)) anyVisible |= l->IsCommonVisible();
    if (!anyVisible) return 0;
    const int m = MergeFlags(ws, active);
    const unsigned A = selectionSingleId(active);
    const shared_ptr<Layer>& layer = d->GetLayer(A);
    if (!layer) return m ? 4 : 0;
    // For one layer with a possible merge, copy is 6 and full is 7; without a merge they are 2 and
    // 3. The tests below decide between the two.
    const int copy = m ? 6 : 2, full = m ? 7 : 3;
    const DataStorage::ChannelSet O = W.filter(FilterAuxiliary);
    // Outside the mask, changing pixels needs a raster layer, and the working channels must be
    // colour alone or include Alpha. The mask is exempt because layers of other types can have one
    // too.
    if (!W.contains(Mask)) {
        if (layer->Type() != LayerTypeRaster) return copy;
        if (!O.isEmpty() && !O.contains(Alpha)) return copy;
    }
    const LayerLocks locks = d->TotalLayerLocks(A);
    if (locks & LockAll) return copy;
    // Clearing would alter transparency when Alpha or no auxiliary channel is chosen, so that
    // gives copy only. Work on another auxiliary channel leaves transparency alone.
    if (locks & LockTransparency) return (O.isEmpty() || O.contains(Alpha)) ? copy : full;
    if (locks & LockMask) return W.contains(Mask) ? copy : full;
    return full;
}

void UserCommands::CopyToClipboard(WorkSpace* ws)
{
    if (!ws || !ws->Document()) return;
    // The data object receives the document, selection, channels and layers as they are at this
    // moment. Copying changes nothing in the document, so there is no transaction.
    auto* data = new ClipboardMimeData(ws, ws->Document(), ws->ActiveSelection(), WorkingChannelsOf(ws),
                                       ws->GetActiveLayers());
    ProgramClipboard()->setMimeData(data, TMacPasteboard::Clipboard);
}

// Clears one channel of the single active layer inside the active selection: the mask, a single
// colour channel or Alpha. Locks are tested first, and a refusal is shown without opening a
// transaction.
void UserCommands::ClearAtSelection(WorkSpace* ws, const QString& historyName)
{
    if (!ws || !ws->Document()) return;
    const unsigned L = selectionSingleId(ws->GetActiveLayers());
    // Copies of the pointers keep the layer and the selection as they were while write access is
    // taken inside the transaction.
    const shared_ptr<Layer> layer = ws->Document()->GetLayer(L);
    const shared_ptr<Selection> S = ws->Document()->GetSelection(ws->ActiveSelection(), true);
    if (!layer || !S || !S->Raster()) return;
    const DataStorage::ChannelSet W = WorkingChannelsOf(ws);
    const DataStorage::ChannelSet O = W.filter(FilterAuxiliary);
    // Nothing is cleared in a channel the layer's locks keep: clearing the colour or alpha of
    // a layer whose transparent pixels are locked would show a hole the host never receives.
    {
        // The channel is chosen here by the same rule as in the transaction below, and the two
        // must stay in step, or the lock of one channel would be tested and another cleared. An
        // auxiliary channel without Alpha means the mask, a lone colour channel means itself, and
        // the rest means Alpha.
        const bool mask = !W.contains(Alpha) && !O.isEmpty();
        const DataStorage::Channel id = mask ? Mask : (!W.contains(Alpha) && W.count() == 1) ? W.front() : Alpha;
        const LayerLocks locks = ws->Document()->TotalLayerLocks(L);
        const LayerLocks keeps = mask ? LayerLocks(LockAll | LockMask)
                                 : id == Alpha ? LayerLocks(LockAll | LockTransparency)
                                               : LayerLocks(LockAll | LockColor);
        if (locks & keeps) {
            // Said as the brushes say it.
            const char* key = (locks & LockAll)  ? "All layer data locked"
                              : mask             ? "Layer mask data locked"
                              : id == Alpha      ? "Layer alpha channel locked"
                                                 : "Layer color data locked";
            ShowCriticalMessage(ws->ImageWindow(), QCoreApplication::translate("UndoRedo", "Clear"),
                                ws->LayerRefusalText(key, L));
            return;
        }
    }
    selectionTransaction(ws, historyName.isEmpty() ? QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Clear")) : historyName, [&] {
        DataChannel* target = nullptr;
        PointT<int> position = layer->Offset();
        DataStorage::Channel id = Alpha;
        if (!W.contains(Alpha) && !O.isEmpty()) {
            // The mask has its own offset, separate from that of the layer's pixels, so the target
            // and the position are changed together.
            target = ws->rwLayerMask(L);
            position = layer->MaskOffset();
            id = Mask;
        } else {
            if (!W.contains(Alpha) && W.count() == 1) id = W.front();
            if (PixelPlane* p = ws->rwRasterLayerPlane(L, -1)) target = p->channelReadWrite(id);
        }
        if (!target) return;
        const DataChannel& sel = *S->Raster();
        // Moves the selection into the target's coordinates. A selection at (50, 40) over a layer
        // at (30, 10) starts at (20, 30) in the layer's channel.
        const PointT<int> at(S->Offset().x - position.x, S->Offset().y - position.y);
        // Multiplies the target by the inverted selection: fully selected pixels become 0,
        // unselected ones keep their value, and partly selected ones are reduced in proportion,
        // which keeps soft edges soft.
        run2(GetDataProcessing_invert_mul(target->type(), target->type(), sel.type()), *target, sel, at);
        ws->InvalidateLayer(L, DataStorage::ChannelSet{int(id)}, true);
        ws->SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_LayerContent));
    });
}

// Fills whole channels with full or zero, without regard to the selection's shape. When the
// Selection channel is in the set, it alone is filled and the other channels are ignored.
void UserCommands::ClearChannels(WorkSpace* ws, const DataStorage::ChannelSet& channels, bool set,
                                 const QString& historyName)
{
    if (!ws || !ws->Document()) return;
    const QString name = historyName.isEmpty() ? QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Clear Channels")) : historyName;
    if (channels.contains(DataStorage::Selection)) {
        const unsigned sid = ws->ActiveSelection();
        if (!ws->Document()->GetSelection(sid)) return;
        selectionTransaction(ws, name, [&] {
            if (DataChannel* r = ws->rwSelectionRaster(sid)) {
                fillValue(*r, set);
                ws->InvalidateSelection(sid, all(*r), true);
            }
            ws->SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_SelectionContent));
        });
        return;
    }
    const unsigned L = selectionSingleId(ws->GetActiveLayers());
    if (!ws->Document()->GetLayer(L)) return;
    selectionTransaction(ws, name, [&] {
        // A copy, so that the original set can still name the changed channels in the invalidation
        // below. The mask is taken out of it because it is stored apart from the raster plane.
        DataStorage::ChannelSet rest = channels;
        if (rest.contains(Mask)) {
            if (DataChannel* m = ws->rwLayerMask(L)) fillValue(*m, set);
            rest.removeChannel(Mask);
        }
        if (!rest.isEmpty())
            if (PixelPlane* p = ws->rwRasterLayerPlane(L, -1))
                for (DataStorage::Channel c : rest)
                    if (DataChannel* ch = p->channelReadWrite(c)) fillValue(*ch, set);
        ws->InvalidateLayer(L, channels, true);
        ws->SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_LayerContent));
    });
}

void UserCommands::PasteFromClipboard(WorkSpace* ws, const QString& historyName)
{
    if (!ws || !ws->Document()) return;
    const QMimeData* data = ProgramClipboard()->mimeData(TMacPasteboard::Clipboard);
    if (!data) return;
    // The transaction opens before the paste because PasteFromMimeData changes the document
    // directly. When it returns false, after a refusal or halfway through, the rollback drops what
    // was done and no entry stays in the history.
    ws->BeginTransaction(historyName.isEmpty() ? QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Paste")) : historyName, QString(), BM_Command);
    if (PasteFromMimeData(ws, data, true)) ws->Commit();
    else ws->Rollback();
}

// Finds the document point on which pasted content is centred: the middle of the active selection,
// otherwise of the visible part of the image, otherwise of the document. The document must exist;
// this is not checked here.
PointT<int> UserCommands::PasteCenter(WorkSpace* ws, int mode)
{
    const SizeT<int> size = ws->Document()->Size();
    RectT<int> area(0, 0, size.width, size.height);
    const Selection* s = activeSelection(ws);
    // Mode 2 into the Selection channel ignores the selection's bounds, since the selection is
    // then the target and not a guide for the position.
    if (s && !(mode == 2 && WorkingChannelsOf(ws).contains(DataStorage::Selection))) {
        RectT<int> b = s->OpacityBounds();
        if (!b.isEmpty()) {
            // The bounds are relative to the raster, so they are moved by its offset and cut to
            // the document. If nothing remains, the whole document is used.
            b = b.translated(s->Offset()) & RectT<int>(0, 0, size.width, size.height);
            if (!b.isEmpty()) area = b;
        }
    } else if (ws->ImageWindow() && ws->ImageWindow()->MasterViewport()) {
        GPU::FastViewport* v = ws->ImageWindow()->MasterViewport();
        const PointT<double> a = v->Viewport2Image(PointT<double>(0, 0));
        const PointT<double> b = v->Viewport2Image(PointT<double>(v->width(), v->height()));
        area = RectT<int>(int(std::round(a.x)), int(std::round(a.y)), int(std::round(b.x)), int(std::round(b.y)));
    }
    PointT<int> c((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    // A view scrolled past the edge can have its middle outside the document: x from -300 to 100
    // gives -100, which becomes 0. The inner max keeps the upper limit from falling below the
    // lower one, which std::clamp requires.
    c.x = std::clamp(c.x, 0, std::max(0, size.width - 1));
    c.y = std::clamp(c.y, 0, std::max(0, size.height - 1));
    return c;
}

// Pastes into the working channel when intoActive is set and one suitable channel is chosen,
// otherwise as new layers. It expects an open transaction and may return false after changes have
// begun, so the caller has to roll back then.
bool UserCommands::PasteFromMimeData(WorkSpace* ws, const QMimeData* data, bool intoActive)
{
    if (!ws || !ws->Document() || !data) return false;
    const DocumentData* d = ws->Document().get();
    const DataCursor* cursor = nullptr;
    // The program's own data arrives in two forms, from the clipboard or from a drag, and both
    // serve as a DataCursor. clip stays null for a drag, which pixelsOf uses to tell them apart.
    const ClipboardMimeData* clip = qobject_cast<const ClipboardMimeData*>(data);
    if (auto* drag = qobject_cast<const DragAndDropMimeData*>(data)) cursor = drag;
    else if (clip) cursor = clip;
    PixelPlane imagePlane;
    DataStorage::ChannelSet sourceChannels;
    if (cursor) {
        sourceChannels = cursor->channels;
    } else if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (image.isNull()) return false;
        QImage2DataStorage(imagePlane, image, false, true);
        sourceChannels = imagePlane.channelSet(FilterAll);
        // An image from elsewhere carries no channel choice, so it always becomes a new layer.
        // This also keeps cursor non-null wherever the channel paste uses it.
        intoActive = false;
    } else {
        return false;
    }
    const DataStorage::ChannelSet SC = sourceChannels.filter(FilterColor), SO = sourceChannels.filter(FilterAuxiliary);
    const DataStorage::ChannelSet W = WorkingChannelsOf(ws);
    const DataStorage::ChannelSet WC = W.filter(FilterColor), WO = W.filter(FilterAuxiliary);
    const unsigned A = selectionSingleId(ws->GetActiveLayers());
    // Fetches the pixels of either form. It relies on cursor being set, so it may be called only
    // for the program's own data, and it returns false when there is nothing to paste.
    auto pixelsOf = [&](PixelPlane& out) -> bool {
        if (clip) {
            out = clip->Plane();
            return out.width() > 0 && out.height() > 0;
        }
        return cursor->Calculate(out);
    };

    // Into the working channel of the active layer or selection.
    if (intoActive && cursor && d->Root() && !d->Root()->GetChildren().empty()) {
        // The other-channels paste needs Selection, Mask or Alpha chosen on its own: the composite
        // state's working channels hold Alpha beside the colour channels, and a paste there makes
        // a new layer.
        int mode = 0;
        // Mode 2 targets an auxiliary channel, mode 1 a single colour channel. In a document whose
        // only colour channel is the chosen one, the two sets are equal, mode stays 0 and a new
        // layer is made.
        if (WC.isEmpty() && (WO.contains(DataStorage::Selection) || (A && (WO.contains(Mask) || WO.contains(Alpha)))))
            mode = 2;
        else if (WC.count() == 1 && A && !(WC == d->ChannelSet().filter(FilterColor)))
            mode = 1;
        if (mode) {
            // The first matching reason wins, going from the layer as a whole to the particular
            // channel, so the message names the most general obstacle. An empty text means the
            // paste may go on.
            QString refusal;
            if (WO.contains(DataStorage::Selection)) {
                const Selection* s = activeSelection(ws);
                if (s && s->IsLocked()) refusal = EditRefusalText(QT_TRANSLATE_NOOP("Brushes", "Selection data locked"));
            } else {
                const shared_ptr<Layer>& layer = d->GetLayer(A);
                const LayerLocks locks = d->TotalLayerLocks(A);
                if (!layer) refusal = EditRefusalText(QT_TRANSLATE_NOOP("Brushes", "Layer inaccessible"));
                else if (locks & LockAll) refusal = EditRefusalText(QT_TRANSLATE_NOOP("Brushes", "All layer data locked"));
                else if (!d->IsLayerVisible(A)) refusal = EditRefusalText(QT_TRANSLATE_NOOP("Brushes", "Layer inaccessible"));
                else if (mode == 1) {
                    if (layer->Type() != LayerTypeRaster)
                        refusal = EditRefusalText(QT_TRANSLATE_NOOP("Brushes", "Layer data has non-raster type"));
                    else if (locks & LockColor) refusal = EditRefusalText(QT_TRANSLATE_NOOP("Brushes", "Layer color data locked"));
                    else if (!layer->BlendChannels().contains(WC.front()))
                        refusal = EditRefusalText(QT_TRANSLATE_NOOP("Brushes", "Color channel disabled in 'Blending Options'"));
                } else if (WO.contains(Alpha)) {
                    if (layer->Type() != LayerTypeRaster)
                        refusal = EditRefusalText(QT_TRANSLATE_NOOP("Brushes", "Layer data has non-raster type"));
                    else if (locks & LockTransparency)
                        refusal = ws->LayerRefusalText(QT_TRANSLATE_NOOP("Brushes", "Layer alpha channel locked"), A);
                } else if (WO.contains(Mask) && (locks & LockMask)) {
                    refusal = EditRefusalText(QT_TRANSLATE_NOOP("Brushes", "Layer mask data locked"));
                }
            }
            if (!refusal.isEmpty()) {
                ShowCriticalMessage(ws->ImageWindow(), QCoreApplication::translate("UndoRedo", "Paste"), refusal);
                return false;
            }
            PixelPlane source;
            if (!pixelsOf(source)) return false;
            DataChannel G = source.hasChannel(Gray) ? DataChannel(*source.channelReadOnly(Gray))
                                                    : DataChannel(source.size(), source.colorChannelType());
            // One channel can take only one plane of values, so a colour source is converted to
            // grey by the colour engine first. The channel allocated above is then replaced by the
            // result.
            if (!source.hasChannel(Gray)) {
                PixelPlane gray(DataStorage::ChannelSet{Gray}, source.colorChannelType(), source.size());
                CMM::copy(gray, source, RectT<int>(0, 0, source.width(), source.height()), PointT<int>(0, 0));
                G = DataChannel(*gray.channelReadOnly(Gray));
            }
            // M points into source, which therefore has to live until the paste is finished.
            const DataChannel* M = source.hasChannel(Alpha) ? source.channelReadOnly(Alpha) : nullptr;
            const PointT<int> centre = PasteCenter(ws, mode);
            // The top left corner in document coordinates. With the centre at (400, 300) and
            // pixels of 101 by 50, integer division gives (350, 275).
            const PointT<int> P(centre.x - G.width() / 2, centre.y - G.height() / 2);
            if (!WO.contains(DataStorage::Selection)) {
                const shared_ptr<Layer> layer = d->GetLayer(A);
                DataChannel* target = nullptr;
                PointT<int> position;
                DataStorage::ChannelSet changed;
                if (WO.contains(Mask)) {
                    target = ws->rwLayerMask(A);
                    position = layer->MaskOffset();
                    changed = WO;
                } else {
                    // Colour wins if present; otherwise the auxiliary set is used. In both modes
                    // that reach this point its first channel is the one written.
                    changed = WC.isEmpty() ? WO : WC;
                    if (PixelPlane* p = ws->rwRasterLayerPlane(A, -1)) target = p->channelReadWrite(changed.front());
                    position = layer->Offset();
                }
                if (!target) return false;
                applyPaste(*target, G, M, PointT<int>(P.x - position.x, P.y - position.y));
                ws->InvalidateLayer(A, changed, true);
                // After the paste, the selection is made anew from M, so it follows the pasted
                // shape. P is used without the layer's offset here, because this raster is in
                // document coordinates.
                Selection* s = nullptr;
                if (DataChannel* R = ws->CreateSelectionRaster(s, true, false)) {
                    if (!M) fillValue(*R, true);
                    else R->copy(M->type() == R->type() ? *M : DataChannel(*M, R->type()), all(*M), P);
                }
            } else {
                const Selection* s = activeSelection(ws);
                if (!s) return false;
                // The id and offset are read before rwSelectionRaster, after which s may no longer
                // be the current object.
                const unsigned sid = s->Id();
                const PointT<int> offset = s->Offset();
                DataChannel* target = ws->rwSelectionRaster(sid);
                if (!target) return false;
                applyPaste(*target, G, M, PointT<int>(P.x - offset.x, P.y - offset.y));
                ws->InvalidateSelection(sid, all(*target), true);
            }
            return true;
        }
    }

    // New layers.
    const PointT<int> centre = PasteCenter(ws, 0);
    PixelPlane pixels;
    if (cursor) {
        const DocumentData* pd = cursor->document.get();
        if (!pd) return false;
        // True when the copied channels are only a part of the picture: one colour channel out of
        // several, or an auxiliary channel without colour. Such content has no layers to duplicate
        // and has to be pasted as pixels.
        const bool X = (SC.count() == 1 && !(SC == pd->ChannelSet().filter(FilterColor))) ||
                       (SC.isEmpty() && (SO.contains(DataStorage::Selection) || SO.contains(Mask) || SO.contains(Alpha)));
        const bool asPixels = cursor->selection != 0 || X || cursor->layers.layers.empty();
        if (!asPixels) {
            // Whole layers keep their places relative to each other and move together, so that the
            // middle of the source document meets the centre. For a source of 1000 by 800 and a
            // centre of (600, 500) the shift is (100, 100).
            const PointT<int> offset(centre.x - pd->Size().width / 2, centre.y - pd->Size().height / 2);
            ws->Duplicate(cursor->document, cursor->layers, offset);
            return true;
        }
        if (!pixelsOf(pixels)) return false;
    } else {
        pixels = imagePlane;
    }
    const auto pos = GetLayerInsertionPosition(ws, ws->GetActiveLayers(), InsertAbove);
    auto* raw = new RasterLayer;
    shared_ptr<Layer> layer(raw);
    raw->SetName(ws->NextLayerName(LayerTypeRaster));
    raw->SetBlendChannels(d->ChannelSet());
    raw->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    // The plane has the pasted size but the document's channels, sample type and profile, so the
    // new layer fits the document whatever the source was.
    Layer::PlanePtr plane(new PixelPlane(d->ChannelSet(), d->SampleType(), pixels.size(), d->Profile()));
    PixelPlane* target = plane.exclusiveData();
    // The colour channels go through the colour engine: an RGB image pasted into a CMYK or Lab
    // document is converted, not copied channel by channel.
    CMM::copy(*target, pixels, RectT<int>(0, 0, pixels.width(), pixels.height()), PointT<int>(0, 0));
    // Alpha is handled apart from the colour conversion: copied in the target's sample type if the
    // source has it, otherwise filled as fully opaque.
    if (target->hasChannel(Alpha)) {
        if (pixels.hasChannel(Alpha)) {
            const DataChannel* a = pixels.channelReadOnly(Alpha);
            DataChannel* t = target->channelReadWrite(Alpha);
            t->copy(a->type() == t->type() ? *a : DataChannel(*a, t->type()), all(*a), PointT<int>(0, 0));
        } else {
            fillValue(*target->channelReadWrite(Alpha), true);
        }
    }
    raw->SetPlane(plane);
    raw->SetOffset(PointT<int>(centre.x - pixels.width() / 2, centre.y - pixels.height() / 2));
    // The layer is complete before it enters the document. No commit follows here, since the
    // transaction belongs to the caller.
    ws->internalAddLayer(layer, true, pos.first, pos.second, InsertAbove);
    return true;
}

// ---------------------------------------------------------------------------------------------
// View switches and guides

namespace {
// Gives null without a workspace or image window, and the switches below then do nothing. They
// change the view and not the document, so they record no history.
DataView::Assistant* assistantOf(WorkSpace* ws)
{
    return ws && ws->ImageWindow() ? ws->ImageWindow()->GetAssistantRW() : nullptr;
}
}  // namespace

void UserCommands::SetRulersEnabled(WorkSpace* ws, bool on)
{
    if (auto* a = assistantOf(ws)) a->SetRulersEnabled(on);
}

void UserCommands::SetGridEnabled(WorkSpace* ws, bool on)
{
    if (auto* a = assistantOf(ws)) a->SetGridEnabled(on);
}

void UserCommands::SetGuidelinesEnabled(WorkSpace* ws, bool on)
{
    if (auto* a = assistantOf(ws)) a->SetGuidelinesEnabled(on);
}

void UserCommands::SetSnapEnabled(WorkSpace* ws, bool on)
{
    if (auto* a = assistantOf(ws)) a->SetSnapEnabled(on);
}

void UserCommands::SetSnapMode(WorkSpace* ws, DataView::SnapModes mode)
{
    if (auto* a = assistantOf(ws)) a->SetSnapMode(mode);
}

void UserCommands::SetGuidelinesLocked(WorkSpace* ws, bool on)
{
    if (auto* a = assistantOf(ws)) a->SetGuidelinesLocked(on);
}

// Guidelines can be in two places: stored in the document's metadata and shown by the window's
// assistant. Both are cleared, and nothing is recorded when neither holds any.
void UserCommands::ClearGuidelines(WorkSpace* ws)
{
    if (!ws || !ws->Document()) return;
    const DocumentData* d = ws->Document().get();
    bool stored = false;
    if (d->GetMetaData()) {
        const shared_ptr<MetaDataSection>& s = d->GetMetaData()->GetSection("/NEMRO");
        stored = s && (s->GetValue("GuidelinesHorz").isValid() || s->GetValue("GuidelinesVert").isValid());
    }
    DataView::Assistant* a = assistantOf(ws);
    if (!stored && !(a && !a->GetGuidelines().empty())) return;
    // Both cases record a step under the same name. With nothing stored the body is empty, since
    // only the assistant's guidelines have to go.
    if (stored)
        selectionTransaction(ws, QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Clear Guidelines")), [&] {
            shared_ptr<MetaDataSection>& s = ws->MetaData_rwGetSection("/NEMRO");
            if (!s) return;
            // Detaches the section from other holders before values are deleted, so that a state
            // sharing it keeps its guidelines.
            s.ExclusiveData();
            s->DeleteValue("GuidelinesHorz");
            s->DeleteValue("GuidelinesVert");
        });
    else
        selectionTransaction(ws, QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Clear Guidelines")), [] {});
    // Done after the transaction, in both cases, and skipped when there is no window.
    if (a) a->SetGuidelines({});
}

}  // namespace Nemro::Document
