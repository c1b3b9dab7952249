// The shadow, glow and overlay panels: one form builder and one edit cycle for all of them.
#include "document/EffectPanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <cmath>

#include "gui/ColorWidget.h"
#include "gui/GradientParam.h"

namespace Nemro::Document {

namespace {

// The texts of every effect form, each in the context its form translates it in (the form
// builder looks them up by the form's name).
[[maybe_unused]] const char* const kFormTexts[] = {
    QT_TRANSLATE_NOOP("ColorOverlayUIClass", "Color Overlay"),
    QT_TRANSLATE_NOOP("ColorOverlayUIClass", "Blend Mode"),
    QT_TRANSLATE_NOOP("ColorOverlayUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("ColorOverlayUIClass", "Default"),
    QT_TRANSLATE_NOOP("ColorOverlayUIClass", "HINT_ComponentCurrentColor"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "Drop Shadow"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "Blend Mode"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "Distance"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "Angle"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "Spread"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "Size"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "Default"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "HINT_ComponentCurrentColor"),
    QT_TRANSLATE_NOOP("OuterGlowUIClass", "Outer Glow"),
    QT_TRANSLATE_NOOP("OuterGlowUIClass", "Blend Mode"),
    QT_TRANSLATE_NOOP("OuterGlowUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("OuterGlowUIClass", "Range"),
    QT_TRANSLATE_NOOP("OuterGlowUIClass", "Spread"),
    QT_TRANSLATE_NOOP("OuterGlowUIClass", "Size"),
    QT_TRANSLATE_NOOP("OuterGlowUIClass", "Default"),
    QT_TRANSLATE_NOOP("OuterGlowUIClass", "HINT_ComponentCurrentColor"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Emboss"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Blend Mode"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Shadow Opacity"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Highlight Opacity"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Smooth"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Size"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Angle"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Altitude"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Depth"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Border"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Position"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Default"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "HINT_ComponentCurrentColor"),
    QT_TRANSLATE_NOOP("EmbossEffect", "Bevel"),
    QT_TRANSLATE_NOOP("EmbossEffect", "BaseEmboss"),
    QT_TRANSLATE_NOOP("EmbossEffect", "Scarf"),
    QT_TRANSLATE_NOOP("SatinUIClass", "Satin"),
    QT_TRANSLATE_NOOP("SatinUIClass", "Blend Mode"),
    QT_TRANSLATE_NOOP("SatinUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("SatinUIClass", "Distance"),
    QT_TRANSLATE_NOOP("SatinUIClass", "Angle"),
    QT_TRANSLATE_NOOP("SatinUIClass", "Size"),
    QT_TRANSLATE_NOOP("SatinUIClass", "Invert"),
    QT_TRANSLATE_NOOP("SatinUIClass", "Default"),
    QT_TRANSLATE_NOOP("SatinUIClass", "HINT_ComponentCurrentColor"),
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "Inner Shadow"),
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "Blend Mode"),
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "Distance"),
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "Angle"),
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "Choke"),
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "Size"),
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "Default"),
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "HINT_ComponentCurrentColor"),
    QT_TRANSLATE_NOOP("InnerGlowUIClass", "Inner Glow"),
    QT_TRANSLATE_NOOP("InnerGlowUIClass", "Blend Mode"),
    QT_TRANSLATE_NOOP("InnerGlowUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("InnerGlowUIClass", "Range"),
    QT_TRANSLATE_NOOP("InnerGlowUIClass", "Choke"),
    QT_TRANSLATE_NOOP("InnerGlowUIClass", "Size"),
    QT_TRANSLATE_NOOP("InnerGlowUIClass", "Default"),
    QT_TRANSLATE_NOOP("InnerGlowUIClass", "HINT_ComponentCurrentColor"),
    QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Color Stroke"),
    QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Blend Mode"),
    QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Size"),
    QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Smooth"),
    QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Border"),
    QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Position"),
    QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Default"),
    QT_TRANSLATE_NOOP("ColorStrokeUIClass", "HINT_ComponentCurrentColor"),
    QT_TRANSLATE_NOOP("StrokeEffect", "Inner"),
    QT_TRANSLATE_NOOP("StrokeEffect", "Center"),
    QT_TRANSLATE_NOOP("StrokeEffect", "Outer"),
};

// Maps an effect's numeric kind to a new panel for it. No parent is passed, so whoever calls the
// factory takes over the widget; an unknown kind gives null, which the caller must expect. The
// emboss codes 0, 8 and 9 are the same ones EmbossTitle tests against Type(), so the two switches
// have to stay in step.
QWidget* makePanel(const LayerEffect::DataPointers& d, int kind)
{
    switch (kind) {
    case 1: return new ColorOverlayUI(d);
    case 2: return new DropShadowUI(d);
    case 3: return new InnerShadowUI(d);
    case 5: return new OuterGlowUI(d);
    case 6: return new InnerGlowUI(d);
    case 4: return new SatinUI(d);
    case 7: return new ColorStrokeUI(d);
    case 0:
    case 8:
    // Three kinds share one panel and differ only in the defaults handed to it. Those defaults are
    // what the Default button later restores, so they must hold the style of this kind, or
    // pressing Default would turn a bevel into another relief.
    case 9: {
        // The defaults carry the relief style of the class being edited.
        BaseEmboss::EffectParams defaults;
        // The index is checked against the effect list before use, because data may carry no layer
        // or an index that is negative or past the end. In those cases e stays null and the kind
        // number decides the style.
        const LayerEffect* e = d.layer && d.index >= 0 && d.index < int(d.layer->Effects().size())
                                   ? d.layer->Effects()[size_t(d.index)].get()
                                   : nullptr;
        // qobject_cast gives null for a null pointer as well as for another class, so the fallback
        // covers both. It follows the position values in EmbossExtras: kind 8 gives 0 (Bevel),
        // kind 9 gives 2 (Scarf) and kind 0 gives 1 (BaseEmboss).
        if (const auto* b = qobject_cast<const BaseEmboss*>(e)) b->InitStyle(defaults);
        else defaults.position = kind == 8 ? 0 : kind == 9 ? 2 : 1;
        // EmbossUI takes its own copy of these defaults into m_defaults, so the local variable may
        // go out of scope here.
        return new EmbossUI(d, defaults);
    }
    default: return nullptr;
    }
}

// The opacity as the row shows it: opacity x maximum rounded half away from zero.
int opacityAt(float opacity, int maximum) { return int(std::lround(double(opacity) * maximum)); }

