/*
 * Builds a tool bar whose tools, menu buttons and separators are grouped into palettes, with one
 * palette shown at a time and a pop-up that lays them all out side by side. Palettes are added
 * first, then menus, then the tools that refer to them by id; a flat list of entries with numeric
 * indices ties each tool to its action, its button and its palette. SetActivePalette drives
 * visibility from the remembered shown palette, and SetActiveTool moves the check marks on top of
 * that. Choices in the pop-up leave through actionTriggered, while an event filter on the pop-up
 * decides when it closes.
 */
#include "app/ToolPalette.h"

#include "app/HotKeys.h"
#include "document/workspace/WorkSpaceTool.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionToolBar>
#include <QToolButton>

// The palette's own icons (tools/make_tool_palette_icons.py) live in this library.
static void initToolPaletteIcons()
{
    // The macro declares a function at the place where it is expanded, so it cannot stand inside a
    // namespace; hence this wrapper outside Nemro::GuiTool.
    Q_INIT_RESOURCE(ToolPalette);
}

namespace Nemro::GuiTool {

namespace {

// The work hangs on the initializer of a function-local static, so it runs on the first call and
// later palettes skip it.
void initIconResources()
{
    static const bool done = [] {
        initToolPaletteIcons();
        return true;
    }();
    (void)done;
}

// Looks the text up in the "PluginUI" translation context. Callers that must follow a language
// change keep the untranslated text and call this again, as Retranslate does.
QString trPalette(const char* text)
{
    return QCoreApplication::translate("PluginUI", text);
}

// Makes the style look at the widget afresh. A style rule that depends on a property is not
// applied again by itself when the property changes after the first polish.
void polish(QWidget* w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
}

bool isVerticalArea(int area)
{
    return area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea;
}

// A one pixel rule fixed only across its length, so the layout can stretch it along the other
// direction.
QFrame* line(bool horizontal, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
    f->setFrameShadow(QFrame::Plain);
    f->setLineWidth(1);
    if (horizontal)
        f->setFixedHeight(1);
    else
        f->setFixedWidth(1);
    return f;
}

// A button of the pop-up standing for one action: it shows the action and carries it as its
// first action, but clicking it does not trigger the action (the palette reports the choice
// once, through its own signal).
QToolButton* popupButtonFor(QAction* action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->addAction(action);
    button->setIcon(action->icon());
    button->setText(action->text());
    button->setToolTip(action->toolTip());
    button->setStatusTip(action->statusTip());
    // The checkable state is more than looks: UpdateStyle and SetPopupMode use it to tell tool
    // buttons from the palette buttons, whose actions are not checkable.
    button->setCheckable(action->isCheckable());
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    return button;
}

// Reads back the action that popupButtonFor attached; null for a button that carries none, such as
// the pop-up's own closing button.
QAction* firstAction(const QToolButton* button)
{
    const QList<QAction*> actions = button->actions();
    return actions.isEmpty() ? nullptr : actions.front();
}

// A press held on a menu button opens the menu; dragging onto an entry and releasing there picks
// it. A menu acts on a release only after it has taken a move with the button held, and it
// drops the first move after the pointer enters it (the move a window system sends with the
// enter). On X a pointer that reaches an entry in one step and is released there gives the menu
// just that one move, so the release left the menu open with nothing picked. The filter gives
// the menu a move at the release's place, with the button still held, just before the release:
// the menu then follows its own rules (the entry under the pointer, and no pick for a release
// that has barely left the press).
class DragReleasePick : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        auto* release = static_cast<QMouseEvent*>(event);
        if (!menu || release->button() != Qt::LeftButton || !menu->rect().contains(release->pos()))
            return false;
        QAction* action = menu->actionAt(release->pos());
        // Separators, disabled entries and entries that open a submenu are left to the menu's
        // normal handling.
        if (!action || action->isSeparator() || !action->isEnabled() || action->menu())
            return false;
        QMouseEvent move(QEvent::MouseMove, release->localPos(), release->windowPos(), release->screenPos(),
                         Qt::NoButton, release->buttons() | Qt::LeftButton, release->modifiers());
        QCoreApplication::sendEvent(menu, &move);
        // The release itself still goes on to the menu, which does the picking; this filter only
        // prepares for it.
        return false;
    }
};

}  // namespace

// ---- PopupUiEvent ----

PopupUiEvent::PopupUiEvent(ToolPalette* palette) : QObject(palette), m_palette(palette) {}

// The flag is set before the signal goes out: the connected slot hides the pop-up, and that Hide
// event comes back through this same filter and would ask a second time.
void PopupUiEvent::ask(bool accepted)
{
    closing = true;
    emit accept(accepted);
}

