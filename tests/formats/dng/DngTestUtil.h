// Helpers of the DNG tests: files in memory and on disk, planes to vectors, outside tools.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"

namespace DngTestUtil {

namespace DS = Nemro::DataStorage;

inline bool tool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string tempPath(const std::string& name)
{
    return (QDir::tempPath() + QStringLiteral("/dngtest_%1_").arg(QCoreApplication::applicationPid())).toStdString() +
           name;
}

inline void save(const std::string& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// A 16-bit PGM or PPM (P5 / P6, maximum 65535 or 255); empty on failure.
struct Pnm {
    int w = 0, h = 0, channels = 0;
    std::vector<double> v;
};

inline Pnm readPnm(const std::string& path)
{
    Pnm p;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> p.w >> p.h >> max;
    in.get();
    if (!in || (magic != "P5" && magic != "P6")) return Pnm();
    p.channels = magic == "P5" ? 1 : 3;
    const size_t n = size_t(p.w) * size_t(p.h) * size_t(p.channels);
    const int bytes = max > 255 ? 2 : 1;
    std::vector<unsigned char> raw(n * size_t(bytes));
    in.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size()));
    if (!in) return Pnm();
    p.v.resize(n);
    for (size_t i = 0; i < n; ++i) p.v[i] = bytes == 2 ? raw[2 * i] * 256.0 + raw[2 * i + 1] : raw[i];
    return p;
}

// Channels of a plane (in the given order) as doubles, row-major interleaved.
inline std::vector<double> planeValues(const DS::PixelPlane& plane, const std::vector<int>& ids)
{
    const int type = plane.channelType(DS::Channel(ids.front()));
    DS::PixelFormat f;
    for (int id : ids) f.addChannel(DS::Channel(id), type);
    const int W = plane.width(), H = plane.height(), n = int(ids.size());
    std::vector<double> out(size_t(W) * size_t(H) * size_t(n));
    if (type == -2) {
        std::vector<uint16_t> buf(out.size());
        DS::getData(plane, Nemro::Detail::RectT<int>(0, 0, W, H), buf.data(), unsigned(W * n * 2), f);
        for (size_t i = 0; i < out.size(); ++i) out[i] = buf[i];
    } else {
        std::vector<float> buf(out.size());
        DS::getData(plane, Nemro::Detail::RectT<int>(0, 0, W, H), buf.data(), unsigned(W * n * 4), f);
        for (size_t i = 0; i < out.size(); ++i) out[i] = buf[i];
    }
    return out;
}

// The sum of the colour channels at each pixel: the raw sample of a mosaic site.
inline std::vector<double> mosaicSamples(const DS::PixelPlane& plane)
{
    std::vector<int> ids;
    for (DS::Channel id : plane.channelSet(DS::FilterColor)) ids.push_back(int(id));
    const std::vector<double> all = planeValues(plane, ids);
    std::vector<double> out(all.size() / ids.size());
    for (size_t i = 0; i < out.size(); ++i)
        for (size_t k = 0; k < ids.size(); ++k) out[i] += all[i * ids.size() + k];
    return out;
}

// The index of the first differing value (-1 when equal; the shorter size when the sizes differ).
inline long firstDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return long(i);
    return a.size() == b.size() ? -1 : long(n);
}

inline double psnr(const std::vector<double>& a, const std::vector<double>& b, double peak)
{
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    if (sum == 0) return 200;
    return 10 * std::log10(peak * peak / (sum / double(a.size())));
}

}  // namespace DngTestUtil
