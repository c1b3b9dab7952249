#include "document/layers/TextLayer.h"

#include <cmath>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QThread>
#include <QUrl>

#include "cmm/ColorTransfer.h"
#include "cmm/ProcessingCMM.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/PaintStorage.h"
#include "document/layers/RasterLayerSupport.h"
#include "document/layers/Shapes.h"
#include "document/layers/TextMarkupBounds.h"

namespace Nemro::Document {

using namespace Nemro::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using Detail::tRegion;

namespace {

constexpr double kTextTol = double(1e-6f);

using RasterSupport::roundHalfAway;
using RasterSupport::roundedRect;
using RasterSupport::roundUp64;

// A laid-out side truncated toward zero and limited to the largest text side.
int laidOutSide(double v)
{
    if (!(v > 0)) return 0;
    if (v >= TextLayer::sDataHolder::kMaxSide) return TextLayer::sDataHolder::kMaxSide;
    return int(v);
}

void clearTextAlpha(PixelPlane& plane, const tRegion<int>& region)
{
    if (plane.width() <= 0 || plane.height() <= 0 || region.isEmpty()) return;
    if (DataChannel* a = plane.channelReadWrite(Alpha))
        for (const RectT<int>& r : region) a->fillRect(r, nullptr);
}

// The largest factor by which the linear part of `m` stretches a length (its largest singular
// value).
double textLargestStretch(const tAffineTransform<double>& m)
{
    const double f = m.m11 * m.m11 + m.m12 * m.m12 + m.m21 * m.m21 + m.m22 * m.m22;
    const double det = m.m11 * m.m22 - m.m12 * m.m21;
    return std::sqrt(0.5 * (f + std::sqrt(std::max(0.0, f * f - 4 * det * det))));
}

// Runs `f` with the document's undo and redo turned off, restoring the setting after.
template <typename F>
void withoutUndo(QTextDocument* doc, F f)
{
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    f();
    doc->setUndoRedoEnabled(undo);
}

}  // namespace

// ---- the layer's document --------------------------------------------------------------------

bool cTextLayerDocument::IsInlineResource(const QUrl& name)
{
    return name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0;
}

QVariant cTextLayerDocument::EmptyImage()
{
    // The toolkit's missing-image picture is 16 x 16; images are pixmaps on the application's
    // thread and images elsewhere, as the toolkit's own loading makes them.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (QCoreApplication::instance() && QCoreApplication::instance()->thread() == QThread::currentThread())
        return QPixmap::fromImage(image);
    return image;
}

QVariant cTextLayerDocument::InlineImage(const QUrl& name, int64_t& areaLeft)
{
    // The header is read first: an image past the markup's largest side or past what is left of
    // the text's budget is not decoded (it shows as a missing one).
    const QByteArray bytes = DecodeDataUrl(name);
    const QSize size = EncodedImageSize(bytes);
    if (!size.isValid() || size.isEmpty() || size.width() > TextMarkupBounds::kMaxLength ||
        size.height() > TextMarkupBounds::kMaxLength)
        return EmptyImage();
    const int64_t area = int64_t(size.width()) * size.height();
    if (area > areaLeft) return EmptyImage();
    areaLeft -= area;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.size() != size) return EmptyImage();
    if (QCoreApplication::instance() && QCoreApplication::instance()->thread() == QThread::currentThread())
        return QPixmap::fromImage(image);
    return image;
}

QVariant cTextLayerDocument::loadResource(int type, const QUrl& name)
{
    if (type != ImageResource) {
        // Style sheets are taken only from the markup itself, where their rules are counted.
        if (type == StyleSheetResource) return QVariant();
        return IsInlineResource(name) ? QTextDocument::loadResource(type, name) : QVariant();
    }
    const QVariant r = IsInlineResource(name) ? InlineImage(name, imageAreaLeft) : EmptyImage();
    // Kept, so that the image is decoded (and charged) once.
    addResource(type, name, r);
    return r;
}

