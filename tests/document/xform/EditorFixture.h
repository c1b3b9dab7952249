// The transform editor on a workspace with the scene graph shown in an (offscreen) image window:
// documents of raster layers with seeded random samples, the editor opened as the main window
// opens it, and comparisons of layers against an independent resampling of the same transform.
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QSettings>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <vector>

#include "GeometryFixture.h"
#include "datastorage/foundation/Settings.h"
#include "datastorage/pixels/DataChannel.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Selection.h"
#include "document/xform/FreeTransform.h"
#include "document/xform/TransformEditor.h"
#include "support/DenseChannel.h"
#include "support/Random.h"

namespace XFormTest {

using Nemro::Document::Filters::TransformEditor;

struct LayerBuild {
    RectT<int> rect;  // document rectangle of the plane
    uint64_t seed = 1;
    bool hidden = false;
    LayerLocks locks;
    bool mask = false;
    bool maskLinked = true;
    bool empty = false;  // alpha 0 everywhere
};

// A plane of `size` with random samples of `type`: random transparency with `alpha`, else an
// opaque alpha channel (a layer without transparency).
inline DS::PixelPlane randomPlane(SizeT<int> size, int type, bool alpha, uint64_t seed, bool empty = false)
{
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), type, size, SmartPtr<CMM::cProfile>());
    Nemro::TestSupport::Random rng(seed);
    for (DS::Channel c : plane.channelSet(DS::FilterAll)) {
        DS::DataChannel* ch = plane.channelReadWrite(c);
        if (empty && c == DS::Alpha) continue;
        if (!alpha && c == DS::Alpha) {
            const uint8_t full8 = 255;
            const uint16_t full16 = 65535;
            const float fullF = 1.0f;
            const int t = ch->type();
            const void* v = t == DS::TypeUInt8 ? static_cast<const void*>(&full8)
                            : t == DS::TypeUInt16 ? static_cast<const void*>(&full16) : static_cast<const void*>(&fullF);
            ch->fillRect(RectT<int>(0, 0, size.width, size.height), v);
            continue;
        }
        const int t = ch->type();
        const int es = DS::channelTypeSize(t);
        std::vector<unsigned char> buf(size_t(size.width) * size.height * es);
        Nemro::TestSupport::randomSamples(rng, t, buf.data(), size.width * size.height);
        DS::setData(*ch, RectT<int>(0, 0, size.width, size.height), buf.data(), unsigned(size.width * es));
    }
    return plane;
}

inline DS::DataChannel::shared_ptr_t randomMask(SizeT<int> size, uint64_t seed)
{
    DS::DataChannel::shared_ptr_t m(new DS::DataChannel(size, DS::TypeUInt8));
    Nemro::TestSupport::Random rng(seed);
    std::vector<unsigned char> buf(size_t(size.width) * size.height);
    Nemro::TestSupport::randomSamples(rng, DS::TypeUInt8, buf.data(), size.width * size.height);
    DS::setData(*m.exclusiveData(), RectT<int>(0, 0, size.width, size.height), buf.data(), unsigned(size.width));
    return m;
}

// A document of `size` with the raster layers listed (bottom first); their ids go to `ids`.
inline snapshots_t buildDocument(SizeT<int> size, int type, bool alpha, const std::vector<LayerBuild>& layers,
                                 std::vector<unsigned>& ids)
{
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize(size);
    d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
    d->SetChannelType(type);
    unsigned below = 0;
    for (const LayerBuild& b : layers) {
        auto* layer = new RasterLayer;
        layer->SetPlane(DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(randomPlane(b.rect.size(), type, alpha, b.seed, b.empty))));
        layer->SetOffset(b.rect.topLeft());
        if (b.mask) {
            layer->SetMask(randomMask(b.rect.size(), b.seed + 77));
            layer->SetMaskOffset(b.rect.topLeft());
            layer->SetMaskLinked(b.maskLinked);
        }
        layer->SetLayerLocks(b.locks);
        if (b.hidden) layer->SetCommonVisible(false);
        shared_ptr<Layer> l(layer);
        below = d->internalAddLayer(l, 0, below, InsertAbove);
        ids.push_back(below);
    }
    snapshots_t s;
    s.records.push_back({d, QString()});
    return s;
}

