// Palette files: reading, writing, the skin colour lookup and the built-in palettes.
#include <gtest/gtest.h>

#include <QBuffer>

#include <stdexcept>

#include "StyleTestSupport.h"
#include "style/Palette.h"
#include "style/StyleManager.h"

using namespace Nemro::Style;

namespace {

// Runs the standard reader over a text in memory. QBuffer needs a modifiable array that outlives
// it, hence the local copy declared first, and the device has to be open before the reader uses
// it. Colours that the text doesn't set come from base.
QPalette readStd(const QByteArray& text, const QPalette& base = QPalette())
{
    QByteArray data = text;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    XmlPaletteReader reader(&buffer);
    return reader.readStdPalette(base);
}

// The same steps for the skin colours, through the reader's other method.
ExtendedPalette readExt(const QByteArray& text, const ExtendedPalette& base = ExtendedPalette())
{
    QByteArray data = text;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    XmlPaletteReader reader(&buffer);
    return reader.readExtPalette(base);
}

// Declares the document type the readers accept. A text with no type at all is read too, as
// ExtendedEntryRules shows, but another type throws.
const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE palette>\n";

}  // namespace

TEST(PaletteFiles, StandardPaletteRoundTripsEveryRoleAndGroup)
{
    QPalette original;
    // A running number gives each role and group a colour of its own, so swapped entries can't
    // pass: the first is 1, 7, 13 and the 40th is 40, 24, 8.
    int n = 1;
    for (int role = QPalette::WindowText; role <= QPalette::ToolTipText; ++role) {
        // NoRole lies inside the range of the loop, between real roles, and holds no colour to
        // compare.
        if (role == QPalette::NoRole)
            continue;
        for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            original.setColor(g, QPalette::ColorRole(role), QColor(n % 256, (n * 7) % 256, (n * 13) % 256));
            ++n;
        }
    }
    // The red base differs from the original, so an entry lost in writing or reading comes back as
    // a base colour and fails.
    const QPalette read = readStd(writeStdPalette(original), QPalette(Qt::red));
    for (int role = QPalette::WindowText; role <= QPalette::ToolTipText; ++role) {
        if (role == QPalette::NoRole)
            continue;
        for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(read.color(g, QPalette::ColorRole(role)),
                      original.color(g, QPalette::ColorRole(role)))
                << "role " << role << " group " << g;
    }
}

TEST(PaletteFiles, ExtendedPaletteRoundTripsWithAlpha)
{
    ExtendedPalette original;
    // The alpha is a multiple of 4 and so never 255, the value a colour gets when no alpha is
    // given. Dropping the alpha in the file would therefore fail for every id.
    for (int id = 1; id < Skin::ColorIdCount; ++id)
        original.setColor(Skin::ColorId(id), qRgba(id, 255 - id, id * 3 % 256, id * 4 % 256));
    const ExtendedPalette read = readExt(writeExtPalette(original));
    // Comparing the whole collections also finds extra entries, not just wrong or missing ones.
    EXPECT_EQ(read.colors(), original.colors());
}

TEST(PaletteFiles, OtherDocumentTypeThrows)
{
    const QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE swatches>\n<palette>"
                            "<color name=\"Window\" active=\"1;2;3\" inactive=\"1;2;3\" disabled=\"1;2;3\"/>"
                            "</palette>";
    // EXPECT_THROW can't look at the text of the exception, so the standard reader is tested by
    // hand. The entry itself is well formed, which leaves the document type as the only reason to
    // throw.
    try {
        readStd(text);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Type of document is not a palette");
    }
    EXPECT_THROW(readExt(text), std::runtime_error);
}

