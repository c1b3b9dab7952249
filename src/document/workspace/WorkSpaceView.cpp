// The workspace's view side: binding the image window and the navigator to the render graph's
// composite, the visible channels, and the document's resolution and guides handed to the image
// window's assistant.
#include "document/workspace/WorkSpace.h"
#include "document/workspace/GuideToolWS.h"
#include "document/layers/LayerGroup.h"

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "document/workspace/WorkSpaceTool.h"
#include "gpu/FastViewport.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace Nemro::Document {

namespace DS = Nemro::DataStorage;

namespace {

// The composite is drawn plainly: effect 0, no offset, full opacity, above what is there.
void connectComposite(GPU::FastViewport* viewport, const DS::DataPyramid* pyramid)
{
    // A second Connect of the same pyramid is skipped, so callers may ask for the composite
    // whenever a window or graph turns up. A null viewport or pyramid leaves everything as it is.
    if (!viewport || !pyramid || viewport->IsConnected(pyramid)) return;
    viewport->Connect(pyramid, Detail::PointT<double>(0, 0), 0, 1.0f);
}

}  // namespace

// What the render graph reads of the bound image window: its zoom and the visible part of the
// image, which steer the asynchronous render.
class ImageWindowRenderViewport : public RenderViewport {
public:
    // The window is borrowed, not owned. SetImageWindow takes this object back from the graph
    // before it frees it, so the graph is not left with a pointer to a window that has been given
    // up.
    explicit ImageWindowRenderViewport(DataView::ImageWindow* window) : m_window(window) {}
    double ImageZoom() const override { return m_window->ImageZoom(); }
    Detail::RectT<double> ImageViewRect() const override { return m_window->ImageViewRect(true); }

private:
    DataView::ImageWindow* m_window;
};

// Validate comes before the read, so the caller gets the composite as the graph has it after
// validation. Without a graph the result is null.
const DS::DataPyramid* WorkSpace::SG_DataPyramid() const
{
    if (!m_graph) return nullptr;
    m_graph->Validate(false);
    return m_graph->ImagePyramid();
}

// The graph's set wins. Without a graph the document's own channels stand in for it, and without a
// document the set is empty.
DS::ChannelSet WorkSpace::WorkingChannels() const
{
    if (m_graph) return m_graph->WorkingChannels();
    return m_document ? m_document->ChannelSet() : DS::ChannelSet();
}

// The set is read back from the graph after it is assigned, because what counts is the set the
// graph settled on, not the one asked for. If it equals the earlier one, nothing is announced.
void WorkSpace::SetWorkingChannels(const DS::ChannelSet& channels)
{
    if (!m_graph) return;
    const DS::ChannelSet before = m_graph->WorkingChannels();
    m_graph->SetWorkingChannels(channels);
    const DS::ChannelSet after = m_graph->WorkingChannels();
    if (after == before) return;
    const bool maskSelected = after.contains(DS::Mask);
    // Turning mask editing on or off adds the bits 0xC0 to the change flags: 0x1000C4 instead of
    // 0x100004.
    const bool changed = (m_activeLayers.maskSelected != 0) != maskSelected;
    m_activeLayers.maskSelected = maskSelected ? 1 : 0;
    SendWorkSpaceChanges(WorkSpaceChangeFlags(changed ? 0x1000C4 : 0x100004));
}

