#include "RPC/glue/GlueRecord.h"

#include "RPC/RpcLog.h"
#include "RPC/RpcSlaveBroker.h"
#include "RPC/glue/GlueAPI.h"
#include "RPC/glue/GlueDescriptors.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Nemro::Glue {

using Nemro::Detail::RectT;
using Nemro::RPC::RpcMsgPad;
using Nemro::RPC::RpcSlaveBroker;
using Nemro::RPC::writeDebugLog;

std::int64_t filterData = 0;
std::int16_t filterResult = 0;
std::uint64_t descriptor_parameters_handle = 0;

namespace {

const char Source[] = "../RPC/GlueAPI";

PI::FilterRecord g_record{};
PI::PIDescriptorParameters g_descriptorParameters{};
unsigned char g_platformData[8] = {};
RectHolder g_holders[3];

RectT<int> toRect(const PI::Rect& r)
{
    return RectT<int>(r.left, r.top, r.right, r.bottom);
}

std::int64_t roundUp64(std::int64_t v)
{
    return (v + 63) / 64 * 64;
}

std::int64_t roundDown64(std::int64_t v)
{
    return v >= 0 ? v / 64 * 64 : -((-v + 63) / 64 * 64);
}

// Byte-swaps the 2- or 4-byte samples of a holder when the two processes differ in byte order.
void fixBuffer(RectHolder& holder, bool mask)
{
    if (mask || !RpcSlaveBroker::pixel_data_swap_needed())
        return;
    const int mode = g_record.imageMode;
    std::vector<unsigned char>& b = holder.buffer();
    if (mode >= 10 && mode <= 13) {
        for (std::size_t i = 0; i + 1 < b.size(); i += 2)
            std::swap(b[i], b[i + 1]);
    } else if (mode == 16 || mode == 17) {
        for (std::size_t i = 0; i + 3 < b.size(); i += 4) {
            std::swap(b[i], b[i + 3]);
            std::swap(b[i + 1], b[i + 2]);
        }
    }
}

// The area the host can deliver pixels from, in the record's coordinates.
RectT<std::int64_t> allowedArea()
{
    const PI::FilterRecord& r = g_record;
    if (r.floatCoord.h || r.floatCoord.v || r.wholeSize.h || r.wholeSize.v)
        return {-std::int64_t(r.floatCoord.h), -std::int64_t(r.floatCoord.v),
                std::int64_t(r.wholeSize.h) - r.floatCoord.h, std::int64_t(r.wholeSize.v) - r.floatCoord.v};
    if (r.imageSize.h || r.imageSize.v)
        return {0, 0, r.imageSize.h, r.imageSize.v};
    return {r.filterRect.left, r.filterRect.top, r.filterRect.right, r.filterRect.bottom};
}

// Grows a request to whole tiles and then to as many columns and rows as fit one data area.
RectT<int> prefetchRect(const RectT<int>& rect, int low, int high)
{
    const RectT<std::int64_t> allowed = allowedArea();
    const bool inside = rect.left >= allowed.left && rect.top >= allowed.top &&
                        rect.right <= allowed.right && rect.bottom <= allowed.bottom;
    if (!inside)
        return rect;
    const std::int64_t s = bytesPerChannel();
    const std::int64_t p = s * (std::int64_t(high) - low + 1);
    if (p <= 0)
        return rect;
    const std::int64_t M = RpcMsgPad::MaxDataSize;
    const std::int64_t R = std::min<std::int64_t>(roundUp64(rect.right), allowed.right);
    const std::int64_t B = std::min<std::int64_t>(roundUp64(rect.bottom), allowed.bottom);
    const std::int64_t column = (B - rect.top) * p;
    const std::int64_t total = (R - rect.left) * column;
    if (column <= 0 || total >= M)
        return rect;

    std::int64_t cols = M / column;
    if (rect.left + cols >= allowed.right) {
        cols = allowed.right - rect.left;
    } else if (roundDown64(rect.left + cols) >= rect.right) {
        cols = roundDown64(rect.left + cols) - rect.left;
    }
    if (cols <= 0)
        return rect;
    const std::int64_t rows = M / (p * cols);
    std::int64_t height = B - rect.top;
    if (rows > height) {
        if (rect.top + rows > allowed.bottom)
            height = allowed.bottom - rect.top;
        else if (roundDown64(rect.top + rows) >= rect.bottom)
            height = roundDown64(rect.top + rows) - rect.top;
    }
    const RectT<std::int64_t> grown(rect.left, rect.top, rect.left + cols, rect.top + height);
    const bool contains = grown.left <= rect.left && grown.top <= rect.top &&
                          grown.right >= rect.right && grown.bottom >= rect.bottom &&
                          grown.right <= INT32_MAX && grown.bottom <= INT32_MAX;
    if (!contains) {
        writeDebugLog(" checkLoadRectData : logic error\n");
        return rect;
    }
    const RectT<int> result(int(grown.left), int(grown.top), int(grown.right), int(grown.bottom));
    writeDebugLog("checkLoadRectData: expand rect from [%d,%d:%d,%d] to [%d,%d:%d,%d]\n", rect.left,
                  rect.top, rect.right, rect.bottom, result.left, result.top, result.right,
                  result.bottom);
    return result;
}

bool loadRectData(int rectNum, const RectT<int>& requested, int low, int high)
{
    NEMRO_RPC_ASSERT(unsigned(rectNum) < 3U, Source, "loadRectData", "unsigned( rectNum ) < 3U");
    if (requested.isEmpty())
        return true;
    RectHolder& holder = g_holders[rectNum];
    if (holder.haveData(requested, low, high))
        return true;

    const bool mask = rectNum == Nemro::RPC::RPC_MaskRect;
    const RectT<int> rect = mask ? requested : prefetchRect(requested, low, high);
    if (!holder.setRect(rect, low, high, mask ? 1 : 0)) {
        writeDebugLog("Nemro::Glue::loadRectData() : request beyond the channel's limits\n");
        return false;
    }
    writeDebugLog("Nemro::Glue::loadRectData( %d ) : [%d,%d,%d,%d] [%d:%d]\n", rectNum, rect.left,
                  rect.top, rect.right, rect.bottom, low, high);
    Nemro::RPC::Msg_RectData request;
    request.left = rect.left;
    request.top = rect.top;
    request.bottom = rect.bottom;
    request.right = rect.right;
    request.loPlane = static_cast<std::uint8_t>(low);
    request.hiPlane = static_cast<std::uint8_t>(high);
    request.rectNumber = static_cast<std::uint8_t>(rectNum);
    if (!RpcSlaveBroker::send_message(Nemro::RPC::S2M_GetRectData, request)) {
        writeDebugLog("Nemro::Glue::loadRectData() : S2M_GetRectData failed\n");
        holder.reset();
        return false;
    }
    NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == Nemro::RPC::M2S_DataStream, Source,
                     "loadRectData", "message_code() == M2S_DataStream");
    std::vector<unsigned char>& buf = holder.buffer();
    if (buf.empty() || !RpcSlaveBroker::receive_data_block(buf.data(), buf.size())) {
        holder.reset();
        return false;
    }
    fixBuffer(holder, mask);
    return true;
}

