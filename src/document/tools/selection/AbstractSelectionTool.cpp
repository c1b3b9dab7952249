/*
 * Holds what the selection tools share: the four create modes with their buttons in three panels,
 * the context popup, and moving an existing selection by mouse or arrow keys. The full panel's
 * button group is the source for the mode; the short row and the popup write their clicks into it,
 * PropertyUpdated reads it into m_createMode, and syncShort sends the result back out. A move
 * hides the drawn selection, shows a floating copy of its raster that follows through its
 * transform alone, and changes the document once, when the mouse or key is released. Positions go
 * between view and image coordinates through the master viewport, and most methods do nothing
 * without one.
 */
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "dataview/ImageWindow.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "document/tools/selection/SelectionTools.h"
#include "document/workspace/EvalProgressBar.h"
#include "document/workspace/RenderGraph.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gui/ParamRows.h"
#include "gui/StyleSeam.h"

namespace Nemro::Document::Tool {

namespace DS = Nemro::DataStorage;

namespace {

// Rounds halves away from zero, so that equal moves in opposite directions give equal distances:
// 2.5 becomes 3 and -2.5 becomes -3, where a plain floor(v + 0.5) would give -2.
double roundAway(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// Indexed by eCreateMode; the order must match the button ids and the tip and hint tables in
// Retranslate.
const char* const ModeIcons[4] = {"tools/new_select", "tools/add_select", "tools/sub_select", "tools/and_select"};

}  // namespace

AbstractSelectionTool::AbstractSelectionTool()
    : m_moveCursor(DS::LoadResourceCursor("move_select_16x16.png", 1, 1)),
      m_disabledCursor(DS::LoadResourceCursor("disabled_tool.png", 9, 9))
{
    // The floating overlay is built once with an empty image; StartMoveSelection later fills that
    // image through UpdateImage and makes the overlay visible.
    m_floating.BeginConstruct(8, 1.0f, false, 3);
    m_floating.DrawImage(DS::PixelPlane(), RectT<int>(), PointT<double>(0, 0), true, 1);
    m_floating.EndConstruct();
    if (qApp) connect(qApp, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));
    connect(&m_twin, &TwinPropertyUI::PropertyUpdated, this, &AbstractSelectionTool::PropertyUpdated);
    connect(&m_twin, &TwinPropertyUI::SetDefaults, this, &AbstractSelectionTool::SetDefaults);
    connect(&m_twin, &TwinPropertyUI::AcceptContext, this, &AbstractSelectionTool::contextClosed);
}

AbstractSelectionTool::~AbstractSelectionTool()
{
    // m_twin is a member and is destroyed after this body, while the QObject base still exists.
    // Without the disconnect, a signal it sent on the way out would reach slots of a
    // half-destroyed tool.
    disconnect(&m_twin, nullptr, this, nullptr);
    if (qApp) disconnect(qApp, nullptr, this, nullptr);
    // The top-bar entry holds the full panel in its menu while no window has taken it. A panel
    // may be delivering the event that ended the tool (a click on a mode button): it goes when
    // the event loop next runs. The context popup belongs to the image window; the twin lets a
    // popup without one go.
    if (m_shortPanel && !m_shortPanel->parentWidget()) m_shortPanel->deleteLater();
    if (m_fullPanel && !m_fullPanel->parentWidget()) m_fullPanel->deleteLater();
}

// Copies the temporary and the chosen mode straight into the fields, without SetCreateMode, so no
// button of the other tool changes here; a panel it makes later takes its checked button from
// m_createMode.
void AbstractSelectionTool::CopyParamsTo(AbstractSelectionTool* other) const
{
    other->m_transactionInfo = m_transactionInfo;
    other->m_createMode = m_createMode;
    other->m_chosenMode = m_chosenMode;
}

// Shift with Alt is tested first because either single test would also match it. With no modifier
// the answer is the mode the user chose, not the current one: with Exclude chosen, holding Shift
// gives Include and letting go gives Exclude again.
AbstractSelectionTool::eCreateMode AbstractSelectionTool::CreateModeForKeyMod(Qt::KeyboardModifiers m) const
{
    const bool shift = m & Qt::ShiftModifier, alt = m & Qt::AltModifier;
    if (shift && alt) return Intersect;
    if (shift) return Include;
    if (alt) return Exclude;
    return m_chosenMode;
}

// A temporary mode, such as one from held keys, changes m_createMode and the buttons but leaves
// m_chosenMode, which CreateModeForKeyMod falls back to.
void AbstractSelectionTool::SetCreateMode(eCreateMode mode, bool temporary)
{
    // This also keeps a temporary mode temporary. If another option changes while one is showing,
    // PropertyUpdated passes the checked button's mode with temporary false; it equals
    // m_createMode, and going on would store it as the chosen mode.
    if (mode == m_createMode) return;
    m_createMode = mode;
    if (!temporary) m_chosenMode = mode;
    // setChecked does not emit clicked, the signal wired to PropertyUpdated, so a mode set from
    // code does not come back as a choice of the user.
    if (mode >= New && mode <= Intersect && m_modeButtons[mode]) m_modeButtons[mode]->setChecked(true);
    syncShort();
}

// Takes the mode from the button group, whose checkedId is -1 while no button is checked.
void AbstractSelectionTool::PropertyUpdated()
{
    if (m_modeGroup && m_modeGroup->checkedId() >= 0) SetCreateMode(eCreateMode(m_modeGroup->checkedId()), false);
    // Needed although SetCreateMode syncs too: that call returns early when the mode is unchanged,
    // and a change of some other option must still reach the short row.
    syncShort();
}

void AbstractSelectionTool::SetDefaults()
{
    if (m_fullPanel) SetCreateMode(New, false);
}

// May be called by a language change before the panel exists, and then does nothing;
// MakePropertyUI calls it at its end to put in the first texts.
void AbstractSelectionTool::Retranslate()
{
    if (!m_fullPanel) return;
    static const char* const tips[4] = {"New selection", "Include to selection", "Exclude from selection",
                                        "Intersect with selection"};
    static const char* const hints[4] = {"HINT_Selection_MODE_New", "HINT_Selection_MODE_Include",
                                         "HINT_Selection_MODE_Exclude", "HINT_Selection_MODE_Intersect"};
    for (int i = 0; i < 4; ++i) {
        if (!m_modeButtons[i]) continue;
        m_modeButtons[i]->setToolTip(QCoreApplication::translate("Brushes", tips[i], "SelectionTool"));
        m_modeButtons[i]->setStatusTip(QCoreApplication::translate("Brushes", hints[i]));
        // The short row copies the texts just set on the full panel's button, so the full one has
        // to be translated first.
        if (m_shortModeButtons[i]) {
            m_shortModeButtons[i]->setToolTip(m_modeButtons[i]->toolTip());
            m_shortModeButtons[i]->setStatusTip(m_modeButtons[i]->statusTip());
        }
    }
    if (m_defaults) {
        m_defaults->setText(QCoreApplication::translate("Brushes", "Defaults"));
        m_defaults->setStatusTip(QCoreApplication::translate("Brushes", "All_HINT_Defaults"));
    }
    retranslateRows();
    m_twin.Retranslate();
}

// Registers a widget for the short row. The list is read when MakeShortPropertyUI builds the row,
// so a widget has to be registered before then.
void AbstractSelectionTool::addShortWidget(QWidget* w) const
{
    m_shortSources.push_back(w);
}

// Builds the full panel on the first call and hands back the same one afterwards. The method is
// const, so the connections go through a const_cast pointer and the widget members are written as
// mutable ones.
QWidget* AbstractSelectionTool::MakePropertyUI() const
{
    if (m_fullPanel) return m_fullPanel;
    auto* self = const_cast<AbstractSelectionTool*>(this);
    auto* w = new QWidget;
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(6, 2, 6, 2);
    outer->setSpacing(2);
    auto* params = new QVBoxLayout;
    params->setObjectName(QStringLiteral("paramsLayout"));
    params->setContentsMargins(0, 0, 0, 0);
    params->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    row->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_modeGroup = new QButtonGroup(w);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(w);
        b->setObjectName(QStringLiteral("bnCreate%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(true);
        b->setChecked(i == m_createMode);
        GUI::setStyleIcon(b, ModeIcons[i], "None");
        // The id is the mode's value, which PropertyUpdated casts back to eCreateMode.
        m_modeGroup->addButton(b, i);
        connect(b, SIGNAL(clicked()), self, SLOT(PropertyUpdated()));
        row->addWidget(b);
        m_modeButtons[i] = b;
        m_shortSources.push_back(b);
    }
    row->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    params->addLayout(row);
    auto line = [w] {
        auto* f = new QFrame(w);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        f->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return f;
    };
    params->addWidget(line());
    outer->addLayout(params);
    // Set before buildRows, so that code building the rows can already reach the panel, and before
    // Retranslate, which returns at once without it.
    m_fullPanel = w;
    buildRows();
    outer->addWidget(line());
    outer->addSpacing(5);
    m_defaults = new QPushButton(QStringLiteral("Defaults"), w);
    m_defaults->setObjectName(QStringLiteral("Defaults"));
    connect(m_defaults, SIGNAL(clicked(bool)), self, SLOT(SetDefaults()));
    outer->addWidget(m_defaults, 0, Qt::AlignRight);
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    self->Retranslate();
    return w;
}

// Builds the top-bar row from the full panel's widgets, once, and wraps both panels in a
// CombinedTopUIWidget.
QWidget* AbstractSelectionTool::MakeShortPropertyUI() const
{
    if (m_shortPanel) return m_shortPanel;
    // The full panel must exist first: the loop below reads tips from its mode buttons and uses
    // them as map keys, and buildRows has to have run before the source list is read.
    MakePropertyUI();
    auto* self = const_cast<AbstractSelectionTool*>(this);
    // The twin mirrors the listed widgets into the row; the mode buttons' twins are the tool's
    // own (one exclusive group), placed first and handed to it so that it keeps them in step
    // without making copies of its own.
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setObjectName(QStringLiteral("paramsLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* group = new QButtonGroup(w);
    TwinPropertyUI::ControlMap own;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(w);
        b->setObjectName(QStringLiteral("bnCreate%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(true);
        b->setChecked(i == m_createMode);
        GUI::setStyleIcon(b, ModeIcons[i], "None");
        b->setToolTip(m_modeButtons[i]->toolTip());
        b->setStatusTip(m_modeButtons[i]->statusTip());
        group->addButton(b, i);
        // A click is passed on to the full panel's button, which moves the check in its group. As
        // setChecked emits no clicked, PropertyUpdated is called by hand to read the group.
        connect(b, &QToolButton::clicked, self, [self, i] {
            if (self->m_modeButtons[i]) self->m_modeButtons[i]->setChecked(true);
            self->PropertyUpdated();
        });
        row->addWidget(b);
        own.insert(m_modeButtons[i], b);
        m_shortModeButtons[i] = b;
    }
    const QList<QWidget*> list(m_shortSources.begin(), m_shortSources.end());
    m_twin.MakeShortUI(list, w, own);
    row->addStretch(1);
    m_shortPanel = new CombinedTopUIWidget(m_fullPanel, w, IconName());
    return m_shortPanel;
}

// Brings the short row and an open popup in line with m_createMode, then lets the twin copy the
// other options.
void AbstractSelectionTool::syncShort() const
{
    for (int i = 0; i < 4; ++i) {
        // An exclusive group ignores unchecking its checked button, so the call with true is what
        // moves the check. Going from mode 0 to 2, the false for button 0 has no effect, and the
        // true for button 2 then unchecks it.
        if (m_shortModeButtons[i] && m_shortPanel) m_shortModeButtons[i]->setChecked(i == m_createMode);
        if (m_popupModeButtons[i]) m_popupModeButtons[i]->setChecked(i == m_createMode);
    }
    m_twin.CopyParamsToShort();
}

// Converts a view position to an image pixel and tells whether it lies in the image. The pixel is
// written even when it is outside, but not when there is no viewport.
bool AbstractSelectionTool::viewInImage(const PointT<int>& viewPos, PointT<int>* image) const
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) return false;
    const SizeT<int> size = vp->BaseImageSize();
    const PointT<double> ip = vp->Viewport2Image(PointT<double>(viewPos.x, viewPos.y));
    // floor rather than a bare cast: -0.3 has to become -1, outside the image, while truncation
    // would make it 0 and count it as inside.
    const PointT<int> i(int(std::floor(ip.x)), int(std::floor(ip.y)));
    if (image) *image = i;
    return i.x >= 0 && i.y >= 0 && i.x < size.width && i.y < size.height;
}

// Without a viewport the point comes back unchanged, as it does in toView.
PointT<double> AbstractSelectionTool::toImage(const PointT<double>& v) const
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    return vp ? vp->Viewport2Image(v) : v;
}

PointT<double> AbstractSelectionTool::toView(const PointT<double>& i) const
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    return vp ? vp->Image2Viewport(i) : i;
}

// Makes the popup, or returns the one already open. It needs an image window and the full panel,
// since the popup's controls stand for widgets of that panel.
QWidget* AbstractSelectionTool::MakeContextUI() const
{
    if (!ImageWindow() || !m_fullPanel) return nullptr;
    if (QWidget* open = m_twin.contextPanel()) return open;
    auto* self = const_cast<AbstractSelectionTool*>(this);
    QList<QWidget*> list;
    for (const QPointer<QWidget>& source : m_contextSources)
        if (source) list.append(source.data());
    QWidget* popup = m_twin.MakeContextUI(list, ImageWindow());
    if (!popup) return nullptr;
    // Kept for contextClosed, which goes back to this mode when the popup is cancelled.
    m_popupMode = m_createMode;
    auto* layout = qobject_cast<QBoxLayout*>(popup->layout());
    // The mode buttons and a line go in at positions 0 and 1, above the rows the twin has made.
    // Clicks take the same way through the full panel's buttons as in the short row.
    if (m_modeButtons[0] && layout) {
        auto* row = new QHBoxLayout;
        row->setSpacing(5);
        row->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        auto* group = new QButtonGroup(popup);
        for (int i = 0; i < 4; ++i) {
            QToolButton* source = m_modeButtons[i];
            auto* b = new QToolButton(popup);
            b->setObjectName(source->objectName());
            b->setFocusPolicy(Qt::NoFocus);
            b->setCheckable(true);
            b->setToolTip(source->toolTip());
            b->setChecked(source->isChecked());
            GUI::setStyleIcon(b, ModeIcons[i], "None");
            group->addButton(b, i);
            connect(b, &QToolButton::clicked, self, [self, i] {
                if (self->m_modeButtons[i]) self->m_modeButtons[i]->setChecked(true);
                self->PropertyUpdated();
            });
            row->addWidget(b);
            m_popupModeButtons[i] = b;
        }
        row->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        layout->insertLayout(0, row);
        auto* line = new QFrame(popup);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->insertWidget(1, line);
    }
    return popup;
}

void AbstractSelectionTool::ExecContextUI()
{
    if (QWidget* popup = MakeContextUI()) ExecContextUIPopup(popup);
}

void AbstractSelectionTool::contextClosed(bool accepted)
{
    // Runs before the twin writes the options of the opening back and reports them: the mode
    // button of the opening is checked again so that the report restores the mode too.
    if (!accepted && m_modeGroup && m_popupMode >= New && m_popupMode <= Intersect) {
        QToolButton* b = m_modeButtons[m_popupMode];
        if (b && !b->isChecked()) {
            // Only the button's own signals are held back; the group still unchecks the other
            // button, so checkedId gives the restored mode when PropertyUpdated next runs.
            const QSignalBlocker block(b);
            b->setChecked(true);
        }
    }
    // Done for accepted and cancelled popups alike, so that syncShort no longer writes to buttons
    // of a closed popup.
    for (QPointer<QToolButton>& b : m_popupModeButtons) b = nullptr;
}

// A disabled tool shows its message, if it has one, and takes the press; without a message the
// press stays unhandled. An enabled tool handles just the plain right click on the image here.
void AbstractSelectionTool::OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                         Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                         unsigned long, const TabletInfo*)
{
    if (!m_enabled) {
        if (!m_disabledMessage.isEmpty()) {
            handled = true;
            QMessageBox::critical(ImageWindow(), Name(), m_disabledMessage, QMessageBox::Ok);
        }
        return;
    }
    // buttons must equal the right button alone, so a right click during a left-button drag opens
    // no popup.
    if (button == Qt::RightButton && buttons == Qt::RightButton &&
        !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) && viewInImage(pos)) {
        handled = true;
        // The zero timer opens the popup from the event loop, after this press has been fully
        // delivered, and not from inside the handler.
        QTimer::singleShot(0, this, SLOT(ExecContextUI()));
    }
}

