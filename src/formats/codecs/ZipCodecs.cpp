/*
 * Compresses and expands the Zip-coded rows of several image formats. ZlibStream is the common
 * engine: the first Inflate or Deflate call starts zlib, its state lasts across rows, and Finish
 * or Abandon returns it to Idle. The codecs above it add sample byte order, differences between
 * neighbours, or, for TIFF, whole-chunk work through libdeflate with ZlibStream as the fallback.
 * Compressed data can stay buffered until the end of a chunk, so written bytes are complete only
 * after FlushData or, failing that, the destructor, which still needs the stream.
 */
#include "formats/codecs/ZipCodecs.h"

#include <algorithm>
#include <cstring>

#include <QString>
#include <libdeflate.h>
#include <QtDebug>

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/PathOptions.h"
#include "formats/codecs/SwapRows.h"

namespace Nemro::Document::FileFormat::Codecs {

constinit DataStorage::PathOptionsWord<CodecPathOptions> codecPathOptions;

ZlibStream::ZlibStream(bool rawDeflate, bool closeAtEnd, int level)
    : m_raw(rawDeflate), m_closeAtEnd(closeAtEnd), m_level(level)
{
}

ZlibStream::~ZlibStream() { Abandon(); }

void ZlibStream::fail()
{
    // The text is copied before Abandon ends the zlib stream it came from.
    const QString message = QString::fromLatin1(m_z.msg ? m_z.msg : "");
    if (m_closeAtEnd) Abandon();
    throw FileFormatError(message);
}

void ZlibStream::fail(const char* message)
{
    if (m_closeAtEnd) Abandon();
    throw FileFormatError(QString::fromLatin1(message));
}

// Keeps the last four consumed bytes across refills, and has to run before the buffer is
// overwritten. Shifting lets short fills add up: fills of 3 bytes and 1 byte together leave all
// four.
void ZlibStream::noteConsumed()
{
    const unsigned take = std::min(m_filled, 4u);
    for (unsigned i = m_filled - take; i < m_filled; ++i) m_recent = (m_recent << 8) | m_buffer[i];
}

bool ZlibStream::trailerMatches() const
{
    // The trailer is big-endian and ends where the unread input starts; what it has in earlier
    // fills is in m_recent.
    const unsigned consumed = unsigned(m_z.next_in - m_buffer);
    // If the trailer AA BB CC DD is split after BB, m_recent ends in AABB and the two consumed
    // bytes of this fill complete it; older bytes fall off the top of the 32 bits.
    std::uint32_t trailer = m_recent;
    for (unsigned i = consumed - std::min(consumed, 4u); i < consumed; ++i) trailer = (trailer << 8) | m_buffer[i];
    return trailer == m_adler;
}

void ZlibStream::Abandon()
{
    // InflateEnded still holds zlib's memory, so it is released here too. Nothing pending is
    // written for a deflater.
    if (m_state == InflateStarted || m_state == Inflating || m_state == InflateEnded) inflateEnd(&m_z);
    else if (m_state == DeflateStarted || m_state == Deflating) deflateEnd(&m_z);
    m_state = Idle;
}

void ZlibStream::giveBack(BaseReadWrite& stream)
{
    // Input is read a buffer at a time and may run past the end of the compressed data. Moving the
    // stream back by the unread bytes puts it right behind that data; clearing avail_in keeps a
    // second call from moving it again.
    if (m_z.avail_in > 0) {
        stream.Skip(-static_cast<long long>(m_z.avail_in));
        m_z.avail_in = 0;
    }
}

// Returns the bytes produced, fewer than n when the compressed stream ends inside the row. After
// that end it returns 0 until Finish or Abandon, unless m_closeAtEnd is set: then the state is
// Idle and another call starts a new stream.
int ZlibStream::Inflate(BaseReadWrite& stream, unsigned char* row, int n)
{
    if (m_state == InflateEnded) return 0;
    if (m_state == DeflateStarted || m_state == Deflating) throw FileFormatError(FormatText("Read error!"));
    if (n <= 0) return 0;
    if (m_state == Idle) {
        m_z = z_stream{};
        m_z.next_in = m_buffer;
        m_z.avail_in = 0;
        // Negative window bits tell zlib to expect bare deflate data without header and checksum.
        const int rc = m_raw ? inflateInit2(&m_z, -15) : inflateInit(&m_z);
        if (rc != Z_OK) {
            const QString message = QString::fromLatin1(m_z.msg ? m_z.msg : "");
            throw FileFormatError(message);
        }
        // inflateValidate comes last in the condition because it switches zlib's own Adler-32
        // check off, which may happen only when this class does the check instead. An Adler-32
        // starts from 1.
        m_ownCheck = !m_raw && codecPathOptions().adlerByLibdeflate && inflateValidate(&m_z, 0) == Z_OK;
        m_adler = 1;
        m_recent = 0;
        m_filled = 0;
        m_state = InflateStarted;
    }
    m_z.next_out = row;
    m_z.avail_out = static_cast<uInt>(n);
    for (;;) {
        if (m_z.avail_in == 0) {
            if (m_ownCheck) noteConsumed();
            m_filled = 0;
            const long long got = stream.ReadBuffer(m_buffer, static_cast<long long>(sizeof m_buffer));
            if (got < 0) fail();
            // No input at the very start returns 0 and leaves the state as it was, so a later call
            // can try again. Once data has been seen, an empty read goes on to inflate, which
            // reports Z_BUF_ERROR when it can make no progress.
            if (m_state != Inflating) {
                if (got == 0) return 0;
                m_state = Inflating;
            }
            m_z.next_in = m_buffer;
            m_z.avail_in = static_cast<uInt>(got);
            m_filled = unsigned(got);
        }
        // One row may take several inflate calls; the checksum must cover just the bytes added by
        // this one.
        unsigned char* const out = m_z.next_out;
        const int rc = inflate(&m_z, Z_SYNC_FLUSH);
        if (m_ownCheck && (rc == Z_OK || rc == Z_STREAM_END)) {
            m_adler = std::uint32_t(libdeflate_adler32(m_adler, out, size_t(m_z.next_out - out)));
            // At Z_STREAM_END zlib has consumed the trailer, so next_in stands directly behind it,
            // as trailerMatches needs.
            if (rc == Z_STREAM_END && !trailerMatches()) fail("incorrect data check");
        }
        // The input ran out before the row was full. The result is 0 even if the first bytes of
        // `row` were already written.
        if (rc == Z_BUF_ERROR) {
            if (m_closeAtEnd) Abandon();
            return 0;
        }
        if (rc != Z_OK && rc != Z_STREAM_END) fail();
        if (rc == Z_STREAM_END || m_z.avail_out == 0) {
            const int produced = n - static_cast<int>(m_z.avail_out);
            if (rc == Z_STREAM_END) {
                if (m_closeAtEnd) {
                    Abandon();
                } else {
                    // The end state is set before giveBack, so if moving the stream throws, later
                    // calls still see a finished stream.
                    m_state = InflateEnded;
                    giveBack(stream);
                }
            }
            return produced;
        }
    }
}

// Writes what the buffer holds and makes it empty again, so it must run before the output pointers
// are reset elsewhere.
int ZlibStream::writeOut(BaseReadWrite& stream)
{
    const int produced = static_cast<int>(sizeof m_buffer - m_z.avail_out);
    if (produced > 0) stream.WriteBuffer(m_buffer, produced);
    m_z.next_out = m_buffer;
    m_z.avail_out = sizeof m_buffer;
    return produced;
}

// Returns the bytes written to the stream, not the bytes taken from `row`. Zlib holds data back,
// so small rows often give 0 and their output comes with a later row or Finish.
int ZlibStream::Deflate(BaseReadWrite& stream, const unsigned char* row, int n)
{
    if (m_state != Idle && m_state != DeflateStarted && m_state != Deflating)
        throw FileFormatError(FormatText("Write error!"));
    if (m_state == Idle) {
        m_z = z_stream{};
        if (deflateInit(&m_z, m_level) != Z_OK) {
            const QString message = QString::fromLatin1(m_z.msg ? m_z.msg : "");
            throw FileFormatError(message);
        }
        m_state = DeflateStarted;
    }
    m_z.next_in = const_cast<unsigned char*>(row);
    m_z.avail_in = n > 0 ? static_cast<uInt>(n) : 0;
    m_z.next_out = m_buffer;
    m_z.avail_out = sizeof m_buffer;
    int written = 0;
    for (;;) {
        // With no input left, Z_BUF_ERROR merely means there was nothing to do, as for an empty
        // row; with input left, a result other than Z_OK is a failure.
        if (deflate(&m_z, Z_NO_FLUSH) != Z_OK && m_z.avail_in > 0) fail();
        // A full buffer can hide more pending output, so deflate is called again even when all
        // input has been taken.
        if (m_z.avail_out == 0) {
            written += writeOut(stream);
            continue;
        }
        if (m_z.avail_in == 0) break;
    }
    written += writeOut(stream);
    m_state = Deflating;
    return written;
}

// Ends whichever direction is active and returns the bytes written, 0 after reading. `back`
// matters for reading alone: it decides whether unread input is returned to the stream.
int ZlibStream::Finish(BaseReadWrite& stream, bool back)
{
    int written = 0;
    if (m_state == DeflateStarted || m_state == Deflating) {
        m_z.next_in = nullptr;
        m_z.avail_in = 0;
        m_z.next_out = m_buffer;
        m_z.avail_out = sizeof m_buffer;
        for (;;) {
            const int rc = deflate(&m_z, Z_FINISH);
            // Z_OK and Z_BUF_ERROR both mean that more output space is needed here; the loop
            // empties the buffer and goes on until Z_STREAM_END.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) fail();
            try {
                written += writeOut(stream);
            } catch (...) {
                // Without this the state would still be Deflating and a later Finish, such as the
                // destructor's, would try to write again.
                Abandon();
                throw;
            }
            if (rc == Z_STREAM_END) break;
        }
        deflateEnd(&m_z);
    } else if (m_state != Idle) {
        if (back) giveBack(stream);
        inflateEnd(&m_z);
    }
    m_state = Idle;
    return written;
}

namespace {
// For destructors, from which no exception may escape: a failure is logged and the zlib state is
// released.
void finishQuietly(ZlibStream& zlib, BaseReadWrite& stream, const char* where)
{
    try {
        zlib.Finish(stream);
    } catch (const FileFormatError& e) {
        FormatLogWarning("%s : %s", where, qPrintable(e.Message()));
        zlib.Abandon();
    } catch (...) {
        FormatLogWarning("%s : unknown failure", where);
        zlib.Abandon();
    }
}

// Decodes straight into the caller's samples and reverses their bytes in place unless the stream's
// byte order is 0x4949. The result counts whole samples: 7 bytes read as 16-bit samples give 3.
template <typename T>
int decodeWide(BaseCodec& codec, T* row, int n, int (*bytes)(BaseCodec&, unsigned char*, int))
{
    constexpr int s = int(sizeof(T));
    if (n <= 0) return 0;
    n = Detail::clampCount<T>(n);
    unsigned char* raw = reinterpret_cast<unsigned char*>(row);
    const int r = bytes(codec, raw, n * s);
    if (r < 1) return r;
    const int m = r / s;
    if (codec.Stream()->ByteOrder() != 0x4949) Detail::reverseSamples(raw, m, s);
    return m;
}
}  // namespace

// ---- ZipCodec

ZipCodec::~ZipCodec() { finishQuietly(m_zlib, *m_stream, "ZipCodec"); }

int ZipCodec::FlushData() { return m_zlib.Finish(*m_stream); }

int ZipCodec::DecodeRow(unsigned char* row, int n) { return decodeBytes(row, n); }

int ZipCodec::DecodeRow(unsigned short* row, int n)
{
    return decodeWide(*this, row, n, [](BaseCodec& c, unsigned char* b, int k) {
        return static_cast<ZipCodec&>(c).decodeBytes(b, k);
    });
}

int ZipCodec::DecodeRow(float* row, int n)
{
    return decodeWide(*this, row, n, [](BaseCodec& c, unsigned char* b, int k) {
        return static_cast<ZipCodec&>(c).decodeBytes(b, k);
    });
}

int ZipCodec::EncodeRow(const unsigned char* row, int n) { return encodeBytes(row, n); }

int ZipCodec::EncodeRow(const unsigned short* row, int n)
{
    n = Detail::clampCount<unsigned short>(n);
    return encodeBytes(Detail::orderedBytes(row, n, m_stream->ByteOrder() != 0x4949, swap16), n * 2);
}

int ZipCodec::EncodeRow(const float* row, int n)
{
    n = Detail::clampCount<float>(n);
    return encodeBytes(Detail::orderedBytes(row, n, m_stream->ByteOrder() != 0x4949, swap32), n * 4);
}

// ---- ZipPredCodec

int ZipPredCodec::DecodeRow(unsigned char* row, int n)
{
    const int r = decodeBytes(row, n);
    // Each byte was stored as its difference from the one before, modulo 256: 10, 5, 255 becomes
    // 10, 15, 14. The sum restarts with each call, so rows must be read in the lengths they were
    // written in.
    if (r >= 2)
        for (int i = 1; i < r; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - 1]);
    return r;
}

