/*
 * Connects the interactive tools and on-canvas editors of a workspace to the image window through
 * adapter objects, and gives both bases their shared lookups. An event from the window reaches an
 * adapter, which passes it on to the tool or editor as long as its back pointer is set. In the
 * other direction, the bases ask their adapter for the window, the viewports, snapping and the
 * bound workspace, so that state lives in the adapter alone. Display names, descriptions and icons
 * come from Qt class info attached to the concrete class. Destruction has a fixed order: cut the
 * back pointer, leave the window, then drop the workspace.
 */
#include "document/workspace/WorkSpaceTool.h"

#include <QCoreApplication>
#include <QMetaClassInfo>
#include <QVariant>

#include "dataview/ImageWindow.h"
#include "document/workspace/UndoRedoTree.h"
#include "document/workspace/WorkSpace.h"

namespace Nemro::Document {

namespace {

// Looks the key up through the virtual metaObject(), so the entry of the concrete class is found
// even when called from a base method. Qt also searches the base classes, so a subclass without
// its own entry inherits the one above it. A missing key gives a null string, which callers can't
// tell from an empty value with isEmpty().
QString classInfo(const QObject* object, const char* key)
{
    const QMetaObject* meta = object->metaObject();
    int index = meta->indexOfClassInfo(key);
    return index < 0 ? QString() : QString::fromUtf8(meta->classInfo(index).value());
}

// A display name with translation mark-up, translated in the context it names.
QString translatedName(const QString& text)
{
    // ParseTranslate fills context and source. When it returns false the result is a null string,
    // not the raw text, so a class info entry that it rejects shows up as a missing name.
    QString context, source;
    if (!UndoRedo::ParseTranslate(text, context, source, 0)) return QString();
    // translate() takes plain char pointers, so the UTF-8 bytes are kept in named arrays that
    // outlive the call.
    QByteArray c = context.toUtf8(), s = source.toUtf8();
    return QCoreApplication::translate(c.constData(), s.constData());
}

// Cuts the namespaces off a class name. For "A::Tool" the last colon is at index 2, so mid(3)
// gives "Tool"; a name without a colon comes back whole.
QString lastComponent(const char* className)
{
    QString name = QString::fromLatin1(className);
    int colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

}  // namespace

namespace Detail {

// ---------------------------------------------------------------------------------------------
// Tool adapter

ProxyWorkSpaceTool::~ProxyWorkSpaceTool() = default;

// The base gets the window before the tool's hook runs. The hook has no window parameter, so a
// tool that needs the window asks ImageWindow(), which reads it from this adapter.
void ProxyWorkSpaceTool::OnConnectImageWindow(DataView::ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    if (tool) tool->OnConnectImageWindow();
}

// Mirrors the connect order: the tool cleans up first, while the base has not yet processed the
// disconnect. Swapping the two lines would run the hook after the base has let go.
void ProxyWorkSpaceTool::OnDisconnectImageWindow()
{
    if (tool) tool->OnDisconnectImageWindow();
    AbstractTool::OnDisconnectImageWindow();
}

void ProxyWorkSpaceTool::OnConnectNavigator(DataView::Navigator* navigator)
{
    AbstractTool::OnConnectNavigator(navigator);
}

// The tool's hook again comes before the base call, as when the image window is disconnected.
void ProxyWorkSpaceTool::OnDisconnectNavigator()
{
    if (tool) tool->OnDisconnectNavigator();
    AbstractTool::OnDisconnectNavigator();
}

// The fallback of 1 equals the default of WorkSpaceTool::GetViewportMask(), so an adapter whose
// tool is gone answers like a tool that doesn't override it.
int ProxyWorkSpaceTool::GetViewportMask() const { return tool ? tool->GetViewportMask() : 1; }

// The window's question is answered by the tool's CanPanDuringDrag(); the two names differ, so a
// search for one won't find the other. Without a tool the answer is no.
bool ProxyWorkSpaceTool::AllowsLocalToolWhilePressed() const { return tool ? tool->CanPanDuringDrag() : false; }

void ProxyWorkSpaceTool::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (tool) tool->UpdateCursor(mode);
}

void ProxyWorkSpaceTool::ReservedHook()
{
    if (tool) tool->ReservedViewHook();
}

void ProxyWorkSpaceTool::OnSplitTabChanged(int tab)
{
    if (tool) tool->OnSplitTabChanged(tab);
}

// Arrives at the tool under another name, OnViewSettled().
void ProxyWorkSpaceTool::OnDeferredUpdate()
{
    if (tool) tool->OnViewSettled();
}

void ProxyWorkSpaceTool::OnImageZoom(double zoom)
{
    if (tool) tool->OnImageZoom(zoom);
}

void ProxyWorkSpaceTool::OnViewportMove(const DataView::PointT<double>& pivot)
{
    if (tool) tool->OnViewportMove(pivot);
}

void ProxyWorkSpaceTool::OnViewportSize(const DataView::SizeT<int>& size)
{
    if (tool) tool->OnViewportSize(size);
}

void ProxyWorkSpaceTool::OnNavigatorSize(const DataView::SizeT<int>& size)
{
    if (tool) tool->OnNavigatorSize(size);
}

void ProxyWorkSpaceTool::OnEnterEvent(const DataView::PointT<int>& pos)
{
    if (tool) tool->OnEnterEvent(pos);
}

void ProxyWorkSpaceTool::OnLeaveEvent(const DataView::PointT<int>& pos)
{
    if (tool) tool->OnLeaveEvent(pos);
}

// handled is passed on by reference, so what the tool writes there goes straight back to the
// caller. With no tool it keeps the value the caller gave it. The other mouse and key events work
// the same way.
void ProxyWorkSpaceTool::OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                      unsigned long time, const TabletInfo* tablet)
{
    if (tool) tool->OnMousePress(pos, buttons, modifiers, button, handled, time, tablet);
}

void ProxyWorkSpaceTool::OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                        Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                        unsigned long time, const TabletInfo* tablet)
{
    if (tool) tool->OnMouseRelease(pos, buttons, modifiers, button, handled, time, tablet);
}

