// Row adapters: unpack/pack of every layout against hand-computed words, and the per-pixel loop.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "MessageCapture.h"
#include "cmm/Processing.h"

using namespace Nemro;
using namespace Nemro::CMM;
using Nemro::CMM::Test::MessageCapture;

namespace {

using StorageIn = CMM::CMMDetail::sInputConv;
using StorageOut = CMM::CMMDetail::sOutputConv;
using EngineIn = CMM::Detail::sInputConv;
using EngineOut = CMM::Detail::sOutputConv;

// Checks the adapters that turn stored pixels into 16-bit working words and back, then the loop
// that runs a transform between them. Store and Load convert between plain numbers and raw sample
// bytes, so Unpack and Pack can run one pixel through a routine and compare it with table values.
// The two families differ in how they scale Lab, so each table row names its family. The RowLoop
// tests join an input and an output adapter around FakeXForm, which shows how often the transform
// runs and which slots bypass it.
enum class Family { Storage, Engine };

// Stores the samples of one pixel in the code's sample type.
std::vector<unsigned char> Store(unsigned code, const std::vector<double>& samples)
{
    // The format code sets the sample width: a byte field of 1 or 2 means integers of that size,
    // and the remaining branch stores 4-byte floats, whose field is 0 in the tables. The values
    // must fit the integer type, since the cast does not clamp.
    const cColorFormat f(code);
    std::vector<unsigned char> bytes(samples.size() * size_t(f.sampleSize()));
    for (size_t i = 0; i < samples.size(); ++i) {
        if (f.bytesField() == 1) bytes[i] = static_cast<unsigned char>(samples[i]);
        else if (f.bytesField() == 2) { const unsigned short v = static_cast<unsigned short>(samples[i]); std::memcpy(&bytes[2 * i], &v, 2); }
        else { const float v = static_cast<float>(samples[i]); std::memcpy(&bytes[4 * i], &v, 4); }
    }
    return bytes;
}

double Load(unsigned code, const std::vector<unsigned char>& bytes, size_t i)
{
    // This mirrors the branches of Store. A double holds every one of these sample values exactly,
    // so the tables can be compared with plain equality.
    const cColorFormat f(code);
    if (f.bytesField() == 1) return bytes[i];
    if (f.bytesField() == 2) { unsigned short v; std::memcpy(&v, &bytes[2 * i], 2); return v; }
    float v;
    std::memcpy(&v, &bytes[4 * i], 4);
    return v;
}

std::vector<unsigned short> Unpack(Family family, unsigned code, const std::vector<double>& samples)
{
    const std::vector<unsigned char> bytes = Store(code, samples);
    // Starting from zero gives slots that the routine leaves alone a known value.
    std::vector<unsigned short> words(kWorkingWords, 0);
    const int n = cColorFormat(code).samples();
    const void* end = nullptr;
    const UnpackFn unpack = family == Family::Storage ? StorageIn(code).unpack : EngineIn(code).unpack;
    // An unsupported code yields a null routine, so it is reported here instead of being called.
    if (!unpack) { ADD_FAILURE() << "no unpack routine for " << code; return words; }
    end = unpack(bytes.data(), words.data(), n);
    // The returned pointer is where the next pixel starts. It must lie exactly one pixel on,
    // extras included, or a row would drift from its second pixel onwards.
    EXPECT_EQ(end, bytes.data() + bytes.size());
    return words;
}

std::vector<double> Pack(Family family, unsigned code, const std::vector<unsigned short>& slotValues)
{
    const cColorFormat f(code);
    std::vector<unsigned short> words(kWorkingWords, 0);
    // The values fill the slots from 0 upwards and the rest stay zero; there must be no more than
    // kWorkingWords of them.
    std::copy(slotValues.begin(), slotValues.end(), words.begin());
    // The 0xCD fill makes a sample that pack fails to write stand out from an expected zero.
    std::vector<unsigned char> bytes(size_t(f.pixelSize()), 0xCD);
    void* end = nullptr;
    const PackFn pack = family == Family::Storage ? StorageOut(code).pack : EngineOut(code).pack;
    if (!pack) { ADD_FAILURE() << "no pack routine for " << code; return {}; }
    end = pack(words.data(), bytes.data(), f.samples());
    EXPECT_EQ(end, bytes.data() + bytes.size());
    std::vector<double> out;
    // Samples are read in memory order, so swapped layouts show up as a changed order in the
    // result.
    for (int i = 0; i < f.samples(); ++i) out.push_back(Load(code, bytes, size_t(i)));
    return out;
}

struct UnpackCase {
    const char* name;
    // The family matters for Lab. With float code 0x40018, Storage takes fractions, where 1.0
    // gives 65280, while Engine takes CIE units, where L 50 gives 32640 and a = 0 gives 32768.
    Family family;
    // Bits 0-2 hold the sample size, bits 3-6 the colour channels and bits 7-9 the extras. Bit 10
    // reverses the order and bit 11 moves the extras to the other end. For example, 0x60499 is one
    // byte, three colours, one extra, reversed: stored A, B, G, R.
    unsigned code;
    std::vector<double> stored;           // memory order
    std::vector<unsigned short> expectWords;    // expected input buffer, from slot 0
};

// NaN has to unpack to word 0, for RGB and Lab alike, and not to the upper limit.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Every layout key for each sample type, worked out by hand from the slot rules.
const std::vector<UnpackCase> kUnpackCases = {
    // RGB + alpha, 8-bit: R 30, G 20, B 10, A 40 in each storage order.
    {"rgba8 straight", Family::Storage, 0x60099, {30, 20, 10, 40}, {7710, 5140, 2570, 10280}},
    {"rgba8 reversed (ABGR)", Family::Storage, 0x60499, {40, 10, 20, 30}, {7710, 5140, 2570, 10280}},
    {"rgba8 extra first (ARGB)", Family::Storage, 0x60899, {40, 30, 20, 10}, {7710, 5140, 2570, 10280}},
    {"rgba8 both (BGRA)", Family::Storage, 0x60C99, {10, 20, 30, 40}, {7710, 5140, 2570, 10280}},
    // 16-bit CMYK + alpha: slots 0-3 CMYK, slot 4 alpha.
    {"cmyka16 straight", Family::Storage, 0x800A2, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
    {"cmyka16 reversed", Family::Storage, 0x804A2, {5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}},
    {"cmyka16 extra first", Family::Storage, 0x808A2, {5, 1, 2, 3, 4}, {1, 2, 3, 4, 5}},
    {"cmyka16 both", Family::Storage, 0x80CA2, {4, 3, 2, 1, 5}, {1, 2, 3, 4, 5}},
    // float RGB: rounding, clamping, NaN.
    {"rgb float straight", Family::Storage, 0x60018, {0.5, 0.25, 1.0}, {32768, 16384, 65535}},
    {"rgb float reversed", Family::Storage, 0x60418, {1.0, 0.25, 0.5}, {32768, 16384, 65535}},
    {"rgba float clamps", Family::Storage, 0x60098, {-0.25, 1.5, kNaN, 1e10}, {0, 65535, 0, 65535}},
    {"rgb float zero", Family::Storage, 0x60018, {0.0, 1.0 / 65535.0, 0.99999}, {0, 1, 65534}},
    // One colour channel: word into slots 0-2, extras from slot 3.
    {"gray8", Family::Storage, 0x50009, {100}, {25700, 25700, 25700}},
    {"graya8 straight", Family::Storage, 0x50089, {100, 200}, {25700, 25700, 25700, 51400}},
    {"graya8 reversed", Family::Storage, 0x50489, {200, 100}, {25700, 25700, 25700, 51400}},
    {"graya8 extra first", Family::Storage, 0x50889, {200, 100}, {25700, 25700, 25700, 51400}},
    {"graya8 both", Family::Storage, 0x50C89, {100, 200}, {25700, 25700, 25700, 51400}},
    {"gray2a16 reversed", Family::Storage, 0x5050A, {7, 8, 9}, {9, 9, 9, 8, 7}},
    {"gray float", Family::Storage, 0x50008, {0.5}, {32768, 32768, 32768}},
    // Pixel-storage Lab, every sample type and order.
    {"lab8", Family::Storage, 0x40019, {255, 128, 128}, {0xFF00, 0x8000, 0x8000}},
    {"laba8 both", Family::Storage, 0x40C99, {128, 0, 255, 77}, {0xFF00, 0, 0x8000, 77 * 257}},
    {"laba8 reversed", Family::Storage, 0x40499, {77, 128, 0, 255}, {0xFF00, 0, 0x8000, 77 * 257}},
    {"laba8 extra first", Family::Storage, 0x40899, {77, 255, 0, 128}, {0xFF00, 0, 0x8000, 77 * 257}},
    {"lab16", Family::Storage, 0x4001A, {65535, 32896, 0}, {65280, 32768, 0}},
    {"lab float", Family::Storage, 0x40018, {1.0, 128.0 / 255.0, 1.5}, {65280, 32768, 65535}},
    {"lab float negative", Family::Storage, 0x40018, {-0.1, 0.5, kNaN}, {0, 32640, 0}},
    {"laba float alpha plain", Family::Storage, 0x40098, {1.0, 0.0, 0.0, 1.0}, {65280, 0, 0, 65535}},
    // Engine family: float Lab in CIE units, 16-bit Lab passes through.
    {"engine lab float", Family::Engine, 0x40018, {50, 0, 0}, {32640, 32768, 32768}},
    {"engine lab float limits", Family::Engine, 0x40018, {101, 200, -200}, {0xFF00, 0xFFFF, 0}},
    {"engine lab float low", Family::Engine, 0x40018, {-1, -128, 127.9961}, {0, 0, 65535}},
    {"engine lab16", Family::Engine, 0x4001A, {65535, 32896, 1}, {65535, 32896, 1}},
    {"engine cmyk16", Family::Engine, 0x80022, {1, 2, 3, 4}, {1, 2, 3, 4}},
    {"engine n16", Family::Engine, 6 * 8 + 2, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
    {"engine gray8 reversed", Family::Engine, 0x50409, {3}, {771, 771, 771}},
};

class UnpackTable : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackTable, SlotsMatchHandComputedWords)
{
    const UnpackCase& c = GetParam();
    // Plain 8-bit samples widen by 257, so 30 becomes 7710 and 255 becomes 65535. Storage Lab
    // widens by 256 instead, so 255 becomes 0xFF00, while the alpha beside it still uses 257.
    const std::vector<unsigned short> words = Unpack(c.family, c.code, c.stored);
    // Only the slots listed in the case are compared, so a row may leave out those it makes no
    // claim about.
    for (size_t i = 0; i < c.expectWords.size(); ++i) EXPECT_EQ(words[i], c.expectWords[i]) << c.name << " slot " << i;
}

// Each row becomes a test of its own, numbered by its position, which is why the failure text adds
// the row's name.
INSTANTIATE_TEST_SUITE_P(Layouts, UnpackTable, ::testing::ValuesIn(kUnpackCases));

// The member order is the reverse of UnpackCase: words come first and stored samples second, so a
// row cannot be copied between the tables unchanged.
struct PackCase {
    const char* name;
    Family family;
    unsigned code;
    // Here the words are what the test feeds to pack; the expected result is in stored.
    std::vector<unsigned short> expectWords;  // output buffer
    std::vector<double> stored;         // expected memory order
};

const std::vector<PackCase> kPackCases = {
    {"rgba8 straight", Family::Storage, 0x60099, {7710, 5140, 2570, 10280}, {30, 20, 10, 40}},
    {"rgba8 reversed", Family::Storage, 0x60499, {7710, 5140, 2570, 10280}, {40, 10, 20, 30}},
    {"rgba8 extra first", Family::Storage, 0x60899, {7710, 5140, 2570, 10280}, {40, 30, 20, 10}},
    {"rgba8 both", Family::Storage, 0x60C99, {7710, 5140, 2570, 10280}, {10, 20, 30, 40}},
    {"rgb8 rounding", Family::Storage, 0x60019, {129, 130, 386}, {0, 1, 1}},
    {"rgb8 rounding high", Family::Storage, 0x60019, {387, 65535, 65408}, {2, 255, 255}},
    {"cmyka16 both", Family::Storage, 0x80CA2, {1, 2, 3, 4, 5}, {4, 3, 2, 1, 5}},
    {"cmyka16 extra first", Family::Storage, 0x808A2, {1, 2, 3, 4, 5}, {5, 1, 2, 3, 4}},
    {"rgb float", Family::Storage, 0x60018, {65535, 0, 32768}, {1.0, 0.0, double(32768.0f * 1.5259022e-05f)}},
    // Gray output: colour word in slot 0, the loop puts the extra in slot 1.
    {"graya8 straight", Family::Storage, 0x50089, {25700, 51400}, {100, 200}},
    {"graya8 reversed", Family::Storage, 0x50489, {25700, 51400}, {200, 100}},
    {"graya8 extra first", Family::Storage, 0x50889, {25700, 51400}, {200, 100}},
    {"lab8", Family::Storage, 0x40019, {0xFF00, 0xFF80, 0xFF81}, {255, 255, 255}},
    {"lab8 top", Family::Storage, 0x40019, {0xFFFF, 0x8000, 127}, {255, 128, 0}},
    {"laba8 both", Family::Storage, 0x40C99, {0xFF00, 0, 0x8000, 77 * 257}, {128, 0, 255, 77}},
    {"lab16", Family::Storage, 0x4001A, {32768, 0xFF00, 0xFF01}, {32896, 65535, 65535}},
    {"lab16 top", Family::Storage, 0x4001A, {65535, 0, 1}, {65535, 0, 1}},
    {"lab float", Family::Storage, 0x40018, {0xFF00, 0xFF01, 0xFEFF}, {1.0, 1.0, 0.9999847412109375}},
    {"engine lab float", Family::Engine, 0x40018, {65280, 32768, 0}, {100.0, 0.0, -128.0}},
    {"engine lab16", Family::Engine, 0x4001A, {65535, 32896, 1}, {65535, 32896, 1}},
    {"engine gray16", Family::Engine, 0x5000A, {1234}, {1234}},
    {"engine gray16 reversed", Family::Engine, 0x5040A, {1234}, {1234}},
};

class PackTable : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackTable, StoredSamplesMatchHandComputedValues)
{
    const PackCase& c = GetParam();
    // The 8-bit rows follow (word + 127) / 257 in integers: 129 gives 0, 130 gives 1, 386 still
    // gives 1 and 387 gives 2. Storage Lab reaches full scale at 0xFF00, so larger words saturate
    // at 255, 65535 or 1.0.
    const std::vector<double> stored = Pack(c.family, c.code, c.expectWords);
    // The assertion stops the test before the loop can index past the end of the shorter list.
    ASSERT_EQ(stored.size(), c.stored.size());
    for (size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i], c.stored[i]) << c.name << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Layouts, PackTable, ::testing::ValuesIn(kPackCases));

