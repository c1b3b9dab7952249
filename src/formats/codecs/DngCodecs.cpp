#include "formats/codecs/DngCodecs.h"

#include <algorithm>
#include <vector>

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"
#include "formats/JpegFileStruct.h"

namespace Nemro::Document::FileFormat::Codecs {

// ---- lossy JPEG ---------------------------------------------------------------------------

namespace DngCodecsLocal {
// Whether the library made data up for a tile or strip: a warning on its entropy-coded data (a
// marker where data should be, bytes out of place, the end of the stream) or the stream's end
// under a frame of several scans. The JPEG format refuses such a file as damaged; so does the DNG
// reader, the rest of the frame being the library's fill.
void refuseMadeUpData(const JpegFileStruct& jpeg)
{
    const jpeg_decompress_struct* d = jpeg.decompressor;
    const bool ranOut = jpeg.sourceManager && jpeg.sourceManager->hitEnd && jpeg_has_multiple_scans(const_cast<jpeg_decompress_struct*>(d));
    if (jpeg.errorManager.num_warnings > 0 || ranOut) throw FileFormatError(FormatText("Damaged file!"));
}
}  // namespace DngCodecsLocal

TileLossyJpegCodec::TileLossyJpegCodec(BaseReadWrite* stream) : BaseCodec(stream) {}
TileLossyJpegCodec::~TileLossyJpegCodec() = default;

void TileLossyJpegCodec::Reset()
{
    started = false;
    jpeg.reset();
    const long long pos = m_stream->Position();
    jpeg = std::make_unique<JpegFileStruct>(m_stream, static_cast<unsigned int>(pos < 0 ? 0 : pos));
    jpeg->ReadHeader(true, false);
    started = jpeg->StartDecompress();
}

int TileLossyJpegCodec::DecodeRow(unsigned char* row, int n)
{
    if (n <= 0) return n;
    if (!jpeg || !started) return 0;
    int place = 0;
    try {
        const jpeg_decompress_struct* d = jpeg->decompressor;
        const long long line = static_cast<long long>(d->output_components) * d->output_width;
        if (line <= 0) return 0;
        while (place < n) {
            // A scanline that would run past the caller's buffer ends the tile: the frame does
            // not have the tile's geometry.
            if (line > n - place || d->output_scanline >= d->output_height) return place;
            JSAMPROW target = row + place;
            if (jpeg->ReadScanlines(&target, 1) != 1) return place;
            place += static_cast<int>(line);
        }
    } catch (const FileFormatError&) {
        return place;
    }
    DngCodecsLocal::refuseMadeUpData(*jpeg);
    try {
        jpeg->FinishDecompress();
    } catch (const FileFormatError&) {
    }
    started = false;
    return n;
}

int StripLossyJpegCodec::DecodeRow(unsigned char* row, int n)
{
    if (n <= 0) return n;
    if (!jpeg || !started) return 0;
    const jpeg_decompress_struct* d = jpeg->decompressor;
    const long long line = static_cast<long long>(d->output_components) * d->output_width;
    if (line <= 0 || line > n || d->output_scanline >= d->output_height) return 0;
    // Scanlines shorter than the strip's rows: the rest of each row would be left as the buffer
    // held it.
    if (line < n) throw FileFormatError(FormatText("Damaged file!"));
    try {
        JSAMPROW target = row;
        if (jpeg->ReadScanlines(&target, 1) != 1) return 0;
    } catch (const FileFormatError&) {
        return 0;
    }
    if (d->output_scanline >= d->output_height || jpeg->sourceManager->hitEnd) DngCodecsLocal::refuseMadeUpData(*jpeg);
    return n;
}

// ---- PackBits -----------------------------------------------------------------------------

int DNGPackBitsCodec::DecodeRow(unsigned char* row, int n)
{
    if (n <= 0) return n;
    int done = 0;
    try {
        while (done < n) {
            const int h = static_cast<signed char>(m_stream->GetChar());
            if (h >= 0) {
                for (int k = 0; k <= h && done < n; ++k) row[done++] = m_stream->GetChar();
            } else {
                const unsigned char b = m_stream->GetChar();
                const int run = std::min(1 - h, n - done);
                std::fill(row + done, row + done + run, b);
                done += run;
            }
        }
    } catch (const FileFormatError&) {
    }
    return done;
}

int DNGPackBitsCodec::DecodeRow(unsigned short* row, int n)
{
    if (n <= 0) return n;
    if (n > 0x3FFFFFFF) n = 0x3FFFFFFF;
    auto* bytes = reinterpret_cast<unsigned char*>(row);
    const int r = DecodeRow(bytes, 2 * n);
    if (r < 1) return r;
    const int samples = r / 2;
    if (m_stream->ByteOrder() == 0x4D4D)
        for (int i = 0; i < samples; ++i) std::swap(bytes[2 * i], bytes[2 * i + 1]);
    return samples;
}

// ---- Deflate ------------------------------------------------------------------------------

DNGZipCodec::DNGZipCodec(BaseReadWrite* stream, unsigned pred, unsigned rowLen, unsigned spp)
    : BaseCodec(stream), predictor(pred), rowLength(rowLen), samplesPerPixel(spp ? spp : 1)
{
}

namespace DngCodecsLocal {
// Horizontal differences of samples of W bytes, little-endian in memory, at `stride` samples.
template <typename Word>
void undoDifferences(unsigned char* bytes, std::size_t samples, std::size_t stride, unsigned width)
{
    const Word mask = width >= sizeof(Word) ? Word(~Word(0)) : Word((Word(1) << (8 * width)) - 1);
    auto get = [&](std::size_t i) {
        Word v = 0;
        for (unsigned b = 0; b < width; ++b) v |= Word(bytes[i * width + b]) << (8 * b);
        return v;
    };
    auto put = [&](std::size_t i, Word v) {
        for (unsigned b = 0; b < width; ++b) bytes[i * width + b] = static_cast<unsigned char>(v >> (8 * b));
    };
    for (std::size_t i = stride; i < samples; ++i) put(i, Word((get(i) + get(i - stride)) & mask));
}

void swapSamples(unsigned char* bytes, std::size_t samples, unsigned width)
{
    if (width < 2) return;
    for (std::size_t i = 0; i < samples; ++i) std::reverse(bytes + i * width, bytes + (i + 1) * width);
}
}  // namespace DngCodecsLocal

int DNGZipCodec::decode(unsigned char* bytes, int n, unsigned width)
{
    if (n <= 0) return n;
    int distance = 0;
    bool floating = false;
    switch (predictor) {
    case 1: break;
    case 2: distance = 1; break;
    case 34892: distance = 2; break;
    case 34893: distance = 4; break;
    case 3: distance = 1; floating = true; break;
    case 34894: distance = 2; floating = true; break;
    case 34895: distance = 4; floating = true; break;
    default: return 0;
    }
    const long long want = static_cast<long long>(n) * width;
    if (want > 0x7FFFFFFF) return 0;
    const int produced = m_zlib.Inflate(*m_stream, bytes, static_cast<int>(want));
    const std::size_t samples = static_cast<std::size_t>(produced) / width;
    const bool big = m_stream->ByteOrder() == 0x4D4D;
    if (distance == 0) {
        if (big) DngCodecsLocal::swapSamples(bytes, samples, width);
        return static_cast<int>(samples);
    }
    // A row must hold at least one whole sample.
    const std::size_t rowSamples = rowLength / width;
    if (rowSamples == 0) return 0;
    const std::size_t rowBytes = rowSamples * width;
    const std::size_t stride = static_cast<std::size_t>(distance) * samplesPerPixel;
    std::vector<unsigned char> planes;
    for (std::size_t start = 0; start < samples * width; start += rowBytes) {
        unsigned char* r = bytes + start;
        const std::size_t count = std::min(rowSamples, samples - start / width);
        if (!floating) {
            if (big) DngCodecsLocal::swapSamples(r, count, width);
            if (width <= 2) DngCodecsLocal::undoDifferences<std::uint16_t>(r, count, stride, width);
            else DngCodecsLocal::undoDifferences<std::uint32_t>(r, count, stride, width);
            continue;
        }
        const std::size_t len = count * width;
        for (std::size_t i = stride; i < len; ++i) r[i] = static_cast<unsigned char>(r[i] + r[i - stride]);
        if (width == 1) continue;
        planes.assign(r, r + len);
        for (std::size_t j = 0; j < count; ++j)
            for (unsigned p = 0; p < width; ++p) r[j * width + (width - 1 - p)] = planes[p * count + j];
    }
    return static_cast<int>(samples);
}

int DNGZipCodec::DecodeRow(unsigned char* row, int n) { return decode(row, n, 1); }
int DNGZipCodec::DecodeRow(unsigned short* row, int n) { return decode(reinterpret_cast<unsigned char*>(row), n, 2); }
int DNGZipCodec::DecodeRow(uint24* row, int n) { return decode(reinterpret_cast<unsigned char*>(row), n, 3); }
int DNGZipCodec::DecodeRow(unsigned int* row, int n) { return decode(reinterpret_cast<unsigned char*>(row), n, 4); }
int DNGZipCodec::DecodeRow(float16* row, int n) { return decode(reinterpret_cast<unsigned char*>(row), n, 2); }
int DNGZipCodec::DecodeRow(float24* row, int n) { return decode(reinterpret_cast<unsigned char*>(row), n, 3); }
int DNGZipCodec::DecodeRow(float* row, int n) { return decode(reinterpret_cast<unsigned char*>(row), n, 4); }

}  // namespace Nemro::Document::FileFormat::Codecs
