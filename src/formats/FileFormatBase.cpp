/*
 * Holds what the file formats share: it compares what a document contains with what a format can
 * store, fits the plane to that before a save, and wraps a loaded plane in a document of one
 * layer. For a save, CollectFeatures fills the caps and lost flags that the options carry,
 * FinalizeSaveOptions puts the plane and metadata into them, and ConvertDataToCaps then changes
 * that plane, so it needs the plane in place first. LoadData relies on the LoadPlane and LoadMask
 * of the concrete format. The optional readers have defaults here that report nothing found.
 */
#include "formats/FileFormatBase.h"

#include <cstring>

#include <QBuffer>
#include <QCoreApplication>
#include <QThread>

#include "cmm/ColorTransfer.h"
#include "cmm/ManagerCMM_Profile.h"
#include "cmm/ProcessingCMM.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/PositionHolders.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/FormatSlots.h"
#include "formats/PathOptions.h"
#include "formats/base/FileFormatError.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"

namespace Nemro::Document::FileFormat {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

// Whether a channel holds one fully opaque value everywhere; `allowDouble` admits 64-bit floats.
bool opaqueEverywhere(const DS::DataChannel* channel, bool allowDouble)
{
    if (!channel) return false;
    // Room for one sample of any type accepted below; the bytes are copied into a typed variable
    // rather than read through a cast pointer.
    alignas(8) unsigned char value[16] = {};
    const int type = channel->type();
    if (type != DS::TypeUInt8 && type != DS::TypeUInt16 && type != DS::TypeFloat &&
        !(allowDouble && type == DS::TypeDouble))
        return false;
    // Differing samples rule out opacity at once; otherwise value now holds the one sample to
    // test.
    if (!channel->isMonotone(value)) return false;
    switch (type) {
    case DS::TypeUInt8: return value[0] == 255;
    case DS::TypeUInt16: { uint16_t v; std::memcpy(&v, value, 2); return v == 65535; }
    case DS::TypeFloat: { float v; std::memcpy(&v, value, 4); return v == 1.0f; }
    default: { double v; std::memcpy(&v, value, 8); return v == 1.0; }
    }
}

// Counts what CollectFeatures needs to decide about layers. A group adds nothing, and an artistic
// layer counts in both totals: one raster and one artistic layer give layers = 2 and artistic = 1.
class LayersCountVisitor : public LayerVisitor {
public:
    void VisitLayerGroup(const LayerGroup*) override {}
    void VisitArtisticLayer(const ArtisticLayer*) override
    {
        ++layers;
        ++artistic;
    }
    // Raster, text, shapes and adjustment layers.
    void VisitLayer(const Layer*) override { ++layers; }

