#pragma once

// The editor's main window for one Start of the filter: it builds its form, binds its workspace
// to the image window and the navigator, opens the host's image as the document, and on Apply
// writes the composite back into the host's image. The host result word stays -128 (cancelled)
// until a write-back succeeds.

#include "app/ActionSet.h"
#include "app/PluginUIForm.h"
#include "document/layers/MetaData.h"
#include "dataview/Assistant.h"
#include "datastorage/pixels/ColorExchange.h"
#include "dataview/ViewTool.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceTool.h"
#include "document/xform/XFormUtils.h"
#include "platform/PluginInterface.h"

#include <QMainWindow>
#include <QPointer>
#include <QVariant>

#include <cstdint>

class QAction;
class QMenu;

namespace Nemro::GuiTool {
class ToolPalette;
}
namespace Nemro::GUI {
class ColorWidget;
class WheelFieldRule;
}

class PluginUI : public QMainWindow {
    Q_OBJECT

public:
    // Throws the text "getFromHost" (a const char*) when the host image cannot be read.
    PluginUI(QWidget* parent, Nemro::Platform::FilterRecord* record, std::int16_t* result);
    ~PluginUI() override;

    void makeWindowTitle();
    void setImageResolution(Nemro::Detail::PointT<double> resolution, int unit);
    // True when the window may close; may ask the save-changes question.
    bool closeQuest();

    Nemro::Document::WorkSpace& WorkSpace() { return workSpace; }
    const Ui_PluginUIClass& form() const { return ui; }
    QAction* applyAction() const { return actionSet.actionApply; }
    Nemro::QuorvaneActionSet& ActionSet() { return actionSet; }
    int hintsModeValue() const { return hintsMode; }

    // Guides, rulers, grid and snapping (PluginUIGuides.cpp).
    void initGuides();
    void downGuides();
    void langGuides();
    bool rulersShown() const { return rulersEnabled; }
    bool gridShown() const { return gridEnabled; }
    bool guidelinesShown() const { return guidelinesEnabled; }
    Nemro::DataView::SnapModes snapTargets() const { return snapMode; }
    // The place of the current tool's entry in the top bar, and the entry shown there.
    QWidget* topToolPanel() const { return m_topToolPlace; }
    QWidget* topToolEntry() const { return m_topToolEntry; }
    QMenu* guidesMenu() const { return menuGuides; }
    QAction* zoomInAction() const { return m_zoomIn; }
    QAction* zoomOutAction() const { return m_zoomOut; }

    // The time the waits for an open transaction give up after (milliseconds).
    static int transactionWaitLimit;
    // How often the window looks whether the host application still runs (milliseconds).
    static int hostWatchInterval;

    // Tool palette and the tool table (PluginUITools.cpp).
    Nemro::GuiTool::ToolPalette* palette() const { return toolPalette; }
    Nemro::GUI::ColorWidget* toolColorWell() const { return colorWell; }
    const Nemro::SmartPtr<Nemro::Document::WorkSpaceTool>& CurrentTool() const { return currentTool; }
    int standardPalette() const { return stdPalette; }
    int artisticPalette() const { return artPalette; }
    // The ids the palette gave the tools and menus of the tool table; 0 for what the program
    // does not have (yet).
    struct ToolIds {
        int colorMenu = 0, eraserMenu = 0, blurMenu = 0, dodgeMenu = 0, selectionMenu = 0;
        int colorBrush = 0, colorPen = 0, spray = 0, cloneStamp = 0, healingBrush = 0;
        int oilBrush = 0, roller = 0, felt = 0, chalk = 0, artPen = 0, artSpray = 0, artEraser = 0;
        int crop = 0, move = 0, text = 0, eyeDropper = 0, hand = 0, zoom = 0;
    };
    const ToolIds& toolIds() const { return ids; }
    // Tests (and a build without the tool table's tools) place tools of their own: this runs
    // right after the tool table, with the window's palette ids.
    using ExtraToolsHook = void (*)(PluginUI& window, Nemro::GuiTool::ToolPalette& palette);
    static ExtraToolsHook extraTools;
    // False: the tool table places no tools of its own (tests of the palette place theirs).
    static bool toolTable;
    // Places a tool the way the tool table does (colour: the tool paints with the colour
    // panel's colour); the menu is created with its first tool.
    int placeTool(Nemro::Document::WorkSpaceTool* tool, int paletteId, bool shared, bool colour);
    int placeMenuTool(Nemro::Document::WorkSpaceTool* tool, int& menu, int paletteId, bool shared, bool colour);

