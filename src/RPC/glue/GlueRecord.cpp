/*
 * Keeps a filter record in the editor whose pixel pointers lead into blocks copied from the host
 * over the channel. initFilterRecord rebuilds the record from the host's snapshot, and
 * initFilterRecordChanges encodes what goes back. In between, glueAdvanceState serves the
 * rectangles and planes set in the record: output that no longer fits is written back, the mask,
 * output and input areas are loaded, and fixPointers aims the record at them. Blocks and record
 * are shared through session(), and output reaches the host only when its block is saved, so
 * syncRectsSave(true) is needed to deliver the rest.
 */
#include "RPC/glue/GlueRecord.h"

#include "RPC/RpcLog.h"
#include "RPC/RpcSlaveBroker.h"
#include "RPC/glue/GlueAPI.h"
#include "RPC/glue/GlueDescriptors.h"
#include "RPC/glue/GlueSession.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace Nemro::Glue {

using Nemro::Detail::RectT;
using Nemro::RPC::RpcMsgPad;
using Nemro::RPC::RpcSlaveBroker;
using Nemro::RPC::writeDebugLog;

namespace {

const char kRecordSource[] = "../RPC/GlueAPI";


RectT<int> toRect(const PI::Rect& r)
{
    return RectT<int>(r.left, r.top, r.right, r.bottom);
}

std::int64_t roundUp64(std::int64_t v)
{
    // Next multiple of 64 for a v from 0 up: 65 gives 128 and 64 stays 64.
    return (v + 63) / 64 * 64;
}

std::int64_t roundDown64(std::int64_t v)
{
    // Division truncates toward zero, so a negative value is rounded on its magnitude: -1 gives
    // -64, while 130 gives 128. Coordinates can be negative because allowedArea() may start below
    // zero.
    return v >= 0 ? v / 64 * 64 : -((-v + 63) / 64 * 64);
}

// Byte-swaps the 2- or 4-byte samples of a holder when the two processes differ in byte order.
void fixBuffer(RectHolder& holder, bool mask)
{
    if (mask || !RpcSlaveBroker::pixel_data_swap_needed())
        return;
    const int mode = session().record.imageMode;
    std::vector<unsigned char>& b = holder.buffer();
    // Bytes 1 2 become 2 1 in the first group of modes and 1 2 3 4 become 4 3 2 1 in the second;
    // buffers of other modes stay as they are. Swapping twice restores the data, so loading and
    // saving share this function.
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
    const PI::FilterRecord& r = session().record;
    // The record's origin lies floatCoord inside the whole image, so the whole image starts at
    // minus that offset. With floatCoord h 10, v 20 and wholeSize h 100, v 80 the area is left
    // -10, top -20, right 90, bottom 60. When these fields are all zero, imageSize is tried next
    // and filterRect last.
    if (r.floatCoord.h || r.floatCoord.v || r.wholeSize.h || r.wholeSize.v)
        return {-std::int64_t(r.floatCoord.h), -std::int64_t(r.floatCoord.v),
                std::int64_t(r.wholeSize.h) - r.floatCoord.h, std::int64_t(r.wholeSize.v) - r.floatCoord.v};
    if (r.imageSize.h || r.imageSize.v)
        return {0, 0, r.imageSize.h, r.imageSize.v};
    return {r.filterRect.left, r.filterRect.top, r.filterRect.right, r.filterRect.bottom};
}

// Grows a request to whole tiles and then to as many columns and rows as fit one data area;
// `sampleBytes` is the holder's bytes a sample (1 for the mask).
RectT<int> prefetchRect(const RectT<int>& rect, int low, int high, std::int64_t sampleBytes)
{
    const RectT<std::int64_t> allowed = allowedArea();
    const bool inside = rect.left >= allowed.left && rect.top >= allowed.top &&
                        rect.right <= allowed.right && rect.bottom <= allowed.bottom;
    // A request that reaches outside the allowed area goes to the host unchanged, since growing it
    // is worked out against those edges.
    if (!inside)
        return rect;
    const std::int64_t s = sampleBytes;
    // Bytes of one pixel over the requested planes. A plane range with high below low makes this
    // zero or negative and leaves the request as it is.
    const std::int64_t p = s * (std::int64_t(high) - low + 1);
    if (p <= 0)
        return rect;
    const std::int64_t M = RpcMsgPad::MaxDataSize;
    const std::int64_t R = std::min<std::int64_t>(roundUp64(rect.right), allowed.right);
    const std::int64_t B = std::min<std::int64_t>(roundUp64(rect.bottom), allowed.bottom);
    // Left and top stay put, and only the right and bottom edges move. column is the size of a
    // strip one pixel wide down to B; a request that fills a data area once rounded to tiles is
    // not grown.
    const std::int64_t column = (B - rect.top) * p;
    const std::int64_t total = (R - rect.left) * column;
    if (column <= 0 || total >= M)
        return rect;

    // Suppose M were 1,000,000, the request 0,0 to 50,50 with p = 4 and the allowed area 1000 x
    // 800. B is 64, column 256 and cols 3906, cut to 1000 at the edge. rows is then 250, rounded
    // down to 192, so the request becomes 1000 x 192, or 768,000 bytes.
    std::int64_t cols = M / column;
    if (rect.left + cols >= allowed.right) {
        cols = allowed.right - rect.left;
    } else if (roundDown64(rect.left + cols) >= rect.right) {
        // Ends on a tile boundary when that still covers the request; otherwise the unrounded
        // column count stays.
        cols = roundDown64(rect.left + cols) - rect.left;
    }
    if (cols <= 0)
        return rect;
    const std::int64_t rows = M / (p * cols);
    // The height down to B fits in any case, because cols times column does not exceed M in any
    // branch above. More rows are taken only when they fit too.
    std::int64_t height = B - rect.top;
    if (rows > height) {
        if (rect.top + rows > allowed.bottom)
            height = allowed.bottom - rect.top;
        else if (roundDown64(rect.top + rows) >= rect.bottom)
            height = roundDown64(rect.top + rows) - rect.top;
    }
    const RectT<std::int64_t> grown(rect.left, rect.top, rect.left + cols, rect.top + height);
    // Growing may only add to the request, and the edges must fit an int before the casts below.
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

// The held blocks. At most one input and one output block per plane: loading a block drops
// (input) or writes back (output) every block of the same kind that shares a plane with it, so
// held output blocks never overlap and a walk that alternates planes keeps one block per plane.
// Blocks beyond the byte budget go first, least recently used first.
constexpr std::int64_t HeldBytesBudget = std::int64_t(64) << 20;

bool planesMeet(const RectHolder& h, int low, int high)
{
    // Both ranges include their last plane: 0..2 and 2..3 meet, 0..1 and 2..3 do not.
    return h.low() <= high && low <= h.high();
}

bool blocksMeet(const RectHolder& h, const RectT<int>& rect, int low, int high)
{
    // Right and bottom edges are exclusive, so a block that ends at column 64 does not meet one
    // that starts there.
    const RectT<int>& r = h.rect();
    return planesMeet(h, low, high) && r.left < rect.right && rect.left < r.right && r.top < rect.bottom &&
           rect.top < r.bottom;
}

std::vector<std::unique_ptr<HeldBlock>>& blocksOf(int rectNum)
{
    // Every number but RPC_InRect leads to the output list, so callers must handle the mask, which
    // has a single holder, before they get here.
    return rectNum == Nemro::RPC::RPC_InRect ? session().blocks.in : session().blocks.out;
}

// The held block that covers rect and planes low..high, or null.
RectHolder* findBlock(int rectNum, const RectT<int>& rect, int low, int high)
{
    if (rectNum == Nemro::RPC::RPC_MaskRect)
        return session().blocks.mask.haveData(rect, low, high) ? &session().blocks.mask : nullptr;
    for (auto& b : blocksOf(rectNum))
        if (b->holder.haveData(rect, low, high)) {
            // A hit counts as a use and protects the block from trimBlocks. The returned pointer
            // stays good while other blocks are added, because each block is allocated on its own,
            // but ends when its block is erased.
            b->lastUse = ++session().blocks.clock;
            return &b->holder;
        }
    return nullptr;
}

// Sends one output block to the host. The input blocks it overlaps no longer hold what the host
// has and are dropped.
bool saveBlock(RectHolder& holder)
{
    const RectT<int> rect = holder.rect();
    writeDebugLog("Nemro::Glue::saveOutRectData() : [%d,%d,%d,%d] [%d:%d]\n", rect.left, rect.top,
                  rect.right, rect.bottom, holder.low(), holder.high());
    Nemro::RPC::Msg_RectData request;
    request.left = rect.left;
    request.top = rect.top;
    request.bottom = rect.bottom;
    request.right = rect.right;
    // The cast loses nothing: setRect() refuses planes outside 0..255 before a block can hold
    // data.
    request.loPlane = static_cast<std::uint8_t>(holder.low());
    request.hiPlane = static_cast<std::uint8_t>(holder.high());
    request.rectNumber = Nemro::RPC::RPC_OutRect;
    if (!RpcSlaveBroker::send_message(Nemro::RPC::S2M_SetRectData, request)) {
        Nemro::RPC::showErrorToUser("Nemro::Glue::saveOutRectData() : S2M_SetRectData failed\n");
        return false;
    }
    // The exchange has a fixed order: the S2M_SetRectData request, M2S_ClearToSend in answer, the
    // data, then M2S_Void. The pixels may not be sent before the host has cleared them.
    NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == Nemro::RPC::M2S_ClearToSend, kRecordSource,
                     "saveOutRectData", "message_code() == M2S_ClearToSend");
    // Swaps in place, so after this the bytes are in the host's order and no longer fit for the
    // filter. Both callers erase the block once it has been sent.
    fixBuffer(holder, false);
    std::vector<unsigned char>& buf = holder.buffer();
    if (!RpcSlaveBroker::send_data_block(buf.data(), buf.size())) {
        Nemro::RPC::showErrorToUser("Nemro::Glue::saveOutRectData() : send_data_block() failed\n");
        return false;
    }
    NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == Nemro::RPC::M2S_Void, kRecordSource,
                     "saveOutRectData", "message_code() == M2S_Void");
    auto& in = session().blocks.in;
    in.erase(std::remove_if(in.begin(), in.end(),
                            [&](const std::unique_ptr<HeldBlock>& b) {
                                return blocksMeet(b->holder, rect, holder.low(), holder.high());
                            }),
             in.end());
    return true;
}

