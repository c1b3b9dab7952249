// Pixel storage counts profiles and palettes through the RefCounted<> base reached from a plain
// object pointer; that is only sound while the base lies at the start of the object.
#include <gtest/gtest.h>

#include "cmm/Profile.h"
#include "datastorage/pixels/DataPalette.h"
#include "datastorage/foundation/ForeignHandles.h"

using namespace Nemro;

TEST(ForeignHandles, CountedBaseStartsTheObject)
{
    const CMM::cProfile::ptr_t profile = CMM::cProfile::Create_sRGB();
    ASSERT_TRUE(profile);
    EXPECT_EQ(static_cast<const void*>(static_cast<const RefCounted<>*>(profile.get())),
              static_cast<const void*>(profile.get()));
    DataStorage::DataPalette palette;
    EXPECT_EQ(static_cast<const void*>(static_cast<const RefCounted<>*>(&palette)),
              static_cast<const void*>(&palette));
}

TEST(ForeignHandles, HandlesCountAndReleaseThroughTheHooks)
{
    CMM::cProfile::ptr_t profile = CMM::cProfile::Create_sRGB();
    const int before = profile->refCount();
    {
        DataStorage::ProfilePtr other = profile;
        EXPECT_EQ(profile->refCount(), before + 1);
    }
    EXPECT_EQ(profile->refCount(), before);
}
