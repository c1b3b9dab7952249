// The crop frame and the crop editor on a workspace with the scene graph shown in an offscreen
// image window: drags, keys and ratios of the frame against transforms built with QTransform,
// the editor's refusals and questions as a table, OK, Cancel and the tool-switch question with
// their history, the panel's lists and ratios, and a crop cancelled while its job runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QStyle>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTransform>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "document/filters/CropEditor.h"
#include "document/filters/CropTransform.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Selection.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "datastorage/foundation/Settings.h"
#include "gui/PopupSlider.h"
#include "gui/WarningDlg.h"
#include "support/DenseChannel.h"
#include "support/Random.h"
#include "support/ToolWindow.h"

namespace CropEditorTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::Filters;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using XFormUtils::XF_Move;
using XFormUtils::XF_Pivot;
using XFormUtils::XF_Rotate;
using XFormUtils::XF_Scale;

namespace {

// Presses the given standard buttons of the next modal dialogs as they appear.
class DialogAnswers : public QObject {
public:
    explicit DialogAnswers(std::vector<int> answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    int asked = 0;
    QString text;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || size_t(asked) >= m_answers.size()) return;
        for (QLabel* l : modal->findChildren<QLabel*>())
            if (!l->text().isEmpty()) text = l->text();
        for (QDialogButtonBox* box : modal->findChildren<QDialogButtonBox*>())
            if (QAbstractButton* b = box->button(QDialogButtonBox::StandardButton(m_answers[size_t(asked)]))) {
                ++asked;
                b->click();
                return;
            }
    }
    std::vector<int> m_answers;
    QTimer m_timer;
};

shared_ptr<DocumentData> makeDocument(SizeT<int> size, bool uniform = false, int layers = 1)
{
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize(size);
    d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
    d->SetChannelType(DS::TypeUInt8);
    TestSupport::Random rng(3);
    for (int i = 0; i < layers; ++i) {
        auto* l = new RasterLayer;
        Layer::PlanePtr plane(new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8,
                                                 size, DS::ProfilePtr()));
        for (DS::Channel c : plane->channelSet(DS::FilterAll)) {
            std::vector<unsigned char> buffer(size_t(size.width) * size_t(size.height), 200);
            if (!uniform) TestSupport::randomSamples(rng, DS::TypeUInt8, buffer.data(), int(buffer.size()));
            if (c == DS::Alpha && !uniform) std::fill(buffer.begin(), buffer.end(), 255);
            DS::setData(*plane.exclusiveData()->channelReadWrite(c), RectT<int>(0, 0, size.width, size.height),
                        buffer.data(), unsigned(size.width));
        }
        l->SetPlane(plane);
        shared_ptr<Layer> h(l);
        d->internalAddLayer(h, 0, 0, InsertAbove);
    }
    return d;
}

struct Rig {
    DataView::ImageWindow window;
    Nemro::Document::Detail::cSceneGraph* graph = new Nemro::Document::Detail::cSceneGraph;
    WorkSpace ws{std::unique_ptr<Nemro::Document::Detail::cSceneGraph>(graph)};
    SmartPtr<CropEditor> editor;
    int removals = 0;

    explicit Rig(SizeT<int> size, bool uniform = false, int layers = 1, double zoom = 1.0,
                 const std::function<void(shared_ptr<DocumentData>&)>& build = {})
    {
        snapshots_t s;
        s.records.push_back({makeDocument(size, uniform, layers), QString()});
        if (build) build(s.records.back().document);
        ws.SetDocuments(s, QStringLiteral("doc"), true);
        ws.SetUndoMaxSize(20);
        window.resize(500, 400);
        window.show();
        ws.SetImageWindow(&window);
        QApplication::processEvents();
        window.SetImagePivotZoom(Nemro::DPoint(size.width / 2.0, size.height / 2.0), zoom, false);
        QApplication::processEvents();
        QObject::connect(&ws, &WorkSpace::WorkSpaceChanges, [this](int f) {
            if (f & WSC_RemoveFilter) ++removals;
        });
    }
    ~Rig()
    {
        ws.SetFilter(SmartPtr<WorkSpaceFilter>());
        QElapsedTimer t;
        t.start();
        for (int quiet = 0; quiet < 5 && t.elapsed() < 5000;) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            quiet = graph->JobInProcessing() ? 0 : quiet + 1;
        }
        ws.SetImageWindow(nullptr);
    }
    CropEditor* open(RectT<int> rect, bool restrict = false)
    {
        editor = SmartPtr<CropEditor>(new CropEditor(rect, CropEditor::TrimManual));
        editor->restrictToImage = restrict;
        ws.SetFilter(SmartPtr<WorkSpaceFilter>(editor.get()));
        editor->MakePropertyUI();
        QApplication::processEvents();
        return editor.get();
    }
    CropTransform* frame() const { return editor->frame; }
    GPU::FastViewport* vp() const { return window.MasterViewport(); }
    QPoint at(double x, double y) const
    {
        const PointT<double> v = vp()->Image2Viewport(PointT<double>(x, y));
        return QPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    void mouse(QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        TestSupport::sendLeftMouse(vp(), type, p, mods);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        mouse(QEvent::MouseMove, from, mods);
        mouse(QEvent::MouseButtonPress, from, mods);
        mouse(QEvent::MouseMove, QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2), mods);
        mouse(QEvent::MouseMove, to, mods);
        mouse(QEvent::MouseButtonRelease, to, mods);
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(vp(), &e);
    }
    // Waits until the editor has finished (committed or rolled back) and asked to be removed.
    bool finished() { return TestSupport::waitFor([&] { return !ws.InTransaction() && removals > 0; }); }
};

