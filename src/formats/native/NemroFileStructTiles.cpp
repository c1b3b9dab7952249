// The native file's rasters: data channels and pixel planes as records of indices into the tile
// dump at the end of the root block, and the dump itself.
#include "formats/native/NemroFileStruct.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <QBuffer>

#include "datastorage/foundation/WorkerPool.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"
#include "formats/codecs/NativeCodecs.h"
#include "formats/native/NemroFileStructLocal.h"

namespace Nemro::Document::FileFormat {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace NemroFileStructLocal {

// A tile is 64 by 64 samples.
constexpr int kTileSamples = 4096;
// Tiles of a one-value channel (its tile table is allocated in full).
constexpr int64_t kMaxMonotoneTiles = int64_t(1) << 22;

// Negative codes give a power of two: -1 is 1 byte, -2 is 2, -3 is 4 and -4 is 8. A code of zero
// or more is returned unchanged as the size.
int elementSizeOf(int type) { return type < 0 ? 1 << (-1 - type) : type; }

// Fills the samples of a one-tile channel right of `w` and below `h` from the last column and row
// inside.
void padFromEdge(DS::DataChannel& holder, int w, int h)
{
    // With no valid column or row there is no edge to copy from, and w - 1 or h - 1 would point
    // before the tile.
    if (w <= 0 || h <= 0) return;
    DS::DataChannel::TileReadWrite tile(&holder, 0);
    unsigned char* d = static_cast<unsigned char*>(tile.data());
    const size_t e = size_t(holder.elementSize());
    for (int y = 0; y < 64; ++y) {
        unsigned char* row = d + size_t(y) * 64 * e;
        // Rows run from the top, so row h - 1 has already been padded on its right when it is
        // copied down. With w = 10 and h = 5, columns 10 to 63 of rows 0 to 4 take column 9, and
        // rows 5 to 63 then repeat row 4.
        if (y >= h) std::memcpy(row, d + size_t(h - 1) * 64 * e, 64 * e);
        else
            for (int x = w; x < 64; ++x) std::memcpy(row + size_t(x) * e, row + size_t(w - 1) * e, e);
    }
}

}  // namespace NemroFileStructLocal

using namespace NemroFileStructLocal;

// ---- tiles and channels: writing -----------------------------------------------------------

uint64_t NemroFileStruct::WriteDataChannel(const DS::DataChannel& channel)
{
    // A channel without tiles is still a record, so that the reader finds it.
    WriteLong(uint32_t(channel.width()));
    WriteLong(uint32_t(channel.height()));
    // The negative type code is kept as one signed byte, so -1 is stored as 0xFF; ReadDataChannel
    // casts it back through int8_t.
    PutChar(uint8_t(int8_t(channel.type())));
    // Any value but 0x4D tells the reader that tile indices follow, not a single sample.
    PutChar(0);
    // Two longs, the type and the flag: 4 + 4 + 1 + 1 bytes.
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
        // Under the lossy codec, the part of an edge tile outside the channel is replaced by its
        // edge samples before encoding. In a channel 100 wide, the second tile starts at 64, so
        // validW is 36. One-valued tiles need no padding.
        if (kind == CodecLossy && !flat) {
            validW = std::min(64, channel.width() - r.left);
            validH = std::min(64, channel.height() - r.top);
        }
        // Channels that share a tile descriptor share one stored tile. The valid size belongs to
        // the key because the same tile may need different padding in channels of different sizes;
        // with the other codecs it stays 64 by 64 and the descriptor alone decides.
        const auto key = std::make_tuple(tile, validW, validH);
        auto it = tileIndex.find(key);
        int index;
        if (it != tileIndex.end()) {
            index = it->second;
        } else {
            // The index is the tile's place in tileList. WriteTiles writes the list in this order
            // and Collect numbers the tiles as it meets them, so reordering or removing list items
            // would break the indices already written.
            index = int(tileList.size());
            tileIndex.emplace(key, index);
            DS::DataChannel holder(SizeT<int>(64, 64), channel.type());
            holder.tileCopy(0, channel, n);
            if (validW < 64 || validH < 64) padFromEdge(holder, validW, validH);
            // The codec is remembered with the tile, because tiles queued under different codecs
            // can meet in one dump.
            tileList.emplace_back(std::move(holder), kind);
        }
        total += writeIndex(uint32_t(index));
    }
    return total;
}