    int32_t layers = 0;
    int32_t artistic = 0;
};

// A profile's bytes as the colour engine writes them, without the creation date and the
// profile ID, which say nothing about what the profile does.
QByteArray profileContent(const CMM::cProfile& profile)
{
    QBuffer buffer;
    // A profile that cannot be written gives an empty array, so callers must not take two equal
    // results as proof of equal profiles without checking the size.
    if (!profile.Save(buffer)) return QByteArray();
    QByteArray bytes = buffer.data();
    // The ICC header is 128 bytes long, with the date in bytes 24 to 35 and the ID in bytes 84 to
    // 99. Shorter data is returned as it is, which keeps both writes in range.
    if (bytes.size() >= 128) {
        std::memset(bytes.data() + 24, 0, 12);
        std::memset(bytes.data() + 84, 0, 16);
    }
    return bytes;
}

// Whether two profiles describe the same colours: their bytes alike but for the creation date,
// the profile ID and the rendering intent of the header (which a matrix and curves profile
// converting into a copy of itself does not use).
bool sameColours(const DS::ProfilePtr& a, const DS::ProfilePtr& b)
{
    if (!a || !b) return false;
    // The same object needs no serialising.
    if (a.get() == b.get()) return true;
    QByteArray x = profileContent(*a), y = profileContent(*b);
    // The lower bound keeps the writes at byte 64 in range and also rejects two failed saves,
    // whose empty arrays would otherwise compare equal.
    if (x.size() < 128 || x.size() != y.size()) return false;
    std::memset(x.data() + 64, 0, 4);
    std::memset(y.data() + 64, 0, 4);
    return x == y;
}

// Composites one tile of 64 x 64 = 4096 samples onto white, in place. When uniform is true,
// constAlpha applies to the whole tile and alpha is not read, so it may be null.
template <typename T>
void applyAlphaTile(T* samples, const T* alpha, T constAlpha, bool uniform, T full)
{
    for (int i = 0; i < 4096; ++i) {
        const T a = uniform ? constAlpha : alpha[i];
        // Full alpha leaves the sample as it is.
        if (a == full) continue;
        if constexpr (std::is_integral_v<T>) {
            // For 8 bits, sample 100 with alpha 128 gives 12800 / 255 = 50, plus 127 of white,
            // 177. White stays white: 128 + 127 = 255. The quotient is at most a, so the sum never
            // exceeds full and the cast back to T loses nothing.
            const uint64_t product = uint64_t(samples[i]) * uint64_t(a);
            samples[i] = T(product / uint64_t(full) + uint64_t(full - a));
        } else {
            // The same blend with 1.0 as white: 0.5 at alpha 0.5 becomes 0.75.
            samples[i] = samples[i] * a + (T(1) - a);
        }
    }
}

// T must be the sample type of the channels and full its opaque value; UniteWithWhite picks both
// from the colour channel type. Alpha itself is only read here and still has to be dropped
// afterwards.
template <typename T>
void uniteTyped(DS::PixelPlane& plane, T full)
{
    const DS::DataChannel* alpha = plane.channelReadOnly(DS::Alpha);
    if (!alpha) return;
    DS::ChannelSet targets = plane.channelSet(3);
    // Alpha must not be blended with itself, as the channels still to come read it.
    targets.removeChannel(DS::Alpha);
    const int across = plane.tilesAcross(), down = plane.tilesDown();
    for (DS::Channel id : targets) {
        DS::DataChannel* channel = plane.channelReadWrite(id);
        // The two tiles are read with one T, so a channel of another type than alpha is passed
        // over.
        if (!channel || channel->type() != alpha->type()) continue;
        for (int ty = 0; ty < down; ++ty) {
            for (int tx = 0; tx < across; ++tx) {
                const int n = ty * across + tx;
                T constAlpha{};
                // A tile of constant alpha yields its value without being opened. If that value is
                // full, the colour tile is not opened for writing either.
                const bool uniform = alpha->getTileMonotoneValue(n, &constAlpha);
                if (uniform && constAlpha == full) continue;
                DS::RODataChannelPositionHolder a(alpha);
                if (!uniform) a.prepare(PointT<int>(tx, ty));
                DS::RWDataChannelPositionHolder c(channel);
                c.prepare(PointT<int>(tx, ty));
                if (!c.isOpen() || (!uniform && !a.isOpen())) continue;
                applyAlphaTile<T>(c.dataT<T>(), uniform ? nullptr : a.dataT<T>(), constAlpha, uniform, full);
            }
        }
    }
}

}  // namespace

FileSaveOptionsBase::FileSaveOptionsBase(const FileFormatBase* f, BaseCaps c, LostFeatures l)
    : caps(c), lost(l), format(f)
{
}

FileSaveOptionsBase::~FileSaveOptionsBase()
{
    // A page that has a parent widget belongs to that parent and is left alone; only an unparented
    // one is destroyed here.
    QWidget* widget = page.data();
    if (widget && !widget->parentWidget()) {
        // A widget may only be destroyed on its own (the interface) thread.
        if (QThread::currentThread() == widget->thread())
            delete widget;
        else
            widget->deleteLater();
    }
}

// Recomputes the lost bits from the current choices. A bit is set when the document has the
// feature and the options do not use it, and cleared otherwise, so the call can be repeated after
// each change. Bits without a rule here, such as LostColorSpace, keep their value.
LostFeatures FileSaveOptionsBase::OptionsToLostFeatures()
{
    auto rule = [this](eBaseCaps cap, eLostFeatures bit) { lost.setFlag(bit, caps.testFlag(cap) && !used.testFlag(cap)); };
    rule(CapAlpha, LostAlpha);
    rule(CapProfile, LostProfile);
    rule(CapExif, LostExif);
    rule(CapLayers, LostLayers);
    rule(CapNemroSpecific, LostNemroSpecific);
    return lost;
}

