// Compact value fields: an editable combo box whose text is the value and whose drop-down is a
// gradient-backed slider in a popup frame; wheel, Up/Down and Control-drag change the value.
#pragma once

#include <QComboBox>
#include <QDoubleValidator>
#include <QIntValidator>

#include "gui/GeneralSlider.h"
#include "gui/PopupDialog.h"

namespace Nemro::GUI {

class PopupSlider : public QComboBox {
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
    void showPopup() override;
    void hidePopup() override;

    PopupDialog* popupFrame() const { return m_popup; }
    GeneralSlider* slider() const { return m_slider; }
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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    int textValue() const;
    void showText();

    bool m_useDeferred = false;
    int m_timerId = 0;
    int m_ticks = 0;
    int m_lastDeferred = -777777;
    int m_resetTimerId = 0;
    bool m_scrubbing = false;
    int m_scrubStartX = 0;
    int m_scrubStartValue = 0;
    int m_value = 0;
    QIntValidator* m_validator;
    PopupDialog* m_popup;
    GeneralSlider* m_slider;
};

// The double variant. Its text always uses '.' as the decimal separator, and typed text is read
// and validated with the same separator, whatever the user's locale.
class PopupSliderDouble : public QComboBox {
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
    void showPopup() override;
    void hidePopup() override;

    PopupDialog* popupFrame() const { return m_popup; }
    GeneralSlider* slider() const { return m_slider; }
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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    double textValue(bool* ok = nullptr) const;
    void showText();

    // The double variant never sends deferred values.
    int m_resetTimerId = 0;
    bool m_scrubbing = false;
    int m_scrubStartX = 0;
    double m_scrubStartValue = 0.0;
    double m_value = 0.0;
    QDoubleValidator* m_validator;
    PopupDialog* m_popup;
    GeneralSlider* m_slider;
};

}  // namespace Nemro::GUI
