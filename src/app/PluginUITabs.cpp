// The main window's current tool and modal editor: the tool options box, the palette's
// highlight, the workspace's tool or filter, editors' parameters, the waits and the question
// that protect work in progress, the layer kind that follows the brush family, and the history
// moving into and out of a tool's or editor's isolation group.

#include "app/PluginUI.h"

#include "app/HotKeys.h"
#include "app/LayerCollectors.h"
#include "app/ToolPalette.h"
#include "datastorage/foundation/Settings.h"
#include "document/UserCommands.h"
#include "document/filters/CropEditor.h"
#include "document/layers/Layer.h"
#include "document/xform/TransformEditor.h"
#include "document/xform/TextLayerEditor.h"
#include "gui/Rollup.h"
#include "gui/WarningDlg.h"
#include "platform/Display.h"
#include "settings/AppVars.h"
#include "shell/NemroApplication.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTabWidget>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace Doc = Nemro::Document;
using Nemro::GuiTool::ToolPalette;

namespace {

// The crop tool's editor: the frame may not grow beyond the document, the trim controls stay
// hidden and the crop starts manual.
Nemro::SmartPtr<Doc::WorkSpaceFilter> makeCropEditor(const Nemro::Detail::RectT<int>& rect)
{
    auto* editor = new Doc::Filters::CropEditor(rect, Doc::Filters::CropEditor::TrimManual);
    editor->restrictToImage = true;
    editor->hideTrimControls = true;
    return Nemro::SmartPtr<Doc::WorkSpaceFilter>(editor);
}

}  // namespace

// Each maker can be replaced or set to null. The OnCreate slots below test for null and then tell
// the user instead of opening an editor.
PluginUI::CropEditorMaker PluginUI::cropEditorMaker = makeCropEditor;
PluginUI::TransformEditorMaker PluginUI::transformEditorMaker = Doc::Filters::MakeTransformEditor;
PluginUI::TextEditorMaker PluginUI::textEditorMaker = Doc::Filters::MakeTextLayerEditor;

namespace {

// Null when the running application is not a NemroApplication; the callers then use their default
// values and store nothing.
QSettings* tabSettingsStore()
{
    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()))
        return app->settings();
    return nullptr;
}

// The test goes by class name through the meta-object, so it also holds for classes derived from
// the named one; a null tool gives false.
bool isRasterBrush(const QObject* tool)
{
    return tool && tool->inherits("Nemro::Document::Tool::RasterBrushTool");
}

bool isArtisticBrush(const QObject* tool)
{
    return tool && tool->inherits("Nemro::Document::Tool::ArtisticBrushTool");
}

// A message the user reads and dismisses: a box when a person can see it, else standard error.
void tell(const QString& title, const QString& text)
{
    // Written in both cases, so the text also stays on standard error when a box is shown.
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    if (!Nemro::Platform::interactiveDialogsAvailable())
        return;
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
}

// Null when there is no tool, no property panel, or no child named PauseMode in it;
// checkAndWaitTransaction takes that as a tool with no paused work to ask about.
QAbstractButton* pauseButton(const Doc::WorkSpaceTool* tool)
{
    QWidget* panel = tool ? tool->MakePropertyUI() : nullptr;
    return panel ? panel->findChild<QAbstractButton*>(QStringLiteral("PauseMode")) : nullptr;
}

// A tab widget's pages added back in ascending order of their stored positions.
void rebuildTabs(QTabWidget* tabs, std::vector<s_item> items, int current)
{
    // The sort is stable: two pages stored with the same position, say both 0, keep the order of
    // the caller's list.
    std::stable_sort(items.begin(), items.end(), s_item::greater);
    tabs->hide();
    // Clearing a QTabWidget takes the pages out without deleting them, so the same widgets can be
    // added again below.
    tabs->clear();
    for (const s_item& item : items)
        if (item.page)
            tabs->addTab(item.page, item.title);
    // The index counts places in the rebuilt order, not in the caller's list: with Color at 1 and
    // Swatches at 0, a current index of 0 selects Swatches.
    tabs->setCurrentIndex(current);
    tabs->show();
}

} // namespace