const SnapshotInfo* CurrentSnapshot(const snapshots_t& snapshots)
{
    if (snapshots.records.empty()) return nullptr;
    // A negative index stands for the newest record: with three records, -1 selects index 2. An
    // index past the end gives null. The result points into the vector, so it holds only until the
    // records change.
    const int64_t index = snapshots.activeIndex < 0 ? int64_t(snapshots.records.size()) - 1 : snapshots.activeIndex;
    if (index >= int64_t(snapshots.records.size())) return nullptr;
    return &snapshots.records[size_t(index)];
}

FileFormatBase::~FileFormatBase() = default;

// For BMP the text reads "BMP files hold at most 2147483647 pixels a side".
QString FileFormatBase::TooLargeText() const
{
    return FormatText("%1 files hold at most %2 pixels a side")
        .arg(QString::fromLatin1(GetExtension().toUpper()), QString::number(qulonglong(GetMaxSaveSide())));
}

void FileFormatBase::CollectFeatures(const DS::PixelPlane& plane, const DS::ProfilePtr& profile,
                                     const shared_ptr<MetaData>& metadata, BaseCaps& caps, LostFeatures& lost) const
{
    // Both results start empty, so whatever the caller had in them is discarded.
    caps = BaseCaps();
    lost = LostFeatures();
    const BaseCaps base = GetBaseCaps();
    // caps notes what the document has, whether or not the format can store it; lost notes only
    // what the format lacks.
    auto use = [&](eBaseCaps cap, eLostFeatures bit) {
        caps |= cap;
        if (!base.testFlag(cap)) lost |= bit;
    };

    const DS::ColorSpace space = plane.channelSet(3).colorSpace();
    const DS::ChannelType type = DS::ChannelType(plane.colorChannelType());
    if (TrueColorSpace(space) != space) lost |= LostColorSpace;
    if (TrueChannelType(type) != type) lost |= LostChannelType;

    // With the colour space itself lost, the profile could not be kept anyway and is not judged.
    if (profile && !lost.testFlag(LostColorSpace)) {
        CMM::cManagerCMM_Profile* registry = CMM::ManagerCMM_Profile();
        const DS::ProfilePtr standard = registry ? registry->Get(registry->ProfileName(space)) : DS::ProfilePtr();
        // The registry's standard profile is no feature of the document, except in CMYK, where a
        // profile always counts. The comparison is by object, not by content.
        if (space == DS::ColorSpaceCMYK || profile.get() != standard.get()) use(CapProfile, LostProfile);
    }

    // An alpha channel that is opaque everywhere carries nothing to lose.
    if (plane.hasChannel(DS::Alpha) && !opaqueEverywhere(plane.channelReadOnly(DS::Alpha), true))
        use(CapAlpha, LostAlpha);

    if (metadata && metadata->Root() &&
        (!metadata->Root()->Entries().empty() || !metadata->Root()->Subsections().empty())) {
        std::vector<QByteArray> names;
        for (const auto& sub : metadata->Root()->Subsections())
            if (sub) names.push_back(sub->Name());
        // Erases every section of that name and tells whether there was one. What is left in names
        // at the end decides about CapNemroSpecific.
        auto removeAll = [&](const char* name) {
            bool found = false;
            for (auto it = names.begin(); it != names.end();) {
                if (*it == name) {
                    it = names.erase(it);
                    found = true;
                } else {
                    ++it;
                }
            }
            return found;
        };
        bool exif = false;
        for (const char* name : {"EXIF", "IPTC", "XMP", "GPS"})
            if (removeAll(name)) exif = true;
        removeAll("TEXT");
        if (removeAll("STD") && !exif) {
            const shared_ptr<MetaDataSection>& std = metadata->GetSection("/STD");
            if (std && (std->IsExistValue("Author") || std->IsExistValue("Copyright"))) exif = true;
        }
        for (auto it = names.begin(); it != names.end(); ++it) {
            if (*it == "TMP") {
                names.erase(it);
                // erase() invalidates the iterator, so the loop has to end here.
                break;
            }
        }
        // Sections not handled above are ones that only the program's own format is expected to
        // keep.
        if (!names.empty()) use(CapNemroSpecific, LostNemroSpecific);
        if (exif) use(CapExif, LostExif);
    }
}

