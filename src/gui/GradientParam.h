// Labelled parameter rows with a gradient-backed slider: a label and a spin box on one line and
// the slider below. The slider works in pixels; a scale maps the value range onto it.
#pragma once

#include <QLabel>
#include <QWidget>

#include "gui/DeferredReport.h"
#include "gui/GeneralSlider.h"
#include "gui/TrueSpinBox.h"

class QHBoxLayout;
class QVBoxLayout;

namespace Nemro::GUI {

// Holds the pointers that setupUi fills in. The widgets belong to the row passed to it, so
// deleting this struct leaves them alive.
struct Ui_ParamClass {
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label = nullptr;
    TrueSpinBox* spinBox = nullptr;
    GeneralSlider* slider = nullptr;
    void setupUi(QWidget* row);
};

struct Ui_ParamDblClass {
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label = nullptr;
    TrueSpinBoxDbl* spinBox = nullptr;
    GeneralSlider* slider = nullptr;
    void setupUi(QWidget* row);
};

// An int row whose value lives in the spin box. Set the range before the value, since the box
// limits what setValue can store.
class Param : public QWidget {
    Q_OBJECT

public:
    // Maps values onto slider pixels: ratio = (span - 1) / (workingWidth - 1).
    class DrawingScaleBase {
    public:
        // The defaults give a ratio of (0 - 1) / (0 - 1) = 1, so before a width or range is set,
        // values from 0 up map to equal positions.
        DrawingScaleBase(int workingWidth = 0, int span = 0, int minimum = 0)
            : workingWidth(workingWidth), span(span), minimum(minimum) {}
        virtual ~DrawingScaleBase() = default;
        virtual int toSliderValue(int value) const;
        virtual int fromSliderValue(int position) const;
        // Slider pixels, refreshed by Param::setRange and Param::OnResized.
        int workingWidth;
        // Number of values with both ends counted: 0 to 255 spans 256. A single value spans 1,
        // which makes the ratio 0.
        int span;
        int minimum;
    };

    explicit Param(QWidget* parent = nullptr);
    ~Param() override;

    void setValue(int value);
    void setRange(int min, int max);
    int maximum() const;
    int value() const;
    void setText(const QString& text);
    void set2Colors(const QColor& from, const QColor& to);
    void setColors(const QColor* colors, int count);
    // Off by default. Guards the calls that hand drags, typed values and commits to m_deferred.
    void setUsedDefferedValueChanged(bool used) { m_useDeferred = used; }
    const Ui_ParamClass* ui() const { return m_ui; }
    // The reference is good until the next setRange, which deletes this scale and makes a new one.
    const DrawingScaleBase& scale() const { return *m_scale; }

signals:
    void valueChanged(int value);
    void finalizedValue(int value);
    void defferedValueChanged(int value);
    // Links resizeEvent to OnResized through a queued connection.
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void OnSliderChanged(int position);
    void OnSliderFinalized(int position);
    void OnSpinBoxChanged(int value);
    void OnSpinBoxEditingFinished();
    void OnResized();

private:
    Ui_ParamClass* m_ui;
    DeferredReport<int> m_deferred{-777777};
    bool m_useDeferred = false;
    // Owned by the row; replaced in setRange and freed in the destructor.
    DrawingScaleBase* m_scale;
};

class ParamDbl : public QWidget {
    Q_OBJECT

public:
    // Same mapping as in Param, but positions convert to unrounded doubles.
    class DrawingScaleBase {
    public:
        DrawingScaleBase(int workingWidth = 0, double span = 0.0, double minimum = 0.0)
            : workingWidth(workingWidth), span(span), minimum(minimum) {}
        virtual ~DrawingScaleBase() = default;
        virtual int toSliderValue(double value) const;
        virtual double fromSliderValue(int position) const;
        int workingWidth;
        // Set to max - min + 1.0, so the ratio formula shared with the int scale yields the plain
        // range length over the pixels.
        double span;
        double minimum;
    };

    explicit ParamDbl(QWidget* parent = nullptr);
    ~ParamDbl() override;

    void setValue(double value);
    void setRange(double min, double max);
    double value() const;
    void setText(const QString& text);
    // Limits decimals to 0..16 and sets the box's step to match, replacing the 0.01 from setupUi.
    void setPrecision(int decimals);
    const Ui_ParamDblClass* ui() const { return m_ui; }
    const DrawingScaleBase& scale() const { return *m_scale; }

signals:
    void valueChanged(double value);
    void finalizedValue(double value);
    void defferedValueChanged(double value);
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnSliderChanged(int position);
    void OnSliderFinalized(int position);
    void OnSpinBoxChanged(double value);
    void OnSpinBoxEditingFinished();
    void OnResized();

private:
    // Owned; the widgets it points to are children of the row.
    Ui_ParamDblClass* m_ui;
    // The double row never defers: `defferedValueChanged` is declared for the row's interface
    // but not sent.
    DrawingScaleBase* m_scale;
};

}  // namespace Nemro::GUI
