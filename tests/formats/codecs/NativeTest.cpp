// The native format's tile codecs: one zlib stream per call, checked with zlib itself, the
// leading zero byte of whole tiles, and the lossy transform codec's stored coefficients.
#include <cmath>
#include <cstring>

#include <zlib.h>

#include <QProcess>
#include <QStringList>

#include "CodecTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/NativeCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {
// Inflates just the first zlib stream in z: inflate stops at that stream's end even when more
// bytes follow, so total_in, handed back through used, is the length of one encoded call. A stream
// cut short or damaged fails the Z_STREAM_END check.
QByteArray inflateOne(const QByteArray& z, int* used = nullptr)
{
    z_stream zs{};
    inflateInit(&zs);
    // Z_FINISH wants all the output in a single call, so this buffer must hold the whole result.
    // The largest row in these tests, 20000 doubles, takes 160000 of its 1048576 bytes.
    QByteArray out(1 << 20, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.constData()));
    zs.avail_in = uInt(z.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(int(zs.total_out));
    if (used) *used = int(zs.total_in);
    inflateEnd(&zs);
    return out;
}

template <typename T>
std::vector<T> randomSamples(size_t n, unsigned seed)
{
    const auto bytes = randomBytes(n * sizeof(T), seed, 256);
    std::vector<T> v(n);
    std::memcpy(v.data(), bytes.data(), n * sizeof(T));
    // Random bits could form NaNs or huge values, so floating-point samples are rebuilt from the
    // first n bytes, each divided by 255: byte 51 gives 0.2, and the results stay within 0..1.
    if constexpr (std::is_floating_point_v<T>)
        for (size_t i = 0; i < n; ++i) v[i] = T(bytes[i]) / T(255);
    return v;
}

// Sends two different rows through one codec object and reads them back with the same object. A
// codec that carried deflate state or prediction from one call into the next would fail either the
// separate inflate of the first stream or the second comparison.
template <typename Codec, typename T>
void roundTrip(unsigned short order, int n)
{
    const auto a = randomSamples<T>(size_t(n), unsigned(n) + 1);
    const auto b = randomSamples<T>(size_t(n), unsigned(n) + 2);
    Memory m;
    FF::BaseReadWrite s(&m.device, order);
    Codec codec(&s);
    const int first = codec.EncodeRow(a.data(), n);
    const int second = codec.EncodeRow(b.data(), n);
    // The returned sizes must account for every byte on the device, so EncodeRow may not hold back
    // output for a later call.
    ASSERT_EQ(first + second, m.data.size());
    // zlib reads each call's stream as one stream of its own.
    int used = 0;
    const QByteArray plain = inflateOne(m.data, &used);
    EXPECT_EQ(used, first);
    // The extra byte belongs to the predicting codec and to rows of exactly 4096 samples: 4096
    // doubles inflate to 32769 bytes, 300 doubles to 2400.
    const int extra = std::is_same_v<Codec, C::NemroZipPredCodec> && n == 4096 ? 1 : 0;
    ASSERT_EQ(plain.size(), n * int(sizeof(T)) + extra);
    if (extra) EXPECT_EQ(plain[0], '\0');
    s.Seek(0);
    std::vector<T> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    ASSERT_EQ(codec.DecodeRow(x.data(), n), n);
    ASSERT_EQ(codec.DecodeRow(y.data(), n), n);
    EXPECT_EQ(std::memcmp(x.data(), a.data(), a.size() * sizeof(T)), 0);
    EXPECT_EQ(std::memcmp(y.data(), b.data(), b.size() * sizeof(T)), 0);
    // Decoding has to end right behind the second stream, however the codec reads its input;
    // otherwise whatever follows on the device would be read from the wrong place.
    EXPECT_EQ(s.Position(), m.data.size());
}
}  // namespace

TEST(NativeZip, EveryTypeWidthAndOrderRoundTrips)
{
    // 4096 is the length that triggers the leading byte in roundTrip, so the other lengths also
    // check that it stays absent.
    for (unsigned short order : {0x4949, 0x4D4D})
        for (int n : {1, 63, 64, 65, 300, 4096, 20000}) {
            roundTrip<C::NemroZipCodec, unsigned char>(order, n);
            roundTrip<C::NemroZipCodec, unsigned short>(order, n);
            roundTrip<C::NemroZipCodec, float>(order, n);
            roundTrip<C::NemroZipCodec, double>(order, n);
            roundTrip<C::NemroZipPredCodec, unsigned char>(order, n);
            roundTrip<C::NemroZipPredCodec, unsigned short>(order, n);
            roundTrip<C::NemroZipPredCodec, float>(order, n);
            roundTrip<C::NemroZipPredCodec, double>(order, n);
        }
}

