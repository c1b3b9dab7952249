// The PSD and PSB formats of the registry: layered Photoshop documents and their large-document
// variant read into documents (groups, raster layers with masks, blend modes, opacity and "Blend
// If", Invert adjustment layers, shapes and text layers on request), merged planes, metadata,
// image facts and thumbnails. Saving writes the layers as records (bottom-up, groups between divider records) and the merged
// image, with resolution, thumbnail, profile and XMP resources.
#pragma once

#include "formats/FileFormatBase.h"

namespace Nemro::Document::FileFormat {

class FileFormatPSD : public FileFormatBase {
public:
    // Bit of the option flags that asks for editable text and shapes layers.
    static constexpr uint32_t editableTextAndShapes = 2;
    static constexpr unsigned RawThumbnailSize = 160;

    FileFormatPSD() = default;
    ~FileFormatPSD() override;

    QByteArray GetExtension() const override;
    QString GetFilter() const override;
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps GetBaseCaps() const override;
    uint32_t GetMaxSaveSide() const override;
    QString TooLargeText() const override;
    int GetFormatId() const override;
    DS::ColorSpace TrueColorSpace(DS::ColorSpace space) const override;
    DS::ChannelType TrueChannelType(DS::ChannelType type) const override;
    DS::ChannelSet TrueChannelSet(const DS::ChannelSet& set) const override;

    bool LoadData(QIODevice* device, snapshots_t& snapshots, DS::ProgressData* progress) const override;
    bool LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile, shared_ptr<MetaData>& metadata,
                   QImage* thumbnail, DS::ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    bool LoadHeader(QIODevice* device, ImageHeader& header) const override;
    int CountLayers(QIODevice* device) const override;
    QList<Detail::SizeT<int>> GetThumbnailSizes(QIODevice* device) const override;
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned int size, DS::ProgressData* progress) const override;

    SaveOptionsPtr CreateNativeSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>& size,
                                           BaseCaps caps, LostFeatures lost) const override;
    SaveOptionsPtr CreateSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>& size,
                                     BaseCaps caps, LostFeatures lost) const override;
    using FileFormatBase::CollectFeatures;
    void CollectFeatures(const DS::PixelPlane& plane, const DS::ProfilePtr& profile, const shared_ptr<MetaData>& metadata,
                         BaseCaps& caps, LostFeatures& lost) const override;
    void FinalizeSaveOptions(SaveOptionsPtr& options, const snapshots_t& snapshots,
                             const DS::PixelPlane& plane) const override;
    void FinalizeSaveOptions(SaveOptionsPtr& options, const DS::PixelPlane& plane, const DS::ProfilePtr& profile,
                             const shared_ptr<MetaData>& metadata) const override;
    bool Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const override;

protected:
    // The file's version word: 1 PSD, 2 PSB (8-byte section lengths, 4-byte row counts).
    virtual unsigned short FileVersion() const;
};

class FileFormatPSB : public FileFormatPSD {
public:
    QByteArray GetExtension() const override;
    QString GetFilter() const override;
    uint32_t GetMaxSaveSide() const override;
    int GetFormatId() const override;

protected:
    unsigned short FileVersion() const override;
};

FileFormatBase* CreateFileFormatPSD();
FileFormatBase* CreateFileFormatPSB();

}  // namespace Nemro::Document::FileFormat
