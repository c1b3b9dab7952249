// A file's header read apart from its pixels: for every kind of file ImageMagick writes of the
// formats that read headers apart (and native documents made of them), LoadHeader gives what
// LoadPlane gives (the reference: the plane's size, channels and sample type, the profile and the
// metadata tree) and the samples a pixel GetImageInfo gives, and the layer count read from the
// records is the one the loaded document has.
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cmm/Profile.h"
#include "cmm/TagIO.h"
#include "document/layers/LayerGroup.h"
#include "formats/FileFormatManager.h"

namespace {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;

// The metadata tree as text, every entry with its path.
void dump(const Doc::MetaDataSection& section, const QByteArray& path, QByteArray& out)
{
    for (const auto& entry : section.Entries())
        out += path + "/" + entry.name + " = " + entry.value.toString().toUtf8() + " (" + entry.value.typeName() + ")\n";
    for (const auto& sub : section.Subsections())
        if (sub) dump(*sub, path + "/" + sub->Name(), out);
}

QByteArray dump(const Doc::shared_ptr<Doc::MetaData>& metadata)
{
    QByteArray out;
    if (metadata && metadata->Root()) dump(*metadata->Root(), QByteArray(), out);
    return out;
}

QByteArray profileBytes(const DS::ProfilePtr& profile)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!profile || !profile->Save(buffer)) return QByteArray();
    return buffer.data();
}

QStringList names(const DS::ChannelSet& set)
{
    QStringList list;
    for (DS::Channel id : set) list << QString::fromLatin1(DS::channelName(id));
    return list;
}

const FF::FileFormatBase* formatOf(FF::FileFormatManager& manager, QFile& file)
{
    for (const FF::FileFormatBase* format : manager.Formats()) {
        file.seek(0);
        if (format->CanLoadFile(&file)) {
            file.seek(0);
            return format;
        }
    }
    return nullptr;
}

class LayerCounter : public Doc::LayerVisitor {
public:
    void VisitLayerGroup(const Doc::LayerGroup*) override {}
    void VisitArtisticLayer(const Doc::ArtisticLayer*) override { ++layers; }
    void VisitLayer(const Doc::Layer*) override { ++layers; }
    int layers = 0;
};

}  // namespace

