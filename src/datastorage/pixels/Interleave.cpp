/*
 * Moves runs of samples between channel tiles and interleaved pixels, by the same route in both
 * directions. A request first passes validRun, then packedRuns tries to reduce it to one pointer
 * per channel for joinPixels2D or splitPixels2D. When the pointers cannot be formed, or that call
 * returns false, a typed gather or scatter walks the entries one at a time. A refused request
 * returns without telling the caller.
 */
#include "datastorage/pixels/Interleave.h"

#include <cstdint>
#include <cstring>

#include "datastorage/pixels/SampleConversion.h"
#include "datastorage/pixels/TileDescriptor.h"

namespace Nemro {
namespace DataStorage {

namespace {

// Only formats whose entries all hold 8-bit, 16-bit or float samples move: opaque and double
// samples, and entries of mixed types, stay where they are on every path.
bool validRun(const PixelFormat& format, int index, int count)
{
    // A common type of 0 means mixed types or no entries, so an empty format is turned away here
    // too.
    const ChannelType type = format.commonType();
    if (type != -1 && type != -2 && type != -3) return false;
    // Widened because index 1 with count 2147483647 would overflow an int. Index 4000 with count
    // 96 just fits the 4096 samples, 97 does not.
    return count > 0 && index >= 0 && int64_t(index) + count <= TileDescriptor::Elements && format.pixelSize() > 0;
}

template <typename T>
void gather(unsigned char* buffer, const DataChannel::TileReadOnly* tiles, const PixelFormat& format, int index, int count)
{
    const size_t step = size_t(format.pixelSize());
    int k = 0;
    for (int e = 0; e < format.count(); ++e) {
        if (format.entry(e).channel == 0) continue;
        // k counts accessors, e counts entries: if entry 1 is skipped, entry 2 reads tiles[1]. k
        // advances before the null test so that an accessor without a tile still uses up its
        // place.
        const T* src = tiles[k++].dataT<T>();
        if (!src) continue;
        src += index;
        unsigned char* dst = buffer + format.offset(e);
        // The buffer comes with no alignment promise, hence memcpy instead of a typed pointer.
        for (int i = 0; i < count; ++i, dst += step) std::memcpy(dst, src + i, sizeof(T));
    }
}

template <typename T>
void scatter(DataChannel::TileReadWrite* tiles, const unsigned char* buffer, const PixelFormat& format, int index, int count)
{
    const size_t step = size_t(format.pixelSize());
    int k = 0;
    for (int e = 0; e < format.count(); ++e) {
        if (format.entry(e).channel == 0) continue;
        T* dst = tiles[k++].dataT<T>();
        if (!dst) continue;
        dst += index;
        const unsigned char* src = buffer + format.offset(e);
        for (int i = 0; i < count; ++i, src += step) std::memcpy(dst + i, src, sizeof(T));
    }
}

// The entries' tile samples at `index` when every entry is present and the samples of a pixel
// lie packed in entry order (2 to 5 entries): the run then moves in one pass. Null otherwise.
template <typename Tile, typename Run>
bool packedRuns(Run* runs, const Tile* tiles, const PixelFormat& format, int index)
{
    const int n = format.count();
    const int es = channelTypeSize(format.commonType());
    // The upper limit matches the callers' runs[5]; raising it alone would write past those
    // arrays.
    if (n < 2 || n > 5 || format.pixelSize() != n * es) return false;
    for (int e = 0; e < n; ++e) {
        // The skip test comes first: a skipped entry has no accessor, and tiles[e] belongs to
        // entry e only while none is skipped.
        if (format.entry(e).channel == 0 || format.offset(e) != e * es || !tiles[e].data()) return false;
        runs[e] = static_cast<Run>(tiles[e].data()) + ptrdiff_t(index) * es;
    }
    return true;
}

}  // namespace

void channels2Flat(void* buffer, const DataChannel::TileReadOnly* tiles, const PixelFormat& format, int index,
                   int count)
{
    if (!validRun(format, index, count)) return;
    auto* out = static_cast<unsigned char*>(buffer);
    const unsigned char* runs[5];
    if (packedRuns(runs, tiles, format, index) &&
        joinPixels2D(out, 0, runs, 0, format.count(), channelTypeSize(format.commonType()), count, 1))
        return;
    switch (format.commonType()) {
    case -1: gather<uint8_t>(out, tiles, format, index, count); break;
    case -2: gather<uint16_t>(out, tiles, format, index, count); break;
    case -3: gather<float>(out, tiles, format, index, count); break;
    default: break;
    }
}

void flat2Channels(DataChannel::TileReadWrite* tiles, const void* buffer, const PixelFormat& format, int index,
                   int count)
{
    if (!validRun(format, index, count)) return;
    const auto* in = static_cast<const unsigned char*>(buffer);
    unsigned char* runs[5];
    if (packedRuns(runs, tiles, format, index) &&
        splitPixels2D(runs, 0, in, 0, format.count(), channelTypeSize(format.commonType()), count, 1))
        return;
    switch (format.commonType()) {
    case -1: scatter<uint8_t>(tiles, in, format, index, count); break;
    case -2: scatter<uint16_t>(tiles, in, format, index, count); break;
    case -3: scatter<float>(tiles, in, format, index, count); break;
    default: break;
    }
}

}  // namespace DataStorage
}  // namespace Nemro
