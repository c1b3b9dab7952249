#include "datastorage/pixels/PathOptions.h"

namespace Nemro::DataStorage {

// Constant-initialised: valid before any static constructor runs.
constinit PathOptionsWord<PixelPathOptions> pixelPathOptions;

}  // namespace Nemro::DataStorage
