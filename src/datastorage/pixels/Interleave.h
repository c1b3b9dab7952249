// Gathering the samples of several channel tiles into interleaved pixels of a pixel format,
// and scattering interleaved pixels back into the tiles.
#pragma once

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelFormat.h"

namespace Nemro {
namespace DataStorage {

// `tiles` holds one open accessor per entry of `format` that is not skipped (channel id 0), in
// entry order. For each such entry, samples index .. index + count - 1 of its tile go to (or
// come from) that entry's bytes of `count` consecutive pixels of the buffer; skipped entries'
// bytes are left alone. Samples are moved unchanged. Only formats whose entries all share the
// type 8-bit, 16-bit or float are handled; any other format, a count of zero or less, or a run
// that does not lie inside one tile (0 <= index, index + count <= 4096) moves nothing. An
// accessor with no open tile leaves its entry alone.
void channels2Flat(void* buffer, const DataChannel::TileReadOnly* tiles, const PixelFormat& format, int index,
                   int count);
void flat2Channels(DataChannel::TileReadWrite* tiles, const void* buffer, const PixelFormat& format, int index,
                   int count);

}  // namespace DataStorage
}  // namespace Nemro
