/*
 * Runs the swatches panel: it owns the swatch list, shows it in a scrolled grid and keeps it in
 * the settings between sessions. The grid works on a pointer to the list, so code that adds,
 * removes or replaces swatches calls refreshGrid, which also schedules a new scroll range. Menu
 * actions find their swatch from the global point where the menu was opened. The panel colour and
 * the custom wells go through the shared set, which the constructor takes and the destructor
 * releases. One event filter serves both the rename editor and drops on the delete button and the
 * wells.
 */
#include "document/colorpanels/SwatchesComponent.h"

#include <QAction>
#include <algorithm>
#include <iterator>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

#include "cmm/ColorExchangeIO.h"
#include "datastorage/foundation/Settings.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "document/colorpanels/ColorPanelForms.h"
#include "document/colorpanels/ColorPanelShared.h"
#include "document/colorpanels/ColorPayloads.h"
#include "document/colorpanels/ManagerCustomSet.h"
#include "document/colorpanels/SwatchesFile.h"
#include "gui/ColorWidget.h"
#include "platform/Display.h"
#include "shell/NemroApplication.h"
#include "shell/PlainText.h"
#include "style/Palette.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

// The buttons' icons (tools/make_swatches_icons.py) live in this library.
static void initSwatchesIcons() {
    // Q_INIT_RESOURCE must be used outside any namespace, hence this file-level function. It
    // registers the icons explicitly, because a linker may drop the resource data of a static
    // library that nothing refers to.
    Q_INIT_RESOURCE(ColorPanels);
}

namespace Nemro::GUI {

using Nemro::DataStorage::ColorExchange;

namespace {

const char* const kSwatchesGroup = "Components/SharedColorSet";
const char* const kSwatchesMenuContext = "SwatchesComponentMenu";
const char* const kFormContext = "SwatchesComponentClass";
// More saved swatches than this are not read back (a damaged or hostile settings file); a
// swatches file holds no more, and the list grows to no more.
constexpr int kMaxStoredSwatches = int(XSwatchesReader::kMaxSwatches);

// Shared by all panels of the process, so only the first show of the first panel schedules the
// extra scroll range update.
bool g_firstShowDone = false;

QString defaultFileDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter, bool save) {
    return save ? QFileDialog::getSaveFileName(parent, title, start, filter)
                : QFileDialog::getOpenFileName(parent, title, start, filter);
}

void defaultCritical(QWidget* parent, const QString& title, const QString& text) {
    // Without interactive dialogs a modal box would wait for an answer nobody can give, so the
    // message goes to stderr.
    if (!Nemro::Platform::interactiveDialogsAvailable()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        return;
    }
    // The text names the file and repeats what the reader found in it.
    Nemro::plainMessageBox(QMessageBox::Critical, parent, title, text, QMessageBox::Ok);
}

}  // namespace

SwatchesComponent::FileDialogFunc SwatchesComponent::fileDialog = defaultFileDialog;
SwatchesComponent::MessageFunc SwatchesComponent::criticalMessage = defaultCritical;

double panelDragScale() {
    const double s = Nemro::Style::StyleManager::StyleScale();
    // A style scale of zero or less counts as not set, and the native scale takes its place.
    return s > 0 ? s : Nemro::Style::StyleManager::NativeScale();
}

QPixmap colorDragImage(const QColor& colour) {
    // At a scale of 1.5 this gives 19.5, rounded to 20 pixels. The lower bound of 1 keeps a tiny
    // scale from producing a null pixmap, which could not be painted on.
    const int side = std::max(1, int(std::lround(13.0 * panelDragScale())));
    QPixmap image(side, side);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the rectangle's size, so side - 1 puts the right
    // and bottom lines on the last pixels instead of outside the image.
    p.drawRect(0, 0, side - 1, side - 1);
    return image;
}

