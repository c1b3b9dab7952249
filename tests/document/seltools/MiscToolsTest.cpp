// The eyedropper, crop and text tools on a real image window: picked colours against means
// computed straight from the image, crop rectangles (inclusive corners to exclusive bounds) and
// text requests as seen by a recording receiver of createEditor.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QEnterEvent>
#include <QTest>
#include <QPushButton>
#include <QFontDatabase>
#include <QSettings>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <cmath>
#include <vector>

#include "ToolWindow.h"
#include "support/ContextCatalogue.h"
#include "support/FontFaces.h"
#include "datastorage/foundation/Settings.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/TextLayer.h"
#include "document/tools/misc/CropTextTools.h"
#include "document/tools/misc/EyeDropTool.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "gui/GeneralSlider.h"
#include "gui/ParamRows.h"
#include "gui/PopupSlider.h"
#include "support/PanelTeardown.h"

using namespace SelToolsTest;
using namespace Nemro::Document::Tool;

namespace {

// Pixels with varied colour and alpha, alpha 0 in a band.
QImage testImage(int w, int h)
{
    // Red, green and blue wrap at 256, so neighbouring pixels differ strongly: x = 52 gives red
    // 260 & 255 = 4. A mean over a wrong square is thus unlikely to match by chance.
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Outside the band alpha runs from 60 to 255, well above the limit of 10, so the band
            // is the one part a mean must skip. At (10, 10) it is 60 + 200 % 196 = 64.
            const int a = (x >= 40 && x < 44) ? 0 : 60 + ((x * 7 + y * 13) % 196);
            img.setPixel(x, y, qRgba((x * 5) & 255, (y * 9) & 255, (x * y) & 255, a));
        }
    return img;
}

// The alpha-weighted mean over the square the eyedropper reads (alpha below 10/255 skipped).
std::vector<double> expectedMean(const QImage& img, int cx, int cy, int s)
{
    // For odd sizes the square is centred on the pixel: s = 3 gives h = 1 and covers cx - 1 to cx
    // + 1, s = 51 gives h = 25.
    const int h = (s - 1) / 2;
    double sums[3] = {}, alpha = 0;
    int n = 0;
    for (int y = cy - h; y < cy - h + s; ++y)
        for (int x = cx - h; x < cx - h + s; ++x) {
            // Pixels beyond the image are left out rather than counted as transparent or repeated
            // from the edge. Size 5 at (0, 0) therefore reads the 3 x 3 pixels from 0 to 2.
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
            ++n;
            const QRgb p = img.pixel(x, y);
            const double a = qAlpha(p) / 255.0;
            // The limit itself passes: alpha 10 gives the same quotient as the right side, so it
            // is kept, while 9 is skipped.
            if (a < 10.0 / 255.0) continue;
            alpha += a;
            sums[0] += a * qRed(p) / 255.0;
            sums[1] += a * qGreen(p) / 255.0;
            sums[2] += a * qBlue(p) / 255.0;
        }
    // With no pixel above the limit there is nothing to divide by; the empty vector tells the
    // caller that no colour must be emitted at all.
    if (alpha == 0) return {};
    return {sums[0] / alpha, sums[1] / alpha, sums[2] / alpha};
}

// The tool's signal handler keeps a reference to this object, so it has to stay alive for as long
// as the tool can emit.
struct Picks {
    std::vector<DS::ColorExchange> colours;
};

// Makes the tool the window's active one and appends each colour it emits to picks, in order of
// emission. The connection is made before the tool is installed, so nothing emitted from then on
// is missed.
SmartPtr<EyeDropTool> eyedropper(ToolWindow& f, Picks& picks)
{
    SmartPtr<EyeDropTool> tool(new EyeDropTool);
    QObject::connect(tool.get(), &EyeDropTool::colorSelected,
                     [&picks](const DS::ColorExchange& c) { picks.colours.push_back(c); });
    // A second smart pointer is built from the raw pointer while the first still owns the tool.
    // That works because the count belongs to the object itself; with a separate count per pointer
    // the tool would be deleted twice.
    f.ws->SetTool(SmartPtr<Doc::WorkSpaceTool>(tool.get()));
    return tool;
}

// Picks the size through the menu action, as a user would. An id that no action carries changes
// nothing and reports nothing, so a caller that needs certainty must check SampleSize()
// afterwards.
void chooseSize(EyeDropTool& tool, const QString& id)
{
    for (QAction* a : tool.SampleMenu()->actions())
        if (a->data().toString() == id) a->trigger();
}

}  // namespace

TEST(EyeDropper, SampleSizesAreAlphaWeightedMeansOverTheComposite)
{
    const QImage img = testImage(70, 66);
    ToolWindow f(img);
    Picks picks;
    auto tool = eyedropper(f, picks);
    struct Case {
        const char* id;
        int size;
        int x, y;
    };
    // The cases cover both corners, where the square is clipped (size 11 at (69, 65) keeps 6 x 6
    // pixels), squares that contain the transparent band, and size 3 at (41, 5), whose columns 40
    // to 42 lie wholly inside the band and must give no pick.
    const Case cases[] = {
        {"s1", 1, 10, 10},  {"s3", 3, 20, 30}, {"s5", 5, 0, 0},    {"s11", 11, 0, 0},
        {"s11", 11, 69, 65}, {"s31", 31, 35, 33}, {"s51", 51, 42, 20}, {"s3", 3, 41, 5},
    };
    for (const Case& c : cases) {
        chooseSize(*tool, QString::fromLatin1(c.id));
        // Catches a menu without this id, which chooseSize passes over silently; the means below
        // would otherwise be compared for the previous size.
        ASSERT_EQ(tool->SampleSize(), c.size);
        picks.colours.clear();
        // The half pixel aims at the centre of the image pixel, so rounding to whole view
        // coordinates cannot land on a neighbour.
        const QPoint v = f.view(c.x + 0.5, c.y + 0.5);
        f.press(v);
        f.release(v);
        const std::vector<double> want = expectedMean(img, c.x, c.y, c.size);
        ASSERT_EQ(picks.colours.size(), want.empty() ? 0u : 1u) << c.id << " at " << c.x << "," << c.y;
        if (want.empty()) continue;
        const DS::ColorExchange& got = picks.colours.front();
        EXPECT_EQ(got.colorSpace, DS::ColorSpaceRGB);
        // Components run from 0 to 1, so the tolerance is one and a half steps of an 8-bit
        // channel.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got.components[i], want[size_t(i)], 1.5 / 255) << c.id << " " << i;
        // Alpha decides the weights and whether the sample is accepted, but the colour handed on
        // is opaque even where the pixels were partly transparent.
        EXPECT_EQ(got.components[3], 1.0f);
    }
}