// Typed view of an effect, null when the pointer is null or the effect is of another class. The
// Field and Color overrides below lean on this: they test the result and fall back to 0 or a
// default colour instead of asserting.
template <typename E>
const E* as(const LayerEffect* e)
{
    return qobject_cast<const E*>(e);
}

// The same cast for a writable effect. The const and non-const overloads let a getter and a setter
// use the same spelling while constness still decides which parameter access compiles.
template <typename E>
E* as(LayerEffect* e)
{
    return qobject_cast<E*>(e);
}

}  // namespace

// Stores makePanel in the factory slot that LayerEffect exposes, which lets the effect classes
// build panels without depending on the widgets here. It has to run before the first panel is
// requested through that slot.
void InstallEffectPanels() { LayerEffect::PanelFactory() = &makePanel; }

// Builds the whole form from a table of rows plus the options in extras, then wires the signals.
// It reads no effect values: Field, Color and the other overrides belong to the derived class,
// which is not yet constructed while this runs. The values arrive in start. m_shown begins at the
// layer handed in and moves to the writable copy at the first edit.
LayerEffectPanel::LayerEffectPanel(const LayerEffect::DataPointers& data, const char* formName,
                                   const char* colorObject, const char* title, const std::vector<Row>& rows,
                                   bool announce, QWidget* parent, const Extras& extras)
    : QWidget(parent), m_data(data), m_shown(data.layer), m_announce(announce)
{
    // The form name has two jobs: it is the translation context for the texts and the panel's
    // object name. A text missing from kFormTexts under this context would show untranslated,
    // since translate returns the source text when it finds nothing.
    const QString context = QString::fromLatin1(formName);
    auto tr = [&](const char* text) { return QCoreApplication::translate(formName, text); };
    if (objectName().isEmpty()) setObjectName(context);
    m_form.group = new QGroupBox(this);
    if (extras.groupObject) m_form.group->setObjectName(QString::fromLatin1(extras.groupObject));
    m_form.group->setTitle(tr(title));
    // The one group box in an outer layout of spacing and margins 4.
    if (extras.gridOuter) {
        auto* outer = new QGridLayout(this);
        outer->setObjectName(QStringLiteral("gridLayout"));
        outer->setSpacing(4);
        outer->setContentsMargins(4, 4, 4, 4);
        outer->addWidget(m_form.group, 0, 0);
    } else {
        auto* outer = new QVBoxLayout(this);
        outer->setObjectName(QStringLiteral("verticalLayout"));
        outer->setSpacing(4);
        outer->setContentsMargins(4, 4, 4, 4);
        outer->addWidget(m_form.group);
    }
    // The form uses three columns. Labels sit in column 0, combo boxes start in column 1 and
    // colour wells stand in column 2. Row 0 is the blend mode, row 3 the opacity when there is
    // one, and the numeric rows start at row 4 unless a row names its own place.
    auto* grid = new QGridLayout(m_form.group);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setSpacing(4);
    grid->setContentsMargins(4, 4, 4, 4);
    auto* label = new QLabel(tr("Blend Mode"), m_form.group);
    label->setObjectName(QStringLiteral("label"));
    grid->addWidget(label, 0, 0);
    m_form.cbBlendMode = new QComboBox(m_form.group);
    m_form.cbBlendMode->setObjectName(QStringLiteral("cbBlendMode"));
    m_form.cbBlendMode->setIconSize(QSize(0, 0));
    m_form.cbBlendMode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With the colour well in row 0 the combo box may take just one column, or it would cover the
    // well in column 2. When colorRow is another row, as in the emboss form, it spreads over both
    // columns.
    grid->addWidget(m_form.cbBlendMode, 0, 1, 1, extras.colorRow == 0 ? 1 : 2);
    // Creates one colour well in column 2 of the given row. The emboss form needs two, so the
    // shared setup lives here and only the object name and row vary.
    auto makeWell = [&](const char* object, int row) {
        auto* well = new Nemro::GUI::ColorWidget(m_form.group);
        well->setObjectName(QString::fromLatin1(object));
        well->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        well->setMinimumSize(40, 20);
        well->setCursor(Qt::PointingHandCursor);
        well->setStatusTip(tr("HINT_ComponentCurrentColor"));
        well->clickMode = 0;
        well->emptyOnRightClick = false;
        grid->addWidget(well, row, 2);
        return well;
    };
    m_form.color = makeWell(colorObject, extras.colorRow);
    if (extras.color2) m_form.color2 = makeWell(extras.color2, extras.color2Row);
    // Emboss turns this row off, because it has separate shadow and highlight opacities among its
    // numeric rows and places its second colour well in row 3. slOpacity is then expected to stay
    // null, and the code that uses it tests for that.
    if (extras.opacityRow) {
        m_form.slOpacity = new Nemro::GUI::Param(m_form.group);
        m_form.slOpacity->setObjectName(QStringLiteral("slOpacity"));
        m_form.slOpacity->setText(tr("Opacity"));
        m_form.slOpacity->setRange(0, 100);
        grid->addWidget(m_form.slOpacity, 3, 0, 1, 3);
    }
    // Next free grid row. A row with its own gridRow moves the counter and later rows continue
    // from there. In the emboss table the first rows sit at 1 and 3, Smooth is pinned to 4, and
    // Size to Border follow at 5 to 9, leaving the counter at 10.
    int at = 4;
    for (const Row& r : rows) {
        auto* p = new Nemro::GUI::Param(m_form.group);
        p->setObjectName(QString::fromLatin1(r.object));
        p->setText(tr(r.text));
        p->setRange(r.min, r.max);
        if (r.gridRow >= 0) at = r.gridRow;
        grid->addWidget(p, at++, 0, 1, r.span);
        if (r.hidden) p->hide();
        // The position in this vector is the field number that Field and SetField receive. Hidden
        // rows are added as well, so hiding one does not shift the numbers of the rows after it.
        m_form.rows.push_back(p);
    }
    // Each entry pairs a text with the value stored in the effect. The value travels as item data,
    // so PositionChanged and ParamsToUI work on it and do not depend on the order of the entries.
    if (!extras.positions.empty()) {
        auto* positionLabel = new QLabel(tr("Position"), m_form.group);
        positionLabel->setObjectName(QStringLiteral("label_2"));
        grid->addWidget(positionLabel, extras.positionRow, 0);
        m_form.cbPosition = new QComboBox(m_form.group);
        m_form.cbPosition->setObjectName(QStringLiteral("cbPosition"));
        m_form.cbPosition->setIconSize(QSize(0, 0));
        grid->addWidget(m_form.cbPosition, extras.positionRow, 1, 1, extras.positionHidden ? 2 : 1);
        {
            const QSignalBlocker block(m_form.cbPosition);
            m_form.cbPosition->clear();
            for (const auto& item : extras.positions)
                m_form.cbPosition->addItem(QIcon(), QCoreApplication::translate(extras.positionContext, item.first),
                                           item.second);
        }
        // A hidden position box still exists and is still filled from the effect; the label is
        // hidden along with it so that no orphaned text remains.
        if (extras.positionHidden) {
            positionLabel->hide();
            m_form.cbPosition->hide();
        }
        // Moves the counter past the position row without ever pulling it back. For emboss that is
        // max(10, 10 + 1) = 11, for the stroke max(7, 7 + 1) = 8.
        at = std::max(at, extras.positionRow + 1);
    }
    if (extras.checkObject) {
        m_form.checkBox = new QCheckBox(tr(extras.checkText), m_form.group);
        m_form.checkBox->setObjectName(QString::fromLatin1(extras.checkObject));
        grid->addWidget(m_form.checkBox, extras.checkRow, 0);
        at = std::max(at, extras.checkRow + 1);
    }
    // The spacer takes up spare height, which keeps the rows packed at the top and the button at
    // the bottom. Without explicit rows it goes two below the counter and the buttons three below:
    // the drop shadow form ends its sliders at row 7, so the counter is 8, the spacer lands in row
    // 10 and the buttons in row 11.
    grid->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  extras.spacerRow >= 0 ? extras.spacerRow : at + 2, 0);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_form.btnDefault = new QPushButton(tr("Default"), m_form.group);
    m_form.btnDefault->setObjectName(QStringLiteral("btnDefault"));
    buttons->addWidget(m_form.btnDefault);
    grid->addLayout(buttons, extras.buttonRow >= 0 ? extras.buttonRow : at + 3, 0, 1, 3);
    // The modes are filled in before the connections below are made. In the other order, selecting
    // the initial entry would already call OnBlendModeChanged while the derived class is still
    // unbuilt.
    LayerCombinerBase::ModesToComboBox(m_form.cbBlendMode, false, true, LayerCombinerBase::Normal);

    // The slot is looked up by name at run time on the actual class of the panel, so the derived
    // class can declare it although the base makes the connection. Renaming such a slot, or
    // changing its argument type, still compiles, but the call then fails with no more than a Qt
    // warning. The same holds for the other invokeMethod calls here.
    connect(m_form.cbBlendMode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { QMetaObject::invokeMethod(this, "OnBlendModeChanged", Q_ARG(int, i)); });
    if (m_form.slOpacity) {
        // Exactly one of the two signals is connected. With announce the opacity is written on
        // each valueChanged; without it, only the deferred signal reaches the slot and the slider
        // is switched to that mode.
        m_form.slOpacity->setUsedDefferedValueChanged(!announce);  // the overlay follows the resting slider
        connect(m_form.slOpacity,
                announce ? &Nemro::GUI::Param::valueChanged : &Nemro::GUI::Param::defferedValueChanged, this,
                [this](int v) { QMetaObject::invokeMethod(this, "OnOpacityChanged", Q_ARG(int, v)); });
    }
    // One signal, two possible slots: a form with a second well treats its first colour as the
    // shadow colour. The choice is made when the signal fires, by testing color2. The type in
    // Q_ARG is spelled with its full namespace because the call is matched by type name.
    connect(m_form.color, &Nemro::GUI::ColorWidget::colorChanged, this, [this](DataStorage::ColorExchange c) {
        QMetaObject::invokeMethod(this, m_form.color2 ? "OnShColorChanged" : "OnColorChanged",
                                  Q_ARG(Nemro::DataStorage::ColorExchange, c));
    });
    if (m_form.color2)
        connect(m_form.color2, &Nemro::GUI::ColorWidget::colorChanged, this, [this](DataStorage::ColorExchange c) {
            QMetaObject::invokeMethod(this, "OnHlColorChanged", Q_ARG(Nemro::DataStorage::ColorExchange, c));
        });
    // Every numeric row writes its own field.
    for (size_t i = 0; i < m_form.rows.size(); ++i)
        connect(m_form.rows[i], &Nemro::GUI::Param::valueChanged, this, [this, i](int v) { RowChanged(int(i), v); });
    // Connected after the box was filled, and only for forms that have one. The check box below
    // follows the same rule.
    if (m_form.cbPosition)
        connect(m_form.cbPosition, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this](int i) { QMetaObject::invokeMethod(this, "OnPositionChanged", Q_ARG(int, i)); });
    if (m_form.checkBox)
        connect(m_form.checkBox, &QCheckBox::stateChanged, this,
                [this](int st) { QMetaObject::invokeMethod(this, "OnInvertChanged", Q_ARG(int, st)); });
    // Reacts to pressed, so the defaults are applied as the mouse button goes down and not when it
    // is released.
    connect(m_form.btnDefault, &QPushButton::pressed, this, [this] { QMetaObject::invokeMethod(this, "OnDefaultPressed"); });
}

