// The main window's rulers, grid, guidelines and snapping: the switches kept in the settings, the
// menu of the guides button and the look's options dialog.
#include "app/PluginUI.h"

#include "dataview/ImageWindow.h"
#include "document/UserCommands.h"
#include "gui/RulersDlg.h"
#include "shell/NemroApplication.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>
#include <QToolButton>

namespace DV = Nemro::DataView;
namespace Doc = Nemro::Document;

namespace {

// The cast yields null when there is no application object or it is of another class, so callers
// have to cope with a null store.
QSettings* guidesStore()
{
    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()))
        return app->settings();
    return nullptr;
}

// The guide and grid texts belong to the window's form context (members call this, not PluginUI::tr).
QString trUi(const char* text)
{
    // The context string is part of the lookup key: under another context the translations would
    // not be found and the source text would be shown.
    return QCoreApplication::translate("PluginUIClass", text);
}

} // namespace

// Null while no image window is bound to the workspace. The switch handlers use that as their test
// for whether there is anything to act on.
DV::Assistant* PluginUI::assistant() const
{
    return workSpace.BoundImageWindow() ? workSpace.BoundImageWindow()->GetAssistantRW() : nullptr;
}

// Needs the form's widgets to exist already. The actions are created without texts, so langGuides
// has to follow before the menu is readable.
void PluginUI::initGuides()
{
    QSettings* s = guidesStore();
    loadRulersScheme(rulersScheme, gridScheme, guidelinesScheme, s);
    // An existing group marks settings that were saved before. With a null store this is false, so
    // the branch below may use the store without testing it again.
    m_rulersSchemeSaved = s && s->childGroups().contains(QStringLiteral("Viewport"));
    if (m_rulersSchemeSaved) {
        s->beginGroup(QStringLiteral("Viewport"));
        rulersEnabled = s->value(QStringLiteral("RulersEnabled"), true).toBool();
        gridEnabled = s->value(QStringLiteral("GridEnabled"), false).toBool();
        guidelinesEnabled = s->value(QStringLiteral("GuidelinesEnabled"), true).toBool();
        // The flags are stored as one integer. A group without this key gives 0, no snap target at
        // all, whereas a missing group gives image and guides from the other branch.
        snapMode = DV::SnapModes(s->value(QStringLiteral("SnapModeSettings"), 0).toInt());
        s->endGroup();
    } else {
        rulersEnabled = true;
        gridEnabled = false;
        guidelinesEnabled = true;
        snapMode = DV::SnapModes(DV::SnapImage | DV::SnapGuides);
    }
    snapEnabled = true;
    // Goes through the form's own view, because assistant() answers only once an image window is
    // bound.
    if (DV::Assistant* a = ui.mainView->GetAssistantRW()) {
        a->SetSchemeRulers(rulersScheme);
        a->SetSchemeGuidelines(guidelinesScheme);
        a->SetSchemeGrid(gridScheme);
        a->SetRulersEnabled(rulersEnabled);
        a->SetGridEnabled(gridEnabled);
        a->SetGuidelinesEnabled(guidelinesEnabled);
        a->SetSnapEnabled(true);
        a->SetSnapMode(snapMode);
    }

    // Fills the member passed by reference and makes the window the action's parent, which then
    // deletes it. The slot hangs on triggered, which setChecked does not emit, so setting a check
    // mark from code runs no handler.
    auto make = [this](QAction*& action, bool checkable, bool checked, auto slot) {
        action = new QAction(this);
        action->setCheckable(checkable);
        if (checkable)
            action->setChecked(checked);
        connect(action, &QAction::triggered, this, slot);
    };
    make(actionRulers, true, rulersEnabled, &PluginUI::OnActionRulers_triggered);
    make(actionGrid, true, gridEnabled, &PluginUI::OnActionGrid_triggered);
    make(actionGuidelines, true, guidelinesEnabled, &PluginUI::OnActionGuidelines_triggered);
    make(actionLockGuidelines, true, false, &PluginUI::OnActionLockGuidelines_triggered);
    actionClearGuidelines = new QAction(this);
    connect(actionClearGuidelines, &QAction::triggered, this, &PluginUI::OnActionClearGuidelines_triggered);
    make(actionSnap, true, snapEnabled, &PluginUI::OnActionSnap_triggered);
    // The check marks come from the single bits of the mode: with the default of image and guides,
    // Guidelines and Document start checked.
    make(actionSnapToGrid, true, snapMode.testFlag(DV::SnapGrid), &PluginUI::OnActionSnapToGrid_triggered);
    make(actionSnapToGuidelines, true, snapMode.testFlag(DV::SnapGuides), &PluginUI::OnActionSnapToGuidelines_triggered);
    make(actionSnapToSelection, true, snapMode.testFlag(DV::SnapSelection),
         &PluginUI::OnActionSnapToSelection_triggered);
    make(actionSnapToLayers, true, snapMode.testFlag(DV::SnapLayers), &PluginUI::OnActionSnapToLayers_triggered);
    make(actionSnapToDocument, true, snapMode.testFlag(DV::SnapImage), &PluginUI::OnActionSnapToDocument_triggered);
    actionRulersOption = new QAction(this);
    connect(actionRulersOption, &QAction::triggered, this, &PluginUI::OnActionRulersOption_triggered);

    menuSnapTo = new QMenu(this);
    for (QAction* a : {actionSnapToGrid, actionSnapToGuidelines, actionSnapToSelection, actionSnapToLayers,
                       actionSnapToDocument})
        menuSnapTo->addAction(a);
    menuGuides = new QMenu(this);
    menuGuides->addAction(actionRulers);
    menuGuides->addAction(actionGrid);
    menuGuides->addSeparator();
    menuGuides->addAction(actionGuidelines);
    menuGuides->addAction(actionLockGuidelines);
    menuGuides->addAction(actionClearGuidelines);
    menuGuides->addSeparator();
    menuGuides->addMenu(menuSnapTo);
    menuGuides->addSeparator();
    menuGuides->addAction(actionRulersOption);
    // The check marks and enabled states are brought up to date each time the menu is about to
    // open, so other code may change the members without touching the actions.
    connect(menuGuides, &QMenu::aboutToShow, this, &PluginUI::OnMenuGuides_aboutToShow);
    ui.btnGuides->setMenu(menuGuides);
    ui.btnGuides->setPopupMode(QToolButton::InstantPopup);
}

