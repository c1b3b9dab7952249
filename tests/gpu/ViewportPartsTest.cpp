// Parts of the view that need no GL context: zoom steps, texture conversions, single-value
// checks, the capability verdict, clip items, decorations, the texture cache entries and the
// selection outline's draw units.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/ProcessingCMM.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/ClipperItem.h"
#include "gpu/Decoration.h"
#include "gpu/GLCommon.h"
#include "gpu/GPUWidget.h"
#include "gpu/ImageScale.h"
#include "gpu/PathOptions.h"
#include "gpu/SelectionDI.h"
#include "gpu/Texture.h"
#include "gpu/TextureGrid.h"
#include "support/MessageCatcher.h"

using namespace Nemro;
using namespace Nemro::GPU;
using namespace Nemro::DataStorage;
using Nemro::TestSupport::MessageCatcher;

namespace {

// Checks the zoom step table and its mapping to a slider position from 0 to 1. The values tested
// include 0.33, 0.5, 0.66, 1.0 and 1.25. Stepping moves to the next entry of the table, and at 64
// and 0.01 it stays where it is.
TEST(ImageScaleSteps, StepsAndSliderPositions)
{
    EXPECT_DOUBLE_EQ(ImageScale(64).ZoomIn(), 64.0);
    EXPECT_DOUBLE_EQ(ImageScale(0.01).ZoomOut(), 0.01);
    EXPECT_DOUBLE_EQ(ImageScale(0.33).ZoomIn(), 0.5);
    EXPECT_DOUBLE_EQ(ImageScale(0.5).ZoomOut(), 0.33);
    // A scale this close to a step counts as being on it. From 0.9995 zooming in therefore skips
    // 1.0 and gives 1.25, and from 1.0005 zooming out gives 0.66. With an exact comparison the
    // first click would change almost nothing on screen.
    EXPECT_DOUBLE_EQ(ImageScale(0.9995).ZoomIn(), 1.25);
    EXPECT_DOUBLE_EQ(ImageScale(1.0005).ZoomOut(), 0.66);
    // Between two steps, zooming goes to the nearest neighbour in the direction asked: 1.1 goes up
    // to 1.25 and down to 1.0.
    EXPECT_DOUBLE_EQ(ImageScale(1.1).ZoomIn(), 1.25);
    EXPECT_DOUBLE_EQ(ImageScale(1.1).ZoomOut(), 1.0);
    EXPECT_DOUBLE_EQ(ImageScale(0.01).AsPos(), 0.0);
    // Scale 1.0 sits in the middle of the slider, and the steps on each side share their half
    // equally. The fraction 7 / 18 is the seventh of nine intervals below 1.0, and 4 / 28 further
    // down is the fourth of fourteen above it.
    EXPECT_NEAR(ImageScale(0.5).AsPos(), 7.0 / 18, 1e-12);
    EXPECT_DOUBLE_EQ(ImageScale(1.0).AsPos(), 0.5);
    EXPECT_NEAR(ImageScale(2.0).AsPos(), 0.5 + 4.0 / 28, 1e-12);
    EXPECT_DOUBLE_EQ(ImageScale(64).AsPos(), 1.0);
    // A scale beyond the largest step is pinned to the end of the slider instead of giving a
    // position above 1.
    EXPECT_DOUBLE_EQ(ImageScale(100).AsPos(), 1.0);
    ImageScale s;
    // Position 0.25 is 4.5 intervals from the left end, so the scale is interpolated between two
    // steps instead of snapping to one of them.
    s.SetByPos(0.25);
    EXPECT_NEAR(double(s), 0.225, 1e-12);
    // The round trip through the slider has to return the scale it started from, also between
    // steps. The tolerance is relative because the scales run from 0.01 to about 64.
    for (double z = 0.01; z <= 64; z *= 1.37) {
        ImageScale r;
        r.SetByPos(ImageScale(z).AsPos());
        EXPECT_NEAR(double(r), z, 1e-9 * z) << z;
    }
}

// Conversions take the destination with its format and pitch in bytes, then the source with its
// size and format. The pitch of 8 is two 4-byte pixels.
TEST(TextureFormats, SizesAlphaAndConversions)
{
    EXPECT_EQ(TexPixelSize(TexNone), 0);
    EXPECT_FALSE(HasTextureAlpha(TexXRGB32));
    EXPECT_TRUE(HasTextureAlpha(TexARGB32));
    const unsigned char grey[2] = {200, 7};
    uint32_t out[2];
    ConvertTexture(out, TexARGB32, 8, grey, SizeT<int>(2, 1), TexGray8);
    // Grey 200 is 0xC8. It is repeated in the three colour bytes and the alpha byte becomes 255.
    EXPECT_EQ(out[0], 0xFFC8C8C8u);
    ConvertTexture(out, TexARGB32, 8, grey, SizeT<int>(2, 1), TexAlpha8);
    // The same byte read as alpha goes to the top byte, and the colour is white.
    EXPECT_EQ(out[0], 0xC8FFFFFFu);
    uint32_t words[2] = {0x00112233u, 0x7F445566u};
    // Source and destination are the same buffer, so the conversion must work in place. The top
    // byte of an XRGB pixel carries no meaning, so 0x00 and 0x7F both become 0xFF.
    ConvertTexture(words, TexARGB32, 8, words, SizeT<int>(2, 1), TexXRGB32);
    EXPECT_EQ(words[0], 0xFF112233u);
    EXPECT_EQ(words[1], 0xFF445566u);
    // 2 x 2 mean without rounding; a single row rounds.
    const unsigned char src[4] = {1, 2, 3, 5};
    unsigned char dst[1] = {0};
    // The four samples add up to 11, and 11 / 4 = 2.75 is cut to 2. In the single row below, 1 + 2
    // = 3 halves to 1.5 and is rounded up, so both calls give 2 by different arithmetic.
    GenMipMap(dst, 1, src, SizeT<int>(2, 2), TexGray8);
    EXPECT_EQ(dst[0], 2);
    GenMipMap(dst, 1, src, SizeT<int>(2, 1), TexGray8);
    EXPECT_EQ(dst[0], 2);
}

// CheckMonotone tells whether a tile can be replaced by one colour. The cases here give 1 for one
// opaque value, -1 for all zero, -2 for zero alpha over varying colour, and 0 for mixed visible
// pixels. The colour comes back through the first argument. No pitch is passed, so the rows must
// be packed.
TEST(TextureFormats, SingleValueCheck)
{
    std::vector<uint32_t> tile(128 * 128, 0);
    // Starts at a value other than the expected 0, so that the check below proves the function
    // wrote it.
    unsigned v = 1;
    auto bytes = [&] { return reinterpret_cast<const unsigned char*>(tile.data()); };
    EXPECT_EQ(CheckMonotone(v, bytes(), SizeT<int>(128, 128), TexARGB32), -1);
    EXPECT_EQ(v, 0u);
    // The index stays below 16384, so the alpha byte is 0 in each pixel while the colours differ.
    // Such a tile is invisible as a whole, and the value reported is white with zero alpha.
    for (size_t i = 0; i < tile.size(); ++i) tile[i] = uint32_t(i & 0xFFFFFF);
    EXPECT_EQ(CheckMonotone(v, bytes(), SizeT<int>(128, 128), TexARGB32), -2);
    EXPECT_EQ(v, 0x00FFFFFFu);
    std::fill(tile.begin(), tile.end(), 0xFF102030u);
    EXPECT_EQ(CheckMonotone(v, bytes(), SizeT<int>(128, 128), TexARGB32), 1);
    EXPECT_EQ(v, 0xFF102030u);
    // One pixel, at column 8 of row 39, differs by the lowest bit of blue. That is enough to make
    // the tile mixed, so the scan may neither sample nor tolerate small differences.
    tile[5000] = 0xFF102031u;
    EXPECT_EQ(CheckMonotone(v, bytes(), SizeT<int>(128, 128), TexARGB32), 0);
    std::vector<unsigned char> g(64, 200);
    EXPECT_EQ(CheckMonotone(v, g.data(), SizeT<int>(8, 8), TexGray8), 1);
    // Grey is widened to the 32-bit form: 200 * 0x010101 is 0xC8C8C8, with opaque alpha on top.
    EXPECT_EQ(v, 0xFF000000u + 200u * 0x010101u);
    std::fill(g.begin(), g.end(), 0);
    EXPECT_EQ(CheckMonotone(v, g.data(), SizeT<int>(8, 8), TexAlpha8), -1);
    std::fill(g.begin(), g.end(), 255);
    EXPECT_EQ(CheckMonotone(v, g.data(), SizeT<int>(8, 8), TexAlpha8), 1);
    // Full coverage in an alpha tile is reported as opaque black, whereas ConvertTexture pairs
    // alpha with white.
    EXPECT_EQ(v, 0xFF000000u);
}

// Goes from the search for one extension name to the verdict on a whole set of capabilities. The
// verdict fills two texts, one for the user and one for the log.
TEST(GLCapabilities, ExtensionWordsAndVerdicts)
{
    MessageCatcher catcher;
    // Names are compared as whole words. GL_ARB_multitexture is a prefix of the listed
    // GL_ARB_multitextureX and must not count as found.
    EXPECT_FALSE(OGL::HasExtention("GL_ARB_multitexture", "GL_ARB_multitextureX GL_EXT_bgra", true));
    EXPECT_TRUE(OGL::HasExtention("GL_EXT_bgra", "GL_ARB_multitextureX GL_EXT_bgra", true));
    // A null extension list is accepted and means that nothing is supported. The miss is reported
    // as a critical message, which the next check reads.
    EXPECT_FALSE(OGL::HasExtention("GL_EXT_bgra", nullptr, false));
    EXPECT_TRUE(catcher.criticals().join("").contains("OGL extention 'GL_EXT_bgra' not found"));

    // Everything the verdict needs is present except texture size and texture units, so the
    // messages below can be traced to these two values.
    GPUCaps caps;
    caps.state = 1;
    caps.version = "2.1";
    caps.vendor = "V";
    caps.renderer = "R";
    caps.maxTextureSize = 64;
    caps.textureUnits = 1;
    caps.formatSupported[TexARGB32] = true;
    const unsigned wanted = 0x2018681u;
    // The extensions found are set to exactly the wanted bits, so no extension can be the cause of
    // the refusal.
    caps.extensions = OGL::Extensions(OGL::eExtensions(wanted));
    QString user, log;
    EXPECT_FALSE(EvaluateDrawCaps(caps, true, wanted, user, log));
    EXPECT_TRUE(user.contains(" Too small texture size: 64x64\n"));
    EXPECT_TRUE(user.contains(" Not enough blend stages: 1\n"));
    EXPECT_TRUE(log.contains(" Not enough blend stages: 1\n"));
    EXPECT_FALSE(user.contains("NEMRO.log"));  // every wanted extension exists: no support request
    // Raising the two limits alone turns the verdict to true, with everything else left as it was.
    caps.maxTextureSize = 2048;
    caps.textureUnits = 4;
    EXPECT_TRUE(EvaluateDrawCaps(caps, true, wanted, user, log));

    GPUCaps generic;
    // The renderer name is matched without regard to case. For this renderer formats 0 to 2 are
    // withdrawn, while others such as 3 and 7 stay usable.
    generic.renderer = "gEnErIc";
    std::fill(std::begin(generic.formatSupported), std::end(generic.formatSupported), true);
    ApplyRendererQuirks(generic);
    EXPECT_FALSE(generic.formatSupported[0] || generic.formatSupported[1] || generic.formatSupported[2]);
    EXPECT_TRUE(generic.formatSupported[3] && generic.formatSupported[7]);

    // Capabilities left at their defaults give the message that no accelerator was found, this
    // time together with the request that names the log file.
    GPUCaps none;
    EXPECT_FALSE(EvaluateDrawCaps(none, false, wanted, user, log));
    EXPECT_TRUE(user.startsWith("No graphic 3d accelerator has been found.\n"));
    EXPECT_TRUE(user.contains("NEMRO.log"));
}

// CheckDepthStencil adjusts the display mode in place. Each row gives the bits requested, the bits
// expected afterwards and the message, where a null message means that the adjustment must be
// silent.
TEST(GLContexts, DepthAndStencilRequests)
{
    MessageCatcher catcher;
    // A depth of -1 takes the colour depth: 16 with 16 bits and 24 with 24. A depth of 0 stays 0.
    // An explicit 24 with 16-bit colour is lowered to 16 and reported, and so is a stencil of 12,
    // which becomes 8. A stencil of -1 becomes 0.
    struct Case {
        int colour, depth, stencil;
        int wantColour, wantDepth, wantStencil;
        const char* log;
    } const cases[] = {
        {8, 0, 0, 16, 0, 0, nullptr},
        {16, -1, -1, 16, 16, 0, nullptr},
        {16, 24, 0, 16, 16, 0, "Change Z-Buffer from 24 to 16 depth\n"},
        {24, -1, 12, 24, 24, 8, "Change S-Buffer from 12 to 8 depth\n"},
    };
    for (const Case& c : cases) {
        // The catcher collects messages across rows, so it is emptied first. Otherwise a silent
        // row placed after a reporting one would fail.
        catcher.clear();
        sDisplayMode m;
        m.colorBits = c.colour;
        m.depthBits = c.depth;
        m.stencilBits = c.stencil;
        OGL::CheckDepthStencil(m);
        EXPECT_EQ(m.colorBits, c.wantColour);
        EXPECT_EQ(m.depthBits, c.wantDepth);
        EXPECT_EQ(m.stencilBits, c.wantStencil);
        if (c.log) EXPECT_TRUE(catcher.criticals().contains(c.log)) << c.log;
        else EXPECT_TRUE(catcher.criticals().isEmpty());
    }
}

// Follows one decoration through being drawn, updated and hidden. The area drawn last has to be
// remembered, because after hiding it is the area that must be painted over once.
TEST(Decorations, DirtyAreasAreAlignedAndRepaintedOnceWhenHidden)
{
    Decoration deco;
    deco.BeginConstruct(2, 1.0f, true, 4);
    deco.DrawArea(3.2, 3.2, 7.7, 7.7, true, true, 1);  // bounds 3.2 .. 8.7
    deco.EndConstruct();
    std::vector<bool> repaints;
    // Connected before SetConnected, so a repaint sent by attaching would be counted too. The size
    // check further down shows that none is.
    QObject::connect(&deco, &Decoration::Repaint, [&](bool full) { repaints.push_back(full); });
    deco.SetConnected(true);
    tRegion<int> dirty;
    int requests = 0;
    const RectT<int> view(0, 0, 100, 100);
    EXPECT_TRUE(deco.AddDirtyBackgroundGPU(nullptr, dirty, view, false, requests));
    // The bounds 3.2 .. 8.7 grow outwards to multiples of 8, so 3.2 goes down to 0 and 8.7 up to
    // 16.
    EXPECT_EQ(deco.LastDrawnArea(), RectT<int>(0, 0, 16, 16));
    EXPECT_EQ(dirty.BoundsBox(), RectT<int>(0, 0, 16, 16));
    // An ordinary area asks for no animation, so the counter passed by reference is left at 0.
    EXPECT_EQ(requests, 0);
    deco.BeginUpdate();
    deco.EndUpdate();
    ASSERT_EQ(repaints.size(), 1u);
    EXPECT_FALSE(repaints[0]);  // drawn before: no full redraw needed
    // The item is no longer visible, yet its next query still returns the old 0 .. 16 square so
    // that the background there is restored. That query also clears the memory, and the one after
    // it returns false and adds nothing.
    deco.SetVisible(false);
    tRegion<int> again;
    EXPECT_TRUE(deco.AddDirtyBackgroundGPU(nullptr, again, view, false, requests));
    EXPECT_EQ(again.BoundsBox(), RectT<int>(0, 0, 16, 16));
    // A fresh region for each query, so that what it holds afterwards came from that call alone.
    tRegion<int> none;
    EXPECT_FALSE(deco.AddDirtyBackgroundGPU(nullptr, none, view, false, requests));
    EXPECT_TRUE(none.isEmpty());
    // Ants shapes ask for animation frames.
    Decoration ants;
    ants.BeginConstruct(8, 1.0f, true, 3);
    ants.DrawLine(0, 0, 20, 0, true, 1);
    ants.DrawLine(0, 5, 20, 5, true, 2);
    ants.EndConstruct();
    tRegion<int> d2;
    // The counter rises per shape and not per decoration: two lines give 2.
    int anim = 0;
    ants.AddDirtyBackgroundGPU(nullptr, d2, view, false, anim);
    EXPECT_EQ(anim, 2);
}

// Covers the signals sent while a clip item is built and the part of the view it makes dirty, for
// a clip that keeps its area, one that cuts it out, and one with no area.
TEST(ClipItems, BoundsAreasAndSignals)
{
    ClipperItem clip;
    int invalidations = 0;
    QObject::connect(&clip, &ClipperItem::Invalidate, [&] { ++invalidations; });
    clip.BeginConstruct(true);
    // The corners given are inclusive pixels, so 10 .. 19 becomes the half-open bounds 10 .. 20
    // checked below.
    clip.SetArea(10, 10, 19, 19);
    clip.SetTransform(tAffineTransform<double>());
    // Changes between BeginConstruct and EndConstruct are silent. The closing call sends a single
    // Invalidate for both the area and the transform.
    EXPECT_EQ(invalidations, 0);
    clip.EndConstruct();
    EXPECT_EQ(invalidations, 1);
    EXPECT_EQ(clip.LocalBounds(), RectT<double>(10, 10, 20, 20));
    RectT<int> dirty;
    clip.GetDirtyBackground(dirty, RectT<int>(0, 0, 100, 100));
    // Aligned outwards to multiples of 8 as for decorations: 10 goes down to 8 and 20 up to 24.
    EXPECT_EQ(dirty, RectT<int>(8, 8, 24, 24));

    ClipperItem cut;
    // With false the area is cut out, so what lies outside it is affected as well and the whole
    // view becomes dirty.
    cut.BeginConstruct(false);
    cut.SetArea(10, 10, 19, 19);
    cut.EndConstruct();
    RectT<int> whole;
    cut.GetDirtyBackground(whole, RectT<int>(0, 0, 100, 100));
    EXPECT_EQ(whole, RectT<int>(0, 0, 100, 100));

    // An item that was never constructed has no area and must leave the rectangle empty, not
    // report the whole view.
    ClipperItem empty;
    RectT<int> nothing;
    empty.GetDirtyBackground(nothing, RectT<int>(0, 0, 100, 100));
    EXPECT_TRUE(nothing.isEmpty());
}

// A decoration's meta-object answers the draw-item interface's name with that part of it (the
// base is named unqualified in the class declaration for that).
TEST(Decorations, MetaCastAnswersTheDrawItemInterface)
{
    Decoration deco;
    QObject* object = &deco;
    // The cast to DrawItemGPU comes before the one to void, so the pointer is adjusted to that
    // base. Comparing the addresses shows that qt_metacast makes the same adjustment.
    EXPECT_EQ(object->qt_metacast("DrawItemGPU"), static_cast<void*>(static_cast<DrawItemGPU*>(&deco)));
    // The two bases lie at different addresses. An answer that merely returned the object itself
    // would therefore be noticed, and calling through it would use the wrong part of the object.
    EXPECT_NE(object->qt_metacast("DrawItemGPU"), static_cast<void*>(object));
    // A name the class does not implement gives null.
    EXPECT_EQ(object->qt_metacast("WorkJobContext"), nullptr);
}

// The decoration holds a plain pointer to its clip item. When the item is deleted first, the
// pointer must be reset, or later drawing and hit tests would read freed memory.
TEST(Decorations, ClipItemDestroyedWhileAttachedDetachesItself)
{
    MessageCatcher catcher;
    Decoration deco;
    deco.BeginConstruct(2, 1.0f, true, 4);
    deco.DrawArea(0, 0, 9, 9, true, true, -1);
    deco.EndConstruct();
    // Allocated on the heap so that the test can destroy it while the decoration is still alive.
    auto* clip = new ClipperItem;
    clip->BeginConstruct(true);
    clip->SetArea(0, 0, 4, 4);
    clip->EndConstruct();
    deco.SetClipperItem(clip);
    EXPECT_EQ(deco.ClipperItem(), clip);
    delete clip;
    EXPECT_EQ(deco.ClipperItem(), nullptr);
    // The point (8, 8) is outside the clip's 0 .. 5 square but inside the decoration's 0 .. 10, so
    // the answer comes from the area alone.
    EXPECT_EQ(deco.HitTest(PointT<double>(8, 8), 0), std::vector<int>{-1});
}

// Each shape has its own negative id, and the shapes lie far enough apart that a hit names one of
// them. The pairs of points bracket the exact reach of a hit.
TEST(Decorations, ShapeBoundsAndHitTests)
{
    Decoration deco;
    deco.BeginConstruct(2, 1.0f, true, 4);
    const PointT<double> dot(5, 5);
    deco.DrawDots(&dot, 1, true, -3);
    deco.DrawLine(0, 40, 10, 40, true, -4);
    deco.DrawArea(0, 60, 9, 69, false, true, -5);
    deco.DrawPie(PointT<double>(100, 100), 10, 0.0, 0, M_PI, true, true, -6);
    deco.EndConstruct();
    // A dot at 5 has bounds two units wide, centred on 5.5, the middle of that pixel.
    EXPECT_EQ(deco.Shape(0)->Bounds(), RectT<double>(4.5, 4.5, 6.5, 6.5));
    // With a tolerance of 1 a hit reaches 1.5 beyond the bounds: 6.5 + 1.5 = 8.0 still hits the
    // dot and 8.2 does not. For the area the same margin gives 10 + 1.5 = 11.5. For the line the
    // limit is 2.5 below its y of 40.
    EXPECT_EQ(deco.HitTest(PointT<double>(8.0, 5), 1), std::vector<int>{-3});
    EXPECT_TRUE(deco.HitTest(PointT<double>(8.2, 5), 1).empty());
    EXPECT_EQ(deco.HitTest(PointT<double>(5, 42.5), 1), std::vector<int>{-4});
    EXPECT_TRUE(deco.HitTest(PointT<double>(5, 42.6), 1).empty());
    EXPECT_EQ(deco.HitTest(PointT<double>(11.5, 65), 1), std::vector<int>{-5});
    EXPECT_TRUE(deco.HitTest(PointT<double>(11.6, 65), 1).empty());
    // A pie of ratio 0 is degenerate: no interior, its outline is the flat diameter.
    const RectT<double> pb = deco.Shape(3)->Bounds();
    EXPECT_FALSE(pb.isEmpty());
    // With ratio 0 the height collapses, and a division by it would give infinite or NaN bounds
    // that spoil later region arithmetic.
    EXPECT_TRUE(std::isfinite(pb.bottom));
    EXPECT_TRUE(deco.HitTest(PointT<double>(100, 100), 0).empty());
    // The diameter runs from 90 to 110 at y 100, so x 95 lies on the outline. The centre lies on
    // it too but is not hit in the line above, where the tolerance is 0.
    EXPECT_EQ(deco.HitTest(PointT<double>(95, 100), 1), std::vector<int>{-6});
}

TEST(Decorations, RepaintAndVisibility)
{
    Decoration deco;
    std::vector<bool> repaints;
    QObject::connect(&deco, &Decoration::Repaint, [&](bool full) { repaints.push_back(full); });
    deco.BeginConstruct(2, 1.0f, true, 4);
    // The line is created invisible, so the decoration shows nothing until UpdateVisible turns it
    // on.
    deco.DrawLine(0, 0, 10, 0, false, 1);
    deco.EndConstruct();
    EXPECT_FALSE(deco.IsShown());
    deco.SetConnected(true);
    // Several changes between BeginUpdate and EndUpdate are gathered into one Repaint signal.
    deco.BeginUpdate();
    deco.UpdateVisible(1, true);
    // The only shape here has id 1, so this update for id 2 matches nothing and must not disturb
    // the batch.
    deco.UpdateLine(2, 0, 0, 5, 5);
    deco.EndUpdate();
    EXPECT_TRUE(deco.IsShown());
    ASSERT_EQ(repaints.size(), 1u);
    EXPECT_TRUE(repaints[0]);  // never drawn yet: a full repaint
}

// The bounds follow the shapes' geometry whenever they are asked for: after a geometry update
// that no EndUpdate closed (the crop editor resizes its frame so and then moves it), and after
// a query made between BeginUpdate and EndUpdate.
TEST(Decorations, BoundsFollowGeometryUpdates)
{
    Decoration deco;
    deco.BeginConstruct(2, 1.0f, true, 4);
    // Inclusive corners 0 .. -1 describe an area without pixels, the starting state of a frame
    // that gets its size later.
    deco.DrawArea(0, 0, -1, -1, false, true, -1);
    deco.EndConstruct();
    EXPECT_TRUE(deco.ScreenBounds().isEmpty());

    // The inclusive corners give a frame of 100 by 50, and the translation moves it to 10 .. 110
    // by 20 .. 70. No batch is open, so nothing but the update itself can mark the old empty
    // bounds as outdated.
    deco.UpdateArea(-1, 0, 0, 99, 49, false);
    deco.SetTransform(DAffineTransform::translation(10, 20));
    EXPECT_EQ(deco.ScreenBounds(), RectT<double>(10, 20, 110, 70));
    EXPECT_EQ(deco.HitTest(PointT<double>(109, 45), 1), std::vector<int>{-1});

    // The hit test inside the batch makes the decoration work out its bounds before EndUpdate.
    // Closing the batch afterwards must still leave the bounds of the frame now 200 wide.
    deco.BeginUpdate();
    deco.UpdateArea(-1, 0, 0, 199, 49, false);
    (void)deco.HitTest(PointT<double>(50, 45), 1);
    deco.EndUpdate();
    EXPECT_EQ(deco.LocalBounds(), RectT<double>(0, 0, 200, 50));
    EXPECT_EQ(deco.ScreenBounds(), RectT<double>(10, 20, 210, 70));
    // Screen x 209 is local x 199, which only the widened frame contains. Hit tests therefore have
    // to use the new bounds too.
    EXPECT_EQ(deco.HitTest(PointT<double>(209, 45), 1), std::vector<int>{-1});
}

// A CMYK image without a profile, shown with no display profile, is converted through the
// default profiles rather than read as if it had red, green and blue channels.
TEST(TextureCacheEntries, CmykWithoutProfilesUsesTheDefaults)
{
    const PixelFormat cmyk({Cyan, Magenta, Yellow, Black}, TypeUInt8);
    DataPyramid pyramid(cmyk, SizeT<int>(8, 4), ProfilePtr());
    const unsigned char a[4] = {10, 200, 30, 0}, b[4] = {250, 20, 0, 60};
    // The left and right halves hold different inks, so the comparison below covers two colours
    // from one request.
    fill(pyramid, tRegion<int>(RectT<int>(0, 0, 4, 4)), a, cmyk);
    fill(pyramid, tRegion<int>(RectT<int>(4, 0, 8, 4)), b, cmyk);
    SmartPtr<cTextureGrid::sCacheEntry> entry(
        new cTextureGrid::sCacheEntry(&pyramid, ChannelSet{Cyan, Magenta, Yellow, Black}, SmartPtr<CMM::cProfile>()));
    ASSERT_EQ(entry->format, TexXRGB32);
    // In these tests mode 1 goes with entries that convert colours through a profile, as opposed
    // to the direct copies tested further down.
    ASSERT_EQ(entry->mode, 1);
    // A pattern whose top byte is not 255, so a pixel the conversion never reached fails the alpha
    // check.
    std::vector<uint32_t> out(32, 0xDEADBEEFu);
    // The arguments are the pyramid level, the area, the output and its pitch in bytes: 8 pixels
    // of 4 bytes make 32.
    ASSERT_TRUE(entry->GetData(0, RectT<int>(0, 0, 8, 4), out.data(), 32));
    // The reference conversion names the default profiles explicitly. Its output order of blue,
    // green, red matches the texture word, whose lowest byte is blue.
    const auto proc = CMM::GetProcessingCMM(cmyk, CMM::ManagerCMM_Profile()->Get("*CMYK"), PixelFormat({Blue, Green, Red}, TypeUInt8),
                                       CMM::ManagerCMM_Profile()->Get("*sRGB"), CMM::icRenderingIntent(0xFFFFFFFF),
                                       CMM::icRenderingIntent(0xFFFFFFFF), QFlags<CMM::eXForm_Flags>(0xFFFFFFFF));
    ASSERT_TRUE(proc);
    for (const unsigned char* px : {a, b}) {
        unsigned char bgr[3];
        proc->Process(px, bgr, 1);
        // Pixel 0 lies in the left half and pixel 7 in the right half of the first row.
        const uint32_t got = out[px == a ? 0 : 7];
        EXPECT_EQ(got >> 24, 255u);
        // One step of difference is allowed, since the entry may round differently from a direct
        // conversion.
        EXPECT_NEAR(int(got & 0xFF), bgr[0], 1);
        EXPECT_NEAR(int((got >> 8) & 0xFF), bgr[1], 1);
        EXPECT_NEAR(int((got >> 16) & 0xFF), bgr[2], 1);
    }
}

// The converted pixels are kept, and a change of the source reconverts exactly the changed part.
TEST(TextureCacheEntries, ConvertedPixelsFollowChanges)
{
    const PixelFormat cmyk({Cyan, Magenta, Yellow, Black}, TypeUInt8);
    DataPyramid pyramid(cmyk, SizeT<int>(130, 70), ProfilePtr());
    const unsigned char a[4] = {0, 0, 0, 0}, b[4] = {255, 0, 0, 0};
    fill(pyramid, tRegion<int>(RectT<int>(0, 0, 130, 70)), a, cmyk);
    SmartPtr<cTextureGrid::sCacheEntry> entry(
        new cTextureGrid::sCacheEntry(&pyramid, ChannelSet{Cyan, Magenta, Yellow, Black}, SmartPtr<CMM::cProfile>()));
    ASSERT_EQ(entry->mode, 1);
    // The converted pixels live in this member, which has its own levels and its own dirty region
    // for each.
    ASSERT_TRUE(entry->processed);
    std::vector<uint32_t> first(130 * 70), second(130 * 70);
    ASSERT_TRUE(entry->GetData(0, RectT<int>(0, 0, 130, 70), first.data(), 130 * 4));
    // Reading the whole level converts it all, so nothing is left dirty. The second read can then
    // change pixels only through the update that follows.
    EXPECT_TRUE(entry->processed->level(0).dirty.isEmpty());
    int change = 0;
    // The entry does not listen to the pyramid by itself here. The handler passes the change id
    // on, and without that step the second read would return the old pixels.
    QObject::connect(&pyramid, &DataPyramid::Updated, [&](int id) {
        change = id;
        entry->SourcePartialDirty(id);
    });
    fill(pyramid, tRegion<int>(RectT<int>(100, 10, 101, 11)), b, cmyk);
    // The fill alone does not send the signal. NotifyChanges sends it, and the handler runs before
    // the second read.
    pyramid.NotifyChanges();
    ASSERT_NE(change, 0);
    ASSERT_TRUE(entry->GetData(0, RectT<int>(0, 0, 130, 70), second.data(), 130 * 4));
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) {
            const size_t i = size_t(y) * 130 + x;
            // The first differing pixel outside the changed one ends the test, so a failure prints
            // one position and not thousands.
            if (x == 100 && y == 10) EXPECT_NE(second[i], first[i]);
            else ASSERT_EQ(second[i], first[i]) << x << "," << y;
        }
    // The cyan pixel shows darker red than the white paper.
    EXPECT_LT((second[10 * 130 + 100] >> 16) & 255, (first[0] >> 16) & 255);
}

