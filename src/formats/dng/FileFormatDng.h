// The DNG format of the registry: Digital Negative files read (never written) and developed into
// an RGB plane with the registry's RGB profile, metadata and a preview; image facts, preview
// sizes, thumbnails (a stored preview or the raw data read reduced), the document metadata alone,
// and the linearised sensor data with its development record.
#pragma once

#include "formats/FileFormatBase.h"

namespace Nemro::Document::FileFormat {

class FileFormatDng : public FileFormatBase {
public:
    // The option flag that keeps a copy of the developed plane as "rawData" in "/TMP/FILTER_Raw".
    static constexpr uint32_t KeepRawData = 0x1;
    static constexpr unsigned RawThumbnailSize = 160;

    FileFormatDng() = default;
    ~FileFormatDng() override;

    QByteArray GetExtension() const override;
    QString GetFilter() const override;
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps GetBaseCaps() const override;
    int GetFormatId() const override;

    bool LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile, shared_ptr<MetaData>& metadata,
                   QImage* thumbnail, DS::ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    // The developed image's facts from the metadata where the development keeps the size the
    // metadata says (no opcodes, no layout turned by 45 degrees, the raw data not kept); false
    // otherwise, the caller then develops the file.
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
};

FileFormatBase* CreateFileFormatDng();
// Enters the DNG format into the camera raw group of the catalogue (the registry still leaves
// the group out while it is switched off).
void RegisterFileFormatDng();

}  // namespace Nemro::Document::FileFormat
