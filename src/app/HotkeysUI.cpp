#include "app/HotkeysUI.h"

#include "app/HotKeys.h"
#include "gui/Rollup.h"
#include "shell/NemroApplication.h"
#include "style/StyleIcons.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSizeGrip>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <string_view>

namespace {

QSettings* hotkeyStore()
{
    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()))
        return app->settings();
    return nullptr;
}

QFrame* sunkenLine(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

Nemro::GUI::RollupBox* groupBox(QWidget* parent, const char* name)
{
    auto* b = new Nemro::GUI::RollupBox(parent);
    b->setObjectName(QLatin1String(name));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    b->setSizePolicy(policy);
    b->setMinimumHeight(18);
    return b;
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt ||
           key == Qt::Key_AltGr;
}

int modifierBits(Qt::KeyboardModifiers modifiers)
{
    return int(modifiers & ~Qt::KeypadModifier) & int(Qt::KeyboardModifierMask);
}

// A key cell keeps its sequence (edit role) apart from its native text (display role).
class KeyItem : public QTableWidgetItem {
public:
    KeyItem() : QTableWidgetItem(QTableWidgetItem::UserType) {}
    QTableWidgetItem* clone() const override { return new KeyItem(*this); }
    QVariant data(int role) const override
    {
        if (role == Qt::EditRole)
            return QVariant::fromValue(m_sequence);
        if (role == Qt::DisplayRole)
            return m_text;
        return QTableWidgetItem::data(role);
    }
    void setData(int role, const QVariant& value) override
    {
        if (role == Qt::EditRole) {
            m_sequence = value.value<QKeySequence>();
        } else if (role == Qt::DisplayRole) {
            m_text = value.toString();
        } else {
            QTableWidgetItem::setData(role, value);
            return;
        }
        if (QTableWidget* t = tableWidget())
            if (QAbstractItemModel* m = t->model()) {
                const QModelIndex index = m->index(row(), column());
                emit m->dataChanged(index, index);
            }
    }

private:
    QKeySequence m_sequence;
    QString m_text;
};

QKeySequence cellSequence(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    if (!item)
        return QKeySequence();
    const QVariant v = item->data(Qt::EditRole);
    return v.canConvert<QKeySequence>() ? v.value<QKeySequence>() : QKeySequence();
}

void setCell(QTableWidgetItem* item, const QKeySequence& sequence)
{
    item->setData(Qt::EditRole, QVariant::fromValue(sequence));
    item->setData(Qt::DisplayRole, sequence.toString(QKeySequence::NativeText));
}

s_actionDef* recordNamed(const QString& name)
{
    const QByteArray latin = name.toLatin1();
    for (s_actionDef& d : hotKeyList)
        if (d.name && latin == d.name)
            return &d;
    return nullptr;
}

} // namespace

// ---- the form ----