uint64_t NemroFileStruct::WriteMonotoneDataChannel(const DS::DataChannel& channel)
{
    // Without tiles there is no tile 0 to take the value from, so the ordinary record is written
    // with its size and no indices.
    if (channel.tileCount() == 0) return WriteDataChannel(channel);
    WriteLong(uint32_t(channel.width()));
    WriteLong(uint32_t(channel.height()));
    PutChar(uint8_t(int8_t(channel.type())));
    PutChar(0x4D);
    unsigned char value[8] = {};
    // Tile 0 speaks for the whole channel, so the caller has to make sure that the channel is
    // one-valued, as WritePixelPlane does with isMonotone.
    channel.getTileMonotoneValue(0, value);
    uint64_t total = 10;
    // The sample goes through the typed writers so that it gets the file's byte order. A float
    // channel's record is 10 + 4 = 14 bytes in all.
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
    // The table entries carry no channel number. The reader gives the first channel entry to the
    // lowest set bit of this mask and goes on upwards, so the loop below has to follow the same
    // order.
    WriteLong(channelMask(set));
    uint64_t total = 4;
    Entries entries;
    for (DS::Channel id : set) {
        const DS::DataChannel* c = plane.channelReadOnly(id);
        const uint64_t n = c->tileCount() > 0 && c->isMonotone(nullptr) ? WriteMonotoneDataChannel(*c) : WriteDataChannel(*c);
        // The length goes into the table, so the byte count returned by the channel writers must
        // match what they wrote exactly.
        entries.emplace_back(TagChannel, int64_t(n));
        total += n;
    }
    return total + WriteTagsTable(entries);
}

// Writes one tile as a length word and its bytes, and returns the length of both. A one-valued
// tile is stored as one bare sample, which DecodeTile recognises by its length being equal to the
// element size.
uint64_t NemroFileStruct::writeTile(const DS::DataChannel& holder)
{
    const int e = holder.elementSize();
    unsigned char value[8] = {};
    if (holder.getTileMonotoneValue(0, value)) {
        // The length word is the element size itself: a 2-byte sample gives the word 2 and then
        // the sample, 4 bytes in all.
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
    // The length is stored in 16 bits, so 65535 bytes is the most an encoded tile may take. For
    // comparison, 4096 raw doubles are 32768 bytes.
    if (written < 0 || bytes.size() > 0xFFFF) fail("Write error!");
    WriteWord(uint16_t(bytes.size()));
    if (WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size()) != bytes.size())
        fail("Write error!");
    return 2 + uint64_t(bytes.size());
}

// Writes the queued tiles as runs of equal codec, each run being one codec byte followed by its
// tiles and one TagTiles entry. It must come after the channels have been written, since those
// calls fill tileList. The lengths reach the caller through rootEntries, not through the result.
uint64_t NemroFileStruct::WriteTiles(Entries& rootEntries, DS::ProgressData* progress)
{
    ProgressHelper helper(progress);
    helper.setEstimate(int(tileList.size()));
    bool open = false;
    eCodecType run = CodecPlain;
    uint64_t runBytes = 0;
    for (const auto& [holder, codec] : tileList) {
        // A change of codec closes the current run and opens another: tiles with codecs A, A, B, A
        // make three runs. Equal codecs are not gathered together, as that would change the
        // numbering of the tiles.
        if (!open || codec != run) {
            if (open) rootEntries.emplace_back(TagTiles, int64_t(runBytes));
            SetWriteCodec(codec);
            PutChar(uint8_t(codec));
            // The count starts at 1 for the codec byte just written.
            runBytes = 1;
            run = codec;
            open = true;
        }
        runBytes += writeTile(holder);
        helper.NextStep();
    }
    // No later tile closes the last run, so it is entered here. With an empty list runBytes is
    // still 0 and no entry is made.
    if (runBytes) rootEntries.emplace_back(TagTiles, int64_t(runBytes));
    return 0;
}

// ---- tiles and channels --------------------------------------------------------------------

