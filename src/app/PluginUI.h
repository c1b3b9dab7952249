#pragma once

// The editor's main window for one Start of the filter: it builds its form, binds its workspace
// to the image window and the navigator, opens the host's image as the document, and on Apply
// writes the composite back into the host's image. The host result word stays -128 (cancelled)
// until a write-back succeeds.

#include "app/ActionSet.h"
#include "app/PluginUIForm.h"
#include "document/layers/MetaData.h"
#include "dataview/Assistant.h"
#include "dataview/ViewTool.h"
#include "document/workspace/WorkSpace.h"
#include "platform/PluginInterface.h"

#include <QMainWindow>
#include <QPointer>

#include <cstdint>

class QAction;
class QMenu;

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
    QMenu* guidesMenu() const { return menuGuides; }
    QAction* zoomInAction() const { return m_zoomIn; }
    QAction* zoomOutAction() const { return m_zoomOut; }

    // The time the waits for an open transaction give up after (milliseconds).
    static int transactionWaitLimit;

signals:
    void SetComponentIconSize(int size);

public slots:
    void launchLink();
    void setLang(const QString& language);
    void OnStyleChanged();
    void OnWorkSpaceBusyChanged();
    void OnWorkSpaceChanges(int changes);
    void saveChanges();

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
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void loadDocument();
    // False when a transaction stays open and the user gives up waiting.
    bool checkAndWaitTransaction();
    void applyHintsMode();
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
};
