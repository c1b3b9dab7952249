/*
 * Turns an interleaved image in memory into an LZW-compressed TIFF through libtiff, while the file
 * itself is opened, written and closed here with POSIX calls. writeTiff checks the description,
 * opens the descriptor and hands libtiff the address of a local TiffFile, which comes back to each
 * callback as its handle. Tags come first, then the rows in order, then the flush and the close.
 * Success needs both libtiff's results and a TiffFile without a noted failure.
 */
#include "platform/TiffWriter.h"

#include <tiffio.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Nemro::Platform {

namespace {

// Samples beyond this count are extra samples, so it is both the lower limit for samplesPerPixel
// and the base for counting extras.
int colorSamples(TiffPhotometric p)
{
    switch (p) {
    case TiffPhotometric::Gray:
        return 1;
    case TiffPhotometric::RGB:
        return 3;
    case TiffPhotometric::CMYK:
        return 4;
    }
    return 0;
}

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// Takes the place of libtiff's own handlers, which would print to stderr; failures reach the
// caller through return values and TiffFile instead.
void silentHandler(const char*, const char*, va_list) {}

constexpr int RowsBetweenReports = 16;

// The file libtiff writes through, which keeps the system's reason for the first call that
// failed (a full disk, a size limit): libtiff itself tells only that a write failed.
struct TiffFile {
    int fd = -1;
    int failure = 0; // errno of the first failed call, 0 while none failed

