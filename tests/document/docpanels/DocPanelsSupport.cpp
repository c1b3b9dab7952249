/*
 * Builds the five-layer document the panel tests share, prints a layer tree as text and plays
 * mouse drags on item views. loadFiveLayers fills a workspace through SetDocuments, and dumpTree
 * walks the rows of a tree from its invisible root. dragFrom sends a press, two moves and a
 * release while a DragCatcher on the view notes the first child created. RecordingPanel keeps the
 * workspace between start and accept, so start has to come first for an answer to end a
 * transaction.
 */
#include "DocPanelsSupport.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>

#include "document/layers/LayerCombiner.h"
#include "document/layers/RasterLayer.h"
#include "document/panels/LayersComponent.h"

namespace Nemro::PanelsTest {

using namespace Nemro::Document;

int RecordingPanel::alive = 0;
RecordingPanel* RecordingPanel::last = nullptr;

RecordingPanel::~RecordingPanel()
{
    // Destroying an older panel leaves last alone; destroying the newest one clears it, even if
    // older panels are still alive.
    --alive;
    if (last == this) last = nullptr;
}

void RecordingPanel::start(WorkSpace* workspace)
{
    started = workspace;
    if (workspace) workspace->BeginTransaction(QStringLiteral("Recorded"), QString(), BM_Panel);
}

void RecordingPanel::accept(bool accepted)
{
    // The answer is recorded before the check, so a repeated accept still counts but neither
    // commits nor rolls back a second time.
    answers.push_back(accepted);
    if (!started || !started->InTransaction()) return;
    if (accepted)
        started->Commit();
    else
        started->Rollback();
}

QWidget* PanelEffect::MakePropertyUI(const void* context) const
{
    return new RecordingPanel(context);
}

void loadFiveLayers(WorkSpace& ws, Nemro::Detail::SizeT<int> size, DataStorage::ColorSpace space)
{
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize(size);
    d->SetChannelSet(DataStorage::ChannelSet::standardChannels(space, true));
    d->SetChannelType(DataStorage::TypeUInt8);
    auto add = [&](unsigned parent, unsigned below, Layer* raw, const char* name) {
        raw->SetName(QString::fromLatin1(name));
        // As the program's documents: every layer but a group blends through a combiner.
        if (raw->Type() != LayerTypeGroup) raw->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
        shared_ptr<Layer> l(raw);
        d->internalAddLayer(l, parent, below, InsertBelow);
    };
    // Later calls refer to layers by id, and ids follow the order of these calls: G has to be
    // second and C fourth for the parent 2 and the neighbour 4 to be right.
    add(0, 0, new RasterLayer, "A");
    add(0, 1, new LayerGroup, "G");
    add(0, 2, new RasterLayer, "B");
    add(2, 0, new RasterLayer, "C");
    add(2, 4, new RasterLayer, "D");
    snapshots_t s;
    s.records.push_back({d, QString()});
    ws.SetDocuments(s, "doc", true);
}

namespace DocPanelsSupportLocal {

void dumpItem(QTreeWidgetItem* item, int depth, QString& out)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* c = item->child(i);
        // A row without a record still gets a line, so it shows up in a comparison.
        const auto* h = GUI::LayersComponent::Holder(c);
        out += QString(depth * 2, QLatin1Char(' '));
        if (h)
            out += QStringLiteral("(%1,%2,%3) \"%4\" sel=%5 pv=%6 ov=%7 locks=%8/%9 state=%10 mask=%11\n")
                       .arg(h->layerId)
                       .arg(int(h->nodeType))
                       .arg(h->effectIndex)
                       .arg(c->text(0))
                       .arg(c->isSelected())
                       .arg(h->parentsVisible)
                       .arg(h->ownVisible)
                       .arg(h->inheritedLocks)
                       .arg(h->ownLocks)
                       .arg(h->layerState & 7u)
                       .arg(!h->maskThumbnail.isNull());
        else
            out += QStringLiteral("(no holder)\n");
        dumpItem(c, depth + 1, out);
    }
}

}  // namespace DocPanelsSupportLocal

QString dumpTree(QTreeWidget* tree)
{
    QString out;
    DocPanelsSupportLocal::dumpItem(tree->invisibleRootItem(), 0, out);
    return out;
}

void dragMove(QWidget* viewport, QPoint at)
{
    // A move names no button of its own; the held left button is in the button state, which is
    // what views check for dragging.
    QMouseEvent e(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
}

bool DragCatcher::eventFilter(QObject*, QEvent* event)
{
    // The child is still under construction when this event arrives, so only its pointer is kept
    // and drag() finds out its type later. The QPointer turns null if the object is deleted.
    if (event->type() == QEvent::ChildAdded && !made) made = static_cast<QChildEvent*>(event)->child();
    return false;
}

QDrag* DragCatcher::drag() const { return qobject_cast<QDrag*>(made.data()); }

QDrag* dragFrom(QAbstractItemView* view, QPoint press)
{
    QWidget* vp = view->viewport();
    DragCatcher catcher;
    view->installEventFilter(&catcher);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, press);
    // The drag begins some way from the press, where the pointer then is.
    const QPoint away = press + QPoint(QApplication::startDragDistance() + 9, 3);
    // The first move stays below the drag distance; the second passes it, with the cursor already
    // moved so that both positions agree.
    dragMove(vp, press + QPoint(1, 0));
    QCursor::setPos(vp->mapToGlobal(away));
    dragMove(vp, away);
    view->removeEventFilter(&catcher);
    // Releasing leaves the view without a held button for whatever the test does next.
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, away);
    return catcher.drag();
}

}  // namespace Nemro::PanelsTest
