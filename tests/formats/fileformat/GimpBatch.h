// GIMP as an outside tool of the PSD tests: a Script-Fu batch run of gimp-console without a
// display, a small Script-Fu library that builds layered images from PNG files and reports an
// image's layer tree (one line a layer, top first) with each layer and mask exported as PNG, and
// a PNG reader (libpng) for those exports.
#pragma once

#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"

namespace GimpBatch {

// The console program of GIMP 2.10, or an empty text when it is not installed.
inline QString program()
{
    for (const char* name : {"gimp-console-2.10", "gimp-console"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    return QString();
}

// Script-Fu helpers, loaded before every batch script.
//   (q-load-png file)                            the layer of a PNG file loaded as an image of its own
//   (q-add image parent source name x y mode opacity)   a copy of layer `source`, inserted on top of
//                                                parent (0: the image), named, moved, with mode and
//                                                opacity (0..100)
//   (q-report image prefix)                      writes prefix"facts.txt": a line
//       "image|base type|precision|width height", then per layer, top first and depth first,
//       "index|depth|group 0/1|x y w h|mode|opacity|visible 0/1|mask 0/1|name"; every layer that is
//       not a group is exported as prefix<index>.png, its mask as prefix<index>m.png
//   (q-open file prefix)                         loads file with GIMP's loader and reports it
// Every "-b" command of a batch run is evaluated by a fresh interpreter, so the library and the
// script go into one file that one command loads.
inline const char* library()
{
    return R"scm(
(define (q-out port . items) (for-each (lambda (x) (display x port)) items) (newline port))
(define (q-load-png file) (car (gimp-image-get-active-layer (car (gimp-file-load RUN-NONINTERACTIVE file file)))))
(define (q-add img parent source name x y mode opacity)
  (let ((l (car (gimp-layer-new-from-drawable source img))))
    (gimp-image-insert-layer img l parent 0)
    (gimp-item-set-name l name)
    (gimp-layer-set-offsets l x y)
    (gimp-layer-set-mode l mode)
    (gimp-layer-set-opacity l opacity)
    l))
(define q-index 0)
(define (q-png img d name) (file-png-save2 RUN-NONINTERACTIVE img d name name 0 1 0 0 0 0 0 0 1))
(define (q-walk img port prefix items depth)
  (for-each
    (lambda (l)
      (let* ((i q-index)
             (group (= (car (gimp-item-is-group l)) 1))
             (off (gimp-drawable-offsets l))
             (mask (car (gimp-layer-get-mask l))))
        (set! q-index (+ q-index 1))
        (q-out port i "|" depth "|" (if group 1 0) "|"
               (car off) " " (cadr off) " " (car (gimp-drawable-width l)) " " (car (gimp-drawable-height l)) "|"
               (car (gimp-layer-get-mode l)) "|" (car (gimp-layer-get-opacity l)) "|"
               (car (gimp-item-get-visible l)) "|" (if (= mask -1) 0 1) "|" (car (gimp-item-get-name l)))
        (if group
            (q-walk img port prefix (vector->list (cadr (gimp-item-get-children l))) (+ depth 1))
            (q-png img l (string-append prefix (number->string i) ".png")))
        (if (not (= mask -1)) (q-png img mask (string-append prefix (number->string i) "m.png")))))
    items))
(define (q-report img prefix)
  (let ((p (open-output-file (string-append prefix "facts.txt"))))
    (set! q-index 0)
    (q-out p "image|" (car (gimp-image-base-type img)) "|" (car (gimp-image-get-precision img)) "|"
           (car (gimp-image-width img)) " " (car (gimp-image-height img)))
    (q-walk img p prefix (vector->list (cadr (gimp-image-get-layers img))) 0)
    (close-output-port p)))
(define (q-open file prefix)
  (let ((img (car (gimp-file-load RUN-NONINTERACTIVE file file))))
    (q-report img prefix)
    (gimp-image-delete img)))
)scm";
}

struct Run {
    bool ok = false;
    QString log;  // standard output and error of the run
};

// Runs `script` (after the library) in folder `dir`, relative file names resolving there. GIMP's
// own settings go to a folder inside `dir`, so the run neither reads nor changes the user's.
inline Run run(const QString& dir, const QString& script, int timeoutMs = 240000)
{
    Run out;
    const QString file = QDir(dir).filePath(QStringLiteral("batch.scm"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return out;
        f.write(library());
        f.write(script.toUtf8());
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GIMP2_DIRECTORY"), QDir(dir).filePath(QStringLiteral("gimp-profile")));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program(), {QStringLiteral("-i"), QStringLiteral("-d"), QStringLiteral("-f"), QStringLiteral("-b"),
                        QStringLiteral("(load \"batch.scm\")"), QStringLiteral("-b"), QStringLiteral("(gimp-quit 0)")});
    if (!p.waitForStarted(20000)) return out;
    p.closeWriteChannel();
    const bool finished = p.waitForFinished(timeoutMs);
    out.log = QString::fromUtf8(p.readAll());
    // A Script-Fu error ends the script, yet GIMP quits with 0: its message tells.
    out.ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
             !out.log.contains(QStringLiteral("execution error"));
    return out;
}

// One line of a report.
struct Item {
    int index = 0, depth = 0;
    bool group = false;
    int x = 0, y = 0, w = 0, h = 0;
    int mode = 0;
    double opacity = 0;  // 0..100
    bool visible = true, mask = false;
    QString name;
};

struct Report {
    bool ok = false;
    int baseType = -1;   // 0 RGB, 1 gray, 2 indexed
    int precision = -1;  // 150 8-bit, 250 16-bit (perceptual), ...
    int width = 0, height = 0;
    std::vector<Item> items;  // top first, depth first
};

inline Report report(const QString& factsPath)
{
    Report r;
    QFile f(factsPath);
    if (!f.open(QIODevice::ReadOnly)) return r;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty()) return r;
    const QStringList head = lines[0].split(QLatin1Char('|'));
    if (head.size() != 4 || head[0] != QLatin1String("image")) return r;
    r.baseType = head[1].toInt();
    r.precision = head[2].toInt();
    r.width = head[3].section(QLatin1Char(' '), 0, 0).toInt();
    r.height = head[3].section(QLatin1Char(' '), 1, 1).toInt();
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList p = lines[i].split(QLatin1Char('|'));
        if (p.size() < 9) return r;
        Item it;
        it.index = p[0].toInt();
        it.depth = p[1].toInt();
        it.group = p[2] == QLatin1String("1");
        const QStringList g = p[3].split(QLatin1Char(' '));
        if (g.size() != 4) return r;
        it.x = g[0].toInt(), it.y = g[1].toInt(), it.w = g[2].toInt(), it.h = g[3].toInt();
        it.mode = p[4].toInt();
        it.opacity = p[5].toDouble();
        it.visible = p[6] == QLatin1String("1");
        it.mask = p[7] == QLatin1String("1");
        it.name = p.mid(8).join(QLatin1Char('|'));
        r.items.push_back(it);
    }
    r.ok = true;
    return r;
}

