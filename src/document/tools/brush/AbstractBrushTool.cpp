/*
 * Carries a brush stroke from mouse input on the GUI thread to drawing on a work thread, and keeps
 * the outline cursor, the panels and the edit permission that go with it. Mouse handlers turn
 * positions into nodes and queue them; EvalJob runs the queue and calls the virtual draw methods,
 * while transactions and view updates go back to the GUI thread through m_relay, which blocks the
 * work thread until they are done. Parameters cross between the threads as sets keyed by stroke
 * number, so a set must be stored before the first node of its stroke is queued. Input counts just
 * while m_enabled, set by CheckEnabled, holds.
 */
#include "document/tools/brush/AbstractBrushTool.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QThread>
#include <cmath>
#include <thread>

#include "datastorage/qtbridge/QImageBridge.h"
#include "document/layers/EditRefusals.h"
#include "dataview/ImageWindow.h"
#include "document/brushes/WorkSpaceBrushDocument.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "document/workspace/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"

namespace Nemro::Document::Tool {

namespace {


// The effect, opacity and priority of the outline and crosshair decorations.
constexpr DataView::DrawEffect kContrastEffect = 9;
constexpr int kDecorationPriority = 4;
// Two pi at single precision, in radians.
constexpr double kFullTurn = 6.2831854820251465;

// A mouse has no pressure, so a node starts at full pressure; makeNode replaces the whole tablet
// record when a tablet sends one.
NodeInfo plainNode()
{
    NodeInfo n;
    n.tablet.pressure = 1.0f;
    return n;
}

}  // namespace

AbstractBrushTool::AbstractBrushTool()
    : m_outline(std::make_unique<GPU::Decoration>()),
      m_crosshair(std::make_unique<GPU::Decoration>()),
      m_refusalCursor(std::make_unique<QCursor>(DataStorage::LoadResourceCursor("disabled_tool.png", 9, 9))),
      m_relay([this](int code, const void* data) { serveRequest(code, data); })
{
    twinPanels = std::make_unique<TwinPropertyUI>();
    connect(twinPanels.get(), &TwinPropertyUI::PropertyUpdated, this, &AbstractBrushTool::propertyUpdated);
    connect(twinPanels.get(), &TwinPropertyUI::SetDefaults, this, &AbstractBrushTool::setDefaults);
    createCursor();
    // A plain QCoreApplication has no languageChanged signal. The lookup keeps the string-based
    // connect for application classes that declare it, since connecting to a missing signal would
    // fail with a warning.
    if (auto* app = QCoreApplication::instance())
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
    m_autoTimer.setInterval(1000000);
    m_autoTimer.setSingleShot(true);
    connect(&m_autoTimer, &QTimer::timeout, this, &AbstractBrushTool::AutoTimerTimeout);
}

AbstractBrushTool::~AbstractBrushTool()
{
    // Timer, panel and application signals are cut first, so that none of them can call into a
    // tool that is half destroyed.
    m_autoTimer.stop();
    disconnect(&m_autoTimer, nullptr, this, nullptr);
    disconnect(twinPanels.get(), nullptr, this, nullptr);
    if (auto* app = QCoreApplication::instance()) disconnect(app, nullptr, this, nullptr);
    // The tool owns its panels while no window holds them. A panel may be delivering the event
    // that ended the tool (a click in the top bar, a slider release): it goes when the event loop
    // next runs. The top-bar widget holds the full panel in its menu and the short panel.
    if (topBarWidget && !topBarWidget->parent()) topBarWidget->deleteLater();
    if (propertyPanel && !propertyPanel->parent()) propertyPanel->deleteLater();
    // This comes too late for state of a derived class, whose members are already gone here. A
    // tool whose members the work thread uses has to call StopJobContext in its own destructor as
    // well.
    StopJobContext();
}

// Copies settings alone: the stroke counter, queue, cursor state and panels stay the other tool's
// own. A derived version calls this first and adds its fields.
void AbstractBrushTool::copyParamsTo(AbstractBrushTool* other) const
{
    other->iconName = iconName;
    other->drawMethod = drawMethod;
    other->colorChannelsFlag = colorChannelsFlag;
    other->eraserFlag = eraserFlag;
    other->hardnessOutlineFlag = hardnessOutlineFlag;
    other->params = params;
    other->fixedDirection = fixedDirection;
    other->directionFlag2 = directionFlag2;
    other->reducedPanel = reducedPanel;
}

// Returns the adapter for the current workspace, or null without one. It is rebuilt when the
// workspace changes, and m_brushDocuments then counts up so that serveRequest does not compare the
// invalidation counts of two different adapters. The working channels are refreshed on each call,
// because they can change while the workspace stays the same.
WorkSpaceBrushDocument* AbstractBrushTool::brushDocument()
{
    Document::WorkSpace* ws = rwWorkSpace();
    if (!ws) {
        m_brushDocument.reset();
        m_brushDocumentOf = nullptr;
        return nullptr;
    }
    if (!m_brushDocument || m_brushDocumentOf != ws) {
        m_brushDocument = std::make_unique<WorkSpaceBrushDocument>(*ws);
        m_brushDocumentOf = ws;
        ++m_brushDocuments;
    }
    m_brushDocument->setWorkingChannels(ws->WorkingChannels());
    return m_brushDocument.get();
}

// ---------------------------------------------------------------------------------------------
// Queues and the render loop

void AbstractBrushTool::AddPoint(const NodeInfo& node) { FillJobData(&node); }

// The node is copied into the queue, so AddPoint may pass the address of a local. Null data adds
// nothing.
void AbstractBrushTool::DoFillJobData(const void* data)
{
    if (data) m_queue.push(*static_cast<const NodeInfo*>(data));
}

bool AbstractBrushTool::PrepareJobData() { return m_queue.prepare(); }

void AbstractBrushTool::dropInput() { m_queue.drop(); }

// A tool's drawMethod decides whether a segment becomes one mark between two nodes or a row of
// spots along the way; with another value the segment draws nothing.
void AbstractBrushTool::drawSegment(const NodeInfo& from, const NodeInfo& to)
{
    if (drawMethod == DrawPairs) DrawPair(from, to);
    else if (drawMethod == DrawSpots) DrawSpot(from, to);
}

void AbstractBrushTool::DrawSpot(const NodeInfo& from, const NodeInfo& to)
{
    // The placer gets m_draw, the stroke's own parameters, not the panel's params. It calls
    // DrawOne for the spots it places and is given the job flag to notice a cancel. What is left
    // over between segments lives in m_spots until the restart step resets it.
    m_spots.place(from, to, m_draw, [this] { return IsEnabledJobContext(); },
                  [this](const NodeInfo& spot) { DrawOne(spot); });
}

// Binds the generic stroke pass to this tool. The steps call virtual methods, so a derived tool
// changes the drawing by overriding DrawOne, DrawPair, DrawSpot or DrawParams, without touching
// the loop. m_carried is a member because a stroke can span several passes and the next one has to
// go on from the node where the last ended.
void AbstractBrushTool::EvalJob()
{
    const Document::WorkSpace* ws = WorkSpace();
    StrokePassSteps steps;
    steps.enabled = [this] { return IsEnabledJobContext(); };
    steps.request = [this](int code, const void* data) { SendSignalToGUI(code, data); };
    steps.strokeOpen = [this] { return strokeInTransaction(); };
    steps.documentBusy = [ws] { return ws && ws->InTransaction(); };
    steps.loadParams = [this](const NodeInfo& n) { DrawParams(n); };
    steps.restart = [this] { m_spots.reset(); };
    steps.drawOne = [this](const NodeInfo& n) { DrawOne(n); };
    steps.drawSegment = [this](const NodeInfo& a, const NodeInfo& b) { drawSegment(a, b); };
    // A release where the last node was draws one step there.
    steps.releaseInPlace = [this](const NodeInfo& n) { DrawOne(n); };
    steps.task = [this](const NodeInfo& n) { DoTask(n); };
    runStrokePass(m_queue, m_carried, steps);
}

// Takes a snapshot of the panel values under the stroke's number, on the GUI thread. DrawParams
// loads it by the same number on the work thread, so moving a slider while a stroke is still being
// drawn changes a later stroke, not this one.
void AbstractBrushTool::TransactionParams(const NodeInfo& node)
{
    m_paramSets.store(node.stroke, baseParameterSet(params));
}

void AbstractBrushTool::DrawParams(const NodeInfo& node)
{
    m_draw = DrawParameters::fromSet(m_paramSets.load(node.stroke));
}

// ---------------------------------------------------------------------------------------------
// Requests of the work thread

void AbstractBrushTool::SendSignalToGUI(int code, const void* data)
{
    // The work thread waits until SignalFromWorkThread has run on the GUI thread.
    m_relay.request(code, data);
}

// Runs a request on the GUI thread, then decides whether frames held for a coming dab must be let
// go. The counts are taken before the request: if invalidations go from 7 to 8 in the same
// adapter, an image change is on its way and the hold stays. If the count is still 7, or the
// adapter was replaced, nothing may come and the hold is released.
void AbstractBrushTool::serveRequest(int code, const void* data)
{
    const unsigned docsBefore = m_brushDocuments;
    const unsigned long before = m_brushDocument ? m_brushDocument->invalidations() : 0;
    SignalFromWorkThread(code, data);
    // A request that handed the view no change (a pass that placed no dab, a stroke that did not
    // open, an end with nothing left to show) brings no image change: frames held for one go now.
    if (code == StrokeRequestBegin && strokeInTransaction()) return;
    if (m_brushDocument && docsBefore == m_brushDocuments && m_brushDocument->invalidations() != before) return;
    if (GPU::FastViewport* vp = masterViewport()) vp->ReleaseFrameHold();
}

void AbstractBrushTool::holdFramesForDab()
{
    if (GPU::FastViewport* vp = masterViewport()) vp->HoldFramesForImageChange(dabFrameHoldMs);
}

void AbstractBrushTool::SignalFromWorkThread(int code, const void* data)
{
    // The cast lets the begin request write an answer into the work thread's node. That thread
    // waits in m_relay.request meanwhile, so it finds the filled node when it goes on.
    NodeInfo* node = const_cast<NodeInfo*>(static_cast<const NodeInfo*>(data));
    WorkSpaceBrushDocument* doc = brushDocument();
    switch (code) {
    case StrokeRequestBegin:
        // A node of kind None asks where the last stroke ended. It comes back as a Release at that
        // point, or still as None when no last point is known.
        if (node && node->kind == NodeInfo::None && doc) {
            float x = 0, y = 0;
            if (doc->lastPoint(x, y)) {
                node->kind = NodeInfo::Release;
                node->x = x;
                node->y = y;
            }
        }
        TransactionBegin(66, data);
        break;
    case StrokeRequestCommit:
        // The last point is recorded before the commit, while the transaction is still open; after
        // it the inTransaction test would no longer hold. A commit without an open stroke leaves
        // the old point in place.
        if (node && doc && doc->inTransaction()) doc->setLastPoint(node->x, node->y);
        TransactionCommit(data);
        break;
    case StrokeRequestRollback: TransactionRollback(data); break;
    case StrokeRequestShow: InvalidateLayer(data); break;
    default: break;
    }
}

// Ends the running stroke and leaves the tool ready for the next. The stop flag and the disabled
// job context come first so that drawing halts; the queue is then emptied, so that no old nodes
// are drawn once the context is enabled again on the last line.
void AbstractBrushTool::CancelEval()
{
    Progress().setStop(true);
    SetEnableJobContext(false);
    dropInput();
    if (GPU::FastViewport* vp = masterViewport()) vp->ReleaseFrameHold();
    // The thread is idle now. A stroke left open between two passes has no pass to roll it
    // back: end it here, so that a cancel never leaves a transaction open until the next press.
    if (strokeInTransaction()) {
        const NodeInfo last = carriedNode();
        TransactionRollback(&last);
    }
    SetEnableJobContext(true);
}

// ---------------------------------------------------------------------------------------------
// Connection and workspace changes

void AbstractBrushTool::OnConnectImageWindow()
{
    // A release in the window held before must not serve as the start of a Shift line in this one.
    m_lastReleaseValid = false;
    dropInput();
    if (GPU::FastViewport* vp = masterViewport()) {
        vp->Connect(m_outline.get(), GPU::InsertAbove);
        vp->Connect(m_crosshair.get(), GPU::InsertAbove);
    }
    CheckEnabled();
    // A refused target gets no data update now; the flag makes OnWorkSpaceChanges catch up when
    // the tool becomes enabled.
    if (m_enabled) updateDataInfo();
    else m_deferredUpdate = true;
    if (GPU::FastViewport* vp = masterViewport()) {
        const QPoint p = vp->mapFromGlobal(QCursor::pos());
        // The pointer may already be over the viewport, with no enter event to follow, so the
        // inside state is worked out here. It must be set before UpdateCursor, which does nothing
        // while it is false.
        m_cursorInside = vp->rect().contains(p);
        if (m_cursorInside) {
            UpdateCursor(DataView::CursorRefresh);
            SetCursorPos(PointT<int>(p.x(), p.y()));
        }
    }
    m_progressBar = new EvalProgressBar(&Progress(), ImageWindow());
    connect(m_progressBar.data(), SIGNAL(Canceled()), this, SLOT(CancelEval()));
    // The job context starts last, after the queue, the cursor and the target data have been set
    // up.
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), true, QThread::LowPriority);
}