TEST(RowAdapters, FloatFactorsAreTheNearestSinglePrecisionValues)
{
    EXPECT_EQ(Pack(Family::Storage, 0x50008, {65535})[0], 1.0);
    // Packing word 1 returns the scale factor itself, so an error in its last bit shows here. The
    // divisor is 65535 for plain samples and 65280 for Lab, whose full scale is 0xFF00.
    EXPECT_EQ(float(Pack(Family::Storage, 0x50008, {1})[0]), 1.0f / 65535.0f);
    EXPECT_EQ(float(Pack(Family::Storage, 0x40018, {1, 0, 0})[0]), 1.0f / 65280.0f);
    EXPECT_EQ(float(Pack(Family::Engine, 0x40018, {1, 0, 0})[0]), 100.0f / 65280.0f);
}

TEST(RowAdapters, UnsupportedByteFieldLogsAndHasNoRoutine)
{
    MessageCapture log;
    // The low three bits of 0x6001B give a sample size of 3, which no adapter handles. Both
    // constructors must log it and leave a null routine, hence the count of 2 for one input and
    // one output adapter.
    StorageIn in(0x6001B);
    EngineOut out(0x6001B);
    EXPECT_EQ(in.unpack, nullptr);
    EXPECT_EQ(out.pack, nullptr);
    EXPECT_EQ(log.messages().count(QStringLiteral("Unsupported bytes size: 3\n")), 2) << log.messages().join(" | ").toStdString();
}

