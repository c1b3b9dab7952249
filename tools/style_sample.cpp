// style_sample: renders a sample dialog in each built-in style to PNG files, for looking at
// the styles side by side.   style_sample <output folder> [scale]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

#include "style/StyleIcons.h"
#include "style/StyleManager.h"

using namespace Nemro::Style;

// Builds one dialog filled with common Qt widgets, then draws it once per built-in style and
// writes each picture to a PNG named after the style. main applies a style first and calls
// buildDialog afterwards, so the widgets are created, measured and painted under that style. The
// dialog it returns has no parent, so the caller owns it; main deletes it before the next style
// starts with fresh widgets. Values, check states and expanded rows are fixed, so the pictures
// differ by style and scale, not by content.
static QDialog* buildDialog()
{
    auto* dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("Sample"));
    // Constructed on the dialog, this layout becomes the dialog's own, and what is added below it
    // ends up as the dialog's child. Deleting the dialog therefore frees the whole tree.
    auto* top = new QVBoxLayout(dialog);
    auto* tabs = new QTabWidget;
    tabs->setTabShape(QTabWidget::Triangular);
    top->addWidget(tabs);

    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Controls"));
    tabs->addTab(new QWidget, QStringLiteral("Second"));
    tabs->addTab(new QWidget, QStringLiteral("Third"));
    auto* columns = new QHBoxLayout(page);

    auto* left = new QVBoxLayout;
    columns->addLayout(left);
    auto* form = new QFormLayout;
    left->addLayout(form);
    auto* edit = new QLineEdit(QStringLiteral("Line edit"));
    form->addRow(QStringLiteral("Name:"), edit);
    auto* spin = new QSpinBox;
    spin->setValue(42);
    form->addRow(QStringLiteral("Size:"), spin);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Normal"), QStringLiteral("Multiply"), QStringLiteral("Screen")});
    form->addRow(QStringLiteral("Mode:"), combo);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(60);
    slider->setTickPosition(QSlider::TicksBothSides);
    slider->setTickInterval(10);
    form->addRow(QStringLiteral("Opacity:"), slider);
    auto* progress = new QProgressBar;
    progress->setValue(45);
    form->addRow(QStringLiteral("Progress:"), progress);

    auto* group = new QGroupBox(QStringLiteral("Options"));
    auto* groupLayout = new QVBoxLayout(group);
    auto* c1 = new QCheckBox(QStringLiteral("Checked"));
    c1->setChecked(true);
    auto* c2 = new QCheckBox(QStringLiteral("Partial"));
    c2->setTristate(true);
    c2->setCheckState(Qt::PartiallyChecked);
    auto* c3 = new QCheckBox(QStringLiteral("Disabled"));
    c3->setEnabled(false);
    // Radio buttons with the same parent exclude each other, so once both are in the group box,
    // checking one clears the other.
    auto* r1 = new QRadioButton(QStringLiteral("First"));
    r1->setChecked(true);
    auto* r2 = new QRadioButton(QStringLiteral("Second"));
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (QWidget* w : {static_cast<QWidget*>(c1), static_cast<QWidget*>(c2), static_cast<QWidget*>(c3),
                       static_cast<QWidget*>(r1), static_cast<QWidget*>(r2)})
        groupLayout->addWidget(w);
    left->addWidget(group);

    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    auto* tree = new QTreeWidget;
    tree->setHeaderLabels({QStringLiteral("Layer"), QStringLiteral("Blend")});
    for (int i = 0; i < 3; ++i) {
        auto* item = new QTreeWidgetItem(tree, {QStringLiteral("Group %1").arg(i + 1), QStringLiteral("Normal")});
        for (int j = 0; j < 4; ++j)
            new QTreeWidgetItem(item, {QStringLiteral("Layer %1").arg(j + 1), QStringLiteral("Screen")});
        // Only the first group is open, so the tree has seven rows to show: three groups and four
        // layers.
        item->setExpanded(i == 0);
    }
    tree->setMinimumHeight(150);
    right->addWidget(tree);
    auto* tools = new QHBoxLayout;
    right->addLayout(tools);
    for (const char* icon : {"std/arrow_back", "std/arrow_forward", "std/new_folder", "std/view_list"}) {
        auto* button = new QToolButton;
        setStyleIcon(button, icon, "ToolButton");
        tools->addWidget(button);
    }
    auto* menuButton = new QToolButton;
    menuButton->setText(QStringLiteral("Menu"));
    menuButton->setPopupMode(QToolButton::MenuButtonPopup);
    // setMenu does not take ownership, so the button is made the menu's parent and frees it.
    menuButton->setMenu(new QMenu(menuButton));
    tools->addWidget(menuButton);
    tools->addStretch();
    auto* scroll = new QScrollBar(Qt::Horizontal);
    scroll->setRange(0, 100);
    // The page step sets the handle's length: 30 / (100 + 30), about 23% of the groove.
    scroll->setPageStep(30);
    scroll->setValue(20);
    right->addWidget(scroll);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    top->addWidget(buttons);
    return dialog;
}

int main(int argc, char** argv)
{
    // Qt removes the options it recognises, such as -platform, from argc and argv here, so the
    // count and positions read below cover only the tool's own arguments.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: style_sample <output folder> [scale]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const double scale = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 1.0;
    QDir().mkpath(folder);
    for (const char* name : {"NemroStyle", "DarkStyle", "NemroOldStyle"}) {
        StyleManager::applyStyle(StyleManager::createStyle(QString::fromLatin1(name)), scale);
        QDialog* dialog = buildDialog();
        // Each dimension takes the larger value: a hint of 500 x 450 gives 640 x 450.
        dialog->resize(dialog->sizeHint().expandedTo(QSize(640, 420)));
        dialog->show();
        // Lets pending show and layout events run before the dialog is grabbed.
        app.processEvents();
        const QString path = QStringLiteral("%1/%2.png").arg(folder, QString::fromLatin1(name));
        // A failed save is reported and the loop goes on to the next style.
        if (!dialog->grab().save(path))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        else
            std::printf("%s\n", qPrintable(path));
        delete dialog;
    }
    return 0;
}