// Opens the popup for the Menu key or Shift+F10, if the cursor is over the image; otherwise the
// key stays unhandled.
void AbstractSelectionTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool, bool& handled,
                                       unsigned long)
{
    if (!m_enabled) return;
    if (!(key == Qt::Key_Menu || (key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier)))) return;
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) return;
    // The key event carries no position, so the cursor is asked for its own.
    const QPoint c = vp->mapFromGlobal(QCursor::pos());
    if (!viewInImage(PointT<int>(c.x(), c.y()))) return;
    handled = true;
    QTimer::singleShot(0, this, SLOT(ExecContextUI()));
}

// Clears the SnapSelection bit and leaves the other modes as the base class gives them.
DataView::SnapModes AbstractSelectionTool::GetSnapMode() const
{
    return DataView::SnapModes(int(WorkSpaceTool::GetSnapMode()) & ~int(DataView::SnapSelection));
}

void AbstractSelectionTool::HideExistSelection()
{
    const Document::WorkSpace* ws = WorkSpace();
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!ws || !vp || !ws->Document() || !ws->Graph()) return;
    if (!ws->Document()->GetSelection(ws->ActiveSelection(), true)) return;
    const DS::DataPyramid* pyramid = ws->SG_SelectionPyramid();
    if (!pyramid) return;
    if (m_hiddenPyramid) {
        m_hiddenPyramid = pyramid;
        return;
    }
    // A pyramid that is already invisible is not remembered, so ShowExistSelection will not reveal
    // something this tool did not hide.
    if (vp->IsConnected(pyramid) && vp->IsVisible(pyramid)) {
        m_hiddenPyramid = pyramid;
        vp->SetVisible(pyramid, false, true);
    }
}

