#include "GrayAlphaPng.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace Nemro::HostApp {

namespace {

void put32(std::string& s, std::uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 255));
}

void putChunk(std::string& out, const char* type, const std::string& data)
{
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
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

bool writeGrayAlphaPng(const std::string& path, int width, int height, int bits,
                       const std::vector<std::uint16_t>& samples, std::string& error)
{
    const std::size_t rowSamples = std::size_t(width) * 2;
    if (width <= 0 || height <= 0 || (bits != 8 && bits != 16) || samples.size() != rowSamples * height) {
        error = "cannot write the image";
        return false;
    }
    // Every row with filter type 0, then one zlib stream in one IDAT chunk.
    std::string raw;
    raw.reserve((1 + rowSamples * (bits / 8)) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (std::size_t i = 0; i < rowSamples; ++i) {
            const std::uint16_t v = samples[std::size_t(y) * rowSamples + i];
            if (bits == 16)
                raw.push_back(static_cast<char>(v >> 8));
            raw.push_back(static_cast<char>(v & 255));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 6) != Z_OK) {
        error = "cannot write the image";
        return false;
    }
    packed.resize(packedSize);
    std::string file("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header += std::string{static_cast<char>(bits), 4, 0, 0, 0};
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", packed);
    putChunk(file, "IEND", std::string());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
        std::remove(path.c_str());
        error = "cannot write the image";
        return false;
    }
    return true;
}

} // namespace Nemro::HostApp
