/*
 * Provides the property panels of seven kinds of adjustment layer, with the histograms and eye
 * droppers that some of them need. A panel works on its own copy of the parameters: widgets change
 * the copy and emit DefferedUpdate, whereupon AdjustmentPanel::OnLayerInvalidate writes it into
 * the workspace's editable adjustment and has the layer redrawn. start() opens the transaction in
 * which this happens, and accept() commits it or rolls it back. What lies below the layer is
 * rendered on pool threads from a copy of the document; the results come back through state shared
 * under a mutex, and waiting for them is possible where they are needed at once.
 */
#include "document/adjustments/AdjustmentPanels.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSpacerItem>
#include <algorithm>
#include <cmath>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QDoubleSpinBox>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QGridLayout>
#include <QMutex>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QWaitCondition>
#include <cstring>

#include "datastorage/filters/Histogram.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "gui/ColorMixers.h"
#include "gui/GradientParam.h"
#include "gui/HueSaturationSlider.h"
#include "gui/PostFilter.h"
#include "gui/RangeGradientSlider.h"
#include "gui/CurvesWidget.h"
#include "gpu/FastViewport.h"
#include "document/adjustments/PresetSelection.h"
#include "document/adjustments/ACCOptionsDlg.h"
#include "datastorage/foundation/Settings.h"
#include "shell/NemroApplication.h"
#include "style/StyleCommon.h"
#include "style/StyleIcons.h"

