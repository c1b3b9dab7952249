// The real road with the text tool: quorvane-host loads the plug-in, which starts Quorvane; under
// Xvfb xdotool chooses the text tool, clicks on the image, types a text, picks other tools (which
// keeps the text) and presses Apply. The host's image comes back changed inside one line-shaped
// area, every other sample as it was.

#include "HostImage.h"
#include "PluginTestSupport.h"
#include "WindowRoad.h"
#include "datastorage/pixels/DataChannel.h"
#include "document/layers/TextLayer.h"
#include "support/FontFaces.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The in-process reference render lays out text through fontconfig, which keeps its pattern
// caches for the life of the process (not freed at exit); LeakSanitizer ignores exactly those.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

using namespace PluginTest;
using Nemro::HostApp::HostImage;

namespace {

std::string driverScript()
{
    std::string path = XVFB_DRIVER;
    return path.substr(0, path.rfind('/') + 1) + "xvfb-text.sh";
}

} // namespace

TEST(TextRoad, TypedTextComesBackInsideItsBounds)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    // A light, even background: the black text shows on it.
    const HostImage input = WindowRoad::plainImage(400, 300, true, 230, 230, 230);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;

    const WindowRoad::DriverRun run = WindowRoad::runDriver(box, driverScript(), in, out, WindowRoad::quoted(box.file("window.png")), 0);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    ASSERT_NE(output.find("result = 0"), std::string::npos) << output;

    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, input.width);
    ASSERT_EQ(result.height, input.height);
    int left = input.width, top = input.height, right = -1, bottom = -1;
    long changed = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            bool differs = false;
            for (int p = 0; p < result.planes(); ++p)
                differs = differs || result.sample(x, y, p) != input.sample(x, y, p);
            if (!differs)
                continue;
            ++changed;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    ASSERT_GT(changed, 50) << output;
    // One line of text: wider than high and far smaller than the image.
    EXPECT_GT(right - left, 2 * (bottom - top)) << left << "," << top << " " << right << "," << bottom;
    EXPECT_LT(long(right - left + 1) * (bottom - top + 1), long(input.width) * input.height / 4);
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

// Pasting HTML of tables nested 30 deep (991 bytes) into a text hung the editor (its paste built
// the markup unchecked); the markup past the stored text's bounds is not built: the editor goes on
// taking the typed text, which comes back as one line, within the run's time.
TEST(TextRoad, PastedMarkupPastTheBoundsLeavesTheEditorTyping)
{
    Sandbox box;
    const HostImage input = WindowRoad::plainImage(400, 300, true, 230, 230, 230);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    const WindowRoad::DriverRun run = WindowRoad::runDriver(box, TEXT_PASTE_DRIVER, in, out, "''", 240);
    ASSERT_TRUE(run.succeeded()) << run.output;
    ASSERT_NE(run.output.find("result = 0"), std::string::npos) << run.output;
    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    int top = input.height, bottom = -1;
    long changed = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            bool differs = false;
            for (int p = 0; p < result.planes(); ++p) differs = differs || result.sample(x, y, p) != input.sample(x, y, p);
            if (!differs) continue;
            ++changed;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    // The typed line arrived, and nothing of the pasted tables (their frames and the x).
    ASSERT_GT(changed, 50) << run.output;
    EXPECT_LT(bottom - top, 40) << top << " " << bottom;
}

