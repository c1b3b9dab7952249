#pragma once

// The filter record on the wire: the snapshot of the host's record that the plug-in sends
// with every selector, the changes the editor sends back, and the pixel rectangle request.
// All integers are in the native byte order of the two processes; handles are 64-bit tokens
// (the host's handle value in the plug-in's process) that only the plug-in dereferences.

#include "RPC/RpcMessages.h"
#include "platform/PluginInterface.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Nemro::RPC {

// Payload of M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Continue and M2S_Finish: 592 bytes.
struct Msg_FilterRecord : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::int64_t data = 0;    // the host's data word
    std::int16_t result = 0;  // the host's result word
    // Presence bytes: 1 when the host's pointer is not null.
    std::uint8_t hasResourceProcs = 0;
    std::uint8_t hasHandleProcs = 0;
    std::uint8_t hasAdvanceState = 0;
    std::uint8_t hasColorServices = 0;
    std::uint8_t hasImageServicesProcs = 0;
    std::uint8_t hasPropertyProcs = 0;
    std::uint8_t hasChannelPortProcs = 0;
    std::uint8_t hasSPBasic = 0;
    std::uint8_t hasDescriptorParameters = 0;
    std::uint8_t reserved1[5] = {};
    std::uint64_t parameters = 0; // handle token
    std::int32_t imageSizeH = 0;
    std::int32_t imageSizeV = 0;
    std::int32_t planes = 0;
    std::int32_t filterRect[4] = {}; // top, left, bottom, right
    std::uint16_t background[3] = {};
    std::uint16_t foreground[3] = {};
    std::int32_t inRect[4] = {};
    std::int16_t inLoPlane = 0;
    std::int16_t inHiPlane = 0;
    std::int32_t outRect[4] = {};
    std::int16_t outLoPlane = 0;
    std::int16_t outHiPlane = 0;
    std::uint8_t isFloating = 0;
    std::uint8_t haveMask = 0;
    std::uint8_t autoMask = 0;
    std::uint8_t reserved2 = 0;
    std::int32_t maskRect[4] = {};
    std::uint8_t backColor[4] = {};
    std::uint8_t foreColor[4] = {};
    std::uint32_t hostSig = 0;
    std::int16_t imageMode = 0;
    std::uint8_t reserved3[2] = {};
    std::int32_t imageHRes = 0;
    std::int32_t imageVRes = 0;
    std::int32_t floatCoordH = 0;
    std::int32_t floatCoordV = 0;
    std::int32_t wholeSizeH = 0;
    std::int32_t wholeSizeV = 0;
    std::int32_t monitor[10] = {}; // gamma, redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY, ambient
    std::uint8_t supportsDummyChannels = 0;
    std::uint8_t supportsAlternateLayouts = 0;
    std::int16_t wantLayout = 0;
    std::int16_t filterCase = 0;
    std::int16_t dummyPlaneValue = 0;
    std::uint8_t supportsAbsolute = 0;
    std::uint8_t wantsAbsolute = 0;
    std::uint8_t supportsPadding = 0;
    std::uint8_t reserved4 = 0;
    std::int16_t inputPadding = 0;
    std::int16_t outputPadding = 0;
    std::int16_t maskPadding = 0;
    std::uint8_t samplingSupport = 0;
    std::uint8_t reserved5 = 0;
    std::int32_t inputRate = 0;
    std::int32_t maskRate = 0;
    // inLayerPlanes, inTransparencyMask, inLayerMasks, inInvertedLayerMasks, inNonLayerPlanes,
    // outLayerPlanes, outTransparencyMask, outLayerMasks, outInvertedLayerMasks,
    // outNonLayerPlanes, absLayerPlanes, absTransparencyMask, absLayerMasks,
    // absInvertedLayerMasks, absNonLayerPlanes, inPreDummyPlanes, inPostDummyPlanes,
    // outPreDummyPlanes, outPostDummyPlanes.
    std::int16_t layerPlanes[19] = {};
    std::uint8_t reserved6[2] = {};
    std::int16_t descriptorParametersVersion = 0;
    std::int16_t playInfo = 0;
    std::int16_t recordInfo = 0;
    std::uint8_t reserved7[2] = {};
    std::uint64_t descriptor = 0; // handle token of the host's descriptor, 0 for none
    std::uint8_t reserved8[256] = {};
    std::uint64_t plugInRef = 0;
    std::int32_t depth = 0;
    std::uint8_t reserved9[4] = {};
    std::uint64_t iCCprofileData = 0; // handle token
    std::int32_t iCCprofileSize = 0;
    std::uint8_t canUseICCProfiles = 0;
    std::uint8_t reserved10[3] = {};

    Msg_FilterRecord() { size_ = 592; }
};
static_assert(sizeof(Msg_FilterRecord) == 592);
// The derived messages are not standard-layout (the size word lives in the base), but GCC lays
// them out plainly; these checks pin every wire offset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Msg_FilterRecord, data) == 8);
static_assert(offsetof(Msg_FilterRecord, result) == 16);
static_assert(offsetof(Msg_FilterRecord, hasResourceProcs) == 18);
static_assert(offsetof(Msg_FilterRecord, hasDescriptorParameters) == 26);
static_assert(offsetof(Msg_FilterRecord, parameters) == 32);
static_assert(offsetof(Msg_FilterRecord, planes) == 48);
static_assert(offsetof(Msg_FilterRecord, background) == 68);
static_assert(offsetof(Msg_FilterRecord, inRect) == 80);
static_assert(offsetof(Msg_FilterRecord, outRect) == 100);
static_assert(offsetof(Msg_FilterRecord, isFloating) == 120);
static_assert(offsetof(Msg_FilterRecord, maskRect) == 124);
static_assert(offsetof(Msg_FilterRecord, backColor) == 140);
static_assert(offsetof(Msg_FilterRecord, hostSig) == 148);
static_assert(offsetof(Msg_FilterRecord, imageMode) == 152);
static_assert(offsetof(Msg_FilterRecord, imageHRes) == 156);
static_assert(offsetof(Msg_FilterRecord, floatCoordH) == 164);
static_assert(offsetof(Msg_FilterRecord, wholeSizeH) == 172);
static_assert(offsetof(Msg_FilterRecord, monitor) == 180);
static_assert(offsetof(Msg_FilterRecord, supportsDummyChannels) == 220);
static_assert(offsetof(Msg_FilterRecord, wantLayout) == 222);
static_assert(offsetof(Msg_FilterRecord, supportsAbsolute) == 228);
static_assert(offsetof(Msg_FilterRecord, supportsPadding) == 230);
static_assert(offsetof(Msg_FilterRecord, inputPadding) == 232);
static_assert(offsetof(Msg_FilterRecord, samplingSupport) == 238);
static_assert(offsetof(Msg_FilterRecord, inputRate) == 240);
static_assert(offsetof(Msg_FilterRecord, layerPlanes) == 248);
static_assert(offsetof(Msg_FilterRecord, descriptorParametersVersion) == 288);
static_assert(offsetof(Msg_FilterRecord, descriptor) == 296);
static_assert(offsetof(Msg_FilterRecord, plugInRef) == 560);
static_assert(offsetof(Msg_FilterRecord, depth) == 568);
static_assert(offsetof(Msg_FilterRecord, iCCprofileData) == 576);
static_assert(offsetof(Msg_FilterRecord, iCCprofileSize) == 584);
static_assert(offsetof(Msg_FilterRecord, canUseICCProfiles) == 588);

