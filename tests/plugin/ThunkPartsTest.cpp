// The plug-in's pieces in process: log names and rotation, the channel-mode decision, the
// editor's location, URL decoding, and the refusal of handle tokens the editor was never given.
#include "plugin/Thunk.h"
#include "plugin/ThunkSession.h"

#include "RPC/FilterRecordSnapshot.h"
#include "RPC/HostRequestMessages.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcMasterBroker.h"
#include "RPC/RpcMsgPad.h"
#include "RPC/RpcSlaveBroker.h"
#include "RpcTestSupport.h"
#include "platform/Alert.h"
#include "platform/ModulePath.h"

#include <gtest/gtest.h>

#include <QFile>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sys/wait.h>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ThunkPartsTestLocal {

using namespace Nemro::Platform;
using namespace Nemro::RPC;
using namespace Nemro::Thunk;

namespace {

// Points $XDG_DATA_HOME at a fresh folder for the life of the object.
struct DataHome {
    RpcTest::TempFolder folder;
    // Held as a copy, because the pointer from getenv may no longer be valid once setenv has
    // changed the same variable.
    std::string previous;
    // Tells a variable that was unset from one that was set to an empty value, so the destructor
    // can put back either state exactly.
    bool hadPrevious = false;
    DataHome()
    {
        if (const char* p = std::getenv("XDG_DATA_HOME")) {
            previous = p;
            hadPrevious = true;
        }
        ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
    }
    // The log names are reset while the folder member still exists: members are destroyed after
    // this body, so no log path into the folder outlives it.
    ~DataHome()
    {
        Nemro::RPC::SetupLogFiles(nullptr, nullptr);
        if (hadPrevious)
            ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    std::string logs() const { return folder.path() + "/NEMRO/Logs"; }
};

// The stream is a temporary, so the file is written and closed by the end of the statement and a
// listing right after it sees the file.
void touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

// Names that start with a dot are skipped, which drops "." and ".." but also any hidden file. A
// folder that cannot be opened gives an empty set. The set is sorted, and the image dump test
// relies on that order.
std::set<std::string> listing(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

// Swallows alerts, so a refused request or a failed play in these tests shows nothing to the user.
void quietAlert(const std::string&, const std::string&) {}

} // namespace

TEST(PluginLogs, EmptyFolderGivesNumberOneInThePrivateLogFolder)
{
    // Must exist before prepareLogFiles runs, or the logs would be prepared in the real user's
    // data folder.
    DataHome home;
    prepareLogFiles();
    EXPECT_EQ(std::string(thunkLogPath()), home.logs() + "/NemroRPC_1.log");
    EXPECT_EQ(std::string(appLogPath()), home.logs() + "/Nemro_1.log");
    struct stat st {};
    ASSERT_EQ(::stat(home.logs().c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions to
    // compare.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(PluginLogs, FiftyFilesRuleRemovesTheLowestEntriesOfBothKinds)
{
    DataHome home;
    ASSERT_TRUE(createFolder(home.logs()));
    // Thirty numbers of two kinds make 60 log entries, which is over the limit; the unrelated file
    // added below is not one of them.
    for (int n = 1; n <= 30; ++n) {
        touch(home.logs() + "/Nemro_" + std::to_string(n) + ".log");
        touch(home.logs() + "/NemroRPC_" + std::to_string(n) + ".log");
    }
    touch(home.logs() + "/unrelated.txt");
    prepareLogFiles();
    const auto names = listing(home.logs());
    // Sixty entries: the eleven lowest go, the plug-in log before the editor log of a number.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_FALSE(names.count("Nemro_" + std::to_string(n) + ".log")) << n;
        EXPECT_FALSE(names.count("NemroRPC_" + std::to_string(n) + ".log")) << n;
    }
    // Eleven removals are five whole pairs (numbers 1 to 5) and one more. That odd one shows the
    // order within a number: NemroRPC_6 goes and Nemro_6 stays.
    EXPECT_FALSE(names.count("NemroRPC_6.log"));
    EXPECT_TRUE(names.count("Nemro_6.log"));
    EXPECT_TRUE(names.count("unrelated.txt"));
    // 60 - 11 = 49 logs are left, plus unrelated.txt. The count also shows that preparing the
    // names does not yet create the new log files.
    EXPECT_EQ(names.size(), 49u + 1u);
    // The new number follows the highest one present, 30 + 1; the numbers freed by the removal are
    // not used again.
    EXPECT_EQ(std::string(thunkLogPath()), home.logs() + "/NemroRPC_31.log");
}

TEST(PluginLogs, NamesAreReadAsTheyAlwaysWere)
{
    DataHome home;
    ASSERT_TRUE(createFolder(home.logs()));
    touch(home.logs() + "/Nemro_7.txt");      // counts: the last four characters are not compared
    touch(home.logs() + "/Nemro_9.log.bak");  // ignored
    touch(home.logs() + "/Nemro_x.log");      // ignored
    touch(home.logs() + "/Nemro_1.lg");       // too short
    prepareLogFiles();
    // Nemro_7.txt is the highest name that counts, so the next is 8. Had Nemro_9.log.bak counted
    // as well, the answer would be 10.
    EXPECT_EQ(std::string(appLogPath()), home.logs() + "/Nemro_8.log");
}

// Without an application-data folder (neither HOME nor a user entry) the logs go to a private
// folder of the user's runtime folder, never to the root folder.
TEST(PluginLogs, WithoutADataFolderTheLogsStayPrivate)
{
    RpcTest::TempFolder runtime;
    ASSERT_EQ(::chmod(runtime.path().c_str(), 0700), 0);
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    // A copy for the same reason as in DataHome: the variable is overwritten before it is
    // restored. The pointer itself is later used only to tell set from unset.
    const std::string kept = previous ? previous : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::string folder = logFolderFor("");
    // Restored before the first check on the result, so a failing assertion cannot leave later
    // tests with this folder as their runtime folder.
    if (previous) ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(folder, runtime.path() + "/nemro/Logs");
    ASSERT_TRUE(createFolder(folder));
    struct stat st {};
    // The parent folder is checked as well as the last one: createFolder makes both levels here,
    // and each has to be closed to other users.
    ASSERT_EQ(::stat((runtime.path() + "/nemro").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(logFolderFor("/data"), "/data/NEMRO/Logs");
}

TEST(PluginLogs, DumpFolderIsPrivate)
{
    DataHome home;
    EXPECT_EQ(dumpFolderPath(), home.folder.path() + "/NEMRO/ImageDumps");
    // A dump of a mode without a TIFF colour space writes nothing and leaves the record alone.
    FilterRecord record{};
    record.imageMode = plugInModeLabColor;
    record.filterRect = Rect{0, 0, 4, 4};
    record.planes = 3;
    dumpInputImage(&record);
    struct stat st {};
    ASSERT_EQ(::stat(dumpFolderPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The dump folder itself exists by now, with its private mode, although no image was written
    // into it.
    EXPECT_TRUE(listing(dumpFolderPath()).empty());
    EXPECT_EQ(record.inRect.right, 0);
}

namespace {

// The host side of a dump: advanceState hands out the buffer of the side asked for.
struct DumpHost {
    // The members are static because advanceState is a plain function pointer without a context
    // argument; advance() finds the record and the pixels through them. The test sets them anew
    // for each case.
    static inline FilterRecord* record = nullptr;
    static inline std::vector<std::uint8_t> pixels;
    static inline int calls = 0;
    static inline Rect askedIn{}, askedOut{};
    static inline int16 hiPlane = -1;
    static OSErr advance()
    {
        // The request is recorded at the moment of the call, because the dump puts the rectangles
        // back before it returns and the test could not see them later.
        ++calls;
        askedIn = record->inRect;
        askedOut = record->outRect;
        hiPlane = record->inHiPlane;
        // A non-empty inRect means the input side is wanted, anything else the output side. An
        // output dump therefore has to empty inRect first, or the buffer would land in inData.
        if (record->inRect.right > record->inRect.left)
            record->inData = pixels.data();
        else
            record->outData = pixels.data();
        return 0;
    }
};

} // namespace

// Both dumps of one run share one time stamp; each is a TIFF (LZW) that libtiff reads back with
// the host's samples, size, depth and colour space; the host record is as it was afterwards.
TEST(PluginLogs, ImageDumpsAreWrittenAndReadBack)
{
    struct Case {
        const char* name;
        int16 mode;
        int planes, bits, photometric;
    };
    const Case cases[] = {
        {"gray 8", plugInModeGrayScale, 1, 8, PHOTOMETRIC_MINISBLACK},
        {"RGB 16", plugInModeRGB48, 3, 16, PHOTOMETRIC_RGB},
        {"CMYK 8", plugInModeCMYKColor, 4, 8, PHOTOMETRIC_SEPARATED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataHome home;
        const int width = 65, height = 3;
        // The padding makes a row longer than its samples: 65 * 3 * 16 / 8 + 7 = 397 bytes for RGB
        // 16, of which 390 are pixels. With 397 being odd, the second row of 16-bit samples also
        // starts at an odd offset.
        const int rowBytes = width * c.planes * c.bits / 8 + 7;  // rows padded, as hosts do
        DumpHost::pixels.assign(size_t(rowBytes) * height, 0);
        // As 37 is odd, the byte values (11, 48, 85, ...) repeat only after 256 steps, so a
        // shifted column, a swapped plane or padding taken for pixels shows up in the comparison.
        for (size_t i = 0; i < DumpHost::pixels.size(); ++i)
            DumpHost::pixels[i] = std::uint8_t(i * 37 + 11);
        FilterRecord record{};
        record.imageMode = c.mode;
        record.planes = int16(c.planes);
        // Top 10, left 20, bottom 13, right 85: the origin is not zero, so a dump that took right
        // and bottom for the size would write a wrong width and height.
        record.filterRect = Rect{10, 20, int16(10 + height), int16(20 + width)};  // top, left, bottom, right
        record.inRowBytes = record.outRowBytes = rowBytes;
        record.advanceState = &DumpHost::advance;
        // Recognisable values that the dump must put back; the check that inRect.right is 4 again
        // relies on them.
        record.inRect = Rect{1, 2, 3, 4};
        // advance() works through this pointer, so it has to be set before the first dump.
        DumpHost::record = &record;
        DumpHost::calls = 0;
        dumpInputImage(&record);
        EXPECT_EQ(DumpHost::askedIn.right, record.filterRect.right);
        // The output rectangle is empty while input is asked for, so the host is asked for one
        // side at a time.
        EXPECT_EQ(DumpHost::askedOut.right, 0);
        // The highest plane asked for is the last one, so the planes come together in one
        // interleaved buffer and not one by one.
        EXPECT_EQ(DumpHost::hiPlane, c.planes - 1);
        // The record is given back as it was.
        EXPECT_EQ(record.inRect.right, 4);
        // The host's buffer pointer is cleared again too, so nothing in the record still points at
        // pixels after the dump.
        EXPECT_EQ(record.inData, nullptr);
        dumpOutputImage(&record);
        // One call for each dump: the image is fetched as a whole, not in strips or tiles.
        EXPECT_EQ(DumpHost::calls, 2);
        EXPECT_EQ(DumpHost::askedOut.bottom, record.filterRect.bottom);
        EXPECT_EQ(record.outData, nullptr);

        const std::set<std::string> names = listing(dumpFolderPath());
        ASSERT_EQ(names.size(), 2u);
        // With the same time stamp the names first differ at "-in" and "-out", and 'i' sorts
        // before 'o', so the input dump comes first in the set.
        const std::string in = *names.begin(), out = *names.rbegin();
        ASSERT_EQ(in.substr(in.size() - 8), "-in.tiff");
        ASSERT_EQ(out.substr(out.size() - 9), "-out.tiff");
        // The suffixes are cut off by their lengths, 8 characters for "-in.tiff" and 9 for
        // "-out.tiff"; what remains must be equal.
        EXPECT_EQ(in.substr(0, in.size() - 8), out.substr(0, out.size() - 9));  // one time stamp

        for (const std::string& name : names) {
            TIFF* tif = TIFFOpen((dumpFolderPath() + "/" + name).c_str(), "r");
            ASSERT_NE(tif, nullptr) << name;
            std::uint32_t w = 0, h = 0;
            std::uint16_t spp = 0, bps = 0, photometric = 0, compression = 0;
            TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
            TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
            // The defaulted form fills in the value the TIFF standard gives for an absent tag, so
            // a file that leaves a tag out is still judged by its meaning.
            TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
            TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
            TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
            TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
            EXPECT_EQ(w, std::uint32_t(width));
            EXPECT_EQ(h, std::uint32_t(height));
            EXPECT_EQ(spp, c.planes);
            EXPECT_EQ(bps, c.bits);
            EXPECT_EQ(photometric, c.photometric);
            EXPECT_EQ(compression, COMPRESSION_LZW);
            // The bytes of a row without the host's padding, for example 390 of the 397 for RGB
            // 16.
            const size_t packed = size_t(width) * c.planes * c.bits / 8;
            // Has to stop the test when it fails: TIFFReadScanline writes a whole scanline into
            // row, which holds exactly this many bytes.
            ASSERT_EQ(size_t(TIFFScanlineSize(tif)), packed);
            std::vector<std::uint8_t> row(packed);
            for (int y = 0; y < height; ++y) {
                // Rows are read in ascending order, as LZW data can't be entered at any row.
                // libtiff hands out 16-bit samples in the machine's byte order, so they compare
                // directly with the host's memory.
                ASSERT_EQ(TIFFReadScanline(tif, row.data(), std::uint32_t(y), 0), 1);
                std::vector<std::uint8_t> expected(DumpHost::pixels.begin() + y * rowBytes,
                                                   DumpHost::pixels.begin() + y * rowBytes + packed);
                EXPECT_EQ(row, expected) << name << " row " << y;
            }
            TIFFClose(tif);
        }
    }
}

TEST(PluginChannelMode, DecidedByTheHostsOffer)
{
    // The record holds bare pointers to these objects. The test starts from an empty record and
    // adds one part of the offer at a time, so each answer can be put down to a single change.
    static ReadChannelDesc channel{};
    static ReadImageDocumentDesc document{};
    document.targetCompositeChannels = &channel;
    static ChannelPortProcs ports{1, 3, [](ChannelReadPort, const PSScaling*, const VRect*,
                                           const PixelMemoryDesc*, VRect*) { return OSErr(0); },
                                  [](ChannelWritePort, const VRect*, const PixelMemoryDesc*) { return OSErr(0); },
                                  [](ChannelReadPort*, ChannelWritePort) { return OSErr(0); }};
    FilterRecord r{};
    EXPECT_EQ(decideChannelMode(&r), 1);
    r.channelPortProcs = &ports;
    r.documentInfo = &document;
    EXPECT_EQ(decideChannelMode(&r), 1); // no version-10 marker
    // Here the pointer serves as the marker by being non-null; the document is merely an object at
    // hand to point to.
    r.version10Data = &document;
    r.hostSig = 0x3842494D;
    EXPECT_EQ(decideChannelMode(&r), 2);
    // Takes in 23 host signatures in a row, both ends included, which keep mode 1 despite a full
    // offer. The next value, tested after the loop, gets mode 2, so the upper end of the range is
    // fixed exactly.
    for (std::uint32_t sig = 0x50535030; sig <= 0x50535046; ++sig) {
        r.hostSig = sig;
        EXPECT_EQ(decideChannelMode(&r), 1) << sig;
    }
    r.hostSig = 0x50535047; // 'PSPG'
    EXPECT_EQ(decideChannelMode(&r), 2);
    // One procedure fewer than needed brings mode 1 back. The count is restored before the next
    // check, so that there only the missing channels can be the cause.
    ports.numChannelPortProcs = 2;
    EXPECT_EQ(decideChannelMode(&r), 1);
    ports.numChannelPortProcs = 3;
    document.targetCompositeChannels = nullptr;
    EXPECT_EQ(decideChannelMode(&r), 1);
}

TEST(PluginLaunch, EditorLiesThreeFoldersAboveThePluginBundle)
{
    // Three components go: QuorvanePlugin, quorvane and lib.
    EXPECT_EQ(removeLastComponents("/opt/q/lib/quorvane/QuorvanePlugin", 3), "/opt/q");
    EXPECT_EQ(removeLastComponents("/a/b.app/Contents/PlugIns/P.plugin", 3), "/a/b.app");
    // A trailing slash does not count as a component: b and a are removed, not an empty name and
    // b. What is left is the root, not an empty string.
    EXPECT_EQ(removeLastComponents("/a/b/", 2), "/");
    ::unsetenv("QUORVANE_EDITOR");
    const std::string bundle = pluginBundlePath();
    ASSERT_FALSE(bundle.empty());
    EXPECT_EQ(childName(), removeLastComponents(bundle, 3) + "/bin/Quorvane");
    ::setenv("QUORVANE_EDITOR", "/somewhere/editor", 1);
    // The variable wins over the computed place and is read at each call, so changing it within a
    // process takes effect.
    EXPECT_EQ(childName(), "/somewhere/editor");
    ::unsetenv("QUORVANE_EDITOR");
}

// The switches of the bundle's "Info.ini" are read only from a file whose serialised values the
// toolkit's stream reads safely: a list said to hold 2^31 - 1 items gives no switch instead of
// ending the host.
TEST(PluginLaunch, BundleSwitchesComeOnlyFromAReadableFile)
{
    const std::string bundle = pluginBundlePath();
    ASSERT_FALSE(bundle.empty());
    const std::string path = bundle + "/Info.ini";
    // Stops here if the file exists, because the test would overwrite it and remove it at the end.
    ASSERT_FALSE(QFile::exists(QString::fromStdString(path))) << "the test's own bundle has no Info.ini";
    // The file is closed when the lambda returns, so bundleInfo reads the complete text. A failed
    // open ends the lambda but not the test.
    const auto write = [&](const char* text) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write("[General]\nDumpImage=yes\n");
    EXPECT_EQ(bundleInfo("DumpImage"), "yes");
    write("[General]\nDumpImage=yes\nx=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n");
    // DumpImage itself is as well formed as before; the one bad value under x is enough for the
    // whole file to give no switch.
    EXPECT_EQ(bundleInfo("DumpImage"), "");
    // Needed for the next run too, which would otherwise stop at the check that no Info.ini
    // exists.
    QFile::remove(QString::fromStdString(path));
}

TEST(PluginLaunch, UrlDecoding)
{
    // Step by step: "+" gives a space, "%41" gives "A", "%2F" gives "/", "%%" gives "%". In "%zz"
    // the digits are not hexadecimal, so the percent sign becomes "?" and both letters stay.
    EXPECT_EQ(url_decode("a+b%41%2F%%%zz"), std::string("a bA/%?zz"));
    // An escape cut short by the end of the text is handled like a bad one: "?" for the percent
    // sign, and the digit is kept.
    EXPECT_EQ(url_decode("x%4"), "x?4");
    EXPECT_EQ(url_decode("plain"), "plain");
}

TEST(PluginTokens, TableKeepsOnlyWhatWasGiven)
{
    TokenTable table;
    // Zero stands for no handle, so adding it changes nothing and it can never be found in the
    // table.
    table.add(0);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_FALSE(table.contains(0));
    table.add(0x1234);
    EXPECT_TRUE(table.contains(0x1234));
    EXPECT_FALSE(table.contains(0x1235));
    table.remove(0x1234);
    EXPECT_FALSE(table.contains(0x1234));
}

namespace {

// Counts what reaches the host's handle procedures. They are plain function pointers, hence the
// static members. The known handle is a made-up address that is compared but never dereferenced.
struct CountingHandles {
    static inline int getSize = 0, setSize = 0, dispose = 0;
    static inline Handle known = reinterpret_cast<Handle>(std::uintptr_t(0x5000));
};

pid_t g_child = -1;
// Signal 0 sends nothing and just tests whether the process exists. The guard matters, since kill
// treats 0 and negative ids as groups of processes. A child that has ended but was not yet waited
// for still counts as running.
bool childRunning()
{
    return g_child > 0 && ::kill(g_child, 0) == 0;
}

// For the forked child, where a gtest failure would stay in the child's copy of the test state.
// The text goes through report() and the child ends with 50, which the parent's check on wait()
// notices. It contains a return, so it fits only in a function that returns int.
#define CHILD_CHECK(cond)                                                                          \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            RpcTest::ForkedChild::report(std::string("child check failed at line ") +              \
                                         std::to_string(__LINE__) + ": " #cond);                   \
            return 50;                                                                             \
        }                                                                                          \
    } while (0)

} // namespace

TEST(PluginRequests, HandleTokensTheEditorWasNeverGivenAreRefused)
{
    setAlertHandler(&quietAlert);
    RpcTest::TempFolder dir;
    const std::string path = dir.path() + "/channel";
    // The channel is made before the child starts, so the child finds it under the path it is
    // given.
    ASSERT_TRUE(RpcMasterBroker::initBroker(path));
    RpcMasterBroker::setChildRunningProbe(&childRunning);

    RpcTest::ForkedChild child;
    child.start([path] {
        RpcSlaveBroker::initBroker(path.c_str());
        CHILD_CHECK(RpcSlaveBroker::slave_wait(1000) && RpcSlaveBroker::message_code() == M2S_Init);
        Msg_Inited inited;
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Inited, inited));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Start);
        // send_message returns when the other side has answered, so the message code read right
        // after it is that of the reply. The child can therefore be written as a plain series of
        // questions.
        auto ask = [](std::uint32_t code, const SimpleMsgBase& m, std::uint32_t want) {
            return RpcSlaveBroker::send_message(code, m) &&
                   RpcSlaveBroker::message_code() == static_cast<int>(want);
        };
        Msg_Int32 answer;
        // An invented token: no size, no resize, no dispose reach the host.
        CHILD_CHECK(ask(S2M_GetPIHandleSize, Msg_Token(0xDEAD0000), M2S_Int32));
        RpcSlaveBroker::load_message(answer);
        CHILD_CHECK(answer.value == 0);
        CHILD_CHECK(ask(S2M_SetPIHandleSize, Msg_TokenInt(0xDEAD0000, 10), M2S_Int32));
        RpcSlaveBroker::load_message(answer);
        CHILD_CHECK(answer.value == -50);
        // The reply carries no value, so the child can't tell a refusal from a success; the
        // parent's dispose counter, which has to stay 0, decides that.
        CHILD_CHECK(ask(S2M_DisposePIHandle, Msg_Token(0xDEAD0000), M2S_Void));
        // The handle the editor was given works.
        CHILD_CHECK(ask(S2M_GetPIHandleSize, Msg_Token(0x5000), M2S_Int32));
        RpcSlaveBroker::load_message(answer);
        CHILD_CHECK(answer.value == 42);
        Msg_AboutReturn done;
        RpcSlaveBroker::send_message(S2M_Return, done);
        return 0;
    });
    // Set before connecting, because the probe answers false as long as this is still -1.
    g_child = child.pid();
    ASSERT_TRUE(RpcMasterBroker::connectToChild(0));

    static HandleProcs procs{};
    procs.getSizeProc = [](Handle h) {
        ++CountingHandles::getSize;
        // Gives -1 for a foreign handle, whereas the child expects 0 for the invented token, so
        // that answer can't have come from the host.
        return h == CountingHandles::known ? int32(42) : int32(-1);
    };
    procs.setSizeProc = [](Handle, int32) {
        ++CountingHandles::setSize;
        // This would report success, so the -50 the child expects must come from the refusal
        // itself.
        return OSErr(0);
    };
    procs.disposeProc = [](Handle) { ++CountingHandles::dispose; };
    FilterRecord record{};
    record.handleProcs = &procs;
    session().hostFilterRecord = &record;
    // Makes 0x5000 the one token the editor was given; the child asks for it by that number.
    handleTable().add(handleToToken(CountingHandles::known));
    CountingHandles::getSize = CountingHandles::setSize = CountingHandles::dispose = 0;

    Msg_About start;
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, start));
    int served = 0;
    // Each served request sends its reply and brings in the next message, until the child's
    // S2M_Return. The bound of 10 ends the test if that message never comes.
    while (RpcMasterBroker::message_code() != static_cast<int>(S2M_Return) && served < 10) {
        EXPECT_FALSE(serveRequest(RpcMasterBroker::message_code()));
        ++served;
    }
    // Three requests with the invented token and one with the real one. Of these, just the last
    // may reach the host, hence one getSize call and no others.
    EXPECT_EQ(served, 4);
    EXPECT_EQ(CountingHandles::getSize, 1);
    EXPECT_EQ(CountingHandles::setSize, 0);
    EXPECT_EQ(CountingHandles::dispose, 0);

    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
    RpcMasterBroker::doneBroker();
    RpcMasterBroker::setChildRunningProbe(nullptr);
    // The record is a local of this test, so the session must not keep its address beyond the end
    // of it.
    session().hostFilterRecord = nullptr;
    handleTable().clear();
    g_child = -1;
    // The channel must leave no file behind once the broker is done.
    EXPECT_TRUE(dir.empty());
    setAlertHandler(nullptr);
}

namespace {

// A host whose play of an action fails and leaves its own message under 'Msge' in the result.
struct FailingPlayHost {
    static inline int played = 0;
    static inline PIActionDescriptor result = reinterpret_cast<PIActionDescriptor>(std::uintptr_t(0x7700));
    static inline std::string message;
    static PSActionDescriptorProcs descriptors()
    {
        PSActionDescriptorProcs d{};
        // The key is reported as present even if the message is empty; in that case the length of
        // 0 is what tells the logging to fall back on the error number.
        d.HasKey = [](PIActionDescriptor desc, DescriptorKeyID key, Boolean* has) {
            *has = desc == result && key == 0x4D736765;
            return OSErr(0);
        };
        d.GetStringLength = [](PIActionDescriptor, DescriptorKeyID, uint32* length) {
            *length = static_cast<uint32>(message.size());
            return OSErr(0);
        };
        d.GetString = [](PIActionDescriptor, DescriptorKeyID, char* buffer, uint32 maxLength) {
            // Leaves room for the closing zero: the 46 characters of the test's message need a
            // maxLength of 47 and are cut if it is smaller.
            const std::size_t n = std::min<std::size_t>(message.size(), maxLength - 1);
            std::memcpy(buffer, message.data(), n);
            buffer[n] = 0;
            return OSErr(0);
        };
        return d;
    }
    static PSActionControlProcs control()
    {
        PSActionControlProcs c{};
        // Hands out a result descriptor although it fails, since the host's message is read from
        // that descriptor.
        c.Play = [](PIActionDescriptor* out, DescriptorEventID, PIActionDescriptor, int32) {
            ++played;
            *out = result;
            return OSErr(-25922);
        };
        return c;
    }
};

} // namespace

// Started again by the case below with the debug log on (the switch is read once per process):
// the editor acquires the descriptor and action-control suites and plays an action that the
// host refuses.
TEST(PluginRequestsHidden, DISABLED_FailedPlay)
{
    const char* logPath = std::getenv("NEMRO_TEST_LOG");
    const char* withMessage = std::getenv("NEMRO_TEST_PLAY_MESSAGE");
    ASSERT_NE(logPath, nullptr);
    SetupLogFiles(logPath, nullptr);
    setAlertHandler(&quietAlert);
    FailingPlayHost::message = withMessage ? withMessage : "";
    // The suites are static so that the AcquireSuite lambda can name them without a capture; a
    // lambda with captures would not convert to the function pointer the suite table holds.
    static PSActionDescriptorProcs descriptorSuite = FailingPlayHost::descriptors();
    static PSActionControlProcs controlSuite = FailingPlayHost::control();
    static SPBasicSuite basic{};
    basic.AcquireSuite = [](const char* name, int32, const void** suite) {
        if (std::string(name) == kPSActionDescriptorSuite)
            *suite = &descriptorSuite;
        else if (std::string(name) == kPSActionControlSuite)
            *suite = &controlSuite;
        else
            return SPErr(kSPSuiteNotFoundError);
        return SPErr(0);
    };
    basic.ReleaseSuite = [](const char*, int32) { return SPErr(0); };

    RpcTest::TempFolder dir;
    const std::string path = dir.path() + "/channel";
    ASSERT_TRUE(RpcMasterBroker::initBroker(path));
    RpcMasterBroker::setChildRunningProbe(&childRunning);
    RpcTest::ForkedChild child;
    child.start([path] {
        RpcSlaveBroker::initBroker(path.c_str());
        CHILD_CHECK(RpcSlaveBroker::slave_wait(1000) && RpcSlaveBroker::message_code() == M2S_Init);
        Msg_Inited inited;
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_Inited, inited));
        CHILD_CHECK(RpcSlaveBroker::message_code() == M2S_Start);
        Msg_Int32 answer;
        for (const char* name : {kPSActionDescriptorSuite, kPSActionControlSuite}) {
            Msg_AcquireOrReleaseSuite acquire;
            acquire.acquire = 1;
            std::strncpy(acquire.name, name, sizeof acquire.name - 1);
            acquire.version = 2;
            CHILD_CHECK(RpcSlaveBroker::send_message(S2M_AcquireOrReleaseSuite, acquire) &&
                        RpcSlaveBroker::message_code() == M2S_AcquireOrReleaseSuiteReply);
            RpcSlaveBroker::load_message(answer);
            CHILD_CHECK(answer.value == 0);
        }
        Msg_Descriptor48 play;
        play.word32 = 0x4D6B2020;
        // The reply arrives under its usual code although the host refused the play. The child
        // checks no more than that; how the failure was logged is checked by the test that started
        // this process.
        CHILD_CHECK(RpcSlaveBroker::send_message(S2M_ActionControlProcs_Play, play) &&
                    RpcSlaveBroker::message_code() == M2S_ActionControlProcs_PlayReply);
        Msg_AboutReturn done;
        RpcSlaveBroker::send_message(S2M_Return, done);
        return 0;
    });
    g_child = child.pid();
    ASSERT_TRUE(RpcMasterBroker::connectToChild(0));
    FilterRecord record{};
    record.sSPBasic = &basic;
    session().hostFilterRecord = &record;

