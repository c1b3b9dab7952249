// The current tool's entry in the top bar: its button that drops the full panel down and its
// short panel, between the history buttons and the bar's roll-up buttons. A tool without one
// leaves the place empty. The full panel lives in the tool options box; while the entry's menu
// is open it is lent to the menu and comes back when the menu closes.

#include "app/PluginUI.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "gui/Rollup.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QScreen>
#include <QWidgetAction>

#include <algorithm>

namespace Doc = Nemro::Document;

namespace {

// The tool's entry at its own size: where the window is narrower than the whole bar the entry is
// clipped at its right end and scrolls with the wheel, its labels never squeezed and the buttons
// at the bar's right end (Apply, information, help, preferences) always in sight.
class TopEntryScroller : public QScrollArea {
public:
    explicit TopEntryScroller(QWidget* parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("topToolScroller"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(false);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The bar's own look shows through.
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
    }
    QSize sizeHint() const override { return widget() ? widget()->size().expandedTo(widget()->sizeHint()) : QSize(); }
    QSize minimumSizeHint() const override { return QSize(0, widget() ? widget()->height() : 0); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const bool r = QScrollArea::eventFilter(o, e);
        if (o == widget() && e->type() == QEvent::Resize) updateGeometry();
        return r;
    }
    void wheelEvent(QWheelEvent* e) override
    {
        const QPoint d = e->angleDelta();
        const int step = d.x() != 0 ? d.x() : d.y();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
        e->accept();
    }
};

}  // namespace

QWidget* PluginUI::topToolPlace()
{
    if (m_topToolPlace)
        return m_topToolPlace;
    auto* scroller = new TopEntryScroller(ui.serviceTopPanel);
    auto* place = new QWidget;
    place->setObjectName(QStringLiteral("topToolPanel"));
    place->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(place);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    // Always as large as the entry asks.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    scroller->setWidget(place);
    // After the history buttons, before the column of the roll-up buttons.
    const int at = ui.hboxLayout->indexOf(ui.hboxLayout2);
    ui.hboxLayout->insertWidget(at >= 0 ? at + 1 : ui.hboxLayout->count(), scroller);
    m_topToolPlace = place;
    // Shown now, so that the bar's size counts it before the next event round.
    scroller->show();
    place->show();
    return place;
}

// The first window: as wide as its top bar with the tool's entry (the Apply, information, help
// and preferences buttons at its right end in sight), as far as the screen allows.
void PluginUI::fitWidthToTopBar()
{
    topToolPlace();
    ui.hboxLayout->invalidate();
    // The bar's left end in the window and the width it asks for with the tool's whole entry.
    const int wanted = ui.serviceTopPanel->mapTo(this, QPoint(0, 0)).x() + ui.serviceTopPanel->sizeHint().width();
    if (wanted <= this->width())
        return;
    int width = wanted;
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        const int frame = frameGeometry().width() - this->width();
        width = std::min(width, room.width() - std::max(frame, 0));
        // The wider window stays on the screen.
        if (x() + width + frame > room.right() + 1)
            move(std::max(room.left(), room.right() + 1 - width - frame), y());
    }
    if (width > this->width())
        resize(width, height());
}

void PluginUI::showTopPanel(const Nemro::SmartPtr<Doc::WorkSpaceTool>& tool)
{
    QWidget* entry = tool ? tool->MakeShortPropertyUI() : nullptr;
    QWidget* place = topToolPlace();
    if (m_topToolEntry && m_topToolEntry != entry) {
        // The tools own their entries: the one shown before leaves the bar, not deleted.
        place->layout()->removeWidget(m_topToolEntry);
        m_topToolEntry->hide();
        m_topToolEntry->setParent(nullptr);
    }
    m_topToolEntry = entry;
    if (!entry)
        return;
    if (entry->parentWidget() != place) {
        entry->setParent(place);
        place->layout()->addWidget(entry);
    }
    entry->show();
    // Texts the entry changed while it was out of the bar (another language) change its size.
    entry->updateGeometry();
    place->layout()->activate();
    auto* combined = qobject_cast<Doc::Tool::CombinedTopUIWidget*>(entry);
    QMenu* menu = combined ? combined->menu() : nullptr;
    if (!menu || menu->property("lendsFullPanel").toBool())
        return;
    menu->setProperty("lendsFullPanel", true);
    auto* action = menu->actions().isEmpty() ? nullptr : qobject_cast<QWidgetAction*>(menu->actions().front());
    QPointer<QWidget> container = action ? action->defaultWidget() : nullptr;
    if (!container || !container->layout())
        return;
    QPointer<Doc::Tool::CombinedTopUIWidget> owner = combined;
    connect(menu, &QMenu::aboutToShow, this, [this, owner, container] {
        if (!owner || !container || !currentTool || currentTool->MakeShortPropertyUI() != owner.data())
            return;
        QWidget* full = currentTool->MakePropertyUI();
        if (!full || full->parentWidget() == container)
            return;
        ui.boxToolParams->setContent(nullptr, false);
        full->setMinimumHeight(0);
        full->setMaximumHeight(QWIDGETSIZE_MAX);
        container->layout()->addWidget(full);
        full->show();
    });
    connect(menu, &QMenu::aboutToHide, this, [this, owner, container] {
        if (!owner || !container || !currentTool || currentTool->MakeShortPropertyUI() != owner.data() ||
            workSpace.CurrentFilter())
            return;
        QWidget* full = currentTool->MakePropertyUI();
        if (full && full->parentWidget() == container) {
            container->layout()->removeWidget(full);
            showToolPanel(full, currentTool->Name());
        }
    });
}
