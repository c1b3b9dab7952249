/*
 * Works out what the Move tool would act on, frames it on the canvas and turns the pointer
 * position into an operation and a cursor. GetMovableActiveLayers picks the target or a reason for
 * refusing, UpdateContentRect derives the content box, handles and transform from it, and
 * UpdateDecorations places these in the viewport. UpdateTransformModeByMouse hit-tests against
 * those same decorations, and TransformModeCursor shows the resulting m_mode. The order matters,
 * since each step reads what the one before it stored. Nothing is targeted until a viewport is
 * connected, and the target is not refreshed while a transaction is open.
 */
#include "document/tools/move/MoveTool.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTransform>
#include <cmath>

#include "datastorage/qtbridge/QImageBridge.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Selection.h"
#include "document/layers/TextLayer.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "document/tools/move/MoveToolCut.h"
#include "document/workspace/WorkSpace.h"
#include "document/tools/brush/PanelRows.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"

// Q_INIT_RESOURCE declares a global function, so it must be expanded outside any namespace; this
// wrapper lets the constructor call it from within one.
static void initMoveToolIcons()
{
    Q_INIT_RESOURCE(MoveToolIcons);
}

namespace Nemro::Document::Tool {

using DataView::PointT;
using DataView::RectT;

namespace {

// Side bits by handle index, clockwise from the top left, with the pivot last. 0x100, 0x200 and
// 0x400 stand for left, centre and right, 0x800, 0x1000 and 0x2000 for top, middle and bottom.
// Handle 4, the bottom right corner, is therefore 0x2000 | 0x400 = 0x2400. The order must match
// that of m_handles.
constexpr int kSideBits[9] = {0x0900, 0x0A00, 0x0C00, 0x1400, 0x2400, 0x2200, 0x2100, 0x1100, 0x4000};

double rha(double v) { return std::round(v); }  // std::round rounds half away from zero

double distance(const PointT<double>& a, const PointT<double>& b) { return std::hypot(a.x - b.x, a.y - b.y); }

double segmentDistance(const PointT<double>& p, const PointT<double>& a, const PointT<double>& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l = dx * dx + dy * dy;
    if (l == 0) return distance(p, a);
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l;
    if (t <= 0) return distance(p, a);
    if (t >= 1) return distance(p, b);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Direction from a to b with length 1, or the zero vector when the points coincide, so that a
// collapsed side yields no NaN.
PointT<double> unit(const PointT<double>& a, const PointT<double>& b)
{
    const double l = distance(a, b);
    return l == 0 ? PointT<double>(0, 0) : PointT<double>((b.x - a.x) / l, (b.y - a.y) / l);
}

}  // namespace

// Builds the ten decorations once: 0 is the frame, 1 to 8 the handles and 9 the pivot. They stay
// hidden from the user's work until a viewport connects them and UpdateDecorations gives them a
// transform and visibility.
MoveTool::MoveTool(bool withoutAlignment)
    : m_withoutAlignment(withoutAlignment), m_twin(std::make_unique<TwinPropertyUI>())
{
    connect(m_twin.get(), &TwinPropertyUI::PropertyUpdated, this, &MoveTool::PropertyUpdated);
    connect(m_twin.get(), &TwinPropertyUI::SetDefaults, this, &MoveTool::SetDefaults);
    initMoveToolIcons();
    m_uniformRect = RectT<int>();
    GPU::Decoration& frame = m_decorations[0];
    frame.BeginConstruct(9, 1.0f, false, 4);
    frame.DrawArea(0, 0, -1, -1, false, true, -1);
    frame.EndConstruct();
    for (int i = 1; i <= 8; ++i) {
        GPU::Decoration& h = m_decorations[i];
        h.BeginConstruct(2, 1.0f, false, 4);
        h.SetLineColor(Qt::white);
        // Each handle is a white square inside a black one that is a pixel larger on every side,
        // drawn around its own origin because UpdateDecorations only translates it.
        h.DrawArea(-2.5, -2.5, 1.5, 1.5, true, true, i);
        h.SetLineColor(Qt::black);
        h.DrawArea(-3.5, -3.5, 2.5, 2.5, false, true, 0);
        h.EndConstruct();
    }
    GPU::Decoration& pivot = m_decorations[9];
    pivot.BeginConstruct(9, 1.0f, false, 4);
    const PointT<double> origin(0, 0);
    pivot.DrawDots(&origin, 1, true, 0);
    pivot.DrawPie(origin, 3.5, 1.0, 0, 6.2831854820251465, false, true, 0);
    pivot.DrawLine(-4.5, 0, -7.5, 0, true, 0);
    pivot.DrawLine(3.5, 0, 6.5, 0, true, 0);
    pivot.DrawLine(0, -4.5, 0, -7.5, true, 0);
    pivot.DrawLine(0, 3.5, 0, 6.5, true, 0);
    pivot.EndConstruct();

    using DataStorage::LoadResourceCursor;
    m_cursorMove = LoadResourceCursor("move_cursor.png", 6, 5);
    m_cursorCut = LoadResourceCursor("move_cursor_cut.png", 6, 5);
    m_cursorPivot = LoadResourceCursor("move_pivot_cursor.png", 6, 5);
    m_cursorDisabled = LoadResourceCursor("disabled_tool.png", 9, 9);
    // The order is horizontal, falling diagonal, vertical, rising diagonal, that is, steps of 45
    // degrees. TransformModeCursor computes an index into it, so both lists must keep this order.
    const char* scale[4] = {"size_hor_cursor.png", "size_fdiag_cursor.png", "size_ver_cursor.png",
                            "size_bdiag_cursor.png"};
    const char* skew[4] = {"skew_hor_cursor.png", "skew_fdiag_cursor.png", "skew_ver_cursor.png",
                           "skew_bdiag_cursor.png"};
    for (int i = 0; i < 4; ++i) {
        m_cursorScale[i] = LoadResourceCursor(scale[i], -1, -1);
        m_cursorSkew[i] = LoadResourceCursor(skew[i], -1, -1);
    }
    m_rotatePixmap = QPixmap(QStringLiteral(":/cursors/rotate_cursor.png"));

    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The string-based connect is made only if the application object really has this signal;
        // a plain QCoreApplication does not.
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
    }
}

MoveTool::~MoveTool()
{
    stopTimers();
    // The twin panel object is a member and is destroyed after this body, so its signals are cut
    // first and can't reach a half-destroyed tool.
    disconnect(m_twin.get(), nullptr, this, nullptr);
    // The top-bar entry holds the full panel in its menu while no window has taken it. A panel
    // may be delivering the event that ended the tool (a click on one of its boxes): the panels
    // and the popup's event object go when the event loop next runs.
    if (m_popup && !m_popup->parent()) m_popup->deleteLater();
    // Only objects without a parent are released here; one with a parent is deleted by that
    // parent.
    if (m_popupEvent && !m_popupEvent->parent()) m_popupEvent->deleteLater();
    if (m_topBar && !m_topBar->parent()) m_topBar->deleteLater();
    if (m_panel && !m_panel->parent()) m_panel->deleteLater();
}

SmartPtr<WorkSpaceTool> MoveTool::Clone() const
{
    // Only the options are copied. Target, viewport and gesture state start fresh and are filled
    // when the clone is connected.
    auto* t = new MoveTool(m_withoutAlignment);
    t->m_autoSelect = m_autoSelect;
    t->m_selectGroup = m_selectGroup;
    t->m_showBounds = m_showBounds;
    return SmartPtr<WorkSpaceTool>(t);
}

// ---- connection and refresh -------------------------------------------------------------------

void MoveTool::OnConnectImageWindow()
{
    // The viewport must be set before the target is looked up, because GetMovableActiveLayers
    // refuses everything without one.
    m_viewport = ImageWindowMasterViewport();
    if (m_viewport)
        for (GPU::Decoration& d : m_decorations) m_viewport->Connect(&d, GPU::InsertAbove, nullptr);
    GetMovableActiveLayers(m_movable);
    TestEnabledAlign();
    UpdateContentRect();
    UpdateCursor(DataView::CursorRefresh);
}

void MoveTool::OnDisconnectImageWindow()
{
    // A gesture cut short by the disconnection is undone: its transaction is rolled back, both
    // timers stop and a floating piece goes with the cut state.
    GPU::FastViewport* viewport = m_viewport;
    // Cleared first, so that cursor and refresh calls made during the teardown return early; the
    // local copy is kept for detaching the decorations at the end.
    m_viewport = nullptr;
    stopTimers();
    if (m_guideDrag) guideCancel();
    clearVirtualLayer();
    m_cut.reset();
    if (m_transactionOpen) {
        m_transactionOpen = false;
        if (Document::WorkSpace* ws = rwWorkSpace(); ws && ws->InTransaction()) ws->Rollback();
    }
    m_pressed = m_keyMoving = false;
    m_moveKey = -1;
    m_layerStates.clear();
    m_writableSelection = nullptr;
    SetSnapPoints({});
    if (viewport)
        for (GPU::Decoration& d : m_decorations) viewport->Disconnect(&d);
    // Forgetting the cursor id makes the next connection set its cursor even if the same one is
    // wanted.
    m_cursorId = -1;
    m_rotateSector = -1;
}

void MoveTool::refreshTarget()
{
    GetMovableActiveLayers(m_movable);
    TestEnabledAlign();
    UpdateContentRect();
    if (cursorInViewport()) UpdateCursor(DataView::CursorRefresh);
}

void MoveTool::OnWorkSpaceChanges(int flags)
{
    if (!m_viewport || !WorkSpace()) return;
    bool refresh;
    // Without a target any change may produce one, so every notification refreshes. Otherwise the
    // flags decide: 0x100 refreshes a selection or a single layer, whose frame can depend on the
    // selection, but not TargetLayers.
    if (m_target == TargetNone) refresh = true;
    else if (m_target == TargetSelection) refresh = flags & 0x314;
    else refresh = (flags & 0xF4) || ((flags & 0x300) && m_target == TargetLayer);
    // During a gesture the tool's own edits come back here; the target stays until it ends.
    if (refresh && !m_transactionOpen) refreshTarget();
}

void MoveTool::OnImageZoom(double)
{
    // Zooming leaves the content box alone and only moves the decorations. During a drag or a
    // keyboard move the gesture is left undisturbed.
    if (!m_viewport || m_pressed || m_keyMoving) return;
    if (cursorInViewport()) UpdateCursor(DataView::CursorRefresh);
    UpdateDecorations();
}

// Scrolling and resizing need the same repositioning as zooming; the zoom argument is unused, so 0
// will do.
void MoveTool::OnViewportMove(const PointT<double>&) { OnImageZoom(0); }
void MoveTool::OnViewportSize(const DataView::SizeT<int>&) { OnImageZoom(0); }
void MoveTool::OnEnterEvent(const PointT<int>&) { UpdateCursor(DataView::CursorRefresh); }
void MoveTool::OnLeaveEvent(const PointT<int>&) { UpdateCursor(DataView::CursorHide); }

// With a viewport, pos is filled even when the pointer is outside it; without one, pos is left
// untouched.
bool MoveTool::cursorInViewport(PointT<int>* pos) const
{
    if (!m_viewport) return false;
    const QPoint p = m_viewport->mapFromGlobal(QCursor::pos());
    if (pos) *pos = PointT<int>(p.x(), p.y());
    return m_viewport->rect().contains(p);
}

const Selection* MoveTool::cachedSelection() const { return m_selection.get(); }

// ---- what moves -------------------------------------------------------------------------------

void MoveTool::GetMovableActiveLayers(ActiveLayers& out)
{
    out.Clear();
    m_target = TargetNone;
    const Document::WorkSpace* ws = WorkSpace();
    const DocumentData* doc = ws ? ws->Document().get() : nullptr;
    auto finish = [&] {
        // With auto-select on, quiet leaves m_message empty, and a refused layer set ends here as
        // TargetLayer with no layers. Refusals that set the message directly, such as a locked
        // selection, keep TargetNone.
        if (m_target == TargetNone && m_message.isEmpty() && m_autoSelect) m_target = TargetLayer;
        // Layers that stay in the set keep their buffers, new ones get an empty manager and the
        // rest are dropped. Going from layers 3, 5 to 5, 8 keeps the buffers of 5, creates those
        // of 8 and releases those of 3.
        std::vector<std::pair<unsigned, std::shared_ptr<BufferMgr>>> buffers;
        for (unsigned id : out.layers) {
            std::shared_ptr<BufferMgr> b;
            for (auto& e : m_layerBuffers)
                if (e.first == id) b = e.second;
            buffers.emplace_back(id, b ? b : std::make_shared<BufferMgr>());
        }
        m_layerBuffers.swap(buffers);
    };
    const DataView::SizeT<int> base = m_viewport ? m_viewport->BaseImageSize() : DataView::SizeT<int>();
    if (!m_viewport || !doc || base.width < 1 || base.height < 1) {
        m_message = trBrushes("Empty layer data inadmissible");
        finish();
        return;
    }
    m_message.clear();
    const DataStorage::ChannelSet channels = ws->WorkingChannels();
    const shared_ptr<Selection>& active = doc->GetSelection(ws->ActiveSelection(), true);
    // The cached rectangle is reset when a different selection object becomes active.
    if (active.get() != m_selection.get()) {
        m_selection = active;
        m_uniformRect = RectT<int>();
    }
    // Working on the selection channel takes precedence over layers: the selection itself moves
    // and the active layers are not looked at.
    if (channels.contains(DataStorage::Selection)) {
        if (!m_selection || !m_selection->Raster()) m_message = trBrushes("Can't move empty selection");
        else if (m_selection->IsLocked()) m_message = trBrushes("Can't move locked selection");
        else m_target = TargetSelection;
        finish();
        return;
    }
    if (channels.colorSpace() == DataStorage::ColorSpaceNone && !channels.contains(DataStorage::Mask)) {
        m_message = trBrushes("There are no corresponding colour channels");
        finish();
        return;
    }
    ActiveLayers copy = ws->GetActiveLayers();
    doc->NormalizeActiveLayers(copy, 0);
    auto quiet = [&](const char* text) {
        if (!m_autoSelect) m_message = trBrushes(text);
    };
    if (copy.layers.empty()) {
        quiet("No layer selected");
        finish();
        return;
    }
    const LayerLocks moveLocks(LockPosition | LockAll);
    for (unsigned id : copy.layers) {
        const Layer* L = doc->GetLayer(id).get();
        if (!L) continue;
        const LayerLocks locks = doc->TotalLayerLocks(id);
        const auto* group = dynamic_cast<const LayerGroup*>(L);
        if (!doc->IsLayerVisible(id)) {
            quiet("Layer inaccessible");
            finish();
            return;
        }
        if (locks & LockAll) {
            quiet("All layer data locked");
            finish();
            return;
        }
        // This test comes before the position lock because an unlinked mask may move while its
        // layer is locked in place. A linked mask obeys the layer's lock.
        if (copy.layers.size() == 1 && (copy.maskSelected || channels.contains(DataStorage::Mask))) {
            if (!L->HasMask() || (L->IsMaskLinked() && (locks & LockPosition))) {
                quiet("Layer mask move locked");
                finish();
                return;
            }
            if (group && L->IsMaskLinked() && group->HasLockedChildren(moveLocks)) {
                quiet("Group contains locked layer");
                finish();
                return;
            }
            // A linked mask that is not itself selected moves with its layer, so the layer is the
            // target. If the mask is selected or unlinked, the mask alone is.
            m_target = (L->IsMaskLinked() && !copy.maskSelected) ? TargetLayer : TargetLayerMask;
            out = copy;
            finish();
            return;
        }
        if (locks & LockPosition) {
            quiet("Layer move locked");
            finish();
            return;
        }
        if (group && group->HasLockedChildren(moveLocks)) {
            quiet("Group contains locked layer");
            finish();
            return;
        }
    }
    const Layer* first = doc->GetLayer(copy.layers.front()).get();
    // A single group counts as several layers, since its children move with it.
    m_target = (copy.layers.size() >= 2 || (first && first->Type() == LayerTypeGroup)) ? TargetLayers : TargetLayer;
    out = copy;
    finish();
}

// ---- bounds, handles, decorations -------------------------------------------------------------

RectT<int> MoveTool::layerBounds(const Layer* L, bool maskEdit) const
{
    if (!L) return RectT<int>();
    if (maskEdit && L->HasMask()) return L->MaskOpacityBounds().translated(L->MaskOffset());
    if (const auto* g = dynamic_cast<const LayerGroup*>(L)) return g->ChildrenOpacityBounds().translated(g->Offset());
    return L->OpacityBounds().translated(L->Offset());
}

void MoveTool::UpdateContentRect()
{
    const Document::WorkSpace* ws = WorkSpace();
    const DocumentData* doc = ws ? ws->Document().get() : nullptr;
    RectT<int> B;
    if (doc) {
        if (m_target == TargetLayer || m_target == TargetLayers) {
            const bool maskEdit = m_movable.layers.size() == 1 && m_movable.maskSelected;
            for (unsigned id : m_movable.layers) B |= layerBounds(doc->GetLayer(id).get(), maskEdit);
        } else if (m_target == TargetLayerMask && !m_movable.layers.empty()) {
            B = layerBounds(doc->GetLayer(m_movable.layers.front()).get(), true);
        } else if (m_target == TargetSelection && m_selection) {
            B = m_selection->OpacityBounds().translated(m_selection->Offset());
        }
        // For a raster layer or a mask, the frame becomes the selection's bounds when they overlap
        // the content and the content sticks out of them. A layer spanning 0..100 with a selection
        // of 20..60 is framed at 20..60; with a selection of 0..200 it keeps its own bounds.
        if ((m_target == TargetLayerMask || m_target == TargetLayer) && m_selection && !m_movable.layers.empty()) {
            const Layer* L = doc->GetLayer(m_movable.layers.front()).get();
            if (L && (L->Type() == LayerTypeRaster || m_target == TargetLayerMask)) {
                const RectT<int> S = m_selection->OpacityBounds().translated(m_selection->Offset());
                const RectT<int> E = layerBounds(L, m_target == TargetLayerMask);
                const bool beyond = E.left < S.left || E.top < S.top || E.right > S.right || E.bottom > S.bottom;
                if (S.intersects(E) && beyond) B = S;
            }
        }
    }
    // A single text layer is framed by its text box in its own transform.
    bool textFrame = false;
    if (doc && m_target == TargetLayer && m_movable.layers.size() == 1) {
        const auto* text = dynamic_cast<const TextLayer*>(doc->GetLayer(m_movable.layers.front()).get());
        if (text && text->DataHolder()) {
            const DataView::SizeT<int> box = text->DataHolder()->BoundsSize();
            if (box.width > 0 && box.height > 0) {
                BufferMgr scratch;
                BufferMgr* buffers = buffersOf(text->Id());
                m_state.Set(m_viewport, text->GetXForm(buffers ? *buffers : scratch, true));
                m_content[0] = m_content[1] = 0;
                m_content[2] = box.width;
                m_content[3] = box.height;
                textFrame = true;
            }
        }
    }
    if (!textFrame) {
        sDocXForm xf;
        if (B.isEmpty()) {
            for (double& c : m_content) c = 0;
            xf.UpdateMatrices();
        } else {
            // Content coordinates start at 0, 0 and the transform carries the position. Bounds
            // from (30, 40) to (130, 90) give a content box of 100 x 50.
            m_content[0] = 0;
            m_content[1] = 0;
            m_content[2] = B.width();
            m_content[3] = B.height();
            xf.ContentsResize(B.topLeft(), B.size());
        }
        m_state.Set(m_viewport, xf);
    }
    m_appliedOnce = false;
    m_lastApplied = m_state;
    m_pressState = m_lastApplied;
    m_appliedOffset = PointT<int>(0, 0);
    m_boundsAvailable = m_handlesAvailable = false;
    const double l = m_content[0], t = m_content[1], r = m_content[2], b = m_content[3];
    if (r > l && b > t) {
        // Clockwise from the top left, so corners have even and side middles odd indices.
        // kSideBits, the edge table of the hit test and the cursor code rely on this order.
        m_handles[0] = {l, t};
        m_handles[1] = {(l + r) / 2, t};
        m_handles[2] = {r, t};
        m_handles[3] = {r, (t + b) / 2};
        m_handles[4] = {r, b};
        m_handles[5] = {(l + r) / 2, b};
        m_handles[6] = {l, b};
        m_handles[7] = {l, (t + b) / 2};
        m_state.ChangePivot(PointT<double>((l + r) / 2, (t + b) / 2));
        m_handles[8] = m_state.pivot;
        // Copied again because the pivot has just moved to the centre; the baseline states must
        // include it.
        m_lastApplied = m_pressState = m_state;
        m_decorations[0].BeginUpdate();
        // r and b are exclusive, so the outline ends on the last pixel: a width of 100 is drawn
        // from 0 to 99.
        m_decorations[0].UpdateArea(-1, l, t, r - 1, b - 1, false);
        m_decorations[0].EndUpdate();
        m_boundsAvailable = m_target != TargetNone;
        // A text layer framed by its text box shows no handles while a selection exists; the frame
        // itself remains.
        m_handlesAvailable = m_target != TargetNone && (!m_selection || !textFrame);
    }
    UpdateDecorations();
}

void MoveTool::UpdateDecorations()
{
    const bool frameShown = m_showBounds && m_boundsAvailable;
    // Handles disappear while a transaction is open, but the frame stays and follows the content.
    const bool handlesShown = m_showBounds && m_handlesAvailable && !m_transactionOpen;
    const bool frameChanged = m_decorations[0].IsVisibleFlag() != frameShown;
    const bool handlesChanged = m_decorations[1].IsVisibleFlag() != handlesShown;
    const bool empty = !(m_content[2] > m_content[0] && m_content[3] > m_content[1]);
    if (!frameChanged && !handlesChanged && empty) return;
    const tAffineTransform<double> V =
        m_viewport ? m_viewport->Image2Viewport(nullptr) : tAffineTransform<double>();
    // Contents go to the image first and then to the viewport. The hit test maps its handles
    // through this same transform, so it must be up to date before the pointer is tested.
    if (!empty) m_decorations[0].SetTransform(m_state.forward * V);
    if (frameChanged) m_decorations[0].SetVisible(frameShown);
    if (!empty || handlesChanged) {
        for (int i = 0; i < 9; ++i) {
            GPU::Decoration& d = m_decorations[1 + i];
            if (!empty) {
                // Handles and pivot are only translated, to whole pixels, so they keep their size
                // and stay upright at any zoom or rotation.
                const PointT<double> p = V.map(m_state.ContentsToImage(m_handles[i]));
                d.SetTransform(tAffineTransform<double>::translation(rha(p.x), rha(p.y)));
            }
            if (handlesChanged) d.SetVisible(handlesShown);
        }
    }
}

// Offers the eight frame handles, without the pivot, in image coordinates. Empty content passes an
// empty list, which clears the earlier points.
void MoveTool::HandlesToSnapPoints()
{
    std::vector<PointT<double>> points;
    if (m_content[2] > m_content[0] && m_content[3] > m_content[1])
        for (int i = 0; i < 8; ++i) points.push_back(m_state.ContentsToImage(m_handles[i]));
    SetSnapPoints(points);
}

DataView::SnapModes MoveTool::GetSnapMode() const
{
    const int base = int(WorkSpaceTool::GetSnapMode());
    if (m_pressed && m_guideDrag) {
        // While a guide is dragged, bits 0x3C8 are replaced by 0xC0 plus one orientation bit. A
        // base of 0x3CC becomes 0x4, then 0xC4, then 0x2C4 for a vertical guide. Otherwise only
        // bit 0x4 is removed.
        int mode = (base & ~0x3C8) | 0xC0;
        mode |= m_guideOrientation == Qt::Vertical ? 0x200 : 0x100;
        return DataView::SnapModes(mode);
    }
    return DataView::SnapModes(base & ~0x4);
}

// ---- hit test and cursors ---------------------------------------------------------------------

void MoveTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (!m_viewport) return;
    if (mode == DataView::CursorRefresh && !IsToolCursorVisible()) return;
    if (mode == DataView::CursorHide) {
        SetSnapPoints({});
        m_cursorId = -1;
        m_viewport->SetCursor(QCursor(Qt::ArrowCursor));
        return;
    }
    PointT<int> pos;
    cursorInViewport(&pos);
    UpdateTransformModeByMouse(pos, QApplication::keyboardModifiers() & Qt::ShiftModifier);
    HandlesToSnapPoints();
}

