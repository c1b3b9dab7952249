// The move tool's options panel, its context popup and its settings.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "datastorage/foundation/Settings.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "document/tools/move/MoveTool.h"
#include "document/tools/brush/PanelRows.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gui/ContextUiEvent.h"
#include "gui/PopupDialog.h"
#include "gui/StyleSeam.h"

namespace Nemro::Document::Tool {

namespace {

// Builds the tool's options panel on first use and keeps three settings in step between its
// controls, the tool's members, a short top-bar twin and a context popup. Controls feed
// PropertyUpdated, which copies their values into the members and refreshes the view when needed.
// The popup works on copies of the controls: ChangeContextUI passes edits to the panel at once,
// and AcceptContextUI either keeps the result or restores the values recorded when the popup was
// built. m_panelWidgets gives the order of the controls, with null entries standing for separator
// lines.
QFrame* line(QFrame::Shape shape)
{
    auto* f = new QFrame;
    f->setFrameShape(shape);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// One alignment button. The type travels as the button's AlignType property to MoveTool::OnAlign,
// whose switch gives it its meaning, and the tip is also the translation key in the UndoRedo
// context.
struct AlignDef {
    const char* name;
    int type;
    const char* icon;
    const char* tip;
};
// The order matters: Retranslate matches tips to m_alignButtons by index, and the vertical
// separator goes before index 3, where the alignments change from vertical to horizontal movement.
const AlignDef kAlign[6] = {
    {"bnAlignTop", 0, "tools/align_top", "Align top edges"},
    {"bnAlignVCenter", 1, "tools/align_centr_vert", "Align vertical centers"},
    {"bnAlignBottom", 2, "tools/align_bottom", "Align bottom edges"},
    {"bnAlignLeft", 3, "tools/align_left", "Align left edges"},
    {"bnAlignHCenter", 4, "tools/align_centr_horz", "Align horizontal centers"},
    {"bnAlignRight", 5, "tools/align_right", "Align right edges"},
};

}  // namespace

void MoveTool::buildPanel() const
{
    // The signal connections need a non-const receiver, although the panel is built lazily from
    // const methods.
    auto* self = const_cast<MoveTool*>(this);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("MoveToolPanel"));
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(6, 2, 6, 2);
    outer->setSpacing(2);
    auto* params = new QVBoxLayout;
    params->setObjectName(QStringLiteral("paramsLayout"));
    params->setContentsMargins(0, 0, 0, 0);
    params->setSpacing(2);
    outer->addLayout(params);

    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    m_chAutoSelect = new QCheckBox(panel);
    m_chAutoSelect->setObjectName(QStringLiteral("ui_chAutoSelect"));
    m_chAutoSelect->setChecked(m_autoSelect);
    m_cbSelectGroup = new QComboBox(panel);
    m_cbSelectGroup->setObjectName(QStringLiteral("cbSelectGroup"));
    m_cbSelectGroup->setIconSize(QSize(0, 0));
    m_cbSelectGroup->setEditable(false);
    // Item data, not the index, carries the meaning: Group is 1 at index 0, and Layer is 0 at
    // index 1. Code that selects by value therefore goes through findData.
    m_cbSelectGroup->addItem(QStringLiteral("Group"), 1);
    m_cbSelectGroup->addItem(QStringLiteral("Layer"), 0);
    m_cbSelectGroup->setCurrentIndex(m_selectGroup ? 0 : 1);
    m_cbSelectGroup->setEnabled(m_autoSelect);
    m_cbSelectGroup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_chAutoSelect);
    row->addWidget(m_cbSelectGroup);
    params->addLayout(row);
    m_panelWidgets.push_back(m_chAutoSelect);
    m_panelWidgets.push_back(m_cbSelectGroup);

    m_chShowBounds = new QCheckBox(panel);
    m_chShowBounds->setObjectName(QStringLiteral("chShowBounds"));
    m_chShowBounds->setChecked(m_showBounds);
    params->addWidget(m_chShowBounds);
    m_panelWidgets.push_back(m_chShowBounds);
    // Connected after the initial values are set, so that filling the controls does not trigger
    // PropertyUpdated.
    connect(m_chAutoSelect, &QCheckBox::stateChanged, self, &MoveTool::PropertyUpdated);
    connect(m_cbSelectGroup, QOverload<int>::of(&QComboBox::currentIndexChanged), self, &MoveTool::PropertyUpdated);
    connect(m_chShowBounds, &QCheckBox::stateChanged, self, &MoveTool::PropertyUpdated);

