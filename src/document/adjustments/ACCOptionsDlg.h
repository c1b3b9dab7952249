// The options dialog of the automatic colour correction: the algorithm and the clip
// percentages, each change reported while the dialog is open, read from and written to the
// group "Auto" of a settings store.
#pragma once

#include <QDialog>

#include "document/adjustments/LevelsCurves.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QDialogButtonBox;
class QLabel;

namespace Nemro {
class ISettings;
}

namespace Nemro::Document {

class ACCOptionsDlg : public QDialog {
    Q_OBJECT
public:
    ACCOptionsDlg(const AutoLevelsParam& params, QWidget* parent, bool algorithmsEnabled);

    // The group "Auto" inside the caller's group: "Algorithm", "ShadowsClip", "HighlightsClip".
    // Clips read back are limited to 0..9.99 %.
    static void SaveParameters(ISettings& settings, const AutoLevelsParam& params);
    static void RestoreParameters(ISettings& settings, AutoLevelsParam& params);

    void ShowParams();

    AutoLevelsParam params;
    bool saveAsDefaults = false;

Q_SIGNALS:
    void parametersChanged();

private Q_SLOTS:
    void OnRestoreDefaults();
    void OnParamChanged_Private();
    void OnRbAlgParamChanged(bool checked);
    void OnSaveAsDefaults();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    bool m_algorithmsEnabled;
    QGroupBox* gbAlgorithms = nullptr;
    QRadioButton* rbMonochromatic = nullptr;
    QRadioButton* rbPerChannel = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QLabel* label_4 = nullptr;
    QLabel* label_5 = nullptr;
    QDoubleSpinBox* dsbShadows = nullptr;
    QDoubleSpinBox* dsbHighlights = nullptr;
    QCheckBox* cbSaveAsDefaults = nullptr;
    QPushButton* btnRestoreDefaults = nullptr;
    QDialogButtonBox* dlgButtons = nullptr;
};

}  // namespace Nemro::Document
