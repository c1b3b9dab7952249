// The DNG strip and tile codecs: Deflate against zlib with the predictors applied by the test
// from their published definitions (and libtiff's own predictors), PackBits against the worked
// packets and a test encoder, baseline JPEG against libjpeg decoding the same stream.
#include <cstdio>
#include <random>

#include <jpeglib.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "CodecTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/DngCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

// File-local helpers and the tests in one named namespace: the test programs are also built as
// unity batches.
namespace DngCodecsTestLocal {


// The result is a complete zlib stream with its two-byte header and closing checksum, not raw
// deflate data. Several of them can stand one behind the other in a file.
std::vector<unsigned char> deflateBytes(const std::vector<unsigned char>& in)
{
    uLongf size = compressBound(uLong(in.size()));
    std::vector<unsigned char> out(size);
    EXPECT_EQ(compress2(out.data(), &size, in.data(), uLong(in.size()), 6), Z_OK);
    out.resize(size);
    return out;
}

// Rows of samples of `width` bytes stored under a predictor: the horizontal differences of
// whole samples (2: one pixel, 34892: two, 34893: four) or the floating-point arrangement (3,
// 34894, 34895: byte planes of the row, most significant first, then byte differences).
std::vector<unsigned char> predictRows(const std::vector<unsigned long long>& samples, unsigned width, unsigned spp,
                                       size_t rowSamples, unsigned predictor, bool big)
{
    // A shift by 64 is undefined for a 64-bit value, so width 8 gets its mask directly. The other
    // widths cut the wrapped differences to their own size.
    const unsigned long long mask = width == 8 ? ~0ull : (1ull << (8 * width)) - 1;
    int k = 0;
    bool floating = false;
    switch (predictor) {
    case 2: k = 1; break;
    case 34892: k = 2; break;
    case 34893: k = 4; break;
    case 3: k = 1; floating = true; break;
    case 34894: k = 2; floating = true; break;
    case 34895: k = 4; floating = true; break;
    default: break;
    }
    // Counted in samples for the horizontal predictors and in bytes for the floating-point ones,
    // whose rows are differenced as bytes. A predictor not listed above, such as 1, leaves k at 0
    // and the rows undifferenced.
    const size_t stride = size_t(k) * spp;
    std::vector<unsigned char> out;
    for (size_t start = 0; start < samples.size(); start += rowSamples) {
        // Each row is predicted from its own samples only, so its first `stride` entries are
        // stored as they are. A last row may be shorter than the others.
        const size_t count = std::min(rowSamples, samples.size() - start);
        std::vector<unsigned char> row;
        if (floating) {
            // Two 16-bit samples 3C00 3C00 become the high plane 3C 3C and then the low plane 00
            // 00. The differencing below, at stride 1, turns that into 3C 00 C4 00. `big` has no
            // say here: the planes go from high to low in either file order.
            for (unsigned p = 0; p < width; ++p)
                for (size_t j = 0; j < count; ++j) row.push_back(static_cast<unsigned char>(samples[start + j] >> (8 * (width - 1 - p))));
            // Runs from the end to the front, because each difference needs the neighbour's plain
            // byte: going forward, row[i - stride] would already have been replaced. A row no
            // longer than the stride is left alone.
            for (size_t i = row.size(); i-- > stride;) row[i] = static_cast<unsigned char>(row[i] - row[i - stride]);
        } else {
            for (size_t j = 0; j < count; ++j) {
                unsigned long long v = samples[start + j];
                // Taken from the untouched samples and wrapped to the sample's width: in 8 bits, 5
                // after 7 is stored as FE.
                if (k && j >= stride) v = (v - samples[start + j - stride]) & mask;
                for (unsigned b = 0; b < width; ++b)
                    row.push_back(static_cast<unsigned char>(v >> (8 * (big ? width - 1 - b : b))));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// T is the type the codec decodes into, and `width` is how many of its bytes carry the sample. The
// samples come back as bit patterns, so that one vector type serves the integer and the float
// forms.
template <typename T>
std::vector<unsigned long long> decodeRows(C::DNGZipCodec& codec, FF::BaseReadWrite& s, size_t total, size_t perCall,
                                           unsigned width)
{
    std::vector<unsigned long long> out;
    while (out.size() < total) {
        const size_t n = std::min(perCall, total - out.size());
        // One element more than asked for, and all of it filled with A5: the check after the read
        // sees a write that runs past the n samples.
        std::vector<T> row(n + 1);
        std::memset(static_cast<void*>(row.data()), 0xA5, sizeof(T) * row.size());
        const int got = s.ReadDecoded(row.data(), unsigned(n));
        EXPECT_EQ(got, int(n));
        // A short count would leave old bytes in the row, and a count of 0 would keep the loop
        // from ever ending. The vector then stays too short and the caller's comparison fails.
        if (got != int(n)) break;
        EXPECT_EQ(reinterpret_cast<unsigned char*>(row.data())[sizeof(T) * n], 0xA5);
        for (size_t i = 0; i < n; ++i) {
            unsigned long long v = 0;
            // Copies the sample into the low bytes of a zeroed integer, which relies on a
            // little-endian host. Floats are compared by their bits this way, so patterns that are
            // NaN compare like the rest.
            std::memcpy(&v, reinterpret_cast<const unsigned char*>(row.data()) + sizeof(T) * i, width);
            out.push_back(v);
        }
    }
    (void)codec;
    return out;
}


TEST(DngDeflate, PredictorsOfEveryFormSampleCountAndWidth)
{
    // The order is shared with `widths` below, which is indexed by the form. A new form needs its
    // width at the same place and its type in the switch.
    enum Form { Byte, Word, U24, Long, F16, F24, F32 };
    const unsigned widths[] = {1, 2, 3, 4, 2, 3, 4};
    // 1 stands for no prediction. Every form meets every predictor, so floats also go through the
    // integer differences and single bytes through the floating-point arrangement, where they make
    // just one plane.
    const unsigned predictors[] = {1, 2, 34892, 34893, 3, 34894, 34895};
    unsigned seed = 0;
    for (int form = Byte; form <= F32; ++form) {
        const unsigned w = widths[form];
        for (unsigned predictor : predictors) {
            for (unsigned spp : {1u, 3u}) {
                for (unsigned pixels : {1u, 63u, 64u, 65u}) {
                    for (bool big : {false, true}) {
                        const size_t rowSamples = size_t(pixels) * spp, rows = 5;
                        std::mt19937_64 rng(++seed);
                        std::vector<unsigned long long> samples(rowSamples * rows);
                        // The widths here end at four bytes, so the shift is at most 32 and needs
                        // no special case for 64 bits.
                        const unsigned long long mask = (1ull << (8 * w)) - 1;
                        // Each seventh sample is fully random, so that differences wrap around;
                        // those between follow a pattern with noise in the low four bits.
                        for (size_t i = 0; i < samples.size(); ++i)
                            samples[i] = (i % 7 == 0 ? rng() : (i * 977) ^ (rng() & 15)) & mask;
                        const auto stored = predictRows(samples, w, spp, rowSamples, predictor, big);
                        Memory m(bytesOf(deflateBytes(stored)));
                        FF::BaseReadWrite s(&m.device, big ? 0x4D4D : 0x4949);
                        // The row length is given in bytes, while DecodeRow counts samples. The
                        // codec needs it to start the prediction anew at each row, also when one
                        // call spans all five.
                        auto codec = std::make_shared<C::DNGZipCodec>(&s, predictor, unsigned(rowSamples * w), spp);
                        s.SetCodec(codec);
                        codec->Reset();
                        // One row per call, or the whole strip at once.
                        const size_t perCall = (seed & 1) ? rowSamples : samples.size();
                        std::vector<unsigned long long> got;
                        switch (form) {
                        case Byte: got = decodeRows<unsigned char>(*codec, s, samples.size(), perCall, w); break;
                        case Word: got = decodeRows<unsigned short>(*codec, s, samples.size(), perCall, w); break;
                        case U24: got = decodeRows<FF::uint24>(*codec, s, samples.size(), perCall, w); break;
                        case Long: got = decodeRows<unsigned int>(*codec, s, samples.size(), perCall, w); break;
                        case F16: got = decodeRows<FF::float16>(*codec, s, samples.size(), perCall, w); break;
                        case F24: got = decodeRows<FF::float24>(*codec, s, samples.size(), perCall, w); break;
                        default: got = decodeRows<float>(*codec, s, samples.size(), perCall, w); break;
                        }
                        // An assertion and not an expectation: the first wrong combination ends
                        // the test instead of letting up to 784 of them report.
                        ASSERT_EQ(got, samples) << "form " << form << " predictor " << predictor << " spp " << spp
                                                << " pixels " << pixels << (big ? " MM" : " II");
                    }
                }
            }
        }
    }
}

TEST(DngDeflate, WorkedValues)
{
    // Decodes n bytes in one call and checks the count on the way. Predictor 4 is not one the
    // codec knows, and it has to answer 0 samples for it, which is why the call with 4 below
    // ignores the bytes.
    auto run = [](unsigned predictor, unsigned rowLength, std::vector<unsigned char> plain, int n) {
        Memory m(bytesOf(deflateBytes(plain)));
        FF::BaseReadWrite s(&m.device, 0x4949);
        C::DNGZipCodec codec(&s, predictor, rowLength);
        std::vector<unsigned char> out(size_t(n) + 1, 0);
        EXPECT_EQ(codec.DecodeRow(out.data(), n), predictor == 4 ? 0 : n);
        out.resize(size_t(n));
        return out;
    };
    EXPECT_EQ(run(2, 4, {1, 1, 1, 1}, 4), (std::vector<unsigned char>{1, 2, 3, 4}));
    // Each byte adds the one two places back: 1 + 10 = 11, 2 + 20 = 22, then 1 + 11 = 12 and 2 +
    // 22 = 24.
    EXPECT_EQ(run(34892, 6, {10, 20, 1, 2, 1, 2}, 6), (std::vector<unsigned char>{10, 20, 11, 22, 12, 24}));
    EXPECT_EQ(run(34893, 8, {1, 2, 3, 4, 1, 1, 1, 1}, 8), (std::vector<unsigned char>{1, 2, 3, 4, 2, 3, 4, 5}));
    run(4, 4, {1, 2, 3, 4}, 4);

    // Undoing the differences two bytes back gives 3C 00 3C 00. The first two bytes are the high
    // plane and the last two the low plane, so the samples are 3C3C and 0000.
    Memory m(bytesOf(deflateBytes({0x3C, 0x00, 0x00, 0x00})));
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::DNGZipCodec codec(&s, 34894, 4);
    FF::float16 h[2];
    ASSERT_EQ(codec.DecodeRow(h, 2), 2);
    EXPECT_EQ(h[0].bits, 0x3C3C);
    EXPECT_EQ(h[1].bits, 0x0000);
}

// 16-bit samples with three samples per pixel and 32-bit floats as libtiff stores them with its
// horizontal and floating-point predictors.
TEST(DngDeflate, DecodesLibtiffPredictorStrips)
{
    QTemporaryDir dir;
    // Kind 0 is 16-bit RGB with the horizontal predictor, kind 1 a 32-bit float gray image with
    // the floating-point one.
    for (int kind = 0; kind < 2; ++kind) {
        const QString path = dir.filePath(QString("p%1.tif").arg(kind));
        const unsigned w = 65, h = 7, spp = kind == 0 ? 3 : 1, bits = kind == 0 ? 16 : 32;
        std::vector<unsigned char> image(size_t(w) * h * spp * bits / 8);
        std::mt19937 rng(kind + 3);
        if (kind == 0) {
            auto* p = reinterpret_cast<unsigned short*>(image.data());
            // The values climb past 65535 within the image, so the differences have to wrap as
            // well.
            for (size_t i = 0; i < image.size() / 2; ++i) p[i] = static_cast<unsigned short>(i * 131 + rng() % 50);
        } else {
            auto* p = reinterpret_cast<float*>(image.data());
            for (size_t i = 0; i < image.size() / 4; ++i) p[i] = float(i) * 0.37f - 3.0f + float(rng() % 100) / 7.0f;
        }
        {
            // The letter after the "w" is libtiff's byte order for a new file: "b" is big-endian
            // and not "binary". The order is read back from the file further down.
            TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), kind == 0 ? "wb" : "wl");  // floats: little-endian, whose planes libtiff writes most significant first
            ASSERT_NE(t, nullptr);
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
            TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, kind == 0 ? SAMPLEFORMAT_UINT : SAMPLEFORMAT_IEEEFP);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, kind == 0 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
            TIFFSetField(t, TIFFTAG_PREDICTOR, kind == 0 ? PREDICTOR_HORIZONTAL : PREDICTOR_FLOATINGPOINT);
            // All rows go into one strip, so raw strip 0 below is the whole image.
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
            const size_t rowBytes = size_t(w) * spp * bits / 8;
            // libtiff may change the row it is given (byte order, predictor): it gets a copy.
            for (unsigned y = 0; y < h; ++y) {
                std::vector<unsigned char> copy(image.begin() + long(y * rowBytes), image.begin() + long((y + 1) * rowBytes));
                ASSERT_EQ(TIFFWriteScanline(t, copy.data(), y, 0), 1);
            }
            TIFFClose(t);
        }
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "rb");
        ASSERT_NE(t, nullptr);
        std::vector<unsigned char> raw(size_t(TIFFRawStripSize(t, 0)));
        // The raw read gives the strip's compressed bytes without inflating them or undoing the
        // predictor; both are left to the codec under test.
        ASSERT_GT(TIFFReadRawStrip(t, 0, raw.data(), tmsize_t(raw.size())), 0);
        const bool big = TIFFIsBigEndian(t);
        TIFFClose(t);
        Memory m(bytesOf(raw));
        FF::BaseReadWrite s(&m.device, big ? 0x4D4D : 0x4949);
        // The row length is in bytes: 65 * 3 * 16 / 8 = 390 for the first kind and 65 * 32 / 8 =
        // 260 for the second. A newly built codec decodes its first strip without a Reset.
        C::DNGZipCodec codec(&s, kind == 0 ? 2 : 3, w * spp * bits / 8, spp);
        std::vector<unsigned char> got(image.size());
        for (unsigned y = 0; y < h; ++y) {
            const size_t n = size_t(w) * spp;
            if (kind == 0) {
                // The cast comes before the addition, so y * n steps in samples, not in bytes.
                ASSERT_EQ(codec.DecodeRow(reinterpret_cast<unsigned short*>(got.data()) + y * n, int(n)), int(n));
            } else {
                ASSERT_EQ(codec.DecodeRow(reinterpret_cast<float*>(got.data()) + y * n, int(n)), int(n));
            }
        }
        EXPECT_EQ(got, image) << kind;
    }
}

TEST(DngDeflate, ShortInputGivesTheCountProducedAndTheEndGivesBackReadAhead)
{
    std::vector<unsigned char> plain(1000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<unsigned char>(i * 7);
    const auto z = deflateBytes(plain);
    for (unsigned predictor : {1u, 2u, 3u}) {
        // The compressed data cut in the middle: the first rows come out, then a short row.
        std::vector<unsigned char> cut(z.begin(), z.begin() + long(z.size() / 2));
        Memory m(bytesOf(cut));
        FF::BaseReadWrite s(&m.device, 0x4949);
        // Rows of 100 bytes, read as 50 two-byte samples. The whole data would give ten of them,
        // so a cut stream has to give fewer than ten and then a count below 50.
        C::DNGZipCodec codec(&s, predictor, 100);
        std::vector<unsigned short> row(50);
        int got = 0, rows = 0;
        while ((got = codec.DecodeRow(row.data(), 50)) == 50) ++rows;
        EXPECT_LT(rows, 10) << predictor;
        EXPECT_LT(got, 50) << predictor;
    }
    // After the end of the stream the position is right behind the compressed data; two strips
    // one after the other decode with a Reset between them.
    std::vector<unsigned char> two = z;
    const auto z2 = deflateBytes(std::vector<unsigned char>(300, 9));
    two.insert(two.end(), z2.begin(), z2.end());
    // A byte that belongs to neither stream. Reading it at the end shows that the input read ahead
    // was given back after the second strip too.
    two.push_back(0x42);
    Memory m(bytesOf(two));
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::DNGZipCodec codec(&s, 1, 1000);
    std::vector<unsigned char> out(1000);
    ASSERT_EQ(codec.DecodeRow(out.data(), 1000), 1000);
    EXPECT_EQ(out, plain);
    // The row before took exactly the 1000 plain bytes, so the end of the stream has not
    // necessarily been seen. This read meets it, gives 0, and only then is the position checked.
    EXPECT_EQ(codec.DecodeRow(out.data(), 10), 0);
    EXPECT_EQ(s.Position(), (long long)z.size());
    // Starts the second strip at the current position, which is why the position had to be right
    // first.
    codec.Reset();
    ASSERT_EQ(codec.DecodeRow(out.data(), 300), 300);
    EXPECT_EQ(out[299], 9);
    EXPECT_EQ(codec.DecodeRow(out.data(), 1), 0);
    EXPECT_EQ(s.GetChar(), 0x42);

    // Damaged data throws zlib's message.
    std::vector<unsigned char> bad = z;
    // The first two bytes are now 12 9C, no multiple of 31, and the low four bits of 12 name a
    // method other than deflate's 8. The error comes from the first DecodeRow; building the codec
    // does not look at the data.
    bad[0] = 0x12;
    Memory mb(bytesOf(bad));
    FF::BaseReadWrite sb(&mb.device, 0x4949);
    C::DNGZipCodec badCodec(&sb, 1, 10);
    EXPECT_THROW(badCodec.DecodeRow(out.data(), 10), FF::FileFormatError);
}

TEST(DngPackBits, PacketsRowsAndSixteenBitOrder)
{
    // Cuts the result to the count DecodeRow returns, so the comparisons below check the count and
    // the bytes at once. A negative count is taken as an empty row.
    auto run = [](std::vector<unsigned char> in, int n, unsigned short order = 0x4949) {
        Memory m(bytesOf(in));
        FF::BaseReadWrite s(&m.device, order);
        C::DNGPackBitsCodec codec(&s);
        std::vector<unsigned char> out(static_cast<size_t>(n));
        out.resize(size_t(std::max(0, codec.DecodeRow(out.data(), n))));
        return out;
    };
    // A header byte of 128 or more is a negative number n and repeats the next byte 1 - n times:
    // FE is -2, which makes three. Below 128 it announces n + 1 literal bytes, so 02 copies three.
    EXPECT_EQ(run({0xFE, 0xAA}, 3), (std::vector<unsigned char>{0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(run({0x02, 1, 2, 3}, 3), (std::vector<unsigned char>{1, 2, 3}));
    // 80 is -128 and gives a run of 129. The PackBits of the TIFF standard treats this header as a
    // no-op, so a decoder taken from there would fail here.
    EXPECT_EQ(run({0x80, 0x55}, 129), std::vector<unsigned char>(129, 0x55));
    // Data that ends early: the bytes written before.
    EXPECT_EQ(run({0x03, 1, 2}, 4), (std::vector<unsigned char>{1, 2}));

    // A run cut by the end of the row: the next row starts behind the run's value byte.
    Memory m(bytesOf({0xFD, 0x07, 0x00, 0x09}));
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::DNGPackBitsCodec codec(&s);
    unsigned char two[2];
    // FD is -3, a run of four sevens, of which this row takes two. The other two are dropped and
    // not carried over: the next row begins with the header 00 and its single literal 9.
    EXPECT_EQ(codec.DecodeRow(two, 2), 2);
    EXPECT_EQ(two[0], 7);
    EXPECT_EQ(two[1], 7);
    EXPECT_EQ(codec.DecodeRow(two, 1), 1);
    EXPECT_EQ(two[0], 9);

    // The count is in samples, so two of them use up all four literal bytes. The stream's order
    // decides how each pair is joined: 12 34 is 0x1234 in MM and 0x3412 in II.
    for (unsigned short order : {0x4949, 0x4D4D}) {
        Memory m16(bytesOf({0x03, 0x12, 0x34, 0x56, 0x78}));
        FF::BaseReadWrite s16(&m16.device, order);
        C::DNGPackBitsCodec c16(&s16);
        unsigned short w[2];
        ASSERT_EQ(c16.DecodeRow(w, 2), 2);
        EXPECT_EQ(w[0], order == 0x4D4D ? 0x1234 : 0x3412);
        EXPECT_EQ(w[1], order == 0x4D4D ? 0x5678 : 0x7856);
    }

    // Rows of every length from a test encoder (literals and runs, runs up to 129).
    std::mt19937 rng(4);
    for (int n : {1, 63, 64, 65, 300}) {
        std::vector<unsigned char> row(static_cast<size_t>(n)), packed;
        // About a third of the bytes are set to 5, so that equal neighbours, and with them runs,
        // turn up among the random ones.
        for (auto& b : row) b = static_cast<unsigned char>(rng() % 3 == 0 ? 5 : rng());
        for (size_t i = 0; i < row.size();) {
            // Inside this loop `run` is the length of the repetition and hides the lambda, which
            // is used again after it.
            size_t run = 1;
            while (i + run < row.size() && row[i + run] == row[i] && run < 129) ++run;
            if (run >= 2) {
                // The inverse of the decoder's rule: a run of 3 gives -2, stored as FE, and the
                // longest, 129, gives -128, stored as 80. A longer run would no longer fit the
                // byte, hence the limit in the loop above.
                packed.push_back(static_cast<unsigned char>(1 - int(run)));
                packed.push_back(row[i]);
                i += run;
            } else {
                // The literals stop in front of the next equal pair, which becomes a run: 1 2 5 5
                // is packed as 01 1 2 and FF 5. They also stop at 128, because the header, one
                // less than the count, may not exceed 7F.
                size_t lit = 1;
                while (i + lit < row.size() && lit < 128 && !(i + lit + 1 < row.size() && row[i + lit] == row[i + lit + 1])) ++lit;
                packed.push_back(static_cast<unsigned char>(lit - 1));
                packed.insert(packed.end(), row.begin() + long(i), row.begin() + long(i + lit));
                i += lit;
            }
        }
        EXPECT_EQ(run(packed, n), row) << n;
    }
}

std::vector<unsigned char> libjpegEncode(const std::vector<unsigned char>& pixels, unsigned w, unsigned h, int comps)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The standard handler ends the process on a fatal libjpeg error, so a failure in these
    // helpers stops the test program instead of showing up as a failed expectation.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and leaves it to the caller. `mem`
    // and `size` are final only after jpeg_finish_compress, so the copy is made after that and
    // before the free.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = comps;
    c.in_color_space = comps == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // Picks its settings from the input colour space, so that has to be set before. RGB input is
    // stored as YCbCr.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < h) {
        JSAMPROW r = const_cast<unsigned char*>(pixels.data()) + size_t(c.next_scanline) * w * unsigned(comps);
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<unsigned char> out(mem, mem + size);
    std::free(mem);
    return out;
}

// The message of the format error `f` throws ("" when it throws none).
template <typename F>
QString messageOf(F&& f)
{
    // Only format errors are turned into text. An exception of another type passes through and
    // fails the calling test.
    try {
        f();
    } catch (const FF::FileFormatError& e) {
        return e.Message();
    }
    return QString();
}

std::vector<unsigned char> libjpegDecode(const std::vector<unsigned char>& stream)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, stream.data(), stream.size());
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    // The output dimensions are settled by jpeg_start_decompress, so the buffer can be sized only
    // after it.
    std::vector<unsigned char> out(size_t(d.output_width) * d.output_height * unsigned(d.output_components));
    while (d.output_scanline < d.output_height) {
        JSAMPROW r = out.data() + size_t(d.output_scanline) * d.output_width * unsigned(d.output_components);
        jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

TEST(DngLossyJpeg, TilesAndStripsDecodeLikeLibjpegAndWrongGeometryIsRefused)
{
    for (int comps : {1, 3}) {
        for (unsigned w : {1u, 63u, 64u, 65u}) {
            // 17 rows are no multiple of a JPEG block's 8, so the last blocks are only partly
            // used. The widths 1, 63 and 65 do the same across.
            const unsigned h = 17;
            std::vector<unsigned char> pixels(size_t(w) * h * unsigned(comps));
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>((i * 37) ^ (i / 5));
            const auto jpeg = libjpegEncode(pixels, w, h, comps);
            const auto ref = libjpegDecode(jpeg);
            // 16 foreign bytes come before the stream. The codecs have to read from where Seek put
            // them and not from the start of the file.
            std::vector<unsigned char> file(16, 0xEE);
            file.insert(file.end(), jpeg.begin(), jpeg.end());
            Memory m(bytesOf(file));
            FF::BaseReadWrite s(&m.device, 0x4949);

            auto tile = std::make_shared<C::TileLossyJpegCodec>(&s);
            s.SetCodec(tile);
            s.Seek(16);
            // Reads the JPEG header at the current position, so the Seek has to come before it.
            // Each further decoding of the same frame below repeats both steps.
            tile->Reset();
            std::vector<unsigned char> out(ref.size() + 1, 0x11);
            // The tile codec gives the whole frame in a single call, w * h * comps bytes. The
            // extra byte behind them has to keep its 11.
            ASSERT_EQ(s.ReadDecoded(out.data(), unsigned(ref.size())), int(ref.size()));
            EXPECT_EQ(out[ref.size()], 0x11);
            out.pop_back();
            EXPECT_EQ(out, ref) << comps << " " << w;

            // A tile that expects rows shorter than the frame's: nothing is written past it.
            if (w > 1) {
                s.Seek(16);
                tile->Reset();
                const unsigned n = (w - 1) * unsigned(comps);
                std::vector<unsigned char> small(n + 1, 0x22);
                EXPECT_EQ(s.ReadDecoded(small.data(), n), 0);
                EXPECT_EQ(small[n], 0x22);
            }

            // The strip codec reads the same frame one scanline per call, so its rows are compared
            // with the matching slices of the reference.
            auto strip = std::make_shared<C::StripLossyJpegCodec>(&s);
            s.SetCodec(strip);
            s.Seek(16);
            strip->Reset();
            const unsigned line = w * unsigned(comps);
            for (unsigned y = 0; y < h; ++y) {
                std::vector<unsigned char> row(line);
                ASSERT_EQ(s.ReadDecoded(row.data(), line), int(line));
                ASSERT_TRUE(std::equal(row.begin(), row.end(), ref.begin() + long(y * line))) << y;
            }
            // Past the last scanline, and a row shorter than a scanline: 0.
            std::vector<unsigned char> row(line);
            EXPECT_EQ(s.ReadDecoded(row.data(), line), 0);
            // A one-byte line has no shorter row but the empty one, which would prove nothing.
            if (line > 1) {
                s.Seek(16);
                strip->Reset();
                EXPECT_EQ(s.ReadDecoded(row.data(), line - 1), 0);
            }
        }
    }
}

TEST(DngLossyJpeg, DamagedStreamsThrowFromResetAndEndTilesShort)
{
    std::vector<unsigned char> pixels(64 * 64, 100);
    const auto jpeg = libjpegEncode(pixels, 64, 64, 1);
    // The first two bytes, the JPEG start marker, are left out. Reset parses the header, so it is
    // the call that throws.
    Memory m(bytesOf(std::vector<unsigned char>(jpeg.begin() + 2, jpeg.end())));
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::TileLossyJpegCodec codec(&s);
    EXPECT_THROW(codec.Reset(), FF::FileFormatError);
    unsigned char row[16];
    // After a failed Reset the codec has no frame to read from, and a row is answered with 0 and
    // not with a second error.
    EXPECT_EQ(codec.DecodeRow(row, 16), 0);

    // Noise, so that the entropy-coded data outweighs the header, cut in the middle of the data.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    const auto noisy = libjpegEncode(pixels, 64, 64, 1);
    Memory cut(bytesOf(std::vector<unsigned char>(noisy.begin(), noisy.begin() + long(noisy.size() * 3 / 4))));
    FF::BaseReadWrite sc(&cut.device, 0x4949);
    C::TileLossyJpegCodec cc(&sc);
    // The header lies in the three quarters that were kept, so Reset goes through and the damage
    // is met only while decoding.
    cc.Reset();
    std::vector<unsigned char> out(64 * 64);
    // libjpeg fills the missing data in (with a warning): the tile is damaged, and nothing is
    // written past it.
    out.push_back(0x33);
    EXPECT_EQ(messageOf([&] { cc.DecodeRow(out.data(), 64 * 64); }), QStringLiteral("Damaged file!"));
    EXPECT_EQ(out.back(), 0x33);
    // The same data as a strip: the rows come until the data is found missing.
    {
        Memory cutStrip(bytesOf(std::vector<unsigned char>(noisy.begin(), noisy.begin() + long(noisy.size() * 3 / 4))));
        FF::BaseReadWrite ss(&cutStrip.device, 0x4949);
        C::StripLossyJpegCodec strip(&ss);
        strip.Reset();
        std::vector<unsigned char> line(64);
        int rows = 0;
        // The throw leaves the loop before the failing row is counted. Were all 64 rows to come
        // without an error, the message would be empty and the check below would fail.
        const QString message = messageOf([&] {
            while (rows < 64 && strip.DecodeRow(line.data(), 64) == 64) ++rows;
        });
        EXPECT_EQ(message, QStringLiteral("Damaged file!"));
        EXPECT_LT(rows, 64);
    }
    // A tile of a whole frame followed by the next tile's data reads whole, without damage.
    {
        // Two complete streams back to back. Data behind the first one's end marker must not be
        // taken for damage of the first tile.
        std::vector<unsigned char> two = noisy;
        two.insert(two.end(), noisy.begin(), noisy.end());
        Memory m2(bytesOf(two));
        FF::BaseReadWrite s2(&m2.device, 0x4949);
        C::TileLossyJpegCodec first(&s2);
        first.Reset();
        EXPECT_EQ(first.DecodeRow(out.data(), 64 * 64), 64 * 64);
    }
}

// Strip scanlines shorter than the rows the reader asks for are damage, not a row whose end keeps
// the bytes of the row before.
TEST(DngLossyJpeg, ScanlinesShorterThanTheStripRowAreDamage)
{
    // The scanlines are 10 * 3 = 30 bytes and the reader asks for 36. The opposite case, a row
    // shorter than the scanline, gives a count of 0 in the geometry test above and no error.
    std::vector<unsigned char> pixels(10 * 4 * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
    const auto jpeg = libjpegEncode(pixels, 10, 4, 3);
    Memory m(bytesOf(jpeg));
    FF::BaseReadWrite s(&m.device, 0x4949);
    C::StripLossyJpegCodec strip(&s);
    strip.Reset();
    std::vector<unsigned char> row(12 * 3, 0x44);
    EXPECT_EQ(messageOf([&] { strip.DecodeRow(row.data(), 12 * 3); }), QStringLiteral("Damaged file!"));
    // The row still holds only its 44 filling, so the mismatch is found before any byte is
    // written.
    EXPECT_EQ(row, std::vector<unsigned char>(12 * 3, 0x44));
}

}  // namespace DngCodecsTestLocal
