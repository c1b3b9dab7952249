// The bounds rich text from outside (a text layer's stored markup, pasted or dropped HTML) must
// keep before the toolkit's HTML import builds a document from it. The import and the layout cost
// time and memory in what the markup asks for (image sides, line heights, margins, paddings, font
// sizes), in what it adds up to (elements, style rules matched against every element, the laid-out
// height, cells of tables inside tables) and, for nested blocks and tables, more than in proportion
// to the depth; one bounded pass over the markup checks all of it first.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QUrl>

namespace Nemro::Document {

struct TextMarkupBounds {
    // Elements open inside each other (every element the toolkit's import does not take as empty).
    static constexpr int kMaxDepth = 64;
    // Tables inside tables.
    static constexpr int kMaxTableDepth = 8;
    // Any length: image and table sides, margins, paddings, indents, spacings, border widths.
    static constexpr double kMaxLength = 16000;
    // Font sizes, in points or pixels.
    static constexpr double kMaxFontSize = 4000;
    // Proportional line heights, in percent.
    static constexpr double kMaxLineHeightPercent = 10000;
    // Indent levels of blocks and lists (each is the document's indent width, 40 pixels).
    static constexpr double kMaxIndentLevels = 400;

    // Totals over the whole markup.
    // Characters of the markup.
    static constexpr int64_t kMaxCharacters = int64_t(1) << 23;
    // Elements and runs of text (each is a node of the import).
    static constexpr int64_t kMaxNodes = 100000;
    // Selectors of the style sheets times nodes: each node is matched against every selector.
    static constexpr int64_t kMaxStyleMatches = 1000000;
    // Table cells, each weighted by kTableCellWeight to the power of the tables it lies in beyond
    // the first: the layout measures a table's cells several times, so the content of a nested
    // table is laid out that many times more for each table around it.
    static constexpr int64_t kMaxTableCellWork = int64_t(1) << 20;
    static constexpr int64_t kTableCellWeight = 4;
    // An upper bound of the laid-out height in pixels: every character and line break may start a
    // line of its font's height, line height and spacing; margins, paddings, borders and images
    // add theirs.
    static constexpr double kMaxLaidOutHeight = 4e6;
    // Pixels of all inline images of one text, by the sizes their own headers give.
    static constexpr int64_t kMaxImageArea = int64_t(1) << 26;
};

// True when `html` keeps every bound of TextMarkupBounds, the laid-out height counted from a default
// font of `defaultFontPixels`. Each character is looked at a bounded number of times (inline
// images are read up to their headers), so the check costs time in proportion to the markup's
// length.
bool TextMarkupWithinBounds(const QString& html, double defaultFontPixels = 16);

// The bytes of a data address (`data:[type][;base64],payload`), as the toolkit decodes them; empty
// for any other address.
QByteArray DecodeDataUrl(const QUrl& url);

// The size an image's header gives, read without decoding its pixels; invalid when the header
// cannot be read.
QSize EncodedImageSize(const QByteArray& bytes);

}  // namespace Nemro::Document