// Only the keys that close the pop-up are consumed. The other events are watched and then passed
// on, so the widget still handles them itself.
bool PopupUiEvent::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        if (mods == Qt::ControlModifier && key->key() == Qt::Key_Period) {
            ask(false);
            return true;
        }
        if (mods == Qt::NoModifier) {
            if (key->key() == Qt::Key_Escape) {
                ask(false);
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                ask(true);
                return true;
            }
        } else if (mods == Qt::KeypadModifier && key->key() == Qt::Key_Enter) {
            // Enter on the number pad arrives with KeypadModifier set, so the branch for no
            // modifiers does not see it.
            ask(true);
            return true;
        }
        break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        // Leave and Hide can follow each other, or follow a key that has already asked; the flag
        // lets one closing ask just once.
        if (!closing)
            ask(true);
        break;
    case QEvent::WindowDeactivate: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->isVisible()) {
            QWidget* popup = QApplication::activePopupWidget();
            // A popup opened from this window, for instance a button's menu, also takes the
            // activation away. It has the window as its native parent, and then the window must
            // stay open.
            const bool menuOfPopup = popup && popup != w && popup->nativeParentWidget() == w;
            if (!menuOfPopup)
                ask(true);
        }
        break;
    }
    case QEvent::Paint:
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            // The pop-up is created with no frame of its own, so its border is drawn here in the
            // style's menu look. The event then goes on to the widget, whose children paint over
            // it.
            QPainter p(w);
            QStyleOptionFrame option;
            option.initFrom(w);
            option.rect = w->rect();
            option.lineWidth = w->style()->pixelMetric(QStyle::PM_MenuPanelWidth, &option, w);
            option.midLineWidth = 0;
            w->style()->drawPrimitive(QStyle::PE_FrameMenu, &option, &p, w);
        }
        break;
    case QEvent::StatusTip:
        if (m_palette) {
            // Status tips stop at a window's edge, and the pop-up is a window. A copy sent to the
            // bar lets the text travel on to the main window's status bar.
            QStatusTipEvent copy(static_cast<QStatusTipEvent*>(event)->tip());
            QCoreApplication::sendEvent(m_palette, &copy);
        }
        break;
    default:
        break;
    }
    return false;
}

// ---- ToolPalette ----

void ToolPalette::ActionList::setVisible(bool on)
{
    // The state is kept as well as applied, because tools, menus and separators added later take
    // their first visibility from it.
    visible = on;
    for (QAction* a : actions)
        a->setVisible(on);
}

ToolPalette::ToolPalette(QWidget* parent) : QToolBar(parent)
{
    initIconResources();
    connect(this, &QToolBar::orientationChanged, this, &ToolPalette::my_orientationChanged);
}

bool ToolPalette::event(QEvent* e)
{
    // The base class handles the event first, so on Show the area is read after the bar's own
    // processing.
    const bool result = QToolBar::event(e);
    // The dock area is known only once the window has placed the bar; the orientation signal
    // can come before that.
    if (e->type() == QEvent::Show)
        my_orientationChanged(orientation());
    return result;
}

ToolPalette::~ToolPalette()
{
    // The pop-up's filter may answer the hide events of the pop-up's destruction.
    if (m_popup && m_popupFilter)
        m_popup->removeEventFilter(m_popupFilter);
}

// Null for an unknown id; ids start at 1, so 0 never matches. The pointer leads into the list
// itself, so use it at once and do not keep it across adding a palette.
ToolPalette::s_paletteDef* ToolPalette::palette(int id)
{
    for (s_paletteDef& p : m_palettes)
        if (p.id == id)
            return &p;
    return nullptr;
}

const ToolPalette::s_paletteDef* ToolPalette::palette(int id) const
{
    return const_cast<ToolPalette*>(this)->palette(id);
}

// Same contract as the palette lookup: 0 stands for "no menu" and gives null, which callers use to
// tell plain tools from menu tools.
ToolPalette::s_menuDef* ToolPalette::menu(int id)
{
    for (s_menuDef& m : m_menus)
        if (m.id == id)
            return &m;
    return nullptr;
}

const ToolPalette::s_menuDef* ToolPalette::menu(int id) const
{
    return const_cast<ToolPalette*>(this)->menu(id);
}

// Index 0 is shared by the separators, so it is refused up front; otherwise a lookup of 0 would
// return the first separator as if it were a tool.
const ToolPalette::s_toolDef* ToolPalette::entry(int index) const
{
    if (index <= 0)
        return nullptr;
    for (const s_toolDef& e : m_entries)
        if (e.index == index)
            return &e;
    return nullptr;
}

QAction* ToolPalette::paletteAction(int id) const
{
    const s_paletteDef* p = palette(id);
    return p ? p->action : nullptr;
}

