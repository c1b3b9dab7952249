// Native text layers from hostile files: the stored rich text and the text's box are bounded
// before the toolkit builds, lays out or renders anything (markup that asked for huge images,
// line heights or deep nesting, or a box scaled past any plane, hung every read); texts our own
// writer writes stay readable. And the text block record of an empty text is a whole zlib stream.
// The text reads no image, style sheet or other resource from outside the file: only what the
// markup holds inline.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>
#include <zlib.h>

#include "support/DenseChannel.h"
#include "cmm/ManagerCMM_Profile.h"
#include "document/layers/PaintStorage.h"
#include "document/layers/TextLayer.h"
#include "formats/native/FileFormatNemro.h"
#include "formats/native/NemroFileStruct.h"
#include "document/layers/TextMarkupBounds.h"

namespace NativeTextBoundsTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;
using Nemro::Detail::PointT;
using Nemro::Detail::SizeT;

// A text layer as the file holds it: its header fields and the two pieces.
struct StoredText {
    QString html;
    SizeT<int> box{0, 0};
    PointT<double> scale{1, 1};
    float angle = 0;
    double points = 12;  // the document's default font
};

// A whole native file of one RGB snapshot (8 x 8, with its merged image) whose only layer is the
// given text, written piece by piece with the format's own record writers, the stored HTML as
// it is (the file's pieces are what a hostile file may hold).
QByteArray nativeFileWithText(const StoredText& t)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FF::NemroFileStruct f(&buffer);
    const QByteArray signature = FF::NemroSignature();
    f.WriteBuffer(reinterpret_cast<const unsigned char*>(signature.constData()), 8);
    f.WriteWord(0);
    FF::NemroFileStruct::Entries root;
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true);
    DS::PixelPlane merged(set, DS::TypeUInt8, SizeT<int>(8, 8));
    const uint8_t grey = 200;
    for (DS::Channel c : set) merged.channelReadWrite(c)->fillRect(merged.bounds(), &grey);
    root.emplace_back(FF::TagImagePlane, int64_t(f.WritePixelPlane(merged)));

    // The snapshot: header, the root group with the text layer, the tables.
    uint64_t snapshot = f.WriteText(QStringLiteral("s"));
    snapshot += f.WriteLong(8) + f.WriteLong(8);
    uint32_t mask = 0;
    for (DS::Channel c : set) mask |= 1u << int(c);
    snapshot += f.WriteLong(mask);
    f.PutChar(uint8_t(int8_t(DS::TypeUInt8)));
    snapshot += 1 + f.WriteLong(0);
    const FF::PNemroLayerStruct group = FF::MakeNemroLayer();
    uint64_t groupBytes = f.WriteLayerHeader(group);
    const FF::PNemroLayerStruct text = FF::MakeNemroLayer();
    text->id = 1;
    text->blockTag = FF::TagTextLayer;
    text->textData = Doc::TextLayer::HolderPtr(new Doc::TextLayer::sDataHolder);
    Doc::TextLayer::sDataHolder* h = text->textData.exclusiveData();
    h->boxSize = t.box;
    h->scale = t.scale;
    h->angle = t.angle;
    h->dpi = PointT<double>(72, 72);
    uint64_t textBytes = f.WriteTextLayerHeader(text);
    FF::NemroFileStruct::Entries pieces;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(t.points);
    pieces.emplace_back(FF::TagTextFont, int64_t(f.WriteFont(font)));
    pieces.emplace_back(FF::TagTextDocument, int64_t(f.WriteTextBlock(t.html)));
    for (const auto& p : pieces) textBytes += uint64_t(p.second);
    textBytes += f.WriteTagsTable(pieces);
    groupBytes += textBytes;
    groupBytes += f.WriteTagsTable({{FF::TagTextLayer, int64_t(textBytes)}});
    snapshot += groupBytes;
    snapshot += f.WriteTagsTable({{FF::TagLayerGroup, int64_t(groupBytes)}});
    root.emplace_back(FF::TagSnapshot, int64_t(snapshot));
    f.WriteTiles(root, nullptr);
    f.WriteTagsTable(root);
    return bytes;
}

struct Read {
    bool ok = false;
    QString error;
    Doc::snapshots_t snapshots;
};

Read readNative(QByteArray bytes)
{
    const FF::FileFormatNemro format;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Read r;
    r.ok = format.LoadData(&buffer, r.snapshots, nullptr);
    r.error = format.LastError();
    return r;
}