// The frame's image corners against the same corners under a QTransform.
::testing::AssertionResult sameCorners(const CropTransform& f, const QTransform& q)
{
    const RectT<double>& c = f.contentRect;
    const PointT<double> corners[4] = {{c.left, c.top}, {c.right, c.top}, {c.right, c.bottom}, {c.left, c.bottom}};
    for (const PointT<double>& p : corners) {
        const PointT<double> a = f.xform.ContentsToImage(p);
        const QPointF b = q.map(QPointF(p.x, p.y));
        if (std::fabs(a.x - b.x()) > 1e-6 || std::fabs(a.y - b.y()) > 1e-6)
            return ::testing::AssertionFailure() << "corner (" << p.x << ", " << p.y << "): frame (" << a.x << ", " << a.y
                                                 << "), oracle (" << b.x() << ", " << b.y() << ")";
    }
    return ::testing::AssertionSuccess();
}

double roundHalfAway(double v) { return std::round(v); }

}  // namespace

// ---- the frame ---------------------------------------------------------------------------------------

TEST(CropFrame, DragsMatchTheirQTransforms)
{
    struct Case {
        const char* name;
        PointT<double> from, to;  // image points of the press and the release
        int kind;
        Qt::KeyboardModifiers mods;
    };
    const std::vector<Case> cases = {
        {"move", {60, 50}, {75, 62}, XF_Move, Qt::NoModifier},
        {"rotate", {150, 20}, {140, 80}, XF_Rotate, Qt::NoModifier},
        {"rotate in 5-degree steps", {150, 20}, {140, 80}, XF_Rotate, Qt::AltModifier},
        {"scale right", {120, 55}, {150, 55}, XF_Scale, Qt::NoModifier},
        {"scale bottom-right", {120, 90}, {100, 110}, XF_Scale, Qt::NoModifier},
        {"scale top-left about the pivot", {40, 20}, {30, 5}, XF_Scale, Qt::AltModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r({200, 150});
        r.open({40, 20, 120, 90});
        CropTransform* f = r.frame();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->contentRect, RectT<double>(0, 0, 80, 70));
        QSignalSpy changed(f, &CropTransform::TransformChanged);
        const QPoint a = r.at(c.from.x, c.from.y), b = r.at(c.to.x, c.to.y);
        r.mouse(QEvent::MouseMove, a, c.mods);
        EXPECT_EQ(f->mode & 0xFF, c.kind);
        const int mode = f->mode;
        r.drag(a, b, c.mods);
        EXPECT_GT(changed.count(), 0);
        EXPECT_FALSE(f->dragging);
        // The oracle: contents (0, 0)-(80, 70) placed at (40, 20), then the drag's own transform.
        QTransform q;
        const PointT<double> A = r.vp()->Viewport2Image(PointT<double>(a.x(), a.y()));
        const PointT<double> B = r.vp()->Viewport2Image(PointT<double>(b.x(), b.y()));
        if (c.kind == XF_Move) {
            q.translate(40 + std::trunc(B.x) - std::trunc(A.x), 20 + std::trunc(B.y) - std::trunc(A.y));
        } else if (c.kind == XF_Rotate) {
            const double px = 80, py = 55;  // the centre of the frame on the image
            double angle = (std::atan2(B.y - py, B.x - px) - std::atan2(A.y - py, A.x - px)) * 57.295780181884766;
            angle = (c.mods & Qt::AltModifier) ? roundHalfAway(angle / 5) * 5 : roundHalfAway(angle * 100) / 100;
            q.translate(px, py);
            q.rotate(angle);
            q.translate(-40, -35);
        } else {
            // Scale about the opposite handle, or with Alt about the centre.
            const bool alt = c.mods & Qt::AltModifier;
            const int h = XFormUtils::HandleIndex(mode);
            const PointT<double> handles[8] = {{0, 0}, {40, 0}, {80, 0}, {80, 35}, {80, 70}, {40, 70}, {0, 70}, {0, 35}};
            const PointT<double> pv = alt ? PointT<double>(40, 35) : handles[(h + 4) % 8];
            const double d0x = A.x - 40 - pv.x, d0y = A.y - 20 - pv.y, d1x = B.x - 40 - pv.x, d1y = B.y - 20 - pv.y;
            double fx = d1x / d0x, fy = d1y / d0y;
            if (h == 3 || h == 7) fy = 1;
            if (h == 1 || h == 5) fx = 1;
            q.translate(40 + pv.x, 20 + pv.y);
            q.scale(fx, fy);
            q.translate(-pv.x, -pv.y);
        }
        EXPECT_TRUE(sameCorners(*f, q));
    }
}

