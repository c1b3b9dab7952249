/*
 * Answers a host's filter selectors with a small test filter. The entry points forward to one
 * dispatcher with a fixed mode, and its Start case does the pixel work. Start goes one of two
 * ways, chosen by a file-wide walk: it asks the host for one area and plane at a time through
 * advanceState, or it moves the document into a pixel plane and back through the host exchange.
 * The walk has to be set before the Start it should affect. The record is registered with the host
 * functions for the length of each call.
 */
#include "InvertFilter.h"

#include "RPC/glue/HostExchange.h"
#include "datastorage/pixels/PixelPlane.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

namespace TestEditor {

namespace PI = Nemro::Platform;
namespace DS = Nemro::DataStorage;

namespace {

// Inverts in place over whole tiles of 4096 samples, without clipping to the document's bounds.
// Integer samples use the full range of their type, so 8-bit 200 becomes 55 and 16-bit 65535
// becomes 0, unlike copyRows, where 16-bit samples end at 32768.
void invertChannel(DS::DataChannel& channel)
{
    for (int n = 0; n < channel.tileCount(); ++n) {
        DS::DataChannel::TileReadWrite tile(&channel, n);
        const int count = 64 * 64;
        switch (channel.type()) {
        case DS::TypeUInt8:
            for (int i = 0; i < count; ++i)
                tile.dataT<std::uint8_t>()[i] = static_cast<std::uint8_t>(255 - tile.dataT<std::uint8_t>()[i]);
            break;
        case DS::TypeUInt16:
            for (int i = 0; i < count; ++i)
                tile.dataT<std::uint16_t>()[i] = static_cast<std::uint16_t>(65535 - tile.dataT<std::uint16_t>()[i]);
            break;
        case DS::TypeFloat:
            for (int i = 0; i < count; ++i)
                tile.dataT<float>()[i] = 1.0f - tile.dataT<float>()[i];
            break;
        default:
            break;
        }
    }
}

// In the filter protocol, empty rectangles tell the host that no further area is wanted, which
// ends its series of Continue calls.
void clearRects(PI::FilterRecord* r)
{
    r->inRect = r->outRect = r->maskRect = PI::Rect{0, 0, 0, 0};
}

enum class Mode { Identity, Invert, Cancel };

// Shared by all entry points and read only in Start; a plain variable without locking.
Walk g_walk = Walk::Exchange;

// Planes with an index at or above this count are treated as alpha. Modes not listed, RGB among
// them, count as three colours.
int colorPlanesOf(int imageMode)
{
    switch (imageMode) {
    case PI::plugInModeGrayScale:
    case PI::plugInModeGray16:
    case PI::plugInModeGray32:
        return 1;
    case PI::plugInModeCMYKColor:
    case PI::plugInModeCMYK64:
        return 4;
    default:
        return 3;
    }
}

// Copies the rows of one plane from the record's input to its output; with a range, each sample v
// becomes range - v (0 for 16-bit samples above 32768).
template <typename T>
void copyRows(PI::FilterRecord* r, int width, int height, unsigned range)
{
    // The distances come from the record, in bytes and separately for each side, so input and
    // output may differ in interleaving and row padding.
    const std::ptrdiff_t inStep = r->inColumnBytes, outStep = r->outColumnBytes;
    for (int y = 0; y < height; ++y) {
        const auto* in = static_cast<const unsigned char*>(r->inData) + std::ptrdiff_t(y) * r->inRowBytes;
        auto* out = static_cast<unsigned char*>(r->outData) + std::ptrdiff_t(y) * r->outRowBytes;
        for (int x = 0; x < width; ++x, in += inStep, out += outStep) {
            T v;
            // memcpy lets a sample lie at any byte address, whatever the alignment of T.
            std::memcpy(&v, in, sizeof v);
            if constexpr (std::is_same_v<T, float>) {
                // For float samples range is only a switch; the inversion is against 1.0.
                if (range)
                    v = 1.0f - v;
            } else if (range) {
                // With range 32768, 10000 becomes 22768. Without the test, 40000 would wrap round
                // to 58304 instead of giving 0.
                v = static_cast<T>(v >= range ? 0 : range - v);
            }
            std::memcpy(out, &v, sizeof v);
        }
    }
}

// One advanceState step: the area's plane goes from input to output, inverted in the host's
// sample range when invert is set.
bool processArea(PI::FilterRecord* r, const PI::Rect& area, int plane, bool invert)
{
    // The rectangles and planes must be set before advanceState, which takes its request from them
    // and supplies the buffers that copyRows uses. Low and high plane are equal, so each step
    // carries one plane.
    r->inRect = r->outRect = area;
    r->inLoPlane = r->inHiPlane = r->outLoPlane = r->outHiPlane = static_cast<PI::int16>(plane);
    r->maskRect = PI::Rect{0, 0, 0, 0};
    if (r->advanceState() != PI::noErr || !r->inData || !r->outData)
        return false;
    const int width = area.right - area.left;
    switch (r->inPlaneBytes) {
    case 1:
        copyRows<std::uint8_t>(r, width, area.bottom - area.top, invert ? 255u : 0u);
        break;
    case 2:
        copyRows<std::uint16_t>(r, width, area.bottom - area.top, invert ? 32768u : 0u);
        break;
    default:
        copyRows<float>(r, width, area.bottom - area.top, invert ? 1u : 0u);
        break;
    }
    return true;
}

// Stops at the first step that fails; areas already copied to the output stay as they are.
bool walkRecord(PI::FilterRecord* r, Walk walk, bool invert)
{
    const int width = r->filterRect.right - r->filterRect.left;
    const int height = r->filterRect.bottom - r->filterRect.top;
    const int planes = r->planes;
    const int colors = colorPlanesOf(r->imageMode);
    auto tile = [&](int tx, int ty) {
        PI::Rect a;
        a.left = static_cast<PI::int16>(r->filterRect.left + 64 * tx);
        a.top = static_cast<PI::int16>(r->filterRect.top + 64 * ty);
        // The last column and row of tiles are cut at the image edge: with a width of 150, tile 2
        // runs from 128 to 150, not to 192.
        a.right = static_cast<PI::int16>(r->filterRect.left + std::min(64 * tx + 64, width));
        a.bottom = static_cast<PI::int16>(r->filterRect.top + std::min(64 * ty + 64, height));
        return a;
    };
    // Rounds up so that a partial tile counts: 150 gives 3 across, 70 gives 2 down.
    const int across = (width + 63) / 64, down = (height + 63) / 64;
    switch (walk) {
    case Walk::Whole:
        for (int p = 0; p < planes; ++p)
            if (!processArea(r, r->filterRect, p, invert && p < colors))
                return false;
        return true;
    case Walk::TilesPlanesInner:
        for (int ty = 0; ty < down; ++ty)
            for (int tx = 0; tx < across; ++tx)
                for (int p = 0; p < planes; ++p)
                    if (!processArea(r, tile(tx, ty), p, invert && p < colors))
                        return false;
        return true;
    case Walk::TilesPlanesOuter:
        for (int p = 0; p < planes; ++p)
            for (int ty = 0; ty < down; ++ty)
                for (int tx = 0; tx < across; ++tx)
                    if (!processArea(r, tile(tx, ty), p, invert && p < colors))
                        return false;
        return true;
    // This walk has no advanceState form; run handles it before calling here.
    case Walk::Exchange:
        break;
    }
    return false;
}

// Continue and Finish leave the result as the caller set it; every other selector writes it.
void run(std::int16_t selector, void* record, std::int16_t* result, Mode mode)
{
    auto* r = static_cast<PI::FilterRecord*>(record);
    Nemro::Host::setFilterRecord(r);
    switch (selector) {
    case PI::filterSelectorAbout:
    case PI::filterSelectorParameters:
        *result = 0;
        break;
    case PI::filterSelectorPrepare:
        r->maxSpace = 20971520;
        r->bufferSpace = 0;
        *result = 0;
        break;
    case PI::filterSelectorStart: {
        // Cancel mode takes the exchange route whatever the walk, because it has to read the image
        // and still end as cancelled.
        if (g_walk != Walk::Exchange && mode != Mode::Cancel) {
            *result = walkRecord(r, g_walk, mode == Mode::Invert) ? 0 : PI::paramErr;
            clearRects(r);
            break;
        }
        *result = PI::userCanceledErr;
        // QUORVANE_TEST_PROFILE_OUT: the host's profile bytes as they reached the editor.
        if (const char* path = std::getenv("QUORVANE_TEST_PROFILE_OUT")) {
            const std::vector<unsigned char>& bytes = Nemro::Host::hostProfileData();
            if (std::FILE* f = std::fopen(path, "wb")) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
        }
        DS::PixelPlane plane;
        const auto bounds = Nemro::Host::documentBounds();
        // The read comes first in the condition, so Cancel mode performs it too. The result was
        // preset to userCanceledErr and becomes 0 only after the write back succeeds, so a failed
        // transfer also ends as a cancel.
        if (Nemro::Host::Host2DataStorage(plane, bounds, false) && mode != Mode::Cancel) {
            if (mode == Mode::Invert) {
                for (DS::Channel c : plane.channelSet(DS::FilterColor))
                    invertChannel(*plane.channelReadWrite(c));
            }
            if (Nemro::Host::DataStorage2Host(plane, bounds))
                *result = 0;
        }
        clearRects(r);
        break;
    }
    case PI::filterSelectorContinue:
        clearRects(r);
        break;
    case PI::filterSelectorFinish:
        break;
    default:
        *result = PI::filterBadParameters;
        break;
    }
    // Withdraws the record, which belongs to the caller, so that no later host call uses it after
    // this selector returns.
    Nemro::Host::setFilterRecord(nullptr);
}

} // namespace

// The comparison is case-sensitive and name must not be null. For an unknown name walk keeps its
// old value.
bool walkFromName(const char* name, Walk& walk)
{
    static const struct {
        const char* name;
        Walk walk;
    } names[] = {{"exchange", Walk::Exchange},
                 {"whole", Walk::Whole},
                 {"tiles-planes-inner", Walk::TilesPlanesInner},
                 {"tiles-planes-outer", Walk::TilesPlanesOuter}};
    for (const auto& n : names)
        if (std::strcmp(name, n.name) == 0) {
            walk = n.walk;
            return true;
        }
    return false;
}

void setWalk(Walk walk)
{
    g_walk = walk;
}

// The data pointer is ignored here and in the other entry points: the filter keeps nothing in it
// between selectors.
void invertEntryPoint(std::int16_t selector, void* record, std::intptr_t*, std::int16_t* result)
{
    run(selector, record, result, Mode::Invert);
}

void identityEntryPoint(std::int16_t selector, void* record, std::intptr_t*, std::int16_t* result)
{
    run(selector, record, result, Mode::Identity);
}

void cancelEntryPoint(std::int16_t selector, void* record, std::intptr_t*, std::int16_t* result)
{
    run(selector, record, result, Mode::Cancel);
}

} // namespace TestEditor