TEST(EyeDropper, AlphaBelowTenOf255IsRefusedAndOneOpaquePixelAmongTransparentOnesWins)
{
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 0));
    // The two pixels share a colour and differ by one step of alpha, 9 against 10, so the clicks
    // below pin the limit exactly: the first is refused, the second accepted.
    img.setPixel(1, 1, qRgba(50, 100, 150, 9));
    img.setPixel(3, 1, qRgba(50, 100, 150, 10));
    img.setPixel(5, 5, qRgba(255, 0, 0, 255));
    ToolWindow f(img);
    Picks picks;
    auto tool = eyedropper(f, picks);
    auto click = [&](int x, int y) {
        f.press(f.view(x + 0.5, y + 0.5));
        f.release(f.view(x + 0.5, y + 0.5));
    };
    click(1, 1);
    EXPECT_TRUE(picks.colours.empty());
    click(3, 1);
    ASSERT_EQ(picks.colours.size(), 1u);
    EXPECT_EQ(picks.colours[0].components[3], 1.0f);
    EXPECT_NEAR(picks.colours[0].components[2], 150 / 255.0, 3.0 / 255);
    // The square around (5, 5) holds one opaque red pixel and eight transparent ones. Weighted by
    // alpha the red stays 1.0, where a plain mean would give 1/9; the mean alpha of 1/9 is about
    // 28/255 and so still above the limit.
    chooseSize(*tool, QStringLiteral("s3"));
    picks.colours.clear();
    click(5, 5);
    ASSERT_EQ(picks.colours.size(), 1u);
    EXPECT_NEAR(picks.colours[0].components[0], 1.0, 1e-6);
    EXPECT_NEAR(picks.colours[0].components[1], 0.0, 1e-6);
    picks.colours.clear();
    click(1, 6);  // all transparent
    EXPECT_TRUE(picks.colours.empty());
}

TEST(EyeDropper, AShiftDragAveragesEveryPixelOfItsPath)
{
    QImage img(10, 10, QImage::Format_ARGB32);
    // Red encodes x and green encodes y, both in steps of 20 with no wrap (at most 180), so a mean
    // reveals which pixels were visited.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) img.setPixel(x, y, qRgba(x * 20, y * 20, 100, 255));
    ToolWindow f(img);
    Picks picks;
    auto tool = eyedropper(f, picks);
    f.press(f.view(0.5, 0.5), Qt::ShiftModifier);
    f.move(f.view(4.5, 2.5), Qt::ShiftModifier);
    // The press emits its own pixel and the move emits again, this time the mean of the path so
    // far, the pressed pixel included.
    ASSERT_EQ(picks.colours.size(), 2u);
    EXPECT_NEAR(picks.colours[0].components[0], 0.0, 1e-6);
    // (0,0), (1,1), (2,1), (3,2), (4,2): a decision value of 0 steps the minor axis.
    const double red = (0 + 20 + 40 + 60 + 80) / 5.0 / 255, green = (0 + 20 + 20 + 40 + 40) / 5.0 / 255;
    // Red comes to 40/255 and green to 24/255. Green is the telling one: averaging just the two
    // end points would also give red 40 but green 20, and breaking the ties the other way would
    // give green 16.
    EXPECT_NEAR(picks.colours[1].components[0], red, 1e-5);
    EXPECT_NEAR(picks.colours[1].components[1], green, 1e-5);
    f.release(f.view(4.5, 2.5), Qt::ShiftModifier);
    EXPECT_EQ(picks.colours.size(), 2u);  // the release did not move
}

TEST(EyeDropper, SettingsRestoreASizeTheMenuDoesNotOffer)
{
    // Declared before the QSettings that writes into it, so the settings object is destroyed first
    // and the directory is still there when it flushes its file.
    QTemporaryDir dir;
    QSettings qs(dir.filePath(QStringLiteral("t.ini")), QSettings::IniFormat);
    Nemro::TSettings<QSettings> s(&qs);
    s.setValue(QStringLiteral("SampleSize"), 7);
    s.setValue(QStringLiteral("ShowRing"), false);
    EyeDropTool tool;
    tool.RestoreParameters(s);
    // The stored size is taken as it is, although no menu entry stands for it; restoring does not
    // snap to the nearest offered size.
    EXPECT_EQ(tool.SampleSize(), 7);
    EXPECT_FALSE(tool.RingShown());
    s.setValue(QStringLiteral("SampleSize"), 400);
    tool.RestoreParameters(s);
    // A stored size above the range is brought down to the largest one, 51, and not rejected in
    // favour of the previous 7.
    EXPECT_EQ(tool.SampleSize(), 51);
    // The hidden Defaults button resets both panels.
    QWidget* shortPanel = tool.MakeShortPropertyUI();
    // click() works on a button that is not shown, so the panel needs no window. The short panel
    // was made before the click, so the checks below show that an existing panel follows the reset
    // and is not merely built with the right state.
    tool.MakePropertyUI()->findChild<QPushButton*>(QStringLiteral("Defaults"))->click();
    EXPECT_EQ(tool.SampleSize(), 1);
    EXPECT_TRUE(tool.RingShown());
    EXPECT_TRUE(shortPanel->findChild<QCheckBox*>(QStringLiteral("ShowRing"))->isChecked());
}

