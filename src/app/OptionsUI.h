#pragma once

// The "Preferences" dialog: interface language, scale and theme, the initial zoom, whether tool
// settings are remembered, where the hints stand, the lock of the control panel, and the button
// that opens the hot-key editor. OK stores the choices and switches language and style at once;
// Cancel discards them; Default resets the widgets only.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

class Ui_OptionsUIClass {
public:
    QVBoxLayout* vboxLayout = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QLabel* langLabel = nullptr;
    QComboBox* langCombo = nullptr;
    QHBoxLayout* _4 = nullptr;
    QLabel* scaleLabel = nullptr;
    QComboBox* scaleCombo = nullptr;
    QHBoxLayout* _3 = nullptr;
    QLabel* themeLabel = nullptr;
    QComboBox* themeCombo = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* labelZoom = nullptr;
    QRadioButton* btnZoomFit = nullptr;
    QRadioButton* btnZoom100 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QCheckBox* chkRestoreTools = nullptr;
    QPushButton* btnHotkey = nullptr;
    QGroupBox* grpHints = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QRadioButton* btnHintRight = nullptr;
    QRadioButton* btnHintLeft = nullptr;
    QRadioButton* btnHintHide = nullptr;
    QWidget* widgetRecent = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* labelRecent = nullptr;
    QSpinBox* sboxRecent = nullptr;
    QCheckBox* chkSystemDlg = nullptr;
    QCheckBox* chkLockTopPanel = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnReset = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

namespace Ui {
class OptionsUIClass : public Ui_OptionsUIClass {};
}

class OptionsUI : public QDialog, public Ui::OptionsUIClass {
    Q_OBJECT
public:
    explicit OptionsUI(QWidget* parent);
    ~OptionsUI() override;

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnReset_clicked();
    void on_btnHotkey_clicked();

private:
    QString initialStyle;
    double initialScale = 0.0;
};
