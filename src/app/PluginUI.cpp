#include "app/PluginUI.h"
#include "gui/WheelFields.h"

#include "RPC/RpcLog.h"
#include "RPC/glue/HostExchange.h"
#include "app/EditorRenderGraph.h"
#include "app/HotKeys.h"
#include "app/LayerCollectors.h"
#include "app/OptionsUI.h"
#include "app/ToolPalette.h"
#include "gui/ColorWidget.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pixels/SampleConversion.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "gpu/FastViewport.h"
#include "gpu/ImageScale.h"
#include "document/colorpanels/ColorComponent.h"
#include "document/colorpanels/SwatchesComponent.h"
#include "document/colorpanels/SwatchesFile.h"
#include "document/layers/LayerCombiner.h"
#include "document/UserCommands.h"
#include "document/panels/DocumentPanels.h"
#include "document/panels/HistoryComponent.h"
#include "document/panels/LayersComponent.h"
#include "document/panels/PanelCommon.h"
#include "document/panels/SelectionsComponent.h"
#include "document/layers/RasterLayer.h"
#include "gui/CommonText.h"
#include "gui/PublishMenu.h"
#include "gui/Rollup.h"
#include "gui/StyleSeam.h"
#include "gui/ViewKitWidgets.h"
#include "gui/WarningDlg.h"
#include "platform/Display.h"
#include "publish/PublishDialog.h"
#include "publish/PublisherFactory.h"
#include "settings/AppVars.h"
#include "shell/NemroApplication.h"
#include "style/Palette.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDataStream>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

// The top bar's button pictures (tools/make_topbar_icons.py) and the document panels' pictures
// (tools/make_component_icons.py) live in this library.
static void initWindowIcons()
{
    Q_INIT_RESOURCE(TopBar);
    Q_INIT_RESOURCE(Components);
}

namespace PI = Nemro::Platform;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;

int PluginUI::transactionWaitLimit = 5000;
int PluginUI::hostWatchInterval = 1000;

namespace {

QSettings* appSettings()
{
    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()))
        return app->settings();
    return nullptr;
}

QVariant setting(const char* key, const QVariant& fallback)
{
    QSettings* s = appSettings();
    return s ? s->value(QLatin1String(key), fallback) : fallback;
}

// The window's saved geometry (the toolkit's bytes) put back before the window is first shown.
// The toolkit asks for the place of the window's contents, which a window manager that does not
// honour static gravity takes for the place of the frame: such a window would open one title bar
// lower at each start. The window asks instead for the place its frame had (the request every
// window manager honours); the toolkit's corrections (a window kept on a screen, a size that
// fits it) stay. Bytes that are not a saved geometry leave the window as it is.
void restoreWindowGeometry(QWidget* window, const QByteArray& bytes)
{
    if (!window->restoreGeometry(bytes) || window->testAttribute(Qt::WA_WState_Created))
        return;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal, contents;
    in >> magic >> major >> minor >> frame >> normal;
    if (in.status() != QDataStream::Ok || magic != 0x1D9D0CB || !frame.isValid() || !normal.isValid())
        return;
    if (major > 2) {
        qint32 screen = 0, screenWidth = 0;
        quint8 maximized = 0, fullScreen = 0;
        in >> screen >> maximized >> fullScreen >> screenWidth >> contents;
    }
    if (in.status() != QDataStream::Ok || !contents.isValid())
        contents = normal;
    // The frame's left and top borders; anything else is not a frame.
    const QPoint border = contents.topLeft() - frame.topLeft();
    constexpr int widest = 256;
    if (border.x() < 0 || border.y() < 0 || border.x() > widest || border.y() > widest)
        return;
    // The toolkit keeps a fixed 20 px of title bar room above the contents, whatever the real
    // frame: a window whose frame stood at the screen's top edge would come back 20 px lower.
    // A frame that was on the screen goes back exactly where it was, its top kept on the
    // available area; the toolkit's placement stays for a frame that lay beside every screen.
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    if (screen && frame.intersects(screen->availableGeometry())) {
        const QRect area = screen->availableGeometry();
        window->move(frame.left(), std::max(frame.top(), area.top()));
        return;
    }
    window->move(window->geometry().topLeft() - border);
}

// A message the user reads and dismisses: a box when a person can see it, else standard error.
void inform(QWidget* parent, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(Nemro::AppVars::applicationName()), qPrintable(text));
    if (!Nemro::Platform::interactiveDialogsAvailable())
        return;
    QMessageBox::critical(parent, Nemro::AppVars::applicationName(), text, QMessageBox::Ok);
}

const char* colorSpaceName(DS::ColorSpace space)
{
    switch (space) {
    case DS::ColorSpaceGray:
        return QT_TRANSLATE_NOOP("PluginUI", "Gray");
    case DS::ColorSpaceRGB:
        return "RGB";
    case DS::ColorSpaceCMYK:
        return "CMYK";
    case DS::ColorSpaceLab:
        return "Lab";
    default:
        return QT_TRANSLATE_NOOP("PluginUI", "Unknown");
    }
}

const char* bitsName(int sampleType)
{
    switch (sampleType) {
    case DS::TypeUInt8:
        return "8";
    case DS::TypeUInt16:
        return "16";
    case DS::TypeFloat:
        return "32";
    default:
        return QT_TRANSLATE_NOOP("PluginUI", "Unknown");
    }
}

