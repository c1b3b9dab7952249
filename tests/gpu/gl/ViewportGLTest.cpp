// The image viewport drawn by OpenGL and read back: pixels against the pyramid's own pixels
// through the same display conversion, partial frames against full frames, decorations at
// fixed positions, uploads of dirty tiles only, and the capability test's verdict.
#include <cmath>
#include <memory>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/ProcessingCMM.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/VirtualImage.h"

using namespace Nemro;
using namespace Nemro::GPU;
using namespace Nemro::DataStorage;

namespace {

// An opaque RGB test image whose pixels differ in every 1-pixel step.
QImage pattern(int w, int h)
{
    // RGB32 carries no transparency. Pixel (40, 10) gets red 290 & 255 = 34, green 170 and blue 40
    // ^ 10 = 34. A step in x moves red by 7 and a step in y moves green by 5, modulo 256, so an
    // image drawn one pixel off exceeds the tolerance of 1.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 5 + x * 3) & 255, (x ^ y) & 255));
    return img;
}

// Gives each test its own exposed viewport of 256 x 192. The tests build their pyramids and
// decorations as locals, which die before TearDown runs, so each test disconnects its own document
// at its end.
struct ViewFixture : public ::testing::Test {
    void SetUp() override
    {
        vp = std::make_unique<FastViewport>();
        vp->resize(256, 192);
        vp->show();
        // A fatal failure here makes gtest skip the test body but still run TearDown, so no test
        // draws into a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vp.get()));
    }
    void TearDown() override
    {
        if (vp) vp->DisconnectAll();
        vp.reset();
    }
    // Grabbing renders a frame first, so a call also advances the viewport's state: tests use it
    // to trigger uploads and then read the counters. The fixed format makes two shots comparable
    // with ==. Shots are indexed with view coordinates, so one view unit must be one image pixel.
    QImage frame() { return vp->grabFramebuffer().convertToFormat(QImage::Format_ARGB32); }
    std::unique_ptr<FastViewport> vp;
};

TEST_F(ViewFixture, CapabilityTestAcceptsTheRenderer)
{
    GPUCaps* caps = vp->getGPUCaps();
    EXPECT_EQ(caps->state, 1);
    EXPECT_FALSE(caps->renderer.isEmpty());
    EXPECT_GE(caps->textureUnits, 2);
    EXPECT_TRUE(caps->formatSupported[TexARGB32]);
    // The multitexture loader fetched every one of its entry points.
    ASSERT_TRUE(caps->extensions.testFlag(OGL::EXT_ARB_multitexture));
    // Comparing with nullptr turns pointers of different function types into bools, which lets one
    // loop check them all.
    for (const bool fetched :
         {OGL::glActiveTextureARB != nullptr, OGL::glClientActiveTextureARB != nullptr,
          OGL::glMultiTexCoord1fARB != nullptr, OGL::glMultiTexCoord1fvARB != nullptr,
          OGL::glMultiTexCoord2fARB != nullptr, OGL::glMultiTexCoord2fvARB != nullptr,
          OGL::glMultiTexCoord3fARB != nullptr, OGL::glMultiTexCoord3fvARB != nullptr,
          OGL::glMultiTexCoord4fARB != nullptr, OGL::glMultiTexCoord4fvARB != nullptr})
        EXPECT_TRUE(fetched);
    EXPECT_TRUE(vp->DoTestDrawCaps());
    EXPECT_TRUE(vp->IsValidGPU());
    EXPECT_EQ(vp->ErrorDisplay(), nullptr);
}

// Every view pixel inside the image equals the level pixel it shows, through the same
// conversion (here none: the image and the display share the profile object).
void expectImage(FastViewport& v, const QImage& shot, const DataPyramid& p, int tolerance, int minChecked = 1000)
{
    double z = v.ImageZoom();
    const int level = p.GetLevelForScale(z);
    const PyramidLevel& L = p.level(level);
    std::vector<uint32_t> px(size_t(L.width()) * size_t(L.height()));
    // Rows are packed without padding, as the stride of width * 4 says. Bytes in the order blue,
    // green, red, alpha read as a little-endian uint32_t give 0xAARRGGBB, the layout of QRgb,
    // which is why the comparison below shifts by 16, 8 and 0.
    getData(L, L.bounds(), px.data(), unsigned(L.width() * 4), PixelFormat({Blue, Green, Red, Alpha}, TypeUInt8));
    // Image pixels per level pixel along one axis: level 0 gives 1, level 2 gives 4. At level 2,
    // image x 41 is 10.25 in the level, so column 10.
    const double f = double(1 << level);
    int checked = 0, bad = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            // The half pixel asks for the centre of the view pixel, the point at which the
            // renderer samples it.
            const PointT<double> ip = v.Viewport2Image(PointT<double>(x + 0.5, y + 0.5));
            // floor and not a plain cast: -0.3 must become -1 and be skipped as outside, where
            // truncation would give 0 and compare background with the first column.
            const int lx = int(std::floor(ip.x / f)), ly = int(std::floor(ip.y / f));
            if (lx < 0 || ly < 0 || lx >= L.width() || ly >= L.height()) continue;
            // Pixels on a texel edge may go either way; test texel interiors.
            const double fx = ip.x / f - lx, fy = ip.y / f - ly;
            if (fx < 0.05 || fx > 0.95 || fy < 0.05 || fy > 0.95) continue;
            const QRgb got = shot.pixel(x, y);
            const uint32_t want = px[size_t(ly) * L.width() + lx];
            ++checked;
            // The channels are compared as signed ints, so the differences cannot wrap. Alpha is
            // left out.
            if (std::abs(qRed(got) - int((want >> 16) & 255)) > tolerance ||
                std::abs(qGreen(got) - int((want >> 8) & 255)) > tolerance ||
                std::abs(qBlue(got) - int(want & 255)) > tolerance) {
                // Only the first four mismatches are reported one by one; the counter goes on, so
                // the final check still shows the full number.
                if (++bad < 5) ADD_FAILURE() << "view " << x << "," << y << " level " << lx << "," << ly;
            }
        }
    // Without a lower limit the check would pass when the image is out of view and no pixel was
    // compared.
    EXPECT_GE(checked, minChecked);
    EXPECT_EQ(bad, 0);
}