void ProxyWorkSpaceTool::OnMouseDblClick(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                         Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                         unsigned long time, const TabletInfo* tablet)
{
    if (tool) tool->OnMouseDblClick(pos, buttons, modifiers, button, handled, time, tablet);
}

void ProxyWorkSpaceTool::OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                     Qt::KeyboardModifiers modifiers, bool& handled, unsigned long time,
                                     const TabletInfo* tablet)
{
    if (tool) tool->OnMouseMove(pos, buttons, modifiers, handled, time, tablet);
}

void ProxyWorkSpaceTool::OnMouseWheel(const DataView::PointT<int>& pos, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers modifiers, int delta, Qt::Orientation orientation,
                                      bool& handled, unsigned long time)
{
    if (tool) tool->OnMouseWheel(pos, buttons, modifiers, delta, orientation, handled, time);
}

void ProxyWorkSpaceTool::OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                                    unsigned long time)
{
    if (tool) tool->OnKeyPress(key, modifiers, autoRepeat, handled, time);
}

void ProxyWorkSpaceTool::OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                                      unsigned long time)
{
    if (tool) tool->OnKeyRelease(key, modifiers, autoRepeat, handled, time);
}

// Without a tool this returns the same mode value as the default WorkSpaceTool::GetSnapMode(). The
// two constants are written separately, so a change to one has to be made in the other as well.
DataView::SnapModes ProxyWorkSpaceTool::GetSnapMode() const
{
    return tool ? tool->GetSnapMode() : DataView::SnapModes(47);
}

// ---------------------------------------------------------------------------------------------
// Filter adapter

ProxyWorkSpaceFilter::~ProxyWorkSpaceFilter() = default;

// Same order as in the tool adapter: the base learns of the window first, then the editor's hook
// runs and can query it.
void ProxyWorkSpaceFilter::OnConnectImageWindow(DataView::ImageWindow* window)
{
    AbstractFilter::OnConnectImageWindow(window);
    if (filter) filter->OnConnectImageWindow();
}

// The editor's hook runs before the base disconnects, so it can still release what it set up for
// this window.
void ProxyWorkSpaceFilter::OnDisconnectImageWindow()
{
    if (filter) filter->OnDisconnectImageWindow();
    AbstractFilter::OnDisconnectImageWindow();
}

// The navigator is handed to the base only; the editor's hook is told that one was connected,
// without receiving the pointer.
void ProxyWorkSpaceFilter::OnConnectNavigator(DataView::Navigator* navigator)
{
    AbstractFilter::OnConnectNavigator(navigator);
    if (filter) filter->OnConnectNavigator();
}

