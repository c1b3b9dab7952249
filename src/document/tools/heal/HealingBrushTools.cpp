/*
 * Brush tools that paint with pixels from elsewhere: from an earlier state of the layer, or from a
 * source point marked with Alt and a click. One class serves the history, clone and healing modes,
 * and the three classes at the end only choose the mode. A press checks the source and fixes the
 * reference point, TransactionParams hands both to the stroke object, and the stroke's requests
 * come back through SignalFromWorkThread. In healing, a history group can stay open over many
 * strokes; a queued task then heals the collected area, and the group is closed later from the
 * event loop. The group id has to be changed through setGroup, which keeps the stroke's own flag
 * in step.
 */
#include "document/tools/heal/HealingBrushTools.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QTimer>
#include <QToolButton>
#include <QMessageBox>
#include <cmath>

#include "dataview/ImageWindow.h"
#include "document/brushes/WorkSpaceBrushDocument.h"
#include "document/heal/HealingBrushRecord.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/ShapesLayer.h"
#include "document/layers/TextLayer.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "document/workspace/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"

// The tools' own icons (tools/make_source_tool_icons.py) live in this library.
static void initSourceToolIcons()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this small function stands
    // outside of them.
    Q_INIT_RESOURCE(SourceTools);
}

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

namespace {

// The changes of the workspace that this family follows: a document put in place of the open one
// (its working channels, the document and the layers' content at once), and a change of the
// target layer's content together with its properties.
constexpr int kDocumentReplaced = WSC_WorkingChannels | WSC_Document | WSC_LayerContent;
// Both bits are required together, as has() tests for the full set: a change of the content alone
// does not rebuild the history plane.
constexpr int kTargetChanged = WSC_LayerContent | WSC_LayerProperties;

// True only when every bit of `bits` is set: for bits 6, flags 7 pass and flags 2 do not.
bool has(int flags, int bits) { return (flags & bits) == bits; }

constexpr DataView::DrawEffect kContrastEffect = 9;
constexpr int kPointCursorPriority = 4;
constexpr double kFullTurn = 6.2831854820251465;

// Returns 0 for no workspace, for no active layer and for several active layers alike; the callers
// read 0 as "no single target layer".
unsigned singleActiveOf(const Document::WorkSpace* ws)
{
    if (!ws) return 0;
    const std::vector<unsigned>& layers = ws->GetActiveLayers().layers;
    return layers.size() == 1 ? layers.front() : 0;
}

// The history name of the artistic cloning group.
const char* const kArtisticGroupName = "Velanthe Brush Artistic Cloning mode";

}  // namespace

// Counts the layers with content of their own (raster, artistic, shapes and text layers; not
// groups or adjustment layers) and remembers the last one visited.
class AllLayerVisitor : public LayerVisitor {
public:
    // `last` stands for the only layer there is just when this is 1, which is what
    // buildHistoryPlane tests.
    int count = 0;
    // Not owned: it points into the visited document and is valid as long as that document keeps
    // the layer.
    const Layer* last = nullptr;
    void VisitRasterLayer(const RasterLayer* layer) override { take(layer); }
    void VisitArtisticLayer(const ArtisticLayer* layer) override { take(layer); }
    void VisitShapesLayer(const ShapesLayer* layer) override { take(layer); }
    void VisitTextLayer(const TextLayer* layer) override { take(layer); }

private:
    void take(const Layer* layer)
    {
        ++count;
        last = layer;
    }
};

namespace {

}  // namespace

// Returned by reference, so that another handler can be put in place of the message box. The
// default one is modal and holds the caller until the user closes it.
std::function<void(const QString&, const QString&)>& c_HealingBrushTool::messageHandler()
{
    static std::function<void(const QString&, const QString&)> handler = [](const QString& title, const QString& text) {
        QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
    };
    return handler;
}

c_HealingBrushTool::c_HealingBrushTool(HealingDrawMode mode) : m_mode(mode)
{
    // A static initializer runs once, so the first tool made registers the icons and later ones
    // skip it.
    static const bool iconsReady = (initSourceToolIcons(), true);
    (void)iconsReady;
    // healStroke() is used below and throughout the class, so the family's stroke has to be
    // installed before anything else touches it.
    setStroke(std::make_unique<HealingBrushStroke>(mode));
    // The point cursor, in view pixels: a cross (shape 1) and a circle of radius 9 (shape 2,
    // shown while the source is being picked).
    m_pointCursor = std::make_unique<GPU::Decoration>();
    m_pointCursor->BeginConstruct(kContrastEffect, 1.0f, true, kPointCursorPriority);
    // Taken in pairs, the points are three segments: left arm, right arm and one vertical line.
    const PointT<double> cross[6] = {{-9, 0}, {0, 0}, {1, 0}, {10, 0}, {0, -9}, {0, 10}};
    m_pointCursor->DrawLines(cross, 6, true, 1);
    // The final 2 is the shape number by which showPointCursor switches the circle apart from the
    // cross.
    m_pointCursor->DrawPie(PointT<double>(0, 0), 9, 1.0, 0, kFullTurn, false, false, 2);
    m_pointCursor->EndConstruct();
    m_pointCursor->SetVisible(false);
    colorChannelsFlag = true;
    hardnessOutlineFlag = mode != HealingHeal;
    // The stroke keeps this address, so the progress object has to live as long as the stroke
    // does.
    healStroke()->progress = &Progress();
    if (mode == HealingHistory) blendModeRow = false;
    if (mode == HealingClone) blendModeRow = true;
    connect(&twin(), &TwinPropertyUI::AcceptContext, this, &c_HealingBrushTool::AcceptContextUI);
}

