/*
 * Writes the log lines and error reports of the RPC layer, and converts process numbers,
 * length-prefixed strings and four-character codes. The log paths and the version provider are
 * kept in RpcProcess; until SetupLogFiles gives a thunk path, a line due for the log is replaced
 * by a notice on standard error. writeDebugLog and writeError format into a fixed buffer through
 * writeLine, while showErrorToUser builds a string of its own; both routes end in
 * appendToThunkLog. assertionFailed logs first and then throws, which leaves the report to whoever
 * catches the error.
 */
#include "RPC/RpcLog.h"

#include "RPC/RpcProcess.h"

#include "platform/Alert.h"
#include "platform/Bundle.h"
#include "platform/Process.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace Nemro::Thunk {

// Each literal must fit its array with the terminating 0: "NemroRPC_" has 9 characters and fills
// thunk_prefix exactly, so a longer one does not compile.
AppSym appSym = {'S', "Nemro_", "NemroRPC_", ".log", 7};

void setVersionInfoProvider(VersionInfoProvider provider)
{
    Nemro::RPC::RpcProcess::instance().versionProvider.store(provider);
}

std::string GetVersionInfo()
{
    // Loaded once into a local, so the pointer that is tested is also the one called if another
    // thread replaces the provider meanwhile.
    if (VersionInfoProvider provider = Nemro::RPC::RpcProcess::instance().versionProvider.load())
        return provider();
    const Nemro::Platform::Bundle* bundle = Nemro::Platform::Bundle::mainBundle();
    return "[S] Product: \t" + CopyBundleInfo(bundle, "CFBundleName") + "\nVersion: \t\t" +
           CopyBundleInfo(bundle, "CFBundleVersion") + "\n";
}

std::string CopyBundleInfo(const Nemro::Platform::Bundle* bundle, const char* key)
{
    if (!bundle)
        return "[no bundle]";
    const QVariantMap* info = bundle->infoDictionary();
    if (!info)
        return "[no info]";
    const QString k = QString::fromUtf8(key ? key : "");
    const auto it = info->constFind(k);
    // A missing key and a null value give the same text; only a value of another type is told
    // apart below.
    if (it == info->constEnd() || !it->isValid() || it->isNull())
        return std::string("[No value for ") + (key ? key : "") + "]";
    if (it->userType() != QMetaType::QString)
        return "[not a string]";
    return it->toString().toStdString();
}

} // namespace Nemro::Thunk

