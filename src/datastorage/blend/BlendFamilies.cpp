#include "datastorage/blend/BlendOperations.h"

namespace Nemro::DataStorage {

namespace {

struct FamilyEntry {
    const char* name;
    BlendFactory factory;
};

// One row per BlendFamily, in its order. A family that is not part of the program has no
// factory yet.
constexpr FamilyEntry kFamilies[kBlendFamilyCount] = {
    {"normal", &GetDataProcessing_blend},
    {"subtract", nullptr},
    {"divide", nullptr},
    {"difference", nullptr},
    {"exclusion", nullptr},
    {"overlay", nullptr},
    {"hard light", nullptr},
    {"soft light", nullptr},
    {"darken", &GetDataProcessing_darken},
    {"multiply", &GetDataProcessing_multiply},
    {"color burn", nullptr},
    {"lighten", &GetDataProcessing_lighten},
    {"screen", &GetDataProcessing_screen},
    {"color dodge", nullptr},
    {"linear dodge", nullptr},
};

bool valid(BlendFamily f) { return int(f) >= 0 && int(f) < kBlendFamilyCount; }

}  // namespace

BlendFactory blendFactory(BlendFamily family)
{
    return valid(family) ? kFamilies[int(family)].factory : nullptr;
}

const char* blendFamilyName(BlendFamily family)
{
    return valid(family) ? kFamilies[int(family)].name : "unknown";
}

}  // namespace Nemro::DataStorage