void fixPointers()
{
    PI::FilterRecord& r = g_record;
    const RectT<int> maskR = toRect(r.maskRect);
    if (maskR.isEmpty()) {
        r.maskData = nullptr;
        r.maskRowBytes = 0;
    } else {
        RectHolder& h = g_holders[Nemro::RPC::RPC_MaskRect];
        NEMRO_RPC_ASSERT(h.haveData(maskR, 0, 0), Source, "fixPointers",
                         "rectData[ RPC_MaskRect ].haveData( maskR, 0, 0 )");
        r.maskRowBytes = h.rect().width();
        r.maskData = h.dataPtr(maskR.left, maskR.top, 0);
    }

    const RectT<int> inR = toRect(r.inRect);
    if (inR.isEmpty()) {
        r.inData = nullptr;
        r.inRowBytes = r.inColumnBytes = r.inPlaneBytes = 0;
    } else {
        RectHolder& h = g_holders[Nemro::RPC::RPC_InRect];
        NEMRO_RPC_ASSERT(h.haveData(inR, r.inLoPlane, r.inHiPlane), Source, "fixPointers",
                         "rectData[ RPC_InRect ].haveData( inR, filterRecord->inLoPlane, filterRecord->inHiPlane )");
        r.inPlaneBytes = h.sampleBytes();
        r.inColumnBytes = h.sampleBytes() * (h.high() - h.low() + 1);
        r.inRowBytes = h.rect().width() * r.inColumnBytes;
        r.inData = h.dataPtr(inR.left, inR.top, r.inLoPlane);
    }

    const RectT<int> outR = toRect(r.outRect);
    if (outR.isEmpty()) {
        r.outData = nullptr;
        r.outRowBytes = r.outColumnBytes = r.outPlaneBytes = 0;
    } else {
        RectHolder& h = g_holders[Nemro::RPC::RPC_OutRect];
        NEMRO_RPC_ASSERT(h.haveData(outR, r.outLoPlane, r.outHiPlane), Source, "fixPointers",
                         "rectData[ RPC_OutRect ].haveData( outR, filterRecord->outLoPlane, filterRecord->outHiPlane )");
        r.outPlaneBytes = h.sampleBytes();
        r.outColumnBytes = h.sampleBytes() * (h.high() - h.low() + 1);
        r.outRowBytes = h.rect().width() * r.outColumnBytes;
        r.outData = h.dataPtr(outR.left, outR.top, r.outLoPlane);
    }
}

} // namespace