c_HealingBrushTool::~c_HealingBrushTool()
{
    // Disconnected while this class's part of the object still exists, so a signal sent during the
    // base's destruction cannot reach the slot.
    disconnect(&twin(), &TwinPropertyUI::AcceptContext, this, &c_HealingBrushTool::AcceptContextUI);
}

void c_HealingBrushTool::copyParamsTo(c_HealingBrushTool* other) const
{
    MaskBrushTool::copyParamsTo(other);
    // The marked source, the reference point and the open group are not copied here; they belong
    // to the work of one tool object and not to its parameters.
    other->aligned = aligned;
    other->flipMode = flipMode;
    other->scale = scale;
}

void c_HealingBrushTool::showMessage(const char* key, const QString& english) const
{
    // translate() gives the key itself back when it finds no translation, and that is the sign to
    // show the English text instead.
    const QString t = QCoreApplication::translate("Brushes", key);
    messageHandler()(Name(), t == QLatin1String(key) ? english : t);
}

PointT<int> c_HealingBrushTool::imagePoint(const DataView::PointT<int>& pos) const
{
    GPU::FastViewport* vp = masterViewport();
    if (!vp) return PointT<int>();
    const PointT<double> im = vp->Viewport2Image(PointT<double>(pos.x, pos.y));
    // floor and not a cast, because positions left of or above the image are negative: -0.4
    // belongs to pixel -1, while a cast would give 0.
    return PointT<int>(int(std::floor(im.x)), int(std::floor(im.y)));
}

void c_HealingBrushTool::OnConnectImageWindow()
{
    HealingBrushStroke* s = healStroke();
    // The source is resolved on the GUI thread when a stroke begins: the workspace must still
    // be the one marked (a guarded pointer: null once it is destroyed) and hold the layer.
    s->resolveSource = [this](const void* workspace, unsigned layer, PixelPlane& plane, bool& currentActive) {
        const Document::WorkSpace* ws = m_sourceWorkspace.data();
        // `workspace` is only compared as an address and never followed; the pointer in use is the
        // guarded one.
        if (ws == nullptr || ws != workspace || layer == 0) return false;
        const Layer::PlanePtr p = ws->RasterLayerPlane(layer);
        if (!p) return false;
        plane = *p;
        // True when the source is the very layer now painted on, so the stroke's own pixels can
        // come under the source point.
        currentActive = ws == WorkSpace() && singleActiveOf(ws) == layer;
        return true;
    };
    if (GPU::FastViewport* vp = masterViewport()) vp->Connect(m_pointCursor.get(), GPU::InsertAbove);
    if (!baseImageEmpty()) {
        if (m_mode == HealingHeal) {
            // A group already open in the history (this tool's, left and come back to) goes on.
            const Document::WorkSpace* ws = WorkSpace();
            // With no workspace the id is 0, and setGroup also raises negative ids to 0, so
            // m_group >= 1 is the one test for an open group.
            setGroup(ws ? ws->History().ActiveGroupId() : 0);
            SetPauseModeUI(m_group >= 1);
            if (m_group >= 1) loadGroupHistoryPlane();
        } else if (m_mode == HealingHistory) {
            buildHistoryPlane();
        }
    }
    // The base's part runs last, when the group and the history plane already fit the new
    // document.
    MaskBrushTool::OnConnectImageWindow();
}

void c_HealingBrushTool::showPointCursor(bool show, bool circle)
{
    m_pointCursor->BeginUpdate();
    // Only the circle is switched here; the cross comes and goes with the whole decoration.
    m_pointCursor->UpdateVisible(2, circle);
    m_pointCursor->EndUpdate();
    m_pointCursor->SetVisible(show);
}

