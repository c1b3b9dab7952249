#include "RPC/glue/GlueDescriptors.h"

#include "RPC/glue/GlueSession.h"
#include "RPC/InfoText.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcSlaveBroker.h"
#include "RPC/glue/GlueAPI.h"
#include "RPC/glue/GlueRecord.h"

#include <boost/property_tree/info_parser.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

namespace Nemro::Glue {

using namespace Nemro::RPC;
namespace pt = boost::property_tree;


namespace {

const char kDescriptorsSource[] = "../RPC/GlueAPI";

PI::PIReadDescriptor readToken()
{
    return reinterpret_cast<PI::PIReadDescriptor>(SPD_Token);
}
PI::PIWriteDescriptor writeToken()
{
    return reinterpret_cast<PI::PIWriteDescriptor>(SPD_Token);
}

PI::OSErr descriptorLow16(std::int32_t v)
{
    return static_cast<PI::OSErr>(static_cast<std::uint16_t>(v));
}

// The entry the read position stands on, after the value procedure's checks.
const ParameterTree& currentEntry(PI::PIReadDescriptor d, const char* function)
{
    NEMRO_RPC_ASSERT(d == readToken(), kDescriptorsSource, function, "d == PIReadDescriptor( SPD_Token )");
    NEMRO_RPC_ASSERT(session().r_parameters, kDescriptorsSource, function, "r_parameters");
    NEMRO_RPC_ASSERT(session().r_parameters_iterator, kDescriptorsSource, function, "r_parameters_iterator");
    NEMRO_RPC_ASSERT(*session().r_parameters_iterator != session().r_parameters->end(), kDescriptorsSource, function,
                     "r_parameters_iterator != end");
    return (*session().r_parameters_iterator)->second;
}

void checkWrite(PI::PIWriteDescriptor d, const char* function)
{
    NEMRO_RPC_ASSERT(d == writeToken(), kDescriptorsSource, function, "d == PIWriteDescriptor( SPD_Token )");
    NEMRO_RPC_ASSERT(session().w_parameters, kDescriptorsSource, function, "w_parameters");
}

[[noreturn]] void descriptorEntryMissing(const char* name, int line)
{
    writeDebugLog("%s,%d: %s - NOT IMPLEMENTED!!!\n", kDescriptorsSource, line, name);
    assertionFailed(kDescriptorsSource, line, name, "false");
}

// ---- read descriptor ------------------------------------------------------------------------

PI::PIReadDescriptor glueOpenReadDescriptor(PI::PIDescriptorHandle d, PI::DescriptorKeyIDArray)
{
    NEMRO_RPC_ASSERT(d == SPD_ReadedList, kDescriptorsSource, "glueOpenReadDescriptor",
                     "d == PIDescriptorHandle( SPD_ReadedList )");
    if (!session().r_parameters)
        session().r_parameters = std::make_unique<ParameterTree>();
    if (session().r_parameters->empty())
        read_parameters_from_host(*session().r_parameters);
    session().r_parameters_iterator.reset();
    return readToken();
}

PI::OSErr glueCloseReadDescriptor(PI::PIReadDescriptor d)
{
    NEMRO_RPC_ASSERT(d == readToken(), kDescriptorsSource, "glueCloseReadDescriptor",
                     "d == PIReadDescriptor( SPD_Token )");
    session().r_parameters_iterator.reset();
    return PI::noErr;
}

PI::Boolean glueGetKey(PI::PIReadDescriptor d, PI::DescriptorKeyID* key, PI::DescType* type,
                       PI::int32* flags)
{
    NEMRO_RPC_ASSERT(d == readToken(), kDescriptorsSource, "glueGetKey", "d == PIReadDescriptor( SPD_Token )");
    NEMRO_RPC_ASSERT(session().r_parameters, kDescriptorsSource, "glueGetKey", "r_parameters");
    if (!session().r_parameters_iterator)
        session().r_parameters_iterator = std::make_unique<ParameterTree::const_iterator>(session().r_parameters->begin());
    else if (*session().r_parameters_iterator != session().r_parameters->end())
        ++*session().r_parameters_iterator;
    if (*session().r_parameters_iterator == session().r_parameters->end())
        return 0;
    const ParameterTree& entry = (*session().r_parameters_iterator)->second;
    const std::uint32_t k = code_from_string(entry.get<std::string>("n", ""));
    const std::uint32_t t = code_from_string(entry.get<std::string>("t", ""));
    const std::int32_t f = entry.get<std::int32_t>("f", 0);
    if (key)
        *key = k;
    if (type)
        *type = t;
    if (flags)
        *flags = f;
    writeDebugLog("glueGetKey( %p ) -> %s, %s, %d\n", static_cast<void*>(d),
                  unsigned_constant(k).c_str(), unsigned_constant(t).c_str(), f);
    return 1;
}

PI::OSErr glueGetInteger(PI::PIReadDescriptor d, PI::int32* value)
{
    const std::int32_t v = currentEntry(d, "glueGetInteger").get<std::int32_t>("v");
    if (value)
        *value = v;
    return PI::noErr;
}

PI::OSErr glueGetFloat(PI::PIReadDescriptor d, double* value)
{
    const double v = currentEntry(d, "glueGetFloat").get<double>("v");
    if (value)
        *value = v;
    return PI::noErr;
}

PI::OSErr glueGetBoolean(PI::PIReadDescriptor d, PI::Boolean* value)
{
    const std::int32_t v = currentEntry(d, "glueGetBoolean").get<std::int32_t>("v");
    if (value)
        *value = static_cast<PI::Boolean>(v & 0xFF);
    return PI::noErr;
}

PI::OSErr glueGetText(PI::PIReadDescriptor d, PI::Handle* value)
{
    const std::string v = currentEntry(d, "glueGetText").get<std::string>("v");
    if (value)
        *value = CurrentTextToken;
    if (!session().cur_text)
        session().cur_text = std::make_unique<std::string>();
    *session().cur_text = v;
    return PI::noErr;
}

PI::OSErr glueGetEnumerated(PI::PIReadDescriptor d, PI::DescriptorEnumID* value)
{
    const std::int32_t v = currentEntry(d, "glueGetEnumerated").get<std::int32_t>("v");
    if (value)
        *value = static_cast<PI::DescriptorEnumID>(v);
    return PI::noErr;
}

PI::OSErr glueGetString(PI::PIReadDescriptor d, PI::Str255* value)
{
    const std::string v = currentEntry(d, "glueGetString").get<std::string>("v");
    if (value) {
        const std::size_t n = std::min<std::size_t>(v.size(), 255);
        (*value)[0] = static_cast<unsigned char>(n);
        std::memcpy(*value + 1, v.data(), n);
    }
    return PI::noErr;
}

PI::OSErr glueGetPinnedInteger(PI::PIReadDescriptor d, PI::int32 min, PI::int32 max, PI::int32* value)
{
    const std::int32_t raw = currentEntry(d, "glueGetPinnedInteger").get<std::int32_t>("v");
    std::int32_t v = raw;
    if (v < min)
        v = min;
    if (v > max)
        v = max;
    if (value)
        *value = v;
    writeDebugLog("glueGetPinnedInteger( %p, %d, %d ) -> [%d] %d\n", static_cast<void*>(d), min, max,
                  raw, v);
    return PI::noErr;
}

PI::OSErr glueGetPinnedFloat(PI::PIReadDescriptor d, const double* min, const double* max, double* value)
{
    double v = currentEntry(d, "glueGetPinnedFloat").get<double>("v");
    if (min && v < *min)
        v = *min;
    if (max && v > *max)
        v = *max;
    if (value)
        *value = v;
    return PI::noErr;
}

PI::OSErr glueGetUnitFloat(PI::PIReadDescriptor, PI::DescriptorUnitID*, double*)
{
    assertionFailed(kDescriptorsSource, __LINE__, "glueGetUnitFloat", "false");
}
PI::OSErr glueGetAlias(PI::PIReadDescriptor, PI::Handle*)
{
    assertionFailed(kDescriptorsSource, __LINE__, "glueGetAlias", "false");
}
PI::OSErr glueGetClass(PI::PIReadDescriptor, PI::DescType*)
{
    assertionFailed(kDescriptorsSource, __LINE__, "glueGetClass", "false");
}
PI::OSErr glueGetSimpleReference(PI::PIReadDescriptor, PI::PIDescriptorSimpleReference*)
{
    assertionFailed(kDescriptorsSource, __LINE__, "glueGetSimpleReference", "false");
}
PI::OSErr glueGetObject(PI::PIReadDescriptor, PI::DescType*, PI::PIDescriptorHandle*)
{
    assertionFailed(kDescriptorsSource, __LINE__, "glueGetObject", "false");
}
PI::OSErr glueGetCount(PI::PIReadDescriptor, PI::uint32*)
{
    assertionFailed(kDescriptorsSource, __LINE__, "glueGetCount", "false");
}
PI::OSErr glueGetPinnedUnitFloat(PI::PIReadDescriptor, const double*, const double*,
                                 PI::DescriptorUnitID*, double*)
{
    assertionFailed(kDescriptorsSource, __LINE__, "glueGetPinnedUnitFloat", "false");
}

// ---- write descriptor -----------------------------------------------------------------------

PI::PIWriteDescriptor glueOpenWriteDescriptor()
{
    session().w_parameters = std::make_unique<ParameterTree>();
    return writeToken();
}

PI::OSErr glueCloseWriteDescriptor(PI::PIWriteDescriptor d, PI::PIDescriptorHandle* newDescriptor)
{
    checkWrite(d, "glueCloseWriteDescriptor");
    if (newDescriptor)
        *newDescriptor = SPD_WrittenList;
    return PI::noErr;
}

PI::OSErr gluePutInteger(PI::PIWriteDescriptor d, PI::DescriptorKeyID key, PI::int32 value)
{
    checkWrite(d, "gluePutInteger");
    ParameterTree entry;
    entry.put("v", value);
    glue_add_prm(key, PI::typeInteger, entry);
    return PI::noErr;
}

PI::OSErr gluePutFloat(PI::PIWriteDescriptor d, PI::DescriptorKeyID key, const double* value)
{
    checkWrite(d, "gluePutFloat");
    ParameterTree entry;
    entry.put("v", value ? *value : 0.0);
    glue_add_prm(key, PI::typeFloat, entry);
    return PI::noErr;
}

PI::OSErr gluePutBoolean(PI::PIWriteDescriptor d, PI::DescriptorKeyID key, PI::Boolean value)
{
    checkWrite(d, "gluePutBoolean");
    ParameterTree entry;
    entry.put("v", static_cast<unsigned>(value));
    glue_add_prm(key, PI::typeBoolean, entry);
    return PI::noErr;
}

PI::OSErr gluePutText(PI::PIWriteDescriptor d, PI::DescriptorKeyID key, PI::Handle value)
{
    checkWrite(d, "gluePutText");
    std::int32_t size = glueGetPIHandleSize(value);
    const char* bytes = glueLockPIHandle(value, 0);
    // The lock asked the host for the size once more: only the bytes that arrived are read.
    if (const PI::int32 held = bytes ? lockedHandleSize(value) : -1; held >= 0)
        size = std::min(size, held);
    std::string text;
    if (bytes && size > 0)
        text.assign(bytes, static_cast<std::size_t>(size));
    if (bytes)
        glueUnlockPIHandle(value);
    ParameterTree entry;
    entry.put("v", text);
    glue_add_prm(key, PI::typeChar, entry);
    return bytes ? PI::noErr : PI::paramErr;
}

PI::OSErr gluePutEnumerated(PI::PIWriteDescriptor, PI::DescriptorKeyID key, PI::DescType type,
                            PI::DescriptorEnumID value)
{
    ParameterTree entry;
    entry.put("v", static_cast<std::int32_t>(value));
    entry.put("e", static_cast<std::int32_t>(type));
    glue_add_prm(key, PI::typeEnumerated, entry);
    return PI::noErr;
}

PI::OSErr gluePutString(PI::PIWriteDescriptor d, PI::DescriptorKeyID key, const unsigned char* value)
{
    checkWrite(d, "gluePutString");
    std::string text;
    if (value)
        text.assign(reinterpret_cast<const char*>(value + 1), value[0]);
    ParameterTree entry;
    entry.put("v", text);
    glue_add_prm(key, PI::typeChar, entry);
    return PI::noErr;
}

PI::OSErr gluePutUnitFloat(PI::PIWriteDescriptor, PI::DescriptorKeyID, PI::DescriptorUnitID, const double*)
{
    notImplemented("gluePutUnitFloat");
}
PI::OSErr gluePutAlias(PI::PIWriteDescriptor, PI::DescriptorKeyID, PI::Handle)
{
    notImplemented("gluePutAlias");
}
PI::OSErr gluePutClass(PI::PIWriteDescriptor, PI::DescriptorKeyID, PI::DescType)
{
    notImplemented("gluePutClass");
}
PI::OSErr gluePutSimpleReference(PI::PIWriteDescriptor, PI::DescriptorKeyID,
                                 const PI::PIDescriptorSimpleReference*)
{
    notImplemented("gluePutSimpleReference");
}
PI::OSErr gluePutObject(PI::PIWriteDescriptor, PI::DescriptorKeyID, PI::DescType, PI::PIDescriptorHandle)
{
    notImplemented("gluePutObject");
}
PI::OSErr gluePutCount(PI::PIWriteDescriptor, PI::DescriptorKeyID, PI::uint32)
{
    notImplemented("gluePutCount");
}
PI::OSErr gluePutScopedClass(PI::PIWriteDescriptor, PI::DescriptorKeyID, PI::DescType)
{
    notImplemented("gluePutScopedClass");
}
PI::OSErr gluePutScopedObject(PI::PIWriteDescriptor, PI::DescriptorKeyID, PI::DescType, PI::PIDescriptorHandle)
{
    notImplemented("gluePutScopedObject");
}

// ---- action descriptor suite ------------------------------------------------------------------

std::uint64_t tokenOf(const void* p)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}
template <class T>
T fromToken(std::uint64_t token)
{
    return reinterpret_cast<T>(static_cast<std::uintptr_t>(token));
}

PI::OSErr adMake(PI::PIActionDescriptor* d)
{
    writeDebugLog("glueActionDescriptorMake\n");
    glueRequest(S2M_ActionDescriptorProcs_Make, nullptr, M2S_ActionDescriptorProcs_MakeReply,
                "glueActionDescriptorMake", "message_code() == M2S_ActionDescriptorProcs_MakeReply");
    const FixedMsg<24> r = loadReply<24>();
    if (d)
        *d = fromToken<PI::PIActionDescriptor>(r.get<std::uint64_t>(8));
    return descriptorLow16(r.get<std::int32_t>(16));
}
PI::OSErr adFree(PI::PIActionDescriptor d)
{
    writeDebugLog("glueActionDescriptorFree( %p )\n", static_cast<void*>(d));
    FixedMsg<16> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    glueRequest(S2M_ActionDescriptorProcs_Free, &m, M2S_ActionDescriptorProcs_FreeReply,
                "glueActionDescriptorFree", "message_code() == M2S_ActionDescriptorProcs_FreeReply");
    return descriptorLow16(loadReply<8>().get<std::int32_t>(4));
}
PI::OSErr adHasKey(PI::PIActionDescriptor d, PI::DescriptorKeyID key, PI::Boolean* has)
{
    writeDebugLog("glueActionDescriptorHasKey( %p, %s )\n", static_cast<void*>(d), unsigned_constant(key).c_str());
    FixedMsg<24> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(16, key);
    glueRequest(S2M_ActionDescriptorProcs_HasKey, &m, M2S_ActionDescriptorProcs_HasKeyReply,
                "glueActionDescriptorHasKey", "message_code() == M2S_ActionDescriptorProcs_HasKeyReply");
    const FixedMsg<24> r = loadReply<24>();
    if (has)
        *has = r.get<std::uint8_t>(8);
    return descriptorLow16(r.get<std::int32_t>(16));
}
PI::OSErr adPutInteger(PI::PIActionDescriptor d, PI::DescriptorKeyID key, PI::int32 value)
{
    writeDebugLog("glueActionDescriptorPutInteger( %p, %s, %d )\n", static_cast<void*>(d),
                  unsigned_constant(key).c_str(), value);
    FixedMsg<48> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(16, key);
    m.put<std::int32_t>(20, value);
    glueRequest(S2M_ActionDescriptorProcs_PutInteger, &m, M2S_ActionDescriptorProcs_PutIntegerReply,
                "glueActionDescriptorPutInteger", "message_code() == M2S_ActionDescriptorProcs_PutIntegerReply");
    return descriptorLow16(loadReply<8>().get<std::int32_t>(4));
}
PI::OSErr adPutFloat(PI::PIActionDescriptor d, PI::DescriptorKeyID key, double value)
{
    writeDebugLog("glueActionDescriptorPutFloat( %p, %s, %g )\n", static_cast<void*>(d),
                  unsigned_constant(key).c_str(), value);
    FixedMsg<48> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(16, key);
    m.put<double>(24, value);
    glueRequest(S2M_ActionDescriptorProcs_PutDouble, &m, M2S_ActionDescriptorProcs_PutDoubleReply,
                "glueActionDescriptorPutFloat", "message_code() == M2S_ActionDescriptorProcs_PutDoubleReply");
    return descriptorLow16(loadReply<8>().get<std::int32_t>(4));
}
PI::OSErr adPutUnitFloat(PI::PIActionDescriptor d, PI::DescriptorKeyID key, PI::DescriptorUnitID unit, double value)
{
    writeDebugLog("glueActionDescriptorPutUnitFloat( %p, %s, %s, %g )\n", static_cast<void*>(d),
                  unsigned_constant(key).c_str(), unsigned_constant(unit).c_str(), value);
    FixedMsg<48> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(16, key);
    m.put<double>(24, value);
    m.put<std::uint32_t>(32, unit);
    glueRequest(S2M_ActionDescriptorProcs_PutUnitDouble, &m, M2S_ActionDescriptorProcs_PutUnitDoubleReply,
                "glueActionDescriptorPutUnitFloat",
                "message_code() == M2S_ActionDescriptorProcs_PutUnitDoubleReply");
    return descriptorLow16(loadReply<8>().get<std::int32_t>(4));
}
PI::OSErr adPutEnumerated(PI::PIActionDescriptor d, PI::DescriptorKeyID key, PI::DescriptorEnumTypeID type,
                          PI::DescriptorEnumID value)
{
    writeDebugLog("glueActionDescriptorPutEnumerated( %p, %s, %s, %s )\n", static_cast<void*>(d),
                  unsigned_constant(key).c_str(), unsigned_constant(type).c_str(),
                  unsigned_constant(value).c_str());
    FixedMsg<48> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(32, key);
    m.put<std::uint32_t>(36, value);
    m.put<std::uint32_t>(40, type);
    glueRequest(S2M_ActionDescriptorProcs_PutEnumerated, &m, M2S_ActionDescriptorProcs_PutEnumeratedReply,
                "glueActionDescriptorPutEnumerated",
                "message_code() == M2S_ActionDescriptorProcs_PutEnumeratedReply");
    return descriptorLow16(loadReply<8>().get<std::int32_t>(4));
}
PI::OSErr adGetInteger(PI::PIActionDescriptor d, PI::DescriptorKeyID key, PI::int32* value)
{
    writeDebugLog("glueActionDescriptorGetInteger( %p, %s )\n", static_cast<void*>(d), unsigned_constant(key).c_str());
    FixedMsg<24> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(16, key);
    glueRequest(S2M_ActionDescriptorProcs_GetInteger, &m, M2S_ActionDescriptorProcs_GetIntegerReply,
                "glueActionDescriptorGetInteger", "message_code() == M2S_ActionDescriptorProcs_GetIntegerReply");
    const FixedMsg<48> r = loadReply<48>();
    if (value)
        *value = r.get<std::int32_t>(20);
    return descriptorLow16(r.get<std::int32_t>(40));
}
PI::OSErr adGetFloat(PI::PIActionDescriptor d, PI::DescriptorKeyID key, double* value)
{
    writeDebugLog("glueActionDescriptorGetFloat( %p, %s )\n", static_cast<void*>(d), unsigned_constant(key).c_str());
    FixedMsg<24> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(16, key);
    glueRequest(S2M_ActionDescriptorProcs_GetDouble, &m, M2S_ActionDescriptorProcs_GetDoubleReply,
                "glueActionDescriptorGetFloat", "message_code() == M2S_ActionDescriptorProcs_GetDoubleReply");
    const FixedMsg<48> r = loadReply<48>();
    if (value)
        *value = r.get<double>(24);
    return descriptorLow16(r.get<std::int32_t>(40));
}
PI::OSErr adGetStringLength(PI::PIActionDescriptor d, PI::DescriptorKeyID key, PI::uint32* length)
{
    writeDebugLog("glueActionDescriptorGetStringLength( %p, %s )\n", static_cast<void*>(d),
                  unsigned_constant(key).c_str());
    FixedMsg<24> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(16, key);
    glueRequest(S2M_ActionDescriptorProcs_PutGetStringLength, &m,
                M2S_ActionDescriptorProcs_GetStringLengthReply, "glueActionDescriptorGetStringLength",
                "message_code() == M2S_ActionDescriptorProcs_GetStringLengthReply");
    const FixedMsg<48> r = loadReply<48>();
    if (length)
        *length = r.get<std::uint32_t>(20);
    return descriptorLow16(r.get<std::int32_t>(40));
}
PI::OSErr adGetString(PI::PIActionDescriptor d, PI::DescriptorKeyID key, char* buffer, PI::uint32 maxLength)
{
    writeDebugLog("glueActionDescriptorGetString( %p, %s, %u )\n", static_cast<void*>(d),
                  unsigned_constant(key).c_str(), maxLength);
    FixedMsg<48> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(16, key);
    m.put<std::uint32_t>(20, maxLength);
    glueRequest(S2M_ActionDescriptorProcs_GetString, &m, M2S_ActionDescriptorProcs_GetStringReply,
                "glueActionDescriptorGetString", "message_code() == M2S_ActionDescriptorProcs_GetStringReply");
    const FixedMsg<24> r = loadReply<24>();
    const std::int32_t result = r.get<std::int32_t>(8);
    const std::uint32_t count = r.get<std::uint32_t>(16);
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_GetString, nullptr, 0);
    if (result == 0) {
        // The count comes from the host side: it must fit the caller's buffer.
        if (!buffer || count == 0 || count > maxLength) {
            writeError("glueActionDescriptorGetString : string of %u bytes for a buffer of %u refused\n",
                       count, maxLength);
            assertionFailed(kDescriptorsSource, __LINE__, "glueActionDescriptorGetString", "count <= maxLength");
        }
        NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == static_cast<int>(M2S_DataStream), kDescriptorsSource,
                         "glueActionDescriptorGetString", "message_code() == M2S_DataStream");
        if (!RpcSlaveBroker::receive_data_block(buffer, count))
            assertionFailed(kDescriptorsSource, __LINE__, "glueActionDescriptorGetString", "ok");
        buffer[count - 1] = '\0';
    }
    return descriptorLow16(result);
}
PI::OSErr adGetEnumerated(PI::PIActionDescriptor d, PI::DescriptorKeyID key, PI::DescriptorEnumTypeID* type,
                          PI::DescriptorEnumID* value)
{
    writeDebugLog("glueActionDescriptorGetEnumerated( %p, %s )\n", static_cast<void*>(d),
                  unsigned_constant(key).c_str());
    FixedMsg<24> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(16, key);
    glueRequest(S2M_ActionDescriptorProcs_GetEnumerated, &m, M2S_ActionDescriptorProcs_GetEnumeratedReply,
                "glueActionDescriptorGetEnumerated",
                "message_code() == M2S_ActionDescriptorProcs_GetEnumeratedReply");
    const FixedMsg<48> r = loadReply<48>();
    if (value)
        *value = r.get<std::uint32_t>(20);
    if (type)
        *type = r.get<std::uint32_t>(36);
    return descriptorLow16(r.get<std::int32_t>(40));
}
PI::OSErr adGetZString(PI::PIActionDescriptor d, PI::DescriptorKeyID key, PI::ASZString* zstring)
{
    writeDebugLog("glueActionDescriptorGetZString( %p, %s )\n", static_cast<void*>(d),
                  unsigned_constant(key).c_str());
    FixedMsg<24> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(16, key);
    glueRequest(S2M_ActionDescriptorProcs_GetZString, &m, M2S_ActionDescriptorProcs_GetZStringReply,
                "glueActionDescriptorGetZString", "message_code() == M2S_ActionDescriptorProcs_GetZStringReply");
    const FixedMsg<24> r = loadReply<24>();
    if (zstring)
        *zstring = fromToken<PI::ASZString>(r.get<std::uint64_t>(8));
    return descriptorLow16(r.get<std::int32_t>(16));
}
PI::OSErr adPutString(PI::PIActionDescriptor d, PI::DescriptorKeyID key, const char* text)
{
    writeDebugLog("glueActionDescriptorPutString( %p, %s )\n", static_cast<void*>(d), unsigned_constant(key).c_str());
    const std::size_t length = text ? std::strlen(text) : 0;
    if (length > RpcMsgPad::MaxDataStreamSize)
        assertionFailed(kDescriptorsSource, __LINE__, "glueActionDescriptorPutString", "length <= MaxDataStreamSize");
    FixedMsg<48> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(32, key);
    m.put<std::uint32_t>(36, static_cast<std::uint32_t>(length));
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_PutString, m);
    if (length != 0) {
        NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == static_cast<int>(M2S_ClearToSend), kDescriptorsSource,
                         "glueActionDescriptorPutString", "message_code() == M2S_ClearToSend");
        RpcSlaveBroker::send_data_block(text, length);
    }
    NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == static_cast<int>(M2S_ActionDescriptorProcs_PutStringReply),
                     kDescriptorsSource, "glueActionDescriptorPutString",
                     "message_code() == M2S_ActionDescriptorProcs_PutStringReply");
    return descriptorLow16(loadReply<8>().get<std::int32_t>(4));
}
PI::OSErr adPutBoolean(PI::PIActionDescriptor d, PI::DescriptorKeyID key, PI::Boolean value)
{
    writeDebugLog("glueActionDescriptorPutBoolean( %p, %s, %d )\n", static_cast<void*>(d),
                  unsigned_constant(key).c_str(), value);
    FixedMsg<48> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(16, key);
    m.put<std::int32_t>(20, value);
    glueRequest(S2M_ActionDescriptorProcs_PutBoolean, &m, M2S_ActionDescriptorProcs_PutBooleanReply,
                "glueActionDescriptorPutBoolean", "message_code() == M2S_ActionDescriptorProcs_PutBooleanReply");
    return descriptorLow16(loadReply<8>().get<std::int32_t>(4));
}

