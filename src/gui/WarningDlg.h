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

    // The buttons of MsgBox (set 1, at first Yes | No) and MsgBoxAsk (set 2, at first
    // Yes | No | Cancel); read at every call.
    static QDialogButtonBox::StandardButtons buttonSet1;
    static QDialogButtonBox::StandardButtons buttonSet2;

    // Set 1 replaces buttonSet1, set 2 buttonSet2, for every later call; any other set number
    // changes nothing.
    static void setButtons(int set, QDialogButtonBox::StandardButtons buttons);

    // Modal dialog; returns the standard-button code of the button pressed, 0 when rejected.
    static int MsgBox(QWidget* parent, const QString& text, const QString& title);
    static int MsgBoxAsk(QWidget* parent, const QString& text, const QString& title);
    // The same with the buttons this message asks for (the shared sets are neither read nor
    // changed).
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
