/*
 * Moves pixels between the host's planes and the editor's tiled channels, and reads the size,
 * resolution, title and profile of the host's document. A transfer walks its rectangle in
 * tile-sized areas: it puts an area into the session's current record, calls advanceState, then
 * converts rows through the data pointer the host has set. The record must therefore be set first,
 * and transfers overwrite its rectangles and planes. Host 16-bit samples run from 0 to 32768 and
 * the editor's from 0 to 65535; CMYK samples are also inverted on the way.
 */
#include "RPC/glue/HostExchange.h"

#include "RPC/glue/GlueAPI.h"
#include "RPC/glue/GlueSession.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace Nemro::Host {

using Nemro::Glue::session;

// Null until setFilterRecord has been called in this session; the functions below test for that or
// rely on hostChannelType giving 0.
PI::FilterRecord* filterRecord()
{
    return session().hostRecord;
}

// Stores the pointer alone, so the record must outlive its use here. The cached profile is left as
// it is, and a new record in the same session keeps the old one's profile.
void setFilterRecord(PI::FilterRecord* record)
{
    session().hostRecord = record;
}

namespace {

// Host areas have the size of the editor's tiles, so one advanceState call serves exactly one
// tile.
constexpr int TileSize = DS::TileDescriptor::Side;
// How many tiles ahead the row loops ask for the host rows: each tile's rows lie a whole host
// row apart, far more streams than the processor's own prefetcher follows, and one tile's
// copy is too short to hide the memory's latency.
constexpr int PrefetchTiles = 2;

bool isCMYK(DS::Channel c)
{
    return c == DS::Cyan || c == DS::Magenta || c == DS::Yellow || c == DS::Black;
}

bool isAlphaLike(DS::Channel c)
{
    return c == DS::Alpha || c == DS::Mask;
}

// Takes 64 bits so that a wide value is tested before anything narrows it.
bool fitsInt16(std::int64_t v)
{
    return v >= -32768 && v <= 32767;
}

// Round half away from zero, clamped to 0..max; NaN gives 0.
template <typename T>
T floatToInt(float x, int max)
{
    if (!(x > 0.0f))
        return 0; // also NaN
    // The clamp comes before the cast because casting a double beyond the target's range is
    // undefined; infinity ends at max too. Example: 0.5 with max 255 gives 127.5 + 0.5, so 128.
    const double scaled = std::floor(double(x) * max + 0.5);
    return static_cast<T>(scaled >= max ? max : scaled);
}

// Written without branches so that the row loops below become vector code.
std::uint16_t host16ToEditor16(std::uint16_t v)
{
    // Scales by 65535 / 32768, rounded. Example: 16384 gives (16384 * 65535 + 16384) >> 15 =
    // 32768, and 32768 gives 65535. Even 65535 as input does not overflow 32 bits, so the product
    // may be computed before the range test selects 65535 instead.
    const std::uint32_t scaled = (std::uint32_t(v) * 65535u + 16384u) >> 15;
    return static_cast<std::uint16_t>(v > 32768u ? 65535u : scaled);
}
std::uint8_t host16ToEditor8(std::uint16_t v)
{
    // The same scaling to 255: 16384 gives (4177920 + 16384) >> 15 = 128. Values above 32768 are
    // outside the host's range and become 255.
    return v > 32768 ? 255 : static_cast<std::uint8_t>((std::uint32_t(v) * 255u + 16384u) >> 15);
}
// (v * 32768 + 32767) / 65535, the division done as t / 65535 = (t + t / 65536 + 1) / 65536,
// exact for every t below 2^31.
std::uint16_t editor16ToHost16(std::uint16_t v)
{
    // For 65535 t is 2147483647, the last value the division trick allows. Host samples survive
    // the trip through the editor: 1 becomes 2 in host16ToEditor16, and here (65536 + 32767) /
    // 65535 gives 1 again.
    const std::uint32_t t = std::uint32_t(v) * 32768u + 32767u;
    return static_cast<std::uint16_t>((t + (t >> 16) + 1u) >> 16);
}
std::uint16_t editor8ToHost16(std::uint8_t v)
{
    // Adding 127, half the divisor, rounds to nearest: 255 gives 32768 and 128 gives 16448, which
    // host16ToEditor8 turns back into 128.
    return static_cast<std::uint16_t>((std::uint32_t(v) * 32768u + 127u) / 255u);
}

// Sample types the exchange converts between.
bool isExchangeType(int type)
{
    // The conversions treat whatever is neither 8-bit nor 16-bit as float, so other types must be
    // turned away before they get there.
    return type == DS::TypeUInt8 || type == DS::TypeUInt16 || type == DS::TypeFloat;
}

// Both sides of a conversion must hold a sample type the exchange knows; logs the first that does not.
bool checkExchangeTypes(int hostType, int editorType)
{
    if (!isExchangeType(hostType)) {
        qCritical("Unknown host channel type: %d\n", hostType);
        return false;
    }
    if (!isExchangeType(editorType)) {
        qCritical("Unknown nemro channel type: %d\n", editorType);
        return false;
    }
    return true;
}

// CMYK samples are inverted on the host side: within the host's range for each sample type.
void invertHostSamples(void* data, int hostType, int count)
{
    // Each case mirrors the sample within its range, so a second call restores any 8-bit or
    // in-range 16-bit sample. Reading and writing can thus share this function.
    switch (hostType) {
    case DS::TypeUInt8: {
        auto* p = static_cast<std::uint8_t*>(data);
        for (int i = 0; i < count; ++i)
            p[i] = static_cast<std::uint8_t>(~p[i]);
        break;
    }
    case DS::TypeUInt16: {
        auto* p = static_cast<std::uint16_t*>(data);
        // Examples: 0 becomes 32768 and 8192 becomes 24576. A value above the range, such as
        // 40000, becomes 0 instead of wrapping below zero.
        for (int i = 0; i < count; ++i)
            p[i] = static_cast<std::uint16_t>(p[i] >= 32768 ? 0 : 32768 - p[i]);
        break;
    }
    case DS::TypeFloat: {
        auto* p = static_cast<float*>(data);
        for (int i = 0; i < count; ++i)
            p[i] = 1.0f - p[i];
        break;
    }
    default:
        break;
    }
}

void clearRect(PI::Rect& r)
{
    // An empty rectangle asks advanceState for no pixels on that side.
    r = PI::Rect{0, 0, 0, 0};
}

// The record's rectangle for a tile area; false when it does not fit the 16-bit fields.
bool toHostRect(const RectT<int>& r, PI::Rect& out)
{
    // Refused rather than cut to 16 bits: a right edge of 40000 would otherwise turn into -25536
    // and name a different area.
    if (!fitsInt16(r.left) || !fitsInt16(r.top) || !fitsInt16(r.right) || !fitsInt16(r.bottom)) {
        qCritical("Rectangle (%d, %d, %d, %d) is beyond the host's coordinate range\n", r.left, r.top,
                  r.right, r.bottom);
        return false;
    }
    // Written only after all four edges have passed, so a refused rectangle leaves the record's
    // old one in place.
    out.top = static_cast<PI::int16>(r.top);
    out.left = static_cast<PI::int16>(r.left);
    out.bottom = static_cast<PI::int16>(r.bottom);
    out.right = static_cast<PI::int16>(r.right);
    return true;
}

// Asks the processor for every cache line of a tile's host rows at once: the rows lie a whole
// host row apart, so without it each row's first bytes wait for memory in turn.
void prefetchRows(const void* data, std::int64_t rowBytes, int rows, std::size_t bytes, bool forWriting)
{
    const auto* base = static_cast<const unsigned char*>(data);
    for (int y = 0; y < rows; ++y) {
        // The offset is signed and pointer-wide, so large images do not overflow it.
        const unsigned char* row = base + std::ptrdiff_t(y) * rowBytes;
        for (std::size_t b = 0; b < bytes; b += 64) {
            // The read or write argument of the builtin has to be a compile-time constant, hence
            // two calls instead of passing the flag.
            if (forWriting)
                __builtin_prefetch(row + b, 1);
            else
                __builtin_prefetch(row + b, 0);
        }
    }
}

RectT<int> clipToDocument(const RectT<int>& rect)
{
    RectT<int> r = rect;
    // An empty rectangle is returned as it came and never intersected. Callers have to test width
    // and height, since a rectangle outside the document has no area left either.
    if (!r.isEmpty())
        r &= documentBounds();
    return r;
}

} // namespace

