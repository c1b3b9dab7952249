#include "formats/native/NemroFileStruct.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QBuffer>
#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextOption>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"
#include "formats/codecs/NativeCodecs.h"
#include "formats/FormatSlots.h"
#include "formats/JpegFileStruct.h"
#include "document/adjustments/Adjustments.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/Selection.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerEffects.h"
#include "document/layers/LayerEffectsRelief.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/TextLayer.h"

namespace Nemro::Document::FileFormat {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace NemroFileStructLocal {

constexpr int kTileSamples = 4096;
// Group nesting a file may hold.
constexpr int kMaxDepth = 200;
// Sides of a channel that a file may name.
constexpr int64_t kMaxSide = 300000;
// Rasters that a load renders or scans in full (thumbnails, the artistic layer's plane).
constexpr int64_t kMaxRenderTiles = int64_t(1) << 16;

int64_t tilesOf(SizeT<int> size) { return ((int64_t(size.width) + 63) / 64) * ((int64_t(size.height) + 63) / 64); }
// Tiles of a one-value channel (its tile table is allocated in full).
constexpr int64_t kMaxMonotoneTiles = int64_t(1) << 22;

[[noreturn]] void fail(const char* text) { throw FileFormatError(FormatText(text)); }

uint32_t crcTable[256];
bool crcReady = [] {
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crcTable[n] = c;
    }
    return true;
}();

void crcFeed(uint32_t& crc, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) crc = crcTable[(crc ^ uint32_t(value >> (8 * i))) & 0xFF] ^ (crc >> 8);
}

int elementSizeOf(int type) { return type < 0 ? 1 << (-1 - type) : type; }

uint32_t channelMask(const DS::ChannelSet& set)
{
    uint32_t mask = 0;
    for (DS::Channel id : set)
        if (id >= 0 && id < 25) mask |= 1u << id;
    return mask;
}

DS::ChannelSet maskChannels(uint32_t mask)
{
    DS::ChannelSet set;
    for (int i = 0; i < 25; ++i)
        if (mask & (1u << i)) set.addChannel(DS::Channel(i));
    return set;
}

Codecs::PCodec makeCodec(int kind, BaseReadWrite* stream)
{
    switch (kind) {
    case CodecPlain: return std::make_shared<Codecs::BaseCodec>(stream);
    case CodecZip: return std::make_shared<Codecs::NemroZipCodec>(stream);
    case CodecZipPrediction: return std::make_shared<Codecs::NemroZipPredCodec>(stream);
    case CodecLossy: return std::make_shared<Codecs::NemroLossyCodec>(stream);
    default: return Codecs::PCodec();
    }
}

// A little-endian memory stream over bytes read from a piece, so that a codec never reads past
// the piece it decodes.
struct MemoryStream {
    explicit MemoryStream(const QByteArray& bytes) : data(bytes), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        stream = std::make_unique<BaseReadWrite>(&buffer, 0x4949);
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<BaseReadWrite> stream;
};

const TableElement* findTag(const std::vector<TableElement>& table, uint32_t tag)
{
    for (const TableElement& e : table)
        if (e.tag == tag) return &e;
    return nullptr;
}

int countTag(const std::vector<TableElement>& table, uint32_t tag)
{
    return int(std::count_if(table.begin(), table.end(), [tag](const TableElement& e) { return e.tag == tag; }));
}

const TableElement* nthTag(const std::vector<TableElement>& table, uint32_t tag, int n)
{
    for (const TableElement& e : table)
        if (e.tag == tag && n-- == 0) return &e;
    return nullptr;
}

// Fills the samples of a one-tile channel right of `w` and below `h` from the last column and row
// inside.
void padFromEdge(DS::DataChannel& holder, int w, int h)
{
    if (w <= 0 || h <= 0) return;
    DS::DataChannel::TileReadWrite tile(&holder, 0);
    unsigned char* d = static_cast<unsigned char*>(tile.data());
    const size_t e = size_t(holder.elementSize());
    for (int y = 0; y < 64; ++y) {
        unsigned char* row = d + size_t(y) * 64 * e;
        if (y >= h) std::memcpy(row, d + size_t(h - 1) * 64 * e, 64 * e);
        else
            for (int x = w; x < 64; ++x) std::memcpy(row + size_t(x) * e, row + size_t(w - 1) * e, e);
    }
}

}  // namespace NemroFileStructLocal

using namespace NemroFileStructLocal;

QByteArray NemroSignature() { return QByteArray("Nemro\r\n\0", 8); }

// ---- records -----------------------------------------------------------------------------

NemroLayerVisitor::NemroLayerVisitor(const ActiveLayers& active) : activeLayers(active)
{
    stop = false;
    forward = false;
}

void NemroLayerVisitor::VisitLayer(PNemroLayerStruct& record, const Layer* layer)
{
    record->id = layer->Id();
    record->name = layer->Name();
    record->state = uint32_t(int32_t(layer->State()));
    record->locks = uint32_t(int32_t(layer->Locks()));
    record->offset = layer->Offset();
    record->maskOffset = layer->MaskOffset();
    record->blendChannels = layer->BlendChannels();
    if (layer->Combiner()) {
        record->combinerMode = uint32_t(layer->Combiner()->Mode());
        record->opacity = layer->Combiner()->OpacityCoeff();
    }
    if (const LayerCombinerFilter* f = layer->CombinerFilter().constData()) {
        const LayerCombinerFilter::sParam* p[2] = {&f->mThisLayer, &f->mUnderLayer};
        for (int i = 0; i < 2; ++i) {
            record->blendIf[4 * i + 0] = p[i]->minFrom;
            record->blendIf[4 * i + 1] = p[i]->minTo;
            record->blendIf[4 * i + 2] = p[i]->maxFrom;
            record->blendIf[4 * i + 3] = p[i]->maxTo;
        }
    }
    record->active = activeLayers.ExistLayer(layer->Id());
    record->mask = layer->Mask();
    record->effects = layer->Effects();
}

void NemroLayerVisitor::EnterLayerGroup(const LayerGroup* group)
{
    PNemroLayerStruct record = MakeNemroLayer();
    record->blockTag = TagLayerGroup;
    record->combinerMode = 1;
    VisitLayer(record, group);
    if (group->Id() == 0 || groupStack.empty()) root = record;
    else groupStack.back()->push_back(record);
    groupStack.push_back(&record->children);
}

void NemroLayerVisitor::ExitLayerGroup(const LayerGroup*)
{
    if (!groupStack.empty()) groupStack.pop_back();
}

void NemroLayerVisitor::VisitRasterLayer(const RasterLayer* layer)
{
    if (groupStack.empty()) return;
    PNemroLayerStruct record = MakeNemroLayer();
    record->blockTag = TagRasterLayer;
    VisitLayer(record, layer);
    record->rasterPlane = layer->Plane();
    groupStack.back()->push_back(record);
}

void NemroLayerVisitor::VisitArtisticLayer(const ArtisticLayer* layer)
{
    if (groupStack.empty()) return;
    PNemroLayerStruct record = MakeNemroLayer();
    record->blockTag = TagArtisticLayer;
    VisitLayer(record, layer);
    record->artisticData = layer->DataHolder();
    groupStack.back()->push_back(record);
}

void NemroLayerVisitor::VisitAdjustLayer(const AdjustLayer* layer)
{
    if (groupStack.empty()) return;
    PNemroLayerStruct record = MakeNemroLayer();
    record->blockTag = TagAdjustLayer;
    VisitLayer(record, layer);
    record->adjustment = layer->GetAdjustment();
    groupStack.back()->push_back(record);
}
void NemroLayerVisitor::VisitTextLayer(const TextLayer* layer)
{
    if (groupStack.empty()) return;
    PNemroLayerStruct record = MakeNemroLayer();
    record->blockTag = TagTextLayer;
    VisitLayer(record, layer);
    record->textData = layer->DataHolder();
    groupStack.back()->push_back(record);
}
void NemroLayerVisitor::VisitShapesLayer(const ShapesLayer* layer)
{
    if (groupStack.empty()) return;
    PNemroLayerStruct record = MakeNemroLayer();
    record->blockTag = TagShapesLayer;
    VisitLayer(record, layer);
    record->shapesData = layer->DataHolder();
    groupStack.back()->push_back(record);
}

// ---- writer ------------------------------------------------------------------------------

NemroFileStruct::NemroFileStruct(QIODevice* device) : BaseReadWrite(device, 0x4949)
{
    Seek(0);
    SetCodec(std::make_shared<Codecs::NemroZipPredCodec>(this));
}

NemroFileStruct::~NemroFileStruct() = default;

bool NemroFileStruct::ReadSignature()
{
    if (!Seek(0)) return false;
    const QByteArray head = Read(8);
    return head == NemroSignature();
}

uint64_t NemroFileStruct::WriteTagsTable(const Entries& entries)
{
    uint32_t crc = 0xFFFFFFFFu;
    uint64_t total = 0;
    for (const auto& [tag, length] : entries) {
        const uint64_t len = uint64_t(length);
        if (len >> 32) {
            const uint32_t word = (tag & 0xFFFFFF) | 0x80000000u;
            WriteLong(word);
            WriteLongLong(len);
            crcFeed(crc, word, 4);
            crcFeed(crc, len, 8);
            total += 12;
        } else {
            const uint32_t word = tag & 0xFFFFFF;
            WriteLong(word);
            WriteLong(uint32_t(len));
            crcFeed(crc, word, 4);
            crcFeed(crc, len, 4);
            total += 8;
        }
    }
    WriteLong(crc ^ 0xFFFFFFFFu);
    total += 4;
    WriteLong(uint32_t(total));
    return total + 4;
}

uint64_t NemroFileStruct::WriteText(const QString& text)
{
    std::vector<unsigned short> units(size_t(text.size()) + 1, 0);
    std::memcpy(units.data(), text.utf16(), size_t(text.size()) * 2);
    return uint64_t(WriteBuffer(units.data(), (long long)units.size()));
}

uint64_t NemroFileStruct::WriteTextBlock(const QString& text)
{
    const Codecs::PCodec saved = GetCodec();
    SetCodec(std::make_shared<Codecs::NemroZipPredCodec>(this));
    WriteLong(uint32_t(text.size()) * 2);
    const int written = text.isEmpty() ? 0 : WriteEncoded(reinterpret_cast<const unsigned short*>(text.utf16()), unsigned(text.size()));
    SetCodec(saved);
    return 4 + uint64_t(std::max(written, 0));
}

void NemroFileStruct::SetWriteCodec(eCodecType type)
{
    if (Codecs::PCodec c = makeCodec(type, this)) SetCodec(c);
}

eCodecType NemroFileStruct::currentKind() const
{
    Codecs::BaseCodec* c = GetCodec().get();
    if (dynamic_cast<Codecs::NemroZipPredCodec*>(c)) return CodecZipPrediction;
    if (dynamic_cast<Codecs::NemroLossyCodec*>(c)) return CodecLossy;
    if (dynamic_cast<Codecs::NemroZipCodec*>(c)) return CodecZip;
    return CodecPlain;
}

uint64_t NemroFileStruct::writeIndex(uint32_t index)
{
    uint64_t n = 0;
    do {
        unsigned char b = index & 0x7F;
        index >>= 7;
        if (index) b |= 0x80;
        PutChar(b);
        ++n;
    } while (index);
    return n;
}

