/*
 * Turns one transform request into a workspace transaction, either run to its end silently or
 * steered by hand through mouse and panel. IncompatibilityText comes first: besides refusing, it
 * settles request.target and targetLayers, which OnConnectWorkSpace then reads to name the history
 * entry and choose an engine. From there data runs both ways: panel slots turn a typed absolute
 * value into a relative command for the engine, and ParamsToUI writes the engine's state back with
 * signals blocked. OnOk and OnCancel end the transaction and drop the engine, so the handlers test
 * for a null engine. The closing flag keeps the editor from asking for its own removal twice.
 */
#include "document/xform/TransformEditor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "datastorage/foundation/Settings.h"
#include "datastorage/foundation/SignalBlocker.h"
#include "dataview/ImageWindow.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/Selection.h"
#include "document/workspace/RenderGraph.h"
#include "document/workspace/WorkSpace.h"
#include "document/xform/FreeTransform.h"
#include "document/xform/ShapesTransform.h"
#include "document/xform/TextTransform.h"
#include "document/xform/TransformFTE.h"
#include "gpu/FastViewport.h"
#include "gui/WarningDlg.h"
#include "style/StyleCommon.h"
#include "style/StyleIcons.h"

namespace Nemro::Document::Filters {

using namespace Nemro::Document::XFormUtils;
using Detail::PointT;
using Detail::RectT;

namespace {

// A reason the editor refuses a request, in the brushes' catalogue.
QString refusal(const char* source) { return QCoreApplication::translate("Brushes", source); }

// Sets what the numeric fields have in common. The range is left at the spin box default here,
// because the scale limits depend on the data size; MakePropertyUI sets it.
QDoubleSpinBox* makeField(QWidget* parent, const char* name, const QString& suffix)
{
    auto* f = new QDoubleSpinBox(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setDecimals(2);
    f->setSingleStep(1);
    f->setMinimumWidth(50);
    f->setSuffix(suffix);
    return f;
}

QLabel* makeLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A group is measured by its children's opacity bounds, so a group whose children show nothing
// counts as empty in the same way as a blank layer.
RectT<int> layerBounds(const Layer* l)
{
    if (const auto* g = dynamic_cast<const LayerGroup*>(l)) return g->ChildrenOpacityBounds();
    return l->OpacityBounds();
}

}  // namespace

// ---- the panel form ---------------------------------------------------------------------------

void Ui_TransformEditor::setupUi(QWidget* form)
{
    // Widgets are made without text and laid out in pairs of rows: a caption on the even row, its
    // fields on the odd row below, with column 2 kept for the toggle buttons. Connections and
    // ranges are not made here but in MakePropertyUI.
    form->setObjectName(QStringLiteral("TransformEditor"));
    form->resize(316, 164);
    auto* v = new QVBoxLayout(form);
    v->setSpacing(2);
    v->setContentsMargins(4, 4, 4, 4);
    auto* grid = new QGridLayout();
    grid->setSpacing(2);
    grid->setContentsMargins(0, 0, 0, 0);
    lOffset = makeLabel(form, "label");
    sOffsetX = makeLabel(form, "sOffsetX");
    eOffsetX = makeField(form, "eOffsetX", QStringLiteral(" px"));
    chRelativePivot = new QToolButton(form);
    chRelativePivot->setObjectName(QStringLiteral("chRelativePivot"));
    chRelativePivot->setCheckable(true);
    sOffsetY = makeLabel(form, "sOffsetY");
    eOffsetY = makeField(form, "eOffsetY", QStringLiteral(" px"));
    // Each quantity's name stands on a row of its own above its fields: the fields get the
    // panel's width, and show their whole value and unit whatever the name's length.
    grid->addWidget(lOffset, 0, 0, 1, 5);
    grid->addWidget(sOffsetX, 1, 0);
    grid->addWidget(eOffsetX, 1, 1);
    grid->addWidget(chRelativePivot, 1, 2);
    grid->addWidget(sOffsetY, 1, 3);
    grid->addWidget(eOffsetY, 1, 4);
    // The expanding spacer in a sixth column takes the spare width, so the fields stay together at
    // the left when the panel is wide.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 5);
    lScale = makeLabel(form, "label_2");
    sScaleX = makeLabel(form, "sScaleX");
    eScaleX = makeField(form, "eScaleX", QStringLiteral(" %"));
    chScaleAspect = new QToolButton(form);
    chScaleAspect->setObjectName(QStringLiteral("chScaleAspect"));
    chScaleAspect->setCheckable(true);
    sScaleY = makeLabel(form, "sScaleY");
    eScaleY = makeField(form, "eScaleY", QStringLiteral(" %"));
    grid->addWidget(lScale, 2, 0, 1, 5);
    grid->addWidget(sScaleX, 3, 0);
    grid->addWidget(eScaleX, 3, 1);
    grid->addWidget(chScaleAspect, 3, 2);
    grid->addWidget(sScaleY, 3, 3);
    grid->addWidget(eScaleY, 3, 4);
    lRotate = makeLabel(form, "label_3");
    sRotate = makeLabel(form, "sRotate");
    eRotate = makeField(form, "eRotate", QString::fromUtf8(" \xC2\xB0"));
    grid->addWidget(lRotate, 4, 0, 1, 5);
    grid->addWidget(sRotate, 5, 0);
    grid->addWidget(eRotate, 5, 1);
    lSkew = makeLabel(form, "label_4");
    sSkewX = makeLabel(form, "sSkewX");
    eSkewX = makeField(form, "eSkewX", QString());
    sSkewY = makeLabel(form, "sSkewY");
    eSkewY = makeField(form, "eSkewY", QString());
    grid->addWidget(lSkew, 6, 0, 1, 5);
    grid->addWidget(sSkewX, 7, 0);
    grid->addWidget(eSkewX, 7, 1);
    grid->addWidget(sSkewY, 7, 3);
    grid->addWidget(eSkewY, 7, 4);
    bnResetPivot = new QPushButton(form);
    bnResetPivot->setObjectName(QStringLiteral("bnResetPivot"));
    bnResetPivot->setFixedHeight(20);
    // Across every field column, so a long name in another language widens no column alone.
    grid->addWidget(bnResetPivot, 8, 0, 1, 5);
    v->addLayout(grid);
    auto* line = new QFrame(form);
    line->setObjectName(QStringLiteral("line_2"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    v->addWidget(line);
    // Takes the spare height, which keeps the button box at the bottom of the panel.
    v->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, form);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    v->addWidget(buttonBox);
    Style::setStyleIcon(chRelativePivot, "DocumentFilters/XForm/relative_point", Style::nemroShapeNone);
    Style::setStyleIcon(chScaleAspect, "DocumentFilters/XForm/aspect_ratio", Style::nemroShapeNone);
    // Must come last: it writes through the label and button pointers assigned above.
    retranslateUi(form);
}

// Also called by Retranslate while the panel is in use, so it sets text and nothing else. The
// third argument of translate tells equal sources apart: "H:" stands for Height under scale and
// for Horizontal under skew, and a language may need two different words.
void Ui_TransformEditor::retranslateUi(QWidget*)
{
    lOffset->setText(QCoreApplication::translate("TransformEditor", "Offset"));
    sOffsetX->setText(QCoreApplication::translate("TransformEditor", "X:", "X offset"));
    sOffsetY->setText(QCoreApplication::translate("TransformEditor", "Y:", "Y offset"));
    lScale->setText(QCoreApplication::translate("TransformEditor", "Scale "));
    sScaleX->setText(QCoreApplication::translate("TransformEditor", "W:", "Width"));
    sScaleY->setText(QCoreApplication::translate("TransformEditor", "H:", "Height"));
    lRotate->setText(QCoreApplication::translate("TransformEditor", "Rotate "));
    sRotate->setText(QCoreApplication::translate("TransformEditor", "A:", "Angle"));
    lSkew->setText(QCoreApplication::translate("TransformEditor", "Skew"));
    sSkewX->setText(QCoreApplication::translate("TransformEditor", "H:", "Horizontal"));
    sSkewY->setText(QCoreApplication::translate("TransformEditor", "V:", "Vertical"));
    chRelativePivot->setText(QCoreApplication::translate("TransformEditor", "R"));
    chRelativePivot->setToolTip(QCoreApplication::translate("TransformEditor", "Position Relative Pivot"));
    chScaleAspect->setText(QCoreApplication::translate("TransformEditor", "L"));
    chScaleAspect->setToolTip(QCoreApplication::translate("TransformEditor", "Maintain aspect ratio"));
    bnResetPivot->setText(QCoreApplication::translate("TransformEditor", "Reset Pivot"));
}

// ---- construction and the request check -------------------------------------------------------

TransformEditor::TransformEditor(const sXFromLParam& r) : request(r), ui(new Ui_TransformEditor)
{
    // Silence is set before any other call, since saving, restoring, the panel and the window
    // handlers all test it.
    if (request.silent) SetSilence(true);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The signal is looked up by name at run time because a plain QCoreApplication has no
        // languageChanged; the string form of connect needs no compile-time knowledge of the
        // application class.
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
    }
}

TransformEditor::~TransformEditor()
{
    // The engine was given a pointer to this editor, so it goes first, while the panel and the
    // other members still exist.
    engine.reset();
    // The panel is the editor's own wherever the window shows it: the window may take it out of
    // its box (and so out of its widget tree) only after the editor has gone, which would leave
    // it with no owner at all. The box holds it through a guarded pointer.
    if (panel) panel->deleteLater();
    // A palette with a parent is deleted by that parent; an orphan has to be released here.
    if (toolPalette && !toolPalette->parent()) toolPalette->deleteLater();
}

// Returns an empty string when the transform may start, otherwise the reason to show. Though
// const, it has a lasting result in the mutable members: request.target and targetLayers hold what
// OnConnectWorkSpace will work on. A later check starts from the target this one left.
QString TransformEditor::IncompatibilityText(const Document::WorkSpace* ws) const
{
    const QString base = WorkSpaceFilter::IncompatibilityText(ws);
    if (!base.isEmpty()) return base;
    const DocumentData* doc = ws->Document().get();
    if (!doc) return refusal("No layer selected");
    // Cleared before the target is examined, so a repeated check does not add the same layers
    // twice. For the selection (0) and the whole image (4) the list stays empty.
    targetLayers.Clear();
    if (request.target == 0) {
        const shared_ptr<Selection>& s = doc->GetSelection(ws->ActiveSelection(), false);
        if (!s || !s->Raster()) return refusal("Can't transform empty selection");
        if (s->IsLocked()) return refusal("Can't transform locked selection");
        return QString();
    }
    // The whole image takes only silent requests without move or skew, and a scale must have a
    // zero component. A scale of (-1, 0) passes and is later named a horizontal flip; (2, 2) is
    // refused.
    if (request.target == 4) {
        const int32_t m = request.mode;
        const bool ok = request.silent && !(m & XF_Move) && !(m & XF_Skew) &&
                        (!(m & XF_Scale) || request.value.x == 0 || request.value.y == 0);
        return ok ? QString() : refusal("Invalid transform image mode");
    }
    const DataStorage::ChannelSet working = ws->WorkingChannels();
    const bool maskWorking = working.contains(DataStorage::Mask);
    if (working.colorSpace() == 0 && !maskWorking) return refusal("There are no corresponding colour channels");
    ActiveLayers active = ws->GetActiveLayers();
    // Works on a local copy, so normalizing the list does not alter the workspace's own active
    // layers.
    doc->NormalizeActiveLayers(active, 0);
    if (active.layers.empty()) return refusal("No layer selected");
    const bool single = active.layers.size() == 1;
    const bool maskEdited = active.maskSelected != 0;
    bool singleGroup = false;
    bool maskBranch = false;
    const Layer* maskLayer = nullptr;
    for (size_t i = 0; i < active.layers.size(); ++i) {
        const unsigned id = active.layers[i];
        const Layer* L = doc->GetLayer(id).get();
        if (!L) continue;
        if (!doc->IsLayerVisible(id)) return refusal("Layer inaccessible");
        if (doc->TotalLayerLocks(id) & LockAll) return refusal("All layer data locked");
        // Three ways lead to the mask: it was asked for (target 1, judged by the first layer), it
        // is selected on the single active layer, or the mask channel is the working one. The loop
        // stops here, and the mask rules below decide instead of the layer rules.
        if ((i == 0 && request.target == 1) || (single && maskEdited) || maskWorking) {
            maskBranch = true;
            maskLayer = L;
            break;
        }
        const auto* group = dynamic_cast<const LayerGroup*>(L);
        // Remembered for after the loop, where a single group is handled as a set of layers
        // (target 3).
        if (single) singleGroup = group != nullptr;
        if (L->Locks() & LockPosition) return refusal("Layer move locked");
        if (group && group->HasLockedChildren(LayerLocks(LockPosition | LockAll))) return refusal("Group contains locked layer");
        const DataStorage::ChannelSet colours = working.filter(DataStorage::ChannelFilter(1));
        // With exactly one colour channel at work, the layer must take part in blending through
        // that channel; with several, this test is skipped.
        if (colours.count() == 1 && !L->BlendChannels().contains(DataStorage::Channel(colours.begin().id())))
            return refusal("Color channel disabled in 'Blending Options'");
        const int type = L->Type();
        if (type == LayerTypeGroup || type == LayerTypeRaster || type == LayerTypeText || type == LayerTypeShapes ||
            type == LayerTypeArtistic) {
            // An empty layer is a refusal only when it stands alone. Among several it is left out:
            // of three active layers with one empty, two ids are kept, and the target still
            // becomes 3 because that test counts the active layers.
            if (!layerBounds(L).isEmpty()) targetLayers.layers.push_back(id);
            else if (single) return refusal("Can't transform empty layer");
        }
    }
    if (maskBranch) {
        const Layer* L = maskLayer;
        if (!L->HasMask() || (L->IsMaskLinked() && (L->Locks() & LockPosition))) return refusal("Layer mask move locked");
        const auto* group = dynamic_cast<const LayerGroup*>(L);
        if (group && L->IsMaskLinked() && group->HasLockedChildren(LayerLocks(LockPosition | LockAll)))
            return refusal("Group contains locked layer");
        // A linked mask that is not itself selected moves together with its layer (2); an unlinked
        // or selected mask moves alone (1). Only the first case can grow into 3, for a single
        // group or for two or more layers.
        request.target = (L->IsMaskLinked() && !maskEdited) ? 2 : 1;
        targetLayers = active;
        if (request.target == 2) {
            singleGroup = single && group;
            if (singleGroup || active.layers.size() >= 2) request.target = 3;
        }
        return QString();
    }
    // Reached with an empty list when each of several layers was empty or of a type not accepted
    // above.
    if (targetLayers.layers.empty()) return refusal("There are no suitable layers for transform");
    if (singleGroup || active.layers.size() >= 2) request.target = 3;
    return QString();
}

void TransformEditor::SaveParameters(ISettings& settings, bool) const
{
    // A silent run must not overwrite what the user chose in the panel.
    if (Silence()) return;
    settings.setValue(QStringLiteral("relativePivot"), relativePivot ? 1 : 0);
}

void TransformEditor::RestoreParameters(ISettings& settings, bool)
{
    if (Silence()) return;
    relativePivot = settings.value(QStringLiteral("relativePivot"), 1).toInt() != 0;
    // The aspect lock is not stored: each restore turns it on again, whatever it was when the
    // settings were saved.
    aspectLock = true;
}

// ---- life ---------------------------------------------------------------------------------

void TransformEditor::OnConnectWorkSpace()
{
    // Opens the transaction, then chooses the engine. It relies on IncompatibilityText having
    // settled request.target and targetLayers before.
    Document::WorkSpace* ws = rwWorkSpace();
    if (!ws) return;
    const int t = request.target;
    const bool rotate = (request.mode & XF_Rotate) != 0;
    const bool flipH = request.value.x < 0;
    // The history's names, by operation (rotate, flip horizontally, flip vertically, free) and
    // target (selection, mask, image, layer); translated when shown.
    static const char* const kNames[4][4] = {
        {QT_TRANSLATE_NOOP("UndoRedo", "Rotate Selection"), QT_TRANSLATE_NOOP("UndoRedo", "Rotate Mask"),
         QT_TRANSLATE_NOOP("UndoRedo", "Rotate Image"), QT_TRANSLATE_NOOP("UndoRedo", "Rotate")},
        {QT_TRANSLATE_NOOP("UndoRedo", "Flip Horizontal Selection"), QT_TRANSLATE_NOOP("UndoRedo", "Flip Horizontal Mask"),
         QT_TRANSLATE_NOOP("UndoRedo", "Flip Horizontal Image"), QT_TRANSLATE_NOOP("UndoRedo", "Flip Horizontal")},
        {QT_TRANSLATE_NOOP("UndoRedo", "Flip Vertical Selection"), QT_TRANSLATE_NOOP("UndoRedo", "Flip Vertical Mask"),
         QT_TRANSLATE_NOOP("UndoRedo", "Flip Vertical Image"), QT_TRANSLATE_NOOP("UndoRedo", "Flip Vertical")},
        {QT_TRANSLATE_NOOP("UndoRedo", "Free Transform Selection"), QT_TRANSLATE_NOOP("UndoRedo", "Free Transform Mask"),
         QT_TRANSLATE_NOOP("UndoRedo", "Free Transform Image"), QT_TRANSLATE_NOOP("UndoRedo", "Free Transform")}};
    // Both indexes fold the request into the table above. Targets 2 and 3 share the plain layer
    // column, and any request that is not silent takes the "Free Transform" row. A silent rotation
    // of a mask gives operation 0 and target 1, so "Rotate Mask".
    const int target = t == 0 ? 0 : t == 1 ? 1 : t == 4 ? 2 : 3;
    const int operation = !request.silent ? 3 : rotate ? 0 : flipH ? 1 : 2;
    const QString name = QString::fromLatin1(kNames[operation][target]);
    // Read before BeginTransaction. The free-transform engine receives this document as its source
    // beside the working one, which is fetched after the transaction has begun.
    const shared_ptr<DocumentData> source = ws->Document();
    ws->BeginTransaction(name, QString(), BM_Panel);
    shared_ptr<DocumentData>& working = ws->rwDocument();
    // Zero stands for "not exactly one layer", which leads to the free-transform engine.
    const unsigned single = targetLayers.layers.size() == 1 ? targetLayers.layers.front() : 0;
    const Layer* one = single && working ? working->GetLayer(single).get() : nullptr;
    // A single text layer gets its own engine, unless the mask alone or the whole image is the
    // target; then the layer's content is not what is being transformed.
    if (one && one->Type() == LayerTypeText && t != 1 && t != 4) {
        shared_ptr<Layer>& l = ws->rwGetLayer(working, single, 1);
        // Called before l.get(), because the engine keeps working on the raw pointer it is given
        // and must get the layer that belongs to this document alone.
        l.ExclusiveData();
        engine.reset(new TransformFTE<TextTransform>(this, ws, working, nullptr, l.get(), request));
    } else if (one && one->Type() == LayerTypeShapes && t != 1 && t != 4 && request.shapes) {
        shared_ptr<Layer>& l = ws->rwGetLayer(working, single, 1);
        l.ExclusiveData();
        engine.reset(new TransformFTE<ShapesTransform>(this, ws, working, nullptr, l.get(), request));
    } else {
        engine.reset(new TransformFTE<FreeTransform>(this, ws, source.get(), working, targetLayers, request));
    }
    // A silent request is carried out at once, without a window. The end is queued with a zero
    // timer so that OnOk or OnCancel, which ask for this filter's removal, run from the event loop
    // after this call has returned.
    if (Silence()) {
        if (engine->InitWithoutViewport()) {
            engine->RunCommand(request, false);
            QTimer::singleShot(0, this, SLOT(OnOk()));
        } else {
            QTimer::singleShot(0, this, SLOT(OnCancel()));
        }
        return;
    }
    connect(engine.get(), &Transform::MenuActionStateChanged, this, &TransformEditor::OnMenuActionStateChanged);
}

void TransformEditor::OnDisconnectWorkSpace()
{
    // If OnOk or OnCancel is already ending the editor, nothing is left to do. Otherwise closing
    // is set before OnCancel, so the changes are rolled back without a request to remove a filter
    // that is already being disconnected.
    if (closing) return;
    closing = true;
    OnCancel();
}

void TransformEditor::OnConnectImageWindow()
{
    if (Silence() || !engine) return;
    DataView::ImageWindow* w = ImageWindow();
    if (w) {
        // A view the engine can't use ends the edit, again through the event loop and not from
        // inside the connection call.
        if (!engine->InitContentViewport(w)) {
            QTimer::singleShot(0, this, SLOT(OnCancel()));
            return;
        }
    } else if (engine->imageWindow) {
        engine->InitContentViewport(nullptr);
    }
    GPU::FastViewport* view = engine->viewport;
    // The edit was started by a press that is still held down. The engine did not see that press,
    // so one is made up at the cursor's position, and the user can go on dragging without a second
    // click. If the button is up or the cursor is outside the view, no drag begins.
    if (w && view && request.startDrag && (QApplication::mouseButtons() & Qt::LeftButton)) {
        const QPoint p = view->mapFromGlobal(QCursor::pos());
        if (view->rect().contains(p)) {
            // The panel is built before the press, since ParamsToUI does nothing until it exists.
            MakePropertyUI();
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(view->mapToGlobal(p)), Qt::LeftButton,
                              Qt::NoButton, QApplication::keyboardModifiers());
            engine->eventFilter(view, &press);
        }
    }
}

void TransformEditor::OnDisconnectImageWindow()
{
    if (!Silence() && engine && engine->imageWindow) engine->InitContentViewport(nullptr);
}

void TransformEditor::OnOk()
{
    Document::WorkSpace* ws = rwWorkSpace();
    if (ws && ws->InTransaction()) {
        if (engine) {
            // The order matters: the engine finishes its work inside the open transaction, lets go
            // of the view, and is destroyed only after the commit. With no transaction open, this
            // whole step is skipped, so a second call does not commit again.
            engine->Cleanup(true);
            if (engine->imageWindow) engine->InitContentViewport(nullptr);
        }
        ws->Commit();
        engine.reset();
    }
    // The removal is requested once. Callers that set closing beforehand get the commit without
    // the request.
    if (!closing) {
        closing = true;
        if (ws) ws->RequestRemove_NIG_Filter();
    }
}

void TransformEditor::OnCancel()
{
    Document::WorkSpace* ws = rwWorkSpace();
    if (ws && ws->InTransaction()) {
        if (engine) {
            // Mirrors OnOk: the engine is told to give up its result, detached, and dropped after
            // the rollback.
            engine->Cleanup(false);
            if (engine->imageWindow) engine->InitContentViewport(nullptr);
        }
        ws->Rollback();
        engine.reset();
    }
    if (!closing) {
        closing = true;
        if (ws) ws->RequestRemove_NIG_Filter();
    }
}

// ---- following the view -----------------------------------------------------------------------

void TransformEditor::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    // Every mode but 2 is treated like a change of the view. The size passed on is a dummy, as
    // OnViewportSize doesn't read it.
    if (int(mode) == 2) return;
    OnViewportSize(DataView::SizeT<int>(0, 0));
}

