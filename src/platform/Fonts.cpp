#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>

namespace Nemro::Platform {

namespace FontsLocal {

QString text(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

}  // namespace FontsLocal

std::vector<FontFace> FacesOfPostScriptName(const QString& name)
{
    std::vector<FontFace> faces;
    if (name.isEmpty() || !FcInit()) return faces;
    const QByteArray utf8 = name.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(utf8.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            if (FontsLocal::text(set->fonts[i], FC_POSTSCRIPT_NAME) != name) continue;
            faces.push_back({FontsLocal::text(set->fonts[i], FC_FAMILY), FontsLocal::text(set->fonts[i], FC_STYLE)});
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return faces;
}

QString PostScriptNameOfFamily(const QString& family, const QString& style)
{
    if (family.isEmpty() || !FcInit()) return QString();
    const QByteArray f = family.toUtf8(), s = style.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.constData()));
    if (!style.isEmpty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(s.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString name;
    // fontconfig always finds some face; only one of the family asked for counts.
    if (match && result == FcResultMatch &&
        FontsLocal::text(match, FC_FAMILY).compare(family, Qt::CaseInsensitive) == 0)
        name = FontsLocal::text(match, FC_POSTSCRIPT_NAME);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return name;
}

} // namespace Nemro::Platform