uint64_t NemroFileStruct::WriteDataChannel(const DS::DataChannel& channel)
{
    // A channel without tiles is still a record, so that the reader finds it.
    WriteLong(uint32_t(channel.width()));
    WriteLong(uint32_t(channel.height()));
    PutChar(uint8_t(int8_t(channel.type())));
    PutChar(0);
    uint64_t total = 10;
    const int count = channel.tileCount();
    const eCodecType kind = currentKind();
    unsigned char value[8];
    for (int n = 0; n < count; ++n) {
        channel.getTileMonotoneValue(n, value);  // settles a tile that has just become one-valued
        const DS::TileDescriptor* tile = channel.pointer_by_number(n);
        const RectT<int> r = channel.tileRect(n);
        int validW = 64, validH = 64;
        const bool flat = channel.isTileMonotone(n);
        if (kind == CodecLossy && !flat) {
            validW = std::min(64, channel.width() - r.left);
            validH = std::min(64, channel.height() - r.top);
        }
        const auto key = std::make_tuple(tile, validW, validH);
        auto it = tileIndex.find(key);
        int index;
        if (it != tileIndex.end()) {
            index = it->second;
        } else {
            index = int(tileList.size());
            tileIndex.emplace(key, index);
            DS::DataChannel holder(SizeT<int>(64, 64), channel.type());
            holder.tileCopy(0, channel, n);
            if (validW < 64 || validH < 64) padFromEdge(holder, validW, validH);
            tileList.emplace_back(std::move(holder), kind);
        }
        total += writeIndex(uint32_t(index));
    }
    return total;
}

uint64_t NemroFileStruct::WriteMonotoneDataChannel(const DS::DataChannel& channel)
{
    if (channel.tileCount() == 0) return WriteDataChannel(channel);
    WriteLong(uint32_t(channel.width()));
    WriteLong(uint32_t(channel.height()));
    PutChar(uint8_t(int8_t(channel.type())));
    PutChar(0x4D);
    unsigned char value[8] = {};
    channel.getTileMonotoneValue(0, value);
    uint64_t total = 10;
    switch (channel.type()) {
    case DS::TypeDouble: { double v; std::memcpy(&v, value, 8); total += WriteDouble(v); break; }
    case DS::TypeFloat: { float v; std::memcpy(&v, value, 4); total += WriteFloat(v); break; }
    case DS::TypeUInt16: { uint16_t v; std::memcpy(&v, value, 2); total += WriteWord(v); break; }
    case DS::TypeUInt8: PutChar(value[0]); total += 1; break;
    default: break;
    }
    return total;
}

uint64_t NemroFileStruct::WritePixelPlane(const DS::PixelPlane& plane)
{
    const DS::ChannelSet set = plane.channelSet(DS::FilterAll);
    if (set.count() == 0) return 0;
    WriteLong(channelMask(set));
    uint64_t total = 4;
    Entries entries;
    for (DS::Channel id : set) {
        const DS::DataChannel* c = plane.channelReadOnly(id);
        const uint64_t n = c->tileCount() > 0 && c->isMonotone(nullptr) ? WriteMonotoneDataChannel(*c) : WriteDataChannel(*c);
        entries.emplace_back(TagChannel, int64_t(n));
        total += n;
    }
    return total + WriteTagsTable(entries);
}

uint64_t NemroFileStruct::writeTile(const DS::DataChannel& holder)
{
    const int e = holder.elementSize();
    unsigned char value[8] = {};
    if (holder.getTileMonotoneValue(0, value)) {
        WriteWord(uint16_t(e));
        switch (e) {
        case 1: PutChar(value[0]); return 3;
        case 2: { uint16_t v; std::memcpy(&v, value, 2); WriteWord(v); return 4; }
        case 4: { float v; std::memcpy(&v, value, 4); WriteFloat(v); return 6; }
        case 8: { double v; std::memcpy(&v, value, 8); WriteDouble(v); return 10; }
        default: return 2;
        }
    }
    // Encoded into memory first, so that the length word is known before it is written.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BaseReadWrite memory(&buffer, 0x4949);
    memory.SetCodec(makeCodec(currentKind(), &memory));
    const DS::DataChannel::TileReadOnly tile(&holder, 0);
    int written = 0;
    switch (e) {
    case 1: written = memory.WriteEncoded(tile.dataT<unsigned char>(), kTileSamples); break;
    case 2: written = memory.WriteEncoded(tile.dataT<unsigned short>(), kTileSamples); break;
    case 4: written = memory.WriteEncoded(tile.dataT<float>(), kTileSamples); break;
    case 8: written = memory.WriteEncoded(tile.dataT<double>(), kTileSamples); break;
    default: break;
    }
    if (written < 0 || bytes.size() > 0xFFFF) fail("Write error!");
    WriteWord(uint16_t(bytes.size()));
    if (WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size()) != bytes.size())
        fail("Write error!");
    return 2 + uint64_t(bytes.size());
}

uint64_t NemroFileStruct::WriteTiles(Entries& rootEntries, DS::ProgressData* progress)
{
    ProgressHelper helper(progress);
    helper.setEstimate(int(tileList.size()));
    bool open = false;
    eCodecType run = CodecPlain;
    uint64_t runBytes = 0;
    for (const auto& [holder, codec] : tileList) {
        if (!open || codec != run) {
            if (open) rootEntries.emplace_back(TagTiles, int64_t(runBytes));
            SetWriteCodec(codec);
            PutChar(uint8_t(codec));
            runBytes = 1;
            run = codec;
            open = true;
        }
        runBytes += writeTile(holder);
        helper.NextStep();
    }
    if (runBytes) rootEntries.emplace_back(TagTiles, int64_t(runBytes));
    return 0;
}

uint64_t NemroFileStruct::WriteProfile(const DS::ProfilePtr& profile)
{
    if (!profile) return 0;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!profile->Save(buffer)) return 0;
    }
    if (bytes.isEmpty()) return 0;
    const Codecs::PCodec saved = GetCodec();
    SetCodec(std::make_shared<Codecs::NemroZipPredCodec>(this));
    WriteLong(uint32_t(bytes.size()));
    const int written = WriteEncoded(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
    SetCodec(saved);
    if (written < 0) fail("Write error!");
    return 4 + uint64_t(written);
}

uint64_t NemroFileStruct::WriteMetaData(const shared_ptr<MetaData>& metadata, bool external)
{
    if (!metadata || !metadata->Root()) return 0;
    std::vector<shared_ptr<MetaDataSection>> chosen;
    for (const shared_ptr<MetaDataSection>& s : metadata->Root()->Subsections()) {
        if (!s || (s->Entries().empty() && s->Subsections().empty())) continue;
        const QByteArray& name = s->Name();
        if (name == "TMP" || name == "STD") continue;
        if (!external && (name == "EXIF" || name == "IPTC" || name == "GPS" || name == "XMP")) continue;
        chosen.push_back(s);
    }
    if (chosen.empty()) return 0;
    uint64_t total = uint64_t(WriteBuffer("/")) ;
    Entries entries;
    for (const auto& s : chosen)
        if (const uint64_t n = WriteMetaDataSection(s)) {
            entries.emplace_back(TagMetaDataSection, int64_t(n));
            total += n;
        }
    return total + WriteTagsTable(entries);
}

uint64_t NemroFileStruct::WriteMetaDataSection(const shared_ptr<MetaDataSection>& section)
{
    if (!section || (section->Entries().empty() && section->Subsections().empty())) return 0;
    uint64_t total = uint64_t(WriteBuffer(section->Name().constData()));
    Entries entries;
    for (const auto& s : section->Subsections())
        if (const uint64_t n = WriteMetaDataSection(s)) {
            entries.emplace_back(TagMetaDataSection, int64_t(n));
            total += n;
        }
    for (const MetaDataSection::Entry& e : section->Entries())
        if (const uint64_t n = WriteMetaDataValue(e)) {
            entries.emplace_back(TagMetaDataValue, int64_t(n));
            total += n;
        }
    return total + WriteTagsTable(entries);
}

namespace NemroFileStructLocal {

int valueCode(const QVariant& v)
{
    static const int channelType = qRegisterMetaType<DS::DataChannel::shared_ptr_t>("Nemro::DataStorage::DataChannel::shared_ptr_t");
    if (v.userType() == channelType) return 16;
    switch (int(v.userType())) {
    case QMetaType::Bool: return 1;
    case QMetaType::QChar: return 2;
    case QMetaType::Int: return 6;
    case QMetaType::UInt: return 7;
    case QMetaType::LongLong: return 8;
    case QMetaType::ULongLong: return 9;
    case QMetaType::Float: return 10;
    case QMetaType::Double: return 11;
    case QMetaType::QByteArray: return 13;
    case QMetaType::QString: return 14;
    case QMetaType::QColor: return 15;
    default: return 0;
    }
}

}  // namespace NemroFileStructLocal

uint64_t NemroFileStruct::WriteMetaDataValue(const MetaDataSection::Entry& entry)
{
    const QVariant& value = entry.value;
    QVariantList elements;
    const bool list = value.userType() == QMetaType::QVariantList;
    if (list) {
        elements = value.toList();
        // The element count is 16 bits: a longer list is not stored rather than stored cut.
        if (elements.isEmpty() || elements.size() > 0xFFFF) return 0;
    } else {
        elements.append(value);
    }
    const int code = valueCode(elements.front());
    if (code == 0) return 0;
    uint64_t total = uint64_t(WriteBuffer(entry.name.constData()));
    total += WriteWord(uint16_t(code | (list ? 0x8000 : 0)));
    if (list) total += WriteWord(uint16_t(elements.size()));
    for (const QVariant& v : elements) {
        switch (code) {
        case 1: PutChar(v.toBool() ? 1 : 0); total += 1; break;
        case 2: PutChar(uint8_t(v.toChar().unicode())); total += 1; break;
        case 6: case 7: total += WriteLong(v.toUInt()); break;
        case 8: case 9: total += WriteLongLong(v.toULongLong()); break;
        case 10: total += WriteFloat(v.toFloat()); break;
        case 11: total += WriteDouble(v.toDouble()); break;
        case 13: {
            const QByteArray b = v.toByteArray();
            total += uint64_t(WriteBuffer(reinterpret_cast<const unsigned char*>(b.constData()), b.size()));
            PutChar(0);
            total += 1;
            break;
        }
        case 14: total += WriteText(v.toString()); break;
        case 15: total += WriteColor(DS::ColorExchange(v.canConvert<QColor>() ? v.value<QColor>() : QColor())); break;
        case 16: {
            const auto c = v.value<DS::DataChannel::shared_ptr_t>();
            if (c) total += WriteDataChannel(*c.constData());
            else total += WriteDataChannel(DS::DataChannel());
            break;
        }
        default: break;
        }
    }
    return total;
}

uint64_t NemroFileStruct::WriteLayerHeader(const PNemroLayerStruct& r)
{
    uint64_t total = WriteLong(r->id);
    total += WriteText(r->name);
    total += WriteLong(r->state);
    total += WriteLong(r->locks);
    total += WriteLong(uint32_t(r->offset.x));
    total += WriteLong(uint32_t(r->offset.y));
    total += WriteLong(uint32_t(r->maskOffset.x));
    total += WriteLong(uint32_t(r->maskOffset.y));
    total += WriteLong(channelMask(r->blendChannels));
    total += WriteLong(r->combinerMode);
    total += WriteFloat(r->opacity);
    for (uint8_t b : r->blendIf) PutChar(b);
    PutChar(r->active ? 1 : 0);
    return total + 9;
}