void TilesDump::Collect(BlockFileStruct& root, const std::vector<TableElement>& table, int64_t headerEnd)
{
    for (const TableElement& e : table) {
        // An empty piece has no codec byte to read and adds no tiles.
        if ((e.tag != TagTiles && e.tag != TagTilesOld) || e.length == 0) continue;
        auto piece = root.Piece(e, headerEnd);
        // Pieces with the older tag begin directly with a tile and use this codec; the newer ones
        // name theirs in the first byte.
        eCodecType codec = CodecZipPrediction;
        if (e.tag == TagTiles) codec = eCodecType(piece->GetChar());
        // Positions inside a piece count from its own start, while StoredTile seeks in the whole
        // block, so the piece's start is added to them.
        const int64_t base = int64_t(headerEnd) + int64_t(e.offset);
        for (;;) {
            const long long pos = piece->Position();
            // At least the two bytes of a length word must be left for another tile.
            if (uint64_t(pos) + 2 > uint64_t(piece->Size())) break;
            // The offset is that of the length word, not of the data. The tile is entered before
            // its length is checked, so that it keeps its number; StoredTile tests the length when
            // the tile is wanted.
            entries.push_back({base + pos, codec});
            const unsigned w = piece->ReadWord();
            // Stops when the tile reaches the end of the piece. In a piece of 8 bytes with a codec
            // byte and a length word of 5, the data starts at 3 and 3 + 5 = 8 ends the walk.
            if (uint64_t(piece->Position()) + w >= uint64_t(piece->Size())) break;
            piece->Seek(uint64_t(piece->Position()) + w);
        }
    }
}

void TilesDump::Charge(int64_t tiles, const char* refusal)
{
    // Comparing before subtracting keeps the budget from going below zero, and a negative count is
    // refused rather than added to it.
    if (tiles < 0 || tiles > budget) fail(refusal);
    budget -= tiles;
}

// Fetches a tile's bytes without decoding them. It moves the shared reader, so calls must not
// overlap; ReadDataChannel makes them before it hands work to the pool.
QByteArray TilesDump::StoredTile(unsigned index, eCodecType& codec)
{
    if (index >= entries.size()) fail("Read error!");
    const Entry& entry = entries[index];
    if (!reader->Seek(uint64_t(entry.offset))) fail("Read error!");
    const unsigned w = reader->ReadWord();
    const long long end = reader->Size();
    // The length is held against the end of the data before anything is read, so a wrong word does
    // not cause a request for bytes that are not there.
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
    // The tile is opened for complete overwriting, so the paths below either fill all 4096 samples
    // or fail.
    DS::DataChannel::TileReadWrite tile(&channel, n, DS::DataChannel::TileReadWrite::LazyCheck,
                                        DS::DataChannel::TileReadWrite::OverwriteAll);
    // For 16-bit samples, a stored length of 2 means one value for the whole tile; other lengths
    // are encoded data.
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
    // The codec kind may be a byte taken from the file as it stood, so there may be no codec for
    // it.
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
    // A short result would leave samples that the stored data never set.
    if (got != kTileSamples) fail("Read error!");
}

void TilesDump::Keep(DS::DataChannel& channel, int n, unsigned index)
{
    DS::DataChannel holder(SizeT<int>(64, 64), channel.type());
    holder.tileCopy(0, channel, n);
    // The element size is part of the key because the same stored bytes decode differently for
    // another sample size; emplace leaves a tile that is already there untouched.
    loaded.emplace(std::make_pair(index, channel.elementSize()), std::move(holder));
}