// Undoes HideExistSelection and does nothing if nothing was hidden. The pointer is cleared even
// when the pyramid has left the viewport meanwhile, so that the next hide starts afresh.
void AbstractSelectionTool::ShowExistSelection()
{
    if (!m_hiddenPyramid) return;
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (WorkSpace() && vp && vp->IsConnected(m_hiddenPyramid)) vp->SetVisible(m_hiddenPyramid, true, true);
    m_hiddenPyramid = nullptr;
}

// Sets m_dragPossible if a press at p would grab the existing selection: the mode is New and the
// raster is at least half selected at that pixel.
void AbstractSelectionTool::CheckDragSelection(const PointT<int>& p)
{
    m_dragPossible = false;
    if (m_createMode != New || !m_existRaster) return;
    PointT<int> i;
    if (!viewInImage(p, &i)) return;
    // m_selBounds is in raster coordinates, and the offset leads from there to the image. With an
    // offset of (100, 50), image pixel (130, 60) is raster pixel (30, 10).
    const PointT<int> r(i.x - m_selOffset.x, i.y - m_selOffset.y);
    if (!m_selBounds.contains(r)) return;
    uint8_t v = 0;
    DS::getData(*m_existRaster, RectT<int>(r.x, r.y, r.x + 1, r.y + 1), &v, 1);
    // 127 of 255 does not grab the selection, 128 does.
    m_dragPossible = v >= 128;
}

