// Static row processors: float inputs into every float output (64 classes).
#include "cmm/StaticProcessing.h"

namespace Nemro::CMM::CMMDetail {

namespace {
constexpr auto kPairsFloat = CrossPairs<kCodesFloat, kCodesFloat>();
}

sStaticPairs StaticPairsFloat() { return {kPairsFloat.data(), int(kPairsFloat.size())}; }

}  // namespace Nemro::CMM::CMMDetail
