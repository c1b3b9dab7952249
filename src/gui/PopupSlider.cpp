/*
 * Implements an editable combo box whose drop-down is a popup with a slider, in an integer and a
 * floating-point variant. The shared base builds the widgets, opens and closes the popup, and
 * turns wheel, arrow keys and Control-drags over the text into value changes. The variants keep
 * the value in m_value and convert between it, the text and the slider position. Slider positions
 * are coarser than values, so code that sets the slider from a value blocks its signals; otherwise
 * the rounded position would come back and replace the value. Moves of the slider emit
 * valueChanged, while a finished edit or slider action emits finalizedValue.
 */
#include "gui/PopupSlider.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <cmath>

#include "gui/WidgetHelpers.h"

namespace Nemro::GUI {

namespace {

// Wheel steps: delta / 120 for whole notches, else one step in the delta's direction.
int wheelSteps(int delta) {
    // A delta of 240 gives 2 and 30 gives 1. Zero would give -1, so callers must sort it out
    // first.
    if (delta >= 120 || delta <= -120)
        return delta / 120;
    return delta > 0 ? 1 : -1;
}

int wheelDelta(const QWheelEvent* event) {
    const QPoint d = event->angleDelta();
    // A purely horizontal turn counts as well, since some platforms swap the axes while a modifier
    // is held.
    return d.y() != 0 ? d.y() : d.x();
}

// Places the frame just below the field, right-aligned with it, inside the screen.
QPoint popupPosition(QWidget* field, PopupDialog* popup) {
    const QPoint g = field->mapToGlobal(QPoint(field->width() - 1, field->height() - 1));
    // setFixedWidth() also sets the minimum width, so the popup's chosen width counts even when
    // its layout asks for less. With the field's last column at 500 and a width of 200 the popup
    // starts at 302 and ends at 501, unless the screen edge moves it.
    const int w = std::max(popup->sizeHint().width(), popup->minimumWidth());
    return GetPopupRectHint(QPoint(g.x() + 2 - w, g.y() + 1), popup).topLeft();
}

// Whether the typed number `input` lies past the end of the range that further digits can only
// move it away from: above the top for a number without a sign, below the bottom for a
// negative one. The toolkit's validators take such text as intermediate while it has no more
// digits than the range's ends, so a field could show "705" for a range of 0..100.
template <class Number>
bool pastTheRange(const QString& input, const QLocale& locale, Number value, Number bottom, Number top) {
    const QString text = input.trimmed();
    const bool negative = text.startsWith(locale.negativeSign()) || text.startsWith(QLatin1Char('-'));
    return negative ? value < bottom : value > top;
}

// The integer field's validator: text past the range is refused as it is typed, and a number
// short of the range (below a bottom above zero) becomes the nearest end when it is entered.
class RangeIntValidator : public QIntValidator {
public:
    using QIntValidator::QIntValidator;
    State validate(QString& input, int& pos) const override {
        const State state = QIntValidator::validate(input, pos);
        if (state != Intermediate)
            return state;
        // Only intermediate text needs the extra check. For a range of 10..100, "5" stays
        // intermediate because "50" may follow, while "705" becomes invalid. A lone minus sign or
        // empty text does not parse and stays intermediate, so typing can go on.
        bool ok = false;
        const qlonglong value = locale().toLongLong(input, &ok);
        return ok && pastTheRange<qlonglong>(input, locale(), value, bottom(), top()) ? Invalid : state;
    }
    void fixup(QString& input) const override {
        bool ok = false;
        const qlonglong value = locale().toLongLong(input, &ok);
        // In a range of 10..100 an entered "5" becomes "10". Text that is no number is left alone.
        if (ok)
            input = QString::number(std::clamp<qlonglong>(value, bottom(), top()));
    }
};

// The same for the double field.
class RangeDoubleValidator : public QDoubleValidator {
public:
    using QDoubleValidator::QDoubleValidator;
    State validate(QString& input, int& pos) const override {
        const State state = QDoubleValidator::validate(input, pos);
        if (state != Intermediate)
            return state;
        bool ok = false;
        const double value = locale().toDouble(input, &ok);
        // Infinite or NaN results are not compared with the range; they keep the base class's
        // verdict.
        return ok && std::isfinite(value) && pastTheRange(input, locale(), value, bottom(), top()) ? Invalid : state;
    }
    void fixup(QString& input) const override {
        bool ok = false;
        const double value = locale().toDouble(input, &ok);
        // Written with decimals() places, so that the corrected text itself passes the validator's
        // limit on decimals.
        if (ok && std::isfinite(value))
            input = locale().toString(std::clamp(value, bottom(), top()), 'f', decimals());
    }
};

bool onArrow(QComboBox* box, const QPoint& pos) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.subControls = QStyle::SC_All;
    return box->style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, pos, box) == QStyle::SC_ComboBoxArrow;
}

}  // namespace