TEST_F(ViewFixture, ShowsThePyramidAtSeveralZoomsAndPans)
{
    PixelPlane plane;
    QImage2DataStorage<PixelPlane>(plane, pattern(700, 500), false, false);
    // The plane takes the display's own profile object before it goes into the pyramid.
    // expectImage compares stored values with the screen directly, so a profile that needs a
    // conversion would break the tolerance of 1.
    plane.setProfile(vp->MonitorProfile());
    DataPyramid pyr;
    pyr = plane;
    vp->Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
    struct Case {
        double zoom;
        // The cases cover whole and fractional pivots, magnification, reduction, where a coarser
        // level may be chosen, and a pivot on the last pixel (699, 499), where the view reaches
        // past the image.
        PointT<double> pivot;
    } const cases[] = {{1.0, {100, 80}}, {1.0, {451.3, 333.7}}, {2.0, {300, 200}}, {0.5, {350, 250}},
                       {0.25, {350, 250}}, {4.0, {699, 499}}};
    for (const auto& c : cases) {
        vp->SetImagePivotScale(c.pivot, PointT<double>(c.zoom, c.zoom), false);
        const QImage shot = frame();
        SCOPED_TRACE(c.zoom);
        expectImage(*vp, shot, pyr, 1);
    }
    vp->Disconnect(&pyr);
}

