/*
 * Turns a mouse drag over the image into a rectangle and asks for a crop or text editor through
 * the createEditor signal. The base class holds the drag state shared by both tools: a press sets
 * the start point in viewport pixels, dragTo moves the frame, and takeFrame turns it into image
 * pixels and hides it. The crop and text classes store that result in a member, and a zero timer
 * runs ExecFilter, which emits the signal once the mouse handler has returned. The text tool also
 * tracks the text layer under the pointer, which picks the cursor and the layer id sent with the
 * signal.
 */
#include "document/tools/misc/CropTextTools.h"

#include <QAbstractTextDocumentLayout>
#include <QTimer>
#include <cmath>

#include "datastorage/qtbridge/QImageBridge.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "dataview/ImageWindow.h"
#include "document/layers/TextLayer.h"
#include "document/workspace/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"

namespace Nemro::Document::Tool {

namespace DS = Nemro::DataStorage;

// ---------------------------------------------------------------------------------------------
// The shared drag rectangle

RectDragTool::RectDragTool()
{
    m_frame.BeginConstruct(8, 1.0f, false, 4);
    m_frame.SetLineColor(Qt::white);
    // Starts as an empty area: right and bottom lie one below left and top, the same form dragTo
    // gives for a zero width, left + 0 - 1.
    m_frame.DrawArea(0, 0, -1, -1, false, true, 1);
    m_frame.EndConstruct();
}

// A widget that has a parent is left alone, since a Qt parent deletes its children.
RectDragTool::~RectDragTool()
{
    // The entry may be delivering the event that ended the tool: it goes when the event loop
    // next runs.
    if (m_shortUI && !m_shortUI->parentWidget()) m_shortUI->deleteLater();
}

// Builds the widget on the first call and returns the same one while it exists.
QWidget* RectDragTool::MakeShortPropertyUI() const
{
    if (!m_shortUI) {
        // These tools have no options: their top-bar entry is the tool button and its separator.
        m_shortUI = new CombinedTopUIWidget(nullptr, nullptr, IconName());
        m_shortUI->setObjectName(IconName());
    }
    return m_shortUI;
}

// Both tools refuse a press until this holds, so a drag never starts without a viewport or over an
// image of zero size.
bool RectDragTool::masterReady() const
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) return false;
    const SizeT<int> s = vp->BaseImageSize();
    return s.width > 0 && s.height > 0;
}

// Takes and returns viewport coordinates, but the guides work in image coordinates, so the point
// goes there and back. SnapToGuides yields an offset to add, not a position. Without a viewport or
// with snapping off the point comes back unchanged.
PointT<double> RectDragTool::snapped(const PointT<double>& p) const
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp || !CanSnap()) return p;
    PointT<double> i = vp->Viewport2Image(p);
    const PointT<double> s = SnapToGuides(i);
    i.x += s.x;
    i.y += s.y;
    return vp->Image2Viewport(i);
}

void RectDragTool::dragTo(const PointT<int>& pos, bool limit)
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) return;
    const PointT<double> p = snapped(PointT<double>(pos.x, pos.y));
    const double dx = std::fabs(m_rectStart.x - p.x), dy = std::fabs(m_rectStart.y - p.y);
    // A small jitter stays a click: with the frame hidden, a move of 3 by 4 viewport pixels shows
    // nothing, while 6 by 0 does. Once the frame is visible the test no longer applies, so it can
    // shrink below 5 again.
    if (dx < 5 && dy < 5 && !m_frame.IsVisibleFlag()) return;
    double w = dx, h = dy;
    // The limit compares sizes in viewport pixels, so the document size is scaled first. An 800
    // pixel wide document at half zoom gives 400, and a 500 pixel drag then keeps a width of 400.
    if (limit && WorkSpace() && WorkSpace()->Document()) {
        const SizeT<int> ds = WorkSpace()->Document()->Size();
        const SizeT<double> s = vp->Image2Viewport(SizeT<double>(ds.width, ds.height));
        if (s.width > 0 && s.height > 0) {
            w = std::min(dx, s.width);
            h = std::min(dy, s.height);
        }
    }
    const double left = std::min(p.x, m_rectStart.x), top = std::min(p.y, m_rectStart.y);
    m_frameRect = RectT<double>(left, top, left + w, top + h);
    m_frame.BeginUpdate();
    // m_frameRect has exclusive right and bottom edges, while the drawn area gets its last pixel:
    // left 20 and width 10 are stored as 20 to 30 and drawn as 20 to 29.
    m_frame.UpdateArea(1, left, top, left + w - 1, top + h - 1, false);
    m_frame.SetVisible(true);
    m_frame.EndUpdate();
}

