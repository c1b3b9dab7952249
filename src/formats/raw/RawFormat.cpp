// The reading slots of the camera raw format objects: probes, image facts, preview sizes and
// thumbnails, metadata, the undeveloped sensor data and the development pipeline.
#include "formats/raw/RawFormat.h"

#include <QMetaType>
#include <QtGlobal>

#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/base/FileFormatError.h"
#include "formats/FormatSlots.h"
#include "formats/base/ProgressHelper.h"
#include "formats/raw/RawFileStruct.h"

// Runs the probes and reading slots shared by the camera raw formats. A slot first asks
// CanLoadFile, then builds a fresh RawFileStruct through CreateStruct and drives it inside
// guarded, which turns exceptions into the error text and a false result. The structure's steps
// depend on each other: header, metadata, codec, samples, then the development steps that use what
// those left in the structure. Nothing of that structure outlives the call. LoadPlane goes through
// the whole chain, while the other slots stop earlier or skip the samples. The metatype declared
// here lets LoadPlane store a plane in a QVariant.
Q_DECLARE_METATYPE(Nemro::DataStorage::PixelPlane)

namespace Nemro::Document::FileFormat {

namespace RawFormatLocal {

// Overwrites the whole alpha channel with full opacity, and does nothing for a plane without one.
// The fill value is passed as an untyped pointer, so it must have the channel's own sample type:
// 1.0f for type -3, the 16-bit 65535 otherwise.
void opaque(DataStorage::PixelPlane& plane)
{
    if (!plane.hasChannel(DataStorage::Alpha)) return;
    const float one = 1.0f;
    const unsigned short full = 65535;
    DataStorage::DataChannel* alpha = plane.channelWriteOnly(DataStorage::Alpha);
    const void* value = alpha->type() == -3 ? static_cast<const void*>(&one) : static_cast<const void*>(&full);
    alpha->fillRect(Detail::RectT<int>(0, 0, plane.width(), plane.height()), value);
}

}  // namespace RawFormatLocal

RawFormatBase::~RawFormatBase() = default;

QByteArray RawFormatBase::GetExtension() const { return m_row.extension; }

QString RawFormatBase::GetFilter() const { return QString::fromLatin1(m_row.filter); }

BaseCaps RawFormatBase::GetBaseCaps() const { return BaseCaps(m_row.baseCaps); }

int RawFormatBase::GetFormatId() const { return m_row.formatId; }

// A call's body under the error handler: a FileFormatError's message or "Unknown exception"
// becomes the error text; `log` adds the critical line of the loading slots.
template <typename Body>
bool RawFormatBase::guarded(const char* operation, bool log, Body&& body) const
{
    try {
        return body();
    } catch (const FileFormatError& e) {
        if (log)
            FormatLogCritical("%s::%s() : exception caught %s\n", m_row.className, operation,
                      e.Message().toLocal8Bit().constData());
        SetLastError(e.Message());
    } catch (...) {
        if (log) FormatLogCritical("%s::%s() : exception caught\n", m_row.className, operation);
        SetLastError(CaughtUnknownText());
    }
    return false;
}

// Has to run before NodeContainerToMetaData, or the hint would be absent from the metadata handed
// to the caller.
void RawFormatBase::markFormat(PContainerNode root) const
{
    PContainerNode hints = ChildContainer(ChildContainer(root, "TMP"), "FileHints");
    hints.AddNode(PDataNode("FileFormat", QString::fromLatin1(m_row.hint)));
}

// ---- probes ----------------------------------------------------------------------------------

bool RawFormatBase::OpenForProbe(QIODevice* device) const
{
    if (!device) return false;
    // A device that is already open for reading is used as it stands. One opened here stays open
    // after the probe, and the slots go on to read from it.
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        SetLastError(FormatText("Can not open file"));
        return false;
    }
    return true;
}

