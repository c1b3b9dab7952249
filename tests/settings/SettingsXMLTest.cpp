// The XML settings format: value texts, file layout, arrays, names that are not plain XML
// names, damaged and hostile files, and round trips against QSettings' own INI format.
#include "settings/SettingsXML.h"

#include "support/MessageCatcher.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <sys/stat.h>

using Nemro::SettingsXML;

namespace {

// The check is EXPECT_TRUE because gtest's ASSERT macros need a void function. After a failed
// write the caller still gets whatever reached the buffer, and the test goes on with it.
QByteArray writeMap(const QSettings::SettingsMap& map)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(SettingsXML::WriteXmlFile(buffer, map));
    return buffer.data();
}

// Returns the reader's own verdict and leaves checking it to the caller, since many tests expect a
// failure. The map is handed on as it comes, so a test that reuses one and looks at its contents
// clears it first.
bool readBytes(const QByteArray& bytes, QSettings::SettingsMap& map)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return SettingsXML::ReadXmlFile(buffer, map);
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison
// against known bytes fails in either case.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper when the file cannot be opened; the calling test carries on.
// The QFile closes at the end of the function, so the bytes are in the file before a store opens
// it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// xmllint's verdict on a file: empty when it is well-formed XML, else its complaint.
QString xmllintComplaint(const QString& path)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    // Also false when the program could not be started, not only after the 30 seconds.
    if (!lint.waitForFinished(30000))
        return QStringLiteral("xmllint did not finish");
    // The exit status is tested first because the exit code means nothing after a crash.
    if (lint.exitStatus() != QProcess::NormalExit || lint.exitCode() != 0)
        return QString::fromLocal8Bit(lint.readAllStandardError());
    return QString();
}

// Looks along the PATH, so a machine without xmllint skips the outside check instead of failing
// it.
bool haveXmllint() { return !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty(); }

// The element tree of a document as "group:A{group:B{item:x item:y} item:z} item:C".
QString shape(const QByteArray& bytes)
{
    // Builds the text in one pass: a start element appends its label, the end of a group appends
    // the closing brace, and depth tells the root from the rest. On malformed input atEnd() turns
    // true at the error, so the result is the shape up to that point.
    QXmlStreamReader r(bytes);
    // Value names become attribute names and may hold a colon; with namespace processing on, an
    // undeclared prefix would be an error.
    r.setNamespaceProcessing(false);
    QString out;
    int depth = 0;
    bool first = true;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (depth == 1)
                continue;
            // A blank goes only between siblings: none before the first element and none right
            // after an opening brace.
            if (!first && !out.endsWith(QLatin1Char('{')))
                out += QLatin1Char(' ');
            first = false;
            const auto a = r.attributes();
            // A group is told by the value of its name attribute, any other element by the name of
            // its first attribute, because that is where an item keeps its key: <item size="3"/>
            // gives "item:size".
            if (r.name() == QLatin1String("group"))
                out += QStringLiteral("group:%1{").arg(a.value(QLatin1String("name")));
            else
                out += QStringLiteral("%1:%2").arg(r.name()).arg(a.isEmpty() ? QString() : a[0].name().toString());
        } else if (r.isEndElement()) {
            // Only groups opened a brace, so only their ends close one. Depth still counts the
            // element being closed here, and the test for more than 1 leaves out the root.
            if (depth > 1 && r.name() == QLatin1String("group"))
                out += QLatin1Char('}');
            --depth;
        }
    }
    return out;
}

} // namespace

// One row of the table: a text from a file and the value it must become. An expected QVariant()
// stands for an invalid value, which differs from an empty string or a zero.
struct ValueTextCase {
    const char* text;
    QVariant expected;
};

TEST(SettingsXMLValues, ValueTextTableReadsAsDocumented)
{
    // The rectangle rows turn on the far edge, which is start + extent - 1: 2147483647 + 2 - 1 is
    // one past the largest int, so that text stays a string, while 2147483646 + 2 - 1 is exactly
    // the largest int and becomes a QRect. A tag with a wrong count, a doubled blank or an unknown
    // name stays text too, whereas "1.2.3" and "--1" become invalid values.
    const ValueTextCase cases[] = {
        {"123", QVariant(123)},
        {"-7", QVariant(-7)},
        {"1.5", QVariant(1.5)},
        {"-.5", QVariant(-0.5)},
        {"1.2.3", QVariant()},
        {"--1", QVariant()},
        {"12:30", QVariant(0)},
        {" ", QVariant()},
        {"abc", QVariant(QStringLiteral("abc"))},
        {"True", QVariant(QStringLiteral("True"))},
        {"true", QVariant(true)},
        {"t", QVariant(true)},
        {"false", QVariant(false)},
        {"@Invalid()", QVariant()},
        {"", QVariant()},
        {"@@Data", QVariant(QStringLiteral("@Data"))},
        {"a@b@c", QVariant(QStringLiteral("a@b@c"))},
        {"@Rect(1 2 3 4)", QVariant(QRect(1, 2, 3, 4))},
        {"@Rect(1 2 3)", QVariant(QStringLiteral("@Rect(1 2 3)"))},
        {"@Rect(1  2 3 4)", QVariant(QStringLiteral("@Rect(1  2 3 4)"))},
        // A far edge beyond an int's range does not fit the tag; the widest that does, does.
        {"@Rect(2147483647 0 2 1)", QVariant(QStringLiteral("@Rect(2147483647 0 2 1)"))},
        {"@Rect(0 -2147483648 1 -1)", QVariant(QStringLiteral("@Rect(0 -2147483648 1 -1)"))},
        {"@Rect(2147483646 0 2 1)", QVariant(QRect(QPoint(2147483646, 0), QPoint(2147483647, 0)))},
        {"@Size(5 6)", QVariant(QSize(5, 6))},
        {"@Point(-3 9)", QVariant(QPoint(-3, 9))},
        {"@Reck(1 2 3 4)", QVariant(QStringLiteral("@Reck(1 2 3 4)"))},
        {"0.0392", QVariant(0.0392)},
        // Integers beyond 32 bits keep their value.
        {"5000000000", QVariant(qlonglong(5000000000LL))},
    };
    for (const auto& c : cases) {
        const QVariant v = SettingsXML::StringToVariant(QString::fromUtf8(c.text));
        // The type is compared by itself because QVariant's equality can hold across numeric
        // types: an int 5 equals a double 5.0, and a value of the wrong kind would slip through
        // the next check alone.
        EXPECT_EQ(v.userType(), c.expected.userType()) << "text '" << c.text << "'";
        EXPECT_EQ(v, c.expected) << "text '" << c.text << "' gave " << v.toString().toStdString();
    }
}

