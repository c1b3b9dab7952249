// The document's metadata tree: sections of named values addressed by '/' paths, copied on write
// section by section. Names compare without case (Latin-1); trimmed paths longer than
// kMaxSectionPath characters are refused.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include "document/layers/Scriptable.h"

namespace Nemro::Document {

// Trimmed paths hold at most this many characters; the trimming buffer holds one more.
constexpr int kMaxSectionPath = 4095;
constexpr int kSectionPathBuffer = 4096;

// Writes the path without leading and trailing blanks and '/' into `out` (a buffer of
// kSectionPathBuffer characters). False, with `out` empty, when the trimmed path is longer than
// kMaxSectionPath or the path is null.
bool GetNativeSecName(const char* path, char* out);

class MetaDataSection : public Scriptable {
    Q_OBJECT
public:
    struct Entry {
        QByteArray name;
        QVariant value;
        // The value as the file stored it, where reading changed its form (the numerators and
        // denominators of rationals, a comment's bytes): a writer stores that form again while
        // the value still reads the same. Replacing the value clears it.
        QVariant stored;
    };

    MetaDataSection();
    explicit MetaDataSection(const QByteArray& path);
    // Copies path, name and entries; shares the subsections.
    MetaDataSection(const MetaDataSection& other);
    Scriptable* Clone() const override { return new MetaDataSection(*this); }

    const QByteArray& Path() const { return m_path; }
    const QByteArray& Name() const { return m_name; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    const std::vector<shared_ptr<MetaDataSection>>& Subsections() const { return m_subsections; }

    bool IsExistSection(const char* path) const;
    const shared_ptr<MetaDataSection>& GetSection(const char* path) const;
    shared_ptr<MetaDataSection>& rwGetSection(const char* path);
    bool DeleteSection(const char* path);

    bool IsExistValue(const char* name) const;
    QVariant GetValue(const char* name) const;
    QVariant* rwGetValue(const char* name);
    // True when an existing value was replaced (its stored name stays), false when appended.
    bool SetValue(const char* name, const QVariant& value);
    // The stored form of an existing entry (see Entry::stored); false when there is no entry.
    bool SetStoredForm(const char* name, const QVariant& stored);
    bool DeleteValue(const char* name);
    void FindByValueName(const char* name, std::vector<QString>& paths, bool all) const;
    // The entries that this thread's value lookups have compared by name so far (each lookup
    // goes through an index of the names, so a few per lookup): for measuring their cost.
    static std::uint64_t EntriesCompared();
    // The subsections that this thread's path walks have compared by name so far (each step of
    // a walk goes through an index of the names, so a few per step): for measuring their cost.
    static std::uint64_t SectionsCompared();

private:
    friend class MetaData;
    // The walk over a trimmed path.
    // `invalid` (when given) is set when the walk meets an empty component.
    const shared_ptr<MetaDataSection>* find(const char* trimmed, bool* invalid = nullptr) const;
    shared_ptr<MetaDataSection>* rwFind(const char* trimmed, bool create);
    bool remove(const char* trimmed, bool* invalid);
    int entryIndex(const char* name) const;
    // The position of the subsection named by the `len` characters at `name`, or -1.
    int subsectionIndex(const char* name, int len) const;
    void rebuildSubsectionIndex();
    bool findValue(const char* name, std::vector<QString>& paths, bool all) const;

    QByteArray m_path;
    QByteArray m_name;
    std::vector<Entry> m_entries;
    // The position of every entry by its name folded to one case.
    QHash<QByteArray, int> m_index;
    std::vector<shared_ptr<MetaDataSection>> m_subsections;
    // The position of every subsection by its name folded to one case (the first of equal ones).
    QHash<QByteArray, int> m_subsectionIndex;
};

class MetaData : public Scriptable {
    Q_OBJECT
public:
    MetaData();
    // Shares the root.
    MetaData(const MetaData& other);
    Scriptable* Clone() const override { return new MetaData(*this); }

    bool IsExistSection(const char* path) const;
    const shared_ptr<MetaDataSection>& GetSection(const char* path) const;
    shared_ptr<MetaDataSection>& rwGetSection(const char* path);
    bool DeleteSection(const char* path);
    void FindByValueName(const char* name, std::vector<QString>& paths, bool all) const;

    const shared_ptr<MetaDataSection>& Root() const { return m_root; }

private:
    shared_ptr<MetaDataSection> m_root;
};

// The display name of an adjustment kind (0 to 8), with "..." for kinds that open a dialog
// when `dots` is not 0.
QString GetTranslateText(int type, int dots);

// The text of one stored guide position in the "/NEMRO" values "GuidelinesHorz" and
// "GuidelinesVert": the shortest decimal form that reads back as the same double, then ";".
// Every writer of a guide position uses it, so that a guide comes back exactly where it was.
QString GuidePositionText(double position);

}  // namespace Nemro::Document
