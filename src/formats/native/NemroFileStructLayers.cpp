// The native file's colours, artistic and adjustment layers (with the adjustments' parameters)
// and selections.
#include "formats/native/NemroFileStruct.h"

#include <cmath>

#include <QColor>

#include "cmm/Profile.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "document/adjustments/Adjustments.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerEffectsRelief.h"
#include "document/layers/Selection.h"
#include "formats/FormatSlots.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"
#include "formats/native/NemroFileStructLocal.h"

namespace Nemro::Document::FileFormat {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

using namespace NemroFileStructLocal;

// ---- colours, artistic and adjustment layers, selections -------------------------------------

namespace NemroFileStructLocal {

// Returns how many colour floats a stored colour space has; 0 means it has no component form. The
// result doubles as the index of alpha, which sits right after the colour values: space 3 has four
// values, so its alpha is components[4].
int componentsOf(int space) { return space == 1 ? 1 : space == 3 ? 4 : (space == 2 || space == 4) ? 3 : 0; }

}  // namespace NemroFileStructLocal

// Picks a form that ReadColor accepts, then writes a length byte, a space byte, the floats and,
// where needed, alpha. The returned count includes the length byte itself, and callers add it to
// their record sizes, so it must match the bytes put out exactly.
uint64_t NemroFileStruct::WriteColor(const DS::ColorExchange& colour)
{
    DS::ColorExchange value = colour;
    int space = int(value.colorSpace);
    // Space 0 is storable only when extra names a channel from 13 to 16, the same range ReadColor
    // tests. The two checks have to change together.
    if (space > 4 || (space == 0 && (value.extra < 13 || value.extra > 16))) {
        // A colour the reader would refuse (an index, a channel without a stored form) is
        // stored as its RGB value.
        DS::ColorExchange rgb;
        colour.ConvertTo(rgb);
        // components[3] is the alpha of a three-component colour. At exactly 1 it is left out
        // below, so this fallback takes 14 bytes.
        rgb.components[3] = 1.0f;
        value = rgb;
        space = 2;
    }
    // The record has no field for a profile, so components that depend on a profile other than the
    // registry's would lose their meaning when read back.
    if (space >= 1 && space <= 4 && value.profile && value.profile != RegistryProfile(value.colorSpace)) {
        // A colour of a profile of its own is stored as its Lab value.
        DS::ColorExchange lab = DS::ColorExchange::fromLab(0, 0, 0);
        colour.ConvertTo(lab);
        // Alpha moves to a new index because Lab has three components: from space 3 it goes from
        // components[4] to components[3], from space 1 it comes from components[1].
        lab.components[3] = colour.components[componentsOf(space)];
        value = lab;
        space = 4;
    }
    const int n = componentsOf(space);
    if (n == 0) {
        // The single-channel form has a fixed size: length, space and channel bytes plus one float
        // make 7. Alpha is not stored, and the reader sets it to 1.
        PutChar(7);
        PutChar(0);
        PutChar(uint8_t(value.extra));
        WriteFloat(value.components[0]);
        return 7;
    }
    const float alpha = value.components[n];
    // Only an alpha of exactly 1 is omitted. The reader detects its presence from the length
    // alone: with three components that is 14 bytes without alpha and 18 with it.
    const bool withAlpha = alpha != 1.0f;
    const uint64_t length = 2 + 4 * uint64_t(n) + (withAlpha ? 4 : 0);
    PutChar(uint8_t(length));
    PutChar(uint8_t(space));
    for (int i = 0; i < n; ++i) WriteFloat(value.components[i]);
    if (withAlpha) WriteFloat(alpha);
    return length;
}

// Reads one colour record as WriteColor lays it out. A length running past the data, an unknown
// space or a channel outside 13..16 ends in fail.
DS::ColorExchange BlockFileStruct::ReadColor()
{
    const long long p = Position();
    const unsigned n = GetChar();
    // The length counts from p, so it includes the byte just read. The sum is made in 64 bits and
    // compared with the end of this block's data.
    if (uint64_t(p) + n > m_length) fail("Read beyond of file!");
    const unsigned s = GetChar();
    if (s >= 5) fail("Damaged file!");
    DS::ColorExchange c;
    // No profile is stored, so the colour comes back with a null one. WriteColor skips its Lab
    // conversion for a null profile, so such a colour can be written again in its own space.
    c.profile = DS::ProfilePtr();
    for (float& v : c.components) v = 0.0f;
    if (s == 0) {
        const unsigned channel = GetChar();
        if (channel < 13 || channel > 16) fail("Damaged file!");
        c.colorSpace = DS::ColorSpaceNone;
        c.extra = DS::Channel(channel);
        c.components[0] = ReadFloat();
        // With a single value in components[0], alpha takes the next slot, as in the other forms.
        c.components[1] = 1.0f;
        return c;
    }
    const int k = componentsOf(int(s));
    c.colorSpace = DS::ColorSpace(s);
    for (int i = 0; i < k; ++i) c.components[i] = ReadFloat();
    // Compares the bytes used so far with the stored length. For three components 14 have been
    // used: a length of 18 leaves an alpha to read, a length of 14 leaves none and gives 1.
    c.components[k] = Position() - p < (long long)n ? ReadFloat() : 1.0f;
    return c;
}

// Appends the artistic fields to the common layer header. They carry no tags, so their order here
// must stay the same as in ReadArtisticLayerHeader.
uint64_t NemroFileStruct::WriteArtisticLayerHeader(const PNemroLayerStruct& record)
{
    uint64_t total = WriteLayerHeader(record);
    const ArtisticLayer::sDataHolder defaults;
    // A record without artistic data still writes every field, from a default holder, because the
    // reader expects all of them.
    const ArtisticLayer::sDataHolder& h = record->artisticData ? *record->artisticData.constData() : defaults;
    total += WriteLong(uint32_t(h.flags));
    total += WriteFloat(h.textureScale);
    total += WriteFloat(h.textureRelief);
    total += WriteFloat(h.backgroundOpacity);
    total += WriteFloat(h.transition);
    total += WriteColor(h.color1);
    total += WriteColor(h.color2);
    return total;
}

// Counterpart of WriteArtisticLayerHeader. It gives the record a new holder for the scalar fields
// and colours; ReadArtisticLayer later adds the paint, channels and rendered plane to that same
// holder.
PNemroLayerStruct BlockFileStruct::ReadArtisticLayerHeader()
{
    PNemroLayerStruct r = ReadLayerHeader();
    r->blockTag = TagArtisticLayer;
    r->artisticData = ArtisticLayer::HolderPtr(new ArtisticLayer::sDataHolder);
    ArtisticLayer::sDataHolder* h = r->artisticData.exclusiveData();
    h->flags = int32_t(ReadLong());
    h->textureScale = ReadFloat();
    h->textureRelief = ReadFloat();
    h->backgroundOpacity = ReadFloat();
    h->transition = ReadFloat();
    h->color1 = ReadColor();
    h->color2 = ReadColor();
    return r;
}

// Builds the layer in stages: header, optional pieces located from the end of the header, mask and
// effects, then the rendered plane. The layer joins the document only at the end, so a read that
// throws earlier adds nothing to it.
void BlockFileStruct::ReadArtisticLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId,
                                        DS::ProgressData* progress)
{
    const std::vector<TableElement> table = ReadTable();
    // The header lies at the start of the block, so the position is moved back after the table has
    // been read.
    Seek(0);
    const PNemroLayerStruct record = ReadArtisticLayerHeader();
    const long long headerEnd = Position();
    auto* artistic = new ArtisticLayer;
    // The layer gets its owner before any further reading, so an exception releases it.
    shared_ptr<Layer> layer(artistic);
    applyLayerHeader(*artistic, record);
    // h points into the record's holder, which is handed to the layer only by SetDataHolder below.
    // All writes through h belong before that call.
    ArtisticLayer::sDataHolder* h = record->artisticData.exclusiveData();
    ProgressHelper helper(progress);
    // Each table entry counts as an equal part of the progress, for example 0.25 for four entries.
    // The test avoids dividing by zero when the table is empty.
    const double share = table.empty() ? 1.0 : 1.0 / double(table.size());
    // Each paint piece is optional: a layer never painted has none.
    if (const TableElement* e = findTag(table, TagArtisticPlane)) {
        helper.setComplexity(share);
        DS::PixelPlane::shared_ptr_t paint(new DS::PixelPlane);
        Piece(*e, headerEnd)->ReadPixelPlane(dump, *paint.exclusiveData(), helper.Progress());
        h->paint = paint;
    }
    // Looks for the current tag first and falls back to the older one, telling ReadDataChannel
    // which was found. With neither present the target keeps its value, and it is replaced only
    // after the whole channel has been read.
    const auto channel = [&](uint32_t tag, uint32_t oldTag, DS::DataChannel::shared_ptr_t& into) {
        const TableElement* e = findTag(table, tag);
        bool old = false;
        if (!e) {
            e = findTag(table, oldTag);
            old = true;
        }
        if (!e) return;
        helper.setComplexity(share);
        DS::DataChannel::shared_ptr_t c(new DS::DataChannel);
        Piece(*e, headerEnd)->ReadDataChannel(dump, *c.exclusiveData(), helper.Progress(), old);
        into = c;
    };
    channel(TagArtisticChannel1, TagArtisticChannel1Old, h->height);
    channel(TagArtisticChannel2, TagArtisticChannel2Old, h->auxiliary);
    channel(TagArtisticChannel3, TagArtisticChannel3Old, h->texture);
    helper.setComplexity(share);
    readMask(*this, dump, table, headerEnd, *artistic, true, helper.Progress());
    readEffects(*this, table, headerEnd, *artistic);
    // The paint plane sets the size to render. A layer without paint takes the document's size.
    const SizeT<int> size = h->paint ? h->paint->size() : document.Size();
    // The layer plane is rendered over its whole area.
    const int64_t tiles = tilesOf(size);
    // Limits the size before the plane is made, since it comes from the file. For a document of
    // 100 tiles, at most 416 pass, and never more than kMaxRenderTiles.
    if (tiles > 4 * tilesOf(document.Size()) + 16 || tiles > kMaxRenderTiles) fail("Damaged file!");
    // Charges the plane to the dump as tiles times channels, ahead of creating it: 100 tiles with
    // 4 channels count as 400.
    dump.Charge(tiles * document.ChannelSet().count());
    h->plane = DS::PixelPlane(document.ChannelSet(), document.SampleType(), size, document.Profile());
    BufferMgr buffers;
    // Rendering comes after the header fields, paint and channels are in place, since the plane is
    // rendered from the holder.
    h->UpdateRasterPlane(h->plane.bounds(), buffers);
    artistic->SetDataHolder(record->artisticData);
    const unsigned id = document.internalAddLayer(layer, parentId, 0, InsertAbove);
    if (record->active) active.layers.push_back(id);
}

