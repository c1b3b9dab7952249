/*
 * Lets the user choose a crop rectangle, by hand, by a fixed ratio or by trimming, and then cuts
 * the document on a worker thread. Connecting a workspace opens a transaction and creates the
 * frame, the overlay that holds the rectangle and its transform; the panel's handlers change the
 * settings and pass them to it. OK freezes the frame into job data, the worker crops, and a code
 * sent back to the GUI side commits or rolls back. Each way out, by success, cancelling or nothing
 * to do, must end that transaction, and the finished flag keeps the removal of the editor from
 * being requested twice.
 */
#include "document/filters/CropEditor.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "cmm/ColorExchangeIO.h"
#include "datastorage/foundation/Settings.h"
#include "datastorage/pixels/Bounds.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/ImageWindow.h"
#include "document/filters/CropTransform.h"
#include "document/filters/ImageModeHelpers.h"
#include "document/layers/Selection.h"
#include "document/workspace/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gui/ColorWidget.h"
#include "gui/PopupSlider.h"
#include "gui/WarningDlg.h"
#include "style/StyleCommon.h"
#include "style/StyleIcons.h"

namespace Nemro::Document::Filters {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
namespace DS = Nemro::DataStorage;

namespace {

// The values of QMessageBox::Yes, No and Cancel, as compared with the answer of the question box.
constexpr int kYes = 0x4000;
constexpr int kNo = 0x10000;
constexpr int kCancel = 0x400000;

// Crop coordinates stay within +-2^30, so that sums and differences of two of them fit an int.
constexpr double kCoordinateLimit = double(1 << 30);

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Infinite and undefined values give 0,
// since converting them to int is undefined, and the rest is clamped before the conversion for the
// same reason.
int roundHalfAway(double v)
{
    const double r = std::round(v);
    if (!std::isfinite(r)) return 0;
    return int(std::clamp(r, -kCoordinateLimit, kCoordinateLimit));
}

QString trFilters(const char* text) { return QCoreApplication::translate("DocumentFilters", text); }

// The preset rows (from row 4): factor, short side and long side of the ratio boxes.
constexpr int kPresetFactor[13] = {10, 1, 2, 1, 2, 1, 3, 1, 1, 1, 3, 3, 2};
// Factor times side is what the ratio boxes show. They have no decimals, so 8.5:11 appears as 85
// and 110, and 4:5 with factor 2 as 8 and 10. The three tables and the preset list in
// MakePropertyUI must keep the same order and length.
constexpr int kPresetShort[13] = {1, 6, 4, 85, 3, 70, 2, 11, 85, 9, 1, 1, 1};
constexpr int kPresetLong[13] = {1, 7, 5, 110, 4, 99, 3, 17, 140, 16, 2, 3, 4};

// Alpha follows the colour components, so its index is the number of colour channels: 3 for a
// space with three of them. Because it depends on the colour space, it has to be computed for the
// very colour that is read or written.
int alphaIndex(const DS::ColorExchange& c)
{
    const int n = DS::ChannelSet::standardChannels(c.colorSpace, false).count();
    return std::clamp(n, 0, 4);
}

// The index is the eTrimMode value, which is also the item data of the list. A reordered
// enumeration would put the wrong names on the modes.
const char* kTrimNames[5] = {"Manual", "Trim Alpha", "Trim Selection", "Top Left Color", "Right Bottom Color"};

}  // namespace

// ---- the form ----------------------------------------------------------------------------------

void Ui_CropEditor::setupUi(QWidget* form)
{
    // Builds the widgets without wiring them up. The lists stay empty here; MakePropertyUI fills
    // them and connects the signals, because the entries depend on the document and on the
    // editor's settings.
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CropEditor"));
    form->resize(348, 287);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setSpacing(2);
    verticalLayout->setContentsMargins(2, 2, 2, 2);

    auto* sizeRow = new QHBoxLayout();
    sizeRow->addStretch(1);
    valueCropSize = new QLabel(form);
    valueCropSize->setObjectName(QStringLiteral("valueCropSize"));
    valueCropSize->setFrameShape(QFrame::Box);
    valueCropSize->setAlignment(Qt::AlignCenter);
    sizeRow->addWidget(valueCropSize);
    sizeRow->addStretch(1);
    verticalLayout->addLayout(sizeRow);

    gridLayout = new QGridLayout();
    gridLayout->setHorizontalSpacing(4);
    gridLayout->setVerticalSpacing(1);
    cropLabelRatio = new QLabel(form);
    cropLabelRatio->setObjectName(QStringLiteral("cropLabelRatio"));
    labelWidth = new QLabel(form);
    labelWidth->setObjectName(QStringLiteral("labelWidth"));
    labelHeight = new QLabel(form);
    labelHeight->setObjectName(QStringLiteral("labelHeight"));
    gridLayout->addWidget(cropLabelRatio, 0, 0);
    gridLayout->addWidget(labelWidth, 0, 1);
    gridLayout->addWidget(labelHeight, 0, 2);
    comboAspList = new QComboBox(form);
    comboAspList->setObjectName(QStringLiteral("comboAspList"));
    // The list takes the room its column leaves beside the ratio boxes: in a narrow panel a
    // long entry ("Without restriction") shows shortened with its arrow in sight, instead of
    // the box running under its neighbours; the open list shows every entry whole.
    comboAspList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    comboAspList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    comboAspList->setMinimumContentsLength(6);
    boxAspWidth = new QDoubleSpinBox(form);
    boxAspWidth->setObjectName(QStringLiteral("boxAspWidth"));
    boxAspHeight = new QDoubleSpinBox(form);
    boxAspHeight->setObjectName(QStringLiteral("boxAspHeight"));
    btnAspRotate = new QToolButton(form);
    btnAspRotate->setObjectName(QStringLiteral("btnAspRotate"));
    btnAspRotate->setFocusPolicy(Qt::NoFocus);
    gridLayout->addWidget(comboAspList, 1, 0);
    gridLayout->addWidget(boxAspWidth, 1, 1);
    gridLayout->addWidget(boxAspHeight, 1, 2);
    gridLayout->addWidget(btnAspRotate, 1, 3);
    verticalLayout->addLayout(gridLayout);

    gbTrim = new QGroupBox(form);
    gbTrim->setObjectName(QStringLiteral("gbTrim"));
    auto* trimLayout = new QVBoxLayout(gbTrim);
    trimLayout->setContentsMargins(2, 2, 2, 2);
    cbTrimMode = new QComboBox(gbTrim);
    cbTrimMode->setObjectName(QStringLiteral("cbTrimMode"));
    trimLayout->addWidget(cbTrimMode);
    // The four side boxes sit in a widget of their own, so that they can be hidden or disabled in
    // one call.
    trimSides = new QWidget(gbTrim);
    trimSides->setObjectName(QStringLiteral("trimSides"));
    auto* sides = new QGridLayout(trimSides);
    sides->setSpacing(0);
    sides->setContentsMargins(0, 0, 0, 0);
    cbTrimTop = new QCheckBox(trimSides);
    cbTrimTop->setObjectName(QStringLiteral("cbTrimTop"));
    cbTrimLeft = new QCheckBox(trimSides);
    cbTrimLeft->setObjectName(QStringLiteral("cbTrimLeft"));
    cbTrimBottom = new QCheckBox(trimSides);
    cbTrimBottom->setObjectName(QStringLiteral("cbTrimBottom"));
    cbTrimRight = new QCheckBox(trimSides);
    cbTrimRight->setObjectName(QStringLiteral("cbTrimRight"));
    sides->addWidget(cbTrimTop, 0, 0);
    sides->addWidget(cbTrimLeft, 0, 1);
    sides->addWidget(cbTrimBottom, 1, 0);
    sides->addWidget(cbTrimRight, 1, 1);
    trimLayout->addWidget(trimSides);
    verticalLayout->addWidget(gbTrim);

    cbCropMode = new QComboBox(form);
    cbCropMode->setObjectName(QStringLiteral("cbCropMode"));
    cbCropMode->setMaxVisibleItems(2);
    cbCropMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    verticalLayout->addWidget(cbCropMode);

    chShieldColor = new QGroupBox(form);
    chShieldColor->setObjectName(QStringLiteral("chShieldColor"));
    chShieldColor->setCheckable(true);
    auto* shield = new QHBoxLayout(chShieldColor);
    shield->setContentsMargins(2, 2, 2, 2);
    bnShieldColor = new GUI::ColorWidget(chShieldColor);
    bnShieldColor->setObjectName(QStringLiteral("bnShieldColor"));
    bnShieldColor->setMinimumSize(32, 26);
    label = new QLabel(chShieldColor);
    label->setObjectName(QStringLiteral("label"));
    vOpacity = new GUI::PopupSlider(chShieldColor);
    vOpacity->setObjectName(QStringLiteral("vOpacity"));
    // The range starts at 1, so the slider cannot make the shield fully transparent; the checkable
    // group box switches it off instead.
    vOpacity->setRange(1, 100);
    vOpacity->setMinimumWidth(50);
    shield->addWidget(bnShieldColor);
    shield->addWidget(label);
    shield->addWidget(vOpacity, 1);
    verticalLayout->addWidget(chShieldColor);

    buttonBox = new QDialogButtonBox(form);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(buttonBox);
    retranslateUi(form);
}

// Sets the fixed texts only. The list entries are named in CropEditor::Retranslate, which calls
// this first.
void Ui_CropEditor::retranslateUi(QWidget*)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("CropEditor", text); };
    cropLabelRatio->setText(tr("Ratio"));
    labelWidth->setText(tr("Width"));
    labelHeight->setText(tr("Height"));
    gbTrim->setTitle(tr("Trim"));
    cbTrimTop->setText(tr("Top"));
    cbTrimLeft->setText(tr("Left"));
    cbTrimBottom->setText(tr("Bottom"));
    cbTrimRight->setText(tr("Right"));
    chShieldColor->setTitle(tr("Shield Color"));
    bnShieldColor->setToolTip(tr("Font Color"));
    bnShieldColor->setStatusTip(tr("HINT_ComponentCurrentColor"));
    label->setText(tr("Opacity:"));
}