// Sets m_mode by priority: a guide, then a handle or the pivot, then skewing on a side, rotating
// just outside the frame, and finally moving or cutting. All distances are in viewport pixels, so
// the grab zones don't change with the zoom.
void MoveTool::UpdateTransformModeByMouse(const PointT<int>& viewPos, bool shift)
{
    if (!m_pressed && guideHitTest(viewPos)) {
        m_mode = ModeNone;
        TransformModeCursor(viewPos);
        return;
    }
    const bool empty = !(m_content[2] > m_content[0] && m_content[3] > m_content[1]);
    if (empty) {
        m_mode = ModeNone;
        TransformModeCursor(viewPos);
        return;
    }
    m_mode = ModeMove;
    if (m_handlesAvailable && m_showBounds) {
        const tAffineTransform<double>& F = m_decorations[0].Transform();
        const PointT<double> v(viewPos.x, viewPos.y);
        PointT<double> hp[9];
        for (int i = 0; i < 9; ++i) hp[i] = F.map(m_handles[i]);
        int kept = -1;
        double best = 0;
        for (int i = 0; i < 8; ++i) {
            const double d = distance(v, hp[i]);
            // On equal distances the later handle wins, which matters when a tiny frame puts
            // handles on the same spot.
            if (kept < 0 || d <= best) {
                kept = i;
                best = d;
            }
        }
        const double dPivot = distance(v, hp[8]);
        // The pivot takes precedence over a nearer handle: at 5 pixels from the pivot and 2 from a
        // handle, the pivot is kept.
        if (dPivot <= 5.5) {
            kept = 8;
            best = dPivot;
        }
        if (best <= 3.5 / 0.65) {
            m_mode = kept == 8 ? (SidePivot | ModeMove) : (unsigned(kSideBits[kept]) | ModeScale);
            TransformModeCursor(viewPos);
            return;
        }
        // Each row holds the two corners of a side and the handle at its middle, whose bits name
        // the side to skew.
        const int edges[4][3] = {{0, 2, 1}, {2, 4, 3}, {4, 6, 5}, {6, 0, 7}};
        int edge = -1;
        // A side counts only when it is closer than 21 pixels; this is also the outer limit of the
        // rotation zone.
        double edgeDistance = 21.0;
        for (int e = 0; e < 4; ++e) {
            const double d = segmentDistance(v, hp[edges[e][0]], hp[edges[e][1]]);
            if (d < edgeDistance) {
                edge = e;
                edgeDistance = d;
            }
        }
        if (edge >= 0 && edgeDistance < 3.5) {
            m_mode = unsigned(kSideBits[edges[edge][2]]) | ModeSkew;
            TransformModeCursor(viewPos);
            return;
        }
        if (edge >= 0) {
            // The pointer's offset from the centre is projected on the frame's own axes, so the
            // test also holds for a rotated frame. For a 100 x 60 frame centred on (50, 30), the
            // point (110, 30) projects to 60, more than half the width, and is outside; 10 pixels
            // from the side, it rotates.
            const PointT<double> u = unit(hp[0], hp[2]), w = unit(hp[2], hp[4]);
            const PointT<double> c((hp[0].x + hp[4].x) / 2, (hp[0].y + hp[4].y) / 2);
            const PointT<double> d(v.x - c.x, v.y - c.y);
            const bool outside = std::fabs(d.x * u.x + d.y * u.y) > distance(hp[0], hp[2]) / 2 ||
                                 std::fabs(d.x * w.x + d.y * w.y) > distance(hp[2], hp[4]) / 2;
            if (outside) {
                m_mode = unsigned(kSideBits[kept]) | ModeRotate;
                TransformModeCursor(viewPos);
                return;
            }
        }
    }
    if ((m_target == TargetLayerMask || m_target == TargetLayer) && InSelection(viewPos)) cutDecision(viewPos, true, shift);
    TransformModeCursor(viewPos);
}

