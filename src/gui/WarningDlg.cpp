/*
 * Two kinds of modal question are built here, both ending with a QDialogButtonBox button value as
 * the dialog's result. The MsgBox variants differ only in the button set they pass to run, which
 * fills in a WarningDlg on the stack and blocks in exec until clickedButton or Escape ends it.
 * askSaveChanges builds its own dialog, with worded buttons mapped to Discard, Save and Cancel.
 * The two default button sets are static and therefore shared by the whole program.
 */
#include "gui/WarningDlg.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalMapper>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint;

}  // namespace

// The grid has one column: message, separator line, gap, buttons, gap. Widgets and layouts end up
// owned by the dialog; this object only keeps pointers to them.
void Ui_WarningDlgClass::setupUi(QDialog* dialog) {
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("WarningDlgClass"));
    dialog->resize(200, 100);
    dialog->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    // The layout margins are zero, so this spacer and its twin after the label keep the text 20
    // pixels from the sides.
    horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    msgLabel = new QLabel(dialog);
    msgLabel->setObjectName(QStringLiteral("msgLabel"));
    msgLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    msgLabel->setAlignment(Qt::AlignCenter);
    msgLabel->setWordWrap(true);
    // The messages name files and folders.
    msgLabel->setTextFormat(Qt::PlainText);
    horizontalLayout->addWidget(msgLabel);
    horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout, 0, 0);
    line = new QFrame(dialog);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(line, 1, 0);
    gridLayout->addItem(new QSpacerItem(6, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    buttonBox->setMinimumSize(0, 24);
    gridLayout->addWidget(buttonBox, 3, 0);
    gridLayout->addItem(new QSpacerItem(6, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0);
    retranslateUi(dialog);
}

void Ui_WarningDlgClass::retranslateUi(QDialog* dialog) {
    // Both texts are placeholders that run replaces before the dialog is shown.
    dialog->setWindowTitle(QCoreApplication::translate("WarningDlgClass", "WarningDlg"));
    msgLabel->setText(QCoreApplication::translate("WarningDlgClass", "Question, Warning or Message"));
}

WarningDlg::WarningDlg(QWidget* parent) : QDialog(parent, kDialogFlags), m_ui(new Ui_WarningDlgClass) {
    // Must come first: it creates the button box that the next lines use.
    m_ui->setupUi(this);
    m_ui->buttonBox->setContentsMargins(6, 0, 6, 0);
    connect(m_ui->buttonBox, &QDialogButtonBox::clicked, this, &WarningDlg::clickedButton);
    adjustSize();
    QSize hint = sizeHint();
    // Only the width has a lower limit: a hint of 240 by 90 becomes 300 by 90.
    if (hint.width() < 300)
        hint.setWidth(300);
    resize(hint);
}

// Frees only the set of pointers; the widgets are children of the dialog and go with it.
WarningDlg::~WarningDlg() { delete m_ui; }

QDialogButtonBox::StandardButtons WarningDlg::buttonSet1 = QDialogButtonBox::Yes | QDialogButtonBox::No;
QDialogButtonBox::StandardButtons WarningDlg::buttonSet2 =
    QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel;

// Affects every later MsgBox (set 1) or MsgBoxAsk (set 2) that uses the defaults; other set
// numbers are ignored.
void WarningDlg::setButtons(int set, QDialogButtonBox::StandardButtons buttons) {
    if (set == 1)
        buttonSet1 = buttons;
    else if (set == 2)
        buttonSet2 = buttons;
}

void WarningDlg::clickedButton(QAbstractButton* button) {
    // The result code is the button's enum value, so callers compare with QDialogButtonBox::Yes
    // and the like. Escape bypasses this slot and gives 0, which equals NoButton, so callers of
    // MsgBox must expect that value too.
    done(int(m_ui->buttonBox->standardButton(button)));
}

int WarningDlg::run(QWidget* parent, const QString& text, const QString& title,
                    QDialogButtonBox::StandardButtons buttons) {
    WarningDlg dialog(parent);
    dialog.m_ui->buttonBox->setStandardButtons(buttons);
    dialog.m_ui->buttonBox->setCenterButtons(true);
    dialog.setWindowTitle(title);
    dialog.m_ui->msgLabel->setText(text);
    return dialog.exec();
}

int WarningDlg::MsgBox(QWidget* parent, const QString& text, const QString& title) {
    return run(parent, text, title, buttonSet1);
}

int WarningDlg::MsgBox(QWidget* parent, const QString& text, const QString& title,
                       QDialogButtonBox::StandardButtons buttons) {
    return run(parent, text, title, buttons);
}

int WarningDlg::MsgBoxAsk(QWidget* parent, const QString& text, const QString& title) {
    return run(parent, text, title, buttonSet2);
}

namespace Nemro::GUI {

int askSaveChanges(QWidget* parent, const QString& name) {
    auto tr = [](const char* text) { return QCoreApplication::translate("QuitDialog", text); };
    QDialog dialog(parent, kDialogFlags);
    dialog.setWindowTitle(tr("Attention"));
    // Creation order sets the tab order: discard, apply, cancel. On screen the row reads discard,
    // cancel, apply.
    auto* discard = new QPushButton(tr("&Don't apply"), &dialog);
    auto* apply = new QPushButton(tr("&Apply"), &dialog);
    auto* cancel = new QPushButton(tr("Cancel"), &dialog);
    discard->setObjectName(QStringLiteral("discardButton"));
    apply->setObjectName(QStringLiteral("applyButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* row = new QHBoxLayout();
    row->addWidget(discard);
    // The fixed gap and the stretch push the discarding button to the left, at least 20 pixels
    // away from the other two.
    row->addSpacing(20);
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(apply);
    auto* label = new QLabel(name.isEmpty() ? tr("Do you want to apply the changes?")
                                            : tr("Do you want to apply the changes to %1?").arg(name),
                             &dialog);
    label->setObjectName(QStringLiteral("questionLabel"));
    // A name containing markup characters is shown as it is written.
    label->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setSpacing(9);
    layout->addWidget(label);
    layout->addLayout(row);
    apply->setFocus(Qt::OtherFocusReason);
    // Enter applies the changes.
    apply->setDefault(true);
    // Each click is turned into its button value, which mappedInt passes to done as the result:
    // Apply ends the dialog with Save. The mapper lives on the stack and has to last until exec
    // returns.
    QSignalMapper mapper;
    mapper.setMapping(discard, int(QDialogButtonBox::Discard));
    mapper.setMapping(apply, int(QDialogButtonBox::Save));
    mapper.setMapping(cancel, int(QDialogButtonBox::Cancel));
    for (QPushButton* b : {discard, apply, cancel})
        QObject::connect(b, &QPushButton::clicked, &mapper, QOverload<>::of(&QSignalMapper::map));
    QObject::connect(&mapper, &QSignalMapper::mappedInt, &dialog, &QDialog::done);
    const int result = dialog.exec();
    // Escape ends the dialog with 0, which becomes Cancel, so the caller sees only Discard, Save
    // or Cancel.
    return result == 0 ? int(QDialogButtonBox::Cancel) : result;
}

void fixWindowFlags(QWidget* window) {
    // The flags replace the window's old ones and include no close button. Qt hides a window whose
    // flags change, so a visible one has to be shown again afterwards.
    if (window)
        window->setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowMaximizeButtonHint);
}

void fixWindowIcon(QWidget*) {}

}  // namespace Nemro::GUI
