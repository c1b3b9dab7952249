// The DNG format object and the loading roads: the developed image, thumbnails, image facts,
// preview sizes, metadata and the linearised raw data.
#include "formats/dng/FileFormatDng.h"

#include <QBuffer>
#include <QMetaType>
#include <QtGlobal>

#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/base/FileFormatError.h"
#include "formats/FormatCatalogue.h"
#include "formats/FormatSlots.h"
#include "formats/base/ProgressHelper.h"
#include "formats/dng/DngFileStruct.h"

// QVariant::fromValue in LoadPlane wraps a plane as "rawData" and needs the type declared to Qt's
// meta-type system. The macro specialises a Qt template, so it stands outside the project's
// namespaces and ahead of that use.
Q_DECLARE_METATYPE(Nemro::DataStorage::PixelPlane)

namespace Nemro::Document::FileFormat {

namespace FileFormatDngLocal {

// Puts the format name into the node tree, not into the metadata object. Callers therefore run it
// before NodeContainerToMetaData, which carries the tree over; a later call would not reach the
// metadata.
void markFormat(PContainerNode root)
{
    PContainerNode hints = ChildContainer(ChildContainer(root, "TMP"), "FileHints");
    hints.AddNode(PDataNode("FileFormat", QStringLiteral("DNG")));
}

// Runs a loading road: a FileFormatError's message, "Damaged file!" for other standard
// exceptions (when `damaged`), else "Unknown exception", each logged.
template <typename Body>
bool guardLoad(const char* where, bool damaged, const FileFormatBase& format, Body&& body)
{
    // The order of the handlers matters. std::bad_alloc derives from std::exception, so it has to
    // be caught first, or running out of memory would be reported as a damaged file.
    try {
        return body();
    } catch (const FileFormatError& e) {
        FormatLogCritical("%s : exception caught %s\n", where, e.Message().toLocal8Bit().constData());
        format.SetLastError(e.Message());
    } catch (const std::bad_alloc&) {
        FormatLogCritical("%s : exception caught\n", where);
        format.SetLastError(CaughtUnknownText());
    } catch (const std::exception&) {
        if (damaged) {
            FormatLogCritical("%s : exception caught %s\n", where, "Damaged file!");
            format.SetLastError(FormatText("Damaged file!"));
        } else {
            FormatLogCritical("%s : exception caught\n", where);
            format.SetLastError(CaughtUnknownText());
        }
    } catch (...) {
        FormatLogCritical("%s : exception caught\n", where);
        format.SetLastError(CaughtUnknownText());
    }
    // Reached only after a handler has run. When the body itself returns false, that value is
    // passed on above and no error text is set here.
    return false;
}

// Fills the whole alpha channel with its full value; a plane without alpha is left as it is. The
// value travels as an untyped pointer, so what it points to must match the channel's sample type:
// type -3 takes the float 1.0 and everything else takes the 16-bit 65535.
void opaque(DataStorage::PixelPlane& plane)
{
    if (!plane.hasChannel(DataStorage::Alpha)) return;
    const float one = 1.0f;
    const unsigned short full = 65535;
    DataStorage::DataChannel* alpha = plane.channelWriteOnly(DataStorage::Alpha);
    const void* value = alpha->type() == -3 ? static_cast<const void*>(&one) : static_cast<const void*>(&full);
    alpha->fillRect(Detail::RectT<int>(0, 0, plane.width(), plane.height()), value);
}

}  // namespace FileFormatDngLocal

// ---- the structure's information and thumbnail members --------------------------------------

std::pair<uint32_t, uint32_t> DngFileStruct::OrientedScaledSize() const
{
    // Adding 0.5 before the cast rounds to the nearest pixel: 4001 at scale 0.5 gives 2000.5, then
    // 2001. The upper bound is the largest float below 2^32, as casting a larger value to uint32_t
    // is undefined. Out-of-range and NaN results become 0, which CheckDevelopedSize and LoadHeader
    // refuse.
    auto scaled = [](uint32_t v, float s) {
        const float f = float(v) * s + 0.5f;
        return f > 0 && f < 4294967040.0f ? uint32_t(f) : 0u;
    };
    uint32_t w = scaled(Width(), DefaultScaleH), h = scaled(Height(), DefaultScaleV);
    // Orientations 5 to 8 exchange rows and columns. The scales belong to the stored axes, so the
    // swap has to follow the scaling: 6000 x 4000 at scale 1 with orientation 6 gives 4000 x 6000.
    if (Orientation >= 5) std::swap(w, h);
    return {w, h};
}

// Throws when the development would need too much memory, so LoadPlane calls it before reading any
// pixels. The estimate is width x height x channels x bytes per sample, with 4 bytes for
// SampleFormat 3 and 2 otherwise: 6000 x 4000 in 16 bits with four channels counts as 192,000,000
// bytes.
void DngFileStruct::CheckDevelopedSize() const
{
    const auto [w, h] = OrientedScaledSize();
    // The raw channels while scaled, RGB and Alpha once developed.
    const unsigned long long channels = std::max(unsigned(DngRawChannels(*this).count()), 4u);
    const unsigned long long bytes = (unsigned long long)w * h * channels * (SampleFormat == 3 ? 4u : 2u);
    if (w == 0 || h == 0 || bytes > MemoryLimit()) throw FileFormatError(FormatText("Image too large"));
    // The aspect scaling may not make the developed image larger than the largest raw image read.
    if (MosaicType != 2 && MosaicType != 3 && (DefaultScaleH != 1.0f || DefaultScaleV != 1.0f) &&
        uint64_t(w) * h * (NoColorMatrix ? 1u : 3u) > CameraSensor::kMaxScaledSamples)
        throw FileFormatError(FormatText("Image too large"));
}

// Works from the metadata alone and decodes no pixels. It calls ReadMetaData itself, so it expects
// a freshly built object; info is left unchanged when that read fails.
bool DngFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    if (!ReadMetaData(root)) return false;
    const auto [w, h] = OrientedScaledSize();
    info.width = int32_t(w);
    info.height = int32_t(h);
    info.bitsPerSample = int32_t(BitsPerSample);
    // One sample a pixel, as the other camera raw formats report the sensor data; the developed
    // image's channels are the header's.
    info.samplesPerPixel = 1;
    info.colorSpace = DataStorage::ColorSpaceRGB;
    return true;
}