// One filter object, made on first use and owned by the bar, serves the menus of the whole bar; it
// keeps no state between events.
QObject* ToolPalette::dragReleasePick()
{
    if (!m_dragReleasePick)
        m_dragReleasePick = new DragReleasePick(this);
    return m_dragReleasePick;
}

// Adds a palette and returns its id, counting from 1. The exclusive tools group is created here
// too, so a tool or menu added before the first palette does not join it.
int ToolPalette::AddPalette(const QIcon& icon, const char* name, const char* hint)
{
    s_paletteDef def;
    def.id = m_palettes.isEmpty() ? 1 : m_palettes.back().id + 1;
    def.name = name;
    def.hint = hint;
    def.action = new QAction(icon, trPalette(name), this);
    def.action->setStatusTip(trPalette(hint));
    if (!m_toolsGroup) {
        m_toolsGroup = new QActionGroup(this);
        m_toolsGroup->setExclusive(true);
    }
    const bool first = m_palettes.isEmpty();
    m_palettes.append(def);
    // The first palette also brings the switch button with the menu of palettes. It stays hidden
    // while there is nothing to switch to.
    if (first) {
        m_switchMenu = new QMenu(this);
        m_switchMenu->installEventFilter(dragReleasePick());
        m_switchAction = new QAction(this);
        m_switchAction->setMenu(m_switchMenu);
        m_switchAction->setVisible(false);
        addAction(m_switchAction);
    }
    m_switchMenu->addAction(def.action);
    if (first) {
        SetActivePalette(def.id);
    } else {
        // The palette's own entries stay hidden until it is shown.
        SetActivePalette(0);
    }
    // Tested for exactly two, so this runs once: the second palette reveals the switch button and
    // puts the pop-up button before it, and a third one adds only its menu entry.
    if (m_palettes.size() == 2) {
        m_switchAction->setVisible(true);
        m_popupAction = new QAction(Style::iconByPrefix(QStringLiteral("tools/tool_right")), QString(), this);
        m_popupAction->setStatusTip(trPalette("Popup tool palette"));
        insertAction(m_switchAction, m_popupAction);
        my_orientationChanged(orientation());
    }
    return def.id;
}

// Adds a button with a drop-down of tools. Two exclusive groups are at work: the button takes part
// in the bar's tools group, while the menu's own group remembers the tool picked in that menu even
// when the button is not checked.
int ToolPalette::AddMenu(int paletteId, bool shared)
{
    s_menuDef def;
    def.palette = paletteId;
    def.id = m_menus.isEmpty() ? 1 : m_menus.back().id + 1;
    def.shared = shared;
    def.menu = new QMenu(this);
    def.menu->installEventFilter(dragReleasePick());
    def.button = new QAction(this);
    def.button->setCheckable(true);
    def.button->setMenu(def.menu);
    def.group = new QActionGroup(this);
    def.group->setExclusive(true);
    addAction(def.button);
    if (m_toolsGroup)
        m_toolsGroup->addAction(def.button);
    // A shared button is left out of the palette's action list, so switching palettes never hides
    // it.
    if (!shared)
        if (s_paletteDef* p = palette(paletteId)) {
            p->group.actions.append(def.button);
            def.button->setVisible(p->group.visible);
        }
    m_menus.append(def);
    return def.id;
}

// Without a tool the action stays blank but is still made, and its entry still gets an index.
QAction* ToolPalette::newToolAction(Document::WorkSpaceTool* tool)
{
    auto* action = new QAction(this);
    action->setCheckable(true);
    if (tool) {
        action->setIcon(Style::iconByPrefix(tool->IconName()));
        action->setText(tool->Name());
        action->setStatusTip(tool->Description());
    }
    return action;
}

int ToolPalette::appendEntry(s_toolDef def)
{
    // The index is the position in the list plus one, and separators take a position without
    // getting an index. A tool, a separator and a tool therefore get 1, 0 and 3.
    def.index = def.tool || def.toolAction ? int(m_entries.size()) + 1 : 0;
    m_entries.append(def);
    return def.index;
}

// Makes the action the menu's default, which is how getActiveTool later knows the menu's current
// tool, and gives the button its look. The tooltip is handled apart, in menuButtonTooltip.
void ToolPalette::copyToButton(const s_menuDef& m, QAction* toolAction)
{
    m.menu->setDefaultAction(toolAction);
    m.button->setText(toolAction->text());
    m.button->setIcon(toolAction->icon());
    m.button->setStatusTip(toolAction->statusTip());
}

void ToolPalette::menuButtonTooltip(QAction* button, QAction* toolAction)
{
    if (initTooltipHotkey(toolAction)) {
        button->setToolTip(toolAction->toolTip());
    } else {
        // The tooltip is cleared first, so the text of the tool shown before does not stay on the
        // button.
        button->setToolTip(QString());
        initTooltipHotkey(button);
    }
}