// The kinds are given as bare numbers, so renumbering them in the classifier shows up here.
// "trues" has a kind of its own apart from "f": a text that merely begins like a boolean word is
// not one.
TEST(SettingsXMLValues, KindsOfText)
{
    EXPECT_EQ(Nemro::typeOfString(QStringLiteral("@Variant(AAAA)")), 11);
    EXPECT_EQ(Nemro::typeOfString(QStringLiteral("@Enum(abcd wxyz)")), 9);
    EXPECT_EQ(Nemro::typeOfString(QStringLiteral("@UntF(#Pxl 2.5)")), 10);
    EXPECT_EQ(Nemro::typeOfString(QStringLiteral("@@x")), 12);
    EXPECT_EQ(Nemro::typeOfString(QStringLiteral("trues")), 5);
    EXPECT_EQ(Nemro::typeOfString(QStringLiteral("f")), 2);
    // The highest byte comes first: 0x61 is 'a' and 0x64 is 'd', whatever the byte order of the
    // machine.
    EXPECT_EQ(Nemro::keyToStr(0x61626364u), QByteArray("abcd"));
}

TEST(SettingsXMLValues, WrittenFormsReadBack)
{
    // A leading "@" would start a tag, so it is doubled on writing and halved on reading. An "@"
    // further inside cannot be mistaken for one and stays single, as "a@b@c" shows below.
    EXPECT_EQ(SettingsXML::VariantToString(QStringLiteral("@Data")), QStringLiteral("@@Data"));
    EXPECT_EQ(SettingsXML::StringToVariant(QStringLiteral("@@Data")).toString(), QStringLiteral("@Data"));
    EXPECT_EQ(SettingsXML::VariantToString(QStringLiteral("a@b@c")), QStringLiteral("a@b@c"));
    EXPECT_EQ(SettingsXML::VariantToString(QVariant()), QStringLiteral("@Invalid()"));
    EXPECT_EQ(SettingsXML::VariantToString(true), QStringLiteral("true"));
    // This is 2^64 - 1, beyond the signed 64-bit range, so the writer may not pass it through a
    // qlonglong.
    EXPECT_EQ(SettingsXML::VariantToString(qulonglong(18446744073709551615ULL)), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(SettingsXML::VariantToString(QRect(1, 2, 3, 4)), QStringLiteral("@Rect(1 2 3 4)"));
    // Rectangles wider or taller than an int (read from a serialised value) keep their corners.
    for (const QRect& wide : {QRect(QPoint(-2147483647 - 1, 0), QPoint(2147483647, 0)),
                              QRect(QPoint(0, 2147483647), QPoint(5, -2147483647 - 1))}) {
        // The first rectangle runs from -2147483648 to 2147483647 and is 2^32 wide, which no int
        // holds, so the x, y, width, height form of @Rect cannot carry it. The serialised form
        // keeps the corners, and the comparison below is one of corners.
        const QString text = SettingsXML::VariantToString(wide);
        EXPECT_TRUE(text.startsWith(QLatin1String("@Variant("))) << text.toStdString();
        EXPECT_EQ(SettingsXML::StringToVariant(text), QVariant(wide)) << text.toStdString();
    }
    EXPECT_EQ(SettingsXML::VariantToString(QSize(3, 4)), QStringLiteral("@Size(3 4)"));
    EXPECT_EQ(SettingsXML::VariantToString(QPoint(-1, 2)), QStringLiteral("@Point(-1 2)"));

    // Doubles: fixed notation, shortest text that reads back exactly.
    EXPECT_EQ(SettingsXML::VariantToString(0.0392), QStringLiteral("0.0392"));
    // The ".0" has to stay: a text of digits alone such as "123" reads back as an int, and the
    // value would change its type on the way.
    EXPECT_EQ(SettingsXML::VariantToString(5.0), QStringLiteral("5.0"));
    EXPECT_EQ(SettingsXML::VariantToString(-0.5), QStringLiteral("-0.5"));
    // The values include the largest finite double and the smallest one above zero, where fixed
    // notation needs hundreds of digits.
    for (double d : {0.1, 1.0 / 3.0, 1e-300, 1.7976931348623157e308, -123456.789, 5e-324}) {
        const QString text = SettingsXML::VariantToString(d);
        EXPECT_FALSE(text.contains(QLatin1Char('e'))) << text.toStdString();
        const QVariant back = SettingsXML::StringToVariant(text);
        EXPECT_EQ(back.userType(), int(QMetaType::Double));
        // Exact equality is meant here, not nearness: the text must name the very same double.
        EXPECT_EQ(back.toDouble(), d) << text.toStdString();
    }

    // Four-character codes.
    const Nemro::AdobeEnumerated e{0x61626364u, 0x7778797Au};
    // Each 32-bit code becomes four characters, high byte first: 0x61626364 is "abcd" and
    // 0x7778797A is "wxyz".
    EXPECT_EQ(SettingsXML::VariantToString(QVariant::fromValue(e)), QStringLiteral("@Enum(abcd wxyz)"));
    const QVariant eBack = SettingsXML::StringToVariant(QStringLiteral("@Enum(abcd wxyz)"));
    // Checked first because value() on a variant of another type returns a default-made object,
    // and the comparison below would then fail without showing why.
    ASSERT_TRUE(eBack.canConvert<Nemro::AdobeEnumerated>());
    EXPECT_EQ(eBack.value<Nemro::AdobeEnumerated>(), e);
    const Nemro::AdobeUntF u{0x23506E74u /* #Pnt */, 12.25};
    const QString uText = SettingsXML::VariantToString(QVariant::fromValue(u));
    EXPECT_EQ(uText, QStringLiteral("@UntF(#Pnt 12.25)"));
    EXPECT_EQ(SettingsXML::StringToVariant(uText).value<Nemro::AdobeUntF>(), u);

    // Codes with blanks, ")" or a zero byte inside do not fit the tag and travel serialised.
    for (const Nemro::AdobeEnumerated& odd : {Nemro::AdobeEnumerated{0x47726E20u /* "Grn " */, 0x426C2020u /* "Bl  " */},
                                             Nemro::AdobeEnumerated{0x61290062u, 0x00000001u}}) {
        // Inside @Enum(...) a blank separates the two codes and ")" ends the tag, so a code
        // holding either could not be split again. 0x61290062 is 'a', ')', a zero byte and 'b'.
        const QString text = SettingsXML::VariantToString(QVariant::fromValue(odd));
        EXPECT_TRUE(text.startsWith(QLatin1String("@Variant("))) << text.toStdString();
        EXPECT_EQ(SettingsXML::StringToVariant(text).value<Nemro::AdobeEnumerated>(), odd);
    }
    const Nemro::AdobeUntF oddUnit{0x23507820u /* "#Px " */, -0.125};
    EXPECT_EQ(SettingsXML::StringToVariant(SettingsXML::VariantToString(QVariant::fromValue(oddUnit))).value<Nemro::AdobeUntF>(),
              oddUnit);
    // The tag form of such a code, written by another writer, still reads as text.
    EXPECT_EQ(SettingsXML::StringToVariant(QStringLiteral("@Enum(Grn  Bl  )")).userType(), int(QMetaType::QString));

    // Texts the reader would take for something else keep their exact form.
    for (const char* t : {"007", " ", "1.2.3", "12:30", "t", "-.5", "1.50", "--1", "line\x01" "feed", "\xEF\xBF\xBE"}) {
        const QString text = QString::fromUtf8(t);
        // Written bare, "t" would return as true, "12:30" as the number 0 and " " as an invalid
        // value, as the table test shows. The last two texts hold U+0001 and U+FFFE, characters
        // that XML 1.0 does not allow even as references, so they need another form as well. The
        // literal for the first is split so that the letters after \x01 are not taken for further
        // hex digits.
        const QVariant back = SettingsXML::StringToVariant(SettingsXML::VariantToString(text));
        EXPECT_EQ(back.userType(), int(QMetaType::QString)) << t;
        EXPECT_EQ(back.toString(), text) << t;
    }

    // Other kinds travel serialised.
    const QVariant colour = QColor(10, 20, 30, 40);
    // The colour has an alpha of 40, so the comparison below also shows that transparency survives
    // the trip.
    const QString colourText = SettingsXML::VariantToString(colour);
    EXPECT_TRUE(colourText.startsWith(QLatin1String("@Variant(")));
    EXPECT_EQ(SettingsXML::StringToVariant(colourText), colour);
    // A list inside a variant is serialised as one value; equality then requires the int, the text
    // and the nested text list all to return in their places.
    const QVariant list = QVariantList{1, QStringLiteral("two"), QStringList{QStringLiteral("a"), QStringLiteral("b")}};
    EXPECT_EQ(SettingsXML::StringToVariant(SettingsXML::VariantToString(list)), list);
}

TEST(SettingsXMLValues, HostileSerialisedValuesReadAsEmpty)
{
    // A list, a text list and a map claiming 2^31 - 1 elements in a few bytes, a text claiming
    // 4 GiB, a polygon (a kind whose counts are not checked) and plain garbage.
    auto payload = [](std::initializer_list<quint32> words) {
        // Each word is appended as four big-endian bytes, so {9, 0x7FFFFFFF} is an eight-byte
        // payload. The first word is the type id, and the following ones stand where the value's
        // data would be.
        QByteArray bytes;
        QDataStream s(&bytes, QIODevice::WriteOnly);
        for (quint32 w : words)
            s << w;
        return QStringLiteral("@Variant(") + QString::fromLatin1(bytes.toBase64()) + QLatin1Char(')');
    };
    for (const QString& text : {payload({9, 0x7FFFFFFF}), payload({11, 0x7FFFFFFF, 2}), payload({8, 0x7FFFFFFF}),
                                payload({10, 0xFFFFFFF0}), payload({71, 0x7FFFFFFF}), payload({9, 1, 9, 1, 9, 1}),
                                QStringLiteral("@Variant(!!!)"), QStringLiteral("@Variant()")}) {
        // The whole value must come back invalid, not as a partly filled list or text. Garbage
        // outside the base64 alphabet and an empty payload end the same way.
        EXPECT_FALSE(SettingsXML::StringToVariant(text).isValid()) << text.toStdString();
    }
}

TEST(SettingsXMLFile, NestedGroupsAreWrittenAndReadBack)
{
    // SettingsMap is sorted by key, so the keys of one group follow each other: A/B/x, A/B/y, A/z,
    // C. Each part before the last "/" becomes a nested group and the last part an item.
    QSettings::SettingsMap map;
    map.insert(QStringLiteral("A/B/x"), 1);
    map.insert(QStringLiteral("A/B/y"), 2);
    map.insert(QStringLiteral("A/z"), 3);
    map.insert(QStringLiteral("C"), 4);
    const QByteArray bytes = writeMap(map);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Nemro>\n    <group name=\"A\">\n"))
        << bytes.constData();
    EXPECT_EQ(shape(bytes), QStringLiteral("group:A{group:B{item:x item:y} item:z} item:C"));
    QSettings::SettingsMap back;
    ASSERT_TRUE(readBytes(bytes, back));
    EXPECT_EQ(back, map);
}

