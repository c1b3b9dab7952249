/*
 * Maps a blend family to its factory and its message name through one constant table indexed by
 * the enum's integer value. Both lookups test the range first, so an unknown value never indexes
 * the table.
 */
#include "datastorage/blend/BlendOperations.h"

namespace Nemro::DataStorage {

namespace {

struct FamilyEntry {
    const char* name;
    BlendFactory factory;
};

// One row per BlendFamily, in its order.
constexpr FamilyEntry kFamilies[kBlendFamilyCount] = {
    {"normal", &GetDataProcessing_blend},
    {"subtract", &GetDataProcessing_subtract},
    {"divide", &GetDataProcessing_divide},
    {"difference", &GetDataProcessing_difference},
    {"exclusion", &GetDataProcessing_exclusion},
    {"overlay", &GetDataProcessing_overlay},
    {"hard light", &GetDataProcessing_hard_light},
    {"soft light", &GetDataProcessing_soft_light},
    {"darken", &GetDataProcessing_darken},
    {"multiply", &GetDataProcessing_multiply},
    {"color burn", &GetDataProcessing_color_burn},
    {"lighten", &GetDataProcessing_lighten},
    {"screen", &GetDataProcessing_screen},
    {"color dodge", &GetDataProcessing_color_dodge},
    {"linear dodge", &GetDataProcessing_plus},
};

// A cast can put any int into the enum, so both ends are tested: 14 (Plus) passes, -1 and 15 do
// not.
bool valid(BlendFamily f) { return int(f) >= 0 && int(f) < kBlendFamilyCount; }

}  // namespace

BlendFactory blendFactory(BlendFamily family)
{
    return valid(family) ? kFamilies[int(family)].factory : nullptr;
}

const char* blendFamilyName(BlendFamily family)
{
    // The result is never null, so it can go straight into a message.
    return valid(family) ? kFamilies[int(family)].name : "unknown";
}

}  // namespace Nemro::DataStorage
