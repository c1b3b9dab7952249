/*
 * Moves pixels between tiled planes, pyramid levels and caller buffers while running them through
 * a colour processor. The transform's input and output codes are turned into pixel formats.
 * Readers gather tile samples into interleaved pixels by the first, the processor converts a run,
 * and writers scatter the result back into channel tiles by the second. A tile holding one value
 * in every entry is converted as a single pixel and filled. The overloads without a processor
 * argument look one up, send colour through it and copy the remaining channels unchanged; without
 * a processor they fall back to a plain channel copy.
 */
#include "cmm/ColorTransfer.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "cmm/ColorFormat.h"
#include "cmm/ProcessingCMM.h"
#include "cmm/XForm.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pixels/Interleave.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/SampleConversion.h"

namespace Nemro::CMM {

using namespace Nemro::DataStorage;

namespace {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::tRegion;

// Must be a power of two, because TileIndex masks coordinates with kSide - 1.
constexpr int kSide = TileDescriptor::Side;
// Capacity of the run buffers in pixels. It has to hold kSide * kSide, since ConvertingCopy may
// convert a whole tile in one call.
constexpr int kRunPixels = 4096;
// Capacity of the stack buffers in getData and setData, which handle one row of one tile at a
// time, so it may not be smaller than kSide.
constexpr int kStackPixels = 64;
// Largest pixel of any code: (15 colour + 7 extra) samples of 4 bytes.
constexpr int kMaxCodePixel = 22 * 4;

// Bytes of one pixel of a code; 0 for a sample-size field the processors do not know.
int CodePixelSize(unsigned code)
{
    const unsigned bytes = CMM::PF_Bytes(code);
    if (bytes > 2) return 0;
    // A size field of 0 stands for four-byte samples. Three channels and one extra take 8 bytes at
    // field value 2, and 16 bytes at field value 0.
    return int(CMM::PF_Channels(code) + CMM::PF_Extra(code)) * (bytes == 0 ? 4 : int(bytes));
}

// The pixel format of a code, usable only when it lays out exactly the code's pixel; entries
// whose channel the plane lacks become skipped entries. Empty when unusable.
template <class Holder>
PixelFormat FormatOfCode(unsigned code, const Holder& plane, bool* skips)
{
    const PixelFormat f = CMM_PF2PixelFormat(code);
    // The processor walks the buffer by the code's pixel size while gather and scatter walk it by
    // the format's. If the two differed, every pixel after the first would be read or written at
    // the wrong place.
    if (f.count() == 0 || f.pixelSize() != CodePixelSize(code)) return PixelFormat();
    ChannelSet missing;
    for (int k = 0; k < f.count(); ++k) {
        const Channel id = Channel(f.entry(k).channel);
        if (id != ChannelNone && !plane.hasChannel(id)) missing.addChannel(id);
    }
    if (skips) *skips = !missing.isEmpty();
    // A skipped entry keeps its place in the pixel, so the layout still matches the code although
    // the plane has nothing to supply for it.
    return missing.isEmpty() ? f : f.skipped(missing);
}

// Full tile in plane coordinates, right and bottom exclusive. It may reach past the plane, so
// callers intersect it with the area they work on.
RectT<int> TileRect(int tx, int ty) { return RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide); }

// Position of a pixel inside its own tile, row by row. With a side of 64, the point (70, 3) is
// column 6 of row 3 and gives 3 * 64 + 6 = 198.
int TileIndex(int x, int y) { return (y & (kSide - 1)) * kSide + (x & (kSide - 1)); }

// The source channel of `id` for reading `part`: a plane's own channel, or a pyramid level's
// channel after the part was brought up to date.
const DataChannel* SourceChannel(const PixelPlane& plane, const RectT<int>&, Channel id) { return plane.channelReadOnly(id); }
const DataChannel* SourceChannel(const PyramidLevel& level, const RectT<int>& part, Channel id)
{
    return level.channelReadOnly(part, id);
}

// Read accessors on one tile of every non-skipped entry of `format`; the entries whose tile
// holds one value (skipped entries count as such) are counted.
class cReaders {
public:
    explicit cReaders(const PixelFormat& format) : m_format(format) {}