    // Tool tabs and modal editors (PluginUITabs.cpp).
    void SetTabTool(const Nemro::SmartPtr<Nemro::Document::WorkSpaceTool>& tool, bool check);
    void SetTabFilter(const Nemro::SmartPtr<Nemro::Document::WorkSpaceFilter>& editor);
    // The user chose a tool (its button or its hot key): an open editor ends first, applied
    // where it can be, or stays with its panel when the user keeps it; the palette then shows
    // the tool in force.
    void chooseTool(const Nemro::SmartPtr<Nemro::Document::WorkSpaceTool>& tool);
    // False when the caller must not go on: a transaction stays open and the user gives up
    // waiting, or the user cancels the question about a tool's paused work.
    bool checkAndWaitTransaction();
    // A copy of the composite as shown, for publishing; false off the window's thread, without
    // a document or while a transaction cannot end.
    bool PublishPrepareDP(Nemro::DataStorage::DataPyramid& pyramid);
    void switchLayerType(bool artistic);
    void restoreTabOrder();
    // Makers of the modal editors that the crop and text tools and the layers panel open; an
    // editor the program does not have has none, and the window says so.
    using CropEditorMaker = Nemro::SmartPtr<Nemro::Document::WorkSpaceFilter> (*)(const Nemro::Detail::RectT<int>& rect);
    using TextEditorMaker = Nemro::SmartPtr<Nemro::Document::WorkSpaceFilter> (*)(const Nemro::Detail::RectT<int>& rect,
                                                                                 unsigned layer);
    static CropEditorMaker cropEditorMaker;
    static TextEditorMaker textEditorMaker;
    using TransformEditorMaker =
        Nemro::SmartPtr<Nemro::Document::WorkSpaceFilter> (*)(const Nemro::Document::XFormUtils::sXFromLParam& mode);
    static TransformEditorMaker transformEditorMaker;
    // Cycles through the tools of one pop-up menu.
    void rotateMenuTool(int menu);
    // Steps the diameter row of the current tool's panel, rounded down to a multiple of step.
    void updateBrushSize(int step);
    bool IsClipboardData() const;
    // The title and panel the tool options box shows.
    QString toolParamsTitle() const;

signals:
    void SetComponentIconSize(int size);

public slots:
    void launchLink();
    void setLang(const QString& language);
    void OnStyleChanged();
    void OnWorkSpaceBusyChanged();
    void OnWorkSpaceChanges(int changes);
    void saveChanges();
    // The preferences dialog, and what the window follows of its choices.
    void showOption();
    // Closes the window without questions when the host application has ended: nothing can
    // go back to it any more.
    void checkHostAlive();
    // The share menu's choice: the service's publish dialog on a copy of the composite.
    void OnPublishClicked(const QString& service);

    // Tool tabs and editors.
    void initSetTabTool();
    void OnToolPaletteTriggered(QAction* action);
    void OnCreateCropEditor(QRect rect);
    void OnCreateTextLayerEditor(QRect rect, unsigned layer);
    void OnCreateTransformEditor(const Nemro::Document::XFormUtils::sXFromLParam& mode);
    // Hot-key commands (PluginUICommands.cpp).
    void hotStdBrush();
    void hotStdPen();
    void hotStdSpray();
    void hotStdEraser();
    void hotStdStamp();
    void hotStdHealing();
    void hotStdBlur();
    void hotStdRepaint();
    void hotArtBrush();
    void hotArtRoller();
    void hotArtFelt();
    void hotArtChalk();
    void hotArtPen();
    void hotArtGun();
    void hotArtEraser();
    void hotSelectTool();
    void hotBrushDec();
    void hotBrushInc();
    void hotDefaults();
    void hotSwitchPanel();
    void hotSelectAll();
    void hotDeselect();
    void hotSelectInverse();
    void hotSelectDel();
    void hotClipboardCopy();
    void hotClipboardPaste();

    // The colour panel's colour reaches the tools that paint with it.
    void setPanelColour(Nemro::DataStorage::ColorExchange colour);

    // Zoom of the image window.
    void zoomIn();
    void zoomOut();
    void zoomFitToView();
    void zoomScaleToOne();
    void zoomInit();