void PluginUI::langGuides()
{
    // The menu is created after all the actions and the submenu, so once it exists everything used
    // below exists too.
    if (!menuGuides)
        return;
    actionRulers->setText(trUi("Show Rulers"));
    actionGrid->setText(trUi("Show Grid"));
    actionGuidelines->setText(trUi("Enable Guidelines"));
    actionLockGuidelines->setText(trUi("Lock Guidelines"));
    actionClearGuidelines->setText(trUi("Clear Guidelines"));
    actionSnap->setText(trUi("Snap"));
    actionSnapToGrid->setText(trUi("Grid"));
    actionSnapToGuidelines->setText(trUi("Guidelines"));
    actionSnapToSelection->setText(trUi("Selection"));
    actionSnapToLayers->setText(trUi("Layers"));
    actionSnapToDocument->setText(trUi("Document"));
    // The doubled ampersand shows as one; a single one would be taken as a mnemonic mark.
    actionRulersOption->setText(trUi("Rulers && Grid Option"));
    menuSnapTo->setTitle(trUi("Snap To"));
}

// Once this has written the group, the next initGuides finds it and takes the saved values instead
// of the defaults.
void PluginUI::downGuides()
{
    QSettings* s = guidesStore();
    if (!s)
        return;
    saveRulersScheme(rulersScheme, gridScheme, guidelinesScheme, s);
    s->beginGroup(QStringLiteral("Viewport"));
    s->setValue(QStringLiteral("RulersEnabled"), rulersEnabled);
    s->setValue(QStringLiteral("GridEnabled"), gridEnabled);
    s->setValue(QStringLiteral("GuidelinesEnabled"), guidelinesEnabled);
    s->setValue(QStringLiteral("SnapEnabled"), snapEnabled);
    s->setValue(QStringLiteral("SnapModeSettings"), int(snapMode));
    // Closes the group opened above; left open, later keys written through the same store would
    // land under it.
    s->endGroup();
}

