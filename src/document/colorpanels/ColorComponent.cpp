/*
 * Holds the panel colour in m_color and keeps the channel rows, the shared custom set and the
 * listeners in step with it. An edit in a row runs from slider to spin box to changedBySpinbox,
 * which builds a new colour from the boxes; a colour from elsewhere enters through setColor, which
 * writes the rows with their signals blocked. setMode decides which rows are shown from the
 * requested model and, when following, from the channels edited in the bound workspace. m_mode,
 * m_single and m_channel describe the current rows and must be set before setBoxValues reads them.
 */
#include "document/colorpanels/ColorComponent.h"

#include <QAction>
#include <algorithm>
#include <iterator>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSpinBox>
#include <cmath>

#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "document/colorpanels/ColorPanelForms.h"
#include "document/colorpanels/ColorPanelShared.h"
#include "document/colorpanels/ColorPayloads.h"
#include "document/colorpanels/ManagerCustomSet.h"
#include "document/colorpanels/SwatchesComponent.h"
#include "document/workspace/WorkSpace.h"
#include "gui/ColorPalette.h"
#include "gui/ColorSlider.h"
#include "gui/ColorWidget.h"
#include "shell/NemroApplication.h"
#include "style/Palette.h"

namespace Nemro::GUI {

using Nemro::DataStorage::Channel;
using Nemro::DataStorage::ChannelSet;
using Nemro::DataStorage::ColorExchange;
using Nemro::DataStorage::ColorSpace;
using Nemro::DataStorage::PixelFormat;
using Nemro::DataStorage::ProfilePtr;

namespace {

// Translation context of the four menu texts. Qt looks translations up by context and source text,
// so changing this string makes the menu fall back to the English words.
const char* const kMenuContext = "ColorComponentMenu";

// One channel row: its label, the integer range shared by slider and spin box, and the two end
// colours of the slider's gradient.
struct RowDef {
    const char* label;
    int min, max;
    QColor start, end;
};

// The rows of each colour model (Gray, RGB, CMYK, Lab by their codes 1 to 4).
int rowsOf(int mode, RowDef rows[4], bool single, int channel) {
    const QColor black(Qt::black), white(Qt::white), red(Qt::red), green(Qt::green), blue(Qt::blue),
        cyan(Qt::cyan), magenta(Qt::magenta), yellow(Qt::yellow);
    // Returns how many entries of rows it filled and leaves the others untouched, so callers must
    // stop at that count: Lab fills three and rows[3] keeps no label.
    switch (mode) {
    case Nemro::DataStorage::ColorSpaceGray:
        if (!single) {
            rows[0] = {"L", 0, 100, black, white};
        } else {
            // One edited channel gets a ramp towards its own colour, so Red runs from black to
            // red. Channels without a case keep black to white.
            QColor s = black, e = white;
            switch (channel) {
            case Nemro::DataStorage::Red: e = red; break;
            case Nemro::DataStorage::Green: e = green; break;
            case Nemro::DataStorage::Blue: e = blue; break;
            case Nemro::DataStorage::Cyan: e = cyan; break;
            case Nemro::DataStorage::Magenta: e = magenta; break;
            case Nemro::DataStorage::Yellow: e = yellow; break;
            // The Lab a and b channels run between two opposite hues, so both ends of the ramp
            // change, not just the far one.
            case Nemro::DataStorage::A: s = green; e = magenta; break;
            case Nemro::DataStorage::B: s = blue; e = yellow; break;
            default: break;
            }
            rows[0] = {"V", 0, 100, s, e};
        }
        return 1;
    case Nemro::DataStorage::ColorSpaceRGB:
        rows[0] = {"R", 0, 255, black, red};
        rows[1] = {"G", 0, 255, black, green};
        rows[2] = {"B", 0, 255, black, blue};
        return 3;
    case Nemro::DataStorage::ColorSpaceCMYK:
        rows[0] = {"C", 0, 100, white, cyan};
        rows[1] = {"M", 0, 100, white, magenta};
        rows[2] = {"Y", 0, 100, white, yellow};
        rows[3] = {"K", 0, 100, white, black};
        return 4;
    case Nemro::DataStorage::ColorSpaceLab:
        rows[0] = {"L", 0, 100, black, white};
        // The signed range has a span of 255 steps: a component of 0.0 shows as -128, 0.5 as 0 and
        // 1.0 as 127.
        rows[1] = {"a", -128, 127, green, magenta};
        rows[2] = {"b", -128, 127, blue, yellow};
        return 3;
    default:
        return 0;
    }
}

// Guards the code that turns a mode into rows or a pixel format; m_mode starts at 0, which fails
// here.
bool validSpace(int space) { return space >= 1 && space <= 4; }

}  // namespace

// The order matters: the widgets must exist before they are wired, and the rows get their first
// values before the slider and box connections are made, so filling them reports no colour change.
ColorComponent::ColorComponent(QWidget* parent) : QWidget(parent), m_ui(new Ui_ColorComponentClass) {
    m_set = ManagerCustomSet();
    m_ui->setupUi(this);
    m_ui->customGrid->setCursor(Nemro::DataStorage::LoadResourceCursor("EyeDrop_32x32.png", 2, 15));

    // Copies the pointers, not the wells, which stay children of the grid. Well number n is at
    // m_custom[n - 1].
    std::copy(std::begin(m_ui->customColor), std::end(m_ui->customColor), m_custom);
    wireCustomWells(this, m_custom, m_set);

    const QColor lineColour = Nemro::Style::Skin::getColor(Nemro::Style::Skin::ColorComponent1, QColor(85, 85, 85));
    QFrame* const lines[] = {m_ui->frameLine_1, m_ui->frameLine_2, m_ui->frameLine_3};
    colourSeparators(lines, 3, lineColour);
    // The 24 lines are those made by customWellGrid: 4 vertical ones in each of 5 well rows, plus
    // 4 horizontal ones.
    colourSeparators(m_ui->gridLine, 24, lineColour);

    m_ui->currentColor->setStyleOption(panelWellBorder(false, true));
    m_ui->colorPalette->setStyleOption(panelWellBorder(false, true));

    m_actGray = new QAction(this);
    m_actRGB = new QAction(this);
    m_actLab = new QAction(this);
    m_actCMYK = new QAction(this);
    for (QAction* a : {m_actGray, m_actRGB, m_actLab, m_actCMYK})
        a->setCheckable(true);
    retranslateActions();
    connect(m_actGray, &QAction::triggered, this, &ColorComponent::doGray);
    connect(m_actRGB, &QAction::triggered, this, &ColorComponent::doRGB);
    connect(m_actLab, &QAction::triggered, this, &ColorComponent::doLab);
    connect(m_actCMYK, &QAction::triggered, this, &ColorComponent::doCMYK);
    // This signal is emitted on a right-click because setupUi gives the panel the custom context
    // menu policy.
    connect(this, &QWidget::customContextMenuRequested, this, &ColorComponent::showContextMenu);

    m_color = m_set->getColor();
    for (ColorWidget* w : m_custom)
        if (w->isEmpty())
            w->setDefColor(m_color);

    // A valid model is taken as it is, and a colour without a model but with an extra channel in
    // the tested range is shown on the Gray row. In every case the mode differs from the initial
    // 0, so setMode configures the rows instead of returning early.
    if (validSpace(m_color.colorSpace)) {
        setMode(m_color.colorSpace, false, false);
    } else if (m_color.colorSpace == Nemro::DataStorage::ColorSpaceNone && m_color.extra >= Nemro::DataStorage::Alpha &&
               m_color.extra <= Nemro::DataStorage::Extra) {
        setMode(Nemro::DataStorage::ColorSpaceGray, false, false);
    } else {
        m_color = ColorExchange(QColor(Qt::white));
        setMode(Nemro::DataStorage::ColorSpaceRGB, false, false);
    }

    m_ui->currentColor->setColor(m_color);
    m_ui->currentColor->emptyOnRightClick = false;

    // The two-way link between slider and box ends by itself, because Qt emits no valueChanged
    // when the value stays the same. Only the box calls changedBySpinbox, so one slider step
    // builds one colour.
    for (int k = 0; k < 4; ++k) {
        connect(m_ui->colorSlider[k], &QSlider::valueChanged, m_ui->colorBox[k], &QSpinBox::setValue);
        connect(m_ui->colorBox[k], QOverload<int>::of(&QSpinBox::valueChanged), m_ui->colorSlider[k], &QSlider::setValue);
        connect(m_ui->colorBox[k], QOverload<int>::of(&QSpinBox::valueChanged), this, &ColorComponent::changedBySpinbox);
    }
    connectPanelColour(this, m_set, m_ui->currentColor, m_ui->colorPalette);
}

ColorComponent::~ColorComponent() {
    delete m_actGray;
    delete m_actRGB;
    delete m_actLab;
    delete m_actCMYK;
    m_set->Down();
    // The widgets themselves are children of the panel and are deleted by the QWidget destructor
    // after this body.
    delete m_ui;
}

void ColorComponent::retranslateActions() {
    m_actGray->setText(QCoreApplication::translate(kMenuContext, "Grayscale"));
    m_actRGB->setText(QCoreApplication::translate(kMenuContext, "RGB"));
    m_actLab->setText(QCoreApplication::translate(kMenuContext, "Lab"));
    m_actCMYK->setText(QCoreApplication::translate(kMenuContext, "CMYK"));
}

// The row labels need no update here: setMode writes them as fixed letters that are not
// translated.
void ColorComponent::Retranslate() {
    m_ui->retranslateUi(this);
    retranslateActions();
}

ColorSpace ColorComponent::getColorSpace(const Nemro::Document::WorkSpace* workspace, bool fallback) const {
    // Without a document the answer is the current model, so a caller passing it on to setMode
    // leaves the model unchanged.
    if (!workspace || !workspace->Document())
        return ColorSpace(m_mode);
    const ChannelSet A = workspace->WorkingChannels().filter(Nemro::DataStorage::FilterColor);
    const ChannelSet B = workspace->Document()->ChannelSet().filter(Nemro::DataStorage::FilterColor);
    // With only Red edited in an RGB document, A has 1 channel and B has 3, so the fallback is
    // returned. In a one-channel document both counts are 1 and the model comes from the channel
    // itself.
    if (A.isEmpty() || (A.count() == 1 && B.count() > 1))
        return fallback ? Nemro::DataStorage::ColorSpaceGray : Nemro::DataStorage::ColorSpaceNone;
    return A.incompleteColorSpace();
}

void ColorComponent::setMode(ColorSpace space, bool follow, bool) {
    bool single = false;
    int channel = 0;
    // Without follow, single and channel stay at their defaults, so a model picked that way never
    // shows the one-channel row.
    if (follow && m_ws && m_ws->Document()) {
        const ChannelSet A = m_ws->WorkingChannels().filter(Nemro::DataStorage::FilterColor);
        const ChannelSet B = m_ws->Document()->ChannelSet().filter(Nemro::DataStorage::FilterColor);
        channel = A.isEmpty() ? 0 : int(A.front());
        single = A.count() == 1 && channel != Nemro::DataStorage::Gray && B.count() > 1;
    }
    if (space == Nemro::DataStorage::ColorSpaceNone) {
        if (m_color.colorSpace == Nemro::DataStorage::ColorSpaceNone)
            m_color = ColorExchange(QColor(Qt::white));
        space = Nemro::DataStorage::ColorSpaceRGB;
    }
    // The rows already fit, but their values are still rewritten, since the colour or the document
    // profile may have changed.
    if (int(space) == m_mode && single == m_single && channel == m_channel) {
        setBoxValues();
        return;
    }
    m_mode = int(space);
    m_single = single;
    m_channel = channel;
    if (!validSpace(m_mode))
        return;
    RowDef rows[4];
    const int used = rowsOf(m_mode, rows, m_single, m_channel);
    for (int k = 0; k < 4; ++k) {
        // The hidden state is also read by changedBySpinbox to tell which rows belong to the
        // model.
        m_ui->colorGroup[k]->setHidden(k >= used);
        if (k >= used)
            continue;
        m_ui->colorLabel[k]->setText(QLatin1String(rows[k].label));
        // A new range clamps the old value, and the signal for it would be taken as a user edit: a
        // box at 200 in RGB drops to 100 when the row becomes a CMYK one. The earlier blocking
        // state is restored afterwards.
        const bool sb = m_ui->colorSlider[k]->blockSignals(true);
        const bool bb = m_ui->colorBox[k]->blockSignals(true);
        m_ui->colorSlider[k]->setColor(rows[k].start, rows[k].end);
        m_ui->colorSlider[k]->setRange(rows[k].min, rows[k].max);
        m_ui->colorBox[k]->setRange(rows[k].min, rows[k].max);
        m_ui->colorSlider[k]->blockSignals(sb);
        m_ui->colorBox[k]->blockSignals(bb);
    }
    // Must follow the range changes, or a value such as 255 would be cut off at the previous
    // maximum of 100.
    setBoxValues();
}

ProfilePtr ColorComponent::documentProfile() const {
    // The document's profile applies only while the panel shows the model being edited. For one
    // channel of several getColorSpace gives no model here, so the single row converts without a
    // profile.
    if (m_ws && m_ws->Document() && m_mode == int(getColorSpace(m_ws, false)))
        return m_ws->Document()->Profile();
    return ProfilePtr();
}

void ColorComponent::setBoxValues() {
    if (!validSpace(m_mode))
        return;
    RowDef rows[4];
    const int used = rowsOf(m_mode, rows, m_single, m_channel);
    const PixelFormat format(ChannelSet::standardChannels(ColorSpace(m_mode), false), Nemro::DataStorage::TypeFloat);
    float c[5] = {0, 0, 0, 0, 0};
    m_color.ConvertTo(format, documentProfile(), c);
    for (int k = 0; k < used; ++k) {
        // A component that is infinite or not a number shows as the row's minimum.
        const float v = std::isfinite(c[k]) ? c[k] : 0.0f;
        // Rounds to the nearest step, with floor so that negative values round correctly: 0.5 in
        // an R row gives 128, and 0.25 in a Lab a row gives floor(-63.75) = -64, where a cast
        // would give -63.
        const int value = int(std::floor(rows[k].min + double(rows[k].max - rows[k].min) * v + 0.5));
        // The shown numbers are rounded, so letting them signal would replace m_color with a
        // coarser colour. Blocking also cuts the link between slider and box, which is why both
        // are set.
        const bool sb = m_ui->colorSlider[k]->blockSignals(true);
        const bool bb = m_ui->colorBox[k]->blockSignals(true);
        m_ui->colorSlider[k]->setValue(value);
        m_ui->colorBox[k]->setValue(value);
        m_ui->colorSlider[k]->blockSignals(sb);
        m_ui->colorBox[k]->blockSignals(bb);
    }
}

void ColorComponent::changedBySpinbox() {
    if (!validSpace(m_mode))
        return;
    float c[5] = {0, 0, 0, 0, 1};
    for (int k = 0; k < 4; ++k) {
        // Hidden boxes keep values from an earlier model; they are skipped and their components
        // stay 0.
        if (m_ui->colorGroup[k]->isHidden())
            continue;
        const QSpinBox* box = m_ui->colorBox[k];
        const int span = box->maximum() - box->minimum();
        // The inverse of setBoxValues: a Lab a box at 0 gives 128 / 255, about 0.502.
        c[k] = span > 0 ? float(box->value() - box->minimum()) / float(span) : 0.0f;
    }
    const PixelFormat format(ChannelSet::standardChannels(ColorSpace(m_mode), false), Nemro::DataStorage::TypeFloat);
    const ColorExchange colour(format, documentProfile(), c);
    if (colour.IsEqual(m_color, true))
        return;
    // Stored before the set and the listeners hear of it, so a setColor coming back with the same
    // colour stops at its comparison.
    m_color = colour;
    m_set->setColor(m_color);
    for (ColorWidget* w : m_custom)
        if (w->isEmpty())
            w->setDefColor(m_color);
    emit colorChanged(m_color);
}

void ColorComponent::setColor(ColorExchange colour) {
    // An equal colour ends here without a signal, which keeps panels that pass colours to each
    // other from looping.
    if (colour.IsEqual(m_color, true))
        return;
    m_color = colour;
    // The model is kept: the new colour is converted into the rows now shown, whatever its own
    // colour space.
    setBoxValues();
    m_set->setColor(colour);
    for (ColorWidget* w : m_custom)
        if (w->isEmpty())
            w->setDefColor(m_color);
    emit colorChanged(m_color);
}

// Gray alone follows the working channels, so with one channel of several being edited it shows
// that channel's coloured ramp.
void ColorComponent::doGray() { setMode(Nemro::DataStorage::ColorSpaceGray, true, false); }
void ColorComponent::doRGB() { setMode(Nemro::DataStorage::ColorSpaceRGB, false, false); }
void ColorComponent::doLab() { setMode(Nemro::DataStorage::ColorSpaceLab, false, false); }
void ColorComponent::doCMYK() { setMode(Nemro::DataStorage::ColorSpaceCMYK, false, false); }

void ColorComponent::showContextMenu(const QPoint& point) {
    QMenu menu(this);
    menu.addAction(m_actGray);
    menu.addAction(m_actRGB);
    menu.addAction(m_actLab);
    menu.addAction(m_actCMYK);
    // Triggering a checkable action toggles its mark, so the marks are set again from m_mode each
    // time the menu opens.
    m_actGray->setChecked(m_mode == Nemro::DataStorage::ColorSpaceGray);
    m_actRGB->setChecked(m_mode == Nemro::DataStorage::ColorSpaceRGB);
    m_actLab->setChecked(m_mode == Nemro::DataStorage::ColorSpaceLab);
    m_actCMYK->setChecked(m_mode == Nemro::DataStorage::ColorSpaceCMYK);
    menu.exec(mapToGlobal(point));
}

void ColorComponent::ConnectToWS(Nemro::Document::WorkSpace* workspace) {
    // Binding the same workspace again would double its connections.
    if (workspace == m_ws)
        return;
    // Drops both the change and the destroyed connection of the previous workspace, so its later
    // end cannot affect the new binding.
    if (m_ws)
        disconnect(m_ws, nullptr, this, nullptr);
    m_ws = workspace;
    if (!m_ws)
        return;
    setMode(getColorSpace(m_ws, true), true, false);
    connect(m_ws, &Nemro::Document::WorkSpace::WorkSpaceChanges, this, &ColorComponent::OnWorkSpaceChanges);
    // A workspace that goes first unbinds the panel.
    connect(m_ws, &QObject::destroyed, this, [this](QObject* gone) {
        // Only the address is compared, because the WorkSpace part of the object is already
        // destroyed when this signal arrives.
        if (gone == m_ws)
            m_ws = nullptr;
    });
}

void ColorComponent::OnWorkSpaceChanges(int flags) {
    // One of the two bits is enough: flags of 0x44 or 0x04 go on, 0x03 is ignored.
    if (!(flags & 0x04) && !(flags & 0x40))
        return;
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing.
    auto* ws = qobject_cast<Nemro::Document::WorkSpace*>(sender());
    if (!ws)
        return;
    setMode(getColorSpace(ws, true), true, false);
}

void ColorComponent::changedCustomByInner(int n) {
    customWellChanged(m_set, qobject_cast<ColorWidget*>(sender()), n, m_color);
}

void ColorComponent::changedCustomByOuter(int n) {
    // Wells are numbered from 1; any other number would index outside m_custom.
    if (n >= 1 && n <= 25)
        customColourChanged(m_set, m_custom[n - 1], n, m_color);
}

void ColorComponent::emitHoverEnter(ColorExchange colour) { emit colorHoverEnter(colour); }

void ColorComponent::emitHoverLeave() { emit colorHoverLeave(); }

void ColorComponent::mousePressEvent(QMouseEvent* event) {
    // Forgets an earlier payload first, so a press outside the large well cannot be followed by a
    // drag of the old colour.
    m_drag.type.clear();
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    if (!m_ui->currentColor->rect().contains(m_ui->currentColor->mapFromGlobal(event->globalPos())))
        return;
    const QColor shown = shownColour(m_color);
    // The press only prepares the drag; mouseMoveEvent starts it and takes a non-empty type as the
    // sign that a payload is ready.
    m_drag.prepare(COLOR_COPY, encodeColorCopy(shown), shown);
}

void ColorComponent::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && isEnabled() && !m_drag.type.isEmpty())
        m_drag.start(this);
}

bool ColorComponent::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<ColorWidget*>(watched);
    if (!w || w == m_ui->currentColor)
        return false;
    if (event->type() == QEvent::DragEnter) {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (e->mimeData() && e->mimeData()->hasFormat(QLatin1String(COLOR_COPY))) {
            // Qt delivers the later drop only to a widget that accepted the drag on entry. Other
            // formats return false and go on to the well.
            e->acceptProposedAction();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(event);
        const QMimeData* data = e->mimeData();
        if (!data || !data->hasFormat(QLatin1String(COLOR_COPY)))
            return false;
        const std::optional<QColor> colour = decodeColorCopy(data->data(QLatin1String(COLOR_COPY)));
        if (colour) {
            w->setColor(ColorExchange(*colour));
            e->acceptProposedAction();
        } else {
            // An unreadable payload is refused, yet the event still counts as handled, so the well
            // does not process it as well.
            e->ignore();
        }
        return true;
    }
    return false;
}

}  // namespace Nemro::GUI
