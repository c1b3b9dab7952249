/*
 * Picks colours from the image under the pointer and previews them in a ring drawn around it.
 * Mouse events are converted to image pixels; a plain click or drag goes through MarkColor, a
 * Shift drag through ColorAdd and StrokeEnd, and either result leaves by the colorSelected signal.
 * For the ring, MakeCursor samples the surroundings into colour members and DrawCursor paints
 * those members, so they run in that order. Holding Control freezes the ring, and clicks then
 * choose from its zones instead of the image. Settings live in the members and, once built, in a
 * full panel that the short panel mirrors.
 */
#include "document/tools/misc/EyeDropTool.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "cmm/ProcessingCMM.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/foundation/Settings.h"
#include "datastorage/foundation/SignalBlocker.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "dataview/ImageWindow.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "document/workspace/RenderGraph.h"
#include "document/workspace/WorkSpace.h"
#include "document/tools/brush/PanelRows.h"
#include "gpu/FastViewport.h"
#include "gui/ParamRows.h"
#include "gui/PopupSlider.h"

namespace Nemro::Document::Tool {

namespace DS = Nemro::DataStorage;

namespace {

// About 0.039. Pixels fainter than this are left out of averages, and a pick whose alpha falls
// below it is dropped without a signal.
constexpr float MinAlpha = 10.0f / 255.0f;

// The id is the action's data, the signal mapper's key and the match used by Retranslate.
// paramMenuExec reads the size from the digits after the "s", while setAroundSize has its own
// table of ids, so a new size has to be entered in both places. The text doubles as the
// translation key.
const ActionDef SampleActions[] = {
    {QStringLiteral("s1"), QStringLiteral("Point Sample")},
    {QStringLiteral("s3"), QStringLiteral("3 x 3 Average")},
    {QStringLiteral("s5"), QStringLiteral("5 x 5 Average")},
    {QStringLiteral("s11"), QStringLiteral("11 x 11 Average")},
    {QStringLiteral("s31"), QStringLiteral("31 x 31 Average")},
    {QStringLiteral("s51"), QStringLiteral("51 x 51 Average")},
    {QStringLiteral("---"), QString()},
    {QStringLiteral("sRi"), QStringLiteral("Show Sampling Ring")},
};

// Index of the alpha component in a colour's own layout (the second for a one-channel value).
int alphaIndex(const DS::ColorExchange& c)
{
    // A one-channel value keeps its alpha in components[1]. For other colours a position outside
    // the five components falls back to the last one, so the returned index can be used on the
    // array without a check.
    if (c.colorSpace == DS::ColorSpaceNone) return 1;
    const int p = c.PF().position(DS::Alpha);
    return p >= 0 && p < 5 ? p : 4;
}

}  // namespace

// Both getDataColor and MakeCursor fetch their pyramid here, so the picked colour and the ring
// read the same image.
const DS::DataPyramid* ActivePyramid(const WorkSpace* ws) { return ShownPyramid(ws); }

EyeDropTool::EyeDropTool() : m_cursor(DS::LoadResourceCursor("EyeDrop_32x32.png", 2, 15))
{
    m_pathColor = DS::ColorExchange();
    // Grey stands for the previous colour until the first pick; DrawCursor uses the same grey
    // where there is no colour.
    m_prevColor = DS::ColorExchange(QColor(136, 136, 136));
    CreateCursor();
    // The signal is named as text because the application class known to the compiler does not
    // declare it; the name is looked up on the actual object at run time.
    if (qApp) connect(qApp, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));
    for (const ActionDef& def : SampleActions) {
        if (def.id == QLatin1String("---")) {
            m_menu.addSeparator();
            continue;
        }
        QAction* a = m_menu.addAction(trBrushes(def.text.toLatin1().constData()));
        // The menu creates the action as its own child. Reparenting hands ownership to the tool,
        // whose QObject destructor deletes it.
        a->setParent(this);
        a->setCheckable(true);
        a->setData(def.id);
        // triggered() carries no id, so the mapper adds it and one slot, setAroundSize, serves the
        // whole menu.
        m_mapper.setMapping(a, def.id);
        connect(a, SIGNAL(triggered()), &m_mapper, SLOT(map()));
    }
    connect(&m_mapper, SIGNAL(mapped(const QString&)), this, SLOT(setAroundSize(const QString&)));
}

EyeDropTool::~EyeDropTool()
{
    // The top-bar entry holds the full panel in its menu while no window has taken it. A panel
    // may be delivering the event that ended the tool: it goes when the event loop next runs.
    if (m_shortPanel && !m_shortPanel->parentWidget()) m_shortPanel->deleteLater();
    if (m_fullPanel && !m_fullPanel->parentWidget()) m_fullPanel->deleteLater();
}

SmartPtr<WorkSpaceTool> EyeDropTool::Clone() const
{
    // Only the two settings are carried over. A stroke in progress, the ring colours and the
    // panels stay with the original, and the constructor gives the copy its own menu and ring.
    auto* t = new EyeDropTool;
    t->m_sampleSize = m_sampleSize;
    t->m_ringShown = m_ringShown;
    return SmartPtr<WorkSpaceTool>(t);
}

// ---------------------------------------------------------------------------------------------
// Sampling

