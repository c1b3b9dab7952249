// The view schemes in the settings: first-run values, a round trip, and hostile values that would
// make the grid spacing zero or the units unknown.
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include "gui/RulersDlg.h"

#include <cmath>

using namespace Nemro::DataView;

TEST(ViewSchemes, FirstRunRoundTripAndHostileValues)
{
    QTemporaryDir dir;
    QSettings s(dir.filePath("v.ini"), QSettings::IniFormat);
    RulersScheme r;
    GridScheme g;
    GuidelinesScheme l;
    // The ini file does not exist yet in the fresh temporary folder, so the values checked below
    // cannot come from stored settings.
    loadRulersScheme(r, g, l, &s);
    EXPECT_EQ(g.subdivisions, 4);
    EXPECT_EQ(r.mouse_color, QColor(136, 136, 136));
    EXPECT_EQ(l.color, QColor(0, 255, 255));

    g.step = 32.5;
    g.units = 2;
    g.subdivisions = 8;
    r.units = 5;
    // 0x15555 is 87381, above the 16-bit maximum of 65535, so a style cut to 16 bits on the way
    // would come back as 0x5555.
    l.style = 0x15555;
    saveRulersScheme(r, g, l, &s);
    // Fresh objects, so a match cannot be a leftover of the values set above; units 2 and 5
    // differ, so mixed-up keys would show.
    RulersScheme r2;
    GridScheme g2;
    GuidelinesScheme l2;
    loadRulersScheme(r2, g2, l2, &s);
    EXPECT_DOUBLE_EQ(g2.step, 32.5);
    EXPECT_EQ(g2.units, 2);
    EXPECT_EQ(g2.subdivisions, 8);
    EXPECT_EQ(r2.units, 5);
    EXPECT_EQ(l2.style, 0x15555u);

    struct Bad {
        const char* key;
        QVariant value;
    } bad[] = {{"ViewportGridScheme_step", 0},         {"ViewportGridScheme_step", -4},
               {"ViewportGridScheme_step", "nan"},     {"ViewportGridScheme_step", "abc"},
               {"ViewportGridScheme_subdivisions", 0}, {"ViewportGridScheme_units", 42},
               {"RulersScheme_units", -1},             {"ViewportGridScheme_color", "not a colour"}};
    // Bad values pile up, as each pass overwrites just its own key: the last one loads with step
    // "abc", subdivisions 0 and units 42 and -1 still stored.
    for (const Bad& b : bad) {
        s.beginGroup("Viewport");
        s.setValue(b.key, b.value);
        // The group must be closed before loading, because the loader gets this same object and
        // keys resolve against its open group.
        s.endGroup();
        loadRulersScheme(r2, g2, l2, &s);
        EXPECT_GT(g2.step, 0) << b.key;
        EXPECT_TRUE(std::isfinite(g2.step)) << b.key;
        EXPECT_GE(g2.subdivisions, 1) << b.key;
        EXPECT_TRUE(g2.units >= 0 && g2.units <= 6) << b.key;
        EXPECT_TRUE(r2.units >= 0 && r2.units <= 6) << b.key;
        EXPECT_TRUE(g2.color.isValid()) << b.key;
    }
}
