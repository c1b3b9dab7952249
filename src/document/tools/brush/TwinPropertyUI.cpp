#include "document/tools/brush/TwinPropertyUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QWidgetAction>

#include "gui/ParamRows.h"
#include "gui/PopupSlider.h"

namespace Nemro::Document::Tool {

namespace {

// The label text of a parameter row.
QString rowText(QWidget* source)
{
    if (auto* p = qobject_cast<NemroParam*>(source)) return p->getText();
    if (auto* p = qobject_cast<PowerParam*>(source)) return p->getText();
    return QString();
}

}  // namespace

TwinPropertyUI::TwinPropertyUI() = default;

TwinPropertyUI::~TwinPropertyUI()
{
    // A short panel nobody took over goes with its twin.
    if (m_shortPanel && !m_shortPanel->parent()) delete m_shortPanel.data();
}

QWidget* TwinPropertyUI::shortControlOf(const QWidget* source) const
{
    for (int i = 0; i < m_shortSources.size(); ++i)
        if (m_shortSources[i] == source) return m_shortControls[i];
    return nullptr;
}

QWidget* TwinPropertyUI::MakeShortUI(const QList<QWidget*>& list)
{
    if (m_shortPanel) {
        CopyParamsToShort();
        return m_shortPanel;
    }
    auto* panel = new QWidget;
    auto* layout = new QHBoxLayout(panel);
    layout->setObjectName("paramsLayout");
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_shortPanel = panel;
    m_shortSources.clear();
    m_shortControls.clear();
    m_shortLabels.clear();
    for (QWidget* source : list) {
        QWidget* control = nullptr;
        QWidget* label = nullptr;
        if (!source) {
            auto* line = new QFrame(panel);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            line->setMinimumHeight(18);
            line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            control = line;
        } else if (auto* box = qobject_cast<QCheckBox*>(source)) {
            auto* c = new QCheckBox(box->text(), panel);
            c->setObjectName(box->objectName());
            c->setStatusTip(box->statusTip());
            c->setChecked(box->isChecked());
            connect(c, &QCheckBox::toggled, this, &TwinPropertyUI::ChangeShortUI);
            control = c;
        } else if (auto* combo = qobject_cast<QComboBox*>(source)) {
            auto* l = new QLabel(combo->windowTitle(), panel);
            l->setObjectName(combo->objectName() + "_label");
            l->setStatusTip(combo->statusTip());
            l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            auto* c = new QComboBox(panel);
            c->setObjectName(combo->objectName());
            c->setIconSize(QSize(0, 0));
            c->setStatusTip(combo->statusTip());
            c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            for (int k = 0; k < combo->count(); ++k) {
                if (combo->itemText(k).isEmpty()) c->insertSeparator(c->count());
                else c->addItem(combo->itemText(k));
            }
            c->setCurrentIndex(combo->currentIndex());
            connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, &TwinPropertyUI::ChangeShortUI);
            label = l;
            control = c;
        } else if (qobject_cast<NemroParam*>(source) || qobject_cast<PowerParam*>(source)) {
            auto* l = new QLabel(rowText(source), panel);
            l->setObjectName(source->objectName() + "_label");
            auto* s = new GUI::PopupSlider(panel);
            s->setObjectName(source->objectName());
            s->setStatusTip(source->statusTip());
            if (auto* p = qobject_cast<NemroParam*>(source)) {
                s->setRange(p->spinBox()->minimum(), p->spinBox()->maximum());
                s->setValue(p->intValue());
            } else if (auto* q = qobject_cast<PowerParam*>(source)) {
                s->setRange(q->spinBox()->minimum(), q->spinBox()->maximum());
                s->setValue(q->intValue());
            }
            s->insertItem(0, QString::number(s->maximum()));
            s->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            connect(s, &GUI::PopupSlider::finalizedValue, this, &TwinPropertyUI::ChangeShortUI);
            label = l;
            control = s;
        }
        if (label) layout->addWidget(label);
        if (control) layout->addWidget(control);
        m_shortSources.append(source);
        m_shortControls.append(control);
        m_shortLabels.append(label);
    }
    layout->addStretch(1);
    CopyParamsToShort();
    return panel;
}