// ---- action control suite -----------------------------------------------------------------------

PI::OSErr acPlay(PI::PIActionDescriptor* result, PI::DescriptorEventID event, PI::PIActionDescriptor d,
                 PI::int32 options)
{
    writeDebugLog("glueActionControlPlay( %s, %p, %d )\n", unsigned_constant(event).c_str(),
                  static_cast<void*>(d), options);
    FixedMsg<48> m;
    m.put<std::uint64_t>(8, tokenOf(d));
    m.put<std::uint32_t>(32, event);
    m.put<std::int32_t>(36, options);
    glueRequest(S2M_ActionControlProcs_Play, &m, M2S_ActionControlProcs_PlayReply, "glueActionControlPlay",
                "message_code() == M2S_ActionControlProcs_PlayReply");
    const FixedMsg<24> r = loadReply<24>();
    if (result)
        *result = fromToken<PI::PIActionDescriptor>(r.get<std::uint64_t>(8));
    return descriptorLow16(r.get<std::int32_t>(16));
}
PI::OSErr acGet(PI::PIActionDescriptor* result, PI::PIActionReference reference)
{
    writeDebugLog("glueActionControlGet( %p )\n", static_cast<void*>(reference));
    FixedMsg<16> m;
    m.put<std::uint64_t>(8, tokenOf(reference));
    glueRequest(S2M_ActionControlProcs_Get, &m, M2S_ActionControlProcs_GetReply, "glueActionControlGet",
                "message_code() == M2S_ActionControlProcs_GetReply");
    const FixedMsg<24> r = loadReply<24>();
    if (result)
        *result = fromToken<PI::PIActionDescriptor>(r.get<std::uint64_t>(8));
    return descriptorLow16(r.get<std::int32_t>(16));
}
PI::OSErr acStringIDToTypeID(const char* id, PI::DescriptorTypeID* type)
{
    writeDebugLog("glueStringIDToTypeID( %s )\n", id ? id : "");
    const std::string text = id ? id : "";
    const std::size_t length = text.size() + 1;
    NEMRO_RPC_ASSERT(length <= (std::size_t)std::numeric_limits<int>::max(), kDescriptorsSource,
                     "glueStringIDToTypeID", "length <= (size_t)std::numeric_limits<int>::max()");
    FixedMsg<8> m;
    m.put<std::uint32_t>(4, static_cast<std::uint32_t>(length));
    glueRequest(S2M_ActionControlProcs_StringIDToTypeID, &m, M2S_Void, "glueStringIDToTypeID",
                "message_code() == M2S_Void");
    RpcSlaveBroker::send_data_block(text.c_str(), length);
    NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == static_cast<int>(M2S_ActionControlProcs_StringIDToTypeIDReply),
                     kDescriptorsSource, "glueStringIDToTypeID",
                     "message_code() == M2S_ActionControlProcs_StringIDToTypeIDReply");
    const FixedMsg<24> r = loadReply<24>();
    if (type)
        *type = r.get<std::uint32_t>(8);
    return descriptorLow16(r.get<std::int32_t>(16));
}
PI::OSErr acSuspendHistory(PI::PIActionReference reference, PI::SuspendHistoryProc proc, void* data,
                           PI::ASZString name)
{
    writeDebugLog(" *** glueSuspendHistory called: reference:%p proc:%p procData:%p operationName:%p \n",
                  static_cast<void*>(reference), reinterpret_cast<void*>(proc), data, static_cast<void*>(name));
    FixedMsg<24> m;
    m.put<std::uint64_t>(8, tokenOf(reference));
    m.put<std::uint64_t>(16, tokenOf(name));
    RpcSlaveBroker::send_message(S2M_ActionControlProcs_SuspendHistory, m);
    writeDebugLog("glueSuspendHistory: step (1) message: %d\n", RpcSlaveBroker::message_code());
    NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() ==
                         static_cast<int>(M2S_ActionControlProcs_SuspendHistoryCallback),
                     kDescriptorsSource, "glueSuspendHistory",
                     "message_code() == M2S_ActionControlProcs_SuspendHistoryCallback");
    const PI::OSErr procResult = proc ? proc(data) : PI::noErr;
    FixedMsg<8> back;
    back.put<std::int32_t>(4, procResult);
    RpcSlaveBroker::send_message(S2M_ActionControlProcs_SuspendHistoryCallbackReturn, back);
    writeDebugLog("glueSuspendHistory: step (2) message: %d\n", RpcSlaveBroker::message_code());
    NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == static_cast<int>(M2S_ActionControlProcs_SuspendHistoryReply),
                     kDescriptorsSource, "glueSuspendHistory",
                     "message_code() == M2S_ActionControlProcs_SuspendHistoryReply");
    return descriptorLow16(loadReply<8>().get<std::int32_t>(4));
}