// Small images and sizes around the 64- and 128-pixel tile borders, with and without alpha.
TEST_F(ViewFixture, SmallImagesAndTileBorders)
{
    // The sizes sit on a border or one pixel to either side of it: 63 and 65 around 64, 127 and
    // 129 around 128, 255 and 257 around 256.
    const QSize sizes[] = {{1, 1}, {63, 65}, {64, 64}, {129, 127}, {255, 257}};
    for (const QSize& sz : sizes)
        for (bool alpha : {false, true}) {
            QImage img = pattern(sz.width(), sz.height());
            // Only the format changes: the pattern is opaque, so every alpha becomes 255 and the
            // expected colours stay the same with no background showing through.
            if (alpha) img = img.convertToFormat(QImage::Format_ARGB32);
            PixelPlane plane;
            QImage2DataStorage<PixelPlane>(plane, img, false, alpha);
            plane.setProfile(vp->MonitorProfile());
            DataPyramid pyr;
            pyr = plane;
            vp->Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
            for (double zoom : {1.0, 2.0}) {
                vp->SetImagePivotScale(PointT<double>(sz.width() / 2.0, sz.height() / 2.0), PointT<double>(zoom, zoom),
                                       false);
                SCOPED_TRACE(testing::Message() << sz.width() << "x" << sz.height() << " alpha " << alpha << " zoom " << zoom);
                // The minimum drops to 1 because a 1 x 1 image covers only about four view pixels
                // even at zoom 2, far from the default of 1000.
                expectImage(*vp, frame(), pyr, 1, 1);
            }
            vp->Disconnect(&pyr);
        }
}

TEST_F(ViewFixture, HidingGivesTheGLObjectsBackAndShowingStartsAfresh)
{
    PixelPlane plane;
    QImage2DataStorage<PixelPlane>(plane, pattern(300, 200), false, false);
    plane.setProfile(vp->MonitorProfile());
    DataPyramid pyr;
    pyr = plane;
    vp->Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
    // The first frame creates the GL objects, so the checks below have something to see released.
    frame();
    const int inits = vp->InitializeCount();
    auto* item = static_cast<VirtualImage*>(vp->ItemOf(&pyr));
    EXPECT_TRUE(item->IsResourcesGPU());
    vp->hide();
    // Hiding alone must release the objects, with no frame in between. The item itself stays valid
    // while the pyramid is connected, so the same pointer is used before and after.
    EXPECT_FALSE(item->IsResourcesGPU());
    EXPECT_FALSE(vp->IsValidGPU());
    vp->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(vp.get()));
    const QImage shot = frame();
    // Showing again costs exactly one more initialisation, and the image must come back without a
    // new Connect.
    EXPECT_EQ(vp->InitializeCount(), inits + 1);
    expectImage(*vp, shot, pyr, 1);
    vp->Disconnect(&pyr);
}