// ---- construction --------------------------------------------------------------------------------

CropEditor::CropEditor(const RectT<int>& rect, eTrimMode trim) : cropRect(rect), trimMode(trim)
{
    // The structure exists from the start, but its widgets come into being only when the panel is
    // first asked for. Methods that can run earlier therefore test panel or a widget pointer as
    // well as ui.
    ui = new Ui_CropEditor;
    // The application object is asked for the signal before connecting by name, so the editor also
    // works under an application class that has no languageChanged.
    QObject* app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
        connect(app, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
}

CropEditor::~CropEditor()
{
    // The job thread goes first: nothing may run the crop on a half destroyed editor.
    StopJobContext();
    // The panel is the editor's own wherever the window shows it: the window may take it out of
    // its box (and so out of its widget tree) only after the editor has gone, which would leave
    // it with no owner at all. The box holds it through a guarded pointer.
    if (panel) panel->deleteLater();
    // Frees only the structure with the pointers; the widgets themselves belong to the panel and
    // go with it.
    delete ui;
    ui = nullptr;
    delete frame;
    frame = nullptr;
    if (progressBar) progressBar->deleteLater();
}

float CropEditor::shieldAlpha() const { return shieldColor.components[alphaIndex(shieldColor)]; }

void CropEditor::setShieldAlpha(float alpha) { shieldColor.components[alphaIndex(shieldColor)] = alpha; }

QString CropEditor::IncompatibilityText(const Document::WorkSpace* workspace) const
{
    return WorkSpaceFilter::IncompatibilityText(workspace);
}

// The keys must match those in RestoreParameters. Without withTrim the trim keys are not written,
// so values already stored under them stay as they are.
void CropEditor::SaveParameters(ISettings& settings, bool withTrim) const
{
    settings.setValue(QStringLiteral("cropMode"), cropMode);
    if (withTrim) {
        settings.setValue(QStringLiteral("trimMode"), int(trimMode));
        settings.setValue(QStringLiteral("trimSides"), trimSides);
    }
    settings.setValue(QStringLiteral("isShieldColor"), isShieldColor);
    CMM::SaveColorExchange(settings, "shieldColor", shieldColor);
}

void CropEditor::RestoreParameters(ISettings& settings, bool withTrim)
{
    // Stored values are outside data: anything out of range falls back to the default.
    const int mode = settings.value(QStringLiteral("cropMode"), 0).toInt();
    cropMode = mode == 1 ? 1 : 0;
    if (withTrim) {
        const int t = settings.value(QStringLiteral("trimMode"), 0).toInt();
        trimMode = t >= TrimManual && t <= TrimRightBottomColor ? eTrimMode(t) : TrimManual;
        // One bit for each side: 1 top, 2 bottom, 4 left, 8 right. The default 15 trims all four,
        // and the mask drops foreign bits.
        trimSides = settings.value(QStringLiteral("trimSides"), 15).toInt() & 15;
    }
    isShieldColor = settings.value(QStringLiteral("isShieldColor"), true).toBool();
    shieldColor = CMM::LoadColorExchange(settings, "shieldColor", DS::ColorExchange(QColor(0, 0, 0, 170)));
    float& a = shieldColor.components[alphaIndex(shieldColor)];
    // This test has to come before the clamp, which would let an undefined value through. The
    // fallback equals the alpha of the default colour, 170 of 255, about 0.67.
    if (!std::isfinite(a)) a = 170.f / 255.f;
    a = std::clamp(a, 0.f, 1.f);
}

// ---- workspace ------------------------------------------------------------------------------------

void CropEditor::OnConnectWorkSpace()
{
    // The transaction opened here stays open for as long as the user edits. It ends in
    // SignalFromWorkThreadImpl, by Commit after a crop or by Rollback otherwise.
    Document::WorkSpace* ws = rwWorkSpace();
    if (!ws) return;
    ws->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Crop")), QString(), BM_Panel);
    // The selection is remembered before it is switched off. computeTrim and OnTrimModeChanged
    // need its id later, when the workspace itself may have no active selection.
    activeSelectionId = ws->ActiveSelection();
    if (trimMode != TrimSelection) ws->SetActiveSelection(0);
    delete frame;
    frame = new CropTransform(ws, this);
    frame->restrictToImage = restrictToImage;
    // A document wider than it is high starts in landscape, which turns the preset ratios: 2:3
    // then means 3 wide and 2 high. A square one counts as portrait.
    if (const shared_ptr<DocumentData>& d = ws->Document()) landscape = d->Size().width > d->Size().height;
    connect(frame, &CropTransform::TransformChanged, this, &CropEditor::OnTransformChanged);
    // The worker reports through this slot, with the codes that SignalFromWorkThreadImpl tells
    // apart. Nothing runs until DefferedStart enables the context.
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), false, QThread::LowPriority);
}