    if (!m_withoutAlignment) {
        params->addWidget(line(QFrame::HLine));
        m_panelWidgets.push_back(nullptr);
        auto* align = new QHBoxLayout;
        align->setSpacing(5);
        align->addStretch();
        for (int i = 0; i < 6; ++i) {
            if (i == 3) align->addWidget(line(QFrame::VLine));
            auto* b = new QToolButton(panel);
            b->setObjectName(QString::fromLatin1(kAlign[i].name));
            b->setFocusPolicy(Qt::NoFocus);
            b->setCheckable(false);
            b->setProperty("AlignType", kAlign[i].type);
            GUI::setStyleIcon(b, kAlign[i].icon, nullptr);
            connect(b, &QToolButton::clicked, self, &MoveTool::OnAlign);
            align->addWidget(b);
            m_alignButtons.push_back(b);
            m_panelWidgets.push_back(b);
        }
        align->addStretch();
        params->addLayout(align);
    }

    outer->addWidget(line(QFrame::HLine));
    m_panelWidgets.push_back(nullptr);
    outer->addSpacing(5);
    m_btnDefaults = new QPushButton(panel);
    m_btnDefaults->setObjectName(QStringLiteral("Defaults"));
    outer->addWidget(m_btnDefaults, 0, Qt::AlignRight);
    m_panelWidgets.push_back(m_btnDefaults);
    connect(m_btnDefaults, &QPushButton::clicked, self, &MoveTool::SetDefaults);
    // Must be set before Retranslate, which returns at once while m_panel is null.
    m_panel = panel;
    self->Retranslate();
    self->TestEnabledAlign();
}

QWidget* MoveTool::MakePropertyUI() const
{
    // Building twice would append the controls to m_panelWidgets and m_alignButtons a second time,
    // so the panel is built once and kept.
    if (!m_panel) buildPanel();
    return m_panel;
}

QWidget* MoveTool::MakeShortPropertyUI() const
{
    if (m_topBar) return m_topBar;
    // Called before the list is taken, because building the panel is what fills m_panelWidgets.
    QWidget* full = MakePropertyUI();
    const QList<QWidget*> list(m_panelWidgets.begin(), m_panelWidgets.end());
    QWidget* shortPanel = m_twin->MakeShortUI(list);
    m_topBar = new CombinedTopUIWidget(full, shortPanel, IconName());
    return m_topBar;
}

void MoveTool::Retranslate()
{
    if (!m_panel) return;
    m_chAutoSelect->setText(trBrushes("Auto Select", "MoveTool"));
    // Only the texts change; the item data and the current index stay, so a language switch keeps
    // the choice.
    for (int i = 0; i < m_cbSelectGroup->count(); ++i)
        m_cbSelectGroup->setItemText(i, m_cbSelectGroup->itemData(i).toInt() ? trBrushes("Group", "MoveTool")
                                                                             : trBrushes("Layer", "MoveTool"));
    m_chShowBounds->setText(trBrushes("Show Bounds", "MoveTool"));
    for (size_t i = 0; i < m_alignButtons.size(); ++i)
        m_alignButtons[i]->setToolTip(QCoreApplication::translate("UndoRedo", kAlign[i].tip));
    m_btnDefaults->setText(trBrushes("Defaults"));
    m_btnDefaults->setStatusTip(trBrushes("All_HINT_Defaults"));
    m_twin->Retranslate();
}

// Reads all three controls, whichever of them changed, so callers may alter several with signals
// blocked and then call it a single time.
void MoveTool::PropertyUpdated()
{
    if (!m_panel) return;
    const bool autoSelect = m_chAutoSelect->isChecked();
    const bool showBounds = m_chShowBounds->isChecked();
    m_selectGroup = m_cbSelectGroup->currentData().toInt() != 0;
    m_cbSelectGroup->setEnabled(autoSelect);
    // Compared before the members are overwritten, since the old values decide which refresh runs.
    // If both changed, refreshTarget runs and UpdateDecorations is not called from here; a change
    // between Group and Layer alone is stored without either.
    const bool autoChanged = autoSelect != m_autoSelect;
    const bool boundsChanged = showBounds != m_showBounds;
    m_autoSelect = autoSelect;
    m_showBounds = showBounds;
    m_twin->CopyParamsToShort();
    if (!m_viewport) return;
    if (autoChanged) {
        refreshTarget();
    } else if (boundsChanged) {
        UpdateDecorations();
    }
}

void MoveTool::SetDefaults()
{
    if (!m_panel) return;
    m_chAutoSelect->setChecked(true);
    m_chShowBounds->setChecked(true);
    // The check boxes above are not blocked, so a box that really changes already runs
    // PropertyUpdated. The combo box is set silently and the final call picks it up: starting from
    // Layer, findData(1) gives index 0 and m_selectGroup becomes true.
    if (!m_selectGroup) {
        const QSignalBlocker block(m_cbSelectGroup);
        m_cbSelectGroup->setCurrentIndex(m_cbSelectGroup->findData(1));
    }
    PropertyUpdated();
}

