/*
 * Moves pixels between planes, single channels and interleaved caller buffers, and fills planes
 * with a pixel value. Copies into a plane clip their rectangles to the destination and end in
 * copyRect, which asks for write access and copies the samples; a whole-plane copy between
 * matching planes shares the channels instead. Buffer transfers take one of two paths: if
 * directEntries accepts the format, walkTileRows moves all entries together, otherwise each entry
 * is converted tile by tile. Channels missing from a plane are skipped, except that reading a
 * missing alpha yields opaque samples. Offsets are destination minus source throughout.
 */
#include "datastorage/pixels/PlaneTransfer.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>
#include <algorithm>

#include "datastorage/pixels/ChannelsDirty.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PixelTransferDetail.h"
#include "datastorage/pixels/SampleConversion.h"

namespace Nemro::DataStorage {

namespace {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::tRegion;
using namespace TransferDetail;

bool sameProfileAndPalette(const PixelPlane& a, const PixelPlane& b)
{
    // Profiles have to be the same object, while palettes are compared only for being present or
    // absent.
    return a.profile().get() == b.profile().get() && bool(a.palette()) == bool(b.palette());
}

// Whether the destination may simply become a copy of the whole source plane.
bool sharesWholePlane(const PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels)
{
    // Id 0 asks for the common type, which is 0 for channels of mixed types; such planes are
    // copied channel by channel. The requested set must equal the channels of both planes, since
    // sharing replaces every slot: a destination with an additional channel would lose it.
    const int type = src.channelType(ChannelNone);
    return src.size() == dst.size() && type != 0 && type == dst.channelType(ChannelNone) &&
           sameProfileAndPalette(dst, src) && channels == src.channelSet(FilterAll) &&
           channels == dst.channelSet(FilterAll);
}

void shareWholePlane(PixelPlane& dst, const PixelPlane& src)
{
    if (&dst == &src) return;
    // The temporary plane takes references to the source's channels, and the swap gives them to
    // dst. No samples move until one of the planes is written to. The old channels of dst go with
    // the temporary.
    PixelPlane copy(src);
    dst.swap(copy);
}

}  // namespace

void TransferDetail::copyRect(PixelPlane& dst, Channel id, const DataChannel& src, const RectT<int>& dstRect, const PointT<int>& shift)
{
    // Hold the source while the destination slot may be replaced (source and destination may
    // be one plane).
    // Only the part the source has is written: a rectangle reaching beyond the source must not
    // count as covering the whole plane, or a shared channel would lose the pixels outside it.
    const RectT<int> written = dstRect & src.bounds().translated(shift);
    // Returning before write access is asked for avoids detaching a shared channel for nothing.
    if (written.isEmpty()) return;
    // If src is the very channel in the destination slot, this extra reference makes the access
    // below put a new object there. The copy then reads the unchanged source, even where the two
    // rectangles overlap.
    const DataChannel::ptr_t keep = keepAlive(&src);
    DataChannel* d = dst.channelWriteOnly(written, id);
    if (!d) return;
    // Goes back to source coordinates. With a source 100 wide, a shift of 50 and a destination
    // rectangle of 0..200, the written part is 50..150 and the part read is 0..100.
    d->copy(src, written.translated(-shift.x, -shift.y), written.topLeft());
}

void TransferDetail::entryValue(unsigned char* out, const void* pixel, const PixelFormat& format, int i, int type)
{
    // Clearing all 16 bytes gives the zero sample for a null pixel and leaves no undefined bytes
    // behind a shorter sample.
    std::memset(out, 0, 16);
    if (!pixel) return;
    const unsigned char* p = static_cast<const unsigned char*>(pixel) + format.offset(i);
    const int entryType = format.entry(i).type;
    if (entryType == type) std::memcpy(out, p, size_t(channelTypeSize(type)));
    else convertMemory(out, p, type, entryType, 1);
}

void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels, const RectT<int>& srcRect,
          const PointT<int>& dstPoint)
{
    // Sharing needs the full source rectangle at the origin; any other rectangle or position goes
    // through the channels.
    if (srcRect == src.bounds() && dstPoint == PointT<int>(0, 0) && sharesWholePlane(dst, src, channels)) {
        shareWholePlane(dst, src);
        return;
    }
    const PointT<int> shift = dstPoint - srcRect.topLeft();
    // The destination is clipped here and the source in copyRect. Copying 10..50 to point 0 of a
    // plane 20 wide gives a shift of -10 and a destination of 0..20, read from 10..30.
    const RectT<int> d = srcRect.translated(shift) & dst.bounds();
    if (d.isEmpty() || srcRect.isEmpty()) return;
    for (Channel id : channels) {
        // A copy never creates channels: an id missing on either side is passed over.
        if (!dst.hasChannel(id) || !src.hasChannel(id)) continue;
        if (const DataChannel* s = src.channelReadOnly(id)) copyRect(dst, id, *s, d, shift);
    }
}

