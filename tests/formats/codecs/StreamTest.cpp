// The byte stream's values, arrays and rows through the pass-through codec, and the exact
// widening of half and 24-bit floats.
#include <cmath>
#include <cstring>
#include <limits>

#include "CodecTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/SampleTypes.h"
#include "formats/codecs/ZipCodecs.h"

using namespace CodecTest;
using FF::BaseReadWrite;

TEST(ByteStream, OnlyMMIsBigEndian)
{
    // Orders other than 0x4D4D, even 0, are taken as little-endian and reported as 0x4949, so the
    // bytes 12 34 read as 0x3412.
    for (unsigned short order : {0, 0x4949, 0x1234}) {
        Memory m(QByteArray("\x12\x34", 2));
        BaseReadWrite s(&m.device, order);
        EXPECT_EQ(s.ByteOrder(), 0x4949);
        EXPECT_EQ(s.ReadWord(), 0x3412);
    }
    Memory m(QByteArray("\x12\x34", 2));
    BaseReadWrite s(&m.device, 0x4D4D);
    EXPECT_EQ(s.ReadWord(), 0x1234);
}

TEST(ByteStream, WordsAreWrittenInTheStreamOrder)
{
    Memory le, be;
    BaseReadWrite a(&le.device, 0x4949), b(&be.device, 0x4D4D);
    EXPECT_EQ(a.WriteWord(0x1234), 2);
    EXPECT_EQ(b.WriteWord(0x1234), 2);
    EXPECT_EQ(le.data, QByteArray("\x34\x12", 2));
    EXPECT_EQ(be.data, QByteArray("\x12\x34", 2));
}

TEST(ByteStream, ReadAtAPositionKeepsTheStreamPosition)
{
    Memory m(QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9));
    BaseReadWrite s(&m.device, 0x4D4D);
    s.Seek(1);
    unsigned long long pos = 2;
    // Reading with a position moves that variable on and leaves the stream where Seek put it: the
    // long takes bytes 2 to 5, the word takes 6 and 7, and pos ends at 8.
    EXPECT_EQ(s.ReadLong(pos), 0x03040506u);
    EXPECT_EQ(s.ReadWord(pos), 0x0708);
    EXPECT_EQ(pos, 8u);
    EXPECT_EQ(s.Position(), 1);

    // Only three bytes remain from offset 6, too few for a long. The failed read must change
    // neither the caller's position nor the stream's.
    unsigned long long late = 6;
    try {
        s.ReadLong(late);
        ADD_FAILURE() << "no error";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Read error!");
    }
    EXPECT_EQ(late, 6u);
    EXPECT_EQ(s.Position(), 1);
}

TEST(ByteStream, TypedArraysKeepATrailingPartialElementAsRead)
{
    Memory m(QByteArray("\x01\x02\x03\x04\x05\x06\x07", 7));
    BaseReadWrite s(&m.device, 0x4D4D);
    FF::uint24 v[3] = {};
    // Seven bytes hold two whole three-byte elements, so the result is 2. The seventh byte is
    // still stored in the third element, which lets a caller see what was there.
    EXPECT_EQ(s.ReadBuffer(v, 3), 2);
    EXPECT_EQ(v[0].Value(), 0x010203u);
    EXPECT_EQ(v[1].Value(), 0x040506u);
    EXPECT_EQ(v[2].b[0], 0x07);
    EXPECT_EQ(s.ReadBuffer(v, 0), 0);
}

