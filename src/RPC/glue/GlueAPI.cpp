#include "RPC/glue/GlueAPI.h"

#include "RPC/glue/GlueSession.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcSlaveBroker.h"
#include "RPC/glue/GlueDescriptors.h"
#include "RPC/glue/GlueRecord.h"

#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <string>

namespace Nemro::Glue {

using namespace Nemro::RPC;

namespace {

const char Source[] = "../RPC/GlueAPI";

bool isEditorToken(PI::Handle h)
{
    return h == CurrentTextToken || h == SPD_ReadedList || h == SPD_WrittenList;
}

// ---- locked handles --------------------------------------------------------------------------

// Newest first.
std::list<LockedHandle>& lockedList()
{
    return session().lockedHandles;
}

LockedHandle* findLocked(PI::Handle h)
{
    for (LockedHandle& e : lockedList())
        if (e.token == h)
            return &e;
    return nullptr;
}

// ---- record procedures ---------------------------------------------------------------------

PI::OSErr low16(std::int32_t result)
{
    return static_cast<PI::OSErr>(static_cast<std::uint16_t>(result));
}

// Buffer procedures: answered here; a buffer id is the buffer's address.
PI::OSErr glueAllocateBuffer(PI::int32 size, PI::BufferID* id)
{
    void* p = size >= 0 ? std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1) : nullptr;
    if (!p)
        return PI::memFullErr;
    if (id)
        *id = static_cast<PI::BufferID>(p);
    return PI::noErr;
}
PI::Ptr glueLockBuffer(PI::BufferID id, PI::Boolean)
{
    return reinterpret_cast<PI::Ptr>(id);
}
void glueUnlockBuffer(PI::BufferID) {}
void glueFreeBuffer(PI::BufferID id)
{
    std::free(id);
}
PI::int32 glueBufferSpace()
{
    return 33554432;
}

// Resource procedures.
PI::int16 glueCountPIResources(PI::ResType type)
{
    FixedMsg<8> m;
    m.put<std::uint32_t>(4, type);
    glueRequest(S2M_CountPIResources, &m, M2S_Int32, "glueCountPIResources", "message_code() == M2S_Int32");
    return static_cast<PI::int16>(static_cast<std::uint16_t>(loadReply<8>().get<std::int32_t>(4)));
}
PI::Handle glueGetPIResource(PI::ResType type, PI::int16 index)
{
    FixedMsg<12> m;
    m.put<std::uint32_t>(4, type);
    m.put<std::int16_t>(8, index);
    glueRequest(S2M_GetPIResource, &m, M2S_Handle, "glueGetPIResource", "message_code() == M2S_Handle");
    return FixHandle_New(loadReply<16>().get<std::uint64_t>(8));
}
void glueDeletePIResource(PI::ResType type, PI::int16 index)
{
    FixedMsg<12> m;
    m.put<std::uint32_t>(4, type);
    m.put<std::int16_t>(8, index);
    glueRequest(S2M_DeletePIResource, &m, M2S_Void, "glueDeletePIResource", "message_code() == M2S_Void");
}
PI::OSErr glueAddPIResource(PI::ResType type, PI::Handle data)
{
    FixedMsg<24> m;
    m.put<std::uint64_t>(8, FixHandle_Map(data));
    m.put<std::uint32_t>(16, type);
    glueRequest(S2M_AddPIResource, &m, M2S_Int32, "glueAddPIResource", "message_code() == M2S_Int32");
    return low16(loadReply<8>().get<std::int32_t>(4));
}

void glueDisposeRegularPIHandle(PI::Handle h)
{
    writeDebugLog("glueDisposeRegularPIHandle( %p )\n", static_cast<void*>(h));
    FixedMsg<16> m;
    m.put<std::uint64_t>(8, FixHandle_Map(h));
    glueRequest(S2M_DisposeRegularHandlePIHandle, &m, M2S_Void, "glueDisposeRegularPIHandle",
                "message_code() == M2S_Void");
}
void glueRecoverSpace(PI::int32) {}
void glueRecoverSpace2(PI::int32)
{
    writeDebugLog(" *** [PSHandleSuite2] %s - NOT IMPLEMENTED YET ***\n", "glueRecoverSpace2");
    assertionFailed(Source, __LINE__, "glueRecoverSpace2", "false");
}

void glueSetLock2(PI::Handle h, PI::Boolean lock, PI::Ptr* address, PI::Boolean* wasLocked)
{
    writeDebugLog("> glueLockPiHandle2 h:%p\n", static_cast<void*>(h));
    if (wasLocked)
        *wasLocked = findLocked(h) != nullptr;
    if (lock) {
        PI::Ptr p = glueLockPIHandle(h, 0);
        if (address)
            *address = p;
    } else {
        glueUnlockPIHandle(h);
    }
}

// Image services and channel ports are not offered.
PI::OSErr glueInterpolate1D(PI::PSImagePlane*, PI::PSImagePlane*, PI::Rect*, PI::Fixed*, PI::int16)
{
    notImplemented("glueInterpolate1D");
}
PI::OSErr glueInterpolate2D(PI::PSImagePlane*, PI::PSImagePlane*, PI::Rect*, PI::Fixed*, PI::int16)
{
    notImplemented("glueInterpolate2D");
}
PI::OSErr glueInterpolate1DMulti(PI::PSImagePlane*, PI::PSImagePlane*, PI::Rect*, PI::Fixed*, PI::int16)
{
    notImplemented("glueInterpolate1DMulti");
}
PI::OSErr glueInterpolate2DMulti(PI::PSImagePlane*, PI::PSImagePlane*, PI::Rect*, PI::Fixed*, PI::int16)
{
    notImplemented("glueInterpolate2DMulti");
}
PI::OSErr glueInterpolate1DMulti32(PI::PSImagePlane*, PI::PSImagePlane*, PI::VRect*, PI::Fixed*, PI::int16)
{
    notImplemented("glueInterpolate1DMulti32");
}
PI::OSErr glueInterpolate2DMulti32(PI::PSImagePlane*, PI::PSImagePlane*, PI::VRect*, PI::Fixed*, PI::int16)
{
    notImplemented("glueInterpolate2DMulti32");
}
PI::OSErr glueReadPixels(PI::ChannelReadPort, const PI::PSScaling*, const PI::VRect*,
                         const PI::PixelMemoryDesc*, PI::VRect*)
{
    notImplemented("glueReadPixels");
}
PI::OSErr glueWriteBasePixels(PI::ChannelWritePort, const PI::VRect*, const PI::PixelMemoryDesc*)
{
    notImplemented("glueWriteBasePixels");
}
PI::OSErr glueReadPortForWritePort(PI::ChannelReadPort*, PI::ChannelWritePort)
{
    notImplemented("glueReadPortForWritePort");
}

// Properties.
PI::OSErr glueGetProperty(PI::PIType signature, PI::PIType key, PI::int32 index,
                          std::intptr_t* simple, PI::Handle* complex)
{
    FixedMsg<40> m;
    m.put<std::uint32_t>(8, signature);
    m.put<std::uint32_t>(12, key);
    m.put<std::int32_t>(16, index);
    glueRequest(S2M_GetProperty, &m, M2S_PropertyReply, "glueGetProperty",
                "message_code() == M2S_PropertyReply");
    const FixedMsg<40> reply = loadReply<40>();
    if (simple)
        *simple = reply.get<std::int32_t>(20);
    if (complex)
        *complex = FixHandle_New(reply.get<std::uint64_t>(24));
    return reply.get<std::int16_t>(32);
}
PI::OSErr glueSetProperty(PI::PIType signature, PI::PIType key, PI::int32 index,
                          std::intptr_t simple, PI::Handle complex)
{
    FixedMsg<40> m;
    m.put<std::uint32_t>(8, signature);
    m.put<std::uint32_t>(12, key);
    m.put<std::int32_t>(16, index);
    m.put<std::int32_t>(20, static_cast<std::int32_t>(simple));
    m.put<std::uint64_t>(24, FixHandle_Map(complex));
    glueRequest(S2M_SetProperty, &m, M2S_Int32, "glueSetProperty", "message_code() == M2S_Int32");
    return low16(loadReply<8>().get<std::int32_t>(4));
}

// ---- basic suite ---------------------------------------------------------------------------

PI::SPErr sendSuiteRequest(std::uint8_t acquire, const char* name, PI::int32 version)
{
    FixedMsg<268> m;
    m.put<std::uint8_t>(4, acquire);
    if (name)
        std::strncpy(reinterpret_cast<char*>(m.at(5)), name, 256);
    m.put<std::uint32_t>(264, static_cast<std::uint32_t>(version));
    glueRequest(S2M_AcquireOrReleaseSuite, &m, M2S_AcquireOrReleaseSuiteReply, "glueSPAcquireSuite",
                "message_code() == M2S_AcquireOrReleaseSuiteReply");
    return loadReply<8>().get<std::int32_t>(4);
}

PI::SPErr glueSPAcquireSuite(const char* name, PI::int32 version, const void** suite)
{
    writeDebugLog("glueSPAcquireSuite. name:%s version:%ld\n", name ? name : "", long(version));
    if (!name)
        return PI::kSPSuiteNotFoundError;
    FilterRecordBlock& b = filterRecord();
    struct Entry {
        const char* name;
        PI::int32 version;
        const void* table;
    };
    const Entry entries[] = {
        {PI::kPSActionDescriptorSuite, 2, &b.actionDescriptorProcs},
        {PI::kPSActionControlSuite, 2, &b.actionControlProcs},
        {PI::kPSActionReferenceSuite, 2, &b.actionReferenceProcs},
        {PI::kPSHandleSuite, 2, &b.handleSuite},
        {PI::kPSUIHooksSuite, 1, &b.uiHooksSuite},
        {PI::kASZStringSuite, 1, &b.zstringSuite},
    };
    for (const Entry& e : entries) {
        if (version == e.version && std::strcmp(name, e.name) == 0) {
            if (suite)
                *suite = e.table;
            return sendSuiteRequest(1, name, version);
        }
    }
    return PI::kSPSuiteNotFoundError;
}

PI::SPErr glueSPReleaseSuite(const char* name, PI::int32 version)
{
    writeDebugLog("glueSPAcquireRelease. name:%s version:%ld\n", name ? name : "", long(version));
    return sendSuiteRequest(0, name, version);
}

PI::Boolean glueSPIsEqual(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}
PI::SPErr glueSPAllocateBlock(std::size_t size, void** block)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        return PI::kSPOutOfMemoryError;
    if (block)
        *block = p;
    return 0;
}
PI::SPErr glueSPFreeBlock(void* block)
{
    std::free(block);
    return 0;
}
PI::SPErr glueSPReallocateBlock(void* block, std::size_t size, void** newBlock)
{
    void* p = std::realloc(block, size ? size : 1);
    if (!p)
        return PI::kSPOutOfMemoryError;
    if (newBlock)
        *newBlock = p;
    return 0;
}
PI::SPErr glueSPUndefined()
{
    notImplemented("glueSPUndefined");
}