int ZipPredCodec::EncodeRow(const unsigned char* row, int n)
{
    if (n <= 0) return encodeBytes(row, 0);
    // The differences go to a separate buffer because the caller's row is const.
    planeBuffer.resize(size_t(n));
    planeBuffer[0] = row[0];
    for (int i = 1; i < n; ++i) planeBuffer[size_t(i)] = static_cast<unsigned char>(row[i] - row[i - 1]);
    return encodeBytes(planeBuffer.data(), n);
}

int ZipPredCodec::DecodeRow(unsigned short* row, int n)
{
    // The samples are fetched without summing first. The byte version of DecodeRow above would add
    // up single bytes, whereas here the differences are between 16-bit values in native order.
    const int m = decodeWide(*this, row, n, [](BaseCodec& c, unsigned char* b, int k) {
        return static_cast<ZipPredCodec&>(c).decodeBytes(b, k);
    });
    for (int i = 1; i < m; ++i) row[i] = static_cast<unsigned short>(row[i] + row[i - 1]);
    return m;
}

int ZipPredCodec::EncodeRow(const unsigned short* row, int n)
{
    n = Detail::clampCount<unsigned short>(n);
    if (n <= 0) return encodeBytes(nullptr, 0);
    std::vector<unsigned short> delta(static_cast<size_t>(n));
    delta[0] = row[0];
    for (int i = 1; i < n; ++i) delta[size_t(i)] = static_cast<unsigned short>(row[i] - row[i - 1]);
    // The differences are taken on native values; the base version then puts them into the
    // stream's byte order.
    return ZipCodec::EncodeRow(delta.data(), n);
}

