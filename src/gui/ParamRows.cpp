/*
 * Builds parameter rows in which a label and a spin box sit over a slider, and keeps box and
 * slider in step. Two rows link them through their signals, the double one by way of a linear
 * double scale on the slider; the third uses a curve that gives small values more travel. The rows
 * separate a live report, sliderChanged, from a committed one, valueChanged. A commit comes when
 * editing ends, the slider is released or changes have paused, and it is skipped for a value equal
 * to m_lastCommitted.
 */
#include "gui/ParamRows.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "gui/StyleSeam.h"
#include "gui/WidgetHelpers.h"

namespace Nemro::GUI {

// Halves go up: 2.5 gives 3 and -2.5 gives -2. Results beyond the int range stop at its ends.
int roundHalfUp(double x) {
    const double r = std::floor(x + 0.5);
    // The negated test is also true for NaN, which therefore gives INT_MIN.
    if (!(r >= double(INT_MIN)))
        return INT_MIN;
    if (r > double(INT_MAX))
        return INT_MAX;
    return int(r);
}

SkinnedSlider::SkinnedSlider(QWidget* parent) : QSlider(parent) {}

SkinnedSlider::SkinnedSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

// Linear map from position to double scale: on 0 to 100 with a scale of 0 to 1, position 25 is
// 0.25. If either range has no width the position comes back unchanged, which also keeps the
// division away from zero.
double SkinnedSlider::convertIntToDouble(int i) const {
    if (maximum() == minimum() || doubleMinimum == doubleMaximum)
        return double(i);
    return doubleMinimum + double(i - minimum()) * (doubleMaximum - doubleMinimum) / double(maximum() - minimum());
}

// Inverse of convertIntToDouble, rounded to a whole position: 0.256 on a 0 to 1 scale over 0 to
// 100 gives 25.6 and so 26. Values outside the scale are not limited here; QSlider does that when
// it is set.
int SkinnedSlider::convertDoubleToInt(double d) const {
    if (maximum() != minimum() && doubleMaximum != doubleMinimum)
        return minimum() + roundHalfUp((d - doubleMinimum) * double(maximum() - minimum()) / (doubleMaximum - doubleMinimum));
    return roundHalfUp(d);
}

void SkinnedSlider::setValue(int value) {
    if (value != this->value())
        QSlider::setValue(value);
}

void SkinnedSlider::setDoubleValue(double value) {
    // Without a double scale there is nothing to convert with, so the call does nothing.
    if (!hasDoubleScale())
        return;
    const int v = convertDoubleToInt(value);
    if (v != this->value())
        QSlider::setValue(v);
}

// Qt calls this before it emits valueChanged, so valueDoubleChanged reaches its listeners first.
// Range changes are left out; if one moves the value, a value change follows by itself.
void SkinnedSlider::sliderChange(QAbstractSlider::SliderChange change) {
    QSlider::sliderChange(change);
    if (change != QAbstractSlider::SliderRangeChange)
        emit valueDoubleChanged(hasDoubleScale() ? convertIntToDouble(value()) : 0.0);
}

namespace {

// After a drag the spin box takes the focus so that the user can type a value at once.
void handFocusToSpinBox(QWidget* row, QAbstractSpinBox* box, QWidget* slider) {
    if (!row->underMouse() || box->hasFocus())
        return;
    // A change that arrives while the pointer is elsewhere leaves the focus where it is.
    if (!slider->rect().contains(slider->mapFromGlobal(QCursor::pos())))
        return;
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

}  // namespace

}  // namespace Nemro::GUI

using Nemro::GUI::roundHalfUp;

NemroSlider::NemroSlider(QWidget* parent) : SkinnedSlider(parent) { init(); }

NemroSlider::NemroSlider(Qt::Orientation orientation, QWidget* parent) : SkinnedSlider(orientation, parent) { init(); }

void NemroSlider::init() {
    setSingleStep(1);
    setPageStep(1);
    QStyle* style = QApplication::style();
    // Polishing comes before measuring, so that the style has prepared the slider when its metrics
    // are read. Both are stored once and used by the size hints.
    style->polish(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    m_sliderLength = style->pixelMetric(QStyle::PM_SliderLength, &option, this);
    m_sliderThickness = style->pixelMetric(QStyle::PM_SliderThickness, &option, this);
    // Single-shot and restarted by each wheel event, so a run of wheel steps ends in one
    // calculateNowSignal, 500 ms after the last.
    m_wheelTimer.setSingleShot(true);
    m_wheelTimer.setInterval(500);
    connect(&m_wheelTimer, &QTimer::timeout, this, &NemroSlider::calculateNowSignal);
}

QSize NemroSlider::sizeHint() const {
    if (Nemro::GUI::usingNemroStyle())
        return QSlider::sizeHint();
    return orientation() == Qt::Horizontal ? QSize(100, m_sliderThickness) : QSize(m_sliderThickness, 100);
}

QSize NemroSlider::minimumSizeHint() const {
    if (Nemro::GUI::usingNemroStyle())
        return QSlider::minimumSizeHint();
    QSize s = sizeHint();
    // Three handle lengths leave the handle room to travel: a handle of 11 pixels gives a minimum
    // of 33.
    if (orientation() == Qt::Horizontal)
        s.setWidth(3 * m_sliderLength);
    else
        s.setHeight(3 * m_sliderLength);
    return s;
}

void NemroSlider::mouseReleaseEvent(QMouseEvent* event) {
    // The base class runs first, so listeners to calculateNowSignal find the value as the release
    // left it.
    QSlider::mouseReleaseEvent(event);
    emit calculateNowSignal();
}

void NemroSlider::wheelEvent(QWheelEvent* event) {
    QSlider::wheelEvent(event);
    m_wheelTimer.start();
}

namespace {

// A parameter row's layout: the label and the spin box side by side over the slider, the label
// the box's buddy; `bottom` is the row's bottom margin. Made in the order label, box, slider.
template <class Box, class Slider>
void layOutParamRow(QFrame* row, const QString& name, int bottom, QVBoxLayout*& vboxLayout, QHBoxLayout*& hboxLayout,
                    QLabel*& label, Box*& box, Slider*& slider, QSizePolicy::Policy sliderWidth) {
    if (row->objectName().isEmpty())
        row->setObjectName(name);
    row->resize(248, 43);
    vboxLayout = new QVBoxLayout(row);
    vboxLayout->setSpacing(3);
    vboxLayout->setContentsMargins(0, 0, 0, bottom);
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    // Made without a parent; addLayout below hands it to vboxLayout.
    hboxLayout = new QHBoxLayout();
    hboxLayout->setSpacing(4);
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    label = new QLabel(row);
    label->setObjectName(QStringLiteral("label"));
    label->setText(QStringLiteral("TextLabel"));
    hboxLayout->addWidget(label);
    box = new Box(row);
    box->setObjectName(QStringLiteral("ParamBox"));
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    hboxLayout->addWidget(box);
    vboxLayout->addLayout(hboxLayout);
    slider = new Slider(row);
    slider->setObjectName(QStringLiteral("ParamSlider"));
    slider->setOrientation(Qt::Horizontal);
    // The slider takes no keyboard focus, so typing and arrow keys belong to the box.
    slider->setFocusPolicy(Qt::NoFocus);
    slider->setSizePolicy(sliderWidth, QSizePolicy::Fixed);
    vboxLayout->addWidget(slider);
    label->setBuddy(box);
}

}  // namespace

template <class SpinBox>
void ParamRowForm<SpinBox>::setupUi(QFrame* row, const char* name) {
    layOutParamRow(row, QString::fromLatin1(name), 0, vboxLayout, hboxLayout, label, ParamBox, ParamSlider,
                   QSizePolicy::Expanding);
}

// setupUi is a template member defined in this source file, so it has to be instantiated here for
// the two box types to link from other files.
template struct ParamRowForm<QSpinBox>;
template struct ParamRowForm<QDoubleSpinBox>;

// ---- NemroParam ----

NemroParam::NemroParam(QWidget* parent) : QFrame(parent), m_ui(new ParamRowForm<QSpinBox>) {
    m_ui->setupUi(this, "NemroParamClass");
    m_step = m_ui->ParamSlider->singleStep();
    m_lastCommitted = m_ui->ParamSlider->value();
    QSpinBox* box = m_ui->ParamBox;
    NemroSlider* slider = m_ui->ParamSlider;
    // Box and slider set each other. The echo ends because neither reports a value it already
    // holds.
    connect(box, QOverload<int>::of(&QSpinBox::valueChanged), slider, &NemroSlider::setValue);
    connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
    connect(box, &QSpinBox::editingFinished, this, &NemroParam::ParamBoxEndEditing, Qt::DirectConnection);
    connect(slider, &NemroSlider::calculateNowSignal, this, &NemroParam::ParamBoxEndEditing);
    // Connected after the slot that sets the box. Qt runs slots in connection order, so the box
    // already shows the new value when sliderChanged goes out.
    connect(slider, &QSlider::valueChanged, this, &NemroParam::sliderValueChanged);
}

NemroParam::~NemroParam() {
    // The widgets live until the QFrame base is destroyed, when m_ui is already gone, so their
    // links to this row are dropped first.
    Nemro::GUI::disconnectChildrenFrom(this);
    delete m_ui;
}

void NemroParam::setText(const QString& text) { m_ui->label->setText(text); }
QString NemroParam::getText() const { return m_ui->label->text(); }
int NemroParam::intValue() const { return m_ui->ParamSlider->value(); }

double NemroParam::doubleValue() const {
    const NemroSlider* s = m_ui->ParamSlider;
    return s->hasDoubleScale() ? s->convertIntToDouble(s->value()) : 0.0;
}

// Sets a value from code: limited to the slider's range, written to box and slider with their
// signals blocked, then reported once through sliderChanged. valueChanged is not sent, and as
// m_lastCommitted takes the value, a later end of editing with the same value stays silent too.
void NemroParam::setIntValue(int value) {
    NemroSlider* slider = m_ui->ParamSlider;
    const int v = std::clamp(value, slider->minimum(), slider->maximum());
    {
        const QSignalBlocker block(m_ui->ParamBox);
        m_ui->ParamBox->setValue(v);
    }
    // If the slider is already there, nothing is reported and m_lastCommitted stays as it was.
    if (slider->value() == v)
        return;
    {
        const QSignalBlocker block(slider);
        slider->setValue(v);
    }
    m_lastCommitted = v;
    if (!signalsBlocked())
        emit sliderChanged(v);
}

void NemroParam::setDoubleValue(double value) { setIntValue(m_ui->ParamSlider->convertDoubleToInt(value)); }

void NemroParam::setSteps(int step) {
    // Also the grid to which ParamBoxEndEditing rounds.
    m_step = step;
    m_ui->ParamBox->setSingleStep(step);
    m_ui->ParamSlider->setSingleStep(step);
}

void NemroParam::setIntRange(int min, int max) {
    NemroSlider* slider = m_ui->ParamSlider;
    // Taken before the ranges change, because box and slider clamp one after the other and pass
    // the results on through their connections. std::max keeps the bounds in order when max is
    // below min.
    const int kept = std::clamp(slider->value(), min, std::max(min, max));
    m_ui->ParamBox->setRange(min, max);
    slider->setRange(min, max);
    setIntValue(kept);
    // One below the range, so no value in it matches and the next end of editing is reported.
    m_lastCommitted = slider->minimum() - 1;
}

void NemroParam::setRange(int min, int max, double dmin, double dmax) {
    setIntRange(min, max);
    // Two zeros mean that no double scale is given; an earlier one stays in place.
    if (dmin == 0.0 && dmax == 0.0)
        return;
    m_ui->ParamSlider->doubleMinimum = dmin;
    m_ui->ParamSlider->doubleMaximum = dmax;
    m_lastCommitted = m_ui->ParamSlider->minimum() - 1;
}

void NemroParam::sliderValueChanged(int value) {
    if (!isEnabled() || signalsBlocked())
        return;
    emit sliderChanged(value);
    Nemro::GUI::handFocusToSpinBox(this, m_ui->ParamBox, m_ui->ParamSlider);
}

// Commits the box's value when editing ends, the mouse is released or the wheel has paused. These
// can follow each other for one change, and the first test lets just one of them through.
void NemroParam::ParamBoxEndEditing() {
    int v = m_ui->ParamBox->value();
    if (v == m_lastCommitted)
        return;
    // Rounds to a multiple of the step, counted from 0 and not from the minimum: with step 5, 13
    // becomes 15 and 12 becomes 10. A step of 0 or less skips this.
    if (m_step > 0)
        v = m_step * roundHalfUp(double(float(v) / float(m_step)));
    m_lastCommitted = v;
    m_ui->ParamSlider->setValue(v);
    if (signalsBlocked())
        m_ui->ParamBox->setValue(v);
    calculateNowSignal();
}

void NemroParam::calculateNowSignal() {
    if (!isEnabled() || signalsBlocked())
        return;
    const int position = m_ui->ParamSlider->value();
    // One commit sends all three overloads: the value on the double scale, then the slider
    // position as a number and as text.
    emit valueChanged(doubleValue());
    emit valueChanged(position);
    emit valueChanged(QString::number(position));
}

// ---- NemroParamDouble ----

NemroParamDouble::NemroParamDouble(QWidget* parent) : QFrame(parent), m_ui(new ParamRowForm<QDoubleSpinBox>) {
    m_ui->setupUi(this, "NemroParamDoubleClass");
    m_step = m_ui->ParamSlider->singleStep();
    m_lastCommitted = m_ui->ParamSlider->value();
    QDoubleSpinBox* box = m_ui->ParamBox;
    NemroSlider* slider = m_ui->ParamSlider;
    // The slider starts with the box's own bounds, since setDoubleValue ignores values while there
    // is no double scale.
    slider->doubleMinimum = box->minimum();
    slider->doubleMaximum = box->maximum();
    connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), slider, &NemroSlider::setDoubleValue);
    // The spin box follows the slider only where the value differs as shown, so that the text a
    // user is typing is not rewritten under the cursor by its own echo.
    connect(slider, &NemroSlider::valueDoubleChanged, box, [box](double value) {
        if (box->textFromValue(value) != box->textFromValue(box->value()))
            box->setValue(value);
    });
    connect(box, &QDoubleSpinBox::editingFinished, this, &NemroParamDouble::ParamBoxEndEditing, Qt::DirectConnection);
    connect(slider, &NemroSlider::calculateNowSignal, this, &NemroParamDouble::ParamBoxEndEditing);
    connect(slider, &QSlider::valueChanged, this, &NemroParamDouble::sliderValueChanged);
}

