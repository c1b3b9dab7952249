// The central image area: owns the multi viewport with its master viewport, the layout with
// scroll bars, rulers and progress widget, the view assistant and its own hand and zoom tool;
// routes the input of its viewports to the local tool, the current tool or the current filter,
// and tells them when the view changed, at once and again once it has settled.
#pragma once

#include <vector>

#include <QFrame>
#include <QLayout>
#include <QPointer>

#include "dataview/MoveTool.h"
#include "dataview/MultiViewport.h"
#include "dataview/ViewTool.h"

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QMouseEvent;
class QPushButton;
class QScrollBar;

namespace Nemro::DataView {

class Assistant;
class ImageWindowLayout;
class NativeWindowWidget;

// Whether the program's own skinning style is in use (it starts true and the program never
// clears it); the image window and navigator read it for their frames and fills.
bool UsingNemroStyle();
void SetUsingNemroStyle(bool on);
// The interface scale of the running style (0 or less means the native scale, 1.0 here). The
// style installs its own lookup; until then the scale is 1.
using StyleScaleFn = double (*)();
void SetStyleScaleProvider(StyleScaleFn fn);
double StyleScale();

// Pen data of the last tablet events, matched to the mouse events Qt makes from them.
class Tablet2MouseCache {
public:
    struct Entry {
        unsigned long time = 0;
        int state = 0;  // 0 empty, 1 waiting for its mouse event, 2 matched
        TabletInfo info;
    };
    Entry entries[3];  // 0 move, 1 press, 2 release
    Qt::MouseButtons penButtons;

    const TabletInfo* Find(const QMouseEvent* event, unsigned long time);
};

class ImageWindow : public QFrame {
    Q_OBJECT

public:
    explicit ImageWindow(QWidget* parent = nullptr);
    ~ImageWindow() override;

    AbstractTool* Tool() const { return m_tool; }
    AbstractFilter* Filter() const { return m_filter; }
    AbstractTool* LocalTool() const { return m_localTool; }
    bool LocalToolActive() const { return m_localActive; }
    MoveTool* OwnMoveTool() { return &m_moveTool; }
    void SetTool(AbstractTool* tool);
    void SetFilter(AbstractFilter* filter);
    void SetLocalTool(int mode);
    void SetGuideTool(AbstractTool* tool);
    void SetToolCursorVisible(bool visible, bool toolCounter);
    int CursorCounter() const { return m_cursorCounter; }
    int ToolCursorCounter() const { return m_toolCursorCounter; }

