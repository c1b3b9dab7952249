// The TIFF format of the registry: classic TIFF files read in every compression of the row
// codecs and every sample layout of 1 to 64 bits (strips and tiles, contiguous and separate,
// palette, Gray, RGB, CMYK, Lab, YCbCr), with metadata, profile, previews, thumbnails and
// transparency masks; written as one flattened Gray, RGB, CMYK or Lab image of 8-bit, 16-bit or
// float samples (alpha as an extra sample) with metadata, profile and a Deflate thumbnail.
#pragma once

#include "formats/FileFormatBase.h"

namespace Nemro::Document::FileFormat {

class FileFormatTiff : public FileFormatBase {
public:
    FileFormatTiff() = default;
    ~FileFormatTiff() override;

    QByteArray GetExtension() const override;
    QString GetFilter() const override;
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps GetBaseCaps() const override;
    int GetFormatId() const override;
    DS::ColorSpace TrueColorSpace(DS::ColorSpace space) const override;
    DS::ChannelType TrueChannelType(DS::ChannelType type) const override;
    DS::ChannelSet TrueChannelSet(const DS::ChannelSet& set) const override;

    bool LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile, shared_ptr<MetaData>& metadata,
                   QImage* preview, DS::ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    bool LoadHeader(QIODevice* device, ImageHeader& header) const override;
    QList<Detail::SizeT<int>> GetThumbnailSizes(QIODevice* device) const override;
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned int size, DS::ProgressData* progress) const override;
    bool LoadMask(QIODevice* device, DS::DataChannel::shared_ptr_t& mask) const override;

    SaveOptionsPtr CreateNativeSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>& size,
                                           BaseCaps caps, LostFeatures lost) const override;
    SaveOptionsPtr CreateSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>& size,
                                     BaseCaps caps, LostFeatures lost) const override;
    bool Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const override;
};

FileFormatBase* CreateFileFormatTiff();

}  // namespace Nemro::Document::FileFormat