// Fixes the view position that the drag is measured from, after snapping and rounding, and shows
// the floating copy there.
void AbstractSelectionTool::StartDragSelection(const PointT<int>& p)
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) return;
    m_dragStart = PointT<double>(p.x, p.y);
    if (CanSnap()) {
        const PointT<double> i = vp->Viewport2Image(m_dragStart);
        // The selection's rectangle is what snaps, not the cursor; the correction found for it, in
        // image pixels, is then added to the cursor's point.
        const RectT<double> doc(m_selBounds.left + m_selOffset.x, m_selBounds.top + m_selOffset.y,
                                m_selBounds.right + m_selOffset.x, m_selBounds.bottom + m_selOffset.y);
        const PointT<double> s = SnapToGuides(doc);
        m_dragStart = vp->Image2Viewport(PointT<double>(i.x + s.x, i.y + s.y));
    }
    // Zoomed in, one image pixel covers several view pixels. The start goes to a whole image
    // pixel, as each target does in dragTarget, so their difference is a whole number of pixels:
    // 12.6 becomes 13.
    if (vp->ImageZoom() > 1.0) {
        const PointT<double> i = vp->Viewport2Image(m_dragStart);
        m_dragStart = vp->Image2Viewport(PointT<double>(roundAway(i.x), roundAway(i.y)));
    }
    StartMoveSelection(m_dragStart);
}

