// The CMM pixel-format code: an unsigned 32-bit description of one interleaved pixel.
//
//   bits 0-2   sample type: 0 float, 1 unsigned 8-bit, 2 unsigned 16-bit (machine order)
//   bits 3-6   colour channels (0-15)
//   bits 7-9   extra channels (0-7)
//   bit 10     reversed order: all samples of the pixel stored in reverse
//   bit 11     extra first: after the reversal, the first stored sample belongs at the end
//   bits 12-13 layouts no row processor handles
//   bits 16-20 engine colour-space code (3 XYZ, 4 Lab, 5 Gray, 6 RGB, 7 CMY, 8 CMYK, ...)
#pragma once

#include <cstdint>

namespace Nemro::CMM {

enum : unsigned {
    PF_BytesMask = 0x7u,
    PF_ChannelsShift = 3,
    PF_ChannelsMask = 0xFu,
    PF_ExtraShift = 7,
    PF_ExtraMask = 0x7u,
    PF_Reversed = 0x400u,
    PF_ExtraFirst = 0x800u,
    PF_OrderBits = PF_Reversed | PF_ExtraFirst,
    PF_NotSupported = 0x3000u,
    PF_SpaceShift = 16,
    PF_SpaceMask = 0x1Fu,
};

constexpr unsigned PF_Bytes(unsigned code) { return code & PF_BytesMask; }
constexpr unsigned PF_Channels(unsigned code) { return (code >> PF_ChannelsShift) & PF_ChannelsMask; }
constexpr unsigned PF_Extra(unsigned code) { return (code >> PF_ExtraShift) & PF_ExtraMask; }
constexpr unsigned PF_Space(unsigned code) { return (code >> PF_SpaceShift) & PF_SpaceMask; }
constexpr unsigned PF_Order(unsigned code) { return code & PF_OrderBits; }

// Builds a code from its fields (order bits given as PF_Reversed / PF_ExtraFirst).
constexpr unsigned PF_Make(unsigned space, unsigned channels, unsigned extra, unsigned bytes, unsigned order = 0)
{
    return ((space & PF_SpaceMask) << PF_SpaceShift) | order | ((extra & PF_ExtraMask) << PF_ExtraShift)
           | ((channels & PF_ChannelsMask) << PF_ChannelsShift) | (bytes & PF_BytesMask);
}

// Engine colour-space codes carried in bits 16-20.
enum : unsigned {
    PF_SpaceXYZ = 3,
    PF_SpaceLab = 4,
    PF_SpaceGray = 5,
    PF_SpaceRGB = 6,
    PF_SpaceCMY = 7,
    PF_SpaceCMYK = 8,
};

// Holds one code and answers for its fields.
class cColorFormat {
public:
    explicit cColorFormat(unsigned code = 0) : format(code) {}

    unsigned bytesField() const { return PF_Bytes(format); }
    int colorChannels() const { return int(PF_Channels(format)); }
    int extraChannels() const { return int(PF_Extra(format)); }
    int samples() const { return colorChannels() + extraChannels(); }
    unsigned colorSpace() const { return PF_Space(format); }
    unsigned orderBits() const { return PF_Order(format); }
    // Bytes of one sample (float 4, 8-bit 1, 16-bit 2; 0 for an unsupported field).
    int sampleSize() const;
    int pixelSize() const { return samples() * sampleSize(); }

    unsigned format;
};

}  // namespace Nemro::CMM
