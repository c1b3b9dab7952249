// TIFF-structured streams built to cost more than their size: long directory chains, many entries
// sharing one large value block, and a metadata tree of tens of thousands of entries written back
// by the savers. Each is read or written in time and memory linear in the file, or refused with
// "Damaged file!"; without the bounds the cases here run for minutes or take gigabytes (the test
// framework's time limit ends them).
#include <QBuffer>
#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/pixels/PixelPlane.h"
#include "document/layers/MetaData.h"
#include "formats/FileFormatJpeg.h"
#include "formats/FileFormatTiff.h"
#include "formats/FileSaveOptions.h"
#include "formats/TagsFileStruct.h"
#include "formats/base/DataNode.h"
#include "formats/psd/FileFormatPSD.h"

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;

namespace {

// A little-endian TIFF under construction.
struct TagsTiff {
    QByteArray b = QByteArray("II\x2a\x00\x08\x00\x00\x00", 8);
    void put(uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    }
    void entry(uint32_t tag, uint32_t type, uint32_t count, uint32_t value)
    {
        put(tag, 2);
        put(type, 2);
        put(count, 4);
        put(value, 4);
    }
    // The tags of a 1 x 1 8-bit grey image whose one byte stands at `pixel`.
    static constexpr int kImageTags = 7;
    void imageTags(uint32_t pixel)
    {
        for (auto [tag, type, value] : std::vector<std::array<uint32_t, 3>>{
                 {256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {262, 3, 1}, {273, 4, pixel}, {278, 3, 1}, {279, 4, 1}})
            entry(tag, type, 1, value);
    }
};

struct TagsLoaded {
    bool ok = false;
    QString error;
    Doc::shared_ptr<Doc::MetaData> metadata;
    DS::PixelPlane plane;
};

TagsLoaded loadTiff(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    FF::FileFormatTiff format;
    TagsLoaded out;
    out.metadata = Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData);
    DS::ProfilePtr profile;
    out.ok = format.LoadPlane(&buffer, out.plane, profile, out.metadata, nullptr, nullptr);
    out.error = format.LastError();
    return out;
}

// A chain of `count` image directories, each a 1 x 1 image.
QByteArray directoryChain(uint32_t count)
{
    TagsTiff t;
    const uint32_t size = 2 + 12 * TagsTiff::kImageTags + 4;
    const uint32_t pixel = 8 + count * size;
    for (uint32_t k = 0; k < count; ++k) {
        t.put(TagsTiff::kImageTags, 2);
        t.imageTags(pixel);
        t.put(k + 1 < count ? 8 + (k + 1) * size : 0, 4);
    }
    t.b.append(char(0x80));
    return t.b;
}

// A buffer that counts the bytes read from it: the work of a reader that reads everything
// through it.
class TagsBoundsCountingBuffer : public QBuffer {
public:
    qint64 bytesRead = 0;

protected:
    qint64 readData(char* data, qint64 n) override
    {
        const qint64 got = QBuffer::readData(data, n);
        if (got > 0) bytesRead += got;
        return got;
    }
};

// IFD0 holding one SubIFDs entry whose `count` values point at the sub-directories, placed from
// `at(k)` on in a block of `count` 12-byte entries after the value list.
template <class At>
QByteArray tagsBoundsSubDirectories(uint32_t count, At at)
{
    TagsTiff t;
    const uint32_t values = 8 + 2 + 12 + 4, block = values + 4 * count;
    t.put(1, 2);
    t.entry(330, 4, count, values);
    t.put(0, 4);
    for (uint32_t k = 0; k < count; ++k) t.put(at(block, k), 4);
    return t.b;
}

}  // namespace

// Each directory of a chain is found and added in constant time: 4096 of them take about ten
// name comparisons each (a search of every directory before it made about 8 million).
TEST(TagsBounds, DirectoryChainsAreReadInTimeLinearInTheirLength)
{
    const uint32_t n = 4096;
    const QByteArray bytes = directoryChain(n);
    const std::uint64_t before = FF::PContainerNode::NodesCompared();
    const TagsLoaded loaded = loadTiff(bytes);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_LT(FF::PContainerNode::NodesCompared() - before, 16ull * n);
    const auto& tmp = loaded.metadata->GetSection("TMP");
    ASSERT_TRUE(tmp);
    EXPECT_TRUE(tmp->IsExistSection("IFD0") && tmp->IsExistSection("IFD4095"));
}

// More directories than a file holds (65535, about 6 MB: minutes of work before) are damage.
TEST(TagsBounds, TooManyDirectoriesAreRefused)
{
    const TagsLoaded loaded = loadTiff(directoryChain(65535));
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, QStringLiteral("Damaged file!"));
}

// Entries are checked one by one against the file's size, and their sum against a budget of a
// few times the size: 4096 entries all naming one 64 KiB block of a 130 KB file would copy 256 MiB
// (and 65535 entries over a 1 MiB block 64 GiB).
TEST(TagsBounds, EntriesSharingOneBlockHaveAByteBudget)
{
    for (const uint32_t entries : {64u, 4096u}) {
        const uint32_t block = 64 * 1024;
        const uint32_t directory = 8;
        const uint32_t count = TagsTiff::kImageTags + entries;
        const uint32_t data = directory + 2 + 12 * count + 4;
        const uint32_t pixel = data + block;
        TagsTiff t;
        t.put(count, 2);
        t.imageTags(pixel);
        for (uint32_t i = 0; i < entries; ++i) t.entry(40000 + i, 7, block, data);
        t.put(0, 4);
        t.b.append(QByteArray(int(block), 'x'));
        t.b.append(char(0x80));
        const TagsLoaded loaded = loadTiff(t.b);
        if (entries == 64) {
            // 4 MiB from a 65 KB file: within the budget's fixed allowance.
            EXPECT_TRUE(loaded.ok) << loaded.error.toStdString();
        } else {
            EXPECT_FALSE(loaded.ok);
            EXPECT_EQ(loaded.error, QStringLiteral("Damaged file!"));
        }
    }
}

