// The editor's process entry: the system description line and the mouse-release grabber.

#include "app/EditorMain.h"
#include "app/MouseReleaseGrabber.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QWidget>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

TEST(EditorMain, SystemDescriptionNamesKernelMachineProcessorsAndMemory)
{
    const QString text = QString::fromStdString(Nemro::App::systemDescription());
    const QRegularExpression form("^Linux \\d+\\.\\d+\\.\\d+ \\(\\S+\\)  Processors:[1-9]\\d* RAM:[1-9]\\d*Mb$");
    EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
}

int g_calls = 0;
int g_lastData = 0;
void onRelease(void* data)
{
    ++g_calls;
    g_lastData = *static_cast<int*>(data);
}

class Receiver : public QWidget {
public:
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

void release(QWidget& w, Qt::MouseButton button)
{
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(1, 1), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

TEST(MouseReleaseGrabber, ArmedLeftReleaseFiresOnceAndIsSwallowed)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    {
#if defined(__SANITIZE_ADDRESS__)
        // Qt 5.15's offscreen platform plugin never frees the screen it creates with the
        // application (a bare QApplication shows the same leak), so LeakSanitizer ignores what
        // the constructor allocates.
        __lsan::ScopedDisabler qtOwnLeak;
#endif
        app = std::make_unique<QApplication>(argc, argv);
    }
    Receiver w;
    install_mouse_grabber();
    int first = 1, second = 2;
    g_calls = 0;

    catch_mouse_release(&onRelease, &first);
    catch_mouse_release(&onRelease, &second); // the second arming replaces the first
    release(w, Qt::RightButton);              // other buttons do not fire
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(w.releases, 1);
    release(w, Qt::LeftButton);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_lastData, 2);
    EXPECT_EQ(w.releases, 1); // swallowed
    release(w, Qt::LeftButton);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(w.releases, 2); // delivered normally again
}

} // namespace
