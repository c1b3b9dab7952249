// The emulated host callbacks: which services ask the plug-in, and how often.

#include "FakeMaster.h"

#include "RPC/glue/GlueRecord.h"
#include "RPC/glue/HostExchange.h"

#include <boost/property_tree/info_parser.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace Nemro::RPC;
using GlueTest::FakeMaster;
namespace PI = Nemro::Platform;

namespace {

constexpr std::uint64_t TextHandle = 0x7000;

// Locks the handle twice, changes its copy, unlocks twice; then exercises the services that
// are answered without the plug-in. The result packs the checks that can only be made here.
void callbacksEntry(std::int16_t selector, void* record, std::intptr_t*, std::int16_t* result)
{
    auto* r = static_cast<PI::FilterRecord*>(record);
    if (selector != PI::filterSelectorStart)
        return;
    int failures = 0;
    PI::Handle h = reinterpret_cast<PI::Handle>(std::uintptr_t(TextHandle));
    const PI::HandleProcs* hp = r->handleProcs;
    PI::Ptr a = hp->lockProc(h, 0);
    PI::Ptr b = hp->lockProc(h, 0);
    failures += a != b || std::memcmp(a, "hello", 5) != 0;
    a[0] = 'J';
    hp->unlockProc(h);
    hp->unlockProc(h);

    // The suite's SetLock reports whether the handle was locked before.
    const PI::PSHandleSuite2* suite = nullptr;
    failures += r->sSPBasic->AcquireSuite(PI::kPSHandleSuite, 2, reinterpret_cast<const void**>(&suite)) != 0;
    PI::Ptr p = nullptr;
    PI::Boolean was = 1;
    suite->SetLock(h, 1, &p, &was);
    failures += was != 0;
    suite->SetLock(h, 1, &p, &was);
    failures += was != 1;
    suite->SetLock(h, 0, nullptr, nullptr);
    suite->SetLock(h, 0, nullptr, nullptr);

    // Answered here, nothing sent.
    const void* none = reinterpret_cast<const void*>(1);
    failures += r->sSPBasic->AcquireSuite(PI::kASZStringSuite, 2, &none) != PI::kSPSuiteNotFoundError;
    failures += none != reinterpret_cast<const void*>(1);
    hp->disposeProc(reinterpret_cast<PI::Handle>(std::uintptr_t(0x44000000)));
    hp->disposeProc(reinterpret_cast<PI::Handle>(std::uintptr_t(0x44448888)));
    hp->disposeProc(reinterpret_cast<PI::Handle>(std::uintptr_t(0x44888888)));
    PI::ColorServicesInfo info{};
    info.infoSize = sizeof info;
    info.selector = 4;
    failures += r->colorServices(&info) != PI::paramErr;
    failures += r->colorServices(nullptr) != PI::paramErr;
    failures += r->bufferProcs->spaceProc() != 33554432;
    PI::BufferID buffer = nullptr;
    failures += r->bufferProcs->allocateProc(100, &buffer) != 0 || r->bufferProcs->lockProc(buffer, 0) != reinterpret_cast<PI::Ptr>(buffer);
    r->bufferProcs->freeProc(buffer);
    *result = static_cast<std::int16_t>(failures);
}

TEST(EmulatedCallbacks, HandleIsReadAtFirstLockAndWrittenAtLastUnlock)
{
    FakeMaster master;
    master.image.init(4, 4, 1, 1);
    master.handles[TextHandle] = "hello";
    ASSERT_TRUE(master.start(&callbacksEntry));
    Msg_FilterRecordChanges changes;
    ASSERT_TRUE(master.runSelector(M2S_Start, master.snapshot(PI::plugInModeGrayScale), &changes));
    EXPECT_EQ(changes.result, 0);
    EXPECT_EQ(master.handles[TextHandle], "Jello");
    const std::vector<std::uint32_t> expected = {
        S2M_GetPIHandleSize, S2M_LoadHandleMemory, S2M_StoreHandleMemory, // lock, lock, unlock, unlock
        S2M_AcquireOrReleaseSuite,                                        // the handle suite
        S2M_GetPIHandleSize, S2M_LoadHandleMemory, S2M_StoreHandleMemory, // SetLock twice each way
    };
    EXPECT_EQ(master.requests, expected);
    EXPECT_EQ(master.lastSuiteName, PI::kPSHandleSuite);
    master.stop();
    EXPECT_EQ(master.finish(), 0);
}

constexpr std::uint64_t ProfileHandle = 0x7100;

// Records a text parameter from a host handle and reads the host's profile bytes; the result
// is the number of profile bytes read.
void changingSizeEntry(std::int16_t selector, void* record, std::intptr_t*, std::int16_t* result)
{
    auto* r = static_cast<PI::FilterRecord*>(record);
    if (selector != PI::filterSelectorStart || !r->descriptorParameters)
        return;
    PI::PIDescriptorParameters* dp = r->descriptorParameters;
    PI::PIWriteDescriptor w = dp->writeDescriptorProcs->openWriteDescriptorProc();
    dp->writeDescriptorProcs->putTextProc(w, 0x54657874, reinterpret_cast<PI::Handle>(std::uintptr_t(TextHandle)));
    PI::PIDescriptorHandle written = nullptr;
    dp->writeDescriptorProcs->closeWriteDescriptorProc(w, &written);
    Nemro::Host::setFilterRecord(r);
    *result = static_cast<std::int16_t>(Nemro::Host::hostProfileData().size());
    Nemro::Host::setFilterRecord(nullptr);
}

// A host that tells a larger size first and then, when the handle is locked, its true one: only
// the bytes that arrived are used (reading on would leave the local copy).
TEST(EmulatedCallbacks, HandleBytesAreBoundedByTheLocalCopyWhenTheSizeChanges)
{
    FakeMaster master;
    master.image.init(4, 4, 1, 1);
    master.handles[TextHandle] = "hello";
    master.handles[ProfileHandle] = "acspXYZ";
    master.sizeAnswers = {3000, 5, 4000, 7};
    ASSERT_TRUE(master.start(&changingSizeEntry));
    Msg_FilterRecord snap = master.snapshot(PI::plugInModeGrayScale);
    snap.hasDescriptorParameters = 1;
    snap.iCCprofileData = ProfileHandle;
    snap.iCCprofileSize = 4000;
    Msg_FilterRecordChanges changes;
    ASSERT_TRUE(master.runSelector(M2S_Start, snap, &changes));
    EXPECT_EQ(changes.result, 7);
    ASSERT_TRUE(master.wroteParameters);
    boost::property_tree::ptree tree;
    std::istringstream in(master.writtenParameters);
    boost::property_tree::read_info(in, tree);
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree.begin()->second.get<std::string>("v"), "hello");
    EXPECT_EQ(master.handles[TextHandle], "hello");
    master.stop();
    EXPECT_EQ(master.finish(), 0);
}