NemroParamDouble::~NemroParamDouble() {
    Nemro::GUI::disconnectChildrenFrom(this);
    delete m_ui;
}

void NemroParamDouble::setText(const QString& text) { m_ui->label->setText(text); }
QString NemroParamDouble::getText() const { return m_ui->label->text(); }
int NemroParamDouble::intValue() const { return m_ui->ParamSlider->value(); }

double NemroParamDouble::doubleValue() const {
    const NemroSlider* s = m_ui->ParamSlider;
    return s->hasDoubleScale() ? s->convertIntToDouble(s->value()) : 0.0;
}

void NemroParamDouble::setIntValue(int value) {
    NemroSlider* slider = m_ui->ParamSlider;
    const int v = std::clamp(value, slider->minimum(), slider->maximum());
    const bool moved = slider->value() != v;
    // The slider is set before the box, because doubleValue reads the slider. The box is rewritten
    // even when the slider did not move, so a typed value between two positions turns into the
    // value of the position.
    if (moved) {
        const QSignalBlocker block(slider);
        slider->setValue(v);
    }
    {
        const QSignalBlocker block(m_ui->ParamBox);
        m_ui->ParamBox->setValue(doubleValue());
    }
    if (!moved)
        return;
    m_lastCommitted = v;
    if (!signalsBlocked())
        emit sliderChanged(v);
}

