#include "document/tools/misc/EyeDropTool.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "cmm/ProcessingCMM.h"
#include "datastorage/foundation/Settings.h"
#include "datastorage/foundation/SignalBlocker.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "dataview/ImageWindow.h"
#include "document/workspace/RenderGraph.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gui/ParamRows.h"
#include "gui/PopupSlider.h"

namespace Nemro::Document::Tool {

namespace DS = Nemro::DataStorage;

namespace {

constexpr float MinAlpha = 10.0f / 255.0f;

const ActionDef SampleActions[] = {
    {QStringLiteral("s1"), QStringLiteral("Point Sample")},
    {QStringLiteral("s3"), QStringLiteral("3 x 3 Average")},
    {QStringLiteral("s5"), QStringLiteral("5 x 5 Average")},
    {QStringLiteral("s11"), QStringLiteral("11 x 11 Average")},
    {QStringLiteral("s31"), QStringLiteral("31 x 31 Average")},
    {QStringLiteral("s51"), QStringLiteral("51 x 51 Average")},
    {QStringLiteral("---"), QString()},
    {QStringLiteral("sRi"), QStringLiteral("Show Sampling Ring")},
};

QString tr(const char* text)
{
    return QCoreApplication::translate("Brushes", text);
}

// Index of the alpha component in a colour's own layout (the second for a one-channel value).
int alphaIndex(const DS::ColorExchange& c)
{
    if (c.colorSpace == DS::ColorSpaceNone) return 1;
    const int p = c.PF().position(DS::Alpha);
    return p >= 0 && p < 5 ? p : 4;
}

int colourCount(const DS::ColorExchange& c)
{
    const int n = c.PF().count();
    return c.colorSpace == DS::ColorSpaceNone ? 1 : std::max(0, n - 1);
}

}  // namespace

const DS::DataPyramid* ActivePyramid(const WorkSpace* ws)
{
    if (!ws || !ws->Document() || !ws->Graph()) return nullptr;
    ws->Graph()->Validate(false);
    const DS::ChannelSet working = ws->WorkingChannels();
    bool colour = false;
    for (int id = 1; id <= 12; ++id) colour = colour || working.hasChannel(DS::Channel(id));
    if (!colour)
        if (const DS::DataPyramid* extra = ws->Graph()->ExtraPyramid()) return extra;
    return ws->Graph()->ImagePyramid();
}

EyeDropTool::EyeDropTool() : m_cursor(DS::LoadResourceCursor("EyeDrop_32x32.png", 2, 29))
{
    m_pathColor = DS::ColorExchange();
    if (qApp) connect(qApp, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));
    for (const ActionDef& def : SampleActions) {
        if (def.id == QLatin1String("---")) {
            m_menu.addSeparator();
            continue;
        }
        QAction* a = m_menu.addAction(tr(def.text.toLatin1().constData()));
        a->setParent(this);
        a->setCheckable(true);
        a->setData(def.id);
        m_mapper.setMapping(a, def.id);
        connect(a, SIGNAL(triggered()), &m_mapper, SLOT(map()));
    }
    connect(&m_mapper, SIGNAL(mapped(const QString&)), this, SLOT(setAroundSize(const QString&)));
}

EyeDropTool::~EyeDropTool()
{
    if (m_fullPanel && !m_fullPanel->parentWidget()) m_fullPanel->deleteLater();
    if (m_shortPanel && !m_shortPanel->parentWidget()) m_shortPanel->deleteLater();
}

SmartPtr<WorkSpaceTool> EyeDropTool::Clone() const
{
    auto* t = new EyeDropTool;
    t->m_sampleSize = m_sampleSize;
    t->m_ringShown = m_ringShown;
    return SmartPtr<WorkSpaceTool>(t);
}

// ---------------------------------------------------------------------------------------------
// Sampling

