/*
 * Builds two parameter rows, one for int and one for double, in which a spin box holds the value
 * and a slider shows it as a pixel position. A scale object converts between the two from the
 * value range and the slider's working width, so both setRange and a resize have to refresh it.
 * Each side updates the other with that widget's signals blocked, which stops a rounded pixel
 * position from coming back as a new value. Changes go out through valueChanged and finished edits
 * through finalizedValue; the int row can also send defferedValueChanged through its deferred
 * reporter.
 */
#include "gui/GradientParam.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <cmath>

#include "gui/WidgetHelpers.h"

namespace Nemro::GUI {

namespace {

// The ratio of value units per slider pixel; not finite for a slider one pixel wide.
double ratioOf(double span, int workingWidth) { return (span - 1.0) / (double(workingWidth) - 1.0); }

// Converting a double outside the int range is undefined in C++, so x is clamped first. NaN and
// infinity give 0. The fraction is cut towards zero, which is why callers add 0.5 to round.
int truncToInt(double x) {
    if (!std::isfinite(x))
        return 0;
    return int(std::clamp(x, double(INT_MIN), double(INT_MAX)));
}

// The widgets get row as their parent, so Qt deletes them with it and ui keeps plain pointers. An
// object name the caller has set before is kept.
template <class Ui, class SpinBox>
void setupForm(Ui* ui, QWidget* row, const char* name, QSize size) {
    if (row->objectName().isEmpty())
        row->setObjectName(QString::fromLatin1(name));
    row->resize(size);
    ui->verticalLayout = new QVBoxLayout(row);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setSpacing(3);
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    ui->horizontalLayout = new QHBoxLayout();
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->horizontalLayout->setSpacing(0);
    ui->horizontalLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    const QMargins m = ui->horizontalLayout->contentsMargins();
    // Left and right are set here, while top and bottom keep what the layout reported.
    ui->horizontalLayout->setContentsMargins(2, m.top(), 0, m.bottom());
    ui->label = new QLabel(row);
    ui->label->setObjectName(QStringLiteral("label"));
    ui->label->setText(QStringLiteral("TextLabel"));
    ui->spinBox = new SpinBox(row);
    ui->spinBox->setObjectName(QStringLiteral("spinBox"));
    ui->spinBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    ui->horizontalLayout->addWidget(ui->label);
    ui->horizontalLayout->addWidget(ui->spinBox);
    ui->verticalLayout->addLayout(ui->horizontalLayout);
    ui->slider = new GeneralSlider(row);
    ui->slider->setObjectName(QStringLiteral("slider"));
    ui->slider->setFocusPolicy(Qt::WheelFocus);
    ui->slider->setOrientation(Qt::Horizontal);
    ui->verticalLayout->addWidget(ui->slider);
}

}  // namespace

void Ui_ParamClass::setupUi(QWidget* row) {
    setupForm<Ui_ParamClass, TrueSpinBox>(this, row, "ParamClass", QSize(260, 43));
    slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Ui_ParamDblClass::setupUi(QWidget* row) {
    setupForm<Ui_ParamDblClass, TrueSpinBoxDbl>(this, row, "ParamDblClass", QSize(240, 43));
    spinBox->setSingleStep(0.01);
}

// ---- Param ----

int Param::DrawingScaleBase::toSliderValue(int value) const {
    // With a range of 0 to 200 and 101 pixels the ratio is 200 / 100 = 2, so 51 gives 25.5 + 0.5
    // and lands on pixel 26. fromSliderValue(26) returns 52: the trip is not exact, so the value
    // has to be kept in the spin box.
    const double ratio = ratioOf(span, workingWidth);
    if (!(std::isfinite(ratio)) || ratio == 0.0)
        return 0;  // one pixel of travel or an empty range: everything sits at the start
    return truncToInt((double(value) - minimum) / ratio + 0.5);
}

int Param::DrawingScaleBase::fromSliderValue(int position) const {
    const double ratio = ratioOf(span, workingWidth);
    // A zero ratio needs no case here, because nothing is divided by it and each position yields
    // minimum. The sum below is formed in double and clamped, so adding minimum cannot overflow an
    // int.
    if (!std::isfinite(ratio))
        return minimum;
    return int(std::clamp(double(truncToInt(position * ratio + 0.5)) + minimum, double(INT_MIN), double(INT_MAX)));
}

Param::Param(QWidget* parent) : QWidget(parent), m_ui(new Ui_ParamClass), m_scale(new DrawingScaleBase) {
    m_ui->setupUi(this);
    // Without keyboard tracking valueChanged comes when a typed number is committed, not at each
    // key.
    m_ui->spinBox->setKeyboardTracking(false);
    connect(m_ui->spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &Param::OnSpinBoxChanged);
    connect(m_ui->spinBox, &TrueSpinBox::ButtonReleased, this, &Param::finalizedValue);
    connect(m_ui->spinBox, &QSpinBox::editingFinished, this, &Param::OnSpinBoxEditingFinished);
    connect(m_ui->slider, &QSlider::valueChanged, this, &Param::OnSliderChanged);
    connect(m_ui->slider, &GeneralSlider::finalizedValue, this, &Param::OnSliderFinalized, Qt::DirectConnection);
    // Queued, so OnResized reads the slider's width after the resize handling has returned.
    connect(this, &Param::resized, this, &Param::OnResized, Qt::QueuedConnection);
}

Param::~Param() {
    // The child widgets are deleted later, by the QWidget destructor. Their links to this row go
    // first, because the slots behind them use m_ui and m_scale.
    disconnectChildrenFrom(this);
    m_deferred.stop(this);
    delete m_ui;
    delete m_scale;
}

void Param::setValue(int value) { m_ui->spinBox->setValue(value); }
int Param::value() const { return m_ui->spinBox->value(); }
int Param::maximum() const { return m_ui->spinBox->maximum(); }
void Param::setText(const QString& text) { m_ui->label->setText(text); }
void Param::set2Colors(const QColor& from, const QColor& to) { m_ui->slider->set2Colors(from, to); }
void Param::setColors(const QColor* colors, int count) { m_ui->slider->setColors(colors, count); }

void Param::setRange(int min, int max) {
    if (max < min)
        max = min;
    // Both ends count, so -100 to 100 spans 201. The difference is formed in 64 bits and capped at
    // INT_MAX.
    auto* scale = new DrawingScaleBase(m_ui->slider->WorkingWidth(),
                                       int(std::min<long long>((long long)max - min + 1, INT_MAX)), min);
    delete m_scale;
    m_scale = scale;
    // Comes after the scale swap: a narrower range can change the box's value, and
    // OnSpinBoxChanged then converts it with m_scale.
    m_ui->spinBox->setRange(min, max);
}

void Param::OnSliderChanged(int position) {
    {
        // Blocking the box keeps OnSpinBoxChanged out of the slider's own move. The signal below
        // reads the box, so it carries the value after the box's limits.
        const QSignalBlocker block(m_ui->spinBox);
        m_ui->spinBox->setValue(m_scale->fromSliderValue(position));
    }
    if (m_ui->slider->isPressed() && m_useDeferred)
        m_deferred.dragged(this);
    emit valueChanged(m_ui->spinBox->value());
}

void Param::OnSpinBoxChanged(int value) {
    const int s = m_scale->toSliderValue(value);
    // The comparison is in pixels: a new value that falls on the same pixel returns here without
    // valueChanged, and finalizedValue carries it when editing ends.
    if (s == m_ui->slider->value())
        return;
    {
        const QSignalBlocker block(m_ui->slider);
        m_ui->slider->setValue(s);
    }
    // While the slider is held, OnSliderChanged does the reporting.
    if (m_ui->slider->isPressed())
        return;
    emit valueChanged(value);
    if (m_useDeferred)
        m_deferred.typed(value, [this](int v) { emit defferedValueChanged(v); });
}

void Param::OnSliderFinalized(int) { emit finalizedValue(m_ui->spinBox->value()); }

void Param::OnSpinBoxEditingFinished() {
    const int v = m_ui->spinBox->value();
    if (m_useDeferred)
        m_deferred.committed(this, v, [this](int d) { emit defferedValueChanged(d); });
    emit finalizedValue(v);
}

void Param::timerEvent(QTimerEvent* event) {
    m_deferred.timer(event, [this] { return m_ui->spinBox->value(); }, [this](int v) { emit defferedValueChanged(v); });
}

void Param::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized();
}

void Param::OnResized() {
    m_scale->workingWidth = m_ui->slider->WorkingWidth();
    // With the slider blocked, a new width moves the handle but not the value. Otherwise
    // OnSliderChanged would write the rounded value of the new pixel into the box.
    const QSignalBlocker block(m_ui->slider);
    // One position per pixel, 0 to width - 1; a width of 0 gives the range 0 to 0.
    m_ui->slider->setRange(0, std::max(0, m_scale->workingWidth - 1));
    m_ui->slider->setValue(m_scale->toSliderValue(m_ui->spinBox->value()));
}

// ---- ParamDbl ----

int ParamDbl::DrawingScaleBase::toSliderValue(double value) const {
    const double ratio = ratioOf(span, workingWidth);
    if (!std::isfinite(ratio) || ratio == 0.0)
        return 0;
    return truncToInt((value - minimum) / ratio + 0.5);
}

double ParamDbl::DrawingScaleBase::fromSliderValue(int position) const {
    const double ratio = ratioOf(span, workingWidth);
    if (!std::isfinite(ratio))
        return minimum;
    // No rounding here, unlike the int scale; the spin box rounds to its decimals. For 0 to 1 over
    // 101 pixels the ratio is 0.01, and position 25 gives 0.25.
    return position * ratio + minimum;
}

ParamDbl::ParamDbl(QWidget* parent) : QWidget(parent), m_ui(new Ui_ParamDblClass), m_scale(new DrawingScaleBase) {
    m_ui->setupUi(this);
    m_ui->spinBox->setKeyboardTracking(false);
    connect(m_ui->spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &ParamDbl::OnSpinBoxChanged);
    connect(m_ui->spinBox, &TrueSpinBoxDbl::ButtonReleased, this, &ParamDbl::finalizedValue);
    connect(m_ui->spinBox, &QDoubleSpinBox::editingFinished, this, &ParamDbl::OnSpinBoxEditingFinished);
    connect(m_ui->slider, &QSlider::valueChanged, this, &ParamDbl::OnSliderChanged);
    // Queued, unlike in Param: finalizedValue goes out from the event loop and carries what the
    // box holds at that moment.
    connect(m_ui->slider, &GeneralSlider::finalizedValue, this, &ParamDbl::OnSliderFinalized, Qt::QueuedConnection);
    connect(this, &ParamDbl::resized, this, &ParamDbl::OnResized, Qt::QueuedConnection);
}

ParamDbl::~ParamDbl() {
    disconnectChildrenFrom(this);
    delete m_ui;
    delete m_scale;
}

void ParamDbl::setValue(double value) { m_ui->spinBox->setValue(value); }
double ParamDbl::value() const { return m_ui->spinBox->value(); }
void ParamDbl::setText(const QString& text) { m_ui->label->setText(text); }

void ParamDbl::setPrecision(int decimals) {
    decimals = std::clamp(decimals, 0, 16);
    m_ui->spinBox->setDecimals(decimals);
    // One unit of the last shown digit: 3 decimals give a step of 0.001, 0 decimals a step of 1.
    m_ui->spinBox->setSingleStep(std::pow(10.0, -decimals));
}

void ParamDbl::setRange(double min, double max) {
    // Written as a negation so that a NaN bound takes this branch too.
    if (!(max >= min))
        max = min;
    // The added 1.0 cancels the 1 that ratioOf subtracts, so the ratio is (max - min) / (width -
    // 1) and the last pixel stands for max.
    auto* scale = new DrawingScaleBase(m_ui->slider->WorkingWidth(), max - min + 1.0, min);
    delete m_scale;
    m_scale = scale;
    m_ui->spinBox->setRange(min, max);
}

void ParamDbl::OnSliderChanged(int position) {
    {
        const QSignalBlocker block(m_ui->spinBox);
        m_ui->spinBox->setValue(m_scale->fromSliderValue(position));
    }
    emit valueChanged(m_ui->spinBox->value());
}

void ParamDbl::OnSpinBoxChanged(double value) {
    const int s = m_scale->toSliderValue(value);
    if (s == m_ui->slider->value())
        return;
    {
        const QSignalBlocker block(m_ui->slider);
        m_ui->slider->setValue(s);
    }
    if (m_ui->slider->isPressed())
        return;
    emit valueChanged(value);
}

void ParamDbl::OnSliderFinalized(int) { emit finalizedValue(m_ui->spinBox->value()); }

void ParamDbl::OnSpinBoxEditingFinished() { emit finalizedValue(m_ui->spinBox->value()); }

void ParamDbl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized();
}

void ParamDbl::OnResized() {
    m_scale->workingWidth = m_ui->slider->WorkingWidth();
    // Keeps the digits of the value: 0.254 stays in the box although its pixel may stand for 0.25.
    const QSignalBlocker block(m_ui->slider);
    m_ui->slider->setRange(0, std::max(0, m_scale->workingWidth - 1));
    m_ui->slider->setValue(m_scale->toSliderValue(m_ui->spinBox->value()));
}

}  // namespace Nemro::GUI
