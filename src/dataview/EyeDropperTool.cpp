#include "dataview/EyeDropperTool.h"

#include <vector>

#include <QApplication>

#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "dataview/ImageWindow.h"

namespace Nemro::DataView {

using namespace Nemro::DataStorage;

namespace {
const float kMinAlpha = 10.0f / 255.0f;
}

EyeDropperTool::EyeDropperTool() : QObject(nullptr) { initCursors(); }
EyeDropperTool::~EyeDropperTool() = default;

void EyeDropperTool::initCursors()
{
    m_cursors[0] = LoadResourceCursor("EyeDrop_32x32.png", 2, 15);
    m_cursors[1] = LoadResourceCursor("EyeDropAdd_32x32.png", 2, 15);
    m_cursors[2] = LoadResourceCursor("EyeDropSub_32x32.png", 2, 15);
}

void EyeDropperTool::SetDataSource(const PixelPlane* plane)
{
    m_plane = plane, m_pyramid = nullptr, m_level = nullptr;
}
void EyeDropperTool::SetDataSource(const DataPyramid* pyramid)
{
    m_plane = nullptr, m_pyramid = pyramid, m_level = nullptr;
}
void EyeDropperTool::SetDataSource(const PyramidLevel* level)
{
    m_plane = nullptr, m_pyramid = nullptr, m_level = level;
}

void EyeDropperTool::UpdateCursor(eCursorUpdateMode mode)
{
    if (mode == CursorRefresh && m_window && !IsToolCursorVisible()) return;
    GPU::FastViewport* m = ImageWindowMasterViewport();
    if (!m) return;
    if (mode == CursorHide) m->SetCursor(QCursor(Qt::ArrowCursor));
    else m->SetCursor(m_cursors[m_pointTypes ? std::clamp(m_pointType, 0, 2) : 0]);
}

void EyeDropperTool::refreshPointType(Qt::KeyboardModifiers modifiers)
{
    const int type = (modifiers & Qt::ShiftModifier) ? 1 : (modifiers & Qt::AltModifier) ? 2 : m_defaultPointType;
    if (!m_pointTypes) return;
    m_pointType = type;
    emit pointTypeChanged(type);
    UpdateCursor(CursorRefresh);
}

void EyeDropperTool::OnEnterEvent(const PointT<int>&)
{
    refreshPointType(QApplication::keyboardModifiers());
    UpdateCursor(CursorRefresh);
}

PointT<int> EyeDropperTool::imagePoint(const PointT<int>& pos) const
{
    GPU::FastViewport* m = ImageWindowMasterViewport();
    return m ? m->Viewport2Image(pos) : pos;
}

bool EyeDropperTool::hasImage() const
{
    GPU::FastViewport* m = ImageWindowMasterViewport();
    return m && m->BaseImageSize().width > 0 && m->BaseImageSize().height > 0;
}

void EyeDropperTool::OnMousePress(const PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers,
                                  Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !hasImage()) return;
    m_pressed = true;
    handled = true;
    const PointT<int> p = imagePoint(pos);
    ColorExchange colour;
    if (MarkColor(p, colour)) emit mousePress(colour, p);
    const SizeT<int> s = ImageWindowMasterViewport()->BaseImageSize();
    if (m_pointTypes && p.x >= 0 && p.y >= 0 && p.x < s.width && p.y < s.height) emit pointSelected(p, m_pointType);
}

void EyeDropperTool::OnMouseMove(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers,
                                 bool& handled, unsigned long, const TabletInfo*)
{
    if (!(buttons & Qt::LeftButton) || !m_pressed || !hasImage()) return;
    handled = true;
    const PointT<int> p = imagePoint(pos);
    ColorExchange colour;
    if (MarkColor(p, colour)) emit colorSelected(colour, p);
}

void EyeDropperTool::OnMouseRelease(const PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                                    Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !m_pressed) return;
    m_pressed = false;
    if (hasImage()) {
        handled = true;
        emit mouseRelease();
    }
    refreshPointType(modifiers);
}

void EyeDropperTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool, bool& handled, unsigned long)
{
    if (handled || m_pressed || (key != Qt::Key_Shift && key != Qt::Key_Alt)) return;
    refreshPointType(modifiers);
}

void EyeDropperTool::OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool, bool& handled, unsigned long)
{
    if (handled || m_pressed || (key != Qt::Key_Shift && key != Qt::Key_Alt)) return;
    refreshPointType(modifiers);
}

bool EyeDropperTool::MarkColor(const PointT<int>& p, ColorExchange& out)
{
    GPU::FastViewport* m = ImageWindowMasterViewport();
    if (!m) return false;
    const SizeT<int> s = m->BaseImageSize();
    if (p.x < 0 || p.y < 0 || p.x >= s.width || p.y >= s.height) return false;
    emit colorRequested();
    // Without a source there is nothing to pick.
    if (!HasDataSource()) return false;
    const int n = m_sampleSize, half = (n - 1) / 2;
    RectT<int> r(p.x - half, p.y - half, p.x - half + n, p.y - half + n);
    if (n > 0) r &= RectT<int>(0, 0, s.width, s.height);
    const ColorExchange c = getDataColor(r);
    if (c.colorSpace != ColorSpaceNone) {
        const int alphaIndex = c.PF().count() - 1;
        if (c.components[alphaIndex] < kMinAlpha) return false;
        out = c;
        out.components[alphaIndex] = 1.0f;
        return true;
    }
    out = c;
    return true;
}

ColorExchange EyeDropperTool::getDataColor(const RectT<int>& r) const
{
    PixelFormat format;
    ProfilePtr profile;
    if (m_plane) format = m_plane->pixelFormat(FilterAll), profile = m_plane->profile();
    else if (m_pyramid && m_pyramid->levelCount() > 0)
        format = m_pyramid->level(0).pixelFormat(3), profile = m_pyramid->profile();
    else if (m_level) format = m_level->pixelFormat(3), profile = m_level->profile();
    else return ColorExchange();
    ColorExchange result(format, profile, nullptr);
    const PixelFormat pf = result.PF();
    const int count = pf.count();
    if (r.isEmpty() || count <= 0 || count > 5) return result;
    const long long pixels = (long long)r.width() * r.height();
    // Sample squares are a few pixels wide; a huge one from a caller is refused.
    if (pixels > (1LL << 22)) return result;
    std::vector<float> buf(size_t(pixels) * size_t(count), 0.0f);
    const unsigned stride = unsigned(r.width()) * unsigned(pf.pixelSize());
    if (m_plane) getData(*m_plane, r, buf.data(), stride, pf);
    else if (m_pyramid) getData(*m_pyramid, r, buf.data(), stride, pf);
    else getData(*m_level, r, buf.data(), stride, pf);
    if (pixels == 1) {
        for (int i = 0; i < count; ++i) result.components[i] = buf[size_t(i)];
        return result;
    }
    const bool colour = result.colorSpace != ColorSpaceNone;
    const int w = count - 1;  // the weight: alpha, or the single channel of a non-colour value
    double sums[5] = {0, 0, 0, 0, 0};
    double weight = 0;
    for (long long i = 0; i < pixels; ++i) {
        const float* px = &buf[size_t(i) * size_t(count)];
        if (!colour) {
            weight += px[w];
            continue;
        }
        if (px[w] < kMinAlpha) continue;
        for (int c = 0; c < w; ++c) sums[c] += double(px[c]) * px[w];
        weight += px[w];
    }
    if (weight == 0) {
        result.components[w] = 0;
        return result;
    }
    if (colour)
        for (int c = 0; c < w; ++c) result.components[c] = float(sums[c] / weight);
    result.components[w] = float(weight / double(pixels));
    return result;
}

}  // namespace Nemro::DataView
