/*
 * Turns mouse and key input into a rectangle, ellipse, freehand path or polygon and makes it a
 * selection. While the pointer moves, UpdateShape rebuilds the outline from the pointer position
 * and the view; the release passes the result to FillJobData, which keeps it as a job. EvalJob
 * then rasterises the job on the work thread and reports in order: begin, then commit or roll
 * back, which SignalFromWorkThread carries out on the interface thread. The open transaction
 * blocks new shapes, so m_mask and m_changed have one user at a time. Rows of the property panel
 * mirror the options, and PropertyUpdated copies them back into the members.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "dataview/ImageWindow.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/foundation/SignalBlocker.h"
#include "datastorage/foundation/Settings.h"
#include "document/UserCommands.h"
#include "document/tools/selection/SelectionTools.h"
#include "document/workspace/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gui/ParamRows.h"

namespace Nemro::Document::Tool {

namespace DS = Nemro::DataStorage;

namespace {

constexpr double TwoPi = 6.283185307179586;
// A path is thinned when it has 10241 points, and comes back with 5120 at the most.
constexpr size_t MaxPoints = 10240;

// A freehand path at its bound of points gets room again without losing its course: repeated
// points and points on the straight line between their neighbours go first (the outline is the
// same); while that leaves it above half the bound, every second point between the first and
// the last goes (the course moves by at most one pointer step).
void thinPoints(std::vector<PointT<double>>& points)
{
    // The first and the last point stay in any case, so with fewer than three there is nothing to
    // drop.
    if (points.size() < 3) return;
    std::vector<PointT<double>> kept;
    kept.reserve(points.size());
    kept.push_back(points.front());
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        // The comparison is with the last point kept, not with the one before it in the path, so a
        // run of equal points shrinks to one.
        const PointT<double>& a = kept.back();
        const PointT<double>& b = points[i];
        const PointT<double>& c = points[i + 1];
        if (b.x == a.x && b.y == a.y) continue;
        const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        const double dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
        // A zero cross product puts the three points on one line; the dot product tells whether
        // the path goes on or turns back. From (0,0) over (5,0) to (9,0) it is 20 and the middle
        // point goes. From (0,0) over (5,0) to (2,0) it is -15 and the point stays, since dropping
        // it would cut off the tip.
        if (cross == 0 && dot >= 0) continue;
        kept.push_back(b);
    }
    kept.push_back(points.back());
    // 10241 points of which none could be dropped become 5121, which is still above 5120, and the
    // second pass leaves 2561. The last point is added separately because the loop stops before
    // it.
    while (kept.size() > MaxPoints / 2) {
        std::vector<PointT<double>> half;
        half.reserve(kept.size() / 2 + 2);
        for (size_t i = 0; i + 1 < kept.size(); i += 2) half.push_back(kept[i]);
        half.push_back(kept.back());
        kept.swap(half);
    }
    points.swap(kept);
}

// Rounds halves away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, so a drag to the left
// of the image origin rounds like its mirror image.
double shapeRoundAway(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// Squared distance, which saves the root: the comparisons with 25 below mean 5 units of the
// coordinates passed in.
double dist2(const PointT<double>& a, const PointT<double>& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

// Builds the drawings once; later calls change their visibility, position and points by part
// number. The clock is set before m_guardTime is read from it.
ShapeSelectionTool::ShapeSelectionTool(eShapeType shape)
    : m_shape(shape), m_clock([] { return std::chrono::steady_clock::now(); })
{
    m_guardTime = m_clock();
    if (shape == Freelines || shape == Polylines) m_points.reserve(2048);

    m_cursor.BeginConstruct(9, 1.0f, false, 4);
    {
        // The cross has its centre at (0, 0), the point that SetCursorPos moves to the pointer.
        // The small picture of the shape lies above and to the right of it.
        const PointT<double> cross[6] = {{-8, 0}, {0, 0}, {1, 0}, {9, 0}, {0, -8}, {0, 9}};
        m_cursor.DrawLines(cross, 6, true, 0);
        switch (shape) {
        case Rectangle:
            m_cursor.DrawArea(6, -21, 22, -5, false, true, 0);
            break;
        case Ellipse:
            m_cursor.DrawPie(PointT<double>(14, -13), 9, 1, 0, TwoPi, false, true, 0);
            break;
        case Freelines: {
            const PointT<double> lasso[24] = {{9, -21},  {8, -20},  {7, -19},  {7, -17},  {8, -16},  {8, -12},
                                              {7, -11},  {7, -8},   {6, -8},   {6, -6},   {8, -4},   {14, -4},
                                              {17, -3},  {18, -4},  {20, -8},  {23, -12}, {23, -14}, {24, -16},
                                              {22, -19}, {20, -19}, {17, -18}, {14, -18}, {13, -20}, {9, -21}};
            m_cursor.DrawPolyline(lasso, 24, true, 0);
            break;
        }
        case Polylines: {
            const PointT<double> poly[8] = {{6, -21}, {10, -14}, {7, -5}, {15, -8}, {19, -4}, {23, -8}, {19, -19}, {6, -21}};
            m_cursor.DrawPolyline(poly, 8, true, 0);
            break;
        }
        }
        // The marks for Include, Exclude, Intersect and closing a polygon share one place below
        // and to the right of the cross. Their part numbers 1, 2, 3 and 5 are the values of
        // eCreateMode that ShowMark receives.
        const PointT<double> plus[6] = {{3, 5}, {5, 5}, {6, 5}, {8, 5}, {5, 3}, {5, 8}};
        m_cursor.DrawLines(plus, 6, false, 1);
        const PointT<double> minus[2] = {{3, 5}, {8, 5}};
        m_cursor.DrawLines(minus, 2, false, 2);
        const PointT<double> cross2[6] = {{3, 3}, {5, 5}, {6, 6}, {8, 8}, {3, 7}, {8, 2}};
        m_cursor.DrawLines(cross2, 6, false, 3);
        m_cursor.DrawPie(PointT<double>(5, 5), 2, 1, 0, TwoPi, false, false, 5);
    }
    m_cursor.EndConstruct();

    // The parts have no real size yet; UpdateShape gives them one. Their numbers are 1 for the
    // rectangle, 2 for the ellipse, 3 for the freehand path and 4 for the polygon.
    m_outline.BeginConstruct(8, 1.0f, false, 3);
    m_outline.SetLineColor(Qt::white);
    if (shape == Rectangle) {
        m_outline.DrawArea(0, 0, -1, -1, false, true, 1);
    } else if (shape == Ellipse) {
        m_outline.DrawPie(PointT<double>(0, 0), 1, 1, 0, TwoPi, false, true, 2);
    } else {
        m_outline.SetDrawEffect(9);
        m_outline.DrawPolyline(nullptr, 0, true, int(shape) + 1);
    }
    m_outline.EndConstruct();

    // The rubber line runs from the last fixed point to the pointer and has a single part, number
    // 1.
    m_rubber.BeginConstruct(9, 1.0f, false, 3);
    m_rubber.DrawPolyline(nullptr, 0, true, 1);
    m_rubber.EndConstruct();

    // The mode is New here, which has no mark, so this agrees with a cursor that shows none.
    m_cursorMark = m_createMode;
}

ShapeSelectionTool::~ShapeSelectionTool()
{
    // The job has to end while this class is still whole: EvalJob is overridden here and works on
    // m_mask, m_edge and the m_eval fields, which are gone by the time the base destructor runs.
    StopJobContext();
}

void ShapeSelectionTool::CopyParamsTo(AbstractSelectionTool* other) const
{
    AbstractSelectionTool::CopyParamsTo(other);
    // The target is declared as the base type. If it is another kind of selection tool, it gets
    // the shared parameters and nothing more.
    if (auto* o = dynamic_cast<ShapeSelectionTool*>(other)) {
        o->m_feather = m_feather;
        o->m_antialias = m_antialias;
        o->m_fromCenter = m_fromCenter;
        o->m_boundsStyle = m_boundsStyle;
        o->m_ratioX = m_ratioX;
        o->m_ratioY = m_ratioY;
        o->m_sizeX = m_sizeX;
        o->m_sizeY = m_sizeY;
    }
}

// ---------------------------------------------------------------------------------------------
// Panel and settings

void ShapeSelectionTool::buildRows() const
{
    // The method is const like the panel builders that use it, but a connection needs a receiver
    // that is not.
    auto* self = const_cast<ShapeSelectionTool*>(this);
    auto* params = m_fullPanel->findChild<QVBoxLayout*>(QStringLiteral("paramsLayout"));
    // Without the layout no row is made and the row pointers stay null.
    if (!params) return;
    m_featherRow = new NemroParam(m_fullPanel);
    m_featherRow->setObjectName(QStringLiteral("ui_chFeather"));
    m_featherRow->setIntRange(0, 250);
    // Value and range go in before the signal is connected, so filling the row does not call
    // PropertyUpdated while later rows are still missing.
    m_featherRow->setIntValue(m_feather);
    m_featherRow->spinBox()->setMinimumWidth(45);
    params->addWidget(m_featherRow);
    connect(m_featherRow, SIGNAL(valueChanged(int)), self, SLOT(PropertyUpdated()));
    addShortWidget(m_featherRow);
    addContextWidget(m_featherRow);
    // The rectangle is filled in whole pixels and has no antialiasing option.
    if (m_shape != Rectangle) {
        m_antialiasBox = new QCheckBox(m_fullPanel);
        m_antialiasBox->setObjectName(QStringLiteral("ui_chAntialias"));
        m_antialiasBox->setChecked(m_antialias);
        params->addWidget(m_antialiasBox);
        connect(m_antialiasBox, SIGNAL(stateChanged(int)), self, SLOT(PropertyUpdated()));
        addShortWidget(nullptr);
        addShortWidget(m_antialiasBox);
        addContextWidget(m_antialiasBox);
    }
    if (m_shape == Rectangle || m_shape == Ellipse) {
        m_fromCenterBox = new QCheckBox(m_fullPanel);
        m_fromCenterBox->setObjectName(QStringLiteral("chFromCenter"));
        m_fromCenterBox->setChecked(m_fromCenter);
        params->addWidget(m_fromCenterBox);
        connect(m_fromCenterBox, SIGNAL(stateChanged(int)), self, SLOT(PropertyUpdated()));
        addContextWidget(m_fromCenterBox);

        auto* styleRow = new QHBoxLayout;
        styleRow->setSpacing(5);
        m_styleLabel = new QLabel(m_fullPanel);
        m_styleLabel->setObjectName(QStringLiteral("lBoundsStyle"));
        m_styleLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        m_styleBox = new QComboBox(m_fullPanel);
        m_styleBox->setObjectName(QStringLiteral("cbBoundsStyle"));
        m_styleBox->setEditable(false);
        m_styleBox->setIconSize(QSize(0, 0));
        // The style is kept as item data, so the code finds an item by its value; the texts are
        // placeholders that retranslateRows replaces.
        m_styleBox->addItem(QStringLiteral("Normal"), BoundsNormal);
        m_styleBox->addItem(QStringLiteral("Fixed ratio"), BoundsFixedRatio);
        m_styleBox->addItem(QStringLiteral("Fixed size"), BoundsFixedSize);
        m_styleBox->setCurrentIndex(m_styleBox->findData(m_boundsStyle));
        styleRow->addWidget(m_styleLabel);
        styleRow->addWidget(m_styleBox);
        params->addLayout(styleRow);
        connect(m_styleBox, SIGNAL(currentIndexChanged(int)), self, SLOT(PropertyUpdated()));
        addContextWidget(m_styleBox);

        auto* sizeRow = new QHBoxLayout;
        sizeRow->setSpacing(5);
        m_widthRow = new NemroParam(m_fullPanel);
        m_widthRow->setObjectName(QStringLiteral("ui_vFixedWidth"));
        m_heightRow = new NemroParam(m_fullPanel);
        m_heightRow->setObjectName(QStringLiteral("ui_vFixedHeight"));
        for (NemroParam* r : {m_widthRow, m_heightRow}) {
            if (r->sliderBox()) r->sliderBox()->hide();
            r->spinBox()->setMinimumWidth(45);
            sizeRow->addWidget(r);
            connect(r, SIGNAL(valueChanged(int)), self, SLOT(PropertyUpdated()));
            addContextWidget(r);
        }
        sizeRow->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
        params->addLayout(sizeRow);
        // Loads the two number rows for the current style. It blocks their signals itself, which
        // are already connected here.
        self->applyStyleChange(m_boundsStyle);
    }
}

void ShapeSelectionTool::retranslateRows() const
{
    if (m_featherRow) {
        m_featherRow->setText(QCoreApplication::translate("Brushes", "Feather", "SelectionTool"));
        m_featherRow->setStatusTip(QCoreApplication::translate("Brushes", "All_HINT_Feather"));
    }
    if (m_antialiasBox) {
        m_antialiasBox->setText(QCoreApplication::translate("Brushes", "Antialias", "SelectionTool"));
        m_antialiasBox->setStatusTip(QCoreApplication::translate("Brushes", "Antialias_HINT"));
    }
    if (m_fromCenterBox) {
        m_fromCenterBox->setText(QCoreApplication::translate("Brushes", "From center", "SelectionTool"));
        m_fromCenterBox->setStatusTip(QCoreApplication::translate("Brushes", "From center_HINT"));
    }
    if (m_styleLabel) {
        m_styleLabel->setText(QCoreApplication::translate("Brushes", "Style", "SelectionTool") + QStringLiteral(":"));
        m_styleLabel->setStatusTip(QCoreApplication::translate("Brushes", "StyleBounds_HINT"));
        m_styleBox->setWindowTitle(m_styleLabel->text());
        m_styleBox->setStatusTip(m_styleLabel->statusTip());
        static const char* const items[3] = {"Normal", "Fixed ratio", "Fixed size"};
        for (int d = 0; d < 3; ++d) {
            // The item is looked up by its data and not by its position, which keeps the texts
            // right whatever the order in the box.
            const int i = m_styleBox->findData(d);
            if (i >= 0) m_styleBox->setItemText(i, QCoreApplication::translate("Brushes", items[d], "SelectionTool"));
        }
    }
    if (m_widthRow) {
        m_widthRow->setText(QCoreApplication::translate("Brushes", "Width", "SelectionTool"));
        m_widthRow->setStatusTip(QCoreApplication::translate("Brushes", "Width_HINT"));
        m_heightRow->setText(QCoreApplication::translate("Brushes", "Height", "SelectionTool"));
        m_heightRow->setStatusTip(QCoreApplication::translate("Brushes", "Height_HINT"));
    }
}

void ShapeSelectionTool::Retranslate()
{
    AbstractSelectionTool::Retranslate();
}

// Switches what the two number rows stand for: ratio, size, or nothing and disabled. It sets
// m_boundsStyle even when there are no rows.
void ShapeSelectionTool::applyStyleChange(int style)
{
    m_boundsStyle = style;
    if (!m_widthRow) return;
    const bool normal = style == BoundsNormal;
    // Without the blockers each change would call PropertyUpdated halfway. Going from size 64 x 64
    // to ratio 3:2, the width row set to 3 would make it read 3 and the old 64 as the ratio, and 2
    // would be lost.
    SignalBlocker bw(m_widthRow), bh(m_heightRow);
    for (NemroParam* r : {m_widthRow, m_heightRow}) {
        r->setEnabled(!normal);
        // The range comes before the value so that the value fits it: 0 is what the disabled rows
        // show, while a ratio or size starts at 1, which also keeps the division in UpdateShape
        // away from zero.
        r->setIntRange(normal ? 0 : 1, 10000);
    }
    m_widthRow->setIntValue(style == BoundsFixedRatio ? m_ratioX : style == BoundsFixedSize ? m_sizeX : 0);
    m_heightRow->setIntValue(style == BoundsFixedRatio ? m_ratioY : style == BoundsFixedSize ? m_sizeY : 0);
}

void ShapeSelectionTool::PropertyUpdated()
{
    // The rows belong to the panel and may be gone with it, so they are not touched without it.
    if (!m_fullPanel) return;
    if (m_featherRow) m_feather = m_featherRow->intValue();
    if (m_antialiasBox) m_antialias = m_antialiasBox->isChecked();
    if (m_fromCenterBox) m_fromCenter = m_fromCenterBox->isChecked();
    if (m_styleBox) {
        const int style = m_styleBox->currentData().toInt();
        if (style != m_boundsStyle) {
            // After a change of style the rows still show the numbers of the old one. They are
            // loaded from the members here and not read; reading them would store a size as a
            // ratio.
            applyStyleChange(style);
        } else if (style == BoundsFixedRatio) {
            m_ratioX = m_widthRow->intValue();
            m_ratioY = m_heightRow->intValue();
        } else if (style == BoundsFixedSize) {
            m_sizeX = m_widthRow->intValue();
            m_sizeY = m_heightRow->intValue();
        }
    }
    AbstractSelectionTool::PropertyUpdated();
}

// Resets members and rows with the row signals blocked, then calls PropertyUpdated once, so that
// the listeners see one change and no mixture of old and new options.
void ShapeSelectionTool::SetDefaults()
{
    if (!m_fullPanel) return;
    AbstractSelectionTool::SetDefaults();
    m_feather = 0;
    {
        SignalBlocker b(m_featherRow);
        m_featherRow->setIntValue(0);
    }
    if (m_antialiasBox) {
        SignalBlocker b(m_antialiasBox);
        m_antialiasBox->setChecked(false);
    }
    if (m_fromCenterBox) {
        SignalBlocker b(m_fromCenterBox);
        m_fromCenterBox->setChecked(false);
    }
    // Set before applyStyleChange. For the normal style the rows show 0, but the members keep
    // these values for the next change of style.
    m_ratioX = m_ratioY = 1;
    m_sizeX = m_sizeY = 64;
    if (m_styleBox) {
        SignalBlocker b(m_styleBox);
        m_styleBox->setCurrentIndex(m_styleBox->findData(BoundsNormal));
        applyStyleChange(BoundsNormal);
    }
    PropertyUpdated();
}

void ShapeSelectionTool::SaveParameters(ISettings& s) const
{
    s.setValue(QStringLiteral("CreateMode"), int(m_createMode));
    s.setValue(QStringLiteral("Feather"), m_feather);
    // An option is written if its row exists, so a tool does not store settings that its shape
    // does not have.
    if (m_antialiasBox) s.setValue(QStringLiteral("Antialias"), m_antialias);
    if (m_fromCenterBox) s.setValue(QStringLiteral("FromCenter"), m_fromCenter);
    if (m_styleBox) {
        s.setValue(QStringLiteral("BoundsStyle"), m_boundsStyle);
        s.setValue(QStringLiteral("FixedRatioX"), m_ratioX);
        s.setValue(QStringLiteral("FixedRatioY"), m_ratioY);
        s.setValue(QStringLiteral("FixedSizeX"), m_sizeX);
        s.setValue(QStringLiteral("FixedSizeY"), m_sizeY);
    }
}

// Restores by way of the panel: the values go into the rows with signals blocked, and the
// PropertyUpdated at the end copies them into the members. Numbers are clamped to the ranges of
// their rows, as a settings file may hold anything.
void ShapeSelectionTool::RestoreParameters(ISettings& s)
{
    // The panel has to be built first because the rows are the target; without one nothing is
    // restored.
    if (!MakePropertyUI()) return;
    const int mode = std::clamp(s.value(QStringLiteral("CreateMode"), 0).toInt(), 0, 3);
    SetCreateMode(eCreateMode(mode), false);
    {
        SignalBlocker b(m_featherRow);
        m_featherRow->setIntValue(std::clamp(s.value(QStringLiteral("Feather"), 0).toInt(), 0, 250));
    }
    if (m_antialiasBox) {
        SignalBlocker b(m_antialiasBox);
        m_antialiasBox->setChecked(s.value(QStringLiteral("Antialias"), false).toBool());
    }
    if (m_fromCenterBox) {
        SignalBlocker b(m_fromCenterBox);
        m_fromCenterBox->setChecked(s.value(QStringLiteral("FromCenter"), false).toBool());
    }
    if (m_styleBox) {
        // Ratio and size go straight into the members, and before applyStyleChange, which fills
        // the rows from them. The rows can show just one of the two pairs, so the other would be
        // lost on this way.
        m_ratioX = std::clamp(s.value(QStringLiteral("FixedRatioX"), 1).toInt(), 1, 10000);
        m_ratioY = std::clamp(s.value(QStringLiteral("FixedRatioY"), 1).toInt(), 1, 10000);
        m_sizeX = std::clamp(s.value(QStringLiteral("FixedSizeX"), 64).toInt(), 1, 10000);
        m_sizeY = std::clamp(s.value(QStringLiteral("FixedSizeY"), 64).toInt(), 1, 10000);
        int style = s.value(QStringLiteral("BoundsStyle"), 0).toInt();
        // A style that is not known becomes Normal instead of the nearest value.
        if (style < 0 || style > 2) style = 0;
        SignalBlocker b(m_styleBox);
        m_styleBox->setCurrentIndex(m_styleBox->findData(style));
        applyStyleChange(style);
    }
    PropertyUpdated();
}

// ---------------------------------------------------------------------------------------------
// Connection, enable check, cursor

void ShapeSelectionTool::OnConnectImageWindow()
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    // A decoration that is already connected is skipped, so connecting again does not insert it
    // twice.
    if (vp) {
        for (GPU::Decoration* d : {&m_cursor, &m_outline, &m_rubber, &m_floating})
            if (!vp->IsConnected(d)) vp->Connect(d, GPU::InsertAbove, nullptr);
    }
    m_drawing = false;
    m_keyMoveActive = false;
    m_keyMoveKey = unsigned(-1);
    CheckEnabled();
    m_pointerInside = false;
    if (vp) {
        // If the tool is chosen while the pointer is already over the image, no new enter event
        // follows. The position is therefore asked for, and the work of OnEnterEvent is done here.
        const QPoint c = vp->mapFromGlobal(QCursor::pos());
        m_pointerInside = vp->rect().contains(c);
        if (m_pointerInside && m_enabled) {
            ResetSnapShift();
            SetCursorPos(PointT<int>(c.x(), c.y()), true);
        }
        if (m_pointerInside) UpdateCursor(DataView::CursorRefresh);
    }
    // Made once per connection; its cancel button leads to the same reset as Escape.
    if (!m_progressBar && ImageWindow()) {
        m_progressBar = new EvalProgressBar(&Progress(), ImageWindow());
        connect(m_progressBar, SIGNAL(Canceled()), this, SLOT(ResetTool()));
    }
    // Comes last, so the drawing state is set up before a job can report to this object.
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), true, QThread::LowPriority);
}

void ShapeSelectionTool::OnDisconnectImageWindow()
{
    // Order matters: the reset cancels a running job and hides the drawings while window and job
    // context are still there, then the thread is stopped, and after that the bar that shows its
    // progress can go.
    ResetTool();
    StopJobContext();
    if (ImageWindow()) ImageWindow()->SetProgressWidget(nullptr, 1000);
    if (m_progressBar) {
        m_progressBar->deleteLater();
        m_progressBar = nullptr;
    }
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (vp) {
        for (GPU::Decoration* d : {&m_floating, &m_rubber, &m_outline, &m_cursor})
            if (vp->IsConnected(d)) vp->Disconnect(d);
    }
}

void ShapeSelectionTool::CheckEnabled()
{
    // Cleared first, since the old pointer may belong to a selection that was replaced. It stays
    // null when there is no selection raster.
    m_existRaster = nullptr;
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    const SizeT<int> size = vp ? vp->BaseImageSize() : SizeT<int>();
    if (vp && size.width >= 1 && size.height >= 1) {
        m_disabledMessage.clear();
        m_enabled = true;
        // Without a raster there is nothing to drag, so this stays false unless CheckDragSelection
        // finds the pointer on the selection.
        m_dragPossible = false;
        const Document::WorkSpace* ws = WorkSpace();
        if (ws && ws->Document()) {
            const shared_ptr<Selection>& sel = ws->Document()->GetSelection(ws->ActiveSelection(), true);
            if (sel && sel->Raster()) {
                m_selOffset = sel->Offset();
                m_selBounds = sel->OpacityBounds();
                m_existRaster = sel->Raster().data();
                const QPoint c = vp->mapFromGlobal(QCursor::pos());
                CheckDragSelection(PointT<int>(c.x(), c.y()));
            }
        }
        // The mark depends on m_existRaster, which may just have changed. New has no mark to bring
        // up.
        if (m_createMode != New) RenewCursorMark();
    } else {
        m_disabledMessage = QCoreApplication::translate("Brushes", "Empty layer data inadmissible");
        m_enabled = false;
    }
}

// Hides the old mark and shows the new one in a single update. Values of 0 and below mean no mark,
// so -1 and New are both fine here.
void ShapeSelectionTool::ShowMark(int mark)
{
    if (mark == m_cursorMark) return;
    m_cursor.BeginUpdate();
    if (m_cursorMark > 0) m_cursor.UpdateVisible(m_cursorMark, false);
    if (mark > 0) m_cursor.UpdateVisible(mark, true);
    m_cursor.EndUpdate();
    m_cursorMark = mark;
}

void ShapeSelectionTool::RenewCursorMark()
{
    // With no selection to combine with, the modes make no difference, and the mark is left out.
    ShowMark(m_existRaster ? int(m_createMode) : int(New));
}

PointT<int> ShapeSelectionTool::cursorViewPos() const
{
    // The view in use counts first; the master view is the fallback when none is active.
    GPU::FastViewport* vp = ImageWindowActiveViewport();
    if (!vp) vp = ImageWindowMasterViewport();
    if (!vp) return {};
    const QPoint c = vp->mapFromGlobal(QCursor::pos());
    return PointT<int>(c.x(), c.y());
}

void ShapeSelectionTool::SetCursorPos(const PointT<int>& p, bool check)
{
    if (!m_enabled) return;
    m_cursor.SetTransform(DAffineTransform::translation(p.x, p.y));
    // A polygon that has been started keeps the drawing cursor even over the existing selection.
    // Otherwise its next point would turn into a drag of that selection.
    if (check && !(m_shape == Polylines && !m_points.empty())) {
        CheckDragSelection(p);
        // The cursor is changed at the transition alone and not on every mouse move;
        // m_moveCursorShown remembers which one is up.
        if (m_dragPossible != m_moveCursorShown) {
            m_moveCursorShown = m_dragPossible;
            if (GPU::FastViewport* vp = ImageWindowMasterViewport()) {
                if (m_dragPossible) {
                    vp->SetCursor(m_moveCursor);
                    m_cursor.SetVisible(false);
                } else {
                    vp->SetBlankCursor();
                    m_cursor.SetVisible(true);
                }
            }
        }
    }
}

void ShapeSelectionTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (mode == DataView::CursorRefresh && ImageWindow() && !IsToolCursorVisible()) return;
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp || !m_pointerInside) return;
    if (mode == DataView::CursorHide) {
        vp->SetCursor(QCursor(Qt::ArrowCursor));
        m_cursor.SetVisible(false);
        // The arrow has replaced the move cursor. Without this reset SetCursorPos would see no
        // transition on return to the selection and leave the arrow.
        m_moveCursorShown = false;
        return;
    }
    if (m_enabled) {
        // SetCursorPos has already put up the move cursor; a blank one here would hide it.
        if (m_dragPossible) return;
        vp->SetBlankCursor();
        m_cursor.SetVisible(true);
    } else {
        vp->SetCursor(m_disabledCursor);
        m_cursor.SetVisible(false);
    }
}

void ShapeSelectionTool::OnEnterEvent(const DataView::PointT<int>& pos)
{
    // Set before UpdateCursor, which does nothing for a pointer outside. SetCursorPos runs in
    // between because it settles whether the move cursor or the drawing cursor is due.
    m_pointerInside = true;
    if (m_enabled) {
        ResetSnapShift();
        SetCursorPos(pos, true);
        if (m_shape == Polylines) UpdateShape(pos);
    }
    UpdateCursor(DataView::CursorRefresh);
}

void ShapeSelectionTool::OnLeaveEvent(const DataView::PointT<int>&)
{
    // The cursor is restored before the flag is cleared, for the same test in UpdateCursor would
    // otherwise end the call early.
    UpdateCursor(DataView::CursorHide);
    m_pointerInside = false;
}

void ShapeSelectionTool::OnWorkSpaceChanges(int changes)
{
    if (!(changes & (0x4 | 0x10 | 0x40 | 0x200 | 0x8000))) return;
    // During a transaction the tool is itself the source of the changes; the commit and the
    // rollback call CheckEnabled when they are through.
    if (m_transactionOpen) return;
    if (!m_drawing && !m_keyMoveActive && m_points.empty()) {
        CheckEnabled();
    } else {
        // A shape that was begun on the earlier state is dropped before the new one is looked up.
        ResetTool();
        CheckEnabled();
    }
}

void ShapeSelectionTool::OnImageZoom(double)
{
    // The outline is kept in viewport pixels, so each change of the view has to compute it again
    // from the image coordinates. Moving and resizing the view do the same.
    UpdateShape();
}

void ShapeSelectionTool::OnViewportMove(const DataView::PointT<double>&)
{
    UpdateShape();
}

void ShapeSelectionTool::OnViewportSize(const DataView::SizeT<int>&)
{
    UpdateShape();
}

void ShapeSelectionTool::SetCreateMode(eCreateMode mode, bool temporary)
{
    // The mode stays fixed from the start of a shape to its hand-over. Callers that want a change
    // after a release therefore clear m_points and m_drawing first.
    if (m_transactionOpen || m_drawing || m_keyMoveActive || !m_points.empty()) return;
    AbstractSelectionTool::SetCreateMode(mode, temporary);
    RenewCursorMark();
}

// ---------------------------------------------------------------------------------------------
// Shapes

PointT<double> ShapeSelectionTool::snapShifted(const PointT<double>& image) const
{
    if (!CanSnap()) return image;
    // The result is an offset to add, not the snapped position.
    const PointT<double> s = SnapToGuides(image);
    return PointT<double>(image.x + s.x, image.y + s.y);
}

// Keeps the longer direction of a segment and locks the other. From the last point (10, 10), a
// pointer at (40, 12) moves 30 across and 2 down and gives (40, 10). Equal distances lock x and
// give a vertical segment.
PointT<double> ShapeSelectionTool::axisLock(PointT<double> q) const
{
    const double dx = std::fabs(std::trunc(q.x) - std::trunc(m_lastPoint.x));
    const double dy = std::fabs(std::trunc(q.y) - std::trunc(m_lastPoint.y));
    if (dx <= dy) q.x = m_lastPoint.x;
    else q.y = m_lastPoint.y;
    return q;
}

// For changes without a mouse event, such as a zoom or a key: the pointer position is asked from
// the system.
void ShapeSelectionTool::UpdateShape()
{
    UpdateShape(cursorViewPos());
}

// Recomputes the preview for a pointer position in viewport pixels. Polygon and freehand path work
// in image coordinates and convert for display; rectangle and ellipse are worked out in viewport
// pixels and end in m_outlineRect. OnMouseRelease relies on the side effect that an outline too
// small to count is hidden.
void ShapeSelectionTool::UpdateShape(const PointT<int>& p)
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) return;
    const PointT<int> ip = vp->Viewport2Image(p);
    PointT<double> q(ip.x, ip.y);
    // Snapping applies while a button is down; a polygon's rubber line between clicks follows the
    // bare pointer.
    if (m_drawing) q = snapShifted(q);

    if (m_shape == Polylines) {
        if (m_points.empty() || m_points.size() > MaxPoints) {
            m_rubber.SetVisible(false);
            return;
        }
        // The lock comes after snapping, so a snapped point cannot tilt the segment again.
        if (m_constrain) q = axisLock(q);
        if (q.x == m_lastPoint.x && q.y == m_lastPoint.y) {
            m_rubber.SetVisible(false);
        } else {
            const PointT<double> seg[2] = {vp->Image2Viewport(m_lastPoint), vp->Image2Viewport(q)};
            m_rubber.BeginUpdate();
            m_rubber.UpdatePolyline(1, seg, 2);
            m_rubber.SetVisible(true);
            m_rubber.EndUpdate();
        }
        if (m_points.size() >= 2) {
            m_viewPoints.clear();
            for (const auto& pt : m_points) m_viewPoints.push_back(vp->Image2Viewport(pt));
            m_outline.BeginUpdate();
            m_outline.UpdatePolyline(4, m_viewPoints.data(), m_viewPoints.size());
            m_outline.SetVisible(true);
            m_outline.EndUpdate();
        } else {
            m_outline.SetVisible(false);
        }
        // Closing needs more than two points, and the distance of 5 is measured in viewport
        // pixels, so the target stays equally easy to hit at each zoom. OnMouseRelease uses the
        // same test, which makes the mark tell what a click will do.
        if (m_points.size() > 2 && dist2(vp->Image2Viewport(q), vp->Image2Viewport(m_dragStart)) < 25)
            ShowMark(CloseMark);
        else
            RenewCursorMark();
        return;
    }
    if (!m_drawing) return;

    if (m_shape == Freelines) {
        // Thinned before the new point goes in, so the pointer position of this call is kept.
        if (m_points.size() > MaxPoints) thinPoints(m_points);
        if (dist2(q, m_lastPoint) < 25) {
            if (q.x == m_lastPoint.x && q.y == m_lastPoint.y) {
                m_rubber.SetVisible(false);
            } else {
                const PointT<double> seg[2] = {vp->Image2Viewport(m_lastPoint), vp->Image2Viewport(q)};
                m_rubber.BeginUpdate();
                m_rubber.UpdatePolyline(1, seg, 2);
                m_rubber.SetVisible(true);
                m_rubber.EndUpdate();
            }
        }
        // The start point is stored with the first real movement. A click without movement leaves
        // the path empty and the outline hidden, and the release then treats it as a click.
        if (m_points.empty()) {
            if (std::fabs(q.x - m_dragStart.x) > 1e-6 || std::fabs(q.y - m_dragStart.y) > 1e-6) {
                m_points.push_back(m_dragStart);
            } else {
                m_outline.SetVisible(false);
                return;
            }
        }
        m_points.push_back(q);
        m_lastPoint = q;
        m_viewPoints.clear();
        for (const auto& pt : m_points) m_viewPoints.push_back(vp->Image2Viewport(pt));
        m_outline.BeginUpdate();
        m_outline.UpdatePolyline(3, m_viewPoints.data(), m_viewPoints.size());
        m_outline.SetVisible(true);
        m_outline.EndUpdate();
        return;
    }

    // Rectangle and ellipse, in viewport pixels.
    const double zoom = vp->ImageZoom();
    double left, top, right, bottom;
    // The pointer carries a box of the set size, whatever the distance dragged. Shift overrides
    // the set size and draws a square from the start point instead.
    if (m_boundsStyle == BoundsFixedSize && !m_constrain) {
        PointT<double> tl = vp->Image2Viewport(q);
        const SizeT<double> full = vp->Image2Viewport(SizeT<double>(m_sizeX, m_sizeY));
        if (m_fromCenter) {
            const SizeT<double> half = vp->Image2Viewport(SizeT<double>(m_sizeX / 2, m_sizeY / 2));
            tl.x -= half.width;
            tl.y -= half.height;
        }
        left = tl.x;
        top = tl.y;
        right = tl.x + full.width;
        bottom = tl.y + full.height;
    } else {
        // No movement yet, so there is no shape; the hidden outline makes a release here count as
        // a click.
        if (q.x == m_dragStart.x && q.y == m_dragStart.y && !m_constrain) {
            m_outline.SetVisible(false);
            m_outlineRect = RectT<double>();
            return;
        }
        bool ratioImposed = false;
        double r = 1;
        if (m_constrain) {
            ratioImposed = true;
        } else if (m_boundsStyle == BoundsFixedRatio) {
            ratioImposed = true;
            r = (m_ratioX == 0 || m_ratioY == 0 || m_ratioX == m_ratioY) ? 1.0 : double(m_ratioX) / double(m_ratioY);
        }
        PointT<double> a = m_dragStart, b = q;
        // When magnified, both corners go to whole image pixels first, so the box follows the
        // pixel grid that is visible then.
        if (zoom > 1.0) {
            a = PointT<double>(shapeRoundAway(a.x), shapeRoundAway(a.y));
            b = PointT<double>(shapeRoundAway(b.x), shapeRoundAway(b.y));
        }
        const PointT<double> va = vp->Image2Viewport(a);
        PointT<double> vb = vp->Image2Viewport(b);
        const PointT<double> d(vb.x - va.x, vb.y - va.y);
        if (!m_fromCenter) {
            if (ratioImposed) {
                // The longer side of the drag decides, and the other follows from the ratio. At
                // 3:2 a drag of (120, 50) has m = 120 and r = 1.5, which gives 120 x 80. At 1:2 a
                // drag of (40, 100) has m = 100 and r = 0.5, which gives 50 x 100.
                const double m = std::trunc(std::max(std::fabs(d.x), std::fabs(d.y)));
                double w = m, h = m;
                if (std::fabs(r - 1) > 1e-6 && std::fabs(r) > 1e-6) {
                    if (r >= 1) h = std::trunc(m / r);
                    else w = std::trunc(r * m);
                }
                // The signs of the drag are put back, so the box grows toward the pointer in all
                // four directions.
                vb = PointT<double>(va.x + (d.x < 0 ? -w : w), va.y + (d.y < 0 ? -h : h));
            }
            left = va.x;
            top = va.y;
            right = vb.x;
            bottom = vb.y;
        } else {
            // The drag is half of the box here: (30, 20) from the centre gives a box of 60 x 40.
            // The ratio applies to the halves in the same way.
            double w = std::fabs(d.x), h = std::fabs(d.y);
            if (ratioImposed) {
                const double m = std::max(w, h);
                w = h = m;
                if (std::fabs(r - 1) > 1e-6 && std::fabs(r) > 1e-6) {
                    if (r >= 1) h = m / r;
                    else w = r * m;
                }
            }
            left = va.x - w;
            top = va.y - h;
            right = va.x + w;
            bottom = va.y + h;
        }
        // Gives a flat box a trace of width for the rounding below. At zoom 8 with both corners in
        // column 3, the right edge lies just above 3, is rounded up to 4, and the box becomes one
        // image pixel or 8 viewport pixels wide instead of vanishing.
        if (left == right) right += 1e-5;
        if (top == bottom) bottom += 1e-5;
        // A drag to the left or upward has its edges reversed; the rounding outward and the size
        // test need them in order.
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
        if (zoom > 1.0) {
            // Widens the box to whole image pixels: edges at 3.2 and 7.1 become 3 and 8, so pixels
            // that are touched count as covered.
            const PointT<double> tl = vp->Viewport2Image(PointT<double>(left, top));
            const PointT<double> br = vp->Viewport2Image(PointT<double>(right, bottom));
            const PointT<double> vtl = vp->Image2Viewport(PointT<double>(std::floor(tl.x), std::floor(tl.y)));
            const PointT<double> vbr = vp->Image2Viewport(PointT<double>(std::ceil(br.x), std::ceil(br.y)));
            left = vtl.x;
            top = vtl.y;
            right = vbr.x;
            bottom = vbr.y;
        }
    }
    // Less than 3 viewport pixels either way counts as a click. The test is made on the screen
    // size, so a small area can still be selected after zooming in.
    if (right - left < 3.0 || bottom - top < 3.0) {
        m_outline.SetVisible(false);
        m_outlineRect = RectT<double>();
        return;
    }
    m_outlineRect = RectT<double>(left, top, right, bottom);
    m_outline.BeginUpdate();
    // An ellipse is given as centre, horizontal radius and height divided by width: a box of 100 x
    // 50 has radius 50 and 0.5. The size test above rules out a division by zero.
    if (m_shape == Rectangle)
        m_outline.UpdateArea(1, left, top, right - 1, bottom - 1, false);
    else
        m_outline.UpdatePie(2, PointT<double>((left + right) / 2, (top + bottom) / 2), (right - left) / 2,
                            (bottom - top) / (right - left), 0, TwoPi, false);
    m_outline.SetVisible(true);
    m_outline.EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void ShapeSelectionTool::OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                      unsigned long time, const TabletInfo* tablet)
{
    if (m_transactionOpen) {
        handled = true;
        return;
    }
    AbstractSelectionTool::OnMousePress(pos, buttons, modifiers, button, handled, time, tablet);
    if (button != Qt::LeftButton || handled || m_keyMoveActive) return;
    handled = true;
    // The press was already marked as handled, so during the guard time it is swallowed. Otherwise
    // the second press of a double click on the start point would begin a new polygon right after
    // the first press closed the old one.
    if (m_clock() - m_guardTime < PressGuard) return;
    // Brings m_dragPossible up to date for this very position before it decides between a drag and
    // a shape.
    SetCursorPos(pos, true);
    UpdateCursor(DataView::CursorRefresh);
    if (!m_enabled) return;
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!vp) return;
    // For a polygon this means that the button is down; the points themselves are added on
    // release.
    m_drawing = true;
    BeginSnapping();
    if (m_dragPossible) {
        m_draggingSelection = true;
        StartDragSelection(pos);
        return;
    }
    // Just the first press of a polygon sets the start point; the following ones leave it, as it
    // is the target for closing.
    if (m_shape == Polylines && !m_points.empty()) return;
    const PointT<int> ip = vp->Viewport2Image(pos);
    m_dragStart = snapShifted(PointT<double>(ip.x, ip.y));
    if (m_shape == Freelines) m_lastPoint = m_dragStart;
    // The new shape will replace the selection, so the old outline is out of the way while
    // drawing; the end of the job or a reset shows it again.
    if (m_createMode == New) HideExistSelection();
    // A set size needs no movement, so the box appears with the press and a plain click is enough
    // to select it.
    if ((m_shape == Rectangle || m_shape == Ellipse) && m_boundsStyle == BoundsFixedSize) UpdateShape(pos);
}

void ShapeSelectionTool::OnMouseDblClick(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                         Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                         unsigned long time, const TabletInfo* tablet)
{
    if (m_transactionOpen) {
        handled = true;
        return;
    }
    if (m_shape != Polylines) return;
    // The flag is read by the release that follows; the press itself goes the usual way.
    m_doubleClick = true;
    OnMousePress(pos, buttons, modifiers, button, handled, time, tablet);
}

void ShapeSelectionTool::OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers,
                                     bool& handled, unsigned long, const TabletInfo*)
{
    // The drag check is left out while drawing: a shape that passes over the existing selection
    // must not change into the move cursor.
    SetCursorPos(pos, !m_drawing);
    handled = true;
    if (m_transactionOpen) return;
    if (m_drawing) {
        if (m_draggingSelection) DragSelection(pos);
        else UpdateShape(pos);
    } else if (m_shape == Polylines && !m_points.empty()) {
        UpdateShape(pos);
    }
}

void ShapeSelectionTool::OnMouseWheel(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers modifiers, int delta, Qt::Orientation, bool& handled,
                                      unsigned long time)
{
    if (!m_drawing || !CanSnap()) return;
    // The wheel changes the snap shift without moving the pointer, so the move is replayed at the
    // same place to redraw the shape.
    CreateSnapShift(delta, modifiers & Qt::ShiftModifier);
    OnMouseMove(pos, buttons, modifiers, handled, time, nullptr);
    handled = true;
}

void ShapeSelectionTool::OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons,
                                        Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                        unsigned long, const TabletInfo*)
{
    if (m_transactionOpen) {
        handled = true;
        return;
    }
    // A press that was swallowed by the guard did not set m_drawing, so its release ends here.
    if (button != Qt::LeftButton || !m_drawing) return;
    handled = true;
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    const SizeT<int> size = vp ? vp->BaseImageSize() : SizeT<int>();
    if (!vp || size.width < 1 || size.height < 1 || !m_enabled) {
        ResetTool();
        return;
    }
    if (m_draggingSelection) {
        EndDragSelection(pos);
        ResetTool();
        return;
    }
    const PointT<int> ip = vp->Viewport2Image(pos);
    PointT<double> q = snapShifted(PointT<double>(ip.x, ip.y));

    if (m_shape == Polylines) {
        EndSnapping();
        RenewCursorMark();
        m_drawing = false;
        if (m_points.empty()) {
            // A double click swallowed by the press guard leaves the flag set. Dropping it at the
            // first point keeps it from closing the next polygon too early.
            m_doubleClick = false;
            m_dragStart = q;
            m_lastPoint = q;
            m_points.push_back(q);
            m_rubber.SetVisible(false);
            return;
        }
        if (m_constrain) q = axisLock(q);
        if (m_doubleClick) {
            m_doubleClick = false;
            // Moves the point onto the start, so the distance below is 0 and the polygon closes
            // from wherever the double click was.
            q = m_dragStart;
        }
        if (dist2(vp->Image2Viewport(q), vp->Image2Viewport(m_dragStart)) < 25) {
            // With fewer than three points there is no area; the click is ignored and the polygon
            // stays open.
            if (m_points.size() >= 3) {
                m_guardTime = m_clock();
                // The job takes a copy, so the points can be cleared right away. They have to be,
                // since SetCreateMode below refuses a change while points exist.
                FillJobData(&m_points);
                m_points.clear();
                m_rubber.SetVisible(false);
            }
        } else {
            // A release within 5 viewport pixels of the last point adds nothing, so a shaky click
            // does not leave a tiny segment.
            if (dist2(vp->Image2Viewport(q), vp->Image2Viewport(m_lastPoint)) < 25) return;
            m_points.push_back(q);
            m_lastPoint = q;
            m_rubber.SetVisible(false);
            m_viewPoints.clear();
            for (const auto& pt : m_points) m_viewPoints.push_back(vp->Image2Viewport(pt));
            m_outline.BeginUpdate();
            m_outline.UpdatePolyline(4, m_viewPoints.data(), m_viewPoints.size());
            m_outline.SetVisible(m_points.size() >= 2);
            m_outline.EndUpdate();
            return;
        }
        SetCreateMode(CreateModeForKeyMod(modifiers), true);
        return;
    }

    UpdateShape(pos);
    // UpdateShape hides the outline when there is no usable shape, so this is a plain click. In
    // mode New it clears the existing selection; in the other modes it changes nothing.
    if (!m_outline.IsVisibleFlag()) {
        Document::WorkSpace* ws = rwWorkSpace();
        if (m_createMode == New && ws && ws->Document() && !m_transactionOpen &&
            ws->Document()->GetSelection(ws->ActiveSelection(), true))
            UserCommands::DeleteSelection(ws, ws->ActiveSelection());
        ResetTool();
        return;
    }
    EndSnapping();
    m_drawing = false;
    if (m_shape == Freelines) {
        // Shorter paths enclose too little and are dropped without a job.
        if (m_points.size() >= 4) FillJobData(&m_points);
        m_points.clear();
    } else if (!m_outlineRect.isEmpty()) {
        FillJobData(&m_outlineRect);
    }
    // Takes up the modifier keys as they are now for the next shape. The shape just handed over
    // keeps its own copy of the mode.
    SetCreateMode(CreateModeForKeyMod(modifiers), true);
}

void ShapeSelectionTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                                    unsigned long time)
{
    if (m_transactionOpen) {
        handled = true;
        return;
    }
    AbstractSelectionTool::OnKeyPress(key, modifiers, autoRepeat, handled, time);
    if (handled) return;
    // Before a shape is begun, Shift and Alt choose how it will combine, and the drag check is
    // repeated since it may depend on the mode. The same key press then goes on to the arrow-key
    // move.
    if (!m_drawing) {
        if ((key == Qt::Key_Shift || key == Qt::Key_Alt) && !m_keyMoveActive) {
            SetCreateMode(CreateModeForKeyMod(modifiers), true);
            SetCursorPos(cursorViewPos(), true);
        }
        StartMoveWithKeys(key, modifiers);
        if (m_keyMoveActive) handled = true;
    } else if (m_draggingSelection) {
        return;
    }
    // During a drawing Shift no longer changes the mode but constrains the shape. Between the
    // clicks of a polygon, a visible rubber line is redrawn to show the lock at once.
    if (key == Qt::Key_Shift && !m_keyMoveActive && m_shape != Freelines) {
        handled = true;
        m_constrain = true;
        if (m_drawing || (m_shape == Polylines && m_rubber.IsVisibleFlag())) UpdateShape();
    }
}

void ShapeSelectionTool::OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                                      unsigned long)
{
    // Tested before the open transaction, so Escape can also cancel a job that is running. Repeats
    // of a held key are swallowed without another reset.
    if (key == Qt::Key_Escape) {
        handled = true;
        if (!autoRepeat) ResetTool();
        return;
    }
    if (m_transactionOpen) {
        handled = true;
        return;
    }
    if (handled) return;
    if (!m_drawing) {
        if ((key == Qt::Key_Shift || key == Qt::Key_Alt) && !m_keyMoveActive) {
            SetCreateMode(CreateModeForKeyMod(modifiers), true);
            SetCursorPos(cursorViewPos(), true);
        }
        if (!autoRepeat) {
            // Taken before StopMoveWithKeys, which ends the move and with it the state this looks
            // at.
            const bool wasMoving = m_keyMoveActive && key == m_keyMoveKey;
            StopMoveWithKeys(key, modifiers);
            if (wasMoving) handled = true;
            SetCreateMode(CreateModeForKeyMod(modifiers), true);
        }
    }
    // Depends on m_constrain and not on the drawing state, so a Shift released at whatever moment
    // does not leave the constraint on.
    if (key == Qt::Key_Shift && m_constrain) {
        handled = true;
        m_constrain = false;
        if (!m_draggingSelection && !m_keyMoveActive &&
            (m_drawing || (m_shape == Polylines && m_rubber.IsVisibleFlag())))
            UpdateShape();
    }
}

// Drops the current shape and cancels a job. It leaves m_transactionOpen alone: the stopped job
// still reports, and the rollback that follows closes the transaction and clears the flag.
void ShapeSelectionTool::ResetTool()
{
    EndSnapping();
    RenewCursorMark();
    ShowExistSelection();
    if (m_transactionOpen) {
        // The stop flag comes first, so a fill in progress ends soon. Then a shape that is waiting
        // is removed under the job mutex, or it would be run after the cancel.
        Progress().setStop(true);
        SetEnableJobContext(false);
        if (QMutex* m = JobMutex()) {
            QMutexLocker lock(m);
            m_jobRect = RectT<double>();
            m_jobPoints.clear();
        }
        SetEnableJobContext(true);
    }
    m_doubleClick = false;
    m_constrain = false;
    m_drawing = false;
    m_draggingSelection = false;
    m_keyMoveActive = false;
    m_keyMoveKey = unsigned(-1);
    m_outline.SetVisible(false);
    m_rubber.SetVisible(false);
    m_floating.SetVisible(false);
    m_outlineRect = RectT<double>();
    m_lastPoint = PointT<double>(0, 0);
    m_dragStart = PointT<double>(0, 0);
    m_points.clear();
}

// ---------------------------------------------------------------------------------------------
// The job

void ShapeSelectionTool::DoFillJobData(const void* data)
{
    (void)m_handoff.load(std::memory_order_acquire);
    // Copied here because the release calls SetCreateMode directly after the hand-over.
    m_jobMode = m_createMode;
    // The work thread reads its own copies: the panel may change these while the job runs.
    m_jobFeather = m_feather;
    m_jobAntialias = m_antialias;
    if (m_shape == Freelines || m_shape == Polylines) {
        // What `data` points to depends on the shape: the points in image coordinates for the two
        // paths, the outline in viewport pixels for rectangle and ellipse.
        const auto* pts = static_cast<const std::vector<PointT<double>>*>(data);
        m_jobPoints = *pts;
        // The polygon fill needs the last point equal to the first: a triangle arrives with three
        // points and leaves with four. A path that is already closed is not given a second copy.
        if (!m_jobPoints.empty() &&
            (m_jobPoints.back().x != m_jobPoints.front().x || m_jobPoints.back().y != m_jobPoints.front().y))
            m_jobPoints.push_back(m_jobPoints.front());
    } else {
        const auto* r = static_cast<const RectT<double>*>(data);
        GPU::FastViewport* vp = ImageWindowMasterViewport();
        // Converted with the view as it is now, so a zoom or scroll while the job waits does not
        // move the shape.
        m_jobRect = vp ? vp->Viewport2Image(*r) : RectT<double>();
    }
    // The number stored is not looked at; the pairing of release and acquire is what counts.
    m_handoff.store(1, std::memory_order_release);
}

bool ShapeSelectionTool::PrepareJobData()
{
    (void)m_handoff.load(std::memory_order_acquire);
    // An empty path or a rectangle without area is no work, which is also the state that a reset
    // or an earlier call leaves behind.
    const bool work = (m_shape == Freelines || m_shape == Polylines)
                          ? !m_jobPoints.empty()
                          : m_jobRect.left < m_jobRect.right && m_jobRect.top < m_jobRect.bottom;
    if (!work) {
        m_handoff.store(4, std::memory_order_release);
        return false;
    }
    m_evalRect = m_jobRect;
    // A swap takes over the points without copying them. Clearing the job fields afterwards keeps
    // the same shape from being run twice.
    m_evalPoints.swap(m_jobPoints);
    m_jobPoints.clear();
    m_jobRect = RectT<double>();
    m_evalMode = m_jobMode;
    m_evalFeather = m_jobFeather;
    m_evalAntialias = m_jobAntialias;
    m_handoff.store(4, std::memory_order_release);
    return true;
}

void ShapeSelectionTool::EvalJob()
{
    DS::ProgressData& progress = Progress();
    // Each report waits for the interface thread; the atomics pair it with what that thread did.
    auto report = [this](int tag) {
        m_handoff.store(2, std::memory_order_release);
        SendSignalToGUI(tag, nullptr);
        (void)m_handoff.load(std::memory_order_acquire);
    };
    // Has to come before the fill: TransactionBegin sizes and resets m_mask, and the report
    // returns when that is done.
    if (IsEnabledJobContext()) report(-1);
    // Emptied first, so the rectangle of an earlier job cannot be committed in place of this one.
    m_changed = RectT<int>();
    const int feather = m_evalFeather;
    const bool antialias = m_evalAntialias;
    // With a feather the filling takes the first half of the progress and the blur the second;
    // without one the fill has the whole range.
    if (feather >= 1) progress.setSubRange(0.5);
    {
        DS::ProgressDataIsolation part(feather >= 1 ? &progress : nullptr);
        switch (m_shape) {
        case Rectangle:
            m_changed = FillSelectionRect(m_mask, m_evalRect, &progress);
            m_evalRect = RectT<double>();
            break;
        case Ellipse:
            m_changed = FillSelectionEllipse(m_mask, m_evalRect, antialias, &progress);
            m_evalRect = RectT<double>();
            break;
        default:
            m_changed = FillSelectionPolylines(m_mask, m_evalPoints, antialias, m_edge, &progress);
            m_evalPoints.clear();
            break;
        }
    }
    if (IsEnabledJobContext() && !m_changed.isEmpty() && feather >= 1 && !progress.isStopped()) {
        progress.setSubRange(0.5);
        DS::ProgressDataIsolation part(&progress);
        // The changed rectangle grows with the blur: feather 10 turns columns 100 to 200 into 70
        // to 230, cut at the edges of the mask.
        m_changed = FeatherSelectionMask(m_mask, m_changed, feather, &progress);
        // A blur that was stopped has left the mask half done, so nothing of it may be committed.
        if (progress.isStopped()) m_changed = RectT<int>();
    }
    // Both branches report, so a transaction that was begun is closed whether the shape was
    // filled, empty or cancelled.
    if (IsEnabledJobContext() && !m_changed.isEmpty() && !progress.isStopped())
        report(-2);
    else
        report(-3);
}

void ShapeSelectionTool::SignalFromWorkThread(int tag, const void*)
{
    (void)m_handoff.load(std::memory_order_acquire);
    // The destructor stores the value after the switch, so the work thread sees what the begin,
    // commit or rollback wrote.
    struct Release {
        std::atomic<int>& a;
        ~Release() { a.store(3, std::memory_order_release); }
    } release{m_handoff};
    switch (tag) {
    case -1:
        TransactionBegin(BM_Stroke);
        break;
    case -2:
        // A job cancelled while it was finishing is not committed.
        if (Progress().isStopped()) TransactionRollback();
        else TransactionCommit();
        break;
    case -3:
        TransactionRollback();
        break;
    default:
        break;
    }
}

bool ShapeSelectionTool::TransactionBegin(int busyMode)
{
    // Set before the workspace is touched, so that OnWorkSpaceChanges ignores notifications caused
    // by the tool itself.
    m_transactionOpen = true;
    Document::WorkSpace* ws = rwWorkSpace();
    const SizeT<int> size = ws && ws->Document() ? ws->Document()->Size() : SizeT<int>();
    // A mask of the right size is kept and reset, which saves allocating one for each shape; after
    // a change of the document size a new one takes its place.
    if (m_mask.size().width == size.width && m_mask.size().height == size.height) {
        m_mask.fillRect(m_mask.bounds(), nullptr);
    } else {
        DS::DataChannel fresh(size, DS::TypeUInt8);
        m_mask.swap(fresh);
    }
    if (ws && ws->Document())
        ws->BeginTransaction(QString::fromLatin1(metaObject()->classInfo(metaObject()->indexOfClassInfo("ToolName")).value()),
                             m_transactionInfo, busyMode);
    return true;
}

void ShapeSelectionTool::TransactionCommit()
{
    Document::WorkSpace* ws = rwWorkSpace();
    // Shared by both ways out. The flag is cleared before CheckEnabled so that the tool accepts
    // input again with the state of the new selection.
    auto finish = [this] {
        m_transactionOpen = false;
        m_outline.SetVisible(false);
        m_rubber.SetVisible(false);
        ShowExistSelection();
        // The selection changed under the tool: its raster, bounds and the drag check follow.
        CheckEnabled();
    };
    if (!ws || !ws->InTransaction() || !ws->Document()) {
        finish();
        return;
    }
    RectT<int> changed = m_changed;
    // A copy of the pointer and not a reference: it keeps this selection alive while the raster
    // below is created.
    const shared_ptr<Selection> sel = ws->Document()->GetSelection(ws->ActiveSelection(), true);
    // The mode comes from the job and not from m_createMode, which may have changed since the
    // release. Without a selection each mode starts from nothing.
    bool keep = m_evalMode != New && sel;
    RectT<int> selBounds;
    if ((m_evalMode == Exclude || m_evalMode == Intersect) && sel) {
        const int overlap = sel->IntersectClipping(changed, true);
        const RectT<int> ob = sel->OpacityBounds();
        // The bounds are relative to the raster and are moved into the document: 0..50 with an
        // offset of 10 becomes 10..60. Intersect uses them to clear what lies outside the new
        // shape.
        selBounds = ob.translated(sel->Offset());
        // The shape and the selection have nothing in common. Exclude would change nothing, so it
        // is rolled back and leaves no history step. Intersect goes on without the old content and
        // with nothing to add, which gives an empty selection.
        if (overlap == 1 || changed.isEmpty()) {
            changed = RectT<int>();
            if (m_evalMode == Exclude) {
                TransactionRollback();
                return;
            }
            keep = false;
        }
    }
    Selection* target = nullptr;
    DS::DataChannel* raster = ws->CreateSelectionRaster(target, true, keep);
    if (raster && target && !changed.isEmpty()) {
        CombineSelectionMask(*raster, target->Offset(), m_mask, changed, eSelectionCombine(int(m_evalMode)), keep,
                             selBounds);
    }
    if (target) {
        // The raster was written directly, so the opacity bounds from before no longer hold.
        target->SetDirtyOpacityBounds();
        ws->InvalidateSelection(target->Id(), RectT<int>(ws->Document()->Size()), true);
    }
    ws->SG_SelectionPyramid();
    // The flag is still set during the commit, so its notifications do not reset the tool; finish
    // comes after it and looks the new selection up once.
    ws->Commit();
    finish();
}

// Ends a job that was cancelled or gave nothing, and an Exclude that hits nothing. It also copes
// with a transaction that was not begun, since the workspace is asked first.
void ShapeSelectionTool::TransactionRollback()
{
    m_transactionOpen = false;
    m_outline.SetVisible(false);
    m_rubber.SetVisible(false);
    ShowExistSelection();
    Document::WorkSpace* ws = rwWorkSpace();
    if (ws && ws->InTransaction()) ws->Rollback();
    CheckEnabled();
}

// ---------------------------------------------------------------------------------------------
// Leaves

namespace {

// The copy gets the parameters alone: no points, no job and no connection to an image window.
template <typename T>
SmartPtr<WorkSpaceTool> cloneOf(const T* tool)
{
    auto* copy = new T;
    tool->CopyParamsTo(copy);
    return SmartPtr<WorkSpaceTool>(copy);
}

}  // namespace

RectangleSelectionTool::RectangleSelectionTool() : ShapeSelectionTool(Rectangle)
{
    // Set in the body of the leaf constructor, where virtual calls already resolve to this class;
    // in the constructor of ShapeSelectionTool they would not.
    m_transactionInfo = IconName();
}
SmartPtr<WorkSpaceTool> RectangleSelectionTool::Clone() const { return cloneOf(this); }

EllipseSelectionTool::EllipseSelectionTool() : ShapeSelectionTool(Ellipse)
{
    m_transactionInfo = IconName();
}
SmartPtr<WorkSpaceTool> EllipseSelectionTool::Clone() const { return cloneOf(this); }

FreelinesSelectionTool::FreelinesSelectionTool() : ShapeSelectionTool(Freelines)
{
    m_transactionInfo = IconName();
}
SmartPtr<WorkSpaceTool> FreelinesSelectionTool::Clone() const { return cloneOf(this); }

PolylinesSelectionTool::PolylinesSelectionTool() : ShapeSelectionTool(Polylines)
{
    m_transactionInfo = IconName();
}
SmartPtr<WorkSpaceTool> PolylinesSelectionTool::Clone() const { return cloneOf(this); }

}  // namespace Nemro::Document::Tool
