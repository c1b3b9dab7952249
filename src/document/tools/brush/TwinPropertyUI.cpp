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

#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/ContextUiEvent.h"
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
    if (m_popupFilter && !m_popupFilter->parent()) m_popupFilter->deleteLater();
}

namespace {

// The value a control carries (empty for kinds without one).
QVariant valueOf(QWidget* w)
{
    if (auto* b = qobject_cast<QCheckBox*>(w)) return b->isChecked();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
    if (auto* p = qobject_cast<NemroParam*>(w)) return p->intValue();
    if (auto* p = qobject_cast<PowerParam*>(w)) return p->intValue();
    return QVariant();
}

// Writes a value into a control with its signals blocked.
void setValueOf(QWidget* w, const QVariant& v)
{
    if (!w || !v.isValid()) return;
    const QSignalBlocker block(w);
    if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(v.toBool());
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(v.toInt());
    else if (auto* p = qobject_cast<NemroParam*>(w)) p->setIntValue(v.toInt());
    else if (auto* p = qobject_cast<PowerParam*>(w)) p->setValue(v.toInt());
}

}  // namespace

QWidget* TwinPropertyUI::contextControlOf(const QWidget* source) const
{
    for (int i = 0; i < m_contextSources.size(); ++i)
        if (m_contextSources[i] == source) return m_contextControls[i];
    return nullptr;
}

QWidget* TwinPropertyUI::MakeContextUI(const QList<QWidget*>& list, QWidget* parent)
{
    if (m_contextPanel) return m_contextPanel;
    auto* popup = new QWidget(parent, Qt::Popup | Qt::FramelessWindowHint);
    popup->setMinimumWidth(200);
    popup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(popup);
    layout->setObjectName("paramsLayout");
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    m_contextPanel = popup;
    m_contextSources.clear();
    m_contextControls.clear();
    m_savedValues.clear();
    for (QWidget* source : list) {
        QWidget* control = nullptr;
        if (!source) {
            auto* line = new QFrame(popup);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            layout->addWidget(line);
        } else if (auto* box = qobject_cast<QCheckBox*>(source)) {
            auto* c = new QCheckBox(box->text(), popup);
            c->setObjectName(box->objectName());
            c->setStatusTip(box->statusTip());
            c->setChecked(box->isChecked());
            c->setEnabled(box->isEnabled());
            connect(c, &QCheckBox::toggled, this, &TwinPropertyUI::ChangeContextUI);
            control = c;
        } else if (auto* combo = qobject_cast<QComboBox*>(source)) {
            auto* row = new QWidget(popup);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(5);
            auto* l = new QLabel(combo->windowTitle(), row);
            l->setEnabled(combo->isEnabled());
            auto* c = new QComboBox(row);
            c->setObjectName(combo->objectName());
            c->setIconSize(QSize(0, 0));
            c->setStatusTip(combo->statusTip());
            for (int k = 0; k < combo->count(); ++k) {
                if (combo->itemText(k).isEmpty()) c->insertSeparator(c->count());
                else c->addItem(combo->itemText(k));
            }
            c->setCurrentIndex(combo->currentIndex());
            c->setEnabled(combo->isEnabled());
            h->addWidget(l);
            h->addWidget(c, 1);
            layout->addWidget(row);
            connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, &TwinPropertyUI::ChangeContextUI);
            control = c;
        } else if (auto* p = qobject_cast<NemroParam*>(source)) {
            auto* c = new NemroParam(popup);
            c->setText(p->getText());
            c->setObjectName(p->objectName());
            c->setStatusTip(p->statusTip());
            c->setEnabled(p->isEnabled());
            c->setIntRange(p->sliderBox()->minimum(), p->sliderBox()->maximum());
            c->setIntValue(p->intValue());
            connect(c, qOverload<int>(&NemroParam::valueChanged), this, &TwinPropertyUI::ChangeContextUI);
            connect(c, &NemroParam::sliderChanged, p, &NemroParam::setIntValue);
            control = c;
        } else if (auto* p = qobject_cast<PowerParam*>(source)) {
            auto* c = new PowerParam(popup);
            int min = 0, max = 0, threshold = 0;
            p->getRange(min, max, threshold);
            c->setRange(min, max, threshold);
            c->setText(p->getText());
            c->setObjectName(p->objectName());
            c->setStatusTip(p->statusTip());
            c->setValue(p->intValue());
            c->setEnabled(p->isEnabled());
            c->setRepeatTime(500);
            connect(c, &PowerParam::sliderChanged, p, &PowerParam::setValue);
            connect(c, &PowerParam::valueChanged, this, &TwinPropertyUI::ChangeContextUI);
            control = c;
        }
        if (control && !qobject_cast<QComboBox*>(control)) layout->addWidget(control);
        if (control) control->setVisible(!source->isHidden());
        m_contextSources.append(source);
        m_contextControls.append(control);
        m_savedValues.append(source ? valueOf(source) : QVariant());
    }
    auto* line = new QFrame(popup);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addSpacing(5);
    auto* defaults = new QPushButton(QCoreApplication::translate("Brushes", "Defaults"), popup);
    defaults->setObjectName("Defaults");
    defaults->setStatusTip(QCoreApplication::translate("Brushes", "All_HINT_Defaults"));
    layout->addWidget(defaults, 0, Qt::AlignRight);
    connect(defaults, &QPushButton::clicked, this, &TwinPropertyUI::ChangeContextUI);
    if (!m_popupFilter) m_popupFilter = new GUI::ContextUiEvent(parent);
    m_popupFilter->done = false;
    popup->installEventFilter(m_popupFilter);
    connect(m_popupFilter.data(), &GUI::ContextUiEvent::accept, this, &TwinPropertyUI::AcceptContextUI,
            Qt::UniqueConnection);
    return popup;
}

