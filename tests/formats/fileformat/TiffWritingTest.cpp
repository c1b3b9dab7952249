/*
 * Tests the writing side of TagsFileStruct, from single values up to whole files. ValueToTag turns
 * a named node into an entry with type and length, SaveTiffIfd lays the entries of a container out
 * as a directory, and MakeExifBlock builds on the same tree for an EXIF block. Layout is checked
 * byte by byte in big-endian order, and content by reading it back with ReadMetaData. The last
 * test has tiffinfo, tiffdump and exiftool read a small image in both byte orders, and is skipped
 * when one of them is missing.
 */
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "formats/TagsFileStruct.h"

namespace FF = Nemro::Document::FileFormat;

namespace {

// An invalid QVariant means a source node with no value at all, which is different from one
// holding an empty text. The number of rows is passed separately so that a test can shorten the
// table.
FF::PDataNode entryFor(const char* name, const QVariant& value, const FF::TAG* table, int rows, bool* ok)
{
    FF::PDataNode source(name);
    if (value.isValid()) source.AddValue(value);
    FF::PDataNode target;
    *ok = FF::TagsFileStruct::ValueToTag(source, target, table, unsigned(rows));
    return target;
}

// The relocations are stream positions of the fields that hold an offset, not the offsets
// themselves. The position nextLink is where the link to the next directory stands.
struct Written {
    QByteArray bytes;
    unsigned entries;
    unsigned nextLink;
    std::vector<unsigned> relocations;
};

// The prefix moves the starting position, so tests can see whether offsets count from the start of
// the stream and what happens at an odd position.
Written write(const FF::PContainerNode& ifd, unsigned short order = 0x4D4D, const QByteArray& prefix = QByteArray())
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    buffer.write(prefix);
    FF::TagsFileStruct out(&buffer, order);
    // 12345 is a mark: if it is still there afterwards, SaveTiffIfd did not set the link position.
    Written w{{}, 0, 12345, {}};
    w.entries = FF::TagsFileStruct::SaveTiffIfd(ifd, out, w.relocations, w.nextLink);
    w.bytes = buffer.data();
    return w;
}

// The casts to uint8_t come before the shifts because char may be signed: 0x80 would otherwise
// widen to 0xFFFFFF80 and overwrite the higher bytes. Fits only directories written in the default
// MM order.
uint32_t be32(const QByteArray& b, int at)
{
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) | (uint32_t(uint8_t(b[at + 2])) << 8) |
           uint32_t(uint8_t(b[at + 3]));
}

uint16_t be16(const QByteArray& b, int at)
{
    return uint16_t((uint8_t(b[at]) << 8) | uint8_t(b[at + 1]));
}

// Also used for big-endian bytes, although 0x4949 is passed; the header decides. An error text
// fails the test even when the read succeeds, since damage inside a directory does not make
// ReadMetaData false.
FF::PContainerNode readBack(const QByteArray& tiff)
{
    QBuffer buffer;
    buffer.setData(tiff);
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct in(&buffer, 0x4949);
    FF::PContainerNode root("root");
    EXPECT_TRUE(in.ReadMetaData(root));
    EXPECT_TRUE(in.LastError().isEmpty()) << in.LastError().toStdString();
    return root;
}

}  // namespace

// The pair wanted is a simple one that is close enough, not the closest possible: 3.14159265 gives
// 355/113, which is off by less than 3e-7. The sign goes to the numerator, as in -11/4 for -2.75,
// and zero is 0/1.
TEST(TiffValues, FloatToRationalVectors)
{
    struct Case {
        double value;
        int32_t numerator, denominator;
    };
    const Case cases[] = {{0.004, 1, 250}, {0.3, 3, 10},   {0.1, 1, 10},        {72.0, 72, 1},   {0.0, 0, 1},
                          {2.8, 14, 5},    {3.14159265, 355, 113}, {-0.5, -1, 2}, {-2.75, -11, 4}, {1.0 / 60, 1, 60}};
    for (const Case& c : cases) {
        const FF::Rational r = FF::FloatToRational(c.value);
        EXPECT_EQ(r.numerator, c.numerator) << c.value;
        EXPECT_EQ(r.denominator, c.denominator) << c.value;
    }
    const FF::Rational close = FF::FloatToRational(123.456);
    EXPECT_NEAR(double(close.numerator) / close.denominator, 123.456, 123.456e-6);
}

