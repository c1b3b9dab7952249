// The source brushes' panel: the mask brush rows with each mode's changes, the family's own
// controls (aligned mode, flips, scaling, the artistic cloning row with "Run"), the lists of the
// short panel and the context popup, texts, defaults and the settings of each tool.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "datastorage/foundation/Settings.h"
#include "document/tools/brush/PanelRows.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "document/tools/heal/HealingBrushTools.h"
#include "gui/ParamRows.h"
#include "style/StyleIcons.h"

namespace Nemro::Document::Tool {

namespace {

// A press only emits clicked, since the button is not checkable; what it does is wired by the
// caller.
QToolButton* groupButton(QWidget* parent, const char* name, const char* icon, bool autoRaise)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setCheckable(false);
    b->setAutoRaise(autoRaise);
    b->setIconSize(QSize(24, 24));
    Style::setNemroShape(b, "None");
    Style::setNemroIcon(b, icon);
    return b;
}

// A copy of "Run" for the short panel or the popup: same look, same enabled state.
QToolButton* runCopy(QToolButton* run, QWidget* parent)
{
    // The copy is a snapshot of the moment. Later changes of the enabled state reach it through
    // SetPauseModeUI and later status tips through Retranslate; the click is connected by the
    // caller.
    auto* b = new QToolButton(parent);
    b->setObjectName(run->objectName());
    b->setCheckable(false);
    b->setIcon(run->icon());
    b->setIconSize(run->iconSize());
    b->setStatusTip(run->statusTip());
    b->setEnabled(run->isEnabled());
    Style::setNemroShape(b, "None");
    return b;
}

// Which modes use a settings key: bit 1 history, 2 clone, 4 healing.
constexpr unsigned kHistory = 1, kClone = 2, kHeal = 4, kAll = 7;

// History and clone are tested by name and anything else counts as healing, so a further mode
// needs its own branch here before it gets keys of its own.
unsigned modeBit(HealingDrawMode m) { return m == HealingHistory ? kHistory : m == HealingClone ? kClone : kHeal; }

// The settings keys in the order in which they are written and read, with the value taken when
// a key is missing (also the default of "Defaults").
struct Key {
    // The name serves as settings key and as object name of the control: setDefaults and
    // RestoreParameters find the control by it. If only one side is renamed, the lookup gives null
    // and the key is passed over.
    const char* name;
    // An OR of the mode bits: kClone | kHeal is 6, so healing (4) passes the test against modeBit
    // and history (1) does not.
    unsigned modes;
    // The type fits the control: a bool for check boxes, an int for number rows and for the blend
    // combo, where it is the data of an item and not its index.
    QVariant fallback;
};

const Key kKeys[] = {
    {"Diameter", kAll, 50},
    {"Hardness", kAll, 0},
    {"Spacing", kAll, 20},
    {"Aspect", kAll, 100},
    {"Rotate", kAll, 0},
    {"isEllipse", kAll, true},
    {"BlendMode", kClone, 2},
    {"Opacity", kClone, 100},
    {"Strength", kHistory, 100},
    {"Pressure", kHistory | kClone, 100},
    {"Noise", kHistory | kClone, false},
    {"FadeOpacity", kHistory | kClone, 0},
    {"FadePressure", kHistory | kClone, 0},
    {"AlignedMode", kClone | kHeal, false},
    {"FlipHor", kClone | kHeal, false},
    {"FlipVert", kClone | kHeal, false},
    {"Scaling, %", kClone | kHeal, 100},
};

// A stored number: an integer, or a text or floating value that is exactly one; anything else
// (an edited file) is not a number.
bool storedInt(const QVariant& v, int& out)
{
    // Texts go through double because a whole-number conversion refuses a text such as "50.0".
    bool ok = false;
    if (v.type() == QVariant::Double || v.type() == QVariant::String) {
        const double d = v.toDouble(&ok);
        // A text such as "nan" or "inf" converts without an error, yet no int can hold it, so it
        // is refused before the cast.
        if (!ok || !std::isfinite(d)) return false;
        // The clamp has to come before the cast, because converting a double outside the range of
        // int is undefined. The text "1e12" comes out as 2000000000.
        out = int(std::clamp(d, -2.0e9, 2.0e9));
        return true;
    }
    const qlonglong n = v.toLongLong(&ok);
    if (!ok) return false;
    // 9000000000 is limited to 2000000000 here; a bare cast would typically wrap it to 410065408.
    out = int(std::clamp<qlonglong>(n, -2000000000LL, 2000000000LL));
    return true;
}

// A stored switch: a boolean, a number (0 off) or the texts "true"/"false".
bool storedBool(const QVariant& v, bool& out)
{
    if (v.type() == QVariant::Bool) {
        out = v.toBool();
        return true;
    }
    if (v.type() == QVariant::String || v.type() == QVariant::ByteArray) {
        // Only these four words count, whatever their case and outer blanks. "yes" or the text "2"
        // is refused, `out` stays as it was and the caller takes the default.
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1")) out = true;
        else if (s == QLatin1String("false") || s == QLatin1String("0")) out = false;
        else return false;
        return true;
    }
    int n = 0;
    // Values of other types count as on unless they come out as 0: -1 and 5 read as true, while a
    // floating 0.5 is cut to 0 and reads as off.
    if (!storedInt(v, n)) return false;
    out = n != 0;
    return true;
}

}  // namespace