TEST(ImageHeader, TheHeaderGivesWhatTheLoadedPlaneGives)
{
    QTemporaryDir dir;
    // One ImageMagick run writes every fixture, each from the same small gradient with its own
    // settings (kept inside its parentheses).
    const QStringList files = {
        "rgb8.tif",   "rgb16-lzw.tif", "rgb-float.tif", "rgb-half.tif", "gray1.tif",   "gray4.tif",  "gray12.tif",
        "cmyk8.tif",  "rgba8.tif",     "palette.tif",   "turned.tif",   "rgb8.png",    "rgb16.png",  "rgba8.png",
        "palette.png", "gray1.png",    "gray16.png",    "graya8.png",   "rgb8.psd",    "rgb16.psd",  "gray8.psd",
        "cmyk8.psd",  "rgba8.psd",     "rgb.jpg",       "gray.jpg",     "cmyk.jpg",    "turned.jpg", "progressive.jpg",
        "rgb24.bmp",  "rgba32.bmp",    "palette.bmp",   "gray.bmp",     "rgb.hdr",
    };
    const QStringList settings[] = {
        {"-depth", "8"},
        {"-depth", "16", "-compress", "lzw"},
        {"-compress", "Zip", "-depth", "32", "-define", "quantum:format=floating-point"},
        {"-compress", "Zip", "-depth", "16", "-define", "quantum:format=floating-point"},
        {"-monochrome", "-depth", "1"},
        {"-colorspace", "Gray", "-depth", "4"},
        {"-colorspace", "Gray", "-depth", "12"},
        {"-colorspace", "CMYK", "-depth", "8"},
        {"-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel", "-depth", "8"},
        {"-type", "Palette"},
        {"-orient", "RightTop", "-depth", "8"},
        {"-depth", "8"},
        {"-depth", "16"},
        {"-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel", "-define", "png:color-type=6", "-depth", "8"},
        {"-define", "png:color-type=3"},
        {"-monochrome", "-define", "png:color-type=0", "-define", "png:bit-depth=1"},
        {"-colorspace", "Gray", "-depth", "16"},
        {"-colorspace", "Gray", "-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel", "-define",
         "png:color-type=4", "-define", "png:bit-depth=8"},
        {"-depth", "8"},
        {"-depth", "16"},
        {"-colorspace", "Gray", "-depth", "8"},
        {"-colorspace", "CMYK", "-depth", "8"},
        {"-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel", "-depth", "8"},
        {"-quality", "90"},
        {"-colorspace", "Gray"},
        {"-colorspace", "CMYK"},
        {"-orient", "RightTop"},
        {"-interlace", "Plane"},
        {"-type", "TrueColor"},
        {"-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel"},
        {"-type", "Palette"},
        {"-colorspace", "Gray", "-type", "Grayscale"},
        {},
    };
    ASSERT_EQ(std::size(settings), size_t(files.size()));
    QStringList args = {"-respect-parentheses", "-size", "7x5", "gradient:red-blue"};
    for (int i = 0; i < files.size(); ++i)
        args << "(" << "+clone" << settings[i] << "-write" << dir.filePath(files[i]) << "+delete" << ")";
    args << "null:";
    QProcess convert;
    convert.start(QStringLiteral("convert"), args);
    if (!convert.waitForStarted()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().constData();

    // Native documents of some of them, written by quorvane-file.
    QStringList all = files;
#ifdef QUORVANE_FILE
    for (const char* from : {"rgb8.tif", "rgba8.png", "gray16.png", "cmyk8.tif", "rgb-float.tif", "rgba8.psd"}) {
        const QString native = QString::fromLatin1(from).replace('.', '-') + ".nemro";
        QProcess tool;
        tool.start(QStringLiteral(QUORVANE_FILE), {"convert", dir.filePath(from), dir.filePath(native)});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
        all << native;
    }
#endif

    FF::FileFormatManager manager(true, true, true, true, true, nullptr);
    manager.SetSilentMode(true);
    for (const QString& name : all) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const FF::FileFormatBase* format = formatOf(manager, file);
        ASSERT_NE(format, nullptr);

        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Doc::shared_ptr<Doc::MetaData> metadata(new Doc::MetaData);
        ASSERT_TRUE(format->LoadPlane(&file, plane, profile, metadata, nullptr, nullptr)) << format->LastError().toStdString();

        FF::ImageHeader header;
        header.metadata = Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData);
        file.seek(0);
        ASSERT_TRUE(format->LoadHeader(&file, header)) << format->LastError().toStdString();
        EXPECT_EQ(header.size, plane.size());
        EXPECT_EQ(names(header.channels), names(plane.channelSet(DS::FilterAll)));
        EXPECT_EQ(header.type, DS::ChannelType(plane.colorChannelType()));
        EXPECT_EQ(profileBytes(header.profile), profileBytes(profile));
        EXPECT_FALSE(profileBytes(profile).isEmpty());
        EXPECT_EQ(dump(header.metadata), dump(metadata));
        // The samples a pixel the file stores, as the format's facts give them.
        FF::ImageInfoStruct facts;
        file.seek(0);
        ASSERT_TRUE(format->GetImageInfo(&file, facts));
        EXPECT_EQ(header.samplesPerPixel, facts.samplesPerPixel);

        // (The native format does not count its layers apart from the document.)
        if (format->GetBaseCaps().testFlag(FF::CapLayers) && files.contains(name)) {
            Doc::snapshots_t document;
            file.seek(0);
            ASSERT_TRUE(format->LoadData(&file, document, nullptr));
            ASSERT_TRUE(FF::CurrentSnapshot(document));
            LayerCounter count;
            FF::CurrentSnapshot(document)->document->Root()->Accept(&count);
            file.seek(0);
            EXPECT_EQ(format->CountLayers(&file), count.layers);
        }
    }
}