cTextLayerDocument* cTextLayerDocument::Clone(const QTextDocument& source)
{
    auto* doc = new cTextLayerDocument;
    if (source.isEmpty()) {
        // An empty document keeps the formats of its only block.
        const QTextCursor at(const_cast<QTextDocument*>(&source));
        const QTextBlockFormat block = at.blockFormat();
        if (block.isValid() && !block.isEmpty()) QTextCursor(doc).setBlockFormat(block);
        const QTextCharFormat blockChar = at.blockCharFormat();
        if (blockChar.isValid() && !blockChar.isEmpty()) QTextCursor(doc).setBlockCharFormat(blockChar);
    } else {
        QTextCursor(doc).insertFragment(QTextDocumentFragment(&source));
    }
    doc->rootFrame()->setFrameFormat(source.rootFrame()->frameFormat());
    doc->setMetaInformation(DocumentTitle, source.metaInformation(DocumentTitle));
    doc->setMetaInformation(DocumentUrl, source.metaInformation(DocumentUrl));
    doc->setPageSize(source.pageSize());
    doc->setIndentWidth(source.indentWidth());
    doc->setDefaultTextOption(source.defaultTextOption());
    doc->setDefaultFont(source.defaultFont());
    doc->setDefaultStyleSheet(source.defaultStyleSheet());
    return doc;
}

// ---- holder -----------------------------------------------------------------------------------

TextLayer::sDataHolder::sDataHolder() : paintDevice(1, 1, QImage::Format_Mono), document(new cTextLayerDocument)
{
    document->documentLayout()->setPaintDevice(&paintDevice);
}

TextLayer::sDataHolder::sDataHolder(const sDataHolder& o)
    : RefCounted<MultiThreadedLocks>(), antialias(o.antialias), boxSize(o.boxSize), angle(o.angle), scale(o.scale),
      shear(o.shear), dpi(o.dpi), paintDevice(o.paintDevice), document(cTextLayerDocument::Clone(*o.document)), rasterPlane(o.rasterPlane)
{
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(o.document->defaultFont());
    document->setTextWidth(o.document->textWidth());
    document->setIndentWidth(o.document->indentWidth());
    document->setDocumentMargin(o.document->documentMargin());
    document->setUseDesignMetrics(o.document->useDesignMetrics());
    document->documentLayout()->setPaintDevice(&paintDevice);
    // Applying the default text option again lays the clone out on its own device.
    if (!document->isEmpty()) document->setDefaultTextOption(o.document->defaultTextOption());
    document->setUndoRedoEnabled(o.document->isUndoRedoEnabled());
}

TextLayer::sDataHolder::~sDataHolder()
{
    delete document;
}

void TextLayer::sDataHolder::SetDPI(const PointT<double>& d)
{
    if (d == dpi) return;
    dpi = d;
    // The image's own storage may be shared with a copy: give this holder its own device.
    paintDevice = paintDevice.copy();
    paintDevice.setDotsPerMeterX(roundHalfAway(d.x * 100 / 2.54));
    paintDevice.setDotsPerMeterY(roundHalfAway(d.y * 100 / 2.54));
    if (!document->isEmpty())
        withoutUndo(document, [&] {
            document->documentLayout()->setPaintDevice(&paintDevice);
            document->setDefaultTextOption(document->defaultTextOption());
        });
    else
        document->documentLayout()->setPaintDevice(&paintDevice);
}

void TextLayer::sDataHolder::UpdateAntialias()
{
    const QFont::StyleStrategy strategy =
        antialias ? QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferQuality)
                  : QFont::StyleStrategy(QFont::PreferDefault | QFont::PreferQuality);
    QFont font = document->defaultFont();
    if (font.styleStrategy() != strategy) {
        font.setStyleStrategy(strategy);
        document->setDefaultFont(font);
    }
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setProperty(QTextFormat::FontStyleStrategy, int(strategy));
    cursor.mergeCharFormat(format);
    cursor.mergeBlockCharFormat(format);
    cursor.endEditBlock();
}

SizeT<int> TextLayer::sDataHolder::BoundsSize() const
{
    if (boxSize.width > 0 && boxSize.height > 0) return boxSize;
    const QSizeF s = document->size();
    return SizeT<int>(laidOutSide(s.width()), laidOutSide(s.height()));
}

SizeT<int> TextLayer::sDataHolder::ContentSize() const
{
    const QSizeF s = document->size();
    SizeT<int> c(laidOutSide(s.width()), laidOutSide(s.height()));
    if (boxSize.width > 0 && boxSize.height > 0 && c.width > 0 && c.height > 0) {
        c.width = std::min(c.width, boxSize.width);
        c.height = std::min(c.height, boxSize.height);
    }
    return c;
}

