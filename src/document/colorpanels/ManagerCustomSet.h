// The colour state the colour panel and the swatches panel share: the current colour and 25
// custom colours, loaded from the application settings when the first panel takes the set and
// written back when the last one lets it go.
#pragma once

#include <QObject>
#include <vector>

#include "datastorage/pixels/ColorExchange.h"
#include "gui/ColorPalette.h"

class QSettings;

namespace Nemro::GUI {

class cManagerCustomSet : public QObject {
    Q_OBJECT

public:
    static constexpr int kCustomCount = 25;

    cManagerCustomSet();
    ~cManagerCustomSet() override;

    // Takes the set: the first user loads it from the settings.
    void Init();
    // Lets it go: the last user writes it to the settings.
    void Down();
    int useCount() const { return m_useCount; }

    const Nemro::DataStorage::ColorExchange& getColor() const { return m_current; }
    // Custom colour n (1-based); null outside the list.
    const sColorDef* getCustomColor(int n) const;

    // The store used when the program's application object has none (tests); null clears it.
    static void setStoreForTesting(QSettings* store);

public slots:
    void setColor(Nemro::DataStorage::ColorExchange colour);
    // An empty custom colour is asked for with a colour whose display alpha is 0.
    void setCustomColor(int n, Nemro::DataStorage::ColorExchange colour);

signals:
    void colorChanged(Nemro::DataStorage::ColorExchange colour);
    void customChanged(int n);

private:
    void load();
    void save() const;

    Nemro::DataStorage::ColorExchange m_current;
    std::vector<sColorDef> m_custom;
    int m_useCount = 0;
};

// The process-wide set; every call takes it (Init), so each caller calls Down once when done.
cManagerCustomSet* ManagerCustomSet();

// The application settings store the colour panels use (null when there is none).
QSettings* colorPanelsStore();

}  // namespace Nemro::GUI