// Works out which channels the view shows from the working channels and the colours now in view.
// With force the colours in view no longer take precedence over the working ones. Alpha is added
// in the end whatever the input was.
void WorkSpace::NormalizeVisibleChannels(bool force)
{
    if (!m_document) return;
    const DS::ChannelSet working = WorkingChannels();
    DS::ChannelSet colours, others;
    for (DS::Channel c : working) {
        // These range tests rely on the order of the channel enum: the colours lie between Gray
        // and B, the others between Alpha and Selection.
        if (c >= DS::Gray && c <= DS::B)
            colours.addChannel(c);
        else if (c >= DS::Alpha && c <= DS::Selection)
            others.addChannel(c);
    }
    DS::ChannelSet visibleColours;
    for (DS::Channel c : m_visibleChannels)
        if (c >= DS::Gray && c <= DS::B) visibleColours.addChannel(c);
    // No colour is being edited, as when a mask alone is the working channel. The colours in view
    // stay if they fit the colour space of the composite; otherwise the set is filled from the
    // document below.
    if (colours.isEmpty()) {
        const DS::DataPyramid* composite = m_graph ? m_graph->ImagePyramid() : nullptr;
        if (composite && composite->levelCount() > 0 && !visibleColours.isEmpty() &&
            composite->baseLevel().channelSet(DS::FilterColor).incompleteColorSpace() == visibleColours.incompleteColorSpace())
            colours = visibleColours;
    } else if (!m_visibleChannels.isEmpty() && !force && !visibleColours.isEmpty() &&
               colours.incompleteColorSpace() == visibleColours.incompleteColorSpace()) {
        // The user's own choice of colours survives here. With R, G and B as working channels and
        // R alone in view, R stays alone as long as both sets report the same
        // incompleteColorSpace.
        colours = visibleColours;
    }
    // Last resort, for a view with no usable colours: show the document's colour channels.
    if (colours.isEmpty())
        for (DS::Channel c : m_document->ChannelSet())
            if (c >= DS::Gray && c <= DS::B) colours.addChannel(c);
    others.addChannel(DS::Alpha);
    m_visibleChannels = colours;
    m_visibleChannels |= others;
}

// The new set is stored and normalised before the early return, so a request made without a
// window, or while an update is pending or deferred, is kept. InitDrawModeFromWorkingChannels and
// SetImageWindow hand the stored set to the viewport later.
void WorkSpace::SetVisibleChannels(const DS::ChannelSet& channels)
{
    m_visibleChannels = channels;
    NormalizeVisibleChannels(false);
    if (!m_imageWindow || (m_pending & 0xC) || (m_deferred & 3) || !m_graph) return;
    m_graph->Validate(false);
    if (const DS::DataPyramid* composite = m_graph->ImagePyramid())
        if (GPU::FastViewport* viewport = m_imageWindow->MasterViewport())
            viewport->SetChannelsFilter(composite, m_visibleChannels, true);
    // While a single channel is edited its overlay is shown exactly when it is the one
    // non-colour channel in view.
    GPU::FastViewport* viewport = m_imageWindow->MasterViewport();
    const DS::DataPyramid* extra = m_graph->ExtraPyramid();
    if (viewport && extra && m_graph->WorkingMode() != 1 && viewport->IsConnected(extra)) {
        int others = 0;
        for (DS::Channel c : m_visibleChannels)
            if (c < DS::Gray || c > DS::B) ++others;
        viewport->SetVisible(extra, others == 1, true);
    }
}

namespace {

// True when the graph shows that channel now, so the view must be drawn again.
bool setDrawExtraMode(int& stored, int mode, DS::Channel channel, RenderGraph* graph)
{
    // Modes run from 0 to 5. An out-of-range or unchanged mode leaves the stored value alone and
    // reports nothing to redraw.
    if (mode < 0 || mode > 5 || mode == stored) return false;
    // Stored even when there is no graph, so the choice is not lost.
    stored = mode;
    return graph && graph->SetDrawExtraMode(channel, mode);
}

}  // namespace

// The three setters share one array: slot 0 holds the mode of the alpha, slot 1 of the mask and
// slot 2 of the selection. The overlay is connected again because its draw effect follows from the
// mode.
void WorkSpace::SetDrawExtraMode_Alpha(int mode)
{
    if (setDrawExtraMode(m_drawExtraModes[0], mode, DS::Alpha, m_graph.get()) && m_imageWindow) ConnectExtraDrawPyramid();
}

