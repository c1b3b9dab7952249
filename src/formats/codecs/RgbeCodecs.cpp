#include "formats/codecs/RgbeCodecs.h"

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"

namespace Nemro::Document::FileFormat::Codecs {

int NewRleCodec::DecodeRow(unsigned char* row, int n)
{
    int reached = 0;
    try {
        m_stream->ReadWord();
        m_stream->ReadWord();
    } catch (...) {
        return 0;
    }
    try {
        return decode(row, n, reached);
    } catch (...) {
        return reached;
    }
}

int NewRleCodec::decode(unsigned char* row, int n, int& reached)
{
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        int p = c;
        while (p < n) {
            const int k = m_stream->GetChar();
            if (k == 0) return total;
            int stored = 0;
            if (k <= 128) {
                for (int i = 0; i < k; ++i) {
                    if (p >= n) return total + stored;
                    row[p] = m_stream->GetChar();
                    p += 4;
                    ++stored;
                    reached = total + stored;
                    if (total + stored >= n) return n;
                }
            } else {
                const int m = k - 128;
                if (m + total > n) return total;
                const unsigned char v = m_stream->GetChar();
                for (int i = 0; i < m; ++i) {
                    if (p >= n) return total + stored;
                    row[p] = v;
                    p += 4;
                    ++stored;
                    reached = total + stored;
                    if (total + stored >= n) return n;
                }
            }
            total += stored;
        }
    }
    return n;
}

int NewRleCodec::EncodeRow(const unsigned char* row, int n)
{
    const int w = n / 4;
    if (w <= 0 || w > kMaxWidth) throw FileFormatError(FormatText("Write error!"));
    m_stream->WriteWord(0x0202);
    m_stream->WriteWord(static_cast<unsigned short>(w));
    int written = 0;
    auto put = [&](unsigned char b) {
        m_stream->PutChar(b);
        ++written;
    };
    for (int c = 0; c < 4; ++c) {
        auto at = [&](int i) { return row[4 * i + c]; };
        int i = 0;
        while (i < w) {
            if (i == w - 1) {
                put(1);
                put(at(i));
                break;
            }
            if (at(i) == at(i + 1)) {
                int count = 2;
                while (count < 127 && i + count < w && at(i + count) == at(i)) ++count;
                put(static_cast<unsigned char>(128 + count));
                put(at(i));
                i += count;
                continue;
            }
            int length = 1;
            while (length < 127 && i + length < w && !(i + length + 1 < w && at(i + length) == at(i + length + 1)))
                ++length;
            put(static_cast<unsigned char>(length));
            for (int k = 0; k < length; ++k) put(at(i + k));
            i += length;
        }
    }
    return written;
}

}  // namespace Nemro::Document::FileFormat::Codecs