// Sets the cursor only when its id changes, which spares a call on each mouse move. Different
// cursors therefore need different ids.
void MoveTool::setCursorId(int id, const QCursor& cursor)
{
    if (id == m_cursorId || !m_viewport) return;
    m_cursorId = id;
    m_viewport->SetCursor(cursor);
}

void MoveTool::TransformModeCursor(const PointT<int>& viewPos)
{
    if (m_guideIndex >= 0) {
        // A horizontal guide moves up and down, hence the vertical split cursor.
        if (m_guideOrientation == Qt::Horizontal) setCursorId(-11, QCursor(Qt::SplitVCursor));
        else setCursorId(-12, QCursor(Qt::SplitHCursor));
        return;
    }
    const unsigned op = m_mode & 0xFF;
    if (op == 0) {
        if (m_target == TargetNone) setCursorId(-1, m_cursorDisabled);
        else setCursorId(-2, QCursor(Qt::ArrowCursor));
    } else if (op == ModeMove) {
        const QCursor& c = (m_mode & SidePivot) ? m_cursorPivot : (m_mode & ModeCut) ? m_cursorCut : m_cursorMove;
        setCursorId(int(m_mode), c);
    } else if (op == ModeRotate) {
        const PointT<double> pivot = m_state.ContentsToScreen(m_state.pivot);
        double a = std::atan2(viewPos.y - pivot.y, viewPos.x - pivot.x) * 57.295780181884766;
        if (a < 0) a += 360;
        // Straight below the pivot the angle is 90, as y grows downwards; 112.5 rounds to 113 and
        // gives sector 2, so the picture is turned by 180 degrees. Close to 360 the sector is 8,
        // which turns the picture the same way as 0.
        const int sector = int(rha(a + 22.5)) / 45;
        if (sector != m_rotateSector || m_cursorRotate.pixmap().isNull()) {
            m_rotateSector = sector;
            QPixmap p = m_rotatePixmap.transformed(QTransform().rotate(sector * 45 + 90), Qt::SmoothTransformation);
            m_cursorRotate = QCursor(p, p.width() / 2, p.height() / 2);
            m_cursorId = -100;  // the cursor object changed: set it again
        }
        setCursorId(sector * 16 + 2, m_cursorRotate);
    } else if (op == ModeScale || op == ModeSkew) {
        const PointT<double> h0 = m_state.ContentsToImage(m_handles[0]);
        const PointT<double> h2 = m_state.ContentsToImage(m_handles[2]);
        const PointT<double> h4 = m_state.ContentsToImage(m_handles[4]);
        const unsigned sides = m_mode & 0x3F00;
        const bool middleLR = sides == 0x1100 || sides == 0x1400;
        const bool topBottomCentre = sides == 0x0A00 || sides == 0x2200;
        double angle;
        // Measures the tilt along the top side for these modes and along the right side for the
        // rest. The right side of an upright frame points down at 90 degrees, so 90 is subtracted
        // to make both start from 0.
        if ((op == ModeScale && middleLR) || (op == ModeSkew && topBottomCentre))
            angle = std::atan2(h2.y - h0.y, h2.x - h0.x) * 57.295780181884766;
        else
            angle = std::atan2(h4.y - h2.y, h4.x - h2.x) * 57.295780181884766 - 90;
        if (angle < 0) angle += 360;
        const int s = int(rha(angle + 22.5)) / 45;
        const bool mirrored = (m_state.scale.x < 0) != (m_state.scale.y < 0);
        int d;
        if (op == ModeScale) {
            if (middleLR) d = 0;
            else if (topBottomCentre) d = 2;
            else if (sides == 0x0900 || sides == 0x2400) d = 1;
            else d = 3;
        } else {
            d = topBottomCentre ? 0 : 2;
        }
        // Flipping exactly one axis swaps the two diagonals, 1 and 3; the steps 0 and 2 come out
        // the same modulo 4.
        if (mirrored) d = -d;
        // The 8 keeps the sum positive. The top left corner has d = 1: upright it gives index 1,
        // turned by 45 degrees index 2, the vertical cursor, and mirrored upright 7 % 4 = 3.
        const int index = ((s + d + 8) % 4 + 4) % 4;
        if (op == ModeScale) setCursorId(index * 16 + 4, m_cursorScale[index]);
        else setCursorId(index * 16 + 8, m_cursorSkew[index]);
    }
}