void NemroParamDouble::setDoubleValue(double value) { setIntValue(m_ui->ParamSlider->convertDoubleToInt(value)); }

void NemroParamDouble::setSteps(int step) {
    m_step = step;
    m_ui->ParamSlider->setSingleStep(step);
    updateSpinStep();
}

// Makes one box step equal to m_step slider positions: box 0 to 1, slider 0 to 100 and step 5 give
// 1 * 5 / 100 = 0.05. Steps below 1 count as 1. The width is formed in double, where it cannot
// overflow.
void NemroParamDouble::updateSpinStep() {
    const NemroSlider* slider = m_ui->ParamSlider;
    const double width = double(slider->maximum()) - double(slider->minimum());
    if (width <= 0.0)
        return;  // an empty slider range leaves the spin box step as it is
    QDoubleSpinBox* box = m_ui->ParamBox;
    box->setSingleStep((box->maximum() - box->minimum()) * double(std::max(m_step, 1)) / width);
}

// Keeps the slider position, not the shown value: position 50 on 0 to 100 with a scale of 0 to 1
// is 0.5, and after a change to 0 to 200 it reads 0.25.
void NemroParamDouble::setIntRange(int min, int max) {
    NemroSlider* slider = m_ui->ParamSlider;
    const int kept = std::clamp(slider->value(), min, std::max(min, max));
    slider->setRange(min, max);
    setIntValue(kept);
    updateSpinStep();
    m_lastCommitted = slider->minimum() - 1;
}