// GIMP 2.10's layer modes (both its default and its legacy variants) as the editor's mode codes;
// -1 for a mode without one.
inline int ourMode(int gimpMode)
{
    static const std::map<int, int> modes = {
        {28, 2},  {0, 2},   // Normal
        {1, 3},             // Dissolve
        {61, 1},            // Pass through
        {35, 10}, {9, 10},  // Darken only
        {30, 11}, {3, 11},  // Multiply
        {43, 12}, {17, 12}, // Burn
        {36, 20}, {10, 20}, // Lighten only
        {31, 21}, {4, 21},  // Screen
        {42, 22}, {16, 22}, // Dodge
        {33, 23}, {7, 23},  // Addition
        {23, 30}, {5, 30},  // Overlay
        {45, 31}, {19, 31}, // Soft light
        {44, 32}, {18, 32}, // Hard light
        {32, 40}, {6, 40},  // Difference
        {52, 41},           // Exclusion
        {34, 42}, {8, 42},  // Subtract
        {41, 43}, {15, 43}, // Divide
    };
    const auto it = modes.find(gimpMode);
    return it == modes.end() ? -1 : it->second;
}

// A decoded PNG: samples row by row, `channels` a pixel, 8 or 16 bits (palettes expanded).
struct Png {
    int width = 0, height = 0, channels = 0, depth = 0;
    std::vector<uint16_t> samples;
    unsigned at(int x, int y, int c) const { return samples[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels) + size_t(c)]; }
};

