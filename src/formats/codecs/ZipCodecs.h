// zlib codecs: PSD channel data without prediction (ZipCodec) and with delta prediction
// (ZipPredCodec), PNG image data (PngZipCodec) and TIFF Deflate strips (TiffZipCodec).
//
// Decoding spans rows: one zlib stream per run of rows (a PSD channel, a TIFF strip, the PNG
// image). At the end of the compressed data the bytes read ahead are given back by a seek, so
// the stream stands right after the compressed data. zlib's failures throw FileFormatError with
// zlib's own message; data that ends early gives a short (zero) row.
//
// Encoding ends with FlushData, which reports a write failure as a thrown error; the destructors
// finish an open stream too, but only log a failure there.
#pragma once

#include <cstdint>
#include <vector>

#include <zlib.h>

#include "formats/codecs/TiffCodec.h"

struct libdeflate_decompressor;
struct libdeflate_compressor;

namespace Nemro::Document::FileFormat::Codecs {

// One zlib stream over a byte stream, in one direction at a time.
class ZlibStream {
public:
    enum State { Idle, InflateStarted, Inflating, InflateEnded, DeflateStarted, Deflating };

    // `rawDeflate`: window bits -15 for inflating (no header, no checksum). `closeAtEnd`: the
    // end of the data (and Z_BUF_ERROR) closes the stream and returns to Idle without giving
    // read-ahead back (PNG); otherwise the stream stays InflateEnded and gives it back.
    ZlibStream(bool rawDeflate = false, bool closeAtEnd = false, int level = Z_DEFAULT_COMPRESSION);
    ~ZlibStream();
    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;

    int Inflate(BaseReadWrite& stream, unsigned char* row, int n);
    int Deflate(BaseReadWrite& stream, const unsigned char* row, int n);
    // Deflating: finishes the stream, returns the bytes written. Inflating: gives read-ahead
    // back (unless `giveBack` is false) and closes. Always ends Idle.
    int Finish(BaseReadWrite& stream, bool giveBack = true);
    // Closes whatever is open without writing or giving anything back.
    void Abandon();
    State CurrentState() const { return m_state; }

private:
    [[noreturn]] void fail();
    [[noreturn]] void fail(const char* message);
    // With the own check value: takes the bytes of the fill about to be replaced into m_recent.
    void noteConsumed();
    // With the own check value, at the end of the stream: whether the four bytes just before the
    // unread input (the stream's trailer) hold the check value of everything produced.
    bool trailerMatches() const;
    void giveBack(BaseReadWrite& stream);
    int writeOut(BaseReadWrite& stream);

    z_stream m_z{};
    State m_state = Idle;
    bool m_raw;
    // A wrapped stream inflated without zlib's own check: its Adler-32 value is kept here by
    // libdeflate's faster sums and compared with the trailer when zlib reports the end.
    bool m_ownCheck = false;
    std::uint32_t m_adler = 1;
    // The last four input bytes of the fills before the current one, the latest lowest, and the
    // size of the current fill.
    std::uint32_t m_recent = 0;
    unsigned m_filled = 0;
    bool m_closeAtEnd;
    int m_level;
    unsigned char m_buffer[4096] = {};
};

class ZipCodec : public BaseCodec {
public:
    explicit ZipCodec(BaseReadWrite* stream) : BaseCodec(stream) {}
    ~ZipCodec() override;

    int FlushData() override;
    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int DecodeRow(unsigned short* row, int n) override;
    // Float rows are stored as whole samples in the stream's byte order, both ways.
    int DecodeRow(float* row, int n) override;
    int EncodeRow(const unsigned char* row, int n) override;
    int EncodeRow(const unsigned short* row, int n) override;
    int EncodeRow(const float* row, int n) override;

protected:
    int decodeBytes(unsigned char* row, int n) { return m_zlib.Inflate(*m_stream, row, n); }
    int encodeBytes(const unsigned char* row, int n) { return m_zlib.Deflate(*m_stream, row, n); }

    ZlibStream m_zlib;
    std::vector<unsigned char> planeBuffer;
    std::vector<std::uint16_t> swap16;
    std::vector<std::uint32_t> swap32;
};

// Delta prediction: bytes and 16-bit words minus their predecessor; float rows as four byte
// planes (most significant first) delta-coded as one sequence.
class ZipPredCodec : public ZipCodec {
public:
    explicit ZipPredCodec(BaseReadWrite* stream) : ZipCodec(stream) {}

    using ZipCodec::DecodeRow;
    using ZipCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int DecodeRow(unsigned short* row, int n) override;
    int DecodeRow(float* row, int n) override;
    int EncodeRow(const unsigned char* row, int n) override;
    int EncodeRow(const unsigned short* row, int n) override;
    int EncodeRow(const float* row, int n) override;
};

class PngZipCodec : public BaseCodec {
public:
    PngZipCodec(BaseReadWrite* stream, bool rawDeflate, int level);
    ~PngZipCodec() override;

    int FlushData() override;
    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int EncodeRow(const unsigned char* row, int n) override;

private:
    int level;
    ZlibStream m_zlib;
};

class TiffZipCodec : public TiffCodec {
public:
    explicit TiffZipCodec(TiffFileStruct* file) : TiffCodec(file) {}
    ~TiffZipCodec() override;

    void Reset() override;
    // A chunk of known size whose rows fit a bounded buffer is inflated whole by libdeflate
    // (about twice zlib's speed) and its rows served from memory. Data libdeflate refuses
    // (damaged, a checksum mismatch, more than the chunk's rows) goes back to the zlib stream
    // from the chunk's start, so every file gives the rows and errors it gives through zlib.
    void SetChunkSize(std::uint64_t storedBytes) override;
    // Encoding gathers a chunk's rows and compresses them whole with libdeflate at zlib's
    // default level when FlushData ends the chunk (one zlib stream, as zlib would write it, of
    // other bytes); a chunk of more than `MaxGathered` bytes streams through zlib from there on.
    // EncodeRow then returns 0 and FlushData the chunk's compressed bytes, write failures
    // included.
    int FlushData() override;
    using TiffCodec::DecodeRow;
    using TiffCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int EncodeRow(const unsigned char* row, int n) override;

    static constexpr std::size_t MaxGathered = std::size_t(16) << 20;

private:
    int compressGathered();

    ZlibStream m_zlib;
    std::vector<unsigned char> m_compressed, m_whole;
    std::size_t m_wholeSize = 0, m_served = 0;
    bool m_fromWhole = false;
    ::libdeflate_decompressor* m_inflater = nullptr;
    // The rows of the chunk being encoded, while `m_gathering`.
    std::vector<unsigned char> m_gathered, m_packed;
    bool m_gathering = false;
    ::libdeflate_compressor* m_deflater = nullptr;
};

}  // namespace Nemro::Document::FileFormat::Codecs
