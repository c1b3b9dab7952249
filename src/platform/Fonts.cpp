/*
 * Answers questions about installed fonts with fontconfig and reads one field of a font file with
 * FreeType. Family lookups go through familyMatch, which hands over a pattern the caller must
 * destroy, and then read the wanted value from that pattern; HeadStyleOfFamily passes the file and
 * index it finds on to HeadStyleOfFile. Failure shows as an empty result or -1.
 */
#include "platform/Fonts.h"

#include <QFile>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace Nemro::Platform {

namespace FontsLocal {

// Reads the first value of the property. The string belongs to the pattern, so it is copied into a
// QString, which can outlive the pattern.
QString text(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// The face fontconfig matches for the family (and style), only when it is of that family; the
// caller destroys it.
FcPattern* familyMatch(const QString& family, const QString& style)
{
    if (family.isEmpty() || !FcInit()) return nullptr;
    const QByteArray f = family.toUtf8(), s = style.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.constData()));
    if (!style.isEmpty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(s.constData()));
    // These two calls apply the configuration's rules and fill in defaults, which FcFontMatch
    // expects to have been done before it runs.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    // fontconfig always finds some face; only one of the family asked for counts.
    if (match && (result != FcResultMatch || text(match, FC_FAMILY).compare(family, Qt::CaseInsensitive) != 0)) {
        FcPatternDestroy(match);
        match = nullptr;
    }
    return match;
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
            // The comparison is exact and case-sensitive, so a listed face whose name differs in
            // case is dropped.
            if (FontsLocal::text(set->fonts[i], FC_POSTSCRIPT_NAME) != name) continue;
            faces.push_back({FontsLocal::text(set->fonts[i], FC_FAMILY), FontsLocal::text(set->fonts[i], FC_STYLE)});
        }
        // Destroying the set also destroys its patterns; the names in faces are copies.
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return faces;
}

QString PostScriptNameOfFamily(const QString& family, const QString& style)
{
    FcPattern* match = FontsLocal::familyMatch(family, style);
    if (!match) return QString();
    const QString name = FontsLocal::text(match, FC_POSTSCRIPT_NAME);
    FcPatternDestroy(match);
    return name;
}

int HeadStyleOfFile(const QString& path, int index)
{
    if (path.isEmpty() || index < 0) return -1;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return -1;
    int style = -1;
    FT_Face face = nullptr;
    if (FT_New_Face(library, QFile::encodeName(path).constData(), FT_Long(index), &face) == 0) {
        // The style word (macStyle) is the big-endian u16 at offset 44; its low byte holds the bits.
        FT_ULong length = 0;
        // A null buffer asks just for the table's length; 46 is the offset 44 plus the two bytes
        // of the word.
        if (FT_Load_Sfnt_Table(face, TTAG_head, 0, nullptr, &length) == 0 && length >= 46) {
            FT_Byte word[2] = {0, 0};
            FT_ULong two = 2;
            // For the bytes 00 03 the result is 3, bold and italic both set.
            if (FT_Load_Sfnt_Table(face, TTAG_head, 44, word, &two) == 0 && two == 2) style = word[1];
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return style;
}

int HeadStyleOfFamily(const QString& family, const QString& style)
{
    FcPattern* match = FontsLocal::familyMatch(family, style);
    if (!match) return -1;
    const QString file = FontsLocal::text(match, FC_FILE);
    int index = 0;
    // A font file can hold several faces; without an index the first, 0, is taken.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    FcPatternDestroy(match);
    return HeadStyleOfFile(file, index);
}

} // namespace Nemro::Platform
