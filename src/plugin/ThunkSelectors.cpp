/*
 * Runs one selector from the host's side: a message goes out to the editor, then the requests that
 * come back are answered until one of them ends the selector. processWorkSelector encodes the
 * filter record and hands it to callSelector, which sends it and enters the loop in
 * processSelector, where serveRequest handles one message code per pass. The filter record, the
 * last result and data, and the token tables live in session() and are shared by these functions.
 * Host handles cross as integer tokens, so a token must be in the handle table before a later
 * request may name it. Errors that end the selector leave the loop as exceptions, mostly through
 * failRequest.
 */
#include "plugin/Thunk.h"
#include "plugin/ThunkSession.h"

#include "RPC/FilterRecordSnapshot.h"
#include "RPC/HostRequestMessages.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcMasterBroker.h"
#include "RPC/RpcMsgPad.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Nemro::Thunk {

using namespace Nemro::Platform;
using namespace Nemro::RPC;

namespace {

// Travels with the line number in each silent_exception thrown here, as the place of the failure.
const char kSelectorsSource[] = "../RPC/ThunkSelectors.cpp";


// Acknowledges a request that has no result to return. A failed send counts as the editor being
// gone and throws, so callers have nothing to check.
void replyVoid()
{
    if (!RpcMasterBroker::send_message(M2S_Void, nullptr, 0))
        failRequest(__LINE__, "Internal error. Plugin is not running anymore");
}

// Answers with a payload. Like replyVoid it throws when the send fails, so code after a call can
// take the reply as sent.
void replyMessage(std::uint32_t code, const SimpleMsgBase& message)
{
    if (!RpcMasterBroker::send_message(code, message))
        failRequest(__LINE__, "Internal error. Plugin is not running anymore");
}

// Copies the payload of the current message into a fresh M and returns it by value, so the handler
// keeps its own copy while it sends and receives further messages.
template <class M>
M loadMessage()
{
    M message;
    RpcMasterBroker::load_message(message);
    return message;
}

// Enters the record's own handles in the table, since the editor may name them in its first
// request and knownHandle would refuse them otherwise.
void addSnapshotTokens(const FilterRecord& r)
{
    handleTable().add(handleToToken(r.parameters));
    handleTable().add(handleToToken(r.iCCprofileData));
    // The descriptor parameters are optional; the pointer is null when the host supplies none.
    if (r.descriptorParameters)
        handleTable().add(handleToToken(r.descriptorParameters->descriptor));
}

// Bytes per channel of a pixel request.
int bytesPerChannel(const FilterRecord* r, int rectNumber)
{
    // A mask sample takes one byte whatever the depth of the image.
    if (rectNumber == RPC_MaskRect)
        return 1;
    // Depth 16 gives 2 bytes and depth 32 gives 4. A depth below 8 yields no whole byte count, so
    // the image mode decides instead.
    if (r->depth >= 8)
        return r->depth / 8;
    const int b = bytesPerChannelOfMode(r->imageMode);
    // Falling back to 1 keeps the row length from becoming zero, which checkedRequest uses as a
    // divisor.
    if (b == 0) {
        writeDebugLog("*** Unknown bytes_per_channel: imageMode = %d ***\n", r->imageMode);
        return 1;
    }
    return b;
}

// The geometry of one pixel request, checked in 64-bit arithmetic.
struct PixelRequest {
    // The request as received, kept beside the values derived from it.
    Msg_RectData msg;
    // Bytes of one sample of one plane.
    int bytes = 1;
    // Number of planes from loPlane to hiPlane, both included.
    int planes = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Bytes in one packed row with the planes interleaved: 2 bytes, 3 planes and a width of 100
    // make 600.
    std::int64_t rowLength = 0;
};

// Validates a request before any buffer is sized or the host is called. Each failed check throws,
// so a returned PixelRequest has a width, height and plane count of at least 1, and a total size
// within the stream limit. The casts of rowLength and height to 32 bits in the callers rest on
// that.
PixelRequest checkedRequest(const Msg_RectData& m, const FilterRecord* r, const char* what)
{
    PixelRequest q;
    q.msg = m;
    // Equal edges pass here and are refused further down as an empty rectangle.
    if (m.top > m.bottom || m.left > m.right)
        failRequest(__LINE__, "Bad rectangle request\n%s [rNum=%d] [%d,%d,%d,%d] [%d:%d]\n", what,
                    m.rectNumber, m.left, m.top, m.right, m.bottom, m.loPlane, m.hiPlane);
    if (m.rectNumber > 2)
        failRequest(__LINE__, "Nemro::Thunk::processSelector(): Unexpected rect number %d",
                    m.rectNumber);
    if (m.hiPlane < m.loPlane)
        failRequest(__LINE__, "%s: bad plane range %d:%d\n", what, m.loPlane, m.hiPlane);
    // The planes must be ones the host holds: the mask has one, an image rectangle the
    // record's planes.
    const int hostPlanes = m.rectNumber == RPC_MaskRect ? 1 : r->planes;
    // hiPlane is inclusive, so a record of 3 planes accepts 2 as the highest and refuses 3.
    if (m.hiPlane >= hostPlanes)
        failRequest(__LINE__, "%s: plane %d beyond the image's %d planes\n", what, m.hiPlane,
                    hostPlanes);
    q.bytes = bytesPerChannel(r, m.rectNumber);
    q.planes = m.hiPlane - m.loPlane + 1;
    // Every term is at most 2^32 and each product is checked before the next one is formed,
    // so nothing here can overflow 64 bits.
    q.width = std::int64_t(m.right) - m.left;
    q.height = std::int64_t(m.bottom) - m.top;
    // Must come before the size check: a zero width would make rowLength zero and the division
    // there would fail.
    if (q.width == 0 || q.height == 0)
        failRequest(__LINE__, "%s: empty rectangle [%d,%d,%d,%d]\n", what, m.left, m.top, m.right,
                    m.bottom);
    q.rowLength = std::int64_t(q.bytes) * q.planes * q.width; // below 2^12 * 2^9 * 2^33
    // Rows travel as one stream; the channel ports describe a row in bits (32-bit).
    const std::int64_t maxStream = RpcMsgPad::MaxDataStreamSize;
    // Dividing the limit by rowLength tests the total without forming the product. The last term
    // keeps rowLength * 8 within an int32 for memoryOf, which allows rows of up to 268435455
    // bytes.
    if (q.rowLength > maxStream || q.height > maxStream / q.rowLength ||
        q.rowLength > std::numeric_limits<std::int32_t>::max() / 8)
        failRequest(__LINE__, "%s: rectangle too large [%d,%d,%d,%d]\n", what, m.left, m.top,
                    m.right, m.bottom);
    return q;
}

// The host channel that serves plane p of a request in channel-port mode, or null.
ReadChannelDesc* channelOf(const FilterRecord* r, int rectNumber, int plane, bool output)
{
    const ReadImageDocumentDesc* doc = r->documentInfo;
    if (!doc)
        return nullptr;
    // The selection may itself be null; callers treat that the same as a missing channel.
    if (rectNumber == RPC_MaskRect)
        return doc->selection;
    if (rectNumber > 2)
        return nullptr;
    // With 3 colour channels, planes 0 to 2 come from the composite list, plane 3 is the
    // transparency if its flag is set, and higher planes have no channel.
    const int colours = colorChannelsOfMode(r->imageMode);
    if (plane < colours) {
        ReadChannelDesc* c = doc->targetCompositeChannels;
        // The test of c ends the walk when the list is shorter than the plane number, and the
        // result is then null.
        for (int i = 0; c && i < plane; ++i)
            c = c->next;
        return c;
    }
    // Reading and writing have separate transparency flags, so the same plane number can be served
    // in one direction and refused in the other.
    const bool transparency = output ? r->outTransparencyMask != 0 : r->inTransparencyMask != 0;
    if (plane == colours && transparency)
        return doc->targetTransparency;
    return nullptr;
}

// Describes one plane inside an interleaved buffer, so the host can fill or read it in place. With
// 2 bytes, 3 planes and a width of 100, plane index 1 starts at byte 2, steps 48 bits per pixel
// and 4800 bits per row, at depth 16. The descriptor only points into the buffer, which must
// outlive its use.
PixelMemoryDesc memoryOf(unsigned char* buffer, const PixelRequest& q, int planeIndex)
{
    PixelMemoryDesc d{};
    d.data = buffer + std::int64_t(q.bytes) * planeIndex;
    d.rowBits = static_cast<int32>(q.rowLength * 8);
    d.colBits = q.bytes * 8 * q.planes;
    d.bitOffset = 0;
    d.depth = q.bytes * 8;
    return d;
}

// Passes the coordinates on unchanged, without the floatCoord offset that recordRect subtracts.
// Note the field order: top, left, bottom, right.
VRect vrectOf(const Msg_RectData& m)
{
    return VRect{m.top, m.left, m.bottom, m.right};
}

// The request in the record's coordinates, refused when it does not fit the 16-bit fields.
Rect recordRect(const Msg_RectData& m, const FilterRecord* r, const char* what)
{
    // Widening comes first so that the subtraction cannot wrap. A top of 40000 with floatCoord.v
    // at 10000 becomes 30000 and fits, while with an offset of 0 it is refused.
    const std::int64_t top = std::int64_t(m.top) - r->floatCoord.v;
    const std::int64_t bottom = std::int64_t(m.bottom) - r->floatCoord.v;
    const std::int64_t left = std::int64_t(m.left) - r->floatCoord.h;
    const std::int64_t right = std::int64_t(m.right) - r->floatCoord.h;
    if (!fitsInt16(top) || !fitsInt16(bottom) || !fitsInt16(left) || !fitsInt16(right))
        failRequest(__LINE__, "%s: rectangle [%d,%d,%d,%d] beyond the host's 16-bit range\n", what,
                    m.left, m.top, m.right, m.bottom);
    return Rect{static_cast<int16>(top), static_cast<int16>(left), static_cast<int16>(bottom),
                static_cast<int16>(right)};
}

// Sends the editor the pixels of one rectangle. In channel mode 2 the planes are read one by one
// through the channel ports into a local buffer; otherwise the rectangle is set in the record,
// advanceState is called and the host's own buffer is sent. The data block is the whole answer,
// with no further reply after it.
void serveGetRectData(FilterRecord* r)
{
    const Msg_RectData m = loadMessage<Msg_RectData>();
    writeDebugLog("S2M_GetRectData [rNum=%d] [%d,%d,%d,%d] [%d:%d] : (%d,%d) [%d,%d] [%d,%d]\n",
                  m.rectNumber, m.left, m.top, m.right, m.bottom, m.loPlane, m.hiPlane,
                  r->floatCoord.h, r->floatCoord.v, r->wholeSize.h, r->wholeSize.v, r->imageSize.h,
                  r->imageSize.v);
    const PixelRequest q = checkedRequest(m, r, "S2M_GetRectData");
    if (session().channelMode == 2) {
        // Zero-filled, so pixels that the host leaves unwritten go out as zeros. The size was
        // bounded by checkedRequest.
        std::vector<unsigned char> buffer(static_cast<std::size_t>(q.rowLength * q.height), 0);
        for (int p = m.loPlane; p <= m.hiPlane; ++p) {
            ReadChannelDesc* channel = channelOf(r, m.rectNumber, p, false);
            if (!channel)
                failRequest(__LINE__,
                            "Nemro::Thunk::processSelector() : S2M_GetRectData failed (rNum: %d, plane: %d)\n",
                            m.rectNumber, p);
            const VRect rect = vrectOf(m);
            // Source and destination are the same rectangle, so the pixels are read at their own
            // size.
            const PSScaling scaling{rect, rect};
            // The index counts from loPlane: for planes 2 to 4, plane 2 is stored first in each
            // pixel.
            const PixelMemoryDesc memory = memoryOf(buffer.data(), q, p - m.loPlane);
            VRect wrote{};
            const OSErr err =
                r->channelPortProcs->readPixelsProc(channel->port, &scaling, &rect, &memory, &wrote);
            if (err != 0)
                failRequest(__LINE__,
                            "Nemro::Thunk::processSelector() : S2M_GetRectData failed (readPixelProc return %d)\n",
                            err);
        }
        // The local buffer is packed, so the distance between rows equals the row length.
        if (!RpcMasterBroker::send_data_block(buffer.data(), static_cast<std::uint32_t>(q.rowLength),
                                              static_cast<std::uint32_t>(q.height), q.rowLength))
            failRequest(__LINE__, "Nemro::Thunk::processSelector(): Error sending data block");
        return;
    }

    // Converted before the record is touched, so a refused rectangle leaves its fields as they
    // were.
    const Rect rect = recordRect(m, r, "S2M_GetRectData");
    if (m.rectNumber != RPC_MaskRect && m.hiPlane >= r->planes)
        failRequest(__LINE__, "S2M_GetRectData: plane %d beyond the image's %d planes\n", m.hiPlane,
                    r->planes);
    // A rectangle left from an earlier request must not be set when advanceState runs, or the host
    // would be asked for it too.
    clearRects(r);
    if (m.rectNumber == RPC_InRect) {
        r->inRect = rect;
        r->inLoPlane = m.loPlane;
        r->inHiPlane = m.hiPlane;
    } else if (m.rectNumber == RPC_OutRect) {
        r->outRect = rect;
        r->outLoPlane = m.loPlane;
        r->outHiPlane = m.hiPlane;
    } else {
        r->maskRect = rect;
    }
    const OSErr err = r->advanceState();
    // Done before the error test, because failRequest throws and the rectangle would otherwise
    // stay in the record.
    clearRects(r);
    if (err != 0)
        failRequest(__LINE__,
                    "Nemro::Thunk::processSelector() : S2M_GetRectData failed (advanceState return %d)\n",
                    err);
    // Read after advanceState, since that call is what makes the host supply the buffer and its
    // row distance.
    const void* data = m.rectNumber == RPC_InRect    ? r->inData
                       : m.rectNumber == RPC_OutRect ? r->outData
                                                     : r->maskData;
    const std::int64_t rowBytes = m.rectNumber == RPC_InRect    ? r->inRowBytes
                                  : m.rectNumber == RPC_OutRect ? r->outRowBytes
                                                                : r->maskRowBytes;
    if (!data)
        failRequest(__LINE__, "Nemro::Thunk::processSelector() : no data to send");
    // Host rows may be longer than the request but not shorter: 640 bytes for 600 requested is
    // accepted, while 500 would make the send read past the row. A negative distance is refused as
    // well.
    if (rowBytes < q.rowLength)
        failRequest(__LINE__, "S2M_GetRectData: host rows of %lld bytes for %lld requested\n",
                    static_cast<long long>(rowBytes), static_cast<long long>(q.rowLength));
    // rowBytes is the distance between rows in the host's buffer, of which rowLength bytes per row
    // are sent.
    if (!RpcMasterBroker::send_data_block(data, static_cast<std::uint32_t>(q.rowLength),
                                          static_cast<std::uint32_t>(q.height), rowBytes))
        failRequest(__LINE__, "Nemro::Thunk::processSelector(): Error sending data block");
}

// Takes pixels from the editor in a fixed order: check the request, have a destination ready, send
// M2S_ClearToSend, receive the block, then acknowledge. The editor's data must not be invited
// earlier, because a refusal would then leave it waiting in the stream.
void serveSetRectData(FilterRecord* r)
{
    const Msg_RectData m = loadMessage<Msg_RectData>();
    writeDebugLog("S2M_SetRectData [rNum=%d] [%d,%d,%d,%d] [%d:%d]\n", m.rectNumber, m.left, m.top,
                  m.right, m.bottom, m.loPlane, m.hiPlane);
    // Input and mask rectangles can be read but not written.
    if (m.rectNumber != RPC_OutRect)
        failRequest(__LINE__, "S2M_SetRectData: unexpected rect # %d", m.rectNumber);
    const PixelRequest q = checkedRequest(m, r, "S2M_SetRectData");
    if (session().channelMode == 2) {
        std::vector<unsigned char> buffer(static_cast<std::size_t>(q.rowLength * q.height), 0);
        // The short circuit means that data is awaited only if the clearance went out.
        if (!RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0) ||
            !RpcMasterBroker::receive_data_block(buffer.data(), static_cast<std::uint32_t>(q.rowLength),
                                                 static_cast<std::uint32_t>(q.height), q.rowLength))
            failRequest(__LINE__,
                        "Nemro::Thunk::processSelector() : S2M_SetRectData/receive_data_block failed\n");
        // All planes have arrived interleaved by now; each pass lets the host pick one of them out
        // of the buffer.
        for (int p = m.loPlane; p <= m.hiPlane; ++p) {
            ReadChannelDesc* channel = channelOf(r, m.rectNumber, p, true);
            // Writing needs a port of its own; a channel that has none is refused.
            if (!channel || !channel->writePort)
                failRequest(__LINE__,
                            "Nemro::Thunk::processSelector() : S2M_SetRectData failed (rNum: %d, plane: %d)\n",
                            m.rectNumber, p);
            const VRect rect = vrectOf(m);
            const PixelMemoryDesc memory = memoryOf(buffer.data(), q, p - m.loPlane);
            const OSErr err = r->channelPortProcs->writeBasePixelsProc(channel->writePort, &rect, &memory);
            if (err != 0)
                failRequest(__LINE__,
                            "Nemro::Thunk::processSelector() : S2M_SetRectData failed (writeBasePixelsProc return %d)\n",
                            err);
        }
        // Sent after the last plane is written, so the acknowledgement covers the host's writes
        // and not just the transfer.
        replyVoid();
        return;
    }

