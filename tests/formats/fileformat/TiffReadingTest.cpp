/*
 * Tests how TagsFileStruct turns TIFF directories into a tree of containers and data nodes. Some
 * tests build a little-endian file by hand with TiffBytes and pass it to readTree; its offsets are
 * worked out in advance, so bytes have to be appended in the order those offsets assume. Damage
 * inside a directory is expected to leave ReadMetaData true, with the trouble named by LastError
 * and the nodes read earlier still in the tree. Other tests call the SetDescription family
 * directly, with no stream. The outside-tool tests compare the tree with tiffdump's listing and
 * are skipped when a tool is missing.
 */
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "formats/TagNames.h"
#include "formats/TagsFileStruct.h"

namespace FF = Nemro::Document::FileFormat;

namespace {

// A little-endian TIFF structure written entry by entry.
class TiffBytes {
public:
    // The header is 8 bytes: II for little-endian, 42, and 8 as the offset of the first directory.
    // Whatever a test appends first is therefore that directory. The explicit length is needed
    // because the bytes contain zeros.
    TiffBytes() { m_data = QByteArray("II\x2a\x00\x08\x00\x00\x00", 8); }
    int size() const { return m_data.size(); }
    void u16(uint16_t v) { m_data.append(char(v & 0xFF)).append(char(v >> 8)); }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) m_data.append(char((v >> (8 * i)) & 0xFF));
    }
    void raw(const QByteArray& b) { m_data.append(b); }
    // Takes 12 bytes whatever the type. The value goes out low byte first, so small values are
    // packed from the low end: 0x00636261 becomes 61 62 63 00, which is abc and its zero. For a
    // value of more than four bytes the caller passes an offset and appends the data there itself.
    void entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
    {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    }
    // Overwrites bytes that are already there, so at + 4 must not pass size(). The offset of the
    // first directory stands at 4.
    void setU32(int at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) m_data[at + i] = char((v >> (8 * i)) & 0xFF);
    }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// The fields ok and error are independent: a damaged entry can leave ok true and still put a text
// in error, so tests look at both.
struct Read {
    bool ok;
    FF::PContainerNode root;
    QString error;
};

// The buffer and the reader end with this function, so the returned tree has to answer from its
// nodes alone.
Read readTree(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct tiff(&buffer, 0x4949);
    FF::PContainerNode root("root");
    const bool ok = tiff.ReadMetaData(root);
    if (ok) {
        // Position 8 is just behind the header. Directories and outside values lie further on, so
        // this holds only if the readers seek back after following them.
        EXPECT_EQ(buffer.pos(), 8) << "the readers put the stream back";
    }
    return {ok, root, tiff.LastError()};
}

// Lists child containers in their stored order, so a comparison checks the order as well as the
// names. Data nodes are not included.
QStringList names(const FF::PContainerNode& c)
{
    QStringList out;
    for (const auto& sub : c.SubContainers()) out << QString::fromLatin1(sub.Name());
    return out;
}

}  // namespace

