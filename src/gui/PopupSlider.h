// Compact value fields: an editable combo box whose text is the value and whose drop-down is a
// gradient-backed slider in a popup frame; wheel, Up/Down and Control-drag change the value.
#pragma once

#include <QComboBox>
#include <QDoubleValidator>
#include <QIntValidator>

#include "gui/DeferredReport.h"
#include "gui/GeneralSlider.h"
#include "gui/PopupDialog.h"

namespace Nemro::GUI {

// What both value fields share: the popup frame with its slider, the arrow that opens and closes
// it, and the stepping by wheel, Up/Down and Control-drag ("scrubbing") on the text. The field
// that derives from it keeps the value in its own type and moves it by whole steps.
class PopupSliderField : public QComboBox {
public:
    ~PopupSliderField() override;

    void showPopup() override;
    void hidePopup() override;

    PopupDialog* popupFrame() const { return m_popup; }
    GeneralSlider* slider() const { return m_slider; }

protected:
    explicit PopupSliderField(QWidget* parent);
    // Builds the popup frame and makes the box an editable field checked by `validator`.
    void buildField(QValidator* validator);

    // Moves the value by `steps` steps (clamped to the range).
    virtual void stepBy(long long steps) = 0;
    // Remembers the value a Control-drag starts from; `scrubBy` sets it plus `dx` steps.
    virtual void beginScrub() = 0;
    virtual void scrubBy(int dx) = 0;
    // Commits the value as a finished edit.
    virtual void finishEditing() = 0;
    virtual void showText() = 0;
    virtual void announcePopup() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    bool m_scrubbing = false;
    int m_scrubStartX = 0;
    int m_resetTimerId = 0;
    PopupDialog* m_popup = nullptr;
    GeneralSlider* m_slider = nullptr;
};

class PopupSlider : public PopupSliderField {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int pageStep READ pageStep WRITE setPageStep)

public:
    explicit PopupSlider(QWidget* parent = nullptr);
    ~PopupSlider() override;

    void setRange(int min, int max);
    void setMinimum(int min) { setRange(min, std::max(min, maximum())); }
    void setMaximum(int max) { setRange(std::min(minimum(), max), max); }
    int minimum() const { return m_validator->bottom(); }
    int maximum() const { return m_validator->top(); }
    void setSingleStep(int step) { m_slider->setSingleStep(step); }
    void setPageStep(int step) { m_slider->setPageStep(step); }
    int singleStep() const { return m_slider->singleStep(); }
    int pageStep() const { return m_slider->pageStep(); }
    void setValue(int value);
    int value() const { return m_value; }
    void setSliderWidth(int width);
    void setUsedDefferedValueChanged(bool used) { m_useDeferred = used; }

    int toSlider(int value) const;
    int fromSlider(int position) const;

public slots:
    void OnSliderChanged(int position);
    void OnSliderFinalized(int position);
    void OnEditingFinished();
    void StopPopupForm(int result);

signals:
    void valueChanged(int value);
    void finalizedValue(int value);
    void defferedValueChanged(int value);
    void beginPopup();
    void endPopup(bool accepted);

protected:
    void stepBy(long long steps) override;
    void beginScrub() override { m_scrubStartValue = m_value; }
    void scrubBy(int dx) override { setValue(clampedSum(m_scrubStartValue, dx)); }
    void finishEditing() override { OnEditingFinished(); }
    void showText() override;
    void announcePopup() override { emit beginPopup(); }
    void timerEvent(QTimerEvent* event) override;

private:
    int textValue() const;
    // `base` plus `steps` single steps, within the range of int.
    int clampedSum(int base, long long steps) const;

    bool m_useDeferred = false;
    DeferredReport<int> m_deferred{-777777};
    int m_scrubStartValue = 0;
    int m_value = 0;
    QIntValidator* m_validator;
};

// The double variant. Its text always uses '.' as the decimal separator, and typed text is read
// and validated with the same separator, whatever the user's locale.
class PopupSliderDouble : public PopupSliderField {
    Q_OBJECT

public:
    explicit PopupSliderDouble(QWidget* parent = nullptr);
    ~PopupSliderDouble() override;

    void setRange(double min, double max, int decimals);
    double minimum() const { return m_validator->bottom(); }
    double maximum() const { return m_validator->top(); }
    int decimals() const { return m_validator->decimals(); }
    double step() const;
    void setValue(double value);
    double value() const { return m_value; }

    int toSlider(double value) const;
    double fromSlider(int position) const;
    QString textOf(double value) const;

public slots:
    void OnSliderChanged(int position);
    void OnSliderFinalized(int position);
    void OnEditingFinished();
    void StopPopupForm(int result);

signals:
    void valueChanged(double value);
    void finalizedValue(double value);
    void defferedValueChanged(double value);
    void beginPopup();
    void endPopup(bool accepted);

protected:
    void stepBy(long long steps) override { setValue(m_value + double(steps) * step()); }
    void beginScrub() override { m_scrubStartValue = m_value; }
    void scrubBy(int dx) override { setValue(m_scrubStartValue + dx * step()); }
    void finishEditing() override { OnEditingFinished(); }
    void showText() override;
    void announcePopup() override { emit beginPopup(); }

private:
    double textValue(bool* ok = nullptr) const;

    // The double variant never sends deferred values.
    double m_scrubStartValue = 0.0;
    double m_value = 0.0;
    QDoubleValidator* m_validator;
};

}  // namespace Nemro::GUI