QString fontWhite(QString text)
{
    return text.replace(QLatin1String("<FONT COLOR=\"#18115A\">"), QLatin1String("<FONT COLOR=\"white\">"));
}

// The host document's title through the property procedures; empty when the host has none.
QString hostTitle(PI::FilterRecord* record)
{
    const std::string bytes = Nemro::Host::hostDocumentTitle(record);
    return QString::fromUtf8(bytes.data(), int(bytes.size()));
}

// The boxes' content margins, the one-pixel lines and the shapes the style draws the form's
// widgets with.
void decorateForm(Ui_PluginUIClass& ui)
{
    ui.boxNavigator->setText(QCoreApplication::translate("Nemro::DataView::Navigator", "Navigator"));
    ui.boxToolParams->setText(QStringLiteral("Tool params"));
    ui.boxColorTabs->setText(QCoreApplication::translate("PluginUIClass", "Color Tabs"));
    ui.boxLayerTabs->setText(QCoreApplication::translate("PluginUIClass", "Layer Tabs"));
    ui.boxHistory->setText(QCoreApplication::translate("PluginUIClass", "History"));
    QMargins margins = ui.boxNavigator->bodyContainer()->contentsMargins();
    margins.setLeft(0);
    margins.setRight(0);
    for (Nemro::GUI::RollupBox* box :
         {ui.boxNavigator, ui.boxToolParams, ui.boxColorTabs, ui.boxLayerTabs, ui.boxHistory})
        box->bodyContainer()->setContentsMargins(margins);

    ui.mainNavigator->setVisibleCaption(false);
    for (QFrame* line : {ui.line_8, ui.lineMiddle, ui.lineHistory})
        Nemro::Style::setOnePixelStyle(line);
    Nemro::GUI::setIgnoreScaling(ui.topLine, true, false);
    ui.mainStart->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette start = ui.mainStart->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        start.setColor(group, QPalette::Window, QColor(136, 136, 136));
        start.setColor(group, QPalette::Midlight, QColor(196, 196, 196));
    }
    ui.mainStart->setPalette(start);
    ui.mainStart->setAutoFillBackground(true);
    Nemro::GUI::setNemroShape(ui.tabColorTabs, "BorderOver");
    Nemro::GUI::setNemroShape(ui.tabLayerTabs, "BorderOver");
    for (QAbstractScrollArea* area : std::initializer_list<QAbstractScrollArea*>{ui.scrollArea, ui.PLtextInfo, ui.PLtextInfo_2})
        Nemro::GUI::setNemroShape(area->verticalScrollBar(), "ScrollMidi");
}

} // namespace