// Lists the sizes a thumbnail request can draw on: first one derived from the raw image's own
// size, then the stored previews in directory order. All are given as seen after rotation, with
// width and height exchanged from orientation 5 up. ReadMetaData must have run, since both the
// tree and the orientation come from it.
QList<Detail::SizeT<int>> DngFileStruct::GetSizesOfImages(PContainerNode tree)
{
    QList<Detail::SizeT<int>> sizes;
    for (const ImageData_t& image : GetImageDataList(tree)) {
        // Bit 0 of the TIFF subfile type marks a reduced-resolution image; entries without it are
        // not previews.
        if (!(image.subfileType & 1)) continue;
        if (Orientation < 5)
            sizes.push_back(Detail::SizeT<int>(int(image.width), int(image.height)));
        else
            sizes.push_back(Detail::SizeT<int>(int(image.height), int(image.width)));
    }
    auto scaled = [](uint32_t v, float s) {
        const float f = float(v) * s + 0.5f;
        // The bound is the largest float below 2^31, because the result goes into a signed int
        // here, unlike in OrientedScaledSize.
        return f > 0 && f < 2147483520.0f ? int(f) : 0;
    };
    int w = scaled(Width(), DefaultScaleH), h = scaled(Height(), DefaultScaleV);
    w /= int(ReducedFactor());
    h /= 2;
    sizes.push_front(Orientation < 5 ? Detail::SizeT<int>(w, h) : Detail::SizeT<int>(h, w));
    return sizes;
}

// Takes Width() and Height() as they stand at the call. LoadPlane, LoadHeader and LoadMetaInfo
// therefore call SetSize with the developed size first, while LoadRawData does not and records the
// structure's own size. Empty text fields get no node at all, so a reader can tell absent from
// present.
void DngFileStruct::AddStdContainer(PContainerNode tree)
{
    PContainerNode std = ChildContainer(tree, "STD");
    std.AddNode(PDataNode("XResolution", XResolution));
    std.AddNode(PDataNode("YResolution", YResolution));
    std.AddNode(PDataNode("ResolutionUnit", int(ResolutionUnit)));
    std.AddNode(PDataNode("Width", uint(Width())));
    std.AddNode(PDataNode("Height", uint(Height())));
    if (!Make.isEmpty()) std.AddNode(PDataNode("Make", Make));
    if (!Model.isEmpty()) std.AddNode(PDataNode("Model", Model));
    if (!Artist.isEmpty()) std.AddNode(PDataNode("Author", Artist));
    if (!Copyright.isEmpty()) std.AddNode(PDataNode("Copyright", Copyright));
}

