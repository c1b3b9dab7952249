/*
 * Checks IPTC blocks in both directions: TagsFileStruct parses a block of bytes into a node
 * container, the container becomes document metadata, and WriteIPTC turns that metadata back into
 * bytes. Most tests build their input by hand with dataset(), read it with parse() and pass the
 * result through asMetadata() to compare the rewritten block with an expected one. An "Id"
 * attribute holds the record in its upper 16 bits and the dataset number in its lower 16. The last
 * test reads a block made by outside tools and is skipped when they are missing.
 */
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include "formats/base/FileFormatError.h"
#include "formats/TagsFileStruct.h"

namespace FF = Nemro::Document::FileFormat;
using Nemro::Document::MetaData;
using Nemro::Document::MetaDataSection;
using Nemro::Document::shared_ptr;

namespace {

// A refused block is reported here but does not stop the caller, which then works on whatever
// container comes back. Callers that expect an exception use ParseIPTCBlock directly.
FF::PContainerNode parse(const QByteArray& block)
{
    FF::PContainerNode root("root");
    EXPECT_TRUE(FF::TagsFileStruct::ParseIPTCBlock(root, block));
    return root.GetSubContainer("IPTC");
}

// The conversion looks for sections below a root node, so the bare IPTC container is hung under a
// new one first. `meta` starts empty and is filled by the conversion.
shared_ptr<MetaData> asMetadata(const FF::PContainerNode& iptc)
{
    FF::PContainerNode root("root");
    root.AddNode(iptc);
    shared_ptr<MetaData> meta;
    FF::NodeContainerToMetaData(meta, root);
    return meta;
}

// Builds the standard form: marker 0x1C, record, number, then a two-byte length, high byte first.
// dataset(2, 25, "one") gives 1C 02 19 00 03 and the three letters. It holds only for values under
// 32768 bytes, as the top bit of the length marks the extended form. A plain literal ends at its
// first NUL, so values containing one must come as a QByteArray with a size.
QByteArray dataset(int record, int number, const QByteArray& value)
{
    QByteArray b;
    b.append(char(0x1C)).append(char(record)).append(char(number));
    b.append(char(value.size() >> 8)).append(char(value.size() & 0xFF));
    return b + value;
}

// Spelling counts, spaces and apostrophe included, because GetIPTCId must resolve each name.
// CodeCharacterSet is not listed; the CharacterSets test covers it.
const char* const kNames[] = {
    "ModelVersion", "Destination", "FileFormat", "FileFormatVersion", "ServiceIdentifier", "EnvelopeNumber",
    "ProductID", "EnvelopePriority", "DateSent", "TimeSent", "UNO", "ARMIdentifier", "ARMVersion",
    "RecordVersion", "ObjectTypeReference", "ObjectAttributeReference", "ObjectName", "EditStatus",
    "EditorialUpdate", "Urgency", "SubjectReference", "Category", "SupplementalCategory", "FixtureIdentifier",
    "Keywords", "ContentLocationCode", "ContentLocationName", "ReleaseDate", "ReleaseTime", "ExpirationDate",
    "ExpirationTime", "SpecialInstructions", "ActionAdvised", "DateCreated", "TimeCreated", "DigitalCreationDate",
    "DigitalCreationTime", "OriginatingProgram", "ProgramVersion", "ObjectCycle", "Creator", "Creator's jobtitle",
    "City", "SubLocation", "ProvinceState", "Country code", "Country", "OriginalTransmissionReference", "Headline",
    "Credit", "Source", "CopyrightNotice", "Contact", "Caption", "Writer", "RasterizedCaption", "ImageType",
    "ImageOrientation", "LanguageIdentifier", "AudioType", "AudioSamplingRate", "AudioSamplingResolution",
    "AudioDuration", "AudioOutcue", "ObjDataPreviewFileFormat", "ObjDataPreviewFileFormatVer",
    "ObjDataPreviewData"};

}  // namespace

TEST(Iptc, OneKeywordBothWays)
{
    // The literal is split because "\x03abc" would be read as one long hex escape, and the size is
    // given because the length field contains a NUL.
    const QByteArray block("\x1c\x02\x19\x00\x03" "abc", 8);
    const FF::PContainerNode iptc = parse(block);
    const FF::PDataNode keywords = iptc.GetDataNode("Keywords");
    // 131097 is 2 * 65536 + 25: record 2, dataset 25.
    EXPECT_EQ(keywords.GetAttribute("Id").toUInt(), 131097u);
    EXPECT_EQ(keywords.GetValue(0).toString(), "abc");
    EXPECT_EQ(FF::TagsFileStruct::WriteIPTC(asMetadata(iptc)), block);
}