TEST(PaletteFiles, MalformedXmlReturnsTheBaseUnchanged)
{
    QByteArray text = kHead + "<palette>";
    // Ten good entries come before the wrong end tag, so the reader has already met valid colours
    // when the error appears. None of them may reach the result: a file is taken whole or not at
    // all.
    for (int i = 0; i < 10; ++i)
        text += "<color name=\"ChartGrid\" active=\"1;2;3\"/>";
    text += "<color name=\"Layers1\" active=\"1;2;3\"></wrong></palette>";
    ExtendedPalette base;
    // The base must hold something, otherwise returning an empty palette would pass as well.
    base.setColor(Skin::ChartPen, qRgba(9, 9, 9, 9));
    const ExtendedPalette read = readExt(text, base);
    EXPECT_EQ(read.colors(), base.colors());

    QPalette stdBase(QColor(10, 20, 30));
    // Here the Window entry is valid and the unclosed element after it spoils the document.
    QByteArray stdText = kHead + "<palette><color name=\"Window\" active=\"1;2;3\" "
                                 "inactive=\"1;2;3\" disabled=\"1;2;3\"/><oops></palette>";
    EXPECT_EQ(readStd(stdText, stdBase).color(QPalette::Window), stdBase.color(QPalette::Window));
}

TEST(PaletteFiles, ExtendedEntryRules)
{
    // Each entry tries one rule: spaces around a name are dropped, case counts, three parts give
    // alpha 255, four set the alpha, five are refused, the last of two equal names wins, and None
    // and other elements are passed over. The root's name doesn't matter.
    const QByteArray text = "<?xml version=\"1.0\"?><root>"
                            "<color name=\" ChartGrid \" active=\"1;2;3\"/>"
                            "<color name=\"chartpen\" active=\"4;5;6\"/>"
                            "<color name=\"ColorPaletteGradient2\" active=\"0;0;3;0\"/>"
                            "<color name=\"ToolButtonHighlight\" active=\"81;81;91\"/>"
                            "<color name=\"Layers2\" active=\"1;2;3;4;5\"/>"
                            "<color name=\"Layers1\" active=\"1;1;1\"/>"
                            "<color name=\"Layers1\" active=\"2;2;2\"/>"
                            "<color name=\"None\" active=\"2;2;2\"/>"
                            "<other name=\"Layers3\" active=\"2;2;2\"/>"
                            "</root>";
    const ExtendedPalette p = readExt(text);
    // Red is the fallback for a missing colour and equals none of the expected values, so a lost
    // entry can't go unnoticed.
    EXPECT_EQ(p.getColor(Skin::ChartGrid, Qt::red), QColor(1, 2, 3));
    EXPECT_FALSE(p.contains(Skin::ChartPen));
    EXPECT_EQ(p.getColor(Skin::ColorPaletteGradient2, Qt::red), QColor(0, 0, 3, 0));
    EXPECT_EQ(p.getColor(Skin::ToolButtonHighlight, Qt::red), QColor(81, 81, 91, 255));
    EXPECT_FALSE(p.contains(Skin::Layers2));
    EXPECT_EQ(p.getColor(Skin::Layers1, Qt::red), QColor(2, 2, 2));
    EXPECT_FALSE(p.contains(Skin::None));
    EXPECT_FALSE(p.contains(Skin::Layers3));
    // ChartGrid, ColorPaletteGradient2, ToolButtonHighlight and Layers1 remain; the duplicate
    // counts once.
    EXPECT_EQ(p.colors().size(), 4);
}

// A group with fewer than three components must not read past the list: the group keeps
// the colour of the base palette, and the other groups are still read.
TEST(PaletteFiles, ShortStandardEntryKeepsTheBaseColour)
{
    const QPalette base(QColor(10, 20, 30));
    const QByteArray text = kHead + "<palette>"
                                    "<color name=\"Window\" active=\"1;2\" inactive=\"\" disabled=\"7;8;9\"/>"
                                    "<color name=\"Text\" disabled=\"4;5;6\"/>"
                                    "</palette>";
    const QPalette p = readStd(text, base);
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Window), base.color(QPalette::Active, QPalette::Window));
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Window), base.color(QPalette::Inactive, QPalette::Window));
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Window), QColor(7, 8, 9));
    // The Text entry has no active attribute, which is treated like one that is too short.
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Text), base.color(QPalette::Active, QPalette::Text));
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), QColor(4, 5, 6));
}

