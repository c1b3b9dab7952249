// Descriptors and the vector data of shapes layers as PsdFileStruct writes them: node trees
// serialised item by item, the colour object, solid colour and gradient fills, the vector
// stroke and the vector mask's Bezier knot records.
#include <algorithm>
#include <cmath>
#include <map>

#include "formats/base/FileFormatError.h"
#include "formats/psd/PsdEngineData.h"
#include "formats/psd/PsdFileStruct.h"
#include "document/layers/Shapes.h"

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;

namespace PsdDescriptorWriterLocal {

uint32_t typeOf(const NodeAttributes& attributes) { return attributes.value("Type").toUInt(); }

// Rounded half away from zero to a 32-bit integer (saturated).
int32_t roundAway(double v)
{
    // NaN and infinities become 0, because neither the clamp nor the cast below gives a usable
    // number for them.
    if (!std::isfinite(v)) return 0;
    const double r = v < 0 ? v - 0.5 : v + 0.5;
    // The clamp comes before the cast since converting an out-of-range double to int32_t is
    // undefined. 2.5 becomes 3.0 and then 3, and -2.5 becomes -3.
    return int32_t(std::clamp(std::trunc(r), -2147483648.0, 2147483647.0));
}

// Tags a value with the type code that WriteKey later switches on. The array reference only
// accepts literals of exactly four characters plus the terminator.
PDataNode typedItem(const QByteArray& name, const char (&type)[5], const QVariant& value)
{
    PDataNode n(name, value);
    n.SetAttribute("Type", PsdKey(type));
    return n;
}

PContainerNode typedContainerItem(const QByteArray& name, const char (&type)[5])
{
    PContainerNode c(name);
    c.SetAttribute("Type", PsdKey(type));
    return c;
}

// The unit travels as the name of the single data node and the number as its value; WriteUntF
// unpacks them the same way.
PContainerNode unitFloatItem(const QByteArray& name, const char* unit, double value)
{
    PContainerNode c = typedContainerItem(name, "UntF");
    c.AddNode(PDataNode(QByteArray(unit), value));
    return c;
}

// The enumeration's type is kept as the name of the single data node and the chosen constant as
// its value, which is the shape WriteEnum expects.
PContainerNode enumItem(const QByteArray& name, const QByteArray& type, const QByteArray& value)
{
    PContainerNode c = typedContainerItem(name, "enum");
    c.AddNode(PDataNode(type, value));
    return c;
}

// The descriptor has to be the first sub-container, the only one WriteKey writes for an "Objc"
// item.
PContainerNode objectItem(const QByteArray& name, const PContainerNode& descriptor)
{
    PContainerNode c = typedContainerItem(name, "Objc");
    c.AddNode(descriptor);
    return c;
}

// The 8.24 fixed-point form of a fraction of the document, clamped to what the field holds.
int32_t fixed824(double v)
{
    // 1.0 is the full width or height of the document and maps to 16777216, so 0.25 gives 4194304.
    // The field reaches from -128 to just under 128, which leaves room for points outside the
    // canvas.
    const double scaled = v * 16777216.0;
    if (!std::isfinite(scaled)) return 0;
    return roundAway(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

}  // namespace PsdDescriptorWriterLocal

using namespace PsdDescriptorWriterLocal;

// ---- descriptors ------------------------------------------------------------------------------

uint64_t PsdFileStruct::WriteKeyName(const QByteArray& name)
{
    // Names shorter than four bytes are padded with spaces. A four-byte key is announced by length
    // 0, a longer one by its real length: "Angl" is written as 0 and 4 bytes, "strokeEnabled" as
    // 13 and 13 bytes.
    QByteArray key = name;
    while (key.size() < 4) key.append(' ');
    const uint64_t head = uint64_t(WriteLong(key.size() == 4 ? 0u : uint32_t(key.size())));
    return head + uint64_t(WriteBuffer(reinterpret_cast<const unsigned char*>(key.constData()), key.size()));
}

// Writes one descriptor and, through WriteKey, everything nested in it. The return value is the
// number of bytes written, which callers add to their own counts, so each write here must be
// included in n.
uint64_t PsdFileStruct::WriteDescriptor(const PContainerNode& descriptor)
{
    // The class name is a Unicode string with a unit count in front. An empty name is one unit,
    // the terminator.
    uint64_t n = uint64_t(WriteLong(1));
    n += uint64_t(WriteWord(0));
    QByteArray id = descriptor.Name();
    while (id.size() < 4) id.append(' ');
    if (id.size() == 4) {
        n += uint64_t(WriteLong(0));
    } else {
        // The length of a longer class id includes this zero byte, so "strokeStyle" is announced
        // as 12. WriteKeyName adds no such byte to item names.
        id.append('\0');
        n += uint64_t(WriteLong(uint32_t(id.size())));
    }
    n += uint64_t(WriteBuffer(reinterpret_cast<const unsigned char*>(id.constData()), id.size()));
    // The count covers both kinds of child and must match the two loops below. Data nodes go out
    // before sub-containers, so items of the two kinds are not interleaved in the order they were
    // added.
    n += uint64_t(WriteLong(uint32_t(descriptor.DataNodes().size() + descriptor.SubContainers().size())));
    for (const PDataNode& item : descriptor.DataNodes()) {
        n += WriteKeyName(item.Name());
        n += WriteKey(item);
    }
    for (const PContainerNode& item : descriptor.SubContainers()) {
        n += WriteKeyName(item.Name());
        n += WriteKey(item);
    }
    return n;
}

// Writes the type code and then the value in the form that type calls for. A type without a case
// here leaves only its code in the stream, so a new value type needs a case of its own.
uint64_t PsdFileStruct::WriteKey(const PDataNode& item)
{
    const uint32_t type = typeOf(item.Attributes());
    uint64_t n = uint64_t(WriteLong(type));
    const QVariant value = item.GetValue(0);
    switch (type) {
    case PsdKey("TEXT"): {
        const QString text = value.toString();
        // The count is in UTF-16 units and includes the terminator: "Custom" is announced as 7 and
        // takes 4 + 14 bytes.
        n += uint64_t(WriteLong(uint32_t(text.size() + 1)));
        for (QChar c : text) n += uint64_t(WriteWord(c.unicode()));
        n += uint64_t(WriteWord(0));
        break;
    }
    case PsdKey("bool"): n += PutChar(uint8_t(value.toUInt() & 0xFF)) ? 1 : 0; break;
    case PsdKey("doub"): n += uint64_t(WriteDouble(value.toDouble())); break;
    case PsdKey("long"): n += uint64_t(WriteLong(value.toUInt())); break;
    default: break;
    }
    return n;
}

// Container counterpart of the overload above. It recurses through WriteDescriptor and WriteList,
// so the depth of the node tree is the depth of the calls.
uint64_t PsdFileStruct::WriteKey(const PContainerNode& item)
{
    const uint32_t type = typeOf(item.Attributes());
    uint64_t n = uint64_t(WriteLong(type));
    switch (type) {
    case PsdKey("Objc"):
        // An object item without a descriptor still gets an empty one with a blank id, so that the
        // bytes after the type code remain a complete descriptor.
        n += WriteDescriptor(item.SubContainers().empty() ? PContainerNode(QByteArray("    "))
                                                          : item.SubContainers().front());
        break;
    case PsdKey("UntF"): n += WriteUntF(item); break;
    case PsdKey("enum"): n += WriteEnum(item); break;
    case PsdKey("VlLs"): n += WriteList(item); break;
    case PsdKey("tdta"): n += WriteRawData(item); break;
    default: break;
    }
    return n;
}

uint64_t PsdFileStruct::WriteRawData(const PContainerNode& item)
{
    // The length is known only after the engine data has been generated, so a placeholder is
    // written here and filled in afterwards. The device must therefore be able to seek.
    const long long at = Position();
    WriteLong(0);
    WriteBuffer(reinterpret_cast<const unsigned char*>("\n\n"), 2);
    EPSGenerator generator(*this, 0);
    // The 2 stands for the two newlines above, which belong to the data. The length field itself
    // is not part of the stored length; the return value adds its 4 bytes.
    const uint64_t length = 2 + uint64_t(generator.WriteRootContainer(item));
    const long long end = Position();
    if (!Seek(uint64_t(at))) throw FileFormatError(FormatText("Write error!"));
    WriteLong(uint32_t(length));
    // Going back to the end is essential, since otherwise the next write would overwrite the data
    // that follows the length.
    if (!Seek(uint64_t(end))) throw FileFormatError(FormatText("Write error!"));
    return length + 4;
}

uint64_t PsdFileStruct::WriteLayerTextData(const PSDLayerStruct& record)
{
    const PContainerNode& t = record.typeData;
    // A layer without text data writes nothing at all, not even the version words.
    if (!t.HoldsAnything()) return 0;
    uint64_t n = uint64_t(WriteWord(1));
    for (const QVariant& v : t.GetDataNode("Transform").Values()) n += uint64_t(WriteDouble(v.toDouble()));
    // Version of the text block, followed by the version of the descriptor format, 16. The warp
    // block below has the same pair with version 1.
    n += uint64_t(WriteWord(50));
    n += uint64_t(WriteLong(16));
    const PContainerNode text = t.GetSubContainer("TxLr");
    if (text.HoldsAnything()) n += WriteDescriptor(text);
    n += uint64_t(WriteWord(1));
    n += uint64_t(WriteLong(16));
    const PContainerNode warp = t.GetSubContainer("warp");
    if (warp.HoldsAnything()) n += WriteDescriptor(warp);
    for (const QVariant& v : t.GetDataNode("Rectangle").Values()) n += uint64_t(WriteFloat(v.toFloat()));
    // Pads the block to an even length, and the pad byte is counted in the result.
    if (n & 1) n += PutChar(0) ? 1 : 0;
    return n;
}

uint64_t PsdFileStruct::WriteEnum(const PContainerNode& item)
{
    const PDataNode value = item.DataNodes().empty() ? PDataNode(QByteArray("    ")) : item.DataNodes().front();
    return WriteKeyName(value.Name()) + WriteKeyName(value.GetValue(0).toByteArray());
}

uint64_t PsdFileStruct::WriteUntF(const PContainerNode& item)
{
    const PDataNode value = item.DataNodes().empty() ? PDataNode(QByteArray("#Nne")) : item.DataNodes().front();
    // Unit codes are exactly four bytes with no length in front, unlike the names WriteKeyName
    // writes, so the name is cut or padded to fit.
    QByteArray unit = value.Name().left(4);
    while (unit.size() < 4) unit.append(' ');
    uint64_t n = uint64_t(WriteBuffer(reinterpret_cast<const unsigned char*>(unit.constData()), 4));
    return n + uint64_t(WriteDouble(value.GetValue(0).toDouble()));
}

// Elements are written as type and value without a key. The names callers give them, such as "0"
// and "1", never reach the stream, and only sub-containers count as elements.
uint64_t PsdFileStruct::WriteList(const PContainerNode& item)
{
    uint64_t n = uint64_t(WriteLong(uint32_t(item.SubContainers().size())));
    for (const PContainerNode& element : item.SubContainers()) n += WriteKey(element);
    return n;
}

// ---- colours and fills ------------------------------------------------------------------------

PContainerNode PsdFileStruct::PutColor(const DS::ColorExchange& colour)
{
    // Builds the "Clr " item that fills, gradient stops and strokes share. Components are scaled
    // from fractions to the units of each colour class: 0.5 is 50 for gray or CMYK and 127.5 for
    // RGB.
    PContainerNode c = typedContainerItem("Clr ", "Objc");
    const float* v = colour.components;
    auto item = [](PContainerNode& d, const char* key, double value) { d.AddNode(typedItem(key, "doub", value)); };
    PContainerNode d;
    switch (colour.colorSpace) {
    case DS::ColorSpaceGray:
        d = PContainerNode("Grsc");
        item(d, "Gry ", double(v[0]) * 100.0);
        break;
    case DS::ColorSpaceRGB:
        d = PContainerNode("RGBC");
        item(d, "Rd  ", double(v[0]) * 255.0);
        item(d, "Grn ", double(v[1]) * 255.0);
        item(d, "Bl  ", double(v[2]) * 255.0);
        break;
    case DS::ColorSpaceCMYK:
        d = PContainerNode("CMYC");
        item(d, "Cyn ", double(v[0]) * 100.0);
        item(d, "Mgnt", double(v[1]) * 100.0);
        item(d, "Ylw ", double(v[2]) * 100.0);
        item(d, "Blck", double(v[3]) * 100.0);
        break;
    case DS::ColorSpaceLab:
        d = PContainerNode("LbCl");
        item(d, "Lmnc", double(v[0]) * 100.0);
        // The a and b components are stored shifted, so 128/255 is the neutral 0, while 0 gives
        // -128 and 1 gives 127.
        item(d, "A   ", double(v[1]) * 255.0 - 128.0);
        item(d, "B   ", double(v[2]) * 255.0 - 128.0);
        break;
    // Any other colour space returns the item without a descriptor, and WriteKey then writes an
    // empty one in its place.
    default: return c;
    }
    d.SetAttribute("Type", PsdKey("Objc"));
    c.AddNode(d);
    return c;
}

uint64_t PsdFileStruct::WriteSolidColor(const DS::ColorExchange& colour)
{
    const uint64_t n = uint64_t(WriteLong(16));
    PContainerNode null("null");
    null.AddNode(PutColor(colour));
    return n + WriteDescriptor(null);
}

uint64_t PsdFileStruct::WriteGradient(const PSDLayerStruct& record)
{
    const uint64_t n = uint64_t(WriteLong(16));
    // The record must carry shapes data; it is dereferenced without a check here and in the stroke
    // and mask writers.
    const ShapesLayer::sDataHolder::sParamsFill& p = record.shapesData->params;
    const DS::GradientOverlayPolar& g = p.placement;
    PContainerNode null("null");
    // Settings at their default are left out: these three flags, an angle of 0, a scale of 100
    // percent and a zero offset.
    if (g.dither) null.AddNode(typedItem("Dthr", "bool", 1u));
    if (g.reverse) null.AddNode(typedItem("Rvrs", "bool", 1u));
    if (!p.alignWithLayer) null.AddNode(typedItem("Algn", "bool", 0u));
    // Angles are kept to hundredths of a degree: 45.678 becomes 4568 and is written as 45.68.
    const int32_t angle = roundAway(g.angle * 100.0);
    if (angle != 0) null.AddNode(unitFloatItem("Angl", "#Ang", angle / 100.0));
    static const char* const shapes[] = {"Lnr ", "Rdl ", "Angl", "Rflc", "Dmnd"};
    // A shape outside the table falls back to the linear gradient.
    null.AddNode(enumItem("Type", "GrdT", shapes[g.shape >= 0 && g.shape <= 4 ? g.shape : 0]));
    const int32_t scale = roundAway(g.scale * 100.0);
    if (scale != 100) null.AddNode(unitFloatItem("Scl ", "#Prc", scale));
    // Offsets are fractions written as percentages, 0.25 as 25. Both are omitted when each rounds
    // to zero at five decimals, as 0.000004 does; otherwise both are written unrounded.
    if (roundAway(g.offsetX * 100000.0) != 0 || roundAway(g.offsetY * 100000.0) != 0) {
        PContainerNode point("Pnt ");
        point.AddNode(unitFloatItem("Hrzn", "#Prc", g.offsetX * 100.0));
        point.AddNode(unitFloatItem("Vrtc", "#Prc", g.offsetY * 100.0));
        null.AddNode(objectItem("Ofst", point));
    }
    PContainerNode grdn("Grdn");
    grdn.AddNode(typedItem("Nm  ", "TEXT", QStringLiteral("Custom")));
    grdn.AddNode(typedItem("Intr", "doub", 4096.0));
    grdn.AddNode(enumItem("GrdF", "GrdF", "CstS"));
    // Colour and opacity stops are separate lists in the format. The maps sort each by location,
    // and when two stops round to the same location the later one wins. Position 0.5 becomes
    // location 2048.
    std::map<int32_t, DS::ColorExchange> colours;
    std::map<int32_t, double> opacities;
    for (const DS::GradientPoint& stop : p.gradient.points) {
        const int32_t at = roundAway(double(stop.position) * 4096.0);
        if (stop.colorEnabled) colours[at] = stop.color;
        if (stop.opacityEnabled) opacities[at] = double(stop.opacity);
    }
    PContainerNode clrs = typedContainerItem("Clrs", "VlLs");
    int index = 0;
    for (const auto& [at, colour] : colours) {
        PContainerNode clrt("Clrt");
        clrt.AddNode(typedItem("Lctn", "long", uint32_t(at)));
        clrt.AddNode(typedItem("Mdpn", "long", 50u));
        clrt.AddNode(PutColor(colour));
        clrt.AddNode(enumItem("Type", "Clry", "UsrS"));
        clrs.AddNode(objectItem(QByteArray::number(index++), clrt));
    }
    PContainerNode trns = typedContainerItem("Trns", "VlLs");
    index = 0;
    for (const auto& [at, opacity] : opacities) {
        PContainerNode t("TrnS");
        t.AddNode(typedItem("Lctn", "long", uint32_t(at)));
        t.AddNode(typedItem("Mdpn", "long", 50u));
        // The opacity goes out unscaled under the percent unit, unlike the scale and offsets
        // above, which are multiplied by 100.
        t.AddNode(unitFloatItem("Opct", "#Prc", opacity));
        trns.AddNode(objectItem(QByteArray::number(index++), t));
    }
    grdn.AddNode(clrs);
    grdn.AddNode(trns);
    null.AddNode(objectItem("Grad", grdn));
    return n + WriteDescriptor(null);
}

// ---- vector stroke and mask -------------------------------------------------------------------

uint64_t PsdFileStruct::WriteVectorStrokeData(const PSDLayerStruct& record)
{
    const uint64_t n = uint64_t(WriteLong(16));
    const ShapesLayer::sDataHolder::sParamsFill& p = record.shapesData->params;
    // Without a usable resolution 72 is assumed, which makes one pixel equal one point in the
    // width below.
    const double resolution = xResolution > 0 && std::isfinite(xResolution) ? xResolution : 72.0;
    PContainerNode s("strokeStyle");
    s.AddNode(typedItem("strokeStyleVersion", "long", 2u));
    s.AddNode(typedItem("strokeEnabled", "bool", p.penMode == 1 ? 1u : 0u));
    s.AddNode(typedItem("fillEnabled", "bool", p.fillMode != 0 ? 1u : 0u));
    s.AddNode(typedItem("strokeStyleMiterLimit", "doub", 100.0));
    s.AddNode(typedItem("strokeStyleScaleLock", "bool", 0u));
    s.AddNode(typedItem("strokeStyleStrokeAdjust", "bool", 0u));
    s.AddNode(typedItem("strokeStyleResolution", "doub", resolution));
    // Converts the pen width from pixels to points: 10 pixels at a resolution of 144 are 5 points.
    s.AddNode(unitFloatItem("strokeStyleLineWidth", "#Pnt", p.penWidth * 72.0 / resolution));
    s.AddNode(unitFloatItem("strokeStyleLineDashOffset", "#Pnt", 0.0));
    s.AddNode(enumItem("strokeStyleLineCapType", "strokeStyleLineCapType",
                         p.capStyle == 0x10   ? "strokeStyleSquareCap"
                         : p.capStyle == 0x20 ? "strokeStyleRoundCap"
                                              : "strokeStyleButtCap"));
    s.AddNode(enumItem("strokeStyleLineJoinType", "strokeStyleLineJoinType",
                         p.joinStyle == 0x40   ? "strokeStyleBevelJoin"
                         : p.joinStyle == 0x80 ? "strokeStyleRoundJoin"
                                               : "strokeStyleMiterJoin"));
    s.AddNode(enumItem("strokeStyleLineAlignment", "strokeStyleLineAlignment", "strokeStyleAlignCenter"));
    // Alternating dash and gap lengths, written without a unit. Styles not listed leave the vector
    // empty, and then no dash set is written.
    std::vector<double> dashes;
    switch (p.penStyle) {
    case 2: dashes = {4, 2}; break;
    case 3: dashes = {1, 2}; break;
    case 4: dashes = {4, 2, 1, 2}; break;
    case 5: dashes = {4, 2, 1, 2, 1, 2}; break;
    case 6:
        // Custom lengths under 0.01, negative ones included, are written as 0.
        for (float v : p.dashPattern) dashes.push_back(v < 0.01f ? 0.0 : double(v));
        break;
    default: break;
    }
    if (!dashes.empty()) {
        PContainerNode list = typedContainerItem("strokeStyleLineDashSet", "VlLs");
        for (size_t i = 0; i < dashes.size(); ++i) list.AddNode(unitFloatItem(QByteArray::number(int(i)), "#Nne", dashes[i]));
        s.AddNode(list);
    }
    s.AddNode(enumItem("strokeStyleBlendMode", "BlnM", "Nrml"));
    s.AddNode(unitFloatItem("strokeStyleOpacity", "#Prc", p.penOpacity));
    PContainerNode content("solidColorLayer");
    content.AddNode(PutColor(p.penColor));
    s.AddNode(objectItem("strokeStyleContent", content));
    return n + WriteDescriptor(s);
}

// Converts a path to Bezier knot records and returns their size in bytes. Coordinates must already
// be in document pixels, as they are divided by the document's width and height.
uint64_t PsdFileStruct::WriteElements(const Shape_Elements* path)
{
    if (!path) return 0;
    // Each subpath (from one move-to to the next) becomes a record of its own.
    const std::vector<Shape_Elements::Element>& elements = path->Elements();
    uint64_t n = 0;
    size_t start = 0;
    while (start < elements.size()) {
        // Starting one past the move-to guarantees progress even when two move-tos follow each
        // other.
        size_t end = start + 1;
        while (end < elements.size() && elements[end].kind != 0) ++end;
        // Points: the start, then per segment its two control points and its end.
        std::vector<Detail::PointT<double>> points;
        for (size_t i = start; i < end; ++i) {
            const auto& e = elements[i];
            // A straight line becomes a cubic segment whose control points sit on its ends. Other
            // elements add one point each, so a curve must come as three elements for the list to
            // keep its layout of 1 + 3 points per segment.
            if (e.kind == 1 && i > start) {
                const auto& before = elements[i - 1];
                points.emplace_back(before.x, before.y);
                points.emplace_back(e.x, e.y);
                points.emplace_back(e.x, e.y);
            } else {
                points.emplace_back(e.x, e.y);
            }
        }
        start = end;
        const size_t count = points.size();
        // Without a segment there is nothing to draw.
        if (count < 4) continue;
        // Closure is judged by the end points meeting, not by a flag in the path.
        const bool closed = std::fabs(points.back().x - points.front().x) <= 1e-6 &&
                            std::fabs(points.back().y - points.front().y) <= 1e-6;
        struct Knot {
            Detail::PointT<double> preceding, anchor, leaving;
        };
        std::vector<Knot> knots;
        // The first knot of a closed subpath takes its incoming control point from the last
        // segment. An open one has no incoming segment, so the anchor stands in for it.
        knots.push_back({closed ? points[count - 2] : points[0], points[0], points[1]});
        // Inner anchors sit at every third point. A closed triangle has 10 points, so m runs over
        // 1 and 2 and gives 3 knots in all; its last point repeats the first and is not stored
        // again.
        for (size_t m = 1; 3 * m + 1 < count; ++m) knots.push_back({points[3 * m - 1], points[3 * m], points[3 * m + 1]});
        if (!closed) knots.push_back({points[count - 2], points[count - 1], points[count - 1]});
        // A document side of 0 is replaced by 1 to avoid dividing by zero.
        const double w = width ? double(width) : 1.0, h = height ? double(height) : 1.0;
        const int mode = path->CreateMode();
        // Selector of the length record that precedes the knots: 0 for a closed subpath, 3 for an
        // open one. The knots then use 2 or 5, the unlinked kind of each.
        WriteWord(closed ? 0 : 3);
        // The count field has 16 bits. The loop and the returned size use the same limit, so all
        // three must change together.
        WriteWord(uint16_t(std::min<size_t>(knots.size(), 0xFFFF)));
        WriteWord(uint16_t(mode >= 0 && mode <= 2 ? mode + 1 : 1));
        // Fills the length record up to 26 bytes, the size every path record has; a knot reaches
        // it with its selector and six 4-byte numbers.
        const unsigned char zeros[20] = {};
        WriteBuffer(zeros, 20);
        size_t written = 0;
        for (const Knot& k : knots) {
            if (written++ == 0xFFFF) break;
            WriteWord(closed ? 2 : 5);
            // The format stores the vertical coordinate before the horizontal one.
            for (const Detail::PointT<double>* pt : {&k.preceding, &k.anchor, &k.leaving}) {
                WriteLong(uint32_t(fixed824(pt->y / h)));
                WriteLong(uint32_t(fixed824(pt->x / w)));
            }
        }
        // The extra 1 is the length record: a closed triangle takes 26 * 4 = 104 bytes.
        n += 26 * (uint64_t(std::min<size_t>(knots.size(), 0xFFFF)) + 1);
    }
    return n;
}

uint64_t PsdFileStruct::WriteVectorMask(const PSDLayerStruct& record)
{
    uint64_t n = uint64_t(WriteLong(3));
    n += uint64_t(WriteLong(0));
    const unsigned char zeros[24] = {};
    // The fill rule record and the initial fill record, both zeroed, come before the subpaths and
    // are 26 bytes like them.
    for (unsigned selector : {6u, 8u}) {
        n += uint64_t(WriteWord(uint16_t(selector)));
        n += uint64_t(WriteBuffer(zeros, 24));
    }
    const ShapesLayer::sDataHolder& holder = *record.shapesData;
    if (holder.shapes) {
        BufferMgr buffers;
        const sDocXForm layout = holder.shapes->GetXForm(buffers, record.offset, 0);
        for (const Shapes::PathPtr& path : holder.shapes->Paths()) {
            if (!path) continue;
            // The transform is applied to a copy, so saving leaves the layer's own path unchanged.
            Shape_Elements copy(*path);
            copy.ApplyTransform(layout.forward);
            n += WriteElements(&copy);
        }
    }
    // Pads to a multiple of four and counts the padding. The header and two fixed records make 60
    // bytes; a closed subpath of two knots adds 78, and 138 is padded to 140.
    while (n % 4) {
        PutChar(0);
        ++n;
    }
    return n;
}

}  // namespace Nemro::Document::FileFormat