void TransformEditor::OnImageZoom(double) { OnViewportSize(DataView::SizeT<int>(0, 0)); }

void TransformEditor::OnViewportMove(const DataView::PointT<double>&) { OnViewportSize(DataView::SizeT<int>(0, 0)); }

// The common end of zoom, scroll, resize and cursor updates: the mouse may be still, but the image
// has moved beneath it, so what lies under the cursor is worked out again.
void TransformEditor::OnViewportSize(const DataView::SizeT<int>&)
{
    if (!engine || !engine->imageWindow || !engine->viewport) return;
    // Does nothing while the engine has an auto-scroll step on either axis; 1e-6 serves as zero.
    if (std::fabs(engine->autoScrollStep.x) > 1e-6 || std::fabs(engine->autoScrollStep.y) > 1e-6) return;
    const QPoint p = engine->imageWindow->CurrentMousePosition();
    if (engine->dragState != 0) {
        // During a drag, the press position is refreshed for the changed view first; then a
        // made-up move at the unchanged mouse position makes the engine recompute the drag.
        engine->ForceRefreshPressPos();
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(engine->viewport->mapToGlobal(p)), Qt::LeftButton,
                         Qt::NoButton, QApplication::keyboardModifiers());
        engine->eventFilter(engine->viewport, &move);
    } else {
        // With no drag, only the mode offered under the cursor can have changed.
        engine->UpdateTransformModeByMouse(PointT<int>(p.x(), p.y()));
    }
    engine->UpdateDecorations();
}