// Writes back and forgets every output block for which pick is true, except keep.
template <typename Pick>
bool saveBlocks(Pick pick, const RectHolder* keep = nullptr)
{
    auto& out = session().blocks.out;
    // The index moves on only past blocks that stay, since an erase shifts the next one into the
    // same place. If a save fails, that block and the ones after it remain held.
    for (std::size_t i = 0; i < out.size();) {
        RectHolder& h = out[i]->holder;
        if (&h == keep || !pick(h)) {
            ++i;
            continue;
        }
        if (!saveBlock(h))
            return false;
        out.erase(out.begin() + std::ptrdiff_t(i));
    }
    return true;
}

// Keeps the held bytes of one kind within the budget, the newest block always kept.
bool trimBlocks(int rectNum)
{
    auto& blocks = blocksOf(rectNum);
    for (;;) {
        std::int64_t bytes = 0;
        for (auto& b : blocks)
            bytes += std::int64_t(b->holder.buffer().size());
        // Three blocks of 30 MiB exceed the 64 MiB budget, so the least recently used goes and 60
        // MiB remain. A single block of 100 MiB is kept, as the record's pointers need it.
        if (bytes <= HeldBytesBudget || blocks.size() < 2)
            return true;
        auto oldest = std::min_element(blocks.begin(), blocks.end(),
                                       [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        // A dropped output block is sent first, because it may hold the only copy of what the
        // filter wrote.
        if (rectNum == Nemro::RPC::RPC_OutRect && !saveBlock((*oldest)->holder))
            return false;
        blocks.erase(oldest);
    }
}

// The output block that serves the record's current output rectangle, or null.
const RectHolder* currentOutBlock()
{
    const PI::FilterRecord& r = session().record;
    const RectT<int> outR = toRect(r.outRect);
    if (outR.isEmpty())
        return nullptr;
    // Looks without touching lastUse, unlike findBlock, so asking does not change the order of
    // eviction.
    for (auto& b : session().blocks.out)
        if (b->holder.haveData(outR, r.outLoPlane, r.outHiPlane))
            return &b->holder;
    return nullptr;
}

bool loadRectData(int rectNum, const RectT<int>& requested, int low, int high)
{
    NEMRO_RPC_ASSERT(unsigned(rectNum) < 3U, kRecordSource, "loadRectData", "unsigned( rectNum ) < 3U");
    if (requested.isEmpty())
        return true;
    const bool mask = rectNum == Nemro::RPC::RPC_MaskRect;
    const bool input = rectNum == Nemro::RPC::RPC_InRect;
    // Input is read as the host has it: output blocks the filter has moved on from go back first
    // when they overlap the input (the block it is writing now stays held).
    const RectHolder* current = input ? currentOutBlock() : nullptr;
    // This has to precede the lookup below: saving an output block drops the input blocks it
    // overlaps, so findBlock() then misses and the input is fetched again with the new pixels.
    if (input && !saveBlocks([&](const RectHolder& h) { return blocksMeet(h, requested, low, high); }, current))
        return false;
    if (findBlock(rectNum, requested, low, high))
        return true;

    const RectT<int> rect = prefetchRect(requested, low, high, mask ? 1 : bytesPerChannel());
    if (input) {
        // The grown rectangle can overlap output blocks that the request itself did not, so the
        // check is repeated for it.
        if (!saveBlocks([&](const RectHolder& h) { return blocksMeet(h, rect, low, high); }, current))
            return false;
        auto& in = session().blocks.in;
        in.erase(std::remove_if(in.begin(), in.end(),
                                [&](const std::unique_ptr<HeldBlock>& b) { return planesMeet(b->holder, low, high); }),
                 in.end());
    } else if (!mask) {
        // A new output block replaces every held one that shares a plane with it.
        if (!saveBlocks([&](const RectHolder& h) { return planesMeet(h, low, high); }))
            return false;
    }

    RectHolder* holder = &session().blocks.mask;
    if (!mask) {
        auto& blocks = blocksOf(rectNum);
        blocks.push_back(std::make_unique<HeldBlock>());
        blocks.back()->lastUse = ++session().blocks.clock;
        holder = &blocks.back()->holder;
    }
    // Undoes a half-made block. setRect() has already given it a zero-filled buffer, so
    // findBlock() would otherwise serve those zeros as host pixels. pop_back() is right because
    // the new block is the last in its list.
    auto forget = [&] {
        if (mask) {
            holder->reset();
            return;
        }
        blocksOf(rectNum).pop_back();
    };
    if (!holder->setRect(rect, low, high, mask ? 1 : 0)) {
        writeDebugLog("Nemro::Glue::loadRectData() : request beyond the channel's limits\n");
        forget();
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
    // Output areas are fetched like input. A block goes back whole, so pixels that were prefetched
    // or left alone by the filter must already hold the host's values.
    if (!RpcSlaveBroker::send_message(Nemro::RPC::S2M_GetRectData, request)) {
        writeDebugLog("Nemro::Glue::loadRectData() : S2M_GetRectData failed\n");
        forget();
        return false;
    }
    NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == Nemro::RPC::M2S_DataStream, kRecordSource,
                     "loadRectData", "message_code() == M2S_DataStream");
    std::vector<unsigned char>& buf = holder->buffer();
    if (buf.empty() || !RpcSlaveBroker::receive_data_block(buf.data(), buf.size())) {
        forget();
        return false;
    }
    fixBuffer(*holder, mask);
    // The block just loaded has the highest lastUse and so survives the trimming. For output this
    // may send older blocks to the host, and a failure there fails the load.
    return mask || trimBlocks(rectNum);
}

void fixPointers()
{
    PI::FilterRecord& r = session().record;
    const RectT<int> maskR = toRect(r.maskRect);
    // An empty rectangle gets a null pointer and zero steps, so nothing from an earlier request is
    // left to follow.
    if (maskR.isEmpty()) {
        r.maskData = nullptr;
        r.maskRowBytes = 0;
    } else {
        RectHolder* h = findBlock(Nemro::RPC::RPC_MaskRect, maskR, 0, 0);
        NEMRO_RPC_ASSERT(h, kRecordSource, "fixPointers", "rectData[ RPC_MaskRect ].haveData( maskR, 0, 0 )");
        r.maskRowBytes = h->rect().width();
        r.maskData = h->dataPtr(maskR.left, maskR.top, 0);
    }

    const RectT<int> inR = toRect(r.inRect);
    if (inR.isEmpty()) {
        r.inData = nullptr;
        r.inRowBytes = r.inColumnBytes = r.inPlaneBytes = 0;
    } else {
        RectHolder* h = findBlock(Nemro::RPC::RPC_InRect, inR, r.inLoPlane, r.inHiPlane);
        NEMRO_RPC_ASSERT(h, kRecordSource, "fixPointers",
                         "rectData[ RPC_InRect ].haveData( inR, filterRecord->inLoPlane, filterRecord->inHiPlane )");
        r.inPlaneBytes = h->sampleBytes();
        // Steps are those of the held block, which may be larger than the request. For a 50-pixel
        // inRect in a block 1000 wide with planes 0..3 of one byte, a column step is 4 and a row
        // step 4000, while inData points at the first requested sample.
        r.inColumnBytes = h->sampleBytes() * (h->high() - h->low() + 1);
        r.inRowBytes = h->rect().width() * r.inColumnBytes;
        r.inData = h->dataPtr(inR.left, inR.top, r.inLoPlane);
    }

    const RectT<int> outR = toRect(r.outRect);
    if (outR.isEmpty()) {
        r.outData = nullptr;
        r.outRowBytes = r.outColumnBytes = r.outPlaneBytes = 0;
    } else {
        // The output block must still be held here, so nothing may save it between its load and
        // this call. The pointers set below end with the block.
        RectHolder* h = findBlock(Nemro::RPC::RPC_OutRect, outR, r.outLoPlane, r.outHiPlane);
        NEMRO_RPC_ASSERT(h, kRecordSource, "fixPointers",
                         "rectData[ RPC_OutRect ].haveData( outR, filterRecord->outLoPlane, filterRecord->outHiPlane )");
        r.outPlaneBytes = h->sampleBytes();
        r.outColumnBytes = h->sampleBytes() * (h->high() - h->low() + 1);
        r.outRowBytes = h->rect().width() * r.outColumnBytes;
        r.outData = h->dataPtr(outR.left, outR.top, r.outLoPlane);
    }
}

} // namespace

FilterRecordBlock& filterRecord()
{
    // This is the block of procedure tables; the record itself hangs from its record member, which
    // initFilterRecord sets.
    return session().procs;
}

PI::FilterRecord* emulatedRecord()
{
    return filterRecord().record;
}

int bytesPerChannel()
{
    return Nemro::RPC::bytesPerChannelOfMode(session().record.imageMode);
}

void initFilterRecord(const Nemro::RPC::Msg_FilterRecord& m)
{
    // Held output blocks are not cleared here, unlike input and mask, because they may contain
    // pixels that have not been sent yet.
    EditorSession& s = session();
    FilterRecordBlock& block = s.procs;
    // The host may have changed its image since the last selector: held input and mask blocks
    // are read again when asked for.
    s.blocks.in.clear();
    s.blocks.mask.reset();
    s.filterData = m.data;
    s.filterResult = m.result;

    std::memset(static_cast<void*>(&s.record), 0, sizeof s.record);
    std::memset(s.platformData, 0, sizeof s.platformData);
    block.record = &s.record;
    s.record.platformData = s.platformData;

    writeDebugLog("Nemro::Glue::initFilterRecord():\n  descriptor parameters : %d\n  advance state         : %d\n"
                  "  channel port procs    : %d\n  color services        : %d\n  handle procs          : %d\n"
                  "  image services        : %d\n  property procs        : %d\n  resource procs        : %d\n"
                  "  SPBasic suite         : %d\n\n  parameters : %p\n  image size : %d x %d\n  planes     : %d\n",
                  m.hasDescriptorParameters, m.hasAdvanceState, m.hasChannelPortProcs,
                  m.hasColorServices, m.hasHandleProcs, m.hasImageServicesProcs, m.hasPropertyProcs,
                  m.hasResourceProcs, m.hasSPBasic,
                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(m.parameters))),
                  m.imageSizeH, m.imageSizeV, m.planes);

    s.record.descriptorParameters = m.hasDescriptorParameters == 1 ? &s.descriptorParameters : nullptr;
    std::string error;
    if (!Nemro::RPC::decodeFilterRecord(m, s.record, &error)) {
        // A refused snapshot may have been decoded in part, so the record is cleared again before
        // the throw and no stray values or pointers remain in it.
        std::memset(static_cast<void*>(&s.record), 0, sizeof s.record);
        s.record.platformData = s.platformData;
        throw std::runtime_error(error.empty() ? "filter record snapshot refused" : error);
    }

    // The callbacks are addresses in this process, so they are set here and not taken from the
    // snapshot. Those down to getPropertyObsolete are given whatever the flags say; the suites
    // after it are null unless their flag is exactly 1.
    s.record.abortProc = &glueTestAbort;
    s.record.progressProc = &glueProgress;
    s.record.hostProc = &glueHostProc;
    s.record.bufferProcs = &block.bufferProcs;
    s.record.processEvent = &glueProcessEvent;
    s.record.displayPixels = &glueDisplayPixels;
    s.record.advanceState = &glueAdvanceState;
    s.record.getPropertyObsolete = block.propertyProcs.getPropertyProc;
    s.record.resourceProcs = m.hasResourceProcs == 1 ? &block.resourceProcs : nullptr;
    s.record.handleProcs = m.hasHandleProcs == 1 ? &block.handleProcs : nullptr;
    s.record.colorServices = m.hasColorServices == 1 ? &glueColorServices : nullptr;
    s.record.imageServicesProcs = m.hasImageServicesProcs == 1 ? &block.imageServicesProcs : nullptr;
    s.record.propertyProcs = m.hasPropertyProcs == 1 ? &block.propertyProcs : nullptr;
    s.record.channelPortProcs = m.hasChannelPortProcs == 1 ? &block.channelPortProcs : nullptr;
    s.record.sSPBasic = m.hasSPBasic == 1 ? &block.basicSuite : nullptr;

    if (s.record.descriptorParameters) {
        s.descriptor_parameters_handle = m.descriptor;
        // The filter sees the marker SPD_ReadedList, or null when the host sent 0. The host's own
        // value stays in descriptor_parameters_handle, which is what initFilterRecordChanges sends
        // back.
        s.descriptorParameters.descriptor = m.descriptor != 0 ? SPD_ReadedList : nullptr;
        s.descriptorParameters.readDescriptorProcs = &block.readDescriptorProcs;
        s.descriptorParameters.writeDescriptorProcs = &block.writeDescriptorProcs;
        writeDebugLog("glue descriptorParameters descriptor = %p playInfo = %d recordInfo = %d\n",
                      static_cast<void*>(s.descriptorParameters.descriptor),
                      s.descriptorParameters.playInfo, s.descriptorParameters.recordInfo);
    } else {
        // Cleared so that a value from an earlier record is not sent back with this one's changes.
        s.descriptor_parameters_handle = 0;
    }
}