void CropEditor::OnDisconnectWorkSpace()
{
    // The flag is set before OnCancel so that the workspace, which is already letting go of the
    // editor, is not asked to remove it. OnCancel still stops the job and rolls back what is open.
    if (!finished) {
        finished = true;
        OnCancel();
    }
    // The boxes were measured on this workspace's document and mean nothing for another.
    trimCache.clear();
}

void CropEditor::OnConnectImageWindow() { InitWidgetContext(ImageWindow()); }

void CropEditor::InitWidgetContext(DataView::ImageWindow* window)
{
    // A null window means detaching. Without a frame there is nothing to show, so
    // OnConnectWorkSpace has to run before this.
    if (!window) {
        OnDisconnectImageWindow();
        return;
    }
    if (!frame) return;
    frame->InitContentViewport(window);
    // A trim mode restored from the settings takes effect here, once the frame has a viewport to
    // draw in.
    if (trimMode != TrimManual) UpdateTrim();
    // The bar is a child of the window it appears in, so each window gets a new one. It stays
    // hidden until DefferedStart hands it over.
    if (progressBar) progressBar->deleteLater();
    progressBar = new EvalProgressBar(&Progress(), window);
    progressBar->hide();
    connect(progressBar, &EvalProgressBar::Canceled, this, &CropEditor::OnCancel);
}

// Lets go of the window but keeps the frame, so rectangle and transform survive a change of
// window. takeDownFrame is the final counterpart, which also gives up the frame.
void CropEditor::OnDisconnectImageWindow()
{
    if (!frame || !frame->viewport) return;
    if (frame->imageWindow) frame->imageWindow->SetProgressWidget(nullptr, 1000);
    if (progressBar) {
        progressBar->deleteLater();
        progressBar = nullptr;
    }
    frame->InitContentViewport(nullptr);
}

void CropEditor::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (int(mode) != 2) OnViewportSize(SizeT<int>());
}

void CropEditor::OnImageZoom(double) { OnViewportSize(SizeT<int>()); }

void CropEditor::OnViewportMove(const DataView::PointT<double>&) { OnViewportSize(SizeT<int>()); }

// Common follow-up to zooming, scrolling and resizing; the size passed in is not used. During a
// drag it does nothing, so that the transform mode is not picked anew from the mouse position in
// the middle of the movement.
void CropEditor::OnViewportSize(const DataView::SizeT<int>&)
{
    if (!frame || !frame->imageWindow || !frame->viewport || frame->dragging) return;
    const QPoint m = frame->imageWindow->CurrentMousePosition();
    if (frame->viewport->rect().contains(m)) frame->UpdateTransformModeByMouse(PointT<int>(m.x(), m.y()));
    frame->UpdateDecorations();
}

// ---- host menu ------------------------------------------------------------------------------------

bool CropEditor::CanDoHostMenuAction(eActionType action, const void*) const
{
    // Asks the user and keeps the reply in answer, which DoHostMenuAction reads, so the two must
    // be called in this order. Both Yes and Cancel return true here; DoHostMenuAction then goes
    // ahead for Yes alone and returns false for Cancel.
    if (action != WorkSpaceTool::ActionApply) return false;
    answer = kCancel;
    if (!WorkSpace()) return false;
    QWidget* parent = frame && frame->viewport ? static_cast<QWidget*>(frame->viewport) : nullptr;
    answer = WarningDlg::MsgBoxAsk(parent, trFilters("Crop the image?"), Name());
    return answer != kNo;
}

// Runs the crop to its end before returning, unlike OnOk, which only starts it. User input is kept
// out while pending events are handled, so no second command can come in between. The finished
// flag then stops any later request to remove the editor.
bool CropEditor::DoHostMenuAction(eActionType action, const void*)
{
    if (action != WorkSpaceTool::ActionApply || answer != kYes) return false;
    DefferedStart();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    WaitEndProcessing(true);
    finished = true;
    return true;
}

// ---- the job --------------------------------------------------------------------------------------

void CropEditor::SetEnableJobContext(bool enable)
{
    // Switching the job off also raises the stop flag of the progress object; switching it on
    // clears the flag that an earlier stop left behind.
    Progress().setStop(!enable);
    WorkJobContext::SetEnableJobContext(enable);
}

