#include "document/adjustments/Presets.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStringList>
#include <QtDebug>
#include <cstdio>
#include <limits>

#include "settings/AppVars.h"
#include "settings/SettingsXML.h"

namespace Nemro::Document {

using namespace DataStorage;

const QObject* PresetStoreBase::changingPanel = nullptr;

namespace PresetsLocal {

// Groups of a settings store entered in a scope and left on every path.
class GroupScope {
public:
    GroupScope(ISettings& s, const QString& name) : m_s(s) { m_s.beginGroup(name); }
    ~GroupScope() { m_s.endGroup(); }
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;

private:
    ISettings& m_s;
};

// The number of the last element (counted from 1) that the array `name` of the current group
// really holds, at most `size`: the elements after it are absent, and an absent element reads
// as one of defaults only.
int lastPresentElement(ISettings& s, const QString& name, int size)
{
    s.beginGroup(name);
    const QStringList groups = s.childGroups();
    s.endGroup();
    int last = 0;
    for (const QString& g : groups) {
        bool ok = false;
        const int n = g.toInt(&ok);
        if (ok && n > last && n <= size) last = n;
    }
    return last;
}

// An array read in a scope. Its size is the stored one cut to the elements present, so that a
// damaged size costs no more rounds than the file has elements.
class ReadArrayScope {
public:
    ReadArrayScope(ISettings& s, const QString& name) : m_s(s)
    {
        const int stored = s.beginReadArray(name);
        s.endArray();
        m_size = stored > 0 ? lastPresentElement(s, name, stored) : 0;
        s.beginReadArray(name);
    }
    ~ReadArrayScope() { m_s.endArray(); }
    ReadArrayScope(const ReadArrayScope&) = delete;
    ReadArrayScope& operator=(const ReadArrayScope&) = delete;
    int size() const { return m_size; }

private:
    ISettings& m_s;
    int m_size = 0;
};

// A number of the file: absent gives `fallback`, text that is no number gives NaN (refused by
// every range test).
float number(const ISettings& s, const QString& key, float fallback)
{
    const QVariant v = s.value(key);
    if (!v.isValid()) return fallback;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? float(d) : std::numeric_limits<float>::quiet_NaN();
}

bool inUnit(float v) { return v >= 0.0f && v <= 1.0f; }

// The colour space a channel id belongs to.
int spaceOf(Channel id)
{
    ChannelSet one;
    one.addChannel(id);
    return int(one.incompleteColorSpace());
}

void readLevels(ISettings& s, LevelsParam& p, bool& ok)
{
    float* fields[4] = {&p.SrcDark, &p.SrcLight, &p.DstDark, &p.DstLight};
    const char* keys[4] = {"SrcDark", "SrcLight", "DstDark", "DstLight"};
    ok = false;
    for (int i = 0; i < 4; ++i) {
        *fields[i] = number(s, QLatin1String(keys[i]), 0.0f);
        if (!inUnit(*fields[i])) return;
    }
    p.Gamma = number(s, QStringLiteral("Gamma"), 0.0f);
    if (!(p.Gamma > 0.0f) || !(p.Gamma < LevelsParam::GammaLimit)) return;
    ok = true;
}

void readCurves(ISettings& s, CurvesParam& p)
{
    p = CurvesParam();
    const QVariant mode = s.value(QStringLiteral("SplineMode"), true);
    p.splineMode = mode.toBool();
    {
        ReadArrayScope points(s, QStringLiteral("Points"));
        for (int j = 0; j < points.size(); ++j) {
            s.setArrayIndex(j);
            const float x = number(s, QStringLiteral("X"), 0.0f);
            if (!inUnit(x)) break;
            const float y = number(s, QStringLiteral("Y"), 0.0f);
            if (!inUnit(y)) break;
            if (!p.points.empty() && !(p.points.back().x < x)) break;
            p.points.push_back(Nemro::Detail::PointT<float>(x, y));
        }
    }
    {
        ReadArrayScope samples(s, QStringLiteral("Curves"));
        for (int k = 0; k < samples.size(); ++k) {
            s.setArrayIndex(k);
            const float m = number(s, QStringLiteral("M"), 0.0f);
            if (!inUnit(m)) break;
            p.curve.push_back(m);
        }
    }
}

void writeLevels(ISettings& s, const LevelsParam& p)
{
    s.setValue(QStringLiteral("SrcDark"), double(p.SrcDark));
    s.setValue(QStringLiteral("SrcLight"), double(p.SrcLight));
    s.setValue(QStringLiteral("DstDark"), double(p.DstDark));
    s.setValue(QStringLiteral("DstLight"), double(p.DstLight));
    s.setValue(QStringLiteral("Gamma"), double(p.Gamma));
}

void writeCurves(ISettings& s, const CurvesParam& p)
{
    s.setValue(QStringLiteral("SplineMode"), p.splineMode);
    if (!p.points.empty()) {
        s.beginWriteArray(QStringLiteral("Points"), int(p.points.size()));
        for (size_t j = 0; j < p.points.size(); ++j) {
            s.setArrayIndex(int(j));
            s.setValue(QStringLiteral("X"), double(p.points[j].x));
            s.setValue(QStringLiteral("Y"), double(p.points[j].y));
        }
        s.endArray();
    }
    if (!p.curve.empty()) {
        s.beginWriteArray(QStringLiteral("Curves"), int(p.curve.size()));
        for (size_t k = 0; k < p.curve.size(); ++k) {
            s.setArrayIndex(int(k));
            s.setValue(QStringLiteral("M"), double(p.curve[k]));
        }
        s.endArray();
    }
}

bool equalParams(const LevelsParam& a, const LevelsParam& b) { return a == b; }
bool equalParams(const CurvesParam& a, const CurvesParam& b) { return a == b; }

// A free name beside `path` for the copy of a damaged file.
QString backupName(const QString& path)
{
    QString name = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(name) && n < 1000; ++n) name = path + QStringLiteral(".damaged%1").arg(n);
    return name;
}

template <typename Param>
struct Holder {
    SmartPtr<PresetStore<Param>> store;
};

template <typename Param>
Holder<Param>& holder()
{
    static Holder<Param> h;
    return h;
}

}  // namespace PresetsLocal


