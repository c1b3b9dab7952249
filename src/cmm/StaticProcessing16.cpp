// Static row processors: 16-bit inputs into every 8-bit and 16-bit output (128 classes).
#include "cmm/StaticProcessing.h"

namespace Nemro::CMM::CMMDetail {

namespace {
constexpr auto kPairs = CrossPairs<kCodes16, kCodesInteger>();
}

sStaticPairs StaticPairs16() { return {kPairs.data(), int(kPairs.size())}; }

}  // namespace Nemro::CMM::CMMDetail
