/*
 * Builds a small layered document in a shown window and lets tests drive a tool on it as a user
 * would. The constructor brings the viewport to the wanted size, fills a document from the layer
 * specs, gives it to the workspace and then binds the window. After setTool, input goes to the
 * master viewport as Qt events that are handled before the call returns, at points that viewOf
 * converts from image coordinates. Pixel checks are separate from this: documentPixels copies a
 * layer into document coordinates, and isOffsetCopy compares two such copies.
 */
#include "ToolFixture.h"

#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "document/scenegraph/SceneGraph.h"
#include "support/DenseChannel.h"
#include "support/Random.h"

namespace ToolTest {

// One generator serves all channels, drawn channel by channel and row by row, so the same spec and
// channel set give the same pixels again.
shared_ptr<Layer> makeRaster(const DS::ChannelSet& channels, const LayerSpec& spec)
{
    auto* r = new RasterLayer;
    const SizeT<int> size = spec.rect.size();
    Layer::PlanePtr plane(new DS::PixelPlane(channels, DS::TypeUInt8, size));
    DS::PixelPlane* p = plane.exclusiveData();
    Nemro::TestSupport::Random rnd(spec.seed);
    for (DS::Channel c : channels) {
        std::vector<uint8_t> row(size_t(std::max(size.width, 1)));
        DS::DataChannel* ch = p->channelReadWrite(c);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                // `opaque` is in document coordinates, so the plane's position is added first:
                // with rect.left 10 and opaque.left 20, columns from x = 10 on can be 255. Random
                // alpha starts at 1, so such a layer has no fully transparent pixel and
                // isOffsetCopy compares its colours everywhere.
                if (c == DS::Alpha && !spec.opaque.isEmpty())
                    row[size_t(x)] = spec.opaque.contains(x + spec.rect.left, y + spec.rect.top) ? 255 : 0;
                else
                    row[size_t(x)] = uint8_t(rnd.uniform(c == DS::Alpha ? 1 : 0, 255));
            }
            for (int x = 0; x < size.width; ++x) ch->fillRect(RectT<int>(x, y, x + 1, y + 1), &row[size_t(x)]);
        }
    }
    r->SetPlane(plane);
    r->SetOffset(spec.rect.topLeft());
    r->SetCommonVisible(!spec.hidden);
    r->SetLayerLocks(spec.locks);
    return shared_ptr<Layer>(r);
}

// Each vector is row-major over `area`, so an index means the same document point in every
// channel. Samples are read as uint8_t, which requires an 8-bit plane.
std::map<int, std::vector<uint8_t>> documentPixels(const Layer& layer, const RectT<int>& area)
{
    std::map<int, std::vector<uint8_t>> out;
    const DS::PixelPlane& plane = layer.RasterPlane();
    for (DS::Channel c : plane.channelSet(DS::FilterAll)) {
        const auto dense = Nemro::TestSupport::DenseChannel::fromChannel(*plane.channelReadOnly(c));
        std::vector<uint8_t>& v = out[int(c)];
        v.assign(size_t(area.width() * area.height()), 0);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                // Document to plane coordinates: with an offset of (30, 50), document point (32,
                // 50) is plane pixel (2, 0).
                const int px = x - layer.Offset().x, py = y - layer.Offset().y;
                if (px >= 0 && py >= 0 && px < dense.width() && py < dense.height())
                    v[size_t((y - area.top) * area.width() + (x - area.left))] = dense.value<uint8_t>(px, py);
            }
    }
    return out;
}