// Values out of range end at the limit over 1. The lower limit is -2147483647 and not -2147483648,
// so the range is symmetric. NaN becomes 0/1, which keeps the denominator usable.
TEST(TiffValues, FloatToRationalSaturatesOutsideThe32BitRange)
{
    const FF::Rational big = FF::FloatToRational(3e9);
    EXPECT_EQ(big.numerator, 2147483647);
    EXPECT_EQ(big.denominator, 1);
    const FF::Rational low = FF::FloatToRational(-1e12);
    EXPECT_EQ(low.numerator, -2147483647);
    EXPECT_EQ(low.denominator, 1);
    const FF::Rational nan = FF::FloatToRational(std::nan(""));
    EXPECT_EQ(nan.numerator, 0);
    EXPECT_EQ(nan.denominator, 1);
    // Tiny and awkward values still give a pair inside the range near the value.
    for (double v : {1e-9, 2147483646.5, 1234567.891, 1.0 / 3e8}) {
        const FF::Rational r = FF::FloatToRational(v);
        // Comes before the division below and stops the test on a zero or negative denominator.
        ASSERT_GT(r.denominator, 0) << v;
        // The tolerance is a millionth of the value but not less than 1e-9. For 1234567.891 that
        // is about 1.23, while for the two tiny values the fixed 1e-9 decides.
        EXPECT_NEAR(double(r.numerator) / r.denominator, v, std::max(std::fabs(v) * 1e-6, 1e-9)) << v;
    }
}

TEST(TiffValues, ValueToTagTable)
{
    bool ok = false;
    const FF::PDataNode date =
        entryFor("DateTime", QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)), FF::IFDtags, FF::IFDtagsCount, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(date.GetAttribute("Type").toInt(), 2);
    // The date text has 19 characters, and the length counts its ending zero as well.
    EXPECT_EQ(date.GetAttribute("Length").toInt(), 20);
    EXPECT_EQ(date.GetValue(0).toByteArray(), "2012:03:05 14:07:09");
    // A date text that was no valid date goes back as its bytes, ended by a zero.
    const FF::PDataNode dateText = entryFor("DateTime", QByteArray("2012:03:05"), FF::IFDtags, FF::IFDtagsCount, &ok);
    EXPECT_EQ(dateText.GetValue(0).toByteArray(), QByteArray("2012:03:05\0", 11));
    EXPECT_EQ(dateText.GetAttribute("Length").toInt(), 11);

    // Type 7 is counted as it is: four characters give length 4, with no zero added as there is
    // for ASCII.
    const FF::PDataNode version = entryFor("ExifVersion", QStringLiteral("0230"), FF::EXIFtags, FF::EXIFtagsCount, &ok);
    EXPECT_EQ(version.GetAttribute("Type").toInt(), 7);
    EXPECT_EQ(version.GetAttribute("Length").toInt(), 4);

    // ASCII ends with its zero byte, once.
    const FF::PDataNode text = entryFor("Artist", QStringLiteral("abc"), FF::IFDtags, FF::IFDtagsCount, &ok);
    EXPECT_EQ(text.GetAttribute("Type").toInt(), 2);
    EXPECT_EQ(text.GetValue(0).toByteArray(), QByteArray("abc\0", 4));
    EXPECT_EQ(text.GetAttribute("Length").toInt(), 4);
    // The bytes already end with a zero, so the length stays 4 and does not grow to 5. With no
    // value, in the next check, the zero alone is left and the length is 1.
    EXPECT_EQ(entryFor("Make", QByteArray("ABC\0", 4), FF::IFDtags, FF::IFDtagsCount, &ok).GetAttribute("Length").toInt(),
              4);
    EXPECT_EQ(entryFor("Make", QVariant(), FF::IFDtags, FF::IFDtagsCount, &ok).GetAttribute("Length").toInt(), 1);
    // Text goes as UTF-8, as readers read it (Latin-1 text too).
    EXPECT_EQ(entryFor("Artist", QString::fromUtf8("Zoë"), FF::IFDtags, FF::IFDtagsCount, &ok).GetValue(0).toByteArray(),
              QByteArray("Zo\xc3\xab\0", 5));
    EXPECT_EQ(entryFor("Artist", QString::fromUtf8("Σ"), FF::IFDtags, FF::IFDtagsCount, &ok).GetValue(0).toByteArray(),
              QByteArray("\xce\xa3\0", 3));

    // What is left out is named with its reason.
    EXPECT_EQ(FF::TagsFileStruct::LeftOutTexts({}), QStringList());
    // The texts are grouped by reason and not by input order: MakerNote comes first in the list
    // but last in the result, and the two unknown tags share one line in the order they were
    // given.
    EXPECT_EQ(FF::TagsFileStruct::LeftOutTexts({"MakerNote", "Unknown (700)", "ImageNumber", "Unknown (12)"}),
              QStringList({"Metadata that EXIF has no place for was left out: ImageNumber",
                           "Metadata of tags this program does not know was left out: Unknown (700), Unknown (12)",
                           "The camera's maker note was left out: its offsets point into the camera's own file"}));
    const FF::PDataNode width = entryFor("PixelXDimension", 640, FF::EXIFtags, FF::EXIFtagsCount, &ok);
    EXPECT_EQ(width.GetAttribute("Type").toInt(), 4);
    EXPECT_EQ(width.GetValue(0).toUInt(), 640u);
    // One entry takes all values of the node, so three samples give length 3 and not three
    // entries.
    FF::PDataNode bits("BitsPerSample", 8);
    bits.AddValue(8);
    bits.AddValue(8);
    FF::PDataNode bitsEntry;
    ASSERT_TRUE(FF::TagsFileStruct::ValueToTag(bits, bitsEntry, FF::IFDtags, FF::IFDtagsCount));
    EXPECT_EQ(bitsEntry.GetAttribute("Type").toInt(), 3);
    EXPECT_EQ(bitsEntry.GetAttribute("Length").toInt(), 3);
    // A number tag without a value is accepted. Its length is 1 although the node holds nothing,
    // so code that uses such an entry cannot take Length as the number of stored values.
    const FF::PDataNode orientation = entryFor("Orientation", QVariant(), FF::IFDtags, FF::IFDtagsCount, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(orientation.GetAttribute("Length").toInt(), 1);
    EXPECT_EQ(orientation.Count(), 0);
    EXPECT_EQ(entryFor("XResolution", 300.0, FF::IFDtags, FF::IFDtagsCount, &ok).GetAttribute("Type").toInt(), 5);
    EXPECT_EQ(entryFor("GainControl", 1, FF::EXIFtags, FF::EXIFtagsCount, &ok).GetAttribute("Type").toInt(), 3);

    // None of these is found in the EXIF table, and the result has to say so. The pointer tag is
    // listed in the IFD table, spelled with spaces, as the next check shows.
    for (const char* name : {"MakerNote", "datetime", "ExifIFDPointer", "LayerName"}) {
        entryFor(name, 1, FF::EXIFtags, FF::EXIFtagsCount, &ok);
        EXPECT_FALSE(ok) << name;
    }
    entryFor("Exif IFD Pointer", 1, FF::IFDtags, FF::IFDtagsCount, &ok);
    EXPECT_TRUE(ok);
    // Make is in the table, but with zero rows it must not be found: the search is bounded by the
    // number passed.
    entryFor("Make", 1, FF::IFDtags, 0, &ok);
    EXPECT_FALSE(ok);
}

