/*
 * Chooses the log files and, when the DumpImage switch is on, saves the host's pixels as TIFF
 * files. prepareLogFiles thins out the log folder, derives the next number, keeps both paths in
 * the session and passes them to SetupLogFiles; the path getters give null until that has
 * happened. For dumps, the input dump sets a time stamp in the session that the output dump
 * reuses. dumpImage then borrows the host's record to fetch pixels through advanceState and hands
 * them to writeTiff.
 */
#include "plugin/Thunk.h"
#include "plugin/ThunkSession.h"

#include "RPC/FilterRecordSnapshot.h"
#include "RPC/RpcLog.h"
#include "platform/Folders.h"
#include "platform/TiffWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <set>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Nemro::Thunk {

using namespace Nemro::Platform;

namespace {

std::string& thunkLog()
{
    return session().thunkLog;
}
std::string& appLog()
{
    return session().appLog;
}
bool& logsChosen()
{
    return session().logsChosen;
}
unsigned long& dumpStamp()
{
    return session().dumpStamp;
}

// {number, name}, ordered by number, then by name in byte order.
using LogEntry = std::pair<int, std::string>;

// Accepts a name made of one of the two prefixes, a decimal number and a four-character ending,
// whose characters are not compared. *number is set only on success.
bool parseLogName(const char* name, int* number)
{
    const std::size_t length = std::strlen(name);
    // Also keeps length - 4 below from wrapping around.
    if (length < 11)
        return false;
    const char* prefixes[] = {appSym.app_prefix, appSym.thunk_prefix};
    for (const char* prefix : prefixes) {
        const std::size_t p = std::strlen(prefix);
        if (std::strncmp(name, prefix, p) != 0)
            continue;
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(name + p, &end, 10);
        // The number must be present, end exactly four characters before the end of the name and
        // fit 32 bits: a prefix followed by 12x and the ending fails, because strtol stops at the
        // x.
        if (end == name + p || end != name + length - 4 || errno == ERANGE || value < INT32_MIN ||
            value > INT32_MAX)
            return false;
        *number = static_cast<int>(value);
        return true;
    }
    return false;
}

} // namespace

std::string logFolderFor(const std::string& dataFolder)
{
    if (!dataFolder.empty())
        return dataFolder + "/NEMRO/Logs";
    // No data folder: the user's private runtime folder, never a folder of the file system's root.
    const std::string runtime = privateRuntimeFolder();
    if (runtime.empty())
        return {};
    return runtime + "/Logs";
}

std::string logFolderPath()
{
    return logFolderFor(applicationSupportFolder());
}