// Null until MakeShortPropertyUI has made the copy, which it does in the healing mode only.
QToolButton* c_HealingBrushTool::shortRunButton() const { return m_shortRun.data(); }
// Null until MakeContextUI has placed a copy in the popup, and null again after AcceptContextUI.
QToolButton* c_HealingBrushTool::popupRunButton() const { return m_popupRun.data(); }

QWidget* c_HealingBrushTool::MakePropertyUI() const
{
    // A later call gets the first panel back, so the controls and connections below are made once.
    if (propertyPanel) return propertyPanel;
    QWidget* panel = MaskBrushTool::MakePropertyUI();
    // The method is const, but the connections need a receiver that is not.
    auto* self = const_cast<c_HealingBrushTool*>(this);
    auto* rows = panel->findChild<QVBoxLayout*>("paramsLayout");
    Controls& c = m_ui;

    // The new object name lets the "Strength" key find this row, so the history brush stores its
    // value apart from the clone tool's "Opacity".
    if (m_mode == HealingHistory) opacityRow()->setObjectName("Strength");
    if (m_mode == HealingHeal) opacityRow()->setVisible(false);
    if (!reducedPanel) {
        autoRepeatBox()->setVisible(false);
        if (m_mode == HealingHeal) fadeOpacityRow()->setVisible(false);
    }

    // The family's controls are created in every mode and only their visibility differs. That is
    // why the other methods test c.aligned alone to learn whether the whole set exists.
    c.aligned = checkRow(panel, "AlignedMode", aligned);
    // Bit 1 of flipMode is the horizontal flip and bit 2 the vertical one, so 3 ticks both boxes.
    // propertyUpdated packs them back in the same way.
    c.flipHor = checkRow(panel, "FlipHor", (flipMode & 1) != 0);
    c.flipVert = checkRow(panel, "FlipVert", (flipMode & 2) != 0);
    c.scaling = new PowerParam(panel);
    c.scaling->setObjectName("Scaling, %");
    // The row works in whole percent while `scale` is a factor: 20 to 400 here means 0.2 to 4.0
    // there.
    c.scaling->setRange(20, 400, 100);
    // Rounding is needed because a float factor is seldom exact: 0.29f times 100 is a little under
    // 29, and a plain cast would show 28.
    c.scaling->setValue(int(std::lround(double(scale) * 100.0)));
    c.scaling->spinBox()->setMinimumWidth(45);
    c.scaling->setText(QStringLiteral("Scaling"));
    c.pauseRow = new QWidget(panel);
    c.pauseRow->setObjectName("ArtisticCloningRow");
    auto* h = new QHBoxLayout(c.pauseRow);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // The box starts from the group id, so a panel built while a group is already open shows the
    // mode as on.
    c.pause = checkRow(c.pauseRow, "PauseMode", m_group >= 1);
    c.run = groupButton(c.pauseRow, "RunButton", "tools/run", false);
    c.undo = groupButton(c.pauseRow, "UndoButton", "tools/undo", true);
    c.run->setEnabled(m_group >= 1);
    c.undo->setEnabled(m_group >= 1);
    c.undo->setVisible(false);
    h->addWidget(c.pause);
    h->addWidget(c.run);
    h->addWidget(c.undo);
    h->addStretch(1);
    c.line = new QFrame(panel);
    c.line->setFrameShape(QFrame::HLine);
    c.line->setFrameShadow(QFrame::Sunken);
    c.line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The controls go right above the spacing row. indexOf gives -1 when this layout does not hold
    // that row, and they are then appended at the end.
    int at = rows->indexOf(spacingRow());
    if (at < 0) at = rows->count();
    // The position grows with each insert, which keeps the listed order; a fixed position would
    // reverse it.
    for (QWidget* w : std::initializer_list<QWidget*>{c.aligned, c.flipHor, c.flipVert, c.scaling, c.pauseRow, c.line})
        rows->insertWidget(at++, w);
    // The history brush reads from its own history plane and has no marked source, so the source
    // controls stay hidden there.
    const bool source = m_mode != HealingHistory;
    for (QWidget* w : std::initializer_list<QWidget*>{c.aligned, c.flipHor, c.flipVert, c.scaling, c.line})
        w->setVisible(source);
    c.pauseRow->setVisible(m_mode == HealingHeal);

    // This has to follow the creation of the controls, since SetContextList returns at once while
    // c.aligned is null.
    SetContextList();
    // Connected only after the start values are set; otherwise filling the panel would already run
    // propertyUpdated and, in healing, switchArtisticMode.
    for (QCheckBox* b : {c.aligned, c.flipHor, c.flipVert, c.pause})
        connect(b, &QCheckBox::toggled, self, &c_HealingBrushTool::propertyUpdated);
    connect(c.scaling, &PowerParam::valueChanged, self, &c_HealingBrushTool::propertyUpdated);
    connect(c.run, &QToolButton::clicked, self, &c_HealingBrushTool::GroupRun);
    connect(c.undo, &QToolButton::clicked, self, &c_HealingBrushTool::GroupCancel);
    self->Retranslate();
    return panel;
}