void FileFormatBase::CollectFeatures(const snapshots_t& snapshots, const DS::PixelPlane& plane, BaseCaps& caps,
                                     LostFeatures& lost) const
{
    const SnapshotInfo* current = CurrentSnapshot(snapshots);
    const DocumentData* document = current ? current->document.get() : nullptr;
    // This call resets caps and lost, so the snapshot and layer bits have to be added after it.
    CollectFeatures(plane, document ? document->Profile() : DS::ProfilePtr(),
                    document ? document->GetMetaData() : shared_ptr<MetaData>(), caps, lost);
    const BaseCaps base = GetBaseCaps();
    auto use = [&](eBaseCaps cap, eLostFeatures bit) {
        caps |= cap;
        if (!base.testFlag(cap)) lost |= bit;
    };
    // A negative activeIndex selects the newest record and does not count as use of snapshots.
    if (snapshots.activeIndex >= 0) use(CapSnapshots, LostSnapshots);
    // Option flag 0x4 turns off the counting of layers.
    if (!(m_optionFlags & 0x4) && document && document->Root()) {
        LayersCountVisitor count;
        document->Root()->Accept(&count);
        // A single layer is no loss to a flat format; an artistic layer counts even when it is
        // alone.
        if (count.layers >= 2) use(CapLayers, LostLayers);
        if (count.artistic >= 1) use(CapNemroSpecific, LostNemroSpecific);
    }
}

bool FileFormatBase::LoadData(QIODevice* device, snapshots_t& snapshots, DS::ProgressData* progress) const
{
    DS::PixelPlane::shared_ptr_t plane(new DS::PixelPlane);
    shared_ptr<MetaData> metadata(new MetaData);
    DS::ProfilePtr profile;
    QImage thumbnail;
    // Passing a thumbnail makes the format build one during the load. On failure nothing has been
    // added to snapshots.
    if (!LoadPlane(device, *plane.exclusiveData(), profile, metadata, &thumbnail, progress)) return false;

    shared_ptr<DocumentData> document(new DocumentData);
    document->SetChannelSet(plane->channelSet(DS::FilterAll));
    document->SetChannelType(DS::ChannelType(plane->colorChannelType()));
    document->SetSize(plane->size());
    document->SetProfile(profile);
    document->SetMetaData(metadata);

    auto* raster = new RasterLayer;
    // Takes ownership of raster; the raw pointer is kept only to reach SetPlane().
    shared_ptr<Layer> layer(raster);
    raster->SetPlane(plane);
    // A plane without an alpha channel is named "Layer 1", not "Background"; the latter requires
    // an alpha that is opaque everywhere and not of 64-bit floats.
    const bool background = plane->hasChannel(DS::Alpha) && opaqueEverywhere(plane->channelReadOnly(DS::Alpha), false);
    layer->SetName(background ? QCoreApplication::translate("Document", "Background")
                              : QCoreApplication::translate("Document", "Layer %1").arg(QStringLiteral("1")));

    DS::ChannelSet blend = document->ChannelSet();
    DS::DataChannel::shared_ptr_t mask(new DS::DataChannel(plane->size(), DS::TypeUInt8));
    // The mask starts with the size of the plane at 8 bits. The default LoadMask returns false, so
    // a format without masks skips this block and the Mask channel stays out of the blend.
    if (LoadMask(device, mask) && mask) {
        layer->SetMask(mask);
        QImage maskThumbnail;
        if (DS::ThumbnailToQImage(maskThumbnail, mask.constData(), QColor(Qt::white), 256))
            layer->UpdateThumbnail(maskThumbnail, true, QString());
        blend.addChannel(DS::Mask);
    }
    layer->SetBlendChannels(blend);
    layer->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
    // The layer gets its id on being added, so it can be made active only after this.
    const unsigned id = document->internalAddLayer(layer, 0, 0, InsertAbove);
    ActiveLayers active;
    active.SetSingleActiveLayer(id);
    document->SetActiveLayers(active);
    if (!thumbnail.isNull()) {
        if (document->Root()) document->Root()->UpdateThumbnail(thumbnail, false, QString());
        layer->UpdateThumbnail(thumbnail, false, QString());
    }
    SnapshotInfo info{document, QString()};
    info.SetActiveLayers(active);
    // Appended, so earlier records stay, and with a negative activeIndex the new one becomes the
    // current snapshot.
    snapshots.records.push_back(info);
    return true;
}

