/*
 * Paints a gradient of colour and opacity stops over a checker ground and lets the user add, drag,
 * remove and edit those stops. A press sets m_mode from hitTest, moves act only on a middle stop,
 * and the release reports the change through dataChanged. The popup panel works on its own copy of
 * one stop; ParamsChanged makes OnContextChanged copy it back into m_data at m_selected. Adding or
 * updating a stop returns its index, which must replace m_selected, since drawing and hit testing
 * go by the order of the list.
 */
#include "gui/GradientEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "datastorage/foundation/Settings.h"
#include "gui/ColorPalette.h"
#include "gui/ColorWidget.h"
#include "gui/PopupDialog.h"
#include "gui/RecentColors.h"
#include "gui/StyleSeam.h"
#include "gui/WidgetHelpers.h"
#include "shell/NemroApplication.h"

namespace Nemro::GUI {

using Nemro::DataStorage::ColorExchange;
using Nemro::DataStorage::GradientData;
using Nemro::DataStorage::GradientPoint;

namespace {

// The brush repeats this 8 by 8 tile, so squares of 4 pixels show through wherever a stop is not
// fully opaque.
QPixmap checkerPixmap() {
    static const char* const xpm[] = {"8 8 2 1", "  c #C0C0C0", ". c #FFFFFF", "    ....", "    ....", "    ....",
                                      "    ....", "....    ", "....    ", "....    ", "....    "};
    return QPixmap(xpm);
}

// A colour value reduced to 8-bit RGB through a toolkit colour.
ColorExchange reducedToRgb(const ColorExchange& c) {
    QColor q = c.GetQColor();
    // An invalid colour becomes black, as it does when the strip and the handles are painted.
    if (!q.isValid())
        q = Qt::black;
    return ColorExchange(q);
}

// The grey of the editor's disabled look, for the strip and the handles alike: a lighter,
// flatter grey than the other colour widgets' disabled grey.
QColor disabledGradientGrey(const QColor& c) {
    // The weights add up to 32, and the scaling then lifts the result into 51 to 255: black gives
    // 51, mid grey 128 gives 153 and white stays 255.
    const int grey = ((11 * c.red() + 16 * c.green() + 5 * c.blue()) / 32) * 8 / 10 + 51;
    return QColor(grey, grey, grey, c.alpha());
}

// The application's settings store (null without the program's application object).
QSettings* applicationStore() {
    // Callers must test for null: under any other application object the recent colours are
    // neither loaded nor saved.
    auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
    return app ? app->settings() : nullptr;
}

}  // namespace

// Paints the strip one pixel column at a time. Colour and opacity are interpolated separately,
// because a stop may take part in one and not in the other. The stops must be sorted by position,
// and the frame is drawn one pixel outside rect.
void DrawGradient(QPainter& painter, const QWidget* widget, const GradientData& gradient, const QRect& rect,
                  bool enabled) {
    painter.save();
    painter.setPen(Qt::darkGray);
    painter.setBrush(QBrush(checkerPixmap()));
    painter.drawRect(rect.adjusted(-1, -1, 0, 0));
    const auto& pts = gradient.points;
    const int n = int(pts.size());
    if (n == 0 || rect.width() <= 0) {
        painter.restore();
        return;
    }
    // Colours are converted for the display once per stop; the columns then mix the converted
    // values.
    std::vector<QRgb> colours(static_cast<size_t>(n));
    std::vector<int> alphas(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        QColor c = pts[size_t(i)].color.GetQColor();
        if (!c.isValid())
            c = Qt::black;
        QRgb px = c.rgb();
        convertForDisplay(&px, 1, widget);
        colours[size_t(i)] = px;
        // The stop's opacity as the toolkit colour's alpha, as a colour value carries it.
        QColor withAlpha(Qt::black);
        withAlpha.setAlphaF(std::clamp(pts[size_t(i)].opacity * 0.01, 0.0, 1.0));
        alphas[size_t(i)] = withAlpha.alpha();
    }
    const double s = gradient.smoothness * 0.01;
    const bool allColour = gradient.AllPointsColorEnabled();
    const bool allOpacity = gradient.AllPointsOpacityEnabled();
    // Smoothness blends the straight ramp with IpolFn: 0 gives a purely linear course, 100 only
    // the curve, and 50 the mean of both.
    auto weight = [s](double u) {
        u = std::clamp(u, 0.0, 1.0);
        return u * (1 - s) + GradientData::IpolFn(float(u)) * s;
    };
    // Finds the two stops that surround t for one channel, skipping those disabled for it. With
    // stops at 0, 0.3, 0.6 and 1 and colour off at 0.3, t = 0.4 mixes colour between 0 and 0.6 but
    // opacity between 0.3 and 0.6. The first and last stops serve when the search finds none. The
    // short way for all stops enabled needs i + 1 to be a valid index, which the limit on segment
    // ensures.
    auto findEnds = [&](int i, double t, bool colour, bool all, int& a, int& b) {
        if (all) {
            a = i;
            b = i + 1;
            return;
        }
        a = 0;
        for (int k = i; k >= 0; --k) {
            const GradientPoint& p = pts[size_t(k)];
            if ((colour ? p.colorEnabled : p.opacityEnabled) && p.position < t) {
                a = k;
                break;
            }
        }
        b = n - 1;
        for (int k = i + 1; k < n; ++k) {
            const GradientPoint& p = pts[size_t(k)];
            if ((colour ? p.colorEnabled : p.opacityEnabled) && !(p.position < t)) {
                b = k;
                break;
            }
        }
    };
    // Two stops at the same position would divide by zero; the result 1.0 takes the right-hand
    // one, which makes a hard edge.
    auto uOf = [&](double t, int a, int b) {
        const double d = double(pts[size_t(b)].position) - double(pts[size_t(a)].position);
        return d > 0 ? (t - pts[size_t(a)].position) / d : 1.0;
    };
    // Kept from column to column: t only grows, so the search goes on from the last segment
    // instead of starting over.
    int segment = 0;
    const int left = rect.left(), right = rect.right();
    for (int x = left; x <= right; ++x) {
        // Dividing by the full width makes a strip of 100 columns run from 0 to 0.99.
        const double t = double(x - left) / double(right + 1 - left);
        int r, g, b, al;
        auto take = [&](int k) {
            r = qRed(colours[size_t(k)]), g = qGreen(colours[size_t(k)]), b = qBlue(colours[size_t(k)]);
            al = alphas[size_t(k)];
        };
        if (t <= 0 || n == 1) {
            take(0);
        } else if (t >= 1) {
            take(n - 1);
        } else {
            while (segment < n - 2 && !(t <= pts[size_t(segment + 1)].position))
                ++segment;
            int a, bb, c, d;
            findEnds(segment, t, true, allColour, a, bb);
            findEnds(segment, t, false, allOpacity, c, d);
            const double w = weight(uOf(t, a, bb));
            // The second weight is computed only when opacity lies between other stops than
            // colour.
            const double w2 = (c == a && d == bb) ? w : weight(uOf(t, c, d));
            auto mix = [](double from, double to, double wt) { return int((1 - wt) * from + wt * to); };
            r = mix(qRed(colours[size_t(a)]), qRed(colours[size_t(bb)]), w);
            g = mix(qGreen(colours[size_t(a)]), qGreen(colours[size_t(bb)]), w);
            b = mix(qBlue(colours[size_t(a)]), qBlue(colours[size_t(bb)]), w);
            al = mix(alphas[size_t(c)], alphas[size_t(d)], w2);
        }
        // Only the colour turns grey; the opacity stays, so the checker still shows through a
        // disabled strip.
        if (!enabled)
            r = g = b = disabledGradientGrey(QColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255))).red();
        painter.setPen(QColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255), std::clamp(al, 0, 255)));
        painter.drawLine(x, rect.top(), x, rect.bottom());
    }
    painter.restore();
}