// ---- action reference suite ----------------------------------------------------------------------

PI::OSErr arMake(PI::PIActionReference* reference)
{
    writeDebugLog("glueActionReferenceMake\n");
    glueRequest(S2M_ActionReferenceProcs_Make, nullptr, M2S_ActionReferenceProcs_MakeReply,
                "glueActionReferenceMake", "message_code() == M2S_ActionReferenceProcs_MakeReply");
    const FixedMsg<24> r = loadReply<24>();
    if (reference)
        *reference = fromToken<PI::PIActionReference>(r.get<std::uint64_t>(8));
    return descriptorLow16(r.get<std::int32_t>(16));
}
PI::OSErr arFree(PI::PIActionReference reference)
{
    writeDebugLog("glueActionReferenceFree( %p )\n", static_cast<void*>(reference));
    FixedMsg<16> m;
    m.put<std::uint64_t>(8, tokenOf(reference));
    glueRequest(S2M_ActionReferenceProcs_Free, &m, M2S_ActionReferenceProcs_FreeReply,
                "glueActionReferenceFree", "message_code() == M2S_ActionReferenceProcs_FreeReply");
    return descriptorLow16(loadReply<8>().get<std::int32_t>(4));
}
PI::OSErr arPutIndex(PI::PIActionReference reference, PI::DescriptorClassID desiredClass, PI::uint32 index)
{
    writeDebugLog("glueActionReferencePutIndex( %p, %s, %u )\n", static_cast<void*>(reference),
                  unsigned_constant(desiredClass).c_str(), index);
    FixedMsg<48> m;
    m.put<std::uint64_t>(8, tokenOf(reference));
    m.put<std::uint32_t>(16, desiredClass);
    m.put<std::uint32_t>(20, index);
    glueRequest(S2M_ActionReferenceProcs_PutIndex, &m, M2S_ActionReferenceProcs_PutIndexReply,
                "glueActionReferencePutIndex", "message_code() == M2S_ActionReferenceProcs_PutIndexReply");
    return descriptorLow16(loadReply<8>().get<std::int32_t>(4));
}
PI::OSErr arPutProperty(PI::PIActionReference reference, PI::DescriptorClassID desiredClass, PI::DescriptorKeyID key)
{
    writeDebugLog("glueActionReferencePutProperty( %p, %s, %s )\n", static_cast<void*>(reference),
                  unsigned_constant(desiredClass).c_str(), unsigned_constant(key).c_str());
    FixedMsg<48> m;
    m.put<std::uint64_t>(8, tokenOf(reference));
    m.put<std::uint32_t>(16, desiredClass);
    m.put<std::uint32_t>(20, key);
    glueRequest(S2M_ActionReferenceProcs_PutProperty, &m, M2S_ActionReferenceProcs_PutPropertyReply,
                "glueActionReferencePutProperty", "message_code() == M2S_ActionReferenceProcs_PutPropertyReply");
    return descriptorLow16(loadReply<8>().get<std::int32_t>(4));
}
PI::OSErr arPutEnumerated(PI::PIActionReference reference, PI::DescriptorClassID desiredClass,
                          PI::DescriptorEnumTypeID type, PI::DescriptorEnumID value)
{
    writeDebugLog("glueActionReferencePutEnumerated( %p, %s, %s, %s )\n", static_cast<void*>(reference),
                  unsigned_constant(desiredClass).c_str(), unsigned_constant(type).c_str(),
                  unsigned_constant(value).c_str());
    FixedMsg<48> m;
    m.put<std::uint64_t>(8, tokenOf(reference));
    m.put<std::uint32_t>(16, desiredClass);
    m.put<std::uint32_t>(20, value);
    m.put<std::uint32_t>(36, type);
    glueRequest(S2M_ActionReferenceProcs_PutEnumerated, &m, M2S_ActionReferenceProcs_PutEnumeratedReply,
                "glueActionReferencePutEnumerated",
                "message_code() == M2S_ActionReferenceProcs_PutEnumeratedReply");
    return descriptorLow16(loadReply<8>().get<std::int32_t>(4));
}

