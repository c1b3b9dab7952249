// Shared body of the file-format fuzz targets: the bytes go through every reading slot a format
// object has (probe, image facts, metadata, thumbnail sizes and the thumbnail, the full load with
// its preview and without, the layered load, the mask), as opening a file in the program does. A damaged file
// gives an error, never a crash, a hang or a huge allocation. A target is one line:
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n)
//   { return FuzzFormat::EveryReadingSlot<FF::FileFormatPng>(d, n); }
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#include "formats/FileFormatBase.h"

namespace FuzzFormat {

inline void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The largest image the targets load whole: 64 Mpx, 512 MiB as 16-bit RGBA, within the 2 GiB the
// fuzz stage allows a process.
constexpr unsigned long long kMaxLoadedPixels = 1ull << 26;

// Runs `format`'s reading slots over the bytes. `layered` adds the layered load (LoadData),
// for formats that keep layers.
inline int EveryReadingSlot(const Nemro::Document::FileFormat::FileFormatBase& format, const uint8_t* data,
                            size_t size, bool layered = false)
{
    namespace DS = Nemro::DataStorage;
    namespace FF = Nemro::Document::FileFormat;
    static const bool once = (qInstallMessageHandler(&Quiet), true);
    (void)once;
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), int(size));
    if (!buffer.open(QIODevice::ReadOnly)) return 0;
    if (!format.CanLoadFile(&buffer)) return 0;
    FF::ImageInfoStruct info;
    const bool known = format.GetImageInfo(&buffer, info);
    // A few bytes can declare an image of billions of pixels that is valid all the same (an RLE
    // bitmap whose rows end early, a layered file of empty layers): loading it takes the memory a
    // real image of that size takes, which is the user's to give, not a fault. As the fuzzers of
    // the libraries do, such images are probed, described and thumbnailed but not loaded whole.
    const bool loadable = !known || static_cast<unsigned long long>(info.width < 0 ? 0 : info.width) *
                                            static_cast<unsigned long long>(info.height < 0 ? 0 : info.height) <=
                                        kMaxLoadedPixels;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> metadata(new Nemro::Document::MetaData());
    format.LoadMetaInfo(&buffer, metadata);
    format.GetThumbnailSizes(&buffer);
    QImage thumbnail;
    format.LoadThumbnail(&buffer, thumbnail, 64, nullptr);
    if (!loadable) return 0;
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    QImage preview;
    format.LoadPlane(&buffer, plane, profile, metadata, &preview, nullptr);
    DS::PixelPlane full;  // without a preview some formats take another road
    format.LoadPlane(&buffer, full, profile, metadata, nullptr, nullptr);
    DS::DataChannel::shared_ptr_t mask;
    format.LoadMask(&buffer, mask);
    if (layered) {
        Nemro::Document::snapshots_t snapshots;
        format.LoadData(&buffer, snapshots, nullptr);
    }
    return 0;
}

template <class Format>
int EveryReadingSlot(const uint8_t* data, size_t size, bool layered = false)
{
    static const Format format;
    return EveryReadingSlot(format, data, size, layered);
}

}  // namespace FuzzFormat
