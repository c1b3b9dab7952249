// A strip of small colour wells that remembers the colours used last, newest first.
#pragma once

#include <QWidget>
#include <vector>

#include "datastorage/pixels/ColorExchange.h"
#include "datastorage/foundation/Settings.h"

namespace Nemro::GUI {

class ColorWidget;

class RecentColors : public QWidget {
    Q_OBJECT

public:
    explicit RecentColors(QWidget* parent = nullptr);
    RecentColors(int count, QWidget* parent);

    void Init(int count);
    void Save(Nemro::ISettings& settings) const;
    void Load(Nemro::ISettings& settings);
    int filled() const { return m_filled; }
    const std::vector<ColorWidget*>& wells() const { return m_wells; }

public slots:
    void PushColor(Nemro::DataStorage::ColorExchange colour);

signals:
    void ColorSelected(Nemro::DataStorage::ColorExchange colour);

private:
    int m_filled = 0;
    std::vector<ColorWidget*> m_wells;
};

}  // namespace Nemro::GUI