uint64_t NemroFileStruct::WriteLayer(const PNemroLayerStruct& record)
{
    uint64_t total = record->blockTag == TagArtisticLayer ? WriteArtisticLayerHeader(record)
                     : record->blockTag == TagAdjustLayer ? WriteAdjustLayerHeader(record)
                     : record->blockTag == TagTextLayer   ? WriteTextLayerHeader(record)
                     : record->blockTag == TagShapesLayer ? WriteShapesLayerHeader(record)
                                                          : WriteLayerHeader(record);
    Entries entries;
    const auto add = [&](uint32_t tag, uint64_t n) {
        if (!n) return;
        entries.emplace_back(tag, int64_t(n));
        total += n;
    };
    if (record->mask) add(TagLayerMask, WriteDataChannel(*record->mask.constData()));
    if (!record->effects.empty()) add(TagLayerEffects, WriteLayerEffects(record->effects));
    if (record->blockTag == TagRasterLayer && record->rasterPlane) add(TagLayerPlane, WritePixelPlane(*record->rasterPlane.constData()));
    if (record->blockTag == TagArtisticLayer && record->artisticData) {
        const ArtisticLayer::sDataHolder& h = *record->artisticData.constData();
        // A layer never painted has no paint pieces; the reader takes that as no paint.
        if (h.paint) add(TagArtisticPlane, WritePixelPlane(*h.paint.constData()));
        if (h.height) add(TagArtisticChannel1, WriteDataChannel(*h.height.constData()));
        if (h.auxiliary) add(TagArtisticChannel2, WriteDataChannel(*h.auxiliary.constData()));
        if (h.texture) add(TagArtisticChannel3, WriteDataChannel(*h.texture.constData()));
    }
    if (record->blockTag == TagTextLayer && record->textData && record->textData->document) {
        const QTextDocument* d = record->textData->document;
        add(TagTextFont, WriteFont(d->defaultFont()));
        add(TagTextDocument, WriteTextBlock(d->toHtml()));
    }
    if (record->blockTag == TagShapesLayer && record->shapesData) {
        const ShapesLayer::sDataHolder& h = *record->shapesData.constData();
        add(TagGradientData, WriteGradientData(h.params.gradient));
        add(TagGradientOverlay, WriteGradientOverlay(h.params.placement));
        if (h.shapes) add(TagShapes, WriteShapes(h.shapes));
    }
    if (record->blockTag == TagAdjustLayer && record->adjustment) add(TagAdjustmentParams, WriteAdjustmentParams(record->adjustment));
    for (const PNemroLayerStruct& child : record->children) add(child->blockTag, WriteLayer(child));
    return total + WriteTagsTable(entries);
}

uint64_t NemroFileStruct::WriteSnapshot(const SnapshotStruct& s, bool withExif, bool withProfile)
{
    uint64_t total = WriteText(s.name);
    total += WriteLong(uint32_t(s.size.width));
    total += WriteLong(uint32_t(s.size.height));
    total += WriteLong(channelMask(s.channels));
    PutChar(uint8_t(int8_t(s.channelType)));
    total += 1;
    total += WriteLong(s.activeSelection);
    Entries entries;
    const auto add = [&](uint32_t tag, uint64_t n) {
        if (!n) return;
        entries.emplace_back(tag, int64_t(n));
        total += n;
    };
    add(TagSnapshotMetaData, WriteMetaData(s.metaData, withExif));
    if (withProfile) add(TagProfile, WriteProfile(s.profile));
    if (s.root) add(TagLayerGroup, WriteLayer(s.root));
    for (const shared_ptr<Selection>& selection : s.selections) add(TagSelection, WriteSelection(selection));
    return total + WriteTagsTable(entries);
}

uint64_t NemroFileStruct::WriteThumbnail(const QImage& image)
{
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8, SizeT<int>(0, 0));
    if (!DS::QImage2DataStorage(plane, image, false, true)) return 0;
    return WritePixelPlane(plane);
}

// ---- reader ------------------------------------------------------------------------------

BlockFileStruct::BlockFileStruct(BaseReadWrite* parent, uint64_t start, uint64_t length)
    : BaseReadWrite(parent->Device(), parent->ByteOrder()), m_parent(parent)
{
    const long long p = parent->Size();
    if (p <= 0) fail("Invalid block size!");
    m_start = std::min<uint64_t>(uint64_t(p - 1), start);
    m_length = std::min<uint64_t>(uint64_t(p) - m_start, length);
    if (m_length == 0) fail("Invalid block size!");
    SetCodec(parent->GetCodec());
    Seek(0);
}

BlockFileStruct::~BlockFileStruct() = default;

long long BlockFileStruct::Position() const { return m_parent->Position() - (long long)m_start; }

bool BlockFileStruct::Seek(unsigned long long pos)
{
    if (pos >= m_length) return false;
    return m_parent->Seek(m_start + pos);
}

void BlockFileStruct::need(int64_t n) const
{
    const long long pos = Position();
    if (pos < 0 || uint64_t(pos) + uint64_t(n) > m_length) fail("Read beyond of file!");
}

unsigned char BlockFileStruct::GetChar() { need(1); return BaseReadWrite::GetChar(); }
unsigned short BlockFileStruct::ReadWord() { need(2); return BaseReadWrite::ReadWord(); }
unsigned int BlockFileStruct::ReadLong() { need(4); return BaseReadWrite::ReadLong(); }
unsigned long long BlockFileStruct::ReadLongLong() { need(8); return BaseReadWrite::ReadLongLong(); }
float BlockFileStruct::ReadFloat() { need(4); return BaseReadWrite::ReadFloat(); }
double BlockFileStruct::ReadDouble() { need(8); return BaseReadWrite::ReadDouble(); }

std::unique_ptr<BlockFileStruct> BlockFileStruct::Piece(const TableElement& entry, int64_t headerEnd)
{
    return std::make_unique<BlockFileStruct>(this, uint64_t(headerEnd) + entry.offset, entry.length);
}

std::vector<TableElement> BlockFileStruct::ReadTable()
{
    const uint64_t s = m_length;
    if (s < 8 || !Seek(s - 4)) fail("Damaged file!");
    const uint32_t n = ReadLong();
    // A table reaching before the block's start leaves the reads at the block's end.
    if (uint64_t(n) > s - 4 || !Seek(s - 4 - n)) fail("Read beyond of file!");
    // A size that does not match the entries runs them into the end of the block or fails the
    // checksum: every read is bounded by the block, so the loop ends.
    uint32_t remaining = n;
    uint64_t offset = 0;
    uint32_t crc = 0xFFFFFFFFu;
    std::vector<TableElement> table;
    while (remaining > 4) {
        const uint32_t w = ReadLong();
        crcFeed(crc, w, 4);
        uint64_t len;
        if (w & 0x80000000u) {
            len = ReadLongLong();
            crcFeed(crc, len, 8);
            remaining -= 12;
        } else {
            len = ReadLong();
            crcFeed(crc, len, 4);
            remaining -= 8;
        }
        table.push_back({w & 0xFFFFFF, offset, len});
        // Saturating: a length past the block is refused below, after the checksum.
        offset = len > s || offset + len > s ? s + 1 : offset + len;
    }
    const uint32_t stored = ReadLong();
    if (stored != (crc ^ 0xFFFFFFFFu)) fail("CRC error!");
    // The pieces lie before the table.
    if (offset > s - 4 - n) fail("Damaged file!");
    return table;
}

QString BlockFileStruct::ReadText()
{
    QString text;
    for (;;) {
        const unsigned short u = ReadWord();
        if (u == 0) break;
        text.append(QChar(u));
    }
    return text;
}

QByteArray BlockFileStruct::ReadByteArray()
{
    QByteArray bytes;
    for (;;) {
        const unsigned char c = GetChar();
        if (c == 0) break;
        bytes.append(char(c));
    }
    return bytes;
}

QByteArray BlockFileStruct::ReadRest()
{
    const long long pos = Position();
    if (pos < 0 || uint64_t(pos) >= m_length) return QByteArray();
    const uint64_t rest = m_length - uint64_t(pos);
    if (rest > uint64_t(1) << 30) fail("Damaged file!");
    QByteArray bytes = Read((long long)rest);
    if (uint64_t(bytes.size()) != rest) fail("Read error!");
    return bytes;
}

QString BlockFileStruct::ReadTextBlock()
{
    const uint32_t n = ReadLong() / 2;
    MemoryStream memory(ReadRest());
    memory.stream->SetCodec(std::make_shared<Codecs::NemroZipPredCodec>(memory.stream.get()));
    if (n > uint32_t(memory.data.size()) * 1032u + 64u) return QString();
    std::vector<unsigned short> units(n);
    if (n == 0) return QString();
    if (memory.stream->ReadDecoded(units.data(), n) != int(n)) return QString();
    return QString::fromUtf16(units.data(), int(n));
}

// ---- tiles and channels --------------------------------------------------------------------

void TilesDump::Collect(BlockFileStruct& root, const std::vector<TableElement>& table, int64_t headerEnd)
{
    for (const TableElement& e : table) {
        if ((e.tag != TagTiles && e.tag != TagTilesOld) || e.length == 0) continue;
        auto piece = root.Piece(e, headerEnd);
        eCodecType codec = CodecZipPrediction;
        if (e.tag == TagTiles) codec = eCodecType(piece->GetChar());
        const int64_t base = int64_t(headerEnd) + int64_t(e.offset);
        for (;;) {
            const long long pos = piece->Position();
            if (uint64_t(pos) + 2 > uint64_t(piece->Size())) break;
            entries.push_back({base + pos, codec});
            const unsigned w = piece->ReadWord();
            if (uint64_t(piece->Position()) + w >= uint64_t(piece->Size())) break;
            piece->Seek(uint64_t(piece->Position()) + w);
        }
    }
}

void TilesDump::Charge(int64_t tiles)
{
    if (tiles < 0 || tiles > budget) fail("Damaged file!");
    budget -= tiles;
}

QByteArray TilesDump::StoredTile(unsigned index, eCodecType& codec)
{
    if (index >= entries.size()) fail("Read error!");
    const Entry& entry = entries[index];
    if (!reader->Seek(uint64_t(entry.offset))) fail("Read error!");
    const unsigned w = reader->ReadWord();
    const long long end = reader->Size();
    if (reader->Position() + (long long)w > end) fail("Read beyond of file!");
    QByteArray bytes = reader->Read(w);
    if (bytes.size() != int(w)) fail("Read error!");
    codec = entry.codec;
    return bytes;
}