namespace Nemro::Document {

using namespace DataStorage;
using Nemro::Detail::PointT;

namespace {

// The name of a channel in a channel combo: the colour channels in the words of the channels
// panel (context "Channels"); the grey and Lab channels keep their short names.
QString channelItemText(Channel c)
{
    // The range test relies on the enum keeping the colour channels together, from Red to Black.
    if (c >= Red && c <= Black) return QCoreApplication::translate("Channels", channelName(c));
    return QString::fromLatin1(channelName(c));
}

// Names every channel item of a channel combo (the composite item, data 0, keeps its text).
void nameChannelItems(QComboBox* combo)
{
    // A panel that is retranslated before its interface exists has no combo yet.
    if (!combo) return;
    for (int i = 0; i < combo->count(); ++i)
        if (const int id = combo->itemData(i).toInt(); id > 0) combo->setItemText(i, channelItemText(Channel(id)));
}

// Blocks a widget's signals for a scope and restores its previous blocking.
class Blocked {
public:
    // A null object is accepted and ignored. blockSignals() returns the former state, which makes
    // nesting work: an inner scope on a blocked widget restores "blocked" and does not let signals
    // through too early.
    explicit Blocked(QObject* o) : m_o(o), m_was(o ? o->blockSignals(true) : false) {}
    ~Blocked()
    {
        if (m_o) m_o->blockSignals(m_was);
    }

private:
    // Not owned; the object has to outlive the scope.
    QObject* m_o;
    bool m_was;
};

// The constructor argument installs the layout on `panel`, so this fits a panel that has no layout
// yet.
QVBoxLayout* formLayout(QWidget* panel)
{
    auto* l = new QVBoxLayout(panel);
    l->setObjectName(QStringLiteral("verticalLayout"));
    l->setSpacing(2);
    l->setContentsMargins(4, 4, 4, 4);
    return l;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The protocol

AdjustmentPanel::AdjustmentPanel(const AdjustLayer* layer, int kind) : QWidget(nullptr), m_layer(layer), m_kind(kind)
{
}

// The adjustment of the layer that the panel was opened for. It serves as the reference against
// which edits are compared; null when there is no layer or no adjustment. The pointer is borrowed.
const Adjustment* AdjustmentPanel::layerAdjustment() const
{
    return m_layer ? m_layer->GetAdjustment().get() : nullptr;
}

void AdjustmentPanel::retranslate() { Retranslate(); }

// Brings the panel to life, once. The transaction is opened first, since the edits made later go
// into it. The virtual steps follow in a fixed order: build the widgets, load the parameters, show
// them, and then do what needs both, such as starting a histogram count.
void AdjustmentPanel::start(WorkSpace* workspace)
{
    // A second call, or one without a workspace, does nothing; without a workspace the panel can
    // still be started later.
    if (m_started || !workspace) return;
    m_started = true;
    m_workspace = workspace;
    m_workspace->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Adjustment Property")), QString(), 18);
    // Must precede LoadFrom: the Levels and Curves panels choose a first channel while building,
    // and LoadFrom then replaces it by the first channel that has been changed.
    SetupUI(true);
    if (const Adjustment* a = layerAdjustment()) LoadFrom(*a);
    // Connected after building and loading, so that updates emitted during these two steps do not
    // reach the layer.
    connect(this, SIGNAL(DefferedUpdate()), this, SLOT(OnLayerInvalidate()), Qt::AutoConnection);
    ParamsToUI();
    AfterStart();
}

// Writes the panel's parameters into the layer when they differ from what it holds. The first real
// change fetches an editable adjustment from the workspace and keeps it in `m_edited`; later
// changes go straight there.
void AdjustmentPanel::OnLayerInvalidate()
{
    if (!m_workspace || !m_layer) return;
    // Once an edit exists it is the one to compare with, not the original. If brightness goes from
    // 0 to 10 and back to 0, the second step equals the original but differs from the edited 10,
    // and has to be written.
    if (m_edited) {
        if (SameAs(*m_edited)) return;
    } else {
        const Adjustment* reference = layerAdjustment();
        // Nothing has been edited yet and nothing differs: no editable copy is made just for
        // opening a panel.
        if (!reference || SameAs(*reference)) return;
        shared_ptr<DocumentData>& document = m_workspace->rwDocument();
        shared_ptr<AdjustLayer>& layer = m_workspace->rwGet<AdjustLayer>(document, m_layer->Id(), 0);
        if (!layer) return;
        // Layer and adjustment are made exclusive from the outside in, and the pointer is taken
        // last. It then belongs to the workspace's own copy, while the layer the panel was opened
        // for keeps the old values for comparison.
        layer.ExclusiveData();
        shared_ptr<Adjustment>& adjustment = layer->rwAdjustment();
        if (!adjustment) return;
        adjustment.ExclusiveData();
        // A borrowed pointer into the open transaction; accept() clears it when the transaction
        // ends.
        m_edited = adjustment.get();
    }
    // The store comes before AfterInvalidate, in which a panel refreshes pictures that depend on
    // the new parameters.
    StoreInto(*m_edited);
    AfterInvalidate();
    // Without a document the working channels stand in. Just the colour channels are passed on for
    // redrawing.
    ChannelSet channels = m_workspace->Document() ? m_workspace->Document()->ChannelSet() : m_workspace->WorkingChannels();
    m_workspace->InvalidateLayer(m_layer->Id(), channels.filter(FilterColor), true);
}

// ResetToDefaults returns false when the panel is at its defaults already; then neither the
// widgets nor the layer are touched.
void AdjustmentPanel::OnRestoreDefaults()
{
    if (!ResetToDefaults()) return;
    ParamsToUI();
    emit DefferedUpdate();
}

// Ends the transaction opened by start(). It commits if the user accepted and the edited
// parameters really differ from the original; moving a slider to and fro, with the old value at
// the end, is rolled back and leaves no change behind.
void AdjustmentPanel::accept(bool accepted)
{
    // A second call finds no open transaction and returns.
    if (!m_workspace || !m_workspace->InTransaction()) return;
    const Adjustment* reference = layerAdjustment();
    if (!accepted || !m_edited || !reference || reference->IsEqualParameters(m_edited)) m_workspace->Rollback();
    else m_workspace->Commit();
    // The adjustment it points to was part of the transaction that has just ended.
    m_edited = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Eye droppers

void PanelDroppers::Toggle(QWidget* panel, QToolButton* button, WorkSpace* workspace, bool ofLayer)
{
    // One tool serves all the dropper buttons of a panel, and `m_active` tells which of them it
    // works for. A click on the active button switches the dropper off, a click on another one
    // hands the tool over.
    DataView::ImageWindow* window = workspace ? workspace->ImageWindow() : nullptr;
    if (!button || !window) return;
    if (button == m_active) {
        SwitchOff(panel, ofLayer);
        return;
    }
    if (!m_active) {
        // Saved only when no dropper is active. Going from the black to the white dropper would
        // otherwise save the eye dropper itself as the tool to return to.
        m_savedTool = window->Tool();
        m_window = window;
        // Clicks into the image must not close the popup that holds the panel.
        if (ofLayer && panel->parentWidget())
            panel->parentWidget()->setProperty("IgnoreWidget", QVariant::fromValue<QWidget*>(window));
    } else {
        m_active->setChecked(false);
    }
    m_active = button;
    // The click has toggled a checkable button already; setting the state keeps it in line with
    // `m_active`, however the call came about.
    button->setChecked(true);
    // The window gets a pointer to a member of this object, so SwitchOff has to run before the
    // object goes. The destructors of the panels see to that.
    window->SetTool(&m_tool);
    m_tool.UpdateCursor(DataView::CursorRefresh);
}


void PanelDroppers::SwitchOff(QWidget* panel, bool ofLayer)
{
    // Makes the call harmless when no dropper is on, as in the destructors and on a change to pen
    // mode.
    if (!m_active) return;
    m_active->setChecked(false);
    if (ofLayer && panel && panel->parentWidget()) panel->parentWidget()->setProperty("IgnoreWidget", QVariant());
    // The old tool comes back only if the window still uses ours. A tool that was chosen in the
    // meantime stays.
    if (m_window && m_window->Tool() == &m_tool) m_window->SetTool(m_savedTool);
    m_active = nullptr;
    m_savedTool = nullptr;
    m_window = nullptr;
}

// Converts the picked colour into one float pixel of the wanted channels and reads it channel by
// channel. The results lie in 0..1; a channel without a place in the pixel gives 0.
std::map<Channel, float> PickedValues(const ColorExchange& colour, const ChannelSet& colours)
{
    // A Lab set that lacks channels is replaced by the standard Lab set, so that L can be looked
    // up whichever channels are being worked on.
    const ChannelSet set = colours.incompleteColorSpace() == ColorSpaceLab
                               ? ChannelSet::standardChannels(ColorSpaceLab, false)
                               : colours;
    std::map<Channel, float> values;
    const PixelFormat format(set, TypeFloat);
    // No channels, no values: the callers' lookups then yield 0.
    if (format.count() <= 0) return values;
    std::vector<unsigned char> pixel(size_t(format.pixelSize()) + 8, 0);
    colour.ConvertTo(format, colour.profile, pixel.data());
    for (Channel c : set) {
        const int at = format.channelOffset(c);
        float v = 0.0f;
        // Copied bytewise, because the buffer is a plain byte array and the offset need not suit a
        // float.
        if (at >= 0) std::memcpy(&v, pixel.data() + at, sizeof v);
        // NaN is the one value unequal to itself; it becomes 0, as std::clamp would pass it on.
        values[c] = v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    }
    return values;
}

namespace AdjustmentPanelsDroppers {

// The popup that holds a layer's panel comes back to the front once the click into the image
// has been handled.
void activatePopupLater(QWidget* panel)
{
    // A parent without an Activate() slot is left alone. The timer is bound to the popup, so
    // nothing is called if the popup is destroyed before the event loop gets there.
    QWidget* popup = panel->parentWidget();
    if (popup && popup->metaObject()->indexOfSlot("Activate()") >= 0)
        QTimer::singleShot(0, popup, SLOT(Activate()));
}

QToolButton* dropperButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCheckable(true);
    return b;
}

// The point droppers' style icons: a pipette with a black, grey or white tip.
void dropperIcons(QToolButton* black, QToolButton* grey, QToolButton* white)
{
    Style::setStyleIcon(black, "DocumentFilters/black-eyedropper", Style::nemroShapeNone);
    Style::setStyleIcon(grey, "DocumentFilters/gray-eyedropper", Style::nemroShapeNone);
    Style::setStyleIcon(white, "DocumentFilters/white-eyedropper", Style::nemroShapeNone);
}

// Decides whether the grey dropper is available: it balances several colour channels against one
// another, which the panels offer for these two spaces.
bool rgbOrCmyk(const ChannelSet& colours)
{
    const ColorSpace space = colours.colorSpace();
    return space == ColorSpaceRGB || space == ColorSpaceCMYK;
}

}  // namespace AdjustmentPanelsDroppers

// ---------------------------------------------------------------------------------------------
// Brightness and contrast

Adj_BrightnessContrastUI::Adj_BrightnessContrastUI(const AdjustLayer* layer) : AdjustmentPanel(layer, 2)
{
    setObjectName(QStringLiteral("Adj_BrightnessContrastUIClass"));
}

void Adj_BrightnessContrastUI::SetupUI(bool wrap)
{
    resize(200, 35);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QVBoxLayout* l = formLayout(this);
    m_vBrightness = new GUI::ParamDbl(this);
    m_vBrightness->setObjectName(QStringLiteral("vBrightness"));
    l->addWidget(m_vBrightness);
    m_vContrast = new GUI::ParamDbl(this);
    m_vContrast->setObjectName(QStringLiteral("vContrast"));
    l->addWidget(m_vContrast);
    Retranslate();
    // The leading "1" is the code that Qt's SLOT() macro puts before a slot's signature. The
    // string therefore names AdjustmentPanel's slot OnRestoreDefaults in the form a string-based
    // connect expects.
    if (wrap) Adjustment::WrapWithGroup(this, 2, "1OnRestoreDefaults()");
    // Precision and range are set before the connections below, so that a value forced into the
    // range is not taken for an edit.
    for (GUI::ParamDbl* p : {m_vBrightness, m_vContrast}) {
        p->setPrecision(1);
        p->setRange(-200, 200);
    }
    connect(m_vBrightness, SIGNAL(finalizedValue( double )), this, SLOT(OnBrightnessChanged( double )));
    connect(m_vContrast, SIGNAL(finalizedValue( double )), this, SLOT(OnContrastChanged( double )));
}

void Adj_BrightnessContrastUI::Retranslate()
{
    // The rows exist from SetupUI on; a language change may come before that.
    if (m_vBrightness)
        m_vBrightness->setText(QCoreApplication::translate("Adj_BrightnessContrastUIClass", "Brightness"));
    if (m_vContrast) m_vContrast->setText(QCoreApplication::translate("Adj_BrightnessContrastUIClass", "Contrast"));
}

// An adjustment of another kind leaves the members as they are. The other panels' LoadFrom and
// StoreInto do the same.
void Adj_BrightnessContrastUI::LoadFrom(const Adjustment& a)
{
    if (const auto* b = dynamic_cast<const Adjustment_BrightnessContrast*>(&a)) {
        m_brightness = b->brightness;
        m_contrast = b->contrast;
    }
}

bool Adj_BrightnessContrastUI::SameAs(const Adjustment& a) const
{
    const auto* b = dynamic_cast<const Adjustment_BrightnessContrast*>(&a);
    // An adjustment of another kind counts as different.
    return b && b->brightness == m_brightness && b->contrast == m_contrast;
}

void Adj_BrightnessContrastUI::StoreInto(Adjustment& a) const
{
    if (auto* b = dynamic_cast<Adjustment_BrightnessContrast*>(&a)) {
        b->brightness = m_brightness;
        b->contrast = m_contrast;
    }
}

// The rows are not blocked here. If one reports the value it was just given, the slot compares it
// with the member and drops it.
void Adj_BrightnessContrastUI::ParamsToUI()
{
    if (!m_vBrightness) return;
    m_vBrightness->setValue(m_brightness);
    m_vContrast->setValue(m_contrast);
}

// The return value tells OnRestoreDefaults whether there is something to show and to store.
bool Adj_BrightnessContrastUI::ResetToDefaults()
{
    if (m_brightness == 0 && m_contrast == 0) return false;
    m_brightness = m_contrast = 0;
    return true;
}

void Adj_BrightnessContrastUI::OnBrightnessChanged(double value)
{
    // Stops echoes from setValue() and repeated reports before they cause an update.
    if (value == m_brightness) return;
    m_brightness = value;
    emit DefferedUpdate();
}

void Adj_BrightnessContrastUI::OnContrastChanged(double value)
{
    if (value == m_contrast) return;
    m_contrast = value;
    emit DefferedUpdate();
}

// ---------------------------------------------------------------------------------------------
// Threshold

Adj_ThresholdUI::Adj_ThresholdUI(const AdjustLayer* layer) : AdjustmentPanel(layer, 6)
{
    setObjectName(QStringLiteral("Adj_ThresholdUIClass"));
}

// Shows a histogram picture above the threshold row. The real histogram arrives later from the
// count that AfterStart begins, so an empty one is drawn here first.
void Adj_ThresholdUI::SetupUI(bool wrap)
{
    resize(266, 153);
    QVBoxLayout* l = formLayout(this);
    m_vImage = new QLabel(this);
    m_vImage->setObjectName(QStringLiteral("vImage"));
    m_vImage->setMinimumSize(258, 130);
    m_vImage->setFrameShape(QFrame::Panel);
    m_vImage->setScaledContents(true);
    l->addWidget(m_vImage);
    m_vThreshold = new GUI::Param(this);
    m_vThreshold->setObjectName(QStringLiteral("vThreshold"));
    m_vThreshold->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    l->addWidget(m_vThreshold);
    Retranslate();
    if (wrap) Adjustment::WrapWithGroup(this, 6, "1OnRestoreDefaults()");
    {
        // Setting the range may move the value, and that is no edit by the user.
        Blocked b(m_vThreshold);
        m_vThreshold->setRange(0, 100);
    }
    if (m_vImage->pixmap() == nullptr || m_vImage->pixmap()->isNull()) {
        // Same size as the final picture; the label scales its contents, so the bitmap need not
        // match the label's size.
        QImage empty(256, 128, QImage::Format_ARGB32);
        GUI::PostFilter::DrawHistogram(empty, {}, 0, false, Qt::white, Qt::black);
        m_vImage->setPixmap(QPixmap::fromImage(empty));
    }
    connect(m_vThreshold, SIGNAL(finalizedValue(int)), this, SLOT(OnThresholdChanged(int)));
}

namespace {

// Runs after a histogram's composite has been rendered, on the thread that rendered it. StartBelow
// copies it when a count begins, so a later change affects later counts only.
std::function<void()>& renderedHook()
{
    static std::function<void()> hook;
    return hook;
}

// Climbs from the layer to the root and hides, on each level, the children listed before the one
// it came from. Example: the root lists X, G, Y and group G lists P, L, Q. For layer L this hides
// P and L inside G and then X in the root; Q, G and Y stay visible.
shared_ptr<DocumentData> DocumentBelow(const WorkSpace* workspace, const AdjustLayer* layer)
{
    // The histogram shows what lies below the adjustment layer: the document with the layer and
    // everything above it (in its group and in every enclosing group) hidden. A copy of the tree's
    // path only: the layers' pixels stay shared.
    if (!workspace || !layer || !workspace->Document()) return shared_ptr<DocumentData>();
    const shared_ptr<DocumentData>& current = workspace->Document();
    // The changes below go into this copy; the document shown to the user keeps its visibility
    // flags.
    shared_ptr<DocumentData> below(new DocumentData(*current));
    unsigned id = layer->Id();
    bool first = true;
    while (true) {
        const shared_ptr<LayerGroup>& parent = below->GetParentGroup(id);
        if (!parent) break;
        // The ids are gathered before anything is changed, because `parent` and its children
        // belong to the tree that is modified further down.
        std::vector<unsigned> hide;
        for (const auto& c : parent->GetChildren()) {
            if (!c) continue;
            if (c->Id() == id) {
                // Only the adjustment layer itself is hidden along with what precedes it. On the
                // outer levels `id` is an enclosing group, which has to stay visible for its
                // remaining layers to show.
                if (first) hide.push_back(id);
                break;
            }
            hide.push_back(c->Id());
        }
        // Taken while `parent` is still in use, before the root is made exclusive. Zero stands for
        // the root and ends the climb.
        const unsigned parentId = parent.get() == below->Root().get() ? 0u : parent->Id();
        below->rwRoot().ExclusiveData();
        for (unsigned h : hide) {
            shared_ptr<Layer>& l = below->rwRoot()->rwGetChild(h);
            if (!l) continue;
            // Every layer to be hidden is made exclusive before its flag changes, so that the flag
            // of the original layer is not touched.
            l.ExclusiveData();
            l->SetCommonVisible(false);
        }
        first = false;
        if (parentId == 0) break;
        id = parentId;
    }
    return below;
}

// The layers' copies at every level that the workspace's own render graph holds (sharing their
// pixels), for a render of the same layers on another thread; none without that graph.
std::vector<Detail::SourceCopy> ShownSourceCopies(const WorkSpace* workspace)
{
    // The cast gives null for another kind of graph and for no graph at all. `workspace` itself
    // must not be null; the callers have made sure of that through a successful DocumentBelow.
    if (const auto* shown = dynamic_cast<const Detail::cSceneGraph*>(workspace->Graph()))
        return shown->SourceCopies();
    return {};
}

// Renders `document` in a graph of its own and hands out one level of the composite. With `bound`
// 0 this is the full size, otherwise the smallest level whose longer side still reaches `bound`.
// Returns false without a document or if the level does not exist.
bool RenderComposite(const shared_ptr<DocumentData>& document, PixelPlane& out, int bound,
                     const std::vector<Detail::SourceCopy>& sources = {},
                     const std::function<void()>& rendered = {})
{
    if (!document) return false;
    // A local graph that shares no state with the one on screen, which allows the work to be done
    // on another thread.
    Detail::cSceneGraph graph;
    ActiveLayers none;
    graph.BuildTree(document, 0, none, 1);
    // The layers' copies at every level that the document's own graph already holds: the level
    // counted is rendered from those, not rebuilt from the full-size layers.
    graph.AdoptSourceCopies(sources);
    const auto& composite = graph.Composite();
    int level = 0;
    if (bound > 0)
        for (int i = composite.levelCount() - 1; i >= 1; --i) {
            const SizeT<int> size = composite.level(i).plane.size();
            if (std::max(size.width, size.height) >= bound) {
                level = i;
                break;
            }
        }
    // The level has to be set before Validate, which does the rendering.
    graph.SetSyncLevel(level);
    graph.Validate(false);
    if (composite.levelCount() <= level) return false;
    out = composite.level(level).plane;
    // Called after `out` has been filled, and not at all when the rendering failed.
    if (rendered) rendered();
    return true;
}

}  // namespace

// Renders on the calling thread and returns when the plane is ready. It adopts no copies from the
// workspace's graph, so the layers are processed from the document alone.
bool CompositeBelow(WorkSpace* workspace, const AdjustLayer* layer, PixelPlane& out, int bound)
{
    return RenderComposite(DocumentBelow(workspace, layer), out, bound);
}

// ---------------------------------------------------------------------------------------------
// The eye droppers' source, rendered on a worker thread

struct PanelDroppers::PendingSource {
    // Shared by the panel's droppers and the worker, and kept alive by whichever lets go last; the
    // panel may be closed while the worker still renders. The mutex guards the fields below, and
    // `plane` and `made` count once `done` is set.
    QMutex mutex;
    QWaitCondition finished;
    bool done = false;
    bool made = false;
    PixelPlane plane;
};

namespace {
// Declared ahead of its definition, which stands with the histogram hooks further down.
std::function<void()>& sourceHook();
}

void PanelDroppers::PrepareSource(WorkSpace* workspace, const AdjustLayer* layer)
{
    // The picker reads the plane in document coordinates: the full-size composite. It is
    // rendered on a worker, from the layers' copies the document's graph holds; the picker
    // asks for its colour (colorRequested) before it reads its source, and waits there.
    if (m_pending || m_sourceTaken) return;
    auto pending = std::make_shared<PendingSource>();
    m_pending = pending;
    // The direct connection matters: TakeSource runs inside the emit, so the source is set by the
    // time the tool goes on to read it. A queued call would come too late.
    QObject::connect(&m_tool, &DataView::EyeDropperTool::colorRequested, &m_tool, [this]() { TakeSource(); },
                     Qt::DirectConnection);
    // The tree is copied here and not in the worker, so later edits of the document do not disturb
    // the rendering.
    shared_ptr<DocumentData> below = DocumentBelow(workspace, layer);
    if (!below) {
        // No worker has been started, so the lock is not needed. `made` stays false and TakeSource
        // returns at once with no source.
        pending->done = true;
        return;
    }
    std::vector<Detail::SourceCopy> sources = ShownSourceCopies(workspace);
    // The worker owns what it captures: its share of the result, the copied tree and the layers'
    // copies. It refers neither to the panel nor to the workspace.
    QThreadPool::globalInstance()->start(
        [pending, below = std::move(below), sources = std::move(sources), hook = sourceHook()]() mutable {
            if (hook) hook();
            PixelPlane plane;
            bool made = false;
            // Running out of memory must still lead to `done` being set, or TakeSource would wait
            // without end.
            try {
                made = RenderComposite(below, plane, 0, sources);
            } catch (const std::bad_alloc&) {
                // No source: the picks pick nothing.
                plane = PixelPlane();
                made = false;
            }
            // The tree and the copies are released before the result is announced. When the
            // waiting thread goes on, the worker no longer shares the layers' pixels.
            below.reset();
            sources.clear();
            QMutexLocker lock(&pending->mutex);
            pending->plane = std::move(plane);
            pending->made = made;
            pending->done = true;
            pending->finished.wakeAll();
        });
}

// Waits for the worker if necessary, moves the plane into the panel and gives it to the tool. Once
// the result has been taken, further calls return the stored outcome without waiting; without a
// preceding PrepareSource the outcome is that no source was made.
bool PanelDroppers::TakeSource()
{
    if (!m_pending) return m_sourceMade;
    {
        // The inner scope is essential: the lock has to be released before m_pending is reset,
        // since that may destroy the mutex. Waiting in a loop covers wake-ups that come before
        // `done` is set.
        QMutexLocker lock(&m_pending->mutex);
        while (!m_pending->done) m_pending->finished.wait(&m_pending->mutex);
        m_sourceMade = m_pending->made;
        if (m_sourceMade) m_source = std::move(m_pending->plane);
    }
    m_pending.reset();
    m_sourceTaken = true;
    // The tool receives a pointer to a member, which stays valid as long as the tool, being a
    // member too.
    if (m_sourceMade) m_tool.SetDataSource(&m_source);
    return m_sourceMade;
}

// ---------------------------------------------------------------------------------------------
// Histograms counted off the interface thread

struct HistogramCount::State {
    // One count's state, shared by the HistogramCount, the worker and the call posted to the
    // receiver. The mutex guards all the fields. A non-empty `done` means that somebody still
    // waits for the result; emptying it cancels the delivery without stopping the worker.
    QMutex mutex;
    QWaitCondition finished;
    bool counted = false;
    QObject* receiver = nullptr;
    std::function<void(Statistics)> done;
    Statistics statistics;

    // Interface thread: the statistics go to `done` once (nothing when it was dropped).
    static void handOver(const std::shared_ptr<State>& state)
    {
        // The callback and the result are swapped out under the lock, but the call comes after it
        // is released. `done` may therefore ask Pending() or start a new count without locking the
        // same mutex twice.
        std::function<void(Statistics)> done;
        Statistics statistics;
        {
            QMutexLocker lock(&state->mutex);
            if (!state->counted || !state->done) return;
            std::swap(done, state->done);
            std::swap(statistics, state->statistics);
            state->receiver = nullptr;
        }
        done(std::move(statistics));
    }
};

namespace {

// Runs at the very start of the counting thread's work, before the source is asked for its plane.
std::function<void()>& countThreadHook()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

// The three setters replace hooks that are copied when work is started: work already under way
// keeps the hook it began with. There is no lock, so set them from the thread that starts the
// work.
void HistogramCount::SetThreadHook(std::function<void()> hook) { countThreadHook() = std::move(hook); }

namespace {

// Runs on the worker just before a composite is rendered, for the histograms as well as for the
// eye droppers' source.
std::function<void()>& sourceHook()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void HistogramCount::SetSourceHook(std::function<void()> hook) { sourceHook() = std::move(hook); }

void HistogramCount::SetRenderedHook(std::function<void()> hook) { renderedHook() = std::move(hook); }

// Cancels without waiting. The worker finishes on its own share of the state and finds no
// receiver. Taking the lock ensures that it is not in the middle of posting to a receiver that is
// about to go.
HistogramCount::~HistogramCount()
{
    if (!m_state) return;
    QMutexLocker lock(&m_state->mutex);
    m_state->receiver = nullptr;
    m_state->done = nullptr;
}

// Counts a plane that exists already: the source hands it out as it is and cannot fail, and the
// channels are the given ones whatever the plane holds.
void HistogramCount::Start(QObject* receiver, const PixelPlane& plane, const ChannelSet& channels,
                           std::function<void(Statistics)> done)
{
    Start(
        receiver, [plane](PixelPlane& out) {
            out = plane;
            return true;
        },
        [channels](const PixelPlane&) { return channels; }, std::move(done));
}

void HistogramCount::StartBelow(QObject* receiver, const WorkSpace* workspace, const AdjustLayer* layer, int bound,
                                std::function<ChannelSet(const PixelPlane&)> channels,
                                std::function<void(Statistics)> done)
{
    // The tree with the layers hidden is made here (it shares the pixels); the composite is
    // rendered on the counting thread, from the layers' copies that the document's graph holds
    // at every level it has shown (taken here, sharing their pixels).
    shared_ptr<DocumentData> below = DocumentBelow(workspace, layer);
    // Without a document nothing is started, `done` is not called, and an earlier count goes on as
    // before.
    if (!below) return;
    std::vector<Detail::SourceCopy> sources = ShownSourceCopies(workspace);
    Start(
        receiver,
        [below, bound, sources = std::move(sources), hook = sourceHook(),
         rendered = renderedHook()](PixelPlane& out) {
            if (hook) hook();
            return RenderComposite(below, out, bound, sources, rendered);
        },
        std::move(channels), std::move(done));
}

// The common core of the counts. `source` and `channelsOf` run on a pool thread, `done` on the
// receiver's thread or, through Finish(), on the caller's. Starting again replaces the count
// before it.
void HistogramCount::Start(QObject* receiver, std::function<bool(PixelPlane&)> source,
                           std::function<ChannelSet(const PixelPlane&)> channelsOf, std::function<void(Statistics)> done)
{
    // The earlier count is cancelled, not stopped: its worker ends normally and delivers nothing.
    if (m_state) {
        QMutexLocker lock(&m_state->mutex);
        m_state->receiver = nullptr;
        m_state->done = nullptr;
    }
    // A fresh state for each count; a late worker writes into its own old state and cannot mix its
    // numbers with the new ones.
    auto state = std::make_shared<State>();
    state->receiver = receiver;
    state->done = std::move(done);
    m_state = state;
    // Copied on the calling thread, so that the worker does not read the static while it may be
    // replaced.
    const std::function<void()> hook = countThreadHook();
    QThreadPool::globalInstance()->start([state, source = std::move(source), channelsOf = std::move(channelsOf),
                                          hook]() mutable {
        if (hook) hook();
        PixelPlane plane;
        // If the source fails the count is completed all the same, without data. `counted` still
        // gets set, so Finish() does not hang, and the callback has to cope with a result that
        // lacks its channels.
        const bool made = source(plane);
        // Drops what the source had captured, such as the copied document, as soon as the plane is
        // there.
        source = nullptr;
        HistogramData histogram;
        if (made) {
            histogram.Init(channelsOf(plane), false);
            histogram.Validate(plane, nullptr);
        }
        // The pixels are no longer needed either; their memory is given back before the result is
        // handed over.
        plane = PixelPlane();
        Statistics statistics;
        for (size_t i = 0; i < histogram.stats.size(); ++i) statistics.push_back(histogram.GetByIndex(int(i)));
        QMutexLocker lock(&state->mutex);
        state->statistics = std::move(statistics);
        // Set after the statistics are in place and under the same lock, so whoever sees `counted`
        // sees the complete numbers.
        state->counted = true;
        state->finished.wakeAll();
        // Under the lock: the receiver cannot go meanwhile without dropping the count first, and
        // a call posted to it is dropped with it.
        if (state->receiver)
            QMetaObject::invokeMethod(state->receiver, [state]() { State::handOver(state); }, Qt::QueuedConnection);
    });
}

// True from Start until the result has been delivered or dropped, hence also while it is counted
// and waits in the event queue.
bool HistogramCount::Pending() const
{
    if (!m_state) return false;
    QMutexLocker lock(&m_state->mutex);
    return bool(m_state->done);
}

// Makes sure the result has been delivered when the call returns, on the calling thread. The call
// that the worker posted comes later, finds `done` empty and does nothing.
void HistogramCount::Finish()
{
    if (!m_state) return;
    {
        QMutexLocker lock(&m_state->mutex);
        // Delivered or cancelled already: there is nothing to wait for.
        if (!m_state->done) return;
        while (!m_state->counted) m_state->finished.wait(&m_state->mutex);
    }
    // Outside the scope above on purpose: handOver locks the same mutex, which is not recursive.
    State::handOver(m_state);
}

// Starts the count for the picture. The callback captures `this`, which is sound because `m_count`
// belongs to the panel and cancels the delivery when the panel goes.
void Adj_ThresholdUI::AfterStart()
{
    if (!m_vImage || !m_workspace || !m_workspace->Document()) return;
    // The composite has the document's colour channels.
    const ColorSpace space = m_workspace->Document()->ChannelSet().filter(FilterColor).colorSpace();
    // Runs on the worker with the finished plane, so it derives the channels from that plane and
    // not from the document. UserType7 is added for RGB and CMYK because the callback shows that
    // channel for these spaces. A plane without colour channels falls back to its set for filter
    // 2.
    const auto channelsOf = [](const PixelPlane& plane) {
        ChannelSet channels = plane.channelSet(FilterColor);
        const ColorSpace cs = channels.colorSpace();
        if (cs == ColorSpaceRGB || cs == ColorSpaceCMYK) channels.addChannel(UserType7);
        if (channels.filter(FilterColor).isEmpty()) channels = plane.channelSet(2);
        return channels;
    };
    m_count.StartBelow(this, m_workspace, m_layer, kHistogramSourceSize, channelsOf,
                       [this, space](HistogramCount::Statistics statistics) {
        // The first statistic is the fallback for spaces not named below, and 0 stands in if the
        // count brought nothing.
        int shown = statistics.empty() ? 0 : int(statistics.front().id);
        if (space == ColorSpaceGray) shown = Gray;
        else if (space == ColorSpaceRGB || space == ColorSpaceCMYK) shown = UserType7;
        else if (space == ColorSpaceLab) shown = L;
        QImage image(256, 128, QImage::Format_ARGB32);
        GUI::PostFilter::DrawHistogram(image, statistics, shown, false, Qt::white, Qt::black);
        if (m_vImage) m_vImage->setPixmap(QPixmap::fromImage(image));
        // Moved last, as the drawing above still reads it.
        m_statistics = std::move(statistics);
    });
}

void Adj_ThresholdUI::Retranslate()
{
    if (m_vThreshold) m_vThreshold->setText(QCoreApplication::translate("Adj_ThresholdUIClass", "Threshold"));
}

void Adj_ThresholdUI::LoadFrom(const Adjustment& a)
{
    if (const auto* t = dynamic_cast<const Adjustment_Threshold*>(&a)) m_level = t->level;
}

bool Adj_ThresholdUI::SameAs(const Adjustment& a) const
{
    const auto* t = dynamic_cast<const Adjustment_Threshold*>(&a);
    return t && t->level == m_level;
}

void Adj_ThresholdUI::StoreInto(Adjustment& a) const
{
    if (auto* t = dynamic_cast<Adjustment_Threshold*>(&a)) t->level = m_level;
}

void Adj_ThresholdUI::ParamsToUI()
{
    if (!m_vThreshold) return;
    // Showing the level is no edit; without the block the row could report it back through
    // OnThresholdChanged.
    Blocked b(m_vThreshold);
    m_vThreshold->setValue(m_level);
}

bool Adj_ThresholdUI::ResetToDefaults()
{
    // 50, the middle of the row's range of 0..100, is the default.
    if (m_level == 50) return false;
    m_level = 50;
    return true;
}

void Adj_ThresholdUI::OnThresholdChanged(int value)
{
    if (value == m_level) return;
    m_level = value;
    emit DefferedUpdate();
}

// ---------------------------------------------------------------------------------------------
// Posterize

Adj_PosterizeUI::Adj_PosterizeUI(const AdjustLayer* layer) : AdjustmentPanel(layer, 7)
{
    setObjectName(QStringLiteral("Adj_PosterizeUIClass"));
}

// Builds two integer rows and listens both to the rows and to the spin boxes inside them. The
// ranges are set before connecting, with both emitters blocked.
void Adj_PosterizeUI::SetupUI(bool wrap)
{
    resize(200, 35);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QVBoxLayout* l = formLayout(this);
    m_vSample = new GUI::Param(this);
    m_vSample->setObjectName(QStringLiteral("vSample"));
    l->addWidget(m_vSample);
    m_vSimple = new GUI::Param(this);
    m_vSimple->setObjectName(QStringLiteral("vSimple"));
    l->addWidget(m_vSimple);
    Retranslate();
    if (wrap) Adjustment::WrapWithGroup(this, 7, "1OnRestoreDefaults()");
    {
        Blocked b(m_vSample), s(m_vSample->ui()->spinBox);
        m_vSample->setRange(1, 255);
    }
    {
        Blocked b(m_vSimple), s(m_vSimple->ui()->spinBox);
        m_vSimple->setRange(0, 8);
    }
    connect(m_vSample, SIGNAL(valueChanged(int)), this, SLOT(OnParameterChanged(int)));
    connect(m_vSimple, SIGNAL(valueChanged(int)), this, SLOT(OnParameterChanged(int)));
    // A row reports a step of its spin box only when the step moves its slider by a pixel; the
    // spin boxes' own reports make every step re-render (a step reported twice is written once).
    connect(m_vSample->ui()->spinBox, SIGNAL(valueChanged(int)), this, SLOT(OnParameterChanged(int)));
    connect(m_vSimple->ui()->spinBox, SIGNAL(valueChanged(int)), this, SLOT(OnParameterChanged(int)));
}

void Adj_PosterizeUI::Retranslate()
{
    setWindowTitle(QCoreApplication::translate("Adj_PosterizeUIClass", "Posterize"));
    if (m_vSample) m_vSample->setText(QCoreApplication::translate("Adj_PosterizeUIClass", "Sample"));
    if (m_vSimple) m_vSimple->setText(QCoreApplication::translate("Adj_PosterizeUIClass", "Simple"));
}

void Adj_PosterizeUI::LoadFrom(const Adjustment& a)
{
    if (const auto* p = dynamic_cast<const Adjustment_Posterize*>(&a)) {
        m_sample = p->sampleStep;
        m_simple = p->simplePasses;
    }
}

bool Adj_PosterizeUI::SameAs(const Adjustment& a) const
{
    const auto* p = dynamic_cast<const Adjustment_Posterize*>(&a);
    return p && p->sampleStep == m_sample && p->simplePasses == m_simple;
}

void Adj_PosterizeUI::StoreInto(Adjustment& a) const
{
    if (auto* p = dynamic_cast<Adjustment_Posterize*>(&a)) p->SetParams(m_sample, m_simple);
}

void Adj_PosterizeUI::ParamsToUI()
{
    if (!m_vSample) return;
    {
        // Row and spin box are connected to the slot separately, so both have to be silenced while
        // a value is shown. Blocking the row alone would still let the spin box report.
        Blocked b(m_vSample), s(m_vSample->ui()->spinBox);
        m_vSample->setValue(m_sample);
    }
    Blocked b(m_vSimple), s(m_vSimple->ui()->spinBox);
    m_vSimple->setValue(m_simple);
}

bool Adj_PosterizeUI::ResetToDefaults()
{
    // The defaults are 32 and 2; with both in place there is nothing to reset.
    if (m_sample == 32 && m_simple == 2) return false;
    m_sample = 32;
    m_simple = 2;
    return true;
}

// The sender tells which of the two parameters `value` belongs to; a row and its own spin box
// count as the same source.
void Adj_PosterizeUI::OnParameterChanged(int value)
{
    const QObject* from = sender();
    if (from == m_vSample || from == m_vSample->ui()->spinBox) m_sample = value;
    else if (from == m_vSimple || from == m_vSimple->ui()->spinBox) m_simple = value;
    // A step may arrive twice, from the row and from the spin box. The second update finds the
    // adjustment equal to the panel's values in OnLayerInvalidate and ends there, so no comparison
    // is needed here.
    emit DefferedUpdate();
}

// ---------------------------------------------------------------------------------------------
// Black and white

Adj_BlackAndWhiteUI::Adj_BlackAndWhiteUI(const AdjustLayer* layer) : AdjustmentPanel(layer, 8)
{
    setObjectName(QStringLiteral("Adj_BlackAndWhiteUIClass"));
}

// Places the grey mixer beside the hue and saturation field, with a further row below them. The
// first two report through one argumentless signal each, and the slot fetches their values.
void Adj_BlackAndWhiteUI::SetupUI(bool wrap)
{
    resize(478, 140);
    QVBoxLayout* l = formLayout(this);
    auto* h = new QHBoxLayout;
    h->setObjectName(QStringLiteral("horizontalLayout_2"));
    h->setSpacing(0);
    l->addLayout(h);
    m_vGrayMixer = new GUI::GrayMixer(this);
    m_vGrayMixer->setObjectName(QStringLiteral("vGrayMixer"));
    m_vGrayMixer->setMinimumHeight(115);
    h->addWidget(m_vGrayMixer);
    auto* v = new QVBoxLayout;
    v->setObjectName(QStringLiteral("verticalLayout_2"));
    v->setSpacing(0);
    v->setContentsMargins(5, 10, 5, 10);
    h->addLayout(v);
    m_vHueSat = new GUI::HueSaturationWidget(this);
    m_vHueSat->setObjectName(QStringLiteral("vHueSat"));
    m_vHueSat->setMinimumHeight(50);
    v->addWidget(m_vHueSat);
    m_paramColoration = new GUI::Param(this);
    m_paramColoration->setObjectName(QStringLiteral("paramColoration"));
    l->addWidget(m_paramColoration);
    Retranslate();
    if (wrap) Adjustment::WrapWithGroup(this, 8, "1OnRestoreDefaults()");
    connect(m_vGrayMixer, SIGNAL(changed()), this, SLOT(OnParameterChanged()));
    connect(m_vHueSat, SIGNAL(changed()), this, SLOT(OnParameterChanged()));
    {
        Blocked b(m_paramColoration);
        m_paramColoration->setRange(0, 80);
    }
    m_paramColoration->hide();
}

void Adj_BlackAndWhiteUI::Retranslate()
{
    if (m_paramColoration)
        m_paramColoration->setText(QCoreApplication::translate("Adj_BlackAndWhiteUIClass", "Coloration"));
}

void Adj_BlackAndWhiteUI::LoadFrom(const Adjustment& a)
{
    if (const auto* b = dynamic_cast<const Adjustment_BlackAndWhite*>(&a)) m_params = b->params;
}

bool Adj_BlackAndWhiteUI::SameAs(const Adjustment& a) const
{
    const auto* b = dynamic_cast<const Adjustment_BlackAndWhite*>(&a);
    return b && b->params == m_params;
}

void Adj_BlackAndWhiteUI::StoreInto(Adjustment& a) const
{
    if (auto* b = dynamic_cast<Adjustment_BlackAndWhite*>(&a)) b->params = m_params;
}

// Splits the parameters over the three widgets. All of them are blocked, since a report in between
// would make the slot read a widget back while others still show old values.
void Adj_BlackAndWhiteUI::ParamsToUI()
{
    if (!m_vGrayMixer) return;
    Blocked b1(m_vGrayMixer), b2(m_vHueSat), b3(m_paramColoration);
    GUI::GrayMixer::Params mix;
    // The mixer has six weights, in the same order as in the parameters.
    for (int i = 0; i < 6; ++i) mix.v[i] = m_params.grayMix[i];
    m_vGrayMixer->setParams(mix);
    GUI::HueSaturationWidget::Params hs;
    hs.hue = m_params.tintHue;
    hs.saturation = m_params.tintSaturation;
    m_vHueSat->setParams(hs);
    m_paramColoration->setValue(int(m_params.coloration));
}

bool Adj_BlackAndWhiteUI::ResetToDefaults()
{
    // Freshly constructed parameters are the default, so there is no separate list of default
    // values to maintain here.
    if (m_params == Adjustment_BlackAndWhite::sParams()) return false;
    m_params = Adjustment_BlackAndWhite::sParams();
    return true;
}

// Reads back just the widget that reported. The fields of the others keep their exact values and
// are not replaced by what those widgets display.
void Adj_BlackAndWhiteUI::OnParameterChanged()
{
    if (sender() == m_vGrayMixer) {
        GUI::GrayMixer::Params mix;
        m_vGrayMixer->getParams(mix);
        for (int i = 0; i < 6; ++i) m_params.grayMix[i] = mix.v[i];
    } else if (sender() == m_vHueSat) {
        GUI::HueSaturationWidget::Params hs;
        m_vHueSat->getParams(hs);
        m_params.tintHue = hs.hue;
        m_params.tintSaturation = hs.saturation;
    }
    emit DefferedUpdate();
}


// ---------------------------------------------------------------------------------------------
// Hue and saturation

namespace {

constexpr double kPi = 3.14159265358979323846;

// The pure hue colour of an angle in degrees on the 8-bit hue wheel (fractions truncated).
QColor hueWheel(double v)
{
    // On each stretch of 60 degrees one component rises or falls while the other two stay at 0 or
    // 255. Example: 90 degrees gives 255 * (1 - 30 / 60) = 127.5, truncated to 127, hence (127,
    // 255, 0). Angles are expected in 0..360; both ends are pure red.
    auto c = [](double x) { return int(x); };
    if (v <= 60) return QColor(255, c(v / 60 * 255), 0);
    if (v <= 120) return QColor(c(255 * (1 - (v - 60) / 60)), 255, 0);
    if (v <= 180) return QColor(0, 255, c((v - 120) / 60 * 255));
    if (v <= 240) return QColor(0, c(255 * (1 - (v - 180) / 60)), 255);
    if (v <= 300) return QColor(c((v - 240) / 60 * 255), 0, 255);
    return QColor(255, 0, c(255 * (1 - (v - 300) / 60)));
}

}  // namespace

Adj_HueSaturationUI::Adj_HueSaturationUI(const AdjustLayer* layer) : AdjustmentPanel(layer, 3)
{
    setObjectName(QStringLiteral("Adj_HueSaturationUIClass"));
}

// Builds the range combo, three rows for hue, saturation and lightness, and two colour strips with
// the range selector between them: the upper strip shows the original hues, the lower one what
// becomes of them.
void Adj_HueSaturationUI::SetupUI(bool wrap)
{
    resize(260, 160);
    setMinimumWidth(260);
    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("verticalLayout_3"));
    top->setSpacing(2);
    top->setContentsMargins(4, 4, 4, 4);
    auto* h = new QHBoxLayout;
    h->setObjectName(QStringLiteral("horizontalLayout_2"));
    h->setSpacing(5);
    top->addLayout(h);
    m_cbMode = new QComboBox(this);
    m_cbMode->setObjectName(QStringLiteral("cbMode"));
    h->addWidget(m_cbMode);
    h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* v = new QVBoxLayout;
    v->setObjectName(QStringLiteral("verticalLayout"));
    v->setSpacing(2);
    v->setContentsMargins(0, 0, 0, 0);
    top->addLayout(v);
    auto row = [&](const char* name) {
        auto* p = new GUI::Param(this);
        p->setObjectName(QString::fromLatin1(name));
        p->setMinimumHeight(30);
        v->addWidget(p);
        return p;
    };
    m_paramHue = row("paramHue");
    m_paramSaturation = row("paramSaturation");
    m_paramLightness = row("paramLightness");
    auto* v2 = new QVBoxLayout;
    v2->setObjectName(QStringLiteral("verticalLayout_2"));
    v2->setSpacing(2);
    v2->setContentsMargins(0, 1, 0, 0);
    top->addLayout(v2);
    auto label = [&](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumHeight(8);
        l->setTextFormat(Qt::RichText);
        l->setScaledContents(true);
        return l;
    };
    m_lblOriginColors = label("lblOriginColors");
    v2->addWidget(m_lblOriginColors);
    m_rangeSelector = new GUI::HueSaturationSlider(this);
    m_rangeSelector->setObjectName(QStringLiteral("rangeSelector"));
    m_rangeSelector->setMinimumHeight(8);
    v2->addWidget(m_rangeSelector);
    m_lblResultColors = label("lblResultColors");
    v2->addWidget(m_lblResultColors);
    if (wrap) Adjustment::WrapWithGroup(this, 3, "1OnRestoreDefaults()");

    {
        Blocked b(m_cbMode);
        m_cbMode->clear();
        m_cbMode->setIconSize(QSize(0, 0));
        // The item data is the index into `m_params.ranges`: 0 for the master range, 1 to 6 for
        // the single hues. The texts are left empty for Retranslate, which therefore has to run
        // after this loop.
        for (int i = 0; i < 7; ++i) m_cbMode->addItem(QString(), QVariant(i));
    }
    Retranslate();
    for (QLabel* l : {m_lblOriginColors, m_lblResultColors}) {
        l->setMinimumWidth(150);
        l->setMaximumHeight(8);
    }
    // Red stands at both ends, because -180 and 180 degrees are the same hue. The seven stops lie
    // 60 degrees apart and agree with hueWheel(value + 180).
    const QColor wheel[7] = {QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 255, 0), QColor(0, 255, 255),
                             QColor(0, 0, 255), QColor(255, 0, 255), QColor(255, 0, 0)};
    {
        Blocked b1(m_paramHue), b2(m_paramSaturation), b3(m_paramLightness);
        m_paramHue->setRange(-180, 180);
        m_paramHue->setColors(wheel, 7);
        m_paramSaturation->setRange(-100, 100);
        m_paramSaturation->set2Colors(QColor(Qt::darkGray), QColor(255, 0, 0));
        m_paramLightness->setRange(-100, 100);
        m_paramLightness->set2Colors(Qt::black, Qt::white);
    }
    // One column for each of the 1025 entries that UpdateColorsImage reads later, so both strips
    // line up. Dividing by 1025 keeps the hue below 1. Both labels start out with the same
    // picture.
    QImage spectrum(1025, 8, QImage::Format_ARGB32);
    for (int x = 0; x <= 1024; ++x) {
        const QColor c = QColor::fromHslF(double(x) / 1025.0, 1.0, 0.5);
        for (int y = 0; y < 8; ++y) spectrum.setPixelColor(x, y, c);
    }
    m_lblOriginColors->setPixmap(QPixmap::fromImage(spectrum));
    m_lblResultColors->setPixmap(QPixmap::fromImage(spectrum));
    connect(m_cbMode, SIGNAL(currentIndexChanged(int)), this, SLOT(OnComboBoxChanged(int)));
    for (GUI::Param* p : {m_paramHue, m_paramSaturation, m_paramLightness})
        connect(p, SIGNAL(valueChanged(int)), this, SLOT(OnParamChanged(int)));
    // Queued, so the slot runs after the slider has finished handling its own event.
    connect(m_rangeSelector, SIGNAL(defferedValueChanged()), this, SLOT(OnRangeChanged()), Qt::QueuedConnection);
}

void Adj_HueSaturationUI::Retranslate()
{
    // The combo stands for the whole interface: if it does not exist, the rows do not either.
    if (!m_cbMode) return;
    auto tr = [](const char* s) { return QCoreApplication::translate("Adj_HueSaturation", s); };
    const char* names[7] = {"Master", "Reds", "Yellows", "Greens", "Cyans", "Blues", "Magentas"};
    {
        Blocked b(m_cbMode);
        for (int i = 0; i < 7 && i < m_cbMode->count(); ++i) m_cbMode->setItemText(i, tr(names[i]));
    }
    m_paramHue->setText(tr("Hue"));
    m_paramSaturation->setText(tr("Saturation"));
    m_paramLightness->setText(tr("Lighness"));
}

void Adj_HueSaturationUI::LoadFrom(const Adjustment& a)
{
    if (const auto* h = dynamic_cast<const Adjustment_HueSaturation*>(&a)) m_params = h->params;
}

bool Adj_HueSaturationUI::SameAs(const Adjustment& a) const
{
    const auto* h = dynamic_cast<const Adjustment_HueSaturation*>(&a);
    return h && h->params == m_params;
}

void Adj_HueSaturationUI::StoreInto(Adjustment& a) const
{
    if (auto* h = dynamic_cast<Adjustment_HueSaturation*>(&a)) h->params = m_params;
}

// Opens the panel on the first range that has a shift, so that existing settings are visible at
// once. If only the reds (1) were changed it shows them; with no shift at all it stays on the
// master range.
void Adj_HueSaturationUI::AfterStart()
{
    m_currentRange = 0;
    for (int r = 0; r < 7; ++r) {
        const Adjustment_HueSaturation::sRange& g = m_params.ranges[r];
        // The tolerance ignores tiny remainders of float arithmetic, which would show as 0 in the
        // rows.
        if (std::fabs(g.hue) > 1e-6f || std::fabs(g.saturation) > 1e-6f || std::fabs(g.lightness) > 1e-6f) {
            m_currentRange = r;
            break;
        }
    }
    ParamsToUI();
}

// Shows the current range in the units of the rows: radians become degrees and fractions become
// percent. A hue of 0.5236 shows as 30, a saturation of 0.25 as 25. The rounding stays in the
// display, since the blocked rows do not report back.
void Adj_HueSaturationUI::ParamsToUI()
{
    if (!m_cbMode) return;
    const Adjustment_HueSaturation::sRange& g = m_params.ranges[m_currentRange];
    {
        Blocked b1(m_paramHue), b2(m_paramSaturation), b3(m_paramLightness);
        m_paramHue->setValue(int(std::lround(g.hue * 180.0 / kPi)));
        m_paramSaturation->setValue(int(std::lround(g.saturation * 100.0)));
        m_paramLightness->setValue(int(std::lround(g.lightness * 100.0)));
    }
    {
        Blocked b(m_rangeSelector);
        if (m_currentRange > 0) {
            std::array<float, 4> s;
            // Maps an angle from -pi..pi to the selector's 0..1: -pi gives 0, 0 gives 0.5 and pi /
            // 2 gives 0.75. OnRangeChanged is the exact reverse.
            for (int k = 0; k < 4; ++k)
                s[size_t(k)] = std::clamp(float(g.positions[k] / (2.0 * kPi) + 0.5), 0.0f, 1.0f);
            m_rangeSelector->setPositions(s);
            m_rangeSelector->turnOn();
        } else {
            // The master range covers all hues and has no limits to drag.
            m_rangeSelector->turnOff();
        }
    }
    Blocked b(m_cbMode);
    m_cbMode->setCurrentIndex(m_cbMode->findData(m_currentRange));
}

bool Adj_HueSaturationUI::ResetToDefaults()
{
    if (m_params == Adjustment_HueSaturation::sParams()) return false;
    m_params = Adjustment_HueSaturation::sParams();
    return true;
}

// Changes what is shown and nothing in the parameters, so no update is emitted.
void Adj_HueSaturationUI::OnComboBoxChanged(int index)
{
    const int r = m_cbMode->itemData(index).toInt();
    if (r < 0 || r > 6) return;
    m_currentRange = r;
    ParamsToUI();
}

void Adj_HueSaturationUI::OnParamChanged(int value)
{
    Adjustment_HueSaturation::sRange& g = m_params.ranges[m_currentRange];
    if (sender() == m_paramHue) {
        // The saturation row runs towards the colour that the hue row shows at the same place: a
        // value of 60 gives hueWheel(240), pure blue.
        m_paramSaturation->set2Colors(QColor(Qt::darkGray), hueWheel(value + 180.0));
        const float hue = std::clamp(float(value * kPi / 180.0), float(-kPi), float(kPi));
        // A report that leads to the stored value again causes no update.
        if (std::fabs(hue - g.hue) > 1e-6f) {
            g.hue = hue;
            emit DefferedUpdate();
        }
    } else if (sender() == m_paramSaturation || sender() == m_paramLightness) {
        // Both rows work in percent and differ just in the field they write, so a reference to
        // that field covers both.
        float& field = sender() == m_paramSaturation ? g.saturation : g.lightness;
        const float v = std::clamp(float(value) / 100.0f, -1.0f, 1.0f);
        if (std::fabs(v - field) > 1e-6f) {
            field = v;
            emit DefferedUpdate();
        }
    }
}

void Adj_HueSaturationUI::OnRangeChanged()
{
    // The report is queued, so the combo may have moved to the master range before it arrives.
    if (m_currentRange == 0) return;
    const std::array<float, 4>& s = m_rangeSelector->positions();
    // From 0..1 back to radians: 0.75 gives (1.5 - 1) * pi = pi / 2.
    for (int k = 0; k < 4; ++k) m_params.ranges[m_currentRange].positions[k] = float((2.0 * s[size_t(k)] - 1.0) * kPi);
    emit DefferedUpdate();
}

// Recomputes the table of hue shifts and the lower strip. The table is kept in `m_buffers` under a
// name, together with the parameters it was made from, and is reused while these are the same.
void Adj_HueSaturationUI::AfterInvalidate()
{
    SmartPtr<Adjustment_HueSaturation::sPrecalcParams> t =
        m_buffers.Get<Adjustment_HueSaturation::sPrecalcParams>(QStringLiteral("HueSaturation"));
    if (t->params != m_params) {
        // Set before Create, which derives the table from the parameters stored in it.
        t->params = m_params;
        Create(*t);
        UpdateColorsImage();
    }
}

// Draws the lower strip from the table that AfterInvalidate has just brought up to date; it is
// fetched again by the same name.
void Adj_HueSaturationUI::UpdateColorsImage()
{
    SmartPtr<Adjustment_HueSaturation::sPrecalcParams> t =
        m_buffers.Get<Adjustment_HueSaturation::sPrecalcParams>(QStringLiteral("HueSaturation"));
    QImage img(1025, 8, QImage::Format_ARGB32);
    for (int i = 0; i <= 1024; ++i) {
        const Adjustment_HueSaturation::sDelta& d = t->deltas[size_t(i)];
        // The shift is turned from radians into a fraction of the wheel and added to the column's
        // own hue. Example: column 1000 lies at 0.977; a shift of pi / 2 adds 0.25, and 1.227
        // wraps round to 0.227.
        double f = d.dHue / (2.0 * kPi) + i / 1024.0;
        if (f > 1) f -= 1;
        if (f < 0) f += 1;
        // The strip starts from full saturation, so a positive shift is cut off at 1 and only a
        // reduction becomes visible. Lightness moves from 0.5 towards black at -1 and white at 1.
        const double sat = std::clamp(1.0 + 0.70710677 * d.dSaturation, 0.0, 1.0);
        const double light = std::clamp(0.5 + 0.5 * d.dLightness, 0.0, 1.0);
        const QColor c = QColor::fromHslF(std::clamp(f, 0.0, 1.0), sat, light);
        for (int y = 0; y < 8; ++y) img.setPixelColor(i, y, c);
    }
    m_lblResultColors->setPixmap(QPixmap::fromImage(img));
}

// ---------------------------------------------------------------------------------------------
// Histogram pictures

QImage HistogramDraw(const HistogramData::Statistic& statistic, QSize size, QColor colour)
{
    // Draws one bar for each column, scaled to the largest value to be shown. A negative size asks
    // for the natural one: 256 bins give 256 x 129 pixels.
    const int n = int(statistic.bins.size());
    if (size.width() < 0 || size.height() < 0) size = QSize(n, n / 2 + 1);
    QImage image(size, QImage::Format_ARGB32);
    if (size.width() < 1 || size.height() < 1 || n == 0) return image;
    image.fill(Qt::white);
    QPainter p(&image);
    // Moves the origin to the lower edge and turns the y axis upwards, so that the bars can be
    // drawn from 0 to their height.
    p.translate(0, size.height());
    p.scale(1, -1);
    p.setPen(colour);
    HistogramData::Statistic resampled;
    // Afterwards there is one bin per pixel column, whatever the number of bins was.
    statistic.GetResampled(resampled, size.width());
    const int64_t m = resampled.MaxShow();
    // An empty histogram gives a white picture, and the division below is spared a zero.
    if (m < 1) return image;
    const int64_t H = size.height();
    for (int x = 0; x < size.width() && x < int(resampled.bins.size()); ++x) {
        // Negative bins count as 0, and bins above the displayed maximum are cut off at full
        // height.
        const int64_t b = std::min<int64_t>(std::max<int32_t>(resampled.bins[size_t(x)], 0), m);
        // 64-bit: a bin of many millions of samples times the height stays exact.
        const int64_t h = (b * H + m - 1) / m;
        // The height is rounded up, so that a bin with a single sample still shows. With a maximum
        // of 1000 and a height of 128, a bin of 1 gives (128 + 999) / 1000 = 1 and a bin of 500
        // gives 64.
        p.drawLine(x, 0, x, int(h));
    }
    return image;
}

// ---------------------------------------------------------------------------------------------
// Levels

Adj_LevelsUI::Adj_LevelsUI(const AdjustLayer* layer) : AdjustmentPanel(layer, 0)
{
    setObjectName(QStringLiteral("Adj_LevelsUIClass"));
}


Adj_LevelsUI::~Adj_LevelsUI()
{
    // The image window may still use the tool inside `m_droppers`; it has to get its old tool back
    // before that member is destroyed.
    m_droppers.SwitchOff(this, m_layer != nullptr);
    // Gives back what SetupPresets acquired; a panel that was not started has acquired nothing.
    if (m_presets) LevelsPresets::Release(m_presets);
}

// Adds the preset row on top of the finished layout and connects the generic PresetSelection with
// the levels through hooks. The hooks translate between the preset store and `m_params` and emit
// the update themselves where they change the parameters.
void Adj_LevelsUI::SetupPresets()
{
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(5);
    label = new QLabel(QCoreApplication::translate("Adj_LevelsUIClass", "Preset"), this);
    label->setObjectName(QStringLiteral("label"));
    row->addWidget(label);
    cbPresets = new QComboBox(this);
    cbPresets->setObjectName(QStringLiteral("cbPresets"));
    cbPresets->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    row->addWidget(cbPresets);
    bnCustomAction = new QToolButton(this);
    bnCustomAction->setObjectName(QStringLiteral("bnCustomAction"));
    row->addWidget(bnCustomAction);
    // Relies on SetupUI having installed a box layout before; index 0 puts the row above
    // everything else.
    static_cast<QBoxLayout*>(layout())->insertLayout(0, row);
    m_presets = LevelsPresets::Acquire();
    PresetSelection::Hooks h;
    h.list = [this]() {
        std::vector<std::pair<QString, int>> v;
        for (const auto& entry : m_presets->presets) v.push_back({entry.first, int(entry.second->colorSpace)});
        return v;
    };
    h.colorSpaceOf = [this](const QString& name) {
        const auto it = m_presets->presets.find(name);
        // -1 marks a name that is not in the store.
        return it == m_presets->presets.end() ? -1 : int(it->second->colorSpace);
    };
    h.apply = [this](const QString& name) {
        const auto it = m_presets->presets.find(name);
        if (it == m_presets->presets.end()) return;
        // Replaces the whole map: channels the preset does not mention go back to identity.
        m_params = it->second->channels;
        // Moves to the first channel that the preset really changes, so that its effect is visible
        // in the controls; failing that, to its first channel. An empty preset leaves the current
        // channel as it is.
        const auto changed = std::find_if(m_params.begin(), m_params.end(),
                                          [](const auto& e) { return !e.second.IsIdentity(); });
        if (changed != m_params.end()) m_currentChannel = changed->first;
        else if (!m_params.empty()) m_currentChannel = m_params.begin()->first;
        UpdateHistogram();
        ParamsToUI();
        emit DefferedUpdate();
    };
    h.clear = [this]() {
        // An empty map means identity for every channel, so clearing is the complete reset.
        m_params.clear();
        ParamsToUI();
        emit DefferedUpdate();
    };
    h.storeCurrent = [this](const QString& name) {
        ChannelSet colours = WorkingColours();
        // Levels presets of a CMYK document leave the black channel out.
        if (colours.incompleteColorSpace() == ColorSpaceCMYK) colours.removeChannel(Black);
        // Works on a copy: normalising and removing entries must not alter the panel's own
        // parameters.
        auto channels = m_params;
        NormalizeLevelsParams(colours, channels);
        // Channels without effect are not stored. erase() returns the next element, so the loop
        // advances by itself in that case.
        for (auto it = channels.begin(); it != channels.end();) {
            if (it->second.IsIdentity()) it = channels.erase(it);
            else ++it;
        }
        // If nothing but identity is left, no preset is made and the caller is told so.
        if (channels.empty()) return false;
        LevelsPresets::PresetPtr preset(new LevelsPresets::Preset);
        preset->colorSpace = int(colours.incompleteColorSpace());
        preset->channels = channels;
        m_presets->Add(name, preset);
        return true;
    };
    h.remove = [this](const QString& name) { m_presets->Remove(name); };
    h.genName = [this]() { return m_presets->GenPresetName(); };
    m_presetRow = new PresetSelection(cbPresets, bnCustomAction, this, m_presets.get(),
                                      int(WorkingColours().incompleteColorSpace()), false, h);
}

// The colour channels being worked on; an empty set without a workspace.
ChannelSet Adj_LevelsUI::WorkingColours() const
{
    return m_workspace ? m_workspace->WorkingChannels().filter(FilterColor) : ChannelSet();
}

namespace AdjustmentPanelsLocal {

// The panel keeps levels as 0..1 and shows them as 0..255.
QSpinBox* levelBox(QWidget* parent, const char* name)
{
    auto* b = new QSpinBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setRange(0, 255);
    return b;
}

// The short fixed rule stands before a heading; the other kind takes up the rest of the row.
QFrame* rule(QWidget* parent, const char* name, bool fixed)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    if (fixed) f->setFixedWidth(15);
    return f;
}

}  // namespace AdjustmentPanelsLocal


// Builds the widgets from top to bottom, names them, fills the channel combo and connects the
// signals at the end. The preset row is added last, since it needs the finished layout; the slots
// allow for `m_presetRow` being null until then.
void Adj_LevelsUI::SetupUI(bool wrap)
{
    resize(272, 333);
    auto* l = new QVBoxLayout(this);
    l->setObjectName(QStringLiteral("verticalLayout_2"));
    l->setSpacing(2);
    l->setContentsMargins(2, 2, 2, 2);
    auto* title = new QHBoxLayout();
    title->setObjectName(QStringLiteral("horizontalLayout_9"));
    title->setSpacing(5);
    title->addWidget(AdjustmentPanelsLocal::rule(this, "line_2", true));
    label_2 = new QLabel(this);
    label_2->setObjectName(QStringLiteral("label_2"));
    title->addWidget(label_2);
    title->addWidget(AdjustmentPanelsLocal::rule(this, "line", false));
    l->addLayout(title);

    // The input block: channel row, histogram, input slider and its numbers.
    auto* input = new QVBoxLayout();
    input->setObjectName(QStringLiteral("verticalLayout"));
    input->setSpacing(2);
    auto* channelRow = new QHBoxLayout();
    channelRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    label_3 = new QLabel(this);
    label_3->setObjectName(QStringLiteral("label_3"));
    channelRow->addWidget(label_3);
    cbChannel = new QComboBox(this);
    cbChannel->setObjectName(QStringLiteral("cbChannel"));
    channelRow->addWidget(cbChannel);
    channelRow->addStretch(1);
    input->addLayout(channelRow);
    auto* histogramRow = new QHBoxLayout();
    histogramRow->setObjectName(QStringLiteral("horizontalLayout"));
    lblHistView = new QLabel(this);
    lblHistView->setObjectName(QStringLiteral("lblHistView"));
    lblHistView->setFrameShape(QFrame::Panel);
    lblHistView->setMinimumSize(3, 130);
    // The histogram picture is drawn for the exact size of this label, so the panel has to hear of
    // its resizing.
    lblHistView->installEventFilter(this);
    histogramRow->addWidget(lblHistView);
    input->addLayout(histogramRow);
    sliderIn = new GUI::RangeGradientSlider(this);
    sliderIn->setObjectName(QStringLiteral("sliderIn"));
    sliderIn->setMinimumHeight(10);
    input->addWidget(sliderIn);
    auto* inRow = new QHBoxLayout();
    inRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    srcDark = AdjustmentPanelsLocal::levelBox(this, "srcDark");
    inRow->addWidget(srcDark);
    inRow->addStretch(1);
    srcGamma = new QDoubleSpinBox(this);
    srcGamma->setObjectName(QStringLiteral("srcGamma"));
    srcGamma->setDecimals(2);
    srcGamma->setSingleStep(0.01);
    // Typed values have an upper limit of their own, MaxTypedGamma, separate from the MaxGamma
    // used when the handle is dragged.
    srcGamma->setRange(double(LevelsParam::MinGamma), double(LevelsParam::MaxTypedGamma));
    inRow->addWidget(srcGamma);
    inRow->addStretch(1);
    srcLight = AdjustmentPanelsLocal::levelBox(this, "srcLight");
    inRow->addWidget(srcLight);
    input->addLayout(inRow);
    l->addLayout(input);

    auto* outTitle = new QHBoxLayout();
    outTitle->setObjectName(QStringLiteral("horizontalLayout_10"));
    outTitle->setSpacing(5);
    outTitle->addWidget(AdjustmentPanelsLocal::rule(this, "line_4", true));
    label_4 = new QLabel(this);
    label_4->setObjectName(QStringLiteral("label_4"));
    outTitle->addWidget(label_4);
    outTitle->addWidget(AdjustmentPanelsLocal::rule(this, "line_3", false));
    l->addLayout(outTitle);
    // The output block: output slider and its numbers.
    auto* output = new QVBoxLayout();
    output->setObjectName(QStringLiteral("verticalLayout_3"));
    output->setSpacing(2);
    sliderOut = new GUI::RangeGradientSlider(this);
    sliderOut->setObjectName(QStringLiteral("sliderOut"));
    sliderOut->setMinimumHeight(10);
    output->addWidget(sliderOut);
    auto* outRow = new QHBoxLayout();
    outRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    dstDark = AdjustmentPanelsLocal::levelBox(this, "dstDark");
    outRow->addWidget(dstDark);
    outRow->addStretch(1);
    dstLight = AdjustmentPanelsLocal::levelBox(this, "dstLight");
    outRow->addWidget(dstLight);
    output->addLayout(outRow);
    l->addLayout(output);
    l->addWidget(AdjustmentPanelsLocal::rule(this, "line_5", false));
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_7"));
    buttons->setSpacing(6);
    btnBlackPoint = AdjustmentPanelsDroppers::dropperButton(this, "btnBlackPoint");
    btnGrayPoint = AdjustmentPanelsDroppers::dropperButton(this, "btnGrayPoint");
    btnWhitePoint = AdjustmentPanelsDroppers::dropperButton(this, "btnWhitePoint");
    for (QToolButton* b : {btnBlackPoint, btnGrayPoint, btnWhitePoint}) buttons->addWidget(b);
    AdjustmentPanelsDroppers::dropperIcons(btnBlackPoint, btnGrayPoint, btnWhitePoint);
    buttons->addStretch(1);
    btnAuto = new QPushButton(this);
    btnAuto->setObjectName(QStringLiteral("btnAuto"));
    buttons->addWidget(btnAuto);
    btnAutoOptions = new QPushButton(this);
    btnAutoOptions->setObjectName(QStringLiteral("btnAutoOptions"));
    buttons->addWidget(btnAutoOptions);
    l->addLayout(buttons);
    Retranslate();

    const ChannelSet colours = WorkingColours();
    const ColorSpace space = colours.colorSpace();
    {
        Blocked b(cbChannel);
        // These spaces get a composite item with data 0, which is ChannelNone, and start on it. In
        // other spaces the first colour channel is the starting point.
        if (space == ColorSpaceRGB || space == ColorSpaceCMYK) {
            m_currentChannel = ChannelNone;
            cbChannel->addItem(space == ColorSpaceRGB ? QStringLiteral("RGB") : QStringLiteral("CMYK"), 0);
        } else if (!colours.isEmpty()) {
            m_currentChannel = *colours.begin();
        }
        for (Channel c : colours) cbChannel->addItem(channelItemText(c), int(c));
    }
    connect(cbChannel, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChannelsChanged(int)));
    // editingFinished and not valueChanged: a number being typed takes effect when it is complete.
    // The setValue calls in RefreshSpinboxes do not emit it.
    for (QAbstractSpinBox* b : std::initializer_list<QAbstractSpinBox*>{srcDark, srcLight, dstDark, dstLight, srcGamma})
        connect(b, SIGNAL(editingFinished()), this, SLOT(OnParameterChanged()));
    // Creates the three handles that the rest of the class addresses by index: 0 dark, 1 gamma, 2
    // light. Their colours can be set afterwards.
    sliderIn->setPointList({0.0f, 0.0f, 0.0f});
    sliderIn->setColors(0, Qt::black, Qt::white);
    sliderIn->setColors(1, Qt::gray, Qt::black);
    sliderIn->setColors(2, Qt::white, Qt::black);
    sliderOut->setPointList({0.0f, 0.0f});
    sliderOut->setColors(0, Qt::black, Qt::white);
    sliderOut->setColors(1, Qt::white, Qt::black);
    // The output handles may pass each other, which allows an inverted output range; the input
    // handles are kept in order.
    sliderOut->setCanOverlap(true);
    connect(sliderIn, SIGNAL(valueChanged(int,float)), this, SLOT(OnSliderChanged(int,float)));
    connect(sliderOut, SIGNAL(valueChanged(int,float)), this, SLOT(OnSliderChanged(int,float)));
    connect(btnAuto, SIGNAL(clicked()), this, SLOT(OnAutoBtns()));
    connect(btnAutoOptions, SIGNAL(clicked()), this, SLOT(OnAutoBtns()));
    connect(btnWhitePoint, SIGNAL(clicked()), this, SLOT(OnEyeDropperBtns()));
    connect(btnBlackPoint, SIGNAL(clicked()), this, SLOT(OnEyeDropperBtns()));
    if (AdjustmentPanelsDroppers::rgbOrCmyk(colours)) connect(btnGrayPoint, SIGNAL(clicked()), this, SLOT(OnEyeDropperBtns()));
    else btnGrayPoint->setEnabled(false);
    connect(&m_droppers.Tool(), &DataView::EyeDropperTool::mousePress, this,
            [this](DataStorage::ColorExchange c, IPoint) { OnGetColor(c); });
    SetupPresets();
    if (wrap) Adjustment::WrapWithGroup(this, 0, "1OnRestoreDefaults()");
}

void Adj_LevelsUI::Retranslate()
{
    if (m_presetRow) m_presetRow->Retranslate();
    auto tr = [](const char* s) { return QCoreApplication::translate("Adj_LevelsUIClass", s); };
    setWindowTitle(tr("Levels"));
    if (label) label->setText(tr("Preset"));
    if (label_2) label_2->setText(tr("Input levels"));
    if (label_3) label_3->setText(tr("Channel"));
    if (label_4) label_4->setText(tr("Output levels"));
    if (btnAuto) btnAuto->setText(tr("Auto"));
    if (btnAutoOptions) btnAutoOptions->setText(tr("Options..."));
    nameChannelItems(cbChannel);
}

// Chooses the first channel with an effect, and otherwise the first one in the map. With an empty
// map the channel that SetupUI chose remains.
void Adj_LevelsUI::LoadFrom(const Adjustment& a)
{
    const auto* levels = dynamic_cast<const Adjustment_Levels*>(&a);
    if (!levels) return;
    m_params = levels->params;
    for (const auto& [c, p] : m_params)
        if (!p.IsIdentity()) {
            m_currentChannel = c;
            return;
        }
    if (!m_params.empty()) m_currentChannel = m_params.begin()->first;
}

bool Adj_LevelsUI::SameAs(const Adjustment& a) const
{
    const auto* levels = dynamic_cast<const Adjustment_Levels*>(&a);
    // Compared through the helper: StoreInto normalises the stored map while the panel's own map
    // stays as the user's actions left it, so the two may list their channels differently.
    return levels && EqualLevelsParams(levels->params, m_params);
}

void Adj_LevelsUI::StoreInto(Adjustment& a) const
{
    auto* levels = dynamic_cast<Adjustment_Levels*>(&a);
    if (!levels) return;
    levels->params = m_params;
    // Normalised after copying, on the adjustment's side alone.
    NormalizeLevelsParams(WorkingColours(), levels->params);
}

void Adj_LevelsUI::RefreshSpinboxes()
{
    const auto it = m_params.find(m_currentChannel);
    // Looked up with find and not with operator[], which would insert an entry. Just showing a
    // channel must leave the map as it is, since an empty map stands for the defaults.
    const LevelsParam p = it == m_params.end() ? LevelsParam() : it->second;
    Blocked a(srcDark), b(srcLight), c(dstDark), d(dstLight), e(srcGamma);
    // Rounded to the nearest level: 0.5 * 255 = 127.5 shows as 128. The exact value stays in the
    // parameters.
    auto level = [](float v) { return int(std::lround(double(v) * 255.0)); };
    srcDark->setValue(level(p.SrcDark));
    srcLight->setValue(level(p.SrcLight));
    dstDark->setValue(level(p.DstDark));
    dstLight->setValue(level(p.DstLight));
    srcGamma->setValue(double(p.Gamma));
}

void Adj_LevelsUI::ParamsToUI()
{
    if (!sliderIn) return;
    RefreshSpinboxes();
    const auto it = m_params.find(m_currentChannel);
    const LevelsParam p = it == m_params.end() ? LevelsParam() : it->second;
    {
        Blocked b(cbChannel);
        const int index = cbChannel->findData(int(m_currentChannel));
        // A channel that the combo does not offer shows the first item.
        cbChannel->setCurrentIndex(index < 0 ? 0 : index);
    }
    {
        Blocked b(sliderIn);
        // The handles are set one after the other, and a new position may lie beyond the old one
        // of a neighbour. Overlap is allowed for that moment, so that the order of the calls does
        // not matter.
        sliderIn->setCanOverlap(true);
        sliderIn->updSlider(0, p.SrcDark, false);
        sliderIn->updSlider(2, p.SrcLight, false);
        // The gamma handle stands where the output reaches one half: at 0.5 to the power of gamma
        // within the input range. Dark 0.2, light 0.8 and gamma 2 give 0.2 + 0.6 * 0.25 = 0.35.
        sliderIn->updSlider(1, float(p.SrcDark + (p.SrcLight - p.SrcDark) * std::pow(0.5, double(p.Gamma))), false);
        sliderIn->setCanOverlap(false);
    }
    {
        Blocked b(sliderOut);
        sliderOut->updSlider(0, p.DstDark, false);
        sliderOut->updSlider(1, p.DstLight, false);
    }
}

void Adj_LevelsUI::OnChannelsChanged(int index)
{
    // The histogram belongs to the channel and changes with it; the parameters stay as they are,
    // hence no update.
    m_currentChannel = Channel(cbChannel->itemData(index).toInt());
    UpdateHistogram();
    ParamsToUI();
}

void Adj_LevelsUI::OnSliderChanged(int handle, float position)
{
    // Here an entry is created on purpose, with identity values, because the channel is being
    // edited.
    LevelsParam& p = m_params[m_currentChannel];
    // Keeps gamma when an end of the input range moves: the middle handle follows in proportion.
    // It is blocked, or its report would compute a new gamma from the position.
    auto moveGrey = [&]() {
        Blocked b(sliderIn);
        sliderIn->updSlider(1, float(sliderIn->getPos(0) + (sliderIn->getPos(2) - sliderIn->getPos(0)) *
                                                               std::pow(0.5, double(p.Gamma))),
                            false);
    };
    if (sender() == sliderIn) {
        if (handle == 2) {
            // Keeps 0.01 between dark and light, so that the division in the gamma branch has a
            // range to divide by. With dark at 0.40, a drag to 0.405 stores nothing here and moves
            // the handle to 0.415.
            if (position - p.SrcDark < 0.01f) {
                sliderIn->updSlider(2, position + 0.01f, false);
                return;
            }
            p.SrcLight = position;
            moveGrey();
        } else if (handle == 1) {
            // The reverse of the placing in ParamsToUI: the handle's share t of the input range
            // gives gamma = -log2(t). A quarter gives 2, one half gives 1. At the dark end the
            // logarithm has no finite value, so the maximum is used.
            const double t = (double(position) - p.SrcDark) / (double(p.SrcLight) - p.SrcDark);
            const double g = t > 0 ? -std::log2(t) : double(LevelsParam::MaxGamma);
            p.Gamma = float(std::clamp(g, double(LevelsParam::MinGamma), double(LevelsParam::MaxGamma)));
        } else if (handle == 0) {
            if (p.SrcLight - position < 0.01f) {
                sliderIn->updSlider(0, position - 0.01f, false);
                return;
            }
            p.SrcDark = position;
            moveGrey();
        }
    } else if (sender() == sliderOut) {
        if (handle == 1) p.DstLight = position;
        else if (handle == 0) p.DstDark = position;
    }
    // The parameters no longer match the chosen preset. The row is null while SetupUI still runs.
    if (m_presetRow) m_presetRow->SetCustomPreset(PresetSelection::ModeChanged, true);
    RefreshSpinboxes();
    emit DefferedUpdate();
}

// Typed numbers are not stored here. They move the slider handle, and the slider's own report
// brings them to OnSliderChanged, so typing and dragging obey the same limits.
void Adj_LevelsUI::OnParameterChanged()
{
    QObject* s = sender();
    if (s == srcDark) sliderIn->updSlider(0, float(srcDark->value()) / 255.0f, false);
    else if (s == srcLight) sliderIn->updSlider(2, float(srcLight->value()) / 255.0f, false);
    else if (s == dstDark) sliderOut->updSlider(0, float(dstDark->value()) / 255.0f, false);
    else if (s == dstLight) sliderOut->updSlider(1, float(dstLight->value()) / 255.0f, false);
    else if (s == srcGamma)
        sliderIn->updSlider(1, float(sliderIn->getPos(0) + (sliderIn->getPos(2) - sliderIn->getPos(0)) *
                                                             std::pow(0.5, srcGamma->value())),
                            false);
}

bool Adj_LevelsUI::ResetToDefaults()
{
    // An empty map is the default state already.
    if (m_params.empty()) return false;
    if (m_presetRow) m_presetRow->DefaultPreset();
    // Cleared after the preset row has been set, so the map ends up empty whatever the row did on
    // the way.
    m_params.clear();
    return true;
}

// Derives the levels from the histograms. Finish() runs the pending callback on this thread, which
// fills `m_statistics` before the next statement reads it.
void Adj_LevelsUI::ApplyAutoLevels(const AutoLevelsParam& options)
{
    // The automatic levels need the histograms: a count still running is waited for.
    m_count.Finish();
    options.ToParams(WorkingColours(), m_statistics, m_params);
    if (m_currentChannel != ChannelNone) ParamsToUI();
    if (m_presetRow) m_presetRow->SetCustomPreset(PresetSelection::ModeChanged, true);
    emit DefferedUpdate();
}

void Adj_LevelsUI::OnGetAutoLevelsParams()
{
    // The slot serves two senders. A report from the options dialog brings that dialog's current
    // options; for a click on the button the cast gives null and the stored options apply.
    const auto* dialog = qobject_cast<const ACCOptionsDlg*>(sender());
    ApplyAutoLevels(dialog ? dialog->params : m_autoParams);
}

// Serves both buttons: "Auto" applies the stored options, the other one opens the dialog and
// previews its options on the image while it is open.
void Adj_LevelsUI::OnAutoBtns()
{
    // The options are read from the settings at the first use and kept in the panel from then on.
    if (!m_autoLoaded) {
        m_autoLoaded = true;
        auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
        QSettings* store = app ? app->settings() : nullptr;
        if (store) {
            store->beginGroup(QStringLiteral("Filters/Parameters/Levels"));
            // RestoreParameters works inside the group opened here and adds its own below it; the
            // groups are closed in reverse order.
            TSettings<QSettings> view(store);
            ACCOptionsDlg::RestoreParameters(view, m_autoParams);
            store->endGroup();
        } else {
            m_autoParams.algorithm = 2;
        }
    }
    if (sender() == btnAuto) {
        // A direct call keeps the button as the sender.
        QMetaObject::invokeMethod(this, "OnGetAutoLevelsParams", Qt::DirectConnection);
        return;
    }
    // The preview changes `m_params` while the dialog is open, so cancelling needs the state from
    // before.
    const LevelsParams kept = m_params;
    ACCOptionsDlg dlg(m_autoParams, this, true);
    // Connected before exec(), because the dialog reports once by itself as soon as it is shown;
    // the preview appears without the user changing anything.
    connect(&dlg, SIGNAL(parametersChanged()), this, SLOT(OnGetAutoLevelsParams()));
    if (dlg.exec() == QDialog::Accepted) {
        if (dlg.saveAsDefaults) {
            // Without the wish to save, the result stays in the levels but the options are
            // forgotten, and the dialog opens with the former ones next time.
            m_autoParams = dlg.params;
            auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
            if (QSettings* store = app ? app->settings() : nullptr) {
                store->beginGroup(QStringLiteral("Filters/Parameters/Levels"));
                TSettings<QSettings> view(store);
                ACCOptionsDlg::SaveParameters(view, m_autoParams);
                store->endGroup();
            }
        }
    } else {
        m_params = kept;
        ParamsToUI();
    }
    // Also needed after a cancel: the layer still holds the last preview and has to be given the
    // old parameters.
    emit DefferedUpdate();
}

void Adj_LevelsUI::OnEyeDropperBtns()
{
    m_droppers.Toggle(this, qobject_cast<QToolButton*>(sender()), m_workspace, m_layer != nullptr);
    // Toggle may have switched the dropper off, in which case no source is needed. PrepareSource
    // itself does the work at the first call only.
    if (m_droppers.Active()) m_droppers.PrepareSource(m_workspace, m_layer);
}

// Turns a picked colour into levels, depending on the dropper that is active: black and white set
// the ends of the input range, grey sets the gammas.
void Adj_LevelsUI::OnGetColor(DataStorage::ColorExchange colour)
{
    if (m_layer) AdjustmentPanelsDroppers::activatePopupLater(this);
    // Outside the transaction there is nothing to write to.
    if (!m_workspace || !m_workspace->InTransaction()) return;
    const ChannelSet colours = WorkingColours();
    const ColorSpace cs = colours.incompleteColorSpace();
    const bool rgbOrCmyk = AdjustmentPanelsDroppers::rgbOrCmyk(colours);
    const std::map<Channel, float> value = PickedValues(colour, colours);
    auto valueOf = [&](Channel c) {
        const auto it = value.find(c);
        return it == value.end() ? 0.0f : it->second;
    };
    QToolButton* dropper = m_droppers.Active();
    const float gap = 16.0f / 255.0f;
    // The input range stays at least 16 levels wide; every level stays inside 0..1.
    auto whiteOrBlack = [&](LevelsParam& p, float v) {
        if (dropper == btnWhitePoint) {
            p.SrcLight = std::max(v, gap);
            p.SrcDark = p.SrcDark < 0.0f ? 0.0f : std::min(p.SrcLight - gap, p.SrcDark);
        } else {
            p.SrcDark = std::min(v, 239.0f / 255.0f);
            p.SrcLight = p.SrcDark + gap > p.SrcLight ? p.SrcDark + gap : std::min(1.0f, p.SrcLight);
        }
        p.SrcDark = std::clamp(p.SrcDark, 0.0f, 1.0f);
        p.SrcLight = std::clamp(p.SrcLight, 0.0f, 1.0f);
    };
    if (dropper && (dropper == btnBlackPoint || dropper == btnWhitePoint)) {
        // Each colour channel gets its own picked value, which also removes a colour cast at that
        // end. The composite goes back to identity, so that it does not act on top of the new
        // channel ranges.
        if (cs == ColorSpaceRGB) {
            ChannelSet s0 = colours;
            if (rgbOrCmyk) s0.addChannel(ChannelNone);
            for (Channel c : s0) {
                LevelsParam& p = m_params[c];
                if (c == ChannelNone) p = LevelsParam();
                else whiteOrBlack(p, valueOf(c));
            }
        } else if (cs == ColorSpaceCMYK) {
            ChannelSet set;
            // Black is set by itself and only when it is the current channel; otherwise the three
            // colour inks are set together and black is left alone.
            if (m_currentChannel == Black) set.addChannel(Black);
            else
                for (Channel c : colours)
                    if (c != Black) set.addChannel(c);
            for (Channel c : set) whiteOrBlack(m_params[c], valueOf(c));
        } else {
            // Other spaces change the current channel only.
            const float v = valueOf(cs == ColorSpaceLab ? L : m_currentChannel);
            LevelsParam& p = m_params[m_currentChannel];
            if (dropper == btnBlackPoint) p.SrcDark = v;
            else p.SrcLight = v;
        }
    } else if (dropper && dropper == btnGrayPoint && rgbOrCmyk && colours.count() > 0) {
        // The target is the root mean square of the picked values. Each channel then gets the
        // gamma that takes its own value there. With full ranges, a pick of (0.6, 0.5, 0.4) has
        // the target 0.507, and the gammas become about 0.75, 1.02 and 1.35.
        double sum = 0;
        for (Channel c : colours) sum += double(valueOf(c)) * valueOf(c);
        const double g = std::sqrt(sum / colours.count());
        for (Channel c : colours) {
            LevelsParam& p = m_params[c];
            // x is the picked value within the input range and y the target within the output
            // range. Solving x to the power of 1 / gamma = y gives gamma = log x / log y: 0.25 and
            // 0.5 give 2.
            const double x = (double(valueOf(c)) - p.SrcDark) / (double(p.SrcLight) - p.SrcDark);
            const double y = (g - p.DstDark) / (double(p.DstLight) - p.DstDark);
            // The formula needs positive x and y, and a y different from 1, whose logarithm is 0.
            // Outside these cases, and when x equals y already, gamma is 1.
            if (std::fabs(x - y) > 1e-6 && x > 0 && y > 0 && std::fabs(y - 1) > 1e-6)
                p.Gamma = float(std::clamp(std::log(x) / std::log(y), double(LevelsParam::MinGamma),
                                           double(LevelsParam::MaxTypedGamma)));
            else
                p.Gamma = 1.0f;
        }
    }
    if (m_presetRow) m_presetRow->SetCustomPreset(PresetSelection::ModeChanged, true);
    ParamsToUI();
    emit DefferedUpdate();
}

// Matches the loaded parameters with a preset and starts the histogram count.
void Adj_LevelsUI::AfterStart()
{
    if (m_presetRow) {
        {
            // Selecting the matching entry must not apply the preset anew.
            Blocked b(cbPresets);
            m_presetRow->cbPresetsSelectByKey(m_presets->FindPresetName(m_params));
        }
        m_presetRow->DetectCustomMode();
    }
    // One count is enough: what lies below the layer is not changed by this panel.
    if (!m_statistics.empty() || m_count.Pending()) return;
    ChannelSet channels = WorkingColours();
    const ColorSpace space = channels.colorSpace();
    if (space == ColorSpaceRGB || space == ColorSpaceCMYK) channels.addChannel(HistogramLuminosity);
    m_count.StartBelow(this, m_workspace, m_layer, kHistogramSourceSize,
                       [channels](const PixelPlane&) { return channels; }, [this](HistogramCount::Statistics statistics) {
        // The luminosity histogram takes the composite's id. The lookup by `m_currentChannel` then
        // finds it like that of an ordinary channel.
        for (HistogramData::Statistic& s : statistics)
            if (s.id == HistogramLuminosity) s.id = ChannelNone;
        m_statistics = std::move(statistics);
        // Until now the picture was missing; with the statistics in place it can be drawn.
        UpdateHistogram();
    });
}

// Shows the current channel's histogram from a cache with one picture per channel, drawing it at
// the first demand.
void Adj_LevelsUI::UpdateHistogram()
{
    if (!lblHistView) return;
    // operator[] leaves a null image for a channel without statistics. Null counts as "not drawn
    // yet", so the next call tries again once the count has arrived.
    QImage& stored = m_histogramImages[m_currentChannel];
    if (stored.isNull()) {
        const int fw = lblHistView->frameWidth();
        const QSize size(lblHistView->width() - 2 * fw, lblHistView->height() - 2 * fw);
        for (const HistogramData::Statistic& s : m_statistics)
            if (s.id == m_currentChannel && !s.bins.empty()) {
                stored = HistogramDraw(s, size, Qt::black);
                break;
            }
        // For CMYK the picture is mirrored left to right, before it goes into the cache.
        if (!stored.isNull() && WorkingColours().incompleteColorSpace() == ColorSpaceCMYK)
            stored = stored.mirrored(true, false);
    }
    lblHistView->setPixmap(stored.isNull() ? QPixmap() : QPixmap::fromImage(stored));
}

bool Adj_LevelsUI::eventFilter(QObject* watched, QEvent* event)
{
    // All cached pictures were drawn for the old size and are dropped together. The event is
    // passed on, as the label needs it as well.
    if (watched == lblHistView && event->type() == QEvent::Resize) {
        m_histogramImages.clear();
        UpdateHistogram();
    }
    return AdjustmentPanel::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Curves

Channel FirstChangedChannel(const CurvesParams& params)
{
    // The first channel with an effect, in the order of the map, or else its first entry.
    // Channel(25) says that the map is empty; the callers test for it and then keep their current
    // channel.
    for (const auto& [c, p] : params)
        if (!p.IsIdentity()) return c;
    return params.empty() ? Channel(25) : params.begin()->first;
}

int CurveIndex(Channel channel, const ChannelSet& colours)
{
    // The numbers follow the order in which SetupUI adds the curves: the composite first, then the
    // channels. A single channel has no composite before it and gets 0; Lab has none either, so L
    // takes 0. -1 means that there is no such curve.
    if (colours.count() == 1) return 0;
    switch (int(channel)) {
    case ChannelNone: case Gray: case L: return 0;
    case Red: case Cyan: case A: return 1;
    case Green: case Magenta: case B: return 2;
    case Blue: case Yellow: return 3;
    case Black: return 4;
    default: return -1;
    }
}

QColor ChannelColor(Channel channel, double alpha)
{
    // Composite, grey, black and the Lab channels are drawn in black. An unknown channel returns
    // early and is fully transparent, whatever `alpha` says.
    QColor c;
    switch (int(channel)) {
    case ChannelNone: case Gray: case Black: case L: case A: case B: c = QColor::fromRgbF(0, 0, 0); break;
    case Red: c = QColor::fromRgbF(0.9, 0.1, 0.0); break;
    case Green: c = QColor::fromRgbF(0.2, 0.7, 0.0); break;
    case Blue: c = QColor::fromRgbF(0.0, 0.0, 1.0); break;
    case Cyan: c = QColor::fromCmykF(1.0, 0.0, 0.0, 0.2); break;
    case Magenta: c = QColor::fromCmykF(0.0, 1.0, 0.0, 0.2); break;
    case Yellow: c = QColor::fromCmykF(0.0, 0.2, 1.0, 0.0); break;
    default: return QColor(0, 0, 0, 0);
    }
    c.setAlphaF(alpha);
    return c;
}

Adj_CurvesUI::Adj_CurvesUI(const AdjustLayer* layer) : AdjustmentPanel(layer, 1)
{
    setObjectName(QStringLiteral("Adj_CurvesUIClass"));
}


Adj_CurvesUI::~Adj_CurvesUI()
{
    // As in the Levels panel, the window must give up the tool before the droppers are destroyed.
    m_droppers.SwitchOff(this, m_layer != nullptr);
    if (m_presets) CurvesPresets::Release(m_presets);
}

// The counterpart of the levels' preset row, with the same hooks on curves.
void Adj_CurvesUI::SetupPresets()
{
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(5);
    auto* label = new QLabel(QCoreApplication::translate("Adj_CurvesUIClass", "Preset"), this);
    label->setObjectName(QStringLiteral("label"));
    row->addWidget(label);
    cbPresets = new QComboBox(this);
    cbPresets->setObjectName(QStringLiteral("cbPresets"));
    cbPresets->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    row->addWidget(cbPresets);
    bnCustomAction = new QToolButton(this);
    bnCustomAction->setObjectName(QStringLiteral("bnCustomAction"));
    row->addWidget(bnCustomAction);
    static_cast<QBoxLayout*>(layout())->insertLayout(0, row);
    m_presets = CurvesPresets::Acquire();
    PresetSelection::Hooks h;
    h.list = [this]() {
        std::vector<std::pair<QString, int>> v;
        for (const auto& entry : m_presets->presets) v.push_back({entry.first, int(entry.second->colorSpace)});
        return v;
    };
    h.colorSpaceOf = [this](const QString& name) {
        const auto it = m_presets->presets.find(name);
        return it == m_presets->presets.end() ? -1 : int(it->second->colorSpace);
    };
    h.apply = [this](const QString& name) {
        const auto it = m_presets->presets.find(name);
        if (it == m_presets->presets.end()) return;
        m_params = it->second->channels;
        // Goes to the first channel the preset changes; for an empty preset the current channel
        // stays.
        const Channel first = FirstChangedChannel(m_params);
        if (first != Channel(25)) m_currentChannel = first;
        UpdateHistogram();
        ParamsToUI();
        emit DefferedUpdate();
    };
    h.clear = [this]() {
        m_params.clear();
        ParamsToUI();
        emit DefferedUpdate();
    };
    h.storeCurrent = [this](const QString& name) {
        ChannelSet colours = WorkingColours();
        // The copy is normalised and stripped of channels without effect, and the panel's own
        // curves stay untouched. Black is kept for CMYK here.
        auto channels = m_params;
        NormalizeCurvesParams(colours, channels);
        for (auto it = channels.begin(); it != channels.end();) {
            if (it->second.IsIdentity()) it = channels.erase(it);
            else ++it;
        }
        if (channels.empty()) return false;
        CurvesPresets::PresetPtr preset(new CurvesPresets::Preset);
        preset->colorSpace = int(colours.incompleteColorSpace());
        preset->channels = channels;
        m_presets->Add(name, preset);
        return true;
    };
    h.remove = [this](const QString& name) { m_presets->Remove(name); };
    h.genName = [this]() { return m_presets->GenPresetName(); };
    m_presetRow = new PresetSelection(cbPresets, bnCustomAction, this, m_presets.get(),
                                      int(WorkingColours().incompleteColorSpace()), true, h);
}

ChannelSet Adj_CurvesUI::WorkingColours() const
{
    return m_workspace ? m_workspace->WorkingChannels().filter(FilterColor) : ChannelSet();
}

// Builds the curve field with its gradient and range slider, the mode buttons and the droppers.
// The preset row comes before the channels are filled in, as it needs just the layout.
void Adj_CurvesUI::SetupUI(bool wrap)
{
    resize(503, 430);
    auto* l = new QVBoxLayout(this);
    l->setObjectName(QStringLiteral("verticalLayout"));
    l->setSpacing(2);
    l->setContentsMargins(4, 4, 4, 4);
    auto* row2 = new QHBoxLayout();
    row2->setObjectName(QStringLiteral("horizontalLayout_3"));
    row2->setSpacing(5);
    label_3 = new QLabel(this);
    label_3->setObjectName(QStringLiteral("label_3"));
    row2->addWidget(label_3);
    cbChannel = new QComboBox(this);
    cbChannel->setObjectName(QStringLiteral("cbChannel"));
    row2->addWidget(cbChannel);
    row2->addStretch(1);
    btnSplineMode = new QToolButton(this);
    btnSplineMode->setObjectName(QStringLiteral("btnSplineMode"));
    btnSplineMode->setCheckable(true);
    Style::setStyleIcon(btnSplineMode, "DocumentFilters/Curves/spline_mode", Style::nemroShapeNone);
    row2->addWidget(btnSplineMode);
    btnPenMode = new QToolButton(this);
    btnPenMode->setObjectName(QStringLiteral("btnPenMode"));
    Style::setStyleIcon(btnPenMode, "DocumentFilters/Curves/pen_mode", Style::nemroShapeNone);
    btnPenMode->setCheckable(true);
    row2->addWidget(btnPenMode);
    btnSmooth = new QPushButton(this);
    btnSmooth->setObjectName(QStringLiteral("btnSmooth"));
    row2->addWidget(btnSmooth);
    l->addLayout(row2);
    auto* row3 = new QHBoxLayout();
    row3->setObjectName(QStringLiteral("horizontalLayout"));
    row3->setSpacing(0);
    row3->addStretch(1);
    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(5);
    frame = new GUI::GradientWidget(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMinimumWidth(8);
    frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    frame->setFrameShape(QFrame::Box);
    grid->addWidget(frame, 0, 0);
    curveBox = new GUI::CurvesWidget(this);
    curveBox->setObjectName(QStringLiteral("curveBox"));
    curveBox->setMinimumSize(256, 256);
    curveBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    curveBox->setFrameShape(QFrame::Panel);
    auto* boxRow = new QHBoxLayout();
    boxRow->setObjectName(QStringLiteral("horizontalLayout_22"));
    boxRow->setSpacing(0);
    boxRow->setContentsMargins(3, 0, 3, 0);
    boxRow->addWidget(curveBox);
    grid->addLayout(boxRow, 0, 1);
    slRange = new GUI::RangeGradientSlider(this);
    slRange->setObjectName(QStringLiteral("slRange"));
    slRange->setMinimumHeight(13);
    grid->addWidget(slRange, 1, 1);
    row3->addLayout(grid);
    row3->addStretch(1);
    l->addLayout(row3);
    auto* row4 = new QHBoxLayout();
    row4->setObjectName(QStringLiteral("horizontalLayout_7"));
    row4->setSpacing(5);
    row4->setContentsMargins(0, 0, 0, 0);
    btnBlackPoint = AdjustmentPanelsDroppers::dropperButton(this, "btnBlackPoint");
    btnBlackPoint->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btnGrayPoint = AdjustmentPanelsDroppers::dropperButton(this, "btnGrayPoint");
    btnWhitePoint = AdjustmentPanelsDroppers::dropperButton(this, "btnWhitePoint");
    for (QToolButton* b : {btnBlackPoint, btnGrayPoint, btnWhitePoint}) row4->addWidget(b);
    row4->addStretch(1);
    AdjustmentPanelsDroppers::dropperIcons(btnBlackPoint, btnGrayPoint, btnWhitePoint);
    btnAddPoint = AdjustmentPanelsDroppers::dropperButton(this, "btnAddPoint");
    Style::setStyleIcon(btnAddPoint, "DocumentFilters/point-eyedropper", Style::nemroShapeNone);
    btnAddPoint->setMinimumSize(24, 24);
    row4->addWidget(btnAddPoint);
    row4->addStretch(1);
    btnAuto = new QPushButton(this);
    btnAuto->setObjectName(QStringLiteral("btnAuto"));
    row4->addWidget(btnAuto);
    btnAutoOptions = new QPushButton(this);
    btnAutoOptions->setObjectName(QStringLiteral("btnAutoOptions"));
    row4->addWidget(btnAutoOptions);
    l->addLayout(row4);
    Retranslate();
    SetupPresets();
    if (wrap) Adjustment::WrapWithGroup(this, 1, "1OnRestoreDefaults()");

    // The histogram behind the curves is drawn for the field's size and has to be renewed with it.
    connect(curveBox, SIGNAL(Resized()), this, SLOT(OnCurveBoxUpdateBackground()));
    const ChannelSet colours = WorkingColours();
    const ColorSpace space = colours.colorSpace();
    {
        Blocked b(cbChannel);
        // Combo items and curves are added side by side in the same order, composite first.
        // CurveIndex depends on this order; a channel inserted in one place has to be inserted in
        // the others too.
        if (space == ColorSpaceRGB || space == ColorSpaceCMYK) {
            m_currentChannel = ChannelNone;
            cbChannel->addItem(space == ColorSpaceRGB ? QStringLiteral("RGB") : QStringLiteral("CMYK"), 0);
            curveBox->AddCurve(Qt::black, false);
        } else if (!colours.isEmpty()) {
            m_currentChannel = *colours.begin();
        }
        for (Channel c : colours) {
            cbChannel->addItem(channelItemText(c), int(c));
            curveBox->AddCurve(ChannelColor(c, 1.0), false);
        }
    }
    curveBox->SetPointFigure(GUI::CurvesWidget::PF_SQUARE);
    connect(curveBox, SIGNAL(ChangedByMouse(int)), this, SLOT(OnCurveBoxChanged(int)));
    connect(cbChannel, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChannelsChanged(int)));
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{btnSplineMode, btnPenMode, btnSmooth})
        connect(b, SIGNAL(clicked()), this, SLOT(OnCurvesBoxMode()));
    connect(slRange, SIGNAL(valueChanged(int,float)), this, SLOT(OnCurvesSliderChanged(int,float)));
    for (QToolButton* b : {btnWhitePoint, btnBlackPoint, btnAddPoint})
        connect(b, SIGNAL(clicked()), this, SLOT(OnEyeDropperBtns()));
    // The button is enabled or disabled in ParamsToUI_ByMode, because here it depends on the
    // curve's mode as well as on the colour space.
    if (AdjustmentPanelsDroppers::rgbOrCmyk(colours)) connect(btnGrayPoint, SIGNAL(clicked()), this, SLOT(OnEyeDropperBtns()));
    DataView::EyeDropperTool* picker = &m_droppers.Tool();
    // A pick has three phases: the press sets a point, moving with the button held drags it, and
    // the release brings the popup back.
    connect(picker, &DataView::EyeDropperTool::mousePress, this, &Adj_CurvesUI::OnClickColor);
    connect(picker, &DataView::EyeDropperTool::colorSelected, this, &Adj_CurvesUI::OnSelectColor);
    connect(picker, &DataView::EyeDropperTool::mouseRelease, this, &Adj_CurvesUI::OnReleaseColor);
    connect(btnAuto, SIGNAL(clicked()), this, SLOT(OnAutoBtns()));
    connect(btnAutoOptions, SIGNAL(clicked()), this, SLOT(OnAutoBtns()));
}

void Adj_CurvesUI::Retranslate()
{
    if (m_presetRow) m_presetRow->Retranslate();
    auto tr = [](const char* s) { return QCoreApplication::translate("Adj_CurvesUIClass", s); };
    setWindowTitle(tr("Curves"));
    if (label_3) label_3->setText(tr("Channel"));
    // The buttons are created together in SetupUI, so one check stands for all of them.
    if (btnSplineMode) {
        btnSplineMode->setText(QStringLiteral("..."));
        btnSplineMode->setToolTip(tr("Spline Mode"));
        btnPenMode->setText(QStringLiteral("..."));
        btnPenMode->setToolTip(tr("Pen Mode"));
        btnSmooth->setText(tr("Smooth"));
        btnAuto->setText(tr("Auto"));
        btnAutoOptions->setText(tr("Options..."));
    }
    nameChannelItems(cbChannel);
}

void Adj_CurvesUI::LoadFrom(const Adjustment& a)
{
    const auto* curves = dynamic_cast<const Adjustment_Curves*>(&a);
    if (!curves) return;
    m_params = curves->params;
    const Channel first = FirstChangedChannel(m_params);
    // Replaces the channel that SetupUI chose, unless there are no curves at all.
    if (first != Channel(25)) m_currentChannel = first;
}

bool Adj_CurvesUI::SameAs(const Adjustment& a) const
{
    const auto* curves = dynamic_cast<const Adjustment_Curves*>(&a);
    return curves && EqualCurvesParams(curves->params, m_params);
}

void Adj_CurvesUI::StoreInto(Adjustment& a) const
{
    auto* curves = dynamic_cast<Adjustment_Curves*>(&a);
    if (!curves) return;
    curves->params = m_params;
    // As with the levels, the normalised form is kept in the adjustment and not in the panel.
    NormalizeCurvesParams(WorkingColours(), curves->params);
}

// Hands every curve to the field in its own mode, spline points or pen samples, and then updates
// the controls around it. The field is blocked, since a report from it would write a curve back
// while others are still to be set.
void Adj_CurvesUI::ParamsToUI()
{
    if (!curveBox) return;
    {
        Blocked b(curveBox);
        ChannelSet channels = WorkingColours();
        const ColorSpace space = channels.colorSpace();
        // The composite is no colour channel of the document and has to be added to the loop.
        if (space == ColorSpaceRGB || space == ColorSpaceCMYK) channels.addChannel(ChannelNone);
        for (Channel c : channels) {
            const int i = Index(c);
            if (i < 0) continue;
            const auto it = m_params.find(c);
            const CurvesParam p = it == m_params.end() ? CurvesParam() : it->second;
            if (p.splineMode) {
                curveBox->SetMode(i, GUI::CurvesWidget::MODE_SPLINE);
                curveBox->SetSplinePoints(i, p.points);
            } else {
                curveBox->SetMode(i, GUI::CurvesWidget::MODE_PEN);
                curveBox->SetCurvePoints(i, p.curve);
            }
            // The current curve is always visible; the others appear when they have an effect, so
            // that identity lines do not clutter the field.
            curveBox->SetVisible(i, c == m_currentChannel || !p.IsIdentity());
            if (c == m_currentChannel) curveBox->SetActiveCurve(i);
        }
    }
    ParamsToUI_ByMode();
}

// Updates what depends on the current channel and its mode: combo, mode buttons, range slider and
// droppers. It is separate from ParamsToUI so that a change of mode can use it without setting the
// curves again.
void Adj_CurvesUI::ParamsToUI_ByMode()
{
    const auto it = m_params.find(m_currentChannel);
    const CurvesParam p = it == m_params.end() ? CurvesParam() : it->second;
    {
        Blocked b(cbChannel);
        const int index = std::max(0, cbChannel->findData(int(m_currentChannel)));
        if (cbChannel->currentIndex() != index) cbChannel->setCurrentIndex(index);
    }
    btnSplineMode->setChecked(p.splineMode);
    btnPenMode->setChecked(!p.splineMode);
    btnSmooth->setEnabled(!p.splineMode);
    {
        Blocked b(slRange);
        if (!p.splineMode) {
            // A pen curve has no end points to move, so the slider loses its handles.
            slRange->setPointList({});
        } else if (slRange->Points() != 2) {
            slRange->setPointList({0.0f, 1.0f});
        } else {
            float lo = 0.0f, hi = 1.0f;
            // The handles stand at the first and last point of the spline; an identity curve, or
            // one with fewer than two points, uses 0 and 1.
            if (p.points.size() >= 2 && !p.IsIdentity()) {
                lo = p.points.front().x;
                hi = p.points.back().x;
            }
            if (std::fabs(slRange->getPos(0) - lo) > 1e-6f) slRange->updSlider(0, lo, false);
            if (std::fabs(slRange->getPos(1) - hi) > 1e-6f) slRange->updSlider(1, hi, false);
        }
    }
    slRange->setEnabled(p.splineMode);
    // The droppers work by setting spline points and are therefore off in pen mode.
    for (QToolButton* b : {btnBlackPoint, btnWhitePoint, btnAddPoint}) b->setEnabled(p.splineMode);
    btnGrayPoint->setEnabled(p.splineMode && AdjustmentPanelsDroppers::rgbOrCmyk(WorkingColours()));
    // Ink values grow towards dark, so the gradients beside and below the field are turned round
    // for CMYK.
    const bool cmyk = WorkingColours().incompleteColorSpace() == ColorSpaceCMYK;
    slRange->setBrushColors(cmyk ? Qt::white : Qt::black, cmyk ? Qt::black : Qt::white);
    frame->SetReversed(cmyk);
    emit ParamsToUICalled();
}

void Adj_CurvesUI::OnChannelsChanged(int index)
{
    m_currentChannel = Channel(cbChannel->itemData(index).toInt());
    // The background shows the histogram of the current channel and changes with it.
    UpdateHistogram();
    ParamsToUI();
    emit DefferedUpdateIfClipped();
}

void Adj_CurvesUI::OnCurvesBoxMode()
{
    QObject* s = sender();
    const int index = Index(m_currentChannel);
    if (s == btnSmooth) {
        // Acts on the curve in the field and leaves the mode alone.
        curveBox->Smooth(index);
        return;
    }
    const bool pen = s == btnPenMode;
    CurvesParam& p = m_params[m_currentChannel];
    // The curve is in the requested mode already. The click has unchecked the checkable button,
    // though, so it is checked again to keep showing the mode.
    if (p.splineMode == !pen) {
        auto* b = static_cast<QToolButton*>(s);
        if (!b->isChecked()) b->setChecked(true);
        return;
    }
    p.splineMode = !pen;
    // An active dropper would set spline points on a curve that is now drawn by pen.
    if (pen) m_droppers.SwitchOff(this, m_layer != nullptr);
    ParamsToUI_ByMode();
    curveBox->SetMode(index, pen ? GUI::CurvesWidget::MODE_PEN : GUI::CurvesWidget::MODE_SPLINE);
    emit DefferedUpdateIfClipped();
}

void Adj_CurvesUI::OnCurveBoxChanged(int curve)
{
    // Only the current channel's curve is edited; a report about another one must not end up in
    // its parameters.
    if (curve != Index(m_currentChannel)) return;
    CurvesParam& p = m_params[m_currentChannel];
    if (p.splineMode) {
        p.points = curveBox->GetSplinePoints(curve);
        // The handles follow the end points that were dragged in the field. They are blocked, or
        // the slider would report and shift the same points again.
        Blocked b(slRange);
        if (slRange->Points() == 2 && p.points.size() >= 2) {
            if (std::fabs(slRange->getPos(0) - p.points.front().x) > 1e-6f) slRange->updSlider(0, p.points.front().x, false);
            if (std::fabs(slRange->getPos(1) - p.points.back().x) > 1e-6f) slRange->updSlider(1, p.points.back().x, false);
        }
    } else {
        curveBox->GetCurvePoints(curve, p.curve);
    }
    if (m_presetRow) m_presetRow->SetCustomPreset(PresetSelection::ModeChanged, true);
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnCurvesSliderChanged(int handle, float pos)
{
    // The field returns the position that the end point really reached, which may differ from the
    // one asked for. The handle is then set back to it, without a further report.
    const float x = handle == 1 ? curveBox->ShiftLastPoint(pos) : curveBox->ShiftFirstPoint(pos);
    if (std::fabs(x - pos) > 1e-6f) {
        Blocked b(slRange);
        slRange->updSlider(handle, x, false);
    }
}

bool Adj_CurvesUI::ResetToDefaults()
{
    if (m_params.empty()) return false;
    if (m_presetRow) m_presetRow->DefaultPreset();
    m_params.clear();
    return true;
}

// Reuses the automatic levels: each channel's result becomes a straight spline between two points.
// Input ends of 0.1 and 0.9 with full output give (0.1, 0) and (0.9, 1).
void Adj_CurvesUI::ApplyAutoCurves(const AutoLevelsParam& options)
{
    // The automatic levels need the histograms: a count still running is waited for.
    m_count.Finish();
    LevelsParams levels;
    options.ToParams(WorkingColours(), m_statistics, levels);
    // Channels without an automatic result fall back to identity.
    m_params.clear();
    for (const auto& [c, l] : levels) {
        CurvesParam& p = m_params[c];
        p.splineMode = true;
        p.points = {{l.SrcDark, l.DstDark}, {l.SrcLight, l.DstLight}};
        p.curve.clear();
    }
    ParamsToUI();
    if (m_presetRow) m_presetRow->SetCustomPreset(PresetSelection::ModeChanged, true);
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnGetAutoLevelsParams()
{
    // The options come from the dialog if it is the sender, and from the panel when the button was
    // clicked.
    const auto* dialog = qobject_cast<const ACCOptionsDlg*>(sender());
    ApplyAutoCurves(dialog ? dialog->params : m_autoParams);
}

// Works like its namesake in the Levels panel, with a settings group of its own, so the two panels
// remember separate options.
void Adj_CurvesUI::OnAutoBtns()
{
    auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
    QSettings* store = app ? app->settings() : nullptr;
    if (!m_autoLoaded) {
        m_autoLoaded = true;
        m_autoParams.algorithm = 2;
        if (store) {
            store->beginGroup(QStringLiteral("Filters/Parameters/Curves"));
            TSettings<QSettings> view(store);
            ACCOptionsDlg::RestoreParameters(view, m_autoParams);
            store->endGroup();
        }
    }
    if (sender() == btnAuto) {
        // A direct call keeps the button as the sender.
        QMetaObject::invokeMethod(this, "OnGetAutoLevelsParams", Qt::DirectConnection);
        return;
    }
    // The state to return to if the preview in the dialog is cancelled.
    const CurvesParams kept = m_params;
    ACCOptionsDlg dlg(m_autoParams, this, true);
    connect(&dlg, SIGNAL(parametersChanged()), this, SLOT(OnGetAutoLevelsParams()));
    if (dlg.exec() == QDialog::Accepted) {
        if (dlg.saveAsDefaults) {
            m_autoParams = dlg.params;
            if (store) {
                store->beginGroup(QStringLiteral("Filters/Parameters/Curves"));
                TSettings<QSettings> view(store);
                ACCOptionsDlg::SaveParameters(view, m_autoParams);
                store->endGroup();
            }
        }
    } else {
        m_params = kept;
        ParamsToUI();
    }
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnEyeDropperBtns()
{
    m_droppers.Toggle(this, qobject_cast<QToolButton*>(sender()), m_workspace, m_layer != nullptr);
    // The source is prepared when a dropper goes on, so that it may be ready before the first
    // click.
    if (m_droppers.Active()) m_droppers.PrepareSource(m_workspace, m_layer);
}

// Turns a picked colour into curve points. Black and white replace the channel's spline by a
// straight line between two ends, grey puts a middle point between the existing ends, and the
// fourth dropper adds a point to the current curve.
void Adj_CurvesUI::OnClickColor(DataStorage::ColorExchange colour, IPoint point)
{
    if (!m_workspace || !m_workspace->InTransaction()) return;
    const ChannelSet colours = WorkingColours();
    const ColorSpace cs = colours.incompleteColorSpace();
    const bool rgbOrCmyk = AdjustmentPanelsDroppers::rgbOrCmyk(colours);
    const std::map<Channel, float> value = PickedValues(colour, colours);
    auto valueOf = [&](Channel c) {
        const auto it = value.find(c);
        return it == value.end() ? 0.0f : it->second;
    };
    // Whatever the curve was before, it is a spline afterwards, and pen samples are discarded.
    auto setCurve = [&](Channel c, std::vector<PointT<float>> points) {
        CurvesParam& p = m_params[c];
        p.splineMode = true;
        p.points = std::move(points);
        p.curve.clear();
    };
    // The old curve's end points when it is a spline with points, else the identity's.
    auto ends = [&](Channel c, PointT<float>& first, PointT<float>& last) {
        first = PointT<float>(0.0f, 0.0f);
        last = PointT<float>(1.0f, 1.0f);
        const auto it = m_params.find(c);
        if (it != m_params.end() && it->second.splineMode && !it->second.points.empty()) {
            first = it->second.points.front();
            last = it->second.points.back();
        }
    };
    QToolButton* dropper = m_droppers.Active();
    if (dropper && (dropper == btnBlackPoint || dropper == btnWhitePoint)) {
        std::vector<std::pair<Channel, float>> changed;
        if (cs == ColorSpaceCMYK) {
            // For CMYK the picked amounts are turned round: 0.2 of an ink is entered as 0.8. As
            // with the levels, black is set alone when it is the current channel and left out
            // otherwise.
            if (m_currentChannel == Black) changed.push_back({Black, 1.0f - valueOf(Black)});
            else
                for (Channel c : colours)
                    if (c != Black) changed.push_back({c, 1.0f - valueOf(c)});
        } else if (cs == ColorSpaceRGB) {
            // The channels carry the correction themselves, so the composite is reset to identity.
            // An incomplete set of colours has no composite curve.
            if (rgbOrCmyk) changed.push_back({ChannelNone, 0.0f});
            for (Channel c : colours) changed.push_back({c, valueOf(c)});
        } else {
            changed.push_back({m_currentChannel, valueOf(cs == ColorSpaceLab ? L : m_currentChannel)});
        }
        for (const auto& [c, v] : changed) {
            if (c == ChannelNone) {
                setCurve(c, {{0.0f, 0.0f}, {1.0f, 1.0f}});
                continue;
            }
            PointT<float> first, last;
            ends(c, first, last);
            float lo, hi;
            // The ends stay at least 0.063 apart, and the end that was not picked moves only if it
            // is too near. White at 0.8 with the first point at 0.1 gives (0.1, 0) and (0.8, 1).
            // Black is limited to 0.937, which leaves 0.063 up to 1.
            if (dropper == btnWhitePoint) {
                hi = std::max(v, 0.063f);
                lo = std::min(first.x, hi - 0.063f);
            } else {
                lo = std::min(v, 0.937f);
                hi = std::max(lo + 0.063f, last.x);
            }
            setCurve(c, {{std::clamp(lo, 0.0f, 1.0f), 0.0f}, {std::clamp(hi, 0.0f, 1.0f), 1.0f}});
        }
    } else if (dropper && dropper == btnGrayPoint && rgbOrCmyk && colours.count() > 0) {
        // As with the levels, the target is the root mean square of the picked values.
        double sum = 0;
        for (Channel c : colours) sum += double(valueOf(c)) * valueOf(c);
        const float g = float(std::sqrt(sum / colours.count()));
        for (Channel c : colours) {
            PointT<float> first, last;
            ends(c, first, last);
            const float span = last.x - first.x;
            std::vector<PointT<float>> points{first};
            // The formula divides by log2(g), which is 0 for a target of 1 and not finite for 0,
            // and it needs some room between the ends. Otherwise the curve keeps its two end
            // points only.
            if (span > 0.063f && std::fabs(g) > 1e-6f && std::fabs(g - 1.0f) > 1e-6f) {
                // The middle point lies where a gamma curve through (v, g) reaches half the output.
                const float v = valueOf(c);
                // The picked value is held 0.0315 away from both ends, so that r lies strictly
                // between 0 and 1 and its logarithm is finite.
                const float xv = first.x + 0.0315f > v ? first.x + 0.0315f : std::min(last.x - 0.0315f, v);
                const float r = (xv - first.x) / span;
                // Example with ends at 0 and 1: v = 0.25 and g = 0.5 give e = -2 / 1 = -2 and mx =
                // 0.25, the pick itself. With v = g = 0.25, e is -2 / 2 = -1 and the point lies at
                // 0.5, on the straight line.
                const float e = std::log2(r) / -std::log2(g);
                const double mx = double(first.x) + double(span) * std::pow(2.0, double(e));
                const double my = (double(first.y) + double(last.y)) * 0.5;
                points.push_back(PointT<float>(std::clamp(float(mx), 0.0f, 1.0f), float(my)));
            }
            points.push_back(last);
            setCurve(c, points);
        }
    } else if (dropper && dropper == btnAddPoint) {
        // OnSelectColor measures the drag from this row.
        m_pressRow = point.y;
        float x = 0.0f;
        if (m_currentChannel != ChannelNone) {
            x = valueOf(m_currentChannel);
        } else if (cs == ColorSpaceCMYK) {
            x = std::sqrt((valueOf(Cyan) * valueOf(Cyan) + valueOf(Magenta) * valueOf(Magenta) +
                           valueOf(Yellow) * valueOf(Yellow)) / 3.0f);
        } else if (cs == ColorSpaceRGB) {
            x = std::sqrt((valueOf(Red) * valueOf(Red) + valueOf(Green) * valueOf(Green) +
                           valueOf(Blue) * valueOf(Blue)) / 3.0f);
        }
        m_addX = std::clamp(x, 0.0f, 1.0f);
        // The point is put on the curve as it runs now. It changes the shape only when it is
        // dragged afterwards.
        m_addY = curveBox->GetSplineValue(m_addX);
        curveBox->SetSplineValue(m_addX, m_addY);
    }
    if (m_presetRow) m_presetRow->SetCustomPreset(PresetSelection::ModeChanged, true);
    ParamsToUI();
    emit DefferedUpdate();
}

// Drags the point that the press has added; with the other droppers a movement does nothing.
void Adj_CurvesUI::OnSelectColor(DataStorage::ColorExchange, IPoint point)
{
    if (!m_workspace || !m_workspace->InTransaction() || m_droppers.Active() != btnAddPoint || !btnAddPoint) return;
    DataView::ImageWindow* window = m_workspace->ImageWindow();
    GPU::FastViewport* viewport = window ? window->ActiveViewport() : nullptr;
    if (!viewport) return;
    // The drag counts in view pixels (image rows at the view's zoom), so that a drag over the
    // viewport's full height changes the point by 1 at every zoom.
    const double H = std::max(viewport->height(), 1);
    // Measured from the press and not from the last movement, so rounding does not add up. In a
    // viewport 800 pixels high, 100 image rows downwards at a scale of 2 are 200 pixels, which
    // lowers the point by 0.25. The limits keep the change within 1 either way.
    const double d = std::clamp(double(point.y - m_pressRow) * window->ImageScale().y, -H, H);
    curveBox->SetSplineValue(m_addX, m_addY - float(d / H));
    if (m_presetRow) m_presetRow->SetCustomPreset(PresetSelection::ModeChanged, true);
    ParamsToUI();
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnReleaseColor()
{
    // Done at the release and not at the press, since bringing up the popup would interrupt a
    // drag.
    if (m_layer) AdjustmentPanelsDroppers::activatePopupLater(this);
}

void Adj_CurvesUI::AfterStart()
{
    if (m_presetRow) {
        {
            // Blocked, so that showing the preset's name does not apply the preset.
            Blocked b(cbPresets);
            m_presetRow->cbPresetsSelectByKey(m_presets->FindPresetName(m_params));
        }
        m_presetRow->DetectCustomMode();
    }
    // The histograms are counted once per panel.
    if (!m_statistics.empty() || m_count.Pending()) return;
    ChannelSet channels = WorkingColours();
    const ColorSpace space = channels.colorSpace();
    if (space == ColorSpaceRGB || space == ColorSpaceCMYK) channels.addChannel(HistogramLuminosity);
    m_count.StartBelow(this, m_workspace, m_layer, kHistogramSourceSize,
                       [channels](const PixelPlane&) { return channels; }, [this](HistogramCount::Statistics statistics) {
        // As in the Levels panel, the luminosity histogram serves the composite curve.
        for (HistogramData::Statistic& s : statistics)
            if (s.id == HistogramLuminosity) s.id = ChannelNone;
        m_statistics = std::move(statistics);
        UpdateHistogram();
    });
}

// Draws the current channel's histogram once per size and puts it behind the curves, in the
// channel's own colour at 0.3 opacity to keep the curves readable.
void Adj_CurvesUI::UpdateHistogram()
{
    if (!curveBox) return;
    QImage& stored = m_histogramImages[m_currentChannel];
    if (stored.isNull()) {
        const int fw = curveBox->frameWidth();
        const QSize size(curveBox->width() - 2 * fw, curveBox->height() - 2 * fw);
        for (const HistogramData::Statistic& s : m_statistics)
            if (s.id == m_currentChannel && !s.bins.empty()) {
                stored = HistogramDraw(s, size, ChannelColor(m_currentChannel, 0.3));
                break;
            }
    }
    // Without statistics an empty pixmap takes away the picture of the channel shown before.
    curveBox->SetBackgroundPixmap(stored.isNull() ? QPixmap() : QPixmap::fromImage(stored));
}

void Adj_CurvesUI::OnCurveBoxUpdateBackground()
{
    // The pictures have the old size; all of them are dropped, and the current one is drawn anew.
    m_histogramImages.clear();
    UpdateHistogram();
}

// ---------------------------------------------------------------------------------------------

QWidget* Adjustment_Curves::MakePropertyUI(const void* layer) const
{
    // `layer` must be a pointer to an AdjustLayer that was passed as void*: the static_cast checks
    // nothing. The panel is created without a parent, so the caller has to take charge of it, and
    // it stays empty until start() is called. The other six functions follow the same rules.
    return new Adj_CurvesUI(static_cast<const AdjustLayer*>(layer));
}
QWidget* Adjustment_Levels::MakePropertyUI(const void* layer) const
{
    return new Adj_LevelsUI(static_cast<const AdjustLayer*>(layer));
}
QWidget* Adjustment_BrightnessContrast::MakePropertyUI(const void* layer) const
{
    return new Adj_BrightnessContrastUI(static_cast<const AdjustLayer*>(layer));
}
QWidget* Adjustment_Threshold::MakePropertyUI(const void* layer) const
{
    return new Adj_ThresholdUI(static_cast<const AdjustLayer*>(layer));
}
QWidget* Adjustment_Posterize::MakePropertyUI(const void* layer) const
{
    return new Adj_PosterizeUI(static_cast<const AdjustLayer*>(layer));
}
QWidget* Adjustment_BlackAndWhite::MakePropertyUI(const void* layer) const
{
    return new Adj_BlackAndWhiteUI(static_cast<const AdjustLayer*>(layer));
}
QWidget* Adjustment_HueSaturation::MakePropertyUI(const void* layer) const
{
    return new Adj_HueSaturationUI(static_cast<const AdjustLayer*>(layer));
}

}  // namespace Nemro::Document