bool FileFormatBase::GetImageInfo(QIODevice*, ImageInfoStruct&) const { return false; }

bool FileFormatBase::LoadHeader(QIODevice*, ImageHeader&) const { return false; }

// -1 tells an unknown count from a file with no layers.
int FileFormatBase::CountLayers(QIODevice*) const { return -1; }

QList<SizeT<int>> FileFormatBase::GetThumbnailSizes(QIODevice*) const { return {}; }

bool FileFormatBase::LoadThumbnail(QIODevice*, QImage&, unsigned int, DS::ProgressData*) const
{
    // Unlike the other defaults, this one also leaves an error text.
    m_lastError = FormatText("Bad File Format");
    return false;
}

bool FileFormatBase::LoadMask(QIODevice*, DS::DataChannel::shared_ptr_t&) const { return false; }

bool FileFormatBase::LoadRawData(QIODevice*, DS::PixelPlane&, DS::ProfilePtr&, shared_ptr<MetaData>&,
                                 DS::ProgressData*) const
{
    return false;
}

void FileFormatBase::FinalizeSaveOptions(SaveOptionsPtr& options, const snapshots_t& snapshots,
                                         const DS::PixelPlane& plane) const
{
    // Without a current snapshot the save goes on with a null profile and null metadata.
    const SnapshotInfo* current = CurrentSnapshot(snapshots);
    const DocumentData* document = current ? current->document.get() : nullptr;
    FinalizeSaveOptions(options, plane, document ? document->Profile() : DS::ProfilePtr(),
                        document ? document->GetMetaData() : shared_ptr<MetaData>());
}

// The separate profile is not used in this version; ConvertDataToCaps reads the one attached to
// the plane.
void FileFormatBase::FinalizeSaveOptions(SaveOptionsPtr& options, const DS::PixelPlane& plane, const DS::ProfilePtr&,
                                         const shared_ptr<MetaData>& metadata) const
{
    if (!options) return;
    options->plane = plane;
    options->metadata = metadata;
}