PI::SPErr glueGetPluginName(PI::SPPluginRef pluginRef, PI::ASZString* name)
{
    writeDebugLog("> glueGetPluginName pluginRef: %p\n", static_cast<void*>(pluginRef));
    if (name)
        *name = nullptr;
    FixedMsg<16> m;
    m.put<std::uint64_t>(8, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pluginRef)));
    glueRequest(S2M_UIHooksSuite_GetPluginName, &m, M2S_UIHooksSuite_GetPluginNameReply,
                "glueGetPluginName", "message_code() == M2S_UIHooksSuite_GetPluginNameReply");
    const FixedMsg<24> reply = loadReply<24>();
    const std::uint64_t token = reply.get<std::uint64_t>(8);
    const std::int32_t result = reply.get<std::int32_t>(16);
    if (name)
        *name = reinterpret_cast<PI::ASZString>(static_cast<std::uintptr_t>(token));
    writeDebugLog(" *** gluePluginName: result: %d, pluginName:%p\n", result,
                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(token)));
    return result;
}

PI::SPErr glueZStringRelease(PI::ASZString zstring)
{
    FixedMsg<16> m;
    m.put<std::uint64_t>(8, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(zstring)));
    glueRequest(S2M_ASZStringSuite_Release, &m, M2S_ASZStringSuite_ReleaseReply, "glueZStringRelease",
                "message_code() == M2S_ASZStringSuite_ReleaseReply");
    return loadReply<8>().get<std::int32_t>(4);
}

} // namespace

