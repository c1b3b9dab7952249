// The progress of one format operation: weighted phases of counted steps inside the range its
// caller gave it, and the stop the user asked for, raised as FileFormatError("Canceled by user").
// Also the pass that turns uniform tiles of a freshly loaded plane into shared single-value tiles.
#pragma once

#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/PixelPlane.h"

namespace Nemro::Document::FileFormat {

class ProgressHelper {
public:
    // Opens a nested range on `progress` (none for null); the destructor closes it.
    explicit ProgressHelper(DataStorage::ProgressData* progress);
    ProgressHelper(const ProgressHelper&) = delete;
    ProgressHelper& operator=(const ProgressHelper&) = delete;

    // The number of steps of the current phase (the done count starts over).
    void setEstimate(int steps);
    // The share (0 to 1) of the operation's range that the next phase takes; what the current
    // phase finished is folded into the range's start first.
    void setComplexity(double share);
    // One step of the current phase; throws FileFormatError when the user cancelled.
    void NextStep();

    DataStorage::ProgressData* Progress() const { return m_progress; }

private:
    DataStorage::ProgressData* m_progress;
    DataStorage::ProgressDataIsolation m_range;
};

// Replaces every uniform tile of every channel of the plane by the shared single-value tile.
void CheckMonotone(DataStorage::PixelPlane& plane);

}  // namespace Nemro::Document::FileFormat