void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels, const tRegion<int>& srcRegion,
          const PointT<int>& offset)
{
    // Only a region made of one rectangle is tested for sharing. One that covers the plane in
    // several rectangles is copied piece by piece.
    if (srcRegion.rectCount() == 1 && srcRegion.rects()[0] == src.bounds() && offset == PointT<int>(0, 0) &&
        sharesWholePlane(dst, src, channels)) {
        shareWholePlane(dst, src);
        return;
    }
    // The bounding box settles the case of a region wholly outside the destination before any
    // channel is looked at.
    if (srcRegion.isEmpty() || (srcRegion.BoundsBox().translated(offset) & dst.bounds()).isEmpty()) return;
    for (Channel id : channels) {
        if (!dst.hasChannel(id) || !src.hasChannel(id)) continue;
        const DataChannel* s = src.channelReadOnly(id);
        if (!s) continue;
        for (const RectT<int>& r : srcRegion) {
            const RectT<int> d = r.translated(offset) & dst.bounds();
            if (!r.isEmpty() && !d.isEmpty()) copyRect(dst, id, *s, d, offset);
        }
    }
}

// The single source channel is written under the given id, whatever slot it came from. A
// destination without that channel stays unchanged.
void copy(PixelPlane& dst, const DataChannel& src, Channel id, const RectT<int>& srcRect, const PointT<int>& dstPoint)
{
    if (!dst.hasChannel(id)) return;
    const PointT<int> shift = dstPoint - srcRect.topLeft();
    const RectT<int> d = srcRect.translated(shift) & dst.bounds();
    if (!srcRect.isEmpty() && !d.isEmpty()) copyRect(dst, id, src, d, shift);
}

void copy(PixelPlane& dst, const DataChannel& src, Channel id, const tRegion<int>& srcRegion, const PointT<int>& offset)
{
    if (!dst.hasChannel(id)) return;
    for (const RectT<int>& r : srcRegion) {
        const RectT<int> d = r.translated(offset) & dst.bounds();
        if (!r.isEmpty() && !d.isEmpty()) copyRect(dst, id, src, d, offset);
    }
}

// Here the region is in destination coordinates, so each rectangle is moved back by the offset to
// find its source.
void copy(PixelPlane& dst, const tRegion<int>& dstRegion, const DataChannel& src, Channel id, const PointT<int>& offset)
{
    if (!dst.hasChannel(id)) return;
    for (const RectT<int>& r : dstRegion) {
        // With an offset of 64, the destination part 64..128 reads source pixels 0..64. Clipping
        // to the source comes first, then the remainder is moved forward again and clipped to the
        // plane.
        const RectT<int> s = r.translated(-offset.x, -offset.y) & src.bounds();
        if (r.isEmpty() || s.isEmpty()) continue;
        const RectT<int> d = s.translated(offset) & dst.bounds();
        if (!d.isEmpty()) copyRect(dst, id, src, d, offset);
    }
}