void NemroParamDouble::setDoubleRange(double dmin, double dmax, int decimals) {
    QDoubleSpinBox* box = m_ui->ParamBox;
    // Decimals come before the range because QDoubleSpinBox rounds its bounds to them; with 2
    // decimals a bound of 0.001 would become 0.
    if (decimals > 0)
        box->setDecimals(decimals);
    box->setRange(dmin, dmax);
    m_ui->ParamSlider->doubleMinimum = dmin;
    m_ui->ParamSlider->doubleMaximum = dmax;
    updateSpinStep();
    m_lastCommitted = m_ui->ParamSlider->minimum() - 1;
}

void NemroParamDouble::sliderValueChanged(int value) {
    if (!isEnabled() || signalsBlocked())
        return;
    emit sliderChanged(value);
    Nemro::GUI::handFocusToSpinBox(this, m_ui->ParamBox, m_ui->ParamSlider);
}

void NemroParamDouble::ParamBoxEndEditing() {
    // Compares and rounds in slider positions. On 0 to 100 with a scale of 0 to 1 and step 5, a
    // typed 0.13 is position 13 and rounds to 15, and the slider sends 0.15 back to the box.
    int v = m_ui->ParamSlider->convertDoubleToInt(m_ui->ParamBox->value());
    if (v == m_lastCommitted)
        return;
    if (m_step > 0)
        v = m_step * roundHalfUp(double(float(v) / float(m_step)));
    m_lastCommitted = v;
    m_ui->ParamSlider->setValue(v);
    if (signalsBlocked())
        m_ui->ParamBox->setValue(doubleValue());
    calculateNowSignal();
}

