// The TIFF Deflate strips against zlib: zlib's streams decode, ours inflate with zlib, the
// stream stands right after the compressed data, and damaged data is zlib's error.
#include <zlib.h>

#include "CodecTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/ZipCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {
// compress2 takes the buffer's room in `size` and puts the stream's real length back there, so the
// buffer starts at compressBound, the worst case for this input, and is cut down afterwards.
QByteArray zlibCompress(const QByteArray& plain, int level = Z_DEFAULT_COMPRESSION)
{
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(int(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(plain.constData()), uLong(plain.size()), level),
              Z_OK);
    out.resize(int(size));
    return out;
}

// `size` has to be at least the plain length: a stream that holds more makes uncompress return
// something other than Z_OK and fails the expectation here. A shorter result is cut to what came,
// so the caller's comparison sees the difference.
QByteArray zlibUncompress(const QByteArray& z, int size)
{
    QByteArray out(size, '\0');
    uLongf got = uLongf(size);
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &got, reinterpret_cast<const Bytef*>(z.constData()),
                         uLong(z.size())),
              Z_OK);
    out.resize(int(got));
    return out;
}
}  // namespace

TEST(TiffDeflate, ZlibStripsDecodeAndTheStreamStopsAfterThem)
{
    // Each width is a row of that many bytes, 20 rows to a strip. 63, 64 and 65 stand on both
    // sides of 64, and 5000 gives 100000 plain bytes.
    for (int width : {1, 63, 64, 65, 5000}) {
        const auto data = randomBytes(size_t(width) * 20, unsigned(width));
        QByteArray file = zlibCompress(bytesOf(data), 9);
        // Where the first stream ends in the file, kept before the second one is appended because
        // the position check below needs it.
        const int end = file.size();
        file += zlibCompress(bytesOf(data), 1);  // a second strip right behind
        Memory m(file);
        FF::TiffFileStruct tiff(&m.device, 0x4949);
        // The codec is built on the stream it reads from and then set on that same stream, whose
        // ReadDecoded and WriteEncoded run through it. The stream therefore has to exist first.
        auto codec = std::make_shared<C::TiffZipCodec>(&tiff);
        tiff.SetCodec(codec);
        for (int strip = 0; strip < 2; ++strip) {
            // Reset starts a new zlib stream at the current position. For the second strip nothing
            // seeks, so its rows come out right only if the first strip left the position exactly
            // at its own end.
            codec->Reset();
            QByteArray got;
            std::vector<unsigned char> row(static_cast<size_t>(width));
            for (int r = 0; r < 20; ++r) {
                ASSERT_EQ(tiff.ReadDecoded(row.data(), unsigned(width)), width);
                got.append(reinterpret_cast<const char*>(row.data()), width);
            }
            EXPECT_EQ(got, bytesOf(data));
            if (strip == 0) {
                // The end of the data is only seen by a further read.
                EXPECT_EQ(tiff.ReadDecoded(row.data(), 1), 0);
                // Input read ahead into the second strip has to be given back by now. A position
                // past `end` would make the next Reset start in the middle of the second stream.
                EXPECT_EQ(tiff.Position(), end);
            }
        }
    }
}

TEST(TiffDeflate, OurStripsInflateWithZlib)
{
    // 40 rows of 195 16-bit samples (65 pixels of three samples): 390 bytes a row, 15600 in all.
    const auto data = randomBytes(65 * 3 * 2 * 40, 3);
    for (unsigned short order : {0x4949, 0x4D4D}) {
        Memory m;
        FF::TiffFileStruct tiff(&m.device, order);
        auto codec = std::make_shared<C::TiffZipCodec>(&tiff);
        tiff.SetCodec(codec);
        int written = 0;
        const auto* words = reinterpret_cast<const unsigned short*>(data.data());
        for (int r = 0; r < 40; ++r) written += tiff.WriteEncoded(words + r * 195, 195);
        // FlushData ends the zlib stream. The returns of WriteEncoded and FlushData count
        // compressed bytes that reached the device, not samples taken, so only their sum with this
        // last call equals the device's size.
        written += codec->FlushData();
        EXPECT_EQ(written, m.data.size());
        QByteArray expect = bytesOf(data);
        // The samples are handed over as words in the host's order, and the MM file stores each
        // with its high byte first. On a little-endian host the bytes 12 34 are the word 0x3412
        // and are stored as 34 12, hence the swapped pairs.
        if (order == 0x4D4D)
            for (int i = 0; i + 1 < expect.size(); i += 2) {
                const char a = expect[i];
                expect[i] = expect[i + 1];
                expect[i + 1] = a;
            }
        EXPECT_EQ(zlibUncompress(m.data, expect.size()), expect);
    }
}

