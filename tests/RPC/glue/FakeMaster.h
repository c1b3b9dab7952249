#pragma once

// A fake plug-in for the editor-side glue: the test process creates the channel as the master,
// starts the editor's message loop in a forked child and serves its requests from an in-memory
// host image and parameter text, recording every request code.

#include "RPC/FilterRecordSnapshot.h"
#include "RPC/glue/GlueMachine.h"
#include "RpcTestSupport.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace GlueTest {

// An interleaved host image: planes per pixel, rows one after another, bytes per sample by mode.
struct HostImage {
    int width = 0;
    int height = 0;
    int planes = 0;
    int bytes = 1; // per sample
    std::vector<unsigned char> data;
    std::vector<unsigned char> mask; // one byte per pixel, when haveMask

    void init(int w, int h, int p, int b);
    unsigned char* sample(int x, int y, int plane) { return &data[bytes * (plane + planes * (x + std::size_t(width) * y))]; }
};

struct RectRequest {
    std::int32_t left, top, right, bottom;
    int low, high, number;
};

class FakeMaster {
public:
    FakeMaster();
    ~FakeMaster();

    // Creates the channel, starts the editor loop with this entry point and connects with the
    // entry-point index; false when the connection fails.
    bool start(Nemro::Glue::FilterEntryPoint entry, std::int32_t index = 0);
    // Starts the child without connecting.
    void startChild(Nemro::Glue::FilterEntryPoint entry);

    // Sends a selector message and serves the editor's requests until S2M_Return; false when
    // the editor ended or answered something unexpected.
    bool runSelector(std::uint32_t code, const Nemro::RPC::Msg_FilterRecord& snapshot,
                     Nemro::RPC::Msg_FilterRecordChanges* changes = nullptr);
    bool runAbout(Nemro::RPC::Msg_AboutReturn* reply = nullptr);
    // Writes M2S_Stop, wakes the editor and removes the channel, as the plug-in does.
    void stop();
    // Waits for the editor and returns its exit status.
    int finish();

    // A snapshot of an image of the host image's size and this mode, with every service present.
    Nemro::RPC::Msg_FilterRecord snapshot(int imageMode) const;

    HostImage image;
    std::string parameterText;          // served to S2M_ReadParameters
    std::string writtenParameters;      // received from S2M_WriteParameters
    bool wroteParameters = false;
    std::uint64_t writtenToken = 0xABCD0001;
    std::vector<std::uint32_t> requests; // every editor request code, in order
    std::map<std::uint64_t, std::string> handles; // host handles by token
    // Answers to S2M_GetPIHandleSize given, in order, before the handles' own sizes are told (a
    // host whose handle changes size between two questions).
    std::vector<std::int32_t> sizeAnswers;
    // Complex properties served to S2M_GetProperty by key: a handle token (0: none).
    std::map<std::uint32_t, std::uint64_t> properties;
    std::string lastSuiteName;
    std::vector<RectRequest> rectRequests;
    RpcTest::ForkedChild child;
    std::string path;
    // When not 0, published in the pad as the host's process id before the editor starts.
    std::int32_t hostPid = 0;
    std::string logPath;

private:
    bool serve();
    RpcTest::TempFolder dir_;
    bool open_ = false;
};

std::string readFile(const std::string& path);

} // namespace GlueTest