void TwinPropertyUI::CopyParamsToShort()
{
    for (int i = 0; i < m_shortSources.size(); ++i) {
        QWidget* source = m_shortSources[i];
        QWidget* control = m_shortControls[i];
        if (!source || !control) continue;
        const QSignalBlocker block(control);
        if (auto* box = qobject_cast<QCheckBox*>(source)) {
            static_cast<QCheckBox*>(control)->setChecked(box->isChecked());
        } else if (auto* combo = qobject_cast<QComboBox*>(source)) {
            static_cast<QComboBox*>(control)->setCurrentIndex(combo->currentIndex());
        } else if (auto* p = qobject_cast<NemroParam*>(source)) {
            static_cast<GUI::PopupSlider*>(control)->setValue(p->intValue());
        } else if (auto* p = qobject_cast<PowerParam*>(source)) {
            static_cast<GUI::PopupSlider*>(control)->setValue(p->intValue());
        }
        control->setEnabled(source->isEnabled());
        const bool shown = !source->isHidden();
        control->setVisible(shown);
        if (QWidget* l = m_shortLabels[i]) {
            l->setEnabled(source->isEnabled());
            l->setVisible(shown);
        }
    }
}

void TwinPropertyUI::Retranslate()
{
    for (int i = 0; i < m_shortSources.size(); ++i) {
        QWidget* source = m_shortSources[i];
        QWidget* control = m_shortControls[i];
        if (!source || !control) continue;
        control->setStatusTip(source->statusTip());
        if (auto* box = qobject_cast<QCheckBox*>(source)) static_cast<QCheckBox*>(control)->setText(box->text());
        if (auto* l = qobject_cast<QLabel*>(m_shortLabels[i].data())) {
            if (auto* combo = qobject_cast<QComboBox*>(source)) l->setText(combo->windowTitle());
            else l->setText(rowText(source));
        }
    }
}

void TwinPropertyUI::ChangeShortUI()
{
    QObject* from = sender();
    for (int i = 0; i < m_shortControls.size(); ++i) {
        if (m_shortControls[i] != from) continue;
        QWidget* source = m_shortSources[i];
        if (!source) return;
        if (auto* box = qobject_cast<QCheckBox*>(source)) {
            const QSignalBlocker block(box);
            box->setChecked(static_cast<QCheckBox*>(from)->isChecked());
        } else if (auto* combo = qobject_cast<QComboBox*>(source)) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(static_cast<QComboBox*>(from)->currentIndex());
        } else if (auto* p = qobject_cast<NemroParam*>(source)) {
            const QSignalBlocker block(p);
            p->setIntValue(static_cast<GUI::PopupSlider*>(from)->value());
        } else if (auto* p = qobject_cast<PowerParam*>(source)) {
            const QSignalBlocker block(p);
            p->setValue(static_cast<GUI::PopupSlider*>(from)->value());
        }
        emit PropertyUpdated();
        return;
    }
}

CombinedTopUIWidget::CombinedTopUIWidget(QWidget* fullPanel, QWidget* shortPanel, const QString& iconName,
                                         QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_button = new QToolButton(this);
    m_button->setObjectName("btnTool");
    m_button->setProperty("nemroIcon", iconName);
    layout->addWidget(m_button);
    if (fullPanel) {
        m_menu = new QMenu(this);
        auto* action = new QWidgetAction(m_menu);
        action->setDefaultWidget(fullPanel);
        m_menu->addAction(action);
        connect(m_button, &QToolButton::clicked, this, &CombinedTopUIWidget::MenuExec);
    }
    if (shortPanel) layout->addWidget(shortPanel);
}

CombinedTopUIWidget::~CombinedTopUIWidget() = default;

void CombinedTopUIWidget::MenuExec()
{
    if (m_menu) m_menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height())));
}

}  // namespace Nemro::Document::Tool