DS::ColorExchange EyeDropTool::getDataColor(const RectT<int>& rect) const
{
    // Averages the pixels of `rect` that lie inside the image, read from level 0 because its
    // coordinates are image pixels. Without a pyramid the result is a default colour; with an
    // empty overlap it is a colour in the level's format with nothing read into it.
    const DS::DataPyramid* pyramid = ActivePyramid(WorkSpace());
    if (!pyramid || pyramid->levelCount() == 0) return DS::ColorExchange();
    const DS::PyramidLevel& level = pyramid->level(0);
    const DS::PixelFormat format = level.pixelFormat(3);
    DS::ColorExchange result(format, level.profile(), nullptr);
    const RectT<int> r = rect & level.bounds();
    if (r.isEmpty()) return result;
    const DS::PixelFormat pf = result.PF();
    const int n = pf.count();
    const int ai = alphaIndex(result);
    // A single pixel is copied with its alpha as it stands and no threshold is applied, so the
    // callers test MinAlpha themselves.
    if (r.width() == 1 && r.height() == 1) {
        float px[5] = {0, 0, 0, 0, 1};
        DS::getData(level, r, px, unsigned(pf.pixelSize()), pf);
        for (int i = 0; i < n && i < 5; ++i) result.components[i] = px[i];
        if (result.colorSpace == DS::ColorSpaceNone) result.components[1] = 1.0f;
        return result;
    }
    const int64_t count = int64_t(r.width()) * r.height();
    const size_t bytes = size_t(count) * size_t(pf.pixelSize());
    auto* buffer = static_cast<float*>(Nemro::CMM::GetCMMOutBuf(bytes, true));
    if (!buffer) return result;
    DS::getData(level, r, buffer, unsigned(r.width() * pf.pixelSize()), pf);
    // pixelSize() is in bytes while the buffer is indexed in floats: a 16-byte pixel is a step of
    // 4.
    const int stride = pf.pixelSize() / int(sizeof(float));
    double sums[5] = {};
    double alphaSum = 0;
    const bool none = result.colorSpace == DS::ColorSpaceNone;
    for (int64_t i = 0; i < count; ++i) {
        const float* px = buffer + i * stride;
        if (none) {
            sums[0] += px[0];
            continue;
        }
        const float a = px[ai];
        // A skipped pixel adds nothing to the sums but still belongs to `count`, so transparent
        // surroundings lower the mean alpha without tinting the colour.
        if (a < MinAlpha) continue;
        alphaSum += a;
        for (int c = 0; c < n; ++c)
            if (c != ai) sums[c] += double(a) * px[c];
    }
    if (none) {
        result.components[0] = sums[0] == 0 ? 0.0f : float(sums[0] / double(count));
        result.components[1] = 1.0f;
        return result;
    }
    // No pixel reached the threshold. Returning zeros avoids dividing by zero below, and the zero
    // alpha makes MarkColor drop the pick.
    if (alphaSum == 0) {
        for (int c = 0; c < n; ++c) result.components[c] = 0.0f;
        return result;
    }
    // Colour is weighted by alpha, while alpha is a plain mean over the square. Two pixels with
    // red 1.0 at alpha 1.0 and red 0.0 at alpha 0.25 give red 1.0 / 1.25 = 0.8 and alpha 1.25 / 2
    // = 0.625.
    for (int c = 0; c < n; ++c)
        result.components[c] = c == ai ? float(alphaSum / double(count)) : float(sums[c] / alphaSum);
    return result;
}

// Picks the average around one image pixel and reports it as an opaque colour. Nothing is emitted
// for a point outside the image or for a sample that is too transparent.
void EyeDropTool::MarkColor(const PointT<int>& p)
{
    if (!inImage(p)) return;
    // The square runs from p - h to p - h + s, with the end excluded. At x = 10, size 3 covers 9
    // to 11; an even size such as 4 also has h = 1 and covers 9 to 12, one pixel more to the right
    // and below.
    const int s = m_sampleSize, h = (s - 1) / 2;
    DS::ColorExchange c = getDataColor(RectT<int>(p.x - h, p.y - h, p.x - h + s, p.y - h + s));
    if (c.colorSpace != DS::ColorSpaceNone) {
        const int ai = alphaIndex(c);
        // This is the mean alpha of the square, so a lone opaque pixel can be too little: in an 11
        // x 11 sample it gives 1 / 121, about 0.008, and the pick is dropped, while in a 3 x 3
        // sample it gives 0.11 and passes.
        if (c.components[ai] < MinAlpha) return;
        c.components[ai] = 1.0f;
    }
    // The pick becomes the previous colour too, so both upper inner parts of the ring match until
    // the pointer reaches another colour.
    if (m_ringShown) {
        m_ringColor = c;
        m_prevColor = c;
    }
    emit colorSelected(c);
}

// Adds one pixel to the running sums of a Shift drag, whatever the sample size is. Pixels that
// pass the alpha threshold weigh the same, unlike in getDataColor.
void EyeDropTool::ColorAdd(const PointT<int>& p)
{
    if (!inImage(p)) return;
    const DS::ColorExchange c = getDataColor(RectT<int>(p.x, p.y, p.x + 1, p.y + 1));
    // The first colour supplies the format and profile of the final result. A transparent first
    // pixel leaves the count at 0, so the next pixel replaces it here.
    if (m_pathCount == 0) m_pathColor = c;
    if (c.colorSpace == DS::ColorSpaceNone) {
        ++m_pathCount;
        m_pathSums[0] += c.components[0];
        return;
    }
    const int ai = alphaIndex(c);
    if (c.components[ai] < MinAlpha) return;
    ++m_pathCount;
    const int n = c.PF().count();
    for (int i = 0; i < n && i < 5; ++i)
        if (i != ai) m_pathSums[i] += c.components[i];
}

// Emits the mean of the path so far without clearing the sums, so it can run after each segment
// and refine the result. Reds of 0.2, 0.4 and 0.9 reached one by one give 0.2, then 0.3, then 0.5.
// OnMousePress clears the sums for the next path.
void EyeDropTool::StrokeEnd()
{
    if (m_pathCount == 0) return;
    if (m_pathColor.colorSpace == DS::ColorSpaceNone) {
        m_pathColor.components[0] = float(m_pathSums[0] / m_pathCount);
        m_pathColor.components[1] = 1.0f;
    } else {
        const int ai = alphaIndex(m_pathColor);
        const int n = m_pathColor.PF().count();
        for (int i = 0; i < n && i < 5; ++i)
            m_pathColor.components[i] = i == ai ? 1.0f : float(m_pathSums[i] / m_pathCount);
    }
    if (m_ringShown) {
        m_ringColor = m_pathColor;
        m_prevColor = m_pathColor;
    }
    emit colorSelected(m_pathColor);
}

// Feeds the pixels of a straight line from `l` to `q` to ColorAdd, so a fast drag leaves no gaps.
// `l` itself is left out because the previous step has already added it.
void EyeDropTool::walkPath(const PointT<int>& l, const PointT<int>& q)
{
    const int dx = std::abs(q.x - l.x), dy = std::abs(q.y - l.y);
    const int sx = q.x > l.x ? 1 : (q.x < l.x ? -1 : 0), sy = q.y > l.y ? 1 : (q.y < l.y ? -1 : 0);
    const bool yMajor = dx < dy;
    const int major = std::max(dx, dy), minor = std::min(dx, dy);
    // Bresenham's error term in integers; a step along the minor axis is taken whenever it is not
    // negative. From (0,0) to (4,2) it starts at 2 * 2 - 4 = 0 and the pixels are (1,1), (2,1),
    // (3,2) and (4,2).
    int d = 2 * minor - major;
    PointT<int> p = l;
    for (int i = 0; i < major; ++i) {
        if (d >= 0) {
            if (yMajor) p.x += sx;
            else p.y += sy;
            d -= 2 * major;
        }
        if (yMajor) p.y += sy;
        else p.x += sx;
        d += 2 * minor;
        ColorAdd(p);
    }
    // Once per segment, so receivers get one signal for a move and not one for each pixel crossed.
    StrokeEnd();
}

