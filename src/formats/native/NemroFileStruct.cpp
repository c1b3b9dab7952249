// The native file's container: the layer records a save collects, the writer's tag tables, texts
// and indices, and the reader's window over one block with its tables and texts. The records
// of each kind are read and written in the NemroFileStruct*.cpp files beside this one.
#include "formats/native/NemroFileStruct.h"

#include <algorithm>
#include <cstring>

#include "document/adjustments/Adjustments.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/TextLayer.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/NativeCodecs.h"
#include "formats/native/NemroFileStructLocal.h"

namespace Nemro::Document::FileFormat {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace NemroFileStructLocal {

// Remainders of the reflected CRC-32 polynomial for each byte value, filled once during static
// initialization by the lambda below. Entry 128, for example, is halved seven times to 1, and the
// eighth step turns it into 0xEDB88320.
uint32_t crcTable[256];
bool crcReady = [] {
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crcTable[n] = c;
    }
    return true;
}();

// Feeds the low `bytes` bytes of the value, least significant first. The running value stays
// uninverted: callers start from 0xFFFFFFFF and invert once at the end, and writer and reader must
// both do so.
void crcFeed(uint32_t& crc, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) crc = crcTable[(crc ^ uint32_t(value >> (8 * i))) & 0xFF] ^ (crc >> 8);
}

}  // namespace NemroFileStructLocal

using namespace NemroFileStructLocal;

// The length is given because the last byte is a zero: without it the array would end after seven
// bytes and never equal the eight that ReadSignature reads.
QByteArray NemroSignature() { return QByteArray("Nemro\r\n\0", 8); }

// ---- records -----------------------------------------------------------------------------

NemroLayerVisitor::NemroLayerVisitor(const ActiveLayers& active) : activeLayers(active)
{
    stop = false;
    forward = false;
}

// Copies what all layer kinds have in common. Fields whose source is absent keep the value already
// in the record, so a caller sets its own defaults before this call.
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
    // The first four values belong to this layer and the next four to the layer beneath. Without a
    // filter the record keeps 0, 0, 255, 255 for both.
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
    // Set before VisitLayer, so that a group without a combiner gets mode 1 instead of the
    // record's default 2, while a group's own combiner still wins.
    record->combinerMode = 1;
    VisitLayer(record, group);
    if (group->Id() == 0 || groupStack.empty()) root = record;
    else groupStack.back()->push_back(record);
    // The stack holds the address of the record's child list. It stays valid while the parent's
    // list grows, because the lists hold shared pointers and the record itself does not move.
    groupStack.push_back(&record->children);
}

void NemroLayerVisitor::ExitLayerGroup(const LayerGroup*)
{
    // Must balance EnterLayerGroup, or later layers land in the wrong group.
    if (!groupStack.empty()) groupStack.pop_back();
}

void NemroLayerVisitor::VisitRasterLayer(const RasterLayer* layer)
{
    // A layer outside any group has no list to go into and is left out; the other leaf visitors do
    // the same.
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
    // A codec is in place from the start; it stays until SetWriteCodec chooses another.
    SetCodec(std::make_shared<Codecs::NemroZipPredCodec>(this));
}

NemroFileStruct::~NemroFileStruct() = default;

bool NemroFileStruct::ReadSignature()
{
    if (!Seek(0)) return false;
    const QByteArray head = Read(8);
    return head == NemroSignature();
}