TEST_F(ViewFixture, ConvertsThroughTheDisplayTransform)
{
    // A CMYK document without a profile of its own: shown through the default CMYK profile.
    const PixelFormat cmyk({Cyan, Magenta, Yellow, Black}, TypeUInt8);
    DataPyramid pyr(cmyk, SizeT<int>(300, 200), ProfilePtr());
    // Six strips of 50 columns fill the width of 300. All values stay within a byte: the last
    // strip, i = 5, gets 200, 105, 100, 45.
    for (int i = 0; i < 6; ++i) {
        const unsigned char px[4] = {static_cast<unsigned char>(40 * i), static_cast<unsigned char>(255 - 30 * i),
                                     static_cast<unsigned char>(20 * i), static_cast<unsigned char>(i * 9)};
        fill(pyr, tRegion<int>(RectT<int>(50 * i, 0, 50 * i + 50, 200)), px, cmyk);
    }
    vp->Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
    // The samples below run from column 25 to column 275, a span that just fits the 256-pixel view
    // at zoom 1. A smaller view or a pivot moved by more than a few pixels would push the outer
    // ones off screen.
    vp->SetImagePivotScale(PointT<double>(150, 100), PointT<double>(1, 1), false);
    const QImage shot = frame();
    // The reference conversion is built apart from the viewport, from the default CMYK profile to
    // the monitor profile, and puts out blue first, hence bgr[0] for blue below.
    const auto proc = CMM::GetProcessingCMM(cmyk, CMM::ManagerCMM_Profile()->Get("*CMYK"), PixelFormat({Blue, Green, Red}, TypeUInt8),
                                       vp->MonitorProfile(), CMM::icRenderingIntent(0xFFFFFFFF),
                                       CMM::icRenderingIntent(0xFFFFFFFF), QFlags<CMM::eXForm_Flags>(0xFFFFFFFF));
    ASSERT_TRUE(proc);
    for (int i = 0; i < 6; ++i) {
        // Must stay the same formula as in the fill above, or the reference is computed from other
        // colours than those drawn.
        const unsigned char px[4] = {static_cast<unsigned char>(40 * i), static_cast<unsigned char>(255 - 30 * i),
                                     static_cast<unsigned char>(20 * i), static_cast<unsigned char>(i * 9)};
        unsigned char bgr[3];
        proc->Process(px, bgr, 1);
        const PointT<int> v = vp->Image2Viewport(PointT<int>(50 * i + 25, 100));
        const QRgb got = shot.pixel(v.x, v.y);
        EXPECT_NEAR(qBlue(got), bgr[0], 1) << i;
        EXPECT_NEAR(qGreen(got), bgr[1], 1) << i;
        EXPECT_NEAR(qRed(got), bgr[2], 1) << i;
    }
    // A new display profile rebuilds the entry's transform.
    auto* item = static_cast<VirtualImage*>(vp->ItemOf(&pyr));
    const auto before = vp->MonitorProfile();
    const CMM::cProfile::ptr_t other = CMM::cProfile::Create_sRGB();
    // The signal is emitted by hand with the new profile first and the old one second. The
    // viewport takes the profile at once; the grid entry is looked at only after the next frame.
    emit CMM::ManagerCMM_Profile()->ProfileChanged(other, before);
    EXPECT_EQ(vp->MonitorProfile().get(), other.get());
    frame();
    ASSERT_NE(item->Grid().Entry(), nullptr);
    EXPECT_EQ(item->Grid().Entry()->displayProfile.get(), other.get());
    // The manager is shared, so the swapped arguments put the earlier profile back for whoever
    // listens.
    emit CMM::ManagerCMM_Profile()->ProfileChanged(before, other);
    vp->Disconnect(&pyr);
}

TEST_F(ViewFixture, PartialRepaintEqualsFullRepaintAndUploadsOnlyDirtyTiles)
{
    PixelPlane plane;
    QImage2DataStorage<PixelPlane>(plane, pattern(1024, 1024), false, false);
    plane.setProfile(vp->MonitorProfile());
    DataPyramid pyr;
    pyr = plane;
    vp->Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
    vp->SetImagePivotScale(PointT<double>(400, 300), PointT<double>(1, 1), false);
    frame();
    auto* item = static_cast<VirtualImage*>(vp->ItemOf(&pyr));
    // The count is cumulative and is taken after a first frame has uploaded the visible tiles, so
    // later differences come from changes alone.
    const uint64_t uploads = item->Grid().UploadCount();
    const int frames = vp->FrameCount();
    frame();  // nothing changed: a partial frame with nothing dirty
    EXPECT_EQ(item->Grid().UploadCount(), uploads);
    EXPECT_TRUE(vp->LastDirtyRegion().isEmpty());
    // Change a few pixels inside one 128 x 128 tile.
    const PixelFormat rgb({Red, Green, Blue}, TypeUInt8);
    const unsigned char red[3] = {255, 0, 0};
    // Columns 300 to 309 and rows 260 to 269 all fall in tile (2, 2), which spans 256 to 383 both
    // ways. That is why exactly one more upload is expected; a rectangle across 384 would need
    // more.
    fill(pyr, tRegion<int>(RectT<int>(300, 260, 310, 270)), red, rgb);
    pyr.NotifyChanges();
    const QImage partial = frame();
    EXPECT_GT(vp->FrameCount(), frames);
    EXPECT_TRUE(vp->LastFramePartial());
    EXPECT_EQ(item->Grid().UploadCount(), uploads + 1);
    vp->SetFullRedraw();
    const QImage full = frame();
    EXPECT_FALSE(vp->LastFramePartial());
    // Compared exactly, without tolerance: whatever the partial frame kept from earlier frames
    // must match a complete redraw.
    EXPECT_EQ(partial, full);
    const PointT<int> at = vp->Image2Viewport(PointT<int>(305, 265));
    // Guards against both frames being equal but stale: the centre of the changed patch must be
    // red. The mask drops alpha.
    EXPECT_EQ(full.pixel(at.x, at.y) & 0xFFFFFFu, 0xFF0000u);
    vp->Disconnect(&pyr);
}