void TilesDump::DecodeTile(DS::DataChannel& channel, int n, const QByteArray& bytes, eCodecType kind)
{
    const int t = channel.type();
    const int e = channel.elementSize();
    DS::DataChannel::TileReadWrite tile(&channel, n, DS::DataChannel::TileReadWrite::LazyCheck,
                                        DS::DataChannel::TileReadWrite::OverwriteAll);
    if (bytes.size() == e) {
        // One sample: the whole tile holds it (stored in the file's byte order).
        MemoryStream memory(bytes);
        unsigned char value[8] = {};
        switch (t) {
        case DS::TypeDouble: { const double v = memory.stream->ReadDouble(); std::memcpy(value, &v, 8); break; }
        case DS::TypeFloat: { const float v = memory.stream->ReadFloat(); std::memcpy(value, &v, 4); break; }
        case DS::TypeUInt16: { const uint16_t v = memory.stream->ReadWord(); std::memcpy(value, &v, 2); break; }
        case DS::TypeUInt8: value[0] = memory.stream->GetChar(); break;
        default: fail("Damaged file!");
        }
        unsigned char* d = static_cast<unsigned char*>(tile.data());
        for (int i = 0; i < kTileSamples; ++i) std::memcpy(d + size_t(i) * e, value, size_t(e));
        return;
    }
    MemoryStream memory(bytes);
    Codecs::PCodec codec = makeCodec(kind, memory.stream.get());
    if (!codec) fail("Damaged file!");
    memory.stream->SetCodec(codec);
    int got = 0;
    switch (t) {
    case DS::TypeDouble: got = memory.stream->ReadDecoded(tile.dataT<double>(), kTileSamples); break;
    case DS::TypeFloat: got = memory.stream->ReadDecoded(tile.dataT<float>(), kTileSamples); break;
    case DS::TypeUInt16: got = memory.stream->ReadDecoded(tile.dataT<unsigned short>(), kTileSamples); break;
    case DS::TypeUInt8: got = memory.stream->ReadDecoded(tile.dataT<unsigned char>(), kTileSamples); break;
    default: fail("Damaged file!");
    }
    if (got != kTileSamples) fail("Read error!");
}

void TilesDump::Keep(DS::DataChannel& channel, int n, unsigned index)
{
    DS::DataChannel holder(SizeT<int>(64, 64), channel.type());
    holder.tileCopy(0, channel, n);
    loaded.emplace(std::make_pair(index, channel.elementSize()), std::move(holder));
}

void TilesDump::ReadTile(DS::DataChannel& channel, int n, unsigned index)
{
    const auto it = loaded.find(std::make_pair(index, channel.elementSize()));
    if (it != loaded.end()) {
        channel.tileCopy(n, it->second, 0);
        return;
    }
    eCodecType kind = CodecZipPrediction;
    const QByteArray bytes = StoredTile(index, kind);
    DecodeTile(channel, n, bytes, kind);
    Keep(channel, n, index);
}

void BlockFileStruct::ReadDataChannel(TilesDump& dump, DS::DataChannel& channel, DS::ProgressData* progress, bool old)
{
    const long long recordStart = Position();
    const uint32_t width = ReadLong();
    const uint32_t height = ReadLong();
    const int t = int8_t(GetChar());
    if (t < -4 || t >= 0) fail("Damaged file!");
    const int e = elementSizeOf(t);
    bool monotone;
    if (old) {
        // The remaining bytes of this record decide, whatever came before it in the piece.
        monotone = Size() - recordStart - 9 == e;
    } else {
        monotone = GetChar() == 0x4D;
    }
    if (width > kMaxSide || height > kMaxSide) fail("Damaged file!");
    const int64_t across = (int64_t(width) + 63) / 64, down = (int64_t(height) + 63) / 64;
    const int64_t count = across * down;
    if (monotone && count > kMaxMonotoneTiles) fail("Damaged file!");
    // Each tile index takes at least one byte of the record.
    if (!monotone && count > Size() - Position()) fail("Damaged file!");
    dump.Charge(count);
    DS::DataChannel fresh(SizeT<int>(int(width), int(height)), t);
    ProgressHelper helper(progress);
    if (monotone) {
        helper.setEstimate(1);
        unsigned char value[8] = {};
        switch (t) {
        case DS::TypeDouble: { const double v = ReadDouble(); std::memcpy(value, &v, 8); break; }
        case DS::TypeFloat: { const float v = ReadFloat(); std::memcpy(value, &v, 4); break; }
        case DS::TypeUInt16: { const uint16_t v = ReadWord(); std::memcpy(value, &v, 2); break; }
        default: value[0] = GetChar(); break;
        }
        fresh.fillRect(fresh.bounds(), value);
        helper.NextStep();
    } else {
        helper.setEstimate(int(count));
        std::vector<uint32_t> indices(static_cast<size_t>(count));
        for (int64_t n = 0; n < count; ++n) {
            uint32_t index = 0;
            for (int shift = 0;; shift += 7) {
                if (shift > 28) fail("Damaged file!");
                const unsigned char b = GetChar();
                index |= uint32_t(b & 0x7F) << shift;
                if (!(b & 0x80)) break;
            }
            indices[size_t(n)] = index;
        }
        // The stored bytes of each tile not read before, in the channel's order; then their
        // decoding, each tile by one worker (every item writes only its own tile, so the result
        // is the one-by-one read's); then the tiles that repeat one already read share it.
        struct Job {
            int tile;
            unsigned index;
            eCodecType codec;
            QByteArray bytes;
        };
        std::vector<Job> jobs;
        std::vector<char> first(static_cast<size_t>(count), 0);
        {
            std::map<unsigned, int> seen;
            for (int64_t n = 0; n < count; ++n) {
                const unsigned index = indices[size_t(n)];
                if (dump.loaded.count(std::make_pair(index, e)) || !seen.emplace(index, int(n)).second) continue;
                first[size_t(n)] = 1;
                Job job{int(n), index, CodecZipPrediction, QByteArray()};
                job.bytes = dump.StoredTile(index, job.codec);
                jobs.push_back(std::move(job));
            }
        }
        DS::WorkerPool::instance().forEach(int64_t(jobs.size()), [&](int64_t i) {
            const Job& job = jobs[size_t(i)];
            TilesDump::DecodeTile(fresh, job.tile, job.bytes, job.codec);
        });
        for (const Job& job : jobs) dump.Keep(fresh, job.tile, job.index);
        for (int64_t n = 0; n < count; ++n) {
            if (!first[size_t(n)]) dump.ReadTile(fresh, int(n), indices[size_t(n)]);
            helper.NextStep();
        }
    }
    channel.swap(fresh);
}

void BlockFileStruct::ReadPixelPlane(TilesDump& dump, DS::PixelPlane& plane, DS::ProgressData* progress)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const uint32_t mask = ReadLong() & 0x1FFFFFF;
    const int k = __builtin_popcount(mask);
    if (mask == 0 || k > 24) fail("Damaged file!");
    const long long headerEnd = Position();
    ProgressHelper helper(progress);
    DS::PixelPlane fresh;
    size_t cursor = 0;
    for (int i = 0; i < 25; ++i) {
        if (!(mask & (1u << i))) continue;
        while (cursor < table.size() && table[cursor].tag != TagChannel && table[cursor].tag != TagChannelOld) ++cursor;
        if (cursor >= table.size()) fail("Damaged file!");
        auto piece = Piece(table[cursor], headerEnd);
        helper.setComplexity(1.0 / k);
        DS::DataChannel c;
        piece->ReadDataChannel(dump, c, helper.Progress(), table[cursor].tag == TagChannelOld);
        if (fresh.channelCount() > 0 && c.size() != fresh.size()) fail("Damaged file!");
        fresh.addChannel(DS::Channel(i), c);
        ++cursor;
    }
    plane.swap(fresh);
}

// ---- metadata and profile ------------------------------------------------------------------

bool BlockFileStruct::ReadProfile(DS::ProfilePtr& profile)
{
    const uint32_t n = ReadLong();
    MemoryStream memory(ReadRest());
    if (n == 0 || uint64_t(n) > uint64_t(memory.data.size()) * 1032u + 64u) return false;
    memory.stream->SetCodec(std::make_shared<Codecs::NemroZipPredCodec>(memory.stream.get()));
    std::vector<unsigned char> bytes(n, 0);
    if (memory.stream->ReadDecoded(bytes.data(), n) != int(n)) return false;
    DS::ProfilePtr fresh(new CMM::cProfile);
    if (!fresh->Load(bytes.data(), n)) {
        profile = DS::ProfilePtr();
        return false;
    }
    profile = fresh;
    return true;
}

bool BlockFileStruct::ReadMetaData(TilesDump& dump, shared_ptr<MetaData>& metadata)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    ReadByteArray();
    const long long headerEnd = Position();
    MetaData fresh = metadata ? MetaData(*metadata) : MetaData();
    bool any = false;
    for (const TableElement& e : table) {
        if (e.length == 0) continue;
        auto piece = Piece(e, headerEnd);
        if (e.tag == TagMetaDataValue) any |= piece->ReadMetaDataValue(dump, fresh, QByteArray("/"));
        else if (e.tag == TagMetaDataSection) any |= piece->ReadMetaDataSection(dump, fresh, QByteArray(), 0);
    }
    if (!any) return false;
    metadata = shared_ptr<MetaData>(new MetaData(fresh));
    return true;
}

bool BlockFileStruct::ReadMetaDataSection(TilesDump& dump, MetaData& metadata, const QByteArray& parentPath, int depth)
{
    if (depth > kMaxDepth) fail("Damaged file!");
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const QByteArray name = ReadByteArray();
    if (name.isEmpty() || name.contains('/')) return false;
    const QByteArray path = parentPath + "/" + name;
    const long long headerEnd = Position();
    bool any = false;
    for (const TableElement& e : table) {
        auto piece = Piece(e, headerEnd);
        if (e.tag == TagMetaDataValue) any |= piece->ReadMetaDataValue(dump, metadata, path);
        else if (e.tag == TagMetaDataSection) any |= piece->ReadMetaDataSection(dump, metadata, path, depth + 1);
    }
    return any;
}

bool BlockFileStruct::ReadMetaDataValue(TilesDump& dump, MetaData& metadata, const QByteArray& sectionPath)
{
    const QByteArray name = ReadByteArray();
    const unsigned word = ReadWord();
    const int code = int(word & 0x7FFF);
    unsigned count = 1;
    if (word & 0x8000) count = ReadWord();
    if (code == 0 || code > 16) return false;
    QVariantList values;
    static const int channelType = qRegisterMetaType<DS::DataChannel::shared_ptr_t>("Nemro::DataStorage::DataChannel::shared_ptr_t");
    for (unsigned i = 0; i < count; ++i) {
        switch (code) {
        case 1: values.append(GetChar() != 0); break;
        case 2: values.append(int(int8_t(GetChar()))); break;
        case 3: values.append(int(GetChar())); break;
        case 4: values.append(int(int16_t(ReadWord()))); break;
        case 5: values.append(int(ReadWord())); break;
        case 6: values.append(int(ReadLong())); break;
        case 7: values.append(uint(ReadLong())); break;
        case 8: values.append(qlonglong(ReadLongLong())); break;
        case 9: values.append(qulonglong(ReadLongLong())); break;
        case 10: values.append(QVariant::fromValue(ReadFloat())); break;
        case 11: values.append(ReadDouble()); break;
        case 12: case 16: {
            DS::DataChannel::shared_ptr_t c(new DS::DataChannel);
            ReadDataChannel(dump, *c.exclusiveData(), nullptr, code == 12);
            QVariant v(channelType, &c);
            values.append(v);
            break;
        }
        case 13: values.append(ReadByteArray()); break;
        case 14: values.append(ReadText()); break;
        case 15: values.append(QVariant(ReadColor().GetQColor())); break;
        default: break;
        }
    }
    QVariant value;
    if (values.size() == 1) value = values.front();
    else if (values.size() > 1) value = values;
    shared_ptr<MetaDataSection>& section = metadata.rwGetSection(sectionPath.constData());
    if (!section) return false;
    section.ExclusiveData();
    section->SetValue(name.constData(), value);
    return true;
}