void Ui_hotkeysClass::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("hotkeysClass"));
    dialog->setWindowModality(Qt::NonModal);
    dialog->resize(500, 400);
    dialog->setMinimumSize(500, 200);
    dialog->setSizeGripEnabled(true);
    verticalLayout_2 = new QVBoxLayout(dialog);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(1);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(9, 9, 9, 4);
    scrollArea = new QScrollArea(dialog);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    verticalLayout_4 = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    line_5 = sunkenLine(scrollAreaWidgetContents, "line_5");
    verticalLayout_4->addWidget(line_5);
    boxCommonTopPanel = groupBox(scrollAreaWidgetContents, "boxCommonTopPanel");
    verticalLayout_4->addWidget(boxCommonTopPanel);
    line = sunkenLine(scrollAreaWidgetContents, "line");
    verticalLayout_4->addWidget(line);
    boxCommonOther = groupBox(scrollAreaWidgetContents, "boxCommonOther");
    verticalLayout_4->addWidget(boxCommonOther);
    line_2 = sunkenLine(scrollAreaWidgetContents, "line_2");
    verticalLayout_4->addWidget(line_2);
    boxRasterTool = groupBox(scrollAreaWidgetContents, "boxRasterTool");
    verticalLayout_4->addWidget(boxRasterTool);
    line_3 = sunkenLine(scrollAreaWidgetContents, "line_3");
    verticalLayout_4->addWidget(line_3);
    boxArtisticTool = groupBox(scrollAreaWidgetContents, "boxArtisticTool");
    verticalLayout_4->addWidget(boxArtisticTool);
    line_4 = sunkenLine(scrollAreaWidgetContents, "line_4");
    verticalLayout_4->addWidget(line_4);
    boxCommonToolPanel = groupBox(scrollAreaWidgetContents, "boxCommonToolPanel");
    verticalLayout_4->addWidget(boxCommonToolPanel);
    verticalLayout_4->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(scrollArea);

    frame = new QFrame(dialog);
    frame->setObjectName(QStringLiteral("frame"));
    QPalette palette;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(g, QPalette::Window, QColor(150, 150, 150));
        palette.setColor(g, QPalette::WindowText, Qt::white);
        palette.setColor(g, QPalette::Base, Qt::white);
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(106, 104, 100));
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(150, 150, 150));
    palette.setColor(QPalette::Disabled, QPalette::Window, QColor(150, 150, 150));
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    verticalLayout_3 = new QVBoxLayout(frame);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(4, 4, 4, 4);
    labelHints = new QLabel(frame);
    labelHints->setObjectName(QStringLiteral("labelHints"));
    QFont font;
    font.setPointSize(9);
    font.setStyleStrategy(QFont::PreferAntialias);
    labelHints->setFont(font);
    labelHints->setWordWrap(true);
    verticalLayout_3->addWidget(labelHints);
    verticalLayout->addWidget(frame);
    verticalLayout_2->addLayout(verticalLayout);

    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(0);
    hboxLayout->setContentsMargins(9, 4, 9, 9);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    btnOk = new QPushButton(dialog);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    horizontalLayout->addWidget(btnOk);
    btnCancel = new QPushButton(dialog);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    horizontalLayout->addWidget(btnCancel);
    hboxLayout->addLayout(horizontalLayout);
    hboxLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnReset = new QPushButton(dialog);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    hboxLayout->addWidget(btnReset);
    verticalLayout_2->addLayout(hboxLayout);

    retranslateUi(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_hotkeysClass::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("hotkeysClass", "Hot Keys"));
    labelHints->setText(QCoreApplication::translate("hotkeysClass", "Use double pressing by the mouse to change a hotkey"));
    btnOk->setText(QCoreApplication::translate("hotkeysClass", "OK"));
    btnCancel->setText(QCoreApplication::translate("hotkeysClass", "Cancel"));
    btnReset->setText(QCoreApplication::translate("hotkeysClass", "Default"));
}

// ---- KeySequenceEditor ----

KeySequenceEditor::KeySequenceEditor(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

QSize KeySequenceEditor::sizeHint() const
{
    const QFontMetrics m(font());
    return QSize(10 * m.averageCharWidth(), m.height());
}

bool KeySequenceEditor::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void KeySequenceEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    const int key = event->key();
    if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock || key == Qt::Key_unknown)
        return;
    const int modifiers = modifierBits(event->modifiers());
    if (modifiers == 0 && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter))
        return;
    if (isModifierKey(key))
        sequence = QKeySequence(modifiers);
    else
        sequence = QKeySequence(key | modifiers);
    changed = true;
    update();
}

void KeySequenceEditor::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat() || !isModifierKey(event->key()))
        return;
    bool modifiersOnly = true;
    for (int i = 0; i < sequence.count(); ++i)
        if (sequence[i] & ~int(Qt::KeyboardModifierMask))
            modifiersOnly = false;
    if (!modifiersOnly)
        return;
    const int modifiers = modifierBits(event->modifiers());
    sequence = modifiers ? QKeySequence(modifiers) : QKeySequence();
    update();
}

void KeySequenceEditor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    p.drawText(contentsRect(), int(align), sequence.toString(QKeySequence::NativeText));
}

// ---- KeySequenceDelegate ----

KeySequenceDelegate::KeySequenceDelegate(QObject* parent) : QItemDelegate(parent) {}