TEST(SettingsXMLFile, KeyThatIsAlsoAGroupPathReadsBack)
{
    // "A" is a value and also the first part of two other keys, and "A/B" likewise. The item and
    // the group of the same name have to stand side by side in the file, and reading one may not
    // replace the other.
    QSettings::SettingsMap map;
    map.insert(QStringLiteral("A"), QStringLiteral("value"));
    map.insert(QStringLiteral("A/B"), 2);
    map.insert(QStringLiteral("A/B/C"), 3);
    QSettings::SettingsMap back;
    ASSERT_TRUE(readBytes(writeMap(map), back));
    EXPECT_EQ(back, map);
}

TEST(SettingsXMLFile, RootOnlyAndEmptyStores)
{
    QSettings::SettingsMap back;
    EXPECT_TRUE(readBytes("<?xml version=\"1.0\"?><Nemro/>", back));
    EXPECT_TRUE(back.isEmpty());
    // The error text is a global, not a result of the call, so it has to be looked at before
    // another read changes it.
    EXPECT_TRUE(Nemro::_XML_LastTextError_.isEmpty());
    // An empty store is written as a root alone, so clearing a store reaches the file.
    const QByteArray empty = writeMap({});
    // A root without children is a success with no keys. Were it an error, a store that had been
    // cleared could not be opened again.
    EXPECT_TRUE(readBytes(empty, back));
    EXPECT_TRUE(back.isEmpty());
}

