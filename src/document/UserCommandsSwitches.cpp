#include "document/UserCommands.h"

namespace Nemro::Document {

namespace {

unsigned singleId(const ActiveLayers& a) { return a.layers.size() == 1 ? a.layers.front() : 0; }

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
    if (ws->SmartRestoreDocumentState(tag, id, &value, predicate, WorkSpaceChangeFlags(0xC0))) return;
    ws->BeginTransaction(name + QStringLiteral("{UT}") + tag, QString(), BM_Command);
    setter();
    ws->Commit();
}

// The layer of `id` in a snapshot, or null.
const Layer* layerIn(const shared_ptr<DocumentData>& d, unsigned id)
{
    if (!d) return nullptr;
    const shared_ptr<Layer>& l = d->GetLayer(id);
    return l ? l.get() : nullptr;
}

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
    const unsigned id = singleId(active);
    return id && ws->Document()->GetLayer(id) ? id : 0;
}

struct EffectValue {
    int index;
    bool disabled;
};

}  // namespace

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
    if (active.layers.size() == 1) {
        const unsigned id = active.layers.front();
        if (!ws->Document()->GetLayer(id)) return;
        const QString name =
            historyName.isEmpty() ? QString::fromLatin1(visible ? "Show Layer" : "Hide Layer") : historyName;
        toggle(
            ws, id, "%1LayerVisible", name, visible,
            [](const shared_ptr<DocumentData>& d, unsigned l, const void* v) { return stateBit(d, l, v, LayerVisible); },
            [&] { ws->SetLayerCommonVisible(id, visible); });
        return;
    }
    const QString name =
        historyName.isEmpty() ? QString::fromLatin1(visible ? "Show Layers" : "Hide Layers") : historyName;
    ws->BeginTransaction(name, QString(), BM_Command);
    ws->SetLayerCommonVisible(active, visible);
    ws->Commit();
}

void UserCommands::SetLayersAllEffectsDisabled(WorkSpace* ws, const ActiveLayers& active, bool disabled)
{
    const unsigned id = existingSingle(ws, active);
    if (!id) return;
    toggle(
        ws, id, "%1LayerEffectsDisable",
        QString::fromLatin1(disabled ? "Disable All Effects" : "Enable All Effects"), disabled,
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
    if (value.index < 0 || value.index >= count) return;
    toggle(
        ws, id, "%1LayerEffectDisable", QString::fromLatin1(disabled ? "Disable Effect" : "Enable Effect"), value,
        [](const shared_ptr<DocumentData>& d, unsigned l, const void* v) {
            const Layer* layer = layerIn(d, l);
            const auto* e = static_cast<const EffectValue*>(v);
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
        ws, id, "%1LinkMask", QString::fromLatin1(linked ? "Layer Link Mask" : "Layer Unlink Mask"), linked,
        [](const shared_ptr<DocumentData>& d, unsigned l, const void* v) {
            return stateBit(d, l, v, LayerMaskLinked);
        },
        [&] { ws->SetLayerMaskLinked(id, linked); });
}

void UserCommands::SetLayerMaskDisabled(WorkSpace* ws, const ActiveLayers& active, bool disabled)
{
    const unsigned id = existingSingle(ws, active);
    if (!id) return;
    DataStorage::ChannelSet value = ws->Document()->GetLayer(id)->BlendChannels();
    if (disabled) value.removeChannel(DataStorage::Mask);
    else value.addChannel(DataStorage::Mask);
    toggle(
        ws, id, "%1DisableMask", QString::fromLatin1(disabled ? "Disable Layer Mask" : "Enable Layer Mask"), value,
        [](const shared_ptr<DocumentData>& d, unsigned l, const void* v) {
            const Layer* layer = layerIn(d, l);
            if (!layer) return -1;
            DataStorage::ChannelSet want = *static_cast<const DataStorage::ChannelSet*>(v);
            DataStorage::ChannelSet have = layer->BlendChannels();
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
    const LayerLocks value = operation == -1  ? LayerLocks(locks)
                             : operation != 0 ? current | locks
                                              : current & ~LayerLocks(locks);
    toggle(
        ws, id, "%1Lock", QStringLiteral("Lock State Changed"), value,
        [](const shared_ptr<DocumentData>& d, unsigned l, const void* v) {
            const Layer* layer = layerIn(d, l);
            if (!layer) return -1;
            return layer->Locks() == *static_cast<const LayerLocks*>(v) ? 1 : 0;
        },
        [&] { ws->SetLayerLocks(id, value); });
}

}  // namespace Nemro::Document
