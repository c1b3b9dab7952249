// The editor's requests that the plug-in serves from the host, read from the shared file:
// handles, resources, properties, colour services, suites, descriptors and the host image
// requests (rectangles and planes of the image, through the host's advanceState). The host
// here is a stand-in record for a 300 x 200 RGB image with alpha, 8-bit. A hostile request
// gives an error reply or a refused request, never a crash or a read outside the image.
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include "FuzzChannel.h"
#include "plugin/Thunk.h"
#include "plugin/ThunkSession.h"

using namespace Nemro::Platform;

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

constexpr int kWidth = 300, kHeight = 200, kPlanes = 4;
std::vector<unsigned char> g_image(size_t(kWidth) * kHeight * kPlanes, 0x5A);
std::vector<unsigned char> g_in, g_out;

FilterRecord g_record{};

// Hands out the requested rectangles of the image, interleaved, as a host does.
OSErr advanceState()
{
    FilterRecord& r = g_record;
    auto fill = [](const Rect& rect, int lo, int hi, std::vector<unsigned char>& buffer, void*& data, int32& rowBytes) {
        const int w = rect.right - rect.left, h = rect.bottom - rect.top, planes = hi - lo + 1;
        if (w <= 0 || h <= 0 || planes <= 0) {
            data = nullptr;
            rowBytes = 0;
            return noErr;
        }
        if (rect.left < 0 || rect.top < 0 || rect.right > kWidth || rect.bottom > kHeight || lo < 0 || hi >= kPlanes)
            return OSErr(paramErr);
        buffer.assign(size_t(w) * h * planes, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int p = 0; p < planes; ++p)
                    buffer[(size_t(y) * w + x) * planes + p] =
                        g_image[(size_t(rect.top + y) * kWidth + rect.left + x) * kPlanes + lo + p];
        data = buffer.data();
        rowBytes = w * planes;
        return noErr;
    };
    OSErr e = fill(r.inRect, r.inLoPlane, r.inHiPlane, g_in, r.inData, r.inRowBytes);
    if (e != noErr) return e;
    return fill(r.outRect, r.outLoPlane, r.outHiPlane, g_out, r.outData, r.outRowBytes);
}

void resetRecord()
{
    std::memset(static_cast<void*>(&g_record), 0, sizeof g_record);
    g_record.imageSize = Point{kHeight, kWidth};
    g_record.wholeSize = g_record.imageSize;
    g_record.planes = kPlanes;
    g_record.filterRect = Rect{0, 0, kHeight, kWidth};
    g_record.imageMode = 3;  // RGB
    g_record.depth = 8;
    g_record.inLayerPlanes = 3;
    g_record.inTransparencyMask = 1;
    g_record.outLayerPlanes = 3;
    g_record.outTransparencyMask = 1;
    g_record.advanceState = &advanceState;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (qInstallMessageHandler(&quiet), true);
    (void)once;
    Nemro::RPC::RpcMsgPad* pad = FuzzChannel::open();
    if (!FuzzChannel::place(pad, data, size)) return 0;
    resetRecord();
    Nemro::Thunk::session().hostFilterRecord = &g_record;
    try {
        (void)Nemro::Thunk::serveRequest(int(FuzzChannel::word(data, size, 0)));
    } catch (...) {
        // A refused request ends the selector with an error; that is the expected outcome.
    }
    Nemro::Thunk::session().hostFilterRecord = nullptr;
    // S2M_Return ends the selector, which may close the channel; the next input opens it again.
    if (Nemro::RPC::RpcMasterBroker::pad() == pad) {
        FuzzChannel::drain(pad->slave_semaphore_);
        FuzzChannel::drain(pad->master_semaphore_);
    }
    return 0;
}