void NemroParamDouble::calculateNowSignal() {
    if (!isEnabled() || signalsBlocked())
        return;
    const double d = doubleValue();
    // Here the position goes first, and the text carries the double value.
    emit valueChanged(m_ui->ParamSlider->value());
    emit valueChanged(d);
    emit valueChanged(QString::number(d));
}

// ---- PowerParam ----

void PowerParamForm::setupUi(QFrame* row) {
    layOutParamRow(row, QStringLiteral("PowerParamClass"), 1, vboxLayout, hboxLayout, label, ParamBox, ParamSlider,
                   QSizePolicy::Preferred);
}

PowerParam::PowerParam(QWidget* parent) : QFrame(parent), m_ui(new PowerParamForm) {
    m_ui->setupUi(this);
    QSpinBox* box = m_ui->ParamBox;
    QSlider* slider = m_ui->ParamSlider;
    m_sliderMaximum = int(std::min<long long>((long long)box->maximum() - box->minimum(), INT_MAX));
    // Slider and box are brought in step before the connections exist, so building the row runs
    // none of its slots.
    slider->setRange(0, m_sliderMaximum);
    slider->setValue(sboxToSlider(box->value()));
    m_lastCommitted = box->value();
    m_repeatTimer.setSingleShot(true);
    // restartRepeat ignores intervals up to 100, so the repeat is off until setRepeatTime asks for
    // more.
    m_repeatTimer.setInterval(0);
    connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &PowerParam::sboxChanged);
    connect(slider, &QSlider::valueChanged, this, &PowerParam::lineChanged);
    connect(box, &QSpinBox::editingFinished, this, &PowerParam::ParamBoxEndEditing);
    connect(slider, &QSlider::sliderReleased, this, &PowerParam::ParamBoxEndEditing);
    connect(&m_repeatTimer, &QTimer::timeout, this, &PowerParam::ParamBoxEndEditing);
}

