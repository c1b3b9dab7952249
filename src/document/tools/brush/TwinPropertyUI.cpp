/*
 * Gives the controls of a tool's full panel smaller twins: a row of compact copies for the short
 * panel and a popup of full copies. copyControl builds one copy and connects it. A changed copy
 * reaches ChangeShortUI or ChangeContextUI, which writes the value into the source with signals
 * blocked and then emits PropertyUpdated, while CopyParamsToShort carries values the other way.
 * Sources, controls, labels and saved values sit in parallel lists, so one index must mean the
 * same row in each of them. The popup's lists live from MakeContextUI to AcceptContextUI, the
 * short panel's stay. CombinedTopUIWidget puts the short panel beside a button that opens the full
 * panel as a menu.
 */
#include "document/tools/brush/TwinPropertyUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "gui/ContextUiEvent.h"
#include "gui/ParamRows.h"
#include "gui/PopupDialog.h"
#include "gui/PopupSlider.h"
#include "gui/StyleSeam.h"
#include "style/StyleManager.h"

namespace Nemro::Document::Tool {

namespace {

// The kinds of controls the copies understand, in the order a control is tested.
enum class Kind { None, ToolButton, PushButton, CheckBox, Label, SpinBox, DoubleSpinBox, Combo, Param, ParamDouble, Power };

// Sorts a control by qobject_cast, so a subclass counts as its base kind: a popup slider, being a
// combo box, comes out as Combo. Null gives None, which lets callers pass a separator's empty
// entry without a test of their own.
Kind kindOf(const QObject* w)
{
    if (!w) return Kind::None;
    if (qobject_cast<const QToolButton*>(w)) return Kind::ToolButton;
    if (qobject_cast<const QPushButton*>(w)) return Kind::PushButton;
    if (qobject_cast<const QCheckBox*>(w)) return Kind::CheckBox;
    if (qobject_cast<const QLabel*>(w)) return Kind::Label;
    if (qobject_cast<const QSpinBox*>(w)) return Kind::SpinBox;
    if (qobject_cast<const QDoubleSpinBox*>(w)) return Kind::DoubleSpinBox;
    if (qobject_cast<const QComboBox*>(w)) return Kind::Combo;
    if (qobject_cast<const NemroParam*>(w)) return Kind::Param;
    if (qobject_cast<const NemroParamDouble*>(w)) return Kind::ParamDouble;
    if (qobject_cast<const PowerParam*>(w)) return Kind::Power;
    return Kind::None;
}

// The label text of a parameter row.
QString rowText(QWidget* source)
{
    // The parameter rows share no base class that is used here, so each is asked in turn; other
    // controls give an empty string.
    if (auto* p = qobject_cast<NemroParam*>(source)) return p->getText();
    if (auto* p = qobject_cast<NemroParamDouble*>(source)) return p->getText();
    if (auto* p = qobject_cast<PowerParam*>(source)) return p->getText();
    return QString();
}

// The value a control carries (empty for kinds without one). The short panel's popup sliders
// are combo boxes too: they are asked first.
QVariant valueOf(QWidget* w)
{
    // Tested before kindOf, which would answer Combo and so yield the index of the slider's item
    // instead of the number it stands for.
    if (auto* s = qobject_cast<GUI::PopupSlider*>(w)) return s->value();
    if (auto* s = qobject_cast<GUI::PopupSliderDouble*>(w)) return s->value();
    switch (kindOf(w)) {
    case Kind::ToolButton:
    // Both kinds are read through QAbstractButton, their common base. Push buttons and labels
    // reach the default below and give an invalid QVariant, which setValueOf ignores.
    case Kind::CheckBox: return static_cast<QAbstractButton*>(w)->isChecked();
    case Kind::SpinBox: return static_cast<QSpinBox*>(w)->value();
    case Kind::DoubleSpinBox: return static_cast<QDoubleSpinBox*>(w)->value();
    case Kind::Combo: return static_cast<QComboBox*>(w)->currentIndex();
    case Kind::Param: return static_cast<NemroParam*>(w)->intValue();
    case Kind::ParamDouble: return static_cast<NemroParamDouble*>(w)->doubleValue();
    case Kind::Power: return static_cast<PowerParam*>(w)->intValue();
    default: return QVariant();
    }
}

// Writes a value into a control with its signals blocked (the earlier blocking state restored).
void setValueOf(QWidget* w, const QVariant& v)
{
    // An invalid value means the other control carries none, so the result of valueOf can be
    // passed in unchecked and a push button or label stays as it is.
    if (!w || !v.isValid()) return;
    // Without the block, writing into a copy would run the twin's change slot and send the value
    // straight back to the source. It also means that a source written here does not tell its own
    // listeners, which is why the change slots emit PropertyUpdated afterwards.
    const QSignalBlocker block(w);
    if (auto* s = qobject_cast<GUI::PopupSlider*>(w)) return s->setValue(v.toInt());
    if (auto* s = qobject_cast<GUI::PopupSliderDouble*>(w)) return s->setValue(v.toDouble());
    switch (kindOf(w)) {
    case Kind::ToolButton:
    case Kind::CheckBox: static_cast<QAbstractButton*>(w)->setChecked(v.toBool()); break;
    case Kind::SpinBox: static_cast<QSpinBox*>(w)->setValue(v.toInt()); break;
    case Kind::DoubleSpinBox: static_cast<QDoubleSpinBox*>(w)->setValue(v.toDouble()); break;
    case Kind::Combo: static_cast<QComboBox*>(w)->setCurrentIndex(v.toInt()); break;
    case Kind::Param: static_cast<NemroParam*>(w)->setIntValue(v.toInt()); break;
    case Kind::ParamDouble: static_cast<NemroParamDouble*>(w)->setDoubleValue(v.toDouble()); break;
    case Kind::Power: static_cast<PowerParam*>(w)->setValue(v.toInt()); break;
    default: break;
    }
}

// Copies the items of a combo: an empty text becomes a separator, the others their text only.
void copyItems(QComboBox* to, const QComboBox* from)
{
    // A separator takes up an index of its own in a QComboBox, so the positions stay equal: the
    // items "A", "", "B" give a separator at 1 and "B" at 2, and index 2 picks "B" in both boxes.
    // The values pass between the boxes as indexes and rest on this.
    for (int k = 0; k < from->count(); ++k) {
        if (from->itemText(k).isEmpty()) to->insertSeparator(to->count());
        else to->addItem(from->itemText(k));
    }
}

// The vertical line divides the short panel's row and keeps a fixed size of at least 18 pixels in
// height; the horizontal one stretches over the popup's width.
QFrame* separatorLine(QWidget* parent, bool vertical)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    if (vertical) {
        line->setMinimumHeight(18);
        line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    return line;
}

// Which panel a copy is made for. The short panel is a compact row: tool buttons show their
// icon, parameter rows become a label and a popup slider, a combo's label stands beside it. The
// popup holds full copies of the rows, a combo with its label in one row.
enum class Panel { Short, Popup };

// What copyControl made: the control carrying the value, the label placed before it in the
// short panel, and the widget to place in the popup when it is not the control itself.
struct Copy {
    // Null when the source's kind is not understood; the caller still stores it, to keep its lists
    // in step.
    QWidget* control = nullptr;
    QLabel* label = nullptr;
    // Set for the popup's combo, whose row widget holds both label and box; otherwise the caller
    // places the control itself.
    QWidget* placed = nullptr;
    // The short panel's row of a combo and its label, placed in the panel's layout as one item.
    QHBoxLayout* row = nullptr;
};

using ChangeSlot = void (TwinPropertyUI::*)();

// The label of a short-panel row, named after its control.
QLabel* shortLabel(QWidget* source, const QString& text, QWidget* parent)
{
    // The label gets its own object name, so a source named "size" has a control "size" and a
    // label "size_label", and a search by name does not confuse them.
    auto* label = new QLabel(text, parent);
    label->setObjectName(source->objectName() + "_label");
    label->setStatusTip(source->statusTip());
    return label;
}

// The short panel's stand-in for an integer parameter row; the widest value goes first so that
// the slider takes its size from it.
GUI::PopupSlider* intSlider(QWidget* source, QWidget* parent, int min, int max, int value)
{
    // The caller connects the slider after this returns, so setting the range and the first value
    // cannot reach the twin as if the user had made a change.
    auto* s = new GUI::PopupSlider(parent);
    s->setObjectName(source->objectName());
    s->setStatusTip(source->statusTip());
    s->setRange(min, max);
    s->setValue(value);
    s->insertItem(0, QString::number(s->maximum()));
    s->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return s;
}

// The copy of one full-panel control for `panel`, made as a child of `parent`. A change of the
// copy's value calls `changed` of `twin`; buttons clicked, and the popup rows' sliders moved, are
// passed on to the source itself. Nothing is made for a kind the copies do not understand.
Copy copyControl(QWidget* source, QWidget* parent, Panel panel, TwinPropertyUI* twin, ChangeSlot changed)
{
    // In each case below the starting value is set before the signals are connected. The order
    // matters: a value set after the connect would run the change slot while the panel's lists are
    // still being filled.
    const bool compact = panel == Panel::Short;
    Copy made;
    switch (kindOf(source)) {
    case Kind::ToolButton: {
        auto* b = static_cast<QToolButton*>(source);
        auto* c = new QToolButton(parent);
        // A copy that is not checkable would ignore setChecked and emit no toggled signal, and
        // that signal is what carries its state to the source.
        c->setCheckable(true);
        if (!compact) c->setText(b->text());
        c->setObjectName(b->objectName());
        if (compact) c->setToolTip(b->toolTip());
        c->setStatusTip(b->statusTip());
        if (compact) c->setFocusPolicy(b->focusPolicy());
        c->setChecked(b->isChecked());
        if (compact) {
            // The source keeps the name of its icon in this property, and the copy loads the icon
            // by that name. The byte array is a named variable so that constData stays valid
            // during the call.
            const QByteArray icon = b->property("nemroIcon").toString().toUtf8();
            GUI::setStyleIcon(c, icon.constData(), "None");
        }
        QObject::connect(c, &QToolButton::toggled, twin, changed);
        // This emits the source's clicked signal without pressing the source, so its check state
        // does not flip a second time. Qt emits toggled before clicked, so the change slot has
        // already given the source the new state when its click listeners run. The popup's copy
        // reports through toggled alone.
        if (compact) QObject::connect(c, &QToolButton::clicked, b, &QToolButton::clicked);
        made.control = c;
        break;
    }
    case Kind::PushButton: {
        auto* b = static_cast<QPushButton*>(source);
        auto* c = new QPushButton(b->text(), parent);
        c->setObjectName(b->objectName());
        if (compact) c->setToolTip(b->toolTip());
        c->setStatusTip(b->statusTip());
        if (compact) c->setFocusPolicy(b->focusPolicy());
        // A push button has no value to copy, so the twin's change slot is not involved: the click
        // is emitted again as the source's own, and the source's listeners do the work.
        QObject::connect(c, &QPushButton::clicked, b, &QPushButton::clicked);
        made.control = c;
        break;
    }
    case Kind::CheckBox: {
        auto* box = static_cast<QCheckBox*>(source);
        auto* c = new QCheckBox(box->text(), parent);
        c->setObjectName(box->objectName());
        c->setStatusTip(box->statusTip());
        c->setChecked(box->isChecked());
        // The short panel takes the enabled state from CopyParamsToShort.
        if (!compact) c->setEnabled(box->isEnabled());
        QObject::connect(c, &QCheckBox::toggled, twin, changed);
        made.control = c;
        break;
    }
    case Kind::Label: {
        auto* l = static_cast<QLabel*>(source);
        // Only the short panel's copy shows the label's text.
        auto* c = new QLabel(compact ? l->text() : QString(), parent);
        c->setObjectName(l->objectName());
        c->setStatusTip(l->statusTip());
        c->setEnabled(l->isEnabled());
        made.control = c;
        break;
    }
    case Kind::SpinBox: {
        auto* b = static_cast<QSpinBox*>(source);
        auto* c = new QSpinBox(parent);
        c->setObjectName(b->objectName());
        c->setStatusTip(b->statusTip());
        // The range goes before the value, because a new QSpinBox runs from 0 to 99 and would cut
        // a value of 150 down to 99.
        c->setRange(b->minimum(), b->maximum());
        c->setValue(b->value());
        c->setEnabled(b->isEnabled());
        QObject::connect(c, qOverload<int>(&QSpinBox::valueChanged), twin, changed);
        made.control = c;
        break;
    }
    case Kind::DoubleSpinBox: {
        auto* b = static_cast<QDoubleSpinBox*>(source);
        auto* c = new QDoubleSpinBox(parent);
        c->setObjectName(b->objectName());
        c->setStatusTip(b->statusTip());
        // Decimals go first, since a QDoubleSpinBox rounds what it is given to its current
        // precision: with the default two decimals a value of 0.256 would be stored as 0.26, and
        // raising the precision later would not bring it back.
        c->setDecimals(b->decimals());
        c->setRange(b->minimum(), b->maximum());
        c->setValue(b->value());
        c->setEnabled(b->isEnabled());
        QObject::connect(c, qOverload<double>(&QDoubleSpinBox::valueChanged), twin, changed);
        made.control = c;
        break;
    }
    case Kind::Combo: {
        auto* combo = static_cast<QComboBox*>(source);
        // In both copies the label and the combo share a row of their own. The popup's row is a
        // widget; the short panel's is a layout, so that a hidden combo with its label leaves no
        // gap in the panel's row.
        QWidget* row = nullptr;
        // In the short panel this layout has no owner until MakeShortUI adds it to the panel's
        // layout; in the popup the row widget takes it over at once.
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(5);
        if (!compact) {
            row = new QWidget(parent);
            row->setLayout(h);
        }
        // Label and box are created under the widget they will finally lie in: the row in the
        // popup, the panel itself in the short panel, where the row is a mere layout and cannot be
        // a parent of widgets.
        QWidget* home = row ? row : parent;
        // A combo box has no text of its own for a caption, so the source's window title serves as
        // one; OnCopyTextsToShort reads it from there too.
        QLabel* l = compact ? shortLabel(combo, combo->windowTitle(), home) : new QLabel(combo->windowTitle(), home);
        l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        if (!compact) l->setEnabled(combo->isEnabled());
        auto* c = new QComboBox(home);
        c->setObjectName(combo->objectName());
        // copyItems brings texts without icons, so no room is kept for them.
        c->setIconSize(QSize(0, 0));
        c->setStatusTip(combo->statusTip());
        if (compact) c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        copyItems(c, combo);
        c->setCurrentIndex(combo->currentIndex());
        h->addWidget(l);
        if (compact) {
            h->addWidget(c);
            made.label = l;
            made.row = h;
        } else {
            c->setEnabled(combo->isEnabled());
            // The stretch gives the box the width the label leaves over.
            h->addWidget(c, 1);
            made.placed = row;
        }
        QObject::connect(c, qOverload<int>(&QComboBox::currentIndexChanged), twin, changed);
        made.control = c;
        break;
    }
    case Kind::Param: {
        auto* p = static_cast<NemroParam*>(source);
        if (compact) {
            made.label = shortLabel(p, p->getText(), parent);
            // The slider takes its limits from the row's slider box and its value from the row, so
            // both copies of an integer row cover the same range as the source.
            auto* s = intSlider(p, parent, p->sliderBox()->minimum(), p->sliderBox()->maximum(), p->intValue());
            QObject::connect(s, &GUI::PopupSlider::finalizedValue, twin, changed);
            made.control = s;
            break;
        }
        auto* c = new NemroParam(parent);
        c->setText(p->getText());
        c->setObjectName(p->objectName());
        c->setStatusTip(p->statusTip());
        c->setEnabled(p->isEnabled());
        c->setIntRange(p->sliderBox()->minimum(), p->sliderBox()->maximum());
        c->setIntValue(p->intValue());
        QObject::connect(c, qOverload<int>(&NemroParam::valueChanged), twin, changed);
        // While the slider moves, the value goes directly to the source's setter and not through
        // setValueOf, so the source's signals are not blocked on this path. The valueChanged
        // connection above takes the blocked path through the twin.
        QObject::connect(c, &NemroParam::sliderChanged, p, &NemroParam::setIntValue);
        made.control = c;
        break;
    }
    case Kind::ParamDouble: {
        auto* p = static_cast<NemroParamDouble*>(source);
        if (compact) {
            made.label = shortLabel(p, p->getText(), parent);
            auto* s = new GUI::PopupSliderDouble(parent);
            s->setObjectName(p->objectName());
            s->setStatusTip(p->statusTip());
            const int decimals = p->spinBox()->decimals();
            s->setRange(p->spinBox()->minimum(), p->spinBox()->maximum(), decimals);
            s->setValue(p->doubleValue());
            // The sizing item is written with the row's own precision, or the slider could come
            // out too narrow: a maximum of 5 with two decimals is measured as "5.00", not "5".
            s->insertItem(0, QString::number(s->maximum(), 'f', decimals));
            s->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            QObject::connect(s, &GUI::PopupSliderDouble::finalizedValue, twin, changed);
            made.control = s;
            break;
        }
        auto* c = new NemroParamDouble(parent);
        c->setText(p->getText());
        c->setObjectName(p->objectName());
        c->setStatusTip(p->statusTip());
        c->setEnabled(p->isEnabled());
        // This row has two scales, the slider's whole numbers and the spin box's decimals. Both
        // are set before the value, which has to fit them.
        c->setIntRange(p->sliderBox()->minimum(), p->sliderBox()->maximum());
        c->setDoubleRange(p->spinBox()->minimum(), p->spinBox()->maximum(), p->spinBox()->decimals());
        c->setDoubleValue(p->doubleValue());
        QObject::connect(c, qOverload<double>(&NemroParamDouble::valueChanged), twin, changed);
        // The slider reports its position in whole steps, hence the integer setter of the source
        // and not the one for doubles.
        QObject::connect(c, &NemroParamDouble::sliderChanged, p, &NemroParamDouble::setIntValue);
        made.control = c;
        break;
    }
    case Kind::Power: {
        auto* p = static_cast<PowerParam*>(source);
        int min = 0, max = 0, threshold = 0;
        if (compact) {
            made.label = shortLabel(p, p->getText(), parent);
            // The threshold is fetched because getRange returns all three together; the popup
            // slider takes the two limits alone, while the full copy below is given the threshold
            // as well.
            p->getRange(min, max, threshold);
            auto* s = intSlider(p, parent, min, max, p->intValue());
            QObject::connect(s, &GUI::PopupSlider::finalizedValue, twin, changed);
            made.control = s;
            break;
        }
        auto* c = new PowerParam(parent);
        p->getRange(min, max, threshold);
        c->setRange(min, max, threshold);
        c->setText(p->getText());
        c->setObjectName(p->objectName());
        c->setStatusTip(p->statusTip());
        c->setValue(p->intValue());
        c->setEnabled(p->isEnabled());
        c->setRepeatTime(500);
        QObject::connect(c, &PowerParam::sliderChanged, p, &PowerParam::setValue);
        QObject::connect(c, &PowerParam::valueChanged, twin, changed);
        made.control = c;
        break;
    }
    // The result stays all null, and callers must be ready for a row without a control.
    case Kind::None: break;
    }
    return made;
}

}  // namespace

TwinPropertyUI::TwinPropertyUI() = default;

TwinPropertyUI::~TwinPropertyUI()
{
    // A short panel nobody took over goes with its twin, when the event loop next runs: it may be
    // delivering the event that ended the twin's tool.
    if (m_shortPanel && !m_shortPanel->parent()) m_shortPanel->deleteLater();
    // The popup and its event filter follow the same rule as the short panel: one that has a
    // parent is left to that parent.
    if (m_contextPanel && !m_contextPanel->parent()) m_contextPanel->deleteLater();
    if (m_popupFilter && !m_popupFilter->parent()) m_popupFilter->deleteLater();
}

// Finds the popup's copy of a full-panel control. The answer is null for a control that is not in
// the list, for a separator, and after AcceptContextUI has emptied the lists.
QWidget* TwinPropertyUI::contextControlOf(const QWidget* source) const
{
    for (int i = 0; i < m_contextSources.size(); ++i)
        if (m_contextSources[i] == source) return m_contextControls[i];
    return nullptr;
}

// Builds the popup for `list`, in which a null entry stands for a separator line. `map` names
// controls the caller has made itself for some sources. The popup is returned without being shown,
// and AcceptContextUI ends its life.
QWidget* TwinPropertyUI::MakeContextUI(const QList<QWidget*>& list, QWidget* parent, QWidget* container,
                                       const ControlMap& map)
{
    // A popup that has not been accepted or dismissed yet is handed out again; the arguments are
    // then ignored, and the values saved when it was built stay the ones a cancel returns to.
    if (m_contextPanel) {
        Style::StyleManager::RescaleWidget(m_contextPanel, true);
        return m_contextPanel;
    }
    QWidget* popup = container;
    // The caller's container is used if it holds a vertical layout named "paramsLayout"; otherwise
    // a new popup window is made under `parent`.
    QVBoxLayout* layout = container ? container->findChild<QVBoxLayout*>("paramsLayout") : nullptr;
    if (!popup || !layout) {
        popup = new QWidget(parent, Qt::Popup | Qt::FramelessWindowHint);
        popup->setMinimumWidth(200);
        popup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        layout = new QVBoxLayout(popup);
        layout->setObjectName("paramsLayout");
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(2);
    }
    m_contextPanel = popup;
    m_contextSources.clear();
    m_contextControls.clear();
    m_savedValues.clear();
    for (QWidget* source : list) {
        QWidget* control = nullptr;
        const Kind kind = kindOf(source);
        const auto mapped = source ? map.constFind(source) : map.constEnd();
        if (!source) {
            layout->addWidget(separatorLine(popup, false));
        } else if (mapped != map.constEnd() && kind != Kind::PushButton && kind != Kind::Power && kind != Kind::None) {
            // The caller's own control is recorded but neither placed in the layout nor connected
            // here. Push buttons and power rows get a copy even when they are mapped.
            control = mapped.value();
        } else {
            const Copy made = copyControl(source, popup, Panel::Popup, this, &TwinPropertyUI::ChangeContextUI);
            control = made.control;
            if (QWidget* placed = made.placed ? made.placed : made.control) {
                layout->addWidget(placed);
                // isHidden tells whether the source itself was hidden. isVisible would be false
                // for all rows while the full panel is closed, and the popup would come up empty.
                placed->setVisible(!source->isHidden());
            }
        }
        m_contextSources.append(source);
        m_contextControls.append(control);
        // The value at opening is what AcceptContextUI writes back on a cancel. Separators get an
        // invalid entry, so that the index still matches the other lists.
        m_savedValues.append(source ? valueOf(source) : QVariant());
    }
    layout->addWidget(separatorLine(popup, false));
    layout->addSpacing(5);
    auto* defaults = new QPushButton(QCoreApplication::translate("Brushes", "Defaults"), popup);
    // ChangeContextUI recognises the button by this object name, as its text changes with the
    // language.
    defaults->setObjectName("Defaults");
    defaults->setStatusTip(QCoreApplication::translate("Brushes", "All_HINT_Defaults"));
    layout->addWidget(defaults, 0, Qt::AlignRight);
    connect(defaults, &QPushButton::clicked, this, &TwinPropertyUI::ChangeContextUI);
    // A filter left from before is used again, so its `done` flag must be cleared, and the unique
    // connection keeps it from being connected to the slot twice.
    if (!m_popupFilter) m_popupFilter = new GUI::ContextUiEvent(parent);
    m_popupFilter->done = false;
    popup->installEventFilter(m_popupFilter);
    connect(m_popupFilter.data(), &GUI::ContextUiEvent::accept, this, &TwinPropertyUI::AcceptContextUI,
            Qt::UniqueConnection);
    // Rescaling comes last, when the rows, the line and the button all exist.
    Style::StyleManager::RescaleWidget(popup, true);
    return popup;
}

// Runs for a change in one of the popup's copies and for the Defaults button, told apart by
// sender(). Either way it ends by bringing the enabled and hidden states of the copies in line
// with their sources.
void TwinPropertyUI::ChangeContextUI()
{
    QObject* from = sender();
    if (qobject_cast<QPushButton*>(from) && from->objectName() == "Defaults") {
        // The sources are read right after the signal, so its receiver has to reset the full panel
        // before the emit returns. The copies are then refreshed silently, and PropertyUpdated is
        // not emitted on this path.
        emit SetDefaults();
        for (int i = 0; i < m_contextSources.size(); ++i)
            if (m_contextSources[i]) setValueOf(m_contextControls[i], valueOf(m_contextSources[i]));
    } else {
        for (int i = 0; i < m_contextControls.size(); ++i) {
            if (!m_contextSources[i] || m_contextControls[i] != from) continue;
            setValueOf(m_contextSources[i], valueOf(m_contextControls[i]));
            break;
        }
        // The source was written with its signals blocked, so this is how the tool learns of the
        // new value.
        emit PropertyUpdated();
    }
    // One change can enable, disable, hide or show other rows of the full panel, so all rows are
    // compared and not just the one that changed.
    for (int i = 0; i < m_contextSources.size(); ++i) {
        QWidget* source = m_contextSources[i];
        QWidget* control = m_contextControls[i];
        if (!source || !control) continue;
        // Asked relative to the parent, a control reports its own state. Plain isEnabled would
        // also be false when a surrounding panel is disabled, and that would be copied into each
        // row.
        if (control->isEnabledTo(control->parentWidget()) != source->isEnabledTo(source->parentWidget()))
            control->setEnabled(source->isEnabledTo(source->parentWidget()));
        if (control->isHidden() != source->isHidden()) control->setVisible(!source->isHidden());
    }
}

// Ends the popup, keeping the edits or, with `accept` false, putting the saved values back.
// Closing may be reported more than once; after the first time the panel pointer is null and the
// call does nothing.
void TwinPropertyUI::AcceptContextUI(bool accept)
{
    if (!m_contextPanel) return;
    // Receivers are told before anything is restored: on a cancel the full panel still holds the
    // edited values at this moment, and PropertyUpdated follows once the old ones are back.
    emit AcceptContext(accept);
    if (!accept) {
        for (int i = 0; i < m_contextSources.size(); ++i)
            if (m_contextSources[i]) setValueOf(m_contextSources[i], m_savedValues[i]);
        emit PropertyUpdated();
    }
    for (int i = 0; i < m_contextControls.size(); ++i) {
        QWidget* c = m_contextControls[i];
        if (!c) continue;
        // The popup is deleted later, not here, so its controls live on for a while. Cutting their
        // links to the twin and to the source keeps a late signal from changing anything.
        disconnect(c, nullptr, this, nullptr);
        if (QWidget* source = m_contextSources[i]) disconnect(c, nullptr, source, nullptr);
    }
    m_contextControls.clear();
    m_savedValues.clear();
    m_contextSources.clear();
    if (m_popupFilter) {
        m_contextPanel->removeEventFilter(m_popupFilter);
        // This slot is run by the filter's own accept signal, so the filter must not be destroyed
        // on the spot. It is taken from its parent and left to the event loop.
        m_popupFilter->setParent(nullptr);
        m_popupFilter->deleteLater();
        m_popupFilter = nullptr;
    }
    m_contextPanel->hide();
    // A container the caller passed to MakeContextUI is deleted here as well, so it must not be
    // used after the popup has closed. With the pointer cleared, the next MakeContextUI builds a
    // new popup.
    m_contextPanel->deleteLater();
    m_contextPanel = nullptr;
}

// Shows the popup at the mouse and returns at once; the outcome arrives later through
// AcceptContextUI. The wished position lies two pixels up and left of the pointer, so with the
// pointer at (100, 100) the popup is asked for at (98, 98) and the pointer starts inside it.
// GetPopupRectHint has the last word on the place.
void ExecContextUIPopup(QWidget* popup)
{
    if (!popup) return;
    const QRect at = GUI::GetPopupRectHint(QCursor::pos() - QPoint(2, 2), popup);
    popup->move(at.topLeft());
    popup->show();
    popup->activateWindow();
}

QWidget* TwinPropertyUI::shortControlOf(const QWidget* source) const
{
    for (int i = 0; i < m_shortSources.size(); ++i)
        if (m_shortSources[i] == source) return m_shortControls[i];
    return nullptr;
}

// Builds the short panel once; later calls ignore their arguments, refresh the copies and return
// the same widget. Null entries in `list` become separator lines, and controls in `map` are the
// caller's own.
QWidget* TwinPropertyUI::MakeShortUI(const QList<QWidget*>& list, QWidget* container, const ControlMap& map)
{
    if (m_shortPanel) {
        CopyParamsToShort();
        return m_shortPanel;
    }
    QWidget* panel = container;
    QHBoxLayout* layout = container ? container->findChild<QHBoxLayout*>("paramsLayout") : nullptr;
    if (!panel || !layout) {
        // Made without a parent: whoever places the panel takes it over, and the destructor
        // removes it if nobody did.
        panel = new QWidget;
        layout = new QHBoxLayout(panel);
        layout->setObjectName("paramsLayout");
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
    }
    m_shortPanel = panel;
    m_shortSources.clear();
    m_shortControls.clear();
    m_shortLabels.clear();
    for (QWidget* source : list) {
        QWidget* control = nullptr;
        QLabel* label = nullptr;
        const auto mapped = source ? map.constFind(source) : map.constEnd();
        if (!source) {
            // Unlike in the popup, the line is kept as the entry's control, so that
            // CopyParamsToShort can hide it together with the row after it.
            control = separatorLine(panel, true);
            layout->addWidget(control);
        } else if (mapped != map.constEnd()) {
            // A mapped control is not placed or connected here, but it does receive values and
            // states from CopyParamsToShort.
            control = mapped.value();
        } else {
            const Copy made = copyControl(source, panel, Panel::Short, this, &TwinPropertyUI::ChangeShortUI);
            control = made.control;
            label = made.label;
            if (made.row) {
                layout->addLayout(made.row);
            } else {
                if (label) layout->addWidget(label);
                if (control) layout->addWidget(control);
            }
        }
        // All three lists grow on each pass, with nulls where a row has no control or label, since
        // the other methods use one index for all of them.
        m_shortSources.append(source);
        m_shortControls.append(control);
        m_shortLabels.append(label);
    }
    if (!container) layout->addStretch(1);
    // copyControl leaves the visibility of the short copies, and the enabled state of several
    // kinds, to this call.
    CopyParamsToShort();
    return panel;
}

// Brings the short panel up to date with the full one: value, enabled state, visibility and label
// of each row. Values are written with signals blocked, so the tool can call this in answer to
// PropertyUpdated without starting a new round.
void TwinPropertyUI::CopyParamsToShort()
{
    if (!m_shortPanel) return;
    for (int i = 0; i < m_shortSources.size(); ++i) {
        QWidget* source = m_shortSources[i];
        QWidget* control = m_shortControls[i];
        if (!source || !control) continue;
        setValueOf(control, valueOf(source));
        const bool enabled = source->isEnabledTo(source->parentWidget());
        if (control->isEnabledTo(control->parentWidget()) != enabled) control->setEnabled(enabled);
        const bool shown = !source->isHidden();
        // Equal here means out of step, as one flag says hidden and the other shown: a hidden copy
        // (true) of a shown source (true) has to be made visible.
        if (control->isHidden() == shown) {
            control->setVisible(shown);
            // The separator line right before a row goes and comes with it.
            if (i > 0 && !m_shortSources[i - 1] && m_shortControls[i - 1]) m_shortControls[i - 1]->setVisible(shown);
        }
        if (QWidget* l = m_shortLabels[i]) {
            // Done after the control has been updated, so that the label takes over the new state
            // and not the previous one.
            l->setEnabled(control->isEnabledTo(control->parentWidget()));
            l->setVisible(shown);
        }
    }
}

// Asks for the texts to be copied again. Several calls in a row, such as one per translated
// widget, lead to a single copy.
void TwinPropertyUI::Retranslate()
{
    if (m_textCopyScheduled) return;
    m_textCopyScheduled = true;
    // The zero timer waits until control is back in the event loop, so texts the full panel
    // changes in the meantime are included. With `this` as context, the call is dropped if the
    // twin is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the copying, so that a request made during it schedules another run.
        m_textCopyScheduled = false;
        OnCopyTextsToShort();
    });
}

