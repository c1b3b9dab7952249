/*
 * Computes by hand where everything in the image window goes and keeps the split between the two
 * viewports. setGeometry is the centre: it cuts strips for tabs, scroll bars and border off the
 * given rectangle, stores what is left in m_area and the active, left or upper viewport in
 * m_placed. Splitter dragging and the progress holder read these two, so they depend on an earlier
 * layout pass. Split mode 1 stacks the viewports behind two tabs, modes from 2 up show both with a
 * divider, and otherwise one is placed. A new divide factor runs setGeometry again with the same
 * rectangle.
 */
#include <cmath>

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include "dataview/KitWidgets.h"
#include <QScrollBar>
#include <QStyle>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "gpu/NativeWindowWidget.h"

namespace Nemro::DataView {

using GPU::FastViewport;

namespace {
// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int rhaInt(double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }
}  // namespace

void ScrollBarsJoint::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Midlight));
    p.setBrush(palette().window());
    // A one pixel pen draws a rectangle one pixel larger than its size, so a 16 pixel square is
    // outlined over pixels 0 to 14 and its last row and column stay bare.
    p.drawRect(0, 0, width() - 2, height() - 2);
    p.drawLine(0, 0, width() - 2, height() - 2);
}

ImageWindowLayout::ImageWindowLayout(QWidget* window, MultiViewport* multi) : QLayout(window), m_multi(multi)
{
    // Only the source texts are kept, marked for translation. The buttons get no text until
    // RetranslateTabs runs, which can be repeated after a language change.
    m_tabTexts[0] = QString::fromLatin1(QT_TRANSLATE_NOOP("ImageWindow", "After"));
    m_tabTexts[1] = QString::fromLatin1(QT_TRANSLATE_NOOP("ImageWindow", "Before"));
    for (int i = 0; i < 2; ++i) {
        m_tabs[i] = MakeKitTabButton(window);
        m_tabs[i]->setCheckable(true);
        m_tabs[i]->setChecked(i == 0);
        m_tabs[i]->hide();
        setTabBold(i, i == 0);
    }
    m_vscroll = new QScrollBar(Qt::Vertical, window);
    m_vscroll->setObjectName("VertScroll");
    // With the length ignored, the bar's own size hint along its direction puts no demand on the
    // window; the same goes for the horizontal bar.
    m_vscroll->setSizePolicy(m_vscroll->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    m_vscroll->setProperty("nemroShape", "ScrollOver");
    m_hscroll = new QScrollBar(Qt::Horizontal, window);
    m_hscroll->setObjectName("HorzScroll");
    m_hscroll->setSizePolicy(QSizePolicy::Ignored, m_hscroll->sizePolicy().verticalPolicy());
    m_hscroll->setProperty("nemroShape", "ScrollOver");
    m_infoBar = new QHBoxLayout();
    m_infoBar->setObjectName("InfoBarLayout");
    m_infoBar->setSpacing(0);
    m_infoBar->setContentsMargins(0, 0, 0, 0);
    m_infoBar->addWidget(m_hscroll, 0);
    // This makes the info bar a child owned by this layout. Since count() reports no items,
    // setGeometry has to place it explicitly.
    addChildLayout(m_infoBar);
    // Without the skinning style m_joint stays null, hence the test before it is placed.
    if (UsingNemroStyle()) {
        m_joint = new ScrollBarsJoint(window);
        m_joint->setObjectName("ScrollBarsJoint");
    }
    m_divider = new QFrame(window);
    m_divider->setObjectName("SplitterLine");
    m_divider->hide();
    m_divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ImageWindowLayout::~ImageWindowLayout() = default;

void ImageWindowLayout::setTabBold(int i, bool bold)
{
    QFont f = m_tabs[i]->font();
    // Weights are on the scale where 50 is normal and 75 bold. The font is set only on a real
    // change, which spares needless font change events.
    if ((f.weight() > 50) != bold) {
        f.setWeight(bold ? 75 : 50);
        m_tabs[i]->setFont(f);
    }
}

void ImageWindowLayout::RetranslateTabs()
{
    for (int i = 0; i < 2; ++i)
        if (!m_tabTexts[i].isEmpty())
            m_tabs[i]->setText(QCoreApplication::translate("ImageWindow", m_tabTexts[i].toUtf8().constData()));
}

QSize ImageWindowLayout::minimumSize() const
{
    const bool rulers = m_assistant && m_assistant->RulersEnabled();
    const int rs = rulers ? m_assistant->RulerSize() : 0;
    // The bar's minimum as a layout counts it (a scroll bar gives no minimum size hint of its
    // own; its fixed width is its size hint's), as the info bar layout counts the other bar.
    int w = QWidgetItem(m_vscroll).minimumSize().width() + rs + 131;
    int h = m_infoBar->minimumSize().height() + rs + 131;
    if (m_multi->SplitMode() == 1) {
        // Both tabs share the width in equal halves, so one button's width is counted twice. The
        // height grows by one tab row plus a pixel.
        w += 2 * m_tabs[1]->minimumSizeHint().width();
        h += m_tabs[1]->minimumSizeHint().height() + 1;
    }
    return QSize(w, h);
}

QSize ImageWindowLayout::sizeHint() const
{
    const bool rulers = m_assistant && m_assistant->RulersEnabled();
    const int rs = rulers ? m_assistant->RulerSize() : 0;
    int w = m_vscroll->sizeHint().width() + rs + 131;
    int h = m_infoBar->sizeHint().height() + rs + 131;
    if (m_multi->SplitMode() == 1) {
        w += 2 * m_tabs[1]->sizeHint().width();
        h += m_tabs[1]->sizeHint().height() + 1;
    }
    return QSize(w, h);
}

// R has exclusive right and bottom edges while QRect built from two points includes them, hence
// the many "- 1". For 800 by 600 at the origin in mode 0, with the skinning style and 16 pixel
// bars, R shrinks to (1,1)-(799,599), then to (783,583) at the far corner, and m_area ends as
// (1,1)-(782,582).
void ImageWindowLayout::setGeometry(const QRect& rect)
{
    // An empty rectangle is ignored, so the last placement, m_area and m_placed stay valid.
    if (rect.left() > rect.right() || rect.top() > rect.bottom()) return;
    QLayout::setGeometry(rect);
    RectT<int> R(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    const int mode = m_multi->SplitMode();
    if (mode == 1) {
        const int th = m_tabs[0]->sizeHint().height();
        const int half = (R.right - R.left) / 2;
        // Button 1 is on the left unless the split is swapped. With an odd width the right tab
        // takes the spare pixel: 801 gives 400 and 401.
        const int leftTab = m_multi->SplitSwapped() ? 0 : 1;
        m_tabs[leftTab]->setGeometry(QRect(QPoint(R.left, R.top), QPoint(R.left + half - 1, R.top + th - 1)));
        m_tabs[1 - leftTab]->setGeometry(QRect(QPoint(R.left + half, R.top), QPoint(R.right - 1, R.top + th - 1)));
        m_tabs[0]->show();
        m_tabs[1]->show();
        R.top += th;
    } else {
        m_tabs[0]->hide();
        m_tabs[1]->hide();
    }
    if (UsingNemroStyle()) R = RectT<int>(R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
    const int h = m_hscroll->sizeHint().height();
    const int w = m_vscroll->sizeHint().width();
    m_vscroll->setGeometry(QRect(QPoint(R.right - w, R.top), QPoint(R.right - 1, R.bottom - h - 1)));
    if (m_joint) m_joint->setGeometry(QRect(R.right - w, R.bottom - h, w, h));
    // The width is taken off before the info bar is placed, so that bar ends where the vertical
    // one begins and leaves the corner free.
    R.right -= w;
    m_infoBar->setGeometry(QRect(QPoint(R.left, R.bottom - h), QPoint(R.right - 1, R.bottom - 1)));
    R.bottom -= h;
    if (m_assistant) m_assistant->SetRulersGeometry(R);
    if (UsingNemroStyle()) R.right -= 1, R.bottom -= 1;
    m_area = R;
    if (mode < 2) {
        m_divider->hide();
        const QRect q(QPoint(R.left, R.top), QPoint(R.right - 1, R.bottom - 1));
        // The viewport behind the other tab is sized too, because OnTabClicked only shows and
        // hides and relies on both being in place.
        if (mode == 1)
            for (int i = 0; i < 2; ++i)
                if (i != m_multi->ActiveIndex() && m_multi->Viewport(eSplitIndex(i)))
                    m_multi->Viewport(eSplitIndex(i))->setGeometry(q);
        FastViewport* a = m_multi->ActiveViewport() ? m_multi->ActiveViewport() : m_multi->Viewport(SplitFirst);
        m_placed = a;
        if (a && a->geometry() != q) a->setGeometry(q);
        return;
    }
    const double f = m_multi->DivideFactor();
    // The divide factor is the share of SplitFirst in every arrangement. In 0 and 2 SplitSecond
    // lies left or on top, so the leading part gets 1 - f.
    const bool firstIsOne = m_arrangement == 0 || m_arrangement == 2;
    const double share = firstIsOne ? 1.0 - f : f;
    const eSplitIndex first = firstIsOne ? SplitSecond : SplitFirst;
    const eSplitIndex second = firstIsOne ? SplitFirst : SplitSecond;
    FastViewport* fv = m_multi->Viewport(first);
    FastViewport* sv = m_multi->Viewport(second);
    m_placed = fv;
    const bool side = m_arrangement < 2;
    QRect fr, dr, sr;
    SizeT<int> combined;
    if (side) {
        // Three pixels go to the divider before sharing. An area 1003 wide with factor 0.4 in
        // arrangement 0 gives 600 for the left viewport, 3 for the divider and 400 for the right
        // one.
        const int fw = rhaInt(share * (R.right - 3 - R.left));
        fr = QRect(QPoint(R.left, R.top), QPoint(R.left + fw - 1, R.bottom - 1));
        dr = QRect(QPoint(R.left + fw, R.top), QPoint(R.left + fw + 2, R.bottom - 1));
        sr = QRect(QPoint(R.left + fw + 3, R.top), QPoint(R.right - 1, R.bottom - 1));
        combined = SizeT<int>(R.right - R.left - 3, R.bottom - R.top);
    } else {
        const int fh = rhaInt(share * (R.bottom - 3 - R.top));
        fr = QRect(QPoint(R.left, R.top), QPoint(R.right - 1, R.top + fh - 1));
        dr = QRect(QPoint(R.left, R.top + fh), QPoint(R.right - 1, R.top + fh + 2));
        sr = QRect(QPoint(R.left, R.top + fh + 3), QPoint(R.right - 1, R.bottom - 1));
        combined = SizeT<int>(R.right - R.left, R.bottom - R.top - 3);
    }
    auto place = [&](eSplitIndex idx, FastViewport* v, const QRect& q) {
        if (!v) return;
        const SizeT<int> own(q.width(), q.height());
        // The pivot is refreshed from the size the viewport is about to get, so this must come
        // before setGeometry.
        m_multi->RefreshFutureUnitPivot(idx, own, m_multi->vmrect(idx, own, combined));
        if (v->geometry() != q) v->setGeometry(q);
        v->show();
    };
    // The viewport that shrinks is moved first, so the two do not overlap on the way. If the left
    // one grows from 600 to 700, the right one makes room before it.
    const bool grows = fv && (side ? fr.width() > fv->width() : fr.height() > fv->height());
    if (grows) {
        place(second, sv, sr);
        place(first, fv, fr);
    } else {
        place(first, fv, fr);
        place(second, sv, sr);
    }
    m_divider->setGeometry(dr);
    m_divider->show();
}

void ImageWindowLayout::OnPaint(QPaintEvent* e)
{
    QWidget* w = window();
    // Painting on the window itself is only allowed inside its paint event, so this must be called
    // from there.
    QPainter p(w);
    p.setClipRegion(e->region());
    p.fillRect(QRect(0, 0, w->width(), w->height()), w->palette().brush(QPalette::Light));
}

void ImageWindowLayout::SetProgressWidget(QWidget* widget)
{
    // The holder is created on first use and then reused; it is emptied before another widget goes
    // in. A null widget just clears the old one, and a refused widget leaves m_progress null, so
    // ShowProgressWidget does nothing.
    if (!m_holder) {
        m_holder = new NativeWindowWidget(window());
        m_holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    m_holder->hide();
    m_holder->dropStuff();
    if (widget) {
        widget->hide();
        widget->setAutoFillBackground(true);
        widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        if (m_progress && m_progress != widget) m_progress->hide();
        m_progress = widget;
        if (widget->layout() && widget->layout()->parentWidget() != widget) {
            qCritical("ProgressWidget has parent layout\n");
            m_progress = nullptr;
        } else {
            m_holder->setStuff(widget);
        }
    } else {
        if (m_progress) m_progress->hide();
        m_progress = nullptr;
    }
}

void ImageWindowLayout::ShowProgressWidget()
{
    if (!m_progress) return;
    if (m_holder->isVisible() && m_progress->isVisible()) return;
    // The position is brought up to date before showing, so the holder does not appear at an old
    // place. m_holder exists whenever m_progress is set.
    RefreshProgressPosition();
    m_progress->setPalette(QApplication::style()->standardPalette());
    m_holder->show();
    m_progress->show();
}

// Returns true only when the holder's geometry really changed. It spans the width of m_area at its
// top and is at least 24 pixels high.
bool ImageWindowLayout::RefreshProgressPosition()
{
    if (!m_holder || !m_placed || !m_holder->parentWidget()) return false;
    int left = m_area.left, top = m_area.top, right = m_area.right - 1;
    const int height = std::max(24, m_holder->sizeHint().height());
    if (m_holder->parentWidget() != window()) {
        const QPoint o = m_placed->mapTo(m_holder->parentWidget(), QPoint(0, 0));
        left += o.x(), right += o.x(), top += o.y();
    }
    const QRect g(QPoint(left, top), QSize(right - left + 1, height));
    if (m_holder->geometry() == g) return false;
    m_holder->setGeometry(g);
    return true;
}

// Modes above 2 also get a divider from setGeometry, but it cannot be dragged.
bool ImageWindowLayout::SplitterCanDrag() const { return m_multi->SplitMode() == 2; }

void ImageWindowLayout::SetSplitTabbedIndex(eSplitIndex index, bool)
{
    if (index != 0 && index != 1) return;
    // In tabbed mode only the button is checked. m_tabIndex and the bold font are left to
    // OnTabClicked, which needs the old index to know which viewport to sync from.
    if (m_multi->SplitMode() != 1) {
        setTabBold(m_tabIndex, false);
        setTabBold(index, true);
        m_tabIndex = index;
    }
    m_tabs[index]->setChecked(true);
}

// Switches the visible viewport in one locked stretch: the old index is read before it is
// overwritten, the two are synced, and the new viewport is shown before the old one is hidden, so
// the area is not left bare. The base image signal follows after the unlock.
void ImageWindowLayout::OnTabClicked(eSplitIndex index)
{
    if (index != 0 && index != 1) return;
    m_multi->LockSignalPropagation();
    const eSplitIndex old = eSplitIndex(m_tabIndex);
    setTabBold(m_tabIndex, false);
    setTabBold(index, true);
    m_tabIndex = index;
    m_multi->SetActiveIndex(index);
    m_multi->DefferedSyncViewports(old, index);
    if (FastViewport* v = m_multi->Viewport(index)) v->show();
    if (FastViewport* o = m_multi->Viewport(eSplitIndex(1 - index))) o->hide();
    m_multi->RefreshDefferedImageTransform();
    m_multi->UnlockSignalPropagation();
    m_multi->emitSetBaseImage();
}

void ImageWindowLayout::StartDragSplitter(const PointT<int>& p)
{
    m_dragging = true;
    // DragSplitter subtracts this from window coordinates to find the divider's edge, so p has to
    // be the grab point measured from the divider's own left or top edge.
    m_dragStart = p;
}

void ImageWindowLayout::DragSplitter(const PointT<int>& p)
{
    m_dragPos = p;
    const bool stacked = m_arrangement >= 2;
    const int o = stacked ? m_area.top : m_area.left;
    // With m_area.left 1, a grab offset of 1 and the pointer at 602, d is 600. Over an extent of
    // 1000 the share is 0.6, which in arrangement 0 means a divide factor of 0.4.
    const int d = (stacked ? p.y : p.x) - o - (stacked ? m_dragStart.y : m_dragStart.x);
    const int extent = (stacked ? m_area.bottom : m_area.right) - o - 3;
    // An area no larger than the divider has nothing to share and would divide by zero.
    if (extent <= 0) return;
    double share = std::clamp(double(d) / extent, 0.1, 0.9);
    SetDivideFactor(m_arrangement == 0 || m_arrangement == 2 ? 1.0 - share : share);
}

void ImageWindowLayout::StopDragSplitter(const PointT<int>& p)
{
    // The flag is cleared first, so IsDraggingSplitter already answers false while the final
    // position is applied.
    m_dragging = false;
    DragSplitter(p);
}

void ImageWindowLayout::SetDivideFactor(double f)
{
    // The limits keep at least a tenth for either viewport, and a change within 1e-6 causes no new
    // layout.
    f = std::clamp(f, 0.1, 0.9);
    if (std::fabs(f - m_multi->DivideFactor()) <= 1e-6) return;
    m_multi->SetDivideFactor(f);
    // While the window is hidden or in another mode the factor is only stored, and the next
    // setGeometry with a divider uses it.
    if (m_multi->SplitMode() == 2 && window()->isVisible()) {
        // Without a valid rectangle from an earlier pass there is nothing to repeat, so the layout
        // is activated instead. The viewports are synced afterwards, when they have their new
        // sizes.
        if (!geometry().isValid()) activate();
        else setGeometry(geometry());
        m_multi->OnSyncSyncViewportsManual();
    }
}

}  // namespace Nemro::DataView