void c_HealingBrushTool::SetContextList() const
{
    const Controls& c = m_ui;
    if (!propertyPanel || !c.aligned) return;
    const bool history = m_mode == HealingHistory, heal = m_mode == HealingHeal, clone = m_mode == HealingClone;
    contextWidgets.clear();
    contextWidgets << diameterRow();
    if (!heal) contextWidgets << hardnessRow() << opacityRow();
    if (reducedPanel) {
        // The combo is tested because it may be null, and a null entry in these lists stands for a
        // separator.
        if (clone && blendCombo()) contextWidgets << blendCombo();
        if (!history) contextWidgets << c.aligned << c.flipHor << c.flipVert << c.scaling;
        if (heal) contextWidgets << c.pause;
    } else {
        if (!heal) contextWidgets << fillRow();
        if (clone && blendCombo()) contextWidgets << blendCombo();
        if (!history) contextWidgets << c.aligned << c.flipHor << c.flipVert << c.scaling;
        if (heal) contextWidgets << c.pause;
        // This separator parts the source controls from the brush shape rows. The history brush
        // has no source controls and gets none.
        if (!history) contextWidgets << nullptr;
        contextWidgets << spacingRow() << aspectRow() << rotateRow() << ellipseBox();
        if (!heal) contextWidgets << noiseBox() << fadeOpacityRow() << fadeFillRow();
    }
    shortWidgets.clear();
    switch (m_mode) {
    case HealingHistory: shortWidgets << diameterRow() << nullptr << hardnessRow() << nullptr << opacityRow(); break;
    case HealingClone:
        shortWidgets << diameterRow() << nullptr << hardnessRow() << nullptr << opacityRow() << nullptr << c.aligned;
        if (blendCombo()) shortWidgets << nullptr << blendCombo();
        break;
    case HealingHeal: shortWidgets << diameterRow() << nullptr << c.aligned << nullptr << c.pause << c.run; break;
    }
}