TEST(NativeZip, StoredBytes)
{
    Memory m;
    FF::BaseReadWrite s(&m.device, 0x4D4D);
    C::NemroZipCodec codec(&s);
    // With order 0x4D4D the high byte is stored first, so 0x1234 must inflate to 12 34.
    const unsigned short word = 0x1234;
    codec.EncodeRow(&word, 1);
    EXPECT_EQ(inflateOne(m.data), QByteArray("\x12\x34", 2));

    // An empty row is an empty zlib stream.
    Memory e;
    FF::BaseReadWrite es(&e.device, 0x4949);
    C::NemroZipCodec empty(&es);
    // The cast gives the null pointer a sample type, which EncodeRow needs to pick its variant.
    // The result still has to be a complete stream, since inflateOne insists on reaching its end.
    const int size = empty.EncodeRow(static_cast<const unsigned char*>(nullptr), 0);
    EXPECT_EQ(size, e.data.size());
    EXPECT_TRUE(inflateOne(e.data).isEmpty());

    // A zlib stream from zlib itself with any first byte decodes to the 4096 samples behind it.
    QByteArray plain(4097, '\0');
    // A non-zero lead byte shows that the decoder skips it without demanding the zero that the
    // encoder writes.
    plain[0] = 'x';
    for (int i = 1; i < 4097; ++i) plain[i] = char(i * 7);
    // compress2 takes the buffer's capacity in zsize and replaces it with the size used, hence the
    // resize after the call.
    uLongf zsize = compressBound(4097);
    QByteArray z(int(zsize), '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &zsize, reinterpret_cast<const Bytef*>(plain.constData()), 4097, 9);
    z.resize(int(zsize));
    Memory p(z);
    FF::BaseReadWrite ps(&p.device, 0x4949);
    C::NemroZipPredCodec pred(&ps);
    std::vector<unsigned char> tile(4096);
    ASSERT_EQ(pred.DecodeRow(tile.data(), 4096), 4096);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(tile.data()), 4096), plain.mid(1));
}

TEST(NativeZip, TruncatedAndCorruptStreams)
{
    const auto a = randomSamples<unsigned char>(4096, 5);
    Memory m;
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::NemroZipCodec codec(&s);
    codec.EncodeRow(a.data(), 4096);
    Memory t(m.data.left(m.data.size() / 2));
    FF::BaseReadWrite ts(&t.device, 0x4949);
    C::NemroZipCodec cut(&ts);
    std::vector<unsigned char> row(4096);
    const int got = cut.DecodeRow(row.data(), 4096);
    // Running out of input is no error here: DecodeRow returns the smaller count, and the samples
    // it did deliver must match the start of the row.
    EXPECT_LT(got, 4096);
    EXPECT_EQ(std::memcmp(row.data(), a.data(), size_t(got)), 0);

    QByteArray bad = m.data;
    // Zlib requires the first two bytes, read as one big-endian number, to be a multiple of 31,
    // and tests that before the compression method. The replaced first byte therefore gives the
    // header text expected below.
    bad[0] = char(0x77);
    Memory b(bad);
    FF::BaseReadWrite bs(&b.device, 0x4949);
    C::NemroZipCodec broken(&bs);
    try {
        broken.DecodeRow(row.data(), 4096);
        // Without this line a decoder that accepted the damaged header would pass the test
        // silently.
        ADD_FAILURE() << "accepted";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.Message(), "incorrect header check");
    }
}