namespace NemroFileStructLocal {

// Adjustment kinds and their codes in the file.
constexpr int kKindToCode[9] = {1, 2, 4, 5, 3, 6, 7, 8, 9};

// Makes an adjustment from its file code, which is not its Type() value: kKindToCode maps type 2
// to code 4, and code 4 gives brightness and contrast here. A code without a case, 0 included,
// gives null, meaning a layer without an adjustment.
shared_ptr<Adjustment> makeAdjustment(unsigned code)
{
    switch (code) {
    case 1: return shared_ptr<Adjustment>(new Adjustment_Levels);
    case 2: return shared_ptr<Adjustment>(new Adjustment_Curves);
    case 4: return shared_ptr<Adjustment>(new Adjustment_BrightnessContrast);
    case 5: return shared_ptr<Adjustment>(new Adjustment_HueSaturation);
    case 6: return shared_ptr<Adjustment>(new Adjustment_Invert);
    case 7: return shared_ptr<Adjustment>(new Adjustment_Threshold);
    case 8: return shared_ptr<Adjustment>(new Adjustment_Posterize);
    case 9: return shared_ptr<Adjustment>(new Adjustment_BlackAndWhite);
    default: return shared_ptr<Adjustment>();
    }
}

}  // namespace NemroFileStructLocal

