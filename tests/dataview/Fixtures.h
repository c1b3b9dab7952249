// Shared helpers of the image window tests: solid pyramids, a shown window with a viewport of a
// chosen size, and a tool that records every call it gets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"

namespace NemroTest {

using namespace Nemro;
using namespace Nemro::DataView;

// Fills an opaque 32-bit image with one colour, converts it to a pixel plane and assigns that
// plane to a new pyramid, which the caller owns. Both sizes must be positive, since QImage is null
// otherwise; WindowFixture checks this before calling.
inline std::unique_ptr<DataStorage::DataPyramid> solidPyramid(int w, int h, QRgb colour = qRgb(90, 120, 150))
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    DataStorage::PixelPlane plane;
    DataStorage::QImage2DataStorage<DataStorage::PixelPlane>(plane, img, false, false);
    auto p = std::make_unique<DataStorage::DataPyramid>();
    *p = plane;
    return p;
}

// A shown image window whose master viewport is exactly vw x vh pixels, showing a w x h image.
struct WindowFixture {
    // The viewport is handed a raw pointer to the image, so the pyramid must outlive that
    // connection; the destructor sees to the order.
    std::unique_ptr<ImageWindow> window;
    std::unique_ptr<DataStorage::DataPyramid> image;

    // Needs a running QApplication, as every widget does. A width or height of zero or less leaves
    // the image null and the viewport without one.
    WindowFixture(int vw, int vh, int w, int h)
    {
        window = std::make_unique<ImageWindow>();
        // The extra 40 pixels are only a first guess at what surrounds the viewport; the loop
        // below corrects it.
        window->resize(vw + 40, vh + 40);
        window->show();
        QTest::qWaitForWindowExposed(window.get());
        // Each round moves the window size by the viewport's error: with 800 wanted, a window 840
        // wide and a viewport 820 wide, the next width is 840 + 800 - 820 = 820. The limit of four
        // rounds keeps a window system that refuses the size from hanging the test.
        for (int i = 0; i < 4; ++i) {
            // A resize reaches the layout through events, so they must run before the viewport's
            // size is read.
            QApplication::processEvents();
            const QSize s = window->MasterViewport()->size();
            if (s == QSize(vw, vh)) break;
            window->resize(window->width() + vw - s.width(), window->height() + vh - s.height());
        }
        QApplication::processEvents();
        if (w > 0 && h > 0) {
            image = solidPyramid(w, h);
            window->MasterViewport()->Connect(image.get(), PointT<double>(0, 0), 0, 1.0f);
            QApplication::processEvents();
        }
    }
    ~WindowFixture()
    {
        // The viewport lets go of the image while both still exist; then the window goes, and the
        // pyramid is freed last as a member.
        if (image && window) window->MasterViewport()->Disconnect(image.get());
        window.reset();
    }
    GPU::FastViewport* vp() const { return window->MasterViewport(); }
    QPoint global(int x, int y) const { return vp()->mapToGlobal(QPoint(x, y)); }
};

// Sends a mouse event straight to a widget (QTest's moves go through the window system's
// cursor, which Xvfb does not always follow).
inline bool sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The event can live on the stack because sendEvent delivers it before returning, unlike
    // postEvent, which takes ownership.
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, mods);
    return QApplication::sendEvent(w, &e);
}

// One recorded call. Fields that the call doesn't supply keep their defaults, and the name stays
// first so that {"connect"} fills it alone.
struct Call {
    std::string what;
    PointT<int> pos;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    int button = 0;
    int delta = 0;
    unsigned key = 0;
    bool autoRepeat = false;
    bool hasPen = false;
    // A copy, so it stays readable after the event; meaningful only when hasPen is true.
    TabletInfo pen;
    int cursorMode = -1;
};

// Appends a Call for each recorded override in order of arrival and never clears the list itself.
// The public fields above the list set what the tool answers and can be changed between events.
class RecordingTool : public AbstractTool {
public:
    int mask = 1;
    bool allowLocal = false;
    // Written to the handled flag of every mouse, wheel and key event; set it to false to see how
    // the window treats events the tool declines.
    bool consume = true;
    std::vector<Call> calls;