// The same comparison as for CMYK, with the default Lab profile as the source. The last pixel is
// read, so the conversion has to reach the end of the row.
TEST(TextureCacheEntries, LabWithoutProfileUsesTheDefaults)
{
    const PixelFormat lab({L, A, B}, TypeUInt8);
    DataPyramid pyramid(lab, SizeT<int>(4, 1), ProfilePtr());
    const unsigned char px[3] = {180, 100, 160};
    fill(pyramid, tRegion<int>(RectT<int>(0, 0, 4, 1)), px, lab);
    SmartPtr<cTextureGrid::sCacheEntry> entry(
        new cTextureGrid::sCacheEntry(&pyramid, ChannelSet{L, A, B}, SmartPtr<CMM::cProfile>()));
    ASSERT_EQ(entry->format, TexXRGB32);
    ASSERT_TRUE(entry->processor);
    uint32_t out[4];
    ASSERT_TRUE(entry->GetData(0, RectT<int>(0, 0, 4, 1), out, 16));
    const auto proc = CMM::GetProcessingCMM(lab, CMM::ManagerCMM_Profile()->Get("*Lab"), PixelFormat({Blue, Green, Red}, TypeUInt8),
                                       CMM::ManagerCMM_Profile()->Get("*sRGB"), CMM::icRenderingIntent(0xFFFFFFFF),
                                       CMM::icRenderingIntent(0xFFFFFFFF), QFlags<CMM::eXForm_Flags>(0xFFFFFFFF));
    ASSERT_TRUE(proc);
    unsigned char bgr[3];
    proc->Process(px, bgr, 1);
    EXPECT_NEAR(int(out[3] & 0xFF), bgr[0], 1);
    EXPECT_NEAR(int((out[3] >> 8) & 0xFF), bgr[1], 1);
    EXPECT_NEAR(int((out[3] >> 16) & 0xFF), bgr[2], 1);
    EXPECT_EQ(out[3] >> 24, 255u);
}