// ---- host menu actions ------------------------------------------------------------------------

bool TransformEditor::CanDoHostMenuAction(eActionType action, const void* data) const
{
    // Answers whether the host may perform an action, by its number. For 8 without data and for 9
    // it may also open a question box, so asking is not free of side effects; the reply is kept in
    // switchAnswer for DoHostMenuAction.
    if (!engine || int(action) > 9) return false;
    switch (int(action)) {
    case 0: return true;
    case 1: return engine->isUndoAvailable();
    case 2: return engine->isRedoAvailable();
    case 8:
        // With data, action 8 brings a further transform request for the running engine, which is
        // accepted only between drags.
        if (data) return engine->dragState == 0;
        [[fallthrough]];
    case 9: {
        // Reset first, so an earlier reply can't be taken for this one. With nothing to undo, no
        // question is asked and the action is refused.
        switchAnswer = 0x400000;
        if (!engine->isUndoAvailable()) return false;
        switchAnswer = WarningDlg::MsgBoxAsk(engine->viewport, QCoreApplication::translate("DocumentFilters", "Apply the transformation?"),
                                             Name());
        // Every reply except 0x10000 lets the host go on; DoHostMenuAction then applies the
        // transform only for 0x4000.
        return switchAnswer != 0x10000;
    }
    default: return false;
    }
}

