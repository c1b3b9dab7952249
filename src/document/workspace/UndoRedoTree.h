// The history of one open document: groups of whole-document snapshots (steps, "Open",
// checkpoints, the auto-save state), isolation groups that a tool run opens and ends, two
// history states (the current one and the one the flip command returns to) and a size limit.
#pragma once

#include <QString>
#include <vector>

#include "datastorage/foundation/RefCounted.h"
#include "document/workspace/DocumentData.h"

namespace Nemro::Document {

class UndoRedo : public RefCounted<MultiThreadedLocks> {
public:
    enum eHolderType : int32_t { HolderStep = 0, HolderOpen = 1, HolderCheckpoint = 2, HolderAutoSave = 3 };
    enum eIsolationSyncMode : int32_t { SyncKeepAll = 0, SyncDropCurrent = 1, SyncDropAll = 2, SyncNewOpen = 3 };

    struct DataHolder {
        DataHolder() = default;
        DataHolder(const shared_ptr<DocumentData>& doc, const QString& n, const QString& i, eHolderType t)
            : document(doc), name(n), icon(i), type(t)
        {
        }
        shared_ptr<DocumentData> document;
        QString name;
        QString icon;
        SmartPtr<UndoRedo> group;
        eHolderType type = HolderStep;

        // The label (label true) or the user tag behind "{UT}" (label false) of a history text.
        static QString ParseInfoText(const QString& text, bool label);
        void ClearUserTag();
    };

    // Splits a history text into source and context for translation: part 0 the main text,
    // part n (1..9) the embedded argument n.
    static bool ParseTranslate(const QString& text, QString& context, QString& source, int part);
    // The translated text of a history text.
    static QString DisplayText(const QString& text);

    int32_t id = 0;
    QString name;
    eIsolationSyncMode syncMode = SyncKeepAll;
    shared_ptr<DocumentData> startDocument;
    std::vector<DataHolder> entries;
    int32_t current = -1;
    SmartPtr<UndoRedo> savedTree;
    int32_t savedParentPosition = -1;

    SmartPtr<UndoRedo> CloneTree() const;
    const UndoRedo* FindGroup(int id) const;
    UndoRedo* FindGroup(int id) { return const_cast<UndoRedo*>(std::as_const(*this).FindGroup(id)); }
    const UndoRedo* GetParent(const UndoRedo* group, int& index) const;
    // The document of the current entry, or the start document at position -1.
    const shared_ptr<DocumentData>& CurrentDocument() const
    {
        return current >= 0 ? entries[size_t(current)].document : startDocument;
    }
};

class UndoRedoTree {
public:
    struct sState {
        SmartPtr<UndoRedo> root;
        int32_t activeGroup = 0;
        int32_t position = -2;
        QString name;
    };

    UndoRedoTree();

    // Queries on the current state.
    const shared_ptr<DocumentData>& ActualDocument() const;
    const shared_ptr<DocumentData>& InitDocument() const;
    const UndoRedo* FindGroup(int id) const;
    const UndoRedo* ActiveGroup(const sState& state) const;
    UndoRedo* ActiveGroup(sState& state);
    const UndoRedo* ActiveGroup() const { return ActiveGroup(State()); }
    int ActiveGroupId() const;
    const UndoRedo::DataHolder* GroupAsEntry(const UndoRedo* group) const;
    void GetActivePath(std::vector<UndoRedo*>& path) const;
    void GetPathFor(int id, std::vector<UndoRedo*>& path) const;
    void GetDocsToActive(std::vector<shared_ptr<DocumentData>>& out) const;
    bool GetUndoPosition(int& group, int& position) const;
    bool GetRedoPosition(int& group, int& position) const;
    bool CanFlipState() const;
    QString ToFlipTextInfo() const;
    // Set when flipping would undo (the partner state lies before the current one), clear when
    // it would redo.
    bool FlipFlag() const { return m_flipDirection; }
    const sState& State() const { return m_states[m_current]; }
    const sState& Partner() const { return m_states[1 - m_current]; }
    int MaxSize() const { return m_limit; }
    bool InTransaction() const { return m_inTransaction; }

    // Changes.
    void SetMaxSize(int n) { m_limit = n > 0 ? n : -1; }
    SnapshotInfo Init(const snapshots_t& snapshots);
    void swap(UndoRedoTree& other);
    void BeginTransaction(const UndoRedo::DataHolder& entry, bool merge);
    void Commit(const shared_ptr<DocumentData>& document);
    void Rollback(shared_ptr<DocumentData>& document);
    bool SetPosition(int group, int position, bool record);
    void FlipState();
    bool CreateSnapshot(const QString& name, bool autoSave);
    bool RenameSnapshot(const QString& name);
    void Delete(int first, int last);
    int CreateIsolationGroup(const QString& name, const QString& icon, const char* owner,
                             UndoRedo::eIsolationSyncMode mode);
    void EndIsolationGroup(int id, bool keep);
    void CollapseIsolationGroup(int id);
    // Removes the user tag of the entry a smart restore would look at first.
    void ClearRestoreTag();

private:
    sState& cur() { return m_states[m_current]; }
    sState& partner() { return m_states[1 - m_current]; }
    void ExclusiveState_Position();
    void ExclusiveState_Tree(const QString& name);
    void DeleteToEnd(UndoRedo* group, int from);
    void CheckLimitSize(UndoRedo* group);
    void InternalDelete(UndoRedo* group, int first, int last);
    UndoRedo* parentOf(UndoRedo* group, int& index);

    int32_t m_limit = -1;
    sState m_states[2];
    int m_current = 0;
    bool m_flipDirection = true;
    bool m_inTransaction = false;
    bool m_merge = false;
    UndoRedo::DataHolder m_pending;
    ActiveLayers m_pendingActiveLayers;
    unsigned m_pendingActiveSelection = 0;
};

}  // namespace Nemro::Document
