/*
 * Decodes raw rows of several camera makers from a shared byte stream into 16-bit samples, one
 * DecodeRow call per row. The codecs keep state between calls, such as unread bits, predictors,
 * the last rows or a row counter, so rows have to be decoded in stream order. Fixed or adaptive
 * bit lengths, or Huffman codes, give differences that are added to a prediction from neighbouring
 * samples. Damage inside a row surfaces as FileFormatError in the bit readers, and the row
 * decoders turn it into a short count or 0 instead of passing it on.
 */
#include "formats/codecs/MakerRawCodecs.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/BaseReadWrite.h"
#include "formats/codecs/PathOptions.h"
#include "formats/base/FileFormatError.h"

namespace Nemro::Document::FileFormat::Codecs {

namespace MakerRawLocal {
// Both helpers throw FileFormatError, the one type the row decoders catch. Any other exception
// type thrown here would leave DecodeRow instead of ending the row.
[[noreturn]] void damaged() { throw FileFormatError(FormatText("Damaged file!")); }
[[noreturn]] void readError() { throw FileFormatError(FormatText("Read error!")); }

// Reads a sample of an earlier row, with 0 for an index outside it. The Samsung predictors rely on
// this at the row's edges and while the history rows are still empty.
inline std::uint16_t at(const std::vector<std::uint16_t>& v, long long i)
{
    return i >= 0 && i < (long long)v.size() ? v[std::size_t(i)] : 0;
}
}  // namespace MakerRawLocal

// ---- Panasonic ----------------------------------------------------------------------------

PanasonicCodec::PanasonicCodec(BaseReadWrite* stream, unsigned flags)
    : BaseCodec(stream), plainBits(codecPathOptions().plainPanasonicBits), loadFlags(std::min(flags, 16384u))
{
}

// Takes the next n bits, 1 to 16, of a 16384-byte block. Position 0 means that the block is used
// up, so the next call with n > 0 loads another one.
unsigned PanasonicCodec::GetBits(unsigned n)
{
    // Zero bits is a command, not a read: it drops the rest of the block, and the following call
    // loads a new one.
    if (n == 0) {
        bitPosition = 0;
        return 0;
    }
    if (n > 16) MakerRawLocal::damaged();
    if (bitPosition == 0) {
        // The clearing keeps bytes of the previous block out of a short one.
        std::fill(block, block + 16384, 0);
        // The stream holds the block rotated: its first bytes belong at offset loadFlags, the
        // remainder at the front. With loadFlags 4096, 12288 bytes go to block[4096] onwards and
        // the next 4096 to block[0].
        const long long first = m_stream->ReadBuffer(block + loadFlags, 16384 - loadFlags);
        if (first <= 0) MakerRawLocal::readError();
        firstPart = std::uint32_t(first);
        secondPart = 0;
        // The front part follows only if the first part arrived in full; after a short read the
        // data has ended.
        if (loadFlags > 0 && firstPart == 16384 - loadFlags) {
            const long long second = m_stream->ReadBuffer(block, loadFlags);
            if (second < 0) MakerRawLocal::readError();
            secondPart = std::uint32_t(second);
        }
    }
    // The position counts down modulo 131072, the bits in a block. From 0, taking 8 bits gives
    // 131064.
    bitPosition = (bitPosition - n) & 0x1FFFF;
    // The XOR makes 16-byte groups run forwards while the bytes within a group run backwards.
    // Position 131064 is byte 16383, which becomes 15; the group after it ends at byte 31.
    const unsigned byte = (bitPosition >> 3) ^ 0x3FF0;
    // A short last block: the bytes past the end of the data are no samples.
    if (!((byte >= loadFlags && byte < loadFlags + firstPart) || byte < secondPart)) MakerRawLocal::readError();
    // Two neighbouring bytes are joined with the higher address on top, so a value may straddle a
    // byte boundary.
    return ((unsigned(block[byte + 1]) << 8 | block[byte]) >> (bitPosition & 7)) & ((1u << n) - 1u);
}

// Decodes samples x to end - 1 and returns the index of the first one not decoded. Predictors
// restart where x is a multiple of 14, so a call that starts inside a group depends on the state
// left by the one before.
int PanasonicCodec::decodeChecked(unsigned short* row, int x, int end)
{
    try {
        for (; x < end; ++x) {
            const int i = x % 14;
            if (i == 0) pred[0] = pred[1] = nonzero[0] = nonzero[1] = 0;
            // A new shift comes with the samples 2, 5, 8 and 11 of a group; the codes 0, 1, 2, 3
            // give the shifts 0, 1, 2, 4.
            if (i % 3 == 2) shift = 4u >> (3 - GetBits(2));
            const int p = i & 1;
            // Even and odd samples have separate predictors. Until a parity has seen a nonzero
            // byte its samples are read in full, afterwards as 8-bit differences.
            if (nonzero[p]) {
                const unsigned j = GetBits(8);
                // A zero byte means no change and must skip the subtraction below.
                if (j) {
                    // The difference is stored with a bias of 128: prediction 1000, shift 1 and j
                    // = 130 give 1000 - 256 + 260 = 1004.
                    pred[p] -= 0x80u << shift;
                    // If the subtraction goes below zero, or the shift is 4, only the low `shift`
                    // bits of the prediction survive and j sets the rest. Prediction 291 with
                    // shift 2 and j = 133 gives 291 - 512 = -221, masked to 3, then 3 + 532 = 535.
                    if (std::int32_t(pred[p]) < 0 || shift == 4) pred[p] &= ~(~0u << shift);
                    pred[p] += j << shift;
                }
            } else {
                nonzero[p] = GetBits(8);
                // The last sample of each parity (12 or 13) reads its 4 extra bits even when its
                // byte is zero. Each parity thus takes 7 x 8 + 4 bits, and with four 2-bit shifts
                // a group is 128 bits whatever its content.
                if (nonzero[p] || i > 11) pred[p] = (nonzero[p] << 4) | GetBits(4);
            }
            row[x] = static_cast<unsigned short>(pred[x & 1]);
        }
    } catch (const FileFormatError&) {
    }
    return x;
}

// Unchecked twin of decodeChecked for one whole group starting at a multiple of 14. The arithmetic
// of both must stay identical, since DecodeRow switches between them within a row.
void PanasonicCodec::decodeGroup(unsigned short* out)
{
    // GetBits without its checks: the block is complete, and the position stays above 0 (no new
    // block) through the group, every byte read lying in the block or on its zero byte past it.
    std::uint32_t pos = bitPosition;
    const unsigned char* const b = block;
    auto bits = [&pos, b](unsigned n) {
        pos -= n;
        const unsigned byte = (pos >> 3) ^ 0x3FF0;
        return ((unsigned(b[byte + 1]) << 8 | b[byte]) >> (pos & 7)) & ((1u << n) - 1u);
    };
    std::uint32_t pr[2] = {0, 0}, nz[2] = {0, 0};
    std::uint32_t sh = shift;
    for (int i = 0; i < 14; ++i) {
        if (i % 3 == 2) sh = 4u >> (3 - bits(2));
        const int p = i & 1;
        if (nz[p]) {
            const unsigned j = bits(8);
            if (j) {
                pr[p] -= 0x80u << sh;
                if (std::int32_t(pr[p]) < 0 || sh == 4) pr[p] &= ~(~0u << sh);
                pr[p] += j << sh;
            }
        } else {
            nz[p] = bits(8);
            if (nz[p] || i > 11) pr[p] = (nz[p] << 4) | bits(4);
        }
        out[i] = static_cast<unsigned short>(pr[p]);
    }
    // Written back so that decodeChecked or the next group continues from the same state.
    bitPosition = pos;
    shift = sh;
    pred[0] = pr[0];
    pred[1] = pr[1];
    nonzero[0] = nz[0];
    nonzero[1] = nz[1];
}

int PanasonicCodec::DecodeRowBitwise(unsigned short* row, int n)
{
    if (n <= 0) return n;
    return decodeChecked(row, 0, n);
}

// Uses the fast path for whole groups that fit the loaded block, and the checked path for the
// row's tail and for groups that need a new block or may run out of data.
int PanasonicCodec::DecodeRow(unsigned short* row, int n)
{
    if (n <= 0) return n;
    if (plainBits) return decodeChecked(row, 0, n);
    int x = 0;
    while (x < n) {
        if (n - x >= 14 && groupFits()) {
            decodeGroup(row + x);
            x += 14;
            continue;
        }
        // Steps of 14 keep x on a group boundary, which decodeGroup needs when the loop returns to
        // it.
        const int end = std::min(n, x + 14);
        const int got = decodeChecked(row, x, end);
        if (got < end) return got;
        x = end;
    }
    return x;
}

PanasonicUnpacked::PanasonicUnpacked(BaseReadWrite* stream, unsigned b) : BaseCodec(stream), bits(std::min(b, 16u)) {}

int PanasonicUnpacked::DecodeRow(unsigned short* row, int n)
{
    if (n <= 0) return n;
    const long long got = m_stream->ReadBuffer(row, n);
    if (got <= 0) return 0;
    const int r = int(got);
    // A zero sample inside the row becomes the mean of the samples two to its left and right: 100
    // and 103 give 101. The pass runs left to right, so a value already filled in can serve the
    // next gap. It comes before the shift, which could turn small nonzero samples into zeros.
    if (r >= 5)
        for (int k = 2; k <= r - 3; ++k)
            if (row[k] == 0) row[k] = static_cast<unsigned short>((unsigned(row[k - 2]) + row[k + 2]) >> 1);
    // The samples sit in the top bits of their 16-bit words: with bits = 12, 0xABC0 becomes 0xABC.
    for (int k = 0; k < r; ++k) row[k] = static_cast<unsigned short>(row[k] >> (16 - bits));
    return r;
}

// ---- Pentax and Samsung Huffman -----------------------------------------------------------

PentaxHuffmanCodec::PentaxHuffmanCodec(BaseReadWrite* stream, std::vector<unsigned char>& counts,
                                       std::vector<unsigned char>& values)
    : BaseCodec(stream)
{
    // Fewer than 16 counts are padded with zeros, more are cut off.
    unsigned char c[16] = {};
    std::copy_n(counts.begin(), std::min<std::size_t>(16, counts.size()), c);
    tree.reset(HuffmanNode::BuildTree(c, values.data(), values.size()));
    if (!tree) MakerRawLocal::damaged();
    buildLookup();
    block.resize(std::size_t(1) << 16);
}

SamsungHuffmanCodec::SamsungHuffmanCodec(BaseReadWrite* stream) : PentaxHuffmanCodec(stream)
{
    const std::vector<unsigned short> pairs = {6, 0xD000, 5, 0xD800, 4, 0xF000, 4, 0xC000, 3,  0x0000, 2,  0x8000, 2,  0x4000,
                                               3, 0x2000, 4, 0xE000, 7, 0xD400, 8, 0xD600, 9, 0xD700, 10, 0xD780, 10, 0xD7C0};
    tree.reset(HuffmanNode::BuildTree(pairs));
}

// Forgets the bits of both decoding paths and the bytes read ahead, so the stream has to stand at
// the start of the new data when the next row is decoded.
void PentaxHuffmanCodec::Reset()
{
    bits.Clear();
    blockPos = blockEnd = 0;
    ended = false;
    window = 0;
    windowBits = 0;
}

// Fills a table indexed by the next kLookupBits bits. Bit 24 marks a resolved entry, the bits from
// 16 up hold the code length and the low 16 the symbol. A 3-bit code 101 with symbol 7 puts
// 0x01030007 into every index starting with 101. Codes longer than the index stay 0 and go to
// symbol().
void PentaxHuffmanCodec::buildLookup()
{
    lookup.assign(std::size_t(1) << kLookupBits, 0u);
    for (std::uint32_t i = 0; i < lookup.size(); ++i) {
        const HuffmanNode* node = tree.get();
        unsigned depth = 0;
        // A node without children is a leaf; a missing child ends the code with symbol 0.
        while (node && (node->left || node->right) && depth < kLookupBits) {
            node = (i >> (kLookupBits - 1 - depth)) & 1u ? node->right : node->left;
            ++depth;
        }
        if (!node) lookup[i] = 1u << 24 | depth << 16;
        else if (!node->left && !node->right) lookup[i] = 1u << 24 | depth << 16 | node->value;
    }
}

// Once a read returns nothing, `ended` stops further reads until Reset.
bool PentaxHuffmanCodec::nextBlock()
{
    if (ended) return false;
    const long long got = m_stream->ReadBuffer(block.data(), static_cast<long long>(block.size()));
    if (got <= 0) {
        ended = true;
        return false;
    }
    blockPos = 0;
    blockEnd = std::size_t(got);
    return true;
}

// Tops the window up to at least 57 bits, or to whatever the data still has. The next unread bit
// is always the top bit of the window, and the bits below the valid ones are zero.
void PentaxHuffmanCodec::refill()
{
    while (windowBits <= 56) {
        if (blockPos == blockEnd && !nextBlock()) return;
        window |= std::uint64_t(block[blockPos++]) << (56 - windowBits);
        windowBits += 8;
    }
}

// Walks the tree bit by bit for codes the table can't resolve, without consuming them. When the
// window runs out inside a code, the length becomes windowBits + 1, which the caller's length
// check rejects.
unsigned PentaxHuffmanCodec::symbol(unsigned& length) const
{
    const HuffmanNode* node = tree.get();
    unsigned depth = 0;
    while (node->left || node->right) {
        if (depth >= windowBits) {
            length = windowBits + 1;
            return 0;
        }
        node = (window >> (63 - depth)) & 1u ? node->right : node->left;
        ++depth;
        if (!node) break;
    }
    length = depth;
    return node ? node->value : 0u;
}

// Returns n for a complete row, otherwise the index of the first sample not decoded. It reads
// ahead in large blocks, so it can't be mixed with DecodeRowBytewise on the same data without a
// Reset and a new stream position.
int PentaxHuffmanCodec::DecodeRow(unsigned short* row, int n)
{
    if (n < 1) {
        ++rowCounter;
        return n;
    }
    const std::uint32_t* const table = lookup.data();
    const unsigned char* const data = block.data();
    // The window in registers; written back before every call that uses it and at the end.
    std::uint64_t w = window;
    unsigned wb = windowBits;
    // The difference of the next sample into `diff`; false where the row ends.
    auto next = [&](int& diff) __attribute__((always_inline)) -> bool {
        // A code and its difference take at most 32 bits: one refill per sample, eight bytes
        // at a time while the block holds them.
        if (wb < 32) {
            // Eight bytes are loaded but only those that fit are taken: with wb = 20, (63 - 20) >>
            // 3 = 5 bytes bring the window to 60 bits. As wb is below 32 here, `bytes` is 4 to 7
            // and no shift reaches 64.
            if (blockEnd - blockPos >= 8) {
                std::uint64_t word;
                std::memcpy(&word, data + blockPos, 8);
                if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
                const unsigned bytes = (63 - wb) >> 3;
                w |= (word >> (64 - 8 * bytes)) << (64 - 8 * bytes - wb);
                blockPos += bytes;
                wb += 8 * bytes;
            } else {
                window = w;
                windowBits = wb;
                refill();
                w = window;
                wb = windowBits;
            }
        }
        const std::uint32_t entry = table[std::size_t(w >> (64 - kLookupBits))];
        unsigned length, category;
        if (entry >> 24) {
            length = (entry >> 16) & 0x1Fu;
            category = entry & 0xFFFFu;
        } else {
            // symbol() reads the members, so the local copies go back first.
            window = w;
            windowBits = wb;
            category = symbol(length);
        }
        // Too few bits left means the end of the data; the zeros below the valid bits must not
        // pass for a code.
        if (length > wb) return false;
        w <<= length;
        wb -= length;
        if (category > 16 || category > wb) return false;
        diff = 0;
        if (category) {
            const unsigned v = unsigned(w >> (64 - category));
            w <<= category;
            wb -= category;
            // A leading 1 bit means a positive difference, a leading 0 a negative one. In category
            // 3, 101 is 5 and 010 is 2 - 7 = -5.
            diff = (v >> (category - 1)) & 1u ? int(v) : int(v) - int((1u << category) - 1u);
        }
        return true;
    };
    int done = n;
    // The first two samples are predicted from the row two above, hence one pair of predictors for
    // even rows and one for odd rows.
    std::uint16_t* const vertical = vpred[rowCounter & 1];
    std::uint16_t hpred[2];
    int x = 0;
    for (; x < 2 && x < n; ++x) {
        int diff;
        if (!next(diff)) {
            done = x;
            break;
        }
        vertical[x] = static_cast<std::uint16_t>(vertical[x] + diff);
        hpred[x] = vertical[x];
        row[x] = hpred[x];
    }
    if (done == n) {
        // From the third sample on, each sample builds on the one two to its left, again modulo
        // 2^16.
        std::uint16_t even = hpred[0], odd = n > 1 ? hpred[1] : 0;
        for (; x + 1 < n; x += 2) {
            int diff;
            if (!next(diff)) {
                done = x;
                break;
            }
            even = static_cast<std::uint16_t>(even + diff);
            row[x] = even;
            if (!next(diff)) {
                done = x + 1;
                break;
            }
            odd = static_cast<std::uint16_t>(odd + diff);
            row[x + 1] = odd;
        }
        // With an odd n one sample is left over; it has an even index and so takes the even
        // predictor.
        if (done == n && x < n) {
            int diff;
            if (next(diff)) row[x] = static_cast<std::uint16_t>(even + diff);
            else done = x;
        }
    }
    window = w;
    windowBits = wb;
    // A short row doesn't advance the counter, which selects the vertical predictors.
    if (done == n) ++rowCounter;
    return done;
}

// Same prediction as DecodeRow, but the codes come through `bits` straight from the stream,
// without the block and the lookup table.
int PentaxHuffmanCodec::DecodeRowBytewise(unsigned short* row, int n)
{
    if (n < 1) {
        ++rowCounter;
        return n;
    }
    BaseReadWrite& s = *m_stream;
    std::uint16_t hpred[2] = {};
    int x = 0;
    try {
        for (; x < n; ++x) {
            const unsigned len = bits.Symbol(s, tree.get());
            if (len > 16) MakerRawLocal::damaged();
            const int diff = bits.Difference(s, len);
            if (x < 2) {
                std::uint16_t& v = vpred[rowCounter & 1][x];
                v = static_cast<std::uint16_t>(v + diff);
                hpred[x] = v;
            } else {
                hpred[x & 1] = static_cast<std::uint16_t>(hpred[x & 1] + diff);
            }
            row[x] = hpred[x & 1];
        }
    } catch (const FileFormatError&) {
        return x;
    }
    ++rowCounter;
    return n;
}

// ---- Samsung blocks -----------------------------------------------------------------------

unsigned SamsungCodec::getBits(unsigned k)
{
    // Zero-length differences are legal; returning here also avoids a shift by 64 below.
    if (k == 0) return 0;
    if (k > 32) MakerRawLocal::damaged();
    // A refill happens with at most 31 bits left, so the 64-bit buffer holds no more than 63 valid
    // bits. With 5 left and k = 12 a word is added, making 37, and 25 remain.
    if (bitCount < std::int32_t(k)) {
        wordBuffer = (wordBuffer << 32) | m_stream->ReadLong();
        bitCount += 32;
    }
    const unsigned v = unsigned((wordBuffer << (64 - bitCount)) >> (64 - k));
    bitCount -= std::int32_t(k);
    return v;
}

int SamsungCodec::DecodeRow(unsigned short* row, int n)
{
    if (n <= 0) return n;
    // Leftover bits of the previous row are dropped: each row starts on a newly read word.
    wordBuffer = 0;
    bitCount = 0;
    int len[4];
    // The lengths restart with each row: 7 bits for the first two rows, 4 for later ones.
    std::fill(len, len + 4, rowCounter < 2 ? 7 : 4);
    try {
        for (int b = 0; b < n; b += 16) {
            const bool dir = getBits(1);
            unsigned op[4];
            for (auto& o : op) o = getBits(2);
            // Four lengths adapt from block to block: 0 and 1 serve the even offsets of the first
            // and second half, 2 and 3 the odd ones. Code 0 keeps a length, 1 and 2 raise and
            // lower it by one, 3 reads it anew.
            for (int c = 0; c < 4; ++c) {
                if (op[c] == 3) len[c] = int(getBits(4));
                else if (op[c] == 2) --len[c];
                else if (op[c] == 1) ++len[c];
                if (len[c] < 0 || len[c] > 32) MakerRawLocal::damaged();
            }
            // The even offsets of the block first, then the odd ones.
            for (int step = 0; step < 16; ++step) {
                const int k = step < 8 ? 2 * step : 2 * (step - 8) + 1;
                const bool odd = k & 1;
                const int L = len[(odd ? 2 : 0) + (k >= 8 ? 1 : 0)];
                unsigned v = getBits(unsigned(L));
                int d = int(v);
                // The L bits are a two's complement number: L = 4 and v = 13 give 13 - 16 = -3.
                // For L = 32 the conversion to int has already done this.
                if (L > 0 && L < 32 && (v >> (L - 1)) & 1) d = int(std::int64_t(v) - (std::int64_t(1) << L));
                int pred;
                // Either the same column of an earlier row, one row up for even offsets and two
                // for odd ones, or the last sample of the same parity in the previous block. The
                // first block starts from 128.
                if (dir) pred = MakerRawLocal::at(odd ? rowMinus2 : rowMinus1, b + k);
                else pred = b > 0 ? row[b - (odd ? 1 : 2)] : 128;
                // Modulo 2^16 as the sample is stored: a 32-bit difference cannot overflow the sum.
                if (b + k < n) row[b + k] = static_cast<unsigned short>(unsigned(pred) + unsigned(d));
            }
        }
    } catch (const FileFormatError&) {
        return 0;
    }
    // The swap makes the previous row the one two above and recycles the older buffer. It is done
    // only after a complete row, so a failed row leaves the history untouched.
    rowMinus2.swap(rowMinus1);
    rowMinus1.assign(row, row + n);
    ++rowCounter;
    return n;
}

// Reads the header at the stream's position: `options` steers the syntax of the rows and `initial`
// is the prediction for their first block. If the header ends early, the values not yet read keep
// their former contents.
void SamsungCodec5::Reset()
{
    wordBuffer = 0;
    bitCount = 0;
    try {
        BaseReadWrite& s = *m_stream;
        s.Skip(9);
        options = s.GetChar();
        s.ReadWord();
        initial = s.ReadWord();
        s.ReadWord();
    } catch (const FileFormatError&) {
    }
}

int SamsungCodec5::DecodeRow(unsigned short* row, int n)
{
    if (n <= 0) return n;
    BaseReadWrite& s = *m_stream;
    wordBuffer = 0;
    bitCount = 0;
    const long long start = s.Position();
    int history[3][2];
    // Three pairs of lengths, the older one first; they restart with every row, at 7 for the first
    // two rows and 4 afterwards.
    for (auto& h : history) h[0] = h[1] = rowCounter < 2 ? 7 : 4;
    int mag = 0, pmode = 7;
    int len[4] = {};
    const unsigned parity = rowCounter & 1;
    static const char magnitudeSteps[] = "204", lengthSteps[] = "120", first[] = "0224468", second[] = "0244668";
    try {
        for (int b = 0; b + 15 < n; b += 16) {
            if (!(options & 4) && (b & 63) == 0) {
                const unsigned i = getBits(2);
                // Every 64 samples the magnitude stays, drops by 2 or rises by 2 for the codes 0,
                // 1 and 2, or is read as 12 bits.
                mag = i < 3 ? mag + (magnitudeSteps[i] - '0') - 2 : int(getBits(12));
            }
            // With this option one bit picks mode 7 or 3. Without it, a 1 bit keeps the mode of
            // the previous block and a 0 bit is followed by a new one.
            if (options & 2) pmode = 7 - 4 * int(getBits(1));
            else if (!getBits(1)) pmode = int(getBits(3));
            if ((options & 1) || !getBits(1)) {
                unsigned code[4];
                for (auto& c : code) c = getBits(2);
                for (int c = 0; c < 4; ++c) {
                    const unsigned g = (parity * 2 + unsigned(c & 1)) % 3;
                    // Codes 0, 1 and 2 mean the same, one more or one less than the older entry of
                    // the pair. As c and c + 2 share a pair, that entry is the length c itself had
                    // when lengths were last coded.
                    len[c] = code[c] < 3 ? history[g][0] + (lengthSteps[code[c]] - '0') - 1 : int(getBits(4));
                    history[g][0] = history[g][1];
                    history[g][1] = len[c];
                }
            }
            for (unsigned pass = 0; pass < 2; ++pass) {
                // The first pass takes the offsets with the parity of the row, the second the
                // others. This is the order of the bits in the stream, so it can't be changed.
                for (unsigned q = (parity ^ pass); q < 16; q += 2) {
                    const int L = len[(q >> 3) + 2 * pass];
                    if (L < 0 || L > 32) MakerRawLocal::damaged();
                    const int x = b + int(q);
                    int pred;
                    if (pmode == 7 || rowCounter < 2) {
                        pred = b > 0 ? row[b - 2 + (x & 1)] : initial;
                    } else {
                        const bool green = unsigned(x & 1) == parity;
                        auto P = [&](int k) -> int {
                            // In the previous row the matching sample lies one column to the side,
                            // left on odd rows and right on even ones.
                            if (green) return MakerRawLocal::at(rowMinus1, parity ? k - 1 : k + 1);
                            return MakerRawLocal::at(rowMinus2, k);
                        };
                        // The mode picks two columns from x - 4 to x + 4 and averages them,
                        // rounding up. Mode 2 takes x - 2 and x; mode 3 takes x twice.
                        pred = (P(x - 4 + (first[pmode] - '0')) + P(x - 4 + (second[pmode] - '0')) + 1) >> 1;
                    }
                    // The difference is signed as in SamsungCodec, then scaled: with mag = 1 and d
                    // = -2 the sample is pred + 1 - 6 = pred - 5.
                    const unsigned v = getBits(unsigned(L));
                    int d = int(v);
                    if (L > 0 && L < 32 && (v >> (L - 1)) & 1) d = int(std::int64_t(v) - (std::int64_t(1) << L));
                    // Modulo 2^16 as the sample is stored: a 32-bit difference scaled by the
                    // magnitude cannot overflow on the way.
                    row[x] = static_cast<unsigned short>(unsigned(pred) + unsigned(mag) +
                                                         unsigned(d) * (2u * unsigned(mag) + 1u));
                }
            }
        }
    } catch (const FileFormatError&) {
        return 0;
    }
    rowMinus2.swap(rowMinus1);
    rowMinus1.assign(row, row + n);
    ++rowCounter;
    // Each row fills a multiple of 16 bytes counted from its start: after 44 bytes, 4 more are
    // skipped.
    s.Skip((start - s.Position()) & 15);
    return n;
}

// ---- Sony ---------------------------------------------------------------------------------

SonyHuffmanCodec::SonyHuffmanCodec(BaseReadWrite* stream) : BaseCodec(stream)
{
    const unsigned char counts[16] = {0, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0};
    const unsigned char symbols[18] = {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    tree.reset(HuffmanNode::BuildTree(counts, symbols, 18));
}

// Decodes the even positions first, then the odd ones: 0, 2, 4, 1, 3, 5 for n = 6. One running sum
// links all of them and carries on into the next call.
int SonyHuffmanCodec::DecodeRow(unsigned short* row, int n)
{
    if (n <= 0) return n;
    BaseReadWrite& s = *m_stream;
    try {
        for (int pos = 0;;) {
            if (pos == n) pos = 1;
            if (pos >= n) break;
            const unsigned len = bits.Symbol(s, tree.get(), true);
            sum = static_cast<std::uint16_t>(sum + bits.Difference(s, len));
            row[pos] = sum;
            if (pos == n - 1) break;
            pos += 2;
        }
    } catch (const FileFormatError&) {
        return 0;
    }
    return n;
}

Sony8Bit::Sony8Bit(BaseReadWrite* stream, std::vector<unsigned>& points) : BaseCodec(stream)
{
    // Without six points the curve is the identity.
    if (points.size() < 6) {
        curve.resize(4096);
        for (std::size_t i = 0; i < curve.size(); ++i) curve[i] = static_cast<std::uint16_t>(i);
        return;
    }
    // Entries past 4095 are never looked up: the curve stops there.
    curve.push_back(0);
    // Five segments rise by 1, 2, 4, 8 and 16 per entry, each as long as the distance between its
    // two points. Points 0, 10, 20 give entry 10 the value 10 and entry 20 the value 30.
    for (unsigned i = 0; i < 5 && curve.size() < 4096; ++i) {
        const long long steps = (long long)points[i + 1] - (long long)points[i];
        for (long long k = 0; k < steps && curve.size() < 4096; ++k)
            curve.push_back(static_cast<std::uint16_t>(curve.back() + (1u << i)));
    }
}

// Collects k bits with the lowest first. A partly used byte is kept for the next call, also across
// rows.
unsigned Sony8Bit::bitsLsb(unsigned k)
{
    unsigned v = 0;
    for (unsigned j = 0; j < k; ++j) {
        if (bitIndex > 7) {
            currentByte = m_stream->GetChar();
            bitIndex = 0;
        }
        v |= unsigned((currentByte >> bitIndex++) & 1) << j;
    }
    return v;
}

int Sony8Bit::DecodeRow(unsigned short* row, int n)
{
    // Rows too short for a block are reported as done without touching them.
    if (n < 31) return n;
    // Curves from too few points are shorter: their last entry serves the values past them.
    const std::size_t top = curve.size() - 1;
    auto lookup = [&](unsigned i) { return static_cast<unsigned short>(curve[std::min<std::size_t>(i, top)] >> 1); };
    int x = 0, blocks = 0;
    try {
        while (x < n - 30) {
            const unsigned max = bitsLsb(11), min = bitsLsb(11), imax = bitsLsb(4), imin = bitsLsb(4);
            const int range = int(max) - int(min);
            // The shift lets 7 bits span the distance from min to max: a range of 1000 takes shift
            // 3, with steps of 8 up to 1016.
            const unsigned sh = range < 128 ? 0 : range < 256 ? 1 : range < 512 ? 2 : range < 1024 ? 3 : 4;
            unsigned short out[16];
            for (unsigned i = 0; i < 16; ++i) {
                // The positions of the extremes carry no 7-bit value of their own. With distinct
                // positions a block is 30 + 14 x 7 = 128 bits. The 11-bit values are doubled to
                // index the 4096-entry curve, and the lookup halves the result.
                if (i == imax) out[i] = lookup(2 * max);
                else if (i == imin) out[i] = lookup(2 * min);
                else {
                    const unsigned p = (bitsLsb(7) << sh) + min;
                    out[i] = lookup(std::min(2 * p, 4095u));
                }
            }
            for (unsigned i = 0; i < 16; ++i, x += 2) row[x] = out[i];
            // Two blocks interleave over 32 samples: after the even block x goes from 32 back to
            // 1, after the odd one from 33 to 32, where the next pair begins.
            x -= (x & 1) ? 1 : 31;
            ++blocks;
        }
    } catch (const FileFormatError&) {
        return 16 * blocks;
    }
    return n;
}

}  // namespace Nemro::Document::FileFormat::Codecs
