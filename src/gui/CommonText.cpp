/*
 * Gives a button its tool tip and status tip from a table indexed by the button id, and clears its
 * text. Strings are translated at the moment of the call, so after a language change the function
 * must be called again.
 */
#include "gui/CommonText.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include "settings/AppVars.h"

namespace Nemro::GUI {

void setCommonText(QAbstractButton* button, CommonButton id) {
    // Rows must follow the numeric order of CommonButton, because the id is used directly as
    // index. There are 14 rows, so Share may not exceed 13. QT_TRANSLATE_NOOP only marks the
    // strings for extraction; a HINT key without a translation would appear as it stands.
    static const char* const kTips[][2] = {
        {"", ""},
        {QT_TRANSLATE_NOOP("CommonText", "Load image from file"), QT_TRANSLATE_NOOP("CommonText", "HINT_LoadImage")},
        {QT_TRANSLATE_NOOP("CommonText", "Save result image into file"), QT_TRANSLATE_NOOP("CommonText", "HINT_SaveImage")},
        {QT_TRANSLATE_NOOP("CommonText", "Print result image on printer"), QT_TRANSLATE_NOOP("CommonText", "HINT_Print")},
        {QT_TRANSLATE_NOOP("CommonText", "Help"), QT_TRANSLATE_NOOP("CommonText", "HINT_Help")},
        {QT_TRANSLATE_NOOP("CommonText", "About the program"), QT_TRANSLATE_NOOP("CommonText", "HINT_Info")},
        {QT_TRANSLATE_NOOP("CommonText", "Apply the result to the image"), QT_TRANSLATE_NOOP("CommonText", "HINT_Apply")},
        {QT_TRANSLATE_NOOP("CommonText", "Preferences"), QT_TRANSLATE_NOOP("CommonText", "BTN_OPTION_HINT")},
        {QT_TRANSLATE_NOOP("CommonText", "Run"), QT_TRANSLATE_NOOP("CommonText", "HINT_Run")},
        {QT_TRANSLATE_NOOP("CommonText", "Undo"), QT_TRANSLATE_NOOP("CommonText", "BTN_UNDO_HINT")},
        {QT_TRANSLATE_NOOP("CommonText", "Redo"), QT_TRANSLATE_NOOP("CommonText", "BTN_REDO_HINT")},
        {nullptr, nullptr},
        {QT_TRANSLATE_NOOP("CommonText", "Batch processing"), QT_TRANSLATE_NOOP("CommonText", "BTN_BATCH_HINT")},
        {QT_TRANSLATE_NOOP("CommonText", "Share"), QT_TRANSLATE_NOOP("CommonText", "BTN_SHARE_HINT")},
    };
    QString toolTip, statusTip;
    const int i = int(id);
    // Tested before the table lookup because this tip is built with the application name; its
    // status tip stays empty.
    if (i == HomePage) {
        toolTip = QCoreApplication::translate("MacMenu", "%1 home page...").arg(Nemro::AppVars::applicationName());
    } else if (i > 0 && i <= Share) {
        toolTip = QCoreApplication::translate("CommonText", kTips[i][0]);
        statusTip = QCoreApplication::translate("CommonText", kTips[i][1]);
    }
    if (!button)
        return;
    // An id outside the table arrives here with empty strings and so clears existing tips.
    button->setText(QString());
    button->setToolTip(toolTip);
    button->setStatusTip(statusTip);
}

}  // namespace Nemro::GUI