void AbstractBrushTool::OnDisconnectImageWindow()
{
    // The work thread ends first, because the lines below drop the queue and the data it draws
    // with.
    StopJobContext();
    if (DataView::ImageWindow* w = ImageWindow()) w->SetProgressWidget(nullptr, 1000);
    if (m_progressBar) m_progressBar->deleteLater();
    m_progressBar = nullptr;
    dropInput();
    clearData();
    if (GPU::FastViewport* vp = masterViewport()) {
        vp->ReleaseFrameHold();
        if (vp->IsConnected(m_outline.get())) vp->Disconnect(m_outline.get());
        if (vp->IsConnected(m_crosshair.get())) vp->Disconnect(m_crosshair.get());
    }
    m_cursorInside = false;
    // A press left open here must not go on in the next window: with the flag down, moves and
    // releases add no nodes until a new press.
    m_buttonDown = false;
    m_autoTimer.stop();
}

void AbstractBrushTool::OnWorkSpaceChanges(int flags)
{
    // The first group of bits wins when both are set: it refreshes permission and target data in
    // full. The second group refreshes the permission and, unless an update is still owed, just
    // the lock state, which avoids the full update.
    if (flags & (0x4 | 0x40 | 0x200)) {
        CheckEnabled();
        if (m_enabled) updateDataInfo();
        else m_deferredUpdate = true;
        UpdateCursor(DataView::CursorRefresh);
    } else if (flags & (0x80 | 0x400)) {
        CheckEnabled();
        if (m_enabled) {
            if (m_deferredUpdate) {
                updateDataInfo();
            } else if (const Document::WorkSpace* ws = WorkSpace()) {
                const DataStorage::ChannelSet working = ws->WorkingChannels();
                const auto& doc = ws->Document();
                if (working.contains(DataStorage::Selection)) {
                    if (flags & 0x400) {
                        const auto& sel = doc ? doc->GetSelection(ws->ActiveSelection(), false)
                                              : shared_ptr<Selection>::rwNull();
                        m_targetLocks = sel && sel->IsLocked() ? 8 : 0;
                    }
                } else if (doc) {
                    const auto& layers = ws->GetActiveLayers().layers;
                    // The locks of a single active layer are asked by its id; with no layer or
                    // several, 0 is passed instead.
                    m_targetLocks = int(doc->TotalLayerLocks(layers.size() == 1 ? layers.front() : 0));
                }
            }
        }
        UpdateCursor(DataView::CursorRefresh);
    }
}

