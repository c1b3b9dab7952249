/*
 * Translates the host's filter record to and from the fixed-size messages exchanged by the plug-in
 * and the editor. A call starts with encodeFilterRecord on the plug-in side and decodeFilterRecord
 * in the editor; the reply is built by encodeFilterRecordChanges and stored in the host's record
 * by applyFilterRecordChanges. Messages hold rectangles as 32-bit values while the record holds
 * 16-bit ones, so both receiving functions check every range before their first write, and a
 * refused message leaves the record as it was. Nothing is kept between calls: all state is in the
 * arguments.
 */
#include "RPC/FilterRecordSnapshot.h"

#include "RPC/RpcLog.h"

#include <cstring>

namespace Nemro::RPC {

using namespace Nemro::Platform;

namespace {

// The index order top, left, bottom, right is the wire order, and narrow reads it back by
// position. The conversion keeps the sign: a top of -5 travels as -5, not as 65531.
void widen(const Rect& r, std::int32_t (&out)[4])
{
    out[0] = r.top;
    out[1] = r.left;
    out[2] = r.bottom;
    out[3] = r.right;
}

// This is the precondition of narrow: its casts do no checking, so a right edge of 40000 would
// come out as -25536 if it were not refused here first.
bool rectFits(const std::int32_t (&r)[4])
{
    return fitsInt16(r[0]) && fitsInt16(r[1]) && fitsInt16(r[2]) && fitsInt16(r[3]);
}

// The braces fill Rect by position, which relies on Rect declaring its members as top, left,
// bottom, right.
Rect narrow(const std::int32_t (&r)[4])
{
    return Rect{static_cast<int16>(r[0]), static_cast<int16>(r[1]), static_cast<int16>(r[2]),
                static_cast<int16>(r[3])};
}

// Callers may pass a null error; the text is then dropped and the false result is the only sign of
// failure.
void setError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

// The 19 layer-plane counts in wire order.
int16 FilterRecord::* const layerPlaneFields[19] = {
    &FilterRecord::inLayerPlanes,        &FilterRecord::inTransparencyMask,
    &FilterRecord::inLayerMasks,         &FilterRecord::inInvertedLayerMasks,
    &FilterRecord::inNonLayerPlanes,     &FilterRecord::outLayerPlanes,
    &FilterRecord::outTransparencyMask,  &FilterRecord::outLayerMasks,
    &FilterRecord::outInvertedLayerMasks, &FilterRecord::outNonLayerPlanes,
    &FilterRecord::absLayerPlanes,       &FilterRecord::absTransparencyMask,
    &FilterRecord::absLayerMasks,        &FilterRecord::absInvertedLayerMasks,
    &FilterRecord::absNonLayerPlanes,    &FilterRecord::inPreDummyPlanes,
    &FilterRecord::inPostDummyPlanes,    &FilterRecord::outPreDummyPlanes,
    &FilterRecord::outPostDummyPlanes,
};


// The byte copy fills out exactly only while Fixed is 32 bits wide: ten values of 4 bytes make the
// 40 bytes of out. The values stay in their raw fixed-point form and are not scaled.
void monitorToWire(const PlugInMonitor& m, std::int32_t (&out)[10])
{
    const Fixed values[10] = {m.gamma,  m.redX,  m.redY,   m.greenX, m.greenY,
                              m.blueX,  m.blueY, m.whiteX, m.whiteY, m.ambient};
    std::memcpy(out, values, sizeof values);
}

// Fills the structure by position, so the members of PlugInMonitor must be declared in the same
// order in which monitorToWire lists them.
PlugInMonitor monitorFromWire(const std::int32_t (&in)[10])
{
    return PlugInMonitor{in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], in[9]};
}

} // namespace

