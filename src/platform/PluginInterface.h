/*
 * Declares the binary contract between a host and a filter: records, function-pointer tables and
 * codes, with no function bodies. A host calls the filter's PluginEntryProc with a selector and a
 * record; the filter calls back through the pointers in that record, either directly, through a
 * procedure table, or through a suite it gets by name and version from SPBasicSuite. Field order
 * and width are the contract, so an edit that moves a field breaks binaries built before it; the
 * static_asserts catch part of such edits.
 */
#pragma once

// The filter plug-in interface between a host application and a filter: the filter record,
// its callback procedures and procedure tables, the channel ports with their pixel memory
// descriptions, the descriptor procedures and the suites a filter acquires through the basic
// suite. These are this project's own declarations: the plug-in library implements the
// filter side against them, the editor emulates the host side, and the Linux host program
// implements the host side. All three are built from this one header, so the layout needs to
// agree only with itself; the field names are the ones the interface has always used.
//
// Every structure is a plain C-compatible record; a host clears a record to zero before it
// fills the fields it supports, so a null procedure or table means "not offered".

#include <cstddef>
#include <cstdint>

namespace Nemro::Platform {

using int16 = std::int16_t;
using int32 = std::int32_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;

using OSErr = std::int16_t;   // 16-bit result code of most procedures
using SPErr = std::int32_t;   // 32-bit result code of the basic suite
using Boolean = std::uint8_t;
using Fixed = std::int32_t;   // 16.16 fixed point
using OSType = std::uint32_t; // four-character code
using ResType = std::uint32_t;
using DescType = std::uint32_t;
using PIType = std::uint32_t;
using Ptr = char*;
using Str255 = unsigned char[256]; // length byte, then up to 255 characters

// A host memory handle. Its contents belong to the host; a filter reaches them only through
// the handle procedures. The value is opaque: it crosses the RPC channel as a 64-bit token.
struct HandleObject;
using Handle = HandleObject*;

// Result codes.
constexpr OSErr noErr = 0;
constexpr OSErr paramErr = -50;
constexpr OSErr memFullErr = -108;
constexpr OSErr userCanceledErr = -128;
constexpr OSErr filterBadParameters = -30100;
constexpr OSErr filterBadMode = -30101;
// As a number this is 1394689636: positive and wider than an OSErr. A test for a value below zero
// would miss it, and a cast to 16 bits would leave 0x4664, so compare an SPErr at its full width.
constexpr SPErr kSPSuiteNotFoundError = 0x53214664; // 'S!Fd'
constexpr SPErr kSPOutOfMemoryError = -148;

// Filter selectors.
enum FilterSelector : int16 {
    // The selector decides the type behind the record pointer of PluginEntryProc: 0 comes with an
    // AboutRecord, the others with a FilterRecord. Code must look at it before it casts.
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5,
};

// Image modes of the host document.
enum ImageMode : int16 {
    plugInModeBitmap = 0,
    plugInModeGrayScale = 1,
    plugInModeIndexedColor = 2,
    plugInModeRGBColor = 3,
    plugInModeCMYKColor = 4,
    plugInModeHSLColor = 5,
    plugInModeHSBColor = 6,
    plugInModeMultichannel = 7,
    plugInModeDuotone = 8,
    plugInModeLabColor = 9,
    plugInModeGray16 = 10,
    plugInModeRGB48 = 11,
    plugInModeLab48 = 12,
    plugInModeCMYK64 = 13,
    plugInModeDeepMultichannel = 14,
    plugInModeDuotone16 = 15,
    plugInModeRGB96 = 16,
    plugInModeGray32 = 17,
};

// Geometry. Rect and Point hold 16-bit coordinates; right and bottom are exclusive.
struct Point {
    // Vertical comes first, so x = 10, y = 20 is written {20, 10} in a brace initialiser.
    int16 v;
    int16 h;
};
// The order is top, left, bottom, right: {0, 0, 100, 200} is 100 rows high and 200 columns wide. A
// rectangle with top equal to bottom is empty, because bottom is exclusive.
struct Rect {
    int16 top;
    int16 left;
    int16 bottom;
    int16 right;
};
struct VPoint {
    int32 v;
    int32 h;
};
struct VRect {
    int32 top;
    int32 left;
    int32 bottom;
    int32 right;
};
static_assert(sizeof(Rect) == 8 && sizeof(Point) == 4 && sizeof(VRect) == 16);

struct RGBColor {
    uint16 red;
    uint16 green;
    uint16 blue;
};
using FilterColor = std::uint8_t[4];

// The monitor description, 16.16 fixed point values.
struct PlugInMonitor {
    // A value is the real number times 65536: a gamma of 2.2 is stored as 144179, and an x of
    // 0.3127 as 20493.
    Fixed gamma;
    Fixed redX, redY;
    Fixed greenX, greenY;
    Fixed blueX, blueY;
    Fixed whiteX, whiteY;
    Fixed ambient;
};
static_assert(sizeof(PlugInMonitor) == 40);

// ---------------------------------------------------------------- record procedures

using TestAbortProc = Boolean (*)();
using ProgressProc = void (*)(int32 done, int32 total);
using HostProc = void (*)(int16 selector, std::intptr_t* data);
using ProcessEventProc = void (*)(void* event);
struct PSPixelMap;
using DisplayPixelsProc = OSErr (*)(const PSPixelMap* source, const VRect* srcRect, int32 dstRow,
                                    int32 dstCol, void* platformContext);
using AdvanceStateProc = OSErr (*)();

// Properties: complex values come back as a new handle owned by the caller.
using GetPropertyProc = OSErr (*)(PIType signature, PIType key, int32 index,
                                  std::intptr_t* simpleProperty, Handle* complexProperty);
using SetPropertyProc = OSErr (*)(PIType signature, PIType key, int32 index,
                                  std::intptr_t simpleProperty, Handle complexProperty);

// Property keys of the property procedures.
constexpr PIType kPhotoshopSignature = 0x3842494D; // '8BIM'
// These codes are numbers with the first character in the highest byte, here 0x74 for 't'. On a
// little-endian machine the bytes lie in memory in reverse, so compare values and not raw text.
constexpr PIType propTitle = 0x7469746C;           // 'titl': the document's title (complex)

// ---------------------------------------------------------------- colour services

enum ColorServicesSelector : int16 {
    plugIncolorServicesChooseColor = 0,
    plugIncolorServicesConvertColor = 1,
    plugIncolorServicesSamplePoint = 2,
    plugIncolorServicesGetSpecialColor = 3,
};

struct ColorServicesInfo {
    int32 infoSize;
    int16 selector;
    int16 sourceSpace;
    int16 resultSpace;
    Boolean resultGamutInfoValid;
    Boolean resultInGamut;
    void* reservedSourceSpaceInfo;
    void* reservedResultSpaceInfo;
    int16 colorComponents[4];
    void* reserved;
    // The union has no tag of its own; selector has to tell which member is meant. It takes eight
    // bytes for its pointers, of which specialColorID sets just four.
    union {
        Str255* pickerPrompt;
        Point* globalSamplePoint;
        int32 specialColorID;
    } selectorParameter;
};
// With 8-byte pointers the fields up to resultInGamut end at byte 12, padding leads to 16, the two
// pointers end at 32, colorComponents at 40, reserved at 48 and the union at 56.
static_assert(sizeof(ColorServicesInfo) == 56);

using ColorServicesProc = OSErr (*)(ColorServicesInfo* info);

// ---------------------------------------------------------------- procedure tables

struct BufferRecord;
using BufferID = BufferRecord*;

// The two int16 fields take four bytes; with 8-byte pointers four bytes of padding follow, and the
// first procedure lies at byte 8. The count covers the procedures and not the reserved slots: 5
// here, beside 4 reserved.
struct BufferProcs {
    int16 bufferProcsVersion; // 2
    int16 numBufferProcs;     // 5
    OSErr (*allocateProc)(int32 size, BufferID* bufferID);
    Ptr (*lockProc)(BufferID bufferID, Boolean moveHigh);
    void (*unlockProc)(BufferID bufferID);
    void (*freeProc)(BufferID bufferID);
    int32 (*spaceProc)();
    void* reserved[4];
};

struct ResourceProcs {
    int16 resourceProcsVersion; // 3
    int16 numResourceProcs;     // 4
    int16 (*countProc)(ResType type);
    Handle (*getProc)(ResType type, int16 index);
    void (*deleteProc)(ResType type, int16 index);
    OSErr (*addProc)(ResType type, Handle data);
};

using NewPIHandleProc = Handle (*)(int32 size);
using DisposePIHandleProc = void (*)(Handle h);
using GetPIHandleSizeProc = int32 (*)(Handle h);
using SetPIHandleSizeProc = OSErr (*)(Handle h, int32 newSize);
using LockPIHandleProc = Ptr (*)(Handle h, Boolean moveHigh);
using UnlockPIHandleProc = void (*)(Handle h);
using RecoverSpaceProc = void (*)(int32 size);
using DisposeRegularHandlePIHandleProc = void (*)(Handle h);

// The entries do not stand in the order of PSHandleSuite2: disposeRegularHandleProc is last here
// and third there, and locking takes two procedures here and one there. Copy between the tables
// field by field.
struct HandleProcs {
    int16 handleProcsVersion; // 1
    int16 numHandleProcs;     // 8
    NewPIHandleProc newProc;
    DisposePIHandleProc disposeProc;
    GetPIHandleSizeProc getSizeProc;
    SetPIHandleSizeProc setSizeProc;
    LockPIHandleProc lockProc;
    UnlockPIHandleProc unlockProc;
    RecoverSpaceProc recoverSpaceProc;
    DisposeRegularHandlePIHandleProc disposeRegularHandleProc;
};

struct PSImagePlane;
using Interpolate1DProc = OSErr (*)(PSImagePlane* source, PSImagePlane* destination, Rect* area,
                                    Fixed* coords, int16 method);
using Interpolate2DProc = OSErr (*)(PSImagePlane* source, PSImagePlane* destination, Rect* area,
                                    Fixed* coords, int16 method);
using Interpolate1DMultiProc = OSErr (*)(PSImagePlane* source, PSImagePlane* destination,
                                         Rect* area, Fixed* coords, int16 method);
using Interpolate2DMultiProc = OSErr (*)(PSImagePlane* source, PSImagePlane* destination,
                                         Rect* area, Fixed* coords, int16 method);
using Interpolate1DMulti32Proc = OSErr (*)(PSImagePlane* source, PSImagePlane* destination,
                                           VRect* area, Fixed* coords, int16 method);
using Interpolate2DMulti32Proc = OSErr (*)(PSImagePlane* source, PSImagePlane* destination,
                                           VRect* area, Fixed* coords, int16 method);

// The first four entries have the same signature, so the compiler would accept a 1D procedure in a
// 2D slot. The two Multi32 entries differ from them by taking a VRect for the area.
struct ImageServicesProcs {
    int16 imageServicesProcsVersion; // 1
    int16 numImageServicesProcs;     // 6
    Interpolate1DProc interpolate1DProc;
    Interpolate2DProc interpolate2DProc;
    Interpolate1DMultiProc interpolate1DMultiProc;
    Interpolate2DMultiProc interpolate2DMultiProc;
    Interpolate1DMulti32Proc interpolate1DMulti32Proc;
    Interpolate2DMulti32Proc interpolate2DMulti32Proc;
};

// FilterRecord has two places for the get procedure, this table and getPropertyObsolete, which has
// the same type. The set procedure has no such second place.
struct PropertyProcs {
    int16 propertyProcsVersion; // 1
    int16 numPropertyProcs;     // 2
    GetPropertyProc getPropertyProc;
    SetPropertyProc setPropertyProc;
};

// ---------------------------------------------------------------- channel ports

struct ChannelPort;
using ChannelReadPort = ChannelPort*;
using ChannelWritePort = ChannelPort*;

// Where pixels go to or come from: data is the first sample; rowBits and colBits are the
// distances (in bits) between rows and between pixels; depth is the bits per sample.
struct PixelMemoryDesc {
    // A pixel lies row * rowBits + column * colBits bits after data when bitOffset is 0. For
    // interleaved 8-bit RGB, 100 pixels wide without row padding, colBits is 24 and rowBits 2400,
    // so row 2, column 3 starts at bit 4872, which is byte 609.
    void* data;
    int32 rowBits;
    int32 colBits;
    int32 bitOffset;
    int32 depth;
};

struct PSScaling {
    VRect sourceRect;
    VRect destinationRect;
};

using ReadPixelsProc = OSErr (*)(ChannelReadPort port, const PSScaling* scaling,
                                 const VRect* writeRect, const PixelMemoryDesc* destination,
                                 VRect* wroteRect);
using WriteBasePixelsProc = OSErr (*)(ChannelWritePort port, const VRect* writeRect,
                                      const PixelMemoryDesc* source);
using ReadPortForWritePortProc = OSErr (*)(ChannelReadPort* readPort, ChannelWritePort writePort);

// readPixelsProc reports in wroteRect the area it filled, so a reader goes by that and not by the
// area it asked for. Read and write ports are the same pointer type, so the compiler does not
// catch one passed as the other.
struct ChannelPortProcs {
    int16 channelPortProcsVersion; // 1
    int16 numChannelPortProcs;     // 3
    ReadPixelsProc readPixelsProc;
    WriteBasePixelsProc writeBasePixelsProc;
    ReadPortForWritePortProc readPortForWritePortProc;
};

// One channel of the host document.
struct ReadChannelDesc {
    // Channels form singly linked lists through next, with the heads in ReadImageDocumentDesc. A
    // channel carries its own bounds and depth, so size a buffer from the channel and not from the
    // document.
    int32 minVersion;
    int32 maxVersion;
    ReadChannelDesc* next; // the next channel of the same list, null at the end
    ChannelReadPort port;
    VRect bounds;
    int32 depth;
    VPoint tileSize;
    VPoint tileOrigin;
    Boolean target;
    Boolean shown;
    int16 channelType;
    void* contextInfo;
    const char* name;
    ChannelWritePort writePort;
};

// The host document as channel lists.
struct ReadImageDocumentDesc {
    int32 minVersion;
    int32 maxVersion;
    int32 imageMode;
    int32 depth;
    VRect bounds;
    Fixed hResolution;
    Fixed vResolution;
    // Three tables of 256 one-byte entries, held in the struct itself. They run from byte 40 to
    // 807, and the list heads start at 808 without padding.
    std::uint8_t redLUT[256];
    std::uint8_t greenLUT[256];
    std::uint8_t blueLUT[256];
    ReadChannelDesc* targetCompositeChannels; // the colour channels of the target, in order
    ReadChannelDesc* targetTransparency;
    ReadChannelDesc* targetLayerMask;
    ReadChannelDesc* mergedCompositeChannels;
    ReadChannelDesc* mergedTransparency;
    ReadChannelDesc* alphaChannels;
    ReadChannelDesc* selection;
};

// ---------------------------------------------------------------- descriptors

using DescriptorKeyID = uint32;
using DescriptorTypeID = uint32;
using DescriptorUnitID = uint32;
using DescriptorEnumID = uint32;
using DescriptorEnumTypeID = uint32;
using DescriptorClassID = uint32;
using DescriptorEventID = uint32;
using DescriptorKeyIDArray = DescriptorKeyID*;
using PIDescriptorHandle = Handle;

// Two distinct types keep the tokens apart: a read token passed to a put procedure does not
// compile. PIDescriptorHandle has no such check, being a plain Handle.
struct ReadDescriptorRecord;
struct WriteDescriptorRecord;
using PIReadDescriptor = ReadDescriptorRecord*;
using PIWriteDescriptor = WriteDescriptorRecord*;

struct PIDescriptorSimpleReference {
    DescType desiredClass;
    DescType keyForm;
    struct {
        Str255 name;
        int32 index;
        DescType type;
        DescType value;
    } keyData;
};

// Value types of descriptor keys.
constexpr DescType typeInteger = 0x6C6F6E67;    // 'long'
constexpr DescType typeFloat = 0x646F7562;      // 'doub'
constexpr DescType typeBoolean = 0x626F6F6C;    // 'bool'
constexpr DescType typeEnumerated = 0x656E756D; // 'enum'
constexpr DescType typeChar = 0x54455854;       // 'TEXT'
constexpr DescType typeObject = 0x4F626A63;     // 'Objc'

// Reading runs from openReadDescriptorProc, which gives a token, through getKeyProc to
// closeReadDescriptorProc. The get procedures take no key: they read the value of the key that
// getKeyProc delivered last, so the order of calls matters. The count of 18 includes open and
// close.
struct ReadDescriptorProcs {
    int16 readDescriptorProcsVersion; // 0
    int16 numReadDescriptorProcs;     // 18
    PIReadDescriptor (*openReadDescriptorProc)(PIDescriptorHandle descriptor,
                                               DescriptorKeyIDArray keys);
    OSErr (*closeReadDescriptorProc)(PIReadDescriptor token);
    Boolean (*getKeyProc)(PIReadDescriptor token, DescriptorKeyID* key, DescType* type,
                          int32* flags);
    OSErr (*getIntegerProc)(PIReadDescriptor token, int32* value);
    OSErr (*getFloatProc)(PIReadDescriptor token, double* value);
    OSErr (*getUnitFloatProc)(PIReadDescriptor token, DescriptorUnitID* unit, double* value);
    OSErr (*getBooleanProc)(PIReadDescriptor token, Boolean* value);
    OSErr (*getTextProc)(PIReadDescriptor token, Handle* value);
    OSErr (*getAliasProc)(PIReadDescriptor token, Handle* value);
    OSErr (*getEnumeratedProc)(PIReadDescriptor token, DescriptorEnumID* value);
    OSErr (*getClassProc)(PIReadDescriptor token, DescType* value);
    OSErr (*getSimpleReferenceProc)(PIReadDescriptor token, PIDescriptorSimpleReference* value);
    OSErr (*getObjectProc)(PIReadDescriptor token, DescType* type, PIDescriptorHandle* value);
    OSErr (*getCountProc)(PIReadDescriptor token, uint32* value);
    OSErr (*getStringProc)(PIReadDescriptor token, Str255* value);
    OSErr (*getPinnedIntegerProc)(PIReadDescriptor token, int32 min, int32 max, int32* value);
    OSErr (*getPinnedFloatProc)(PIReadDescriptor token, const double* min, const double* max,
                                double* value);
    OSErr (*getPinnedUnitFloatProc)(PIReadDescriptor token, const double* min, const double* max,
                                    DescriptorUnitID* unit, double* value);
};

// The counterpart of the read table, except that the put procedures name their key themselves. The
// caller has a finished descriptor once closeWriteDescriptorProc has stored its handle in
// newDescriptor.
struct WriteDescriptorProcs {
    int16 writeDescriptorProcsVersion; // 0
    int16 numWriteDescriptorProcs;     // 16
    PIWriteDescriptor (*openWriteDescriptorProc)();
    OSErr (*closeWriteDescriptorProc)(PIWriteDescriptor token, PIDescriptorHandle* newDescriptor);
    OSErr (*putIntegerProc)(PIWriteDescriptor token, DescriptorKeyID key, int32 value);
    // The double goes by pointer here, while PutFloat of PSActionDescriptorProcs takes it by
    // value.
    OSErr (*putFloatProc)(PIWriteDescriptor token, DescriptorKeyID key, const double* value);
    OSErr (*putUnitFloatProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorUnitID unit,
                              const double* value);
    OSErr (*putBooleanProc)(PIWriteDescriptor token, DescriptorKeyID key, Boolean value);
    OSErr (*putTextProc)(PIWriteDescriptor token, DescriptorKeyID key, Handle value);
    OSErr (*putAliasProc)(PIWriteDescriptor token, DescriptorKeyID key, Handle value);
    OSErr (*putEnumeratedProc)(PIWriteDescriptor token, DescriptorKeyID key, DescType type,
                               DescriptorEnumID value);
    OSErr (*putClassProc)(PIWriteDescriptor token, DescriptorKeyID key, DescType value);
    OSErr (*putSimpleReferenceProc)(PIWriteDescriptor token, DescriptorKeyID key,
                                    const PIDescriptorSimpleReference* value);
    OSErr (*putObjectProc)(PIWriteDescriptor token, DescriptorKeyID key, DescType type,
                           PIDescriptorHandle value);
    OSErr (*putCountProc)(PIWriteDescriptor token, DescriptorKeyID key, uint32 count);
    OSErr (*putStringProc)(PIWriteDescriptor token, DescriptorKeyID key, const unsigned char* value);
    OSErr (*putScopedClassProc)(PIWriteDescriptor token, DescriptorKeyID key, DescType value);
    OSErr (*putScopedObjectProc)(PIWriteDescriptor token, DescriptorKeyID key, DescType type,
                                 PIDescriptorHandle value);
};

// playInfo values and recordInfo values.
enum PIDialogPlayOptions : int16 {
    // A PIDescriptorParameters cleared to zero therefore reads as plugInDialogDontDisplay in
    // playInfo and plugInDialogOptional in recordInfo.
    plugInDialogDontDisplay = 0,
    plugInDialogDisplay = 1,
    plugInDialogSilent = 2,
};
enum PIDialogRecordOptions : int16 {
    plugInDialogOptional = 0,
    plugInDialogRequired = 1,
    plugInDialogNone = 2,
};

// Reached from FilterRecord::descriptorParameters, which can itself be null. Test that pointer
// first, then the two tables and descriptor, since they can be absent one by one.
struct PIDescriptorParameters {
    int16 descriptorParametersVersion;
    int16 playInfo;
    int16 recordInfo;
    PIDescriptorHandle descriptor; // the recorded or scripted parameters, null for none
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
};

// ---------------------------------------------------------------- suites

struct SPBasicSuite {
    // The table comes back as an untyped pointer, so the caller casts it to the struct that
    // belongs to the name and version it asked for. A wrong pairing compiles and then calls
    // through the wrong slots. ReleaseSuite is given the same name and version.
    SPErr (*AcquireSuite)(const char* name, int32 version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, int32 version);
    Boolean (*IsEqual)(const char* token1, const char* token2);
    SPErr (*AllocateBlock)(std::size_t size, void** block);
    SPErr (*FreeBlock)(void* block);
    SPErr (*ReallocateBlock)(void* block, std::size_t newSize, void** newBlock);
    SPErr (*Undefined)();
};

struct ActionDescriptorRecord;
struct ActionReferenceRecord;
struct ActionListRecord;
struct ZStringRecord;
struct SPPluginRecord;
using PIActionDescriptor = ActionDescriptorRecord*;
using PIActionReference = ActionReferenceRecord*;
using PIActionList = ActionListRecord*;
using ASZString = ZStringRecord*;
using SPPluginRef = SPPluginRecord*;

// An entry of a suite table that neither side of this system calls.
using SuiteUnusedProc = void (*)();

// The name is an opaque key that has to match the provider's character for character, and the
// version goes with it. This pair belongs to PSActionDescriptorProcs.
constexpr const char* kPSActionDescriptorSuite = "df135115-c769-11d0-8079-00c04fd7ec47";
constexpr int32 kPSActionDescriptorSuiteVersion = 2;
constexpr const char* kPSActionControlSuite = "bc1e4d70-f953-11d0-8d9f-00c04fd5f7ee";
constexpr int32 kPSActionControlSuiteVersion = 2;
constexpr const char* kPSActionReferenceSuite = "df135117-c769-11d0-8079-00c04fd7ec47";
constexpr int32 kPSActionReferenceSuiteVersion = 2;
constexpr const char* kPSUIHooksSuite = "Photoshop UIHooks Suite for Plug-ins";
constexpr int32 kPSUIHooksSuiteVersion = 1;
constexpr const char* kASZStringSuite = "AS ZString Suite";
constexpr int32 kASZStringSuiteVersion = 1;
constexpr const char* kPSHandleSuite = "Photoshop Handle Suite for Plug-ins";
constexpr int32 kPSHandleSuiteVersion = 2;

// Action descriptor procedures, 48 entries.
struct PSActionDescriptorProcs {
    OSErr (*Make)(PIActionDescriptor* descriptor);
    OSErr (*Free)(PIActionDescriptor descriptor);
    // An entry of this type holds its place so that the ones after it keep their offsets. To start
    // using one, give it its true signature in the same position; do not call it as it stands.
    SuiteUnusedProc GetType;
    SuiteUnusedProc GetKey;
    OSErr (*HasKey)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* hasKey);
    SuiteUnusedProc GetCount;
    SuiteUnusedProc IsEqual;
    SuiteUnusedProc Erase;
    SuiteUnusedProc Clear;
    OSErr (*PutInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, int32 value);
    OSErr (*PutFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, double value);
    OSErr (*PutUnitFloat)(PIActionDescriptor descriptor, DescriptorKeyID key,
                          DescriptorUnitID unit, double value);
    OSErr (*PutString)(PIActionDescriptor descriptor, DescriptorKeyID key, const char* text);
    OSErr (*PutBoolean)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean value);
    SuiteUnusedProc PutList;
    SuiteUnusedProc PutObject;
    SuiteUnusedProc PutGlobalObject;
    OSErr (*PutEnumerated)(PIActionDescriptor descriptor, DescriptorKeyID key,
                           DescriptorEnumTypeID type, DescriptorEnumID value);
    SuiteUnusedProc PutReference;
    SuiteUnusedProc PutClass;
    SuiteUnusedProc PutGlobalClass;
    SuiteUnusedProc PutAlias;
    OSErr (*GetInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, int32* value);
    OSErr (*GetFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, double* value);
    SuiteUnusedProc GetUnitFloat;
    // Text is fetched in two steps: ask for the length, provide a buffer, then pass the buffer's
    // size to GetString as maxLength.
    OSErr (*GetStringLength)(PIActionDescriptor descriptor, DescriptorKeyID key, uint32* length);
    OSErr (*GetString)(PIActionDescriptor descriptor, DescriptorKeyID key, char* buffer,
                       uint32 maxLength);
    SuiteUnusedProc GetBoolean;
    SuiteUnusedProc GetList;
    SuiteUnusedProc GetObject;
    SuiteUnusedProc GetGlobalObject;
    OSErr (*GetEnumerated)(PIActionDescriptor descriptor, DescriptorKeyID key,
                           DescriptorEnumTypeID* type, DescriptorEnumID* value);
    SuiteUnusedProc GetReference;
    SuiteUnusedProc GetClass;
    SuiteUnusedProc GetGlobalClass;
    SuiteUnusedProc GetAlias;
    SuiteUnusedProc HasKeys;
    SuiteUnusedProc PutIntegers;
    SuiteUnusedProc GetIntegers;
    SuiteUnusedProc AsHandle;
    SuiteUnusedProc HandleToDescriptor;
    SuiteUnusedProc PutZString;
    // Slot 42, counted from 0, so byte 336. The string comes as an ASZString, which is given up
    // through Release of ASZStringSuite and not by freeing its memory.
    OSErr (*GetZString)(PIActionDescriptor descriptor, DescriptorKeyID key, ASZString* zstring);
    SuiteUnusedProc PutData;
    SuiteUnusedProc GetDataLength;
    SuiteUnusedProc GetData;
    SuiteUnusedProc PutInteger64;
    SuiteUnusedProc GetInteger64;
};
// Catches an entry added or lost, but not two entries swapped, which leave the size as it was.
static_assert(sizeof(PSActionDescriptorProcs) == 48 * sizeof(void*));

