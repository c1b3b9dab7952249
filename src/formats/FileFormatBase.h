// The interface of every file format: what it answers about itself, how it loads (a document,
// one plane, metadata, image facts, thumbnails, a mask, raw data) and how it saves (options,
// their completion, conversion to what it can store, the write). FileSaveOptionsBase is the
// base of the options of one save.
#pragma once

#include <QFlags>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/foundation/RefCounted.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/layers/MetaData.h"
#include "document/workspace/DocumentData.h"

class QIODevice;

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;

// What a format can store, what the data to save uses and what the user keeps.
enum eBaseCaps : uint32_t {
    CapSave = 0x1,
    CapAlpha = 0x2,
    CapProfile = 0x4,
    CapExif = 0x8,
    CapSnapshots = 0x10,
    CapLayers = 0x20,
    CapNemroSpecific = 0x40,
};
Q_DECLARE_FLAGS(BaseCaps, eBaseCaps)

// What a save loses. Snapshots, layers and own content sit at other values than their caps.
enum eLostFeatures : uint32_t {
    LostAlpha = 0x2,
    LostProfile = 0x4,
    LostExif = 0x8,
    LostNemroSpecific = 0x10,
    LostSnapshots = 0x20,
    LostLayers = 0x40,
    LostColorSpace = 0x80,
    LostChannelType = 0x100,
};
Q_DECLARE_FLAGS(LostFeatures, eLostFeatures)

// Facts a format reads from a file header.
struct ImageInfoStruct {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerSample = 0;
    int32_t samplesPerPixel = 0;
    int32_t colorSpace = 0;
};

// What loading a file's plane gives but its pixels: the plane's size, channels (Alpha always, as
// the loaded plane has it) and sample type, the profile LoadPlane hands back and, where
// `metadata` is set, the metadata tree it fills.
struct ImageHeader {
    Detail::SizeT<int> size;
    DS::ChannelSet channels;
    DS::ChannelType type = DS::TypeUInt8;
    DS::ProfilePtr profile;
    shared_ptr<MetaData> metadata;
    // The samples a pixel the file stores, as GetImageInfo gives them (0: not read).
    int32_t samplesPerPixel = 0;
};

class FileFormatBase;

class FileSaveOptionsBase : public RefCounted<MultiThreadedLocks> {
public:
    FileSaveOptionsBase(const FileFormatBase* format, BaseCaps caps, LostFeatures lost);
    // Deletes a page that has no parent widget (on the page's own thread: from any other
    // thread the deletion is posted to it).
    ~FileSaveOptionsBase() override;
    FileSaveOptionsBase(const FileSaveOptionsBase&) = delete;
    FileSaveOptionsBase& operator=(const FileSaveOptionsBase&) = delete;

    // Recomputes LostAlpha, LostProfile, LostExif, LostLayers and LostNemroSpecific from caps
    // and used; other bits stay.
    virtual LostFeatures OptionsToLostFeatures();

    void SetUsedAlpha(bool on) { setUsed(CapAlpha, on); }
    void SetUsedProfile(bool on) { setUsed(CapProfile, on); }
    void SetUsedExif(bool on) { setUsed(CapExif, on); }
    void SetUsedLayers(bool on) { setUsed(CapLayers, on); }
    void SetUsedNemroSpecific(bool on) { setUsed(CapNemroSpecific, on); }
    // Whether a feature is in the data and kept.
    bool Keeps(eBaseCaps cap) const { return caps.testFlag(cap) && used.testFlag(cap); }

    BaseCaps caps;
    BaseCaps used;
    LostFeatures lost;
    DS::PixelPlane plane;
    shared_ptr<MetaData> metadata;
    QPointer<QWidget> page;
    const FileFormatBase* format = nullptr;
    QString fileName;
    QIODevice* device = nullptr;
    // What a save did otherwise than the options asked (a compression the image cannot have),
    // for the user; filled where the options or the format's Save change what was asked.
    mutable QStringList warnings;

private:
    void setUsed(eBaseCaps cap, bool on) { used.setFlag(cap, on); }
};

using SaveOptionsPtr = SmartPtr<FileSaveOptionsBase>;

class FileFormatBase {
public:
    FileFormatBase() = default;
    virtual ~FileFormatBase();
    FileFormatBase(const FileFormatBase&) = delete;
    FileFormatBase& operator=(const FileFormatBase&) = delete;

    virtual QByteArray GetExtension() const = 0;
    virtual QString GetFilter() const = 0;
    virtual bool CanLoadFile(QIODevice* device) const = 0;
    virtual BaseCaps GetBaseCaps() const = 0;
    virtual uint32_t GetMaxSaveSide() const { return 0xFFFFFFFFu; }
    // Why an image larger than GetMaxSaveSide cannot be saved in this format.
    virtual QString TooLargeText() const;
    virtual int GetFormatId() const = 0;
    virtual DS::ColorSpace TrueColorSpace(DS::ColorSpace space) const { return space; }
    virtual DS::ChannelType TrueChannelType(DS::ChannelType type) const { return type; }
    virtual DS::ChannelSet TrueChannelSet(const DS::ChannelSet& set) const { return set; }