int hostChannelType()
{
    // 0 stands for no record as well as for an unknown mode. Transfers test it first, which also
    // keeps them from using a null record.
    if (!filterRecord())
        return 0;
    switch (filterRecord()->imageMode) {
    case PI::plugInModeGrayScale:
    case PI::plugInModeRGBColor:
    case PI::plugInModeCMYKColor:
    case PI::plugInModeLabColor:
        return DS::TypeUInt8;
    case PI::plugInModeGray16:
    case PI::plugInModeRGB48:
    case PI::plugInModeLab48:
    case PI::plugInModeCMYK64:
        return DS::TypeUInt16;
    case PI::plugInModeRGB96:
    case PI::plugInModeGray32:
        return DS::TypeFloat;
    default:
        return 0;
    }
}

int hostPlane(DS::Channel channel)
{
    switch (channel) {
    case DS::Gray:
    case DS::Red:
    case DS::Cyan:
    case DS::L:
        return 0;
    case DS::Green:
    case DS::Magenta:
    case DS::A:
        return 1;
    case DS::Blue:
    case DS::Yellow:
    case DS::B:
        return 2;
    case DS::Black:
        return 3;
    // Alpha follows the last colour plane: plane 1 for gray modes, 3 for modes with three colours
    // and 4 for CMYK. Without a record the mode is taken as -1, which ends in the default case.
    case DS::Alpha:
    case DS::Mask:
        switch (filterRecord() ? filterRecord()->imageMode : -1) {
        case 1:
        case 10:
        case 17:
            return 1;
        case 3:
        case 9:
        case 11:
        case 12:
        case 16:
            return 3;
        case 4:
        case 13:
            return 4;
        default:
            return -1;
        }
    default:
        // qFatal ends the program, so a channel without a case is a programming error here, unlike
        // an unknown image mode, which only gives -1.
        qFatal("Unsupported channel: %d for host plane\n", int(channel));
    }
    return -1;
}

