/*
 * Checks TSettings<QSettings>, a wrapper over a QSettings that each test keeps on its own stack,
 * against real INI files in a temporary directory. The tests build nested groups, write and read
 * back an array, and clear or misread a file, then look at the result through the wrapper or
 * through a raw QSettings on the same path. Group and array calls change the prefix that later
 * keys are resolved against, so each begin needs its matching end.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "datastorage/foundation/Settings.h"

namespace SettingsTestLocal {

using namespace Nemro;

namespace {

class SettingsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath("test.ini"); }

    // GoogleTest builds a fresh fixture for each test, so each gets its own directory, deleted
    // with the fixture, and the name test.ini can be reused.
    QTemporaryDir m_dir;
};

// Loading code receives the interface by const reference.
QVariant readInGroup(const ISettings& s, const QString& group, const QString& key, const QVariant& def)
{
    // Entering and leaving a group are const operations on the interface. The group is closed
    // before returning, which leaves the caller's prefix as it was.
    s.beginGroup(group);
    const QVariant v = s.value(key, def);
    s.endGroup();
    return v;
}

TEST_F(SettingsTest, GroupsValuesAndRemoval)
{
    QSettings store(path(), QSettings::IniFormat);
    TSettings<QSettings> s(&store);
    EXPECT_EQ(s.settings(), &store);
    EXPECT_TRUE(s.isWritable());
    EXPECT_EQ(s.status(), 0);

    s.beginGroup("Tools");
    s.beginGroup("BrushTool");
    EXPECT_EQ(s.group(), "Tools/BrushTool");
    s.setValue("Diameter", 25);
    s.setValue("Hardness", 0.5);
    s.endGroup();
    s.setValue("Active", "BrushTool");
    EXPECT_EQ(s.childGroups(), QStringList{"BrushTool"});
    EXPECT_EQ(s.childKeys(), QStringList{"Active"});
    // allKeys also looks below the current group: Active, BrushTool/Diameter and
    // BrushTool/Hardness make 3, while childKeys above lists Active alone.
    EXPECT_EQ(s.allKeys().size(), 3);
    s.endGroup();
    EXPECT_EQ(s.group(), "");

    EXPECT_EQ(readInGroup(s, "Tools/BrushTool", "Diameter", 1).toInt(), 25);
    EXPECT_EQ(readInGroup(s, "Tools/BrushTool", "Missing", 17).toInt(), 17);
    EXPECT_TRUE(s.contains("Tools/BrushTool/Hardness"));
    EXPECT_FALSE(s.contains("Tools/Hardness"));

    // An empty key removes every key of the current group, and nothing outside it.
    s.beginGroup("Tools/BrushTool");
    s.remove("");
    EXPECT_TRUE(s.childKeys().isEmpty());
    s.endGroup();
    EXPECT_TRUE(s.contains("Tools/Active"));
    // A key naming a group removes everything below it.
    s.setValue("Tools/BrushTool/Diameter", 3);
    s.remove("Tools");
    EXPECT_TRUE(s.allKeys().isEmpty());
}

TEST_F(SettingsTest, ArraysAndPersistence)
{
    {
        QSettings store(path(), QSettings::IniFormat);
        TSettings<QSettings> s(&store);
        s.beginWriteArray("Recent", 2);
        s.setArrayIndex(0);
        s.setValue("name", "a");
        s.setArrayIndex(1);
        s.setValue("name", "b");
        s.endArray();
        s.setValue("LangNo", 3);
        s.sync();
        EXPECT_EQ(s.status(), 0);
    }
    // The array is a group with "size" and one group per element named index + 1.
    QSettings raw(path(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Recent/size").toInt(), 2);
    EXPECT_EQ(raw.value("Recent/1/name").toString(), "a");
    EXPECT_EQ(raw.value("Recent/2/name").toString(), "b");

    const TSettings<QSettings> s(&raw);
    const ISettings& ref = s;
    ASSERT_EQ(ref.beginReadArray("Recent"), 2);
    // Indexes start at 0 here, so index 1 reads the key stored as Recent/2/name.
    ref.setArrayIndex(1);
    EXPECT_EQ(ref.value("name").toString(), "b");
    ref.endArray();
    EXPECT_EQ(ref.value("LangNo", 0).toInt(), 3);
}

TEST_F(SettingsTest, ClearAndBrokenFiles)
{
    QSettings store(path(), QSettings::IniFormat);
    TSettings<QSettings> s(&store);
    s.setValue("a", 1);
    s.clear();
    EXPECT_TRUE(s.allKeys().isEmpty());

    // A file that is not valid INI reports a format error instead of failing.
    const QString broken = m_dir.filePath("broken.ini");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section header has no closing bracket, which the INI parser reports as a format error.
    f.write("[Group\n\x01\x02=\xff\n=\n");
    f.close();
    QSettings bad(broken, QSettings::IniFormat);
    TSettings<QSettings> b(&bad);
    EXPECT_EQ(b.value("x", 5).toInt(), 5);
    EXPECT_EQ(b.status(), int(QSettings::FormatError));
}

}  // namespace

}  // namespace SettingsTestLocal