// ---- shared helpers --------------------------------------------------------------------------

void notImplemented(const char* name)
{
    showErrorToUser("Not implemented: %s", name);
    throw not_implemented(name);
}

void glueRequest(std::uint32_t code, const SimpleMsgBase* message, std::uint32_t replyCode,
                 const char* function, const char* condition)
{
    if (message)
        RpcSlaveBroker::send_message(code, *message);
    else
        RpcSlaveBroker::send_message(code, nullptr, 0);
    NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == static_cast<int>(replyCode), Source,
                     function, condition);
}

void loadReplyInto(SimpleMsgBase& reply)
{
    RpcSlaveBroker::load_message(reply);
}

// ---- record procedures ------------------------------------------------------------------------

PI::Boolean glueTestAbort()
{
    glueRequest(S2M_TestAbort, nullptr, M2S_Boolean, "glueTestAbort", "message_code() == M2S_Boolean");
    return loadReply<8>().get<std::int32_t>(4) != 0;
}

void glueProgress(PI::int32 done, PI::int32 total)
{
    FixedMsg<16> m;
    m.put<std::int32_t>(8, done);
    m.put<std::int32_t>(12, total);
    glueRequest(S2M_Progress, &m, M2S_Void, "glueProgress", "message_code() == M2S_Void");
}