// A side or corner of a turned crop frame dragged near a guide stops with the snapped points on
// the guide: the drag is made once without snapping, a guide is put 1.5 image pixels beyond
// where the handle went, and the snapped drag ends with one of its points exactly on it.
TEST(CropFrame, SnappedScaleOfATurnedFrameEndsOnTheGuide)
{
    for (int h : {3, 4, 5}) {
        SCOPED_TRACE(h);
        double guide = 0;
        bool vertical = true;
        for (bool snapping : {false, true}) {
            Rig r({200, 150});
            r.open({40, 20, 120, 90});
            CropTransform* f = r.frame();
            ASSERT_NE(f, nullptr);
            r.drag(r.at(150, 20), r.at(140, 80));  // a turn of about 30 degrees
            ASSERT_GT(std::fabs(double(f->xform.angle)), 10.0);
            if (snapping) {
                DataView::Assistant* a = r.window.GetAssistantRW();
                a->SetSnapEnabled(true);
                a->SetSnapMode(DataView::SnapModes(DataView::SnapGuides));
                a->SetGuidelines({{guide, vertical ? Qt::Vertical : Qt::Horizontal}});
                a->SetGuidelinesEnabled(true);
            }
            const PointT<double> before = f->xform.forward.map(f->handlePoints[h]);
            const QPoint from = r.at(before.x, before.y);
            r.mouse(QEvent::MouseMove, from);
            ASSERT_EQ(f->mode & 0xFF, XF_Scale);
            r.drag(from, from + QPoint(9, 7));
            const PointT<double> after = f->xform.forward.map(f->handlePoints[h]);
            if (!snapping) {
                vertical = std::fabs(after.x - before.x) >= std::fabs(after.y - before.y);
                guide = (vertical ? after.x : after.y) + 1.5;
                continue;
            }
            double nearest = 1e9;
            const int ids[3] = {(h + 7) % 8, h, (h + 1) % 8};
            for (int i : ids) {
                if (h % 2 == 0 && i != h) continue;
                const PointT<double> q = f->xform.forward.map(f->handlePoints[i]);
                nearest = std::min(nearest, std::fabs((vertical ? q.x : q.y) - guide));
            }
            EXPECT_LT(nearest, 1e-6) << (vertical ? "vertical" : "horizontal") << " guide at " << guide;
        }
    }
}