// A float row is stored as four planes of n bytes, the most significant bytes of all samples
// first. The running sum `s` goes on from one plane into the next. The result is n samples, or 0
// if a plane is short.
int ZipPredCodec::DecodeRow(float* row, int n)
{
    if (n <= 0) return 0;
    n = Detail::clampCount<float>(n);
    planeBuffer.resize(size_t(n));
    std::vector<std::uint32_t> samples(size_t(n), 0);
    unsigned char s = 0;
    int r = 0;
    for (int plane = 0; plane < 4; ++plane) {
        r = decodeBytes(planeBuffer.data(), n);
        if (r < n) return 0;  // a short plane leaves no whole sample
        for (int i = 0; i < n; ++i) {
            s = static_cast<unsigned char>(s + planeBuffer[size_t(i)]);
            // Building the value by shifts gives the right float bits whatever the machine's byte
            // order, so no swap follows.
            samples[size_t(i)] = (samples[size_t(i)] << 8) | s;
        }
    }
    std::memcpy(row, samples.data(), size_t(n) * 4);
    return r;
}

int ZipPredCodec::EncodeRow(const float* row, int n)
{
    if (n <= 0) return encodeBytes(nullptr, 0);
    n = Detail::clampCount<float>(n);
    planeBuffer.resize(size_t(n));
    // Not reset between planes, to match the decoder. A single 1.0f has the bytes 3F 80 00 00 and
    // is stored as 3F 41 80 00.
    unsigned char previous = 0;
    int written = 0;
    for (int plane = 0; plane < 4; ++plane) {
        const int shift = 24 - 8 * plane;
        for (int i = 0; i < n; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, row + i, 4);
            const unsigned char b = static_cast<unsigned char>(bits >> shift);
            planeBuffer[size_t(i)] = static_cast<unsigned char>(b - previous);
            previous = b;
        }
        written += encodeBytes(planeBuffer.data(), n);
    }
    return written;
}