PluginUI::PluginUI(QWidget* parent, PI::FilterRecord* record, std::int16_t* result)
    : QMainWindow(parent), actionSet(this, true), filterRecord(record), resultWord(result),
      workSpace(Nemro::App::makeEditorRenderGraph())
{
    if (resultWord)
        *resultWord = -128;
    // Merging some of the layers and copying several composite them in a workspace of their own,
    // which needs a render graph like the window's.
    workSpace.SetRenderGraphFactory([](bool) { return Nemro::App::makeEditorRenderGraph(); });

    // Style.
    if (qobject_cast<NemroApplication*>(QCoreApplication::instance())) {
        QStyle* style = Nemro::Style::StyleManager::createStyle(setting("Style", QString()).toString());
        Nemro::Style::StyleManager::applyStyle(style, 1.0);
    }

    initWindowIcons();
    // The image window and the navigator of the form are built with the kit's controls.
    Nemro::GUI::InstallViewKitWidgets();
    ui.setupUi(this);
    // The program's title bar: system menu, minimise and maximise. Linux has no menu bar of the
    // program's own outside the window, so the title bar keeps its close button (closing asks
    // about unsaved edits).
    Nemro::GUI::fixWindowFlags(this);
    setWindowFlags(windowFlags() | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (QSettings* s = appSettings(); s && s->contains(QStringLiteral("geometry")))
        restoreWindowGeometry(this, s->value(QStringLiteral("geometry")).toByteArray());
    else
        m_fitTopBar = true;

    // Hints.
    const QString hints = setting("showHints", QStringLiteral("right")).toString();
    hintsMode = hints == QLatin1String("right") ? 0 : hints == QLatin1String("left") ? 1 : 2;
    applyHintsMode();

    // Top bar.
    // The style polished the tool bar when the form added it to the window, before it had its
    // shape: both are polished again with it.
    for (QWidget* w : {static_cast<QWidget*>(ui.serviceTopPanel), static_cast<QWidget*>(ui.topBar)}) {
        Nemro::GUI::setNemroShape(w, "TopBar");
        QApplication::style()->polish(w);
    }
    ui.topBar->addWidget(ui.topRollup);
    const bool lock = setting("Topbar/LockPanel", true).toBool();
    const bool expanded = lock || setting("Topbar/isExpanded", true).toBool();
    ui.topRollup->setArea(Qt::TopToolBarArea);
    ui.topRollup->setOuterControl(ui.btnTopbarMini, ui.btnTopbarMaxi);
    ui.topRollup->setContentsWidget(ui.serviceTopPanel);
    ui.topRollup->setEnableRollup(!lock);
    ui.topRollup->setExpanded(expanded);

    // Boxes and their contents.
    ui.boxNavigator->setContent(ui.mainNavigator, false);
    ui.boxToolParams->setContent(ui.labelNoParams, false);
    ui.boxColorTabs->setContent(ui.tabColorTabs, false);
    ui.boxLayerTabs->setContent(ui.tabLayerTabs, false);
    ui.boxHistory->setContent(ui.historyAndLabel, false);
    for (auto [box, key] : {std::pair{ui.boxNavigator, "boxNavgExpanded"}, {ui.boxToolParams, "boxToolExpanded"},
                            {ui.boxColorTabs, "boxCTabExpanded"}, {ui.boxLayerTabs, "boxLTabExpanded"},
                            {ui.boxHistory, "boxHistExpanded"}})
        box->setExpanded(setting(key, true).toBool(), false);
    decorateForm(ui);
    // This window has no saved-selections panel: its page leaves the layer tabs, which are
    // rebuilt with the layers and channels pages only.
    ui.selectsComponent->deleteLater();
    ui.selectsComponent = nullptr;
    ui.tabLayerTabs->removeTab(ui.tabLayerTabs->indexOf(ui.tabSelects));
    // Colour panels: the colour panel follows the document; the swatches start from the built-in list.
    ui.colorComponent->setMode(Nemro::DataStorage::ColorSpaceRGB, false, true);
    ui.colorComponent->ConnectToWS(&workSpace);
    ui.swatchesComponent->renameEnabled = false;
    const std::vector<Nemro::GUI::sColorDef> defaultSwatches = Nemro::GUI::builtInSwatches();
    ui.swatchesComponent->setFixedPaletteWidth(13);
    ui.swatchesComponent->setDefaultPalette(&defaultSwatches);
    // The box is as tall as its content's minimum: the panels' own.
    ui.tabColorTabs->setMinimumHeight(ui.tabColorTabs->minimumSizeHint().height());
    ui.boxColorTabs->setExpanded(ui.boxColorTabs->isExpanded(), false);
    // The tools and the colour well start with the colour panel's colour.
    m_panelColour = ui.colorComponent->panelColor();

    // The tool palette with the tool table and the colour well (PluginUITools.cpp).
    initToolPalette();

    // Top-bar buttons: the ones of features this editor does not offer are hidden.
    for (QToolButton* b : {ui.btnNewImage, ui.btnFileLoad, ui.btnFileSave, ui.btnPrint})
        b->hide();
    // The link button shows the product's badge; the others the style's top-bar pictures.
    for (auto [b, icon] : {std::pair{ui.btnLink, ":/png/Resources/click_me"}, {ui.btnFileLoad, "topbar/open"},
                           {ui.btnFileSave, "topbar/save"}, {ui.btnPrint, "topbar/print"},
                           {ui.btnShare, "topbar/share"}, {ui.btnNewImage, "topbar/newdoc"},
                           {ui.btnGuides, "topbar/rulers"}, {ui.btnUndo, "topbar/undo"}, {ui.btnRedo, "topbar/redo"},
                           {ui.btnOK, "topbar/ok"}, {ui.btnHelp, "topbar/help"}, {ui.btnInfo, "topbar/info"},
                           {ui.btnOption, "topbar/settings"}})
        Nemro::GUI::setStyleIcon(b, icon, "None");
    connect(ui.btnLink, &QToolButton::clicked, this, &PluginUI::launchLink);

    // Share menu: one button per service a publisher serves here.
    auto* publishMenu = new Nemro::GUI::PublishMenu(ui.btnShare);
    publishMenu->MakeMenu(ui.btnShare);
    const QStringList services = Nemro::Publish::PublishServices();
    for (QToolButton* b : publishMenu->buttons())
        if (!services.contains(b->property("Service").toString())) b->hide();
    connect(publishMenu, &Nemro::GUI::PublishMenu::ServiceClicked, this, &PluginUI::OnPublishClicked);

    // The menu bar and the commands the top-bar buttons share with it.
    actionSet.initActions();
    actionSet.actionApply->connect(ui.btnOK, this, SLOT(saveChanges()));
    actionSet.actionAbout->becomeDefaultFor(ui.btnInfo);
    actionSet.actionHelp->becomeDefaultFor(ui.btnHelp);
    actionSet.actionPreferences->connect(ui.btnOption, this, SLOT(showOption()));
    actionSet.actionApply->setEnabled(true);
    actionSet.actionRun->setVisible(false);

    // The hot-key table: the records of this window only (PluginUICommands.cpp).
    addHotkeyRecords();
    HotkeysUI::loadHotkeys();
    initApplicationHotkeys(this);
    for (const s_actionDef& d : hotKeyList) {
        if (d.name == std::string_view("Zoom In"))
            m_zoomIn = d.action;
        else if (d.name == std::string_view("Zoom Out"))
            m_zoomOut = d.action;
    }

    // Workspace binding.
    workSpace.SetImageWindow(ui.mainView);
    workSpace.SetNavigator(ui.mainNavigator);
    initGuides();
    installImagePicker();
    connect(&workSpace, &Doc::WorkSpace::WorkSpaceBusyChanged, this, &PluginUI::OnWorkSpaceBusyChanged);
    connect(&workSpace, &Doc::WorkSpace::WorkSpaceChanges, this, &PluginUI::OnWorkSpaceChanges);
    ui.btnUndo->setEnabled(workSpace.CanUndo());
    ui.btnRedo->setEnabled(workSpace.CanRedo());

    // The current tool and the tools' parameters from the settings.
    initCurrentTool();

    ui.stackedMain->setCurrentWidget(ui.pageView);

    loadDocument();
    // The document panels in place of the form's placeholders.
    Nemro::GUI::InstallDocumentPanels(ui.layersComponent, ui.channelsComponent, ui.historyComponent, &workSpace, this);
    // Undo and Redo go through the history panel, as its own commands do.
    connect(ui.btnUndo, &QToolButton::clicked, ui.historyComponent, &Nemro::GUI::HistoryComponent::ActionUndo);
    connect(ui.btnRedo, &QToolButton::clicked, ui.historyComponent, &Nemro::GUI::HistoryComponent::ActionRedo);
    // A double click on a text layer in the layers panel edits it again.
    if (Nemro::GUI::LayersComponent* layersPanel = ui.layersComponent) {
        connect(layersPanel, &Nemro::GUI::LayersComponent::createEditor, this, &PluginUI::OnCreateTextLayerEditor);
        // The host keeps its image's pixels opaque: its layer cannot show what Apply cannot write.
        if (m_hostLayerKeepsAlpha)
            layersPanel->SetTransparencyKept(
                m_hostLayerKeepsAlpha,
                Nemro::Host::hasAlphaChannel()
                    ? QCoreApplication::translate("PluginUI", "The host application does not let this image's "
                                                              "transparency change: its transparent pixels stay locked.")
                    : QCoreApplication::translate("PluginUI", "The host image has no transparency: the transparent "
                                                              "pixels of its layer stay locked."));
    }

    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance())) {
        // The texts are set at start whatever the language; an empty stored language (no
        // catalogue chosen) shows the English fallbacks.
        const QString language = app->currentLanguage();
        setLang(language.isEmpty() ? QStringLiteral("en") : language);
        connect(app, &NemroApplication::languageChanged, this, &PluginUI::setLang);
    } else {
        setLang(QStringLiteral("en"));
    }
    double scale = Nemro::Style::StyleManager::StoredScale();
    if (scale == 0.0)
        scale = Nemro::Style::StyleManager::NativeScale();
    if (scale != 1.0 && scale > 0.0)
        Nemro::Style::StyleManager::applyScale(scale);
    // At start a saved rulers scheme keeps its colours; a later change of style replaces them.
    applyStyleColours(!m_rulersSchemeSaved);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    m_wheelRule = new Nemro::GUI::WheelFieldRule(this);
    m_wheelRule->setScrollTarget(this, [this](QWidget* control) { return wheelScrollTarget(control); });
    m_wheelRule->install();
    // A host that ends while the window is open is noticed at once, not at the next request.
    auto* hostWatch = new QTimer(this);
    connect(hostWatch, &QTimer::timeout, this, &PluginUI::checkHostAlive);
    hostWatch->start(hostWatchInterval);
}