// Walks IFD0 once and collects two marks, the maker text and a MakerNote inside the Exif IFD. Both
// must be found and the walk must end without a failed skip, seek or exception.
bool RawFormatBase::ProbeTiffMaker(QIODevice* device, uint16_t tag, const QByteArray& text) const
{
    if (!OpenForProbe(device)) return false;
    bool maker = false;
    bool makerNote = false;
    // Every entry of IFD0 is visited (the marks may stand in any order); a directory that cannot
    // be read to its end refuses the file, whatever marks its readable part set.
    bool whole = false;
    try {
        TagsFileStruct tags(device, 0x4949);
        // A skip that leaves the file fails, on a file (whose seeks go past its end) as on a buffer.
        auto skip = [&](long long bytes) { return tags.Position() + bytes <= tags.Size() && tags.Skip(bytes); };
        const unsigned short mark = tags.ReadFormat();
        if ((mark == 0x4949 || mark == 0x4D4D) && tags.ReadWord() == 42 && tags.Seek(tags.ReadLong())) {
            const unsigned n = tags.ReadWord();
            // Set only once the byte-order mark, the 42 and the seek to IFD0 have all succeeded,
            // so any other header is refused below.
            whole = true;
            for (unsigned i = 0; i < n && whole; ++i) {
                const unsigned id = tags.ReadWord();
                if (id == tag) {
                    // A directory entry has 12 bytes: id 2, type 2, count 4, value 4. With the id
                    // read, 6 more bytes lead to the value field and 10 to the next entry. For an
                    // entry at offset 10, the id ends at 12, the value field starts at 18 and the
                    // next entry at 22.
                    if (!skip(6)) {
                        whole = false;
                        break;
                    }
                    unsigned long long at = tags.ReadLong();
                    // A value that cannot be read where its offset points (a short text kept
                    // inside the entry spells an offset) does not match.
                    QByteArray bytes(text.size(), '\0');
                    // The next id is read from the current position after this, so the loop relies
                    // on the positioned read leaving the stream just behind the value field.
                    if (tags.ReadBuffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), at) ==
                            bytes.size() &&
                        bytes == text)
                        maker = true;
                } else if (id == 0x8769) {
                    if (!skip(6)) {
                        whole = false;
                        break;
                    }
                    // Remembers where the next IFD0 entry starts before jumping into the Exif IFD.
                    // In an entry at offset 10 the position is now 18, so the walk resumes at 22.
                    const unsigned long long back = (unsigned long long)tags.Position() + 4;
                    const unsigned offset = tags.ReadLong();
                    if (!tags.Seek(offset)) {
                        whole = false;
                        break;
                    }
                    const unsigned m = tags.ReadWord();
                    for (unsigned j = 0; j < m; ++j) {
                        if (tags.ReadWord() == 0x927C) {
                            makerNote = true;
                            // One MakerNote is enough, so the rest of the Exif IFD is not checked;
                            // only IFD0 has to be walked to its end.
                            break;
                        }
                        if (!skip(10)) {
                            whole = false;
                            break;
                        }
                    }
                    // Without this return the outer loop would take Exif data for IFD0 entries.
                    if (!tags.Seek(back)) whole = false;
                } else if (!skip(10)) {
                    whole = false;
                }
            }
        }
    } catch (...) {
        whole = false;
    }
    if (whole && maker && makerNote) return true;
    SetLastError(FormatText("Bad File Format"));
    return false;
}

bool RawFormatBase::ProbeSignature(QIODevice* device, std::initializer_list<QByteArray> signatures) const
{
    if (!OpenForProbe(device)) return false;
    // The device may stand anywhere when it is handed over, and peek looks from the current
    // position. A device shorter than a signature yields fewer bytes and so does not match it.
    if (device->seek(0)) {
        for (const QByteArray& signature : signatures)
            if (device->peek(signature.size()) == signature) return true;
    }
    SetLastError(FormatText("Bad File Format"));
    return false;
}

// ---- the reading slots -----------------------------------------------------------------------

bool RawFormatBase::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    if (!CanLoadFile(device) || !metadata) return false;
    return guarded("LoadMetaInfo", false, [&] {
        std::unique_ptr<RawFileStruct> raw = CreateStruct(device);
        if (!raw->ReadHeader()) return false;
        PContainerNode root;
        if (!raw->ReadMetaData(root)) return false;
        auto [w, h] = raw->ReportedSize();
        // Orientations 5 to 8 exchange rows and columns, so 6000 x 4000 with orientation 6 is
        // reported as 4000 x 6000. The turned size must be in the structure before
        // AddStdContainer, which writes it out.
        if (raw->Orientation >= 5) std::swap(w, h);
        raw->imageWidth = w;
        raw->imageHeight = h;
        markFormat(root);
        raw->AddStdContainer(root);
        raw->SetRawMetaData(root, false);
        NodeContainerToMetaData(metadata, root);
        return true;
    });
}