inline Png readPng(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Png();
    struct Source {
        QByteArray bytes;
        int pos = 0;
    } source{file.readAll(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr,
                                             [](png_structp, png_const_charp) {});
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Png();
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Png();
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t n) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        if (n > size_t(s->bytes.size() - s->pos)) png_error(p, "truncated");
        std::memcpy(data, s->bytes.constData() + s->pos, n);
        s->pos += int(n);
    });
    png_read_png(png, info, PNG_TRANSFORM_EXPAND, nullptr);
    Png out;
    out.width = int(png_get_image_width(png, info));
    out.height = int(png_get_image_height(png, info));
    out.channels = png_get_channels(png, info);
    out.depth = png_get_bit_depth(png, info);
    png_bytepp rows = png_get_rows(png, info);
    out.samples.resize(size_t(out.width) * size_t(out.height) * size_t(out.channels));
    size_t k = 0;
    for (int y = 0; y < out.height; ++y)
        for (int i = 0; i < out.width * out.channels; ++i)
            out.samples[k++] = out.depth == 16 ? uint16_t((rows[y][2 * i] << 8) | rows[y][2 * i + 1]) : rows[y][i];
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

// One sample of a channel of 8 or 16 bits.
inline unsigned sample(const Nemro::DataStorage::DataChannel& c, int x, int y)
{
    unsigned char buf[8] = {};
    Nemro::DataStorage::getData(c, Nemro::Detail::RectT<int>(x, y, x + 1, y + 1), buf, 8);
    if (c.type() == Nemro::DataStorage::TypeUInt16) {
        uint16_t v;
        std::memcpy(&v, buf, 2);
        return v;
    }
    return buf[0];
}

struct Ours {
    int depth;
    const Nemro::Document::Layer* layer;
};

// A document's layers top first and depth first, as the report lists GIMP's.
inline void flatten(const Nemro::Document::LayerGroup& group, int depth, std::vector<Ours>& out)
{
    for (const auto& kid : group.GetChildren()) {
        out.push_back(Ours{depth, kid.get()});
        if (kid->Type() == Nemro::Document::LayerTypeGroup)
            flatten(static_cast<const Nemro::Document::LayerGroup&>(*kid), depth + 1, out);
    }
}

