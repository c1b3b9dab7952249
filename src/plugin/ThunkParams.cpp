/*
 * Serves the editor's requests for the host's suites and for the stored plug-in parameters.
 * serveDescriptorOrSuiteRequest takes the code of the current message, and a handler loads the
 * message, calls the matching host callback and replies with its result. Suite requests work only
 * after the editor has acquired the suite, which the counted table in the session records. Host
 * objects cross to the editor as numeric tokens, which are entered in the token tables when handed
 * out and looked up there when descriptors, references and strings come back. Parameters cross as
 * property-tree info text, with one "z" node for each descriptor entry.
 */
#include "plugin/Thunk.h"
#include "plugin/ThunkSession.h"

#include "RPC/FilterRecordSnapshot.h"
#include "RPC/HostRequestMessages.h"
#include "RPC/InfoText.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcMasterBroker.h"

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace Nemro::Thunk {

using namespace Nemro::Platform;
using namespace Nemro::RPC;
namespace pt = boost::property_tree;

namespace {

// Passed as the origin to silent_exception and to the assertions below. It is a fixed text and
// does not follow the name of the file that holds it.
const char Source[] = "../RPC/ThunkSelectors.cpp";

// The table belongs to the session, so a new session starts without acquired suites. The key pairs
// name and version, so two versions of one suite would be counted apart.
std::map<std::pair<std::string, std::uint32_t>, SuiteEntry>& suiteTable()
{
    return session().suites;
}

// Only these six suites are handed to the editor.
const std::pair<const char*, std::uint32_t> servedSuites[] = {
    {kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion},
    {kPSActionControlSuite, kPSActionControlSuiteVersion},
    {kPSUIHooksSuite, kPSUIHooksSuiteVersion},
    {kASZStringSuite, kASZStringSuiteVersion},
    {kPSActionReferenceSuite, kPSActionReferenceSuiteVersion},
    {kPSHandleSuite, kPSHandleSuiteVersion},
};

// Name and version must both match one row of the list. A listed name with another version is
// refused just like an unknown name.
bool isServedSuite(const std::string& name, std::uint32_t version)
{
    for (const auto& s : servedSuites)
        if (name == s.first && version == s.second)
            return true;
    return false;
}

// Gives the suite that the editor acquired earlier, or logs and throws. The table holds untyped
// pointers, so the cast is right only when the caller's Suite type belongs to the name and version
// it passes. The reference is to the host's own object, not to the table entry.
template <class Suite>
const Suite& getSuite(const char* name, std::uint32_t version)
{
    // A lookup with find leaves the table as it is; operator[] would add an empty entry for a
    // suite nobody acquired.
    auto it = suiteTable().find({name, version});
    if (it == suiteTable().end() || it->second.count <= 0 || !it->second.suite) {
        writeError("***Fatal error*** GetSuite: '%s' version:%ld - not acquired\n", name,
                   static_cast<long>(version));
        // No reply has been sent at this point; the exception abandons the request after the cause
        // has been logged.
        throw silent_exception(__LINE__, Source);
    }
    return *static_cast<const Suite*>(it->second.suite);
}

// The suite when the editor acquired it, else none (no error).
template <class Suite>
const Suite* acquiredSuite(const char* name, std::uint32_t version)
{
    auto it = suiteTable().find({name, version});
    if (it == suiteTable().end() || it->second.count <= 0 || !it->second.suite)
        return nullptr;
    return static_cast<const Suite*>(it->second.suite);
}

// The host's own text of a failed play: the key 'Msge' of the result descriptor, read through
// the descriptor suite when the editor acquired it; empty when there is none.
std::string playErrorMessage(PIActionDescriptor result)
{
    constexpr DescriptorKeyID keyMessage = 0x4D736765; // 'Msge'
    const auto* s = acquiredSuite<PSActionDescriptorProcs>(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion);
    // The descriptor may be null after a failed play, and the host's table may lack a function, so
    // each pointer is tested before its use.
    if (!result || !s || !s->HasKey || !s->GetStringLength || !s->GetString)
        return std::string();
    Boolean has = false;
    if (s->HasKey(result, keyMessage, &has) != 0 || !has)
        return std::string();
    uint32 length = 0;
    if (s->GetStringLength(result, keyMessage, &length) != 0 || length == 0)
        return std::string();
    // A log line needs no more than this much of it.
    constexpr uint32 longest = 4096;
    // One byte more than the text, for the terminator: a length of 10 gives 11 bytes, a length of
    // 10000 is cut to 4096 and gives 4097.
    std::vector<char> text(std::size_t(std::min(length, longest)) + 1, '\0');
    if (s->GetString(result, keyMessage, text.data(), static_cast<uint32>(text.size())) != 0)
        return std::string();
    // Ends the text inside the buffer whatever the host wrote, because the string built next reads
    // up to the first zero.
    text.back() = '\0';
    return std::string(text.data());
}

// Takes a typed copy of the current message. The caller must have picked M by the message code,
// and must load before it sends anything, since a send brings in the editor's next message.
template <class M>
M load()
{
    M message;
    RpcMasterBroker::load_message(message);
    return message;
}

// Sends the answer to a request. When it returns, the current message is already the editor's next
// one, which is why some callers test message_code() right after it. A failed send means the
// editor is gone and ends in failRequest.
void reply(std::uint32_t code, const SimpleMsgBase& message)
{
    if (!RpcMasterBroker::send_message(code, message))
        failRequest(__LINE__, "Internal error. Plugin is not running anymore");
}

void replyResult(std::uint32_t code, std::int32_t result)
{
    reply(code, Msg_Int32(result));
}

// Editor tokens of suite objects must be ones the host gave out.
template <class T>
T checkedToken(TokenTable& table, std::uint64_t token, const char* what, bool nullAllowed = false)
{
    // Zero passes without a lookup only where the caller allows null; any other value must be in
    // the table before it is turned back into a pointer.
    if ((nullAllowed && token == 0) || table.contains(token))
        return reinterpret_cast<T>(static_cast<std::uintptr_t>(token));
    // failRequest must not come back here, as there is no value to return after it.
    failRequest(__LINE__, "%s: unknown token %p\n", what, reinterpret_cast<void*>(token));
}

// The way back from checkedToken: the pointer's bits as a 64-bit number. Going through uintptr_t
// widens a shorter pointer with zero bits, and null becomes token 0, the value that checkedToken
// can let through.
template <class T>
std::uint64_t tokenOf(T pointer)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// Spells an error code as its four bytes, highest first, for codes made of four characters:
// 0x53214664 gives "S!Fd". A code whose highest byte is zero gives an empty text, because the
// string ends at the first zero byte.
std::string errorText(std::int32_t error)
{
    char text[5];
    for (int i = 0; i < 4; ++i)
        text[i] = static_cast<char>((static_cast<std::uint32_t>(error) >> (24 - 8 * i)) & 0xFF);
    text[4] = 0;
    return text;
}

// The callback that SuspendHistory hands to the host. The host calls it while the SuspendHistory
// request is still being served, and it passes control to the editor: it announces the callback,
// serves what the editor asks for meanwhile, and returns the editor's answer to the host.
OSErr Dummy_SuspendHistory(void* parameter)
{
    writeDebugLog("Dummy_SuspendHistory. Parameter: %p\n", parameter);
    if (!RpcMasterBroker::send_message(M2S_ActionControlProcs_SuspendHistoryCallback, nullptr, 0))
        failRequest(__LINE__, "Internal error. Plugin is not running anymore");
    // A nested run of the request loop, so suite requests made inside the history step are served
    // within the outer request. It has to stop with the callback return as the current message,
    // unanswered, because the result is loaded from it below.
    processSelector();
    NEMRO_RPC_ASSERT(RpcMasterBroker::message_code() == S2M_ActionControlProcs_SuspendHistoryCallbackReturn,
                     Source, "Dummy_SuspendHistory",
                     "message_code() == S2M_ActionControlProcs_SuspendHistoryCallbackReturn");
    const Msg_Int32 answer = load<Msg_Int32>();
    return static_cast<OSErr>(answer.value);
}

// Acquires or releases one suite for the editor and counts the uses, so that the host sees a
// single acquire and a single release. Acquire, acquire, release, release takes the count through
// 1, 2, 1, 0: the host is called at the first and at the last step only. A release of a suite that
// is not in the table changes nothing and replies 0.
void serveAcquireOrRelease(FilterRecord* r)
{
    const Msg_AcquireOrReleaseSuite m = load<Msg_AcquireOrReleaseSuite>();
    // The name may fill the whole field without a terminator, so its length is limited by the
    // field size.
    std::string name(m.name, strnlen(m.name, sizeof m.name));
    std::int32_t error = 0;
    SPBasicSuite* basic = r ? r->sSPBasic : nullptr;
    if (!isServedSuite(name, m.version)) {
        error = kSPSuiteNotFoundError;
    } else if (m.acquire) {
        // operator[] makes an entry when there is none, so that AcquireSuite can write the pointer
        // straight into it.
        SuiteEntry& entry = suiteTable()[{name, m.version}];
        if (entry.count > 0) {
            ++entry.count;
        } else if (basic && basic->AcquireSuite) {
            error = basic->AcquireSuite(name.c_str(), static_cast<int32>(m.version), &entry.suite);
            if (error == 0)
                ++entry.count;
        } else {
            error = kSPSuiteNotFoundError;
        }
        // Takes out the entry made above when the acquire failed, so the table keeps only suites
        // in use. The reference entry is dead after this and must not be used again.
        if (entry.count <= 0)
            suiteTable().erase({name, m.version});
    } else {
        auto it = suiteTable().find({name, m.version});
        if (it != suiteTable().end()) {
            // Tested before the count goes down: 1 means this is the last use. An error from the
            // host is reported to the editor, but the entry is dropped all the same.
            if (it->second.count == 1 && basic && basic->ReleaseSuite)
                error = basic->ReleaseSuite(name.c_str(), static_cast<int32>(m.version));
            if (--it->second.count < 1)
                suiteTable().erase(it);
        }
    }
    if (error != 0)
        writeDebugLog("S2M_AcquireOrReleaseSuite: Acquire result = %s\n", errorText(error).c_str());
    replyResult(M2S_AcquireOrReleaseSuiteReply, error);
}

// Sends the stored parameters in three steps: the length, the editor's clear-to-send, then the
// text as a data block. The editor learns the size before the data comes.
void serveReadParameters(FilterRecord* r)
{
    writeDebugLog("processSelector() : S2M_ReadParameters\n");
    std::string text = read_params_as_string(r);
    // A text beyond the limit of the data stream is replaced by an empty one, so the editor then
    // sees the same as for a record without parameters.
    if (text.size() > RpcMsgPad::MaxDataStreamSize)
        text.clear();
    reply(M2S_Int32, Msg_Int32(static_cast<std::int32_t>(text.size())));
    // The editor now asks for the text with its clear-to-send.
    if (RpcMasterBroker::message_code() != S2M_ClearToSend)
        failRequest(__LINE__, "S2M_ReadParameters: expected S2M_ClearToSend, got %d\n",
                    RpcMasterBroker::message_code());
    // An announced length of 0 is still followed by a block, made of one zero byte, so the
    // exchange has the same steps with and without text. The write direction keeps the same
    // convention.
    const char zero = 0;
    const bool ok = text.empty() ? RpcMasterBroker::send_data_block(&zero, 1)
                                 : RpcMasterBroker::send_data_block(text.data(), text.size());
    if (!ok)
        failRequest(__LINE__, "S2M_ReadParameters: sending the parameters failed\n");
}

// The mirror of serveReadParameters: the editor announces the length, is cleared to send, and
// sends the text. The text then replaces the host's descriptor, and the reply carries the token of
// the descriptor in place afterwards.
void serveWriteParameters(FilterRecord* r)
{
    writeDebugLog("processSelector() : S2M_WriteParameters\n");
    const Msg_Int32 m = load<Msg_Int32>();
    // The length comes from the editor and sizes the allocation below, so it is checked first.
    // Zero and the limit itself are both accepted.
    if (m.value < 0 || std::uint32_t(m.value) > RpcMsgPad::MaxDataStreamSize)
        failRequest(__LINE__, "S2M_WriteParameters: bad length %d\n", m.value);
    std::string text(static_cast<std::size_t>(m.value), '\0');
    if (!RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0))
        failRequest(__LINE__, "Internal error. Plugin is not running anymore");
    if (m.value > 0) {
        if (!RpcMasterBroker::receive_data_block(text.data(), text.size()))
            failRequest(__LINE__, "S2M_WriteParameters: receiving the parameters failed\n");
    } else {
        // An empty text comes as one block of a single zero byte, which is not read.
        if (RpcMasterBroker::message_code() != S2M_DataStream)
            failRequest(__LINE__, "S2M_WriteParameters: expected S2M_DataStream\n");
    }
    // This may dispose of the old descriptor, so the token for the reply is taken only after it.
    // When the text was refused, the descriptor is unchanged and the reply names the one that was
    // there before.
    write_params_from_string(r, text);
    std::uint64_t descriptor = 0;
    if (r && r->descriptorParameters) {
        descriptor = handleToToken(r->descriptorParameters->descriptor);
        // Enters the handle in the table before the editor hears of it, so that the table already
        // knows the token when it comes back.
        handleTable().add(descriptor);
    }
    reply(M2S_Handle, Msg_Token(descriptor));
}

// Serves the requests on the suites' own functions. The cases share one pattern: get the acquired
// suite, load the message, turn the token into a pointer, call the host, record or drop tokens,
// reply. A function missing from the host's table is answered with paramErr, so the editor still
// gets its reply. Returns false, with nothing sent, for a code that is not handled here.
bool serveActionSuites(int code)
{
    switch (code) {
    case S2M_ActionDescriptorProcs_Make: {
        writeDebugLog("processSelector() : S2M_ActionDescriptorProcs_Make\n");
        const auto& s = getSuite<PSActionDescriptorProcs>(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion);
        PIActionDescriptor d = nullptr;
        const OSErr err = s.Make ? s.Make(&d) : paramErr;
        // A new object enters the table before the reply names it; otherwise checkedToken would
        // refuse the editor's first use of it.
        descriptorTable().add(tokenOf(d));
        reply(M2S_ActionDescriptorProcs_MakeReply, Msg_TokenInt(tokenOf(d), err));
        return true;
    }
    case S2M_ActionDescriptorProcs_Free: {
        writeDebugLog("processSelector() : S2M_ActionDescriptorProcs_Free\n");
        const auto& s = getSuite<PSActionDescriptorProcs>(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion);
        const Msg_Token m = load<Msg_Token>();
        auto d = checkedToken<PIActionDescriptor>(descriptorTable(), m.token, "ActionDescriptor Free");
        const OSErr err = s.Free ? s.Free(d) : paramErr;
        // The token is dropped even when the host reports an error for the Free.
        descriptorTable().remove(m.token);
        replyResult(M2S_ActionDescriptorProcs_FreeReply, err);
        return true;
    }
    case S2M_ActionDescriptorProcs_HasKey: {
        writeDebugLog("processSelector() : S2M_ActionDescriptorProcs_HasKey\n");
        const auto& s = getSuite<PSActionDescriptorProcs>(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion);
        const Msg_TokenInt m = load<Msg_TokenInt>();
        auto d = checkedToken<PIActionDescriptor>(descriptorTable(), m.token, "HasKey");
        Boolean has = 0;
        Msg_HasKeyReply answer;
        // The key travels in the value field of the message. The flag stays 0 when the host has no
        // HasKey, and paramErr tells the editor that it means nothing.
        answer.result = s.HasKey ? s.HasKey(d, static_cast<DescriptorKeyID>(m.value), &has) : paramErr;
        answer.has = has;
        reply(M2S_ActionDescriptorProcs_HasKeyReply, answer);
        return true;
    }
    // Five requests share one message layout, but not the meaning of its fields. Four of them
    // carry the key in word16; PutEnumerated carries it in word32, with the type in word40 and the
    // value in word36. Each has its own reply code, which the inner switch picks along with the
    // host call.
    case S2M_ActionDescriptorProcs_PutInteger:
    case S2M_ActionDescriptorProcs_PutDouble:
    case S2M_ActionDescriptorProcs_PutUnitDouble:
    case S2M_ActionDescriptorProcs_PutEnumerated:
    case S2M_ActionDescriptorProcs_PutBoolean: {
        writeDebugLog("processSelector() : S2M_ActionDescriptorProcs_Put (%d)\n", code);
        const auto& s = getSuite<PSActionDescriptorProcs>(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion);
        const Msg_Descriptor48 m = load<Msg_Descriptor48>();
        auto d = checkedToken<PIActionDescriptor>(descriptorTable(), m.token, "ActionDescriptor Put");
        OSErr err = paramErr;
        std::uint32_t replyCode = 0;
        switch (code) {
        case S2M_ActionDescriptorProcs_PutInteger:
            writeDebugLog("PutInteger key:%d (%X) value:%d (%X)\n", m.word16, m.word16, m.word20, m.word20);
            if (s.PutInteger)
                err = s.PutInteger(d, m.word16, static_cast<int32>(m.word20));
            replyCode = M2S_ActionDescriptorProcs_PutIntegerReply;
            break;
        case S2M_ActionDescriptorProcs_PutDouble:
            if (s.PutFloat)
                err = s.PutFloat(d, m.word16, m.value24);
            replyCode = M2S_ActionDescriptorProcs_PutDoubleReply;
            break;
        case S2M_ActionDescriptorProcs_PutUnitDouble:
            if (s.PutUnitFloat)
                err = s.PutUnitFloat(d, m.word16, m.word32, m.value24);
            replyCode = M2S_ActionDescriptorProcs_PutUnitDoubleReply;
            break;
        case S2M_ActionDescriptorProcs_PutEnumerated:
            if (s.PutEnumerated)
                err = s.PutEnumerated(d, m.word32, m.word40, m.word36);
            replyCode = M2S_ActionDescriptorProcs_PutEnumeratedReply;
            break;
        // Only PutBoolean can arrive here, since the outer case labels admit no other code.
        default:
            writeDebugLog("PutBoolean key:%d (%X) value:%d\n", m.word16, m.word16, m.word20);
            if (s.PutBoolean)
                err = s.PutBoolean(d, m.word16, static_cast<Boolean>(m.word20));
            replyCode = M2S_ActionDescriptorProcs_PutBooleanReply;
            break;
        }
        replyResult(replyCode, err);
        return true;
    }
    // The four getters take the key from the value field and answer in the same wide message, each
    // in its own fields. The locals start at zero, so a missing host function yields a zero value
    // along with paramErr.
    case S2M_ActionDescriptorProcs_GetInteger:
    case S2M_ActionDescriptorProcs_GetDouble:
    case S2M_ActionDescriptorProcs_PutGetStringLength:
    case S2M_ActionDescriptorProcs_GetEnumerated: {
        writeDebugLog("processSelector() : S2M_ActionDescriptorProcs_Get (%d)\n", code);
        const auto& s = getSuite<PSActionDescriptorProcs>(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion);
        const Msg_TokenInt m = load<Msg_TokenInt>();
        auto d = checkedToken<PIActionDescriptor>(descriptorTable(), m.token, "ActionDescriptor Get");
        const auto key = static_cast<DescriptorKeyID>(m.value);
        Msg_Descriptor48 answer;
        OSErr err = paramErr;
        std::uint32_t replyCode;
        if (code == S2M_ActionDescriptorProcs_GetInteger) {
            int32 value = 0;
            if (s.GetInteger)
                err = s.GetInteger(d, key, &value);
            answer.word20 = static_cast<std::uint32_t>(value);
            replyCode = M2S_ActionDescriptorProcs_GetIntegerReply;
        } else if (code == S2M_ActionDescriptorProcs_GetDouble) {
            double value = 0;
            if (s.GetFloat)
                err = s.GetFloat(d, key, &value);
            answer.value24 = value;
            replyCode = M2S_ActionDescriptorProcs_GetDoubleReply;
        } else if (code == S2M_ActionDescriptorProcs_PutGetStringLength) {
            uint32 length = 0;
            if (s.GetStringLength)
                err = s.GetStringLength(d, key, &length);
            answer.word20 = length;
            replyCode = M2S_ActionDescriptorProcs_GetStringLengthReply;
        } else {
            DescriptorEnumTypeID type = 0;
            DescriptorEnumID value = 0;
            if (s.GetEnumerated)
                err = s.GetEnumerated(d, key, &type, &value);
            // The value goes to word20 and the type to word36, unlike PutEnumerated above, where
            // word36 holds the value.
            answer.word20 = value;
            answer.word36 = type;
            replyCode = M2S_ActionDescriptorProcs_GetEnumeratedReply;
        }
        // The error has the same place in all four answers, so the editor can test it before it
        // reads a value.
        answer.word40 = err;
        reply(replyCode, answer);
        return true;
    }
    // Answered in two rounds. The first reply gives the error and the length; the editor then
    // sends the same code again, and the second reply is the text, or an empty message after an
    // error.
    case S2M_ActionDescriptorProcs_GetString: {
        writeDebugLog("processSelector() : S2M_ActionDescriptorProcs_GetString\n");
        const auto& s = getSuite<PSActionDescriptorProcs>(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion);
        const Msg_Descriptor48 m = load<Msg_Descriptor48>();
        auto d = checkedToken<PIActionDescriptor>(descriptorTable(), m.token, "GetString");
        // Equality is refused as well, because the terminator is added to the length: the largest
        // accepted length is one below the limit, and the block with its terminator then just
        // fits.
        if (m.word20 >= RpcMsgPad::MaxDataStreamSize)
            failRequest(__LINE__, "GetString: bad length %u\n", m.word20);
        std::vector<char> buffer(std::size_t(m.word20) + 1, 0);
        OSErr err = paramErr;
        if (s.GetString)
            err = s.GetString(d, m.word16, buffer.data(), m.word20 + 1);
        buffer.back() = 0;
        // The length sent counts the terminator, so "abc" gives 4. After an error it is 0.
        const std::size_t length = err == 0 ? std::strlen(buffer.data()) + 1 : 0;
        Msg_IntPair answer;
        answer.first = err;
        answer.second = static_cast<std::int32_t>(length);
        reply(M2S_ActionDescriptorProcs_GetStringReply, answer);
        // reply has already brought in the next message, which must be the editor's second
        // request.
        NEMRO_RPC_ASSERT(RpcMasterBroker::message_code() == S2M_ActionDescriptorProcs_GetString, Source,
                         "processSelector", "message_code() == S2M_ActionDescriptorProcs_GetString");
        // After an error the second request still needs an answer, so an empty message takes the
        // place of the data block.
        const bool ok = err == 0 ? RpcMasterBroker::send_data_block(buffer.data(), length)
                                 : RpcMasterBroker::send_message(M2S_Void, nullptr, 0);
        if (!ok)
            failRequest(__LINE__, "GetString: sending the text failed\n");
        return true;
    }
    case S2M_ActionDescriptorProcs_GetZString: {
        writeDebugLog("processSelector() : S2M_ActionDescriptorProcs_GetZString\n");
        const auto& s = getSuite<PSActionDescriptorProcs>(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion);
        const Msg_TokenInt m = load<Msg_TokenInt>();
        auto d = checkedToken<PIActionDescriptor>(descriptorTable(), m.token, "GetZString");
        ASZString z = nullptr;
        const OSErr err = s.GetZString ? s.GetZString(d, static_cast<DescriptorKeyID>(m.value), &z) : paramErr;
        // Strings made by the host are recorded here, so that the editor can pass them to Release
        // or use them as the name in SuspendHistory.
        zstringTable().add(tokenOf(z));
        reply(M2S_ActionDescriptorProcs_GetZStringReply, Msg_TokenInt(tokenOf(z), err));
        return true;
    }
    case S2M_ActionDescriptorProcs_PutString: {
        writeDebugLog("processSelector() : S2M_ActionDescriptorProcs_PutString\n");
        const auto& s = getSuite<PSActionDescriptorProcs>(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion);
        const Msg_Descriptor48 m = load<Msg_Descriptor48>();
        auto d = checkedToken<PIActionDescriptor>(descriptorTable(), m.token, "PutString");
        // For this request word36 holds the length and word32 the key, while GetString takes them
        // from word20 and word16.
        if (m.word36 >= RpcMsgPad::MaxDataStreamSize)
            failRequest(__LINE__, "PutString: bad length %u\n", m.word36);
        // The extra zero byte ends the text, as PutString gets no length.
        std::vector<char> text(std::size_t(m.word36) + 1, 0);
        // With a length of 0 there is no clear-to-send and no data block; the empty text goes to
        // the host at once.
        if (m.word36 > 0) {
            if (!RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0) ||
                !RpcMasterBroker::receive_data_block(text.data(), m.word36))
                failRequest(__LINE__, "PutString: receiving the text failed\n");
        }
        writeDebugLog("received string: %s (length: %d)\n", text.data(), static_cast<int>(m.word36));
        const OSErr err = s.PutString ? s.PutString(d, m.word32, text.data()) : paramErr;
        replyResult(M2S_ActionDescriptorProcs_PutStringReply, err);
        return true;
    }
    case S2M_UIHooksSuite_GetPluginName: {
        writeDebugLog("processSelector() : S2M_UIHooksSuite_GetPluginName\n");
        const auto& s = getSuite<PSUIHooksSuite1>(kPSUIHooksSuite, kPSUIHooksSuiteVersion);
        const Msg_Token m = load<Msg_Token>();
        ASZString name = nullptr;
        const SPErr err = s.GetPluginName
                              ? s.GetPluginName(reinterpret_cast<SPPluginRef>(static_cast<std::uintptr_t>(m.token)), &name)
                              : paramErr;
        if (err != 0)
            writeDebugLog("S2M_UIHooksSuite_GetPluginName: [in] pluginRef: %p [out] pluginName: %s (%p) Error: %d\n",
                          reinterpret_cast<void*>(m.token), "", static_cast<void*>(name), err);
        // The name is an ASZString like that of GetZString, and it is entered in the same table so
        // that a later Release accepts it.
        zstringTable().add(tokenOf(name));
        reply(M2S_UIHooksSuite_GetPluginNameReply, Msg_TokenInt(tokenOf(name), err));
        return true;
    }
    case S2M_ASZStringSuite_Release: {
        writeDebugLog("processSelector() : S2M_ASZStringSuite_Release\n");
        const auto& s = getSuite<ASZStringSuite>(kASZStringSuite, kASZStringSuiteVersion);
        const Msg_Token m = load<Msg_Token>();
        auto z = checkedToken<ASZString>(zstringTable(), m.token, "ZString Release");
        const SPErr err = s.Release ? s.Release(z) : paramErr;
        // Dropped whatever the host answered, as with the Free of a descriptor.
        zstringTable().remove(m.token);
        replyResult(M2S_ASZStringSuite_ReleaseReply, err);
        return true;
    }
    case S2M_ActionReferenceProcs_Make: {
        writeDebugLog("processSelector() : S2M_ActionReferenceProcs_Make\n");
        const auto& s = getSuite<PSActionReferenceProcs>(kPSActionReferenceSuite, kPSActionReferenceSuiteVersion);
        PIActionReference ref = nullptr;
        const OSErr err = s.Make ? s.Make(&ref) : paramErr;
        // References are checked against referenceTable(), so they have to be entered there and
        // not in descriptorTable().
        referenceTable().add(tokenOf(ref));
        reply(M2S_ActionReferenceProcs_MakeReply, Msg_TokenInt(tokenOf(ref), err));
        return true;
    }
    case S2M_ActionReferenceProcs_Free: {
        writeDebugLog("processSelector() : S2M_ActionReferenceProcs_Free\n");
        const auto& s = getSuite<PSActionReferenceProcs>(kPSActionReferenceSuite, kPSActionReferenceSuiteVersion);
        const Msg_Token m = load<Msg_Token>();
        auto ref = checkedToken<PIActionReference>(referenceTable(), m.token, "ActionReference Free");
        const OSErr err = s.Free ? s.Free(ref) : paramErr;
        referenceTable().remove(m.token);
        replyResult(M2S_ActionReferenceProcs_FreeReply, err);
        return true;
    }
    // The class is in word16 for all three. word20 holds the index, the property or the enumerated
    // value, and PutEnumerated also takes its type from word36.
    case S2M_ActionReferenceProcs_PutIndex:
    case S2M_ActionReferenceProcs_PutProperty:
    case S2M_ActionReferenceProcs_PutEnumerated: {
        writeDebugLog("processSelector() : S2M_ActionReferenceProcs_Put (%d)\n", code);
        const auto& s = getSuite<PSActionReferenceProcs>(kPSActionReferenceSuite, kPSActionReferenceSuiteVersion);
        const Msg_Descriptor48 m = load<Msg_Descriptor48>();
        auto ref = checkedToken<PIActionReference>(referenceTable(), m.token, "ActionReference Put");
        OSErr err = paramErr;
        std::uint32_t replyCode;
        if (code == S2M_ActionReferenceProcs_PutIndex) {
            if (s.PutIndex)
                err = s.PutIndex(ref, m.word16, m.word20);
            replyCode = M2S_ActionReferenceProcs_PutIndexReply;
        } else if (code == S2M_ActionReferenceProcs_PutProperty) {
            if (s.PutProperty)
                err = s.PutProperty(ref, m.word16, m.word20);
            replyCode = M2S_ActionReferenceProcs_PutPropertyReply;
        } else {
            if (s.PutEnumerated)
                err = s.PutEnumerated(ref, m.word16, m.word36, m.word20);
            if (err != 0)
                writeDebugLog("S2M_ActionReferenceProcs_PutEnumerated: [in] ref:%p desiredClass:%lu type:%lu value:%lu [out] err:%lu\n",
                              static_cast<void*>(ref), static_cast<unsigned long>(m.word16),
                              static_cast<unsigned long>(m.word36), static_cast<unsigned long>(m.word20),
                              static_cast<unsigned long>(err));
            replyCode = M2S_ActionReferenceProcs_PutEnumeratedReply;
        }
        replyResult(replyCode, err);
        return true;
    }
    case S2M_ActionControlProcs_Play: {
        writeDebugLog("processSelector() : S2M_ActionControlProcs_Play\n");
        const auto& s = getSuite<PSActionControlProcs>(kPSActionControlSuite, kPSActionControlSuiteVersion);
        const Msg_Descriptor48 m = load<Msg_Descriptor48>();
        // Null is allowed here, for an event that is played without a descriptor.
        auto d = checkedToken<PIActionDescriptor>(descriptorTable(), m.token, "Play", true);
        PIActionDescriptor result = nullptr;
        const OSErr err = s.Play ? s.Play(&result, m.word32, d, static_cast<int32>(m.word36)) : paramErr;
        if (err != 0) {
            // The host's message serves only the log; the editor gets the error code. The result
            // descriptor is still needed here, and it is handed over even after an error.
            const std::string message = playErrorMessage(result);
            if (!message.empty())
                writeDebugLog("S2M_ActionControlProcs_Play - Error: %s\n", message.c_str());
            else
                writeDebugLog("S2M_ActionControlProcs_Play - Error: %d\n", err);
        }
        descriptorTable().add(tokenOf(result));
        reply(M2S_ActionControlProcs_PlayReply, Msg_TokenInt(tokenOf(result), err));
        return true;
    }
    case S2M_ActionControlProcs_Get: {
        writeDebugLog("processSelector() : S2M_ActionControlProcs_Get\n");
        const auto& s = getSuite<PSActionControlProcs>(kPSActionControlSuite, kPSActionControlSuiteVersion);
        const Msg_Token m = load<Msg_Token>();
        auto ref = checkedToken<PIActionReference>(referenceTable(), m.token, "ActionControl Get");
        PIActionDescriptor result = nullptr;
        const OSErr err = s.Get ? s.Get(&result, ref) : paramErr;
        descriptorTable().add(tokenOf(result));
        reply(M2S_ActionControlProcs_GetReply, Msg_TokenInt(tokenOf(result), err));
        return true;
    }
    // Turns a string ID into the host's number for it. The editor first sends the length, then the
    // characters once it has been answered.
    case S2M_ActionControlProcs_StringIDToTypeID: {
        writeDebugLog("processSelector() : S2M_ActionControlProcs_StringIDToTypeID\n");
        const auto& s = getSuite<PSActionControlProcs>(kPSActionControlSuite, kPSActionControlSuiteVersion);
        const Msg_Int32 m = load<Msg_Int32>();
        // An empty ID is refused here, unlike the empty text in PutString.
        NEMRO_RPC_ASSERT(m.value > 0, Source, "processSelector", "length > 0");
        if (std::uint32_t(m.value) > RpcMsgPad::MaxDataStreamSize)
            failRequest(__LINE__, "StringIDToTypeID: bad length %d\n", m.value);
        // One byte more than announced, left zero, so that the host finds the end of the ID even
        // if the editor sent no terminator.
        std::vector<char> id(std::size_t(m.value) + 1, 0);
        // The go-ahead for the data is an empty M2S_Void here, not the M2S_ClearToSend that
        // PutString uses.
        if (!RpcMasterBroker::send_message(M2S_Void, nullptr, 0) ||
            !RpcMasterBroker::receive_data_block(id.data(), std::uint64_t(m.value)))
            failRequest(__LINE__, "StringIDToTypeID: receiving the text failed\n");
        DescriptorTypeID type = 0;
        const OSErr err = s.StringIDToTypeID ? s.StringIDToTypeID(id.data(), &type) : paramErr;
        Msg_IntPair answer;
        // The pair holds the result first and the error second, the other way round from the
        // GetString answer. The cast keeps the 32 bits of the ID.
        answer.first = static_cast<std::int32_t>(type);
        answer.second = err;
        reply(M2S_ActionControlProcs_StringIDToTypeIDReply, answer);
        return true;
    }
    case S2M_ActionControlProcs_SuspendHistory: {
        writeDebugLog("processSelector() : S2M_ActionControlProcs_SuspendHistory\n");
        const auto& s = getSuite<PSActionControlProcs>(kPSActionControlSuite, kPSActionControlSuiteVersion);
        // The message has to be copied before the host call: the callback exchanges further
        // messages with the editor before SuspendHistory returns.
        const Msg_SuspendHistory m = load<Msg_SuspendHistory>();
        auto ref = checkedToken<PIActionReference>(referenceTable(), m.reference, "SuspendHistory", true);
        auto name = checkedToken<ASZString>(zstringTable(), m.operationName, "SuspendHistory", true);
        // The host runs Dummy_SuspendHistory inside this call, so other requests may be served,
        // and tokens added or removed, before the reply below is sent. Both the reference and the
        // name may be null.
        const OSErr err = s.SuspendHistory ? s.SuspendHistory(ref, &Dummy_SuspendHistory, nullptr, name) : paramErr;
        if (err != 0)
            writeDebugLog("S2M_ActionControlProcs_SuspendHistory: result = %d (%s)\n", err,
                          errorText(err).c_str());
        replyResult(M2S_ActionControlProcs_SuspendHistoryReply, err);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// Only forgets the entries and does not call the host's ReleaseSuite. After this, getSuite throws
// until the editor acquires the suite again.
void resetSuiteTable()
{
    suiteTable().clear();
}

// Writes the host's descriptor as info text. Each entry becomes a node "z" with the key "n", the
// type "t", the flags "f" and the value "v". Without a record, a descriptor or the functions
// needed to read it, the result is an empty text and not an error.
std::string read_params_as_string(FilterRecord* r)
{
    writeDebugLog("read_params_as_string() :\n");
    PIDescriptorParameters* params = r ? r->descriptorParameters : nullptr;
    if (!params || !params->descriptor) {
        writeDebugLog("read_params_as_string() : descriptor is NULL\n");
        return {};
    }
    ReadDescriptorProcs* procs = params->readDescriptorProcs;
    if (!procs || !procs->openReadDescriptorProc) {
        writeDebugLog("read_params_as_string() : openReadDescriporProc is NULL\n");
        return {};
    }
    if (!procs->getKeyProc) {
        writeDebugLog("read_params_as_string() : getKeyProc is NULL\n");
        return {};
    }
    // A list of expected keys that holds only its end mark; the loop below finds the entries by
    // asking for one after another.
    DescriptorKeyID noKeys[] = {0};
    PIReadDescriptor token = procs->openReadDescriptorProc(params->descriptor, noKeys);
    if (!token) {
        writeDebugLog("read_params_as_string() : openReadDescriporProc FAILED\n");
        return {};
    }
    pt::ptree root;
    DescriptorKeyID key = 0;
    DescType type = 0;
    int32 flags = 0;
    // The loop ends when the host has no further entry or gives key 0. The value getters have no
    // key argument; they read the entry that getKeyProc has just moved to.
    while (procs->getKeyProc(token, &key, &type, &flags) && key != 0) {
        pt::ptree child;
        child.put("n", code_as_string(key));
        child.put("t", code_as_string(type));
        child.put("f", flags);
        bool keep = true;
        switch (type) {
        // Text comes in a handle: it is sized, locked and copied, then unlocked and disposed of,
        // in that order, since the bytes may be read only while the handle is locked.
        case typeChar: {
            Handle h = nullptr;
            if (procs->getTextProc)
                procs->getTextProc(token, &h);
            std::string value;
            HandleProcs* hp = r->handleProcs;
            if (h && hp && hp->getSizeProc && hp->lockProc) {
                const int32 size = hp->getSizeProc(h);
                const char* bytes = hp->lockProc(h, false);
                if (bytes && size > 0) {
                    value.assign(bytes, static_cast<std::size_t>(size));
                    // Removes one closing zero, which long texts are stored with: 300 characters
                    // written by write_params_from_string take 301 bytes and come back as 300.
                    if (!value.empty() && value.back() == 0)
                        value.pop_back();
                }
                if (hp->unlockProc)
                    hp->unlockProc(h);
                if (hp->disposeProc)
                    hp->disposeProc(h);
            }
            child.put("v", value);
            break;
        }
        case typeBoolean: {
            Boolean value = 0;
            if (procs->getBooleanProc)
                procs->getBooleanProc(token, &value);
            // Written as the number 1 or 0. Boolean is a character type, which the tree would
            // otherwise write as a raw character.
            child.put("v", value ? 1 : 0);
            break;
        }
        case typeFloat: {
            double value = 0;
            if (procs->getFloatProc)
                procs->getFloatProc(token, &value);
            child.put("v", value);
            break;
        }
        case typeEnumerated: {
            DescriptorEnumID value = 0;
            if (procs->getEnumeratedProc)
                procs->getEnumeratedProc(token, &value);
            child.put("v", static_cast<std::int32_t>(value));
            break;
        }
        case typeInteger: {
            int32 value = 0;
            if (procs->getIntegerProc)
                procs->getIntegerProc(token, &value);
            child.put("v", value);
            break;
        }
        // Entries of other types are logged and left out, while the loop goes on with the next
        // entry.
        default:
            writeDebugLog("read_params_as_string() : unexpected type %08X\n", type);
            keep = false;
            break;
        }
        // add_child appends, which matters because all entries share the name "z"; put_child would
        // replace the previous one.
        if (keep)
            root.add_child("z", child);
    }
    if (procs->closeReadDescriptorProc)
        procs->closeReadDescriptorProc(token);
    std::ostringstream out;
    pt::write_info(out, root, pt::info_writer_make_settings(' ', 4));
    const std::string text = out.str();
    writeDebugLog("read_params_as_string() : params\n%s\n--- end of params ---\n", text.c_str());
    return text;
}

// Builds a new descriptor from the text and puts it in place of the host's old one. It returns no
// status: when something is missing or the text is refused, it logs, returns, and leaves the
// record's descriptor as it was.
void write_params_from_string(FilterRecord* r, const std::string& text)
{
    writeDebugLog("write_params_from_string() : params\n%s\n--- end of params ---\n", text.c_str());
    PIDescriptorParameters* params = r ? r->descriptorParameters : nullptr;
    if (!params) {
        writeDebugLog("descriptorParameters is NULL\n");
        return;
    }
    WriteDescriptorProcs* procs = params->writeDescriptorProcs;
    if (!procs || !procs->openWriteDescriptorProc) {
        writeDebugLog("writeDescriptorProcs is NULL\n");
        return;
    }
    // The text is parsed before the host is asked for a new descriptor, so a malformed text has no
    // effect on the host.
    pt::ptree root;
    try {
        Nemro::RPC::readInfoText(text, root);
    } catch (const pt::ptree_error& e) {
        writeDebugLog("read_info: ptree_error exception caught, %s\n", e.what());
        writeError("write_params_from_string() : parameters refused: %s\n", e.what());
        return;
    }
    PIWriteDescriptor token = procs->openWriteDescriptorProc();
    if (!token) {
        writeDebugLog("openWriteDescriptor FAILED\n");
        return;
    }
    try {
        for (const auto& entry : root) {
            NEMRO_RPC_ASSERT(entry.first == "z", Source, "write_params_from_string", "it->first == \"z\"");
            const pt::ptree& z = entry.second;
            // get without a default throws a ptree_error when the field is missing or does not
            // convert, and the handler below the loop catches it. "f" must therefore be present
            // and a number, although its value is not used.
            const DescriptorKeyID key = code_from_string(z.get<std::string>("n"));
            const DescType type = code_from_string(z.get<std::string>("t"));
            (void)z.get<int>("f");
            switch (type) {
            case typeChar: {
                const std::string value = z.get<std::string>("v");
                // Up to 254 characters fit the Pascal string in the other branch, whose length is
                // a single byte. Longer texts go through a handle.
                if (value.size() > 254) {
                    HandleProcs* hp = r->handleProcs;
                    // The size plus its terminator is passed as an int32, so the size has to stay
                    // below the largest int32 for the sum to fit.
                    if (value.size() < std::size_t(std::numeric_limits<int32>::max()) && hp &&
                        hp->newProc && procs->putTextProc) {
                        Handle h = hp->newProc(static_cast<int32>(value.size() + 1));
                        if (h) {
                            if (char* p = hp->lockProc ? hp->lockProc(h, false) : nullptr) {
                                // Copies the terminator too, which c_str() guarantees and which
                                // the handle was made one byte larger for.
                                std::memcpy(p, value.c_str(), value.size() + 1);
                                if (hp->unlockProc)
                                    hp->unlockProc(h);
                            }
                            procs->putTextProc(token, key, h);
                        }
                    }
                } else if (procs->putStringProc) {
                    unsigned char str[256] = {};
                    // A Pascal string: the count in the first byte, then the characters. "abc"
                    // becomes 3, 'a', 'b', 'c'. The largest case fills 255 of the 256 bytes.
                    str[0] = static_cast<unsigned char>(value.size());
                    std::memcpy(str + 1, value.data(), value.size());
                    procs->putStringProc(token, key, str);
                }
                break;
            }
            case typeBoolean:
                if (procs->putBooleanProc)
                    procs->putBooleanProc(token, key, static_cast<Boolean>(z.get<int>("v") & 0xFF));
                break;
            case typeFloat:
                if (procs->putFloatProc) {
                    const double value = z.get<double>("v");
                    // The host takes floats by address, so the value needs a named variable.
                    procs->putFloatProc(token, key, &value);
                }
                break;
            case typeEnumerated:
                if (procs->putEnumeratedProc)
                    procs->putEnumeratedProc(token, key, static_cast<DescType>(z.get<std::int32_t>("e")),
                                             static_cast<DescriptorEnumID>(z.get<std::int32_t>("v")));
                break;
            case typeInteger:
                if (procs->putIntegerProc)
                    procs->putIntegerProc(token, key, z.get<std::int32_t>("v"));
                break;
            default:
                writeDebugLog("write_params_from_string() : unexpected type %08X\n", type);
                break;
            }
        }
    } catch (const pt::ptree_error& e) {
        writeDebugLog("bpt parsing: ptree_error exception caught, %s\n", e.what());
        return;
    }
    PIDescriptorHandle newDescriptor = nullptr;
    // Closing ends the writing and yields the finished descriptor as a handle.
    if (procs->closeWriteDescriptorProc)
        procs->closeWriteDescriptorProc(token, &newDescriptor);
    // The old descriptor goes only now that the new one has been closed, so a failed parse never
    // costs the host its parameters. Its token leaves the table before the handle is disposed of,
    // so the editor cannot use it afterwards.
    if (params->descriptor && r->handleProcs && r->handleProcs->disposeProc) {
        handleTable().remove(handleToToken(params->descriptor));
        r->handleProcs->disposeProc(params->descriptor);
    }
    params->descriptor = newDescriptor;
    params->recordInfo = 0;
}

// The entry for requests on parameters and suites. True means that the code was handled here,
// false that the caller has to look elsewhere. The host's record may be null, and the handlers
// that receive it test for that.
bool serveDescriptorOrSuiteRequest(int code)
{
    FilterRecord* r = session().hostFilterRecord;
    switch (code) {
    case S2M_ReadParameters:
        serveReadParameters(r);
        return true;
    case S2M_WriteParameters:
        serveWriteParameters(r);
        return true;
    case S2M_AcquireOrReleaseSuite:
        writeDebugLog("processSelector() : S2M_AcquireOrReleaseSuite\n");
        serveAcquireOrRelease(r);
        return true;
    // Sends no reply and leaves the message in place: Dummy_SuspendHistory, which started the
    // nested loop, loads the result from it.
    case S2M_ActionControlProcs_SuspendHistoryCallbackReturn:
        writeDebugLog("processSelector() : S2M_ActionControlProcs_SuspendHistoryCallbackReturn\n");
        return true;
    // The editor's closing message of an automation run. Its result is only logged, and no reply
    // is sent from here.
    case S2M_AutomationFinish: {
        writeDebugLog("processSelector() : S2M_AutomationFinish\n");
        const Msg_AutomationFinish m = load<Msg_AutomationFinish>();
        writeDebugLog("Return automation. msg.value = %d\n", m.result);
        return true;
    }
    default:
        return serveActionSuites(code);
    }
}

} // namespace Nemro::Thunk