void c_HealingBrushTool::SetCursorPos(const PointT<int>& pos)
{
    DAffineTransform t;
    bool place = false;
    // While a source is being picked, the mark sits on the pointer itself, with no conversion to
    // image pixels.
    if (m_sourcePicking) {
        t.m31 = pos.x;
        t.m32 = pos.y;
        place = true;
    } else if (m_referenceDefined && m_sourceWorkspace.data() == WorkSpace()) {
        // The source place of the pointer: Q - L - D + S + the source layer's offset.
        if (GPU::FastViewport* vp = masterViewport()) {
            // Example: pointer at image point (120, 80), target offset (0, 0), reference point
            // (100, 80), source point (30, 40), source layer offset (5, 0). The mark goes to 120 -
            // 0 - 100 + 30 + 5 = 55 and 80 - 0 - 80 + 40 + 0 = 40.
            const PointT<int> q = imagePoint(DataView::PointT<int>(pos.x, pos.y));
            const PointT<double> v = vp->Image2Viewport(
                PointT<double>(q.x - targetOffset.x - m_referencePoint.x + m_sourcePoint.x + m_sourceLayerOffset.x,
                               q.y - targetOffset.y - m_referencePoint.y + m_sourcePoint.y + m_sourceLayerOffset.y));
            t.m31 = int(std::lround(v.x));
            t.m32 = int(std::lround(v.y));
            place = true;
        }
    }
    // With no place known, the mark keeps its last transform; whether it is seen is decided by
    // showPointCursor and UpdateCursor.
    if (place) m_pointCursor->SetTransform(t);
    MaskBrushTool::SetCursorPos(pos);
}

void c_HealingBrushTool::OnDisconnectImageWindow()
{
    if (GPU::FastViewport* vp = masterViewport())
        if (vp->IsConnected(m_pointCursor.get())) vp->Disconnect(m_pointCursor.get());
    m_pointCursor->SetVisible(false);
    // The plane belongs to the document being left. An empty one makes historyProblem refuse until
    // a plane for the next document has been built.
    healStroke()->historyPlane = PixelPlane();
    healStroke()->healingMask = DataChannel();
    // The release of the button or key may not arrive once the window is gone, so both states are
    // ended here.
    m_strokeActive = false;
    m_sourcePicking = false;
    MaskBrushTool::OnDisconnectImageWindow();
}

void c_HealingBrushTool::OnWorkSpaceChanges(int flags)
{
    bool groupChanged = false;
    if (!baseImageEmpty()) {
        const bool reloaded = has(flags, kDocumentReplaced);
        if (reloaded || has(flags, kTargetChanged)) {
            if (m_mode == HealingHistory) buildHistoryPlane();
            // The marks are coordinates in a layer of the replaced document, so the next press of
            // a source mode asks for a new source.
            if (reloaded) m_sourceDefined = m_referenceDefined = false;
        }
        // The artistic cloning group follows the history: undo past its start leaves it, redo
        // into it takes it up again.
        const Document::WorkSpace* ws = WorkSpace();
        const int active = ws ? ws->History().ActiveGroupId() : 0;
        if (m_mode == HealingHeal && active != m_group) {
            setGroup(active);
            // Needed for the case where no group is active any more: loadGroupHistoryPlane empties
            // the plane itself, but it runs only for an open group.
            healStroke()->historyPlane = PixelPlane();
            if (m_group >= 1) loadGroupHistoryPlane();
            groupChanged = true;
        }
    } else if (m_mode == HealingHistory) {
        healStroke()->historyPlane = PixelPlane();
    } else if (m_mode == HealingHeal && m_group >= 1) {
        // Without an image there is no history to follow, so the group is given up here and the
        // box is cleared below.
        setGroup(0);
        healStroke()->historyPlane = PixelPlane();
        groupChanged = true;
    }
    // The panel may not be built yet. Nothing is lost then, because MakePropertyUI takes the state
    // of the box from m_group.
    if (groupChanged && m_ui.pause) {
        SetPauseModeUI(m_group >= 1);
        m_ui.run->update();
    }
    MaskBrushTool::OnWorkSpaceChanges(flags);
    // The check comes after the plane has been rebuilt and the base has dealt with the change,
    // because historyProblem compares the plane with the layer as it is now.
    if (!baseImageEmpty() && has(flags, kTargetChanged)) CheckEnabled();
}

void c_HealingBrushTool::buildHistoryPlane()
{
    // The result has the size and pixel format of the current layer and holds the old layer's
    // pixels, moved into the current layer's coordinates.
    PixelPlane& history = healStroke()->historyPlane;
    const Document::WorkSpace* ws = WorkSpace();
    const unsigned id = singleActiveOf(ws);
    if (id == 0) return;
    const shared_ptr<Layer>& current = ws->Document() ? ws->Document()->GetLayer(id) : shared_ptr<Layer>();
    if (!current) return;
    const PixelPlane& A = current->RasterPlane();
    const shared_ptr<DocumentData>& init = ws->History().InitDocument();
    const Layer* old = init ? init->GetLayer(id).get() : nullptr;
    if (!old && init && init->Root()) {
        // A layer added later: a document that started with one layer paints back from that
        // layer; otherwise from the first step of the history that holds the layer.
        AllLayerVisitor visitor;
        init->Root()->Accept(&visitor);
        if (visitor.count == 1) {
            // This layer is taken although its id differs from that of the current layer.
            old = visitor.last;
        } else if (const UndoRedo* top = ws->History().State().root.get()) {
            // The entries are walked from the first one on and the loop stops at the first hit, so
            // the earliest recorded state of the layer is used.
            for (const UndoRedo::DataHolder& entry : top->entries)
                if (entry.document && entry.document->GetLayer(id)) {
                    old = entry.document->GetLayer(id).get();
                    break;
                }
        }
    }
    // The empty plane stored here has width 0, which historyProblem reports as nothing to restore.
    if (!old || A.width() <= 0 || A.height() <= 0) {
        history = PixelPlane();
        return;
    }
    // Size and format come from the current layer and not from the old one, so the plane passes
    // the size test in historyProblem even if the layer has grown since.
    PixelPlane plane(A.pixelFormat(ChannelFilter(7)), A.size(), A.profile());
    const PixelPlane& from = old->RasterPlane();
    // Example: the old layer lay at x = 10 and the current one lies at x = 4. The first old pixel
    // column was at document column 10, which is column 6 of the current layer, and 10 - 4 = 6.
    const PointT<int> at(old->Offset().x - current->Offset().x, old->Offset().y - current->Offset().y);
    const ChannelSet channels = plane.channelSet(ChannelFilter(7));
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        const Channel c = Channel(it.id());
        const DataChannel* src = from.channelReadOnly(c);
        DataChannel* dst = plane.channelReadWrite(c);
        // Both sides are tested because the old layer may lack a channel that the current one has;
        // that channel is then not copied.
        if (src && dst) dst->copy(*src, src->bounds(), at);
    }
    history = plane;
}