// ---- GradientContextUI ----

GradientContextUI::GradientContextUI(QWidget* parent) : QWidget(parent) {
    setMinimumSize(180, 110);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 2, 3, 2);
    layout->setSpacing(2);
    palette = new ColorPalette(this);
    layout->addWidget(palette);
    auto* grid = new QGridLayout();
    colorCheck = new QCheckBox(this);
    colorWell = new ColorWidget(this);
    colorWell->setMinimumSize(30, 30);
    colorWell->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    colorWell->clickMode = 0;
    recent = new RecentColors(5, this);
    recent->setMinimumSize(83, 15);
    recent->setSizePolicy(QSizePolicy::Expanding, recent->sizePolicy().verticalPolicy());
    auto* wells = new QHBoxLayout();
    wells->addWidget(colorWell);
    wells->addWidget(recent);
    grid->addWidget(colorCheck, 0, 0);
    grid->addLayout(wells, 0, 1);
    opacityCheck = new QCheckBox(this);
    opacitySpin = new QSpinBox(this);
    opacitySpin->setRange(0, 100);
    opacitySpin->setSingleStep(1);
    opacitySpin->setMinimumWidth(50);
    opacitySpin->setSizePolicy(QSizePolicy::Fixed, opacitySpin->sizePolicy().verticalPolicy());
    grid->addWidget(opacityCheck, 1, 0);
    grid->addWidget(opacitySpin, 1, 1);
    positionLabel = new QLabel(this);
    positionSpin = new QSpinBox(this);
    positionSpin->setRange(1, 99);
    positionSpin->setSingleStep(1);
    positionSpin->setMinimumWidth(50);
    positionSpin->setSizePolicy(QSizePolicy::Fixed, positionSpin->sizePolicy().verticalPolicy());
    grid->addWidget(positionLabel, 2, 0);
    grid->addWidget(positionSpin, 2, 1);
    layout->addLayout(grid);
    Retranslate();
    // Connected only after the ranges are set: the position box moves from 0 to 1 when it gets its
    // range, and that would already run OnParamsChanged. While the palette reports colorSelected,
    // only the panel's copy and the well follow; colorFinished passes the colour on to the
    // gradient. A choice from the well or the recent colours counts as finished at once.
    connect(palette, &ColorPalette::colorSelected, this, &GradientContextUI::OnColorSelected);
    connect(palette, &ColorPalette::colorFinished, this, &GradientContextUI::OnColorFinished);
    connect(colorWell, &ColorWidget::colorSelected, this, &GradientContextUI::OnColorFinished);
    connect(recent, &RecentColors::ColorSelected, this, &GradientContextUI::OnColorFinished);
    connect(colorCheck, &QCheckBox::toggled, this, &GradientContextUI::OnParamsChanged);
    connect(opacityCheck, &QCheckBox::toggled, this, &GradientContextUI::OnParamsChanged);
    connect(opacitySpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &GradientContextUI::OnParamsChanged);
    connect(positionSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &GradientContextUI::OnParamsChanged);
    // A plain QApplication has no such signal, so it is looked up by name first, which avoids a
    // failed connection and its warning.
    if (qApp && qApp->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
        connect(qApp, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
}

// Runs while this object is still whole; the children themselves are deleted later, by the QWidget
// destructor.
GradientContextUI::~GradientContextUI() { disconnectChildrenFrom(this); }

void GradientContextUI::Retranslate() {
    colorCheck->setText(QCoreApplication::translate("GradientEditor", "Color"));
    opacityCheck->setText(QCoreApplication::translate("GradientEditor", "Opacity"));
    positionLabel->setText(QCoreApplication::translate("GradientEditor", "Position"));
    if (layout())
        layout()->activate();
}

void GradientContextUI::refreshEnabled() {
    colorWell->setEnabled(point.colorEnabled);
    palette->setEnabled(point.colorEnabled);
    opacitySpin->setEnabled(point.opacityEnabled);
}

// Fills the controls from point. The caller sets point and isEndStop first, as both decide what is
// shown and what can be edited.
void GradientContextUI::PointToUI() {
    {
        // OnParamsChanged reads all the controls at once. If the first setChecked reached it, the
        // old values of the controls not yet filled would overwrite point.
        const QSignalBlocker b1(colorCheck), b2(opacityCheck), b3(colorWell), b4(opacitySpin), b5(positionSpin);
        // End stops sit at 0 and 1; middle stops stay strictly inside. Changing the range while
        // its signals are blocked keeps a clamped value from editing the stop.
        if (isEndStop)
            positionSpin->setRange(0, 100);
        else
            positionSpin->setRange(1, 99);
        colorCheck->setChecked(point.colorEnabled);
        opacityCheck->setChecked(point.opacityEnabled);
        colorWell->setColor(point.color);
        opacitySpin->setValue(point.opacity);
        // Rounding is needed because a float such as 0.29 lies just below its decimal value;
        // cutting off would show 28 instead of 29.
        positionSpin->setValue(int(std::round(double(point.position) * 100.0)));
    }
    // The first and last stops can change only their colour and opacity values; their position and
    // both check boxes are locked.
    const bool middle = !isEndStop;
    colorCheck->setEnabled(middle);
    opacityCheck->setEnabled(middle);
    positionSpin->setEnabled(middle);
    positionLabel->setEnabled(middle);
    refreshEnabled();
}

// Changes the panel's copy without emitting ParamsChanged, so the gradient itself stays as it was
// until a colour is finished.
void GradientContextUI::OnColorSelected(ColorExchange c) {
    point.color = reducedToRgb(c);
    colorWell->setColor(c);
}

void GradientContextUI::OnColorFinished(ColorExchange c) {
    OnColorSelected(c);
    recent->PushColor(c);
    emit ParamsChanged();
}

void GradientContextUI::OnParamsChanged() {
    point.colorEnabled = colorCheck->isChecked();
    point.opacityEnabled = opacityCheck->isChecked();
    point.color = reducedToRgb(colorWell->color());
    point.opacity = opacitySpin->value();
    // An end stop keeps the position it came with, untouched by the trip through whole percents.
    // For a middle stop 37 becomes 0.37.
    if (!isEndStop)
        point.position = float(positionSpin->value() * 0.01);
    refreshEnabled();
    emit ParamsChanged();
}

void GradientContextUI::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The recent colours are read at each show and written at each hide, so the list carries over
    // through the application's store.
    if (QSettings* store = applicationStore()) {
        Nemro::TSettings<QSettings> settings(store);
        recent->Load(settings);
    }
    // Each of these calls is matched by one with -1 in hideEvent; keep the two in pairs.
    setFakeDisabledSeam(colorCheck, 1);
    setFakeDisabledSeam(opacityCheck, 1);
}

