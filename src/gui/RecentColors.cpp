#include "gui/RecentColors.h"

#include <QHBoxLayout>

#include "cmm/ColorExchangeIO.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "gui/ColorWidget.h"
#include "datastorage/foundation/SettingsRootHolder.h"

namespace Nemro::GUI {

using Nemro::DataStorage::ColorExchange;

RecentColors::RecentColors(QWidget* parent) : QWidget(parent) { Init(5); }

RecentColors::RecentColors(int count, QWidget* parent) : QWidget(parent) { Init(count); }

void RecentColors::Init(int count) {
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    setCursor(Nemro::DataStorage::LoadResourceCursor("EyeDrop_32x32.png", 2, 15));
    sBorderDef border;
    border.color = QColor(131, 130, 129, 255);
    border.width = 1;
    border.radius = 0;
    border.bevel = true;
    border.innerRing = false;
    for (int i = 1; i <= count; ++i) {
        auto* well = new ColorWidget(this);
        well->setStyleOption(border);
        well->index = i;
        well->clickMode = 2;
        m_wells.push_back(well);
        layout->addWidget(well);
        connect(well, &ColorWidget::colorSelected, this, &RecentColors::ColorSelected);
    }
    setLayout(layout);
}

void RecentColors::PushColor(ColorExchange c) {
    const int n = int(m_wells.size());
    if (n == 0)
        return;  // a strip without wells remembers nothing
    int target = 0;
    if (m_filled > 0) {
        if (c.IsEqual(m_wells[0]->color(), false) && !m_wells[0]->isEmpty())
            return;
        target = std::min(n - 1, m_filled);
        for (int i = 0; i < m_filled && i < n; ++i) {
            if (m_wells[size_t(i)]->isEmpty() || c.IsEqual(m_wells[size_t(i)]->color(), false)) {
                target = i;
                break;
            }
        }
    }
    for (int j = target; j >= 1; --j)
        if (!m_wells[size_t(j - 1)]->isEmpty())
            m_wells[size_t(j)]->setColor(m_wells[size_t(j - 1)]->color());
    m_wells[0]->setColor(c);
    if (target == m_filled)
        m_filled = std::min(n, target + 1);
}

void RecentColors::Save(Nemro::ISettings& settings) const {
    const SettingsRootHolder root(settings);
    settings.beginGroup(QStringLiteral("Gradient/RecentColors"));
    settings.setValue(QStringLiteral("Count"), m_filled);
    for (int i = 0; i < m_filled; ++i) {
        const ColorWidget* well = m_wells[size_t(i)];
        settings.beginGroup(QStringLiteral("Point_%1").arg(i));
        settings.setValue(QStringLiteral("Empty"), well->isEmpty());
        if (!well->isEmpty())
            Nemro::CMM::SaveColorExchange(settings, "Color", well->color());
        settings.endGroup();
    }
    settings.endGroup();
}

void RecentColors::Load(Nemro::ISettings& settings) {
    const SettingsRootHolder root(settings);
    settings.beginGroup(QStringLiteral("Gradient/RecentColors"));
    const int count = settings.value(QStringLiteral("Count"), 0).toInt();
    const int filled = std::clamp(count, 0, int(m_wells.size()));
    if (filled < 1) {
        settings.endGroup();
        return;
    }
    m_filled = filled;
    for (int i = 0; i < filled; ++i) {
        ColorWidget* well = m_wells[size_t(i)];
        settings.beginGroup(QStringLiteral("Point_%1").arg(i));
        if (settings.value(QStringLiteral("Empty"), false).toBool())
            well->setEmptyColor();
        else
            well->setColor(Nemro::CMM::LoadColorExchange(settings, "Color", ColorExchange()));
        settings.endGroup();
    }
    settings.endGroup();
}

}  // namespace Nemro::GUI
