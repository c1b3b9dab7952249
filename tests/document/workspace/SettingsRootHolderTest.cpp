// The settings root guard: leaves every group for its lifetime and re-enters them afterwards.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "datastorage/foundation/SettingsRootHolder.h"

TEST(SettingsRootHolder, LeavesAndReentersNestedGroups)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath("s.ini"), QSettings::IniFormat);
    // The wrapper works on a pointer to store, so store must be declared first and outlive it.
    Nemro::TSettings<QSettings> settings(&store);
    {
        Nemro::SettingsRootHolder atRoot(settings);  // nothing to remember
        EXPECT_EQ(settings.group(), "");
    }
    EXPECT_EQ(settings.group(), "");
    settings.beginGroup("A");
    settings.beginGroup("B/C");
    ASSERT_EQ(settings.group(), "A/B/C");
    {
        Nemro::SettingsRootHolder holder(settings);
        EXPECT_EQ(settings.group(), "");
        // Written at the root, so the key is not placed under A/B/C.
        settings.setValue("Gradient/RecentColors", 3);
    }
    EXPECT_EQ(settings.group(), "A/B/C");
    // Two calls match the two beginGroup calls: "B/C" is one level despite its slash, and the
    // holder must restore that nesting.
    settings.endGroup();
    settings.endGroup();
    EXPECT_EQ(settings.group(), "");
    EXPECT_EQ(store.value("Gradient/RecentColors").toInt(), 3);
}
