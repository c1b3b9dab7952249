// The view's transform, its item bookkeeping, the selection outline, the draw effects and clip
// items, read back from real frames.
#include <cmath>
#include <memory>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/SelectionDI.h"
#include "gpu/VirtualImage.h"

using namespace Nemro;
using namespace Nemro::GPU;
using namespace Nemro::DataStorage;

namespace {

std::unique_ptr<DataPyramid> solid(int w, int h, QRgb colour, bool alpha, const ProfilePtr& profile = ProfilePtr())
{
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    img.fill(colour);
    PixelPlane plane;
    QImage2DataStorage<PixelPlane>(plane, img, false, false);
    plane.setProfile(profile);
    auto p = std::make_unique<DataPyramid>();
    *p = plane;
    return p;
}

TEST(ViewTransform, CentresClampsAndRounds)
{
    FastViewport vp;
    vp.resize(800, 600);
    auto small = solid(400, 300, qRgb(1, 2, 3), false);
    vp.Connect(small.get(), PointT<double>(0, 0), 0, 1.0f);
    EXPECT_EQ(vp.BaseImageSize(), SizeT<int>(400, 300));
    vp.SetImagePivot(PointT<double>(10, 10), false);
    EXPECT_EQ(vp.ViewOffset(), PointT<double>(-200, -150));
    EXPECT_EQ(vp.ImagePivot(), PointT<double>(200, 150));

    auto wide = solid(2000, 300, qRgb(1, 2, 3), false);
    vp.Connect(wide.get(), PointT<double>(0, 0), 0, 1.0f);
    EXPECT_FALSE(vp.IsVisible(wide.get()));  // a second main plane stays hidden
    vp.SetVisible(wide.get(), true, false);
    EXPECT_FALSE(vp.IsVisible(small.get()));
    vp.SetImagePivot(PointT<double>(100, 150), false);
    EXPECT_EQ(vp.ViewOffset().x, 0);
    vp.SetImagePivot(PointT<double>(1900, 150), false);
    EXPECT_EQ(vp.ViewOffset().x, 1200);
    FastViewport::UseOuterBounds = true;
    vp.SetImagePivot(PointT<double>(0, 150), false);
    EXPECT_EQ(vp.ViewOffset().x, -400);
    vp.SetImagePivot(PointT<double>(2000, 150), false);
    EXPECT_EQ(vp.ViewOffset().x, 1600);
    FastViewport::UseOuterBounds = false;

    vp.SetImagePivotScale(PointT<double>(0, 0), PointT<double>(0.004, 100), true);
    EXPECT_DOUBLE_EQ(vp.ImageScale().x, 0.01);
    EXPECT_DOUBLE_EQ(vp.ImageScale().y, 64);
    vp.SetImagePivotScale(PointT<double>(0, 0), PointT<double>(1.23456, 1.23456), true);
    EXPECT_DOUBLE_EQ(vp.ImageZoom(), 1.235);
    vp.SetImagePivotScale(PointT<double>(0, 0), PointT<double>(1.2345678, 1.2345678), false);
    EXPECT_DOUBLE_EQ(vp.ImageZoom(), 1.234567);
    vp.SetImagePivotScale(PointT<double>(0, 0), PointT<double>(0.9999995, 0.9999995), false);
    EXPECT_DOUBLE_EQ(vp.ImageZoom(), 1.0);

    vp.SetImagePivotScale(PointT<double>(0, 150), PointT<double>(1, 1), false);
    vp.SetImagePivot(PointT<double>(0, 150), false);
    const PointT<int> left = vp.Viewport2Image(PointT<int>(0, 0));
    EXPECT_EQ(left.x, 0);
    // Integer points truncate toward zero: at scale 2 the 400 x 300 image sits at view offset
    // (-100, 0) in this 1000 x 600 view, so view x 99 is image x -0.5 and 97 is -1.5.
    vp.resize(1000, 600);
    vp.SetVisible(small.get(), true, false);
    vp.SetImagePivotScale(PointT<double>(200, 150), PointT<double>(2, 2), false);
    vp.SetImagePivot(PointT<double>(200, 150), false);
    ASSERT_DOUBLE_EQ(vp.ViewOffset().x, -100);
    struct Case { int view; int image; };
    for (const Case c : {Case{99, 0}, Case{98, -1}, Case{97, -1}, Case{96, -2}, Case{100, 0}, Case{101, 0},
                         Case{102, 1}, Case{899, 399}, Case{900, 400}})
        EXPECT_EQ(vp.Viewport2Image(PointT<int>(c.view, 300)).x, c.image) << c.view;
    vp.SetVisible(wide.get(), true, false);
    vp.resize(800, 600);
    // Disconnecting the visible main plane shows the next one.
    vp.Disconnect(wide.get());
    EXPECT_TRUE(vp.IsVisible(small.get()));
    EXPECT_EQ(vp.BaseImageSize(), SizeT<int>(400, 300));
    vp.DisconnectAll();
}

TEST(ViewItems, EffectChangesAcrossTheOutlineReplaceTheItem)
{
    FastViewport vp;
    vp.resize(200, 200);
    auto p = solid(50, 50, qRgba(0, 0, 0, 255), true);
    vp.Connect(p.get(), PointT<double>(5, 7), 2, 0.5f);
    EXPECT_NE(dynamic_cast<VirtualImage*>(vp.ItemOf(p.get())), nullptr);
    vp.SetDrawEffect(p.get(), 8, false);
    auto* sel = dynamic_cast<SelectionDI*>(vp.ItemOf(p.get()));
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->BaseOffset(), PointT<double>(5, 7));
    sel->SetOpacity(0.2f);
    sel->SetDrawEffect(3);
    EXPECT_EQ(sel->DrawEffect(), 8);
    EXPECT_FLOAT_EQ(sel->Opacity(), 1.0f);
    vp.SetDrawEffect(p.get(), 5, false);
    DrawItemWO* item = vp.ItemOf(p.get());
    ASSERT_NE(dynamic_cast<VirtualImage*>(item), nullptr);
    vp.SetDrawEffect(p.get(), 6, false);
    EXPECT_EQ(vp.ItemOf(p.get()), item);  // same order group: the same item
    vp.DisconnectAll();
}