void CopyMeta(MetaDataSection& target, const shared_ptr<MetaDataSection>& source)
{
    if (!source) return;
    for (const auto& sub : source->Subsections()) {
        if (!sub) continue;
        shared_ptr<MetaDataSection>& t = target.rwGetSection(sub->Name().constData());
        if (!t) continue;
        t.ExclusiveData();
        CopyMeta(*t, sub);
    }
    for (const MetaDataSection::Entry& e : source->Entries()) target.SetValue(e.name.constData(), e.value);
}

// ---- snapshots and layers ------------------------------------------------------------------

PNemroLayerStruct BlockFileStruct::ReadLayerHeader()
{
    PNemroLayerStruct r = MakeNemroLayer();
    r->id = ReadLong();
    r->name = ReadText();
    r->state = ReadLong();
    r->locks = ReadLong();
    r->offset.x = int(ReadLong());
    r->offset.y = int(ReadLong());
    r->maskOffset.x = int(ReadLong());
    r->maskOffset.y = int(ReadLong());
    r->blendChannels = maskChannels(ReadLong());
    r->combinerMode = ReadLong();
    r->opacity = ReadFloat();
    for (uint8_t& b : r->blendIf) b = GetChar();
    r->active = GetChar() != 0;
    return r;
}

namespace NemroFileStructLocal {

void applyLayerHeader(Layer& layer, const PNemroLayerStruct& r)
{
    layer.SetName(r->name);
    layer.SetState(LayerState(int32_t(r->state)));
    layer.SetLayerLocks(LayerLocks(int32_t(r->locks)));
    layer.SetOffset(r->offset);
    layer.SetMaskOffset(r->maskOffset);
    layer.SetBlendChannels(r->blendChannels);
    float opacity = r->opacity;
    if (!(opacity >= 0.0f)) opacity = 0.0f;
    if (opacity > 1.0f) opacity = 1.0f;
    layer.SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(int(r->combinerMode), opacity)));
    static const uint8_t defaults[8] = {0, 0, 255, 255, 0, 0, 255, 255};
    if (std::memcmp(r->blendIf, defaults, 8) != 0) {
        SharedPtr<LayerCombinerFilter> filter(new LayerCombinerFilter);
        LayerCombinerFilter* f = filter.exclusiveData();
        LayerCombinerFilter::sParam* p[2] = {&f->mThisLayer, &f->mUnderLayer};
        for (int i = 0; i < 2; ++i) {
            p[i]->minFrom = r->blendIf[4 * i + 0];
            p[i]->minTo = r->blendIf[4 * i + 1];
            p[i]->maxFrom = r->blendIf[4 * i + 2];
            p[i]->maxTo = r->blendIf[4 * i + 3];
        }
        layer.SetCombinerFilter(filter);
    }
}

}  // namespace NemroFileStructLocal

namespace NemroFileStructLocal {

void readMask(BlockFileStruct& block, TilesDump& dump, const std::vector<TableElement>& table, long long headerEnd,
              Layer& layer, bool acceptOld, DS::ProgressData* progress)
{
    const TableElement* e = findTag(table, TagLayerMask);
    bool old = false;
    if (!e && acceptOld) {
        e = findTag(table, TagLayerMaskOld);
        old = true;
    }
    if (!e) return;
    DS::DataChannel::shared_ptr_t mask(new DS::DataChannel);
    block.Piece(*e, headerEnd)->ReadDataChannel(dump, *mask.exclusiveData(), progress, old);
    layer.SetMask(mask);
    QImage image;
    if (tilesOf(mask->size()) <= kMaxRenderTiles && DS::ThumbnailToQImage(image, mask.constData(), QColor(Qt::white), 256))
        layer.UpdateThumbnail(image, true, QString());
}

void readEffects(BlockFileStruct& block, const std::vector<TableElement>& table, long long headerEnd, Layer& layer)
{
    const TableElement* e = findTag(table, TagLayerEffects);
    if (!e) return;
    std::vector<shared_ptr<LayerEffect>> effects;
    block.Piece(*e, headerEnd)->ReadLayerEffects(effects);
    for (const shared_ptr<LayerEffect>& effect : effects) layer.AddEffect(effect, -1);
}

}  // namespace NemroFileStructLocal

void BlockFileStruct::ReadLayerGroup(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId,
                                     DS::ProgressData* progress, int depth)
{
    if (depth > kMaxDepth) fail("Damaged file!");
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const PNemroLayerStruct record = ReadLayerHeader();
    const long long headerEnd = Position();
    unsigned id = 0;
    if (record->id != 0) {
        auto* group = new LayerGroup;
        shared_ptr<Layer> layer(group);
        applyLayerHeader(*group, record);
        readMask(*this, dump, table, headerEnd, *group, true, nullptr);
        readEffects(*this, table, headerEnd, *group);
        id = document.internalAddLayer(layer, parentId, 0, InsertAbove);
        if (record->active) active.layers.push_back(id);
    }
    ProgressHelper helper(progress);
    const double share = table.empty() ? 1.0 : 1.0 / double(table.size());
    for (const TableElement& e : table) {
        auto piece = Piece(e, headerEnd);
        switch (e.tag) {
        case TagLayerGroup:
            helper.setComplexity(share);
            piece->ReadLayerGroup(dump, document, active, id, helper.Progress(), depth + 1);
            break;
        case TagRasterLayer:
            helper.setComplexity(share);
            piece->ReadRasterLayer(dump, document, active, id, helper.Progress());
            break;
        case TagArtisticLayer:
            helper.setComplexity(share);
            piece->ReadArtisticLayer(dump, document, active, id, helper.Progress());
            break;
        case TagAdjustLayer: piece->ReadAdjustLayer(dump, document, active, id); break;
        case TagTextLayer: piece->ReadTextLayer(dump, document, active, id); break;
        case TagShapesLayer: piece->ReadShapesLayer(dump, document, active, id); break;
        default: break;
        }
    }
}

void BlockFileStruct::ReadRasterLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId,
                                      DS::ProgressData* progress)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const PNemroLayerStruct record = ReadLayerHeader();
    const long long headerEnd = Position();
    auto* raster = new RasterLayer;
    shared_ptr<Layer> layer(raster);
    applyLayerHeader(*raster, record);
    ProgressHelper helper(progress);
    const double maskShare = table.size() >= 2 ? 0.2 : 0.0;
    const TableElement* planeEntry = findTag(table, TagLayerPlane);
    if (!planeEntry) fail("Damaged file!");
    helper.setComplexity(1.0 - maskShare);
    DS::PixelPlane::shared_ptr_t plane(new DS::PixelPlane);
    Piece(*planeEntry, headerEnd)->ReadPixelPlane(dump, *plane.exclusiveData(), helper.Progress());
    plane.exclusiveData()->setProfile(document.Profile());
    raster->SetPlane(plane);
    {
        const DS::PixelPlane& p = *plane.constData();
        // Past the size a thumbnail is worth scanning for, the layer gets one when it is shown.
        if (tilesOf(document.Size()) <= kMaxRenderTiles) {
            dump.Charge(tilesOf(document.Size()) * p.channelCount());
            DS::PixelPlane thumb(p.channelSet(DS::FilterAll), p.colorChannelType(), document.Size(), p.profile());
            DS::copy(thumb, p, p.channelSet(DS::FilterAll), p.bounds(), record->offset);
            QImage image;
            if (DS::ThumbnailToQImage(image, thumb, 256)) raster->UpdateThumbnail(image, false, QString());
        }
    }
    helper.setComplexity(maskShare);
    readMask(*this, dump, table, headerEnd, *raster, true, helper.Progress());
    readEffects(*this, table, headerEnd, *raster);
    const unsigned id = document.internalAddLayer(layer, parentId, 0, InsertAbove);
    if (record->active) active.layers.push_back(id);
}

void BlockFileStruct::ReadSnapshot(TilesDump& dump, snapshots_t& snapshots, DS::ProgressData* progress)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const QString name = ReadText();
    const uint32_t width = ReadLong(), height = ReadLong();
    const DS::ChannelSet channels = maskChannels(ReadLong());
    const int type = int8_t(GetChar());
    const uint32_t activeSelection = ReadLong();
    const long long headerEnd = Position();
    if (width > kMaxSide || height > kMaxSide || type < -4 || type >= 0) fail("Damaged file!");
    shared_ptr<DocumentData> document(new DocumentData);
    document->SetChannelSet(channels);
    document->SetChannelType(type);
    document->SetSize(SizeT<int>(int(width), int(height)));
    shared_ptr<MetaData> metadata(new MetaData);
    if (const TableElement* e = findTag(table, TagSnapshotMetaData)) Piece(*e, headerEnd)->ReadMetaData(dump, metadata);
    document->SetMetaData(metadata);
    DS::ProfilePtr profile;
    const TableElement* pe = findTag(table, TagProfile);
    if (pe && Piece(*pe, headerEnd)->ReadProfile(profile)) document->SetProfile(profile);
    else document->SetProfile(RegistryProfile(channels.colorSpace()));
    const TableElement* root = findTag(table, TagLayerGroup);
    if (!root) fail("Damaged file!");
    ActiveLayers active;
    Piece(*root, headerEnd)->ReadLayerGroup(dump, *document, active, 0, progress, 0);
    unsigned previous = 0, activeId = 0;
    for (const TableElement& e : table) {
        // Every entry gets its reader, so that an empty piece of any tag is refused.
        auto piece = Piece(e, headerEnd);
        if (e.tag != TagSelection) continue;
        shared_ptr<Selection> selection(new Selection);
        piece->ReadSelection(dump, *selection);
        previous = document->AddSelection(selection, previous, InsertBelow);
        if (activeSelection != 0 && activeSelection == previous) activeId = previous;
    }
    document->SetActiveSelection(activeId);
    SnapshotInfo info;
    info.document = document;
    info.name = name;
    if (!active.layers.empty()) info.SetActiveLayers(active);
    snapshots.records.push_back(info);
}

void BlockFileStruct::ReadSnapshot(TilesDump& dump, DS::ProfilePtr& profile, shared_ptr<MetaData>& metadata,
                                   SizeT<int>* size)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    ReadText();
    const uint32_t width = ReadLong(), height = ReadLong();
    ReadLong();
    GetChar();
    ReadLong();
    const long long headerEnd = Position();
    if (size) *size = SizeT<int>(int(std::min<uint32_t>(width, kMaxSide)), int(std::min<uint32_t>(height, kMaxSide)));
    if (const TableElement* e = findTag(table, TagProfile)) Piece(*e, headerEnd)->ReadProfile(profile);
    if (const TableElement* e = findTag(table, TagSnapshotMetaData)) {
        if (!metadata) metadata = shared_ptr<MetaData>(new MetaData);
        Piece(*e, headerEnd)->ReadMetaData(dump, metadata);
    }
}