// Writes into the given channel object as it is. No write access is asked of a plane, so every
// holder of that object sees the new samples.
void copy(DataChannel& dst, const PixelPlane& src, Channel id, const tRegion<int>& srcRegion, const PointT<int>& offset)
{
    if (!src.hasChannel(id) || srcRegion.isEmpty()) return;
    if ((srcRegion.BoundsBox().translated(offset) & dst.bounds()).isEmpty()) return;
    const DataChannel* s = src.channelReadOnly(id);
    if (!s) return;
    // The reference keeps the source channel alive for the whole loop, even if the plane's slot is
    // replaced meanwhile.
    const DataChannel::ptr_t keep = keepAlive(s);
    for (const RectT<int>& r : srcRegion) {
        const RectT<int> d = r.translated(offset) & dst.bounds();
        if (!r.isEmpty() && !d.isEmpty()) dst.copy(*s, d.translated(-offset.x, -offset.y), d.topLeft());
    }
}

void fill(PixelPlane& plane, const RectT<int>& rect, const void* pixel, const PixelFormat& format)
{
    for (int i = 0; i < format.count(); ++i) {
        const Channel id = Channel(format.entry(i).channel);
        if (id == ChannelNone || !plane.hasChannel(id)) continue;
        alignas(8) unsigned char value[16];
        // The pixel is converted once per entry to the type of the channel it goes into, so the
        // fill itself needs no conversion. If a format names a channel twice, the later entry
        // wins.
        entryValue(value, pixel, format, i, plane.channelType(id));
        if (DataChannel* ch = plane.channelWriteOnly(rect, id)) ch->fillRect(rect, value);
    }
}

void fill(PixelPlane& plane, const tRegion<int>& region, const void* pixel, const PixelFormat& format)
{
    for (int i = 0; i < format.count(); ++i) {
        const Channel id = Channel(format.entry(i).channel);
        if (id == ChannelNone || !plane.hasChannel(id)) continue;
        alignas(8) unsigned char value[16];
        entryValue(value, pixel, format, i, plane.channelType(id));
        for (const RectT<int>& r : region) {
            // Clipping comes before the access is chosen: on a plane of 128 x 128, a rectangle of
            // 0..200 both ways becomes exactly the plane, and a shared channel can be replaced
            // without copying its samples.
            const RectT<int> c = r & plane.bounds();
            if (r.isEmpty() || c.isEmpty()) continue;
            if (DataChannel* ch = plane.channelWriteOnly(c, id)) ch->fillRect(c, value);
        }
    }
}

// Each channel has its own dirty region, given in destination coordinates; the source is found by
// subtracting the offset.
void copy(PixelPlane& dst, const ChannelsDirty& dirty, const PixelPlane& src, const PointT<int>& offset)
{
    const ChannelSet ids = dirty.channels();
    for (Channel id : ids) {
        if (!dst.hasChannel(id) || !src.hasChannel(id)) continue;
        const tRegion<int>& region = dirty[id];
        if (region.isEmpty()) continue;
        // Skips the channel when even the bounding box of its region, moved back, misses the
        // source.
        if ((region.BoundsBox().translated(-offset.x, -offset.y) & src.bounds()).isEmpty()) continue;
        const DataChannel* s = src.channelReadOnly(id);
        if (!s) continue;
        for (const RectT<int>& r : region) {
            // Only pixels the source has are copied. Dirty parts that map outside it keep their
            // old samples in the destination.
            const RectT<int> back = r.translated(-offset.x, -offset.y) & src.bounds();
            if (r.isEmpty() || back.isEmpty()) continue;
            const RectT<int> d = back.translated(offset) & dst.bounds();
            if (!d.isEmpty()) copyRect(dst, id, *s, d, offset);
        }
    }
}