using SuspendHistoryProc = OSErr (*)(void* data);

// Action control procedures, 8 entries.
struct PSActionControlProcs {
    OSErr (*Play)(PIActionDescriptor* result, DescriptorEventID event,
                  PIActionDescriptor descriptor, int32 options);
    OSErr (*Get)(PIActionDescriptor* result, PIActionReference reference);
    // Turns a string into a numeric ID at run time. The descriptor ID types are aliases of uint32,
    // so the result can serve as a key or an event without a cast, and the compiler does not tell
    // them apart.
    OSErr (*StringIDToTypeID)(const char* stringID, DescriptorTypeID* typeID);
    SuiteUnusedProc TypeIDToStringID;
    SuiteUnusedProc AddNotify;
    SuiteUnusedProc RemoveNotify;
    // proc gets procData as its argument, so the data must stay alive until that call has
    // returned.
    OSErr (*SuspendHistory)(PIActionReference documentReference, SuspendHistoryProc proc,
                            void* procData, ASZString operationName);
    SuiteUnusedProc MakeStringAlias;
};
static_assert(sizeof(PSActionControlProcs) == 8 * sizeof(void*));

// Action reference procedures, 21 entries.
struct PSActionReferenceProcs {
    // A reference is built on one object: Make, then Put calls, then use in Get or SuspendHistory
    // of the control suite, and Free at the end.
    OSErr (*Make)(PIActionReference* reference);
    OSErr (*Free)(PIActionReference reference);
    SuiteUnusedProc GetForm;
    SuiteUnusedProc GetDesiredClass;
    SuiteUnusedProc PutName;
    OSErr (*PutIndex)(PIActionReference reference, DescriptorClassID desiredClass, uint32 index);
    SuiteUnusedProc PutIdentifier;
    SuiteUnusedProc PutOffset;
    OSErr (*PutEnumerated)(PIActionReference reference, DescriptorClassID desiredClass,
                           DescriptorEnumTypeID type, DescriptorEnumID value);
    OSErr (*PutProperty)(PIActionReference reference, DescriptorClassID desiredClass,
                         DescriptorKeyID key);
    SuiteUnusedProc PutClass;
    SuiteUnusedProc GetNameLength;
    SuiteUnusedProc GetName;
    SuiteUnusedProc GetIndex;
    SuiteUnusedProc GetIdentifier;
    SuiteUnusedProc GetOffset;
    SuiteUnusedProc GetEnumerated;
    SuiteUnusedProc GetProperty;
    SuiteUnusedProc GetContainer;
    SuiteUnusedProc PutNameZString;
    SuiteUnusedProc GetNameZString;
};
static_assert(sizeof(PSActionReferenceProcs) == 21 * sizeof(void*));