// ---- PngZipCodec

PngZipCodec::PngZipCodec(BaseReadWrite* stream, bool rawDeflate, int level_)
    : BaseCodec(stream), level(level_), m_zlib(rawDeflate, true, level_)
{
}

PngZipCodec::~PngZipCodec() { finishQuietly(m_zlib, *m_stream, "PngZipCodec"); }

// With `back` false, input already buffered is not returned to the stream after reading.
int PngZipCodec::FlushData() { return m_zlib.Finish(*m_stream, false); }
int PngZipCodec::DecodeRow(unsigned char* row, int n) { return m_zlib.Inflate(*m_stream, row, n); }
int PngZipCodec::EncodeRow(const unsigned char* row, int n) { return m_zlib.Deflate(*m_stream, row, n); }

// ---- TiffZipCodec

TiffZipCodec::~TiffZipCodec()
{
    // Rows still gathered have not reached zlib or the stream, so they are compressed before the
    // zlib state is finished; compressGathered may itself use m_zlib.
    if (m_gathering) {
        try {
            compressGathered();
        } catch (const FileFormatError& e) {
            FormatLogWarning("TiffZipCodec : %s", qPrintable(e.Message()));
        } catch (...) {
            FormatLogWarning("TiffZipCodec : unknown failure");
        }
    }
    finishQuietly(m_zlib, *m_stream, "TiffZipCodec");
    if (m_inflater) libdeflate_free_decompressor(m_inflater);
    if (m_deflater) libdeflate_free_compressor(m_deflater);
}

