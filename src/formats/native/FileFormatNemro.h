// The native document format of the registry: whole documents with every snapshot of their
// history, layer groups, raster layers with masks, metadata and profiles, the merged image and a
// thumbnail, in files of the extension "nemro".
#pragma once

#include "formats/FileFormatBase.h"

namespace Nemro::Document::FileFormat {

// Reads a whole document, or one part of it such as the plane, header, metadata or thumbnail, from
// a device, and writes documents from an options object. The class adds no fields to its base, so
// a load works from the device and arguments it is given. Saving goes in order: create the
// options, finalize them with the content, then call Save.
class FileFormatNemro : public FileFormatBase {
public:
    FileFormatNemro() = default;
    ~FileFormatNemro() override;

    QByteArray GetExtension() const override;
    QString GetFilter() const override;
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps GetBaseCaps() const override;
    int GetFormatId() const override;

    bool LoadData(QIODevice* device, snapshots_t& snapshots, DS::ProgressData* progress) const override;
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
    // The pointer comes by non-const reference, so the call may replace the options object;
    // callers go on with the pointer as it stands afterwards.
    void FinalizeSaveOptions(SaveOptionsPtr& options, const snapshots_t& snapshots,
                             const DS::PixelPlane& plane) const override;
    void FinalizeSaveOptions(SaveOptionsPtr& options, const DS::PixelPlane& plane, const DS::ProfilePtr& profile,
                             const shared_ptr<MetaData>& metadata) const override;
    // Receives no snapshots, plane or device, so the options must already carry whatever the save
    // needs.
    bool Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const override;
};

FileFormatBase* CreateFileFormatNemro();

}  // namespace Nemro::Document::FileFormat
