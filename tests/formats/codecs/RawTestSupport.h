// Writers of the test fixtures of the raw codecs, each from the published layout of its format
// and independent of the decoders under test: a bit packer, a lossless JPEG encoder (ITU-T T.81
// Annex H with Huffman tables from Annex K.2) and a minimal DNG file around one lossless JPEG
// tile, which LibRaw reads as the outside reference.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace RawTest {

// Samples of `width` bits packed without gaps: most significant bit first, or least
// significant bit first (the first sample in the low bits of the first byte).
inline std::vector<unsigned char> packBits(const std::vector<unsigned>& samples, unsigned width, bool msbFirst)
{
    // Keeps fewer than 8 pending bits in `acc` between samples. Two 12-bit samples 0xABC and 0xDEF
    // come out as AB CD EF with the most significant bit first, and as BC FA DE with the least
    // significant bit first.
    std::vector<unsigned char> out;
    unsigned long long acc = 0;
    unsigned bits = 0;
    for (unsigned s : samples) {
        // Drops bits above the sample width so that they can't spill into a neighbouring sample.
        // `width` must stay below 32, the size of the shifted constant.
        s &= (1u << width) - 1u;
        if (msbFirst) {
            // Bits already written are not cleared from `acc`. They stay above the pending ones,
            // where the byte casts cut them off.
            acc = (acc << width) | s;
            bits += width;
            while (bits >= 8) {
                bits -= 8;
                out.push_back(static_cast<unsigned char>(acc >> bits));
            }
        } else {
            acc |= static_cast<unsigned long long>(s) << bits;
            bits += width;
            while (bits >= 8) {
                out.push_back(static_cast<unsigned char>(acc));
                acc >>= 8;
                bits -= 8;
            }
        }
    }
    // The last partial byte is padded with zeros: below the data for most significant bit first,
    // above it otherwise. A lone 12-bit 0xABC ends in C0 or in 0A.
    if (bits) out.push_back(static_cast<unsigned char>(msbFirst ? acc << (8 - bits) : acc));
    return out;
}

// Reverses the bytes of every `word`-byte group (the last partial group stays).
inline std::vector<unsigned char> swapWords(std::vector<unsigned char> v, size_t word)
{
    // `word` must be at least 1, as it is also the loop's step. With 10 bytes and groups of 4, the
    // last two bytes keep their order.
    for (size_t i = 0; i + word <= v.size(); i += word) std::reverse(v.begin() + long(i), v.begin() + long(i + word));
    return v;
}

// ---- lossless JPEG encoder ---------------------------------------------------------------

struct BitWriter {
    // Held by reference, so the caller can append markers to the same vector between calls,
    // provided `flush` has emptied the partial byte first.
    std::vector<unsigned char>& out;
    unsigned long long acc = 0;
    int bits = 0;
    // A zero byte after every 0xFF (JPEG entropy-coded data).
    bool stuffing = true;
    // Appends the low `n` bits of `value`, highest first. With `n` 0 it writes nothing.
    void put(unsigned value, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            acc = (acc << 1) | ((value >> i) & 1);
            if (++bits == 8) {
                out.push_back(static_cast<unsigned char>(acc));
                if (stuffing && static_cast<unsigned char>(acc) == 0xFF) out.push_back(0);
                acc = 0;
                bits = 0;
            }
        }
    }
    // Fills up the current byte with copies of the low bit of `fill`; on a byte boundary it adds
    // nothing. Pending bits 101 become 10111111. The padding goes through `put`, so a final 0xFF
    // is stuffed as well.
    void flush(unsigned fill = 1)
    {
        while (bits) put(fill, 1);
    }
};