namespace TextRoadLocal {

namespace DS = Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;

// The toolkit for the in-process render (fonts, the text layout), on the offscreen platform;
// the road's own editor runs on the display of its Xvfb.
void ensureGuiApplication()
{
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_editor_window";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

// The text layer the editor makes from a click and typed text, as its document holds it: the
// editor's default font (the panel's first family, DejaVu Sans, at 9 pt, antialiased) as the
// document's default and the block's character format, free text (no box, no margins), then the
// whole text given the size and colour the panel set.
Nemro::Document::TextLayer::HolderPtr typedText(const QString& text, double points, const QColor& colour, double dpi)
{
    using Holder = Nemro::Document::TextLayer::sDataHolder;
    Nemro::Document::TextLayer::HolderPtr holder(new Holder);
    Holder* h = holder.exclusiveData();
    h->antialias = true;
    QTextDocument* doc = h->document;
    const int strategy = int(QFont::PreferAntialias | QFont::PreferQuality);
    QFont font(QStringLiteral("DejaVu Sans"), 9, 50, false);
    font.setStyleStrategy(QFont::StyleStrategy(strategy));
    doc->setDefaultFont(font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    doc->setDefaultTextOption(option);
    doc->setIndentWidth(40.0);
    doc->setDocumentMargin(0.0);
    QTextCharFormat c;
    c.setFontFamily(QStringLiteral("DejaVu Sans"));
    c.setFontPointSize(9.0);
    c.setFontWeight(QFont::Normal);
    c.setFontItalic(false);
    c.setForeground(QBrush(QColor(Qt::black)));
    c.setFontCapitalization(QFont::MixedCase);
    c.setVerticalAlignment(QTextCharFormat::AlignNormal);
    c.setUnderlineStyle(QTextCharFormat::NoUnderline);
    c.setFontStrikeOut(false);
    c.setProperty(QTextFormat::FontStyleStrategy, strategy);
    QTextBlockFormat b;
    b.setAlignment(Qt::AlignLeft);
    b.setLeftMargin(0.0);
    b.setRightMargin(0.0);
    b.setTextIndent(0.0);
    b.setTopMargin(0.0);
    b.setBottomMargin(0.0);
    QTextCursor cursor(doc);
    cursor.setBlockFormat(b);
    cursor.setBlockCharFormat(c);
    cursor.insertText(text, c);
    cursor.select(QTextCursor::Document);
    QTextCharFormat set;
    set.setFontPointSize(points);
    set.setForeground(QBrush(colour));
    cursor.mergeCharFormat(set);
    h->SetDPI(PointT<double>(dpi, dpi));
    h->UpdateAntialias();
    h->rasterPlane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8,
                                    Nemro::Detail::SizeT<int>(0, 0));
    QAbstractTextDocumentLayout::PaintContext context;
    h->UpdateRasterPlane(Nemro::Detail::tRegion<int>(), Nemro::Detail::SizeT<int>(0, 0), context, nullptr);
    return holder;
}

} // namespace TextRoadLocal

// Text tool click at image point (10, 40) of a 200 x 150 light image, "Quorvane 123" typed, all of
// it selected and given 20 pt and the colour #c81e3c in the panel (a typed size, a colour typed
// into the colour dialog), OK, Apply with the merge confirmed. The host's image is the in-process
// render of the same text layer (the layer placed at the click) over the input, normal blending:
// every sample within 2 levels (the blend's rounding), so the image differs from the input only
// where the layer has coverage.
TEST(TextRoad, SizeAndColourSetInThePanelGiveTheInProcessRender)
{
    using namespace TextRoadLocal;
    ensureGuiApplication();
    // The editor's default font, which the in-process render below names.
    ASSERT_TRUE(Nemro::TestSupport::HaveFaces({Nemro::TestSupport::DejaVuSans}));
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage input = WindowRoad::plainImage(200, 150, true, 230, 230, 230);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const WindowRoad::DriverRun run = WindowRoad::runDriver(box, TEXT_FORMAT_DRIVER, in, out, WindowRoad::quoted(box.file("shots")) + " 230 230 230 200 10,40 20 c81e3c", 240);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    EXPECT_NE(output.find("colour set"), std::string::npos) << output;
    // The selection's highlight shows in the view (the driver waits for it) and not in the
    // navigator's picture of the image.
    std::smatch hl;
    ASSERT_TRUE(std::regex_search(output, hl, std::regex("view highlight \\d+ \\d+ (\\d+) (\\d+)"))) << output;
    EXPECT_GT(std::stoi(hl[1]), 40) << output;
    EXPECT_GT(std::stoi(hl[2]), 8) << output;
    EXPECT_NE(output.find("navigator without the highlight"), std::string::npos) << output;
    ASSERT_NE(output.find("result = 0"), std::string::npos) << output;
    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, input.width);
    ASSERT_EQ(result.height, input.height);

    const auto holder = typedText(QStringLiteral("Quorvane 123"), 20.0, QColor(200, 30, 60), 72.0);
    const DS::PixelPlane& plane = holder->rasterPlane;
    const int pw = plane.size().width, ph = plane.size().height;
    ASSERT_GT(pw, 100);
    const DS::Channel ids[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
    std::vector<uint8_t> layer[4];
    for (int p = 0; p < 4; ++p) {
        layer[p].resize(static_cast<std::size_t>(pw * ph));
        DS::getData(*plane.channelReadOnly(ids[p]), RectT<int>(0, 0, pw, ph), layer[p].data(), unsigned(pw));
    }
    const int ox = 10, oy = 40;
    long covered = 0, beyond = 0, changedOutside = 0;
    int worst = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            const int u = x - ox, v = y - oy;
            int a = 0, colour[3] = {0, 0, 0};
            if (u >= 0 && v >= 0 && u < pw && v < ph) {
                const std::size_t i = static_cast<std::size_t>(v * pw + u);
                a = layer[3][i];
                for (int p = 0; p < 3; ++p) colour[p] = layer[p][i];
            }
            covered += a != 0;
            for (int p = 0; p < 3; ++p) {
                const int bg = int(input.sample(x, y, p));
                const int want = int(std::lround(bg + (colour[p] - bg) * a / 255.0));
                const int d = std::abs(int(result.sample(x, y, p)) - want);
                worst = std::max(worst, d);
                beyond += d > 2;
                if (a == 0) changedOutside += int(result.sample(x, y, p)) != bg;
            }
        }
    std::printf("text: %ld covered pixels, worst sample difference %d\n", covered, worst);
    EXPECT_GT(covered, 400);
    EXPECT_EQ(beyond, 0);
    EXPECT_EQ(changedOutside, 0);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

// The same click and typing, then Escape twice: the first undoes the typing, the second cancels
// the editor; Apply gives the input back sample for sample (no text layer is left to merge).
TEST(TextRoad, EscapeTwiceCancelsAndLeavesTheImage)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage input = WindowRoad::plainImage(200, 150, true, 230, 230, 230);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const WindowRoad::DriverRun run = WindowRoad::runDriver(box, TEXT_FORMAT_DRIVER, in, out, WindowRoad::quoted(box.file("shots")) + " 230 230 230 200 10,40 cancel -", 240);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    EXPECT_NE(output.find("typing undone"), std::string::npos) << output;
    EXPECT_NE(output.find("editor cancelled"), std::string::npos) << output;
    ASSERT_NE(output.find("result = 0"), std::string::npos) << output;
    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, input.width);
    ASSERT_EQ(result.height, input.height);
    long changed = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
            for (int p = 0; p < result.planes(); ++p) changed += result.sample(x, y, p) != input.sample(x, y, p);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
