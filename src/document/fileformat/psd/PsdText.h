// Font names of PSD text layers.
#pragma once

#include <QFont>
#include <QString>

namespace Nemro::Document::FileFormat {

// The PostScript name of the font's installed face, or its raw name without spaces when the
// system names none.
QString GetPostScriptName(const QFont& font);
// A family guessed from a PostScript name ("ArialMT" gives "Arial", "TimesNewRomanPSMT" gives
// "Times New Roman", "Arial-BoldItalicMT" gives "Arial" with weight 75 and italic).
QString FamilyFromPostScriptName(QString name, int& weight, bool& italic);

}  // namespace Nemro::Document::FileFormat
