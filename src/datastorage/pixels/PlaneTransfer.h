// Moving pixels between pixel planes, single data channels and interleaved buffers, channel by
// channel, and filling areas of a plane with one pixel. Sample types are converted; colour
// spaces and profiles are left alone. Everything is clipped to both sides; a fully clipped call
// does nothing. No function creates channels in its destination: channels missing on either
// side are skipped (a missing Alpha reads as opaque).
//
// A destination channel is taken write-only when the rectangle written is exactly the whole
// destination plane (a shared channel is then replaced instead of copied), read-write
// otherwise. Tile-aligned copies share tiles.
#pragma once

#include "datastorage/pixels/Channels.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/foundation/Region.h"

namespace Nemro::DataStorage {

class ChannelsDirty;
class DataChannel;
class PixelPlane;

// The listed channels of `srcRect`, its corner landing on `dstPoint`. When the whole source
// goes onto a compatible plane of the same size (same common sample type, profile object,
// palette presence and channel set), the destination becomes a copy of the source plane
// sharing every channel object.
void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels, const Nemro::Detail::RectT<int>& srcRect,
          const Nemro::Detail::PointT<int>& dstPoint);
// The listed channels of a source region, moved by `offset`.
void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels,
          const Nemro::Detail::tRegion<int>& srcRegion, const Nemro::Detail::PointT<int>& offset);
// A channel's rectangle into channel `id` of the plane.
void copy(PixelPlane& dst, const DataChannel& src, Channel id, const Nemro::Detail::RectT<int>& srcRect,
          const Nemro::Detail::PointT<int>& dstPoint);
// A channel's region (source coordinates) into channel `id` of the plane, moved by `offset`.
void copy(PixelPlane& dst, const DataChannel& src, Channel id, const Nemro::Detail::tRegion<int>& srcRegion,
          const Nemro::Detail::PointT<int>& offset);
// Into the region (destination coordinates) of channel `id`, from the channel at region - offset.
void copy(PixelPlane& dst, const Nemro::Detail::tRegion<int>& dstRegion, const DataChannel& src, Channel id,
          const Nemro::Detail::PointT<int>& offset);
// Channel `id` of the plane over a region (source coordinates) into a channel, moved by `offset`.
void copy(DataChannel& dst, const PixelPlane& src, Channel id, const Nemro::Detail::tRegion<int>& srcRegion,
          const Nemro::Detail::PointT<int>& offset);

// Every dirty channel over its dirty region (destination coordinates), read from the source at
// the region minus `offset`. User channels have no dirty area and are never copied.
void copy(PixelPlane& dst, const ChannelsDirty& dirty, const PixelPlane& src, const Nemro::Detail::PointT<int>& offset);
// The channels of `format` (id 0 entries skipped, channels the plane lacks skipped) over a
// rectangle or region, with the pixel's samples converted to each channel's type; a null
// pixel fills zero.
void fill(PixelPlane& plane, const Nemro::Detail::RectT<int>& rect, const void* pixel, const PixelFormat& format);
void fill(PixelPlane& plane, const Nemro::Detail::tRegion<int>& region, const void* pixel, const PixelFormat& format);
// Each channel of the format over the dirty region that the record holds for its id (colour
// channels over the shared colour region, whether or not the set lists them).
void fill(PixelPlane& plane, const ChannelsDirty& dirty, const void* pixel, const PixelFormat& format);

// A rectangle of the plane into an interleaved buffer laid out by `format`, rows `rowStride`
// bytes apart; pixel (x, y) lies at (x - rect.left) * pixelSize + (y - rect.top) * rowStride.
// Buffer bytes outside the plane, and those of channels the plane lacks (but Alpha, which
// reads as opaque), are left as they are.
void getData(const PixelPlane& plane, const Nemro::Detail::RectT<int>& rect, void* buffer, unsigned int rowStride,
             const PixelFormat& format);
// The same bytes, the tiles read one after the other, each from top to bottom: for bands of whole
// tile rows read once from a plane larger than the caches, whose tiles are then read from memory
// in long runs (getData moves a few rows of every tile of the row at a time, which keeps the
// buffer's rows in the cache instead).
void getDataByTiles(const PixelPlane& plane, const Nemro::Detail::RectT<int>& rect, void* buffer, unsigned int rowStride,
                    const PixelFormat& format);
// The reverse; written tiles get the full single-value check.
void setData(PixelPlane& plane, const Nemro::Detail::RectT<int>& rect, const void* buffer, unsigned int rowStride,
             const PixelFormat& format);

}  // namespace Nemro::DataStorage
