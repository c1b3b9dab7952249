/*
 * Turns the parsed descriptor trees and path knots of a shape record into the fill, gradient,
 * stroke and path data of a ShapesLayer data holder. The readers look up values by key and unit,
 * and a missing value leaves the default or the earlier value in place. GetColor serves the solid
 * fill, the gradient stops and the stroke alike. The paths take a separate way: CreateShape scales
 * knots to document pixels, and BuildVectorShapes collects the results, moves them to the origin
 * and reports their position as the offset. The scaling changes the knots themselves, so a set of
 * knots may go through it only once.
 */
#include "formats/psd/PsdShapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <QColor>

#include "datastorage/pixels/PixelFormat.h"

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;

namespace PsdShapesLocal {

// Lookups hand back a node object in any case, so whether a key exists is judged by its content: a
// node without any counts as absent.
bool present(const PContainerNode& c) { return c.HoldsAnything(); }
bool present(const PDataNode& n) { return n.Count() > 0 || !n.Attributes().isEmpty(); }

// The value of a unit float key with the given unit, when present.
bool unitValue(const PContainerNode& parent, const char* key, const char* unit, double& out)
{
    // The unit is part of the lookup: a number stored under another unit counts as absent. `out`
    // is then left untouched, so callers can set their default beforehand.
    const PDataNode node = parent.GetSubContainer(key).GetDataNode(unit);
    if (!present(node)) return false;
    out = node.GetValue(0).toDouble();
    return true;
}

// The value of an enumeration key with the given type, when present.
bool enumValue(const PContainerNode& parent, const char* key, const char* type, QByteArray& out)
{
    const PDataNode node = parent.GetSubContainer(key).GetDataNode(type);
    if (!present(node)) return false;
    out = node.GetValue(0).toByteArray();
    return true;
}

// `components` must hold one float for each colour channel of the space, without alpha: three for
// RGB and Lab, four for CMYK, one for gray.
DS::ColorExchange colour(DS::ColorSpace space, const float* components)
{
    return DS::ColorExchange(DS::PixelFormat(DS::ChannelSet::standardChannels(space, false), DS::TypeFloat),
                             DS::ProfilePtr(), components);
}

}  // namespace PsdShapesLocal

using namespace PsdShapesLocal;

// Reads a colour in the first space found, tried in the order RGB, Lab, CMYK, gray, and scales its
// components to 0..1. A container with none of them gives a default-constructed colour.
DS::ColorExchange GetColor(PContainerNode container)
{
    auto value = [](const PContainerNode& c, const char* key) { return c.GetDataNode(key).GetValue(0).toDouble(); };
    float comps[4] = {0, 0, 0, 0};
    PContainerNode c = container.GetSubContainer("RGBC");
    if (present(c)) {
        comps[0] = float(value(c, "Rd  ") / 255.0);
        comps[1] = float(value(c, "Grn ") / 255.0);
        comps[2] = float(value(c, "Bl  ") / 255.0);
        return colour(DS::ColorSpaceRGB, comps);
    }
    c = container.GetSubContainer("LbCl");
    if (present(c)) {
        comps[0] = float(value(c, "Lmnc") / 100.0);
        // The signed a and b axes are shifted into 0..1: -128 becomes 0, 0 becomes about 0.502 and
        // 127 becomes 1.
        comps[1] = float((value(c, "A   ") + 128.0) / 255.0);
        comps[2] = float((value(c, "B   ") + 128.0) / 255.0);
        return colour(DS::ColorSpaceLab, comps);
    }
    c = container.GetSubContainer("CMYC");
    if (present(c)) {
        comps[0] = float(value(c, "Cyn ") / 100.0);
        comps[1] = float(value(c, "Mgnt") / 100.0);
        comps[2] = float(value(c, "Ylw ") / 100.0);
        comps[3] = float(value(c, "Blck") / 100.0);
        return colour(DS::ColorSpaceCMYK, comps);
    }
    c = container.GetSubContainer("Grsc");
    if (present(c)) {
        comps[0] = float(value(c, "Gry ") / 100.0);
        return colour(DS::ColorSpaceGray, comps);
    }
    return DS::ColorExchange();
}

void GetSolidColor(ShapesLayer::sDataHolder& holder, PContainerNode solidColorData)
{
    const PContainerNode c = solidColorData.FindContainer("/null/Clr ");
    if (present(c)) holder.params.fillColor = GetColor(c);
}