bool TransformEditor::DoHostMenuAction(eActionType action, const void* data)
{
    if (!engine || int(action) > 9) return false;
    switch (int(action)) {
    case 1:
        engine->undo();
        return true;
    case 2:
        engine->redo();
        return true;
    case 8: {
        if (!data || engine->dragState != 0) return false;
        // The data must point to an sXFromLParam. A silent request is run at once on the current
        // transform; any other just changes which mode the engine allows.
        const auto* r = static_cast<const sXFromLParam*>(data);
        if (r->silent) engine->RunCommand(*r, false);
        else engine->ChangeRestrictMode(r->mode);
        return true;
    }
    case 9:
        // Depends on CanDoHostMenuAction having been called just before, as the reply is stored
        // there. Setting closing first makes OnOk commit without asking for the filter's removal.
        if (switchAnswer == 0x4000) {
            closing = true;
            OnOk();
            return true;
        }
        return false;
    default: return false;
    }
}

// ---- the panel --------------------------------------------------------------------------------

QWidget* TransformEditor::MakePropertyUI() const
{
    // Builds the panel on the first call and only refreshes it on later ones. As panel is a
    // guarded pointer, a widget destroyed elsewhere reads as null and is built anew.
    if (Silence()) return nullptr;
    if (!panel) {
        // The method is const, but the slots change the editor, so the connections need a
        // non-const receiver.
        auto* self = const_cast<TransformEditor*>(this);
        QWidget* w = new QWidget();
        ui->setupUi(w);
        panel = w;
        double S = 10000;
        if (engine) {
            const Detail::SizeT<int> size = engine->MaxDataSize();
            const int M = std::max(size.width, size.height);
            if (M > 0) {
                // The limit, in percent, keeps the longer side within 64000 pixels and is then cut
                // to a round number. For 3000 pixels, 64000 / 3000 * 100 is about 2133; p is 1000,
                // so S becomes 2000, which gives 60000 pixels at most. Without an engine or a
                // size, 10000 stays.
                S = 64000.0 / M * 100;
                if (S > 1) {
                    const double p = std::trunc(std::pow(10.0, std::max(1.0, std::floor(std::log10(S)))));
                    S = std::trunc(S / p) * p;
                }
            }
        }
        // Ranges come before any values, because a spin box clamps what it is given: with the
        // default upper bound of 99.99, a scale of 100 % could not be shown. Negative scales are
        // allowed and mean mirroring.
        ui->eOffsetX->setRange(-64000, 64000);
        ui->eOffsetY->setRange(-64000, 64000);
        ui->eScaleX->setRange(-S, S);
        ui->eScaleY->setRange(-S, S);
        ui->eRotate->setRange(-360, 360);
        ui->eSkewX->setRange(-89, 89);
        ui->eSkewY->setRange(-89, 89);
        using DSB = QDoubleSpinBox;
        connect(ui->eOffsetX, QOverload<double>::of(&DSB::valueChanged), self, &TransformEditor::on_eOffsetX_valueChanged);
        connect(ui->eOffsetY, QOverload<double>::of(&DSB::valueChanged), self, &TransformEditor::on_eOffsetY_valueChanged);
        connect(ui->eScaleX, QOverload<double>::of(&DSB::valueChanged), self, &TransformEditor::on_eScaleX_valueChanged);
        connect(ui->eScaleY, QOverload<double>::of(&DSB::valueChanged), self, &TransformEditor::on_eScaleY_valueChanged);
        connect(ui->eRotate, QOverload<double>::of(&DSB::valueChanged), self, &TransformEditor::on_eRotate_valueChanged);
        connect(ui->eSkewX, QOverload<double>::of(&DSB::valueChanged), self, &TransformEditor::on_eSkewX_valueChanged);
        connect(ui->eSkewY, QOverload<double>::of(&DSB::valueChanged), self, &TransformEditor::on_eSkewY_valueChanged);
        // The toggles are connected through clicked, which setChecked does not emit, so setting
        // their state at the end of this method doesn't run the slots.
        connect(ui->chRelativePivot, &QToolButton::clicked, self, &TransformEditor::on_chRelativePivot_clicked);
        connect(ui->chScaleAspect, &QToolButton::clicked, self, &TransformEditor::on_chScaleAspect_clicked);
        connect(ui->bnResetPivot, &QPushButton::clicked, self, &TransformEditor::on_bnResetPivot_clicked);
        connect(ui->buttonBox, &QDialogButtonBox::accepted, self, &TransformEditor::OnOk);
        connect(ui->buttonBox, &QDialogButtonBox::rejected, self, &TransformEditor::OnCancel);
    }
    // Runs on every call, so a panel shown again matches the engine; 255 includes all four groups
    // of fields.
    ParamsToUI(255);
    ui->chRelativePivot->setChecked(relativePivot);
    ui->chScaleAspect->setChecked(aspectLock);
    return panel;
}