TEST(Iptc, EveryDatasetNameRoundTrips)
{
    shared_ptr<MetaData> meta(new MetaData);
    shared_ptr<MetaDataSection>& section = meta->rwGetSection("IPTC");
    for (const char* name : kNames) {
        MetaDataSection::Entry entry{name, {}};
        unsigned id = 0;
        ASSERT_TRUE(FF::GetIPTCId(entry, id)) << name;
        // The lower half is the dataset number alone, so the test for 0 below matches whichever
        // record the name belongs to.
        const uint32_t number = id & 0xFFFF;
        QVariant value = QStringLiteral("v") + QString::fromLatin1(name);
        if (number == 0) value = 4;
        // These ids are 2:30, 2:37, 2:55 and 2:62, the date datasets; the next line has the time
        // datasets 2:35, 2:38, 2:60 and 2:63. Plain text would not survive there, since a value
        // that is no date is written back empty (see DatesAndTimesKeepTheirZone).
        if (id == 131102 || id == 131109 || id == 131127 || id == 131134) value = QDate(2020, 2, 29);
        if (id == 131107 || id == 131110 || id == 131132 || id == 131135) value = QTime(23, 59, 1);
        section->SetValue(name, value);
    }
    const QByteArray block = FF::TagsFileStruct::WriteIPTC(meta);
    const FF::PContainerNode iptc = parse(block);
    for (const char* name : kNames) {
        const FF::PDataNode node = iptc.GetDataNode(name);
        // Comparing the name shows that the dataset was really found before its attributes and
        // values are looked at.
        ASSERT_EQ(node.Name(), QByteArray(name)) << name;
        const unsigned record = node.GetAttribute("Id").toUInt() >> 16;
        const QVariant expected = section->GetValue(name);
        if (record == 1 && (node.GetAttribute("Id").toUInt() & 0xFFFF) != 0) {
            EXPECT_EQ(node.Count(), 0) << name;  // record 1 text is not kept
        } else {
            EXPECT_EQ(node.GetValue(0), expected) << name;
        }
    }
    // Written back from what was read: the same block less the record 1 texts, which are not kept.
    int dropped = 0;
    // A dropped text still leaves its five-byte header, so only the characters are counted.
    // "Destination" held "vDestination", which makes the second block 12 bytes shorter. Counting
    // characters as bytes works because the values are plain ASCII.
    for (const char* name : kNames) {
        MetaDataSection::Entry e{name, {}};
        unsigned id = 0;
        FF::GetIPTCId(e, id);
        if ((id >> 16) == 1 && (id & 0xFFFF) != 0) dropped += section->GetValue(name).toString().size();
    }
    EXPECT_EQ(FF::TagsFileStruct::WriteIPTC(asMetadata(iptc)).size(), block.size() - dropped);
}

TEST(Iptc, RepeatedDatasetsKeepTheirOrder)
{
    // "Town" stands between the keywords on purpose: the repeats are gathered into one node in
    // reading order, and the writer puts them out together, so "three" moves ahead of it.
    const QByteArray block = dataset(2, 25, "one") + dataset(2, 25, "two") + dataset(2, 90, "Town") +
                             dataset(2, 25, "three");
    const FF::PContainerNode iptc = parse(block);
    const FF::PDataNode keywords = iptc.GetDataNode("Keywords");
    ASSERT_EQ(keywords.Count(), 3);
    EXPECT_EQ(keywords.GetValue(2).toString(), "three");
    EXPECT_EQ(FF::TagsFileStruct::WriteIPTC(asMetadata(iptc)),
              dataset(2, 25, "one") + dataset(2, 25, "two") + dataset(2, 25, "three") + dataset(2, 90, "Town"));
}

