// Shapes layers whose stored dash lengths are NaN or infinite: the native and PSD readers make
// them lengths the stroker can walk (it never finished on them, and every convert of such a file
// hung), so quorvane-file converts such files to the end and the converted file holds the
// lengths as read.
#include <cmath>
#include <limits>
#include <memory>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cmm/ManagerCMM_Profile.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/Shapes.h"
#include "document/layers/ShapesLayer.h"
#include "document/workspace/DocumentData.h"
#include "formats/FileSaveOptions.h"
#include "formats/native/FileFormatNemro.h"
#include "formats/psd/FileFormatPSD.h"

#ifndef QUORVANE_FILE
#define QUORVANE_FILE ""
#endif

namespace ShapesDashTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;
using Nemro::Detail::PointT;
using Nemro::Detail::SizeT;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();

struct Built {
    Doc::snapshots_t snapshots;
    DS::PixelPlane merged;
};

// A 90 x 70 RGB document holding one shapes layer: a stroked, filled closed path with a custom
// dash pattern and a pen of `width` pixels.
Built shapesDocument(const std::vector<float>& dashes, int width)
{
    const SizeT<int> size(90, 70);
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true);
    Doc::shared_ptr<Doc::DocumentData> doc(new Doc::DocumentData);
    doc->SetChannelSet(set);
    doc->SetChannelType(DS::TypeUInt8);
    doc->SetSize(size);
    Nemro::CMM::cManagerCMM_Profile* registry = Nemro::CMM::ManagerCMM_Profile();
    doc->SetProfile(registry->Get(registry->ProfileName(DS::ColorSpaceRGB)));

    auto* shapes = new Doc::ShapesLayer;
    Doc::shared_ptr<Doc::Layer> layer(shapes);
    shapes->SetName(QStringLiteral("Form"));
    Doc::ShapesLayer::HolderPtr holder(new Doc::ShapesLayer::sDataHolder);
    Doc::ShapesLayer::sDataHolder* h = holder.exclusiveData();
    h->params.fillMode = 1;
    h->params.fillColor = QColor(200, 100, 50);
    h->params.penMode = 1;
    h->params.penStyle = 6;
    h->params.penWidth = width;
    h->params.penColor = QColor(10, 20, 30);
    Nemro::SharedPtr<Doc::Shapes> paths(new Doc::Shapes);
    Doc::Shapes::PathPtr path(new Doc::Shape_Elements);
    path.exclusiveData()->moveTo(10, 10);
    path.exclusiveData()->lineTo(80, 12);
    path.exclusiveData()->cubicTo(PointT<double>(70, 60), PointT<double>(20, 65), PointT<double>(10, 10));
    paths.exclusiveData()->rwPaths().push_back(path);
    h->shapes = paths;
    // Drawn with a plain pattern (a PSD record needs the layer's pixels); the pattern under test
    // is set afterwards, so only the readers meet it.
    h->params.dashPattern = {4, 2};
    h->rasterPlane = DS::PixelPlane(set, DS::TypeUInt8, SizeT<int>(0, 0), doc->Profile());
    Doc::BufferMgr buffers;
    h->UpdateRasterPlane(Nemro::Detail::tRegion<int>(), size, shapes->Offset(), buffers, nullptr);
    h->params.dashPattern = dashes;
    shapes->SetDataHolder(holder);
    doc->internalAddLayer(layer, 0, 0, Doc::InsertAbove);

    Built out;
    Doc::SnapshotInfo first;
    first.document = doc;
    first.name = QStringLiteral("Open");
    out.snapshots.records.push_back(first);
    out.snapshots.activeIndex = 0;
    out.merged = DS::PixelPlane(set, DS::TypeUInt8, size, doc->Profile());
    return out;
}

QByteArray saveNative(const Built& built)
{
    const FF::FileFormatNemro format;
    FF::SaveOptionsPtr options =
        format.CreateNativeSaveOptions(DS::ColorSpaceRGB, -1, built.merged.size(), format.GetBaseCaps(), {});
    format.FinalizeSaveOptions(options, built.snapshots, built.merged);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    EXPECT_TRUE(format.Save(options, nullptr)) << format.LastError().toStdString();
    return bytes;
}

// Saved with the shapes layer's vector data beside its pixels.
QByteArray savePsd(const Built& built)
{
    FF::FileFormatPSD format;
    format.SetOptionFlags(FF::FileFormatPSD::editableTextAndShapes);
    FF::BaseCaps caps;
    FF::LostFeatures lost;
    format.CollectFeatures(built.merged, built.merged.profile(), Doc::shared_ptr<Doc::MetaData>(), caps, lost);
    caps |= FF::CapLayers;
    FF::SaveOptionsPtr options =
        format.CreateNativeSaveOptions(DS::ColorSpaceRGB, DS::TypeUInt8, built.merged.size(), caps, lost);
    options->SetUsedLayers(true);
    format.FinalizeSaveOptions(options, built.snapshots, built.merged);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    options->device = &buffer;
    format.ConvertDataToCaps(options);
    EXPECT_TRUE(format.Save(options, nullptr)) << format.LastError().toStdString();
    return bytes;
}