FilterRecordBlock& filterRecord()
{
    static FilterRecordBlock block = [] {
        FilterRecordBlock b;
        b.record = &g_record;
        fillHostProcs(b);
        fillDescriptorProcs(b);
        return b;
    }();
    return block;
}

PI::FilterRecord* emulatedRecord()
{
    return filterRecord().record;
}

RectHolder& rectData(int rectNumber)
{
    return g_holders[rectNumber];
}

int bytesPerChannel()
{
    return Nemro::RPC::bytesPerChannelOfMode(g_record.imageMode);
}

void initFilterRecord(const Nemro::RPC::Msg_FilterRecord& m)
{
    FilterRecordBlock& block = filterRecord();
    filterData = m.data;
    filterResult = m.result;

    std::memset(static_cast<void*>(&g_record), 0, sizeof g_record);
    std::memset(g_platformData, 0, sizeof g_platformData);
    block.record = &g_record;
    g_record.platformData = g_platformData;

    writeDebugLog("Nemro::Glue::initFilterRecord():\n  descriptor parameters : %d\n  advance state         : %d\n"
                  "  channel port procs    : %d\n  color services        : %d\n  handle procs          : %d\n"
                  "  image services        : %d\n  property procs        : %d\n  resource procs        : %d\n"
                  "  SPBasic suite         : %d\n\n  parameters : %p\n  image size : %d x %d\n  planes     : %d\n",
                  m.hasDescriptorParameters, m.hasAdvanceState, m.hasChannelPortProcs,
                  m.hasColorServices, m.hasHandleProcs, m.hasImageServicesProcs, m.hasPropertyProcs,
                  m.hasResourceProcs, m.hasSPBasic,
                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(m.parameters))),
                  m.imageSizeH, m.imageSizeV, m.planes);

    g_record.descriptorParameters = m.hasDescriptorParameters == 1 ? &g_descriptorParameters : nullptr;
    std::string error;
    if (!Nemro::RPC::decodeFilterRecord(m, g_record, &error)) {
        std::memset(static_cast<void*>(&g_record), 0, sizeof g_record);
        g_record.platformData = g_platformData;
        throw std::runtime_error(error.empty() ? "filter record snapshot refused" : error);
    }

    g_record.abortProc = &glueTestAbort;
    g_record.progressProc = &glueProgress;
    g_record.hostProc = &glueHostProc;
    g_record.bufferProcs = &block.bufferProcs;
    g_record.processEvent = &glueProcessEvent;
    g_record.displayPixels = &glueDisplayPixels;
    g_record.advanceState = &glueAdvanceState;
    g_record.getPropertyObsolete = block.propertyProcs.getPropertyProc;
    g_record.resourceProcs = m.hasResourceProcs == 1 ? &block.resourceProcs : nullptr;
    g_record.handleProcs = m.hasHandleProcs == 1 ? &block.handleProcs : nullptr;
    g_record.colorServices = m.hasColorServices == 1 ? &glueColorServices : nullptr;
    g_record.imageServicesProcs = m.hasImageServicesProcs == 1 ? &block.imageServicesProcs : nullptr;
    g_record.propertyProcs = m.hasPropertyProcs == 1 ? &block.propertyProcs : nullptr;
    g_record.channelPortProcs = m.hasChannelPortProcs == 1 ? &block.channelPortProcs : nullptr;
    g_record.sSPBasic = m.hasSPBasic == 1 ? &block.basicSuite : nullptr;

    if (g_record.descriptorParameters) {
        descriptor_parameters_handle = m.descriptor;
        g_descriptorParameters.descriptor = m.descriptor != 0 ? SPD_ReadedList : nullptr;
        g_descriptorParameters.readDescriptorProcs = &block.readDescriptorProcs;
        g_descriptorParameters.writeDescriptorProcs = &block.writeDescriptorProcs;
        writeDebugLog("glue descriptorParameters descriptor = %p playInfo = %d recordInfo = %d\n",
                      static_cast<void*>(g_descriptorParameters.descriptor),
                      g_descriptorParameters.playInfo, g_descriptorParameters.recordInfo);
    } else {
        descriptor_parameters_handle = 0;
    }
}