// Handle suite, version 2, 7 entries.
struct PSHandleSuite2 {
    NewPIHandleProc New;
    DisposePIHandleProc Dispose;
    DisposeRegularHandlePIHandleProc DisposeRegularHandle;
    // Does the work of both lockProc and unlockProc, with lock as the switch. The address and the
    // former state come back through the pointers, so a caller can restore the state it found.
    void (*SetLock)(Handle h, Boolean lock, Ptr* address, Boolean* oldLock);
    GetPIHandleSizeProc GetSize;
    SetPIHandleSizeProc SetSize;
    RecoverSpaceProc RecoverSpace;
};
static_assert(sizeof(PSHandleSuite2) == 7 * sizeof(void*));

// User-interface hooks suite, version 1, 8 entries; this system uses only GetPluginName.
struct PSUIHooksSuite1 {
    SuiteUnusedProc processEvent;
    SuiteUnusedProc displayPixels;
    SuiteUnusedProc progressBar;
    SuiteUnusedProc testAbort;
    SuiteUnusedProc MainAppWindow;
    SuiteUnusedProc SetCursor;
    SuiteUnusedProc TickCount;
    // The last slot, at byte 56, so the seven entries before it have to stay. pluginRef is typed,
    // while the records carry plugInRef as void*, so a caller needs a cast.
    SPErr (*GetPluginName)(SPPluginRef pluginRef, ASZString* pluginName);
};
static_assert(sizeof(PSUIHooksSuite1) == 8 * sizeof(void*));