bool MoveTool::InSelection(const PointT<int>& viewPos) const
{
    if (!m_viewport || !m_selection || !m_selection->Raster()) return false;
    const PointT<int> p = m_viewport->Viewport2Image(viewPos);
    const DataView::SizeT<int> base = m_viewport->BaseImageSize();
    if (p.x < 0 || p.y < 0 || p.x >= base.width || p.y >= base.height) return false;
    // The raster and its bounds are relative to the selection's offset, so the image point is
    // shifted before it is compared.
    const PointT<int> q(p.x - m_selection->Offset().x, p.y - m_selection->Offset().y);
    if (!m_selection->OpacityBounds().contains(q)) return false;
    uint8_t v[16] = {};
    // Used here to read one pixel: a 1 x 1 area has a single value, which is returned in v. A
    // value of 128 counts as selected, 127 does not.
    if (!m_selection->Raster()->isMonotone(RectT<int>(q.x, q.y, q.x + 1, q.y + 1), v)) return false;
    return v[0] >= 128;
}

// ---- free transform ---------------------------------------------------------------------------

void MoveTool::emitFreeTransform()
{
    XFormUtils::sXFromLParam p;
    p.mode = XFormUtils::XF_None;
    p.value = PointT<double>(0, 0);
    p.silent = false;
    p.startDrag = true;
    p.shapes = nullptr;
    // The receiver numbers targets differently from m_target. The default covers a single layer
    // and also TargetNone.
    switch (m_target) {
    case TargetSelection: p.target = 0; break;
    case TargetLayerMask: p.target = 1; break;
    case TargetLayers: p.target = 3; break;
    default: p.target = 2; break;
    }
    emit FreeTransform(p);
}

}  // namespace Nemro::Document::Tool