namespace {

// Gives the view position the drag has reached. DragSelection and EndDragSelection both use it, so
// the selection is committed where the floating copy was last placed for that cursor position.
PointT<double> dragTarget(const AbstractSelectionTool* tool, GPU::FastViewport* vp, const PointT<int>& p,
                          const PointT<double>& start, const RectT<int>& bounds, const PointT<int>& offset)
{
    PointT<double> v(p.x, p.y);
    if (tool->CanSnap()) {
        const PointT<double> c = vp->Viewport2Image(v);
        const PointT<double> s0 = vp->Viewport2Image(start);
        // The rectangle is tested where the drag would put it. With the start at image x 10, the
        // cursor at 25 and a left edge at 40, an edge at 55 is tested; if the correction is 2, the
        // target becomes 27.
        const PointT<double> d(c.x - s0.x, c.y - s0.y);
        const RectT<double> doc(bounds.left + offset.x + d.x, bounds.top + offset.y + d.y,
                                bounds.right + offset.x + d.x, bounds.bottom + offset.y + d.y);
        const PointT<double> s = tool->SnapToGuides(doc);
        v = vp->Image2Viewport(PointT<double>(c.x + s.x, c.y + s.y));
    }
    if (vp->ImageZoom() > 1.0) {
        const PointT<double> i = vp->Viewport2Image(v);
        v = vp->Image2Viewport(PointT<double>(roundAway(i.x), roundAway(i.y)));
    }
    return v;
}

}  // namespace