void GradientContextUI::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (QSettings* store = applicationStore()) {
        Nemro::TSettings<QSettings> settings(store);
        recent->Save(settings);
    }
    setFakeDisabledSeam(colorCheck, -1);
    setFakeDisabledSeam(opacityCheck, -1);
}

// ---- GradientEdit ----

GradientEdit::GradientEdit(QWidget* parent) : QWidget(parent) {
    // Moves must arrive with no button down too, or the cursor could not change over the free part
    // of the handle band.
    setMouseTracking(true);
    // Created without a parent. The popup's layout takes it over when the popup is first opened;
    // until then the destructor here has to delete it.
    m_context = new GradientContextUI(nullptr);
    connect(m_context, &GradientContextUI::ParamsChanged, this, &GradientEdit::OnContextChanged);
}

GradientEdit::~GradientEdit() {
    disconnectChildrenFrom(this);
    if (m_context && !m_context->parent())
        m_context->deleteLater();
}

void GradientEdit::SetData(const GradientData& data) {
    // Takes over the stops and the smoothness only and emits nothing, so an owner can call this
    // while handling dataChanged without starting a loop.
    m_data.points = data.points;
    m_data.smoothness = data.smoothness;
    update();
}

int GradientEdit::handleRadius() const {
    return std::max(1, int(std::round(6.0 * interfaceScale())));
}