    // The census of a document's features (the current state's plane, profile and metadata,
    // snapshots, layers) and of what this format would lose of them.
    virtual void CollectFeatures(const snapshots_t& snapshots, const DS::PixelPlane& plane, BaseCaps& caps,
                                 LostFeatures& lost) const;
    virtual void CollectFeatures(const DS::PixelPlane& plane, const DS::ProfilePtr& profile,
                                 const shared_ptr<MetaData>& metadata, BaseCaps& caps, LostFeatures& lost) const;

    // Loads one plane through LoadPlane into a one-layer document appended to the snapshots.
    virtual bool LoadData(QIODevice* device, snapshots_t& snapshots, DS::ProgressData* progress) const;
    virtual bool LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile,
                           shared_ptr<MetaData>& metadata, QImage* thumbnail, DS::ProgressData* progress) const = 0;
    virtual bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const = 0;
    virtual bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const;
    // Reads what LoadPlane would give but decodes no pixels: the header's facts, with the same
    // refusals LoadPlane makes before it decodes. False (and no error) where the format does not
    // read headers apart: the caller loads the plane then.
    virtual bool LoadHeader(QIODevice* device, ImageHeader& header) const;
    // The number of layers LoadData makes of the file (groups not counted), read from the layer
    // records without their pixels; -1 where the format cannot tell without loading the document.
    virtual int CountLayers(QIODevice* device) const;
    virtual QList<Detail::SizeT<int>> GetThumbnailSizes(QIODevice* device) const;
    virtual bool LoadThumbnail(QIODevice* device, QImage& image, unsigned int size, DS::ProgressData* progress) const;
    virtual bool LoadMask(QIODevice* device, DS::DataChannel::shared_ptr_t& mask) const;
    virtual bool LoadRawData(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile,
                             shared_ptr<MetaData>& metadata, DS::ProgressData* progress) const;

    // Options without, and with, their option page.
    virtual SaveOptionsPtr CreateNativeSaveOptions(DS::ColorSpace space, DS::ChannelType type,
                                                   const Detail::SizeT<int>& size, BaseCaps caps,
                                                   LostFeatures lost) const = 0;
    virtual SaveOptionsPtr CreateSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>& size,
                                             BaseCaps caps, LostFeatures lost) const = 0;
    virtual void FinalizeSaveOptions(SaveOptionsPtr& options, const snapshots_t& snapshots,
                                     const DS::PixelPlane& plane) const;
    virtual void FinalizeSaveOptions(SaveOptionsPtr& options, const DS::PixelPlane& plane,
                                     const DS::ProfilePtr& profile, const shared_ptr<MetaData>& metadata) const;
    // Converts the options' plane to what the format stores (run right before Save).
    virtual void ConvertDataToCaps(const SaveOptionsPtr& options) const;
    virtual bool Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const = 0;

    // Composites the plane over white by its alpha and removes the alpha channel.
    static void UniteWithWhite(DS::PixelPlane& plane);
    // Replaces a profile read from a file by the registry's default profile of the space when
    // it is one of the program's own built-in profiles (same content) or does not fit the space.
    static void VerificationProfile(DS::ProfilePtr& profile, DS::ColorSpace space);

    uint32_t OptionFlags() const { return m_optionFlags; }
    void SetOptionFlags(uint32_t flags) { m_optionFlags = flags; }
    const QString& LastError() const { return m_lastError; }
    void SetLastError(const QString& text) const { m_lastError = text; }
    // What the last load or save went on without: data it skipped or could not keep. The
    // caller clears the list before the operation and shows it after.
    const QStringList& Warnings() const { return m_warnings; }
    void AddWarning(const QString& text) const
    {
        if (!m_warnings.contains(text)) m_warnings.append(text);
    }
    void ClearWarnings() const { m_warnings.clear(); }

protected:
    uint32_t m_optionFlags = 0;
    mutable QString m_lastError;
    mutable QStringList m_warnings;
};

// The current state of a snapshot list (a negative index means the last entry); null when none.
const SnapshotInfo* CurrentSnapshot(const snapshots_t& snapshots);

}  // namespace Nemro::Document::FileFormat

Q_DECLARE_OPERATORS_FOR_FLAGS(Nemro::Document::FileFormat::BaseCaps)
Q_DECLARE_OPERATORS_FOR_FLAGS(Nemro::Document::FileFormat::LostFeatures)