TEST(SettingsXMLFile, ArraysOfTheArrayElements)
{
    QSettings::SettingsMap map;
    const QByteArray ok =
        "<Nemro><array name=\"P\" size=\"2\"><aitem idx=\"1\" v=\"10\"/><aitem idx=\"2\" v=\"20\"/></array>"
        "<item after=\"1\"/></Nemro>";
    ASSERT_TRUE(readBytes(ok, map));
    // An array item's idx takes the place of a group: array "P", idx 1 and attribute v make the
    // key "P/1/v".
    EXPECT_EQ(map.value(QStringLiteral("P/1/v")), QVariant(10));
    EXPECT_EQ(map.value(QStringLiteral("P/2/v")), QVariant(20));
    // In this form the size only limits the items and yields no key. Arrays written through the
    // settings layer differ: there the size is an ordinary item.
    EXPECT_FALSE(map.contains(QStringLiteral("P/size")));
    // The array's name must be dropped at its end tag, otherwise this key would come out under
    // "P".
    EXPECT_EQ(map.value(QStringLiteral("after")), QVariant(1));

    map.clear();
    EXPECT_FALSE(readBytes("<Nemro><array name=\"P\" size=\"2\"><aitem idx=\"1\" v=\"1\"/><aitem idx=\"2\" v=\"2\"/>"
                           "<aitem idx=\"3\" v=\"3\"/></array></Nemro>",
                           map));
    // The number in brackets is the stream reader's error code, 2 being
    // QXmlStreamReader::CustomError, which marks a fault found by the format's own checks. The
    // line is 1 because the whole document stands on one line.
    EXPECT_TRUE(Nemro::_XML_LastTextError_.startsWith(QLatin1String("Error[2]: Invalid Array item (L: 1")))
        << Nemro::_XML_LastTextError_.toStdString();

    struct Case {
        const char* xml;
        const char* error;
    };
    // The messages are matched letter for letter, so the spelling here has to follow the reader's.
    // 99999999999 is refused because it does not fit an int, and an aitem outside an array is
    // refused whatever its attributes.
    const Case errors[] = {
        {"<Nemro><group/></Nemro>", "Expectied Attributes"},
        {"<Nemro><group a=\"1\"/></Nemro>", "Expectied Group Name"},
        {"<Nemro><array size=\"1\"/></Nemro>", "Expectied Array Name"},
        {"<Nemro><array name=\"P\" size=\"0\"/></Nemro>", "Invalid Array Size"},
        {"<Nemro><array name=\"P\" size=\"99999999999\"/></Nemro>", "Invalid Array Size"},
        {"<Nemro><array name=\"P\" size=\"2\"/><array name=\"Q\" size=\"1\"/></Nemro>", "Invalid Array Size"},
        {"<Nemro><aitem idx=\"1\" v=\"1\"/></Nemro>", "Invalid Array item"},
    };
    for (const auto& c : errors) {
        map.clear();
        EXPECT_FALSE(readBytes(c.xml, map)) << c.xml;
        // Only the text up to "(L: " is compared; the position that follows differs from case to
        // case.
        EXPECT_TRUE(Nemro::_XML_LastTextError_.startsWith(QStringLiteral("Error[2]: %1 (L: ").arg(QLatin1String(c.error))))
            << c.xml << " -> " << Nemro::_XML_LastTextError_.toStdString();
    }
}