// ---------------------------------------------------------------------------------------------
// Edit permission

void AbstractBrushTool::CheckEnabled()
{
    // Text and key are cleared first, so an allowed target leaves the text empty. OnMousePress
    // shows its message box just for a text that is not empty, which makes the pair m_enabled and
    // m_refusalText the whole result of this check.
    m_refusalText.clear();
    m_refusalKey = nullptr;
    GPU::FastViewport* vp = masterViewport();
    const SizeT<int> base = vp ? vp->BaseImageSize() : SizeT<int>();
    const bool viewHasImage = base.width > 0 && base.height > 0;
    WorkSpaceBrushDocument* doc = brushDocument();
    EditTargetState state;
    if (doc) state = doc->editTargetState(viewHasImage);
    else state.viewHasImage = viewHasImage;
    BrushFamilyFlags family;
    family.colorChannels = colorChannelsFlag;
    family.eraser = eraserFlag;
    family.requiredKind = requiredLayerKind;
    if (!doc) {
        m_enabled = false;
        // The key is kept untranslated, marked for the translation tools, and becomes readable
        // text below. Retranslate can therefore produce the text again in a new language by
        // running this check once more.
        m_refusalKey = QT_TRANSLATE_NOOP("Brushes", "Empty layer data inadmissible");
    } else {
        const EditPermission p = CheckEditPermission(state, family);
        m_enabled = p.enabled;
        m_refusalKey = p.key;
    }
    if (!m_refusalKey) return;
    const Document::WorkSpace* ws = WorkSpace();
    m_refusalText = ws ? ws->LayerRefusalText(m_refusalKey, state.activeLayerId) : Document::EditRefusalText(m_refusalKey);
}