// Payload of S2M_Return after selectors 1 to 5: 392 bytes.
struct Msg_FilterRecordChanges : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::int64_t data = 0;   // the data word after the call
    std::int16_t result = 0; // the result word after the call
    std::uint8_t reserved1[6] = {};
    std::uint64_t parameters = 0; // handle token
    std::int32_t inRect[4] = {};  // top, left, bottom, right
    std::int16_t inLoPlane = 0;
    std::int16_t inHiPlane = 0;
    std::int32_t outRect[4] = {};
    std::int16_t outLoPlane = 0;
    std::int16_t outHiPlane = 0;
    std::uint8_t autoMask = 0;
    std::uint8_t reserved2[3] = {};
    std::int32_t maskRect[4] = {};
    std::int16_t wantLayout = 0;
    std::int16_t dummyPlaneValue = 0;
    std::uint8_t wantsAbsolute = 0;
    std::uint8_t reserved3 = 0;
    std::int16_t inputPadding = 0;
    std::int16_t outputPadding = 0;
    std::int16_t maskPadding = 0;
    std::int32_t inputRate = 0;
    std::int32_t maskRate = 0;
    std::int16_t inPreDummyPlanes = 0;
    std::int16_t inPostDummyPlanes = 0;
    std::int16_t outPreDummyPlanes = 0;
    std::int16_t outPostDummyPlanes = 0;
    std::int16_t descriptorParametersVersion = 0;
    std::int16_t playInfo = 0;
    std::int16_t recordInfo = 0;
    std::uint8_t reserved4[2] = {};
    std::uint64_t descriptor = 0;        // the host descriptor token the editor holds
    unsigned char errorString[256] = {}; // length-prefixed, or all zero

    Msg_FilterRecordChanges() { size_ = 392; }
};
static_assert(sizeof(Msg_FilterRecordChanges) == 392);
static_assert(offsetof(Msg_FilterRecordChanges, parameters) == 24);
static_assert(offsetof(Msg_FilterRecordChanges, inRect) == 32);
static_assert(offsetof(Msg_FilterRecordChanges, inLoPlane) == 48);
static_assert(offsetof(Msg_FilterRecordChanges, outRect) == 52);
static_assert(offsetof(Msg_FilterRecordChanges, outLoPlane) == 68);
static_assert(offsetof(Msg_FilterRecordChanges, autoMask) == 72);
static_assert(offsetof(Msg_FilterRecordChanges, maskRect) == 76);
static_assert(offsetof(Msg_FilterRecordChanges, wantLayout) == 92);
static_assert(offsetof(Msg_FilterRecordChanges, wantsAbsolute) == 96);
static_assert(offsetof(Msg_FilterRecordChanges, inputPadding) == 98);
static_assert(offsetof(Msg_FilterRecordChanges, inputRate) == 104);
static_assert(offsetof(Msg_FilterRecordChanges, inPreDummyPlanes) == 112);
static_assert(offsetof(Msg_FilterRecordChanges, descriptorParametersVersion) == 120);
static_assert(offsetof(Msg_FilterRecordChanges, descriptor) == 128);
static_assert(offsetof(Msg_FilterRecordChanges, errorString) == 136);