// Writes the members rather than the controls, so it does not need the panel to be built.
void MoveTool::SaveParameters(ISettings& settings) const
{
    settings.setValue(QStringLiteral("AutoSelect"), m_autoSelect);
    settings.setValue(QStringLiteral("SelectGroup"), m_selectGroup);
    settings.setValue(QStringLiteral("ShowBounds"), m_showBounds);
}

// Values go through the controls, so the panel is built first if needed. A missing key counts as
// true.
void MoveTool::RestoreParameters(ISettings& settings)
{
    if (!MakePropertyUI()) return;
    {
        // Without the blockers, the first change would run PropertyUpdated while the other
        // controls still held their old values.
        const QSignalBlocker a(m_chAutoSelect), b(m_cbSelectGroup), c(m_chShowBounds);
        m_chAutoSelect->setChecked(settings.value(QStringLiteral("AutoSelect"), true).toBool());
        m_cbSelectGroup->setCurrentIndex(
            m_cbSelectGroup->findData(settings.value(QStringLiteral("SelectGroup"), true).toBool() ? 1 : 0));
        m_chShowBounds->setChecked(settings.value(QStringLiteral("ShowBounds"), true).toBool());
    }
    PropertyUpdated();
}

// ---- context popup ----------------------------------------------------------------------------

QWidget* MoveTool::MakeContextUI() const
{
    DataView::ImageWindow* w = ImageWindow();
    if (!w || !MakePropertyUI()) return nullptr;
    if (m_popup) return m_popup;
    auto* self = const_cast<MoveTool*>(this);
    auto* popup = new QWidget(w, Qt::Popup | Qt::FramelessWindowHint);
    popup->setObjectName(QStringLiteral("MoveToolContextUI"));
    popup->setMinimumWidth(200);
    auto* lay = new QVBoxLayout(popup);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(2);
    // Two parallel lists: entry i of m_popupValues is the starting value of the control pair at
    // entry i of m_popupCopies. A push to one needs a push to the other.
    self->m_popupCopies.clear();
    self->m_popupValues.clear();
    for (QWidget* entry : m_panelWidgets) {
        if (!entry) {
            lay->addWidget(line(QFrame::HLine));
            continue;
        }
        if (auto* c = qobject_cast<QCheckBox*>(entry)) {
            auto* copy = new QCheckBox(c->text(), popup);
            copy->setObjectName(c->objectName());
            copy->setStatusTip(c->statusTip());
            copy->setChecked(c->isChecked());
            connect(copy, &QCheckBox::toggled, self, &MoveTool::ChangeContextUI);
            self->m_popupCopies.emplace_back(c, copy);
            self->m_popupValues.push_back(c->isChecked());
            // The combo box shares this row, so it is copied here; its own entry in m_panelWidgets
            // matches neither branch of the loop and is passed over.
            if (c == m_chAutoSelect) {
                auto* row = new QHBoxLayout;
                row->setContentsMargins(0, 0, 0, 0);
                row->setSpacing(5);
                row->addWidget(copy);
                auto* combo = new QComboBox(popup);
                combo->setObjectName(m_cbSelectGroup->objectName());
                for (int i = 0; i < m_cbSelectGroup->count(); ++i)
                    combo->addItem(m_cbSelectGroup->itemText(i), m_cbSelectGroup->itemData(i));
                combo->setCurrentIndex(m_cbSelectGroup->currentIndex());
                combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), self, &MoveTool::ChangeContextUI);
                self->m_popupCopies.emplace_back(m_cbSelectGroup, combo);
                self->m_popupValues.push_back(m_cbSelectGroup->currentIndex());
                row->addWidget(combo);
                lay->addLayout(row);
            } else {
                lay->addWidget(copy);
            }
        } else if (auto* b = qobject_cast<QToolButton*>(entry); b && b == m_alignButtons.front()) {
            // The first alignment button brings in the whole row, and the other five are skipped
            // when the loop reaches them. Without alignment there is no tool button in the list,
            // so front() is not called on an empty vector.
            auto* row = new QHBoxLayout;
            row->addStretch();
            for (size_t i = 0; i < m_alignButtons.size(); ++i) {
                if (i == 3) row->addWidget(line(QFrame::VLine));
                QToolButton* src = m_alignButtons[i];
                auto* copy = new QToolButton(popup);
                copy->setObjectName(src->objectName());
                copy->setProperty("AlignType", src->property("AlignType"));
                copy->setIcon(src->icon());
                copy->setFocusPolicy(Qt::NoFocus);
                connect(copy, &QToolButton::clicked, self, &MoveTool::OnAlign);
                self->m_popupCopies.emplace_back(src, copy);
                // A placeholder that keeps the two lists the same length; alignment buttons have
                // no value to restore.
                self->m_popupValues.push_back(0);
                row->addWidget(copy);
            }
            row->addStretch();
            lay->addLayout(row);
        }
    }
    lay->addSpacing(5);
    auto* defaults = new QPushButton(m_btnDefaults->text(), popup);
    // ChangeContextUI recognises this button by its object name, as it has no entry in
    // m_popupCopies.
    defaults->setObjectName(m_btnDefaults->objectName());
    defaults->setStatusTip(m_btnDefaults->statusTip());
    connect(defaults, &QPushButton::clicked, self, &MoveTool::ChangeContextUI);
    lay->addWidget(defaults, 0, Qt::AlignRight);
    auto* filter = new GUI::ContextUiEvent(w);
    popup->installEventFilter(filter);
    connect(filter, &GUI::ContextUiEvent::accept, self, &MoveTool::AcceptContextUI);
    m_popupEvent = filter;
    m_popup = popup;
    return popup;
}