// The inverse of handleCentre. With a width of 213 and a radius of 6 the travel is 200, so x = 106
// gives 0.5. A widget with no travel gives 0 instead of dividing by zero.
float GradientEdit::positionAt(int x) const {
    const int R = handleRadius();
    const int S = width() - 1 - 2 * R;
    return S > 0 ? float(x - R) / float(S) : 0.0f;
}

QPoint GradientEdit::handleCentre(int index) const {
    const int R = handleRadius();
    const int S = width() - 1 - 2 * R;
    return QPoint(int(m_data.points[size_t(index)].position * S + R), height() - 3 - R);
}

// Returns 0 for nothing, 1 for the free part of the handle band, 2 for the first stop, 3 for the
// last and 4 for one in between. Where handles overlap, the lowest index wins. A caller that needs
// only the kind may pass null for index.
int GradientEdit::hitTest(const QPoint& pos, int* index) const {
    const int R = handleRadius();
    const int n = int(m_data.points.size());
    for (int i = 0; i < n; ++i) {
        const QPoint c = handleCentre(i);
        const long long dx = pos.x() - c.x(), dy = pos.y() - c.y();
        if (dx * dx + dy * dy < (long long)R * R) {
            if (index)
                *index = i;
            return i == 0 ? 2 : (i == n - 1 ? 3 : 4);
        }
    }
    const int H = height();
    if (pos.y() >= H - 3 - 2 * R && pos.y() < H - 3)
        return 1;
    return 0;
}

