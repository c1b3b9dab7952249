// Font names of PSD text layers, and the type tool data that saves a text layer as editable text.
#pragma once

#include <QFont>
#include <QString>

#include "formats/psd/PsdLayerStruct.h"
#include "document/layers/TextLayer.h"

namespace Nemro::Document::FileFormat {

// The PostScript name of the font's installed face, or its raw name without spaces when the
// system names none.
QString GetPostScriptName(const QFont& font);
// A family guessed from a PostScript name ("ArialMT" gives "Arial", "TimesNewRomanPSMT" gives
// "Times New Roman", "Arial-BoldItalicMT" gives "Arial" with weight 75 and italic).
QString FamilyFromPostScriptName(QString name, int& weight, bool& italic);

// One entry of a text layer's font list: its place in the list, the PostScript name and the
// styles the face lacks and the text engine has to fake (2 bold, 1 italic).
struct PSDFont {
    int index = 0;
    QString postScriptName;
    int synthetic = 0;
};

// The type tool data of a text layer: the transform of its text box, the text descriptor with its
// engine data (text, paragraph and style runs, fonts) and the warp descriptor, added to the
// record's `typeData`. The record's offset must be that of the layer.
void MakeTypeToolDescriptor(PSDLayerStruct& record, const TextLayer::HolderPtr& holder);

}  // namespace Nemro::Document::FileFormat
