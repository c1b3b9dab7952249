// The family of camera raw format objects: one base that runs every reading slot the same way
// over a fresh file structure of its format (probe, image facts, preview sizes and thumbnail,
// metadata, the undeveloped sensor data and the development pipeline of LoadPlane), and saves
// nothing. A format is a RawFormat<Struct> with its row of constants and its probe:
//
//   class FileFormatPef final : public RawFormat<PefFileStruct> {
//   public:
//       FileFormatPef() : RawFormat(kPefRow) {}
//       bool CanLoadFile(QIODevice* device) const override;   // e.g. ProbeTiffMaker(...)
//   };
//
// The format objects hold no state of their own between calls but the error text; every
// exception of a call is caught and becomes it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include <QByteArray>

#include "formats/base/DataNode.h"
#include "formats/FileFormatBase.h"

namespace Nemro::Document::FileFormat {

class RawFileStruct;

// The per-format constants of a raw format object.
struct RawFormatRow {
    const char* extension;  // "pef"
    const char* filter;     // "Pentax raw format(*.pef)"
    int formatId;           // 14
    uint32_t baseCaps;      // 0 or CapExif
    const char* hint;       // "PEF", the "/TMP/FileHints" "FileFormat" value
    const char* className;  // "FileFormatPef", names the log lines
};

class RawFormatBase : public FileFormatBase {
public:
    // The option flag that keeps the linear developed plane as "rawData" in "/TMP/FILTER_Raw".
    static constexpr uint32_t KeepRawData = 0x1;

    explicit RawFormatBase(const RawFormatRow& row) : m_row(row) {}
    ~RawFormatBase() override;

    QByteArray GetExtension() const override;
    QString GetFilter() const override;
    BaseCaps GetBaseCaps() const override;
    uint32_t GetMaxSaveSide() const override { return 0xFFFFFFFFu; }
    int GetFormatId() const override;

    bool LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile, shared_ptr<MetaData>& metadata,
                   QImage* thumbnail, DS::ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    // The developed image's size, channels, type, profile and metadata, from the metadata alone
    // (false with the raw data kept: they come with the development).
    bool LoadHeader(QIODevice* device, ImageHeader& header) const override;
    QList<Detail::SizeT<int>> GetThumbnailSizes(QIODevice* device) const override;
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned int size, DS::ProgressData* progress) const override;
    bool LoadRawData(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile, shared_ptr<MetaData>& metadata,
                     DS::ProgressData* progress) const override;

    SaveOptionsPtr CreateNativeSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>& size,
                                           BaseCaps caps, LostFeatures lost) const override;
    SaveOptionsPtr CreateSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>& size,
                                     BaseCaps caps, LostFeatures lost) const override;
    bool Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const override;

    const RawFormatRow& Row() const { return m_row; }

    // Probe helpers; each sets the error text ("Can not open file", "Bad File Format") when it
    // answers false. OpenForProbe: false for a null device (error text unchanged) or one that
    // cannot be opened for reading.
    bool OpenForProbe(QIODevice* device) const;
    // A TIFF header whose IFD0 has the entry `tag` whose value, read at the offset its value
    // field spells, begins with `text`, and whose Exif IFD has a MakerNote entry.
    bool ProbeTiffMaker(QIODevice* device, uint16_t tag, const QByteArray& text) const;
    // The device's first bytes equal one of the signatures (peeked, not consumed).
    bool ProbeSignature(QIODevice* device, std::initializer_list<QByteArray> signatures) const;

protected:
    // A fresh structure of the format over the device (throws what its constructor throws).
    virtual std::unique_ptr<RawFileStruct> CreateStruct(QIODevice* device) const = 0;

private:
    template <typename Body>
    bool guarded(const char* operation, bool log, Body&& body) const;
    void markFormat(PContainerNode root) const;

    RawFormatRow m_row;
};

template <class Struct>
class RawFormat : public RawFormatBase {
public:
    using RawFormatBase::RawFormatBase;

protected:
    std::unique_ptr<RawFileStruct> CreateStruct(QIODevice* device) const override
    {
        return std::make_unique<Struct>(device);
    }
};

}  // namespace Nemro::Document::FileFormat