// ---------------------------------------------------------------------------------------------
// Panels and texts

void AbstractBrushTool::propertyUpdated() { twinPanels->CopyParamsToShort(); }

void AbstractBrushTool::setDefaults() {}

QWidget* AbstractBrushTool::MakeContextUI() const
{
    // The popup needs a window as its owner. Its rows come from the property panel, so that is
    // built first when no context panel exists yet.
    if (!ImageWindow()) return nullptr;
    // An open popup comes back as it is, rescaled to the current interface scale.
    if (!twinPanels->contextPanel()) MakePropertyUI();
    return twinPanels->MakeContextUI(contextWidgets, ImageWindow());
}

void AbstractBrushTool::ExecContextUI() { ExecContextUIPopup(MakeContextUI()); }

void AbstractBrushTool::Retranslate()
{
    if (defaultsButton) {
        defaultsButton->setText(QCoreApplication::translate("Brushes", "Defaults"));
        defaultsButton->setStatusTip(QCoreApplication::translate("Brushes", "All_HINT_Defaults"));
    }
    // The refusal text is held already translated, so it has to be made again after a language
    // change.
    if (!m_refusalText.isEmpty()) CheckEnabled();
    // The derived tools set their texts after this; the short panel copies them all afterwards.
    twinPanels->Retranslate();
}

QWidget* AbstractBrushTool::MakePropertyUI() const
{
    // Built once and then reused, which also keeps the Defaults button from being connected twice.
    // The panel starts without a parent and belongs to the tool until a window takes it; the
    // destructor checks the parent for this reason.
    if (propertyPanel) return propertyPanel;
    auto* panel = new QWidget;
    panel->setObjectName("BrushPropertyPanel");
    propertyPanel = panel;
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(6, 2, 6, 2);
    outer->setSpacing(2);
    auto* rows = new QVBoxLayout;
    rows->setObjectName("paramsLayout");
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    outer->addLayout(rows);
    outer->addSpacing(5);
    defaultsButton = new QPushButton(QStringLiteral("Defaults"), panel);
    defaultsButton->setObjectName("Defaults");
    outer->addWidget(defaultsButton, 0, Qt::AlignRight);
    connect(defaultsButton, &QPushButton::clicked, const_cast<AbstractBrushTool*>(this), &AbstractBrushTool::setDefaults);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return panel;
}