TEST(ViewItems, MainPlaneRefusesAnOffset)
{
    VirtualImage a(nullptr, nullptr, PointT<double>(5, 0), 0, 1.0f);
    EXPECT_EQ(a.BaseOffset(), PointT<double>(0, 0));
    VirtualImage b(nullptr, nullptr, PointT<double>(0.0000005, 0), 0, 1.0f);
    EXPECT_EQ(b.BaseOffset().x, 0.0000005);
    VirtualImage c(nullptr, nullptr, PointT<double>(5, 0), 2, 1.0f);
    EXPECT_EQ(c.BaseOffset(), PointT<double>(5, 0));
    c.SetDrawEffect(0);
    EXPECT_EQ(c.BaseOffset(), PointT<double>(0, 0));
}

// Disconnects everything before the sources of a test go away, also when a test stops early.
struct DisconnectGuard {
    FastViewport* vp;
    ~DisconnectGuard() { vp->DisconnectAll(); }
};

struct Shown : public ::testing::Test {
    void SetUp() override
    {
        vp = std::make_unique<FastViewport>();
        vp->resize(256, 192);
        vp->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vp.get()));
    }
    void TearDown() override
    {
        vp->DisconnectAll();
        vp.reset();
    }
    QImage frame() { return vp->grabFramebuffer().convertToFormat(QImage::Format_ARGB32); }
    std::unique_ptr<FastViewport> vp;
};

