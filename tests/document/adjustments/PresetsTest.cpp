// The levels and curves preset files: written and read back bit for bit (digit-only names,
// gammas close to the limit, points 0.05 apart), the reader's refusals, a damaged file kept
// aside and reported, an unwritable file reported, names, matching and the change notices.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>

#include "document/adjustments/Presets.h"

namespace PresetsTestLocal {

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;

// The aggregate initialisers passed in start with SrcDark and have Gamma third, so {0.2f, 1.0f,
// 1.0f, 0.0f, 1.0f} differs from the identity only in SrcDark. An identity channel would be
// dropped on reading.
LevelsPresets::PresetPtr levelsPreset(int space, std::map<Channel, LevelsParam> channels)
{
    LevelsPresets::PresetPtr p(new LevelsPresets::Preset);
    p->colorSpace = space;
    p->channels = std::move(channels);
    return p;
}

// Compares the stored bytes, so a float that is off by its last bit fails. EXPECT_FLOAT_EQ accepts
// a difference of up to four units in the last place and would hide such a loss. Zero and minus
// zero count as different here.
bool bitEqual(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PresetFiles, LevelsRoundTripBitForBit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("levels.presets");
    // A gamma of 9.96 written with one decimal would turn into 10.0, which the reader refuses, so
    // this value fails loudly if the writer rounds.
    const LevelsParam a{0.047f, 0.95314f, 9.96f, 0.0f, 1.0f};
    // 0.1f / 3.0f has no short decimal form. A float needs up to nine significant digits in text
    // to come back as the same bits.
    const LevelsParam b{0.1f / 3.0f, 1.0f, 0.1f, 0.2f, 0.8f};
    {
        // The inner scope destroys the writing store before the second one loads, so the checks
        // below see only what reached the disk.
        LevelsPresets store(path);
        store.Load();
        // The channels have to belong to the colour space given: Red goes with 2 and Cyan with 3.
        // The reader drops a channel foreign to its space, and the counts below would then be
        // wrong.
        auto p1 = levelsPreset(2, {{ChannelNone, a}, {Red, b}});
        auto p2 = levelsPreset(3, {{Cyan, b}});
        store.Add("007", p1);
        store.Add("Custom1", p2);
        // Saving explicitly lets a failure show up here with its message. A save left to the
        // destructor returns nothing that could be checked.
        ASSERT_TRUE(store.Save()) << store.saveError().toStdString();
    }
    LevelsPresets back(path);
    back.Load();
    EXPECT_TRUE(back.loadError().isEmpty());
    ASSERT_EQ(back.presets.size(), 2u);
    // Asserted before the lookups below, because operator[] on a missing name would insert an
    // empty pointer, and the dereference after it would crash the whole test program.
    ASSERT_TRUE(back.presets.count("007"));  // a text, not the number 7
    const auto& ch = back.presets["007"]->channels;
    ASSERT_EQ(ch.size(), 2u);
    EXPECT_EQ(back.presets["007"]->colorSpace, 2);
    const LevelsParam& ra = ch.at(ChannelNone);
    EXPECT_TRUE(bitEqual(ra.SrcDark, a.SrcDark) && bitEqual(ra.SrcLight, a.SrcLight) && bitEqual(ra.Gamma, a.Gamma))
        << ra.SrcDark << " " << ra.Gamma;
    const LevelsParam& rb = ch.at(Red);
    EXPECT_TRUE(bitEqual(rb.SrcDark, b.SrcDark) && bitEqual(rb.DstDark, b.DstDark) && bitEqual(rb.DstLight, b.DstLight));
    EXPECT_EQ(back.presets["Custom1"]->channels.size(), 1u);
    // A match needs the whole channel set, not a part of it. Red and the composite together give
    // "007", no channels at all give "Default", and Red alone gives "Custom", since Custom1 holds
    // the same values but under Cyan.
    EXPECT_EQ(back.FindPresetName({{ChannelNone, a}, {Red, b}}), QString("007"));
    EXPECT_EQ(back.FindPresetName({}), QString("Default"));
    EXPECT_EQ(back.FindPresetName({{Red, b}}), QString("Custom"));
    // Custom1 is taken: the next proposal is Custom2, then Custom3 even when unused.
    EXPECT_EQ(back.GenPresetName(), QString("Custom2"));
    EXPECT_EQ(back.GenPresetName(), QString("Custom3"));
}

TEST(PresetFiles, CurvesRoundTripWithClosePointsAndFreeHand)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("curves.presets");
    CurvesParam c;
    // Gives 21 points with x from 0 to 1. The square root yields y values that mostly have no
    // short decimal form, so rounding in the file would show in the comparison below.
    for (int i = 0; i <= 20; ++i) c.points.push_back(PointT<float>(float(i) * 0.05f, std::sqrt(float(i) * 0.05f)));
    CurvesParam f;
    f.splineMode = false;
    // The samples run from 0 to 255/256 = 0.99609375 and are exact in binary, but need up to eight
    // decimals in text. Writing six decimals would already change 1/256 = 0.00390625.
    for (int k = 0; k < 256; ++k) f.curve.push_back(float(k) / 256.0f);
    {
        CurvesPresets store(path);
        CurvesPresets::PresetPtr p(new CurvesPresets::Preset);
        p->colorSpace = 2;
        // One channel is a spline with points and the other a free-hand curve with samples, so a
        // single preset takes both forms through the file.
        p->channels = {{ChannelNone, c}, {Blue, f}};
        store.Add("12", p);
        ASSERT_TRUE(store.Save());
    }
    CurvesPresets back(path);
    back.Load();
    ASSERT_TRUE(back.presets.count("12"));
    const auto& ch = back.presets["12"]->channels;
    ASSERT_EQ(ch.size(), 2u);
    const CurvesParam& rc = ch.at(ChannelNone);
    // The sizes must agree before the loop indexes both vectors, or a shortened list would be read
    // past its end.
    ASSERT_EQ(rc.points.size(), c.points.size());
    for (size_t i = 0; i < c.points.size(); ++i)
        EXPECT_TRUE(bitEqual(rc.points[i].x, c.points[i].x) && bitEqual(rc.points[i].y, c.points[i].y)) << i;
    const CurvesParam& rf = ch.at(Blue);
    EXPECT_FALSE(rf.splineMode);
    ASSERT_EQ(rf.curve.size(), f.curve.size());
    for (size_t k = 0; k < f.curve.size(); ++k) EXPECT_TRUE(bitEqual(rf.curve[k], f.curve[k])) << k;
    EXPECT_EQ(back.FindPresetName({{ChannelNone, c}, {Blue, f}}), QString("12"));
}