#define NEMRO_GLUE_MISSING(name) []() { descriptorEntryMissing(name, __LINE__); }
#define NEMRO_GLUE_CONTROL_MISSING(name)                                                           \
    []() {                                                                                         \
        writeDebugLog("> %s, %d -- NOT IMPLEMENTED!! \n", name, __LINE__);                        \
        assertionFailed(kDescriptorsSource, __LINE__, name, "false");                              \
    }

} // namespace

// ---- parameter text -------------------------------------------------------------------------

bool parseParameterText(const std::string& text, ParameterTree& tree, std::string* error)
{
    // The text comes from the other process: its reader opens no file for a directive line
    // (however it is spelled) and refuses nesting beyond MaxParameterNesting.
    try {
        Nemro::RPC::readInfoText(text, tree, MaxParameterNesting);
        return true;
    } catch (const pt::ptree_error& e) {
        if (error)
            *error = e.what();
        return false;
    }
}

bool writeParameterText(const ParameterTree& tree, std::string& text, std::string* error)
{
    try {
        std::ostringstream out;
        pt::write_info(out, tree, pt::info_writer_make_settings<char>(' ', 4));
        text = out.str();
        return true;
    } catch (const pt::ptree_error& e) {
        if (error)
            *error = e.what();
        return false;
    }
}