// One ink channel is shown as grey on white paper: full ink 65535 gives 0 and no ink gives 255. No
// colour conversion is involved, which DirectCopy confirms, although the 16-bit samples are still
// reduced to 8 bits and inverted.
TEST(TextureCacheEntries, SingleInkShowsInverted)
{
    const PixelFormat cmyk({Cyan, Magenta, Yellow, Black}, TypeUInt16);
    DataPyramid pyramid(cmyk, SizeT<int>(2, 1), ProfilePtr());
    const uint16_t full[4] = {65535, 0, 0, 0}, none[4] = {0, 0, 0, 0};
    fill(pyramid, tRegion<int>(RectT<int>(0, 0, 1, 1)), full, cmyk);
    fill(pyramid, tRegion<int>(RectT<int>(1, 0, 2, 1)), none, cmyk);
    SmartPtr<cTextureGrid::sCacheEntry> entry(
        new cTextureGrid::sCacheEntry(&pyramid, ChannelSet{Cyan}, SmartPtr<CMM::cProfile>()));
    ASSERT_EQ(entry->format, TexGray8);
    EXPECT_TRUE(entry->DirectCopy());
    // Filled with 7, which is neither of the expected results, so a pixel that was not written is
    // noticed.
    unsigned char out[2] = {7, 7};
    ASSERT_TRUE(entry->GetData(0, RectT<int>(0, 0, 2, 1), out, 2));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 255);
}

