/*
 * Keeps the panels' custom wells and the shared colour set in step and builds the drags the panels
 * start. Set and well both have an empty state: in the set it is a colour with alpha 0, which the
 * functions here translate to an empty well and back. A change runs either from the well into the
 * set or from the set into the well, and the second direction is silenced so that it does not
 * return as the first.
 */
#include "document/colorpanels/ColorPanelShared.h"

#include <QCoreApplication>
#include <QDrag>
#include <QFrame>
#include <QMimeData>
#include <QPainter>
#include <cmath>

#include "document/colorpanels/ManagerCustomSet.h"
#include "document/colorpanels/SwatchesComponent.h"
#include "gui/ColorWidget.h"
#include "shell/NemroApplication.h"

namespace Nemro::GUI {

using Nemro::DataStorage::ColorExchange;

sBorderDef panelWellBorder(bool sunken, bool innerFrame) {
    sBorderDef b;
    b.color = QColor(131, 130, 129);
    b.width = 1;
    b.radius = 0;
    b.bevel = sunken;
    b.innerRing = innerFrame;
    return b;
}

// wireCustomWells connects the well's signals only after this call, so the colour loaded here is
// not reported to the panel as a change.
void setupCustomWell(ColorWidget* well, int n, QObject* filter, const cManagerCustomSet* set) {
    well->setAcceptDrops(true);
    well->installEventFilter(filter);
    well->setStyleOption(panelWellBorder(true, false));
    well->index = n;
    if (const sColorDef* c = set->getCustomColor(n); c && qAlpha(c->rgb) != 0)
        well->setColor(c->color);
}

void colourSeparators(QFrame* const* lines, int count, const QColor& colour) {
    if (count <= 0)
        return;
    QPalette palette = lines[0]->palette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        palette.setColor(QPalette::ColorGroup(g), QPalette::WindowText, colour);
    for (int i = 0; i < count; ++i)
        lines[i]->setPalette(palette);
}

void customWellChanged(cManagerCustomSet* set, ColorWidget* well, int n, const ColorExchange& panel) {
    if (!well || !set->getCustomColor(n))
        return;
    if (!well->isEmpty()) {
        set->setCustomColor(n, well->color());
    } else {
        // An emptied well takes the panel colour as its default, while the set stores alpha 0, the
        // value setupCustomWell and customColourChanged read as empty.
        well->setDefColor(panel);
        set->setCustomColor(n, ColorExchange(QColor(0, 0, 0, 0)));
    }
}

void customColourChanged(const cManagerCustomSet* set, ColorWidget* well, int n, const ColorExchange& panel) {
    const sColorDef* c = set->getCustomColor(n);
    if (!c || !well)
        return;
    const bool blocked = well->blockSignals(true);
    if (qAlpha(c->rgb) != 0) {
        well->setColor(c->color);
    } else {
        well->setEmptyColor();
        well->setDefColor(panel);
    }
    // The earlier state is put back instead of a plain false, so a block set by the caller
    // survives.
    well->blockSignals(blocked);
}

void PreparedColorDrag::prepare(const char* mimeType, const QByteArray& bytes, const QColor& shown) {
    type = QLatin1String(mimeType);
    payload = bytes;
    colour = shown;
}

void PreparedColorDrag::start(QWidget* source) {
    auto* drag = new QDrag(source);
    auto* data = new QMimeData;
    data->setData(type, payload);
    drag->setMimeData(data);
    const QPixmap image = colorDragImage(colour);
    drag->setPixmap(image);
    // Centres the image on the pointer: a width of 33 gives (33 - 1) / 2 = 16.
    drag->setHotSpot(QPoint((image.width() - 1) / 2, (image.height() - 1) / 2));
    // Cleared before exec, which runs its own event loop until the drop, so no prepared drag is
    // left during or after it.
    type.clear();
    drag->exec(Qt::MoveAction);
}

void connectLanguageChange(QObject* panel) {
    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()))
        QObject::connect(app, SIGNAL(languageChanged(const QString&)), panel, SLOT(Retranslate()));
}

QColor shownColour(const ColorExchange& colour) {
    const QColor shown = colour.GetQColor();
    return shown.isValid() ? shown : QColor(Qt::black);
}

}  // namespace Nemro::GUI