SwatchesComponent::SwatchesComponent(QWidget* parent) : QWidget(parent), m_ui(new Ui_SwatchesComponentClass) {
    // This call takes a use of the shared set; the Down in the destructor gives it back.
    m_set = ManagerCustomSet();
    m_ui->setupUi(this);
    initSwatchesIcons();

    m_ui->btnDel->setAcceptDrops(true);
    // Drops on the button reach eventFilter, where a dropped swatch is removed from the list.
    m_ui->btnDel->installEventFilter(this);
    QToolButton* buttons[] = {m_ui->btnAdd, m_ui->btnDel, m_ui->btnLoad, m_ui->btnSave, m_ui->btnReset};
    const char* icons[] = {"components/add", "components/delete", "components/load", "components/save", "components/undo"};
    for (int i = 0; i < 5; ++i) {
        Nemro::Style::setNemroShape(buttons[i], "None");
        Nemro::Style::setNemroIcon(buttons[i], icons[i]);
    }

    // Must run before the grid receives the list further down. It fills m_swatches without
    // touching the grid.
    restoreSwatches();
    m_ui->customGrid->setCursor(Nemro::DataStorage::LoadResourceCursor("EyeDrop_32x32.png", 2, 15));

    // The array is 0-based while the shared set and the signals number the wells from 1: well 1 is
    // m_custom[0] and well 25 is m_custom[24].
    std::copy(std::begin(m_ui->customColor), std::end(m_ui->customColor), m_custom);
    wireCustomWells(this, m_custom, m_set);

    const QColor lineColour = Nemro::Style::Skin::getColor(Nemro::Style::Skin::SwatchesLine, QColor(85, 85, 85));
    QFrame* const lines[] = {m_ui->frameLine_1, m_ui->frameLine_2, m_ui->frameLine_3};
    colourSeparators(lines, 3, lineColour);
    colourSeparators(m_ui->gridLine, 24, lineColour);

    m_ui->currentColor->setStyleOption(panelWellBorder(false, true));
    sBorderDef gridBorder = panelWellBorder(false, true);
    gridBorder.width = 0;
    m_ui->colorPalette->setStyleOption(gridBorder);
    m_ui->colorPalette->setColorList(&m_swatches, QSize(-1, -1));

    // With tracking on, valueChanged arrives during a drag of the slider and not just on release,
    // so the grid scrolls along.
    m_ui->paletteScrollBar->setTracking(true);
    m_ui->paletteScrollBar->setRange(0, 0);
    m_ui->paletteScrollBar->setPageStep(60);
    Nemro::Style::setNemroShape(m_ui->paletteScrollBar, "ScrollMidi");
    connect(m_ui->paletteScrollBar, &QScrollBar::valueChanged, this, &SwatchesComponent::paletteScrollBarChanged);

    m_actAdd = new QAction(QCoreApplication::translate(kSwatchesMenuContext, "Add Swatch"), this);
    m_actDel = new QAction(QCoreApplication::translate(kSwatchesMenuContext, "Delete Swatch"), this);
    m_actRename = new QAction(QCoreApplication::translate(kSwatchesMenuContext, "Rename Swatch"), this);
    m_actReset = new QAction(QCoreApplication::translate(kSwatchesMenuContext, "Reset Defaults"), this);
    connect(m_actAdd, &QAction::triggered, this, &SwatchesComponent::doAdd);
    connect(m_actDel, &QAction::triggered, this, &SwatchesComponent::doDel);
    connect(m_actRename, &QAction::triggered, this, &SwatchesComponent::doRename);
    connect(m_actReset, &QAction::triggered, this, &SwatchesComponent::doReset);
    connect(this, &QWidget::customContextMenuRequested, this, &SwatchesComponent::showContextMenu);

    m_color = m_set->getColor();
    // Empty wells carry the panel colour as their default; setColor keeps that up to date when the
    // panel colour changes.
    for (ColorWidget* w : m_custom)
        if (w->isEmpty())
            w->setDefColor(m_color);
    m_ui->currentColor->setColor(m_color);
    m_ui->currentColor->emptyOnRightClick = false;

    // A popup window closes on a click outside it. The line editor then loses focus, and
    // eventFilter takes that as accepting the new name.
    m_renameFrame = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
    m_renameFrame->setObjectName(QStringLiteral("renameFrame"));
    m_renameFrame->hide();
    m_renameFrame->setFrameShape(QFrame::Box);
    m_renameFrame->setFrameShadow(QFrame::Plain);
    m_renameFrame->setLineWidth(1);
    m_renameFrame->setMinimumWidth(130);
    m_renameFrame->setMaximumHeight(20);
    m_renameFrame->setAutoFillBackground(true);
    auto* renameLayout = new QVBoxLayout(m_renameFrame);
    renameLayout->setContentsMargins(0, 0, 0, 0);
    m_renameLine = new QLineEdit(m_renameFrame);
    m_renameLine->setObjectName(QStringLiteral("renameLine"));
    m_renameLine->setFrame(false);
    // The enabled state doubles as the mark that a rename is running: doRename sets it,
    // finishRename clears it, and eventFilter ignores the editor while it is off.
    m_renameLine->setEnabled(false);
    m_renameLine->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_renameLine->installEventFilter(this);
    renameLayout->addWidget(m_renameLine);

    connectPanelColour(this, m_set, m_ui->currentColor, m_ui->colorPalette);
    connect(m_ui->btnAdd, &QToolButton::clicked, this, &SwatchesComponent::my_btnAdd_clicked);
    connect(m_ui->btnLoad, &QToolButton::clicked, this, &SwatchesComponent::my_btnLoad_clicked);
    connect(m_ui->btnSave, &QToolButton::clicked, this, &SwatchesComponent::my_btnSave_clicked);
    connect(m_ui->btnReset, &QToolButton::clicked, this, &SwatchesComponent::my_btnReset_clicked);
}