bool TextLayer::sDataHolder::IsPlain() const
{
    return std::fabs(double(angle)) <= kTextTol && std::fabs(scale.x - 1) <= kTextTol &&
           std::fabs(scale.y - 1) <= kTextTol && std::fabs(shear.x) <= kTextTol && std::fabs(shear.y) <= kTextTol;
}

sDocXForm TextLayer::sDataHolder::GetXForm(const PointT<int>& offset) const
{
    sDocXForm xf;
    xf.angle = angle;
    xf.scale = scale;
    xf.shear = shear;
    xf.ContentsResize(offset, BoundsSize());
    return xf;
}

RectT<int> TextLayer::sDataHolder::TextRect() const
{
    const SizeT<int> B = BoundsSize();
    if (B.width < 1 || B.height < 1) return RectT<int>();
    if (IsPlain()) return RectT<int>(0, 0, B.width, B.height);
    const sDocXForm X = GetXForm(PointT<int>(0, 0));
    if (!X.IsInvertible()) return RectT<int>();
    return roundedRect(X.ContentsToImage(RectT<double>(0, 0, B.width, B.height)));
}

void TextLayer::sDataHolder::UpdateRasterPlane(const tRegion<int>& region, const SizeT<int>&,
                                               QAbstractTextDocumentLayout::PaintContext& context, tRegion<int>* changed)
{
    PixelPlane& plane = rasterPlane;
    const RectT<int> planeRect = plane.bounds();

    // 1. Nothing to show.
    const SizeT<int> B = BoundsSize();
    if (B.width < 1 || B.height < 1) {
        if (!planeRect.isEmpty()) {
            clearTextAlpha(plane, tRegion<int>(planeRect));
            if (changed) *changed = planeRect;
        }
        return;
    }

    // 2. The text rectangle in plane coordinates.
    const sDocXForm X = GetXForm(PointT<int>(0, 0));
    if (!X.IsInvertible()) return;
    const bool plain = IsPlain();
    const RectT<int> T = plain ? RectT<int>(0, 0, B.width, B.height)
                               : roundedRect(X.ContentsToImage(RectT<double>(0, 0, B.width, B.height)));
    // A transform (from a file) that maps the box beyond any plane this layer can hold renders
    // nothing rather than asking for a plane of that size.
    if (int64_t(T.width()) > kMaxRenderedRasterSide || int64_t(T.height()) > kMaxRenderedRasterSide) return;

    // 3-4. The plane area to clear and the area to render.
    tRegion<int> L(planeRect);
    RectT<int> A = T;
    int M = 0;
    if (!region.isEmpty()) {
        const RectT<int> box = region.BoundsBox();
        A = plain ? box : roundedRect(X.ContentsToImage(RectT<double>(box.left, box.top, box.right, box.bottom)));
        if (!A.isEmpty()) A = A & T;
        if (antialias && A.top > 0) {
            const QTextBlock first = document->firstBlock();
            if (first.isValid() && first.layout() && first.layout()->lineCount() > 0)
                M = int(first.layout()->lineAt(0).height());
        }
    }
    // 5.
    if (A.isEmpty()) return;
    // 6.
    L.Exclude(T);

    // 7. Plane size.
    SizeT<int> W = T.size();
    if (!planeRect.isEmpty()) {
        const bool fixedBox = boxSize.width > 0 && boxSize.height > 0;
        if (!fixedBox) {
            if (W.width < plane.width() && W.height < plane.height() &&
                double(plane.width()) * plane.height() / (double(W.width) * W.height) < 1.6)
                W = plane.size();
        } else {
            SizeT<int> K = boxSize;
            if (!plain) K = roundedRect(X.ContentsToImage(RectT<double>(0, 0, boxSize.width, boxSize.height))).size();
            K.width = std::min(K.width, plane.width());
            K.height = std::min(K.height, plane.height());
            W.width = std::max(W.width, K.width);
            W.height = std::max(W.height, K.height);
        }
    }
    W = SizeT<int>(roundUp64(W.width), roundUp64(W.height));
    if (W != plane.size()) {
        PixelPlane fresh(plane.pixelFormat(FilterAll), W, plane.profile());
        if (!planeRect.isEmpty()) {
            tRegion<int> keep(planeRect);
            keep.Exclude(A);
            for (const RectT<int>& r : L) keep.Exclude(r);
            if (!keep.isEmpty()) DataStorage::copy(fresh, plane, plane.channelSet(FilterAll), keep, PointT<int>(0, 0));
        }
        plane.swap(fresh);
    }

    // 8. Colour conversion of the painted pixels.
    const SmartPtr<CMM::cProcessing> convert =
        CMM::GetProcessingCMM(PixelFormat::qrgbaFormat(), ProfilePtr(), plane.pixelFormat(FilterColor | FilterAuxiliary),
                         plane.profile(), CMM::icRenderingIntent(-1), CMM::icRenderingIntent(-1), QFlags<CMM::eXForm_Flags>(-1));

    // 9. Drawing surface and tiles. A turned or scaled text draws each tile with E extra columns
    // left of it and E extra rows above it as well: the toolkit places a transformed glyph whose
    // origin lies left of or above the surface a pixel off, which left a seam where a tile's left
    // or top edge cut through a glyph (between tiles of one render, and between a band drawn
    // again after a keystroke and the rest). E is two first-line heights as they come out on the
    // plane (the line height stretched by the transform's largest stretch), so that every glyph
    // reaching into the tile starts on the surface. The margins are drawn into but never reach
    // the plane.
    int E = 0;
    if (!plain) {
        const QTextBlock first = document->firstBlock();
        if (first.isValid() && first.layout() && first.layout()->lineCount() > 0)
            E = 2 * std::max(1, int(std::min(2048.0, std::ceil(first.layout()->lineAt(0).height() *
                                                               textLargestStretch(X.forward)))));
        M = std::max(M, E);
    }
    QImage& S = GetTextPaintStorage(SizeT<int>(A.width() + E, A.height() + M), false);
    S.setDotsPerMeterX(paintDevice.dotsPerMeterX());
    S.setDotsPerMeterY(paintDevice.dotsPerMeterY());
    M = std::min(M, plain ? S.height() - 1 : S.height() / 2);
    E = std::min(E, S.width() / 2);
    const int tileW = std::min(S.width() - E, A.width());
    const int tileH = std::min(S.height() - M, A.height());
    const int cols = (A.width() + tileW - 1) / tileW, rows = (A.height() + tileH - 1) / tileH;

    // 10-11.
    const bool mapped = cols > 1 || rows > 1 || !plain;
    const bool fixedBox = boxSize.width > 0 && boxSize.height > 0;
    const QSizeF laidOut = document->size();
    const bool clipped = mapped && fixedBox && (int(laidOut.width()) > boxSize.width || int(laidOut.height()) > boxSize.height);
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        context.palette.setBrush(QPalette::ColorGroup(g), QPalette::Text, QBrush(Qt::black));

    // 12. The area the text can paint, in content coordinates: the laid-out document and, around
    // it, two of its tallest lines (as E above, no glyph reaches farther from its line). A tile
    // whose area lies wholly outside draws nothing but the blank surface, so it takes the values
    // the first such tile converted to (a box far larger than its text, as a file may give, would
    // otherwise draw and convert every tile of the box).
    double tallest = 1;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        if (const QTextLayout* layout = b.layout())
            for (int i = 0; i < layout->lineCount(); ++i) tallest = std::max(tallest, layout->lineAt(i).height());
    const double reach = 2 * std::min(tallest, 1e6) + 2;
    const RectT<double> reached(-reach, -reach, std::max(laidOut.width(), document->idealWidth()) + reach,
                                laidOut.height() + reach);
    const ChannelSet planeChannels = plane.channelSet(FilterAll);
    std::vector<std::vector<unsigned char>> blankValues;  // per channel of planeChannels, once known

    tRegion<int> painted;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const RectT<int> tile =
                RectT<int>(A.left + col * tileW, A.top + row * tileH, A.left + (col + 1) * tileW, A.top + (row + 1) * tileH) & A;
            if (tile.isEmpty()) continue;
            const RectT<double> area = plain ? RectT<double>(tile.left, tile.top, tile.right, tile.bottom)
                                             : RasterSupport::mappedCornersBox(tile, X.inverse);
            const bool blank = area.right <= reached.left || area.left >= reached.right || area.bottom <= reached.top ||
                               area.top >= reached.bottom;
            if (blank && !blankValues.empty()) {
                int k = 0;
                for (Channel c : planeChannels) plane.channelReadWrite(c)->fillRect(tile, blankValues[size_t(k++)].data());
                painted.Include(tile);
                continue;
            }
            QPainter painter(&S);
            painter.setCompositionMode(QPainter::CompositionMode_Plus);
            painter.setRenderHint(QPainter::TextAntialiasing, antialias);
            if (mapped) {
                double x0 = tile.left, y0 = tile.top, x1 = tile.right, y1 = tile.bottom;
                if (!plain) {
                    const RectT<double> pre = RasterSupport::mappedCornersBox(tile, X.inverse);
                    x0 = pre.left;
                    y0 = pre.top;
                    x1 = pre.right;
                    y1 = pre.bottom;
                }
                if (x0 < x1 && y0 < y1) {
                    x0 = std::max(x0, 0.0);
                    y0 = std::max(y0, 0.0);
                    x1 = std::min(x1, double(B.width));
                    y1 = std::min(y1, double(B.height));
                }
                if (!(x0 < x1 && y0 < y1)) {
                    L.Include(tile);
                    continue;
                }
                context.clip = QRectF(std::floor(x0), std::floor(y0), std::ceil(x1) - std::floor(x0), std::ceil(y1) - std::floor(y0));
                const tAffineTransform<double> m =
                    X.forward * tAffineTransform<double>::translation(E - tile.left, M - tile.top);
                // Only the tile is drawn: the margins hold the glyphs' origins, not their pixels.
                if (!plain) painter.setClipRect(QRect(E, M, tile.width(), tile.height()));
                painter.setTransform(QTransform(m.m11, m.m12, m.m21, m.m22, m.m31, m.m32));
                // A turned or scaled box is clipped to the box itself, the same outline on every
                // tile: the clip is not antialiased, and the outline of each tile's own clip
                // rectangle (its corners rounded where they fall) put pixels whose centres lie
                // next to the box's edge inside on one tile and outside on the next.
                if (clipped) {
                    if (plain) painter.setClipRect(context.clip, Qt::ReplaceClip);
                    else painter.setClipRect(QRectF(0, 0, B.width, B.height), Qt::IntersectClip);
                }
            } else if (tile.left != 0 || tile.top != 0 || M != 0) {
                painter.translate(-tile.left, M - tile.top);
            }
            PrivateText::clear4(S.bits(), E, M, tile.width(), tile.height(), int(S.bytesPerLine()));
            document->documentLayout()->draw(&painter, context);
            painter.end();
            const uchar* firstRow = S.constScanLine(M) + 4 * E;
            if (convert) CMM::setData(plane, tile, firstRow, unsigned(S.bytesPerLine()), convert.get());
            else DataStorage::setData(plane, tile, firstRow, unsigned(S.bytesPerLine()), PixelFormat::qrgbaFormat());
            ++PrivateText::textTilesDrawn();
            painted.Include(tile);
            if (blank && blankValues.empty()) {
                std::vector<std::vector<unsigned char>> values;
                bool flat = true;
                for (Channel c : planeChannels) {
                    const DataChannel* channel = plane.channelReadOnly(c);
                    std::vector<unsigned char> v(size_t(channel->elementSize()));
                    flat = flat && channel->isMonotone(tile, v.data());
                    values.push_back(std::move(v));
                }
                if (flat) blankValues = std::move(values);
            }
        }
    }

    // 13-14.
    if (changed) {
        *changed = painted;
        *changed |= L;
    }
    tRegion<int> rest = L ^ painted;
    clearTextAlpha(plane, rest);
}

