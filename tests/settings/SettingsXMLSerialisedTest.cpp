// Serialised values ("@Variant(...)") in the XML settings format: every kind the writer
// serialises reads back as the toolkit's own data stream reads it, and payloads that nest too
// deep, lie about their counts or hide a structure behind a text the stream refuses read as the
// empty value without a crash.
#include "settings/SettingsXML.h"

#include <gtest/gtest.h>

#include <QBitArray>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QLine>
#include <QLineF>
#include <QLocale>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSettings>
#include <QSizeF>
#include <QTime>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <limits>

using Nemro::SettingsXML;

namespace {

// The stream version of the serialised form.
constexpr int SerialisedStreamVersion = 7;

// Raw payload bytes written word by word (big-endian, as the data stream writes them).
class SerialisedPayload {
public:
    SerialisedPayload() : m_stream(&m_bytes, QIODevice::WriteOnly) { m_stream.setVersion(SerialisedStreamVersion); }

    // The writing methods return the object itself, so a payload can be written as one chain in
    // the order of its bytes.
    SerialisedPayload& word(quint32 w)
    {
        m_stream << w;
        return *this;
    }
    SerialisedPayload& raw(const QByteArray& b)
    {
        // writeRawData adds no length in front, unlike streaming a QByteArray. The caller writes
        // the length with word() and can therefore make it wrong on purpose.
        m_stream.writeRawData(b.constData(), b.size());
        return *this;
    }
    // At this stream version a variant is its kind word followed directly by its data, so value(1)
    // writes the same eight bytes as word(QMetaType::Int).word(1).
    SerialisedPayload& value(const QVariant& v)
    {
        m_stream << v;
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    // The stream writes into this array through a pointer, so the array must be declared first:
    // members are built in this order and destroyed in reverse.
    QByteArray m_bytes;
    QDataStream m_stream;
};

QString serialisedValueText(const QByteArray& payload)
{
    return QStringLiteral("@Variant(") + QString::fromLatin1(payload.toBase64()) + QLatin1Char(')');
}

QByteArray payloadOfText(const QString& text)
{
    // The prefix "@Variant(" has 9 characters and the closing bracket is one more:
    // "@Variant(AAAA)" has 14, so the 4 from position 9 are decoded. The text is not checked here;
    // callers pass only what has this form.
    return QByteArray::fromBase64(text.mid(9, text.size() - 10).toLatin1());
}

// The toolkit's own reading of a payload: the reference the reader must match.
QVariant streamReading(const QByteArray& payload, bool* ok)
{
    // Only the stream's status is reported. Bytes left over after the value do not make the
    // reading fail.
    QDataStream in(payload);
    in.setVersion(SerialisedStreamVersion);
    QVariant v;
    in >> v;
    *ok = in.status() == QDataStream::Ok;
    return v;
}

// `levels` nested lists around one integer, repeated as words: list, one element.
QByteArray nestedListsPayload(int levels)
{
    // Each level takes eight bytes, the kind and a count of 1, and the integer eight more: one
    // level gives 16 bytes that read as the list [7]. The payload is built in a loop, so even
    // 100,000 levels (800,008 bytes) need no deep recursion.
    SerialisedPayload p;
    for (int i = 0; i < levels; ++i)
        p.word(QMetaType::QVariantList).word(1);
    p.word(QMetaType::Int).word(7);
    return p.bytes();
}

// A value `levels` deep built from the outside in by the toolkit's containers: lists, maps and
// hashes in turn around a text.
QVariant nestedValue(int levels)
{
    QVariant v = QStringLiteral("innermost");
    // Each turn wraps what was built so far, so the first turn makes the innermost container and
    // the last the outermost. Two levels give a map whose "k1" holds the list of "innermost" and
    // 0.
    for (int i = 0; i < levels; ++i) {
        switch (i % 3) {
        case 0: v = QVariantList{v, i}; break;
        case 1: v = QVariantMap{{QStringLiteral("k%1").arg(i), v}}; break;
        default: v = QVariantHash{{QStringLiteral("h"), v}, {QStringLiteral("n"), QVariant()}}; break;
        }
    }
    return v;
}

} // namespace

TEST(SettingsXMLSerialised, EveryKindTheWriterSerialisesReadsBackAsTheStreamReadsIt)
{
    // Thirteen bits fill one byte and part of a second, with the first and the last bit set; the
    // eight bits below fill one byte exactly. Together they cover arrays with and without padding.
    QBitArray bits13(13);
    bits13.setBit(0);
    bits13.setBit(12);
    QBitArray bits8(8, true);
    // The codes end in blanks, and the check below demands that such codes are written in the
    // serialised form.
    const Nemro::AdobeEnumerated blankCodes{0x47726E20u /* "Grn " */, 0x426C2020u /* "Bl  " */};
    const Nemro::AdobeUntF blankUnit{0x23507820u /* "#Px " */, -0.125};
    // Every value here must be written as "@Variant(...)"; a kind that has a plain text form would
    // fail the first check in the loop. The widest rectangle runs from -2^31 to 2^31 - 1, so its
    // width does not fit an int, and only its corners can carry it.
    const struct {
        const char* what;
        QVariant value;
    } cases[] = {
        {"character", QChar(0x263A)},
        {"list", QVariantList{1, QStringLiteral("two"), 3.5, QVariant(), QVariantList{}}},
        {"map", QVariantMap{{QStringLiteral("a"), 1}, {QString(), QStringLiteral("x")}, {QStringLiteral("\u00e9"), true}}},
        {"hash", QVariantHash{{QStringLiteral("b"), QByteArray("\0\1", 2)}, {QStringLiteral("c"), QStringList{}}}},
        {"text list", QStringList{QStringLiteral("a"), QString(), QStringLiteral("\u4e2d\u6587")}},
        {"empty text list", QStringList{}},
        {"bytes", QByteArray("\x00\xff\x01 bytes", 10)},
        {"empty bytes", QByteArray("")},
        {"bits 13", bits13},
        {"bits 8", bits8},
        {"no bits", QBitArray()},
        {"date", QDate(2024, 2, 29)},
        {"time", QTime(23, 59, 58, 999)},
        {"date and time", QDateTime(QDate(2001, 9, 9), QTime(1, 46, 40), Qt::UTC)},
        {"URL", QUrl(QStringLiteral("https://example.org/a b?q=1#f"))},
        {"locale", QLocale(QLocale::German, QLocale::Switzerland)},
        {"float rectangle", QRectF(0.5, -1.25, 3.0, 4.75)},
        {"float size", QSizeF(1.5, 2.5)},
        {"float point", QPointF(-0.1, 1e300)},
        {"line", QLine(1, -2, 3, 4)},
        {"float line", QLineF(0.25, 0.5, -1.0, 2.0)},
        {"colour", QColor(10, 20, 30, 40)},
        {"infinite double", std::numeric_limits<double>::infinity()},
        {"text with a control character", QStringLiteral("line\u0001feed")},
        {"text that reads as a number", QStringLiteral("007")},
        {"rectangle wider than an int", QRect(QPoint(-2147483647 - 1, 0), QPoint(2147483647, 0))},
        {"codes with blanks", QVariant::fromValue(blankCodes)},
        {"unit code with a blank", QVariant::fromValue(blankUnit)},
        {"values nested in kinds", nestedValue(6)},
    };
    for (const auto& c : cases) {
        const QString text = SettingsXML::VariantToString(c.value);
        ASSERT_TRUE(text.startsWith(QLatin1String("@Variant("))) << c.what << ": " << text.toStdString();
        bool streamOk = false;
        // The written payload is read twice, by the toolkit's stream and by StringToVariant. The
        // stream's reading shows whether the writer produced a correct payload, so a fault of the
        // writer can be told from one of the reader.
        const QVariant reference = streamReading(payloadOfText(text), &streamOk);
        ASSERT_TRUE(streamOk) << c.what;
        const QVariant back = SettingsXML::StringToVariant(text);
        // QVariant's == may convert between kinds, so equal values alone would not show that the
        // kind was kept.
        EXPECT_EQ(back.userType(), c.value.userType()) << c.what;
        EXPECT_EQ(reference.userType(), c.value.userType()) << c.what;
        // The program's own kinds have no comparison registered with the toolkit.
        if (c.value.userType() == qMetaTypeId<Nemro::AdobeEnumerated>()) {
            EXPECT_EQ(back.value<Nemro::AdobeEnumerated>(), reference.value<Nemro::AdobeEnumerated>()) << c.what;
            EXPECT_EQ(back.value<Nemro::AdobeEnumerated>(), blankCodes) << c.what;
        } else if (c.value.userType() == qMetaTypeId<Nemro::AdobeUntF>()) {
            EXPECT_EQ(back.value<Nemro::AdobeUntF>(), reference.value<Nemro::AdobeUntF>()) << c.what;
            EXPECT_EQ(back.value<Nemro::AdobeUntF>(), blankUnit) << c.what;
        } else {
            EXPECT_EQ(back, reference) << c.what;
            EXPECT_EQ(back, c.value) << c.what;
        }
    }

    // The program's own kinds inside a list keep their values.
    const QVariant inList = QVariantList{QVariant::fromValue(blankCodes), QVariant::fromValue(blankUnit)};
    // The list is compared element by element, since comparing whole lists would compare these
    // kinds through QVariant, which has no comparison for them.
    const QVariantList listBack = SettingsXML::StringToVariant(SettingsXML::VariantToString(inList)).toList();
    // The size must be right before the elements are indexed below.
    ASSERT_EQ(listBack.size(), 2);
    EXPECT_EQ(listBack[0].value<Nemro::AdobeEnumerated>(), blankCodes);
    EXPECT_EQ(listBack[1].value<Nemro::AdobeUntF>(), blankUnit);
}

TEST(SettingsXMLSerialised, NestingUpToTheBoundReadsBackAndOneLevelMoreIsRefused)
{
    const int bound = SettingsXML::MaxVariantNesting;
    // The smallest depth and the two at the limit are tested; an error of one in the reader's
    // count would show at the last.
    for (int levels : {1, bound - 1, bound}) {
        // The integer inside `levels` lists lies `levels` levels below the top value.
        const QByteArray payload = nestedListsPayload(levels);
        bool streamOk = false;
        const QVariant reference = streamReading(payload, &streamOk);
        ASSERT_TRUE(streamOk) << levels;
        const QVariant back = SettingsXML::StringToVariant(serialisedValueText(payload));
        EXPECT_TRUE(back.isValid()) << levels;
        EXPECT_EQ(back, reference) << levels;
        QVariant inner = back;
        // One list is taken off in each turn. value(0) gives an invalid variant for an empty list
        // instead of failing, and the turns are limited to `levels`, so a value nested too deep is
        // still a list afterwards and differs from 7.
        for (int i = 0; i < levels && inner.userType() == QMetaType::QVariantList; ++i)
            inner = inner.toList().value(0);
        EXPECT_EQ(inner, QVariant(7)) << levels;

        // The same depth in maps and hashes, through the writer.
        const QVariant mixed = nestedValue(levels);
        EXPECT_EQ(SettingsXML::StringToVariant(SettingsXML::VariantToString(mixed)), mixed) << levels;
    }
    // Here the innermost value lies one level past the bound. Both forms are tried, lists alone
    // and mixed containers, because each kind of container has to count as a level.
    EXPECT_FALSE(SettingsXML::StringToVariant(serialisedValueText(nestedListsPayload(bound + 1))).isValid());
    EXPECT_FALSE(SettingsXML::StringToVariant(SettingsXML::VariantToString(nestedValue(bound + 1))).isValid());
}

TEST(SettingsXMLSerialised, DeeplyNestedValuesReadAsEmpty)
{
    // 100,000 levels: reading these by recursion would overflow the stack.
    constexpr int deep = 100000;
    // A level is the kind, a count of 1, a key length of 2 and the key "k" as one 16-bit
    // character, 14 bytes in all. The key's size is given explicitly, because its first byte is
    // zero and would end a C string.
    SerialisedPayload maps;
    for (int i = 0; i < deep; ++i)
        maps.word(QMetaType::QVariantMap).word(1).word(2).raw(QByteArray("\0k", 2));
    maps.word(QMetaType::Int).word(1);
    // Lists and hashes take turns, a list outermost, and the hash keys are empty. Neither kind is
    // nested directly in itself, so the depth has to be counted across kinds.
    SerialisedPayload hashesAndLists;
    for (int i = 0; i < deep; ++i) {
        if (i % 2)
            hashesAndLists.word(QMetaType::QVariantHash).word(1).word(0);
        else
            hashesAndLists.word(QMetaType::QVariantList).word(1);
    }
    hashesAndLists.word(QMetaType::Int).word(1);
    // No reference reading is made here, because the toolkit's stream reads nested variants by
    // recursion.
    for (const QByteArray& payload : {nestedListsPayload(deep), maps.bytes(), hashesAndLists.bytes()})
        EXPECT_FALSE(SettingsXML::StringToVariant(serialisedValueText(payload)).isValid());
}

TEST(SettingsXMLSerialised, TextsTheStreamRefusesAreRefusedSoNothingBehindThemIsRead)
{
    // The stream refuses a text of odd byte length after reading only its length, and a map
    // then reads its value from the bytes the key claimed: here 100,000 nested lists, or a
    // list claiming 2^31 - 1 elements.
    const QByteArray deep = nestedListsPayload(100000);
    // These eight bytes claim more than two thousand million elements and hold none, so a reader
    // that reserves space by the count would ask for far too much memory.
    const QByteArray huge = SerialisedPayload().word(QMetaType::QVariantList).word(0x7FFFFFFF).bytes();
    const auto behindOddKey = [](quint32 kind, const QByteArray& hidden) {
        // The key's bytes: the hidden structure and one more byte, so the length is odd.
        const QByteArray key = hidden + QByteArray(1 + (hidden.size() % 2 ? 1 : 0), '\0');
        // The payload is a container with one entry, whose key length matches the bytes that
        // follow and whose value is a proper integer. Nothing but the odd length is wrong: 800,009
        // bytes for the deep lists and 9 for the huge count.
        return SerialisedPayload().word(kind).word(1).word(quint32(key.size())).raw(key).value(1).bytes();
    };
    // An odd length has to be refused wherever a text occurs: as a key, a value, a list element, a
    // locale name and the text that follows the kind 0. In the bit array, 0x09 sets bits 0 and 3,
    // but the length of 3 allows only bits 0 to 2.
    const struct {
        const char* what;
        QByteArray payload;
    } cases[] = {
        {"map key hiding deep lists", behindOddKey(QMetaType::QVariantMap, deep)},
        {"hash key hiding deep lists", behindOddKey(QMetaType::QVariantHash, deep)},
        {"map key hiding a huge count", behindOddKey(QMetaType::QVariantMap, huge)},
        {"odd text", SerialisedPayload().word(QMetaType::QString).word(3).raw("abc").bytes()},
        {"odd text list element", SerialisedPayload().word(QMetaType::QStringList).word(1).word(1).raw("a").bytes()},
        {"odd locale name", SerialisedPayload().word(QMetaType::QLocale).word(5).raw("de_CH").bytes()},
        {"odd text of an empty value", SerialisedPayload().word(0).word(1).raw("x").bytes()},
        {"bit array with bits past its length",
         SerialisedPayload().word(QMetaType::QBitArray).word(3).raw(QByteArray(1, char(0x09))).bytes()},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(SettingsXML::StringToVariant(serialisedValueText(c.payload)).isValid()) << c.what;
    }
    // The same forms with even lengths and clean padding read.
    QBitArray firstAndLast(3);
    // Bits are counted from the lowest of the byte, so bits 0 and 2 are 0x05, which leaves the
    // padding above them zero.
    firstAndLast.setBit(0);
    firstAndLast.setBit(2);
    EXPECT_EQ(SettingsXML::StringToVariant(serialisedValueText(
                  SerialisedPayload().word(QMetaType::QBitArray).word(3).raw(QByteArray(1, char(0x05))).bytes())),
              QVariant(firstAndLast));
    // The length counts bytes, not characters: 4 bytes are two 16-bit characters, high byte first.
    EXPECT_EQ(SettingsXML::StringToVariant(serialisedValueText(
                  SerialisedPayload().word(QMetaType::QString).word(4).raw(QByteArray("\0a\0b", 4)).bytes())),
              QVariant(QStringLiteral("ab")));
}

TEST(SettingsXMLSerialised, TruncatedAndOverstatedPayloadsAreRefused)
{
    // Every proper prefix of a written value is refused.
    for (const QVariant& v : {QVariant(nestedValue(5)), QVariant(QStringList{QStringLiteral("ab"), QStringLiteral("c")}),
                              QVariant(QByteArray("12345")), QVariant(QBitArray(17, true)),
                              QVariant(QStringLiteral("line\u0001feed")), QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4), Qt::UTC))}) {
        // The payload is taken from the writer, so the cuts below are made in a form that is known
        // to be readable.
        const QByteArray payload = payloadOfText(SettingsXML::VariantToString(v));
        ASSERT_FALSE(payload.isEmpty());
        // The whole payload must read first; otherwise the refusals in the loop would not prove
        // that the cut caused them.
        ASSERT_EQ(SettingsXML::StringToVariant(serialisedValueText(payload)), v);
        // The cuts run from nothing at all, "@Variant()", to all but the last byte. For the bytes
        // "12345" that last cut leaves a length of 5 with four bytes behind it.
        for (int n = 0; n < payload.size(); ++n)
            ASSERT_FALSE(SettingsXML::StringToVariant(serialisedValueText(payload.left(n))).isValid())
                << v.typeName() << " cut to " << n << " of " << payload.size() << " bytes";
    }
    // Counts and lengths one more than the payload holds, or far more.
    const struct {
        const char* what;
        QByteArray payload;
    } cases[] = {
        {"list of 3 holding 2", SerialisedPayload().word(QMetaType::QVariantList).word(3).value(1).value(2).bytes()},
        {"map of 2 holding 1",
         SerialisedPayload().word(QMetaType::QVariantMap).word(2).word(2).raw(QByteArray("\0k", 2)).value(1).bytes()},
        {"hash of 0xFFFFFFFF", SerialisedPayload().word(QMetaType::QVariantHash).word(0xFFFFFFFFu).bytes()},
        {"text list of 2 holding 1",
         SerialisedPayload().word(QMetaType::QStringList).word(2).word(2).raw(QByteArray("\0a", 2)).bytes()},
        {"text of 6 bytes holding 4", SerialisedPayload().word(QMetaType::QString).word(6).raw(QByteArray("\0a\0b", 4)).bytes()},
        {"bytes of 5 holding 4", SerialisedPayload().word(QMetaType::QByteArray).word(5).raw("abcd").bytes()},
        {"bit array of 17 bits in 2 bytes",
         SerialisedPayload().word(QMetaType::QBitArray).word(17).raw(QByteArray(2, '\0')).bytes()},
        {"map key of 0xFFFFFFF0 bytes", SerialisedPayload().word(QMetaType::QVariantMap).word(1).word(0xFFFFFFF0u).bytes()},
    };
    // Each count or length has to be checked against the bytes that remain. 17 bits need three
    // bytes, not two, and the text length of 6 is even, so only the missing bytes can refuse it.
    // As signed numbers 0xFFFFFFFF and 0xFFFFFFF0 are -1 and -16, which a plain "greater than"
    // check would let through.
    for (const auto& c : cases)
        EXPECT_FALSE(SettingsXML::StringToVariant(serialisedValueText(c.payload)).isValid()) << c.what;
}