// Code lengths limited to 16 bits for symbols 0..16 from their frequencies (T.81 Annex K.2),
// returned as the DHT counts and the symbols in code order.
inline void huffmanTable(std::vector<long> freq, unsigned char counts[16], std::vector<unsigned char>& symbols)
{
    // At least one frequency must be above zero, because the search for the longest code length
    // further down stops only at a length in use.
    const int n = int(freq.size());
    freq.push_back(1);  // the reserved symbol that keeps the all-ones code free
    std::vector<int> size(freq.size(), 0), others(freq.size(), -1);
    // Each pass merges the two rarest groups until one is left. `others` links the symbols of a
    // group, and each merge makes the codes of both groups one bit longer. Frequencies 5, 3, 1 and
    // the reserved 1 give lengths 1, 2, 3 and 3.
    for (;;) {
        int v1 = -1, v2 = -1;
        // On equal frequencies `<=` picks the higher index, so the reserved symbol, which comes
        // last, is merged first and ends up among the longest codes.
        for (int i = 0; i <= n; ++i)
            if (freq[size_t(i)] > 0 && (v1 < 0 || freq[size_t(i)] <= freq[size_t(v1)])) v1 = i;
        for (int i = 0; i <= n; ++i)
            if (i != v1 && freq[size_t(i)] > 0 && (v2 < 0 || freq[size_t(i)] <= freq[size_t(v2)])) v2 = i;
        if (v2 < 0) break;
        freq[size_t(v1)] += freq[size_t(v2)];
        freq[size_t(v2)] = 0;
        // The walk stops at the last member of the first group, which is where the second group is
        // then attached.
        for (++size[size_t(v1)]; others[size_t(v1)] >= 0; ++size[size_t(v1)]) v1 = others[size_t(v1)];
        others[size_t(v1)] = v2;
        for (++size[size_t(v2)]; others[size_t(v2)] >= 0; ++size[size_t(v2)]) v2 = others[size_t(v2)];
    }
    int bits[40] = {};
    for (int i = 0; i <= n; ++i)
        if (size[size_t(i)]) ++bits[size[size_t(i)]];
    // Shortens codes above 16 bits without changing their number. Of two codes of length i, one
    // moves up to length i - 1; the other pairs with a code of length j, and both get length j +
    // 1. The code space used stays the same.
    for (int i = 39; i > 16; --i) {
        while (bits[i] > 0) {
            int j = i - 2;
            while (bits[j] == 0) --j;
            bits[i] -= 2;
            bits[i - 1] += 1;
            bits[j + 1] += 2;
            bits[j] -= 1;
        }
    }
    // Takes the reserved symbol out of the longest length in use, leaving the all-ones code
    // unassigned. With lengths 1, 2, 3, 3 the real symbols get 0, 10 and 110, and 111 stays free.
    int i = 16;
    while (bits[i] == 0) --i;
    bits[i] -= 1;
    for (int l = 1; l <= 16; ++l) counts[l - 1] = static_cast<unsigned char>(bits[l]);
    symbols.clear();
    // Orders symbols by their lengths before the 16-bit limit, then by value. Their final lengths
    // follow from `counts` alone, so the order stays valid after shortening.
    for (int l = 1; l <= 32; ++l)
        for (int s = 0; s < n; ++s)
            if (size[size_t(s)] == l) symbols.push_back(static_cast<unsigned char>(s));
}

// Input of `encodeLossless`. `samples` must hold width x height x components values, already
// reduced by the point transform, since the encoder only records that shift in the scan header.
struct LosslessJpeg {
    unsigned width = 0, height = 0, components = 1, precision = 16, predictor = 1, pointTransform = 0;
    // One table for all components, or one per component.
    bool tablePerComponent = false;
    // Category 16 followed by 16 more bits, the convention of the first DNG files.
    bool dng10 = false;
    // Restart intervals of this many rows (0: none), with the restart markers between them;
    // `writeDri` false leaves the DRI segment out, `driValue` overrides the interval it names.
    unsigned restartRows = 0;
    bool writeDri = true;
    // Any value from 0 up replaces the true interval, so 0 is an override too; -1 means none. It
    // has no effect when `writeDri` is false.
    int driValue = -1;
    // Component-interleaved samples, width x components per row.
    std::vector<unsigned> samples;
};

// Number of bits in the magnitude of `diff`: 0 gives 0, 5 and -5 give 3, 32768 gives 16.
inline int jpegCategory(int diff)
{
    int a = diff < 0 ? -diff : diff, s = 0;
    while (a) {
        ++s;
        a >>= 1;
    }
    return s;
}