QWidget* AbstractBrushTool::MakeShortPropertyUI() const
{
    if (topBarWidget) return topBarWidget;
    // The full panel comes first: the short one is made from the twin panels, and the combined
    // widget takes both.
    QWidget* full = MakePropertyUI();
    QWidget* shortPanel = twinPanels->MakeShortUI(shortWidgets);
    topBarWidget = new CombinedTopUIWidget(full, shortPanel, IconName());
    return topBarWidget;
}

void AbstractBrushTool::UpdateStyle() { UpdateCursor(DataView::CursorRefresh); }

// ---------------------------------------------------------------------------------------------
// Outline cursor

void AbstractBrushTool::createCursor()
{
    const double a = params.aspect;
    for (GPU::Decoration* d : {m_outline.get(), m_crosshair.get()}) d->BeginConstruct(kContrastEffect, 1.0f, true, kDecorationPriority);
    m_outline->DrawPie(PointT<double>(0, 0), 5, a, 0, kFullTurn, false, true, 2);
    m_outline->DrawPie(PointT<double>(0, 0), 10, a, 0, kFullTurn, false, true, 3);
    m_outline->DrawArea(-5, -5 * a, 4, 5 * a - 1, false, true, 4);
    m_outline->DrawArea(-10, -10 * a, 9, 10 * a - 1, false, true, 5);
    const PointT<double> cross[6] = {{-3, 0}, {0, 0}, {1, 0}, {4, 0}, {0, -3}, {0, 4}};
    m_crosshair->DrawLines(cross, 6, true, 1);
    for (GPU::Decoration* d : {m_outline.get(), m_crosshair.get()}) {
        d->EndConstruct();
        d->SetVisible(false);
        d->SetTransform(d->Transform());
    }
}

// Sizes the outline in screen pixels and picks which shapes show. A diameter of 10 at zoom 1 gives
// r = 5, too small for an outline, so the cross stands alone. Larger brushes show the outer shape,
// an inner one for the hardness when hardnessOutlineFlag is set and there is room, and the cross
// when it would not crowd the shapes. Each branch also hides the shapes of the other, as
// visibility stays from the last call.
void AbstractBrushTool::makeCursor(double zoom)
{
    GPU::Decoration& o = *m_outline;
    const double d = params.diameter;
    const double inner = double(params.diameter * params.hardness) / 100.0;
    const double r = d * zoom / 2.0;
    const double a = params.aspect;
    bool cross = false;
    o.BeginUpdate();
    if (r <= 5) {
        for (int id = 2; id <= 5; ++id) o.UpdateVisible(id, false);
        cross = true;
    } else if (params.elliptic) {
        o.UpdatePie(3, PointT<double>(0, 0), r, a, 0, kFullTurn, false);
        o.UpdateVisible(3, true);
        const double rin = inner * zoom / 2.0;
        if (hardnessOutlineFlag) {
            if (rin > 5 && r * a > 4) {
                // The inner ellipse keeps at least 2 pixels from the outer one on both axes. With
                // r = 25, aspect 0.5 and hardness 100, rin is 25 too: ri becomes 23 and the other
                // half axis min(10.5, 12.5) = 10.5, passed as the ratio 10.5 / 23.
                const double ri = std::min(r - 2, rin);
                o.UpdatePie(2, PointT<double>(0, 0), ri, std::min(r * a - 2, rin * a) / ri, 0, kFullTurn, false);
                o.UpdateVisible(2, true);
                cross = rin > 32 && rin * a > 4;
            } else {
                o.UpdateVisible(2, false);
                cross = r * a > 4;
            }
        } else {
            o.UpdateVisible(2, false);
            cross = r > 32 && r * a > 4;
        }
        o.UpdateVisible(4, false);
        o.UpdateVisible(5, false);
    } else {
        const double w = d * zoom;
        // A flat rectangle keeps a drawn height of 3 pixels: a width of 20 at aspect 0.1 would
        // give 2. The room tests below use hh, the height before this limit.
        const double h = std::max(w * a, 3.0);
        const double hh = w * a / 2.0;
        o.UpdateArea(5, -w / 2, -h / 2, w / 2 - 1, h / 2 - 1, false);
        o.UpdateVisible(5, true);
        const double rin = inner * zoom / 2.0;
        if (hardnessOutlineFlag) {
            if (rin > 5 && hh > 4) {
                // One gap serves all four sides, taken from the short axis. For w = 100, aspect
                // 0.25 and hardness 50, hh is 12.5 and rin * a is 6.25, so the inner rectangle
                // lies 6.25 pixels inside the outer one.
                const double gap = std::max(2.0, hh - rin * a);
                o.UpdateArea(4, gap - w / 2, gap - h / 2, w / 2 - gap - 1, h / 2 - gap - 1, false);
                o.UpdateVisible(4, true);
                cross = rin > 32 && rin * a > 4;
            } else {
                o.UpdateVisible(4, false);
                cross = hh > 4;
            }
        } else {
            o.UpdateVisible(4, false);
            cross = r > 32 && hh > 4;
        }
        o.UpdateVisible(2, false);
        o.UpdateVisible(3, false);
    }
    o.EndUpdate();
    m_crosshair->BeginUpdate();
    m_crosshair->UpdateVisible(1, cross);
    m_crosshair->EndUpdate();
}