// Adds a tool to a menu and returns its index, or 0 for an unknown menu. Palette and sharing come
// from the menu, so a tool cannot differ from its button in these.
int ToolPalette::AddMenuTool(Document::WorkSpaceTool* tool, int menuId)
{
    s_menuDef* m = menu(menuId);
    if (!m) {
        // The palette takes the tool over either way: a tool nobody else holds goes now.
        const ToolHandle dropped(tool);
        return 0;
    }
    QAction* action = newToolAction(tool);
    m->menu->addAction(action);
    m->group->addAction(action);
    // Counted after the action joined the group, so 1 means this is the menu's first tool. It
    // becomes the menu's current choice, but the button stays unchecked and no tool is made
    // active.
    const bool first = m->group->actions().size() == 1;
    s_toolDef def;
    def.palette = m->palette;
    def.menu = menuId;
    def.shared = m->shared;
    def.tool = ToolHandle(tool);
    if (tool)
        def.className = tool->metaObject()->className();
    def.toolAction = action;
    // A menu tool counts as active only when its own action and this button's action are both
    // checked; its own mark alone just says it is the menu's current choice.
    def.buttonAction = m->button;
    if (first) {
        action->setChecked(true);
        copyToButton(*m, action);
    }
    return appendEntry(def);
}

int ToolPalette::AddTool(Document::WorkSpaceTool* tool, int paletteId, bool shared)
{
    QAction* action = newToolAction(tool);
    addAction(action);
    if (m_toolsGroup)
        m_toolsGroup->addAction(action);
    if (!shared)
        if (s_paletteDef* p = palette(paletteId)) {
            p->group.actions.append(action);
            action->setVisible(p->group.visible);
        }
    s_toolDef def;
    def.palette = paletteId;
    def.shared = shared;
    def.tool = ToolHandle(tool);
    if (tool)
        def.className = tool->metaObject()->className();
    def.toolAction = action;
    // A plain tool is its own button, so the test "tool action and button action both checked"
    // works for it without a special case.
    def.buttonAction = action;
    return appendEntry(def);
}

void ToolPalette::AddSeparator(int paletteId, bool shared)
{
    QAction* separator = addSeparator();
    if (!shared)
        if (s_paletteDef* p = palette(paletteId)) {
            p->group.actions.append(separator);
            separator->setVisible(p->group.visible);
        }
    // With neither tool nor action the entry gets index 0. It is still recorded, since the pop-up
    // draws its dividing lines from this list.
    s_toolDef def;
    def.palette = paletteId;
    def.shared = shared;
    appendEntry(def);
}

// Shows one palette and hides the others. An id of 0 or an unknown one keeps the shown palette and
// only applies the visibility again, which is how a new palette gets hidden and how the bar
// returns from pop-up mode.
void ToolPalette::SetActivePalette(int id)
{
    const bool blocked = blockSignals(true);
    if (id > 0 && palette(id))
        m_shownPalette = id;
    for (s_paletteDef& p : m_palettes)
        p.group.setVisible(p.id == m_shownPalette);
    if (s_paletteDef* shown = palette(m_shownPalette)) {
        if (m_switchMenu)
            m_switchMenu->setDefaultAction(shown->action);
        if (m_switchAction) {
            m_switchAction->setText(shown->action->text());
            m_switchAction->setIcon(shown->action->icon());
            m_switchAction->setStatusTip(shown->action->statusTip());
        }
    }
    // The former state is put back rather than plain false: SetActiveTool calls this with signals
    // already blocked and needs them to stay so until it ends.
    blockSignals(blocked);
}

// Moves the bar to the given tool: its palette, its check mark and, for a menu tool, the button's
// look. An index without a tool changes nothing.
void ToolPalette::SetActiveTool(int index)
{
    const s_toolDef* e = entry(index);
    if (!e)
        return;
    const bool blocked = blockSignals(true);
    // A shared tool is seen on every palette, so choosing it does not switch. The other branch
    // still applies the visibility again.
    if (!e->shared && e->palette && palette(e->palette))
        SetActivePalette(e->palette);
    else
        SetActivePalette(m_shownPalette);
    for (const s_toolDef& other : m_entries) {
        // Menu tools are passed over: their mark is the menu's remembered choice and has to
        // survive while another tool is active. Their buttons are unchecked in the next loop
        // instead.
        if (&other == e || other.index == 0 || other.menu != 0)
            continue;
        if (other.toolAction->isChecked())
            other.toolAction->setChecked(false);
    }
    for (const s_menuDef& m : m_menus)
        if (m.button != e->buttonAction && m.button->isChecked())
            m.button->setChecked(false);
    e->toolAction->setChecked(true);
    if (const s_menuDef* m = menu(e->menu)) {
        m->button->setChecked(true);
        copyToButton(*m, e->toolAction);
        menuButtonTooltip(m->button, e->toolAction);
    }
    blockSignals(blocked);
}