void TwinPropertyUI::ChangeContextUI()
{
    QObject* from = sender();
    if (qobject_cast<QPushButton*>(from) && from->objectName() == "Defaults") {
        emit SetDefaults();
        for (int i = 0; i < m_contextSources.size(); ++i)
            if (m_contextSources[i]) setValueOf(m_contextControls[i], valueOf(m_contextSources[i]));
    } else {
        for (int i = 0; i < m_contextControls.size(); ++i) {
            if (!m_contextSources[i] || m_contextControls[i] != from) continue;
            setValueOf(m_contextSources[i], valueOf(m_contextControls[i]));
            break;
        }
        emit PropertyUpdated();
    }
    for (int i = 0; i < m_contextSources.size(); ++i) {
        QWidget* source = m_contextSources[i];
        QWidget* control = m_contextControls[i];
        if (!source || !control) continue;
        if (control->isEnabledTo(control->parentWidget()) != source->isEnabledTo(source->parentWidget()))
            control->setEnabled(source->isEnabledTo(source->parentWidget()));
        if (control->isHidden() != source->isHidden()) control->setVisible(!source->isHidden());
    }
}

void TwinPropertyUI::AcceptContextUI(bool accept)
{
    if (!m_contextPanel) return;
    emit AcceptContext(accept);
    if (!accept) {
        for (int i = 0; i < m_contextSources.size(); ++i)
            if (m_contextSources[i]) setValueOf(m_contextSources[i], m_savedValues[i]);
        emit PropertyUpdated();
    }
    for (const QPointer<QWidget>& c : m_contextControls)
        if (c) disconnect(c.data(), nullptr, this, nullptr);
    m_contextControls.clear();
    m_savedValues.clear();
    m_contextSources.clear();
    if (m_popupFilter) {
        m_contextPanel->removeEventFilter(m_popupFilter);
        m_popupFilter->setParent(nullptr);
        m_popupFilter->deleteLater();
        m_popupFilter = nullptr;
    }
    m_contextPanel->hide();
    m_contextPanel->deleteLater();
    m_contextPanel = nullptr;
}

void ExecContextUIPopup(QWidget* popup)
{
    if (!popup) return;
    QPoint at = QCursor::pos() - QPoint(2, 2);
    const QSize size = popup->sizeHint();
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    popup->move(at);
    popup->show();
    popup->activateWindow();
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
        control->setEnabled(source->isEnabledTo(source->parentWidget()));
        const bool shown = !source->isHidden();
        if (control->isHidden() == shown) {
            control->setVisible(shown);
            // The separator line right before a row goes and comes with it.
            if (i > 0 && !m_shortSources[i - 1] && m_shortControls[i - 1]) m_shortControls[i - 1]->setVisible(shown);
        }
        if (QWidget* l = m_shortLabels[i]) {
            l->setEnabled(control->isEnabledTo(control->parentWidget()));
            l->setVisible(shown);
        }
    }
}

void TwinPropertyUI::Retranslate()
{
    if (m_textCopyScheduled) return;
    m_textCopyScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_textCopyScheduled = false;
        OnCopyTextsToShort();
    });
}

void TwinPropertyUI::OnCopyTextsToShort()
{
    if (!m_shortPanel) return;
    for (int i = 0; i < m_shortSources.size(); ++i) {
        QWidget* source = m_shortSources[i];
        QWidget* control = m_shortControls[i];
        if (!source || !control) continue;
        control->setStatusTip(source->statusTip());
        if (auto* button = qobject_cast<QToolButton*>(source)) {
            control->setToolTip(button->toolTip());
        } else if (auto* box = qobject_cast<QAbstractButton*>(source)) {
            if (auto* copy = qobject_cast<QAbstractButton*>(control)) copy->setText(box->text());
        } else if (auto* text = qobject_cast<QLabel*>(source)) {
            if (auto* copy = qobject_cast<QLabel*>(control)) copy->setText(text->text());
        } else if (auto* combo = qobject_cast<QComboBox*>(source)) {
            if (auto* copy = qobject_cast<QComboBox*>(control))
                for (int k = 0; k < combo->count() && k < copy->count(); ++k)
                    copy->setItemText(k, combo->itemText(k));
        }
        if (auto* l = qobject_cast<QLabel*>(m_shortLabels[i].data())) {
            l->setStatusTip(source->statusTip());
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
    layout->setSpacing(2);
    m_button = new QToolButton(this);
    m_button->setObjectName("btnTool");
    m_button->setCheckable(true);
    m_button->setMinimumSize(29, 29);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_button->setProperty("nemroIcon", iconName);
    layout->addWidget(m_button);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    layout->addWidget(line);
    if (shortPanel) layout->addWidget(shortPanel);
    if (fullPanel) {
        m_menu = new QMenu(this);
        auto* container = new QWidget;
        container->setMinimumWidth(290);
        auto* v = new QVBoxLayout(container);
        v->setContentsMargins(2, 2, 2, 2);
        v->setSpacing(2);
        v->addWidget(fullPanel);
        auto* action = new QWidgetAction(this);
        action->setDefaultWidget(container);
        m_menu->addAction(action);
        connect(m_button, &QToolButton::clicked, this, &CombinedTopUIWidget::MenuExec);
    }
}

CombinedTopUIWidget::~CombinedTopUIWidget() = default;

void CombinedTopUIWidget::MenuExec()
{
    if (m_menu) m_menu->exec(m_button->mapToGlobal(QPoint(m_button->width(), m_button->height())) + QPoint(3, 3));
    m_button->setChecked(false);
}

}  // namespace Nemro::Document::Tool
