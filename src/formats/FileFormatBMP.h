// The Windows BMP format of the registry: files of 1, 4, 8, 16, 24 and 32 bits, plain, run-length or
// bit fields, bottom-up or top-down, every header version, read into 8-bit Gray or RGB planes with
// alpha; written as 8-bit gray (optionally run-length), 24-bit or 32-bit files.
#pragma once

#include "formats/FileFormatBase.h"

namespace Nemro::Document::FileFormat {

class FileFormatBMP : public FileFormatBase {
public:
    FileFormatBMP() = default;
    ~FileFormatBMP() override;

    QByteArray GetExtension() const override;
    QString GetFilter() const override;
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps GetBaseCaps() const override;
    uint32_t GetMaxSaveSide() const override;
    int GetFormatId() const override;
    DS::ColorSpace TrueColorSpace(DS::ColorSpace space) const override;
    DS::ChannelType TrueChannelType(DS::ChannelType type) const override;
    DS::ChannelSet TrueChannelSet(const DS::ChannelSet& set) const override;

    bool LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile, shared_ptr<MetaData>& metadata,
                   QImage* thumbnail, DS::ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    bool LoadHeader(QIODevice* device, ImageHeader& header) const override;
    QList<Detail::SizeT<int>> GetThumbnailSizes(QIODevice* device) const override;
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned int size, DS::ProgressData* progress) const override;

    SaveOptionsPtr CreateNativeSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>& size,
                                           BaseCaps caps, LostFeatures lost) const override;
    SaveOptionsPtr CreateSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>& size,
                                     BaseCaps caps, LostFeatures lost) const override;
    bool Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const override;
};

FileFormatBase* CreateFileFormatBMP();

}  // namespace Nemro::Document::FileFormat