// Works in two passes over the differences: the first counts categories to build the Huffman
// tables, the second writes the codes after the headers. The image must not be empty, or the
// tables would have no symbol to code.
inline std::vector<unsigned char> encodeLossless(const LosslessJpeg& j)
{
    const unsigned C = j.components, W = j.width, H = j.height;
    const unsigned P = j.precision - j.pointTransform;
    std::vector<int> diffs(size_t(W) * H * C);
    auto x = [&](unsigned r, unsigned col, unsigned c) { return int(j.samples[(size_t(r) * W + col) * C + c]); };
    for (unsigned r = 0; r < H; ++r)
        for (unsigned col = 0; col < W; ++col)
            for (unsigned c = 0; c < C; ++c) {
                int pred;
                // The first row of a restart interval is predicted like the first row.
                const bool firstRow = r == 0 || (j.restartRows && r % j.restartRows == 0);
                // Without neighbours the prediction is half the reduced range: precision 16 with
                // point transform 2 gives 1 << 13 = 8192.
                if (firstRow && col == 0) pred = 1 << (P - 1);
                else if (firstRow) pred = x(r, col - 1, c);
                else if (col == 0) pred = x(r - 1, col, c);
                else {
                    // Left, above and above-left neighbours of the same component. Predictors 5
                    // and 6 halve a difference that may be negative, and the shift rounds it down:
                    // -3 becomes -2.
                    const int ra = x(r, col - 1, c), rb = x(r - 1, col, c), rc = x(r - 1, col - 1, c);
                    switch (j.predictor) {
                    case 1: pred = ra; break;
                    case 2: pred = rb; break;
                    case 3: pred = rc; break;
                    case 4: pred = ra + rb - rc; break;
                    case 5: pred = ra + ((rb - rc) >> 1); break;
                    case 6: pred = rb + ((ra - rc) >> 1); break;
                    default: pred = (ra + rb) >> 1; break;
                    }
                }
                // Differences modulo 2^16 in -32767 .. 32768.
                int d = (x(r, col, c) - pred) & 0xFFFF;
                // 40000 becomes -25536, while 32768 itself stays positive and is the one value of
                // category 16.
                if (d > 32768) d -= 65536;
                diffs[(size_t(r) * W + col) * C + c] = d;
            }
    const unsigned tables = j.tablePerComponent ? C : 1;
    std::vector<std::vector<long>> freq(tables, std::vector<long>(17, 0));
    // Samples are interleaved, so `i % C` is the component. The table choice must match the one in
    // the coding loop; otherwise a category could meet a table where its code has length 0 and
    // write nothing.
    for (size_t i = 0; i < diffs.size(); ++i) ++freq[j.tablePerComponent ? i % C : 0][size_t(jpegCategory(diffs[i]))];
    std::vector<unsigned char> out = {0xFF, 0xD8};
    auto word = [&](unsigned v) {
        out.push_back(static_cast<unsigned char>(v >> 8));
        out.push_back(static_cast<unsigned char>(v));
    };
    std::vector<std::vector<unsigned>> codes(tables, std::vector<unsigned>(17, 0)), lengths(tables, std::vector<unsigned>(17, 0));
    for (unsigned t = 0; t < tables; ++t) {
        unsigned char counts[16];
        std::vector<unsigned char> symbols;
        huffmanTable(freq[t], counts, symbols);
        word(0xFFC4);
        word(unsigned(2 + 1 + 16 + symbols.size()));
        out.push_back(static_cast<unsigned char>(t));
        out.insert(out.end(), counts, counts + 16);
        out.insert(out.end(), symbols.begin(), symbols.end());
        // Codes are rebuilt from the counts as a decoder does it: count up within a length, then
        // append a zero bit for the next length.
        unsigned code = 0;
        size_t k = 0;
        for (unsigned l = 1; l <= 16; ++l) {
            for (unsigned c = 0; c < counts[l - 1]; ++c, ++k) {
                codes[t][symbols[k]] = code++;
                lengths[t][symbols[k]] = l;
            }
            code <<= 1;
        }
    }
    if (j.restartRows && j.writeDri) {
        word(0xFFDD);
        word(4);
        // The interval is counted in pixels, since each component has 1x1 sampling: 2 rows of 100
        // give 200. The field has 16 bits, so the product must not exceed 65535.
        word(j.driValue >= 0 ? unsigned(j.driValue) : j.restartRows * W);
    }
    word(0xFFC3);
    word(8 + 3 * C);
    out.push_back(static_cast<unsigned char>(j.precision));
    word(H);
    word(W);
    out.push_back(static_cast<unsigned char>(C));
    for (unsigned c = 0; c < C; ++c) {
        out.push_back(static_cast<unsigned char>(c + 1));
        out.push_back(0x11);
        out.push_back(0);
    }
    word(0xFFDA);
    word(6 + 2 * C);
    out.push_back(static_cast<unsigned char>(C));
    for (unsigned c = 0; c < C; ++c) {
        out.push_back(static_cast<unsigned char>(c + 1));
        out.push_back(static_cast<unsigned char>((j.tablePerComponent ? c : 0) << 4));
    }
    out.push_back(static_cast<unsigned char>(j.predictor));
    out.push_back(0);
    out.push_back(static_cast<unsigned char>(j.pointTransform));
    BitWriter bw{out};
    unsigned marker = 0;
    for (size_t i = 0; i < diffs.size(); ++i) {
        // Falls on the same row boundaries where the prediction above starts afresh. The marker is
        // appended directly to `out`, because its 0xFF must not be stuffed; its number cycles
        // through 0 to 7.
        if (j.restartRows && i > 0 && i % (size_t(j.restartRows) * W * C) == 0) {
            bw.flush();
            out.push_back(0xFF);
            out.push_back(static_cast<unsigned char>(0xD0 + (marker++ & 7)));
        }
        const unsigned t = j.tablePerComponent ? unsigned(i % C) : 0;
        const int d = diffs[i];
        const int s = jpegCategory(d);
        bw.put(codes[t][size_t(s)], int(lengths[t][size_t(s)]));
        if (s == 16 && !j.dng10) continue;
        // Negative differences are written as d + 2^s - 1, so their first bit is 0: with 3 bits, 5
        // is 101 and -5 is 010. In the `dng10` form, 32768 is followed by 0x8000.
        if (s) bw.put(unsigned(d < 0 ? d + (1 << s) - 1 : d) & ((1u << s) - 1u), s);
    }
    bw.flush();
    word(0xFFD9);
    return out;
}

