// The combiner's settings and its combo box of modes.
#include <cmath>
#include <limits>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "PlaneSupport.h"
#include "document/combiner/LayerCombinerBase.h"

namespace Nemro::CombinerTest {
namespace {

using namespace Nemro::Document;
using Nemro::Detail::PointT;
using Nemro::Detail::tRegion;

// The cases run on one object, so each step starts from the mode and opacity the previous one
// left. Mode and opacity are independent: the opacity stays at its default 1 until the clamping
// checks.
TEST(LayerCombinerBase, DefaultsModesAndOpacity)
{
    LayerCombinerBase c;
    EXPECT_EQ(c.Mode(), 2);
    EXPECT_EQ(c.OpacityCoeff(), 1.0f);
    EXPECT_EQ(c.Function(), &CombineNormal);

    c.SetMode(LayerCombinerBase::PassThrough);
    // Pass Through is a valid mode without a pixel function, so a caller of Function() has to be
    // ready for null.
    EXPECT_EQ(c.Function(), nullptr);
    c.SetMode(LayerCombinerBase::Multiply);
    EXPECT_EQ(c.Function(), &CombineMultiply);
    c.SetMode(LayerCombinerBase::eMode(99));
    // The number is stored as given although no mode has it; only the function lookup falls back
    // to Normal.
    EXPECT_EQ(c.Mode(), 99);
    EXPECT_EQ(c.Function(), &CombineNormal);
    LayerCombinerBase normal;
    // Both objects resolve to CombineNormal here, yet 99 and 2 differ: equality compares the mode
    // codes, not the functions they lead to.
    EXPECT_FALSE(c.IsEqualParameters(&normal));
    c.SetMode(LayerCombinerBase::Normal);
    EXPECT_TRUE(c.IsEqualParameters(&normal));

    // The lookup is static, so the table needs no combiner object. Its last row covers code 0,
    // which falls back to Normal just as 99 does above.
    const struct {
        LayerCombinerBase::eMode code;
        CombinerFunction function;
    } table[] = {{LayerCombinerBase::Dissolve, &CombineDissolve},   {LayerCombinerBase::Darken, &CombineDarken},
                 {LayerCombinerBase::ColorBurn, &CombineColorBurn}, {LayerCombinerBase::Lighten, &CombineLighten},
                 {LayerCombinerBase::Screen, &CombineScreen},       {LayerCombinerBase::ColorDodge, &CombineColorDodge},
                 {LayerCombinerBase::LinearDodge, &CombineLinearDodge}, {LayerCombinerBase::Overlay, &CombineOverlay},
                 {LayerCombinerBase::SoftLight, &CombineSoftLight}, {LayerCombinerBase::HardLight, &CombineHardLight},
                 {LayerCombinerBase::Difference, &CombineDifference}, {LayerCombinerBase::Exclusion, &CombineExclusion},
                 {LayerCombinerBase::Subtract, &CombineSubtract},   {LayerCombinerBase::Divide, &CombineDivide},
                 {LayerCombinerBase::eMode(0), &CombineNormal}};
    for (const auto& row : table) EXPECT_EQ(LayerCombinerBase::FunctionOfMode(row.code), row.function) << row.code;

    c.SetOpacityCoeff(1.5f);
    // Opacity is clamped to 0..1 on setting: 1.5 is read back as 1 and -0.2 as 0.
    EXPECT_EQ(c.OpacityCoeff(), 1.0f);
    c.SetOpacityCoeff(-0.2f);
    EXPECT_EQ(c.OpacityCoeff(), 0.0f);
    // NaN is no opacity at all, as the pixel operations count it.
    c.SetOpacityCoeff(1.0f);
    // The opacity was raised to 1 just before, so the 0 read back comes from the NaN and is not
    // left over from the clamped -0.2.
    c.SetOpacityCoeff(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(c.OpacityCoeff(), 0.0f);
    c.SetOpacityCoeff(0.25f);
    // The modes are equal again, so 0.25 against 1 alone makes the difference.
    EXPECT_FALSE(c.IsEqualParameters(&normal));
    const LayerCombinerBase copy(c);
    EXPECT_TRUE(copy.IsEqualParameters(&c));
    EXPECT_EQ(copy.Function(), c.Function());
}

// Runs the same Apply call twice and changes only the mode in between. The Normal run shows that
// the arguments do reach the samples, so the unchanged gray after Pass Through is not due to an
// empty region or channel set.
TEST(LayerCombinerBase, PassThroughAppliesNothing)
{
    Random rng(1);
    PixelPlane dst(ChannelSet{Gray, Alpha}, -1, SizeT<int>(40, 40)), src(ChannelSet{Gray}, -1, SizeT<int>(40, 40));
    randomize(*dst.channelReadWrite(Gray), rng);
    randomize(*dst.channelReadWrite(Alpha), rng);
    randomize(*src.channelReadWrite(Gray), rng);
    DataChannel alpha(SizeT<int>(40, 40), -1);
    // With full alpha and the default opacity of 1, Normal replaces the backdrop's gray entirely,
    // which lets the last check ask for the source's exact samples.
    Nemro::BlendTest::fillAll(alpha, 255);
    const PixelPlane before(dst);

    LayerCombinerBase c;
    c.SetMode(LayerCombinerBase::PassThrough);
    c.Apply(dst, tRegion<int>(dst.bounds()), src, PointT<int>(0, 0), ChannelSet{Gray, Alpha}, &alpha, true);
    EXPECT_EQ(raw(*dst.channelReadOnly(Gray)), raw(*before.channelReadOnly(Gray)));

    c.SetMode(LayerCombinerBase::Normal);
    c.Apply(dst, tRegion<int>(dst.bounds()), src, PointT<int>(0, 0), ChannelSet{Gray, Alpha}, &alpha, true);
    EXPECT_EQ(raw(*dst.channelReadOnly(Gray)), raw(*src.channelReadOnly(Gray)));
}

// Reads the list as mode codes in display order. Separators carry no user data, so they appear as
// 0 and the expected lists show the grouping too.
std::vector<int> codesOf(const QComboBox& combo)
{
    std::vector<int> out;
    for (int i = 0; i < combo.count(); ++i) {
        const QVariant v = combo.itemData(i, Qt::UserRole);
        out.push_back(v.isValid() ? v.toInt() : 0);
    }
    return out;
}

// One combo box goes through all the steps up to Retranslate, so its items, tag and selection
// carry over and the order of the calls matters.
TEST(ModesComboBox, ListsGroupsAndSelects)
{
    // Qt reads the platform when the application object is built, so this has to come first; a
    // platform already set in the environment is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they are declared before it and outlive
    // it.
    int argc = 1;
    char name[] = "test_document_combiner";
    char* argv[] = {name, nullptr};
    // Declared outside the block so that the application lives to the end of the test while the
    // leak exemption ends with the block. The combo boxes come later and are therefore destroyed
    // first.
    std::unique_ptr<QApplication> application;
    {
#if defined(__SANITIZE_ADDRESS__)
        // Qt 5.15's offscreen platform plug-in never frees the screen it creates with the
        // application object.
        __lsan::ScopedDisabler toolkitOwn;
#endif
        application = std::make_unique<QApplication>(argc, argv);
    }
    QComboBox combo;
    LayerCombinerBase::ModesToComboBox(&combo, false, LayerCombinerBase::Screen);
    EXPECT_EQ(codesOf(combo), (std::vector<int>{2, 3, 0, 10, 11, 12, 0, 20, 21, 22, 23, 0, 30, 31, 32, 0, 40, 41, 42, 43}));
    // The tag records which flags the list was built with: 1 here, 3 with Pass Through, 5 with
    // Dissolve left out.
    EXPECT_EQ(combo.property("typeTag").toInt(), 1);
    EXPECT_EQ(combo.maxVisibleItems(), 20);
    EXPECT_EQ(combo.currentData().toInt(), 21);
    EXPECT_EQ(combo.itemText(0), "Normal");
    EXPECT_EQ(combo.itemText(7), "Lighten");
    EXPECT_TRUE(combo.itemIcon(0).isNull());

    // The same flags and the current mode: nothing changes, nothing is announced.
    QSignalSpy spy(&combo, SIGNAL(currentIndexChanged(int)));
    LayerCombinerBase::ModesToComboBox(&combo, false, LayerCombinerBase::Screen);
    // The selection is still Screen, so even a clear and refill ending on the same item would show
    // up here as a signal.
    EXPECT_EQ(spy.count(), 0);
    // Another mode is selected and announced.
    LayerCombinerBase::ModesToComboBox(&combo, false, LayerCombinerBase::Divide);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(combo.currentData().toInt(), 43);
    // A mode that is not offered selects item 0.
    LayerCombinerBase::ModesToComboBox(&combo, false, LayerCombinerBase::PassThrough);
    EXPECT_EQ(combo.currentIndex(), 0);

    // Changing only the flags adapts the list and keeps the other items as they are.
    combo.setItemText(4, "kept");
    LayerCombinerBase::ModesToComboBox(&combo, true, LayerCombinerBase::PassThrough);
    EXPECT_EQ(combo.count(), 22);
    EXPECT_EQ(combo.property("typeTag").toInt(), 3);
    EXPECT_EQ(combo.itemText(0), "Pass Through");
    // Pass Through and its separator went in at the front, so the marked item moved from 4 to 6. A
    // rebuilt list would read "Multiply" here.
    EXPECT_EQ(combo.itemText(6), "kept");
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_FALSE(combo.signalsBlocked());

    // The second flag of this overload leaves Dissolve out. Asking for Dissolve at the same time
    // falls back to item 0, which is Normal.
    LayerCombinerBase::ModesToComboBox(&combo, false, true, LayerCombinerBase::Dissolve);
    EXPECT_EQ(codesOf(combo), (std::vector<int>{2, 0, 10, 11, 12, 0, 20, 21, 22, 23, 0, 30, 31, 32, 0, 40, 41, 42, 43}));
    EXPECT_EQ(combo.property("typeTag").toInt(), 5);
    EXPECT_EQ(combo.currentData().toInt(), 2);
    EXPECT_EQ(combo.itemText(3), "kept");

    // Both flags change in one call: Pass Through and Dissolve each return to their places, and
    // Dissolve can be selected again.
    LayerCombinerBase::ModesToComboBox(&combo, true, false, LayerCombinerBase::Dissolve);
    EXPECT_EQ(codesOf(combo),
              (std::vector<int>{1, 0, 2, 3, 0, 10, 11, 12, 0, 20, 21, 22, 23, 0, 30, 31, 32, 0, 40, 41, 42, 43}));
    EXPECT_EQ(combo.currentData().toInt(), 3);
    EXPECT_EQ(combo.maxVisibleItems(), 22);

    // Retranslate gives every mode item its text again; separators stay empty.
    LayerCombinerBase::Retranslate(&combo);
    // The marker text had survived every change of flags until here; the item is found by its code
    // 11 and named anew.
    EXPECT_EQ(combo.itemText(6), "Multiply");
    EXPECT_EQ(combo.itemText(1), "");
    EXPECT_EQ(codesOf(combo)[6], 11);

    // A combo box filled elsewhere (no tag) is rebuilt from scratch.
    QComboBox foreign;
    foreign.addItem("something", 77);
    LayerCombinerBase::ModesToComboBox(&foreign, true, LayerCombinerBase::Overlay);
    // The count is 22, not 23: the item with code 77 is gone.
    EXPECT_EQ(foreign.count(), 22);
    EXPECT_EQ(foreign.currentData().toInt(), 30);

    EXPECT_EQ(LayerCombinerBase::ModeDisplayName(42), "Subtract");
    // A number without a mode gives an empty name, not the Normal that the function lookup falls
    // back to.
    EXPECT_EQ(LayerCombinerBase::ModeDisplayName(5), "");
}

}  // namespace
}  // namespace Nemro::CombinerTest
