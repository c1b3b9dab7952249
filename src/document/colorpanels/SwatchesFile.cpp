/*
 * Converts between lists of colour swatches and their XML form, and supplies a computed default
 * palette. Loading checks the path and size, lets a pull parser fill a scratch list, and swaps
 * that into the caller's list only when the whole document parsed. Saving streams the list through
 * an XML writer into a temporary file that is committed last. One table of colour spaces serves
 * both directions, so names and component counts agree. The reader's methods hand the stream on to
 * each other: each starts on its element's start tag and consumes up to the matching end tag.
 */
#include "document/colorpanels/SwatchesFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <cmath>
#include <limits>

#include "datastorage/pixels/PixelFormat.h"

namespace Nemro::GUI {

using Nemro::DataStorage::ChannelSet;
using Nemro::DataStorage::ColorExchange;
using Nemro::DataStorage::ColorSpace;
using Nemro::DataStorage::PixelFormat;

namespace {

const QString kNotSwatches = QStringLiteral("The file is not an 'swatches' version 1.0 file.");
// Deeper nesting of unknown elements is refused rather than followed.
constexpr int kMaxDepth = 256;

struct SpaceInfo {
    const char* name;
    ColorSpace space;
    int count;
};

// The names are the text stored in files, so renaming one makes existing files' colours
// unreadable. A count must fit the component array in readColor.
const SpaceInfo kSpaces[] = {
    {"Gray", Nemro::DataStorage::ColorSpaceGray, 1},
    {"RGB", Nemro::DataStorage::ColorSpaceRGB, 3},
    {"CMYK", Nemro::DataStorage::ColorSpaceCMYK, 4},
    {"Lab", Nemro::DataStorage::ColorSpaceLab, 3},
};

// Null for a missing or unknown name. The match is case-sensitive: "RGB" is found, "rgb" is not.
const SpaceInfo* spaceByName(QStringView name) {
    for (const SpaceInfo& s : kSpaces)
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

const SpaceInfo* spaceByCode(ColorSpace space) {
    for (const SpaceInfo& s : kSpaces)
        if (s.space == space)
            return &s;
    return nullptr;
}

// `text` without the characters XML cannot carry in any form (control characters other than tab,
// line feed and carriage return, U+FFFE, U+FFFF, lone surrogates): the writer refuses the whole
// document for one of them, so a name holding one made every save fail.
QString xmlCharactersOnly(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Whole pairs are tested first, because isSurrogate below is true for each half of a valid
        // pair as well and would drop it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        const ushort u = c.unicode();
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != '\t' && u != '\n' && u != '\r'))
            continue;
        out += c;
    }
    return out;
}

}  // namespace

// A colour that yields no valid QColor shows as opaque black.
QRgb swatchDisplay(const ColorExchange& colour) {
    const QColor shown = colour.GetQColor();
    return shown.isValid() ? shown.rgb() : qRgb(0, 0, 0);
}