QWidget* c_HealingBrushTool::MakeShortPropertyUI() const
{
    QWidget* top = MaskBrushTool::MakeShortPropertyUI();
    // The short panel copies rows and boxes; "Run" gets its own copy here, which clicks the
    // panel's button.
    if (m_mode == HealingHeal && !m_shortRun && m_ui.run) {
        QWidget* shortPanel = twin().shortPanel();
        // The cast gives null for any other kind of layout, and the panel then stays without a
        // copy of "Run".
        auto* layout = shortPanel ? qobject_cast<QHBoxLayout*>(shortPanel->layout()) : nullptr;
        if (layout) {
            QToolButton* b = runCopy(m_ui.run, shortPanel);
            QToolButton* run = m_ui.run;
            // `run` is also the context object of the connection, so the connection ends when the
            // panel's button is destroyed and the captured pointer is not used after that.
            connect(b, &QToolButton::clicked, run, [run] { run->click(); });
            // The copy goes in front of the layout's last item: with 6 items it takes index 5 and
            // the old last one moves to 6. For an empty layout the -1 is raised to 0.
            layout->insertWidget(std::max(0, layout->count() - 1), b);
            m_shortRun = b;
        }
    }
    return top;
}

QWidget* c_HealingBrushTool::MakeContextUI() const
{
    // A popup that exists is returned untouched; going on would put a second "Run" into it.
    if (QWidget* open = twin().contextPanel()) return open;
    QWidget* popup = MaskBrushTool::MakeContextUI();
    if (!popup || m_mode != HealingHeal || !m_ui.run) return popup;
    // This is the popup's own box of that name, not m_ui.pause, which belongs to the full panel.
    auto* box = popup->findChild<QCheckBox*>("PauseMode");
    auto* layout = qobject_cast<QVBoxLayout*>(popup->layout());
    const int index = box && layout ? layout->indexOf(box) : -1;
    if (index < 0) return popup;
    QToolButton* b = runCopy(m_ui.run, popup);
    QToolButton* run = m_ui.run;
    // The copy only clicks the panel's button, so GroupRun is reached by one path from all three
    // places. click() does nothing on a disabled button, but the popup is hidden all the same.
    connect(b, &QToolButton::clicked, run, [run, popup] {
        run->click();
        popup->hide();
    });
    m_popupRun = b;
    // The box leaves the vertical layout before it joins the new row, as a widget sits in one
    // layout at a time. `index` was taken earlier and is the place the row now fills.
    layout->removeWidget(box);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(box);
    row->addWidget(b);
    layout->insertLayout(index, row);
    return popup;
}

void c_HealingBrushTool::AcceptContextUI(bool accept)
{
    (void)accept;
    // The popup is finished with either answer, so the pointer is dropped; SetPauseModeUI and
    // Retranslate test it before use.
    if (m_mode == HealingHeal) m_popupRun = nullptr;
}

void c_HealingBrushTool::propertyUpdated()
{
    MaskBrushTool::propertyUpdated();
    const Controls& c = m_ui;
    if (!c.aligned) return;
    aligned = c.aligned->isChecked();
    // For the history brush the flips and the scaling are hidden and have no settings keys, so
    // these members keep their values.
    if (m_mode != HealingHistory) {
        flipMode = (c.flipHor->isChecked() ? 1 : 0) | (c.flipVert->isChecked() ? 2 : 0);
        // 150 in the row gives a scale of 1.5.
        scale = float(c.scaling->intValue()) / 100.0f;
    }
    // This runs after a change of any control, not just of the box, because switchArtisticMode
    // itself finds out whether the box and the group differ.
    if (m_mode == HealingHeal) switchArtisticMode();
}