void PluginUI::showToolPanel(QWidget* panel, const QString& title)
{
    if (!panel)
        panel = ui.labelNoParams;
    // The height is taken from the size hint at each showing, so a panel whose controls changed
    // since the last time gets a fitting height.
    panel->setFixedHeight(panel->sizeHint().height());
    ui.boxToolParams->setText(title);
    ui.boxToolParams->setContent(panel, false);
}

QString PluginUI::toolParamsTitle() const
{
    return ui.boxToolParams->text();
}

// Polls until the workspace's transaction ends, sleeping stepMs between looks. True means that no
// transaction is running; false means that the user gave up, or that the limit passed where no
// dialog can be shown. The transaction itself is not cancelled.
bool PluginUI::waitForTransaction(int stepMs)
{
    if (!workSpace.InTransaction())
        return true;
    // Override cursors form a stack, so each set needs its own restore. The question below takes
    // the wait cursor off while its box is open and puts it back before either way out, which
    // leaves one restore at the end for both.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer clock;
    clock.start();
    bool ok = true;
    while (workSpace.InTransaction()) {
        if (clock.elapsed() >= transactionWaitLimit) {
            std::fprintf(stderr, "Quorvane: an operation is still running after %d ms\n", int(clock.elapsed()));
            // Nobody could answer a question here, so the wait fails after one limit instead of
            // going on without end.
            if (!Nemro::Platform::interactiveDialogsAvailable()) {
                ok = false;
                break;
            }
            QApplication::restoreOverrideCursor();
            const int answer = QMessageBox::question(
                this, Nemro::AppVars::applicationName(),
                QCoreApplication::translate("PluginUI", "An operation is still running. Keep waiting for it?"),
                QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (answer != QMessageBox::Yes) {
                ok = false;
                break;
            }
            // Time spent reading the question does not count: after Yes, a full limit passes
            // before it is asked again.
            clock.restart();
        }
        // Timers, repaints and queued signals still run, so work that reports through the event
        // loop can finish. Clicks and keys are held back until later, so the user cannot start
        // another tool change inside this wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(stepMs);
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

// Asks whether the current tool may be left. True means that nothing is pending, or that it was
// applied or dropped; on false the caller must stop and leave the tool in place. Only a tool with
// its pause button checked and an isolation group open leads to the question.
bool PluginUI::checkAndWaitTransaction()
{
    // With an editor open, a running transaction is not waited for here.
    if (!workSpace.CurrentFilter() && !waitForTransaction(50))
        return false;
    const Nemro::SmartPtr<Doc::WorkSpaceTool>& tool = workSpace.CurrentTool();
    if (!tool)
        return true;
    QAbstractButton* pause = pauseButton(tool.get());
    if (!pause || !pause->isChecked())
        return true;
    const Doc::UndoRedo* group = workSpace.History().ActiveGroup();
    if (!group || group->id == 0)
        return true;
    const int id = group->id;
    // A negative position means that no step of the group is in effect, so it is closed without
    // asking.
    if (group->current < 0) {
        workSpace.EndIsolationGroup(id, false);
        return true;
    }
    const int answer = WarningDlg::MsgBoxAsk(
        this, QCoreApplication::translate("QApplication", "Do apply current changes"), tool->Name());
    // The tool does the applying: unchecking its pause button notifies it, and the second wait
    // covers a transaction this may start.
    if (answer == QDialogButtonBox::Yes) {
        pause->setChecked(false);
        return waitForTransaction(25);
    }
    if (answer == QDialogButtonBox::No) {
        workSpace.EndIsolationGroup(id, false);
        return true;
    }
    // Cancel, or closing the box, keeps the tool. The palette may already highlight the clicked
    // one, so the highlight is set back.
    toolPalette->SetActiveTool(toolPalette->FindTool(tool));
    currentTool = tool;
    return false;
}

// Makes a tool current in the palette, the workspace and both panels, then matches the active
// layer and the hot keys to its brush family. Pass check as false only when pending work must not
// be asked about, as when the history itself selects the tool.
void PluginUI::SetTabTool(const Nemro::SmartPtr<Doc::WorkSpaceTool>& tool, bool check)
{
    if (tool.get() == currentTool.get())
        return;
    if (check && !checkAndWaitTransaction())
        return;
    // Both are read before currentTool is overwritten, as the hot key test at the end compares the
    // old family with the new.
    const bool oldArtistic = isArtisticBrush(currentTool.get());
    const bool oldBrush = oldArtistic || isRasterBrush(currentTool.get());
    currentTool = tool;
    toolPalette->SetActiveTool(toolPalette->FindTool(tool));
    // SetTool may report back through OnWorkSpaceChanges before it returns; the flag keeps that
    // handler from choosing a tool or editor of its own meanwhile.
    m_installing = true;
    workSpace.SetTool(tool);
    m_installing = false;
    showTopPanel(tool);
    showToolPanel(tool ? tool->MakePropertyUI() : nullptr, tool ? tool->Name() : QString());

    const bool artistic = isArtisticBrush(tool.get());
    if (!artistic && !isRasterBrush(tool.get()))
        return;
    // A single active layer is left only if its kind does not fit: an oil brush on a raster layer
    // looks for an artistic one, a raster brush on an artistic layer looks for a raster one.
    const Doc::ActiveLayers& active = workSpace.GetActiveLayers();
    if (active.layers.size() == 1 && active.layers.front() != 0) {
        const Doc::shared_ptr<Doc::DocumentData>& document = workSpace.Document();
        const Doc::Layer* layer = document ? document->GetLayer(active.layers.front()).get() : nullptr;
        if (layer && (layer->Type() == Doc::LayerTypeArtistic) != artistic)
            switchLayerType(artistic);
    } else if (artistic) {
        // With no single active layer, an artistic brush still goes to an artistic layer, while a
        // raster brush leaves the selection as it is.
        switchLayerType(true);
    }
    if (oldBrush && oldArtistic != artistic)
        switchHotkeysContext(artistic ? 1 : 0);
}

// Replaces the open editor, or closes it when given null and puts currentTool back to work.
// currentTool is not changed while an editor is open, which is how the window knows where to
// return.
void PluginUI::SetTabFilter(const Nemro::SmartPtr<Doc::WorkSpaceFilter>& editor)
{
    if (editor.get() == workSpace.CurrentFilter().get())
        return;
    if (const Nemro::SmartPtr<Doc::WorkSpaceFilter>& open = workSpace.CurrentFilter())
        if (QSettings* store = tabSettingsStore()) {
            // Saved before SetFilter, while the outgoing editor is still the current one. The
            // groups nest in the shared store, so each beginGroup needs its endGroup, or later
            // keys would land in the wrong group.
            Nemro::TSettings<QSettings> settings(store);
            settings.beginGroup(QStringLiteral("Filters/Parameters"));
            settings.beginGroup(open->FilterName());
            open->SaveParameters(settings, false);
            settings.endGroup();
            settings.endGroup();
        }
    m_installing = true;
    workSpace.SetFilter(editor);
    if (!editor)
        workSpace.SetTool(currentTool);
    m_installing = false;
    showTopPanel(editor ? Nemro::SmartPtr<Doc::WorkSpaceTool>() : currentTool);
    if (!editor) {
        showToolPanel(currentTool ? currentTool->MakePropertyUI() : nullptr,
                      currentTool ? currentTool->Name() : QString());
        return;
    }
    QWidget* panel = editor->MakePropertyUI();
    // An editor without a panel gets an empty title, and showToolPanel puts the "no parameters"
    // label in its place.
    showToolPanel(panel, panel ? editor->Name() : QString());
}

// False for a null editor or one that cannot work on the present document, in which case the user
// is told why and the current tool or editor stays.
bool PluginUI::openEditor(const Nemro::SmartPtr<Doc::WorkSpaceFilter>& editor)
{
    if (!editor)
        return false;
    const QString why = editor->IncompatibilityText(&workSpace);
    if (!why.isEmpty()) {
        tell(editor->Name(), why);
        return false;
    }
    // Restored before the editor is installed, so its panel and first display start from the
    // stored values.
    if (QSettings* store = tabSettingsStore()) {
        Nemro::TSettings<QSettings> settings(store);
        settings.beginGroup(QStringLiteral("Filters/Parameters"));
        settings.beginGroup(editor->FilterName());
        editor->RestoreParameters(settings, false);
        settings.endGroup();
        settings.endGroup();
    }
    SetTabFilter(editor);
    return true;
}

void PluginUI::OnCreateCropEditor(QRect rect)
{
    // An editor is not started over a running operation or inside an open isolation group; the
    // request is dropped without a message.
    if (workSpace.InTransaction() || workSpace.History().ActiveGroupId() != 0)
        return;
    if (!cropEditorMaker) {
        tell(Nemro::AppVars::applicationName(),
             QCoreApplication::translate("PluginUI", "The crop editor is not available in this version."));
        return;
    }
    // QRect's right and bottom name the last pixel inside, RectT's the first one outside. A frame
    // 100 wide from x = 10 has right() 109 and becomes 10 to 110.
    openEditor(cropEditorMaker(Nemro::Detail::RectT<int>(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1)));
}

void PluginUI::OnCreateTextLayerEditor(QRect rect, unsigned layer)
{
    if (workSpace.InTransaction() || workSpace.History().ActiveGroupId() != 0)
        return;
    if (!textEditorMaker) {
        tell(Nemro::AppVars::applicationName(),
             QCoreApplication::translate("PluginUI", "The text layer editor is not available in this version."));
        return;
    }
    openEditor(textEditorMaker(Nemro::Detail::RectT<int>(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1),
                               layer));
}

void PluginUI::OnCreateTransformEditor(const Nemro::Document::XFormUtils::sXFromLParam& mode)
{
    if (workSpace.InTransaction() || workSpace.History().ActiveGroupId() != 0)
        return;
    if (!transformEditorMaker) {
        tell(Nemro::AppVars::applicationName(),
             QCoreApplication::translate("PluginUI", "The transform editor is not available in this version."));
        return;
    }
    openEditor(transformEditorMaker(mode));
}

void PluginUI::OnToolPaletteTriggered(QAction* action)
{
    // A click on a pop-up menu's button stands for the menu's default entry, the tool shown on the
    // button.
    if (action && action->menu() && action->menu()->defaultAction())
        action = action->menu()->defaultAction();
    int value = 0;
    // FindAction tells the kind of button and fills value: a palette's id for 2, a tool's id for
    // 3.
    switch (toolPalette->FindAction(action, &value)) {
    case 1:
        toolPalette->SetPopupMode();
        break;
    case 2:
        toolPalette->SetActivePalette(value);
        switchHotkeysContext(value == artPalette ? 1 : 0);
        break;
    case 3:
        chooseTool(toolPalette->getRTool(value));
        break;
    default:
        break;
    }
}

// Handles the user's choice of a tool: an open editor is applied and closed first, then SetTabTool
// asks about paused work. Either step can refuse, and the palette then returns to the current
// tool.
void PluginUI::chooseTool(const Nemro::SmartPtr<Doc::WorkSpaceTool>& chosen)
{
    // A copy: ending an editor may change what the palette holds for the caller.
    const Nemro::SmartPtr<Doc::WorkSpaceTool> tool = chosen;
    if (const Nemro::SmartPtr<Doc::WorkSpaceFilter> editor = workSpace.CurrentFilter()) {
        // Choosing the tool that waits beneath the editor does not close the editor.
        if (tool.get() == currentTool.get()) {
            toolPalette->SetActiveTool(toolPalette->FindTool(currentTool));
            return;
        }
        // An editor that can apply must succeed, or it stays open. One that has nothing to apply
        // is simply closed.
        if (editor->CanDoHostMenuAction(Doc::WorkSpaceTool::ActionApply, nullptr) &&
            !editor->DoHostMenuAction(Doc::WorkSpaceTool::ActionApply, nullptr)) {
            toolPalette->SetActiveTool(toolPalette->FindTool(currentTool));
            return;
        }
        SetTabFilter(Nemro::SmartPtr<Doc::WorkSpaceFilter>());
    }
    SetTabTool(tool, true);
    // A refused or unchanged choice leaves the palette showing the current tool.
    if (toolPalette->FindTool(currentTool))
        toolPalette->SetActiveTool(toolPalette->FindTool(currentTool));
}

// Activates and shows the first layer of the wanted kind, or creates one above the active layers
// if the document has none. Pending work is settled first; if the user cancels that, the layers
// stay as they are.
void PluginUI::switchLayerType(bool artistic)
{
    if (!workSpace.Document() || !checkAndWaitTransaction())
        return;
    const Doc::shared_ptr<Doc::DocumentData>& document = workSpace.Document();
    CollectLayers layers;
    if (document->Root())
        document->Root()->Accept(&layers);
    const Doc::Layer* first = nullptr;
    if (artistic && !layers.artisticLayers.empty())
        first = layers.artisticLayers.front();
    else if (!artistic && !layers.rasterLayers.empty())
        first = layers.rasterLayers.front();
    if (!first) {
        if (artistic)
            Doc::UserCommands::CreateArtisticLayer(&workSpace, workSpace.GetActiveLayers(), Doc::InsertAbove);
        else
            Doc::UserCommands::CreateRasterLayer(&workSpace, workSpace.GetActiveLayers(), Doc::InsertAbove);
        return;
    }
    workSpace.SetSingleActiveLayer(first->Id());
    // The active layers are read again here, after the selection changed, so the command shows the
    // layer just chosen. The text is passed untranslated; the macro only marks it for the
    // translation files.
    Doc::UserCommands::SetLayersCommonVisible(&workSpace, workSpace.GetActiveLayers(), true,
                                               QString::fromLatin1(artistic ? QT_TRANSLATE_NOOP("UndoRedo", "Show Artistic")
                                                                           : QT_TRANSLATE_NOOP("UndoRedo", "Show Raster")));
}

void PluginUI::restoreTabOrder()
{
    QSettings* store = tabSettingsStore();
    if (store)
        store->beginGroup(QStringLiteral("Tabs"));
    // Keys are relative to the group "Tabs", so this may be called only before the endGroup below.
    // Without a store the fallbacks give Color before Swatches and Layers before Channels.
    auto number = [&](const char* key, int fallback) {
        return store ? store->value(QLatin1String(key), fallback).toInt() : fallback;
    };
    rebuildTabs(ui.tabColorTabs,
                {{number("PositionColor", 0), ui.tabColor, QCoreApplication::translate("PluginUIClass", "Color")},
                 {number("PositionSwatch", 1), ui.tabSwatches,
                  QCoreApplication::translate("PluginUIClass", "Swatches")}},
                number("CurrentTab1", 0));
    rebuildTabs(ui.tabLayerTabs,
                {{number("PositionLayers", 0), ui.tabLayers, QCoreApplication::translate("PluginUIClass", "Layers")},
                 {number("PositionChannel", 1), ui.tabChannels,
                  QCoreApplication::translate("PluginUIClass", "Channels")}},
                number("CurrentTab", 0));
    if (store)
        store->endGroup();
}

// Installs the starting tool that initCurrentTool chose, so it must run after that. SetTabTool
// would not do: it returns at once for a tool that is already current.
void PluginUI::initSetTabTool()
{
    toolPalette->SetActiveTool(toolPalette->FindTool(currentTool));
    m_installing = true;
    workSpace.SetTool(currentTool);
    m_installing = false;
    showTopPanel(currentTool);
    showToolPanel(currentTool ? currentTool->MakePropertyUI() : nullptr, currentTool ? currentTool->Name() : QString());
    // Done once, and only after showTopPanel has filled the bar whose width counts.
    if (m_fitTopBar) {
        m_fitTopBar = false;
        fitWidthToTopBar();
    }
    switchHotkeysContext(isArtisticBrush(currentTool.get()) ? 1 : 0);
    restoreTabOrder();
    QSettings* store = tabSettingsStore();
    // These keys lie outside the group "Tabs", which restoreTabOrder has closed by now. A missing
    // key counts as true, so a first start shows each box expanded.
    auto flag = [&](const char* key) { return store ? store->value(QLatin1String(key), true).toBool() : true; };
    ui.boxNavigator->setExpanded(flag("boxNavgExpanded"), false);
    ui.boxToolParams->setExpanded(flag("boxToolExpanded"), false);
    ui.boxColorTabs->setExpanded(flag("boxCTabExpanded"), false);
    ui.boxLayerTabs->setExpanded(flag("boxLTabExpanded"), false);
    ui.boxHistory->setExpanded(flag("boxHistExpanded"), false);
}

void PluginUI::OnWorkSpaceChanges(int flags)
{
    // The title names the document's size, which a crop, a resize or their undo changes.
    if (flags & (Doc::WSC_Document | Doc::WSC_History | Doc::WSC_Rollback | Doc::WSC_StateRestore))
        makeWindowTitle();
    if (!(flags & (Doc::WSC_History | Doc::WSC_IsolationGroup | Doc::WSC_RemoveFilter)))
        return;
    // Two guards: one stops the calls below from entering this block again, the other skips
    // changes that SetTabTool or SetTabFilter causes while installing.
    if (!m_inWorkSpaceChanges && (flags & (Doc::WSC_IsolationGroup | Doc::WSC_RemoveFilter)) && !m_installing) {
        m_inWorkSpaceChanges = true;
        const Doc::UndoRedo* group = workSpace.History().ActiveGroup();
        // The group's name tells who opened it, so undo or redo into a group can bring back its
        // tool or editor. No group, or no name, closes the open editor and leaves the tool.
        const QString kind = group ? group->name : QString();
        if ((flags & Doc::WSC_RemoveFilter) || kind.isEmpty()) {
            if (workSpace.CurrentFilter())
                SetTabFilter(Nemro::SmartPtr<Doc::WorkSpaceFilter>());
        } else {
            const QByteArray className = kind.toUtf8();
            // Tools are looked up first, by class name; an id of 0 means no such tool, and the
            // name is then taken as an editor's.
            if (const int id = toolPalette->FindTool(className.constData())) {
                // Unchecked, since the question could end the very group the history has just
                // entered.
                SetTabTool(toolPalette->getRTool(id), false);
            } else if (QSettings* store = tabSettingsStore()) {
                Nemro::TSettings<QSettings> settings(store);
                settings.beginGroup(QStringLiteral("Filters/Parameters"));
                const Nemro::SmartPtr<Doc::WorkSpaceFilter> editor =
                    Doc::UserCommands::CreateFilter(&workSpace, kind, &settings, true);
                // Closed before SetTabFilter, which opens the same group itself when it saves an
                // outgoing editor; nested, its keys would go to a doubled path.
                settings.endGroup();
                SetTabFilter(editor);
            } else {
                SetTabFilter(Doc::UserCommands::CreateFilter(&workSpace, kind, nullptr, true));
            }
        }
        m_inWorkSpaceChanges = false;
    }
    // Refreshed even when the block above was skipped, so the buttons also follow changes made
    // during an install.
    ui.btnUndo->setEnabled(workSpace.CanUndo());
    ui.btnRedo->setEnabled(workSpace.CanRedo());
}