    int GetViewportMask() const override { return mask; }
    bool AllowsLocalToolWhilePressed() const override { return allowLocal; }
    void UpdateCursor(eCursorUpdateMode m) override
    {
        Call c;
        c.what = "cursor";
        c.cursorMode = m;
        calls.push_back(c);
    }
    void OnConnectImageWindow(ImageWindow* w) override
    {
        // The base class runs first, so anything it records through an override comes before
        // "connect".
        AbstractTool::OnConnectImageWindow(w);
        calls.push_back({"connect"});
    }
    void OnDisconnectImageWindow() override
    {
        AbstractTool::OnDisconnectImageWindow();
        calls.push_back({"disconnect"});
    }
    void OnDeferredUpdate() override { calls.push_back({"deferred"}); }
    void OnImageZoom(double) override { calls.push_back({"zoom"}); }
    void OnEnterEvent(const PointT<int>& p) override
    {
        Call c;
        c.what = "enter";
        c.pos = p;
        calls.push_back(c);
    }
    void OnLeaveEvent(const PointT<int>& p) override
    {
        Call c;
        c.what = "leave";
        c.pos = p;
        calls.push_back(c);
    }
    // Shared by press, release, double click and move, so all four record the same fields and
    // answer the same way. The tablet pointer may be null.
    void mouse(const char* what, const PointT<int>& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, int button,
               bool& handled, const TabletInfo* t)
    {
        Call c;
        c.what = what;
        c.pos = p;
        c.buttons = b;
        c.modifiers = m;
        c.button = button;
        c.hasPen = t != nullptr;
        if (t) c.pen = *t;
        calls.push_back(c);
        handled = consume;
    }
    void OnMousePress(const PointT<int>& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, Qt::MouseButton button,
                      bool& h, unsigned long, const TabletInfo* t) override
    {
        mouse("press", p, b, m, button, h, t);
    }
    void OnMouseRelease(const PointT<int>& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, Qt::MouseButton button,
                        bool& h, unsigned long, const TabletInfo* t) override
    {
        mouse("release", p, b, m, button, h, t);
    }
    void OnMouseDblClick(const PointT<int>& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, Qt::MouseButton button,
                         bool& h, unsigned long, const TabletInfo* t) override
    {
        mouse("dblclick", p, b, m, button, h, t);
    }
    void OnMouseMove(const PointT<int>& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, bool& h, unsigned long,
                     const TabletInfo* t) override
    {
        // A move has no button that caused it, so it records 0, the value of Qt::NoButton.
        mouse("move", p, b, m, 0, h, t);
    }
    void OnMouseWheel(const PointT<int>& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, int delta, Qt::Orientation,
                      bool& h, unsigned long) override
    {
        Call c;
        c.what = "wheel";
        c.pos = p;
        c.buttons = b;
        c.modifiers = m;
        c.delta = delta;
        calls.push_back(c);
        h = consume;
    }
    void OnKeyPress(unsigned key, Qt::KeyboardModifiers m, bool ar, bool& h, unsigned long) override
    {
        Call c;
        c.what = "keypress";
        c.key = key;
        c.modifiers = m;
        c.autoRepeat = ar;
        calls.push_back(c);
        h = consume;
    }
    void OnKeyRelease(unsigned key, Qt::KeyboardModifiers m, bool ar, bool& h, unsigned long) override
    {
        Call c;
        c.what = "keyrelease";
        c.key = key;
        c.modifiers = m;
        c.autoRepeat = ar;
        calls.push_back(c);
        h = consume;
    }

    // Copies the calls with exactly this name, in order: after press, move, move, release, asking
    // for "move" gives two. An unmatched name gives an empty list, and later events don't change a
    // returned one.
    std::vector<Call> of(const std::string& what) const
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c);
        return out;
    }
};

}  // namespace NemroTest
