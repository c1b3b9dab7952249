// What the document panels share: how a panel follows the workspace's busy state, the shared
// handle type of the records behind rows, and thumbnail helpers.
#pragma once

#include <functional>

#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

class QWidget;
class QTreeWidgetItem;
class QAbstractItemView;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class QTextLayout;
class QSizeF;

namespace Nemro::Document {
class WorkSpace;
}

namespace Nemro::GUI {

// Enables or disables `panel` and sets its fake-disabled look from the workspace's busy mode:
// with bit 2 (also taken when a tool or editor run holds an isolation group open) the panel is
// enabled only while no transaction is open; with bit 0x40 and an open transaction it keeps
// working but looks disabled.
void ApplyPanelBusyState(QWidget* panel, const Document::WorkSpace* workspace);

// Whether the fake-disabled look is set on `widget` or one of its parents.
bool IsFakeDisabled(const QWidget* widget);

// Begins painting a row of a panel's view (the delegate's `opt` for the row): a view that only
// looks disabled paints its rows as enabled, in the active colours; the painter is saved and,
// when `clip` (the delegate's clipping) is on, clipped to the row, which gets the highlight when
// it is selected and the view shows that, else its background brush, and the line under the row
// (the pen stays the line's). Returns the row's colour group. The caller restores the painter.
QPalette::ColorGroup BeginPanelRow(QPainter* painter, QStyleOptionViewItem& opt, const QModelIndex& index,
                                   const QWidget* view, bool clip);

// Lays the text already set in `layout` out in lines `lineWidth` wide, one below the other;
// returns the widest line's natural width by the lines' total height.
QSizeF LayoutTextLines(QTextLayout& layout, qreal lineWidth);

// Keeps a row's size in the model as its size hint (the model's signals blocked), so that the
// delegate lays a row out for its size only until the row is changed.
void StoreRowSizeHint(const QModelIndex& index, const QSize& size);

// Clears the tool and status tips a row part put on the view and repaints the view.
void ClearRowTips(QAbstractItemView* view);

// A thumbnail image converted from sRGB for the screen that shows `widget` (the alpha kept).
QImage ConvertThumbnailForDisplay(const QImage& image, const QWidget* widget);
// Calls `remake` (on the receiver's thread) whenever a display profile changes, while the receiver
// lives: thumbnails converted for the display are made again for the new display.
void WhenDisplayChanges(QObject* receiver, std::function<void()> remake);

// The actual size of an icon asked for at 64 x 64 (an empty size for a null icon).
QSize IconSize64(const QIcon& icon);

// The text of a history or command name in the current language.
QString TranslatedText(const char* context, const char* source);

// A document's name as the window and the history show it: "Untitled" in the current language
// while the document has none.
QString ShownDocumentName(const QString& name);

// The style's icon for a "components/..." prefix, or a small drawn stand-in when the style has
// no images for it, so that every row part has a size and a look.
QIcon PanelIcon(const QString& prefix);

}  // namespace Nemro::GUI
