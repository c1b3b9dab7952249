// Swatches files: the round trip, what xmllint says of every written file, the malformed-input
// table, the hostile values, the file handling and the built-in palette against python3's
// colorsys.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>

#include "ColorPanelsTestSupport.h"
#include "document/colorpanels/SwatchesFile.h"

namespace Nemro::GUI {
namespace {

using Nemro::DataStorage::ColorExchange;
using Nemro::DataStorage::ColorSpace;

// Builds a swatch from its channel values, with the alpha set to 1 and the display colour worked
// out from the result.
sColorDef swatch(const QString& name, ColorSpace space, std::initializer_list<float> values) {
    ColorExchange c;
    c.colorSpace = space;
    int i = 0;
    for (float v : values)
        c.components[i++] = v;
    // Alpha sits right after the last channel. For CMYK that is index 4, set here; for the other
    // spaces it is index i, set below: 1 for grey, 3 for RGB and Lab.
    c.components[4] = 1.0f;
    if (space != Nemro::DataStorage::ColorSpaceCMYK)
        c.components[i] = 1.0f;
    return sColorDef{name, c, swatchDisplay(c)};
}

QByteArray written(const std::vector<sColorDef>& list) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly | QIODevice::Text);
    XSwatchesWriter writer(list);
    // An EXPECT, since an ASSERT cannot return from a function that has a result. After a failure
    // the caller still gets the bytes written so far.
    EXPECT_TRUE(writer.writeFile(&buffer));
    return buffer.data();
}

struct ReadResult {
    bool ok;
    std::vector<sColorDef> list;
    QString error;
};

// Parses bytes from memory and returns the outcome, the swatches and the error text together, so
// that a failed parse can be examined too.
ReadResult readBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    ReadResult r;
    // The reader is handed the result's own list, so r has to exist before the reader does.
    XSwatchesReader reader(r.list);
    r.ok = reader.readFile(&buffer);
    r.error = reader.errorString();
    return r;
}

// xmllint's verdict on a file: empty when it accepts it.
QString xmllintErrors(const QString& path) {
    int status = 0;
    QString errors;
    ColorPanelsTest::runProgram("xmllint", {"--noout", path}, &status, &errors);
    // A missing xmllint gives a text and not an empty string. The tests therefore fail where the
    // program cannot run, instead of passing unchecked.
    if (status == -1)
        return "xmllint did not run";
    return status == 0 ? QString() : errors + QString(" (status %1)").arg(status);
}

