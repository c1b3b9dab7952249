// Folder and zip styles of the user's "Styles" folder, and the style manager's list.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

#include <zip.h>
#include <zlib.h>

#include "support/MessageCatcher.h"
#include "StyleTestSupport.h"
#include "style/LoadableStyle.h"
#include "style/NemroOldStyle.h"
#include "style/Palette.h"
#include "style/StyleManager.h"

using namespace Nemro::Style;

namespace {

// Writes small styles into a temporary "Styles" folder, as plain folders or zip archives, and
// checks how they are listed, opened, refused and applied. The fixture points the ResourcePath
// setting at that folder, which is where LoadableStyle and ZipStyle look. StyleManager is tested
// on top of them, with its fallback to the main style. Odd colours such as 11;22;33 prove that a
// value came from the test's palette. The tests at the end, apart from the encrypted archive, need
// no folder and cover the built-in styles.
const QByteArray kPalette =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE palette>\n<palette version=\"1.0\">"
    "<color name=\"Window\" active=\"11;22;33\" inactive=\"11;22;33\" disabled=\"11;22;33\"/>"
    "</palette>\n";
const QByteArray kExtended =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE palette>\n<palette version=\"1.0\">"
    "<color name=\"SliderFrame\" active=\"1;2;3\"/></palette>\n";

// One file for writeZip. Stored entries are kept uncompressed. A claimedSize of 0 or more writes
// the data raw under that false size, while -1 means an ordinary entry.
struct Entry {
    QByteArray name;
    QByteArray data;
    bool stored = false;
    qint64 claimedSize = -1;  // raw entry claiming another uncompressed size
};

void writeZip(const QString& path, const QList<Entry>& entries)
{
    zipFile zf = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(zf, nullptr);
    for (const Entry& e : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2015;
        // Months count from 0 here, so this is January. ZipEntryEngine expects 2015-01-15 10:20:30
        // back.
        info.tmz_date.tm_mon = 0;
        info.tmz_date.tm_mday = 15;
        info.tmz_date.tm_hour = 10;
        info.tmz_date.tm_min = 20;
        info.tmz_date.tm_sec = 30;
        if (e.claimedSize >= 0) {
            // The final 1 selects raw mode: the bytes go in as they are, and the size and checksum
            // are taken from the closing call instead of being worked out.
            ASSERT_EQ(zipOpenNewFileInZip2(zf, e.name.constData(), &info, nullptr, 0, nullptr, 0,
                                           nullptr, 0, 0, 1),
                      ZIP_OK);
            zipWriteInFileInZip(zf, e.data.constData(), unsigned(e.data.size()));
            zipCloseFileInZipRaw(zf, uLong(e.claimedSize), 0);
            continue;
        }
        // Method 0 stores the bytes unchanged, which lets a test find and alter them inside the
        // archive.
        ASSERT_EQ(zipOpenNewFileInZip(zf, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      e.stored ? 0 : Z_DEFLATED, e.stored ? 0 : Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        zipWriteInFileInZip(zf, e.data.constData(), unsigned(e.data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

class UserStyles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("Styles"));
        styles = dir.path() + QStringLiteral("/Styles/");
        // Stored with a final slash on purpose; ResourcePath() has to remove it.
        Nemro::StyleTest::testApp()->settings().setValue(QStringLiteral("ResourcePath"),
                                                         dir.path() + QLatin1Char('/'));
    }
    void TearDown() override
    {
        // Puts a built-in style in place of whatever the test applied, before the temporary folder
        // disappears with the fixture.
        StyleManager::applyStyle(new NemroStyle, 1.0);
        Nemro::StyleTest::testApp()->settings().remove(QStringLiteral("ResourcePath"));
    }
    QTemporaryDir dir;
    QString styles;
};

}  // namespace

TEST_F(UserStyles, ResourcePathDropsTheFinalSeparator)
{
    EXPECT_EQ(LoadableStyle::ResourcePath(), dir.path());
}

TEST_F(UserStyles, FolderStylesAreListedAndCreated)
{
    QDir(styles).mkpath(QStringLiteral("Grey/skin"));
    // A plain file in the folder, which must be neither listed nor created as a style.
    QFile plain(styles + QStringLiteral("Plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QFile palette(styles + QStringLiteral("Grey/Standard.palette"));
    ASSERT_TRUE(palette.open(QIODevice::WriteOnly));
    palette.write(kPalette);
    palette.close();
    EXPECT_EQ(LoadableStyle::styleNames(), QStringList{QStringLiteral("Grey")});
    // The built-in names come first and the user's styles after them.
    EXPECT_EQ(StyleManager::styleNames(),
              (QStringList{QStringLiteral("NemroStyle"), QStringLiteral("DarkStyle"), QStringLiteral("Grey")}));
    std::unique_ptr<NemroStyle> grey(LoadableStyle::create(QStringLiteral("Grey")));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->prefix(), styles + QStringLiteral("Grey/"));
    EXPECT_EQ(grey->standardPalette().color(QPalette::Window), QColor(11, 22, 33));
    EXPECT_EQ(LoadableStyle::create(QStringLiteral("Plain")), nullptr);
    // Style names must match in case, although a folder "Grey" exists.
    EXPECT_EQ(LoadableStyle::create(QStringLiteral("grey")), nullptr);
    try {
        LoadableStyle missing(QStringLiteral("Nope"));
        // Reached only if the constructor does not throw. create() answers the same kind of
        // failure with null instead.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Style entry not present!");
    }
}

TEST_F(UserStyles, ZipStyleReadsItsArchive)
{
    writeZip(styles + QStringLiteral("Grey.zip"),
             {{"Standard.palette", kPalette}, {"Extended.palette", kExtended},
              {"skin/a.png", pngBytes(4, 6)}});
    // The ending is recognised in capitals too, and an archive with nothing but Standard.palette
    // is enough for a style.
    writeZip(styles + QStringLiteral("Blue.ZIP"), {{"Standard.palette", kPalette}});
    QStringList names = ZipStyle::styleNames();
    // Sorted so that the test does not depend on the order in which the folder is read.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Blue"), QStringLiteral("Grey")}));
    EXPECT_EQ(ZipStyle::create(QStringLiteral("grey")), nullptr);
    std::unique_ptr<NemroStyle> blue(ZipStyle::create(QStringLiteral("Blue")));
    EXPECT_TRUE(blue);

    QStyle* style = StyleManager::createStyle(QStringLiteral("Grey"));
    ASSERT_TRUE(dynamic_cast<ZipStyle*>(style));
    StyleManager::applyStyle(style, 1.0);
    // applyStyle has made the style the application's own, so it is fetched from there and the
    // test does not delete it.
    auto* zip = qobject_cast<NemroStyle*>(QApplication::style());
    // A style from an archive has no folder on disk; "$/" marks names that are looked up in the
    // zip.
    EXPECT_EQ(zip->prefix(), QStringLiteral("$/"));
    EXPECT_EQ(zip->objectName(), QStringLiteral("Grey"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(11, 22, 33));
    // This colour comes from Extended.palette. Red is the fallback and would show that the file
    // was not read.
    EXPECT_EQ(Skin::getColor(Skin::SliderFrame, Qt::red), QColor(1, 2, 3));
    QPixmap pixmap;
    EXPECT_TRUE(zip->getPixmap("skin/a.png", pixmap));
    // The image was made 4 by 6, so a swap of width and height would be noticed.
    EXPECT_EQ(pixmap.size(), QSize(4, 6));
    EXPECT_TRUE(zip->getPixmap("SKIN/A.PNG", pixmap));  // entry names compare without case
    EXPECT_FALSE(zip->getPixmap("skin/missing.png", pixmap));
    // A name not starting with "$" is not answered from the archive.
    QByteArray data;
    EXPECT_FALSE(readStyleFile(QStringLiteral("skin/a.png"), data));
    EXPECT_TRUE(readStyleFile(QStringLiteral("$/skin/a.png"), data));
}

TEST_F(UserStyles, ZipEntryEngine)
{
    const QByteArray first = "0123456789abcdef";
    // Longer than one small read and filled with a repeating alphabet, so reading from a wrong
    // offset gives other letters.
    QByteArray second(100000, 'x');
    for (int i = 0; i < second.size(); ++i)
        second[i] = char('a' + i % 26);
    writeZip(styles + QStringLiteral("Grey.zip"),
             {{"Standard.palette", kPalette}, {"skin/a.png", first}, {"skin/long.bin", second}});
    ZipEngineHandler handler(styles + QStringLiteral("Grey.zip"));
    // Without the leading "$/" the handler does not answer, even though the entry exists.
    EXPECT_EQ(handler.create(QStringLiteral("skin/a.png")), nullptr);
    EXPECT_EQ(handler.create(QStringLiteral("$/skin/none.png")), nullptr);
    std::unique_ptr<ZipEngine> a = handler.create(QStringLiteral("$/skin/a.png"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->fileName(ZipEngine::BaseName), QStringLiteral("a.png"));
    // The path of an entry in a folder has no final slash, but that of a top-level entry, checked
    // below, is "$/" with it.
    EXPECT_EQ(a->fileName(ZipEngine::PathName), QStringLiteral("$/skin"));
    EXPECT_EQ(a->fileName(ZipEngine::DefaultName), QStringLiteral("$/skin/a.png"));
    EXPECT_EQ(a->size(), first.size());
    EXPECT_EQ(a->fileTime().date(), QDate(2015, 1, 15));
    EXPECT_EQ(a->fileTime().time(), QTime(10, 20, 30));
    std::unique_ptr<ZipEngine> p = handler.create(QStringLiteral("$/Standard.palette"));
    EXPECT_EQ(p->fileName(ZipEngine::BaseName), QStringLiteral("Standard.palette"));
    EXPECT_EQ(p->fileName(ZipEngine::PathName), QStringLiteral("$/"));

    // Entries can only be read, so a mode that includes writing is refused.
    EXPECT_FALSE(a->open(QIODevice::ReadWrite));
    EXPECT_EQ(a->errorString(), QStringLiteral("File not open!"));

    // Two open entries keep their own read positions.
    std::unique_ptr<ZipEngine> b = handler.create(QStringLiteral("$/skin/long.bin"));
    ASSERT_TRUE(a->open(QIODevice::ReadOnly));
    ASSERT_TRUE(b->open(QIODevice::ReadOnly));
    EXPECT_EQ(a->read(4), QByteArray("0123"));
    EXPECT_EQ(b->read(5), QByteArray("abcde"));
    // The read from b in between must not move a, which goes on at offset 4.
    EXPECT_EQ(a->read(4), QByteArray("4567"));
    EXPECT_EQ(b->pos(), 5);
    EXPECT_EQ(b->readAll(), second.mid(5));
    // Reaching the end of an entry is not an error.
    EXPECT_EQ(a->readAll(), first.mid(8));
    EXPECT_TRUE(a->atEnd());
    char c;
    // At the end a read gives 0 bytes, not the -1 that stands for an error.
    EXPECT_EQ(a->read(&c, 1), 0);
    EXPECT_TRUE(a->errorString().isEmpty() || a->errorString() == QStringLiteral("Unknown error"));
    // Going back works even after the end was reached: offset 2 gives "23" again.
    EXPECT_TRUE(a->seek(2));
    EXPECT_EQ(a->read(2), QByteArray("23"));
    // The engine can be pointed at another entry; existence and size then follow the new name,
    // again without regard to case.
    a->setFileName(QStringLiteral("$/SKIN/LONG.BIN"));
    EXPECT_TRUE(a->exists());
    EXPECT_EQ(a->size(), second.size());
}

TEST_F(UserStyles, ArchiveWithoutPaletteIsRefused)
{
    // A valid archive, refused only because it has no Standard.palette.
    writeZip(styles + QStringLiteral("Bad.zip"), {{"skin/a.png", "x"}});
    try {
        ZipEngineHandler handler(styles + QStringLiteral("Bad.zip"));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Not open zip file!");
    }
    QFile notZip(styles + QStringLiteral("Text.zip"));
    ASSERT_TRUE(notZip.open(QIODevice::WriteOnly));
    notZip.write("this is not an archive");
    notZip.close();
    // The handler throws for a bad archive, while create() turns that into a null result.
    EXPECT_EQ(ZipStyle::create(QStringLiteral("Text")), nullptr);
    // The manager falls back to the main style.
    std::unique_ptr<QStyle> fallback(StyleManager::createStyle(QStringLiteral("Text")));
    EXPECT_EQ(fallback->objectName(), QStringLiteral("NemroStyle"));
}

TEST_F(UserStyles, CorruptEntryIsRefusedWithAMessage)
{
    QByteArray payload = "BEGIN-" + QByteArray(200, 'q') + "-END";
    // Stored without compression, so that "BEGIN-" can be found in the raw file.
    writeZip(styles + QStringLiteral("Broken.zip"),
             {{"Standard.palette", kPalette}, {"skin/a.png", payload, true}});
    QFile file(styles + QStringLiteral("Broken.zip"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const int at = bytes.indexOf("BEGIN-");
    ASSERT_GE(at, 0);
    // "BEGIN-" takes 6 bytes, so offset 10 hits the fifth q. The length stays the same, and only
    // the checksum can reveal the change.
    bytes[at + 10] = 'Z';  // the stored data no longer matches its checksum
    file.seek(0);
    file.write(bytes);
    file.close();
    Nemro::TestSupport::MessageCatcher catcher;
    // The palette itself is intact. The style is refused because the other entries are checked as
    // well when the archive is opened.
    EXPECT_EQ(ZipStyle::create(QStringLiteral("Broken")), nullptr);
    const QStringList messages = catcher.criticals();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.first().contains(QStringLiteral("skin/a.png"))) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("checksum"))) << messages.first().toStdString();
}

TEST_F(UserStyles, OversizedEntryIsRefusedWithAMessage)
{
    writeZip(styles + QStringLiteral("Huge.zip"),
             {{"Standard.palette", kPalette},
              {"skin/a.png", QByteArray(16, 'z'), false, ZipEngineHandler::maximumEntrySize + 1}});
    Nemro::TestSupport::MessageCatcher catcher;
    EXPECT_EQ(ZipStyle::create(QStringLiteral("Huge")), nullptr);
    ASSERT_FALSE(catcher.criticals().isEmpty());
    EXPECT_TRUE(catcher.criticals().first().contains(QStringLiteral("larger than the limit")));
}

TEST(StyleManagerNames, CreateStyleByName)
{
    // This style can be made by name although styleNames() leaves it out, as the last check here
    // shows.
    std::unique_ptr<QStyle> old(StyleManager::createStyle(QStringLiteral("NemroOldStyle")));
    EXPECT_TRUE(dynamic_cast<NemroOldStyle*>(old.get()));
    std::unique_ptr<QStyle> dark(StyleManager::createStyle(QStringLiteral("DarkStyle")));
    EXPECT_TRUE(qobject_cast<DarkStyle*>(dark.get()));
    for (const QString& name : {QString(), QStringLiteral("nemrostyle")}) {
        std::unique_ptr<QStyle> s(StyleManager::createStyle(name));
        // Compares the exact class name, because a cast to NemroStyle would also accept a
        // subclass.
        EXPECT_STREQ(s->metaObject()->className(), "Nemro::Style::NemroStyle");
    }
    EXPECT_FALSE(StyleManager::styleNames().contains(QStringLiteral("NemroOldStyle")));
}

TEST(StyleManagerNames, RealName)
{
    // The expected path below contains the name of the current style, so a known one is applied
    // first.
    StyleManager::applyStyle(new NemroStyle, 1.0);
    // Names starting with "$", ":" or "/", names with a drive letter and the empty name come back
    // unchanged. Only a relative name is placed in the style's folder.
    for (const QString& name : {QStringLiteral("$/skin/a.png"), QStringLiteral(":/x.png"),
                                QStringLiteral("/tmp/a.png"), QStringLiteral("C:x"), QString()})
        EXPECT_EQ(StyleManager::realName(name), name);
    EXPECT_EQ(StyleManager::realName(QStringLiteral("skin/minislider_handler.png")),
              QStringLiteral(":/Styles/NemroStyle/skin/minislider_handler.png"));
}

TEST(OldStyle, SliderMetricsFromImages)
{
    NemroOldStyle style;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderThickness), 8);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderControlThickness), 8);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderLength), 3);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderTickmarkOffset), 0);
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 100, 20);
    slider.orientation = Qt::Horizontal;
    // The handle is 3 long, so 100 - 3 = 97 pixels are left for it to move in.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider), 97);
    slider.tickPosition = QSlider::TicksBothSides;
    const int offset = style.pixelMetric(QStyle::PM_SliderTickmarkOffset, &slider);
    // The height is the thickness of 8 plus the tick offset on both sides; the 5 passed in has no
    // effect.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Slider, &slider, QSize(100, 5)).height(), 8 + 2 * offset);
    EXPECT_EQ(style.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), int(Qt::LeftButton));
    EXPECT_EQ(style.objectName(), QStringLiteral("NemroOldStyle"));
}