const Doc::TextLayer* onlyText(const Read& r)
{
    if (r.snapshots.records.empty()) return nullptr;
    const auto& children = r.snapshots.records[0].document->Root()->GetChildren();
    return children.size() == 1 ? dynamic_cast<const Doc::TextLayer*>(children[0].get()) : nullptr;
}

QString repeated(const QString& s, int n) { return s.repeated(n); }

// Tables `depth` deep, each row of `cells` cells each holding the next table.
QString nestedTables(int depth, int cells)
{
    QString t = QStringLiteral("a");
    for (int d = 0; d < depth; ++d)
        t = QStringLiteral("<table><tr>") + repeated(QStringLiteral("<td>") + t + QStringLiteral("</td>"), cells) +
            QStringLiteral("</tr></table>");
    return t;
}

// The bytes of a PNG file of `width` x `height` RGBA pixels with data for one byte: a reader that
// trusts the header makes a plane of that size before finding that no more data follow.
QByteArray pngHeaderOnly(uint32_t width, uint32_t height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&](const char* type, const QByteArray& data) {
        QByteArray body = QByteArray(type, 4) + data;
        const auto be = [](uint32_t v) {
            const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
            return QByteArray(b, 4);
        };
        png += be(uint32_t(data.size())) + body +
               be(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    };
    QByteArray ihdr;
    for (const uint32_t v : {width, height})
        for (int shift : {24, 16, 8, 0}) ihdr.append(char(v >> shift));
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    chunk("IHDR", ihdr);
    // The first row's bytes only.
    QByteArray row(1, '\0');
    uLongf packed = 64;
    QByteArray idat(int(packed), '\0');
    compress(reinterpret_cast<Bytef*>(idat.data()), &packed, reinterpret_cast<const Bytef*>(row.constData()), uLong(row.size()));
    idat.resize(int(packed));
    chunk("IDAT", idat);
    chunk("IEND", QByteArray());
    return png;
}

QString pngAddress(uint32_t width, uint32_t height)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngHeaderOnly(width, height).toBase64());
}

// Markup a hostile file may hold, as the reproducers had it: each asks the toolkit for more
// than any text layer can show (each of them hung the read for minutes or more).
struct Hostile {
    const char* name;
    QString html;
};

std::vector<Hostile> hostileTexts()
{
    return {
        {"two huge images", QStringLiteral("<img src=\"a\" width=\"5000000\" height=\"5000000\" />"
                                           "<img src=\"b\" width=\"5000000\" height=\"5000000\" />")},
        {"huge images with line breaks",
         repeated(QStringLiteral("<img width=\"1000000\" height=\"1000000\" /><br />"), 9)},
        {"image sized in its style", QStringLiteral("<img style=\"width: 5000000px; height:5000000px\" />")},
        {"line height", QStringLiteral("<p style=\"line-height:1000000%\">a</p><p>b</p>")},
        {"line height in a style sheet",
         QStringLiteral("<html><head><style>p { line-height: 1000000% }</style></head><body><p>a</p></body></html>")},
        {"margin", QStringLiteral("<p style=\"margin-top:90000000px\">a</p>")},
        {"padding of a table", QStringLiteral("<table cellpadding=\"9000000\"><tr><td>a</td></tr></table>")},
        {"font size", QStringLiteral("<span style=\"font-size:1000000pt\">a</span>")},
        {"block indent", QStringLiteral("<p style=\"-qt-block-indent:1000000\">a</p>")},
        {"size by character references", QStringLiteral("<img width=\"&#53;000000\" height=\"&#x35;000000\" />")},
        {"divisions nested deep", repeated(QStringLiteral("<div>"), 200000) + QStringLiteral("a")},
        {"tables nested deep", repeated(QStringLiteral("<table><tr><td>"), 20) + QStringLiteral("a")},
        // Each value within its bound, their sums not.
        {"lines of the largest font", repeated(QStringLiteral("<span style=\"font-size:4000pt\">a<br /></span>"), 3000)},
        {"images of the largest height", repeated(QStringLiteral("<img width=\"200\" height=\"16000\" />"), 1000)},
        {"paragraphs of the largest line height", repeated(QStringLiteral("<p style=\"line-height:16000px\">a</p>"), 2200)},
        {"paragraphs of the largest margin", repeated(QStringLiteral("<p style=\"margin-bottom:16000px\">a</p>"), 2200)},
        {"a style sheet's margin on every paragraph",
         QStringLiteral("<style>p { margin-top: 16000px }</style>") + repeated(QStringLiteral("<p>a</p>"), 2200)},
        {"cell paddings of one table",
         QStringLiteral("<table cellpadding=\"16000\">") + repeated(QStringLiteral("<tr><td>a</td></tr>"), 200) +
             QStringLiteral("</table>")},
        {"line breaks", repeated(QStringLiteral("a<br>"), 3000000)},
        {"style rules times elements",
         QStringLiteral("<style>") + repeated(QStringLiteral("p { color: red }"), 10000) + QStringLiteral("</style>") +
             repeated(QStringLiteral("<p>a</p>"), 10000)},
        {"unclosed inputs", repeated(QStringLiteral("<input>"), 200000)},
        {"unclosed word breaks", repeated(QStringLiteral("<wbr>"), 200000)},
        {"unclosed links", repeated(QStringLiteral("<link>"), 200000)},
        {"unclosed columns", repeated(QStringLiteral("<col>"), 200000)},
        {"cells of tables in tables", nestedTables(6, 4)},
        {"an inline image larger than any side", QStringLiteral("<img src=\"%1\" width=\"10\" height=\"10\" />").arg(pngAddress(20000, 20000))},
        {"inline images past the area of a text",
         repeated(QStringLiteral("<img src=\"%1\" width=\"10\" height=\"10\" />").arg(pngAddress(16000, 16000)), 3)},
    };
}