// A device whose every write fails, as on a full disk.
class FailingDevice : public QIODevice {
protected:
    // Returning -1 is how a QIODevice reports an error to its caller.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

// The value a component should have after a trip through a file: printed with six significant
// digits and read back. 0.5019608 is written as 0.501961, so the original float would not compare
// equal.
float round6(float v) { return QString::number(double(v), 'g', 6).toFloat(); }

TEST(SwatchesFile, RoundTripKeepsNamesSpacesAndSixDigitsAndXmllintAcceptsEveryFile) {
    ColorPanelsTest::app();
    QTemporaryDir dir;
    // A fixed seed repeats the same lists on every run, so a failure can be reproduced.
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const ColorSpace spaces[] = {Nemro::DataStorage::ColorSpaceGray, Nemro::DataStorage::ColorSpaceRGB,
                                 Nemro::DataStorage::ColorSpaceCMYK, Nemro::DataStorage::ColorSpaceLab};
    // Channels per space, in the order of the array above. The checks below also index it with
    // colorSpace - 1, so both arrays have to keep the order of the enumeration, which starts at 1
    // for grey.
    const int counts[] = {1, 3, 4, 3};
    // Names that are hard to carry in an XML attribute. A raw tab or line break there is read back
    // as a space, so these two survive only if they are written as character references.
    const QString names[] = {"a & b", "<tag>", "\"quoted\" 'single'", "", "  spaced  ", "Ünïcødé ✓", "x]]>y",
                             "tab\there", "line\nbreak"};
    for (int round = 0; round < 8; ++round) {
        std::vector<sColorDef> list;
        // Round 0 has no ordinary swatch at all; the later rounds have 1 to 40.
        const int n = round == 0 ? 0 : int(rng() % 40) + 1;
        for (int i = 0; i < n; ++i) {
            const int s = int(rng() % 4);
            ColorExchange c;
            c.colorSpace = spaces[s];
            // About one component in five is exactly 0 or 1, so the ends of the range are met
            // often and not just values between them.
            for (int k = 0; k < counts[s]; ++k)
                c.components[k] = (rng() % 5 == 0) ? float(rng() % 2) : unit(rng);
            // Set to 0.5 on purpose: the check for 1.0 after loading would prove nothing if the
            // alpha had been 1 from the start.
            c.components[counts[s]] = 0.5f;  // alpha is not stored
            // The running number makes names that repeat after eight swatches differ, so a changed
            // order would show up in the comparison.
            list.push_back({names[size_t(i) % std::size(names)] + QString::number(i), c, swatchDisplay(c)});
        }
        // Values without a colour space are not written.
        ColorExchange none;
        none.colorSpace = Nemro::DataStorage::ColorSpaceNone;
        // Put at the end, so that leaving it out shortens the loaded list by one and index i still
        // means the same swatch in both lists.
        list.push_back({"none", none, 0});

        const QString path = dir.filePath(QString("round%1.swatches").arg(round));
        ASSERT_TRUE(saveSwatchesFile(path, list).ok);
        EXPECT_EQ(xmllintErrors(path), QString()) << path.toStdString();
        std::vector<sColorDef> back;
        const SwatchesFileResult r = loadSwatchesFile(path, back);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        ASSERT_EQ(back.size(), list.size() - 1);
        for (size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i].name, list[i].name) << i;
            EXPECT_EQ(back[i].color.colorSpace, list[i].color.colorSpace) << i;
            EXPECT_EQ(back[i].color.components[counts[back[i].color.colorSpace - 1]], 1.0f) << "alpha " << i;
            for (int k = 0; k < counts[back[i].color.colorSpace - 1]; ++k)
                EXPECT_EQ(back[i].color.components[k], round6(list[i].color.components[k])) << i << "/" << k;
            // The display colour has to match the rounded components that were read, so it is
            // worked out from the loaded colour and not from the original one.
            EXPECT_EQ(back[i].rgb, swatchDisplay(back[i].color));
        }
    }
}

TEST(SwatchesFile, WriterFormatsTheDocumentAsSpecified) {
    // 0.5019608 is 128/255 and shows the rounding: the text expected below is 0.501961, while
    // whole numbers appear without a decimal point.
    const std::vector<sColorDef> list = {swatch("red", Nemro::DataStorage::ColorSpaceRGB, {1, 0, 0.5019608f}),
                                         swatch("ink", Nemro::DataStorage::ColorSpaceCMYK, {0.1f, 0.2f, 0.3f, 1})};
    const QString text = QString::fromUtf8(written(list));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE swatches>\n"
                                "<swatches version=\"1.0\" datatype=\"float\">\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("    <color name=\"red\" space=\"RGB\" values=\"1;0;0.501961\"/>\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("<color name=\"ink\" space=\"CMYK\" values=\"0.1;0.2;0.3;1\"/>")) << text.toStdString();
    // A list without swatches still gives a complete document with a self-closed root element, and
    // the reader accepts it.
    EXPECT_TRUE(QString::fromUtf8(written({})).contains("<swatches version=\"1.0\" datatype=\"float\"/>"));
    EXPECT_TRUE(readBytes(written({})).ok);
}