void PluginUI::checkHostAlive()
{
    if (m_hostGone || Nemro::Glue::host_id == 0 || Nemro::Glue::hostIsRunning())
        return;
    m_hostGone = true;
    std::fprintf(stderr, "Quorvane: the host application has ended; the editor window closes\n");
    if (resultWord)
        *resultWord = -128;
    close();
}

void PluginUI::loadDocument()
{
    DS::PixelPlane::shared_ptr_t plane(new DS::PixelPlane);
    const Nemro::Detail::RectT<int> bounds = Nemro::Host::documentBounds();
    if (!Nemro::Host::Host2DataStorage(*plane.exclusiveData(), bounds, true) || plane->width() <= 0 ||
        plane->height() <= 0) {
        inform(this, QCoreApplication::translate("QMainWindow", "Error loading image data from host application"));
        if (resultWord)
            *resultWord = -128;
        // The workspace goes before the viewports that show its pyramids.
        workSpace.SetNavigator(nullptr);
        workSpace.SetImageWindow(nullptr);
        throw "getFromHost";
    }

    QImage thumbnail;
    DS::ThumbnailToQImage(thumbnail, *plane, 128);
    Doc::snapshots_t snapshots;
    Doc::Layer* layer = Doc::UserCommands::CreateDocument(snapshots, Doc::LayerTypeRaster, plane, thumbnail, -1);
    Doc::shared_ptr<Doc::DocumentData>& document = snapshots.records.front().document;
    document.ExclusiveData();
    if (layer && (Nemro::Host::readonlyAlphaChannel() || !Nemro::Host::hasAlphaChannel())) {
        layer->SetLayerLocks(Doc::LayerLocks(Doc::LockTransparency));
        m_hostLayerKeepsAlpha = layer->Id();
    }
    // The new layer is the one the tools work on.
    if (layer) {
        Doc::ActiveLayers active;
        active.SetSingleActiveLayer(layer->Id());
        document->SetActiveLayers(active);
    }

    const auto dpi = Nemro::Host::dpiResolution();
    setImageResolution(Nemro::Detail::PointT<double>(dpi.first, dpi.second), 2);
    document->SetMetaData(documentMetaData);

    const QString title = hostTitle(filterRecord);
    snapshots.activeIndex = 0;
    workSpace.SetDocuments(snapshots, QFileInfo(title).fileName(), true);
    workSpace.SetTransparencyKeptLayer(m_hostLayerKeepsAlpha);
    if (workSpace.Document())
        workSpace.SetWorkingChannels(workSpace.Document()->ChannelSet());
    workSpace.SetUndoMaxSize(50);
    workSpace.SetImageWindow(nullptr);
    workSpace.SetImageWindow(ui.mainView);
}

