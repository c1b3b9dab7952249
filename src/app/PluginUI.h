#pragma once

// The editor's main window for one Start of the filter: it builds its form, binds its workspace
// to the image window and the navigator, opens the host's image as the document, and on Apply
// writes the composite back into the host's image. The host result word stays -128 (cancelled)
// until a write-back succeeds.

#include "app/ActionSet.h"
#include "app/PluginUIForm.h"
#include "document/layers/MetaData.h"
#include "document/workspace/WorkSpace.h"
#include "platform/PluginInterface.h"

#include <QMainWindow>
#include <QPointer>

#include <cstdint>

class QAction;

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

    Ui_PluginUIClass ui;
    Nemro::QuorvaneActionSet actionSet;
    Nemro::Platform::FilterRecord* filterRecord = nullptr;
    std::int16_t* resultWord = nullptr;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> documentMetaData;
    Nemro::Document::WorkSpace workSpace;
    int componentIconSize = 32;
    int hintsMode = 0;
    int m_lastBusyMode = 0;
    bool m_shown = false;
};
