// The transform cache: one shared transform per request, defaults as part of the key, the
// clean-up at 51 entries, rebuilding and dropping on ProfileChanged, and transforms in use by
// row processors surviving every purge (run under the ASan build as well).
#include <thread>
#include <vector>

#include <QMetaMethod>
#include <gtest/gtest.h>

#include "MessageCapture.h"
#include "RegistryTestSupport.h"
#include "cmm/ManagerCMM_XForm.h"
#include "cmm/XFormProcessing.h"

using namespace Nemro;
using namespace Nemro::CMM;
using namespace Nemro::CMM::Test;
using Nemro::CMM::cManagerCMM_XForm;
using Nemro::CMM::GetXFormProcessing;
using Nemro::CMM::ManagerCMM_Profile;
using Nemro::CMM::ManagerCMM_XForm;

namespace {

const auto kDefaultIntent = icRenderingIntent(0xFFFFFFFF);
const QFlags<eXForm_Flags> kDefaultFlags(int(0xFFFFFFFF));
const QFlags<eXForm_Flags> kNoPrecalc(XForm_NoPrecalc);

cManagerCMM_XForm& Cache()
{
    cManagerCMM_XForm* c = ManagerCMM_XForm();
    EXPECT_NE(c, nullptr);
    return *c;
}

cProfile::ptr_t Named(const char* name) { return ManagerCMM_Profile()->Get(QString::fromLatin1(name)); }

// RGB codes that differ in sample type, extra channels and order: many distinct keys.
std::vector<unsigned> RGBCodes()
{
    std::vector<unsigned> codes;
    for (unsigned bytes : {1u, 2u, 0u})
        for (unsigned extra : {0u, 1u, 2u})
            for (unsigned order : {0u, 0x400u, 0x800u, 0xC00u}) codes.push_back(PF_Make(PF_SpaceRGB, 3, extra, bytes, order));
    return codes;  // 36
}

struct XFormChanges {
    explicit XFormChanges(cManagerCMM_XForm& cache)
    {
        c = QObject::connect(&cache, &cManagerCMM_XForm::XFormChanged,
                             [this](cXForm::ptr_t n, cXForm::ptr_t o) { list.push_back({n, o}); });
    }
    ~XFormChanges() { QObject::disconnect(c); }
    QMetaObject::Connection c;
    std::vector<std::pair<cXForm::ptr_t, cXForm::ptr_t>> list;
};

class XFormCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList()));
        ManagerCMM_Profile()->NotifyDisplayChanged();
        Cache().Cleanup();
    }
};

TEST_F(XFormCache, MetaObjectNamesTheStorageClassWithItsSignalAndSlots)
{
    cManagerCMM_XForm& cache = Cache();
    const QMetaObject* mo = cache.metaObject();
    EXPECT_STREQ(mo->className(), "Nemro::DataStorage::cManagerCMM_XForm");
    EXPECT_EQ(cache.qt_metacast("Nemro::DataStorage::cManagerCMM_XForm"), static_cast<void*>(&cache));
    ASSERT_EQ(mo->methodCount() - mo->methodOffset(), 3);
    const char* const methods[] = {"XFormChanged(Nemro::CMM::cXForm::ptr_t,Nemro::CMM::cXForm::ptr_t)", "Cleanup()",
                                   "ProfileChanged(Nemro::CMM::cProfile::ptr_t,Nemro::CMM::cProfile::ptr_t)"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mo->method(mo->methodOffset() + i).methodSignature(), QByteArray(methods[i])) << i;
    EXPECT_EQ(mo->method(mo->methodOffset()).methodType(), QMetaMethod::Signal);
    EXPECT_EQ(mo->method(mo->methodOffset() + 2).methodType(), QMetaMethod::Slot);
}