TEST(SettingsXMLFile, ClearingAStoreReachesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cleared.xml"));
    {
        // The inner scopes matter: QSettings writes pending changes when it is destroyed, so each
        // store must be gone before the next one opens the file.
        Nemro::SettingsXML store(path);
        store.setValue(QStringLiteral("A/a"), 1);
        store.setValue(QStringLiteral("b"), 2);
    }
    {
        Nemro::SettingsXML store(path);
        // Shows that the two keys had reached the file; without it the test would also pass if
        // nothing had been stored in the first place.
        ASSERT_EQ(store.allKeys().size(), 2);
        store.clear();
    }
    Nemro::SettingsXML store(path);
    // An unreadable file shows no keys either, so the status is what tells a cleared store from a
    // failed read.
    EXPECT_EQ(store.status(), 0);
    EXPECT_TRUE(store.allKeys().isEmpty());
}

TEST(SettingsXMLFile, ArraysWrittenThroughTheSettingsLayer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("array.xml"));
    {
        Nemro::SettingsXML store(path);
        // No size is given, so QSettings works it out from the highest index used and stores it in
        // endArray().
        store.beginWriteArray(QStringLiteral("List"));
        for (int i = 0; i < 3; ++i) {
            store.setArrayIndex(i);
            store.setValue(QStringLiteral("v"), i * 10);
        }
        store.endArray();
    }
    const QByteArray bytes = fileBytes(path);
    // QSettings counts from 0 in setArrayIndex() but names the groups from 1. "size" comes last
    // because digits sort before letters.
    EXPECT_EQ(shape(bytes),
              QStringLiteral("group:List{group:1{item:v} group:2{item:v} group:3{item:v} item:size}"));
    EXPECT_TRUE(bytes.contains("<item size=\"3\"/>"));
    Nemro::SettingsXML store(path);
    EXPECT_EQ(store.status(), 0);
    // The count comes from the stored size item. The loop relies on it, hence ASSERT.
    ASSERT_EQ(store.beginReadArray(QStringLiteral("List")), 3);
    for (int i = 0; i < 3; ++i) {
        store.setArrayIndex(i);
        EXPECT_EQ(store.value(QStringLiteral("v")).toInt(), i * 10);
    }
    store.endArray();
    EXPECT_EQ(store.beginReadArray(QStringLiteral("Nothing")), 0);
    // endArray() belongs to each beginReadArray(), even one that found nothing; otherwise the
    // store would stay inside that array.
    store.endArray();
}

TEST(SettingsXMLFile, NamesThatAreNotXmlNamesReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("levels.presets"));
    // Each name breaks a different rule: a blank, a leading digit, a reserved "xml" start, a
    // colon, a tab. "_x0041_" looks like an escaped character itself and must come back as these
    // seven characters, not as what it would decode to. The last name needs no escaping at all.
    const QStringList names = {QStringLiteral("my preset"), QStringLiteral("1st"), QStringLiteral("Preset: (strong) #2"),
                               QStringLiteral("xmlns"), QStringLiteral("xml-thing"), QStringLiteral("a:b"),
                               QStringLiteral("_x0041_"), QStringLiteral("_x_"), QStringLiteral("Kontrast ä"),
                               QStringLiteral("強い"), QStringLiteral("tab\there"), QStringLiteral("-dash"),
                               QStringLiteral("plain_name.v2")};
    {
        Nemro::SettingsXML store(path);
        for (int i = 0; i < names.size(); ++i) {
            store.setValue(names[i], i);
            // The same name is tried in both places a name can take: as a value name it becomes an
            // attribute name, as part of a group it becomes an attribute value. The second has its
            // own trap, since XML turns a bare tab in an attribute value into a blank.
            store.setValue(QStringLiteral("Group ") + names[i] + QStringLiteral("/inner"), i);
        }
    }
    const QByteArray bytes = fileBytes(path);
    // A name that is already plain must stay readable in the file. It is the last of 13 names,
    // hence the value 12.
    EXPECT_TRUE(bytes.contains("<item plain_name.v2=\"12\"/>")) << bytes.constData();
    if (haveXmllint()) {
        EXPECT_EQ(xmllintComplaint(path), QString());
    }
    Nemro::SettingsXML store(path);
    EXPECT_EQ(store.status(), 0) << Nemro::_XML_LastTextError_.toStdString();
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(store.value(names[i]), QVariant(i)) << names[i].toStdString();
        EXPECT_EQ(store.value(QStringLiteral("Group ") + names[i] + QStringLiteral("/inner")), QVariant(i))
            << names[i].toStdString();
    }
    // 13 names in two places make 26 keys; any more would mean that a name came back in a second
    // form as well.
    EXPECT_EQ(store.allKeys().size(), 2 * names.size());
}