    const Rect rect = recordRect(m, r, "S2M_SetRectData");
    if (m.hiPlane >= r->planes)
        failRequest(__LINE__, "S2M_SetRectData: plane %d beyond the image's %d planes\n", m.hiPlane,
                    r->planes);
    // Input and mask are emptied so that advanceState is asked for the output rectangle alone.
    r->inRect = Rect{0, 0, 0, 0};
    r->maskRect = Rect{0, 0, 0, 0};
    r->outRect = rect;
    r->outLoPlane = m.loPlane;
    r->outHiPlane = m.hiPlane;
    const OSErr err = r->advanceState();
    // Reset before the error test so that the rectangle is dropped on failure too.
    r->outRect = Rect{0, 0, 0, 0};
    if (err != 0)
        failRequest(__LINE__,
                    "Nemro::Thunk::processSelector() : S2M_SetRectData failed (advanceState return %d)\n",
                    err);
    // The rows are received directly into the host's buffer, so a row distance below rowLength
    // would make them overlap or run past its end.
    if (!r->outData || r->outRowBytes < q.rowLength)
        failRequest(__LINE__, "Nemro::Thunk::processSelector() : S2M_SetRectData: no output buffer\n");
    if (!RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0) ||
        !RpcMasterBroker::receive_data_block(r->outData, static_cast<std::uint32_t>(q.rowLength),
                                             static_cast<std::uint32_t>(q.height), r->outRowBytes))
        failRequest(__LINE__,
                    "Nemro::Thunk::processSelector() : S2M_SetRectData/receive_data_block failed\n");
    replyVoid();
}