uint64_t NemroFileStruct::WriteAdjustLayerHeader(const PNemroLayerStruct& record)
{
    uint64_t total = WriteLayerHeader(record);
    uint32_t code = 0;  // a layer without an adjustment
    if (record->adjustment) {
        const int kind = record->adjustment->Type();
        // The range test guards the table index. A type outside 0..8 keeps code 0.
        if (kind >= 0 && kind <= 8) code = uint32_t(kKindToCode[kind]);
    }
    return total + WriteLong(code);
}

// The code decides which class is made; its parameters lie in a separate piece that
// ReadAdjustLayer reads afterwards into this object.
PNemroLayerStruct BlockFileStruct::ReadAdjustLayerHeader()
{
    PNemroLayerStruct r = ReadLayerHeader();
    r->blockTag = TagAdjustLayer;
    r->adjustment = makeAdjustment(ReadLong());
    return r;
}

// Writes the parameters by Type() and returns their byte count. Null and types without a case
// write nothing and return 0. The fields are untagged, so each case must keep the order and widths
// of the same case in ReadAdjustmentParams.
uint64_t NemroFileStruct::WriteAdjustmentParams(const shared_ptr<Adjustment>& adjustment)
{
    const Adjustment* a = adjustment.get();
    if (!a) return 0;
    uint64_t total = 0;
    switch (a->Type()) {
    case 0: total += WriteLevelsParams(*static_cast<const Adjustment_Levels*>(a)); break;
    case 1: total += WriteCurvesParams(*static_cast<const Adjustment_Curves*>(a)); break;
    case 2: {
        const auto* b = static_cast<const Adjustment_BrightnessContrast*>(a);
        total += WriteDouble(b->brightness);
        total += WriteDouble(b->contrast);
        break;
    }
    case 3: {
        const auto* h = static_cast<const Adjustment_HueSaturation*>(a);
        // The number of ranges and of positions is not stored; the reader loops over its own
        // arrays. Changing either size changes the file layout. The same holds for grayMix below.
        for (const auto& r : h->params.ranges) {
            total += WriteFloat(r.hue);
            total += WriteFloat(r.saturation);
            total += WriteFloat(r.lightness);
            for (float p : r.positions) total += WriteFloat(p);
        }
        break;
    }
    case 6: total += WriteLong(uint32_t(static_cast<const Adjustment_Threshold*>(a)->level)); break;
    case 7: {
        const auto* p = static_cast<const Adjustment_Posterize*>(a);
        total += WriteLong(uint32_t(p->sampleStep));
        total += WriteLong(uint32_t(p->simplePasses));
        break;
    }
    case 8: {
        const auto& p = static_cast<const Adjustment_BlackAndWhite*>(a)->params;
        total += WriteFloat(p.coloration);
        total += WriteFloat(p.tintHue);
        total += WriteFloat(p.tintSaturation);
        for (float w : p.grayMix) total += WriteFloat(w);
        break;
    }
    default: break;
    }
    return total;
}