// Hands over the dragged frame in image pixels and resets it for the next drag. When no frame was
// shown, as after a plain click, the default rectangle is returned, and callers test for that.
RectT<int> RectDragTool::takeFrame()
{
    RectT<int> r;
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (m_frame.IsVisibleFlag() && vp && !m_frameRect.isEmpty()) {
        const RectT<double> b = vp->Viewport2Image(m_frameRect);
        // Rounds outward so that partly covered pixels are included: 10.2 to 20.1 becomes 10 to
        // 21.
        r = RectT<int>(int(std::floor(b.left)), int(std::floor(b.top)), int(std::ceil(b.right)),
                       int(std::ceil(b.bottom)));
    }
    m_frame.SetVisible(false);
    m_frameRect = RectT<double>();
    return r;
}

// The IsConnected test lets this run repeatedly without connecting the same frame twice.
void RectDragTool::connectFrame()
{
    if (GPU::FastViewport* vp = ImageWindowMasterViewport())
        if (!vp->IsConnected(&m_frame)) vp->Connect(&m_frame, GPU::InsertAbove, nullptr);
}

void RectDragTool::disconnectFrame()
{
    if (GPU::FastViewport* vp = ImageWindowMasterViewport())
        if (vp->IsConnected(&m_frame)) vp->Disconnect(&m_frame);
}

// During a drag with snapping on, the wheel changes the snap shift instead of reaching other
// handlers. The move is then replayed at the same position, so the frame follows at once without
// the mouse moving.
void RectDragTool::OnMouseWheel(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                Qt::KeyboardModifiers modifiers, int delta, Qt::Orientation, bool& handled,
                                unsigned long time)
{
    if (!m_pressed || !CanSnap()) return;
    CreateSnapShift(delta, modifiers & Qt::ShiftModifier);
    OnMouseMove(pos, buttons, modifiers, handled, time, nullptr);
    // Set here as well, because OnMouseMove returns without setting it when other buttons are held
    // along with the left one.
    handled = true;
}

// Escape drops the running drag. With m_pressed cleared, the later moves and the button release
// find no drag and open no editor.
void RectDragTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers, bool autoRepeat, bool& handled, unsigned long)
{
    if (autoRepeat || key != Qt::Key_Escape || !m_pressed) return;
    handled = true;
    m_frame.SetVisible(false);
    m_frameRect = RectT<double>();
    EndSnapping();
    m_pressed = false;
    UpdateCursor(DataView::CursorRefresh);
}

// ---------------------------------------------------------------------------------------------
// Crop

CropTool::CropTool() : m_cropCursor(DS::LoadResourceCursor("crop_cursor.png", 7, 7)) {}

// The clone is freshly constructed and takes over none of this tool's state.
SmartPtr<WorkSpaceTool> CropTool::Clone() const
{
    return SmartPtr<WorkSpaceTool>(new CropTool);
}

void CropTool::OnConnectImageWindow()
{
    connectFrame();
    UpdateCursor(DataView::CursorRefresh);
}

void CropTool::OnDisconnectImageWindow()
{
    // A drag cut off by the disconnect must not go on: later moves and the release are ignored
    // until a new press.
    m_pressed = false;
    disconnectFrame();
}

void CropTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) return;
    if (mode == DataView::CursorRefresh && ImageWindow() && !IsToolCursorVisible()) return;
    vp->SetCursor(mode == DataView::CursorHide ? QCursor(Qt::ArrowCursor) : m_cropCursor);
}

