/*
 * Builds the main window's widget tree by hand: a top bar, below it a row with the image area and
 * a 270 pixel side column, and a tool bar added to the window. Small helpers create, name and
 * configure the repeated kinds of widget, and setupUi joins them into nested layouts from the
 * outside in. The pointers are kept in the form, while Qt's parent tree owns the objects. Texts
 * come last, from retranslateUi, which needs the widgets to exist and can run again when the
 * language changes.
 */
#include "app/PluginUIForm.h"

#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "document/colorpanels/ColorComponent.h"
#include "document/colorpanels/SwatchesComponent.h"
#include "document/panels/ChannelsComponent.h"
#include "document/panels/HistoryComponent.h"
#include "document/panels/LayersComponent.h"
#include "document/panels/SelectionsComponent.h"
#include "gui/Rollup.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns the object it was given, so creating, naming and storing fit one expression and the
// caller keeps the exact type. The names matter at run time: connectSlotsByName and lookups by
// findChild depend on them.
template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Makes a flat button for the top bar. Without a focus policy it takes no keyboard focus, so a
// click on it leaves the focus where it was.
QToolButton* topButton(QWidget* parent, const char* name)
{
    auto* b = named(new QToolButton(parent), name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    return b;
}

// Makes a separator. The caller sets size limits where the frame's own size hint will not do.
QFrame* line(QWidget* parent, const char* name, QFrame::Shape shape, QFrame::Shadow shadow)
{
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(shape);
    f->setFrameShadow(shadow);
    return f;
}

// Giving the parent to the constructor installs the layout on that widget, so this can be used
// once per widget. The margins are set to zero because the style would otherwise supply its own.
QVBoxLayout* vbox(QWidget* parent, const char* name, int spacing)
{
    auto* l = named(new QVBoxLayout(parent), name);
    l->setSpacing(spacing);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

} // namespace

// Expects a window that has not been set up before: a second run would build a second tree and
// overwrite the pointers to the first. Objects made without a parent get one when they are added
// to a layout, stack, tab widget or scroll area.
void Ui_PluginUIClass::setupUi(QMainWindow* window)
{
    // A name the caller has already given the window is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("PluginUIClass"));
    // The starting size is also the smallest one, so the window can only grow from here.
    window->resize(690, 600);
    window->setMinimumSize(690, 600);
    window->setWindowTitle(QStringLiteral("Quorvane"));

    // The actions get just a name here; their texts are set by retranslateUi.
    actionLoad = named(new QAction(window), "actionLoad");
    actionSave = named(new QAction(window), "actionSave");
    actionQuit = named(new QAction(window), "actionQuit");
    centralWidget = named(new QWidget(window), "centralWidget");
    // Stacks the parts of the window in the order they are added: the roll-up bar, the service
    // panel, a line, then the row with the image and the side column.
    verticalLayout_6 = vbox(centralWidget, "verticalLayout_6", 0);

    topRollup = named(new Nemro::GUI::RollupBar(centralWidget, Qt::NoToolBarArea, nullptr), "topRollup");
    topRollup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    topRollup->setMinimumHeight(16);
    verticalLayout_6->addWidget(topRollup);

    serviceTopPanel = named(new QFrame(centralWidget), "serviceTopPanel");
    serviceTopPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    serviceTopPanel->setMinimumHeight(50);
    hboxLayout = named(new QHBoxLayout(serviceTopPanel), "hboxLayout");
    hboxLayout->setSpacing(0);
    // The 10 pixels on the right keep the last group of buttons off the window's edge.
    hboxLayout->setContentsMargins(0, 0, 10, 0);
    btnLink = topButton(serviceTopPanel, "btnLink");
    // The button fills the panel's minimum height of 50; the 44 pixel icon leaves 3 pixels free on
    // each side.
    btnLink->setFixedSize(50, 50);
    btnLink->setIcon(QIcon(QStringLiteral(":/png/Resources/click_me-normal.png")));
    btnLink->setIconSize(QSize(44, 44));
    hboxLayout->addWidget(btnLink);
    // Made without a parent, this layout belongs to the panel once addLayout puts it into
    // hboxLayout. The buttons in it are children of the panel, not of the layout.
    hboxLayout1 = named(new QHBoxLayout(), "hboxLayout1");
    hboxLayout1->setSpacing(8);
    {
        // Only the left and right margins are replaced; the top and bottom ones stay as the style
        // set them.
        const QMargins m = hboxLayout1->contentsMargins();
        hboxLayout1->setContentsMargins(6, m.top(), 8, m.bottom());
    }
    btnNewImage = topButton(serviceTopPanel, "btnNewImage");
    btnFileLoad = topButton(serviceTopPanel, "btnFileLoad");
    btnFileSave = topButton(serviceTopPanel, "btnFileSave");
    btnPrint = topButton(serviceTopPanel, "btnPrint");
    btnShare = topButton(serviceTopPanel, "btnShare");
    btnGuides = topButton(serviceTopPanel, "btnGuides");
    // The order of this list is the order of the buttons from left to right.
    for (QToolButton* b : {btnNewImage, btnFileLoad, btnFileSave, btnPrint, btnShare, btnGuides})
        hboxLayout1->addWidget(b);
    hboxLayout->addLayout(hboxLayout1);
    hboxLayout2 = named(new QHBoxLayout(), "hboxLayout2");
    hboxLayout2->setSpacing(0);
    btnUndo = topButton(serviceTopPanel, "btnUndo");
    btnRedo = topButton(serviceTopPanel, "btnRedo");
    hboxLayout2->addWidget(btnUndo);
    hboxLayout2->addWidget(btnRedo);
    hboxLayout->addLayout(hboxLayout2);
    verticalLayout_5 = named(new QVBoxLayout(), "verticalLayout_5");
    verticalLayout_5->setSpacing(0);
    // Made without topButton, so it keeps a tool button's usual focus policy. Its expanding width
    // lets this column take the spare room of the bar, which pushes the group with btnOK to the
    // right end.
    btnTopbarMaxi = named(new QToolButton(serviceTopPanel), "btnTopbarMaxi");
    btnTopbarMaxi->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnTopbarMaxi->setAutoRaise(true);
    // A real widget rather than a spacer item. It expands in both directions and so holds the two
    // buttons at the top and bottom of the column.
    spacerWidget = named(new QWidget(serviceTopPanel), "spacerWidget");
    spacerWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    btnTopbarMini = named(new QToolButton(serviceTopPanel), "btnTopbarMini");
    btnTopbarMini->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnTopbarMini->setAutoRaise(true);
    verticalLayout_5->addWidget(btnTopbarMaxi);
    verticalLayout_5->addWidget(spacerWidget);
    verticalLayout_5->addWidget(btnTopbarMini);
    hboxLayout->addLayout(verticalLayout_5);
    hboxLayout3 = named(new QHBoxLayout(), "hboxLayout3");
    hboxLayout3->setSpacing(1);
    btnOK = topButton(serviceTopPanel, "btnOK");
    btnInfo = topButton(serviceTopPanel, "btnInfo");
    btnHelp = topButton(serviceTopPanel, "btnHelp");
    btnOption = topButton(serviceTopPanel, "btnOption");
    for (QToolButton* b : {btnOK, btnInfo, btnHelp, btnOption})
        hboxLayout3->addWidget(b);
    hboxLayout->addLayout(hboxLayout3);
    verticalLayout_6->addWidget(serviceTopPanel);

    topLine = line(centralWidget, "topLine", QFrame::HLine, QFrame::Sunken);
    topLine->setMinimumSize(0, 2);
    // 16777215 is Qt's largest widget size, meaning no limit: the line is held at 2 pixels high
    // but may be as wide as the window.
    topLine->setMaximumSize(16777215, 2);
    verticalLayout_6->addWidget(topLine);

    // Lays out the lower part of the window from left to right: the image area, a thin upright
    // line, the side column.
    hboxLayout4 = named(new QHBoxLayout(), "hboxLayout4");
    hboxLayout4->setSpacing(0);
    hboxLayout4->setContentsMargins(0, 0, 0, 0);

    // The image area.
    verticalLayout_11 = named(new QVBoxLayout(), "verticalLayout_11");
    verticalLayout_11->setSpacing(0);
    verticalLayout_11->setContentsMargins(0, 0, 0, 0);
    stackedMain = named(new QStackedWidget(centralWidget), "stackedMain");
    // Pages are made without a parent, because the stack adopts them in addWidget. The order of
    // adding fixes their index: pageView is 0 and pageStart is 1.
    pageView = named(new QWidget(), "pageView");
    verticalLayout_7 = vbox(pageView, "verticalLayout_7", 2);
    mainView = named(new Nemro::DataView::ImageWindow(pageView), "mainView");
    // Neither a click nor the Tab key moves the keyboard focus to the image window.
    mainView->setFocusPolicy(Qt::NoFocus);
    verticalLayout_7->addWidget(mainView);
    stackedMain->addWidget(pageView);
    pageStart = named(new QWidget(), "pageStart");
    verticalLayout_14 = vbox(pageStart, "verticalLayout_14", 2);
    mainStart = named(new QFrame(pageStart), "mainStart");
    // The layout is left empty here; the start page has a frame ready to be filled.
    horizontalLayout = named(new QHBoxLayout(mainStart), "horizontalLayout");
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout_14->addWidget(mainStart);
    stackedMain->addWidget(pageStart);
    verticalLayout_11->addWidget(stackedMain);
    frameHints_2 = named(new QFrame(centralWidget), "frameHints_2");
    frameHints_2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Equal minimum and maximum heights fix the strip at 76 pixels: 1 for the line and 75 for the
    // text, so the image above takes all the height that is left.
    frameHints_2->setMinimumSize(0, 76);
    frameHints_2->setMaximumSize(16777215, 76);
    verticalLayout_12 = vbox(frameHints_2, "verticalLayout_12", 0);
    line_8 = line(frameHints_2, "line_8", QFrame::HLine, QFrame::Plain);
    line_8->setMinimumSize(16, 1);
    line_8->setMaximumSize(16777215, 1);
    verticalLayout_12->addWidget(line_8);
    PLtextInfo_2 = named(new QTextEdit(frameHints_2), "PLtextInfo_2");
    PLtextInfo_2->setFrameShape(QFrame::NoFrame);
    PLtextInfo_2->setAutoFormatting(QTextEdit::AutoAll);
    // The text is read-only for the user, so no undo steps need to be kept when the program
    // replaces it.
    PLtextInfo_2->setUndoRedoEnabled(false);
    PLtextInfo_2->setReadOnly(true);
    verticalLayout_12->addWidget(PLtextInfo_2);
    verticalLayout_11->addWidget(frameHints_2);
    hboxLayout4->addLayout(verticalLayout_11);

    lineMiddle = line(centralWidget, "lineMiddle", QFrame::VLine, QFrame::Plain);
    lineMiddle->setMinimumSize(1, 16);
    lineMiddle->setMaximumSize(1, 16777215);
    hboxLayout4->addWidget(lineMiddle);

    // The right-hand column.
    frameRight = named(new QFrame(centralWidget), "frameRight");
    // The column is always 270 wide. The positions set by hand further down count on this width.
    frameRight->setMinimumSize(270, 0);
    frameRight->setMaximumSize(270, 16777215);
    vboxLayout = vbox(frameRight, "vboxLayout", 0);
    boxNavigator = named(new Nemro::GUI::RollupBox(frameRight), "boxNavigator");
    boxNavigator->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    boxNavigator->setMinimumHeight(18);
    // The navigator is a child of the box but goes into no layout here, so it is placed by hand:
    // 12 pixels from the left and 248 wide, it ends at 260 and leaves 10 on the right.
    mainNavigator = named(new Nemro::DataView::Navigator(boxNavigator), "mainNavigator");
    mainNavigator->setGeometry(12, 4, 248, 200);
    mainNavigator->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    mainNavigator->setMinimumSize(200, 200);
    vboxLayout->addWidget(boxNavigator);
    line_3 = line(frameRight, "line_3", QFrame::HLine, QFrame::Sunken);
    vboxLayout->addWidget(line_3);
    scrollArea = named(new QScrollArea(frameRight), "scrollArea");
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setFrameShape(QFrame::NoFrame);
    // With no horizontal bar, anything wider than the column would be cut off and out of reach, so
    // the panels have to fit its width.
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the scroll area resize its contents to the visible width instead of keeping the size
    // they were given.
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = named(new QWidget(), "scrollAreaWidgetContents");
    scrollAreaWidgetContents->setGeometry(0, 0, 270, 495);
    verticalLayout = vbox(scrollAreaWidgetContents, "verticalLayout", 0);
    // Ties the smallest and largest size of the contents to what the layout asks for. When the
    // boxes grow, the contents grow with them and the column scrolls instead of squeezing the
    // boxes.
    verticalLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    stackedParams = named(new QStackedWidget(scrollAreaWidgetContents), "stackedParams");
    // Maximum makes the size hint the upper limit of the height, so the boxes are not stretched
    // and spare height goes to the text below them.
    stackedParams->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    pageParams = named(new QWidget(), "pageParams");
    verticalLayout_13 = vbox(pageParams, "verticalLayout_13", 0);
    boxToolParams = named(new Nemro::GUI::RollupBox(pageParams), "boxToolParams");
    boxToolParams->setMinimumHeight(18);
    labelNoParams = named(new QFrame(boxToolParams), "labelNoParams");
    // Placed by hand inside the box, as no layout is given to it here; at 1 pixel from the top and
    // 16 high, it fits the box's minimum height of 18.
    labelNoParams->setGeometry(0, 1, 100, 16);
    labelNoParams->setMinimumSize(100, 2);
    verticalLayout_13->addWidget(boxToolParams);
    line_4 = line(pageParams, "line_4", QFrame::HLine, QFrame::Sunken);
    verticalLayout_13->addWidget(line_4);
    boxColorTabs = named(new Nemro::GUI::RollupBox(pageParams), "boxColorTabs");
    boxColorTabs->setMinimumHeight(18);
    tabColorTabs = named(new QTabWidget(boxColorTabs), "tabColorTabs");
    // 8 from the left and 252 wide, the tabs end at 260, in line with the navigator's right edge.
    tabColorTabs->setGeometry(8, 0, 252, 20);
    tabColorTabs->setTabShape(QTabWidget::Triangular);
    // The user can drag the tabs into another order, so a tab's index does not tell which page it
    // holds.
    tabColorTabs->setMovable(true);
    tabColor = named(new QWidget(), "tabColor");
    verticalLayout_8 = vbox(tabColor, "verticalLayout_8", 0);
    colorComponent = named(new Nemro::GUI::ColorComponent(tabColor), "colorComponent");
    verticalLayout_8->addWidget(colorComponent);
    // The stretching spacer takes the free height below and keeps the colour component at the top
    // of its tab.
    verticalLayout_8->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The tab is added with an empty title; retranslateUi supplies the text.
    tabColorTabs->addTab(tabColor, QString());
    tabSwatches = named(new QWidget(), "tabSwatches");
    verticalLayout_9 = vbox(tabSwatches, "verticalLayout_9", 6);
    swatchesComponent = named(new Nemro::GUI::SwatchesComponent(tabSwatches), "swatchesComponent");
    verticalLayout_9->addWidget(swatchesComponent);
    tabColorTabs->addTab(tabSwatches, QString());
    verticalLayout_13->addWidget(boxColorTabs);
    line_5 = line(pageParams, "line_5", QFrame::HLine, QFrame::Sunken);
    verticalLayout_13->addWidget(line_5);
    boxLayerTabs = named(new Nemro::GUI::RollupBox(pageParams), "boxLayerTabs");
    boxLayerTabs->setMinimumHeight(18);
    tabLayerTabs = named(new QTabWidget(boxLayerTabs), "tabLayerTabs");
    tabLayerTabs->setGeometry(8, 0, 252, 20);
    tabLayerTabs->setTabPosition(QTabWidget::North);
    tabLayerTabs->setTabShape(QTabWidget::Triangular);
    tabLayerTabs->setMovable(true);
    tabLayers = named(new QWidget(), "tabLayers");
    verticalLayout_4 = vbox(tabLayers, "verticalLayout_4", 2);
    layersComponent = named(new Nemro::GUI::LayersComponent(tabLayers), "layersComponent");
    verticalLayout_4->addWidget(layersComponent);
    tabLayerTabs->addTab(tabLayers, QString());
    tabChannels = named(new QWidget(), "tabChannels");
    vboxLayout1 = vbox(tabChannels, "vboxLayout1", 2);
    // Puts the warning label and the channel list into one holder, one above the other. Both are
    // in the layout, and setupUi hides neither.
    channelsAndLabel = named(new QWidget(tabChannels), "channelsAndLabel");
    verticalLayout_3 = vbox(channelsAndLabel, "verticalLayout_3", 0);
    noChannelsWarning = named(new QLabel(channelsAndLabel), "noChannelsWarning");
    noChannelsWarning->setAlignment(Qt::AlignCenter);
    noChannelsWarning->setWordWrap(true);
    verticalLayout_3->addWidget(noChannelsWarning);
    channelsComponent = named(new Nemro::GUI::ChannelsComponent(channelsAndLabel), "channelsComponent");
    verticalLayout_3->addWidget(channelsComponent);
    vboxLayout1->addWidget(channelsAndLabel);
    tabLayerTabs->addTab(tabChannels, QString());
    tabSelects = named(new QWidget(), "tabSelects");
    verticalLayout_10 = vbox(tabSelects, "verticalLayout_10", 2);
    selectsComponent = named(new Nemro::GUI::SelectionsComponent(tabSelects), "selectsComponent");
    verticalLayout_10->addWidget(selectsComponent);
    tabLayerTabs->addTab(tabSelects, QString());
    verticalLayout_13->addWidget(boxLayerTabs);
    line_7 = line(pageParams, "line_7", QFrame::HLine, QFrame::Sunken);
    verticalLayout_13->addWidget(line_7);
    boxHistory = named(new Nemro::GUI::RollupBox(pageParams), "boxHistory");
    boxHistory->setMinimumHeight(18);
    // The same arrangement as for the channels, but the holder sits directly in the roll-up box
    // and is placed by hand at the column's full width of 270.
    historyAndLabel = named(new QWidget(boxHistory), "historyAndLabel");
    historyAndLabel->setGeometry(0, 0, 270, 18);
    verticalLayout_2 = vbox(historyAndLabel, "verticalLayout_2", 2);
    noHistoryWarning = named(new QLabel(historyAndLabel), "noHistoryWarning");
    noHistoryWarning->setAlignment(Qt::AlignCenter);
    noHistoryWarning->setWordWrap(true);
    verticalLayout_2->addWidget(noHistoryWarning);
    historyComponent = named(new Nemro::GUI::HistoryComponent(historyAndLabel), "historyComponent");
    verticalLayout_2->addWidget(historyComponent);
    verticalLayout_13->addWidget(boxHistory);
    stackedParams->addWidget(pageParams);
    verticalLayout->addWidget(stackedParams);
    // Separates the boxes from the hint text; it lies outside stackedParams, so it stays whichever
    // page the stack shows.
    lineHistory = line(scrollAreaWidgetContents, "lineHistory", QFrame::HLine, QFrame::Plain);
    lineHistory->setMinimumSize(16, 1);
    lineHistory->setMaximumSize(16777215, 1);
    verticalLayout->addWidget(lineHistory);
    PLtextInfo = named(new QTextEdit(scrollAreaWidgetContents), "PLtextInfo");
    PLtextInfo->setMinimumHeight(32);
    PLtextInfo->setFrameShape(QFrame::NoFrame);
    PLtextInfo->setReadOnly(true);
    verticalLayout->addWidget(PLtextInfo);
    // Done once the contents have their layout: Qt does not show contents whose layout is added
    // after setWidget unless they are shown explicitly. From here the scroll area owns them.
    scrollArea->setWidget(scrollAreaWidgetContents);
    vboxLayout->addWidget(scrollArea);
    hboxLayout4->addWidget(frameRight);
    verticalLayout_6->addLayout(hboxLayout4);

    // The window takes ownership of the central widget, and with it of the whole tree built above.
    window->setCentralWidget(centralWidget);
    topBar = named(new QToolBar(window), "topBar");
    // The user cannot drag the bar away from the top edge.
    topBar->setMovable(false);
    window->addToolBar(Qt::TopToolBarArea, topBar);

    // Must follow the creation of the widgets, because it uses their pointers without testing
    // them.
    retranslateUi(window);
    // A stack shows its first page by default, which would be the image view; index 1 opens the
    // window on the start page instead.
    stackedMain->setCurrentIndex(1);
    tabColorTabs->setCurrentIndex(0);
    tabLayerTabs->setCurrentIndex(0);
    // Connects the window's slots named on_object_signal to child objects by name, so it has to
    // come after the children exist and are named. A widget renamed above silently loses such a
    // connection.
    QMetaObject::connectSlotsByName(window);
}

// Sets texts only and creates nothing, so it can be repeated after a language change. The window
// argument is not used.
void Ui_PluginUIClass::retranslateUi(QMainWindow*)
{
    // The context must match the one in the translation files. Where no translation is found,
    // translate() returns the source text itself.
    auto tr = [](const char* text) { return QCoreApplication::translate("PluginUIClass", text, nullptr); };
    actionLoad->setText(tr("Load"));
    actionSave->setText(tr("Save"));
    actionQuit->setText(tr("Quit"));
    btnNewImage->setToolTip(tr("New image"));
    // The source text here is a key rather than a sentence, so without a translation the status
    // bar shows the key itself.
    btnNewImage->setStatusTip(tr("BTN_CREATE_HINT"));
    btnGuides->setToolTip(tr("Guides Options"));
    btnGuides->setStatusTip(tr("HELP_GuidesOptions"));
    mainView->setStatusTip(tr("MAINVIEW_HINT"));
    // Tabs are found through their page, since their positions may have changed by the time the
    // language is switched.
    tabColorTabs->setTabText(tabColorTabs->indexOf(tabColor), tr("Color"));
    tabColorTabs->setTabText(tabColorTabs->indexOf(tabSwatches), tr("Swatches"));
    tabLayerTabs->setTabText(tabLayerTabs->indexOf(tabLayers), tr("Layers"));
    tabLayerTabs->setTabText(tabLayerTabs->indexOf(tabChannels), tr("Channels"));
    tabLayerTabs->setTabText(tabLayerTabs->indexOf(tabSelects), tr("Selections"));
    topBar->setWindowTitle(tr("toolBar"));
}
