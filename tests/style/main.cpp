/*
 * Starts one application on Qt's offscreen platform, runs the Google Test cases against it and
 * returns their result. Tests reach it through a global pointer that is set just for the run. Its
 * settings go to an INI file in a temporary folder.
 */
#include <gtest/gtest.h>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "StyleTestSupport.h"

namespace Nemro::StyleTest {

namespace {
TestApplication* g_app = nullptr;
}

TestApplication::TestApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("settings.ini")),
                                             QSettings::IniFormat);
    m_adaptor = std::make_unique<TSettings<QSettings>>(m_settings.get());
}

TestApplication::~TestApplication() = default;

void TestApplication::setStyleScale(double scale)
{
    // Setting the current scale again counts nothing, for example 1.0 on a fresh object.
    if (scale != m_scale) {
        m_scale = scale;
        ++scaleChangedCount;
    }
}

TestApplication* testApp()
{
    return g_app;
}

QImage canvas(int w, int h, QColor fill)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

}  // namespace Nemro::StyleTest

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<Nemro::StyleTest::TestApplication> app;
    {
#if defined(__SANITIZE_ADDRESS__)
        // The offscreen platform keeps its screen objects for the whole process.
        __lsan::ScopedDisabler qtOwnLeak;
#endif
        app = std::make_unique<Nemro::StyleTest::TestApplication>(argc, argv);
    }
    Nemro::StyleTest::g_app = app.get();
    const int result = RUN_ALL_TESTS();
    Nemro::StyleTest::g_app = nullptr;
    return result;
}
