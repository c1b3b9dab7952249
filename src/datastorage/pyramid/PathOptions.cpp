#include "datastorage/pyramid/PathOptions.h"

namespace Nemro::DataStorage {

// Constant-initialised: valid before any static constructor runs.
constinit PathOptionsWord<PyramidPathOptions> pyramidPathOptions;
constinit PathOptionsWord<PyramidSizeOptions> pyramidSizeOptions;

}  // namespace Nemro::DataStorage