TEST(NativeTextBounds, HostileMarkupIsRefusedBeforeItIsBuilt)
{
    for (const Hostile& h : hostileTexts()) {
        SCOPED_TRACE(h.name);
        EXPECT_FALSE(Doc::TextMarkupWithinBounds(h.html));
        // Through the whole read: the layer cannot be read, so neither can the layers.
        const Read r = readNative(nativeFileWithText({h.html}));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("Damaged file!"));
        EXPECT_TRUE(r.snapshots.records.empty());
    }
}

// What real texts hold stays within the bounds: our own writer's markup of a text with rich
// formats, margins, indents, a wide line height, a list and a table (nested a few deep, as
// pasted pages have them), and an image at the largest side a text can show.
TEST(NativeTextBounds, TextsOurWriterWritesAreRead)
{
    Doc::TextLayer::sDataHolder holder;
    QTextDocument& d = *holder.document;
    d.setHtml(QStringLiteral("plain <b>bold</b> <span style=\"color:#123456; font-size:72pt\">big</span>"
                             "<p style=\"margin-left:300px; text-indent:40px; line-height:300%; -qt-block-indent:3\">"
                             "indented</p><ul><li>one</li><li>two</li></ul>"
                             "<p style=\"border: 1px solid #ff8800\">framed</p>"));
    QTextCursor c(&d);
    c.movePosition(QTextCursor::End);
    for (int i = 0; i < 4; ++i) {
        QTextTable* table = c.insertTable(1, 2);
        c = table->cellAt(0, 0).firstCursorPosition();
        c.insertText(QStringLiteral("cell %1").arg(i));
    }
    c.movePosition(QTextCursor::End);
    QTextImageFormat image;
    QByteArray png;
    {
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        QImage pixel(1, 1, QImage::Format_ARGB32);
        pixel.fill(Qt::red);
        pixel.save(&out, "PNG");
    }
    image.setName(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
    image.setWidth(16000);
    image.setHeight(20);
    c.insertImage(image);
    const QString html = d.toHtml();
    EXPECT_TRUE(Doc::TextMarkupWithinBounds(html)) << html.toStdString();
    const Read r = readNative(nativeFileWithText({html}));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const Doc::TextLayer* text = onlyText(r);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->DataHolder()->document->toPlainText().contains(QStringLiteral("cell 3")));
}

