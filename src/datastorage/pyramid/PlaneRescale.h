// Rescaling of a whole pixel plane to another size (export): exact integer box reductions,
// area-weighted reductions and bicubic interpolation (Keys, a = -0.75), chosen from the two
// sizes. T is the sample type of every channel (unsigned char, unsigned short or float); the
// destination plane holds the source's channels at the target size. `clampResult` limits float
// results to 0..1 (integer results are always rounded and limited to their range). A stop
// reported by the progress object ends the work at its next test; what was written stays.
#pragma once

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/foundation/Progress.h"

namespace Nemro::DataStorage {

// Channels holding one value are filled at once; then an exact box reduction when the sizes
// divide into whole boxes, area summing for other reductions, the bicubic pass when neither side
// shrinks to half or less, area summing followed by the bicubic pass otherwise.
template <typename T, typename S, typename D>
void rescaleBicubic(const S* src, D* dst, ProgressData* progress, bool clampResult);
// Area-weighted reduction; the destination is no wider and no higher than the source.
template <typename T, typename S, typename D>
void rescaleSumming(const S& src, D& dst, ProgressData* progress, bool clampResult);
// The row kernel of the area-weighted reduction, for tests and benchmarks: 0 plain, 1 SSE2, -1
// the fastest built here (the default; an eight-lane AVX form ran no faster on the processors
// measured). Every form gives the same bits. False when not built here.
bool setAreaSummingForm(int form);
// Box means by whole factors (each destination side = source side / factor, rounded up); integer
// means round half up.
template <typename T>
void reduceBoxed(const DataChannel* src, DataChannel* dst, int factorX, int factorY, ProgressData* progress);

}  // namespace Nemro::DataStorage