namespace {
bool isKeyCell(const QModelIndex& index)
{
    return index.isValid() && index.data(Qt::EditRole).userType() == qMetaTypeId<QKeySequence>();
}
} // namespace

QSize KeySequenceDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isKeyCell(index))
        return QItemDelegate::sizeHint(option, index);
    const QFontMetrics m(option.font);
    return QSize(10 * m.averageCharWidth(), m.height());
}

QWidget* KeySequenceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (!isKeyCell(index))
        return nullptr;
    auto* editor = new KeySequenceEditor(parent);
    connect(editor, &KeySequenceEditor::editingFinished, this, &KeySequenceDelegate::commitAndCloseEditor);
    return editor;
}

void KeySequenceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* e = qobject_cast<KeySequenceEditor*>(editor);
    if (!e || !isKeyCell(index))
        return;
    e->sequence = index.data(Qt::EditRole).value<QKeySequence>();
    e->changed = false;
    e->group = index.data(Qt::UserRole).toInt();
    e->cell = QPoint(index.column(), index.row());
    e->update();
}

void KeySequenceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* e = qobject_cast<KeySequenceEditor*>(editor);
    if (!e)
        return;
    model->setData(index, QVariant::fromValue(e->sequence), Qt::EditRole);
    model->setData(index, e->sequence.toString(QKeySequence::NativeText), Qt::DisplayRole);
}

void KeySequenceDelegate::commitAndCloseEditor()
{
    auto* e = qobject_cast<KeySequenceEditor*>(sender());
    if (!e || !e->changed)
        return;
    emit commitData(e);
    emit closeEditor(e, QAbstractItemDelegate::NoHint);
}

// ---- HotkeysUI ----

HotkeysUI::HotkeysUI(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setupUi(this);
    if (parent) {
        QRect r = parent->frameGeometry();
        r.translate(20, 30);
        const QScreen* screen = QGuiApplication::screenAt(parent->frameGeometry().center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            if (r.right() > area.right())
                r.translate(area.right() - r.right(), 0);
            if (r.bottom() > area.bottom())
                r.translate(0, area.bottom() - r.bottom());
        }
        move(std::max(0, r.left()), std::max(0, r.top()));
    }
    if (QSettings* s = hotkeyStore()) {
        s->beginGroup(QStringLiteral("Hotkeys"));
        restoreGeometry(s->value(QStringLiteral("Ui-geometry"), saveGeometry()).toByteArray());
        s->endGroup();
    }

    delegate = new KeySequenceDelegate(this);
    connect(delegate, &QAbstractItemDelegate::commitData, this, &HotkeysUI::keySequenceEntered);

    for (auto it = groupNames_.cbegin(); it != groupNames_.cend(); ++it) {
        Nemro::GUI::RollupBox* b = box(it.key());
        if (!b)
            continue;
        b->setText(QCoreApplication::translate("HotkeysUI", it.value().toLatin1().constData()));
        b->setAnimated(false);
        connect(b, &Nemro::GUI::RollupBox::expandClicked, this, &HotkeysUI::my_expandClicked, Qt::DirectConnection);
        // The box's content area places its content by its own margins (it has no layout).
        if (QWidget* body = b->bodyContainer()) {
            QMargins m = body->contentsMargins();
            m.setLeft(0);
            body->setContentsMargins(m);
        }
        auto* t = new QTableWidget(0, 6);
        t->setObjectName(QStringLiteral("table%1").arg(it.key()));
        t->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("3"), QStringLiteral("4")});
        QHeaderView* header = t->horizontalHeader();
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        header->resizeSection(0, 28);
        header->setSectionResizeMode(1, QHeaderView::Stretch);
        for (int c = 2; c < 6; ++c) {
            header->setSectionResizeMode(c, QHeaderView::Fixed);
            header->resizeSection(c, 90);
            t->setItemDelegateForColumn(c, delegate);
        }
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setTabKeyNavigation(false);
        t->setAlternatingRowColors(true);
        t->setIconSize(QSize(24, 24));
        Nemro::Style::setComponentPalette(t);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setEditTriggers(QAbstractItemView::DoubleClicked);
        t->verticalHeader()->hide();
        t->viewport()->installEventFilter(this);
        b->setContent(t, true);
        tables.insert(it.key(), t);
    }
    for (const s_actionDef& d : hotKeyList)
        if (QTableWidget* t = tables.value(d.group, nullptr))
            hotkeyToScreen(t, d);
}