void glueHostProc(PI::int16, std::intptr_t*) {}

void glueProcessEvent(void*)
{
    notImplemented("glueProcessEvent");
}

PI::OSErr glueDisplayPixels(const PI::PSPixelMap*, const PI::VRect*, PI::int32, PI::int32, void*)
{
    notImplemented("glueDisplayPixels");
}

PI::OSErr glueColorServices(PI::ColorServicesInfo* info)
{
    if (!info || info->selector < 0 || info->selector > 3)
        return PI::paramErr;
    NEMRO_RPC_ASSERT(info->infoSize >= static_cast<int>(sizeof(PI::ColorServicesInfo)), Source,
                     "glueColorServices", "info->infoSize >= (int)sizeof( ColorServicesInfo )");
    FixedMsg<296> m;
    m.put<std::int16_t>(10, info->selector);
    m.put<std::int16_t>(12, info->sourceSpace);
    m.put<std::int16_t>(14, info->resultSpace);
    for (int i = 0; i < 4; ++i)
        m.put<std::int16_t>(18 + 2 * i, info->colorComponents[i]);
    switch (info->selector) {
    case PI::plugIncolorServicesChooseColor:
        if (info->selectorParameter.pickerPrompt)
            copyStr255(m.at(40), *info->selectorParameter.pickerPrompt);
        break;
    case PI::plugIncolorServicesSamplePoint:
        if (info->selectorParameter.globalSamplePoint) {
            m.put<std::int32_t>(32, info->selectorParameter.globalSamplePoint->h);
            m.put<std::int32_t>(36, info->selectorParameter.globalSamplePoint->v);
        }
        break;
    case PI::plugIncolorServicesGetSpecialColor:
        m.put<std::int32_t>(28, info->selectorParameter.specialColorID);
        break;
    default:
        break;
    }
    glueRequest(S2M_ColorServicesReq, &m, M2S_ColorServicesReply, "glueColorServices",
                "message_code() == M2S_ColorServicesReply");
    const FixedMsg<296> reply = loadReply<296>();
    info->resultSpace = reply.get<std::int16_t>(14);
    info->resultGamutInfoValid = reply.get<std::uint8_t>(16);
    info->resultInGamut = reply.get<std::uint8_t>(17);
    for (int i = 0; i < 4; ++i)
        info->colorComponents[i] = reply.get<std::int16_t>(18 + 2 * i);
    return reply.get<std::int16_t>(8);
}

// ---- handles ---------------------------------------------------------------------------------

PI::Handle glueNewPIHandle(PI::int32 size)
{
    FixedMsg<8> m;
    m.put<std::int32_t>(4, size);
    glueRequest(S2M_NewPIHandle, &m, M2S_Handle, "glueNewPIHandle", "message_code() == M2S_Handle");
    PI::Handle h = FixHandle_New(loadReply<16>().get<std::uint64_t>(8));
    writeDebugLog("glueNewPIHandle( %d ) -> %p\n", size, static_cast<void*>(h));
    return h;
}

