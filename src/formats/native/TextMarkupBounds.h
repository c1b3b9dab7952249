// The bounds a text layer's stored rich text must keep before the toolkit's HTML import builds a
// document from it. The import and the layout cost time and memory in what the markup asks for
// (image sides, line heights, margins, paddings, font sizes) and, for nested blocks and tables,
// more than in proportion to the depth; one bounded pass over the markup checks all of it first.
#pragma once

#include <QString>

namespace Nemro::Document::FileFormat {

struct TextMarkupBounds {
    // Elements open inside each other (every element that is not empty by definition).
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
};

// True when `html` keeps every bound of TextMarkupBounds. Each character is looked at a bounded
// number of times, so the check costs time in proportion to the markup's length.
bool TextMarkupWithinBounds(const QString& html);

}  // namespace Nemro::Document::FileFormat