// The byte 0x80 is -128 on every platform, whatever the sign of plain char. An index past the end,
// 2 here, gives 0.
TEST(TiffValues, GetCharValueIsSigned)
{
    const FF::PDataNode node("B", QByteArray("\x80\x7f", 2));
    EXPECT_EQ(node.GetCharValue(0), -128);
    EXPECT_EQ(node.GetCharValue(1), 127);
    EXPECT_EQ(node.GetCharValue(2), 0);
}

// The 38 bytes are the count at 0, entries at 2 and 14, the link to the next directory at 26 and
// the rational at 30. XResolution, 282, is added first but has to stand behind Orientation, 274,
// because TIFF wants ascending tags.
TEST(TiffDirectoryWriting, TwoEntriesBigEndianInAscendingOrder)
{
    FF::PContainerNode ifd("IFD0");
    ifd.AddNode(FF::PDataNode("XResolution", 72.0));  // added first, written second
    ifd.AddNode(FF::PDataNode("Orientation", 1));
    const Written w = write(ifd);
    ASSERT_EQ(w.entries, 2u);
    const QByteArray& b = w.bytes;
    ASSERT_EQ(b.size(), 38);
    EXPECT_EQ(be16(b, 0), 2);
    EXPECT_EQ(be16(b, 2), 274);
    EXPECT_EQ(be16(b, 4), 3);
    EXPECT_EQ(be32(b, 6), 1u);
    // A SHORT inside the entry stands at the front of the 4-byte field. In big-endian order the
    // value 1 is 00 01 00 00, which reads as 0x00010000.
    EXPECT_EQ(be32(b, 10), 0x00010000u);
    EXPECT_EQ(be16(b, 14), 282);
    EXPECT_EQ(be16(b, 16), 5);
    // The value field of the second entry holds 30, the place of the rational, so its own
    // position, 22, is the single relocation. Orientation is stored inside its entry and needs
    // none.
    EXPECT_EQ(be32(b, 22), 30u);
    EXPECT_EQ(be32(b, 26), 0u);
    EXPECT_EQ(be32(b, 30), 72u);
    EXPECT_EQ(be32(b, 34), 1u);
    // SaveTiffIfd writes 0 as the link and reports where it stands, so that a caller can put the
    // offset of another directory there later.
    EXPECT_EQ(w.nextLink, 26u);
    EXPECT_EQ(w.relocations, std::vector<unsigned>{22});

    const Written after = write(ifd, 0x4D4D, QByteArray("MM\0*\0\0\0\x08", 8));
    // With 8 bytes in front everything moves by 8, the stored offset included: 30 becomes 38.
    // Offsets count from the start of the stream, not of the directory.
    EXPECT_EQ(be32(after.bytes, 8 + 22), 38u);
    EXPECT_EQ(after.nextLink, 34u);
}