// Expects the layer tree under `root` to be the one GIMP reported in dir/prefix"facts.txt": the
// same nesting, names, kinds, modes, opacities, visibility, offsets and sizes, and every layer's
// samples and mask equal to GIMP's PNG exports. GIMP keeps a mask as linear opacity (that is what
// it reads from and writes to a PSD file) and its PNG export encodes the mask with the sRGB curve:
// 8-bit exports are compared with our mask so encoded, 16-bit ones decoded to our 8 bits, within
// one step. Where a layer reaches beyond its mask channel, GIMP must show `outsideMask` there
// (-1: the mask must cover the layer).
inline void expectSameAsGimp(const Nemro::Document::LayerGroup& root, const QString& dir, const QString& prefix,
                             int outsideMask = -1)
{
    namespace DS = Nemro::DataStorage;
    namespace Doc = Nemro::Document;
    const Report r = report(QDir(dir).filePath(prefix + QStringLiteral("facts.txt")));
    ASSERT_TRUE(r.ok) << "no report " << prefix.toStdString();
    std::vector<Ours> ours;
    flatten(root, 0, ours);
    ASSERT_EQ(ours.size(), r.items.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        const Item& g = r.items[i];
        const Doc::Layer& l = *ours[i].layer;
        SCOPED_TRACE(prefix.toStdString() + std::to_string(i) + " " + g.name.toStdString());
        EXPECT_EQ(ours[i].depth, g.depth);
        EXPECT_EQ(l.Name(), g.name);
        EXPECT_EQ(l.Type() == Doc::LayerTypeGroup, g.group);
        EXPECT_EQ(l.IsCommonVisible(), g.visible);
        ASSERT_TRUE(l.Combiner());
        EXPECT_EQ(l.Combiner()->Mode(), ourMode(g.mode)) << "GIMP mode " << g.mode;
        // The file holds the opacity as a byte.
        EXPECT_NEAR(l.Combiner()->OpacityCoeff() * 100.0, g.opacity, 50.0 / 255 + 1e-3);
        EXPECT_EQ(l.HasMask(), g.mask);
        if (g.group) continue;
        const auto* raster = dynamic_cast<const Doc::RasterLayer*>(&l);
        ASSERT_TRUE(raster);
        EXPECT_EQ(raster->Offset().x, g.x);
        EXPECT_EQ(raster->Offset().y, g.y);
        const DS::PixelPlane& plane = *raster->Plane();
        ASSERT_EQ(plane.width(), g.w);
        ASSERT_EQ(plane.height(), g.h);
        const Png png = readPng(QDir(dir).filePath(prefix + QString::number(g.index) + QStringLiteral(".png")));
        ASSERT_EQ(png.width, g.w);
        ASSERT_EQ(png.height, g.h);
        const bool gray = r.baseType == 1;
        const int colours = gray ? 1 : 3;
        const bool pngAlpha = png.channels == colours + 1;
        ASSERT_TRUE(pngAlpha || png.channels == colours) << png.channels;
        EXPECT_EQ(png.depth, plane.colorChannelType() == DS::TypeUInt16 ? 16 : 8);
        const std::vector<DS::Channel> ids = gray ? std::vector<DS::Channel>{DS::Gray}
                                                  : std::vector<DS::Channel>{DS::Red, DS::Green, DS::Blue};
        const unsigned max = png.depth == 16 ? 65535 : 255;
        int bad = 0;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                for (int c = 0; c < colours; ++c)
                    if (sample(*plane.channelReadOnly(ids[size_t(c)]), x, y) != png.at(x, y, c)) ++bad;
                const DS::DataChannel* alpha = plane.channelReadOnly(DS::Alpha);
                const unsigned a = pngAlpha ? png.at(x, y, colours) : max;
                if (alpha ? sample(*alpha, x, y) != a : a != max) ++bad;
            }
        EXPECT_EQ(bad, 0) << "samples unlike GIMP's";
        if (!g.mask || !l.HasMask()) continue;
        const Png m = readPng(QDir(dir).filePath(prefix + QString::number(g.index) + QStringLiteral("m.png")));
        ASSERT_EQ(m.width, g.w);
        ASSERT_EQ(m.height, g.h);
        ASSERT_EQ(m.channels, 1);
        const DS::DataChannel& mask = *l.Mask();
        int badMask = 0, outside = 0;
        auto encode = [](double linear) {
            return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
        };
        auto decode = [](double encoded) {
            return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
        };
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                const int mx = g.x + x - l.MaskOffset().x, my = g.y + y - l.MaskOffset().y;
                double ours = 0;
                if (mx < 0 || my < 0 || mx >= mask.width() || my >= mask.height()) {
                    ++outside;
                    if (outsideMask < 0) continue;
                    ours = outsideMask;
                } else {
                    ours = sample(mask, mx, my) * (mask.type() == DS::TypeUInt16 ? 1.0 / 257 : 1.0);
                }
                const double theirs = m.at(x, y, 0);
                const double diff = m.depth == 16 ? 255.0 * decode(theirs / 65535.0) - ours
                                                  : 255.0 * encode(ours / 255.0) - theirs;
                if (std::abs(diff) > 1.0) ++badMask;
            }
        EXPECT_EQ(badMask, 0) << "mask unlike GIMP's";
        if (outsideMask < 0) {
            EXPECT_EQ(outside, 0) << "mask does not cover the layer";
        }
    }
}

}  // namespace GimpBatch