std::vector<sColorDef> builtInSwatches() {
    // 11 rows times 13 columns; the index r * 13 + c below fills every entry once.
    std::vector<sColorDef> list(143);
    for (int r = 0; r <= 10; ++r) {
        for (int c = 0; c <= 12; ++c) {
            float h, s, l;
            if (c == 0) {
                h = 0.0f;
                s = 0.0f;
                // The grey column runs from 1 (white) in row 0 to 0 (black) in row 10.
                l = float(r) / -10.0f + 1.0f;
            } else {
                // Twelve hues from 0 to 11/12. Hue 1 is left out since it would be the same red as
                // 0.
                h = float(c - 1) / 12.0f;
                s = 1.0f;
                // Row 5 is the pure hue at 0.5. Rows above lighten in steps of 0.09 up to 0.95 in
                // row 0, rows below darken in steps of 0.06 down to 0.2 in row 10.
                l = r <= 5 ? 0.5f + float(5 - r) * 0.09f : 0.5f - float(r - 5) * 0.06f;
            }
            QColor colour;
            colour.setHslF(h, s, l, 1.0);
            sColorDef& entry = list[size_t(r * 13 + c)];
            entry.rgb = colour.rgba();
            entry.color = ColorExchange(colour);
            entry.name = QStringLiteral("sRGB (%1/%2/%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
        }
    }
    return list;
}

// Keeps a reference, so the list must outlive the reader.
XSwatchesReader::XSwatchesReader(std::vector<sColorDef>& list) : m_list(list) {}

bool XSwatchesReader::readFile(QIODevice* device) {
    setDevice(device);
    // raiseError makes atEnd true, so an error raised at any depth ends this loop and the nested
    // ones too.
    while (!atEnd()) {
        readNext();
        if (isStartElement()) {
            if (name() == QLatin1String("swatches") && attributes().value(QLatin1String("version")) == QLatin1String("1.0"))
                readSwatches();
            else
                raiseError(kNotSwatches);
        }
    }
    return !hasError();
}

void XSwatchesReader::readSwatches() {
    // Attributes belong to the current start tag, so they are read before readNext moves on. Any
    // datatype other than "integer", or none, means fractions.
    m_integer = attributes().value(QLatin1String("datatype")) == QLatin1String("integer");
    while (!atEnd()) {
        readNext();
        // The child readers consume their own end tags, so an end tag seen here closes the root.
        if (isEndElement())
            break;
        if (isStartElement()) {
            if (name() == QLatin1String("color"))
                readColor();
            else
                readUnknownElement();
        }
    }
}

void XSwatchesReader::readColor() {
    const QXmlStreamAttributes attrs = attributes();
    const QString name = attrs.value(QLatin1String("name")).toString();
    const SpaceInfo* space = spaceByName(attrs.value(QLatin1String("space")));
    // The parts are views into `attrs`, which must stay alive while they are used. Empty parts
    // vanish, so "0.1;0.2;0.3;" still counts as three.
    const QVector<QStringRef> parts = attrs.value(QLatin1String("values")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    bool valid = space && parts.size() == space->count;
    float components[5] = {0, 0, 0, 0, 1};
    if (valid) {
        const double scale = m_integer ? 255.0 : 1.0;
        const QLocale c = QLocale::c();
        for (int i = 0; i < parts.size() && valid; ++i) {
            bool ok = false;
            double v = c.toDouble(parts[i].trimmed(), &ok);
            if (!ok)
                v = 0.0;
            // With integer data 51 becomes 51 / 255 = 0.2; float data is divided by 1.
            v /= scale;
            // Components are fractions of the space's range; anything else cannot be a colour.
            if (!std::isfinite(v)) {
                valid = false;
                break;
            }
            // A finite value out of range is pulled in, 1.2 to 1. The finiteness test has to come
            // first, as a NaN would pass through the clamp.
            components[i] = std::clamp(float(v), 0.0f, 1.0f);
        }
    }
    // Only valid colours count towards the limit; the one after the last allowed fails the whole
    // read.
    if (valid && m_list.size() >= kMaxSwatches) {
        raiseError(QStringLiteral("The file holds more than %1 swatches.").arg(qulonglong(kMaxSwatches)));
        return;
    }
    if (!valid) {
        // No swatch: the element goes with all its content, as an unknown one does.
        readUnknownElement();
        return;
    }
    const PixelFormat format(ChannelSet::standardChannels(space->space, false), Nemro::DataStorage::TypeFloat);
    sColorDef swatch;
    swatch.name = name;
    swatch.color = ColorExchange(format, Nemro::DataStorage::ProfilePtr(), components);
    swatch.rgb = swatchDisplay(swatch.color);
    m_list.push_back(std::move(swatch));
    // The rest of the element: text only (a child element is the stream's own error).
    readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
}

void XSwatchesReader::readUnknownElement() {
    // Counts the recursive calls in progress, which bounds the stack use: 256 nested levels pass,
    // the 257th raises the error. Each exit lowers the count again, so siblings don't add up.
    if (++m_depth > kMaxDepth) {
        raiseError(QStringLiteral("Elements are nested too deeply."));
        --m_depth;
        return;
    }
    while (!atEnd()) {
        readNext();
        if (isEndElement())
            break;
        if (isStartElement())
            readUnknownElement();
    }
    --m_depth;
}

XSwatchesWriter::XSwatchesWriter(const std::vector<sColorDef>& list) : m_list(list) { setAutoFormatting(true); }

bool XSwatchesWriter::writeFile(QIODevice* device) {
    setDevice(device);
    writeStartDocument();
    writeDTD(QStringLiteral("<!DOCTYPE swatches>"));
    writeStartElement(QStringLiteral("swatches"));
    writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    // Components are written as fractions, which the reader then takes with a scale of 1.
    writeAttribute(QStringLiteral("datatype"), QStringLiteral("float"));
    for (const sColorDef& swatch : m_list)
        writeItem(swatch);
    // Also closes the root element, which is still open here.
    writeEndDocument();
    return !hasError();
}

void XSwatchesWriter::writeItem(const sColorDef& swatch) {
    const SpaceInfo* space = spaceByCode(swatch.color.colorSpace);
    if (!space)
        return;
    QString values;
    for (int i = 0; i < space->count; ++i) {
        if (i)
            values += QLatin1Char(';');
        // arg with a plain %1 formats in the C locale, so the decimal point is a dot on every
        // system, as readColor expects.
        values += QStringLiteral("%1").arg(double(swatch.color.components[i]));
    }
    // The attributes must follow directly, while the tag is still open for them.
    writeEmptyElement(QStringLiteral("color"));
    writeAttribute(QStringLiteral("name"), xmlCharactersOnly(swatch.name));
    writeAttribute(QStringLiteral("space"), QLatin1String(space->name));
    writeAttribute(QStringLiteral("values"), values);
}

QString withSwatchesExtension(const QString& path) {
    // "a.SWATCHES" stays as it is, "a.xml" becomes "a.xml.swatches".
    if (path.endsWith(QLatin1String(".swatches"), Qt::CaseInsensitive))
        return path;
    return path + QLatin1String(".swatches");
}

SwatchesFileResult loadSwatchesFile(const QString& path, std::vector<sColorDef>& list) {
    QFile file(path);
    // Devices and pipes are no swatches files (reading one could block or never end).
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile())
        return {false, QStringLiteral("Cannot read file %1:\n%2.").arg(path, QStringLiteral("Not a regular file"))};
    // A path that doesn't exist passes the check above and fails here, with the system's reason in
    // the message.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {false, QStringLiteral("Cannot read file %1:\n%2.").arg(path, file.errorString())};
    if (file.size() > kMaxSwatchesFileBytes)
        return {false, QStringLiteral("Cannot read file %1:\n%2.")
                           .arg(path, QStringLiteral("The file is larger than %1 MiB").arg(kMaxSwatchesFileBytes >> 20))};
    std::vector<sColorDef> scratch;
    XSwatchesReader reader(scratch);
    if (!reader.readFile(&file))
        return {false, QStringLiteral("Parse error in file %1 at line %2, column %3:\n%4")
                           .arg(path)
                           .arg(reader.lineNumber())
                           .arg(reader.columnNumber())
                           .arg(reader.errorString())};
    // Reached only after a full parse; the caller's former swatches are freed with `scratch`. A
    // root without colours gives an empty list and counts as success.
    list.swap(scratch);
    return {true, QString()};
}

SwatchesFileResult saveSwatchesFile(const QString& path, const std::vector<sColorDef>& list) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return {false, QStringLiteral("Cannot create or reopen file %1:\n%2.").arg(path, file.errorString())};
    XSwatchesWriter writer(list);
    // commit runs only if the writer had no error. Leaving without it makes QSaveFile discard the
    // temporary file.
    if (!writer.writeFile(&file) || !file.commit())
        return {false, QStringLiteral("Cannot write file %1.").arg(path)};
    return {true, QString()};
}

}  // namespace Nemro::GUI
