// The shadow, glow and overlay panels: one form builder and one edit cycle for all of them.
#include "document/EffectPanels.h"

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

QWidget* makePanel(const LayerEffect::DataPointers& d, int kind)
{
    switch (kind) {
    case 1: return new ColorOverlayUI(d);
    case 2: return new DropShadowUI(d);
    case 3: return new InnerShadowUI(d);
    case 5: return new OuterGlowUI(d);
    case 6: return new InnerGlowUI(d);
    default: return nullptr;
    }
}

// The opacity as the row shows it: opacity x maximum rounded half away from zero.
int opacityAt(float opacity, int maximum) { return int(std::lround(double(opacity) * maximum)); }

template <typename E>
const E* as(const LayerEffect* e)
{
    return qobject_cast<const E*>(e);
}

template <typename E>
E* as(LayerEffect* e)
{
    return qobject_cast<E*>(e);
}

}  // namespace

void InstallEffectPanels() { LayerEffect::PanelFactory() = &makePanel; }

LayerEffectPanel::LayerEffectPanel(const LayerEffect::DataPointers& data, const char* formName,
                                   const char* colorObject, const char* title, const std::vector<Row>& rows,
                                   bool announce, QWidget* parent)
    : QWidget(parent), m_data(data), m_shown(data.layer), m_announce(announce)
{
    const QString context = QString::fromLatin1(formName);
    auto tr = [&](const char* text) { return QCoreApplication::translate(formName, text); };
    setObjectName(context);
    setMinimumWidth(220);
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(4);
    vertical->setContentsMargins(4, 4, 4, 4);
    m_form.group = new QGroupBox(this);
    m_form.group->setTitle(tr(title));
    m_form.group->setMinimumWidth(220);
    vertical->addWidget(m_form.group);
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
    grid->addWidget(m_form.cbBlendMode, 0, 1);
    m_form.color = new Nemro::GUI::ColorWidget(m_form.group);
    m_form.color->setObjectName(QString::fromLatin1(colorObject));
    m_form.color->setMinimumSize(40, 20);
    m_form.color->setCursor(Qt::PointingHandCursor);
    m_form.color->setStatusTip(tr("HINT_ComponentCurrentColor"));
    m_form.color->clickMode = 0;
    m_form.color->emptyOnRightClick = false;
    grid->addWidget(m_form.color, 0, 2);
    m_form.slOpacity = new Nemro::GUI::Param(m_form.group);
    m_form.slOpacity->setObjectName(QStringLiteral("slOpacity"));
    m_form.slOpacity->setText(tr("Opacity"));
    m_form.slOpacity->setRange(0, 100);
    grid->addWidget(m_form.slOpacity, 3, 0, 1, 3);
    int at = 4;
    for (const Row& r : rows) {
        auto* p = new Nemro::GUI::Param(m_form.group);
        p->setObjectName(QString::fromLatin1(r.object));
        p->setText(tr(r.text));
        p->setRange(r.min, r.max);
        grid->addWidget(p, at++, 0, 1, 3);
        if (r.hidden) p->hide();
        m_form.rows.push_back(p);
    }
    grid->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), at + 2, 0);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_form.btnDefault = new QPushButton(tr("Default"), m_form.group);
    m_form.btnDefault->setObjectName(QStringLiteral("btnDefault"));
    buttons->addWidget(m_form.btnDefault);
    grid->addLayout(buttons, at + 3, 0, 1, 3);
    LayerCombinerBase::ModesToComboBox(m_form.cbBlendMode, false, true, LayerCombinerBase::Normal);

    connect(m_form.cbBlendMode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { QMetaObject::invokeMethod(this, "OnBlendModeChanged", Q_ARG(int, i)); });
    m_form.slOpacity->setUsedDefferedValueChanged(!announce);  // the overlay follows the resting slider
    connect(m_form.slOpacity, announce ? &Nemro::GUI::Param::valueChanged : &Nemro::GUI::Param::defferedValueChanged,
            this, [this](int v) { QMetaObject::invokeMethod(this, "OnOpacityChanged", Q_ARG(int, v)); });
    connect(m_form.color, &Nemro::GUI::ColorWidget::colorChanged, this, [this](DataStorage::ColorExchange c) {
        QMetaObject::invokeMethod(this, "OnColorChanged", Q_ARG(Nemro::DataStorage::ColorExchange, c));
    });
    connect(m_form.btnDefault, &QPushButton::pressed, this, [this] { QMetaObject::invokeMethod(this, "OnDefaultPressed"); });
}

