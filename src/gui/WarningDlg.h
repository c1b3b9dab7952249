// The program's small modal question and warning dialog, the keep-changes question and two
// helpers for top-level windows.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>

class QAbstractButton;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;

struct Ui_WarningDlgClass {
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* msgLabel = nullptr;
    QFrame* line = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

class WarningDlg : public QDialog {
    Q_OBJECT

public:
    explicit WarningDlg(QWidget* parent = nullptr);
    ~WarningDlg() override;

    // The buttons of MsgBox (set 1, by default Yes | No) and MsgBoxAsk (set 2, by default
    // Yes | No | Cancel). A set given here applies to the next call of its function only; after
    // that call the default set is back, so a later question never shows another caller's
    // buttons. Any other set number changes nothing.
    static void setButtons(int set, QDialogButtonBox::StandardButtons buttons);
    static QDialogButtonBox::StandardButtons defaultButtons(int set);

    // Modal dialog; returns the standard-button code of the button pressed, 0 when rejected.
    static int MsgBox(QWidget* parent, const QString& text, const QString& title);
    static int MsgBoxAsk(QWidget* parent, const QString& text, const QString& title);
    // The same with an explicit button set, leaving the pending sets alone.
    static int MsgBox(QWidget* parent, const QString& text, const QString& title,
                      QDialogButtonBox::StandardButtons buttons);

    Ui_WarningDlgClass* ui() const { return m_ui; }

private slots:
    void clickedButton(QAbstractButton* button);

private:
    static int run(QWidget* parent, const QString& text, const QString& title, QDialogButtonBox::StandardButtons buttons);
    Ui_WarningDlgClass* m_ui;
};

namespace Nemro::GUI {

// "Do you want to apply the changes (to name)?": returns QDialogButtonBox::Save, Discard or
// Cancel (also for a rejected dialog).
int askSaveChanges(QWidget* parent, const QString& name);
// A customised title bar with system menu, minimise and maximise buttons and no close button.
void fixWindowFlags(QWidget* window);
// Does nothing on this platform.
void fixWindowIcon(QWidget* window);

}  // namespace Nemro::GUI
