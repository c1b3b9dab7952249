// The command-line host's TIFF reader: the bytes are written to a file named .tif and read the
// way the host reads its input image (libtiff's directory and strips, then the host's own checks
// of colour model, sample format, layout and orientation, the rows, the turn into display order
// and the inks, and of the embedded profile). A damaged or lying file gives an error, never a crash or an allocation the file
// cannot back. Bytes that start as a JPEG file are written as .jpg: the host's pass over their
// segments (comments left out, scans counted) runs before the toolkit's reader; bytes that start
// as a PNG file are written as .png: the host takes their iCCP chunk itself. Other formats go
// through the toolkit's readers, which are not ours to fuzz.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "HostImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string base = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_host_image." + std::to_string(::getpid());
    }();
    const bool jpeg = size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
    const bool png = size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
    const std::string path = base + (jpeg ? ".jpg" : png ? ".png" : ".tif");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    const bool written = std::fwrite(data, 1, size, f) == size;
    std::fclose(f);
    if (written) {
        Nemro::HostApp::HostImage image;
        std::string error;
        std::vector<std::string> warnings;
        // A read image is whole, and a profile it keeps is one that fits it.
        if (Nemro::HostApp::readImage(path, image, error, &warnings) &&
            (image.data.size() != std::size_t(image.rowBytes() * image.height) ||
             (!image.iccProfile.empty() && !Nemro::HostApp::profileProblem(image.iccProfile, image.model).empty())))
            __builtin_trap();
    }
    std::remove(path.c_str());
    return 0;
}