// Shows, hides or refuses the cursor, but just while the pointer is inside, so callers set
// m_cursorInside before showing and clear it after hiding. A refresh is also skipped while the
// window does not show the tool's cursor. Refresh alone fits the outline to the zoom; a plain show
// brings back the shape as it was.
void AbstractBrushTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (mode == DataView::CursorRefresh && ImageWindow() && !IsToolCursorVisible()) return;
    GPU::FastViewport* vp = masterViewport();
    if (!vp || !m_cursorInside) return;
    if (mode == DataView::CursorHide) {
        m_outline->SetVisible(false);
        m_crosshair->SetVisible(false);
        vp->SetCursor(QCursor(Qt::ArrowCursor));
        return;
    }
    if (!m_enabled) {
        m_outline->SetVisible(false);
        m_crosshair->SetVisible(false);
        vp->SetCursor(*m_refusalCursor);
        return;
    }
    vp->SetBlankCursor();
    if (mode == DataView::CursorRefresh) makeCursor(vp->ImageZoom());
    m_outline->SetVisible(true);
    m_crosshair->SetVisible(true);
}

void AbstractBrushTool::SetCursorPos(const PointT<int>& pos)
{
    if (!m_enabled) return;
    DAffineTransform t;
    t.m31 = pos.x;
    t.m32 = pos.y;
    m_crosshair->SetTransform(t);
    // The outline turns with the stroke direction less the brush's own angle, while the crosshair
    // just moves. With direction 0 and angle 90, theta is -90 degrees, giving cos 0 and sin -1. A
    // fixed direction counts as 0.
    const double theta = ((fixedDirection ? 0.0 : m_directionAngle) - params.angle) * M_PI / 180.0;
    DAffineTransform o;
    o.m11 = std::cos(theta);
    o.m12 = std::sin(theta);
    o.m21 = -std::sin(theta);
    o.m22 = std::cos(theta);
    o.m31 = pos.x;
    o.m32 = pos.y;
    m_outline->SetTransform(o);
}

void AbstractBrushTool::OnImageZoom(double zoom)
{
    if (m_enabled) makeCursor(zoom);
}

// ---------------------------------------------------------------------------------------------
// Input

bool AbstractBrushTool::baseImageEmpty() const
{
    GPU::FastViewport* vp = masterViewport();
    if (!vp) return true;
    const SizeT<int> s = vp->BaseImageSize();
    return s.width <= 0 || s.height <= 0;
}

// Converts a viewport position into a node in target coordinates. Snapping works in image space,
// so the point goes to the image, is shifted and goes back before the final conversion. The
// target's offset is then taken off: image x 120 with offset 100 gives 20. The node carries the
// current stroke number, so a press must raise the counter first.
NodeInfo AbstractBrushTool::makeNode(const DataView::PointT<int>& pos, int kind, unsigned long time,
                                     const TabletInfo* tablet) const
{
    NodeInfo n = plainNode();
    PointT<double> image(pos.x, pos.y);
    if (GPU::FastViewport* vp = masterViewport()) {
        PointT<double> view(pos.x, pos.y);
        if (CanSnap()) {
            const PointT<double> im = vp->Viewport2Image(view);
            const PointT<double> shift = SnapToGuides(im);
            view = vp->Image2Viewport(PointT<double>(im.x + shift.x, im.y + shift.y));
        }
        image = vp->Viewport2Image(view);
    }
    n.x = float(image.x - targetOffset.x);
    n.y = float(image.y - targetOffset.y);
    n.time = time;
    n.kind = kind;
    n.stroke = m_strokeCounter;
    if (tablet) n.tablet = *tablet;
    return n;
}

