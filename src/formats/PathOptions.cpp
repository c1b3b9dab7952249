/*
 * Defines the shared options word, constant-initialised before any dynamic initialiser runs.
 */
#include "formats/PathOptions.h"

namespace Nemro::Document::FileFormat {

constinit DataStorage::PathOptionsWord<FormatPathOptions> formatPathOptions;

}  // namespace Nemro::Document::FileFormat