void CropEditor::DoFillJobData(const void*)
{
    // Assumed first and withdrawn only on the last line, so each early return below means that
    // there is nothing to crop. DefferedStart then takes the rollback path.
    m_noJob = true;
    if (!frame) return;
    const RectT<double> r = frame->contentRect;
    jobXForm = frame->xform.Doc();
    // With the pivot in the middle of the rectangle, the transform can be judged by its angle,
    // shear and scale, and the remaining shift read off separately.
    jobXForm.ChangePivot(PointT<double>((r.left + r.right) * 0.5, (r.top + r.bottom) * 0.5));
    const bool unrotated = std::fabs(jobXForm.angle) <= 1e-6f;
    const bool unsheared = std::fabs(jobXForm.shear.x) <= 1e-6 && std::fabs(jobXForm.shear.y) <= 1e-6;
    const bool unscaled = std::fabs(jobXForm.scale.x - 1) <= 1e-6 && std::fabs(jobXForm.scale.y - 1) <= 1e-6;
    const RectT<int> rounded(roundHalfAway(r.left), roundHalfAway(r.top), roundHalfAway(r.right),
                             roundHalfAway(r.bottom));
    bool plain = false;
    if (unrotated && unscaled && unsheared) {
        // The frame was only moved. The shift is cut to whole pixels towards zero, 3.7 to 3 and
        // -3.7 to -3, and added to the rounded edges: 10 to 110 with a shift of 3 becomes 13 to
        // 113. Size and pixel grid are kept, so no resampling is needed.
        const PointT<double> lt = jobXForm.InImageOffsetLT();
        const double dx = std::isfinite(lt.x) ? std::trunc(lt.x) : 0, dy = std::isfinite(lt.y) ? std::trunc(lt.y) : 0;
        cropRect = RectT<int>(roundHalfAway(rounded.left + dx), roundHalfAway(rounded.top + dy),
                              roundHalfAway(rounded.right + dx), roundHalfAway(rounded.bottom + dy));
        // The shift is now part of cropRect. Left in the transform as well, it would reach Crop a
        // second time.
        jobXForm.SetEmpty();
        plain = true;
    } else if (unrotated && unsheared) {
        // Scaled but upright, the frame is still an upright rectangle in the image, so its mapped
        // edges are enough and the transform can be emptied here too.
        const RectT<double> img = jobXForm.ContentsToImage(r);
        cropRect = RectT<int>(roundHalfAway(img.left), roundHalfAway(img.top), roundHalfAway(img.right),
                              roundHalfAway(img.bottom));
        jobXForm.SetEmpty();
        plain = true;
        // Rounding or a mirrored scale can leave no area or swap the edges; such a rectangle is
        // not cropped.
        if (cropRect.right <= cropRect.left || cropRect.bottom <= cropRect.top) return;
    } else {
        // With rotation or shear, the rectangle stays in the frame's own coordinates, and Crop
        // receives the transform along with it.
        cropRect = rounded;
    }
    if (plain) {
        const Document::WorkSpace* ws = WorkSpace();
        const shared_ptr<DocumentData>& d = ws ? ws->Document() : shared_ptr<DocumentData>::Null();
        if (!d) return;
        // A rectangle equal to the whole image would change nothing, so no job is started and no
        // undo step remains. A turned or sheared frame is not compared, since its transform
        // changes the picture in any case.
        if (cropRect == RectT<int>(0, 0, d->Size().width, d->Size().height)) return;
    }
    m_noJob = false;
}

void CropEditor::DefferedStart()
{
    // Fixes rectangle and transform before the worker starts, so that the job works from cropRect
    // and jobXForm and does not read the frame.
    FillJobData(nullptr);
    // The follow-up runs outside the job mutex, which enabling the thread takes itself.
    if (m_noJob) {
        SignalFromWorkThread(-3, nullptr);
        return;
    }
    // The progress widget is handed over before the thread is enabled, so it is already in place
    // when the crop begins.
    if (frame && frame->imageWindow && progressBar) frame->imageWindow->SetProgressWidget(progressBar, 1000);
    SetEnableJobContext(true);
}

// Runs on the worker thread. The context is tested before the crop and again behind it, because a
// cancel may come in while it runs: a result from a stopped job is reported as -3 and rolled back,
// whatever Crop returned. Zero changes count as nothing to commit.
void CropEditor::EvalJob()
{
    int changes = 0;
    Document::WorkSpace* ws = rwWorkSpace();
    if (IsEnabledJobContext() && ws && ws->InTransaction())
        changes = int(ImageModeHelpers::Crop(this, ws, cropRect, jobXForm, cropMode == 1));
    if (IsEnabledJobContext()) {
        // The result is kept in a member because the receiver gets only a pointer, which has to
        // stay valid after this method has returned.
        m_jobChanges = changes;
        SendSignalToGUI(changes ? -2 : -3, changes ? &m_jobChanges : nullptr);
        SetEnableJobContext(false);
    } else {
        SendSignalToGUI(-3, nullptr);
    }
}

void CropEditor::SignalFromWorkThread(int code, const void* data) { SignalFromWorkThreadImpl(code, data); }

// Ends the editing session. Code -2 publishes the changes and commits, -3 rolls back, and other
// codes leave everything as it stands. The transaction tests allow a second report: a -3 that
// arrives after a cancel finds no open transaction and passes through to the cleanup, which also
// does nothing when repeated.
void CropEditor::SignalFromWorkThreadImpl(int code, const void* data)
{
    Document::WorkSpace* ws = rwWorkSpace();
    if (code == -2) {
        if (ws && ws->InTransaction()) {
            ws->SendWorkSpaceChanges(WorkSpaceChangeFlags(data ? *static_cast<const int*>(data) : 0));
            ws->Commit();
        }
    } else if (code == -3) {
        if (ws && ws->InTransaction()) ws->Rollback();
    } else {
        return;
    }
    takeDownFrame();
    requestRemoval();
}

// Detaches the frame from window and viewport and gives it up. With frame null, the handlers that
// are still connected find nothing to work on, and a second call returns at once.
void CropEditor::takeDownFrame()
{
    if (!frame) return;
    if (frame->viewport) {
        if (frame->imageWindow) frame->imageWindow->SetProgressWidget(nullptr, 1000);
        if (progressBar) {
            progressBar->deleteLater();
            progressBar = nullptr;
        }
        frame->InitContentViewport(nullptr);
    }
    // Deleted later: the frame may be the sender of the event that got here (Return, Escape).
    frame->deleteLater();
    frame = nullptr;
}

void CropEditor::requestRemoval()
{
    // The flag is set before the call, so if the removal leads back here or to
    // OnDisconnectWorkSpace, no second request or cancel follows.
    if (finished) return;
    finished = true;
    if (Document::WorkSpace* ws = rwWorkSpace()) ws->RequestRemove_NIG_Filter();
}

void CropEditor::OnOk()
{
    // The buttons go dead at once, so that a second click cannot start another crop. The start
    // itself waits for the event loop, which lets the click be handled to its end before the frame
    // is taken down.
    if (ui && ui->buttonBox) ui->buttonBox->setEnabled(false);
    QTimer::singleShot(0, this, &CropEditor::DefferedStart);
}