TEST(SettingsXMLFile, PlainNamesOfOtherWritersAreRead)
{
    QSettings::SettingsMap map;
    ASSERT_TRUE(readBytes("<Nemro><group name=\"My Group\"><item my:value=\"3\" ignored=\"x\"/></group></Nemro>", map));
    // The undeclared prefix "my" is accepted as part of the name, and of several attributes only
    // the first makes a key.
    EXPECT_EQ(map.value(QStringLiteral("My Group/my:value")), QVariant(3));
    EXPECT_EQ(map.size(), 1);
}

TEST(SettingsXMLFile, DamagedAndHostileFilesReadAsFarAsSound)
{
    // Truncated: the keys before the break are read, the read fails.
    QSettings::SettingsMap map;
    map.insert(QStringLiteral("A/a"), 1);
    map.insert(QStringLiteral("A/b"), 2);
    map.insert(QStringLiteral("Z/z"), 3);
    const QByteArray whole = writeMap(map);
    // Ten characters into that tag the text reads "<group nam", so the file breaks off inside an
    // attribute name and the second group is never entered.
    const int cut = whole.indexOf("<group name=\"Z\"") + 10;
    QSettings::SettingsMap partial;
    EXPECT_FALSE(readBytes(whole.left(cut), partial));
    // A failed read keeps what it had gathered so far. Callers must go by the return value, not by
    // whether the map holds anything.
    EXPECT_EQ(partial.value(QStringLiteral("A/a")), QVariant(1));
    EXPECT_EQ(partial.value(QStringLiteral("A/b")), QVariant(2));
    EXPECT_FALSE(partial.contains(QStringLiteral("Z/z")));
    EXPECT_TRUE(Nemro::_XML_LastTextError_.startsWith(QLatin1String("Error["))) << Nemro::_XML_LastTextError_.toStdString();

    // Not XML at all, and an element that is not well-formed: the stream reader's own error.
    partial.clear();
    EXPECT_FALSE(readBytes("\x89PNG\r\n\x1a\n binary", partial));
    EXPECT_FALSE(readBytes("<Nemro><item a=\"1\"></Nemro>", partial));
    EXPECT_TRUE(Nemro::_XML_LastTextError_.startsWith(QStringLiteral("Error[%1]").arg(int(QXmlStreamReader::NotWellFormedError))))
        << Nemro::_XML_LastTextError_.toStdString();

    // Deep nesting ends the read; so do keys that multiply a long name.
    QByteArray deep = "<Nemro>";
    // Far past the 254 groups a key may have. None is closed again, so the check on the message
    // makes sure that the depth ended the read and not the missing end tags.
    for (int i = 0; i < 100000; ++i)
        deep += "<group name=\"g\">";
    deep += "<item a=\"1\"/>";
    EXPECT_FALSE(readBytes(deep, partial));
    EXPECT_TRUE(Nemro::_XML_LastTextError_.contains(QLatin1String("Nesting too deep")));

    // Entities that expand without end, and an array that claims more items than it has.
    partial.clear();
    // Entity a is ten characters and each of the ten entities b to k names the one before it four
    // times, so k stands for 10 * 4^10 = 10485760 characters out of a few hundred bytes. The read
    // has to fail, not expand it.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE Nemro [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    for (char c = 'b'; c <= 'k'; ++c)
        laughs += QByteArray("<!ENTITY ") + c + " \"" + QByteArray("&") + char(c - 1) + ";" + QByteArray("&") + char(c - 1) + ";" +
                  QByteArray("&") + char(c - 1) + ";" + QByteArray("&") + char(c - 1) + ";\">\n";
    laughs += "]>\n<Nemro><item v=\"&k;\"/></Nemro>";
    EXPECT_FALSE(readBytes(laughs, partial));
    partial.clear();
    // The size is an upper bound, not a promise: fewer items are accepted, while one more than the
    // size is an error. The claimed count must not be used to reserve memory.
    EXPECT_TRUE(readBytes("<Nemro><array name=\"P\" size=\"2147483647\"><aitem idx=\"1\" v=\"1\"/></array></Nemro>", partial));
    EXPECT_EQ(partial.size(), 1);

    // The name is stored once in the file but repeated in each key: 40 keys of a little over 1 Mi
    // characters come to more than the limit of 32 Mi, though the file itself is only about 1 MiB.
    QByteArray wide = "<Nemro><group name=\"" + QByteArray(1 << 20, 'n') + "\">";
    for (int i = 0; i < 40; ++i)
        wide += "<item v" + QByteArray::number(i) + "=\"1\"/>";
    wide += "</group></Nemro>";
    partial.clear();
    EXPECT_FALSE(readBytes(wide, partial));
    EXPECT_TRUE(Nemro::_XML_LastTextError_.contains(QLatin1String("Settings too large")));
    // The read must stop when the limit is passed, not gather all 40 keys and complain afterwards.
    EXPECT_LT(partial.size(), 40);
}

