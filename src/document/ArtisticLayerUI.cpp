/*
 * Builds the background controls of an artistic layer and previews each edit directly in the
 * layer's data. The constructor fills the controls from the layer and keeps those values as the
 * starting point; start opens a transaction and takes the writable holder; parameterChanged then
 * writes the controls into that holder and redraws. accept ends the transaction after comparing
 * the holder with the starting values. Until start has run there is no holder, and change signals
 * have no effect.
 */
#include "document/ArtisticLayerUI.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "document/workspace/WorkSpace.h"
#include "gui/ColorButton.h"
#include "gui/ParamRows.h"

namespace Nemro::Document {

using DataStorage::ColorExchange;

void Ui_ArtisticLayerUIClass::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("ArtisticLayerUIClass"));
    form->resize(230, 100);
    form->setMinimumSize(QSize(230, 100));
    verticalLayout_2 = new QVBoxLayout(form);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(4, 4, 4, 4);
    grpBackground = new QGroupBox(form);
    grpBackground->setObjectName(QStringLiteral("grpBackground"));
    grpBackground->setCheckable(true);
    grpBackground->setChecked(false);
    verticalLayout_3 = new QVBoxLayout(grpBackground);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(6);
    verticalLayout_3->setContentsMargins(4, 0, 4, 4);
    colorOpacity = new NemroParam(grpBackground);
    colorOpacity->setObjectName(QStringLiteral("colorOpacity"));
    verticalLayout_3->addWidget(colorOpacity);
    // Created without a parent because it is a nested layout: addLayout below hands it to
    // verticalLayout_3.
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(6);
    btnColor1 = new colorButton(grpBackground);
    btnColor1->setObjectName(QStringLiteral("btnColor1"));
    btnColor1->setMinimumHeight(32);
    horizontalLayout_2->addWidget(btnColor1);
    colorTrans = new NemroParam(grpBackground);
    colorTrans->setObjectName(QStringLiteral("colorTrans"));
    horizontalLayout_2->addWidget(colorTrans);
    btnColor2 = new colorButton(grpBackground);
    btnColor2->setObjectName(QStringLiteral("btnColor2"));
    btnColor2->setMinimumHeight(32);
    horizontalLayout_2->addWidget(btnColor2);
    verticalLayout_3->addLayout(horizontalLayout_2);
    verticalLayout_2->addWidget(grpBackground);
    // Comes last because retranslateUi dereferences the group box and both parameter rows.
    retranslateUi(form);
}

void Ui_ArtisticLayerUIClass::retranslateUi(QWidget*)
{
    grpBackground->setTitle(QCoreApplication::translate("ArtisticLayerUIClass", "Background"));
    colorOpacity->setText(QCoreApplication::translate("ArtisticLayerUIClass", "Opacity"));
    colorTrans->setText(QCoreApplication::translate("ArtisticLayerUIClass", "Transition"));
}

ArtisticLayerUI::ArtisticLayerUI(const ArtisticLayer* layer, QWidget* parent)
    : QWidget(parent), m_ui(new Ui_ArtisticLayerUIClass)
{
    m_ui->setupUi(this);
    // Whole slider positions stand for fractions: 1 to 100 covers 0.01 to 1.0 here, and 0 to 100
    // covers -1.0 to 1.0 for the transition. Both ranges must be in place before the values are
    // shown below.
    m_ui->colorOpacity->setRange(1, 100, 0.01, 1.0);
    m_ui->colorTrans->setRange(0, 100, -1.0, 1.0);

    const ArtisticLayer::sDataHolder defaults;
    // Without a layer or its holder the panel shows a default-constructed holder. The pointer may
    // refer to the local defaults, so the values are copied into members and it is not kept.
    const ArtisticLayer::sDataHolder* h = layer && layer->DataHolder() ? layer->DataHolder().data() : &defaults;
    m_layerId = layer ? layer->Id() : 0;
    m_flags = h->flags;
    m_textureScale = h->textureScale;
    m_textureRelief = h->textureRelief;
    m_opacity = h->backgroundOpacity;
    m_color1 = h->color1;
    m_color2 = h->color2;
    m_transition = h->transition;

    m_ui->grpBackground->setChecked((m_flags & ArtisticLayer::sDataHolder::BackgroundOn) != 0);
    m_ui->colorOpacity->setDoubleValue(m_opacity);
    m_ui->btnColor1->SetButtonColor(m_color1.GetQColor());
    m_ui->btnColor2->SetButtonColor(m_color2.GetQColor());
    m_ui->colorTrans->setDoubleValue(m_transition);

    // Connected only after the controls are filled, so that showing the starting values does not
    // arrive as an edit.
    connect(m_ui->grpBackground, &QGroupBox::toggled, this, &ArtisticLayerUI::parameterChanged);
    connect(m_ui->colorOpacity, QOverload<int>::of(&NemroParam::valueChanged), this, &ArtisticLayerUI::parameterChanged);
    connect(m_ui->btnColor1, &colorButton::valueChanged, this, &ArtisticLayerUI::parameterChanged);
    connect(m_ui->btnColor2, &colorButton::valueChanged, this, &ArtisticLayerUI::parameterChanged);
    connect(m_ui->colorTrans, QOverload<int>::of(&NemroParam::valueChanged), this, &ArtisticLayerUI::parameterChanged);
}

