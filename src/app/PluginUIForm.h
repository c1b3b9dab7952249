/*
 * Gives the window code one flat set of pointers through which it reaches its widgets, layouts and
 * actions. Every pointer starts null, so setupUi has to run before code such as initGuides follows
 * mainView or btnGuides, which it does without a test. Setting texts is a step of its own,
 * retranslateUi, apart from building the tree. The container members also serve the key and wheel
 * routing, which decides by ancestry whether a widget belongs to a panel or to the image.
 */
#pragma once

// The fixed widget tree of the editor's main window: top bar, image area with its start page
// and hint box, and the right-hand column with the navigator, the colour and swatches panels and
// the document panels (layers, channels, saved selections, history). The form only builds,
// names and sets texts; the window fills and wires the widgets.

#include <QtCore/QCoreApplication>

// Pointers need no complete type, so names are enough here. A source file that calls through one
// of these members has to include the real header itself, as the guides code does with QToolButton
// and ImageWindow.
class QAction;
class QFrame;
class QHBoxLayout;
class QMainWindow;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;
class QLabel;

namespace Nemro::DataView {
class ImageWindow;
class Navigator;
}
namespace Nemro::GUI {
class ChannelsComponent;
class ColorComponent;
class HistoryComponent;
class LayersComponent;
class SelectionsComponent;
class SwatchesComponent;
class RollupBar;
class RollupBox;
}

// The members are plain pointers and there is no destructor, so destroying this object deletes no
// widget, and a copy would point at the same widgets.
class Ui_PluginUIClass {
public:
    QAction* actionLoad = nullptr;
    QAction* actionSave = nullptr;
    QAction* actionQuit = nullptr;
    QWidget* centralWidget = nullptr;
    QVBoxLayout* verticalLayout_6 = nullptr;
    Nemro::GUI::RollupBar* topRollup = nullptr;
    QFrame* serviceTopPanel = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QToolButton* btnLink = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QToolButton* btnNewImage = nullptr;
    QToolButton* btnFileLoad = nullptr;
    QToolButton* btnFileSave = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnShare = nullptr;
    // Gets its menu from initGuides, which also sets the popup mode so that pressing the button
    // opens that menu at once.
    QToolButton* btnGuides = nullptr;
    QHBoxLayout* hboxLayout2 = nullptr;
    QToolButton* btnUndo = nullptr;
    QToolButton* btnRedo = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    QToolButton* btnTopbarMaxi = nullptr;
    QWidget* spacerWidget = nullptr;
    QToolButton* btnTopbarMini = nullptr;
    QHBoxLayout* hboxLayout3 = nullptr;
    QToolButton* btnOK = nullptr;
    QToolButton* btnInfo = nullptr;
    QToolButton* btnHelp = nullptr;
    QToolButton* btnOption = nullptr;
    QFrame* topLine = nullptr;
    QHBoxLayout* hboxLayout4 = nullptr;
    QVBoxLayout* verticalLayout_11 = nullptr;
    QStackedWidget* stackedMain = nullptr;
    QWidget* pageView = nullptr;
    QVBoxLayout* verticalLayout_7 = nullptr;
    // The key routing treats this view and everything inside it as the image, not as a panel, even
    // where a panel test would also match. It is dereferenced there without a null test.
    Nemro::DataView::ImageWindow* mainView = nullptr;
    QWidget* pageStart = nullptr;
    QVBoxLayout* verticalLayout_14 = nullptr;
    QFrame* mainStart = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QFrame* frameHints_2 = nullptr;
    QVBoxLayout* verticalLayout_12 = nullptr;
    QFrame* line_8 = nullptr;
    QTextEdit* PLtextInfo_2 = nullptr;
    QFrame* lineMiddle = nullptr;
    // A focused field anywhere below this frame counts as a panel field, so Enter or Escape in it
    // hands the keyboard back to the image.
    QFrame* frameRight = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    Nemro::GUI::RollupBox* boxNavigator = nullptr;
    Nemro::DataView::Navigator* mainNavigator = nullptr;
    QFrame* line_3 = nullptr;
    // For a control below this area's content widget, wheelScrollTarget answers with this area's
    // vertical bar, even if the control sits in a nearer scroll area.
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QStackedWidget* stackedParams = nullptr;
    QWidget* pageParams = nullptr;
    QVBoxLayout* verticalLayout_13 = nullptr;
    Nemro::GUI::RollupBox* boxToolParams = nullptr;
    QFrame* labelNoParams = nullptr;
    QFrame* line_4 = nullptr;
    Nemro::GUI::RollupBox* boxColorTabs = nullptr;
    QTabWidget* tabColorTabs = nullptr;
    QWidget* tabColor = nullptr;
    QVBoxLayout* verticalLayout_8 = nullptr;
    Nemro::GUI::ColorComponent* colorComponent = nullptr;
    QWidget* tabSwatches = nullptr;
    QVBoxLayout* verticalLayout_9 = nullptr;
    Nemro::GUI::SwatchesComponent* swatchesComponent = nullptr;
    QFrame* line_5 = nullptr;
    Nemro::GUI::RollupBox* boxLayerTabs = nullptr;
    QTabWidget* tabLayerTabs = nullptr;
    QWidget* tabLayers = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    Nemro::GUI::LayersComponent* layersComponent = nullptr;
    QWidget* tabChannels = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QWidget* channelsAndLabel = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QLabel* noChannelsWarning = nullptr;
    Nemro::GUI::ChannelsComponent* channelsComponent = nullptr;
    QWidget* tabSelects = nullptr;
    QVBoxLayout* verticalLayout_10 = nullptr;
    Nemro::GUI::SelectionsComponent* selectsComponent = nullptr;
    QFrame* line_7 = nullptr;
    Nemro::GUI::RollupBox* boxHistory = nullptr;
    QWidget* historyAndLabel = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* noHistoryWarning = nullptr;
    Nemro::GUI::HistoryComponent* historyComponent = nullptr;
    QFrame* lineHistory = nullptr;
    QTextEdit* PLtextInfo = nullptr;
    QToolBar* topBar = nullptr;

    void setupUi(QMainWindow* window);
    // The entries of the guides menu are not members of this form; langGuides sets their texts.
    void retranslateUi(QMainWindow* window);
};