// Writes a count, then 24 bytes per channel: the id and five floats. Two channels take 4 + 48 = 52
// bytes. ReadLevelsParams relies on that entry size in its check of the count.
uint64_t NemroFileStruct::WriteLevelsParams(const Adjustment_Levels& levels)
{
    uint64_t total = WriteLong(uint32_t(levels.params.size()));
    for (const auto& [c, p] : levels.params) {  // the map keeps ascending channel order
        total += WriteLong(uint32_t(c));
        for (float v : {p.SrcDark, p.SrcLight, p.Gamma, p.DstDark, p.DstLight}) total += WriteFloat(v);
    }
    return total;
}

// Each entry has 13 fixed bytes (id, mode byte, two counts), then 8 bytes per point and 4 per
// curve value. One channel with 3 points and 256 values takes 4 + 13 + 24 + 1024 = 1065 bytes.
uint64_t NemroFileStruct::WriteCurvesParams(const Adjustment_Curves& curves)
{
    uint64_t total = WriteLong(uint32_t(curves.params.size()));
    for (const auto& [c, p] : curves.params) {
        total += WriteLong(uint32_t(c));
        total += PutChar(p.splineMode ? 1 : 0) ? 1 : 0;
        total += WriteLong(uint32_t(p.points.size()));
        total += WriteLong(uint32_t(p.curve.size()));
        for (const auto& pt : p.points) {
            total += WriteFloat(pt.x);
            total += WriteFloat(pt.y);
        }
        for (float v : p.curve) total += WriteFloat(v);
    }
    return total;
}

namespace NemroFileStructLocal {

// The channel id of the next entry of a levels or curves record: below the id range's end and
// above the previous entry's.
DS::Channel channelOf(uint32_t id)
{
    // The id is tested before the cast, so an id equal to ChannelIdCount is already refused. The
    // order of entries is not tested here.
    if (id >= uint32_t(DS::ChannelIdCount)) fail("Damaged file!");
    return DS::Channel(id);
}

// Refuses NaN and infinities and hands other values back unchanged, so it can wrap a read
// directly. The levels and curves readers use it.
float finite(float v)
{
    if (!std::isfinite(v)) fail("Damaged file!");
    return v;
}

}  // namespace NemroFileStructLocal

