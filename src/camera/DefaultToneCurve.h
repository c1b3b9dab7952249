// The default tone curve of scene-referred raw data, as a constant table of 1025 entries.
#pragma once

namespace Nemro::Document::FileFormat {

extern const float kDefaultToneCurve[1025];

}  // namespace Nemro::Document::FileFormat