TEST(Iptc, DatesAndTimesKeepTheirZone)
{
    const FF::PContainerNode iptc =
        parse(dataset(2, 55, "20210304") + dataset(2, 60, "050607-0500") + dataset(2, 63, "101112+0000") +
              dataset(2, 30, "2021xx04"));
    EXPECT_EQ(iptc.GetDataNode("DateCreated").GetValue(0).toDate(), QDate(2021, 3, 4));
    // Length is 1 for the one date, not the 8 characters of its text.
    EXPECT_EQ(iptc.GetDataNode("DateCreated").GetAttribute("Length").toInt(), 1);
    EXPECT_EQ(iptc.GetDataNode("DigitalCreationTime").GetValue(0).toTime(), QTime(10, 11, 12));
    // QTime has no place for a zone, so a time with an offset other than +0000 stays text; turning
    // it into a QTime would lose the -0500.
    EXPECT_EQ(iptc.GetDataNode("TimeCreated").GetValue(0).toString(), "050607-0500");
    EXPECT_FALSE(iptc.GetDataNode("ReleaseDate").GetValue(0).toDate().isValid());
    const QByteArray written = FF::TagsFileStruct::WriteIPTC(asMetadata(iptc));
    EXPECT_TRUE(written.contains(dataset(2, 55, "20210304")));
    EXPECT_TRUE(written.contains(dataset(2, 60, "050607-0500")));
    EXPECT_TRUE(written.contains(dataset(2, 63, "101112+0000")));
    // The unreadable date is written as a dataset of length 0. Had its text been kept, the length
    // byte would be 8 and this search would fail.
    EXPECT_TRUE(written.contains(dataset(2, 30, "")));
}

TEST(Iptc, ProvinceStateIsNotSubLocation)
{
    // Both datasets are in one block, so two names sharing an id, or swapped ids, would show in
    // the values.
    const FF::PContainerNode iptc = parse(dataset(2, 92, "Quarter") + dataset(2, 95, "Region"));
    EXPECT_EQ(iptc.GetDataNode("SubLocation").GetValue(0).toString(), "Quarter");
    EXPECT_EQ(iptc.GetDataNode("ProvinceState").GetValue(0).toString(), "Region");
    EXPECT_EQ(FF::TagsFileStruct::WriteIPTC(asMetadata(iptc)), dataset(2, 92, "Quarter") + dataset(2, 95, "Region"));
}

TEST(Iptc, CharacterSets)
{
    const QByteArray utf8Text("\xc3\xa9t\xc3\xa9", 5);
    // Dataset 1:90 with ESC % G declares UTF-8, so the five octets become three characters.
    const FF::PContainerNode marked = parse(dataset(1, 90, "\x1b\x25\x47") + dataset(2, 120, utf8Text));
    EXPECT_EQ(marked.GetDataNode("Caption").GetValue(0).toString(), QString::fromUtf8(utf8Text));
    // Without the designation the octets are ISO-8859-1, whatever the locale says.
    const FF::PContainerNode plain = parse(dataset(2, 120, "\xe9t\xe9"));
    EXPECT_EQ(plain.GetDataNode("Caption").GetValue(0).toString(), QString::fromUtf8("été"));
    // Every character fits ISO-8859-1, so the text goes back as three octets with no 1:90 in
    // front.
    EXPECT_EQ(FF::TagsFileStruct::WriteIPTC(asMetadata(plain)), dataset(2, 120, "\xe9t\xe9"));

    shared_ptr<MetaData> only(new MetaData);
    only->rwGetSection("IPTC")->SetValue("CodeCharacterSet", QByteArray("\x1b\x25\x47"));
    EXPECT_EQ(FF::TagsFileStruct::WriteIPTC(only), QByteArray("\x1c\x01\x5a\x00\x03\x1b\x25\x47", 8));

    // Text that ISO-8859-1 cannot hold makes the block UTF-8 rather than question marks.
    shared_ptr<MetaData> greek(new MetaData);
    greek->rwGetSection("IPTC")->SetValue("Caption", QString::fromUtf8("Σάμος"));
    const QByteArray block = FF::TagsFileStruct::WriteIPTC(greek);
    // The designation has to come before the text it applies to.
    EXPECT_TRUE(block.startsWith(dataset(1, 90, "\x1b\x25\x47")));
    EXPECT_EQ(parse(block).GetDataNode("Caption").GetValue(0).toString(), QString::fromUtf8("Σάμος"));
}