// Qt deletes the child widgets in the base class destructor, after the members of this class are
// gone. The grid therefore outlives m_swatches and has to lose its pointer here. The swatches are
// saved while the list still exists.
SwatchesComponent::~SwatchesComponent() {
    delete m_actAdd;
    delete m_actDel;
    delete m_actRename;
    delete m_actReset;
    m_set->Down();
    saveSwatches();
    // The grid points at the list, which goes with this object.
    m_ui->colorPalette->setColorList(nullptr);
    delete m_ui;
}

// Fills the list from the settings, or with the default palette when there is no store, no usable
// count or a count of 0. A list saved empty therefore comes back as the defaults.
void SwatchesComponent::restoreSwatches() {
    m_swatches.clear();
    int count = 0;
    if (QSettings* store = colorPanelsStore()) {
        Nemro::TSettings<QSettings> s(store);
        s.beginGroup(QLatin1String(kSwatchesGroup));
        s.beginGroup(QStringLiteral("currentSwatches"));
        bool ok = false;
        const qlonglong stored = s.value(QStringLiteral("count"), 0).toLongLong(&ok);
        // The limit is applied to the 64-bit value before the cast: a stored 5000000000 becomes
        // kMaxStoredSwatches instead of overflowing int. Negative or unreadable counts become 0.
        count = ok && stored > 0 ? int(std::min<qlonglong>(stored, kMaxStoredSwatches)) : 0;
        if (ok && stored > kMaxStoredSwatches)
            qCritical("Swatches: the stored list is longer than %d swatches; only the first are read.\n", kMaxStoredSwatches);
        const ColorExchange black{QColor(0, 0, 0)};
        m_swatches.resize(size_t(count));
        for (int i = 1; i <= count; ++i) {
            sColorDef& entry = m_swatches[size_t(i - 1)];
            const QByteArray key = QByteArray::number(i);
            entry.color = Nemro::CMM::LoadColorExchange(s, key.constData(), black);
            entry.name = s.value(QStringLiteral("%1/name").arg(i), QString()).toString();
            // The display value is not stored, so it is worked out again from the colour.
            entry.rgb = swatchDisplay(entry.color);
        }
        s.endGroup();
        s.endGroup();
    }
    if (count == 0)
        makeDefaultPalette();
}