// Seven entries put the first outside value at 8 + 2 + 7 * 12 + 4 = 98. The rational stands there
// as 300 and 4, which gives 75, and the 20 date bytes follow at 106. The tags are not in ascending
// order (306 comes after 50000, and 271 is last); the reader is expected to take them as they
// come.
TEST(TiffDirectories, EntriesGetTheirAttributesValuesAndNames)
{
    TiffBytes t;
    t.u16(7);
    t.entry(256, 3, 1, 0xFFFF);            // SHORT 65535
    t.entry(257, 8, 1, 0xFFFF);            // SSHORT -1 (unusual type, still read)
    t.entry(270, 2, 4, 0x00636261);        // "abc\0" inside the entry
    t.entry(282, 5, 1, 8 + 2 + 7 * 12 + 4);  // RATIONAL outside
    t.entry(50000, 4, 0, 7);               // count 0 reads as 1
    t.entry(306, 2, 20, 8 + 2 + 7 * 12 + 4 + 8);
    t.entry(271, 2, 4, 0x00434241);        // Make stays bytes
    t.u32(0);
    t.u32(300);
    t.u32(4);
    t.raw(QByteArray("2012:05:06 07:08:09\0", 20));
    const Read r = readTree(t.data());
    ASSERT_TRUE(r.ok);
    const FF::PContainerNode ifd0 = r.root.FindContainer("/TMP/IFD0");
    // The IFD attribute keeps the offset at which the directory was found.
    EXPECT_EQ(ifd0.GetAttribute("IFD").toUInt(), 8u);
    EXPECT_EQ(ifd0.GetDataNode("ImageWidth").GetValue(0).toInt(), 65535);
    EXPECT_EQ(ifd0.GetDataNode("ImageLength").GetValue(0).toInt(), -1);
    EXPECT_EQ(ifd0.GetDataNode("ImageDescription").GetValue(0).toString(), "abc");
    EXPECT_EQ(ifd0.GetDataNode("Make").GetValue(0).toByteArray(), QByteArray("ABC\0", 4));
    EXPECT_DOUBLE_EQ(ifd0.GetDataNode("XResolution").GetValue(0).toDouble(), 75.0);
    // Length shows the corrected count, 1, while Offset keeps the raw value field of the entry.
    // For a value inside the entry that field is the value itself, hence 7 in both checks.
    const FF::PDataNode unknown = ifd0.GetDataNode("Unknown (50000)");
    EXPECT_EQ(unknown.GetAttribute("Length").toUInt(), 1u);
    EXPECT_EQ(unknown.GetValue(0).toUInt(), 7u);
    EXPECT_EQ(unknown.GetAttribute("Offset").toUInt(), 7u);
    // The entry has type 2 in the file. Once its text is recognised as a date, the node carries
    // Type 14 and a QDateTime.
    const FF::PDataNode date = ifd0.GetDataNode("DateTime");
    EXPECT_EQ(date.GetAttribute("Type").toInt(), 14);
    EXPECT_EQ(date.GetValue(0).toDateTime(), QDateTime(QDate(2012, 5, 6), QTime(7, 8, 9)));
}

TEST(TiffDirectories, LoopsAndLowOffsetsEndTheChain)
{
    TiffBytes t;
    t.u16(1);
    t.entry(256, 4, 1, 10);
    t.u32(8);  // its own offset
    // The link leads back to offset 8, which was already read. That ends the chain without an
    // error, and the directory does not appear again as IFD1.
    const Read self = readTree(t.data());
    EXPECT_TRUE(self.ok);
    EXPECT_EQ(names(self.root.GetSubContainer("TMP")), QStringList{"IFD0"});
    EXPECT_TRUE(self.error.isEmpty());

    TiffBytes low;
    // Offset 5 lies inside the 8-byte header. Such a link ends the chain too: the read succeeds
    // and TMP is made, but stays empty.
    low.setU32(4, 5);
    const Read none = readTree(low.data());
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.root.GetSubContainer("TMP").SubContainerCount(), 0);
    EXPECT_EQ(names(none.root), QStringList{"TMP"});

    // These four bytes end before the offset of the first directory, and that makes the whole read
    // fail instead of giving an empty tree.
    EXPECT_FALSE(readTree(QByteArray("II*\0", 4)).ok);
}