void glueDisposePIHandle(PI::Handle h)
{
    if (isEditorToken(h)) {
        writeDebugLog("glueDisposePIHandle : skip %p\n", static_cast<void*>(h));
        return;
    }
    FixedMsg<16> m;
    m.put<std::uint64_t>(8, FixHandle_Map(h));
    glueRequest(S2M_DisposePIHandle, &m, M2S_Void, "glueDisposePIHandle", "message_code() == M2S_Void");
    writeDebugLog("glueDisposePIHandle( %p )\n", static_cast<void*>(h));
}

PI::int32 glueGetPIHandleSize(PI::Handle h)
{
    if (h == CurrentTextToken) {
        const std::string* text = currentText();
        return text ? static_cast<PI::int32>(text->size()) : 0;
    }
    FixedMsg<16> m;
    m.put<std::uint64_t>(8, FixHandle_Map(h));
    glueRequest(S2M_GetPIHandleSize, &m, M2S_Int32, "glueGetPIHandleSize", "message_code() == M2S_Int32");
    const std::int32_t size = loadReply<8>().get<std::int32_t>(4);
    writeDebugLog("glueGetPIHandleSize( %p ) -> %d\n", static_cast<void*>(h), size);
    return size;
}

PI::OSErr glueSetPIHandleSize(PI::Handle h, PI::int32 size)
{
    if (h == CurrentTextToken) {
        if (size < 0)
            return PI::paramErr;
        resizeCurrentText(static_cast<std::size_t>(size));
        return PI::noErr;
    }
    FixedMsg<24> m;
    m.put<std::uint64_t>(8, FixHandle_Map(h));
    m.put<std::int32_t>(16, size);
    glueRequest(S2M_SetPIHandleSize, &m, M2S_Int32, "glueSetPIHandleSize", "message_code() == M2S_Int32");
    const std::int32_t result = loadReply<8>().get<std::int32_t>(4);
    writeDebugLog("glueSetPIHandleSize( %p, %d ) -> %d\n", static_cast<void*>(h), size, result);
    return low16(result);
}

PI::Ptr glueLockPIHandle(PI::Handle h, PI::Boolean)
{
    if (h == CurrentTextToken) {
        std::string* text = currentText();
        NEMRO_RPC_ASSERT(text, Source, "glueLockPIHandle", "cur_text");
        return text->data();
    }
    if (LockedHandle* e = findLocked(h)) {
        ++e->lockCount;
        return reinterpret_cast<PI::Ptr>(e->copy.get());
    }
    const std::int32_t size = glueGetPIHandleSize(h);
    // The host's size is outside data: a negative one, or one no data stream can carry, is
    // refused before anything is allocated.
    if (size < 0 || static_cast<std::uint64_t>(size) > RpcMsgPad::MaxDataStreamSize) {
        writeError("glueLockPIHandle( %p ) : refused handle size %d\n", static_cast<void*>(h), size);
        return nullptr;
    }
    auto& list = lockedList();
    list.push_front(LockedHandle{h, std::make_unique<unsigned char[]>(size > 0 ? size : 1), size, 0});
    LockedHandle& e = list.front();
    writeDebugLog("addToLockedList( %p, %d ) -> %p\n", static_cast<void*>(h), size, static_cast<void*>(&e));
    if (size > 0) {
        FixedMsg<16> m;
        m.put<std::uint64_t>(8, FixHandle_Map(h));
        RpcSlaveBroker::send_message(S2M_LoadHandleMemory, m);
        const bool ok = RpcSlaveBroker::receive_data_block(e.copy.get(), static_cast<std::uint64_t>(size));
        if (!ok) {
            list.pop_front();
            assertionFailed(Source, __LINE__, "glueLockPIHandle", "ok");
        }
        writeDebugLog("glueLockPIHandle -- LoadHandleMemory done\n");
    }
    e.lockCount = 1;
    return reinterpret_cast<PI::Ptr>(e.copy.get());
}