RectT<int> documentBounds()
{
    if (!filterRecord())
        return RectT<int>();
    // Negative sizes count as 0, so the bounds are never inverted; a document without width or
    // height clips everything away.
    return RectT<int>(0, 0, std::max<int>(0, filterRecord()->wholeSize.h), std::max<int>(0, filterRecord()->wholeSize.v));
}

std::pair<double, double> dpiResolution()
{
    if (!filterRecord())
        return {0.0, 0.0};
    // The record holds 16.16 fixed-point numbers: 4718592 / 65536 is 72 dpi.
    return {filterRecord()->imageHRes / 65536.0, filterRecord()->imageVRes / 65536.0};
}

bool hasAlphaChannel()
{
    // This looks at the input side of the record; readonlyAlphaChannel looks at the output side. A
    // host can therefore offer alpha for reading and still not take it back.
    return filterRecord() && filterRecord()->inTransparencyMask != 0;
}

bool readonlyAlphaChannel()
{
    // Without a record alpha counts as read-only, so putChannelUnder skips it.
    return !filterRecord() || filterRecord()->outTransparencyMask == 0;
}

DS::PixelFormat getPixelFormat(bool withAlpha)
{
    const int type = hostChannelType();
    if (type == 0) {
        qCritical("Unknown host channel type: %d\n", -1);
        // The empty format is the failure sign: Host2DataStorage stops when its channel count is
        // 0.
        return DS::PixelFormat();
    }
    DS::ChannelSet set;
    switch (filterRecord()->imageMode) {
    case 1:
    case 10:
    case 17:
        set = DS::ChannelSet{DS::Gray};
        break;
    case 3:
    case 11:
    case 16:
        set = DS::ChannelSet{DS::Red, DS::Green, DS::Blue};
        break;
    case 4:
    case 13:
        set = DS::ChannelSet{DS::Cyan, DS::Magenta, DS::Yellow, DS::Black};
        break;
    // Modes without a known sample type have returned above, so what is left here is read as Lab.
    default:
        set = DS::ChannelSet{DS::L, DS::A, DS::B};
        break;
    }
    // withAlpha adds the channel even when the host has none; getChannel then fills it as opaque.
    if (withAlpha || hasAlphaChannel())
        set.addChannel(DS::Alpha);
    return DS::PixelFormat(set, type);
}

const std::vector<unsigned char>& hostProfileData()
{
    if (session().profileDataRead)
        return session().profileData;
    // Set before the first attempt, so a failed read is not tried again in this session and later
    // calls get the empty bytes.
    session().profileDataRead = true;
    PI::FilterRecord* r = filterRecord();
    if (!r || !r->handleProcs || !r->iCCprofileData || r->iCCprofileSize < 1)
        return session().profileData;
    const PI::int32 handleSize = myGetPIHandleSize(r->iCCprofileData);
    // The smaller of the two sizes is used, as either may exceed the other: a handle of 600 bytes
    // with a stated profile size of 560 gives 560, and a lock that then holds only 500 brings it
    // down to 500.
    PI::int32 size = std::min(handleSize, r->iCCprofileSize);
    if (size < 1)
        return session().profileData;
    PI::Ptr bytes = myLockPIHandle(r->iCCprofileData, 0);
    // A lock through the channel asks the host for the size once more and copies what it then
    // tells: only those bytes are read.
    if (const PI::int32 held = bytes ? Nemro::Glue::lockedHandleSize(r->iCCprofileData) : -1; held >= 0)
        size = std::min(size, held);
    if (bytes) {
        // Copied while the handle is locked, because the pointer need not stay valid after the
        // unlock.
        session().profileData.assign(bytes, bytes + size);
        myUnlockPIHandle(r->iCCprofileData);
    }
    return session().profileData;
}

