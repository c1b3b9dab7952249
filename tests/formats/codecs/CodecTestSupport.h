// Helpers of the codec tests: in-memory streams, random rows, outside tools and libtiff's view
// of a TIFF file's strips.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include "formats/BaseReadWrite.h"
#include "formats/TiffFileStruct.h"

namespace CodecTest {

namespace FF = Nemro::Document::FileFormat;

// A read-write device over a byte array of its own.
struct Memory {
    QByteArray data;
    QBuffer device;
    explicit Memory(const QByteArray& initial = QByteArray()) : data(initial)
    {
        device.setBuffer(&data);
        device.open(QIODevice::ReadWrite);
    }
};

inline std::vector<unsigned char> randomBytes(size_t n, unsigned seed, int levels = 256)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> v(n);
    // Runs and noise alike, so every code path of the run-length and dictionary coders is used.
    size_t i = 0;
    while (i < n) {
        const int kind = int(rng() % 3);
        const size_t len = std::min(n - i, size_t(1 + rng() % 40));
        const unsigned char b = static_cast<unsigned char>(rng() % unsigned(levels));
        for (size_t k = 0; k < len; ++k, ++i) v[i] = kind == 0 ? b : static_cast<unsigned char>(rng() % unsigned(levels));
    }
    return v;
}

inline QByteArray bytesOf(const std::vector<unsigned char>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size()));
}

inline bool haveTool(const char* name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

// Runs a program; true when it ends with 0.
inline bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) return false;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// libtiff's view of a stripped TIFF: the raw and the decoded bytes of every strip.
struct TiffStrips {
    uint32_t width = 0, length = 0, rowsPerStrip = 0;
    uint16_t samples = 1, bits = 1, planar = 1, fillOrder = 1, compression = 1, photometric = 0;
    bool bigEndian = false;
    std::vector<QByteArray> raw, decoded;
};

inline bool readTiff(const QString& path, TiffStrips& out)
{
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!t) return false;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &out.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &out.length);
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &out.rowsPerStrip);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &out.samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &out.bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &out.planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_FILLORDER, &out.fillOrder);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &out.compression);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &out.photometric);
    out.bigEndian = TIFFIsBigEndian(t);
    const tstrip_t strips = TIFFNumberOfStrips(t);
    for (tstrip_t s = 0; s < strips; ++s) {
        uint64_t* counts = nullptr;
        TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts);
        QByteArray raw(int(counts[s]), '\0');
        TIFFReadRawStrip(t, s, raw.data(), tmsize_t(raw.size()));
        QByteArray dec(int(TIFFStripSize(t)), '\0');
        const tmsize_t got = TIFFReadEncodedStrip(t, s, dec.data(), tmsize_t(dec.size()));
        dec.resize(int(got < 0 ? 0 : got));
        out.raw.push_back(raw);
        out.decoded.push_back(dec);
    }
    TIFFClose(t);
    return true;
}

// The directory fields of a stripped TIFF for our codecs.
inline void fillDirectory(FF::TiffDirectoryFields& d, const TiffStrips& s)
{
    d.width = s.width;
    d.height = s.length;
    d.rowsPerStrip = s.rowsPerStrip;
    d.samplesPerPixel = s.samples;
    d.bitsPerSample = s.bits;
    d.planarConfiguration = s.planar;
    d.fillOrder = s.fillOrder;
    d.compression = s.compression;
    d.photometric = s.photometric;
}

}  // namespace CodecTest