// ---------------------------------------------------------------------------------------------
// Events

bool EyeDropTool::imageReady() const
{
    GPU::FastViewport* vp = ImageWindowActiveViewport();
    if (!WorkSpace() || !vp) return false;
    const SizeT<int> s = vp->BaseImageSize();
    return s.width > 0 && s.height > 0;
}

PointT<int> EyeDropTool::toImage(const PointT<int>& view) const
{
    GPU::FastViewport* vp = ImageWindowActiveViewport();
    // Without a viewport the position comes back unconverted; the mouse handlers test imageReady
    // first, so they do not rely on that.
    return vp ? vp->Viewport2Image(view) : view;
}

bool EyeDropTool::inImage(const PointT<int>& p) const
{
    GPU::FastViewport* vp = ImageWindowActiveViewport();
    if (!vp) return false;
    const SizeT<int> s = vp->BaseImageSize();
    return p.x >= 0 && p.y >= 0 && p.x < s.width && p.y < s.height;
}

// The left button picks from the frozen ring, if there is one, or else from the image; the right
// button opens the menu. Events are left unhandled while there is no image.
void EyeDropTool::OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                               Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (!imageReady()) return;
    if (button == Qt::LeftButton) {
        handled = true;
        m_pressed = true;
        if (m_ringShown && m_ringFrozen) {
            // SelectColorByPos leaves its answer in m_ringColor, with alpha 0 when the click
            // missed the ring or found no colour there.
            SelectColorByPos(pos);
            const int ai = alphaIndex(m_ringColor);
            QColor q = m_ringColor.GetQColor();
            if (m_ringColor.colorSpace == DS::ColorSpaceNone) q.setAlphaF(std::clamp(m_ringColor.components[1], 0.f, 1.f));
            if (q.isValid() && q.alpha() != 0 && m_ringColor.components[ai] != 0) {
                m_prevColor = m_ringColor;
                // The chosen colour also becomes the frozen one, so a following click on the
                // lightness ramp starts from it.
                m_frozenColor = m_ringColor;
                DrawCursor();
                emit colorSelected(m_ringColor);
            }
            return;
        }
        // Shift is read at the press alone; pressing or releasing it during the drag does not
        // switch modes.
        m_pathMode = modifiers & Qt::ShiftModifier;
        const PointT<int> p = toImage(pos);
        m_lastPos = p;
        // Must come before the pick: MakeCursor overwrites m_ringColor with its own sample, and
        // MarkColor or StrokeEnd then puts the picked colour there for DrawCursor.
        if (m_ringShown && p != m_lastRingPos) MakeCursor(p);
        if (m_pathMode) {
            m_pathCount = 0;
            for (double& s : m_pathSums) s = 0;
            ColorAdd(p);
            StrokeEnd();
        } else {
            MarkColor(p);
        }
        if (m_ringShown) DrawCursor();
        return;
    }
    if (button == Qt::RightButton && modifiers == Qt::NoModifier && inImage(toImage(pos))) {
        handled = true;
        // The menu runs its own event loop until it closes, so it is opened from the event queue
        // after this mouse event has returned.
        QTimer::singleShot(0, this, SLOT(paramMenuExec()));
    }
}

void EyeDropTool::OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers,
                              bool& handled, unsigned long, const TabletInfo*)
{
    if (!imageReady()) return;
    // The frozen ring stays put so that the pointer can travel onto it.
    if (m_ringShown && m_ringFrozen) return;
    handled = true;
    const PointT<int> p = toImage(pos);
    // Compared in image pixels: when zoomed in, many pointer positions share one image pixel and
    // need no new sampling.
    bool moved = p != m_lastRingPos;
    if (m_ringShown && moved) MakeCursor(p);
    if ((buttons & Qt::LeftButton) && m_pressed && p != m_lastPos) {
        if (m_pathMode) walkPath(m_lastPos, p);
        else MarkColor(p);
        m_lastPos = p;
        moved = true;
    }
    if (m_ringShown) {
        // The ring follows the pointer in viewport pixels on each event, but is repainted only
        // when its colours may have changed.
        m_ring.SetTransform(DAffineTransform::translation(pos.x, pos.y));
        if (moved) DrawCursor();
    }
}

// Ends the drag, first taking in the stretch between the last move event and the release point. On
// a frozen ring the press has already done the work, so only the flags are cleared.
void EyeDropTool::OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers,
                                 Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (!imageReady() || button != Qt::LeftButton || !m_pressed) return;
    handled = true;
    m_pressed = false;
    if (!(m_ringShown && m_ringFrozen)) {
        const PointT<int> p = toImage(pos);
        bool moved = p != m_lastRingPos;
        if (m_ringShown && moved) MakeCursor(p);
        if (p != m_lastPos) {
            if (m_pathMode) walkPath(m_lastPos, p);
            else MarkColor(p);
            m_lastPos = p;
            moved = true;
        }
        if (m_ringShown && moved) {
            m_ring.SetTransform(DAffineTransform::translation(pos.x, pos.y));
            DrawCursor();
        }
    }
    m_pathMode = false;
}

void EyeDropTool::OnEnterEvent(const DataView::PointT<int>& pos)
{
    if (m_ringFrozen) return;
    // The ring is moved before UpdateCursor shows it, so it does not appear at the place where the
    // pointer last left.
    m_ring.SetTransform(DAffineTransform::translation(pos.x, pos.y));
    UpdateCursor(DataView::CursorRefresh);
}

void EyeDropTool::OnLeaveEvent(const DataView::PointT<int>&)
{
    if (!m_ringFrozen) UpdateCursor(DataView::CursorHide);
}

// Opens the menu from the keyboard when the pointer is over the image, and freezes the ring when
// Control goes down.
void EyeDropTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool, bool& handled, unsigned long)
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!WorkSpace() || !vp) return;
    const SizeT<int> s = vp->BaseImageSize();
    if (s.width <= 0 || s.height <= 0) return;
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier))) {
        const QPoint c = vp->mapFromGlobal(QCursor::pos());
        if (inImage(vp->Viewport2Image(PointT<int>(c.x(), c.y())))) {
            handled = true;
            QTimer::singleShot(0, this, SLOT(paramMenuExec()));
        }
        return;
    }
    if (key == Qt::Key_Control && m_ringShown) {
        handled = true;
        // From here moves, enters and leaves no longer affect the ring. The colour is kept
        // separately because SelectColorByPos overwrites m_ringColor, and the ordinary cursor
        // returns so the user can aim at a zone.
        m_ringFrozen = true;
        m_frozenColor = m_ringColor;
        vp->SetCursor(m_cursor);
    }
}

