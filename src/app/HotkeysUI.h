#pragma once

// The "Hot Keys" dialog: one collapsible box per group of the hot-key table, each with a table
// of its commands (icon, name and four key cells). A double click on a key cell records a new
// key combination; committing it empties every other cell that would clash with it. OK takes the
// cells over into the table, applies and stores them; Cancel discards; Default puts the default
// keys back into the cells.

#include <QDialog>
#include <QItemDelegate>
#include <QKeySequence>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QVBoxLayout;
struct s_actionDef;

namespace Nemro::GUI {
class RollupBox;
}

class Ui_hotkeysClass {
public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QFrame* line_5 = nullptr;
    Nemro::GUI::RollupBox* boxCommonTopPanel = nullptr;
    QFrame* line = nullptr;
    Nemro::GUI::RollupBox* boxCommonOther = nullptr;
    QFrame* line_2 = nullptr;
    Nemro::GUI::RollupBox* boxRasterTool = nullptr;
    QFrame* line_3 = nullptr;
    Nemro::GUI::RollupBox* boxArtisticTool = nullptr;
    QFrame* line_4 = nullptr;
    Nemro::GUI::RollupBox* boxCommonToolPanel = nullptr;
    QFrame* frame = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QLabel* labelHints = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnReset = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

namespace Ui {
class hotkeysClass : public Ui_hotkeysClass {};
}

// The in-cell key recorder.
class KeySequenceEditor : public QWidget {
    Q_OBJECT
public:
    explicit KeySequenceEditor(QWidget* parent = nullptr);

    Qt::Alignment alignment = Qt::AlignCenter;
    QKeySequence sequence;
    bool changed = false;
    int group = 0;
    QPoint cell = QPoint(-1, -1);

    QSize sizeHint() const override;

signals:
    void editingFinished();

protected:
    // Every key is recorded, shortcuts included.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class KeySequenceDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit KeySequenceDelegate(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private slots:
    void commitAndCloseEditor();
};

class HotkeysUI : public QDialog, public Ui::hotkeysClass {
    Q_OBJECT
public:
    explicit HotkeysUI(QWidget* parent);
    ~HotkeysUI() override;

    // Group number to untranslated title (translated in the context "HotkeysUI").
    static QMap<int, QString> groupNames_;
    // The stored keys of the hot-key table (settings group "Hotkeys").
    static void loadHotkeys();
    static void saveHotkeys();

    void hotkeyToScreen(QTableWidget* table, const s_actionDef& record);
    // Whether a key cell of the table other than `skip` (x column, y row) holds `sequence`.
    static bool findInTable(const QTableWidget* table, const QKeySequence& sequence, QPoint skip);
    // Empties every key cell of the table other than `skip` holding `sequence`.
    static void removeFromTable(QTableWidget* table, const QKeySequence& sequence, QPoint skip);

    QTableWidget* table(int group) const { return tables.value(group, nullptr); }
    Nemro::GUI::RollupBox* box(int group) const;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void my_expandClicked(bool expand);
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnReset_clicked();
    void keySequenceEntered(QWidget* editor);

private:
    // The tables a sequence of a record of `group` clashes in.
    QList<QTableWidget*> clashTables(int group) const;
    // Widens the dialog until every command name fits its column on one line, then keeps the
    // whole dialog on the available area of its screen.
    void fitToNamesAndScreen();

    QMap<int, QTableWidget*> tables;
    bool firstShow = true;
    KeySequenceDelegate* delegate = nullptr;
};