bool GradientEdit::popupVisible() const { return m_popup && m_popup->isVisible(); }

void GradientEdit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int R = handleRadius();
    const int W = width(), H = height();
    // The strip is inset by the handle radius and one pixel, which leaves room for the frame and
    // for the handles of the end stops.
    DrawGradient(p, this, m_data, QRect(QPoint(R + 1, 1), QPoint(W - R - 2, H - 2)), isEnabled());
    p.setRenderHint(QPainter::Antialiasing);
    for (const GradientPoint& pt : m_data.points) {
        const QPointF c(R + 1 + pt.position * (W - 2 * R - 2), H - 3 - R);
        // The white ring lies one pixel outside the dark outline, so a handle stands out against
        // both dark and light colours.
        p.setPen(Qt::white);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, R + 1, R + 1);
        QColor fill = pt.color.GetQColor();
        if (!fill.isValid())
            fill = Qt::black;
        if (!isEnabled())
            fill = disabledGradientGrey(fill);
        p.setPen(isEnabled() ? Qt::black : Qt::darkGray);
        p.setBrush(fill);
        p.drawEllipse(c, R, R);
    }
}

void GradientEdit::mousePressEvent(QMouseEvent* event) {
    if (popupVisible())
        return;
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        int index = -1;
        m_mode = hitTest(event->pos(), &index);
        if (m_mode >= 2)
            m_selected = index, m_handleX = handleCentre(index).x();
        // A press on the free band adds a stop and switches to mode 4, so the same press goes on
        // as a drag of the new stop. Within one percent of either end nothing is added.
        if (m_mode == 1) {
            const float t = positionAt(event->x());
            if (t > 0.01f && t < 0.99f) {
                m_selected = m_data.AddPoint(t);
                m_handleX = event->x();
                m_mode = 4;
                update();
            }
        }
        // Keeps the handle from jumping to the cursor: with its centre at 106 and a press at 103,
        // 3 is added to the cursor's x on each move.
        m_grabOffset = m_handleX - event->x();
    } else if (event->button() == Qt::RightButton && !m_dragging) {
        int index = -1;
        if (hitTest(event->pos(), &index) >= 2) {
            m_selected = index;
            ExecContextUI(index);
        }
    }
}