TEST(PaletteFiles, StandardComponentsBeyondThreeAreIgnored)
{
    const QByteArray text = kHead + "<palette><color name=\"Base\" active=\"1;2;3;4\" "
                                    "inactive=\"5;;6;7\" disabled=\"x;1;2\"/></palette>";
    const QPalette p = readStd(text);
    // Unlike in skin colours, a fourth part sets no alpha here: it stays 255.
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Base), QColor(1, 2, 3, 255));
    // Empty parts are dropped before the first three are taken; were they counted, this would be
    // 5, 0, 6.
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Base), QColor(5, 6, 7));
    // A part that isn't a number counts as 0 and doesn't make the group invalid.
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Base), QColor(0, 1, 2));
}

TEST(BuiltInPalettes, MainAndDarkStyleFiles)
{
    // The palettes can be read from style objects that were never installed in the application.
    NemroStyle main;
    DarkStyle dark;
    const QPalette mp = main.standardPalette();
    EXPECT_EQ(mp.color(QPalette::Active, QPalette::Window), QColor(224, 224, 224));
    EXPECT_EQ(mp.color(QPalette::Inactive, QPalette::Mid), QColor(203, 203, 203));
    EXPECT_EQ(mp.color(QPalette::Disabled, QPalette::Highlight), QColor(86, 117, 148));
    const QPalette dp = dark.standardPalette();
    EXPECT_EQ(dp.color(QPalette::Active, QPalette::Window), QColor(54, 58, 64));
    EXPECT_EQ(dp.color(QPalette::Active, QPalette::ToolTipBase), QColor(255, 255, 220));
    EXPECT_EQ(main.extendedPalette().getColor(Skin::TopBarBackground, Qt::red), QColor(106, 106, 106));
    EXPECT_EQ(dark.extendedPalette().getColor(Skin::Button2, Qt::red), QColor(161, 161, 171));
    // The main palette has no Button1, so the caller's fallback comes back.
    EXPECT_EQ(main.extendedPalette().getColor(Skin::Button1, Qt::red), QColor(Qt::red));
    EXPECT_EQ(main.extendedPalette().getColor(Skin::ColorPaletteGradient2, Qt::red), QColor(0, 0, 3, 0));
    // Every skin colour but None, Button1 and Button2 is in the main file.
    EXPECT_EQ(main.extendedPalette().colors().size(), Skin::ColorIdCount - 3);
    // A new colour id raises ColorIdCount, so both counts fail until the two palettes have an
    // entry for it.
    EXPECT_EQ(dark.extendedPalette().colors().size(), Skin::ColorIdCount - 2);
    EXPECT_EQ(dark.objectName(), QStringLiteral("DarkStyle"));
    // A class without Q_OBJECT reports the name of its nearest base that has it, so these lines
    // check that both classes have their own meta object.
    EXPECT_STREQ(dark.metaObject()->className(), "Nemro::Style::DarkStyle");
    EXPECT_STREQ(main.metaObject()->className(), "Nemro::Style::NemroStyle");
}

TEST(SkinColors, LookupFollowsTheApplicationStyle)
{
    // An application style from outside this library has no skin colours, so the lookup has to
    // return the fallback instead of failing.
    QApplication::setStyle(QStringLiteral("Fusion"));
    EXPECT_EQ(Skin::getColor(Skin::TopBarBackground, Qt::green), QColor(Qt::green));
    StyleManager::applyStyle(new DarkStyle, 1.0);
    EXPECT_EQ(Skin::getColor(Skin::Button2, Qt::green), QColor(161, 161, 171));
    StyleManager::applyStyle(new NemroStyle, 1.0);
    // The fallback is also used when the right kind of style is installed but its palette lacks
    // the id. Button2 above was found because the dark palette has it.
    EXPECT_EQ(Skin::getColor(Skin::Button1, Qt::green), QColor(Qt::green));
    EXPECT_EQ(Skin::getColor(Skin::SliderFrame, Qt::green), QColor(100, 100, 100));
}