// A transform stand-in: copies its colour slots and counts the calls.
struct FakeXForm {
    void Copy(const unsigned short* in, unsigned short* out) const
    {
        ++calls;
        // The cast wraps the sum to 16 bits, so a shift must be small enough for the words used.
        // Slots from channels upwards are left as they were.
        for (int k = 0; k < channels; ++k) out[k] = static_cast<unsigned short>(in[k] + shift);
    }
    // The tests never call Copy themselves; the loop reaches it through this pointer, so calls
    // counts the loop's own work.
    void (FakeXForm::*routine)(const unsigned short*, unsigned short*) const = &FakeXForm::Copy;
    // This is the number of slots Copy writes, which may differ from the colour count in the
    // format code.
    int channels = 3;
    int shift = 0;
    // It is mutable because Copy has to be const to match the type of routine.
    mutable int calls = 0;
};

using StorageLoop = tDynamicProcessor<StorageIn, StorageOut>;
using EngineLoop = tDynamicProcessor<EngineIn, EngineOut>;

TEST(RowLoop, MissingInputAlphaIsFull)
{
    FakeXForm x;
    const unsigned char src[6] = {1, 2, 3, 4, 5, 6};
    unsigned char dst8[8] = {};
    // The source code has no extra channel and the target has one, so the loop must supply a full
    // alpha: 255 in bytes here and 1.0 in floats below.
    StorageLoop(0x60019, 0x60099)._Do(src, dst8, 2, &x);
    const unsigned char want8[8] = {1, 2, 3, 255, 4, 5, 6, 255};
    EXPECT_EQ(std::memcmp(dst8, want8, 8), 0);

    float dstF[8] = {};
    StorageLoop(0x60019, 0x60098)._Do(src, dstF, 2, &x);
    EXPECT_EQ(dstF[3], 1.0f);
    EXPECT_EQ(dstF[7], 1.0f);
    // Byte 1 widens to word 257, and the float pack multiplies that by 1/65535.
    EXPECT_EQ(dstF[0], float(257) * (1.0f / 65535.0f));
}

