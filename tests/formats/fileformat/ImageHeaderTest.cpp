// A file's header read apart from its pixels: for every kind of file ImageMagick writes of the
// formats that read headers apart, LoadHeader gives what LoadPlane gives (the reference: the
// plane's size, channels and sample type, the profile and the metadata tree), and the layer
// count read from the records is the one the loaded document has.
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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
        "cmyk8.psd",  "rgba8.psd",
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

    FF::FileFormatManager manager(true, true, true, true, true, nullptr);
    manager.SetSilentMode(true);
    for (const QString& name : files) {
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

        if (format->GetBaseCaps().testFlag(FF::CapLayers)) {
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