void WorkSpace::SetDrawExtraMode_Mask(int mode)
{
    if (setDrawExtraMode(m_drawExtraModes[1], mode, DS::Mask, m_graph.get()) && m_imageWindow) ConnectExtraDrawPyramid();
}

void WorkSpace::SetDrawExtraMode_Selection(int mode)
{
    if (setDrawExtraMode(m_drawExtraModes[2], mode, DS::Selection, m_graph.get()) && m_imageWindow) ConnectExtraDrawPyramid();
}

// Moves the workspace from one image window to another. The old window is fully detached first:
// tool, overlays, signals, guides, render viewport and navigator. Then the same links are made to
// the new one. Null just detaches.
void WorkSpace::SetImageWindow(DataView::ImageWindow* window)
{
    if (window == m_imageWindow) return;
    const DS::DataPyramid* composite = m_graph ? m_graph->ImagePyramid() : nullptr;
    if (DataView::ImageWindow* old = m_imageWindow) {
        // An active filter takes precedence over the tool, here and when attaching below, so what
        // is removed is what was set.
        if (m_filter) SetFilterToImageWindow(nullptr, old);
        else if (m_tool) SetToolToImageWindow(nullptr, old);
        // Mode 4 has no flat background, so a later scheme change is not answered with the black
        // or white of modes 2 and 3.
        m_extraDrawMode = 4;
        if (GPU::FastViewport* viewport = old->MasterViewport()) {
            disconnect(viewport, nullptr, this, nullptr);
            // The window leaves with the user's own colours, not with the flat ones a draw mode
            // may have put there.
            restoreUserScheme(viewport);
            if (const DS::DataPyramid* selection = m_graph ? m_graph->SelectionPyramid() : nullptr)
                viewport->Disconnect(selection);
            if (const DS::DataPyramid* extra = m_graph ? m_graph->ExtraPyramid() : nullptr)
                if (viewport->IsConnected(extra)) viewport->Disconnect(extra);
            if (composite) viewport->Disconnect(composite);
        }
        m_guideTool->UnsetTool();
        if (old->GetAssistantRW()) old->GetAssistantRW()->SetGuideTool(nullptr);
        // The graph must drop its pointer before the reset on the next step frees the object.
        if (m_graph) m_graph->SetImageViewport(nullptr);
        m_renderViewport.reset();
        old->SetNavigator(nullptr);
    }
    m_imageWindow = window;
    if (!window) return;
    if (m_filter) SetFilterToImageWindow(m_filter.get(), window);
    else if (m_tool) SetToolToImageWindow(m_tool.get(), window);
    GPU::FastViewport* viewport = window->MasterViewport();
    if (viewport) {
        connect(viewport, &GPU::FastViewport::EffectSchemeChanged, this, &WorkSpace::ImageWindowEffectSchemeChanged);
        connect(viewport, &GPU::FastViewport::ImageZoomed, this, &WorkSpace::ImageWindowZoomed);
        connect(viewport, &GPU::FastViewport::ViewportMoved, this, &WorkSpace::ImageWindowMoved);
        connect(viewport, &GPU::FastViewport::ViewportSized, this, &WorkSpace::ImageWindowSized);
        // The user's colours are sampled before ConnectExtraDrawPyramid can replace them. Taken
        // later, they might be the flat colours of a draw mode, and restoreUserScheme would then
        // bring back the wrong ones.
        m_userMaskColor = viewport->MaskColor();
        viewport->GetSchemeTransparent(m_userTransparent);
    }
    if (m_graph) {
        m_renderViewport = std::make_unique<ImageWindowRenderViewport>(window);
        // The viewport is handed over before Validate, so the graph already has a zoom and a
        // visible rectangle to ask for. The composite is then fetched again instead of reusing the
        // pointer taken at the top.
        m_graph->SetImageViewport(m_renderViewport.get());
        m_graph->Validate(false);
        composite = m_graph->ImagePyramid();
        connectComposite(viewport, composite);
    }
    if (m_document) {
        // Forced, so a new window starts with the working colours and not with a subset picked in
        // the previous one.
        NormalizeVisibleChannels(true);
        if (viewport && composite) viewport->SetChannelsFilter(composite, m_visibleChannels, false);
        if (m_graph && m_graph->WorkingMode() != 1) ConnectExtraDrawPyramid();
        ConnectSelectionPyramid();
    }
    window->SetNavigator(m_navigator);
    if (window->GetAssistantRW()) window->GetAssistantRW()->SetGuideTool(m_guideTool.get());
    DPI_ToImageWindow();
    GuidesToImageWindow();
    SnapLayersToImageWindow();
}