// TIFF wants directories and outside values on word boundaries. Two things would break that here:
// the start at 7, and the 5 bytes of JPEGTables, after which the next value would begin at an odd
// offset.
TEST(TiffDirectoryWriting, ValuesStandOnEvenOffsets)
{
    FF::PContainerNode ifd("IFD0");
    ifd.AddNode(FF::PDataNode("ImageDescription", QStringLiteral("abcde")));  // 6 bytes with the zero
    ifd.AddNode(FF::PDataNode("JPEGTables", QByteArray("12345", 5)));         // 5 bytes
    ifd.AddNode(FF::PDataNode("XResolution", 300.0));
    ifd.AddNode(FF::PDataNode("Model", QByteArray("abc", 3)));  // inside the entry: 4 bytes
    const Written w = write(ifd, 0x4D4D, QByteArray(7, 'x'));   // an odd start
    ASSERT_EQ(w.entries, 4u);
    const int start = 8;  // moved to the next word boundary
    EXPECT_EQ(w.bytes[7], '\0');
    EXPECT_EQ(be16(w.bytes, start), 4);
    uint16_t last = 0;
    for (int i = 0; i < 4; ++i) {
        const int at = start + 2 + 12 * i;
        const uint16_t tag = be16(w.bytes, at);
        EXPECT_GT(tag, last);
        last = tag;
        const uint32_t count = be32(w.bytes, at + 4);
        const uint16_t type = be16(w.bytes, at + 2);
        // The types used here are ASCII, undefined and rational. For the first two the count is
        // also the number of bytes, so more than 4 means outside; a rational takes 8 bytes and is
        // always outside.
        const bool outside = type == 5 || count > 4;
        if (outside) {
            EXPECT_EQ(be32(w.bytes, at + 8) % 2, 0u) << tag;
        }
        if (tag == 272) {
            EXPECT_EQ(w.bytes.mid(at + 8, 4), QByteArray("abc\0", 4));
        }
    }
    for (unsigned p : w.relocations) EXPECT_EQ(be32(w.bytes, int(p)) % 2, 0u);
}

// An unknown name, an empty MakerNote container and a container that is not part of an IFD must
// leave no trace. The Make inside IPTC is not pulled up into the directory. With no entries left
// even the padding is omitted: the stream ends at the odd position 3, and the link keeps its mark.
TEST(TiffDirectoryWriting, NothingKnownWritesNothing)
{
    FF::PContainerNode ifd("IFD0");
    ifd.AddNode(FF::PDataNode("NoSuchTag", 1));
    ifd.AddNode(FF::PContainerNode("MakerNote"));
    FF::PContainerNode iptc("IPTC");
    iptc.AddNode(FF::PDataNode("Make", QStringLiteral("x")));
    ifd.AddNode(iptc);
    const Written w = write(ifd, 0x4D4D, QByteArray("pre", 3));
    EXPECT_EQ(w.entries, 0u);
    EXPECT_EQ(w.bytes, "pre");
    EXPECT_EQ(w.nextLink, 12345u);
    EXPECT_TRUE(w.relocations.empty());
}