// Plain form without extras. It delegates with a default-constructed Extras, so the option
// defaults are defined in one place.
LayerEffectPanel::LayerEffectPanel(const LayerEffect::DataPointers& data, const char* formName,
                                   const char* colorObject, const char* title, const std::vector<Row>& rows,
                                   bool announce, QWidget* parent)
    : LayerEffectPanel(data, formName, colorObject, title, rows, announce, parent, Extras())
{
}

// Opens the edit. The transaction must begin before ParamsToUI, because that call may already
// write: a stored value outside its slider's range is corrected through RowChanged, which does
// nothing outside a transaction. With a null workspace the form stays unfilled, and the handlers
// and accept return early because m_ws is null.
void LayerEffectPanel::start(WorkSpace* workspace)
{
    m_ws = workspace;
    if (!m_ws) return;
    m_ws->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Layer Effect Options")), QString(), BM_Panel);
    Opened(Shown());
    ParamsToUI(Shown());
}

// The effect as it stands now: read from the original layer until the first edit and from the
// writable layer afterwards. It is looked up on each call instead of being cached, so it follows
// the switch of m_shown. Null means there is no layer or the index does not fit its effect list,
// and callers stop there.
const LayerEffect* LayerEffectPanel::Shown() const
{
    if (!m_shown || m_data.index < 0 || m_data.index >= int(m_shown->Effects().size())) return nullptr;
    return m_shown->Effects()[size_t(m_data.index)].get();
}