void encodeFilterRecord(const FilterRecord& r, std::int64_t data, std::int16_t result,
                        Msg_FilterRecord& m)
{
    // The reset clears the reserved bytes and restores the size word even when the caller reuses a
    // message. It also gives the descriptor fields their zeros, which stay when the record has no
    // descriptor parameters.
    m = Msg_FilterRecord();
    m.data = data;
    m.result = result;
    // Only the presence of each table crosses over as 1 or 0, because a pointer to procedures in
    // this process could not be called from the other one.
    m.hasResourceProcs = r.resourceProcs != nullptr;
    m.hasHandleProcs = r.handleProcs != nullptr;
    m.hasAdvanceState = r.advanceState != nullptr;
    m.hasColorServices = r.colorServices != nullptr;
    m.hasImageServicesProcs = r.imageServicesProcs != nullptr;
    m.hasPropertyProcs = r.propertyProcs != nullptr;
    m.hasChannelPortProcs = r.channelPortProcs != nullptr;
    m.hasSPBasic = r.sSPBasic != nullptr;
    m.hasDescriptorParameters = r.descriptorParameters != nullptr;
    m.parameters = handleToToken(r.parameters);
    m.imageSizeH = r.imageSize.h;
    m.imageSizeV = r.imageSize.v;
    m.planes = r.planes;
    widen(r.filterRect, m.filterRect);
    m.background[0] = r.background.red;
    m.background[1] = r.background.green;
    m.background[2] = r.background.blue;
    m.foreground[0] = r.foreground.red;
    m.foreground[1] = r.foreground.green;
    m.foreground[2] = r.foreground.blue;
    widen(r.inRect, m.inRect);
    m.inLoPlane = r.inLoPlane;
    m.inHiPlane = r.inHiPlane;
    widen(r.outRect, m.outRect);
    m.outLoPlane = r.outLoPlane;
    m.outHiPlane = r.outHiPlane;
    m.isFloating = r.isFloating;
    m.haveMask = r.haveMask;
    m.autoMask = r.autoMask;
    widen(r.maskRect, m.maskRect);
    std::memcpy(m.backColor, r.backColor, 4);
    std::memcpy(m.foreColor, r.foreColor, 4);
    m.hostSig = r.hostSig;
    m.imageMode = r.imageMode;
    m.imageHRes = r.imageHRes;
    m.imageVRes = r.imageVRes;
    // floatCoord and wholeSize are read from the record only when documentInfo is set. The
    // fallback uses the message's image size, so that must be filled in earlier: a 640 by 480
    // image then reports a whole size of 640 by 480 at position 0, 0.
    if (r.documentInfo) {
        m.floatCoordH = r.floatCoord.h;
        m.floatCoordV = r.floatCoord.v;
        m.wholeSizeH = r.wholeSize.h;
        m.wholeSizeV = r.wholeSize.v;
    } else {
        m.floatCoordH = 0;
        m.floatCoordV = 0;
        m.wholeSizeH = m.imageSizeH;
        m.wholeSizeV = m.imageSizeV;
    }
    monitorToWire(r.monitor, m.monitor);
    m.supportsDummyChannels = r.supportsDummyChannels;
    m.supportsAlternateLayouts = r.supportsAlternateLayouts;
    m.wantLayout = r.wantLayout;
    m.filterCase = r.filterCase;
    m.dummyPlaneValue = r.dummyPlaneValue;
    m.supportsAbsolute = r.supportsAbsolute;
    m.wantsAbsolute = r.wantsAbsolute;
    m.supportsPadding = r.supportsPadding;
    m.inputPadding = r.inputPadding;
    m.outputPadding = r.outputPadding;
    m.maskPadding = r.maskPadding;
    m.samplingSupport = static_cast<std::uint8_t>(r.samplingSupport);
    m.inputRate = r.inputRate;
    m.maskRate = r.maskRate;
    // The table ties each wire index to one record field: 0 to 4 are the in counts, 5 to 9 out, 10
    // to 14 abs and 15 to 18 the dummy planes. Since all are int16, swapping two table entries
    // would still compile but would exchange their values on the wire.
    for (int i = 0; i < 19; ++i)
        m.layerPlanes[i] = r.*layerPlaneFields[i];
    if (const PIDescriptorParameters* d = r.descriptorParameters) {
        m.descriptorParametersVersion = d->descriptorParametersVersion;
        m.playInfo = d->playInfo;
        m.recordInfo = d->recordInfo;
        // Here the token comes from the record's own descriptor, whereas encodeFilterRecordChanges
        // takes it as an argument.
        m.descriptor = handleToToken(d->descriptor);
    }
    m.plugInRef = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(r.plugInRef));
    m.depth = r.depth;
    m.iCCprofileData = handleToToken(r.iCCprofileData);
    m.iCCprofileSize = r.iCCprofileSize;
    m.canUseICCProfiles = static_cast<std::uint8_t>(r.canUseICCProfiles & 0xFF);
}

