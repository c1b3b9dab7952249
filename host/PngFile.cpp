#include "PngFile.h"

#include "HostImage.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace Nemro::HostApp {

namespace {

// One filter for every row: choosing per row tries all five on each, which costs more than
// the deflate itself at a fast level; Up suits photographs and scans as well as any.
constexpr int RowFilter = PNG_FILTER_UP;
constexpr int RowsBetweenChecks = 16;

struct PngState {
    const HostImage* image;
    std::vector<png_byte>* row;
    const std::function<bool(bool)>* proceed;
    const std::function<void(double)>* progress;
    bool stopped;
    char message[200];
    std::FILE* file;
    int failure; // errno of the first write the system refused, 0 while none
};

// libpng's own writer says only "Write Error"; this one keeps the system's reason.
void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fwrite(data, 1, length, state->file) != length) {
        if (state->failure == 0)
            state->failure = errno != 0 ? errno : EIO;
        png_error(png, "Write Error");
    }
}

void flushBytes(png_structp png)
{
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fflush(state->file) != 0) {
        if (state->failure == 0)
            state->failure = errno != 0 ? errno : EIO;
        png_error(png, "Write Error");
    }
}

void onError(png_structp png, png_const_charp text)
{
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", text ? text : "PNG error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The image's row y in PNG order: samples big-endian, 16-bit ones from the host range.
void packRow(const HostImage& image, int y, png_byte* out)
{
    const int planes = image.planes();
    const std::int64_t count = std::int64_t(image.width) * planes;
    if (image.bits == 8) {
        const std::uint8_t* in = image.data.data() + std::size_t(y) * std::size_t(image.rowBytes());
        std::copy(in, in + count, out);
        return;
    }
    const std::size_t first = std::size_t(y) * std::size_t(count);
    for (std::int64_t i = 0; i < count; ++i) {
        const unsigned v = fileSample16(image, first + std::size_t(i), int(i % planes));
        out[i * 2] = static_cast<png_byte>(v >> 8);
        out[i * 2 + 1] = static_cast<png_byte>(v & 255);
    }
}

// Only plain data lives here: the error path jumps back to setjmp.
bool encode(png_structp png, png_infop info, PngState& state, int colorType, int level)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const HostImage& image = *state.image;
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), image.bits, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!image.iccProfile.empty()) {
        // An unfit profile (another colour space than the rows', damaged) is left out with a
        // warning instead of failing the whole write.
        png_set_benign_errors(png, 1);
        png_set_iCCP(png, info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE, image.iccProfile.data(),
                     png_uint_32(image.iccProfile.size()));
        png_set_benign_errors(png, 0);
    }
    png_set_compression_level(png, level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, RowFilter);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        if (y % RowsBetweenChecks == 0) {
            if (*state.proceed && !(*state.proceed)(false)) {
                state.stopped = true;
                return false;
            }
            if (*state.progress)
                (*state.progress)(double(y) / double(image.height));
        }
        packRow(image, y, state.row->data());
        png_write_row(png, state.row->data());
    }
    png_write_end(png, info);
    if (*state.progress)
        (*state.progress)(1.0);
    return true;
}

} // namespace

bool isGrayAlphaPng(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    char head[26] = {};
    if (!f.read(head, sizeof head))
        return false;
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    return std::string(head, 8) == std::string(signature, 8) && std::string(head + 12, 4) == "IHDR" &&
           head[25] == 4;
}

namespace {

void onReadError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// The largest profile taken from an iCCP chunk, inflated.
constexpr std::size_t MaxProfileBytes = std::size_t(32) << 20;

// The profile of an iCCP chunk's data (name, its zero, method 0, a zlib stream); empty when the
// chunk is damaged or the profile larger than MaxProfileBytes.
void inflateIcc(const png_byte* data, std::size_t size, std::vector<unsigned char>& out)
{
    const png_byte* zero = static_cast<const png_byte*>(std::memchr(data, 0, std::min<std::size_t>(size, 80)));
    if (!zero || zero == data || std::size_t(zero - data) + 2 > size || zero[1] != 0)
        return;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return;
    z.next_in = const_cast<Bytef*>(zero + 2);
    z.avail_in = uInt(size - std::size_t(zero - data) - 2);
    std::vector<unsigned char> profile;
    unsigned char piece[4096];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = piece;
        z.avail_out = sizeof piece;
        rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = sizeof piece - z.avail_out;
        if (profile.size() + produced > MaxProfileBytes)
            break;
        profile.insert(profile.end(), piece, piece + produced);
        if (rc == Z_OK && produced == 0 && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    if (rc == Z_STREAM_END)
        out.swap(profile);
}

// Only plain data lives here: the error path jumps back to setjmp.
void readIcc(png_structp png, png_infop info, std::FILE* file, std::vector<unsigned char>& out)
{
    if (setjmp(png_jmpbuf(png)))
        return;
    png_init_io(png, file);
    // The iCCP chunk comes as it stands: libpng's own reading drops a profile of another
    // colour space than the image's without a word, where the reader's checks say so.
    static const png_byte iccp[5] = {'i', 'C', 'C', 'P', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, iccp, 1);
    png_read_info(png, info);
    png_unknown_chunkp chunks = nullptr;
    const int count = png_get_unknown_chunks(png, info, &chunks);
    for (int i = 0; i < count; ++i) {
        if (std::memcmp(chunks[i].name, "iCCP", 4) == 0 && chunks[i].data && chunks[i].size > 0) {
            inflateIcc(chunks[i].data, chunks[i].size, out);
            return;
        }
    }
}

} // namespace

std::vector<unsigned char> pngIccProfile(const std::string& path)
{
    std::vector<unsigned char> profile;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return profile;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &onReadError, &onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png && info) {
        // A damaged ancillary chunk is left out, not an error.
        png_set_benign_errors(png, 1);
        readIcc(png, info, file, profile);
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    std::fclose(file);
    return profile;
}

bool writePng(const std::string& path, const HostImage& image, int level, const std::function<bool(bool)>& proceed,
              const std::function<void(double)>& progress, std::string& error)
{
    if (image.width <= 0 || image.height <= 0 || (image.bits != 8 && image.bits != 16) ||
        image.model == ColorModel::CMYK ||
        image.data.size() != std::size_t(image.rowBytes()) * std::size_t(image.height)) {
        error = "cannot write the image";
        return false;
    }
    const int colorType = image.model == ColorModel::Gray ? (image.alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                                                          : (image.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write the image";
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>(image.rowBytes()));
    PngState state{&image, &row, &proceed, &progress, false, {}, file, 0};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, &onError, &onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok) {
        png_set_write_fn(png, &state, &writeBytes, &flushBytes);
        ok = encode(png, info, state, colorType, std::clamp(level, 0, 9));
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // What the stream still buffers goes out here: a refusal now is the file's too.
    errno = 0;
    if (std::fflush(file) != 0 || std::ferror(file)) {
        if (state.failure == 0)
            state.failure = errno != 0 ? errno : EIO;
        ok = false;
    }
    errno = 0;
    if (std::fclose(file) != 0) {
        if (state.failure == 0)
            state.failure = errno != 0 ? errno : EIO;
        ok = false;
    }
    if (!ok)
        error = state.stopped        ? "interrupted"
                : state.failure != 0 ? std::string("cannot write the image: writing the file: ") + std::strerror(state.failure)
                : state.message[0]   ? std::string("cannot write the image: ") + state.message
                                     : "cannot write the image";
    return ok;
}

} // namespace Nemro::HostApp