void fill(PixelPlane& plane, const ChannelsDirty& dirty, const void* pixel, const PixelFormat& format)
{
    for (int i = 0; i < format.count(); ++i) {
        const Channel id = Channel(format.entry(i).channel);
        if (id == ChannelNone || !plane.hasChannel(id)) continue;
        alignas(8) unsigned char value[16];
        entryValue(value, pixel, format, i, plane.channelType(id));
        // The region is looked up by the entry's channel, so the same pixel may be filled over
        // different areas in different channels.
        for (const RectT<int>& r : dirty[id]) {
            const RectT<int> c = r & plane.bounds();
            if (r.isEmpty() || c.isEmpty()) continue;
            if (DataChannel* ch = plane.channelWriteOnly(c, id)) ch->fillRect(c, value);
        }
    }
}

namespace {

// Byte position of pixel (x, y) in its tile.
inline std::ptrdiff_t tileOffset(int x, int y, int elementSize)
{
    // Tiles store 64 samples a row without gaps. Pixel (70, 130) lies at column 6, row 2 of its
    // tile: 2 * 64 + 6 = 134 samples, or 268 bytes with 2-byte samples.
    return std::ptrdiff_t(((y & 63) * 64 + (x & 63)) * elementSize);
}

}  // namespace

void TransferDetail::readTilePart(const DataChannel* ch, int n, const RectT<int>& part, unsigned char* dst,
                                  int entryType, int pixelSize, int rowStride)
{
    // A tile with a single value is read without opening its samples: the value is converted once
    // and then repeated over the part.
    if (ch->isTileMonotone(n)) {
        alignas(8) unsigned char single[16] = {}, value[16] = {};
        ch->getTileMonotoneValue(n, single);
        if (ch->type() == entryType) std::memcpy(value, single, size_t(ch->elementSize()));
        else convertMemory(value, single, entryType, ch->type(), 1);
        // Steps by pixelSize but writes just one sample at each step, so the other entries of the
        // interleaved pixel stay intact.
        fillBySample2D(dst, value, channelTypeSize(entryType), part.width(), part.height(), pixelSize, rowStride);
        return;
    }
    DataChannel::TileReadOnly tile(ch, n);
    if (!tile.data()) return;
    const int es = ch->elementSize();
    // The source steps by one sample and by rows of 64, the destination by whole pixels and the
    // caller's row stride.
    convertMemory2D(dst, static_cast<const unsigned char*>(tile.data()) + tileOffset(part.left, part.top, es), entryType,
                    ch->type(), part.width(), part.height(), pixelSize, es, rowStride, 64 * es);
}

void TransferDetail::fillOpaque(unsigned char* dst, const RectT<int>& part, int entryType, int pixelSize, int rowStride)
{
    alignas(8) unsigned char value[16] = {};
    const unsigned char opaque = 255;
    // The full 8-bit value is converted to the entry's type, so the opaque sample needs no table
    // per type.
    convertMemory(value, &opaque, entryType, TypeUInt8, 1);
    fillBySample2D(dst, value, channelTypeSize(entryType), part.width(), part.height(), pixelSize, rowStride);
}