// Gives the effect to write to, detaching the layer on the first call. Callers must already have
// checked m_ws and the transaction, because m_ws is used here without a test. They should also
// have found a real change, since detaching is what tells accept that something was written. Null
// is a possible result and means the edit is dropped.
LayerEffect* LayerEffectPanel::Writable(bool combiner)
{
    if (!m_data.layer) return nullptr;
    // Runs once per edit. m_detached and m_shown move to the exclusive layer, while m_data.layer
    // keeps pointing at the layer as it was handed in; accept needs that one as the state to
    // compare with.
    if (!m_detached) {
        shared_ptr<Layer>& h = m_ws->rwGetLayer(m_ws->rwDocument(), m_data.layer->Id(), 0);
        if (!h) return nullptr;
        h.ExclusiveData();
        m_detached = h.get();
        m_shown = m_detached;
    }
    // The effect is fetched through the workspace even when the layer is already detached, so each
    // write goes through its writable access.
    LayerEffect* e = m_ws->rwLayerEffect(m_data.layer->Id(), m_data.index);
    // Needed for blend mode and opacity, which live in the combiner and not in the effect's own
    // parameters. An effect may have none, so one is created; an existing one is made exclusive
    // first so that the write does not reach other holders. With combiner set, a non-null result
    // therefore has a combiner, and the callers use it without testing.
    if (e && combiner) {
        shared_ptr<LayerCombiner>& c = e->rwCombiner();
        if (!c) c = NewEffectCombiner();
        else c.ExclusiveData();
    }
    return e;
}

// Called after each single write. The effect is invalidated in any case; the change message goes
// out only for panels built with announce, which the colour overlay is not.
void LayerEffectPanel::Changed()
{
    if (!m_data.layer) return;
    m_ws->InvalidateLayerEffects(m_data.layer->Id(), m_data.index);
    if (m_announce) m_ws->SendWorkSpaceChanges(WSC_Partial);
}

// Copies the effect's values into the widgets. Signals are blocked while a widget is being set,
// otherwise filling the form would return through the handlers as edits and detach the layer as
// soon as the panel opened. Used by start and again after the defaults have been assigned.
void LayerEffectPanel::ParamsToUI(const LayerEffect* e)
{
    if (!e) return;
    const QSignalBlocker b1(m_form.cbBlendMode), b3(m_form.color);
    const shared_ptr<LayerCombiner> c = e->Combiner();
    // An effect without a combiner is shown with mode 2 and full opacity. BlendModeChanged and
    // OpacityChanged assume the same values, so choosing what is already displayed writes nothing.
    // A mode the box does not list gives index -1, which leaves the box without a selection.
    m_form.cbBlendMode->setCurrentIndex(m_form.cbBlendMode->findData(c ? c->Mode() : 2));
    if (m_form.slOpacity) {
        const QSignalBlocker b2(m_form.slOpacity);
        m_form.slOpacity->setValue(opacityAt(c ? c->OpacityCoeff() : 1.0f, m_form.slOpacity->maximum()));
    }
    m_form.color->setColor(Color(e));
    if (m_form.color2) {
        const QSignalBlocker b4(m_form.color2);
        m_form.color2->setColor(Color2(e));
    }
    if (m_form.cbPosition) {
        const QSignalBlocker b5(m_form.cbPosition);
        const int v = Field(e, PositionField);
        const int i = m_form.cbPosition->findData(v);
        // A stored position that the box does not list is shown as the first entry. This affects
        // only the display: the signal is blocked, so the effect keeps its value until the user
        // picks another entry.
        m_form.cbPosition->setCurrentIndex(i >= 0 ? i : 0);
    }
    if (m_form.checkBox) {
        const QSignalBlocker b6(m_form.checkBox);
        m_form.checkBox->setCheckState(Field(e, CheckField) ? Qt::Checked : Qt::Unchecked);
    }
    // Fills the sliders by row number, hidden ones included. The blocker lives for one turn of the
    // loop, so all sliders signal again by the time the second loop runs. That loop compares each
    // slider with its field: an emboss size of 250 in a row ranging from 1 to 200 shows as 200 and
    // is written back as 200.
    for (size_t i = 0; i < m_form.rows.size(); ++i) {
        const QSignalBlocker b(m_form.rows[i]);
        m_form.rows[i]->setValue(Field(e, int(i)));
    }
    // A field beyond its row's range (from a document) takes the row's nearest bound, and the
    // row reports it like any change.
    for (size_t i = 0; i < m_form.rows.size(); ++i)
        if (m_form.rows[i]->value() != Field(e, int(i))) RowChanged(int(i), m_form.rows[i]->value());
}

// The handlers from here on share one pattern: leave unless a transaction is open, leave if the
// value is already there, then write and call Changed. The comparison matters because Writable
// detaches the layer, which should not happen for a choice that alters nothing. A negative index
// means the box has no selection.
void LayerEffectPanel::BlendModeChanged(int index)
{
    if (!m_ws || !m_ws->InTransaction() || index < 0) return;
    const LayerEffect* e = Shown();
    if (!e) return;
    const int mode = m_form.cbBlendMode->itemData(index).toInt();
    const shared_ptr<LayerCombiner> c = e->Combiner();
    if ((c ? c->Mode() : 2) == mode) return;
    if (LayerEffect* w = Writable(true)) {
        w->rwCombiner()->SetMode(mode);
        Changed();
    }
}

void LayerEffectPanel::OpacityChanged(int value)
{
    if (!m_ws || !m_ws->InTransaction() || !m_form.slOpacity) return;
    const LayerEffect* e = Shown();
    if (!e) return;
    // The lower limit of 1 keeps the division below from dividing by zero if the slider had an
    // empty range.
    const int maximum = std::max(1, m_form.slOpacity->maximum());
    const shared_ptr<LayerCombiner> c = e->Combiner();
    // Compared at the row's resolution: a stored 0.333 shown as 33 is no change.
    if (opacityAt(c ? c->OpacityCoeff() : 1.0f, maximum) == value) return;
    if (LayerEffect* w = Writable(true)) {
        // Turns the slider position back into a fraction: 45 of 100 is stored as 0.45. The clamp
        // keeps the result between 0 and 1 whatever value was passed in.
        w->rwCombiner()->SetOpacityCoeff(std::clamp(float(value) / float(maximum), 0.0f, 1.0f));
        Changed();
    }
}