DS::ColorExchange EyeDropTool::getDataColor(const RectT<int>& rect) const
{
    const DS::DataPyramid* pyramid = ActivePyramid(WorkSpace());
    if (!pyramid || pyramid->levelCount() == 0) return DS::ColorExchange();
    const DS::PyramidLevel& level = pyramid->level(0);
    const DS::PixelFormat format = level.pixelFormat(3);
    DS::ColorExchange result(format, level.profile(), nullptr);
    const RectT<int> r = rect & level.bounds();
    if (r.isEmpty()) return result;
    const DS::PixelFormat pf = result.PF();
    const int n = pf.count();
    const int ai = alphaIndex(result);
    if (r.width() == 1 && r.height() == 1) {
        float px[5] = {0, 0, 0, 0, 1};
        DS::getData(level, r, px, unsigned(pf.pixelSize()), pf);
        for (int i = 0; i < n && i < 5; ++i) result.components[i] = px[i];
        if (result.colorSpace == DS::ColorSpaceNone) result.components[1] = 1.0f;
        return result;
    }
    const int64_t count = int64_t(r.width()) * r.height();
    const size_t bytes = size_t(count) * size_t(pf.pixelSize());
    auto* buffer = static_cast<float*>(DS::GetCMMOutBuf(bytes, true));
    if (!buffer) return result;
    DS::getData(level, r, buffer, unsigned(r.width() * pf.pixelSize()), pf);
    const int stride = pf.pixelSize() / int(sizeof(float));
    double sums[5] = {};
    double alphaSum = 0;
    const bool none = result.colorSpace == DS::ColorSpaceNone;
    for (int64_t i = 0; i < count; ++i) {
        const float* px = buffer + i * stride;
        if (none) {
            sums[0] += px[0];
            continue;
        }
        const float a = px[ai];
        if (a < MinAlpha) continue;
        alphaSum += a;
        for (int c = 0; c < n; ++c)
            if (c != ai) sums[c] += double(a) * px[c];
    }
    if (none) {
        result.components[0] = sums[0] == 0 ? 0.0f : float(sums[0] / double(count));
        result.components[1] = 1.0f;
        return result;
    }
    if (alphaSum == 0) {
        for (int c = 0; c < n; ++c) result.components[c] = 0.0f;
        return result;
    }
    for (int c = 0; c < n; ++c)
        result.components[c] = c == ai ? float(alphaSum / double(count)) : float(sums[c] / alphaSum);
    return result;
}

void EyeDropTool::MarkColor(const PointT<int>& p)
{
    if (!inImage(p)) return;
    const int s = m_sampleSize, h = (s - 1) / 2;
    DS::ColorExchange c = getDataColor(RectT<int>(p.x - h, p.y - h, p.x - h + s, p.y - h + s));
    if (c.colorSpace != DS::ColorSpaceNone) {
        const int ai = alphaIndex(c);
        if (c.components[ai] < MinAlpha) return;
        c.components[ai] = 1.0f;
    }
    emit colorSelected(c);
}

void EyeDropTool::ColorAdd(const PointT<int>& p)
{
    if (!inImage(p)) return;
    const DS::ColorExchange c = getDataColor(RectT<int>(p.x, p.y, p.x + 1, p.y + 1));
    if (m_pathCount == 0) m_pathColor = c;
    if (c.colorSpace == DS::ColorSpaceNone) {
        ++m_pathCount;
        m_pathSums[0] += c.components[0];
        return;
    }
    const int ai = alphaIndex(c);
    if (c.components[ai] < MinAlpha) return;
    ++m_pathCount;
    const int n = c.PF().count();
    for (int i = 0; i < n && i < 5; ++i)
        if (i != ai) m_pathSums[i] += c.components[i];
}

void EyeDropTool::StrokeEnd()
{
    if (m_pathCount == 0) return;
    if (m_pathColor.colorSpace == DS::ColorSpaceNone) {
        m_pathColor.components[0] = float(m_pathSums[0] / m_pathCount);
        m_pathColor.components[1] = 1.0f;
    } else {
        const int ai = alphaIndex(m_pathColor);
        const int n = m_pathColor.PF().count();
        for (int i = 0; i < n && i < 5; ++i)
            m_pathColor.components[i] = i == ai ? 1.0f : float(m_pathSums[i] / m_pathCount);
    }
    emit colorSelected(m_pathColor);
}