// Forwards a colour request to the host's callback and returns its outcome. The answer begins as a
// copy of the request, so fields not set below go back unchanged.
void serveColorServices(FilterRecord* r)
{
    const Msg_ColorServices request = loadMessage<Msg_ColorServices>();
    Msg_ColorServices answer = request;
    // Stands as the result when the host has no colour services callback.
    answer.result = paramErr;
    ColorServicesInfo info{};
    info.infoSize = sizeof(ColorServicesInfo);
    info.selector = request.selector;
    info.sourceSpace = request.sourceSpace;
    info.resultSpace = request.resultSpace;
    std::memcpy(info.colorComponents, request.colorComponents, sizeof info.colorComponents);
    // The prompt and the sample point are handed over by address, so these locals must stay alive
    // until the callback returns.
    Str255 prompt;
    std::memcpy(prompt, request.pickerPrompt, sizeof prompt);
    Point sample{static_cast<int16>(request.samplePointV), static_cast<int16>(request.samplePointH)};
    // The selector decides which member of selectorParameter is filled; for other selectors it
    // keeps its zero initialisation.
    switch (request.selector) {
    case plugIncolorServicesChooseColor:
        info.selectorParameter.pickerPrompt = &prompt;
        break;
    case plugIncolorServicesSamplePoint:
        info.selectorParameter.globalSamplePoint = &sample;
        break;
    case plugIncolorServicesGetSpecialColor:
        info.selectorParameter.specialColorID = request.specialColorID;
        break;
    default:
        break;
    }
    if (r->colorServices) {
        answer.result = r->colorServices(&info);
        answer.resultSpace = info.resultSpace;
        answer.resultGamutInfoValid = info.resultGamutInfoValid;
        answer.resultInGamut = info.resultInGamut;
        std::memcpy(answer.colorComponents, info.colorComponents, sizeof answer.colorComponents);
    } else {
        // Cleared so that the gamut values of the request are not echoed as if they had been
        // computed.
        answer.resultGamutInfoValid = 0;
        answer.resultInGamut = 0;
    }
    replyMessage(M2S_ColorServicesReply, answer);
}