// Changes which tool a menu button stands for. The button's check mark and the shown palette are
// left as they are; plain tools have no menu and are ignored.
void ToolPalette::SetDefMenuTool(int index)
{
    const s_toolDef* e = entry(index);
    if (!e)
        return;
    const s_menuDef* m = menu(e->menu);
    if (!m)
        return;
    e->toolAction->setChecked(true);
    copyToButton(*m, e->toolAction);
    menuButtonTooltip(m->button, e->toolAction);
}

// Always gives one of the four sides. A floating bar is judged by its orientation, a docked one by
// the main window's answer, which outranks the style option; if neither names a single side,
// orientation decides again.
int ToolPalette::currentArea() const
{
    if (isFloating())
        return orientation() == Qt::Vertical ? Qt::LeftToolBarArea : Qt::TopToolBarArea;
    QStyleOptionToolBar option;
    initStyleOption(&option);
    int area = option.toolBarArea;
    if (auto* window = qobject_cast<QMainWindow*>(parentWidget())) {
        const Qt::ToolBarArea a = window->toolBarArea(const_cast<ToolPalette*>(this));
        if (a != Qt::NoToolBarArea)
            area = a;
    }
    if (area != Qt::LeftToolBarArea && area != Qt::RightToolBarArea && area != Qt::TopToolBarArea &&
        area != Qt::BottomToolBarArea)
        area = orientation() == Qt::Vertical ? Qt::LeftToolBarArea : Qt::TopToolBarArea;
    return area;
}

void ToolPalette::placePopup(int area)
{
    const int n = int(m_palettes.size());
    const int w = width();
    const int h = height();
    // Each palette takes the bar's thickness less 3 pixels, plus 3 once. With two palettes on a
    // vertical bar 36 wide this gives 2 * 33 + 3 = 69, while the length stays the bar's own.
    QSize size = isVerticalArea(area) ? QSize(n * (w - 3) + 3, h) : QSize(w, n * (h - 3) + 3);
    QPoint at = mapToGlobal(QPoint(0, 0));
    if (area == Qt::RightToolBarArea)
        at.rx() -= size.width() - w;
    if (area == Qt::BottomToolBarArea)
        at.ry() -= size.height() - h;
    m_popup->setGeometry(QRect(at, size));
}