// Prefers a stored preview and develops the raw data at reduced size only when no preview is large
// enough. The caller's plane is replaced by the swap at the very end, so a failure on the raw road
// leaves it as it was.
bool DngFileStruct::LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
                                  DataStorage::ProgressData* progress)
{
    const std::list<ImageData_t> images = GetImageDataList(root);
    bool candidate = false;
    for (auto it = images.rbegin(); it != images.rend(); ++it) {
        if (!(it->subfileType & 1) || it->path.isEmpty()) continue;
        // One preview whose longer side reaches the requested size is enough. For a request of
        // 160, a 256 x 171 preview qualifies, while a 120 x 80 one does not and the raw data is
        // read instead.
        if (std::max(it->width, it->height) >= size) {
            candidate = true;
            break;
        }
    }
    // The search only settles whether a fitting preview exists. The base class receives the whole
    // tree and makes its own choice from the size.
    if (candidate) return TiffFileStruct::LoadThumbnail(root, plane, 1, size, progress);

    SetCodec();
    DataStorage::PixelPlane raw;
    ReadReducedImage(raw, progress);
    // An active area too small for one reduced pixel has no thumbnail.
    if (raw.width() == 0 || raw.height() == 0) return false;
    // Each opcode list belongs to a fixed stage: the first works on the samples as read, the
    // second on linearised ones, the third after the white balance. Moving a call would feed its
    // list values of the wrong kind.
    ApplyOpcodes(OpcodeList1, raw);
    LinearizeRaw(raw, progress);
    ApplyOpcodes(OpcodeList2, raw);
    // The flag is true for this reduced plane and false in LoadPlane and LoadRawData, which hand
    // over the full one.
    EstimateWhiteLevel(raw, true);
    PreTransform();
    if (!NoColorMatrix) SetWhiteBalance(raw, WhiteBalance, progress);
    ApplyOpcodes(OpcodeList3, raw);
    Rotate(raw, Orientation);
    Transform(raw);
    FileFormatDngLocal::opaque(raw);
    SetToneCurve(raw, ToneCurve, progress);
    plane.swap(raw);
    return true;
}

// ---- the format object ----------------------------------------------------------------------

FileFormatDng::~FileFormatDng() = default;

QByteArray FileFormatDng::GetExtension() const { return "dng"; }

QString FileFormatDng::GetFilter() const { return QStringLiteral("Adobe Digital Negative(*.dng)"); }

BaseCaps FileFormatDng::GetBaseCaps() const { return CapExif; }

int FileFormatDng::GetFormatId() const { return 7; }

// Tells a DNG from other TIFF files by looking for the DNGVersion tag, 50706, in the first
// directory. It opens the device when needed and leaves it open for the loader that follows. Apart
// from a null device, each refusal sets the last error.
bool FileFormatDng::CanLoadFile(QIODevice* device) const
{
    if (!device) return false;
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        SetLastError(FormatText("Can not open file"));
        return false;
    }
    try {
        TagsFileStruct tags(device, 0x4949);
        const unsigned short mark = tags.ReadFormat();
        // 0x4949 and 0x4D4D are the TIFF marks "II" and "MM" for little and big endian, and 42 is
        // the number that follows them in every classic TIFF header.
        if ((mark == 0x4949 || mark == 0x4D4D) && tags.ReadWord() == 42) {
            const unsigned offset = tags.ReadLong();
            if (tags.Seek(offset)) {
                const unsigned n = tags.ReadWord();
                for (unsigned i = 0; i < n; ++i) {
                    if (tags.ReadWord() == 50706) return true;
                    // A directory entry takes 12 bytes: the 2 of the tag just read, then 10 for
                    // type, count and value. Skipping exactly 10 lands on the next tag.
                    if (!tags.Skip(10)) break;
                }
            }
        }
    } catch (...) {
    }
    SetLastError(FormatText("Bad File Format"));
    return false;
}