// Returns void because ASSERT_TRUE needs that. A failed open leaves only this helper, so the
// calling test carries on and fails at its own checks. The QFile closes at the end of the scope,
// which puts the text on disk before a store reads it.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

TEST(PresetFiles, ReaderRefusalsAndTwelveElements)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("levels.presets");
    {
        LevelsPresets store(path);
        // Twelve presets take the element numbers past one digit, where an order by text would put
        // 10 before 2. Each preset gets its own SrcDark, 0.01 for P01 up to 0.12 for P12, so
        // mixed-up elements are noticed as well as lost ones.
        for (int i = 1; i <= 12; ++i) {
            auto p = levelsPreset(2, {{Green, {0.01f * float(i), 1.0f, 1.0f, 0.0f, 1.0f}}});
            store.Add(QString("P%1").arg(i, 2, 10, QChar('0')), p);
        }
        ASSERT_TRUE(store.Save());
    }
    LevelsPresets back(path);
    back.Load();
    ASSERT_EQ(back.presets.size(), 12u);
    for (int i = 1; i <= 12; ++i) {
        const QString name = QString("P%1").arg(i, 2, 10, QChar('0'));
        ASSERT_TRUE(back.presets.count(name)) << name.toStdString();
        EXPECT_FLOAT_EQ(back.presets[name]->channels.at(Green).SrcDark, 0.01f * float(i));
    }

    // A gamma of 10 ends the preset's channels; identity and foreign
    // channels are dropped; a group that is no channel name is the composite.
    writeFile(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<Nemro>
  <group name="LevelsPreset">
    <group name="presets">
      <group name="1">
        <group name="Channels">
          <group name="Blue"><item DstDark="0.0"/><item DstLight="1.0"/><item Gamma="10.0"/><item SrcDark="0.3"/><item SrcLight="1.0"/></group>
          <group name="Cyan"><item DstDark="0.0"/><item DstLight="1.0"/><item Gamma="2.0"/><item SrcDark="0.0"/><item SrcLight="1.0"/></group>
          <group name="Green"><item DstDark="0.0"/><item DstLight="1.0"/><item Gamma="9.99"/><item SrcDark="0.0"/><item SrcLight="1.0"/></group>
        </group>
        <item ColorSpace="2"/>
        <item Name="A"/>
      </group>
      <group name="2">
        <group name="Channels">
          <group name="Red"><item DstDark="0.0"/><item DstLight="1.0"/><item Gamma="1.0"/><item SrcDark="0.0"/><item SrcLight="1.0"/></group>
          <group name="Whatever"><item DstDark="0.0"/><item DstLight="1.0"/><item Gamma="1.0"/><item SrcDark="0.5"/><item SrcLight="1.0"/></group>
        </group>
        <item ColorSpace="2"/>
        <item Name="B"/>
      </group>
      <group name="3">
        <item ColorSpace="2"/>
        <item Name="C"/>
      </group>
      <group name="4">
        <group name="Channels">
          <group name="Green"><item DstDark="0.0"/><item DstLight="1.0"/><item Gamma="9.995"/><item SrcDark="0.0"/><item SrcLight="1.0"/></group>
        </group>
        <item ColorSpace="2"/>
        <item Name="D"/>
      </group>
      <item size="2000000000"/>
    </group>
  </group>
</Nemro>
)");
    LevelsPresets refused(path);
    refused.Load();
    // Refused content is not damage. The XML is well formed, so presets and channels are dropped
    // without a load error.
    EXPECT_TRUE(refused.loadError().isEmpty());
    // A holds nothing (its first channel stops it), C no channel; any gamma below 10 is read.
    ASSERT_EQ(refused.presets.size(), 2u);
    // In D, 9.995 lies between the 9.99 used in A and the refused 10, which shows that the limit
    // is not rounded. The valid 9.99 in A is never reached, because Blue comes before it and stops
    // that preset.
    ASSERT_TRUE(refused.presets.count("D"));
    EXPECT_FLOAT_EQ(refused.presets["D"]->channels.at(Green).Gamma, 9.995f);
    ASSERT_TRUE(refused.presets.count("B"));
    // Red in B is an identity and disappears. "Whatever" names no channel, so its SrcDark of 0.5
    // arrives under ChannelNone and is the one channel left.
    ASSERT_EQ(refused.presets["B"]->channels.size(), 1u);
    EXPECT_FLOAT_EQ(refused.presets["B"]->channels.at(ChannelNone).SrcDark, 0.5f);
}

