// The application object of the style tests and small helpers shared by them.
#pragma once

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

#include "datastorage/foundation/Settings.h"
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
// One pixel, compared with colours by their 8-bit ARGB value.
struct Px {
    QRgb value;
    bool operator==(const QColor& c) const { return value == c.rgba(); }
    bool operator!=(const QColor& c) const { return value != c.rgba(); }
    bool operator==(const Px& o) const { return value == o.value; }
    friend void PrintTo(const Px& p, std::ostream* os)
    {
        *os << "rgba(" << qRed(p.value) << "," << qGreen(p.value) << "," << qBlue(p.value) << ","
            << qAlpha(p.value) << ")";
    }
};
inline Px pixel(const QImage& image, int x, int y)
{
    return Px{image.pixel(x, y)};
}

}  // namespace Nemro::StyleTest