PointT<double> TransformEditor::shownOffset() const
{
    if (!engine) return {0, 0};
    // Handle point 8 or 0 is taken in content coordinates and mapped through the current
    // transform, so the offset shown follows scaling and rotation too.
    return engine->xform.ContentsToImage(engine->handlePoints[relativePivot ? 8 : 0]);
}

void TransformEditor::updateResetPivot() const
{
    if (!panel) return;
    // The button is usable only while the pivot is displaced by more than 1e-6 on some axis.
    const bool on = engine && (std::fabs(engine->pivotOffset.x) > 1e-6 || std::fabs(engine->pivotOffset.y) > 1e-6);
    if (ui->bnResetPivot->isEnabled() != on) ui->bnResetPivot->setEnabled(on);
}

// Copies engine state into the fields chosen by the mask: 1 offset, 2 angle, 4 scale, 8 skew; they
// can be combined. Without an engine the fields show the neutral transform: 0, and 100 % for
// scale.
void TransformEditor::ParamsToUI(int mask) const
{
    if (!panel) return;
    auto set = [](QDoubleSpinBox* f, double v) {
        if (f->value() == v) return;
        // Without the block, setValue would emit valueChanged, and the slot would send the value,
        // rounded to two decimals, back to the engine as a new command.
        SignalBlocker block(f);
        f->setValue(v);
    };
    if (mask & 1) {
        const PointT<double> o = shownOffset();
        set(ui->eOffsetX, o.x);
        set(ui->eOffsetY, o.y);
        updateResetPivot();
    }
    if (mask & 2) set(ui->eRotate, engine ? double(engine->xform.angle) : 0.0);
    if (mask & 4) {
        set(ui->eScaleX, engine ? 100 * engine->xform.scale.x : 100.0);
        set(ui->eScaleY, engine ? 100 * engine->xform.scale.y : 100.0);
    }
    if (mask & 8) {
        const std::pair<double, double> a = engine ? engine->xform.ShearToAngles() : std::pair<double, double>(0, 0);
        set(ui->eSkewX, a.first);
        set(ui->eSkewY, a.second);
    }
}