void CropTool::OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                            Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !masterReady()) return;
    handled = true;
    const Document::WorkSpace* ws = WorkSpace();
    if (ws && ws->Document() && ws->Document()->Size().width > 0 && ws->Document()->Size().height > 0) {
        // An existing selection decides the crop without a drag. Its bounds are shifted by its
        // offset into document coordinates. m_pressed stays false on this path, so the release
        // that follows does not schedule a second editor. Empty bounds fall through to the cases
        // below.
        const shared_ptr<Selection>& sel = ws->Document()->GetSelection(ws->ActiveSelection(), true);
        if (sel) {
            m_cropRect = sel->OpacityBounds().translated(sel->Offset());
            if (!m_cropRect.isEmpty()) {
                // m_cropRect carries the rectangle to the delayed slot. As this tool is the
                // timer's receiver, Qt drops the call if the tool is destroyed first.
                QTimer::singleShot(0, this, SLOT(ExecFilter()));
                return;
            }
        }
        // Control alone takes the whole document. The comparison is exact, so Control with Shift
        // starts an ordinary drag.
        if (modifiers == Qt::ControlModifier) {
            m_cropRect = RectT<int>(ws->Document()->Size());
            QTimer::singleShot(0, this, SLOT(ExecFilter()));
            return;
        }
    }
    m_pressed = true;
    BeginSnapping();
    const PointT<double> p = snapped(PointT<double>(pos.x, pos.y));
    m_rectStart = PointT<double>(std::trunc(p.x), std::trunc(p.y));
}

void CropTool::OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers,
                           bool& handled, unsigned long, const TabletInfo*)
{
    if (buttons != Qt::LeftButton || !m_pressed) return;
    handled = true;
    dragTo(pos, limitToImage);
}

void CropTool::OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo*)
{
    if (button != Qt::LeftButton || !m_pressed) return;
    // The left button is passed explicitly because Qt no longer reports a button as held in its
    // own release event, and OnMouseMove requires it. This must come before m_pressed is cleared,
    // or the final position would be lost.
    OnMouseMove(pos, Qt::LeftButton, modifiers, handled, time, nullptr);
    handled = true;
    m_pressed = false;
    m_cropRect = takeFrame();
    EndSnapping();
    const SizeT<int> ds = WorkSpace() && WorkSpace()->Document() ? WorkSpace()->Document()->Size() : SizeT<int>();
    const RectT<int>& r = m_cropRect;
    // The frame must have an area and overlap the document. With a width of 800, a frame from 800
    // to 900 is dropped, while 790 to 900 passes and is not clipped here.
    if (r.right > r.left && r.bottom > r.top && ds.width > r.left && r.right > 0 && ds.height > r.top && r.bottom > 0)
        QTimer::singleShot(0, this, SLOT(ExecFilter()));
}

void CropTool::ExecFilter()
{
    if (m_cropRect.right > m_cropRect.left && m_cropRect.bottom > m_cropRect.top)
        emit createEditor(QRect(m_cropRect.left, m_cropRect.top, m_cropRect.width(), m_cropRect.height()));
}

// ---------------------------------------------------------------------------------------------
// Text

void FnIsTouchTextLayer::VisitTextLayer(const TextLayer* layer)
{
    if (layer == m_skip) return;
    if (FnIsTouchTextLayer::IsTouch(layer, m_point)) {
        result = layer;
        stop = true;
    }
}

// Tells whether an image point lies on the text itself, not just in the layer's box. Cheap tests
// on bounds and visibility come before the text layout is asked.
bool FnIsTouchTextLayer::IsTouch(const TextLayer* layer, const PointT<int>& I)
{
    if (!layer) return false;
    // Layer coordinates: with an offset of (100, 50), image point (130, 60) becomes (30, 10).
    const PointT<int> L(I.x - layer->Offset().x, I.y - layer->Offset().y);
    if (!layer->OpacityBounds().contains(L)) return false;
    if (!layer->IsVisible()) return false;
    const TextLayer::HolderPtr& holder = layer->DataHolder();
    if (!holder || !holder->document) return false;
    const sDocXForm T = holder->GetXForm(PointT<int>(0, 0));
    const bool identity = std::fabs(T.angle) < 1e-6 && std::fabs(T.scale.x - 1) < 1e-6 &&
                          std::fabs(T.scale.y - 1) < 1e-6 && std::fabs(T.shear.x) < 1e-6 &&
                          std::fabs(T.shear.y) < 1e-6;
    // Text that is not rotated, scaled or sheared, within 1e-6, needs no mapping back to content
    // coordinates.
    const PointT<int> C = identity ? L : T.ImageToContents(L);
    const SizeT<int> S = holder->ContentSize();
    if (C.x < 0 || C.y < 0 || C.x >= S.width || C.y >= S.height) return false;
    QAbstractTextDocumentLayout* layout = holder->document->documentLayout();
    // With ExactHit Qt returns -1 where no text lies exactly under the point, so blank space
    // beside a line does not count as a touch.
    return layout && layout->hitTest(QPointF(C.x, C.y), Qt::ExactHit) != -1;
}

