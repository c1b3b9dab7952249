// QuorvaneHostileEditor: a stand-in for the editor that opens the channel it is given like the
// real one and then misbehaves as $QUORVANE_HOSTILE says, to show that the host survives it.
//
//   polite            answers every selector with S2M_Return 0 (the baseline)
//   silent            opens the channel and never answers M2S_Init
//   connected-silent  connects, then never answers the first selector
//   deep-params       hands back parameter text nested 200,000 levels deep
//   include-params    hands back parameter text "#include "$QUORVANE_HOSTILE_ARG""
//   truncate          shrinks (and tries to grow) the shared file, then carries on
//   huge-rect         asks for the rectangle INT_MIN..INT_MAX, planes 0..$QUORVANE_HOSTILE_ARG
//                     (255 when unset)
//   profile-size      tells the size of the profile in the filter record: "record profile size N"
//   dispose-profile   disposes of the filter record's profile handle (both ways a filter can),
//                     then asks for its size: "profile handle size after the disposes N of M"
//
// It writes what it did to stderr ("hostile: ..."); its arguments are those of the editor:
// the channel's path, then the two log paths.
#include "RPC/FilterRecordSnapshot.h"
#include "RPC/HostRequestMessages.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcMessages.h"
#include "RPC/RpcSlaveBroker.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace Nemro::RPC;

namespace {

std::string mode;

void sayIt(const char* format, const std::string& detail = {})
{
    std::fprintf(stderr, "hostile: %s %s\n", format, detail.c_str());
    std::fflush(stderr);
}

[[noreturn]] void stayUntilHostGone()
{
    while (Nemro::Glue::hostIsRunning())
        ::usleep(50000);
    sayIt("host gone");
    std::_Exit(0);
}

bool isSelector(int code)
{
    return code == M2S_About || code == M2S_Parameters || code == M2S_Prepare || code == M2S_Start ||
           code == M2S_Finish;
}

void writeParameters(const std::string& text)
{
    Msg_Int32 length(static_cast<std::int32_t>(text.size()));
    RpcSlaveBroker::send_message(S2M_WriteParameters, length);
    if (RpcSlaveBroker::message_code() != M2S_ClearToSend) {
        sayIt("no clear-to-send for the parameters");
        return;
    }
    RpcSlaveBroker::send_data_block(text.data(), text.size());
    sayIt("parameters sent, answer", std::to_string(RpcSlaveBroker::message_code()));
}

void truncateChannel(const char* path)
{
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        sayIt("cannot open the channel", std::strerror(errno));
        return;
    }
    sayIt(::ftruncate(fd, 0) == 0 ? "shrank the file" : "shrinking refused:", std::strerror(errno));
    sayIt(::ftruncate(fd, 1 << 30) == 0 ? "grew the file" : "growing refused:", std::strerror(errno));
    const int again = ::open(path, O_RDWR | O_TRUNC | O_CLOEXEC);
    sayIt(again >= 0 ? "truncated on open" : "truncating open refused:", std::strerror(errno));
    if (again >= 0)
        ::close(again);
    ::close(fd);
}

void misbehave(const char* path)
{
    if (mode == "connected-silent") {
        sayIt("staying silent");
        stayUntilHostGone();
    } else if (mode == "deep-params") {
        std::string text;
        for (int i = 0; i < 200000; ++i)
            text += "z {\n";
        writeParameters(text);
    } else if (mode == "include-params") {
        const char* target = std::getenv("QUORVANE_HOSTILE_ARG");
        writeParameters(std::string("#include \"") + (target ? target : "/dev/zero") + "\"\n");
    } else if (mode == "truncate") {
        truncateChannel(path);
    } else if (mode == "profile-size") {
        Msg_FilterRecord record;
        RpcSlaveBroker::load_message(record);
        sayIt("record profile size", std::to_string(record.iCCprofileData ? record.iCCprofileSize : 0));
    } else if (mode == "dispose-profile") {
        Msg_FilterRecord record;
        RpcSlaveBroker::load_message(record);
        if (record.iCCprofileData == 0) {
            sayIt("no profile handle");
            return;
        }
        for (const std::uint32_t code : {S2M_DisposePIHandle, S2M_DisposeRegularHandlePIHandle}) {
            RpcSlaveBroker::send_message(code, Msg_Token(record.iCCprofileData));
            sayIt("dispose answered with", std::to_string(RpcSlaveBroker::message_code()));
        }
        RpcSlaveBroker::send_message(S2M_GetPIHandleSize, Msg_Token(record.iCCprofileData));
        Msg_Int32 size;
        RpcSlaveBroker::load_message(size);
        sayIt("profile handle size after the disposes", std::to_string(size.value) + " of " +
                                                            std::to_string(record.iCCprofileSize));
    } else if (mode == "empty-rect") {
        // An empty rectangle: a zero-length stream would send nothing, and this editor would
        // then wait for good on its own request.
        Msg_RectData rect;
        rect.left = 10;
        rect.top = 10;
        rect.right = 10;
        rect.bottom = 20;
        rect.loPlane = 0;
        rect.hiPlane = 0;
        rect.rectNumber = RPC_InRect;
        RpcSlaveBroker::send_message(S2M_GetRectData, rect);
        sayIt("rectangle request answered with", std::to_string(RpcSlaveBroker::message_code()));
    } else if (mode == "huge-rect") {
        Msg_RectData rect;
        rect.left = INT_MIN;
        rect.top = INT_MIN;
        rect.right = INT_MAX;
        rect.bottom = INT_MAX;
        rect.loPlane = 0;
        const char* hi = std::getenv("QUORVANE_HOSTILE_ARG");
        rect.hiPlane = static_cast<std::uint8_t>(hi ? std::atoi(hi) : 255);
        rect.rectNumber = RPC_InRect;
        RpcSlaveBroker::send_message(S2M_GetRectData, rect);
        sayIt("rectangle request answered with", std::to_string(RpcSlaveBroker::message_code()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 64;
    const char* m = std::getenv("QUORVANE_HOSTILE");
    mode = m ? m : "polite";
    try {
        RpcSlaveBroker::initBroker(argv[1]);
        sayIt("channel open, mode", mode);
        if (mode == "silent")
            stayUntilHostGone();
        if (!RpcSlaveBroker::slave_wait(100) || RpcSlaveBroker::message_code() != M2S_Init)
            return 3;
        Msg_Inited inited;
        inited.pid = static_cast<std::int32_t>(::getpid());
        RpcSlaveBroker::send_message(S2M_Inited, inited);
        bool acted = false;
        for (;;) {
            const int code = RpcSlaveBroker::message_code();
            if (code == M2S_Stop) {
                sayIt("stopped");
                break;
            }
            if (!isSelector(code)) {
                sayIt("unexpected message", std::to_string(code));
                return 4;
            }
            if (!acted) {
                acted = true;
                misbehave(argv[1]);
                if (RpcSlaveBroker::message_code() == M2S_Stop) {
                    sayIt("stopped");
                    break;
                }
            }
            Msg_AboutReturn done;
            RpcSlaveBroker::send_message(S2M_Return, done);
        }
    } catch (const std::exception& e) {
        sayIt("ended:", e.what());
    }
    RpcSlaveBroker::doneBroker();
    return 0;
}
