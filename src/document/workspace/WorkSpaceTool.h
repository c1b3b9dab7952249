// The bases of the interactive tools and of the modal on-canvas editors of a workspace, and the
// adapters through which the image window reaches them. A tool or editor is bound to at most one
// workspace; the image window only knows the adapter it owns.
#pragma once

#include <QFlags>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "datastorage/foundation/RefCounted.h"
#include "datastorage/foundation/Region.h"
#include "dataview/ViewTool.h"

// Widgets appear here only as returned pointers, so a declaration is enough and the header doesn't
// pull in the widget headers.
class QWidget;

namespace Nemro {
class ISettings;
}

namespace Nemro::Document {

// Declared ahead because the adapters below hold pointers to these classes before they are
// defined.
class WorkSpace;
class WorkSpaceTool;
class WorkSpaceFilter;

namespace Detail {

// Document code spells the geometry types Detail::PointT and so on; they stay reachable from
// inside this namespace.
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;

// Stands between the window and a WorkSpaceTool. Its overrides test the back pointer before
// forwarding, so the adapter may still be called after the tool has detached itself.
class ProxyWorkSpaceTool : public DataView::AbstractTool {
public:
    // Only stores the pointer. The tool calls this from its own constructor, when the derived part
    // doesn't exist yet, so no virtual method of the owner may be called here.
    explicit ProxyWorkSpaceTool(WorkSpaceTool* owner) : tool(owner) {}
    ~ProxyWorkSpaceTool() override;

    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator(DataView::Navigator* navigator) override;
    void OnDisconnectNavigator() override;
    int GetViewportMask() const override;
    bool AllowsLocalToolWhilePressed() const override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void ReservedHook() override;
    void OnSplitTabChanged(int tab) override;
    void OnDeferredUpdate() override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const DataView::PointT<double>& pivot) override;
    void OnViewportSize(const DataView::SizeT<int>& size) override;
    void OnNavigatorSize(const DataView::SizeT<int>& size) override;
    void OnEnterEvent(const DataView::PointT<int>& pos) override;
    void OnLeaveEvent(const DataView::PointT<int>& pos) override;
    void OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseDblClick(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseWheel(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      int delta, Qt::Orientation orientation, bool& handled, unsigned long time) override;
    void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;
    DataView::SnapModes GetSnapMode() const override;

    // The bound workspace, not owned, and null until one is assigned. WorkSpace() and
    // rwWorkSpace() of the tool read this field directly.
    WorkSpace* workspace = nullptr;
    // The owning tool; cleared while the tool is destroyed, so that nothing reaches a half
    // destroyed object.
    WorkSpaceTool* tool;
};

// The counterpart for editors. It overrides view, navigator and key events but no mouse, enter,
// leave or snap methods, so a WorkSpaceFilter doesn't get those through its adapter.
class ProxyWorkSpaceFilter : public DataView::AbstractFilter {
public:
    explicit ProxyWorkSpaceFilter(WorkSpaceFilter* owner) : filter(owner) {}
    ~ProxyWorkSpaceFilter() override;

    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator(DataView::Navigator* navigator) override;
    void OnDisconnectNavigator() override;
    int GetViewportMask() const override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void ReservedHook() override;
    void OnSplitTabChanged(int tab) override;
    void OnDeferredUpdate() override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const DataView::PointT<double>& pivot) override;
    void OnViewportSize(const DataView::SizeT<int>& size) override;
    void OnNavigatorSize(const DataView::SizeT<int>& size) override;
    void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;

    // Not owned; the editor's workspace accessors return it as it stands, null included.
    WorkSpace* workspace = nullptr;
    // Back pointer to the owning editor, set to null first thing in the editor's destructor. New
    // overrides that use it need the same null check.
    WorkSpaceFilter* filter;
};

}  // namespace Detail

// Base of the interactive tools, with its lifetime kept by a thread-safe reference count. QObject
// has to stay the first base, as Qt's meta-object compiler requires. A concrete tool needs its own
// Q_OBJECT, or its class name and class info are taken from the nearest base that has one. Only
// Clone() and UpdateCursor() must be implemented; the other hooks have defaults.
class WorkSpaceTool : public QObject, public RefCounted<MultiThreadedLocks> {
    Q_OBJECT
public:
    // Host-menu actions offered to the current tool or editor.
    enum eActionType : int {
        // WorkSpaceFilter uses this same enum through an alias, so a new value is offered to tools
        // and editors alike.
        ActionTransform = 0,
        ActionUndo = 1,
        ActionRedo = 2,
        ActionSelectAll = 3,
        ActionCut = 4,
        ActionCopy = 5,
        ActionPaste = 6,
        ActionErase = 7,
        ActionCommand = 8,
        ActionApply = 9,
    };

