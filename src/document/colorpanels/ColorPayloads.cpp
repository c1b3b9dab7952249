/*
 * Packs a swatch index or a colour into a byte array and unpacks it again, copying each field to
 * or from a fixed offset. The encoders begin with zeroed bytes; the decoders check the length
 * before the first read and return an empty optional for a payload they reject.
 */
#include "document/colorpanels/ColorPayloads.h"

#include <cstdint>
#include <cstring>

namespace Nemro::GUI {

const char* const COLOR_SWATCH = "application/nemro-color-swatch";
const char* const COLOR_COPY = "application/nemro-color-copy";

namespace {

constexpr int kSwatchBytes = 4;
constexpr int kColorBytes = 16;

// Copies bytes instead of casting the pointer, so alignment does not matter. The caller keeps
// offset + sizeof(T) within the array.
template <class T>
void put(QByteArray& out, int offset, T value) {
    std::memcpy(out.data() + offset, &value, sizeof(T));
}

template <class T>
T get(const QByteArray& in, int offset) {
    T value;
    std::memcpy(&value, in.constData() + offset, sizeof(T));
    return value;
}

}  // namespace

QByteArray encodeSwatchIndex(int index) {
    QByteArray out(kSwatchBytes, '\0');
    put<int32_t>(out, 0, int32_t(index));
    return out;
}

std::optional<int> decodeSwatchIndex(const QByteArray& payload) {
    if (payload.size() != kSwatchBytes)
        return std::nullopt;
    return int(get<int32_t>(payload, 0));
}

QByteArray encodeColorCopy(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    QByteArray out(kColorBytes, '\0');
    const QRgba64 v = rgb.rgba64();
    put<int32_t>(out, 0, int32_t(QColor::Rgb));
    put<uint16_t>(out, 4, v.alpha());
    put<uint16_t>(out, 6, v.red());
    put<uint16_t>(out, 8, v.green());
    put<uint16_t>(out, 10, v.blue());
    // Bytes 14 and 15 keep the zeros of the fill; decodeColorCopy requires both padding words to
    // be 0.
    put<uint16_t>(out, 12, 0);
    return out;
}

std::optional<QColor> decodeColorCopy(const QByteArray& payload) {
    // The colour is the payload's first 16 bytes; whatever follows them is not read.
    if (payload.size() < kColorBytes)
        return std::nullopt;
    if (get<int32_t>(payload, 0) != int32_t(QColor::Rgb))
        return std::nullopt;
    if (get<uint16_t>(payload, 12) != 0 || get<uint16_t>(payload, 14) != 0)
        return std::nullopt;
    // Alpha is stored first but passed last: opaque red has 65535 at offsets 4 and 6 and 0 at 8
    // and 10.
    const QRgba64 v = QRgba64::fromRgba64(get<uint16_t>(payload, 6), get<uint16_t>(payload, 8),
                                          get<uint16_t>(payload, 10), get<uint16_t>(payload, 4));
    return QColor(v);
}

}  // namespace Nemro::GUI