// ---- PopupSliderField ----

PopupSliderField::PopupSliderField(QWidget* parent) : QComboBox(parent) {}

PopupSliderField::~PopupSliderField() {
    // The application object may already be gone when a field is destroyed late in shutdown. The
    // filter is still installed if the pointer was over the text, because only a Leave event
    // removes it.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (m_resetTimerId)
        killTimer(m_resetTimerId);
}

// Called from the subclass constructors, each with its own validator. It has to run before they
// connect anything, because the popup, the slider and the line edit do not exist until then.
void PopupSliderField::buildField(QValidator* validator) {
    m_popup = new PopupDialog(this);
    m_popup->setFixedWidth(200);
    m_popup->hide();
    m_slider = new GeneralSlider(m_popup);
    m_slider->setOrientation(Qt::Horizontal);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(0);
    layout->addWidget(m_slider);
    // Qt's setEditable() adjusts the size of a widget that was never explicitly resized. Marking
    // it as resized for the duration of the call keeps the current size; the real state is put
    // back afterwards.
    const bool resized = testAttribute(Qt::WA_Resized);
    setAttribute(Qt::WA_Resized, true);
    setEditable(true);
    setAttribute(Qt::WA_Resized, resized);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setValidator(validator);
    insertItem(0, QStringLiteral("0"));
    // An editable combo box gets a completer over its list by default, which would complete typed
    // digits from the placeholder item.
    lineEdit()->setCompleter(nullptr);
    lineEdit()->installEventFilter(this);
}

void PopupSliderField::timerEvent(QTimerEvent* event) {
    // Ends the short period started in hidePopup() during which a press on the arrow does not
    // reopen the popup.
    if (event->timerId() == m_resetTimerId) {
        m_popup->ResetSignalEmitted();
        killTimer(m_resetTimerId);
        m_resetTimerId = 0;
        return;
    }
    QComboBox::timerEvent(event);
}

void PopupSliderField::focusOutEvent(QFocusEvent* event) {
    if (lineEdit()->text().isEmpty())
        showText();
    QComboBox::focusOutEvent(event);
}

void PopupSliderField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onArrow(this, event->pos())) {
        if (m_popup->isVisible()) {
            hidePopup();
            return;
        }
        // The popup's event filter sees this same press first and may have closed the popup
        // already. The flag left by done() tells that case apart from a fresh press, so the click
        // that closes the popup does not open it again.
        if (m_popup->signalEmitted())
            return;
    }
    QComboBox::mousePressEvent(event);
}

void PopupSliderField::wheelEvent(QWheelEvent* event) {
    const int delta = wheelDelta(event);
    if (delta == 0) {
        QComboBox::wheelEvent(event);
        return;
    }
    // Steps the value instead of letting the base class move through the combo box's list.
    stepBy(wheelSteps(delta));
    event->accept();
}

void PopupSliderField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        stepBy(1);
        QComboBox::keyPressEvent(event);
        return;
    case Qt::Key_Down:
        stepBy(-1);
        QComboBox::keyPressEvent(event);
        return;
    case Qt::Key_Escape:
        // Escape drops what was typed: the field shows its value again, so that the focus
        // leaving it afterwards commits nothing new.
        if (event->modifiers() == Qt::NoModifier)
            showText();
        QComboBox::keyPressEvent(event);
        return;
    case Qt::Key_Control:
        // With the left button down a text selection may be under way, and pressing Control then
        // does not turn it into a scrub, so the cursor stays as it is.
        if (!(QApplication::mouseButtons() & Qt::LeftButton))
            lineEdit()->setCursor(Qt::SizeHorCursor);
        return;
    default: QComboBox::keyPressEvent(event);
    }
}