// Each bound by itself, at its value and past it.
TEST(NativeTextBounds, EachBoundHoldsAtItsValue)
{
    using B = Doc::TextMarkupBounds;
    struct Row {
        QString within, past;
    };
    const auto n = [](double v) { return QString::number(v, 'f', 0); };
    const std::vector<Row> rows = {
        {QStringLiteral("<img width=\"%1\" />").arg(n(B::kMaxLength)), QStringLiteral("<img width=\"%1\" />").arg(n(B::kMaxLength + 1))},
        {QStringLiteral("<p style=\"line-height:%1%\">a</p>").arg(n(B::kMaxLineHeightPercent)),
         QStringLiteral("<p style=\"line-height:%1%\">a</p>").arg(n(B::kMaxLineHeightPercent + 1))},
        {QStringLiteral("<p style=\"font-size:%1pt\">a</p>").arg(n(B::kMaxFontSize)),
         QStringLiteral("<p style=\"font-size:%1pt\">a</p>").arg(n(B::kMaxFontSize + 1))},
        {QStringLiteral("<p style=\"padding:%1px\">a</p>").arg(n(B::kMaxLength)),
         QStringLiteral("<p style=\"padding:%1px\">a</p>").arg(n(B::kMaxLength + 1))},
        {QStringLiteral("<p style=\"-qt-list-indent:%1\">a</p>").arg(n(B::kMaxIndentLevels)),
         QStringLiteral("<p style=\"-qt-list-indent:%1\">a</p>").arg(n(B::kMaxIndentLevels + 1))},
        {QStringLiteral("<p style=\"margin-left:1e4px\">a</p>"), QStringLiteral("<p style=\"margin-left:1e9px\">a</p>")},
        {repeated(QStringLiteral("<div>"), B::kMaxDepth), repeated(QStringLiteral("<div>"), B::kMaxDepth + 1)},
        {repeated(QStringLiteral("<table><tr><td>"), B::kMaxTableDepth),
         repeated(QStringLiteral("<table><tr><td>"), B::kMaxTableDepth + 1)},
        // Closed elements end their nesting; empty ones and implicitly ended paragraphs open none.
        {repeated(QStringLiteral("<div>a</div>"), 10000) + repeated(QStringLiteral("<br>"), 10000) +
             repeated(QStringLiteral("<p>a"), 10000),
         repeated(QStringLiteral("<div><span>"), 10000)},
        // Only what the toolkit's import takes as empty opens nothing.
        {repeated(QStringLiteral("<br><img><hr><meta>"), 100), repeated(QStringLiteral("<input>"), B::kMaxDepth + 1)},
        {repeated(QStringLiteral("<p>a</p>"), 1000), repeated(QStringLiteral("<wbr><col><link>"), B::kMaxDepth / 3 + 1)},
        // The totals.
        {QStringLiteral("<!--%1-->").arg(QString(int(B::kMaxCharacters) - 7, QLatin1Char('x'))),
         QStringLiteral("<!--%1-->").arg(QString(int(B::kMaxCharacters) - 6, QLatin1Char('x')))},
        {repeated(QStringLiteral("<br>"), int(B::kMaxNodes)), repeated(QStringLiteral("<br>"), int(B::kMaxNodes) + 1)},
        {QStringLiteral("<style>p, li, td, th, h1, h2, h3, h4, h5, h6 { white-space: pre-wrap; }</style>") +
             repeated(QStringLiteral("<br>"), int(B::kMaxStyleMatches / 10) - 1),
         QStringLiteral("<style>p, li, td, th, h1, h2, h3, h4, h5, h6, div { white-space: pre-wrap; }</style>") +
             repeated(QStringLiteral("<br>"), int(B::kMaxStyleMatches / 10) - 1)},
        {nestedTables(4, 4) + repeated(QStringLiteral("<table><tr><td>a</td><td>a</td><td>a</td><td>"), 8),
         nestedTables(6, 4)},
        {repeated(QStringLiteral("<p style=\"margin-bottom:16000px\">a</p>"), 240),
         repeated(QStringLiteral("<p style=\"margin-bottom:16000px\">a</p>"), 260)},
        {QStringLiteral("<img src=\"%1\" />").arg(pngAddress(16000, 4096)),
         QStringLiteral("<img src=\"%1\" />").arg(pngAddress(16000, 4096)).repeated(2)},
        // Names, addresses and colours are no sizes.
        {QStringLiteral("<img src=\"p123456789.png\" style=\"font-family:'Font 900000'; color:#999999\" />"),
         QStringLiteral("<img style=\"width:\\35 000000px\" />")},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(Doc::TextMarkupWithinBounds(row.within)) << row.within.left(200).toStdString();
        EXPECT_FALSE(Doc::TextMarkupWithinBounds(row.past)) << row.past.left(200).toStdString();
    }
}