// Every channel of two layers' planes and masks compared sample for sample, with the offsets.
inline ::testing::AssertionResult sameLayer(const Layer& a, const Layer& b)
{
    if (!(a.Offset() == b.Offset()))
        return ::testing::AssertionFailure() << "offsets " << a.Offset().x << "," << a.Offset().y << " vs " << b.Offset().x
                                             << "," << b.Offset().y;
    const DS::PixelPlane& pa = a.RasterPlane();
    const DS::PixelPlane& pb = b.RasterPlane();
    if (!(pa.size() == pb.size())) return ::testing::AssertionFailure() << "plane sizes differ";
    for (DS::Channel c : pa.channelSet(DS::FilterAll)) {
        const DS::DataChannel* ca = pa.channelReadOnly(c);
        const DS::DataChannel* cb = pb.channelReadOnly(c);
        if (!ca || !cb) return ::testing::AssertionFailure() << "channel " << int(c) << " missing";
        const auto da = Nemro::TestSupport::DenseChannel::fromChannel(*ca);
        const auto db = Nemro::TestSupport::DenseChannel::fromChannel(*cb);
        if (!(da == db)) {
            int count = 0, fx = -1, fy = -1;
            for (int y = 0; y < da.height(); ++y)
                for (int x = 0; x < da.width(); ++x)
                    if (std::memcmp(da.at(x, y), db.at(x, y), size_t(da.elementSize())) != 0) {
                        if (!count++) {
                            fx = x;
                            fy = y;
                        }
                    }
            return ::testing::AssertionFailure() << "channel " << int(c) << " differs in " << count << " samples, first at "
                                                 << fx << "," << fy << " of " << da.width() << "x" << da.height() << ": "
                                                 << int(*da.at(fx, fy)) << " vs " << int(*db.at(fx, fy));
        }
    }
    if (a.HasMask() != b.HasMask()) return ::testing::AssertionFailure() << "mask presence differs";
    if (a.HasMask()) {
        if (!(a.MaskOffset() == b.MaskOffset())) return ::testing::AssertionFailure() << "mask offsets differ";
        if (!(Nemro::TestSupport::DenseChannel::fromChannel(*a.Mask()) ==
              Nemro::TestSupport::DenseChannel::fromChannel(*b.Mask())))
            return ::testing::AssertionFailure() << "mask differs";
    }
    return ::testing::AssertionSuccess();
}

// The layer transform a numeric command sequence gives a frame `frame` (document rectangle):
// built here from the parameters, with its matrix checked against the independent one.
inline sDocXForm expectedXForm(const RectT<int>& frame, double angle, PointT<double> scale = {1, 1},
                               PointT<double> shear = {0, 0}, PointT<double> move = {0, 0})
{
    sDocXForm x;
    x.ContentsResize(frame.topLeft(), frame.size());
    x.angle = float(angle);
    x.scale = scale;
    x.shear = shear;
    x.translation = PointT<double>(x.translation.x + move.x, x.translation.y + move.y);
    x.UpdateMatrices();
    EXPECT_TRUE(matchesOracle(x));
    return x;
}

// `source` resampled by the project's layer transform at full quality.
inline shared_ptr<Layer> transformedCopy(const Layer* source, const sDocXForm& x, SizeT<int> docSize)
{
    shared_ptr<Layer> copy(static_cast<Layer*>(source->Clone()));
    BufferMgr buffers;
    copy->Transform(source, x, docSize, buffers, XFormStrategies(), nullptr);
    if (copy->HasMask() && source->IsMaskLinked()) copy->TransformMask(source, x, docSize, buffers, XFormStrategies(), nullptr);
    return copy;
}

struct EditorRig {
    DataView::ImageWindow window;
    Nemro::Document::Detail::cSceneGraph* graph = new Document::Detail::cSceneGraph;
    WorkSpace ws{std::unique_ptr<Nemro::Document::Detail::cSceneGraph>(graph)};
    std::vector<unsigned> ids;
    shared_ptr<DocumentData> original;
    SmartPtr<WorkSpaceFilter> filter;
    TransformEditor* editor = nullptr;

