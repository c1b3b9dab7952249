/*
 * Runs a colour chooser that can also pick colours from the rest of the application while it is
 * open. The current colour is the single source: each input (pickers, number fields, hex field,
 * cells, labels, picks by mouse) replaces it and then refreshes the other views with their signals
 * blocked, so no change echoes back. An event filter on the application keeps input from widgets
 * outside the dialog and turns left presses there into picks. Closing with OK emits the colour,
 * and the destructor writes the recent and custom colours to the settings.
 */
#include "gui/ColorDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "cmm/ColorMath.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "dataview/Navigator.h"
#include "gui/ColorFields.h"
#include "gui/ColorWidget.h"
#include "gui/PopupDialog.h"
#include "gui/WidgetHelpers.h"
#include "shell/NemroApplication.h"

namespace Nemro::GUI {

using Nemro::DataStorage::ColorExchange;

namespace {

// Null when the application object is of another class; callers must test the result.
QSettings* appStore() {
    auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
    return app ? app->settings() : nullptr;
}

// A missing key yields -1, whose low 32 bits are all ones, so the default is white. The value is
// read as 64 bits because opaque colours exceed a signed int: 0xFF336699 is 4281558681. The alpha
// byte is forced to 255.
QColor storedColour(QSettings* s, const QString& key) {
    const qlonglong v = s->value(key, -1).toLongLong();
    return QColor::fromRgb(QRgb(quint32(v)) | 0xFF000000u);
}

// Halves go away from zero: 0.5 gives 1 and -0.5 gives -1.
int roundNearest(double v) { return int(std::lround(v)); }

// The search starts at the parent, so an object never finds itself, even when it is of type T. A
// null object gives null.
template <class T>
T* ancestorOf(QObject* o) {
    for (QObject* p = o ? o->parent() : nullptr; p; p = p->parent())
        if (auto* t = qobject_cast<T*>(p))
            return t;
    return nullptr;
}

}  // namespace

// Creates the widgets as children of the dialog and lays them out. It makes no connections and
// leaves the custom colour grid empty; the dialog's constructor does both afterwards.
void Ui_ColorDialog::setupUi(QDialog* d) {
    auto tr = [](const char* t) { return QCoreApplication::translate("ColorDialog", t); };
    d->setObjectName(QStringLiteral("ColorDialog"));
    d->setWindowTitle(QStringLiteral("ColorDialog"));
    d->resize(455, 267);
    auto named = [](QObject* o, const char* n) { o->setObjectName(QLatin1String(n)); };
    colorPicker = new ColorPicker(d);
    named(colorPicker, "colorPicker");
    colorPicker->setFrameStyle(int(QFrame::Panel) | int(QFrame::Sunken));
    colorPicker->setFixedSize(222, 222);
    colorLuminancePicker = new ColorLuminancePicker(d);
    named(colorLuminancePicker, "colorLuminancePicker");
    colorLuminancePicker->setFixedSize(20, 228);
    colorLuminancePicker->setColor(100, 100, 100);
    auto makeLabel = [&](const char* name, const char* tip) {
        auto* l = new ColorLabel(d);
        l->setObjectName(QLatin1String(name));
        l->setFixedSize(55, 55);
        l->setFrameStyle(int(QFrame::Panel) | int(QFrame::Sunken));
        l->setToolTip(tr(tip));
        return l;
    };
    colorLabel = makeLabel("colorLabel", "Current color");
    colorLabelLast = makeLabel("colorLabelLast", "Previous color");
    colorLabelPrelast = makeLabel("colorLabelPrelast", "Before the previous color");
    radioButton_RGB = new QRadioButton(QStringLiteral("RGB"), d);
    named(radioButton_RGB, "radioButton_RGB");
    radioButton_LAB = new QRadioButton(QStringLiteral("LAB"), d);
    named(radioButton_LAB, "radioButton_LAB");
    radioButton_HSL = new QRadioButton(QStringLiteral("HSL"), d);
    named(radioButton_HSL, "radioButton_HSL");
    radioButton_RGB->setChecked(true);
    QFont plain = d->font();
    plain.setStyleStrategy(QFont::NoAntialias);
    QFont fieldFont = plain;
    fieldFont.setKerning(false);
    // The label and spin box pointers are taken by reference, so each call fills two members of
    // the form.
    auto makeField = [&](const char* label, const char* spin, QLabel*& l, QSpinBox*& s) {
        l = new QLabel(d);
        l->setObjectName(QLatin1String(label));
        l->setFixedWidth(10);
        l->setFont(fieldFont);
        s = new QSpinBox(d);
        s->setObjectName(QLatin1String(spin));
        // Tab skips the number fields; they take focus by a click.
        s->setFocusPolicy(Qt::ClickFocus);
    };
    makeField("label_Red", "spinBox_Red", label_Red, spinBox_Red);
    makeField("label_Green", "spinBox_Green", label_Green, spinBox_Green);
    makeField("label_Blue", "spinBox_Blue", label_Blue, spinBox_Blue);
    label_18 = new QLabel(tr("Web Colors #"), d);
    named(label_18, "label_18");
    lineEditHex = new QLineEdit(d);
    named(lineEditHex, "lineEditHex");
    // Each h accepts a hex digit but does not demand one, so editingFinished also comes for short
    // or empty entries, and onEditingFinished must cope with them.
    lineEditHex->setInputMask(QStringLiteral("hhhhhh; "));
    lineEditHex->setAcceptDrops(false);
    lineEditHex->setMouseTracking(true);
    label_17 = new QLabel(tr("Custom colors"), d);
    named(label_17, "label_17");
    for (QWidget* w : std::initializer_list<QWidget*>{radioButton_RGB, radioButton_LAB, radioButton_HSL, lineEditHex,
                                                       label_17})
        w->setFont(plain);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(5);
    btAddToCustomColors = new QPushButton(tr("Add to Custom Colors"), d);
    named(btAddToCustomColors, "btAddToCustomColors");
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    named(buttonBox, "buttonBox");

    // Given the dialog as parent, this becomes its top layout; the nested layouts are created
    // without a parent and get their owner when they are added.
    auto* row = new QHBoxLayout(d);
    row->setSpacing(4);
    row->addWidget(colorPicker);
    row->addWidget(colorLuminancePicker);
    auto* column = new QVBoxLayout();
    column->setSpacing(0);
    auto* labels = new QHBoxLayout();
    labels->setSpacing(6);
    labels->addWidget(colorLabel);
    labels->addWidget(colorLabelLast);
    labels->addWidget(colorLabelPrelast);
    column->addLayout(labels);
    auto* modes = new QHBoxLayout();
    modes->addWidget(radioButton_RGB);
    modes->addWidget(radioButton_LAB);
    modes->addWidget(radioButton_HSL);
    column->addLayout(modes);
    auto* fields = new QHBoxLayout();
    fields->setSpacing(4);
    for (auto [l, s] : {std::pair{label_Red, spinBox_Red}, std::pair{label_Green, spinBox_Green},
                        std::pair{label_Blue, spinBox_Blue}}) {
        fields->addWidget(l);
        fields->addWidget(s);
    }
    column->addLayout(fields);
    auto* hex = new QHBoxLayout();
    hex->addWidget(label_18, 8);
    hex->addWidget(lineEditHex, 11);
    column->addLayout(hex);
    column->addWidget(label_17);
    column->addLayout(gridLayout);
    // The buttons keep clear of the last row of cells, as the cells keep clear of each other.
    column->addSpacing(2 * gridLayout->spacing());
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(btAddToCustomColors);
    buttons->addWidget(buttonBox);
    column->addLayout(buttons);
    row->addLayout(column);
}

// One function shared by all dialogs, created on first use and returned by reference so that it
// can be assigned. It may be empty, so callers test it before the call.
ColorDialog::ImagePicker& ColorDialog::imagePicker() {
    static ImagePicker picker;
    return picker;
}

ColorDialog::ToolCursorSwitch& ColorDialog::toolCursorSwitch() {
    static ToolCursorSwitch toolCursor;
    return toolCursor;
}

// Order matters here: the form must exist before cells and connections are made, and the stored
// colours are loaded into cells that already exist.
ColorDialog::ColorDialog(const QObject* workSpace, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                          Qt::CustomizeWindowHint),
      m_ui(new Ui_ColorDialog), m_workSpace(workSpace) {
    qRegisterMetaType<ColorExchange>("Nemro::DataStorage::ColorExchange");
    m_current = ColorExchange(QColor(Qt::white));
    m_ui->setupUi(this);
    // Installed on the application, the filter works from here to the destructor, so the lifetime
    // of the object and not its visibility decides how long other widgets are held back.
    qApp->installEventFilter(this);
    // Cells are numbered down the columns: index = 2 * column + row, so index 3 is the second
    // column's lower cell. The settings keys use the same index, and swapping the loops would move
    // stored colours to other places.
    for (int column = 0; column < 8; ++column) {
        for (int r = 0; r < 2; ++r) {
            auto* cell = new ColorCell(this);
            m_ui->gridLayout->addWidget(cell, r, column);
            m_cells.push_back(cell);
            connect(cell, &ColorCell::colorSelected, this, &ColorDialog::onColorSelected);
            connect(cell, &ColorCell::activeCell, this, &ColorDialog::onActiveCell);
        }
    }
    // Without settings the two labels are set to white and the cells keep the colour they were
    // created with.
    if (QSettings* s = appStore()) {
        m_ui->colorLabelLast->color = ColorExchange(storedColour(s, QStringLiteral("ColorDialog/LastColor")));
        m_ui->colorLabelPrelast->color = ColorExchange(storedColour(s, QStringLiteral("ColorDialog/PrelastColor")));
        for (int i = 0; i < 16; ++i)
            m_cells[size_t(i)]->color = ColorExchange(storedColour(s, QStringLiteral("ColorDialog/CustomColors/%1").arg(i)));
    } else {
        m_ui->colorLabelLast->color = ColorExchange(QColor(Qt::white));
        m_ui->colorLabelPrelast->color = ColorExchange(QColor(Qt::white));
    }
    m_eyeDrop = Nemro::DataStorage::LoadResourceCursor("EyeDrop_32x32.png", 2, 15);
    // The picker passes hue and saturation to the luminance strip, and the dialog listens to the
    // strip alone, which reports all three values together.
    connect(m_ui->colorPicker, &ColorPicker::newCol, m_ui->colorLuminancePicker,
            QOverload<int, int>::of(&ColorLuminancePicker::setColor));
    connect(m_ui->colorLuminancePicker, &ColorLuminancePicker::newHsv, this, &ColorDialog::setNewHsv);
    connect(m_ui->radioButton_RGB, &QRadioButton::toggled, this, &ColorDialog::setColorModeRGB);
    connect(m_ui->radioButton_LAB, &QRadioButton::toggled, this, &ColorDialog::setColorModeLAB);
    connect(m_ui->radioButton_HSL, &QRadioButton::toggled, this, &ColorDialog::setColorModeHSL);
    for (QSpinBox* s : {m_ui->spinBox_Red, m_ui->spinBox_Green, m_ui->spinBox_Blue})
        connect(s, QOverload<int>::of(&QSpinBox::valueChanged), this, &ColorDialog::onColorValueChanged);
    connect(m_ui->lineEditHex, &QLineEdit::editingFinished, this, &ColorDialog::onEditingFinished);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_ui->colorLabelLast, &ColorLabel::takeMyColor, this, &ColorDialog::onColorLabelDoubleClick);
    connect(m_ui->colorLabelPrelast, &ColorLabel::takeMyColor, this, &ColorDialog::onColorLabelDoubleClick);
    // Connected by hand, as the form never calls connectSlotsByName. Adding that call would
    // connect this slot a second time through its name, and one click would fill two cells.
    connect(m_ui->btAddToCustomColors, &QPushButton::clicked, this, &ColorDialog::on_btAddToCustomColors_clicked);
    // The RGB button was checked before its signal was connected, so labels, ranges and values
    // have to be set explicitly.
    setMode(0);
    adjustSize();
    if (auto* popup = ancestorOf<PopupDialog>(this))
        popup->setProperty("IgnoreAll", true);
}