// Shows or hides the selection outline. Bit 2 of the deferred work is cleared even when there is
// no window or graph to act on.
void WorkSpace::ConnectSelectionPyramid()
{
    m_deferred &= ~2;
    if (!m_imageWindow || !m_graph) return;
    GPU::FastViewport* viewport = m_imageWindow->MasterViewport();
    const DS::DataPyramid* selection = m_graph->SelectionPyramid();
    if (!viewport || !selection) return;
    // While the selection is the working channel it is drawn as the extra overlay instead.
    const bool shown = m_activeSelection != 0 && m_document && m_document->GetSelection(m_activeSelection) &&
                       !m_graph->WorkingChannels().contains(DS::Selection);
    // An outline that was never connected is not connected just to be hidden.
    if (!shown) {
        if (viewport->IsConnected(selection)) viewport->SetVisible(selection, false, true);
        return;
    }
    // Above the composite and the overlays: the outline's own order group puts it there.
    if (!viewport->IsConnected(selection)) viewport->Connect(selection, Detail::PointT<double>(0, 0), 8, 1.0f);
    // Needed for an outline that is already connected too, since an earlier call may have hidden
    // it.
    viewport->SetVisible(selection, true, true);
}

void WorkSpace::restoreUserScheme(GPU::FastViewport* viewport)
{
    if (!viewport) return;
    // Setting a scheme could raise EffectSchemeChanged, and ImageWindowEffectSchemeChanged would
    // record the value as a new choice of the user. A caller that holds a blocker of its own is
    // not disturbed, as each blocker puts back the state it found.
    const QSignalBlocker blocker(viewport);
    if (m_userMaskColor.isValid()) viewport->SetSchemeMaskColor(m_userMaskColor);
    // Colours that were never sampled are invalid and are left out, so the viewport keeps what it
    // has.
    if (m_userTransparent.color1.isValid() || m_userTransparent.color2.isValid())
        viewport->SetSchemeTransparent(m_userTransparent);
}

namespace {

// The viewport's draw effect of an extra draw mode.
DataView::DrawEffect extraDrawEffect(int mode)
{
    // Modes 0, 2 and 3 share one effect. What sets 2 and 3 apart is the flat black or white that
    // ConnectExtraDrawPyramid puts into the viewport's scheme.
    switch (mode) {
    case 0:
    case 2:
    case 3:
        return 5;
    case 1:
        return 6;
    case 5:
        return 4;
    default:
        return 3;
    }
}

DataView::SpecialScheme flatScheme(int grey)
{
    DataView::SpecialScheme s;
    // With both colours alike the two-colour pattern becomes one even tone.
    s.color1 = s.color2 = QColor(grey, grey, grey);
    s.size = 64;
    return s;
}

}  // namespace