// Creates the folders from the top down: for /a/b it makes /a, then /a/b. The search starts one
// past the last slash, so the leading slash is never taken as a folder of its own.
bool createFolder(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    std::string partial;
    std::size_t position = 0;
    while (position != std::string::npos) {
        position = path.find('/', position + 1);
        partial = path.substr(0, position);
        if (partial.empty())
            continue;
        // An existing name is no failure, and its mode is left alone. It may be something other
        // than a folder, which the stat below finds out.
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void prepareLogFiles()
{
    const std::string folder = logFolderPath();
    if (folder.empty()) {
        // Nowhere private to write them: no log files.
        thunkLog().clear();
        appLog().clear();
        logsChosen() = false;
        Nemro::RPC::SetupLogFiles(nullptr, nullptr);
        return;
    }
    createFolder(folder, 0700);
    // Stays -1, and goes into the names like that, when the folder cannot be opened.
    int number = -1;
    if (DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str())) {
        // Sorted by number, so the first entry is the oldest log and the last holds the highest
        // number. A thunk log and an app log with the same number are two entries.
        std::set<LogEntry> entries;
        while (const dirent* entry = ::readdir(dir)) {
            int n = 0;
            if (parseLogName(entry->d_name, &n))
                entries.emplace(n, entry->d_name);
        }
        ::closedir(dir);
        // Leaves at most 49 entries. Each is dropped from the set whether or not unlink succeeded,
        // so the loop ends even when files cannot be removed.
        while (entries.size() >= 50) {
            const std::string victim = folder + "/" + entries.begin()->second;
            ::unlink(victim.c_str());
            entries.erase(entries.begin());
        }
        // The highest number plus one; a huge number read from a name cannot overflow.
        number = entries.empty() ? 1
                 : entries.rbegin()->first == INT32_MAX ? INT32_MAX
                                                        : entries.rbegin()->first + 1;
    }
    char buffer[4096];
    std::snprintf(buffer, sizeof buffer, "%s/%s%d%s", folder.c_str(), appSym.thunk_prefix, number,
                  appSym.log_suffix);
    thunkLog() = buffer;
    std::snprintf(buffer, sizeof buffer, "%s/%s%d%s", folder.c_str(), appSym.app_prefix, number,
                  appSym.log_suffix);
    appLog() = buffer;
    // Set only after both paths are stored, since the getters hand them out as soon as this is
    // true.
    logsChosen() = true;
    Nemro::RPC::SetupLogFiles(thunkLog().c_str(), appLog().c_str());
    std::fprintf(stderr, "\n* * *\nThunk log: %s\nAppLog: %s\n* * *\n", thunkLog().c_str(),
                 appLog().c_str());
}

// The pointer leads into the session's string, so it must not be kept across another
// prepareLogFiles call.
const char* thunkLogPath()
{
    return logsChosen() ? thunkLog().c_str() : nullptr;
}

const char* appLogPath()
{
    return logsChosen() ? appLog().c_str() : nullptr;
}

// Unlike the logs, dumps have no fallback to the runtime folder: an empty path makes createFolder
// fail, and no dump is written.
std::string dumpFolderPath()
{
    const std::string base = applicationSupportFolder();
    if (base.empty())
        return {};
    return base + "/NEMRO/ImageDumps";
}

// Letter case is ignored; a missing switch reads as an empty string and leaves dumps off.
bool isImageDumpOn()
{
    return ::strcasecmp(bundleInfo("DumpImage").c_str(), "yes") == 0;
}

namespace {

void dumpWithStamp(bool input, FilterRecord* record)
{
    const std::string folder = dumpFolderPath();
    // The dumps hold the user's image: they go into a private folder of the user only.
    if (!createFolder(folder, 0700) || !isPrivateFolder(folder)) {
        std::fprintf(stderr, "DumpImage: no private dump folder %s\n", folder.c_str());
        return;
    }
    // Only the input dump takes a new stamp, so the in and out files of one run share their
    // number.
    if (input)
        dumpStamp() = static_cast<unsigned long>(std::time(nullptr));
    char path[4096];
    std::snprintf(path, sizeof path, "%s/ImageDump-%lu-%s.tiff", folder.c_str(), dumpStamp(),
                  input ? "in" : "out");
    dumpImage(input, record, path);
}

} // namespace

void dumpInputImage(FilterRecord* record)
{
    dumpWithStamp(true, record);
}

void dumpOutputImage(FilterRecord* record)
{
    dumpWithStamp(false, record);
}

// Needs a record whose advanceState can be called now. Failures are only printed, so a failed dump
// does not change the result of the filter call.
void dumpImage(bool input, FilterRecord* record, const char* path)
{
    std::fprintf(stderr, "DumpImage input=%d to %s \n", input ? 1 : 0, path);
    if (!record)
        return;
    // The fields changed below belong to the host's record, so the whole record is put back on
    // each return from here on, early ones included. saved is declared before restore and
    // therefore outlives its destructor.
    const FilterRecord saved = *record;
    struct Restore {
        FilterRecord* record;
        const FilterRecord& saved;
        ~Restore() { *record = saved; }
    } restore{record, saved};

    TiffPhotometric space;
    int bits;
    // The mode gives both colour space and depth; other modes leave before the host is asked for
    // anything.
    switch (record->imageMode) {
    case plugInModeGrayScale:
        space = TiffPhotometric::Gray, bits = 8;
        break;
    case plugInModeGray16:
        space = TiffPhotometric::Gray, bits = 16;
        break;
    case plugInModeRGBColor:
        space = TiffPhotometric::RGB, bits = 8;
        break;
    case plugInModeRGB48:
        space = TiffPhotometric::RGB, bits = 16;
        break;
    case plugInModeCMYKColor:
        space = TiffPhotometric::CMYK, bits = 8;
        break;
    case plugInModeCMYK64:
        space = TiffPhotometric::CMYK, bits = 16;
        break;
    default:
        std::fprintf(stderr, "Unknown color space\n");
        return;
    }
    if (!record->advanceState || record->planes <= 0) {
        std::fprintf(stderr, "advanceState error: %d\n", -50);
        return;
    }
    const Rect zero{0, 0, 0, 0};
    // Only the side being dumped is requested; the other rectangle and the mask are empty.
    if (input) {
        record->inRect = record->filterRect;
        record->outRect = zero;
    } else {
        record->outRect = record->filterRect;
        record->inRect = zero;
    }
    record->maskRect = zero;
    // Plane numbers are inclusive, so 4 planes are asked for as 0 to 3. Asking for them together
    // gives the interleaved rows that TiffImage describes.
    record->inLoPlane = record->outLoPlane = 0;
    record->inHiPlane = record->outHiPlane = static_cast<int16>(record->planes - 1);
    const OSErr err = record->advanceState();
    if (err != 0) {
        std::fprintf(stderr, "advanceState error: %d\n", err);
        return;
    }
    TiffImage image;
    // Read only after advanceState, which sets the buffer pointers and row strides for the
    // requested rectangle.
    image.data = input ? record->inData : record->outData;
    image.rowBytes = input ? record->inRowBytes : record->outRowBytes;
    // right and bottom are exclusive: left 10 and right 110 give a width of 100.
    image.width = record->filterRect.right - record->filterRect.left;
    image.height = record->filterRect.bottom - record->filterRect.top;
    // Planes beyond the colour channels, such as a fourth one in RGB, become extra samples in the
    // file.
    image.samplesPerPixel = record->planes;
    image.bitsPerSample = bits;
    image.photometric = space;
    std::fprintf(stderr, "params: width=%d height=%d depth=%d scan=%d space=%d channels=%d data=%p\n",
                 image.width, image.height, bits, static_cast<int>(image.rowBytes),
                 record->imageMode, record->planes, image.data);
    std::string error;
    if (!writeTiff(path, image, &error))
        std::fprintf(stderr, "Dump: %s\n", error.c_str());
}

} // namespace Nemro::Thunk