// Develops the file in a fixed sequence: read, linearise, white balance, demosaic, scale, rotate,
// transform, tone curve. Each step expects the state the one before it left. The metadata tree is
// completed only after the pixels, because it records their final size.
bool FileFormatDng::LoadPlane(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr& profile,
                              shared_ptr<MetaData>& metadata, QImage* thumbnail, DS::ProgressData* progress) const
{
    using namespace FileFormatDngLocal;
    if (!CanLoadFile(device)) return false;
    return guardLoad("FileFormatDng::LoadPlane()", true, *this, [&] {
        DngFileStruct dng(device);
        PContainerNode root;
        if (!dng.ReadMetaData(root)) return false;
        dng.SetCodec();
        dng.CheckDevelopedSize();
        // The three-colour mosaics (SuperCCD, EXR, 6 x 6, Bayer) need every colour in the
        // pattern their layout reads; the four-colour demosaic checks its own.
        if (dng.MosaicType >= 2) CameraSensor::CheckRgbPattern(dng.CFAPattern, dng.MosaicType == 4 ? 36 : 16);
        ProgressHelper helper(progress);
        // Each setComplexity call gives the share of the progress for the step after it. Without a
        // mosaic the shares are 0.91 for reading and three times 0.03, together 1.00. With a
        // mosaic reading drops to 0.41, which leaves room for the 0.47 of the demosaic.
        helper.setComplexity(dng.MosaicType == 0 ? 0.91 : 0.41);
        // The road works on a local plane: the caller's plane changes only when the load succeeds.
        DS::PixelPlane work;
        dng.ReadImage(work, progress);
        dng.ApplyOpcodes(dng.OpcodeList1, work);
        helper.setComplexity(0.03);
        dng.LinearizeRaw(work, progress);
        dng.ApplyOpcodes(dng.OpcodeList2, work);
        dng.EstimateWhiteLevel(work, false);
        dng.PreTransform();
        if (!dng.NoColorMatrix) {
            helper.setComplexity(0.03);
            CameraSensor::SetWhiteBalance(work, dng.WhiteBalance, progress);
        }
        // Each mosaic case applies the third opcode list itself, right after its demosaic. Types 2
        // and 3 must do so before Turn45, since the opcodes address pixels of the unturned image;
        // their 0.47 of progress is split into 0.24 and 0.23 for the two steps.
        switch (dng.MosaicType) {
        case 1:
            helper.setComplexity(0.47);
            CameraSensor::GCMYDeMosaic(work, dng.CFAPattern, progress);
            dng.ApplyOpcodes(dng.OpcodeList3, work);
            break;
        case 4:
            helper.setComplexity(0.47);
            CameraSensor::FujiDeMosaic6x6(work, dng.CFAPattern, progress);
            dng.ApplyOpcodes(dng.OpcodeList3, work);
            break;
        case 5:
            helper.setComplexity(0.47);
            CameraSensor::DeMosaic(work, dng.CFAPattern, progress);
            dng.ApplyOpcodes(dng.OpcodeList3, work);
            break;
        case 2:
            helper.setComplexity(0.24);
            CameraSensor::FujiDeMosaic(work, dng.CFAPattern, progress);
            dng.ApplyOpcodes(dng.OpcodeList3, work);
            helper.setComplexity(0.23);
            CameraSensor::Turn45(work, progress);
            break;
        case 3:
            helper.setComplexity(0.24);
            CameraSensor::FujiDeMosaicEXR(work, dng.CFAPattern, progress);
            dng.ApplyOpcodes(dng.OpcodeList3, work);
            helper.setComplexity(0.23);
            CameraSensor::Turn45(work, progress);
            break;
        default: break;
        }
        // The condition matches the sample limit in CheckDevelopedSize, so a change to one needs
        // the same change to the other.
        if (dng.MosaicType != 2 && dng.MosaicType != 3 && (dng.DefaultScaleH != 1.0f || dng.DefaultScaleV != 1.0f)) {
            CameraSensor::AdjustToScale(work, dng.DefaultScaleH, dng.DefaultScaleV);
            CheckMonotone(work);
        }
        // Rotation follows the scaling because the two scales refer to the stored axes. With a
        // vertical scale of 2 and orientation 6, 4000 x 3000 becomes 4000 x 6000 and then 6000 x
        // 4000, as OrientedScaledSize computes it.
        CameraSensor::Rotate(work, dng.Orientation);
        opaque(work);
        dng.Transform(work);
        // Becomes true only if the plane really went into the metadata, which takes the option
        // flag, a metadata object from the caller and the section. SetRawMetaData is told the
        // outcome, not the wish.
        bool stored = false;
        if ((OptionFlags() & KeepRawData) && metadata) {
            metadata.ExclusiveData();
            shared_ptr<MetaDataSection>& section = metadata->rwGetSection("/TMP/FILTER_Raw");
            if (section) {
                section.ExclusiveData();
                // The copy is taken before SetToneCurve, so the kept plane has no tone curve in
                // it.
                section->SetValue("rawData", QVariant::fromValue(work));
                stored = true;
            }
        }
        helper.setComplexity(0.03);
        CameraSensor::SetToneCurve(work, dng.ToneCurve, progress);
        // The size comes from the finished plane, not from the tags, because Turn45 gives an image
        // of another size. It has to be set before AddStdContainer reads it.
        dng.SetSize(uint32_t(work.width()), uint32_t(work.height()));
        markFormat(root);
        dng.AddStdContainer(root);
        dng.SetRawMetaData(root, stored);
        if (thumbnail) {
            DS::PixelPlane small;
            // The qualified call goes past DngFileStruct::LoadThumbnail, so only the base class's
            // road is tried and the raw data is not developed a second time for a preview. If it
            // fails, the caller's image stays as it was and the load still succeeds. The null
            // progress keeps this side step out of the progress display.
            if (dng.TiffFileStruct::LoadThumbnail(root, small, 1, RawThumbnailSize, nullptr))
                DS::ThumbnailToQImage(*thumbnail, small, int(RawThumbnailSize));
        }
        if (metadata) NodeContainerToMetaData(metadata, root);
        CheckMonotone(work);
        plane.swap(work);
        profile = RegistryProfile(DS::ColorSpaceRGB);
        return true;
    });
}

