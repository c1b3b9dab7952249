// Static row processors: float inputs into every float output (64 classes).
#include "cmm/StaticProcessing.h"

namespace Nemro::CMM::CMMDetail {

namespace {
constexpr auto kPairs = CrossPairs<kCodesFloat, kCodesFloat>();
}

sStaticPairs StaticPairsFloat() { return {kPairs.data(), int(kPairs.size())}; }

}  // namespace Nemro::CMM::CMMDetail