// Takes in what the editor returns at the end of a selector. The payload size tells the two kinds
// of return apart, so both message types must keep different sizes. With another size the
// session's data and result stay as they were, and handleReturn still runs.
void serveReturn(FilterRecord* r)
{
    writeDebugLog("processSelector() : S2M_Return\n");
    const std::uint32_t size = RpcMasterBroker::message_size();
    if (size == sizeof(Msg_FilterRecordChanges)) {
        writeDebugLog("return from selector with filterRecordChanges\n");
        const Msg_FilterRecordChanges changes = loadMessage<Msg_FilterRecordChanges>();
        // The editor hands back the token of the filter's parameters: it must be a handle of
        // the host that the editor was given, or none.
        if (changes.parameters != 0 && !handleTable().contains(changes.parameters))
            failRequest(__LINE__, "S2M_Return: unknown parameters handle %p\n",
                        reinterpret_cast<void*>(changes.parameters));
        std::string error;
        // Throws before hostData and hostResult are stored, so a rejected set of changes does not
        // alter them.
        if (r && !applyFilterRecordChanges(changes, *r, session().errorString, &error))
            failRequest(__LINE__, "S2M_Return: %s\n", error.c_str());
        if (r && r->descriptorParameters)
            writeDebugLog("thunk apply FR changes descriptor = %p playInfo = %d recordInfo = %d\n",
                          static_cast<void*>(r->descriptorParameters->descriptor), changes.playInfo,
                          changes.recordInfo);
        else
            writeDebugLog("thunk apply FR changes descriptor parameters = NULL\n");
        // Kept in the session because processWorkSelector sends both values along with the next
        // selector.
        session().hostData = changes.data;
        session().hostResult = changes.result;
        writeDebugLog("result = %d data = %d\n", session().hostResult, static_cast<int>(session().hostData));
    } else if (size == sizeof(Msg_AboutReturn)) {
        writeDebugLog("return from about selector\n");
        const Msg_AboutReturn about = loadMessage<Msg_AboutReturn>();
        session().hostData = about.data;
        session().hostResult = about.result;
    }
    // Comes last, when the record and the session already hold the returned values.
    handleReturn();
}