// Counts come straight from the file, so a large one must not lead to a large allocation. The
// directory is given up at the refused entry: ImageWidth before it is kept, while Make after it is
// not read although its own bytes are in order.
TEST(TiffDirectories, CountsPastTheEndAreRefusedBeforeReading)
{
    TiffBytes t;
    t.u16(3);
    t.entry(256, 4, 1, 10);
    t.entry(270, 2, 0x40000000, 100);  // a gigabyte of text in a 60-byte file
    t.entry(271, 2, 4, 0x00434241);
    t.u32(0);
    const Read r = readTree(t.data());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.error, "Bad TIFF tag!");
    const FF::PContainerNode ifd0 = r.root.FindContainer("TMP/IFD0");
    EXPECT_EQ(ifd0.GetDataNode("ImageWidth").GetValue(0).toUInt(), 10u);
    // A data node that does not exist comes back with an empty name, which is how the tests ask
    // for absence.
    EXPECT_TRUE(ifd0.GetDataNode("Make").Name().isEmpty());  // after the damage

    TiffBytes longs;
    longs.u16(1);
    // The size is 0x7FFFFFFF * 4 = 8589934588 bytes, a number that does not fit in 32 bits. The
    // offset, 8, is inside the file, so it is the length that makes this fail, and with a
    // different text than the oversized string above.
    longs.entry(273, 4, 0x7FFFFFFF, 8);  // 8 GiB of strip offsets
    longs.u32(0);
    EXPECT_EQ(readTree(longs.data()).error, "Read error!");

    TiffBytes type14;
    type14.u16(2);
    type14.entry(256, 4, 1, 10);
    // Type 14 marks a converted date in the tree; as an entry type in the file it is refused. The
    // entry before it remains, so one data node is left.
    type14.entry(257, 14, 1, 10);
    type14.u32(0);
    const Read bad = readTree(type14.data());
    EXPECT_TRUE(bad.ok);
    EXPECT_EQ(bad.error, "Bad TIFF tag!");
    EXPECT_EQ(bad.root.FindContainer("TMP/IFD0").DataNodeCount(), 1);
}

TEST(TiffDirectories, DeepNestingIsDamage)
{
    // Directory k holds one SubIFD entry pointing to directory k + 1, 40 deep.
    TiffBytes t;
    // Has to stay above kMaxDirectoryDepth, otherwise the chain would be read to its end and no
    // damage reported.
    const int depth = 40;
    for (int k = 0; k < depth; ++k) {
        // A directory with one entry is 2 + 12 + 4 = 18 bytes, so directory k begins at 8 + 18k:
        // the one at 8 points to 26, the next to 44. The last one gets 0.
        const uint32_t next = uint32_t(8 + (k + 1) * 18);
        t.u16(1);
        t.entry(330, 4, 1, k + 1 < depth ? next : 0);
        t.u32(0);
    }
    const Read r = readTree(t.data());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.error, "Damaged file!");
    int levels = 0;
    FF::PContainerNode c = r.root.FindContainer("TMP/IFD0");
    // Walks down until a container holds nothing, which is also what GetSubContainer gives for a
    // name that is not there. IFD0 counts as the first level.
    while (c.HoldsAnything()) {
        ++levels;
        c = c.GetSubContainer("SubIFD0");
    }
    EXPECT_EQ(levels, FF::TagsFileStruct::kMaxDirectoryDepth);
}