// Strings suite, version 1, 24 entries; this system uses only Release.
struct ASZStringSuite {
    SuiteUnusedProc MakeFromUnicode;
    SuiteUnusedProc MakeFromCString;
    SuiteUnusedProc MakeFromPascalString;
    SuiteUnusedProc MakeRomanizationOfInteger;
    SuiteUnusedProc MakeRomanizationOfFixed;
    SuiteUnusedProc MakeRomanizationOfDouble;
    SuiteUnusedProc GetEmpty;
    SuiteUnusedProc Copy;
    SuiteUnusedProc Replace;
    SuiteUnusedProc TrimEllipsis;
    SuiteUnusedProc TrimSpaces;
    SuiteUnusedProc RemoveAccelerators;
    SuiteUnusedProc AddRef;
    // Slot 13, byte 104: the thirteen unused entries above give this one its place.
    SPErr (*Release)(ASZString zstring);
    SuiteUnusedProc IsAllWhiteSpace;
    SuiteUnusedProc IsEmpty;
    SuiteUnusedProc WillReplace;
    SuiteUnusedProc LengthAsUnicodeCString;
    SuiteUnusedProc AsUnicodeCString;
    SuiteUnusedProc LengthAsCString;
    SuiteUnusedProc AsCString;
    SuiteUnusedProc LengthAsPascalString;
    SuiteUnusedProc AsPascalString;
    SuiteUnusedProc Reserved;
};
static_assert(sizeof(ASZStringSuite) == 24 * sizeof(void*));