void initFilterRecordChanges(Nemro::RPC::Msg_FilterRecordChanges& message)
{
    Nemro::RPC::encodeFilterRecordChanges(g_record, descriptor_parameters_handle, message);
    if (g_record.descriptorParameters)
        writeDebugLog("glue FR changes descriptor = %p playInfo = %d recordInfo = %d\n",
                      reinterpret_cast<void*>(static_cast<std::uintptr_t>(descriptor_parameters_handle)),
                      g_record.descriptorParameters->playInfo, g_record.descriptorParameters->recordInfo);
}

void initAboutRecord(PI::AboutRecord* record)
{
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    std::memset(g_platformData, 0, sizeof g_platformData);
    record->platformData = g_platformData;
    record->sSPBasic = GetBasicSuitePtr();
}

PI::SPBasicSuite* GetBasicSuitePtr()
{
    return &filterRecord().basicSuite;
}

// ---- rectangle holders --------------------------------------------------------------------

bool RectHolder::setRect(const RectT<int>& rect, int low, int high, int bytesPerSample)
{
    rect_ = rect;
    low_ = low;
    high_ = high;
    override_ = bytesPerSample;
    int s = bytesPerSample;
    if (s == 0) {
        NEMRO_RPC_ASSERT(emulatedRecord(), Source, "bytesPerChannel", "filterRecord");
        s = bytesPerChannel();
    }
    sampleBytes_ = s;
    // The request travels with 8-bit plane numbers and as one data stream of at most 1 GiB;
    // anything beyond is refused here instead of being cut or allocated.
    const std::int64_t width = rect.isEmpty() ? 0 : std::int64_t(rect.right) - rect.left;
    const std::int64_t height = rect.isEmpty() ? 0 : std::int64_t(rect.bottom) - rect.top;
    const std::int64_t planes = std::int64_t(high) + 1 - low;
    const bool planesOk = low >= 0 && high <= 255 && planes >= 1;
    const std::int64_t size = planesOk ? height * width * planes * s : 0;
    if (!planesOk || s <= 0 || size > std::int64_t(RpcMsgPad::MaxDataStreamSize)) {
        reset();
        return false;
    }
    buf_.assign(static_cast<std::size_t>(size), 0);
    writeDebugLog("RectHolder::setRect() done\n    rect_ = (%d,%d,%d,%d) %d:%d [%d]\n", rect.left,
                  rect.top, rect.right, rect.bottom, low, high, static_cast<int>(size));
    return true;
}