void SwatchesComponent::saveSwatches() const {
    QSettings* store = colorPanelsStore();
    if (!store)
        return;
    Nemro::TSettings<QSettings> s(store);
    s.beginGroup(QLatin1String(kSwatchesGroup));
    s.beginGroup(QStringLiteral("currentSwatches"));
    // Clears the previous list first. If 10 swatches were stored and 7 remain, entries 8 to 10
    // would otherwise stay behind in the settings.
    s.remove(QString());
    s.setValue(QStringLiteral("count"), int(m_swatches.size()));
    for (size_t i = 1; i <= m_swatches.size(); ++i) {
        const QByteArray key = QByteArray::number(qulonglong(i));
        Nemro::CMM::SaveColorExchange(s, key.constData(), m_swatches[i - 1].color);
        s.setValue(QStringLiteral("%1/name").arg(qulonglong(i)), m_swatches[i - 1].name);
    }
    s.endGroup();
    s.endGroup();
}

// Sets what a reset returns to and replaces the current swatches with it at once. Null or an empty
// list goes back to the built-in swatches. The list is copied, so the caller keeps its own.
void SwatchesComponent::setDefaultPalette(const std::vector<sColorDef>* list) {
    if (list && !list->empty()) {
        if (list != &m_default)
            m_default = *list;
    } else {
        m_default.clear();
    }
    makeDefaultPalette();
    refreshGrid();
}

void SwatchesComponent::setFixedPaletteWidth(int columns) {
    // 12 per column plus 1: 10 columns give 121, before RescaleWidget is applied to the grid.
    m_ui->colorPalette->setFixedWidth(columns * 12 + 1);
    Nemro::Style::StyleManager::RescaleWidget(m_ui->colorPalette, false);
}

// Changes just the list. Once the grid is showing, a caller must follow with refreshGrid, as
// my_btnReset_clicked does.
void SwatchesComponent::makeDefaultPalette() {
    if (m_default.empty())
        m_swatches = builtInSwatches();
    else
        m_swatches = m_default;
}

void SwatchesComponent::refreshGrid() {
    m_ui->colorPalette->setColorList(&m_swatches, QSize(-1, -1));
    // The scroll range is worked out from the event loop, after the current handler has returned,
    // so that pending size changes can settle first. With this as the receiver, the call is
    // dropped if the panel is destroyed before then.
    QTimer::singleShot(0, this, &SwatchesComponent::colorPaletteResized);
}

void SwatchesComponent::setColor(ColorExchange colour) {
    if (colour.IsEqual(m_color, true))
        return;
    // The new colour is stored before the shared set is told, because the set emits a signal. If
    // that signal leads back here with the same colour, the test above ends the round.
    m_color = colour;
    m_set->setColor(colour);
    for (ColorWidget* w : m_custom)
        if (w->isEmpty())
            w->setDefColor(colour);
    emit colorChanged(m_color);
}

void SwatchesComponent::OnWorkSpaceChanges(int) {}

int SwatchesComponent::indexAtMenuPoint() const {
    // The swatch is looked up afresh on each call, so the answer follows the grid's current list
    // and scroll position. A negative result means no swatch lies there.
    return m_ui->colorPalette->itemRequest(m_ui->colorPalette->mapFromGlobal(m_menuPoint));
}

void SwatchesComponent::showContextMenu(const QPoint& pos) {
    // Has to be stored before the lookup below, and it stays in use after the menu closes: delete
    // and rename both find their swatch through it.
    m_menuPoint = mapToGlobal(pos);
    const int index = indexAtMenuPoint();
    QMenu menu(this);
    // The actions belong to the panel, and adding them to this short-lived menu does not hand them
    // over, so they survive it and can be reused.
    menu.addAction(m_actAdd);
    menu.addAction(m_actDel);
    m_actDel->setEnabled(index >= 0);
    if (renameEnabled) {
        menu.addAction(m_actRename);
        m_actRename->setEnabled(index >= 0);
    }
    menu.addSeparator();
    menu.addAction(m_actReset);
    m_actAdd->setEnabled(true);
    m_actReset->setEnabled(true);
    // Blocks until the menu closes; the slot of the chosen action runs before it returns.
    menu.exec(m_menuPoint);
}