    WorkSpaceTool();
    ~WorkSpaceTool() override;

    // A QObject can't be copied, so an implementation has to create a new tool and carry its
    // settings over. The new tool gets its own adapter, which starts without a workspace.
    virtual SmartPtr<WorkSpaceTool> Clone() const = 0;
    // Both do nothing by default, so a tool that has no settings to keep need not override them.
    virtual void SaveParameters(ISettings&) const {}
    virtual void RestoreParameters(ISettings&) {}
    // Called by the adapter after its base has been given the window, so the tool reads it from
    // ImageWindow() and not from a parameter.
    virtual void OnConnectImageWindow() {}
    virtual void OnDisconnectImageWindow() {}
    virtual void OnConnectNavigator() {}
    virtual void OnDisconnectNavigator() {}
    virtual int GetViewportMask() const { return 1; }
    // Reaches the window as the adapter's AllowsLocalToolWhilePressed(); return true to permit it.
    virtual bool CanPanDuringDrag() const { return false; }
    virtual bool NarrowChangeMask() const { return true; }
    virtual void OnWorkSpaceChanges(int) {}
    // Null means that the tool offers no such widget, so callers have to check the result.
    virtual QWidget* MakePropertyUI() const { return nullptr; }
    virtual QWidget* MakeShortPropertyUI() const { return nullptr; }
    // The defaults refuse each action. A tool that supports one should override both methods, so
    // that the answer here and the action itself agree.
    virtual bool CanDoHostMenuAction(eActionType, const void*) const { return false; }
    virtual bool DoHostMenuAction(eActionType, void*) { return false; }
    virtual bool IsSelectionTool() const { return false; }
    virtual void UpdateCursor(DataView::eCursorUpdateMode mode) = 0;
    virtual void ReservedViewHook() {}
    virtual void OnSplitTabChanged(int) {}
    virtual void OnViewSettled() {}
    virtual void OnImageZoom(double) {}
    virtual void OnViewportMove(const DataView::PointT<double>&) {}
    virtual void OnViewportSize(const DataView::SizeT<int>&) {}
    virtual void OnNavigatorSize(const DataView::SizeT<int>&) {}
    // Entering and leaving the view refresh and hide the cursor by way of UpdateCursor(). An
    // override that doesn't call this base version has to look after the cursor itself.
    virtual void OnEnterEvent(const DataView::PointT<int>&) { UpdateCursor(DataView::CursorRefresh); }
    virtual void OnLeaveEvent(const DataView::PointT<int>&) { UpdateCursor(DataView::CursorHide); }
    // The default leaves the bool untouched, so an event the tool ignores is not marked as
    // handled. The same holds for the other mouse and key defaults below.
    virtual void OnMousePress(const DataView::PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton,
                              bool&, unsigned long, const TabletInfo*) {}
    virtual void OnMouseRelease(const DataView::PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers,
                                Qt::MouseButton, bool&, unsigned long, const TabletInfo*) {}
    virtual void OnMouseDblClick(const DataView::PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers,
                                 Qt::MouseButton, bool&, unsigned long, const TabletInfo*) {}
    virtual void OnMouseMove(const DataView::PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, bool&,
                             unsigned long, const TabletInfo*) {}
    virtual void OnMouseWheel(const DataView::PointT<int>&, Qt::MouseButtons, Qt::KeyboardModifiers, int,
                              Qt::Orientation, bool&, unsigned long) {}
    virtual void OnKeyPress(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}
    virtual void OnKeyRelease(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}
    virtual bool CanSnap() const;
    // Repeated as the adapter's answer when it has no tool; keep the two values equal.
    virtual DataView::SnapModes GetSnapMode() const { return DataView::SnapModes(47); }

    // These texts are not virtual. Except for the group name, which is the class name, a tool sets
    // them with Q_CLASSINFO entries: ToolName, ToolDescription and ToolIcon.
    QString GroupName() const;
    QString Name() const;
    QString Description() const;
    QString IconName() const;
    // Inside this class the plain name WorkSpace means this method, which is why the type is
    // written with its namespace.
    const Document::WorkSpace* WorkSpace() const;
    Document::WorkSpace* rwWorkSpace();
    DataView::ImageWindow* ImageWindow() const;