void BlockFileStruct::ReadThumbnail(TilesDump& tiles, QImage* image, int size)
{
    DS::PixelPlane plane;
    ReadPixelPlane(tiles, plane, nullptr);
    if (tilesOf(plane.size()) > kMaxRenderTiles) fail("Damaged file!");
    if (!image || !DS::ThumbnailToQImage(*image, plane, size)) fail("Damaged file!");
}

namespace NemroFileStructLocal {

// The JPEG decompressor over the piece's bytes in memory, so that nothing is read past the
// piece; its header read.
struct PieceJpeg {
    explicit PieceJpeg(QByteArray data) : bytes(std::move(data)), buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
        jpeg = std::make_unique<JpegFileStruct>(&buffer, false);
    }
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<JpegFileStruct> jpeg;
};

}  // namespace NemroFileStructLocal

Detail::SizeT<int> BlockFileStruct::GetThumbnailSize()
{
    Seek(0);
    PieceJpeg piece(ReadRest());
    if (piece.jpeg->ReadHeader(false, false) != JPEG_HEADER_OK) fail("Damaged file!");
    return SizeT<int>(int(piece.jpeg->Width()), int(piece.jpeg->Height()));
}

void BlockFileStruct::ReadThumbnailJpeg(QImage* image, int size)
{
    Seek(0);
    PieceJpeg piece(ReadRest());
    if (piece.jpeg->ReadHeader(true, false) != JPEG_HEADER_OK) fail("Damaged file!");
    if (tilesOf(SizeT<int>(int(piece.jpeg->Width()), int(piece.jpeg->Height()))) > kMaxRenderTiles) fail("Damaged file!");
    DS::PixelPlane plane;
    piece.jpeg->ReadScaledImage(plane, 1, false, 1, nullptr);
    if (!image || !DS::ThumbnailToQImage(*image, plane, size)) fail("Damaged file!");
}

void BlockFileStruct::ReadBlocks(snapshots_t& snapshots, DS::ProgressData* progress)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const unsigned index = ReadWord();
    const long long headerEnd = Position();
    const int count = countTag(table, TagSnapshot);
    if (count == 0) fail("Damaged file!");
    ProgressHelper helper(progress);
    TilesDump dump(this);
    dump.Collect(*this, table, headerEnd);
    QImage thumbnail;
    if (const TableElement* e = findTag(table, TagThumbnail)) Piece(*e, headerEnd)->ReadThumbnail(dump, &thumbnail, 256);
    else if (const TableElement* j = findTag(table, TagThumbnailJpeg)) Piece(*j, headerEnd)->ReadThumbnailJpeg(&thumbnail, 160);
    const size_t before = snapshots.records.size();
    for (const TableElement& e : table) {
        // Every entry gets its reader, so that an empty piece of any tag is refused.
        auto piece = Piece(e, headerEnd);
        if (e.tag == TagMetaData) {
            shared_ptr<MetaData> metadata(new MetaData);
            piece->ReadMetaData(dump, metadata);
            snapshots.metadata = metadata;
        } else if (e.tag == TagSnapshot) {
            helper.setComplexity(1.0 / count);
            piece->ReadSnapshot(dump, snapshots, helper.Progress());
        }
    }
    const size_t read = snapshots.records.size() - before;
    snapshots.activeIndex = index < read ? int32_t(before + index) : -1;
    if (!thumbnail.isNull() && !snapshots.records.empty()) {
        const SnapshotInfo& current =
            snapshots.activeIndex >= 0 ? snapshots.records[size_t(snapshots.activeIndex)] : snapshots.records.back();
        current.document->UpdateThumbnail(ThumbnailLayer, 0, thumbnail, QString());
    }
}

void BlockFileStruct::ReadBlocks(DS::PixelPlane& plane, DS::ProfilePtr& profile, shared_ptr<MetaData>& metadata,
                                 QImage* thumbnail, DS::ProgressData* progress)
{
    const std::vector<TableElement> table = ReadTable();
    const int count = countTag(table, TagSnapshot);
    if (count == 0) fail("Damaged file!");
    Seek(0);
    const unsigned index = ReadWord();
    const int current = int(index) < count ? int(index) : 0;
    const long long headerEnd = Position();
    TilesDump dump(this);
    dump.Collect(*this, table, headerEnd);
    if (thumbnail) {
        if (const TableElement* e = findTag(table, TagThumbnail)) Piece(*e, headerEnd)->ReadThumbnail(dump, thumbnail, 256);
        else if (const TableElement* j = findTag(table, TagThumbnailJpeg)) Piece(*j, headerEnd)->ReadThumbnailJpeg(thumbnail, 160);
    }
    const TableElement* image = findTag(table, TagImagePlane);
    if (!image) fail("Damaged file!");
    Piece(*image, headerEnd)->ReadPixelPlane(dump, plane, progress);
    Piece(*nthTag(table, TagSnapshot, current), headerEnd)->ReadSnapshot(dump, profile, metadata, nullptr);
}

bool BlockFileStruct::ReadSnapshotInfo(ImageInfoStruct& info)
{
    Seek(0);
    ReadText();
    const uint32_t width = ReadLong(), height = ReadLong();
    const DS::ChannelSet channels = maskChannels(ReadLong());
    const int t = int8_t(GetChar());
    if (t < -4) return false;
    info.width = int32_t(std::min<uint32_t>(width, 0x7FFFFFFF));
    info.height = int32_t(std::min<uint32_t>(height, 0x7FFFFFFF));
    info.samplesPerPixel = channels.count();
    info.colorSpace = channels.colorSpace();
    info.bitsPerSample = t < 0 ? 8 << (-t - 1) : 8 * t;
    ReadLong();
    return true;
}

bool BlockFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const unsigned k = ReadWord();
    const long long headerEnd = Position();
    const TableElement* e = nthTag(table, TagSnapshot, int(k));
    if (!e) return false;
    return Piece(*e, headerEnd)->ReadSnapshotInfo(info);
}

QList<SizeT<int>> BlockFileStruct::GetSizesOfImages()
{
    const std::vector<TableElement> table = ReadTable();
    QList<SizeT<int>> sizes;
    for (uint32_t tag : {uint32_t(TagImagePlane), uint32_t(TagThumbnail)}) {
        const TableElement* e = findTag(table, tag);
        if (!e) continue;
        auto piece = Piece(*e, 0);
        piece->Seek(0);
        piece->ReadLong();
        const uint32_t w = piece->ReadLong(), h = piece->ReadLong();
        sizes.append(SizeT<int>(int(std::min<uint32_t>(w, kMaxSide)), int(std::min<uint32_t>(h, kMaxSide))));
    }
    if (const TableElement* e = findTag(table, TagThumbnailJpeg)) sizes.append(Piece(*e, 0)->GetThumbnailSize());
    return sizes;
}

bool BlockFileStruct::LoadThumbnail(QImage* image, int size)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const unsigned k = ReadWord();
    const long long headerEnd = Position();
    TilesDump tiles(this);
    tiles.Collect(*this, table, headerEnd);
    if (size <= 256) {
        if (const TableElement* e = findTag(table, TagThumbnail)) {
            Piece(*e, headerEnd)->ReadThumbnail(tiles, image, size);
            return true;
        }
        if (const TableElement* e = findTag(table, TagThumbnailJpeg)) {
            Piece(*e, headerEnd)->ReadThumbnailJpeg(image, size);
            return true;
        }
    }
    const int count = countTag(table, TagSnapshot);
    if (count == 0) return false;
    DS::ProfilePtr profile;
    shared_ptr<MetaData> metadata;
    Piece(*nthTag(table, TagSnapshot, int(k) < count ? int(k) : 0), headerEnd)->ReadSnapshot(tiles, profile, metadata, nullptr);
    const TableElement* e = findTag(table, TagImagePlane);
    if (!e) return false;
    DS::PixelPlane plane;
    Piece(*e, headerEnd)->ReadPixelPlane(tiles, plane, nullptr);
    plane.setProfile(profile);
    if (tilesOf(plane.size()) > int64_t(1) << 20) return false;
    return image && DS::ThumbnailToQImage(*image, plane, size);
}

bool BlockFileStruct::ReadMetaInfo(shared_ptr<MetaData>& metadata, SizeT<int>& size)
{
    const std::vector<TableElement> table = ReadTable();
    const int count = countTag(table, TagSnapshot);
    if (count == 0) return false;
    Seek(0);
    const unsigned index = ReadWord();
    const long long headerEnd = Position();
    TilesDump dump(this);
    dump.Collect(*this, table, headerEnd);
    DS::ProfilePtr profile;
    Piece(*nthTag(table, TagSnapshot, int(index) < count ? int(index) : 0), headerEnd)->ReadSnapshot(dump, profile, metadata, &size);
    if (const TableElement* e = findTag(table, TagMetaData)) {
        shared_ptr<MetaData> document(new MetaData);
        Piece(*e, headerEnd)->ReadMetaData(dump, document);
        const shared_ptr<MetaDataSection>& own = document->GetSection("/NEMRO");
        if (own) {
            if (!metadata) metadata = shared_ptr<MetaData>(new MetaData);
            metadata.ExclusiveData();
            shared_ptr<MetaDataSection>& target = metadata->rwGetSection("/NEMRO");
            if (target) {
                target.ExclusiveData();
                CopyMeta(*target, own);
            }
        }
    }
    return true;
}

// ---- colours, artistic and adjustment layers, selections -------------------------------------

namespace NemroFileStructLocal {

int componentsOf(int space) { return space == 1 ? 1 : space == 3 ? 4 : (space == 2 || space == 4) ? 3 : 0; }

}  // namespace NemroFileStructLocal

uint64_t NemroFileStruct::WriteColor(const DS::ColorExchange& colour)
{
    DS::ColorExchange value = colour;
    int space = int(value.colorSpace);
    if (space > 4 || (space == 0 && (value.extra < 13 || value.extra > 16))) {
        // A colour the reader would refuse (an index, a channel without a stored form) is
        // stored as its RGB value.
        DS::ColorExchange rgb;
        colour.ConvertTo(rgb);
        rgb.components[3] = 1.0f;
        value = rgb;
        space = 2;
    }
    if (space >= 1 && space <= 4 && value.profile && value.profile != RegistryProfile(value.colorSpace)) {
        // A colour of a profile of its own is stored as its Lab value.
        DS::ColorExchange lab = DS::ColorExchange::fromLab(0, 0, 0);
        colour.ConvertTo(lab);
        lab.components[3] = colour.components[componentsOf(space)];
        value = lab;
        space = 4;
    }
    const int n = componentsOf(space);
    if (n == 0) {
        PutChar(7);
        PutChar(0);
        PutChar(uint8_t(value.extra));
        WriteFloat(value.components[0]);
        return 7;
    }
    const float alpha = value.components[n];
    const bool withAlpha = alpha != 1.0f;
    const uint64_t length = 2 + 4 * uint64_t(n) + (withAlpha ? 4 : 0);
    PutChar(uint8_t(length));
    PutChar(uint8_t(space));
    for (int i = 0; i < n; ++i) WriteFloat(value.components[i]);
    if (withAlpha) WriteFloat(alpha);
    return length;
}

