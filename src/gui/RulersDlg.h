// The rulers, guide-line and grid schemes in the application settings, and the dialog that edits
// them.
#pragma once

#include <QDialog>

#include "dataview/Assistant.h"

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSettings;
class QSpinBox;
class colorButton;

// The schemes of a first run (also what the dialog's "Default" button shows).
void defaultRulersScheme(Nemro::DataView::RulersScheme& rulers, Nemro::DataView::GridScheme& grid,
                         Nemro::DataView::GuidelinesScheme& guides);
// Reads the schemes from group "Viewport" of the settings (the application's store when null);
// without that group the defaults. A stored grid step that is not above 0 or subdivisions below
// 1 are brought back into range (step 100, subdivisions 1..10).
void loadRulersScheme(Nemro::DataView::RulersScheme& rulers, Nemro::DataView::GridScheme& grid,
                      Nemro::DataView::GuidelinesScheme& guides, QSettings* store = nullptr);
void saveRulersScheme(const Nemro::DataView::RulersScheme& rulers, const Nemro::DataView::GridScheme& grid,
                      const Nemro::DataView::GuidelinesScheme& guides, QSettings* store = nullptr);

struct Ui_RulersDlgClass {
    QGroupBox* grpRulers;
    QLabel* rulersUnitLabel;
    QComboBox* rulersUnitsCombo;
    QLabel* rulersColorsLabel;
    colorButton* rulersBackColor;
    colorButton* rulersMarkColor;
    colorButton* rulersMouseColor;
    QGroupBox* grpGuides;
    QLabel* guidesColorLabel;
    colorButton* guidesColorBtn;
    QLabel* guidesStyleLabel;
    QComboBox* guidesStyleCombo;
    QGroupBox* grpGrid;
    QLabel* gridColorLabel;
    colorButton* gridColorBtn;
    QLabel* stepLabel;
    QDoubleSpinBox* stepSpinBox;
    QComboBox* stepUnitsCombo;
    QLabel* stepStyleLabel;
    QComboBox* stepStyleCombo;
    QLabel* divsLabel;
    QSpinBox* divsSpinBox;
    QLabel* divsStyleLabel;
    QComboBox* divsStyleCombo;
    QFrame* line;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnReset;
    void setupUi(QDialog* dialog);
};

class RulersDlg : public QDialog {
    Q_OBJECT

public:
    explicit RulersDlg(QWidget* parent = nullptr, QSettings* store = nullptr);
    ~RulersDlg() override;
    Ui_RulersDlgClass* ui() const { return m_ui; }

    // The grid step range for a units code; false for an unknown code.
    static bool stepRange(int units, double& min, double& max);

private slots:
    void on_stepUnitsCombo_currentIndexChanged(int index);
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnReset_clicked();

private:
    void toScreen();
    void fromScreen();

    Nemro::DataView::RulersScheme m_rulers;
    Nemro::DataView::GridScheme m_grid;
    Nemro::DataView::GuidelinesScheme m_guides;
    Ui_RulersDlgClass* m_ui;
    QSettings* m_store;
};
