#include "datastorage/pixels/Interleave.h"

#include <cstdint>
#include <cstring>

#include "datastorage/pixels/TileDescriptor.h"

namespace Nemro {
namespace DataStorage {

namespace {

bool validRun(const PixelFormat& format, int index, int count)
{
    return count > 0 && index >= 0 && int64_t(index) + count <= TileDescriptor::Elements && format.pixelSize() > 0;
}

template <typename T>
void gather(unsigned char* buffer, const DataChannel::TileReadOnly* tiles, const PixelFormat& format, int index, int count)
{
    const size_t step = size_t(format.pixelSize());
    int k = 0;
    for (int e = 0; e < format.count(); ++e) {
        if (format.entry(e).channel == 0) continue;
        const T* src = tiles[k++].dataT<T>();
        if (!src) continue;
        src += index;
        unsigned char* dst = buffer + format.offset(e);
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

}  // namespace

void channels2Flat(void* buffer, const DataChannel::TileReadOnly* tiles, const PixelFormat& format, int index,
                   int count)
{
    if (!validRun(format, index, count)) return;
    auto* out = static_cast<unsigned char*>(buffer);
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
    switch (format.commonType()) {
    case -1: scatter<uint8_t>(tiles, in, format, index, count); break;
    case -2: scatter<uint16_t>(tiles, in, format, index, count); break;
    case -3: scatter<float>(tiles, in, format, index, count); break;
    default: break;
    }
}

}  // namespace DataStorage
}  // namespace Nemro
