/*
 * Lowers alpha samples tile by tile by multiplying them with a 16-bit bracket that shrinks as
 * mask, strength and selection grow. Both operations cast their untyped tile pointers through
 * byAlphaType and share eraseRows; a null selection pointer chooses the shorter bracket.
 */
#include "document/brushes/EraserOperations.h"

#include <cmath>

#include "datastorage/pixels/Channels.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

namespace {

// With m = 65535 and s = 128 the quotient is 32896 and the bracket 32639; an 8-bit alpha of 200
// then becomes 32639 * 200 / 65535 = 99.
uint64_t bracket(uint64_t m, uint64_t s) { return 65535u - (m * s) / 255u; }
uint64_t bracket(uint64_t m, uint64_t s, uint64_t q) { return 65535u - (m * s * q) / 65025u; }

template <typename A>
A scaled(uint64_t b, A a)
{
    if constexpr (std::is_same_v<A, float>) return float(double(b)) * a / 65535.0f;
    else return A((b * uint64_t(a)) / 65535u);
}

// A selection sample on the 0..255 scale.
uint64_t selection255(int type, const void* p, int i)
{
    if (type == TypeUInt8) return static_cast<const uint8_t*>(p)[i];
    // Adding 32767 rounds to the nearest step: 32768 becomes 128.
    if (type == TypeUInt16) return (uint64_t(static_cast<const uint16_t*>(p)[i]) * 255u + 32767u) / 65535u;
    const float f = static_cast<const float*>(p)[i];
    const float c = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
    return uint64_t(std::floor(double(c) * 255.0 + 0.5));
}

// Rows start 64 samples apart whatever the width, because the buffers are whole tiles even when
// only a part of one is processed.
template <typename A>
void eraseRows(A* r, const A* a, const uint16_t* m, const void* q, int qType, uint8_t s,
               const Nemro::Detail::SizeT<int>& size)
{
    for (int y = 0; y < size.height; ++y) {
        const int o = y * 64;
        for (int x = 0; x < size.width; ++x) {
            const uint64_t b = q ? bracket(m[o + x], s, selection255(qType, q, o + x)) : bracket(m[o + x], s);
            r[o + x] = scaled<A>(b, a[o + x]);
        }
    }
}

// The argument passed to f carries just a type; a type code other than the two integer ones is
// handled as float.
template <typename F>
void byAlphaType(int type, F&& f)
{
    if (type == TypeUInt8) f(uint8_t());
    else if (type == TypeUInt16) f(uint16_t());
    else f(float());
}

}  // namespace

int DataProcessing_invert_mul::argumentType(int i) const
{
    if (i == 0 || i == 1) return m_alphaType;
    if (i == 2) return TypeUInt16;
    return 0;
}

// A non-null pointer is read as one sample standing for the whole argument; null means there is no
// such single value. Alpha 0 and mask 0 both give the source alpha back, hence the same code. At
// strength 255 a mask of 65535 makes the bracket 0, so the result is one value even for a varied
// alpha.
int DataProcessing_invert_mul::shortcut(const void* alpha, const void* mask) const
{
    bool alphaZero = false;
    if (alpha) {
        if (m_alphaType == TypeUInt8) alphaZero = *static_cast<const uint8_t*>(alpha) == 0;
        else if (m_alphaType == TypeUInt16) alphaZero = *static_cast<const uint16_t*>(alpha) == 0;
        else alphaZero = *static_cast<const float*>(alpha) == 0.0f;
    }
    if (alphaZero) return 1;
    if (!mask) return ShortcutProcess;
    const uint16_t m = *static_cast<const uint16_t*>(mask);
    if (m == 0) return 1;
    if (strength < 255) return alpha ? ShortcutOneValue : ShortcutProcess;
    if (m == 65535) return ShortcutOneValue;
    return alpha ? ShortcutOneValue : ShortcutProcess;
}

void DataProcessing_invert_mul::process(void* result, const void* alpha, const void* mask,
                                        const Nemro::Detail::SizeT<int>& size, int) const
{
    byAlphaType(m_alphaType, [&](auto tag) {
        using A = decltype(tag);
        eraseRows<A>(static_cast<A*>(result), static_cast<const A*>(alpha), static_cast<const uint16_t*>(mask), nullptr,
                     0, strength, size);
    });
}

int DataProcessing_invert_muls::argumentType(int i) const
{
    if (i == 0 || i == 1) return m_alphaType;
    if (i == 2) return TypeUInt16;
    if (i == 3) return m_selectionType;
    return 0;
}

// Differs from the operation above just in passing the selection and its type on, so a selection
// of 0 leaves alpha unchanged and 255 gives the same result as having no selection.
void DataProcessing_invert_muls::process(void* result, const void* alpha, const void* mask, const void* selection,
                                         const Nemro::Detail::SizeT<int>& size, int) const
{
    byAlphaType(m_alphaType, [&](auto tag) {
        using A = decltype(tag);
        eraseRows<A>(static_cast<A*>(result), static_cast<const A*>(alpha), static_cast<const uint16_t*>(mask),
                     selection, m_selectionType, strength, size);
    });
}

}  // namespace Nemro::Document::Tool