TEST(RowLoop, FirstOfTwoExtraChannelsIsPassedOn)
{
    FakeXForm x;
    const unsigned char src[5] = {1, 2, 3, 50, 60};   // RGB + two extras
    unsigned char dst[4] = {};
    // Code 0x60119 has two extras and the target only one, so 50 is kept and 60 is dropped.
    StorageLoop(0x60119, 0x60099)._Do(src, dst, 1, &x);
    const unsigned char want[4] = {1, 2, 3, 50};
    EXPECT_EQ(std::memcmp(dst, want, 4), 0);
}

TEST(RowLoop, ExtraChannelOverwritesWhatTheRoutineWroteThere)
{
    FakeXForm x;
    x.channels = 4;  // writes slot 3 as well
    const unsigned char src[4] = {1, 2, 3, 9};
    unsigned char dst[4] = {};
    StorageLoop(0x60099, 0x60099)._Do(src, dst, 1, &x);
    EXPECT_EQ(dst[3], 9);
}

TEST(RowLoop, GrayOutputWithAlpha)
{
    FakeXForm x;
    x.channels = 1;
    // Grey 100 unpacks to 25700, the shift makes it 25957, and that packs to 101. Alpha bypasses
    // the routine and stays 200.
    x.shift = 257;  // makes the colour word differ from the alpha
    const unsigned char src[2] = {100, 200};
    unsigned char dst[2] = {};
    StorageLoop(0x50089, 0x50089)._Do(src, dst, 1, &x);
    EXPECT_EQ(dst[0], 101);
    EXPECT_EQ(dst[1], 200);
    // Only the output code changes, so the same two values must come out in the opposite order.
    StorageLoop(0x50089, 0x50489)._Do(src, dst, 1, &x);
    EXPECT_EQ(dst[0], 200);
    EXPECT_EQ(dst[1], 101);
}