TEST(NativeLossy, StoredCoefficients)
{
    // A flat tile leaves one non-zero coefficient per block. 200 - 128 = 72; the orthonormal
    // transform of a 16 x 16 block multiplies that by 16 to 1152, and the table's first entry, 16,
    // brings it back to 72.
    std::vector<unsigned char> tile(4096, 200);
    Memory m;
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::NemroLossyCodec codec(&s);
    codec.EncodeRow(tile.data(), 4096);
    const QByteArray coefficients = inflateOne(m.data);
    ASSERT_EQ(coefficients.size(), 4096);
    for (int i = 0; i < 4096; ++i) {
        // Each block's low triangle holds 1 + 2 + ... + 16 = 136 coefficients, beginning with
        // F(0,0). Sixteen of them fill bytes 0 to 2175, so the constant terms sit at 0, 136, 272
        // and so on up to 2040; the high triangles behind them hold none.
        const bool dc = i < 2176 && i % 136 == 0;
        ASSERT_EQ(int(coefficients[i]), dc ? 72 : 0) << i;
    }
    s.Seek(0);
    std::vector<unsigned char> back(4096);
    ASSERT_EQ(codec.DecodeRow(back.data(), 4096), 4096);
    EXPECT_EQ(back, tile);

}

// The stored coefficients of a tile with detail everywhere against SciPy's orthonormal DCT-II of
// each 16 x 16 block (scipy.fft.dctn, norm "ortho"), divided by the table Q(v, u) = 16 + 4s
// (s = v + u up to 6), 10 + 5s (up to 17), 100 beyond, rounded half away from zero and kept as
// signed bytes, in the stored order: the low triangles of the sixteen blocks, then the high ones.
TEST(NativeLossy, StoredCoefficientsFollowScipysDctOfANonUniformTile)
{
    std::vector<unsigned char> tile(4096);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The value stays between 38 and 218, so the clamp does not flatten any of the
            // pattern. The x * y term keeps the tile from being a simple sum of a row and a column
            // pattern, which would leave most mixed frequencies empty.
            const double v = 128 + 60 * std::sin(x * 0.3) * std::cos(y * 0.17) + ((x * 37 + y * 91 + x * y * 13) % 61) - 30;
            tile[size_t(y * 64 + x)] = static_cast<unsigned char>(std::clamp(v, 0.0, 255.0));
        }
    QString hex;
    for (unsigned char b : tile) hex += QString::asprintf("%02x", b);
    // The script prints unrounded quotients, block by block and row by row within a block, not in
    // the stored order. Rounding and reordering are left to the checks below.
    const QString script = QStringLiteral(
        "import sys\n"
        "import numpy as np\n"
        "from scipy.fft import dctn\n"
        "t=np.frombuffer(bytes.fromhex(sys.argv[1]),dtype=np.uint8).reshape(64,64).astype(np.float64)-128\n"
        "s=np.add.outer(np.arange(16),np.arange(16))\n"
        "q=np.where(s<=6,16+4*s,np.where(s<=17,10+5*s,100)).astype(np.float64)\n"
        "out=[]\n"
        "for R in range(4):\n"
        " for C in range(4):\n"
        "  F=dctn(t[16*R:16*R+16,16*C:16*C+16],type=2,norm='ortho')/q\n"
        "  out.extend(repr(float(v)) for v in F.flatten())\n"
        "print(' '.join(out))\n");
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, hex});
    ASSERT_TRUE(py.waitForFinished(60000) && py.exitCode() == 0)
        << "python3 with numpy and scipy is needed (scripts/deps.sh): " << py.readAllStandardError().toStdString();
    const QStringList values = QString::fromUtf8(py.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(values.size(), 4096);
    // Index into the script's output: block (1,2), v = 3, u = 4 is ((1 * 4 + 2) * 16 + 3) * 16 + 4
    // = 1588.
    auto reference = [&](int R, int C, int v, int u) { return values[((R * 4 + C) * 16 + v) * 16 + u].toDouble(); };

    Memory m;
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::NemroLossyCodec codec(&s);
    codec.EncodeRow(tile.data(), 4096);
    const QByteArray stored = inflateOne(m.data);
    ASSERT_EQ(stored.size(), 4096);
    int at = 0, nonZero = 0;
    // Each call consumes the next stored byte through at, so the order in which the loops below
    // call check is itself the layout being tested.
    auto check = [&](int R, int C, int v, int u) {
        const double want = reference(R, C, v, u);
        const int got = int(static_cast<signed char>(stored[at++]));
        // Half away from zero on both sides: 2.5 becomes floor(3.0) = 3 and -2.5 becomes
        // ceil(-3.0) = -3.
        const double rounded = want < 0 ? std::ceil(want - 0.5) : std::floor(want + 0.5);
        const double frac = std::fabs(want - std::trunc(want));
        // Single-precision sums may round a value within a hair of .5 the other way.
        const bool tie = std::fabs(frac - 0.5) < 1e-3;
        // The expectation is narrowed like the stored byte, so a rounded 130 would be compared as
        // -126.
        const int expected = int(static_cast<signed char>(int(rounded)));
        nonZero += expected != 0;
        if (tie) EXPECT_LE(std::abs(got - expected), 1) << R << C << " F(" << v << "," << u << ") " << want;
        else EXPECT_EQ(got, expected) << "block " << R << "," << C << " F(" << v << "," << u << ") " << want;
    };
    // Walks the diagonals v + u = d from the lower left upwards: d = 1 gives F(1,0), then F(0,1).
    // That is 136 coefficients a block.
    for (int R = 0; R < 4; ++R)
        for (int C = 0; C < 4; ++C)
            for (int d = 0; d <= 15; ++d)
                for (int k = 0; k <= d; ++k) check(R, C, d - k, k);
    // The remaining diagonals start at k = d - 15 to keep v within 15: d = 16 runs from F(15,1) to
    // F(1,15). That is 120 a block, and 16 * (136 + 120) = 4096.
    for (int R = 0; R < 4; ++R)
        for (int C = 0; C < 4; ++C)
            for (int d = 16; d <= 30; ++d)
                for (int k = d - 15; k <= 15; ++k) check(R, C, d - k, k);
    EXPECT_EQ(at, 4096);
    // Guards against a comparison made almost wholly of zeros.
    EXPECT_GT(nonZero, 300);
}