// Handles the form's first colour. Color and SetColor are overridden by each panel, so this code
// need not know which field is meant; for emboss it is the shadow colour. The combiner is not
// involved, hence Writable(false).
void LayerEffectPanel::ColorChanged(const DataStorage::ColorExchange& c)
{
    if (!m_ws || !m_ws->InTransaction()) return;
    const LayerEffect* e = Shown();
    if (!e || Color(e).IsEqual(c, false)) return;
    if (LayerEffect* w = Writable(false)) {
        SetColor(w, c);
        Changed();
    }
}

// Counterpart of ColorChanged for the second well, which in these panels exists only for emboss,
// where it edits the highlight colour.
void LayerEffectPanel::Color2Changed(const DataStorage::ColorExchange& c)
{
    if (!m_ws || !m_ws->InTransaction()) return;
    const LayerEffect* e = Shown();
    if (!e || Color2(e).IsEqual(c, false)) return;
    if (LayerEffect* w = Writable(false)) {
        SetColor2(w, c);
        Changed();
    }
}

// Works with the item's data, not its index. Position shares Field and SetField with the numeric
// rows, under the reserved number PositionField.
void LayerEffectPanel::PositionChanged(int index)
{
    if (!m_ws || !m_ws->InTransaction() || index < 0 || !m_form.cbPosition) return;
    const LayerEffect* e = Shown();
    if (!e) return;
    const int value = m_form.cbPosition->itemData(index).toInt();
    if (Field(e, PositionField) == value) return;
    if (LayerEffect* w = Writable(false)) {
        SetField(w, PositionField, value);
        Changed();
    }
}

void LayerEffectPanel::CheckChanged(int state)
{
    if (!m_ws || !m_ws->InTransaction()) return;
    const LayerEffect* e = Shown();
    if (!e) return;
    // A partially checked state counts as off. The stored field is compared as true or false too,
    // so any non-zero value means on.
    const int value = state == Qt::Checked ? 1 : 0;
    if ((Field(e, CheckField) != 0) == (value != 0)) return;
    if (LayerEffect* w = Writable(false)) {
        SetField(w, CheckField, value);
        Changed();
    }
}

// Single entry point for the numeric rows, called by the slider connections and by ParamsToUI when
// it corrects a value out of range. The index is the row's place in m_form.rows, and an index
// outside that list is ignored.
void LayerEffectPanel::RowChanged(int i, int value)
{
    if (!m_ws || !m_ws->InTransaction()) return;
    const LayerEffect* e = Shown();
    if (!e || i < 0 || i >= int(m_form.rows.size())) return;
    if (Field(e, i) == value) return;
    if (LayerEffect* w = Writable(false)) {
        SetField(w, i, value);
        Changed();
    }
}

// Puts the parameters back to those of a fresh effect. If the effect already holds them, nothing
// is detached, so pressing the button on an untouched effect leaves accept with nothing to commit.
void LayerEffectPanel::DefaultPressed()
{
    if (!m_ws || !m_ws->InTransaction()) return;
    const LayerEffect* e = Shown();
    if (!e) return;
    // MakeDefault returns a newly allocated effect that the caller owns; the smart pointer
    // releases it on each way out of this method.
    const shared_ptr<LayerEffect> fresh(MakeDefault());
    if (HoldsDefaults(e, fresh.get())) return;
    if (LayerEffect* w = Writable(false)) {
        // Copies the parameter block alone. Blend mode and combiner opacity are kept in the
        // combiner, so they stay as the user set them. The form is refilled from the written
        // effect right after, with signals blocked, so the sliders do not report the new values as
        // further edits.
        AssignParams(w, fresh.get());
        ParamsToUI(w);
        // Re-rendered, not announced: the defaults reach the view through the re-rendering.
        if (m_data.layer) m_ws->InvalidateLayerEffects(m_data.layer->Id(), m_data.index);
    }
}

// Ends the edit started by start. Without an open transaction it does nothing, which also covers a
// panel that never got a workspace.
void LayerEffectPanel::accept(bool accepted)
{
    if (!m_ws || !m_ws->InTransaction()) return;
    // Nothing was ever written, so there is nothing to keep: the transaction is rolled back even
    // when accepted is true, and no empty history step appears.
    if (!m_detached) {
        m_ws->Rollback();
        return;
    }
    // Compares the edited effect with the one in the layer as first handed in. A drag from 10 to
    // 40 and back to 10 has detached the layer but leaves equal parameters, so it is rolled back
    // like a cancel. If either effect is missing, that too counts as unchanged.
    const LayerEffect* now = Shown();
    const LayerEffect* before = m_data.layer && m_data.index >= 0 && m_data.index < int(m_data.layer->Effects().size())
                                    ? m_data.layer->Effects()[size_t(m_data.index)].get()
                                    : nullptr;
    const bool changed = now && before && !now->IsEqualParameters(before);
    if (changed && accepted) m_ws->Commit();
    else m_ws->Rollback();
}

// ---------------------------------------------------------------------------------------------