// Reads a gradient fill. Without the outer container the holder stays as it was. With it, the
// placement is first reset, so that keys missing from the file do not leave older settings behind.
// If only the gradient definition is missing, the placement is still set and the existing gradient
// points remain.
void GetGradient(ShapesLayer::sDataHolder& holder, PContainerNode gradientData)
{
    const PContainerNode null = gradientData.GetSubContainer("null");
    if (!present(null)) return;
    auto& p = holder.params;
    p.fillMode = 2;
    p.alignWithLayer = true;
    p.placement.angle = 0;
    p.placement.scale = 1.0;
    p.placement.dither = false;
    p.placement.reverse = false;
    p.placement.shape = 0;
    p.placement.offsetX = 0;
    p.placement.offsetY = 0;

    PDataNode node = null.GetDataNode("Algn");
    if (present(node)) p.alignWithLayer = node.GetValue(0).toInt() != 0;
    node = null.GetDataNode("Dthr");
    if (present(node)) p.placement.dither = node.GetValue(0).toInt() != 0;
    node = null.GetDataNode("Rvrs");
    if (present(node)) p.placement.reverse = node.GetValue(0).toInt() != 0;
    double d = 0;
    if (unitValue(null, "Angl", "#Ang", d)) p.placement.angle = d;
    QByteArray e;
    if (enumValue(null, "Type", "GrdT", e)) {
        // The four-character values include their trailing space. A type not listed here gets
        // shape 0.
        p.placement.shape = e == "Rdl " ? 1 : e == "Angl" ? 2 : e == "Rflc" ? 3 : e == "Dmnd" ? 4 : 0;
    }
    // Percentages become factors: a scale of 150 gives 1.5 and an offset of -25 gives -0.25.
    if (unitValue(null, "Scl ", "#Prc", d)) p.placement.scale = d / 100.0;
    const PContainerNode offset = null.FindContainer("Ofst/Pnt ");
    if (unitValue(offset, "Hrzn", "#Prc", d)) p.placement.offsetX = d / 100.0;
    if (unitValue(offset, "Vrtc", "#Prc", d)) p.placement.offsetY = d / 100.0;

    const PContainerNode grad = null.FindContainer("Grad/Grdn");
    if (!present(grad)) return;
    node = grad.GetDataNode("Intr");
    // The scale of the stop locations, which are 32-bit: a value beyond them is read as the
    // nearest end, NaN as 0 (the locations then give the scale).
    long long range = 0;
    if (present(node)) {
        const double intr = std::trunc(node.GetValue(0).toDouble());
        range = !(intr >= 0.0) ? 0 : static_cast<long long>(std::min(intr, 4294967295.0));
    }

    // Keyed by location, which sorts the stops; of two stops at the same location the later one in
    // the file wins.
    std::map<long long, DS::ColorExchange> colours;
    const PContainerNode clrs = grad.GetSubContainer("Clrs");
    for (int i = 0; i < clrs.SubContainerCount(); ++i) {
        const PContainerNode stop = clrs.GetSubContainer(i).GetSubContainer("Clrt");
        const PDataNode location = stop.GetDataNode("Lctn");
        if (!present(location)) continue;
        const long long at = location.GetValue(0).toLongLong();
        // The range grows with the largest location, so no stop ends up beyond position 1. With a
        // stated scale of 4096 and a stop at 8192 the range is 8192, and a stop at 4096 lies at
        // 0.5. Colour and opacity stops share this range.
        range = std::max(range, at);
        const PContainerNode c = stop.GetSubContainer("Clr ");
        if (present(c)) colours[at] = GetColor(c);
    }
    std::map<long long, double> opacities;
    const PContainerNode trns = grad.GetSubContainer("Trns");
    for (int i = 0; i < trns.SubContainerCount(); ++i) {
        const PContainerNode stop = trns.GetSubContainer(i).GetSubContainer("TrnS");
        const PDataNode location = stop.GetDataNode("Lctn");
        if (!present(location)) continue;
        const long long at = location.GetValue(0).toLongLong();
        range = std::max(range, at);
        double opacity = 0;
        // A percentage: values outside 0..100 would wrap the drawn alpha; NaN is 0.
        if (unitValue(stop, "Opct", "#Prc", opacity)) opacities[at] = !(opacity >= 0.0) ? 0.0 : std::min(opacity, 100.0);
    }
    // Without any location the range is the format's own scale.
    if (range <= 0) range = 4096;

    // Fewer than two colour stops make no gradient: a single one is dropped too, and white to
    // black is used. The opacities below fall back to fully opaque in the same way.
    if (colours.size() < 2) {
        colours.clear();
        colours[0] = QColor(Qt::white);
        colours[range] = QColor(Qt::black);
    }
    // Both ends need a value, so the nearest stop is repeated there: stops at 1024 and 3072 in a
    // range of 4096 gain copies at 0 and 4096.
    if (!colours.count(0)) colours[0] = colours.begin()->second;
    if (!colours.count(range)) colours[range] = colours.rbegin()->second;
    if (opacities.size() < 2) {
        opacities.clear();
        opacities[0] = 100;
        opacities[range] = 100;
    }
    if (!opacities.count(0)) opacities[0] = opacities.begin()->second;
    if (!opacities.count(range)) opacities[range] = opacities.rbegin()->second;

    // Colour and opacity stops need not coincide, so there is one point for each location in
    // either map, with flags for what it carries. Colours at 0 and 4096 with opacities at 0, 2048
    // and 4096 give three points, the middle one at 0.5 with opacity only.
    std::set<long long> locations;
    for (const auto& [at, c] : colours) locations.insert(at);
    for (const auto& [at, o] : opacities) locations.insert(at);
    std::vector<DS::GradientPoint> points;
    for (long long at : locations) {
        DS::GradientPoint point;
        point.position = float(double(at) / double(range));
        const auto c = colours.find(at);
        point.colorEnabled = c != colours.end();
        point.color = point.colorEnabled ? c->second : DS::ColorExchange();
        const auto o = opacities.find(at);
        point.opacityEnabled = o != opacities.end();
        point.opacity = point.opacityEnabled ? int32_t(std::trunc(o->second)) : 100;
        points.push_back(point);
    }
    p.gradient.points = points;
}

