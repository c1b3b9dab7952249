/*
 * Checks how TagsFileStruct turns a tree of TIFF directories into an ordered list of images, each
 * with a path, size, kind, page and offset. Most tests build the tree by hand, so the stream under
 * it matters only where a JPEG thumbnail has to be measured. The last test instead has
 * ReadMetaData fill the tree from a file that tiffcp wrote. Another test checks the comparison
 * Greater by itself, over made-up images.
 */
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "formats/TagsFileStruct.h"

namespace FF = Nemro::Document::FileFormat;
using Image = FF::TagsFileStruct::ImageData_t;

namespace {

// The IFD attribute stands for the directory's position and comes back as the image's offset when
// there is no JPEG data, so a test that checks offsets passes its own value instead of the default
// 100.
FF::PContainerNode directory(const char* name, std::initializer_list<std::pair<const char*, QVariant>> values,
                             uint32_t ifd = 100)
{
    FF::PContainerNode c(name);
    c.SetAttribute("IFD", ifd);
    for (const auto& [key, value] : values) c.AddNode(FF::PDataNode(key, value));
    return c;
}

// The directories go under a TMP node, which is why the expected paths begin with /TMP/. TMP is
// filled before it joins the root, so the result does not depend on whether AddNode copies.
FF::PContainerNode rootWith(std::initializer_list<FF::PContainerNode> ifds)
{
    FF::PContainerNode root("root"), tmp("TMP");
    for (const FF::PContainerNode& c : ifds) tmp.AddNode(c);
    root.AddNode(tmp);
    return root;
}

// A baseline JPEG frame header of the given size, as the start of a JPEG stream.
QByteArray jpegHeader(int width, int height)
{
    // The length is given because the bytes include zeros, at which a plain C string would end.
    QByteArray b("\xff\xd8\xff\xe0\x00\x04\x00\x00\xff\xc0\x00\x0b\x08", 13);
    // Height comes before width, each as two bytes with the high one first: 64 by 48 gives 00 30
    // 00 40.
    b.append(char(height >> 8)).append(char(height & 0xFF)).append(char(width >> 8)).append(char(width & 0xFF));
    b.append("\x01\x01\x11\x00\xff\xd9", 6);
    return b;
}

// Runs the listing over a hand-made tree. The default stream of 64 zero bytes holds no TIFF data,
// since nothing is parsed from it here.
std::list<Image> list(const FF::PContainerNode& root, const QByteArray& stream = QByteArray(64, '\0'))
{
    QBuffer buffer;
    // The data must be set before open, because QBuffer ignores setData while it is open.
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    // 0x4949 is the TIFF mark "II" for little-endian order.
    FF::TagsFileStruct tiff(&buffer, 0x4949);
    return tiff.GetImageDataList(root);
}

}  // namespace

TEST(ImageList, EmptyTreeGivesNothing)
{
    EXPECT_TRUE(list(FF::PContainerNode("root")).empty());
}

TEST(ImageList, MainImageFirstThumbnailAfter)
{
    // Neither directory states its kind or page, so size decides: 3000x2000 becomes the main image
    // (kind 2) although it is second in the tree, and 160x120 becomes the reduced one (kind 1).
    const FF::PContainerNode root = rootWith({directory("IFD0", {{"ImageWidth", 160}, {"ImageLength", 120}}),
                                              directory("IFD1", {{"ImageWidth", 3000}, {"ImageLength", 2000}})});
    const auto images = list(root);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images.front().path, "/TMP/IFD1");
    EXPECT_EQ(images.front().subfileType, 2u);
    EXPECT_EQ(images.back().subfileType, 1u);
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct tiff(&buffer, 0x4949);
    // With 3, both kinds are returned, in the same order as the image list. The buffer is empty,
    // so the sizes come from the tree alone.
    const auto sizes = tiff.GetSizesOfImages(root, 3);
    EXPECT_EQ(sizes, (std::list<std::pair<int32_t, int32_t>>{{3000, 2000}, {160, 120}}));
}

TEST(ImageList, JpegThumbnailsAreMeasuredFromTheirHeader)
{
    // Forty bytes of padding put the JPEG header exactly where JPEGInterchangeFormat points. IFD1
    // has no width or length, so 64x48 can only come from the stream.
    QByteArray stream(40, '\0');
    stream += jpegHeader(64, 48);
    const FF::PContainerNode root =
        rootWith({directory("IFD0", {{"ImageWidth", 640}, {"ImageLength", 480}}),
                  directory("IFD1", {{"Compression", 6}, {"JPEGInterchangeFormat", 40}, {"JPEGInterchangeFormatLength", 20}})});
    const auto images = list(root, stream);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images.back().width, 64u);
    EXPECT_EQ(images.back().height, 48u);
    EXPECT_EQ(images.back().compression, 6u);
    EXPECT_EQ(images.back().offset, 40u);
    // A damaged or absent header leaves that image out.
    EXPECT_EQ(list(root, QByteArray(80, '\x11')).size(), 1u);
    // Ten bytes end before offset 40, so there is nothing to measure and only IFD0 remains.
    EXPECT_EQ(list(root, QByteArray(10, '\0')).size(), 1u);
}