namespace {

// Also the length of the run and channel arrays below, so directEntries must not return more than
// this.
constexpr int kMaxDirect = 5;
// Image rows moved per tile before the walk goes on to the next tile of the row: enough to keep
// the per-call work large, few enough that the caller's rows stay in the cache for the next tile.
constexpr int kBand = 8;

// The number of entries when every entry of the format is a distinct channel of the plane in
// that channel's own sample type of 1, 2 or 4 bytes, the samples packed in entry order (2 to 5
// entries): interleaved rows then move to and from the tiles in one pass. 0 otherwise.
int directEntries(const PixelPlane& plane, const PixelFormat& format)
{
    const int n = format.count();
    if (n < 2 || n > kMaxDirect) return 0;
    const int type = format.entry(0).type;
    const int es = channelTypeSize(type);
    // The pixel size must be the sum of the samples: four 1-byte entries need 4 bytes, and a
    // format with a padding byte is left to the general path. The callers rely on this when they
    // divide the pixel size by the entry count to get the sample size.
    if (type >= 0 || (es != 1 && es != 2 && es != 4) || format.pixelSize() != n * es) return 0;
    for (int i = 0; i < n; ++i) {
        const Channel id = Channel(format.entry(i).channel);
        if (id == ChannelNone || format.entry(i).type != type || format.offset(i) != i * es || !plane.hasChannel(id) ||
            plane.channelType(id) != type)
            return 0;
        // A channel named twice would have the same tile open twice at once during the walk.
        for (int j = 0; j < i; ++j)
            if (format.entry(j).channel == id) return 0;
    }
    return n;
}

// Walks `r` one row of tiles at a time: opens the `direct` tiles (samples of `es` bytes) of every
// tile of the row (open(tile, entry, tileNumber) gives the tile's first sample, or null), then
// hands bands of up to kBand image rows to move(runs, x, y, width, height) one tile part after
// the other, runs pointing at (x, y) in each entry's tile; the tiles are let go before the next
// row of tiles. The caller's buffer is so walked band by band from left to right.
// ByTiles: each tile's part of the row is moved whole, one tile after the other.
template <typename Access, typename Run, bool ByTiles = false, typename Open, typename Move>
void walkTileRows(const PixelPlane& plane, const RectT<int>& r, int direct, int es, Open&& open, Move&& move)
{
    // The rectangle must be non-empty and clipped to the plane. The right edge is exclusive, hence
    // the - 1: for 60..130 the first tile is 0 and the last 129 / 64 = 2, which makes 3 tiles.
    const int firstTx = r.left / 64, across = (r.right - 1) / 64 - firstTx + 1;
    const size_t count = size_t(across) * size_t(direct);
    // One accessor per tile and entry, stored tile by tile: entry i of the k-th tile is at k *
    // direct + i. The optionals let the same storage be filled anew for each row of tiles.
    std::vector<std::optional<Access>> tiles(count);
    std::vector<Run> starts(count);
    Run runs[kMaxDirect];
    for (int ty = r.top / 64; ty * 64 < r.bottom; ++ty) {
        for (int k = 0; k < across; ++k)
            for (int i = 0; i < direct; ++i)
                starts[size_t(k) * direct + i] =
                    open(tiles[size_t(k) * direct + i], i, ty * plane.tilesAcross() + firstTx + k);
        // Limits the rows to this row of tiles: for 10..100 the first pass covers 10..64 and the
        // second 64..100.
        const int top = std::max(r.top, ty * 64), bottom = std::min(r.bottom, ty * 64 + 64);
        if constexpr (ByTiles) {
            for (int k = 0; k < across; ++k) {
                const int left = std::max(r.left, (firstTx + k) * 64), right = std::min(r.right, (firstTx + k) * 64 + 64);
                for (int i = 0; i < direct; ++i) {
                    const Run start = starts[size_t(k) * direct + i];
                    // A tile that could not be opened stays a null run; adding an offset to it
                    // would hide that from move.
                    runs[i] = start ? start + tileOffset(left, top, es) : nullptr;
                }
                move(runs, left, top, right - left, bottom - top);
            }
            for (auto& t : tiles) t.reset();
            continue;
        }
        // Every tile contributes its part of a band before the next band starts. Rows 10..64 give
        // bands at 10, 18 and so on up to 58, the last with 6 rows.
        for (int y = top; y < bottom; y += kBand)
            for (int k = 0; k < across; ++k) {
                // The first and last tile may be covered in part: for 60..130 the parts are
                // 60..64, 64..128 and 128..130.
                const int left = std::max(r.left, (firstTx + k) * 64), right = std::min(r.right, (firstTx + k) * 64 + 64);
                for (int i = 0; i < direct; ++i) {
                    const Run start = starts[size_t(k) * direct + i];
                    runs[i] = start ? start + tileOffset(left, y, es) : nullptr;
                }
                move(runs, left, y, right - left, std::min(kBand, bottom - y));
            }
        for (auto& t : tiles) t.reset();
    }
}

}  // namespace

