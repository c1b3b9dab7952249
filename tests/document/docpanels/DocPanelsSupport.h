// Small documents for the panel tests and the fake effect kind they use.
#pragma once

#include <QAbstractItemView>
#include <QDrag>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <QWidget>
#include <vector>

#include "document/layers/LayerEffect.h"
#include "document/layers/LayerGroup.h"
#include "document/workspace/WorkSpace.h"

namespace Nemro::PanelsTest {

class FakeEffect : public Document::LayerEffect {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Drop Shadow")
public:
    explicit FakeEffect(int type = 2) : m_type(type) {}
    Document::Scriptable* Clone() const override { return new FakeEffect(*this); }
    int Type() const override { return m_type; }
    ePriority Priority() const override { return Below; }

private:
    int m_type;
};

// A property panel that records how an option form drives it: the workspace `start` got, each
// `accept` answer and the context it was made with. While started it holds a transaction open,
// as the program's property panels do, and `accept` commits or rolls it back.
class RecordingPanel : public QWidget {
    Q_OBJECT
public:
    explicit RecordingPanel(const void* context = nullptr) : context(context)
    {
        setMinimumSize(120, 40);
        ++alive;
        last = this;
    }
    const void* context;
    Document::WorkSpace* started = nullptr;
    std::vector<bool> answers;
    static int alive;
    static RecordingPanel* last;
    RecordingPanel(const RecordingPanel&) = delete;
    ~RecordingPanel() override;

public Q_SLOTS:
    void start(Nemro::Document::WorkSpace* workspace);
    void accept(bool accepted);
};

// An effect whose options panel is a RecordingPanel.
class PanelEffect : public FakeEffect {
    Q_OBJECT
public:
    explicit PanelEffect(int type = 3) : FakeEffect(type) {}
    Document::Scriptable* Clone() const override { return new PanelEffect(*this); }
    QWidget* MakePropertyUI(const void* context) const override;
};

// A render graph that only keeps the working channels (the workspace keeps none without one).
class ChannelsGraph : public Document::RenderGraph {
public:
    int BuildTree(const Document::shared_ptr<Document::DocumentData>& document, unsigned, const Document::ActiveLayers&,
                  int) override
    {
        if (document && m_working.isEmpty()) m_working = document->ChannelSet().filter(DataStorage::FilterColor);
        return 0;
    }
    void UpdateLayersPtr(unsigned, const Document::Layer*, bool, const Document::shared_ptr<Document::DocumentData>&,
                         int) override {}
    void ResetDocument() override {}
    void GenLayersThumbnail(const Document::shared_ptr<Document::DocumentData>&, unsigned, int) override {}
    void UpdateInitLayerPtr() override {}
    void Clear() override {}
    bool IsValid() const override { return true; }
    void Validate(bool) override {}
    void SetActiveLayer(unsigned, bool) override {}
    bool SetWorkingChannels(const DataStorage::ChannelSet& channels) override
    {
        if (channels.isEmpty() || channels == m_working) return false;
        m_working = channels;
        return true;
    }
    DataStorage::ChannelSet WorkingChannels() const override { return m_working; }
    int SetActiveSelection(const Document::Selection*) override { return 0; }
    void UpdateSelectionPtr(unsigned, const Document::Selection*, bool,
                            const Document::shared_ptr<Document::DocumentData>&, int) override {}
    void GenOthersThumbnail(int, const Document::shared_ptr<Document::DocumentData>&, unsigned) override {}
    void InvalidateLayerEffects(unsigned, int, const DataStorage::ChannelSet&) override {}

private:
    DataStorage::ChannelSet m_working;
};

// Top first: 1 "A", 2 "G" (group holding 4 "C", 5 "D"), 3 "B"; RGB + Alpha 8-bit, 64 x 32.
void loadFiveLayers(Document::WorkSpace& ws, Detail::SizeT<int> size = {64, 32},
                    DataStorage::ColorSpace space = DataStorage::ColorSpaceRGB);

// One line per row, depth first: indentation, (id, node type, index), text, selection and the
// visibility and lock fields of the row record.
QString dumpTree(QTreeWidget* tree);

// A move with the left button held over a view's viewport, as the window system sends it while
// the user drags.
void dragMove(QWidget* viewport, QPoint at);

// Notes the first child a view creates while installed on it: the drag object of a drag that the
// view starts. The offscreen platform runs no drag, so the drag ends at once; its object stays
// until the event loop deletes it.
class DragCatcher : public QObject {
public:
    QPointer<QObject> made;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QDrag* drag() const;
};

// Presses at `press` in a view's viewport (on a selected row), drags from there by more than the
// drag distance, with the pointer ending there, and returns the drag the view started (null when
// it started none).
QDrag* dragFrom(QAbstractItemView* view, QPoint press);

}  // namespace Nemro::PanelsTest
