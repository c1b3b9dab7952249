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
#include <QScreen>
#include <QWidgetAction>

#include <algorithm>

namespace Doc = Nemro::Document;

QWidget* PluginUI::topToolPlace()
{
    if (m_topToolPlace)
        return m_topToolPlace;
    auto* place = new QWidget(ui.serviceTopPanel);
    place->setObjectName(QStringLiteral("topToolPanel"));
    auto* layout = new QHBoxLayout(place);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    // After the history buttons, before the column of the roll-up buttons.
    const int at = ui.hboxLayout->indexOf(ui.hboxLayout2);
    ui.hboxLayout->insertWidget(at >= 0 ? at + 1 : ui.hboxLayout->count(), place);
    m_topToolPlace = place;
    // Shown now, so that the bar's size counts it before the next event round.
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