ArtisticLayerUI::~ArtisticLayerUI()
{
    // accept clears m_open, so a transaction it has ended is not rolled back again here. The
    // guarded pointer is null if the workspace was destroyed first.
    if (m_open && m_workspace && m_workspace->InTransaction()) m_workspace->Rollback();
    delete m_ui;
}

void ArtisticLayerUI::start(WorkSpace* workspace)
{
    // A second call while the transaction is open is ignored, which keeps one transaction per
    // panel.
    if (m_open || !workspace) return;
    m_workspace = workspace;
    workspace->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Artistic Layer Property")), QString(), BM_Panel);
    m_open = true;
    // Requested after BeginTransaction so that what is written through it falls inside the
    // transaction. parameterChanged checks the result for null.
    m_holder = workspace->rwArtisticLayerDataHolder(m_layerId, -1);
}

namespace {

// A control's value, or the value the panel started with while the control still shows the
// position that value maps to (a position's value need not be the stored float exactly).
float valueOf(const NemroParam* param, float start)
{
    // Compares slider positions, not floats. A start of 0.503 is shown at position 50, whose own
    // value is 0.50; while the slider stays there 0.503 is returned, so editing another control
    // does not round this one.
    if (param->intValue() == param->sliderBox()->convertDoubleToInt(start)) return start;
    return float(param->doubleValue());
}

// The button's colour, or the colour the panel started with while the button still shows it
// (keeps a colour of another colour space as it was).
ColorExchange colourOf(const colorButton* button, const ColorExchange& start)
{
    if (button->GetButtonColor() == start.GetQColor()) return start;
    return ColorExchange(button->GetButtonColor());
}

}  // namespace

void ArtisticLayerUI::parameterChanged()
{
    // sender() is null when the slot is called directly, so only a signal from one of the five
    // controls gets past this test.
    const QObject* s = sender();
    if (s != m_ui->grpBackground && s != m_ui->colorOpacity && s != m_ui->btnColor1 && s != m_ui->btnColor2 &&
        s != m_ui->colorTrans)
        return;
    if (!m_holder || !m_open || !m_workspace) return;
    // The values of all controls are written whichever one changed; valueOf and colourOf keep the
    // untouched ones at their starting values.
    if (m_ui->grpBackground->isChecked()) m_holder->flags |= ArtisticLayer::sDataHolder::BackgroundOn;
    else m_holder->flags &= ~int32_t(ArtisticLayer::sDataHolder::BackgroundOn);
    m_holder->backgroundOpacity = valueOf(m_ui->colorOpacity, m_opacity);
    m_holder->color1 = colourOf(m_ui->btnColor1, m_color1);
    m_holder->color2 = colourOf(m_ui->btnColor2, m_color2);
    m_holder->transition = valueOf(m_ui->colorTrans, m_transition);
    m_changed = true;
    // The rectangle spans the whole plane, since a changed colour, opacity or transition is not
    // confined to one area.
    m_holder->UpdateRasterPlane(Detail::RectT<int>(0, 0, m_holder->plane.width(), m_holder->plane.height()), m_buffers);
    m_workspace->InvalidateLayer(m_layerId, true);
}

bool ArtisticLayerUI::differsFromStart() const
{
    const ArtisticLayer::sDataHolder* h = m_holder;
    if (!h) return false;
    // Exact float comparison works here because valueOf returns the stored starting float itself
    // for a control that is back at its first position.
    return h->flags != m_flags || h->textureScale != m_textureScale || h->textureRelief != m_textureRelief ||
           h->backgroundOpacity != m_opacity || !h->color1.IsEqual(m_color1) || !h->color2.IsEqual(m_color2) ||
           h->transition != m_transition;
}

void ArtisticLayerUI::accept(bool keep)
{
    if (!m_open || !m_workspace) return;
    // Decided from the values, so a control moved and moved back counts as unchanged. This has to
    // precede clearing m_holder, because differsFromStart answers false without one.
    if (m_changed) m_changed = differsFromStart();
    m_open = false;
    m_holder = nullptr;
    if (keep && m_changed) m_workspace->Commit();
    else m_workspace->Rollback();
}

}  // namespace Nemro::Document