::testing::AssertionResult isOffsetCopy(const Layer& original, const Layer& moved, PointT<int> delta,
                                        const RectT<int>& area)
{
    // Shifting the second area by delta lines both copies up index by index. With area.left 10 and
    // a delta of (5, 0), index 0 is x = 10 in the original and x = 15 in the moved layer.
    const auto a = documentPixels(original, area);
    const auto b = documentPixels(moved, area.translated(delta));
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "channel sets differ";
    // The original needs an alpha channel, since at() throws for a missing id.
    const std::vector<uint8_t>& alphaA = a.at(int(DS::Alpha));
    for (const auto& [id, va] : a) {
        const std::vector<uint8_t>& vb = b.at(id);
        for (size_t i = 0; i < va.size(); ++i) {
            // Colour under zero alpha may differ, but alpha itself is still compared there, so a
            // pixel that became visible is reported.
            if (id != int(DS::Alpha) && alphaA[i] == 0) continue;
            if (va[i] != vb[i]) {
                // Turns the index back into a point of the original: in an area 10 wide, index 23
                // is column 3 of row 2.
                const int x = area.left + int(i) % area.width(), y = area.top + int(i) / area.width();
                return ::testing::AssertionFailure() << "channel " << id << " at (" << x << ", " << y
                                                     << "): " << int(va[i]) << " moved to " << int(vb[i]);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

Fixture::Fixture(SizeT<int> docSize, const std::vector<LayerSpec>& layers, SizeT<int> view)
{
    m_window = std::make_unique<DataView::ImageWindow>();
    m_window->resize(view.width + 40, view.height + 40);
    m_window->show();
    QTest::qWaitForWindowExposed(m_window.get());
    // `view` is the size wanted for the viewport, not the window, so the window is corrected by
    // the measured difference. For 400 by 300, a 440 by 340 window whose viewport measures 420 by
    // 310 becomes 420 by 330. After four rounds the last size is kept.
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
        const QSize s = m_window->MasterViewport()->size();
        if (s == QSize(view.width, view.height)) break;
        m_window->resize(m_window->width() + view.width - s.width(), m_window->height() + view.height - s.height());
    }
    m_ws = std::make_unique<WorkSpace>(std::make_unique<Nemro::Document::Detail::cSceneGraph>());
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize(docSize);
    const DS::ChannelSet channels = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true);
    d->SetChannelSet(channels);
    d->SetChannelType(DS::TypeUInt8);
    unsigned id = 0;
    std::map<unsigned, unsigned> lastChild;
    for (const LayerSpec& spec : layers) {
        // Ids count from 1 in list order, and a spec's `parent` names its group by this number.
        ++id;
        shared_ptr<Layer> l;
        if (spec.group) {
            auto* g = new LayerGroup;
            g->SetCommonVisible(!spec.hidden);
            g->SetLayerLocks(spec.locks);
            l = shared_ptr<Layer>(g);
        } else {
            l = makeRaster(channels, spec);
        }
        l->SetId(id);
        l->SetName(QStringLiteral("L%1").arg(id));
        // Later layers go below earlier ones of the same parent: the list reads top first.
        const auto last = lastChild.find(spec.parent);
        // The first child of a parent has no sibling to refer to; each later one goes below the
        // previous. Three root specs end up as 1 on top, then 2, then 3.
        if (last == lastChild.end()) d->internalAddLayer(l, spec.parent, 0, InsertAbove);
        else d->internalAddLayer(l, spec.parent, last->second, InsertBelow);
        lastChild[spec.parent] = id;
    }
    snapshots_t s;
    s.records.push_back({d, QString()});
    m_ws->SetDocuments(s, "doc", true);
    if (!layers.empty()) m_ws->SetSingleActiveLayer(1);
    m_ws->SetImageWindow(m_window.get());
    // Snapping would pull moves onto the document's edges; the tests that want it switch it on.
    m_window->GetAssistantRW()->SetSnapEnabled(false);
    m_window->Fit2Viewport(false);
    // At zoom 1 about the document's centre, one image pixel is one view pixel until a test calls
    // setZoom.
    m_window->SetImagePivotZoom(DPoint(docSize.width / 2.0, docSize.height / 2.0), 1.0, false);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The tool and the window are detached while both workspace and window still exist, and the
// workspace is destroyed before the window it was bound to.
Fixture::~Fixture()
{
    m_ws->SetTool(nullptr);
    m_ws->SetImageWindow(nullptr);
    m_ws.reset();
    m_window.reset();
}

void Fixture::setTool(const SmartPtr<WorkSpaceTool>& tool) { m_ws->SetTool(tool); }

QPoint Fixture::viewOf(double x, double y) const
{
    const PointT<double> v = vp()->Image2Viewport(PointT<double>(x, y));
    // lround rounds to the nearest pixel on both sides of zero, where a plain cast would cut
    // towards zero.
    return QPoint(int(std::lround(v.x)), int(std::lround(v.y)));
}

void Fixture::setZoom(double zoom, PointT<double> pivot)
{
    m_window->SetImagePivotZoom(DPoint(pivot.x, pivot.y), zoom, false);
    QApplication::processEvents();
}

namespace {
void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, mods);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(w, &e);
}
}  // namespace

void Fixture::press(QPoint p, Qt::KeyboardModifiers m, Qt::MouseButton b)
{
    sendMouse(vp(), QEvent::MouseButtonPress, p, b, b, m);
}

// A move changes no button, so `b` only tells which are held; pass Qt::NoButton for hovering.
void Fixture::move(QPoint p, Qt::KeyboardModifiers m, Qt::MouseButtons b)
{
    sendMouse(vp(), QEvent::MouseMove, p, Qt::NoButton, b, m);
}

void Fixture::release(QPoint p, Qt::KeyboardModifiers m, Qt::MouseButton b)
{
    // The held buttons are empty because Qt reports the state after the release.
    sendMouse(vp(), QEvent::MouseButtonRelease, p, b, Qt::NoButton, m);
}

// Multiplying before dividing makes the last move land exactly on `to`: from x = 10 to 20 in 4
// steps gives 12, 15, 17, 20. With 0 steps only the press and the release are sent.
void Fixture::drag(QPoint from, QPoint to, Qt::KeyboardModifiers m, int steps)
{
    press(from, m);
    for (int i = 1; i <= steps; ++i)
        move(QPoint(from.x() + (to.x() - from.x()) * i / steps, from.y() + (to.y() - from.y()) * i / steps), m);
    release(to, m);
}

void Fixture::key(int k, bool pressed, Qt::KeyboardModifiers m, bool autoRepeat)
{
    QKeyEvent e(pressed ? QEvent::KeyPress : QEvent::KeyRelease, k, m, QString(), autoRepeat);
    QApplication::sendEvent(vp(), &e);
}

void Fixture::tap(int k, Qt::KeyboardModifiers m)
{
    key(k, true, m);
    key(k, false, m);
}

void Fixture::select(const RectT<int>& rect, uint8_t value)
{
    m_ws->BeginTransaction("sel", QString(), BM_Command);
    Selection* s = nullptr;
    DS::DataChannel* r = m_ws->CreateSelectionRaster(s, true, false);
    r->fillRect(rect, &value);
    // The whole document is invalidated, not just `rect`, and this happens before Commit closes
    // the transaction.
    m_ws->InvalidateSelection(s->Id(), RectT<int>(0, 0, doc().Size().width, doc().Size().height), true);
    m_ws->Commit();
}

// A modal box blocks `fn` but runs its own event loop, in which the timer still fires. Every 5 ms
// the active modal widget is checked; a message box has its text stored and is closed with Ok, so
// `fn` goes on and several boxes in a row are all caught. Other modal widgets are left open.
std::vector<QString> Fixture::catchMessages(const std::function<void()>& fn)
{
    std::vector<QString> texts;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts.push_back(box->text());
            box->done(QMessageBox::Ok);
        }
    });
    timer.start();
    fn();
    timer.stop();
    return texts;
}

}  // namespace ToolTest
