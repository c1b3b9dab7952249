/*
 * Stores metadata as a tree of sections, each with a list of values and a list of subsections,
 * both kept in insertion order and paired with a hash index over case-folded names. MetaData
 * handles paths that mean the root and detaches the root before a change; MetaDataSection trims
 * the path and walks it one component at a time. Read walks leave shared sections alone, while
 * write walks detach each existing section they pass. The indexes hold positions, so every
 * insertion or removal in a list has to update its index too.
 */
#include "document/layers/MetaData.h"

#include <array>
#include <cstring>

#include <QCoreApplication>
#include <QLocale>

namespace Nemro::Document {

namespace {

bool isTrimChar(char c)
{
    // Slashes are trimmed like blanks, so "/a/b/" and "a/b" name the same section. Slashes inside
    // the path stay.
    return c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The trimmed path, or an invalid (null) array when it is too long or absent.
QByteArray trimmed(const char* path)
{
    if (!path) return QByteArray();
    const char* b = path;
    while (*b && isTrimChar(*b)) ++b;
    const size_t len = std::strlen(b);
    size_t e = len;
    while (e > 0 && isTrimChar(b[e - 1])) --e;
    // The limit applies to what is left after trimming, so surrounding blanks never make a path
    // too long.
    if (e > size_t(kMaxSectionPath)) return QByteArray();
    // GetNativeSecName tells an empty path from a refused one by isNull, so this array must not be
    // null. The section methods test isEmpty and reject both.
    if (e == 0) return QByteArray("");  // empty, but not null
    return QByteArray(b, int(e));
}

bool sameName(const QByteArray& a, const char* b, int len)
{
    // Comparing the lengths first makes this a whole-name match, and lets b point into a longer
    // path without a terminator after the name.
    if (a.size() != len) return false;
    return qstrnicmp(a.constData(), b, uint(len)) == 0;
}

// The byte that stands for all the bytes qstrnicmp takes as equal to b (the smallest of them).
unsigned char foldedByte(unsigned char b)
{
    // Built once, on first use, by asking qstrnicmp itself, so the hash keys cannot disagree with
    // sameName. The inner loop counts upwards and stops at the first match: 'a' and 'A' both
    // become 'A', which has the smaller code.
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        for (int a = 0; a < 256; ++a) {
            const char x = char(a);
            for (int c = 0; c < 256; ++c) {
                const char y = char(c);
                if (qstrnicmp(&x, &y, 1) == 0) {
                    t[size_t(a)] = static_cast<unsigned char>(c);
                    break;
                }
            }
        }
        return t;
    }();
    return table[b];
}

// The key of a value name in a section's index: equal for names that sameName takes as equal.
QByteArray foldedName(const char* name, int len)
{
    // The uninitialized bytes are all written by the loop, one for each byte of the name. "Exif"
    // and "exif" both give the key "EXIF".
    QByteArray key(len, Qt::Uninitialized);
    for (int i = 0; i < len; ++i) key[i] = char(foldedByte(static_cast<unsigned char>(name[i])));
    return key;
}

// Kept per thread, so lookups running in parallel need no lock to count.
thread_local std::uint64_t entriesCompared = 0;
thread_local std::uint64_t sectionsCompared = 0;

void reportInvalidSection(const char* rest)
{
    qCritical("Invalid section path '%s'\n", rest);
}

void reportInvalidSubsection(const char* path)
{
    // The caller's path, cut to a sane length for the log.
    const QByteArray shown = path ? QByteArray(path).left(kMaxSectionPath) : QByteArray();
    qCritical("Invalid subsection path: '%s'\n", shown.constData());
}

}  // namespace

bool GetNativeSecName(const char* path, char* out)
{
    if (!out) return false;
    out[0] = 0;
    const QByteArray t = trimmed(path);
    if (t.isNull()) return false;
    std::memcpy(out, t.constData(), size_t(t.size()));
    // The longest accepted path has 4095 characters, so this terminator lands at index 4095, the
    // last place in the buffer. A path of slashes alone succeeds with an empty result.
    out[t.size()] = 0;
    return true;
}

// ---- section ---------------------------------------------------------------------------

MetaDataSection::MetaDataSection()
{
    setObjectName(QStringLiteral("MetaDataSection"));
}

MetaDataSection::MetaDataSection(const QByteArray& path) : MetaDataSection()
{
    m_path = path;
    const int slash = path.lastIndexOf('/');
    // The name is the last component: "/a/b" gives "b". A path without a slash, such as the root's
    // empty one, gives an empty name.
    m_name = slash < 0 ? QByteArray() : path.mid(slash + 1);
}

// Copying the subsection handles and not the sections keeps a detach cheap: it copies one level,
// and deeper sections are copied only when a write walk reaches them.
MetaDataSection::MetaDataSection(const MetaDataSection& other)
    : Scriptable(other), m_path(other.m_path), m_name(other.m_name), m_entries(other.m_entries), m_index(other.m_index),
      m_subsections(other.m_subsections), m_subsectionIndex(other.m_subsectionIndex)
{
}

int MetaDataSection::subsectionIndex(const char* name, int len) const
{
    const auto at = m_subsectionIndex.constFind(foldedName(name, len));
    if (at == m_subsectionIndex.constEnd()) return -1;
    ++sectionsCompared;
    const shared_ptr<MetaDataSection>& sub = m_subsections[size_t(*at)];
    // The key finds the candidate, and the name comparison confirms it before the position is
    // returned.
    return sub && sameName(sub->m_name, name, len) ? *at : -1;
}

void MetaDataSection::rebuildSubsectionIndex()
{
    m_subsectionIndex.clear();
    for (size_t k = 0; k < m_subsections.size(); ++k) {
        const shared_ptr<MetaDataSection>& sub = m_subsections[k];
        if (!sub) continue;
        const QByteArray key = foldedName(sub->m_name.constData(), sub->m_name.size());
        // The first of equally named subsections keeps the key, so a lookup gives the topmost one
        // in list order.
        if (!m_subsectionIndex.contains(key)) m_subsectionIndex.insert(key, int(k));
    }
}

const shared_ptr<MetaDataSection>* MetaDataSection::find(const char* path, bool* invalid) const
{
    const char* slash = std::strchr(path, '/');
    const int len = slash ? int(slash - path) : int(std::strlen(path));
    // An empty component comes from doubled slashes: in "a//b" the walk enters a and is left with
    // "/b". If a does not exist, the walk ends before it gets there and reports nothing.
    if (len == 0) {
        reportInvalidSection(path);
        if (invalid) *invalid = true;
        return nullptr;
    }
    const int at = subsectionIndex(path, len);
    if (at < 0) return nullptr;
    const shared_ptr<MetaDataSection>& sub = m_subsections[size_t(at)];
    // The pointer leads into the parent's vector, so it holds only until subsections are added to
    // or removed from that parent.
    if (!slash) return &sub;
    return sub->find(slash + 1, invalid);
}

shared_ptr<MetaDataSection>* MetaDataSection::rwFind(const char* path, bool create)
{
    const char* slash = std::strchr(path, '/');
    const int len = slash ? int(slash - path) : int(std::strlen(path));
    if (len == 0) {
        reportInvalidSection(path);
        return nullptr;
    }
    const int at = subsectionIndex(path, len);
    shared_ptr<MetaDataSection>* hit = at < 0 ? nullptr : &m_subsections[size_t(at)];
    if (!hit) {
        if (!create) return nullptr;
        // Check the rest before creating anything, so a bad path changes nothing.
        if (slash) {
            // Looks for an empty component in all that follows. For "a/b//c" with a missing,
            // neither a nor b is created.
            for (const char* p = slash + 1;; ) {
                const char* s = std::strchr(p, '/');
                const int l = s ? int(s - p) : int(std::strlen(p));
                if (l == 0) {
                    reportInvalidSection(p);
                    return nullptr;
                }
                if (!s) break;
                p = s + 1;
            }
        }
        // The parent's path is extended by one component: the root's empty path and "a" give "/a",
        // and "b" below that gives "/a/b".
        m_subsections.emplace_back(new MetaDataSection(m_path + '/' + QByteArray(path, len)));
        m_subsectionIndex.insert(foldedName(path, len), int(m_subsections.size() - 1));
        hit = &m_subsections.back();
    } else {
        // An existing section may be shared with a copy of the tree, so it is detached before the
        // caller or the next step can change it. A section created just above has no other holder.
        hit->ExclusiveData();
    }
    if (!slash) return hit;
    return (*hit)->rwFind(slash + 1, create);
}

bool MetaDataSection::remove(const char* path, bool* invalid)
{
    const char* slash = std::strchr(path, '/');
    const int len = slash ? int(slash - path) : int(std::strlen(path));
    if (len == 0) {
        reportInvalidSection(path);
        if (invalid) *invalid = true;
        return false;
    }
    const int at = subsectionIndex(path, len);
    if (at < 0) return false;
    if (!slash) {
        m_subsections.erase(m_subsections.begin() + at);
        // Erasing moves every later subsection down one place, so the stored positions have to be
        // built anew.
        rebuildSubsectionIndex();
        return true;
    }
    // Only detach what lies on the path of an existing target.
    const shared_ptr<MetaDataSection>& constSub = m_subsections[size_t(at)];
    // A const search confirms the target first; a path that leads nowhere then copies no sections.
    if (!constSub->find(slash + 1, invalid)) return false;
    m_subsections[size_t(at)].ExclusiveData();
    return m_subsections[size_t(at)]->remove(slash + 1, invalid);
}

bool MetaDataSection::IsExistSection(const char* path) const
{
    const QByteArray t = trimmed(path);
    if (t.isEmpty()) return false;
    return find(t.constData()) != nullptr;
}

const shared_ptr<MetaDataSection>& MetaDataSection::GetSection(const char* path) const
{
    const QByteArray t = trimmed(path);
    if (t.isEmpty()) return shared_ptr<MetaDataSection>::Null();
    const shared_ptr<MetaDataSection>* s = find(t.constData());
    return s ? *s : shared_ptr<MetaDataSection>::Null();
}

shared_ptr<MetaDataSection>& MetaDataSection::rwGetSection(const char* path)
{
    const QByteArray t = trimmed(path);
    // Missing sections are created on the way, so a null result means that the path was empty, too
    // long or had an empty component.
    shared_ptr<MetaDataSection>* s = t.isEmpty() ? nullptr : rwFind(t.constData(), true);
    if (!s) {
        reportInvalidSubsection(path);
        return shared_ptr<MetaDataSection>::rwNull();
    }
    return *s;
}

bool MetaDataSection::DeleteSection(const char* path)
{
    const QByteArray t = trimmed(path);
    if (t.isEmpty()) {
        reportInvalidSubsection(path);
        return false;
    }
    bool invalid = false;
    const bool removed = remove(t.constData(), &invalid);
    // Only a malformed path is logged. A well-formed path to a section that does not exist just
    // returns false.
    if (invalid) reportInvalidSubsection(path);
    return removed;
}

int MetaDataSection::entryIndex(const char* name) const
{
    if (!name) return -1;
    const int len = int(std::strlen(name));
    const auto at = m_index.constFind(foldedName(name, len));
    if (at == m_index.constEnd()) return -1;
    ++entriesCompared;
    return sameName(m_entries[size_t(*at)].name, name, len) ? *at : -1;
}

std::uint64_t MetaDataSection::EntriesCompared() { return entriesCompared; }
std::uint64_t MetaDataSection::SectionsCompared() { return sectionsCompared; }

bool MetaDataSection::IsExistValue(const char* name) const
{
    return entryIndex(name) >= 0;
}

QVariant MetaDataSection::GetValue(const char* name) const
{
    const int i = entryIndex(name);
    // A missing value and a stored invalid QVariant look the same here; IsExistValue tells them
    // apart.
    return i < 0 ? QVariant() : m_entries[size_t(i)].value;
}

QVariant* MetaDataSection::rwGetValue(const char* name)
{
    const int i = entryIndex(name);
    // The pointer leads into the entry vector, so appending or deleting a value can leave it
    // dangling.
    return i < 0 ? nullptr : &m_entries[size_t(i)].value;
}

bool MetaDataSection::SetValue(const char* name, const QVariant& value)
{
    const int i = entryIndex(name);
    if (i >= 0) {
        m_entries[size_t(i)].value = value;
        // The stored form belonged to the old value, and a writer must not put it back for the new
        // one.
        m_entries[size_t(i)].stored = QVariant();
        return true;
    }
    const QByteArray stored(name ? name : "");
    // The index is filled before the entry is appended, so the current size is the position the
    // entry will get: 0 for the first.
    m_index.insert(foldedName(stored.constData(), stored.size()), int(m_entries.size()));
    m_entries.push_back(Entry{stored, value, QVariant()});
    return false;
}

bool MetaDataSection::SetStoredForm(const char* name, const QVariant& stored)
{
    const int i = entryIndex(name);
    if (i < 0) return false;
    m_entries[size_t(i)].stored = stored;
    return true;
}

bool MetaDataSection::DeleteValue(const char* name)
{
    const int i = entryIndex(name);
    if (i < 0) return false;
    m_entries.erase(m_entries.begin() + i);
    // Entries after the erased one move down: deleting position 1 of three turns 2 into 1. The
    // whole index is rebuilt to match.
    m_index.clear();
    for (size_t k = 0; k < m_entries.size(); ++k)
        m_index.insert(foldedName(m_entries[k].name.constData(), m_entries[k].name.size()), int(k));
    return true;
}

// Collects depth first, a section before its subsections. The true result serves only to end the
// search after the first hit; with all set the walk covers the whole subtree and returns false
// even if paths were added.
bool MetaDataSection::findValue(const char* name, std::vector<QString>& paths, bool all) const
{
    if (IsExistValue(name)) {
        paths.push_back(QString::fromLatin1(m_path));
        if (!all) return true;
    }
    for (const auto& sub : m_subsections)
        if (sub && sub->findValue(name, paths, all) && !all) return true;
    return false;
}

void MetaDataSection::FindByValueName(const char* name, std::vector<QString>& paths, bool all) const
{
    // Cleared before the name is checked, so a null or empty name gives an empty list and not the
    // caller's old content.
    paths.clear();
    if (!name || !*name) return;
    findValue(name, paths, all);
}

// ---- tree ---------------------------------------------------------------------------------

MetaData::MetaData() : m_root(new MetaDataSection)
{
    setObjectName(QStringLiteral("MetaData"));
}

MetaData::MetaData(const MetaData& other) : Scriptable(other), m_root(other.m_root) {}

namespace {
// A null path, an empty one and one made up only of slashes and blanks all mean the root, which
// the section methods would refuse as empty.
bool isRootPath(const char* path)
{
    if (!path) return true;
    for (const char* p = path; *p; ++p)
        if (!isTrimChar(*p)) return false;
    return true;
}
}  // namespace

bool MetaData::IsExistSection(const char* path) const
{
    if (isRootPath(path)) return true;
    return m_root->IsExistSection(path);
}

const shared_ptr<MetaDataSection>& MetaData::GetSection(const char* path) const
{
    if (isRootPath(path)) return m_root;
    return m_root->GetSection(path);
}

shared_ptr<MetaDataSection>& MetaData::rwGetSection(const char* path)
{
    // The root has to be exclusive before the walk starts, since creating or detaching a
    // subsection changes the root's own list.
    m_root.ExclusiveData();
    if (isRootPath(path)) return m_root;
    return m_root->rwGetSection(path);
}

bool MetaData::DeleteSection(const char* path)
{
    // The root cannot be deleted, so m_root keeps pointing at a section for the calls that use it
    // unchecked.
    if (isRootPath(path)) return false;
    m_root.ExclusiveData();
    return m_root->DeleteSection(path);
}

void MetaData::FindByValueName(const char* name, std::vector<QString>& paths, bool all) const
{
    m_root->FindByValueName(name, paths, all);
}

QString GetTranslateText(int type, int dots)
{
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("Adjustments", "Levels"),     QT_TRANSLATE_NOOP("Adjustments", "Curves"),
        QT_TRANSLATE_NOOP("Adjustments", "Brigtness/Contrast"), QT_TRANSLATE_NOOP("Adjustments", "Hue/Saturation"),
        QT_TRANSLATE_NOOP("Adjustments", "Color Balance"), QT_TRANSLATE_NOOP("Adjustments", "Invert"),
        QT_TRANSLATE_NOOP("Adjustments", "Threshold"),  QT_TRANSLATE_NOOP("Adjustments", "Posterize"),
        QT_TRANSLATE_NOOP("Adjustments", "Black && White"),
    };
    // The bound matches the nine names above and must grow with them; a kind outside it gives a
    // null string.
    if (type < 0 || type > 8) return QString();
    // The macro in the table only marks the names for extraction. Translating at each call lets
    // the text follow the language installed at that moment.
    QString text = QCoreApplication::translate("Adjustments", names[type]);
    // Kind 5, Invert, never gets the dots: with dots set, kind 0 gives "Levels..." before
    // translation, while kind 5 stays "Invert".
    if (dots != 0 && type != 5) text += QLatin1String("...");
    return text;
}

QString GuidePositionText(double position)
{
    // QString::number ignores the user's locale, so the decimal sign is always a point: 12.5 gives
    // "12.5;".
    return QString::number(position, 'g', QLocale::FloatingPointShortest) + QLatin1Char(';');
}

}  // namespace Nemro::Document