    // Later failures are often consequences of the first, so only the first is kept. A code of 0
    // becomes EIO, because 0 stands for no failure.
    void note(int code)
    {
        if (failure == 0)
            failure = code != 0 ? code : EIO;
    }
};

// The handle is the address of writeTiff's local TiffFile, so it is valid only while that call
// runs.
TiffFile& fileOf(thandle_t h)
{
    return *static_cast<TiffFile*>(h);
}

tmsize_t readFile(thandle_t h, void* data, tmsize_t size)
{
    TiffFile& f = fileOf(h);
    tmsize_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(f.fd, static_cast<char*>(data) + done, std::size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

// Loops because write may take only part of the data: of 8192 bytes a first call may take 5000,
// and the second then asks for the remaining 3192. The result is the full size or -1, never a
// partial count.
tmsize_t writeFile(thandle_t h, void* data, tmsize_t size)
{
    TiffFile& f = fileOf(h);
    tmsize_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(f.fd, static_cast<const char*>(data) + done, std::size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno and would repeat forever, so it ends the loop and is
        // noted as a full disk.
        if (n <= 0) {
            f.note(n < 0 ? errno : ENOSPC);
            return -1;
        }
        done += n;
    }
    return done;
}

toff_t seekFile(thandle_t h, toff_t offset, int whence)
{
    TiffFile& f = fileOf(h);
    const off_t at = ::lseek(f.fd, off_t(offset), whence);
    if (at < 0) {
        f.note(errno);
        return toff_t(-1);
    }
    return toff_t(at);
}

int closeFile(thandle_t)
{
    return 0; // the descriptor is closed by writeTiff, which checks it
}

toff_t fileSize(thandle_t h)
{
    struct stat st {};
    return ::fstat(fileOf(h).fd, &st) == 0 ? toff_t(st.st_size) : 0;
}

// Returning 0 tells libtiff that the file cannot be mapped.
int mapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

} // namespace

bool writeTiff(const std::string& path, const TiffImage& image, std::string* error,
               const std::function<void(double)>& progress)
{
    const int colors = colorSamples(image.photometric);
    // Up to 8 extra samples are accepted, so RGB allows 3 to 11 samples per pixel.
    if (!image.data || image.width <= 0 || image.height <= 0 ||
        (image.bitsPerSample != 8 && image.bitsPerSample != 16) ||
        image.samplesPerPixel < colors || image.samplesPerPixel > colors + 8) {
        setError(error, "invalid image description");
        return false;
    }
    // The first cast makes the whole product 64-bit. A 16-bit RGB row 1000 pixels wide takes 1000
    // * 3 * 2 = 6000 bytes.
    const std::int64_t rowSize =
        std::int64_t(image.width) * image.samplesPerPixel * (image.bitsPerSample / 8);
    // A larger stride is fine, as the padding is skipped when rows are copied; a negative one is
    // refused here too.
    if (image.rowBytes < rowSize) {
        setError(error, "row stride below the row size");
        return false;
    }
    // The handlers are global to the process, so the old ones are kept and put back before
    // returning. The refusals above return before this swap.
    TIFFErrorHandler oldError = TIFFSetErrorHandler(silentHandler);
    TIFFErrorHandler oldWarning = TIFFSetWarningHandler(silentHandler);
    TiffFile file;
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file.fd < 0)
        file.note(errno);
    // "m": no memory mapping of the file being written.
    TIFF* tif = file.fd >= 0 ? TIFFClientOpen(path.c_str(), "wm", &file, &readFile, &writeFile, &seekFile, &closeFile,
                                              &fileSize, &mapNothing, &unmapNothing)
                             : nullptr;
    bool ok = tif != nullptr;
    if (ok) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(image.samplesPerPixel));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(image.bitsPerSample));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        const uint16_t photometric = image.photometric == TiffPhotometric::Gray  ? PHOTOMETRIC_MINISBLACK
                                     : image.photometric == TiffPhotometric::RGB ? PHOTOMETRIC_RGB
                                                                                 : PHOTOMETRIC_SEPARATED;
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
        if (image.photometric == TiffPhotometric::CMYK)
            TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
        // Each sample past the colour channels must be declared: RGB with 4 samples gives one
        // extra.
        const int extras = image.samplesPerPixel - colors;
        if (extras > 0) {
            std::vector<uint16_t> kinds(extras, EXTRASAMPLE_UNASSALPHA);
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(extras), kinds.data());
        }
        if (image.xResolution > 0 && image.yResolution > 0) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(image.xResolution));
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(image.yResolution));
            const int unit = image.resolutionUnit;
            // A unit outside 1 to 3 is written as 2.
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(unit >= 1 && unit <= 3 ? unit : 2));
        }
        if (image.iccProfile && !image.iccProfile->empty())
            TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(image.iccProfile->size()), image.iccProfile->data());
        // The default strip height depends on the row size, so this comes after the width, sample
        // and depth tags, and before the first row.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
        // libtiff takes a writable buffer, so each row is copied and the caller's const image
        // stays untouched.
        std::vector<unsigned char> row(static_cast<std::size_t>(rowSize));
        const auto* base = static_cast<const unsigned char*>(image.data);
        for (int y = 0; ok && y < image.height; ++y) {
            // With 40 rows this reports 0, 0.4 and 0.8, at rows 0, 16 and 32; the 1.0 comes after
            // the flush.
            if (progress && y % RowsBetweenReports == 0)
                progress(double(y) / double(image.height));
            std::copy(base + std::int64_t(y) * image.rowBytes,
                      base + std::int64_t(y) * image.rowBytes + rowSize, row.begin());
            ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
        }
        // The last strip and the directory go out here; a failure there is the file's too.
        ok = TIFFFlush(tif) == 1 && ok;
        // Frees tif but leaves the descriptor open. It returns nothing, so a write that fails in
        // here shows only in file.failure.
        TIFFClose(tif);
        if (ok && progress)
            progress(1.0);
    }
    // close can report a delayed write error, so its result counts as part of the write.
    if (file.fd >= 0 && ::close(file.fd) != 0) {
        file.note(errno);
        ok = false;
    }
    TIFFSetErrorHandler(oldError);
    TIFFSetWarningHandler(oldWarning);
    // A callback failure overrides success reported by libtiff.
    ok = ok && file.failure == 0;
    if (!ok)
        setError(error, file.failure != 0
                            ? std::string("the TIFF file could not be written: ") + std::strerror(file.failure)
                            : std::string("the TIFF file could not be written"));
    return ok;
}

} // namespace Nemro::Platform
