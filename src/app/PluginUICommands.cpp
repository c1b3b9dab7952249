// The main window's bindable commands: the hot-key table's records of this window and the slots
// behind them (choosing tools directly or in turn within a pop-up menu, stepping the brush
// diameter, the tool's defaults, switching tool sets, selection and clipboard commands).

#include "app/PluginUI.h"

#include "app/HotKeys.h"
#include "app/ToolPalette.h"
#include "document/UserCommands.h"
#include "gui/ParamRows.h"
#include "shell/NemroApplication.h"
#include "shell/TMacPasteboard.h"

#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <climits>

namespace Doc = Nemro::Document;

// Fills the hot-key table for this window. It needs toolPalette and ids to be filled already,
// because an id that is still 0 gives no record. The last argument of a record is its context: 0
// for the raster set, 1 for the artistic set, and -1 for records tied to neither.
void PluginUI::addHotkeyRecords()
{
    // The list is not a member of the window, so records left by an earlier call would stay beside
    // the new ones if it were not emptied first.
    hotKeyList.clear();
    // The hot-key editor shows the group titles translated in its own context.
    HotkeysUI::groupNames_ = {{1, QString::fromLatin1(QT_TRANSLATE_NOOP("HotkeysUI", "Control Panel"))},
                              {2, QString::fromLatin1(QT_TRANSLATE_NOOP("HotkeysUI", "Other Tools"))},
                              {3, QString::fromLatin1(QT_TRANSLATE_NOOP("HotkeysUI", "Commands"))},
                              {4, QString::fromLatin1(QT_TRANSLATE_NOOP("HotkeysUI", "Raster Tools"))},
                              {5, QString::fromLatin1(QT_TRANSLATE_NOOP("HotkeysUI", "Artistic Tools"))}};
    using K = QKeySequence;
    auto add = [](const s_actionDef& d) { hotKeyList.append(d); };
    // A tool's or menu's record exists only while the palette has it.
    QAction* none = nullptr;
    // An id of 0 means the program does not have the tool. It becomes a null action without asking
    // the palette, and the null makes the callers below leave the record out.
    auto tool = [&](int id) { return id ? toolPalette->getToolAction(id) : none; };
    auto menu = [&](int id) { return id ? toolPalette->getMenuAction(id) : none; };

    // These records pair a top-bar button with either an action that already exists or a default
    // key. No slot of this window is named for them.
    add(s_actionDef(1, ui.btnOK, "Save Image", actionSet.actionApply, -1));
    add(s_actionDef(1, ui.btnUndo, "Action Undo", K(Qt::CTRL | Qt::Key_Z), -1));
    add(s_actionDef(1, ui.btnRedo, "Action Redo", K(Qt::CTRL | Qt::Key_Y), -1));
    add(s_actionDef(1, ui.btnInfo, "About", actionSet.actionAbout, -1));
    add(s_actionDef(1, ui.btnHelp, "Help", actionSet.actionHelp, -1));
    add(s_actionDef(1, ui.btnOption, "Preferences", actionSet.actionPreferences, -1));
    // Unlike the single tools in the next table, the menu is bound to a slot, because each press
    // may have to pick a different tool of the menu.
    if (QAction* a = menu(ids.selectionMenu))
        add(s_actionDef(2, a, "Selection Tools", K(Qt::Key_V), this, SLOT(hotSelectTool()), -1));
    // The key is a plain int so that bare keys and combinations with a modifier fit one column.
    // QT_TRANSLATE_NOOP only marks a name for the translators; the record receives the
    // untranslated text.
    const struct {
        int id;
        const char* name;
        int key;
    } others[] = {{ids.crop, QT_TRANSLATE_NOOP("HotkeysUI", "Crop Tool"), int(Qt::ALT | Qt::Key_C)},
                  {ids.move, QT_TRANSLATE_NOOP("HotkeysUI", "Move Tool"), Qt::Key_M},
                  {ids.text, QT_TRANSLATE_NOOP("HotkeysUI", "Text Tool"), Qt::Key_T},
                  {ids.eyeDropper, QT_TRANSLATE_NOOP("HotkeysUI", "Eye Dropper"), Qt::Key_I},
                  {ids.hand, QT_TRANSLATE_NOOP("HotkeysUI", "Hand Tool"), int(Qt::ALT | Qt::Key_H)},
                  {ids.zoom, QT_TRANSLATE_NOOP("HotkeysUI", "Zoom Tool"), Qt::Key_Z}};
    // A tool the palette lacks is passed over and its key stays free: with ids.text at 0, no
    // record claims T.
    for (const auto& o : others)
        if (QAction* a = tool(o.id))
            add(s_actionDef(2, a, o.name, K(o.key), -1));
    // Plus and equals share a key on many keyboards, so both are bound, with and without Ctrl, and
    // zooming in needs no Shift there. The null object means that no button or tool belongs to the
    // command.
    add(s_actionDef(3, nullptr, "Zoom In",
                    QList<K>{K(Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Plus), K(Qt::Key_Equal), K(Qt::CTRL | Qt::Key_Equal)},
                    this, SLOT(zoomIn()), -1));
    // Underscore is the shifted minus on many keyboards, so zooming out works whether or not Shift
    // is held.
    add(s_actionDef(3, nullptr, "Zoom Out",
                    QList<K>{K(Qt::Key_Minus), K(Qt::CTRL | Qt::Key_Minus), K(Qt::Key_Underscore),
                             K(Qt::CTRL | Qt::Key_Underscore)},
                    this, SLOT(zoomOut()), -1));
    // Brush and selection commands; the brush ones act on whatever brush the palette has.
    add(s_actionDef(3, nullptr, "Brush Size Decrement", K(Qt::Key_BracketLeft), this, SLOT(hotBrushDec()), -1));
    add(s_actionDef(3, nullptr, "Brush Size Increment", K(Qt::Key_BracketRight), this, SLOT(hotBrushInc()), -1));
    add(s_actionDef(3, nullptr, "Brush Defaults", K(Qt::ALT | Qt::Key_D), this, SLOT(hotDefaults()), -1));
    // This command also changes the hot-key context, so afterwards the letters of the table below
    // choose tools from the other set.
    add(s_actionDef(3, nullptr, "Brush Set Toggle", K(Qt::Key_Q), this, SLOT(hotSwitchPanel()), -1));
    add(s_actionDef(3, nullptr, "Clear Select", K(Qt::Key_Delete), this, SLOT(hotSelectDel()), -1));
    add(s_actionDef(3, nullptr, "Select All", K(Qt::CTRL | Qt::Key_A), this, SLOT(hotSelectAll()), -1));
    add(s_actionDef(3, nullptr, "Deselect", K(Qt::CTRL | Qt::Key_D), this, SLOT(hotDeselect()), -1));
    add(s_actionDef(3, nullptr, "Selection Inverse", K(Qt::CTRL | Qt::SHIFT | Qt::Key_I), this,
                    SLOT(hotSelectInverse()), -1));
    add(s_actionDef(3, nullptr, "Copy To Clipboard", K(Qt::CTRL | Qt::Key_C), this, SLOT(hotClipboardCopy()), -1));
    add(s_actionDef(3, nullptr, "Paste From Clipboard", K(Qt::CTRL | Qt::Key_V), this, SLOT(hotClipboardPaste()),
                    -1));
    // A pop-up menu's row in the hot-key editor shows its record's name (translated in the
    // context "HotkeysUI"); a tool's row shows the tool's own name.
    const struct {
        // Null when the palette has no such tool or menu; the loop after the table then adds no
        // record for the row.
        QAction* object;
        int group;
        const char* name;
        int key;
        // SLOT() yields a text that Qt resolves at run time. A slot renamed in the class but not
        // here still compiles, and its key then does nothing.
        const char* slot;
        // Lets both sets use the same letters: B runs hotStdBrush in context 0 and hotArtBrush in
        // context 1. The values must agree with those hotSwitchPanel passes to
        // switchHotkeysContext.
        int context;
    } tools[] = {
        {tool(ids.colorBrush), 4, "Color Brush", Qt::Key_B, SLOT(hotStdBrush()), 0},
        {tool(ids.colorPen), 4, "Color Pen", Qt::Key_P, SLOT(hotStdPen()), 0},
        {tool(ids.spray), 4, "Spray Tool", Qt::Key_A, SLOT(hotStdSpray()), 0},
        {menu(ids.eraserMenu), 4, QT_TRANSLATE_NOOP("HotkeysUI", "Eraser-History Tools"), Qt::Key_E,
         SLOT(hotStdEraser()), 0},
        {tool(ids.cloneStamp), 4, "Clone Stamp", Qt::Key_S, SLOT(hotStdStamp()), 0},
        {tool(ids.healingBrush), 4, "Velanthe", Qt::Key_H, SLOT(hotStdHealing()), 0},
        {menu(ids.blurMenu), 4, QT_TRANSLATE_NOOP("HotkeysUI", "Blur-Sharpen-Smudge Tools"), Qt::Key_R,
         SLOT(hotStdBlur()), 0},
        {menu(ids.dodgeMenu), 4, QT_TRANSLATE_NOOP("HotkeysUI", "Lighten-Darken-Saturation Tools"), Qt::Key_L,
         SLOT(hotStdRepaint()), 0},
        {tool(ids.oilBrush), 5, "Oil Brush", Qt::Key_B, SLOT(hotArtBrush()), 1},
        {tool(ids.roller), 5, "Roller", Qt::Key_R, SLOT(hotArtRoller()), 1},
        {tool(ids.felt), 5, "Felt-tip Marker", Qt::Key_F, SLOT(hotArtFelt()), 1},
        {tool(ids.chalk), 5, "Chalk", Qt::Key_C, SLOT(hotArtChalk()), 1},
        {tool(ids.artPen), 5, "Artistic Pen", Qt::Key_P, SLOT(hotArtPen()), 1},
        {tool(ids.artSpray), 5, "Artistic Spray", Qt::Key_A, SLOT(hotArtGun()), 1},
        {tool(ids.artEraser), 5, "Artistic Eraser", Qt::Key_E, SLOT(hotArtEraser()), 1},
    };
    for (const auto& t : tools)
        if (t.object)
            add(s_actionDef(t.group, t.object, t.name, K(t.key), this, t.slot, t.context));
}