    GPU::FastViewport* MasterViewport() const;
    GPU::FastViewport* SlaveViewport() const;
    GPU::FastViewport* VisibleMasterViewport() const;
    GPU::FastViewport* ActiveViewport() const;
    MultiViewport* Multi() const { return m_multi; }
    ImageWindowLayout* Layout() const { return m_layout; }
    int SplitMode() const { return m_multi ? m_multi->SplitMode() : 0; }
    int SplitDirection() const { return m_multi ? m_multi->SplitDirection() : 0; }
    bool SplitSwapped() const { return m_multi ? m_multi->SplitSwapped() : false; }
    bool BaseImageExist() const { return m_multi && m_multi->BaseImageExist(); }
    RectT<int> BaseImageRect() const { return m_multi ? m_multi->BaseImageRect() : RectT<int>(); }
    bool ImageLargerViewport() const;
    bool VirtImageLargerViewport() const;
    RectT<double> ImageViewRect(bool clip) const;
    PointT<double> Image2Viewport(const PointT<double>& p) const;
    PointT<double> Viewport2Image(const PointT<double>& p) const;
    PointT<int> Image2Viewport(const PointT<int>& p) const;
    // The image pixel under a view pixel (floored, so the band left of and above the image is
    // not row or column 0).
    PointT<int> Viewport2Image(const PointT<int>& p) const;
    RectT<int> Image2Viewport(const RectT<int>& r) const;
    RectT<int> Viewport2Image(const RectT<int>& r) const;
    PointT<double> ImageScale() const { return m_multi ? m_multi->ImageScale() : PointT<double>(1, 1); }
    double ImageZoom() const { return m_multi ? m_multi->ImageZoom() : 1.0; }
    PointT<double> ImagePivot() const { return m_multi ? m_multi->ImagePivot() : PointT<double>(0, 0); }
    QPoint CurrentMousePosition() const;
    const Assistant* GetAssistant() const { return m_assistant; }
    Assistant* GetAssistantRW() { return m_assistant; }
    Navigator* GetNavigator() const { return m_navigator; }
    void SetNavigator(Navigator* navigator);
    void SetProgressWidget(QWidget* widget, int delayMs);
    void SetIgnoreKeyEvents(bool on) { m_ignoreKeys = on; }
    void SetDisableLocalTool(bool on) { m_noLocalTool = on; }
    void EmitDefferedUpdate(bool slow);
    void EmitInternalAssistantChanged() { emit InternalAssistantChanged(); }
    int DeferredState() const { return m_deferredState; }
    bool DeferredTimerRunning() const { return m_deferredTimer != 0; }
    int PopupCount() const { return m_popupCount; }
    QScrollBar* HorizontalScrollBar() const;
    QScrollBar* VerticalScrollBar() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void Reset();
    void FitRect2Viewport(Nemro::IRect r, bool limit = true);
    void Fit2Viewport(bool limit = false);
    void FitWidth2Viewport(bool limit = false);
    void FitHeight2Viewport(bool limit = false);
    void FitFilled2Viewport(bool limit = false);
    void SetImagePivot(Nemro::DPoint pivot, bool limit = true);
    void SetImageZoom(double zoom, bool limit = true);
    void SetImagePivotZoom(Nemro::DPoint pivot, double zoom, bool limit = true);
    void SetImageScale(Nemro::DPoint scale, bool limit = true);
    void SetImagePivotScale(Nemro::DPoint pivot, Nemro::DPoint scale, bool limit = true);

signals:
    void DefferedUpdate();
    void InternalAssistantChanged();
    void SplitModeChanged(int);
    void SplitDirectionChanged(int);
    void SplitTabbedIndexChanged(int);

private slots:
    void Retranslate();
    void UpdateViewport();
    void UpdateScrolls();
    void BeginDragScrolls();
    void EndDragScrolls();
    void NavigatorDestoryed(QObject* object);
    void ShowProgressWidget();
    void onTabClicked(int index, bool notify);
    void onTabClicked(int index) { onTabClicked(index, true); }
    void ImageZoomed(double zoom);
    void ViewportMoved(Nemro::DPoint pivot);
    void ViewportSized(Nemro::ISize size);
    void NavigatorSized(Nemro::ISize size);
    void OnMenuSplitDivider(QAction* action);

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    friend class Navigator;
    bool accepts(const AbstractTool* t) const;
    bool acceptsFilter(const AbstractFilter* f) const;
    int viewportBit() const;
    AbstractTool* currentTool() const { return m_localActive ? m_localTool : m_tool; }
    Qt::MouseButtons adjButtons(Qt::MouseButtons b) const { return (b | m_releasedButtons) & ~m_pressedButtons; }
    Qt::KeyboardModifiers adjModifiers(Qt::KeyboardModifiers m) const
    {
        return (m | m_releasedModifiers) & ~m_pressedModifiers;
    }
    void connectNavigatorTo(bool filterFirst);
    void disconnectNavigatorFromAll();
    PointT<int> pointerIn(QWidget** where = nullptr) const;
    bool routeViewportEvent(GPU::FastViewport* vp, QEvent* event);
    // Hands a key to the tool, else to the filter; the presses given are remembered as held.
    bool deliverKey(bool press, int key, Qt::KeyboardModifiers mods, bool autoRepeat, unsigned long time);
    // Releases the held keys whose release went elsewhere: every held key when `all` is set (the
    // view lost the keyboard), else the modifier keys not in `real` (the state the system reports).
    void releaseLostKeys(Qt::KeyboardModifiers real, bool all);
    // The view lost the keyboard or can take no input: releases every held key, ends the space bar's hand.
    void endHeldInput();
    // Ends the space bar's hand when the keyboard says the space bar is up (its release went to
    // another window); true when it ended.
    bool endLostSpaceHand();
    // Records whether the display's keyboard reports a space or arrow press down as it comes.
    void noteDisplayKey(int key, bool press, bool autoRepeat);
    bool displaySawDown(int key) const;