    Msg_About start;
    ASSERT_TRUE(RpcMasterBroker::send_message(M2S_Start, start));
    int served = 0;
    while (RpcMasterBroker::message_code() != static_cast<int>(S2M_Return) && served < 10) {
        EXPECT_FALSE(serveRequest(RpcMasterBroker::message_code()));
        ++served;
    }
    // Two suites acquired and one play.
    EXPECT_EQ(served, 3);
    EXPECT_EQ(FailingPlayHost::played, 1);
    RpcMasterBroker::disconnectFromChild();
    EXPECT_EQ(child.wait(), 0) << child.error();
    RpcMasterBroker::doneBroker();
    RpcMasterBroker::setChildRunningProbe(nullptr);
    session().hostFilterRecord = nullptr;
    g_child = -1;
}

// A play that the host refuses is logged with the host's own message when its result carries
// one, and with the error number when it does not.
TEST(PluginRequests, AFailedPlayIsLoggedWithTheHostsMessage)
{
    RpcTest::TempFolder dir;
    for (const char* message : {"The command \"Make\" is not currently available.", ""}) {
        SCOPED_TRACE(message);
        // The message length keeps the two logs apart: thunk46.log and thunk0.log.
        const std::string log = dir.path() + "/thunk" + std::to_string(std::strlen(message)) + ".log";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("NEMRO_TEST_LOG", log.c_str(), 1);
            ::setenv("NEMRO_RPC_LOG", "1", 1);
            ::setenv("NEMRO_TEST_PLAY_MESSAGE", message, 1);
            ::execl("/proc/self/exe", "test_plugin", "--gtest_filter=PluginRequestsHidden.DISABLED_FailedPlay",
                    "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
            // Reached only if the exec fails. It leaves at once, so the copied test program
            // doesn't go on running tests, and 127 fails the parent's status check.
            std::_Exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A failed check in the restarted program gives a non-zero exit, so it is caught here
        // before the log is looked at.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string expected = *message
                                         ? std::string("S2M_ActionControlProcs_Play - Error: ") + message + "\n"
                                         : std::string("S2M_ActionControlProcs_Play - Error: -25922\n");
        // Searched for and not compared as a whole, because the log may hold other lines. The line
        // break in the expected text makes sure nothing follows the message.
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    }
}

// A second session in one process starts as the first did: whatever the first left (a fatal
// error, a channel mode, tokens, suites, log names, an open channel, a version provider) is
// gone after restartSession.
TEST(PluginSession, RestartGivesACleanSession)
{
    DataHome home;
    RpcTest::TempFolder dir;
    prepareLogFiles();
    ASSERT_NE(thunkLogPath(), nullptr);
    PluginSession& first = session();
    // From here each field gets a value other than its starting one, so that a field the restart
    // forgets shows up below.
    first.fatalError = true;
    first.channelMode = 2;
    first.hostData = 77;
    first.hostResult = -1;
    first.entrypointIndex = 1;
    handleTable().add(0x1000);
    descriptorTable().add(0x2000);
    referenceTable().add(0x3000);
    zstringTable().add(0x4000);
    first.suites[{"suite", 1}] = SuiteEntry{&first, 1};
    first.errorString[0] = 5;
    first.dumpStamp = 9;
    ASSERT_TRUE(RpcMasterBroker::initBroker(dir.path() + "/nemro-session"));
    // Noted now, because pad() is null after the restart and the id would be lost.
    const std::int32_t masterSem = RpcMasterBroker::pad()->master_semaphore_;
    setVersionInfoProvider(&pluginVersionInfo);
    ASSERT_EQ(GetVersionInfo().compare(0, 3, "[M]"), 0);

    restartSession();

    PluginSession& second = session();
    EXPECT_FALSE(second.fatalError);
    EXPECT_EQ(second.channelMode, 0);
    EXPECT_EQ(second.hostData, 0);
    EXPECT_EQ(second.hostResult, 0);
    EXPECT_EQ(second.entrypointIndex, 0);
    EXPECT_EQ(second.hostFilterRecord, nullptr);
    // The sizes are unsigned, so a sum of zero means that each of the four tables is empty.
    EXPECT_EQ(handleTable().size() + descriptorTable().size() + referenceTable().size() +
                  zstringTable().size(),
              0u);
    EXPECT_TRUE(second.suites.empty());
    EXPECT_EQ(second.errorString[0], 0);
    EXPECT_EQ(second.dumpStamp, 0u);
    EXPECT_EQ(second.machine, nullptr);
    EXPECT_EQ(second.child.pid(), 0);
    EXPECT_EQ(thunkLogPath(), nullptr);
    EXPECT_EQ(appLogPath(), nullptr);
    EXPECT_EQ(RpcMasterBroker::pad(), nullptr);
    // A System V semaphore set lives in the kernel until it is removed, so letting go of the
    // channel's memory would not be enough.
    EXPECT_FALSE(RpcTest::semaphoreSetExists(masterSem));
    EXPECT_TRUE(dir.empty());
    // The prefix changes from "[M]" to "[S]", which shows that the provider set above is no longer
    // asked.
    EXPECT_EQ(GetVersionInfo().compare(0, 3, "[S]"), 0);
}

}  // namespace ThunkPartsTestLocal
#undef CHILD_CHECK