TEST(RowLoop, EveryPixelOfALabRowIsReadFromItsOwnPlace)
{
    FakeXForm x;
    const unsigned code = 0x40099 | 0xC00;  // stored b, a, L, alpha
    const unsigned char src[12] = {10, 20, 30, 40, 11, 21, 31, 41, 12, 22, 32, 42};
    unsigned char dst[12] = {};
    // Using one code on both sides makes the row its own expected result. The samples differ from
    // pixel to pixel, so a wrong step between pixels cannot go unnoticed.
    StorageLoop(code, code)._Do(src, dst, 3, &x);
    EXPECT_EQ(std::memcmp(src, dst, 12), 0);
    EXPECT_EQ(x.calls, 3);

    // Into straight 8-bit Lab + alpha: L a b A per pixel.
    unsigned char straight[12] = {};
    // Only the output order changes: the first pixel, stored as 10, 20, 30, 40, becomes 30, 20,
    // 10, 40, with alpha staying last.
    StorageLoop(code, 0x40099)._Do(src, straight, 3, &x);
    const unsigned char want[12] = {30, 20, 10, 40, 31, 21, 11, 41, 32, 22, 12, 42};
    EXPECT_EQ(std::memcmp(straight, want, 12), 0);
}

TEST(RowLoop, EmptyOrNegativeCountTouchesNothing)
{
    // A count of -3 must behave like 0; treated as unsigned it would become a huge number of
    // pixels.
    for (int count : {0, -3}) {
        FakeXForm x;
        const unsigned char src[4] = {1, 2, 3, 4};
        unsigned char dst[4] = {7, 7, 7, 7};
        StorageLoop(0x60099, 0x60099)._Do(src, dst, count, &x);
        EXPECT_EQ(x.calls, 0);
        for (unsigned char b : dst) EXPECT_EQ(b, 7);
    }
}

