// The bridge between pixel storage and the toolkit's images: thumbnails, planes, channels and
// pyramid levels as QImage, QImage into planes, the fast approximate rescale of 32-bit images and
// the tool cursors of the program's resources.
//
// Colour: planes and levels pass through the row colour conversion of ColorConversion.h into the
// default profile of the image's colour space (sRGB for colour images). Until colour management
// installs its provider no conversion exists and samples are copied by plain sample conversion;
// a grey source shown as 32-bit colour then repeats its grey sample in red, green and blue.
#pragma once

#include <QColor>
#include <QCursor>
#include <QImage>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/ForeignHandles.h"
#include "datastorage/pixels/PixelPlane.h"

namespace Nemro::DataStorage {

class PyramidLevel;

// A thumbnail whose longer side is `size` (a raster no larger is shown at its own size). A plane
// of one channel is drawn as that channel in white. Always true.
bool ThumbnailToQImage(QImage& out, const PixelPlane& plane, int size);
bool ThumbnailToQImage(QImage& out, const DataChannel* channel, const QColor& colour, int size);

// The channel's samples (as 8-bit values) reduced to `size` by area averaging: each pixel of the
// result is the mean of the part of the channel it covers, partly covered samples weighted by
// the covered fraction. A Grayscale8 image; null for an empty channel or size.
QImage AreaAveragedChannel(const DataChannel& channel, const SizeT<int>& size);
// The same reduction of a Grayscale8 image.
QImage AreaAveragedGray(const QImage& gray, const SizeT<int>& size);

// The channel at its own size drawn with the colour ramp of `colour` (black to the colour):
// Indexed8, or RGB32 with `rgb32`. A channel of an opaque element type leaves `out` unchanged
// and gives false; an empty channel gives a null image.
bool DataChannel2QImage(QImage& out, const DataChannel* channel, const QColor& colour, bool rgb32);

// A plane (PixelPlane) or pyramid level (PyramidLevel) at its own size: Indexed8 for indexed,
// grey and one-channel rasters (palette or grey ramp), else RGB32 or ARGB32 (not premultiplied);
// `forceRgb` asks for 32-bit colour. Always true; an empty raster gives a null image.
template <class T>
bool DataStorage2QImage(QImage& out, const T& source, bool forceRgb);
template <>
bool DataStorage2QImage<PixelPlane>(QImage& out, const PixelPlane& plane, bool forceRgb);
template <>
bool DataStorage2QImage<PyramidLevel>(QImage& out, const PyramidLevel& level, bool forceTrueColor);

// Fills the plane from the image. Without `keepFormat` the plane becomes a new 8-bit plane in the
// image's layout (Red, Green, Blue, Alpha; or Gray for grey indexed images, plus an opaque Alpha
// with `addAlpha`) without a profile; with it the plane keeps its channels and profile and is
// resized to the image. Always true.
template <class T>
bool QImage2DataStorage(T& plane, const QImage& image, bool keepFormat, bool addAlpha);
template <>
bool QImage2DataStorage<PixelPlane>(PixelPlane& plane, const QImage& image, bool keepFormat, bool addAlpha);

// Converts the image in place from sRGB into the profile (nothing without a conversion).
void ConvertQImage_sRGBtoProfile(QImage& image, const ProfilePtr& profile);

// A 32-bit copy resampled to width x height by averaging four source pixels per target pixel.
QImage CheatScaled(const QImage& image, int width, int height);
QImage CheatScaled_ToHeight(const QImage& image, int n);
QImage CheatScaled_ToWidth(const QImage& image, int n);
// Scaled so that the longer side is n; an unchanged copy when it already is.
QImage CheatScaled_FitToSize(const QImage& image, int n);

// The cursor of the image resource ":/cursors/<name>" (or ":/cursors/Resources/<name>") with the
// hot spot; the arrow cursor, after a critical message, when neither exists.
QCursor LoadResourceCursor(const char* name, int hotX, int hotY);

}  // namespace Nemro::DataStorage