TEST(CropFrame, FixedAspectKeepsTheRatioAndAreaAndAnEmptyFrameStaysFinite)
{
    Rig r({300, 200});
    r.open({50, 50, 150, 150});
    CropTransform* f = r.frame();
    QSignalSpy changed(f, &CropTransform::TransformChanged);
    f->SetFixedAspect(2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NEAR(100 * f->xform.scale.x, 141.421356, 1e-5);
    EXPECT_NEAR(100 * f->xform.scale.y, 70.710678, 1e-5);
    // The pivot (the centre) stays put.
    const PointT<double> centre = f->xform.ContentsToImage(PointT<double>(50, 50));
    EXPECT_NEAR(centre.x, 100, 1e-9);
    EXPECT_NEAR(centre.y, 100, 1e-9);
    // Zero frees the ratio and keeps the frame.
    f->SetFixedAspect(0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NEAR(100 * f->xform.scale.x, 141.421356, 1e-5);
    // With the ratio 1.5 a right-centre drag keeps the width 1.5 times the height.
    f->SetFixedAspect(1.5);
    r.drag(r.at(f->xform.ContentsToImage(PointT<double>(100, 50)).x, 100),
           r.at(f->xform.ContentsToImage(PointT<double>(100, 50)).x + 30, 100));
    const double w = 100 * f->xform.scale.x, h = 100 * f->xform.scale.y;
    EXPECT_NEAR(w / h, 1.5, 1e-9);

    // An empty frame: neither the ratio nor the panel's turn may bring a division by zero.
    Rig e({100, 100});
    e.open({10, 10, 10, 10});
    CropTransform* g = e.frame();
    ASSERT_TRUE(g->contentRect.isEmpty());
    QSignalSpy quiet(g, &CropTransform::TransformChanged);
    g->SetFixedAspect(2);
    EXPECT_EQ(quiet.count(), 0);
    EXPECT_EQ(g->xform.scale.x, 1.0);
    EXPECT_EQ(g->xform.scale.y, 1.0);
    g->SetFixedAspect(0);
    QTest::mouseClick(e.editor->ui->btnAspRotate, Qt::LeftButton);
    EXPECT_TRUE(std::isfinite(g->xform.scale.x) && std::isfinite(g->xform.scale.y));
    EXPECT_TRUE(std::isfinite(g->xform.forward.m11) && std::isfinite(g->xform.forward.m31));
    EXPECT_EQ(g->xform.scale.x, 1.0);
}

TEST(CropFrame, RestrictedScalingStopsAtTheDocumentSize)
{
    Rig r({1000, 800}, false, 1, 0.25);
    r.open({250, 200, 750, 600}, true);
    CropTransform* f = r.frame();
    r.drag(r.at(750, 400), r.at(1990, 400));
    EXPECT_NEAR(f->xform.scale.x, 2.0, 1e-9);
    r.drag(r.at(f->xform.ContentsToImage(PointT<double>(500, 200)).x, 400), r.at(-3000, 400));
    EXPECT_GE(f->xform.scale.x, -2.0 - 1e-9);
}

TEST(CropFrame, ArrowKeysNudgeByImagePixelsWhateverTheZoom)
{
    for (double zoom : {1.0, 0.25}) {
        Rig r({400, 400}, false, 1, zoom);
        r.open({100, 100, 200, 200});
        CropTransform* f = r.frame();
        QSignalSpy changed(f, &CropTransform::TransformChanged);
        const double x0 = f->xform.translation.x;
        r.key(Qt::Key_Right);
        EXPECT_EQ(f->xform.translation.x - x0, zoom == 1.0 ? 1 : 4);
        r.key(Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(f->xform.translation.x - x0, zoom == 1.0 ? 11 : 44);
        r.key(Qt::Key_Up);
        EXPECT_EQ(changed.count(), 3);
    }
}

TEST(CropFrame, PivotDragsAreSilentAndEscapeCancelsOnlyAtRest)
{
    Rig r({200, 200});
    r.open({50, 50, 150, 150});
    CropTransform* f = r.frame();
    QSignalSpy changed(f, &CropTransform::TransformChanged);
    r.drag(r.at(100, 100), r.at(120, 90));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_NEAR(f->handlePoints[8].x, 70, 1e-9);
    EXPECT_NEAR(f->handlePoints[8].y, 40, 1e-9);
    // A rotation now turns about the moved pivot.
    r.drag(r.at(190, 100), r.at(180, 160));
    const PointT<double> p = f->xform.ContentsToImage(PointT<double>(70, 40));
    EXPECT_NEAR(p.x, 120, 1e-6);
    EXPECT_NEAR(p.y, 90, 1e-6);
    // Escape during a drag is consumed; at rest it cancels the editor.
    r.mouse(QEvent::MouseButtonPress, r.at(100, 100));
    r.key(Qt::Key_Escape);
    EXPECT_TRUE(r.ws.InTransaction());
    r.mouse(QEvent::MouseButtonRelease, r.at(100, 100));
    r.key(Qt::Key_Escape);
    EXPECT_TRUE(r.finished());
    EXPECT_FALSE(r.ws.CanUndo());
}

TEST(CropFrame, ThePressOutsideRotatesWithTheNearestHandlesBits)
{
    Rig r({300, 300});
    r.open({100, 100, 200, 200});
    CropTransform* f = r.frame();
    r.mouse(QEvent::MouseMove, r.at(230, 90));
    EXPECT_EQ(f->mode, XF_Rotate | 0x0C00);
    r.mouse(QEvent::MouseMove, r.at(150, 240));
    EXPECT_EQ(f->mode, XF_Rotate | 0x2200);
    r.mouse(QEvent::MouseMove, r.at(150, 150));
    EXPECT_EQ(f->mode, XF_Pivot | XF_Move);
    r.mouse(QEvent::MouseMove, r.at(130, 130));
    EXPECT_EQ(f->mode, XF_Move);
    r.mouse(QEvent::MouseMove, r.at(200, 150));
    EXPECT_EQ(f->mode, XF_Scale | 0x1400);
    r.mouse(QEvent::MouseMove, r.at(199, 130));
    EXPECT_EQ(f->mode, XF_Scale | 0x1400);
}

// ---- the editor ----------------------------------------------------------------------------------

TEST(CropEditor, RefusalsAndQuestions)
{
    // What the editor answers to a workspace that cannot take it.
    {
        CropEditor e(RectT<int>(0, 0, 4, 4), CropEditor::TrimManual);
        EXPECT_EQ(e.IncompatibilityText(nullptr), QStringLiteral("Work Space not defined"));
        WorkSpace busy;
        snapshots_t s;
        s.records.push_back({makeDocument({8, 8}), QString()});
        busy.SetDocuments(s, "doc", true);
        busy.BeginTransaction("Other", QString(), BM_Command);
        EXPECT_EQ(e.IncompatibilityText(&busy), QStringLiteral("Work Space in transaction"));
        busy.Rollback();
        EXPECT_EQ(e.IncompatibilityText(&busy), QString());
        EXPECT_EQ(e.Name(), QStringLiteral("Crop Tool"));
        // Only the tool switch is a menu action of the crop editor.
        for (int a = 0; a < 9; ++a) EXPECT_FALSE(e.CanDoHostMenuAction(WorkSpaceTool::eActionType(a), nullptr));
        // Without a workspace there is nothing to ask.
        EXPECT_FALSE(e.CanDoHostMenuAction(WorkSpaceTool::ActionApply, nullptr));
    }
    // The tool-switch question "Crop the image?": Yes crops then switches, No switches without a
    // crop, Cancel keeps the editor.
    struct Case {
        int button;
        bool canDo, done, cropped;
    };
    for (const Case& c : {Case{0x4000, true, true, true}, Case{0x10000, false, false, false},
                          Case{0x400000, true, false, false}}) {
        SCOPED_TRACE(c.button);
        Rig r({120, 100});
        CropEditor* e = r.open({10, 10, 60, 50});
        DialogAnswers answers({c.button});
        const bool canDo = e->CanDoHostMenuAction(WorkSpaceTool::ActionApply, nullptr);
        EXPECT_EQ(answers.asked, 1);
        EXPECT_EQ(answers.text, QStringLiteral("Crop the image?"));
        EXPECT_EQ(canDo, c.canDo);
        if (canDo) EXPECT_EQ(e->DoHostMenuAction(WorkSpaceTool::ActionApply, nullptr), c.done);
        if (c.cropped) {
            EXPECT_FALSE(r.ws.InTransaction());
            EXPECT_EQ(r.ws.Document()->Size(), SizeT<int>(50, 40));
            EXPECT_TRUE(r.ws.CanUndo());
        } else {
            EXPECT_TRUE(r.ws.InTransaction());
            EXPECT_EQ(r.ws.Document()->Size(), SizeT<int>(120, 100));
        }
    }
}

TEST(CropEditor, OkCommitsOneStepCancelAndAnUnchangedFrameLeaveNone)
{
    struct Case {
        const char* name;
        RectT<int> rect;
        std::function<void(Rig&)> act;
        bool committed;
        SizeT<int> size;
    };
    auto ok = [](Rig& r) { QTest::mouseClick(r.editor->ui->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton); };
    const std::vector<Case> cases = {
        {"OK over the whole image", {0, 0, 120, 100}, ok, false, {120, 100}},
        {"OK on a part", {10, 20, 70, 60}, ok, true, {60, 40}},
        {"Return on a part", {10, 20, 70, 60}, [](Rig& r) { r.key(Qt::Key_Return); }, true, {60, 40}},
        {"OK after a nudge of the whole image", {0, 0, 120, 100},
         [&](Rig& r) {
             r.key(Qt::Key_Right);
             ok(r);
         },
         true, {120, 100}},
        {"OK on a turned frame over the whole image", {0, 0, 120, 100},
         [&](Rig& r) {
             r.frame()->xform.angle = 10;
             r.frame()->xform.UpdateMatrices();
             ok(r);
         },
         true, {120, 100}},
        {"Cancel", {10, 20, 70, 60},
         [](Rig& r) { QTest::mouseClick(r.editor->ui->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton); },
         false, {120, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r({120, 100});
        const DocumentData* before = r.ws.Document().get();
        r.open(c.rect);
        c.act(r);
        ASSERT_TRUE(r.finished());
        EXPECT_EQ(r.removals, 1);
        EXPECT_EQ(r.ws.CanUndo(), c.committed);
        EXPECT_EQ(r.ws.Document()->Size(), c.size);
        if (!c.committed) EXPECT_EQ(r.ws.Document().get(), before);
        if (c.committed) EXPECT_EQ(r.ws.History().ActiveGroup()->entries.back().name, QStringLiteral("Crop"));
    }
}

TEST(CropEditor, ACropCancelledWhileItsJobRunsRollsBack)
{
    // Cancelled before the job thread took the crop up, and once the first layer is done.
    for (bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "pending");
        // Enough layers that the job outlasts a few of the editor's progress updates (its
        // progress is taken up from the job on a timer): six layers took about one update.
        Rig r({1500, 1200}, false, running ? 24 : 6);
        const DocumentData* before = r.ws.Document().get();
        CropEditor* e = r.open({100, 100, 1400, 1100});
        e->frame->xform.angle = 7;
        e->frame->xform.UpdateMatrices();
        e->DefferedStart();
        if (running) ASSERT_TRUE(TestSupport::waitFor([&] { return e->Progress().fraction() > 0; }));
        e->OnCancel();
        ASSERT_TRUE(r.finished());
        EXPECT_FALSE(r.ws.CanUndo());
        EXPECT_EQ(r.ws.Document().get(), before);
        EXPECT_EQ(r.ws.Document()->Size(), SizeT<int>(1500, 1200));
    }
}

TEST(CropEditor, TrimOfAUniformImageAndClearedSidesGiveTheWholeDocument)
{
    for (int sides : {15, 0}) {
        Rig r({80, 60}, sides == 15);
        CropEditor* e = new CropEditor(RectT<int>(10, 10, 20, 20), CropEditor::TrimTopLeftColor);
        e->trimSides = sides;
        r.editor = SmartPtr<CropEditor>(e);
        r.ws.SetFilter(SmartPtr<WorkSpaceFilter>(e));
        EXPECT_EQ(e->cropRect, RectT<int>(0, 0, 80, 60));
        EXPECT_EQ(e->frame->contentRect, RectT<double>(0, 0, 80, 60));
    }
}

TEST(CropEditor, PanelListsRatiosAndShield)
{
    Rig r({300, 200});  // wider than tall: presets start turned
    CropEditor* e = r.open({0, 0, 100, 100});
    Ui_CropEditor* ui = e->ui;
    EXPECT_TRUE(e->landscape);
    EXPECT_EQ(ui->cbCropMode->count(), 2);
    EXPECT_EQ(ui->cbCropMode->itemText(1), QStringLiteral("Hide Cropped Area"));
    EXPECT_EQ(ui->comboAspList->count(), 17);
    EXPECT_NEAR(ui->comboAspList->itemData(2).toDouble(), 200.0 / 300.0, 1e-12);
    // "Trim Selection" is disabled without an active selection at connect.
    auto* model = qobject_cast<QStandardItemModel*>(ui->cbTrimMode->model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(2)->flags() & Qt::ItemIsEnabled);
    // "Custom" starts at 10 x 10 with the boxes open.
    ui->comboAspList->setCurrentIndex(1);
    e->OnAspItemSelected();
    EXPECT_TRUE(ui->boxAspWidth->isEnabled());
    EXPECT_EQ(ui->boxAspWidth->value(), 10);
    EXPECT_DOUBLE_EQ(e->CropAspectValue(), 1.0);
    ui->boxAspWidth->setValue(30);
    EXPECT_NEAR(e->frame->fixedAspect, 3.0, 1e-12);
    QTest::mouseClick(ui->btnAspRotate, Qt::LeftButton);
    EXPECT_EQ(ui->boxAspWidth->value(), 10);
    EXPECT_EQ(ui->boxAspHeight->value(), 30);
    EXPECT_NEAR(e->frame->fixedAspect, 1.0 / 3.0, 1e-12);
    // The turn made the presets upright: 2:3 is 6 x 9; turned again, 9 x 6 and the ratio 3/2.
    EXPECT_FALSE(e->landscape);
    ui->comboAspList->setCurrentIndex(10);
    e->OnAspItemSelected();
    EXPECT_EQ(ui->boxAspWidth->value(), 6);
    EXPECT_EQ(ui->boxAspHeight->value(), 9);
    EXPECT_NEAR(e->frame->fixedAspect, 2.0 / 3.0, 1e-12);
    QTest::mouseClick(ui->btnAspRotate, Qt::LeftButton);
    EXPECT_EQ(ui->boxAspWidth->value(), 9);
    EXPECT_EQ(ui->boxAspHeight->value(), 6);
    EXPECT_NEAR(e->frame->fixedAspect, 1.5, 1e-12);
    const double w = 100 * e->frame->xform.scale.x, h = 100 * e->frame->xform.scale.y;
    EXPECT_NEAR(w / h, 1.5, 1e-9);
    // "Without restriction" turned: the frame takes the swapped proportions and stays free.
    ui->comboAspList->setCurrentIndex(0);
    e->OnAspItemSelected();
    QTest::mouseClick(ui->btnAspRotate, Qt::LeftButton);
    EXPECT_NEAR(e->frame->xform.scale.y / e->frame->xform.scale.x, 1.5, 1e-9);
    EXPECT_EQ(e->frame->fixedAspect, 0.0);
    // The size label shows the frame's own edge lengths.
    e->frame->xform.angle = 30;
    e->frame->xform.UpdateMatrices();
    e->UpdateCropSize();
    EXPECT_EQ(ui->valueCropSize->text(),
              QStringLiteral("%1 x %2").arg(std::lround(100 * e->frame->xform.scale.x)).arg(std::lround(100 * e->frame->xform.scale.y)));
    // The shield: a new colour keeps the opacity, and with the shield off it stays hidden.
    const float alpha = e->shieldAlpha();
    e->on_bnShieldColor_colorChanged(DS::ColorExchange(QColor(255, 0, 0)));
    EXPECT_FLOAT_EQ(e->shieldAlpha(), alpha);
    EXPECT_FLOAT_EQ(e->shieldColor.components[0], 1.f);
    ui->chShieldColor->setChecked(false);
    e->on_chShieldColor_clicked();
    EXPECT_FALSE(e->frame->shieldDeco.IsVisibleFlag());
    e->on_bnShieldColor_colorChanged(DS::ColorExchange(QColor(0, 255, 0)));
    EXPECT_FALSE(e->frame->shieldDeco.IsVisibleFlag());
    EXPECT_FALSE(ui->vOpacity->isEnabled());
}

}  // namespace CropEditorTestLocal

namespace CropEditorTestLocal {

// A corner press level with a moved pivot has no vertical ratio: that factor keeps its start value
// and nothing infinite reaches the frame.
// The ratio list keeps room for its longest entry, whatever squeezes the panel and whenever the
// entries got their texts.
// In a panel as narrow as the window's side column the ratio list stays inside its column: its
// arrow is in sight beside the ratio boxes, whatever the length of its entries (a long entry shows
// shortened); given the room, it shows its longest entry whole.
TEST(CropEditor, TheRatioListStaysInItsColumnAndShowsItsEntriesWholeWhenRoomAllows)
{
    Rig r({300, 200});
    CropEditor* e = r.open({0, 0, 100, 100});
    QComboBox* list = e->ui->comboAspList;
    QWidget* panel = e->MakePropertyUI();
    ASSERT_NE(panel, nullptr);
    QWidget* width = e->ui->boxAspWidth;
    for (const bool longer : {false, true}) {
        SCOPED_TRACE(longer ? "a longer first entry" : "as built");
        if (longer)
            list->setItemText(0, list->itemText(0) + QStringLiteral(" of any kind at all"));
        panel->setFixedWidth(255);
        panel->show();
        QApplication::processEvents();
        EXPECT_LE(list->geometry().right(), width->geometry().left()) << "the list runs under the Width box";
    }
    // With room to spare the list is as wide as its widest entry needs.
    panel->setFixedWidth(600);
    QApplication::processEvents();
    int widest = 0;
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    EXPECT_GE(field.width(), widest);
    panel->hide();
}

TEST(CropFrame, APressLevelWithThePivotKeepsThatFactor)
{
    Rig r({200, 200});
    r.open({50, 50, 150, 150});
    CropTransform* f = r.frame();
    r.drag(r.at(100, 100), r.at(100, 50));  // the pivot onto the top edge
    ASSERT_NEAR(f->handlePoints[8].y, 0, 1e-9);
    r.drag(r.at(150, 50), r.at(170, 80), Qt::AltModifier);  // top-right corner about the pivot
    EXPECT_TRUE(std::isfinite(f->xform.scale.x) && std::isfinite(f->xform.scale.y));
    EXPECT_NEAR(f->xform.scale.x, 1.4, 1e-9);
    EXPECT_EQ(f->xform.scale.y, 1.0);
    EXPECT_TRUE(std::isfinite(f->xform.forward.m11) && std::isfinite(f->xform.forward.m32));
}

}  // namespace CropEditorTestLocal

namespace CropEditorTestLocal {

TEST(CropEditor, TrimSelectionBringsBackTheSelectionActiveAtConnect)
{
    unsigned id = 0;
    Rig r({100, 80}, false, 1, 1.0, [&](shared_ptr<DocumentData>& d) {
        shared_ptr<Selection> s(new Selection);
        Selection::RasterPtr raster(new DS::DataChannel(SizeT<int>(20, 10), DS::TypeUInt8));
        raster.exclusiveData()->fillRect(RectT<int>(0, 0, 20, 10), nullptr);
        const unsigned char full = 255;
        raster.exclusiveData()->fillRect(RectT<int>(2, 3, 12, 8), &full);
        s->SetRaster(raster);
        s->SetOffset(PointT<int>(30, 40));
        id = d->AddSelection(s, 0, InsertBelow);
    });
    r.ws.SetActiveSelection(id);
    ASSERT_EQ(r.ws.ActiveSelection(), id);
    CropEditor* e = r.open({0, 0, 50, 50});
    EXPECT_EQ(e->activeSelectionId, id);
    EXPECT_EQ(r.ws.ActiveSelection(), 0u);
    auto* model = qobject_cast<QStandardItemModel*>(e->ui->cbTrimMode->model());
    EXPECT_TRUE(model->item(2)->flags() & Qt::ItemIsEnabled);
    e->ui->cbTrimMode->setCurrentIndex(2);
    EXPECT_EQ(e->trimMode, CropEditor::TrimSelection);
    EXPECT_EQ(r.ws.ActiveSelection(), id);
    EXPECT_EQ(e->cropRect, RectT<int>(32, 43, 42, 48));
    EXPECT_EQ(e->frame->contentRect, RectT<double>(0, 0, 10, 5));
    // Clearing the left side keeps the trim's other edges.
    e->ui->cbTrimLeft->setChecked(false);
    EXPECT_EQ(e->cropRect, RectT<int>(0, 43, 42, 48));
    // A drag of the frame makes the trim manual again.
    r.key(Qt::Key_Down);
    EXPECT_EQ(e->trimMode, CropEditor::TrimManual);
    e->ui->cbTrimMode->setCurrentIndex(1);
    EXPECT_EQ(r.ws.ActiveSelection(), 0u);
}

TEST(CropEditor, SettingsRoundTripAndHostileValuesFallBack)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath("crop.ini"), QSettings::IniFormat);
    Nemro::TSettings<QSettings> settings(&store);
    {
        CropEditor e(RectT<int>(0, 0, 4, 4), CropEditor::TrimTopLeftColor);
        e.cropMode = 1;
        e.trimSides = 5;
        e.isShieldColor = false;
        e.shieldColor = DS::ColorExchange(QColor(10, 20, 30, 51));
        e.SaveParameters(settings, false);
        EXPECT_FALSE(store.contains("trimMode"));
        e.SaveParameters(settings, true);
    }
    {
        CropEditor e(RectT<int>(0, 0, 4, 4), CropEditor::TrimManual);
        e.RestoreParameters(settings, false);
        EXPECT_EQ(e.cropMode, 1);
        EXPECT_EQ(e.trimMode, CropEditor::TrimManual);
        EXPECT_EQ(e.trimSides, 15);
        EXPECT_FALSE(e.isShieldColor);
        EXPECT_NEAR(e.shieldAlpha(), 0.2, 1e-6);
        e.RestoreParameters(settings, true);
        EXPECT_EQ(e.trimMode, CropEditor::TrimTopLeftColor);
        EXPECT_EQ(e.trimSides, 5);
    }
    store.setValue("cropMode", 7);
    store.setValue("trimMode", 99);
    store.setValue("trimSides", -1);
    store.remove("shieldColor");
    {
        CropEditor e(RectT<int>(0, 0, 4, 4), CropEditor::TrimManual);
        e.RestoreParameters(settings, true);
        EXPECT_EQ(e.cropMode, 0);
        EXPECT_EQ(e.trimMode, CropEditor::TrimManual);
        EXPECT_EQ(e.trimSides, 15);
        EXPECT_NEAR(e.shieldAlpha(), 170.0 / 255.0, 1e-6);
    }
}

// The slot that the language change reaches renews the texts through the editor's virtual
// operation, so an editor built on this one renews its own texts too.
struct RetranslatingCropEditor : CropEditor {
    using CropEditor::CropEditor;
    int calls = 0;
    void Retranslate()
    {
        ++calls;
        CropEditor::Retranslate();
    }
};

TEST(CropEditor, TheTextsSlotIsTheVirtualOperation)
{
    auto* e = new RetranslatingCropEditor(RectT<int>(0, 0, 10, 10), CropEditor::TrimManual);
    const SmartPtr<CropEditor> hold(e);
    ASSERT_TRUE(QMetaObject::invokeMethod(e, "Retranslate", Qt::DirectConnection));
    EXPECT_EQ(e->calls, 1);
}

}  // namespace CropEditorTestLocal
