/*
 * Sets up new one-layer documents from a pixel plane, makes editors by class name and turns images
 * into framed square previews. Editor factories live in one map for the whole process, so a class
 * must be registered before it can be created. Document defaults and metadata come from the
 * application's settings store, with fixed fallbacks when another kind of application object, or
 * none, is running. The preview functions share a transparent square and a grey one-pixel frame.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QMetaType>
#include <QPainter>
#include <QSettings>
#include <cmath>
#include <map>

#include "document/UserCommands.h"
#include "dataview/ImageWindow.h"
#include <cstring>
#include "document/layers/ArtisticLayer.h"
#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/ShapesLayer.h"
#include "datastorage/foundation/Settings.h"
#include "settings/AppVars.h"
#include "shell/NemroApplication.h"

namespace Nemro::Document {

namespace {

// Built on first use, so a registration that runs during another source file's static
// initialisation still finds a constructed map.
std::map<QByteArray, UserCommands::FilterFactory>& filterFactories()
{
    static std::map<QByteArray, UserCommands::FilterFactory> f;
    return f;
}

// The application's settings store, or none outside the program (tests, tools).
QSettings* appSettings()
{
    auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
    return app ? app->settings() : nullptr;
}

// Gives the fallback when there is no store or no such key. The group has to be closed again,
// because the store is shared and a group left open would prefix later keys.
QVariant setting(const char* group, const char* key, const QVariant& fallback)
{
    QSettings* s = appSettings();
    if (!s) return fallback;
    s->beginGroup(QLatin1String(group));
    QVariant v = s->value(QLatin1String(key), fallback);
    s->endGroup();
    return v;
}

// A one-pixel pen covers one pixel more than the rectangle's size, hence the minus 1: w = 64 at x0
// = 0 draws columns 0 to 63. Empty areas draw nothing.
void frame(QImage& image, int x0, int y0, int w, int h)
{
    if (w <= 0 || h <= 0) return;
    QPainter p(&image);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(Qt::NoBrush);
    p.drawRect(x0, y0, w - 1, h - 1);
}

// The fill is needed because a new QImage starts with uninitialised pixels.
QImage transparentSquare(int side)
{
    QImage square(side, side, QImage::Format_ARGB32);
    square.fill(qRgba(255, 255, 255, 0));
    return square;
}

}  // namespace

// Replaces the contents of the snapshots with a single record holding the new document. A plane
// without data gives null, and by then the earlier records are already gone. The returned pointer
// does not pass ownership; the layer belongs to the shared handle added to the document.
Layer* UserCommands::CreateDocument(snapshots_t& snapshots, eLayerType kind, SharedPtr<DataStorage::PixelPlane>& plane,
                                    const QImage& thumbnail, int resolution)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (resolution < 1) resolution = setting("Units", "ScreenResolution", 72).toInt();
    snapshots.clear();
    shared_ptr<DocumentData> document(new DocumentData);
    snapshots.records.push_back({document, QString()});
    DataStorage::PixelPlane* p = plane.exclusiveData();
    if (!p) return nullptr;
    // A raster plane without alpha gets a fully opaque one, at the full value of its channel type.
    // This comes before the document takes over the plane's channel set.
    if (kind == LayerTypeRaster && !p->hasChannel(DataStorage::Alpha)) {
        const int type = p->colorChannelType();
        DataStorage::DataChannel alpha(p->size(), type);
        const Detail::RectT<int> all(0, 0, p->width(), p->height());
        if (type == DataStorage::TypeUInt16) {
            const uint16_t v = 65535;
            alpha.fillRect(all, &v);
        } else if (type == DataStorage::TypeFloat) {
            const float v = 1.0f;
            alpha.fillRect(all, &v);
        } else {
            const uint8_t v = 255;
            alpha.fillRect(all, &v);
        }
        p->addChannel(DataStorage::Alpha, alpha);
    }
    document->SetChannelSet(p->channelSet(DataStorage::ChannelFilter(3)));
    document->SetChannelType(DataStorage::ChannelType(p->colorChannelType()));
    document->SetProfile(p->profile());
    document->SetSize(p->size());

    const QString name = QCoreApplication::translate("Document", "Layer %1").arg(1);
    Layer* layer = nullptr;
    // Shapes and artistic layers start with a fresh data holder, and the plane only lends the
    // document its size, channels, type and profile. Any other kind becomes a raster layer that
    // holds the plane itself.
    if (kind == LayerTypeShapes) {
        auto* s = new ShapesLayer;
        s->SetDataHolder(ShapesLayer::HolderPtr(new ShapesLayer::sDataHolder));
        layer = s;
    } else if (kind == LayerTypeArtistic) {
        auto* a = new ArtisticLayer;
        a->SetDataHolder(ArtisticLayer::HolderPtr(new ArtisticLayer::sDataHolder));
        layer = a;
    } else {
        auto* r = new RasterLayer;
        r->SetPlane(plane);
        layer = r;
    }
    shared_ptr<Layer> handle(layer);
    layer->SetName(name);
    layer->SetBlendChannels(document->ChannelSet());
    layer->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    document->internalAddLayer(handle, 0, 0, InsertAbove);

    shared_ptr<MetaData> meta(new MetaData);
    shared_ptr<MetaDataSection>& std = meta->rwGetSection("/STD");
    if (std) {
        // Called before the first write, so that the values go into a section not shared with
        // other holders.
        std.ExclusiveData();
        QString author = setting("UserInfo", "Author", QString()).toString();
        if (author.isEmpty()) author = Locations::getRealUserName();
        if (!author.isEmpty()) std->SetValue("Author", author);
        const QString copyright = setting("UserInfo", "Copyright", QString()).toString();
        if (!copyright.isEmpty()) std->SetValue("Copyright", copyright);
        std->SetValue("CreationDate", now);
        std->SetValue("XResolution", resolution);
        std->SetValue("YResolution", resolution);
        std->SetValue("ResolutionUnit", 2);
    }
    document->SetMetaData(meta);
    if (!thumbnail.isNull()) {
        document->UpdateThumbnail(ThumbnailLayer, 0, thumbnail, QString());
        document->UpdateThumbnail(ThumbnailLayer, layer->Id(), thumbnail, QString());
    }
    return layer;
}

// A second registration under the same name replaces the first.
void UserCommands::RegisterFilter(const QString& className, FilterFactory factory)
{
    filterFactories()[className.toLocal8Bit()] = factory;
}

// Gives an empty pointer for an empty or unknown name, a null factory or a filter that reports
// itself incompatible with the workspace. Stored parameters are read only after that check;
// without settings the filter stays as its factory made it.
SmartPtr<WorkSpaceFilter> UserCommands::CreateFilter(WorkSpace* workspace, const QString& className,
                                                     ISettings* settings, bool silent)
{
    const QByteArray name = className.toLocal8Bit();
    if (name.isEmpty()) return SmartPtr<WorkSpaceFilter>();
    const auto it = filterFactories().find(name);
    if (it == filterFactories().end() || !it->second) return SmartPtr<WorkSpaceFilter>();
    SmartPtr<WorkSpaceFilter> filter(it->second());
    if (!filter) return filter;
    filter->SetSilence(silent);
    const QString text = filter->IncompatibilityText(workspace);
    if (!text.isEmpty()) {
        QWidget* parent = workspace ? workspace->ImageWindow() : nullptr;
        ShowCriticalMessage(parent, filter->Name(), text);
        return SmartPtr<WorkSpaceFilter>();
    }
    if (settings) {
        settings->beginGroup(filter->FilterName());
        filter->RestoreParameters(*settings, silent);
        settings->endGroup();
    }
    return filter;
}

// Scales both sides by the same factor, up as well as down: with side 100, 400 x 300 becomes 100 x
// 75 and 50 x 20 becomes 100 x 40. Empty sizes come back unchanged, which also avoids a division
// by zero.
Detail::SizeT<int> UserCommands::FitDocumentSizeToThumbnailSize(const Detail::SizeT<int>& size, int side)
{
    const int larger = std::max(size.width, size.height);
    if (larger == side || larger <= 0) return size;
    const double k = double(side) / double(larger);
    return Detail::SizeT<int>(int(std::round(size.width * k)), int(std::round(size.height * k)));
}

// Never scales: a larger image keeps only its top left part. For 100 x 40 and side 64, w = 64, h =
// 40, x0 = 0 and y0 = 12.
QPixmap UserCommands::PlaceThumbnailToCenter(const QImage& image, int side)
{
    if (image.width() == side && image.height() == side) {
        QImage copy = image.convertToFormat(QImage::Format_ARGB32);
        frame(copy, 0, 0, side, side);
        return QPixmap::fromImage(copy);
    }
    QImage square = transparentSquare(side);
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    const int w = std::min(source.width(), side), h = std::min(source.height(), side);
    const int x0 = (side - w) / 2, y0 = (side - h) / 2;
    // Both images are ARGB32, hence 4 bytes per pixel. Copying row by row keeps the source's alpha
    // unblended.
    for (int y = 0; y < h; ++y)
        std::memcpy(square.scanLine(y0 + y) + size_t(x0) * 4, source.constScanLine(y), size_t(w) * 4);
    frame(square, x0, y0, w, h);
    return QPixmap::fromImage(square);
}

// Shows the image unscaled over a checkerboard, so its transparent parts stay recognisable. A
// larger image gets negative offsets and shows its middle.
QPixmap UserCommands::ConstructThumbnail(const QImage& image, int side)
{
    QImage square = transparentSquare(side);
    if (image.isNull()) return QPixmap::fromImage(square);
    const int x0 = (side - image.width()) / 2, y0 = (side - image.height()) / 2;
    QImage checker(4, 4, QImage::Format_ARGB32);
    // The tile holds four 2 x 2 squares, grey at top left and bottom right, white in the other
    // two.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) checker.setPixel(x, y, ((x < 2) == (y < 2)) ? qRgb(0xC0, 0xC0, 0xC0) : qRgb(255, 255, 255));
    {
        // The inner block ends this painter before the frame opens its own, as an image takes only
        // one active painter at a time.
        QPainter p(&square);
        QBrush brush(checker);
        // Moves the pattern's origin to the image's corner, so the checkerboard starts with a
        // whole grey square at any offset.
        brush.setTransform(QTransform::fromTranslate(x0, y0));
        p.fillRect(QRect(x0, y0, image.width(), image.height()), brush);
        p.drawImage(x0, y0, image);
    }
    frame(square, x0, y0, image.width(), image.height());
    return QPixmap::fromImage(square);
}

}  // namespace Nemro::Document