// Takes the members as the truth. If a click toggled an action while no image was bound, its
// handler left the member alone, and the next opening puts the old check mark back.
void PluginUI::OnMenuGuides_aboutToShow()
{
    actionRulers->setChecked(rulersEnabled);
    actionGrid->setChecked(gridEnabled);
    actionGuidelines->setChecked(guidelinesEnabled);
    actionSnap->setChecked(snapEnabled);
    menuSnapTo->setEnabled(snapEnabled);
    DV::Assistant* a = assistant();
    // Locking and clearing need guidelines switched on, a bound image and at least one guide. The
    // pointer is tested before the list is read, so with no image both entries are simply
    // disabled.
    const bool anyGuide = guidelinesEnabled && a && !a->GetGuidelines().empty();
    actionLockGuidelines->setEnabled(anyGuide);
    actionClearGuidelines->setEnabled(anyGuide);
    // Only the entry is disabled while the grid is off; the grid bit in the snap mode stays as it
    // was.
    actionSnapToGrid->setEnabled(gridEnabled);
    actionSnapToGuidelines->setEnabled(guidelinesEnabled);
}

// Qt has already toggled the action when this runs, so the argument is the new state. The member
// is what downGuides saves, and the command carries the same value to the workspace; without an
// image neither changes.
void PluginUI::OnActionRulers_triggered(bool checked)
{
    if (!assistant())
        return;
    rulersEnabled = checked;
    Doc::UserCommands::SetRulersEnabled(&workSpace, checked);
}

void PluginUI::OnActionGrid_triggered(bool checked)
{
    if (!assistant())
        return;
    gridEnabled = checked;
    Doc::UserCommands::SetGridEnabled(&workSpace, checked);
}

void PluginUI::OnActionGuidelines_triggered(bool checked)
{
    if (!assistant())
        return;
    guidelinesEnabled = checked;
    Doc::UserCommands::SetGuidelinesEnabled(&workSpace, checked);
}

// The lock state has no member here and is not among the values downGuides writes.
void PluginUI::OnActionLockGuidelines_triggered(bool checked)
{
    if (assistant())
        Doc::UserCommands::SetGuidelinesLocked(&workSpace, checked);
}

void PluginUI::OnActionClearGuidelines_triggered()
{
    // Guides are left alone while a transaction is open in the workspace.
    if (workSpace.InTransaction())
        return;
    Doc::UserCommands::ClearGuidelines(&workSpace);
}

void PluginUI::OnActionSnap_triggered(bool checked)
{
    if (!assistant())
        return;
    snapEnabled = checked;
    Doc::UserCommands::SetSnapEnabled(&workSpace, checked);
}

// Changes one target and keeps the others, then sends the whole mode. From guides and image,
// checking Grid gives guides, image and grid; unchecking Document after that leaves guides and
// grid.
void PluginUI::setSnapBit(DV::eSnapMode bit, bool on)
{
    if (!assistant())
        return;
    snapMode.setFlag(bit, on);
    Doc::UserCommands::SetSnapMode(&workSpace, snapMode);
}

void PluginUI::OnActionSnapToGrid_triggered(bool checked)
{
    setSnapBit(DV::SnapGrid, checked);
}

void PluginUI::OnActionSnapToGuidelines_triggered(bool checked)
{
    setSnapBit(DV::SnapGuides, checked);
}

void PluginUI::OnActionSnapToSelection_triggered(bool checked)
{
    setSnapBit(DV::SnapSelection, checked);
}

void PluginUI::OnActionSnapToLayers_triggered(bool checked)
{
    setSnapBit(DV::SnapLayers, checked);
}

void PluginUI::OnActionSnapToDocument_triggered(bool checked)
{
    setSnapBit(DV::SnapImage, checked);
}

// Cancelling leaves the schemes untouched. On acceptance they are read again from the same store
// the dialog was given.
void PluginUI::OnActionRulersOption_triggered()
{
    RulersDlg dialog(this, guidesStore());
    if (dialog.exec() != QDialog::Accepted)
        return;
    loadRulersScheme(rulersScheme, gridScheme, guidelinesScheme, guidesStore());
    // Without a bound image the reloaded schemes still stay in the members; only passing them on
    // is skipped.
    if (DV::Assistant* a = assistant()) {
        a->SetSchemeRulers(rulersScheme);
        a->SetSchemeGuidelines(guidelinesScheme);
        a->SetSchemeGrid(gridScheme);
        a->Update(true, true, true);
    }
}