// Serves the Cancel button and the progress bar, and is also called when the workspace is
// disconnected. Without an open transaction it only asks for the removal.
void CropEditor::OnCancel()
{
    Document::WorkSpace* ws = rwWorkSpace();
    if (ws && ws->InTransaction()) {
        // A running job stops and reports -3 itself; a job the thread had not yet taken up
        // reports nothing, so whatever is still open is rolled back here.
        if (IsEnabledJobContext()) SetEnableJobContext(false);
        if (ws->InTransaction()) SignalFromWorkThread(-3, nullptr);
    }
    requestRemoval();
}

// ---- trim -----------------------------------------------------------------------------------------

RectT<int> CropEditor::pyramidValueBounds(const DS::DataPyramid& pyramid, const PointT<int>& p)
{
    // Takes the sample at p in each channel, asks valueBounds for the box belonging to that value
    // and joins the boxes of all channels. Horizontal spans 10 to 50 and 30 to 80 join to 10 to
    // 80. A point outside the base level, or no box at all, gives an empty rectangle, which
    // UpdateTrim replaces by the whole image.
    RectT<int> result(0, 0, 0, 0);
    if (pyramid.levelCount() == 0) return result;
    const DS::PyramidLevel& base = pyramid.baseLevel();
    const RectT<int> area(0, 0, base.width(), base.height());
    if (p.x < 0 || p.y < 0 || p.x >= area.right || p.y >= area.bottom) return result;
    bool first = true;
    for (DS::Channel c : base.channelSet(DS::ChannelFilter(3))) {
        const DS::DataChannel* ch = pyramid.channelReadOnly(c);
        if (!ch) continue;
        const int type = ch->type();
        if (type != DS::TypeUInt8 && type != DS::TypeUInt16 && type != DS::TypeFloat && type != DS::TypeDouble) continue;
        // Holds one raw sample of whatever type the channel has; the widest accepted type is an
        // 8-byte double, hence the size and the alignment.
        alignas(8) unsigned char value[8] = {};
        DS::getData(*ch, RectT<int>(p.x, p.y, p.x + 1, p.y + 1), value, 8);
        const RectT<int> b = DS::valueBounds(*ch, area, value);
        if (b.isEmpty()) continue;
        // The first box is taken as it is. Joined with the initial 0, 0, 0, 0 it would have its
        // left and top edges pulled to zero.
        if (first) {
            result = b;
            first = false;
        } else {
            result = RectT<int>(std::min(result.left, b.left), std::min(result.top, b.top), std::max(result.right, b.right),
                                std::max(result.bottom, b.bottom));
        }
    }
    return result;
}

// Measures the box for one trim mode in document coordinates. Where the mode has nothing to go by,
// such as a missing alpha channel or an empty selection, it returns the whole document, so the
// trim then cuts nothing off.
RectT<int> CropEditor::computeTrim(int mode)
{
    Document::WorkSpace* ws = rwWorkSpace();
    const shared_ptr<DocumentData>& d = ws ? ws->Document() : shared_ptr<DocumentData>::Null();
    const RectT<int> D = d ? RectT<int>(0, 0, d->Size().width, d->Size().height) : RectT<int>();
    if (!ws || !d) return D;
    switch (mode) {
    case TrimAlpha: {
        const DS::DataPyramid* pyr = ws->SG_DataPyramid();
        if (!pyr || pyr->levelCount() == 0) return D;
        const DS::DataChannel* alpha = pyr->channelReadOnly(DS::Alpha);
        if (!alpha) return D;
        return DS::opacityBounds(*alpha, D);
    }
    case TrimSelection: {
        // Looked up by the remembered id, because the active selection is switched off in the
        // other modes.
        const shared_ptr<Selection>& s = activeSelectionId ? d->GetSelection(activeSelectionId, true)
                                                           : shared_ptr<Selection>::Null();
        if (!s) return D;
        RectT<int> T = s->OpacityBounds();
        if (T.isEmpty()) return D;
        // The bounds are relative to the selection's own origin, so its offset is added: 0 to 40
        // with an offset of 100 becomes 100 to 140. What reaches beyond the document is cut off
        // afterwards.
        T = RectT<int>(T.left + s->Offset().x, T.top + s->Offset().y, T.right + s->Offset().x, T.bottom + s->Offset().y);
        return T & D;
    }
    case TrimTopLeftColor:
    case TrimRightBottomColor: {
        const DS::DataPyramid* pyr = ws->SG_DataPyramid();
        if (!pyr || pyr->levelCount() == 0) return D;
        const SizeT<int> s = pyr->baseLevel().size();
        // Coordinates start at 0, so the last pixel is at width - 1 and height - 1; the size
        // itself would lie outside and give an empty box.
        const PointT<int> p = mode == TrimTopLeftColor ? PointT<int>(0, 0) : PointT<int>(s.width - 1, s.height - 1);
        return pyramidValueBounds(*pyr, p);
    }
    default:
        return D;
    }
}

void CropEditor::UpdateTrim()
{
    if (trimMode == TrimManual) return;
    const Document::WorkSpace* ws = WorkSpace();
    const shared_ptr<DocumentData>& d = ws ? ws->Document() : shared_ptr<DocumentData>::Null();
    if (!d) return;
    const int W = d->Size().width, H = d->Size().height;
    // Each mode is measured once per workspace, since that scans the image. The sides are applied
    // after the lookup, so ticking a box needs no new scan.
    auto it = trimCache.find(int(trimMode));
    if (it == trimCache.end()) it = trimCache.emplace(int(trimMode), computeTrim(int(trimMode))).first;
    const RectT<int> T = it->second;
    // A side that is not ticked keeps the image edge. In an image of 100 x 80, a box from 10, 5 to
    // 90, 70 with only top and left ticked (5) gives 10, 5 to 100, 80.
    RectT<int> r((trimSides & 4) ? T.left : 0, (trimSides & 1) ? T.top : 0, (trimSides & 8) ? T.right : W,
                 (trimSides & 2) ? T.bottom : H);
    // An empty box, as from an image in a single colour, or sides that contradict each other would
    // leave nothing, so the whole image is taken.
    if (r.right <= r.left || r.bottom <= r.top) r = RectT<int>(0, 0, W, H);
    cropRect = r;
    if (frame) {
        // Shifts, turns and scales made by hand are dropped, as the trim box is upright and in
        // image coordinates. This has to come before the frame is updated.
        frame->xform.SetEmpty();
        frame->UpdateContentRect();
        frame->UpdateDecorations();
    }
    UpdateCropSize();
}

// ---- the panel ------------------------------------------------------------------------------------