PluginUI::~PluginUI()
{
    // Calls queued to this window (the first show's set-up) must not run while it is taken down:
    // stopping the tools' work threads below processes events.
    QCoreApplication::removePostedEvents(this);
    removeImagePicker();
    Nemro::GUI::DisconnectDocumentPanels(ui.layersComponent, ui.channelsComponent, ui.historyComponent);
    // The records name this window's objects.
    hotKeyList.clear();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    if (QSettings* s = appSettings()) {
        s->setValue(QStringLiteral("geometry"), saveGeometry());
        s->setValue(QStringLiteral("Topbar/isExpanded"), ui.topRollup->isExpanded());
        s->setValue(QStringLiteral("boxNavgExpanded"), ui.boxNavigator->isExpanded());
        s->setValue(QStringLiteral("boxToolExpanded"), ui.boxToolParams->isExpanded());
        s->setValue(QStringLiteral("boxCTabExpanded"), ui.boxColorTabs->isExpanded());
        s->setValue(QStringLiteral("boxLTabExpanded"), ui.boxLayerTabs->isExpanded());
        s->setValue(QStringLiteral("boxHistExpanded"), ui.boxHistory->isExpanded());
        saveToolsState();
        s->beginGroup(QStringLiteral("Tabs"));
        s->remove(QString());
        s->setValue(QStringLiteral("PositionColor"), ui.tabColorTabs->indexOf(ui.tabColor));
        s->setValue(QStringLiteral("PositionSwatch"), ui.tabColorTabs->indexOf(ui.tabSwatches));
        s->setValue(QStringLiteral("CurrentTab1"), ui.tabColorTabs->currentIndex());
        s->setValue(QStringLiteral("PositionLayers"), ui.tabLayerTabs->indexOf(ui.tabLayers));
        s->setValue(QStringLiteral("PositionChannel"), ui.tabLayerTabs->indexOf(ui.tabChannels));
        s->setValue(QStringLiteral("CurrentTab"), ui.tabLayerTabs->currentIndex());
        s->endGroup();
    }
    downGuides();
    ui.colorComponent->ConnectToWS(nullptr);
    // An editor still open goes without storing its parameters.
    workSpace.SetFilter(Nemro::SmartPtr<Doc::WorkSpaceFilter>());
    workSpace.SetTool(Nemro::SmartPtr<Doc::WorkSpaceTool>());
    workSpace.SetDocuments(Doc::snapshots_t(), QString(), true);
    workSpace.SetNavigator(nullptr);
    workSpace.SetImageWindow(nullptr);
    if (ui.mainNavigator && ui.mainNavigator->Viewport())
        ui.mainNavigator->Viewport()->DisconnectAll();
    if (ui.mainView && ui.mainView->MasterViewport())
        ui.mainView->MasterViewport()->DisconnectAll();
    // Tools and editors own their panels: the one shown leaves the box before the box goes. The
    // window's own placeholder goes with the window, shown or detached.
    ui.boxToolParams->setContent(nullptr, false);
    if (ui.labelNoParams && !ui.labelNoParams->parent()) ui.labelNoParams->setParent(this);
}

void PluginUI::applyHintsMode()
{
    ui.PLtextInfo->setVisible(hintsMode == 0);
    ui.frameHints_2->setVisible(hintsMode == 1);
}

void PluginUI::setImageResolution(Nemro::Detail::PointT<double> resolution, int unit)
{
    if (!documentMetaData)
        documentMetaData = Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData);
    documentMetaData.ExclusiveData();
    Doc::shared_ptr<Doc::MetaDataSection>& section = documentMetaData->rwGetSection("/STD");
    if (!section)
        return;
    section.ExclusiveData();
    Doc::MetaDataSection* std_ = section.get();
    std_->SetValue("ResolutionUnit", unit);
    std_->SetValue("XResolution", resolution.x);
    std_->SetValue("YResolution", resolution.y);
}

void PluginUI::makeWindowTitle()
{
    QString title = QStringLiteral("%1 %2 v.%3")
                        .arg(Nemro::AppVars::companyName(), Nemro::AppVars::applicationName(),
                             Nemro::AppVars::applicationVersion());
    if (const Doc::shared_ptr<Doc::DocumentData>& d = workSpace.Document()) {
        title += QStringLiteral(" - %1 (%2/%3, %4x%5)")
                     .arg(Nemro::GUI::ShownDocumentName(workSpace.Name()))
                     .arg(QCoreApplication::translate("PluginUI", colorSpaceName(d->ChannelSet().incompleteColorSpace())))
                     .arg(QCoreApplication::translate("PluginUI", bitsName(d->SampleType())))
                     .arg(d->Size().width)
                     .arg(d->Size().height);
    }
    setWindowTitle(title);
}