// The panel's texts and hints are looked up where the catalogue keeps them (a hint key shown
// untranslated would reach the status bar as "EyeDrop_HINT_ShowRing").
TEST(EyeDropper, PanelTextsAndHintsComeFromTheBrushesCatalogue)
{
    // The expected strings show that this catalogue puts "B:" before texts looked up in the
    // "Brushes" context. A text looked up under another context would arrive without the prefix
    // and fail the comparison.
    Nemro::TestSupport::ContextCatalogue catalogue("Brushes", QStringLiteral("B:"));
    // Installed before the panels are made, because their texts are looked up while they are
    // built.
    QCoreApplication::installTranslator(&catalogue);
    EyeDropTool tool;
    QWidget* full = tool.MakePropertyUI();
    auto* ring = full->findChild<QCheckBox*>(QStringLiteral("ShowRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->text(), QStringLiteral("B:Show Sampling Ring"));
    EXPECT_EQ(ring->statusTip(), QStringLiteral("B:EyeDrop_HINT_ShowRing"));
    auto* defaults = full->findChild<QPushButton*>(QStringLiteral("Defaults"));
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->statusTip(), QStringLiteral("B:All_HINT_Defaults"));
    // A translator acts on the whole application, so it is taken out again before other tests
    // compare untranslated texts.
    QCoreApplication::removeTranslator(&catalogue);
}

// ---------------------------------------------------------------------------------------------

namespace {

// The crop tool's signal carries no id, so ids stays empty for it; the text tool fills both
// vectors together, and equal indices then belong to the same request.
struct Requests {
    std::vector<QRect> rects;
    std::vector<unsigned> ids;
};

// Installs a crop tool that records its requests in r. limit is passed on to limitToImage before
// the tool becomes active; switching it off allows frames that reach past the image.
SmartPtr<CropTool> cropTool(ToolWindow& f, Requests& r, bool limit = true)
{
    SmartPtr<CropTool> tool(new CropTool);
    tool->limitToImage = limit;
    QObject::connect(tool.get(), &CropTool::createEditor, [&r](QRect b) { r.rects.push_back(b); });
    f.ws->SetTool(SmartPtr<Doc::WorkSpaceTool>(tool.get()));
    return tool;
}

}  // namespace

TEST(CropTool, DraggedFramesBecomeExclusiveBoundsAsATable)
{
    struct Case {
        double zoom;
        // Image points of the press and the release.
        double x0, y0, x1, y1;
        QRect expect;  // empty: no request
    };
    // Right and bottom are exclusive: a drag from (10, 10) to (30, 25) gives 20 x 15, covering
    // columns 10 to 29 and rows 10 to 24. At zoom 2 a release at x = 12.5 falls inside column 12,
    // so the edge moves out to 13 and the width becomes 3.
    const Case cases[] = {
        {1.0, 10, 10, 30, 25, QRect(10, 10, 20, 15)},
        {1.0, 30, 25, 10, 10, QRect(10, 10, 20, 15)},       // dragged up and left
        {2.0, 10, 10, 12.5, 13, QRect(10, 10, 3, 3)},       // rounded outward at zoom 2
        {1.0, 10, 10, 13, 13, QRect()},                     // 3 view pixels: no frame, nothing
        {1.0, 50, 10, 70, 30, QRect(50, 10, 20, 20)},       // partly outside: not clipped
    };
    for (const Case& c : cases) {
        // A fresh window for each case gives it its own zoom and keeps a frame or request of the
        // previous case from leaking in.
        ToolWindow f(testImage(60, 40), c.zoom);
        Requests r;
        // The limit is off so that the last case may run to x = 70 on an image 60 wide and come
        // back unclipped.
        auto tool = cropTool(f, r, false);
        f.press(f.view(c.x0, c.y0));
        f.move(f.view((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2));
        f.move(f.view(c.x1, c.y1));
        f.release(f.view(c.x1, c.y1));
        // The request is posted, not emitted from within the release. Whoever handles createEditor
        // can therefore replace the tool without doing so underneath its own mouse handler.
        EXPECT_TRUE(r.rects.empty()) << "the request waits for the event loop";
        QApplication::processEvents();
        if (c.expect.isEmpty()) {
            EXPECT_TRUE(r.rects.empty()) << c.x0;
        } else {
            ASSERT_EQ(r.rects.size(), 1u) << c.x0;
            EXPECT_EQ(r.rects[0], c.expect) << c.x0 << "," << c.y0;
        }
    }
}

TEST(CropTool, SelectionBoundsWholeImageEscapeAndFramesOutsideTheImage)
{
    ToolWindow f(testImage(60, 40));
    Requests r;
    auto tool = cropTool(f, r);
    // Command-click: the whole image.
    f.press(f.view(5, 5), Qt::ControlModifier);
    // There is no selection yet, so the click falls back to the full 60 x 40 image; the selection
    // case further down repeats the same gesture with a different result.
    f.release(f.view(5, 5), Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(r.rects.size(), 1u);
    EXPECT_EQ(r.rects[0], QRect(0, 0, 60, 40));
    // Command with Shift starts a drag instead; Escape abandons it.
    r.rects.clear();
    f.press(f.view(5, 5), Qt::ControlModifier | Qt::ShiftModifier);
    f.move(f.view(25, 25));
    // Confirms that a frame really was being drawn, since otherwise the Escape below would have
    // nothing to abandon and the test would pass for the wrong reason.
    EXPECT_TRUE(tool->Frame().IsVisibleFlag());
    f.key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(tool->Frame().IsVisibleFlag());
    // The button is still down when Escape arrives, so a release must follow, and it must not
    // revive the abandoned frame.
    f.release(f.view(25, 25));
    QApplication::processEvents();
    EXPECT_TRUE(r.rects.empty());
    // A frame wholly right of the image requests nothing.
    f.press(f.view(62, 5));
    // The drag spans x = 62 to 80 while the image ends at 60. It is long enough to make a frame,
    // so the missing request comes from the lack of overlap and not from the minimum drag length.
    f.move(f.view(80, 25));
    f.release(f.view(80, 25));
    QApplication::processEvents();
    EXPECT_TRUE(r.rects.empty());
    // With a selection, a click takes its bounds at once, Command or not.
    f.ws->BeginTransaction(QStringLiteral("Select"), QString(), Doc::BM_Command);
    Doc::Selection* s = nullptr;
    // s is an output: it starts null and is set by this call, together with the raster to draw the
    // selection into. Both belong to the open transaction, so they are used before Commit.
    DS::DataChannel* raster = f.ws->CreateSelectionRaster(s, true, false);
    const uint8_t full = 255;
    raster->fillRect(RectT<int>(7, 9, 19, 31), &full);
    // The raster was filled directly, without going through the selection, so the selection has to
    // be told that its bounds are out of date before the transaction closes.
    s->SetDirtyOpacityBounds();
    f.ws->Commit();
    // The click is outside the selected area and holds Command, which without a selection would
    // have asked for the whole image. The selection takes precedence: columns 7 to 18 and rows 9
    // to 30 give 12 x 22.
    f.press(f.view(50, 5), Qt::ControlModifier);
    f.release(f.view(50, 5), Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(r.rects.size(), 1u);
    EXPECT_EQ(r.rects[0], QRect(7, 9, 12, 22));
}

TEST(CropTool, TheLimitKeepsTheFrameAsWideAsTheImageOnScreen)
{
    ToolWindow f(testImage(60, 40));
    Requests r;
    auto tool = cropTool(f, r, true);
    f.press(f.view(-10, -10));
    // The drag covers 110 x 90 image pixels, more than the image on all four sides, so both
    // dimensions have to be cut back. The checks below concern the size alone, not where the frame
    // ends up.
    f.move(f.view(100, 80));
    f.release(f.view(100, 80));
    QApplication::processEvents();
    ASSERT_EQ(r.rects.size(), 1u);
    EXPECT_EQ(r.rects[0].width(), 60);
    EXPECT_EQ(r.rects[0].height(), 40);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Installs a text tool that records its requests in r. The id is 0 when new text is asked for and
// otherwise that of the existing layer to edit.
SmartPtr<TextTool> textTool(ToolWindow& f, Requests& r)
{
    SmartPtr<TextTool> tool(new TextTool);
    QObject::connect(tool.get(), &TextTool::createEditor, [&r](QRect b, uint id) {
        r.rects.push_back(b);
        r.ids.push_back(id);
    });
    f.ws->SetTool(SmartPtr<Doc::WorkSpaceTool>(tool.get()));
    return tool;
}

// A visible text layer with a line of text at `offset`; returns its id.
unsigned addTextLayer(ToolWindow& f, const PointT<int>& offset, bool visible, unsigned parent = 0)
{
    // Static, so the font is looked up once per run and shared by all layers the tests add.
    static const QString family = Nemro::TestSupport::ApplicationFontFamily(Nemro::TestSupport::DejaVuSansFile);
    EXPECT_TRUE(Nemro::TestSupport::HaveFontFile(Nemro::TestSupport::DejaVuSansFile, family));
    SharedPtr<Doc::TextLayer::sDataHolder> h(new Doc::TextLayer::sDataHolder);
    // The document is filled through this writable pointer before h is handed to the layer, so the
    // layer starts with its text and raster complete.
    Doc::TextLayer::sDataHolder* d = h.exclusiveData();
    QFont font(family);
    font.setPixelSize(24);
    d->document->setDefaultFont(font);
    // A QTextDocument has a margin by default; without it the text starts at the layer's origin,
    // and the offset alone says where the characters lie.
    d->document->setDocumentMargin(0);
    d->document->setPlainText(QStringLiteral("MMMM"));
    d->SetDPI(PointT<double>(72, 72));
    d->UpdateAntialias();
    // The plane starts empty but fixes the channels and sample type. UpdateRasterPlane needs it in
    // place, and needs the font, text and resolution set before it, since it draws from them.
    d->rasterPlane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8,
                                    SizeT<int>(0, 0));
    QAbstractTextDocumentLayout::PaintContext context;
    d->UpdateRasterPlane(Nemro::Detail::tRegion<int>(), SizeT<int>(0, 0), context, nullptr);
    f.ws->BeginTransaction(QStringLiteral("Text"), QString(), Doc::BM_Command);
    Doc::shared_ptr<Doc::Layer> layer(new Doc::TextLayer);
    static_cast<Doc::TextLayer*>(layer.get())->SetDataHolder(h);
    layer->SetOffset(offset);
    // Clears the visible bit alone and leaves the other state bits of the layer as they were.
    if (!visible) layer->SetState(layer->State() & ~Doc::LayerState(Doc::LayerVisible));
    // A parent of 0 places the layer outside any group. The returned id is how the tests find the
    // layer again and recognise it in the tool's requests.
    const unsigned id = f.ws->internalAddLayer(layer, false, parent, 0, Doc::InsertAbove);
    f.ws->Commit();
    return id;
}

}  // namespace

TEST(TextTool, PointTextBoxTextAndEditingAnExistingLayer)
{
    ToolWindow f(testImage(120, 90));
    Requests r;
    auto tool = textTool(f, r);
    // A click on empty canvas: point text at the press, no layer.
    f.press(f.view(20.5, 30.5));
    // A click gives an empty rectangle at the pixel that was pressed, (20.5, 30.5) becoming (20,
    // 30), and the zero size is what marks point text.
    f.release(f.view(20.5, 30.5));
    QApplication::processEvents();
    ASSERT_EQ(r.rects.size(), 1u);
    EXPECT_EQ(r.rects[0], QRect(20, 30, 0, 0));
    EXPECT_EQ(r.ids[0], 0u);
    // A drag of 4 view pixels is still point text; 5 makes a box.
    f.press(f.view(10, 10));
    f.move(f.view(14, 14));
    f.release(f.view(14, 14));
    QApplication::processEvents();
    f.press(f.view(10, 10));
    f.move(f.view(40, 25));
    f.release(f.view(40, 25));
    QApplication::processEvents();
    // One request each from the click, the short drag and the long drag. The short one yields a
    // zero-sized rectangle like the click, and the long one 40 - 10 by 25 - 10.
    ASSERT_EQ(r.rects.size(), 3u);
    EXPECT_EQ(r.rects[1], QRect(10, 10, 0, 0));
    EXPECT_EQ(r.rects[2], QRect(10, 10, 30, 15));

    const unsigned hidden = addTextLayer(f, PointT<int>(50, 5), false);
    const unsigned id = addTextLayer(f, PointT<int>(10, 50), true);
    ASSERT_NE(id, 0u);
    // Find a point on a character of each layer with the layer's own hit test.
    auto touchPoint = [&](unsigned layerId, QPoint& out) {
        auto layer = f.ws->Document()->Get<Doc::TextLayer>(layerId);
        // The opacity bounds are relative to the layer, so the offset is added to search in image
        // coordinates, which is what IsTouch is given below.
        const RectT<int> b = layer->OpacityBounds().translated(layer->Offset());
        Doc::shared_ptr<Doc::Layer> visibleCopy;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) {
                const auto* t = layer.get();
                const bool wasHidden = !t->IsVisible();
                if (wasHidden) return false;
                // Searching with the real hit test keeps the test independent of glyph shapes: the
                // middle of the bounds could fall between two letters.
                if (FnIsTouchTextLayer::IsTouch(t, PointT<int>(x, y))) {
                    out = f.view(x + 0.5, y + 0.5);
                    return true;
                }
            }
        return false;
    };
    QPoint onText;
    ASSERT_TRUE(touchPoint(id, onText));
    r.rects.clear();
    r.ids.clear();
    // A move with no button held, so the hover is established before any press, as with a real
    // pointer.
    f.move(onText, Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(tool->HoverLayer(), f.ws->Document()->Get<Doc::TextLayer>(id).get());
    f.press(onText);
    f.release(onText);
    QApplication::processEvents();
    ASSERT_EQ(r.ids.size(), 1u);
    EXPECT_EQ(r.ids[0], id);
    // Clicking on text also makes its layer the active one, besides asking for the editor.
    EXPECT_EQ(f.ws->GetActiveLayers().layers, std::vector<unsigned>({id}));
    // The hidden layer is never picked.
    auto hiddenLayer = f.ws->Document()->Get<Doc::TextLayer>(hidden);
    const RectT<int> hb = hiddenLayer->OpacityBounds().translated(hiddenLayer->Offset());
    for (int y = hb.top; y < hb.bottom; y += 2)
        for (int x = hb.left; x < hb.right; x += 2) {
            // CheckCursorPos expects view coordinates, so each image point is mapped through the
            // window first. The scan takes every second pixel in both directions over the whole
            // extent of the hidden text.
            tool->CheckCursorPos(PointT<int>(f.view(x + 0.5, y + 0.5).x(), f.view(x + 0.5, y + 0.5).y()));
            ASSERT_NE(tool->HoverLayer(), hiddenLayer.get());
        }
}

// A point of the view over a character of the text layer, found with the layer's own hit test.
static bool characterPoint(ToolWindow& f, unsigned layerId, QPoint& out)
{
    // Walks the layer's bounds row by row and stops at the first hit, so the point lies near the
    // top of the text. If nothing is hit, out is left untouched and the caller must check the
    // result.
    auto layer = f.ws->Document()->Get<Doc::TextLayer>(layerId);
    const RectT<int> b = layer->OpacityBounds().translated(layer->Offset());
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
            if (FnIsTouchTextLayer::IsTouch(layer.get(), PointT<int>(x, y))) {
                out = f.view(x + 0.5, y + 0.5);
                return true;
            }
    return false;
}

TEST(TextTool, ABoxEndingOnTextEditsThatLayerEscapeOpensNothingAndHiddenGroupsDoNotHide)
{
    ToolWindow f(testImage(160, 120));
    Requests r;
    auto tool = textTool(f, r);
    // The layer's own visibility counts, not that of its group.
    f.ws->BeginTransaction(QStringLiteral("Group"), QString(), Doc::BM_Command);
    Doc::shared_ptr<Doc::Layer> group(new Doc::LayerGroup);
    group->SetState(group->State() & ~Doc::LayerState(Doc::LayerVisible));
    const unsigned groupId = f.ws->internalAddLayer(group, false, 0, 0, Doc::InsertAbove);
    f.ws->Commit();
    // The layer is visible itself but sits in a hidden group, so the drag below finds it only if
    // the tool ignores the state of the parent.
    const unsigned id = addTextLayer(f, PointT<int>(60, 60), true, groupId);
    QPoint onText;
    ASSERT_TRUE(characterPoint(f, id, onText));

    // A box dragged from empty canvas to a character: that layer, with the dragged bounds.
    const QPoint start = f.view(10.5, 10.5);
    f.press(start);
    f.move(onText);
    f.release(onText);
    QApplication::processEvents();
    ASSERT_EQ(r.ids.size(), 1u);
    EXPECT_EQ(r.ids[0], id);
    EXPECT_EQ(r.rects[0].topLeft(), QPoint(10, 10));
    // The exact width depends on where the first character pixel was found, so the test merely
    // requires more than the four view pixels that would still count as a click.
    EXPECT_GE(r.rects[0].width(), 5);
    EXPECT_EQ(f.ws->GetActiveLayers().layers, std::vector<unsigned>({id}));

    // Escape during a drag hides the box; the release then opens nothing.
    f.press(f.view(10.5, 100.5));
    f.move(f.view(40.5, 110.5));
    f.key(QEvent::KeyPress, Qt::Key_Escape);
    f.release(f.view(40.5, 110.5));
    QApplication::processEvents();
    // Still the single request from the first drag; the cancelled one added neither a box nor
    // point text at the press.
    EXPECT_EQ(r.ids.size(), 1u);
}

// ---------------------------------------------------------------------------------------------

TEST(EyeDropper, EveryColourSpaceAndDepthReadsItsOwnValues)
{
    struct Case {
        const char* name;
        DS::ColorSpace space;
        int type;
        int colours;
    };
    const Case cases[] = {
        {"CMYK8", DS::ColorSpaceCMYK, DS::TypeUInt8, 4},
        {"Lab16", DS::ColorSpaceLab, DS::TypeUInt16, 3},
        {"RGB16", DS::ColorSpaceRGB, DS::TypeUInt16, 3},
        {"GrayFloat", DS::ColorSpaceGray, DS::TypeFloat, 1},
    };
    // Width and height differ, so an exchange of x and y or a wrong row length would disturb the
    // values read back.
    const int w = 65, h = 63;
    for (const Case& c : cases) {
        const DS::ChannelSet channels = DS::ChannelSet::standardChannels(c.space, true);
        DS::PixelPlane plane(channels, c.type, SizeT<int>(w, h));
        // The test hands over floats for every document type, and setData converts them to the
        // plane's own samples.
        const DS::PixelFormat format(channels, DS::TypeFloat);
        std::vector<float> pixels(size_t(w) * h * size_t(format.count()));
        // Gives values from 0 to 1 that differ between channels: at (64, 30) channel 0 is 1042 %
        // 97 = 72, so 0.75, and channel 1 is 1073 % 97 = 6, so 0.0625. A mixed-up channel order
        // would show.
        auto value = [&](int x, int y, int i) { return float(((x * 13 + y * 7 + i * 31) % 97) / 96.0); };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int i = 0; i < format.count(); ++i)
                    pixels[(size_t(y) * w + x) * format.count() + i] = i == c.colours ? 1.0f : value(x, y, i);
        DS::setData(plane, RectT<int>(0, 0, w, h), pixels.data(), unsigned(w * format.pixelSize()), format);
        ToolWindow f(plane);
        Picks picks;
        auto tool = eyedropper(f, picks);
        // The expected means use the values before they were stored, so the tolerance has to allow
        // for one step of rounding in the document's sample type.
        const double step = c.type == DS::TypeUInt8 ? 1 / 255.0 : c.type == DS::TypeUInt16 ? 1 / 65535.0 : 1e-6;
        for (int size : {1, 3}) {
            chooseSize(*tool, QStringLiteral("s%1").arg(size));
            picks.colours.clear();
            const QPoint v = f.view(64.5, 30.5);   // the last column: the square is clipped
            f.press(v);
            f.release(v);
            ASSERT_EQ(picks.colours.size(), 1u) << c.name;
            const DS::ColorExchange& got = picks.colours[0];
            EXPECT_EQ(got.colorSpace, c.space) << c.name;
            for (int i = 0; i < c.colours; ++i) {
                double sum = 0;
                int n = 0;
                // Alpha is 1 everywhere, so a plain mean is enough. Size 3 reads columns 63 and 64
                // in rows 29 to 31, six pixels in place of nine, as column 65 does not exist.
                for (int y = 30 - size / 2; y <= 30 + size / 2; ++y)
                    for (int x = 64 - size / 2; x <= std::min(64, 64 + size / 2); ++x, ++n) sum += value(x, y, i);
                EXPECT_NEAR(got.components[i], sum / n, step + 1e-6) << c.name << " size " << size << " " << i;
            }
        }
    }
}

TEST(TextTool, TheHoveredLayerKeepsTheHoverWhereAHigherOneOverlapsIt)
{
    ToolWindow f(testImage(160, 100));
    Requests r;
    auto tool = textTool(f, r);
    const unsigned lower = addTextLayer(f, PointT<int>(10, 40), true);
    const unsigned upper = addTextLayer(f, PointT<int>(30, 40), true);
    auto layerOf = [&](unsigned id) { return f.ws->Document()->Get<Doc::TextLayer>(id).get(); };
    // A point on a character of the lower layer only, and one on characters of both.
    PointT<int> onlyLower(-1, -1), both(-1, -1);
    // The search ends after the row in which both points are known; the tests for a negative x
    // keep the first hit of each kind. The layers start 20 pixels apart on the same line, so their
    // letters overlap in part.
    for (int y = 40; y < 100 && (onlyLower.x < 0 || both.x < 0); ++y)
        for (int x = 10; x < 160; ++x) {
            const bool a = FnIsTouchTextLayer::IsTouch(layerOf(lower), PointT<int>(x, y));
            const bool b = FnIsTouchTextLayer::IsTouch(layerOf(upper), PointT<int>(x, y));
            if (a && !b && onlyLower.x < 0) onlyLower = PointT<int>(x, y);
            if (a && b && both.x < 0) both = PointT<int>(x, y);
        }
    // Stops here if the font's letters leave no such point, since the hover checks would otherwise
    // run at (-1, -1).
    ASSERT_GE(onlyLower.x, 0);
    ASSERT_GE(both.x, 0);
    auto at = [&](const PointT<int>& p) {
        const QPoint v = f.view(p.x + 0.5, p.y + 0.5);
        return PointT<int>(v.x(), v.y());
    };
    // Entering the overlap from outside picks the upper layer.
    tool->CheckCursorPos(at(PointT<int>(150, 5)));
    EXPECT_EQ(tool->HoverLayer(), nullptr);
    tool->CheckCursorPos(at(both));
    EXPECT_EQ(tool->HoverLayer(), layerOf(upper));
    // Coming from the lower layer keeps it.
    tool->CheckCursorPos(at(onlyLower));
    EXPECT_EQ(tool->HoverLayer(), layerOf(lower));
    // The same point as before now answers differently: the layer already hovered is kept as long
    // as the pointer is still on one of its characters, even with another above it.
    tool->CheckCursorPos(at(both));
    EXPECT_EQ(tool->HoverLayer(), layerOf(lower));
}

TEST(EyeDropper, TopBarShortPanelChangesReachTheToolItsFullPanelAndItsSettings)
{
    EyeDropTool tool;
    QWidget* top = tool.MakeShortPropertyUI();
    ASSERT_NE(top, nullptr);
    // The panel is made once and returned again on later calls, so changes made through it are not
    // lost to a second copy.
    EXPECT_EQ(tool.MakeShortPropertyUI(), top);
    QWidget* full = tool.MakePropertyUI();
    ASSERT_NE(top->findChild<QToolButton*>(QStringLiteral("btnTool")), nullptr);
    Nemro::GUI::PopupSlider* size = nullptr;
    QCheckBox* ring = nullptr;
    // The top-bar panel also contains the full panel, whose controls carry the same object names.
    // Those inside the full panel are passed over, so the row that sits directly in the top bar is
    // found.
    for (auto* w : top->findChildren<Nemro::GUI::PopupSlider*>(QStringLiteral("SampleSize")))
        if (!full->isAncestorOf(w)) size = w;
    for (auto* w : top->findChildren<QCheckBox*>(QStringLiteral("ShowRing")))
        if (!full->isAncestorOf(w)) ring = w;
    ASSERT_TRUE(size && ring);
    EXPECT_EQ(size->minimum(), 1);
    EXPECT_EQ(size->maximum(), 51);
    // One item of the widest value sizes the box; the box shows the size.
    EXPECT_EQ(size->count(), 1);
    EXPECT_EQ(size->itemText(0), QStringLiteral("51"));
    EXPECT_EQ(size->lineEdit()->text(), QStringLiteral("1"));
    // A typed size, kept within the row's range.
    for (const auto& [text, expected] : std::vector<std::pair<QString, int>>{{"5", 5}, {"31", 31}, {"7", 7}}) {
        // Selecting first makes the typed text replace the old value; otherwise a 5 would join the
        // 1 already there.
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), text);
        QTest::keyClick(size->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(tool.SampleSize(), expected) << text.toStdString();
        // Checks the way from the top bar through the tool to the other panel, which has its own
        // control for the same value.
        EXPECT_EQ(full->findChild<NemroParam*>(QStringLiteral("SampleSize"))->intValue(), expected);
    }
    QTest::mouseClick(ring, Qt::LeftButton);
    EXPECT_FALSE(tool.RingShown());
    EXPECT_FALSE(full->findChild<QCheckBox*>(QStringLiteral("ShowRing"))->isChecked());
    QTemporaryDir dir;
    QSettings qs(dir.filePath(QStringLiteral("t.ini")), QSettings::IniFormat);
    Nemro::TSettings<QSettings> s(&qs);
    tool.SaveParameters(s);
    // Reads the file's values directly, not through RestoreParameters, so an error shared by
    // saving and restoring cannot hide. 7 is the last size typed above.
    EXPECT_EQ(qs.value(QStringLiteral("SampleSize")).toInt(), 7);
    EXPECT_FALSE(qs.value(QStringLiteral("ShowRing")).toBool());
    // The full panel's changes come back to the top bar.
    full->findChild<QPushButton*>(QStringLiteral("Defaults"))->click();
    EXPECT_EQ(size->value(), 1);
    EXPECT_TRUE(ring->isChecked());
}

// The main window may let its tools go while a panel is still delivering the event that led
// there: the panels must outlive that delivery and go when the event loop next runs. Each case
// drags a slider of one panel and destroys the tool from a slot of the value it reports.
TEST(EyeDropper, AToolGoneWhileItsPanelDeliversAnEventLeavesThePanelUntilTheEventLoopRuns)
{
    struct Case {
        const char* name;
        bool topBar;  // the top-bar entry (holding the full panel) or the full panel alone
    };
    for (const Case c : {Case{"top bar", true}, Case{"full panel", false}}) {
        SCOPED_TRACE(c.name);
        // This is the sole reference, as the tool is never given to a window, so resetting it in
        // the slot really destroys the tool.
        SmartPtr<EyeDropTool> tool(new EyeDropTool);
        // QPointer turns null when its widget is deleted, which lets the test ask whether a panel
        // still exists without touching freed memory.
        QPointer<QWidget> full = tool->MakePropertyUI();
        QPointer<QWidget> top = c.topBar ? tool->MakeShortPropertyUI() : nullptr;
        QWidget* shown = c.topBar ? top.data() : full.data();
        shown->resize(400, shown->sizeHint().height());
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        QPointer<QSlider> track;
        QPointer<QObject> reporter;
        if (c.topBar) {
            Nemro::GUI::PopupSlider* size = nullptr;
            for (auto* w : top->findChildren<Nemro::GUI::PopupSlider*>(QStringLiteral("SampleSize")))
                if (!full->isAncestorOf(w)) size = w;
            ASSERT_NE(size, nullptr);
            // The arrow opens the popup with the slider.
            QTest::mouseClick(size, Qt::LeftButton, Qt::NoModifier, QPoint(size->width() - 4, size->height() / 2));
            // Looked up after the arrow was clicked, and required to be visible, because mouse
            // events are to go to the slider in the open popup.
            track = size->findChild<Nemro::GUI::GeneralSlider*>();
            ASSERT_TRUE(track && track->isVisible());
            reporter = size;
        } else {
            auto* row = full->findChild<NemroParam*>(QStringLiteral("SampleSize"));
            track = row->sliderBox();
            reporter = row;
        }
        // armed holds the destruction back until the press is over, destroyed makes it happen
        // once, and aliveInSlot keeps what was seen inside the slot for checking afterwards.
        bool armed = false, destroyed = false, aliveInSlot = false;
        QPointer<QWidget> outer = shown;
        auto destroyTool = [&] {
            if (!armed || destroyed) return;
            // Set before the reset, so that a further value report during the destruction returns
            // early and does not reset again.
            destroyed = true;
            tool.reset();
            // Evaluated while the slider is still on the call stack: both the shown panel and the
            // slider must exist, since control returns into them once the slot ends.
            aliveInSlot = outer && track;
        };
        if (c.topBar)
            QObject::connect(static_cast<Nemro::GUI::PopupSlider*>(reporter.data()), &Nemro::GUI::PopupSlider::valueChanged,
                             destroyTool);
        else
            QObject::connect(static_cast<NemroParam*>(reporter.data()), qOverload<int>(&NemroParam::valueChanged),
                             destroyTool);
        const int y = track->height() / 2;
        QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, QPoint(4, y));
        // The press can itself change the value. Arming after it puts the destruction into the
        // release, which lands near the other end of the track and so reports a new value.
        armed = true;
        QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, QPoint(track->width() - 4, y));
        ASSERT_TRUE(destroyed);
        EXPECT_TRUE(aliveInSlot) << "the panel went while it delivered the release";
        EXPECT_TRUE(outer);
        // Panels released with deleteLater go when their deferred deletion is delivered. It is
        // sent explicitly here, because processEvents does not handle such events when called
        // outside a running loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(outer);
        // In the top-bar case the full panel goes along with the entry that contains it.
        EXPECT_FALSE(full);
    }
}