std::string* currentText()
{
    return session().cur_text.get();
}

void resizeCurrentText(std::size_t size)
{
    if (!session().cur_text)
        session().cur_text = std::make_unique<std::string>();
    session().cur_text->resize(size);
}

bool read_parameters_from_host(ParameterTree& tree)
{
    glueRequest(S2M_ReadParameters, nullptr, M2S_Int32, "read_parameters_from_host",
                "message_code() == M2S_Int32");
    const std::int32_t length = loadReply<8>().get<std::int32_t>(4);
    tree.clear();
    if (length < 0 || static_cast<std::uint32_t>(length) > MaxParameterTextSize) {
        writeError("read_parameters_from_host : parameter text of %d bytes refused\n", length);
        return false;
    }
    RpcSlaveBroker::send_message(S2M_ClearToSend, nullptr, 0);
    if (length == 0)
        return true; // the plug-in answers with one block of a single zero byte, not read
    NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == static_cast<int>(M2S_DataStream), kDescriptorsSource,
                     "read_parameters_from_host", "message_code() == M2S_DataStream");
    std::string text(static_cast<std::size_t>(length), '\0');
    if (!RpcSlaveBroker::receive_data_block(text.data(), text.size()))
        return false;
    std::string error;
    if (!parseParameterText(text, tree, &error)) {
        writeDebugLog("read_parameters_from_host : ptree_error caught, %s\n", error.c_str());
        return false;
    }
    writeDebugLog("read_parameters_from_host : serialized as %d bytes, %d parameters parsed\n", length,
                  static_cast<int>(tree.size()));
    return true;
}