    EditorRig(SizeT<int> size, int type, bool alpha, const std::vector<LayerBuild>& layers, QSize view = QSize(400, 300))
    {
        load(size, type, alpha, layers);
        window.resize(view);
        window.show();
        ws.SetImageWindow(&window);
        QApplication::processEvents();
        if (auto* a = window.GetAssistantRW()) a->SetSnapMode(DataView::SnapModes());
    }
    ~EditorRig()
    {
        close();
        for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
        for (int quiet = 0, n = 0; quiet < 3 && n < 400; ++n) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            quiet = graph->JobInProcessing() ? 0 : quiet + 1;
        }
        ws.SetImageWindow(nullptr);
    }
    // Replaces the document (and its history).
    void load(SizeT<int> size, int type, bool alpha, const std::vector<LayerBuild>& layers)
    {
        close();
        ids.clear();
        ws.SetDocuments(buildDocument(size, type, alpha, layers, ids), QStringLiteral("d"), true);
        ws.SetUndoMaxSize(20);
        if (!ids.empty()) ws.SetSingleActiveLayer(ids.back());
        original = ws.Document();
        QApplication::processEvents();
    }
    // Adds a selection of `value` over `rect` (document coordinates; soft: random values) and
    // makes it active, as one history step; the original snapshot becomes the one after it.
    void select(const RectT<int>& rect, int value, uint64_t seed = 0)
    {
        ws.BeginTransaction(QStringLiteral("select"), QString(), 5);
        DS::DataChannel::shared_ptr_t raster =
            value >= 0 ? DS::DataChannel::shared_ptr_t(new DS::DataChannel(rect.size(), DS::TypeUInt8)) : randomMask(rect.size(), seed);
        if (value >= 0) {
            const uint8_t v = uint8_t(value);
            raster.exclusiveData()->fillRect(RectT<int>(0, 0, rect.width(), rect.height()), &v);
        }
        shared_ptr<Selection> s(new Selection);
        s->SetRaster(raster);
        s->SetOffset(rect.topLeft());
        ws.AddSelection(s, true, 0, InsertAbove);
        ws.Commit();
        original = ws.Document();
        QApplication::processEvents();
    }
    // As the main window opens it: the check, then the install. The refusal text, empty when
    // the editor opened.
    QString open(const sXFromLParam& request)
    {
        SmartPtr<WorkSpaceFilter> f = Nemro::Document::Filters::MakeTransformEditor(request);
        const QString why = f->IncompatibilityText(&ws);
        if (!why.isEmpty()) return why;
        filter = f;
        editor = static_cast<TransformEditor*>(f.get());
        ws.SetFilter(filter);
        editor->MakePropertyUI();
        QApplication::processEvents();
        return QString();
    }
    void close()
    {
        QApplication::processEvents();
        if (filter) ws.SetFilter(SmartPtr<WorkSpaceFilter>());
        filter = SmartPtr<WorkSpaceFilter>();
        editor = nullptr;
    }
    XFormUtils::Transform* engine() const { return editor ? editor->Engine() : nullptr; }
    GPU::FastViewport* viewport() const { return window.MasterViewport(); }
    const Layer* layer(unsigned id) const { return ws.Document()->GetLayer(id).get(); }
    const Layer* originalLayer(unsigned id) const { return original->GetLayer(id).get(); }
    // Types a value into a panel field as a user does and confirms it.
    void type(QDoubleSpinBox* field, double value)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::number(value, 'f', 2));
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
    }
    void ok()
    {
        QTest::mouseClick(editor->Ui().buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        close();
    }
    void cancel()
    {
        QTest::mouseClick(editor->Ui().buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        close();
    }
};

// A layer's opacity bounds in document coordinates, as the snap targets hold them.
inline RectT<double> documentRect(const Layer* l)
{
    const RectT<int> b = l->OpacityBounds().translated(l->Offset());
    return RectT<double>(b.left, b.top, b.right, b.bottom);
}

// Whether the assistant offers `r` among its layer snap targets.
inline bool hasSnapTarget(const DataView::Assistant* a, const RectT<double>& r)
{
    for (const RectT<double>& s : a->GetSnapLayers())
        if (s.left == r.left && s.top == r.top && s.right == r.right && s.bottom == r.bottom) return true;
    return false;
}

inline sXFromLParam interactive(int target)
{
    sXFromLParam p;
    p.target = target;
    return p;
}

}  // namespace XFormTest