TEST(PresetFiles, CurvePointsWithEqualXEndTheList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("curves.presets");
    writeFile(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<Nemro>
  <group name="CurvesPreset">
    <group name="presets">
      <group name="1">
        <group name="Channels">
          <group name="Red">
            <group name="Points">
              <group name="1"><item X="0.0"/><item Y="0.1"/></group>
              <group name="2"><item X="0.5"/><item Y="0.6"/></group>
              <group name="3"><item X="0.5"/><item Y="0.7"/></group>
              <group name="4"><item X="1.0"/><item Y="1.0"/></group>
              <item size="4"/>
            </group>
            <item SplineMode="true"/>
          </group>
        </group>
        <item ColorSpace="2"/>
        <item Name="X"/>
      </group>
      <item size="1"/>
    </group>
  </group>
</Nemro>
)");
    CurvesPresets store(path);
    store.Load();
    ASSERT_TRUE(store.presets.count("X"));
    const CurvesParam& r = store.presets["X"]->channels.at(Red);
    // The third point repeats x = 0.5 and ends the list, so the fourth is lost too although its x
    // of 1.0 would fit. Two of the four points remain, whatever the stored size says.
    ASSERT_EQ(r.points.size(), 2u);
    // Of the two points at x = 0.5 the earlier one stays, with y = 0.6 and not 0.7.
    EXPECT_FLOAT_EQ(r.points[1].y, 0.6f);
}

// Elements missing from an array are absent elements, not its end: a preset after a missing
// one is read, and a missing free-hand sample reads as 0. A huge stored size costs only the
// elements present.
TEST(PresetFiles, MissingElementsAreSkippedNotTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("curves.presets");
    writeFile(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<Nemro>
  <group name="CurvesPreset">
    <group name="presets">
      <group name="1">
        <group name="Channels">
          <group name="Green">
            <group name="Curves">
              <group name="1"><item M="0.25"/></group>
              <group name="3"><item M="0.75"/></group>
              <item size="2000000000"/>
            </group>
            <item SplineMode="false"/>
          </group>
        </group>
        <item ColorSpace="2"/>
        <item Name="First"/>
      </group>
      <group name="3">
        <group name="Channels">
          <group name="Red">
            <group name="Points">
              <group name="1"><item X="0.0"/><item Y="0.1"/></group>
              <group name="2"><item X="1.0"/><item Y="0.9"/></group>
              <item size="2"/>
            </group>
          </group>
        </group>
        <item ColorSpace="2"/>
        <item Name="Third"/>
      </group>
      <item size="3"/>
    </group>
  </group>
</Nemro>
)");
    CurvesPresets store(path);
    store.Load();
    ASSERT_EQ(store.presets.size(), 2u);
    ASSERT_TRUE(store.presets.count("First"));
    const CurvesParam& g = store.presets["First"]->channels.at(Green);
    EXPECT_FALSE(g.splineMode);
    // The length comes from the highest element present, 3, and not from the stored size of
    // 2000000000. Element 2 is absent, so index 1 is filled with 0 and the third sample keeps its
    // place.
    ASSERT_EQ(g.curve.size(), 3u);
    EXPECT_FLOAT_EQ(g.curve[0], 0.25f);
    EXPECT_FLOAT_EQ(g.curve[1], 0.0f);
    EXPECT_FLOAT_EQ(g.curve[2], 0.75f);
    // Preset number 2 is missing from the file, and number 3 must still be found. Its Red channel
    // has no SplineMode item either, yet its points are read.
    ASSERT_TRUE(store.presets.count("Third"));
    const CurvesParam& r = store.presets["Third"]->channels.at(Red);
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_FLOAT_EQ(r.points[1].y, 0.9f);
}