// The order of the stored bytes: F(0,0), F(1,0), F(0,1) of block (0,0) first; byte 2177 is
// F(15,1) of block (0,0). One coefficient at a time, decoded to its basis pattern.
TEST(NativeLossy, StoredOrder)
{
    // Builds a stream holding a single coefficient of 10, so the decoded tile shows which basis
    // pattern that byte position stands for.
    auto decodeSingle = [](int index) {
        QByteArray plain(4096, '\0');
        plain[index] = char(10);
        uLongf size = compressBound(4096);
        QByteArray z(int(size), '\0');
        compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()), 4096);
        z.resize(int(size));
        Memory m(z);
        FF::BaseReadWrite s(&m.device, 0x4949);
        C::NemroLossyCodec codec(&s);
        std::vector<float> tile(4096);
        // EXPECT rather than ASSERT, because ASSERT's bare return does not compile in a lambda
        // that returns a value.
        EXPECT_EQ(codec.DecodeRow(tile.data(), 4096), 4096);
        return tile;
    };
    // A block with no coefficients decodes to 0 + 128, and float samples are scaled by 255, so it
    // reads about 0.502.
    const float grey = 128.0f / 255.0f;
    auto at = [](const std::vector<float>& t, int y, int x) { return t[size_t(y * 64 + x)]; };
    const auto vertical = decodeSingle(1);     // F(1, 0): rows differ, columns alike
    const auto horizontal = decodeSingle(2);   // F(0, 1)
    const auto high = decodeSingle(2176);      // F(15, 1)
    // The lowest frequency is half a cosine wave over the block, with opposite signs at samples 0
    // and 15, so those two must differ along its direction and agree across it.
    EXPECT_NE(at(vertical, 0, 0), at(vertical, 15, 0));
    EXPECT_FLOAT_EQ(at(vertical, 0, 0), at(vertical, 0, 15));
    EXPECT_NE(at(horizontal, 0, 0), at(horizontal, 0, 15));
    EXPECT_FLOAT_EQ(at(horizontal, 0, 0), at(horizontal, 15, 0));
    EXPECT_NE(at(high, 0, 0), at(high, 0, 15));
    EXPECT_NE(at(high, 0, 0), at(high, 1, 0));
    EXPECT_GT(at(high, 0, 0) - at(high, 1, 0), 0.0f);  // the highest vertical frequency alternates
    for (const auto* t : {&vertical, &horizontal, &high}) {
        EXPECT_NEAR(at(*t, 16, 16), grey, 1e-6);  // other blocks untouched
        EXPECT_NEAR(at(*t, 63, 63), grey, 1e-6);
    }
}