    void OnMenuGuides_aboutToShow();
    void OnActionRulers_triggered(bool checked);
    void OnActionGrid_triggered(bool checked);
    void OnActionGuidelines_triggered(bool checked);
    void OnActionLockGuidelines_triggered(bool checked);
    void OnActionClearGuidelines_triggered();
    void OnActionSnap_triggered(bool checked);
    void OnActionSnapToGrid_triggered(bool checked);
    void OnActionSnapToGuidelines_triggered(bool checked);
    void OnActionSnapToSelection_triggered(bool checked);
    void OnActionSnapToLayers_triggered(bool checked);
    void OnActionSnapToDocument_triggered(bool checked);
    void OnActionRulersOption_triggered();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // The settings held a rulers scheme at start (saved by the rulers dialog or the last window).
    bool m_rulersSchemeSaved = false;
    // The colours the style supplies; the rulers take its colours only when `rulersToo`.
    void applyStyleColours(bool rulersToo);
    void loadDocument();
    // Tools (PluginUITools.cpp): the palette, the tool table, the colour well; the current
    // tool and the tools' parameters from the settings; their state back into the settings.
    void initToolPalette();
    void addTools();
    void initCurrentTool();
    void saveToolsState();
    void giveToolColour(Nemro::Document::WorkSpaceTool* tool);
    // The hot-key table's records of this window (PluginUICommands.cpp).
    void addHotkeyRecords();
    // Tool tabs (PluginUITabs.cpp).
    void showToolPanel(QWidget* panel, const QString& title);
    bool openEditor(const Nemro::SmartPtr<Nemro::Document::WorkSpaceFilter>& editor);
    // Waits, processing events other than user input, while a transaction is open; false when
    // the user gives up.
    bool waitForTransaction(int stepMs);
    void applyHintsMode();
    // Input routing of the whole window (PluginUIInput.cpp): true swallows the event.
    bool routeInput(QObject* object, QEvent* event);
    QWidget* wheelScrollTarget(QWidget* control) const;
    bool panelHoldsKeys(const QWidget* widget) const;
    void giveKeysToImage();
    // The colour dialog's eye dropper reads the document through this window (PluginUIPicker.cpp).
    void installImagePicker();
    void removeImagePicker();
    // The current tool's entry in the top bar (PluginUITopPanel.cpp); none for a null tool.
    void showTopPanel(const Nemro::SmartPtr<Nemro::Document::WorkSpaceTool>& tool);
    QWidget* topToolPlace();
    void fitWidthToTopBar();
    void setSnapBit(Nemro::DataView::eSnapMode bit, bool on);
    Nemro::DataView::Assistant* assistant() const;

    Ui_PluginUIClass ui;
    Nemro::QuorvaneActionSet actionSet;
    Nemro::Platform::FilterRecord* filterRecord = nullptr;
    std::int16_t* resultWord = nullptr;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> documentMetaData;
    Nemro::Document::WorkSpace workSpace;
    int componentIconSize = 32;
    Nemro::DataView::RulersScheme rulersScheme;
    Nemro::DataView::GridScheme gridScheme;
    Nemro::DataView::GuidelinesScheme guidelinesScheme;
    bool rulersEnabled = true;
    bool gridEnabled = false;
    bool guidelinesEnabled = true;
    bool snapEnabled = true;
    Nemro::DataView::SnapModes snapMode;
    QMenu* menuGuides = nullptr;
    QAction* m_zoomIn = nullptr;
    QAction* m_zoomOut = nullptr;
    QMenu* menuSnapTo = nullptr;
    QAction* actionRulers = nullptr;
    QAction* actionGrid = nullptr;
    QAction* actionGuidelines = nullptr;
    QAction* actionLockGuidelines = nullptr;
    QAction* actionClearGuidelines = nullptr;
    QAction* actionSnap = nullptr;
    QAction* actionSnapToGrid = nullptr;
    QAction* actionSnapToGuidelines = nullptr;
    QAction* actionSnapToSelection = nullptr;
    QAction* actionSnapToLayers = nullptr;
    QAction* actionSnapToDocument = nullptr;
    QAction* actionRulersOption = nullptr;
    int hintsMode = 0;
    int m_lastBusyMode = 0;
    bool m_shown = false;
    // No stored geometry: the first window is sized to its top bar once the tool's entry is in.
    bool m_fitTopBar = false;
    // The host's layer, when the host takes no changes of its transparency (else 0).
    unsigned m_hostLayerKeepsAlpha = 0;

    Nemro::GuiTool::ToolPalette* toolPalette = nullptr;
    Nemro::GUI::ColorWidget* colorWell = nullptr;
    int stdPalette = 0;
    int artPalette = 0;
    ToolIds ids;
    Nemro::SmartPtr<Nemro::Document::WorkSpaceTool> currentTool;
    Nemro::DataStorage::ColorExchange m_panelColour;
    QList<QPointer<Nemro::Document::WorkSpaceTool>> m_colouredTools;
    bool m_inWorkSpaceChanges = false;
    // Set while the window installs a tool or an editor in the workspace.
    bool m_installing = false;
    bool m_hostGone = false;
    QPointer<QWidget> m_topToolPlace;
    QPointer<QWidget> m_topToolEntry;
    // The wheel rule of every window of the editor; the side column's fields scroll the column.
    Nemro::GUI::WheelFieldRule* m_wheelRule = nullptr;
    // The spin box of the panels the user is editing and its value when the editing began (or
    // at the last Enter): what Escape gives back.
    QPointer<QWidget> m_editedField;
    QVariant m_editedFieldValue;
};