void c_HealingBrushTool::SetPauseModeUI(bool on)
{
    const Controls& c = m_ui;
    if (!c.pause) return;
    // The signals are blocked so that setChecked does not come back through propertyUpdated into
    // switchArtisticMode, which would open or close a group.
    blocked(c.pause, [on](QCheckBox* b) { b->setChecked(on); });
    c.run->setEnabled(on);
    c.undo->setEnabled(on);
    if (m_shortRun) m_shortRun->setEnabled(on);
    if (m_popupRun) m_popupRun->setEnabled(on);
    // The qualified call runs the named class's version and passes by this class's own
    // propertyUpdated, for the same reason as the blocked box above.
    AbstractBrushTool::propertyUpdated();
}

void c_HealingBrushTool::setDefaults()
{
    if (!propertyPanel || !m_ui.aligned) return;
    const unsigned bit = modeBit(m_mode);
    for (const Key& k : kKeys) {
        if (!(k.modes & bit)) continue;
        QWidget* w = propertyPanel->findChild<QWidget*>(QString::fromLatin1(k.name));
        // The default is looked up among the items' data. findData gives -1 when no item has it,
        // and the combo then shows no selection.
        if (auto* c = qobject_cast<QComboBox*>(w)) blocked(c, [&](QComboBox* b) { b->setCurrentIndex(b->findData(k.fallback)); });
        else if (auto* b = qobject_cast<QCheckBox*>(w)) blocked(b, [&](QCheckBox* x) { x->setChecked(k.fallback.toBool()); });
        else if (auto* p = qobject_cast<NemroParam*>(w)) blocked(p, [&](NemroParam* x) { x->setIntValue(k.fallback.toInt()); });
        else if (auto* p = qobject_cast<PowerParam*>(w)) blocked(p, [&](PowerParam* x) { x->setValue(k.fallback.toInt()); });
    }
    // The controls changed with their signals blocked, so one call at the end brings the members
    // in line instead of one call for each key.
    propertyUpdated();
}

void c_HealingBrushTool::SaveParameters(ISettings& settings) const
{
    // Without a panel there are no values to write, and the stored settings stay as they are.
    if (!propertyPanel || !m_ui.aligned) return;
    const unsigned bit = modeBit(m_mode);
    for (const Key& k : kKeys) {
        if (k.modes & bit) saveRowValue(settings, propertyPanel, QString::fromLatin1(k.name));
    }
}

void c_HealingBrushTool::RestoreParameters(ISettings& settings)
{
    // Unlike saving, restoring builds the panel when needed, because the controls are what takes
    // the values.
    if (!MakePropertyUI() || !m_ui.aligned) return;
    const unsigned bit = modeBit(m_mode);
    for (const Key& k : kKeys) {
        if (!(k.modes & bit)) continue;
        const QString key = QString::fromLatin1(k.name);
        // The stored values come from a file the user may have edited: a value of the wrong kind
        // reads as the default, a number outside a row's range is brought into it by the row.
        const QVariant v = settings.value(key, k.fallback);
        // If the panel has no control of this name, `w` is null, all the casts below fail and the
        // key is skipped.
        QWidget* w = propertyPanel->findChild<QWidget*>(key);
        int n = 0;
        bool on = false;
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            const int code = storedInt(v, n) ? n : k.fallback.toInt();
            blocked(c, [&](QComboBox* combo) { combo->setCurrentIndex(combo->findData(code)); });
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            const bool value = storedBool(v, on) ? on : k.fallback.toBool();
            blocked(b, [&](QCheckBox* box) { box->setChecked(value); });
        } else if (auto* p = qobject_cast<NemroParam*>(w)) {
            const int value = storedInt(v, n) ? n : k.fallback.toInt();
            blocked(p, [&](NemroParam* row) { row->setIntValue(value); });
        } else if (auto* p = qobject_cast<PowerParam*>(w)) {
            const int value = storedInt(v, n) ? n : k.fallback.toInt();
            blocked(p, [&](PowerParam* row) { row->setValue(value); });
        }
    }
    // The members, and in healing the artistic mode, follow the restored controls only now, when
    // all keys have been read.
    propertyUpdated();
}