// Works on the record passed in and calls that record's own procedures, not the my... helpers, so
// the session need not have a current record. Failures give an empty title.
std::string hostDocumentTitle(PI::FilterRecord* record)
{
    if (!record || !record->propertyProcs || !record->propertyProcs->getPropertyProc)
        return std::string();
    PI::Handle handle = nullptr;
    std::intptr_t simple = 0;
    const PI::OSErr err =
        record->propertyProcs->getPropertyProc(PI::kPhotoshopSignature, PI::propTitle, 0, &simple, &handle);
    std::string title;
    PI::HandleProcs* procs = record->handleProcs;
    // Without handle procedures the handle can be neither read nor disposed of, so there is
    // nothing more to do.
    if (!handle || !procs)
        return title;
    // The size is in bytes and is passed on as the title's length, so the text needs no
    // terminating zero.
    PI::int32 size = procs->getSizeProc ? procs->getSizeProc(handle) : 0;
    if (err == 0 && size > 0 && procs->lockProc) {
        if (PI::Ptr bytes = procs->lockProc(handle, 0)) {
            // A lock through the channel asks the host for the size once more and copies what
            // it then tells: only those bytes are read.
            if (const PI::int32 held = Nemro::Glue::lockedHandleSize(handle); held >= 0)
                size = std::min(size, held);
            title.assign(bytes, static_cast<std::size_t>(size));
            if (procs->unlockProc)
                procs->unlockProc(handle);
        }
    }
    // Reached for each handle received, also when the property call reported an error or the title
    // was empty; returning earlier would leak the handle.
    if (procs->disposeProc)
        procs->disposeProc(handle);
    return title;
}

DS::ColorSpace expectedColorSpace()
{
    const PI::FilterRecord* r = filterRecord();
    // Narrower than getPixelFormat: modes 16 and 17 get RGB and gray planes there but no expected
    // colour space here. DocumentProfile passes both answers to the resolver, which can tell the
    // cases apart.
    switch (r ? r->imageMode : 0) {
    case 1:
    case 10:
        return DS::ColorSpaceGray;
    case 3:
    case 11:
        return DS::ColorSpaceRGB;
    case 4:
    case 13:
        return DS::ColorSpaceCMYK;
    case 9:
    case 12:
        return DS::ColorSpaceLab;
    default:
        return DS::ColorSpaceNone;
    }
}

DocumentProfileResolver setDocumentProfileResolver(DocumentProfileResolver resolver)
{
    // The swap is atomic and returns the previous resolver, so a caller can put it back later. A
    // profile already cached in the session is not made again.
    return Nemro::Glue::editorRole().profileResolver.exchange(resolver);
}

DS::ProfilePtr DocumentProfile()
{
    Nemro::Glue::EditorSession& s = session();
    if (s.profileComputed)
        return s.documentProfile;
    // Set before the work, so a null profile is cached as well. If no resolver is installed at the
    // first call, the session stays without a profile until the cache is reset.
    s.profileComputed = true;
    // The host's bytes are fetched now, while the record is valid.
    const std::vector<unsigned char>& bytes = hostProfileData();
    const DocumentProfileResolver resolver = Nemro::Glue::editorRole().profileResolver.load();
    if (resolver) {
        // Testing the type first keeps getPixelFormat from logging an error for a mode it cannot
        // describe.
        const DS::ColorSpace planeSpace =
            hostChannelType() == 0 ? DS::ColorSpaceNone : getPixelFormat(false).channels().colorSpace();
        // With no profile bytes the resolver gets null and size 0 and has only the two colour
        // spaces to decide by.
        s.documentProfile = resolver(bytes.empty() ? nullptr : bytes.data(), bytes.size(), expectedColorSpace(), planeSpace);
    }
    return s.documentProfile;
}

void resetDocumentProfileForTests()
{
    // Both flags have to go: with profileDataRead still set, the next call would resolve from the
    // cleared, empty bytes.
    session().profileComputed = false;
    session().profileDataRead = false;
    session().profileData.clear();
    session().documentProfile = DS::ProfilePtr();
}

bool convertMemoryHost2Nemro(void* dst, const void* src, int editorType, int hostType, int count)
{
    // Types are checked before the count, so an unknown type fails even for an empty run.
    if (!checkExchangeTypes(hostType, editorType))
        return false;
    if (count <= 0)
        return true;
    if (hostType == DS::TypeUInt8) {
        const auto* s = static_cast<const std::uint8_t*>(src);
        // Widening 8 to 16 bits multiplies by 257, which maps the ends exactly: 255 * 257 = 65535,
        // and 128 becomes 32896.
        if (editorType == DS::TypeUInt8)
            std::memcpy(dst, s, std::size_t(count));
        else if (editorType == DS::TypeUInt16)
            for (int i = 0; i < count; ++i)
                static_cast<std::uint16_t*>(dst)[i] = static_cast<std::uint16_t>(s[i] * 257u);
        else
            for (int i = 0; i < count; ++i)
                static_cast<float*>(dst)[i] = s[i] * (1.0f / 255.0f);
    } else if (hostType == DS::TypeUInt16) {
        const auto* s = static_cast<const std::uint16_t*>(src);
        if (editorType == DS::TypeUInt8)
            for (int i = 0; i < count; ++i)
                static_cast<std::uint8_t*>(dst)[i] = host16ToEditor8(s[i]);
        else if (editorType == DS::TypeUInt16) {
            // __restrict promises the compiler that the runs do not overlap, which lets it use
            // vector code. Source and destination must be separate memory.
            auto* __restrict d = static_cast<std::uint16_t*>(dst);
            const std::uint16_t* __restrict from = s;
            for (int i = 0; i < count; ++i)
                d[i] = host16ToEditor16(from[i]);
        }
        else
            for (int i = 0; i < count; ++i)
                static_cast<float*>(dst)[i] = s[i] > 32768 ? 1.0f : s[i] * (1.0f / 32768.0f);
    } else {
        // Conversion to integers clamps to 0..1, while float to float copies the bits, so values
        // beyond 1 and NaN reach the editor unchanged.
        const auto* s = static_cast<const float*>(src);
        if (editorType == DS::TypeUInt8)
            for (int i = 0; i < count; ++i)
                static_cast<std::uint8_t*>(dst)[i] = floatToInt<std::uint8_t>(s[i], 255);
        else if (editorType == DS::TypeUInt16)
            for (int i = 0; i < count; ++i)
                static_cast<std::uint16_t*>(dst)[i] = floatToInt<std::uint16_t>(s[i], 65535);
        else
            std::memcpy(dst, s, std::size_t(count) * 4);
    }
    return true;
}