void EyeDropTool::OnKeyRelease(unsigned key, Qt::KeyboardModifiers, bool, bool& handled, unsigned long)
{
    if (key != Qt::Key_Control || !m_ringShown || !m_ringFrozen) return;
    handled = true;
    // Cleared before the checks below, so the ring cannot stay frozen when the image has gone
    // meanwhile. OnLeaveEvent also depends on it, as it ignores a frozen ring.
    m_ringFrozen = false;
    GPU::FastViewport* vp = ImageWindowActiveViewport();
    if (!WorkSpace() || !imageReady() || !vp) return;
    vp->SetBlankCursor();
    const QPoint c = vp->mapFromGlobal(QCursor::pos());
    if (vp->rect().contains(c)) {
        m_ring.SetTransform(DAffineTransform::translation(c.x(), c.y()));
        const PointT<int> p = vp->Viewport2Image(PointT<int>(c.x(), c.y()));
        if (p != m_lastRingPos) {
            MakeCursor(p);
            DrawCursor();
        }
    } else {
        OnLeaveEvent(PointT<int>(c.x(), c.y()));
    }
}

// Sets the viewport's cursor and the ring's visibility together. A refresh also resamples at the
// pointer, hiding restores the arrow, and other modes show the ring with the colours it already
// has.
void EyeDropTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (mode == DataView::CursorRefresh && ImageWindow() && !IsToolCursorVisible()) return;
    GPU::FastViewport* vp = ImageWindowActiveViewport();
    if (WorkSpace() && mode != DataView::CursorHide && imageReady() && vp) {
        if (m_ringShown) {
            if (mode == DataView::CursorRefresh) {
                const QPoint c = vp->mapFromGlobal(QCursor::pos());
                MakeCursor(vp->Viewport2Image(PointT<int>(c.x(), c.y())));
                DrawCursor();
            }
            // The ring carries its own centre mark, so the system cursor is blanked to avoid
            // showing two.
            vp->SetBlankCursor();
        } else {
            vp->SetCursor(m_cursor);
        }
        m_ring.SetVisible(m_ringShown);
        return;
    }
    m_ring.SetVisible(false);
    if (vp) vp->SetCursor(QCursor(Qt::ArrowCursor));
}

void EyeDropTool::OnConnectImageWindow()
{
    m_pressed = false;
    m_ringFrozen = false;
    // No pixel of the image has this position, so the first real one differs from it and forces a
    // sampling.
    m_lastRingPos = PointT<int>(-1, -1);
    GPU::FastViewport* vp = ImageWindowActiveViewport();
    // The test keeps the ring from being attached twice to the same viewport.
    if (vp && !vp->IsConnected(&m_ring)) vp->Connect(&m_ring, GPU::InsertAbove, nullptr);
    const QPoint c = vp ? vp->mapFromGlobal(QCursor::pos()) : QPoint();
    if (vp && vp->rect().contains(c)) {
        m_ring.SetTransform(DAffineTransform::translation(c.x(), c.y()));
        UpdateCursor(DataView::CursorRefresh);
    } else {
        UpdateCursor(DataView::CursorHide);
    }
}

void EyeDropTool::OnDisconnectImageWindow()
{
    // Hides the ring and restores the arrow while the viewport is still reachable, then detaches
    // the ring.
    UpdateCursor(DataView::CursorHide);
    if (GPU::FastViewport* vp = ImageWindowActiveViewport())
        if (vp->IsConnected(&m_ring)) vp->Disconnect(&m_ring);
}

// ---------------------------------------------------------------------------------------------
// The sampling ring