// ---- choosing tools ----

void PluginUI::hotStdBrush() { chooseTool(toolPalette->getRTool(ids.colorBrush)); }
// The direct slots do not test their id for 0. They rely on addHotkeyRecords, which binds a key to
// them only if the palette has the tool.
void PluginUI::hotStdPen() { chooseTool(toolPalette->getRTool(ids.colorPen)); }
void PluginUI::hotStdSpray() { chooseTool(toolPalette->getRTool(ids.spray)); }
// A menu of tools goes through rotateMenuTool, so pressing the key again moves on to the next tool
// of the menu.
void PluginUI::hotStdEraser() { rotateMenuTool(ids.eraserMenu); }
void PluginUI::hotStdStamp() { chooseTool(toolPalette->getRTool(ids.cloneStamp)); }
void PluginUI::hotStdHealing() { chooseTool(toolPalette->getRTool(ids.healingBrush)); }
void PluginUI::hotStdBlur() { rotateMenuTool(ids.blurMenu); }
void PluginUI::hotStdRepaint() { rotateMenuTool(ids.dodgeMenu); }
void PluginUI::hotArtBrush() { chooseTool(toolPalette->getRTool(ids.oilBrush)); }
void PluginUI::hotArtRoller() { chooseTool(toolPalette->getRTool(ids.roller)); }
void PluginUI::hotArtFelt() { chooseTool(toolPalette->getRTool(ids.felt)); }
void PluginUI::hotArtChalk() { chooseTool(toolPalette->getRTool(ids.chalk)); }
void PluginUI::hotArtPen() { chooseTool(toolPalette->getRTool(ids.artPen)); }
void PluginUI::hotArtGun() { chooseTool(toolPalette->getRTool(ids.artSpray)); }
void PluginUI::hotArtEraser() { chooseTool(toolPalette->getRTool(ids.artEraser)); }
void PluginUI::hotSelectTool() { rotateMenuTool(ids.selectionMenu); }

