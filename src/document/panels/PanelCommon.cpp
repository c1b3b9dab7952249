#include "document/panels/PanelCommon.h"

#include <QTextLayout>
#include <algorithm>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QStyleOptionViewItem>
#include <QWidget>

#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "document/workspace/WorkSpace.h"
#include "gui/StyleSeam.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

#include <QPainter>
#include <QPixmap>

namespace Nemro::GUI {

void ApplyPanelBusyState(QWidget* panel, const Document::WorkSpace* workspace)
{
    if (!panel || !workspace) return;
    int mode = workspace->BusyMode();
    if (!(mode & 2) && workspace->History().ActiveGroupId() > 0) mode = 2;
    if (mode & 2) {
        panel->setEnabled(!workspace->InTransaction());
    } else if (!panel->isEnabled()) {
        panel->setEnabled(true);
    }
    const bool fake = (mode & 0x40) && workspace->InTransaction();
    Style::StyleManager::SetFakeDisabled(panel, fake ? 1 : -1);
    panel->setProperty("panelFakeDisabled", fake);
}

bool IsFakeDisabled(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->property("panelFakeDisabled").toBool() || w->property("FakeDisabled").toBool()) return true;
    return false;
}

QPalette::ColorGroup BeginPanelRow(QPainter* painter, QStyleOptionViewItem& opt, const QModelIndex& index,
                                   const QWidget* view, bool clip)
{
    if (view && (Style::StyleManager::GetFakeDisabledState(view, false) || IsFakeDisabled(view))) {
        opt.state |= QStyle::State_Enabled;
        if (opt.palette.currentColorGroup() == QPalette::Disabled) opt.palette.setCurrentColorGroup(QPalette::Active);
    }
    painter->save();
    if (clip) painter->setClipRect(opt.rect);
    const QPalette::ColorGroup cg = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                    : !(opt.state & QStyle::State_Active) ? QPalette::Inactive : QPalette::Normal;
    if (opt.showDecorationSelected && (opt.state & QStyle::State_Selected)) {
        painter->fillRect(opt.rect, opt.palette.brush(cg, QPalette::Highlight));
    } else {
        const QVariant bg = index.data(Qt::BackgroundRole);
        if (bg.canConvert<QBrush>()) painter->fillRect(opt.rect, qvariant_cast<QBrush>(bg));
    }
    painter->setPen(QPen(opt.palette.color(cg, QPalette::Base).darker(150), 1, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    painter->drawLine(opt.rect.left() + 1, opt.rect.bottom(), opt.rect.right() - 1, opt.rect.bottom());
    return cg;
}

QSizeF LayoutTextLines(QTextLayout& layout, qreal lineWidth)
{
    qreal height = 0, used = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, height));
        height += line.height();
        used = std::max(used, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(used, height);
}

void StoreRowSizeHint(const QModelIndex& index, const QSize& size)
{
    if (auto* model = const_cast<QAbstractItemModel*>(index.model())) {
        const QSignalBlocker block(model);
        model->setData(index, size, Qt::SizeHintRole);
    }
}

void ClearRowTips(QAbstractItemView* view)
{
    view->setToolTip(QString());
    view->setStatusTip(QString());
    view->viewport()->update();
}

QImage ConvertThumbnailForDisplay(const QImage& image, const QWidget* widget)
{
    if (image.isNull()) return image;
    QImage out = image;
    CMM::cManagerCMM_Profile* registry = CMM::ManagerCMM_Profile();
    if (!registry) return out;
    const DataStorage::ProfilePtr display = registry->Get(registry->ProfileName(widget ? widget->screen() : nullptr));
    DataStorage::ConvertQImage_sRGBtoProfile(out, display);
    return out;
}

void WhenDisplayChanges(QObject* receiver, std::function<void()> remake)
{
    CMM::cManagerCMM_Profile* registry = CMM::ManagerCMM_Profile();
    if (!registry || !receiver) return;
    QObject::connect(registry, &CMM::cManagerCMM_Profile::ProfileChanged, receiver, [remake] { remake(); });
}

QSize IconSize64(const QIcon& icon)
{
    return icon.isNull() ? QSize() : icon.actualSize(QSize(64, 64));
}

QString TranslatedText(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}

QString ShownDocumentName(const QString& name)
{
    return name.isEmpty() ? QCoreApplication::translate("UndoRedo", "Untitled") : name;
}

}  // namespace Nemro::GUI