TEST(TextureCacheEntries, SingleFloatInkReadsNaNAsNoInk)
{
    // Float inks outside 0..1, infinite and NaN: NaN shows as no ink (white), the rest as the
    // nearest end.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Both signs of NaN are tried, because a comparison with NaN is false either way and the sign
    // must not decide the result. For 0.5 the inverted value is 127.5, shown as 128.
    const float inks[6] = {nan, -nan, 0.5f, 2.0f, -inf, inf};
    const unsigned char expected[6] = {255, 255, 128, 0, 255, 0};
    const PixelFormat cmyk({Cyan, Magenta, Yellow, Black}, TypeFloat);
    DataPyramid pyramid(cmyk, SizeT<int>(6, 1), ProfilePtr());
    for (int x = 0; x < 6; ++x) {
        // The value under test goes into Cyan, the only channel the entry shows.
        const float f[4] = {inks[x], 0, 0, 0};
        fill(pyramid, tRegion<int>(RectT<int>(x, 0, x + 1, 1)), f, cmyk);
    }
    SmartPtr<cTextureGrid::sCacheEntry> entry(
        new cTextureGrid::sCacheEntry(&pyramid, ChannelSet{Cyan}, SmartPtr<CMM::cProfile>()));
    ASSERT_EQ(entry->format, TexGray8);
    unsigned char out[6] = {7, 7, 7, 7, 7, 7};
    ASSERT_TRUE(entry->GetData(0, RectT<int>(0, 0, 6, 1), out, 6));
    for (int x = 0; x < 6; ++x) EXPECT_EQ(int(out[x]), int(expected[x])) << x;
}