// Reads the pen settings into the holder, while the switches for stroke and fill go to the record,
// where they keep their earlier values if the file has none. The defaults come first and hold even
// without a stroke style: a solid pen of width 1 at full opacity.
void GetVectorStrokeData(ShapesLayer::sDataHolder& holder, PSDLayerStruct& record)
{
    auto& p = holder.params;
    p.penWidth = 1;
    p.penStyle = 1;
    p.capStyle = 0;
    p.joinStyle = 0;
    p.penOpacity = 100;
    const PContainerNode style = record.strokeData.GetSubContainer("strokeStyle");
    if (!present(style)) return;
    PDataNode node = style.GetDataNode("strokeStyleResolution");
    const double resolution = present(node) ? node.GetValue(0).toDouble() : 72.0;
    node = style.GetDataNode("strokeEnabled");
    if (present(node)) record.strokeEnabled = node.GetValue(0).toBool();
    node = style.GetDataNode("fillEnabled");
    if (present(node)) record.fillEnabled = node.GetValue(0).toBool();
    double d = 0;
    if (unitValue(style, "strokeStyleLineWidth", "#Pnt", d)) {
        // Points to pixels, cut to whole numbers: 2 points at a resolution of 300 are 8.33, so 8.
        // The limits are applied before the conversion, since a double outside the range of int32
        // has no defined result; a value that is not finite gives 1.
        const double w = std::trunc(resolution * d / 72.0);
        p.penWidth = std::isfinite(w) ? int32_t(std::clamp(w, 0.0, 100000.0)) : 1;
    }
    QByteArray e;
    if (enumValue(style, "strokeStyleLineCapType", "strokeStyleLineCapType", e))
        p.capStyle = e == "strokeStyleSquareCap" ? 0x10 : e == "strokeStyleRoundCap" ? 0x20 : 0;
    if (enumValue(style, "strokeStyleLineJoinType", "strokeStyleLineJoinType", e))
        p.joinStyle = e == "strokeStyleBevelJoin" ? 0x40 : e == "strokeStyleRoundJoin" ? 0x80 : 0;
    if (unitValue(style, "strokeStyleOpacity", "#Prc", d))
        p.penOpacity = std::isfinite(d) ? int32_t(std::clamp(std::trunc(d), -1e6, 1e6)) : 100;
    const PContainerNode content = style.FindContainer("strokeStyleContent/solidColorLayer/Clr ");
    if (present(content)) p.penColor = GetColor(content);
    const PContainerNode dashes = style.GetSubContainer("strokeStyleLineDashSet");
    if (present(dashes)) {
        std::vector<float> lengths;
        for (int i = 0; i < dashes.SubContainerCount(); ++i) {
            const PDataNode n = dashes.GetSubContainer(i).GetDataNode("#Nne");
            if (!present(n)) continue;
            float v = n.GetValue(0).toFloat();
            // Written as a negation so that NaN also ends up at the minimum.
            if (!(v > 0.001f)) v = 0.001f;
            v = ShapesLayer::sDataHolder::sParamsFill::SoundDashLength(v);
            lengths.push_back(v);
        }
        // Compares with a tolerance of 0.01 per length, and only if the number of lengths is the
        // same, so {4, 2} does not match the start of {4, 2, 1, 2}.
        auto matches = [&](std::initializer_list<float> pattern) {
            if (lengths.size() != pattern.size()) return false;
            size_t i = 0;
            for (float v : pattern)
                if (std::fabs(lengths[i++] - v) > 0.01f) return false;
            return true;
        };
        if (matches({4, 2}))
            p.penStyle = 2;
        else if (matches({1, 2}))
            p.penStyle = 3;
        else if (matches({4, 2, 1, 2}))
            p.penStyle = 4;
        else if (matches({4, 2, 1, 2, 1, 2}))
            p.penStyle = 5;
        else if (!lengths.empty()) {
            // A pattern that fits no preset is kept as custom lengths. If no length could be read,
            // the pen stays solid.
            p.penStyle = 6;
            p.dashPattern = lengths;
        }
    }
}

