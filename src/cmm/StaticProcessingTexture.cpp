// Static row processors into the view's texture layouts: every ordinary code without an extra
// channel into B, G, R bytes, every one with an extra channel into B, G, R, A bytes (24 classes).
#include "cmm/StaticProcessing.h"

namespace Nemro::CMM::CMMDetail {

namespace {
constexpr std::array<unsigned, 12> kWithoutExtra = {0x40019, 0x4001A, 0x40018, 0x50009, 0x5000A, 0x50008,
                                                    0x60019, 0x6001A, 0x60018, 0x80021, 0x80022, 0x80020};
constexpr std::array<unsigned, 12> kWithExtra = {0x40099, 0x4009A, 0x40098, 0x50089, 0x5008A, 0x50088,
                                                 0x60099, 0x6009A, 0x60098, 0x800A1, 0x800A2, 0x800A0};
constexpr std::array<unsigned, 1> kBGR = {kTextureBGR};
constexpr std::array<unsigned, 1> kBGRA = {kTextureBGRA};
constexpr auto kPairsBGR = CrossPairs<kWithoutExtra, kBGR>();
constexpr auto kPairsBGRA = CrossPairs<kWithExtra, kBGRA>();

constexpr std::array<sStaticPair, 24> Join()
{
    std::array<sStaticPair, 24> all{};
    for (std::size_t i = 0; i < 12; ++i) {
        all[i] = kPairsBGR[i];
        all[12 + i] = kPairsBGRA[i];
    }
    return all;
}
constexpr std::array<sStaticPair, 24> kPairsTexture = Join();
}  // namespace

sStaticPairs StaticPairsTexture() { return {kPairsTexture.data(), int(kPairsTexture.size())}; }

}  // namespace Nemro::CMM::CMMDetail