// Takes the tile from those already decoded if it can; otherwise it reads, decodes and keeps it,
// so that later uses of the index skip the decoding.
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
    // Just -4 to -1 are accepted, which limits the sample size to 8, 4, 2 or 1 bytes and so to
    // what the 8-byte buffer below can hold.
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
    // Rounds up to whole tiles, so a width of 100 gives (100 + 63) / 64 = 2. The 64-bit arithmetic
    // keeps the sum and the product from overflowing.
    const int64_t across = (int64_t(width) + 63) / 64, down = (int64_t(height) + 63) / 64;
    const int64_t count = across * down;
    // A one-valued record is a few bytes long whatever size it claims, so its length cannot limit
    // the tile count as it does below.
    if (monotone && count > kMaxMonotoneTiles) fail("Damaged file!");
    // Each tile index takes at least one byte of the record.
    if (!monotone && count > Size() - Position()) fail("Damaged file!");
    // Charged before the channel is created, so a refusal comes ahead of the allocation.
    dump.Charge(count);
    // The data is read into a local channel and swapped in at the end, so a failure leaves the
    // caller's channel as it was.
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
                // An index has seven bits per byte, lowest first, and a set top bit means that
                // more follows. 300 is stored as 0xAC 0x02: 44 + (2 << 7). Shifts end at 28, so a
                // sixth byte is refused.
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
                // Skips tiles decoded for an earlier channel and repeats within this one. With
                // indices 7, 7, 9 and nothing loaded yet, tiles 0 and 2 become jobs and tile 1 is
                // copied afterwards.
                if (dump.loaded.count(std::make_pair(index, e)) || !seen.emplace(index, int(n)).second) continue;
                first[size_t(n)] = 1;
                Job job{int(n), index, CodecZipPrediction, QByteArray()};
                // The codec set above is a placeholder that StoredTile replaces with the one
                // recorded for the tile.
                job.bytes = dump.StoredTile(index, job.codec);
                jobs.push_back(std::move(job));
            }
        }
        // Each decoded tile is a step as it is done, so that progress and a stop come while the
        // channel decodes (a stop ends the pool call: the tiles not started are skipped).
        std::mutex steps;
        DS::WorkerPool::instance().forEach(int64_t(jobs.size()), [&](int64_t i) {
            const Job& job = jobs[size_t(i)];
            TilesDump::DecodeTile(fresh, job.tile, job.bytes, job.codec);
            // The workers share one progress helper, so its steps are taken one at a time; the
            // decoding itself runs outside the lock.
            std::lock_guard<std::mutex> lock(steps);
            helper.NextStep();
        });
        // Done after the pool has finished, because the map of loaded tiles has no lock, and
        // before the next loop, which finds the repeated tiles there.
        for (const Job& job : jobs) dump.Keep(fresh, job.tile, job.index);
        // Tiles that were jobs have had their progress step already; the others take theirs here,
        // which brings the total to count.
        for (int64_t n = 0; n < count; ++n) {
            if (first[size_t(n)]) continue;
            dump.ReadTile(fresh, int(n), indices[size_t(n)]);
            helper.NextStep();
        }
    }
    channel.swap(fresh);
}

void BlockFileStruct::ReadPixelPlane(TilesDump& dump, DS::PixelPlane& plane, DS::ProgressData* progress)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    // Keeps bits 0 to 24, the range the loop below goes through.
    const uint32_t mask = ReadLong() & 0x1FFFFFF;
    const int k = __builtin_popcount(mask);
    if (mask == 0 || k > 24) fail("Damaged file!");
    const long long headerEnd = Position();
    ProgressHelper helper(progress);
    DS::PixelPlane fresh;
    // The cursor moves forwards only, pairing entries with set bits by order. With bits 0 and 2
    // set, the first channel entry becomes channel 0 and the second channel 2.
    size_t cursor = 0;
    for (int i = 0; i < 25; ++i) {
        if (!(mask & (1u << i))) continue;
        while (cursor < table.size() && table[cursor].tag != TagChannel && table[cursor].tag != TagChannelOld) ++cursor;
        // The mask names more channels than the table has entries for.
        if (cursor >= table.size()) fail("Damaged file!");
        auto piece = Piece(table[cursor], headerEnd);
        helper.setComplexity(1.0 / k);
        DS::DataChannel c;
        // The tag decides which record layout is read, so old and new channel records may stand in
        // the same table.
        piece->ReadDataChannel(dump, c, helper.Progress(), table[cursor].tag == TagChannelOld);
        // The first channel fixes the size of the plane and the later ones have to match it.
        if (fresh.channelCount() > 0 && c.size() != fresh.size()) fail("Damaged file!");
        fresh.addChannel(DS::Channel(i), c);
        ++cursor;
    }
    // The caller's plane is replaced once all channels have been read; until then a failure leaves
    // it unchanged.
    plane.swap(fresh);
}

}  // namespace Nemro::Document::FileFormat