// Returns the translation key of the refusal and puts its English text into `english`. Null means
// that the plane can be used, and `english` is then untouched.
const char* c_HealingBrushTool::historyProblem(QString& english) const
{
    const Document::WorkSpace* ws = WorkSpace();
    const PixelPlane& history = healStroke()->historyPlane;
    const Layer::PlanePtr target = ws ? ws->RasterLayerPlane(singleActiveOf(ws)) : Layer::PlanePtr();
    // A missing target, an empty plane and a plane of another size all end in the same message.
    if (!target || history.width() <= 0 || target->size() != history.size()) {
        english = QStringLiteral("There is no data to restore.");
        // The macro only marks the text for the translation tools and passes it on unchanged; the
        // lookup is left to CheckEnabled or showMessage.
        return QT_TRANSLATE_NOOP("Brushes", "Restore data not defined or not valid.");
    }
    const ChannelSet doc = ws->Document() ? ws->Document()->ChannelSet() : ChannelSet();
    if (doc.filter(FilterAll).colorSpace() != history.channelSet(FilterAll).colorSpace()) {
        english = QStringLiteral("The data have different color modes.");
        return QT_TRANSLATE_NOOP("Brushes", "Restore data have different color mode.");
    }
    if (ws->Document()->SampleType() != history.colorChannelType()) {
        english = QStringLiteral("The data have different bit depths.");
        return QT_TRANSLATE_NOOP("Brushes", "Restore data have different bit depth.");
    }
    return nullptr;
}

void c_HealingBrushTool::CheckEnabled()
{
    MaskBrushTool::CheckEnabled();
    // A refusal of the base stands with its own text. The tests below can add a refusal but not
    // lift one.
    if (!m_enabled) return;
    const Document::WorkSpace* ws = WorkSpace();
    const char* key = nullptr;
    QString english;
    WorkSpaceBrushDocument* doc = brushDocument();
    if (!doc || doc->workingChannels().colorSpace() == 0) {
        key = QT_TRANSLATE_NOOP("Brushes", "Need select the all color channels");
        english = QStringLiteral("You must select all color channels");
    } else if (m_mode == HealingHistory && ws) {
        key = historyProblem(english);
    }
    if (key) {
        // OnMousePress looks at this flag and passes presses straight to the base while it is
        // false.
        m_enabled = false;
        m_refusalKey = key;
        const QString t = QCoreApplication::translate("Brushes", key);
        m_refusalText = t == QLatin1String(key) ? english : t;
    }
}

void c_HealingBrushTool::TransactionParams(const NodeInfo& node)
{
    HealingBrushStroke::SourceSettings& n = healStroke()->next;
    n.aligned = aligned;
    n.restore = m_restore;
    // The mask keeps just the two flip bits.
    n.flipMode = flipMode & 3;
    n.scale = scale;
    // The plain pointer serves as an identity here: resolveSource compares it with the guarded one
    // when the stroke begins.
    n.workspace = m_sourceWorkspace.data();
    n.layer = m_sourceLayer;
    n.layerOffset = m_sourceLayerOffset;
    n.sourcePoint = m_sourcePoint;
    n.referencePoint = m_referencePoint;
    // The base is called after the family's settings are filled in, so they are complete when it
    // goes on with the node.
    MaskBrushTool::TransactionParams(node);
}

