// Static row processors: 8-bit inputs into every 8-bit and 16-bit output (128 classes).
#include "cmm/StaticProcessing.h"

namespace Nemro::CMM::CMMDetail {

namespace {
constexpr auto kPairs8 = CrossPairs<kCodes8, kCodesInteger>();
}

sStaticPairs StaticPairs8() { return {kPairs8.data(), int(kPairs8.size())}; }

}  // namespace Nemro::CMM::CMMDetail