namespace {

// Pixels -62 to 62 on each axis. The ring's outer radius is 60, so it fits with a small margin.
constexpr int RingSide = 125;
constexpr double Pi = 3.14159265358979323846;
// Offset k fills m_neighbours[k], which is drawn as inner sector k, so this order is also the
// order on screen. Since y grows downwards, (0, -1) is the pixel above.
const PointT<int> extOff[8] = {{0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {1, 1}};

// The zone of a ring point (x, y relative to the centre): -1 outside, 0 inner upper left,
// 1 inner upper right, 10 + k inner sector k, 2 outer ramp, 20 + k outer sector k; `a` gets the
// angle.
int ringZone(double x, double y, double& a)
{
    // Compared as squared distances: the ring spans radii of about 34 to 60 and splits at about
    // 48. Negating y makes angles positive above the centre, and the last test leaves out the
    // lower left quarter.
    const double r2 = x * x + y * y;
    a = std::atan2(-y, x);
    if (r2 < 1157 || r2 >= 3600 || a <= -Pi / 2) return -1;
    // The lower right quarter is cut into six sectors of 15 degrees, counted clockwise from the
    // right. For (40, 15) the squared radius is 1825 and the angle about -20.6 degrees, so k = 1
    // and the zone is 11.
    const int k = std::clamp(int(std::floor(a / (-Pi / 12))), 0, 5);
    if (r2 < 2305) {
        if (a >= Pi / 2) return 0;
        if (a >= 0) return 1;
        return 10 + k;
    }
    return a >= 0 ? 2 : 20 + k;
}

QColor displayOf(const DS::ColorExchange& c)
{
    QColor q = c.GetQColor();
    if (c.colorSpace == DS::ColorSpaceNone) q.setAlphaF(std::clamp(double(c.components[1]), 0.0, 1.0));
    return q;
}

bool noColour(const DS::ColorExchange& c)
{
    // An alpha of exactly 0 is the mark for "nothing sampled here" that makeColors and
    // SelectColorByPos set.
    return c.components[alphaIndex(c)] == 0;
}

}  // namespace

void EyeDropTool::CreateCursor()
{
    // Kept across the rebuild so that the overlay ends up where it was.
    const DAffineTransform kept = m_ring.Transform();
    m_ring.BeginConstruct(2, 1.0f, true, 4);
    // An empty image that reserves item 1; DrawCursor later fills it with the painted ring through
    // UpdateImage(1, ...).
    m_ring.DrawImage(DS::PixelPlane(), RectT<int>(), PointT<double>(0, 0), true, 1);
    QImage frame(QStringLiteral(":/cursors/EyeDrop_frame.png"));
    // If the frame image cannot be loaded, the ring is built without it and still works.
    if (!frame.isNull()) {
        frame = frame.convertToFormat(QImage::Format_ARGB32);
        DS::PixelPlane plane(DS::PixelFormat::qrgbaFormat(), SizeT<int>(frame.width(), frame.height()));
        DS::setData(plane, RectT<int>(0, 0, frame.width(), frame.height()), frame.constBits(),
                    unsigned(frame.bytesPerLine()), DS::PixelFormat::qrgbaFormat());
        m_ring.DrawImage(plane, RectT<int>(0, 0, frame.width(), frame.height()),
                         PointT<double>(frame.width() / 2.0, frame.height() / 2.0), true, 2);
    }
    m_ring.SetDrawEffect(9);
    const PointT<double> dot(0, 0);
    m_ring.DrawDots(&dot, 1, true, 3);
    m_ring.DrawPie(PointT<double>(0, 0), 5.28, 1.0, 0, double(float(2 * Pi)), false, true, 4);
    const PointT<double> lines[8] = {{-8.5, 0}, {-5.5, 0}, {5.5, 0}, {8.5, 0}, {0, -8.5}, {0, -5.5}, {0, 5.5}, {0, 8.5}};
    m_ring.DrawLines(lines, 8, true, 5);
    m_ring.EndConstruct();
    m_ring.SetTransform(kept);
    m_ring.SetVisible(false);
}

// Samples the surroundings of image pixel `p` for the ring. One read covers the largest square,
// and makeColors derives the colours from it.
void EyeDropTool::MakeCursor(const PointT<int>& p)
{
    const Document::WorkSpace* ws = WorkSpace();
    if (!ws || !ws->Document()) return;
    // Recorded before the pyramid is checked, so a failed attempt is not repeated until the
    // pointer reaches another pixel.
    m_lastRingPos = p;
    const DS::DataPyramid* pyramid = ActivePyramid(ws);
    if (!pyramid || pyramid->levelCount() == 0) return;
    const DS::PyramidLevel& level = pyramid->level(0);
    const RectT<int> bounds = level.bounds();
    // Half-widths, giving squares of 3, 5, 11, 31, 51 and 101 pixels before clipping. They share a
    // centre and lie inside one another, which the loop in makeColors relies on; the largest also
    // contains the widest sample, 51.
    static const int ks[6] = {1, 2, 5, 15, 25, 50};
    RectT<int> squares[6];
    for (int i = 0; i < 6; ++i)
        squares[i] = RectT<int>(p.x - ks[i], p.y - ks[i], p.x + ks[i] + 1, p.y + ks[i] + 1) & bounds;
    const DS::PixelFormat format = level.pixelFormat(3);
    if (squares[5].isEmpty()) {
        // Far outside the image the colours are cleared once and then left alone until a square
        // overlaps the image again.
        if (m_ringCleared) return;
        m_ringCleared = true;
        // The type must be named because it cannot be deduced from nullptr; with no data,
        // makeColors just marks the colours as absent.
        makeColors<uint8_t>(nullptr, format, squares, p);
        return;
    }
    m_ringCleared = false;
    m_ringColor = DS::ColorExchange(format, level.profile(), nullptr);
    const RectT<int>& big = squares[5];
    const size_t stride = size_t(big.width()) * size_t(format.pixelSize());
    const size_t need = stride * size_t(big.height());
    // The buffer only grows, which saves allocating on each move. DrawCursor paints into the same
    // buffer, so the sampled pixels must be used up before it runs.
    if (m_buffer.size() < need) m_buffer.resize(need);
    DS::getData(level, big, m_buffer.data(), unsigned(stride), format);
    // The pixels stay in the level's own sample type, and the matching makeColors instance scales
    // them.
    switch (format.count() > 0 ? format.entry(0).type : 0) {
    case -1: makeColors(reinterpret_cast<const uint8_t*>(m_buffer.data()), format, squares, p); break;
    case -2: makeColors(reinterpret_cast<const uint16_t*>(m_buffer.data()), format, squares, p); break;
    case -3: makeColors(reinterpret_cast<const float*>(m_buffer.data()), format, squares, p); break;
    case -4: makeColors(reinterpret_cast<const double*>(m_buffer.data()), format, squares, p); break;
    default: break;
    }
}

// Works out the ring's current colour, the means of the six squares and the neighbouring pixels in
// passes over one block. Entries that get no pixel keep alpha 0 and are drawn grey.
template <typename T>
void EyeDropTool::makeColors(const T* data, const DS::PixelFormat& format, const RectT<int>* squares, PointT<int> p)
{
    // Set before the copies, so each entry starts as "no colour" and still carries the right
    // format and profile.
    m_ringColor.components[alphaIndex(m_ringColor)] = 0;
    for (int k = 0; k < 6; ++k) {
        m_areaMeans[k] = m_ringColor;
        m_neighbours[k] = m_ringColor;
    }
    if (!data || squares[5].isEmpty()) return;
    const bool colour = m_ringColor.colorSpace != DS::ColorSpaceNone;
    std::vector<DS::Channel> averaged;
    for (int i = 0; i < format.count(); ++i) {
        const DS::Channel id = DS::Channel(format.entry(i).channel);
        if (!colour || (id >= 1 && id <= 12)) averaged.push_back(id);
    }
    std::sort(averaged.begin(), averaged.end());
    const int alphaOffset = format.channelOffset(DS::Alpha);
    const RectT<int>& big = squares[5];
    const int pixelSize = format.pixelSize();
    const size_t stride = size_t(big.width()) * size_t(pixelSize);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
    // Integer samples are scaled to 0 to 1, so 255 in 8 bits and 65535 in 16 bits both become 1.0;
    // floating-point samples pass unchanged.
    auto norm = [](T v) -> double {
        if constexpr (std::is_same_v<T, uint8_t>) return v / 255.0;
        else if constexpr (std::is_same_v<T, uint16_t>) return v / 65535.0;
        else return double(v);
    };
    // A fully transparent pixel is left out, and one with partial alpha counts in full; there is
    // no weighting by alpha as in getDataColor.
    auto counts = [&](const uint8_t* px) {
        if (!colour || alphaOffset < 0) return true;
        return *reinterpret_cast<const T*>(px + alphaOffset) != T(0);
    };
    auto componentOf = [](const DS::ColorExchange& c, DS::Channel id) {
        return c.colorSpace == DS::ColorSpaceNone ? 0 : c.PF().position(id);
    };
    const int s = m_sampleSize, h = (s - 1) / 2;
    // The same square as in MarkColor, clipped to the image, so the preview covers the area that a
    // click would sample.
    const RectT<int> sampleSquare = RectT<int>(p.x - h, p.y - h, p.x - h + s, p.y - h + s) & big;
    for (DS::Channel id : averaged) {
        const int off = format.channelOffset(id);
        double sums[6] = {};
        int64_t n[6] = {};
        double ringSum = 0;
        int64_t ringN = 0;
        for (int y = big.top; y < big.bottom; ++y) {
            const uint8_t* row = bytes + size_t(y - big.top) * stride;
            for (int x = big.left; x < big.right; ++x) {
                const uint8_t* px = row + size_t(x - big.left) * size_t(pixelSize);
                if (!counts(px)) continue;
                const double v = norm(*reinterpret_cast<const T*>(px + off));
                // Runs from the largest square to the smallest and stops at the first miss, since
                // the smaller ones lie inside it. A pixel 4 to the right of `p` is counted for k =
                // 5, 4, 3 and 2 and stops at k = 1, whose half-width is 2.
                for (int k = 5; k >= 0; --k) {
                    if (!squares[k].contains(x, y)) break;
                    sums[k] += v;
                    ++n[k];
                }
                if (sampleSquare.contains(x, y)) {
                    ringSum += v;
                    ++ringN;
                }
            }
        }
        for (int k = 0; k < 6; ++k) {
            if (n[k] == 0) continue;
            DS::ColorExchange& m = m_areaMeans[k];
            m.components[alphaIndex(m)] = 1.0f;
            const int ci = componentOf(m, id);
            // Floating-point images can hold values outside 0 to 1, so the mean is clamped.
            if (ci >= 0 && ci < 5) m.components[ci] = float(std::clamp(sums[k] / double(n[k]), 0.0, 1.0));
        }
        // When the pointer is just outside the image the squares may still overlap it, but the
        // current colour stays absent, as MarkColor would refuse that point too.
        if (big.contains(p) && ringN > 0) {
            m_ringColor.components[alphaIndex(m_ringColor)] = 1.0f;
            const int ci = componentOf(m_ringColor, id);
            if (ci >= 0 && ci < 5) m_ringColor.components[ci] = float(std::clamp(ringSum / double(ringN), 0.0, 1.0));
        }
        for (int k = 0; k < 6; ++k) {
            const PointT<int> q(p.x + extOff[k].x, p.y + extOff[k].y);
            if (!big.contains(q)) continue;
            const uint8_t* px = bytes + size_t(q.y - big.top) * stride + size_t(q.x - big.left) * size_t(pixelSize);
            if (!counts(px)) continue;
            DS::ColorExchange& nb = m_neighbours[k];
            nb.components[alphaIndex(nb)] = 1.0f;
            const int ci = componentOf(nb, id);
            if (ci >= 0 && ci < 5) nb.components[ci] = float(norm(*reinterpret_cast<const T*>(px + off)));
        }
    }
}

// One instance for each sample type in MakeCursor's switch; a type added there needs its line
// here.
template void EyeDropTool::makeColors<uint8_t>(const uint8_t*, const DS::PixelFormat&, const RectT<int>*, PointT<int>);
template void EyeDropTool::makeColors<uint16_t>(const uint16_t*, const DS::PixelFormat&, const RectT<int>*, PointT<int>);
template void EyeDropTool::makeColors<float>(const float*, const DS::PixelFormat&, const RectT<int>*, PointT<int>);
template void EyeDropTool::makeColors<double>(const double*, const DS::PixelFormat&, const RectT<int>*, PointT<int>);

// Paints the ring from the colour members into a 125 x 125 RGBA picture and swaps it into the
// overlay. It samples nothing itself and overwrites m_buffer.
void EyeDropTool::DrawCursor()
{
    const size_t need = size_t(RingSide) * RingSide * 4;
    if (m_buffer.size() < need) m_buffer.resize(need);
    // Zero alpha keeps the pixels outside the ring transparent, because the loop skips them.
    std::fill(m_buffer.begin(), m_buffer.begin() + ptrdiff_t(need), uint8_t(0));
    const QColor grey(136, 136, 136);
    const QColor fresh = noColour(m_ringColor) ? grey : displayOf(m_ringColor);
    // Without a previous colour both upper parts show the current one.
    const QColor old = noColour(m_prevColor) ? fresh : displayOf(m_prevColor);
    QColor areas[6], neighbours[6];
    for (int k = 0; k < 6; ++k) {
        areas[k] = noColour(m_areaMeans[k]) ? grey : displayOf(m_areaMeans[k]);
        neighbours[k] = noColour(m_neighbours[k]) ? grey : displayOf(m_neighbours[k]);
    }
    double hh = 0, ss = 0, ll = 0;
    fresh.getHslF(&hh, &ss, &ll);
    // The outer ramp keeps hue and saturation and runs from lighter on the right to darker on the
    // left. Lightness 0.5 gives 0.8 to 0.2 with 0.5 at the top; 0.9 is capped and gives 1.0 to
    // 0.6. SelectColorByPos repeats this formula, so change both or a click returns a colour other
    // than the one shown.
    const double hi = std::min(1.0, ll + 0.3), lo = std::max(0.0, ll - 0.3);
    for (int y = -62; y <= 62; ++y)
        for (int x = -62; x <= 62; ++x) {
            double a = 0;
            const int zone = ringZone(x, y, a);
            if (zone < 0) continue;
            QColor c;
            if (zone == 0) c = old;
            else if (zone == 1) c = fresh;
            else if (zone == 2) {
                const double t = a / Pi;
                c = QColor::fromHslF(hh, ss, (1 - t) * hi + t * lo, 1.0);
            } else if (zone >= 20) c = areas[zone - 20];
            else c = neighbours[zone - 10];
            uint8_t* px = m_buffer.data() + (size_t(y + 62) * RingSide + size_t(x + 62)) * 4;
            px[0] = uint8_t(c.red());
            px[1] = uint8_t(c.green());
            px[2] = uint8_t(c.blue());
            px[3] = 255;
        }
    const DS::PixelFormat ringFormat({DS::Red, DS::Green, DS::Blue, DS::Alpha}, DS::TypeUInt8);
    DS::PixelPlane plane(ringFormat, SizeT<int>(RingSide, RingSide));
    DS::setData(plane, RectT<int>(0, 0, RingSide, RingSide), m_buffer.data(), unsigned(RingSide * 4), ringFormat);
    m_ring.BeginUpdate();
    // The anchor is half of 125, which puts the ring's centre on the overlay's origin and so on
    // the pointer.
    m_ring.UpdateImage(1, plane, RectT<int>(0, 0, RingSide, RingSide), PointT<double>(62.5, 62.5));
    m_ring.EndUpdate();
}

// Finds the colour of the ring zone under a viewport position, using the same ringZone as the
// painting, and leaves it in m_ringColor.
void EyeDropTool::SelectColorByPos(const PointT<int>& pos)
{
    // Marks "no hit" first, so the early returns below need no further work and OnMousePress can
    // tell by the alpha.
    m_ringColor.components[alphaIndex(m_ringColor)] = 0;
    // Rounds halves away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
    const auto roundAway = [](double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); };
    const double cx = roundAway(m_ring.Transform().dx()), cy = roundAway(m_ring.Transform().dy());
    double a = 0;
    const int zone = ringZone(pos.x - cx, pos.y - cy, a);
    if (zone < 0) return;
    if (zone == 0) m_ringColor = m_prevColor;
    else if (zone == 1) m_ringColor = m_frozenColor;
    else if (zone >= 20) m_ringColor = m_areaMeans[zone - 20];
    else if (zone >= 10) m_ringColor = m_neighbours[zone - 10];
    else {
        const QColor q = displayOf(m_frozenColor);
        if (!q.isValid() || q.alpha() == 0) return;
        double h = 0, s = 0, l = 0;
        q.getHslF(&h, &s, &l);
        const double t = a / Pi;
        const double L = (1 - t) * std::min(1.0, l + 0.3) + t * std::max(0.0, l - 0.3);
        if (m_ringColor.colorSpace == DS::ColorSpaceNone) {
            m_ringColor.components[0] = float(L);
            m_ringColor.components[1] = 1.0f;
        } else {
            // The copy supplies the format and profile that the ramp colour is converted into, so
            // the pick matches the image's other samples.
            DS::ColorExchange target = m_ringColor;
            DS::ColorExchange(QColor::fromHslF(h, s, L, 1.0)).ConvertTo(target);
            target.components[alphaIndex(target)] = 1.0f;
            m_ringColor = target;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Menu, panels, settings

void EyeDropTool::paramMenuExec()
{
    // Check marks are set afresh at each opening. "sRi" is tested first because it also begins
    // with "s". A size chosen in the panel that is not listed, such as 7, leaves no size checked.
    for (QAction* a : m_menu.actions()) {
        const QString id = a->data().toString();
        if (id == QLatin1String("sRi")) a->setChecked(m_ringShown);
        else if (id.startsWith(QLatin1Char('s'))) a->setChecked(id.mid(1).toInt() == m_sampleSize);
    }
    m_menu.exec(QCursor::pos());
}

void EyeDropTool::setAroundSize(const QString& id)
{
    static const struct {
        const char* id;
        int size;
    } sizes[] = {{"s1", 1}, {"s3", 3}, {"s5", 5}, {"s11", 11}, {"s31", 31}, {"s51", 51}};
    const bool ringBefore = m_ringShown;
    bool known = false;
    for (const auto& s : sizes)
        if (id == QLatin1String(s.id)) {
            m_sampleSize = s.size;
            known = true;
        }
    if (id == QLatin1String("sRi")) {
        // Qt flips a checkable action before it emits triggered(), so isChecked() already gives
        // the new state.
        for (QAction* a : m_menu.actions())
            if (a->data().toString() == id) m_ringShown = a->isChecked();
        known = true;
    }
    if (!known) return;
    // The full panel comes first because CopyParamsToShort copies from it and not from the
    // members.
    applyToPanels();
    CopyParamsToShort();
    // A new size shows once the pointer moves; switching the ring swaps the cursor at once.
    GPU::FastViewport* vp = ImageWindowActiveViewport();
    if (!vp) return;
    const QPoint c = vp->mapFromGlobal(QCursor::pos());
    if (vp->rect().contains(c)) {
        m_ring.SetTransform(DAffineTransform::translation(c.x(), c.y()));
        if (m_ringShown != ringBefore) UpdateCursor(DataView::CursorRefresh);
    } else {
        UpdateCursor(DataView::CursorHide);
    }
}

void EyeDropTool::applyToPanels() const
{
    if (!m_fullPanel) return;
    // Unblocked, changing the size could call propertyUpdated, which would read the old state of
    // the ring box back into m_ringShown before the box is set.
    SignalBlocker b({m_sizeRow, m_ringBox});
    m_sizeRow->setIntValue(m_sampleSize);
    m_ringBox->setChecked(m_ringShown);
}

// Builds the panel at the first call and returns the same widget afterwards. The method is const
// but the connections need a mutable receiver, hence the const_cast.
QWidget* EyeDropTool::MakePropertyUI() const
{
    if (m_fullPanel) return m_fullPanel;
    auto* self = const_cast<EyeDropTool*>(this);
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_sizeRow = new NemroParam(w);
    m_sizeRow->setObjectName(QStringLiteral("SampleSize"));
    m_sizeRow->setIntRange(1, 51);
    m_sizeRow->setIntValue(m_sampleSize);
    layout->addWidget(m_sizeRow);
    m_ringBox = new QCheckBox(w);
    m_ringBox->setObjectName(QStringLiteral("ShowRing"));
    m_ringBox->setChecked(m_ringShown);
    layout->addWidget(m_ringBox);
    m_defaults = new QPushButton(QStringLiteral("Defaults"), w);
    m_defaults->setObjectName(QStringLiteral("Defaults"));
    m_defaults->hide();
    layout->addWidget(m_defaults);
    connect(m_sizeRow, SIGNAL(valueChanged(int)), self, SLOT(propertyUpdated()));
    connect(m_ringBox, SIGNAL(stateChanged(int)), self, SLOT(propertyUpdated()));
    connect(m_defaults, SIGNAL(clicked(bool)), self, SLOT(setDefaults()));
    // Set before Retranslate, which fills in the panel's texts only when this pointer is set.
    m_fullPanel = w;
    self->Retranslate();
    return w;
}

QWidget* EyeDropTool::MakeShortPropertyUI() const
{
    if (m_shortPanel) return m_shortPanel;
    // The full panel must exist first: the short row takes its texts, range and values from it.
    MakePropertyUI();
    auto* self = const_cast<EyeDropTool*>(this);
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* label = new QLabel(m_sizeRow->getText(), w);
    label->setObjectName(QStringLiteral("SampleSize_label"));
    layout->addWidget(label);
    m_shortSlider = new GUI::PopupSlider(w);
    m_shortSlider->setObjectName(QStringLiteral("SampleSize"));
    m_shortSlider->setStatusTip(m_sizeRow->statusTip());
    m_shortSlider->setRange(m_sizeRow->spinBox()->minimum(), m_sizeRow->spinBox()->maximum());
    // Its one item, of the widest value, makes the box wide enough for every value.
    m_shortSlider->setItemText(0, QString::number(m_shortSlider->maximum()));
    m_shortSlider->setValue(m_sizeRow->intValue());
    m_shortSlider->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(m_shortSlider);
    auto* sep = new QFrame(w);
    sep->setFrameShape(QFrame::VLine);
    sep->setFrameShadow(QFrame::Sunken);
    sep->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    sep->setMinimumHeight(18);
    layout->addWidget(sep);
    m_shortRing = new QCheckBox(m_ringBox->text(), w);
    m_shortRing->setObjectName(QStringLiteral("ShowRing"));
    m_shortRing->setStatusTip(m_ringBox->statusTip());
    m_shortRing->setChecked(m_ringBox->isChecked());
    layout->addWidget(m_shortRing);
    // Connected after the initial values are set, so building the row does not call ChangeShortUI.
    connect(m_shortSlider, SIGNAL(valueChanged(int)), self, SLOT(ChangeShortUI()));
    // A value typed into the box arrives as a final value only.
    connect(m_shortSlider, SIGNAL(finalizedValue(int)), self, SLOT(ChangeShortUI()));
    connect(m_shortRing, SIGNAL(toggled(bool)), self, SLOT(ChangeShortUI()));
    // The top-bar entry: the tool button dropping the full panel down, then the short row.
    m_shortPanel = new CombinedTopUIWidget(m_fullPanel, w, IconName());
    return m_shortPanel;
}

// Copies the changed control into the full panel with signals blocked, then makes one
// propertyUpdated call. The full panel is thus the single source for the members and the short
// row.
void EyeDropTool::ChangeShortUI()
{
    if (!m_fullPanel) return;
    if (sender() == m_shortRing) {
        SignalBlocker b(m_ringBox);
        m_ringBox->setChecked(m_shortRing->isChecked());
    } else if (sender() == m_shortSlider) {
        SignalBlocker b(m_sizeRow);
        m_sizeRow->setIntValue(m_shortSlider->value());
    }
    propertyUpdated();
}

// Takes the settings from the full panel into the members, then brings the short row into line.
void EyeDropTool::propertyUpdated()
{
    if (m_fullPanel) {
        m_sampleSize = m_sizeRow->intValue();
        m_ringShown = m_ringBox->isChecked();
    }
    CopyParamsToShort();
}

void EyeDropTool::CopyParamsToShort() const
{
    if (!m_shortPanel || !m_fullPanel) return;
    // Without the blocker, writing to the short row would call ChangeShortUI, which leads back
    // here.
    SignalBlocker b({m_shortRing, m_shortSlider});
    m_shortRing->setEnabled(m_ringBox->isEnabled());
    m_shortRing->setChecked(m_ringBox->isChecked());
    m_shortSlider->setEnabled(m_sizeRow->isEnabled());
    m_shortSlider->setValue(m_sizeRow->intValue());
}

void EyeDropTool::setDefaults()
{
    m_sampleSize = 1;
    if (!m_ringShown) {
        m_ringShown = true;
        // Called after m_ringShown changes, because UpdateCursor chooses between ring and cursor
        // by that flag.
        UpdateCursor(DataView::CursorRefresh);
    }
    applyToPanels();
    CopyParamsToShort();
}

// Runs when the language changes and once while the full panel is being built. The short row
// copies its texts from the full panel, so it is handled last.
void EyeDropTool::Retranslate()
{
    if (m_fullPanel) {
        m_sizeRow->setText(trBrushes("Sample Size, pixels"));
        m_sizeRow->setStatusTip(trBrushes("EyeDrop_HINT_SampleSize"));
        m_ringBox->setText(trBrushes("Show Sampling Ring"));
        m_ringBox->setStatusTip(trBrushes("EyeDrop_HINT_ShowRing"));
        m_defaults->setText(trBrushes("Defaults"));
        m_defaults->setStatusTip(trBrushes("All_HINT_Defaults"));
    }
    for (QAction* a : m_menu.actions()) {
        const QString id = a->data().toString();
        for (const ActionDef& def : SampleActions)
            if (def.id == id && !def.text.isEmpty()) a->setText(trBrushes(def.text.toLatin1().constData()));
    }
    if (m_shortPanel && m_fullPanel) {
        m_shortRing->setText(m_ringBox->text());
        m_shortRing->setStatusTip(m_ringBox->statusTip());
        // The label is found by the object name given in MakeShortPropertyUI; if the names differ,
        // its text silently stays in the old language.
        if (auto* label = m_shortPanel->findChild<QLabel*>(QStringLiteral("SampleSize_label"))) {
            label->setText(m_sizeRow->getText());
            label->setStatusTip(m_sizeRow->statusTip());
        }
        m_shortSlider->setStatusTip(m_sizeRow->statusTip());
    }
}

void EyeDropTool::SaveParameters(ISettings& s) const
{
    // If the panel was never built nothing is written, and values already stored remain.
    if (!m_fullPanel) return;
    s.setValue(QStringLiteral("SampleSize"), m_sizeRow->intValue());
    s.setValue(QStringLiteral("ShowRing"), m_ringBox->isChecked());
}

// Loads the settings through the full panel, building it if necessary, and passes both on with one
// propertyUpdated call.
void EyeDropTool::RestoreParameters(ISettings& s)
{
    MakePropertyUI();
    {
        SignalBlocker b({m_sizeRow, m_ringBox});
        // A missing entry gives 1. Stored values are forced into the panel's range: 80 becomes 51,
        // and text that is not a number reads as 0 and becomes 1.
        m_sizeRow->setIntValue(std::clamp(s.value(QStringLiteral("SampleSize"), 1).toInt(), 1, 51));
        m_ringBox->setChecked(s.value(QStringLiteral("ShowRing"), true).toBool());
    }
    propertyUpdated();
}

}  // namespace Nemro::Document::Tool
