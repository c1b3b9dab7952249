/*
 * Turns layer commands into undoable document changes. A command checks its arguments, builds what
 * it needs outside the document, then opens one transaction on the WorkSpace in which the change
 * is made, so that it undoes as one step. Layer id 0 stands for no layer, and a parent id of 0
 * stands for the root group. CanDelete, ArrangeLayersFlags and MergeFlags change nothing and
 * report which commands fit the active layers. Adjustments and effects are made by factories
 * looked up by kind in two maps that the Register methods fill.
 */
#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaClassInfo>
#include <QPushButton>
#include <cmath>
#include <map>

#include "document/UserCommands.h"
#include "platform/Display.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerEffects.h"
#include "document/layers/LayerEffectsRelief.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/ShapesLayer.h"
#include "shell/PlainText.h"

namespace Nemro::Document {

namespace {

// The map is built on the first call, so a registration that runs during static initialisation of
// another source file still finds it ready.
std::map<int, UserCommands::AdjustmentFactory>& adjustmentFactories()
{
    static std::map<int, UserCommands::AdjustmentFactory> f;
    return f;
}

// Gives each effect type a plain function with one common signature, so that its address can stand
// in the factory map. The caller takes ownership of the new object.
template <typename E>
LayerEffect* makeEffect()
{
    return new E;
}

// The kinds built into the program; RegisterLayerEffect may add or replace others.
std::map<int, UserCommands::EffectFactory>& effectFactories()
{
    // CreateLayerEffect compares the same number with LayerEffect::Type() to find duplicates, so a
    // key has to equal the Type() of the effect its factory makes. The map sorts by key, so the
    // order of the entries here has no effect.
    static std::map<int, UserCommands::EffectFactory> f = {
        {0, &makeEffect<Emboss>},
        {1, &makeEffect<ColorOverlay>},
        {2, &makeEffect<DropShadow>},
        {3, &makeEffect<InnerShadow>},
        {5, &makeEffect<OuterGlow>},
        {4, &makeEffect<Satin>},
        {6, &makeEffect<InnerGlow>},
        {7, &makeEffect<ColorStroke>},
        {8, &makeEffect<Bevel>},
        {9, &makeEffect<Scarf>},
    };
    return f;
}

// Reads a Q_CLASSINFO entry of the object's real class. The search includes base classes, and a
// key that is not found gives an empty string.
QString classInfo(const QObject* object, const char* key)
{
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfClassInfo(key);
    return index < 0 ? QString() : QString::fromUtf8(meta->classInfo(index).value());
}

// Gives 0 both for an empty choice and for several layers, so commands that need exactly one layer
// can test a single value.
unsigned singleId(const ActiveLayers& a) { return a.layers.size() == 1 ? a.layers.front() : 0; }
unsigned firstId(const ActiveLayers& a) { return a.layers.empty() ? 0 : a.layers.front(); }

// Looks at the LockAll bits alone, set on the layer itself or passed down from a group around it.
// Partial locks such as LockTransparency do not count here.
bool isLocked(const DocumentData* d, unsigned id)
{
    LayerLocks inherited, own;
    d->DetailLayerLocks(id, inherited, own);
    return ((inherited | own) & LockAll) != 0;
}

// Tells whether the surroundings of a layer are locked. A layer's own lock does not stop a new
// sibling beside it, but a locked group around it does.
bool inheritedLocked(const DocumentData* d, unsigned id)
{
    LayerLocks inherited, own;
    d->DetailLayerLocks(id, inherited, own);
    return (inherited & LockAll) != 0;
}

// A named tool or editor run is open in the history.
bool namedRunOpen(const WorkSpace* ws)
{
    const UndoRedo* g = ws->History().ActiveGroup();
    return g && g->id > 0;
}

// Looks for a full lock at any depth below the group. Own locks are enough, because a lock
// inherited inside the group comes either from a group this walk visits or from above, which
// isLocked on the group itself covers.
bool existLockedChildren(const LayerGroup* group)
{
    for (const auto& c : group->GetChildren()) {
        if (!c) continue;
        if (c->Locks() & LockAll) return true;
        if (auto* g = dynamic_cast<const LayerGroup*>(c.get()))
            if (existLockedChildren(g)) return true;
    }
    return false;
}

// Whether visible and hidden layers exist, each by its own visible flag; a hidden group counts as
// hidden and what it holds is not looked at (nothing inside it is shown).
void existHiddenAndVisible(const LayerGroup* group, bool& hidden, bool& visible)
{
    // The flags are added to and not reset, so the outermost caller starts both at false. With a
    // visible group holding one hidden layer, the group sets visible, the recursion sets hidden,
    // and the walk stops at the next child.
    for (const auto& c : group->GetChildren()) {
        if (hidden && visible) return;
        if (!c) continue;
        (c->IsCommonVisible() ? visible : hidden) = true;
        if (!c->IsCommonVisible()) continue;
        if (auto* g = dynamic_cast<const LayerGroup*>(c.get())) existHiddenAndVisible(g, hidden, visible);
    }
}

// The body runs before this returns, so callers can let it capture locals by reference and read
// results such as a new id afterwards. The commit follows whatever the body did, which is why
// commands finish their checks before calling.
void transaction(WorkSpace* ws, const QString& name, int busy, const std::function<void()>& body)
{
    ws->BeginTransaction(name, QString(), busy);
    body();
    ws->Commit();
}

// A fully transparent thumbnail of the document's proportions, 256 on the longer side.
void transparentThumbnail(const WorkSpace* ws, const Layer* layer)
{
    const Detail::SizeT<int> s =
        UserCommands::FitDocumentSizeToThumbnailSize(ws->Document()->Size(), Layer::kThumbnailBaseSize);
    // A document without area gives no usable image size, and the layer then keeps the thumbnail
    // it has.
    if (s.width <= 0 || s.height <= 0) return;
    QImage image(s.width, s.height, QImage::Format_ARGB32);
    // QImage does not initialise its pixels. Zero sets alpha to 0 everywhere, which makes the
    // image fully transparent.
    image.fill(0);
    layer->UpdateThumbnail(image, false, QString());
}

// Name, blend channels, a default combiner, empty valid bounds and the transparent thumbnail.
void prepareNewLayer(const WorkSpace* ws, Layer* layer, eLayerType kind)
{
    layer->SetName(ws->NextLayerName(kind));
    layer->SetBlendChannels(ws->Document()->ChannelSet());
    layer->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    layer->SetOpacityBounds(Detail::RectT<int>(), true);
    transparentThumbnail(ws, layer);
}

// Common path of the raster, artistic and shapes commands. The layer is prepared completely while
// it is still outside the document, then added in one transaction. The result is the id from
// internalAddLayer, or 0 when there is no document.
unsigned addNewLayer(WorkSpace* ws, const ActiveLayers& active, eInsertMode mode, Layer* raw, eLayerType kind,
                     const char* history)
{
    // Ownership is taken before the first check, so the layer is freed when the next line returns
    // early. Callers must not delete or wrap the raw pointer themselves.
    shared_ptr<Layer> layer(raw);
    if (!ws || !ws->Document()) return 0;
    const auto pos = UserCommands::GetLayerInsertionPosition(ws, active, mode);
    prepareNewLayer(ws, raw, kind);
    unsigned id = 0;
    transaction(ws, QString::fromLatin1(history), BM_Command,
                [&] { id = ws->internalAddLayer(layer, true, pos.first, pos.second, mode); });
    return id;
}

// The selection's pixels copied into a new 8-bit channel of the document size.
Layer::MaskPtr maskFromSelection(const DocumentData* d, const Selection* s)
{
    Layer::MaskPtr mask(new DataStorage::DataChannel(d->Size(), DataStorage::TypeUInt8));
    if (s && s->Raster()) {
        const DataStorage::DataChannel& r = *s->Raster();
        // The rectangle is in the raster's own coordinates and the offset places it in the
        // document. A raster of 100 by 50 at offset (20, 10) lands on x 20 to 120 and y 10 to 60
        // of the mask.
        mask.exclusiveData()->copy(r, Detail::RectT<int>(0, 0, r.width(), r.height()), s->Offset());
    }
    return mask;
}

// The pointer is borrowed from the document. The callers here read from it before they open their
// transaction and do not use it inside, where the document may exchange its objects.
const Selection* activeNonEmptySelection(const WorkSpace* ws)
{
    const unsigned id = ws->ActiveSelection();
    if (id == 0) return nullptr;
    const shared_ptr<Selection>& s = ws->Document()->GetSelection(id, true);
    return s ? s.get() : nullptr;
}

}  // namespace

// A later registration for the same kind replaces the earlier one. CreateAdjustLayer still applies
// its own range test, so a kind it refuses stays unreachable even when registered.
void UserCommands::RegisterAdjustment(int kind, AdjustmentFactory factory) { adjustmentFactories()[kind] = factory; }

void UserCommands::RegisterLayerEffect(int kind, EffectFactory factory) { effectFactories()[kind] = factory; }

// Returns the parent group id and the id of the reference layer next to which the new layer goes.
// The pair {0, 0} means the root group without a reference; it is used when no layer is active or
// its surroundings are locked.
std::pair<unsigned, unsigned> UserCommands::GetLayerInsertionPosition(WorkSpace* ws, const ActiveLayers& active,
                                                                      eInsertMode mode)
{
    if (!ws || !ws->Document()) return {0, 0};
    const DocumentData* d = ws->Document().get();
    const unsigned first = firstId(active);
    const shared_ptr<Layer>& layer = d->GetLayer(first);
    if (!layer) return {0, 0};
    // An unlocked active group takes the new layer inside itself, with no reference, unless the
    // mode has the value 0. A locked group is treated like an ordinary layer, and the new one goes
    // beside it.
    if (layer->Type() == LayerTypeGroup && int(mode) != 0 && !isLocked(d, first)) return {first, 0};
    const shared_ptr<LayerGroup>& parent = d->GetParentGroup(first);
    if (!parent || inheritedLocked(d, first)) return {0, 0};
    // If layer 7 lies in group 3, the result is {3, 7}. If it lies directly under the root, the
    // result is {0, 7}, because the root is given as 0 and not by its own id.
    return {parent.get() == d->Root().get() ? 0u : parent->Id(), first};
}

unsigned UserCommands::CreateRasterLayer(WorkSpace* ws, const ActiveLayers& active, eInsertMode mode)
{
    // QT_TRANSLATE_NOOP marks the text for the translation tools and passes it on unchanged, so
    // the history receives the source text and not a translation.
    return addNewLayer(ws, active, mode, new RasterLayer, LayerTypeRaster, QT_TRANSLATE_NOOP("UndoRedo", "New Layer"));
}

unsigned UserCommands::CreateArtisticLayer(WorkSpace* ws, const ActiveLayers& active, eInsertMode mode)
{
    auto* a = new ArtisticLayer;
    // The holder is set before the layer goes to addNewLayer, so the layer does not enter the
    // document without one.
    a->SetDataHolder(ArtisticLayer::HolderPtr(new ArtisticLayer::sDataHolder));
    return addNewLayer(ws, active, mode, a, LayerTypeArtistic, QT_TRANSLATE_NOOP("UndoRedo", "New Artistic"));
}

unsigned UserCommands::CreateShapesLayer(WorkSpace* ws, const ActiveLayers& active, eInsertMode mode)
{
    auto* s = new ShapesLayer;
    s->SetDataHolder(ShapesLayer::HolderPtr(new ShapesLayer::sDataHolder));
    return addNewLayer(ws, active, mode, s, LayerTypeShapes, QT_TRANSLATE_NOOP("UndoRedo", "New Shapes"));
}

// Makes an empty group, or a group around the active layers. It does not use
// GetLayerInsertionPosition, since that would put the new group inside an active group; here it
// goes beside the first active layer, or into the root when that layer is missing or sits in a
// locked group.
unsigned UserCommands::CreateGroupLayer(WorkSpace* ws, const ActiveLayers& active, eInsertMode mode, bool group)
{
    if (!ws || !ws->Document()) return 0;
    const DocumentData* d = ws->Document().get();
    unsigned parentId = 0, reference = 0;
    const unsigned first = firstId(active);
    if (d->GetLayer(first)) {
        const shared_ptr<LayerGroup>& parent = d->GetParentGroup(first);
        if (parent && !inheritedLocked(d, first)) {
            parentId = parent.get() == d->Root().get() ? 0 : parent->Id();
            reference = first;
        }
    }
    auto* raw = new LayerGroup;
    shared_ptr<Layer> layer(raw);
    raw->SetName(ws->NextLayerName(LayerTypeGroup));
    raw->SetBlendChannels(d->ChannelSet());
    shared_ptr<LayerCombiner> combiner(new LayerCombiner);
    // Other new layers keep the combiner's default mode; a group is set to PassThrough explicitly.
    combiner->SetMode(LayerCombiner::PassThrough);
    raw->SetCombiner(combiner);
    raw->SetOpacityBounds(Detail::RectT<int>(), true);
    ActiveLayers moved;
    // Two or more active layers are moved into the group in either case. A single one is moved
    // only when group is true; otherwise the new group stays empty beside it.
    if (active.layers.size() >= 2 || group) moved.layers = active.layers;
    unsigned id = 0;
    transaction(ws, QString::fromLatin1(group ? QT_TRANSLATE_NOOP("UndoRedo", "Group Layers") : QT_TRANSLATE_NOOP("UndoRedo", "New Group")), BM_Command, [&] {
        // The group has to exist before layers can move into it, and its id is known only after
        // the add. Both steps share one transaction, so one undo takes out the group and puts the
        // layers back. An id of 0 skips the move.
        id = ws->internalAddLayer(layer, true, parentId, reference, mode);
        if (id && !moved.layers.empty()) ws->MoveLayer(moved, id, 0, InsertAbove);
    });
    return id;
}

// Makes an adjustment layer and, when a selection is active, turns that selection into its mask.
// Returns 0 and leaves the document alone when the kind is refused, has no factory or its factory
// gives null.
unsigned UserCommands::CreateAdjustLayer(WorkSpace* ws, const ActiveLayers& active, int kind, eInsertMode mode)
{
    // Kinds 0 to 8 are accepted except 4, which is refused before the factory map is looked at.
    if (!ws || !ws->Document() || kind == 4 || kind < 0 || kind > 8) return 0;
    const auto it = adjustmentFactories().find(kind);
    if (it == adjustmentFactories().end() || !it->second) return 0;
    Adjustment* made = it->second();
    if (!made) return 0;
    shared_ptr<Adjustment> adjustment(made);
    const DocumentData* d = ws->Document().get();
    const auto pos = GetLayerInsertionPosition(ws, active, mode);
    auto* raw = new AdjustLayer;
    shared_ptr<Layer> layer(raw);
    raw->SetAdjustment(adjustment);
    QString display = adjustment->Name();
    // Qt labels write a literal ampersand as two, since a single one marks a shortcut letter. A
    // layer name is plain text, so "A && B" becomes "A & B".
    display.replace(QLatin1String("&&"), QLatin1String("&"));
    // Both values go into one arg call, which replaces in a single pass. With two chained calls, a
    // "%2" inside the adjustment's name would be taken for a placeholder.
    raw->SetName(QStringLiteral(" %1 %2").arg(display, ws->NextLayerName(LayerTypeAdjustment)));
    raw->SetOpacityBounds(Detail::RectT<int>(), true);
    DataStorage::ChannelSet blend = d->ChannelSet();
    // The Mask channel joins the blend channels only when a mask is really set, so the set is
    // completed before SetBlendChannels below. The selection stays active, unlike in
    // CreateLayerMask.
    if (const Selection* s = activeNonEmptySelection(ws)) {
        raw->SetMask(maskFromSelection(d, s));
        raw->SetMaskLinked(true);
        blend.addChannel(DataStorage::Mask);
    }
    raw->SetBlendChannels(blend);
    raw->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    transparentThumbnail(ws, raw);
    // The two-value arg call fills %1 and %2 of the outer text in one pass, so the "%1" inside the
    // inserted history text survives. The result has the form: New Layer
    // "%1"{TT1}name{TC1}Adjustments{/TT1}, with the name taken from the class info.
    const QString history = QStringLiteral("%1{TT1}%2{TC1}Adjustments{/TT1}")
                                .arg(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "New Layer \"%1\"")), classInfo(adjustment.get(), "AdjustmentName"));
    unsigned id = 0;
    transaction(ws, history, BM_Command, [&] { id = ws->internalAddLayer(layer, true, pos.first, pos.second, mode); });
    return id;
}