void BlockFileStruct::ReadLevelsParams(Adjustment_Levels& levels)
{
    // The entries replace those of their channels; channels the record does not name keep their
    // values, and a count below 1 names none.
    const int32_t n = int32_t(ReadLong());
    // The count is taken as signed, so a stored 0xFFFFFFFF is -1 and changes nothing.
    if (n < 1) return;
    // Each entry takes 24 bytes: a count beyond the piece is refused before anything is read.
    if (uint64_t(n) * 24u > uint64_t(Size() - Position())) fail("Damaged file!");
    // Read into a copy, so that a damaged record leaves the adjustment as it was.
    DS::LevelsParams params = levels.params;
    for (int32_t i = 0; i < n; ++i) {
        const DS::Channel c = channelOf(ReadLong());
        DS::LevelsParam p;
        p.SrcDark = finite(ReadFloat());
        p.SrcLight = finite(ReadFloat());
        p.Gamma = finite(ReadFloat());
        p.DstDark = finite(ReadFloat());
        p.DstLight = finite(ReadFloat());
        // A channel named twice in the record ends up with its last entry.
        params[c] = p;
    }
    levels.params = std::move(params);
}

// Works like ReadLevelsParams, on a copy that replaces the adjustment's parameters at the end, but
// its entries vary in length and so need a second size check each.
void BlockFileStruct::ReadCurvesParams(Adjustment_Curves& curves)
{
    const int32_t n = int32_t(ReadLong());
    if (n < 1) return;
    // 13 bytes is the smallest entry, one with no points and no curve values. This bounds the
    // count; the contents are checked per entry below.
    if (uint64_t(n) * 13u > uint64_t(Size() - Position())) fail("Damaged file!");
    DS::CurvesParams params = curves.params;
    for (int32_t i = 0; i < n; ++i) {
        const DS::Channel c = channelOf(ReadLong());
        DS::CurvesParam p;
        // Only the value 1 turns spline mode on; any other byte reads as off.
        p.splineMode = GetChar() == 1;
        const uint32_t points = ReadLong(), values = ReadLong();
        // Both counts are checked before the vectors are resized, so a damaged count can't cause a
        // huge allocation. The products need 64 bits: 0x20000000 points times 8 would wrap to 0 in
        // 32.
        if (uint64_t(points) * 8u + uint64_t(values) * 4u > uint64_t(Size() - Position())) fail("Damaged file!");
        p.points.resize(points);
        for (auto& pt : p.points) {
            pt.x = finite(ReadFloat());
            pt.y = finite(ReadFloat());
        }
        p.curve.resize(values);
        for (float& v : p.curve) v = finite(ReadFloat());
        // Assembled whole before it replaces the channel's entry.
        params[c] = std::move(p);
    }
    curves.params = std::move(params);
}

// Fills an adjustment that already has the right class, since the file's code was turned into an
// object by makeAdjustment. Types without a case read nothing.
void BlockFileStruct::ReadAdjustmentParams(shared_ptr<Adjustment>& adjustment)
{
    if (!adjustment) return;
    // Asks for exclusive data before changing the object in place. The raw pointer is taken only
    // afterwards, because this call may exchange the object behind the shared pointer.
    adjustment.ExclusiveData();
    Adjustment* a = adjustment.get();
    switch (a->Type()) {
    case 0: ReadLevelsParams(*static_cast<Adjustment_Levels*>(a)); break;
    case 1: ReadCurvesParams(*static_cast<Adjustment_Curves*>(a)); break;
    case 2: {
        auto* b = static_cast<Adjustment_BrightnessContrast*>(a);
        b->brightness = ReadDouble();
        b->contrast = ReadDouble();
        break;
    }
    case 3: {
        auto* h = static_cast<Adjustment_HueSaturation*>(a);
        for (auto& r : h->params.ranges) {
            r.hue = ReadFloat();
            r.saturation = ReadFloat();
            r.lightness = ReadFloat();
            for (float& p : r.positions) p = ReadFloat();
        }
        break;
    }
    case 6: static_cast<Adjustment_Threshold*>(a)->level = int32_t(ReadLong()); break;
    case 7: {
        auto* p = static_cast<Adjustment_Posterize*>(a);
        // The two values go through locals to fix the order of reading. As arguments of one call,
        // the reads could run in either order.
        const int32_t step = int32_t(ReadLong());
        const int32_t passes = int32_t(ReadLong());
        p->SetParams(step, passes);
        break;
    }
    case 8: {
        auto& p = static_cast<Adjustment_BlackAndWhite*>(a)->params;
        p.coloration = ReadFloat();
        p.tintHue = ReadFloat();
        p.tintSaturation = ReadFloat();
        for (float& w : p.grayMix) w = ReadFloat();
        break;
    }
    default: break;
    }
}