TEST(SettingsXMLFile, DamagedFileIsNeverOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("curves.presets"));
    const QByteArray damaged = "<?xml version=\"1.0\"?>\n<Nemro>\n    <group name=\"Presets\">\n        <item One=\"1\"/>\n        <item Tw";
    writeFile(path, damaged);
    // Lives outside the store's scope so that it also hears what the store reports while being
    // destroyed, when it tries to write once more.
    Nemro::TestSupport::MessageCatcher catcher;
    {
        Nemro::SettingsXML store(path);
        EXPECT_EQ(store.status(), int(QSettings::FormatError));
        // The item "One" is intact and ReadXmlFile would deliver it, yet the store shows no keys
        // at all once its file has failed to read.
        EXPECT_TRUE(store.allKeys().isEmpty());
        // The change gives sync() a reason to write. Writing would replace the damaged file with
        // this one key and lose what could still be recovered by hand.
        store.setValue(QStringLiteral("Presets/New"), 5);
        store.sync();
        EXPECT_NE(store.status(), int(QSettings::NoError));
    }
    EXPECT_EQ(fileBytes(path), damaged);
    EXPECT_FALSE(catcher.criticals().isEmpty());

    // Once the file is mended by hand it is read and written again.
    writeFile(path, "<Nemro><item One=\"1\"/></Nemro>");
    {
        Nemro::SettingsXML store(path);
        EXPECT_EQ(store.status(), 0);
        store.setValue(QStringLiteral("Two"), 2);
    }
    Nemro::SettingsXML store(path);
    EXPECT_EQ(store.value(QStringLiteral("One")), QVariant(1));
    EXPECT_EQ(store.value(QStringLiteral("Two")), QVariant(2));
}

TEST(SettingsXMLFile, WritingReplacesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.xml"));
    {
        Nemro::SettingsXML store(path);
        store.setValue(QStringLiteral("a"), 1);
    }
    // The inode number identifies the file itself. A replacement is created while the old file
    // still exists, so the two cannot share a number, whereas rewriting in place would keep it.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    {
        Nemro::SettingsXML store(path);
        store.setValue(QStringLiteral("b"), 2);
    }
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    // A new file was renamed over the old one rather than the old one rewritten in place.
    EXPECT_NE(before.st_ino, after.st_ino);
    // Hidden files are counted too, so a temporary or lock file left behind would fail this.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();

    // Where no new file can be made, the old one stays as it was.
    if (::geteuid() != 0) {
        const QByteArray old = fileBytes(path);
        // Mode 0500 lets the owner list and enter the directory but not create or rename anything
        // in it. Root is exempt from such permission bits, which is why the block is skipped for
        // it.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0500), 0);
        {
            Nemro::SettingsXML store(path);
            store.setValue(QStringLiteral("c"), 3);
            store.sync();
            // An EXPECT on purpose: leaving the function here would skip the chmod below, and the
            // temporary directory could not be removed while it is read-only.
            EXPECT_NE(store.status(), 0);
        }
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        EXPECT_EQ(fileBytes(path), old);
    }
}