QWidget* CropEditor::MakePropertyUI() const
{
    // The method is const by its interface, but the connections need an object whose slots may
    // change it.
    CropEditor* self = const_cast<CropEditor*>(this);
    // The panel is built at the first call; later calls only bring its values up to date and
    // return the same widget.
    if (!panel) {
        QWidget* w = new QWidget;
        panel = w;
        ui->setupUi(w);
        // Entries are added with their data but no text, which Retranslate supplies. The handlers
        // read the data and not the row.
        ui->cbCropMode->clear();
        ui->cbCropMode->addItem(QString(), 0);
        ui->cbCropMode->addItem(QString(), 1);
        ui->cbTrimMode->clear();
        for (int i = 0; i < 5; ++i) ui->cbTrimMode->addItem(QString(), i);
        // The bits of trimSides, kept on the boxes so that one slot can serve all four through its
        // sender.
        ui->cbTrimTop->setProperty("TrimSide", 1);
        ui->cbTrimBottom->setProperty("TrimSide", 2);
        ui->cbTrimLeft->setProperty("TrimSide", 4);
        ui->cbTrimRight->setProperty("TrimSide", 8);
        if (hideTrimControls) {
            ui->cbTrimMode->hide();
            ui->trimSides->hide();
        }
        ui->comboAspList->clear();
        const Document::WorkSpace* ws = WorkSpace();
        // Short side over long side, so it is at most 1 like the presets: 1920 x 1080 gives
        // 0.5625. Orientation is kept apart, in landscape.
        double original = 1.0;
        if (ws && ws->Document()) {
            const SizeT<int> s = ws->Document()->Size();
            const int lo = std::min(s.width, s.height), hi = std::max(s.width, s.height);
            if (hi > 0) original = double(lo) / double(hi);
        }
        // The item value tells CropAspectValue what to do: 0 for no restriction, a negative value
        // for the ratio boxes, a positive one for a ratio of short to long side.
        ui->comboAspList->addItem(QString(), 0.0);
        ui->comboAspList->addItem(QString(), -1.0);
        ui->comboAspList->addItem(QString(), original);
        // The separator takes up row 3, so the presets start at row 4. FixedAspectScan and
        // UpdateAspectBoxes rely on these row numbers.
        ui->comboAspList->insertSeparator(3);
        const struct {
            const char* label;
            double value;
        } presets[13] = {{"1:1", 1.0},
                         {"6:7", 6.0 / 7.0},
                         {"4:5", 0.8},
                         {"8.5:11 (Letter)", 8.5 / 11.0},
                         {"3:4", 0.75},
                         {"1:\xe2\x88\x9a" "2 (A/B/C)", 0.7071067811865475},
                         {"2:3", 2.0 / 3.0},
                         {"11:17 (Tabloid)", 11.0 / 17.0},
                         {"8.5:14 (Legal)", 8.5 / 14.0},
                         {"9:16", 0.5625},
                         {"1:2", 0.5},
                         {"1:3", 1.0 / 3.0},
                         {"1:4", 0.25}};
        for (const auto& p : presets) ui->comboAspList->addItem(QString::fromUtf8(p.label), p.value);
        ui->btnAspRotate->setFixedSize(22, 22);
        Nemro::Style::setStyleIcon(ui->btnAspRotate, "tools/rotate_crop", Nemro::Style::nemroShapeTool);
        // Filled before the signals are connected, so the starting values do not reach the
        // handlers.
        for (QDoubleSpinBox* box : {ui->boxAspWidth, ui->boxAspHeight}) {
            box->setRange(1, 1000);
            box->setDecimals(0);
            box->setEnabled(false);
            box->setValue(10);
        }
        ui->comboAspList->setCurrentIndex(0);

        connect(ui->btnAspRotate, SIGNAL(clicked()), self, SLOT(OnAspRotateClicked()));
        // The activated signal comes only from the user's choice. The row can therefore be set
        // from code, as OnTrimModeChanged does, without ending the trim mode again.
        connect(ui->comboAspList, SIGNAL(activated(int)), self, SLOT(OnAspItemSelected()));
        connect(ui->boxAspWidth, SIGNAL(valueChanged(double)), self, SLOT(OnAspWidthChanged()));
        connect(ui->boxAspHeight, SIGNAL(valueChanged(double)), self, SLOT(OnAspHeightChanged()));
        for (QCheckBox* box : {ui->cbTrimTop, ui->cbTrimLeft, ui->cbTrimBottom, ui->cbTrimRight})
            connect(box, SIGNAL(stateChanged(int)), self, SLOT(OnTrimSideChanged(int)));
        connect(ui->cbTrimMode, SIGNAL(currentIndexChanged(int)), self, SLOT(OnTrimModeChanged(int)));
        connect(ui->cbCropMode, SIGNAL(currentIndexChanged(int)), self, SLOT(OnCropModeChanged(int)));
        connect(ui->chShieldColor, SIGNAL(clicked()), self, SLOT(on_chShieldColor_clicked()));
        connect(ui->bnShieldColor, SIGNAL(colorChanged(Nemro::DataStorage::ColorExchange)), self,
                SLOT(on_bnShieldColor_colorChanged(Nemro::DataStorage::ColorExchange)));
        connect(ui->vOpacity, SIGNAL(defferedValueChanged(int)), self, SLOT(OnOpacityChanged(int)));
        connect(ui->vOpacity, SIGNAL(beginPopup()), self, SLOT(OnOpacityBeginPopup()));
        connect(ui->vOpacity, SIGNAL(endPopup(bool)), self, SLOT(OnOpacityEndPopup(bool)));
        connect(ui->buttonBox, SIGNAL(accepted()), self, SLOT(OnOk()));
        connect(ui->buttonBox, SIGNAL(rejected()), self, SLOT(OnCancel()));
        ui->bnShieldColor->clickMode = 0;
        ui->bnShieldColor->emptyOnRightClick = false;
        ui->vOpacity->setSliderWidth(150);
        // Selects the deferred signal that is connected above, so OnOpacityChanged follows the
        // slider through that one.
        ui->vOpacity->setUsedDefferedValueChanged(true);
        self->Retranslate();
    }
    ParamsToUI();
    UpdateCropSize();
    return panel;
}

// Also runs as the slot for a change of language, possibly before any panel exists. Crop and trim
// entries are found by their data, the first three ratio entries by row; the presets keep their
// untranslated labels.
void CropEditor::Retranslate()
{
    if (!panel || !ui || !ui->cbCropMode) return;
    ui->retranslateUi(panel);
    const int d0 = ui->cbCropMode->findData(0), d1 = ui->cbCropMode->findData(1);
    if (d0 >= 0) ui->cbCropMode->setItemText(d0, trFilters("Delete Cropped Area"));
    if (d1 >= 0) ui->cbCropMode->setItemText(d1, trFilters("Hide Cropped Area"));
    for (int i = 0; i < 5; ++i) {
        const int row = ui->cbTrimMode->findData(i);
        if (row >= 0) ui->cbTrimMode->setItemText(row, trFilters(kTrimNames[i]));
    }
    auto tr = [](const char* text) { return QCoreApplication::translate("CropToolUIClass", text); };
    ui->comboAspList->setItemText(0, tr("Without restriction"));
    ui->comboAspList->setItemText(1, tr("Custom"));
    ui->comboAspList->setItemText(2, tr("Original"));
}