TEST(TiffDirectories, PointersBecomeContainers)
{
    // IFD0: SubIFDs with two offsets, an EXIF pointer, a GPS pointer and a private pointer 0.
    TiffBytes t;
    // The whole layout is fixed before anything is written: the SubIFD array at 74, the two
    // sub-directories at 82 and 100, EXIF at 118 and GPS at 148. EXIF and GPS have two entries
    // each and take 30 bytes, which puts Interoperability at gps + 30 = 178.
    const uint32_t ifd0 = 8, entries = 5;
    const uint32_t after = ifd0 + 2 + entries * 12 + 4;  // 74
    const uint32_t sub0 = after + 8, sub1 = sub0 + 18, exif = sub1 + 18, gps = exif + 18 + 12;
    t.u16(entries);
    // Two LONG offsets are 8 bytes and do not fit in the entry, so the value field points to an
    // array of them.
    t.entry(330, 4, 2, after);
    t.entry(34665, 4, 1, exif);
    t.entry(34853, 4, 1, gps);
    // No directory is read for a zero pointer, yet a NEMRO container is still expected below IFD0.
    t.entry(51071, 4, 1, 0);
    t.entry(700, 1, 4, 0x3E783C00);
    t.u32(0);
    t.u32(sub0);
    t.u32(sub1);
    // Appends two equal directories, which land at sub0 and sub1 because 18 bytes are written in
    // each round. The loop variable only sets the number of rounds.
    for (uint32_t s : {sub0, sub1}) {
        (void)s;
        t.u16(1);
        t.entry(256, 4, 1, 1);
        t.u32(0);
    }
    t.u16(2);  // EXIF with an Interoperability pointer
    t.entry(33434, 4, 1, 1);
    t.entry(40965, 4, 1, gps + 30);
    t.u32(0);
    t.u16(2);  // GPS: version 2.3.0.0 and a tag above 31
    t.entry(0, 1, 4, 0x00000302);
    t.entry(40, 3, 1, 1);
    t.u32(gps);  // links back to itself
    t.u16(1);  // Interoperability
    t.entry(1, 2, 4, 0x00383952);
    t.u32(0);
    const Read r = readTree(t.data());
    ASSERT_TRUE(r.ok);
    // EXIF, GPS and XMP are placed beside TMP at the root, while SubIFDs and the private directory
    // stay inside the directory that points to them.
    EXPECT_EQ(names(r.root), (QStringList{"TMP", "EXIF", "GPS", "XMP"}));
    const FF::PContainerNode first = r.root.FindContainer("TMP/IFD0");
    EXPECT_EQ(names(first), (QStringList{"SubIFD0", "SubIFD1", "NEMRO"}));
    EXPECT_EQ(first.GetSubContainer("SubIFD1").GetAttribute("IFD").toUInt(), sub1);
    // All five entries of IFD0 are pointers or blocks, so none of them is left as a data node.
    EXPECT_EQ(first.DataNodeCount(), 0);
    EXPECT_EQ(r.root.FindContainer("EXIF/Interoperability").GetDataNode("InteroperabilityIndex").GetValue(0),
              QByteArray("R98\0", 4));
    EXPECT_EQ(r.root.GetSubContainer("GPS").GetDataNode("GPSVersionID").GetValue(0).toString(), "2.3.0.0");
    EXPECT_EQ(r.root.GetSubContainer("GPS").GetDataNode("Unknown (40)").Count(), 1);
    // The value 0x3E783C00 is stored as 00 3C 78 3E. Its leading zero has to survive, so the
    // packet must be kept by length and not as zero-ended text.
    EXPECT_EQ(r.root.FindContainer("XMP").GetDataNode("XMLPacket").GetValue(0).toByteArray(), QByteArray("\0<x>", 4));
}

// Two bytes are counted, C8 and 02, and the text still has four parts. Taken as a signed char, C8
// would come out as -56.
TEST(TiffDirectories, GpsVersionBytesReadUnsigned)
{
    TiffBytes t;
    t.u16(1);
    t.entry(34853, 4, 1, 26);
    t.u32(0);
    t.u16(1);
    t.entry(0, 1, 2, 0x000002C8);  // 200, 2
    t.u32(0);
    const Read r = readTree(t.data());
    EXPECT_EQ(r.root.GetSubContainer("GPS").GetDataNode("GPSVersionID").GetValue(0).toString(), "200.2.0.0");
}

// Inside the private directory its own names come first and the general ones serve as a fallback,
// so 256 is still ImageWidth. 0xF010 is in neither and is named by its decimal number, 61456.
TEST(TiffDirectories, PrivateDirectoryNamesMatchTheWritingTable)
{
    TiffBytes t;
    t.u16(1);
    t.entry(51071, 4, 1, 26);
    t.u32(0);
    t.u16(3);
    t.entry(0xF003, 4, 1, 5);
    t.entry(0xF010, 4, 1, 6);
    t.entry(256, 4, 1, 7);
    t.u32(0);
    const Read r = readTree(t.data());
    // The directory that the pointer leads to is stored one level further down, as SubIFD0 of
    // NEMRO.
    const FF::PContainerNode own = r.root.FindContainer("TMP/IFD0/NEMRO/SubIFD0");
    EXPECT_EQ(own.GetDataNode("LayerId").GetValue(0).toUInt(), 5u);
    EXPECT_EQ(own.GetDataNode("Unknown (61456)").GetValue(0).toUInt(), 6u);
    EXPECT_EQ(own.GetDataNode("ImageWidth").GetValue(0).toUInt(), 7u);
}