// The laid-out height is counted in the document's own font where the markup gives none: a text
// of 3,000 lines is read at 12 pt and refused at 4,000 pt.
TEST(NativeTextBounds, TheDocumentsFontCountsInTheLaidOutHeight)
{
    const QString lines = repeated(QStringLiteral("a<br />"), 3000);
    const Read small = readNative(nativeFileWithText({lines, {0, 0}, {1, 1}, 0.f, 12}));
    EXPECT_TRUE(small.ok) << small.error.toStdString();
    const Read large = readNative(nativeFileWithText({lines, {0, 0}, {1, 1}, 0.f, 4000}));
    EXPECT_FALSE(large.ok);
    EXPECT_EQ(large.error, QStringLiteral("Damaged file!"));
}

// A text box that the layer's transform maps past the largest plane a text or shapes layer is
// rendered into is refused as too large (a 16,000 px box at scale 100 asked
// for a plane of 1.6 million px a side); a large one within it is read and rendered.
TEST(NativeTextBounds, TextBoxesPastTheRasterBoundAreRefused)
{
    const QString html = QStringLiteral("<p>text</p>");
    for (const double scale : {100.0, 16.0, 9.0}) {
        SCOPED_TRACE(scale);
        const Read r = readNative(nativeFileWithText({html, SizeT<int>(16000, 16000), PointT<double>(scale, scale)}));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("Image too large"));
    }
    const Read r = readNative(nativeFileWithText({html, SizeT<int>(300, 100), PointT<double>(40, 2), 10.0f}));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const Doc::TextLayer* text = onlyText(r);
    ASSERT_TRUE(text);
    EXPECT_GE(text->RasterPlane().width(), 11000);
    EXPECT_LE(int64_t(text->RasterPlane().width()), Doc::kMaxRenderedRasterSide);

    // The renderer itself renders nothing for such a box.
    Doc::TextLayer::sDataHolder holder;
    holder.document->setPlainText(QStringLiteral("text"));
    holder.boxSize = SizeT<int>(16000, 16000);
    holder.scale = PointT<double>(100, 100);
    holder.rasterPlane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8, SizeT<int>(0, 0));
    QAbstractTextDocumentLayout::PaintContext context;
    Nemro::Detail::tRegion<int> changed;
    holder.UpdateRasterPlane(Nemro::Detail::tRegion<int>(), SizeT<int>(0, 0), context, &changed);
    EXPECT_EQ(holder.rasterPlane.width(), 0);
    EXPECT_TRUE(changed.isEmpty());
}

// A box far larger than its text (a 438-byte file held a line of text in the largest box,
// 16000 x 16000) draws only the tiles the text can reach: the rest of the box takes the blank
// value, transparent as before. Turned the same (the tiles' areas are taken through the
// transform).
TEST(NativeTextBounds, TilesTheTextCannotReachAreNotDrawn)
{
    struct Case {
        const char* name;
        PointT<double> scale;
        float angle;
    };
    for (const Case& c : {Case{"plain", {1, 1}, 0.f}, Case{"turned", {1, 1}, 30.f}, Case{"scaled", {1.5, 1.5}, 0.f}}) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = Doc::PrivateText::textTilesDrawn();
        const Read r = readNative(nativeFileWithText({QStringLiteral("<p>text</p>"), SizeT<int>(16000, 16000), c.scale, c.angle}));
        const std::uint64_t drawn = Doc::PrivateText::textTilesDrawn() - before;
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const Doc::TextLayer* text = onlyText(r);
        ASSERT_TRUE(text);
        const DS::PixelPlane& plane = text->RasterPlane();
        ASSERT_GE(plane.width(), 16000);
        // Drawing surfaces of 2048 x 2048 at most: the box takes 64 and more of them, the line of
        // text one row of them (a turned line crosses two or three).
        EXPECT_LE(drawn, 3u * uint64_t((plane.width() + 2047) / 2048) + 1u);
        // The text is drawn, the far corner is transparent.
        const DS::DataChannel* alpha = plane.channelReadOnly(DS::Alpha);
        ASSERT_TRUE(alpha);
        unsigned char value = 1;
        EXPECT_FALSE(alpha->isMonotone(Nemro::Detail::RectT<int>(0, 0, plane.width(), plane.height()), &value));
        EXPECT_TRUE(alpha->isMonotone(Nemro::Detail::RectT<int>(plane.width() - 4096, plane.height() - 4096, plane.width(), plane.height()), &value));
        EXPECT_EQ(value, 0);
    }
}