    // Opens tile n (whose part `part` is to be read) everywhere; true when every entry's tile
    // holds one value.
    template <class Source>
    bool open(const Source& src, const RectT<int>& part, int n)
    {
        // k advances only for entries that have a channel, so m_keep and m_tiles are packed in
        // format order with no gaps for skipped entries.
        int single = 0, k = 0;
        for (int e = 0; e < m_format.count(); ++e) {
            const Channel id = Channel(m_format.entry(e).channel);
            if (id == ChannelNone) {
                ++single;
                continue;
            }
            const DataChannel* ch = SourceChannel(src, part, id);
            // While the channel stays the same from tile to tile, the existing accessor is just
            // switched to tile n. A different channel object needs a new accessor, and m_keep
            // holds on to that channel for as long as the accessor reads it.
            if (ch != m_keep[k].get()) {
                m_keep[k] = DataChannel::ptr_t(const_cast<DataChannel*>(ch));
                m_tiles[k] = DataChannel::TileReadOnly(ch, n);
            } else {
                m_tiles[k].switchTo(n);
            }
            // An accessor without a tile is not counted, which makes open return false and sends
            // the caller down the pixel-by-pixel path.
            if (m_tiles[k].tile() && m_tiles[k].tile()->state() == TileDescriptor::Monotone) ++single;
            ++k;
        }
        return single == m_format.count();
    }
    void gather(void* buffer, int index, int count) const { channels2Flat(buffer, m_tiles, m_format, index, count); }

private:
    // Held by reference, so the format must outlive the readers; the same goes for cWriters.
    const PixelFormat& m_format;
    DataChannel::ptr_t m_keep[PixelFormat::MaxEntries];
    DataChannel::TileReadOnly m_tiles[PixelFormat::MaxEntries];
};

// Write accessors on tile n of every non-skipped entry of `format`, the channels taken for the
// destination part `part` of the plane.
class cWriters {
public:
    // Built anew for each destination piece, because the channels are requested for exactly that
    // part. Skipped entries get no accessor, so their converted samples are dropped.
    cWriters(PixelPlane& plane, const PixelFormat& format, const RectT<int>& part, int n,
             DataChannel::TileReadWrite::MonotoneStrategy strategy)
        : m_format(format)
    {
        for (int k = 0; k < format.count(); ++k) {
            const Channel id = Channel(format.entry(k).channel);
            if (id == ChannelNone) continue;
            m_tiles[m_count++] = DataChannel::TileReadWrite(plane.channelWriteOnly(part, id), n, strategy);
        }
    }
    void scatter(const void* buffer, int index, int count) { flat2Channels(m_tiles, buffer, m_format, index, count); }

private:
    const PixelFormat& m_format;
    DataChannel::TileReadWrite m_tiles[PixelFormat::MaxEntries];
    int m_count = 0;
};

// The part of `rect` inside `bounds` (empty for an empty `rect`).
RectT<int> Clip(const RectT<int>& rect, const RectT<int>& bounds)
{
    if (rect.isEmpty()) return RectT<int>();
    return rect & bounds;
}

template <class Source>
void ConvertingCopy(PixelPlane& dst, const Source& src, const CMM::cProcessing* converter, const RectT<int>& srcRect,
                    const PointT<int>& dstPoint)
{
    if (!converter || !converter->transform) return;
    const RectT<int> s = Clip(srcRect, src.bounds());
    if (s.isEmpty()) return;
    // The destination rectangle in 64-bit arithmetic: the point moved by the clipping.
    const int64_t dl = int64_t(dstPoint.x) + (int64_t(s.left) - srcRect.left);
    const int64_t dt = int64_t(dstPoint.y) + (int64_t(s.top) - srcRect.top);
    // Clips the destination on all sides. With srcRect.left 0, a width of 10 and dstPoint.x -3, dl
    // is -3 and columns 0 to 7 (exclusive) remain. The shift is -3, so area covers source columns
    // 3 to 10.
    const int64_t l = std::max<int64_t>(dl, 0), t = std::max<int64_t>(dt, 0);
    const int64_t r = std::min<int64_t>(dl + s.width(), dst.width()), b = std::min<int64_t>(dt + s.height(), dst.height());
    if (r <= l || b <= t) return;
    const RectT<int> d{int(l), int(t), int(r), int(b)};
    const PointT<int> shift(int(dl - s.left), int(dt - s.top));
    // The source pixels that survive both clippings. From here on, destination = source + shift
    // holds for every pixel.
    const RectT<int> area = d.translated(-shift.x, -shift.y);

    bool inputSkips = false;
    const PixelFormat in = FormatOfCode(converter->transform->inputFormat, src, &inputSkips);
    const PixelFormat out = FormatOfCode(converter->transform->outputFormat, dst, nullptr);
    // Nothing is written when either code cannot be laid out over its plane.
    if (in.count() == 0 || out.count() == 0) return;
    const int tx0 = area.left / kSide, tx1 = (area.right - 1) / kSide;
    const int ty0 = area.top / kSide, ty1 = (area.bottom - 1) / kSide;
    // Source tile rows tyA..tyB. Every thread has its own buffers (they are per thread) and
    // accessors; the pixels of a run are the same however the rows are split.
    const auto rows = [&](int tyA, int tyB) {
    auto* inBuf = static_cast<unsigned char*>(GetCMMInpBuf(size_t(in.pixelSize()) * kRunPixels, inputSkips));
    auto* outBuf = static_cast<unsigned char*>(GetCMMOutBuf(size_t(out.pixelSize()) * kRunPixels, false));
    cReaders readers(in);
    for (int ty = tyA; ty <= tyB; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) {
            const RectT<int> sPart = TileRect(tx, ty) & area;
            if (sPart.isEmpty()) continue;
            const bool single = readers.open(src, sPart, ty * src.tilesAcross() + tx);
            const RectT<int> moved = sPart.translated(shift);
            // Unless the shift is a multiple of the side, a source tile straddles destination
            // tiles, up to two each way. It is cut into at most four pieces, each lying within one
            // source tile and one destination tile.
            for (int dy = moved.top / kSide; dy <= (moved.bottom - 1) / kSide; ++dy)
                for (int dx = moved.left / kSide; dx <= (moved.right - 1) / kSide; ++dx) {
                    const RectT<int> dPart = TileRect(dx, dy) & moved;
                    if (dPart.isEmpty()) continue;
                    const RectT<int> from = dPart.translated(-shift.x, -shift.y);
                    if (single) {
                        // Any index would do, as every entry has one value across the tile; one
                        // converted pixel then fills the whole piece.
                        readers.gather(inBuf, 0, 1);
                        converter->Process(inBuf, outBuf, 1);
                        for (int k = 0; k < out.count(); ++k) {
                            const Channel id = Channel(out.entry(k).channel);
                            if (id == ChannelNone) continue;
                            if (DataChannel* ch = dst.channelWriteOnly(dPart, id)) ch->fillRect(dPart, outBuf + out.offset(k));
                        }
                        continue;
                    }
                    cWriters writers(dst, out, dPart, dy * dst.tilesAcross() + dx, DataChannel::TileReadWrite::LazyCheck);
                    // A piece as wide as a tile spans full rows of both its source and its
                    // destination tile. Its rows are therefore contiguous in both, and the whole
                    // piece can go through as one run.
                    if (dPart.width() == kSide) {
                        const int count = kSide * dPart.height();
                        readers.gather(inBuf, TileIndex(from.left, from.top), count);
                        converter->Process(inBuf, outBuf, count);
                        writers.scatter(outBuf, TileIndex(dPart.left, dPart.top), count);
                    } else {
                        // Narrower rows have a gap between them in the tile, so each one is
                        // converted separately.
                        const int w = dPart.width();
                        for (int y = 0; y < dPart.height(); ++y) {
                            readers.gather(inBuf, TileIndex(from.left, from.top + y), w);
                            converter->Process(inBuf, outBuf, w);
                            writers.scatter(outBuf, TileIndex(dPart.left, dPart.top + y), w);
                        }
                    }
                }
        }
    };
    // Source tile rows go to the worker pool when each writes its own destination tile row
    // (a vertical shift by whole tiles) and nothing changes under the readers: a plain plane
    // source (a pyramid level brings parts up to date as they are read) other than dst (writing
    // a channel the readers hold copies it).
    bool parallel = std::is_same_v<Source, PixelPlane> && shift.y % kSide == 0;
    // Compiled only for a plane source, where both addresses have the same type.
    if constexpr (std::is_same_v<Source, PixelPlane>) parallel = parallel && &src != &dst;
    if (!parallel) {
        rows(ty0, ty1);
        return;
    }
    // Aims at about 16 tiles per piece of work. Four tile columns give 4 rows, five give 3, and
    // more than 16 would give 0, which is raised to 1.
    const int64_t grain = std::max(1, 16 / (tx1 - tx0 + 1));
    // Ranges arrive with an exclusive end counted from 0, while rows takes an inclusive last tile
    // row, hence the offset by ty0 and the - 1.
    parallelRanges(int64_t(ty1) - ty0 + 1, grain, 256,
                   [&](int64_t a, int64_t b) { rows(ty0 + int(a), ty0 + int(b) - 1); });
}

}  // namespace