void c_HealingBrushTool::Retranslate()
{
    MaskBrushTool::Retranslate();
    const Controls& c = m_ui;
    if (!c.aligned) return;
    // `which` is the disambiguation of translate(): one source text such as "Diameter, pixels" can
    // have its own translation for each tool.
    const auto tr = [](const char* key, const char* which) { return QCoreApplication::translate("Brushes", key, which); };
    // A null label or hint leaves that text alone. This lets a row take its label and its hint
    // under different disambiguations, in two calls.
    const auto row = [&](auto* w, const char* label, const char* hint, const char* which) {
        if (label) w->setText(tr(label, which));
        if (hint) w->setStatusTip(tr(hint, which));
    };
    switch (m_mode) {
    case HealingHistory:
        row(diameterRow(), "Diameter, pixels", "All_HINT_Diameter", "HistoryBrush");
        row(hardnessRow(), "Hardness, %", "All_HINT_Hardness", "HistoryBrush");
        row(opacityRow(), "Strength, %", nullptr, "Common");
        row(opacityRow(), nullptr, "HistoryBrush_HINT_Strength", nullptr);
        row(fadeOpacityRow(), "Strength Fade, steps", "All_HINT_FadeStrength", "Common");
        break;
    case HealingClone:
        row(diameterRow(), "Diameter, pixels", "All_HINT_Diameter", "CloneStamp");
        row(hardnessRow(), "Hardness, %", "All_HINT_Hardness", "CloneStamp");
        row(opacityRow(), nullptr, "CloneStamp_HINT_Opacity", nullptr);
        row(c.aligned, "Aligned", nullptr, "CloneStamp");
        row(c.aligned, nullptr, "CloneStamp_HINT_Aligned", nullptr);
        break;
    case HealingHeal:
        row(diameterRow(), "Diameter, pixels", "All_HINT_Diameter", "HealingBrush");
        row(c.aligned, "Aligned", nullptr, "HealingBrush");
        row(c.aligned, nullptr, "HealingBrush_HINT_Aligned", nullptr);
        break;
    }
    // From here on the texts are set in every mode, also on controls which the mode hides. Healing
    // shares the flip and scaling texts of the clone tool.
    row(c.flipHor, "Horizontal Flip", nullptr, "CloneStamp");
    row(c.flipHor, nullptr, "CloneStamp_HINT_flipHor", nullptr);
    row(c.flipVert, "Vertical Flip", nullptr, "CloneStamp");
    row(c.flipVert, nullptr, "CloneStamp_HINT_flipVert", nullptr);
    row(c.scaling, "Scaling, %", nullptr, "CloneStamp");
    row(c.scaling, nullptr, "CloneStamp_HINT_Scaling", nullptr);
    row(c.pause, "Artistic Cloning", nullptr, "HealingBrush");
    row(c.pause, nullptr, "HealingBrush_HINT_Artistic", nullptr);
    c.run->setStatusTip(tr("HealingBrush_HINT_Runbutton", nullptr));
    // The copies made by runCopy took the tip of their moment, so they get the new one here;
    // either of them may be absent.
    for (QToolButton* copy : {m_shortRun.data(), m_popupRun.data()})
        if (copy) copy->setStatusTip(c.run->statusTip());
    twin().Retranslate();
}

}  // namespace Nemro::Document::Tool