void ProxyWorkSpaceFilter::OnDisconnectNavigator()
{
    if (filter) filter->OnDisconnectNavigator();
    AbstractFilter::OnDisconnectNavigator();
}

// Falls back to 1, the default of WorkSpaceFilter::GetViewportMask(), once the editor has been
// detached.
int ProxyWorkSpaceFilter::GetViewportMask() const { return filter ? filter->GetViewportMask() : 1; }

void ProxyWorkSpaceFilter::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (filter) filter->UpdateCursor(mode);
}

void ProxyWorkSpaceFilter::ReservedHook()
{
    if (filter) filter->ReservedViewHook();
}

void ProxyWorkSpaceFilter::OnSplitTabChanged(int tab)
{
    if (filter) filter->OnSplitTabChanged(tab);
}

void ProxyWorkSpaceFilter::OnDeferredUpdate()
{
    if (filter) filter->OnViewSettled();
}

void ProxyWorkSpaceFilter::OnImageZoom(double zoom)
{
    if (filter) filter->OnImageZoom(zoom);
}

void ProxyWorkSpaceFilter::OnViewportMove(const DataView::PointT<double>& pivot)
{
    if (filter) filter->OnViewportMove(pivot);
}

void ProxyWorkSpaceFilter::OnViewportSize(const DataView::SizeT<int>& size)
{
    if (filter) filter->OnViewportSize(size);
}

void ProxyWorkSpaceFilter::OnNavigatorSize(const DataView::SizeT<int>& size)
{
    if (filter) filter->OnNavigatorSize(size);
}

// As with the tool's events, the editor reports through the handled reference, which stays
// untouched when there is no editor.
void ProxyWorkSpaceFilter::OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                                      unsigned long time)
{
    if (filter) filter->OnKeyPress(key, modifiers, autoRepeat, handled, time);
}

void ProxyWorkSpaceFilter::OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                        bool& handled, unsigned long time)
{
    if (filter) filter->OnKeyRelease(key, modifiers, autoRepeat, handled, time);
}

}  // namespace Detail

// ---------------------------------------------------------------------------------------------
// Tool base

WorkSpaceTool::WorkSpaceTool() : m_proxy(std::make_unique<Detail::ProxyWorkSpaceTool>(this)) {}

WorkSpaceTool::~WorkSpaceTool()
{
    // The derived parts are gone: the adapter must not reach them any more. A tool still shown
    // in an image window leaves it, so that the window keeps no pointer to the freed adapter.
    m_proxy->tool = nullptr;
    // Window() may be null when the tool isn't shown. The comparison matters when the window has
    // since been given another tool: that one must stay in place, so only this adapter is removed.
    if (DataView::ImageWindow* window = m_proxy->Window())
        if (window->Tool() == m_proxy.get()) window->SetTool(nullptr);
    // Cleared only after the window has been left, so the adapter still has its workspace while
    // SetTool() runs.
    m_proxy->workspace = nullptr;
}

// The qualified name calls the AbstractTool version directly, without virtual dispatch. With no
// window, snapping is off.
bool WorkSpaceTool::CanSnap() const { return m_proxy->Window() ? m_proxy->AbstractTool::CanSnap() : false; }

// Uses the class name of the concrete type without its namespaces, so renaming a tool class
// changes its group name too.
QString WorkSpaceTool::GroupName() const { return lastComponent(metaObject()->className()); }

QString WorkSpaceTool::Name() const { return translatedName(classInfo(this, "ToolName")); }

// Unlike Name(), the class info holds plain source text here, and the translation context is
// fixed. A missing or empty description returns early and is never looked up.
QString WorkSpaceTool::Description() const
{
    QByteArray text = classInfo(this, "ToolDescription").toUtf8();
    if (text.isEmpty()) return QString();
    return QCoreApplication::translate("DocumentTools", text.constData());
}

QString WorkSpaceTool::IconName() const { return classInfo(this, "ToolIcon"); }

const Document::WorkSpace* WorkSpaceTool::WorkSpace() const { return m_proxy->workspace; }

// Gives the same pointer as WorkSpace(), but needs a non-const tool. Both return null while no
// workspace is bound.
Document::WorkSpace* WorkSpaceTool::rwWorkSpace() { return m_proxy->workspace; }

DataView::ImageWindow* WorkSpaceTool::ImageWindow() const { return m_proxy->Window(); }

GPU::FastViewport* WorkSpaceTool::ImageWindowMasterViewport() const { return m_proxy->ImageWindowMasterViewport(); }