TEST(OldStyle, VerticalSliderDrawsNoGrooveOrHandle)
{
    NemroOldStyle style;
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 20, 100);
    slider.orientation = Qt::Vertical;
    slider.maximum = 10;
    slider.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    QImage image = Nemro::StyleTest::canvas(20, 100);
    {
        // The inner block ends the painter before the image is compared.
        QPainter p(&image);
        style.drawComplexControl(QStyle::CC_Slider, &slider, &p);
    }
    // Equal to an untouched canvas, so nothing at all was drawn for the vertical slider.
    EXPECT_EQ(image, Nemro::StyleTest::canvas(20, 100));
    slider.orientation = Qt::Horizontal;
    slider.rect = QRect(0, 0, 100, 8);
    image = Nemro::StyleTest::canvas(100, 8);
    {
        QPainter p(&image);
        style.drawComplexControl(QStyle::CC_Slider, &slider, &p);
    }
    EXPECT_EQ(Nemro::StyleTest::pixel(image, 50, 4), QColor(190, 190, 190));  // the grey groove
    // At value 0 the 3 pixel wide handle covers x 0 to 2, so 0 is its dark edge and 1 its light
    // middle.
    EXPECT_EQ(Nemro::StyleTest::pixel(image, 0, 4), QColor(60, 60, 60));      // the handle at 0
    EXPECT_EQ(Nemro::StyleTest::pixel(image, 1, 4), QColor(230, 230, 230));
}

TEST_F(UserStyles, EncryptedPaletteNeedsItsPassword)
{
    const QString path = styles + QStringLiteral("Locked.zip");
    zipFile zf = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info{};
    // For an encrypted entry minizip wants the checksum of the plain data before any of it is
    // written, as it becomes part of the encryption header.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(kPalette.constData()), uInt(kPalette.size()));
    ASSERT_EQ(zipOpenNewFileInZip3(zf, "Standard.palette", &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                   Z_DEFAULT_STRATEGY, "secret", crc),
              ZIP_OK);
    zipWriteInFileInZip(zf, kPalette.constData(), unsigned(kPalette.size()));
    zipCloseFileInZip(zf);
    zipClose(zf, nullptr);
    try {
        // The handler is given only the path, so it has no password to open the palette with.
        ZipEngineHandler handler(path);
        FAIL() << "opened without its password";
    } catch (const std::runtime_error& e) {
        // The encryption header is random: depending on it, the entry check stops either at the
        // password test or at the damaged data behind it. Both refuse the archive.
        const std::string what = e.what();
        EXPECT_TRUE(what == "Wrong password!" || what == "Not open zip file!") << what;
    }
}
