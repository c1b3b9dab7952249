#pragma once

// Message codes of the plug-in channel (one table for both processes) and the fixed-size
// messages of connection, About and automation.

#include <cstdint>

namespace Nemro::RPC {

enum RpcMessageCode : std::uint32_t {
    // Plug-in (master) to editor (slave); valid codes lie strictly between M2S_First and M2S_Last.
    M2S_First = 1,
    M2S_Init = 3,
    M2S_Stop = 4,
    M2S_About = 5,
    M2S_Parameters = 6,
    M2S_Prepare = 7,
    M2S_Start = 8,
    M2S_Continue = 9,
    M2S_Finish = 10,
    M2S_Void = 11,
    M2S_Boolean = 12,
    M2S_Int32 = 13,
    M2S_Handle = 14,
    M2S_DataStream = 16,
    M2S_ClearToSend = 17,
    M2S_ColorServicesReply = 18,
    M2S_PropertyReply = 19,
    M2S_Automation = 22,
    M2S_AcquireOrReleaseSuiteReply = 23,
    M2S_ActionDescriptorProcs_MakeReply = 24,
    M2S_ActionDescriptorProcs_FreeReply = 25,
    M2S_ActionDescriptorProcs_HasKeyReply = 26,
    M2S_ActionDescriptorProcs_PutIntegerReply = 27,
    M2S_ActionDescriptorProcs_PutDoubleReply = 28,
    M2S_ActionDescriptorProcs_PutUnitDoubleReply = 29,
    M2S_ActionDescriptorProcs_PutEnumeratedReply = 30,
    M2S_ActionDescriptorProcs_GetIntegerReply = 31,
    M2S_ActionDescriptorProcs_GetDoubleReply = 32,
    M2S_ActionDescriptorProcs_GetStringLengthReply = 33,
    M2S_ActionDescriptorProcs_GetStringReply = 34,
    M2S_ActionDescriptorProcs_GetEnumeratedReply = 35,
    M2S_ActionDescriptorProcs_GetZStringReply = 36,
    M2S_UIHooksSuite_GetPluginNameReply = 37,
    M2S_ASZStringSuite_ReleaseReply = 38,
    M2S_ActionReferenceProcs_MakeReply = 39,
    M2S_ActionReferenceProcs_FreeReply = 40,
    M2S_ActionReferenceProcs_PutIndexReply = 41,
    M2S_ActionReferenceProcs_PutPropertyReply = 42,
    M2S_ActionReferenceProcs_PutEnumeratedReply = 43,
    M2S_ActionControlProcs_PlayReply = 44,
    M2S_ActionControlProcs_GetReply = 45,
    M2S_ActionControlProcs_StringIDToTypeIDReply = 46,
    M2S_ActionControlProcs_SuspendHistoryReply = 47,
    M2S_ActionControlProcs_SuspendHistoryCallback = 48,
    M2S_ActionDescriptorProcs_PutStringReply = 49,
    M2S_ActionDescriptorProcs_PutBooleanReply = 52,
    M2S_AlienCall = 128,
    M2S_Last = 130,

