/*
 * Checks a byte stream over a Qt device: how its byte order mark turns bytes into numbers, and
 * what happens at the end of the data. Streams hold the device by pointer, so two of them can
 * share one buffer and its position. A number or character that cannot be read or written in full
 * throws FileFormatError, while a block read just returns what is left.
 */
#include <QBuffer>

#include <gtest/gtest.h>

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"

namespace FF = Nemro::Document::FileFormat;

TEST(ByteStream, ByteOrderOfValues)
{
    // Of these marks only 0x4D4D selects big-endian; 0 and 0x1234 fall back to 0x4949,
    // little-endian.
    for (unsigned short mark : {0, 0x4949, 0x1234}) EXPECT_EQ(FF::BaseReadWrite(nullptr, mark).ByteOrder(), 0x4949);
    EXPECT_EQ(FF::BaseReadWrite(nullptr, 0x4D4D).ByteOrder(), 0x4D4D);
    QBuffer buffer;
    buffer.setData(QByteArray("\x12\x34", 2));
    buffer.open(QIODevice::ReadWrite);
    FF::BaseReadWrite little(&buffer, 0x4949), big(&buffer, 0x4D4D);
    EXPECT_EQ(little.ReadWord(), 0x3412);
    buffer.seek(0);
    EXPECT_EQ(big.ReadWord(), 0x1234);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    FF::BaseReadWrite(&out, 0x4949).WriteWord(0x1234);
    FF::BaseReadWrite(&out, 0x4D4D).WriteWord(0x1234);
    EXPECT_EQ(out.data(), QByteArray("\x34\x12\x12\x34", 4));
}

TEST(ByteStream, ReadsAtAPositionKeepTheStreamWhereItWas)
{
    QBuffer buffer;
    buffer.setData(QByteArray("\x01\x00\x00\x00\x02\x00\x03\x04\x05", 9));
    buffer.open(QIODevice::ReadOnly);
    FF::BaseReadWrite s(&buffer, 0x4949);
    s.Seek(7);
    unsigned long long pos = 0;
    EXPECT_EQ(s.ReadLong(pos), 1u);
    EXPECT_EQ(s.ReadWord(pos), 2u);
    EXPECT_EQ(pos, 6u);
    EXPECT_EQ(s.Position(), 7);
    // A four-byte read does not fit, so it throws and leaves both pos and the stream's own
    // position alone.
    pos = 6;  // three bytes before the end
    try {
        s.ReadLong(pos);
        ADD_FAILURE() << "read past the end";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Read error!");
    }
    EXPECT_EQ(pos, 6u);
    EXPECT_EQ(s.Position(), 7);
    EXPECT_EQ(s.ReadBuffer(static_cast<unsigned char*>(nullptr), 0), 0);
    s.Seek(8);
    s.GetChar();
    EXPECT_THROW(s.GetChar(), FF::FileFormatError);
    EXPECT_EQ(s.Read(100).size(), 0);
}

TEST(ByteStream, TextsWithTheirZero)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    FF::BaseReadWrite s(&out, 0x4949);
    EXPECT_EQ(s.WriteBuffer(static_cast<const char*>(nullptr)), 0);
    // The closing zero is written and counted, so an empty text takes one byte and a null pointer
    // none.
    EXPECT_EQ(s.WriteBuffer(""), 1);
    EXPECT_EQ(s.WriteBuffer("ab"), 3);
    EXPECT_EQ(out.data(), QByteArray("\0ab\0", 4));
    QBuffer closed;
    FF::BaseReadWrite refused(&closed, 0x4949);
    EXPECT_THROW(refused.WriteLong(1), FF::FileFormatError);
}