TEST(Iptc, RecordsAndOddBlocks)
{
    // Four datasets give three nodes: record 8 is passed over, record 1 keeps its node but not its
    // text, and 2:123, which has no name, is called after its id, 131072 + 123. Its text ends at
    // the NUL, leaving "x".
    const FF::PContainerNode iptc =
        parse(dataset(1, 5, "dest") + dataset(8, 10, "other") + dataset(2, 123, QByteArray("x\0y", 3)) + dataset(2, 0, QByteArray("\x00\x04", 2)));
    EXPECT_EQ(iptc.GetDataNode("Destination").Count(), 0);
    EXPECT_EQ(iptc.DataNodeCount(), 3);
    EXPECT_EQ(iptc.GetDataNode("Unknown (131195)").GetValue(0).toString(), "x");
    EXPECT_EQ(iptc.GetDataNode("RecordVersion").GetValue(0).toInt(), 4);
    EXPECT_TRUE(FF::TagsFileStruct::WriteIPTC(asMetadata(iptc)).startsWith(dataset(1, 5, "")));

    // Two bytes are less than a dataset header, and the next block has no 0x1C marker. Both give
    // an empty container, not an error.
    EXPECT_EQ(parse(QByteArray("\x1c\x02", 2)).DataNodeCount(), 0);
    EXPECT_EQ(parse(QByteArray("not an IIM block at all")).DataNodeCount(), 0);
    FF::PContainerNode root("root");
    // The extended length announces four length bytes, but only one follows.
    EXPECT_THROW(FF::TagsFileStruct::ParseIPTCBlock(root, QByteArray("\x1c\x02\x19\x80\x04\x00", 6)),
                 FF::FileFormatError);
    // Zero and five length bytes are refused for the count itself: the second block does contain
    // all five bytes it announces.
    for (const QByteArray& bad : {QByteArray("\x1c\x02\x19\x80\x00" "abc", 8), QByteArray("\x1c\x02\x19\x80\x05" "12345", 10)}) {
        try {
            FF::TagsFileStruct::ParseIPTCBlock(root, bad);
            ADD_FAILURE() << "accepted";
        } catch (const FF::FileFormatError& e) {
            EXPECT_EQ(e.Message(), "Damaged file!");
        }
    }
}

TEST(Iptc, LongValuesTakeTheExtendedForm)
{
    shared_ptr<MetaData> meta(new MetaData);
    const QString caption(40000, QLatin1Char('c'));
    meta->rwGetSection("IPTC")->SetValue("Caption", caption);
    const QByteArray block = FF::TagsFileStruct::WriteIPTC(meta);
    // 40000 does not fit 15 bits, so the length field becomes 80 04, meaning four length bytes
    // follow, and these hold 00 00 9C 40, which is 40000. The header is then nine bytes instead of
    // five.
    EXPECT_EQ(block.left(9), QByteArray("\x1c\x02\x78\x80\x04\x00\x00\x9c\x40", 9));
    EXPECT_EQ(parse(block).GetDataNode("Caption").GetValue(0).toString(), caption);
}

TEST(Iptc, ExiftoolReadsTheBlockInATiff)
{
    for (const char* tool : {"convert", "exiftool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " missing";
    QTemporaryDir dir;
    const QString path = dir.filePath("iptc.tif");
    QProcess make;
    make.start("convert", {"-size", "2x2", "xc:white", path});
    ASSERT_TRUE(make.waitForFinished(60000));
    QProcess tag;
    tag.start("exiftool", {"-q", "-overwrite_original", "-IPTC:Keywords=first", "-IPTC:Keywords=second",
                           "-IPTC:City=Lyon", "-IPTC:DateCreated=2020:01:02", path});
    // exiftool edits the file in place, so it must have ended before the file is opened below.
    ASSERT_TRUE(tag.waitForFinished(60000));
    ASSERT_EQ(tag.exitCode(), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    FF::TagsFileStruct tiff(&f, 0x4949);
    FF::PContainerNode root("root");
    ASSERT_TRUE(tiff.ReadMetaData(root));
    const FF::PContainerNode iptc = root.GetSubContainer("IPTC");
    const FF::PDataNode keywords = iptc.GetDataNode("Keywords");
    ASSERT_EQ(keywords.Count(), 2);
    EXPECT_EQ(keywords.GetValue(1).toString(), "second");
    EXPECT_EQ(iptc.GetDataNode("City").GetValue(0).toString(), "Lyon");
    EXPECT_EQ(iptc.GetDataNode("DateCreated").GetValue(0).toDate(), QDate(2020, 1, 2));
}