PowerParam::~PowerParam() {
    Nemro::GUI::disconnectChildrenFrom(this);
    m_repeatTimer.stop();
    delete m_ui;
}

void PowerParam::setText(const QString& text) { m_ui->label->setText(text); }
QString PowerParam::getText() const { return m_ui->label->text(); }
int PowerParam::intValue() const { return m_ui->ParamBox->value(); }

void PowerParam::getRange(int& min, int& max, int& threshold) const {
    min = m_ui->ParamBox->minimum();
    max = m_ui->ParamBox->maximum();
    // m_threshold is a distance from the minimum. On a linear scale it is 0, so the minimum comes
    // back as the threshold.
    threshold = min + m_threshold;
}

void PowerParam::setRepeatTime(int ms) { m_repeatTimer.setInterval(ms); }

bool PowerParam::live() const { return isEnabled() && !signalsBlocked(); }

void PowerParam::restartRepeat() {
    // Each change starts the single shot anew, so the commit comes once changes have paused for
    // the interval.
    if (m_repeatTimer.interval() > 100)
        m_repeatTimer.start();
}

void PowerParam::setRange(int min, int max, int threshold) {
    if (max < min)
        max = min;
    QSpinBox* box = m_ui->ParamBox;
    const int previous = box->value();
    const int kept = std::clamp(previous, min, max);
    // 64-bit: a threshold far outside the range must not overflow the tests below.
    const long long t = (long long)threshold - min;
    // The scale is linear unless the threshold lies at least 11 above the minimum, more than that
    // distance plus 10 remains above it, and 20 positions per unit fit an int. 0 to 1000 with
    // threshold 50 passes (60 against 950) and gets 20 * 50 = 1000 positions; 0 to 100 with
    // threshold 50 stays linear (60 against 50).
    if (t < 11 || t + 10 >= (long long)max - threshold || 20 * t > INT_MAX) {
        m_threshold = 0;
        m_sliderMaximum = int(std::min<long long>((long long)max - min, INT_MAX));
    } else {
        m_threshold = int(t);
        m_sliderMaximum = 20 * m_threshold;
    }
    {
        const QSignalBlocker block(box);
        box->setRange(min, max);
    }
    {
        const QSignalBlocker block(m_ui->ParamSlider);
        m_ui->ParamSlider->setRange(0, m_sliderMaximum);
    }
    // The old value did not fit the new range. No signal is sent here, but m_lastCommitted moves
    // outside the range so that the next end of editing reports the value.
    if (kept != previous) {
        const QSignalBlocker block(box);
        box->setValue(kept);
        m_lastCommitted = min - 1;
    }
    const QSignalBlocker block(m_ui->ParamSlider);
    // Has to come last, because sboxToSlider reads the new threshold and the box's new range.
    m_ui->ParamSlider->setValue(sboxToSlider(kept));
}

// The first half of the slider, 10 * T positions, covers the first T units above the minimum at 10
// positions each. After that each segment doubles the distance reached and takes half the
// positions of the one before. A T below 1 means one position per unit.
int PowerParam::sboxToSlider(int value) const {
    // 64-bit: the range of a box from INT_MIN to INT_MAX does not fit an int.
    const int m = m_ui->ParamBox->minimum();
    const long long R = (long long)m_ui->ParamBox->maximum() - m;
    const int T = m_threshold;
    const long long wide = (long long)value - m;
    if (T < 1)
        return int(std::clamp<long long>(wide, 0, INT_MAX));
    const long long d = wide;
    if (d <= T)
        return int(10 * d);
    const float x = float(d);
    float seg = float(T), acc = float(T), edge = float(T);
    // Finds the segment that holds x. With T = 50, a range of 1000 and a distance of 300, edge
    // runs 100, 200, 400 and acc 75, 87.5, 93.75. So x0 is 200, s0 is 87.5 and the result is 10 *
    // (87.5 + 100 * 6.25 / 200) = 906.25, position 906.
    while (x > edge) {
        seg /= 2.0f;
        acc += seg;
        edge *= 2.0f;
    }
    const float s0 = acc - seg;
    const float x0 = edge / 2.0f;
    // The last segment is cut at the range's end and stretched to 2 * T, so the maximum lands on
    // position 20 * T. With T = 50 and a range of 1000 it runs from 800 to 1000 and ends at
    // position 1000.
    const bool last = edge >= float(R);
    const float sEnd = last ? 2.0f * float(T) : acc;
    const float dEnd = last ? float(R) : edge;
    const float r = 10.0f * (s0 + (x - x0) * (sEnd - s0) / (dEnd - x0));
    return roundHalfUp(double(r));
}