// With one strip the single LONG fits in the entry, so the reported position is its value field.
// Three strips take 12 bytes outside, and the position is the start of that array. The caller
// writes at position + 4 * i in both cases.
TEST(TiffDirectoryWriting, StripPositionsForTheImageWriter)
{
    for (int strips : {1, 3}) {
        FF::PContainerNode ifd("IFD0");
        FF::PDataNode offsets("StripOffsets"), counts("StripByteCounts");
        for (int i = 0; i < strips; ++i) {
            // The zeros only reserve room; their number decides how many fields there are to fill
            // later.
            offsets.AddValue(0);
            counts.AddValue(0);
        }
        ifd.AddNode(FF::PDataNode("ImageWidth", 1));
        ifd.AddNode(offsets);
        ifd.AddNode(counts);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        buffer.write("II*\0\x08\0\0\0", 8);
        FF::TagsFileStruct out(&buffer, 0x4949);
        std::vector<unsigned> relocations;
        unsigned link = 0, offsetsAt = 0, countsAt = 0;
        ASSERT_EQ(FF::TagsFileStruct::SaveTiffIfd(ifd, out, relocations, link, offsetsAt, countsAt), 3u);
        // Write recognisable values where the positions say, then read the directory back.
        const QByteArray marks[2] = {QByteArray("\x11\x11\x11\x11"), QByteArray("\x22\x22\x22\x22")};
        for (int i = 0; i < strips; ++i) {
            buffer.seek(offsetsAt + 4 * i);
            buffer.write(marks[0]);
            buffer.seek(countsAt + 4 * i);
            buffer.write(marks[1]);
        }
        const FF::PContainerNode root = readBack(buffer.data());
        const FF::PContainerNode ifd0 = root.FindContainer("TMP/IFD0");
        ASSERT_EQ(ifd0.GetDataNode("StripOffsets").Count(), strips);
        for (int i = 0; i < strips; ++i) {
            EXPECT_EQ(ifd0.GetDataNode("StripOffsets").GetValue(i).toUInt(), 0x11111111u) << strips;
            EXPECT_EQ(ifd0.GetDataNode("StripByteCounts").GetValue(i).toUInt(), 0x22222222u) << strips;
        }
    }
}

namespace {

// When writing, EXIF and GPS are children of IFD0 and Interoperability is a child of EXIF. The
// reader puts EXIF and GPS at the root instead, so tests look for them in another place than they
// were put. The latitude is 12 degrees, 30 minutes and 0 seconds, which exiftool shows as 12.5.
FF::PContainerNode sampleIfd0()
{
    FF::PContainerNode ifd0("IFD0");
    ifd0.AddNode(FF::PDataNode("Make", QStringLiteral("Quorvane")));
    ifd0.AddNode(FF::PDataNode("Artist", QStringLiteral("Ann Example")));
    ifd0.AddNode(FF::PDataNode("DateTime", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))));
    ifd0.AddNode(FF::PDataNode("XResolution", 300.0));
    FF::PContainerNode exif("EXIF");
    exif.AddNode(FF::PDataNode("ExposureTime", 0.004));
    exif.AddNode(FF::PDataNode("FNumber", 5.6));
    exif.AddNode(FF::PDataNode("ISOSpeedRatings", 400));
    exif.AddNode(FF::PDataNode("ExposureBiasValue", -2.75));
    exif.AddNode(FF::PDataNode("ExifVersion", QByteArray("0230")));
    exif.AddNode(FF::PDataNode("DateTimeOriginal", QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7))));
    FF::PContainerNode interop("Interoperability");
    interop.AddNode(FF::PDataNode("InteroperabilityIndex", QStringLiteral("R98")));
    exif.AddNode(interop);
    ifd0.AddNode(exif);
    FF::PContainerNode gps("GPS");
    gps.AddNode(FF::PDataNode("GPSVersionID", QStringLiteral("2.3.0.0")));
    gps.AddNode(FF::PDataNode("GPSLatitudeRef", QStringLiteral("N")));
    FF::PDataNode latitude("GPSLatitude", 12.0);
    latitude.AddValue(30.0);
    latitude.AddValue(0.0);
    gps.AddNode(latitude);
    gps.AddNode(FF::PDataNode("GPSAltitude", 100.0));
    ifd0.AddNode(gps);
    return ifd0;
}

}  // namespace

