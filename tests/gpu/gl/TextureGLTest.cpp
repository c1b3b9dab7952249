// Textures, shared single-value textures, the texture grid's upload budget and the context
// stack, with a real GL context.
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "gpu/FastViewport.h"
#include "gpu/NativeWindowWidget.h"
#include "gpu/VirtualImage.h"
#include "support/MessageCatcher.h"

using namespace Nemro;
using namespace Nemro::GPU;
using namespace Nemro::DataStorage;
using Nemro::TestSupport::MessageCatcher;

namespace {

struct GLView : public ::testing::Test {
    void SetUp() override
    {
        vp = std::make_unique<FastViewport>();
        vp->resize(256, 192);
        vp->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vp.get()));
        vp->grabFramebuffer();
    }
    void TearDown() override
    {
        vp->DisconnectAll();
        vp.reset();
    }
    std::unique_ptr<FastViewport> vp;
};

struct Current {
    FastViewport* vp;
    explicit Current(FastViewport* v) : vp(v) { EXPECT_TRUE(vp->MakeCurrentGPU()); }
    ~Current() { vp->DoneCurrentGPU(); }
};

std::vector<uint32_t> readBack(const cTexture2D& t)
{
    std::vector<uint32_t> px(size_t(t.Width()) * size_t(t.Height()));
    glBindTexture(GL_TEXTURE_2D, t.Name());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return px;
}

TEST_F(GLView, TextureSizesLocksAndUploads)
{
    Current cur(vp.get());
    MessageCatcher catcher;
    cTexture2D t;
    t.Init(100, 300, TexARGB32, TexClamp, true, FilterNearest, FilterNearest);
    EXPECT_EQ(t.Width(), 64);
    EXPECT_EQ(t.Height(), 256);
    EXPECT_EQ(t.Levels(), 9);
    sTexLockInfo info;
    const RectT<int> r(0, 0, 8, 8);
    EXPECT_FALSE(t.Lock(info, r, 0));
    EXPECT_TRUE(catcher.criticals().contains("Updated texture don't created\n"));
    ASSERT_TRUE(t.Lock(info, 0));
    std::memset(info.data, 0x40, size_t(info.pitch) * size_t(info.rows));
    t.Unlock(info);
    ASSERT_TRUE(t.HasObject());
    const GLuint name = t.Name();
    const RectT<int> outside(60, 0, 70, 8);
    EXPECT_FALSE(t.Lock(info, outside, 0));
    EXPECT_TRUE(catcher.criticals().contains("Invalid locked rectange\n"));
    t.Init(100, 300, TexARGB32, TexClamp, true, FilterLinear, FilterLinear);
    EXPECT_EQ(t.Name(), name);  // same geometry: the GL object and its filters stay
    EXPECT_EQ(t.FilterMin(), FilterNearest);

    // Format 6 uploads as format 7 with an opaque fourth byte.
    cTexture2D x;
    x.Init(4, 4, TexXRGB32, TexClamp, false, FilterNearest, FilterNearest);
    ASSERT_TRUE(x.Lock(info, 0));
    for (int i = 0; i < 16; ++i) {
        const uint32_t v = 0x00102030u + uint32_t(i);
        std::memcpy(info.data + 4 * i, &v, 4);
    }
    x.Unlock(info);
    const auto px = readBack(x);
    EXPECT_EQ(px[0], 0xFF102030u);
    EXPECT_EQ(px[15], 0xFF10203Fu);
    t.Release();
    x.Release();
}

TEST_F(GLView, PatternTextures)
{
    Current cur(vp.get());
    cTexture2D chess, diag;
    GenerateChess(chess, 8, QColor(1, 2, 3), QColor(4, 5, 6));
    auto px = readBack(chess);
    EXPECT_EQ(px[0], QColor(4, 5, 6).rgba());
    EXPECT_EQ(px[8], QColor(1, 2, 3).rgba());
    EXPECT_EQ(px[8 * 64 + 8], QColor(4, 5, 6).rgba());
    GenerateChess(chess, 100, QColor(1, 2, 3), QColor(4, 5, 6));
    px = readBack(chess);
    EXPECT_EQ(px[31], QColor(4, 5, 6).rgba());
    EXPECT_EQ(px[32], QColor(1, 2, 3).rgba());
    GenerateDiagonal(diag, 4, QColor(Qt::white), QColor(Qt::black));
    px = readBack(diag);
    const uint32_t a = QColor(Qt::white).rgba(), b = QColor(Qt::black).rgba();
    for (int x = 60; x <= 63; ++x) EXPECT_EQ(px[size_t(x)], a) << x;
    for (int x = 56; x <= 59; ++x) EXPECT_EQ(px[size_t(x)], b) << x;
    EXPECT_EQ(px[55], a);
    EXPECT_EQ(px[4 * 64 + 63], b);
    chess.Release();
    diag.Release();
}