// The text block record of an empty text holds a zlib stream of no bytes, as the record's
// layout asks, so that a reader inflating it ends inside the record; both that and the older
// form without a stream read as an empty text.
TEST(NativeTextBounds, EmptyTextBlockHoldsAWholeZlibStream)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        FF::NemroFileStruct f(&buffer);
        const uint64_t n = f.WriteTextBlock(QString());
        EXPECT_EQ(n, uint64_t(bytes.size()));
    }
    ASSERT_GT(bytes.size(), 4);
    EXPECT_EQ(std::memcmp(bytes.constData(), "\0\0\0\0", 4), 0);
    // zlib itself inflates the rest to nothing and ends exactly at the record's end.
    z_stream z{};
    ASSERT_EQ(inflateInit(&z), Z_OK);
    unsigned char out[16];
    z.next_in = reinterpret_cast<Bytef*>(bytes.data() + 4);
    z.avail_in = uInt(bytes.size() - 4);
    z.next_out = out;
    z.avail_out = sizeof out;
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(z.total_out, 0u);
    EXPECT_EQ(z.avail_in, 0u);
    inflateEnd(&z);

    for (const QByteArray& record : {bytes, QByteArray(4, '\0')}) {
        QByteArray copy = record;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        FF::NemroFileStruct file(&buffer);
        FF::BlockFileStruct block(&file, 0, uint64_t(copy.size()));
        EXPECT_TRUE(block.ReadTextBlock().isEmpty());
    }
}

// ---- resources named by the stored text --------------------------------------------------------

// The colour of the test's own image files, found nowhere else in a rendered text.
const QColor kFileColour(17, 201, 83);

QByteArray solidPng(const QColor& colour)
{
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    image.save(&out, "PNG");
    return png;
}

// The rendered layer's channels, to compare two renderings whole.
struct Rendered {
    std::vector<std::vector<unsigned char>> channels;
    int width = 0, height = 0;
    // Opaque pixels of the files' colour.
    int64_t fileColoured = 0;
    bool operator==(const Rendered& o) const { return channels == o.channels && width == o.width && height == o.height; }
};

Rendered rendered(const DS::PixelPlane& plane)
{
    Rendered r;
    r.width = plane.width();
    r.height = plane.height();
    if (r.width <= 0 || r.height <= 0) return r;
    using Nemro::TestSupport::DenseChannel;
    const DenseChannel red = DenseChannel::fromChannel(*plane.channelReadOnly(DS::Red));
    const DenseChannel green = DenseChannel::fromChannel(*plane.channelReadOnly(DS::Green));
    const DenseChannel blue = DenseChannel::fromChannel(*plane.channelReadOnly(DS::Blue));
    const DenseChannel alpha = DenseChannel::fromChannel(*plane.channelReadOnly(DS::Alpha));
    for (const DenseChannel* c : {&red, &green, &blue, &alpha}) {
        std::vector<unsigned char> v;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) v.push_back(c->value<uint8_t>(x, y));
        r.channels.push_back(std::move(v));
    }
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (alpha.value<uint8_t>(x, y) > 200 && std::abs(red.value<uint8_t>(x, y) - kFileColour.red()) <= 6 &&
                std::abs(green.value<uint8_t>(x, y) - kFileColour.green()) <= 6 &&
                std::abs(blue.value<uint8_t>(x, y) - kFileColour.blue()) <= 6)
                ++r.fileColoured;
    return r;
}

// The holder rendered again from scratch (a copy of the read one: the editor's first change
// to a text layer works on such a copy).
Rendered renderedCopy(const Doc::TextLayer::sDataHolder& read)
{
    Doc::TextLayer::sDataHolder copy(read);
    copy.rasterPlane = DS::PixelPlane(read.rasterPlane.channelSet(DS::FilterAll), read.rasterPlane.channelType(DS::ChannelNone),
                                      SizeT<int>(0, 0));
    QAbstractTextDocumentLayout::PaintContext context;
    copy.UpdateRasterPlane(Nemro::Detail::tRegion<int>(), SizeT<int>(0, 0), context, nullptr);
    return rendered(copy.rasterPlane);
}

// True when a resource the document gives is none, or an image without a visible pixel.
bool nothingShown(const QVariant& resource)
{
    if (!resource.isValid()) return true;
    QImage image;
    if (resource.userType() == QMetaType::QPixmap) image = resource.value<QPixmap>().toImage();
    else if (resource.userType() == QMetaType::QImage) image = resource.value<QImage>();
    else return resource.toByteArray().isEmpty();
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

// Runs with the process's working folder set to `folder` (relative names resolve there).
struct InFolder {
    explicit InFolder(const QString& folder) : previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(previous); }
    QString previous;
};