void TransformEditor::OnMenuActionStateChanged(int actionType)
{
    // An engine action may have moved the pivot, so the button is brought up to date before the
    // signal is passed on to the host.
    updateResetPivot();
    emit MenuActionStateChanged(actionType);
}

void TransformEditor::Retranslate()
{
    if (panel) ui->retranslateUi(panel);
}

// ---- panel to engine --------------------------------------------------------------------------

void TransformEditor::runCommand(int32_t mode, const PointT<double>& value)
{
    sXFromLParam r;
    r.mode = eXFormMode(mode);
    r.value = value;
    r.silent = false;
    r.target = 2;
    r.startDrag = false;
    r.shapes = nullptr;
    engine->RunCommand(r, true);
}

bool TransformEditor::clampField(QDoubleSpinBox* f, double v)
{
    // Setting the bounded value makes the field emit valueChanged again, and that second run of
    // the slot does the work. Returning true therefore tells the caller to stop with the old
    // value.
    if (v >= f->minimum() && v <= f->maximum()) return false;
    f->setValue(std::max(f->minimum(), std::min(f->maximum(), v)));
    return true;
}

void TransformEditor::on_eOffsetX_valueChanged(double v)
{
    if (!engine || clampField(ui->eOffsetX, v)) return;
    // The field holds an absolute position, and the engine wants the distance. With 120 shown and
    // 150 typed, the command is a move by 30 along X and 0 along Y.
    const PointT<double> cur = shownOffset();
    if (v == cur.x) return;
    runCommand(XF_Move, PointT<double>(v - cur.x, 0));
}

