#pragma once

// Fixed messages of the editor's host-service requests and the plug-in's replies: handles,
// resources, properties, colour services, suites and action descriptors. One definition for
// both processes; offsets are from the start of the message (its size word), integers in the
// native byte order, handles and descriptors as 64-bit tokens.

#include "RPC/RpcMessages.h"

#include <cstddef>
#include <cstdint>

namespace Nemro::RPC {

// 8 bytes, a 32-bit value at +4. M2S_Boolean, M2S_Int32, the 8-byte results of the suite
// replies, and the requests S2M_NewPIHandle (size), S2M_CountPIResources (type),
// S2M_WriteParameters (text length), S2M_ActionControlProcs_StringIDToTypeID (length) and
// S2M_ActionControlProcs_SuspendHistoryCallbackReturn (result).
struct Msg_Int32 : SimpleMsgBase {
    std::int32_t value = 0;
    Msg_Int32() { size_ = 8; }
    explicit Msg_Int32(std::int32_t v) : value(v) { size_ = 8; }
};
static_assert(sizeof(Msg_Int32) == 8);

// 16 bytes, a 64-bit token at +8. M2S_Handle and the requests that name one handle,
// descriptor, reference, ZString or plug-in reference.
struct Msg_Token : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::uint64_t token = 0;
    Msg_Token() { size_ = 16; }
    explicit Msg_Token(std::uint64_t t) : token(t) { size_ = 16; }
};
static_assert(sizeof(Msg_Token) == 16);

// 16 bytes: S2M_Progress.
struct Msg_Progress : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::int32_t done = 0;
    std::int32_t total = 0;
    Msg_Progress() { size_ = 16; }
};
static_assert(sizeof(Msg_Progress) == 16);

// 24 bytes: a 64-bit token at +8 and a 32-bit value at +16. S2M_SetPIHandleSize (token,
// size); the descriptor requests 292 and 297 to 302 (token, key); the replies that carry a
// token and a result (24, 36, 37, 39, 44, 45).
struct Msg_TokenInt : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::uint64_t token = 0;
    std::int32_t value = 0;
    std::uint32_t reserved1 = 0;
    Msg_TokenInt() { size_ = 24; }
    Msg_TokenInt(std::uint64_t t, std::int32_t v) : token(t), value(v) { size_ = 24; }
};
static_assert(sizeof(Msg_TokenInt) == 24);

// 12 bytes: S2M_GetPIResource and S2M_DeletePIResource.
struct Msg_ResourceIndex : SimpleMsgBase {
    std::uint32_t type = 0;
    std::int16_t index = 0;
    std::uint16_t padding = 0;
    Msg_ResourceIndex() { size_ = 12; }
};
static_assert(sizeof(Msg_ResourceIndex) == 12);

// 24 bytes: S2M_AddPIResource.
struct Msg_AddResource : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::uint64_t data = 0; // handle token
    std::uint32_t type = 0;
    std::uint32_t reserved1 = 0;
    Msg_AddResource() { size_ = 24; }
};
static_assert(sizeof(Msg_AddResource) == 24);

// 40 bytes: S2M_GetProperty, S2M_SetProperty and M2S_PropertyReply.
struct Msg_Property : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::uint32_t signature = 0;
    std::uint32_t key = 0;
    std::int32_t index = 0;
    std::int32_t simple = 0;
    std::uint64_t complex = 0; // handle token, 0 for none
    std::int16_t result = 0;
    std::uint8_t reserved1[6] = {};
    Msg_Property() { size_ = 40; }
};
static_assert(sizeof(Msg_Property) == 40);

// 296 bytes: S2M_ColorServicesReq and M2S_ColorServicesReply.
struct Msg_ColorServices : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::int16_t result = 0;
    std::int16_t selector = 0;
    std::int16_t sourceSpace = 0;
    std::int16_t resultSpace = 0;
    std::uint8_t resultGamutInfoValid = 0;
    std::uint8_t resultInGamut = 0;
    std::int16_t colorComponents[4] = {};
    std::uint8_t reserved1[2] = {};
    std::int32_t specialColorID = 0;
    std::int32_t samplePointH = 0;
    std::int32_t samplePointV = 0;
    unsigned char pickerPrompt[256] = {};
    Msg_ColorServices() { size_ = 296; }
};
static_assert(sizeof(Msg_ColorServices) == 296);