// Red without green and blue cannot be shown. The entry is still constructed, with format TexNone
// and a critical message, so callers have to check the format before asking for data.
TEST(TextureCacheEntries, UnsupportedChannelSets)
{
    MessageCatcher catcher;
    DataPyramid pyramid(PixelFormat({Red, Mask}, TypeUInt8), SizeT<int>(4, 4), ProfilePtr());
    SmartPtr<cTextureGrid::sCacheEntry> entry(
        new cTextureGrid::sCacheEntry(&pyramid, ChannelSet{Red}, SmartPtr<CMM::cProfile>()));
    EXPECT_EQ(entry->format, TexNone);
    EXPECT_TRUE(catcher.criticals().contains("Unsupported channel set format\n"));
    DataPyramid mask(PixelFormat({Mask}, TypeUInt8), SizeT<int>(4, 4), ProfilePtr());
    // An empty channel set on a pyramid that holds just a mask is valid: the mask becomes an alpha
    // texture.
    SmartPtr<cTextureGrid::sCacheEntry> m(new cTextureGrid::sCacheEntry(&mask, ChannelSet{}, SmartPtr<CMM::cProfile>()));
    EXPECT_EQ(m->format, TexAlpha8);
    EXPECT_TRUE(m->DirectCopy());
}

}  // namespace