void initFilterRecordChanges(Nemro::RPC::Msg_FilterRecordChanges& message)
{
    EditorSession& s = session();
    Nemro::RPC::encodeFilterRecordChanges(s.record, s.descriptor_parameters_handle, message);
    if (s.record.descriptorParameters)
        writeDebugLog("glue FR changes descriptor = %p playInfo = %d recordInfo = %d\n",
                      reinterpret_cast<void*>(static_cast<std::uintptr_t>(s.descriptor_parameters_handle)),
                      s.record.descriptorParameters->playInfo, s.record.descriptorParameters->recordInfo);
}

void initAboutRecord(PI::AboutRecord* record)
{
    EditorSession& s = session();
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    std::memset(s.platformData, 0, sizeof s.platformData);
    record->platformData = s.platformData;
    // Given without a flag, whereas a filter record gets this suite only when hasSPBasic is 1.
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
    // Zero asks for the sample size of the record's image mode, so the record must exist by then;
    // the mask passes 1 instead.
    if (s == 0) {
        NEMRO_RPC_ASSERT(emulatedRecord(), kRecordSource, "bytesPerChannel", "filterRecord");
        s = bytesPerChannel();
    }
    sampleBytes_ = s;
    // The request travels with 8-bit plane numbers and as one data stream of at most 1 GiB;
    // anything beyond is refused here instead of being cut or allocated.
    const std::int64_t width = rect.isEmpty() ? 0 : std::int64_t(rect.right) - rect.left;
    // Widened before subtracting, since the distance between two int edges can exceed an int. An
    // empty rectangle gives size 0 and succeeds with an empty buffer, which haveData() does not
    // count as data.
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
    // Samples lie plane by plane within a pixel, then by column, then by row. In a block from 0,0
    // that is 1000 wide with planes 0..3 of two bytes, x 3, y 2, plane 1 gives 2 * (1 + 4 * (3 +
    // 2000)) = 16026. The point must lie inside the block, which callers establish through
    // findBlock().
    const std::int64_t offset =
        std::int64_t(sampleBytes_) *
        ((plane - low_) + (std::int64_t(high_) - low_ + 1) * ((x - rect_.left) + width * (y - rect_.top)));
    return buf_.data() + offset;
}