// The fill bytes before a JPEG thumbnail's markers are bounded: a run of a megabyte of them, to
// which 200 directories point, reads a few kilobytes for each (it read the whole run each time)
// and leaves those images out; a header with a few fill bytes is measured.
TEST(ImageList, FillBytesOfAJpegHeaderAreBounded)
{
    // Counts the bytes really delivered; a negative result, which signals an error or the end, is
    // not added.
    struct Counting : QBuffer {
        qint64 bytes = 0;
        qint64 readData(char* data, qint64 max) override
        {
            const qint64 n = QBuffer::readData(data, max);
            if (n > 0) bytes += n;
            return n;
        }
    };
    // Builds IFD0 and the given number of thumbnails, which have different IFD values but all
    // point to the same JPEG data at offset 40.
    auto images = [](const QByteArray& stream, int thumbnails, qint64* read) {
        std::vector<FF::PContainerNode> ifds{directory("IFD0", {{"ImageWidth", 640}, {"ImageLength", 480}})};
        FF::PContainerNode root("root"), tmp("TMP");
        tmp.AddNode(ifds[0]);
        for (int i = 1; i <= thumbnails; ++i)
            tmp.AddNode(directory(("IFD" + std::to_string(i)).c_str(),
                                  {{"Compression", 6}, {"JPEGInterchangeFormat", 40}, {"JPEGInterchangeFormatLength", 20}},
                                  uint32_t(100 + i)));
        root.AddNode(tmp);
        Counting buffer;
        buffer.setData(stream);
        buffer.open(QIODevice::ReadOnly);
        FF::TagsFileStruct tiff(&buffer, 0x4949);
        const std::list<Image> list = tiff.GetImageDataList(root);
        *read = buffer.bytes;
        return list;
    };
    const QByteArray header = jpegHeader(64, 48);
    qint64 read = 0;
    // The frame header follows directly after the fill bytes, as mid(8) drops only the segment
    // before it, so the length of the run is what gets these images refused.
    const QByteArray filled = QByteArray(40, '\0') + header.left(2) + QByteArray(1 << 20, '\xff') + header.mid(8);
    const std::list<Image> refused = images(filled, 200, &read);
    EXPECT_EQ(refused.size(), 1u);
    // The limit is 3,276,800 bytes for all 200 thumbnails; reading the whole run each time would
    // take over 200 million.
    EXPECT_LT(read, qint64(200) * 16384);
    const QByteArray few = QByteArray(40, '\0') + header.left(2) + QByteArray(7, '\xff') + header.mid(2);
    const std::list<Image> measured = images(few, 2, &read);
    ASSERT_EQ(measured.size(), 3u);
    EXPECT_EQ(measured.back().width, 64u);
    EXPECT_EQ(measured.back().height, 48u);
}

TEST(ImageList, KindsAndPages)
{
    // The nested directory is marked as full resolution (0) and its parent as reduced (1), so the
    // child must come first, with its parent in its path.
    FF::PContainerNode reduced = directory("IFD0", {{"ImageWidth", 256}, {"ImageLength", 171}, {"NewSubfileType", 1}});
    reduced.AddNode(directory("SubIFD0", {{"ImageWidth", 4000}, {"ImageLength", 3000}, {"NewSubfileType", 0}}, 500));
    const auto dng = list(rootWith({reduced}));
    ASSERT_EQ(dng.size(), 2u);
    EXPECT_EQ(dng.front().path, "/TMP/IFD0/SubIFD0");
    EXPECT_EQ(dng.front().offset, 500u);

    const auto pages = list(rootWith({directory("IFD0", {{"ImageWidth", 10}, {"ImageLength", 10}, {"PageNumber", 1}}),
                                      directory("IFD1", {{"ImageWidth", 20}, {"ImageLength", 20}, {"PageNumber", 0}}),
                                      directory("IFD2", {{"ImageWidth", 20}, {"ImageLength", 20}, {"NewSubfileType", 4}}),
                                      directory("IFD3", {{"Compression", 5}}),
                                      directory("IFD4", {{"ImageWidth", 5}, {"ImageLength", 5}, {"SubfileType", 2}})}));
    // IFD3 is kept although it has no size, unlike a JPEG thumbnail that can't be measured.
    ASSERT_EQ(pages.size(), 5u);
    auto it = pages.begin();
    EXPECT_EQ(it->path, "/TMP/IFD1");
    EXPECT_EQ((it++)->subfileType, 2u);
    EXPECT_EQ((it++)->path, "/TMP/IFD2");  // the mask sorts among the pages (page 0 too)
    EXPECT_EQ(it->path, "/TMP/IFD0");
    EXPECT_EQ((it++)->subfileType, 1u);    // page 1, another size
    EXPECT_EQ((it++)->path, "/TMP/IFD4");
    // The one left is IFD3, placed last with kind 8.
    EXPECT_EQ(it->subfileType, 8u);
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct tiff(&buffer, 0x4949);
    EXPECT_EQ(tiff.GetListOfImages(rootWith({directory("IFD0", {{"ImageWidth", 1}, {"ImageLength", 1}, {"NewSubfileType", 4}})}), 4),
              std::list<QByteArray>{"/TMP/IFD0"});
}

