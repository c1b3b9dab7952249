#include <QApplication>

#include <gtest/gtest.h>

#include "style/StyleApplication.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// fontconfig's pattern caches (widgets that measure text load them) live for the whole process;
// LeakSanitizer ignores exactly that library's allocations.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

namespace {

// The application object as the editor has one: it keeps the interface scale and announces its
// changes (styleScaleChanged), which the engines' handles follow.
class XFormTestApplication : public QApplication, public Nemro::Style::IStyleApplication {
    Q_OBJECT
public:
    XFormTestApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    Nemro::ISettings* styleSettings() override { return nullptr; }
    double styleScale() const override { return m_scale; }
    void setStyleScale(double scale) override
    {
        if (scale == m_scale) return;
        m_scale = scale;
        emit styleScaleChanged(scale);
    }
    void emitStyleChanged() override {}

Q_SIGNALS:
    void styleScaleChanged(double scale);

private:
    double m_scale = 1.0;
};

}  // namespace

int main(int argc, char** argv)
{
    // Also when ctest lists the tests, which it does without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    {
#if defined(__SANITIZE_ADDRESS__)
        // The platform plug-in keeps what it sets up with the application (its screens) for the
        // whole process.
        __lsan::ScopedDisabler toolkitOwn;
#endif
        // The application stays until the process ends, with the platform objects it made.
        new XFormTestApplication(argc, argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "main.moc"
