// Row processors made for transforms: every static pair against the generic processor on the
// same rows, the factory's choice, the edge cases of the static loop and the transform's
// lifetime.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "MessageCapture.h"
#include "TestXForm.h"
#include "cmm/XFormProcessing.h"

using namespace Nemro;
using namespace Nemro::CMM;
using namespace Nemro::CMM::Test;
using Nemro::CMM::cDefCMMProcessing;
using Nemro::CMM::GetXFormProcessing;
namespace SDetail = Nemro::CMM::CMMDetail;

namespace {

std::vector<SDetail::sStaticPair> AllPairs()
{
    std::vector<SDetail::sStaticPair> all;
    for (SDetail::sStaticPairs part : {SDetail::StaticPairs8(), SDetail::StaticPairs16(), SDetail::StaticPairsFloat(), SDetail::StaticPairsTexture()})
        all.insert(all.end(), part.pairs, part.pairs + part.count);
    return all;
}

// A row of `count` pixels of `code` with random samples and the edge values of its type.
std::vector<unsigned char> RandomRow(unsigned code, int count, std::mt19937& rng)
{
    const cColorFormat f(code);
    const int samples = f.samples() * count;
    std::vector<unsigned char> row(size_t(f.pixelSize()) * size_t(count));
    for (int i = 0; i < samples; ++i) {
        const unsigned r = rng();
        if (f.bytesField() == 1) {
            static const unsigned char edges[] = {0, 1, 127, 128, 254, 255};
            row[size_t(i)] = (r & 3) == 0 ? edges[(r >> 2) % 6] : static_cast<unsigned char>(r >> 8);
        } else if (f.bytesField() == 2) {
            static const unsigned short edges[] = {0, 1, 0x7F80, 0x8000, 0x8080, 0xFF00, 0xFF01, 0xFFFE, 0xFFFF};
            const unsigned short v = (r & 3) == 0 ? edges[(r >> 2) % 9] : static_cast<unsigned short>(r >> 8);
            std::memcpy(&row[2 * size_t(i)], &v, 2);
        } else {
            static const float edges[] = {-0.25f, 0.0f, 7.62e-6f, 7.63e-6f, 0.5f, 128.0f / 255.0f, 1.0f, 1.00390625f, 1.5f,
                                          std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e10f};
            const float v = (r & 3) == 0 ? edges[(r >> 2) % 12] : float(r >> 8) / float(1u << 24) * 1.1f - 0.05f;
            std::memcpy(&row[4 * size_t(i)], &v, 4);
        }
    }
    return row;
}

TEST(StaticProcessing, ThePairsAreExactlyTheFamily)
{
    const std::vector<SDetail::sStaticPair> all = AllPairs();
    ASSERT_EQ(all.size(), 344u);
    std::set<std::pair<unsigned, unsigned>> unique;
    int integer = 0, floating = 0, texture = 0;
    for (const SDetail::sStaticPair& p : all) {
        unique.insert({p.input, p.output});
        EXPECT_NE(p.make, nullptr);
        const unsigned bi = PF_Bytes(p.input), bo = PF_Bytes(p.output);
        if (p.output == 0x60419 || p.output == 0x60C99) {
            ++texture;
            EXPECT_EQ(PF_Extra(p.input) == 1, p.output == 0x60C99) << std::hex << p.input;
        } else if (bi == 0) {
            ++floating;
            EXPECT_EQ(bo, 0u);
        } else {
            ++integer;
            EXPECT_TRUE(bo == 1 || bo == 2);
        }
        EXPECT_EQ(PF_Order(p.input), 0u);
    }
    EXPECT_EQ(unique.size(), 344u);
    EXPECT_EQ(integer, 256);
    EXPECT_EQ(floating, 64);
    EXPECT_EQ(texture, 24);
}

// Every pair writes exactly what the generic processor writes for the same codes and rows.
TEST(StaticProcessing, EveryPairMatchesTheGenericProcessor)
{
    std::mt19937 rng(20240517);
    constexpr int kCount = 41;
    for (const SDetail::sStaticPair& p : AllPairs()) {
        SCOPED_TRACE(testing::Message() << std::hex << "pair 0x" << p.input << " -> 0x" << p.output);
        cXForm::ptr_t x(new TestXForm(p.input, p.output));
        SmartPtr<cProcessing> fixed(p.make(x.get()));
        SmartPtr<cProcessing> generic(new cDefCMMProcessing(x.get()));
        const std::vector<unsigned char> src = RandomRow(p.input, kCount, rng);
        const size_t outSize = size_t(cColorFormat(p.output).pixelSize()) * kCount;
        std::vector<unsigned char> a(outSize, 0xA5), b(outSize, 0x5A);
        fixed->Process(src.data(), a.data(), kCount);
        generic->Process(src.data(), b.data(), kCount);
        ASSERT_EQ(a, b);
    }
}

TEST(StaticProcessing, CountOfZeroOrLessWritesNothing)
{
    for (unsigned out : {0x60099u, 0x60019u, 0x60C99u}) {
        const unsigned in = out == 0x60C99u ? 0x60099u : 0x60019u;
        auto* t = new TestXForm(in, out);
        cXForm::ptr_t x(t);
        SDetail::MakeProcessingFn make = SDetail::FindStaticProcessing(in, out);
        ASSERT_NE(make, nullptr);
        SmartPtr<cProcessing> proc(make(x.get()));
        const unsigned char src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        for (int count : {0, -1, -5}) {
            unsigned char dst[8] = {9, 9, 9, 9, 9, 9, 9, 9};
            proc->Process(src, dst, count);
            for (unsigned char d : dst) EXPECT_EQ(d, 9);
        }
        EXPECT_EQ(t->calls.load(), 0);
    }
}

// An identity routine shows the sample conversions of a pair in isolation.
class IdentityXForm : public cXForm {
public:
    IdentityXForm(unsigned in, unsigned out)
    {
        inputFormat = in;
        outputFormat = out;
        routine = static_cast<Routine>(&IdentityXForm::Copy);
    }
    void Copy(unsigned short const* in, unsigned short* out) const
    {
        for (int k = 0; k < 16; ++k) out[k] = in[k];
        out[PF_Channels(outputFormat)] = 0x1234;  // junk in the output extra slot, which the loop overwrites
    }
};

template <typename T>
std::vector<T> RunStatic(unsigned in, unsigned out, const void* src, int count)
{
    cXForm::ptr_t x(new IdentityXForm(in, out));
    SmartPtr<cProcessing> proc(SDetail::FindStaticProcessing(in, out)(x.get()));
    std::vector<T> dst(size_t(cColorFormat(out).samples()) * size_t(count));
    proc->Process(src, dst.data(), count);
    return dst;
}

TEST(StaticProcessing, EdgeValuesOfTheConversions)
{
    // 8-bit RGB with alpha both ways: alpha passes, junk from the routine's extra slot is ignored.
    const unsigned char rgba[] = {0, 128, 255, 77};
    EXPECT_EQ(RunStatic<unsigned char>(0x60099, 0x60099, rgba, 1), (std::vector<unsigned char>{0, 128, 255, 77}));
    // Into 16-bit: 0, 128, 255 are 0, 32896, 65535.
    EXPECT_EQ(RunStatic<unsigned short>(0x60099, 0x6009A, rgba, 1), (std::vector<unsigned short>{0, 32896, 65535, 77 * 257}));
    // 16-bit words packed to 8 bits: (w + 127) / 257.
    const unsigned short words[] = {129, 130, 386, 387, 65535, 0};
    EXPECT_EQ(RunStatic<unsigned char>(0x6001A, 0x60019, words, 2), (std::vector<unsigned char>{0, 1, 1, 2, 255, 0}));
    // No alpha in, alpha out: full alpha in every sample type.
    const unsigned char rgb[] = {10, 20, 30, 40, 50, 60};
    EXPECT_EQ(RunStatic<unsigned char>(0x60019, 0x60099, rgb, 2), (std::vector<unsigned char>{10, 20, 30, 255, 40, 50, 60, 255}));
    EXPECT_EQ(RunStatic<unsigned short>(0x60019, 0x6009A, rgb, 1)[3], 65535);
    const float rgbf[] = {0.0f, 0.5f, 1.0f};
    EXPECT_EQ(RunStatic<float>(0x60018, 0x60098, rgbf, 1)[3], 1.0f);
    // Lab 8-bit: 255 is 0xFF00 inside, and back to 255; 16-bit Lab rescales by 256/257 and back.
    const unsigned char lab8[] = {255, 128, 0};
    EXPECT_EQ(RunStatic<unsigned short>(0x40019, 0x4001A, lab8, 1), (std::vector<unsigned short>{65535, 32896, 0}));
    const unsigned short lab16[] = {0xFFFF, 0x8080, 0x8000};
    EXPECT_EQ(RunStatic<unsigned short>(0x4001A, 0x4001A, lab16, 1), (std::vector<unsigned short>{0xFFFF, 0x8080, 0x8000}));
    // Float RGB unpack clamps and rounds; 65535 packs to exactly 1.0.
    const float f[] = {-0.25f, std::numeric_limits<float>::quiet_NaN(), 1.5f};
    EXPECT_EQ(RunStatic<float>(0x60018, 0x60018, f, 1), (std::vector<float>{0.0f, 0.0f, 1.0f}));
    // Gray in, Gray with alpha out: the routine's slot 0, then the full alpha.
    const unsigned char gray[] = {100};
    EXPECT_EQ(RunStatic<unsigned char>(0x50009, 0x50089, gray, 1), (std::vector<unsigned char>{100, 255}));
    // Texture layouts: B, G, R and B, G, R, A.
    EXPECT_EQ(RunStatic<unsigned char>(0x60019, 0x60419, rgb, 1), (std::vector<unsigned char>{30, 20, 10}));
    EXPECT_EQ(RunStatic<unsigned char>(0x60099, 0x60C99, rgba, 1), (std::vector<unsigned char>{255, 128, 0, 77}));
    // CMYK with alpha: the alpha sits behind the four colour words.
    const unsigned char cmyka[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(RunStatic<unsigned char>(0x800A1, 0x800A1, cmyka, 1), (std::vector<unsigned char>{1, 2, 3, 4, 5}));
}

TEST(StaticProcessing, InPlaceEqualsSeparateRows)
{
    std::mt19937 rng(7);
    for (unsigned code : {0x60099u, 0x6009Au, 0x40099u, 0x800A1u}) {
        cXForm::ptr_t x(new TestXForm(code, code));
        SmartPtr<cProcessing> proc(SDetail::FindStaticProcessing(code, code)(x.get()));
        std::vector<unsigned char> row = RandomRow(code, 19, rng);
        std::vector<unsigned char> separate(row.size());
        proc->Process(row.data(), separate.data(), 19);
        proc->Process(row.data(), row.data(), 19);
        EXPECT_EQ(row, separate) << std::hex << code;
    }
}

TEST(XFormProcessingFactory, ChoosesTheStaticPairOrTheGenericProcessor)
{
    struct Case {
        unsigned in, out;
        bool fixed;
    } const cases[] = {
        {0x60099, 0x60099, true},  {0x60019, 0x800A2, true}, {0x6001A, 0x40019, true}, {0x50008, 0x800A0, true},
        {0x60C99, 0x60099, false},  // order bits
        {0x60099, 0x60499, false},  // order bits on the output
        {0x60019, 0x60018, false},  // float mixed with 8-bit
        {0x60119, 0x60019, false},  // two extra channels
        {0x30019, 0x60019, false},  // XYZ
        {0x60021, 0x60019, false},  // an RGB code with four colour channels has no pair of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.in << " -> " << c.out);
        cXForm::ptr_t x(new TestXForm(c.in, c.out));
        SmartPtr<cProcessing> proc = GetXFormProcessing(x.get());
        ASSERT_TRUE(proc);
        EXPECT_EQ(proc->transform, x.get());
        const bool generic = dynamic_cast<cDefCMMProcessing*>(proc.get()) != nullptr;
        EXPECT_EQ(generic, !c.fixed);
        if (c.fixed) {
            SmartPtr<cProcessing> expected(SDetail::FindStaticProcessing(c.in, c.out)(x.get()));
            EXPECT_EQ(typeid(*proc), typeid(*expected));
        }
    }
}

TEST(XFormProcessingFactory, RefusesUnusableTransformsAndCodes)
{
    MessageCapture capture;
    cXForm::ptr_t invalid(new cXForm);
    EXPECT_FALSE(GetXFormProcessing(invalid.get()));
    EXPECT_TRUE(capture.contains("XForm not valid\n"));
    for (unsigned bad : {0x1000u, 0x2000u}) {
        cXForm::ptr_t x(new TestXForm(0x60099 | bad, 0x60099));
        cXForm::ptr_t y(new TestXForm(0x60099, 0x60099 | bad));
        EXPECT_FALSE(GetXFormProcessing(x.get()));
        EXPECT_FALSE(GetXFormProcessing(y.get()));
    }
    EXPECT_TRUE(capture.contains("Pixel format not supported\n"));
}

// A processor keeps its transform alive: dropping every other handle leaves it working, and the
// transform goes with the last processor.
TEST(XFormProcessingFactory, ProcessorsHoldTheirTransform)
{
    for (unsigned out : {0x60099u, 0x60C99u /* generic */}) {
        bool destroyed = false;
        auto* t = new TestXForm(0x60099, out, &destroyed);
        cXForm::ptr_t x(t);
        SmartPtr<cProcessing> a = GetXFormProcessing(x.get());
        SmartPtr<cProcessing> b = GetXFormProcessing(x.get());
        ASSERT_TRUE(a && b);
        EXPECT_EQ(t->refCount(), 3);
        x = nullptr;
        EXPECT_FALSE(destroyed);
        const unsigned char src[4] = {1, 2, 3, 4};
        unsigned char dst[4] = {};
        a->Process(src, dst, 1);
        EXPECT_EQ(t->calls.load(), 1);
        a = nullptr;
        EXPECT_FALSE(destroyed);
        b = nullptr;
        EXPECT_TRUE(destroyed);
    }
}

}  // namespace