// ---- layer ----------------------------------------------------------------------------------------

TextLayer::TextLayer()
{
    setObjectName(QStringLiteral("TextLayer"));
}

TextLayer::TextLayer(const TextLayer& other) : Layer(other), m_holder(other.m_holder) {}

TextLayer::~TextLayer() = default;

void TextLayer::SetDataHolder(const HolderPtr& holder)
{
    RasterSupport::assignHolder(*this, m_holder, holder);
}

TextLayer::HolderPtr& TextLayer::rwDataHolder()
{
    return RasterSupport::writableHolder(*this, m_holder);
}

const PixelPlane& TextLayer::RasterPlane() const
{
    return m_holder ? m_holder->rasterPlane : Layer::RasterPlane();
}

void TextLayer::DoOpacityBounds(const RectT<int>* changed) const
{
    const HolderPtr holder = m_holder;  // keeps the plane alive while it is scanned
    RasterSupport::opacityBoundsOfPlane(*this, holder ? &holder->rasterPlane : nullptr, changed);
}

void TextLayer::Accept(LayerVisitor* visitor) const
{
    if (visitor) visitor->VisitTextLayer(this);
}

sDocXForm TextLayer::GetXForm(BufferMgr&, bool withOffset) const
{
    if (!m_holder) return sDocXForm();
    return m_holder->GetXForm(withOffset ? Offset() : PointT<int>(0, 0));
}

