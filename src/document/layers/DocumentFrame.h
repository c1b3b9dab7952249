// What a document tells the objects that enter it: its size, channel set, sample type and
// colour profile, and the tag that ties a thumbnail to the document state it was rendered
// from. The document snapshot derives from it; layers and selections validate against it.
#pragma once

#include <QString>

#include "datastorage/pixels/Channels.h"
#include "datastorage/foundation/ForeignHandles.h"
#include "datastorage/foundation/Geometry.h"

namespace Nemro::Document {

class Layer;
class Selection;

class DocumentFrame {
public:
    DocumentFrame() = default;
    DocumentFrame(const Detail::SizeT<int>& size, const DataStorage::ChannelSet& channels, int sampleType,
                  const DataStorage::ProfilePtr& profile)
        : m_size(size), m_channels(channels), m_sampleType(sampleType), m_profile(profile) {}
    virtual ~DocumentFrame() = default;

    const Detail::SizeT<int>& Size() const { return m_size; }
    // The document's colour channels and Alpha.
    const DataStorage::ChannelSet& ChannelSet() const { return m_channels; }
    int SampleType() const { return m_sampleType; }
    const DataStorage::ProfilePtr& Profile() const { return m_profile; }

    // The thumbnail tag of an object of this document; the plain frame has none.
    virtual QString genThumbnailTag(const Layer*) const { return QString(); }
    virtual QString genThumbnailTag(const Selection*) const { return QString(); }

protected:
    Detail::SizeT<int> m_size;
    DataStorage::ChannelSet m_channels;
    int m_sampleType = DataStorage::TypeUInt8;
    DataStorage::ProfilePtr m_profile;
};

}  // namespace Nemro::Document