    MultiViewport* m_multi = nullptr;
    ImageWindowLayout* m_layout = nullptr;
    AbstractTool* m_tool = nullptr;
    AbstractFilter* m_filter = nullptr;
    Navigator* m_navigator = nullptr;
    int m_popupCount = 0;
    QWidget* m_entered = nullptr;
    int m_cursorCounter = 1;
    int m_toolCursorCounter = 1;
    bool m_localActive = false;
    AbstractTool* m_localTool = nullptr;
    MoveTool m_moveTool;
    Assistant* m_assistant = nullptr;
    Qt::MouseButtons m_releasedButtons, m_pressedButtons, m_pressedInView;
    Qt::KeyboardModifiers m_releasedModifiers, m_pressedModifiers;
    PointT<int> m_savedPosition;
    int m_enterBalance = 0;
    Tablet2MouseCache* m_tablet = nullptr;
    int m_deferredTimer = 0;
    int m_deferredState = 0;
    bool m_scrollDrag = false;
    // Scroll bar units per view pixel on each axis: hundredths, or fewer where the image at
    // its zoom is too large for the bars' int range (UpdateScrolls).
    double m_scrollUnitX = 100.0, m_scrollUnitY = 100.0;
    GPU::FastViewport* m_settledViewport = nullptr;
    PointT<double> m_settledScale;
    RectT<double> m_settledRect;
    bool m_ignoreKeys = false;
    bool m_noLocalTool = false;
    std::vector<int> m_heldKeys;
    // The keys (space, arrows) whose press the display's keyboard also reported down when it came:
    // only for those does the display's word that the key is up mean its release was lost (a press
    // sent by a program, or a tap already let go when its press is read, leaves the display's state
    // no witness).
    std::vector<int> m_displaySawDown;
    QButtonGroup* m_tabGroup = nullptr;
};

class ScrollBarsJoint : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// Places scroll bars, corner square, split tabs, divider, rulers, viewports and the progress
// holder by hand; manages no layout items.
class ImageWindowLayout : public QLayout {
    Q_OBJECT

public:
    ImageWindowLayout(QWidget* window, MultiViewport* multi);
    ~ImageWindowLayout() override;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool isEmpty() const override { return false; }
    int count() const override { return 0; }
    void addItem(QLayoutItem*) override {}
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }
    int minimumHeightForWidth(int) const override { return -1; }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    void SetAssistant(Assistant* a) { m_assistant = a; }
    void RetranslateTabs();
    void SetProgressWidget(QWidget* widget);
    QWidget* ProgressWidget() const { return m_progress; }
    void ShowProgressWidget();
    bool RefreshProgressPosition();
    bool SplitterCanDrag() const;
    void SetSplitTabbedIndex(eSplitIndex index, bool);
    int CurrentTabIndex() const { return m_tabIndex; }
    void StartDragSplitter(const PointT<int>& p);
    void DragSplitter(const PointT<int>& p);
    void StopDragSplitter(const PointT<int>& p);
    bool IsDraggingSplitter() const { return m_dragging; }
    void SetDivideFactor(double f);
    void OnTabClicked(eSplitIndex index);
    void OnPaint(QPaintEvent* e);
    void SetArrangement(int a) { m_arrangement = a; }

    QPushButton* TabButton(int i) const { return m_tabs[i]; }
    QScrollBar* VScroll() const { return m_vscroll; }
    QScrollBar* HScroll() const { return m_hscroll; }
    ScrollBarsJoint* Joint() const { return m_joint; }
    QFrame* DividerLine() const { return m_divider; }
    GPU::FastViewport* PlacedViewport() const { return m_placed; }
    RectT<int> ViewportArea() const { return m_area; }

private:
    void setTabBold(int i, bool bold);
    QWidget* window() const { return parentWidget(); }

    MultiViewport* m_multi;
    QPushButton* m_tabs[2] = {nullptr, nullptr};
    QScrollBar* m_vscroll = nullptr;
    QScrollBar* m_hscroll = nullptr;
    QHBoxLayout* m_infoBar = nullptr;
    ScrollBarsJoint* m_joint = nullptr;
    Assistant* m_assistant = nullptr;
    int m_arrangement = 0;
    QPointer<QWidget> m_progress;
    NativeWindowWidget* m_holder = nullptr;
    QString m_tabTexts[2];
    int m_tabIndex = 0;
    bool m_dragging = false;
    PointT<int> m_dragStart, m_dragPos;
    GPU::FastViewport* m_placed = nullptr;
    RectT<int> m_area;
    QFrame* m_divider = nullptr;
};

}  // namespace Nemro::DataView