    GPU::FastViewport* ImageWindowMasterViewport() const;
    GPU::FastViewport* ImageWindowActiveViewport() const;
    bool IsToolCursorVisible() const;
    void SetSnapPoints(const std::vector<DataView::PointT<double>>& points) const;
    // The three overloads need a connected window; without one they return a default-constructed
    // point.
    DataView::PointT<double> SnapToGuides(const DataView::PointT<double>& p) const;
    DataView::PointT<double> SnapToGuides(const DataView::RectT<double>& r) const;
    DataView::PointT<double> SnapToGuides(const std::vector<DataView::PointT<double>>& points) const;
    void BeginSnapping() const;
    void EndSnapping() const;
    void ResetSnapShift() const;
    void CreateSnapShift(int delta, bool preferX) const;

    // The tool keeps ownership, so the pointer is valid only as long as the tool lives and must
    // not be deleted. The adapter's workspace field is public and can be set through it.
    Detail::ProxyWorkSpaceTool* Proxy() const { return m_proxy.get(); }

Q_SIGNALS:
    void MenuActionStateChanged(int);

private:
    // Members are destroyed after the destructor body, so the adapter is still alive while the
    // destructor takes it out of the window.
    std::unique_ptr<Detail::ProxyWorkSpaceTool> m_proxy;
};

// Base of the modal on-canvas editors, built like WorkSpaceTool with its own adapter and reference
// count. It declares no pure virtual methods and no Clone().
class WorkSpaceFilter : public QObject, public RefCounted<MultiThreadedLocks> {
    Q_OBJECT
public:
    using eActionType = WorkSpaceTool::eActionType;

    WorkSpaceFilter();
    ~WorkSpaceFilter() override;

    virtual QString ClassName() const;
    virtual QString FilterName() const;
    // An empty result means no obstacle. An override should ask this version first, or it loses
    // the checks for a missing workspace and an open transaction.
    virtual QString IncompatibilityText(const Document::WorkSpace* workspace) const;
    virtual void SaveParameters(ISettings&, bool) const {}
    virtual void RestoreParameters(ISettings&, bool) {}
    // Assigning the adapter's workspace field is a plain store and doesn't run these hooks;
    // whoever binds the editor has to call them.
    virtual void OnConnectWorkSpace() {}
    virtual void OnDisconnectWorkSpace() {}
    virtual void OnConnectImageWindow() {}
    virtual void OnDisconnectImageWindow() {}
    virtual void OnConnectNavigator() {}
    virtual void OnDisconnectNavigator() {}
    virtual int GetViewportMask() const { return 1; }
    // Empty here, whereas a tool is forced to implement it.
    virtual void UpdateCursor(DataView::eCursorUpdateMode) {}
    virtual bool ReservedQuery() const { return false; }
    virtual void ReservedViewHook() {}
    virtual void OnSplitTabChanged(int) {}
    virtual void OnViewSettled() {}
    virtual void OnWorkSpaceChanges(int) {}
    virtual QWidget* MakePropertyUI() const { return nullptr; }
    virtual QWidget* MakeShortPropertyUI() const { return nullptr; }
    virtual QWidget* MakeToolPalette() const { return nullptr; }
    virtual QWidget* MakeExtraUI() const { return nullptr; }
    virtual bool CanDoHostMenuAction(eActionType, const void*) const { return false; }
    // The data pointer is const here but not in WorkSpaceTool, so an override copied from a tool
    // has a different signature and would not replace this method.
    virtual bool DoHostMenuAction(eActionType, const void*) { return false; }
    virtual void OnImageZoom(double) {}
    virtual void OnViewportMove(const DataView::PointT<double>&) {}
    virtual void OnViewportSize(const DataView::SizeT<int>&) {}
    virtual void OnNavigatorSize(const DataView::SizeT<int>&) {}
    virtual void OnKeyPress(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}
    virtual void OnKeyRelease(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) {}

    // Not virtual: a subclass sets its name through the FilterName class info, or through a
    // property when the class info holds the marker value.
    QString Name() const;
    const Document::WorkSpace* WorkSpace() const;
    Document::WorkSpace* rwWorkSpace();
    DataView::ImageWindow* ImageWindow() const;
    GPU::FastViewport* ImageWindowViewport() const;
    // Only records the flag. Nothing in this class acts on it, so the code that wants to respect
    // it has to ask Silence().
    void SetSilence(bool silence) { m_silence = silence; }
    bool Silence() const { return m_silence; }

    Detail::ProxyWorkSpaceFilter* Proxy() const { return m_proxy.get(); }

Q_SIGNALS:
    void MenuActionStateChanged(int);

private:
    // Created in the constructor and never replaced, so the methods use it without a null check.
    std::unique_ptr<Detail::ProxyWorkSpaceFilter> m_proxy;
    bool m_silence = false;
};

}  // namespace Nemro::Document