bool RectHolder::haveData(const RectT<int>& rect, int low, int high) const
{
    // The low <= high test rejects a reversed plane range, which could otherwise pass the two
    // limits before it.
    return !buf_.empty() && low >= low_ && high <= high_ && low <= high && rect_.contains(rect);
}

void RectHolder::reset()
{
    rect_ = RectT<int>(0, 0, 0, 0);
    low_ = high_ = 0;
    // clear() alone keeps the capacity; shrink_to_fit() asks for the memory to be given back.
    buf_.clear();
    buf_.shrink_to_fit();
}

// ---- transfers -----------------------------------------------------------------------------

bool syncRectsLoad()
{
    PI::FilterRecord& r = session().record;
    if (!loadRectData(Nemro::RPC::RPC_MaskRect, toRect(r.maskRect), 0, 0))
        return false;
    // Output comes before input for two reasons. Loading output can save older blocks, which drops
    // overlapping input that fixPointers() would then miss, and the input load can spare the
    // current output block only once that block is held.
    if (!loadRectData(Nemro::RPC::RPC_OutRect, toRect(r.outRect), r.outLoPlane, r.outHiPlane))
        return false;
    if (!loadRectData(Nemro::RPC::RPC_InRect, toRect(r.inRect), r.inLoPlane, r.inHiPlane))
        return false;
    // Runs last because each load may drop blocks. When a load fails, the record's pointers are
    // not updated.
    fixPointers();
    return true;
}

bool syncRectsSave(bool force)
{
    // Afterwards no output block is held, so outData is stale until the next syncRectsLoad().
    if (force)
        return saveBlocks([](const RectHolder&) { return true; });
    // Only data already held for exactly these planes and this area is nothing new: a request
    // for other planes of the same rectangle replaces the held block, so the block goes back
    // first.
    const PI::FilterRecord& r = session().record;
    const RectT<int> outR = toRect(r.outRect);
    if (outR.isEmpty() || findBlock(Nemro::RPC::RPC_OutRect, outR, r.outLoPlane, r.outHiPlane))
        return true;
    return saveBlocks([&](const RectHolder& h) { return planesMeet(h, r.outLoPlane, r.outHiPlane); });
}

PI::OSErr glueAdvanceState()
{
    // Finished output goes back before new areas are read, so the load sees the host's current
    // pixels. On success the data pointers and steps may have changed, and the filter must take
    // them from the record again.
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
