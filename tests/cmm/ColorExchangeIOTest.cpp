// Colour values stored in and loaded from a real INI settings file, and the colour drag payload.
#include <cmath>
#include <memory>

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "XFormTestSupport.h"
#include "cmm/ColorExchangeIO.h"
#include "cmm/ManagerCMM_Profile.h"

namespace Nemro::DataStorage {
namespace {

// Padding to five floats lets the constructor read CMYK with alpha without running past the
// vector. A left-out alpha becomes 0, not 1, so callers pass 1.0f for an opaque colour.
ColorExchange Value(ColorSpace cs, std::vector<float> c)
{
    c.resize(5, 0.0f);
    return ColorExchange(PixelFormat(ChannelSet::standardChannels(cs, true), TypeFloat), ProfilePtr(), c.data());
}

// Gives a value without a colour space: colorSpace is ColorSpaceNone, the channel id sits in extra
// and v in component 0.
ColorExchange Channel1(Channel id, float v)
{
    PixelFormat f;
    f.addChannel(id, TypeFloat);
    return ColorExchange(f, ProfilePtr(), &v);
}

// A settings file in a fresh folder; reopen() writes it out and reads it back.
class ColorSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("colours.ini");
        reopen();
    }
    void reopen()
    {
        // On the first call, from SetUp, there is no store yet.
        if (m_store) m_store->sync();
        // The adaptor holds a raw pointer to the store, so it has to go before the store is
        // replaced.
        m_adaptor.reset();
        m_store = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
        m_adaptor = std::make_unique<TSettings<QSettings>>(m_store.get());
    }
    Nemro::ISettings& settings() { return *m_adaptor; }
    // Reads the QSettings object directly, so the key names are checked without the adaptor in
    // between. The sort is case-sensitive and puts capitals first, which is why the expected lists
    // run like "L", "a", "b", "colorSpace".
    QStringList keysOf(const QString& group)
    {
        m_store->beginGroup(group);
        QStringList keys = m_store->childKeys();
        m_store->endGroup();
        keys.sort();
        return keys;
    }
    QVariant stored(const QString& key) { return m_store->value(key); }

    // Members are destroyed in reverse order: the adaptor first, then the store it points to,
    // which writes out pending changes, and last the folder holding the file.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<TSettings<QSettings>> m_adaptor;
};

TEST_F(ColorSettings, RoundTripInEverySpace)
{
    // Differs from each case below, so a load that merely returned the fallback would fail the
    // comparison.
    const ColorExchange fallback = Value(ColorSpaceRGB, {0.9f, 0.9f, 0.9f, 1.0f});
    struct sCase {
        const char* key;
        ColorExchange colour;
        QStringList keys;
    };
    // T is expected only where alpha is below 1: "rgb" with alpha 1 has no T, "rgbAlpha" with 0.5
    // has one. Single-channel values keep their number in L and the channel id in Extra.
    const sCase cases[] = {
        {"gray", Value(ColorSpaceGray, {0.25f, 1.0f}), {"L", "colorSpace"}},
        {"grayAlpha", Value(ColorSpaceGray, {0.25f, 0.5f}), {"L", "T", "colorSpace"}},
        {"rgb", Value(ColorSpaceRGB, {0.1f, 0.2f, 0.3f, 1.0f}), {"B", "G", "R", "colorSpace"}},
        {"rgbAlpha", Value(ColorSpaceRGB, {0.1f, 0.2f, 0.3f, 0.5f}), {"B", "G", "R", "T", "colorSpace"}},
        {"cmyk", Value(ColorSpaceCMYK, {0.1f, 0.2f, 0.3f, 0.4f, 0.75f}), {"C", "K", "M", "T", "Y", "colorSpace"}},
        {"lab", ColorExchange::fromLab(40.0f, -20.0f, 30.0f), {"L", "a", "b", "colorSpace"}},
        {"mask", Channel1(Mask, 0.75f), {"Extra", "L", "colorSpace"}},
        {"alpha", Channel1(Alpha, 0.125f), {"Extra", "L", "colorSpace"}},
    };
    settings().beginGroup("Tools");
    for (const sCase& c : cases) CMM::SaveColorExchange(settings(), c.key, c.colour);
    // Saving opens a subgroup for the colour and has to leave the caller's group as it found it.
    EXPECT_EQ(settings().group(), "Tools");
    settings().endGroup();
    reopen();
    for (const sCase& c : cases) EXPECT_EQ(keysOf(QString("Tools/") + c.key), c.keys) << c.key;
    // These numbers are what settings files contain, so renumbering the channel or colour space
    // enums would change the meaning of files already written.
    EXPECT_EQ(stored("Tools/mask/Extra").toInt(), 14);
    EXPECT_EQ(stored("Tools/rgbAlpha/colorSpace").toInt(), 2);
    EXPECT_EQ(stored("Tools/rgbAlpha/T").toDouble(), 0.5);

    // Loading has to work through a const reference; beginGroup and endGroup are callable on it
    // too.
    const Nemro::ISettings& reader = settings();
    reader.beginGroup("Tools");
    for (const sCase& c : cases) {
        const ColorExchange back = CMM::LoadColorExchange(reader, c.key, fallback);
        EXPECT_TRUE(back.IsEqual(c.colour)) << c.key;
        EXPECT_FALSE(back.profile) << c.key;
        // IsEqual ignores component 1 of a single-channel value, so its fixed 1 is checked
        // separately.
        if (c.colour.colorSpace == ColorSpaceNone) {
            EXPECT_EQ(back.extra, c.colour.extra);
            EXPECT_EQ(back.components[1], 1.0f);
        }
    }
    EXPECT_EQ(reader.group(), "Tools");
    reader.endGroup();
}