void SwatchesComponent::my_btnAdd_clicked() {
    // The store keeps no more than a swatches file holds.
    if (m_swatches.size() >= size_t(kMaxStoredSwatches))
        return;
    // The display value is filled in along with the colour, since drags read rgb directly.
    m_swatches.push_back(sColorDef{QStringLiteral("User Swatch"), m_color, swatchDisplay(m_color)});
    refreshGrid();
}

void SwatchesComponent::my_btnLoad_clicked() {
    QSettings* store = colorPanelsStore();
    const QString key = QStringLiteral("%1/lastSwatchesFile").arg(QLatin1String(kSwatchesGroup));
    const QString start = store ? store->value(key, QString()).toString() : QString();
    const QString filter =
        QCoreApplication::translate(kFormContext, "Swatches Files") + QStringLiteral(" (*.swatches)");
    const QString title = QCoreApplication::translate(kFormContext, "Open Swatches File");
    const QString path = fileDialog(this, title, start, filter, false);
    if (path.isEmpty())
        return;
    // The path is remembered before the file is read, so the next dialog starts there even if
    // loading fails.
    if (store)
        store->setValue(key, path);
    // The file is read into a separate list and swapped in only on success, so a file that fails
    // to load leaves the current swatches unchanged.
    std::vector<sColorDef> loaded;
    const SwatchesFileResult result = loadSwatchesFile(path, loaded);
    if (!result.ok) {
        criticalMessage(this, QStringLiteral("Swatches"), result.message);
        return;
    }
    m_swatches.swap(loaded);
    refreshGrid();
}

void SwatchesComponent::my_btnSave_clicked() {
    QSettings* store = colorPanelsStore();
    const QString key = QStringLiteral("%1/lastSwatchesFile").arg(QLatin1String(kSwatchesGroup));
    const QString start = store ? store->value(key, QString()).toString() : QString();
    const QString filter =
        QCoreApplication::translate(kFormContext, "Swatches Files") + QStringLiteral(" (*.swatches)");
    const QString title = QCoreApplication::translate(kFormContext, "Save Swatches File");
    QString path = fileDialog(this, title, start, filter, true);
    if (path.isEmpty())
        return;
    // Done before the path is remembered, so the stored path and the written file have the same
    // name.
    path = withSwatchesExtension(path);
    if (store)
        store->setValue(key, path);
    const SwatchesFileResult result = saveSwatchesFile(path, m_swatches);
    if (!result.ok)
        criticalMessage(this, QStringLiteral("Swatches"), result.message);
}

void SwatchesComponent::my_btnReset_clicked() {
    makeDefaultPalette();
    refreshGrid();
}

void SwatchesComponent::Retranslate() {
    m_ui->retranslateUi(this);
    // The actions are created in the constructor and not by the form, so retranslateUi leaves them
    // alone and their texts are set here. Context and source text must match those in the
    // constructor, or the translation is not found.
    m_actAdd->setText(QCoreApplication::translate(kSwatchesMenuContext, "Add Swatch"));
    m_actDel->setText(QCoreApplication::translate(kSwatchesMenuContext, "Delete Swatch"));
    m_actRename->setText(QCoreApplication::translate(kSwatchesMenuContext, "Rename Swatch"));
    m_actReset->setText(QCoreApplication::translate(kSwatchesMenuContext, "Reset Defaults"));
}

void SwatchesComponent::changedCustomByInner(int n) {
    // sender() names the well only while this runs as a slot called by that well's signal. A
    // direct call would pass null or an unrelated sender.
    customWellChanged(m_set, qobject_cast<ColorWidget*>(sender()), n, m_color);
}

