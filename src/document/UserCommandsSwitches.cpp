/*
 * Puts layer switches (visibility, effects, mask link, mask use, locks) and mask or alpha merges
 * into the selection on the undo history. A single-layer switch works out the wanted value and
 * gives `toggle` a tag, a predicate and a setter; the workspace history is asked first, and only
 * if it declines does a new transaction run the setter. The two selection commands take a channel,
 * offset and opaque bounds from the layer and share `applyToSelection`, which lines the source up
 * with the selection raster and has `mergeInto` combine the pixels. When the layer checks fail, a
 * command returns before any transaction begins.
 */
#include "document/UserCommands.h"

#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"

namespace Nemro::Document {

namespace {

// Zero stands for "no single layer": an empty set and a multiple one both give 0, so callers test
// the id before using it.
unsigned switchSingleId(const ActiveLayers& a) { return a.layers.size() == 1 ? a.layers.front() : 0; }

// The id is written in hexadecimal: "%1LayerVisible" with id 26 becomes "1aLayerVisible". The
// format needs its %1, or tags of different layers would be equal.
QString userTag(const char* format, unsigned id)
{
    return QString::fromLatin1(format).arg(QString::number(id, 16));
}

// The switch of one layer: first offered to the history's merging of equal toggles, else one
// tagged transaction.
template <typename V>
void toggle(WorkSpace* ws, unsigned id, const char* tagFormat, const QString& name, const V& value,
            int (*predicate)(const shared_ptr<DocumentData>&, unsigned, const void*),
            const std::function<void()>& setter)
{
    const QString tag = userTag(tagFormat, id);
    // `value` travels as an untyped address, so the predicate must cast it back to exactly the V
    // passed here. The predicates below answer 1 if the snapshot already holds the value, 0 if it
    // differs, and -1 if the snapshot cannot be compared. On true the command is finished and the
    // setter never runs.
    if (ws->SmartRestoreDocumentState(tag, id, &value, predicate,
                                      WorkSpaceChangeFlags(WSC_LayerContent | WSC_LayerProperties)))
        return;
    // The stored name carries the same tag that was offered above, as in "Hide
    // Layer{UT}1aLayerVisible".
    ws->BeginTransaction(name + QStringLiteral("{UT}") + tag, QString(), BM_Command);
    setter();
    ws->Commit();
}

// The layer of `id` in a snapshot, or null.
const Layer* layerIn(const shared_ptr<DocumentData>& d, unsigned id)
{
    if (!d) return nullptr;
    const shared_ptr<Layer>& l = d->GetLayer(id);
    // The pointer is borrowed from the snapshot and stays good only while something still owns the
    // layer.
    return l ? l.get() : nullptr;
}

// `value` must point to a bool. With the bit clear in the snapshot, a wanted true gives 0 and a
// wanted false gives 1; a missing layer gives -1.
int stateBit(const shared_ptr<DocumentData>& d, unsigned id, const void* value, eLayerState bit)
{
    const Layer* l = layerIn(d, id);
    if (!l) return -1;
    return l->State().testFlag(bit) == *static_cast<const bool*>(value) ? 1 : 0;
}

// The single active layer of an existing layer, else 0.
unsigned existingSingle(WorkSpace* ws, const ActiveLayers& active)
{
    if (!ws || !ws->Document()) return 0;
    const unsigned id = switchSingleId(active);
    return id && ws->Document()->GetLayer(id) ? id : 0;
}

// Bundles the effect's position with its wanted state, because the predicate receives just one
// pointer.
struct EffectValue {
    int index;
    bool disabled;
};

}  // namespace

// Bit 1 means some layer is hidden, bit 2 that some layer is visible. Two visible layers and one
// hidden give 3, a mixed state; 0 means there was nothing to count.
int UserCommands::CommonVisibleFlags(WorkSpace* ws, const ActiveLayers& active)
{
    if (!ws || !ws->Document() || active.layers.empty()) return 0;
    int hidden = 0, visible = 0;
    for (unsigned id : active.layers) {
        const shared_ptr<Layer>& l = ws->Document()->GetLayer(id);
        if (!l) continue;  // a layer that is gone counts neither way
        (l->IsCommonVisible() ? visible : hidden)++;
    }
    return (hidden ? 1 : 0) | (visible ? 2 : 0);
}

void UserCommands::SetLayersCommonVisible(WorkSpace* ws, const ActiveLayers& active, bool visible,
                                          const QString& historyName)
{
    if (!ws || !ws->Document() || active.layers.empty()) return;
    // Only a lone layer goes through `toggle` and its tag; several layers always get a plain
    // transaction of their own.
    if (active.layers.size() == 1) {
        const unsigned id = active.layers.front();
        if (!ws->Document()->GetLayer(id)) return;
        const QString name =
            historyName.isEmpty() ? QString::fromLatin1(visible ? QT_TRANSLATE_NOOP("UndoRedo", "Show Layer") : QT_TRANSLATE_NOOP("UndoRedo", "Hide Layer")) : historyName;
        // The predicate captures nothing, since it has to convert to a plain function pointer. The
        // setter may capture locals by reference because `toggle` calls it, if at all, before
        // returning.
        toggle(
            ws, id, "%1LayerVisible", name, visible,
            [](const shared_ptr<DocumentData>& d, unsigned l, const void* v) { return stateBit(d, l, v, LayerVisible); },
            [&] { ws->SetLayerCommonVisible(id, visible); });
        return;
    }
    const QString name =
        historyName.isEmpty() ? QString::fromLatin1(visible ? QT_TRANSLATE_NOOP("UndoRedo", "Show Layers") : QT_TRANSLATE_NOOP("UndoRedo", "Hide Layers")) : historyName;
    ws->BeginTransaction(name, QString(), BM_Command);
    ws->SetLayerCommonVisible(active, visible);
    ws->Commit();
}

// Despite the plural name, this acts only when exactly one layer is active and it exists.
void UserCommands::SetLayersAllEffectsDisabled(WorkSpace* ws, const ActiveLayers& active, bool disabled)
{
    const unsigned id = existingSingle(ws, active);
    if (!id) return;
    toggle(
        ws, id, "%1LayerEffectsDisable",
        QString::fromLatin1(disabled ? QT_TRANSLATE_NOOP("UndoRedo", "Disable All Effects") : QT_TRANSLATE_NOOP("UndoRedo", "Enable All Effects")), disabled,
        [](const shared_ptr<DocumentData>& d, unsigned l, const void* v) {
            return stateBit(d, l, v, LayerEffectsDisabled);
        },
        [&] { ws->SetLayerAllEffectsDisabled(id, disabled); });
}

void UserCommands::SetLayerEffectDisabled(WorkSpace* ws, const ActiveLayers& active, bool disabled)
{
    const unsigned id = existingSingle(ws, active);
    if (!id || !active.effectsSelected || active.effects.size() != 1) return;
    const EffectValue value{active.effects.front(), disabled};
    const int count = int(ws->Document()->GetLayer(id)->Effects().size());
    // With two effects, only indexes 0 and 1 pass; anything else leaves without a history step.
    if (value.index < 0 || value.index >= count) return;
    toggle(
        ws, id, "%1LayerEffectDisable", QString::fromLatin1(disabled ? QT_TRANSLATE_NOOP("UndoRedo", "Disable Effect") : QT_TRANSLATE_NOOP("UndoRedo", "Enable Effect")), value,
        [](const shared_ptr<DocumentData>& d, unsigned l, const void* v) {
            const Layer* layer = layerIn(d, l);
            const auto* e = static_cast<const EffectValue*>(v);
            // The index was checked against the current document, but a snapshot may hold a
            // shorter effect list, so it is checked again before use.
            if (!layer || e->index < 0 || e->index >= int(layer->Effects().size())) return -1;
            const auto& effect = layer->Effects()[size_t(e->index)];
            if (!effect) return -1;
            return effect->IsDisabled() == e->disabled ? 1 : 0;
        },
        [&] { ws->SetLayerEffectDisabled(id, value.index, disabled); });
}

void UserCommands::SetLayerMaskLinked(WorkSpace* ws, const ActiveLayers& active, bool linked)
{
    const unsigned id = existingSingle(ws, active);
    if (!id) return;
    toggle(
        ws, id, "%1LinkMask", QString::fromLatin1(linked ? QT_TRANSLATE_NOOP("UndoRedo", "Layer Link Mask") : QT_TRANSLATE_NOOP("UndoRedo", "Layer Unlink Mask")), linked,
        [](const shared_ptr<DocumentData>& d, unsigned l, const void* v) {
            return stateBit(d, l, v, LayerMaskLinked);
        },
        [&] { ws->SetLayerMaskLinked(id, linked); });
}

// A disabled mask is expressed as the Mask channel missing from the layer's blend channels. The
// value is therefore the whole channel set, with the other channels kept as they are.
void UserCommands::SetLayerMaskDisabled(WorkSpace* ws, const ActiveLayers& active, bool disabled)
{
    const unsigned id = existingSingle(ws, active);
    if (!id) return;
    DataStorage::ChannelSet value = ws->Document()->GetLayer(id)->BlendChannels();
    if (disabled) value.removeChannel(DataStorage::Mask);
    else value.addChannel(DataStorage::Mask);
    toggle(
        ws, id, "%1DisableMask", QString::fromLatin1(disabled ? QT_TRANSLATE_NOOP("UndoRedo", "Disable Layer Mask") : QT_TRANSLATE_NOOP("UndoRedo", "Enable Layer Mask")), value,
        [](const shared_ptr<DocumentData>& d, unsigned l, const void* v) {
            const Layer* layer = layerIn(d, l);
            if (!layer) return -1;
            DataStorage::ChannelSet want = *static_cast<const DataStorage::ChannelSet*>(v);
            DataStorage::ChannelSet have = layer->BlendChannels();
            // Mask is compared apart from the rest. If the other channels differ, the snapshot
            // differs by more than this switch and the answer is -1; if they agree, Mask alone
            // decides between 1 and 0.
            const bool wantMask = want.contains(DataStorage::Mask), haveMask = have.contains(DataStorage::Mask);
            want.removeChannel(DataStorage::Mask);
            have.removeChannel(DataStorage::Mask);
            if (!(want == have)) return -1;
            return wantMask == haveMask ? 1 : 0;
        },
        [&] { ws->SetLayerBlendChannels(id, value); });
}

void UserCommands::SetLayerLock(WorkSpace* ws, const ActiveLayers& active, eLayerLocks locks, int operation)
{
    const unsigned id = existingSingle(ws, active);
    if (!id) return;
    const LayerLocks current = ws->Document()->GetLayer(id)->Locks();
    // -1 replaces the locks, any other nonzero value adds to them, and 0 removes them. With
    // current bits 101 and `locks` 001, the results are 001, 101 and 100.
    const LayerLocks value = operation == -1  ? LayerLocks(locks)
                             : operation != 0 ? current | locks
                                              : current & ~LayerLocks(locks);
    toggle(
        ws, id, "%1Lock", QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Lock State Changed")), value,
        [](const shared_ptr<DocumentData>& d, unsigned l, const void* v) {
            const Layer* layer = layerIn(d, l);
            if (!layer) return -1;
            return layer->Locks() == *static_cast<const LayerLocks*>(v) ? 1 : 0;
        },
        [&] { ws->SetLayerLocks(id, value); });
}

namespace {

using DataStorage::DataChannel;
using Detail::PointT;
using Detail::RectT;

// The merge step over `region` (target coordinates): source placed at `at`.
void mergeInto(DataChannel& target, const DataChannel& source, const PointT<int>& at, const RectT<int>& region,
               UserCommands::eSelectionMerge merge)
{
    const RectT<int> whole(0, 0, target.width(), target.height());
    // The minimum taken further down reaches only pixels within the region, so an intersect has to
    // clear the rest separately.
    if (merge == UserCommands::SelectionIntersect) {
        // Everything outside the region goes first.
        Detail::tRegion<int> outside(whole);
        outside.Exclude(region);
        const uint8_t zero8 = 0;
        const uint16_t zero16 = 0;
        const float zeroF = 0;
        // `fillRect` takes an untyped pointer, so the zero must have the target's own pixel type;
        // types other than 16-bit and float use the 8-bit one.
        const void* zero = target.type() == DataStorage::TypeUInt16 ? static_cast<const void*>(&zero16)
                           : target.type() == DataStorage::TypeFloat ? static_cast<const void*>(&zeroF)
                                                                      : static_cast<const void*>(&zero8);
        for (const RectT<int>& r : outside) target.fillRect(r, zero);
    }
    // Clips to the target and to the source's placed rectangle. A 50x50 source at (80, -10) over a
    // 100x100 target leaves at most x 80 to 100 and y 0 to 40. An empty area ends the merge,
    // though an intersect has already cleared its outside.
    const RectT<int> area = region & whole & RectT<int>(at.x, at.y, at.x + source.width(), at.y + source.height());
    if (area.isEmpty()) return;
    // A converted copy is made only when the types differ. It must live until the processing call,
    // because `src` may refer to it.
    const DataChannel converted = source.type() == target.type() ? DataChannel() : DataChannel(source, target.type());
    const DataChannel& src = source.type() == target.type() ? source : converted;
    DataStorage::DataProcessingPtr op;
    switch (merge) {
    case UserCommands::SelectionInclude: op = DataStorage::GetDataProcessing_alpha_blend(target.type(), target.type(), src.type()); break;
    case UserCommands::SelectionExclude: op = DataStorage::GetDataProcessing_invert_mul(target.type(), target.type(), src.type()); break;
    default: op = DataStorage::GetDataProcessing_min(target.type(), target.type(), src.type()); break;
    }
    if (!op) return;
    if (merge == UserCommands::SelectionInclude) op->setOpacity(1.0f);
    DataStorage::DataProcessingResult r;
    r.channel = &target;
    r.region = Detail::tRegion<int>(area);
    // The target is both input and result, so the merge happens in place.
    DataStorage::DataProcessing(*op, r, DataStorage::DataProcessingArgument{&target, {0, 0}},
                                DataStorage::DataProcessingArgument{&src, at}, nullptr);
}

void applyToSelection(WorkSpace* ws, UserCommands::eSelectionMerge merge, const char* const names[3],
                      const DataChannel& source, const PointT<int>& sourceOffset, const RectT<int>& opaque)
{
    // The transaction opens before the raster is requested, so a selection created on demand
    // belongs to the same undo step. The clamp keeps the name index within the three entries.
    ws->BeginTransaction(QString::fromLatin1(names[std::clamp(int(merge), 0, 2)]), QString(), BM_Command);
    Selection* selection = nullptr;
    DataChannel* S = ws->CreateSelectionRaster(selection, true, true);
    if (!S || !selection) {
        // The transaction is already open, so even this early exit has to close it.
        ws->Commit();
        return;
    }
    const unsigned id = selection->Id();
    // Converts document coordinates to selection raster coordinates: a source at x 30 and a
    // selection at x 10 give 20.
    const PointT<int> d(sourceOffset.x - selection->Offset().x, sourceOffset.y - selection->Offset().y);
    const RectT<int> R = opaque.translated(d);
    const int W = S->width(), H = S->height();
    const bool outside = !R.isEmpty() && (R.left < 0 || R.top < 0 || R.right > W || R.bottom > H);
    // Only an include can add coverage beyond the raster, so the other merges never need a larger
    // one.
    if (merge == UserCommands::SelectionInclude && outside) {
        // For a 100x80 raster and R from (-20, 10) to (50, 120), U runs from (-20, 0) to (100,
        // 120). The old pixels are then copied to (20, 0).
        const RectT<int> U(std::min(R.left, 0), std::min(R.top, 0), std::max(R.right, W), std::max(R.bottom, H));
        Selection::RasterPtr grown(new DataChannel(U.size(), S->type()));
        DataChannel* g = grown.exclusiveData();
        g->copy(*S, RectT<int>(0, 0, W, H), PointT<int>(-U.left, -U.top));
        mergeInto(*g, source, PointT<int>(d.x - U.left, d.y - U.top), R.translated(-U.left, -U.top), merge);
        ws->SetSelectionRaster(id, grown);
        // Moving the selection by U's origin cancels the shift of the copied pixels, so they keep
        // their place in the document.
        ws->TranslateSelection(id, PointT<int>(U.left, U.top));
    } else {
        mergeInto(*S, source, d, R, merge);
        // `mergeInto` wrote straight into the raster without a workspace setter, so the change is
        // announced by hand, with flags depending on whether this selection is the active one.
        ws->SendWorkSpaceChanges(WorkSpaceChangeFlags(id == ws->ActiveSelection() ? 0x600 : 0x100));
    }
    ws->Commit();
}

}  // namespace

void UserCommands::ApplyMaskToSelection(WorkSpace* ws, const ActiveLayers& active, eSelectionMerge merge)
{
    const unsigned id = existingSingle(ws, active);
    if (!id) return;
    const shared_ptr<Layer> layer = ws->Document()->GetLayer(id);
    if (!layer->HasMask()) return;
    // Indexed by the numeric merge value in `applyToSelection`, so the order must follow the enum.
    static const char* const names[3] = {QT_TRANSLATE_NOOP("UndoRedo", "Include Mask to Selection"), QT_TRANSLATE_NOOP("UndoRedo", "Exclude Mask from Selection"),
                                         QT_TRANSLATE_NOOP("UndoRedo", "Intersect Mask with Selection")};
    const Layer::MaskPtr mask = layer->Mask();
    applyToSelection(ws, merge, names, *mask, layer->MaskOffset(), layer->MaskOpacityBounds());
}

void UserCommands::ApplyAlphaToSelection(WorkSpace* ws, const ActiveLayers& active, eSelectionMerge merge)
{
    const unsigned id = existingSingle(ws, active);
    if (!id) return;
    const shared_ptr<Layer> layer = ws->Document()->GetLayer(id);
    if (!(layer->Capabilities() & 1)) return;
    const DataStorage::PixelPlane plane = layer->RasterPlane();
    // Without an alpha channel there is nothing to merge, and leaving here adds no history step.
    if (!plane.hasChannel(DataStorage::Alpha)) return;
    static const char* const names[3] = {QT_TRANSLATE_NOOP("UndoRedo", "Include Alpha to Selection"), QT_TRANSLATE_NOOP("UndoRedo", "Exclude Alpha from Selection"),
                                         QT_TRANSLATE_NOOP("UndoRedo", "Intersect Alpha with Selection")};
    applyToSelection(ws, merge, names, *plane.channelReadOnly(DataStorage::Alpha), layer->Offset(),
                     layer->OpacityBounds());
}

}  // namespace Nemro::Document
