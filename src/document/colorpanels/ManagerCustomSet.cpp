/*
 * Keeps one process-wide colour set behind a use count and moves it between memory and the
 * application settings. ManagerCustomSet creates the set on the first call and takes a use on
 * every call; the first use loads it, and the Down that drops the last use saves it. Between those
 * two points setColor and setCustomColor change memory alone and report each real change by a
 * signal. A slot counts as filled or empty by the alpha of its rgb value, whatever its name and
 * colour still hold.
 */
#include "document/colorpanels/ManagerCustomSet.h"

#include <QCoreApplication>
#include <QSettings>
#include <atomic>
#include <cstdlib>

#include "cmm/ColorExchangeIO.h"
#include "datastorage/foundation/Settings.h"
#include "shell/NemroApplication.h"

namespace Nemro::GUI {

using Nemro::DataStorage::ColorExchange;

namespace {

QSettings* g_testStore = nullptr;

std::atomic<cManagerCustomSet*> g_set{nullptr};
std::atomic<bool> g_destroyed{false};

void destroySet() {
    // The flag goes up before the set is deleted, so a call made later during exit gets null
    // instead of building a new set.
    g_destroyed.store(true);
    delete g_set.exchange(nullptr);
}

// SwatchesComponent.cpp stores its list in the same group; the subgroups customColors and
// currentSwatches keep the two apart.
const char* const kGroup = "Components/SharedColorSet";

// Only alpha counts: 0xFF000000 (opaque black) is filled, 0x00FF0000 is empty.
bool filled(QRgb rgb) { return qAlpha(rgb) != 0; }

}  // namespace

QSettings* colorPanelsStore() {
    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()); app && app->settings())
        return app->settings();
    return g_testStore;
}

void cManagerCustomSet::setStoreForTesting(QSettings* store) { g_testStore = store; }

cManagerCustomSet* ManagerCustomSet() {
    cManagerCustomSet* set = g_set.load(std::memory_order_acquire);
    if (!set) {
        if (g_destroyed.load())
            return nullptr;
        auto* made = new cManagerCustomSet;
        cManagerCustomSet* expected = nullptr;
        // Threads may race to here, but one exchange succeeds. The loser deletes its own object
        // and uses the winner's, which expected now holds, and the exit handler is registered
        // once.
        if (g_set.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
            set = made;
            std::atexit(destroySet);
        } else {
            delete made;
            set = expected;
        }
    }
    set->Init();
    return set;
}

cManagerCustomSet::cManagerCustomSet() {
    qRegisterMetaType<ColorExchange>("Nemro::DataStorage::ColorExchange");
}

cManagerCustomSet::~cManagerCustomSet() = default;

void cManagerCustomSet::Init() {
    // The old count is tested: 0 becomes 1 and loads, while 1 becomes 2 and leaves the shared
    // state as it is. Down mirrors this, saving on 1 to 0.
    if (m_useCount++ <= 0)
        load();
}

void cManagerCustomSet::Down() {
    if (m_useCount-- <= 1)
        save();
}

const sColorDef* cManagerCustomSet::getCustomColor(int n) const {
    if (n < 1 || n > int(m_custom.size()))
        return nullptr;
    // Points into the vector, so later changes to the slot show through it.
    return &m_custom[size_t(n - 1)];
}

void cManagerCustomSet::load() {
    const ColorExchange defaultColour{QColor(0, 0, 0, 0)};
    m_custom.resize(kCustomCount, sColorDef{QString(), ColorExchange(), 0u});
    QSettings* store = colorPanelsStore();
    if (!store) {
        m_current = defaultColour;
        return;
    }
    Nemro::TSettings<QSettings> s(store);
    s.beginGroup(QLatin1String(kGroup));
    m_current = Nemro::CMM::LoadColorExchange(s, "currentColor", defaultColour);
    s.beginGroup(QStringLiteral("customColors"));
    for (int n = 1; n <= int(m_custom.size()); ++n) {
        sColorDef& entry = m_custom[size_t(n - 1)];
        bool ok = false;
        const qulonglong drawn = s.value(QStringLiteral("%1/drawed").arg(n), 0u).toULongLong(&ok);
        // A value that is no 32-bit number reads as an empty entry.
        entry.rgb = ok && drawn <= 0xFFFFFFFFull ? QRgb(drawn) : 0u;
        if (filled(entry.rgb)) {
            entry.name = s.value(QStringLiteral("%1/name").arg(n), QString()).toString();
            const QByteArray key = QByteArray::number(n);
            entry.color = Nemro::CMM::LoadColorExchange(s, key.constData(), defaultColour);
        }
    }
    s.endGroup();
    s.endGroup();
}

void cManagerCustomSet::save() const {
    QSettings* store = colorPanelsStore();
    if (!store)
        return;
    Nemro::TSettings<QSettings> s(store);
    s.beginGroup(QLatin1String(kGroup));
    Nemro::CMM::SaveColorExchange(s, "currentColor", m_current);
    s.beginGroup(QStringLiteral("customColors"));
    // Empty slots write just their drawed value below, so the name and colour of a slot emptied
    // since the last save must be cleared here.
    s.remove(QString());
    for (int n = 1; n <= int(m_custom.size()); ++n) {
        const sColorDef& entry = m_custom[size_t(n - 1)];
        if (filled(entry.rgb)) {
            const QByteArray key = QByteArray::number(n);
            Nemro::CMM::SaveColorExchange(s, key.constData(), entry.color);
            s.setValue(QStringLiteral("%1/name").arg(n), entry.name);
        }
        s.setValue(QStringLiteral("%1/drawed").arg(n), uint(entry.rgb));
    }
    s.endGroup();
    s.endGroup();
}

void cManagerCustomSet::setColor(ColorExchange colour) {
    if (colour.IsEqual(m_current, true))
        return;
    // Stored before the signal, so a receiver that sets the same colour again stops at the test
    // above.
    m_current = colour;
    emit colorChanged(colour);
}

void cManagerCustomSet::setCustomColor(int n, ColorExchange colour) {
    if (n < 1 || n > int(m_custom.size()))
        return;
    sColorDef& entry = m_custom[size_t(n - 1)];
    const QColor shown = colour.GetQColor();
    const QRgb value = shown.isValid() ? shown.rgba() : qRgba(0, 0, 0, 255);
    // Filling or emptying is decided before colours are compared. An emptied slot keeps its old
    // colour, so refilling it with that same colour would otherwise look like no change.
    if (qAlpha(value) != qAlpha(entry.rgb)) {
        if (qAlpha(value) == 0) {
            entry.rgb = 0;
        } else {
            entry.rgb = value;
            entry.color = colour;
        }
        emit customChanged(n);
        return;
    }
    if (qAlpha(value) == 0 || entry.color.IsEqual(colour, true))
        return;
    entry.rgb = value;
    entry.color = colour;
    emit customChanged(n);
}

}  // namespace Nemro::GUI