bool RawFormatBase::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device)) return false;
    return guarded("GetImageInfo", false, [&] {
        std::unique_ptr<RawFileStruct> raw = CreateStruct(device);
        raw->ReadHeader();
        // No metadata tree is built here because the structure's GetImageInfo reads the metadata
        // itself and applies the orientation.
        return raw->GetImageInfo(info);
    });
}

bool RawFormatBase::LoadHeader(QIODevice* device, ImageHeader& header) const
{
    if ((OptionFlags() & KeepRawData) || !CanLoadFile(device)) return false;
    return guarded("LoadHeader", true, [&] {
        std::unique_ptr<RawFileStruct> raw = CreateStruct(device);
        if (!raw->ReadHeader()) return false;
        PContainerNode root;
        if (!raw->ReadMetaData(root)) return false;
        // Makes the raw reader's refusals here too, so that a header is not promised for an image
        // whose samples would then be refused.
        raw->CheckReadable();
        // The development state the metadata reports: from the metadata alone.
        raw->BuildLinearizationTable();
        raw->SetMatrix();
        raw->PreTransform();
        auto [w, h] = raw->ReportedSize();
        if (raw->Orientation >= 5) std::swap(w, h);
        // The size is stored as int below, so a side above 0x7FFFFFFF cannot be represented. The
        // check comes before the first write to the header.
        if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
        raw->imageWidth = w;
        raw->imageHeight = h;
        markFormat(root);
        raw->AddStdContainer(root);
        raw->SetRawMetaData(root, false);
        header.size = Detail::SizeT<int>(int(w), int(h));
        header.channels = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true);
        header.type = DS::TypeUInt16;
        header.profile = RegistryProfile(DS::ColorSpaceRGB);
        header.samplesPerPixel = 1;
        if (header.metadata) NodeContainerToMetaData(header.metadata, root);
        return true;
    });
}

QList<Detail::SizeT<int>> RawFormatBase::GetThumbnailSizes(QIODevice* device) const
{
    QList<Detail::SizeT<int>> sizes;
    if (!CanLoadFile(device)) return sizes;
    // The result of guarded is dropped on purpose: after a failure the list is still empty, and
    // the error text tells the reason.
    guarded("GetThumbnailSizes", false, [&] {
        std::unique_ptr<RawFileStruct> raw = CreateStruct(device);
        raw->ReadHeader();
        PContainerNode root;
        if (!raw->ReadMetaData(root)) return false;
        sizes = raw->GetSizesOfImages(root);
        return true;
    });
    return sizes;
}

bool RawFormatBase::LoadThumbnail(QIODevice* device, QImage& image, unsigned int size,
                                  DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return guarded("LoadThumbnail", false, [&] {
        std::unique_ptr<RawFileStruct> raw = CreateStruct(device);
        raw->ReadHeader();
        PContainerNode root;
        if (!raw->ReadMetaData(root)) return false;
        DS::PixelPlane plane;
        if (!raw->LoadThumbnail(root, plane, size, progress)) return false;
        return DS::ThumbnailToQImage(image, plane, int(size));
    });
}

// Delivers the linearized mosaic without white balance, demosaicing or turn, so the size in the
// metadata stays that of the unturned image area. The profile argument is left untouched.
bool RawFormatBase::LoadRawData(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr&,
                                shared_ptr<MetaData>& metadata, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return guarded("LoadRawData", true, [&] {
        std::unique_ptr<RawFileStruct> raw = CreateStruct(device);
        if (!raw->ReadHeader()) return false;
        PContainerNode root;
        if (!raw->ReadMetaData(root)) return false;
        // The codec is chosen from the compression, which is known only after ReadMetaData, and it
        // must be installed before the first raw row is read.
        raw->SetCodec();
        DS::PixelPlane work;
        raw->ReadRawImage(work, progress);
        // Comes after the sample read because the mosaic reader may fill in BlackLevel and
        // AutoNeutral, which are part of the development state.
        raw->BuildLinearizationTable();
        raw->Linearize(work, progress);
        raw->SetMatrix();
        raw->PreTransform();
        markFormat(root);
        raw->AddStdContainer(root);
        raw->SetRawMetaData(root, true);
        if (metadata) NodeContainerToMetaData(metadata, root);
        plane.swap(work);
        return true;
    });
}