constexpr std::uint64_t TitleHandle = 0x7200;

// Reads the host document's title; the result is the number of its bytes.
void titleEntry(std::int16_t selector, void* record, std::intptr_t*, std::int16_t* result)
{
    if (selector != PI::filterSelectorStart)
        return;
    const std::string title = Nemro::Host::hostDocumentTitle(static_cast<PI::FilterRecord*>(record));
    *result = title == "title" ? 5 : static_cast<std::int16_t>(-static_cast<int>(title.size()));
}

// The same for the document's title: a host telling 3,000 bytes first and 5 at the lock gives
// the five bytes of the copy and reads nothing past it.
TEST(EmulatedCallbacks, TheTitleIsBoundedByTheLocalCopyWhenTheSizeChanges)
{
    for (const std::vector<std::int32_t>& answers : {std::vector<std::int32_t>{3000, 5}, std::vector<std::int32_t>{}}) {
        SCOPED_TRACE(answers.empty() ? "one size" : "3000 then 5");
        FakeMaster master;
        master.image.init(4, 4, 1, 1);
        master.handles[TitleHandle] = "title";
        master.properties[PI::propTitle] = TitleHandle;
        master.sizeAnswers = answers;
        ASSERT_TRUE(master.start(&titleEntry));
        Msg_FilterRecord snap = master.snapshot(PI::plugInModeGrayScale);
        Msg_FilterRecordChanges changes;
        ASSERT_TRUE(master.runSelector(M2S_Start, snap, &changes));
        EXPECT_EQ(changes.result, 5);
        master.stop();
        EXPECT_EQ(master.finish(), 0);
    }
}

TEST(EmulatedCallbacks, AbsentHostServicesAreNullButCoreProceduresAreSet)
{
    Msg_FilterRecord snap;
    snap.hasHandleProcs = 0;
    snap.imageSizeH = snap.imageSizeV = 4;
    Nemro::Glue::initFilterRecord(snap);
    PI::FilterRecord* r = Nemro::Glue::emulatedRecord();
    EXPECT_EQ(r->handleProcs, nullptr);
    EXPECT_EQ(r->descriptorParameters, nullptr);
    EXPECT_NE(r->advanceState, nullptr);
    EXPECT_NE(r->abortProc, nullptr);
    EXPECT_NE(r->progressProc, nullptr);
    EXPECT_NE(r->bufferProcs, nullptr);
    EXPECT_NE(r->getPropertyObsolete, nullptr);

    snap.hasDescriptorParameters = 1;
    snap.descriptor = 0;
    Nemro::Glue::initFilterRecord(snap);
    ASSERT_NE(r->descriptorParameters, nullptr);
    EXPECT_EQ(r->descriptorParameters->descriptor, nullptr);

    Msg_FilterRecordChanges changes;
    r->errorString = nullptr;
    Nemro::Glue::initFilterRecordChanges(changes);
    for (unsigned char c : changes.errorString)
        ASSERT_EQ(c, 0);
}

} // namespace