// The header yields an adjustment of the right kind, the parameter piece fills it, and only then
// does the layer receive it. As with artistic layers, adding to the document comes last.
void BlockFileStruct::ReadAdjustLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    PNemroLayerStruct record = ReadAdjustLayerHeader();
    const long long headerEnd = Position();
    auto* adjust = new AdjustLayer;
    shared_ptr<Layer> layer(adjust);
    applyLayerHeader(*adjust, record);
    // The piece is optional: without it the adjustment keeps the values it was constructed with. A
    // null adjustment is passed on as well, and ReadAdjustmentParams returns at once for it.
    if (const TableElement* e = findTag(table, TagAdjustmentParams)) Piece(*e, headerEnd)->ReadAdjustmentParams(record->adjustment);
    adjust->SetAdjustment(record->adjustment);
    readMask(*this, dump, table, headerEnd, *adjust, false, nullptr);
    // The effects of an adjustment layer are stored, so they are read back as well.
    readEffects(*this, table, headerEnd, *adjust);
    const unsigned id = document.internalAddLayer(layer, parentId, 0, InsertAbove);
    // The id exists only after the layer has been added, so the active list is extended here.
    if (record->active) active.layers.push_back(id);
}

// Writes the name, state, offset and bounds, then an optional raster and the tag table. A null
// selection writes nothing at all, not even a table, and returns 0.
uint64_t NemroFileStruct::WriteSelection(const shared_ptr<Selection>& selection)
{
    if (!selection) return 0;
    uint64_t total = WriteText(selection->Name());
    total += WriteLong(selection->State());
    // Signed coordinates are stored as their 32-bit pattern and cast back on reading: -5 becomes
    // 0xFFFFFFFB and returns as -5.
    total += WriteLong(uint32_t(selection->Offset().x));
    total += WriteLong(uint32_t(selection->Offset().y));
    const RectT<int> b = selection->OpacityBounds();
    total += WriteLong(uint32_t(b.left));
    total += WriteLong(uint32_t(b.top));
    total += WriteLong(uint32_t(b.right));
    total += WriteLong(uint32_t(b.bottom));
    Entries entries;
    // A raster without tiles gets no entry, so it reads back as a selection without raster. The
    // table is still written when it has no entries, because ReadSelection starts by reading one.
    if (selection->Raster() && selection->Raster()->tileCount() > 0) {
        const uint64_t n = WriteDataChannel(*selection->Raster().constData());
        entries.emplace_back(TagChannel, int64_t(n));
        total += n;
    }
    return total + WriteTagsTable(entries);
}

// Fills the given selection directly: the header fields are set first and the raster after them,
// so an exception in the raster piece leaves the new name, offset and bounds in place.
void BlockFileStruct::ReadSelection(TilesDump& dump, Selection& selection)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    selection.SetName(ReadText());
    const uint32_t flags = ReadLong();
    PointT<int> offset;
    offset.x = int(ReadLong());
    offset.y = int(ReadLong());
    RectT<int> bounds;
    bounds.left = int(ReadLong());
    bounds.top = int(ReadLong());
    bounds.right = int(ReadLong());
    bounds.bottom = int(ReadLong());
    const long long headerEnd = Position();
    // Only bit 0 of the stored state is used here, as the lock: 3 locks the selection, 2 does not.
    selection.SetLocked(flags & 1);
    selection.SetOffset(offset);
    // The stored bounds hold for a selection without raster; a raster marks them for recounting.
    selection.SetOpacityBounds(bounds, true);
    const TableElement* e = findTag(table, TagChannel);
    bool old = false;
    if (!e) {
        e = findTag(table, TagChannelOld);
        old = true;
    }
    if (e) {
        DS::DataChannel::shared_ptr_t raster(new DS::DataChannel);
        Piece(*e, headerEnd)->ReadDataChannel(dump, *raster.exclusiveData(), nullptr, old);
        selection.SetRaster(raster);
        QImage image;
        // The thumbnail is optional. A raster above the tile limit, or one that can't be
        // converted, stays in the selection without a thumbnail update.
        if (tilesOf(raster->size()) <= kMaxRenderTiles &&
            DS::ThumbnailToQImage(image, raster.constData(), QColor(Qt::white), 256))
            selection.UpdateThumbnail(image, QString());
    }
}

}  // namespace Nemro::Document::FileFormat