void EyeDropTool::walkPath(const PointT<int>& l, const PointT<int>& q)
{
    const int dx = std::abs(q.x - l.x), dy = std::abs(q.y - l.y);
    const int sx = q.x > l.x ? 1 : (q.x < l.x ? -1 : 0), sy = q.y > l.y ? 1 : (q.y < l.y ? -1 : 0);
    const bool yMajor = dx < dy;
    const int major = std::max(dx, dy), minor = std::min(dx, dy);
    int d = 2 * minor - major;
    PointT<int> p = l;
    for (int i = 0; i < major; ++i) {
        if (d >= 0) {
            if (yMajor) p.x += sx;
            else p.y += sy;
            d -= 2 * major;
        }
        if (yMajor) p.y += sy;
        else p.x += sx;
        d += 2 * minor;
        ColorAdd(p);
    }
    StrokeEnd();
}

// ---------------------------------------------------------------------------------------------
// Events

bool EyeDropTool::imageReady() const
{
    GPU::FastViewport* vp = ImageWindowActiveViewport();
    if (!WorkSpace() || !vp) return false;
    const SizeT<int> s = vp->BaseImageSize();
    return s.width > 0 && s.height > 0;
}

PointT<int> EyeDropTool::toImage(const PointT<int>& view) const
{
    GPU::FastViewport* vp = ImageWindowActiveViewport();
    return vp ? vp->Viewport2Image(view) : view;
}

bool EyeDropTool::inImage(const PointT<int>& p) const
{
    GPU::FastViewport* vp = ImageWindowActiveViewport();
    if (!vp) return false;
    const SizeT<int> s = vp->BaseImageSize();
    return p.x >= 0 && p.y >= 0 && p.x < s.width && p.y < s.height;
}

void EyeDropTool::OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                               Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (!imageReady()) return;
    if (button == Qt::LeftButton) {
        handled = true;
        m_pressed = true;
        m_pathMode = modifiers & Qt::ShiftModifier;
        const PointT<int> p = toImage(pos);
        m_lastPos = p;
        if (m_pathMode) {
            m_pathCount = 0;
            for (double& s : m_pathSums) s = 0;
            ColorAdd(p);
            StrokeEnd();
        } else {
            MarkColor(p);
        }
        return;
    }
    if (button == Qt::RightButton && modifiers == Qt::NoModifier && inImage(toImage(pos))) {
        handled = true;
        QTimer::singleShot(0, this, SLOT(paramMenuExec()));
    }
}

void EyeDropTool::OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers,
                              bool& handled, unsigned long, const TabletInfo*)
{
    if (!imageReady()) return;
    handled = true;
    const PointT<int> p = toImage(pos);
    if ((buttons & Qt::LeftButton) && m_pressed && p != m_lastPos) {
        if (m_pathMode) walkPath(m_lastPos, p);
        else MarkColor(p);
        m_lastPos = p;
    }
}

void EyeDropTool::OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons, Qt::KeyboardModifiers,
                                 Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (!imageReady() || button != Qt::LeftButton || !m_pressed) return;
    handled = true;
    m_pressed = false;
    const PointT<int> p = toImage(pos);
    if (p != m_lastPos) {
        if (m_pathMode) walkPath(m_lastPos, p);
        else MarkColor(p);
        m_lastPos = p;
    }
    m_pathMode = false;
}

void EyeDropTool::OnEnterEvent(const DataView::PointT<int>&)
{
    UpdateCursor(DataView::CursorRefresh);
}

void EyeDropTool::OnLeaveEvent(const DataView::PointT<int>&)
{
    UpdateCursor(DataView::CursorHide);
}

void EyeDropTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool, bool& handled, unsigned long)
{
    GPU::FastViewport* vp = ImageWindowMasterViewport();
    if (!WorkSpace() || !vp) return;
    const SizeT<int> s = vp->BaseImageSize();
    if (s.width <= 0 || s.height <= 0) return;
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier))) {
        const QPoint c = vp->mapFromGlobal(QCursor::pos());
        if (inImage(vp->Viewport2Image(PointT<int>(c.x(), c.y())))) {
            handled = true;
            QTimer::singleShot(0, this, SLOT(paramMenuExec()));
        }
    }
}

void EyeDropTool::OnKeyRelease(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}

void EyeDropTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (mode == DataView::CursorRefresh && ImageWindow() && !IsToolCursorVisible()) return;
    GPU::FastViewport* vp = ImageWindowActiveViewport();
    if (!vp) return;
    if (WorkSpace() && mode != DataView::CursorHide && imageReady()) vp->SetCursor(m_cursor);
    else vp->SetCursor(QCursor(Qt::ArrowCursor));
}