// Brings the overlay of the edited channel in line with the graph's draw mode. A connected overlay
// just gets its effect switched; a new one is connected with it.
void WorkSpace::ConnectExtraDrawPyramid()
{
    if (!m_imageWindow || !m_graph) return;
    GPU::FastViewport* viewport = m_imageWindow->MasterViewport();
    const DS::DataPyramid* extra = m_graph->ExtraPyramid();
    if (!viewport || !extra) return;
    const int mode = m_graph->DrawExtraMode();
    const DataView::DrawEffect effect = extraDrawEffect(mode);
    if (!viewport->IsConnected(extra))
        viewport->Connect(extra, Detail::PointT<double>(0, 0), effect, 1.0f);
    else
        viewport->SetDrawEffect(extra, effect, false);
    // Remembered for ImageWindowEffectSchemeChanged, which puts the flat tone back when the user
    // changes the scheme during mode 2 or 3.
    m_extraDrawMode = mode;
    bool shown = true;
    {
        const QSignalBlocker blocker(viewport);
        // Mode 2 is black (grey 0), mode 3 white (grey 255). An edited selection gets the tone as
        // its mask colour and stays shown. For another channel the tone becomes the transparent
        // background and the overlay is hidden.
        if (mode == 2 || mode == 3) {
            const int grey = mode == 2 ? 0 : 255;
            if (m_graph->WorkingChannels().contains(DS::Selection)) {
                viewport->SetSchemeMaskColor(QColor(grey, grey, grey));
            } else {
                viewport->SetSchemeTransparent(flatScheme(grey));
                shown = false;
            }
        } else {
            // Leaving mode 2 or 3 gives the user's colours back.
            restoreUserScheme(viewport);
        }
    }
    viewport->SetVisible(extra, shown, true);
}

// Does the work left over in the two low deferred bits. In working mode 1 the composite is shown
// and the extra overlay hidden; in other modes the overlay is set up from its draw mode. The
// selection outline is settled last in both cases.
void WorkSpace::InitDrawModeFromWorkingChannels()
{
    m_deferred &= ~3;
    if (!m_graph) return;
    const DS::DataPyramid* composite = m_graph->ImagePyramid();
    if (m_graph->WorkingMode() == 1) {
        if (m_navigator && composite)
            if (GPU::FastViewport* viewport = m_navigator->Viewport(); viewport && viewport->IsConnected(composite))
                viewport->SetVisible(composite, true, true);
        if (!m_imageWindow) return;
        GPU::FastViewport* viewport = m_imageWindow->MasterViewport();
        if (viewport && composite && viewport->IsConnected(composite)) {
            m_extraDrawMode = 4;
            restoreUserScheme(viewport);
            viewport->SetVisible(composite, true, true);
            // The filter is applied again because SetVisibleChannels merely stores its set while
            // these deferred bits are on.
            viewport->SetChannelsFilter(composite, m_visibleChannels, true);
            if (const DS::DataPyramid* extra = m_graph->ExtraPyramid(); extra && viewport->IsConnected(extra))
                viewport->SetVisible(extra, false, true);
        }
        ConnectSelectionPyramid();
        return;
    }
    if (!m_imageWindow) return;
    ConnectExtraDrawPyramid();
    ConnectSelectionPyramid();
}

const DS::DataPyramid* WorkSpace::SG_ActivePyramid() const
{
    if (!m_graph) return nullptr;
    m_graph->Validate(false);
    // Outside working mode 1 the pyramid of the edited channel is the active one, with the
    // composite as fallback when there is no such pyramid.
    return m_graph->WorkingMode() != 1 && m_graph->ExtraPyramid() ? m_graph->ExtraPyramid() : m_graph->ImagePyramid();
}

const DS::DataPyramid* WorkSpace::SG_SelectionPyramid() const
{
    if (!m_graph) return nullptr;
    m_graph->Validate(false);
    return m_graph->SelectionPyramid();
}

// FreeTransform shows its floating piece this way. The layer is passed as a plain pointer and
// belongs to no document, so whoever places it has to clear it before letting it go, as
// FreeTransform::Cleanup does.
void WorkSpace::PlaceVirtualLayer(unsigned id, const RasterLayer* layer)
{
    if (m_graph) m_graph->PlaceVirtualLayer(id, layer);
}