void c_HealingBrushTool::OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                      unsigned long time, const TabletInfo* tablet)
{
    // Other buttons, an empty view and a refused tool go to the base without any change of the
    // source or the stroke state.
    if (button != Qt::LeftButton || baseImageEmpty() || !m_enabled) {
        MaskBrushTool::OnMousePress(pos, buttons, modifiers, button, handled, time, tablet);
        return;
    }
    const PointT<int> image = imagePoint(pos);
    // An exact comparison: Alt together with Shift or Ctrl does not mark a source but goes on as a
    // press for a stroke.
    if (m_mode != HealingHistory && modifiers == Qt::AltModifier) {
        // Marking the source: no stroke starts.
        Document::WorkSpace* ws = rwWorkSpace();
        m_sourceWorkspace = ws;
        m_sourceLayer = singleActiveOf(ws);
        m_sourceLayerOffset = targetOffset;
        // The point is kept in layer coordinates: image point (120, 80) with the layer at (20, 10)
        // gives (100, 70).
        m_sourcePoint = PointT<int>(image.x - targetOffset.x, image.y - targetOffset.y);
        m_sourceDefined = true;
        // A new source ends the old pairing, so the next press sets a fresh reference point even
        // in aligned mode.
        m_referenceDefined = false;
        handled = true;
        return;
    }
    // Restoring in healing reads the history plane just as the history brush does, so it needs no
    // marked source.
    if (m_mode == HealingHistory || m_restore) {
        QString english;
        if (const char* key = historyProblem(english)) {
            // A refused press counts as handled and leaves m_strokeActive false, and
            // OnMouseRelease then swallows the matching release too.
            handled = true;
            showMessage(key, english);
            return;
        }
    } else {
        if (!m_sourceDefined) {
            handled = true;
            showMessage("Select an image source: hold down the Alt-key and then click on the area.",
                        QStringLiteral("Select an image source: hold down the Alt-key and then click on the area."));
            return;
        }
        // The source may lie in another workspace than the one painted on; the guarded pointer is
        // null once that workspace is destroyed.
        const Document::WorkSpace* source = m_sourceWorkspace.data();
        const Layer::PlanePtr plane = source ? source->RasterLayerPlane(m_sourceLayer) : Layer::PlanePtr();
        if (!plane) {
            handled = true;
            showMessage("Source data has been moved, deleted or resized\n(needs mark the reference point again).",
                        QStringLiteral("The source data has been changed or deleted. Select a new reference point!"));
            return;
        }
        const Document::WorkSpace* ws = WorkSpace();
        const ChannelSet docSet = ws && ws->Document() ? ws->Document()->ChannelSet() : ChannelSet();
        if (docSet.filter(FilterAll).colorSpace() != plane->channelSet(FilterAll).colorSpace()) {
            handled = true;
            showMessage("Source and current data have different color mode.",
                        QStringLiteral("Different color modes."));
            return;
        }
        // Take source (30, 40), a first press at (100, 80) and a second at (110, 80), without
        // flips or scaling. Aligned, the second stroke keeps the first reference point and reads
        // from (40, 40); not aligned, it takes its own and starts at (30, 40) again.
        if (!aligned || !m_referenceDefined) {
            m_referencePoint = PointT<int>(image.x - targetOffset.x, image.y - targetOffset.y);
            m_referenceDefined = true;
        }
    }
    // Set before the base is called, because UpdateCursor shows the source mark only during an
    // active stroke.
    m_strokeActive = true;
    if (m_mode != HealingHistory && !m_restore && m_referenceDefined && m_sourceWorkspace.data() == WorkSpace()) {
        // The mark is placed first and shown after, or it would appear for a moment at its last
        // position.
        SetCursorPos(PointT<int>(pos.x, pos.y));
        showPointCursor(true, false);
    }
    MaskBrushTool::OnMousePress(pos, buttons, modifiers, Qt::LeftButton, handled, time, tablet);
}

void c_HealingBrushTool::OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                        Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                        unsigned long time, const TabletInfo* tablet)
{
    if (button == Qt::LeftButton && !baseImageEmpty() && m_enabled) {
        // A press that was refused or that marked a source never reached the base, so the base
        // must not see its release either.
        if (!m_strokeActive) {
            handled = true;  // the press started no stroke
            return;
        }
        m_strokeActive = false;
        if (m_mode != HealingHistory) showPointCursor(false, false);
    }
    MaskBrushTool::OnMouseRelease(pos, buttons, modifiers, button, handled, time, tablet);
}

void c_HealingBrushTool::OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                     Qt::KeyboardModifiers modifiers, bool& handled, unsigned long time,
                                     const TabletInfo* tablet)
{
    if (m_strokeActive) {
        MaskBrushTool::OnMouseMove(pos, buttons, modifiers, handled, time, tablet);
        return;
    }
    // Without a stroke the base's move handler is left out and only the cursors follow the
    // pointer.
    SetCursorPos(PointT<int>(pos.x, pos.y));
}

