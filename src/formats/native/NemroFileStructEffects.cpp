// The native file's layer-effect records.
#include "formats/native/NemroFileStruct.h"

#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerEffects.h"
#include "document/layers/LayerEffectsRelief.h"
#include "formats/native/NemroFileStructLocal.h"

namespace Nemro::Document::FileFormat {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

using namespace NemroFileStructLocal;

// ---- layer effects -----------------------------------------------------------------------------
//
// Every record starts with the effect's switch, its combiner and its colour, then the kind's own
// integers. Each kind is one row of the table below: its tag, the writer of its fields after
// the prefix and the reader that makes a new effect of the kind. A kind joins by adding its row.

namespace NemroFileStructLocal {

struct EffectIO {
    int kind;
    uint32_t tag;
    // Writes the fields after the prefix; the prefix's colour comes from `colour`.
    uint64_t (*write)(NemroFileStruct& f, const LayerEffect& e);
    const DS::ColorExchange& (*colour)(const LayerEffect& e);
    // A new effect with the fields after the prefix read; the colour is handed in.
    shared_ptr<LayerEffect> (*read)(BlockFileStruct& b, const DS::ColorExchange& colour);
    // The combiner class of the kind; a plain effect combiner when null.
    shared_ptr<LayerCombiner> (*combiner)() = nullptr;
};

template <class E>
const DS::ColorExchange& colourOf(const LayerEffect& e)
{
    return static_cast<const E&>(e).Params().color;
}

int32_t readInt(BlockFileStruct& b) { return int32_t(b.ReadLong()); }

const DS::ColorExchange& highlightOf(const LayerEffect& e) { return static_cast<const BaseEmboss&>(e).Params().hlColor; }

// The emboss family: the shadow colour after the prefix's highlight colour, then the numbers
// and the relief style's code (the style plus one).
uint64_t writeEmboss(NemroFileStruct& f, const LayerEffect& e)
{
    const auto& p = static_cast<const BaseEmboss&>(e).Params();
    uint64_t n = f.WriteColor(p.shColor);
    for (int32_t v : {p.hlOpacity, p.shOpacity, p.size, p.smooth, p.angle, p.altitude, p.depth, p.border, p.spare})
        n += f.WriteLong(uint32_t(v));
    // The code byte is always written, so that the record always reads back: a style out of
    // range gets the code that the reader takes for the kind's own style.
    f.PutChar(p.position >= 0 && p.position <= 2 ? uint8_t(p.position + 1) : uint8_t(0));
    return n + 1;
}

// A new member of the family starts from its own relief style; a code other than 1..3 keeps it.
// Numbers out of the renderer's ranges are brought into them.
template <class E>
shared_ptr<LayerEffect> readEmboss(BlockFileStruct& b, const DS::ColorExchange& c)
{
    auto* e = new E;
    shared_ptr<LayerEffect> held(e);
    auto& p = e->rwParams();
    p.hlColor = c;
    p.shColor = b.ReadColor();
    for (int32_t* v : {&p.hlOpacity, &p.shOpacity, &p.size, &p.smooth, &p.angle, &p.altitude, &p.depth, &p.border,
                       &p.spare})
        *v = readInt(b);
    const int code = b.GetChar();
    if (code >= 1 && code <= 3) p.position = code - 1;
    p.Clamp();
    return held;
}

shared_ptr<LayerCombiner> strokeCombiner() { return ColorStroke::NewStrokeCombiner(); }

const std::vector<EffectIO>& effectKinds()
{
    static const std::vector<EffectIO> kinds = {
        {1, TagEffectColorOverlay, [](NemroFileStruct&, const LayerEffect&) -> uint64_t { return 0; },
         &colourOf<ColorOverlay>,
         [](BlockFileStruct&, const DS::ColorExchange& c) {
             auto* e = new ColorOverlay;
             shared_ptr<LayerEffect> held(e);  // owned before a read can throw
             e->rwParams().color = c;
             return held;
         }},
        {2, TagEffectDropShadow,
         [](NemroFileStruct& f, const LayerEffect& e) -> uint64_t {
             const auto& p = static_cast<const DropShadow&>(e).Params();
             return uint64_t(f.WriteLong(uint32_t(p.distance)) + f.WriteLong(uint32_t(p.angle)) +
                             f.WriteLong(uint32_t(p.spread)) + f.WriteLong(uint32_t(p.size)));
         },
         &colourOf<DropShadow>,
         [](BlockFileStruct& b, const DS::ColorExchange& c) {
             auto* e = new DropShadow;
             shared_ptr<LayerEffect> held(e);  // owned before a read can throw
             auto& p = e->rwParams();
             p.color = c;
             p.distance = readInt(b);
             p.angle = readInt(b);
             p.spread = readInt(b);
             p.size = readInt(b);
             return held;
         }},
        {3, TagEffectInnerShadow,
         [](NemroFileStruct& f, const LayerEffect& e) -> uint64_t {
             const auto& p = static_cast<const InnerShadow&>(e).Params();
             return uint64_t(f.WriteLong(uint32_t(p.distance)) + f.WriteLong(uint32_t(p.angle)) +
                             f.WriteLong(uint32_t(p.choke)) + f.WriteLong(uint32_t(p.size)));
         },
         &colourOf<InnerShadow>,
         [](BlockFileStruct& b, const DS::ColorExchange& c) {
             auto* e = new InnerShadow;
             shared_ptr<LayerEffect> held(e);  // owned before a read can throw
             auto& p = e->rwParams();
             p.color = c;
             p.distance = readInt(b);
             p.angle = readInt(b);
             p.choke = readInt(b);
             p.size = readInt(b);
             return held;
         }},
        {5, TagEffectOuterGlow,
         [](NemroFileStruct& f, const LayerEffect& e) -> uint64_t {
             const auto& p = static_cast<const OuterGlow&>(e).Params();
             return uint64_t(f.WriteLong(uint32_t(p.spread)) + f.WriteLong(uint32_t(p.range)) +
                             f.WriteLong(uint32_t(p.size)));
         },
         &colourOf<OuterGlow>,
         [](BlockFileStruct& b, const DS::ColorExchange& c) {
             auto* e = new OuterGlow;
             shared_ptr<LayerEffect> held(e);  // owned before a read can throw
             auto& p = e->rwParams();
             p.color = c;
             p.spread = readInt(b);
             p.range = readInt(b);
             p.size = readInt(b);
             return held;
         }},
        {6, TagEffectInnerGlow,
         [](NemroFileStruct& f, const LayerEffect& e) -> uint64_t {
             const auto& p = static_cast<const InnerGlow&>(e).Params();
             return uint64_t(f.WriteLong(uint32_t(p.choke)) + f.WriteLong(uint32_t(p.range)) +
                             f.WriteLong(uint32_t(p.size)));
         },
         &colourOf<InnerGlow>,
         [](BlockFileStruct& b, const DS::ColorExchange& c) {
             auto* e = new InnerGlow;
             shared_ptr<LayerEffect> held(e);  // owned before a read can throw
             auto& p = e->rwParams();
             p.color = c;
             p.choke = readInt(b);
             p.range = readInt(b);
             p.size = readInt(b);
             return held;
         }},
        {4, TagEffectSatin,
         [](NemroFileStruct& f, const LayerEffect& e) -> uint64_t {
             const auto& p = static_cast<const Satin&>(e).Params();
             const uint64_t n = uint64_t(f.WriteLong(uint32_t(p.distance)) + f.WriteLong(uint32_t(p.angle)) +
                                         f.WriteLong(uint32_t(p.size)));
             f.PutChar(p.invert ? 1 : 0);
             return n + 1;
         },
         &colourOf<Satin>,
         [](BlockFileStruct& b, const DS::ColorExchange& c) {
             auto* e = new Satin;
             shared_ptr<LayerEffect> held(e);
             auto& p = e->rwParams();
             p.color = c;
             p.distance = readInt(b);
             p.angle = readInt(b);
             p.size = readInt(b);
             p.invert = b.GetChar() != 0;
             return held;
         }},
        {7, TagEffectColorStroke,
         [](NemroFileStruct& f, const LayerEffect& e) -> uint64_t {
             const auto& p = static_cast<const ColorStroke&>(e).Params();
             uint64_t n = uint64_t(f.WriteLong(uint32_t(p.size)) + f.WriteLong(uint32_t(p.reserved)) +
                                   f.WriteLong(uint32_t(p.smooth)) + f.WriteLong(uint32_t(p.border)));
             // Always written (a record without it would not read back); a position out of
             // range is stored as the centre, as the renderer takes it.
             f.PutChar(uint8_t((p.position >= 0 && p.position <= 2 ? p.position : 1) + 1));
             return n + 1;
         },
         &colourOf<ColorStroke>,
         [](BlockFileStruct& b, const DS::ColorExchange& c) {
             auto* e = new ColorStroke;
             shared_ptr<LayerEffect> held(e);
             auto& p = e->rwParams();
             p.color = c;
             p.size = readInt(b);
             p.reserved = readInt(b);
             p.smooth = readInt(b);
             p.border = readInt(b);
             const int code = b.GetChar();
             p.position = code == 2 ? 1 : code == 3 ? 2 : 0;
             p.Clamp();
             return held;
         },
         &strokeCombiner},
        {0, TagEffectEmboss, &writeEmboss, &highlightOf, &readEmboss<Emboss>},
        {8, TagEffectBevel, &writeEmboss, &highlightOf, &readEmboss<Bevel>},
        {9, TagEffectScarf, &writeEmboss, &highlightOf, &readEmboss<Scarf>},
    };
    return kinds;
}

}  // namespace NemroFileStructLocal

uint64_t NemroFileStruct::WriteLayerEffects(const std::vector<shared_ptr<LayerEffect>>& effects)
{
    uint64_t total = 0;
    Entries entries;
    for (const shared_ptr<LayerEffect>& effect : effects) {
        if (!effect) continue;
        const auto& kinds = effectKinds();
        const auto it = std::find_if(kinds.begin(), kinds.end(), [&](const EffectIO& k) { return k.kind == effect->Type(); });
        if (it == kinds.end()) continue;
        const shared_ptr<LayerCombiner> combiner = effect->Combiner();
        PutChar(effect->IsDisabled() ? 1 : 0);
        uint64_t n = 1;
        n += WriteLong(uint32_t(combiner ? combiner->Mode() : 2));
        n += WriteFloat(combiner ? combiner->OpacityCoeff() : 1.0f);
        n += WriteColor(it->colour(*effect));
        n += it->write(*this, *effect);
        entries.emplace_back(it->tag, int64_t(n));
        total += n;
    }
    if (entries.empty()) return 0;
    return total + WriteTagsTable(entries);
}

void BlockFileStruct::ReadLayerEffects(std::vector<shared_ptr<LayerEffect>>& effects)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const long long headerEnd = Position();
    for (const TableElement& entry : table) {
        auto piece = Piece(entry, headerEnd);
        const auto& kinds = effectKinds();
        const auto it = std::find_if(kinds.begin(), kinds.end(), [&](const EffectIO& k) { return k.tag == entry.tag; });
        if (it == kinds.end()) continue;
        const bool disabled = piece->GetChar() != 0;
        const int mode = int(piece->ReadLong());
        float opacity = piece->ReadFloat();
        if (!(opacity >= 0.0f)) opacity = 0.0f;
        if (opacity > 1.0f) opacity = 1.0f;
        const DS::ColorExchange colour = piece->ReadColor();
        shared_ptr<LayerEffect> effect = it->read(*piece, colour);
        effect->SetDisabled(disabled);
        shared_ptr<LayerCombiner> combiner = it->combiner ? it->combiner() : NewEffectCombiner();
        combiner.ExclusiveData();
        combiner->SetMode(mode);
        combiner->SetOpacityCoeff(opacity);
        effect->rwCombiner() = combiner;
        effects.push_back(effect);
    }
}

}  // namespace Nemro::Document::FileFormat
