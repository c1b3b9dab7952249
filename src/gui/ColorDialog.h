// The program's colour chooser: a hue/saturation field with a value strip, RGB/Lab/HSL fields, a
// hexadecimal field, the two previous colours, sixteen custom colours and an eye-dropper that
// takes the colour of any colour-exchanging widget clicked while the dialog is open.
#pragma once

#include <QCursor>
#include <QDialog>
#include <functional>
#include <vector>

#include "datastorage/pixels/ColorExchange.h"

class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace Nemro::GUI {

class ColorCell;
class ColorLabel;
class ColorLuminancePicker;
class ColorPicker;

struct Ui_ColorDialog {
    ColorPicker* colorPicker;
    ColorLuminancePicker* colorLuminancePicker;
    ColorLabel* colorLabel;
    ColorLabel* colorLabelLast;
    ColorLabel* colorLabelPrelast;
    QRadioButton* radioButton_RGB;
    QRadioButton* radioButton_LAB;
    QRadioButton* radioButton_HSL;
    QLabel* label_Red;
    QLabel* label_Green;
    QLabel* label_Blue;
    QSpinBox* spinBox_Red;
    QSpinBox* spinBox_Green;
    QSpinBox* spinBox_Blue;
    QLabel* label_18;
    QLineEdit* lineEditHex;
    QLabel* label_17;
    QGridLayout* gridLayout;
    QPushButton* btAddToCustomColors;
    QDialogButtonBox* buttonBox;
    void setupUi(QDialog* dialog);
};

class ColorDialog : public QDialog {
    Q_OBJECT

public:
    // Picks the colour of the document image at a global position; true when it gave one. The
    // image window installs it; without it clicks on the image take nothing.
    using ImagePicker = std::function<bool(QWidget* widget, const QPoint& globalPos,
                                           Nemro::DataStorage::ColorExchange& out)>;

    // Shows (true) or hides (false) the current tool's cursor in the image window, so that the
    // eye dropper is the only pointer over the image while a non-modal dialog is open. The image
    // window installs it beside the image picker.
    using ToolCursorSwitch = std::function<void(bool visible)>;

    ColorDialog(const QObject* workSpace, QWidget* parent);
    ~ColorDialog() override;

    static ColorDialog* ShowColorDialog(const Nemro::DataStorage::ColorExchange& color, QWidget* receiver,
                                        const QString& title, const QObject* workSpace = nullptr);
    static ImagePicker& imagePicker();
    static ToolCursorSwitch& toolCursorSwitch();

    Ui_ColorDialog* ui() const { return m_ui; }
    const Nemro::DataStorage::ColorExchange& currentColor() const { return m_current; }
    const Nemro::DataStorage::ColorExchange& selectedColor() const { return m_selected; }
    int colorMode() const { return m_mode; }
    const std::vector<ColorCell*>& customCells() const { return m_cells; }
    void setCurrentColor(const Nemro::DataStorage::ColorExchange& color);
    // The held-back test of the application-wide filter: true for an object outside the dialog
    // and the navigator (by its own name or its class, whatever a form calls it).
    bool isInDialog(QObject* object) const;

    void done(int result) override;

signals:
    void colorSelected(const Nemro::DataStorage::ColorExchange& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void setNewHsv(int h, int s, int v);
    void onColorValueChanged();
    void setColorModeRGB(bool on);
    void setColorModeLAB(bool on);
    void setColorModeHSL(bool on);
    void onEditingFinished();
    void onColorSelected(const Nemro::DataStorage::ColorExchange& color);
    void onActiveCell();
    void on_btAddToCustomColors_clicked(bool checked = false);
    void onColorLabelDoubleClick(const Nemro::DataStorage::ColorExchange& color);

private:
    void refreshValues();
    void refreshWeb();
    void refreshPickers();
    void refreshLabel();
    void refreshAll();
    void setMode(int mode);
    QColor currentQColor() const;
    bool onMousePress(QWidget* widget, QMouseEvent* event);
    void removeOverrideCursor();
    void restoreToolCursor();
    // The eye dropper as the override cursor while the pointer is over a pickable image.
    void pickCursorOver(QWidget* widget, const QPoint& globalPos);

    Ui_ColorDialog* m_ui;
    const QObject* m_workSpace;
    Nemro::DataStorage::ColorExchange m_selected;
    Nemro::DataStorage::ColorExchange m_current;
    int m_mode = 0;
    int m_nextCustomCell = 0;
    std::vector<ColorCell*> m_cells;
    QCursor m_eyeDrop;
    bool m_overrideCursorSet = false;
    // The tool's cursor was hidden at a show and is shown again at the next hide.
    bool m_toolCursorHidden = false;
};

}  // namespace Nemro::GUI