void c_HealingBrushTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                                    unsigned long time)
{
    MaskBrushTool::OnKeyPress(key, modifiers, autoRepeat, handled, time);
    // A held key repeats its press, and the flag set by the first one stops the repeats here. The
    // same test lets only one of Alt and Ctrl take effect at a time.
    if (handled || strokeInTransaction() || m_sourcePicking || m_restore) return;
    if (key == Qt::Key_Control && m_mode == HealingHeal && m_group >= 1) {
        // OnMousePress reads this flag; setGroup clears it when the group closes, as the data to
        // restore come from the group's start.
        m_restore = true;
        return;
    }
    if (key == Qt::Key_Alt && m_mode != HealingHistory) {
        m_sourcePicking = true;
        // The brush outline and the crosshair give way to the point cursor until the Alt key is
        // released.
        outlineDecoration()->SetVisible(false);
        crosshairDecoration()->SetVisible(false);
        if (GPU::FastViewport* vp = masterViewport()) {
            // A key event carries no position, so the pointer is asked for its own; the mark would
            // otherwise show up where it was last used.
            const QPoint p = vp->mapFromGlobal(QCursor::pos());
            SetCursorPos(PointT<int>(p.x(), p.y()));
        }
        showPointCursor(true, true);
    }
}

void c_HealingBrushTool::OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                                      unsigned long time)
{
    MaskBrushTool::OnKeyRelease(key, modifiers, autoRepeat, handled, time);
    if (key == Qt::Key_Alt && m_sourcePicking) {
        // Cleared before SetCursorPos is called, which would otherwise still place the mark under
        // the pointer as if picking went on.
        m_sourcePicking = false;
        showPointCursor(false, false);
        if (GPU::FastViewport* vp = masterViewport()) {
            const QPoint p = vp->mapFromGlobal(QCursor::pos());
            SetCursorPos(PointT<int>(p.x(), p.y()));
        }
        // The qualified call goes directly to the base, which shows the ordinary brush cursor
        // again.
        MaskBrushTool::UpdateCursor(DataView::CursorShow);
    }
    if (key == Qt::Key_Control) m_restore = false;
}

void c_HealingBrushTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    // A refresh must not bring back a cursor that is hidden at the moment; the other modes go on.
    if (mode == DataView::CursorRefresh && ImageWindow() && !IsToolCursorVisible()) return;
    if (m_sourcePicking) {
        GPU::FastViewport* vp = masterViewport();
        if (mode == DataView::CursorRefresh || mode == DataView::CursorShow) {
            if (!m_enabled) {
                // The base shows the refusal cursor without its outline.
                m_pointCursor->SetVisible(false);
                MaskBrushTool::UpdateCursor(mode);
            } else {
                // The system cursor is blanked because the point cursor takes its place.
                if (vp) vp->SetBlankCursor();
                m_pointCursor->SetVisible(true);
            }
        } else if (mode == DataView::CursorHide) {
            m_pointCursor->SetVisible(false);
            if (vp) vp->SetCursor(QCursor(Qt::ArrowCursor));
        }
        return;
    }
    MaskBrushTool::UpdateCursor(mode);
    // The mark is shown only while a stroke runs from a source in this same workspace. For a
    // source in another one, its position would mean nothing in this view.
    if (m_mode == HealingHistory || !m_strokeActive || !m_referenceDefined || m_sourceWorkspace.data() != WorkSpace()) {
        m_pointCursor->SetVisible(false);
        return;
    }
    if (mode == DataView::CursorRefresh) m_pointCursor->SetVisible(m_enabled);
    else if (mode == DataView::CursorShow) m_pointCursor->SetVisible(true);
    else if (mode == DataView::CursorHide) m_pointCursor->SetVisible(false);
}

void c_HealingBrushTool::SignalFromWorkThread(int code, const void* data)
{
    // The data are a node or null. Null and a node without a heal task take the plain path of the
    // mask brush.
    const NodeInfo* node = static_cast<const NodeInfo*>(data);
    if (!node || node->task == HealTaskNone) {
        // The mask brush's own requests, served through the family's stroke.
        if (code == StrokeRequestBegin) {
            // Document and permission are handed over anew at every begin, since either may have
            // changed after the last stroke.
            healStroke()->setDocument(brushDocument());
            healStroke()->setEditPermitted(m_enabled && !m_deferredUpdate);
            updateHistoryTexts();
        }
        // A stroke of an artistic cloning series marks its pixels in the document's record
        // inside its own transaction, before the commit.
        if (code == StrokeRequestCommit && node) recordStroke();
        healStroke()->handleHealRequest(code, data);
        return;
    }
    DataView::ImageWindow* window = ImageWindow();
    Document::WorkSpace* ws = rwWorkSpace();
    if (code == StrokeRequestBegin) {
        healStroke()->setDocument(brushDocument());
        healStroke()->setEditPermitted(m_enabled && !m_deferredUpdate);
        if (node->task != HealTaskStroke) {
            // The collected area as the document records it now.
            const HealingBrushDataHolder::ptr_t record = readHealingRecord(ws ? ws->Document().get() : nullptr);
            // Emptied first, so that a document without a record gives the task an empty area and
            // not the one left by an earlier run.
            healStroke()->collected = HealingBrushStroke::CollectedArea();
            if (record) {
                healStroke()->collected.mask = record->mask;
                healStroke()->collected.painted = record->painted;
            }
            updateHistoryTexts();
        }
        if (window && m_progressBar) window->SetProgressWidget(m_progressBar, 500);
        // The busy state set here is taken back at commit or rollback, so each begin has to be
        // followed by one of the two.
        if (ws) ws->EmitWorkSpaceBusy(true, 9);
        healStroke()->handleHealRequest(code, data);
        return;
    }
    if (code == StrokeRequestCommit || code == StrokeRequestRollback) {
        healStroke()->handleHealRequest(code, data);
        if (window) window->SetProgressWidget(nullptr, 1000);
        if (ws) ws->EmitWorkSpaceBusy(false, 9);
        if (node->task == HealTaskSwitchOff || node->task == HealTaskRun) {
            // The work thread waits for this answer: ending and opening groups makes the scene
            // graph wait for its own thread, which may itself be waiting for this one, so the
            // group work runs once the answer is given.
            healStroke()->dataPlane = PixelPlane();
            // Copied out of the node, because the node is the sender's and may be gone when the
            // timer fires.
            const int task = node->task;
            // With `this` as context, the call is dropped if the tool is destroyed before the
            // timer fires.
            QTimer::singleShot(0, this, [this, code, task] { finishCollectedHealWhenIdle(code, task); });
        }
    }
}

