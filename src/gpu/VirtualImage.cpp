/*
 * Shows one pyramid as a textured layer of a viewport, in two passes. The dirty pass chooses a
 * pyramid level for the zoom, turns the visible part into a tile range, has the grid refill tiles
 * and records the screen rectangle covered. The paint pass then draws the filled tiles with the
 * viewport calls that belong to the draw effect. It depends on the grid nodes and screen rectangle
 * left by the dirty pass, so that one has to run first.
 */
#include "gpu/VirtualImage.h"

#include <cmath>

#include "datastorage/foundation/PaintStages.h"
#include "gpu/FastViewport.h"

namespace Nemro::GPU {

using namespace Nemro::DataStorage;

namespace {
// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where floor(v + 0.5)
// alone would give -2.
int virtualRoundHalfAway(double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }
}  // namespace

VirtualImage::VirtualImage(FastViewport*, const DataPyramid* pyramid, const PointT<double>& baseOffset,
                           DataView::DrawEffect effect, float opacity)
    : m_pyramid(pyramid), m_offset(baseOffset), m_effect(effect), m_opacity(opacity)
{
    if (pyramid && pyramid->levelCount() > 0) m_channels = pyramid->level(0).channelSet(FilterColor | FilterAuxiliary);
    checkOffset();
}

VirtualImage::~VirtualImage() = default;

QObject* VirtualImage::Object() const { return const_cast<DataPyramid*>(m_pyramid); }

// Keeps the rule that effect 0, the base image, has no offset. Offsets up to about 0.000001 on
// both axes are tolerated and stay as they are; a larger one is logged and replaced by zero.
void VirtualImage::checkOffset()
{
    const double eps = double(1e-6f);
    if (m_effect == 0 && (std::fabs(m_offset.x) > eps || std::fabs(m_offset.y) > eps)) {
        qCritical("At base image, offset not allowed\n");
        m_offset = PointT<double>(0, 0);
    }
}

void VirtualImage::SetBaseOffset(const PointT<double>& offset)
{
    m_offset = offset;
    checkOffset();
}

void VirtualImage::SetDrawEffect(DataView::DrawEffect effect)
{
    // Stored before the check, which reads m_effect. An offset dropped on a switch to effect 0
    // does not come back when the effect changes again.
    m_effect = effect;
    if (effect == 0) checkOffset();
}

bool VirtualImage::AddDirtyBackgroundGPU(FastViewport* vp, tRegion<int>& region, const RectT<int>& clip, bool, int&)
{
    // Cleared before the early returns, so a layer that is hidden or out of view keeps no
    // rectangle from an earlier frame for CanPaintGPU to match.
    m_screen = RectT<int>();
    if (!m_visible || !m_pyramid || m_pyramid->levelCount() == 0) return false;
    const RectT<double> v = vp->ImageViewRect(m_pyramid, true);
    if (v.isEmpty()) return false;
    if (!m_grid.InitCache(m_pyramid, m_channels, vp->MonitorProfile())) return false;
    double z = vp->ImageZoom();
    const int level = m_pyramid->GetLevelForScale(z);
    // Level pixels are image pixels divided by 2^level: at level 2, an image span of 0 to 1000
    // becomes 0 to 250.
    const double f = double(1 << level);
    const RectT<double> lv(v.left / f, v.top / f, v.right / f, v.bottom / f);
    RectT<int> r(virtualRoundHalfAway(lv.left), virtualRoundHalfAway(lv.top), virtualRoundHalfAway(lv.right),
                 virtualRoundHalfAway(lv.bottom));
    const SizeT<int> ls = m_pyramid->level(level).size();
    if (!r.isEmpty()) r &= RectT<int>(0, 0, ls.width, ls.height);
    if (r.isEmpty()) return false;
    // One level pixel spans f image pixels, so the screen scale grows by f: an image scale of 0.25
    // at level 2 gives 1.
    const PointT<double> scale(vp->ImageScale().x * f, vp->ImageScale().y * f);
    const PointT<double> p = vp->Image2Viewport(PointT<double>(0, 0), m_pyramid);
    const tAffineTransform<double> t(scale.x, 0, 0, scale.y, p.x, p.y);
    // Rounds outwards to whole tiles; the shift by 7 must match TileSize 128. A span of 100 to 300
    // gives tiles 0 up to but excluding 3.
    RectT<int> tiles(r.left >> 7, r.top >> 7, (r.right + 127) >> 7, (r.bottom + 127) >> 7);
    if (tiles.right <= tiles.left) tiles.right = tiles.left + 1;
    if (tiles.bottom <= tiles.top) tiles.bottom = tiles.top + 1;
    // The pyramid's display flags: 1 by default (smooth minification, nearest magnification),
    // 0 for an indexed pyramid.
    const int flags = m_pyramid->averageLevelsWord();
    const eTexFilter mag = (flags & 2) ? FilterLinear : FilterNearest;
    const bool paletteOk = !m_pyramid->palette() || m_pyramid->palette()->flag() != 0;
    const eTexFilter min = (z < 1.0 && flags != 0 && paletteOk) ? FilterLinear : FilterNearest;
    // The count also rises for refilled tiles whose texture was kept, so the mark below means
    // refilled, not necessarily sent again.
    const uint64_t refilled = m_grid.UploadCount();
    const int n = m_grid.UpdateTextures(tiles, level, scale, t, min, mag, m_effect != 0);
    if (n != 0) vp->Repaint(1);
    if (m_grid.UploadCount() != refilled && vp->objectName() != QLatin1String("NavigatorViewport"))
        DataStorage::PaintStages::mark(DataStorage::PaintStage::Uploaded);
    RectT<int> s;
    const PointT<double> c[4] = {t.map(lv.left, lv.top), t.map(lv.right, lv.top), t.map(lv.right, lv.bottom),
                                 t.map(lv.left, lv.bottom)};
    // The bounding box comes from the unrounded view rectangle, not from the tiles, which may
    // reach beyond it. Taking the minimum and maximum of all corners keeps it ordered even under a
    // negative scale.
    int x0 = virtualRoundHalfAway(c[0].x), y0 = virtualRoundHalfAway(c[0].y), x1 = x0, y1 = y0;
    for (const auto& q : c) {
        x0 = std::min(x0, virtualRoundHalfAway(q.x));
        y0 = std::min(y0, virtualRoundHalfAway(q.y));
        x1 = std::max(x1, virtualRoundHalfAway(q.x));
        y1 = std::max(y1, virtualRoundHalfAway(q.y));
    }
    // An image thinner than a pixel still gets one: edges that both round to 10 become 10 to 11,
    // so the rectangle is not empty before clipping.
    if (x1 == x0) ++x1;
    if (y1 == y0) ++y1;
    s = RectT<int>(x0, y0, x1, y1);
    if (!s.isEmpty()) s &= clip;
    m_screen = s;
    m_grid.AddDirtyBackground(region, clip);
    return true;
}

bool VirtualImage::CanPaintGPU(const tRegion<int>& region) const { return m_visible && region.intersects(m_screen); }

// The effect selects a begin, tile and end call that belong together. If begin fails, neither of
// the others runs; once it succeeds, end runs even when no tile was drawn.
void VirtualImage::PaintGPU(FastViewport* vp, const tRegion<int>& region)
{
    using TileFn = void (FastViewport::*)(const PointT<float>*, PointT<float>&, const SizeT<int>&, const cTexture2D&);
    using EndFn = void (FastViewport::*)();
    TileFn tile = nullptr;
    EndFn end = nullptr;
    bool ok = false;
    switch (m_effect) {
    case 0: ok = vp->Draw_MainPlane_Beg(); tile = &FastViewport::Draw_MainPlane; end = &FastViewport::Draw_MainPlane_End; break;
    case 1: ok = vp->Draw_Protected_Beg(m_opacity); tile = &FastViewport::Draw_Protected; end = &FastViewport::Draw_Protected_End; break;
    case 2:
    case 7:
        ok = vp->Draw_Overlay_Beg(m_opacity, m_grid.TextureFmt());
        tile = &FastViewport::Draw_Overlay;
        end = &FastViewport::Draw_Overlay_End;
        break;
    case 3: ok = vp->Draw_Direct_Beg(); tile = &FastViewport::Draw_Direct; end = &FastViewport::Draw_Direct_End; break;
    case 4: ok = vp->Draw_Direct3Map_Beg(); tile = &FastViewport::Draw_Direct3Map; end = &FastViewport::Draw_Direct3Map_End; break;
    case 5: ok = vp->Draw_Mask_Beg(false); tile = &FastViewport::Draw_Mask; end = &FastViewport::Draw_Mask_End; break;
    case 6:
    case 8: ok = vp->Draw_Mask_Beg(true); tile = &FastViewport::Draw_Mask; end = &FastViewport::Draw_Mask_End; break;
    case 9: ok = vp->Draw_Contrast_Beg(); tile = &FastViewport::Draw_Contrast; end = &FastViewport::Draw_Contrast_End; break;
    default: return;
    }
    if (!ok) return;
    // Shared by all tile calls through a non-const reference, so it must stay one variable outside
    // the loop. It starts at the first node's corner even if that node is skipped.
    PointT<float> origin = m_grid.NodeCount() > 0 ? m_grid.Node(0).corners[0] : PointT<float>();
    for (int i = 0; i < m_grid.NodeCount(); ++i) {
        cTextureGrid::sNodeInfo& n = m_grid.Node(i);
        // Tiles not yet filled are left out, so a partly loaded grid can be painted.
        if (!region.intersects(n.screen) || !(n.flags & 1u) || !n.texture || !n.texture->HasObject()) continue;
        n.flags |= 2u;
        (vp->*tile)(n.corners, origin, n.dataSize, *n.texture);
    }
    (vp->*end)();
}

}  // namespace Nemro::GPU
