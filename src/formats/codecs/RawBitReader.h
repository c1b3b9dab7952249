// The most-significant-bit-first reader of the camera raw decoders: bytes from the stream one
// at a time (optionally dropping the byte after every 0xFF, the stuffing of JPEG-style data),
// Huffman trees walked one bit at a time, and the sign convention of lossless JPEG.
#pragma once

#include <cstdint>

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/Huffman.h"

namespace Nemro::Document::FileFormat::Codecs {

struct RawBitReader {
    std::uint64_t buffer = 0;
    std::uint32_t count = 0;
    bool stuffing = false;

    void Clear() { buffer = count = 0; }

    unsigned char Next(BaseReadWrite& s)
    {
        const unsigned char b = s.GetChar();
        if (stuffing && b == 0xFF) s.GetChar();
        return b;
    }
    unsigned Bit(BaseReadWrite& s)
    {
        if (count == 0) {
            buffer = Next(s);
            count = 8;
        }
        --count;
        return unsigned(buffer >> count) & 1u;
    }
    // The next k bits (k at most 32).
    unsigned Bits(BaseReadWrite& s, unsigned k)
    {
        if (k == 0) return 0;
        if (k > 32) throw FileFormatError(FormatText("Damaged file!"));
        while (count < k) {
            buffer = (buffer << 8) | Next(s);
            count += 8;
        }
        count -= k;
        return unsigned(buffer >> count) & unsigned((std::uint64_t(1) << k) - 1);
    }
    // The symbol of the next code: a node without children is a leaf; a missing child, or no
    // tree at all, gives 0. `invert` walks with every input bit inverted.
    unsigned Symbol(BaseReadWrite& s, const HuffmanNode* node, bool invert = false)
    {
        if (!node) return 0;
        while (node->left || node->right) {
            const unsigned bit = Bit(s) ^ (invert ? 1u : 0u);
            node = bit ? node->right : node->left;
            if (!node) return 0;
        }
        return node->value;
    }
    // A difference of category k: k bits read as lossless JPEG signs them.
    int Difference(BaseReadWrite& s, unsigned k)
    {
        if (k == 0) return 0;
        const int v = int(Bits(s, k));
        if (k >= 32) return v;
        return (std::uint32_t(v) >> (k - 1)) & 1u ? v : int(std::int64_t(v) - ((std::int64_t(1) << k) - 1));
    }
};

}  // namespace Nemro::Document::FileFormat::Codecs