GPU::FastViewport* WorkSpaceTool::ImageWindowActiveViewport() const { return m_proxy->ImageWindowActiveViewport(); }

bool WorkSpaceTool::IsToolCursorVisible() const { return m_proxy->IsToolCursorVisible(); }

void WorkSpaceTool::SetSnapPoints(const std::vector<DataView::PointT<double>>& points) const
{
    m_proxy->SetSnapPoints(points);
}

// Without a window the result is a default-constructed point, not the point passed in, so a caller
// must not take it as an unchanged position. The other two overloads follow the same rule.
DataView::PointT<double> WorkSpaceTool::SnapToGuides(const DataView::PointT<double>& p) const
{
    return m_proxy->Window() ? m_proxy->SnapToGuides(p) : DataView::PointT<double>();
}

DataView::PointT<double> WorkSpaceTool::SnapToGuides(const DataView::RectT<double>& r) const
{
    return m_proxy->Window() ? m_proxy->SnapToGuides(r) : DataView::PointT<double>();
}

DataView::PointT<double> WorkSpaceTool::SnapToGuides(const std::vector<DataView::PointT<double>>& points) const
{
    return m_proxy->Window() ? m_proxy->SnapToGuides(points) : DataView::PointT<double>();
}

// Snapping calls do nothing without a window. They can be const because they change the adapter
// behind the pointer, not the tool itself.
void WorkSpaceTool::BeginSnapping() const
{
    if (m_proxy->Window()) m_proxy->BeginSnapping();
}

void WorkSpaceTool::EndSnapping() const
{
    if (m_proxy->Window()) m_proxy->EndSnapping();
}

void WorkSpaceTool::ResetSnapShift() const
{
    if (m_proxy->Window()) m_proxy->ResetSnapShift();
}

void WorkSpaceTool::CreateSnapShift(int delta, bool preferX) const
{
    if (m_proxy->Window()) m_proxy->CreateSnapShift(delta, preferX);
}

// ---------------------------------------------------------------------------------------------
// Filter base

WorkSpaceFilter::WorkSpaceFilter() : m_proxy(std::make_unique<Detail::ProxyWorkSpaceFilter>(this)) {}

WorkSpaceFilter::~WorkSpaceFilter()
{
    // Cut first, because the derived editor is already destroyed here: any event that SetFilter()
    // below sends to the adapter then stops at its null check.
    m_proxy->filter = nullptr;
    // An editor is taken out of the window only if its adapter is the one installed; a different
    // filter set in the meantime is left alone.
    if (DataView::ImageWindow* window = m_proxy->Window())
        if (window->Filter() == m_proxy.get()) window->SetFilter(nullptr);
    m_proxy->workspace = nullptr;
}

QString WorkSpaceFilter::ClassName() const { return QString::fromLatin1(metaObject()->className()); }

// Goes through the virtual ClassName(), so a subclass that overrides ClassName() changes this
// result too. The namespace part is cut off as for tools.
QString WorkSpaceFilter::FilterName() const
{
    QString name = ClassName();
    int colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

// Returns the reason the editor can't start, or a null string when this base has no objection. The
// null test has to come first, since the transaction test dereferences the workspace.
QString WorkSpaceFilter::IncompatibilityText(const Document::WorkSpace* workspace) const
{
    if (!workspace) return QCoreApplication::translate("DocumentFilters", "Work Space not defined");
    if (workspace->InTransaction()) return QCoreApplication::translate("DocumentFilters", "Work Space in transaction");
    return QString();
}

QString WorkSpaceFilter::Name() const
{
    // One marker value means that the name belongs to the object, not the class: it is read from a
    // property, and is empty if that property was never set. Otherwise the class info is
    // translated as for tools.
    QString info = classInfo(this, "FilterName");
    if (info == QLatin1String("PhotoshopFilter")) return property("PhotoshopFilterName").toString();
    return translatedName(info);
}

const Document::WorkSpace* WorkSpaceFilter::WorkSpace() const { return m_proxy->workspace; }

Document::WorkSpace* WorkSpaceFilter::rwWorkSpace() { return m_proxy->workspace; }

DataView::ImageWindow* WorkSpaceFilter::ImageWindow() const { return m_proxy->Window(); }

GPU::FastViewport* WorkSpaceFilter::ImageWindowViewport() const { return m_proxy->ImageWindowViewport(); }

}  // namespace Nemro::Document
