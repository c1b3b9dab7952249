// Prints what this build holds; with --sample FILE it also writes a small RGBA test image
// (a colour gradient with a transparent corner) that the run script feeds to the host.
#include <cstdio>
#include <cstring>

#include <QGuiApplication>
#include <QImage>
#include <QtGlobal>

#include "datastorage/foundation/Geometry.h"

namespace {

// Gives false when the image can't be saved. No format is passed to save, so Qt picks one from the
// suffix of the path, and an unknown suffix fails.
bool writeSample(const char* path)
{
    QImage image(256, 192, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Only the 48 by 48 top left corner is transparent. ARGB32 isn't premultiplied, so
            // those pixels keep their gradient colour under alpha 0.
            const int alpha = x < 48 && y < 48 ? 0 : 255;
            // Width 256 lets x serve as a channel value directly; y has to be stretched from
            // 0..191 to 0..255, so row 96 gives green 128.
            image.setPixel(x, y, qRgba(x, y * 255 / 191, 255 - x, alpha));
        }
    return image.save(QString::fromLocal8Bit(path));
}

}  // namespace

int main(int argc, char** argv)
{
    // A sample run ends here, without the report or the self-check. With any other argument count,
    // --sample is ignored and the report is printed.
    if (argc == 3 && std::strcmp(argv[1], "--sample") == 0) {
        if (!writeSample(argv[2])) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    // The language year is cut out of __cplusplus: 201703 / 100 is 2017, and % 100 leaves 17.
    // qVersion() names the Qt loaded at run time.
    std::printf("Quorvane %s (Qt %s, C++%ld)\n", NEMRO_VERSION, qVersion(), long(__cplusplus / 100 % 100));
    std::printf("Built:\n");
    // The lists from here on are fixed text, not queried from the libraries, so they must be
    // edited by hand when a module changes.
    std::printf("  datastorage  foundation types, tiles, channels, planes, regions, progress, matrices,\n"
                "               the pixel-processing engine\n");
    std::printf("  cmm          colour math, curves, LUT pipelines, ICC profiles v2/v4, built-in profiles\n");
    std::printf("  RPC          shared file, semaphores, messages, master and slave brokers, editor glue,\n"
                "               host image exchange\n");
    std::printf("  plugin       QuorvanePlugin (lib/quorvane/QuorvanePlugin/libQuorvanePlugin.so)\n");
    std::printf("  host         quorvane-host, a command-line host that runs the plug-in on an image\n");
    std::printf("  editor       Quorvane: the main window with Apply and Cancel, the image window and its view,\n"
                "               layers, masks, selections, channels, brushes, tools and panels, layer effects\n"
                "               and adjustments, the transform, crop and text editors, publishing\n");
    std::printf("  formats      JPEG, PNG, BMP, TIFF; Radiance HDR, PSD / PSB, the native format and the camera\n"
                "               raw readers (DNG, PEF, RAF, RW2, SRW) in groups the editor leaves off\n"
                "               (quorvane-file reads them all and writes all but the raw ones)\n");
    // The inner rectangle touches no edge of the outer one, so something remains on all four
    // sides, and out has room for exactly four pieces.
    Nemro::IRect r(0, 0, 10, 10), out[4];
    const int n = r.subtract(Nemro::IRect(3, 3, 6, 6), out);
    std::printf("Self-check: rectangle subtraction gives %d pieces (expected 4)\n", n);
    // The exit code carries the self-check, so a calling script can notice a wrong count without
    // reading the text.
    return n == 4 ? 0 : 1;
}