// Adds an effect to exactly one active layer. Returns false without a history entry when the layer
// already has an effect of this kind or the kind cannot be made.
bool UserCommands::CreateLayerEffect(WorkSpace* ws, const ActiveLayers& active, int kind, int position)
{
    if (!ws || !ws->Document()) return false;
    const unsigned id = singleId(active);
    const shared_ptr<Layer>& layer = ws->Document()->GetLayer(id);
    if (id == 0 || !layer) return false;
    // Null entries in the list are skipped. This test comes before the factory is asked, so no
    // effect is built just to be thrown away.
    for (const auto& e : layer->Effects())
        if (e && e->Type() == kind) return false;
    if (kind < 0 || kind > 9) return false;
    const auto it = effectFactories().find(kind);
    if (it == effectFactories().end() || !it->second) return false;
    LayerEffect* made = it->second();
    if (!made) return false;
    shared_ptr<LayerEffect> effect(made);
    const QString history = QStringLiteral("%1{TT1}%2{TC1}LayerEffects{/TT1}")
                                .arg(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Add Layer Effect \"%1\"")), classInfo(effect.get(), "EffectName"));
    transaction(ws, history, BM_Command, [&] { ws->AddLayerEffect(id, effect, position); });
    return true;
}

// Four results are possible: the selection or its inverse as the mask, or, without a selection to
// use, a mask filled with 255 or one left as constructed. The mask is finished before the
// transaction starts.
void UserCommands::CreateLayerMask(WorkSpace* ws, const ActiveLayers& active, bool fromSelection, bool invert,
                                   bool edit)
{
    if (!ws || !ws->Document()) return;
    const unsigned id = singleId(active);
    if (!ws->Document()->GetLayer(id)) return;
    const Selection* s = activeNonEmptySelection(ws);
    // A request for a selection mask without a usable selection falls back to the uniform mask,
    // and invert then chooses between its two forms.
    if (!s) fromSelection = false;
    const DocumentData* d = ws->Document().get();
    Layer::MaskPtr mask;
    if (fromSelection) {
        mask = maskFromSelection(d, s);
        if (invert) {
            DataStorage::DataChannel* m = mask.exclusiveData();
            // The inversion runs in place: the mask is both target and argument, at the same
            // position, so a value of 255 becomes 0. Without an operation for this sample type the
            // mask stays as copied.
            DataStorage::DataProcessingPtr op = DataStorage::GetDataProcessing_invert(m->type(), m->type());
            if (op) {
                DataStorage::DataProcessingResult r;
                r.channel = m;
                r.region = Detail::tRegion<int>(Detail::RectT<int>(0, 0, m->width(), m->height()));
                DataStorage::DataProcessing(*op, r, DataStorage::DataProcessingArgument{m, {0, 0}}, nullptr);
            }
        }
    } else {
        mask = Layer::MaskPtr(new DataStorage::DataChannel(d->Size(), DataStorage::TypeUInt8));
        if (!invert) {
            // fillRect reads one sample through the pointer, so the variable's type has to match
            // the 8-bit channel made above.
            const uint8_t shown = 255;
            mask.exclusiveData()->fillRect(Detail::RectT<int>(0, 0, d->Size().width, d->Size().height), &shown);
        }
    }
    transaction(ws, QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "New Layer Mask")), BM_Command, [&] {
        // The selection's shape now lives in the mask, so the selection is switched off. This
        // happens inside the transaction, and undo restores it together with the mask's removal.
        if (fromSelection) ws->SetActiveSelection(0);
        ws->SetLayerMask(id, mask, Detail::PointT<int>(0, 0), edit);
        ws->SetLayerMaskLinked(id, true);
    });
}

