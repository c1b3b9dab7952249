// The view's texture processors: the pair is chosen from the transform's input code alone.
#include <typeinfo>

#include <gtest/gtest.h>

#include "cmm/MessageCapture.h"
#include "cmm/TestXForm.h"
#include "cmm/XFormProcessing.h"
#include "gpu/TextureProcessing.h"

using namespace Nemro;
using namespace Nemro::CMM;
namespace SDetail = Nemro::CMM::CMMDetail;

namespace {

TEST(TextureProcessing, ChoosesThePairByTheInputCode)
{
    struct Case {
        unsigned in;       // the transform's input code
        unsigned pairIn;   // the input code of the chosen pair
        unsigned pairOut;  // its texture code
    } const cases[] = {
        {0x60019, 0x60019, 0x60419}, {0x60099, 0x60099, 0x60C99}, {0x4001A, 0x4001A, 0x60419},
        {0x50088, 0x50088, 0x60C99}, {0x800A2, 0x800A2, 0x60C99}, {0x80020, 0x80020, 0x60419},
        {0x60119, 0x60099, 0x60C99},  // two extra channels: the one-extra pair
        {0x6001B, 0x60018, 0x60419},  // a byte field other than 1 and 2 takes the float pair
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.in);
        cXForm::ptr_t x(new CMM::Test::TestXForm(c.in, 0x60419));
        SmartPtr<cProcessing> proc = GPU::GetXFormForTextures(x.get());
        ASSERT_TRUE(proc);
        SmartPtr<cProcessing> expected(SDetail::FindStaticProcessing(c.pairIn, c.pairOut)(x.get()));
        EXPECT_EQ(typeid(*proc), typeid(*expected));
        EXPECT_EQ(x->refCount(), 3);  // the test, and both processors
    }
}

TEST(TextureProcessing, RefusesOtherSpacesAndUnusableTransforms)
{
    for (unsigned in : {0x30019u, 0x70019u, 0x19u}) {
        cXForm::ptr_t x(new CMM::Test::TestXForm(in, 0x60419));
        EXPECT_FALSE(GPU::GetXFormForTextures(x.get())) << std::hex << in;
    }
    CMM::Test::MessageCapture capture;
    cXForm::ptr_t invalid(new cXForm);
    EXPECT_FALSE(GPU::GetXFormForTextures(invalid.get()));
    EXPECT_FALSE(GPU::GetXFormForTextures(nullptr));
    EXPECT_TRUE(capture.contains("XForm not valid\n"));
}

TEST(TextureProcessing, WritesBGRA)
{
    cXForm::ptr_t x(new CMM::Test::TestXForm(0x6009A, 0x60C99));
    SmartPtr<cProcessing> proc = GPU::GetXFormForTextures(x.get());
    ASSERT_TRUE(proc);
    // A routine that mixes words: compare against the generic processor of the same codes.
    SmartPtr<cProcessing> generic(new CMM::cDefCMMProcessing(x.get()));
    const unsigned short src[8] = {0, 1000, 65535, 32768, 65535, 0, 12345, 65535};
    unsigned char a[8] = {}, b[8] = {1};
    proc->Process(src, a, 2);
    generic->Process(src, b, 2);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i], b[i]) << i;
    EXPECT_EQ(a[3], 127);  // alpha 32768 -> (32768 + 127) / 257, truncated
}

}  // namespace