// Follows LoadPlane as far as PreTransform and stops there: no white balance, demosaic, rotation
// or tone curve is applied. The development record in the metadata lets that be done later. The
// profile argument is left untouched.
bool FileFormatDng::LoadRawData(QIODevice* device, DS::PixelPlane& plane, DS::ProfilePtr&,
                                shared_ptr<MetaData>& metadata, DS::ProgressData* progress) const
{
    using namespace FileFormatDngLocal;
    if (!CanLoadFile(device)) return false;
    // With false here, standard exceptions other than FileFormatError are reported as unknown
    // instead of as a damaged file.
    return guardLoad("FileFormatDng::LoadRawData()", false, *this, [&] {
        DngFileStruct dng(device);
        PContainerNode root;
        if (!dng.ReadMetaData(root)) return false;
        dng.SetCodec();
        DS::PixelPlane work;
        dng.ReadImage(work, progress);
        dng.ApplyOpcodes(dng.OpcodeList1, work);
        dng.LinearizeRaw(work, progress);
        dng.ApplyOpcodes(dng.OpcodeList2, work);
        dng.EstimateWhiteLevel(work, false);
        dng.PreTransform();
        markFormat(root);
        dng.AddStdContainer(root);
        dng.SetRawMetaData(root, true);
        if (metadata) NodeContainerToMetaData(metadata, root);
        plane.swap(work);
        return true;
    });
}