TextTool::TextTool()
    : m_createCursor(DS::LoadResourceCursor("text_create_16x16.png", 8, 17)),
      m_editCursor(DS::LoadResourceCursor("text_edit_16x16.png", 8, 17))
{
}

TextTool::~TextTool() = default;

SmartPtr<WorkSpaceTool> TextTool::Clone() const
{
    return SmartPtr<WorkSpaceTool>(new TextTool);
}

// The raw pointer is handed out only while m_hoverLayer is still set, so read the hover through
// this method and change both members together.
const TextLayer* TextTool::HoverLayer() const
{
    return m_hoverLayer ? m_hoverRaw : nullptr;
}

// Finds the text layer under a viewport position and returns true only when it differs from the
// previous one. Positions outside the viewport or the image clear the hover.
bool TextTool::CheckCursorPos(const PointT<int>& pos)
{
    const TextLayer* old = HoverLayer();
    const TextLayer* found = nullptr;
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    const Document::WorkSpace* ws = WorkSpace();
    if (vp && masterReady() && ws && ws->Document() && pos.x >= 0 && pos.y >= 0 && pos.x < vp->width() &&
        pos.y < vp->height()) {
        const PointT<int> I = vp->Viewport2Image(pos);
        const SizeT<int> s = vp->BaseImageSize();
        if (I.x >= 0 && I.y >= 0 && I.x < s.width && I.y < s.height) {
            // The current layer is tested first and kept while it is still touched, so the hover
            // does not jump between overlapping texts. Only when it fails is the layer tree
            // searched, without testing it again.
            if (old && FnIsTouchTextLayer::IsTouch(old, I)) {
                found = old;
            } else if (ws->Document()->Root()) {
                FnIsTouchTextLayer fn(old, I);
                ws->Document()->Root()->Accept(&fn);
                found = fn.result;
            }
        }
    }
    m_hoverRaw = found;
    m_hoverLayer = const_cast<TextLayer*>(found);
    return found != old;
}

bool TextTool::CheckCursorPos()
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) {
        const bool was = HoverLayer() != nullptr;
        m_hoverLayer = nullptr;
        m_hoverRaw = nullptr;
        return was;
    }
    // For callers without a mouse event: the position comes from the global cursor.
    const QPoint c = vp->mapFromGlobal(QCursor::pos());
    return CheckCursorPos(PointT<int>(c.x(), c.y()));
}

void TextTool::checkAndUpdate(const PointT<int>& pos)
{
    if (CheckCursorPos(pos)) UpdateCursor(DataView::CursorRefresh);
}

void TextTool::OnConnectImageWindow()
{
    connectFrame();
    if (GPU::FastViewport* vp = ImageWindowMasterViewport()) {
        const QPoint c = vp->mapFromGlobal(QCursor::pos());
        // The result can be ignored, as the cursor is refreshed below in either case.
        if (vp->rect().contains(c)) CheckCursorPos(PointT<int>(c.x(), c.y()));
    }
    UpdateCursor(DataView::CursorRefresh);
}

void TextTool::OnDisconnectImageWindow()
{
    m_hoverLayer = nullptr;
    m_hoverRaw = nullptr;
    m_pressed = false;
    disconnectFrame();
}

void TextTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) return;
    if (mode == DataView::CursorRefresh && ImageWindow() && !IsToolCursorVisible()) return;
    if (mode == DataView::CursorHide) vp->SetCursor(QCursor(Qt::ArrowCursor));
    else vp->SetCursor(HoverLayer() ? m_editCursor : m_createCursor);
}

void TextTool::OnImageZoom(double)
{
    // Zooming shifts the image under a resting pointer, so the hover can change without a mouse
    // move.
    if (CheckCursorPos()) UpdateCursor(DataView::CursorRefresh);
}

void TextTool::OnViewportMove(const DataView::PointT<double>&)
{
    if (CheckCursorPos()) UpdateCursor(DataView::CursorRefresh);
}

void TextTool::OnViewportSize(const DataView::SizeT<int>&)
{
    if (CheckCursorPos()) UpdateCursor(DataView::CursorRefresh);
}

void TextTool::OnEnterEvent(const DataView::PointT<int>& pos)
{
    CheckCursorPos(pos);
    // Unconditional, since leaving set the arrow cursor: entering over empty canvas changes no
    // hover, yet the tool cursor must return.
    UpdateCursor(DataView::CursorRefresh);
}

void TextTool::OnLeaveEvent(const DataView::PointT<int>&)
{
    m_hoverLayer = nullptr;
    m_hoverRaw = nullptr;
    UpdateCursor(DataView::CursorHide);
}

void TextTool::OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers,
                            Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !masterReady()) return;
    m_pressed = true;
    handled = true;
    BeginSnapping();
    const PointT<double> p = snapped(PointT<double>(pos.x, pos.y));
    m_rectStart = PointT<double>(std::trunc(p.x), std::trunc(p.y));
    checkAndUpdate(pos);
    // A press on existing text opens that layer at once instead of starting a frame. Clearing
    // m_pressed makes the release a no-op, so the editor is requested once.
    if (HoverLayer()) {
        EndSnapping();
        m_pressed = false;
        const PointT<double> i = ImageWindowMasterViewport()->Viewport2Image(m_rectStart);
        // An empty rectangle marks a point, not an area: (40.7, 12.3) becomes left and right 40,
        // top and bottom 12.
        m_textRect = RectT<int>(int(i.x), int(i.y), int(i.x), int(i.y));
        QTimer::singleShot(0, this, SLOT(ExecFilter()));
    }
}

void TextTool::OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers,
                           bool& handled, unsigned long, const TabletInfo*)
{
    // Runs before the button test, so the hover follows the pointer with no button held too.
    checkAndUpdate(pos);
    if (buttons != Qt::LeftButton || !m_pressed) return;
    handled = true;
    dragTo(pos, false);
}

void TextTool::OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo*)
{
    if (button != Qt::LeftButton || !m_pressed) return;
    OnMouseMove(pos, Qt::LeftButton, modifiers, handled, time, nullptr);
    handled = true;
    m_pressed = false;
    m_textRect = takeFrame();
    // A click without a real drag gives no frame, so the start point is sent as a rectangle of
    // zero size.
    if (m_textRect.right <= m_textRect.left || m_textRect.bottom <= m_textRect.top) {
        const PointT<double> i = ImageWindowMasterViewport()->Viewport2Image(m_rectStart);
        m_textRect = RectT<int>(int(i.x), int(i.y), int(i.x), int(i.y));
    }
    EndSnapping();
    QTimer::singleShot(0, this, SLOT(ExecFilter()));
}

// The layer is looked up when the timer fires, not stored with the rectangle, so the id follows
// the latest hover check. An id of 0 goes out when no text layer is hovered.
void TextTool::ExecFilter()
{
    unsigned id = 0;
    if (const TextLayer* layer = HoverLayer()) {
        id = layer->Id();
        if (id != 0)
            if (Document::WorkSpace* ws = rwWorkSpace()) {
                // The hovered layer becomes the single active one before the signal, so receivers
                // already find it selected.
                ActiveLayers active;
                active.SetSingleActiveLayer(id);
                ws->SetActiveLayers(active);
            }
    }
    emit createEditor(QRect(m_textRect.left, m_textRect.top, m_textRect.width(), m_textRect.height()), id);
}

}  // namespace Nemro::Document::Tool