// Lays the pop-up out as a grid. On a vertical bar palette i has column 2 * i, with the dividing
// lines in the odd columns; row 0 holds the closing button, row 1 the palette's button and the
// entries follow from row 2. A horizontal bar swaps rows and columns. Palettes must be made
// visible beforehand, as hidden ones are skipped.
void ToolPalette::buildPopup(int area)
{
    if (m_popup) {
        // The filter comes off before the old pop-up is deleted, so events sent during its
        // destruction cannot ask for another closing.
        if (m_popupFilter)
            m_popup->removeEventFilter(m_popupFilter);
        delete m_popupButton;
        delete m_popup;
    }
    const bool vertical = isVerticalArea(area);
    m_popup = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
    m_popup->setFrameShape(QFrame::NoFrame);
    Style::StyleManager::SetIgnoreScaling(m_popup, true, false);
    auto* grid = new QGridLayout(m_popup);
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    grid->setHorizontalSpacing(vertical ? 1 : 2);
    grid->setVerticalSpacing(vertical ? 2 : 1);
    grid->setContentsMargins(2, 2, 2, 2);

    int maxEntries = 0;
    for (int i = 0; i < m_palettes.size(); ++i) {
        const s_paletteDef& p = m_palettes[i];
        if (!p.group.visible)
            continue;
        QToolButton* paletteButton = popupButtonFor(p.action, m_popup);
        connect(paletteButton, &QToolButton::clicked, this, &ToolPalette::hidePopupAndTriggered);
        if (vertical)
            grid->addWidget(paletteButton, 1, 2 * i, Qt::AlignCenter);
        else
            grid->addWidget(paletteButton, 2 * i, 1, Qt::AlignCenter);
        int k = 0;
        for (const s_toolDef& e : m_entries) {
            if (e.palette != p.id)
                continue;
            QWidget* item;
            if (e.index == 0) {
                // A separator runs across the list of tools, so it lies flat on a vertical bar;
                // the lines between palettes further down take the opposite direction.
                QFrame* separator = line(vertical, m_popup);
                Style::StyleManager::SetIgnoreScaling(separator, true, false);
                item = separator;
            } else {
                QToolButton* button = popupButtonFor(e.toolAction, m_popup);
                button->setChecked(e.toolAction->isChecked() && e.buttonAction->isChecked());
                connect(button, &QToolButton::clicked, this, &ToolPalette::hidePopupAndTriggered);
                item = button;
            }
            if (vertical)
                grid->addWidget(item, k + 2, 2 * i);
            else
                grid->addWidget(item, 2 * i, k + 2);
            ++k;
        }
        maxEntries = std::max(maxEntries, k);
    }
    const int n = int(m_palettes.size());
    // The first free row after the longest palette. With palettes of 3 and 5 entries it is 7: the
    // entries end at row 6, the dividing lines cover rows 1 to 6, and the stretching spacer goes
    // to row 7.
    const int extent = maxEntries + 2;
    for (int j = 0; j + 1 < n; ++j) {
        QFrame* separator = line(!vertical, m_popup);
        Style::StyleManager::SetIgnoreScaling(separator, true, false);
        if (vertical)
            grid->addWidget(separator, 1, 2 * j + 1, extent - 1, 1);
        else
            grid->addWidget(separator, 2 * j + 1, 1, 1, extent - 1);
    }
    m_popupButton = new QToolButton(m_popup);
    m_popupButton->setCheckable(false);
    const char* prefix = area == Qt::RightToolBarArea  ? "tools/tool_right"
                         : area == Qt::LeftToolBarArea ? "tools/tool_left"
                                                       : "tools/";
    m_popupButton->setIcon(Style::iconByPrefix(QString::fromLatin1(prefix)));
    m_popupButton->setStatusTip(trPalette("Tool Palette"));
    connect(m_popupButton, &QToolButton::clicked, this, &ToolPalette::hidePopup);
    // The palettes and the lines between them together: two palettes give 3 cells. The lower bound
    // keeps the span valid.
    const int across = std::max(1, 2 * n - 1);
    if (vertical) {
        const Qt::Alignment align = area == Qt::RightToolBarArea  ? Qt::AlignRight
                                    : area == Qt::LeftToolBarArea ? Qt::AlignLeft
                                                                  : Qt::AlignHCenter;
        grid->addWidget(m_popupButton, 0, 0, 1, across, align);
        grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), extent, 0);
    } else {
        grid->addWidget(m_popupButton, 0, 0, across, 1);
        grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, extent);
    }
    // Kept so that SetPopupMode can tell whether this layout still fits the side the bar is on.
    m_popupArea = area;
}

// Opens the pop-up with all palettes; with fewer than two there is nothing to lay out. The shown
// palette's id is not touched, so hidePopup can bring the bar back to it.
void ToolPalette::SetPopupMode()
{
    const int n = int(m_palettes.size());
    if (n < 2)
        return;
    const int area = currentArea();
    for (s_paletteDef& p : m_palettes)
        p.group.setVisible(true);
    // The grid depends only on the direction, so a pop-up built for the left side serves the right
    // side too. Going from a side to the top or bottom needs a new one.
    const bool reuse = m_popup && isVerticalArea(m_popupArea) == isVerticalArea(area);
    if (reuse) {
        const s_toolDef* active = nullptr;
        for (const s_toolDef& e : m_entries)
            if (e.index != 0 && e.toolAction->isChecked() && e.buttonAction->isChecked()) {
                active = &e;
                break;
            }
        for (QToolButton* b : m_popup->findChildren<QToolButton*>()) {
            const QList<QAction*> actions = b->actions();
            // The texts as they are now: the language or the hot keys may have changed since
            // the pop-up was built.
            if (!actions.isEmpty()) {
                b->setText(actions.front()->text());
                b->setToolTip(actions.front()->toolTip());
                b->setStatusTip(actions.front()->statusTip());
            }
            // Palette buttons and the closing button have no check state to bring up to date.
            if (!b->isCheckable())
                continue;
            b->setChecked(active && !actions.isEmpty() && actions.front() == active->toolAction);
        }
        if (m_popupButton)
            m_popupButton->setStatusTip(trPalette("Tool Palette"));
        m_popupArea = area;
    } else {
        buildPopup(area);
        UpdateStyle(m_popup);
    }
    if (!m_popupFilter) {
        m_popupFilter = new PopupUiEvent(this);
        connect(m_popupFilter, &PopupUiEvent::accept, this, &ToolPalette::hidePopup);
    }
    // The last closing left this set. Without the reset, Leave and Hide would no longer ask to
    // close the pop-up.
    m_popupFilter->closing = false;
    // A reused pop-up already has the filter and a new one does not; taking it off first brings
    // both to the same state.
    m_popup->removeEventFilter(m_popupFilter);
    m_popup->installEventFilter(m_popupFilter);
    placePopup(area);
    m_popup->show();
    m_popup->activateWindow();
}