// Copies texts and tips from the full panel to the short one, leaving values and states alone.
void TwinPropertyUI::OnCopyTextsToShort()
{
    if (!m_shortPanel) return;
    for (int i = 0; i < m_shortSources.size(); ++i) {
        QWidget* source = m_shortSources[i];
        QWidget* control = m_shortControls[i];
        if (!source || !control) continue;
        control->setStatusTip(source->statusTip());
        switch (kindOf(source)) {
        // The short copy shows an icon and no text, so its tip is what has to follow the language.
        case Kind::ToolButton: control->setToolTip(source->toolTip()); break;
        case Kind::PushButton:
        case Kind::CheckBox:
            // The cast looks at the copy and not the source, because a mapped control may be of a
            // different type; such a control keeps its text.
            if (auto* copy = qobject_cast<QAbstractButton*>(control))
                copy->setText(static_cast<QAbstractButton*>(source)->text());
            break;
        case Kind::Label:
            if (auto* copy = qobject_cast<QLabel*>(control)) copy->setText(static_cast<QLabel*>(source)->text());
            break;
        case Kind::Combo:
            if (auto* copy = qobject_cast<QComboBox*>(control)) {
                auto* combo = static_cast<QComboBox*>(source);
                // Items are renamed in place, which keeps the chosen index. The double bound
                // covers a source whose number of items has changed since the copy was made.
                for (int k = 0; k < combo->count() && k < copy->count(); ++k) copy->setItemText(k, combo->itemText(k));
            }
            break;
        default: break;
        }
        // Parameter rows are served here: in the short panel their text stands in the label beside
        // the slider. Rows without a label are skipped.
        if (auto* l = qobject_cast<QLabel*>(m_shortLabels[i].data())) {
            l->setStatusTip(source->statusTip());
            if (auto* combo = qobject_cast<QComboBox*>(source)) l->setText(combo->windowTitle());
            else l->setText(rowText(source));
        }
    }
}