void TransformEditor::on_eOffsetY_valueChanged(double v)
{
    if (!engine || clampField(ui->eOffsetY, v)) return;
    const PointT<double> cur = shownOffset();
    if (v == cur.y) return;
    runCommand(XF_Move, PointT<double>(0, v - cur.y));
}

void TransformEditor::on_chRelativePivot_clicked()
{
    if (!engine) return;
    relativePivot = ui->chRelativePivot->isChecked();
    // Only the point whose position is shown changes; the transform itself stays as it is.
    ParamsToUI(1);
}

// Takes the wanted scales in percent and sends factors relative to the present ones: from 50 % to
// 200 % is 200 / 100 / 0.5 = 4. Both present scales must be nonzero because they are divisors,
// which is why the slots turn away a typed 0.
void TransformEditor::applyScale(double x, double y)
{
    const PointT<double> s = engine->xform.scale;
    if (x == 100 * s.x && y == 100 * s.y) return;
    runCommand(XF_Scale, PointT<double>(x / 100 / s.x, y / 100 / s.y));
}

void TransformEditor::on_eScaleX_valueChanged(double v)
{
    if (!engine || clampField(ui->eScaleX, v)) return;
    // Zero would flatten the content and leave no scale to divide by later. Writing 1 runs this
    // slot again with a usable value.
    if (v == 0) {
        ui->eScaleX->setValue(1);
        return;
    }
    lastScaleAxis = 0;
    // With the lock on, both axes get the same percentage, not the same factor: at 50 % and 25 %,
    // typing 100 sends factors 2 and 4. With it off, Y is given its present scale, so its factor
    // is 1.
    applyScale(v, aspectLock ? v : 100 * engine->xform.scale.y);
}