bool write_parameters_to_host(const ParameterTree& tree)
{
    std::string text, error;
    if (!writeParameterText(tree, text, &error)) {
        writeDebugLog("write_parameters_to_host : ptree_error caught, %s\n", error.c_str());
        return false;
    }
    if (text.size() > MaxParameterTextSize) {
        writeError("write_parameters_to_host : parameter text of %d bytes refused\n", static_cast<int>(text.size()));
        return false;
    }
    writeDebugLog("write_parameters_to_host : %d parameters serialized into %d bytes\n",
                  static_cast<int>(tree.size()), static_cast<int>(text.size()));
    FixedMsg<8> m;
    m.put<std::uint32_t>(4, static_cast<std::uint32_t>(text.size()));
    glueRequest(S2M_WriteParameters, &m, M2S_ClearToSend, "write_parameters_to_host",
                "message_code() == M2S_ClearToSend");
    if (text.empty()) {
        const char zero = 0;
        RpcSlaveBroker::send_data_block(&zero, 1);
    } else {
        RpcSlaveBroker::send_data_block(text.data(), text.size());
    }
    NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == static_cast<int>(M2S_Handle), kDescriptorsSource,
                     "write_parameters_to_host", "message_code() == M2S_Handle");
    const std::uint64_t token = loadReply<16>().get<std::uint64_t>(8);
    PI::FilterRecord* record = emulatedRecord();
    if (record && record->descriptorParameters) {
        session().descriptor_parameters_handle = token;
        record->descriptorParameters->descriptor = SPD_WrittenList;
    }
    return true;
}