void CropEditor::ParamsToUI() const
{
    if (!panel || !ui) return;
    // Sets a widget without waking its handler and then restores the former blocking state, so
    // nested use works. Unblocked, showing the trim mode would run OnTrimModeChanged, as if the
    // user had picked it.
    auto blocked = [](QObject* o, auto&& f) {
        const bool was = o->blockSignals(true);
        f();
        o->blockSignals(was);
    };
    blocked(ui->cbCropMode, [&] { ui->cbCropMode->setCurrentIndex(ui->cbCropMode->findData(cropMode)); });
    blocked(ui->cbTrimMode, [&] {
        ui->cbTrimMode->setCurrentIndex(ui->cbTrimMode->findData(int(trimMode)));
        if (auto* model = qobject_cast<QStandardItemModel*>(ui->cbTrimMode->model())) {
            // Trimming to the selection can be chosen only if a selection was active when the
            // workspace was connected; otherwise its row is greyed out.
            const int row = ui->cbTrimMode->findData(int(TrimSelection));
            if (QStandardItem* item = row >= 0 ? model->item(row) : nullptr) {
                const Qt::ItemFlags on = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
                item->setFlags(activeSelectionId ? (item->flags() | on) : (item->flags() & ~on));
            }
        }
    });
    const std::pair<QCheckBox*, int> sides[4] = {
        {ui->cbTrimTop, 1}, {ui->cbTrimBottom, 2}, {ui->cbTrimLeft, 4}, {ui->cbTrimRight, 8}};
    for (const auto& s : sides) blocked(s.first, [&] { s.first->setChecked(trimSides & s.second); });
    ui->trimSides->setEnabled(trimMode != TrimManual);
    blocked(ui->chShieldColor, [&] { ui->chShieldColor->setChecked(isShieldColor); });
    blocked(ui->bnShieldColor, [&] {
        // The button shows the colour with full opacity, because the slider beside it shows the
        // alpha. on_bnShieldColor_colorChanged puts the real alpha back.
        DS::ColorExchange opaque = shieldColor;
        opaque.components[alphaIndex(opaque)] = 1.f;
        ui->bnShieldColor->setColor(opaque);
    });
    // Alpha from 0 to 1 becomes a percentage: the default 170 / 255 shows as 67.
    blocked(ui->vOpacity, [&] { ui->vOpacity->setValue(roundHalfAway(double(shieldAlpha()) * 100.0)); });
    ui->bnShieldColor->setEnabled(isShieldColor);
    ui->vOpacity->setEnabled(isShieldColor);
}

void CropEditor::UpdateCropSize() const
{
    if (!panel || !ui || !frame) return;
    const RectT<double>& c = frame->contentRect;
    // The edges are rounded first, as in DoFillJobData, so the figures shown follow the same
    // whole-pixel rectangle.
    const RectT<double> r(roundHalfAway(c.left), roundHalfAway(c.top), roundHalfAway(c.right), roundHalfAway(c.bottom));
    const sDocXForm& x = frame->xform.Doc();
    int w, h;
    if (std::fabs(x.angle) <= 1e-6f && std::fabs(x.scale.x - 1) <= 1e-6 && std::fabs(x.scale.y - 1) <= 1e-6) {
        w = int(r.right - r.left);
        h = int(r.bottom - r.top);
    } else {
        // For a turned or scaled frame, the size is the distance between mapped corners, which
        // stays right at any angle: corners at 0, 0 and 30, 40 are 50 apart.
        const PointT<double> p0 = x.ContentsToImage(PointT<double>(r.left, r.top));
        const PointT<double> p1 = x.ContentsToImage(PointT<double>(r.right, r.top));
        const PointT<double> p2 = x.ContentsToImage(PointT<double>(r.right, r.bottom));
        w = roundHalfAway(std::hypot(p1.x - p0.x, p1.y - p0.y));
        h = roundHalfAway(std::hypot(p2.x - p1.x, p2.y - p1.y));
    }
    ui->valueCropSize->setText(QStringLiteral("%1 x %2").arg(w).arg(h));
}

// The result is width over height, or 0 for no restriction. Listed ratios are short over long, so
// landscape inverts them: 0.75 becomes 1.33. The custom ratio ignores landscape, as
// OnAspRotateClicked swaps the boxes themselves.
double CropEditor::CropAspectValue() const
{
    if (!ui || !ui->comboAspList) return 0;
    const double v = ui->comboAspList->currentData().toDouble();
    if (v > 0) return landscape ? 1.0 / v : v;
    if (v < 0) {
        const double h = ui->boxAspHeight->value();
        return h > 0 ? ui->boxAspWidth->value() / h : 0;
    }
    return 0;
}

// Shows the chosen preset in the ratio boxes; rows 4 to 16 are the 13 presets and other rows leave
// the boxes alone. 2:3 with factor 3 shows 6 and 9, or 9 and 6 in landscape. Signals are blocked
// because the ratio has already been set from the list.
void CropEditor::FixedAspectScan() const
{
    if (!ui || !ui->comboAspList) return;
    const int row = ui->comboAspList->currentIndex();
    if (row < 4 || row > 16) return;
    const int i = row - 4;
    double w = kPresetFactor[i] * kPresetShort[i], h = kPresetFactor[i] * kPresetLong[i];
    if (landscape) std::swap(w, h);
    const bool bw = ui->boxAspWidth->blockSignals(true), bh = ui->boxAspHeight->blockSignals(true);
    ui->boxAspWidth->setValue(w);
    ui->boxAspHeight->setValue(h);
    ui->boxAspWidth->blockSignals(bw);
    ui->boxAspHeight->blockSignals(bh);
}

void CropEditor::UpdateAspectBoxes() const
{
    if (!ui || !ui->comboAspList) return;
    const int row = ui->comboAspList->currentIndex();
    // Only the custom row lets the user type. The rows before the presets put both boxes back to
    // 10, so a custom ratio starts as a square.
    ui->boxAspWidth->setEnabled(row == 1);
    ui->boxAspHeight->setEnabled(row == 1);
    if (row >= 0 && row <= 2) {
        const bool bw = ui->boxAspWidth->blockSignals(true), bh = ui->boxAspHeight->blockSignals(true);
        ui->boxAspWidth->setValue(10);
        ui->boxAspHeight->setValue(10);
        ui->boxAspWidth->blockSignals(bw);
        ui->boxAspHeight->blockSignals(bh);
    }
}