namespace {

// A mask of `n` separate 2 x 2 squares, four pixels apart, twenty to a row.
DataChannel squares(int n)
{
    // Rounds up to whole rows: 101 squares need (101 + 19) / 20 = 6 rows.
    const int rows = (n + 19) / 20;
    DataChannel c(SizeT<int>(80, rows * 4), TypeUInt8);
    const uint8_t zero = 0, full = 255;
    c.fillRect(RectT<int>(0, 0, 80, rows * 4), &zero);
    for (int i = 0; i < n; ++i) {
        // The offset of 1 leaves a free pixel around each square, so neighbours are two pixels
        // apart and none touches the edge of the mask. Each square is thus traced as an outline of
        // its own.
        const int x = (i % 20) * 4 + 1, y = (i / 20) * 4 + 1;
        c.fillRect(RectT<int>(x, y, x + 2, y + 2), &full);
    }
    return c;
}

tAffineTransform<double> scaled(double s) { return tAffineTransform<double>(s, 0, 0, s, 0, 0); }

}  // namespace

TEST(SelectionOutline, FiftyPolylinesOrMoreAreMergedIntoFiftyShapesOfSegments)
{
    int pointsPerSquare = 0;
    // The 49 case must come first, because it measures the number of points per square that the
    // two merged cases rely on.
    for (int n : {49, 50, 101}) {
        SCOPED_TRACE(n);
        const DataChannel mask = squares(n);
        cVectorSelection outline;
        ASSERT_TRUE(outline.Init(&mask));
        ASSERT_EQ(outline.GroupCount(), n);
        const RectT<int> all(0, 0, mask.width(), mask.height());
        outline.Transform(all, all, scaled(1));
        const std::vector<cVectorSelection::sShape> shapes(outline.begin(), outline.end());
        if (n == 49) {
            ASSERT_EQ(shapes.size(), 49u);
            pointsPerSquare = int(shapes[0].strip.size());
            ASSERT_GE(pointsPerSquare, 4);
            for (const auto& sh : shapes) {
                // Below fifty each outline keeps its own shape with a connected strip, and the
                // segment list stays empty.
                EXPECT_EQ(sh.flags, 1);
                EXPECT_EQ(int(sh.strip.size()), pointsPerSquare);
                EXPECT_TRUE(sh.segments.empty());
            }
            continue;
        }
        ASSERT_EQ(shapes.size(), 50u);
        // Rounds up, so that fifty shapes are enough for all outlines: 101 outlines give (101 +
        // 49) / 50 = 3 per shape.
        const int per = (n + 49) / 50;
        for (int k = 0; k < 50; ++k) {
            // For 101 outlines shapes 0 to 32 take three each, shape 33 takes the remaining two,
            // and shapes 34 to 49 take none. The clamp to 0 is for those last ones, where the
            // difference is negative.
            const int covered = std::max(0, std::min(n, k * per + per) - k * per);
            EXPECT_TRUE(shapes[size_t(k)].strip.empty());
            // A strip of p points has p - 1 lines, and a segment list stores both ends of each. A
            // square with 5 points would therefore give 8 entries.
            EXPECT_EQ(int(shapes[size_t(k)].segments.size()), covered * 2 * (pointsPerSquare - 1)) << k;
            // The number of shapes stays at fifty even when some are left over. Those have flags 0
            // and empty bounds, so they draw nothing.
            EXPECT_EQ(shapes[size_t(k)].flags, covered > 0 ? 1 : 0) << k;
            EXPECT_EQ(shapes[size_t(k)].bounds.isEmpty(), covered == 0) << k;
        }
    }
}

TEST(SelectionOutline, SmallScalesDrawTheSimplifiedPolylines)
{
    // A staircase triangle: many corners that the simplified form leaves out.
    DataChannel mask(SizeT<int>(64, 64), TypeUInt8);
    const uint8_t zero = 0, full = 255;
    mask.fillRect(RectT<int>(0, 0, 64, 64), &zero);
    // Row y is filled over y - 4 pixels, so each row is one pixel longer than the one above and
    // adds a corner on the slanted side.
    for (int y = 4; y < 60; ++y) mask.fillRect(RectT<int>(4, y, 4 + (y - 4), y + 1), &full);
    std::vector<Vectorizer::sSegment> segments;
    Vectorizer::Make(mask, RectT<int>(0, 0, 64, 64), 127, segments);
    std::vector<Vectorizer::sPolyPoint> full_, simplified;
    const int count = Vectorizer::PolylineSegments(segments, full_);
    const int simplifiedCount = Vectorizer::Simplify(simplified, full_, count);
    // Without a real reduction here the point counts below could not tell the two forms apart.
    ASSERT_LT(simplified.size(), full_.size());

    cVectorSelection outline;
    ASSERT_TRUE(outline.Init(&mask));
    const RectT<int> all(0, 0, 64, 64);
    // Counts strip points alone, which is enough because this mask gives far fewer than fifty
    // outlines and nothing is merged.
    auto stripPoints = [&] {
        size_t points = 0;
        for (const auto& sh : outline) points += sh.strip.size();
        return points;
    };
    outline.Transform(all, all, scaled(0.5));
    EXPECT_FALSE(outline.SimplifiedInUse());
    // One list entry per polyline does not become a drawn point, hence the count is subtracted.
    EXPECT_EQ(stripPoints(), full_.size() - size_t(count));
    outline.Transform(all, all, scaled(0.25));
    EXPECT_TRUE(outline.SimplifiedInUse());
    EXPECT_EQ(outline.GroupCount(), simplifiedCount);
    EXPECT_EQ(stripPoints(), simplified.size() - size_t(simplifiedCount));
    // Returning to the larger scale brings the full form back without another Init, so both forms
    // have to be kept.
    outline.Transform(all, all, scaled(0.5));
    EXPECT_FALSE(outline.SimplifiedInUse());
    EXPECT_EQ(stripPoints(), full_.size() - size_t(count));
}

// An outline image shape made from a part of a plane that also holds user channels traces the
// mask of that part (the temporary pyramid takes the channels a pyramid can hold).
TEST(Decorations, OutlineOfAPartOfAPlaneWithUserChannels)
{
    PixelPlane plane(ChannelSet{Selection, UserType0}, TypeUInt8, SizeT<int>(16, 16));
    const uint8_t zero = 0, full = 255;
    // The two channels are filled one at a time, each through a format that names just that
    // channel.
    fill(plane, RectT<int>(0, 0, 16, 16), &zero, PixelFormat({Selection}, TypeUInt8));
    fill(plane, RectT<int>(0, 0, 16, 16), &zero, PixelFormat({UserType0}, TypeUInt8));
    fill(plane, RectT<int>(4, 4, 12, 12), &full, PixelFormat({Selection}, TypeUInt8));
    Decoration deco;
    deco.BeginConstruct(8, 1.0f, true, 3);
    deco.DrawImage(plane, RectT<int>(2, 2, 14, 14), PointT<double>(0, 0), true, 1);
    deco.EndConstruct();
    // The bounds are those of the part, 14 - 2 = 12 on each side and moved to the origin. They are
    // not those of the selected square inside it, which would be 2 .. 10.
    EXPECT_EQ(deco.LocalBounds(), RectT<double>(0, 0, 12, 12));
}