namespace Nemro::RPC {

namespace {

constexpr std::size_t LineBufferSize = 4096;
constexpr std::size_t ReportBufferSize = 4094;
const char NoLogFile[] = "!!! Log file for thunk is not set !!!\n";

using LogPaths = RpcProcess::Logs;

LogPaths& logPaths()
{
    return RpcProcess::instance().logs;
}

bool debugSwitch()
{
    // Only the variable's presence counts, so an empty value switches the log on too; a change
    // after the first call has no effect.
    static const bool on = std::getenv("NEMRO_RPC_LOG") != nullptr;
    return on;
}

// Copies the path under the lock, so that the file is opened and written without holding it.
bool currentThunkLog(std::string& path)
{
    LogPaths& p = logPaths();
    std::lock_guard<std::mutex> lock(p.mutex);
    path = p.thunk;
    return p.thunkSet;
}

// Appends text to the thunk log in one write, or reports the missing path on standard error.
void appendToThunkLog(const char* text, std::size_t length)
{
    std::string path;
    if (!currentThunkLog(path)) {
        std::fputs(NoLogFile, stderr);
        return;
    }
    // Opened for each call, so a new path takes effect with the next line; O_APPEND puts each
    // write at the file's current end, even when another process writes to the same log.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return; // a log that cannot be opened is skipped for this line
    // write may take only part of the text or be interrupted by a signal; the loop goes on from
    // done, and any other error drops the rest.
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, text + done, length - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void writeLine(const char* format, va_list args)
{
    char buffer[LineBufferSize];
    int prefix = std::snprintf(buffer, sizeof buffer, "[%c]: ", Nemro::Thunk::appSym.role);
    if (prefix < 0)
        prefix = 0;
    // The prefix "[S]: " takes 5 of the 4096 bytes, which leaves 4090 characters and the
    // terminating 0; a longer text is cut and loses its final newline.
    std::vsnprintf(buffer + prefix, sizeof buffer - static_cast<std::size_t>(prefix), format, args);
    appendToThunkLog(buffer, std::strlen(buffer));
}

std::string formatToString(const char* format, va_list args)
{
    // Measuring uses up an argument list, so it runs on a copy and args stays fresh for the second
    // pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

} // namespace

void SetupLogFiles(const char* thunk_log, const char* app_log)
{
    LogPaths& p = logPaths();
    std::lock_guard<std::mutex> lock(p.mutex);
    // The flag keeps a null path apart from an empty one: null brings the notice on standard
    // error, while an empty path is tried and fails to open.
    p.thunkSet = thunk_log != nullptr;
    p.thunk = thunk_log ? thunk_log : "";
    p.appSet = app_log != nullptr;
    p.app = app_log ? app_log : "";
}

std::string thunkLogFile()
{
    std::string path;
    currentThunkLog(path);
    return path;
}

std::string appLogFile()
{
    LogPaths& p = logPaths();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.app;
}

void writeDebugLog(const char* format, ...)
{
    if (!debugSwitch())
        return;
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void writeError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void showErrorToUser(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = formatToString(format, args);
    va_end(args);

    std::string text = Nemro::Thunk::GetVersionInfo() + "\n" + message;
    // The version text stands first, so a long message loses its end: 5000 bytes become 4093, and
    // the newline makes 4094 for the log. The alert gets the same text without that newline.
    if (text.size() > ReportBufferSize - 1)
        text.resize(ReportBufferSize - 1);
    text += '\n';
    appendToThunkLog(text.data(), text.size());
    text.pop_back();
    show_string_to_user(text);
}

void show_string_to_user(const std::string& text)
{
    writeDebugLog("__Show string to user__\n");
    Nemro::Platform::showAlert("RPC Error", text);
}

void assertionFailed(const char* source, int line, const char* function, const char* condition)
{
    writeError("ASSERTION FAILED: %s:%d, %s: %s\n", source, line, function, condition);
    char text[LineBufferSize];
    std::snprintf(text, sizeof text, "ASSERTION FAILED: %s:%d, %s: %s", source, line, function,
                  condition);
    // The exception keeps its own copy of the text, so the local buffer may go away.
    throw AssertionError(text);
}

bool processIsRunningSlave(std::uint64_t number)
{
    return Nemro::Platform::processIsAlive(static_cast<std::int64_t>(number));
}

std::uint64_t processToNumberSlave(std::uint64_t process)
{
    return process;
}

std::uint64_t processFromNumberSlave(std::uint64_t number)
{
    return number;
}

std::uint64_t currentProcessNumber()
{
    return static_cast<std::uint64_t>(Nemro::Platform::currentProcessId());
}

bool processIsEmpty(std::uint64_t process)
{
    return process == 0;
}

void copyStr255(unsigned char* destination, const unsigned char* source)
{
    // With length 3, four bytes are copied and the 0 goes to index 4; with 255 the copy already
    // fills all 256 bytes and no 0 is added.
    const unsigned length = source[0];
    std::memcpy(destination, source, length + 1u);
    if (length < 255)
        destination[length + 1] = 0;
}

namespace {
bool printable(unsigned char c)
{
    return c >= 32 && c <= 127;
}

// The four bytes of a code, most significant first; false when one of them is not printable.
bool printableBytes(std::uint32_t code, unsigned char bytes[4])
{
    bytes[0] = static_cast<unsigned char>(code >> 24);
    bytes[1] = static_cast<unsigned char>(code >> 16);
    bytes[2] = static_cast<unsigned char>(code >> 8);
    bytes[3] = static_cast<unsigned char>(code);
    for (int i = 0; i < 4; ++i)
        if (!printable(bytes[i]))
            return false;
    return true;
}
} // namespace

std::string code_as_string(std::uint32_t code)
{
    unsigned char bytes[4];
    // 0x41424344 gives "ABCD", while 1 gives "0x00000001"; the result thus has 4 or 10 characters,
    // and code_from_string reads both back.
    if (!printableBytes(code, bytes)) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", code);
        return text;
    }
    return std::string(reinterpret_cast<const char*>(bytes), 4);
}

std::uint32_t code_from_string(const std::string& text)
{
    // The length is tested first, so "0x1F" is read as four characters (0x30783146), not as the
    // number 31. The casts to unsigned char keep a character above 127 from spreading its sign
    // into the higher bytes.
    if (text.size() == 4) {
        return (std::uint32_t(static_cast<unsigned char>(text[0])) << 24) |
               (std::uint32_t(static_cast<unsigned char>(text[1])) << 16) |
               (std::uint32_t(static_cast<unsigned char>(text[2])) << 8) |
               std::uint32_t(static_cast<unsigned char>(text[3]));
    }
    if (text.compare(0, 2, "0x") == 0) {
        unsigned value = 0;
        if (std::sscanf(text.c_str() + 2, "%x", &value) != 1)
            return 0;
        return value;
    }
    writeDebugLog("code_from_string : unexpected parameter '%s'\n", text.c_str());
    return 0;
}

// Unlike code_as_string, the number is not padded: 10 gives "0xA".
std::string unsigned_constant(std::uint32_t value)
{
    unsigned char bytes[4];
    if (!printableBytes(value, bytes)) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", value);
        return text;
    }
    return "'" + std::string(reinterpret_cast<const char*>(bytes), 4) + "'";
}

} // namespace Nemro::RPC

namespace Nemro::Glue {

std::uint64_t host_id = 0;

bool hostIsRunning()
{
    return Nemro::RPC::processIsRunningSlave(host_id);
}

} // namespace Nemro::Glue