TEST(SwatchesFile, MalformedAndHostileInputTable) {
    struct Case {
        const char* what;
        // Null for the two nesting cases, whose input is built in the loop below.
        const char* xml;
        bool ok;
        int count;  // swatches read on success
        const char* error;  // part of the error text on failure (empty: any)
    };
    // Errors in the document's structure fail the whole file, while a colour with a wrong space or
    // wrong values is skipped and reading goes on. That is why several cases add a good grey
    // swatch and expect a count of 1. In ";1;;0;0;" the empty parts fall away and leave 1, 0 and
    // 0.
    const Case cases[] = {
        {"wrong root", "<palette version=\"1.0\"/>", false, 0, "The file is not an 'swatches' version 1.0 file."},
        {"version 2.0", "<swatches version=\"2.0\"/>", false, 0, "The file is not an 'swatches' version 1.0 file."},
        {"no version", "<swatches/>", false, 0, "The file is not an 'swatches' version 1.0 file."},
        {"empty root", "<swatches version=\"1.0\"/>", true, 0, ""},
        {"not XML", "this is no XML", false, 0, ""},
        {"empty file", "", false, 0, ""},
        {"unclosed", "<swatches version=\"1.0\"><color name=\"a\" space=\"RGB\" values=\"1;0;0\"/>", false, 0, ""},
        {"child in colour", "<swatches version=\"1.0\"><color space=\"Gray\" values=\"1\"><x/></color></swatches>", false, 0, ""},
        {"four RGB values", "<swatches version=\"1.0\"><color space=\"RGB\" values=\"1;0;0;1\"/><color space=\"Gray\" values=\"0.5\"/></swatches>", true, 1, ""},
        {"two RGB values", "<swatches version=\"1.0\"><color space=\"RGB\" values=\"1;0\"/></swatches>", true, 0, ""},
        {"lower-case space", "<swatches version=\"1.0\"><color space=\"rgb\" values=\"1;0;0\"/><color space=\"Lab\" values=\"1;0.5;0.5\"/></swatches>", true, 1, ""},
        {"unknown space", "<swatches version=\"1.0\"><color space=\"HSV\" values=\"1;0;0\"/></swatches>", true, 0, ""},
        {"no space", "<swatches version=\"1.0\"><color values=\"1;0;0\"/></swatches>", true, 0, ""},
        {"empty parts dropped", "<swatches version=\"1.0\"><color space=\"RGB\" values=\";1;;0;0;\"/></swatches>", true, 1, ""},
        {"unknown elements skipped", "<swatches version=\"1.0\"><meta><color space=\"Gray\" values=\"1\"/><deep><deeper/></deep></meta><color space=\"Gray\" values=\"0\"/></swatches>", true, 1, ""},
        {"not-a-number value", "<swatches version=\"1.0\"><color space=\"RGB\" values=\"nan;0;0\"/><color space=\"Gray\" values=\"1\"/></swatches>", true, 1, ""},
        {"infinite value", "<swatches version=\"1.0\"><color space=\"RGB\" values=\"inf;0;0\"/></swatches>", true, 0, ""},
        {"text value counts 0", "<swatches version=\"1.0\"><color space=\"Gray\" values=\"abc\"/></swatches>", true, 1, ""},
        {"invalid colour with content", "<swatches version=\"1.0\"><color space=\"rgb\" values=\"1;0;0\"><note>x<b/></note>text</color><color space=\"Gray\" values=\"1\"/></swatches>", true, 1, ""},
        {"deep nesting", nullptr, false, 0, "nested"},
        {"deep nesting in an invalid colour", nullptr, false, 0, "nested"},
    };
    for (const Case& c : cases) {
        QByteArray xml;
        if (c.xml) {
            xml = c.xml;
        } else {
            // 300 elements are opened and none is closed. The error has to mention nesting, so the
            // reader must stop at its depth limit before it reaches the broken end of the input.
            for (int i = 0; i < 300; ++i)
                xml += "<u>";
            // The case's own name decides where the elements go: with "colour" in it they sit
            // inside a colour of an unknown space, which the reader skips. Renaming these cases
            // changes what they test.
            xml = (std::strstr(c.what, "colour") ? "<swatches version=\"1.0\"><color space=\"HSV\">"
                                                 : "<swatches version=\"1.0\">") + xml;
        }
        const ReadResult r = readBytes(xml);
        EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.error.toStdString();
        if (c.ok) {
            EXPECT_EQ(int(r.list.size()), c.count) << c.what;
        }
        // With an empty expected text any error will do, since the parser's wording is not fixed
        // here.
        if (!c.ok && *c.error) {
            EXPECT_TRUE(r.error.contains(c.error)) << c.what << ": " << r.error.toStdString();
        }
    }
}

