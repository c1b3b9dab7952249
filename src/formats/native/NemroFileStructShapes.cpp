// The native file's gradients, shapes and shapes layers.
#include "formats/native/NemroFileStruct.h"

#include <algorithm>

#include "cmm/Profile.h"
#include "document/layers/LayerEffects.h"
#include "document/layers/LayerEffectsRelief.h"
#include "document/layers/ShapesLayer.h"
#include "formats/base/FileFormatError.h"
#include "formats/native/NemroFileStructLocal.h"

namespace Nemro::Document::FileFormat {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

using namespace NemroFileStructLocal;

// ---- shapes layers -----------------------------------------------------------------------------

uint64_t NemroFileStruct::WriteGradientData(const DS::GradientData& g)
{
    // The gradient has no tags inside its piece, so ReadGradientData must take the fields in this
    // same order.
    uint64_t total = WriteLong(uint32_t(g.smoothness));
    total += WriteLong(uint32_t(g.points.size()));
    for (const DS::GradientPoint& p : g.points) {
        total += WriteFloat(p.position);
        PutChar(p.colorEnabled ? 1 : 0);
        PutChar(p.opacityEnabled ? 1 : 0);
        total += 2;
        total += WriteLong(uint32_t(p.opacity));
        total += WriteColor(p.color);
    }
    return total;
}

DS::GradientData BlockFileStruct::ReadGradientData()
{
    DS::GradientData g;
    g.smoothness = int32_t(ReadLong());
    const uint32_t n = ReadLong();
    // Fewer than two stops are not taken: the result keeps the stops a new GradientData has, with
    // the smoothness from the file.
    if (n < 2) return g;
    // Each stop takes at least 16 bytes.
    if (uint64_t(n) * 16 > uint64_t(Size() - Position())) fail("Read beyond of file!");
    // Stops that a new GradientData brings along must go, or the file's stops would be added
    // behind them.
    g.points.clear();
    for (uint32_t i = 0; i < n; ++i) {
        DS::GradientPoint p;
        p.position = ReadFloat();
        p.colorEnabled = GetChar() != 0;
        p.opacityEnabled = GetChar() != 0;
        // A percentage: values outside 0..100 would wrap the drawn alpha.
        p.opacity = std::clamp(int32_t(ReadLong()), 0, 100);
        p.color = ReadColor();
        g.points.push_back(p);
    }
    return g;
}

// A fixed record of 43 bytes: two longs (8), three single bytes and four doubles (32).
// ReadGradientOverlay relies on this order.
uint64_t NemroFileStruct::WriteGradientOverlay(const DS::GradientOverlayPolar& o)
{
    uint64_t total = WriteLong(uint32_t(o.opacity));
    total += WriteLong(uint32_t(o.extra));
    PutChar(o.reverse ? 1 : 0);
    PutChar(o.dither ? 1 : 0);
    // Shapes outside 0 to 4 become 0 here and again in the reader, so code that uses the value
    // after a load can count on that range.
    PutChar(uint8_t(o.shape >= 0 && o.shape <= 4 ? o.shape : 0));
    total += 3;
    total += WriteDouble(o.offsetX);
    total += WriteDouble(o.offsetY);
    total += WriteDouble(o.angle);
    total += WriteDouble(o.scale);
    return total;
}

DS::GradientOverlayPolar BlockFileStruct::ReadGradientOverlay()
{
    DS::GradientOverlayPolar o;
    o.opacity = int32_t(ReadLong());
    o.extra = int32_t(ReadLong());
    o.reverse = GetChar() != 0;
    o.dither = GetChar() != 0;
    const unsigned shape = GetChar();
    o.shape = shape <= 4 ? int32_t(shape) : 0;
    o.offsetX = ReadDouble();
    o.offsetY = ReadDouble();
    o.angle = ReadDouble();
    o.scale = ReadDouble();
    return o;
}

// The pointer must not be null; WriteLayer tests it before the call. The transform comes first,
// then the path count and the paths with their points.
uint64_t NemroFileStruct::WriteShapes(const SharedPtr<Shapes>& shapes)
{
    const Shapes& s = *shapes.constData();
    uint64_t total = WriteFloat(s.angle);
    total += WriteDouble(s.scale.x);
    total += WriteDouble(s.scale.y);
    total += WriteDouble(s.shear.x);
    total += WriteDouble(s.shear.y);
    total += WriteLong(uint32_t(s.Paths().size()));
    for (const Shapes::PathPtr& path : s.Paths()) {
        // A null path is written as an empty one of 6 bytes (mode 0, not convex, no points), so
        // that the path count above stays true.
        const Shape_Elements* p = path.constData();
        const int mode = p ? int(p->CreateMode()) : 0;
        PutChar(uint8_t(mode >= 0 && mode <= 2 ? mode : 0));
        PutChar(p && p->IsConvex() ? 1 : 0);
        total += 2;
        const size_t n = p ? p->Elements().size() : 0;
        total += WriteLong(uint32_t(n));
        for (size_t i = 0; i < n; ++i) {
            const Shape_Elements::Element& e = p->Elements()[i];
            total += WriteDouble(e.x);
            total += WriteDouble(e.y);
            PutChar(uint8_t(e.kind >= 0 && e.kind <= 3 ? e.kind : 0));
            total += 1;
        }
    }
    return total;
}

// Makes the Shapes object if there is none. Paths are added behind those already present, so a
// caller that wants just the file's paths must pass a null or empty object.
void BlockFileStruct::ReadShapes(SharedPtr<Shapes>& shapes)
{
    if (!shapes) shapes = SharedPtr<Shapes>(new Shapes);
    Shapes* s = shapes.exclusiveData();
    s->angle = ReadFloat();
    s->scale.x = ReadDouble();
    s->scale.y = ReadDouble();
    s->shear.x = ReadDouble();
    s->shear.y = ReadDouble();
    const uint32_t n = ReadLong();
    // Each path takes at least 6 bytes, each point 17: counts past the piece are refused
    // before anything is allocated.
    if (uint64_t(n) * 6 > uint64_t(Size() - Position())) fail("Read beyond of file!");
    for (uint32_t i = 0; i < n; ++i) {
        Shapes::PathPtr path(new Shape_Elements);
        Shape_Elements* p = path.exclusiveData();
        const unsigned mode = GetChar();
        const bool convex = GetChar() != 0;
        const uint32_t count = ReadLong();
        // This test is repeated for each path because the bytes left shrink as paths are read.
        // With 170 bytes left, at most 10 points pass, which bounds the reserve below.
        if (uint64_t(count) * 17 > uint64_t(Size() - Position())) fail("Read beyond of file!");
        std::vector<Shape_Elements::Element>& elements = p->rwElements();
        elements.reserve(count);
        for (uint32_t k = 0; k < count; ++k) {
            Shape_Elements::Element e;
            e.x = ReadDouble();
            e.y = ReadDouble();
            const unsigned kind = GetChar();
            e.kind = kind <= 3 ? int32_t(kind) : 0;
            elements.push_back(e);
        }
        // A mode above 2 is not an error: the path keeps the mode it was created with.
        if (mode <= 2) p->SetCreateMode(Shape_Elements::eCreateMode(mode));
        p->SetConvex(convex);
        // The file holds no bounding box, and the points went in directly through rwElements, so
        // the box has to be marked as out of date.
        p->SetDirtyBoundsBox(true);
        s->rwPaths().push_back(path);
    }
}

namespace NemroFileStructLocal {

// The file has its own small codes for caps and joins instead of the Qt enum values: 1 flat or
// miter, 2 square or bevel, 3 round. In both directions whatever is not known falls back to the
// first.
uint8_t capCode(int32_t cap) { return cap == Qt::SquareCap ? 2 : cap == Qt::RoundCap ? 3 : 1; }
int32_t capValue(unsigned code) { return code == 2 ? Qt::SquareCap : code == 3 ? Qt::RoundCap : Qt::FlatCap; }
uint8_t joinCode(int32_t join) { return join == Qt::BevelJoin ? 2 : join == Qt::RoundJoin ? 3 : 1; }
int32_t joinValue(unsigned code) { return code == 2 ? Qt::BevelJoin : code == 3 ? Qt::RoundJoin : Qt::MiterJoin; }

}  // namespace NemroFileStructLocal

// The common layer header comes first, then the fill and pen fields. ReadShapesLayerHeader reads
// them back by position, so a new field needs a change in both methods.
uint64_t NemroFileStruct::WriteShapesLayerHeader(const PNemroLayerStruct& record)
{
    uint64_t total = WriteLayerHeader(record);
    // A record without shapes data is written with default parameters, since the reader expects
    // these fields in any case. The defaults are a named local because p refers into them.
    const ShapesLayer::sDataHolder defaults;
    const ShapesLayer::sDataHolder::sParamsFill& p =
        record->shapesData ? record->shapesData->params : defaults.params;
    PutChar(uint8_t(p.fillMode == 1 || p.fillMode == 2 ? p.fillMode : 0));
    total += 1 + WriteColor(p.fillColor);
    PutChar(p.alignWithLayer ? 1 : 0);
    PutChar(uint8_t(p.penMode == 1 || p.penMode == 2 ? p.penMode : 0));
    PutChar(capCode(p.capStyle));
    PutChar(joinCode(p.joinStyle));
    total += 4;
    total += WriteLong(uint32_t(p.penWidth));
    total += WriteColor(p.penColor);
    total += WriteLong(uint32_t(p.penOpacity));
    const int style = p.penStyle >= 2 && p.penStyle <= 6 ? p.penStyle : 1;
    PutChar(uint8_t(style));
    total += 1;
    // The dash pattern follows for style 6 alone. Both sides decide this on the style after it was
    // brought into range; testing the raw value would make reader and writer disagree on where the
    // header ends.
    if (style == 6) {
        total += WriteLong(uint32_t(p.dashPattern.size()));
        for (float v : p.dashPattern) total += WriteFloat(v);
    }
    return total;
}

PNemroLayerStruct BlockFileStruct::ReadShapesLayerHeader()
{
    PNemroLayerStruct r = ReadLayerHeader();
    r->blockTag = TagShapesLayer;
    r->shapesData = SharedPtr<ShapesLayer::sDataHolder>(new ShapesLayer::sDataHolder);
    ShapesLayer::sDataHolder::sParamsFill& p = r->shapesData.exclusiveData()->params;
    const unsigned fill = GetChar();
    p.fillMode = fill == 1 || fill == 2 ? int32_t(fill) : 0;
    p.fillColor = ReadColor();
    p.alignWithLayer = GetChar() != 0;
    const unsigned pen = GetChar();
    p.penMode = pen == 1 || pen == 2 ? int32_t(pen) : 0;
    p.capStyle = capValue(GetChar());
    p.joinStyle = joinValue(GetChar());
    p.penWidth = int32_t(ReadLong());
    p.penColor = ReadColor();
    p.penOpacity = int32_t(ReadLong());
    const unsigned style = GetChar();
    p.penStyle = style >= 2 && style <= 6 ? int32_t(style) : 1;
    // A byte outside 2 to 6 has become 1 by now. A stored 9, for example, reads no pattern, just
    // as the writer stores none for it.
    if (p.penStyle == 6) {
        const uint32_t n = ReadLong();
        if (uint64_t(n) * 4 > uint64_t(Size() - Position())) fail("Read beyond of file!");
        p.dashPattern.clear();
        // A stored NaN or infinity would keep the stroker from ever ending.
        for (uint32_t i = 0; i < n; ++i)
            p.dashPattern.push_back(ShapesLayer::sDataHolder::sParamsFill::SoundDashLength(ReadFloat()));
    }
    return r;
}

// Builds the layer from its header and pieces, then renders its pixels, which the file does not
// store for this kind of layer.
void BlockFileStruct::ReadShapesLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    PNemroLayerStruct record = ReadShapesLayerHeader();
    auto* shapes = new ShapesLayer;
    // The shared pointer owns the layer from here on, so an error thrown by a later read frees it;
    // the plain pointer is kept for the calls specific to ShapesLayer.
    shared_ptr<Layer> layer(shapes);
    applyLayerHeader(*shapes, record);
    ShapesLayer::sDataHolder* h = record->shapesData.exclusiveData();
    const long long headerEnd = Position();
    readMask(*this, dump, table, headerEnd, *shapes, false, nullptr);
    readEffects(*this, table, headerEnd, *shapes);
    // Each of these pieces may be absent, and the holder then keeps its default gradient,
    // placement or shapes.
    if (const TableElement* e = findTag(table, TagGradientData)) h->params.gradient = Piece(*e, headerEnd)->ReadGradientData();
    if (const TableElement* e = findTag(table, TagGradientOverlay)) h->params.placement = Piece(*e, headerEnd)->ReadGradientOverlay();
    if (const TableElement* e = findTag(table, TagShapes)) Piece(*e, headerEnd)->ReadShapes(h->shapes);
    // The raster starts as an empty plane in the document's channels, sample type and profile. It
    // can be rendered only now, when the paths, the fill and pen fields and the layer's offset are
    // in place.
    h->rasterPlane = DS::PixelPlane(document.ChannelSet(), document.SampleType(), SizeT<int>(0, 0), document.Profile());
    BufferMgr buffers;
    h->UpdateRasterPlane(Detail::tRegion<int>(), document.Size(), shapes->Offset(), buffers, nullptr);
    shapes->SetDataHolder(record->shapesData);
    // The active list gets the id that the document gives the new layer, not the id stored in the
    // record.
    const unsigned id = document.internalAddLayer(layer, parentId, 0, InsertAbove);
    if (record->active) active.layers.push_back(id);
}

}  // namespace Nemro::Document::FileFormat