void FileFormatBase::ConvertDataToCaps(const SaveOptionsPtr& options) const
{
    if (!options) return;
    FileSaveOptionsBase& o = *options;
    // Conversion is needed when the space, sample type or profile cannot be stored, or when the
    // document has a profile that the options leave out. Lost alpha alone does not need it.
    const bool convert = o.lost.testFlag(LostProfile) || o.lost.testFlag(LostColorSpace) ||
                         o.lost.testFlag(LostChannelType) || (o.caps.testFlag(CapProfile) && !o.used.testFlag(CapProfile));
    if (convert) {
        const DS::PixelPlane& source = o.plane;
        const DS::ChannelSet sourceSet = source.channelSet(3);
        DS::ChannelSet targetSet = TrueChannelSet(sourceSet);
        // Alpha follows the source, not TrueChannelSet: for BMP, an RGB plane without alpha does
        // not gain one, and a gray plane with alpha keeps it for the compositing at the end.
        if (sourceSet.contains(DS::Alpha))
            targetSet.addChannel(DS::Alpha);
        else
            targetSet.removeChannel(DS::Alpha);
        const DS::ChannelType sourceType = DS::ChannelType(source.colorChannelType());
        const DS::ChannelType targetType = TrueChannelType(sourceType);
        DS::PixelPlane target(targetSet, targetType, source.size());
        const RectT<int> all = source.bounds();
        const SmartPtr<CMM::cProcessing> transform = CMM::GetProcessingCMM(
            source.pixelFormat(DS::FilterColor), source.profile(), target.pixelFormat(DS::FilterColor), DS::ProfilePtr(),
            CMM::icRenderingIntent(-1), CMM::icRenderingIntent(-1), QFlags<CMM::eXForm_Flags>(QFlag(-1)));
        // Into a profile of the same colours, with the same channels and sample type, the
        // conversion gives the samples back: the plane is kept (its tiles shared), without a
        // profile as the converted plane would be.
        if (transform && !o.Keeps(CapProfile) && formatPathOptions().sameProfileKeepsPlane && sourceSet == targetSet &&
            sourceType == targetType && sameColours(source.profile(), RegistryProfile(targetSet.colorSpace()))) {
            DS::PixelPlane kept = source;
            kept.setProfile(DS::ProfilePtr());
            o.plane = kept;
            // This path returns early, so it has to composite for itself.
            if (o.lost.testFlag(LostAlpha)) UniteWithWhite(o.plane);
            return;
        }
        if (transform && !o.Keeps(CapProfile)) {
            // The transform is built for the colour channels only, hence the separate copy of
            // alpha.
            CMM::copy(target, source, transform.get(), all, PointT<int>(0, 0));
            if (sourceSet.contains(DS::Alpha))
                DS::copy(target, source, DS::ChannelSet{DS::Alpha}, all, PointT<int>(0, 0));
        } else {
            // Without a transform, or when the profile is to be kept, the samples are copied for
            // the channels both sets share and remain described by the source's profile.
            DS::copy(target, source, sourceSet & targetSet, all, PointT<int>(0, 0));
            target.setProfile(source.profile());
        }
        o.plane = target;
    }
    // Comes last, so that the blend works on the converted samples in their final type.
    if (o.lost.testFlag(LostAlpha)) UniteWithWhite(o.plane);
}

void FileFormatBase::UniteWithWhite(DS::PixelPlane& plane)
{
    switch (plane.colorChannelType()) {
    case DS::TypeUInt8: uniteTyped<uint8_t>(plane, 255); break;
    case DS::TypeUInt16: uniteTyped<uint16_t>(plane, 65535); break;
    case DS::TypeFloat: uniteTyped<float>(plane, 1.0f); break;
    case DS::TypeDouble: uniteTyped<double>(plane, 1.0); break;
    default: break;
    }
    // Only after the blend, which still reads alpha.
    plane.dropChannel(DS::Alpha);
}

void FileFormatBase::VerificationProfile(DS::ProfilePtr& profile, DS::ColorSpace space)
{
    if (!profile) return;
    // A profile without a description tag is left as it is, with no check against the space.
    const QString* description = profile->Tag<QString>(CMM::icSigProfileDescriptionTag);
    if (!description) return;
    CMM::icColorSpaceSignature expected;
    switch (space) {
    case DS::ColorSpaceGray: expected = CMM::icSigGrayData; break;
    case DS::ColorSpaceRGB: expected = CMM::icSigRgbData; break;
    case DS::ColorSpaceCMYK: expected = CMM::icSigCmykData; break;
    case DS::ColorSpaceLab: expected = CMM::icSigLabData; break;
    // For a space without an expected signature the profile is kept.
    default: return;
    }
    CMM::cManagerCMM_Profile* registry = CMM::ManagerCMM_Profile();
    if (!registry) return;
    // Without a standard profile there is nothing to put in its place, so the given one stays.
    const DS::ProfilePtr standard = registry->Get(registry->ProfileName(space));
    if (!standard || profile.get() == standard.get()) return;
    // The program's own built-in profile comes back as the registry's object; a file's own
    // profile (whatever its description says) is kept as long as it fits the space.
    const bool builtIn = profileContent(*profile) == profileContent(*standard);
    // For example, a CMYK profile given for an RGB plane is replaced by the registry's RGB
    // profile.
    if (builtIn || profile->colorSpace != expected) profile = standard;
}

}  // namespace Nemro::Document::FileFormat
