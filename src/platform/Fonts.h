// Installed fonts by PostScript name, through fontconfig: the stand-in for the font service that
// names faces by their PostScript names.
#pragma once

#include <vector>

#include <QString>

namespace Nemro::Platform {

struct FontFace {
    QString family;
    QString style;
};

// The installed faces whose PostScript name is exactly `name`, in fontconfig's order.
std::vector<FontFace> FacesOfPostScriptName(const QString& name);

// The PostScript name of the installed face that fontconfig matches for the family (and style,
// when given); empty when no installed face has that family.
QString PostScriptNameOfFamily(const QString& family, const QString& style = QString());

// The low byte of the style word of a face's 'head' table (bit 0 bold, bit 1 italic), of the face
// fontconfig matches for the family (and style, when given): -1 when no face of that family is
// installed or the face has no readable 'head' table.
int HeadStyleOfFamily(const QString& family, const QString& style = QString());
// The same byte of face `index` of the font file at `path`; -1 when it cannot be read.
int HeadStyleOfFile(const QString& path, int index = 0);

} // namespace Nemro::Platform