// 268 bytes: S2M_AcquireOrReleaseSuite.
struct Msg_AcquireOrReleaseSuite : SimpleMsgBase {
    std::uint8_t acquire = 0; // 1 acquire, 0 release
    char name[256] = {};      // at most 256 characters, zero-padded
    std::uint8_t reserved0[3] = {};
    std::uint32_t version = 0;
    Msg_AcquireOrReleaseSuite() { size_ = 268; }
};
static_assert(sizeof(Msg_AcquireOrReleaseSuite) == 268);

// 48 bytes: the descriptor, reference and action-control requests 293 to 296, 300, 303, 308
// to 311 and 319 and the replies 31, 32, 33 and 35. Which words carry what depends on the
// request:
//   293 PutInteger, 319 PutBoolean: word16 key, word20 value
//   294 PutDouble: word16 key, value24; 295 PutUnitDouble: word16 key, value24, word32 unit
//   296 PutEnumerated: word32 key, word36 value, word40 enumeration type
//   300 GetString: word16 key, word20 maxLength; 303 PutString: word32 key, word36 length
//   308 PutIndex: word16 class, word20 index; 309 PutProperty: word16 class, word20 key
//   310 reference PutEnumerated: word16 class, word20 value, word36 enumeration type
//   311 Play: token descriptor, word32 event, word36 options
//   replies: 31 word20 value; 32 value24; 33 word20 length; 35 word20 value, word36 type;
//   all with the result in word40.
struct Msg_Descriptor48 : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::uint64_t token = 0;
    std::uint32_t word16 = 0;
    std::uint32_t word20 = 0;
    double value24 = 0;
    std::uint32_t word32 = 0;
    std::uint32_t word36 = 0;
    std::int32_t word40 = 0;
    std::uint32_t reserved1 = 0;
    Msg_Descriptor48() { size_ = 48; }
};
static_assert(sizeof(Msg_Descriptor48) == 48);

// 24 bytes: M2S_ActionDescriptorProcs_HasKeyReply.
struct Msg_HasKeyReply : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::uint8_t has = 0;
    std::uint8_t reserved1[7] = {};
    std::int32_t result = 0;
    std::uint32_t reserved2 = 0;
    Msg_HasKeyReply() { size_ = 24; }
};
static_assert(sizeof(Msg_HasKeyReply) == 24);

// 24 bytes: M2S_ActionDescriptorProcs_GetStringReply (result, then the byte count of the
// string with its terminating zero) and M2S_ActionControlProcs_StringIDToTypeIDReply (type id
// in first, result in second).
struct Msg_IntPair : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::int32_t first = 0;
    std::uint32_t reserved1 = 0;
    std::int32_t second = 0;
    std::uint32_t reserved2 = 0;
    Msg_IntPair() { size_ = 24; }
};
static_assert(sizeof(Msg_IntPair) == 24);

// 24 bytes: S2M_ActionControlProcs_SuspendHistory.
struct Msg_SuspendHistory : SimpleMsgBase {
    std::uint32_t reserved0 = 0;
    std::uint64_t reference = 0;
    std::uint64_t operationName = 0; // ZString token
    Msg_SuspendHistory() { size_ = 24; }
};
static_assert(sizeof(Msg_SuspendHistory) == 24);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Msg_Property, signature) == 8 && offsetof(Msg_Property, simple) == 20 &&
              offsetof(Msg_Property, complex) == 24 && offsetof(Msg_Property, result) == 32);
static_assert(offsetof(Msg_ColorServices, result) == 8 && offsetof(Msg_ColorServices, resultGamutInfoValid) == 16 &&
              offsetof(Msg_ColorServices, colorComponents) == 18 &&
              offsetof(Msg_ColorServices, specialColorID) == 28 &&
              offsetof(Msg_ColorServices, samplePointH) == 32 &&
              offsetof(Msg_ColorServices, pickerPrompt) == 40);
static_assert(offsetof(Msg_AcquireOrReleaseSuite, acquire) == 4 &&
              offsetof(Msg_AcquireOrReleaseSuite, name) == 5 &&
              offsetof(Msg_AcquireOrReleaseSuite, version) == 264);
static_assert(offsetof(Msg_Descriptor48, word16) == 16 && offsetof(Msg_Descriptor48, value24) == 24 &&
              offsetof(Msg_Descriptor48, word32) == 32 && offsetof(Msg_Descriptor48, word40) == 40);
static_assert(offsetof(Msg_ResourceIndex, index) == 8);
static_assert(offsetof(Msg_AddResource, type) == 16);
static_assert(offsetof(Msg_IntPair, second) == 16);
#pragma GCC diagnostic pop

} // namespace Nemro::RPC