// ---- minimal DNG around lossless JPEG tiles or a strip --------------------------------------

// A little-endian DNG of one Bayer image (RGGB) of width x height in `bits` bits, stored with
// compression 7 as the given tiles (tileWidth x tileLength, row by row) or as one strip.
inline std::vector<unsigned char> dngAroundTiles(const std::vector<std::vector<unsigned char>>& streams, unsigned width,
                                                 unsigned height, bool tiled, unsigned tileWidth, unsigned tileLength,
                                                 unsigned bits = 16, unsigned version = 0x01040000)
{
    // `count` is in elements of `type`, not bytes, while `value` holds the bytes already in
    // little-endian order.
    struct Entry {
        unsigned short tag, type;
        unsigned count;
        std::vector<unsigned char> value;
    };
    auto u16 = [](std::initializer_list<unsigned> v) {
        std::vector<unsigned char> b;
        for (unsigned x : v) {
            b.push_back(static_cast<unsigned char>(x));
            b.push_back(static_cast<unsigned char>(x >> 8));
        }
        return b;
    };
    auto u32v = [](const std::vector<unsigned>& v) {
        std::vector<unsigned char> b;
        for (unsigned x : v)
            for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>(x >> (8 * k)));
        return b;
    };
    auto u32 = [&](std::initializer_list<unsigned> v) { return u32v(std::vector<unsigned>(v)); };
    // Includes the terminating zero, which the literal counts of the text entries also include:
    // "Test" counts 5.
    auto text = [](const char* t) { return std::vector<unsigned char>(t, t + std::strlen(t) + 1); };
    auto rationals = [&](const std::vector<int>& v) {
        std::vector<unsigned char> m;
        for (int x : v) {
            auto a = u32({unsigned(x)}), b = u32({1});
            m.insert(m.end(), a.begin(), a.end());
            m.insert(m.end(), b.begin(), b.end());
        }
        return m;
    };
    const unsigned n = unsigned(streams.size());
    std::vector<unsigned> counts;
    for (const auto& st : streams) counts.push_back(unsigned(st.size()));
    // Builds everything before the image data. Its size depends on the number of streams but not
    // on `dataOffset`, which is what lets it run once to measure and again with the real offset.
    auto build = [&](unsigned dataOffset) {
        std::vector<unsigned> offsets;
        unsigned at = dataOffset;
        for (unsigned c : counts) {
            offsets.push_back(at);
            at += c;
        }
        std::vector<Entry> e;
        e.push_back({254, 4, 1, u32({0})});
        e.push_back({256, 4, 1, u32({width})});
        e.push_back({257, 4, 1, u32({height})});
        e.push_back({258, 3, 1, u16({bits})});
        e.push_back({259, 3, 1, u16({7})});
        e.push_back({262, 3, 1, u16({32803})});
        e.push_back({271, 2, 5, text("Test")});
        e.push_back({272, 2, 6, text("Model")});
        e.push_back({277, 3, 1, u16({1})});
        if (!tiled) {
            e.push_back({273, 4, n, u32v(offsets)});
            e.push_back({278, 4, 1, u32({height})});
            e.push_back({279, 4, n, u32v(counts)});
        } else {
            e.push_back({322, 4, 1, u32({tileWidth})});
            e.push_back({323, 4, 1, u32({tileLength})});
            e.push_back({324, 4, n, u32v(offsets)});
            e.push_back({325, 4, n, u32v(counts)});
        }
        e.push_back({33421, 3, 2, u16({2, 2})});
        e.push_back({33422, 1, 4, {0, 1, 1, 2}});
        // Stored as single bytes, highest first, so 0x01040000 becomes 1, 4, 0, 0 regardless of
        // the file's byte order.
        e.push_back({50706, 1, 4, {static_cast<unsigned char>(version >> 24), static_cast<unsigned char>(version >> 16),
                                   static_cast<unsigned char>(version >> 8), static_cast<unsigned char>(version)}});
        e.push_back({50708, 2, 11, text("Test Model")});
        e.push_back({50717, 4, 1, u32({(1u << bits) - 1u})});
        e.push_back({50721, 10, 9, rationals({1, 0, 0, 0, 1, 0, 0, 0, 1})});
        e.push_back({50728, 5, 3, rationals({1, 1, 1})});
        // TIFF requires ascending tags, and the entries above are not added in that order.
        std::sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
        // File position of the values that don't fit in their entry: file header, entry count, 12
        // bytes per entry and the link to the next directory. The 20 entries of a tiled file give
        // 254.
        const unsigned extra = 8 + 2 + 12 * unsigned(e.size()) + 4;
        std::vector<unsigned char> out = {'I', 'I', 42, 0, 8, 0, 0, 0}, tail;
        auto c = u16({unsigned(e.size())});
        out.insert(out.end(), c.begin(), c.end());
        for (auto& en : e) {
            auto t = u16({en.tag, en.type});
            out.insert(out.end(), t.begin(), t.end());
            auto k = u32({en.count});
            out.insert(out.end(), k.begin(), k.end());
            std::vector<unsigned char> v = en.value;
            // Values of up to 4 bytes sit in the entry itself. One tile offset therefore stays
            // inline, while two tiles need 8 bytes and go to the tail.
            if (v.size() <= 4) {
                v.resize(4, 0);
            } else {
                v = u32({extra + unsigned(tail.size())});
                tail.insert(tail.end(), en.value.begin(), en.value.end());
                // Keeps the next value at an even offset, as TIFF requires; `extra` is even too.
                if (tail.size() & 1) tail.push_back(0);
            }
            out.insert(out.end(), v.begin(), v.end());
        }
        out.insert(out.end(), 4, 0);
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    std::vector<unsigned char> head = build(0);
    // The streams follow in the order of `counts`, without gaps, because the offsets were summed
    // that way.
    head = build(unsigned(head.size()));
    for (const auto& st : streams) head.insert(head.end(), st.begin(), st.end());
    return head;
}

// One tile of the whole image, or one strip.
inline std::vector<unsigned char> dngAroundJpeg(const std::vector<unsigned char>& jpeg, unsigned width, unsigned height,
                                                bool tiled, unsigned bits = 16, unsigned version = 0x01040000)
{
    // The image size doubles as the tile size, so one tile covers it; for a strip the tile size is
    // not used.
    return dngAroundTiles({jpeg}, width, height, tiled, width, height, bits, version);
}

}  // namespace RawTest