void glueUnlockPIHandle(PI::Handle h)
{
    if (h == CurrentTextToken)
        return;
    LockedHandle* e = findLocked(h);
    NEMRO_RPC_ASSERT(e, Source, "glueUnlockPIHandle", "lh");
    --e->lockCount;
    if (e->lockCount > 0)
        return;
    if (e->size > 0) {
        FixedMsg<16> m;
        m.put<std::uint64_t>(8, FixHandle_Map(h));
        glueRequest(S2M_StoreHandleMemory, &m, M2S_ClearToSend, "glueUnlockPIHandle",
                    "message_code() == M2S_ClearToSend");
        RpcSlaveBroker::send_data_block(e->copy.get(), static_cast<std::uint64_t>(e->size));
        NEMRO_RPC_ASSERT(RpcSlaveBroker::message_code() == static_cast<int>(M2S_Void), Source,
                         "glueUnlockPIHandle", "message_code() == M2S_Void");
        writeDebugLog("glueUnlockPIHandle -- StoreHandleMemory done\n");
    }
    writeDebugLog("dropFromLockedList( %p ) handle = %p size = %d\n", static_cast<void*>(e),
                  static_cast<void*>(h), e->size);
    auto& list = lockedList();
    NEMRO_RPC_ASSERT(!list.empty(), Source, "dropFromLockedList", "lockedList");
    NEMRO_RPC_ASSERT(e->lockCount == 0, Source, "dropFromLockedList", "lh->lockCount == 0");
    list.remove_if([h](const LockedHandle& x) { return x.token == h; });
}

PI::int32 lockedHandleSize(PI::Handle h)
{
    if (h == CurrentTextToken) {
        const std::string* text = currentText();
        return text ? static_cast<PI::int32>(text->size()) : -1;
    }
    const LockedHandle* e = findLocked(h);
    return e ? e->size : -1;
}

int lockedHandleCount()
{
    return static_cast<int>(lockedList().size());
}

// ---- tables ----------------------------------------------------------------------------------

void fillHostProcs(FilterRecordBlock& b)
{
    b.basicSuite = PI::SPBasicSuite{&glueSPAcquireSuite, &glueSPReleaseSuite, &glueSPIsEqual,
                                    &glueSPAllocateBlock, &glueSPFreeBlock, &glueSPReallocateBlock,
                                    &glueSPUndefined};
    b.bufferProcs = PI::BufferProcs{2, 5, &glueAllocateBuffer, &glueLockBuffer, &glueUnlockBuffer,
                                    &glueFreeBuffer, &glueBufferSpace, {}};
    b.resourceProcs = PI::ResourceProcs{3, 4, &glueCountPIResources, &glueGetPIResource,
                                        &glueDeletePIResource, &glueAddPIResource};
    b.handleProcs = PI::HandleProcs{1, 8, &glueNewPIHandle, &glueDisposePIHandle,
                                    &glueGetPIHandleSize, &glueSetPIHandleSize, &glueLockPIHandle,
                                    &glueUnlockPIHandle, &glueRecoverSpace, &glueDisposeRegularPIHandle};
    b.imageServicesProcs = PI::ImageServicesProcs{1, 6, &glueInterpolate1D, &glueInterpolate2D,
                                                  &glueInterpolate1DMulti, &glueInterpolate2DMulti,
                                                  &glueInterpolate1DMulti32, &glueInterpolate2DMulti32};
    b.propertyProcs = PI::PropertyProcs{1, 2, &glueGetProperty, &glueSetProperty};
    b.channelPortProcs = PI::ChannelPortProcs{1, 3, &glueReadPixels, &glueWriteBasePixels,
                                              &glueReadPortForWritePort};
    b.handleSuite = PI::PSHandleSuite2{&glueNewPIHandle, &glueDisposePIHandle,
                                       &glueDisposeRegularPIHandle, &glueSetLock2,
                                       &glueGetPIHandleSize, &glueSetPIHandleSize, &glueRecoverSpace2};
    b.uiHooksSuite = PI::PSUIHooksSuite1{};
    b.uiHooksSuite.GetPluginName = &glueGetPluginName;
    b.zstringSuite = PI::ASZStringSuite{};
    b.zstringSuite.Release = &glueZStringRelease;
}

} // namespace Nemro::Glue
