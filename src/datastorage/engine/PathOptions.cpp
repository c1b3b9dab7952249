#include "datastorage/engine/PathOptions.h"

namespace Nemro::DataStorage {

// Constant-initialised: valid before any static constructor runs.
constinit PathOptionsWord<EnginePathOptions> enginePathOptions;

}  // namespace Nemro::DataStorage
