// Formats of the tests: they answer the constants a real format would and write a few bytes,
// so that the registry and the format base can be driven without any real codec.
#pragma once

#include <functional>

#include <QIODevice>

#include "formats/FileFormatBase.h"
#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptions.h"

namespace Nemro::FormatTest {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

// Stands in for a codec by answering from its constructor arguments and its public fields, which a
// test assigns before handing the object over. Questions about colour space and channel type give
// back what was asked until trueSpace or trueType is set. Loading returns loadPlane, or fails
// while that plane has no channels. Saving writes payload to the device in the options and leaves
// a count and an optional observation behind. The methods are const, so only the mutable counter
// and the base's last error change inside them.
class StubFormat : public FF::FileFormatBase {
public:
    StubFormat(int id, const char* filter, uint32_t caps, uint32_t maxSide = 0xFFFFFFFFu)
        : m_id(id), m_filter(QString::fromLatin1(filter)), m_caps(caps), m_maxSide(maxSide)
    {
    }
    // Takes the first extension the filter names, so a filter listing both jpg and jpeg answers
    // with jpg. The filter must name at least one, since front() is called without a check.
    QByteArray GetExtension() const override { return FF::FilterExtensions(m_filter.toLatin1()).front().toLatin1(); }
    QString GetFilter() const override { return m_filter; }
    bool CanLoadFile(QIODevice*) const override { return false; }
    FF::BaseCaps GetBaseCaps() const override { return FF::BaseCaps(m_caps); }
    uint32_t GetMaxSaveSide() const override { return m_maxSide; }
    int GetFormatId() const override { return m_id; }
    DS::ColorSpace TrueColorSpace(DS::ColorSpace space) const override { return trueSpace ? trueSpace : space; }
    DS::ChannelType TrueChannelType(DS::ChannelType type) const override { return trueType ? trueType : type; }
    DS::ChannelSet TrueChannelSet(const DS::ChannelSet& set) const override
    {
        // With trueSpace set the answer ignores the set passed in, including its alpha channel,
        // and is the plain channel set of that space.
        return trueSpace ? DS::ChannelSet::standardChannels(trueSpace, false) : set;
    }

    bool LoadPlane(QIODevice*, DS::PixelPlane& plane, DS::ProfilePtr& profile, Document::shared_ptr<Document::MetaData>&,
                   QImage*, DS::ProgressData*) const override
    {
        // A stub whose loadPlane was not assigned fails here, so a failing load needs no set-up.
        if (loadPlane.channelCount() == 0) {
            m_lastError = QStringLiteral("Damaged file!");
            return false;
        }
        plane = loadPlane;
        profile = loadPlane.profile();
        return true;
    }
    bool LoadMetaInfo(QIODevice*, Document::shared_ptr<Document::MetaData>&) const override { return false; }

    FF::SaveOptionsPtr CreateNativeSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>&,
                                               FF::BaseCaps caps, FF::LostFeatures lost) const override
    {
        // Both creators build the same options class whatever the format id. The last argument,
        // false here and true in CreateSaveOptions, is their only difference.
        return FF::SaveOptionsPtr(new FF::FileSaveOptionsJpeg(this, space, type, caps, lost, false));
    }
    FF::SaveOptionsPtr CreateSaveOptions(DS::ColorSpace space, DS::ChannelType type, const Detail::SizeT<int>&,
                                         FF::BaseCaps caps, FF::LostFeatures lost) const override
    {
        return FF::SaveOptionsPtr(new FF::FileSaveOptionsJpeg(this, space, type, caps, lost, true));
    }
    bool Save(const FF::SaveOptionsPtr& options, DS::ProgressData*) const override
    {
        // Counted before the failure checks, so refused saves are included in the number.
        ++saves;
        if (failSave) {
            m_lastError = QStringLiteral("Write error!");
            return false;
        }
        // As the formats do: a write that took less than it was given failed.
        if (options->device->write(payload) != payload.size()) {
            m_lastError = QStringLiteral("Write error!");
            return false;
        }
        // Runs after the payload is written but before Save returns, so observe sees the state in
        // the middle of a save. Without an observe function the target is set to an empty array.
        if (seenDuringSave) *seenDuringSave = observe ? observe() : QByteArray();
        return true;
    }

    DS::ColorSpace trueSpace = DS::ColorSpaceNone;
    DS::ChannelType trueType = 0;
    DS::PixelPlane loadPlane;
    bool failSave = false;
    QByteArray payload = "new data";
    mutable int saves = 0;
    std::function<QByteArray()> observe;
    // Not owned: the array must outlive the save that fills it.
    QByteArray* seenDuringSave = nullptr;

private:
    int m_id;
    QString m_filter;
    uint32_t m_caps;
    uint32_t m_maxSide;
};

// The four formats of the image group, with the constants the registry table gives them.
inline std::vector<FF::FileFormatBase*> imageGroup()
{
    // The objects are created with plain new, so whoever receives the list has to take ownership.
    // The order is not that of the ids (2, 1, 3, 4), and the formats without a fourth argument
    // keep the largest 32-bit side as their limit.
    return {new StubFormat(2, "Portable Network Graphics (*.png)", 0x7),
            new StubFormat(1, "Windows Bitmap (*.bmp)", 0x3, 2147483647u),
            new StubFormat(3, "Joint Photographic Experts Group (*.jpg *.jpeg)", 0xD, 65535),
            new StubFormat(4, "Tagged Image File Format (*.tif *.tiff)", 0xF)};
}

}  // namespace Nemro::FormatTest