// The child widgets still exist here, since the base class destroys them later, so their colours
// can be read. Deleting m_ui frees only the struct of pointers.
ColorDialog::~ColorDialog() {
    disconnectChildrenFrom(this);
    if (auto* dialog = ancestorOf<QDialog>(this))
        dialog->setProperty("IgnoreAll", QVariant());
    if (QSettings* s = appStore()) {
        // The history moves up by one on OK: with red chosen and blue as previous colour, red is
        // stored as last and blue as the one before, and the older entry drops out. After Cancel
        // both stay as stored.
        if (result() == QDialog::Accepted) {
            s->setValue(QStringLiteral("ColorDialog/LastColor"), quint32(m_ui->colorLabel->color.GetQColor().rgb()));
            s->setValue(QStringLiteral("ColorDialog/PrelastColor"),
                        quint32(m_ui->colorLabelLast->color.GetQColor().rgb()));
        }
        // Custom colours are written whatever the result, so cells filled before a Cancel are
        // kept.
        for (int i = 0; i < 16; ++i)
            s->setValue(QStringLiteral("ColorDialog/CustomColors/%1").arg(i),
                        quint32(m_cells[size_t(i)]->color.GetQColor().rgb()));
    }
    // Both calls do nothing if hideEvent has already undone the cursor changes; they cover a
    // dialog destroyed without it.
    removeOverrideCursor();
    restoreToolCursor();
    qApp->removeEventFilter(this);
    delete m_ui;
}