void SwatchesComponent::changedCustomByOuter(int n) {
    if (n >= 1 && n <= 25)
        customColourChanged(m_set, m_custom[n - 1], n, m_color);
}

void SwatchesComponent::doAdd() { my_btnAdd_clicked(); }

void SwatchesComponent::doDel() {
    const int index = indexAtMenuPoint();
    // The list is checked as well as the sign, since the index comes from the grid and is about to
    // be used on the list.
    if (index < 0 || size_t(index) >= m_swatches.size())
        return;
    m_swatches.erase(m_swatches.begin() + index);
    refreshGrid();
}

void SwatchesComponent::doRename() {
    const int index = indexAtMenuPoint();
    if (index < 0 || size_t(index) >= m_swatches.size())
        return;
    m_renameLine->setText(m_swatches[size_t(index)].name);
    // Enabled before it is shown and focused: a disabled editor takes no focus, and eventFilter
    // would ignore its keys.
    m_renameLine->setEnabled(true);
    m_renameFrame->move(m_menuPoint);
    m_renameFrame->show();
    m_renameFrame->activateWindow();
    m_renameLine->setFocus();
}

void SwatchesComponent::doReset() { my_btnReset_clicked(); }

void SwatchesComponent::emitHoverEnter(ColorExchange colour) { emit colorHoverEnter(colour); }

void SwatchesComponent::emitHoverLeave() { emit colorHoverLeave(); }

void SwatchesComponent::paletteScrollBarChanged(int value) {
    QWidget* grid = m_ui->colorPalette;
    // Scrolling moves the whole grid within its parent: a value of 60 puts its top at -60, so the
    // first 60 pixels lie above the visible part.
    grid->setGeometry(0, -value, grid->width(), grid->height());
}

void SwatchesComponent::colorPaletteResized() {
    // The scroll bar's height stands for the visible height. A grid of 300 beside a bar of 200
    // gives a range of 0 to 100.
    const int range = m_ui->colorPalette->minimumHeight() - m_ui->paletteScrollBar->height();
    // Read before setRange, which may clamp the value itself. A previous 150 with a new range of
    // 100 ends at 100; when everything fits, the range 0 to 0 brings the grid back to the top.
    const int previous = m_ui->paletteScrollBar->value();
    m_ui->paletteScrollBar->setRange(0, std::max(range, 0));
    if (range > 0)
        m_ui->paletteScrollBar->setValue(std::min(range, previous));
}

// Returns the 1-based well number, or 0 for any other object, so the event filter can use the
// result as a yes or no too.
int SwatchesComponent::customIndexOf(QObject* object) const {
    for (int i = 0; i < 25; ++i)
        if (m_custom[i] == object)
            return i + 1;
    return 0;
}

void SwatchesComponent::finishRename(bool commit) {
    if (commit) {
        // The swatch is found again from the menu point, not from an index kept since doRename. If
        // none lies there any more, the typed name is dropped.
        const int index = indexAtMenuPoint();
        if (index >= 0 && size_t(index) < m_swatches.size()) {
            m_swatches[size_t(index)].name = m_renameLine->text();
            m_ui->colorPalette->update();
        }
    }
    // Ends the rename. Focus events that follow, such as the one caused by hiding the popup, are
    // then ignored by eventFilter and cannot commit a second time.
    m_renameLine->setEnabled(false);
}