TEST(RowLoop, EngineLabFloatRoundTrip)
{
    FakeXForm x;
    const float src[6] = {50.0f, 0.0f, 0.0f, 100.0f, -128.0f, 127.0f};
    unsigned short mid[6] = {};
    EngineLoop(0x40018, 0x4001A)._Do(src, mid, 2, &x);
    // L scales by 652.8, so 50 gives 32640 and 100 gives 65280. For a and b the word is (value +
    // 128) * 256, so -128 gives 0, 0 gives 32768 and 127 gives 65280.
    const unsigned short wantMid[6] = {32640, 32768, 32768, 65280, 0, 65280};
    EXPECT_EQ(std::memcmp(mid, wantMid, sizeof mid), 0);
    float back[6] = {};
    // Engine 16-bit Lab passes through unscaled, so the float pack receives exactly the words
    // checked above.
    EngineLoop(0x4001A, 0x40018)._Do(mid, back, 2, &x);
    // A few units in the last place are allowed here because the float scale factor is itself
    // rounded; the values below must come back exactly.
    EXPECT_FLOAT_EQ(back[0], 50.0f);
    EXPECT_EQ(back[1], 0.0f);
    EXPECT_EQ(back[3], 100.0f);
    EXPECT_EQ(back[4], -128.0f);
    EXPECT_EQ(back[5], 127.0f);
}

}  // namespace