HotkeysUI::~HotkeysUI()
{
    if (QSettings* s = hotkeyStore()) {
        s->beginGroup(QStringLiteral("Hotkeys"));
        s->setValue(QStringLiteral("Ui-geometry"), saveGeometry());
        s->setValue(QStringLiteral("boxCTopExpanded"), boxCommonTopPanel->isExpanded());
        s->setValue(QStringLiteral("boxCTooExpanded"), boxCommonToolPanel->isExpanded());
        s->setValue(QStringLiteral("boxCOthExpanded"), boxCommonOther->isExpanded());
        s->setValue(QStringLiteral("boxRastExpanded"), boxRasterTool->isExpanded());
        s->setValue(QStringLiteral("boxArtsExpanded"), boxArtisticTool->isExpanded());
        s->endGroup();
    }
}

Nemro::GUI::RollupBox* HotkeysUI::box(int group) const
{
    switch (group) {
    case 1:
        return boxCommonTopPanel;
    case 2:
        return boxCommonToolPanel;
    case 3:
        return boxCommonOther;
    case 4:
        return boxRasterTool;
    case 5:
        return boxArtisticTool;
    default:
        return nullptr;
    }
}

void HotkeysUI::hotkeyToScreen(QTableWidget* t, const s_actionDef& d)
{
    const bool blocked = t->blockSignals(true);
    const int row = t->rowCount();
    t->insertRow(row);
    QString name = QCoreApplication::translate("HotkeysUI", d.name);
    QIcon icon;
    if (auto* button = qobject_cast<QToolButton*>(d.object)) {
        name = makeHotkeyText(button->toolTip(), {});
        icon = button->icon();
    } else if (auto* action = qobject_cast<QAction*>(d.object)) {
        if (!action->menu())
            name = makeHotkeyText(action->text(), {});
        icon = action->icon();
    } else if (!d.object && d.action) {
        name = d.action->text();
    }
    auto* iconItem = new QTableWidgetItem;
    iconItem->setData(Qt::DecorationRole, icon);
    iconItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    t->setItem(row, 0, iconItem);
    auto* nameItem = new QTableWidgetItem(name);
    nameItem->setData(Qt::UserRole, QString::fromLatin1(d.name));
    nameItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    t->setItem(row, 1, nameItem);
    for (int k = 0; k < 4; ++k) {
        auto* key = new KeyItem;
        setCell(key, k < d.keys.size() ? d.keys[k] : QKeySequence());
        key->setData(Qt::UserRole, d.group);
        key->setTextAlignment(Qt::AlignCenter);
        key->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        t->setItem(row, 2 + k, key);
    }
    t->blockSignals(blocked);
}

bool HotkeysUI::findInTable(const QTableWidget* t, const QKeySequence& sequence, QPoint skip)
{
    if (!t)
        return false;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 2; c < 6; ++c)
            if (QPoint(c, r) != skip && cellSequence(t, r, c) == sequence)
                return true;
    return false;
}

void HotkeysUI::removeFromTable(QTableWidget* t, const QKeySequence& sequence, QPoint skip)
{
    if (!t)
        return;
    const bool blocked = t->blockSignals(true);
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 2; c < 6; ++c)
            if (QPoint(c, r) != skip && cellSequence(t, r, c) == sequence)
                if (QTableWidgetItem* item = t->item(r, c))
                    setCell(item, QKeySequence());
    t->blockSignals(blocked);
}

QList<QTableWidget*> HotkeysUI::clashTables(int group) const
{
    QList<QTableWidget*> out;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it)
        if (group <= 3 || it.key() <= 3 || it.key() == group)
            out.append(it.value());
    return out;
}