template <typename Param>
void PresetStore<Param>::Preset::Load(ISettings& s)
{
    colorSpace = s.value(QStringLiteral("ColorSpace"), 0).toInt();
    if (colorSpace == 0) return;
    PresetsLocal::GroupScope group(s, QStringLiteral("Channels"));
    const QStringList names = s.childGroups();
    for (const QString& name : names) {
        const Channel id = channelId(name.toUtf8().constData());
        if (id != ChannelNone && PresetsLocal::spaceOf(id) != colorSpace) continue;
        PresetsLocal::GroupScope channel(s, name);
        Param p;
        if constexpr (std::is_same_v<Param, LevelsParam>) {
            bool ok = false;
            PresetsLocal::readLevels(s, p, ok);
            if (!ok) return;  // a value out of range ends this preset's channels
        } else {
            PresetsLocal::readCurves(s, p);
        }
        if (!p.IsIdentity()) channels[id] = p;
    }
}

template <typename Param>
void PresetStore<Param>::Preset::Save(ISettings& s) const
{
    s.setValue(QStringLiteral("ColorSpace"), colorSpace);
    PresetsLocal::GroupScope group(s, QStringLiteral("Channels"));
    for (const auto& [id, p] : channels) {
        if (p.IsIdentity()) continue;
        PresetsLocal::GroupScope channel(s, QString::fromLatin1(channelName(id)));
        if constexpr (std::is_same_v<Param, LevelsParam>) PresetsLocal::writeLevels(s, p);
        else PresetsLocal::writeCurves(s, p);
    }
}

template <typename Param>
PresetStore<Param>::~PresetStore()
{
    if (modified && !Save()) qWarning().noquote() << m_saveError;
}

template <typename Param>
QString PresetStore<Param>::DefaultFileName()
{
    return Locations::userAppDataFolder() + QLatin1Char('/') + QLatin1String(PresetTraits<Param>::file());
}

template <typename Param>
void PresetStore<Param>::Load()
{
    presets.clear();
    m_loadError.clear();
    SettingsXML file(m_fileName);
    if (file.status() != 0) {
        // Keep what the user had: the file is copied aside before a later save replaces it.
        const QString copy = PresetsLocal::backupName(m_fileName);
        if (QFile::exists(m_fileName) && QFile::copy(m_fileName, copy))
            m_loadError = QStringLiteral("The preset file \"%1\" could not be read; it was kept as \"%2\".")
                              .arg(m_fileName, copy);
        else
            m_loadError = QStringLiteral("The preset file \"%1\" could not be read.").arg(m_fileName);
        qWarning().noquote() << m_loadError;
        return;
    }
    PresetsLocal::GroupScope group(file, QLatin1String(PresetTraits<Param>::group()));
    PresetsLocal::ReadArrayScope array(file, QStringLiteral("presets"));
    for (int i = 0; i < array.size(); ++i) {
        file.setArrayIndex(i);
        const QVariant v = file.value(QStringLiteral("Name"));
        const QString name = v.toString();
        if (name.isEmpty()) continue;
        PresetPtr preset(new Preset);
        preset->Load(file);
        if (!preset->channels.empty()) presets.emplace(name, preset);
    }
}