// An image that covers at most a ninth of the view is redrawn whole at every frame; one pixel
// column more lets a frame with nothing new redraw only its (empty) dirty region.
TEST_F(ViewFixture, SmallImagesAreRedrawnWhole)
{
    vp->resize(288, 192);  // 55296 pixels, a ninth of them 6144 = 96 x 64
    // 96 x 64 is exactly the limit of 6144 pixels and still counts as small; 97 x 64 = 6208 lies
    // above it.
    for (const int width : {96, 97}) {
        SCOPED_TRACE(width);
        PixelPlane plane;
        QImage2DataStorage<PixelPlane>(plane, pattern(width, 64), false, false);
        plane.setProfile(vp->MonitorProfile());
        DataPyramid pyr;
        pyr = plane;
        vp->Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
        vp->SetImagePivotScale(PointT<double>(width / 2.0, 32), PointT<double>(1, 1), false);
        frame();
        // The first frame has new content to draw in either case; only the second, with nothing
        // changed, tells the two sizes apart.
        frame();
        if (width == 96) {
            EXPECT_FALSE(vp->LastFramePartial());
            EXPECT_EQ(vp->LastDirtyRegion().BoundsBox(), RectT<int>(0, 0, 288, 192));
        } else {
            EXPECT_TRUE(vp->LastFramePartial());
            EXPECT_TRUE(vp->LastDirtyRegion().isEmpty());
        }
        vp->Disconnect(&pyr);
    }
}