namespace {

template <bool ByTiles>
void readData(const PixelPlane& plane, const RectT<int>& rect, void* buffer, unsigned int rowStride,
              const PixelFormat& format)
{
    const RectT<int> r = rect & plane.bounds();
    // The stride is passed on as an int below, so a value above INT_MAX is refused.
    if (rect.isEmpty() || r.isEmpty() || !buffer || rowStride > unsigned(INT_MAX)) return;
    const int pixelSize = format.pixelSize();
    auto* out = static_cast<unsigned char*>(buffer);
    if (const int direct = directEntries(plane, format)) {
        const int type = format.entry(0).type, es = pixelSize / direct;
        const DataChannel* channels[kMaxDirect];
        // directEntries has just found each of these channels in the plane, so they are looked up
        // once for the whole walk.
        for (int i = 0; i < direct; ++i) channels[i] = plane.channelReadOnly(Channel(format.entry(i).channel));
        walkTileRows<DataChannel::TileReadOnly, const unsigned char*, ByTiles>(
            plane, r, direct, es,
            [&](std::optional<DataChannel::TileReadOnly>& tile, int i, int n) -> const unsigned char* {
                // Constructed in place so that the tile stays open until the walk resets it; the
                // pointer returned is used up to then.
                tile.emplace(channels[i], n);
                return tile->dataT<unsigned char>();
            },
            [&](const unsigned char* const* runs, int x, int y, int width, int height) {
                // The buffer belongs to the unclipped rectangle. If that starts at x = -10, plane
                // column 0 goes 10 pixels into the row, and buffer pixels outside the plane are
                // left untouched.
                unsigned char* dst = out + bufferOffset(rect, x, y, pixelSize, rowStride);
                // A false result means that the block has not been handled in one pass. The
                // entries are then moved one by one, which also copes with null runs.
                if (joinPixels2D(dst, int(rowStride), runs, 64 * es, direct, es, width, height)) return;
                for (int i = 0; i < direct; ++i)
                    if (runs[i])
                        convertMemory2D(dst + i * es, runs[i], type, type, width, height, pixelSize, es, int(rowStride), 64 * es);
            });
        return;
    }
    forTileParts(plane, r, [&](const RectT<int>& part, int n) {
        for (int i = 0; i < format.count(); ++i) {
            const Channel id = Channel(format.entry(i).channel);
            if (id == ChannelNone) continue;
            const int entryType = format.entry(i).type;
            unsigned char* dst = out + bufferOffset(rect, part.left, part.top, pixelSize, rowStride) + format.offset(i);
            // A missing channel leaves its bytes in the buffer as they were, apart from alpha,
            // which is filled as opaque. Such formats end up here because directEntries requires
            // every channel to be present.
            const DataChannel* ch = plane.hasChannel(id) ? plane.channelReadOnly(id) : nullptr;
            if (ch) readTilePart(ch, n, part, dst, entryType, pixelSize, int(rowStride));
            else if (id == Alpha) fillOpaque(dst, part, entryType, pixelSize, int(rowStride));
        }
    });
}

}  // namespace

void getData(const PixelPlane& plane, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const PixelFormat& format)
{
    readData<false>(plane, rect, buffer, rowStride, format);
}

void getDataByTiles(const PixelPlane& plane, const RectT<int>& rect, void* buffer, unsigned int rowStride,
                    const PixelFormat& format)
{
    // Differs from getData only in the order of the moves, and only for formats accepted by
    // directEntries; the general path goes tile by tile in both.
    readData<true>(plane, rect, buffer, rowStride, format);
}

