/*
 * Edits the fill and stroke of a shapes layer inside one workspace transaction. start opens the
 * transaction, builds the form on first use, detaches the layer with its data holder and fills the
 * controls. The editing slots write to the working parameters in m_params and emit DefferedUpdate,
 * which OnLayerInvalidate answers by copying them to the holder, rasterising again and
 * invalidating the changed area. accept commits or rolls back after comparing with m_layerParams,
 * the copy taken at construction. ParamsToUI sets the controls with their signals blocked, so
 * showing values is not taken for an edit.
 */
#include "document/ShapesLayerUI.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>
#include <cmath>

#include "datastorage/foundation/Settings.h"
#include "document/layers/ShapeHandles.h"
#include "document/workspace/WorkSpace.h"
#include "gui/ColorPalette.h"
#include "gui/ColorWidget.h"
#include "gui/GradientEdit.h"
#include "gui/GradientParam.h"
#include "gui/RecentColors.h"
#include "gui/StyleSeam.h"
#include "shell/NemroApplication.h"

namespace Nemro::Document {

using DataStorage::ColorExchange;
using DataStorage::GradientData;
using DataStorage::GradientPoint;

namespace {

// Indexed by fillMode: 0 is no fill, 1 solid, 2 gradient. The stroke page borrows the first two
// for its own mode buttons.
const char* const kModeIcons[3] = {"DocumentFilters/select_no_color_mode", "DocumentFilters/select_solid_mode",
                                   "DocumentFilters/select_gradient_mode"};
// The position in this table is the value stored in placement.shape, so reordering the icons would
// change what a menu choice writes.
const char* const kGradientIcons[5] = {
    "DocumentFilters/Gradient/gradient_linear", "DocumentFilters/Gradient/gradient_radial",
    "DocumentFilters/Gradient/gradient_angle", "DocumentFilters/Gradient/gradient_reflected",
    "DocumentFilters/Gradient/gradient_diamond"};
const char* const kCapIcons[3] = {"DocumentFilters/flat_cap", "DocumentFilters/square_cap",
                                  "DocumentFilters/round_cap"};
// Runs parallel to kCapIcons: a click on menu entry 1 stores 16, and a stored 16 leads indexOf
// back to icon 1. Both tables must keep the same order and length.
const int kCapValues[3] = {0, 16, 32};
const char* const kJoinIcons[3] = {"DocumentFilters/miter_join", "DocumentFilters/bevel_join",
                                   "DocumentFilters/round_join"};
// Paired with kJoinIcons in the same way, so menu entry 2 stores 128.
const int kJoinValues[3] = {0, 64, 128};
const char* const kPenStyleIcons[5] = {"DocumentFilters/stroke_line", "DocumentFilters/stroke_dash",
                                       "DocumentFilters/stroke_dot", "DocumentFilters/stroke_dash_dot",
                                       "DocumentFilters/stroke_dash_dot_dot"};
// The stored value is the menu index plus one: entry 0 stores 1 and entry 4 stores 5.
const int kPenStyleValues[5] = {1, 2, 3, 4, 5};

QString shapesTr(const char* text)
{
    // The context name is part of the lookup key. Qt returns the text itself when it finds no
    // translation.
    return QCoreApplication::translate("ShapesLayerUIClass", text);
}

// The application's settings store (null without the program's application object).
QSettings* applicationStore()
{
    auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
    return app ? app->settings() : nullptr;
}

void loadRecent(GUI::RecentColors* strip)
{
    // Without a settings store the strip simply keeps the colours it already holds.
    if (QSettings* store = applicationStore()) {
        TSettings<QSettings> settings(store);
        strip->Load(settings);
    }
}

void saveRecent(const GUI::RecentColors* strip)
{
    if (QSettings* store = applicationStore()) {
        TSettings<QSettings> settings(store);
        strip->Save(settings);
    }
}

QToolButton* modeButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    // Checkable but not exclusive: a click on the active button would uncheck it, so
    // OnFillModeClicked sets the whole group again from the stored mode.
    b->setCheckable(true);
    return b;
}

// The index of `value` in a table, or -1.
int indexOf(const int* table, int count, int value)
{
    for (int i = 0; i < count; ++i)
        if (table[i] == value) return i;
    // Callers test for this before indexing an icon table, so a value outside the table leaves the
    // button's icon unchanged.
    return -1;
}

bool sameStops(const GradientData& a, const GradientData& b)
{
    // Compares what OnGrEditChanged copies, the points and the smoothness. The sizes must match
    // first, because the loop indexes both lists by the length of the first.
    if (a.points.size() != b.points.size() || a.smoothness != b.smoothness) return false;
    for (size_t i = 0; i < a.points.size(); ++i) {
        const GradientPoint& p = a.points[i];
        const GradientPoint& q = b.points[i];
        if (p.position != q.position || p.colorEnabled != q.colorEnabled || p.opacityEnabled != q.opacityEnabled ||
            p.opacity != q.opacity || !p.color.IsEqual(q.color, false))
            return false;
    }
    return true;
}

int roundHalfAway(double v)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. A plain cast would cut 0.29 *
    // 100.0, which lies just below 29 in binary, down to 28.
    return int(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

}  // namespace

// ---- form ---------------------------------------------------------------------------------------

void Ui_ShapesLayerUIClass::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("ShapesLayerUIClass"));
    form->setMinimumSize(QSize(230, 100));
    // Passing the form to the layout installs it there, so the tab widget fills the panel and
    // follows its size.
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setContentsMargins(4, 4, 4, 4);
    tbFillMode = new QTabWidget(form);
    tbFillMode->setObjectName(QStringLiteral("tbFillMode"));
    verticalLayout->addWidget(tbFillMode);

    // Fill page.
    Bgr = new QWidget();
    Bgr->setObjectName(QStringLiteral("Bgr"));
    auto* bgrLayout = new QVBoxLayout(Bgr);
    bgrLayout->setContentsMargins(4, 4, 4, 4);
    auto* modes = new QHBoxLayout();
    rbBgrNone = modeButton(Bgr, "rbBgrNone");
    rbBgrSolidColor = modeButton(Bgr, "rbBgrSolidColor");
    rbBgrGradient = modeButton(Bgr, "rbBgrGradient");
    modes->addWidget(rbBgrNone);
    modes->addWidget(rbBgrSolidColor);
    modes->addWidget(rbBgrGradient);
    modes->addStretch(1);
    bgrLayout->addLayout(modes);
    bgrColorPalette = new GUI::ColorPalette(Bgr);
    bgrColorPalette->setObjectName(QStringLiteral("bgrColorPalette"));
    bgrColorPalette->setMinimumHeight(60);
    bgrLayout->addWidget(bgrColorPalette);
    auto* bgrWells = new QHBoxLayout();
    bnBgrSolidColor = new GUI::ColorWidget(Bgr);
    bnBgrSolidColor->setObjectName(QStringLiteral("bnBgrSolidColor"));
    bnBgrSolidColor->setMinimumSize(30, 30);
    bgrRecentColors = new GUI::RecentColors(Bgr);
    bgrRecentColors->setObjectName(QStringLiteral("bgrRecentColors"));
    bgrWells->addWidget(bnBgrSolidColor);
    bgrWells->addWidget(bgrRecentColors, 1);
    bgrLayout->addLayout(bgrWells);
    bgrGradientEdit = new GUI::GradientEdit(Bgr);
    bgrGradientEdit->setObjectName(QStringLiteral("bgrGradientEdit"));
    bgrGradientEdit->setMinimumHeight(34);
    bgrLayout->addWidget(bgrGradientEdit);
    auto* gradientRow = new QHBoxLayout();
    btnBgrGradientType = new QToolButton(Bgr);
    btnBgrGradientType->setObjectName(QStringLiteral("btnBgrGradientType"));
    btnBgrReverse = new QToolButton(Bgr);
    btnBgrReverse->setObjectName(QStringLiteral("btnBgrReverse"));
    btnBgrReverse->setCheckable(true);
    chBgrDither = new QCheckBox(Bgr);
    chBgrDither->setObjectName(QStringLiteral("chBgrDither"));
    chBgrLayerAlign = new QCheckBox(Bgr);
    chBgrLayerAlign->setObjectName(QStringLiteral("chBgrLayerAlign"));
    gradientRow->addWidget(btnBgrGradientType);
    gradientRow->addWidget(btnBgrReverse);
    gradientRow->addWidget(chBgrDither);
    gradientRow->addWidget(chBgrLayerAlign);
    gradientRow->addStretch(1);
    bgrLayout->addLayout(gradientRow);
    auto* placement = new QGridLayout();
    sBgrGradientScale = new QLabel(Bgr);
    sBgrGradientScale->setObjectName(QStringLiteral("sBgrGradientScale"));
    vBgrGradientScale = new QSpinBox(Bgr);
    vBgrGradientScale->setObjectName(QStringLiteral("vBgrGradientScale"));
    sBgrGradientRotate = new QLabel(Bgr);
    sBgrGradientRotate->setObjectName(QStringLiteral("sBgrGradientRotate"));
    vBgrGradientRotate = new QDoubleSpinBox(Bgr);
    vBgrGradientRotate->setObjectName(QStringLiteral("vBgrGradientRotate"));
    // The box rounds to two decimals: a stored angle of 12.3456 is shown as 12.35, while m_params
    // keeps the full value until the user edits it.
    vBgrGradientRotate->setDecimals(2);
    placement->addWidget(sBgrGradientScale, 0, 0);
    placement->addWidget(vBgrGradientScale, 0, 1);
    placement->addWidget(sBgrGradientRotate, 1, 0);
    placement->addWidget(vBgrGradientRotate, 1, 1);
    bgrLayout->addLayout(placement);
    vBgrOpacity = new GUI::Param(Bgr);
    vBgrOpacity->setObjectName(QStringLiteral("vBgrOpacity"));
    bgrLayout->addWidget(vBgrOpacity);
    vBgrSmooth = new GUI::Param(Bgr);
    vBgrSmooth->setObjectName(QStringLiteral("vBgrSmooth"));
    bgrLayout->addWidget(vBgrSmooth);
    btnDefaultsBgr = new QPushButton(Bgr);
    btnDefaultsBgr->setObjectName(QStringLiteral("btnDefaultsBgr"));
    bgrLayout->addWidget(btnDefaultsBgr, 0, Qt::AlignRight);
    bgrLayout->addStretch(1);
    // The order of the pages is relied on elsewhere: strokeTab, retranslateUi and OnTabChanged
    // take index 0 for the fill page and 1 for the stroke page. The tab widget becomes the parent
    // of the page, which was created without one.
    tbFillMode->addTab(Bgr, QString());

    // Stroke page.
    Pen = new QWidget();
    Pen->setObjectName(QStringLiteral("Pen"));
    auto* penLayout = new QVBoxLayout(Pen);
    penLayout->setContentsMargins(4, 4, 4, 4);
    auto* penModes = new QHBoxLayout();
    rbPenNone = modeButton(Pen, "rbPenNone");
    rbPenSolidColor = modeButton(Pen, "rbPenSolidColor");
    penModes->addWidget(rbPenNone);
    penModes->addWidget(rbPenSolidColor);
    penModes->addStretch(1);
    penLayout->addLayout(penModes);
    penColorPalette = new GUI::ColorPalette(Pen);
    penColorPalette->setObjectName(QStringLiteral("penColorPalette"));
    penColorPalette->setMinimumHeight(60);
    penLayout->addWidget(penColorPalette);
    auto* penWells = new QHBoxLayout();
    bnPenSolidColor = new GUI::ColorWidget(Pen);
    bnPenSolidColor->setObjectName(QStringLiteral("bnPenSolidColor"));
    bnPenSolidColor->setMinimumSize(30, 30);
    penRecentColors = new GUI::RecentColors(Pen);
    penRecentColors->setObjectName(QStringLiteral("penRecentColors"));
    penWells->addWidget(bnPenSolidColor);
    penWells->addWidget(penRecentColors, 1);
    penLayout->addLayout(penWells);
    vPenWidth = new GUI::Param(Pen);
    vPenWidth->setObjectName(QStringLiteral("vPenWidth"));
    penLayout->addWidget(vPenWidth);
    auto* penStyles = new QHBoxLayout();
    btnPenCapStyle = new QToolButton(Pen);
    btnPenCapStyle->setObjectName(QStringLiteral("btnPenCapStyle"));
    btnPenJoinStyle = new QToolButton(Pen);
    btnPenJoinStyle->setObjectName(QStringLiteral("btnPenJoinStyle"));
    btnPenStyle = new QToolButton(Pen);
    btnPenStyle->setObjectName(QStringLiteral("btnPenStyle"));
    penStyles->addWidget(btnPenCapStyle);
    penStyles->addWidget(btnPenJoinStyle);
    penStyles->addWidget(btnPenStyle);
    penStyles->addStretch(1);
    penLayout->addLayout(penStyles);
    btnDefaultsPen = new QPushButton(Pen);
    btnDefaultsPen->setObjectName(QStringLiteral("btnDefaultsPen"));
    penLayout->addWidget(btnDefaultsPen, 0, Qt::AlignRight);
    penLayout->addStretch(1);
    tbFillMode->addTab(Pen, QString());

    // The tabs, labels and buttons have no text until this call, which also picks up the language
    // in use at this moment.
    retranslateUi(form);
}

