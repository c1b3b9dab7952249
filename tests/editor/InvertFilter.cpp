#include "InvertFilter.h"

#include "RPC/glue/HostExchange.h"
#include "datastorage/pixels/PixelPlane.h"

#include <cstring>

namespace TestEditor {

namespace PI = Nemro::Platform;
namespace DS = Nemro::DataStorage;

namespace {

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

void clearRects(PI::FilterRecord* r)
{
    r->inRect = r->outRect = r->maskRect = PI::Rect{0, 0, 0, 0};
}

enum class Mode { Identity, Invert, Cancel };

void run(std::int16_t selector, void* record, std::int16_t* result, Mode mode)
{
    auto* r = static_cast<PI::FilterRecord*>(record);
    Nemro::Host::filterRecord = r;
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
        *result = PI::userCanceledErr;
        DS::PixelPlane plane;
        const auto bounds = Nemro::Host::documentBounds();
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
    Nemro::Host::filterRecord = nullptr;
}

} // namespace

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
