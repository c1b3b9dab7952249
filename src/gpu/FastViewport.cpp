/*
 * Draws a stack of image sources and overlay decorations into an OpenGL widget and keeps the zoom
 * and scroll that map image pixels to viewport pixels. Calls and signals mark items dirty or set
 * m_fullRedraw and then ask Repaint for a frame; a timer gathers these requests and invalidates
 * the widget, and OnPaintGPU collects the dirty areas and paints images first, decorations after.
 * Both lists are kept in painting order; the image items are owned here, while decorations other
 * than the title belong to their callers. The m_requested fields hold the transform that was asked
 * for, so a position set early can be applied once a base image is on screen. GPU resources are
 * released only with the context current, and a source or decoration has to be disconnected before
 * it is destroyed.
 */
#include "gpu/FastViewport.h"

#include "datastorage/foundation/PaintStages.h"
#include "gpu/PathOptions.h"

#include <climits>
#include <cmath>

#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QThread>
#include <QTimerEvent>

#include "cmm/DisplayChanges.h"
#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/filters/Bluring.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "gpu/Decoration.h"
#include "gpu/ImageScale.h"
#include "gpu/PathOptions.h"
#include "gpu/SelectionDI.h"
#include "gpu/VirtualImage.h"

namespace Nemro::GPU {

using namespace Nemro::DataStorage;

// Shared by all viewports. When set, an image may be scrolled until its edge reaches the middle of
// the view; EmitBaseImage switches it off for a moment and puts it back.
bool FastViewport::UseOuterBounds = false;

namespace {
// Null until a provider is set, and SkinColor then returns the fallback. The viewport constructor
// reads the title colour through it, so a provider set later does not change the colour a living
// viewport took there.
SkinColorFn g_skin = nullptr;
// Rounds halves away from zero, the same on both sides: 2.5 gives 3 and -2.5 gives -3.
double rha(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }
// Cuts towards zero after six decimals, so a scale fitted to the view is not rounded up beyond it:
// 0.6666667 gives 0.666666.
double trunc6(double v) { return std::trunc(v * 1e6) / 1e6; }
// Three decimals for zooms held within limits: 0.66666 gives 0.667.
double round3(double v) { return rha(v * 1000.0) / 1000.0; }
}  // namespace

void SetSkinColorProvider(SkinColorFn fn) { g_skin = fn; }
QColor SkinColor(int id, const QColor& fallback) { return g_skin ? g_skin(id, fallback) : fallback; }

// ---------------------------------------------------------------------------------------------

FastViewport::sPartialDrawMask::sPartialDrawMask() { m_flags = KeepInside | PartialDrawMark; }

// Turns the dirty region of a frame into a clip item. The region is already in viewport pixels, so
// its box serves as both local and screen bounds.
void FastViewport::sPartialDrawMask::Init(const tRegion<int>& region)
{
    dirty = region;
    const RectT<int> b = region.BoundsBox();
    m_local = m_screen = RectT<double>(b.left, b.top, b.right, b.bottom);
    // PartialDrawMark lets paintDrawItems recognise two masks of the same frame and keep the depth
    // values when it goes from one to the other.
    m_flags = KeepInside | PartialDrawMark;
}

// The region passed in is ignored: the mask paints the one stored by Init, because the caller
// passes only the entry's clip rectangle, which stays at its default for these masks.
void FastViewport::sPartialDrawMask::PaintGPU(FastViewport* vp, const tRegion<int>&) { vp->Draw_Clipper(dirty); }

FastViewport::FastViewport(QWidget* parent, Qt::WindowFlags flags) : GPUWidget(parent, flags)
{
    // Qt needs these names registered before signals with such arguments can be delivered through
    // queued connections.
    qRegisterMetaType<Nemro::DPoint>("Nemro::DPoint");
    qRegisterMetaType<Nemro::ISize>("Nemro::ISize");
    sDisplayMode mode = DisplayMode();
    // Clipping works through the depth buffer; without one paintDrawItems skips the clip passes.
    mode.depthBits = 24;
    SetDisplayMode(mode);
    setObjectName(QStringLiteral("FastViewport"));
    m_titleColor = SkinColor(33, QColor(255, 255, 255, 160));
    m_titleFont = QFont(QStringLiteral("Verdana"));
    m_titleFont.setBold(true);
    m_titleFont.setWeight(75);
    m_titleFont.setStyleStrategy(QFont::PreferAntialias);
    m_titleFont.setPixelSize(30);
    m_ants.scheme = {QColor(Qt::white), QColor(Qt::black), 4};
    m_protect.scheme = {QColor(240, 240, 200), QColor(15, 15, 15), 4};
    m_transparent.scheme = {QColor(214, 214, 214), QColor(255, 255, 255), 8};
    // The title is a decoration that exists from the start with an empty image under id 1.
    // UpdateTitleDecoration replaces that image by its id and connects the decoration when there
    // is first a title to show.
    m_titleDeco = new Decoration;
    m_titleDeco->BeginConstruct(2, 1.0f, false, 1);
    m_titleDeco->DrawImage(PixelPlane(), RectT<int>(), PointT<double>(0, 0), true, 1);
    m_titleDeco->EndConstruct();
    // The profile in use is kept because MonitorProfileChanged compares it with the one reported
    // as replaced.
    m_monitor = CMM::ManagerCMM_Profile()->Get(CMM::ManagerCMM_Profile()->ProfileName(screen()));
    connect(CMM::ManagerCMM_Profile(), &CMM::cManagerCMM_Profile::ProfileChanged, this, &FastViewport::MonitorProfileChanged);
    // Screens and display profiles that change while the program runs reach the registry.
    CMM::FollowDisplayChanges();
}

FastViewport::~FastViewport()
{
    // Ends a hold with no new frame, since the widget is going away, but still hands a kept-back
    // repaint request on to a separate window.
    endFrameHold(false, true);
    if (m_timer) killTimer(m_timer);
    m_timer = 0;
    // Textures can be released only with the context current. When that fails the GPU cleanup is
    // skipped and the rest of the teardown still runs.
    const bool current = IsValidGPU() && MakeCurrentGPU();
    if (current) {
        for (DrawItemWO* i : m_items) i->CleanupGPU(this);
        for (Decoration* d : m_decorations) d->CleanupGPU(this);
        m_ants.texture.Release();
        m_protect.texture.Release();
        m_transparent.texture.Release();
        if (Context()) Context()->OnCleanupGPU(false);
        DoneCurrentGPU();
    }
    for (Decoration* d : m_decorations) {
        // The signals are cut first, so nothing that SetConnected may emit reaches the
        // half-destroyed viewport. The decoration itself is not deleted, as its caller owns it.
        disconnect(d, nullptr, this, nullptr);
        d->SetConnected(false);
    }
    m_decorations.clear();
    for (DrawItemWO* i : m_items) {
        if (QObject* o = i->Object()) disconnect(o, nullptr, this, nullptr);
        // Deletes the item that draws the source, not the source.
        delete i;
    }
    m_items.clear();
    // Comes after the loops above because a title still connected and listed would end the program
    // in DecorationDestroyed.
    delete m_titleDeco;
}

bool FastViewport::DoTestDrawCaps()
{
    GPUCaps* caps = getGPUCaps();
    // A state other than 0 means that the test has been made, and 1 means it passed, so Init is
    // not run again.
    if (caps->state != 0) return caps->state == 1;
    const unsigned wanted = 0x2018681u;
    const bool ok = caps->Init(OGL::Extensions(OGL::eExtensions(wanted)));
    QString user, log;
    if (EvaluateDrawCaps(*caps, ok, wanted, user, log)) return true;
    // A failure leaves two texts: a user message stored with the caps and a detailed one in the
    // critical log.
    caps->SetInitsErrorText(user, -1);
    qCritical("%s", qPrintable(log));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Sources and decorations

int FastViewport::orderGroup(const DrawItemWO* item) const { return orderGroupOf(item->DrawEffect()); }

// Finds the item by the identity of its source. Connect refuses a source that is already listed,
// so there is at most one match; null means not connected.
DrawItemWO* FastViewport::ItemOf(const DataPyramid* source) const
{
    for (DrawItemWO* i : m_items)
        if (i->Object() == static_cast<const QObject*>(source)) return i;
    return nullptr;
}

// Connect hides a new main plane when one is already shown, and SetVisible hides the others when
// it shows one, so the first match stands for the current main plane.
DrawItemWO* FastViewport::visibleMainPlane() const
{
    for (DrawItemWO* i : m_items)
        if (i->DrawEffect() == 0 && i->IsVisible()) return i;
    return nullptr;
}

// The item that defines image coordinates: a visible main plane whose pyramid has at least one
// level. A pyramid without levels counts as no base image, which makes EmitBaseImage reset the
// transform.
DrawItemWO* FastViewport::baseItem() const
{
    DrawItemWO* i = visibleMainPlane();
    if (!i) return nullptr;
    auto* p = qobject_cast<DataPyramid*>(i->Object());
    return p && p->levelCount() > 0 ? i : nullptr;
}

// Gives 0 by 0 without a base image, so callers must not divide by it untested. The static_cast
// relies on the qobject_cast already done in baseItem.
SizeT<int> FastViewport::BaseImageSize() const
{
    DrawItemWO* i = baseItem();
    if (!i) return SizeT<int>(0, 0);
    return static_cast<DataPyramid*>(i->Object())->level(0).size();
}

// Size of the base image on screen, not rounded: 1000 by 500 at a scale of 0.25 gives 250 by 125.
SizeT<double> FastViewport::VirtImageSize() const
{
    const SizeT<int> s = BaseImageSize();
    return SizeT<double>(s.width * m_scale.x, s.height * m_scale.y);
}

// Effect 8 is drawn by a class of its own, which is why SetDrawEffect has to make a new item when
// the effect changes to or from 8. The caller takes ownership.
DrawItemWO* FastViewport::makeItem(const DataPyramid* source, const PointT<double>& offset, DataView::DrawEffect e,
                                   float opacity)
{
    if (e == 8) return new SelectionDI(this, source, offset);
    return new VirtualImage(this, source, offset, e, opacity);
}

// The slots find their item through sender(), so they work only when called by these signals.
void FastViewport::connectSource(const DataPyramid* source)
{
    connect(source, &DataPyramid::Updated, this, &FastViewport::SourceUpdated);
    connect(source, &DataPyramid::Recreated, this, &FastViewport::SourceRecreated);
    connect(source, &DataPyramid::PaletteChanged, this, &FastViewport::SourceFullRepaint);
    connect(source, &DataPyramid::ProfileChanged, this, &FastViewport::SourceFullRepaint);
    connect(source, &QObject::destroyed, this, &FastViewport::SourceDestroyed);
}

// The null arguments cut every connection from this source to this viewport, whatever its signal
// or slot.
void FastViewport::disconnectSource(const DataPyramid* source) { disconnect(source, nullptr, this, nullptr); }

// Keeps m_items sorted by order group, which is also the painting order. A null source or one
// already connected is ignored.
void FastViewport::Connect(const DataPyramid* source, const PointT<double>& baseOffset, DataView::DrawEffect effect,
                           float opacity, eInsertMode mode, const DataPyramid* reference)
{
    if (!source || ItemOf(source)) return;
    // Has to be read before the insertion, as the new item could otherwise be taken for the plane
    // already shown.
    const bool mainVisible = effect == 0 && visibleMainPlane();
    const int group = orderGroupOf(effect);
    size_t pos = m_items.size();
    DrawItemWO* ref = reference ? ItemOf(reference) : nullptr;
    // A reference in the same group fixes the exact place. One in another group only picks the end
    // of the own group that lies nearer to it: a lower group than the reference's goes to its
    // upper end.
    if (ref) {
        const size_t ri = size_t(std::find(m_items.begin(), m_items.end(), ref) - m_items.begin());
        if (orderGroup(ref) == group) pos = mode == InsertBelow ? ri : ri + 1;
        else {
            mode = group < orderGroup(ref) ? InsertAbove : InsertBelow;
            ref = nullptr;
        }
    }
    // With groups 0, 1, 1, 2 listed and a new item of group 1, InsertBelow stops at index 1 (first
    // group >= 1) and InsertAbove at index 3 (first group > 1). With no such entry the item goes
    // to the end.
    if (!ref) {
        pos = m_items.size();
        for (size_t i = 0; i < m_items.size(); ++i) {
            const int g = orderGroup(m_items[i]);
            if (mode == InsertAbove ? g > group : g >= group) {
                pos = i;
                break;
            }
        }
    }
    DrawItemWO* item = makeItem(source, baseOffset, effect, opacity);
    if (mainVisible) item->SetVisible(false);
    m_items.insert(m_items.begin() + long(pos), item);
    connectSource(source);
    // Sent after the insertion so that baseItem can find the new plane.
    if (effect == 0 && !mainVisible) EmitBaseImage();
    if (item->IsVisible()) {
        m_fullRedraw = true;
        Repaint(1);
    }
}

bool FastViewport::IsConnected(const DataPyramid* source) const { return ItemOf(source) != nullptr; }

bool FastViewport::IsVisible(const DataPyramid* source) const
{
    DrawItemWO* i = ItemOf(source);
    return i && i->IsVisible();
}

// Main planes exclude each other, so showing or hiding one can change another. With repaint false
// neither the base image signal nor the frame request is sent, and the caller has to see to both,
// as Disconnect does.
void FastViewport::SetVisible(const DataPyramid* source, bool visible, bool repaint)
{
    DrawItemWO* item = ItemOf(source);
    if (!item) {
        if (repaint) Repaint(1);
        return;
    }
    if (visible) {
        if (item->IsVisible()) {
            if (repaint) Repaint(1);
            return;
        }
        const bool main = item->DrawEffect() == 0;
        if (main)
            for (DrawItemWO* i : m_items)
                if (i->DrawEffect() == 0) i->SetVisible(false);
        // Set even when no repaint is asked for, so that the next frame, whoever requests it,
        // covers the whole view.
        m_fullRedraw = true;
        item->SetVisible(true);
        if (repaint) {
            if (main) EmitBaseImage();
            Repaint(1);
        }
        return;
    }
    if (!item->IsVisible()) return;
    m_fullRedraw = true;
    item->SetVisible(false);
    const bool main = item->DrawEffect() == 0;
    // Hiding the main plane brings up the first other one in the list, so the base image is lost
    // only when there is no other.
    if (main)
        for (DrawItemWO* i : m_items)
            if (i != item && i->DrawEffect() == 0) {
                i->SetVisible(true);
                break;
            }
    if (repaint) {
        if (main) EmitBaseImage();
        Repaint(1);
    }
}

void FastViewport::SetDrawEffect(const DataPyramid* source, DataView::DrawEffect effect, bool repaint)
{
    DrawItemWO* item = ItemOf(source);
    if (!item || item->DrawEffect() == effect) return;
    // A new order group means a new place in the list; within the same group the item only takes
    // the new effect.
    if (orderGroupOf(effect) != orderGroup(item)) {
        // Read before the item leaves the list, since visibleMainPlane searches only listed items.
        const bool wasMain = item == visibleMainPlane();
        m_items.erase(std::find(m_items.begin(), m_items.end(), item));
        if (wasMain)
            for (DrawItemWO* i : m_items)
                if (i->DrawEffect() == 0) {
                    i->SetVisible(true);
                    break;
                }
        const bool wasHidden = !item->IsVisible();
        bool hiddenNow = false;
        // Another main plane already shown keeps its place, and the item joins the main planes
        // hidden.
        if (effect == 0 && visibleMainPlane()) {
            item->SetVisible(false);
            hiddenNow = true;
        }
        if ((effect == 8) != (item->DrawEffect() == 8)) {
            // The item changes kind: selection outline or image.
            if (item->IsResourcesGPU() && IsValidGPU() && MakeCurrentGPU()) {
                // The old item's GPU resources have to go while the context is current and before
                // the item is deleted.
                item->CleanupGPU(this);
                DoneCurrentGPU();
            }
            // Offset, opacity, channels and hidden state are carried over by hand, because the
            // replacement is a new object.
            const PointT<double> offset = item->BaseOffset();
            const float opacity = item->Opacity();
            const ChannelSet channels = item->ChannelsFilter();
            delete item;
            item = makeItem(source, offset, effect, opacity);
            item->SetChannelsFilter(channels);
            if (wasHidden || hiddenNow) item->SetVisible(false);
        } else {
            item->SetDrawEffect(effect);
        }
        // The item goes behind the last member of its new group, which puts it on top of that
        // group.
        size_t pos = m_items.size();
        for (size_t i = 0; i < m_items.size(); ++i)
            if (orderGroup(m_items[i]) > orderGroupOf(effect)) {
                pos = i;
                break;
            }
        m_items.insert(m_items.begin() + long(pos), item);
        // The base image can change in two ways: the item became the shown main plane, or it
        // stopped being it.
        if ((effect == 0 && item == visibleMainPlane()) || wasMain) EmitBaseImage();
    } else {
        item->SetDrawEffect(effect);
    }
    if (item->IsVisible()) {
        m_fullRedraw = true;
        if (repaint) Repaint(1);
    }
}

void FastViewport::SetChannelsFilter(const DataPyramid* source, const ChannelSet& channels, bool repaint)
{
    DrawItemWO* item = ItemOf(source);
    if (!source || source->levelCount() == 0 || !item || item->ChannelsFilter() == channels) return;
    item->SetChannelsFilter(channels);
    // Done for a hidden item too, so that it does not come back with pixels made for the old
    // channels.
    item->MarkFullDirty(0);
    if (item->IsVisible()) {
        m_fullRedraw = true;
        if (repaint) Repaint(1);
    }
}

// Removes and deletes the item but leaves the source to its owner. This has to happen before the
// source dies, or SourceDestroyed ends the program.
void FastViewport::Disconnect(const DataPyramid* source)
{
    DrawItemWO* item = ItemOf(source);
    if (!item) return;
    const bool wasMain = item == visibleMainPlane();
    // Lets another main plane take over while this item is still listed. It also makes the item
    // invisible, which is why wasMain is tested beside wasVisible further down.
    if (wasMain) SetVisible(source, false, false);
    disconnectSource(source);
    m_items.erase(std::find(m_items.begin(), m_items.end(), item));
    if (item->IsResourcesGPU() && IsValidGPU() && MakeCurrentGPU()) {
        item->CleanupGPU(this);
        DoneCurrentGPU();
    }
    const bool wasVisible = item->IsVisible();
    delete item;
    if (wasVisible || wasMain) {
        m_fullRedraw = true;
        if (wasMain) EmitBaseImage();
        Repaint(1);
    }
}

void FastViewport::DisconnectAll()
{
    bool resources = false;
    for (DrawItemWO* i : m_items) resources = resources || i->IsResourcesGPU();
    for (Decoration* d : m_decorations) resources = resources || d->IsResourcesGPU();
    // The context is made current once for the whole teardown, and only if some item or decoration
    // holds GPU resources.
    const bool current = resources && IsValidGPU() && MakeCurrentGPU();
    bool mainRemoved = false;
    for (DrawItemWO* i : m_items) {
        if (QObject* o = i->Object()) disconnect(o, nullptr, this, nullptr);
        if (current) i->CleanupGPU(this);
        if (i->DrawEffect() == 0 && i->IsVisible()) mainRemoved = true;
        delete i;
    }
    m_items.clear();
    bool titleConnected = false, titleVisible = false;
    for (Decoration* d : m_decorations) {
        // The title belongs to the viewport and survives. Its visibility is noted before
        // SetConnected(false) and given back when it is listed again below.
        if (d == m_titleDeco) {
            titleConnected = true;
            titleVisible = d->IsVisibleFlag();
        }
        disconnect(d, nullptr, this, nullptr);
        if (current) d->CleanupGPU(this);
        d->SetConnected(false);
    }
    m_decorations.clear();
    if (current) DoneCurrentGPU();
    if (titleConnected) {
        m_decorations.push_back(m_titleDeco);
        connect(m_titleDeco, &QObject::destroyed, this, &FastViewport::DecorationDestroyed);
        connect(m_titleDeco, &Decoration::Repaint, this, &FastViewport::DecorationUpdated);
        m_titleDeco->SetVisible(titleVisible);
        m_titleDeco->SetConnected(true);
    }
    m_fullRedraw = true;
    Repaint(1);
    // The item list is empty by now, so this resets the transform and tells listeners that there
    // is no base image.
    if (mainRemoved) EmitBaseImage();
}

// Follows the same placing rule as for image sources, with the priority in the part of the order
// group. The const is cast away because connecting changes the decoration's flags.
void FastViewport::Connect(const Decoration* cdeco, eInsertMode mode, const Decoration* reference)
{
    auto* deco = const_cast<Decoration*>(cdeco);
    if (!deco) return;
    if (IsConnected(deco)) return;
    const int group = deco->Priority();
    auto it = std::find(m_decorations.begin(), m_decorations.end(), reference);
    size_t pos = m_decorations.size();
    bool placed = false;
    if (reference && it != m_decorations.end()) {
        if ((*it)->Priority() == group) {
            pos = size_t(it - m_decorations.begin()) + (mode == InsertAbove ? 1 : 0);
            placed = true;
        } else {
            // A reference of another priority only tells which end of the own priority to use:
            // priority 2 beside a reference of 5 goes above the other entries of 2.
            mode = group < (*it)->Priority() ? InsertAbove : InsertBelow;
        }
    }
    if (!placed) {
        pos = m_decorations.size();
        for (size_t i = 0; i < m_decorations.size(); ++i) {
            const int g = m_decorations[i]->Priority();
            if (mode == InsertAbove ? g > group : g >= group) {
                pos = i;
                break;
            }
        }
    }
    m_decorations.insert(m_decorations.begin() + long(pos), deco);
    connect(deco, &QObject::destroyed, this, &FastViewport::DecorationDestroyed);
    connect(deco, &Decoration::Repaint, this, &FastViewport::DecorationUpdated);
    // Comes after the signal connections, so a repaint request sent from inside this call is
    // heard.
    deco->SetConnected(true);
    if (deco->IsShown()) {
        m_fullRedraw = true;
        Repaint(1);
    }
}

// The flag alone is not enough, as it would also be set for a decoration connected to another
// viewport; the list settles it.
bool FastViewport::IsConnected(const Decoration* deco) const
{
    return deco && deco->IsConnectedFlag() && std::find(m_decorations.begin(), m_decorations.end(), deco) != m_decorations.end();
}

void FastViewport::Disconnect(const Decoration* cdeco)
{
    auto* deco = const_cast<Decoration*>(cdeco);
    auto it = std::find(m_decorations.begin(), m_decorations.end(), deco);
    if (it == m_decorations.end()) return;
    m_decorations.erase(it);
    disconnect(deco, nullptr, this, nullptr);
    if (deco->IsResourcesGPU() && IsValidGPU() && MakeCurrentGPU()) {
        deco->CleanupGPU(this);
        DoneCurrentGPU();
    }
    // Read before the decoration is told that it is no longer connected, as it has to describe
    // what is still on screen.
    const bool shown = deco->IsShown();
    deco->SetConnected(false);
    if (shown) {
        m_fullRedraw = true;
        Repaint(1);
    }
}

// ---------------------------------------------------------------------------------------------
// Signals of sources and decorations

void FastViewport::SourceUpdated(int changeId)
{
    // An unknown sender gives no item, and the signal is ignored.
    DrawItemWO* item = ItemOf(qobject_cast<DataPyramid*>(sender()));
    if (!item) return;
    item->MarkPartialDirty(changeId);
    if (item->IsVisible()) {
        // The navigator view waits 500 ms to gather source changes unless PromptSourceUpdates
        // opened a window: with 300 ms set, a change after 100 ms is drawn promptly and one after
        // 400 ms waits.
        const bool prompt = m_promptClock.isValid() && m_promptClock.elapsed() < m_promptMs;
        Repaint(objectName() == QLatin1String("NavigatorViewport") && !prompt ? 500 : 1);
        // The change that the hold was waiting for has arrived, so held frames may go out.
        endFrameHold(true);
    }
}

void FastViewport::SourceRecreated(int changeId)
{
    DrawItemWO* item = ItemOf(qobject_cast<DataPyramid*>(sender()));
    if (!item) return;
    item->MarkFullDirty(changeId);
    if (item->IsVisible()) {
        m_fullRedraw = true;
        // A recreated source can have another size, so the pivot and scale are worked out again.
        if (item->DrawEffect() == 0) EmitBaseImage();
        Repaint(1);
        endFrameHold(true);
    }
}

// For palette and profile changes: the item's whole content is stale but its size is not, so the
// transform stays as it is.
void FastViewport::SourceFullRepaint(int changeId)
{
    DrawItemWO* item = ItemOf(qobject_cast<DataPyramid*>(sender()));
    if (!item) return;
    item->MarkFullDirty(changeId);
    if (item->IsVisible()) {
        m_fullRedraw = true;
        Repaint(1);
        endFrameHold(true);
    }
}

// Items keep a plain pointer to their source, so a source that dies while listed ends the program
// here. Only QObject addresses are compared, because the derived part of the object is already
// gone when destroyed is sent.
void FastViewport::SourceDestroyed(QObject* obj)
{
    for (DrawItemWO* i : m_items)
        if (i->Object() == obj) qFatal("Data source destroyed before disconnect from viewport\n");
}

// Stops the program for the same reason: m_decorations would be left with a dangling pointer.
void FastViewport::DecorationDestroyed(QObject* obj)
{
    for (Decoration* d : m_decorations)
        if (static_cast<QObject*>(d) == obj) qFatal("Decoration destroyed before disconnect from viewport\n");
}

void FastViewport::WindowScreenChanged()
{
    // The registry is told first, so the profile lookup that follows works after its update.
    CMM::DisplayChanged();
    FollowScreenProfile();
}

void FastViewport::FollowScreenProfile()
{
    // Passing m_monitor as the previous profile meets the first test in MonitorProfileChanged, so
    // only a real change of profile has any effect.
    MonitorProfileChanged(CMM::ManagerCMM_Profile()->Get(CMM::ManagerCMM_Profile()->ProfileName(screen())), m_monitor);
}

void FastViewport::DecorationUpdated(bool full)
{
    if (full) m_fullRedraw = true;
    Repaint(1);
}

void FastViewport::MonitorProfileChanged(CMM::cProfile::ptr_t current, CMM::cProfile::ptr_t previous)
{
    // A change that concerns another monitor's profile, or no change at all, is ignored.
    if (m_monitor.get() != previous.get() || previous.get() == current.get()) return;
    m_monitor = current;
    bool any = false;
    for (DrawItemWO* i : m_items)
        if (!i->DirectCopy()) {
            i->MarkFullDirty(0);
            any = any || i->IsVisible();
        }
    // MarkFullDirty stands first in the condition so that it also runs for hidden decorations.
    for (Decoration* d : m_decorations)
        if (d->MarkFullDirty() && d->IsShown()) any = true;
    if (any) {
        m_fullRedraw = true;
        Repaint(1);
    }
}

// ---------------------------------------------------------------------------------------------
// Schemes, title, cursors

void FastViewport::setScheme(sPattern* p, const DataView::SpecialScheme& s, int code)
{
    p->scheme = s;
    // Only marks the texture stale; OnPaintGPU makes it again, as the context is current there.
    // The code tells listeners what changed: 1 transparent, 2 protect, 4 ants, with 0 and 3 sent
    // for the background and the mask colour.
    p->valid = false;
    m_fullRedraw = true;
    if (isVisible()) Repaint(1);
    emit EffectSchemeChanged(code);
}

void FastViewport::SetBgrColor(const QColor& c)
{
    if (c == m_background) return;
    m_background = c;
    m_fullRedraw = true;
    if (isVisible()) Repaint(1);
    emit EffectSchemeChanged(0);
}
void FastViewport::SetSchemeTransparent(const DataView::SpecialScheme& s)
{
    if (s != m_transparent.scheme) setScheme(&m_transparent, s, 1);
}
void FastViewport::SetSchemeProtect(const DataView::SpecialScheme& s)
{
    if (s != m_protect.scheme) setScheme(&m_protect, s, 2);
}
void FastViewport::SetSchemeMaskColor(const QColor& c)
{
    if (c == m_maskColor) return;
    // The mask colour has no pattern texture, so nothing has to be marked for regeneration.
    m_maskColor = c;
    m_fullRedraw = true;
    if (isVisible()) Repaint(1);
    emit EffectSchemeChanged(3);
}
void FastViewport::SetSchemeAnts(const DataView::SpecialScheme& s)
{
    if (s != m_ants.scheme) setScheme(&m_ants, s, 4);
}

void FastViewport::SetTitle(const QString& title)
{
    // QString treats a null and an empty string as equal, so the null state is compared
    // separately.
    if (title == m_title && title.isNull() == m_title.isNull()) return;
    m_title = title;
    // The update has to come before the alignment, which reads the visible flag and the bounds
    // that the update sets.
    UpdateTitleDecoration();
    AlignTitleDecoration();
}

// Renders the title into an image, puts a blurred black shadow behind the letters and hands the
// result to the title decoration. A null title or one without extent hides it.
void FastViewport::UpdateTitleDecoration()
{
    if (m_title.isNull()) {
        m_titleDeco->SetVisible(false);
        return;
    }
    const QSize ts = QFontMetrics(m_titleFont).size(0, m_title);
    if (ts.isEmpty()) {
        m_titleDeco->SetVisible(false);
        return;
    }
    // Two spare pixels on each side leave room for the shadow to spread: text of 100 by 30 gives
    // an image of 104 by 34.
    QImage img(ts.width() + 4, ts.height() + 4, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // The text is drawn opaque and the colour's alpha is applied later as the decoration's
    // opacity, so that letters and shadow fade together.
    QColor opaque = m_titleColor;
    opaque.setAlpha(255);
    {
        QPainter p(&img);
        p.setRenderHints(QPainter::TextAntialiasing | QPainter::Antialiasing);
        p.setPen(opaque);
        p.setFont(m_titleFont);
        p.drawText(2, QFontMetrics(m_titleFont).ascent() + 2, m_title);
    }
    const int w = img.width(), h = img.height();
    // The shadow begins as a copy of the text's alpha and is then blurred in place, with the same
    // buffer as source and target.
    std::vector<unsigned char> shadow(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) shadow[size_t(y) * w + x] = static_cast<unsigned char>(qAlpha(img.pixel(x, y)));
    std::vector<float> work(size_t(w) * size_t(h));
    const bool flag = true;
    Bluring_fast<unsigned char, unsigned char, 1>(w, h, shadow.data(), w, shadow.data(), w, &flag, work.data(), 1.5f,
                                                  nullptr);
    // Divides by 65535 with rounding. Alpha values are widened to 16 bits by 257, as 255 * 257 =
    // 65535, to lose less in the products.
    auto div = [](uint64_t v) { return (v + 32767) / 65535; };
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint64_t s = uint64_t(shadow[size_t(y) * w + x]) * 257;
            // No shadow here, so the pixel stays as drawn.
            if (s == 0) continue;
            const QRgb px = line[x];
            const uint64_t t = uint64_t(qAlpha(px)) * 257;
            // Alpha of text over shadow. With both at 128, t and s are 32896 and A is 49279, which
            // goes back to 192 in 8 bits.
            const uint64_t A = t + s - div(t * s);
            auto channel = [&](int c8) -> int {
                const uint64_t T = uint64_t(c8) * 257;
                // The colour is weighted by the text's alpha, the black shadow adds nothing, and
                // the division by A returns to a colour not multiplied by alpha. White text at
                // alpha 128 over a shadow of 128 gives grey 170.
                const uint64_t P = div(t * T) + div((65535 - t) * div(s * 0));
                const uint64_t c = A ? P * 65535 / A : 0;
                return int((c + 127) / 257);
            };
            line[x] = qRgba(channel(opaque.red()), channel(opaque.green()), channel(opaque.blue()), int((A + 127) / 257));
        }
    }
    PixelPlane plane;
    QImage2DataStorage<PixelPlane>(plane, img, false, true);
    // Opacity and image are changed in one update, so the decoration is not treated as idle
    // between the two calls.
    m_titleDeco->BeginUpdate();
    m_titleDeco->UpdateOpacity(1, float(m_titleColor.alphaF()));
    m_titleDeco->UpdateImage(1, plane, plane.bounds(), PointT<double>(0, 0));
    m_titleDeco->EndUpdate();
    // Needed the first time a title is shown; afterwards the title stays in the list, even through
    // DisconnectAll.
    if (!IsConnected(m_titleDeco)) Connect(m_titleDeco, InsertAbove, nullptr);
    m_titleDeco->SetVisible(true);
}

// Places the title by its alignment in viewport pixels. The margins count only for an edge; a
// centred title ignores them, so a width of 801 and a title of 100 give x = 400 - 50 = 350.
void FastViewport::AlignTitleDecoration()
{
    // A hidden title is not moved, so it has to be aligned again once it is shown, as SetTitle
    // does.
    if (!m_titleDeco->IsVisibleFlag()) return;
    const RectT<double> b = m_titleDeco->LocalBounds();
    const int W = width(), H = height();
    const int bw = int(b.width()), bh = int(b.height());
    int x, y;
    if (m_titleAlign & Qt::AlignLeft) x = m_titleMarginH;
    else if (m_titleAlign & Qt::AlignRight) x = W - m_titleMarginH - bw;
    else x = W / 2 - bw / 2;
    if (m_titleAlign & Qt::AlignTop) y = m_titleMarginV;
    else if (m_titleAlign & Qt::AlignBottom) y = H - m_titleMarginV - bh;
    else y = H / 2 - bh / 2;
    m_titleDeco->SetTransform(DAffineTransform::translation(x, y));
}

// Calls may be nested: only the outermost one saves the cursor, and only the RestoreCursor that
// matches it puts it back, so the two have to be paired.
void FastViewport::RememberCursor()
{
    if (m_cursorNesting++ < 1) {
        // Tells a cursor set on this widget from one inherited from its parent; in the second case
        // RestoreCursor unsets it, and the parent's shows again.
        m_hadCursor = testAttribute(Qt::WA_SetCursor);
        if (m_hadCursor) m_rememberedCursor = cursor();
    }
}

void FastViewport::RestoreCursor()
{
    if (m_cursorNesting-- <= 1) {
        if (m_hadCursor) setCursor(m_rememberedCursor);
        else unsetCursor();
    }
}

// ---------------------------------------------------------------------------------------------
// View transform

void FastViewport::EmitBaseImage()
{
    // Without a base image the transform goes back to identity. The requested pivot and scale are
    // kept for the next image, and the announced pivot is put outside the image so that the next
    // one is announced.
    if (!baseItem()) {
        m_pivot = PointT<double>(0, 0);
        m_offset = PointT<double>(0, 0);
        m_scale = PointT<double>(1, 1);
        m_announcedPivot = PointT<double>(-1, -1);
        emit SetBaseImage();
        return;
    }
    // A hidden widget may not have its final size yet. State -1 notes that a base image is
    // waiting, and the Show event then applies the transform and sends the signal.
    if (!isVisible()) {
        if (m_baseState == 0) m_baseState = -1;
        return;
    }
    m_baseState = 1;
    const bool outer = UseOuterBounds;
    const SizeT<int> s = BaseImageSize();
    if (s != m_baseAtRequest) {
        // Keeps the same relative spot when the image size changes: a pivot at 500 of 1000 moves
        // to 1000 of 2000. The marker -666 set by SetDefferedImagePivot means that the pivot is
        // already in pixels of the new image, so it is not scaled.
        if (m_baseAtRequest != SizeT<int>(-666, -666) && m_baseAtRequest.width > 0 && m_baseAtRequest.height > 0) {
            m_requestedPivot.x *= double(s.width) / m_baseAtRequest.width;
            m_requestedPivot.y *= double(s.height) / m_baseAtRequest.height;
            UseOuterBounds = false;
        }
        m_baseAtRequest = s;
    }
    if (std::fabs(m_requestedScale.x - m_scale.x) > 1e-6 || std::fabs(m_requestedScale.y - m_scale.y) > 1e-6)
        SetImagePivotScale(m_requestedPivot, m_requestedScale, false);
    else
        SetImagePivot(m_requestedPivot, false);  // the pivot follows the new image even when the offset stays
    // Restores the shared setting, which the size change above may have switched off for this one
    // placement.
    UseOuterBounds = outer;
    emit SetBaseImage();
}

// The pivot is the image point at the middle of the view. It is turned into a scroll offset in
// scaled pixels, held within the scroll range, and then worked out again from the offset actually
// reached.
void FastViewport::SetImagePivot(const PointT<double>& pivot, bool onlyIfMoved)
{
    const SizeT<int> base = BaseImageSize();
    auto axis = [](double viewSize, double imageSize, double scale, double p) {
        const double scaled = imageSize * scale;
        if (std::fabs(scaled) < 1e-6) return 0.0;
        // Outer bounds widen the range by half a view on each side. For a view of 800 and a scaled
        // image of 2000, offsets run from 0 to 1200 without them and from -400 to 1600 with them.
        const double m = UseOuterBounds ? viewSize / 2 : 0.0;
        const double threshold = UseOuterBounds ? viewSize / 2 : viewSize;
        double off;
        // An image no larger than the threshold is centred whatever the pivot: 400 scaled pixels
        // in a view of 800 give an offset of -200, which leaves 200 pixels free on the left.
        if (threshold >= scaled) off = scaled / 2 - viewSize / 2;
        else {
            // With a view of 800, an image of 1000 and a scale of 2, pivot 300 wants 600 - 400 =
            // 200 and gets it; pivot 100 wants -200, is held at 0, and the pivot becomes 200.
            const double wanted = p * scale - viewSize / 2;
            off = wanted < -m ? -m : std::min(wanted, scaled - viewSize + m);
        }
        // Whole pixels only, so the image always starts on a pixel boundary of the view.
        return rha(off);
    };
    const double W = width(), H = height();
    const PointT<double> off(axis(W, base.width, m_scale.x, pivot.x), axis(H, base.height, m_scale.y, pivot.y));
    if (onlyIfMoved && std::fabs(off.x - m_offset.x) < 1e-6 && std::fabs(off.y - m_offset.y) < 1e-6) return;
    m_offset = off;
    m_pivot = PointT<double>((off.x + W / 2) / m_scale.x, (off.y + H / 2) / m_scale.y);
    // The request is replaced by what was reached, so a pivot beyond the range is not tried again
    // at the next refresh.
    m_requestedPivot = m_pivot;
    if (m_baseState == 1) {
        // Compared with the pivot last announced, so listeners hear only of real moves.
        if (std::fabs(m_pivot.x - m_announcedPivot.x) > 1e-6 || std::fabs(m_pivot.y - m_announcedPivot.y) > 1e-6) {
            m_announcedPivot = m_pivot;
            emit ViewportMoved(m_pivot);
        }
        Repaint(1);
    }
}

void FastViewport::SetImagePivotScale(const PointT<double>& pivot, const PointT<double>& scale, bool limitZoom)
{
    // An unchanged scale needs only the pivot, and nothing is done if that leaves the offset where
    // it is.
    if (std::fabs(scale.x - m_scale.x) < 1e-6 && std::fabs(scale.y - m_scale.y) < 1e-6) {
        SetImagePivot(pivot, true);
        return;
    }
    // With the limit on, the zoom is held within its range and rounded to three decimals;
    // otherwise it is only cut to six.
    auto fix = [&](double v) {
        if (limitZoom) {
            if (v < Nemro::ImageScale::MaxZoomOut()) return Nemro::ImageScale::MaxZoomOut();
            if (v > Nemro::ImageScale::MaxZoomIn()) return Nemro::ImageScale::MaxZoomIn();
            return round3(v);
        }
        return trunc6(v);
    };
    m_requestedScale = PointT<double>(fix(scale.x), fix(scale.y));
    // The lower bound keeps the divisions by m_scale finite, and a value within a millionth of 1
    // becomes exactly 1, as 0.9999995 does.
    auto cur = [](double v) {
        if (v < 1e-6) return 1e-6;
        if (v >= 0.999999 && v <= 1.000001) return 1.0;
        return v;
    };
    m_scale = PointT<double>(cur(m_requestedScale.x), cur(m_requestedScale.y));
    // Follows the new scale because the offset depends on it. The false forces the pivot to be
    // worked out again even if the rounded offset happens to be the same.
    SetImagePivot(pivot, false);
    if (m_baseState == 1) {
        emit ImageZoomed(m_scale.x);
        Repaint(1);
    }
}

void FastViewport::FitRect2Viewport(const RectT<int>& rect, bool limitZoom)
{
    // An empty view or rectangle has no usable ratio, so the transform is left alone.
    if (width() == 0 || height() == 0 || rect.width() < 1e-6 || rect.height() < 1e-6 || rect.isEmpty()) return;
    // The smaller ratio makes both sides fit: 1600 by 900 in a view of 800 by 600 gives 0.5 and
    // 0.667, so 0.5 is used.
    double s = std::min(double(width()) / rect.width(), double(height()) / rect.height());
    if (limitZoom) s = std::clamp(round3(s), Nemro::ImageScale::MaxZoomOut(), Nemro::ImageScale::MaxZoomIn());
    else s = trunc6(s);
    SetImagePivotScale(PointT<double>((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0),
                       PointT<double>(s, s), false);
}

void FastViewport::Fit2Viewport(bool limitZoom)
{
    const SizeT<int> s = BaseImageSize();
    FitRect2Viewport(RectT<int>(0, 0, s.width, s.height), limitZoom);
}

void FastViewport::SetDefferedImagePivot(const PointT<double>& pivot)
{
    m_requestedPivot = pivot;
    // Marks the pivot as given in pixels of the image still to come. Nothing moves until
    // EmitBaseImage or RefreshImageTransform applies it.
    m_baseAtRequest = SizeT<int>(-666, -666);
}

void FastViewport::SetDefferedImagePivotScale(const PointT<double>& pivot, const PointT<double>& scale)
{
    SetDefferedImagePivot(pivot);
    // Stored as given; the limits of the scale are applied when SetImagePivotScale uses it.
    m_requestedScale = scale;
}

bool FastViewport::HasDefferedTransform() const
{
    return std::fabs(m_requestedScale.x - m_scale.x) > 1e-6 || std::fabs(m_requestedScale.y - m_scale.y) > 1e-6 ||
           std::fabs(m_requestedPivot.x - m_pivot.x) > 1e-6 || std::fabs(m_requestedPivot.y - m_pivot.y) > 1e-6;
}

// Applies the stored request again, after a resize or when the view is first shown with a waiting
// image, since the offset depends on the view's size.
void FastViewport::RefreshImageTransform()
{
    if (std::fabs(m_requestedScale.x - m_scale.x) <= 1e-6 && std::fabs(m_requestedScale.y - m_scale.y) <= 1e-6)
        SetImagePivot(m_requestedPivot, true);
    else
        SetImagePivotScale(m_requestedPivot, m_requestedScale, false);
}

namespace {
// The main plane defines the origin of image coordinates, so it counts as having no offset, as do
// a null source and one not connected.
PointT<double> offsetOf(const FastViewport* vp, const DataPyramid* src)
{
    if (!src) return PointT<double>(0, 0);
    DrawItemWO* i = vp->ItemOf(src);
    if (!i || i->DrawEffect() == 0) return PointT<double>(0, 0);
    return i->BaseOffset();
}
}  // namespace

// Computes (p + base offset) * scale - scroll offset: with p = 100, offset 10, scale 2 and scroll
// 50 the result is 170. Viewport2Image undoes it: (170 + 50) / 2 - 10 = 100.
PointT<double> FastViewport::Image2Viewport(const PointT<double>& p, const DataPyramid* src) const
{
    const PointT<double> b = offsetOf(this, src);
    return PointT<double>(p.x * m_scale.x - m_offset.x + b.x * m_scale.x, p.y * m_scale.y - m_offset.y + b.y * m_scale.y);
}

PointT<int> FastViewport::Image2Viewport(const PointT<int>& p, const DataPyramid* src) const
{
    const PointT<double> v = Image2Viewport(PointT<double>(p.x, p.y), src);
    return PointT<int>(int(rha(v.x)), int(rha(v.y)));
}

RectT<double> FastViewport::Image2Viewport(const RectT<double>& r, const DataPyramid* src) const
{
    RectT<double> out;
    out.contain(Image2Viewport(PointT<double>(r.left, r.top), src));
    out.contain(Image2Viewport(PointT<double>(r.right, r.bottom), src));
    const PointT<double> a = Image2Viewport(PointT<double>(r.left, r.top), src);
    const PointT<double> b = Image2Viewport(PointT<double>(r.right, r.bottom), src);
    out = RectT<double>(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    // A rectangle without width or height is widened a little, so that a line or a point does not
    // count as empty.
    if (out.right == out.left) out.right += 1e-5;
    if (out.bottom == out.top) out.bottom += 1e-5;
    return out;
}

// Each corner is rounded by itself, so rectangles that share an edge in the image share it on
// screen too, with no gap or overlap.
RectT<int> FastViewport::Image2Viewport(const RectT<int>& r, const DataPyramid* src) const
{
    const PointT<double> a = Image2Viewport(PointT<double>(r.left, r.top), src);
    const PointT<double> b = Image2Viewport(PointT<double>(r.right, r.bottom), src);
    return RectT<int>(int(rha(a.x)), int(rha(a.y)), int(rha(b.x)), int(rha(b.y)));
}

SizeT<double> FastViewport::Image2Viewport(const SizeT<double>& s) const
{
    return SizeT<double>(s.width * m_scale.x, s.height * m_scale.y);
}

PointT<double> FastViewport::Viewport2Image(const PointT<double>& v, const DataPyramid* src) const
{
    const PointT<double> b = offsetOf(this, src);
    return PointT<double>((v.x + m_offset.x) / m_scale.x - b.x, (v.y + m_offset.y) / m_scale.y - b.y);
}

PointT<int> FastViewport::Viewport2Image(const PointT<int>& v, const DataPyramid* src) const
{
    const PointT<double> p = Viewport2Image(PointT<double>(v.x, v.y), src);
    // Rounded down: a point left of or above the image maps to a negative column or row, never
    // to column or row 0 (the pixel under it is the one whose square holds it). Values beyond
    // the int range are held at its ends.
    auto down = [](double v) {
        const double f = std::floor(v);
        // Written as a negated comparison so that a NaN also ends up here, where v != v picks it
        // out and gives 0.
        if (!(f > double(INT_MIN))) return v != v ? 0 : INT_MIN;
        // The range is tested before the conversion, since converting a double that does not fit
        // into int is undefined.
        return f < double(INT_MAX) ? int(f) : INT_MAX;
    };
    return PointT<int>(down(p.x), down(p.y));
}

RectT<double> FastViewport::Viewport2Image(const RectT<double>& r, const DataPyramid* src) const
{
    const PointT<double> a = Viewport2Image(PointT<double>(r.left, r.top), src);
    const PointT<double> b = Viewport2Image(PointT<double>(r.right, r.bottom), src);
    RectT<double> out(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    if (out.right == out.left) out.right += 1e-5;
    if (out.bottom == out.top) out.bottom += 1e-5;
    return out;
}

SizeT<double> FastViewport::Viewport2Image(const SizeT<double>& s) const
{
    return SizeT<double>(s.width / m_scale.x, s.height / m_scale.y);
}

tAffineTransform<double> FastViewport::Image2Viewport(const DataPyramid* src) const
{
    // The shift of the matrix is the place where the source's point (0, 0) lands, with its base
    // offset already included.
    const PointT<double> t = Image2Viewport(PointT<double>(0, 0), src);
    return tAffineTransform<double>(m_scale.x, 0, 0, m_scale.y, t.x, t.y);
}

// The part of the source under the view, in the source's own pixels. With clip it is cut to level
// 0 of that source, or to the base image when the source is null or has no levels.
RectT<double> FastViewport::ImageViewRect(const DataPyramid* src, bool clip) const
{
    RectT<double> r = Viewport2Image(RectT<double>(0, 0, width(), height()), src);
    if (clip && !r.isEmpty()) {
        SizeT<int> s = src && src->levelCount() > 0 ? src->level(0).size() : BaseImageSize();
        r &= RectT<double>(0, 0, s.width, s.height);
    }
    return r;
}

bool FastViewport::OutlineTracesPending() const
{
    for (DrawItemWO* i : m_items)
        if (i->DrawEffect() == 8 && static_cast<SelectionDI*>(i)->TracePending()) return true;
    for (Decoration* d : m_decorations)
        if (d->OutlineTracesPending()) return true;
    return false;
}

// Union of the visible selection outlines in base image pixels: each is moved by its own offset
// first, and the sum is cut to the base image. Without a selection the result is empty.
RectT<double> FastViewport::AntsBounds() const
{
    RectT<double> r;
    for (DrawItemWO* i : m_items) {
        if (i->DrawEffect() != 8 || !i->IsVisible()) continue;
        const RectT<double> b = static_cast<SelectionDI*>(i)->LocalBounds();
        if (b.isEmpty()) continue;
        const PointT<double> o = i->BaseOffset();
        r |= b.translated(o.x, o.y);
    }
    if (!r.isEmpty()) {
        const SizeT<int> s = BaseImageSize();
        r &= RectT<double>(0, 0, s.width, s.height);
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Repaint scheduling and events

void FastViewport::Repaint(int msec)
{
    // A request from a hidden view is dropped; the Show event marks a full redraw and asks again.
    if (!isVisible()) return;
    // Without an active window timerEvent asks for no frame, so short requests go straight to the
    // widget instead.
    if (IsValidGPU() && msec <= 31 && !QApplication::activeWindow()) {
        Invalidate();
        return;
    }
    ++m_animationRequests;
    // A running timer is kept unless the new request is more than twice as fast: at an interval of
    // 32 a request for 16 changes nothing, while a request for 1 replaces the timer.
    if (m_timer && 2 * msec >= m_interval) return;
    if (m_timer) killTimer(m_timer);
    else restartClock();
    m_interval = msec;
    // The timer fires at half the interval, and timerEvent lets early ticks pass until the full
    // time is over.
    m_timer = startTimer(msec / 2);
}

void FastViewport::PromptSourceUpdates(int msec)
{
    m_promptMs = std::max(msec, 0);
    m_promptClock.start();
    // A change that came in before is waiting for a slow frame: it is drawn at the next one.
    if (m_timer && m_interval > 1) Repaint(1);
}

// m_clockTicked is the part of the clock's time already turned into animation ticks, so both have
// to start again together.
void FastViewport::restartClock()
{
    m_clock.start();
    m_clockTicked = 0;
}

void FastViewport::timerEvent(QTimerEvent* e)
{
    if (m_holdTimer && e->timerId() == m_holdTimer) {
        endFrameHold(false);
        return;
    }
    if (e->timerId() != m_timer) {
        GPUWidget::timerEvent(e);
        return;
    }
    const int elapsed = int(m_clock.elapsed() - m_clockTicked);
    if (elapsed < m_interval) return;
    // Only whole steps of 32 ms are counted and the rest is carried over: 100 ms give 3 ticks, and
    // 4 ms stay for the next round.
    m_clockTicked += (elapsed / 32) * 32;
    m_ticks += uint64_t(elapsed / 32);
    m_tickFired = true;
    if (m_holdWindow) {
        // The frame waits for the hold's end (no timer runs meanwhile).
        killTimer(m_timer);
        m_timer = 0;
        m_heldFrame = true;
        return;
    }
    // With no active window no frame is asked for, and the pause keeps the timer, which goes on
    // running, from spinning.
    if (IsValidGPU() && QApplication::activeWindow()) Invalidate();
    else QThread::msleep(100);
}

// Keeps back the view's timed frames and the window's repaint for up to msec, so that both can
// appear together with the new image. A second call during a hold does not prolong it.
void FastViewport::HoldFramesForImageChange(int msec)
{
    if (m_holdWindow || msec <= 0 || !isVisible()) return;
    QWidget* w = window();
    if (!w) return;
    m_holdWindow = w;
    m_heldFrame = m_heldUpdate = false;
    // A view that is its own window keeps its window's requests back in event().
    if (w != this) w->installEventFilter(this);
    m_holdTimer = startTimer(msec, Qt::PreciseTimer);
}

// Reached from the hold timer, a visible source change, hiding, a change of parent, or the
// destructor. It may be called when no hold is on.
void FastViewport::endFrameHold(bool imageChanged, bool dying)
{
    if (m_holdTimer) killTimer(m_holdTimer);
    m_holdTimer = 0;
    if (!m_holdWindow) return;
    QWidget* w = m_holdWindow;
    // Cleared before the request is posted again, or event() or eventFilter would keep it back
    // once more.
    m_holdWindow = nullptr;
    if (w != this) w->removeEventFilter(this);
    if (!dying && (imageChanged || m_heldFrame) && isVisible() && IsValidGPU()) Invalidate();
    // The window's repaint request was kept back, so the window asks for none until it has
    // repainted: ask for it here.
    if (m_heldUpdate && !(dying && w == this))
        QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    m_heldFrame = m_heldUpdate = false;
}

bool FastViewport::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::UpdateRequest && m_holdWindow && watched == m_holdWindow.data()) {
        // Only remembered here; returning true stops the event, and endFrameHold posts a new one.
        m_heldUpdate = true;
        return true;
    }
    return GPUWidget::eventFilter(watched, e);
}

// Runs at the end of a frame and decides whether another should follow: open requests keep a timer
// of 32 ms going, and none stops it until the next Repaint.
void FastViewport::TestAndRunAnimations()
{
    m_tickFired = false;
    if (m_animationRequests > 0) {
        // The interval of a single quick request is raised so that it fails the next test and
        // gives way to the animation's pace: 1 becomes 96 and the timer restarts at 32. An
        // interval from 32 to 64 keeps running.
        if (m_interval <= 31) m_interval = 96;
        if (m_timer && m_interval < 65) return;
        if (m_timer) killTimer(m_timer);
        else restartClock();
        m_interval = 32;
        m_timer = startTimer(16);
    } else if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
}

bool FastViewport::event(QEvent* e)
{
    // A view that is its own window has no event filter installed, so its repaint request is held
    // here.
    if (e->type() == QEvent::UpdateRequest && m_holdWindow == this) {
        m_heldUpdate = true;
        return true;
    }
    // With several screens, a moved view that touches more than one, or a different number than
    // before, is redrawn in full.
    if (e->type() == QEvent::Paint && QGuiApplication::screens().size() >= 2) {
        const QPoint g = isWindow() ? frameGeometry().topLeft() : mapToGlobal(QPoint(0, 0));
        if (g != m_lastGlobal) {
            m_lastGlobal = g;
            const QRect fr(g, frameGeometry().size());
            int n = 0;
            for (QScreen* s : QGuiApplication::screens())
                if (s->geometry().intersects(fr)) ++n;
            if (n >= 2 || n != m_screensTouched) {
                m_screensTouched = n;
                m_fullRedraw = true;
            }
        }
    }
    // Comes before the base class handles the event, while the window that the hold refers to is
    // still the current one.
    if (e->type() == QEvent::Hide || e->type() == QEvent::ParentAboutToChange) endFrameHold(false);
    const bool r = GPUWidget::event(e);
    if (e->type() == QEvent::Hide && m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    } else if (e->type() == QEvent::Show) {
        // The top-level window exists once shown; a view moved into another window follows
        // that one's screen from its next show.
        QWindow* handle = window() ? window()->windowHandle() : nullptr;
        if (handle != m_screenWindow) {
            if (m_screenWindow) disconnect(m_screenWindow, &QWindow::screenChanged, this, &FastViewport::WindowScreenChanged);
            m_screenWindow = handle;
            if (handle) connect(handle, &QWindow::screenChanged, this, &FastViewport::WindowScreenChanged);
            FollowScreenProfile();
        }
        m_fullRedraw = true;
        // A base image arrived while the view was hidden. Its size is usable now, so the transform
        // is applied and the signal that EmitBaseImage left out is sent.
        if (m_baseState == -1) {
            m_baseState = 1;
            RefreshImageTransform();
            emit SetBaseImage();
        }
        Repaint(1);
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Frame painting

void FastViewport::OnInitializeGPU(bool keep)
{
    GPUWidget::OnInitializeGPU(keep);
    // A new context holds none of the earlier frame, so a partial redraw would have nothing to
    // build on.
    m_fullRedraw = true;
    // Where the alpha test is enabled, fully transparent fragments are dropped and write neither
    // colour nor depth.
    glAlphaFunc(GL_GREATER, 0);
}

void FastViewport::OnCleanupGPU(bool keep)
{
    // Textures go before the base class does its own cleanup. The patterns are marked invalid as
    // well, so the next frame makes them again.
    if (!keep) {
        for (DrawItemWO* i : m_items) i->CleanupGPU(this);
        for (Decoration* d : m_decorations) d->CleanupGPU(this);
        for (sPattern* p : {&m_ants, &m_protect, &m_transparent}) {
            p->texture.Release();
            p->valid = false;
        }
    }
    GPUWidget::OnCleanupGPU(keep);
}

void FastViewport::OnResizeGPU(int w, int h)
{
    m_fullRedraw = true;
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with the origin at the top left and y running down, to match the
    // viewport coordinates used elsewhere.
    glOrtho(0, w, h, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    MonitorProfileChanged(CMM::ManagerCMM_Profile()->Get(CMM::ManagerCMM_Profile()->ProfileName(screen())), m_monitor);
    AlignTitleDecoration();
    // The scroll range depends on the view's size, so the transform is applied again before
    // listeners are told the new size.
    if (m_baseState == 1) {
        RefreshImageTransform();
        emit ViewportSized(SizeT<int>(w, h));
    }
}

// Asks an item for its dirty area, adds it to D and lists the item with its clip. An item that
// reports false, or that its clip hides altogether, is left out and adds nothing.
void FastViewport::fillDrawItems(std::vector<sDrawItem>& list, DrawItemGPU* item, tRegion<int>& D,
                                 const RectT<int>& view)
{
    tRegion<int> area;
    if (!item->AddDirtyBackgroundGPU(this, area, view, m_tickFired, m_animationRequests)) return;
    GPU::ClipperItem* clip = item->ClipperItem();
    RectT<int> clipRect;
    if (clip && !clip->LocalBounds().isEmpty()) {
        RectT<int> r;
        clip->GetDirtyBackground(r, view);
        if (clip->IsKeepInside()) {
            // Nothing shows outside a clip that keeps the inside, so without an overlap the item
            // need not be painted at all.
            if (r.isEmpty() || !r.intersects(area.BoundsBox())) return;
            clipRect = r;
        } else if (r.isEmpty()) {
            clip = nullptr;
        } else {
            // This clip cuts a piece out. If the piece misses the item's area the clip has no
            // effect and is dropped, which saves a clip pass.
            r &= area.BoundsBox();
            if (r.isEmpty()) clip = nullptr;
            else clipRect = r;
        }
    } else {
        clip = nullptr;
    }
    if (D.isEmpty()) D = area;
    else
        for (const RectT<int>& r : area) D.Include(r);
    list.push_back({item, clip, clipRect});
}

// Paints the entries in list order. current is handed from the images on to the decorations, so
// neighbours with the same clip share one clip pass.
void FastViewport::paintDrawItems(std::vector<sDrawItem>& list, const tRegion<int>& region, GPU::ClipperItem*& current)
{
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        sDrawItem& e = list[i];
        if (!e.item->CanPaintGPU(region)) continue;
        if (e.clip != current) {
            if (e.clip) {
                // Without a depth buffer nothing clips: the clip pass would leave colour writes
                // on, and the clip shapes would land in the frame as opaque black.
                if (Context() && Context()->HasDepth()) {
                    // Two partial masks of a frame cover the same region, so the depth values of
                    // the first still hold and need no clearing.
                    const bool clear = !(current && (e.clip->Flags() & GPU::ClipperItem::PartialDrawMark) &&
                                         (current->Flags() & GPU::ClipperItem::PartialDrawMark));
                    Draw_Clipper_Beg(clear, e.clip->IsKeepInside() ? 1.0f : 0.0f);
                    e.clip->PaintGPU(this, tRegion<int>(e.clipRect));
                    Draw_Clipper_End();
                }
            } else {
                // The item has no clip but the one before it had, so clipping is switched off.
                Clipper_Stop();
            }
            current = e.clip;
        }
        e.item->PaintGPU(this, region);
    }
}

void FastViewport::OnPaintGPU()
{
    SyncAnimationTicks();
    // The pattern textures are made here, on first use or after a change, because the context is
    // current.
    if (!m_ants.valid) GenerateDiagonal(m_ants.texture, m_ants.scheme.size, m_ants.scheme.color1, m_ants.scheme.color2);
    if (!m_protect.valid)
        GenerateChess(m_protect.texture, m_protect.scheme.size, m_protect.scheme.color1, m_protect.scheme.color2);
    if (!m_transparent.valid)
        GenerateChess(m_transparent.texture, m_transparent.scheme.size, m_transparent.scheme.color1,
                      m_transparent.scheme.color2);
    m_ants.valid = m_protect.valid = m_transparent.valid = true;

    const int W = width(), H = height();
    const RectT<int> V(0, 0, W, H);
    const SizeT<int> base = BaseImageSize();
    // The base image's place in the view, cut to it; empty when there is no image or it has been
    // scrolled out of sight.
    RectT<int> I = Image2Viewport(RectT<int>(0, 0, base.width, base.height), nullptr);
    if (!I.isEmpty()) I &= V;
    tRegion<int> D;
    m_imageDraw.clear();
    m_decoDraw.clear();
    // A view without area has nothing to paint, but the timer still has to be settled.
    if (V.isEmpty()) {
        m_fullRedraw = false;
        TestAndRunAnimations();
        return;
    }
    // Starts from a full redraw, and the cases below relax it. An image that covers the view hides
    // the background, so both clearing and a whole redraw are needed only on request. In the last
    // case a partial redraw is allowed, but the background around the image is cleared each time.
    bool images = true, clearBg = true, whole = true;
    if (I.isEmpty() || base.width == 0 || base.height == 0) {
        images = false;
    } else if (objectName() == QLatin1String("NavigatorViewport")) {
    } else if (I == V || I.contains(V)) {
        whole = m_fullRedraw;
        clearBg = m_fullRedraw;
    } else if (9 * int64_t(I.width()) * I.height() <= int64_t(W) * H) {
    } else {
        whole = m_fullRedraw;
    }
    if (whole) D = V;
    // Images are limited to their place in the view, while decorations may reach over all of it.
    if (images)
        for (DrawItemWO* i : m_items) fillDrawItems(m_imageDraw, i, D, I);
    for (Decoration* d : m_decorations) fillDrawItems(m_decoDraw, d, D, V);
    ++m_frames;
    m_lastPartial = !whole;
    m_lastDirty = D;
    // Nothing has changed, so no scene is drawn.
    if (D.isEmpty()) {
        if (Context()) Context()->SwapBuffers();
        m_fullRedraw = false;
        TestAndRunAnimations();
        return;
    }
    m_fullRedraw = false;
    if (clearBg) {
        glClearColor(m_background.redF(), m_background.greenF(), m_background.blueF(), m_background.alphaF());
        if (whole) {
            glClear(GL_COLOR_BUFFER_BIT);
        } else {
            RectT<int> parts[4];
            // What is left of the view around the image is at most four rectangles, each cleared
            // through the scissor box.
            const int n = V.subtract(I, parts);
            glEnable(GL_SCISSOR_TEST);
            for (int k = 0; k < n; ++k) {
                // OpenGL counts rows from the bottom: in a view 600 high, a strip from 0 to 50
                // starts at 550.
                glScissor(parts[k].left, H - parts[k].bottom, parts[k].width(), parts[k].height());
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glDisable(GL_SCISSOR_TEST);
        }
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (!BeginScene()) return;
    // The draw lists point to these local masks, so they have to be emptied before the function
    // ends.
    sPartialDrawMask imageMask, decoMask;
    if (!whole) {
        imageMask.Init(D);
        decoMask.Init(D);
        // An item with a clip of its own keeps it; the others are held to the dirty region by the
        // mask.
        for (auto& e : m_imageDraw)
            if (!e.clip) e.clip = &imageMask;
        for (auto& e : m_decoDraw)
            if (!e.clip) e.clip = &decoMask;
    }
    GPU::ClipperItem* current = nullptr;
    const bool navigator = objectName() == QLatin1String("NavigatorViewport");
    // A partial frame changes nothing outside its dirty region: a scissor box around the region
    // keeps the rasteriser, and the depth clears of the clip passes, out of the rest.
    const bool boxed = !whole && gpuPathOptions().scissoredPartialFrames;
    RectT<int> box;
    if (boxed) {
        box = D.BoundsBox();
        box &= V;
    }
    const auto scissor = [H](const RectT<int>& r) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.left, H - r.bottom, std::max(r.width(), 0), std::max(r.height(), 0));
    };
    if (boxed) scissor(box);
    if (images) {
        if (navigator) {
            // Five points close the frame, which lies one pixel outside the image. The scissor set
            // next holds the images inside it, so they cannot paint over the frame.
            const PointT<float> f[5] = {{float(I.left - 1), float(I.top - 1)}, {float(I.right), float(I.top - 1)},
                                        {float(I.right), float(I.bottom)}, {float(I.left - 1), float(I.bottom)},
                                        {float(I.left - 1), float(I.top - 1)}};
            Draw_LineOverlay(f, 5, true, QColor(Qt::black), DataView::LineSolid, 1.0f);
            RectT<int> inside = I;
            if (boxed) inside &= box;
            scissor(inside);
        }
        paintDrawItems(m_imageDraw, D, current);
        if (navigator) {
            // Decorations may go beyond the image, so the box returns to the dirty region, or is
            // switched off in a whole frame.
            if (boxed) scissor(box);
            else glDisable(GL_SCISSOR_TEST);
        }
    }
    paintDrawItems(m_decoDraw, D, current);
    if (boxed) glDisable(GL_SCISSOR_TEST);
    // A clip is still in force after the last item, so the depth test is switched off before the
    // scene ends.
    if (current) glDisable(GL_DEPTH_TEST);
    m_imageDraw.clear();
    m_decoDraw.clear();
    EndScene();
    // Frames of the navigator view do not count as the drawn frame in the paint stages.
    if (!navigator) DataStorage::PaintStages::mark(DataStorage::PaintStage::FrameDrawn);
    TestAndRunAnimations();
}

}  // namespace Nemro::GPU