void HotkeysUI::keySequenceEntered(QWidget* editor)
{
    auto* e = qobject_cast<KeySequenceEditor*>(editor);
    if (!e || !e->changed)
        return;
    QTableWidget* own = tables.value(e->group, nullptr);
    for (QTableWidget* t : clashTables(e->group))
        removeFromTable(t, e->sequence, t == own ? e->cell : QPoint(-1, -1));
}

void HotkeysUI::my_expandClicked(bool expand)
{
    if (!expand)
        return;
    auto* b = qobject_cast<Nemro::GUI::RollupBox*>(sender());
    auto* t = b ? qobject_cast<QTableWidget*>(b->content()) : nullptr;
    if (!t)
        return;
    t->resizeRowsToContents();
    int height = t->horizontalHeader()->contentsRect().height() + 2;
    for (int r = 0; r < t->rowCount(); ++r)
        height += t->rowHeight(r) + 1;
    t->setFixedHeight(height);
}

namespace {

// The width the name column needs to show the widest name of the table on one line: the
// delegate's own measure of each cell, and the grid line the view draws at the cell's right.
int nameColumnNeed(const QTableWidget* t)
{
    QStyleOptionViewItem option;
    option.initFrom(t);
    option.widget = t;
    option.font = t->font();
    option.decorationSize = t->iconSize();
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = t->textElideMode();
    if (t->wordWrap())
        option.features |= QStyleOptionViewItem::WrapText;
    int need = 0;
    for (int r = 0; r < t->rowCount(); ++r) {
        const QModelIndex index = t->model()->index(r, 1);
        if (QAbstractItemDelegate* d = t->itemDelegate(index))
            need = std::max(need, d->sizeHint(option, index).width());
    }
    return need + (t->showGrid() ? 1 : 0);
}

} // namespace

void HotkeysUI::fitToNamesAndScreen()
{
    // Each key column keeps its 90 px unless a key's text in it needs more (the long modifier
    // names of some languages); the margins the delegate keeps at both sides of the text and
    // the grid line count. The columns stay aligned from box to box.
    int keyWidth[6] = {0, 0, 90, 90, 90, 90};
    for (QTableWidget* t : std::as_const(tables)) {
        const QFontMetrics fm(t->font());
        const int margins = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) +
                            (t->showGrid() ? 1 : 0);
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 2; c < 6; ++c)
                if (const QTableWidgetItem* item = t->item(r, c); item && !item->text().isEmpty())
                    keyWidth[c] = std::max(keyWidth[c], fm.horizontalAdvance(item->text()) + margins);
    }
    for (QTableWidget* t : std::as_const(tables))
        for (int c = 2; c < 6; ++c)
            t->horizontalHeader()->resizeSection(c, keyWidth[c]);
    if (QLayout* l = layout())
        l->activate();
    // The name column takes what the viewport leaves beside the fixed columns.
    int missing = 0;
    for (QTableWidget* t : std::as_const(tables)) {
        int fixed = 0;
        for (int c = 0; c < t->columnCount(); ++c)
            if (c != 1)
                fixed += t->horizontalHeader()->sectionSize(c);
        missing = std::max(missing, nameColumnNeed(t) - (t->viewport()->width() - fixed));
    }
    QRect frame = frameGeometry();
    const QSize border = frame.size() - size();
    if (missing > 0)
        frame.setWidth(frame.width() + missing);
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen && parentWidget())
        screen = parentWidget()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        frame.setWidth(std::min(frame.width(), area.width()));
        frame.setHeight(std::min(frame.height(), area.height()));
        frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
        frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    }
    const QSize inner = (frame.size() - border).expandedTo(minimumSize());
    if (inner != size())
        resize(inner);
    if (frame.topLeft() != frameGeometry().topLeft())
        move(frame.topLeft());
}

