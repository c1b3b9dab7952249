// ICC enumerations shared by the colour engine, and the compile-time integer tag.
#pragma once

#include <cstdint>

namespace Nemro {

// Stands for one integer constant and carries no data; template members take it to pick
// their variant at compile time.
template <int N>
struct Int2Type {
    enum { value = N };
};

namespace CMM {

// Builds a 32-bit ICC signature from its four characters ('curv' is 0x63757276).
constexpr uint32_t IccSig(char a, char b, char c, char d)
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8)
         | uint32_t(uint8_t(d));
}

enum icColorSpaceSignature : uint32_t {
    icSigXYZData = 0x58595A20,   // 'XYZ '
    icSigLabData = 0x4C616220,   // 'Lab '
    icSigLuvData = 0x4C757620,   // 'Luv '
    icSigYCbCrData = 0x59436272, // 'YCbr'
    icSigYxyData = 0x59787920,   // 'Yxy '
    icSigRgbData = 0x52474220,   // 'RGB '
    icSigGrayData = 0x47524159,  // 'GRAY'
    icSigHsvData = 0x48535620,   // 'HSV '
    icSigHlsData = 0x484C5320,   // 'HLS '
    icSigCmykData = 0x434D594B,  // 'CMYK'
    icSigCmyData = 0x434D5920,   // 'CMY '
    icSigLuvKData = 0x4C75764B,  // 'LuvK'
    icSig2colorData = 0x32434C52, // '2CLR'
    icSig3colorData = 0x33434C52,
    icSig4colorData = 0x34434C52,
    icSig5colorData = 0x35434C52,
    icSig6colorData = 0x36434C52,
    icSig7colorData = 0x37434C52,
    icSig8colorData = 0x38434C52,
    icSig9colorData = 0x39434C52,
    icSig10colorData = 0x41434C52, // 'ACLR'
    icSig11colorData = 0x42434C52,
    icSig12colorData = 0x43434C52,
    icSig13colorData = 0x44434C52,
    icSig14colorData = 0x45434C52,
    icSig15colorData = 0x46434C52, // 'FCLR'
    icSigMCH5Data = 0x4D434835,    // 'MCH5'
    icSigMCH6Data = 0x4D434836,
    icSigMCH7Data = 0x4D434837,
    icSigMCH8Data = 0x4D434838,
    icSigMCH9Data = 0x4D434839,
    icSigMCHAData = 0x4D434841,
    icSigMCHBData = 0x4D434842,
    icSigMCHCData = 0x4D434843,
    icSigMCHDData = 0x4D434844,
    icSigMCHEData = 0x4D434845,
    icSigMCHFData = 0x4D434846, // 'MCHF'
};

enum icRenderingIntent : uint32_t {
    icPerceptual = 0,
    icRelativeColorimetric = 1,
    icSaturation = 2,
    icAbsoluteColorimetric = 3,
};

// Tag type signatures used by the curve and lookup-table tags.
enum icTagTypeSignature : uint32_t {
    icSigCurveType = 0x63757276,        // 'curv'
    icSigParametricCurveType = 0x70617261, // 'para'
    icSigLut8Type = 0x6D667431,         // 'mft1'
    icSigLut16Type = 0x6D667432,        // 'mft2'
    icSigLutAtoBType = 0x6D414220,      // 'mAB '
    icSigLutBtoAType = 0x6D424120,      // 'mBA '
};

} // namespace CMM
} // namespace Nemro