void copy(PixelPlane& dst, const PixelPlane& src, const CMM::cProcessing* converter, const RectT<int>& srcRect,
          const PointT<int>& dstPoint)
{
    ConvertingCopy(dst, src, converter, srcRect, dstPoint);
}

// A pyramid source is handled on the calling thread, as ConvertingCopy splits work only for
// PixelPlane sources.
void copy(PixelPlane& dst, const PyramidLevel& src, const CMM::cProcessing* converter, const RectT<int>& srcRect,
          const PointT<int>& dstPoint)
{
    ConvertingCopy(dst, src, converter, srcRect, dstPoint);
}

// The buffer describes the whole of rect, not its clipped part. Pixels of rect outside the plane
// keep whatever the buffer held. Returns without writing if the processor, its transform or the
// buffer is null.
void getData(const PixelPlane& plane, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const CMM::cProcessing* converter)
{
    if (!converter || !converter->transform || !buffer) return;
    const RectT<int> c = Clip(rect, plane.bounds());
    if (c.isEmpty()) return;
    bool skips = false;
    const PixelFormat in = FormatOfCode(converter->transform->inputFormat, plane, &skips);
    const int step = CodePixelSize(converter->transform->outputFormat);
    if (in.count() == 0 || step == 0) return;
    // Zeroed so that bytes gather does not write start out as 0 for the processor.
    unsigned char stack[kStackPixels * kMaxCodePixel] = {};
    unsigned char sample[kMaxCodePixel] = {};
    auto* base = static_cast<unsigned char*>(buffer);
    // Offsets count from the unclipped corner. With rect.left -2 and a step of 4, plane column 0
    // lands at byte 8 of its row.
    auto at = [&](int x, int y) {
        return base + (int64_t(x) - rect.left) * step + (int64_t(y) - rect.top) * int64_t(rowStride);
    };

    cReaders readers(in);
    for (int ty = c.top / kSide; ty <= (c.bottom - 1) / kSide; ++ty)
        for (int tx = c.left / kSide; tx <= (c.right - 1) / kSide; ++tx) {
            const RectT<int> part = TileRect(tx, ty) & c;
            if (part.isEmpty()) continue;
            if (readers.open(plane, part, ty * plane.tilesAcross() + tx)) {
                readers.gather(stack, 0, 1);
                converter->Process(stack, sample, 1);
                fillBySample2D(at(part.left, part.top), sample, step, part.width(), part.height(), int(rowStride));
                continue;
            }
            for (int y = part.top; y < part.bottom; ++y) {
                readers.gather(stack, TileIndex(part.left, y), part.width());
                // Converts straight into the caller's row; only the gathered input needs a
                // temporary buffer.
                converter->Process(stack, at(part.left, y), part.width());
            }
        }
}