void LayerEffectPanel::start(WorkSpace* workspace)
{
    m_ws = workspace;
    if (!m_ws) return;
    m_ws->BeginTransaction(QStringLiteral("Layer Effect Options"), QString(), BM_Panel);
    ParamsToUI(Shown());
}

const LayerEffect* LayerEffectPanel::Shown() const
{
    if (!m_shown || m_data.index < 0 || m_data.index >= int(m_shown->Effects().size())) return nullptr;
    return m_shown->Effects()[size_t(m_data.index)].get();
}

LayerEffect* LayerEffectPanel::Writable(bool combiner)
{
    if (!m_data.layer) return nullptr;
    if (!m_detached) {
        shared_ptr<Layer>& h = m_ws->rwGetLayer(m_ws->rwDocument(), m_data.layer->Id(), 0);
        if (!h) return nullptr;
        h.ExclusiveData();
        m_detached = h.get();
        m_shown = m_detached;
    }
    LayerEffect* e = m_ws->rwLayerEffect(m_data.layer->Id(), m_data.index);
    if (e && combiner) {
        shared_ptr<LayerCombiner>& c = e->rwCombiner();
        if (!c) c = NewEffectCombiner();
        else c.ExclusiveData();
    }
    return e;
}

void LayerEffectPanel::Changed()
{
    if (!m_data.layer) return;
    m_ws->InvalidateLayerEffects(m_data.layer->Id(), m_data.index);
    if (m_announce) m_ws->SendWorkSpaceChanges(WSC_Partial);
}

void LayerEffectPanel::ParamsToUI(const LayerEffect* e)
{
    if (!e) return;
    const QSignalBlocker b1(m_form.cbBlendMode), b2(m_form.slOpacity), b3(m_form.color);
    const shared_ptr<LayerCombiner> c = e->Combiner();
    m_form.cbBlendMode->setCurrentIndex(m_form.cbBlendMode->findData(c ? c->Mode() : 2));
    m_form.slOpacity->setValue(opacityAt(c ? c->OpacityCoeff() : 1.0f, m_form.slOpacity->maximum()));
    m_form.color->setColor(Color(e));
    for (size_t i = 0; i < m_form.rows.size(); ++i) {
        const QSignalBlocker b(m_form.rows[i]);
        m_form.rows[i]->setValue(Field(e, int(i)));
    }
}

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
    if (!m_ws || !m_ws->InTransaction()) return;
    const LayerEffect* e = Shown();
    if (!e) return;
    const int maximum = std::max(1, m_form.slOpacity->maximum());
    const shared_ptr<LayerCombiner> c = e->Combiner();
    // Compared at the row's resolution: a stored 0.333 shown as 33 is no change.
    if (opacityAt(c ? c->OpacityCoeff() : 1.0f, maximum) == value) return;
    if (LayerEffect* w = Writable(true)) {
        w->rwCombiner()->SetOpacityCoeff(std::clamp(float(value) / float(maximum), 0.0f, 1.0f));
        Changed();
    }
}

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

void LayerEffectPanel::DefaultPressed()
{
    if (!m_ws || !m_ws->InTransaction()) return;
    const LayerEffect* e = Shown();
    if (!e) return;
    const shared_ptr<LayerEffect> fresh(MakeDefault());
    if (e->IsEqualParameters(fresh.get())) return;
    if (LayerEffect* w = Writable(false)) {
        AssignParams(w, fresh.get());
        ParamsToUI(w);
        Changed();
    }
}

void LayerEffectPanel::accept(bool accepted)
{
    if (!m_ws || !m_ws->InTransaction()) return;
    if (!m_detached) {
        m_ws->Rollback();
        return;
    }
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
    : LayerEffectPanel(data, "ColorOverlayUIClass", "overlayColor", "Color Overlay", {}, false, parent)
{
    setWindowTitle(QStringLiteral("ColorOverlayUI"));
}
DataStorage::ColorExchange ColorOverlayUI::Color(const LayerEffect* e) const
{
    const auto* o = as<ColorOverlay>(e);
    return o ? o->Params().color : DataStorage::ColorExchange();
}
void ColorOverlayUI::SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const
{
    if (auto* o = as<ColorOverlay>(e)) o->rwParams().color = c;
}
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
}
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
}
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
                       true, parent)
{
    setWindowTitle(QStringLiteral("InnerShadowUI"));
}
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
                        {"slSize", "Size", 1, 300, false}},
                       true, parent)
{
    setWindowTitle(QStringLiteral("InnerGlowUI"));
}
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

}  // namespace Nemro::Document
