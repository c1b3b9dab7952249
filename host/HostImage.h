#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Nemro::HostApp {

enum class ColorModel { Gray, RGB, CMYK };

// An interleaved image as the host keeps it: colour samples then alpha, 8-bit (0..255) or
// 16-bit samples in the host range 0..32768. Gray and RGB samples count light (0 is black);
// CMYK samples are kept the way the plug-in is handed them, inverted: the full value (255, or
// 32768) is no ink and 0 is full ink. Alpha counts opacity and is not premultiplied.
struct HostImage {
    int width = 0;
    int height = 0;
    ColorModel model = ColorModel::RGB;
    bool alpha = false;
    int bits = 8;
    std::vector<std::uint8_t> data;
    // For a 16-bit image read from a file of 16-bit samples: every sample as the file stored it
    // (in data's order, inks as inks). The host range holds half the file's values; a sample
    // the run leaves as it was read is written back as stored, not rounded.
    std::vector<std::uint16_t> stored;
    // The resolution of a file that names one (pixels per resolution unit, in display order;
    // unit 2 inch, 3 centimetre), written back with the image; 0 where the file names none.
    double xResolution = 0;
    double yResolution = 0;
    int resolutionUnit = 0;
    // The colour profile the file embeds (an ICC profile's bytes; empty where it names none),
    // handed to the plug-in and written back with the image.
    std::vector<std::uint8_t> iccProfile;

    int colorPlanes() const { return model == ColorModel::Gray ? 1 : model == ColorModel::RGB ? 3 : 4; }
    int planes() const { return colorPlanes() + (alpha ? 1 : 0); }
    int bytesPerSample() const { return bits / 8; }
    std::int64_t rowBytes() const { return std::int64_t(width) * planes() * bytesPerSample(); }
    // Sample of plane p at (x, y), and its setter (8-bit or host-range 16-bit values).
    unsigned sample(int x, int y, int p) const;
    void setSample(int x, int y, int p, unsigned value);
};

// A 16-bit file sample (0..65535) in the host range 0..32768, rounded to the nearest, and back.
inline unsigned fileToHost16(unsigned v)
{
    v = v < 65535u ? v : 65535u;
    return static_cast<unsigned>((std::uint64_t(v) * 32768 + 32767) / 65535);
}
inline unsigned hostToFile16(unsigned v)
{
    v = v < 32768u ? v : 32768u;
    return (v * 65535u + 16384u) >> 15;
}

// The 16-bit file sample to write for sample i (of plane p) of a 16-bit image: the stored one
// when the host's value is still the one it was read as, else the host's value in the file's
// range (inks for the CMYK planes).
unsigned fileSample16(const HostImage& image, std::size_t i, int p);

// Reads PNG, JPEG, BMP and other formats of the toolkit (8-bit, and 16-bit PNG), or TIFF
// (8 and 16-bit integer and 32-bit float samples, the latter as 16-bit; gray, RGB and CMYK,
// with or without alpha; every orientation, turned into display order), with the colour
// profile the file embeds. The file's ink values
// (0 is no ink) are inverted into the host's. What it cannot read as it is meant (other sample
// formats, ink sets other than CMYK) is refused. False with error on failure. An embedded
// profile that profileProblem finds unfit is left out, and warnings (when given) say so.
bool readImage(const std::string& path, HostImage& image, std::string& error,
               std::vector<std::string>* warnings = nullptr);

// The most scans a JPEG file may have (every scan is a decode pass over the whole frame); a
// file with more is refused.
constexpr int MaxJpegScans = 500;

// Why an embedded colour profile cannot go with an image of model (empty when it can): not an
// ICC profile, damaged (its header's size is not its length, its tag table or a tag lies
// outside it, its connection space is neither XYZ nor Lab) or of another colour space.
std::string profileProblem(const std::vector<std::uint8_t>& profile, ColorModel model);

struct WriteOptions {
    // The deflate level of PNG files (0..9): a fast one, since outputs are written after
    // every run and a slow level makes large images take many seconds.
    int pngLevel = 1;
    // The data goes into an unnamed file in the target's folder (O_TMPFILE) that gets a name
    // only once complete; false, or a file system without unnamed files, uses a named
    // temporary file that a later removeLeftovers takes away if the writer dies.
    bool unnamedTemporary = true;
    // Asked while the file is written (proceed(false), after every few rows where the format
    // allows) and once more just before the file takes the target's name (proceed(true)):
    // false abandons the write, which then fails with "interrupted" and leaves the target as
    // it was. proceed(true) is the point of no return: once it said true, the target gets the
    // image.
    std::function<bool(bool complete)> proceed;
    // Told how far the file is (0 to 1, rising) every few rows while PNG and TIFF files are
    // written, and 1 once their rows are all out (the read-back check and the rename follow).
    // The toolkit's other formats report nothing.
    std::function<void(double written)> progress;
    // Told what the file goes without (a colour profile too large for a JPEG file).
    std::function<void(const std::string& text)> warn;
};

// The largest colour profile a JPEG file holds: 255 segments of 65,519 bytes (a segment's 65,533
// bytes less its 14-byte mark; the segments are counted in one byte).
constexpr std::size_t MaxJpegProfileBytes = std::size_t(255) * 65519;

// Writes TIFF for ".tif"/".tiff", PNG for ".png", otherwise through the toolkit (PNG and TIFF
// keep 16 bits; CMYK needs TIFF), with the image's colour profile embedded. The image is written to a temporary file in path's folder,
// which replaces path (by rename, so readers see the old file or the new one) only once it
// was written completely and reads back; on failure path is untouched and nothing is left.
bool writeImage(const std::string& path, const HostImage& image, std::string& error,
                const WriteOptions& options = {});

// Removes the temporary files that writers killed while writing into the folder of target
// (where writeImage would write it) left there: named temporaries that no live writer holds.
// Returns how many it removed.
int removeLeftovers(const std::string& target);

} // namespace Nemro::HostApp
