// The channels panel: one composite row for the document's colour space, a row per colour
// channel, and rows for the active raster layer's alpha, the active layer's mask and the active
// selection, each with a thumbnail. Selecting rows sets the workspace's working channels; the
// eye of a colour or composite row shows or hides colour channels in the view.
#pragma once

#include <QAbstractItemDelegate>
#include <QIcon>
#include <QItemDelegate>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>
#include <array>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "document/panels/DocumentPanel.h"
#include "document/panels/RowsView.h"

class QAction;
class QImage;

namespace Nemro::Document {
class Layer;
class WorkSpace;
}

namespace Nemro::GUI {

class ChannelsComponent;

// The eye (0) and the six draw-mode icons (items 1 to 6) of the rows.
struct ChannelsIcons {
    std::array<QIcon, 7> icons;
    void Load();
};

// Draw modes (0 mask, 1 inverted mask, 2 over black, 3 over white, 4 direct, 5 three-level map)
// and the icon items that show them: mode 0 is item 3, 1 is 4, 2 is 5, 3 is 6, 4 is 1, 5 is 2; a
// mode outside 0 to 5 shows as item 1, an item outside 1 to 6 gives -1.
int IconItemOfDrawExtraMode(int mode);
int DrawExtraModeOfIconItem(int item);
// The icon item of a channel's current draw mode: 1 without a workspace, the item of the
// workspace's mode for Selection, Mask and Alpha, 7 for channels without a draw mode.
int DrawExtraModeToIconItem(const Document::WorkSpace* workspace, DataStorage::Channel channel);
// Tool tips and status-tip keys of the items 1 to 6 (index item - 1), context "ChannelsComponent".
extern const char* const channelsTooltipDEM_Text[6];
extern const char* const channelsStatustipDEM_Text[6];

// Writes one channel of 8-bit samples as an opaque gray picture into the 32-bit image `dest`
// (of the source's size): `source` points at the first sample, `step` bytes between pixels,
// `rowBytes` between rows; `invert` flips the samples.
void GrayCopy(QImage& dest, const uchar* source, int step, qsizetype rowBytes, bool invert);

class ChannelsDelegate : public QItemDelegate {
    Q_OBJECT
public:
    // Rows are painted clipped to their rectangles while the item delegate's `clipping` is on
    // (the default); without it only a name larger than its rectangle is clipped, to the name.
    explicit ChannelsDelegate(QWidget* parent);

    void SetChannelsComponent(const ChannelsComponent* panel) { m_panel = panel; }
    // Hint 1 the size-hint layout, 0 reuses a valid cache entry, 2 always recomputes.
    void doLayout(const QModelIndex& index, const QStyleOptionViewItem& option, int hint) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Writes the editor's value into the row, then tells the list the editing of the row ended.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // An editor covers the row's name.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void ReleaseOutBoundsMouse(QAbstractItemView* view, Qt::MouseButton button);
    bool pressConsumed() const { return m_consumed; }

public Q_SLOTS:
    // Commits an editor's value and closes it, submitting the model's cache (Enter and Return
    // reach it queued from the editor's event filter).
    void _q_commitDataAndCloseEditor(QWidget* editor);

Q_SIGNALS:
    void EndEditor(QListWidgetItem* item);
    void SubItemClicked(QListWidgetItem* item, int subItem, Qt::MouseButton button, bool doubleClick);

private:
    // The size of a row's name as the toolkit's item delegate measures display text.
    QSize nameSize(const QString& text, const QFont& font, const QStyleOptionViewItem& option) const;

    const ChannelsComponent* m_panel = nullptr;
    mutable QTextOption m_textOption;
    mutable QTextLayout m_textLayout;
    QPersistentModelIndex m_pressRow;
    int m_pressSubItem = 4;
    int m_pressButton = 0;
    bool m_pressDoubleClick = false;
    bool m_consumed = false;
    QPersistentModelIndex m_hoverRow;
    int m_hoverState = 0;
    int m_hoverSubItem = 4;
};

class ChannelsList : public RowsView<QListWidget, ChannelsDelegate> {
    Q_OBJECT
public:
    explicit ChannelsList(QWidget* parent = nullptr);

    void SetChannelsComponent(const ChannelsComponent* panel);
    QListWidgetItem* getItem(const QModelIndex& index) const { return itemFromIndex(index); }
    bool releaseConsumed() const { return m_releaseConsumed; }
    ChannelsDelegate* Delegate() const { return m_delegate; }

Q_SIGNALS:
    void EndEditor(QListWidgetItem* item);
    void SubItemClicked(QListWidgetItem* item, int subItem, Qt::MouseButton button, bool doubleClick);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    const ChannelsComponent* m_panel = nullptr;
    bool m_releaseConsumed = false;
    // The view reports a click only for the left button; the list reports a right-button click
    // on a row part itself.
    bool m_releaseClicked = false;
    QPersistentModelIndex m_unreportedRow;
};

class ChannelsComponent : public DocumentPanel {
    Q_OBJECT
public:
    static constexpr int kCompositeRow = 17;
    enum eSource : int32_t { SourceMask = 1, SourceLayer = 2, SourceSelection = 4 };