TEST(TiffDirectories, UserCommentsInAsciiAndUnicode)
{
    // SetDescription needs only the node, so no stream is given. The second argument still
    // matters: it is the byte order for 16-bit units without a mark.
    FF::TagsFileStruct tiff(nullptr, 0x4949);
    struct Case {
        QByteArray bytes;
        QVariant expected;
    };
    // The first 8 bytes name the coding and are not part of the text. ASCII text loses its ending
    // zero, and the prefix alone gives an empty string. UNICODE units are read low byte first
    // here, unless the mark FE FF says otherwise. The JIS comment stays as bytes, prefix included.
    const Case cases[] = {{QByteArray("ASCII\0\0\0Hello\0", 14), QStringLiteral("Hello")},
                          {QByteArray("ASCII\0\0\0", 8), QString()},
                          {QByteArray("UNICODE\0H\0i\0", 12), QStringLiteral("Hi")},
                          {QByteArray("UNICODE\0\xfe\xff\0H\0i", 14), QStringLiteral("Hi")},
                          {QByteArray("JIS\0\0\0\0\0ab", 10), QByteArray("JIS\0\0\0\0\0ab", 10)}};
    for (const Case& c : cases) {
        // The node starts without a name; SetDescription finds one through the Id attribute, which
        // therefore has to be set first.
        FF::PDataNode node("", c.bytes);
        node.SetAttribute("Id", 37510);
        tiff.SetDescription(node);
        EXPECT_EQ(node.Name(), "UserComment");
        EXPECT_EQ(node.GetValue(0), c.expected) << c.bytes.toHex().constData();
    }
    // Units without a byte-order mark are in the block's order; a mark decides for itself.
    FF::TagsFileStruct motorola(nullptr, 0x4D4D);
    // In this order the bytes 00 48 are H. The mark FF FE in the third case switches to low byte
    // first.
    const Case big[] = {{QByteArray("UNICODE\0\0H\0i", 12), QStringLiteral("Hi")},
                        {QByteArray("UNICODE\0\0G\0r\0\xfc\0\xdf\0e", 18), QStringLiteral("Gr\u00fc\u00dfe")},
                        {QByteArray("UNICODE\0\xff\xfeH\0i\0", 14), QStringLiteral("Hi")},
                        {QByteArray("UNICODE\0\xfe\xff\0H\0i", 14), QStringLiteral("Hi")}};
    for (const Case& c : big) {
        FF::PDataNode node("", c.bytes);
        node.SetAttribute("Id", 37510);
        motorola.SetDescription(node);
        EXPECT_EQ(node.GetValue(0), c.expected) << c.bytes.toHex().constData();
    }
    // Without an Id there is no number to show, so the brackets stay empty.
    FF::PDataNode noId("");
    tiff.SetDescription(noId);
    EXPECT_EQ(noId.Name(), "Unknown ()");
    // Names parted by zeros are cut at the first zero, so only the first ink remains.
    FF::PDataNode inks("", QByteArray("cyan\0magenta\0", 13));
    inks.SetAttribute("Id", 333);
    tiff.SetDescription(inks);
    EXPECT_EQ(inks.GetValue(0).toString(), "cyan");
    FF::PDataNode blank("", QByteArray("    :  :     :  :  \0", 20));
    blank.SetAttribute("Id", 306);
    tiff.SetDescription(blank);
    // No valid date: the bytes stay as read.
    EXPECT_EQ(blank.GetValue(0).toByteArray(), QByteArray("    :  :     :  :  \0", 20));
    EXPECT_NE(blank.GetAttribute("Type").toInt(), 14);
}

// ---- files made by outside tools -------------------------------------------------------