bool convertMemoryNemro2Host(void* dst, const void* src, int hostType, int editorType, int count)
{
    if (!checkExchangeTypes(hostType, editorType))
        return false;
    if (count <= 0)
        return true;
    if (hostType == DS::TypeUInt8) {
        // Narrowing undoes the widening by 257: 32896 gives (32896 + 127) / 257 = 128, so an
        // unedited 8-bit sample returns as it was.
        auto* d = static_cast<std::uint8_t*>(dst);
        if (editorType == DS::TypeUInt8)
            std::memcpy(d, src, std::size_t(count));
        else if (editorType == DS::TypeUInt16)
            for (int i = 0; i < count; ++i)
                d[i] = static_cast<std::uint8_t>((static_cast<const std::uint16_t*>(src)[i] + 127u) / 257u);
        else
            for (int i = 0; i < count; ++i)
                d[i] = floatToInt<std::uint8_t>(static_cast<const float*>(src)[i], 255);
    } else if (hostType == DS::TypeUInt16) {
        auto* d = static_cast<std::uint16_t*>(dst);
        if (editorType == DS::TypeUInt8)
            for (int i = 0; i < count; ++i)
                d[i] = editor8ToHost16(static_cast<const std::uint8_t*>(src)[i]);
        else if (editorType == DS::TypeUInt16) {
            // As on the way in, the two runs must not overlap.
            std::uint16_t* __restrict to = d;
            const auto* __restrict from = static_cast<const std::uint16_t*>(src);
            for (int i = 0; i < count; ++i)
                to[i] = editor16ToHost16(from[i]);
        }
        else
            for (int i = 0; i < count; ++i) {
                const float x = static_cast<const float*>(src)[i];
                const float limited = x > 0.0f ? std::min(x, 1.0f) : 0.0f; // NaN gives 0
                d[i] = static_cast<std::uint16_t>(limited * 32768.0f);
            }
    } else {
        // Integers divide by their own maximum, so full scale becomes 1.0; float samples are
        // copied without clamping.
        auto* d = static_cast<float*>(dst);
        if (editorType == DS::TypeUInt8)
            for (int i = 0; i < count; ++i)
                d[i] = static_cast<const std::uint8_t*>(src)[i] * (1.0f / 255.0f);
        else if (editorType == DS::TypeUInt16)
            for (int i = 0; i < count; ++i)
                d[i] = static_cast<const std::uint16_t*>(src)[i] * (1.0f / 65535.0f);
        else
            std::memcpy(d, src, std::size_t(count) * 4);
    }
    return true;
}

