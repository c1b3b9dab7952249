#include "datastorage/filters/PathOptions.h"

namespace Nemro::DataStorage {

// Constant-initialised: valid before any static constructor runs.
constinit PathOptionsWord<FilterPathOptions> filterPathOptions;

}  // namespace Nemro::DataStorage
