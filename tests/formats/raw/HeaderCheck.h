// The header read of a raw format against the developed plane of the same file: size, channels,
// sample type, profile and the whole metadata tree alike, with no sample read.
#pragma once

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

#include "document/layers/MetaData.h"
#include "formats/FileFormatBase.h"

namespace HeaderCheck {

inline void dumpTree(const Nemro::Document::MetaDataSection& section, const QByteArray& path, QByteArray& out)
{
    for (const auto& entry : section.Entries())
        out += path + "/" + entry.name + " = " + entry.value.toString().toUtf8() + " (" + entry.value.typeName() + ")\n";
    for (const auto& sub : section.Subsections())
        if (sub) dumpTree(*sub, path + "/" + sub->Name(), out);
}

inline std::string dump(const Nemro::Document::shared_ptr<Nemro::Document::MetaData>& metadata)
{
    QByteArray out;
    if (metadata && metadata->Root()) dumpTree(*metadata->Root(), QByteArray(), out);
    return out.toStdString();
}

// `plane`, `profile` and `metadata` are what LoadPlane gave for `bytes` (its metadata read into
// a fresh tree, without the raw data kept).
// `readApart`: false where the format may leave the file to the development (LoadHeader false
// without an error).
inline void expectHeaderAsPlane(const Nemro::Document::FileFormat::FileFormatBase& format, const QByteArray& bytes,
                                const Nemro::DataStorage::PixelPlane& plane, const Nemro::DataStorage::ProfilePtr& profile,
                                const Nemro::Document::shared_ptr<Nemro::Document::MetaData>& metadata,
                                bool readApart = true)
{
    namespace DS = Nemro::DataStorage;
    QBuffer buffer;
    buffer.setData(bytes);
    Nemro::Document::FileFormat::ImageHeader header;
    header.metadata = Nemro::Document::shared_ptr<Nemro::Document::MetaData>(new Nemro::Document::MetaData());
    format.SetLastError(QString());
    const bool read = format.LoadHeader(&buffer, header);
    if (!read && !readApart && format.LastError().isEmpty()) return;
    ASSERT_TRUE(read) << format.LastError().toStdString();
    EXPECT_EQ(header.size, plane.size());
    EXPECT_EQ(header.channels.count(), plane.channelSet(DS::FilterAll).count());
    EXPECT_TRUE(header.channels.contains(DS::Alpha));
    EXPECT_EQ(header.type, DS::ChannelType(plane.colorChannelType()));
    EXPECT_EQ(header.profile.get() != nullptr, profile.get() != nullptr);
    EXPECT_EQ(dump(header.metadata), dump(metadata));
    // The stored samples a pixel are the image facts' own.
    QBuffer facts;
    facts.setData(bytes);
    Nemro::Document::FileFormat::ImageInfoStruct info;
    ASSERT_TRUE(format.GetImageInfo(&facts, info)) << format.LastError().toStdString();
    EXPECT_EQ(header.samplesPerPixel, info.samplesPerPixel);
}

}  // namespace HeaderCheck
