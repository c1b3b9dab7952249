/*
 * Drives a preset combo box and its tool button through one shared mode, held in m_mode. A pick in
 * the list, a click on the button, Return or Escape in the name field and a change notice from the
 * store each lead to a handler that moves the selection, the mode or both. Preset contents pass
 * through the panel's hooks; the code here handles only names, keys and list positions. The
 * handlers rely on "Default" being item 0 and "Custom" being the last item. While a hook stores or
 * removes a preset, PresetStoreBase::changingPanel names this object, so that it skips its own
 * notice.
 */
#include "document/adjustments/PresetSelection.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "document/adjustments/Presets.h"
#include "gui/PopupDialog.h"
#include "style/StyleCommon.h"
#include "style/StyleIcons.h"

namespace Nemro::Document {

namespace PresetSelectionLocal {

QString tr(const char* text) { return QCoreApplication::translate("DocumentFilters", text); }

// These are the keys kept as item data and stay untranslated, so lookups work in every language;
// only the shown text goes through tr.
const QString kDefault = QStringLiteral("Default");
const QString kCustom = QStringLiteral("Custom");

// Blocks an object's signals for a scope and restores the earlier state.
class Quiet {
public:
    // blockSignals returns the earlier state, so an inner Quiet on the same object leaves it
    // blocked for the outer one.
    explicit Quiet(QObject* o) : m_o(o), m_was(o->blockSignals(true)) {}
    ~Quiet() { m_o->blockSignals(m_was); }

private:
    QObject* m_o;
    bool m_was;
};

}  // namespace PresetSelectionLocal


// The panel becomes the QObject parent and so owns this object. The store may be null, and a hook
// may be empty: each is tested before it is called.
PresetSelection::PresetSelection(QComboBox* list, QToolButton* button, QWidget* panel, PresetStoreBase* store,
                                 int workingSpace, bool deleteIconWhileNaming, Hooks hooks)
    : QObject(panel),
      m_list(list),
      m_button(button),
      m_panel(panel),
      m_store(store),
      m_space(workingSpace),
      m_deleteIconWhileNaming(deleteIconWhileNaming),
      m_hooks(std::move(hooks))
{
    if (m_store) connect(m_store, &PresetStoreBase::changed, this, &PresetSelection::OnPresets_changed);
    m_button->setEnabled(false);
    Style::setStyleIcon(m_button, "DocumentFilters/preset_save", Style::nemroShapeNone);
    connect(m_button, &QToolButton::clicked, this, &PresetSelection::OnBnCustomAction_clicked);
    // Return in the name field must not make the combo box insert the text itself;
    // OnCustomEditingFinished checks the name and inserts it in order.
    m_list->setInsertPolicy(QComboBox::NoInsert);
    m_list->setDuplicatesEnabled(true);
    FillPresets();
    connect(m_list, QOverload<int>::of(&QComboBox::activated), this, &PresetSelection::OnCbPresets_activated);
    m_list->installEventFilter(this);
}

void PresetSelection::Retranslate()
{
    if (m_list->count() < 1) return;
    m_list->setItemText(0, PresetSelectionLocal::tr("Default"));
    m_list->setItemText(m_list->count() - 1, PresetSelectionLocal::tr("Custom"));
}

// With presets A and B the items are 0 Default, 1 separator, 2 A, 3 B, 4 separator, 5 Custom; with
// none they are Default, separator, Custom. Clearing loses the current item, so a caller that
// wants to keep it reads its key first and selects it again afterwards.
void PresetSelection::FillPresets()
{
    PresetSelectionLocal::Quiet q(m_list);
    m_list->clear();
    m_list->addItem(PresetSelectionLocal::tr("Default"), PresetSelectionLocal::kDefault);
    m_list->insertSeparator(1);
    const auto names = m_hooks.list ? m_hooks.list() : std::vector<std::pair<QString, int>>();
    const QBrush disabled = m_list->palette().brush(QPalette::Disabled, QPalette::WindowText);
    for (const auto& entry : names) {
        m_list->addItem(entry.first, entry.first);
        // The grey is only a colour: the item can still be picked, and OnCbPresets_activated then
        // refuses it.
        if (entry.second != m_space) m_list->setItemData(m_list->count() - 1, disabled, Qt::ForegroundRole);
    }
    if (!names.empty()) m_list->insertSeparator(m_list->count());
    m_list->addItem(PresetSelectionLocal::tr("Custom"), PresetSelectionLocal::kCustom);
    m_list->setMaxVisibleItems(std::min(m_list->count(), 50));
}

// Separators carry no item data, so they give an empty key, as a negative index does.
QString PresetSelection::cbPresetsGetKey(int index) const
{
    if (index < 0) return QString();
    const QVariant v = m_list->itemData(index);
    return v.isValid() ? v.toString() : QString();
}

// An empty key means "Default" and an unknown one falls back to the last item, "Custom". Neither
// m_mode nor the signals are handled here; that is left to the caller.
int PresetSelection::cbPresetsSelectByKey(const QString& key) const
{
    int index = -1;
    if (key.isEmpty() || key == PresetSelectionLocal::kDefault) index = 0;
    else if (key == PresetSelectionLocal::kCustom) index = m_list->count() - 1;
    else
        for (int i = 0; i < m_list->count(); ++i)
            if (m_list->itemData(i).isValid() && m_list->itemData(i).toString() == key) {
                index = i;
                break;
            }
    if (index >= 0 && index == m_list->currentIndex()) return index;
    if (index < 0) index = m_list->count() - 1;
    m_list->setCurrentIndex(index);
    return index;
}

// Derives the button's whole look from m_mode, so code that assigns m_mode directly must call this
// afterwards.
void PresetSelection::applyLook()
{
    // Indexed by the mode, so the order must follow eCustomPresetMode.
    static const char* const tips[4] = {"", "Delete custom preset", "Save custom preset", "Cancel save custom preset"};
    m_button->setToolTip(m_mode == 0 ? QString() : PresetSelectionLocal::tr(tips[m_mode]));
    const bool del = m_mode == ModeStored || (m_mode == ModeNaming && m_deleteIconWhileNaming);
    Style::setStyleIcon(m_button, del ? "DocumentFilters/preset_delete" : "DocumentFilters/preset_save",
                        Style::nemroShapeNone);
    m_button->setEnabled(m_mode != ModeNone);
}

// A change of mode also ends a naming in progress; with an unchanged mode at most the selection
// moves. Naming is not started here but in OnBnCustomAction_clicked, which makes the list editable
// itself.
void PresetSelection::SetCustomPreset(int mode, bool selectCustom)
{
    if (mode != m_mode) {
        if (m_list->isEditable()) {
            Style::setEditable(m_list, false, true);
            // The zero timer runs once control is back in the event loop, after the key or click
            // being handled; with the popup as context the call is dropped if the popup is gone by
            // then.
            if (auto* popup = qobject_cast<GUI::PopupDialog*>(m_panel->parentWidget()))
                QTimer::singleShot(0, popup, &GUI::PopupDialog::SetEnabledKeyboard);
        }
        m_mode = mode;
        applyLook();
        if (selectCustom) {
            PresetSelectionLocal::Quiet q(m_list);
            m_list->setCurrentIndex(m_list->count() - 1);
        }
    } else if (selectCustom && m_list->currentIndex() != m_list->count() - 1) {
        PresetSelectionLocal::Quiet q(m_list);
        m_list->setCurrentIndex(m_list->count() - 1);
    }
}

// Position 0 and the stored items determine the mode. "Custom" does not, since it can stand for
// unchanged, changed or just being named settings, so there the mode is kept.
void PresetSelection::DetectCustomMode()
{
    const int i = m_list->currentIndex();
    int mode = m_mode;
    if (i == 0) mode = ModeNone;
    else if (i != m_list->count() - 1) mode = ModeStored;
    SetCustomPreset(mode, false);
}

// Resets the row only; unlike a pick of "Default" by the user, it does not call the clear hook.
void PresetSelection::DefaultPreset()
{
    {
        PresetSelectionLocal::Quiet q(m_list);
        m_list->setCurrentIndex(0);
    }
    SetCustomPreset(ModeNone, false);
}

void PresetSelection::OnCbPresets_activated(int index)
{
    if (m_list->isEditable()) return;
    if (index == m_list->count() - 1) {
        // "Custom" has no settings of its own to apply. Changed settings stay savable, while
        // coming from a stored preset gives ModeNone, so the button no longer deletes anything.
        SetCustomPreset(m_mode == ModeChanged ? ModeChanged : ModeNone, false);
        return;
    }
    if (index == 0) {
        SetCustomPreset(ModeNone, false);
        if (m_hooks.clear) m_hooks.clear();
        return;
    }
    const QString key = cbPresetsGetKey(index);
    const int space = m_hooks.colorSpaceOf ? m_hooks.colorSpaceOf(key) : -1;
    if (space < 0) {
        SetCustomPreset(ModeNone, true);
        return;
    }
    if (space != m_space) {
        // The row goes back to "Custom" before the message box opens, since the box runs its own
        // event loop and the refused preset should not stay selected meanwhile.
        SetCustomPreset(ModeNone, true);
        QMessageBox::critical(m_list, QApplication::applicationName(), PresetSelectionLocal::tr("Incompatible Color Space"), QMessageBox::Ok);
        return;
    }
    // The mode is set before the hook runs, so a mode that the hook itself sets on this row is not
    // overwritten.
    SetCustomPreset(ModeStored, false);
    if (m_hooks.apply) m_hooks.apply(key);
}

// The button's action depends on the mode: delete, begin naming or cancel naming. The event filter
// calls this too, to cancel on Escape.
void PresetSelection::OnBnCustomAction_clicked()
{
    switch (m_mode) {
    case ModeStored: {
        const int current = m_list->currentIndex();
        const QString key = cbPresetsGetKey(current);
        // The built-in items are never deleted, whatever they read.
        if (current <= 0 || current >= m_list->count() - 1 || key == PresetSelectionLocal::kDefault ||
            key == PresetSelectionLocal::kCustom) {
            SetCustomPreset(ModeNone, false);
            break;
        }
        {
            PresetSelectionLocal::Quiet q(m_list);
            m_list->removeItem(m_list->currentIndex());
        }
        SetCustomPreset(ModeNone, true);
        // The item is already out of the list, so this row ignores the notice that the removal
        // sends, while the other panels still follow it.
        PresetStoreBase::changingPanel = this;
        if (m_hooks.remove) m_hooks.remove(key);
        PresetStoreBase::changingPanel = nullptr;
        break;
    }
    case ModeChanged: {
        m_mode = ModeNaming;
        applyLook();
        m_button->setFocus();
        Style::setEditable(m_list, true, false);
        if (auto* popup = qobject_cast<GUI::PopupDialog*>(m_panel->parentWidget())) popup->SetIgnoreKeyboard();
        if (QLineEdit* edit = m_list->lineEdit()) {
            // The combo box's own completer would extend a typed name to that of an existing item.
            edit->setCompleter(nullptr);
            edit->setText(m_hooks.genName ? m_hooks.genName() : QString());
            edit->selectAll();
            edit->installEventFilter(this);
            connect(edit, &QLineEdit::returnPressed, this, &PresetSelection::OnCustomEditingFinished);
        }
        m_list->setFocus();
        break;
    }
    // The settings are still unsaved after a cancel, so the button offers saving again.
    case ModeNaming: SetCustomPreset(ModeChanged, false); break;
    default: break;
    }
}

bool PresetSelection::eventFilter(QObject* watched, QEvent* event)
{
    // A key reaching the list or its edit field has the keyboard focus.
    const bool ours = watched == m_list || (m_list->lineEdit() && watched == m_list->lineEdit());
    if (ours && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool escape = k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier;
        // On macOS Qt reports the Command key as ControlModifier, which makes this Command-Period
        // there.
        const bool commandPeriod = k->key() == Qt::Key_Period && (k->modifiers() & Qt::ControlModifier);
        if ((escape || commandPeriod) && m_list->isEditable()) {
            // Cancelling ends the editing, and the edit field may be the very object receiving
            // this event, so the cancel waits until the event has been delivered.
            QTimer::singleShot(0, this, &PresetSelection::OnBnCustomAction_clicked);
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Checks the name, stores the settings and only then touches the list. An empty or reserved name
// returns early and leaves the naming open for another try.
void PresetSelection::OnCustomEditingFinished()
{
    auto* edit = qobject_cast<QLineEdit*>(sender());
    if (!edit) edit = m_list->lineEdit();
    if (!edit) return;
    const QString name = edit->text();
    if (name.isEmpty()) return;
    if (name == PresetSelectionLocal::kDefault || name == PresetSelectionLocal::kCustom) {
        QMessageBox::critical(edit, QApplication::applicationName(), PresetSelectionLocal::tr("Preset name \"%1\" reservied").arg(name),
                              QMessageBox::Ok);
        return;
    }
    // A stored preset of that name is found by its key, never by the shown text: in a
    // translated window a name may read like the built-in "Default" or "Custom" items.
    int found = -1;
    for (int i = 1; i < m_list->count() - 1; ++i)
        if (m_list->itemData(i).isValid() && m_list->itemData(i).toString() == name) {
            found = i;
            break;
        }
    const bool replaces = found >= 0 && m_hooks.colorSpaceOf && m_hooks.colorSpaceOf(name) >= 0;
    PresetStoreBase::changingPanel = this;
    const bool stored = m_hooks.storeCurrent && m_hooks.storeCurrent(name);
    PresetStoreBase::changingPanel = nullptr;
    // Nothing was stored, so the list needs no new item; the change of mode also closes the edit
    // field.
    if (!stored) {
        SetCustomPreset(ModeNone, false);
        return;
    }
    // Leave the naming before the list is changed.
    Style::setEditable(m_list, false, true);
    if (auto* popup = qobject_cast<GUI::PopupDialog*>(m_panel->parentWidget()))
        QTimer::singleShot(0, popup, &GUI::PopupDialog::SetEnabledKeyboard);
    PresetSelectionLocal::Quiet q(m_list);
    if (found >= 0 || replaces) {
        m_list->setCurrentIndex(found);
    } else {
        const auto names = m_hooks.list ? m_hooks.list() : std::vector<std::pair<QString, int>>();
        // Without a greater name the new item goes in front of the last separator. With Default,
        // separator, A, C, separator, Custom, storing D gives 6 - 2 = 4, while storing B finds C
        // and takes its index 3. This needs the list hook to return the names in ascending order.
        int pos = m_list->count() - 2;
        for (const auto& entry : names)
            if (entry.first > name && entry.first != name) {
                for (int i = 0; i < m_list->count(); ++i)
                    if (m_list->itemData(i).isValid() && m_list->itemData(i).toString() == entry.first) {
                        pos = i;
                        break;
                    }
                break;
            }
        m_list->insertItem(pos, name, name);
        m_list->setCurrentIndex(pos);
        m_list->setMaxVisibleItems(std::min(m_list->count(), 50));
    }
    m_mode = ModeStored;
    applyLook();
}

// Follows a change made elsewhere: 1 means the preset was removed, 0 that it was added or
// replaced. No hook but the list one runs, so the panel's parameters stay as they are.
void PresetSelection::OnPresets_changed(const QString& name, int change)
{
    if (PresetStoreBase::changingPanel == this) return;
    int index = -1;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->itemData(i).isValid() && m_list->itemData(i).toString() == name) {
            index = i;
            break;
        }
    // Must be read before the list changes, because removing or refilling moves the current index.
    const bool wasCurrent = index >= 1 && index == m_list->currentIndex();
    if (change == 1) {
        if (index >= 0) {
            PresetSelectionLocal::Quiet q(m_list);
            m_list->removeItem(index);
        }
        if (wasCurrent) SetCustomPreset(ModeNone, true);
    } else if (change == 0) {
        // The selection is carried over by key because indices shift: if C is current at 3 and B
        // is added before it, C is found again at 4.
        const QString keep = wasCurrent ? name : cbPresetsGetKey(m_list->currentIndex());
        FillPresets();
        {
            PresetSelectionLocal::Quiet q(m_list);
            cbPresetsSelectByKey(keep);
        }
        if (wasCurrent) DetectCustomMode();
    }
}

}  // namespace Nemro::Document