void WorkSpace::ClearVirtualLayer(const RasterLayer* layer)
{
    if (m_graph) m_graph->ClearVirtualLayer(layer);
}

void WorkSpace::promptNavigator()
{
    // Two seconds cover the render of the restored composite, drawn in parts as it comes in.
    if (m_navigator)
        if (GPU::FastViewport* viewport = m_navigator->Viewport()) viewport->PromptSourceUpdates(2000);
}

// Works like SetImageWindow: the old navigator is unhooked from the composite, the graph and the
// image window before the new one is stored. Null just unhooks.
void WorkSpace::SetNavigator(DataView::Navigator* navigator)
{
    if (navigator == m_navigator) return;
    const DS::DataPyramid* composite = m_graph ? m_graph->ImagePyramid() : nullptr;
    if (m_navigator) {
        if (GPU::FastViewport* viewport = m_navigator->Viewport()) {
            if (composite) viewport->Disconnect(composite);
            disconnect(viewport, nullptr, this, nullptr);
        }
        if (m_graph) m_graph->SetNavigatorViewport(nullptr);
        if (m_imageWindow) m_imageWindow->SetNavigator(nullptr);
    }
    m_navigator = navigator;
    if (!navigator) return;
    GPU::FastViewport* viewport = navigator->Viewport();
    if (m_graph) {
        m_graph->SetNavigatorViewport(viewport);
        m_graph->Validate(false);
        connectComposite(viewport, m_graph->ImagePyramid());
    }
    if (m_imageWindow) m_imageWindow->SetNavigator(navigator);
}

// Here 1 stands for the transparent background and 3 for the mask colour; other values change
// nothing that is kept.
void WorkSpace::ImageWindowEffectSchemeChanged(int what)
{
    GPU::FastViewport* viewport = m_imageWindow ? m_imageWindow->MasterViewport() : nullptr;
    if (!viewport) return;
    // The user's choice is kept for when the flat background of a draw mode is given up.
    if (what == 1) viewport->GetSchemeTransparent(m_userTransparent);
    else if (what == 3) m_userMaskColor = viewport->MaskColor();
    if (m_extraDrawMode != 2 && m_extraDrawMode != 3) return;
    const int grey = m_extraDrawMode == 2 ? 0 : 255;
    const DS::ChannelSet working = m_graph ? m_graph->WorkingChannels() : DS::ChannelSet();
    // Without the blocker the flat colour set below could come back through this handler and
    // overwrite the user's choice just saved.
    const QSignalBlocker blocker(viewport);
    if (working.contains(DS::Selection)) {
        if (what == 3) viewport->SetSchemeMaskColor(QColor(grey, grey, grey));
    } else if (what == 1) {
        // One edited channel (a mask or the alpha) keeps its flat background.
        int channels = 0;
        for (DS::Channel c : working) (void)c, ++channels;
        if (channels == 1) viewport->SetSchemeTransparent(flatScheme(grey));
    }
}

void WorkSpace::ImageWindowZoomed(double zoom)
{
    if (m_graph) m_graph->ViewportZoomed(zoom);
}

void WorkSpace::ImageWindowMoved(Nemro::DPoint)
{
    if (m_graph) m_graph->ViewportChanged();
}

void WorkSpace::ImageWindowSized(Nemro::ISize)
{
    if (m_graph) m_graph->ViewportChanged();
}

void WorkSpace::DPI_ToImageWindow()
{
    if (!m_imageWindow || !m_document || !m_imageWindow->GetAssistantRW()) return;
    DataView::Assistant* assistant = m_imageWindow->GetAssistantRW();
    const Detail::PointT<double> dpi = m_document->MetaData_GetDPI();
    const Detail::PointT<double> shown = assistant->GetRulersDPI();
    // Differences up to 0.000001 count as equal, so rounding noise in the stored resolution does
    // not reset the rulers.
    if (std::fabs(dpi.x - shown.x) > 0.000001 || std::fabs(dpi.y - shown.y) > 0.000001)
        assistant->SetRulersDPI(dpi);
}