void TransformEditor::on_eScaleY_valueChanged(double v)
{
    if (!engine || clampField(ui->eScaleY, v)) return;
    if (v == 0) {
        ui->eScaleY->setValue(1);
        return;
    }
    // Remembered so that turning the lock on later takes over the axis edited last.
    lastScaleAxis = 1;
    applyScale(aspectLock ? v : 100 * engine->xform.scale.x, v);
}

void TransformEditor::on_chScaleAspect_clicked()
{
    if (!engine) return;
    aspectLock = ui->chScaleAspect->isChecked();
    if (!aspectLock) return;
    // Turning the lock on evens out the scales at once, led by the axis edited last. With 50 % by
    // 80 % and the height edited last, both go to 80 %: factors 1.6 and 1. Turning it off changes
    // nothing in the image.
    const double v = 100 * (lastScaleAxis == 0 ? engine->xform.scale.x : engine->xform.scale.y);
    applyScale(v, v);
}

void TransformEditor::on_eRotate_valueChanged(double v)
{
    if (!engine || clampField(ui->eRotate, v)) return;
    const double cur = double(engine->xform.angle);
    if (v == cur) return;
    // The angle step travels in x. From 30 to 45 degrees, the command is a rotation by 15.
    runCommand(XF_Rotate, PointT<double>(v - cur, 0));
}

void TransformEditor::on_eSkewX_valueChanged(double v)
{
    if (!engine || clampField(ui->eSkewX, v)) return;
    // The engine stores shear, so the present angles are derived from it, and the command carries
    // only the difference on the axis edited, with 0 for the other.
    const PointT<double> a = Transform::SkewAngles(engine->xform);
    if (a.x == v) return;
    runCommand(XF_Skew, PointT<double>(v - a.x, 0));
}

void TransformEditor::on_eSkewY_valueChanged(double v)
{
    if (!engine || clampField(ui->eSkewY, v)) return;
    const PointT<double> a = Transform::SkewAngles(engine->xform);
    if (a.y == v) return;
    runCommand(XF_Skew, PointT<double>(0, v - a.y));
}

void TransformEditor::on_bnResetPivot_clicked()
{
    if (engine) engine->ResetPivot();
}

// The main window's maker of the transform editor.
SmartPtr<WorkSpaceFilter> MakeTransformEditor(const sXFromLParam& request)
{
    // Nothing is opened or checked yet; the transaction starts when the editor is connected to a
    // workspace.
    return SmartPtr<WorkSpaceFilter>(new TransformEditor(request));
}

}  // namespace Nemro::Document::Filters