TEST_F(XFormCache, TheSameRequestGivesTheSameTransform)
{
    const cProfile::ptr_t srgb = Named("*sRGB"), lab = Named("*Lab");
    const cXForm::ptr_t a = Cache().Get(srgb, 0x60019, lab, 0x4001A, nullptr, kDefaultIntent, kDefaultIntent, kDefaultFlags);
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->routine);
    EXPECT_EQ(a->inputFormat, 0x60019u);
    EXPECT_EQ(a->outputFormat, 0x4001Au);
    const cXForm::ptr_t b = Cache().Get(srgb, 0x60019, lab, 0x4001A, nullptr, kDefaultIntent, kDefaultIntent, kDefaultFlags);
    EXPECT_EQ(a.get(), b.get());
    // A proofing intent without a proofing profile is the default.
    const cXForm::ptr_t c = Cache().Get(srgb, 0x60019, lab, 0x4001A, nullptr, kDefaultIntent, icRelativeColorimetric, kDefaultFlags);
    EXPECT_EQ(a.get(), c.get());
    // Asking for the default intent and giving it are two keys.
    const cXForm::ptr_t d = Cache().Get(srgb, 0x60019, lab, 0x4001A, nullptr, icPerceptual, kDefaultIntent, kDefaultFlags);
    ASSERT_TRUE(d);
    EXPECT_NE(a.get(), d.get());
    // Another code, another transform.
    const cXForm::ptr_t e = Cache().Get(srgb, 0x60099, lab, 0x4001A, nullptr, kDefaultIntent, kDefaultIntent, kDefaultFlags);
    EXPECT_NE(a.get(), e.get());
    // The same profile loaded twice (two objects) gives two entries.
    const QByteArray bytes = MakeLcmsProfile(eLcmsProfile::sRGB);
    const cProfile::ptr_t one = LoadOurs(bytes), two = LoadOurs(bytes);
    const cXForm::ptr_t f = Cache().Get(one, 0x60019, lab, 0x4001A, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc);
    const cXForm::ptr_t g = Cache().Get(two, 0x60019, lab, 0x4001A, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc);
    ASSERT_TRUE(f && g);
    EXPECT_NE(f.get(), g.get());
}

TEST_F(XFormCache, ATransformThatCannotBeBuiltIsNotCached)
{
    MessageCapture quiet;
    const int before = Cache().Count();
    // A Gray profile does not fit an RGB code.
    EXPECT_FALSE(Cache().Get(Named("*Gray22"), 0x60019, Named("*sRGB"), 0x60019, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc));
    EXPECT_FALSE(Cache().Get(nullptr, 0x60019, Named("*sRGB"), 0x60019, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc));
    EXPECT_EQ(Cache().Count(), before);
}

TEST_F(XFormCache, CleanupAt51RemovesOnlyTransformsNobodyElseHolds)
{
    const cProfile::ptr_t srgb = Named("*sRGB"), adobe = LoadOurs(MakeLcmsProfile(eLcmsProfile::RGBGamma18));
    ASSERT_TRUE(adobe);
    std::vector<cXForm::ptr_t> held;
    int unheld = 0;
    for (unsigned in : RGBCodes()) {
        for (unsigned out : {0x60019u, 0x6009Au}) {
            if (Cache().Count() >= 51) break;
            cXForm::ptr_t x = Cache().Get(srgb, in, adobe, out, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc);
            ASSERT_TRUE(x);
            if (Cache().Count() % 2) held.push_back(x);
            else ++unheld;
        }
    }
    ASSERT_EQ(Cache().Count(), 51);
    ASSERT_GT(unheld, 0);
    // A miss first removes the unheld ones, then appends.
    const cXForm::ptr_t extra = Cache().Get(adobe, 0x60019, srgb, 0x60019, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc);
    ASSERT_TRUE(extra);
    EXPECT_EQ(Cache().Count(), 51 - unheld + 1);
    // With every entry held elsewhere, a miss appends past 51.
    held.push_back(extra);
    while (Cache().Count() < 51) {
        static unsigned k = 0;
        const std::vector<unsigned> codes = RGBCodes();
        held.push_back(Cache().Get(adobe, codes[k % codes.size()], srgb, 0x6001A, nullptr, icRenderingIntent(k / codes.size() % 4),
                                   kDefaultIntent, kNoPrecalc));
        ++k;
    }
    held.push_back(Cache().Get(adobe, 0x60019, srgb, 0x60099, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc));
    EXPECT_EQ(Cache().Count(), 52);
    held.clear();
    Cache().Cleanup();
    EXPECT_EQ(Cache().Count(), 1);  // `extra`
}