void MoveTool::ExecContextUI()
{
    QWidget* popup = MakeContextUI();
    if (!popup) return;
    // Worked out on each opening with the same condition as TestEnabledAlign, because that method
    // does not touch the popup's copies.
    const bool on = m_movable.layers.size() >= 2 && m_target == TargetLayers;
    for (auto& [src, copy] : m_popupCopies)
        if (qobject_cast<QToolButton*>(copy) && copy->isEnabled() != on) copy->setEnabled(on);
    // Starts two pixels up and left of the cursor: a cursor at (100, 80) passes (98, 78) to the
    // placement helper.
    const QPoint at = QCursor::pos() - QPoint(2, 2);
    popup->setGeometry(GUI::GetPopupRectHint(at, popup));
    popup->show();
    popup->activateWindow();
}

void MoveTool::ChangeContextUI()
{
    QObject* from = sender();
    if (!from || !m_panel) return;
    if (from->objectName() == QLatin1String("Defaults")) {
        SetDefaults();
        for (auto& [src, copy] : m_popupCopies) {
            // Blocked so that refreshing a copy does not call back into this method.
            const QSignalBlocker block(copy);
            if (auto* c = qobject_cast<QCheckBox*>(copy)) c->setChecked(static_cast<QCheckBox*>(src)->isChecked());
            else if (auto* cb = qobject_cast<QComboBox*>(copy))
                cb->setCurrentIndex(static_cast<QComboBox*>(src)->currentIndex());
        }
        // SetDefaults has already ended with PropertyUpdated.
        return;
    }
    for (auto& [src, copy] : m_popupCopies) {
        if (copy != from) continue;
        // Blocking the panel control leaves a single PropertyUpdated, the one at the end. The
        // casts rely on both halves of a pair having the same widget class.
        const QSignalBlocker block(src);
        if (auto* c = qobject_cast<QCheckBox*>(copy)) static_cast<QCheckBox*>(src)->setChecked(c->isChecked());
        else if (auto* cb = qobject_cast<QComboBox*>(copy))
            static_cast<QComboBox*>(src)->setCurrentIndex(cb->currentIndex());
    }
    PropertyUpdated();
}

// Edits were applied while the popup was open, so accepting only tears it down. Cancelling takes
// back the settings but not an alignment, since the button entries match neither cast.
void MoveTool::AcceptContextUI(bool accepted)
{
    if (!accepted) {
        for (size_t i = 0; i < m_popupCopies.size(); ++i) {
            QWidget* src = m_popupCopies[i].first;
            const QSignalBlocker block(src);
            // If Show Bounds was on at the start and was switched off in the popup, its recorded 1
            // switches it on again.
            if (auto* c = qobject_cast<QCheckBox*>(src)) c->setChecked(m_popupValues[i] != 0);
            else if (auto* cb = qobject_cast<QComboBox*>(src)) cb->setCurrentIndex(m_popupValues[i]);
        }
        PropertyUpdated();
    }
    for (auto& [src, copy] : m_popupCopies) disconnect(copy, nullptr, this, nullptr);
    m_popupCopies.clear();
    m_popupValues.clear();
    if (m_popupEvent) {
        // Taken off before the popup hides, so the hide event does not reach the filter.
        if (m_popup) m_popup->removeEventFilter(m_popupEvent);
        m_popupEvent->setParent(nullptr);
        // Deletion is deferred because this slot can be running inside the filter's own accept
        // signal.
        m_popupEvent->deleteLater();
        m_popupEvent = nullptr;
    }
    if (m_popup) {
        m_popup->hide();
        m_popup->deleteLater();
        // Lets the next MakeContextUI build a new popup from the current panel values.
        m_popup = nullptr;
    }
}

}  // namespace Nemro::Document::Tool