// Writes the entries, their checksum and last the table's size, so a reader can find the table
// from the end of the block. Entries must follow the order of the pieces, since only lengths are
// stored. Two short entries give 16 bytes plus 4 of checksum: the size word says 20 and the method
// returns 24, counting that word too.
uint64_t NemroFileStruct::WriteTagsTable(const Entries& entries)
{
    uint32_t crc = 0xFFFFFFFFu;
    uint64_t total = 0;
    for (const auto& [tag, length] : entries) {
        const uint64_t len = uint64_t(length);
        if (len >> 32) {
            // Tags use the low 24 bits, which leaves the top bit free to announce a 64-bit length.
            // Tag 0x800007 with such a length is written as 0x80800007.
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
    // The extra unit is the terminating zero that ReadText stops at; no length is stored, so a
    // zero unit inside the text would end it early.
    std::vector<unsigned short> units(size_t(text.size()) + 1, 0);
    std::memcpy(units.data(), text.utf16(), size_t(text.size()) * 2);
    return uint64_t(WriteBuffer(units.data(), (long long)units.size()));
}

uint64_t NemroFileStruct::WriteTextBlock(const QString& text)
{
    // Text goes through the zip prediction codec whatever the tiles use, so the current codec is
    // put aside and restored afterwards.
    const Codecs::PCodec saved = GetCodec();
    SetCodec(std::make_shared<Codecs::NemroZipPredCodec>(this));
    // The count is in bytes, two for each UTF-16 unit; ReadTextBlock halves it again.
    WriteLong(uint32_t(text.size()) * 2);
    // An empty text too is one whole zlib stream (of no bytes), so that a reader inflating the
    // record ends inside it.
    const int written = WriteEncoded(reinterpret_cast<const unsigned short*>(text.utf16()), unsigned(text.size()));
    SetCodec(saved);
    return 4 + uint64_t(std::max(written, 0));
}

void NemroFileStruct::SetWriteCodec(eCodecType type)
{
    // When makeCodec gives none for the type, the former codec stays in use.
    if (Codecs::PCodec c = makeCodec(type, this)) SetCodec(c);
}

// Derives the kind from the codec object itself, so no separate field can disagree with it. The
// first matching cast decides, and a null or other codec counts as CodecPlain.
eCodecType NemroFileStruct::currentKind() const
{
    Codecs::BaseCodec* c = GetCodec().get();
    if (dynamic_cast<Codecs::NemroZipPredCodec*>(c)) return CodecZipPrediction;
    if (dynamic_cast<Codecs::NemroLossyCodec*>(c)) return CodecLossy;
    if (dynamic_cast<Codecs::NemroZipCodec*>(c)) return CodecZip;
    return CodecPlain;
}

// Stores seven bits a byte, low bits first, with the top bit set while more follow. Index 300
// becomes 0xAC, 0x02. The loop tests at its end so that index 0 still writes one byte.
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

// ---- reader ------------------------------------------------------------------------------

BlockFileStruct::BlockFileStruct(BaseReadWrite* parent, uint64_t start, uint64_t length)
    : BaseReadWrite(parent->Device(), parent->ByteOrder()), m_parent(parent)
{
    const long long p = parent->Size();
    if (p <= 0) fail("Invalid block size!");
    // Both ends are clamped to the parent: in a parent of 100 bytes, start 90 and length 50 give a
    // window of 10 bytes. Only a requested length of zero leaves the window empty, and that fails.
    m_start = std::min<uint64_t>(uint64_t(p - 1), start);
    m_length = std::min<uint64_t>(uint64_t(p) - m_start, length);
    if (m_length == 0) fail("Invalid block size!");
    SetCodec(parent->GetCodec());
    Seek(0);
}

BlockFileStruct::~BlockFileStruct() = default;

// The window keeps no position of its own. Windows over one parent share the parent's, so reading
// through one moves the others, and a caller must Seek when it changes between them.
long long BlockFileStruct::Position() const { return m_parent->Position() - (long long)m_start; }

bool BlockFileStruct::Seek(unsigned long long pos)
{
    // The end itself is refused as a target, though reads may run up to it.
    if (pos >= m_length) return false;
    return m_parent->Seek(m_start + pos);
}

void BlockFileStruct::need(int64_t n) const
{
    const long long pos = Position();
    // The position is negative when the parent was moved to a place before this window.
    if (pos < 0 || uint64_t(pos) + uint64_t(n) > m_length) fail("Read beyond of file!");
}

// Each typed read checks its full width first, so a value straddling the window's end is refused
// before any of it is consumed.
unsigned char BlockFileStruct::GetChar() { need(1); return BaseReadWrite::GetChar(); }
unsigned short BlockFileStruct::ReadWord() { need(2); return BaseReadWrite::ReadWord(); }
unsigned int BlockFileStruct::ReadLong() { need(4); return BaseReadWrite::ReadLong(); }
unsigned long long BlockFileStruct::ReadLongLong() { need(8); return BaseReadWrite::ReadLongLong(); }
float BlockFileStruct::ReadFloat() { need(4); return BaseReadWrite::ReadFloat(); }
double BlockFileStruct::ReadDouble() { need(8); return BaseReadWrite::ReadDouble(); }

std::unique_ptr<BlockFileStruct> BlockFileStruct::Piece(const TableElement& entry, int64_t headerEnd)
{
    // Entry offsets count from the end of the block's header. The new window reads through this
    // one, which must outlive it, and an entry of length zero fails in the constructor.
    return std::make_unique<BlockFileStruct>(this, uint64_t(headerEnd) + entry.offset, entry.length);
}

// Finds the table through the size word in the last four bytes. Afterwards the position is behind
// the entries, so callers must Seek before reading the header or a piece.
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
    // Offsets are not stored but summed up: lengths 10 and 30 give offsets 0 and 10.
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

// A text without its closing zero runs to the end of the window, where ReadWord fails, so the loop
// ends.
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

QByteArray BlockFileStruct::ReadCountedBytes()
{
    const uint32_t n = ReadLong();
    const long long pos = Position();
    // Read has no bounds check in this class, so the count is compared with the space left before
    // anything is allocated. Subtracting from the length avoids a sum that could overflow.
    if (pos < 0 || uint64_t(pos) > m_length || uint64_t(n) > m_length - uint64_t(pos)) fail("Damaged file!");
    QByteArray bytes = Read((long long)n);
    if (bytes.size() != int(n)) fail("Read error!");
    return bytes;
}

QByteArray BlockFileStruct::ReadRest()
{
    const long long pos = Position();
    // Being at the end is not an error here and gives an empty array.
    if (pos < 0 || uint64_t(pos) >= m_length) return QByteArray();
    const uint64_t rest = m_length - uint64_t(pos);
    if (rest > uint64_t(1) << 30) fail("Damaged file!");
    QByteArray bytes = Read((long long)rest);
    if (uint64_t(bytes.size()) != rest) fail("Read error!");
    return bytes;
}

QString BlockFileStruct::ReadTextBlock()
{
    bool damaged = false;
    return ReadTextBlock(damaged);
}

QString BlockFileStruct::ReadTextBlock(bool& damaged)
{
    damaged = false;
    const uint32_t n = ReadLong() / 2;
    // Takes everything left in the window, so the text must be the last thing in its piece.
    MemoryStream memory(ReadRest());
    memory.stream->SetCodec(std::make_shared<Codecs::NemroZipPredCodec>(memory.stream.get()));
    // Set ahead of the size check, so that leaving there reports damage.
    damaged = true;
    // Deflate expands at most about 1032 to 1, so a larger count cannot be genuine and is refused
    // before memory is reserved for it. Ten stored bytes allow 10384 units.
    if (n > uint32_t(memory.data.size()) * 1032u + 64u) return QString();
    std::vector<unsigned short> units(n);
    damaged = false;
    if (n == 0) return QString();
    // Only a decode of exactly n units counts; a shorter result is reported as damaged and no
    // partial text is returned.
    const bool decoded = memory.stream->ReadDecoded(units.data(), n) == int(n);
    damaged = !decoded;
    if (!decoded) return QString();
    return QString::fromUtf16(units.data(), int(n));
}

}  // namespace Nemro::Document::FileFormat