void PopupSliderField::keyReleaseEvent(QKeyEvent* event) {
    // During a scrub the cursor stays even if Control is let go; the mouse release puts it right.
    if (event->key() == Qt::Key_Control && !m_scrubbing)
        lineEdit()->setCursor(Qt::IBeamCursor);
    QComboBox::keyReleaseEvent(event);
}

// Serves both as the line edit's own filter and, while the pointer is over the text, as an
// application-wide one. In that time a line edit event that is not consumed passes through here
// twice, so the handling must bear repetition; consumed events, such as the release that ends a
// scrub, are handled once.
bool PopupSliderField::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit != lineEdit()) {
        // While the pointer is over the text, Control shows whether a drag would scrub, whatever
        // widget has the keyboard; the keys themselves go on to that widget.
        if (watched != this && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control && !m_scrubbing) {
            const bool press = event->type() == QEvent::KeyPress;
            if (!press || !(QApplication::mouseButtons() & Qt::LeftButton))
                lineEdit()->setCursor(press ? Qt::SizeHorCursor : Qt::IBeamCursor);
            return false;
        }
        return QComboBox::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Enter:
        m_scrubbing = false;
        // The keyboard stays with the widget that has the focus (a grab would take every key
        // while the pointer rests here, even after the field gave the keys back to the image);
        // the application's key events are watched for Control instead.
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
        // Control may have been pressed before the pointer arrived, in which case no key event
        // will announce it.
        if (QApplication::keyboardModifiers() & Qt::ControlModifier)
            edit->setCursor(Qt::SizeHorCursor);
        break;
    case QEvent::Leave:
        m_scrubbing = false;
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
        edit->setCursor(Qt::IBeamCursor);
        break;
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Control counts at the moment of the press. Consuming the event keeps the line edit from
        // moving its caret or starting a selection.
        if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier)) {
            m_scrubbing = true;
            m_scrubStartX = e->x();
            beginScrub();
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_scrubbing) {
            // The offset is measured from where the press happened, not from the previous move, so
            // rounding in single moves does not add up.
            scrubBy(static_cast<QMouseEvent*>(event)->x() - m_scrubStartX);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            break;
        if (m_scrubbing) {
            // The release position is applied before finishEditing(), so the edit ends with the
            // last pointer position even if no move event reported it.
            scrubBy(e->x() - m_scrubStartX);
            if (!(e->modifiers() & Qt::ControlModifier))
                edit->setCursor(Qt::IBeamCursor);
            m_scrubbing = false;
            finishEditing();
            return true;
        }
        if (e->modifiers() & Qt::ControlModifier)
            edit->setCursor(Qt::SizeHorCursor);
        break;
    }
    default: break;
    }
    return QComboBox::eventFilter(watched, event);
}

void PopupSliderField::showPopup() {
    if (m_popup->isVisible())
        return;
    const QPoint pos = popupPosition(this, m_popup);
    announcePopup();
    m_popup->move(pos);
    m_popup->show();
    m_popup->Activate();
    // Gives the arrow keys to the slider as soon as the popup is open.
    m_slider->setFocus(Qt::OtherFocusReason);
}

void PopupSliderField::hidePopup() {
    // The flag is set only when the popup ended through done(); a plain hide() leaves it clear. It
    // is kept for 50 ms, long enough for the press that closed the popup to reach
    // mousePressEvent(), and then cleared by timerEvent().
    if (!m_resetTimerId && m_popup->signalEmitted())
        m_resetTimerId = startTimer(50);
    if (m_popup->isVisible())
        m_popup->hide();
}

// ---- PopupSlider ----

PopupSlider::PopupSlider(QWidget* parent) : PopupSliderField(parent) {
    m_validator = new RangeIntValidator(this);
    buildField(m_validator);
    m_validator->setRange(0, 100);
    connect(m_slider, &QSlider::valueChanged, this, &PopupSlider::OnSliderChanged);
    connect(m_slider, &GeneralSlider::finalizedValue, this, &PopupSlider::OnSliderFinalized);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &PopupSlider::OnEditingFinished);
    connect(m_popup, &QDialog::finished, this, &PopupSlider::StopPopupForm);
}

PopupSlider::~PopupSlider() {
    // Child widgets are deleted by the Qt base destructors, after this class's part is gone. A
    // signal they send on the way down must not reach slots of a half-destroyed object.
    disconnectChildrenFrom(this);
    m_deferred.stop(this);
}

