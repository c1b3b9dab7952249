// The progress policy of the point-processing drivers: each rectangle of a region is one nested
// progress range whose steps are the 64 x 64 tiles the rectangle touches.
#pragma once

#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Progress.h"

namespace Nemro::DataStorage {

struct ProgressIsolation {
    // Opens a nested range over `rect` with one expected step per touched tile (at least one
    // column and one row); nothing for a null record.
    static void progressInit(ProgressData* progress, const Nemro::Detail::RectT<int>& rect);
    // Closes the range opened by progressInit, as the end of a ProgressDataIsolation does.
    static void progressDone(ProgressData* progress);
};

}  // namespace Nemro::DataStorage
