#pragma once

// The editor's bridge between the host's filter record and its pixel storage: the host
// document's bounds, resolution, pixel format, alpha situation and colour profile, and the
// transfer of host pixels into and out of pixel planes, one channel and one 64 x 64 tile at a
// time through the record's advanceState.

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/ForeignHandles.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "platform/PluginInterface.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

namespace Nemro::Host {

namespace PI = Nemro::Platform;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;

// The record of the running filter call: set by the filter entry point for one selector and
// cleared when it returns; kept in the editor session (GlueSession.h).
PI::FilterRecord* filterRecord();
void setFilterRecord(PI::FilterRecord* record);

// Host sample types, in the editor's type codes: -1 8-bit, -2 16-bit (host range 0..32768),
// -3 float; 0 for unsupported image modes.
int hostChannelType();
// The host plane number of a channel; -1 for Alpha and Mask in modes without one. Any other
// channel is a fatal error.
int hostPlane(DS::Channel channel);

RectT<int> documentBounds();
std::pair<double, double> dpiResolution();
bool hasAlphaChannel();
bool readonlyAlphaChannel();
// The host's channels in its sample type; Alpha added when asked for or when the host has a
// transparency mask. An unsupported mode gives a format without channels.
DS::PixelFormat getPixelFormat(bool withAlpha);

// The colour space the host's profile must describe in the current image mode: Gray for
// modes 1 and 10, RGB for 3 and 11, CMYK for 4 and 13, Lab for 9 and 12; none for the others.
DS::ColorSpace expectedColorSpace();

// Turns the host's ICC bytes (none when size is 0) into the document profile. `expected` is
// expectedColorSpace(), `planeSpace` the colour space of the host's pixel format (none for an
// unsupported mode). The editor program installs colour management's resolver; without one
// every document has no profile (the colour space's default).
using DocumentProfileResolver = DS::ProfilePtr (*)(const unsigned char* data, std::size_t size,
                                                   DS::ColorSpace expected, DS::ColorSpace planeSpace);
// Installs (or, with null, removes) the resolver; returns the previous one.
DocumentProfileResolver setDocumentProfileResolver(DocumentProfileResolver resolver);

// The document profile, computed by the first call of an editor session from the host's
// profile bytes through the installed resolver, and returned by every later call of the
// session.
DS::ProfilePtr DocumentProfile();
// The host's ICC profile bytes (empty when it has none), read once per session through the
// handle procedures.
const std::vector<unsigned char>& hostProfileData();
// The host document's title bytes through the record's property and handle procedures (empty
// when the host has none); only the bytes the locked handle holds are read, whatever size the
// host told before.
std::string hostDocumentTitle(PI::FilterRecord* record);

// Reads the host image (clipped to the document) into plane: one channel per format entry in
// id order. False at the first failure (the plane keeps the channels read so far).
bool Host2DataStorage(DS::PixelPlane& plane, const RectT<int>& rect, bool withAlpha);
// Writes every channel of plane into the host image. With keepUnderTransparent, and where the
// host's alpha is written, the host keeps its colour samples under the plane's fully
// transparent pixels: for planes that hold no colour there (a composite).
bool DataStorage2Host(const DS::PixelPlane& plane, const RectT<int>& rect, bool keepUnderTransparent = false);
// One channel: dst receives a new channel of the clipped size and dst's sample type.
bool getChannel(DS::DataChannel* dst, DS::Channel channel, const RectT<int>& rect);
bool putChannel(const DS::DataChannel* src, DS::Channel channel, const RectT<int>& rect);

// Sample conversions between a host row and the editor's samples. Integer results are rounded
// to nearest and clamped (NaN gives 0): every host 16-bit value (0..32768) survives
// host -> editor 16-bit -> host unchanged, and every 8-bit value 8-bit -> host 16-bit -> 8-bit.
bool convertMemoryHost2Nemro(void* dst, const void* src, int editorType, int hostType, int count);
bool convertMemoryNemro2Host(void* dst, const void* src, int hostType, int editorType, int count);

PI::OSErr myAdvanceState();
void myDisposePIHandle(PI::Handle h);
PI::int32 myGetPIHandleSize(PI::Handle h);
PI::Ptr myLockPIHandle(PI::Handle h, PI::Boolean moveHigh);
void myUnlockPIHandle(PI::Handle h);

// Shows text in the "RPC Error" alert and waits until it is closed. The editor program installs
// the handler that shows the box; without one the text goes to standard error.
void systemShowMessage(const char* text);
using SystemMessageHandler = void (*)(const char* text);
void setSystemMessageHandler(SystemMessageHandler handler);

// For tests: forgets the computed document profile.
void resetDocumentProfileForTests();

} // namespace Nemro::Host