void Ui_ShapesLayerUIClass::retranslateUi(QWidget*)
{
    // The literals are lookup keys, including the trailing space in "Rotate ", so a changed
    // literal no longer finds its translation. Only texts are set here, so the method can run
    // again on a form in use without touching the edited values.
    tbFillMode->setTabText(0, shapesTr("Shape Fill"));
    tbFillMode->setTabText(1, shapesTr("Stroke Color"));
    chBgrDither->setText(shapesTr("Dither"));
    chBgrLayerAlign->setText(shapesTr("Align with Layer"));
    sBgrGradientScale->setText(shapesTr("Scale"));
    vBgrGradientScale->setSuffix(shapesTr("%"));
    sBgrGradientRotate->setText(shapesTr("Rotate "));
    vBgrGradientRotate->setSuffix(shapesTr(" °"));
    vBgrOpacity->setText(shapesTr("Opacity"));
    vBgrSmooth->setText(shapesTr("Smooth"));
    vPenWidth->setText(shapesTr("Width"));
    btnDefaultsBgr->setText(shapesTr("Defaults"));
    btnDefaultsPen->setText(shapesTr("Defaults"));
    bnBgrSolidColor->setStatusTip(shapesTr("HINT_ComponentCurrentColor"));
    bnPenSolidColor->setStatusTip(shapesTr("HINT_ComponentCurrentColor"));
}