TEST_F(Shown, SelectionOutlineMarchesAlongTheMaskBorder)
{
    auto base = solid(256, 192, qRgb(40, 90, 160), false, vp->MonitorProfile());
    vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    DataPyramid sel(PixelFormat({Selection}, TypeUInt8), SizeT<int>(256, 192), ProfilePtr());
    const unsigned char on = 255;
    fill(sel, tRegion<int>(RectT<int>(40, 30, 80, 60)), &on, PixelFormat({Selection}, TypeUInt8));
    vp->Connect(&sel, PointT<double>(0, 0), 8, 1.0f);
    DisconnectGuard guard{vp.get()};
    vp->SetImagePivotScale(PointT<double>(128, 96), PointT<double>(1, 1), false);
    vp->SetAnimationTicks(0);
    const QImage shot = frame();
    EXPECT_EQ(vp->AntsBounds(), RectT<double>(40, 30, 80, 60));
    EXPECT_GT(vp->AnimationRequests(), 0);
    // Every pixel of the top border row is white or black; inside and outside keep the image.
    int ants = 0;
    for (int x = 42; x < 78; ++x) {
        const QRgb p = shot.pixel(x, 30) & 0xFFFFFFu;
        if (p == 0xFFFFFFu || p == 0) ++ants;
    }
    EXPECT_EQ(ants, 78 - 42);
    EXPECT_EQ(shot.pixel(60, 45) & 0xFFFFFFu, 0x285AA0u);
    EXPECT_EQ(shot.pixel(60, 20) & 0xFFFFFFu, 0x285AA0u);
    // After the selection is emptied, its old place is repainted with the image.
    const unsigned char off = 0;
    fill(sel, tRegion<int>(RectT<int>(0, 0, 256, 192)), &off, PixelFormat({Selection}, TypeUInt8));
    sel.NotifyChanges();
    const QImage after = frame();
    EXPECT_EQ(after.pixel(60, 30) & 0xFFFFFFu, 0x285AA0u);
    vp->Disconnect(&sel);
}

TEST_F(Shown, TransparentPixelsShowTheCheckerboardFixedToTheImage)
{
    auto clear = solid(600, 400, qRgba(0, 0, 0, 0), true, vp->MonitorProfile());
    vp->Connect(clear.get(), PointT<double>(0, 0), 0, 1.0f);
    DisconnectGuard guard{vp.get()};
    vp->SetImagePivotScale(PointT<double>(200, 150), PointT<double>(1, 1), false);
    QImage shot = frame();
    // 8-pixel cells of (214) and (255), cell (0, 0) in the second colour.
    const PointT<int> o = vp->Image2Viewport(PointT<int>(80, 64));
    EXPECT_EQ(shot.pixel(o.x + 2, o.y + 2) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(o.x + 10, o.y + 2) & 0xFFFFFFu, 0xD6D6D6u);
    // Panning by 3 pixels moves the squares with the image.
    vp->SetImagePivot(PointT<double>(203, 150), false);
    shot = frame();
    const PointT<int> o2 = vp->Image2Viewport(PointT<int>(80, 64));
    EXPECT_EQ(o2.x, o.x - 3);
    EXPECT_EQ(shot.pixel(o2.x + 2, o2.y + 2) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(o2.x + 10, o2.y + 2) & 0xFFFFFFu, 0xD6D6D6u);
}

