// Tool tips and status tips of the main window's icon-only toolbar buttons.
#pragma once

class QAbstractButton;

namespace Nemro::GUI {

// A fixed int type: any int is a value of it, so unknown codes are refused, not undefined.
enum CommonButton : int {
    None = 0,
    LoadImage = 1,
    SaveImage = 2,
    Print = 3,
    Help = 4,
    Info = 5,
    Apply = 6,
    Options = 7,
    Run = 8,
    Undo = 9,
    Redo = 10,
    HomePage = 11,
    Batch = 12,
    Share = 13,
};

// Clears the button's text and sets its translated tool tip and status tip; an id outside the
// table clears all three; a null button is left alone.
void setCommonText(QAbstractButton* button, CommonButton id);

}  // namespace Nemro::GUI