// Drops an unfinished chunk without writing it. The work buffers and libdeflate states stay
// allocated for the next one.
void TiffZipCodec::Reset()
{
    m_zlib.Abandon();
    m_gathering = false;
    m_gathered.clear();
    m_fromWhole = false;
    m_wholeSize = m_served = 0;
}

// Tries to expand the whole chunk at once; the stream must stand at the chunk's start and Reset
// must have run. On success DecodeRow copies from m_whole. Otherwise m_fromWhole stays false and
// the rows go through zlib.
void TiffZipCodec::SetChunkSize(std::uint64_t storedBytes)
{
    // Bounds of the whole-chunk buffers: larger chunks stream through zlib with a row of memory.
    // Deflate expands at most about 1032 to 1, so a small chunk never claims a large buffer.
    constexpr std::uint64_t kMaxStored = std::uint64_t(16) << 20, kMaxRows = std::uint64_t(32) << 20;
    if (storedBytes < 2 || storedBytes > kMaxStored) return;
    const std::uint64_t rows = std::min<std::uint64_t>(std::uint64_t(rowsPerStrip) * rowBytes, kMaxRows);
    // 100 stored bytes get at most 103264 bytes of output space, however large the strip claims to
    // be.
    const std::uint64_t capacity = std::min<std::uint64_t>(rows, storedBytes * 1032 + 64);
    if (capacity == 0) return;
    if (!m_inflater && !(m_inflater = libdeflate_alloc_decompressor())) return;
    m_compressed.resize(std::size_t(storedBytes));
    const long long got = m_stream->ReadBuffer(m_compressed.data(), static_cast<long long>(storedBytes));
    if (got <= 0) return;
    if (m_whole.size() < capacity) m_whole.resize(std::size_t(capacity));
    std::size_t used = 0, produced = 0;
    // The _ex form reports the real output size, so a chunk that expands to less than the capacity
    // still succeeds. Damaged or cut-off data fails here and is left to zlib, which can deliver
    // the rows before the damage.
    const libdeflate_result rc = libdeflate_zlib_decompress_ex(m_inflater, m_compressed.data(), std::size_t(got),
                                                               m_whole.data(), std::size_t(capacity), &used, &produced);
    if (rc == LIBDEFLATE_SUCCESS) {
        m_fromWhole = true;
        m_wholeSize = produced;
        m_served = 0;
        return;
    }
    // Back to the chunk's start for the zlib stream.
    m_stream->Skip(-got);
}