TEST(SwatchesFile, IntegerModeScalesAndOutOfRangeValuesAreClamped) {
    const ReadResult integer =
        readBytes("<swatches version=\"1.0\" datatype=\"integer\"><color space=\"RGB\" values=\"255;0;0\"/></swatches>");
    ASSERT_TRUE(integer.ok);
    ASSERT_EQ(integer.list.size(), 1u);
    // In integer mode 255 stands for full strength and becomes 1.0.
    EXPECT_EQ(integer.list[0].color.components[0], 1.0f);
    EXPECT_EQ(integer.list[0].color.components[1], 0.0f);
    EXPECT_EQ(integer.list[0].rgb, qRgb(255, 0, 0));
    // "Integer" is not integer mode: the numbers are taken as they are, then clamped.
    const ReadResult capital = readBytes(
        "<swatches version=\"1.0\" datatype=\"Integer\"><color space=\"RGB\" values=\"255;-3;0.25\"/></swatches>");
    ASSERT_TRUE(capital.ok);
    ASSERT_EQ(capital.list.size(), 1u);
    // 255 is cut to 1 and -3 is raised to 0, while 0.25 passes unchanged. Scaled as an integer it
    // would have come out near 0.001.
    EXPECT_EQ(capital.list[0].color.components[0], 1.0f);
    EXPECT_EQ(capital.list[0].color.components[1], 0.0f);
    EXPECT_EQ(capital.list[0].color.components[2], 0.25f);
    // RGB has three channels, so index 3 is the alpha, which the reader fills with 1.
    EXPECT_EQ(capital.list[0].color.components[3], 1.0f);
    // 1e300 is a finite double but far beyond a float's range of about 3.4e38. It has to be
    // clamped to 1, unlike "inf" in the table above, which drops the swatch.
    const ReadResult big = readBytes("<swatches version=\"1.0\"><color space=\"Gray\" values=\"1e300\"/></swatches>");
    ASSERT_EQ(big.list.size(), 1u);
    EXPECT_EQ(big.list[0].color.components[0], 1.0f);
}

TEST(SwatchesFile, FailedLoadLeavesTheListAndFailedSaveLeavesTheOldFile) {
    QTemporaryDir dir;
    std::vector<sColorDef> list = {swatch("keep", Nemro::DataStorage::ColorSpaceGray, {0.5f})};
    // Half a valid file: the swatches read before the error are not taken.
    const QString broken = dir.filePath("broken.swatches");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One complete swatch, and then the file ends inside the next tag. The reader has seen a good
    // colour before it fails, so a list filled along the way would show it.
    f.write("<swatches version=\"1.0\"><color space=\"Gray\" values=\"1\"/><color space=");
    f.close();
    SwatchesFileResult r = loadSwatchesFile(broken, list);
    EXPECT_FALSE(r.ok);
    // The message names the file and the position. The column is left open, as it depends on where
    // the parser gives up.
    EXPECT_TRUE(r.message.startsWith("Parse error in file " + broken + " at line 1, column")) << r.message.toStdString();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "keep");
    r = loadSwatchesFile(dir.filePath("missing.swatches"), list);
    // The system's reason comes on a new line after the path, so the colon and the line break are
    // part of the expected text.
    EXPECT_TRUE(r.message.startsWith("Cannot read file " + dir.filePath("missing.swatches") + ":\n"));
    r = loadSwatchesFile(dir.path(), list);  // a folder
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(list.size(), 1u);

    // Saving into a folder that does not exist fails and writes nothing; an existing file is
    // replaced whole.
    r = saveSwatchesFile(dir.filePath("no/such/folder/x.swatches"), list);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("Cannot create or reopen file ")) << r.message.toStdString();
    const QString target = dir.filePath("target.swatches");
    ASSERT_TRUE(saveSwatchesFile(target, list).ok);
    std::vector<sColorDef> two = {swatch("one", Nemro::DataStorage::ColorSpaceGray, {0}),
                                  swatch("two", Nemro::DataStorage::ColorSpaceGray, {1})};
    // Saves two swatches over a file that held one. A count of 2 on reading shows that the old
    // content was replaced and not added to.
    ASSERT_TRUE(saveSwatchesFile(target, two).ok);
    std::vector<sColorDef> back;
    ASSERT_TRUE(loadSwatchesFile(target, back).ok);
    EXPECT_EQ(back.size(), 2u);
    // The two files are broken.swatches and target.swatches. Hidden files are counted as well,
    // because a temporary file left by a save might be hidden.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary file left
    // A device that refuses writes makes the writer report failure.
    FailingDevice full;
    // Opening works, so the failure appears only once the writer sends data. The writer has to
    // notice it and not report success.
    full.open(QIODevice::WriteOnly);
    XSwatchesWriter writer(two);
    EXPECT_FALSE(writer.writeFile(&full));
}