void setData(PixelPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int rowStride,
             const PixelFormat& format)
{
    const RectT<int> r = rect & plane.bounds();
    if (rect.isEmpty() || r.isEmpty() || !buffer || rowStride > unsigned(INT_MAX)) return;
    const int pixelSize = format.pixelSize();
    const auto* in = static_cast<const unsigned char*>(buffer);
    if (const int direct = directEntries(plane, format)) {
        const int type = format.entry(0).type, es = pixelSize / direct;
        // Read once, so all tiles of this call are treated alike.
        const bool uncopied = pixelPathOptions().overwrittenTilesUncopied;
        walkTileRows<DataChannel::TileReadWrite, unsigned char*>(
            plane, r, direct, es,
            [&](std::optional<DataChannel::TileReadWrite>& tile, int i, int n) -> unsigned char* {
                const Channel id = Channel(format.entry(i).channel);
                // The access that drops old samples is used only when the plane is a single tile
                // and fully covered. Each channel is then asked for once, so no later request can
                // discard samples already written.
                DataChannel* ch = r == plane.bounds() && plane.tilesAcross() * plane.tilesDown() == 1
                                      ? plane.channelWriteOnly(id)
                                      : plane.channelReadWrite(id);
                if (!ch) return nullptr;
                // A tile that lies wholly inside the rectangle gets every sample written: a shared
                // one (the zero tile of a new plane) is replaced without its samples copied first.
                const int tx = n % plane.tilesAcross(), ty = n / plane.tilesAcross();
                // Tested against the full 64 x 64 tile: for columns 0..130, tiles 0 and 1 are
                // whole, but tile 2 spans 128..192 and keeps its samples, even if the plane itself
                // ends at 130.
                const bool whole = uncopied && tx * 64 >= r.left && tx * 64 + 64 <= r.right && ty * 64 >= r.top &&
                                   ty * 64 + 64 <= r.bottom;
                tile.emplace(ch, n, DataChannel::TileReadWrite::CheckAtOnce,
                             whole ? DataChannel::TileReadWrite::OverwriteAll : DataChannel::TileReadWrite::KeepSamples);
                return tile->dataT<unsigned char>();
            },
            [&](unsigned char* const* runs, int x, int y, int width, int height) {
                const unsigned char* src = in + bufferOffset(rect, x, y, pixelSize, rowStride);
                // The reverse of the join in readData: a false result sends the block through the
                // entries one by one, leaving out null runs.
                if (splitPixels2D(runs, 64 * es, src, int(rowStride), direct, es, width, height)) return;
                for (int i = 0; i < direct; ++i)
                    if (runs[i])
                        convertMemory2D(runs[i], src + i * es, type, type, width, height, es, pixelSize, 64 * es, int(rowStride));
            });
        return;
    }
    forTileParts(plane, r, [&](const RectT<int>& part, int n) {
        for (int i = 0; i < format.count(); ++i) {
            const Channel id = Channel(format.entry(i).channel);
            // Samples for a channel that the plane lacks are ignored, alpha included; writing adds
            // no channels.
            if (id == ChannelNone || !plane.hasChannel(id)) continue;
            // A part lies within one tile, so it equals the plane only if the plane fits into that
            // tile and is wholly overwritten. Otherwise the samples around the part must survive,
            // which takes the copying access.
            DataChannel* ch = part == plane.bounds() ? plane.channelWriteOnly(id) : plane.channelReadWrite(id);
            if (!ch) continue;
            DataChannel::TileReadWrite tile(ch, n, DataChannel::TileReadWrite::CheckAtOnce);
            if (!tile.data()) continue;
            const int es = ch->elementSize();
            const unsigned char* src = in + bufferOffset(rect, part.left, part.top, pixelSize, rowStride) + format.offset(i);
            // Converts from the entry's type to the channel's. Both strides swap roles compared
            // with readTilePart: the tile is now the destination.
            convertMemory2D(static_cast<unsigned char*>(tile.data()) + tileOffset(part.left, part.top, es), src, ch->type(),
                            format.entry(i).type, part.width(), part.height(), es, pixelSize, 64 * es, int(rowStride));
        }
    });
}

}  // namespace Nemro::DataStorage
