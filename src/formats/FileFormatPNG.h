// The PNG format of the registry: every colour type and bit depth the standard allows, interlaced
// or not, with palette transparency and colour keys, resolution, time and the colour profile (iCCP, sRGB,
// cHRM and gAMA); written as 8-bit or 16-bit Gray or RGB with alpha, tIME, tEXt, pHYs and iCCP.
#pragma once

#include "formats/FileFormatBase.h"

namespace Nemro::Document::FileFormat {

class FileFormatPNG : public FileFormatBase {
public:
    FileFormatPNG() = default;
    ~FileFormatPNG() override;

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

FileFormatBase* CreateFileFormatPNG();

}  // namespace Nemro::Document::FileFormat
