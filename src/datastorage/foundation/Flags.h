// A set of bits of one enumeration, combined and tested without casts.
#pragma once

#include <cstdint>
#include <type_traits>

namespace Nemro {

// Keeps the bits in the unsigned counterpart of the enumeration's underlying type, so that
// complement and masking never work on a signed value.
template <typename Enum>
class Flags {
public:
    using Int = std::make_unsigned_t<std::underlying_type_t<Enum>>;

    constexpr Flags() = default;
    // Implicit, so an enumerator can stand wherever a set is expected; raw integers need the
    // explicit constructor below.
    constexpr Flags(Enum e) : m_value(Int(e)) {}
    constexpr explicit Flags(Int bits) : m_value(bits) {}

    constexpr Int value() const { return m_value; }
    // Every bit of `e` must be set: with value 5, testFlag(4) holds and testFlag(6) does not. A
    // zero enumerator matches only the empty set.
    constexpr bool testFlag(Enum e) const { return (m_value & Int(e)) == Int(e) && (Int(e) != 0 || m_value == 0); }
    // True when any bit of `mask` is set.
    constexpr bool testAny(Flags mask) const { return (m_value & mask.m_value) != 0; }
    constexpr explicit operator bool() const { return m_value != 0; }

    constexpr Flags operator|(Flags o) const { return Flags(Int(m_value | o.m_value)); }
    constexpr Flags operator&(Flags o) const { return Flags(Int(m_value & o.m_value)); }
    // Flips the whole width of Int, bits without an enumerator included, so the result serves
    // mainly as a mask for &=.
    constexpr Flags operator~() const { return Flags(Int(~m_value)); }
    constexpr Flags& operator|=(Flags o) { m_value |= o.m_value; return *this; }
    constexpr Flags& operator&=(Flags o) { m_value &= o.m_value; return *this; }
    friend constexpr bool operator==(Flags a, Flags b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(Flags a, Flags b) { return a.m_value != b.m_value; }

private:
    Int m_value = 0;
};

}  // namespace Nemro