namespace {

// A file in memory that counts the reads asked of it and the bytes they take.
class CountingDevice : public QIODevice {
public:
    explicit CountingDevice(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    int reads = 0;
    qint64 taken = 0;

protected:
    qint64 readData(char* data, qint64 max) override
    {
        ++reads;
        const qint64 n = std::max<qint64>(0, std::min<qint64>(max, m_bytes.size() - pos()));
        std::memcpy(data, m_bytes.constData() + pos(), size_t(n));
        taken += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};

}  // namespace

// The header of a PNG whose image data are many IDAT chunks (libpng's, as ImageMagick writes
// them) is read with one read a chunk and none of the chunks' data, through a device that takes
// each read as asked (as the file tool opens files for info).
TEST(ImageHeader, PngChunksAreWalkedWithoutTheirData)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("noise.png");
    QProcess convert;
    convert.start(QStringLiteral("convert"), {"-size", "800x600", "xc:", "+noise", "Random", "-depth", "16", path});
    if (!convert.waitForStarted()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    int chunks = 0;
    for (int at = 8; at + 8 <= bytes.size(); ++chunks) {
        const uint32_t length = (uint32_t(uchar(bytes[at])) << 24) | (uint32_t(uchar(bytes[at + 1])) << 16) |
                                (uint32_t(uchar(bytes[at + 2])) << 8) | uchar(bytes[at + 3]);
        at += 12 + int(length);
    }
    ASSERT_GT(chunks, 60);

    FF::FileFormatManager manager(true, true, true, true, true, nullptr);
    manager.SetSilentMode(true);
    const FF::FileFormatBase* format = nullptr;
    for (const FF::FileFormatBase* f : manager.Formats())
        if (f->GetExtension() == "png") format = f;
    ASSERT_NE(format, nullptr);
    CountingDevice device(bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    FF::ImageHeader header;
    header.metadata = Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData);
    ASSERT_TRUE(format->LoadHeader(&device, header)) << format->LastError().toStdString();
    EXPECT_EQ(header.size, Nemro::Detail::SizeT<int>(800, 600));
    EXPECT_LE(device.reads, chunks + 40) << chunks << " chunks";
    EXPECT_LT(device.taken, qint64(chunks) * 8 + 16384) << bytes.size() << " bytes in the file";
}

// Layered PSD files: the count of layers read from the records is the loaded document's, groups
// not counted, and a file without layer records is one layer.
TEST(ImageHeader, LayerCountsFromTheRecordsMatchTheDocument)
{
    QTemporaryDir dir;
    const QString three = dir.filePath("three.psd"), flat = dir.filePath("flat.psd");
    QProcess convert;
    convert.start(QStringLiteral("convert"),
                  {"-size", "20x10", "xc:rgb(10,20,30)", "(", "-size", "5x4", "xc:rgba(255,0,0,0.5)", "-repage", "+2+3",
                   ")", "(", "-size", "6x3", "xc:rgb(0,255,0)", "-repage", "+9+1", ")", three});
    if (!convert.waitForStarted()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    ASSERT_TRUE(convert.waitForFinished(60000));
    QProcess single;
    single.start(QStringLiteral("convert"), {"-size", "8x8", "xc:gray", "+set", "label", flat});
    ASSERT_TRUE(single.waitForFinished(60000));

    FF::FileFormatManager manager(true, true, true, true, true, nullptr);
    manager.SetSilentMode(true);
    for (const QString& path : {three, flat}) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const FF::FileFormatBase* format = formatOf(manager, file);
        ASSERT_NE(format, nullptr);
        Doc::snapshots_t document;
        ASSERT_TRUE(format->LoadData(&file, document, nullptr));
        LayerCounter count;
        FF::CurrentSnapshot(document)->document->Root()->Accept(&count);
        file.seek(0);
        EXPECT_EQ(format->CountLayers(&file), count.layers);
    }
}