// The reverse of getData: the buffer now holds the processor's input, so step comes from
// inputFormat and the plane's layout from outputFormat. Buffer pixels that fall outside the plane
// are ignored.
void setData(PixelPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int rowStride,
             const CMM::cProcessing* converter)
{
    if (!converter || !converter->transform || !buffer) return;
    const RectT<int> c = Clip(rect, plane.bounds());
    if (c.isEmpty()) return;
    const int step = CodePixelSize(converter->transform->inputFormat);
    const PixelFormat out = FormatOfCode(converter->transform->outputFormat, plane, nullptr);
    if (out.count() == 0 || step == 0) return;
    unsigned char stack[kStackPixels * kMaxCodePixel];
    const auto* base = static_cast<const unsigned char*>(buffer);
    auto at = [&](int x, int y) {
        return base + (int64_t(x) - rect.left) * step + (int64_t(y) - rect.top) * int64_t(rowStride);
    };

    for (int ty = c.top / kSide; ty <= (c.bottom - 1) / kSide; ++ty)
        for (int tx = c.left / kSide; tx <= (c.right - 1) / kSide; ++tx) {
            const RectT<int> part = TileRect(tx, ty) & c;
            if (part.isEmpty()) continue;
            cWriters writers(plane, out, part, ty * plane.tilesAcross() + tx, DataChannel::TileReadWrite::CheckAtOnce);
            for (int y = part.top; y < part.bottom; ++y) {
                // Reads the caller's row in place and converts it to the stack, from where it is
                // split into channels.
                converter->Process(at(part.left, y), stack, part.width());
                writers.scatter(stack, TileIndex(part.left, y), part.width());
            }
        }
}