// Handle requests refuse tokens that the editor was never given.
bool knownHandle(std::uint64_t token, const char* what)
{
    if (handleTable().contains(token))
        return true;
    writeError("%s : refused unknown handle %p\n", what, reinterpret_cast<void*>(token));
    return false;
}

} // namespace

// The four tables belong to the session, and these accessors return references, so additions and
// removals act on the shared state.
TokenTable& handleTable()
{
    return session().handles;
}
TokenTable& descriptorTable()
{
    return session().descriptors;
}
TokenTable& referenceTable()
{
    return session().references;
}
TokenTable& zstringTable()
{
    return session().zstrings;
}

// Shows the message to the user and throws; it never returns. Callers depend on this, as they use
// the tested values right after the call without a return of their own. Text beyond 2047
// characters is cut off.
void failRequest(int line, const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // The finished text is passed as an argument, so a percent sign in it is not read as a format
    // again.
    showErrorToUser("%s", buffer);
    throw silent_exception(line, kSelectorsSource);
}

// Starts a selector that works on the filter record. The snapshot is taken at the moment of the
// call, along with the data and result last stored in the session.
void processWorkSelector(int messageId)
{
    FilterRecord* r = session().hostFilterRecord;
    if (!r)
        throw std::runtime_error("Selector: no filter record");
    Msg_FilterRecord message;
    encodeFilterRecord(*r, session().hostData, session().hostResult, message);
    // Must precede callSelector, which serves the editor's requests before it returns.
    addSnapshotTokens(*r);
    writeDebugLog("processWorkSelector( %d )\n", messageId);
    if (r->descriptorParameters)
        writeDebugLog("thunk descriptorParameters descriptor = %p playInfo = %d recordInfo = %d\n",
                      static_cast<void*>(r->descriptorParameters->descriptor),
                      r->descriptorParameters->playInfo, r->descriptorParameters->recordInfo);
    // Just the low 32 bits of the parameters token are logged; the message keeps the full value.
    writeDebugLog("Nemro::Glue::initFilterRecord():\n  descriptor parameters : %d\n  advance state         : %d\n"
                  "  channel port procs    : %d\n  color services        : %d\n  handle procs          : %d\n"
                  "  image services        : %d\n  property procs        : %d\n  resource procs        : %d\n"
                  "  SPBasic suite         : %d\n\n  parameters : %p\n  image size : %d x %d\n  planes     : %d\n",
                  message.hasDescriptorParameters, message.hasAdvanceState, message.hasChannelPortProcs,
                  message.hasColorServices, message.hasHandleProcs, message.hasImageServicesProcs,
                  message.hasPropertyProcs, message.hasResourceProcs, message.hasSPBasic,
                  reinterpret_cast<void*>(message.parameters & 0xFFFFFFFFu), message.imageSizeH,
                  message.imageSizeV, message.planes);
    callSelector(messageId, message);
}