// Chooses the menu's active tool when its button is not checked, and otherwise the tool after the
// checked one. With tools 11, 12 and 13, a checked 12 leads to 13, and a checked 13 wraps round to
// 11. An id without a menu action does nothing.
void PluginUI::rotateMenuTool(int menu)
{
    QAction* button = toolPalette->getMenuAction(menu);
    if (!button)
        return;
    // 0 is no tool's id, so it can stand for "nothing found yet".
    int chosen = 0;
    if (button->isChecked()) {
        const QList<int> tools = toolPalette->getMenuTool(menu);
        for (int i = 0; i < tools.size(); ++i)
            if (QAction* a = toolPalette->getToolAction(tools[i]); a && a->isChecked()) {
                // The remainder wraps the last position to the first; a menu with one tool gives
                // that tool again.
                chosen = tools[(i + 1) % tools.size()];
                break;
            }
    }
    // Reached when the button is not checked, and also when it is checked but none of the menu's
    // tools is.
    if (!chosen)
        chosen = toolPalette->getActiveTool(menu);
    if (!chosen)
        return;
    // A tool without a handle (none of the table's tools) is never chosen.
    if (const auto& tool = toolPalette->getRTool(chosen))
        chooseTool(tool);
}

// ---- brush commands ----

void PluginUI::updateBrushSize(int step)
{
    // Besides having nothing to change, a step of 0 must stop here because the rounding below
    // takes a remainder by step.
    if (!currentTool || step == 0)
        return;
    QWidget* panel = currentTool->MakePropertyUI();
    if (!panel)
        return;
    // With step 5, 12 becomes 17 and is rounded down to 15; with step -5, 12 becomes 7 and then 5.
    // The sum is made in long long, so a value near INT_MAX cannot overflow.
    auto stepped = [step](int value) {
        long long v = (long long)value + step;
        // Stepping down from 0 by 5 gives -5, already a multiple of the step, so the rounding
        // alone would let it through as a negative diameter.
        if (v < 0)
            v = 0;
        // In C++ the remainder takes the sign of the dividend, so a negative step rounds down as
        // well: 7 % -5 is 2, which leaves 5.
        v -= v % step;
        return int(std::min<long long>(v, INT_MAX));
    };
    // The row is found by its object name and may be of either of two classes, so both are tried.
    // A panel without such a row is left as it is.
    if (auto* row = panel->findChild<NemroParam*>(QStringLiteral("Diameter"))) {
        row->spinBox()->setValue(stepped(row->intValue()));
        // Ends the edit after the value is in place, so that what is concluded is the new
        // diameter.
        row->ParamBoxEndEditing();
    } else if (auto* power = panel->findChild<PowerParam*>(QStringLiteral("Diameter"))) {
        power->spinBox()->setValue(stepped(power->intValue()));
        power->ParamBoxEndEditing();
    }
}