void c_HealingBrushTool::finishCollectedHealWhenIdle(int code, int task)
{
    // Ending the group validates the document at once, waiting for the scene graph's own thread.
    // That wait must not run while the graph's thread renders: the timer may fire inside event
    // processing nested in the graph's own request to this thread, which the wait would then
    // never see answered. So the group work waits on the event loop until the graph is idle.
    Document::WorkSpace* ws = rwWorkSpace();
    // The workspace and its graph are fetched again at every try, as they may change between two
    // timers. Without a graph there is nothing to wait for.
    const Document::RenderGraph* graph = ws ? ws->Graph() : nullptr;
    if (graph && graph->RenderJobRunning()) {
        // Each try returns to the event loop, so events go on being processed while the graph is
        // busy.
        QTimer::singleShot(10, this, [this, code, task] { finishCollectedHealWhenIdle(code, task); });
        return;
    }
    finishCollectedHeal(code, task);
}

// ---------------------------------------------------------------------------------------------
// The artistic cloning mode

void c_HealingBrushTool::setGroup(int id)
{
    m_group = std::max(id, 0);
    // The stroke has its own flag for the open group; it is set here together with m_group so that
    // the two cannot drift apart.
    healStroke()->groupOpen = m_group >= 1;
    // Restoring reads the start state of the group and so must not outlast it.
    if (m_group < 1) m_restore = false;
}

void c_HealingBrushTool::loadGroupHistoryPlane()
{
    PixelPlane& history = healStroke()->historyPlane;
    // Emptied first, so that each early return below leaves nothing to restore instead of the
    // pixels of a previous group.
    history = PixelPlane();
    const Document::WorkSpace* ws = WorkSpace();
    const UndoRedo* group = ws && m_group >= 1 ? ws->History().FindGroup(m_group) : nullptr;
    if (!group || !group->startDocument) return;
    const shared_ptr<Layer>& layer = group->startDocument->GetLayer(singleActiveOf(ws));
    // A layer of another type leaves the plane empty, and a restoring press is then refused by
    // historyProblem.
    if (layer && layer->Type() == LayerTypeRaster) history = layer->RasterPlane();
}

void c_HealingBrushTool::openArtisticGroup()
{
    Document::WorkSpace* ws = rwWorkSpace();
    if (!ws) return;
    SetPauseModeUI(true);
    setGroup(ws->CreateIsolationGroup(QString::fromLatin1(kArtisticGroupName), IconName(), metaObject()->className(),
                                      UndoRedo::SyncDropCurrent));
    // This has to follow setGroup, because the start document is looked up by m_group.
    loadGroupHistoryPlane();
}

void c_HealingBrushTool::switchArtisticMode()
{
    const bool checked = m_ui.pause && m_ui.pause->isChecked();
    Document::WorkSpace* ws = rwWorkSpace();
    if (!ws || !masterViewport() || baseImageEmpty()) {
        // No group can open without an image, so the tick is taken back.
        if (checked) SetPauseModeUI(false);
        return;
    }
    if (checked && m_group == 0) {
        // A stroke still in progress ends in the history before the group opens.
        WaitEndProcessing(false);
        openArtisticGroup();
        return;
    }
    // Box and group agree here: the mode is on with its group open, or off without one.
    if (checked || m_group == 0) return;
    // Switching off: the collected area is healed first, when there is something to heal; the
    // group stays open until that heal ends.
    SetPauseModeUI(false);
    healStroke()->historyPlane = PixelPlane();
    const UndoRedo* group = ws->History().FindGroup(m_group);
    // When this queues a heal, the group is ended later by finishCollectedHeal. A negative
    // `current` or a record without work leads to the lines below, which end the group at once.
    if (group && group->current >= 0 && queueCollectedHeal(HealTaskSwitchOff)) return;
    if (group) ws->EndIsolationGroup(m_group, false);
    setGroup(0);
}