namespace {

// What the writer writes, the reader reads: a value name escapes to at most 4096 characters
// (the stream reader's limit on names; a character outside the plain name characters takes 7),
// a key has at most 254 groups, and the keys together at most 32 Mi characters. A store past
// one of these is not written, and a file written before stays as it was.
TEST(SettingsXMLFile, WhatTheWriterWritesTheReaderReads)
{
    // A character outside the plain name characters, so each one costs 7 in a value name: 585 * 7
    // + 1 = 4096 just fits and 586 * 7 = 4102 does not.
    const QChar han(0x5F37);
    auto repeated = [](QChar c, int n) { return QString(n, c); };
    QStringList deep;
    for (int i = 0; i < 254; ++i) deep << QStringLiteral("g");
    // 254 group parts and then the value name "v", which is not a group. One more "g/" in front
    // makes the 255 that are refused.
    const QString deepKey = deep.join(QLatin1Char('/')) + QStringLiteral("/v");
    // The cases sit on both sides of each limit. The long group shows that the 4096 applies to
    // value names only: group names and values are attribute values, which have no such bound.
    const struct Case {
        const char* what;
        QString key;
        QString value;
        bool written;
    } cases[] = {
        {"585 escaped characters and one plain: 4096", repeated(han, 585) + QStringLiteral("a"), QStringLiteral("1"), true},
        {"586 escaped characters: 4102", repeated(han, 586), QStringLiteral("1"), false},
        {"600 escaped characters", repeated(han, 600), QStringLiteral("1"), false},
        {"4096 plain characters", repeated(QLatin1Char('a'), 4096), QStringLiteral("1"), true},
        {"4097 plain characters", repeated(QLatin1Char('a'), 4097), QStringLiteral("1"), false},
        {"a long non-ASCII group and value", repeated(han, 20000) + QStringLiteral("/v"), repeated(han, 100000), true},
        {"254 groups", deepKey, QStringLiteral("deep"), true},
        {"255 groups", QStringLiteral("g/") + deepKey, QStringLiteral("deep"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSettings::SettingsMap map;
        // A second, harmless key. In a refused store it does not get written on its own, and in a
        // written one it must be there beside the key under test.
        map.insert(QStringLiteral("before"), QStringLiteral("kept"));
        map.insert(c.key, c.value);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Nemro::TestSupport::MessageCatcher catcher;
        const bool written = SettingsXML::WriteXmlFile(buffer, map);
        EXPECT_EQ(written, c.written);
        // WritesBack() has to give the same answer as the real write, so that a caller can ask
        // beforehand.
        EXPECT_EQ(SettingsXML::WritesBack(map), c.written);
        if (!c.written) {
            EXPECT_FALSE(catcher.criticals().isEmpty());
            continue;
        }
        QSettings::SettingsMap back;
        ASSERT_TRUE(readBytes(buffer.data(), back)) << Nemro::_XML_LastTextError_.toStdString();
        EXPECT_EQ(back.size(), 2);
        EXPECT_EQ(back.value(c.key).toString(), c.value);
    }

    // A name another writer wrote plainly (non-ASCII letters are name characters to the reader)
    // that this writer escapes past the limit: read, and not written again.
    {
        // Read plainly the name has 1002 characters, well within 4096; escaped it would need more
        // than 7000.
        const QString name = QStringLiteral("a:") + repeated(han, 1000);
        QSettings::SettingsMap map;
        ASSERT_TRUE(readBytes("<Nemro><item " + name.toUtf8() + "=\"1\"/></Nemro>", map))
            << Nemro::_XML_LastTextError_.toStdString();
        ASSERT_EQ(map.value(name), QVariant(1));
        EXPECT_FALSE(SettingsXML::WritesBack(map));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Nemro::TestSupport::MessageCatcher catcher;
        EXPECT_FALSE(SettingsXML::WriteXmlFile(buffer, map));
        // The refusal must come before the first byte is written, as a half-written device could
        // not be taken back.
        EXPECT_TRUE(buffer.data().isEmpty());
    }

    // Through the settings layer: the unwritable key is reported and the file keeps the store
    // written before it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("levels.presets"));
    {
        Nemro::SettingsXML store(path);
        store.setValue(QStringLiteral("Presets/One"), 1);
    }
    const QByteArray before = fileBytes(path);
    {
        Nemro::TestSupport::MessageCatcher catcher;
        Nemro::SettingsXML store(path);
        // 600 escaped characters need 4200, above the 4096 allowed, so the write is refused
        // although the key is valid for QSettings itself.
        store.setValue(QStringLiteral("Presets/") + repeated(han, 600), 2);
        store.sync();
        EXPECT_EQ(store.status(), int(QSettings::AccessError));
    }
    // The earlier file must stay byte for byte, which also means that the new key is not partly
    // saved.
    EXPECT_EQ(fileBytes(path), before);
    QSettings::SettingsMap back;
    EXPECT_TRUE(readBytes(fileBytes(path), back)) << Nemro::_XML_LastTextError_.toStdString();
    EXPECT_EQ(back.value(QStringLiteral("Presets/One")), QVariant(1));
}

// The keys of a store together: up to the reader's 32 Mi characters the store is written and
// read back, one character more and it is not written.
TEST(SettingsXMLFile, KeyCharactersTogetherStayWithinTheReadersLimit)
{
    const qint64 limit = SettingsXML::MaxKeyCharacters;
    const int keyLength = 1 << 20;
    // 33554432 / 1048576 = 32 without remainder, so 32 keys of this length meet the limit exactly.
    // With another limit the totals below would miss the boundary, hence the ASSERT.
    ASSERT_EQ(limit % keyLength, 0);
    for (const qint64 total : {limit, limit + 1}) {
        SCOPED_TRACE(total);
        // Keys "<two digits>/<filler>/v" of 1 Mi characters each; the first one longer by what
        // is left.
        QSettings::SettingsMap map;
        qint64 sum = 0;
        const int count = int(limit / keyLength);
        for (int i = 0; i < count; ++i) {
            const int extra = i == 0 ? int(total - limit) : 0;
            // The length adds up as 2 digits, a slash, the filler and "/v", so the filler is 5
            // shorter than the key. The number in front keeps the keys apart, and two digits are
            // enough for 32 of them.
            const QString key = QString::number(i).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/') +
                                QString(keyLength - 5 + extra, QLatin1Char('k')) + QStringLiteral("/v");
            sum += key.size();
            map.insert(key, 1);
        }
        // Checks the test's own arithmetic: a wrong total would move both runs to the same side of
        // the limit without notice.
        ASSERT_EQ(sum, total);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Nemro::TestSupport::MessageCatcher catcher;
        const bool written = SettingsXML::WriteXmlFile(buffer, map);
        EXPECT_EQ(written, total <= limit);
        if (!written) continue;
        QSettings::SettingsMap back;
        EXPECT_TRUE(readBytes(buffer.data(), back)) << Nemro::_XML_LastTextError_.toStdString();
        EXPECT_EQ(back.size(), map.size());
    }
}

}  // namespace