// ---------------------------------------------------------------- records

// The record of the About selector.
struct AboutRecord {
    // Not a prefix of FilterRecord: sSPBasic lies at byte 8 here and at byte 488 there, so reading
    // one record as the other yields a wrong pointer.
    void* platformData;
    SPBasicSuite* sSPBasic;
    void* plugInRef;
    char reserved[244];
};

// The filter record. A host clears it and fills what it supports; the filter may change the
// rectangles, the planes, maxSpace, bufferSpace and the fields that the editor returns.
struct FilterRecord {
    int32 serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    Handle parameters;
    // Point and Rect limit the sizes and rectangles of this record to 16 bits, so a side longer
    // than 32767 does not fit. ReadImageDocumentDesc gives its bounds as a VRect.
    Point imageSize;
    int16 planes;
    Rect filterRect;
    RGBColor background;
    RGBColor foreground;
    int32 maxSpace;
    int32 bufferSpace;
    // inRect and the two plane numbers name a part of the image; inData and inRowBytes describe
    // the memory that holds it. The out fields form the same kind of group, and the mask fields
    // one without plane numbers.
    Rect inRect;
    int16 inLoPlane;
    int16 inHiPlane;
    Rect outRect;
    int16 outLoPlane;
    int16 outHiPlane;
    void* inData;
    int32 inRowBytes;
    void* outData;
    int32 outRowBytes;
    Boolean isFloating;
    Boolean haveMask;
    Boolean autoMask;
    Rect maskRect;
    void* maskData;
    int32 maskRowBytes;
    FilterColor backColor;
    FilterColor foreColor;
    OSType hostSig;
    HostProc hostProc;
    int16 imageMode;
    Fixed imageHRes;
    Fixed imageVRes;
    Point floatCoord;
    Point wholeSize;
    PlugInMonitor monitor;
    void* platformData;
    // A host may leave out a table or a single procedure, so test the table pointer and then the
    // procedure in it before a call.
    BufferProcs* bufferProcs;
    ResourceProcs* resourceProcs;
    ProcessEventProc processEvent;
    DisplayPixelsProc displayPixels;
    HandleProcs* handleProcs;
    Boolean supportsDummyChannels;
    Boolean supportsAlternateLayouts;
    int16 wantLayout;
    int16 filterCase;
    int16 dummyPlaneValue;
    void* premiereHook;
    AdvanceStateProc advanceState;
    Boolean supportsAbsolute;
    Boolean wantsAbsolute;
    GetPropertyProc getPropertyObsolete;
    Boolean cannotUndo;
    Boolean supportsPadding;
    int16 inputPadding;
    int16 outputPadding;
    int16 maskPadding;
    char samplingSupport;
    char reservedByte;
    Fixed inputRate;
    Fixed maskRate;
    ColorServicesProc colorServices;
    // Three groups of five counts, for in, out and abs, in the same order within a group. With the
    // four dummy-plane counts they fill bytes 352 to 389; two bytes of padding precede
    // inColumnBytes.
    int16 inLayerPlanes;
    int16 inTransparencyMask;
    int16 inLayerMasks;
    int16 inInvertedLayerMasks;
    int16 inNonLayerPlanes;
    int16 outLayerPlanes;
    int16 outTransparencyMask;
    int16 outLayerMasks;
    int16 outInvertedLayerMasks;
    int16 outNonLayerPlanes;
    int16 absLayerPlanes;
    int16 absTransparencyMask;
    int16 absLayerMasks;
    int16 absInvertedLayerMasks;
    int16 absNonLayerPlanes;
    int16 inPreDummyPlanes;
    int16 inPostDummyPlanes;
    int16 outPreDummyPlanes;
    int16 outPostDummyPlanes;
    // Together with inRowBytes these are the steps between columns, planes and rows. For
    // interleaved 8-bit RGB the column step is 3 and the plane step 1.
    int32 inColumnBytes;
    int32 inPlaneBytes;
    int32 outColumnBytes;
    int32 outPlaneBytes;
    ImageServicesProcs* imageServicesProcs;
    PropertyProcs* propertyProcs;
    int16 inTileHeight;
    int16 inTileWidth;
    Point inTileOrigin;
    int16 absTileHeight;
    int16 absTileWidth;
    Point absTileOrigin;
    int16 outTileHeight;
    int16 outTileWidth;
    Point outTileOrigin;
    int16 maskTileHeight;
    int16 maskTileWidth;
    Point maskTileOrigin;
    PIDescriptorParameters* descriptorParameters;
    // Points to a length-prefixed string: for a message of 5 characters, byte 0 is 5 and the text
    // starts at byte 1. The array holds 256 bytes, so a longer text has to be cut to 255.
    Str255* errorString;
    ChannelPortProcs* channelPortProcs;
    ReadImageDocumentDesc* documentInfo;
    SPBasicSuite* sSPBasic;
    void* plugInRef;
    int32 depth; // bits per sample: 8, 16 or 32
    Handle iCCprofileData;
    int32 iCCprofileSize;
    int32 canUseICCProfiles;
    char reservedFields[16];
    // Filled (non-zero) by hosts of interface version 10 and later; older hosts leave it 0.
    // The plug-in uses channel ports only on such hosts.
    void* version10Data;
    // Brings the record to 616 bytes. A new field can be cut out of this space without moving the
    // ones before it.
    char reserved[64];
};
// One number stands for the layout of the fields above the marker. A field of another width
// usually moves it, though padding can absorb a small change, such as one more Boolean after
// autoMask at byte 127.
static_assert(offsetof(FilterRecord, version10Data) == 544,
              "the version-10 marker lies at byte 544 of the record");

// The filter's entry point: selector, its record (an AboutRecord for About, else the filter
// record), the filter's data word and the result word.
using PluginEntryProc = void (*)(int16 selector, void* record, std::intptr_t* data, int16* result);

} // namespace Nemro::Platform