bool decodeFilterRecord(const Msg_FilterRecord& m, FilterRecord& r, std::string* error)
{
    // The size word must match before any field is trusted to have the expected layout; a longer
    // message is refused just like a shorter one.
    if (m.size() != sizeof(Msg_FilterRecord)) {
        setError(error, "filter record snapshot: invalid size");
        return false;
    }
    // These seven values are cast to int16 further down. An imageSizeH of 32767 passes, while
    // 32768 is refused instead of turning into -32768.
    const std::int32_t scalars[] = {m.imageSizeH, m.imageSizeV, m.planes,
                                    m.floatCoordH, m.floatCoordV, m.wholeSizeH, m.wholeSizeV};
    for (std::int32_t v : scalars) {
        if (!fitsInt16(v)) {
            setError(error, "filter record snapshot: size or position beyond 16 bits");
            return false;
        }
    }
    if (!rectFits(m.filterRect) || !rectFits(m.inRect) || !rectFits(m.outRect) ||
        !rectFits(m.maskRect)) {
        setError(error, "filter record snapshot: rectangle beyond 16 bits");
        return false;
    }
    // Fitting 16 bits still allows negative numbers, so counts and sizes get this second test.
    // floatCoordH and floatCoordV are left out of it and may be negative.
    if (m.planes < 0 || m.imageSizeH < 0 || m.imageSizeV < 0 || m.wholeSizeH < 0 ||
        m.wholeSizeV < 0) {
        setError(error, "filter record snapshot: negative size");
        return false;
    }
    // Both ends are accepted: depth may be 0 or 32.
    if (m.depth < 0 || m.depth > 32) {
        setError(error, "filter record snapshot: invalid depth");
        return false;
    }
    if (m.iCCprofileSize < 0) {
        setError(error, "filter record snapshot: invalid profile size");
        return false;
    }

    // From here on nothing can fail. A new check belongs above this line, or a refused message
    // would leave the record half written.
    r.parameters = tokenToHandle(m.parameters);
    // Point takes the vertical value first, so V comes before H here and in floatCoord and
    // wholeSize below.
    r.imageSize = Point{static_cast<int16>(m.imageSizeV), static_cast<int16>(m.imageSizeH)};
    r.planes = static_cast<int16>(m.planes);
    r.filterRect = narrow(m.filterRect);
    r.background = RGBColor{m.background[0], m.background[1], m.background[2]};
    r.foreground = RGBColor{m.foreground[0], m.foreground[1], m.foreground[2]};
    r.inRect = narrow(m.inRect);
    r.inLoPlane = m.inLoPlane;
    r.inHiPlane = m.inHiPlane;
    r.outRect = narrow(m.outRect);
    r.outLoPlane = m.outLoPlane;
    r.outHiPlane = m.outHiPlane;
    r.isFloating = m.isFloating;
    r.haveMask = m.haveMask;
    r.autoMask = m.autoMask;
    r.maskRect = narrow(m.maskRect);
    std::memcpy(r.backColor, m.backColor, 4);
    std::memcpy(r.foreColor, m.foreColor, 4);
    r.hostSig = m.hostSig;
    r.imageMode = m.imageMode;
    r.imageHRes = m.imageHRes;
    r.imageVRes = m.imageVRes;
    r.floatCoord = Point{static_cast<int16>(m.floatCoordV), static_cast<int16>(m.floatCoordH)};
    r.wholeSize = Point{static_cast<int16>(m.wholeSizeV), static_cast<int16>(m.wholeSizeH)};
    r.monitor = monitorFromWire(m.monitor);
    // The host's answers for dummy channels, alternate layouts, absolute values, padding and
    // sampling are not taken over: whatever the message says, the editor's record reports 0 for
    // all five. The matching request fields, such as wantLayout and inputPadding, are still
    // copied.
    r.supportsDummyChannels = 0;
    r.supportsAlternateLayouts = 0;
    r.wantLayout = m.wantLayout;
    r.filterCase = m.filterCase;
    r.dummyPlaneValue = m.dummyPlaneValue;
    r.supportsAbsolute = 0;
    r.wantsAbsolute = m.wantsAbsolute;
    r.supportsPadding = 0;
    r.inputPadding = m.inputPadding;
    r.outputPadding = m.outputPadding;
    r.maskPadding = m.maskPadding;
    r.samplingSupport = 0;
    r.inputRate = m.inputRate;
    r.maskRate = m.maskRate;
    for (int i = 0; i < 19; ++i)
        r.*layerPlaneFields[i] = m.layerPlanes[i];
    // Both conditions are needed: the flag says that the host had descriptor parameters, and the
    // pointer that the caller has installed a structure to receive them. This structure must
    // therefore be in place before the call; otherwise the three values are dropped.
    if (m.hasDescriptorParameters && r.descriptorParameters) {
        r.descriptorParameters->descriptorParametersVersion = m.descriptorParametersVersion;
        r.descriptorParameters->playInfo = m.playInfo;
        r.descriptorParameters->recordInfo = m.recordInfo;
    }
    // This is a pointer value from the sending process, carried as a plain number so that it
    // survives the trip unchanged.
    r.plugInRef = reinterpret_cast<void*>(static_cast<std::uintptr_t>(m.plugInRef));
    r.depth = m.depth;
    r.iCCprofileData = tokenToHandle(m.iCCprofileData);
    r.iCCprofileSize = m.iCCprofileSize;
    r.canUseICCProfiles = m.canUseICCProfiles;
    return true;
}