// The upload budget: tiles per 33 ms of fill time, clamped to 5 .. 500, raised at once and
// lowered halfway only when the rate measured is at least half of it.
TEST(TextureGridBudget, MeasuredAndAdapted)
{
    // The rate is 60 * 33333 / 100000 = 19.99, cut to 19.
    EXPECT_EQ(cTextureGrid::FirstBudget(60, 100000), 19);  // 60 tiles in 100 ms
    EXPECT_EQ(cTextureGrid::FirstBudget(60, 33333), -1);   // too quick to measure
    // At 33334 microseconds the measurement counts. The rate of 999 is clamped to 500, and in the
    // next line a rate of 1 is raised to 5.
    EXPECT_EQ(cTextureGrid::FirstBudget(1000, 33333 + 1), 500);
    EXPECT_EQ(cTextureGrid::FirstBudget(2, 33334), 5);
    // All rows start from a budget of 40. A rate of 60 is taken at once, and 30 gives (40 + 30) /
    // 2 = 35. A rate of 20 is exactly half and still lowers the budget to 30, while 19 is below
    // half and leaves it at 40.
    struct Case {
        int rate, budget;
    } const cases[] = {{30, 35}, {10, 40}, {60, 60}, {40, 40}, {20, 30}, {19, 40}};
    for (const Case& c : cases) {
        // 40 tiles filled at `rate` tiles per 33333 microseconds.
        const int64_t elapsed = int64_t(40) * 33333 / c.rate;
        EXPECT_EQ(cTextureGrid::AdaptedBudget(40, 40, elapsed), c.budget) << c.rate;
    }
    // No measured time means no rate, so the budget stays and nothing is divided by zero. One
    // microsecond gives a huge rate, which ends at the upper limit of 500.
    EXPECT_EQ(cTextureGrid::AdaptedBudget(40, 40, 0), 40);
    EXPECT_EQ(cTextureGrid::AdaptedBudget(40, 40, 1), 500);
}

