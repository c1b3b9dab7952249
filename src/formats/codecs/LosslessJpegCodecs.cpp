#include "formats/codecs/LosslessJpegCodecs.h"

#include <algorithm>

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"

namespace Nemro::Document::FileFormat::Codecs {

// The first Bits bits of a code resolved with one lookup: a leaf within them gives its symbol
// and length, a missing child the symbol 0 (the bits up to it consumed), and a longer code the
// node reached, from which the walk goes on bit by bit.
struct JpegCodec::Lookup {
    static constexpr int Bits = 10;
    struct Entry {
        const HuffmanNode* node = nullptr;
        std::uint16_t symbol = 0;
        std::uint8_t length = 0;
        bool more = false;
    };
    Entry entries[1 << Bits];

    explicit Lookup(const HuffmanNode* root) { fill(root, 0, 0); }

    void span(unsigned prefix, int depth, const Entry& e)
    {
        const unsigned first = prefix << (Bits - depth);
        std::fill(entries + first, entries + first + (1u << (Bits - depth)), e);
    }
    void fill(const HuffmanNode* node, int depth, unsigned prefix)
    {
        if (!node->left) {
            span(prefix, depth, Entry{nullptr, node->value, std::uint8_t(depth), false});
            return;
        }
        if (depth == Bits) {
            entries[prefix] = Entry{node, 0, std::uint8_t(depth), true};
            return;
        }
        for (unsigned bit = 0; bit < 2; ++bit) {
            const HuffmanNode* child = bit ? node->right : node->left;
            if (child) fill(child, depth + 1, prefix * 2 + bit);
            else span(prefix * 2 + bit, depth + 1, Entry{nullptr, 0, std::uint8_t(depth + 1), false});
        }
    }
};

namespace LosslessJpegLocal {
// Restores the stream's byte order however the header reading ends.
struct OrderGuard {
    BaseReadWrite& s;
    unsigned short order;
    explicit OrderGuard(BaseReadWrite& stream) : s(stream), order(stream.ByteOrder()) { s.SetByteOrder(0x4D4D); }
    ~OrderGuard() { s.SetByteOrder(order); }
};
}  // namespace LosslessJpegLocal

JpegCodec::JpegCodec(BaseReadWrite* stream, bool flag) : BaseCodec(stream), dng10(flag) {}
JpegCodec::~JpegCodec() = default;

void JpegCodec::damaged() const { throw FileFormatError(FormatText("Damaged file!")); }

void JpegCodec::Reset() { ReadJpegHeader(); }

bool JpegCodec::ReadJpegHeader()
{
    bitBuffer = 0;
    bitCount = padBits = 0;
    dataEnded = false;
    inPos = inLen = 0;
    ready = false;
    trees.clear();
    lookups.clear();
    std::fill(std::begin(tableOf), std::end(tableOf), nullptr);
    precision = extraLuma = predictor = components = 0;
    width = height = 0;
    rowCursor = 0;

    BaseReadWrite& s = *m_stream;
    LosslessJpegLocal::OrderGuard guard(s);
    bool result = false;
    bool frame = false;
    if (s.ReadWord() != 0xFFD8) return false;
    for (;;) {
        const unsigned marker = s.ReadWord();
        if ((marker >> 8) != 0xFF) break;
        const unsigned length = s.ReadWord();
        if (length < 2) damaged();
        const unsigned payload = length - 2;
        if (marker == 0xFFDA) {
            std::vector<unsigned char> scan(payload);
            for (auto& b : scan) b = s.GetChar();
            const unsigned ns = payload ? scan[0] : 0;
            if (payload < 4 + 2 * ns) damaged();
            predictor = scan[1 + 2 * ns];
            precision = static_cast<std::uint8_t>(precision - (scan[3 + 2 * ns] & 15));
            result = true;
            break;
        }
        if (marker == 0xFFC4) {
            if (length < 20 || length > 83) return false;
            s.GetChar();
            unsigned char counts[16];
            for (auto& c : counts) c = s.GetChar();
            unsigned char values[64];
            const unsigned nValues = length - 19;
            for (unsigned k = 0; k < nValues; ++k) values[k] = s.GetChar();
            HuffmanNode* root = HuffmanNode::BuildTree(counts, values, nValues);
            if (!root) damaged();
            trees.emplace_back(root);
            lookups.push_back(std::make_shared<Lookup>(root));
            continue;
        }
        if (marker == 0xFFC3) {
            if (payload < 8) damaged();
            precision = s.GetChar();
            height = s.ReadWord();
            width = s.ReadWord();
            const unsigned nf = s.GetChar();
            s.GetChar();
            const unsigned b = s.GetChar();
            extraLuma = static_cast<std::uint8_t>(((b >> 4) * b + 3) & 3);
            if (nf == 0 || nf + extraLuma > 6) damaged();
            components = static_cast<std::uint8_t>(nf + extraLuma);
            frame = true;
            if (!s.Skip(payload - 8)) damaged();
            continue;
        }
        if (!s.Skip(payload)) damaged();
    }
    if (!lookups.empty()) {
        while (lookups.size() < 6) lookups.push_back(lookups.back());
        for (int c = 0; c < 6; ++c) tableOf[c] = lookups[c].get();
        if (extraLuma) {
            for (int c = 2; c < 6; ++c) tableOf[c] = tableOf[1];
            for (int c = 1; c <= extraLuma; ++c) tableOf[c] = tableOf[0];
        }
    }
    rowCursor = SamplesPerRow();
    rowBuffer.assign(std::size_t(2) * SamplesPerRow(), 0);
    if (result) {
        // Every component needs a frame and a table to be decoded with.
        if (!frame || lookups.empty()) damaged();
        ready = true;
    }
    return result;
}

unsigned char JpegCodec::nextByte(bool& ok)
{
    if (inPos == inLen) {
        ok = false;
        if (dataEnded) return 0;
        const long long got = m_stream->ReadBuffer(input, static_cast<long long>(sizeof input));
        if (got <= 0) {
            dataEnded = true;
            return 0;
        }
        inPos = 0;
        inLen = static_cast<int>(got);
    }
    ok = true;
    return input[inPos++];
}

void JpegCodec::fill()
{
    while (bitCount <= 56) {
        bool ok = false;
        const unsigned char b = nextByte(ok);
        if (!ok) {
            // Zero bits past the end of the data: they only keep the lookups in range; taking
            // one of them is a read past the data.
            bitBuffer <<= 8;
            bitCount += 8;
            padBits += 8;
            continue;
        }
        bitBuffer = (bitBuffer << 8) | b;
        bitCount += 8;
        if (b == 0xFF) {
            // The stuffed byte after 0xFF is dropped whatever its value.
            bool stuffed = false;
            nextByte(stuffed);
        }
    }
}

unsigned JpegCodec::GetBits(unsigned n)
{
    if (n == 0) return 0;
    if (n > 16) damaged();
    if (bitCount < 32) fill();
    bitCount -= int(n);
    if (bitCount < padBits) throw FileFormatError(FormatText("Read error!"));
    return unsigned(bitBuffer >> bitCount) & ((1u << n) - 1u);
}

int JpegCodec::decodeDifference(const Lookup& table)
{
    if (bitCount < 32) fill();
    const unsigned peek = unsigned(bitBuffer >> (bitCount - Lookup::Bits)) & ((1u << Lookup::Bits) - 1u);
    const Lookup::Entry& e = table.entries[peek];
    bitCount -= e.length;
    unsigned s = e.symbol;
    if (e.more) {
        const HuffmanNode* node = e.node;
        s = 0;
        while (node->left) {
            --bitCount;
            node = ((bitBuffer >> bitCount) & 1) ? node->right : node->left;
            if (!node) break;
        }
        if (node) s = node->value;
    }
    if (bitCount < padBits) throw FileFormatError(FormatText("Read error!"));
    if (s == 0) return 0;
    if (s == 16 && !dng10) return -32768;
    if (s > 16) damaged();
    bitCount -= int(s);
    if (bitCount < padBits) throw FileFormatError(FormatText("Read error!"));
    const int v = int(unsigned(bitBuffer >> bitCount) & ((1u << s) - 1u));
    return (v & (1 << (s - 1))) ? v : v - (1 << s) + 1;
}

const unsigned short* JpegCodec::ReadJpegRow(int jrow)
{
    const unsigned spr = SamplesPerRow();
    if (!ready || !spr) return rowBuffer.data();
    if (unsigned(width) * unsigned(jrow) == 0) {
        const unsigned p = precision;
        const std::uint32_t initial = p >= 1 && p <= 32 ? std::uint32_t(1) << (p - 1) : 0;
        std::fill(std::begin(firstColumn), std::end(firstColumn), initial);
    }
    std::uint16_t* cur = rowBuffer.data() + ((jrow & 1) ? spr : 0);
    const std::uint16_t* prev = rowBuffer.data() + ((jrow & 1) ? 0 : spr);
    if (!extraLuma) {
        // Without extra luma samples every sample is predicted from its own component: the
        // first column from the first-column predictor, the first row from the left, the
        // others by the selection, chosen once per row.
        switch (jrow > 0 ? predictor : 1) {
        case 1: plainRow<1>(cur, prev); break;
        case 2: plainRow<2>(cur, prev); break;
        case 3: plainRow<3>(cur, prev); break;
        case 4: plainRow<4>(cur, prev); break;
        case 5: plainRow<5>(cur, prev); break;
        case 6: plainRow<6>(cur, prev); break;
        case 7: plainRow<7>(cur, prev); break;
        default: plainRow<0>(cur, prev); break;
        }
        return cur;
    }
    const unsigned C = components;
    const unsigned e = extraLuma;
    const unsigned W = width;
    const bool above = jrow > 0;
    const unsigned psv = predictor;
    std::uint32_t luma = 0;
    for (unsigned col = 0; col < W; ++col) {
        std::uint16_t* out = cur + col * C;
        const std::uint16_t* up = prev + col * C;
        for (unsigned c = 0; c < C; ++c) {
            const int d = decodeDifference(*tableOf[c]);
            // In 64 bits: a carried value is a whole 32-bit sum, which the predictors' sums
            // would overflow in 32.
            std::int64_t p;
            if (e && c <= e && (c > 0 || col > 0)) {
                p = std::int32_t(luma);
            } else if (col > 0) {
                p = out[int(c) - int(C)];
            } else {
                p = std::int32_t(firstColumn[c]);
                firstColumn[c] = std::uint32_t(p) + std::uint32_t(d);
            }
            if (above && col > 0) {
                const std::int32_t rb = up[c];
                const std::int32_t rc = up[int(c) - int(C)];
                switch (psv) {
                case 1: break;
                case 2: p = rb; break;
                case 3: p = rc; break;
                case 4: p = p + rb - rc; break;
                case 5: p = p + ((rb - rc) >> 1); break;
                case 6: p = rb + ((p - rc) >> 1); break;
                case 7: p = (p + rb) >> 1; break;
                default: p = 0; break;
                }
            }
            const std::uint32_t value = std::uint32_t(p) + std::uint32_t(d);
            out[c] = static_cast<std::uint16_t>(value);
            if (c <= e) luma = value;
        }
    }
    return cur;
}

template <int Psv>
void JpegCodec::plainRow(std::uint16_t* cur, const std::uint16_t* prev)
{
    const unsigned C = components;
    const unsigned W = width;
    for (unsigned c = 0; c < C; ++c) {
        const int d = decodeDifference(*tableOf[c]);
        const std::uint32_t p = firstColumn[c];
        firstColumn[c] = p + std::uint32_t(d);
        cur[c] = static_cast<std::uint16_t>(p + std::uint32_t(d));
    }
    for (unsigned i = C, c = 0; i < W * C; ++i, c = c + 1 == C ? 0 : c + 1) {
        const int d = decodeDifference(*tableOf[c]);
        std::int32_t p = cur[i - C];
        if constexpr (Psv != 1) {
            const std::int32_t rb = prev[i];
            const std::int32_t rc = prev[i - C];
            if constexpr (Psv == 2) p = rb;
            else if constexpr (Psv == 3) p = rc;
            else if constexpr (Psv == 4) p = p + rb - rc;
            else if constexpr (Psv == 5) p = p + ((rb - rc) >> 1);
            else if constexpr (Psv == 6) p = rb + ((p - rc) >> 1);
            else if constexpr (Psv == 7) p = (p + rb) >> 1;
            else p = 0;
        }
        cur[i] = static_cast<std::uint16_t>(std::uint32_t(p) + std::uint32_t(d));
    }
}

template <typename T>
int TileJpegCodec::decodeTile(T* row, int n)
{
    if (n <= 0) return n;
    if (!ready) return 0;
    const unsigned spr = SamplesPerRow();
    long long copied = 0;
    try {
        for (unsigned jrow = 0; jrow < height; ++jrow) {
            const unsigned short* src = ReadJpegRow(int(jrow));
            const long long take = std::min<long long>(spr, n - copied);
            for (long long k = 0; k < take; ++k) row[copied + k] = static_cast<T>(src[k]);
            copied += take;
        }
    } catch (const FileFormatError&) {
        return int(copied);
    }
    // A frame of fewer samples than the tile leaves it short.
    return int(copied);
}

int TileJpegCodec::DecodeRow(unsigned char* row, int n) { return decodeTile(row, n); }
int TileJpegCodec::DecodeRow(unsigned short* row, int n) { return decodeTile(row, n); }

void StripJpegCodec::Reset()
{
    rowCounter = 0;
    currentRow = nullptr;
    JpegCodec::Reset();
}

template <typename T>
int StripJpegCodec::decodeStrip(T* row, int n)
{
    if (n <= 0) return n;
    const unsigned spr = SamplesPerRow();
    if (!ready || !spr) return 0;
    int copied = 0;
    try {
        while (copied < n) {
            if (rowCursor >= spr || !currentRow) {
                // The frame's rows end the strip's samples: what follows the frame is no row.
                if (rowCounter >= height) break;
                currentRow = ReadJpegRow(rowCounter);
                ++rowCounter;
                rowCursor = 0;
            }
            const int take = int(std::min<long long>(spr - rowCursor, n - copied));
            for (int k = 0; k < take; ++k) row[copied + k] = static_cast<T>(currentRow[rowCursor + unsigned(k)]);
            copied += take;
            rowCursor += unsigned(take);
        }
    } catch (const FileFormatError&) {
        currentRow = nullptr;
        rowCursor = spr;
    }
    return copied;
}

int StripJpegCodec::DecodeRow(unsigned char* row, int n) { return decodeStrip(row, n); }
int StripJpegCodec::DecodeRow(unsigned short* row, int n) { return decodeStrip(row, n); }

}  // namespace Nemro::Document::FileFormat::Codecs