DS::ColorExchange BlockFileStruct::ReadColor()
{
    const long long p = Position();
    const unsigned n = GetChar();
    if (uint64_t(p) + n > m_length) fail("Read beyond of file!");
    const unsigned s = GetChar();
    if (s >= 5) fail("Damaged file!");
    DS::ColorExchange c;
    c.profile = DS::ProfilePtr();
    for (float& v : c.components) v = 0.0f;
    if (s == 0) {
        const unsigned channel = GetChar();
        if (channel < 13 || channel > 16) fail("Damaged file!");
        c.colorSpace = DS::ColorSpaceNone;
        c.extra = DS::Channel(channel);
        c.components[0] = ReadFloat();
        c.components[1] = 1.0f;
        return c;
    }
    const int k = componentsOf(int(s));
    c.colorSpace = DS::ColorSpace(s);
    for (int i = 0; i < k; ++i) c.components[i] = ReadFloat();
    c.components[k] = Position() - p < (long long)n ? ReadFloat() : 1.0f;
    return c;
}

uint64_t NemroFileStruct::WriteArtisticLayerHeader(const PNemroLayerStruct& record)
{
    uint64_t total = WriteLayerHeader(record);
    const ArtisticLayer::sDataHolder defaults;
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

void BlockFileStruct::ReadArtisticLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId,
                                        DS::ProgressData* progress)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const PNemroLayerStruct record = ReadArtisticLayerHeader();
    const long long headerEnd = Position();
    auto* artistic = new ArtisticLayer;
    shared_ptr<Layer> layer(artistic);
    applyLayerHeader(*artistic, record);
    ArtisticLayer::sDataHolder* h = record->artisticData.exclusiveData();
    ProgressHelper helper(progress);
    const double share = table.empty() ? 1.0 : 1.0 / double(table.size());
    // Each paint piece is optional: a layer never painted has none.
    if (const TableElement* e = findTag(table, TagArtisticPlane)) {
        helper.setComplexity(share);
        DS::PixelPlane::shared_ptr_t paint(new DS::PixelPlane);
        Piece(*e, headerEnd)->ReadPixelPlane(dump, *paint.exclusiveData(), helper.Progress());
        h->paint = paint;
    }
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
    const SizeT<int> size = h->paint ? h->paint->size() : document.Size();
    // The layer plane is rendered over its whole area.
    const int64_t tiles = tilesOf(size);
    if (tiles > 4 * tilesOf(document.Size()) + 16 || tiles > kMaxRenderTiles) fail("Damaged file!");
    dump.Charge(tiles * document.ChannelSet().count());
    h->plane = DS::PixelPlane(document.ChannelSet(), document.SampleType(), size, document.Profile());
    BufferMgr buffers;
    h->UpdateRasterPlane(h->plane.bounds(), buffers);
    artistic->SetDataHolder(record->artisticData);
    const unsigned id = document.internalAddLayer(layer, parentId, 0, InsertAbove);
    if (record->active) active.layers.push_back(id);
}

namespace NemroFileStructLocal {

// Adjustment kinds and their codes in the file.
constexpr int kKindToCode[9] = {1, 2, 4, 5, 3, 6, 7, 8, 9};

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
        if (kind >= 0 && kind <= 8) code = uint32_t(kKindToCode[kind]);
    }
    return total + WriteLong(code);
}

PNemroLayerStruct BlockFileStruct::ReadAdjustLayerHeader()
{
    PNemroLayerStruct r = ReadLayerHeader();
    r->blockTag = TagAdjustLayer;
    r->adjustment = makeAdjustment(ReadLong());
    return r;
}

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

uint64_t NemroFileStruct::WriteLevelsParams(const Adjustment_Levels& levels)
{
    uint64_t total = WriteLong(uint32_t(levels.params.size()));
    for (const auto& [c, p] : levels.params) {  // the map keeps ascending channel order
        total += WriteLong(uint32_t(c));
        for (float v : {p.SrcDark, p.SrcLight, p.Gamma, p.DstDark, p.DstLight}) total += WriteFloat(v);
    }
    return total;
}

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
    if (id >= uint32_t(DS::ChannelIdCount)) fail("Damaged file!");
    return DS::Channel(id);
}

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
        params[c] = p;
    }
    levels.params = std::move(params);
}

void BlockFileStruct::ReadCurvesParams(Adjustment_Curves& curves)
{
    const int32_t n = int32_t(ReadLong());
    if (n < 1) return;
    if (uint64_t(n) * 13u > uint64_t(Size() - Position())) fail("Damaged file!");
    DS::CurvesParams params = curves.params;
    for (int32_t i = 0; i < n; ++i) {
        const DS::Channel c = channelOf(ReadLong());
        DS::CurvesParam p;
        p.splineMode = GetChar() == 1;
        const uint32_t points = ReadLong(), values = ReadLong();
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

void BlockFileStruct::ReadAdjustmentParams(shared_ptr<Adjustment>& adjustment)
{
    if (!adjustment) return;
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

void BlockFileStruct::ReadAdjustLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    PNemroLayerStruct record = ReadAdjustLayerHeader();
    const long long headerEnd = Position();
    auto* adjust = new AdjustLayer;
    shared_ptr<Layer> layer(adjust);
    applyLayerHeader(*adjust, record);
    if (const TableElement* e = findTag(table, TagAdjustmentParams)) Piece(*e, headerEnd)->ReadAdjustmentParams(record->adjustment);
    adjust->SetAdjustment(record->adjustment);
    readMask(*this, dump, table, headerEnd, *adjust, false, nullptr);
    // The effects of an adjustment layer are stored, so they are read back as well.
    readEffects(*this, table, headerEnd, *adjust);
    const unsigned id = document.internalAddLayer(layer, parentId, 0, InsertAbove);
    if (record->active) active.layers.push_back(id);
}

uint64_t NemroFileStruct::WriteSelection(const shared_ptr<Selection>& selection)
{
    if (!selection) return 0;
    uint64_t total = WriteText(selection->Name());
    total += WriteLong(selection->State());
    total += WriteLong(uint32_t(selection->Offset().x));
    total += WriteLong(uint32_t(selection->Offset().y));
    const RectT<int> b = selection->OpacityBounds();
    total += WriteLong(uint32_t(b.left));
    total += WriteLong(uint32_t(b.top));
    total += WriteLong(uint32_t(b.right));
    total += WriteLong(uint32_t(b.bottom));
    Entries entries;
    if (selection->Raster() && selection->Raster()->tileCount() > 0) {
        const uint64_t n = WriteDataChannel(*selection->Raster().constData());
        entries.emplace_back(TagChannel, int64_t(n));
        total += n;
    }
    return total + WriteTagsTable(entries);
}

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
        if (tilesOf(raster->size()) <= kMaxRenderTiles &&
            DS::ThumbnailToQImage(image, raster.constData(), QColor(Qt::white), 256))
            selection.UpdateThumbnail(image, QString());
    }
}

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

// ---- text layers -----------------------------------------------------------------------------

uint64_t NemroFileStruct::WriteFont(const QFont& font)
{
    uint64_t total = WriteText(font.family());
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pointSize());
    total += WriteFloat(float(points));
    total += WriteLong(uint32_t(font.weight()));
    PutChar(uint8_t(font.capitalization()));
    uint8_t flags = 0;
    if (font.style() != QFont::StyleNormal) flags |= 1;
    if (font.underline()) flags |= 2;
    if (font.strikeOut()) flags |= 4;
    if (font.styleStrategy() & QFont::NoAntialias) flags |= 8;
    PutChar(flags);
    return total + 2;
}

QFont BlockFileStruct::ReadFont()
{
    const QString family = ReadText();
    const float size = ReadFloat();
    const int weight = int(ReadLong());
    const unsigned capitalization = GetChar();
    const unsigned flags = GetChar();
    QFont font(family, -1, std::clamp(weight, 0, 99), (flags & 1) != 0);
    // The fractional point size is kept as it was stored.
    if (size > 0 && size < 10000) font.setPointSizeF(double(size));
    if (QFontInfo(font).family().isEmpty()) font = QGuiApplication::font();
    if (capitalization <= 4) font.setCapitalization(QFont::Capitalization(capitalization));
    font.setUnderline(flags & 2);
    font.setStrikeOut(flags & 4);
    return font;
}

uint64_t NemroFileStruct::WriteTextLayerHeader(const PNemroLayerStruct& record)
{
    uint64_t total = WriteLayerHeader(record);
    const TextLayer::sDataHolder* h = record->textData.constData();
    if (!h) {
        // A holder's defaults.
        static const uint8_t defaults[61] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,
                                            0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
        total += uint64_t(WriteBuffer(defaults, 60));
        PutChar(1);
        return total + 1;
    }
    total += WriteLong(uint32_t(h->boxSize.width));
    total += WriteLong(uint32_t(h->boxSize.height));
    total += WriteFloat(h->angle);
    total += WriteDouble(h->scale.x);
    total += WriteDouble(h->scale.y);
    total += WriteDouble(h->shear.x);
    total += WriteDouble(h->shear.y);
    total += WriteDouble(h->dpi.x);
    total += WriteDouble(h->dpi.y);
    PutChar(h->antialias ? 1 : 0);
    return total + 1;
}

PNemroLayerStruct BlockFileStruct::ReadTextLayerHeader()
{
    PNemroLayerStruct r = ReadLayerHeader();
    r->blockTag = TagTextLayer;
    r->textData = TextLayer::HolderPtr(new TextLayer::sDataHolder);
    TextLayer::sDataHolder* h = r->textData.exclusiveData();
    const uint32_t w = ReadLong(), hgt = ReadLong();
    h->boxSize = SizeT<int>(int(std::min<uint32_t>(w, TextLayer::sDataHolder::kMaxSide)),
                            int(std::min<uint32_t>(hgt, TextLayer::sDataHolder::kMaxSide)));
    h->angle = ReadFloat();
    h->scale.x = ReadDouble();
    h->scale.y = ReadDouble();
    h->shear.x = ReadDouble();
    h->shear.y = ReadDouble();
    PointT<double> dpi;
    dpi.x = ReadDouble();
    dpi.y = ReadDouble();
    if (!(dpi.x >= 0 && dpi.x < 1e6)) dpi.x = 0;
    if (!(dpi.y >= 0 && dpi.y < 1e6)) dpi.y = 0;
    h->SetDPI(dpi);
    h->antialias = GetChar() != 0;
    return r;
}