bool ToolPalette::getPopupMode() const
{
    return m_popup && m_popup->isVisible();
}

// The common end of each way out: the filter's request, the closing button and a choice. It may be
// called again when the pop-up is already hidden, and then only restores the bar.
void ToolPalette::hidePopup()
{
    if (!m_popup)
        return;
    // The toolkit closes the pop-up itself on a press outside it: the bar goes back to the shown
    // palette then too.
    const bool visible = m_popup->isVisible();
    SetActivePalette(m_shownPalette);
    if (m_popupFilter)
        m_popupFilter->closing = true;
    if (!visible)
        return;
    m_popup->hide();
    if (QWidget* w = window())
        w->activateWindow();
}

// Relies on sender(), so it reports a choice only when run as a slot of a button; called directly
// it would just close the pop-up.
void ToolPalette::hidePopupAndTriggered()
{
    if (auto* button = qobject_cast<QToolButton*>(sender()))
        if (QAction* action = button->defaultAction() ? button->defaultAction() : firstAction(button))
            emit actionTriggered(action);
    hidePopup();
}

// Turns the pop-up button's icon to suit the bar's side. A bar on the left gets the right icon and
// the other way round; at the top or bottom the icon stays as it was.
void ToolPalette::my_orientationChanged(Qt::Orientation orientation)
{
    // The button exists only from the second palette on, while the orientation signal and Show can
    // come earlier.
    if (!m_popupAction)
        return;
    int area;
    if (isFloating() || (!qobject_cast<QMainWindow*>(parentWidget())))
        area = orientation == Qt::Vertical ? Qt::LeftToolBarArea : Qt::TopToolBarArea;
    else
        area = currentArea();
    if (area == Qt::RightToolBarArea)
        m_popupAction->setIcon(Style::iconByPrefix(QStringLiteral("tools/tool_left")));
    else if (area == Qt::LeftToolBarArea)
        m_popupAction->setIcon(Style::iconByPrefix(QStringLiteral("tools/tool_right")));
    if (QWidget* button = widgetForAction(m_popupAction))
        polish(button);
}

// Styles the buttons of the given widget, or of the bar itself when none is given. It looks at the
// buttons that exist now, so buttons created later need another call.
void ToolPalette::UpdateStyle(QWidget* widget)
{
    QWidget* w = widget ? widget : this;
    Style::setNemroShape(w, "ToolBar");
    for (QToolButton* button : w->findChildren<QToolButton*>()) {
        if (button->isCheckable()) {
            button->setMinimumSize(29, 29);
            // A click picks the tool and holding the button opens its menu. A button that is not
            // checkable has no tool to pick, so its menu opens at once.
            button->setPopupMode(QToolButton::DelayedPopup);
            Style::setNemroShape(button, "ToolType");
        } else {
            button->setPopupMode(QToolButton::InstantPopup);
            Style::setNemroShape(button, "None");
        }
        polish(button);
        if (QAction* action = button->defaultAction())
            if (QMenu* m = action->menu()) {
                Style::setNemroShape(m, "ToolType");
                button->setContextMenuPolicy(Qt::CustomContextMenu);
                // The unique connection lets this method run repeatedly over the same buttons
                // without a right click opening the menu more than once. Pop-up buttons have no
                // default action and do not get here.
                connect(button, &QWidget::customContextMenuRequested, button, &QToolButton::showMenu,
                        Qt::UniqueConnection);
            }
    }
}

// Sets the texts again after a language change, from the stored palette names and from the tools
// themselves. Buttons of an open or kept pop-up are not reached here; SetPopupMode refreshes them
// at the next opening.
void ToolPalette::Retranslate()
{
    if (m_popupAction)
        m_popupAction->setStatusTip(trPalette("Popup tool palette"));
    if (m_popupButton)
        m_popupButton->setStatusTip(trPalette("Tool Palette"));
    for (s_paletteDef& p : m_palettes) {
        p.action->setText(trPalette(p.name));
        p.action->setStatusTip(trPalette(p.hint));
        if (p.id == m_shownPalette && m_switchAction) {
            m_switchAction->setText(p.action->text());
            m_switchAction->setStatusTip(p.action->statusTip());
        }
    }
    for (const s_toolDef& e : m_entries) {
        if (e.index == 0 || !e.tool)
            continue;
        e.toolAction->setText(e.tool->Name());
        e.toolAction->setStatusTip(e.tool->Description());
        if (const s_menuDef* m = menu(e.menu)) {
            // The button repeats the texts of the menu's current tool only, so the other tools of
            // the menu leave it alone.
            if (m->menu->defaultAction() == e.toolAction) {
                m->button->setText(e.toolAction->text());
                m->button->setStatusTip(e.toolAction->statusTip());
                menuButtonTooltip(m->button, e.toolAction);
            }
        } else {
            initTooltipHotkey(e.toolAction);
        }
    }
}