TEST(TiffDeflate, DamagedDataIsZlibsError)
{
    const auto data = randomBytes(4000, 8);
    QByteArray z = zlibCompress(bytesOf(data));
    QByteArray flipped = z;
    // zlib wants the first two header bytes, read as one big-endian number, to be a multiple of
    // 31. The default level writes 78 9C (30876 = 996 * 31); the flip makes it 78 C9 (30921),
    // which leaves 14.
    flipped[1] = char(flipped[1] ^ 0x55);  // header check fails
    Memory m(flipped);
    FF::TiffFileStruct tiff(&m.device, 0x4949);
    auto codec = std::make_shared<C::TiffZipCodec>(&tiff);
    tiff.SetCodec(codec);
    codec->Reset();
    unsigned char row[100];
    try {
        tiff.ReadDecoded(row, 100);
        // Reached only when the read did not throw. The catch below asks for some message and
        // leaves its wording open.
        ADD_FAILURE() << "accepted";
    } catch (const FF::FileFormatError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    // Truncated: short rows, no error, no read past the data.
    Memory t(z.left(z.size() / 2));
    FF::TiffFileStruct cut(&t.device, 0x4949);
    auto c2 = std::make_shared<C::TiffZipCodec>(&cut);
    cut.SetCodec(c2);
    c2->Reset();
    int total = 0;
    for (int r = 0; r < 40; ++r) {
        const int got = cut.ReadDecoded(row, 100);
        // The short row ends the loop before it is added, so `total` counts full rows only. All 40
        // rows would make 4000; one short row is enough to stay below.
        if (got < 100) break;
        total += got;
    }
    EXPECT_LT(total, 4000);
    // Empty strip.
    Memory e;
    FF::TiffFileStruct empty(&e.device, 0x4949);
    auto c3 = std::make_shared<C::TiffZipCodec>(&empty);
    empty.SetCodec(c3);
    c3->Reset();
    // There is not even a zlib header to read here, and still the answer is a count of 0 and not
    // an error.
    EXPECT_EQ(empty.ReadDecoded(row, 100), 0);
}

namespace {
// Everything a reader sees of one strip: the count and bytes of each row read (one read past
// the strip's rows included) and the error text where a read threw.
struct Seen {
    std::vector<int> counts;
    QByteArray bytes;
    QString error;
    // A read that throws adds no count, so the length of `counts` also tells at which row the
    // error came. Two readings are equal only if they fail at the same row with the same text.
    bool operator==(const Seen& o) const { return counts == o.counts && bytes == o.bytes && error == o.error; }
};

// A negative `declared` leaves the chunk size unset, which gives the streamed reading. Zero is
// passed on as a real size, so "size zero" and "unknown" stay different cases.
Seen readStrip(const QByteArray& file, int width, int rows, long long declared)
{
    Memory m(file);
    FF::TiffFileStruct tiff(&m.device, 0x4949);
    // One 8-bit sample per pixel makes `width` the byte count of a row. Callers with wider samples
    // pass their row length in bytes.
    tiff.Directory().width = unsigned(width);
    tiff.Directory().rowsPerStrip = unsigned(rows);
    tiff.Directory().bitsPerSample = 8;
    tiff.Directory().samplesPerPixel = 1;
    auto codec = std::make_shared<C::TiffZipCodec>(&tiff);
    tiff.SetCodec(codec);
    codec->Reset();
    if (declared >= 0) codec->SetChunkSize(std::uint64_t(declared));
    Seen seen;
    std::vector<unsigned char> row(static_cast<size_t>(width));
    try {
        for (int r = 0; r <= rows; ++r) {
            const int got = tiff.ReadDecoded(row.data(), unsigned(width));
            seen.counts.push_back(got);
            if (got > 0) seen.bytes.append(reinterpret_cast<const char*>(row.data()), got);
        }
    } catch (const FF::FileFormatError& e) {
        seen.error = e.Message();
    }
    return seen;
}
}  // namespace

// A strip of known size is inflated whole (libdeflate) where it can be; the rows, short rows and
// errors are those of the zlib stream in every case, damaged and lying sizes included.
TEST(TiffDeflate, WholeChunkReadingGivesTheStreamsRowsAndErrors)
{
    struct Case {
        const char* name;
        // `rows` is what the directory states and the reader asks for; `dataRows` is what was
        // really compressed. They differ in the cases of too few and too many rows.
        int width, rows, dataRows;
        // Changes the compressed bytes before either reading, so both see the same damage.
        std::function<QByteArray(QByteArray)> damage;
        // Turns the length of the damaged file into the size the codec is told. With `exact` a
        // halved file declares its halved length, and 300 trailing bytes count as part of the
        // chunk.
        std::function<long long(long long)> declared;
    };
    const auto same = [](QByteArray z) { return z; };
    const auto exact = [](long long n) { return n; };
    const std::vector<Case> cases = {
        {"whole 1", 1, 20, 20, same, exact},
        {"whole 63", 63, 20, 20, same, exact},
        {"whole 64", 64, 20, 20, same, exact},
        {"whole 65", 65, 20, 20, same, exact},
        {"whole 5000", 5000, 20, 20, same, exact},
        {"trailing bytes", 65, 20, 20, [](QByteArray z) { return z + QByteArray(300, '\x5a'); }, exact},
        {"size below the data", 65, 20, 20, same, [](long long n) { return n / 2; }},
        {"size past the file", 65, 20, 20, same, [](long long n) { return n * 4 + 1000; }},
        {"size zero", 65, 20, 20, same, [](long long) { return 0; }},
        {"fewer rows than the strip", 65, 20, 15, same, exact},
        {"more rows than the strip", 65, 20, 25, same, exact},
        {"checksum", 65, 20, 20, [](QByteArray z) { z[z.size() - 1] = char(z[z.size() - 1] ^ 1); return z; }, exact},
        {"middle byte", 65, 20, 20, [](QByteArray z) { z[z.size() / 2] = char(z[z.size() / 2] ^ 0x40); return z; }, exact},
        {"header", 65, 20, 20, [](QByteArray z) { z[1] = char(z[1] ^ 0x55); return z; }, exact},
        {"cut in half", 65, 20, 20, [](QByteArray z) { return z.left(z.size() / 2); }, exact},
        {"empty", 65, 20, 20, [](QByteArray) { return QByteArray(); }, exact},
    };
    for (const Case& c : cases) {
        const auto data = randomBytes(size_t(c.width) * size_t(c.dataRows), unsigned(c.width + c.dataRows));
        const QByteArray file = c.damage(zlibCompress(bytesOf(data)));
        const Seen streamed = readStrip(file, c.width, c.rows, -1);
        const Seen whole = readStrip(file, c.width, c.rows, c.declared(file.size()));
        EXPECT_TRUE(whole == streamed) << c.name << ": " << whole.error.toStdString() << " / "
                                       << streamed.error.toStdString();
        // Two readings that are wrong in the same way would still be equal, so the undamaged
        // cases, whose names begin with "whole", are also held against the source bytes. A new
        // undamaged case needs that prefix to get this check.
        if (std::string(c.name).rfind("whole", 0) == 0) {
            EXPECT_EQ(streamed.bytes, bytesOf(data)) << c.name;
        }
    }
}

// Encoding gathers a chunk and compresses it whole: each chunk is one zlib stream that zlib and
// our decoder (streamed and whole) give back exactly, in both byte orders, at widths around the
// tile edge, for a chunk larger than the gathering bound too; the returns add up to the bytes
// written.
TEST(TiffDeflate, GatheredChunksAreWholeZlibStreams)
{
    struct Case {
        int width, rows;
    };
    // Two rows of this width are 2 * 2 * (MaxGathered / 4 + 1000) bytes, about 4000 more than
    // MaxGathered, so the bound is crossed within one chunk.
    const int big = int(C::TiffZipCodec::MaxGathered / 4 + 1000);  // 16-bit samples of one row
    for (const Case& c : {Case{1, 20}, Case{63, 20}, Case{64, 20}, Case{65, 20}, Case{5000, 20}, Case{big, 2}}) {
        for (unsigned short order : {0x4949, 0x4D4D}) {
            if (c.width == big && order == 0x4D4D) continue;
            SCOPED_TRACE(std::to_string(c.width) + (order == 0x4949 ? " II" : " MM"));
            const size_t rowBytes = size_t(c.width) * 2;
            std::vector<std::vector<unsigned char>> chunks;
            Memory m;
            FF::TiffFileStruct tiff(&m.device, order);
            auto codec = std::make_shared<C::TiffZipCodec>(&tiff);
            tiff.SetCodec(codec);
            // The device's size after each FlushData. The second chunk starts at ends[0], and the
            // differences are the stored lengths.
            std::vector<int> ends;
            long long written = 0;
            for (int chunk = 0; chunk < 2; ++chunk) {
                chunks.push_back(randomBytes(rowBytes * size_t(c.rows), unsigned(c.width + chunk), c.width == big ? 2 : chunk ? 256 : 4));
                const auto* words = reinterpret_cast<const unsigned short*>(chunks.back().data());
                for (int r = 0; r < c.rows; ++r) written += tiff.WriteEncoded(words + size_t(r) * c.width, unsigned(c.width));
                // Ends this chunk's stream. The next WriteEncoded has to open a fresh one by
                // itself, since no Reset is called between the chunks.
                written += codec->FlushData();
                ends.push_back(m.data.size());
            }
            EXPECT_EQ(written, m.data.size());
            for (int chunk = 0; chunk < 2; ++chunk) {
                const int start = chunk ? ends[0] : 0;
                QByteArray expect = bytesOf(chunks[size_t(chunk)]);
                if (order == 0x4D4D)
                    for (int i = 0; i + 1 < expect.size(); i += 2) {
                        const char a = expect[i];
                        expect[i] = expect[i + 1];
                        expect[i + 1] = a;
                    }
                const QByteArray stored = m.data.mid(start, ends[size_t(chunk)] - start);
                EXPECT_EQ(zlibUncompress(stored, expect.size()), expect);
                for (long long declared : {-1LL, (long long)stored.size()}) {
                    // The strip is read back as plain bytes in II order, whatever order it was
                    // written in. No swap takes place, and the rows are compared with the bytes as
                    // the file holds them.
                    const Seen seen = readStrip(stored, int(rowBytes), c.rows, declared);
                    EXPECT_TRUE(seen.error.isEmpty()) << seen.error.toStdString();
                    EXPECT_EQ(seen.bytes, expect);
                }
            }
        }
    }
}

// A write failure when the gathered chunk is written is FlushData's error; a codec destroyed
// with a gathered chunk unwritten throws nothing.
TEST(TiffDeflate, WriteFailuresOfGatheredChunksAreFlushDatasError)
{
    QByteArray data;
    QBuffer device(&data);
    device.open(QIODevice::ReadWrite);
    FF::TiffFileStruct tiff(&device, 0x4949);
    const auto rows = randomBytes(100, 1);
    {
        auto codec = std::make_shared<C::TiffZipCodec>(&tiff);
        tiff.SetCodec(codec);
        // A return of 0 means that nothing has been written yet: the row is only gathered. That is
        // what moves the write, and with it the failure, into FlushData.
        EXPECT_EQ(codec->EncodeRow(rows.data(), 100), 0);
        // Reopened read-only between gathering and flushing, so that the row is accepted and the
        // later write has to fail.
        device.close();
        device.open(QIODevice::ReadOnly);
        try {
            codec->FlushData();
            ADD_FAILURE() << "no error";
        } catch (const FF::FileFormatError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Write error!"));
        }
    }
    {
        auto codec = std::make_shared<C::TiffZipCodec>(&tiff);
        tiff.SetCodec(codec);
        codec->EncodeRow(rows.data(), 100);
    }  // destroyed unfinished on a read-only device
    // Neither the failed flush nor the unfinished codec left a byte in the buffer.
    EXPECT_TRUE(data.isEmpty());
}