void BlockFileStruct::ReadTextLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    PNemroLayerStruct record = ReadTextLayerHeader();
    auto* text = new TextLayer;
    shared_ptr<Layer> layer(text);
    applyLayerHeader(*text, record);
    TextLayer::sDataHolder* h = record->textData.exclusiveData();
    QTextDocument* d = h->document;
    d->setUndoRedoEnabled(false);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    d->setDefaultTextOption(option);
    d->setIndentWidth(40);
    d->setDocumentMargin(0);
    if (h->boxSize.width > 0 && h->boxSize.height > 0) d->setTextWidth(h->boxSize.width);
    const long long headerEnd = Position();
    if (const TableElement* e = findTag(table, TagTextFont)) {
        QFont font = Piece(*e, headerEnd)->ReadFont();
        const QFont::StyleStrategy strategy =
            h->antialias ? QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferQuality)
                         : QFont::StyleStrategy(QFont::PreferDefault | QFont::PreferQuality);
        if (font.styleStrategy() != strategy) font.setStyleStrategy(strategy);
        d->setDefaultFont(font);
    }
    if (const TableElement* e = findTag(table, TagTextDocument)) d->setHtml(Piece(*e, headerEnd)->ReadTextBlock());
    readMask(*this, dump, table, headerEnd, *text, true, nullptr);
    readEffects(*this, table, headerEnd, *text);
    d->setUndoRedoEnabled(true);
    h->rasterPlane = DS::PixelPlane(document.ChannelSet(), document.SampleType(), SizeT<int>(0, 0), document.Profile());
    QAbstractTextDocumentLayout::PaintContext context;
    h->UpdateRasterPlane(Detail::tRegion<int>(), document.Size(), context, nullptr);
    text->SetDataHolder(record->textData);
    const unsigned id = document.internalAddLayer(layer, parentId, 0, InsertAbove);
    if (record->active) active.layers.push_back(id);
}

// ---- shapes layers -----------------------------------------------------------------------------

uint64_t NemroFileStruct::WriteGradientData(const DS::GradientData& g)
{
    uint64_t total = WriteLong(uint32_t(g.smoothness));
    total += WriteLong(uint32_t(g.points.size()));
    for (const DS::GradientPoint& p : g.points) {
        total += WriteFloat(p.position);
        PutChar(p.colorEnabled ? 1 : 0);
        PutChar(p.opacityEnabled ? 1 : 0);
        total += 2;
        total += WriteLong(uint32_t(p.opacity));
        total += WriteColor(p.color);
    }
    return total;
}

DS::GradientData BlockFileStruct::ReadGradientData()
{
    DS::GradientData g;
    g.smoothness = int32_t(ReadLong());
    const uint32_t n = ReadLong();
    if (n < 2) return g;
    // Each stop takes at least 16 bytes.
    if (uint64_t(n) * 16 > uint64_t(Size() - Position())) fail("Read beyond of file!");
    g.points.clear();
    for (uint32_t i = 0; i < n; ++i) {
        DS::GradientPoint p;
        p.position = ReadFloat();
        p.colorEnabled = GetChar() != 0;
        p.opacityEnabled = GetChar() != 0;
        p.opacity = int32_t(ReadLong());
        p.color = ReadColor();
        g.points.push_back(p);
    }
    return g;
}

uint64_t NemroFileStruct::WriteGradientOverlay(const DS::GradientOverlayPolar& o)
{
    uint64_t total = WriteLong(uint32_t(o.opacity));
    total += WriteLong(uint32_t(o.extra));
    PutChar(o.reverse ? 1 : 0);
    PutChar(o.dither ? 1 : 0);
    PutChar(uint8_t(o.shape >= 0 && o.shape <= 4 ? o.shape : 0));
    total += 3;
    total += WriteDouble(o.offsetX);
    total += WriteDouble(o.offsetY);
    total += WriteDouble(o.angle);
    total += WriteDouble(o.scale);
    return total;
}

DS::GradientOverlayPolar BlockFileStruct::ReadGradientOverlay()
{
    DS::GradientOverlayPolar o;
    o.opacity = int32_t(ReadLong());
    o.extra = int32_t(ReadLong());
    o.reverse = GetChar() != 0;
    o.dither = GetChar() != 0;
    const unsigned shape = GetChar();
    o.shape = shape <= 4 ? int32_t(shape) : 0;
    o.offsetX = ReadDouble();
    o.offsetY = ReadDouble();
    o.angle = ReadDouble();
    o.scale = ReadDouble();
    return o;
}

uint64_t NemroFileStruct::WriteShapes(const SharedPtr<Shapes>& shapes)
{
    const Shapes& s = *shapes.constData();
    uint64_t total = WriteFloat(s.angle);
    total += WriteDouble(s.scale.x);
    total += WriteDouble(s.scale.y);
    total += WriteDouble(s.shear.x);
    total += WriteDouble(s.shear.y);
    total += WriteLong(uint32_t(s.Paths().size()));
    for (const Shapes::PathPtr& path : s.Paths()) {
        const Shape_Elements* p = path.constData();
        const int mode = p ? int(p->CreateMode()) : 0;
        PutChar(uint8_t(mode >= 0 && mode <= 2 ? mode : 0));
        PutChar(p && p->IsConvex() ? 1 : 0);
        total += 2;
        const size_t n = p ? p->Elements().size() : 0;
        total += WriteLong(uint32_t(n));
        for (size_t i = 0; i < n; ++i) {
            const Shape_Elements::Element& e = p->Elements()[i];
            total += WriteDouble(e.x);
            total += WriteDouble(e.y);
            PutChar(uint8_t(e.kind >= 0 && e.kind <= 3 ? e.kind : 0));
            total += 1;
        }
    }
    return total;
}

void BlockFileStruct::ReadShapes(SharedPtr<Shapes>& shapes)
{
    if (!shapes) shapes = SharedPtr<Shapes>(new Shapes);
    Shapes* s = shapes.exclusiveData();
    s->angle = ReadFloat();
    s->scale.x = ReadDouble();
    s->scale.y = ReadDouble();
    s->shear.x = ReadDouble();
    s->shear.y = ReadDouble();
    const uint32_t n = ReadLong();
    // Each path takes at least 6 bytes, each point 17: counts past the piece are refused
    // before anything is allocated.
    if (uint64_t(n) * 6 > uint64_t(Size() - Position())) fail("Read beyond of file!");
    for (uint32_t i = 0; i < n; ++i) {
        Shapes::PathPtr path(new Shape_Elements);
        Shape_Elements* p = path.exclusiveData();
        const unsigned mode = GetChar();
        const bool convex = GetChar() != 0;
        const uint32_t count = ReadLong();
        if (uint64_t(count) * 17 > uint64_t(Size() - Position())) fail("Read beyond of file!");
        std::vector<Shape_Elements::Element>& elements = p->rwElements();
        elements.reserve(count);
        for (uint32_t k = 0; k < count; ++k) {
            Shape_Elements::Element e;
            e.x = ReadDouble();
            e.y = ReadDouble();
            const unsigned kind = GetChar();
            e.kind = kind <= 3 ? int32_t(kind) : 0;
            elements.push_back(e);
        }
        if (mode <= 2) p->SetCreateMode(Shape_Elements::eCreateMode(mode));
        p->SetConvex(convex);
        p->SetDirtyBoundsBox(true);
        s->rwPaths().push_back(path);
    }
}

namespace NemroFileStructLocal {

uint8_t capCode(int32_t cap) { return cap == Qt::SquareCap ? 2 : cap == Qt::RoundCap ? 3 : 1; }
int32_t capValue(unsigned code) { return code == 2 ? Qt::SquareCap : code == 3 ? Qt::RoundCap : Qt::FlatCap; }
uint8_t joinCode(int32_t join) { return join == Qt::BevelJoin ? 2 : join == Qt::RoundJoin ? 3 : 1; }
int32_t joinValue(unsigned code) { return code == 2 ? Qt::BevelJoin : code == 3 ? Qt::RoundJoin : Qt::MiterJoin; }

}  // namespace NemroFileStructLocal

uint64_t NemroFileStruct::WriteShapesLayerHeader(const PNemroLayerStruct& record)
{
    uint64_t total = WriteLayerHeader(record);
    const ShapesLayer::sDataHolder defaults;
    const ShapesLayer::sDataHolder::sParamsFill& p =
        record->shapesData ? record->shapesData->params : defaults.params;
    PutChar(uint8_t(p.fillMode == 1 || p.fillMode == 2 ? p.fillMode : 0));
    total += 1 + WriteColor(p.fillColor);
    PutChar(p.alignWithLayer ? 1 : 0);
    PutChar(uint8_t(p.penMode == 1 || p.penMode == 2 ? p.penMode : 0));
    PutChar(capCode(p.capStyle));
    PutChar(joinCode(p.joinStyle));
    total += 4;
    total += WriteLong(uint32_t(p.penWidth));
    total += WriteColor(p.penColor);
    total += WriteLong(uint32_t(p.penOpacity));
    const int style = p.penStyle >= 2 && p.penStyle <= 6 ? p.penStyle : 1;
    PutChar(uint8_t(style));
    total += 1;
    if (style == 6) {
        total += WriteLong(uint32_t(p.dashPattern.size()));
        for (float v : p.dashPattern) total += WriteFloat(v);
    }
    return total;
}

PNemroLayerStruct BlockFileStruct::ReadShapesLayerHeader()
{
    PNemroLayerStruct r = ReadLayerHeader();
    r->blockTag = TagShapesLayer;
    r->shapesData = SharedPtr<ShapesLayer::sDataHolder>(new ShapesLayer::sDataHolder);
    ShapesLayer::sDataHolder::sParamsFill& p = r->shapesData.exclusiveData()->params;
    const unsigned fill = GetChar();
    p.fillMode = fill == 1 || fill == 2 ? int32_t(fill) : 0;
    p.fillColor = ReadColor();
    p.alignWithLayer = GetChar() != 0;
    const unsigned pen = GetChar();
    p.penMode = pen == 1 || pen == 2 ? int32_t(pen) : 0;
    p.capStyle = capValue(GetChar());
    p.joinStyle = joinValue(GetChar());
    p.penWidth = int32_t(ReadLong());
    p.penColor = ReadColor();
    p.penOpacity = int32_t(ReadLong());
    const unsigned style = GetChar();
    p.penStyle = style >= 2 && style <= 6 ? int32_t(style) : 1;
    if (p.penStyle == 6) {
        const uint32_t n = ReadLong();
        if (uint64_t(n) * 4 > uint64_t(Size() - Position())) fail("Read beyond of file!");
        p.dashPattern.clear();
        for (uint32_t i = 0; i < n; ++i) p.dashPattern.push_back(ReadFloat());
    }
    return r;
}

void BlockFileStruct::ReadShapesLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    PNemroLayerStruct record = ReadShapesLayerHeader();
    auto* shapes = new ShapesLayer;
    shared_ptr<Layer> layer(shapes);
    applyLayerHeader(*shapes, record);
    ShapesLayer::sDataHolder* h = record->shapesData.exclusiveData();
    const long long headerEnd = Position();
    readMask(*this, dump, table, headerEnd, *shapes, false, nullptr);
    readEffects(*this, table, headerEnd, *shapes);
    if (const TableElement* e = findTag(table, TagGradientData)) h->params.gradient = Piece(*e, headerEnd)->ReadGradientData();
    if (const TableElement* e = findTag(table, TagGradientOverlay)) h->params.placement = Piece(*e, headerEnd)->ReadGradientOverlay();
    if (const TableElement* e = findTag(table, TagShapes)) Piece(*e, headerEnd)->ReadShapes(h->shapes);
    h->rasterPlane = DS::PixelPlane(document.ChannelSet(), document.SampleType(), SizeT<int>(0, 0), document.Profile());
    BufferMgr buffers;
    h->UpdateRasterPlane(Detail::tRegion<int>(), document.Size(), shapes->Offset(), buffers, nullptr);
    shapes->SetDataHolder(record->shapesData);
    const unsigned id = document.internalAddLayer(layer, parentId, 0, InsertAbove);
    if (record->active) active.layers.push_back(id);
}

}  // namespace Nemro::Document::FileFormat