// The dash pattern of the first shapes layer of a native file; `found` says whether there was one.
std::vector<float> nativeDashes(const QString& path, bool& found)
{
    found = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const FF::FileFormatNemro format;
    Doc::snapshots_t snapshots;
    if (!format.LoadData(&file, snapshots, nullptr) || snapshots.records.empty()) return {};
    for (const auto& layer : snapshots.records[0].document->Root()->GetChildren()) {
        if (!layer || layer->Type() != Doc::LayerTypeShapes) continue;
        found = true;
        return static_cast<const Doc::ShapesLayer&>(*layer).DataHolder()->params.dashPattern;
    }
    return {};
}

struct Conversion {
    bool finished = false;
    int exitCode = -1;
    QByteArray errors;
};

// quorvane-file convert, given 60 s; a run still going then is stopped.
Conversion convert(const QString& in, const QString& out)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUORVANE_FILE), {QStringLiteral("convert"), in, out});
    Conversion c;
    c.finished = p.waitForFinished(60000);
    if (!c.finished) {
        p.kill();
        p.waitForFinished(5000);
        return c;
    }
    c.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    c.errors = p.readAllStandardError();
    return c;
}

void expectSamePattern(const std::vector<float>& got, const std::vector<float>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "length " << i;
}

// Native files: NaN reads as 0 (what the stroker makes of any length below 0), +infinity as
// the largest float; finite lengths, negative ones included, stay as stored.
TEST(ShapesDashes, NonFiniteNativeLengthsConvertToTheEnd)
{
    if (!QFile::exists(QStringLiteral(QUORVANE_FILE))) GTEST_SKIP() << "quorvane-file is not built";
    const float nan = std::nanf("");
    const struct Case {
        const char* what;
        std::vector<float> stored, read;
        int width;
    } cases[] = {
        {"NaN dash", {nan, 2}, {0, 2}, 3},
        {"infinite dash", {kInf, 2}, {kMax, 2}, 3},
        {"infinite gap, wide pen", {4, kInf}, {4, kMax}, 40},
        {"all NaN", {nan, nan, nan, nan}, {0, 0, 0, 0}, 1},
        {"minus infinity and NaN", {-kInf, nan}, {-kInf, 0}, 2},
        {"finite lengths unchanged", {4, -1, 0.5f, 3}, {4, -1, 0.5f, 3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.nemro")), out = dir.filePath(QStringLiteral("out.nemro"));
        {
            const QByteArray bytes = saveNative(shapesDocument(c.stored, c.width));
            QFile f(in);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        const Conversion result = convert(in, out);
        ASSERT_TRUE(result.finished) << "the convert did not end";
        EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
        bool found = false;
        const std::vector<float> read = nativeDashes(out, found);
        ASSERT_TRUE(found);
        expectSamePattern(read, c.read);
        EXPECT_TRUE(convert(in, dir.filePath(QStringLiteral("out.png"))).finished);
    }
}

// PSD files, read with their shapes layers editable (the layer is drawn as it is read): a
// length not above 0.001 (NaN among them) reads as 0.001, +infinity as the largest float.
TEST(ShapesDashes, InfinitePsdLengthsAreReadAsLengthsTheStrokerWalks)
{
    const struct Case {
        const char* what;
        std::vector<float> stored, read;
    } cases[] = {
        {"infinite dash", {kInf, 2}, {kMax, 2}},
        {"infinite gap", {3, kInf}, {3, kMax}},
        {"NaN dash", {std::nanf(""), 2}, {0.001f, 2}},
        {"finite lengths unchanged", {3, 1.5f}, {3, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = savePsd(shapesDocument(c.stored, 5));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FF::FileFormatPSD format;
        format.SetOptionFlags(FF::FileFormatPSD::editableTextAndShapes);
        Doc::snapshots_t snapshots;
        ASSERT_TRUE(format.LoadData(&buffer, snapshots, nullptr)) << format.LastError().toStdString();
        ASSERT_FALSE(snapshots.records.empty());
        const Doc::ShapesLayer* shapes = nullptr;
        for (const auto& layer : snapshots.records[0].document->Root()->GetChildren())
            if (layer && layer->Type() == Doc::LayerTypeShapes) shapes = static_cast<const Doc::ShapesLayer*>(layer.get());
        ASSERT_NE(shapes, nullptr);
        EXPECT_EQ(shapes->DataHolder()->params.penStyle, 6);
        expectSamePattern(shapes->DataHolder()->params.dashPattern, c.read);
    }
}

}  // namespace ShapesDashTestLocal