bool RawFormatBase::LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile,
                              shared_ptr<MetaData>& metadata, QImage* thumbnail, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return guarded("LoadPlane", true, [&] {
        std::unique_ptr<RawFileStruct> raw = CreateStruct(device);
        if (!raw->ReadHeader()) return false;
        PContainerNode root;
        if (!raw->ReadMetaData(root)) return false;
        raw->SetCodec();
        ProgressHelper helper(progress);
        // Each weight is set just before the step it covers. With the default 0.47 of
        // DeMosaicImage they add up to the whole: 0.44 + 0.03 + 0.03 + 0.47 + 0.03 = 1.00. A new
        // or changed step needs the others rebalanced.
        helper.setComplexity(0.44);
        // The pipeline works on its own plane: the caller's plane changes only when it succeeds.
        DS::PixelPlane work;
        raw->ReadRawImage(work, progress);
        raw->BuildLinearizationTable();
        helper.setComplexity(0.03);
        raw->Linearize(work, progress);
        raw->SetMatrix();
        raw->PreTransform();
        helper.setComplexity(0.03);
        CameraSensor::SetWhiteBalance(work, raw->WhiteBalance, progress);
        raw->DeMosaicImage(work, helper, progress);
        // The turn waits until after demosaicing, since CFAPattern assigns colours by sensor
        // position and a turned mosaic would no longer match it.
        CameraSensor::Rotate(work, raw->Orientation);
        RawFormatLocal::opaque(work);
        CameraSensor::Transform(work, raw->CameraToPCS);
        bool rawKept = false;
        // Taken before SetToneCurve, so the kept plane is still linear, though already demosaiced,
        // turned and colour-transformed. rawKept becomes true only if the section exists, and
        // SetRawMetaData is told that outcome rather than the option flag.
        if ((OptionFlags() & KeepRawData) && metadata) {
            metadata.ExclusiveData();
            shared_ptr<MetaDataSection>& section = metadata->rwGetSection("/TMP/FILTER_Raw");
            if (section) {
                section.ExclusiveData();
                section->SetValue("rawData", QVariant::fromValue(work));
                rawKept = true;
            }
        }
        helper.setComplexity(0.03);
        CameraSensor::SetToneCurve(work, raw->ToneCurve, progress);
        // The size is read from the finished plane, which Rotate has already turned, so no
        // exchange of width and height is needed as in LoadHeader.
        raw->imageWidth = uint32_t(work.width());
        raw->imageHeight = uint32_t(work.height());
        markFormat(root);
        raw->AddStdContainer(root);
        raw->SetRawMetaData(root, rawKept);
        DS::ProfilePtr srgb = RegistryProfile(DS::ColorSpaceRGB);
        if (thumbnail) {
            // A damaged embedded preview costs the thumbnail, not the developed image.
            try {
                DS::PixelPlane small;
                // Progress is null here so that the preview does not disturb the weights of the
                // development. Only FileFormatError is swallowed; any other exception still fails
                // the whole call.
                if (raw->LoadThumbnail(root, small, RawThumbnailSize, nullptr))
                    DS::ThumbnailToQImage(*thumbnail, small, RawThumbnailSize);
            } catch (const FileFormatError&) {
            }
        }
        if (metadata) NodeContainerToMetaData(metadata, root);
        // Still works on the private plane, so an exception up to this point leaves the caller's
        // plane and profile unchanged.
        CheckMonotone(work);
        plane.swap(work);
        profile = srgb;
        return true;
    });
}

// Null whatever the arguments, as these formats are only read; CreateSaveOptions and Save answer
// accordingly.
SaveOptionsPtr RawFormatBase::CreateNativeSaveOptions(DS::ColorSpace, DS::ChannelType, const Detail::SizeT<int>&,
                                                      BaseCaps, LostFeatures) const
{
    return SaveOptionsPtr();
}

SaveOptionsPtr RawFormatBase::CreateSaveOptions(DS::ColorSpace, DS::ChannelType, const Detail::SizeT<int>&, BaseCaps,
                                                LostFeatures) const
{
    return SaveOptionsPtr();
}

// Refuses without setting an error text.
bool RawFormatBase::Save(const SaveOptionsPtr&, DS::ProgressData*) const { return false; }

}  // namespace Nemro::Document::FileFormat