TEST(SwatchesFile, ExtensionIsAppendedUnlessPresentInAnyCase) {
    EXPECT_EQ(withSwatchesExtension("/tmp/a"), "/tmp/a.swatches");
    // The comparison ignores case and leaves the user's spelling as it is.
    EXPECT_EQ(withSwatchesExtension("/tmp/a.SWATCHES"), "/tmp/a.SWATCHES");
    EXPECT_EQ(withSwatchesExtension("/tmp/a.Swatches"), "/tmp/a.Swatches");
    // ".swatch" is not the extension, just the start of it, so the full one is added after it.
    EXPECT_EQ(withSwatchesExtension("/tmp/a.swatch"), "/tmp/a.swatch.swatches");
}

// The reference: python3's colorsys on the toolkit's stored values (hue in hundredths of a
// degree, saturation and lightness in 16 bits), channels rounded to 16 bits and then to 8 bits
// as the toolkit does.
const char* const kReference = R"(
import colorsys, struct
f = lambda x: struct.unpack('f', struct.pack('f', x))[0]
for r in range(11):
    for c in range(13):
        if c == 0:
            h, s, l = 0.0, 0.0, f(f(f(r) / f(-10.0)) + f(1.0))
        else:
            h, s = f(f(c - 1) / f(12.0)), 1.0
            l = f(f(0.5) + f(f(5 - r) * f(0.09))) if r <= 5 else f(f(0.5) - f(f(r - 5) * f(0.06)))
        hq = round(h * 36000) / 36000.0 if h != 0 else 0.0
        sq = round(s * 65535) / 65535.0
        lq = round(l * 65535) / 65535.0
        rgb = colorsys.hls_to_rgb(hq, lq, sq)
        out = []
        for v in rgb:
            v16 = int(round(v * 65535))
            out.append((v16 - (v16 >> 8) + 0x80) >> 8)
        print(*out)
)";

// Compares every built-in swatch with values computed outside the program. It needs python3: where
// that cannot run, the status check fails the test.
TEST(BuiltInSwatches, MatchColorsysWithTheToolkitsRounding) {
    int status = 0;
    QString errors;
    const QString out = ColorPanelsTest::runProgram("python3", {"-c", kReference}, &status, &errors);
    ASSERT_EQ(status, 0) << errors.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    const std::vector<sColorDef> list = builtInSwatches();
    ASSERT_EQ(list.size(), 143u);
    ASSERT_EQ(lines.size(), 143);
    // The script prints row by row, so line i belongs to entry i: row i / 13, column i % 13.
    for (int i = 0; i < 143; ++i) {
        const QStringList v = lines[i].split(' ');
        ASSERT_EQ(v.size(), 3);
        // The script's last step brings 16 bits down to 8: 65535 gives (65535 - 255 + 128) >> 8 =
        // 255, and 32768 gives (32768 - 128 + 128) >> 8 = 128.
        const QRgb expected = qRgb(v[0].toInt(), v[1].toInt(), v[2].toInt());
        EXPECT_EQ(list[size_t(i)].rgb, expected) << "entry " << i;
        EXPECT_EQ(list[size_t(i)].name, QString("sRGB (%1/%2/%3)").arg(v[0], v[1], v[2])) << i;
        // The stored colour may be more exact than 8 bits and then differ from one built out of
        // the rounded channels. Agreement after conversion to 8 bits is therefore enough.
        EXPECT_TRUE(list[size_t(i)].color.IsEqual(ColorExchange(QColor(expected)), false) ||
                    list[size_t(i)].color.GetQColor().rgb() == expected)
            << i;
    }
    // Fixed points that do not rest on the script. Column 0 runs from white at lightness 1 to
    // black at 0. In row 5 the lightness is 0.5, and columns 1, 5 and 9 have the hues 0, 4/12 and
    // 8/12: red, green and blue.
    EXPECT_EQ(list[0].name, "sRGB (255/255/255)");
    EXPECT_EQ(list[130].name, "sRGB (0/0/0)");
    EXPECT_EQ(list[66].name, "sRGB (255/0/0)");
    EXPECT_EQ(list[70].name, "sRGB (0/255/0)");
    EXPECT_EQ(list[74].name, "sRGB (0/0/255)");
}

}  // namespace
}  // namespace Nemro::GUI