// A processor keeps its transform when the cache lets go of it: the display profile changes
// (the entry is rebuilt, then dropped) and the cache is cleaned. ASan checks the accesses.
TEST_F(XFormCache, ATransformInUseSurvivesPurges)
{
    QTemporaryDir dir;
    const QString first = WriteFile(dir, "first.icc", MakeLcmsProfile(eLcmsProfile::RGBGamma18));
    const QString second = WriteFile(dir, "second.icc", MakeLcmsProfile(eLcmsProfile::sRGB));
    ScopedDisplayProfiles display({first});
    SmartPtr<cProcessing> proc;
    const cXForm* raw = nullptr;
    {
        const cXForm::ptr_t x =
            Cache().Get(Named("*sRGB"), 0x60099, Named("*SCREEN0"), 0x60099, nullptr, kDefaultIntent, kDefaultIntent, kDefaultFlags);
        ASSERT_TRUE(x);
        raw = x.get();
        proc = GetXFormProcessing(x.get());
        ASSERT_TRUE(proc);
        EXPECT_EQ(raw->refCount(), 3);
    }
    const unsigned char src[8] = {10, 20, 30, 40, 200, 100, 50, 255};
    unsigned char before[8] = {}, after[8] = {};
    proc->Process(src, before, 2);

    // The clean-up at 51 entries leaves a transform in use in place.
    std::vector<cXForm::ptr_t> fill;
    for (unsigned in : RGBCodes())
        for (unsigned out : {0x60019u, 0x6001Au}) fill.push_back(Cache().Get(Named("*sRGB"), in, Named("*XYZ"), out | 0, nullptr,
                                                                               kDefaultIntent, kDefaultIntent, kNoPrecalc));
    fill.clear();
    Cache().Cleanup();
    EXPECT_EQ(Cache().Count(), 1);
    EXPECT_EQ(raw->refCount(), 2);

    // A new display profile: the entry is rebuilt, the rebuilt one nobody took is removed.
    Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList{second}));
    ManagerCMM_Profile()->NotifyDisplayChanged();
    for (int i = 0; i < 3; ++i) Cache().Cleanup();
    EXPECT_EQ(Cache().Count(), 0);
    EXPECT_EQ(proc->transform, raw);
    EXPECT_EQ(raw->refCount(), 1);  // only the processor
    proc->Process(src, after, 2);
    EXPECT_EQ(std::vector<unsigned char>(before, before + 8), std::vector<unsigned char>(after, after + 8));
    proc = nullptr;
}

// While the display has no profile of its own, "*SCREEN0" is the "*sRGB" object. A display
// profile that appears replaces it under "*SCREEN0" only: transforms from "*sRGB" stay as they are.
TEST_F(XFormCache, ADisplayProfileReplacingTheFallbackLeavesSRGBTransforms)
{
    ASSERT_EQ(Named("*SCREEN0").get(), Named("*sRGB").get());
    const cXForm::ptr_t x = Cache().Get(Named("*sRGB"), 0x60019, Named("*Lab"), 0x4001A, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc);
    ASSERT_TRUE(x);
    QTemporaryDir dir;
    const QString gray = WriteFile(dir, "gray.icc", MakeLcmsProfile(eLcmsProfile::Gray18));
    XFormChanges changes(Cache());
    ScopedDisplayProfiles display({gray});
    EXPECT_TRUE(changes.list.empty());
    EXPECT_EQ(Cache().Get(Named("*sRGB"), 0x60019, Named("*Lab"), 0x4001A, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc).get(),
              x.get());
}