// Unlike encodeFilterRecord, this does not reset the message, so data and result words set
// beforehand survive. In return, every field from parameters onwards has to be written on each
// path, or a reused message would send old values.
void encodeFilterRecordChanges(const FilterRecord& r, std::uint64_t descriptorToken,
                               Msg_FilterRecordChanges& m)
{
    m.parameters = handleToToken(r.parameters);
    widen(r.inRect, m.inRect);
    m.inLoPlane = r.inLoPlane;
    m.inHiPlane = r.inHiPlane;
    widen(r.outRect, m.outRect);
    m.outLoPlane = r.outLoPlane;
    m.outHiPlane = r.outHiPlane;
    m.autoMask = r.autoMask;
    std::memset(m.reserved2, 0, sizeof m.reserved2);
    widen(r.maskRect, m.maskRect);
    m.wantLayout = r.wantLayout;
    m.dummyPlaneValue = r.dummyPlaneValue;
    m.wantsAbsolute = r.wantsAbsolute;
    m.reserved3 = 0;
    m.inputPadding = r.inputPadding;
    m.outputPadding = r.outputPadding;
    m.maskPadding = r.maskPadding;
    m.inputRate = r.inputRate;
    m.maskRate = r.maskRate;
    m.inPreDummyPlanes = r.inPreDummyPlanes;
    m.inPostDummyPlanes = r.inPostDummyPlanes;
    m.outPreDummyPlanes = r.outPreDummyPlanes;
    m.outPostDummyPlanes = r.outPostDummyPlanes;
    if (const PIDescriptorParameters* d = r.descriptorParameters) {
        m.descriptorParametersVersion = d->descriptorParametersVersion;
        m.playInfo = d->playInfo;
        m.recordInfo = d->recordInfo;
        // The caller's token is sent only when the record has descriptor parameters; without them
        // the else branch sends 0, even if a token was passed.
        m.descriptor = descriptorToken;
    } else {
        m.descriptorParametersVersion = 0;
        m.playInfo = 0;
        m.recordInfo = 0;
        m.descriptor = 0;
    }
    std::memset(m.reserved4, 0, sizeof m.reserved4);
    // Clearing comes first so that a record without an error string sends 256 zero bytes, which
    // the other side reads as a string of length 0.
    std::memset(m.errorString, 0, sizeof m.errorString);
    if (r.errorString)
        copyStr255(m.errorString, *r.errorString);
}

