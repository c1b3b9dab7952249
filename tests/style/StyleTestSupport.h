// The application object of the style tests and small helpers shared by them.
#pragma once

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include "datastorage/Settings.h"
#include "style/StyleApplication.h"

namespace Nemro::StyleTest {

// A QApplication that offers the style family its settings store and signals, with a
// settings file in a temporary folder.
class TestApplication : public QApplication, public Nemro::Style::IStyleApplication {
public:
    TestApplication(int& argc, char** argv);
    ~TestApplication() override;

    ISettings* styleSettings() override { return m_adaptor.get(); }
    double styleScale() const override { return m_scale; }
    void setStyleScale(double scale) override;
    void emitStyleChanged() override { ++styleChangedCount; }

    QSettings& settings() { return *m_settings; }

    int styleChangedCount = 0;
    int scaleChangedCount = 0;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<ISettings> m_adaptor;
    double m_scale = 1.0;
};

TestApplication* testApp();

// A white image of the given size to draw into; pixel() reads one pixel as QColor.
QImage canvas(int w, int h, QColor fill = Qt::white);
inline QColor pixel(const QImage& image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

}  // namespace Nemro::StyleTest