void UserCommands::ApplyLayerMask(WorkSpace* ws, const ActiveLayers& active)
{
    if (!ws) return;
    transaction(ws, QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Apply Layer Mask")), BM_Command, [&] { ws->ApplyLayerMask(active); });
}

// Tells whether Delete may be offered for this choice and mode. It refuses locked layers and a
// deletion that would leave the root group without children. It also refuses while a transaction
// or a named run is open.
bool UserCommands::CanDelete(const WorkSpace* ws, const ActiveLayers& active, eDeleteMode mode)
{
    if (!ws || !ws->Document() || active.layers.empty() || ws->InTransaction() || namedRunOpen(ws)) return false;
    const DocumentData* d = ws->Document().get();
    const unsigned single = singleId(active);
    const shared_ptr<Layer>& layer = d->GetLayer(single);
    const bool flagged = active.maskSelected || active.effectsSelected;
    // With the mask or effects selected, the deletion concerns that part of a single layer. The
    // rule about the last remaining layer therefore does not apply, only the lock.
    if (mode == DeleteBySelection && flagged) return layer && !isLocked(d, single);
    if (mode == DeleteUngroup) return layer && layer->Type() == LayerTypeGroup && !isLocked(d, single);
    if (mode == DeleteMask) return layer && layer->HasMask() && !isLocked(d, single);
    if (mode == DeleteEffects) return layer && !layer->Effects().empty() && !isLocked(d, single);
    const LayerGroup* root = d->Root().get();
    if (!root) return false;
    // Counts the chosen layers that lie directly under the root. With three root children,
    // choosing two of them and a layer nested in the third gives 2, which differs from 3, so
    // deletion is possible. Choosing all three gives 3 and is refused.
    size_t counted = 0;
    for (size_t i = 0; i < active.layers.size(); ++i) {
        const unsigned id = active.layers[i];
        const shared_ptr<Layer>& l = d->GetLayer(id);
        // Ids without a layer or parent are passed over; they neither count nor block the others.
        if (!l) continue;
        const shared_ptr<LayerGroup>& parent = d->GetParentGroup(id);
        if (!parent) continue;
        if (parent.get() == root) {
            if (i == 0 && root->GetChildren().size() == 1) return false;
            ++counted;
        }
        if (isLocked(d, id)) return false;
        // A group's own lock was tested above. Its contents would go with it, so a fully locked
        // layer deep inside also blocks the deletion.
        if (auto* g = dynamic_cast<const LayerGroup*>(l.get()))
            if (existLockedChildren(g)) return false;
    }
    return counted != root->GetChildren().size();
}

// Removes layers, a mask or effects, chosen from the mode and from what is selected. The lock and
// last-layer tests are in CanDelete and are not repeated here. The group question is answered
// before the transaction opens, so cancelling leaves no trace in the history.
void UserCommands::Delete(WorkSpace* ws, const ActiveLayers& active, bool silent, eDeleteMode mode)
{
    if (!ws || !ws->Document()) return;
    const unsigned first = firstId(active);
    // This is a copy of the pointer and not a reference: the layer must stay alive while the
    // message box below runs its event loop.
    const shared_ptr<Layer> layer = ws->Document()->GetLayer(first);
    if (!layer) return;
    if (active.layers.size() > 1) {
        // Ungrouping and removing a mask or effects are defined for one layer, so with several
        // active layers these modes do nothing.
        if (mode == DeleteUngroup || mode == DeleteMask || mode == DeleteEffects) return;
        transaction(ws, QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Remove Layers")), BM_Command, [&] { ws->RemoveLayer(active); });
        return;
    }
    if (mode == DeleteMask || (mode == DeleteBySelection && active.maskSelected)) {
        // Setting an empty mask pointer is how the mask is removed.
        transaction(ws, QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Remove Layer Mask")), BM_Command,
                    [&] { ws->SetLayerMask(first, Layer::MaskPtr(), Detail::PointT<int>(0, 0), false); });
        return;
    }
    if (mode == DeleteEffects || (mode == DeleteBySelection && active.effectsSelected)) {
        const QString name = active.effects.size() == 1 ? QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Remove Layer Effect"))
                                                        : QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Remove Layer Effects"));
        transaction(ws, name, BM_Command, [&] { ws->RemoveLayerEffects(active); });
        return;
    }
    bool withContents = false;
    const auto* group = dynamic_cast<const LayerGroup*>(layer.get());
    if (group && !group->GetChildren().empty()) {
        // Ungrouping already says what happens to the contents, so it asks nothing and keeps
        // withContents false. Other modes start from removing the contents, and silent accepts
        // that without asking.
        if (mode != DeleteUngroup) {
            withContents = true;
            if (!silent && !Platform::interactiveDialogsAvailable()) {
                // Nobody can answer the question: nothing is removed.
                qWarning("Delete the group '%s': no answer possible, nothing removed", qPrintable(layer->Name()));
                return;
            }
            if (!silent) {
                QMessageBox box(QMessageBox::Question, QString(),
                                QCoreApplication::translate("Document",
                                                            " Delete the group '%1' and its contents or delete only "
                                                            "the group ?")
                                    .arg(layer->Name()));
                QPushButton* both = box.addButton(QCoreApplication::translate("Document", "Group and Contents"),
                                                  QMessageBox::YesRole);
                QPushButton* only =
                    box.addButton(QCoreApplication::translate("Document", "Group Only"), QMessageBox::NoRole);
                box.addButton(QMessageBox::Cancel);
                box.setDefaultButton(both);
                setPlainTexts(box);
                box.exec();
                // Three outcomes: "Group Only" keeps the contents, "Group and Contents" leaves
                // withContents true, and anything else, such as Cancel or closing the box, ends
                // the command with nothing removed.
                if (box.clickedButton() == only) withContents = false;
                else if (box.clickedButton() != both) return;
            }
        }
    } else if (mode == DeleteUngroup) {
        // Reached for an ordinary layer and for an empty group: there is nothing to release.
        return;
    }
    transaction(ws, QString::fromLatin1(mode == DeleteUngroup ? QT_TRANSLATE_NOOP("UndoRedo", "Ungroup Layers") : QT_TRANSLATE_NOOP("UndoRedo", "Remove Layer")), BM_Command,
                [&] { ws->RemoveLayer(first, withContents); });
}

// Copies effects, a mask or whole layers from the source, which may be this document or another
// one. Effects and masks go to the single active layer of the workspace; whole layers become new
// layers. The choice is made by the selected flags in active, with effects before the mask.
void UserCommands::Duplicate(WorkSpace* ws, const shared_ptr<DocumentData>& source, const ActiveLayers& active,
                             const Detail::PointT<int>& offset, const QString& historyName, const QString& newName)
{
    if (!ws || !ws->Document() || !source || active.layers.empty() || ws->InTransaction() || namedRunOpen(ws))
        return;
    const bool same = source.get() == ws->Document().get();
    const unsigned target = singleId(ws->GetActiveLayers());
    if (active.effectsSelected) {
        const unsigned from = singleId(active);
        if (target == 0 || !ws->Document()->GetLayer(target)) return;
        const shared_ptr<Layer>& sourceLayer = source->GetLayer(from);
        if (!sourceLayer) return;
        // Copying effects from a layer onto itself would add nothing. The same id in another
        // document is a different layer, so the ids are compared only when the documents are the
        // same.
        if (same && from == target) return;
        const bool one = active.effects.size() == 1;
        QString name = historyName;
        if (name.isEmpty())
            name = QString::fromLatin1(same ? (one ? QT_TRANSLATE_NOOP("UndoRedo", "Duplicate Layer Effect") : QT_TRANSLATE_NOOP("UndoRedo", "Duplicate Layer Effects"))
                                            : (one ? QT_TRANSLATE_NOOP("UndoRedo", "Copy Layer Effect") : QT_TRANSLATE_NOOP("UndoRedo", "Copy Layer Effects")));
        // The selected effects (all of them when none is named) are added to the target, each
        // a copy of its own; a kind the target already carries is not added twice.
        std::vector<shared_ptr<LayerEffect>> effects;
        const auto& list = sourceLayer->Effects();
        if (active.effects.empty()) {
            effects.assign(list.begin(), list.end());
        } else {
            // Indexes outside the effect list are dropped. The result is a separate list holding
            // its own references, so adding effects below cannot disturb the loop that reads it.
            for (int i : active.effects)
                if (i >= 0 && i < int(list.size())) effects.push_back(list[size_t(i)]);
        }
        transaction(ws, name, BM_Command, [&] {
            for (const auto& e : effects) {
                if (!e) continue;
                // The shared pointer takes over the clone, so later edits of the target's effect
                // leave the source's effect alone.
                shared_ptr<LayerEffect> copy(static_cast<LayerEffect*>(e->Clone()));
                ws->AddLayerEffect(target, copy, -1);
            }
        });
        return;
    }
    if (active.maskSelected) {
        const unsigned from = singleId(active);
        const shared_ptr<Layer>& sourceLayer = source->GetLayer(from);
        if (from == 0 || target == 0 || !sourceLayer || !ws->Document()->GetLayer(target)) return;
        if (same && from == target) return;
        const Layer::MaskPtr mask = sourceLayer->Mask();
        transaction(ws, historyName.isEmpty() ? QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Copy Layer Mask")) : historyName, BM_Command,
                    [&] { ws->SetLayerMask(target, mask, offset, false); });
        return;
    }
    const bool one = active.layers.size() == 1;
    QString name = historyName;
    if (name.isEmpty())
        name = QString::fromLatin1(same ? (one ? QT_TRANSLATE_NOOP("UndoRedo", "Duplicate Layer") : QT_TRANSLATE_NOOP("UndoRedo", "Duplicate Layers"))
                                        : (one ? QT_TRANSLATE_NOOP("UndoRedo", "Copy Layer") : QT_TRANSLATE_NOOP("UndoRedo", "Copy Layers")));
    transaction(ws, name, same ? BM_Command : BM_LongCommand, [&] {
        ws->Duplicate(source, active, offset);
        // The active layers are read again because Duplicate is expected to have made the copies
        // active. The new name is set only when there is exactly one; giving several copies the
        // same name is avoided.
        const unsigned made = singleId(ws->GetActiveLayers());
        if (!newName.isEmpty() && made) ws->SetLayerName(made, newName);
    });
}

// Returns a bit set of possible moves. Using the order of the children, with the front one first:
// 3 remains for a block at the back end, 12 for one at the front end, 15 for one in between. For
// children {5, 7, 9}, layer 5 gives 12, layer 7 gives 15 and layer 9 gives 3.
int UserCommands::ArrangeLayersFlags(WorkSpace* ws, const ActiveLayers& active)
{
    if (!ws || !ws->Document()) return 0;
    const DocumentData* d = ws->Document().get();
    const unsigned first = firstId(active);
    if (!d->GetLayer(first)) return 0;
    const shared_ptr<LayerGroup>& P = d->GetParentGroup(first);
    if (!P) return 0;
    const auto& children = P->GetChildren();
    const size_t n = active.layers.size(), c = children.size();
    // As many layers chosen as the group has children leaves no sibling to move past.
    if (n == c) return 0;
    if (n >= 2) {
        for (size_t i = 1; i < n; ++i) {
            const shared_ptr<LayerGroup>& q = d->GetParentGroup(active.layers[i]);
            if (!q || q.get() != P.get()) return 0;
        }
        // Checks that the chosen layers are neighbours in the same order as the children. For
        // children {5, 7, 9, 11}, the choice {7, 9} passes, while {7, 11} has a gap and gives 9,
        // one bit from each of the two pairs.
        size_t k = 0;
        while (k < c && children[k]->Id() != first) ++k;
        for (size_t i = 1; i < n; ++i)
            if (k + i >= c || children[k + i]->Id() != active.layers[i]) return 9;
    }
    const unsigned last = active.layers.back();
    if (children.front()->Id() == first) return children.back()->Id() == last ? 0 : 12;
    return children.back()->Id() == last ? 3 : 15;
}

// Translates the four arrange commands into one MoveLayer call: a sibling as the reference and the
// side of it to go to. A layer that is already at the end it should step towards returns before
// the transaction, so no empty history entry appears.
void UserCommands::ArrangeLayers(WorkSpace* ws, const ActiveLayers& active, eLayerArrange arrange)
{
    if (!ws || !ws->Document() || active.layers.empty()) return;
    const DocumentData* d = ws->Document().get();
    const unsigned first = firstId(active);
    if (!d->GetLayer(first)) return;
    const shared_ptr<LayerGroup>& P = d->GetParentGroup(first);
    if (!P || P->GetChildren().empty()) return;
    const auto& children = P->GetChildren();
    unsigned reference = 0;
    eInsertMode mode = InsertAbove;
    const char* name = nullptr;
    switch (arrange) {
    case BringToFront:
        reference = children.front()->Id();
        name = QT_TRANSLATE_NOOP("UndoRedo", "Bring To Front");
        break;
    case BringForward: {
        if (children.size() < 2) return;
        // The search starts at 1 because the layer at index 0 has nothing in front of it. For
        // children {5, 7, 9} and layer 9, i ends at 2 and the reference is layer 7.
        size_t i = 1;
        while (i < children.size() && children[i]->Id() != first) ++i;
        if (i >= children.size()) return;
        reference = children[i - 1]->Id();
        name = QT_TRANSLATE_NOOP("UndoRedo", "Bring Forward");
        break;
    }
    case SendBackward: {
        // Going backward, the last chosen layer decides, so that the block steps past the sibling
        // behind it and not past one of its own members.
        const unsigned last = active.layers.back();
        size_t i = 0;
        while (i < children.size() && children[i]->Id() != last) ++i;
        // Covers both the last child, which has no sibling behind it, and an id that was not
        // found.
        if (i + 1 >= children.size()) return;
        reference = children[i + 1]->Id();
        mode = InsertBelow;
        name = QT_TRANSLATE_NOOP("UndoRedo", "Send Backward");
        break;
    }
    case SendToBack:
        reference = children.back()->Id();
        mode = InsertBelow;
        name = QT_TRANSLATE_NOOP("UndoRedo", "Send To Back");
        break;
    default: return;
    }
    if (reference == 0) return;
    const unsigned parentId = P.get() == d->Root().get() ? 0 : P->Id();
    transaction(ws, QString::fromLatin1(name), BM_Command, [&] { ws->MoveLayer(active, parentId, reference, mode); });
}

void UserCommands::RasterizeLayer(WorkSpace* ws, const ActiveLayers& active, const QString& historyName)
{
    if (!ws) return;
    transaction(ws, historyName.isEmpty() ? QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Rasterize Layer")) : historyName, BM_Command,
                [&] { ws->RasterizeLayer(active); });
}

// Reports which merges are possible as a combination of MergeAll, MergeVisible, MergeGroup and
// MergeLayers. The whole-document merges need a single active layer, a root with many layers and
// something visible; MergeVisible also needs something hidden.
int UserCommands::MergeFlags(WorkSpace* ws, const ActiveLayers& active)
{
    if (!ws || !ws->Document() || !ws->Document()->Root()) return 0;
    const DocumentData* d = ws->Document().get();
    ActiveLayers n = active;
    // Normalising changes the list, so it works on a copy. The size of the original list is still
    // needed below to tell whether one layer was active.
    d->NormalizeActiveLayers(n, 0);
    if (n.layers.empty()) return 0;
    int V = 0, G = 0;
    for (unsigned id : n.layers) {
        const shared_ptr<Layer>& l = d->GetLayer(id);
        if (!l || !l->IsVisible()) continue;
        ++V;
        if (l->Type() == LayerTypeGroup) ++G;
    }
    int flags = 0;
    if (d->Root()->HasManyLayers() && active.layers.size() == 1) {
        bool hidden = false, visible = false;
        existHiddenAndVisible(d->Root().get(), hidden, visible);
        if (visible) {
            flags |= MergeAll;
            if (hidden) flags |= MergeVisible;
        }
    }
    if (V >= 1) {
        // One visible group on its own can be merged into itself. Otherwise two visible layers, or
        // several layers with at least one visible, allow MergeLayers; a single ordinary layer
        // gets neither flag.
        if (V == 1 && G == 1 && active.layers.size() == 1) flags |= MergeGroup;
        else if (V >= 2 || n.layers.size() > 1) flags |= MergeLayers;
    }
    return flags;
}

// Expects one kind of merge and not the combination that MergeFlags returns: the names are chosen
// by equality, so a combined value would be recorded as "Merge Layers".
void UserCommands::MergeLayer(WorkSpace* ws, const ActiveLayers& active, fLayerMerge merge)
{
    if (!ws) return;
    const char* name = merge == MergeAll ? QT_TRANSLATE_NOOP("UndoRedo", "Merge All")
                       : merge == MergeVisible ? QT_TRANSLATE_NOOP("UndoRedo", "Merge Visible")
                       : merge == MergeGroup   ? QT_TRANSLATE_NOOP("UndoRedo", "Merge Group")
                                               : QT_TRANSLATE_NOOP("UndoRedo", "Merge Layers");
    transaction(ws, QString::fromLatin1(name), BM_LongCommand,
                [&] { ws->MergeLayer(active, (merge & 3) != 0, merge == MergeVisible); });
}

}  // namespace Nemro::Document