bool applyFilterRecordChanges(const Msg_FilterRecordChanges& m, FilterRecord& r,
                              unsigned char* errorBuffer, std::string* error)
{
    if (m.size() != sizeof(Msg_FilterRecordChanges)) {
        setError(error, "filter record changes: invalid size");
        return false;
    }
    // Only the rectangles need a range test: the other record values in this message, such as
    // planes and paddings, are stored without narrowing casts.
    if (!rectFits(m.inRect) || !rectFits(m.outRect) || !rectFits(m.maskRect)) {
        setError(error, "filter record changes: rectangle beyond the host's 16-bit range");
        return false;
    }
    r.parameters = tokenToHandle(m.parameters);
    r.inRect = narrow(m.inRect);
    r.inLoPlane = m.inLoPlane;
    r.inHiPlane = m.inHiPlane;
    r.outRect = narrow(m.outRect);
    r.outLoPlane = m.outLoPlane;
    r.outHiPlane = m.outHiPlane;
    r.autoMask = m.autoMask;
    r.maskRect = narrow(m.maskRect);
    r.wantLayout = m.wantLayout;
    r.dummyPlaneValue = m.dummyPlaneValue;
    r.wantsAbsolute = m.wantsAbsolute;
    r.inputPadding = m.inputPadding;
    r.outputPadding = m.outputPadding;
    r.maskPadding = m.maskPadding;
    r.inputRate = m.inputRate;
    r.maskRate = m.maskRate;
    r.inPreDummyPlanes = m.inPreDummyPlanes;
    r.inPostDummyPlanes = m.inPostDummyPlanes;
    r.outPreDummyPlanes = m.outPreDummyPlanes;
    r.outPostDummyPlanes = m.outPostDummyPlanes;
    // Of the descriptor fields only these two are stored. The version and the descriptor token in
    // the message are not applied here, so a caller that needs the token must read it from the
    // message.
    if (PIDescriptorParameters* d = r.descriptorParameters) {
        d->playInfo = m.playInfo;
        d->recordInfo = m.recordInfo;
    }
    // errorBuffer must hold at least 256 bytes and stay alive as long as the record's errorString
    // may be read. The pointer is set even when the message has no error text, and the length byte
    // is then 0. With a null buffer, errorString keeps its former value.
    if (errorBuffer) {
        std::memcpy(errorBuffer, m.errorString, 256);
        r.errorString = reinterpret_cast<Str255*>(errorBuffer);
    }
    return true;
}

// Multiplied by colorChannelsOfMode this gives the bytes of one pixel's colour samples: RGB48 has
// 3 channels of 2 bytes, making 6, and RGB96 has 3 of 4, making 12.
int bytesPerChannelOfMode(int imageMode)
{
    switch (imageMode) {
    case plugInModeGrayScale:
    case plugInModeRGBColor:
    case plugInModeCMYKColor:
    case plugInModeLabColor:
        return 1;
    case plugInModeGray16:
    case plugInModeRGB48:
    case plugInModeLab48:
    case plugInModeCMYK64:
        return 2;
    case plugInModeRGB96:
    case plugInModeGray32:
        return 4;
    default:
        return 0;
    }
}

// Knows the same ten modes as bytesPerChannelOfMode, so both return 0 for the same inputs. A new
// mode has to be added to both switches to keep this true. Transparency and mask planes are not
// counted.
int colorChannelsOfMode(int imageMode)
{
    switch (imageMode) {
    case plugInModeGrayScale:
    case plugInModeGray16:
    case plugInModeGray32:
        return 1;
    case plugInModeRGBColor:
    case plugInModeRGB48:
    case plugInModeRGB96:
    case plugInModeLabColor:
    case plugInModeLab48:
        return 3;
    case plugInModeCMYKColor:
    case plugInModeCMYK64:
        return 4;
    default:
        return 0;
    }
}

} // namespace Nemro::RPC