TEST(SettingsXMLSerialised, ABadSerialisedValueInAFileReadsAsEmptyAndTheRestReads)
{
    const QByteArray deep = nestedListsPayload(100000);
    // The deep lists have an even size of 800,008 bytes; the one byte added makes the key's length
    // odd.
    const QByteArray key = deep + QByteArray(1, '\0');
    const QByteArray hostile =
        SerialisedPayload().word(QMetaType::QVariantMap).word(1).word(quint32(key.size())).raw(key).value(1).bytes();
    // The bad item stands between two good ones, so the file shows that reading goes on after it.
    // Base64 uses no character that needs escaping in an attribute, so the text can be inserted as
    // it is.
    const QByteArray file = "<?xml version=\"1.0\"?><Nemro><item before=\"1\"/><item bad=\"" +
                            serialisedValueText(hostile).toLatin1() + "\"/><item after=\"2\"/></Nemro>";
    QBuffer buffer;
    buffer.setData(file);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QSettings::SettingsMap map;
    // Reading succeeds as a whole although one value is refused: a bad value costs only itself,
    // not the file.
    ASSERT_TRUE(SettingsXML::ReadXmlFile(buffer, map));
    EXPECT_EQ(map.value(QStringLiteral("before")), QVariant(1));
    EXPECT_EQ(map.value(QStringLiteral("after")), QVariant(2));
    // value() also gives an invalid variant for a missing key, so this check is needed to show
    // that the entry was kept with an empty value and not dropped.
    EXPECT_TRUE(map.contains(QStringLiteral("bad")));
    EXPECT_FALSE(map.value(QStringLiteral("bad")).isValid());
}