void AbstractSelectionTool::DragSelection(const PointT<int>& p)
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) return;
    MoveSelection(dragTarget(this, vp, p, m_dragStart, m_selBounds, m_selOffset));
}

void AbstractSelectionTool::EndDragSelection(const PointT<int>& p)
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) return;
    const PointT<double> v = dragTarget(this, vp, p, m_dragStart, m_selBounds, m_selOffset);
    // A release without a visible floating copy, or back at the start, changes nothing in the
    // document.
    if (m_floating.IsVisibleFlag() && (v.x != m_dragStart.x || v.y != m_dragStart.y)) {
        const PointT<double> scale = vp->ImageScale();
        // View distance divided by the scale gives image pixels: 30 view pixels at scale 2 are 15,
        // and 5 are 2.5, rounded to 3.
        const PointT<int> d(int(roundAway((v.x - m_dragStart.x) / scale.x)),
                            int(roundAway((v.y - m_dragStart.y) / scale.y)));
        if (d.x != 0 || d.y != 0) EndMoveSelection(d, false);
    }
}

// Replaces the drawn selection by a floating copy of its raster, anchored at view position p.
void AbstractSelectionTool::StartMoveSelection(const PointT<double>& p)
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp || !m_existRaster) return;
    HideExistSelection();
    const PointT<double> i = vp->Viewport2Image(p);
    // Only the part within the bounds is copied, to a buffer that starts at (0, 0); empty bounds
    // skip the copy.
    DS::DataChannel part(m_selBounds.size(), m_existRaster->type());
    if (!m_selBounds.isEmpty()) part.copy(*m_existRaster, m_selBounds, PointT<int>(0, 0));
    const DS::PixelPlane plane(part, DS::Selection);
    const PointT<double> scale = vp->ImageScale();
    m_floating.BeginUpdate();
    // This point is the anchor's distance from the part's corner: with the left edge at image x 40
    // and a grab at 55 it is 15. The transform then has to carry just the scale and the anchor's
    // view position.
    m_floating.UpdateImage(1, plane, RectT<int>(m_selBounds.size()),
                           PointT<double>(i.x - (m_selOffset.x + m_selBounds.left),
                                          i.y - (m_selOffset.y + m_selBounds.top)));
    m_floating.SetTransform(DAffineTransform(scale.x, 0, 0, scale.y, p.x, p.y));
    m_floating.SetVisible(true);
    m_floating.EndUpdate();
}