// A stored text whose markup names an image file of the user's disk (by a file address, by an
// absolute path or by a name relative to the working folder), one of the program's own compiled
// resources, a style sheet file or a background image file renders exactly as one naming
// nothing that exists: nothing is read from outside the file, on reading or on rendering, by
// the read layer or by a copy of it.
TEST(NativeTextResources, ResourcesOutsideTheFileAreNotRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("x.png"));
    {
        QFile f(png);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(solidPng(kFileColour));
    }
    {
        QFile f(dir.filePath(QStringLiteral("s.css")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("span { background-color: ") + kFileColour.name().toLatin1() + "; }");
    }
    const QString compiled = QStringLiteral(":/png/Warning.png");
    ASSERT_TRUE(QFile::exists(compiled)) << "the formats library's compiled resource is linked in";
    const QString fileUrl = QUrl::fromLocalFile(png).toString();
    const QString cssUrl = QUrl::fromLocalFile(dir.filePath(QStringLiteral("s.css"))).toString();
    const InFolder here(dir.path());

    const auto image = [](const QString& src) {
        return QStringLiteral("<p>a<img src=\"%1\" width=\"16\" height=\"16\" />b</p>").arg(src);
    };
    struct Case {
        const char* name;
        QString html;       // names an outside resource
        QString reference;  // the same markup naming nothing that exists
        QString resource;   // the name the document would read, "" when it is not an image
    };
    const QString nowhere = QStringLiteral("nowhere-%1.png").arg(QCoreApplication::applicationPid());
    const std::vector<Case> cases = {
        {"file address", image(fileUrl), image(nowhere), fileUrl},
        {"absolute path", image(png), image(nowhere), png},
        {"relative name", image(QStringLiteral("x.png")), image(nowhere), QStringLiteral("x.png")},
        {"compiled resource", image(compiled), image(nowhere), compiled},
        {"compiled resource address", image(QStringLiteral("qrc") + compiled), image(nowhere), QStringLiteral("qrc") + compiled},
        {"style sheet file",
         QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\" /></head>"
                        "<body><p><span>&#9608;&#9608;&#9608;&#9608;</span></p></body></html>").arg(cssUrl),
         QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\" /></head>"
                        "<body><p><span>&#9608;&#9608;&#9608;&#9608;</span></p></body></html>").arg(nowhere),
         QString()},
        {"background of a table",
         QStringLiteral("<table background=\"%1\"><tr><td width=\"40\" height=\"40\">a</td></tr></table>").arg(fileUrl),
         QStringLiteral("<table background=\"%1\"><tr><td width=\"40\" height=\"40\">a</td></tr></table>").arg(nowhere),
         QString()},
        {"background image in a style",
         QStringLiteral("<p style=\"background-image:url('%1')\">aaaa</p>").arg(fileUrl),
         QStringLiteral("<p style=\"background-image:url('%1')\">aaaa</p>").arg(nowhere), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readNative(nativeFileWithText({c.html}));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const Read ref = readNative(nativeFileWithText({c.reference}));
        ASSERT_TRUE(ref.ok) << ref.error.toStdString();
        const Doc::TextLayer* text = onlyText(r);
        const Doc::TextLayer* refText = onlyText(ref);
        ASSERT_TRUE(text && refText);
        const Rendered got = rendered(text->RasterPlane()), want = rendered(refText->RasterPlane());
        ASSERT_GT(want.width, 0);
        EXPECT_EQ(got.fileColoured, 0);
        EXPECT_TRUE(got == want) << "the text renders unlike one naming nothing";
        const Rendered copied = renderedCopy(*text->DataHolder());
        EXPECT_EQ(copied.fileColoured, 0);
        EXPECT_TRUE(copied == want) << "a copy of the text renders unlike one naming nothing";
        if (!c.resource.isEmpty()) {
            EXPECT_TRUE(nothingShown(text->DataHolder()->document->resource(QTextDocument::ImageResource, QUrl(c.resource))));
        }
    }
}

// An image the stored text holds inline, as a data address, is shown, by the read layer and by
// a copy of it.
TEST(NativeTextResources, InlineImagesRender)
{
    const QString src = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(solidPng(kFileColour).toBase64());
    const Read r = readNative(
        nativeFileWithText({QStringLiteral("<p>a<img src=\"%1\" width=\"16\" height=\"16\" />b</p>").arg(src)}));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const Doc::TextLayer* text = onlyText(r);
    ASSERT_TRUE(text);
    // The 16 x 16 pixel image is laid out at the layer's 72 dpi against the screen's 96: about
    // 12 x 12 pixels of its colour.
    EXPECT_GE(rendered(text->RasterPlane()).fileColoured, 100);
    EXPECT_GE(renderedCopy(*text->DataHolder()).fileColoured, 100);
}

