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

} // namespace Nemro::Platform