TEST(TiffDirectoryWriting, WrittenAndReadBackAlike)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    FF::TagsFileStruct out(&buffer, 0x4D4D);
    // The header has to be written first and exactly 8 bytes long, since SaveTiffIfd starts at the
    // current position and the header says 8. Going through out puts 42 and 8 into the chosen
    // order.
    out.WriteWord(0x4D4D);
    out.WriteWord(42);
    out.WriteLong(8);
    std::vector<unsigned> relocations;
    unsigned link = 0;
    ASSERT_GT(FF::TagsFileStruct::SaveTiffIfd(sampleIfd0(), out, relocations, link), 0u);
    const FF::PContainerNode root = readBack(buffer.data());
    const FF::PContainerNode ifd0 = root.FindContainer("TMP/IFD0");
    // Make comes back as bytes with its ending zero, 8 + 1 = 9, while Artist is a text tag and
    // comes back as a string without it.
    EXPECT_EQ(ifd0.GetDataNode("Make").GetValue(0).toByteArray(), QByteArray("Quorvane\0", 9));
    EXPECT_EQ(ifd0.GetDataNode("Artist").GetValue(0).toString(), "Ann Example");
    EXPECT_EQ(ifd0.GetDataNode("DateTime").GetValue(0).toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    EXPECT_DOUBLE_EQ(ifd0.GetDataNode("XResolution").GetValue(0).toDouble(), 300.0);
    const FF::PContainerNode exif = root.GetSubContainer("EXIF");
    EXPECT_DOUBLE_EQ(exif.GetDataNode("ExposureTime").GetValue(0).toDouble(), 0.004);
    EXPECT_DOUBLE_EQ(exif.GetDataNode("ExposureBiasValue").GetValue(0).toDouble(), -2.75);
    EXPECT_EQ(exif.GetDataNode("ISOSpeedRatings").GetValue(0).toInt(), 400);
    EXPECT_EQ(exif.FindContainer("Interoperability").GetDataNode("InteroperabilityIndex").GetValue(0).toByteArray(),
              QByteArray("R98\0", 4));
    const FF::PContainerNode gps = root.GetSubContainer("GPS");
    EXPECT_EQ(gps.GetDataNode("GPSVersionID").GetValue(0).toString(), "2.3.0.0");
    EXPECT_DOUBLE_EQ(gps.GetDataNode("GPSLatitude").GetValue(1).toDouble(), 30.0);
}

// The first part, 200, is stored as the byte C8 and must not return as a negative number. The text
// with dots is split into bytes for writing and joined again for reading.
TEST(TiffDirectoryWriting, GpsVersionAboveSevenBitsRoundTrips)
{
    FF::PContainerNode ifd0("IFD0");
    FF::PContainerNode gps("GPS");
    gps.AddNode(FF::PDataNode("GPSVersionID", QStringLiteral("200.2.0.0")));
    ifd0.AddNode(gps);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    FF::TagsFileStruct out(&buffer, 0x4949);
    out.WriteWord(0x4949);
    out.WriteWord(42);
    out.WriteLong(8);
    std::vector<unsigned> relocations;
    unsigned link = 0;
    FF::TagsFileStruct::SaveTiffIfd(ifd0, out, relocations, link);
    EXPECT_EQ(readBack(buffer.data()).GetSubContainer("GPS").GetDataNode("GPSVersionID").GetValue(0).toString(),
              "200.2.0.0");
}

