// The drag payloads the colour panels exchange inside the program: a swatch index and the bytes of
// a toolkit colour. Payloads may come from any drag source, so they are read field by field with
// their sizes checked.
#pragma once

#include <QByteArray>
#include <QColor>
#include <optional>

namespace Nemro::GUI {

// "application/nemro-color-swatch": 4 bytes, the swatch index as a signed 32-bit integer in the
// machine's byte order.
extern const char* const COLOR_SWATCH;
// "application/nemro-color-copy": 16 bytes laid out as the toolkit's colour object: the colour
// spec (32-bit), then alpha, red, green, blue and one padding word (16-bit each), two zero bytes.
extern const char* const COLOR_COPY;

QByteArray encodeSwatchIndex(int index);
// The index of a swatch payload; nothing unless it has exactly 4 bytes.
std::optional<int> decodeSwatchIndex(const QByteArray& payload);

// The payload of an RGB colour (any other spec is converted to RGB first).
QByteArray encodeColorCopy(const QColor& colour);
// The colour of a colour-copy payload, read from its first 16 bytes; nothing when it is shorter,
// or when those bytes do not name the RGB spec or carry nonzero padding.
std::optional<QColor> decodeColorCopy(const QByteArray& payload);

}  // namespace Nemro::GUI