bool FileFormatDng::LoadHeader(QIODevice* device, ImageHeader& header) const
{
    using namespace FileFormatDngLocal;
    // Keeping the raw data needs the developed plane itself, which a header cannot supply, so this
    // option sends the caller to the full load.
    if ((OptionFlags() & KeepRawData) || !CanLoadFile(device)) return false;
    return guardLoad("FileFormatDng::LoadHeader()", true, *this, [&] {
        DngFileStruct dng(device);
        PContainerNode root;
        if (!dng.ReadMetaData(root)) return false;
        if (dng.MosaicType == 2 || dng.MosaicType == 3 || !dng.OpcodeList1.empty() || !dng.OpcodeList2.empty() ||
            !dng.OpcodeList3.empty())
            return false;
        dng.SetCodec();
        dng.PreTransform();
        const auto [w, h] = dng.OrientedScaledSize();
        // Zero stands for a scaled size that did not fit, and header.size holds signed ints, so
        // anything above 0x7FFFFFFF is refused as well.
        if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
        dng.SetSize(w, h);
        markFormat(root);
        dng.AddStdContainer(root);
        dng.SetRawMetaData(root, false);
        header.size = Detail::SizeT<int>(int(w), int(h));
        // These facts describe the plane LoadPlane would deliver, RGB with alpha in the registry's
        // RGB profile, and must change together with that road.
        header.channels = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true);
        header.type = DS::TypeUInt16;
        header.profile = RegistryProfile(DS::ColorSpaceRGB);
        header.samplesPerPixel = 1;
        if (header.metadata) NodeContainerToMetaData(header.metadata, root);
        return true;
    });
}

bool FileFormatDng::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    // The result can only go into an existing metadata object; a null one is refused, not created.
    if (!CanLoadFile(device) || !metadata) return false;
    return RunQuietly(*this, [&] {
        DngFileStruct dng(device);
        PContainerNode root;
        if (!dng.ReadMetaData(root)) return false;
        const auto [w, h] = dng.OrientedScaledSize();
        // The scaled size is computed first and then set. AddStdContainer picks it up from there,
        // so SetSize must stay between the two.
        dng.SetSize(w, h);
        FileFormatDngLocal::markFormat(root);
        dng.AddStdContainer(root);
        dng.SetRawMetaData(root, false);
        NodeContainerToMetaData(metadata, root);
        return true;
    });
}

bool FileFormatDng::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device)) return false;
    return RunQuietly(*this, [&] {
        DngFileStruct dng(device);
        // Reading into a local keeps the caller's structure unchanged when the metadata cannot be
        // read.
        ImageInfoStruct read;
        if (!dng.GetImageInfo(read)) return false;
        info = read;
        return true;
    });
}

QList<Detail::SizeT<int>> FileFormatDng::GetThumbnailSizes(QIODevice* device) const
{
    QList<Detail::SizeT<int>> sizes;
    if (!CanLoadFile(device)) return sizes;
    // The outcome can be ignored: sizes is assigned in the last step that can fail, so any failure
    // leaves the list empty.
    RunQuietly(*this, [&] {
        DngFileStruct dng(device);
        PContainerNode root;
        if (!dng.ReadMetaData(root)) return false;
        sizes = dng.GetSizesOfImages(root);
        return true;
    });
    return sizes;
}

bool FileFormatDng::LoadThumbnail(QIODevice* device, QImage& image, unsigned int size, DS::ProgressData* progress) const
{
    if (!CanLoadFile(device)) return false;
    return RunQuietly(*this, [&] {
        DngFileStruct dng(device);
        PContainerNode root;
        if (!dng.ReadMetaData(root)) return false;
        DS::PixelPlane plane;
        // This is the DNG version of the call, so a file without a large enough preview still gets
        // a thumbnail, at the cost of reading the raw data.
        if (!dng.LoadThumbnail(root, plane, size, progress)) return false;
        return DS::ThumbnailToQImage(image, plane, int(size));
    });
}

// The format has no writer, so both option factories return an empty pointer and Save always
// reports false.
SaveOptionsPtr FileFormatDng::CreateNativeSaveOptions(DS::ColorSpace, DS::ChannelType, const Detail::SizeT<int>&,
                                                      BaseCaps, LostFeatures) const
{
    return SaveOptionsPtr();
}

SaveOptionsPtr FileFormatDng::CreateSaveOptions(DS::ColorSpace, DS::ChannelType, const Detail::SizeT<int>&, BaseCaps,
                                                LostFeatures) const
{
    return SaveOptionsPtr();
}

bool FileFormatDng::Save(const SaveOptionsPtr&, DS::ProgressData*) const { return false; }

FileFormatBase* CreateFileFormatDng() { return new FileFormatDng; }

// Hands the catalogue the factory function, not an object, so nothing is constructed at
// registration.
void RegisterFileFormatDng() { AddGroupFormat(FormatGroup::Raw, &CreateFileFormatDng); }

}  // namespace Nemro::Document::FileFormat