// Rebuilds the list from the document's metadata. An empty list is sent on only to remove guides
// the assistant still has.
void WorkSpace::GuidesToImageWindow()
{
    if (!m_imageWindow || !m_imageWindow->GetAssistantRW()) return;
    DataView::Assistant* assistant = m_imageWindow->GetAssistantRW();
    std::vector<DataView::Guideline> guides;
    if (m_document) {
        if (const shared_ptr<MetaDataSection>& section = m_document->MetaData_GetSection("/NEMRO")) {
            _InvokeGuides(Qt::Horizontal, section->GetValue("GuidelinesHorz"), guides);
            _InvokeGuides(Qt::Vertical, section->GetValue("GuidelinesVert"), guides);
        }
    }
    if (!guides.empty())
        assistant->SetGuidelines(guides);
    else if (!assistant->GetGuidelines().empty())
        assistant->SetGuidelines({});
}

// Reads positions separated by semicolons and appends them, so the horizontal and vertical guides
// can share one list. The text "10; x;20.5;" yields 10 and 20.5.
void _InvokeGuides(Qt::Orientation orientation, const QVariant& value, std::vector<DataView::Guideline>& guides)
{
    const QString text = value.toString();
    if (text.isEmpty()) return;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double position = part.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(position)) continue;
        DataView::Guideline guide;
        guide.position = position;
        guide.orientation = orientation;
        guides.push_back(guide);
    }
}

// Walks the layer tree with a stack of its own and hands the assistant the visible rectangle of
// each layer that is not excluded.
void WorkSpace::SnapLayersToImageWindow(const std::vector<unsigned>& excluded)
{
    DataView::Assistant* assistant = m_imageWindow ? m_imageWindow->GetAssistantRW() : nullptr;
    if (!assistant) return;
    std::vector<Detail::RectT<double>> rects;
    const DocumentData* doc = m_document.get();
    std::vector<const Layer*> stack;
    if (doc && doc->Root()) stack.push_back(doc->Root().get());
    while (!stack.empty()) {
        const Layer* l = stack.back();
        stack.pop_back();
        const bool isExcluded = std::find(excluded.begin(), excluded.end(), l->Id()) != excluded.end();
        if (const auto* g = dynamic_cast<const LayerGroup*>(l)) {
            // A hidden or excluded group drops out with its whole subtree. The group with id 0 is
            // entered regardless.
            if (g->Id() != 0 && (!g->IsCommonVisible() || isExcluded)) continue;
            const auto& children = g->GetChildren();
            // Pushed in reverse, so the children come off the stack in their own order.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                if (*it) stack.push_back(it->get());
            continue;
        }
        if (!l->IsCommonVisible() || isExcluded) continue;
        // Both bounds are in their own raster's coordinates: each is placed at its own offset.
        Detail::RectT<int> b = l->OpacityBounds().translated(l->Offset());
        // The mask can only shrink the rectangle: pixels from 0 to 100 under a mask from 50 to 200
        // leave 50 to 100. A layer masked away entirely gives no target.
        if (l->HasMask()) b &= l->MaskOpacityBounds().translated(l->MaskOffset());
        if (!b.isEmpty()) rects.emplace_back(b.left, b.top, b.right, b.bottom);
    }
    // One layer that exactly fills the canvas has the same edges as the document and adds no
    // target of its own.
    if (doc && rects.size() == 1 && rects.front().left == 0 && rects.front().top == 0 &&
        rects.front().right == doc->Size().width && rects.front().bottom == doc->Size().height)
        rects.clear();
    if (rects.empty() && assistant->GetSnapLayers().empty()) return;
    assistant->SetSnapLayers(rects);
}

}  // namespace Nemro::Document