// Sends the selector and stays until the editor has ended it, so the session holds the outcome
// when this returns. A failed send throws before any request is awaited.
void callSelector(int messageId, const SimpleMsgBase& message)
{
    writeDebugLog("processSelector %d [%d]\n", messageId, static_cast<int>(message.size()));
    if (!RpcMasterBroker::send_message(static_cast<std::uint32_t>(messageId), message))
        throw std::runtime_error("Selector: call error");
    processSelector();
}

// Serves requests until serveRequest reports the end of the selector. Termination is tested before
// each message code is taken, and an exception from a handler ends the loop as well.
void processSelector()
{
    for (;;) {
        if (isMachineTerminated())
            failRequest(__LINE__, "### Nemro::Thunk::processSelector(): machine_terminated() ###\n");
        if (serveRequest(RpcMasterBroker::message_code()))
            return;
    }
}

// Handles one request and returns true if it ends the selector. The record may be null, so the
// cases either test it and answer with a default or refuse the request.
bool serveRequest(int code)
{
    FilterRecord* r = session().hostFilterRecord;
    {
        switch (code) {
        case S2M_Return:
            serveReturn(r);
            return true;
        case S2M_Progress:
            (void)loadMessage<Msg_Progress>();
            // The progress values are read and dropped, but the acknowledgement is still sent.
            replyVoid();
            break;
        case S2M_TestAbort: {
            // Without a record or an abort callback the answer is false, and the editor carries
            // on.
            const bool abort = r && r->abortProc && r->abortProc();
            replyMessage(M2S_Boolean, Msg_Int32(abort ? 1 : 0));
            break;
        }
        case S2M_NewPIHandle: {
            const Msg_Int32 m = loadMessage<Msg_Int32>();
            // The handle stays null if the host lacks the procedure or cannot allocate; the editor
            // still gets a reply and must test it.
            Handle h = (r && r->handleProcs && r->handleProcs->newProc) ? r->handleProcs->newProc(m.value)
                                                                      : nullptr;
            writeDebugLog("newPIHandle( %d ) -> %p\n", m.value, static_cast<void*>(h));
            // Registered before the reply so that the editor's next request can name the new
            // handle.
            handleTable().add(handleToToken(h));
            replyMessage(M2S_Handle, Msg_Token(handleToToken(h)));
            break;
        }
        case S2M_DisposePIHandle:
        case S2M_DisposeRegularHandlePIHandle: {
            const Msg_Token m = loadMessage<Msg_Token>();
            const bool regular = code == S2M_DisposeRegularHandlePIHandle;
            writeDebugLog(regular ? "disposeRegularPIHandle( %p )\n" : "disposePIHandle( %p )\n",
                          reinterpret_cast<void*>(m.token));
            // The profile's handle is the host's, which disposes of it when the run ends: the
            // editor's dispose would free it twice.
            const bool hostsProfile = r && m.token != 0 && m.token == handleToToken(r->iCCprofileData);
            // This needs its own test: addSnapshotTokens put the profile's token in the table, so
            // knownHandle would accept it.
            if (hostsProfile)
                writeError("%s : refused the host's profile handle %p\n",
                           regular ? "disposeRegularPIHandle" : "disposePIHandle", reinterpret_cast<void*>(m.token));
            else if (knownHandle(m.token, regular ? "disposeRegularPIHandle" : "disposePIHandle") && r &&
                     r->handleProcs) {
                auto proc = regular ? r->handleProcs->disposeRegularHandleProc : r->handleProcs->disposeProc;
                if (proc) {
                    proc(tokenToHandle(m.token));
                    // Removed once disposed of, so a second dispose of the same token is refused.
                    handleTable().remove(m.token);
                }
            }
            // The reply carries no error, so a refused dispose looks to the editor like a
            // completed one; the refusal is only written to the log.
            replyVoid();
            break;
        }
        case S2M_GetPIHandleSize: {
            const Msg_Token m = loadMessage<Msg_Token>();
            std::int32_t size = 0;
            // An unknown handle or a missing procedure is answered with size 0, the same as an
            // empty handle.
            if (knownHandle(m.token, "getPIHandleSize") && r && r->handleProcs && r->handleProcs->getSizeProc)
                size = r->handleProcs->getSizeProc(tokenToHandle(m.token));
            writeDebugLog("getPIHandleSize( %p ) -> %d\n", reinterpret_cast<void*>(m.token), size);
            replyMessage(M2S_Int32, Msg_Int32(size));
            break;
        }
        case S2M_SetPIHandleSize: {
            const Msg_TokenInt m = loadMessage<Msg_TokenInt>();
            // Remains the answer when the handle is unknown or the host cannot resize it.
            std::int32_t err = paramErr;
            if (knownHandle(m.token, "setPIHandleSize") && r && r->handleProcs && r->handleProcs->setSizeProc)
                err = r->handleProcs->setSizeProc(tokenToHandle(m.token), m.value);
            writeDebugLog("setPIHandleSize( %p, %d ) -> %d\n", reinterpret_cast<void*>(m.token), m.value, err);
            replyMessage(M2S_Int32, Msg_Int32(err));
            break;
        }
        case S2M_LoadHandleMemory:
        case S2M_StoreHandleMemory: {
            const Msg_Token m = loadMessage<Msg_Token>();
            const bool loadIt = code == S2M_LoadHandleMemory;
            // Throws where the size requests answer with a default, because a loaded handle is
            // returned as a bare data block with no field for an error.
            if (!knownHandle(m.token, loadIt ? "LoadHandleMemory" : "StoreHandleMemory"))
                failRequest(__LINE__, "%s: unknown handle %p\n",
                            loadIt ? "S2M_LoadHandleMemory" : "S2M_StoreHandleMemory",
                            reinterpret_cast<void*>(m.token));
            HandleProcs* procs = r ? r->handleProcs : nullptr;
            // All three procedures are required before locking, so a lock can be matched by an
            // unlock.
            if (!procs || !procs->getSizeProc || !procs->lockProc || !procs->unlockProc)
                failRequest(__LINE__, "%s: the host has no handle procedures\n",
                            loadIt ? "S2M_LoadHandleMemory" : "S2M_StoreHandleMemory");
            Handle h = tokenToHandle(m.token);
            const std::int32_t size = procs->getSizeProc(h);
            Ptr pointer = procs->lockProc(h, false);
            // An empty handle may lock to a null pointer and is still accepted, whereas a negative
            // size is not.
            if (size < 0 || (size > 0 && !pointer)) {
                // Unlocked here because failRequest throws past the unlock below.
                procs->unlockProc(h);
                failRequest(__LINE__, "handle %p cannot be locked\n", static_cast<void*>(h));
            }
            bool ok;
            if (loadIt) {
                writeDebugLog("send handle %p [%d]\n", static_cast<void*>(h), size);
                ok = RpcMasterBroker::send_data_block(pointer, std::uint64_t(size));
            } else {
                ok = RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0);
                writeDebugLog("receive handle %p [%d]\n", static_cast<void*>(h), size);
                // Receives exactly the handle's current size, so the editor has to resize the
                // handle before it stores more or less data.
                ok = ok && RpcMasterBroker::receive_data_block(pointer, std::uint64_t(size));
            }
            // Comes before the test of ok, so the host's handle is not left locked when the
            // transfer fails.
            procs->unlockProc(h);
            if (!ok)
                failRequest(__LINE__, "handle %p: data stream failed\n", static_cast<void*>(h));
            // A load is answered by its data block; a store needs an acknowledgement.
            if (!loadIt)
                replyVoid();
            break;
        }
        case S2M_ColorServicesReq:
            serveColorServices(r);
            break;
        case S2M_CountPIResources: {
            const Msg_Int32 m = loadMessage<Msg_Int32>();
            std::int32_t count = 0;
            if (r && r->resourceProcs && r->resourceProcs->countProc)
                count = r->resourceProcs->countProc(static_cast<ResType>(m.value));
            replyMessage(M2S_Int32, Msg_Int32(count));
            break;
        }
        case S2M_GetPIResource: {
            const Msg_ResourceIndex m = loadMessage<Msg_ResourceIndex>();
            Handle h = nullptr;
            if (r && r->resourceProcs && r->resourceProcs->getProc)
                h = r->resourceProcs->getProc(m.type, m.index);
            // Lets the editor use the resource's handle in later size, load and store requests.
            handleTable().add(handleToToken(h));
            replyMessage(M2S_Handle, Msg_Token(handleToToken(h)));
            break;
        }
        case S2M_DeletePIResource: {
            const Msg_ResourceIndex m = loadMessage<Msg_ResourceIndex>();
            // The outcome of the deletion is not passed on; the editor gets the same
            // acknowledgement if the host has no such procedure.
            if (r && r->resourceProcs && r->resourceProcs->deleteProc)
                r->resourceProcs->deleteProc(m.type, m.index);
            replyVoid();
            break;
        }
        case S2M_AddPIResource: {
            const Msg_AddResource m = loadMessage<Msg_AddResource>();
            std::int32_t err = paramErr;
            if (knownHandle(m.data, "addPIResource") && r && r->resourceProcs && r->resourceProcs->addProc)
                err = r->resourceProcs->addProc(m.type, tokenToHandle(m.data));
            replyMessage(M2S_Int32, Msg_Int32(err));
            break;
        }
        case S2M_GetProperty: {
            // The request is reused as the reply, so signature, key and index go back with the
            // values.
            Msg_Property m = loadMessage<Msg_Property>();
            std::intptr_t simple = 0;
            Handle complex = nullptr;
            OSErr err = paramErr;
            // The older callback is tried when the suite's procedure is absent, not when that
            // procedure returns an error.
            if (r && r->propertyProcs && r->propertyProcs->getPropertyProc)
                err = r->propertyProcs->getPropertyProc(m.signature, m.key, m.index, &simple, &complex);
            else if (r && r->getPropertyObsolete)
                err = r->getPropertyObsolete(m.signature, m.key, m.index, &simple, &complex);
            m.simple = static_cast<std::int32_t>(simple);
            m.complex = handleToToken(complex);
            m.result = err;
            // A complex property is a host handle, which the editor may read through the handle
            // requests.
            handleTable().add(m.complex);
            replyMessage(M2S_PropertyReply, m);
            break;
        }
        case S2M_SetProperty: {
            const Msg_Property m = loadMessage<Msg_Property>();
            std::int32_t err = paramErr;
            // Token 0 means that the property has no complex part and skips the table; a nonzero
            // token has to be known.
            if (m.complex != 0 && !knownHandle(m.complex, "setProperty"))
                err = paramErr;
            else if (r && r->propertyProcs && r->propertyProcs->setPropertyProc)
                err = r->propertyProcs->setPropertyProc(m.signature, m.key, m.index,
                                                        static_cast<std::intptr_t>(m.simple),
                                                        tokenToHandle(m.complex));
            replyMessage(M2S_Int32, Msg_Int32(err));
            break;
        }
        case S2M_GetRectData:
            // serveGetRectData and serveSetRectData use the record without testing it, so null is
            // refused at this point.
            if (!r)
                failRequest(__LINE__, "S2M_GetRectData: no filter record\n");
            serveGetRectData(r);
            break;
        case S2M_SetRectData:
            if (!r)
                failRequest(__LINE__, "S2M_SetRectData: no filter record\n");
            serveSetRectData(r);
            break;
        case S2M_ChildGone:
            // Throws, so control does not run on into the default case.
            failRequest(__LINE__, "Internal error. Plugin is not running anymore");
        default:
            // Codes without a case of their own are offered here; of those it handles, the two
            // named below end the selector.
            if (serveDescriptorOrSuiteRequest(code)) {
                return code == S2M_ActionControlProcs_SuspendHistoryCallbackReturn ||
                       code == S2M_AutomationFinish;
            }
            // An unexpected code is reported to the user while the editor is running; otherwise
            // the selector ends without a message.
            if (isChildRunning())
                failRequest(__LINE__, "Nemro::Thunk::processSelector(): Unexpected message ID = %d", code);
            throw silent_exception(__LINE__, kSelectorsSource);
        }
    }
    return false;
}

} // namespace Nemro::Thunk