TEST(TiffDirectoryWriting, ExifBlockDropsTheThumbnailFirstAndSaysSo)
{
    FF::PContainerNode ifd1("IFD1");
    ifd1.AddNode(FF::PDataNode("Compression", 6));
    // The thumbnail is handed over as one block of bytes. Its length tag is not set here but is
    // expected after reading, so the writer adds it.
    ifd1.AddNode(FF::PDataNode("JPEGInterchangeFormatArray", QByteArray(2000, '\x55')));
    QStringList dropped;
    const QByteArray fits = FF::TagsFileStruct::MakeExifBlock(sampleIfd0(), ifd1, &dropped);
    ASSERT_FALSE(fits.isEmpty());
    EXPECT_TRUE(dropped.isEmpty());
    EXPECT_TRUE(fits.startsWith(QByteArray("Exif\0\0", 6)));
    // The offsets count from the byte order mark and not from the Exif prefix, so the 6 prefix
    // bytes have to be cut off before reading.
    const FF::PContainerNode root = readBack(fits.mid(6));
    const FF::PContainerNode thumb = root.FindContainer("TMP/IFD1");
    EXPECT_EQ(thumb.GetDataNode("JPEGInterchangeFormatArray").GetValue(0).toByteArray(), QByteArray(2000, '\x55'));
    EXPECT_EQ(thumb.GetDataNode("JPEGInterchangeFormatLength").GetValue(0).toUInt(), 2000u);

    FF::PContainerNode bigThumb("IFD1");
    bigThumb.AddNode(FF::PDataNode("JPEGInterchangeFormatArray", QByteArray(70000, '\x55')));
    // 70000 bytes of thumbnail cannot fit below the limit checked here. Giving up IFD1 is enough,
    // so EXIF is still in the block.
    const QByteArray without = FF::TagsFileStruct::MakeExifBlock(sampleIfd0(), bigThumb, &dropped);
    ASSERT_FALSE(without.isEmpty());
    EXPECT_LT(without.size(), 65531);
    EXPECT_EQ(dropped, QStringList{"Thumbnail"});
    EXPECT_FALSE(readBack(without.mid(6)).FindContainer("TMP/IFD1").HoldsAnything());
    EXPECT_TRUE(readBack(without.mid(6)).GetSubContainer("EXIF").HoldsAnything());

    FF::PContainerNode bulky = sampleIfd0();
    bulky.AddNode(FF::PDataNode("ImageDescription", QString(70000, QLatin1Char('d'))));
    // Empties the list so that the thumbnail noted by the call before cannot be mistaken for part
    // of this result.
    dropped.clear();
    EXPECT_TRUE(FF::TagsFileStruct::MakeExifBlock(bulky, bigThumb, &dropped).isEmpty());
    // The parts go one after another: thumbnail, GPS, then EXIF. The long description stands in
    // IFD0 itself, so none of that helps; the block comes back empty and the last name, Exif,
    // stands for the whole of it.
    EXPECT_EQ(dropped, (QStringList{"Thumbnail", "GPS", "EXIF", "Exif"}));
}

// ---- read back by outside tools ----------------------------------------------------------