// Moves the floating copy by its transform alone; no pixels are copied. The scale is read anew
// each time, so a zoom change during the move is followed.
void AbstractSelectionTool::MoveSelection(const PointT<double>& p)
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) return;
    const PointT<double> scale = vp->ImageScale();
    m_floating.SetTransform(DAffineTransform(scale.x, 0, 0, scale.y, p.x, p.y));
}

// Writes the move to the document as one undo step, with delta in image pixels. With merge set, as
// for arrow keys, the step is begun as BM_CommandMerge. The hidden selection is shown again even
// if nothing could be moved.
void AbstractSelectionTool::EndMoveSelection(const PointT<int>& delta, bool merge)
{
    Document::WorkSpace* ws = rwWorkSpace();
    if (ws && ws->Document() && ws->ActiveSelection() && (delta.x != 0 || delta.y != 0)) {
        ws->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Move Selection")), QString(), merge ? BM_CommandMerge : BM_Command);
        ws->TranslateSelection(ws->ActiveSelection(), delta);
        // The moved outline is drawn from the brought-up-to-date pyramid when it shows again.
        ws->SG_SelectionPyramid();
        ws->Commit();
    }
    ShowExistSelection();
}

// Called for the first press and for each repeat of a held arrow key. Steps add up in
// m_keyMoveOffset and show on the floating copy; the document changes in StopMoveWithKeys.
void AbstractSelectionTool::StartMoveWithKeys(unsigned key, Qt::KeyboardModifiers modifiers)
{
    // While one arrow is held, other keys are ignored, because the move ends with the release of
    // the key that began it.
    if (m_keyMoveActive && key != m_keyMoveKey) return;
    if (!m_existRaster) return;
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) return;
    double stepSize = (modifiers & Qt::ShiftModifier) ? 10 : 1;
    const double zoom = vp->ImageZoom();
    // The step is in view pixels; zoomed in, it is that many image pixels, so that one press
    // moves the selection at every zoom (a view pixel is less than half an image pixel above 200 %).
    PointT<double> scale(1, 1);
    // Below zoom 1 the step stays a whole number of view pixels: at 0.4, 1 becomes trunc(2.5) = 2.
    // Zoomed in with a scale of 4, Shift gives 10 * 4 = 40 view pixels, which StopMoveWithKeys
    // divides back to 10 image pixels.
    if (zoom < 1.0) stepSize = std::trunc(stepSize / zoom);
    else if (zoom > 1.0) scale = vp->ImageScale();
    PointT<double> d;
    switch (key) {
    case Qt::Key_Left: d.x = -stepSize * scale.x; break;
    case Qt::Key_Right: d.x = stepSize * scale.x; break;
    case Qt::Key_Up: d.y = -stepSize * scale.y; break;
    case Qt::Key_Down: d.y = stepSize * scale.y; break;
    default: return;
    }
    if (!m_keyMoveActive) {
        m_keyMoveOffset = PointT<double>(0, 0);
        // Anchoring at the view's origin makes m_keyMoveOffset both the total distance and the
        // position that MoveSelection expects.
        StartMoveSelection(PointT<double>(0, 0));
        m_keyMoveKey = key;
        m_keyMoveActive = true;
    }
    m_keyMoveOffset.x += d.x;
    m_keyMoveOffset.y += d.y;
    MoveSelection(m_keyMoveOffset);
}

// Commits the sum of all steps once, when the key that began the move is released.
void AbstractSelectionTool::StopMoveWithKeys(unsigned key, Qt::KeyboardModifiers)
{
    if (!m_keyMoveActive || key != m_keyMoveKey) return;
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (vp) {
        const PointT<double> scale = vp->ImageScale();
        const PointT<int> d(int(roundAway(m_keyMoveOffset.x / scale.x)), int(roundAway(m_keyMoveOffset.y / scale.y)));
        // EndMoveSelection shows the selection again itself; a sum that rounds to zero skips it,
        // so it is shown here.
        if (d.x != 0 || d.y != 0) EndMoveSelection(d, true);
        else ShowExistSelection();
    }
    // Runs without a viewport too, so the key state is cleared and a later press can start a new
    // move.
    m_floating.SetVisible(false);
    m_keyMoveKey = unsigned(-1);
    m_keyMoveActive = false;
}

}  // namespace Nemro::Document::Tool