QAction* ToolPalette::getToolAction(int index) const
{
    const s_toolDef* e = entry(index);
    return e ? e->toolAction : nullptr;
}

// Matches a tool's own action; a menu button is not found here and gives 0. FindAction resolves
// those.
int ToolPalette::FindTool(const QAction* action) const
{
    if (!action)
        return 0;
    for (const s_toolDef& e : m_entries)
        if (e.index != 0 && e.toolAction == action)
            return e.index;
    return 0;
}

int ToolPalette::FindTool(const char* className) const
{
    // A null or empty name accepts the first tool in the list, whatever its class. Otherwise the
    // name has to equal the tool's own class name, and a base class does not match.
    const bool any = !className || !*className;
    for (const s_toolDef& e : m_entries) {
        if (e.index == 0)
            continue;
        if (any || e.className == QByteArray(className))
            return e.index;
    }
    return 0;
}

// Compares the objects themselves, so another tool of the same class is not taken for this one.
int ToolPalette::FindTool(const ToolHandle& tool) const
{
    if (!tool)
        return 0;
    for (const s_toolDef& e : m_entries)
        if (e.index != 0 && e.tool.get() == tool.get())
            return e.index;
    return 0;
}

// Returns a reference, so an unknown index needs a lasting empty handle to refer to; callers test
// the handle before use.
const ToolPalette::ToolHandle& ToolPalette::getRTool(int index) const
{
    const s_toolDef* e = entry(index);
    return e ? e->tool : m_emptyTool;
}

// Tells what an action of the bar stands for: 1 the pop-up button, 2 a palette with its id in out,
// 3 a tool with its index, 0 nothing known. A menu button counts as its current tool, so an empty
// menu gives 3 with the value 0.
int ToolPalette::FindAction(const QAction* action, int* out) const
{
    int value = 0;
    int kind = 0;
    // Null is taken out first: with fewer than two palettes the pop-up action is null as well and
    // would compare equal.
    if (!action) {
    } else if (action == m_popupAction) {
        kind = 1;
    } else {
        for (const s_paletteDef& p : m_palettes)
            if (p.action == action) {
                kind = 2;
                value = p.id;
                break;
            }
        if (!kind)
            for (const s_menuDef& m : m_menus)
                if (m.button == action) {
                    kind = 3;
                    value = getActiveTool(m.id);
                    break;
                }
        if (!kind)
            if (const int index = FindTool(action)) {
                kind = 3;
                value = index;
            }
    }
    if (out)
        *out = value;
    return kind;
}

// Goes by visibility, not by the remembered id. While the pop-up is open all palettes are visible,
// and the first one is returned.
int ToolPalette::getActivePalette() const
{
    for (const s_paletteDef& p : m_palettes)
        if (p.group.visible)
            return p.id;
    return 0;
}

// The menu's current choice, whether or not its button is checked; 0 for an unknown or empty menu.
int ToolPalette::getActiveTool(int menuId) const
{
    const s_menuDef* m = menu(menuId);
    if (!m)
        return 0;
    const QAction* def = m->menu->defaultAction();
    if (!def)
        return 0;
    for (const s_toolDef& e : m_entries)
        if (e.menu == menuId && e.index != 0 && e.toolAction == def)
            return e.index;
    return 0;
}

QList<int> ToolPalette::getMenuTool(int menuId) const
{
    QList<int> out;
    for (const s_toolDef& e : m_entries)
        if (e.menu == menuId && menuId != 0 && e.index != 0)
            out.append(e.index);
    return out;
}

QList<int> ToolPalette::getToolList(int paletteId) const
{
    QList<int> out;
    // With -1 the tools come palette by palette, not in the order they were added: tools 1 and 3
    // on the first palette and 2 on the second give 1, 3, 2.
    if (paletteId == -1) {
        for (const s_paletteDef& p : m_palettes)
            out += getToolList(p.id);
        return out;
    }
    for (const s_toolDef& e : m_entries)
        if (e.palette == paletteId && e.index != 0)
            out.append(e.index);
    return out;
}

// Here -1 simply lifts the condition, so the menus come in the order they were added, unlike the
// tools above.
QList<int> ToolPalette::getMenuList(int paletteId) const
{
    QList<int> out;
    for (const s_menuDef& m : m_menus)
        if (paletteId == -1 || m.palette == paletteId)
            out.append(m.id);
    return out;
}

QAction* ToolPalette::getMenuAction(int menuId) const
{
    const s_menuDef* m = menu(menuId);
    return m ? m->button : nullptr;
}

}  // namespace Nemro::GuiTool
