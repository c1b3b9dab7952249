#include "shell/PlainText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

namespace Nemro {

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text)) return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

void setPlainTexts(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    // QMessageBox sets the format of its main label only; the informative text has a label of its
    // own, made by setInformativeText.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
    } else if (!box.informativeText().isEmpty() && Qt::mightBeRichText(box.informativeText())) {
        box.setInformativeText(Qt::convertFromPlainText(box.informativeText(), Qt::WhiteSpaceNormal));
    }
}

QMessageBox::StandardButton plainMessageBox(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                            const QString& text, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton)
{
    // Built as the static functions build theirs: the buttons in their order, the default the one
    // asked for, else the first that accepts.
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    setPlainTexts(box);
    auto* buttonBox = box.findChild<QDialogButtonBox*>();
    for (uint mask = QMessageBox::FirstButton; mask <= QMessageBox::LastButton; mask <<= 1) {
        const uint which = uint(buttons) & mask;
        if (!which) continue;
        QPushButton* button = box.addButton(QMessageBox::StandardButton(which));
        if (box.defaultButton()) continue;
        if (defaultButton == QMessageBox::NoButton
                ? buttonBox && buttonBox->buttonRole(button) == QDialogButtonBox::AcceptRole
                : which == uint(defaultButton))
            box.setDefaultButton(button);
    }
    if (box.exec() == -1) return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

}  // namespace Nemro