void HotkeysUI::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    firstShow = false;
    fitToNamesAndScreen();
    QSettings* s = hotkeyStore();
    const struct {
        Nemro::GUI::RollupBox* box;
        const char* key;
        bool fallback;
    } flags[] = {{boxCommonTopPanel, "boxCTopExpanded", true},
                 {boxCommonToolPanel, "boxCTooExpanded", false},
                 {boxCommonOther, "boxCOthExpanded", false},
                 {boxRasterTool, "boxRastExpanded", false},
                 {boxArtisticTool, "boxArtsExpanded", false}};
    if (s)
        s->beginGroup(QStringLiteral("Hotkeys"));
    for (const auto& f : flags) {
        const bool open = s ? s->value(QLatin1String(f.key), f.fallback).toBool() : f.fallback;
        if (open && !f.box->isExpanded())
            if (QToolButton* button = f.box->expandButton())
                QTimer::singleShot(0, button, &QToolButton::click);
    }
    if (s)
        s->endGroup();
}

bool HotkeysUI::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        for (QTableWidget* t : std::as_const(tables))
            if (t->viewport() == watched) {
                auto* wheel = static_cast<QWheelEvent*>(event);
                QWheelEvent copy(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                                 wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
                QCoreApplication::sendEvent(this, &copy);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void HotkeysUI::on_btnOk_clicked()
{
    for (QTableWidget* t : std::as_const(tables)) {
        for (int r = 0; r < t->rowCount(); ++r) {
            const QTableWidgetItem* nameItem = t->item(r, 1);
            s_actionDef* d = nameItem ? recordNamed(nameItem->data(Qt::UserRole).toString()) : nullptr;
            if (!d)
                continue;
            QList<QKeySequence> keys;
            for (int c = 2; c < 6; ++c) {
                const QKeySequence k = cellSequence(t, r, c);
                if (!k.isEmpty())
                    keys.append(k);
            }
            if (keys == d->keys)
                continue;
            d->keys = keys;
            auto* button = qobject_cast<QToolButton*>(d->object);
            auto* action = qobject_cast<QAction*>(d->object);
            if (d->action)
                d->action->setShortcuts(keys);
            else if (button)
                button->setShortcut(keys.isEmpty() ? QKeySequence() : keys.front());
            else if (action)
                action->setShortcuts(keys);
            if (button) {
                button->setToolTip(makeHotkeyText(button->toolTip(), keys));
                if (d->action)
                    d->action->setToolTip(button->toolTip());
            } else if (action) {
                action->setToolTip(makeHotkeyText(action->text(), keys));
            }
        }
    }
    saveHotkeys();
    QDialog::accept();
}

void HotkeysUI::accept()
{
    saveHotkeys();
    QDialog::accept();
}

void HotkeysUI::on_btnCancel_clicked()
{
    reject();
}

void HotkeysUI::on_btnReset_clicked()
{
    for (QTableWidget* t : std::as_const(tables)) {
        const bool blocked = t->blockSignals(true);
        for (int r = 0; r < t->rowCount(); ++r) {
            const QTableWidgetItem* nameItem = t->item(r, 1);
            const s_actionDef* d = nameItem ? recordNamed(nameItem->data(Qt::UserRole).toString()) : nullptr;
            if (!d || d->defaultKeys.isEmpty())
                continue;
            for (int k = 0; k < 4; ++k)
                if (QTableWidgetItem* item = t->item(r, 2 + k))
                    setCell(item, k < d->defaultKeys.size() ? d->defaultKeys[k] : QKeySequence());
        }
        t->blockSignals(blocked);
    }
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        QTableWidget* t = it.value();
        for (int r = 0; r < t->rowCount(); ++r) {
            const QTableWidgetItem* nameItem = t->item(r, 1);
            const s_actionDef* d = nameItem ? recordNamed(nameItem->data(Qt::UserRole).toString()) : nullptr;
            if (!d || !d->defaultKeys.isEmpty())
                continue;
            for (int c = 2; c < 6; ++c) {
                const QKeySequence k = cellSequence(t, r, c);
                if (k.isEmpty())
                    continue;
                bool clash = false;
                for (QTableWidget* other : clashTables(d->group))
                    clash = clash || findInTable(other, k, other == t ? QPoint(c, r) : QPoint(-1, -1));
                if (clash)
                    if (QTableWidgetItem* item = t->item(r, c))
                        setCell(item, QKeySequence());
            }
        }
    }
}