// Returns at once with the dialog open. Shown non-modally, it deletes itself after closing (see
// showEvent), so the returned pointer must not be used beyond that. The receiver, if given, needs
// the slot onColorSelected(ColorExchange).
ColorDialog* ColorDialog::ShowColorDialog(const ColorExchange& color, QWidget* receiver, const QString& title,
                                          const QObject* workSpace) {
    auto* dialog = new ColorDialog(workSpace, receiver);
    if (!title.isEmpty())
        dialog->setWindowTitle(title);
    dialog->setCurrentColor(color);
    if (receiver)
        connect(dialog, SIGNAL(colorSelected(Nemro::DataStorage::ColorExchange)), receiver,
                SLOT(onColorSelected(Nemro::DataStorage::ColorExchange)));
    dialog->raise();
    dialog->show();
    return dialog;
}

// Takes the colour without emitting colorSelected, which comes from done() alone.
void ColorDialog::setCurrentColor(const ColorExchange& color) {
    m_current = color;
    refreshAll();
}

// Black stands in for a colour that cannot be shown as a QColor; m_current itself is left alone.
QColor ColorDialog::currentQColor() const {
    QColor c = m_current.GetQColor();
    return c.isValid() ? c : QColor(Qt::black);
}

// Writes the current colour into the three fields in the units of the mode. The signals must be
// blocked: otherwise the first setValue would run onColorValueChanged, which would rebuild
// m_current from rounded numbers and from fields not yet updated.
void ColorDialog::refreshValues() {
    const QSignalBlocker b1(m_ui->spinBox_Red), b2(m_ui->spinBox_Green), b3(m_ui->spinBox_Blue);
    const QColor c = currentQColor();
    int v[3] = {c.red(), c.green(), c.blue()};
    if (m_mode == 1) {
        // A dummy Lab colour is made just to obtain the pixel format for the conversion.
        const Nemro::DataStorage::PixelFormat lab = ColorExchange::fromLab(0, 0, 0).PF();
        float px[4] = {0, 0, 0, 1};
        m_current.ConvertTo(lab, m_current.profile, px);
        v[0] = roundNearest(px[0] * 100.0);
        // The converted channels are fractions: 0.5 shows as lightness 50, and 0.6 in the second
        // channel as 0.6 * 255 - 128 = 25. onColorValueChanged holds the inverse, and the two must
        // change together.
        v[1] = roundNearest(px[1] * 255.0 - 128.0);
        v[2] = roundNearest(px[2] * 255.0 - 128.0);
    } else if (m_mode == 2) {
        // Greys have no hue and Qt reports -1, which the field shows as 0.
        v[0] = std::max(c.hslHue(), 0);
        v[1] = c.hslSaturation();
        v[2] = c.lightness();
    }
    m_ui->spinBox_Red->setValue(v[0]);
    m_ui->spinBox_Green->setValue(v[1]);
    m_ui->spinBox_Blue->setValue(v[2]);
}