TEST(ByteStream, TextsAndBigEndianArrays)
{
    Memory m;
    BaseReadWrite s(&m.device, 0x4D4D);
    // The cast picks the text overload. A null text writes nothing, while an empty one writes its
    // terminating zero, the first byte in the data checked below.
    EXPECT_EQ(s.WriteBuffer(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(s.WriteBuffer(""), 1);
    const unsigned int longs[2] = {0x01020304, 0x05060708};
    EXPECT_EQ(s.WriteBuffer(longs, 2), 8);
    EXPECT_EQ(m.data, QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07\x08", 9));
}

TEST(ByteStream, UngetCharGivesTheByteBack)
{
    Memory m(QByteArray("ab", 2));
    BaseReadWrite s(&m.device, 0x4949);
    EXPECT_EQ(s.GetChar(), 'a');
    // Giving the byte back moves the position from 1 to 0, so the next read returns it again.
    s.ungetChar('a');
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.GetChar(), 'a');
}

TEST(ByteStream, PassThroughRowsEqualArrays)
{
    const QByteArray bytes("\x12\x34\x56\x78\x9a\xbc\xde\xf0", 8);
    for (unsigned short order : {0x4949, 0x4D4D}) {
        // Each stream has its own device, so the two reads start at the same place and cannot move
        // each other. No codec is set here: a new stream already has one that passes data through.
        Memory a(bytes), b(bytes);
        BaseReadWrite s(&a.device, order), t(&b.device, order);
        unsigned short x[4], y[4];
        EXPECT_EQ(s.ReadDecoded(x, 4), 4);
        EXPECT_EQ(t.ReadBuffer(y, 4), 4);
        EXPECT_EQ(std::memcmp(x, y, sizeof x), 0);
        // Equal arrays could still both be in the wrong order, so one value is checked outright.
        if (order == 0x4D4D) {
            EXPECT_EQ(x[0], 0x1234);
        }
        double d[10] = {};
        Memory out;
        BaseReadWrite w(&out.device, order);
        // Writing counts bytes, ten doubles of eight, whereas ReadDecoded above counts elements.
        EXPECT_EQ(w.WriteEncoded(d, 10), 80);
        EXPECT_EQ(out.data.size(), 80);
        EXPECT_EQ(w.GetCodec()->FlushData(), 0);
        EXPECT_EQ(w.ReadDecoded(x, 0), 0);
    }
}

TEST(ByteStream, ACopyGetsAPassThroughCodecOfItsOwn)
{
    Memory m(QByteArray("abc", 3));
    BaseReadWrite s(&m.device, 0x4949);
    // The codec is built on the address of s, so a copy using the same codec would not be
    // independent of s.
    auto zip = std::make_shared<FF::Codecs::ZipCodec>(&s);
    s.SetCodec(zip);
    BaseReadWrite copy(s);
    EXPECT_NE(copy.GetCodec(), s.GetCodec());
    EXPECT_EQ(s.GetCodec(), zip);
    // The two owners are zip and s; a codec shared with the copy would make three.
    EXPECT_EQ(zip.use_count(), 2);
    unsigned char row[3];
    // The copy reads the plain bytes although s is set to decompress, since its own codec does not
    // touch the data.
    EXPECT_EQ(copy.ReadDecoded(row, 3), 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 3), "abc");
}

TEST(ByteStream, WriteFailureIsAnError)
{
    QByteArray data;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    BaseReadWrite s(&device, 0x4949);
    EXPECT_THROW(s.WriteWord(1), FF::FileFormatError);
    const float f[2] = {1, 2};
    EXPECT_THROW(s.WriteBuffer(f, 2), FF::FileFormatError);
}

namespace {
// Comparing bits tells -0.0f from 0.0f, which are equal under ==. memcpy reads the bits without
// breaking the aliasing rules.
uint32_t bitsOf(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
}  // namespace

// Every half float against the published formula: (-1)^s 2^(e-15) (1 + f/1024), subnormals
// 2^-14 f/1024.
TEST(PackedFloats, EveryHalfWidensExactly)
{
    for (uint32_t h = 0; h < 65536; ++h) {
        const float got = FF::ToFloat(FF::float16{static_cast<unsigned short>(h)});
        // Sign, five exponent bits and ten fraction bits. For 0x3C00 they are 0, 15 and 0, giving
        // 1.0.
        const int s = int(h >> 15), e = int((h >> 10) & 31), f = int(h & 1023);
        // The top exponent means infinity when the fraction is zero and NaN otherwise. NaN equals
        // nothing, so these values are checked by kind and skip the comparison below.
        if (e == 31) {
            if (f == 0) EXPECT_TRUE(std::isinf(got) && std::signbit(got) == bool(s)) << h;
            else EXPECT_TRUE(std::isnan(got)) << h;
            continue;
        }
        const double want = (s ? -1.0 : 1.0) * (e == 0 ? std::ldexp(f / 1024.0, -14) : std::ldexp(1 + f / 1024.0, e - 15));
        ASSERT_EQ(double(got), want) << h;
        // The comparison above accepts either zero, so the sign is checked on its own.
        ASSERT_EQ(std::signbit(got), bool(s)) << h;
    }
}

TEST(PackedFloats, TwentyFourBitFloats)
{
    // Stores the value low byte first, so 0x3F0000 becomes the bytes 00 00 3F.
    auto make = [](uint32_t v) { return FF::float24{{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)}}; };
    EXPECT_EQ(bitsOf(FF::ToFloat(make(0x3F0000))), bitsOf(1.0f));
    EXPECT_EQ(bitsOf(FF::ToFloat(make(0x800000))), bitsOf(-0.0f));
    EXPECT_TRUE(std::isinf(FF::ToFloat(make(0x7F0000))));
    EXPECT_TRUE(std::isnan(FF::ToFloat(make(0x7F0001))));
    // Steps of 7 cover about 2.4 million of the 16.7 million patterns and still vary the low bits.
    for (uint32_t v = 0; v < 0x1000000; v += 7) {
        const int e = int((v >> 16) & 127), f = int(v & 0xFFFF);
        // Infinities and NaNs have no finite value to compute; one of each is checked above.
        if (e == 127) continue;
        // One sign bit, seven exponent bits with a bias of 63 and 16 fraction bits. A zero
        // exponent drops the implied leading one and scales by 2^-62. Doubles hold these results
        // exactly, so the comparison needs no tolerance.
        const double want = ((v >> 23) ? -1.0 : 1.0) *
                            (e == 0 ? std::ldexp(f / 65536.0, -62) : std::ldexp(1 + f / 65536.0, e - 63));
        ASSERT_EQ(double(FF::ToFloat(make(v))), want) << v;
    }
}
