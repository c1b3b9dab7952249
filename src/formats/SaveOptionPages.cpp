/*
 * Builds the save option pages for the program's own format, BMP, JPEG, PNG, PSD and TIFF, and
 * writes what the user picks straight into an options object that the page holds by pointer and
 * does not delete. A page's constructor runs setupUi, then OptionsToLostFeatures, then fills the
 * widgets from the options, and that order matters because the feature boxes read the lost flags.
 * Later clicks run slots that update the options and, for features the file may lose, emit
 * Attention with the current lost flags. Most slots are found by QMetaObject::connectSlotsByName,
 * so widget object names are part of the wiring: renaming a widget or its slot alone cuts the
 * connection. The TIFF page also connects its radio buttons by hand, because its choices depend on
 * one another.
 */
#include "formats/SaveOptionPages.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Kept outside the namespace because Q_INIT_RESOURCE declares an external function and does not
// link when used inside one.
static void initFileFormatResources()
{
    Q_INIT_RESOURCE(fileformat);
}

namespace Nemro::Document::FileFormat {

QIcon WarningIcon()
{
    // The comma expression registers the resources and yields true; being a static initialiser, it
    // runs on the first call only, before the icon path below is looked up.
    static const bool once = (initFileFormatResources(), true);
    (void)once;
    return QIcon(QStringLiteral(":/png/Warning.png"));
}

namespace {

void nameOnce(QWidget* page, const char* name)
{
    // A name the caller has already given the page is kept.
    if (page->objectName().isEmpty()) page->setObjectName(QLatin1String(name));
}

QLabel* descriptionLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont bold = label->font();
    // 75 is bold on Qt 5's weight scale of 0 to 99.
    bold.setWeight(75);
    label->setFont(bold);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The name has to match the middle part of the slot name: the box "chAlpha" is served by
// on_chAlpha_clicked.
QCheckBox* checkBox(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The common first steps of a feature check box: usable only for what the image holds,
// checked when kept, the warning sign when lost.
void showFeature(QCheckBox* box, const FileSaveOptionsBase& o, eBaseCaps cap, eLostFeatures bit)
{
    // Reads caps, used and lost, so all three must be up to date before the call. A feature the
    // image lacks shows grey and unticked even if its used flag is set. Setting the tick here
    // emits no clicked signal, so the page's slot does not run and the options stay as they are.
    const bool present = o.caps.testFlag(cap);
    box->setEnabled(present);
    box->setChecked(present && o.used.testFlag(cap));
    if (o.lost.testFlag(bit)) box->setIcon(WarningIcon());
}

// Keeps used and lost opposite to each other for this feature: ticking sets the used flag, clears
// the lost bit and removes the warning sign, and unticking does the reverse. caps is left alone,
// since the image still holds the feature and the box must stay usable.
void featureClicked(QCheckBox* box, FileSaveOptionsBase& o, eBaseCaps cap, eLostFeatures bit, bool checked)
{
    o.used.setFlag(cap, checked);
    o.lost.setFlag(bit, !checked);
    box->setIcon(checked ? QIcon() : WarningIcon());
}

// The words end in a space so that the bit depth can be appended directly: Gray and 16 give "Gray
// 16". A space without a case of its own is shown as RGB.
QString spaceWord(DS::ColorSpace space)
{
    switch (space) {
    case DS::ColorSpaceGray: return QCoreApplication::translate("SaveOptions", "Gray") + QLatin1Char(' ');
    case DS::ColorSpaceCMYK: return QStringLiteral("CMYK ");
    case DS::ColorSpaceLab: return QStringLiteral("CIE Lab ");
    default: return QStringLiteral("RGB ");
    }
}

// " (Alpha)" after the description of a format whose pixels keep their transparency.
QString alphaWord()
{
    return QStringLiteral(" (%1)").arg(QCoreApplication::translate("SaveOptions", "Alpha"));
}

// Goes by caps, which is what the image holds, and not by used, so the result does not depend on
// whether the Transparency box is ticked.
QString alphaSuffix(const FileSaveOptionsBase& o)
{
    return o.caps.testFlag(CapAlpha) ? alphaWord() : QString();
}

QSlider* slider(QWidget* parent, const char* name, int low, int high, int value)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    // The range must come before the value: a new slider runs from 0 to 99, so a start value of
    // 100 would be cut to 99.
    s->setRange(low, high);
    s->setValue(value);
    s->setMinimumWidth(200);
    return s;
}

QSpinBox* spinBox(QWidget* parent, const char* name, int low, int high, int value)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    // Range first here too, for the same reason: a new spin box also ends at 99.
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

QRadioButton* radio(QWidget* parent, const char* name)
{
    auto* r = new QRadioButton(parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

// Ties the two controls together in both directions. It does not loop, because setValue with the
// value already held emits nothing: moving the slider to 40 sets the spin box to 40, which calls
// the slider with 40 and stops there. The options are written from the spin box's slot alone, so a
// slider move reaches them through this link. Both controls need the same range and start value.
void mirror(QSlider* s, QSpinBox* b)
{
    QObject::connect(s, &QSlider::valueChanged, b, &QSpinBox::setValue);
    QObject::connect(b, qOverload<int>(&QSpinBox::valueChanged), s, &QSlider::setValue);
}

// The group box comes back without a layout; the caller has to give it one before adding widgets.
// The page owns both the outer layout and the group.
QGroupBox* optionsGroup(QWidget* page)
{
    auto* outer = new QVBoxLayout(page);
    auto* group = new QGroupBox(page);
    group->setObjectName(QStringLiteral("groupBox"));
    outer->addWidget(group);
    return group;
}

}  // namespace

// ---- forms -----------------------------------------------------------------------------

void Ui_SaveOptionsNemroClass::setupUi(QWidget* page)
{
    nameOnce(page, "SaveOptionsNemroClass");
    page->resize(149, 64);
    groupBox = optionsGroup(page);
    auto* v = new QVBoxLayout(groupBox);
    label = descriptionLabel(groupBox);
    label->setObjectName(QStringLiteral("label"));
    v->addWidget(label);
    auto* row = new QHBoxLayout;
    chProfile = checkBox(groupBox, "chProfile");
    chExif = checkBox(groupBox, "chExif");
    row->addWidget(chProfile);
    row->addWidget(chExif);
    v->addLayout(row);
    retranslateUi(page);
    // Has to stay last: it searches the page's existing children by object name, so a widget
    // created or named after this call would get no slot.
    QMetaObject::connectSlotsByName(page);
}

// Sets texts only and may run again on a language change, but the "*" then replaces the
// description, which the page's constructor writes after setupUi.
void Ui_SaveOptionsNemroClass::retranslateUi(QWidget* page)
{
    // The class name is the translation context, so the same word can be translated differently on
    // different pages.
    auto tr = [](const char* t) { return QCoreApplication::translate("SaveOptionsNemroClass", t); };
    page->setWindowTitle(tr("SaveOptionsNemro"));
    groupBox->setTitle(tr("Options"));
    label->setText(tr("*"));
    chProfile->setText(tr("Profile"));
    chExif->setText(tr("Exif/IPTC"));
}

void Ui_SaveOptionsBMPClass::setupUi(QWidget* page)
{
    nameOnce(page, "SaveOptionsBMPClass");
    page->resize(375, 64);
    groupBox = optionsGroup(page);
    auto* v = new QVBoxLayout(groupBox);
    label = descriptionLabel(groupBox);
    label->setObjectName(QStringLiteral("label"));
    v->addWidget(label);
    auto* row = new QHBoxLayout;
    chAlpha = checkBox(groupBox, "chAlpha");
    chProfile = checkBox(groupBox, "chProfile");
    // The page's constructor does not pass this box to showFeature, so it keeps the disabled state
    // given here.
    chProfile->setEnabled(false);
    chCompress = checkBox(groupBox, "chCompress");
    chFlip = checkBox(groupBox, "chFlip");
    for (QCheckBox* b : {chAlpha, chProfile, chCompress, chFlip}) row->addWidget(b);
    v->addLayout(row);
    retranslateUi(page);
    QMetaObject::connectSlotsByName(page);
}

void Ui_SaveOptionsBMPClass::retranslateUi(QWidget* page)
{
    auto tr = [](const char* t) { return QCoreApplication::translate("SaveOptionsBMPClass", t); };
    page->setWindowTitle(QString());
    groupBox->setTitle(tr("Options"));
    label->setText(tr("*"));
    chAlpha->setText(tr("Transparency"));
    chProfile->setText(tr("Profile"));
    chCompress->setText(tr("Compress (RLE)"));
    chFlip->setText(tr("Flip row order"));
}

void Ui_SaveOptionsJpegClass::setupUi(QWidget* page)
{
    nameOnce(page, "SaveOptionsJpegClass");
    page->resize(312, 75);
    groupBox = optionsGroup(page);
    auto* v = new QVBoxLayout(groupBox);
    auto* first = new QHBoxLayout;
    lbColorSpace = descriptionLabel(groupBox);
    lbColorSpace->setObjectName(QStringLiteral("lbColorSpace"));
    chProfile = checkBox(groupBox, "chProfile");
    chExif = checkBox(groupBox, "chExif");
    first->addWidget(lbColorSpace);
    first->addWidget(chProfile);
    first->addWidget(chExif);
    v->addLayout(first);
    auto* second = new QHBoxLayout;
    label = new QLabel(groupBox);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    // The 100 is only a start value; the page's constructor puts in the stored quality through the
    // spin box, and the slider follows.
    SliderQ = slider(groupBox, "SliderQ", 0, 100, 100);
    spinBoxQ = spinBox(groupBox, "spinBoxQ", 0, 100, 100);
    spinBoxQ->setMinimumWidth(50);
    second->addWidget(label);
    second->addWidget(SliderQ);
    second->addWidget(spinBoxQ);
    v->addLayout(second);
    mirror(SliderQ, spinBoxQ);
    retranslateUi(page);
    QMetaObject::connectSlotsByName(page);
}

void Ui_SaveOptionsJpegClass::retranslateUi(QWidget* page)
{
    auto tr = [](const char* t) { return QCoreApplication::translate("SaveOptionsJpegClass", t); };
    page->setWindowTitle(QString());
    groupBox->setTitle(tr("Options"));
    lbColorSpace->setText(tr("*"));
    chProfile->setText(tr("Profile"));
    chExif->setText(tr("Exif / IPTC"));
    label->setText(tr("Quality"));
}

void Ui_SaveOptionsPNGClass::setupUi(QWidget* page)
{
    nameOnce(page, "SaveOptionsPNGClass");
    page->resize(333, 115);
    groupBox = optionsGroup(page);
    auto* v = new QVBoxLayout(groupBox);
    label = descriptionLabel(groupBox);
    label->setObjectName(QStringLiteral("label"));
    v->addWidget(label);
    auto* grid = new QGridLayout;
    chAlpha = checkBox(groupBox, "chAlpha");
    chInterlaced = checkBox(groupBox, "chInterlaced");
    chProfile = checkBox(groupBox, "chProfile");
    chResolution = checkBox(groupBox, "chResolution");
    grid->addWidget(chAlpha, 0, 0);
    grid->addWidget(chInterlaced, 0, 1);
    grid->addWidget(chProfile, 1, 0);
    grid->addWidget(chResolution, 1, 1);
    v->addLayout(grid);
    auto* row = new QHBoxLayout;
    label_2 = new QLabel(groupBox);
    label_2->setObjectName(QStringLiteral("label_2"));
    SliderCompr = slider(groupBox, "SliderCompr", 0, 9, 6);
    // A page step as wide as the range makes a click beside the handle jump to an end: from 6 it
    // goes to 9 or to 0.
    SliderCompr->setPageStep(9);
    SliderCompr->setTickPosition(QSlider::NoTicks);
    SliderCompr->setTickInterval(1);
    // The slider takes the keyboard focus on a click but not by Tab, which goes on to the spin box
    // holding the same value.
    SliderCompr->setFocusPolicy(Qt::ClickFocus);
    SliderCompr->setTracking(true);
    spinBoxCompr = spinBox(groupBox, "spinBoxCompr", 0, 9, 6);
    row->addWidget(label_2);
    row->addWidget(SliderCompr);
    row->addWidget(spinBoxCompr);
    v->addLayout(row);
    mirror(SliderCompr, spinBoxCompr);
    retranslateUi(page);
    QMetaObject::connectSlotsByName(page);
}

void Ui_SaveOptionsPNGClass::retranslateUi(QWidget* page)
{
    auto tr = [](const char* t) { return QCoreApplication::translate("SaveOptionsPNGClass", t); };
    page->setWindowTitle(QString());
    groupBox->setTitle(tr("Options"));
    label->setText(tr("*"));
    chAlpha->setText(tr("Transparency"));
    chInterlaced->setText(tr("Interlaced"));
    chProfile->setText(tr("Profile"));
    chResolution->setText(tr("Resolution"));
    label_2->setText(tr("Compression"));
}

void Ui_SaveOptionsPSDClass::setupUi(QWidget* page)
{
    nameOnce(page, "SaveOptionsPSDClass");
    page->resize(304, 64);
    groupBox = optionsGroup(page);
    auto* v = new QVBoxLayout(groupBox);
    label = descriptionLabel(groupBox);
    label->setObjectName(QStringLiteral("label"));
    v->addWidget(label);
    auto* row = new QHBoxLayout;
    chAlpha = checkBox(groupBox, "chAlpha");
    chProfile = checkBox(groupBox, "chProfile");
    chExif = checkBox(groupBox, "chExif");
    chLayers = checkBox(groupBox, "chLayers");
    for (QCheckBox* b : {chAlpha, chProfile, chExif, chLayers}) row->addWidget(b);
    v->addLayout(row);
    retranslateUi(page);
    QMetaObject::connectSlotsByName(page);
}

void Ui_SaveOptionsPSDClass::retranslateUi(QWidget* page)
{
    auto tr = [](const char* t) { return QCoreApplication::translate("SaveOptionsPSDClass", t); };
    page->setWindowTitle(QString());
    groupBox->setTitle(tr("Options"));
    label->setText(tr("*"));
    chAlpha->setText(tr("Transparency"));
    chProfile->setText(tr("Profile"));
    chExif->setText(tr("Exif/IPTC"));
    chLayers->setText(tr("Layers"));
}

void Ui_SaveOptionsTiffClass::setupUi(QWidget* page)
{
    nameOnce(page, "SaveOptionsTiffClass");
    page->resize(533, 161);
    // The grid has four columns: compression on the left over rows 0 to 2, division on the right
    // over rows 0 to 3, and the description, byte order, pixel order and feature boxes between
    // them. The quality group fills row 3 below the first three columns.
    auto* grid = new QGridLayout(page);

    // Each set of radio buttons needs a group box of its own, because buttons with the same parent
    // exclude each other. In a shared parent, picking a byte order would clear the compression.
    auto group = [page](const char* name) {
        auto* g = new QGroupBox(page);
        g->setObjectName(QLatin1String(name));
        return g;
    };
    groupBox_2 = group("groupBox_2");
    auto* compression = new QVBoxLayout(groupBox_2);
    radioButtonNone = radio(groupBox_2, "radioButtonNone");
    // Checked before the page's constructor connects any slot, so this start state writes nothing
    // to the options. The constructor relies on None being the checked button.
    radioButtonNone->setChecked(true);
    radioButtonLZW = radio(groupBox_2, "radioButtonLZW");
    radioButtonPB = radio(groupBox_2, "radioButtonPB");
    radioButtonDeflate = radio(groupBox_2, "radioButtonDeflate");
    radioButtonJPEG = radio(groupBox_2, "radioButtonJPEG");
    for (QRadioButton* r : {radioButtonNone, radioButtonLZW, radioButtonPB, radioButtonDeflate, radioButtonJPEG})
        compression->addWidget(r);
    grid->addWidget(groupBox_2, 0, 0, 3, 1);

    LabelCS = descriptionLabel(page);
    LabelCS->setObjectName(QStringLiteral("LabelCS"));
    grid->addWidget(LabelCS, 0, 1, 1, 2);

    groupBox_7 = group("groupBox_7");
    auto* division = new QVBoxLayout(groupBox_7);
    radioButtonW = radio(groupBox_7, "radioButtonW");
    radioButtonW->setChecked(true);
    radioButtonS = radio(groupBox_7, "radioButtonS");
    radioButtonT = radio(groupBox_7, "radioButtonT");
    division->addWidget(radioButtonW);
    division->addWidget(radioButtonS);
    division->addWidget(radioButtonT);
    auto* line = new QFrame(groupBox_7);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    division->addWidget(line);
    stackedWidget = new QStackedWidget(groupBox_7);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    stackedWidget->setFrameShape(QFrame::NoFrame);
    // The empty first page keeps the stack's index equal to the number of the division: 0 whole, 1
    // strips, 2 tiles.
    stackedWidget->addWidget(new QWidget(stackedWidget));
    auto* strips = new QWidget(stackedWidget);
    auto* stripsLayout = new QHBoxLayout(strips);
    labelRPS = new QLabel(strips);
    labelRPS->setObjectName(QStringLiteral("label_3"));
    spinBoxRPS = spinBox(strips, "spinBoxRPS", 1, 200, 1);
    stripsLayout->addWidget(labelRPS);
    stripsLayout->addWidget(spinBoxRPS);
    stackedWidget->addWidget(strips);
    auto* tiles = new QWidget(stackedWidget);
    auto* tilesLayout = new QGridLayout(tiles);
    labelWd = new QLabel(tiles);
    labelWd->setObjectName(QStringLiteral("labelWd"));
    spinBoxWd = spinBox(tiles, "spinBoxWd", 16, 640, 16);
    // Starting from 16, the arrows move through multiples of 16 up to 640, which is 40 steps of
    // 16.
    spinBoxWd->setSingleStep(16);
    labelHg = new QLabel(tiles);
    labelHg->setObjectName(QStringLiteral("labelHg"));
    spinBoxHg = spinBox(tiles, "spinBoxHg", 16, 640, 16);
    spinBoxHg->setSingleStep(16);
    tilesLayout->addWidget(labelWd, 0, 0);
    tilesLayout->addWidget(spinBoxWd, 0, 1);
    tilesLayout->addWidget(labelHg, 1, 0);
    tilesLayout->addWidget(spinBoxHg, 1, 1);
    stackedWidget->addWidget(tiles);
    stackedWidget->setCurrentIndex(2);
    division->addWidget(stackedWidget);
    grid->addWidget(groupBox_7, 0, 3, 4, 1);

    groupBox_3 = group("groupBox_3");
    auto* order = new QVBoxLayout(groupBox_3);
    radioButtonII = radio(groupBox_3, "radioButtonII");
    radioButtonII->setChecked(true);
    radioButtonMM = radio(groupBox_3, "radioButtonMM");
    order->addWidget(radioButtonII);
    order->addWidget(radioButtonMM);
    grid->addWidget(groupBox_3, 1, 1);

    groupBox_4 = group("groupBox_4");
    auto* pixels = new QVBoxLayout(groupBox_4);
    radioButtonContig = radio(groupBox_4, "radioButtonContig");
    radioButtonContig->setChecked(true);
    radioButtonPlanar = radio(groupBox_4, "radioButtonPlanar");
    pixels->addWidget(radioButtonContig);
    pixels->addWidget(radioButtonPlanar);
    grid->addWidget(groupBox_4, 1, 2);

    groupBox = group("groupBox");
    auto* features = new QHBoxLayout(groupBox);
    chAlpha = checkBox(groupBox, "chAlpha");
    chProfile = checkBox(groupBox, "chProfile");
    chExif = checkBox(groupBox, "chExif");
    chLayers = checkBox(groupBox, "chLayers");
    for (QCheckBox* b : {chAlpha, chProfile, chExif, chLayers}) features->addWidget(b);
    grid->addWidget(groupBox, 2, 1, 1, 2);

    groupBox_5 = group("groupBox_5");
    // Disabled to match the unticked JPEG button. The toggled connection below opens the group
    // when JPEG is chosen, by the user or by the page's constructor, and closes it again when
    // another compression is.
    groupBox_5->setEnabled(false);
    auto* quality = new QHBoxLayout(groupBox_5);
    SliderQ = slider(groupBox_5, "SliderQ", 0, 100, 85);
    spinBoxQ = spinBox(groupBox_5, "spinBoxQ", 0, 100, 85);
    quality->addWidget(SliderQ);
    quality->addWidget(spinBoxQ);
    grid->addWidget(groupBox_5, 3, 0, 1, 3);
    mirror(SliderQ, spinBoxQ);
    QObject::connect(radioButtonJPEG, &QRadioButton::toggled, groupBox_5, &QGroupBox::setEnabled);

    retranslateUi(page);
    QMetaObject::connectSlotsByName(page);
}

void Ui_SaveOptionsTiffClass::retranslateUi(QWidget* page)
{
    auto tr = [](const char* t) { return QCoreApplication::translate("SaveOptionsTiffClass", t); };
    page->setWindowTitle(QString());
    groupBox_2->setTitle(tr("Compression"));
    radioButtonNone->setText(tr("None"));
    radioButtonLZW->setText(tr("LZW"));
    radioButtonPB->setText(tr("Pack bits"));
    radioButtonDeflate->setText(tr("Deflate"));
    radioButtonJPEG->setText(tr("JPEG"));
    LabelCS->setText(tr("*"));
    groupBox_7->setTitle(tr("Division"));
    radioButtonW->setText(tr("Whole"));
    radioButtonS->setText(tr("Stripped"));
    radioButtonT->setText(tr("Tiled"));
    labelRPS->setText(tr("Rows per strip"));
    labelWd->setText(tr("Tile width"));
    labelHg->setText(tr("Tile height"));
    groupBox_3->setTitle(tr("Byte order"));
    radioButtonII->setText(tr("Intel (LSB)"));
    radioButtonMM->setText(tr("Motorola (MSB)"));
    groupBox_4->setTitle(tr("Pixel order"));
    radioButtonContig->setText(tr("Interleaved (RGBRGB)"));
    radioButtonPlanar->setText(tr("Per channel (RRGGBB)"));
    groupBox->setTitle(tr("Options"));
    chAlpha->setText(tr("Transparency"));
    chProfile->setText(tr("Profile"));
    chExif->setText(tr("Exif / IPTC"));
    chLayers->setText(tr("Layers"));
    groupBox_5->setTitle(tr("JPEG Quality"));
}

// ---- own format ------------------------------------------------------------------------

SaveOptionsNemro::SaveOptionsNemro(FileSaveOptionsNemro* o) : options(o), ui(new Ui_SaveOptionsNemroClass)
{
    // Passing this as the page makes connectSlotsByName look for the slots in this object, so they
    // are live from here on: a value set below can already call one.
    ui->setupUi(this);
    // Must come before showFeature, which takes the warning signs from options->lost.
    options->OptionsToLostFeatures();
    showFeature(ui->chProfile, *options, CapProfile, LostProfile);
    showFeature(ui->chExif, *options, CapExif, LostExif);
    ui->label->setText(spaceWord(options->colorSpace) + QString::number(options->bitsPerSample) + alphaSuffix(*options));
}

// Frees only the record of widget pointers. The widgets are children of the page and go with it,
// and the options object belongs to whoever passed it in, who must keep it alive as long as the
// page.
SaveOptionsNemro::~SaveOptionsNemro() { delete ui; }

void SaveOptionsNemro::on_chProfile_clicked(bool checked)
{
    featureClicked(ui->chProfile, *options, CapProfile, LostProfile, checked);
    // Sent after featureClicked, so the receiver gets the flags with this click already counted,
    // as one number for all lost features and not just for this one.
    emit Attention(int(options->lost));
}

void SaveOptionsNemro::on_chExif_clicked(bool checked)
{
    featureClicked(ui->chExif, *options, CapExif, LostExif, checked);
    emit Attention(int(options->lost));
}

// ---- BMP -------------------------------------------------------------------------------

SaveOptionsBMP::SaveOptionsBMP(FileSaveOptionsBMP* o) : options(o), ui(new Ui_SaveOptionsBMPClass)
{
    ui->setupUi(this);
    options->OptionsToLostFeatures();
    showFeature(ui->chAlpha, *options, CapAlpha, LostAlpha);
    ui->chCompress->setEnabled(options->compressAllowed);
    // The tick shows only if compression is both allowed and wanted; options->compress itself is
    // not changed here.
    ui->chCompress->setChecked(options->compressAllowed && options->compress);
    ui->chFlip->setEnabled(true);
    ui->chFlip->setChecked(options->flipped);
    ui->label->setText(QStringLiteral("RGB 8") + alphaSuffix(*options));
}

SaveOptionsBMP::~SaveOptionsBMP() { delete ui; }

void SaveOptionsBMP::on_chAlpha_clicked(bool checked)
{
    featureClicked(ui->chAlpha, *options, CapAlpha, LostAlpha, checked);
    // The pixel size follows the alpha choice: four bytes with it, three without.
    options->bitsPerPixel = checked ? 32 : 24;
    emit Attention(int(options->lost));
}

void SaveOptionsBMP::on_chProfile_clicked(bool checked)
{
    options->SetUsedProfile(checked);
}

void SaveOptionsBMP::on_chFlip_clicked(bool checked)
{
    options->flipped = checked;
    // Flipped rows and RLE exclude each other, and the click made last wins. setChecked emits no
    // clicked signal, so on_chCompress_clicked does not run and options->compress has to be
    // cleared here by hand.
    if (checked && ui->chCompress->isChecked()) {
        options->compress = false;
        ui->chCompress->setChecked(false);
    }
}

void SaveOptionsBMP::on_chCompress_clicked(bool checked)
{
    options->compress = checked;
    // The mirror image of on_chFlip_clicked: the flip option and its box are both cleared here,
    // since unticking the box in code runs no slot.
    if (checked && ui->chFlip->isChecked()) {
        options->flipped = false;
        ui->chFlip->setChecked(false);
    }
}

// ---- JPEG ------------------------------------------------------------------------------

SaveOptionsJpeg::SaveOptionsJpeg(FileSaveOptionsJpeg* o) : options(o), ui(new Ui_SaveOptionsJpegClass)
{
    ui->setupUi(this);
    options->OptionsToLostFeatures();
    showFeature(ui->chProfile, *options, CapProfile, LostProfile);
    showFeature(ui->chExif, *options, CapExif, LostExif);
    // The limit is applied while the value is still unsigned. A stored 4294967295 therefore shows
    // as 100, whereas converting it to int first would give a negative number and show 0.
    ui->spinBoxQ->setValue(int(std::min<uint32_t>(options->quality, 100)));
    // The description comes from the colour space chosen for the file, not from that of the image.
    // Values other than 1 and 4 read as RGB, and the depth is fixed at 8.
    const QString space = options->jpegColorSpace == 1   ? QStringLiteral("Gray 8")
                          : options->jpegColorSpace == 4 ? QStringLiteral("CMYK 8")
                                                         : QStringLiteral("RGB 8");
    ui->lbColorSpace->setText(space + alphaSuffix(*options));
}

SaveOptionsJpeg::~SaveOptionsJpeg() { delete ui; }

void SaveOptionsJpeg::on_chProfile_clicked(bool checked)
{
    featureClicked(ui->chProfile, *options, CapProfile, LostProfile, checked);
    emit Attention(int(options->lost));
}

void SaveOptionsJpeg::on_chExif_clicked(bool checked)
{
    featureClicked(ui->chExif, *options, CapExif, LostExif, checked);
    emit Attention(int(options->lost));
}

void SaveOptionsJpeg::on_spinBoxQ_valueChanged(int value)
{
    // The spin box already keeps to 0 to 100; the clamp also covers a direct call and makes the
    // conversion to unsigned valid.
    options->quality = uint32_t(std::clamp(value, 0, 100));
}

// ---- PNG -------------------------------------------------------------------------------

SaveOptionsPNG::SaveOptionsPNG(FileSaveOptionsPNG* o) : options(o), ui(new Ui_SaveOptionsPNGClass)
{
    ui->setupUi(this);
    options->OptionsToLostFeatures();
    showFeature(ui->chAlpha, *options, CapAlpha, LostAlpha);
    showFeature(ui->chProfile, *options, CapProfile, LostProfile);
    // Limited to 9, the top of the spin box's range; the slider follows through mirror.
    ui->spinBoxCompr->setValue(int(std::min<uint32_t>(options->compression, 9)));
    ui->chInterlaced->setChecked(options->interlaced);
    ui->chResolution->setChecked(options->resolution);
    describe();
}

SaveOptionsPNG::~SaveOptionsPNG() { delete ui; }

// Uses the PNG colour type, in which transparency is part of the type, so types 4 and 6 add the
// alpha word without asking caps. Type 6 at depth 8 gives "RGB 8 (Alpha)", and type 2 gives "RGB
// 8". An unlisted type leaves the label's text as it was.
void SaveOptionsPNG::describe()
{
    const QString d = QString::number(options->bitDepth);
    switch (options->colorType) {
    case 0: ui->label->setText(spaceWord(DS::ColorSpaceGray) + d); break;
    case 2: ui->label->setText(spaceWord(DS::ColorSpaceRGB) + d); break;
    case 3: ui->label->setText(QCoreApplication::translate("SaveOptions", "Palette") + QLatin1Char(' ') + d); break;
    case 4: ui->label->setText(spaceWord(DS::ColorSpaceGray) + d + alphaWord()); break;
    case 6: ui->label->setText(spaceWord(DS::ColorSpaceRGB) + d + alphaWord()); break;
    default: break;
    }
}

void SaveOptionsPNG::on_chAlpha_clicked(bool checked)
{
    featureClicked(ui->chAlpha, *options, CapAlpha, LostAlpha, checked);
    // The order counts: featureClicked has updated the flags, then the colour type is worked out
    // again, and describe reads that new type. A change from 6 to 2 removes "(Alpha)" from the
    // label.
    options->colorType = options->ColorTypeFor();
    describe();
    emit Attention(int(options->lost));
}

void SaveOptionsPNG::on_chProfile_clicked(bool checked)
{
    featureClicked(ui->chProfile, *options, CapProfile, LostProfile, checked);
    emit Attention(int(options->lost));
}

// Interlacing loses nothing of the image, so there is no lost flag to set and no Attention to
// send.
void SaveOptionsPNG::on_chInterlaced_clicked(bool checked) { options->interlaced = checked; }

void SaveOptionsPNG::on_chResolution_clicked(bool checked) { options->resolution = checked; }

void SaveOptionsPNG::on_spinBoxCompr_valueChanged(int value)
{
    options->compression = uint32_t(std::clamp(value, 0, 9));
}

// ---- PSD -------------------------------------------------------------------------------

SaveOptionsPSD::SaveOptionsPSD(FileSaveOptionsPSD* o) : options(o), ui(new Ui_SaveOptionsPSDClass)
{
    ui->setupUi(this);
    options->OptionsToLostFeatures();
    showFeature(ui->chAlpha, *options, CapAlpha, LostAlpha);
    showFeature(ui->chProfile, *options, CapProfile, LostProfile);
    showFeature(ui->chExif, *options, CapExif, LostExif);
    showFeature(ui->chLayers, *options, CapLayers, LostLayers);
    ui->label->setText(spaceWord(options->colorSpace) + QString::number(options->bitsPerSample) + alphaSuffix(*options));
}

SaveOptionsPSD::~SaveOptionsPSD() { delete ui; }

void SaveOptionsPSD::on_chAlpha_clicked(bool checked)
{
    featureClicked(ui->chAlpha, *options, CapAlpha, LostAlpha, checked);
    emit Attention(int(options->lost));
}

void SaveOptionsPSD::on_chProfile_clicked(bool checked)
{
    featureClicked(ui->chProfile, *options, CapProfile, LostProfile, checked);
    emit Attention(int(options->lost));
}

void SaveOptionsPSD::on_chExif_clicked(bool checked)
{
    featureClicked(ui->chExif, *options, CapExif, LostExif, checked);
    emit Attention(int(options->lost));
}

void SaveOptionsPSD::on_chLayers_clicked(bool checked)
{
    featureClicked(ui->chLayers, *options, CapLayers, LostLayers, checked);
    emit Attention(int(options->lost));
}

// ---- TIFF ------------------------------------------------------------------------------

SaveOptionsTiff::SaveOptionsTiff(FileSaveOptionsTiff* o) : options(o), ui(new Ui_SaveOptionsTiffClass)
{
    ui->setupUi(this);
    ui->groupBox_7->hide();

    // Connected before any button is set below, because the constructor counts on the slots to
    // carry a preset choice into the options and the dependent controls.
    for (QRadioButton* r : {ui->radioButtonNone, ui->radioButtonLZW, ui->radioButtonPB, ui->radioButtonDeflate})
        connect(r, &QRadioButton::toggled, this, &SaveOptionsTiff::OnCompression);
    connect(ui->radioButtonJPEG, &QRadioButton::toggled, this, &SaveOptionsTiff::OnCompressionJpeg);
    connect(ui->radioButtonMM, &QRadioButton::toggled, this, &SaveOptionsTiff::OnEndianChanged);
    connect(ui->radioButtonII, &QRadioButton::toggled, this, &SaveOptionsTiff::OnEndianChanged);
    connect(ui->radioButtonContig, &QRadioButton::toggled, this, &SaveOptionsTiff::OnPlanarChanged);
    connect(ui->radioButtonPlanar, &QRadioButton::toggled, this, &SaveOptionsTiff::OnPlanarChanged);

    options->OptionsToLostFeatures();
    showFeature(ui->chAlpha, *options, CapAlpha, LostAlpha);
    showFeature(ui->chProfile, *options, CapProfile, LostProfile);
    showFeature(ui->chExif, *options, CapExif, LostExif);
    ui->chLayers->hide();

    // 19789 is 0x4D4D, the letters "MM" that open a big-endian TIFF file. Any other value shows as
    // Intel, which setupUi has already checked, so that branch emits no signal.
    if (options->byteOrder == 19789)
        ui->radioButtonMM->setChecked(true);
    else
        ui->radioButtonII->setChecked(true);
    // For any value but 1 the Planar button is switched on, which runs OnPlanarChanged and stores
    // 2.
    if (options->planar == 1)
        ui->radioButtonContig->setChecked(true);
    else
        ui->radioButtonPlanar->setChecked(true);

    // One bit for each method: 1 none, 2 LZW, 4 PackBits, 8 Deflate, 16 JPEG. So 15 allows
    // everything but JPEG, and 31 allows all five.
    const uint8_t allowed = options->allowedCompressions;
    ui->radioButtonNone->setEnabled(allowed & 1);
    ui->radioButtonLZW->setEnabled(allowed & 2);
    ui->radioButtonPB->setEnabled(allowed & 4);
    ui->radioButtonDeflate->setEnabled(allowed & 8);
    ui->radioButtonJPEG->setEnabled(allowed & 16);

    ui->spinBoxQ->setValue(int(std::min<uint32_t>(options->quality, 100)));
    ui->radioButtonW->setEnabled(options->smallImage);
    ui->radioButtonS->setEnabled(options->stripsAllowed);

    // The cases are the numbers of TIFF's Compression tag; 1 and any number not listed keep None.
    QRadioButton* chosen = ui->radioButtonNone;
    switch (options->compression) {
    case 5: chosen = ui->radioButtonLZW; break;
    case 8: chosen = ui->radioButtonDeflate; break;
    case 32773: chosen = ui->radioButtonPB; break;
    case 7: chosen = ui->radioButtonJPEG; break;
    default: break;
    }
    // Depends on the buttons having been enabled from the mask above. With compression 7 and mask
    // 15 the JPEG button is disabled, so None is taken and the stored compression becomes 1.
    if (!chosen->isEnabled()) chosen = ui->radioButtonNone;
    // JPEG's rules (interleaved pixels, strips of 16 rows) follow through OnCompressionJpeg.
    if (chosen == ui->radioButtonNone && options->compression != 1) options->compression = 1;
    // Emits toggled only if the state changes. For LZW, OnCompression runs and stores 5; for JPEG,
    // OnCompressionJpeg runs. None is already checked, so no slot runs, which is why the line
    // above writes the 1 itself.
    chosen->setChecked(true);

    ui->LabelCS->setText(spaceWord(options->colorSpace) + QString::number(options->bitsPerSample) +
                         alphaSuffix(*options));
}

SaveOptionsTiff::~SaveOptionsTiff() { delete ui; }

void SaveOptionsTiff::on_chAlpha_clicked(bool checked)
{
    featureClicked(ui->chAlpha, *options, CapAlpha, LostAlpha, checked);
    // JPEG is offered only without alpha. If it was the current method, checking Deflate first
    // switches JPEG off, so OnCompressionJpeg lifts its limits, and then OnCompression stores 8.
    // Removing alpha offers JPEG again for 8-bit samples only, and it does not switch back to it.
    if (checked) {
        options->allowedCompressions = 15;
        ui->radioButtonJPEG->setEnabled(false);
        if (options->compression == 7) ui->radioButtonDeflate->setChecked(true);
    } else if (options->bitsPerSample == 8) {
        options->allowedCompressions = 31;
        ui->radioButtonJPEG->setEnabled(true);
    }
    emit Attention(int(options->lost));
}

void SaveOptionsTiff::on_chProfile_clicked(bool checked)
{
    featureClicked(ui->chProfile, *options, CapProfile, LostProfile, checked);
    emit Attention(int(options->lost));
}

void SaveOptionsTiff::on_chExif_clicked(bool checked)
{
    featureClicked(ui->chExif, *options, CapExif, LostExif, checked);
    emit Attention(int(options->lost));
}

void SaveOptionsTiff::on_chLayers_clicked(bool checked)
{
    featureClicked(ui->chLayers, *options, CapLayers, LostLayers, checked);
    emit Attention(int(options->lost));
}

void SaveOptionsTiff::on_spinBoxQ_valueChanged(int value)
{
    options->quality = uint32_t(std::clamp(value, 0, 100));
}

void SaveOptionsTiff::on_spinBoxRPS_valueChanged(int value)
{
    const uint32_t v = uint32_t(value);
    // Never above the 32 MiB bound, and never 0 rows.
    const uint32_t highest = std::max<uint32_t>(1, options->maxRowsPerStrip);
    // With a minimum of 16 and a maximum of 100, an entry of 10 gives 16, 50 stays 50 and 150
    // gives 100. A maximum of 0 counts as 1.
    options->rowsPerStrip = v < options->minRowsPerStrip ? options->minRowsPerStrip : std::min(v, highest);
}

void SaveOptionsTiff::on_spinBoxWd_valueChanged(int value)
{
    options->tileWidth = uint32_t(std::clamp(value, 16, 640));
}

void SaveOptionsTiff::on_spinBoxHg_valueChanged(int value)
{
    options->tileHeight = uint32_t(std::clamp(value, 16, 640));
}

void SaveOptionsTiff::OnCompression(bool checked)
{
    // One choice makes two buttons signal, the one going off and the one coming on; only the
    // second is acted on. By then the old button is already unchecked, so the tests below find
    // exactly the new one.
    if (!checked) return;
    if (ui->radioButtonNone->isChecked())
        options->compression = 1;
    else if (ui->radioButtonLZW->isChecked())
        options->compression = 5;
    else if (ui->radioButtonPB->isChecked())
        options->compression = 32773;
    else if (ui->radioButtonDeflate->isChecked())
        options->compression = 8;
}

void SaveOptionsTiff::roundJpegRows()
{
    // Rounds to the nearest multiple of 16, halves upwards: 20 gives 28 / 16 = 1 and so 16, while
    // 24 gives 32 / 16 = 2 and so 32. Below 8 the result is 0, which the next line lifts to 16.
    uint32_t r = ((options->rowsPerStrip + 8) / 16) * 16;
    if (r < 16) r = 16;
    // The caller makes sure that the maximum is at least 16, so this cut cannot undo the lower
    // bound just set.
    if (r > options->maxRowsPerStrip) r = options->maxRowsPerStrip;
    options->rowsPerStrip = r;
    ui->spinBoxRPS->setValue(int(std::min<uint32_t>(r, 200)));
}

void SaveOptionsTiff::OnCompressionJpeg(bool checked)
{
    if (checked) {
        options->compression = 7;
        // Written directly because checking Contig emits nothing when it is already checked.
        // Leaving JPEG makes Planar available again but does not restore an earlier planar choice.
        options->planar = 1;
        ui->radioButtonContig->setChecked(true);
        ui->radioButtonPlanar->setEnabled(false);
        // Set before roundJpegRows, whose change to the spin box can run
        // on_spinBoxRPS_valueChanged, and that slot reads this minimum.
        options->minRowsPerStrip = 16;
        // A strip of 16 rows has to fit under the maximum; if it does not, strips are not offered
        // with JPEG and the rounding is skipped.
        if (options->maxRowsPerStrip >= 16) {
            ui->radioButtonS->setEnabled(options->stripsAllowed);
            roundJpegRows();
        } else {
            ui->radioButtonS->setEnabled(false);
        }
        ui->spinBoxRPS->setSingleStep(16);
        // Must follow roundJpegRows. With 64 rows stored and the spin box still at 1, raising the
        // minimum first would push the box to 16, and its slot would overwrite the 64 before it
        // was rounded.
        ui->spinBoxRPS->setMinimum(int(options->minRowsPerStrip));
    } else {
        ui->radioButtonPlanar->setEnabled(true);
        options->minRowsPerStrip = 1;
        ui->spinBoxRPS->setMinimum(1);
        ui->spinBoxRPS->setSingleStep(1);
        // Strips may have been switched off by JPEG's 16-row rule, so the button returns to what
        // stripsAllowed says.
        ui->radioButtonS->setEnabled(options->stripsAllowed);
    }
}

void SaveOptionsTiff::OnDivisionChanged(bool checked)
{
    if (!checked) return;
    if (ui->radioButtonW->isChecked()) {
        options->division = 0;
        ui->stackedWidget->setCurrentIndex(0);
    } else if (ui->radioButtonS->isChecked()) {
        options->division = 1;
        ui->stackedWidget->setCurrentIndex(1);
    } else if (ui->radioButtonT->isChecked()) {
        options->division = 2;
        ui->stackedWidget->setCurrentIndex(2);
    }
}

void SaveOptionsTiff::OnEndianChanged(bool checked)
{
    if (!checked) return;
    // 18761 is 0x4949, the letters "II" of a little-endian TIFF file, the counterpart of the 19789
    // tested in the constructor.
    options->byteOrder = ui->radioButtonMM->isChecked() ? 19789 : 18761;
}

void SaveOptionsTiff::OnPlanarChanged(bool checked)
{
    if (!checked) return;
    // The values of TIFF's PlanarConfiguration tag: 1 keeps the samples of a pixel together, 2
    // stores each channel by itself.
    options->planar = ui->radioButtonContig->isChecked() ? 1 : 2;
}

}  // namespace Nemro::Document::FileFormat
