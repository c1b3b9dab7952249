// The EXIF option of JPEG saving, read back by exiftool: with it off the file still describes the
// image in IFD0 (camera, author, copyright, time, resolution) with its thumbnail, but carries no
// EXIF or GPS sub-IFD, no XMP and no IPTC.
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/FileFormatJpeg.h"
#include "formats/FileSaveOptions.h"
#include "formats/JpegFileStruct.h"
#include "formats/TagsFileStruct.h"

namespace JpegExifOptionLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::SizeT;
using Nemro::Document::MetaData;

namespace {

// Makes an opaque RGB test picture. At the 64 x 48 used here the largest samples are 252, 235 and
// 220, so no ramp wraps around a byte.
DS::PixelPlane gradient(int w, int h)
{
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8, SizeT<int>(w, h));
    QByteArray samples;
    // The QByteArray in the middle of the sum makes it a joining of bytes; three chars alone would
    // be added up as integers.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) samples += char(x * 4) + QByteArray(1, char(y * 5)) + char((x + y) * 2);
    const DS::PixelFormat format(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8);
    DS::setData(plane, plane.bounds(), samples.constData(), unsigned(w * 3), format);
    return plane;
}

Nemro::Document::shared_ptr<MetaData> metadata(bool people)
{
    Nemro::Document::shared_ptr<MetaData> m(new MetaData());
    auto& std = m->rwGetSection("STD");
    std->SetValue("Make", QVariant(QStringLiteral("Acme")));
    std->SetValue("Model", QVariant(QStringLiteral("Box 1")));
    if (people) {
        std->SetValue("Author", QVariant(QStringLiteral("Ann")));
        std->SetValue("Copyright", QVariant(QStringLiteral("(c) Ann")));
        m->rwGetSection("GPS")->SetValue("GPSLatitudeRef", QVariant(QStringLiteral("N")));
        m->rwGetSection("EXIF")->SetValue("ExposureTime", QVariant(0.01));
        m->rwGetSection("XMP")->SetValue(
            "XMLPacket", QVariant(QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                                             "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                                             "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title><rdf:Alt><rdf:li "
                                             "xml:lang='x-default'>Hello</rdf:li></rdf:Alt></dc:title></rdf:Description>"
                                             "</rdf:RDF></x:xmpmeta>")));
        m->rwGetSection("IPTC")->SetValue("Keywords", QVariant(QVariantList{"one", "two"}));
    }
    // The section is fetched again, so nothing depends on the first reference outliving the
    // sections added in between.
    auto& again = m->rwGetSection("STD");
    again->SetValue("XResolution", QVariant(240.0));
    again->SetValue("YResolution", QVariant(240.0));
    again->SetValue("ResolutionUnit", QVariant(2u));
    return m;
}

// The saved file's tags as exiftool names them ("IFD0:Make"), or an empty object.
QJsonObject savedTags(bool exifOption, bool people, const QString& path)
{
    // Saves into memory, writes the bytes to `path` and lets exiftool list them. Any step that
    // fails gives an empty object, which the test catches before it looks at single tags.
    FF::FileFormatJpeg format;
    const DS::PixelPlane plane = gradient(64, 48);
    FF::SaveOptionsPtr options =
        format.CreateNativeSaveOptions(DS::ColorSpaceRGB, DS::TypeUInt8, plane.size(), FF::BaseCaps(), FF::LostFeatures());
    // The cast holds because the options were created by the JPEG format itself.
    auto* o = static_cast<FF::FileSaveOptionsJpeg*>(options.get());
    // The registry marks metadata of the EXIF kind only when a section beyond "STD" or an author
    // or copyright is there.
    o->caps = people ? FF::BaseCaps(FF::CapExif) : FF::BaseCaps();
    o->SetUsedExif(exifOption);
    o->SetUsedProfile(true);
    o->plane = plane;
    o->metadata = metadata(people);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    o->device = &buffer;
    if (!format.Save(options, nullptr)) return QJsonObject();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QJsonObject();
    // Closed first so that exiftool sees all the bytes.
    f.close();
    QProcess p;
    // -G1 gives the exact group, such as IFD0 or ExifIFD, in front of each name, and -n gives raw
    // numbers, so Orientation reads as 1 and not as a phrase.
    p.start(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-n"), path});
    if (!p.waitForStarted(20000) || !p.waitForFinished(60000)) return QJsonObject();
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput());
    // exiftool prints an array with one object per file, and one file was named.
    return doc.isArray() && !doc.array().isEmpty() ? doc.array().first().toObject() : QJsonObject();
}

// The colon keeps the match to whole group names: "XMP" would not match "XMP-dc:Title", which is
// why the test asks for that tag by its full name.
bool anyInGroup(const QJsonObject& tags, const QString& group)
{
    for (auto it = tags.begin(); it != tags.end(); ++it)
        if (it.key().startsWith(group + ':')) return true;
    return false;
}

}  // namespace

TEST(JpegExifOption, IfdZeroDescribesTheImageWhateverTheOption)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        bool option, people;
        bool subIfds;  // EXIF and GPS sub-IFDs, XMP and IPTC
    };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << " people " << c.people);
        // ModifyDate has whole seconds only, so a save at 12:00:05.7 is stamped 12:00:05, earlier
        // than the moment it began. The two seconds on either side allow for that.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        const QJsonObject tags = savedTags(c.option, c.people, dir.filePath(QStringLiteral("a.jpg")));
        const QDateTime after = QDateTime::currentDateTime().addSecs(2);
        ASSERT_FALSE(tags.isEmpty());
        EXPECT_EQ(tags.value("IFD0:Make").toString().toStdString(), "Acme");
        EXPECT_EQ(tags.value("IFD0:Model").toString().toStdString(), "Box 1");
        // A tag that is not in the object reads as an empty string, so "" here stands for an
        // absent Artist.
        EXPECT_EQ(tags.value("IFD0:Artist").toString().toStdString(), c.people ? "Ann" : "");
        EXPECT_EQ(tags.value("IFD0:Copyright").toString().toStdString(), c.people ? "(c) Ann" : "");
        // Orientation, like Software and ModifyDate below, is not in the metadata handed over; the
        // save supplies it.
        EXPECT_EQ(tags.value("IFD0:Orientation").toInt(), 1);
        EXPECT_EQ(tags.value("IFD0:Software").toString().toStdString(), std::string(FF::NemroSoftware));
        EXPECT_DOUBLE_EQ(tags.value("IFD0:XResolution").toDouble(), 240.0);
        EXPECT_EQ(tags.value("IFD0:ResolutionUnit").toInt(), 2);
        const QDateTime stamp =
            QDateTime::fromString(tags.value("IFD0:ModifyDate").toString(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        EXPECT_TRUE(stamp.isValid()) << tags.value("IFD0:ModifyDate").toString().toStdString();
        EXPECT_TRUE(stamp >= before && stamp <= after);
        // Either name shows that IFD1 describes a thumbnail, and it is required in all four cases.
        EXPECT_TRUE(tags.contains("IFD1:ThumbnailImage") || tags.contains("IFD1:ThumbnailLength"));
        EXPECT_EQ(anyInGroup(tags, "ExifIFD"), c.subIfds);
        EXPECT_EQ(anyInGroup(tags, "GPS"), c.subIfds);
        EXPECT_EQ(tags.contains("XMP-dc:Title"), c.subIfds);
        EXPECT_EQ(anyInGroup(tags, "IPTC"), c.subIfds);
    }
}

}  // namespace JpegExifOptionLocal
