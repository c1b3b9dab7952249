// The context of reading or writing one ICC tag, shared by the tag readers and writers of the
// profile format, the tone curves and the lookup tables.
#pragma once

#include <cstdint>

#include "cmm/ICCTypes.h"

class QDataStream;

namespace Nemro::CMM {

class cProfile;

// ICC tag signatures the engine knows by name.
enum icTagSignature : uint32_t {
    icSigAToB0Tag = 0x41324230,                 // 'A2B0'
    icSigAToB1Tag = 0x41324231,                 // 'A2B1'
    icSigAToB2Tag = 0x41324232,                 // 'A2B2'
    icSigBlueColorantTag = 0x6258595A,          // 'bXYZ'
    icSigBlueTRCTag = 0x62545243,               // 'bTRC'
    icSigBToA0Tag = 0x42324130,                 // 'B2A0'
    icSigBToA1Tag = 0x42324131,                 // 'B2A1'
    icSigBToA2Tag = 0x42324132,                 // 'B2A2'
    icSigCalibrationDateTimeTag = 0x63616C74,   // 'calt'
    icSigChromaticAdaptationTag = 0x63686164,   // 'chad'
    icSigChromaticityTag = 0x6368726D,          // 'chrm'
    icSigCopyrightTag = 0x63707274,             // 'cprt'
    icSigDeviceMfgDescTag = 0x646D6E64,         // 'dmnd'
    icSigDeviceModelDescTag = 0x646D6464,       // 'dmdd'
    icSigGamutTag = 0x67616D74,                 // 'gamt'
    icSigGrayTRCTag = 0x6B545243,               // 'kTRC'
    icSigGreenColorantTag = 0x6758595A,         // 'gXYZ'
    icSigGreenTRCTag = 0x67545243,              // 'gTRC'
    icSigMediaBlackPointTag = 0x626B7074,       // 'bkpt'
    icSigMediaWhitePointTag = 0x77747074,       // 'wtpt'
    icSigPreview0Tag = 0x70726530,              // 'pre0'
    icSigPreview1Tag = 0x70726531,              // 'pre1'
    icSigPreview2Tag = 0x70726532,              // 'pre2'
    icSigProfileDescriptionTag = 0x64657363,    // 'desc'
    icSigCharTargetTag = 0x74617267,            // 'targ'
    icSigRedColorantTag = 0x7258595A,           // 'rXYZ'
    icSigRedTRCTag = 0x72545243,                // 'rTRC'
    icSigViewingCondDescTag = 0x76756564,       // 'vued'
    icMaxEnumTag = 0xFFFFFFFF,
};

// Reading: `profile` is the profile being filled (its header is already read), `offset` the
// tag's offset from the table and `size` its size from the table, cut to the bytes the device
// holds from `offset` on; a reader never reads beyond offset + size. Writing: `offset` is the
// device position where the tag begins, `object` the tag object and `size` 0.
struct sTagIO {
    const cProfile* profile = nullptr;
    QDataStream* stream = nullptr;
    icTagSignature sig = icMaxEnumTag;
    uint32_t offset = 0;
    void* object = nullptr;
    uint64_t size = 0;
};

}  // namespace Nemro::CMM
