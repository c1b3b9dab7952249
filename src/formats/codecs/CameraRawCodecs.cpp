/*
 * Decodes the raw sample rows of several camera makers into 16-bit values. Most of the codecs
 * predict a sample from neighbours already decoded and add a difference read from the stream, so
 * rows must be asked for in order: predictors, row history and bit position carry over from one
 * call to the next. The Leaf codec first reads a lossless JPEG header, which sets up its tables
 * and buffers. A FileFormatError raised inside a row is turned into a short count, while unusable
 * settings are thrown to the caller.
 */
#include "formats/codecs/CameraRawCodecs.h"

#include <algorithm>
#include <cstdlib>

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"

namespace Nemro::Document::FileFormat::Codecs {

namespace CameraRawLocal {
[[noreturn]] void damaged() { throw FileFormatError(FormatText("Damaged file!")); }

// Restores the stream's byte order however the header reading ends.
struct OrderGuard {
    // JPEG header words are stored high byte first, whatever order the surrounding file uses.
    BaseReadWrite& s;
    unsigned short order;
    explicit OrderGuard(BaseReadWrite& stream) : s(stream), order(stream.ByteOrder()) { s.SetByteOrder(0x4D4D); }
    ~OrderGuard() { s.SetByteOrder(order); }
};

// The Nikon code tables: counts of codes of length 1 to 16, then the symbols in code order.
struct NikonTable {
    // Unused places in both arrays are zero, and 0 is also a real symbol, so symbolCount is needed
    // to tell where the list ends.
    unsigned char counts[16];
    unsigned char symbols[16];
    unsigned char symbolCount;
};
constexpr NikonTable nikonTables[6] = {
    {{0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0}, {5, 4, 3, 6, 2, 7, 1, 0, 8, 9, 11, 10, 12, 0}, 14},
    {{0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0}, {0x39, 0x5A, 0x38, 0x27, 0x16, 5, 4, 3, 2, 1, 0, 11, 12, 12}, 14},
    {{0, 1, 4, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {5, 4, 6, 3, 7, 2, 8, 1, 9, 0, 10, 11, 12}, 13},
    {{0, 1, 4, 3, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0}, {5, 6, 4, 7, 8, 3, 9, 2, 1, 0, 10, 11, 12, 13, 14}, 15},
    {{0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0}, {8, 0x5C, 0x4B, 0x3A, 0x29, 7, 6, 5, 4, 3, 2, 1, 0, 13, 14}, 15},
    {{0, 1, 4, 2, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0}, {7, 6, 8, 5, 9, 4, 10, 3, 11, 12, 2, 0, 1, 13, 14}, 15},
};
}  // namespace CameraRawLocal

// ---- Fujifilm -----------------------------------------------------------------------------

int FujiCodec::DecodeRow(unsigned short* row, int n)
{
    if (n <= 0) return n;
    const long long got = m_stream->ReadBuffer(row, n);
    if (got < n) return int(std::max(0LL, got));
    int i = 0;
    try {
        // The row is stored as two runs of n words that are added together, wrapping at 16 bits.
        // If the second run ends early, samples from i on hold only their first part and are not
        // counted.
        for (; i < n; ++i) row[i] = static_cast<unsigned short>(row[i] + m_stream->ReadWord());
    } catch (const FileFormatError&) {
        return i;
    }
    return n;
}

void FujiHuffmanCodec::Reset()
{
    // Raised when a run of rows is started, so the caller learns of the format before asking for a
    // row.
    throw FileFormatError(FormatText("Unsupported compression: %1").arg(QStringLiteral("Fuji GFX 50S")));
}

// ---- Leaf ---------------------------------------------------------------------------------

LeafJpegCodec::LeafJpegCodec(BaseReadWrite* stream) : BaseCodec(stream)
{
    bits.stuffing = true;
    try {
        ReadJpegHeader();
    } catch (const FileFormatError&) {
        // Zero components make every later DecodeRow return 0, so a bad header shows up as missing
        // rows and not as an exception from the constructor.
        components = 0;
        width = 0;
    }
}

bool LeafJpegCodec::ReadJpegHeader()
{
    BaseReadWrite& s = *m_stream;
    CameraRawLocal::OrderGuard guard(s);
    trees.clear();
    std::fill(std::begin(tableOf), std::end(tableOf), nullptr);
    components = 0;
    width = height = 0;
    bool scan = false, valid = true;
    unsigned frameComponents = 0;
    if (s.ReadWord() != 0xFFD8) return false;
    std::uint8_t framePrecision = 0;
    for (;;) {
        const unsigned marker = s.ReadWord();
        if ((marker >> 8) != 0xFF) break;
        const unsigned length = s.ReadWord();
        if (length < 2) {
            valid = false;
            break;
        }
        const unsigned payload = length - 2;
        if (marker == 0xFFC3) {
            if (payload < 8) {
                valid = false;
                break;
            }
            framePrecision = s.GetChar();
            height = s.ReadWord();
            width = s.ReadWord();
            frameComponents = s.GetChar();
            s.GetChar();
            const unsigned b = s.GetChar();
            // The byte holds the first component's horizontal and vertical sampling factors, and
            // sraw becomes the number of extra samples it has per column: 0x11 gives 0, 0x21 gives
            // 1 and 0x22 gives 3.
            sraw = static_cast<std::uint8_t>(((b >> 4) * (b & 15) - 1) & 3);
            s.Skip(payload - 8);
        } else if (marker == 0xFFC4) {
            // The length covers itself (2), the table byte (1), the 16 counts and 1 to 64 values,
            // so these limits keep the values inside their array.
            if (length < 20 || length > 83) return false;
            s.GetChar();
            unsigned char counts[16], values[64];
            for (auto& c : counts) c = s.GetChar();
            const unsigned nValues = length - 19;
            for (unsigned k = 0; k < nValues; ++k) values[k] = s.GetChar();
            HuffmanNode* root = HuffmanNode::BuildTree(counts, values, nValues);
            if (!root) valid = false;
            trees.emplace_back(root);
        } else if (marker == 0xFFDA) {
            std::vector<unsigned char> p(payload);
            for (auto& b : p) b = s.GetChar();
            const unsigned ns = payload ? p[0] : 0;
            // The scan header is a count, two bytes per component and three closing bytes. With ns
            // = 2 it needs 8 bytes: p[5] is the predictor, and the low half of p[7] is the number
            // of bits dropped from the precision.
            if (payload < 4 + 2 * ns) {
                valid = false;
                break;
            }
            predictor = p[1 + 2 * ns];
            precision = static_cast<std::uint8_t>(framePrecision - (p[3 + 2 * ns] & 15));
            scan = true;
            // The coded samples begin right after this segment, so the stream must be left exactly
            // here.
            break;
        } else if (marker == 0xFFDD) {
            if (payload < 2) {
                valid = false;
                break;
            }
            restartInterval = s.ReadWord();
            s.Skip(payload - 2);
        } else {
            s.Skip(payload);
        }
    }
    // The last table is repeated until there are six, so a component without one of its own still
    // has a tree. With subsampling, the first component's samples (0 to sraw) share table 0 and
    // the others use table 1.
    if (!trees.empty()) {
        while (trees.size() < 6) trees.push_back(trees.back());
        for (int c = 0; c < 6; ++c) tableOf[c] = trees[std::size_t(c)].get();
        if (sraw) {
            for (int c = 2; c < 6; ++c) tableOf[c] = tableOf[1];
            for (int c = 1; c <= sraw; ++c) tableOf[c] = tableOf[0];
        }
    }
    // Six predictors serve at most six components, and every component needs its tree.
    const unsigned comps = frameComponents + sraw;
    if (!valid || !scan || comps == 0 || comps > 6 || trees.empty()) {
        width = 0;
        return false;
    }
    for (unsigned c = 0; c < comps; ++c)
        if (!tableOf[c]) {
            width = 0;
            return false;
        }
    // Set only once all checks have passed; a nonzero value tells DecodeRow that the tables and
    // buffers are ready.
    components = static_cast<std::uint8_t>(comps);
    // Holds two rows, used in turn by the parity of jrow, so the row above is at hand without
    // copying.
    rowBuffer.assign(std::size_t(2) * components * width, 0);
    return true;
}

const unsigned short* LeafJpegCodec::ReadJpegRow()
{
    BaseReadWrite& s = *m_stream;
    const unsigned C = components, W = width;
    // The interval counts columns and is tested only at row starts: with W = 1000 and an interval
    // of 4000, rows 0, 4 and 8 restart. Without an interval only the first row does.
    const bool restart = restartInterval ? (std::uint64_t(jrow) * W) % restartInterval == 0 : jrow == 0;
    if (restart) {
        const unsigned p = precision;
        // Prediction starts at mid-scale, 8192 for 14 bits. A precision outside 1 to 31 gives 0,
        // which avoids an invalid shift.
        const std::int32_t initial = p >= 1 && p <= 31 ? std::int32_t(1u << (p - 1)) : 0;
        std::fill(std::begin(vpred), std::end(vpred), initial);
        if (jrow > 0) {
            // Steps back two bytes in case the marker was already taken in, then slides a 16-bit
            // window along until it shows 0xFFD0 to 0xFFDF. If none comes, the stream's error ends
            // the row.
            s.Skip(-2);
            unsigned mark = 0;
            do {
                mark = ((mark << 8) | s.GetChar()) & 0xFFFF;
            } while ((mark >> 4) != 0xFFD);
        }
        bits.Clear();
    }
    std::uint16_t* cur = rowBuffer.data() + ((jrow & 1) ? std::size_t(C) * W : 0);
    const std::uint16_t* prev = rowBuffer.data() + ((jrow & 1) ? 0 : std::size_t(C) * W);
    std::int32_t last = 0;
    for (unsigned col = 0; col < W; ++col) {
        for (unsigned c = 0; c < C; ++c) {
            const unsigned t = bits.Symbol(s, tableOf[c]);
            if (t > 16) CameraRawLocal::damaged();
            // Category 16 stands for the single difference -32768 and has no extra bits to read.
            const int diff = t == 16 ? -32768 : bits.Difference(s, t);
            const std::size_t at = std::size_t(col) * C + c;
            std::int32_t pred;
            // Subsampled samples of the first component follow one another, so each is predicted
            // from the one just before it, even across columns. Other samples use the same
            // component one column back, and the first column uses vpred, which follows that
            // column down the rows.
            if (sraw && c <= sraw && (col | c)) pred = last;
            else if (col) pred = cur[at - C];
            else {
                pred = vpred[c];
                vpred[c] += diff;
            }
            // The other predictors need a sample above and one to the upper left, so the first row
            // and first column keep the prediction chosen so far. With left 100, above 110 and
            // upper left 104, predictor 4 gives 106 and predictor 7 gives 105.
            if (jrow && col) {
                const std::int32_t ra = pred, rb = prev[at], rc = prev[at - C];
                switch (predictor) {
                case 1: break;
                case 2: pred = rb; break;
                case 3: pred = rc; break;
                case 4: pred = ra + rb - rc; break;
                case 5: pred = ra + ((rb - rc) >> 1); break;
                case 6: pred = rb + ((ra - rc) >> 1); break;
                case 7: pred = (ra + rb) >> 1; break;
                default: pred = 0; break;
                }
            }
            const std::int32_t value = pred + diff;
            cur[at] = static_cast<std::uint16_t>(value);
            if (c <= sraw) last = value;
        }
    }
    return cur;
}

int LeafJpegCodec::DecodeRow(unsigned short* row, int n)
{
    if (n <= 0 || !components || !width) return 0;
    try {
        const unsigned short* src = ReadJpegRow();
        const int take = int(std::min<long long>(n, (long long)components * width));
        std::copy_n(src, take, row);
        // Counted only after a complete row, because jrow selects the buffer half and the restart
        // points.
        ++jrow;
        return take;
    } catch (const FileFormatError&) {
        return 0;
    }
}

// ---- Nikon --------------------------------------------------------------------------------

void NikonHuffmanCodec::buildTree(unsigned index)
{
    const auto& t = CameraRawLocal::nikonTables[index];
    tree.reset(HuffmanNode::BuildTree(t.counts, t.symbols, t.symbolCount));
}

NikonHuffmanCodec::NikonHuffmanCodec(BaseReadWrite* stream, unsigned index, unsigned split, unsigned short* vp,
                                     std::vector<unsigned short>& c)
    : BaseCodec(stream), treeIndex(index), splitRow(split), curve(c.begin(), c.end())
{
    // Must come before buildTree, which uses the index on the six tables unchecked.
    if (treeIndex > 5) CameraRawLocal::damaged();
    buildTree(treeIndex);
    if (curve.empty()) {
        curve.resize(1000);
        // Without a curve, a straight one of 1000 entries in steps of 4 is used, and prediction
        // starts at its middle, entry 500, which stands for the value 2000.
        for (std::size_t i = 0; i < curve.size(); ++i) curve[i] = static_cast<std::uint16_t>(4 * i);
        vpred[0][0] = vpred[0][1] = vpred[1][0] = vpred[1][1] = 500;
    } else if (vp) {
        vpred[0][0] = vp[0];
        vpred[0][1] = vp[1];
        vpred[1][0] = vp[2];
        vpred[1][1] = vp[3];
    }
    maxIndex = std::int32_t(curve.size()) - 1;
}

int NikonHuffmanCodec::DecodeRow(unsigned short* row, int n)
{
    if (n <= 0) return n;
    BaseReadWrite& s = *m_stream;
    // The tree changes before the first row of the second part is read. A splitRow of 0 means
    // there is no split, and the last table has no successor to change to.
    if (splitRow && rowCounter == splitRow && treeIndex < 5) buildTree(treeIndex + 1);
    ++rowCounter;
    const unsigned p = rowCounter & 1;
    std::int32_t hpred[2] = {};
    int col = 0;
    try {
        for (; col < n; ++col) {
            const unsigned sym = bits.Symbol(s, tree.get());
            // The low four bits give the length of the difference, the high four how many of its
            // lowest bits are not stored. Symbol 0x39 reads 9 - 3 = 6 bits; if they are 32, diff
            // is (65 << 3) >> 1 = 260. If they are 0, diff starts as 4, its top bit is clear, and
            // subtracting 512 gives -508.
            const unsigned len = sym & 15, shl = sym >> 4;
            int diff = 0;
            if (len) {
                const unsigned b = len > shl ? bits.Bits(s, len - shl) : 0;
                diff = int((((b << 1) + 1) << shl) >> 1);
                if (!(diff & (1 << (len - 1)))) diff -= (1 << len) - (shl == 0 ? 1 : 0);
            }
            // Equal colours lie two samples apart, so the first two columns continue from the last
            // row of the same parity and later ones from two columns back.
            if (col < 2) {
                vpred[p][col] = static_cast<std::uint16_t>(vpred[p][col] + diff);
                hpred[col] = vpred[p][col];
            } else {
                hpred[col & 1] += diff;
            }
            // The sum is read as a signed 16-bit number, so 40000 turns negative and is held to
            // entry 0. The clamp keeps the index within the curve.
            const std::int32_t h = static_cast<std::int16_t>(hpred[col & 1]);
            row[col] = curve[std::size_t(std::clamp(h, 0, maxIndex))];
        }
    } catch (const FileFormatError&) {
        return col;
    }
    return n;
}

unsigned char Nikon12Bit::nextByte()
{
    unsigned char b = m_stream->GetChar();
    // Each time the count reaches a multiple of 16, the byte just read is filler and the next one
    // replaces it, which leaves 15 data bytes in 16.
    if (++byteCount % 16 == 0) {
        ++byteCount;
        b = m_stream->GetChar();
    }
    return b;
}

unsigned short Nikon12Bit::Get12Bits()
{
    // Three bytes hold two samples: AB CD EF gives 0xABC, then 0xDEF. The middle byte is kept
    // between calls, so a row with an odd number of samples may end halfway through a group.
    if (!phase) {
        const unsigned b0 = nextByte();
        heldByte = nextByte();
        phase = true;
        return static_cast<unsigned short>((b0 << 4) | (heldByte >> 4));
    }
    const unsigned b2 = nextByte();
    phase = false;
    return static_cast<unsigned short>(((heldByte & 15u) << 8) | b2);
}

int Nikon12Bit::DecodeRow(unsigned short* row, int n)
{
    if (n <= 0) return n;
    int i = 0;
    try {
        for (; i < n; ++i) row[i] = Get12Bits();
    } catch (const FileFormatError&) {
    }
    return i;
}

// ---- Olympus ------------------------------------------------------------------------------

OlympusHuffmanCodec::OlympusHuffmanCodec(BaseReadWrite* stream, unsigned w)
    : BaseCodec(stream), width(w), rowMinus2(w, 0), rowMinus1(w, 0)
{
}

int OlympusHuffmanCodec::DecodeRow(unsigned short* row, int n)
{
    if (n <= 0) return n;
    BaseReadWrite& s = *m_stream;
    // The row buffers bound the row.
    const unsigned W = std::min<unsigned>(unsigned(n), width);
    // Even and odd columns adapt separately. Each keeps its last magnitude, a running correction
    // and the number of small magnitudes in a row, all starting from zero in every row.
    std::int32_t carry[2][3] = {};
    unsigned x = 0;
    try {
        for (; x < W; ++x) {
            std::int32_t* c = carry[x & 1];
            // The number of low bits follows the last magnitude. At the row's start it is 4; after
            // a magnitude of 100, i is 2 and nbits grows to 5, where 100 >> 7 is 0.
            const int i = c[2] < 3 ? 2 : 0;
            int nbits = 2 + i;
            while (nbits + i < 16 && (std::uint16_t(c[0]) >> (nbits + i)) != 0) ++nbits;
            const unsigned b = bits.Bits(s, 3);
            const int low = int(b & 3);
            const int sign = (b & 4) ? -1 : 0;
            // The code is the number of 0 bits before the first 1 bit, at most 12.
            int high = 0;
            while (high < 12 && bits.Bit(s) == 0) ++high;
            // Twelve zeros announce a high part stored directly; the last bit read is dropped.
            if (high == 12) high = int(bits.Bits(s, unsigned(16 - nbits)) >> 1);
            c[0] = (high << nbits) | int(bits.Bits(s, unsigned(nbits)));
            // A sign of -1 flips all bits, so magnitude 5 becomes -6 and 0 becomes -1, and no code
            // is wasted on a negative zero.
            const int diff = (c[0] ^ sign) + c[1];
            c[1] = (diff * 3 + c[1]) >> 5;
            c[2] = c[0] > 16 ? 0 : c[2] + 1;
            int pred;
            const int n2 = rowMinus2[x];
            if (x < 2) {
                pred = n2;
            } else {
                const int w = row[x - 2], nw = rowMinus2[x - 2];
                // When the upper-left sample lies between its two neighbours, steps over 32 extend
                // the slope and smaller ones take the average: w = 100, nw = 150, n2 = 160 gives
                // 110, while 100, 120, 140 gives 120. Otherwise the neighbour that differs more
                // from nw is followed. In the first two rows the history is all zero, so this
                // comes down to w.
                if ((w < nw && nw < n2) || (n2 < nw && nw < w)) {
                    pred = (std::abs(w - nw) > 32 || std::abs(n2 - nw) > 32) ? w + n2 - nw : (w + n2) >> 1;
                } else {
                    pred = std::abs(w - nw) > std::abs(n2 - nw) ? w : n2;
                }
            }
            row[x] = static_cast<unsigned short>(pred + ((diff << 2) | low));
        }
    } catch (const FileFormatError&) {
        return int(x);
    }
    // The swap comes first, so the previous row becomes the one two back and the copy overwrites
    // only the oldest. A row that failed leaves the history as it was.
    rowMinus2.swap(rowMinus1);
    std::copy_n(row, W, rowMinus1.begin());
    return int(W);
}

}  // namespace Nemro::Document::FileFormat::Codecs