int PowerParam::sliderToSbox(int position) const {
    const int m = m_ui->ParamBox->minimum();
    const long long R = (long long)m_ui->ParamBox->maximum() - m;
    const int T = m_threshold;
    if (T <= 0)
        return int(std::min<long long>((long long)m + position, m_ui->ParamBox->maximum()));
    // Adding 5 before the division rounds to the nearest unit: with T = 50, position 137 gives 14.
    if (position <= 10 * T)
        return m + (position + 5) / 10;
    // The end of the slider is the end of the range, also where the float curve below runs out
    // of precision (ranges of more than 2^23 thresholds).
    if (position >= 20 * T)
        return m_ui->ParamBox->maximum();
    const float y = float(position) / 10.0f;
    float seg = float(T), acc = float(T), edge = float(T);
    if (float(R) > edge && y > edge) {
        // The same walk, steered by slider share instead of distance. With T = 50 and a range of
        // 1000, position 906 is y = 90.6, between acc 87.5 and 93.75, so the distance is 200 + 3.1
        // * 200 / 6.25 = 299.2, rounded to 299.
        do {
            seg /= 2.0f;
            acc += seg;
            edge *= 2.0f;
        } while (float(R) > edge && y > acc);
    }
    const float s0 = acc - seg;
    const float x0 = edge / 2.0f;
    const bool last = edge >= float(R);
    const float sEnd = last ? 2.0f * float(T) : acc;
    const float dEnd = last ? float(R) : edge;
    const float r = x0 + (y - s0) * (dEnd - x0) / (sEnd - s0);
    // The float curve may round a little past the range's end.
    return int(std::min<long long>((long long)m + roundHalfUp(double(r)), m_ui->ParamBox->maximum()));
}

void PowerParam::sboxChanged(int value) {
    {
        // Blocked because the way through the slider is not exact: 300 can sit at position 906,
        // which reads back as 299, and lineChanged would put that into the box.
        const QSignalBlocker block(m_ui->ParamSlider);
        m_ui->ParamSlider->setValue(sboxToSlider(value));
    }
    // Box and slider stay in step even while the row is disabled or its signals are blocked; just
    // the timer and the report are held back.
    if (!live())
        return;
    restartRepeat();
    emit sliderChanged(m_ui->ParamBox->value());
}

void PowerParam::lineChanged(int position) {
    {
        // The box is blocked so that sboxChanged does not move the slider under the pointer.
        const QSignalBlocker block(m_ui->ParamBox);
        m_ui->ParamBox->setValue(sliderToSbox(position));
    }
    if (!live())
        return;
    restartRepeat();
    emit sliderChanged(m_ui->ParamBox->value());
    Nemro::GUI::handFocusToSpinBox(this, m_ui->ParamBox, m_ui->ParamSlider);
}

void PowerParam::setValue(int value) {
    QSpinBox* box = m_ui->ParamBox;
    const int v = std::clamp(value, box->minimum(), box->maximum());
    if (box->value() == v)
        return;
    {
        const QSignalBlocker block(box);
        box->setValue(v);
    }
    {
        const QSignalBlocker block(m_ui->ParamSlider);
        m_ui->ParamSlider->setValue(sboxToSlider(v));
    }
    // A value set by code counts as committed, so neither the repeat timer nor a later end of
    // editing sends valueChanged for it.
    m_lastCommitted = v;
    if (!live())
        return;
    restartRepeat();
    emit sliderChanged(box->value());
}

void PowerParam::ParamBoxEndEditing() {
    const int v = m_ui->ParamBox->value();
    if (v == m_lastCommitted)
        return;
    // Recorded before the live test, so a value committed while the row is disabled or blocked is
    // not reported later.
    m_lastCommitted = v;
    if (!live())
        return;
    // This commit covers the waiting repeat, so its timer is dropped.
    m_repeatTimer.stop();
    emit valueChanged(v);
}