TEST(EyeDropper, ItsCursorPointsWithTheTipOfTheDropper)
{
    // The tip of the drawn dropper is the pixel farthest from the middle of the drawing; every
    // user of the eyedropper images puts the hot spot there.
    const QPoint hotSpot(2, 15);
    const QImage plain = DS::LoadResourceCursor("EyeDrop_32x32.png", 2, 15).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(plain.size(), QSize(32, 32));
    // First the centre of gravity of all drawn pixels, then the drawn pixel farthest from it. For
    // a long thin shape that is one of its ends, here the tip.
    double cx = 0, cy = 0;
    int n = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(plain.pixel(x, y)) > 0) cx += x, cy += y, ++n;
    ASSERT_GT(n, 0);
    cx /= n, cy /= n;
    QPoint tip;
    // Starts below any possible distance, so the first drawn pixel is always taken and tip never
    // stays unset.
    double far = -1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(plain.pixel(x, y)) > 0 && std::hypot(x - cx, y - cy) > far) far = std::hypot(x - cx, y - cy), tip = QPoint(x, y);
    // Allows a few pixels in total over both axes, since soft edges of the drawing can put the
    // farthest pixel slightly outside the core.
    EXPECT_LE((tip - hotSpot).manhattanLength(), 3) << "tip at " << tip.x() << "," << tip.y();
    // The three images share one hot spot, so the pointed-at pixel does not jump when the cursor
    // changes between them.
    for (const char* name : {"EyeDrop_32x32.png", "EyeDropAdd_32x32.png", "EyeDropSub_32x32.png"}) {
        const QImage image = DS::LoadResourceCursor(name, 2, 15).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(image.pixel(hotSpot)), 255) << name;
        EXPECT_EQ(qRed(image.pixel(hotSpot)), 255) << name << ": the white core of the tip";
    }

    // The tool shows the same cursor once the sampling ring is off.
    ToolWindow f(testImage(70, 66));
    Picks picks;
    auto tool = eyedropper(f, picks);
    QWidget* full = tool->MakePropertyUI();
    QTest::mouseClick(full->findChild<QCheckBox*>(QStringLiteral("ShowRing")), Qt::LeftButton);
    ASSERT_FALSE(tool->RingShown());
    const QPoint inside = f.view(20.5, 20.5);
    // The cursor is examined after an enter event. It is sent by hand with the same point in
    // viewport, window and screen coordinates, so the test does not depend on where the real
    // pointer is.
    QEnterEvent enter(inside, f.vp()->mapTo(f.window.get(), inside), f.vp()->mapToGlobal(inside));
    QCoreApplication::sendEvent(f.vp(), &enter);
    EXPECT_EQ(f.vp()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(f.vp()->cursor().hotSpot(), hotSpot);
}