    struct RowLayout {
        bool valid = false;
        std::array<QRect, 4> rects;  // visibility, draw mode, thumbnail, name
    };

    explicit ChannelsComponent(QWidget* parent = nullptr);
    ~ChannelsComponent() override;

    const DataStorage::ChannelSet& VisibleCopy() const { return m_visible; }
    RowLayout& Layout(int rowId) const { return m_layouts[size_t(std::clamp(rowId, 0, 17))]; }
    const QIcon& EyeIcon() const { return m_icons.icons[0]; }
    const QIcon& ModeIcon(int item) const { return m_icons.icons[size_t(std::clamp(item, 1, 6))]; }
    const QIcon& ChannelIcon(int rowId) const { return m_channelIcons[size_t(std::clamp(rowId, 0, 17))]; }
    ChannelsList* List() const { return m_list; }
    QListWidgetItem* FindRow(int rowId) const;
    // Whether a row's eye can be toggled now (colour and composite rows only).
    bool EyeEnabled(int rowId) const;
    bool EyeOn(int rowId) const;
    // An extra channel is the working channel and is drawn alone (as a grayscale or a trimap):
    // no eye can be toggled and every eye is drawn off.
    bool ExtraShownAlone() const;
    QAction* Action(int index) const { return m_actions[size_t(index)]; }
    // The row menu entries for a right click on a row (the caller runs it).
    void BuildRowMenu(class QMenu* menu, int rowId);

    bool MakeThumbnail(int sources);
    // The ink rows of a CMYK document from the channel pictures rendered with the document's
    // thumbnail of `tag`; false (nothing changed) when they are not there.
    bool MakeInkThumbnails(const DataStorage::PixelFormat& inks, const QString& tag, QImage& work, int side);
    void UpdateThumbnails(int sources);

    // The draw-mode menu of a row (empty for rows without a draw mode); the caller runs it.
    void BuildDrawModeMenu(class QMenu* menu, int rowId);

public Q_SLOTS:
    void SetIconSize(int side);
    void OnOuterExtraModeChanged(int channel, int mode);

Q_SIGNALS:
    // The user chose a new draw mode for channel 13, 14 or 15.
    void drawExtraModeChanged(int channel, int mode);

private Q_SLOTS:
    void Retranslate();
    void ChangeStyle();
    void OnWorkSpaceBusyChanged() override;
    void OnWorkSpaceChanges(int changes) override;
    void OnThumbnailReady(int type, int id) override;
    void on_listChannels_itemSelectionChanged();
    void on_listChannels_itemClicked(QListWidgetItem* item);
    void on_listChannels_SubItemClicked(QListWidgetItem* item, int subItem, Qt::MouseButton button, bool doubleClick);
    void OnActionChannels_ClearAlpha_triggered();
    void OnActionChannels_Deselect_triggered();
    void OnActionChannels_InverseSelection_triggered();
    void OnActionChannels_RemoveMask_triggered();
    void OnActionChannels_ApplyMask_triggered();
    void OnActionChannels_IncludeMaskToSelection_triggered();
    void OnActionChannels_ExcludeMaskFromSelection_triggered();
    void OnActionChannels_IntersectMaskWithSelection_triggered();
    void OnActionChannels_MaskRevealSelection_triggered();
    void OnActionChannels_MaskHideSelection_triggered();
    void OnActionChannels_IncludeAlphaToSelection_triggered();
    void OnActionChannels_ExcludeAlphaFromSelection_triggered();
    void OnActionChannels_IntersectAlphaWithSelection_triggered();
    void OnDrawExtraModeChanged(QAction* action);

private:
    void ReleaseWorkspace() override;
    void ClearHidden() override;
    void RetranslateActions();
    void RetranslateList();
    void Rebuild() override;
    void FillChannels();
    void SelectChannels(const DataStorage::ChannelSet& set, bool scroll);
    void ToggleEye(int rowId);
    // Runs the command of action `index` (the order of the row menus' actions).
    void RunAction(int index);
    void clearRows();
    QString rowText(int rowId) const;
    const Document::Layer* thumbnailLayer() const;

    ChannelsList* m_list = nullptr;
    unsigned m_thumbnailLayer = 0;
    unsigned m_thumbnailSelection = 0;
    int m_ownChange = 0;
    int m_updating = 0;
    int m_iconSide = 32;
    std::array<QString, 4> m_stamps;  // composite, layer, mask, selection
    std::array<QIcon, 18> m_channelIcons;
    mutable std::array<RowLayout, 18> m_layouts;
    ChannelsIcons m_icons;
    DataStorage::ColorSpace m_rowSpace = DataStorage::ColorSpaceNone;
    DataStorage::ChannelSet m_visible;
    QListWidgetItem* m_pendingItem = nullptr;
    int m_pendingSubItem = 4;
    int m_pendingButton = 0;
    std::array<QAction*, 13> m_actions{};
};

}  // namespace Nemro::GUI