void ColorDialog::refreshWeb() {
    const QSignalBlocker block(m_ui->lineEditHex);
    // Six digits always: black is "000000", not "0".
    m_ui->lineEditHex->setText(QStringLiteral("%1").arg(currentQColor().rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0')));
}

// Both widgets are blocked in turn. An unblocked picker would drive the strip, and a signal from
// the strip would reach setNewHsv and replace m_current with a colour rebuilt from 8-bit HSV.
void ColorDialog::refreshPickers() {
    const QColor c = currentQColor();
    const int h = std::max(c.hsvHue(), 0);
    {
        const QSignalBlocker block(m_ui->colorPicker);
        m_ui->colorPicker->setColor(h, c.hsvSaturation());
    }
    const QSignalBlocker block(m_ui->colorLuminancePicker);
    m_ui->colorLuminancePicker->setColor(h, c.hsvSaturation(), c.value());
}

// The label's colour is a plain member, so the repaint has to be requested separately.
void ColorDialog::refreshLabel() {
    m_ui->colorLabel->color = m_current;
    m_ui->colorLabel->update();
}

void ColorDialog::refreshAll() {
    refreshValues();
    refreshWeb();
    refreshPickers();
    refreshLabel();
}

// The pickers are not refreshed, as the change comes from them. Clamping keeps QColor::fromHsv
// from returning an invalid colour: a hue of 360 becomes 359.
void ColorDialog::setNewHsv(int h, int s, int v) {
    m_current = ColorExchange(QColor::fromHsv(std::clamp(h, 0, 359), std::clamp(s, 0, 255), std::clamp(v, 0, 255)));
    refreshValues();
    refreshWeb();
    refreshLabel();
}

// Reads all three fields, whichever one changed, and leaves them untouched so that typing is not
// disturbed.
void ColorDialog::onColorValueChanged() {
    const int a = m_ui->spinBox_Red->value(), b = m_ui->spinBox_Green->value(), c = m_ui->spinBox_Blue->value();
    QColor q;
    if (m_mode == 0) {
        q = QColor(a, b, c);
        m_current = ColorExchange(q);
    } else if (m_mode == 1) {
        ColorExchange lab = ColorExchange::fromLab(0, 0, 0);
        // The profile is carried over because refreshValues converts with it too; Lab numbers then
        // keep their meaning between reading and writing.
        lab.profile = m_current.profile;
        lab.components[0] = float(a / 100.0);
        // Inverse of the display formula: 25 gives 153 / 255 = 0.6.
        lab.components[1] = float((b + 128) / 255.0);
        lab.components[2] = float((c + 128) / 255.0);
        lab.components[3] = 1.0f;
        q = lab.GetQColor();
        // A Lab triple without a valid QColor is dropped, and the return below leaves the other
        // views on the former colour.
        if (q.isValid())
            m_current = lab;
    } else {
        q = QColor::fromHsl(std::clamp(a, 0, 359), std::clamp(b, 0, 255), std::clamp(c, 0, 255));
        m_current = ColorExchange(q);
    }
    if (!q.isValid())
        return;
    refreshWeb();
    refreshPickers();
    refreshLabel();
}

// Short entries count as plain numbers: "ff" is 0x0000FF, blue. An empty field fails to parse and
// keeps the current colour. The text itself is not rewritten here.
void ColorDialog::onEditingFinished() {
    bool ok = false;
    const uint v = m_ui->lineEditHex->text().trimmed().toUInt(&ok, 16);
    if (ok && v <= 0xFFFFFFu)
        m_current = ColorExchange(QColor::fromRgb(QRgb(v | 0xFF000000u)));
    refreshValues();
    refreshPickers();
    refreshLabel();
}

void ColorDialog::onColorSelected(const ColorExchange& color) {
    m_current = color;
    refreshAll();
}

void ColorDialog::onColorLabelDoubleClick(const ColorExchange& color) { onColorSelected(color); }

// Makes the cell that sent the signal the next target of the add button. This relies on sender(),
// so the slot has to be reached through a signal; an unknown sender changes nothing.
void ColorDialog::onActiveCell() {
    const auto it = std::find(m_cells.begin(), m_cells.end(), sender());
    if (it != m_cells.end())
        m_nextCustomCell = int(it - m_cells.begin());
}

// Fills the cells in turn, going from 15 back to 0, which also keeps the index within the sixteen
// cells. The settings are not written until the destructor.
void ColorDialog::on_btAddToCustomColors_clicked(bool) {
    ColorCell* cell = m_cells[size_t(m_nextCustomCell)];
    cell->color = m_current;
    cell->update();
    m_nextCustomCell = (m_nextCustomCell + 1) % 16;
}

// The mode indexes the tables and must be 0 (RGB), 1 (Lab) or 2 (HSL). Switching changes the
// fields' meaning but not the current colour. m_mode is set first because refreshValues reads it.
void ColorDialog::setMode(int mode) {
    m_mode = mode;
    static const char* const labels[3][3] = {{"R", "G", "B"}, {"L", "A", "B"}, {"H", "S", "L"}};
    static const int ranges[3][3][2] = {{{0, 255}, {0, 255}, {0, 255}},
                                        {{0, 100}, {-128, 127}, {-128, 127}},
                                        {{0, 359}, {0, 255}, {0, 255}}};
    QLabel* ls[3] = {m_ui->label_Red, m_ui->label_Green, m_ui->label_Blue};
    QSpinBox* ss[3] = {m_ui->spinBox_Red, m_ui->spinBox_Green, m_ui->spinBox_Blue};
    for (int i = 0; i < 3; ++i) {
        ls[i]->setText(QCoreApplication::translate("ColorDialog", labels[mode][i]));
        // A narrower range clamps the old value and would signal it: going from RGB to Lab, a red
        // of 255 would become 100 and be read as lightness.
        const QSignalBlocker block(ss[i]);
        ss[i]->setRange(ranges[mode][i][0], ranges[mode][i][1]);
    }
    refreshValues();
}

// A switch toggles two buttons, one off and one on; reacting to the "on" alone sets the mode once.
void ColorDialog::setColorModeRGB(bool on) {
    if (on)
        setMode(0);
}
void ColorDialog::setColorModeLAB(bool on) {
    if (on)
        setMode(1);
}
void ColorDialog::setColorModeHSL(bool on) {
    if (on)
        setMode(2);
}

void ColorDialog::done(int result) {
    // The base call hides the dialog, which runs hideEvent, and emits its own finished and
    // accepted or rejected signals before m_selected is set. Deletion on close is deferred to the
    // event loop, so the members remain usable below.
    QDialog::done(result);
    if (result == QDialog::Accepted) {
        m_selected = m_current;
        emit colorSelected(m_selected);
    } else {
        // Cancel leaves transparent as the selection and emits no colour.
        m_selected = ColorExchange(QColor(Qt::transparent));
    }
    // The zero timer activates the popup after control is back in the event loop; with the popup
    // as context, the call is dropped if it has been destroyed by then.
    if (parentWidget())
        if (auto* popup = qobject_cast<PopupDialog*>(parentWidget()->window()))
            QTimer::singleShot(0, popup, &PopupDialog::Activate);
}

void ColorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a non-modal dialog deletes itself and switches the tool cursor off; a modal one stays
    // with its caller. The flag keeps a repeated show from switching off twice.
    if (!isModal()) {
        setAttribute(Qt::WA_DeleteOnClose);
        if (!m_toolCursorHidden && toolCursorSwitch()) {
            toolCursorSwitch()(false);
            m_toolCursorHidden = true;
        }
    }
}

void ColorDialog::hideEvent(QHideEvent* event) {
    removeOverrideCursor();
    restoreToolCursor();
    QDialog::hideEvent(event);
}

// Clearing the flag before the call makes each switch-off matched by at most one switch-on, even
// though both hideEvent and the destructor come here.
void ColorDialog::restoreToolCursor() {
    if (!m_toolCursorHidden)
        return;
    m_toolCursorHidden = false;
    if (toolCursorSwitch())
        toolCursorSwitch()(true);
}

// Override cursors form a stack shared by the application. The flag makes sure that this dialog
// pops only the entry it pushed itself.
void ColorDialog::removeOverrideCursor() {
    if (m_overrideCursorSet) {
        QApplication::restoreOverrideCursor();
        m_overrideCursorSet = false;
    }
}

// Asks the image picker whether a press at this point would yield a colour and sets the cursor
// accordingly; the colour it returns is discarded. Colour wells, the dialog and the navigator keep
// their normal cursor.
void ColorDialog::pickCursorOver(QWidget* widget, const QPoint& globalPos) {
    if (isModal() || !isVisible())
        return;
    if (!isInDialog(widget) || qobject_cast<IColorExchanger*>(widget)) {
        removeOverrideCursor();
        return;
    }
    // Over the image the press would take its colour: the eye dropper shows there.
    Nemro::DataStorage::ColorExchange c;
    if (imagePicker() && imagePicker()(widget, globalPos, c)) {
        if (!m_overrideCursorSet) {
            QApplication::setOverrideCursor(m_eyeDrop);
            m_overrideCursorSet = true;
        }
    } else {
        removeOverrideCursor();
    }
}

// Returns true for objects outside the dialog and the navigator, that is, those whose input is to
// be held back, and false for those two and their descendants. A null object gives true.
bool ColorDialog::isInDialog(QObject* object) const {
    for (QObject* o = object; o; o = o->parent()) {
        if (o == this)
            return false;
        // The navigator names itself "Navigator"; a form may give it another name (the main
        // window's calls it "mainNavigator"), and it stays usable under that name too.
        if (o->objectName() == QLatin1String("Navigator") || qobject_cast<const Nemro::DataView::Navigator*>(o))
            return false;
    }
    return true;
}

// The result is the filter's answer: false lets the press through, true swallows it. Outside the
// dialog every press is swallowed, including other buttons and presses that yield no colour.
bool ColorDialog::onMousePress(QWidget* widget, QMouseEvent* event) {
    if (!isInDialog(widget))
        return false;
    if (event->button() != Qt::LeftButton)
        return true;
    // A widget that can report its own colour is asked first, in its local coordinates; if it has
    // none at that point, the image picker is not tried.
    if (auto* exchanger = qobject_cast<IColorExchanger*>(widget)) {
        const QPoint p = widget->mapFromGlobal(event->globalPos());
        ColorExchange c;
        if (exchanger->GetColor(p.x(), p.y(), c)) {
            m_current = c;
            refreshAll();
        }
        return true;
    }
    ColorExchange c;
    if (imagePicker() && imagePicker()(widget, event->globalPos(), c)) {
        m_current = c;
        refreshAll();
    }
    return true;
}

// Sees the events of the application's objects before they do; true stops an event, false lets it
// continue.
bool ColorDialog::eventFilter(QObject* watched, QEvent* event) {
    // The platform hands input to a top-level's window first, which passes it on to the widget
    // under it; the filter decides there. (Held back at the window, no key or release would ever
    // reach the dialog's own buttons and fields.)
    if (watched && watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::NonClientAreaMouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick: return true;
    case QEvent::MouseMove:
        // The cursor is updated before the move is swallowed, so it follows the pointer over
        // widgets that never see the move.
        if (auto* w = qobject_cast<QWidget*>(watched))
            pickCursorOver(w, static_cast<QMouseEvent*>(event)->globalPos());
        return isInDialog(watched);
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Shortcut: return isInDialog(watched);
    case QEvent::MouseButtonPress:
        if (auto* w = qobject_cast<QWidget*>(watched))
            return onMousePress(w, static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::HoverEnter:
        if (isModal())
            return false;
        // The eye dropper is dropped on entering any widget; a following HoverMove sets it again
        // where a colour can be picked.
        removeOverrideCursor();
        // Only the dialog, the navigator and the colour wells see the pointer come in.
        return isInDialog(watched) && !qobject_cast<IColorExchanger*>(watched);
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
        if (isModal() || (event->type() == QEvent::HoverLeave && !isVisible()))
            return false;
        if (!isInDialog(watched)) {
            removeOverrideCursor();
            return false;
        }
        // Colour wells keep their hover events, so they can still react to the pointer.
        if (qobject_cast<IColorExchanger*>(watched))
            return false;
        // Elsewhere the pointer only picks: the eye dropper shows over the image, and the
        // widgets under it take no hover of their own.
        if (auto* w = qobject_cast<QWidget*>(watched))
            pickCursorOver(w, w->mapToGlobal(static_cast<QHoverEvent*>(event)->pos()));
        return true;
    default: return false;
    }
}

}  // namespace Nemro::GUI