// Reads one host plane into a new channel of dst's sample type and swaps it into dst at the very
// end, so a failure part way leaves dst as it was. The new channel has the size of the clipped
// rectangle, not of the one asked for.
bool getChannel(DS::DataChannel* dst, DS::Channel channel, const RectT<int>& rect)
{
    const int hostType = hostChannelType();
    if (hostType == 0) {
        qCritical("Unknown host channel type: %d\n", hostType);
        return false;
    }
    if (!dst)
        return false;
    // Cannot be null here, because hostChannelType gives 0 without a record and that has returned
    // above.
    PI::FilterRecord* r = filterRecord();
    // With mask and output emptied, each advanceState below fetches input only.
    clearRect(r->maskRect);
    clearRect(r->outRect);
    const int plane = hostPlane(channel);
    const RectT<int> clipped = clipToDocument(rect);
    // Nothing inside the document counts as a failure, not as an empty success.
    if (clipped.width() <= 0 || clipped.height() <= 0)
        return false;
    const int editorType = dst->type();
    const int editorBytes = DS::channelTypeSize(editorType);
    if (!isExchangeType(editorType)) {
        qCritical("Unknown nemro channel type: %d\n", editorType);
        return false;
    }
    DS::DataChannel channelData(clipped.size(), editorType);

    // A host without transparency means every pixel is opaque, so the channel is filled with full
    // scale and the host is not asked. This comes before the plane test because no plane is
    // needed.
    if (isAlphaLike(channel) && !hasAlphaChannel()) {
        const std::uint8_t opaque8 = 255;
        const std::uint16_t opaque16 = 65535;
        const float opaqueF = 1.0f;
        const void* value = editorType == DS::TypeUInt8    ? static_cast<const void*>(&opaque8)
                            : editorType == DS::TypeUInt16 ? static_cast<const void*>(&opaque16)
                                                           : static_cast<const void*>(&opaqueF);
        channelData.fillRect(channelData.bounds(), value);
        dst->swap(channelData);
        return true;
    }
    if (plane < 0) {
        qCritical("No host plane for channel %d\n", int(channel));
        return false;
    }
    // One plane per request, so the samples of a row lie next to each other and convert as one
    // run.
    r->inLoPlane = r->inHiPlane = static_cast<PI::int16>(plane);

    const int width = clipped.width();
    const int height = clipped.height();
    // Rounded up, so a width of TileSize + 1 gives two tiles, the second one sample wide.
    const int tilesAcross = (width + TileSize - 1) / TileSize;
    const int tilesDown = (height + TileSize - 1) / TileSize;
    const int hostBytes = DS::channelTypeSize(hostType);
    // Room for one tile row of host samples, reused for each CMYK row.
    std::vector<unsigned char> row(std::size_t(TileSize) * hostBytes);
    for (int ty = 0; ty < tilesDown; ++ty) {
        for (int tx = 0; tx < tilesAcross; ++tx) {
            // The right and bottom edges are cut at the clipped size, so the last areas can be
            // smaller than a tile.
            const RectT<int> area(clipped.left + TileSize * tx, clipped.top + TileSize * ty,
                                  clipped.left + std::min(TileSize * tx + TileSize, width),
                                  clipped.top + std::min(TileSize * ty + TileSize, height));
            if (!toHostRect(area, r->inRect))
                return false;
            // The data pointer and row bytes belong to this request alone and are read again after
            // each call.
            if (myAdvanceState() != PI::noErr)
                return false;
            if (!r->inData)
                return false;
            const int n = area.width();
            prefetchRows(r->inData, r->inRowBytes, area.height(), std::size_t(n) * hostBytes, false);
            // A whole tile is written in full: its fresh memory needs no copy of the zero tile.
            const bool whole = n == TileSize && area.height() == TileSize;
            // The channel starts at the clipped rectangle's top left corner, so tx and ty number
            // its tiles as well as the host areas. A partial tile keeps the samples outside its
            // area.
            DS::DataChannel::TileReadWrite tile(&channelData, ty * channelData.tilesAcross() + tx,
                                                DS::DataChannel::TileReadWrite::LazyCheck,
                                                whole ? DS::DataChannel::TileReadWrite::OverwriteAll
                                                      : DS::DataChannel::TileReadWrite::KeepSamples);
            auto* tileBytes = static_cast<unsigned char*>(tile.data());
            for (int y = 0; y < area.height(); ++y) {
                const auto* hostRow = static_cast<const unsigned char*>(r->inData) + std::ptrdiff_t(y) * r->inRowBytes;
                // Hosts keep rows whole: the later tiles' parts of this row most likely follow
                // this tile's (a prefetch of any address is harmless).
                if (tx + PrefetchTiles < tilesAcross)
                    prefetchRows(hostRow + std::size_t(PrefetchTiles) * n * hostBytes, 0, 1, std::size_t(n) * hostBytes,
                                 false);
                const void* source = hostRow;
                if (isCMYK(channel)) {
                    // Inverted in a copy, because the host's input is not ours to change: a held
                    // block inverted in place would give wrong samples to the next read of it.
                    std::memcpy(row.data(), hostRow, std::size_t(n) * hostBytes);
                    invertHostSamples(row.data(), hostType, n);
                    source = row.data();
                }
                // Tile rows are always TileSize samples apart, even where the area is narrower.
                if (!convertMemoryHost2Nemro(tileBytes + std::size_t(y) * TileSize * editorBytes, source,
                                             editorType, hostType, n))
                    return false;
            }
        }
    }
    dst->swap(channelData);
    return true;
}