template <typename Param>
bool PresetStore<Param>::Save()
{
    m_saveError.clear();
    // The new file is written beside the old one and then renamed over it, so a failed save
    // never harms the file. The groups of other kinds in a readable file are carried over; a
    // file that could not be read was copied aside when it was loaded.
    const QString next = m_fileName + QStringLiteral(".new");
    QFile::remove(next);
    if (m_loadError.isEmpty() && QFile::exists(m_fileName) && !QFile::copy(m_fileName, next)) {
        m_saveError = QStringLiteral("The preset file \"%1\" cannot be written.").arg(m_fileName);
        return false;
    }
    bool ok = true;
    {
        SettingsXML file(next);
        if (!file.isWritable() || file.status() != 0) {
            m_saveError = QStringLiteral("The preset file \"%1\" cannot be written.").arg(m_fileName);
            QFile::remove(next);
            return false;
        }
        {
            PresetsLocal::GroupScope group(file, QLatin1String(PresetTraits<Param>::group()));
            file.remove(QString());
            if (!presets.empty()) {
                file.beginWriteArray(QStringLiteral("presets"), int(presets.size()));
                int i = 0;
                for (const auto& [name, preset] : presets) {
                    file.setArrayIndex(i++);
                    if (preset->channels.empty()) continue;
                    // A text value: a name of digits stays the text it was ("007").
                    file.setValue(QStringLiteral("Name"), QVariant(name));
                    preset->Save(file);
                }
                file.endArray();
            }
        }
        file.sync();
        ok = file.status() == 0;
    }
    if (ok) {
        if (!QFile::exists(next)) {
            // Nothing left to write: the settings format leaves no document.
            QFile empty(next);
            ok = empty.open(QIODevice::WriteOnly | QIODevice::Truncate);
        }
        ok = ok && std::rename(QFile::encodeName(next).constData(), QFile::encodeName(m_fileName).constData()) == 0;
    }
    if (!ok) {
        QFile::remove(next);
        m_saveError = QStringLiteral("The preset file \"%1\" could not be written.").arg(m_fileName);
        return false;
    }
    m_loadError.clear();
    modified = false;
    return true;
}

template <typename Param>
QString PresetStore<Param>::GenPresetName()
{
    for (;;) {
        const QString name = QStringLiteral("Custom%1").arg(nextNumber);
        ++nextNumber;
        if (!presets.count(name)) return name;
    }
}

template <typename Param>
QString PresetStore<Param>::FindPresetName(const std::map<Channel, Param>& params) const
{
    if (params.empty()) return QStringLiteral("Default");
    for (const auto& [name, preset] : presets) {
        const auto& ch = preset->channels;
        if (ch.size() != params.size()) continue;
        bool same = true;
        for (auto a = ch.begin(), b = params.begin(); same && a != ch.end(); ++a, ++b)
            same = a->first == b->first && PresetsLocal::equalParams(a->second, b->second);
        if (same) return name;
    }
    return QStringLiteral("Custom");
}

template <typename Param>
void PresetStore<Param>::Add(const QString& name, PresetPtr& preset)
{
    {
        QMutexLocker lock(&Lock());
        presets[name] = preset;
        modified = true;
    }
    // Receivers may use the store again: the notice follows the unlock.
    emit changed(name, 0);
}

template <typename Param>
void PresetStore<Param>::Remove(const QString& name)
{
    // The name may be the key of the entry it removes (a caller emptying the store by its first
    // key): the notice takes a copy made before the erase.
    const QString removed = name;
    {
        QMutexLocker lock(&Lock());
        if (!presets.erase(removed)) return;
        modified = true;
    }
    emit changed(removed, 1);
}

template <typename Param>
QMutex& PresetStore<Param>::Lock()
{
    static QMutex mutex;
    return mutex;
}

template <typename Param>
SmartPtr<PresetStore<Param>> PresetStore<Param>::Acquire()
{
    QMutexLocker lock(&Lock());
    PresetsLocal::Holder<Param>& h = PresetsLocal::holder<Param>();
    if (!h.store) {
        SmartPtr<PresetStore<Param>> s(new PresetStore<Param>(DefaultFileName()));
        s->Load();
        h.store = s;
    }
    return h.store;
}

template <typename Param>
void PresetStore<Param>::Release(SmartPtr<PresetStore<Param>>& store)
{
    store.reset();
    SmartPtr<PresetStore<Param>> last;
    {
        QMutexLocker lock(&Lock());
        PresetsLocal::Holder<Param>& h = PresetsLocal::holder<Param>();
        if (h.store && h.store->refCount() == 1) last = std::move(h.store);
    }
    // The last reference goes (and the file is written) outside the lock.
}

template class PresetStore<LevelsParam>;
template class PresetStore<CurvesParam>;

}  // namespace Nemro::Document