namespace {

// One tool missing from the search path is enough to skip the tests below.
bool haveTools()
{
    for (const char* tool : {"convert", "tiffset", "tiffcp", "tiffdump", "exiftool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    return true;
}

// A program that does not start, runs over 60 seconds, crashes or returns a nonzero code is
// recorded as a failure together with its error output. That alone does not stop the test, so
// callers put the result in ASSERT_TRUE. On failure out is left untouched.
bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << ": "
                      << p.readAllStandardError().constData();
        return false;
    }
    if (out) *out = p.readAllStandardOutput();
    return true;
}

// The field values keeps the text between the angle brackets as printed; splitting it is left to
// the caller.
struct DumpedTag {
    int tag, type;
    uint32_t count;
    QString values;
};

// The entries of each directory as tiffdump lists them.
std::vector<std::vector<DumpedTag>> tiffdump(const QString& path)
{
    QByteArray out;
    std::vector<std::vector<DumpedTag>> dirs;
    if (!run("tiffdump", {path}, &out)) return dirs;
    // For a line such as Make (271) ASCII (2) 9<Quorvane\0> the groups give tag 271, type 2, count
    // 9 and the text in the brackets. The last group is greedy, so a > inside the value does not
    // end it early.
    const QRegularExpression line(R"(^\S.*?\((\d+)\) \S+ \((\d+)\) (\d+)<(.*)>\s*$)");
    for (const QString& l : QString::fromLatin1(out).split('\n')) {
        // Starts a new list. Lines before the first directory have no list to go to and are
        // dropped by the check on dirs.
        if (l.startsWith("Directory ")) {
            dirs.emplace_back();
            continue;
        }
        const auto m = line.match(l);
        if (m.hasMatch() && !dirs.empty())
            dirs.back().push_back({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toUInt(), m.captured(4)});
    }
    return dirs;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The order passed
// is little-endian even for the MSB file below, so ReadMetaData has to take the real order from
// the header.
FF::PContainerNode readFile(const QString& path, QString* error = nullptr)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    FF::TagsFileStruct tiff(&f, 0x4949);
    FF::PContainerNode root("root");
    EXPECT_TRUE(tiff.ReadMetaData(root));
    if (error) *error = tiff.LastError();
    return root;
}

// Pointer and block tags, which become containers or go to other readers.
bool followed(int tag)
{
    return tag == 330 || tag == 700 || tag == 33723 || tag == 34665 || tag == 34853 || tag == 51071;
}

// An ASSERT in here leaves only this function and not the calling test, so the caller goes on with
// its next file.
void expectAsDumped(const QString& path)
{
    const auto dirs = tiffdump(path);
    ASSERT_FALSE(dirs.empty()) << path.toStdString();
    QString error;
    const FF::PContainerNode root = readFile(path, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    for (size_t d = 0; d < dirs.size(); ++d) {
        // Relies on both sides numbering the directories along the chain: the first one tiffdump
        // lists is IFD0, the second IFD1.
        const FF::PContainerNode ifd = root.FindContainer("TMP/IFD" + QByteArray::number(int(d)));
        for (const DumpedTag& t : dirs[d]) {
            if (followed(t.tag)) continue;
            const FF::PDataNode node = ifd.GetDataNode("Id", QVariant(t.tag));
            ASSERT_FALSE(node.Name().isEmpty()) << path.toStdString() << " dir " << d << " tag " << t.tag;
            EXPECT_EQ(node.GetAttribute("Length").toUInt(), t.count) << t.tag;
            // A converted date shows 14 where tiffdump lists 2, so its type is not compared.
            if (node.GetAttribute("Type").toInt() != 14) {
                EXPECT_EQ(node.GetAttribute("Type").toInt(), t.type) << t.tag;
            }
            // Whole numbers compare value by value.
            if (t.type == 3 || t.type == 4) {
                const QStringList dumped = t.values.split(' ', Qt::SkipEmptyParts);
                // Has to be an ASSERT, since the loop indexes dumped by the node's count. By
                // default tiffdump prints only the first items of a long list, so a file with many
                // strips or tiles would stop here.
                ASSERT_EQ(int(dumped.size()), node.Count()) << t.tag;
                for (int i = 0; i < node.Count(); ++i)
                    EXPECT_EQ(node.GetValue(i).toUInt(), dumped[i].toUInt()) << t.tag << " value " << i;
            }
        }
    }
}

}  // namespace

TEST(TiffOutsideFiles, DirectoriesOfImageMagickTiffcpAndTiffsetAsTiffdumpLists)
{
    if (!haveTools()) GTEST_SKIP() << "ImageMagick, libtiff-tools or exiftool missing";
    QTemporaryDir dir;
    const QString a = dir.filePath("a.tif"), b = dir.filePath("b.tif"), c = dir.filePath("c.tif");
    const QString big = dir.filePath("big.tif"), multi = dir.filePath("multi.tif");
    ASSERT_TRUE(run("convert", {"-size", "65x33", "gradient:red-blue", "-depth", "16", a}));
    // Both tags have to be set before tiffcp runs, because b and multi are copied from a.
    ASSERT_TRUE(run("tiffset", {"-s", "270", "a description", a}));
    ASSERT_TRUE(run("tiffset", {"-s", "305", "Quorvane tests", a}));
    // Tiles of 16 x 16 over 65 x 33 pixels make 5 across and 3 down, so the offset and byte count
    // tags hold 15 values each.
    ASSERT_TRUE(run("tiffcp", {"-c", "lzw", "-t", "-w", "16", "-l", "16", a, b}));
    ASSERT_TRUE(run("convert", {"-size", "3x2", "xc:gray50", "-alpha", "on", c}));
    ASSERT_TRUE(run("convert", {"-endian", "MSB", "-size", "7x5", "xc:green", big}));
    ASSERT_TRUE(run("tiffcp", {a, c, big, multi}));
    for (const QString& path : {a, b, c, big, multi}) expectAsDumped(path);

    const FF::PContainerNode root = readFile(multi);
    // The directories follow the order of the tiffcp arguments: a is IFD0, c is IFD1 and big, 7
    // pixels wide, is IFD2.
    EXPECT_EQ(root.GetSubContainer("TMP").SubContainerCount(), 3);
    EXPECT_EQ(root.FindContainer("TMP/IFD0").GetDataNode("ImageDescription").GetValue(0).toString(), "a description");
    EXPECT_EQ(root.FindContainer("TMP/IFD0").GetDataNode("Software").GetValue(0).toString(), "Quorvane tests");
    EXPECT_EQ(root.FindContainer("TMP/IFD2").GetDataNode("ImageWidth").GetValue(0).toUInt(), 7u);
}

TEST(TiffOutsideFiles, ExifAndGpsWrittenByExiftool)
{
    if (!haveTools()) GTEST_SKIP() << "ImageMagick, libtiff-tools or exiftool missing";
    QTemporaryDir dir;
    const QString path = dir.filePath("exif.tif");
    ASSERT_TRUE(run("convert", {"-size", "4x4", "xc:white", path}));
    ASSERT_TRUE(run("exiftool", {"-q", "-overwrite_original", "-Artist=Ann Example", "-ExposureTime=1/250",
                                 "-FNumber=5.6", "-ISO=400", "-DateTimeOriginal=2021:03:04 05:06:07",
                                 "-UserComment=hello there", "-GPSLatitude=12.5", "-GPSLatitudeRef=N",
                                 "-GPSAltitude=100", "-XMP-dc:Title=A title", path}));
    expectAsDumped(path);
    const FF::PContainerNode root = readFile(path);
    EXPECT_EQ(root.FindContainer("TMP/IFD0").GetDataNode("Artist").GetValue(0).toString(), "Ann Example");
    const FF::PContainerNode exif = root.GetSubContainer("EXIF");
    EXPECT_DOUBLE_EQ(exif.GetDataNode("ExposureTime").GetValue(0).toDouble(), 0.004);
    EXPECT_DOUBLE_EQ(exif.GetDataNode("FNumber").GetValue(0).toDouble(), 5.6);
    EXPECT_EQ(exif.GetDataNode("ISOSpeedRatings").GetValue(0).toInt(), 400);
    EXPECT_EQ(exif.GetDataNode("DateTimeOriginal").GetValue(0).toDateTime(),
              QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(exif.GetDataNode("UserComment").GetValue(0).toString(), "hello there");
    const FF::PContainerNode gps = root.GetSubContainer("GPS");
    // No version is among the arguments above; exiftool adds this tag itself when it writes GPS
    // data.
    EXPECT_EQ(gps.GetDataNode("GPSVersionID").GetValue(0).toString(), "2.3.0.0");
    const FF::PDataNode latitude = gps.GetDataNode("GPSLatitude");
    ASSERT_EQ(latitude.Count(), 3);
    EXPECT_DOUBLE_EQ(latitude.GetValue(0).toDouble(), 12.0);
    // 12.5 degrees are 12 degrees and 30 minutes. Adding the seconds as a fraction of a minute
    // accepts either way of splitting the rest.
    EXPECT_DOUBLE_EQ(latitude.GetValue(1).toDouble() + latitude.GetValue(2).toDouble() / 60.0, 30.0);
    EXPECT_EQ(gps.GetDataNode("GPSLatitudeRef").GetValue(0).toByteArray(), QByteArray("N\0", 2));
    EXPECT_DOUBLE_EQ(gps.GetDataNode("GPSAltitude").GetValue(0).toDouble(), 100.0);
    EXPECT_TRUE(root.FindContainer("XMP").GetDataNode("XMLPacket").GetValue(0).toByteArray().contains("A title"));
}

TEST(TiffDescriptions, NamesByDirectoryKind)
{
    FF::TagsFileStruct tiff(nullptr, 0x4949);
    // The describing functions get the node by value, and the name they set is still seen in the
    // node returned here, so copies of a PDataNode share their content.
    auto named = [](uint32_t id, auto describe) {
        FF::PDataNode node("", QByteArray("Editor\0", 7));
        node.SetAttribute("Id", int(id));
        describe(node);
        return node;
    };
    auto general = [&](FF::PDataNode n) { tiff.SetDescription(n); };
    auto gps = [&](FF::PDataNode n) { tiff.SetGPSDescription(n); };
    auto own = [&](FF::PDataNode n) { tiff.SetNemroDescription(n); };
    auto maker = [&](FF::PDataNode n) { tiff.SetMakerNoteDescription(n); };
    struct Case {
        uint32_t id;
        int kind;  // 0 general, 1 GPS, 2 private, 3 maker note
        const char* name;
    };
    // The same number is named by the kind of its directory: 1 is InteroperabilityIndex,
    // GPSLatitudeRef or, in a maker note, unknown. GPS has no fallback to the general names, so
    // 256 is unknown there, while the private kind does fall back.
    const Case cases[] = {{0, 0, "Unknown (0)"},          {1, 0, "InteroperabilityIndex"},
                          {2, 0, "InteroperabilityVersion"}, {516, 0, "Unknown (516)"},
                          {267, 0, "Unknown (267)"},      {34665, 0, "Exif IFD Pointer"},
                          {37387, 0, "FlashEnergy"},      {41483, 0, "FlashEnergy"},
                          {50832, 0, "AsShotPreprofileMatrix"}, {50834, 0, "CurrentPreProfileMatrix"},
                          {34019, 0, "IT8RasterPading"},  {51071, 0, "NemroPrivateDirectory"},
                          {1, 1, "GPSLatitudeRef"},       {2, 1, "GPSLatitude"},
                          {31, 1, "GPSHPositioningError"}, {32, 1, "Unknown (32)"},
                          {256, 1, "Unknown (256)"},      {0xF003, 2, "LayerId"},
                          {0xF02A, 2, "ArtisticTextureBump"}, {0xF010, 2, "Unknown (61456)"},
                          {256, 2, "ImageWidth"},         {1, 3, "Unknown (1)"}};
    for (const Case& c : cases) {
        FF::PDataNode n = c.kind == 0   ? named(c.id, general)
                          : c.kind == 1 ? named(c.id, gps)
                          : c.kind == 2 ? named(c.id, own)
                                        : named(c.id, maker);
        EXPECT_EQ(n.Name(), QByteArray(c.name)) << c.id << " kind " << c.kind;
    }
    // Fixes the size of the name table, so adding or removing a name means changing this number
    // too.
    EXPECT_EQ(FF::TagNameCount(), 346);
    EXPECT_EQ(named(36881, general).Name(), QByteArray("OffsetTimeOriginal"));
    // Text tags become strings, other ASCII tags keep their bytes.
    EXPECT_EQ(named(305, general).GetValue(0), QVariant(QStringLiteral("Editor")));
    EXPECT_EQ(named(271, general).GetValue(0).toByteArray().size(), 7);
    // The private table's names are the names the writer looks up.
    int count = 0;
    const FF::TAG* table = FF::PrivateIFDTable(&count);
    // A row whose name differs from the reading side would be written under one name and come back
    // under another.
    for (int i = 0; i < count; ++i) EXPECT_EQ(named(table[i].tag, own).Name(), QByteArray(table[i].name));
}