TEST_F(GLView, EmptyOverlayTilesShareOneTexture)
{
    QImage img(600, 400, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    PixelPlane plane;
    QImage2DataStorage<PixelPlane>(plane, img, false, false);
    plane.setProfile(vp->MonitorProfile());
    DataPyramid base, overlay;
    QImage opaque(600, 400, QImage::Format_RGB32);
    opaque.fill(qRgb(9, 9, 9));
    PixelPlane basePlane;
    QImage2DataStorage<PixelPlane>(basePlane, opaque, false, false);
    basePlane.setProfile(vp->MonitorProfile());
    base = basePlane;
    overlay = plane;
    vp->Connect(&base, PointT<double>(0, 0), 0, 1.0f);
    vp->Connect(&overlay, PointT<double>(0, 0), 2, 1.0f);
    vp->grabFramebuffer();
    auto* item = static_cast<VirtualImage*>(vp->ItemOf(&overlay));
    cTextureGrid& g = item->Grid();
    ASSERT_GT(g.NodeCount(), 1);
    const GLuint name = g.Node(0).texture->Name();
    for (int i = 0; i < g.NodeCount(); ++i) {
        EXPECT_EQ(g.Node(i).texture->MonotoneCode(), -1);
        EXPECT_EQ(g.Node(i).texture->Name(), name);
    }
    // The main plane never shares: its tiles keep textures of their own.
    auto* main = static_cast<VirtualImage*>(vp->ItemOf(&base));
    for (int i = 0; i < main->Grid().NodeCount(); ++i) EXPECT_EQ(main->Grid().Node(i).texture->MonotoneCode(), 0);
    vp->DisconnectAll();
}

TEST_F(GLView, UploadsAfterAScrollStayWithinTheBudget)
{
    QImage img(4096, 512, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, (x >> 4) & 255));
    PixelPlane plane;
    QImage2DataStorage<PixelPlane>(plane, img, false, false);
    plane.setProfile(vp->MonitorProfile());
    DataPyramid pyr;
    pyr = plane;
    vp->Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
    vp->SetImagePivotScale(PointT<double>(256, 256), PointT<double>(1, 1), false);
    vp->grabFramebuffer();
    auto* item = static_cast<VirtualImage*>(vp->ItemOf(&pyr));
    cTextureGrid& g = item->Grid();
    g.SetBudget(2);
    uint64_t before = g.UploadCount();
    vp->SetImagePivot(PointT<double>(256 + 3 * 128, 256), false);  // three new tile columns
    vp->grabFramebuffer();
    EXPECT_EQ(g.UploadCount() - before, 2u);
    EXPECT_GT(g.DirtyCount(), 0);
    EXPECT_TRUE(vp->RepaintTimerActive() || vp->AnimationRequests() > 0 || g.DirtyCount() > 0);
    // Later frames finish the queue.
    for (int i = 0; i < 20 && g.DirtyCount() > 0; ++i) vp->grabFramebuffer();
    EXPECT_EQ(g.DirtyCount(), 0);
    // A full change refills every tile in one frame.
    before = g.UploadCount();
    g.MarkFullDirty(0);
    vp->SetFullRedraw();
    vp->grabFramebuffer();
    EXPECT_EQ(g.UploadCount() - before, uint64_t(g.NodeCount()));
    vp->DisconnectAll();
}

TEST_F(GLView, ContextStackCountsNestedUses)
{
    FastViewport other;
    other.resize(64, 64);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.grabFramebuffer();
    OGL::cContext* a = vp->Context();
    OGL::cContext* b = other.Context();
    ASSERT_TRUE(a && b);
    OGL::PushContext(a);
    OGL::PushContext(a);
    EXPECT_EQ(OGL::ActiveContextCount(), 2);
    OGL::PopContext();
    EXPECT_EQ(OGL::GetActiveContext(), a);
    b->DoneCurrent();  // not on top: nothing changes
    EXPECT_EQ(OGL::GetActiveContext(), a);
    OGL::PushContext(b);  // the top context is released first
    EXPECT_EQ(OGL::GetActiveContext(), b);
    EXPECT_EQ(OGL::ActiveContextCount(), 1);
    OGL::PopContext();
    EXPECT_EQ(OGL::GetActiveContext(), nullptr);
}

TEST_F(GLView, OtherThreadsAreRefusedAndScreenIndexesChecked)
{
    MessageCatcher catcher;
    bool result = true;
    std::thread t([&] { result = vp->MakeCurrentGPU(); });
    t.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(catcher.criticals().contains("Attempt call GPU function from other thread\n"));
    catcher.clear();
    EXPECT_EQ(GPUCaps::Get(5), GPUCaps::Get(-1));
    EXPECT_TRUE(catcher.criticals().contains("Invalid screen index: 5, switch to parimary screen\n"));
}

TEST(NativeWindowWidgets, HoldTheViewAndGiveItBack)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    auto* view = new QWidget(&parent);
    {
        DataView::NativeWindowWidget holder(&parent);
        EXPECT_EQ(holder.minimumSize(), QSize(200, 24));
        holder.setStuff(view);
        EXPECT_EQ(view->parentWidget(), &holder);
        holder.resize(300, 120);
        holder.show();
        EXPECT_EQ(view->geometry(), QRect(0, 0, 300, 120));
        holder.dropStuff();
        EXPECT_EQ(view->parentWidget(), &parent);
        holder.setStuff(view);
    }
    EXPECT_EQ(view->parentWidget(), &parent);
}

}  // namespace