unsigned char* RectHolder::dataPtr(int x, int y, int plane)
{
    const std::int64_t width = rect_.width();
    const std::int64_t offset =
        std::int64_t(sampleBytes_) *
        ((plane - low_) + (std::int64_t(high_) - low_ + 1) * ((x - rect_.left) + width * (y - rect_.top)));
    return buf_.data() + offset;
}

bool RectHolder::haveData(const RectT<int>& rect, int low, int high) const
{
    return !buf_.empty() && low >= low_ && high <= high_ && low <= high && rect_.contains(rect);
}

void RectHolder::reset()
{
    rect_ = RectT<int>(0, 0, 0, 0);
    low_ = high_ = 0;
    buf_.clear();
    buf_.shrink_to_fit();
}

// ---- transfers -----------------------------------------------------------------------------

bool syncRectsLoad()
{
    PI::FilterRecord& r = g_record;
    if (!loadRectData(Nemro::RPC::RPC_MaskRect, toRect(r.maskRect), 0, 0))
        return false;
    if (!loadRectData(Nemro::RPC::RPC_OutRect, toRect(r.outRect), r.outLoPlane, r.outHiPlane))
        return false;
    if (!loadRectData(Nemro::RPC::RPC_InRect, toRect(r.inRect), r.inLoPlane, r.inHiPlane))
        return false;
    fixPointers();
    return true;
}

bool syncRectsSave(bool force)
{
    PI::FilterRecord& r = g_record;
    RectHolder& holder = g_holders[Nemro::RPC::RPC_OutRect];
    if (holder.rect().isEmpty())
        return true;
    const RectT<int> outR = toRect(r.outRect);
    if (!force) {
        const RectT<int>& held = holder.rect();
        const bool same = held.left == outR.left && held.top == outR.top &&
                          held.right == outR.right && held.bottom == outR.bottom;
        if (same || outR.isEmpty() || holder.haveData(outR, r.outLoPlane, r.outHiPlane))
            return true;
    }
    const RectT<int> rect = holder.rect();
    writeDebugLog("Nemro::Glue::saveOutRectData() : [%d,%d,%d,%d] [%d:%d]\n", rect.left, rect.top,
                  rect.right, rect.bottom, holder.low(), holder.high());
    Nemro::RPC::Msg_RectData request;
    request.left = rect.left;
    request.top = rect.top;
    request.bottom = rect.bottom;
    request.right = rect.right;
    request.loPlane = static_cast<std::uint8_t>(holder.low());
    request.hiPlane = static_cast<std::uint8_t>(holder.high());
    request.rectNumber = Nemro::RPC::RPC_OutRect;
    if (!RpcSlaveBroker::send_message(Nemro::RPC::S2M_SetRectData, request)) {
        Nemro::RPC::showErrorToUser("Nemro::Glue::saveOutRectData() : S2M_SetRectData failed\n");
        return false;
    }
    NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == Nemro::RPC::M2S_ClearToSend, Source,
                     "saveOutRectData", "message_code() == M2S_ClearToSend");
    fixBuffer(holder, false);
    std::vector<unsigned char>& buf = holder.buffer();
    if (!RpcSlaveBroker::send_data_block(buf.data(), buf.size())) {
        Nemro::RPC::showErrorToUser("Nemro::Glue::saveOutRectData() : send_data_block() failed\n");
        return false;
    }
    NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == Nemro::RPC::M2S_Void, Source,
                     "saveOutRectData", "message_code() == M2S_Void");
    holder.reset();
    return true;
}

PI::OSErr glueAdvanceState()
{
    if (!syncRectsSave(false)) {
        writeDebugLog("glueAdvanceState() : syncRectsSave error\n");
        return PI::paramErr;
    }
    if (!syncRectsLoad()) {
        writeDebugLog("glueAdvanceState() : syncRectsLoad error\n");
        return PI::paramErr;
    }
    return PI::noErr;
}

} // namespace Nemro::Glue