void AbstractBrushTool::OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                     Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                     unsigned long time, const TabletInfo* tablet)
{
    if (!m_enabled) {
        if (!m_refusalText.isEmpty()) {
            handled = true;
            QMessageBox::critical(ImageWindow(), Name(), m_refusalText, QMessageBox::Ok);
        }
        return;
    }
    if (button == Qt::LeftButton) {
        if (!IsEnabledJobContext()) return;
        m_buttonDown = true;
        handled = true;
        BeginSnapping();
        ++m_strokeCounter;
        NodeInfo n = makeNode(pos, NodeInfo::Press, time, tablet);
        if (m_lastReleaseValid && (modifiers & Qt::ShiftModifier)) n.kind = NodeInfo::LinePress;
        // The order matters: the stroke number is raised, the node made with it, the parameters
        // stored under it, and the node queued last. The work thread may take the node at once and
        // look up its parameters.
        TransactionParams(n);
        AddPoint(n);
        holdFramesForDab();
        if (modifiers == Qt::NoModifier && params.autoRepeat > 0) m_autoTimer.start();
    } else if (button == Qt::RightButton && buttons == Qt::RightButton &&
               !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        GPU::FastViewport* vp = masterViewport();
        if (!vp) return;
        const PointT<double> im = vp->Viewport2Image(PointT<double>(pos.x, pos.y));
        const SizeT<int> s = vp->BaseImageSize();
        // Floor, not a plain cast: a point at -0.5 becomes -1 and is rejected, where a cast would
        // give 0 and accept a click just outside the image.
        const int ix = int(std::floor(im.x)), iy = int(std::floor(im.y));
        if (ix >= 0 && iy >= 0 && ix < s.width && iy < s.height) {
            handled = true;
            // Opened from the event loop, so that this press handler has returned before the popup
            // runs.
            QTimer::singleShot(0, this, &AbstractBrushTool::ExecContextUI);
        }
    }
}

void AbstractBrushTool::OnMouseDblClick(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                        Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                        unsigned long time, const TabletInfo* tablet)
{
    // Qt delivers the second press of a quick pair as a double click; handled as a press, it
    // starts a stroke of its own.
    OnMousePress(pos, buttons, modifiers, button, handled, time, tablet);
}

void AbstractBrushTool::OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                       Qt::KeyboardModifiers, Qt::MouseButton button, bool& handled,
                                       unsigned long time, const TabletInfo* tablet)
{
    if (!(buttons & Qt::LeftButton) && m_autoTimer.isActive()) m_autoTimer.stop();
    // m_buttonDown ties the release to a press this tool accepted; a release whose press was
    // refused or went elsewhere adds no node.
    if (button == Qt::LeftButton && !baseImageEmpty() && m_enabled && IsEnabledJobContext() && m_buttonDown) {
        const NodeInfo n = makeNode(pos, NodeInfo::Release, time, tablet);
        AddPoint(n);
        m_lastReleaseX = n.x;
        m_lastReleaseY = n.y;
        m_lastReleaseValid = true;
        EndSnapping();
        m_buttonDown = false;
        handled = true;
    }
}

// Follows the stroke direction over the last four samples, m_history[0] being the oldest. A move
// of less than 4 pixels on both axes reports sampled as false, and OnMouseMove then queues no
// node, which filters jitter. With a fixed direction or a disabled tool nothing is filtered here.
void AbstractBrushTool::directionSample(const PointT<int>& pos, bool& sampled)
{
    sampled = true;
    if (!m_enabled || fixedDirection) return;
    const PointT<int>& q3 = m_history[3];
    const int dx = pos.x - q3.x, dy = pos.y - q3.y;
    if (std::max(std::abs(dx), std::abs(dy)) < 4) {
        sampled = false;
        return;
    }
    const float toDeg = 57.29578f;
    float d = std::fabs(float(m_directionAngle) - std::atan2(float(dy), float(dx)) * toDeg);
    // Angles wrap: from 170 to -170 the raw difference is 340, the real turn 20.
    if (d > 180.0f) d = 360.0f - d;
    if (d > 90.0f) {
        // On a sharp turn the old samples would still pull the angle the former way, so they are
        // mirrored through the newest one. For x values 0, 4, 8, 12 and a move back to 8, the
        // mirrored start is 24 and the angle atan2(0, -16) = 180 degrees; measured from the real
        // start 0 it would stay 0. The history becomes 20, 16, 12, 8, a straight trail in the new
        // direction.
        const PointT<int> from(2 * q3.x - m_history[0].x, 2 * q3.y - m_history[0].y);
        m_directionAngle = std::atan2(float(pos.y - from.y), float(pos.x - from.x)) * toDeg;
        const PointT<int> h0(2 * q3.x - m_history[1].x, 2 * q3.y - m_history[1].y);
        const PointT<int> h1(2 * q3.x - m_history[2].x, 2 * q3.y - m_history[2].y);
        m_history[0] = h0;
        m_history[1] = h1;
        m_history[2] = q3;
        m_history[3] = pos;
    } else {
        m_directionAngle = std::atan2(float(pos.y - m_history[0].y), float(pos.x - m_history[0].x)) * toDeg;
        m_history[0] = m_history[1];
        m_history[1] = m_history[2];
        m_history[2] = m_history[3];
        m_history[3] = pos;
    }
}