TEST(CropTool, CropAndTextTopBarEntriesAreTheToolButtonOnly)
{
    SmartPtr<CropTool> crop(new CropTool);
    SmartPtr<TextTool> text(new TextTool);
    // Both tools are handled through their common base, so the same checks apply to each.
    for (Doc::WorkSpaceTool* tool : std::initializer_list<Doc::WorkSpaceTool*>{crop.get(), text.get()}) {
        SCOPED_TRACE(tool->IconName().toStdString());
        QWidget* top = tool->MakeShortPropertyUI();
        auto* entry = qobject_cast<CombinedTopUIWidget*>(top);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(tool->MakeShortPropertyUI(), top);
        EXPECT_EQ(entry->toolButton()->property("nemroIcon").toString(), tool->IconName());
        // These tools offer no menu on the entry and, by the next check, no options in it, unlike
        // the eyedropper, whose entry holds its settings.
        EXPECT_EQ(entry->menu(), nullptr);
        EXPECT_TRUE(top->findChildren<QCheckBox*>().isEmpty());
    }
}

TEST(CropTool, CropAndTextEntriesOutliveAClickThatEndsTheirTool)
{
    for (const bool crop : {true, false}) {
        SCOPED_TRACE(crop ? "crop" : "text");
        // The two branches have different pointer types, so one is cast to the base to give the
        // conditional a common type. tool holds the sole reference, which the callback below
        // drops.
        SmartPtr<Doc::WorkSpaceTool> tool(crop ? static_cast<Doc::WorkSpaceTool*>(new CropTool) : new TextTool);
        QPointer<QWidget> top = tool->MakeShortPropertyUI();
        top->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top.data()));
        Nemro::TestSupport::expectPanelOutlivesAClickThatEndsItsOwner(
            top, top->findChild<QToolButton*>(QStringLiteral("btnTool")), [&] { tool.reset(); });
        // Shows that the click really reached the callback; without it the entry would have
        // outlived nothing.
        EXPECT_FALSE(tool);
    }
}
