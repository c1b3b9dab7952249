// Byte-order helpers of the codecs: whole samples reversed in place or into a scratch row.
#pragma once

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace Nemro::Document::FileFormat::Codecs::Detail {

inline void reverseSamples(unsigned char* bytes, long long count, int size)
{
    for (long long i = 0; i < count; ++i) std::reverse(bytes + i * size, bytes + (i + 1) * size);
}

// The row's bytes for the stream: the row itself in a little-endian stream, otherwise a copy in
// `scratch` with each sample's bytes reversed.
template <typename T, typename S>
const unsigned char* orderedBytes(const T* row, int n, bool bigEndian, std::vector<S>& scratch)
{
    static_assert(sizeof(T) == sizeof(S));
    if (!bigEndian || n <= 0) return reinterpret_cast<const unsigned char*>(row);
    scratch.resize(size_t(n));
    unsigned char* bytes = reinterpret_cast<unsigned char*>(scratch.data());
    std::memcpy(bytes, row, size_t(n) * sizeof(T));
    reverseSamples(bytes, n, int(sizeof(T)));
    return bytes;
}

template <typename T>
int clampCount(int n)
{
    return std::min(n, int(INT_MAX / int(sizeof(T))));
}

}  // namespace Nemro::Document::FileFormat::Codecs::Detail