void doneParameters()
{
    session().r_parameters_iterator.reset();
    session().r_parameters.reset();
    session().w_parameters.reset();
    session().cur_text.reset();
}

void glue_add_prm(std::uint32_t key, std::uint32_t type, ParameterTree& entry)
{
    NEMRO_RPC_ASSERT(session().w_parameters, kDescriptorsSource, "glue_add_prm", "w_parameters");
    entry.put("n", code_as_string(key));
    entry.put("t", code_as_string(type));
    entry.put("f", 0);
    session().w_parameters->push_back(ParameterTree::value_type("z", entry));
}

void fillDescriptorProcs(FilterRecordBlock& b)
{
    b.readDescriptorProcs = PI::ReadDescriptorProcs{
        0, 18, &glueOpenReadDescriptor, &glueCloseReadDescriptor, &glueGetKey, &glueGetInteger,
        &glueGetFloat, &glueGetUnitFloat, &glueGetBoolean, &glueGetText, &glueGetAlias,
        &glueGetEnumerated, &glueGetClass, &glueGetSimpleReference, &glueGetObject, &glueGetCount,
        &glueGetString, &glueGetPinnedInteger, &glueGetPinnedFloat, &glueGetPinnedUnitFloat};
    b.writeDescriptorProcs = PI::WriteDescriptorProcs{
        0, 16, &glueOpenWriteDescriptor, &glueCloseWriteDescriptor, &gluePutInteger, &gluePutFloat,
        &gluePutUnitFloat, &gluePutBoolean, &gluePutText, &gluePutAlias, &gluePutEnumerated,
        &gluePutClass, &gluePutSimpleReference, &gluePutObject, &gluePutCount, &gluePutString,
        &gluePutScopedClass, &gluePutScopedObject};

    PI::PSActionDescriptorProcs& ad = b.actionDescriptorProcs;
    ad.Make = &adMake;
    ad.Free = &adFree;
    ad.GetType = NEMRO_GLUE_MISSING("GetType");
    ad.GetKey = NEMRO_GLUE_MISSING("GetKey");
    ad.HasKey = &adHasKey;
    ad.GetCount = NEMRO_GLUE_MISSING("GetCount");
    ad.IsEqual = NEMRO_GLUE_MISSING("IsEqual");
    ad.Erase = NEMRO_GLUE_MISSING("Erase");
    ad.Clear = NEMRO_GLUE_MISSING("Clear");
    ad.PutInteger = &adPutInteger;
    ad.PutFloat = &adPutFloat;
    ad.PutUnitFloat = &adPutUnitFloat;
    ad.PutString = &adPutString;
    ad.PutBoolean = &adPutBoolean;
    ad.PutList = NEMRO_GLUE_MISSING("PutList");
    ad.PutObject = NEMRO_GLUE_MISSING("PutObject");
    ad.PutGlobalObject = NEMRO_GLUE_MISSING("PutGlobalObject");
    ad.PutEnumerated = &adPutEnumerated;
    ad.PutReference = NEMRO_GLUE_MISSING("PutReference");
    ad.PutClass = NEMRO_GLUE_MISSING("PutClass");
    ad.PutGlobalClass = NEMRO_GLUE_MISSING("PutGlobalClass");
    ad.PutAlias = NEMRO_GLUE_MISSING("PutAlias");
    ad.GetInteger = &adGetInteger;
    ad.GetFloat = &adGetFloat;
    ad.GetUnitFloat = NEMRO_GLUE_MISSING("GetUnitFloat");
    ad.GetStringLength = &adGetStringLength;
    ad.GetString = &adGetString;
    ad.GetBoolean = NEMRO_GLUE_MISSING("GetBoolean");
    ad.GetList = NEMRO_GLUE_MISSING("GetList");
    ad.GetObject = NEMRO_GLUE_MISSING("GetObject");
    ad.GetGlobalObject = NEMRO_GLUE_MISSING("GetGlobalObject");
    ad.GetEnumerated = &adGetEnumerated;
    ad.GetReference = NEMRO_GLUE_MISSING("GetReference");
    ad.GetClass = NEMRO_GLUE_MISSING("GetClass");
    ad.GetGlobalClass = NEMRO_GLUE_MISSING("GetGlobalClass");
    ad.GetAlias = NEMRO_GLUE_MISSING("GetAlias");
    ad.HasKeys = NEMRO_GLUE_MISSING("HasKeys");
    ad.PutIntegers = NEMRO_GLUE_MISSING("PutIntegers");
    ad.GetIntegers = NEMRO_GLUE_MISSING("GetIntegers");
    ad.AsHandle = NEMRO_GLUE_MISSING("AsHandle");
    ad.HandleToDescriptor = NEMRO_GLUE_MISSING("HandleToDescriptor");
    ad.PutZString = NEMRO_GLUE_MISSING("PutZString");
    ad.GetZString = &adGetZString;
    ad.PutData = NEMRO_GLUE_MISSING("PutData");
    ad.GetDataLength = NEMRO_GLUE_MISSING("GetDataLength");
    ad.GetData = NEMRO_GLUE_MISSING("GetData");
    ad.PutInteger64 = NEMRO_GLUE_MISSING("PutInteger64");
    ad.GetInteger64 = NEMRO_GLUE_MISSING("GetInteger64");

    PI::PSActionControlProcs& ac = b.actionControlProcs;
    ac.Play = &acPlay;
    ac.Get = &acGet;
    ac.StringIDToTypeID = &acStringIDToTypeID;
    ac.TypeIDToStringID = NEMRO_GLUE_CONTROL_MISSING("TypeIDToStringID");
    ac.AddNotify = NEMRO_GLUE_CONTROL_MISSING("AddNotify");
    ac.RemoveNotify = NEMRO_GLUE_CONTROL_MISSING("RemoveNotify");
    ac.SuspendHistory = &acSuspendHistory;
    ac.MakeStringAlias = NEMRO_GLUE_CONTROL_MISSING("MakeStringAlias");

    PI::PSActionReferenceProcs& ar = b.actionReferenceProcs;
    ar.Make = &arMake;
    ar.Free = &arFree;
    ar.GetForm = NEMRO_GLUE_MISSING("GetForm");
    ar.GetDesiredClass = NEMRO_GLUE_MISSING("GetDesiredClass");
    ar.PutName = NEMRO_GLUE_MISSING("PutName");
    ar.PutIndex = &arPutIndex;
    ar.PutIdentifier = NEMRO_GLUE_MISSING("PutIdentifier");
    ar.PutOffset = NEMRO_GLUE_MISSING("PutOffset");
    ar.PutEnumerated = &arPutEnumerated;
    ar.PutProperty = &arPutProperty;
    ar.PutClass = NEMRO_GLUE_MISSING("PutClass");
    ar.GetNameLength = NEMRO_GLUE_MISSING("GetNameLength");
    ar.GetName = NEMRO_GLUE_MISSING("GetName");
    ar.GetIndex = NEMRO_GLUE_MISSING("GetIndex");
    ar.GetIdentifier = NEMRO_GLUE_MISSING("GetIdentifier");
    ar.GetOffset = NEMRO_GLUE_MISSING("GetOffset");
    ar.GetEnumerated = NEMRO_GLUE_MISSING("GetEnumerated");
    ar.GetProperty = NEMRO_GLUE_MISSING("GetProperty");
    ar.GetContainer = NEMRO_GLUE_MISSING("GetContainer");
    ar.PutNameZString = NEMRO_GLUE_MISSING("PutNameZString");
    ar.GetNameZString = NEMRO_GLUE_MISSING("GetNameZString");
}

#undef NEMRO_GLUE_MISSING
#undef NEMRO_GLUE_CONTROL_MISSING

} // namespace Nemro::Glue