void CropEditor::setFixedAspect(double aspect) const
{
    if (frame) frame->SetFixedAspect(aspect);
}

void CropEditor::OnAspItemSelected()
{
    // Choosing a ratio ends a trim mode, as the two would set the rectangle in different ways.
    if (trimMode != TrimManual) {
        trimMode = TrimManual;
        ParamsToUI();
    }
    // Has to come before CropAspectValue: for the custom row that method reads the boxes, which
    // are reset here.
    UpdateAspectBoxes();
    setFixedAspect(CropAspectValue());
    FixedAspectScan();
}

void CropEditor::OnAspWidthChanged() { setFixedAspect(CropAspectValue()); }

void CropEditor::OnAspHeightChanged() { setFixedAspect(CropAspectValue()); }

void CropEditor::OnAspRotateClicked()
{
    if (!ui || !ui->comboAspList) return;
    landscape = !landscape;
    const int row = ui->comboAspList->currentIndex();
    // Without a restriction, the frame's present ratio is turned: 300 x 200 is fixed to 200 / 300.
    // The call at the end then passes 0 and releases the ratio again, so the frame turns once and
    // stays free.
    if (row == 0 && frame) {
        const RectT<double>& c = frame->contentRect;
        const double w = (c.right - c.left) * frame->xform.scale.x, h = (c.bottom - c.top) * frame->xform.scale.y;
        // An empty frame has no ratio to turn.
        if (std::isfinite(w / h) && w != 0 && h != 0) setFixedAspect(h / w);
    } else if (row == 1) {
        // Both boxes are swapped with their signals blocked; otherwise 3 and 2 would pass through
        // 2 and 2 and the frame would briefly become square.
        const int w = roundHalfAway(ui->boxAspWidth->value()), h = roundHalfAway(ui->boxAspHeight->value());
        const bool bw = ui->boxAspWidth->blockSignals(true), bh = ui->boxAspHeight->blockSignals(true);
        ui->boxAspWidth->setValue(h);
        ui->boxAspHeight->setValue(w);
        ui->boxAspWidth->blockSignals(bw);
        ui->boxAspHeight->blockSignals(bh);
    }
    setFixedAspect(CropAspectValue());
    FixedAspectScan();
}

void CropEditor::OnTrimModeChanged(int row)
{
    if (row < 0 || !ui) return;
    const int m = ui->cbTrimMode->itemData(row).toInt();
    if (m < TrimManual || m > TrimRightBottomColor) return;
    // Choosing the same mode again measures nothing and leaves the selection alone. For a new mode
    // the panel is refreshed first, which also enables or disables the side boxes.
    if (m != int(trimMode)) {
        trimMode = eTrimMode(m);
        ParamsToUI();
        UpdateTrim();
        // The selection is active in the workspace only while the trim follows it; the other modes
        // switch it off, as at the start.
        if (Document::WorkSpace* ws = rwWorkSpace())
            ws->SetActiveSelection(m == TrimSelection ? activeSelectionId : 0);
    }
    // A trim sets the edges by itself, so the fixed ratio is lifted and the list returns to its
    // first entry.
    if (m != TrimManual) {
        const bool b = ui->comboAspList->blockSignals(true);
        ui->comboAspList->setCurrentIndex(0);
        ui->comboAspList->blockSignals(b);
        setFixedAspect(0);
        UpdateAspectBoxes();
    }
}

void CropEditor::OnTrimSideChanged(int state)
{
    QObject* box = sender();
    // If there is no sending box, the bit is 0 and the sides stay unchanged.
    const int bit = box ? box->property("TrimSide").toInt() & 15 : 0;
    // 2 is Qt::Checked; any other state clears the bit.
    if (state == 2)
        trimSides |= bit;
    else
        trimSides &= ~bit;
    UpdateTrim();
}

// Once the frame reports a change of its transform, the rectangle no longer matches the measured
// trim, so the mode falls back to manual before the size is shown anew.
void CropEditor::OnTransformChanged()
{
    if (trimMode != TrimManual) {
        trimMode = TrimManual;
        ParamsToUI();
    }
    UpdateCropSize();
}

void CropEditor::OnCropModeChanged(int row)
{
    if (row < 0 || !ui) return;
    cropMode = ui->cbCropMode->itemData(row).toInt() == 1 ? 1 : 0;
}

void CropEditor::on_chShieldColor_clicked()
{
    if (!ui) return;
    const bool checked = ui->chShieldColor->isChecked();
    // Without a real change, nothing is switched and the shield is not drawn again.
    if (checked == isShieldColor) return;
    isShieldColor = checked;
    ui->bnShieldColor->setEnabled(checked);
    ui->vOpacity->setEnabled(checked);
    if (frame) frame->UpdateShieldDeco();
}

void CropEditor::on_bnShieldColor_colorChanged(Nemro::DataStorage::ColorExchange c)
{
    if (c.IsEqual(shieldColor, true)) return;
    // The button's colour arrives without the real opacity, so the current alpha is put in at the
    // index of the new colour space. This must happen before shieldColor is overwritten, since
    // shieldAlpha reads from it.
    c.components[alphaIndex(c)] = shieldAlpha();
    shieldColor = c;
    if (frame) frame->UpdateShieldDeco();
}

void CropEditor::OnOpacityBeginPopup()
{
    if (ui) savedOpacity = ui->vOpacity->value();
}

// The shield follows the slider while the popup is open. When it is dismissed, the value saved at
// its opening is put back and applied directly, without waiting for the slider's deferred signal.
void CropEditor::OnOpacityEndPopup(bool accepted)
{
    if (!ui) return;
    if (accepted) {
        OnOpacityChanged(ui->vOpacity->value());
        return;
    }
    ui->vOpacity->setValue(savedOpacity);
    OnOpacityChanged(savedOpacity);
}

void CropEditor::OnOpacityChanged(int v)
{
    if (!ui) return;
    // At least 1, so the division holds even for a slider with a maximum of 0. With 100 as the
    // maximum, 67 gives an alpha of 0.67.
    const int maximum = std::max(1, ui->vOpacity->maximum());
    const float a = std::clamp(float(v) / float(maximum), 0.f, 1.f);
    if (a == shieldAlpha()) return;
    setShieldAlpha(a);
    if (frame) frame->UpdateShieldDeco();
}

}  // namespace Nemro::Document::Filters