void PluginUI::hotBrushDec() { updateBrushSize(-5); }
void PluginUI::hotBrushInc() { updateBrushSize(5); }

// Presses the panel's own "Defaults" button, so the reset runs through whatever that button is
// connected to. Qt ignores click() on a disabled button, and a panel without the button is left
// alone.
void PluginUI::hotDefaults()
{
    QWidget* panel = currentTool ? currentTool->MakePropertyUI() : nullptr;
    if (!panel)
        return;
    if (auto* tb = panel->findChild<QToolButton*>(QStringLiteral("Defaults")))
        tb->click();
    else if (auto* pb = panel->findChild<QPushButton*>(QStringLiteral("Defaults")))
        pb->click();
}

// Switches between the raster and artistic palettes, except in the palette's pop-up mode, where
// the key has no effect.
void PluginUI::hotSwitchPanel()
{
    if (toolPalette->getPopupMode())
        return;
    // Worked out before the palette changes, since both calls below depend on it. Any active
    // palette other than the artistic one leads to the artistic one.
    const bool toArtistic = toolPalette->getActivePalette() != artPalette;
    toolPalette->SetActivePalette(toArtistic ? artPalette : stdPalette);
    // The context has to follow the palette; otherwise B would go on choosing the brush of the set
    // just left.
    switchHotkeysContext(toArtistic ? 1 : 0);
}

// ---- document commands ----

namespace {

// The common gate of the selection and clipboard slots: there must be a document, no open editor,
// no running transaction and no active history group. A group id of 0 or less counts as no group.
bool documentCommandsAllowed(const Doc::WorkSpace& ws)
{
    return ws.Document() && !ws.CurrentFilter() && !ws.InTransaction() && ws.History().ActiveGroupId() <= 0;
}

} // namespace

// Like the other document commands below, it does nothing when the gate is closed; it neither
// waits for a transaction to end nor tells the user.
void PluginUI::hotSelectAll()
{
    if (documentCommandsAllowed(workSpace))
        Doc::UserCommands::SelectAll(&workSpace);
}

void PluginUI::hotDeselect()
{
    if (documentCommandsAllowed(workSpace))
        Doc::UserCommands::Deselect(&workSpace);
}

void PluginUI::hotSelectInverse()
{
    if (documentCommandsAllowed(workSpace))
        Doc::UserCommands::SelectInverse(&workSpace);
}

void PluginUI::hotSelectDel()
{
    if (documentCommandsAllowed(workSpace))
        Doc::UserCommands::ClearAtSelection(&workSpace, QString());
}

void PluginUI::hotClipboardCopy()
{
    // The bit of value 2 must be set for the copy to run: flags of 2 or 3 pass, flags of 1 do not.
    if (documentCommandsAllowed(workSpace) && (Doc::UserCommands::ClipboardFlags(&workSpace) & 2))
        Doc::UserCommands::CopyToClipboard(&workSpace);
}

void PluginUI::hotClipboardPaste()
{
    // The gate is tested first, so the clipboard is not looked at while the document cannot take a
    // paste.
    if (documentCommandsAllowed(workSpace) && IsClipboardData())
        Doc::UserCommands::PasteFromClipboard(&workSpace, QString());
}

// Looks only at the formats on offer and decodes nothing. Either an ordinary image or the
// program's own clipboard format is enough; a missing clipboard or missing data counts as nothing
// to paste.
bool PluginUI::IsClipboardData() const
{
    TMacPasteboard* clipboard = NemroClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(TMacPasteboard::Clipboard) : nullptr;
    if (!data)
        return false;
    return data->hasImage() || data->hasFormat(QStringLiteral("application/nemro-document-clipboard"));
}