// Takes a change made in the short panel to the full one: finds the row whose copy sent the
// signal, writes its value into the source, then tells the tool. Separators have a null source and
// are passed over.
void TwinPropertyUI::ChangeShortUI()
{
    QObject* from = sender();
    for (int i = 0; i < m_shortControls.size(); ++i) {
        if (!m_shortSources[i] || m_shortControls[i] != from) continue;
        setValueOf(m_shortSources[i], valueOf(m_shortControls[i]));
        break;
    }
    // The tool copies the full panel back in return: the sender must not echo it.
    const QSignalBlocker mute(from);
    emit PropertyUpdated();
}

// Either panel may be null: without a short panel the button and the line stand alone, and without
// a full panel no menu is made. Panels that are given become part of this widget and are destroyed
// with it.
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
    const QByteArray icon = iconName.toUtf8();
    GUI::setStyleIcon(m_button, icon.constData(), "ToolType");
    m_button->setProperty("nemroIcon", iconName);
    layout->addWidget(m_button);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    layout->addWidget(line);
    // Adding the panel to the layout gives it a parent, and from then on TwinPropertyUI's
    // destructor leaves it alone.
    if (shortPanel) layout->addWidget(shortPanel);
    if (fullPanel) {
        m_menu = new QMenu(this);
        // A click on the tool button while the menu is open only closes it.
        m_menu->setNoReplayFor(m_button);
        auto* container = new QWidget;
        container->setMinimumWidth(290);
        auto* v = new QVBoxLayout(container);
        v->setContentsMargins(2, 2, 2, 2);
        v->setSpacing(2);
        v->addWidget(fullPanel);
        auto* action = new QWidgetAction(this);
        // The action takes ownership of the container, and with it of the full panel inside; the
        // action itself is a child of this widget.
        action->setDefaultWidget(container);
        m_menu->addAction(action);
        connect(m_button, &QToolButton::clicked, this, &CombinedTopUIWidget::MenuExec);
    }
}

CombinedTopUIWidget::~CombinedTopUIWidget() = default;

// Opens the full panel and waits in exec until the menu closes. The click has checked the button,
// so it looks pressed for that time and is released afterwards. The menu's corner goes three
// pixels beyond the button's lower right: for a button of 29 by 29 that is (32, 32) from its upper
// left.
void CombinedTopUIWidget::MenuExec()
{
    if (m_menu) m_menu->exec(m_button->mapToGlobal(QPoint(m_button->width(), m_button->height())) + QPoint(3, 3));
    m_button->setChecked(false);
}

}  // namespace Nemro::Document::Tool
