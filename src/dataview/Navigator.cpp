/*
 * Builds the overview panel around a viewport of its own and keeps it in step with one attached
 * MultiViewport. Data runs in a circle: zoom controls and mouse drags call the setters of the
 * MultiViewport, and its signals come back to refresh the zoom field, the slider, the frame and
 * the shade. The controls are refreshed with their signals blocked, which keeps that circle from
 * feeding itself. m_syncScale converts between the coordinates of the two images, so it has to be
 * recalculated before the decorations are placed or a mouse position is mapped.
 */
#include "dataview/Navigator.h"

#include <cmath>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include "dataview/KitWidgets.h"
#include <QToolButton>
#include <QVBoxLayout>

#include "dataview/ImageWindow.h"
#include "gpu/ImageScale.h"

namespace Nemro::DataView {

using GPU::FastViewport;

namespace {
// Rounds halves away from zero, the same way on both sides: 2.5 gives 3 and -2.5 gives -3.
double rha(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }
}  // namespace

// Creates the widgets first, then the decorations, then the connections, so no slot of the panel
// runs against a half-built panel. The closing OnSyncImageZoomed(1.0) finds nothing attached, so
// it disables the zoom controls and shows 100%.
Navigator::Navigator(QWidget* parent) : QFrame(parent)
{
    setObjectName("Navigator");
    setMinimumSize(155, 155);
    setMouseTracking(true);
    m_viewport = new FastViewport(nullptr);
    m_viewport->setObjectName("NavigatorViewport");
    // Focus given to the panel is passed on to the overview viewport.
    setFocusProxy(m_viewport);
    setFocusPolicy(Qt::WheelFocus);
    auto* main = new QVBoxLayout(this);
    main->setObjectName("mainLayout");
    main->setSpacing(0);
    main->setContentsMargins(0, 0, 0, 0);
    if (UsingNemroStyle()) main->setContentsMargins(6, 0, 6, 0);
    m_caption = new QLabel(this);
    m_caption->setObjectName("Caption");
    QFont f = font();
    f.setWeight(87);
    m_caption->setFont(f);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::NoFrame);
    m_caption->setLineWidth(0);
    m_caption->setMinimumSize(0, 18);
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    main->addWidget(m_caption);
    if (UsingNemroStyle()) {
        auto* holder = new QFrame(this);
        holder->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto* hl = new QVBoxLayout(holder);
        hl->setSpacing(0);
        hl->setContentsMargins(0, 0, 0, 0);
        m_viewport->setParent(holder);
        hl->addWidget(m_viewport);
        main->addWidget(holder, 1);
    } else {
        m_viewport->setParent(this);
        main->addWidget(m_viewport, 1);
    }
    auto* info = new QHBoxLayout();
    info->setObjectName("InfoBarLayout");
    if (UsingNemroStyle()) info->setContentsMargins(0, 4, 0, 4), info->setSpacing(6);
    else info->setContentsMargins(4, 4, 4, 4), info->setSpacing(4);
    m_zoomEdit = new QComboBox(this);
    m_zoomEdit->setObjectName("ZoomEdit");
    m_zoomEdit->setEditable(true);
    m_zoomEdit->lineEdit()->setAlignment(Qt::AlignRight);
    m_zoomEdit->setCompleter(nullptr);
    m_zoomEdit->setFocusPolicy(Qt::ClickFocus);
    // A typed percentage is used but not added to the list, which therefore keeps its fixed
    // entries.
    m_zoomEdit->setInsertPolicy(QComboBox::NoInsert);
    m_zoomEdit->setFixedWidth(80);
    // The text is remembered because it identifies the entry: OnZoomEdit compares the field with
    // it, and Retranslate finds the item by it.
    m_fitText = tr("Fit image");
    m_zoomEdit->addItem(m_fitText);
    m_zoomEdit->insertSeparator(1);
    for (const char* t : {"25%", "50%", "100%", "150%", "200%", "300%", "400%"}) m_zoomEdit->addItem(t);
    m_zoomEdit->view()->setTextElideMode(Qt::ElideNone);
    // The popup list keeps its size when the interface is rescaled.
    KitIgnoreScaling(m_zoomEdit->view()->parentWidget());
    m_zoomOut = new QToolButton(this);
    m_zoomOut->setObjectName("ZoomButtonOut");
    m_zoomIn = new QToolButton(this);
    m_zoomIn->setObjectName("ZoomButtonIn");
    for (QToolButton* b : {m_zoomOut, m_zoomIn}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    m_zoomOut->setText("-");
    m_zoomIn->setText("+");
    DressKitZoomButton(m_zoomOut, false);
    DressKitZoomButton(m_zoomIn, true);
    m_zoomSlider = MakeKitSlider(Qt::Horizontal, this);
    m_zoomSlider->setObjectName("ZoomSlider");
    m_zoomSlider->setMouseTracking(true);
    m_zoomSlider->setFocusPolicy(Qt::NoFocus);
    // The slider works in positions, not percentages: its value divided by 160000 is the 0 to 1
    // position that ImageScale understands. One page step of 8000 is a twentieth of the way. The
    // start value is set before valueChanged is connected, so it does not reach OnZoomSlider.
    m_zoomSlider->setRange(0, 160000);
    m_zoomSlider->setSingleStep(100);
    m_zoomSlider->setPageStep(8000);
    m_zoomSlider->setValue(80000);
    m_zoomSlider->setMaximumWidth(133);
    m_zoomSlider->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (UsingNemroStyle()) m_zoomSlider->setTickPosition(QSlider::TicksAbove), m_zoomSlider->setTickInterval(8000);
    info->addWidget(m_zoomEdit);
    info->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    info->addWidget(m_zoomOut);
    info->addWidget(m_zoomSlider);
    info->addWidget(m_zoomIn);
    main->addLayout(info);

    // Each scheme is read first so that the size alone changes and its other settings survive.
    DataView::SpecialScheme s;
    m_viewport->GetSchemeTransparent(s);
    s.size = 4;
    m_viewport->SetSchemeTransparent(s);
    m_viewport->GetSchemeProtect(s);
    s.size = 4;
    m_viewport->SetSchemeProtect(s);
    // The shapes are built empty and get their real geometry in UpdateDecoration, which addresses
    // them by these ids: -1 for the frame and 1 to 4 for the shade pieces. The ids in both places
    // have to agree.
    m_frame.BeginConstruct(2, 1.0f, false, 4);
    m_frame.DrawArea(0, 0, 0, 0, false, true, -1);
    m_frame.EndConstruct();
    m_shade.BeginConstruct(2, 1.0f, false, 4);
    for (int i = 1; i <= 4; ++i) m_shade.DrawArea(0, 0, 0, 0, true, false, i);
    m_shade.EndConstruct();
    m_viewport->Connect(&m_shade, GPU::InsertAbove, nullptr);
    m_viewport->Connect(&m_frame, GPU::InsertAbove, nullptr);

    // QApplication itself has no such signal, so it is looked up by name at run time and connected
    // by string. The check avoids a failed connection and Qt's warning when the application object
    // does not offer it.
    if (qApp->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
        connect(qApp, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
    // A new image and a new panel size both make the old fit wrong, so either one fits the
    // overview again.
    connect(m_viewport, &FastViewport::SetBaseImage, this, &Navigator::OnFitImage);
    connect(m_viewport, &FastViewport::ViewportSized, this, &Navigator::OnFitImage);
    connect(m_zoomEdit->lineEdit(), &QLineEdit::editingFinished, this, &Navigator::OnZoomEdit);
    // Queued, so the slot runs after the combo box has finished handling the choice. OnZoomEdit
    // does nothing while the popup list is visible, and a direct call could arrive too early.
    connect(m_zoomEdit, QOverload<int>::of(&QComboBox::activated), this, &Navigator::OnZoomEdit, Qt::QueuedConnection);
    connect(m_zoomSlider, &QSlider::valueChanged, this, &Navigator::OnZoomSlider);
    connect(m_zoomSlider, &QSlider::sliderReleased, this, &Navigator::OnDefferedEndDrag);
    // The kit's slider also says when a drag has paused long enough to compute the view.
    if (m_zoomSlider->metaObject()->indexOfSignal("calculateNowSignal()") >= 0)
        connect(m_zoomSlider, SIGNAL(calculateNowSignal()), this, SLOT(OnDefferedEndDrag()));
    connect(m_zoomOut, &QToolButton::clicked, this, &Navigator::OnZoomButtonOut);
    connect(m_zoomIn, &QToolButton::clicked, this, &Navigator::OnZoomButtonIn);
    // Installed on the application, so the filter sees the events of every widget; eventFilter has
    // to discard the foreign ones first.
    qApp->installEventFilter(this);
    Retranslate();
    OnSyncImageZoomed(1.0);
}

// The viewport is deleted by hand because it refers to m_frame and m_shade. Left to Qt's
// parent-child cleanup, it would go after these members had already been destroyed. Both
// decorations are detached before that, and the event filter is removed first so that no event
// arrives during the teardown.
Navigator::~Navigator()
{
    qApp->removeEventFilter(this);
    if (m_viewport->IsConnected(&m_frame)) m_viewport->Disconnect(&m_frame);
    if (m_viewport->IsConnected(&m_shade)) m_viewport->Disconnect(&m_shade);
    if (m_sync) disconnect(m_sync, nullptr, this, nullptr);
    delete m_viewport;
    m_viewport = nullptr;
}

void Navigator::Retranslate()
{
    setStatusTip(tr("NAVIGATOR_HINT"));
    m_caption->setText(tr("Navigator"));
    m_caption->setToolTip(tr("Navigator"));
    m_zoomEdit->setToolTip(tr("Scaling"));
    m_zoomSlider->setToolTip(tr("Scaling"));
    m_zoomOut->setToolTip(tr("Reduce Scale"));
    m_zoomIn->setToolTip(tr("Increase Scale"));
    // Renaming the current item can overwrite what stands in the edit field, so the text is saved
    // here and put back at the end. The loop looks for the old translation, which is why m_fitText
    // may change only after it.
    const QString saved = m_zoomEdit->currentText();
    const QString fit = tr("Fit image");
    for (int i = 0; i < m_zoomEdit->count(); ++i)
        if (m_zoomEdit->itemText(i) == m_fitText) m_zoomEdit->setItemText(i, fit);
    m_fitText = fit;
    m_zoomEdit->view()->setMinimumWidth(m_zoomEdit->fontMetrics().horizontalAdvance(fit) + 6);
    const bool b = m_zoomEdit->blockSignals(true);
    m_zoomEdit->setEditText(saved);
    m_zoomEdit->blockSignals(b);
}

void Navigator::setVisibleCaption(bool visible) { m_caption->setVisible(visible); }

void Navigator::hideDecorations()
{
    m_frame.SetVisible(false);
    m_shade.SetVisible(false);
}

// Detaches the old view and attaches the new one; the same pointer again does nothing, and null
// leaves the panel disabled at 100%. The pointer is not owned, and the destructor still uses it,
// so the view has to live until it is replaced or the panel is gone. m_sync is set before the
// handlers are called by hand, because they read it.
void Navigator::SetSyncViewport(MultiViewport* mv)
{
    if (mv == m_sync) return;
    if (m_sync) {
        disconnect(m_sync, nullptr, this, nullptr);
        m_sync = nullptr;
        m_dragging = false;
        hideDecorations();
    }
    m_sync = mv;
    if (!mv || !mv->BaseImageExist()) hideDecorations();
    if (!mv) {
        OnSyncImageZoomed(1.0);
        return;
    }
    connect(mv, &MultiViewport::SetBaseImage, this, &Navigator::OnSetBaseImage);
    connect(mv, &MultiViewport::ImageZoomed, this, &Navigator::OnSyncImageZoomed);
    connect(mv, &MultiViewport::ViewportSized, this, &Navigator::OnSyncVRect);
    connect(mv, &MultiViewport::ViewportMoved, this, &Navigator::OnSyncVRect);
    connect(mv, &MultiViewport::EffectSchemeChanged, this, &Navigator::OnSyncViewportEffectSchemeChanged);
    // Signals report later changes only, so the present colours, schemes and zoom are fetched here
    // once.
    if (FastViewport* v0 = mv->Viewport(SplitFirst)) m_viewport->SetSchemeMaskColor(v0->MaskColor());
    for (int c : {4, 2, 1}) OnSyncViewportEffectSchemeChanged(c);
    OnSyncImageZoomed(mv->ImageZoom());
    // Needed because OnSyncVRect skips the decoration when it was not started by a signal, as is
    // the case for the direct call above.
    if (mv->BaseImageExist()) UpdateDecoration();
}

// Copies one display setting, chosen by the code, from the first viewport to the overview. For
// codes 1 and 2 the pattern size is set back to 4 after the copy, so the overview keeps its own
// size whatever the main view uses.
void Navigator::OnSyncViewportEffectSchemeChanged(int code)
{
    FastViewport* v0 = m_sync ? m_sync->Viewport(SplitFirst) : nullptr;
    if (!v0) return;
    DataView::SpecialScheme s;
    switch (code) {
    case 0: m_viewport->SetBgrColor(v0->BgrColor()); break;
    case 1: v0->GetSchemeTransparent(s), s.size = 4, m_viewport->SetSchemeTransparent(s); break;
    case 2: v0->GetSchemeProtect(s), s.size = 4, m_viewport->SetSchemeProtect(s); break;
    case 3: m_viewport->SetSchemeMaskColor(v0->MaskColor()); break;
    case 4: v0->GetSchemeAnts(s), m_viewport->SetSchemeAnts(s); break;
    default: break;
    }
}

// Finds how many main image pixels one overview image pixel stands for. A main image of 4000 x
// 3000 with an overview image of 1000 x 750 gives (4, 4). With equal sizes, or while either image
// is missing, the scale stays (1, 1), which also rules out a division by zero.
void Navigator::CalcSyncViewportScale()
{
    m_syncScale = PointT<double>(1, 1);
    if (!syncImage()) return;
    const SizeT<int> M = m_sync->BaseImageSize(), N = m_viewport->BaseImageSize();
    if (M == N) return;
    if (N.width >= 1 && N.height >= 1) m_syncScale = PointT<double>(double(M.width) / N.width, double(M.height) / N.height);
}

void Navigator::OnSyncVRect()
{
    CalcSyncViewportScale();
    QWidget* controls[4] = {m_zoomEdit, m_zoomSlider, m_zoomOut, m_zoomIn};
    if (!syncImage()) {
        for (QWidget* w : controls)
            if (w->isEnabled()) w->setEnabled(false);
        m_dragging = false;
        hideDecorations();
        return;
    }
    for (QWidget* w : controls)
        if (!w->isEnabled()) w->setEnabled(true);
    // sender() is null when the call does not come from a signal, and before the first fit the
    // overview has no useful mapping; in both cases the frame is left as it is. Inside a slot that
    // was started by a signal, nested plain calls still see the sender.
    if (sender() && m_fitted) UpdateDecoration();
}

void Navigator::OnSyncImageZoomed(double z)
{
    OnSyncVRect();
    // Without an image, 1.0 alone gets through, because it is the value used to reset the display.
    if (!syncImage() && z != 1.0) return;
    // Gives a percentage with one decimal: a zoom of 0.33333 becomes 333 and then 33.3.
    const double pct = rha(z * 1000) / 10;
    const bool b = m_zoomEdit->blockSignals(true);
    m_zoomEdit->setEditText(QString("%1%").arg(pct));
    m_zoomEdit->blockSignals(b);
    // Without the block, setValue would call OnZoomSlider, which would write the zoom of the
    // rounded slider position back to the main view.
    const bool bs = m_zoomSlider->blockSignals(true);
    m_zoomSlider->setValue(m_zoomSlider->minimum() +
                           int(Nemro::ImageScale(z).AsPos() * (m_zoomSlider->maximum() - m_zoomSlider->minimum())));
    m_zoomSlider->blockSignals(bs);
}

void Navigator::OnSetBaseImage()
{
    if (m_sync) OnSyncImageZoomed(m_sync->ImageZoom());
    m_viewport->Repaint(1);
}

void Navigator::OnFitImage()
{
    if (m_viewport->BaseImageSize().isEmpty()) return;
    // Set before OnSyncImageZoomed, which reaches the m_fitted test in OnSyncVRect. That call also
    // recalculates m_syncScale, as the overview image may have a new size.
    m_fitted = true;
    m_viewport->Fit2Viewport(false);
    if (m_sync) OnSyncImageZoomed(m_sync->ImageZoom());
}

// Takes the visible part of the main image, divides it by m_syncScale to get overview image
// coordinates, and maps that to overview pixels. With a scale of 4, a visible range of 400 to 1200
// becomes 100 to 300. The result grows by one pixel on each side, so the frame lies around the
// visible part and not on it.
void Navigator::UpdateDecoration()
{
    if (!m_sync) return;
    RectT<double> R = m_sync->ImageViewRect(true);
    R = RectT<double>(R.left / m_syncScale.x, R.top / m_syncScale.y, R.right / m_syncScale.x, R.bottom / m_syncScale.y);
    RectT<double> V = m_viewport->Image2Viewport(R);
    V = RectT<double>(V.left - 1, V.top - 1, V.right + 1, V.bottom + 1);
    m_frame.BeginUpdate();
    m_frame.UpdateLineColor(-1, m_dragging ? m_frameDragColor : m_frameColor);
    // The far corner is the last pixel, hence the -1: a width of 51 is drawn from 0 to 50. The
    // shape stays at the origin, and the transform below moves it into place.
    m_frame.UpdateArea(-1, 0, 0, V.width() - 1, V.height() - 1, false);
    m_frame.EndUpdate();
    m_frame.SetTransform(DAffineTransform::translation(V.left, V.top));
    m_frame.SetVisible(true);
    const int alpha = m_shadeColor.alpha();
    // Shade that is nearly transparent or nearly opaque is not drawn at all; the frame is already
    // updated by then.
    if (alpha < 10 || alpha > 240) {
        m_shade.SetVisible(false);
        return;
    }
    const SizeT<int> b = m_viewport->BaseImageSize();
    RectT<int> I = m_viewport->Image2Viewport(RectT<int>(0, 0, b.width, b.height));
    if (!I.isEmpty()) I &= RectT<int>(0, 0, m_viewport->width(), m_viewport->height());
    const RectT<int> Vi(int(rha(V.left)), int(rha(V.top)), int(rha(V.right)), int(rha(V.bottom)));
    RectT<int> pieces[4];
    // Cuts the view rectangle out of the displayed image. A view in the middle leaves four pieces,
    // one that touches an edge leaves fewer. The loop still visits all four shapes, since a piece
    // left over from the last update would otherwise stay on screen.
    const int n = I.subtract(Vi, pieces);
    m_shade.BeginUpdate();
    for (int i = 0; i < 4; ++i) {
        if (i < n) {
            m_shade.UpdateLineColor(i + 1, m_shadeColor);
            m_shade.UpdateArea(i + 1, pieces[i].left, pieces[i].top, pieces[i].right - 1, pieces[i].bottom - 1, true);
            m_shade.UpdateVisible(i + 1, true);
        } else {
            m_shade.UpdateVisible(i + 1, false);
        }
    }
    m_shade.EndUpdate();
    m_shade.SetVisible(true);
}

void Navigator::OnZoomButtonOut()
{
    if (!syncImage()) return;
    m_sync->SetImageZoom(Nemro::ImageScale(m_sync->ImageZoom()).ZoomOut().value(), true);
    m_sync->EmitDefferedUpdate(true);
}

void Navigator::OnZoomButtonIn()
{
    if (!syncImage()) return;
    m_sync->SetImageZoom(Nemro::ImageScale(m_sync->ImageZoom()).ZoomIn().value(), true);
    m_sync->EmitDefferedUpdate(true);
}

// Turns the slider value into a 0 to 1 position: 40000 of 160000 is 0.25. No deferred update is
// requested here, because many values arrive during a drag; OnDefferedEndDrag does that on release
// or at a pause.
void Navigator::OnZoomSlider(int v)
{
    if (!syncImage()) return;
    const double range = m_zoomSlider->maximum() - m_zoomSlider->minimum();
    if (range <= 0) return;
    Nemro::ImageScale s;
    s.SetByPos((v - m_zoomSlider->minimum()) / range);
    m_sync->SetImageZoom(s.value(), true);
}

void Navigator::OnDefferedEndDrag()
{
    if (syncImage()) m_sync->EmitDefferedUpdate(false);
}

// Both editingFinished and a choice from the list lead here, so one entry can arrive twice; the
// comparison with the current zoom makes the second call harmless. Text that is not a finite
// number is ignored.
void Navigator::OnZoomEdit()
{
    if (!syncImage() || m_zoomEdit->view()->isVisible()) return;
    QString text = m_zoomEdit->currentText();
    if (text == m_fitText) {
        m_sync->Fit2Viewport(false);
        // Replaces the words "Fit image" in the field with the zoom that the fit has produced.
        OnSyncImageZoomed(m_sync->ImageZoom());
        m_sync->EmitDefferedUpdate(true);
        return;
    }
    const int cut = text.indexOf('%');
    if (cut >= 0) text = text.left(cut);
    bool ok = false;
    const double pct = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(pct)) return;
    // Both zooms are compared in tenths of a percent, the precision shown: "62.5%" becomes 625 and
    // then 0.625. Comparing exact values would turn a zoom of 0.33333 into 0.333 just because the
    // user left the unedited field.
    const long long tenths = (long long)rha(pct * 10);
    const long long now = (long long)rha(m_sync->ImageZoom() * 1000);
    if (tenths == now) return;
    m_sync->SetImageZoom(tenths / 1000.0, true);
    m_sync->EmitDefferedUpdate(true);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_viewport || !syncImage() || !isEnabled()) return false;
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease) return false;
    auto* me = static_cast<QMouseEvent*>(event);
    const PointT<double> n = m_viewport->Viewport2Image(PointT<double>(me->pos().x(), me->pos().y()));
    // The mapping gives overview image coordinates; the scale turns them into the main image
    // coordinates that SetImagePivot expects.
    const PointT<double> q(n.x * m_syncScale.x, n.y * m_syncScale.y);
    if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        m_dragging = true;
        const bool hit = !m_frame.HitTest(PointT<double>(me->pos().x(), me->pos().y()), 0).empty();
        if (!hit) {
            m_dragOffset = PointT<double>(0, 0);
            m_frame.SetVisible(false);
            m_sync->SetImagePivot(DPoint(q.x, q.y), true);
        } else {
            const PointT<double> p = m_sync->ImagePivot();
            // A grab inside the frame keeps the distance from pointer to pivot, so the view does
            // not jump. With the pivot at x = 500 and the pointer at 520 the offset is -20, and
            // moving the pointer to 620 gives a pivot of 600. A press outside uses offset 0 and
            // centres the view on the pointer.
            m_dragOffset = PointT<double>(p.x - q.x, p.y - q.y);
            UpdateDecoration();
        }
        return true;
    }
    if (t == QEvent::MouseMove && m_dragging) {
        // Moves are passed on to the viewport by returning false, while the press and release of a
        // drag are swallowed.
        m_sync->SetImagePivot(DPoint(m_dragOffset.x + q.x, m_dragOffset.y + q.y), true);
        return false;
    }
    if (t == QEvent::MouseButtonRelease && m_dragging && me->button() == Qt::LeftButton) {
        // Cleared before the update, so the frame is drawn in its normal colour again.
        m_dragging = false;
        UpdateDecoration();
        m_sync->EmitDefferedUpdate(false);
        return true;
    }
    return false;
}

bool Navigator::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseTrackingChange:
        // The test matters: setMouseTracking in the constructor sends this event before the
        // viewport exists.
        if (m_viewport) m_viewport->setMouseTracking(hasMouseTracking());
        return true;
    case QEvent::StyleChange: {
        if (!m_caption || !m_zoomEdit) break;
        QFont f = font();
        f.setWeight(87);
        m_caption->setFont(f);
        m_zoomEdit->view()->setMinimumWidth(m_zoomEdit->fontMetrics().horizontalAdvance(m_fitText) + 6);
        return true;
    }
    case QEvent::ContextMenu:
        if (static_cast<QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Keyboard) {
            // An ignored event goes on to the parent widget, so a right click on the panel opens
            // the parent's menu. The keyboard request takes the normal route.
            e->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::event(e);
}

}  // namespace Nemro::DataView
