/*
 * Lets the user set the options of the automatic colour correction and tells the owner about
 * changes while the dialog is still open. The public `params` is the shared state: a changed
 * widget makes OnParamChanged_Private read the widgets back into it and emit parametersChanged,
 * while ShowParams carries it the other way. Storing is left to the owner, which reads
 * `saveAsDefaults` after the dialog has closed and calls the static SaveParameters.
 * RestoreParameters is its counterpart and repairs values that are out of range.
 */
#include "document/adjustments/ACCOptionsDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "datastorage/foundation/Settings.h"

namespace Nemro::Document {

namespace ACCOptionsDlgLocal {

// The box works in percent with two decimals, and its range is the one that clips read back from
// the settings are held to.
QDoubleSpinBox* clipBox(QWidget* parent, const char* name)
{
    auto* b = new QDoubleSpinBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setRange(0.0, 9.99);
    b->setSingleStep(0.01);
    b->setDecimals(2);
    b->setSuffix(QStringLiteral("%"));
    return b;
}

}  // namespace ACCOptionsDlgLocal


// Builds the widgets, gives them their texts, fills them from `params` and only then connects
// them, so that the construction itself reports nothing.
ACCOptionsDlg::ACCOptionsDlg(const AutoLevelsParam& p, QWidget* parent, bool algorithmsEnabled)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint),
      params(p),
      m_algorithmsEnabled(algorithmsEnabled)
{
    setObjectName(QStringLiteral("ACCOptionsDlg"));
    resize(484, 234);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_4"));
    outer->setSpacing(2);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(2);
    column->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(column);

    gbAlgorithms = new QGroupBox(this);
    gbAlgorithms->setObjectName(QStringLiteral("gbAlgorithms"));
    auto* alg = new QVBoxLayout(gbAlgorithms);
    alg->setObjectName(QStringLiteral("verticalLayout_2"));
    alg->setSpacing(6);
    alg->setContentsMargins(6, 4, 6, 6);
    rbMonochromatic = new QRadioButton(gbAlgorithms);
    rbMonochromatic->setObjectName(QStringLiteral("rbMonochromatic"));
    alg->addWidget(rbMonochromatic);
    rbPerChannel = new QRadioButton(gbAlgorithms);
    rbPerChannel->setObjectName(QStringLiteral("rbPerChannel"));
    rbPerChannel->setChecked(true);
    alg->addWidget(rbPerChannel);
    column->addWidget(gbAlgorithms);

    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto* clips = new QVBoxLayout(groupBox_2);
    clips->setObjectName(QStringLiteral("verticalLayout_3"));
    clips->setSpacing(6);
    clips->setContentsMargins(6, 4, 6, 6);
    auto* rowS = new QHBoxLayout();
    rowS->setObjectName(QStringLiteral("horizontalLayout_3"));
    rowS->setSpacing(2);
    label_4 = new QLabel(groupBox_2);
    label_4->setObjectName(QStringLiteral("label_4"));
    rowS->addWidget(label_4);
    rowS->addStretch(1);
    dsbShadows = ACCOptionsDlgLocal::clipBox(groupBox_2, "dsbShadows");
    rowS->addWidget(dsbShadows);
    clips->addLayout(rowS);
    auto* rowH = new QHBoxLayout();
    rowH->setObjectName(QStringLiteral("horizontalLayout_2"));
    rowH->setSpacing(2);
    label_5 = new QLabel(groupBox_2);
    label_5->setObjectName(QStringLiteral("label_5"));
    rowH->addWidget(label_5);
    rowH->addStretch(1);
    dsbHighlights = ACCOptionsDlgLocal::clipBox(groupBox_2, "dsbHighlights");
    rowH->addWidget(dsbHighlights);
    clips->addLayout(rowH);
    column->addWidget(groupBox_2);

    cbSaveAsDefaults = new QCheckBox(this);
    cbSaveAsDefaults->setObjectName(QStringLiteral("cbSaveAsDefaults"));
    column->addWidget(cbSaveAsDefaults);
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(12);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnRestoreDefaults = new QPushButton(this);
    btnRestoreDefaults->setObjectName(QStringLiteral("btnRestoreDefaults"));
    buttons->addWidget(btnRestoreDefaults);
    dlgButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    dlgButtons->setObjectName(QStringLiteral("dlgButtons"));
    buttons->addWidget(dlgButtons);
    outer->addLayout(buttons);
    outer->addStretch(1);
    // The texts have to be in place before sizeHint() is taken below, as they decide the width of
    // the dialog.
    retranslateUi();

    // Called before the connections are made: filling the widgets must not write half-filled
    // values back into `params`.
    ShowParams();
    // A hidden group takes no room in the layout, so this has to come before the final resize.
    gbAlgorithms->setEnabled(m_algorithmsEnabled);
    gbAlgorithms->setVisible(m_algorithmsEnabled);
    connect(dlgButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(dlgButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnRestoreDefaults, &QPushButton::clicked, this, &ACCOptionsDlg::OnRestoreDefaults);
    // Choosing one radio button unchecks the other, so both of them report; the slot lets the
    // checked one through.
    connect(rbMonochromatic, &QRadioButton::toggled, this, &ACCOptionsDlg::OnRbAlgParamChanged);
    connect(rbPerChannel, &QRadioButton::toggled, this, &ACCOptionsDlg::OnRbAlgParamChanged);
    connect(dsbShadows, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ACCOptionsDlg::OnParamChanged_Private);
    connect(dsbHighlights, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ACCOptionsDlg::OnParamChanged_Private);
    connect(cbSaveAsDefaults, &QCheckBox::toggled, this, &ACCOptionsDlg::OnSaveAsDefaults);
    // Replaces the size set at the start by the one the texts and visible groups need; the fixed
    // policy follows it.
    resize(sizeHint());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ACCOptionsDlg::retranslateUi()
{
    auto tr = [](const char* s) { return QCoreApplication::translate("ACCOptionsDlg", s); };
    setWindowTitle(tr("Auto Color Correction Options"));
    gbAlgorithms->setTitle(tr("Algorithms"));
    rbMonochromatic->setText(tr("Enhance Monochromatic Contrast"));
    rbPerChannel->setText(tr("Enhance Per Channel Contrast"));
    groupBox_2->setTitle(tr("Target Colors && Clipping"));
    label_4->setText(tr("Shadows clip"));
    label_5->setText(tr("Highlights clip"));
    cbSaveAsDefaults->setText(tr("Save as defaults"));
    btnRestoreDefaults->setText(tr("Restore Defaults"));
}

void ACCOptionsDlg::ShowParams()
{
    // The widgets report each change into `params`: show from a copy taken first.
    const AutoLevelsParam shown = params;
    const bool save = saveAsDefaults;
    // A value other than 1 selects the per channel algorithm.
    if (shown.algorithm == 1) rbMonochromatic->setChecked(true);
    else rbPerChannel->setChecked(true);
    dsbShadows->setValue(double(shown.shadowsClip));
    dsbHighlights->setValue(double(shown.highlightsClip));
    cbSaveAsDefaults->setChecked(save);
}

void ACCOptionsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero timer fires from the event loop, after the show event is done. The owner thus gets
    // one report on opening, without a change by the user, and can preview the current options at
    // once.
    QTimer::singleShot(0, this, &ACCOptionsDlg::OnParamChanged_Private);
}

void ACCOptionsDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QDialog::changeEvent(event);
}