TEST_F(XFormCache, ProfileChangedRebuildsOrDropsTheEntriesOfTheOldProfile)
{
    QTemporaryDir dir;
    const QString rgb = WriteFile(dir, "rgb.icc", MakeLcmsProfile(eLcmsProfile::RGBGamma18));
    const QString gray = WriteFile(dir, "gray.icc", MakeLcmsProfile(eLcmsProfile::Gray18));
    Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList{rgb}));
    ManagerCMM_Profile()->NotifyDisplayChanged();
    const cProfile::ptr_t screen = Named("*SCREEN0");
    ASSERT_EQ(screen->colorSpace, icSigRgbData);

    // Two entries use the display profile, one does not.
    cXForm::ptr_t a = Cache().Get(Named("*sRGB"), 0x60019, screen, 0x60019, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc);
    cXForm::ptr_t b = Cache().Get(screen, 0x6001A, Named("*Lab"), 0x4001A, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc);
    cXForm::ptr_t c = Cache().Get(Named("*sRGB"), 0x60019, Named("*Lab"), 0x40019, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc);
    ASSERT_TRUE(a && b && c);

    {
        // Same colour space and class: rebuilt with the new profile, announced once per entry.
        XFormChanges changes(Cache());
        ManagerCMM_Profile()->NotifyDisplayChanged();
        ASSERT_EQ(changes.list.size(), 2u);
        EXPECT_EQ(changes.list[0].second.get(), a.get());
        EXPECT_EQ(changes.list[1].second.get(), b.get());
        for (const auto& change : changes.list) {
            ASSERT_TRUE(change.first);
            EXPECT_TRUE(change.first->routine);
        }
        // Rebuilt entries that nobody took are gone; asking again builds from the new profile.
        const cXForm::ptr_t again =
            Cache().Get(Named("*sRGB"), 0x60019, Named("*SCREEN0"), 0x60019, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc);
        EXPECT_NE(again.get(), a.get());
    }
    // The recorder held the rebuilt transforms; now only the cache does.
    Cache().Cleanup();
    a = Cache().Get(Named("*sRGB"), 0x60019, Named("*SCREEN0"), 0x60019, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc);
    const int before = Cache().Count();
    {
        // Another colour space: the entry is dropped and removed.
        XFormChanges changes(Cache());
        MessageCapture quiet;
        Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList{gray}));
        ManagerCMM_Profile()->NotifyDisplayChanged();
        ASSERT_EQ(changes.list.size(), 1u);
        EXPECT_FALSE(changes.list[0].first);
        EXPECT_EQ(changes.list[0].second.get(), a.get());
        EXPECT_EQ(Cache().Count(), before - 1);
    }
    // Registering null over a name drops every transform.
    ManagerCMM_Profile()->Register("*TestDrop", Named("*sRGB"));
    {
        XFormChanges changes(Cache());
        const int count = Cache().Count();
        ManagerCMM_Profile()->Register("*TestDrop", nullptr);
        EXPECT_EQ(int(changes.list.size()), count);
        for (const auto& change : changes.list) EXPECT_FALSE(change.first);
        EXPECT_EQ(Cache().Count(), 0);
    }
    // The transforms handed out before stay usable.
    EXPECT_TRUE(c->routine);
}