void EyeDropTool::OnConnectImageWindow()
{
    m_pressed = false;
    GPU::FastViewport* vp = ImageWindowActiveViewport();
    if (vp && vp->rect().contains(vp->mapFromGlobal(QCursor::pos()))) UpdateCursor(DataView::CursorRefresh);
    else UpdateCursor(DataView::CursorHide);
}

void EyeDropTool::OnDisconnectImageWindow()
{
    UpdateCursor(DataView::CursorHide);
}

// ---------------------------------------------------------------------------------------------
// Menu, panels, settings

void EyeDropTool::paramMenuExec()
{
    for (QAction* a : m_menu.actions()) {
        const QString id = a->data().toString();
        if (id == QLatin1String("sRi")) a->setChecked(m_ringShown);
        else if (id.startsWith(QLatin1Char('s'))) a->setChecked(id.mid(1).toInt() == m_sampleSize);
    }
    m_menu.exec(QCursor::pos());
}

void EyeDropTool::setAroundSize(const QString& id)
{
    static const struct {
        const char* id;
        int size;
    } sizes[] = {{"s1", 1}, {"s3", 3}, {"s5", 5}, {"s11", 11}, {"s31", 31}, {"s51", 51}};
    bool known = false;
    for (const auto& s : sizes)
        if (id == QLatin1String(s.id)) {
            m_sampleSize = s.size;
            known = true;
        }
    if (id == QLatin1String("sRi")) {
        for (QAction* a : m_menu.actions())
            if (a->data().toString() == id) m_ringShown = a->isChecked();
        known = true;
    }
    if (!known) return;
    applyToPanels();
    CopyParamsToShort();
    UpdateCursor(DataView::CursorRefresh);
}

void EyeDropTool::applyToPanels() const
{
    if (!m_fullPanel) return;
    SignalBlocker b({m_sizeRow, m_ringBox});
    m_sizeRow->setIntValue(m_sampleSize);
    m_ringBox->setChecked(m_ringShown);
}

QWidget* EyeDropTool::MakePropertyUI() const
{
    if (m_fullPanel) return m_fullPanel;
    auto* self = const_cast<EyeDropTool*>(this);
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_sizeRow = new NemroParam(w);
    m_sizeRow->setObjectName(QStringLiteral("SampleSize"));
    m_sizeRow->setIntRange(1, 51);
    m_sizeRow->setIntValue(m_sampleSize);
    layout->addWidget(m_sizeRow);
    m_ringBox = new QCheckBox(w);
    m_ringBox->setObjectName(QStringLiteral("ShowRing"));
    m_ringBox->setChecked(m_ringShown);
    layout->addWidget(m_ringBox);
    m_defaults = new QPushButton(QStringLiteral("Defaults"), w);
    m_defaults->setObjectName(QStringLiteral("Defaults"));
    m_defaults->hide();
    layout->addWidget(m_defaults);
    connect(m_sizeRow, SIGNAL(valueChanged(int)), self, SLOT(propertyUpdated()));
    connect(m_ringBox, SIGNAL(stateChanged(int)), self, SLOT(propertyUpdated()));
    connect(m_defaults, SIGNAL(clicked(bool)), self, SLOT(setDefaults()));
    m_fullPanel = w;
    self->Retranslate();
    return w;
}

QWidget* EyeDropTool::MakeShortPropertyUI() const
{
    if (m_shortPanel) return m_shortPanel;
    MakePropertyUI();
    auto* self = const_cast<EyeDropTool*>(this);
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* label = new QLabel(m_sizeRow->getText(), w);
    label->setObjectName(QStringLiteral("SampleSize_label"));
    layout->addWidget(label);
    m_shortSlider = new GUI::PopupSlider(w);
    m_shortSlider->setObjectName(QStringLiteral("SampleSize"));
    m_shortSlider->setStatusTip(m_sizeRow->statusTip());
    m_shortSlider->setRange(1, 51);
    m_shortSlider->setValue(m_sampleSize);
    m_shortSlider->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(m_shortSlider);
    auto* sep = new QFrame(w);
    sep->setFrameShape(QFrame::VLine);
    sep->setFrameShadow(QFrame::Sunken);
    sep->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    sep->setMinimumHeight(18);
    layout->addWidget(sep);
    m_shortRing = new QCheckBox(m_ringBox->text(), w);
    m_shortRing->setObjectName(QStringLiteral("ShowRing"));
    m_shortRing->setStatusTip(m_ringBox->statusTip());
    m_shortRing->setChecked(m_ringBox->isChecked());
    layout->addWidget(m_shortRing);
    connect(m_shortSlider, SIGNAL(valueChanged(int)), self, SLOT(ChangeShortUI()));
    connect(m_shortRing, SIGNAL(toggled(bool)), self, SLOT(ChangeShortUI()));
    m_shortPanel = w;
    return w;
}

