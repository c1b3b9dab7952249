// Plane-to-plane copies that convert the colour channels through a row processor when the two
// planes differ in colour space or profile, and the reading and writing of interleaved buffers
// through a row processor (display, image bridge, host exchange).
//
// A processor's input and output codes name the channels it reads and writes (CMM_PF2PixelFormat).
// Channels a code names but a plane lacks are skipped: not read (their bytes read 0) or not
// written. A processor whose code describes more extra channels than the layout its pixel
// format has (two extra channels or more) is not used: nothing is moved.
#pragma once

#include "cmm/Processing.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Region.h"

namespace Nemro::DataStorage {
class DataPyramid;
class PixelPlane;
class PyramidLevel;
}  // namespace Nemro::DataStorage

namespace Nemro::CMM {

// The general copy: the colour channels through the processor of tGetProcessingCMM when one is
// needed and the other channels one by one; every channel one by one (with whole-plane sharing
// where it applies) when no colour conversion is needed.
void copy(DataStorage::PixelPlane& dst, const DataStorage::PixelPlane& src, const Nemro::Detail::RectT<int>& srcRect,
          const Nemro::Detail::PointT<int>& dstPoint);
void copy(DataStorage::PixelPlane& dst, const DataStorage::PixelPlane& src, const Nemro::Detail::tRegion<int>& srcRegion,
          const Nemro::Detail::PointT<int>& offset);

// The same from level 0 of a pyramid (which must have a level; nothing happens otherwise).
void copy(DataStorage::PixelPlane& dst, const DataStorage::DataPyramid& src, const Nemro::Detail::RectT<int>& srcRect,
          const Nemro::Detail::PointT<int>& dstPoint);

// The processor's input channels of `src` over `srcRect`, converted into its output channels
// of `dst` at `dstPoint`; clipped to both planes. Tiles whose input channels all hold one value
// cost one converted pixel and stay single-valued where a whole tile is covered.
void copy(DataStorage::PixelPlane& dst, const DataStorage::PixelPlane& src, const CMM::cProcessing* converter,
          const Nemro::Detail::RectT<int>& srcRect, const Nemro::Detail::PointT<int>& dstPoint);
// The same from a pyramid level, each source part brought up to date before it is read.
void copy(DataStorage::PixelPlane& dst, const DataStorage::PyramidLevel& src, const CMM::cProcessing* converter,
          const Nemro::Detail::RectT<int>& srcRect, const Nemro::Detail::PointT<int>& dstPoint);

// The processor's input channels over `rect` (clipped to the plane), written as pixels of its
// output code into `buffer`: pixel (x, y) at (x - rect.left) * pixel size + (y - rect.top) *
// rowStride. Bytes for pixels outside the plane are left alone.
void getData(const DataStorage::PixelPlane& plane, const Nemro::Detail::RectT<int>& rect, void* buffer, unsigned int rowStride,
             const CMM::cProcessing* converter);
// Pixels of the processor's input code from `buffer`, converted into its output channels of the
// plane; channels the output code does not name are left alone.
void setData(DataStorage::PixelPlane& plane, const Nemro::Detail::RectT<int>& rect, const void* buffer, unsigned int rowStride,
             const CMM::cProcessing* converter);

}  // namespace Nemro::CMM
