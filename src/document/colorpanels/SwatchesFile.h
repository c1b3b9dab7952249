// Swatches files: a named list of colours as XML ("<!DOCTYPE swatches>", root `swatches` with
// `version` "1.0" and `datatype`, one empty `color` element per swatch with `name`, `space` and
// `values`). The reader and writer work on a device their caller opened; loadSwatchesFile and
// saveSwatchesFile add the file handling (size limit, temporary file renamed over the old one).
#pragma once

#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <vector>

#include "gui/ColorPalette.h"

class QIODevice;

namespace Nemro::GUI {

class XSwatchesReader : public QXmlStreamReader {
public:
    // Swatches read are appended to `list` (the caller passes an empty one).
    explicit XSwatchesReader(std::vector<sColorDef>& list);

    // Reads the whole document; false on an error, which errorString, lineNumber and
    // columnNumber then describe.
    bool readFile(QIODevice* device);

    void readSwatches();
    void readColor();
    void readUnknownElement();

    // At most this many swatches are read; a longer list is refused. The swatches panel keeps
    // as many in the settings store and reads as many back.
    static constexpr size_t kMaxSwatches = 1u << 16;

private:
    std::vector<sColorDef>& m_list;
    bool m_integer = false;
    int m_depth = 0;
};

class XSwatchesWriter : public QXmlStreamWriter {
public:
    explicit XSwatchesWriter(const std::vector<sColorDef>& list);

    bool writeFile(QIODevice* device);
    void writeItem(const sColorDef& swatch);

private:
    const std::vector<sColorDef>& m_list;
};

// The display value of a colour for the default display profile, as swatches keep it.
QRgb swatchDisplay(const Nemro::DataStorage::ColorExchange& colour);

// The built-in palette: 11 rows of 13 swatches, a grey ramp and 12 hues in 11 lightnesses.
std::vector<sColorDef> builtInSwatches();

// Outcome of a file operation: the message to show, empty on success.
struct SwatchesFileResult {
    bool ok = false;
    QString message;
};

// Reads a swatches file into `list` (replaced only on success). Files above kMaxFileBytes are
// refused.
SwatchesFileResult loadSwatchesFile(const QString& path, std::vector<sColorDef>& list);
// Writes `list` through a temporary file in the same folder, renamed over `path` only when
// everything was written; the old file stays as it was on failure.
SwatchesFileResult saveSwatchesFile(const QString& path, const std::vector<sColorDef>& list);
// The path with ".swatches" appended unless it already ends in it (any letter case).
QString withSwatchesExtension(const QString& path);

inline constexpr qint64 kMaxSwatchesFileBytes = 64ll << 20;

}  // namespace Nemro::GUI
