// The option pages of the save options: each shows what the image holds and writes every change
// of a control straight into its options object; a changed set of lost features is announced
// with Attention(int). The forms are built in code (Ui_<page>Class with setupUi and
// retranslateUi); slots named on_<object>_<signal> are connected by name.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QWidget>

#include "formats/FileSaveOptions.h"

namespace Nemro::Document::FileFormat {

// The sign beside a feature that the save loses.
QIcon WarningIcon();

// A plain holder of widget pointers, not a QObject. The pointers have no initial value, so reading
// one before setupUi has run is undefined; the same holds for the other form classes below.
class Ui_SaveOptionsNemroClass {
public:
    QGroupBox* groupBox;
    QLabel* label;
    // The widget's object name has to be the text chProfile: connectSlotsByName finds
    // on_chProfile_clicked through it, and without a match it leaves the slot unconnected with no
    // more than a warning at run time.
    QCheckBox* chProfile;
    QCheckBox* chExif;
    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

class Ui_SaveOptionsBMPClass {
public:
    QGroupBox* groupBox;
    QLabel* label;
    QCheckBox* chAlpha;
    QCheckBox* chProfile;
    QCheckBox* chCompress;
    QCheckBox* chFlip;
    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

class Ui_SaveOptionsJpegClass {
public:
    QGroupBox* groupBox;
    QLabel* lbColorSpace;
    QCheckBox* chProfile;
    QCheckBox* chExif;
    QLabel* label;
    // SaveOptionsJpeg declares a slot for spinBoxQ but none for this slider, so a move of the
    // slider has to pass through the spin box to reach the options.
    QSlider* SliderQ;
    QSpinBox* spinBoxQ;
    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

class Ui_SaveOptionsPNGClass {
public:
    QGroupBox* groupBox;
    QLabel* label;
    QCheckBox* chAlpha;
    QCheckBox* chInterlaced;
    QCheckBox* chProfile;
    QCheckBox* chResolution;
    QLabel* label_2;
    QSlider* SliderCompr;
    QSpinBox* spinBoxCompr;
    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

class Ui_SaveOptionsPSDClass {
public:
    QGroupBox* groupBox;
    QLabel* label;
    QCheckBox* chAlpha;
    QCheckBox* chProfile;
    QCheckBox* chExif;
    QCheckBox* chLayers;
    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

class Ui_SaveOptionsTiffClass {
public:
    QGroupBox* groupBox_2;
    // Radio buttons under one parent exclude each other. Each set on this page therefore needs a
    // parent widget of its own, or a choice of byte order would clear the choice of compression.
    QRadioButton* radioButtonNone;
    QRadioButton* radioButtonLZW;
    QRadioButton* radioButtonPB;
    QRadioButton* radioButtonDeflate;
    QRadioButton* radioButtonJPEG;
    QLabel* LabelCS;
    QGroupBox* groupBox_7;
    QRadioButton* radioButtonW;
    QRadioButton* radioButtonS;
    QRadioButton* radioButtonT;
    QStackedWidget* stackedWidget;
    QLabel* labelRPS;
    QSpinBox* spinBoxRPS;
    QLabel* labelWd;
    QSpinBox* spinBoxWd;
    QLabel* labelHg;
    QSpinBox* spinBoxHg;
    QGroupBox* groupBox_3;
    QRadioButton* radioButtonII;
    QRadioButton* radioButtonMM;
    QGroupBox* groupBox_4;
    QRadioButton* radioButtonContig;
    QRadioButton* radioButtonPlanar;
    QGroupBox* groupBox;
    QCheckBox* chAlpha;
    QCheckBox* chProfile;
    QCheckBox* chExif;
    QCheckBox* chLayers;
    QGroupBox* groupBox_5;
    QSlider* SliderQ;
    QSpinBox* spinBoxQ;
    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

class SaveOptionsNemro : public QWidget {
    Q_OBJECT
public:
    // Takes no parent widget, so the page has no owner until it is put into a layout or given a
    // parent.
    explicit SaveOptionsNemro(FileSaveOptionsNemro* options);
    ~SaveOptionsNemro() override;
    // Hands out the page's own form and not a copy: a caller that changes a control through it
    // changes what the user sees.
    Ui_SaveOptionsNemroClass* form() const { return ui; }
signals:
    // The pages have no common base but QWidget and each declares this signal itself, so a
    // connection by member pointer must name the concrete page class.
    void Attention(int lost);
private slots:
    // The clicked signal comes from the user's action and not from setChecked, so filling the box
    // in code does not run this slot.
    void on_chProfile_clicked(bool checked);
    void on_chExif_clicked(bool checked);
private:
    // A raw pointer that the slots write through: the options object must live for as long as the
    // page can still receive signals.
    FileSaveOptionsNemro* options;
    // The form is no QObject, so Qt's deletion of children does not reach it; the widgets it
    // points to go with the page once they are its children.
    Ui_SaveOptionsNemroClass* ui;
};

class SaveOptionsBMP : public QWidget {
    Q_OBJECT
public:
    explicit SaveOptionsBMP(FileSaveOptionsBMP* options);
    ~SaveOptionsBMP() override;
    Ui_SaveOptionsBMPClass* form() const { return ui; }
signals:
    void Attention(int lost);
private slots:
    void on_chAlpha_clicked(bool checked);
    void on_chProfile_clicked(bool checked);
    void on_chFlip_clicked(bool checked);
    void on_chCompress_clicked(bool checked);
private:
    FileSaveOptionsBMP* options;
    Ui_SaveOptionsBMPClass* ui;
};

class SaveOptionsJpeg : public QWidget {
    Q_OBJECT
public:
    explicit SaveOptionsJpeg(FileSaveOptionsJpeg* options);
    ~SaveOptionsJpeg() override;
    Ui_SaveOptionsJpegClass* form() const { return ui; }
signals:
    void Attention(int lost);
private slots:
    void on_chProfile_clicked(bool checked);
    void on_chExif_clicked(bool checked);
    // Unlike clicked, valueChanged is also sent when code sets a different value. Filling the spin
    // box after the connections are made therefore runs this slot and writes to the options.
    void on_spinBoxQ_valueChanged(int value);
private:
    FileSaveOptionsJpeg* options;
    Ui_SaveOptionsJpegClass* ui;
};

class SaveOptionsPNG : public QWidget {
    Q_OBJECT
public:
    explicit SaveOptionsPNG(FileSaveOptionsPNG* options);
    ~SaveOptionsPNG() override;
    Ui_SaveOptionsPNGClass* form() const { return ui; }
signals:
    void Attention(int lost);
private slots:
    void on_chAlpha_clicked(bool checked);
    void on_chProfile_clicked(bool checked);
    void on_chInterlaced_clicked(bool checked);
    void on_chResolution_clicked(bool checked);
    void on_spinBoxCompr_valueChanged(int value);
private:
    void describe();
    FileSaveOptionsPNG* options;
    Ui_SaveOptionsPNGClass* ui;
};

class SaveOptionsPSD : public QWidget {
    Q_OBJECT
public:
    explicit SaveOptionsPSD(FileSaveOptionsPSD* options);
    ~SaveOptionsPSD() override;
    Ui_SaveOptionsPSDClass* form() const { return ui; }
signals:
    void Attention(int lost);
private slots:
    void on_chAlpha_clicked(bool checked);
    void on_chProfile_clicked(bool checked);
    void on_chExif_clicked(bool checked);
    void on_chLayers_clicked(bool checked);
private:
    FileSaveOptionsPSD* options;
    Ui_SaveOptionsPSDClass* ui;
};

class SaveOptionsTiff : public QWidget {
    Q_OBJECT
public:
    explicit SaveOptionsTiff(FileSaveOptionsTiff* options);
    ~SaveOptionsTiff() override;
    Ui_SaveOptionsTiffClass* form() const { return ui; }
signals:
    void Attention(int lost);
private slots:
    void on_chAlpha_clicked(bool checked);
    void on_chProfile_clicked(bool checked);
    void on_chExif_clicked(bool checked);
    void on_chLayers_clicked(bool checked);
    void on_spinBoxQ_valueChanged(int value);
    void on_spinBoxRPS_valueChanged(int value);
    void on_spinBoxWd_valueChanged(int value);
    void on_spinBoxHg_valueChanged(int value);
    // The names from here on lack the on_ prefix, so connectSlotsByName passes over them; each
    // needs an explicit connect for its radio buttons.
    void OnCompression(bool checked);
    void OnCompressionJpeg(bool checked);
    void OnDivisionChanged(bool checked);
    void OnEndianChanged(bool checked);
    void OnPlanarChanged(bool checked);
private:
    void roundJpegRows();
    FileSaveOptionsTiff* options;
    Ui_SaveOptionsTiffClass* ui;
};

}  // namespace Nemro::Document::FileFormat
