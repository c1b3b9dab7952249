// INI settings files checked before a settings store reads them: serialised values the toolkit's
// data stream cannot read safely (counts no payload backs, nesting past the bound) are found in
// the file's text, read with the toolkit's own escaping, and dropped; what the toolkit itself
// writes is read back unchanged.
#include "platform/SerialisedValues.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

namespace {

using Nemro::Platform::DropUnreadableIniEntries;
using Nemro::Platform::UnreadableIniEntries;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A list nested `depth` deep around one integer, in the stream's bytes, escaped as the toolkit's
// INI writer escapes them.
QByteArray nestedLists(int depth) { return QByteArray("\\0\\0\\0\\t\\0\\0\\0\\x1").repeated(depth) + "\\0\\0\\0\\x2\\0\\0\\0\\x5"; }

}  // namespace

TEST(IniEntries, HostileSerialisedValuesAreFound)
{
    struct Case {
        const char* name;
        QByteArray text;
        QStringList keys;
    };
    const std::vector<Case> cases = {
        {"a list of 2^31 - 1 items", "x=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n", {"x"}},
        {"a map of 2^31 - 1 entries in a section", "[A]\nm=@Variant(\\0\\0\\0\\b\\x7f\\xff\\xff\\xff)\n", {"[A]m"}},
        {"a text list past the payload", "t=@Variant(\\0\\0\\0\\v\\0\\x1\\0\\0)\n", {"t"}},
        {"lists nested 100,000 deep", "d=@Variant(" + nestedLists(100000) + ")\n", {"d"}},
        {"lists nested past the bound", "d=@Variant(" + nestedLists(Nemro::Platform::kMaxVariantNesting + 1) + ")\n", {"d"}},
        {"octal escapes", "o=@Variant(\\0\\0\\0\\11\\177\\377\\377\\377)\n", {"o"}},
        {"in a list of values", "l=1, @Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff), 3\n", {"l"}},
        {"in quotes", "q=\"@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\"\n", {"q"}},
        {"on a continued line", "c=@Variant(\\0\\0\\0\\t\\\n\\x7f\\xff\\xff\\xff)\n", {"c"}},
        {"an unknown kind", "u=@Variant(\\0\\0\\x3\\xe8\\0\\0\\0\\x4QRgb)\n", {"u"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnreadableIniEntries("[General]\nkeep=1\n" + c.text), c.keys.isEmpty() ? QStringList() : [&] {
            QStringList k;
            for (const QString& key : c.keys) k << (key.startsWith('[') ? key : QStringLiteral("[General]") + key);
            return k;
        }());
    }
}

// The toolkit's own writer is the reference: every kind of value the program stores, and values
// nested to the bound, are written by QSettings and found readable, and read back equal after the
// check (which leaves the file as it was).
TEST(IniEntries, WhatTheToolkitWritesIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    QVariant nested = 5;
    for (int i = 0; i < Nemro::Platform::kMaxVariantNesting; ++i) nested = QVariantList{nested};
    const QVariantMap map{{QStringLiteral("a"), QVariantList{1, QStringLiteral("b,c"), QRect(1, 2, 3, 4)}},
                          {QStringLiteral("\\\\u0041 \"q\""), QStringList{QStringLiteral("x"), QString()}}};
    const std::vector<std::pair<QString, QVariant>> values = {
        {QStringLiteral("list"), QVariantList{1, 2.5, QStringLiteral("three")}},
        {QStringLiteral("map"), map},
        {QStringLiteral("nested"), nested},
        {QStringLiteral("bytes"), QByteArray("\\0\\x7f\\xff,\"\\\\", 7)},
        {QStringLiteral("Group/text"), QStringLiteral("a, b \"c\" \\\\x41 \u00e9\u4e2d")},
        {QStringLiteral("rect"), QRect(-5, 6, 700, 800)},
    };
    {
        QSettings s(path, QSettings::IniFormat);
        for (const auto& v : values) s.setValue(v.first, v.second);
        s.sync();
    }
    const QByteArray before = readAll(path);
    EXPECT_TRUE(UnreadableIniEntries(before).isEmpty());
    QStringList dropped;
    EXPECT_TRUE(DropUnreadableIniEntries(path, &dropped));
    EXPECT_TRUE(dropped.isEmpty());
    EXPECT_EQ(readAll(path), before);
    QSettings s(path, QSettings::IniFormat);
    for (const auto& v : values) EXPECT_EQ(s.value(v.first), v.second) << v.first.toStdString();
}

// Dropping takes out the refused entries' lines only; the store then reads every other entry.
TEST(IniEntries, DroppingKeepsTheOtherEntries)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    writeAll(path, "[General]\nkeep=1\nx=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n"
                   "[B]\ny=@Variant(\\0\\0\\0\\t\\\n\\x7f\\xff\\xff\\xff)\nz=two\n");
    QStringList dropped;
    ASSERT_TRUE(DropUnreadableIniEntries(path, &dropped));
    EXPECT_EQ(dropped, (QStringList{QStringLiteral("[General]x"), QStringLiteral("[B]y")}));
    EXPECT_EQ(readAll(path), QByteArray("[General]\nkeep=1\n[B]\nz=two\n"));
    QSettings s(path, QSettings::IniFormat);
    EXPECT_EQ(s.allKeys(), (QStringList{QStringLiteral("B/z"), QStringLiteral("keep")}));
    EXPECT_TRUE(DropUnreadableIniEntries(dir.filePath(QStringLiteral("missing.ini"))));
}

// With SETTINGS_FUZZ_SEEDS=<folder> the hostile files are written there as seeds of the settings
// fuzz target.
TEST(IniEntries, SeedsWrittenWhenAsked)
{
    const QString folder = qEnvironmentVariable("SETTINGS_FUZZ_SEEDS");
    if (folder.isEmpty()) GTEST_SKIP() << "SETTINGS_FUZZ_SEEDS is not set";
    writeAll(folder + QStringLiteral("/ini-list-count.ini"), "[General]\nx=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n");
    writeAll(folder + QStringLiteral("/ini-lists-nested.ini"), "[General]\nd=@Variant(" + nestedLists(2000) + ")\n");
}