int TiffZipCodec::compressGathered()
{
    // Cleared first, so that after a failed write the destructor does not compress the same rows
    // again.
    m_gathering = false;
    if (!m_deflater && !(m_deflater = libdeflate_alloc_compressor(6))) {
        // Without libdeflate's state the rows go through zlib after all.
        const int written = m_zlib.Deflate(*m_stream, m_gathered.data(), int(m_gathered.size()));
        m_gathered.clear();
        return written + m_zlib.Finish(*m_stream);
    }
    const std::size_t bound = libdeflate_zlib_compress_bound(m_deflater, m_gathered.size());
    if (m_packed.size() < bound) m_packed.resize(bound);
    const std::size_t size =
        libdeflate_zlib_compress(m_deflater, m_gathered.data(), m_gathered.size(), m_packed.data(), m_packed.size());
    m_gathered.clear();
    if (size == 0) throw FileFormatError(FormatText("Write error!"));
    return int(m_stream->WriteBuffer(m_packed.data(), static_cast<long long>(size)));
}

int TiffZipCodec::FlushData()
{
    if (m_gathering) return compressGathered();
    return m_zlib.Finish(*m_stream);
}

int TiffZipCodec::DecodeRow(unsigned char* row, int n)
{
    if (!m_fromWhole) return m_zlib.Inflate(*m_stream, row, n);
    if (n <= 0) return 0;
    // Past the end of the expanded data this gives 0, and a last partial row gives what remains.
    const std::size_t count = std::min(std::size_t(n), m_wholeSize - m_served);
    std::memcpy(row, m_whole.data() + m_served, count);
    m_served += count;
    return int(count);
}
int TiffZipCodec::EncodeRow(const unsigned char* row, int n)
{
    const std::size_t count = n > 0 ? std::size_t(n) : 0;
    // An Idle zlib stream with nothing gathered means a new chunk. Once zlib has taken over, its
    // state is no longer Idle, so the chunk's later rows are not gathered again.
    if (m_zlib.CurrentState() == ZlibStream::Idle && !m_gathering) {
        m_gathering = true;
        m_gathered.clear();
    }
    if (!m_gathering) return m_zlib.Deflate(*m_stream, row, n);
    if (m_gathered.size() + count <= MaxGathered) {
        m_gathered.insert(m_gathered.end(), row, row + count);
        // Nothing is written yet; the chunk's byte count comes from FlushData.
        return 0;
    }
    // Too large to gather: zlib takes the rows so far and streams the rest of the chunk.
    m_gathering = false;
    // The gathered rows must enter zlib before the current one to keep their order.
    int written = m_zlib.Deflate(*m_stream, m_gathered.data(), int(m_gathered.size()));
    m_gathered.clear();
    m_gathered.shrink_to_fit();
    written += m_zlib.Deflate(*m_stream, row, n);
    return written;
}

}  // namespace Nemro::Document::FileFormat::Codecs