bool SwatchesComponent::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_renameLine) {
        if (!m_renameLine->isEnabled())
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Repeats of a held key neither commit nor cancel, so a key still down from before the
            // editor opened does not close it.
            if (key->isAutoRepeat())
                return false;
            const Qt::KeyboardModifiers mods = key->modifiers();
            // Enter on the numeric keypad arrives with KeypadModifier, so it needs its own test
            // beside the one without modifiers.
            const bool commit = ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) ||
                                (key->key() == Qt::Key_Enter && mods == Qt::KeypadModifier);
            const bool cancel = (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) ||
                                (key->key() == Qt::Key_Period && mods == Qt::ControlModifier);
            if (commit || cancel) {
                // Must come before the hide. Hiding takes the focus away, and with the editor
                // still enabled that would commit the very text Escape was meant to discard.
                finishRename(commit);
                m_renameFrame->hide();
                return true;
            }
            return false;
        }
        if (event->type() == QEvent::FocusOut) {
            // Losing focus accepts the name. Returning false lets the line edit still do its own
            // focus handling.
            finishRename(true);
            return false;
        }
        return false;
    }
    const bool isDel = watched == m_ui->btnDel;
    const int well = customIndexOf(watched);
    if (!isDel && well == 0)
        return false;
    if (event->type() == QEvent::DragEnter) {
        auto* e = static_cast<QDragEnterEvent*>(event);
        const QMimeData* data = e->mimeData();
        // A dragged swatch may land on the delete button or on a well, a copied colour just on a
        // well. Qt delivers no drop to a target that did not accept the drag here.
        if (data && (data->hasFormat(QLatin1String(COLOR_SWATCH)) || (well && data->hasFormat(QLatin1String(COLOR_COPY))))) {
            e->acceptProposedAction();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(event);
        const QMimeData* data = e->mimeData();
        if (!data)
            return false;
        if (data->hasFormat(QLatin1String(COLOR_SWATCH))) {
            const std::optional<int> index = decodeSwatchIndex(data->data(QLatin1String(COLOR_SWATCH)));
            // The index comes from the drag data, so it is checked against the list as it is now:
            // with 12 swatches, 0 to 11 pass and 12 is refused.
            if (!index || *index < 0 || size_t(*index) >= m_swatches.size())
                return false;
            if (isDel) {
                m_swatches.erase(m_swatches.begin() + *index);
                refreshGrid();
            } else {
                // A swatch is passed as its index, so the well receives the full stored colour;
                // the copy format further down carries just a QColor.
                m_custom[well - 1]->setColor(m_swatches[size_t(*index)].color);
            }
            e->acceptProposedAction();
            return true;
        }
        if (well && data->hasFormat(QLatin1String(COLOR_COPY))) {
            const std::optional<QColor> colour = decodeColorCopy(data->data(QLatin1String(COLOR_COPY)));
            if (!colour)
                return false;
            m_custom[well - 1]->setColor(ColorExchange(*colour));
            e->acceptProposedAction();
            return true;
        }
        return false;
    }
    return false;
}

void SwatchesComponent::mousePressEvent(QMouseEvent* event) {
    // Forgets what an earlier press prepared, whichever button was pressed, so a move cannot start
    // a drag with old data.
    m_drag.type.clear();
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    const QPoint global = event->globalPos();
    // The grid is tried first, then the panel colour's well. A press elsewhere leaves the type
    // empty, which mouseMoveEvent reads as nothing to drag.
    const int index = m_ui->colorPalette->itemRequest(m_ui->colorPalette->mapFromGlobal(global));
    if (index >= 0 && size_t(index) < m_swatches.size()) {
        m_drag.prepare(COLOR_SWATCH, encodeSwatchIndex(index), QColor::fromRgb(m_swatches[size_t(index)].rgb));
    } else if (m_ui->currentColor->rect().contains(m_ui->currentColor->mapFromGlobal(global))) {
        const QColor shown = shownColour(m_color);
        m_drag.prepare(COLOR_COPY, encodeColorCopy(shown), shown);
    }
}

void SwatchesComponent::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && isEnabled() && !m_drag.type.isEmpty())
        m_drag.start(this);
}

void SwatchesComponent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Deferred because the range depends on the scroll bar's height, which may not have followed
    // the panel's new size yet.
    QTimer::singleShot(0, this, &SwatchesComponent::colorPaletteResized);
}

void SwatchesComponent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!g_firstShowDone) {
        g_firstShowDone = true;
        QTimer::singleShot(0, this, &SwatchesComponent::colorPaletteResized);
    }
}

}  // namespace Nemro::GUI