// The first save writes B, G, R and T, and the second has to clear them. A T left behind would
// give the opaque CMYK colour an alpha of 0.5.
TEST_F(ColorSettings, SavingReplacesTheGroup)
{
    CMM::SaveColorExchange(settings(), "c", Value(ColorSpaceRGB, {1.0f, 0.0f, 0.0f, 0.5f}));
    CMM::SaveColorExchange(settings(), "c", Value(ColorSpaceCMYK, {0.1f, 0.2f, 0.3f, 0.4f, 1.0f}));
    reopen();
    EXPECT_EQ(keysOf("c"), (QStringList{"C", "K", "M", "Y", "colorSpace"}));
}

// No profile is written to the settings, so RGB numbers from another profile would change meaning
// when loaded. Saving converts such a colour to Lab, which needs no profile beside it.
TEST_F(ColorSettings, ColourInAnotherProfileIsStoredAsLab)
{
    const ProfilePtr srgb = CMM::ManagerCMM_Profile()->Get("*sRGB");
    ASSERT_TRUE(srgb);
    ColorExchange inFile = Value(ColorSpaceRGB, {0.2f, 0.5f, 0.8f, 0.5f});
    inFile.profile = CMM::Test::LoadOurs(CMM::Test::LcmsAdobeBytes());
    ASSERT_TRUE(inFile.profile);
    CMM::SaveColorExchange(settings(), "c", inFile);
    // The default profile object itself is not converted.
    ColorExchange inDefault = Value(ColorSpaceRGB, {0.2f, 0.5f, 0.8f, 1.0f});
    inDefault.profile = srgb;
    CMM::SaveColorExchange(settings(), "d", inDefault);
    reopen();
    // T shows that the alpha of 0.5 survived the conversion to Lab; "d" is opaque and has none.
    EXPECT_EQ(keysOf("c"), (QStringList{"L", "T", "a", "b", "colorSpace"}));
    EXPECT_EQ(keysOf("d"), (QStringList{"B", "G", "R", "colorSpace"}));
    const ColorExchange back = CMM::LoadColorExchange(settings(), "c", ColorExchange());
    EXPECT_EQ(back.colorSpace, ColorSpaceLab);
    EXPECT_FALSE(back.profile);
    EXPECT_NEAR(back.components[3], 0.5f, 1.0f / 65535.0f);  // alpha passes the engine as a 16-bit word
    // The same colour as the original: Lab of it through the same conversion.
    ColorExchange lab(PixelFormat(ChannelSet::standardChannels(ColorSpaceLab, true), TypeFloat), ProfilePtr(), nullptr);
    inFile.ConvertTo(lab);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back.components[i], lab.components[i], 1e-6) << i;
}

