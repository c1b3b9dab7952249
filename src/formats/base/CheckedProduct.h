// Products of counts read from a file. Three 32-bit counts can multiply past 64 bits and wrap to
// a small number that passes a size check; these products say so instead.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace Nemro::Document::FileFormat {

// The product of the factors; none when it does not fit 64 bits.
inline std::optional<std::uint64_t> CheckedProduct(std::initializer_list<std::uint64_t> factors)
{
    std::uint64_t product = 1;
    for (const std::uint64_t f : factors)
        if (__builtin_mul_overflow(product, f, &product)) return std::nullopt;
    return product;
}

// Whether the product of the factors is at most `limit` (false when it does not fit 64 bits).
inline bool ProductAtMost(std::initializer_list<std::uint64_t> factors, std::uint64_t limit)
{
    const std::optional<std::uint64_t> p = CheckedProduct(factors);
    return p && *p <= limit;
}

}  // namespace Nemro::Document::FileFormat
