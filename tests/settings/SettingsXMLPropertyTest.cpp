// Random stores written through QSettings in the XML format read back as QSettings' own INI
// format reads them back; every written file is well-formed XML for xmllint.
#include "settings/SettingsXML.h"

#include "support/Random.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using Nemro::TestSupport::Random;

QString randomName(Random& rng)
{
    // None of the pieces holds a separator, so a name is one level of a key. Some cannot start an
    // XML name ("7", "-", "."), some are markup, and "_x0041_" is shaped like a hexadecimal
    // escape, so it has to come back as these seven characters and not as one letter.
    static const QStringList pieces = {
        QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral("7"), QStringLiteral(" "), QStringLiteral("_"),
        QStringLiteral("-"), QStringLiteral("."), QStringLiteral(":"), QStringLiteral("@"), QStringLiteral("&"),
        QStringLiteral("<"), QStringLiteral("\""), QStringLiteral("ä"), QStringLiteral("強"), QStringLiteral("_x0041_"),
        QStringLiteral("xml"), QStringLiteral("size"), QStringLiteral("Preset"), QStringLiteral("(1)"), QStringLiteral("'")};
    QString name;
    const int length = rng.uniform(1, 4);
    for (int i = 0; i < length; ++i)
        name += pieces[rng.uniform(0, int(pieces.size()) - 1)];
    // QSettings treats "/" and "\" as separators and trims nothing else; keep names to what
    // both formats store as given (INI folds some characters, which is its own affair).
    return name;
}

QString randomText(Random& rng)
{
    // Most of these look like something else: a number with leading zeros, near-numbers such as
    // "1.2.3", booleans, "@" forms, and an integer too large for 64 bits. Others hold control
    // characters, markup or outer blanks, which a careless writer would lose.
    static const QStringList texts = {
        QString(), QStringLiteral(" "), QStringLiteral("007"), QStringLiteral("-7"), QStringLiteral("1.5"),
        QStringLiteral("-.5"), QStringLiteral("1.2.3"), QStringLiteral("12:30"), QStringLiteral("t"),
        QStringLiteral("true"), QStringLiteral("False"), QStringLiteral("@Rect(1 2 3 4)"), QStringLiteral("@@"),
        QStringLiteral("@"), QStringLiteral("a@b"), QStringLiteral("line\nfeed\ttab\r"), QStringLiteral("<&\">"),
        QStringLiteral("ctl\x01\x1f"), QStringLiteral("日本語"), QString(QChar(0xFFFF)), QStringLiteral("99999999999999999999"),
        QStringLiteral("@Variant(AAAA)"), QStringLiteral("  padded  ")};
    if (rng.chance(0.7))
        return texts[rng.uniform(0, int(texts.size()) - 1)];
    QString s;
    const int length = rng.uniform(0, 12);
    // One character in five comes from 0x01 to 0x3000. The range leaves out the null character and
    // ends below the surrogates at 0xD800, so a text never holds half of a pair.
    for (int i = 0; i < length; ++i)
        s += QChar(ushort(rng.chance(0.8) ? rng.uniform(0x20, 0x7E) : rng.uniform(0x01, 0x3000)));
    return s;
}

QVariant randomValue(Random& rng)
{
    // Half of the codes come from the fixed list, so that zero, zero bytes after a letter and a
    // trailing blank (0x20) turn up regularly; random 32-bit numbers would rarely give them.
    auto code = [&rng] {
        static const quint32 codes[] = {0x47726E20u, 0x23507874u, 0x61626364u, 0u, 0x41000000u, 0x29292929u};
        return rng.chance(0.5) ? codes[rng.uniform(0, 5)] : quint32(rng.engine()());
    };
    // The labels cover 0 to 11, 13 and 14, so the default branch is reached for 12 only. A new
    // kind needs a label of its own and a higher upper limit here.
    switch (rng.uniform(0, 14)) {
    case 13: return QVariant::fromValue(Nemro::AdobeEnumerated{code(), code()});
    case 14: return QVariant::fromValue(Nemro::AdobeUntF{code(), rng.uniformReal(-100.0, 100.0)});
    case 0: return rng.uniform(INT32_MIN, INT32_MAX);
    case 1: return qlonglong(rng.engine()());
    case 2: return qulonglong(rng.engine()());
    case 3: return rng.uniformReal(-1e6, 1e6);
    case 4: {
        const double mantissa = rng.uniformReal(-1.0, 1.0);
        // The exponent spreads the doubles over some 600 decimal orders of magnitude. The largest
        // stay below 2^1000, about 1e301, so none becomes infinite.
        return std::ldexp(mantissa, rng.uniform(-1000, 1000));
    }
    case 5: return rng.chance(0.5);
    // Arguments in braces are evaluated from left to right, while the order in parentheses is left
    // to the compiler. The braces keep the draws in order, so that a seed gives the same rectangle
    // everywhere.
    case 6: return QRect{rng.uniform(-100, 100), rng.uniform(-100, 100), rng.uniform(0, 500), rng.uniform(0, 500)};
    case 7: return QSize{rng.uniform(-5, 500), rng.uniform(-5, 500)};
    case 8: return QPoint{rng.uniform(-500, 500), rng.uniform(-500, 500)};
    case 9: return QStringList{randomText(rng), randomText(rng)};
    case 10: return QColor{rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255)};
    case 11: return QByteArray::fromStdString(randomText(rng).toStdString());
    default: return randomText(rng);
    }
}