void PluginUI::setLang(const QString& language)
{
    if (language.isEmpty())
        return;
    ui.retranslateUi(this);
    makeWindowTitle();
    using namespace Nemro::GUI;
    setCommonText(ui.btnLink, HomePage);
    setCommonText(ui.btnFileLoad, LoadImage);
    setCommonText(ui.btnFileSave, SaveImage);
    setCommonText(ui.btnPrint, Print);
    setCommonText(ui.btnShare, Share);
    setCommonText(ui.btnUndo, Undo);
    setCommonText(ui.btnRedo, Redo);
    setCommonText(ui.btnOK, Apply);
    setCommonText(ui.btnInfo, Info);
    setCommonText(ui.btnHelp, Help);
    setCommonText(ui.btnOption, Options);
    const QString start = fontWhite(QCoreApplication::translate("PluginUI", "startTEXT"));
    langGuides();
    ui.PLtextInfo->setHtml(start);
    ui.PLtextInfo_2->setHtml(start);
    ui.boxNavigator->setText(QCoreApplication::translate("Nemro::DataView::Navigator", "Navigator"));
    ui.boxNavigator->setStatusTip(QCoreApplication::translate("Nemro::DataView::Navigator", "NAVIGATOR_HINT"));
    ui.boxColorTabs->setText(QCoreApplication::translate("PluginUIClass", "Color Tabs"));
    ui.boxColorTabs->setStatusTip(QCoreApplication::translate("SwatchesComponentClass", "HINT_SwatchesComponent"));
    ui.boxLayerTabs->setText(QCoreApplication::translate("PluginUIClass", "Layer Tabs"));
    ui.boxLayerTabs->setStatusTip(QCoreApplication::translate("LayersComponent", "HINT_LayersComponent"));
    ui.boxHistory->setText(QCoreApplication::translate("PluginUIClass", "History"));
    ui.boxHistory->setStatusTip(QCoreApplication::translate("HistoryComponent", "HINT_HistoryComponent_Tree"));
    initTooltipHotkeys();
    // The box is titled with what it shows: an open editor's panel under the editor's name (none
    // without a panel), else the current tool's.
    if (const Nemro::SmartPtr<Doc::WorkSpaceFilter>& editor = workSpace.CurrentFilter())
        ui.boxToolParams->setText(editor->MakePropertyUI() ? editor->Name() : QString());
    else
        ui.boxToolParams->setText(currentTool ? currentTool->Name() : QString());
    if (toolPalette) {
        toolPalette->setWindowTitle(QCoreApplication::translate("PluginUI", "Tool Palette"));
        toolPalette->Retranslate();
    }
    if (colorWell)
        colorWell->setStatusTip(QCoreApplication::translate("ColorComponentClass", "HINT_ComponentCurrentColor"));
}

void PluginUI::OnStyleChanged() { applyStyleColours(true); }

void PluginUI::applyStyleColours(bool rulersToo)
{
    using Nemro::Style::Skin;
    const QPalette base = QApplication::style() ? QApplication::style()->standardPalette() : QApplication::palette();
    for (QFrame* line : {ui.line_8, ui.lineMiddle, ui.lineHistory}) {
        QPalette p = base;
        p.setColor(QPalette::WindowText, Skin::getColor(Skin::SepartingLines, QColor(112, 112, 112)));
        line->setPalette(p);
    }
    for (QTextEdit* hints : {ui.PLtextInfo, ui.PLtextInfo_2}) {
        QPalette p = base;
        p.setColor(QPalette::Base, Skin::getColor(Skin::HintBackground, QColor(136, 136, 136)));
        p.setColor(QPalette::Text, Skin::getColor(Skin::HintText, QColor(255, 255, 255)));
        hints->setPalette(p);
    }
    const QBrush topBar(Skin::getColor(Skin::TopBarBackground, base.color(QPalette::Window)));
    ui.topRollup->setBackgroundBrushes(topBar, topBar);
    {
        QPalette p = base;
        p.setColor(QPalette::Dark, base.color(QPalette::Midlight));
        p.setColor(QPalette::Light, base.color(QPalette::Window));
        ui.topLine->setPalette(p);
    }
    // The rulers of the image window.
    if (rulersToo) {
        rulersScheme.bg_color = Skin::getColor(Skin::RulersBackground, QColor(255, 255, 255));
        rulersScheme.mark_color = Skin::getColor(Skin::RulersMarks, QColor(0, 0, 0));
        rulersScheme.mouse_color = Skin::getColor(Skin::RulersMouseMark, QColor(136, 136, 136));
        if (Nemro::DataView::Assistant* a = ui.mainView->GetAssistantRW())
            a->SetSchemeRulers(rulersScheme);
    }
    if (currentTool) {
        if (QWidget* panel = currentTool->MakePropertyUI())
            panel->setFixedHeight(panel->sizeHint().height());
    }
    double scale = 0;
    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()))
        scale = app->styleScale();
    if (scale == 0)
        scale = Nemro::Style::StyleManager::NativeScale();
    emit SetComponentIconSize(int(std::lround(componentIconSize * scale)));
}

void PluginUI::OnWorkSpaceBusyChanged()
{
    const int mode = workSpace.BusyMode();
    if ((mode & 8) != (m_lastBusyMode & 8)) {
        const bool enable = !(mode & 8);
        ui.serviceTopPanel->setEnabled(enable);
        ui.frameRight->setEnabled(enable);
        if (toolPalette)
            toolPalette->setEnabled(enable);
    } else {
        ui.serviceTopPanel->setEnabled(!(mode & 2));
    }
    m_lastBusyMode = mode;
}