int PopupSlider::clampedSum(int base, long long steps) const {
    // Adds in 64 bits, so one step up from INT_MAX gives 2147483648 and is cut back to INT_MAX
    // instead of wrapping to a negative number. The caller's setValue() then applies the range.
    return int(std::clamp<long long>((long long)base + steps * singleStep(), INT_MIN, INT_MAX));
}

void PopupSlider::stepBy(long long steps) { setValue(clampedSum(m_value, steps)); }

void PopupSlider::setRange(int min, int max) {
    // A maximum below the minimum collapses the range to the minimum, which keeps the bounds
    // ordered for std::clamp. The current value is not touched here; the next setValue() fits it
    // in.
    m_validator->setRange(min, std::max(min, max));
}

// Positions run from 0 to WorkingWidth() - 1. For a range of 0..1000 and a working width of 201
// each position covers 5 units: 502 gives 100.4 and lands on 100, 503 gives 100.6 and lands on
// 101. The subtraction is done in double because the span of two ints may not fit an int. An empty
// range or a slider without width yields 0 rather than a division by zero.
int PopupSlider::toSlider(int value) const {
    const double W1 = double(m_slider->WorkingWidth()) - 1.0;
    const double range = double(maximum()) - double(minimum());
    if (range <= 0.0 || W1 <= 0.0)
        return 0;
    return int((double(value) - minimum()) / (range / W1) + 0.5);
}

int PopupSlider::fromSlider(int position) const {
    const double W1 = double(m_slider->WorkingWidth()) - 1.0;
    const double range = double(maximum()) - double(minimum());
    if (W1 <= 0.0)
        return minimum();
    // Rounds the distance from the minimum before adding the minimum. int() cuts toward zero, so
    // rounding a negative sum would go the wrong way: with minimum -10 an offset of 2.5 becomes 3
    // and the result -7.
    const double v = double(int(double(position) * range / W1 + 0.5)) + minimum();
    return int(std::clamp(v, double(minimum()), double(maximum())));
}

void PopupSlider::showText() { setEditText(QString::number(m_value)); }

int PopupSlider::textValue() const {
    bool ok = false;
    const int v = lineEdit()->text().toInt(&ok, 10);
    // Half-typed text such as an empty field or a lone minus sign yields the last value; a number
    // outside the range yields the nearest end.
    return ok ? std::clamp(v, minimum(), maximum()) : m_value;
}

void PopupSlider::setValue(int value) {
    m_value = std::clamp(value, minimum(), maximum());
    showText();
    // In the 0..1000 example above, 502 puts the slider on position 100, which reads back as 500.
    // With the signals open OnSliderChanged() would overwrite the exact value with that.
    const QSignalBlocker block(m_slider);
    m_slider->setValue(toSlider(m_value));
}

void PopupSlider::setSliderWidth(int width) {
    // The popup's place was worked out from its old width, so it is closed and positioned anew at
    // the next opening.
    hidePopup();
    m_popup->setFixedWidth(width);
}

void PopupSlider::OnSliderChanged(int position) {
    m_value = fromSlider(position);
    {
        // Keeps the combo box's own text signals quiet while the text follows the slider. The
        // block ends before valueChanged is emitted, which it would otherwise swallow.
        const QSignalBlocker block(this);
        showText();
    }
    // Only drags with the slider held down take the deferred path; keyboard moves just emit
    // valueChanged.
    if (m_slider->isPressed() && m_useDeferred)
        m_deferred.dragged(this);
    emit valueChanged(m_value);
}

void PopupSlider::OnSliderFinalized(int position) {
    m_value = fromSlider(position);
    emit finalizedValue(m_value);
}

void PopupSlider::OnEditingFinished() {
    m_value = textValue();
    {
        const QSignalBlocker block(m_slider);
        m_slider->setValue(toSlider(m_value));
    }
    if (m_useDeferred)
        m_deferred.committed(this, m_value, [this](int v) { emit defferedValueChanged(v); });
    emit finalizedValue(m_value);
}

void PopupSlider::StopPopupForm(int result) {
    // Result 1 is QDialog::Accepted. It also covers a popup closed by working elsewhere, since
    // that accepts it; Escape reports false.
    emit endPopup(result == 1);
    hidePopup();
}