// A GPS directory of 65535 entries is written back by the TIFF, PSD and JPEG savers with a few
// name comparisons an entry (turning the metadata back into nodes with a search of every node
// before each took about 2 * 10^9, over a minute a save).
TEST(TagsBounds, LargeMetadataIsSavedInTimeLinearInItsEntries)
{
    const uint32_t n = 65535;
    const uint32_t gps = 8 + 2 + 12 * (TagsTiff::kImageTags + 1) + 4, pixel = gps + 2 + 12 * n + 4;
    TagsTiff t;
    t.put(TagsTiff::kImageTags + 1, 2);
    t.imageTags(pixel);
    t.entry(34853, 4, 1, gps);
    t.put(0, 4);
    t.put(n, 2);
    for (uint32_t i = 0; i < n; ++i) t.entry(i, 3, 1, i & 0xFFFF);
    t.put(0, 4);
    t.b.append(char(0x80));
    const TagsLoaded loaded = loadTiff(t.b);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    ASSERT_TRUE(loaded.metadata->GetSection("GPS"));

    const FF::FileFormatTiff tiff;
    const FF::FileFormatPSD psd;
    const FF::FileFormatJpeg jpeg;
    for (const FF::FileFormatBase* format : std::vector<const FF::FileFormatBase*>{&tiff, &psd, &jpeg}) {
        FF::BaseCaps caps;
        FF::LostFeatures lost;
        format->CollectFeatures(loaded.plane, loaded.plane.profile(), loaded.metadata, caps, lost);
        FF::SaveOptionsPtr options = format->CreateNativeSaveOptions(
            DS::ColorSpaceGray, DS::ChannelType(loaded.plane.colorChannelType()), loaded.plane.size(), caps, lost);
        ASSERT_TRUE(options) << format->GetFormatId();
        options->SetUsedExif(true);
        format->FinalizeSaveOptions(options, loaded.plane, loaded.plane.profile(), loaded.metadata);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        options->device = &buffer;
        const std::uint64_t before = FF::PContainerNode::NodesCompared();
        EXPECT_TRUE(format->Save(options, nullptr)) << format->GetFormatId() << ": " << format->LastError().toStdString();
        EXPECT_LT(FF::PContainerNode::NodesCompared() - before, 8ull * n) << format->GetFormatId();
        EXPECT_FALSE(bytes.isEmpty());
    }
}

// Sub-directories that start inside each other's entries: each of 6000 offsets (all different)
// declares 65535 entries and reads on through every entry after it to the end of a 96 KB file,
// 18 million entries (200 MB) in all. The entries read are bounded by a few times what the stream
// holds, and the read is refused; as many directories laid out one after another are read whole.
TEST(TagsBounds, OverlappingDirectoriesAreReadInWorkLinearInTheFile)
{
    const uint32_t n = 6000;
    for (const bool overlapping : {true, false}) {
        SCOPED_TRACE(overlapping);
        QByteArray bytes;
        if (overlapping) {
            // Entry k's value holds 0xFFFF in its high half: the count word of the directory
            // two bytes before entry k + 1.
            bytes = tagsBoundsSubDirectories(n, [](uint32_t block, uint32_t k) { return block + 12 * (k + 1) - 2; });
            TagsTiff entries;
            entries.b.clear();
            for (uint32_t k = 0; k < n; ++k) entries.entry(4096, 4, 1, 0xFFFF0000u);
            bytes += entries.b;
        } else {
            // One directory of one entry each, 18 bytes apart.
            bytes = tagsBoundsSubDirectories(n, [](uint32_t block, uint32_t k) { return block + 18 * k; });
            TagsTiff directories;
            directories.b.clear();
            for (uint32_t k = 0; k < n; ++k) {
                directories.put(1, 2);
                directories.entry(4096, 4, 1, k);
                directories.put(0, 4);
            }
            bytes += directories.b;
        }
        TagsBoundsCountingBuffer buffer;
        buffer.setData(bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        FF::TagsFileStruct tiff(&buffer, 0x4949);
        FF::PContainerNode root("root");
        if (overlapping) {
            EXPECT_THROW(tiff.ReadMetaData(root), FF::TagBudgetExceeded);
        } else {
            EXPECT_TRUE(tiff.ReadMetaData(root));
            const FF::PContainerNode ifd0 = root.GetSubContainer("TMP").GetSubContainer("IFD0");
            ASSERT_TRUE(ifd0.HoldsAnything());
            EXPECT_TRUE(ifd0.GetSubContainer("SubIFD0").HoldsAnything());
            EXPECT_TRUE(ifd0.GetSubContainer(QByteArray("SubIFD") + QByteArray::number(n - 1)).HoldsAnything());
        }
        EXPECT_LT(buffer.bytesRead, 8 * qint64(bytes.size())) << bytes.size() << " bytes";
    }
}