namespace {

// True for the samples of a tile row of alpha (of type) that are 0: fully transparent pixels.
void transparentSamples(const unsigned char* alpha, int type, int count, std::vector<unsigned char>& out)
{
    // Starts with nothing marked, so for an unknown alpha type no pixel counts as transparent.
    out.assign(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        switch (type) {
        case DS::TypeUInt8: out[std::size_t(i)] = alpha[i] == 0; break;
        case DS::TypeUInt16: {
            std::uint16_t v;
            // Copied out because the row is only a byte pointer; memcpy needs no alignment.
            std::memcpy(&v, alpha + std::size_t(i) * 2, 2);
            out[std::size_t(i)] = v == 0;
            break;
        }
        case DS::TypeFloat: {
            float v;
            std::memcpy(&v, alpha + std::size_t(i) * 4, 4);
            // Written as a negation so that negative values and NaN count as transparent too.
            out[std::size_t(i)] = !(v > 0.0f);
            break;
        }
        default: break;
        }
    }
}

// putChannel; with alpha, the host keeps its own samples under the pixels whose alpha is 0
// (their colour is no part of the image the editor shows, and the editor's composite does not
// keep it: written from the composite, an unedited colour under transparent pixels goes back to
// the host as it came).
bool putChannelUnder(const DS::DataChannel* src, DS::Channel channel, const RectT<int>& rect,
                     const DS::DataChannel* alpha)
{
    // Reported as success, so that a plane with alpha can still be sent to a host that does not
    // take the alpha back.
    if (isAlphaLike(channel) && readonlyAlphaChannel())
        return true;
    const int hostType = hostChannelType();
    if (hostType == 0) {
        qCritical("Unknown host channel type: %d\n", hostType);
        return false;
    }
    if (!src)
        return false;
    PI::FilterRecord* r = filterRecord();
    // With mask and input emptied, each advanceState below asks for an output area only.
    clearRect(r->maskRect);
    clearRect(r->inRect);
    const int plane = hostPlane(channel);
    if (plane < 0) {
        qCritical("No host plane for channel %d\n", int(channel));
        return false;
    }
    r->outLoPlane = r->outHiPlane = static_cast<PI::int16>(plane);
    RectT<int> clipped = clipToDocument(rect);
    // The smaller extent wins, so neither the document nor src is overrun. The first sample of src
    // lands on the clipped corner, which is where getChannel starts its channel.
    const int width = std::min(clipped.width(), src->width());
    const int height = std::min(clipped.height(), src->height());
    if (width < 1 || height < 1)
        return false;
    const int editorType = src->type();
    const int editorBytes = DS::channelTypeSize(editorType);
    const int hostBytes = DS::channelTypeSize(hostType);
    const int tilesAcross = (width + TileSize - 1) / TileSize;
    const int tilesDown = (height + TileSize - 1) / TileSize;
    // The alpha is walked with the tile and row numbers of src, so one of another size cannot be
    // matched. It is dropped, and the colour is then written everywhere.
    if (alpha && (alpha->width() != src->width() || alpha->height() != src->height()))
        alpha = nullptr;
    const int alphaType = alpha ? alpha->type() : 0;
    const int alphaBytes = alpha ? DS::channelTypeSize(alphaType) : 0;
    std::vector<unsigned char> converted, transparent;
    for (int ty = 0; ty < tilesDown; ++ty) {
        for (int tx = 0; tx < tilesAcross; ++tx) {
            const RectT<int> area(clipped.left + TileSize * tx, clipped.top + TileSize * ty,
                                  clipped.left + std::min(TileSize * tx + TileSize, width),
                                  clipped.top + std::min(TileSize * ty + TileSize, height));
            if (!toHostRect(area, r->outRect))
                return false;
            // Each call hands over the area written before it and opens the next. The last area
            // may still be held when this function returns, and after a failure the earlier areas
            // keep their new samples.
            if (myAdvanceState() != PI::noErr)
                return false;
            if (!r->outData)
                return false;
            const int n = area.width();
            prefetchRows(r->outData, r->outRowBytes, area.height(), std::size_t(n) * hostBytes, true);
            DS::DataChannel::TileReadOnly tile(src, ty * src->tilesAcross() + tx);
            const auto* tileBytes = static_cast<const unsigned char*>(tile.data());
            // Optional because a tile reader can only be opened when there is an alpha channel.
            std::optional<DS::DataChannel::TileReadOnly> alphaTile;
            if (alpha)
                alphaTile.emplace(alpha, ty * alpha->tilesAcross() + tx);
            for (int y = 0; y < area.height(); ++y) {
                auto* hostRow = static_cast<unsigned char*>(r->outData) + std::ptrdiff_t(y) * r->outRowBytes;
                if (tx + PrefetchTiles < tilesAcross)
                    prefetchRows(hostRow + std::size_t(PrefetchTiles) * n * hostBytes, 0, 1, std::size_t(n) * hostBytes,
                                 true);
                unsigned char* into = hostRow;
                if (alphaTile) {
                    transparentSamples(static_cast<const unsigned char*>(alphaTile->data()) +
                                           std::size_t(y) * TileSize * alphaBytes,
                                       alphaType, n, transparent);
                    // The detour through a buffer is taken only for rows with a transparent pixel;
                    // the others convert straight into the host's memory.
                    if (std::find(transparent.begin(), transparent.end(), 1) != transparent.end()) {
                        converted.resize(std::size_t(n) * hostBytes);
                        into = converted.data();
                    }
                }
                if (!convertMemoryNemro2Host(into, tileBytes + std::size_t(y) * TileSize * editorBytes,
                                             hostType, editorType, n))
                    return false;
                // Inversion follows the conversion because it works in the host's sample range;
                // getChannel inverts before converting for the same reason.
                if (isCMYK(channel))
                    invertHostSamples(into, hostType, n);
                // Copies only the pixels that are not transparent. With 8-bit alpha 255, 0, 255,
                // pixels 0 and 2 are written and pixel 1 keeps the host's sample.
                if (into != hostRow)
                    for (int i = 0; i < n; ++i)
                        if (!transparent[std::size_t(i)])
                            std::memcpy(hostRow + std::size_t(i) * hostBytes, into + std::size_t(i) * hostBytes,
                                        std::size_t(hostBytes));
            }
        }
    }
    return true;
}

} // namespace