void PluginUI::launchLink()
{
    QDesktopServices::openUrl(QUrl(Nemro::AppVars::productUrl()));
}

void PluginUI::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The editor comes to the front over the host, whose window had the keyboard until now: a
    // window that another process maps is not made active by showing it.
    raise();
    activateWindow();
    QTimer::singleShot(0, this, &PluginUI::zoomInit);
    QTimer::singleShot(0, this, &PluginUI::initSetTabTool);
}

bool PluginUI::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()))
            app->emitStyleChanged();
        return event->isAccepted();
    }
    return QMainWindow::event(event);
}

void PluginUI::contextMenuEvent(QContextMenuEvent* event)
{
    QWidget* under = childAt(mapFromGlobal(QCursor::pos()));
    if (under && (qobject_cast<QToolBar*>(under) || qobject_cast<QToolBar*>(under->parentWidget())))
        event->accept();
}

bool PluginUI::eventFilter(QObject* object, QEvent* event)
{
    if (routeInput(object, event))
        return true;
    switch (event->type()) {
    case QEvent::Shortcut:
        return QGuiApplication::mouseButtons() != Qt::NoButton;
    case QEvent::MouseButtonDblClick:
        if (auto* button = qobject_cast<QToolButton*>(object); button && toolPalette && !button->actions().isEmpty()) {
            const int tool = toolPalette->FindTool(button->actions().front());
            if (tool && tool == ids.hand) {
                QTimer::singleShot(0, this, &PluginUI::zoomFitToView);
                return true;
            }
            if (tool && tool == ids.zoom) {
                QTimer::singleShot(0, this, &PluginUI::zoomScaleToOne);
                return true;
            }
        }
        return false;
    case QEvent::StatusTip: {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (!tip.isEmpty()) {
            ui.PLtextInfo->setHtml(fontWhite(tip));
            ui.PLtextInfo_2->setHtml(fontWhite(tip));
        }
        return true;
    }
    default:
        return QMainWindow::eventFilter(object, event);
    }
}

void PluginUI::closeEvent(QCloseEvent* event)
{
    if (closeQuest()) {
        event->accept();
        QCoreApplication::quit();
    } else {
        event->ignore();
    }
}

bool PluginUI::closeQuest()
{
    if (m_hostGone)
        return true;
    if (!workSpace.IsChangedStatus())
        return true;
    if (resultWord && *resultWord != -128)
        return true;
    const int answer = Nemro::GUI::askSaveChanges(this, QString());
    if (answer == QDialogButtonBox::Save || answer == QMessageBox::Save) {
        saveChanges();
        // Only a write-back that reached the host lets the window go; otherwise the edits stay.
        return resultWord && *resultWord == 0;
    }
    if (answer == QDialogButtonBox::Cancel || answer == QMessageBox::Cancel || answer == 0)
        return false;
    return true;
}

namespace {

// Whether the composite's alpha holds the opaque value everywhere over `rect` (no alpha: opaque).
bool opaqueOver(const DS::PyramidLevel& level, const Nemro::Detail::RectT<int>& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return true;
    const DS::DataChannel* alpha = level.channelReadOnly(rect, DS::Alpha);
    if (!alpha)
        return true;
    alignas(8) unsigned char value[16] = {};
    alignas(8) unsigned char opaque[16] = {};
    const unsigned char full = 255;
    DS::convertMemory(opaque, &full, alpha->type(), DS::TypeUInt8, 1);
    const auto size = static_cast<std::size_t>(std::clamp(alpha->elementSize(), 1, 16));
    return alpha->isMonotone(rect, value) && std::memcmp(value, opaque, size) == 0;
}

// What Apply gives the host that the window does not show: another size, and black for
// transparency on a host without alpha. One sentence each.
QStringList applyNotes(const DS::PyramidLevel& full, const Nemro::Detail::RectT<int>& bounds, bool hostAlpha)
{
    QStringList notes;
    const int w = full.size().width, h = full.size().height;
    if (w != bounds.width() || h != bounds.height()) {
        const QString sizes =
            QCoreApplication::translate("PluginUI", "The image is %1 x %2 pixels, the host's image %3 x %4: "
                                                    "the host keeps its size, the image goes to its top left corner.")
                .arg(w)
                .arg(h)
                .arg(bounds.width())
                .arg(bounds.height());
        notes << sizes;
        if (w > bounds.width() || h > bounds.height())
            notes << QCoreApplication::translate("PluginUI", "What lies beyond the host's image is cut off.");
        if (w < bounds.width() || h < bounds.height())
            notes << (hostAlpha ? QCoreApplication::translate("PluginUI",
                                                              "Where the image does not reach, the host gets transparency.")
                                : QCoreApplication::translate("PluginUI",
                                                              "Where the image does not reach, the host gets black."));
    }
    const Nemro::Detail::RectT<int> inside(0, 0, std::min(w, bounds.width()), std::min(h, bounds.height()));
    if (!hostAlpha && !opaqueOver(full, inside))
        notes << QCoreApplication::translate("PluginUI", "The host image has no transparency: where the image is "
                                                         "transparent, the host gets black.");
    return notes;
}

} // namespace