// An inline image is decoded only when its header gives sides within the markup's bound and an
// area within what is left of the text's budget; else it is the missing image. The markup's own
// size of it changes nothing (it is decoded at its own size).
TEST(NativeTextResources, InlineImagesAreSizedByTheirHeaderBeforeDecoding)
{
    const auto address = [](int w, int h) {
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        QImage image(w, h, QImage::Format_Grayscale8);
        image.fill(90);
        image.save(&out, "PNG");
        return QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
    };
    const auto sizeOf = [](const QVariant& v) {
        return v.userType() == QMetaType::QPixmap ? v.value<QPixmap>().size() : v.value<QImage>().size();
    };
    Doc::TextLayer::sDataHolder holder;
    holder.document->setHtml(QStringLiteral("<img width=\"10\" height=\"10\" src=\"%1\" />").arg(address(16001, 1).toString()));
    EXPECT_EQ(sizeOf(holder.document->resource(QTextDocument::ImageResource, address(16001, 1))), QSize(16, 16));
    EXPECT_EQ(sizeOf(holder.document->resource(QTextDocument::ImageResource, address(16000, 1))), QSize(16000, 1));
    // The budget is taken image by image.
    int64_t left = 250;
    EXPECT_EQ(sizeOf(Doc::cTextLayerDocument::InlineImage(address(10, 20), left)), QSize(10, 20));
    EXPECT_EQ(left, 50);
    EXPECT_EQ(sizeOf(Doc::cTextLayerDocument::InlineImage(address(10, 6), left)), QSize(16, 16));
    EXPECT_EQ(left, 50);
    EXPECT_EQ(sizeOf(Doc::cTextLayerDocument::InlineImage(address(10, 5), left)), QSize(10, 5));
    EXPECT_EQ(left, 0);
    // A header the reader cannot read decodes nothing.
    EXPECT_EQ(sizeOf(Doc::cTextLayerDocument::InlineImage(QUrl(QStringLiteral("data:image/png;base64,AAAA")), left)), QSize(16, 16));
}

// With NATIVE_FUZZ_SEEDS=<folder> the hostile texts and boxes, and a text naming resources
// outside the file, are written there as seeds of the native fuzz target.
TEST(NativeTextBounds, SeedsWrittenWhenAsked)
{
    const QString folder = qEnvironmentVariable("NATIVE_FUZZ_SEEDS");
    if (folder.isEmpty()) GTEST_SKIP() << "NATIVE_FUZZ_SEEDS is not set";
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
    };
    write(QStringLiteral("text-huge-images.nemro"), nativeFileWithText({hostileTexts()[1].html}));
    write(QStringLiteral("text-line-height.nemro"), nativeFileWithText({hostileTexts()[4].html}));
    write(QStringLiteral("text-tables-nested.nemro"), nativeFileWithText({hostileTexts()[11].html}));
    // The texts within each bound whose sums are not (after the first twelve).
    const std::vector<Hostile> hostile = hostileTexts();
    for (size_t k = 12; k < hostile.size(); ++k) {
        const Hostile& h = hostile[k];
        QString name = QString::fromLatin1(h.name);
        name.replace(QLatin1Char(' '), QLatin1Char('-'));
        name.remove(QLatin1Char('\''));
        // The largest of them is left out: the fuzzer's seeds are kept small.
        if (h.html.size() < 4000000) write(QStringLiteral("text-sum-%1.nemro").arg(name), nativeFileWithText({h.html}));
    }
    write(QStringLiteral("text-outside-resources.nemro"),
          nativeFileWithText({QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"file:///etc/style.css\" /></head>"
                                             "<body background=\"x.png\"><p>a<img src=\"file:///usr/share/pixmaps/x.png\" />"
                                             "<img src=\"x.png\" /><img src=\":/png/Warning.png\" /></p></body></html>")}));
    write(QStringLiteral("text-box-scaled.nemro"),
          nativeFileWithText({QStringLiteral("<p>text</p>"), SizeT<int>(16000, 16000), PointT<double>(100, 100)}));
}

}  // namespace NativeTextBoundsTestLocal
