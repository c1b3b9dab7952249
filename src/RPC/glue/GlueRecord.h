#pragma once

// The editor's emulated host filter record: loaded from the plug-in's snapshot for every
// selector, carrying the editor's own procedures in place of the host's, and the rectangle
// holders behind the emulated advanceState, which fetch host pixels ahead in blocks of up to one
// data area and write output blocks back lazily. One input and one output block is held per
// plane, so a walk that alternates planes is served from the blocks it already has.

#include "RPC/FilterRecordSnapshot.h"
#include "datastorage/foundation/Geometry.h"
#include "platform/PluginInterface.h"

#include <cstdint>
#include <vector>

namespace Nemro::Glue {

namespace PI = Nemro::Platform;

// Editor-side descriptor tokens; never sent.
inline PI::Handle const SPD_ReadedList = reinterpret_cast<PI::Handle>(std::uintptr_t(0x44448888));
inline PI::Handle const SPD_WrittenList = reinterpret_cast<PI::Handle>(std::uintptr_t(0x44888888));
constexpr std::uintptr_t SPD_Token = 0x44444488;
inline PI::Handle const CurrentTextToken = reinterpret_cast<PI::Handle>(std::uintptr_t(0x44000000));

// The procedure tables of the emulated host, in one block of the editor session.
struct FilterRecordBlock {
    PI::FilterRecord* record = nullptr;
    PI::SPBasicSuite basicSuite{};
    PI::BufferProcs bufferProcs{};
    PI::ResourceProcs resourceProcs{};
    PI::HandleProcs handleProcs{};
    PI::ImageServicesProcs imageServicesProcs{};
    PI::PropertyProcs propertyProcs{};
    PI::ChannelPortProcs channelPortProcs{};
    PI::ReadDescriptorProcs readDescriptorProcs{};
    PI::WriteDescriptorProcs writeDescriptorProcs{};
    PI::PSActionDescriptorProcs actionDescriptorProcs{};
    PI::PSActionControlProcs actionControlProcs{};
    PI::PSActionReferenceProcs actionReferenceProcs{};
    PI::PSHandleSuite2 handleSuite{};
    PI::PSUIHooksSuite1 uiHooksSuite{};
    PI::ASZStringSuite zstringSuite{};
};

// The session's block (GlueSession.h), its tables filled when the session starts.
FilterRecordBlock& filterRecord();
// The emulated record itself (the block's first slot).
PI::FilterRecord* emulatedRecord();

// Loads a snapshot into the emulated record and installs the procedures the host offers.
// A snapshot whose values do not fit the record is refused with a runtime error.
void initFilterRecord(const Nemro::RPC::Msg_FilterRecord& message);
// Fills bytes 24 to 391 of the changes; the caller sets size, data and result words.
void initFilterRecordChanges(Nemro::RPC::Msg_FilterRecordChanges& message);
// Clears the About record and gives it the platform data and the basic suite.
void initAboutRecord(PI::AboutRecord* record);
PI::SPBasicSuite* GetBasicSuitePtr();

// Loads the mask, output and input rectangles the record asks for and sets its data pointers.
// Output blocks that overlap the requested input (other than the one serving the current output
// rectangle) go back to the host first, and input blocks that overlap output sent back are read
// again, so input is always what the host holds.
bool syncRectsLoad();
// Without force: when no held block covers the record's output rectangle and planes, writes back
// the held output blocks that share a plane with the request (the filter has left them). With
// force: writes back every held output block.
bool syncRectsSave(bool force);
// The emulated advanceState: the previous output first, then the requested rectangles;
// 0, or -50 when a transfer failed.
PI::OSErr glueAdvanceState();

// Bytes per sample of the record's image mode (0 for modes without one).
int bytesPerChannel();

// The pixels of one requested rectangle: samples of planes low..high interleaved per pixel,
// rows one after the other.
class RectHolder {
public:
    // Sets the rectangle and planes and resizes the buffer (new bytes 0); bytesPerSample 0
    // takes the image mode's. False, with the holder emptied, when the planes or the size are
    // beyond what one data stream can carry.
    bool setRect(const Nemro::Detail::RectT<int>& rect, int low, int high, int bytesPerSample);
    unsigned char* dataPtr(int x, int y, int plane);
    bool haveData(const Nemro::Detail::RectT<int>& rect, int low, int high) const;
    void reset();

    const Nemro::Detail::RectT<int>& rect() const { return rect_; }
    int low() const { return low_; }
    int high() const { return high_; }
    int sampleBytes() const { return sampleBytes_; }
    std::vector<unsigned char>& buffer() { return buf_; }

private:
    Nemro::Detail::RectT<int> rect_;
    int low_ = 0;
    int high_ = 0;
    int override_ = 0;
    int sampleBytes_ = 0;
    std::vector<unsigned char> buf_;
};

} // namespace Nemro::Glue
