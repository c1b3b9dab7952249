// Parameter rows: a caption, a spin box beside it and a slider below. Every row separates a
// live notification on each change (sliderChanged) from a commit when the user lets go of the
// slider, rests the wheel or finishes editing the spin box (valueChanged).
#pragma once

#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

class QHBoxLayout;
class QVBoxLayout;

namespace Nemro::GUI {

// Rounding half up: floor(x + 0.5), negative values too.
int roundHalfUp(double x);

// A slider that can lay a floating-point scale over its integer positions. Equal double minimum
// and maximum mean that there is no double scale.
class SkinnedSlider : public QSlider {
    Q_OBJECT

public:
    explicit SkinnedSlider(QWidget* parent = nullptr);
    explicit SkinnedSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    double convertIntToDouble(int i) const;
    int convertDoubleToInt(double d) const;
    bool hasDoubleScale() const { return doubleMinimum != doubleMaximum; }

    double doubleMinimum = 0.0;
    double doubleMaximum = 0.0;

public slots:
    void setValue(int value);
    void setDoubleValue(double value);

signals:
    void valueDoubleChanged(double value);

protected:
    void sliderChange(QAbstractSlider::SliderChange change) override;
};

}  // namespace Nemro::GUI

// The program's slider: announces when a value should be committed (mouse release, 500 ms after
// the last wheel turn) through calculateNowSignal().
class NemroSlider : public Nemro::GUI::SkinnedSlider {
    Q_OBJECT

public:
    explicit NemroSlider(QWidget* parent = nullptr);
    explicit NemroSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void calculateNowSignal();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void init();
    QTimer m_wheelTimer;
    int m_sliderLength = 3;
    int m_sliderThickness = 8;
};

// The widgets of a parameter row's form.
template <class SpinBox>
struct ParamRowForm {
    QVBoxLayout* vboxLayout = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QLabel* label = nullptr;
    SpinBox* ParamBox = nullptr;
    NemroSlider* ParamSlider = nullptr;
    void setupUi(QFrame* row, const char* name);
};

// Integer row with an optional floating-point scale and step snapping at a commit.
class NemroParam : public QFrame {
    Q_OBJECT

public:
    explicit NemroParam(QWidget* parent = nullptr);
    ~NemroParam() override;

    void setText(const QString& text);
    QString getText() const;
    QSpinBox* spinBox() const { return m_ui->ParamBox; }
    NemroSlider* sliderBox() const { return m_ui->ParamSlider; }
    int intValue() const;
    double doubleValue() const;
    void setIntRange(int min, int max);
    void setRange(int min, int max, double dmin, double dmax);

public slots:
    void setIntValue(int value);
    void setDoubleValue(double value);
    void setSteps(int step);
    void ParamBoxEndEditing();

signals:
    void valueChanged(int value);
    void valueChanged(double value);
    void valueChanged(const QString& value);
    void sliderChanged(int value);

private slots:
    void sliderValueChanged(int value);
    void calculateNowSignal();

private:
    ParamRowForm<QSpinBox>* m_ui;
    int m_step;
    int m_lastCommitted;
};

// Row whose spin box edits a floating-point value while the slider moves in integer positions.
class NemroParamDouble : public QFrame {
    Q_OBJECT

public:
    explicit NemroParamDouble(QWidget* parent = nullptr);
    ~NemroParamDouble() override;

    void setText(const QString& text);
    QString getText() const;
    QDoubleSpinBox* spinBox() const { return m_ui->ParamBox; }
    NemroSlider* sliderBox() const { return m_ui->ParamSlider; }
    int intValue() const;
    double doubleValue() const;
    void setIntRange(int min, int max);
    void setDoubleRange(double dmin, double dmax, int decimals);

public slots:
    void setIntValue(int value);
    void setDoubleValue(double value);
    void setSteps(int step);
    void ParamBoxEndEditing();

signals:
    void valueChanged(int value);
    void valueChanged(double value);
    void valueChanged(const QString& value);
    void sliderChanged(int value);

private slots:
    void sliderValueChanged(int value);
    void calculateNowSignal();

private:
    void updateSpinStep();
    ParamRowForm<QDoubleSpinBox>* m_ui;
    int m_step;
    int m_lastCommitted;
};

// The widgets of the power-curve row's form.
struct PowerParamForm {
    QVBoxLayout* vboxLayout = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QLabel* label = nullptr;
    QSpinBox* ParamBox = nullptr;
    QSlider* ParamSlider = nullptr;
    void setupUi(QFrame* row);
};

// Row for wide ranges: linear up to a threshold, beyond it segments that each take half the
// slider travel of the one before.
class PowerParam : public QFrame {
    Q_OBJECT

public:
    explicit PowerParam(QWidget* parent = nullptr);
    ~PowerParam() override;

    void setText(const QString& text);
    QString getText() const;
    QSpinBox* spinBox() const { return m_ui->ParamBox; }
    QSlider* sliderBox() const { return m_ui->ParamSlider; }
    int intValue() const;
    void setRange(int min, int max, int threshold);
    void getRange(int& min, int& max, int& threshold) const;
    void setRepeatTime(int ms);
    int sboxToSlider(int value) const;
    int sliderToSbox(int position) const;

public slots:
    void setValue(int value);
    void ParamBoxEndEditing();

signals:
    void sliderChanged(int value);
    void valueChanged(int value);

private slots:
    void sboxChanged(int value);
    void lineChanged(int position);

private:
    bool live() const;
    void restartRepeat();
    PowerParamForm* m_ui;
    int m_threshold = -1;
    int m_sliderMaximum = 0;
    int m_lastCommitted = 0;
    QTimer m_repeatTimer;
};