void TextLayer::Transform(const Layer* source, const sDocXForm& xf, const SizeT<int>& doc, BufferMgr& buffers,
                          XFormStrategies, ProgressData*)
{
    if (xf.IsEmpty() || !xf.IsInvertible() || !m_holder || !source) return;
    const sDocXForm xs = source->GetXForm(buffers, true);
    const tAffineTransform<double> C =
        xs.forward * tAffineTransform<double>::translation(-xf.contents.left, -xf.contents.top) * xf.forward;
    const double w = xs.contents.width(), h = xs.contents.height();
    double minX = 0, minY = 0;
    bool first = true;
    for (const PointT<double> p : {PointT<double>(0, 0), PointT<double>(w, 0), PointT<double>(0, h), PointT<double>(w, h)}) {
        const PointT<double> q = C.map(p);
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
        if (first || q.x < minX) minX = q.x;
        if (first || q.y < minY) minY = q.y;
        first = false;
    }
    if (std::fabs(minX) > double(1 << 30) || std::fabs(minY) > double(1 << 30)) return;
    const auto* src = dynamic_cast<const TextLayer*>(source);
    const HolderPtr sourceHolder = src ? src->m_holder : m_holder;
    SetDirtyOpacityBounds();
    sDataHolder* holder = m_holder.exclusiveData();
    if (std::fabs(xf.scale.x - 1) <= kTextTol && std::fabs(xf.scale.y - 1) <= kTextTol &&
        std::fabs(xf.shear.x) <= kTextTol && std::fabs(xf.shear.y) <= kTextTol) {
        holder->angle = sourceHolder->angle + xf.angle;
        holder->scale = {xf.scale.x * sourceHolder->scale.x, xf.scale.y * sourceHolder->scale.y};
        holder->shear = {xf.shear.x + sourceHolder->shear.x, xf.shear.y + sourceHolder->shear.y};
    } else {
        tUnmatrix3x3<double> u;
        u.Do(C);
        holder->angle = float(u.rotation * 57.29577951308232);
        holder->scale = {u.scaleX, u.scaleY};
        holder->shear = {u.shearXY, u.shearYX};
    }
    SetOffset(PointT<int>(int(std::floor(minX)), int(std::floor(minY))));
    QAbstractTextDocumentLayout::PaintContext context;
    holder->UpdateRasterPlane(tRegion<int>(), doc, context, nullptr);
}

void TextLayer::InitValidation(const DocumentFrame* document) const
{
    if (refCount() > 1 || !document) return;
    BaseInitValidation(document);
    if (!m_holder) return;
    const PixelPlane& plane = m_holder->rasterPlane;
    if (plane.channelCount() > 0 && plane.channelType(ChannelNone) == document->SampleType() &&
        plane.channelSet(FilterColor | FilterAuxiliary) == document->ChannelSet() && plane.profile() == document->Profile())
        return;
    PixelPlane converted(document->ChannelSet(), document->SampleType(), plane.size(), document->Profile());
    if (plane.width() > 0 && plane.height() > 0) {
        PixelPlane source(plane);
        if (!source.profile() && plane.channelSet(FilterColor).incompleteColorSpace() ==
                                     document->ChannelSet().incompleteColorSpace())
            source.setProfile(document->Profile());
        CMM::copy(converted, source, plane.bounds(), PointT<int>(0, 0));
    }
    SetDirtyOpacityBounds();
    TextLayer* self = static_cast<TextLayer*>(mutableThis());
    self->m_holder.exclusiveData()->rasterPlane = converted;
}

}  // namespace Nemro::Document