TEST_F(ViewFixture, DecorationsOfEveryShapeAtFixedPositions)
{
    // The grey the view is expected to show where nothing is drawn; the samples beside and between
    // shapes are compared with it.
    const QColor bg(136, 136, 136);
    Decoration deco;
    deco.BeginConstruct(2, 1.0f, true, 4);
    deco.SetLineColor(QColor(255, 0, 0));
    deco.DrawLine(10, 10, 60, 10, true, 1);
    deco.SetLineColor(QColor(0, 255, 0));
    deco.DrawArea(70, 10, 89, 29, true, true, 2);
    deco.SetLineColor(QColor(0, 0, 255));
    deco.DrawArea(100, 10, 119, 29, false, true, 3);
    // The dots leave column 11 free between them, which shows that each is a single pixel wide.
    const PointT<double> dots[2] = {{10, 50}, {12, 50}};
    deco.SetLineColor(QColor(255, 255, 0));
    deco.DrawDots(dots, 2, true, 4);
    const PointT<double> poly[3] = {{20, 60}, {40, 60}, {40, 80}};
    deco.SetLineColor(QColor(255, 0, 255));
    deco.DrawPolyline(poly, 3, true, 5);
    deco.SetLineColor(QColor(0, 255, 255));
    deco.DrawPie(PointT<double>(180, 60), 20, 1.0, 0, 2 * M_PI, true, true, 6);
    // The points are taken in pairs as two separate segments. Joined into one strip, they would
    // cross (20, 105), which is checked to be background.
    const PointT<double> segs[4] = {{10, 100}, {30, 100}, {10, 110}, {30, 110}};
    deco.SetLineColor(QColor(255, 128, 0));
    deco.DrawLines(segs, 4, true, 7);
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(qRgb(10, 20, 30));
    PixelPlane plane;
    QImage2DataStorage<PixelPlane>(plane, small, false, false);
    deco.DrawImage(plane, plane.bounds(), PointT<double>(0, 0), true, 8);
    deco.SetDrawEffect(8);
    deco.SetLineColor(QColor(Qt::white));
    deco.DrawLine(10, 150, 100, 150, true, 9);
    deco.EndConstruct();
    // Fixes the phase of the moving stripes; the formula for them below has no time offset.
    vp->SetAnimationTicks(0);
    vp->Connect(&deco);
    QImage shot = frame();
    // The image shape sits at the decoration origin until it is moved.
    EXPECT_EQ(shot.pixel(1, 1) & 0xFFFFFFu, 0x0A141Eu);
    EXPECT_EQ(shot.pixel(30, 10) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(shot.pixel(30, 12) & 0xFFFFFFu, bg.rgb() & 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(80, 20) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(shot.pixel(100, 20) & 0xFFFFFFu, 0x0000FFu);  // outline left edge
    EXPECT_EQ(shot.pixel(119, 20) & 0xFFFFFFu, 0x0000FFu);  // outline right edge at x2
    EXPECT_EQ(shot.pixel(110, 20) & 0xFFFFFFu, bg.rgb() & 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(10, 50) & 0xFFFFFFu, 0xFFFF00u);
    EXPECT_EQ(shot.pixel(11, 50) & 0xFFFFFFu, bg.rgb() & 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(30, 60) & 0xFFFFFFu, 0xFF00FFu);
    EXPECT_EQ(shot.pixel(40, 70) & 0xFFFFFFu, 0xFF00FFu);
    EXPECT_EQ(shot.pixel(185, 55) & 0xFFFFFFu, 0x00FFFFu);
    EXPECT_EQ(shot.pixel(20, 100) & 0xFFFFFFu, 0xFF8000u);
    EXPECT_EQ(shot.pixel(20, 105) & 0xFFFFFFu, bg.rgb() & 0xFFFFFFu);
    // Marching ants: texel (x, y) of the 64 x 64 stripes, white where ((63 - x + y) & 4) == 0.
    int ants = 0;
    for (int x = 12; x < 98; ++x) {
        const QRgb p = shot.pixel(x, 150) & 0xFFFFFFu;
        // At row 150 the term 150 % 64 is 22. Columns 12 and 13 give 73 and 72, where bit 4 is
        // clear, so white; columns 14 to 17 give 71 to 68, so black. Stripes are four pixels long.
        const QRgb want = ((63 - (x % 64) + (150 % 64)) & 4) == 0 ? 0xFFFFFFu : 0x000000u;
        if (p == want) ++ants;
    }
    EXPECT_EQ(ants, 98 - 12);
    vp->Disconnect(&deco);
}

// A plain test without the fixture, because the failure must be in place before a viewport is
// created.
TEST(GPUWidgetFailure, ShowsTheErrorTextWhenTheTestFailed)
{
    GPUCaps* caps = GPUCaps::Get(-1);
    // The capability record outlives this test, so its state and text are saved and put back at
    // the end; otherwise later viewports would see the failure too.
    const int savedState = caps->state;
    const QString savedText = caps->errorText;
    caps->SetInitsErrorText("No graphic 3d accelerator has been found.\n", -1);
    {
        // The inner block destroys this viewport before the saved state is restored, so it never
        // sees the state change under it.
        FastViewport vp;
        vp.resize(100, 50);
        vp.show();
        QTest::qWaitForWindowExposed(&vp);
        ASSERT_NE(vp.ErrorDisplay(), nullptr);
        EXPECT_TRUE(vp.ErrorDisplay()->isVisible());
        EXPECT_FALSE(vp.IsValidGPU());
    }
    caps->SetInitsErrorText(savedText, savedState);
}

}  // namespace