// ---- panel --------------------------------------------------------------------------------------

ShapesLayerUI::ShapesLayerUI(const ShapesLayer* layer)
    : QWidget(nullptr), m_ui(new Ui_ShapesLayerUIClass), m_params(new sParamsFill)
{
    for (int i = 0; i < 5; ++i) m_gradientIcons[i] = QLatin1String(kGradientIcons[i]);
    if (layer) {
        m_layerId = layer->Id();
        // A copy taken before any edit. start loads it into m_params as the first state, and
        // accept compares against it to see whether anything changed. The form itself is not built
        // yet.
        if (layer->DataHolder()) m_layerParams = layer->DataHolder()->params;
    }
    // The cast gives null when the application object is of another class or does not exist; the
    // panel then works but does not follow language changes.
    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()))
        connect(app, &NemroApplication::languageChanged, this, &ShapesLayerUI::Retranslate);
}

ShapesLayerUI::~ShapesLayerUI()
{
    // A panel destroyed while still open discards its edits. The workspace is asked as well,
    // because the transaction may have been ended by someone else in the meantime.
    if (m_open && m_workspace && m_workspace->InTransaction()) m_workspace->Rollback();
    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()))
        disconnect(app, &NemroApplication::languageChanged, this, &ShapesLayerUI::Retranslate);
    // The widgets are in the child tree of this panel, so QWidget's destructor deletes them; they
    // need no deletion here.
    delete m_ui;
}