TEST_F(Shown, OverlayMaskAndClipEffects)
{
    auto base = solid(256, 192, qRgb(0, 0, 255), false, vp->MonitorProfile());
    vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    DisconnectGuard guard0{vp.get()};
    auto over = solid(64, 64, qRgb(255, 255, 255), false, vp->MonitorProfile());
    vp->Connect(over.get(), PointT<double>(10, 10), 2, 0.5f);
    DataPyramid mask(PixelFormat({Mask}, TypeUInt8), SizeT<int>(256, 192), ProfilePtr());
    vp->Connect(&mask, PointT<double>(0, 0), 5, 1.0f);  // mask 0 everywhere: tinted red at 128/255
    DisconnectGuard guard{vp.get()};
    vp->SetImagePivotScale(PointT<double>(128, 96), PointT<double>(1, 1), false);
    QImage shot = frame();
    const double a = 128.0 / 255.0;
    auto mix = [](double src, double dst, double alpha) { return src * alpha + dst * (1 - alpha); };
    const QRgb inOverlay = shot.pixel(20, 20);
    EXPECT_NEAR(qRed(inOverlay), mix(255, mix(255, 0, 0.5), a), 2);
    EXPECT_NEAR(qBlue(inOverlay), mix(0, mix(255, 255, 0.5), a), 2);
    const QRgb plain = shot.pixel(150, 150);
    EXPECT_NEAR(qRed(plain), mix(255, 0, a), 2);
    EXPECT_NEAR(qBlue(plain), mix(0, 255, a), 2);
    vp->SetDrawEffect(&mask, 6, true);  // inverted: a value of 0 leaves the image alone
    shot = frame();
    EXPECT_EQ(shot.pixel(150, 150) & 0xFFFFFFu, 0x0000FFu);
    vp->Disconnect(&mask);
    vp->Disconnect(over.get());

    // A keep-inside clip item limits a filled rectangle to its own rectangle.
    Decoration deco;
    deco.BeginConstruct(2, 1.0f, true, 4);
    deco.SetLineColor(QColor(0, 255, 0));
    deco.DrawArea(20, 20, 119, 119, true, true, 1);
    deco.EndConstruct();
    ClipperItem clip;
    DisconnectGuard guard2{vp.get()};
    clip.BeginConstruct(true);
    clip.SetArea(50, 50, 69, 69);
    clip.EndConstruct();
    deco.SetClipperItem(&clip);
    vp->Connect(&deco);
    vp->SetFullRedraw();
    shot = frame();
    EXPECT_EQ(shot.pixel(60, 60) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(shot.pixel(30, 30) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(shot.pixel(70, 60) & 0xFFFFFFu, 0x0000FFu);
    deco.SetClipperItem(nullptr);
    vp->Disconnect(&deco);
}

TEST_F(Shown, DirectThreeLevelAndContrastEffects)
{
    auto base = solid(256, 192, qRgb(136, 136, 136), false, vp->MonitorProfile());
    vp->Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    DataPyramid mask(PixelFormat({Mask}, TypeUInt8), SizeT<int>(96, 32), ProfilePtr());
    const PixelFormat mf({Mask}, TypeUInt8);
    const unsigned char v0 = 0, v1 = 1, v200 = 200, v255 = 255;
    fill(mask, tRegion<int>(RectT<int>(0, 0, 32, 32)), &v0, mf);
    fill(mask, tRegion<int>(RectT<int>(32, 0, 64, 32)), &v1, mf);
    fill(mask, tRegion<int>(RectT<int>(64, 0, 80, 32)), &v200, mf);
    fill(mask, tRegion<int>(RectT<int>(80, 0, 96, 32)), &v255, mf);
    vp->Connect(&mask, PointT<double>(10, 10), 4, 1.0f);
    DisconnectGuard guard{vp.get()};
    vp->SetImagePivotScale(PointT<double>(128, 96), PointT<double>(1, 1), false);
    QImage shot = frame();
    auto at = [&](int ix) { return shot.pixel(10 + ix, 20) & 0xFFFFFFu; };
    EXPECT_EQ(at(10), 0x000000u);
    EXPECT_EQ(at(40), 0x808080u);
    EXPECT_EQ(at(70), 0x808080u);
    EXPECT_EQ(at(90), 0xFFFFFFu);
    vp->SetDrawEffect(&mask, 3, true);  // the channel as opaque grey
    shot = frame();
    EXPECT_EQ(at(10), 0x000000u);
    EXPECT_EQ(at(70), 0xC8C8C8u);
    EXPECT_EQ(at(90), 0xFFFFFFu);
    vp->Disconnect(&mask);

    // Contrast lines: black over a light background with GL_NV_blend_square, else inverted.
    Decoration deco;
    DisconnectGuard guard2{vp.get()};
    deco.BeginConstruct(9, 1.0f, true, 4);
    deco.DrawLine(10, 100, 100, 100, true, 1);
    deco.SetDrawEffect(2);
    deco.SetLineColor(QColor(255, 0, 0));
    deco.DrawLine(10, 120, 100, 120, true, 2);
    deco.DrawLine(0, 140, 64, 140, true, 3);
    deco.EndConstruct();
    deco.UpdateLineStyle(2, 0x10000);  // pattern 0: not drawn
    deco.UpdateLineStyle(3, DataView::LineDashed);
    vp->Connect(&deco);
    shot = frame();
    const bool square = vp->getGPUCaps()->extensions.testFlag(OGL::EXT_NV_blend_square);
    const QRgb contrast = shot.pixel(50, 100) & 0xFFFFFFu;
    if (square) EXPECT_EQ(contrast, 0x000000u);
    else EXPECT_EQ(contrast, 0x777777u);
    EXPECT_EQ(shot.pixel(50, 120) & 0xFFFFFFu, 0x888888u);
    // 0x7777 read from bit 0: three pixels on, one off.
    int on = 0;
    for (int x = 0; x < 64; ++x)
        if ((shot.pixel(x, 140) & 0xFFFFFFu) == 0xFF0000u) ++on;
    EXPECT_EQ(on, 48);
    vp->Disconnect(&deco);
}

TEST_F(Shown, ScrollingKeepsTexturesAndUploadsTheNewColumn)
{
    QImage img(2048, 256, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, (x >> 8) * 30));
    PixelPlane plane;
    QImage2DataStorage<PixelPlane>(plane, img, false, false);
    plane.setProfile(vp->MonitorProfile());
    DataPyramid pyr;
    pyr = plane;
    vp->Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
    DisconnectGuard guard{vp.get()};
    vp->SetImagePivotScale(PointT<double>(512, 128), PointT<double>(1, 1), false);
    frame();
    auto* item = static_cast<VirtualImage*>(vp->ItemOf(&pyr));
    const RectT<int> range = item->Grid().TileRange();
    const uint64_t uploads = item->Grid().UploadCount();
    vp->SetImagePivot(PointT<double>(512 + 128, 128), false);
    frame();
    const RectT<int> moved = item->Grid().TileRange();
    EXPECT_EQ(moved.left, range.left + 1);
    EXPECT_EQ(item->Grid().UploadCount() - uploads, uint64_t(moved.height()));
    vp->Disconnect(&pyr);
}

TEST_F(Shown, RepaintRequestsCoalesce)
{
    vp->TestAndRunAnimations();
    EXPECT_FALSE(vp->RepaintTimerActive());
    vp->Repaint(200);
    EXPECT_TRUE(vp->RepaintTimerActive());
    EXPECT_EQ(vp->RepaintInterval(), 200);
    vp->Repaint(40);
    EXPECT_EQ(vp->RepaintInterval(), 40);  // a sooner request restarts the timer
    vp->Repaint(200);
    EXPECT_EQ(vp->RepaintInterval(), 40);  // a later one does not delay it
    vp->SyncAnimationTicks();
    vp->TestAndRunAnimations();
    EXPECT_FALSE(vp->RepaintTimerActive());
}

TEST_F(Shown, TitleShowsAboveTheImage)
{
    QSignalSpy spy(vp.get(), &FastViewport::EffectSchemeChanged);
    vp->SetBgrColor(QColor(10, 20, 30));
    EXPECT_EQ(spy.count(), 1);
    vp->SetBgrColor(QColor(10, 20, 30));
    EXPECT_EQ(spy.count(), 1);
    vp->SetTitle("Title");
    ASSERT_TRUE(vp->TitleDecoration()->IsVisibleFlag());
    EXPECT_TRUE(vp->IsConnected(vp->TitleDecoration()));
    const QImage shot = frame();
    const RectT<double> b = vp->TitleDecoration()->ScreenBounds();
    EXPECT_EQ(b.top, 2);
    int lit = 0;
    for (int y = int(b.top); y < int(b.bottom); ++y)
        for (int x = int(b.left); x < int(b.right); ++x)
            if (qRed(shot.pixel(x, y)) > 100) ++lit;
    EXPECT_GT(lit, 20);
    vp->SetTitle(QString());
    EXPECT_FALSE(vp->TitleDecoration()->IsVisibleFlag());
}

}  // namespace