void EyeDropTool::ChangeShortUI()
{
    if (!m_fullPanel) return;
    if (sender() == m_shortRing) {
        SignalBlocker b(m_ringBox);
        m_ringBox->setChecked(m_shortRing->isChecked());
    } else if (sender() == m_shortSlider) {
        SignalBlocker b(m_sizeRow);
        m_sizeRow->setIntValue(m_shortSlider->value());
    }
    propertyUpdated();
}

void EyeDropTool::propertyUpdated()
{
    if (m_fullPanel) {
        m_sampleSize = m_sizeRow->intValue();
        m_ringShown = m_ringBox->isChecked();
    }
    CopyParamsToShort();
}

void EyeDropTool::CopyParamsToShort() const
{
    if (!m_shortPanel || !m_fullPanel) return;
    SignalBlocker b({m_shortRing, m_shortSlider});
    m_shortRing->setEnabled(m_ringBox->isEnabled());
    m_shortRing->setChecked(m_ringBox->isChecked());
    m_shortSlider->setEnabled(m_sizeRow->isEnabled());
    m_shortSlider->setValue(m_sizeRow->intValue());
}

void EyeDropTool::setDefaults()
{
    m_sampleSize = 1;
    if (!m_ringShown) {
        m_ringShown = true;
        UpdateCursor(DataView::CursorRefresh);
    }
    applyToPanels();
    CopyParamsToShort();
}

void EyeDropTool::Retranslate()
{
    if (m_fullPanel) {
        m_sizeRow->setText(tr("Sample Size, pixels"));
        m_sizeRow->setStatusTip(tr("EyeDrop_HINT_SampleSize"));
        m_ringBox->setText(tr("Show Sampling Ring"));
        m_ringBox->setStatusTip(tr("EyeDrop_HINT_ShowRing"));
        m_defaults->setText(tr("Defaults"));
        m_defaults->setStatusTip(tr("All_HINT_Defaults"));
    }
    for (QAction* a : m_menu.actions()) {
        const QString id = a->data().toString();
        for (const ActionDef& def : SampleActions)
            if (def.id == id && !def.text.isEmpty()) a->setText(tr(def.text.toLatin1().constData()));
    }
    if (m_shortPanel && m_fullPanel) {
        m_shortRing->setText(m_ringBox->text());
        m_shortRing->setStatusTip(m_ringBox->statusTip());
        if (auto* label = m_shortPanel->findChild<QLabel*>(QStringLiteral("SampleSize_label"))) {
            label->setText(m_sizeRow->getText());
            label->setStatusTip(m_sizeRow->statusTip());
        }
        m_shortSlider->setStatusTip(m_sizeRow->statusTip());
    }
}

void EyeDropTool::SaveParameters(ISettings& s) const
{
    if (!m_fullPanel) return;
    s.setValue(QStringLiteral("SampleSize"), m_sizeRow->intValue());
    s.setValue(QStringLiteral("ShowRing"), m_ringBox->isChecked());
}

void EyeDropTool::RestoreParameters(ISettings& s)
{
    MakePropertyUI();
    {
        SignalBlocker b({m_sizeRow, m_ringBox});
        m_sizeRow->setIntValue(std::clamp(s.value(QStringLiteral("SampleSize"), 1).toInt(), 1, 51));
        m_ringBox->setChecked(s.value(QStringLiteral("ShowRing"), true).toBool());
    }
    propertyUpdated();
}

}  // namespace Nemro::Document::Tool
