// The installed font faces the tests draw, measure and name text with, each with the Debian
// package that installs it (scripts/deps.sh installs them all). A test that needs a face asserts
// it first, so a machine without the package fails with the package's name instead of with a
// style, a metric or a pixel that differs for no visible reason. Header only: the test program
// links Qt's GUI module and has a QGuiApplication.
#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>

namespace Nemro::TestSupport {

// One face as fontconfig names it: family and style.
struct FontFace {
    const char* family;
    const char* style;
    const char* package;
};

inline constexpr FontFace DejaVuSans{"DejaVu Sans", "Book", "fonts-dejavu-core"};
inline constexpr FontFace DejaVuSansBold{"DejaVu Sans", "Bold", "fonts-dejavu-core"};
inline constexpr FontFace DejaVuSansOblique{"DejaVu Sans", "Oblique", "fonts-dejavu-extra"};
inline constexpr FontFace DejaVuSansBoldOblique{"DejaVu Sans", "Bold Oblique", "fonts-dejavu-extra"};
inline constexpr FontFace DejaVuSerif{"DejaVu Serif", "Book", "fonts-dejavu-core"};

// A face the tests load by its file (QFontDatabase::addApplicationFont).
struct FontFile {
    const char* path;
    const char* package;
};

inline constexpr FontFile DejaVuSansFile{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"};
inline constexpr FontFile DejaVuSansBoldFile{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core"};

// The Debian package of a font with Japanese glyphs (the language list's "日本語").
inline constexpr const char* JapaneseFontPackage = "fonts-vlgothic";

// Whether the font database has every face given.
inline ::testing::AssertionResult HaveFaces(std::initializer_list<FontFace> faces)
{
    const QFontDatabase database;
    for (const FontFace& face : faces) {
        const QString family = QString::fromLatin1(face.family);
        if (!database.styles(family).contains(QString::fromLatin1(face.style)))
            return ::testing::AssertionFailure() << "needs the " << face.family << " " << face.style
                                                 << " face (Debian package " << face.package
                                                 << "; bash scripts/deps.sh installs it)";
    }
    return ::testing::AssertionSuccess();
}

// The family of a font file added to the application's fonts; empty when the file is missing.
inline QString ApplicationFontFamily(const FontFile& file)
{
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file.path));
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}

// Whether the family ApplicationFontFamily gave for `file` is one (the file was there).
inline ::testing::AssertionResult HaveFontFile(const FontFile& file, const QString& family)
{
    if (!family.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "needs the font file " << file.path << " (Debian package " << file.package
                                         << "; bash scripts/deps.sh installs it)";
}

// Whether text in `font` has a glyph for every character of `text`, from the font itself or from
// the family Qt falls back to for the characters' script, as a widget would draw it.
inline ::testing::AssertionResult HaveJapaneseGlyphs(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    for (const uint c : text.toUcs4()) {
        if (metrics.inFontUcs4(c)) continue;
        return ::testing::AssertionFailure()
               << "needs a font with Japanese glyphs for \"" << text.toStdString() << "\" (Debian package "
               << JapaneseFontPackage << "; bash scripts/deps.sh installs it); families of the Japanese script found: "
               << QFontDatabase().families(QFontDatabase::Japanese).join(QStringLiteral(", ")).toStdString();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace Nemro::TestSupport