TEST_F(ColorSettings, UnreadableGroupsGiveTheDefault)
{
    const ColorExchange fallback = Value(ColorSpaceCMYK, {0.5f, 0.5f, 0.5f, 0.5f, 1.0f});
    // The CMYK fallback cannot be mistaken for the RGB and Gray results expected further down.
    auto isFallback = [&](const char* key) { return CMM::LoadColorExchange(settings(), key, fallback).IsEqual(fallback); };
    EXPECT_TRUE(isFallback("missing"));
    settings().setValue("indexed/colorSpace", 5);
    settings().setValue("negative/colorSpace", -3);
    // Colour space 0 announces a single-channel value, which needs a valid Extra; 12 lies just
    // below the accepted channel ids, which start at 13.
    settings().setValue("wrongChannel/colorSpace", 0);
    settings().setValue("wrongChannel/Extra", 12);
    settings().setValue("text/colorSpace", "RGB");
    settings().setValue("onlyRed/colorSpace", 2);
    settings().setValue("onlyRed/R", 1.0);
    settings().setValue("garbled/colorSpace", 1);
    settings().setValue("garbled/L", "not a number");
    reopen();
    EXPECT_TRUE(isFallback("indexed"));
    EXPECT_TRUE(isFallback("negative"));
    EXPECT_TRUE(isFallback("wrongChannel"));
    EXPECT_TRUE(isFallback("text"));
    // A readable colour space is enough to accept the group. Missing colour components become 0
    // and a missing T becomes 1, so R alone gives (1, 0, 0, 1).
    const ColorExchange red = CMM::LoadColorExchange(settings(), "onlyRed", fallback);
    EXPECT_TRUE(red.IsEqual(Value(ColorSpaceRGB, {1.0f, 0.0f, 0.0f, 1.0f})));
    // A component that is not a number counts as 0 and does not reject the group.
    const ColorExchange garbled = CMM::LoadColorExchange(settings(), "garbled", fallback);
    EXPECT_TRUE(garbled.IsEqual(Value(ColorSpaceGray, {0.0f, 1.0f})));
    // The rejected loads must close their group as well, or later keys would land in the wrong
    // place.
    EXPECT_EQ(settings().group(), "");
}

TEST(ColorDrag, PayloadFormatsAndCast)
{
    const ColorExchange colour = Value(ColorSpaceRGB, {0.3f, 0.6f, 0.9f, 0.5f});
    // Held as the base class, the way a drop target receives it, so the calls below depend on
    // virtual overrides.
    std::unique_ptr<QMimeData> payload(new CMM::DragAndDropColorExchange(colour));
    const QStringList formats = payload->formats();
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_EQ(formats.back(), "application/nemro-color-drag&drop");
    EXPECT_TRUE(payload->hasFormat("application/nemro-color-drag&drop"));
    // The format name is matched with case.
    EXPECT_FALSE(payload->hasFormat("application/NEMRO-color-drag&drop"));
    EXPECT_FALSE(payload->hasFormat("text/plain"));
    // Ordinary data can be added beside the colour; the colour's own format stays last in the
    // list.
    payload->setText("x");
    EXPECT_TRUE(payload->hasFormat("text/plain"));
    EXPECT_EQ(payload->formats().back(), "application/nemro-color-drag&drop");

    const ColorExchange* got = CMM::cast_to_ColorExchange(payload.get());
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->IsEqual(colour));
    // QByteArray makes this compare the text and not two pointers. The meta-object name has no CMM
    // part, although the class is reached through CMM:: here.
    EXPECT_EQ(payload->metaObject()->className(), QByteArray("Nemro::DataStorage::DragAndDropColorExchange"));
    EXPECT_EQ(payload->qt_metacast("ColorExchange"), static_cast<const void*>(got));

    QMimeData plain;
    // The cast goes by the type of the object, not by the format name: a plain QMimeData carrying
    // the same format yields null.
    plain.setData("application/nemro-color-drag&drop", QByteArray("fake"));
    EXPECT_TRUE(plain.hasFormat("application/nemro-color-drag&drop"));
    EXPECT_EQ(CMM::cast_to_ColorExchange(&plain), nullptr);
    EXPECT_EQ(CMM::cast_to_ColorExchange(nullptr), nullptr);
}

}  // namespace
}  // namespace Nemro::DataStorage