TEST(ImageList, OrderIsAStrictWeakOrderingOverMixedKinds)
{
    // Every kind against every kind, with areas beyond 32 bits: irreflexive, asymmetric and
    // transitive, with transitive equivalence.
    std::vector<Image> all;
    const uint32_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 16};
    const uint32_t sides[] = {1, 70000, 100000};
    for (uint32_t kind : kinds)
        for (uint32_t page : {0u, 1u})
            for (uint32_t side : sides) {
                Image i;
                i.subfileType = kind;
                i.pageNumber = page;
                i.width = i.height = side;
                all.push_back(i);
            }
    // Despite the variable's name, true means that the first image sorts before the second, the
    // larger one first when kind and page are equal. The standard sorts need a strict weak
    // ordering; without it their behaviour is undefined.
    const FF::Greater less;
    for (const Image& a : all) {
        EXPECT_FALSE(less(a, a));
        for (const Image& b : all) {
            if (less(a, b)) {
                EXPECT_FALSE(less(b, a));
            }
            for (const Image& c : all) {
                if (less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c));
                }
                // Two images are equivalent when neither sorts before the other, and that must
                // carry over from a-b and b-c to a-c.
                const bool ab = !less(a, b) && !less(b, a), bc = !less(b, c) && !less(c, b);
                if (ab && bc) {
                    EXPECT_TRUE(!less(a, c) && !less(c, a));
                }
            }
        }
    }
    // 100000 x 100000 is larger than 70000 x 70000 (the 32-bit products would say otherwise).
    Image big, smaller;
    big.width = big.height = 100000;
    smaller.width = smaller.height = 70000;
    EXPECT_TRUE(less(big, smaller));
}

TEST(ImageList, ImagesOfAFileMadeByTiffcp)
{
    for (const char* tool : {"convert", "tiffcp"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " missing";
    QTemporaryDir dir;
    const QString big = dir.filePath("big.tif"), small = dir.filePath("small.tif"), both = dir.filePath("both.tif");
    for (const auto& [path, size] : {std::pair{small, "30x20"}, std::pair{big, "300x200"}}) {
        QProcess p;
        p.start("convert", {"-size", size, "xc:blue", path});
        ASSERT_TRUE(p.waitForFinished(60000));
    }
    QProcess p;
    // The last argument is the output; the order of the inputs makes the small image page 0.
    p.start("tiffcp", {small, big, both});
    ASSERT_TRUE(p.waitForFinished(60000));
    QFile f(both);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    FF::TagsFileStruct tiff(&f, 0x4949);
    FF::PContainerNode root("root");
    ASSERT_TRUE(tiff.ReadMetaData(root));
    const auto images = tiff.GetImageDataList(root);
    // tiffcp numbers the pages: page 0 (the small one) comes first, page 1 counts as a reduced
    // copy since its size differs.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images.front().path, "/TMP/IFD0");
    EXPECT_EQ(images.front().width, 30u);
    // The 30x20 image is the main one although 300x200 is larger: page numbers outweigh area,
    // which decided between the unnumbered directories above.
    EXPECT_EQ(images.front().subfileType, 2u);
    EXPECT_EQ(images.back().pageNumber, 1u);
    EXPECT_EQ(images.back().subfileType, 1u);
    EXPECT_EQ(images.back().offset, root.FindContainer("TMP/IFD1").GetAttribute("IFD").toUInt());
}
