// The shared current and custom colours: first-run values, the settings round trip and the
// change rules that stop the echo between the set and the panels.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "ColorPanelsTestSupport.h"
#include "cmm/ColorExchangeIO.h"
#include "datastorage/foundation/Settings.h"
#include "document/colorpanels/ManagerCustomSet.h"

namespace Nemro::GUI {
namespace {

using Nemro::DataStorage::ColorExchange;

// Takes the set for one test and lets it go at the end (the set writes itself then).
struct Taken {
    // Null once release() has given the use back.
    cManagerCustomSet* set;
    Taken() : set(ManagerCustomSet()) {}
    // The null check keeps a set that was released early from getting a second Down() for the same
    // use.
    ~Taken() {
        if (set)
            set->Down();
    }
    void release() {
        set->Down();
        set = nullptr;
    }
};

TEST(ManagerCustomSet, FirstRunHasTransparentBlackAndEmptyCustomColours) {
    // The store is emptied before the set is taken, because the first user loads from it.
    ColorPanelsTest::freshStore();
    Taken t;
    EXPECT_EQ(t.set->useCount(), 1);
    EXPECT_EQ(t.set->getColor().colorSpace, Nemro::DataStorage::ColorSpaceRGB);
    EXPECT_TRUE(t.set->getColor().IsEqual(ColorExchange(QColor(0, 0, 0, 0)), false));
    // Entries are numbered 1 to 25. An empty one is still a non-null entry, marked by alpha 0 in
    // `rgb`, whereas a number outside the range gives null.
    for (int n = 1; n <= 25; ++n) {
        ASSERT_NE(t.set->getCustomColor(n), nullptr) << n;
        EXPECT_EQ(qAlpha(t.set->getCustomColor(n)->rgb), 0) << n;
    }
    EXPECT_EQ(t.set->getCustomColor(0), nullptr);
    EXPECT_EQ(t.set->getCustomColor(26), nullptr);
    EXPECT_EQ(t.set->getCustomColor(-1), nullptr);
}

TEST(ManagerCustomSet, WritesAndReadsBackCurrentAndCustomColours) {
    QSettings* store = ColorPanelsTest::freshStore();
    const ColorExchange orange(QColor(250, 128, 10));
    // A Lab colour beside the RGB one, so that the round trip also covers the colour space and its
    // components.
    const ColorExchange lab = ColorExchange::fromLab(40.0f, 20.0f, -30.0f);
    {
        // The block ends the only use, and that makes the set write itself before the store is
        // read below.
        Taken t;
        t.set->setColor(lab);
        t.set->setCustomColor(1, orange);
        t.set->setCustomColor(25, lab);
        // Filled first and then overwritten with a transparent colour, so entry 7 is really
        // emptied and not just left unused.
        t.set->setCustomColor(7, orange);
        t.set->setCustomColor(7, ColorExchange(QColor(0, 0, 0, 0)));
    }
    store->sync();
    // "drawed" is the packed ARGB value, here 0xFFFA800A for 250, 128, 10 at full alpha.
    EXPECT_EQ(store->value("Components/SharedColorSet/customColors/1/drawed").toUInt(), QColor(250, 128, 10).rgba());
    // An emptied entry keeps its "drawed" value 0 and nothing else.
    EXPECT_EQ(store->value("Components/SharedColorSet/customColors/7/drawed").toUInt(), 0u);
    EXPECT_FALSE(store->contains("Components/SharedColorSet/customColors/7/colorSpace"));
    EXPECT_FALSE(store->contains("Components/SharedColorSet/customColors/7/name"));
    EXPECT_EQ(store->value("Components/SharedColorSet/customColors/2/drawed").toUInt(), 0u);
    {
        // No user was left, so this one loads again and the colours come from the store, not from
        // memory.
        Taken t;
        EXPECT_TRUE(t.set->getColor().IsEqual(lab, true));
        EXPECT_TRUE(t.set->getCustomColor(1)->color.IsEqual(orange, true));
        EXPECT_TRUE(t.set->getCustomColor(25)->color.IsEqual(lab, true));
        EXPECT_EQ(qAlpha(t.set->getCustomColor(7)->rgb), 0);
    }
}

TEST(ManagerCustomSet, StoredEntryWithTransparentDrawnValueLoadsEmpty) {
    QSettings* store = ColorPanelsTest::freshStore();
    Nemro::TSettings<QSettings> s(store);
    s.beginGroup("Components/SharedColorSet/customColors");
    // A complete, opaque colour is stored, then "drawed" gets alpha 0. The entry must load as
    // empty, so the drawn value decides over the stored colour.
    Nemro::CMM::SaveColorExchange(s, "3", ColorExchange(QColor(1, 2, 3)));
    s.setValue("3/name", "kept");
    s.setValue("3/drawed", uint(qRgba(1, 2, 3, 0)));
    // Values that are no 32-bit number read as empty entries.
    s.setValue("4/drawed", "not a number");
    // 2^40 is 1099511627776, above the 32-bit limit of 4294967295.
    s.setValue("5/drawed", qulonglong(1) << 40);
    s.endGroup();
    // Taken only after the entries are written, as later changes to the store are not loaded.
    Taken t;
    for (int n : {3, 4, 5})
        EXPECT_EQ(qAlpha(t.set->getCustomColor(n)->rgb), 0) << n;
}

TEST(ManagerCustomSet, AlphaOnlyChangesAreNeitherStoredNorAnnounced) {
    ColorPanelsTest::freshStore();
    Taken t;
    // Set before the spy exists, so this change is not counted.
    t.set->setColor(ColorExchange(QColor(10, 20, 30)));
    QSignalSpy spy(t.set, &cManagerCustomSet::colorChanged);
    // Same red, green and blue with alpha 7. The set keeps its old colour, whose alpha component
    // is still 1.0.
    t.set->setColor(ColorExchange(QColor(10, 20, 30, 7)));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(t.set->getColor().components[3], 1.0f);
    // One step in blue is enough to count as a change.
    t.set->setColor(ColorExchange(QColor(10, 20, 31)));
    EXPECT_EQ(spy.count(), 1);
}

TEST(ManagerCustomSet, CustomColourChangesAnnounceOnlyRealChanges) {
    ColorPanelsTest::freshStore();
    Taken t;
    QSignalSpy spy(t.set, &cManagerCustomSet::customChanged);
    const ColorExchange empty(QColor(0, 0, 0, 0));
    // Numbers just outside 1 to 25 are ignored without a signal.
    t.set->setCustomColor(0, ColorExchange(QColor(1, 1, 1)));
    t.set->setCustomColor(26, ColorExchange(QColor(1, 1, 1)));
    t.set->setCustomColor(4, empty);  // empty stays empty
    EXPECT_EQ(spy.count(), 0);
    t.set->setCustomColor(4, ColorExchange(QColor(9, 9, 9)));
    t.set->setCustomColor(4, ColorExchange(QColor(9, 9, 9)));  // the same colour
    // ASSERT, because the next line reads the first recorded signal. Its argument is the number of
    // the changed entry.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 4);
    t.set->setCustomColor(4, ColorExchange(QColor(9, 9, 10)));
    t.set->setCustomColor(4, empty);
    t.set->setCustomColor(4, empty);
    // Three signals: 9,9,9, then 9,9,10, then the emptying. The repeated colour and the second
    // emptying add none.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(qAlpha(t.set->getCustomColor(4)->rgb), 0);
}

TEST(ManagerCustomSet, OnlyTheFirstUserLoadsAndOnlyTheLastWrites) {
    QSettings* store = ColorPanelsTest::freshStore();
    Taken first;
    first.set->setColor(ColorExchange(QColor(100, 0, 0)));
    // Written behind the back of the loaded set. The value is opaque, so a reload by the second
    // user would show alpha 255 in entry 9.
    store->setValue("Components/SharedColorSet/customColors/9/drawed", uint(qRgb(5, 5, 5)));
    Taken second;  // no reload: entry 9 stays empty
    EXPECT_EQ(second.set, first.set);
    EXPECT_EQ(qAlpha(second.set->getCustomColor(9)->rgb), 0);
    EXPECT_TRUE(second.set->getColor().IsEqual(ColorExchange(QColor(100, 0, 0)), true));
    // Emptied so that keys found afterwards can only come from a release.
    store->clear();
    // The second user still holds the set, so nothing is written yet.
    first.release();
    EXPECT_FALSE(store->contains("Components/SharedColorSet/currentColor/colorSpace"));
    // The last use ends here and the whole set is written, including entry 25, which was never
    // filled.
    second.release();
    EXPECT_TRUE(store->contains("Components/SharedColorSet/currentColor/colorSpace"));
    EXPECT_TRUE(store->contains("Components/SharedColorSet/customColors/25/drawed"));
}

}  // namespace
}  // namespace Nemro::GUI