// Reads back all three values whichever widget reported. They come from boxes with two decimals,
// so a clip of 0.126 in `params` becomes 0.13 with the first report.
void ACCOptionsDlg::OnParamChanged_Private()
{
    // With the algorithms switched off the result is 2, whatever the hidden radio buttons say.
    params.algorithm = m_algorithmsEnabled && !rbPerChannel->isChecked() ? 1 : 2;
    params.shadowsClip = float(dsbShadows->value());
    params.highlightsClip = float(dsbHighlights->value());
    emit parametersChanged();
}

void ACCOptionsDlg::OnRbAlgParamChanged(bool checked)
{
    if (checked) OnParamChanged_Private();
}

// Nothing is emitted here: the widgets that change through ShowParams report by themselves, and
// those already at their default stay silent.
void ACCOptionsDlg::OnRestoreDefaults()
{
    params = AutoLevelsParam();
    saveAsDefaults = false;
    ShowParams();
}

// Keeps the wish only; the owner does the saving.
void ACCOptionsDlg::OnSaveAsDefaults() { saveAsDefaults = cbSaveAsDefaults->isChecked(); }

// Writes relative to the group the caller has opened and leaves that group open.
void ACCOptionsDlg::SaveParameters(ISettings& settings, const AutoLevelsParam& p)
{
    settings.beginGroup(QStringLiteral("Auto"));
    settings.setValue(QStringLiteral("Algorithm"), p.algorithm);
    settings.setValue(QStringLiteral("ShadowsClip"), double(p.shadowsClip));
    settings.setValue(QStringLiteral("HighlightsClip"), double(p.highlightsClip));
    settings.endGroup();
}

// Missing keys give algorithm 2 and clips of 0.1 %. A stored algorithm of 7, or one that is no
// number, becomes 2 as well.
void ACCOptionsDlg::RestoreParameters(ISettings& settings, AutoLevelsParam& p)
{
    settings.beginGroup(QStringLiteral("Auto"));
    const int algorithm = settings.value(QStringLiteral("Algorithm"), 2).toInt();
    p.algorithm = algorithm == 1 ? 1 : 2;
    p.shadowsClip = AutoLevelsParam::ClampClip(float(settings.value(QStringLiteral("ShadowsClip"), 0.1).toDouble()));
    p.highlightsClip =
        AutoLevelsParam::ClampClip(float(settings.value(QStringLiteral("HighlightsClip"), 0.1).toDouble()));
    settings.endGroup();
}

}  // namespace Nemro::Document