// Rectangle numbers of a pixel request.
enum RpcRectNumber : std::uint8_t { RPC_InRect = 0, RPC_OutRect = 1, RPC_MaskRect = 2 };

// Payload of S2M_GetRectData and S2M_SetRectData: 32 bytes. Coordinates are those of the
// record's rectangles (image coordinates of the filtered area); right and bottom exclusive.
struct Msg_RectData : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
    std::uint8_t loPlane = 0;
    std::uint8_t hiPlane = 0;
    std::uint8_t rectNumber = 0; // RpcRectNumber; always RPC_OutRect for S2M_SetRectData
    std::uint8_t zero = 0;
    std::uint32_t reserved1 = 0;

    Msg_RectData() { size_ = 32; }
};
static_assert(sizeof(Msg_RectData) == 32);
static_assert(offsetof(Msg_RectData, left) == 8 && offsetof(Msg_RectData, right) == 20);
static_assert(offsetof(Msg_RectData, loPlane) == 24 && offsetof(Msg_RectData, rectNumber) == 26);
#pragma GCC diagnostic pop

// Handle tokens: the handle's value, unchanged.
inline std::uint64_t handleToToken(Nemro::Platform::Handle h)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h));
}
inline Nemro::Platform::Handle tokenToHandle(std::uint64_t token)
{
    return reinterpret_cast<Nemro::Platform::Handle>(static_cast<std::uintptr_t>(token));
}

// True when v fits the host record's 16-bit fields.
constexpr bool fitsInt16(std::int64_t v)
{
    return v >= -32768 && v <= 32767;
}

// Plug-in side: builds the snapshot of the host's record (every 16-bit coordinate widened
// with its sign; without documentInfo floatCoord is 0 and wholeSize the image size).
void encodeFilterRecord(const Nemro::Platform::FilterRecord& record, std::int64_t data,
                        std::int16_t result, Msg_FilterRecord& message);

// Editor side: copies the snapshot's fields into a record that the caller has cleared. The
// procedures and tables are the caller's (it installs them by the presence bytes); the
// descriptor token is left to the caller as well. Every 32-bit coordinate must fit the
// record's 16-bit field and the plane count, depth and image mode must be sane; otherwise
// nothing is copied, error (when given) says why, and the result is false.
bool decodeFilterRecord(const Msg_FilterRecord& message, Nemro::Platform::FilterRecord& record,
                        std::string* error = nullptr);

// Editor side: fills bytes 24 to 391 of the changes from the record (rectangles widened with
// their sign, the descriptor fields and the token when the record has descriptor parameters,
// the error string when the record points to one). The caller sets the data and result words.
void encodeFilterRecordChanges(const Nemro::Platform::FilterRecord& record,
                               std::uint64_t descriptorToken, Msg_FilterRecordChanges& message);

// Plug-in side: applies the changes to the host's record. A rectangle coordinate outside the
// record's 16-bit range refuses the whole message: nothing changes, error says why, false.
// Otherwise the fields of the changes are stored, playInfo and recordInfo only when the
// record has descriptor parameters, and the error string is copied into errorBuffer, which
// the record's errorString then points to. The data and result words are the caller's.
bool applyFilterRecordChanges(const Msg_FilterRecordChanges& message,
                              Nemro::Platform::FilterRecord& record, unsigned char* errorBuffer,
                              std::string* error = nullptr);

// Bytes per sample of an image mode: 1 for modes 1, 3, 4 and 9; 2 for 10 to 13; 4 for 16
// and 17; 0 for every other mode.
int bytesPerChannelOfMode(int imageMode);
// Colour channels of an image mode (1 gray, 3 RGB and Lab, 4 CMYK), 0 for other modes.
int colorChannelsOfMode(int imageMode);

} // namespace Nemro::RPC