// Builds one path from knots given as fractions of the document, so x 0.25 in a width of 800
// becomes 200. An empty set gives a null pointer, which BuildVectorShapes skips.
SharedPtr<Shape_Elements> CreateShape(ShapeKnots& knots, uint32_t documentWidth, uint32_t documentHeight)
{
    if (knots.knots.empty()) return SharedPtr<Shape_Elements>();
    for (BezierKnot& k : knots.knots)
        for (Detail::PointT<double>* pt : {&k.preceding, &k.anchor, &k.leaving}) {
            pt->x *= documentWidth;
            pt->y *= documentHeight;
        }
    SharedPtr<Shape_Elements> path(new Shape_Elements);
    Shape_Elements* e = path.exclusiveData();
    e->SetCreateMode(Shape_Elements::eCreateMode(knots.createMode));
    const auto& k = knots.knots;
    e->moveTo(k[0].anchor.x, k[0].anchor.y);
    // Each segment leaves the previous knot by its leaving handle and arrives through the
    // preceding handle of the next. A closed path needs one more segment from the last knot back
    // to the first.
    for (size_t i = 1; i < k.size(); ++i) e->cubicTo(k[i - 1].leaving, k[i].preceding, k[i].anchor);
    if (knots.closed) e->cubicTo(k.back().leaving, k[0].preceding, k[0].anchor);
    return path;
}

void BuildVectorShapes(ShapesLayer::sDataHolder& holder, std::vector<ShapeKnots>& paths, uint32_t documentWidth,
                       uint32_t documentHeight, Detail::PointT<int>& offset)
{
    if (paths.empty()) return;
    // The search for the top left corner starts from the document's size, so the result never
    // exceeds it.
    double minX = documentWidth, minY = documentHeight;
    if (!holder.shapes) holder.shapes = SharedPtr<Shapes>(new Shapes);
    Shapes* shapes = holder.shapes.exclusiveData();
    for (ShapeKnots& knots : paths) {
        SharedPtr<Shape_Elements> path = CreateShape(knots, documentWidth, documentHeight);
        if (!path) continue;
        const Detail::RectT<double> box = path->BoundsBox();
        minX = std::min(minX, box.left);
        minY = std::min(minY, box.top);
        shapes->rwPaths().push_back(path);
    }
    if (shapes->Paths().empty()) return;
    // Paths are stored relative to their own top left corner, and the layer's offset carries the
    // position in whole pixels: a left edge at 120.4 moves the paths by -120.4 and gives an offset
    // of 120. If there are no paths, the offset stays as the caller set it.
    const tAffineTransform<double> move(1, 0, 0, 1, -minX, -minY);
    for (auto& path : shapes->rwPaths()) path.exclusiveData()->ApplyTransform(move);
    offset = Detail::PointT<int>(int(std::lround(minX)), int(std::lround(minY)));
}

}  // namespace Nemro::Document::FileFormat