// Masks of 16-bit and float samples are brought to 8 bits before they are traced: the same
// selection gives the same outline in every sample type, and a value just below half is out.
TEST(SelectionOutline, WiderMasksAreTracedAtTheirEightBitValue)
{
    const uint8_t in8 = 255, out8 = 127;
    // 127 * 257 = 32639 is the 16-bit form of the 8-bit value 127, and 127 / 255 is its float
    // form. All three are the highest value still outside the selection.
    const uint16_t in16 = 65535, out16 = 127 * 257;
    const float inF = 1.0f, outF = 127.0f / 255.0f;
    struct Case {
        int type;
        const void* in;
        const void* out;
    } const cases[] = {{TypeUInt8, &in8, &out8}, {TypeUInt16, &in16, &out16}, {TypeFloat, &inF, &outF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        DataChannel mask(SizeT<int>(70, 70), c.type);
        // The background is the highest outside value and not 0. If a conversion rounded it up to
        // 128, the whole mask would be selected and the bounds would be 0 .. 70.
        mask.fillRect(RectT<int>(0, 0, 70, 70), c.out);
        mask.fillRect(RectT<int>(10, 20, 66, 30), c.in);
        cVectorSelection outline;
        ASSERT_TRUE(outline.Init(&mask));
        EXPECT_EQ(outline.GroupCount(), 1);
        const RectT<double> b = outline.GroupsBounds();
        EXPECT_EQ(b, RectT<double>(10, 20, 66, 30)) << b.left << " " << b.top << " " << b.right << " " << b.bottom;
    }
}

namespace {

// A selection pyramid, inside (255) where `inside(x, y)`, else 0.
template <class Inside>
DataPyramid selectionPyramid(int w, int h, Inside inside)
{
    PixelPlane plane(ChannelSet{Selection}, TypeUInt8, SizeT<int>(w, h));
    std::vector<uint8_t> px(size_t(w) * size_t(h));
    // The predicate is called once per pixel, row by row. The noise test depends on this order,
    // since its predicate draws from a random generator.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = inside(x, y) ? 255 : 0;
    setData(plane, RectT<int>(0, 0, w, h), px.data(), unsigned(w), PixelFormat({Selection}, TypeUInt8));
    return DataPyramid(plane);
}

// Flattens an outline into one list, strips before segments within each shape. The result is
// compared exactly, so the order of shapes and points counts, but not where one shape ends and the
// next begins.
std::vector<PointT<float>> stripsOf(const cVectorSelection& outline)
{
    std::vector<PointT<float>> all;
    for (const auto& sh : outline) {
        all.insert(all.end(), sh.strip.begin(), sh.strip.end());
        all.insert(all.end(), sh.segments.begin(), sh.segments.end());
    }
    return all;
}

}  // namespace

// A noisy 4000 x 3000 selection: one trace makes at most the segment budget per level it tries
// (plus one row of the scan), at the level of a full-size view and of a zoomed-out one, and the
// outline kept is that of a whole level.
TEST(SelectionOutline, NoisySelectionsAreTracedWithinTheSegmentBudget)
{
    // A fixed seed makes the mask the same in each run.
    std::mt19937 rng(118);
    const int w = 4000, h = 3000;
    const DataPyramid p = selectionPyramid(w, h, [&](int, int) { return (rng() & 1u) != 0; });
    // Leaves room for coarser levels even when tracing starts at level 2.
    ASSERT_GT(p.levelCount(), 4);
    // The budget may be overrun by one scan row before the trace stops, taken here as four
    // segments for each of the w + 2 columns.
    const size_t perTry = cVectorSelection::SegmentBudget + size_t(4) * (w + 2);
    // -1: the mask alone, as an outline image of a decoration traces it (halved when too fine).
    for (int level : {0, 2, -1}) {
        SCOPED_TRACE(level);
        cVectorSelection outline;
        if (level < 0) outline.Init(p.channelReadOnly(Selection));
        else if (level == 0) outline.Init(&p);
        else outline.Init(&p, level);
        // A mask passed alone has no levels of its own and counts as level 0, so the -1 case is
        // held to the same limits.
        level = std::max(level, 0);
        EXPECT_EQ(outline.RequestedLevel(), level);
        EXPECT_GE(outline.TracedLevel(), level);
        EXPECT_LT(outline.TracedLevel(), p.levelCount());
        // One try is allowed per level from the requested one to the one kept. A request for 0
        // that ends at 2 may use three tries.
        EXPECT_LE(outline.TracedSegments(), size_t(outline.TracedLevel() - level + 1) * perTry);
        // The level traced is the finest whose whole outline fits the budget.
        std::vector<Vectorizer::sSegment> segments;
        // Traces the kept level again without any limit, to show that its outline is complete
        // within the budget.
        const PyramidLevel& l = p.level(outline.TracedLevel());
        Vectorizer::Make(*l.channelReadOnly(l.bounds(), Selection), l.bounds(), 127, segments);
        EXPECT_LE(segments.size(), cVectorSelection::SegmentBudget);
        // When a coarser level was chosen, the next finer one must really exceed the budget.
        // Otherwise detail would have been given up for nothing.
        if (outline.TracedLevel() > level) {
            const PyramidLevel& finer = p.level(outline.TracedLevel() - 1);
            Vectorizer::Make(*finer.channelReadOnly(finer.bounds(), Selection), finer.bounds(), 127, segments);
            EXPECT_GT(segments.size(), cVectorSelection::SegmentBudget);
        }
    }
}

// Selections of ordinary outlines traced from a pyramid at full size draw the same points as
// the trace of the whole mask, at every scale of a full-size view; a rectangle's are its corners.
TEST(SelectionOutline, OrdinarySelectionsKeepTheirFullSizeOutline)
{
    const int w = 1200, h = 900;
    const DataPyramid rect = selectionPyramid(w, h, [](int x, int y) { return x >= 37 && x < 1000 && y >= 21 && y < 700; });
    const DataPyramid ellipse = selectionPyramid(w, h, [](int x, int y) {
        // The half added to x and y tests the centre of each pixel.
        const double dx = (x + 0.5 - 611) / 430.0, dy = (y + 0.5 - 433) / 301.0;
        return dx * dx + dy * dy <= 1.0;
    });
    const RectT<int> all(0, 0, w, h);
    {
        cVectorSelection outline;
        ASSERT_TRUE(outline.Init(&rect));
        EXPECT_EQ(outline.TracedLevel(), 0);
        EXPECT_EQ(outline.GroupsBounds(), RectT<double>(37, 21, 1000, 700));
        outline.Transform(all, all, scaled(1));
        // The polyline is closed by repeating its first point. Its right and bottom sides run at
        // 999 and 699, on the last selected pixels, while the bounds are half-open at 1000 and
        // 700.
        const std::vector<PointT<float>> want = {{37, 21}, {999, 21}, {999, 699}, {37, 699}, {37, 21}};
        EXPECT_EQ(stripsOf(outline), want);
    }
    for (const DataPyramid* p : {&rect, &ellipse}) {
        const DataChannel& mask = *p->channelReadOnly(Selection);
        for (double s : {1.0, 2.0, 0.75, 3.5}) {
            SCOPED_TRACE(s);
            // New outlines for each scale, so no result can depend on the transform used before.
            cVectorSelection fromPyramid, fromMask;
            ASSERT_TRUE(fromPyramid.Init(p, 0));
            ASSERT_TRUE(fromMask.Init(&mask));
            EXPECT_EQ(fromPyramid.TracedLevel(), 0);
            EXPECT_EQ(fromPyramid.PolylineCount(), fromMask.PolylineCount());
            fromPyramid.Transform(all, all, scaled(s));
            fromMask.Transform(all, all, scaled(s));
            EXPECT_EQ(stripsOf(fromPyramid), stripsOf(fromMask));
            EXPECT_EQ(fromPyramid.GroupsBounds(), fromMask.GroupsBounds());
        }
    }
}

// A zoomed-out view's outline is traced at the level the view shows and drawn scaled to the
// view: a rectangle on multiples of 4 traced at level 2 has its exact corners.
TEST(SelectionOutline, ZoomedOutViewsTraceTheLevelTheyShow)
{
    const DataPyramid p = selectionPyramid(1200, 900, [](int x, int y) { return x >= 64 && x < 1000 && y >= 32 && y < 800; });
    cVectorSelection outline;
    ASSERT_TRUE(outline.Init(&p, 2));
    EXPECT_EQ(outline.TracedLevel(), 2);
    // One segment for each side of the rectangle, which shows that the small level was traced and
    // no extra corners appeared.
    EXPECT_EQ(outline.TracedSegments(), 4u);
    // The bounds are given in full-size pixels even though the trace ran on a level reduced four
    // times.
    EXPECT_EQ(outline.GroupsBounds(), RectT<double>(64, 32, 1000, 800));
    const RectT<int> all(0, 0, 1200, 900);
    outline.Transform(all, all, scaled(0.25));
    // A full-size trace would already use its simplified form at 0.25. This one comes from level
    // 2, whose pixels match the view's, so its full form is drawn.
    EXPECT_FALSE(outline.SimplifiedInUse());
    // 1000 / 4 = 250 and 800 / 4 = 200, less the one view pixel by which the right and bottom
    // sides are drawn inside.
    const std::vector<PointT<float>> want = {{16, 8}, {249, 8}, {249, 199}, {16, 199}, {16, 8}};
    EXPECT_EQ(stripsOf(outline), want);
    // Back at full size the mask is traced again at level 0.
    ASSERT_TRUE(outline.Init(&p, 0));
    EXPECT_EQ(outline.TracedLevel(), 0);
    outline.Transform(all, all, scaled(1));
    const std::vector<PointT<float>> full = {{64, 32}, {999, 32}, {999, 799}, {64, 799}, {64, 32}};
    EXPECT_EQ(stripsOf(outline), full);
}

namespace {

// The path options are global. The destructor puts the defaults back even when a failed ASSERT
// leaves the test early, so later tests are not affected.
struct ConversionPaths {
    ~ConversionPaths() { gpuPathOptions.set({}); }
    static void set(bool singleValues)
    {
        // Changes the one option and leaves the others as they are.
        gpuPathOptions.change([&](GpuPathOptions& o) { o.singleValueConversions = singleValues; });
    }
};

}  // namespace

// Areas whose source tiles each hold one value are converted as one pixel: the texture pixels
// equal those of converting every pixel, for uniform, mixed and edge tiles, hidden channels
// (Lab at L 50) included, in every sample type.
TEST(TextureCacheEntries, SingleValuedAreasConvertLikeEveryPixel)
{
    ConversionPaths restore;
    struct Case {
        PixelFormat format;
        ChannelSet shown;
    };
    const Case cases[] = {
        {PixelFormat({Cyan, Magenta, Yellow, Black}, TypeUInt8), ChannelSet{Cyan, Magenta, Yellow, Black}},
        {PixelFormat({Cyan, Magenta, Yellow, Black, Alpha}, TypeUInt16), ChannelSet{Cyan, Magenta, Yellow, Black}},
        {PixelFormat({L, A, B}, TypeFloat), ChannelSet{L, A, B}},
        {PixelFormat({L, A, B}, TypeUInt8), ChannelSet{A, B}},  // L hidden
        {PixelFormat({Cyan, Magenta, Yellow, Black}, TypeUInt8), ChannelSet{Cyan, Yellow, Black}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.count());
        // With tiles of 64 this makes a 3 by 2 grid.
        const SizeT<int> size(130, 65);  // edge tiles of 2 columns and 1 row
        DataPyramid pyramid(c.format, size, ProfilePtr());
        // Tile (0, 0) one value, tile (1, 0) one value but another, tile (2, 0) and row 1 mixed.
        std::vector<unsigned char> px(size_t(c.format.pixelSize()), 0);
        for (int k = 0; k < 3; ++k) {
            // Byte i of stripe k is 40k + 13i + 7, so the first channel bytes are 7, 47 and 87 in
            // 8-bit formats and the stripes differ.
            for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(40 * k + 13 * i + 7);
            if (c.format.entry(0).type == TypeFloat)
                for (int i = 0; i < c.format.count(); ++i) {
                    // Float channels are overwritten, since the byte pattern above would be an
                    // arbitrary float. The largest value, for k = 2 and i = 2, is 0.2 + 0.5 + 0.2
                    // = 0.9.
                    const float v = 0.2f + 0.25f * float(k) + 0.1f * float(i);
                    std::memcpy(px.data() + c.format.offset(i), &v, 4);
                }
            // Each stripe spans the full height, and the last is cut at 130 and so is two columns
            // wide.
            fill(pyramid, tRegion<int>(RectT<int>(64 * k, 0, std::min(64 * k + 64, 130), 65)), px.data(), c.format);
        }
        fill(pyramid, tRegion<int>(RectT<int>(140 - 75, 3, 140 - 74, 4)), px.data(), c.format);  // breaks tile (1, 0)
        px.assign(px.size(), 0);
        fill(pyramid, tRegion<int>(RectT<int>(129, 64, 130, 65)), px.data(), c.format);  // breaks tile (2, 1)
        std::vector<uint32_t> want(size_t(size.width) * size.height), got(want.size());
        // The first pass converts each pixel and gives the reference, and the second uses the
        // shortcut on the same pyramid. Each pass builds its own entry, because an entry keeps its
        // converted pixels and would return them again.
        for (const bool singleValues : {false, true}) {
            ConversionPaths::set(singleValues);
            SmartPtr<cTextureGrid::sCacheEntry> entry(
                new cTextureGrid::sCacheEntry(&pyramid, c.shown, SmartPtr<CMM::cProfile>()));
            ASSERT_EQ(entry->mode, 1);
            std::vector<uint32_t>& out = singleValues ? got : want;
            ASSERT_TRUE(entry->GetData(0, RectT<int>(0, 0, size.width, size.height), out.data(), unsigned(size.width * 4)));
        }
        int differing = 0;
        // Counts all differences but prints the positions of the first three only.
        for (size_t i = 0; i < want.size(); ++i)
            if (got[i] != want[i] && ++differing < 4) ADD_FAILURE() << "at " << i % 130 << "," << i / 130;
        EXPECT_EQ(differing, 0);
        // Pixel 70 of the first row lies in the second tile. If it equalled pixel 0, the
        // comparison would prove little, because one constant colour could satisfy it.
        EXPECT_NE(want[0], want[70]);  // the two uniform tiles differ
    }
}
