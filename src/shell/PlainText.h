// Text from documents, files, settings or the host shown in widgets that decide between plain and
// rich text by themselves (tool tips, labels and message boxes left at Qt::AutoText): such a widget
// takes a text as rich whenever Qt::mightBeRichText() says so, and then renders its markup (images
// loaded from disk, tables and fonts of any size) instead of showing the text as written.
#pragma once

#include <QMessageBox>
#include <QString>

class QLabel;

namespace Nemro {

// A tool tip that shows `text` as written: the text itself where the toolkit takes it as plain
// text, else the text escaped in a paragraph that keeps its spaces and line breaks (no wrapping
// where the plain text would not wrap).
QString plainToolTip(const QString& text);

// The message box's text, and its informative text when it has one, shown as plain text. Call it
// after the informative text is set.
void setPlainTexts(QMessageBox& box);

// QMessageBox::critical and its kin with the text shown as plain text; the answer is the one
// those functions give (the standard button pressed).
QMessageBox::StandardButton plainMessageBox(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

}  // namespace Nemro