namespace Nemro::GUI {

namespace {

// Draws a 16 x 16 stand-in for a panel icon; the shape follows the last word of the prefix.
QIcon drawnIcon(const QString& prefix)
{
    QPixmap on(16, 16), off(16, 16);
    on.fill(Qt::transparent);
    off.fill(Qt::transparent);
    auto draw = [&](QPixmap& pm, bool state) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        const QString name = prefix.section('/', -1);
        if (name.contains("visible")) {
            if (!state) return;
            p.drawEllipse(QRectF(2, 5, 12, 6));
            p.setBrush(QColor(60, 60, 60));
            p.drawEllipse(QRectF(6, 6, 4, 4));
        } else if (name.contains("link")) {
            if (!state) p.setOpacity(0.35);
            p.drawRoundedRect(QRectF(2, 5, 7, 6), 3, 3);
            p.drawRoundedRect(QRectF(7, 5, 7, 6), 3, 3);
        } else if (name.contains("lock") || name.contains("unlock")) {
            const bool open = name.contains("unlock");
            p.drawRect(QRectF(3.5, 7.5, 9, 7));
            p.drawArc(QRectF(5, 2, 6, 8), open ? 0 : 0, open ? 150 * 16 : 180 * 16);
            if (name.contains("color")) p.fillRect(QRectF(5, 9, 6, 4), QColor(200, 40, 40));
            if (name.contains("alpha")) p.fillRect(QRectF(5, 9, 6, 4), QColor(180, 180, 180));
            if (name.contains("move")) p.drawLine(QPointF(5, 11), QPointF(11, 11));
            if (name.contains("all")) p.fillRect(QRectF(5, 9, 6, 4), QColor(60, 60, 60));
        } else if (name.contains("group")) {
            p.drawRect(QRectF(2.5, 4.5, 11, 9));
            p.drawLine(QPointF(2.5, 4.5), QPointF(6, 2.5));
        } else if (name.contains("params")) {
            p.drawEllipse(QRectF(4, 4, 8, 8));
            p.drawLine(QPointF(8, 1), QPointF(8, 15));
        } else if (name.contains("channels_draw")) {
            QColor c = name.contains("quick") ? QColor(220, 60, 60)
                       : name.contains("inverted") ? QColor(120, 30, 30)
                       : name.contains("black") ? Qt::black
                       : name.contains("white") ? Qt::white : QColor(128, 128, 128);
            p.setBrush(c);
            p.drawRect(QRectF(2.5, 2.5, 11, 11));
            if (name.contains("3map")) p.fillRect(QRectF(3, 3, 5, 10), Qt::white);
        } else {
            p.drawRect(QRectF(3.5, 3.5, 9, 9));
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, name.left(1).toUpper());
        }
    };
    draw(on, true);
    draw(off, false);
    QIcon icon;
    icon.addPixmap(on, QIcon::Normal, QIcon::On);
    icon.addPixmap(off, QIcon::Normal, QIcon::Off);
    if (!prefix.contains("visible") && !prefix.contains("link")) icon.addPixmap(on, QIcon::Normal, QIcon::Off);
    return icon;
}

}  // namespace

QIcon PanelIcon(const QString& prefix)
{
    QIcon icon = Style::iconByPrefix(prefix);
    if (!icon.isNull() && !icon.actualSize(QSize(64, 64)).isEmpty()) return icon;
    return drawnIcon(prefix);
}

}  // namespace Nemro::GUI