bool putChannel(const DS::DataChannel* src, DS::Channel channel, const RectT<int>& rect)
{
    // Without an alpha every sample is written, also under transparent pixels.
    return putChannelUnder(src, channel, rect, nullptr);
}

bool Host2DataStorage(DS::PixelPlane& plane, const RectT<int>& rect, bool withAlpha)
{
    const DS::PixelFormat format = getPixelFormat(withAlpha);
    // Up to here the plane is untouched. A failure further down leaves it replaced and only partly
    // read, so the caller must not use its contents.
    if (format.count() == 0)
        return false;
    const RectT<int> clipped = clipToDocument(rect);
    {
        // The old plane goes before the new one is read, so the two are never held at once.
        DS::PixelPlane fresh(format, clipped.size(), DocumentProfile());
        plane.swap(fresh);
    }
    const DS::ChannelSet channels = format.channels();
    for (DS::Channel c : channels) {
        if (!getChannel(plane.channelReadWrite(c), c, clipped))
            return false;
    }
    return true;
}

bool DataStorage2Host(const DS::PixelPlane& plane, const RectT<int>& rect, bool keepUnderTransparent)
{
    const DS::ChannelSet channels = plane.channelSet(DS::ChannelFilter(7));
    // Where the host takes the alpha, its colour stays under the pixels made fully
    // transparent; a host whose alpha stays as it is gets every colour sample.
    const DS::DataChannel* alpha = keepUnderTransparent && hasAlphaChannel() && !readonlyAlphaChannel() &&
                                           plane.hasChannel(DS::Alpha)
                                       ? plane.channelReadOnly(DS::Alpha)
                                       : nullptr;
    for (DS::Channel c : channels) {
        // Alpha itself is sent without the rule: under its own mask the zeros would be held back,
        // and pixels made transparent would stay visible in the host.
        if (!putChannelUnder(plane.channelReadOnly(c), c, rect, isAlphaLike(c) ? nullptr : alpha))
            return false;
    }
    return true;
}

PI::OSErr myAdvanceState()
{
    // Gives an error code instead of calling through null; the transfers stop on anything but
    // noErr.
    if (!filterRecord() || !filterRecord()->advanceState)
        return PI::paramErr;
    return filterRecord()->advanceState();
}

void myDisposePIHandle(PI::Handle h)
{
    if (filterRecord() && filterRecord()->handleProcs && filterRecord()->handleProcs->disposeProc)
        filterRecord()->handleProcs->disposeProc(h);
}

PI::int32 myGetPIHandleSize(PI::Handle h)
{
    if (filterRecord() && filterRecord()->handleProcs && filterRecord()->handleProcs->getSizeProc)
        return filterRecord()->handleProcs->getSizeProc(h);
    // 0 reads as nothing to fetch, so hostProfileData returns without locking.
    return 0;
}

PI::Ptr myLockPIHandle(PI::Handle h, PI::Boolean moveHigh)
{
    if (filterRecord() && filterRecord()->handleProcs && filterRecord()->handleProcs->lockProc)
        return filterRecord()->handleProcs->lockProc(h, moveHigh);
    // Callers must test for null; a lock that succeeds needs a matching myUnlockPIHandle.
    return nullptr;
}

void myUnlockPIHandle(PI::Handle h)
{
    if (filterRecord() && filterRecord()->handleProcs && filterRecord()->handleProcs->unlockProc)
        filterRecord()->handleProcs->unlockProc(h);
}

void setSystemMessageHandler(SystemMessageHandler handler)
{
    // Stored atomically in the process's role, so it outlasts sessions; null brings back the
    // output to standard error.
    Nemro::Glue::editorRole().messageHandler.store(handler);
}

void systemShowMessage(const char* text)
{
    // Loaded once into a local, so a handler exchanged by another thread between test and call
    // cannot turn it into null.
    if (SystemMessageHandler handler = Nemro::Glue::editorRole().messageHandler.load()) {
        handler(text ? text : "");
        return;
    }
    std::fprintf(stderr, "RPC Error: %s\n", text ? text : "");
}

} // namespace Nemro::Host