    // Editor (slave) to plug-in (master); valid codes lie strictly between S2M_First and S2M_Last.
    S2M_First = 256,
    S2M_Inited = 257,
    S2M_Return = 259,
    S2M_Progress = 261,
    S2M_TestAbort = 262,
    S2M_NewPIHandle = 263,
    S2M_DisposePIHandle = 264,
    S2M_DisposeRegularHandlePIHandle = 265,
    S2M_GetPIHandleSize = 266,
    S2M_SetPIHandleSize = 267,
    S2M_LoadHandleMemory = 268,
    S2M_ClearToSend = 269,
    S2M_StoreHandleMemory = 270,
    S2M_DataStream = 271,
    S2M_ColorServicesReq = 272,
    S2M_CountPIResources = 273,
    S2M_GetPIResource = 274,
    S2M_DeletePIResource = 275,
    S2M_AddPIResource = 276,
    S2M_GetProperty = 277,
    S2M_SetProperty = 278,
    S2M_GetRectData = 286,
    S2M_SetRectData = 287,
    S2M_AutomationFinish = 288,
    S2M_AcquireOrReleaseSuite = 289,
    S2M_ActionDescriptorProcs_Make = 290,
    S2M_ActionDescriptorProcs_Free = 291,
    S2M_ActionDescriptorProcs_HasKey = 292,
    S2M_ActionDescriptorProcs_PutInteger = 293,
    S2M_ActionDescriptorProcs_PutDouble = 294,
    S2M_ActionDescriptorProcs_PutUnitDouble = 295,
    S2M_ActionDescriptorProcs_PutEnumerated = 296,
    S2M_ActionDescriptorProcs_GetInteger = 297,
    S2M_ActionDescriptorProcs_GetDouble = 298,
    S2M_ActionDescriptorProcs_PutGetStringLength = 299,
    S2M_ActionDescriptorProcs_GetString = 300,
    S2M_ActionDescriptorProcs_GetEnumerated = 301,
    S2M_ActionDescriptorProcs_GetZString = 302,
    S2M_ActionDescriptorProcs_PutString = 303,
    S2M_UIHooksSuite_GetPluginName = 304,
    S2M_ASZStringSuite_Release = 305,
    S2M_ActionReferenceProcs_Make = 306,
    S2M_ActionReferenceProcs_Free = 307,
    S2M_ActionReferenceProcs_PutIndex = 308,
    S2M_ActionReferenceProcs_PutProperty = 309,
    S2M_ActionReferenceProcs_PutEnumerated = 310,
    S2M_ActionControlProcs_Play = 311,
    S2M_ActionControlProcs_Get = 312,
    S2M_ActionControlProcs_StringIDToTypeID = 313,
    S2M_ActionControlProcs_SuspendHistory = 314,
    S2M_ActionControlProcs_SuspendHistoryCallbackReturn = 315,
    S2M_ChildGone = 316,
    S2M_ReadParameters = 317,
    S2M_WriteParameters = 318,
    S2M_ActionDescriptorProcs_PutBoolean = 319,
    S2M_Last = 320,
};

// The value msg_id_ holds after the pad is initialised, before the first message.
constexpr std::uint32_t RpcPadInitialized = 2;

constexpr bool isMasterCode(std::uint32_t code) { return code > M2S_First && code < M2S_Last; }
constexpr bool isSlaveCode(std::uint32_t code) { return code > S2M_First && code < S2M_Last; }

// Base of every fixed-size message: the first 32-bit word is the message's own size in bytes.
// Derived messages are trivially copyable records whose constructors set that size; a
// receiver loads into a fresh message, whose size word says what it expects.
struct SimpleMsgBase {
    std::uint32_t size_ = 0;

    std::uint32_t size() const { return size_; }

    // Fills message from a received payload of total bytes (the buffer is at least that long).
    // Throws "SimpleMsgBase::load failed -- small buffer" when the buffer's size word exceeds
    // total, "SimpleMsgBase::load failed -- invalid size" when it is not the message's size.
    static void load(SimpleMsgBase& message, const void* buffer, std::uint64_t total);
};

// Payload of M2S_Init.
struct Msg_Init : SimpleMsgBase {
    std::int32_t entry_point = 0; // 0 slave_ENTRYPOINT, 1 slave_ENTRYPOINT2
    Msg_Init() { size_ = 8; }
};
static_assert(sizeof(Msg_Init) == 8);

// Payload of S2M_Inited.
struct Msg_Inited : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::uint64_t zero = 0;
    std::int32_t pid = 0; // the editor's process id
    std::uint32_t reserved1 = 0;
    Msg_Inited() { size_ = 24; }
};
static_assert(sizeof(Msg_Inited) == 24);

// Payload of M2S_About.
struct Msg_About : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::int64_t data = 0;       // the host's data word
    std::int16_t result = 0;     // the host's result word
    std::uint8_t reserved1[6] = {};
    std::uint64_t plugin_ref = 0; // plug-in reference for the About record (0 here)
    std::int16_t reserved2 = 0;
    std::uint8_t reserved3[6] = {};
    Msg_About() { size_ = 40; }
};
static_assert(sizeof(Msg_About) == 40);

// Payload of S2M_Return after About.
struct Msg_AboutReturn : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::int64_t data = 0;
    std::int16_t result = 0;
    std::uint8_t reserved1[6] = {};
    Msg_AboutReturn() { size_ = 24; }
};
static_assert(sizeof(Msg_AboutReturn) == 24);

// Payload of M2S_Automation.
struct Msg_Automation : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    char arg1[64] = {};
    char arg2[64] = {};
    std::uint64_t self = 0;         // handle token of the plug-in reference
    std::uint64_t globals = 0;      // handle token of the plug-in's globals
    std::int32_t play_info = 0;
    std::int32_t record_info = 0;
    std::uint64_t descriptor = 0;   // handle token of the action descriptor
    std::uint8_t has_params = 0;    // 1 when play_info .. descriptor are present
    std::uint8_t reserved1[7] = {};
    Msg_Automation() { size_ = 176; }
};
static_assert(sizeof(Msg_Automation) == 176);

// Payload of S2M_AutomationFinish.
struct Msg_AutomationFinish : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::uint64_t descriptor = 0;
    std::uint32_t has_params = 0;
    std::int32_t record_info = 0;
    std::uint8_t reserved1[16] = {};
    std::int32_t result = 0;
    std::uint32_t reserved2 = 0;
    Msg_AutomationFinish() { size_ = 48; }
};
static_assert(sizeof(Msg_AutomationFinish) == 48);

} // namespace Nemro::RPC