bool c_HealingBrushTool::queueCollectedHeal(int task)
{
    // Waiting comes first, because a stroke still in progress adds its pixels to the record just
    // before its commit, and the record read next has to contain them.
    WaitEndProcessing(false);
    const Document::WorkSpace* ws = WorkSpace();
    const HealingBrushDataHolder::ptr_t record = readHealingRecord(ws ? ws->Document().get() : nullptr);
    // False tells the caller that nothing was queued and that no later call will end the group.
    if (!recordHasWork(record.get())) return false;
    NodeInfo node;
    node.kind = NodeInfo::Task;
    node.task = task;
    // No pen stands behind a task, so the full pressure is set by hand.
    node.tablet.pressure = 1.0f;
    // Task nodes count their own stroke numbers downwards, apart from the presses'.
    node.stroke = --m_taskStroke;
    // The settings are in place before the node is queued, as the stroke may take it up right
    // after AddPoint.
    TransactionParams(node);
    AddPoint(node);
    return true;
}

void c_HealingBrushTool::GroupRun()
{
    Document::WorkSpace* ws = rwWorkSpace();
    if (m_mode != HealingHeal || !ws || !masterViewport() || baseImageEmpty()) return;
    // The box alone is not enough: the group may have been left by an undo, and there is then
    // nothing to heal.
    if (!m_ui.pause || !m_ui.pause->isChecked() || m_group < 1) return;
    const UndoRedo* group = ws->History().FindGroup(m_group);
    if (!group || group->current < 0) return;
    // The result is not needed: if nothing is queued, the group stays open and the box stays
    // ticked.
    queueCollectedHeal(HealTaskRun);
}

void c_HealingBrushTool::GroupCancel()
{
    // The box is cleared with its signals blocked, so switchArtisticMode does not run and the
    // collected area is not healed; the group is simply ended below.
    SetPauseModeUI(false);
    Document::WorkSpace* ws = rwWorkSpace();
    if (ws && m_group >= 1) {
        WaitEndProcessing(false);
        // The group is looked up only after the wait, since the end of a running stroke can change
        // the history. The id is reset in either case.
        if (ws->History().FindGroup(m_group)) ws->EndIsolationGroup(m_group, false);
        setGroup(0);
    }
    healStroke()->historyPlane = PixelPlane();
}

void c_HealingBrushTool::finishCollectedHeal(int code, int task)
{
    Document::WorkSpace* ws = rwWorkSpace();
    if (code == StrokeRequestRollback) {
        // A stopped (or refused) heal leaves the group open; a switch-off stays on.
        if (task == HealTaskSwitchOff) SetPauseModeUI(true);
        return;
    }
    // The collected area is healed by now, and the group ends with true; the paths that end it
    // without a heal pass false.
    if (ws && m_group >= 1 && ws->History().FindGroup(m_group)) ws->EndIsolationGroup(m_group, true);
    // Reset before a new group is opened, so that the old id and its restore state do not carry
    // over.
    setGroup(0);
    // After "Run" the mode goes on: a new group starts from the healed document, and its start
    // state is what restoring will read.
    if (task == HealTaskRun && ws && !baseImageEmpty()) openArtisticGroup();
    else SetPauseModeUI(false);
}

void c_HealingBrushTool::recordStroke()
{
    HealingBrushStroke* s = healStroke();
    Document::WorkSpace* ws = rwWorkSpace();
    // The record belongs to the document, so it is written only while both the workspace and the
    // stroke are inside a transaction; undoing the stroke then takes its mark back as well.
    if (m_mode != HealingHeal || m_group < 1 || !ws || !ws->InTransaction() || !s->inTransaction()) return;
    HealingBrushDataHolder* record = rwHealingRecord(*ws);
    // The restore flag is the stroke's own and not m_restore, because Ctrl may have been released
    // since the stroke began.
    if (record) addStrokeToRecord(*record, s->maskTrack, s->strokeBounds, s->targetPlane().size(), s->strokeSource.restore);
}

// The icon name is set in each derived constructor, because a virtual call made in the base
// constructor would not reach the derived class.
HistoryBrushTool::HistoryBrushTool() : c_HealingBrushTool(HealingHistory) { iconName = IconName(); }
CloneStampTool::CloneStampTool() : c_HealingBrushTool(HealingClone) { iconName = IconName(); }
HealingBrushTool::HealingBrushTool() : c_HealingBrushTool(HealingHeal) { iconName = IconName(); }

SmartPtr<WorkSpaceTool> HistoryBrushTool::Clone() const { return cloneWithParams<HistoryBrushTool>(*this); }
SmartPtr<WorkSpaceTool> CloneStampTool::Clone() const { return cloneWithParams<CloneStampTool>(*this); }
SmartPtr<WorkSpaceTool> HealingBrushTool::Clone() const { return cloneWithParams<HealingBrushTool>(*this); }

}  // namespace Nemro::Document::Tool
