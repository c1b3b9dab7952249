#include "platform/TiffWriter.h"

#include <tiffio.h>

#include <vector>

namespace Nemro::Platform {

namespace {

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

void setError(std::string* error, const char* text)
{
    if (error)
        *error = text;
}

void silentHandler(const char*, const char*, va_list) {}

constexpr int RowsBetweenReports = 16;

} // namespace

bool writeTiff(const std::string& path, const TiffImage& image, std::string* error,
               const std::function<void(double)>& progress)
{
    const int colors = colorSamples(image.photometric);
    if (!image.data || image.width <= 0 || image.height <= 0 ||
        (image.bitsPerSample != 8 && image.bitsPerSample != 16) ||
        image.samplesPerPixel < colors || image.samplesPerPixel > colors + 8) {
        setError(error, "invalid image description");
        return false;
    }
    const std::int64_t rowSize =
        std::int64_t(image.width) * image.samplesPerPixel * (image.bitsPerSample / 8);
    if (image.rowBytes < rowSize) {
        setError(error, "row stride below the row size");
        return false;
    }
    TIFFErrorHandler oldError = TIFFSetErrorHandler(silentHandler);
    TIFFErrorHandler oldWarning = TIFFSetWarningHandler(silentHandler);
    TIFF* tif = TIFFOpen(path.c_str(), "w");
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
        const int extras = image.samplesPerPixel - colors;
        if (extras > 0) {
            std::vector<uint16_t> kinds(extras, EXTRASAMPLE_UNASSALPHA);
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(extras), kinds.data());
        }
        if (image.xResolution > 0 && image.yResolution > 0) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(image.xResolution));
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(image.yResolution));
            const int unit = image.resolutionUnit;
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(unit >= 1 && unit <= 3 ? unit : 2));
        }
        if (image.iccProfile && !image.iccProfile->empty())
            TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(image.iccProfile->size()), image.iccProfile->data());
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
        std::vector<unsigned char> row(static_cast<std::size_t>(rowSize));
        const auto* base = static_cast<const unsigned char*>(image.data);
        for (int y = 0; ok && y < image.height; ++y) {
            if (progress && y % RowsBetweenReports == 0)
                progress(double(y) / double(image.height));
            std::copy(base + std::int64_t(y) * image.rowBytes,
                      base + std::int64_t(y) * image.rowBytes + rowSize, row.begin());
            ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
        }
        TIFFClose(tif);
        if (ok && progress)
            progress(1.0);
    }
    TIFFSetErrorHandler(oldError);
    TIFFSetWarningHandler(oldWarning);
    if (!ok)
        setError(error, "the TIFF file could not be written");
    return ok;
}

} // namespace Nemro::Platform
