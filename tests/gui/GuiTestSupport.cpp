/*
 * Creates the one QApplication that the tests share and sends hand-made mouse events straight to a
 * widget.
 */
#include "GuiTestSupport.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace GuiTest {

QApplication* app() {
    static QApplication* instance = [] {
        // The platform has to be chosen before QApplication is built; a value already set in the
        // environment wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps referring to argc and argv, so they must live as long as it does.
        static int argc = 1;
        static char name[] = "test_gui";
        static char* argv[] = {name, nullptr};
#if defined(__SANITIZE_ADDRESS__)
        // The offscreen platform and fontconfig keep what they load for the whole process.
        __lsan::ScopedDisabler toolkitOwn;
#endif
        auto* application = new QApplication(argc, argv);
        // Loads the fonts now, inside the scope where leak tracking is off.
        QFontDatabase().families();
        QFontMetrics(QApplication::font()).height();
        return application;
    }();
    return instance;
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(w, &e);
}

}  // namespace GuiTest