void PopupSlider::timerEvent(QTimerEvent* event) {
    // The deferred helper looks at the timer event first, and the base class gets only what it
    // does not claim. The value is passed as a callable, so it can be read from the text when it
    // is needed.
    if (m_deferred.timer(event, [this] { return textValue(); }, [this](int v) { emit defferedValueChanged(v); }))
        return;
    PopupSliderField::timerEvent(event);
}

// ---- PopupSliderDouble ----

PopupSliderDouble::PopupSliderDouble(QWidget* parent) : PopupSliderField(parent) {
    m_validator = new RangeDoubleValidator(this);
    // The fixed C locale makes the validator agree with textOf() and textValue(), which write and
    // read a decimal point whatever the user's locale is.
    m_validator->setLocale(QLocale::c());
    m_validator->setNotation(QDoubleValidator::StandardNotation);
    buildField(m_validator);
    m_validator->setRange(0.0, 100.0, 0);
    connect(m_slider, &QSlider::valueChanged, this, &PopupSliderDouble::OnSliderChanged);
    connect(m_slider, &GeneralSlider::finalizedValue, this, &PopupSliderDouble::OnSliderFinalized);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &PopupSliderDouble::OnEditingFinished);
    connect(m_popup, &QDialog::finished, this, &PopupSliderDouble::StopPopupForm);
}

PopupSliderDouble::~PopupSliderDouble() { disconnectChildrenFrom(this); }

void PopupSliderDouble::setRange(double min, double max, int decimals) {
    decimals = std::clamp(decimals, 0, 12);
    m_validator->setRange(min, std::max(min, max), decimals);
}

// One unit of the last decimal shown: 0.01 for two decimals, 1 for none.
double PopupSliderDouble::step() const { return std::pow(10.0, -decimals()); }

QString PopupSliderDouble::textOf(double value) const { return QString::number(value, 'f', decimals()); }

int PopupSliderDouble::toSlider(double value) const {
    const double W1 = double(m_slider->WorkingWidth()) - 1.0;
    const double range = maximum() - minimum();
    // Written as a negated comparison so that a NaN range is caught too.
    if (!(range > 0.0) || W1 <= 0.0)
        return 0;
    return int((value - minimum()) / (range / W1) + 0.5);
}

double PopupSliderDouble::fromSlider(int position) const {
    const double W1 = double(m_slider->WorkingWidth()) - 1.0;
    if (W1 <= 0.0)
        return minimum();
    // The result is not rounded to decimals(). With a range of 0..100 and 200 positions, position
    // 1 gives about 0.5025, which valueChanged carries in full while the text shows fewer digits.
    return std::clamp(double(position) * (maximum() - minimum()) / W1 + minimum(), minimum(), maximum());
}

void PopupSliderDouble::showText() { setEditText(textOf(m_value)); }

double PopupSliderDouble::textValue(bool* okOut) const {
    bool ok = false;
    const double v = QLocale::c().toDouble(lineEdit()->text(), &ok);
    // Reports whether the text was a finite number at all; one outside the range still counts and
    // is clamped below.
    if (okOut)
        *okOut = ok && std::isfinite(v);
    return ok && std::isfinite(v) ? std::clamp(v, minimum(), maximum()) : m_value;
}

void PopupSliderDouble::setValue(double value) {
    // std::clamp would let a NaN through, and converting it to an int position is undefined.
    // Infinities are ignored as well, rather than moved to an end of the range.
    if (!std::isfinite(value))
        return;
    m_value = std::clamp(value, minimum(), maximum());
    showText();
    const QSignalBlocker block(m_slider);
    m_slider->setValue(toSlider(m_value));
}

void PopupSliderDouble::OnSliderChanged(int position) {
    m_value = fromSlider(position);
    {
        const QSignalBlocker block(this);
        showText();
    }
    emit valueChanged(m_value);
}

void PopupSliderDouble::OnSliderFinalized(int position) {
    m_value = fromSlider(position);
    emit finalizedValue(m_value);
}

void PopupSliderDouble::OnEditingFinished() {
    // Reading the text back leaves only the digits shown: a slider value of 0.5025 displayed as
    // "0.50" is committed as 0.5.
    m_value = textValue();
    {
        const QSignalBlocker block(m_slider);
        m_slider->setValue(toSlider(m_value));
    }
    emit finalizedValue(m_value);
}

void PopupSliderDouble::StopPopupForm(int result) {
    emit endPopup(result == 1);
    hidePopup();
}

}  // namespace Nemro::GUI