// Values match as the INI format's caller sees them: INI gives texts back for numbers and
// booleans; other kinds come back as what was stored.
bool sameValue(const QVariant& ini, const QVariant& xml)
{
    // The kinds are compared before the values, because value<>() returns a default-made object
    // when the variant holds another kind, and that could equal a stored value by chance.
    if (ini.canConvert<Nemro::AdobeEnumerated>() && ini.userType() == qMetaTypeId<Nemro::AdobeEnumerated>())
        return xml.userType() == ini.userType() && xml.value<Nemro::AdobeEnumerated>() == ini.value<Nemro::AdobeEnumerated>();
    if (ini.userType() == qMetaTypeId<Nemro::AdobeUntF>())
        return xml.userType() == ini.userType() && xml.value<Nemro::AdobeUntF>() == ini.value<Nemro::AdobeUntF>();
    // A stored 5 may come back as the text "5" from INI and as a number from XML; both give "5"
    // here. An invalid XML value also matches an empty INI text, since its text is empty too.
    if (ini.userType() == QMetaType::QString)
        return xml.toString() == ini.toString();
    return ini == xml;
}

} // namespace

TEST(SettingsXMLProperty, RandomStoresReadBackAsTheIniFormatDoes)
{
    uint64_t seed = 20261217;
    // The variable replaces the start seed and is read as a decimal number.
    if (const char* s = std::getenv("NEMRO_PROPERTY_SEED"))
        seed = std::strtoull(s, nullptr, 10);
    const bool lint = !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty();
    QTemporaryDir dir;
    for (int round = 0; round < 60; ++round) {
        // Each round has its own generator, so it can be replayed alone: a failure in round 7 of
        // the default run reports seed 20261224, and with that number in the variable the same
        // stores are built in round 0.
        const uint64_t roundSeed = seed + uint64_t(round);
        SCOPED_TRACE(testing::Message() << "seed " << roundSeed << " (NEMRO_PROPERTY_SEED replays from it)");
        Random rng(roundSeed);
        const QString xmlPath = dir.filePath(QStringLiteral("r%1.xml").arg(round));
        const QString iniPath = dir.filePath(QStringLiteral("r%1.ini").arg(round));
        {
            // The stores live only inside this block. QSettings writes its pending changes when it
            // is destroyed, so the files are complete before xmllint and the second pair of stores
            // open them.
            Nemro::SettingsXML xml(xmlPath);
            QSettings ini(iniPath, QSettings::IniFormat);
            const int keys = rng.uniform(1, 25);
            for (int k = 0; k < keys; ++k) {
                QString key;
                const int depth = rng.uniform(1, 3);
                for (int d = 0; d < depth; ++d)
                    key += (d ? QStringLiteral("/") : QString()) + randomName(rng);
                // The value is drawn once and given to both stores; a separate draw for each would
                // make them differ from the start.
                const QVariant value = randomValue(rng);
                xml.setValue(key, value);
                ini.setValue(key, value);
                // QSettings also removes the keys below the one named, so removing "a" takes an
                // earlier "a/b" with it, and both formats have to agree on that.
                if (rng.chance(0.1)) {
                    xml.remove(key);
                    ini.remove(key);
                }
            }
            if (rng.chance(0.2)) {
                // QSettings stores element i under "Array/<i + 1>/v" and the element count under
                // "Array/size", so the array is compared below as ordinary keys.
                xml.beginWriteArray(QStringLiteral("Array"));
                ini.beginWriteArray(QStringLiteral("Array"));
                const int n = rng.uniform(1, 4);
                for (int i = 0; i < n; ++i) {
                    const QVariant v = randomValue(rng);
                    xml.setArrayIndex(i);
                    ini.setArrayIndex(i);
                    xml.setValue(QStringLiteral("v"), v);
                    ini.setValue(QStringLiteral("v"), v);
                }
                xml.endArray();
                ini.endArray();
            }
        }
        if (lint && QFile::exists(xmlPath)) {
            QProcess xmllint;
            xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xmlPath});
            // An exit code means something only once the process has ended, so a failed start or a
            // timeout stops the test here.
            ASSERT_TRUE(xmllint.waitForFinished(30000));
            EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
        }
        Nemro::SettingsXML xml(xmlPath);
        QSettings ini(iniPath, QSettings::IniFormat);
        // The later checks need a file that was read without error, so this one stops the test and
        // shows the XML reader's own message.
        ASSERT_EQ(xml.status(), 0) << Nemro::_XML_LastTextError_.toStdString();
        QStringList xmlKeys = xml.allKeys();
        QStringList iniKeys = ini.allKeys();
        xmlKeys.sort();
        iniKeys.sort();
        // The keys must be equal before the values are compared: the loop walks the INI keys only
        // and would not notice an extra key in the XML store.
        ASSERT_EQ(xmlKeys, iniKeys);
        for (const QString& key : iniKeys) {
            const QVariant a = ini.value(key);
            const QVariant b = xml.value(key);
            EXPECT_TRUE(sameValue(a, b)) << "key '" << key.toStdString() << "': ini '" << a.toString().toStdString()
                                         << "' (" << a.typeName() << "), xml '" << b.toString().toStdString() << "' ("
                                         << (b.isValid() ? b.typeName() : "invalid") << ")";
        }
    }
}