void GradientEdit::mouseMoveEvent(QMouseEvent* event) {
    if (popupVisible())
        return;
    // A move with the left button up during a drag: its release went elsewhere, and the drag
    // ends here as that release would have ended it.
    if (m_dragging && !(event->buttons() & Qt::LeftButton)) {
        QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), event->windowPos(), event->screenPos(),
                            Qt::LeftButton, event->buttons(), event->modifiers());
        // This clears m_dragging, so the rest of the move is handled as plain hovering.
        mouseReleaseEvent(&release);
    }
    if (!m_dragging) {
        m_mode = hitTest(event->pos(), nullptr);
        setCursor(m_mode == 1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    if (m_mode != 4)
        return;
    const int R = handleRadius();
    const int S = width() - 1 - 2 * R;
    const float t = S > 0 ? float(event->x() - R + m_grabOffset) / float(S) : 0.0f;
    // Leaving the widget at the top or bottom, or coming within one percent of an end, counts as
    // pulling the stop off the strip.
    const bool off = t < 0.01f || t > 0.99f || event->y() < 0 || event->y() > height() - 1;
    // No selection during a drag means the stop was pulled off. m_held still has its colour and
    // opacity, so bringing the cursor back inserts it again at the new position.
    if (m_selected < 0) {
        if (!off) {
            m_held.position = t;
            m_selected = m_data.AddPoint(m_held);
            update();
        }
    } else if (off) {
        // The first and last stops cannot be pulled off, so a gradient keeps both its ends.
        if (m_selected > 0 && m_selected < int(m_data.points.size()) - 1) {
            m_held = m_data.points[size_t(m_selected)];
            m_data.RemovePoint(m_selected);
            m_selected = -1;
            update();
        }
    } else if (m_selected > 0 && m_selected < int(m_data.points.size()) - 1 &&
               m_data.points[size_t(m_selected)].position != t) {
        m_data.points[size_t(m_selected)].position = t;
        // Passing a neighbour can change the stop's place in the list; the returned index lets the
        // drag hold on to it.
        m_selected = m_data.UpdatePoint(m_selected);
        update();
    }
}

void GradientEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    // One signal covers the whole drag, including a stop added or pulled off on the way. A click
    // on a middle stop that moved nothing sends it as well.
    if (m_mode == 4)
        emit dataChanged();
}

void GradientEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click's release must have ended the drag. A double click on the free band can open
    // the stop that its first press has just added.
    if (popupVisible() || m_dragging)
        return;
    int index = -1;
    if (hitTest(event->pos(), &index) >= 2) {
        m_selected = index;
        ExecContextUI(index);
    }
}

void GradientEdit::enterEvent(QEvent* event) {
    // The mode is worked out from the global cursor position, so the cursor shape is right before
    // the first move arrives.
    m_mode = hitTest(mapFromGlobal(QCursor::pos()), nullptr);
    setCursor(m_mode == 1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::enterEvent(event);
}

void GradientEdit::leaveEvent(QEvent* event) { QWidget::leaveEvent(event); }

void GradientEdit::ExecContextUI(int index, bool) {
    if (!m_context || index < 0 || index >= int(m_data.points.size()))
        return;
    m_selected = index;
    // The panel gets a copy, so its edits reach the gradient only through OnContextChanged.
    m_context->point = m_data.points[size_t(index)];
    m_context->isEndStop = index == 0 || index == int(m_data.points.size()) - 1;
    m_context->PointToUI();
    // The popup is built once and used again; addWidget makes it the parent of the panel, and the
    // finished signal is connected just this one time.
    if (!m_popup) {
        m_popup = new PopupDialog(this);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(2);
        layout->addWidget(m_context);
        connect(m_popup, &QDialog::finished, this, &GradientEdit::StopPopupForm);
    }
    const QRect r = GetPopupRectHint(QCursor::pos() - QPoint(2, 2), m_popup);
    m_popup->ShowInPosition(r.topLeft());
    // Matched by the signal with false that StopPopupForm sends when the dialog finishes.
    emit EyedropperEnabled(true, m_selected);
}

void GradientEdit::StopPopupForm(int) {
    if (m_popup)
        emit EyedropperEnabled(false, 0);
}

void GradientEdit::OnContextChanged() {
    // SetData may have shortened the list since the popup was opened, so the index is checked
    // again on every edit.
    if (!m_context || m_selected < 0 || m_selected >= int(m_data.points.size()))
        return;
    GradientPoint& pt = m_data.points[size_t(m_selected)];
    pt.position = m_context->point.position;
    pt.colorEnabled = m_context->point.colorEnabled;
    pt.opacityEnabled = m_context->point.opacityEnabled;
    pt.opacity = m_context->point.opacity;
    pt.color = m_context->point.color;
    // Updating may reorder the list, so pt must not be used after this call, and the new index
    // makes the next edit reach the same stop.
    m_selected = m_data.UpdatePoint(m_selected);
    update();
    emit dataChanged();
}

}  // namespace Nemro::GUI