TEST(PresetFiles, DamagedFileIsKeptAndReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("levels.presets");
    // The text breaks off inside a tag, so the XML parser fails instead of finding a well-formed
    // file with nothing in it.
    const QByteArray damaged = "<?xml version=\"1.0\"?><Nemro><group name=\"LevelsPreset\"><oops";
    writeFile(path, damaged);
    {
        LevelsPresets store(path);
        store.Load();
        EXPECT_TRUE(store.presets.empty());
        EXPECT_FALSE(store.loadError().isEmpty());
        EXPECT_TRUE(store.loadError().contains(path));
        auto p = levelsPreset(2, {{Red, {0.2f, 1.0f, 1.0f, 0.0f, 1.0f}}});
        // The store stays usable after the failed load. This change makes the destructor write a
        // new file over the damaged one, so the copy has to be made before that.
        store.Add("New", p);
    }  // saved on destruction
    QFile copy(path + ".damaged");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy must hold the original bytes, not a rewritten form of whatever could be parsed.
    EXPECT_EQ(copy.readAll(), damaged);
    LevelsPresets back(path);
    back.Load();
    EXPECT_TRUE(back.presets.count("New"));
    // A second damage keeps the first copy and numbers the next.
    writeFile(path, damaged + "2");
    LevelsPresets again(path);
    again.Load();
    EXPECT_TRUE(QFile::exists(path + ".damaged2"));
}

TEST(PresetFiles, UnwritableFileIsReported)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("plain"), "x");
    // The folder of the file is a plain file: nothing can be written there, not even by root.
    LevelsPresets store(dir.filePath("plain/levels.presets"));
    store.Load();
    auto p = levelsPreset(2, {{Red, {0.2f, 1.0f, 1.0f, 0.0f, 1.0f}}});
    store.Add("A", p);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.saveError().isEmpty());
    // A failed save leaves the flag set, so the change still counts as unsaved and a later save
    // can try again.
    EXPECT_TRUE(store.modified);
    // Cleared by hand so that the destructor does not try the same impossible save once more.
    store.modified = false;
}

TEST(PresetFiles, ChangeNoticesFollowTheUnlock)
{
    QTemporaryDir dir;
    LevelsPresets store(dir.filePath("levels.presets"));
    std::vector<std::pair<QString, int>> seen;
    bool lockFree = true;
    QObject::connect(&store, &PresetStoreBase::changed, [&](const QString& name, int change) {
        seen.push_back({name, change});
        // The slot runs directly inside Add or Remove. With tryLock, a lock that is still held
        // shows up as a failed expectation, where a blocking lock could hang the test.
        if (LevelsPresets::Lock().tryLock()) LevelsPresets::Lock().unlock();
        else lockFree = false;
    });
    auto p = levelsPreset(2, {{Red, {0.2f, 1.0f, 1.0f, 0.0f, 1.0f}}});
    store.Add("A", p);
    store.Remove("B");  // not stored: no notice, no change
    store.Remove("A");
    // Three calls give two notices. The second value of a notice is 0 for an added preset and 1
    // for a removed one.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(QString("A"), 0));
    EXPECT_EQ(seen[1], std::make_pair(QString("A"), 1));
    EXPECT_TRUE(lockFree);
    store.modified = false;
}

TEST(PresetFiles, EmptyStoreLeavesAnEmptyFileThatReadsAsNoPresets)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("levels.presets");
    {
        LevelsPresets store(path);
        auto p = levelsPreset(2, {{Red, {0.2f, 1.0f, 1.0f, 0.0f, 1.0f}}});
        store.Add("A", p);
        ASSERT_TRUE(store.Save());
        // The file already holds A from the first save. If saving an empty store were skipped, A
        // would come back on the next load.
        store.Remove("A");
        ASSERT_TRUE(store.Save());
    }
    LevelsPresets back(path);
    back.Load();
    EXPECT_TRUE(back.presets.empty());
    // An empty store must be written as a well-formed file, since text that cannot be parsed would
    // be reported as damage.
    EXPECT_TRUE(back.loadError().isEmpty());
}

}  // namespace PresetsTestLocal
