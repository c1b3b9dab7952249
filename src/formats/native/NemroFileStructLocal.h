// File-local helpers of the native format's reader and writer files (NemroFileStruct*.cpp):
// limits a file may name, the CRC-32 of the tag tables, tag lookups, the tile codecs and a
// bounded memory stream. Included only by those files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <QBuffer>
#include <QByteArray>

#include "datastorage/pixels/DataChannel.h"
#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/NativeCodecs.h"
#include "formats/native/NemroFileStruct.h"

namespace Nemro::Document::FileFormat {

using Detail::SizeT;

namespace NemroFileStructLocal {

// Group nesting a file may hold.
constexpr int kMaxDepth = 200;
// Sides of a channel that a file may name.
constexpr int64_t kMaxSide = 300000;
// Rasters that a load renders or scans in full (thumbnails, the artistic layer's plane).
constexpr int64_t kMaxRenderTiles = int64_t(1) << 16;

inline int64_t tilesOf(SizeT<int> size) { return ((int64_t(size.width) + 63) / 64) * ((int64_t(size.height) + 63) / 64); }

[[noreturn]] inline void fail(const char* text) { throw FileFormatError(FormatText(text)); }

inline uint32_t channelMask(const DS::ChannelSet& set)
{
    uint32_t mask = 0;
    for (DS::Channel id : set)
        if (id >= 0 && id < 25) mask |= 1u << id;
    return mask;
}

inline DS::ChannelSet maskChannels(uint32_t mask)
{
    DS::ChannelSet set;
    for (int i = 0; i < 25; ++i)
        if (mask & (1u << i)) set.addChannel(DS::Channel(i));
    return set;
}

inline Codecs::PCodec makeCodec(int kind, BaseReadWrite* stream)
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

inline const TableElement* findTag(const std::vector<TableElement>& table, uint32_t tag)
{
    for (const TableElement& e : table)
        if (e.tag == tag) return &e;
    return nullptr;
}

inline int countTag(const std::vector<TableElement>& table, uint32_t tag)
{
    return int(std::count_if(table.begin(), table.end(), [tag](const TableElement& e) { return e.tag == tag; }));
}

inline const TableElement* nthTag(const std::vector<TableElement>& table, uint32_t tag, int n)
{
    for (const TableElement& e : table)
        if (e.tag == tag && n-- == 0) return &e;
    return nullptr;
}

// The layer readers' shared steps (NemroFileStructSnapshots.cpp): a record's header applied to its
// layer, the layer's mask and its effects read from the layer's table.
void applyLayerHeader(Layer& layer, const PNemroLayerStruct& r);
void readMask(BlockFileStruct& block, TilesDump& dump, const std::vector<TableElement>& table, long long headerEnd,
              Layer& layer, bool acceptOld, DS::ProgressData* progress);
void readEffects(BlockFileStruct& block, const std::vector<TableElement>& table, long long headerEnd, Layer& layer);

}  // namespace NemroFileStructLocal

}  // namespace Nemro::Document::FileFormat