void PluginUI::saveChanges()
{
    if (!checkAndWaitTransaction())
        return;
    int layers = 0;
    if (const Doc::shared_ptr<Doc::DocumentData>& d = workSpace.Document(); d && d->Root()) {
        EnumerateLayers counter;
        d->Root()->Accept(&counter);
        layers = counter.layerCount;
    }
    const Nemro::Detail::RectT<int> bounds = Nemro::Host::documentBounds();
    const DS::PixelFormat format = Nemro::Host::getPixelFormat(false);
    const DS::DataPyramid* composite = workSpace.SG_DataPyramid();
    const DS::PyramidLevel* full = nullptr;
    if (composite && composite->levelCount() > 0 && format.count() > 0 && bounds.width() > 0 &&
        bounds.height() > 0) {
        full = &composite->level(0);
        bool complete = full->size().width > 0 && full->size().height > 0;
        for (DS::Channel c : format.channels())
            complete = complete && full->channelSet(DS::FilterAll).contains(c);
        if (!complete)
            full = nullptr;
    }
    // What the host gets that the window does not show as such is said before it is written.
    QStringList notes;
    if (layers >= 2)
        notes << QCoreApplication::translate("PluginUIClass", "Attention! All layers will be merged!");
    if (full)
        notes << applyNotes(*full, bounds, format.channels().contains(DS::Alpha));
    if (!notes.isEmpty()) {
        const int answer = WarningDlg::MsgBox(this, notes.join(QLatin1Char('\n')),
                                              QCoreApplication::translate("PluginUIClass", "Warning"),
                                              QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        if (answer != QDialogButtonBox::Ok)
            return;
    }
    bool ok = false;
    if (full) {
        // The document may have another size than the host's image (after a crop or a
        // transform of the whole image): its composite goes to the image's top left corner,
        // what lies beyond the image is cut off, and where the document does not reach the
        // plane keeps its zero samples (transparent where the host takes the alpha, black
        // where it does not).
        DS::PixelPlane plane(format, Nemro::Detail::SizeT<int>(bounds.width(), bounds.height()),
                             Nemro::Host::DocumentProfile());
        DS::copy(plane, *full, format.channels(),
                 Nemro::Detail::RectT<int>(0, 0, full->size().width, full->size().height),
                 Nemro::Detail::PointT<int>(0, 0));
        // The composite has no colour under fully transparent pixels.
        ok = Nemro::Host::DataStorage2Host(plane, bounds, true);
    }
    if (ok) {
        if (resultWord)
            *resultWord = 0;
        close();
        return;
    }
    if (resultWord)
        *resultWord = -128;
    inform(this, QCoreApplication::translate("PluginUI", "Error saving image data back to host application"));
}

void PluginUI::zoomIn()
{
    ui.mainView->SetImageZoom(Nemro::ImageScale(ui.mainView->ImageZoom()).ZoomIn(), true);
}

void PluginUI::zoomOut()
{
    ui.mainView->SetImageZoom(Nemro::ImageScale(ui.mainView->ImageZoom()).ZoomOut(), true);
}

void PluginUI::zoomFitToView()
{
    if (ui.mainView->BaseImageExist() && ui.mainView->ImageLargerViewport())
        ui.mainView->Fit2Viewport(false);
    else
        ui.mainView->Reset();
}

void PluginUI::zoomScaleToOne()
{
    ui.mainView->Reset();
}

void PluginUI::zoomInit()
{
    if (setting("InitZoom", false).toBool())
        zoomScaleToOne();
    else
        zoomFitToView();
}

void PluginUI::showOption()
{
    auto read = [] {
        struct {
            bool lock;
            QString hints, style;
            double scale;
        } v{setting("Topbar/LockPanel", true).toBool(), setting("showHints", QStringLiteral("right")).toString(),
            setting("Style", QStringLiteral("Unknown")).toString(), setting("UIScale", 0.0).toDouble()};
        return v;
    };
    const auto before = read();
    OptionsUI* dialog = new OptionsUI(this);
    const int result = dialog->exec();
    if (result == QDialog::Accepted) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const auto after = read();
        if (after.lock != before.lock)
            ui.topRollup->setEnableRollup(!after.lock);
        if (after.style != before.style || after.scale != before.scale)
            OnStyleChanged();
        if (after.hints != before.hints) {
            hintsMode = after.hints == QLatin1String("right") ? 0 : after.hints == QLatin1String("left") ? 1 : 2;
            applyHintsMode();
        }
    }
    delete dialog;
}

bool PluginUI::PublishPrepareDP(Nemro::DataStorage::DataPyramid& pyramid)
{
    if (QThread::currentThread() != thread()) {
        qCritical("Attempt call publish from other thread\n");
        return false;
    }
    if (!workSpace.Document() || !checkAndWaitTransaction()) return false;
    const Nemro::DataStorage::DataPyramid* composite = workSpace.SG_DataPyramid();
    if (!composite) return false;
    pyramid = *composite;
    return true;
}

void PluginUI::OnPublishClicked(const QString& service)
{
    Nemro::DataStorage::DataPyramid pyramid;
    if (!PublishPrepareDP(pyramid)) return;
    Nemro::Publish::PublishDialog* dialog = Nemro::Publish::MakePublishDialog(service, this);
    if (!dialog) return;
    dialog->SetDataSource(documentMetaData, pyramid);
    dialog->exec();
    // The dialog borrows the pyramid: it goes before the pyramid does.
    delete dialog;
}
