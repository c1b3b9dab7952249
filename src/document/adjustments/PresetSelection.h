// The preset row of the levels and curves panels: the list ("Default", the stored presets,
// "Custom") and the button that saves the settings under a new name, deletes the chosen preset
// or cancels the naming; it follows the changes other panels make to the shared store.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QToolButton;
class QWidget;

namespace Nemro::Document {

class PresetStoreBase;

class PresetSelection : public QObject {
    Q_OBJECT
public:
    // 0 nothing to save or delete, 1 a stored preset is chosen, 2 changed settings, 3 naming.
    enum eCustomPresetMode { ModeNone = 0, ModeStored = 1, ModeChanged = 2, ModeNaming = 3 };

    // What the panel does for the row.
    struct Hooks {
        // The stored presets in the store's order with their colour spaces.
        std::function<std::vector<std::pair<QString, int>>()> list;
        // The colour space of a stored preset, or -1 when the name is not stored.
        std::function<int(const QString&)> colorSpaceOf;
        // The preset's channels become the panel's parameters (shown and applied).
        std::function<void(const QString&)> apply;
        // "Default": every channel unchanged (shown and applied).
        std::function<void()> clear;
        // Stores the current settings under the name (adding or replacing); false when they
        // change nothing.
        std::function<bool(const QString&)> storeCurrent;
        std::function<void(const QString&)> remove;
        std::function<QString()> genName;
    };

    PresetSelection(QComboBox* list, QToolButton* button, QWidget* panel, PresetStoreBase* store, int workingSpace,
                    bool deleteIconWhileNaming, Hooks hooks);

    void FillPresets();
    QString cbPresetsGetKey(int index) const;
    int cbPresetsSelectByKey(const QString& key) const;
    void DetectCustomMode();
    void DefaultPreset();
    void SetCustomPreset(int mode, bool selectCustom);
    int Mode() const { return m_mode; }
    void Retranslate();

public Q_SLOTS:
    void OnCbPresets_activated(int index);
    void OnBnCustomAction_clicked();
    void OnCustomEditingFinished();
    void OnPresets_changed(const QString& name, int change);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLook();

    QComboBox* m_list;
    QToolButton* m_button;
    QWidget* m_panel;
    PresetStoreBase* m_store;
    int m_space;
    bool m_deleteIconWhileNaming;
    Hooks m_hooks;
    int m_mode = ModeNone;
};

}  // namespace Nemro::Document