void copy(PixelPlane& dst, const PixelPlane& src, const RectT<int>& srcRect, const PointT<int>& dstPoint)
{
    const SmartPtr<CMM::cProcessing> converter = tGetProcessingCMM<PixelPlane, PixelPlane>(src, dst);
    ChannelSet channels;
    if (converter) {
        copy(dst, src, converter.get(), srcRect, dstPoint);
        // The processor has dealt with colour, so only auxiliary and user channels are left for
        // the plain copy below.
        channels = src.channelSet(FilterAuxiliary | FilterUser);
    } else {
        channels = src.channelSet(FilterAll);
    }
    if (!channels.isEmpty()) copy(dst, src, channels, srcRect, dstPoint);
}

// Here offset is a displacement, not a target corner: a rectangle at (10, 20) with offset (5, 0)
// lands at (15, 20). The processor is looked up once and shared by all rectangles.
void copy(PixelPlane& dst, const PixelPlane& src, const tRegion<int>& srcRegion, const PointT<int>& offset)
{
    const SmartPtr<CMM::cProcessing> converter = tGetProcessingCMM<PixelPlane, PixelPlane>(src, dst);
    ChannelSet channels;
    if (converter) {
        for (const RectT<int>& r : srcRegion) copy(dst, src, converter.get(), r, r.topLeft() + offset);
        channels = src.channelSet(FilterAuxiliary | FilterUser);
    } else {
        channels = src.channelSet(FilterAll);
    }
    if (!channels.isEmpty()) copy(dst, src, channels, srcRegion, offset);
}

// Reads from level 0 only; a pyramid without levels leaves dst untouched.
void copy(PixelPlane& dst, const DataPyramid& src, const RectT<int>& srcRect, const PointT<int>& dstPoint)
{
    if (src.levelCount() == 0) return;
    const PyramidLevel& level = src.level(0);
    // The template arguments name the destination type first, while the call passes the source
    // first.
    const SmartPtr<CMM::cProcessing> converter = tGetProcessingCMM<PixelPlane, PyramidLevel>(level, dst);
    ChannelSet channels;
    if (converter) {
        ConvertingCopy(dst, level, converter.get(), srcRect, dstPoint);
        channels = level.channelSet(FilterAuxiliary | FilterUser);
    } else {
        channels = level.channelSet(FilterColor | FilterAuxiliary);
    }
    if (!channels.isEmpty()) copy(dst, level, channels, srcRect, dstPoint);
}

}  // namespace Nemro::CMM