// A name that held no profile gets one: the replaced profile is null, which every entry without
// a proofing profile "uses". Such entries stay exactly as they are (no proofing profile is
// slipped into them) and the null slot is reported.
TEST_F(XFormCache, ANameThatHeldNoProfileLeavesEntriesWithoutProofingAlone)
{
    const cXForm::ptr_t held =
        Cache().Get(Named("*sRGB"), 0x60019, Named("*Lab"), 0x4001A, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc);
    ASSERT_TRUE(held);
    ManagerCMM_Profile()->Register("*TestWasEmpty", nullptr);
    XFormChanges changes(Cache());
    MessageCapture capture;
    ManagerCMM_Profile()->Register("*TestWasEmpty", Named("*LabD65"));
    EXPECT_TRUE(changes.list.empty());
    EXPECT_TRUE(capture.contains("fnXForm_Profiles: proofing profile is null\n")) << capture.messages().join("|").toStdString();
    EXPECT_EQ(Cache().Get(Named("*sRGB"), 0x60019, Named("*Lab"), 0x4001A, nullptr, kDefaultIntent, kDefaultIntent, kNoPrecalc).get(),
              held.get());
    EXPECT_FALSE(held->previewLUT.IsValid());
}

// Several threads ask for one transform and convert rows at once: one shared transform, the
// same pixels as on the main thread.
TEST_F(XFormCache, ThreadsShareOneTransformAndConvertAtOnce)
{
    std::vector<unsigned char> row(256 * 3);
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>(i * 37 + i / 3);
    const cProfile::ptr_t srgb = Named("*sRGB"), lab = Named("*Lab");
    const cXForm::ptr_t x = Cache().Get(srgb, 0x60019, lab, 0x40019, nullptr, kDefaultIntent, kDefaultIntent, kDefaultFlags);
    ASSERT_TRUE(x);
    std::vector<unsigned char> expected(row.size());
    GetXFormProcessing(x.get())->Process(row.data(), expected.data(), 256);

    constexpr int kThreads = 4;
    std::vector<std::vector<unsigned char>> results(kThreads, std::vector<unsigned char>(row.size()));
    std::vector<const cXForm*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const cXForm::ptr_t mine = Cache().Get(srgb, 0x60019, lab, 0x40019, nullptr, kDefaultIntent, kDefaultIntent, kDefaultFlags);
                seen[size_t(t)] = mine.get();
                const SmartPtr<cProcessing> proc = GetXFormProcessing(mine.get());
                proc->Process(row.data(), results[size_t(t)].data(), 256);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(seen[size_t(t)], x.get());
        EXPECT_EQ(results[size_t(t)], expected);
    }
}

// The whole road: a cached transform run by the factory's processor agrees with lcms2.
TEST_F(XFormCache, ProcessorOfACachedTransformAgreesWithLcms2)
{
    const QByteArray srgbBytes = MakeLcmsProfile(eLcmsProfile::sRGB);
    const cProfile::ptr_t srgb = LoadOurs(srgbBytes);
    ASSERT_TRUE(srgb);
    const cXForm::ptr_t x = Cache().Get(srgb, 0x60019, Named("*Lab"), 0x40019, nullptr, kDefaultIntent, kDefaultIntent, kDefaultFlags);
    ASSERT_TRUE(x);
    const SmartPtr<cProcessing> proc = GetXFormProcessing(x.get());
    ASSERT_TRUE(proc);

    std::vector<unsigned char> row;
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51) row.insert(row.end(), {static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b)});
    const int count = int(row.size() / 3);
    std::vector<unsigned char> ours(row.size()), theirs(row.size());
    proc->Process(row.data(), ours.data(), count);

    cmsHPROFILE in = cmsOpenProfileFromMem(srgbBytes.constData(), cmsUInt32Number(srgbBytes.size()));
    cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, lab, TYPE_Lab_8, INTENT_PERCEPTUAL, 0);
    ASSERT_NE(t, nullptr);
    cmsDoTransform(t, row.data(), theirs.data(), cmsUInt32Number(count));
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(in);
    for (size_t i = 0; i < ours.size(); ++i) EXPECT_NEAR(ours[i], theirs[i], 2) << "sample " << i;
}

}  // namespace
