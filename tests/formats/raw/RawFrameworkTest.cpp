// The shared raw services: model keys, the preview reduction rule and the test file writer read
// back through the TIFF tag reader.
#include <gtest/gtest.h>

#include <QBuffer>
#include <zlib.h>

#include <memory>
#include <vector>

#include "RawTiffWriter.h"
#include "formats/TagsFileStruct.h"
#include "formats/raw/RawFileStruct.h"

namespace FF = Nemro::Document::FileFormat;

// The expected key is computed with zlib and also held to a fixed number, so a change in the
// hashed bytes or in the checksum shows up here.
TEST(RawFramework, ModelKeyIsCrc32OfTheTrimmedLatin1Text)
{
    const QByteArray text = "PENTAX K10D";
    const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.constData()), uInt(text.size())));
    EXPECT_EQ(crc, 2831007031u);
    EXPECT_EQ(FF::RawFileStruct::ModelKey(QStringLiteral("  PENTAX K10D \t")), 2831007031u);
    // A null string and one of blanks alone leave nothing to hash after trimming, and the CRC-32
    // of no bytes is 0.
    EXPECT_EQ(FF::RawFileStruct::ModelKey(QString()), 0u);
    EXPECT_EQ(FF::RawFileStruct::ModelKey(QStringLiteral("   ")), 0u);
}

TEST(RawFramework, ReductionFactorTakesTheLargestThatStillCoversTheSize)
{
    // The longer side decides, and reaching the size exactly is enough: 640/8 = 80 covers 80
    // although 480/8 = 60 does not, and 1600/8 = 200 covers 200. For 100 the factor stops at 4,
    // since 640/4 = 160 is enough but 640/8 = 80 is too small. An empty image gives 1, not 0.
    struct Case {
        unsigned w, h, size, factor;
    } cases[] = {{640, 480, 100, 4}, {640, 480, 400, 1}, {640, 480, 80, 8}, {640, 480, 320, 2},
                 {160, 120, 160, 1}, {100, 1600, 200, 8}, {0, 0, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(FF::RawFileStruct::ReductionFactor(c.w, c.h, c.size), c.factor) << c.w << "x" << c.h << " " << c.size;
}

namespace RawFrameworkTestLocal {
using RawTiffWriter::Ascii;
using RawTiffWriter::BitWriter;
using RawTiffWriter::BlobEntry;
using RawTiffWriter::BlobLength;
using RawTiffWriter::BlobOffset;
using RawTiffWriter::Bytes;
using RawTiffWriter::Directory;
using RawTiffWriter::Entry;
using RawTiffWriter::File;
using RawTiffWriter::Long;
using RawTiffWriter::Pack12;
using RawTiffWriter::Pack16;
using RawTiffWriter::Rational;
using RawTiffWriter::Short;
using RawTiffWriter::SubDirectory;
using RawTiffWriter::Undefined;
using RawTiffWriter::WriteDirectory;
using RawTiffWriter::LONG;

TEST(RawFramework, WriterDirectoriesReadBackThroughTheTagReader)
{
    for (bool big : {false, true}) {
        File f;
        f.big = big;
        const int strip = f.AddBlob(QByteArray(12, '\x07'));
        // The rational takes 8 bytes and is therefore stored outside its entry, while the four
        // bytes of "note" just fit inside theirs, so both ways of storing a value get written.
        const int exif = f.AddDirectory({Rational(0x829A, {1, 250}), Undefined(0x927C, QByteArray("note"))});
        f.chain.push_back({Long(256, {3}), Short(257, {2}), Ascii(0x110, "PENTAX K-5"), BlobOffset(273, strip),
                           SubDirectory(0x8769, exif)});
        // A second directory in the chain makes the writer fill in the next-directory word of the
        // first; the reader must follow it to find IFD1.
        f.chain.push_back({Long(256, {1})});
        QBuffer buffer;
        buffer.setData(f.Write());
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        FF::TagsFileStruct tags(&buffer, 0x4949);
        FF::PContainerNode root;
        ASSERT_TRUE(tags.ReadMetaData(root));
        const FF::PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
        EXPECT_EQ(ifd0.GetDataNode("ImageWidth").GetValue(0).toUInt(), 3u);
        EXPECT_EQ(ifd0.GetDataNode("ImageLength").GetValue(0).toUInt(), 2u);
        EXPECT_EQ(ifd0.GetDataNode("Model").GetValue(0).toString(), QStringLiteral("PENTAX K-5"));
        // Blobs are written straight after the 8-byte header and before any directory, so the
        // first one starts at 8.
        EXPECT_EQ(ifd0.GetDataNode("StripOffsets").GetValue(0).toUInt(), 8u);
        EXPECT_EQ(root.FindContainer("/TMP/IFD1").GetDataNode("ImageWidth").GetValue(0).toUInt(), 1u);
        EXPECT_NEAR(root.GetSubContainer("EXIF").GetDataNode("ExposureTime").GetValue(0).toDouble(), 0.004, 1e-9);
    }
}

}  // namespace RawFrameworkTestLocal

// The read-ahead of the byte-wise codecs changes no read: a sequence of mixed reads, seeks and
// position queries gives the same values with and without it.
TEST(RawFramework, ReadAheadGivesTheSameBytesAsDirectReads)
{
    QByteArray bytes("II", 2);
    uint32_t r = 7;
    for (int i = 0; i < 300000; ++i) {
        // Unsigned arithmetic wraps at 2^32, which makes the sequence the same on every run. The
        // top byte is taken because the low bits of such a generator repeat after short periods.
        r = r * 1103515245u + 12345u;
        bytes.append(char(r >> 24));
    }
    struct Pef : FF::RawFileStruct {
        explicit Pef(QIODevice* d) : RawFileStruct(d, "Test", true) {}
        void SetCodec() override {}
        void SetMatrix() override {}
    };
    // The generator restarts from the same seed in each call and never depends on a value read, so
    // both runs take identical steps and their results can be compared one by one.
    auto run = [&](bool buffered) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        Pef s(&buffer);
        std::unique_ptr<FF::RawFileStruct::BufferedReads> ahead;
        if (buffered) ahead = std::make_unique<FF::RawFileStruct::BufferedReads>(s);
        std::vector<uint64_t> seen;
        uint32_t q = 11;
        for (int step = 0; step < 4000; ++step) {
            q = q * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, folded to 0 to 7; 6 and 7 have no case of their own
            // and go to the byte-wise default.
            switch ((q >> 28) % 8) {
            case 0: seen.push_back(s.ReadWord()); break;
            case 1: seen.push_back(s.ReadLong()); break;
            case 2: {
                // Zeroed first, so that the words added below have a defined value even if fewer
                // than five are read.
                unsigned short w[5] = {};
                seen.push_back(uint64_t(s.ReadBuffer(w, 5)) + w[0] + w[4]);
                break;
            }
            case 3: {
                // Targets stay below 290000 of the 300002 bytes, so a read at the target itself
                // does not touch the end.
                unsigned long long at = (q >> 8) % 290000;
                seen.push_back(s.ReadLong(at) + at);
                break;
            }
            case 4: seen.push_back(uint64_t(s.Position())); break;
            case 5: seen.push_back(s.Seek((q >> 4) % 290000)); break;
            default:
                for (int k = 0; k < int((q >> 12) % 200); ++k) seen.push_back(s.GetChar());
            }
        }
        // The read-ahead must end before the device position is taken: the comparison then also
        // requires that it leaves the device where direct reads would have.
        ahead.reset();
        seen.push_back(uint64_t(buffer.pos()));
        return seen;
    };
    EXPECT_EQ(run(true), run(false));
}