void AbstractBrushTool::OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                    Qt::KeyboardModifiers, bool& handled, unsigned long time, const TabletInfo* tablet)
{
    bool sampled = true;
    directionSample(pos, sampled);
    SetCursorPos(pos);
    if (m_buttonDown) {
        GPU::FastViewport* vp = masterViewport();
        // During a drag the pointer may leave the viewport and return while the stroke goes on, so
        // the inside state is followed by coordinates here and the cursor shown again on return.
        const bool inside = vp && pos.x >= 0 && pos.y >= 0 && pos.x < vp->width() && pos.y < vp->height();
        if (inside && m_leftViewport) {
            m_leftViewport = false;
            m_cursorInside = true;
            UpdateCursor(DataView::CursorShow);
            SetCursorPos(pos);
        } else if (!inside) {
            m_leftViewport = true;
            m_cursorInside = false;
        }
    }
    if ((buttons & Qt::LeftButton) && !baseImageEmpty() && m_enabled && m_buttonDown && IsEnabledJobContext()) {
        handled = true;
        if (sampled) {
            AddPoint(makeNode(pos, NodeInfo::Move, time, tablet));
            holdFramesForDab();
        }
        if (m_autoTimer.isActive()) {
            // Restarted so that the wait counts from the latest move; a timer that is not running
            // stays off.
            m_autoTimer.stop();
            m_autoTimer.start();
        }
    }
}

void AbstractBrushTool::OnMouseWheel(const DataView::PointT<int>& pos, Qt::MouseButtons,
                                     Qt::KeyboardModifiers modifiers, int delta, Qt::Orientation, bool& handled,
                                     unsigned long)
{
    if (!m_enabled || fixedDirection || !(modifiers & Qt::ShiftModifier)) return;
    // A delta of 120 turns the brush by -15 degrees. The result is cut towards zero to a multiple
    // of 15: from 37 degrees it is 22, then 15.
    const double a = m_directionAngle + double(delta) * -0.125;
    long v = std::lround(a);
    v = (v / 15) * 15;
    while (v > 180) v -= 360;
    while (v < -180) v += 360;
    m_directionAngle = double(v);
    const float t = float(m_directionAngle) * float(M_PI / 180.0);
    const int cx = int(std::lround(4.0f * std::cos(t))), cy = int(std::lround(4.0f * std::sin(t)));
    // The history is rebuilt as a trail that ends at the pointer and runs in the new direction,
    // about 4 pixels a step. At angle 0 the x values are pos.x - 12, - 8, - 4 and pos.x. Otherwise
    // the next move would bring back the angle of the old samples.
    for (int k = 0; k < 4; ++k) m_history[k] = PointT<int>(pos.x - (3 - k) * cx, pos.y - (3 - k) * cy);
    SetCursorPos(pos);
    handled = true;
}

void AbstractBrushTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool, bool& handled, unsigned long)
{
    const bool menuKey = key == unsigned(Qt::Key_Menu) || (key == unsigned(Qt::Key_F10) && (modifiers & Qt::ShiftModifier));
    if (!menuKey || baseImageEmpty() || !m_enabled) return;
    // No null check is needed: baseImageEmpty returns true without a viewport, and that case has
    // already returned.
    GPU::FastViewport* vp = masterViewport();
    const QPoint p = vp->mapFromGlobal(QCursor::pos());
    const PointT<double> im = vp->Viewport2Image(PointT<double>(p.x(), p.y()));
    const SizeT<int> s = vp->BaseImageSize();
    const int ix = int(std::floor(im.x)), iy = int(std::floor(im.y));
    if (ix >= 0 && iy >= 0 && ix < s.width && iy < s.height) {
        handled = true;
        QTimer::singleShot(0, this, &AbstractBrushTool::ExecContextUI);
    }
}

void AbstractBrushTool::OnKeyRelease(unsigned key, Qt::KeyboardModifiers, bool, bool& handled, unsigned long)
{
    // Escape is taken just while a stroke is open; otherwise handled is left untouched.
    if (key == unsigned(Qt::Key_Escape) && strokeInTransaction()) {
        handled = true;
        CancelEval();
    }
}

void AbstractBrushTool::OnEnterEvent(const DataView::PointT<int>& pos)
{
    m_cursorInside = true;
    UpdateCursor(DataView::CursorRefresh);
    SetCursorPos(pos);
}

void AbstractBrushTool::OnLeaveEvent(const DataView::PointT<int>&)
{
    // Hidden before the flag is cleared, as UpdateCursor ignores calls once the pointer counts as
    // outside.
    UpdateCursor(DataView::CursorHide);
    m_cursorInside = false;
}

void AbstractBrushTool::AutoTimerTimeout()
{
    if (!m_enabled || !IsEnabledJobContext()) return;
    DataView::ImageWindow* w = ImageWindow();
    GPU::FastViewport* vp = w ? w->ActiveViewport() : nullptr;
    if (!vp) return;
    // A timeout brings no position, so the pointer is read now. The node keeps the current stroke
    // number and thus uses the parameters stored at the press; unlike makeNode, this path does no
    // snapping.
    const QPoint p = vp->mapFromGlobal(QCursor::pos());
    const PointT<int> im = vp->Viewport2Image(PointT<int>(p.x(), p.y()));
    NodeInfo n = plainNode();
    n.x = float(im.x - targetOffset.x);
    n.y = float(im.y - targetOffset.y);
    n.kind = NodeInfo::Repeat;
    n.stroke = m_strokeCounter;
    AddPoint(n);
}

}  // namespace Nemro::Document::Tool