// Gives a tool button a popup column of icon buttons. The buttons of one menu share one slot,
// which learns the choice from the "type" property of sender(), the index into the icon table.
QMenu* ShapesLayerUI::makeIconMenu(QToolButton* button, const char* const* icons, int count, bool minimumSize,
                                   void (ShapesLayerUI::*slot)())
{
    auto* menu = new QMenu(button);
    GUI::setNemroShape(menu, "IconMenu");
    auto* box = new QWidget(menu);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (int i = 0; i < count; ++i) {
        auto* b = new QToolButton(box);
        b->setProperty("type", i);
        GUI::setStyleIcon(b, icons[i], "ToolType");
        if (minimumSize) b->setMinimumSize(26, 26);
        column->addWidget(b);
        connect(b, &QToolButton::clicked, this, slot);
        // A button inside a QWidgetAction does not close the menu by itself. The slot was
        // connected first, so it runs before the menu hides.
        connect(b, &QToolButton::clicked, menu, &QMenu::hide);
    }
    auto* action = new QWidgetAction(menu);
    // The action takes ownership of the box, and the menu owns the action, so the whole popup goes
    // away with its tool button.
    action->setDefaultWidget(box);
    menu->addAction(action);
    button->setMenu(menu);
    // A plain click opens the menu at once; the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

void ShapesLayerUI::SetupUI()
{
    // The form is built once. A second pass would create another set of widgets and connect their
    // slots again.
    if (m_formBuilt) return;
    m_ui->setupUi(this);
    m_formBuilt = true;
    Ui_ShapesLayerUIClass& ui = *m_ui;

    GUI::setStyleIcon(ui.rbBgrNone, kModeIcons[0], "ToolButton");
    GUI::setStyleIcon(ui.rbBgrSolidColor, kModeIcons[1], "ToolButton");
    GUI::setStyleIcon(ui.rbBgrGradient, kModeIcons[2], "ToolButton");
    GUI::setStyleIcon(ui.rbPenNone, kModeIcons[0], "ToolButton");
    GUI::setStyleIcon(ui.rbPenSolidColor, kModeIcons[1], "ToolButton");
    GUI::setStyleIcon(ui.btnBgrReverse, "DocumentFilters/Gradient/reverse_gradient", "ToolButton");
    GUI::setStyleIcon(ui.btnBgrGradientType, kGradientIcons[0], "ToolButton");
    GUI::setStyleIcon(ui.btnPenCapStyle, kCapIcons[0], "ToolButton");
    GUI::setStyleIcon(ui.btnPenJoinStyle, kJoinIcons[0], "ToolButton");
    GUI::setStyleIcon(ui.btnPenStyle, kPenStyleIcons[0], "ToolButton");

    // The five mode buttons of both pages share one slot, which tells them apart by sender().
    for (QToolButton* b : {ui.rbBgrNone, ui.rbBgrSolidColor, ui.rbBgrGradient, ui.rbPenNone, ui.rbPenSolidColor})
        connect(b, &QToolButton::clicked, this, &ShapesLayerUI::OnFillModeClicked);
    connect(ui.btnDefaultsBgr, &QPushButton::clicked, this, &ShapesLayerUI::OnBgrDefaults);
    connect(ui.btnDefaultsPen, &QPushButton::clicked, this, &ShapesLayerUI::OnPenDefaults);
    for (GUI::ColorPalette* p : {ui.bgrColorPalette, ui.penColorPalette}) {
        connect(p, &GUI::ColorPalette::colorSelected, this, &ShapesLayerUI::OnSCColorSelected);
        connect(p, &GUI::ColorPalette::colorFinished, this, &ShapesLayerUI::OnSCColorFinished);
    }
    for (GUI::ColorWidget* w : {ui.bnBgrSolidColor, ui.bnPenSolidColor}) {
        w->clickMode = 3;  // inactive: no dialog, no pick on press
        connect(w, &GUI::ColorWidget::colorSelected, this, &ShapesLayerUI::OnSCColorFinished);
    }
    for (GUI::RecentColors* r : {ui.bgrRecentColors, ui.penRecentColors}) {
        connect(r, &GUI::RecentColors::ColorSelected, this, &ShapesLayerUI::OnRColorFinished);
        loadRecent(r);
    }
    // Filling the strips from the store is not a change that has to be written back.
    m_recentChanged = false;

    connect(ui.bgrGradientEdit, &GUI::GradientEdit::dataChanged, this, &ShapesLayerUI::OnGrEditChanged);
    connect(ui.btnBgrReverse, &QToolButton::toggled, this, &ShapesLayerUI::OnGrReverseChanged);
    connect(ui.chBgrDither, &QCheckBox::toggled, this, &ShapesLayerUI::OnBgrDitherChanged);
    connect(ui.chBgrLayerAlign, &QCheckBox::toggled, this, &ShapesLayerUI::OnBgrLayerAlignChanged);
    connect(ui.vBgrGradientScale, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ShapesLayerUI::OnBgrGradientScale);
    connect(ui.vBgrGradientRotate, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ShapesLayerUI::OnBgrGradientRotate);
    // The Param controls are connected through finalizedValue, while the two spin boxes above
    // report through valueChanged and so reach their slots on each step.
    connect(ui.vBgrOpacity, &GUI::Param::finalizedValue, this, &ShapesLayerUI::OnOpacityChanged);
    connect(ui.vBgrSmooth, &GUI::Param::finalizedValue, this, &ShapesLayerUI::OnGrSmoothChanged);
    connect(ui.vPenWidth, &GUI::Param::finalizedValue, this, &ShapesLayerUI::OnPenWidthChanged);

    makeIconMenu(ui.btnBgrGradientType, kGradientIcons, 5, true, &ShapesLayerUI::OnGrTypeChanged);
    makeIconMenu(ui.btnPenStyle, kPenStyleIcons, 5, false, &ShapesLayerUI::OnPenStyle);
    makeIconMenu(ui.btnPenCapStyle, kCapIcons, 3, true, &ShapesLayerUI::OnPenCapStyle);
    makeIconMenu(ui.btnPenJoinStyle, kJoinIcons, 3, true, &ShapesLayerUI::OnPenJoinStyle);

    // The connections above are already live. Raising the minimum to 10 moves the box off its
    // initial 0, so OnBgrGradientScale writes 0.1 into m_params; start loads the layer's
    // parameters after SetupUI and thereby replaces it.
    ui.vBgrGradientScale->setRange(10, 150);
    ui.vBgrGradientRotate->setRange(-360.0, 360.0);
    ui.vBgrOpacity->setRange(0, 100);
    ui.vBgrOpacity->setUsedDefferedValueChanged(true);
    ui.vBgrSmooth->setRange(0, 100);
    ui.vPenWidth->setRange(1, 1000);
    ui.vPenWidth->setUsedDefferedValueChanged(true);

    {
        const QSignalBlocker block(ui.tbFillMode);
        ui.tbFillMode->setCurrentIndex(0);
    }
    // Connected only after the first page has been selected, so building the form does not run the
    // slot.
    connect(ui.tbFillMode, &QTabWidget::currentChanged, this, &ShapesLayerUI::OnTabChanged);
    ParamsToUI();
}

void ShapesLayerUI::ParamsToUI() const
{
    // The form may not exist yet; SetupUI calls this method again once it does.
    if (!m_formBuilt) return;
    const Ui_ShapesLayerUIClass& ui = *m_ui;
    const sParamsFill& p = *m_params;
    // Blocks the signals of one control while it is set. Without this the setter would run the
    // control's slot and write the displayed value back: a scale of 0.333 shows as 33 and would
    // return as 0.33.
    auto set = [](QObject* o, auto&& f) {
        const QSignalBlocker block(o);
        f();
    };
    set(ui.rbBgrNone, [&] { ui.rbBgrNone->setChecked(p.fillMode == 0); });
    set(ui.rbBgrSolidColor, [&] { ui.rbBgrSolidColor->setChecked(p.fillMode == 1); });
    set(ui.rbBgrGradient, [&] { ui.rbBgrGradient->setChecked(p.fillMode == 2); });
    set(ui.bnBgrSolidColor, [&] { ui.bnBgrSolidColor->setColor(p.fillColor); });
    set(ui.bgrGradientEdit, [&] { ui.bgrGradientEdit->SetData(p.gradient); });
    // The shape indexes the icon table directly, so a value outside 0 to 4 must not reach it; the
    // button then keeps its previous icon.
    if (p.placement.shape >= 0 && p.placement.shape < 5)
        GUI::setStyleIcon(ui.btnBgrGradientType, kGradientIcons[p.placement.shape], "ToolButton");
    set(ui.btnBgrReverse, [&] { ui.btnBgrReverse->setChecked(p.placement.reverse); });
    set(ui.chBgrDither, [&] { ui.chBgrDither->setChecked(p.placement.dither); });
    set(ui.chBgrLayerAlign, [&] { ui.chBgrLayerAlign->setChecked(p.alignWithLayer); });
    set(ui.vBgrGradientScale, [&] { ui.vBgrGradientScale->setValue(roundHalfAway(p.placement.scale * 100.0)); });
    set(ui.vBgrGradientRotate, [&] { ui.vBgrGradientRotate->setValue(p.placement.angle); });
    set(ui.vBgrOpacity, [&] { ui.vBgrOpacity->setValue(p.placement.opacity); });
    set(ui.vBgrSmooth, [&] { ui.vBgrSmooth->setValue(p.gradient.smoothness); });
    set(ui.rbPenNone, [&] { ui.rbPenNone->setChecked(p.penMode == 0); });
    set(ui.rbPenSolidColor, [&] { ui.rbPenSolidColor->setChecked(p.penMode != 0); });
    set(ui.bnPenSolidColor, [&] { ui.bnPenSolidColor->setColor(p.penColor); });
    // Cap, join and pen style are stored as table values, not indices, hence the search before an
    // icon is chosen.
    if (int i = indexOf(kCapValues, 3, p.capStyle); i >= 0) GUI::setStyleIcon(ui.btnPenCapStyle, kCapIcons[i], "ToolButton");
    if (int i = indexOf(kJoinValues, 3, p.joinStyle); i >= 0)
        GUI::setStyleIcon(ui.btnPenJoinStyle, kJoinIcons[i], "ToolButton");
    if (int i = indexOf(kPenStyleValues, 5, p.penStyle); i >= 0)
        GUI::setStyleIcon(ui.btnPenStyle, kPenStyleIcons[i], "ToolButton");
    set(ui.vPenWidth, [&] { ui.vPenWidth->setValue(p.penWidth); });
    // Comes last because the modes just shown decide which controls can be used.
    EnabledByFillMode();
}

bool ShapesLayerUI::strokeTab() const
{
    // False as long as the form is not built, so callers then take the fill branch.
    return m_formBuilt && m_ui->tbFillMode->currentIndex() == 1;
}

void ShapesLayerUI::EnabledByFillMode() const
{
    if (!m_formBuilt) return;
    const Ui_ShapesLayerUIClass& ui = *m_ui;
    const sParamsFill& p = *m_params;
    // Only the visible page is brought up to date. The hidden one may lag behind until
    // OnTabChanged calls this method on entering it.
    if (strokeTab()) {
        const bool on = p.penMode != 0;
        for (QWidget* w : std::initializer_list<QWidget*>{ui.penColorPalette, ui.bnPenSolidColor, ui.penRecentColors,
                                                          ui.vPenWidth, ui.btnPenCapStyle, ui.btnPenJoinStyle,
                                                          ui.btnPenStyle})
            w->setEnabled(on);
        return;
    }
    // At most one of the two is true; with fillMode 0 both are false and the settings of the page
    // are disabled, leaving the mode buttons to turn the fill on again.
    const bool solid = p.fillMode == 1, gradient = p.fillMode == 2;
    for (QWidget* w : std::initializer_list<QWidget*>{ui.bgrColorPalette, ui.bnBgrSolidColor, ui.bgrRecentColors})
        w->setEnabled(solid);
    for (QWidget* w : std::initializer_list<QWidget*>{ui.bgrGradientEdit, ui.btnBgrGradientType, ui.btnBgrReverse,
                                                      ui.chBgrDither, ui.chBgrLayerAlign, ui.sBgrGradientScale,
                                                      ui.vBgrGradientScale, ui.sBgrGradientRotate,
                                                      ui.vBgrGradientRotate, ui.vBgrSmooth})
        w->setEnabled(gradient);
    // Opacity is the one setting that works in both solid and gradient mode.
    ui.vBgrOpacity->setEnabled(solid || gradient);
}

// Opens an editing session. The call is ignored while a session is open or without a workspace.
// The transaction has to begin before the layer is fetched for writing, because the writable copy
// belongs to it.
void ShapesLayerUI::start(WorkSpace* workspace)
{
    if (m_open || !workspace) return;
    m_workspace = workspace;
    workspace->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Shapes Layer Property")), QString(), BM_Panel);
    m_open = true;
    // Must run before m_params is loaded on the next line, since building the form can write
    // control values into m_params through the connected slots.
    SetupUI();
    *m_params = m_layerParams;
    shared_ptr<ShapesLayer>& layer = workspace->rwGet<ShapesLayer>(workspace->rwDocument(), m_layerId, -1);
    if (layer) {
        // The layer is detached first and its holder after it, so that edits go to copies private
        // to this transaction and not to data still shared with other snapshots.
        layer.ExclusiveData();
        m_layer = layer.get();
        ShapesLayer::HolderPtr& holder = m_layer->rwDataHolder();
        if (holder) m_holder = holder.exclusiveData();
        else m_layer = nullptr;  // a shapes layer without a holder has nothing to edit
    }
    // Connected after the form is built, so signals emitted while building do not render anything.
    // UniqueConnection keeps one emit from running the slot twice.
    connect(this, &ShapesLayerUI::DefferedUpdate, this, &ShapesLayerUI::OnLayerInvalidate, Qt::UniqueConnection);
    ParamsToUI();
}

void ShapesLayerUI::accept(bool ok)
{
    // Ends the session only once: after the first call m_open is false and further calls return
    // here.
    if (!m_open || !m_workspace) return;
    // Only the strip of the visible page needs saving, since OnTabChanged has already stored a
    // change made on the page that was left.
    if (m_recentChanged && m_formBuilt)
        saveRecent(strokeTab() ? m_ui->penRecentColors : m_ui->bgrRecentColors);
    // Read before m_layer is cleared below. It is false when start found no layer or a layer
    // without a holder, and the session then ends in a rollback.
    const bool edited = m_layer != nullptr;
    // Cleared before Commit or Rollback, so a slot reached from within them finds the session
    // closed, and the destructor does not roll back a second time.
    m_open = false;
    // Both pointers lead into the working snapshot and must not be used once the transaction has
    // ended.
    m_holder = nullptr;
    m_layer = nullptr;
    disconnect(this, &ShapesLayerUI::DefferedUpdate, this, &ShapesLayerUI::OnLayerInvalidate);
    // The final values count, not the number of edits: a width taken from 3 to 8 and back to 3
    // equals the start, so even an accepted session is rolled back.
    if (ok && edited && *m_params != m_layerParams) m_workspace->Commit();
    else m_workspace->Rollback();
}

// Carries m_params over to the layer and has the affected area drawn again. It needs an open
// session with a detached layer and holder, and returns without effect otherwise.
void ShapesLayerUI::OnLayerInvalidate()
{
    if (!m_open || !m_holder || !m_layer || !m_workspace) return;
    // Some slots emit without a real change, for example a click on the mode already active. Such
    // a call ends here, before any raster work.
    if (*m_params == m_holder->params) return;
    // Taken before the parameters are replaced. The area covered so far has to be redrawn too, or
    // a stroke made thinner would leave its former edge on screen.
    const Detail::RectT<int> oldArea = m_layer->OpacityBounds().translated(m_layer->Offset());
    const int margin = m_holder->ExtraBounds();
    // The margin and the transform are read while the holder still has the old parameters; both
    // are needed below to carry the layer over to the new ones.
    const sDocXForm xf = m_layer->GetXForm(m_buffers, true);
    m_holder->params = *m_params;
    // When the margin is unchanged the layer offset is left alone. The adjustment has to come
    // before UpdateRasterPlane, which is given the offset.
    if (m_holder->ExtraBounds() != margin) UpdateShapeLayerOffset(m_holder, m_layer, xf, m_buffers);
    Detail::tRegion<int> changed;
    const shared_ptr<DocumentData>& document = m_workspace->Document();
    // Without a document the size stays default constructed.
    const Detail::SizeT<int> size = document ? document->Size() : Detail::SizeT<int>();
    m_holder->UpdateRasterPlane(Detail::tRegion<int>(), size, m_layer->Offset(), m_buffers, &changed);
    m_layer->SetDirtyOpacityBounds();
    // The raster pass reports its region relative to the layer, while InvalidateLayer expects
    // document coordinates: with an offset of (100, 40) the point (5, 5) becomes (105, 45). The
    // offset is read again because it may have moved above.
    changed.translate(m_layer->Offset());
    Detail::tRegion<int> area(oldArea);
    // The union of old and new area covers both what disappeared and what was added.
    area |= changed;
    DataStorage::ChannelSet channels = m_workspace->WorkingChannels();
    // Alpha is added even if the view does not work on it, because the opacity bounds are marked
    // out of date only when it is among the channels.
    channels.addChannel(DataStorage::Alpha);
    m_workspace->InvalidateLayer(m_layerId, channels, area, true);
    m_workspace->SendWorkSpaceChanges(WSC_LayerContent);
}

// Hands a changed list of recent colours from the page being left to the one being entered, then
// refreshes the enabled state, which is kept current only for the visible page.
void ShapesLayerUI::OnTabChanged(int index)
{
    if (m_recentChanged) {
        m_recentChanged = false;
        // The index names the page being entered: with 1 the fill strip is saved and the stroke
        // strip loaded. Saving comes first, so that the load reads a store that is already up to
        // date.
        GUI::RecentColors* left = index == 1 ? m_ui->bgrRecentColors : m_ui->penRecentColors;
        GUI::RecentColors* entered = index == 1 ? m_ui->penRecentColors : m_ui->bgrRecentColors;
        saveRecent(left);
        loadRecent(entered);
    }
    EnabledByFillMode();
}

void ShapesLayerUI::OnFillModeClicked()
{
    if (!m_formBuilt) return;
    Ui_ShapesLayerUIClass& ui = *m_ui;
    // The mode follows from which button sent the signal. With another sender it stays as it is
    // and the buttons are merely set to match it again.
    const QObject* s = sender();
    sParamsFill& p = *m_params;
    if (strokeTab()) {
        if (s == ui.rbPenNone) p.penMode = 0;
        else if (s == ui.rbPenSolidColor) p.penMode = 1;
        // All buttons of the group are set from the mode, because Qt has already toggled the
        // clicked one: a second click on the active button would otherwise leave none checked.
        const QSignalBlocker b1(ui.rbPenNone), b2(ui.rbPenSolidColor);
        ui.rbPenNone->setChecked(p.penMode == 0);
        ui.rbPenSolidColor->setChecked(p.penMode != 0);
    } else {
        if (s == ui.rbBgrNone) p.fillMode = 0;
        else if (s == ui.rbBgrSolidColor) p.fillMode = 1;
        else if (s == ui.rbBgrGradient) p.fillMode = 2;
        const QSignalBlocker b1(ui.rbBgrNone), b2(ui.rbBgrSolidColor), b3(ui.rbBgrGradient);
        ui.rbBgrNone->setChecked(p.fillMode == 0);
        ui.rbBgrSolidColor->setChecked(p.fillMode == 1);
        ui.rbBgrGradient->setChecked(p.fillMode == 2);
    }
    // The mode has changed which controls apply, so they are switched before the layer is drawn
    // again.
    EnabledByFillMode();
    emit DefferedUpdate();
}

// Previews a colour in the well of the current page only. m_params is left alone and nothing is
// rendered until OnSCColorFinished receives the final choice.
void ShapesLayerUI::OnSCColorSelected(ColorExchange colour)
{
    if (!m_formBuilt) return;
    GUI::ColorWidget* well = strokeTab() ? m_ui->bnPenSolidColor : m_ui->bnBgrSolidColor;
    const QSignalBlocker block(well);
    well->setColor(colour);
}

void ShapesLayerUI::OnSCColorFinished(ColorExchange colour)
{
    if (!m_formBuilt) return;
    QColor rgb = colour.GetQColor();
    // A colour without a valid RGB form is stored as black, so the parameters hold a usable colour
    // in any case.
    if (!rgb.isValid()) rgb = Qt::black;
    // The layer parameters get the colour rebuilt from its RGB form, while the well and the recent
    // strip below receive it as it was passed in.
    const ColorExchange value(rgb);
    const bool stroke = strokeTab();
    (stroke ? m_params->penColor : m_params->fillColor) = value;
    GUI::ColorWidget* well = stroke ? m_ui->bnPenSolidColor : m_ui->bnBgrSolidColor;
    {
        // The well's colorSelected signal is connected to this very slot, so setting its colour
        // must not emit.
        const QSignalBlocker block(well);
        well->setColor(colour);
    }
    (stroke ? m_ui->penRecentColors : m_ui->bgrRecentColors)->PushColor(colour);
    emit DefferedUpdate();
}

void ShapesLayerUI::OnRColorFinished(ColorExchange colour)
{
    // Marks the list for saving by the next tab change or by accept; from there on the pick is
    // handled like any other final colour.
    m_recentChanged = true;
    OnSCColorFinished(colour);
}

void ShapesLayerUI::OnGrEditChanged()
{
    if (!m_formBuilt) return;
    const GradientData& edited = m_ui->bgrGradientEdit->data();
    // An edit that leaves the stops and the smoothness as they were ends here, without a render.
    if (sameStops(edited, m_params->gradient)) return;
    // Only the points and the smoothness are taken over; anything else in the stored gradient
    // keeps its value.
    m_params->gradient.points = edited.points;
    m_params->gradient.smoothness = edited.smoothness;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnGrTypeChanged()
{
    // A call that does not come from a signal has no sender; the invalid variant then makes the
    // method return. The property was attached to the menu button in makeIconMenu.
    const QVariant type = sender() ? sender()->property("type") : QVariant();
    if (!type.isValid() || !m_formBuilt) return;
    const int shape = type.toInt();
    if (shape < 0 || shape >= 5) return;
    // The icon is set before the comparison, so the button shows the picked type even when the
    // stored shape already has it.
    GUI::setStyleIcon(m_ui->btnBgrGradientType, kGradientIcons[shape], "ToolButton");
    if (m_params->placement.shape == shape) return;
    m_params->placement.shape = shape;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnGrReverseChanged(bool on)
{
    // Returning on an equal value spares a render; the other single value slots below work the
    // same way.
    if (m_params->placement.reverse == on) return;
    m_params->placement.reverse = on;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnBgrDitherChanged(bool on)
{
    if (m_params->placement.dither == on) return;
    m_params->placement.dither = on;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnBgrLayerAlignChanged(bool on)
{
    if (m_params->alignWithLayer == on) return;
    m_params->alignWithLayer = on;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnBgrGradientScale(int value)
{
    // Converts percent to a factor, 125 becoming 1.25, and repeats the range of the spin box so
    // that a direct call cannot store a value outside 0.1 to 1.5.
    const double scale = std::clamp(value, 10, 150) / 100.0;
    // Compared with a tolerance because the stored factor may differ from value / 100.0 in its
    // last binary digits. One step of the box is 0.01, far above it, so no real edit is lost.
    if (std::fabs(scale - m_params->placement.scale) <= 1e-6) return;
    m_params->placement.scale = scale;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnBgrGradientRotate(double value)
{
    // The smallest step the box can show is 0.01 degrees, so the tolerance swallows rounding noise
    // only.
    if (std::fabs(value - m_params->placement.angle) <= 1e-6) return;
    m_params->placement.angle = value;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnGrSmoothChanged(int value)
{
    if (m_params->gradient.smoothness == value) return;
    m_params->gradient.smoothness = value;
    // The stops editor holds the smoothness too: keep it current, or its next change would
    // bring the old value back.
    if (m_formBuilt) {
        // Blocked because the editor's dataChanged would otherwise lead into OnGrEditChanged in
        // the middle of this edit.
        const QSignalBlocker block(m_ui->bgrGradientEdit);
        m_ui->bgrGradientEdit->SetData(m_params->gradient);
    }
    emit DefferedUpdate();
}

void ShapesLayerUI::OnOpacityChanged(int value)
{
    if (m_params->placement.opacity == value) return;
    // Kept with the gradient placement, though the control is enabled for a solid fill as well.
    m_params->placement.opacity = value;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenWidthChanged(int value)
{
    if (m_params->penWidth == value) return;
    m_params->penWidth = value;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenStyle()
{
    const QVariant type = sender() ? sender()->property("type") : QVariant();
    if (!type.isValid() || !m_formBuilt) return;
    const int i = type.toInt();
    // The index is used on both the icon and the value table, so it has to be checked before
    // either is read.
    if (i < 0 || i >= 5) return;
    GUI::setStyleIcon(m_ui->btnPenStyle, kPenStyleIcons[i], "ToolButton");
    if (m_params->penStyle == kPenStyleValues[i]) return;
    // Stores the table value rather than the menu index: entry 2 becomes 3.
    m_params->penStyle = kPenStyleValues[i];
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenCapStyle()
{
    const QVariant type = sender() ? sender()->property("type") : QVariant();
    if (!type.isValid() || !m_formBuilt) return;
    const int i = type.toInt();
    if (i < 0 || i >= 3) return;
    GUI::setStyleIcon(m_ui->btnPenCapStyle, kCapIcons[i], "ToolButton");
    if (m_params->capStyle == kCapValues[i]) return;
    // Entry 2 becomes 32 here; ParamsToUI makes the reverse step through indexOf.
    m_params->capStyle = kCapValues[i];
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenJoinStyle()
{
    const QVariant type = sender() ? sender()->property("type") : QVariant();
    if (!type.isValid() || !m_formBuilt) return;
    const int i = type.toInt();
    if (i < 0 || i >= 3) return;
    GUI::setStyleIcon(m_ui->btnPenJoinStyle, kJoinIcons[i], "ToolButton");
    if (m_params->joinStyle == kJoinValues[i]) return;
    // Entry 1 becomes 64, the value that ParamsToUI later looks up to find the icon again.
    m_params->joinStyle = kJoinValues[i];
    emit DefferedUpdate();
}

void ShapesLayerUI::OnBgrDefaults()
{
    // Acts only while the fill page is shown and leaves the stroke settings alone. The chosen
    // fillMode is kept too, so a gradient fill stays a gradient fill with default stops and
    // placement.
    if (strokeTab()) return;
    const sParamsFill d;
    sParamsFill& p = *m_params;
    p.fillColor = d.fillColor;
    p.gradient = d.gradient;
    p.placement = d.placement;
    p.alignWithLayer = d.alignWithLayer;
    // The controls are filled with signals blocked, so the whole reset reaches the layer through
    // the single emit below and is rendered once.
    ParamsToUI();
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenDefaults()
{
    // The counterpart for the stroke page; penMode is not reset, so a stroke that is switched off
    // stays off.
    if (!strokeTab()) return;
    const sParamsFill d;
    sParamsFill& p = *m_params;
    p.penStyle = d.penStyle;
    p.capStyle = d.capStyle;
    p.joinStyle = d.joinStyle;
    p.penWidth = d.penWidth;
    p.penColor = d.penColor;
    // The form has no control for this value, so its reset does not show in the panel itself.
    p.penOpacity = d.penOpacity;
    ParamsToUI();
    emit DefferedUpdate();
}

void ShapesLayerUI::Retranslate()
{
    // Before the form is built there is nothing to update, as setupUi fetches the texts in the
    // current language itself.
    if (m_formBuilt) m_ui->retranslateUi(this);
}

}  // namespace Nemro::Document