TEST(NativeLossy, SampleTypes)
{
    Memory m;
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::NemroLossyCodec codec(&s);
    std::vector<unsigned short> words(4096, 65535);
    codec.EncodeRow(words.data(), 4096);
    // 65535 scales to 255, and 255 - 128 = 127 is the largest value a signed byte holds, so full
    // white just fits.
    EXPECT_EQ(int(inflateOne(m.data)[0]), 127);
    s.Seek(0);
    std::vector<unsigned short> wback(4096);
    ASSERT_EQ(codec.DecodeRow(wback.data(), 4096), 4096);
    EXPECT_EQ(wback, words);

    // Half black, half white with the edge on a block border: exact.
    std::vector<unsigned char> halves(4096);
    // The edge at column 32 falls between two 16-wide blocks, so every block is flat. Black stores
    // -128 and white 127, both within a signed byte, and nothing is lost.
    for (int i = 0; i < 4096; ++i) halves[size_t(i)] = (i % 64) < 32 ? 0 : 255;
    Memory h;
    FF::BaseReadWrite hs(&h.device, 0x4949);
    C::NemroLossyCodec hc(&hs);
    hc.EncodeRow(halves.data(), 4096);
    hs.Seek(0);
    std::vector<unsigned char> hback(4096);
    ASSERT_EQ(hc.DecodeRow(hback.data(), 4096), 4096);
    EXPECT_EQ(hback, halves);
}

// Floats outside 0..1 are clamped before the transform: 1.5 no longer wraps to a dark tile.
TEST(NativeLossy, OutOfRangeFloatsDoNotWrap)
{
    // Unclamped, 1.5 would become 382.5 - 128 = 254.5, too large for a signed byte.
    for (float value : {1.5f, 1000.0f, -3.0f, std::nanf("")}) {
        std::vector<float> tile(4096, value);
        Memory m;
        FF::BaseReadWrite s(&m.device, 0x4949);
        C::NemroLossyCodec codec(&s);
        codec.EncodeRow(tile.data(), 4096);
        s.Seek(0);
        std::vector<float> back(4096);
        ASSERT_EQ(codec.DecodeRow(back.data(), 4096), 4096);
        // The comparison is false for NaN, so NaN is expected to decode as black, just as -3 is.
        const float want = value > 1 ? 1.0f : 0.0f;
        EXPECT_NEAR(back[0], want, 1e-6) << value;
        EXPECT_NEAR(back[4095], want, 1e-6) << value;
    }
    std::vector<double> big(4096, 7.0);
    Memory m;
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::NemroLossyCodec codec(&s);
    codec.EncodeRow(big.data(), 4096);
    s.Seek(0);
    std::vector<double> back(4096);
    codec.DecodeRow(back.data(), 4096);
    EXPECT_NEAR(back[100], 1.0, 1e-6);
}

// A tile whose coefficients end early reports how many it had, not a whole tile, and decodes
// from zeros instead of the previous tile's coefficients.
TEST(NativeLossy, TruncatedTilesReportTheirCount)
{
    const auto noise = randomSamples<unsigned char>(4096, 7);
    Memory m;
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::NemroLossyCodec codec(&s);
    codec.EncodeRow(noise.data(), 4096);
    std::vector<unsigned char> flat(4096, 50);
    const int second = codec.EncodeRow(flat.data(), 4096);
    // Only half of the second stream is removed; the first tile stays whole and must still decode
    // in full.
    const QByteArray cut = m.data.left(m.data.size() - second / 2);
    Memory t(cut);
    FF::BaseReadWrite ts(&t.device, 0x4949);
    C::NemroLossyCodec reader(&ts);
    std::vector<unsigned char> row(4096);
    EXPECT_EQ(reader.DecodeRow(row.data(), 4096), 4096);
    EXPECT_LT(reader.DecodeRow(row.data(), 4096), 4096);
    // A tile is 4096 samples. Asked for 100, the reader returns 0, while encoding 100 throws.
    EXPECT_EQ(reader.DecodeRow(row.data(), 100), 0);
    EXPECT_THROW(reader.EncodeRow(row.data(), 100), FF::FileFormatError);
}