ColorOverlayUI::ColorOverlayUI(LayerEffect::DataPointers data, QWidget* parent)
    : LayerEffectPanel(data, "ColorOverlayUIClass", "overlayColor", "Color Overlay", {}, false, parent,
                       Extras{.spacerRow = 4, .buttonRow = 5})
{
    // This form has no numeric rows, so blend mode, opacity and one colour are its whole content.
    // It is also the one panel here built with announce off, which gives it the deferred opacity
    // signal and no change message from Changed.
    setWindowTitle(QStringLiteral("ColorOverlayUI"));
    form().group->setObjectName(QStringLiteral("groupBox_ColorOpacity"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setMinimumSize(220, 100);
    resize(250, 103);
}
// An effect of another class yields a default colour instead of a failure; the same convention is
// used by the Color overrides of the other panels.
DataStorage::ColorExchange ColorOverlayUI::Color(const LayerEffect* e) const
{
    const auto* o = as<ColorOverlay>(e);
    return o ? o->Params().color : DataStorage::ColorExchange();
}
void ColorOverlayUI::SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const
{
    if (auto* o = as<ColorOverlay>(e)) o->rwParams().color = c;
}
// Both effects must be of this panel's class or nothing is copied. The whole parameter struct is
// assigned at once, so a parameter added later is covered without a change here.
void ColorOverlayUI::AssignParams(LayerEffect* e, const LayerEffect* from) const
{
    if (auto* o = as<ColorOverlay>(e))
        if (const auto* f = as<ColorOverlay>(from)) o->rwParams() = f->Params();
}

DropShadowUI::DropShadowUI(LayerEffect::DataPointers data, QWidget* parent)
    : LayerEffectPanel(data, "DropShadowUIClass", "shadowColor", "Drop Shadow",
                       {{"slDistance", "Distance", 0, 300, false},
                        {"slAngle", "Angle", 0, 360, false},
                        {"slSpread", "Spread", 0, 100, false},
                        {"slSize", "Size", 0, 300, false}},
                       true, parent)
{
    setWindowTitle(QStringLiteral("DropShadowUI"));
    form().group->setMinimumWidth(220);
    form().group->setObjectName(QStringLiteral("groupBox_DropShadow"));
    resize(250, 172);
}
// The numbers follow the row table in the constructor: 0 distance, 1 angle, 2 spread, 3 size.
// Reordering the table without changing this method and SetField would make sliders edit the wrong
// parameter. Any other number reads the size, which is harmless to the base class because this
// form has neither a position box nor a check box.
int DropShadowUI::Field(const LayerEffect* e, int i) const
{
    const auto* o = as<DropShadow>(e);
    if (!o) return 0;
    const auto& p = o->Params();
    return i == 0 ? p.distance : i == 1 ? p.angle : i == 2 ? p.spread : p.size;
}
void DropShadowUI::SetField(LayerEffect* e, int i, int v) const
{
    auto* o = as<DropShadow>(e);
    if (!o) return;
    // The conditional below is used as the target of the assignment. That works only while the
    // fields have one common type; a field of a different type would make the expression a
    // temporary value and stop it compiling.
    auto& p = o->rwParams();
    (i == 0 ? p.distance : i == 1 ? p.angle : i == 2 ? p.spread : p.size) = v;
}
DataStorage::ColorExchange DropShadowUI::Color(const LayerEffect* e) const
{
    const auto* o = as<DropShadow>(e);
    return o ? o->Params().color : DataStorage::ColorExchange();
}
void DropShadowUI::SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const
{
    if (auto* o = as<DropShadow>(e)) o->rwParams().color = c;
}
void DropShadowUI::AssignParams(LayerEffect* e, const LayerEffect* from) const
{
    if (auto* o = as<DropShadow>(e))
        if (const auto* f = as<DropShadow>(from)) o->rwParams() = f->Params();
}

OuterGlowUI::OuterGlowUI(LayerEffect::DataPointers data, QWidget* parent)
    : LayerEffectPanel(data, "OuterGlowUIClass", "glowColor", "Outer Glow",
                       {{"slRange", "Range", 0, 100, true},
                        {"slSpread", "Spread", 0, 100, false},
                        {"slSize", "Size", 0, 300, false}},
                       true, parent)
{
    setWindowTitle(QStringLiteral("OuterGlowUI"));
    setMinimumWidth(220);
    form().group->setMinimumWidth(220);
    // The glow, inner shadow and satin groups carry the same object name as the drop shadow group,
    // so a style sheet rule or lookup by that name matches all of these forms.
    form().group->setObjectName(QStringLiteral("groupBox_DropShadow"));
}
// Row 0 is the range, whose slider is hidden. It still has to be answered here, because ParamsToUI
// reads hidden rows as well and would write back a range outside 0 to 100.
int OuterGlowUI::Field(const LayerEffect* e, int i) const
{
    const auto* o = as<OuterGlow>(e);
    if (!o) return 0;
    const auto& p = o->Params();
    return i == 0 ? p.range : i == 1 ? p.spread : p.size;
}
void OuterGlowUI::SetField(LayerEffect* e, int i, int v) const
{
    auto* o = as<OuterGlow>(e);
    if (!o) return;
    auto& p = o->rwParams();
    (i == 0 ? p.range : i == 1 ? p.spread : p.size) = v;
}
DataStorage::ColorExchange OuterGlowUI::Color(const LayerEffect* e) const
{
    const auto* o = as<OuterGlow>(e);
    return o ? o->Params().color : DataStorage::ColorExchange();
}
void OuterGlowUI::SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const
{
    if (auto* o = as<OuterGlow>(e)) o->rwParams().color = c;
}
void OuterGlowUI::AssignParams(LayerEffect* e, const LayerEffect* from) const
{
    if (auto* o = as<OuterGlow>(e))
        if (const auto* f = as<OuterGlow>(from)) o->rwParams() = f->Params();
}

InnerShadowUI::InnerShadowUI(LayerEffect::DataPointers data, QWidget* parent)
    : LayerEffectPanel(data, "InnerShadowUIClass", "shadowColor", "Inner Shadow",
                       {{"slDistance", "Distance", 0, 300, false},
                        {"slAngle", "Angle", 0, 360, false},
                        {"slChoke", "Choke", 0, 100, false},
                        {"slSize", "Size", 0, 300, false}},
                       true, parent, Extras{.gridOuter = true})
{
    // The group's object name is set here, after the base constructor has run, since the extras of
    // this form carry only the choice of a grid as outer layout.
    setWindowTitle(QStringLiteral("InnerShadowUI"));
    form().group->setMinimumWidth(220);
    form().group->setObjectName(QStringLiteral("groupBox_DropShadow"));
    resize(248, 173);
}
// Same numbering scheme as the drop shadow, with choke in place of spread as field 2.
int InnerShadowUI::Field(const LayerEffect* e, int i) const
{
    const auto* o = as<InnerShadow>(e);
    if (!o) return 0;
    const auto& p = o->Params();
    return i == 0 ? p.distance : i == 1 ? p.angle : i == 2 ? p.choke : p.size;
}
void InnerShadowUI::SetField(LayerEffect* e, int i, int v) const
{
    auto* o = as<InnerShadow>(e);
    if (!o) return;
    auto& p = o->rwParams();
    (i == 0 ? p.distance : i == 1 ? p.angle : i == 2 ? p.choke : p.size) = v;
}
DataStorage::ColorExchange InnerShadowUI::Color(const LayerEffect* e) const
{
    const auto* o = as<InnerShadow>(e);
    return o ? o->Params().color : DataStorage::ColorExchange();
}
void InnerShadowUI::SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const
{
    if (auto* o = as<InnerShadow>(e)) o->rwParams().color = c;
}
void InnerShadowUI::AssignParams(LayerEffect* e, const LayerEffect* from) const
{
    if (auto* o = as<InnerShadow>(e))
        if (const auto* f = as<InnerShadow>(from)) o->rwParams() = f->Params();
}

InnerGlowUI::InnerGlowUI(LayerEffect::DataPointers data, QWidget* parent)
    : LayerEffectPanel(data, "InnerGlowUIClass", "glowColor", "Inner Glow",
                       {{"slRange", "Range", 0, 100, true},
                        {"slChoke", "Choke", 0, 100, false},
                        {"slSize", "Size", 0, 300, false}},
                       true, parent)
{
    setWindowTitle(QStringLiteral("InnerGlowUI"));
    form().group->setMinimumWidth(220);
    form().group->setObjectName(QStringLiteral("groupBox_DropShadow"));
    resize(274, 153);
}
// Field 0 belongs to the hidden range slider, 1 is the choke and 2 the size. The order must match
// the rows passed to the constructor.
int InnerGlowUI::Field(const LayerEffect* e, int i) const
{
    const auto* o = as<InnerGlow>(e);
    if (!o) return 0;
    const auto& p = o->Params();
    return i == 0 ? p.range : i == 1 ? p.choke : p.size;
}
void InnerGlowUI::SetField(LayerEffect* e, int i, int v) const
{
    auto* o = as<InnerGlow>(e);
    if (!o) return;
    auto& p = o->rwParams();
    (i == 0 ? p.range : i == 1 ? p.choke : p.size) = v;
}
DataStorage::ColorExchange InnerGlowUI::Color(const LayerEffect* e) const
{
    const auto* o = as<InnerGlow>(e);
    return o ? o->Params().color : DataStorage::ColorExchange();
}
void InnerGlowUI::SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const
{
    if (auto* o = as<InnerGlow>(e)) o->rwParams().color = c;
}
void InnerGlowUI::AssignParams(LayerEffect* e, const LayerEffect* from) const
{
    if (auto* o = as<InnerGlow>(e))
        if (const auto* f = as<InnerGlow>(from)) o->rwParams() = f->Params();
}

// ---------------------------------------------------------------------------------------------
// Emboss family

namespace {

// Gives the title text for an emboss kind, or null when there is no effect or it is of another
// type. The texts are keys in the "EmbossEffect" translation context, so they must match the
// entries in kFormTexts letter for letter.
const char* EmbossTitle(const LayerEffect* e)
{
    if (!e) return nullptr;
    switch (e->Type()) {
    case 0: return "BaseEmboss";
    case 8: return "Bevel";
    case 9: return "Scarf";
    default: return nullptr;
    }
}

// Places the emboss form's special parts. The shadow well goes in row 1 and the highlight well in
// row 3, each beside a two-column opacity slider. The sliders reach row 9, so the position box
// takes row 10, with the spacer and the buttons at 13 and 14.
LayerEffectPanel::Extras EmbossExtras()
{
    LayerEffectPanel::Extras x;
    x.opacityRow = false;
    x.colorRow = 1;
    x.color2 = "highlightColor";
    x.color2Row = 3;
    x.groupObject = "groupBox";
    // The values match those makePanel assigns by kind. The box is hidden, so the user sees the
    // style in the group title and cannot change it here.
    x.positions = {{"Bevel", 0}, {"BaseEmboss", 1}, {"Scarf", 2}};
    x.positionContext = "EmbossEffect";
    x.positionRow = 10;
    x.positionHidden = true;
    x.spacerRow = 13;
    x.buttonRow = 14;
    return x;
}

}  // namespace

EmbossUI::EmbossUI(const LayerEffect::DataPointers& data, const BaseEmboss::EffectParams& defaults, QWidget* parent)
    : LayerEffectPanel(data, "EmbossUIClass", "shadowColor", "Emboss",
                       {{"slShadowOpacity", "Shadow Opacity", 0, 100, false, 1, 2},
                        {"slHighlightOpacity", "Highlight Opacity", 0, 100, false, 3, 2},
                        {"slSmooth", "Smooth", 0, 50, false, 4},
                        {"slSize", "Size", 1, 200, false},
                        {"slAngle", "Angle", 0, 360, false},
                        {"slAltitude", "Altitude", 0, 90, false},
                        {"slDepth", "Depth", 1, 150, false},
                        {"slBorder", "Border", 1, 99, false}},
                       true, parent, EmbossExtras()),
      m_defaults(defaults)
{
    setWindowTitle(QStringLiteral("EmbossUI"));
    form().group->setMinimumWidth(220);
    resize(249, 259);
}
// Called by start before the form is filled. If EmbossTitle returns null, the title "Emboss" from
// the constructor stays.
void EmbossUI::Opened(const LayerEffect* e)
{
    // The title follows the kind of the effect being edited.
    if (const char* title = EmbossTitle(e)) form().group->setTitle(QCoreApplication::translate("EmbossEffect", title));
}
int EmbossUI::Field(const LayerEffect* e, int i) const
{
    const auto* o = as<BaseEmboss>(e);
    if (!o) return 0;
    const auto& p = o->Params();
    switch (i) {
    case 0: return p.shOpacity;
    case 1: return p.hlOpacity;
    case 2: return p.smooth;
    case 3: return p.size;
    case 4: return p.angle;
    case 5: return p.altitude;
    case 6: return p.depth;
    case 7: return p.border;
    // A negative stored position reads as 0 and so selects the first entry. Position is not a
    // slider row, so the correction in ParamsToUI does not touch it and the stored value remains
    // as it is.
    case PositionField: return std::max(p.position, 0);
    default: return 0;
    }
}
// Mirror of Field: each number must write the parameter that Field reads under it, or the
// comparisons in RowChanged would test one value and change another. Unknown numbers are ignored.
void EmbossUI::SetField(LayerEffect* e, int i, int v) const
{
    auto* o = as<BaseEmboss>(e);
    if (!o) return;
    auto& p = o->rwParams();
    switch (i) {
    case 0: p.shOpacity = v; break;
    case 1: p.hlOpacity = v; break;
    case 2: p.smooth = v; break;
    case 3: p.size = v; break;
    case 4: p.angle = v; break;
    case 5: p.altitude = v; break;
    case 6: p.depth = v; break;
    case 7: p.border = v; break;
    case PositionField: p.position = v; break;
    default: break;
    }
}
DataStorage::ColorExchange EmbossUI::Color(const LayerEffect* e) const
{
    const auto* o = as<BaseEmboss>(e);
    return o ? o->Params().shColor : DataStorage::ColorExchange();
}
void EmbossUI::SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const
{
    if (auto* o = as<BaseEmboss>(e)) o->rwParams().shColor = c;
}
DataStorage::ColorExchange EmbossUI::Color2(const LayerEffect* e) const
{
    const auto* o = as<BaseEmboss>(e);
    return o ? o->Params().hlColor : DataStorage::ColorExchange();
}
void EmbossUI::SetColor2(LayerEffect* e, const DataStorage::ColorExchange& c) const
{
    if (auto* o = as<BaseEmboss>(e)) o->rwParams().hlColor = c;
}
// The defaults depend on which relief is being edited, so they come from m_defaults and not from
// the class's own initial values. An Emboss object serves for all three kinds because only its
// parameter block is used.
LayerEffect* EmbossUI::MakeDefault() const
{
    BaseEmboss* e = new Emboss;
    e->rwParams() = m_defaults;
    return e;
}
// The cast goes to the common base BaseEmboss, which lets parameters held by an Emboss object be
// copied into a bevel or scarf effect.
void EmbossUI::AssignParams(LayerEffect* e, const LayerEffect* from) const
{
    if (auto* o = as<BaseEmboss>(e))
        if (const auto* f = as<BaseEmboss>(from)) o->rwParams() = f->Params();
}

// ---------------------------------------------------------------------------------------------
// Satin

namespace {

// The three sliders take rows 4 to 6, so the check box goes in row 7. Spacer and buttons are
// placed explicitly at 9 and 10, one row closer than the calculated 10 and 11.
LayerEffectPanel::Extras SatinExtras()
{
    LayerEffectPanel::Extras x;
    x.groupObject = "groupBox_DropShadow";
    x.checkObject = "checkBoxInvert";
    x.checkText = "Invert";
    x.checkRow = 7;
    x.spacerRow = 9;
    x.buttonRow = 10;
    return x;
}

// The position box is visible in this form and follows the three sliders in row 7. The values 0, 1
// and 2 are what is stored in the stroke's position field, so they must not be renumbered along
// with the texts.
LayerEffectPanel::Extras StrokeExtras()
{
    LayerEffectPanel::Extras x;
    x.groupObject = "groupBox_ColorStroke";
    x.positions = {{"Inner", 0}, {"Center", 1}, {"Outer", 2}};
    x.positionContext = "StrokeEffect";
    x.positionRow = 7;
    x.spacerRow = 8;
    x.buttonRow = 9;
    return x;
}

}  // namespace

SatinUI::SatinUI(LayerEffect::DataPointers data, QWidget* parent)
    : LayerEffectPanel(data, "SatinUIClass", "satinColor", "Satin",
                       {{"slDistance", "Distance", 0, 300, false},
                        // A half turn: the two copies are displaced both ways, so the other half
                        // repeats it mirrored.
                        {"slAngle", "Angle", 0, 180, false},
                        {"slSize", "Size", 0, 300, false}},
                       true, parent, SatinExtras())
{
    setWindowTitle(QStringLiteral("SatinUI"));
    setMinimumWidth(220);
    resize(250, 175);
}
// The check box shares this method through CheckField, so each number is tested explicitly and
// unknown ones give 0. The invert flag is converted to 0 or 1 for the caller.
int SatinUI::Field(const LayerEffect* e, int i) const
{
    const auto* o = as<Satin>(e);
    if (!o) return 0;
    const auto& p = o->Params();
    return i == 0 ? p.distance : i == 1 ? p.angle : i == 2 ? p.size : i == CheckField ? int(p.invert) : 0;
}
// Takes the same numbers as Field. Invert is a flag, unlike the numeric fields, so it is handled
// by its own branch instead of one shared conditional.
void SatinUI::SetField(LayerEffect* e, int i, int v) const
{
    auto* o = as<Satin>(e);
    if (!o) return;
    auto& p = o->rwParams();
    if (i == 0) p.distance = v;
    else if (i == 1) p.angle = v;
    else if (i == 2) p.size = v;
    else if (i == CheckField) p.invert = v != 0;
}
DataStorage::ColorExchange SatinUI::Color(const LayerEffect* e) const
{
    const auto* o = as<Satin>(e);
    return o ? o->Params().color : DataStorage::ColorExchange();
}
void SatinUI::SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const
{
    if (auto* o = as<Satin>(e)) o->rwParams().color = c;
}
void SatinUI::AssignParams(LayerEffect* e, const LayerEffect* from) const
{
    if (auto* o = as<Satin>(e))
        if (const auto* f = as<Satin>(from)) o->rwParams() = f->Params();
}

// ---------------------------------------------------------------------------------------------
// Colour stroke

ColorStrokeUI::ColorStrokeUI(LayerEffect::DataPointers data, QWidget* parent)
    : LayerEffectPanel(data, "ColorStrokeUIClass", "satinColor", "Color Stroke",
                       {{"slSize", "Size", 1, 200, false},
                        {"slSmooth", "Smooth", 0, 50, false},
                        {"slBorder", "Border", 1, 99, false}},
                       true, parent, StrokeExtras())
{
    // The group's object name already came from StrokeExtras. The colour well is called
    // "satinColor" in this form as well, so a search by that name finds a well in both panels.
    setWindowTitle(QStringLiteral("ColorStrokeUI"));
    resize(252, 178);
}
// Position is answered under PositionField next to the three sliders and is returned unaltered;
// ParamsToUI deals with a value the box does not list.
int ColorStrokeUI::Field(const LayerEffect* e, int i) const
{
    const auto* o = as<ColorStroke>(e);
    if (!o) return 0;
    const auto& p = o->Params();
    return i == 0 ? p.size : i == 1 ? p.smooth : i == 2 ? p.border : i == PositionField ? p.position : 0;
}
// Writes the field that Field reads under the same number; a number that is not listed changes
// nothing.
void ColorStrokeUI::SetField(LayerEffect* e, int i, int v) const
{
    auto* o = as<ColorStroke>(e);
    if (!o) return;
    auto& p = o->rwParams();
    if (i == 0) p.size = v;
    else if (i == 1) p.smooth = v;
    else if (i == 2) p.border = v;
    else if (i == PositionField) p.position = v;
}
DataStorage::ColorExchange ColorStrokeUI::Color(const LayerEffect* e) const
{
    const auto* o = as<ColorStroke>(e);
    return o ? o->Params().color : DataStorage::ColorExchange();
}
void ColorStrokeUI::SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const
{
    if (auto* o = as<ColorStroke>(e)) o->rwParams().color = c;
}
// Used by DefaultPressed. Size, smoothing, border, position and colour are replaced together, so a
// stroke moved to another position returns to its default one too.
void ColorStrokeUI::AssignParams(LayerEffect* e, const LayerEffect* from) const
{
    if (auto* o = as<ColorStroke>(e))
        if (const auto* f = as<ColorStroke>(from)) o->rwParams() = f->Params();
}

}  // namespace Nemro::Document