namespace {

bool haveTools()
{
    for (const char* tool : {"tiffdump", "tiffinfo", "exiftool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    return true;
}

// Gives back the output even when the exit code is wrong; that is recorded as a failure without
// stopping the test. Error output is kept apart because tiffinfo writes its warnings there.
QByteArray runOut(const QString& program, const QStringList& args, QByteArray* err = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (err) *err = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
    return p.readAllStandardOutput();
}

// A 2 x 1 gray TIFF with the sample metadata, written through the directory writer.
QByteArray smallTiff(unsigned short order)
{
    FF::PContainerNode ifd0 = sampleIfd0();
    ifd0.AddNode(FF::PDataNode("ImageWidth", 2));
    ifd0.AddNode(FF::PDataNode("ImageLength", 1));
    ifd0.AddNode(FF::PDataNode("BitsPerSample", 8));
    ifd0.AddNode(FF::PDataNode("Compression", 1));
    ifd0.AddNode(FF::PDataNode("PhotometricInterpretation", 1));
    ifd0.AddNode(FF::PDataNode("SamplesPerPixel", 1));
    ifd0.AddNode(FF::PDataNode("RowsPerStrip", 1));
    ifd0.AddNode(FF::PDataNode("YResolution", 300.0));
    ifd0.AddNode(FF::PDataNode("ResolutionUnit", 2));
    // Both strip tags hold a placeholder. The place of the pixels is known only once the directory
    // and its values are written, because those come first in the file.
    ifd0.AddNode(FF::PDataNode("StripOffsets", 0));
    ifd0.AddNode(FF::PDataNode("StripByteCounts", 0));
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData);
    // The keywords go in as a list, to be written as one IPTC entry per keyword and read back by
    // exiftool as an array.
    meta->rwGetSection("IPTC")->SetValue("Keywords", QVariantList{QStringLiteral("first"), QStringLiteral("second")});
    meta->rwGetSection("IPTC")->SetValue("City", QString::fromUtf8("Zürich"));
    ifd0.AddNode(FF::PDataNode("IPTCNAA", FF::TagsFileStruct::WriteIPTC(meta)));
    ifd0.AddNode(FF::PDataNode("XMLPacket",
                               QByteArray("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                                          "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                                          "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                                          "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>A title</rdf:li></rdf:Alt>"
                                          "</dc:title></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>")));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    FF::TagsFileStruct out(&buffer, order);
    // Both bytes of the order mark are equal, so this word comes out right in either order; the 42
    // after it depends on the order given to out.
    out.WriteWord(order);
    out.WriteWord(42);
    out.WriteLong(8);
    std::vector<unsigned> relocations;
    unsigned link = 0, offsets = 0, counts = 0;
    FF::TagsFileStruct::SaveTiffIfd(ifd0, out, relocations, link, offsets, counts);
    // The end of the stream is where the pixels go. The explicit seek matters because SaveTiffIfd
    // need not leave the position there.
    const unsigned pixels = unsigned(buffer.size());
    buffer.seek(pixels);
    buffer.write("\x10\xf0", 2);
    // One strip of one LONG sits inside its entry, so a single WriteLong at each reported position
    // completes the file. Writing through out keeps the byte order; the count is 2 because the
    // image has two 8-bit pixels.
    out.Seek(offsets);
    out.WriteLong(pixels);
    out.Seek(counts);
    out.WriteLong(2);
    return buffer.data();
}

}  // namespace

TEST(TiffOutsideReaders, TiffdumpTiffinfoAndExiftoolReadWhatWasWritten)
{
    if (!haveTools()) GTEST_SKIP() << "libtiff-tools or exiftool missing";
    QTemporaryDir dir;
    for (unsigned short order : {0x4949, 0x4D4D}) {
        const QString path = dir.filePath(order == 0x4949 ? "ii.tif" : "mm.tif");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(smallTiff(order));
        // Closes the file so that its bytes are on disk before the other programs open it.
        f.close();

        QByteArray err;
        const QByteArray info = runOut("tiffinfo", {path}, &err);
        // libtiff knows no Interoperability pointer in EXIF directories; nothing else may be said.
        for (const QByteArray& line : err.split('\n'))
            EXPECT_TRUE(line.isEmpty() || line.contains("tag 40965")) << line.constData();
        EXPECT_TRUE(info.contains("Image Width: 2 Image Length: 1")) << info.constData();
        EXPECT_TRUE(info.contains("Artist: Ann Example"));
        EXPECT_TRUE(info.contains("DateTime: 2024:01:02 03:04:05"));
        const QByteArray dump = runOut("tiffdump", {path});
        // Eight letters and the zero make the count 9. The tool prints the zero byte as a
        // backslash and 0, hence the doubled backslash here.
        EXPECT_TRUE(dump.contains("Make (271) ASCII (2) 9<Quorvane\\0>")) << dump.constData();

        // The option -j gives a JSON array with one object per file, -n plain numbers instead of
        // formatted text, -a repeated tags as well, and -G1 the directory in front of each name,
        // as in IFD0:Artist. The keys below depend on that last option.
        const QJsonArray all = QJsonDocument::fromJson(runOut("exiftool", {"-j", "-n", "-a", "-G1", path})).array();
        ASSERT_EQ(all.size(), 1);
        const QJsonObject tags = all[0].toObject();
        EXPECT_EQ(tags.value("IFD0:Artist").toString(), "Ann Example");
        EXPECT_DOUBLE_EQ(tags.value("ExifIFD:ExposureTime").toDouble(), 0.004);
        EXPECT_DOUBLE_EQ(tags.value("ExifIFD:FNumber").toDouble(), 5.6);
        EXPECT_EQ(tags.value("ExifIFD:ISO").toInt(), 400);
        EXPECT_DOUBLE_EQ(tags.value("ExifIFD:ExposureCompensation").toDouble(), -2.75);
        EXPECT_EQ(tags.value("ExifIFD:DateTimeOriginal").toString(), "2021:03:04 05:06:07");
        EXPECT_EQ(tags.value("InteropIFD:InteropIndex").toString(), "R98");
        EXPECT_EQ(tags.value("GPS:GPSVersionID").toString(), "2 3 0 0");
        EXPECT_DOUBLE_EQ(tags.value("GPS:GPSLatitude").toDouble(), 12.5);
        EXPECT_DOUBLE_EQ(tags.value("GPS:GPSAltitude").toDouble(), 100.0);
        EXPECT_EQ(tags.value("IPTC:Keywords").toArray(), (QJsonArray{"first", "second"}));
        EXPECT_EQ(tags.value("IPTC:City").toString(), QString::fromUtf8("Zürich"));
        EXPECT_EQ(tags.value("XMP-dc:Title").toString(), "A title");
        // exiftool's validation finds nothing wrong with the structure: no entries out of order,
        // no odd offsets, nothing damaged (what it misses is content the sample leaves out).
        const QByteArray checked = runOut("exiftool", {"-validate", "-warning", "-a", path});
        // The search is case-sensitive, so some words lack their first letter: ffset matches
        // Offset and offset, and orrupt and uplicate work the same way.
        for (const char* fault : {"order", "Odd", "odd", "Bad", "bad", "ffset", "orrupt", "uplicate"})
            EXPECT_FALSE(checked.contains(fault)) << fault << "\n" << checked.constData();
    }
}
