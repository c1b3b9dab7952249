// The main window's tool palette and its tool table: the one place where the window creates its
// tools and adds them to the palette, in the order the bar shows them. The current tool and the
// tools' parameters come from the settings group "Tools" and go back there when the window goes.

#include "app/PluginUI.h"

#include "app/ToolPalette.h"
#include "document/colorpanels/ColorComponent.h"
#include "document/tools/misc/CropTextTools.h"
#include "document/tools/misc/EyeDropTool.h"
#include "document/tools/selection/SelectionTools.h"
#include "document/tools/move/MoveTool.h"
#include "document/tools/view/HandTool.h"
#include "document/tools/view/ZoomTool.h"
#include "datastorage/foundation/Settings.h"
#include "document/tools/brush/ColorBrushTools.h"
#include "document/tools/artistic/MixingBrushTools.h"
#include "document/tools/artistic/TrackBrushTools.h"
#include "document/tools/retouch/BlurBrushTools.h"
#include "document/tools/retouch/RepaintBrushTools.h"
#include "document/tools/retouch/SmudgeBrushTool.h"
#include "document/tools/heal/HealingBrushTools.h"
#include "gui/ColorWidget.h"
#include "shell/NemroApplication.h"
#include "style/StyleIcons.h"

#include <QCoreApplication>
#include <QSettings>

namespace Doc = Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::GuiTool::ToolPalette;

PluginUI::ExtraToolsHook PluginUI::extraTools = nullptr;
bool PluginUI::toolTable = true;

namespace {

QSettings* toolSettingsStore()
{
    if (auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance()))
        return app->settings();
    return nullptr;
}

const char* const colourSignal = "colorChanged(Nemro::DataStorage::ColorExchange)";
const char* const colourSlot = "setColor(Nemro::DataStorage::ColorExchange)";

bool hasSignal(const QObject* o, const char* signature)
{
    return o && o->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signature)) >= 0;
}

bool hasSlot(const QObject* o, const char* signature)
{
    return o && o->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(signature)) >= 0;
}

// Runs `step(tool)` for every tool of the palette inside the tool's own settings group.
template <typename Step>
void inEachToolGroup(ToolPalette* palette, Nemro::TSettings<QSettings>& settings, Step step)
{
    for (int id : palette->getToolList(-1)) {
        const ToolPalette::ToolHandle& tool = palette->getRTool(id);
        if (!tool)
            continue;
        settings.beginGroup(tool->GroupName());
        step(*tool);
        settings.endGroup();
    }
}

} // namespace

void PluginUI::initToolPalette()
{
    toolPalette = new ToolPalette(this);
    toolPalette->setAllowedAreas(Qt::LeftToolBarArea);
    toolPalette->setMovable(false);
    toolPalette->setFloatable(false);
    toolPalette->setContextMenuPolicy(Qt::PreventContextMenu);
    connect(toolPalette, &QToolBar::actionTriggered, this, &PluginUI::OnToolPaletteTriggered);
    stdPalette = toolPalette->AddPalette(Nemro::Style::iconByPrefix(QStringLiteral("tools/tool_std")), "Standard Tools",
                                         "Tool set for raster layer");
    artPalette = toolPalette->AddPalette(Nemro::Style::iconByPrefix(QStringLiteral("tools/tool_art")), "Artistic Tools",
                                         "Tool set for artistic layer");
    addTools();
    if (extraTools)
        extraTools(*this, *toolPalette);

    // The colour well at the end of the bar.
    colorWell = new Nemro::GUI::ColorWidget(this);
    colorWell->clickMode = 0;
    colorWell->setFixedSize(29, 29);
    colorWell->setColor(m_panelColour);
    colorWell->emptyOnRightClick = false;
    Nemro::GUI::sBorderDef border;
    border.color = QColor(131, 130, 129, 255);
    border.width = 1;
    border.radius = 0;
    border.bevel = false;
    border.innerRing = true;
    colorWell->setStyleOption(border);
    QObject* panel = ui.colorComponent;
    if (hasSlot(panel, colourSlot))
        connect(colorWell, SIGNAL(colorSelected(Nemro::DataStorage::ColorExchange)), panel,
                SLOT(setColor(Nemro::DataStorage::ColorExchange)));
    else
        // Without a colour panel the well's choice is the colour the tools paint with.
        connect(colorWell, &Nemro::GUI::ColorWidget::colorSelected, this, &PluginUI::setPanelColour);
    if (hasSignal(panel, colourSignal))
        connect(panel, SIGNAL(colorChanged(Nemro::DataStorage::ColorExchange)), this,
                SLOT(setPanelColour(Nemro::DataStorage::ColorExchange)));
    toolPalette->addWidget(colorWell);
    toolPalette->UpdateStyle(nullptr);
    addToolBar(Qt::LeftToolBarArea, toolPalette);
}

int PluginUI::placeTool(Doc::WorkSpaceTool* tool, int paletteId, bool shared, bool colour)
{
    const int id = toolPalette->AddTool(tool, paletteId, shared);
    if (colour)
        giveToolColour(tool);
    return id;
}

int PluginUI::placeMenuTool(Doc::WorkSpaceTool* tool, int& menu, int paletteId, bool shared, bool colour)
{
    if (!menu)
        menu = toolPalette->AddMenu(paletteId, shared);
    const int id = toolPalette->AddMenuTool(tool, menu);
    if (colour)
        giveToolColour(tool);
    return id;
}

void PluginUI::giveToolColour(Doc::WorkSpaceTool* tool)
{
    if (!tool || !hasSlot(tool, colourSlot))
        return;
    QMetaObject::invokeMethod(tool, "setColor", Qt::DirectConnection,
                              Q_ARG(Nemro::DataStorage::ColorExchange, m_panelColour));
    m_colouredTools.append(tool);
}

void PluginUI::setPanelColour(DS::ColorExchange colour)
{
    m_panelColour = colour;
    if (colorWell)
        colorWell->setColor(colour);
    for (const QPointer<Doc::WorkSpaceTool>& tool : m_colouredTools)
        if (tool)
            QMetaObject::invokeMethod(tool.data(), "setColor", Qt::DirectConnection,
                                      Q_ARG(Nemro::DataStorage::ColorExchange, colour));
}

// ---------------------------------------------------------------------------------------------
// The tool table. Each tool is created here with `new` and placed in the order the palette shows
// it; the palette keeps a counted handle. A tool helper adds its rows at its marked place, in
// this order, and keeps the palette's id in `ids`. `placeMenuTool` creates a pop-up menu with
// its first tool; the tools of one menu are all constructed first and then placed in order.
// "colour" tools paint with the colour panel's colour (their setColor slot gets it).
//
//  standard set (stdPalette, not shared):
//   colour menu  (ids.colorMenu):  ColorBrushTool (ids.colorBrush), ColorPenTool (ids.colorPen),
//                                  SprayBrushTool (ids.spray)           simple panel, colour
//   eraser menu  (ids.eraserMenu): EraseBrushTool (colour), HistoryBrushTool   simple panel
//   CloneStampTool (ids.cloneStamp), HealingBrushTool (ids.healingBrush)        simple panel
//   blur menu    (ids.blurMenu):   BluringBrushTool, SharpenBrushTool (simple panel),
//                                  SmudgeBrushTool (colour)
//   dodge menu   (ids.dodgeMenu):  DodgeBrushTool, BurnBrushTool, SpongeBrushTool  simple panel
//  artistic set (artPalette, not shared), all constructed before the first is placed:
//   OilBrushTool (ids.oilBrush), OilRollerTool (ids.roller), ArtFeltTool (ids.felt),
//   ArtChalkTool (ids.chalk), ArtPenTool (ids.artPen), OilGunTool (ids.artSpray)   colour;
//   OilEraseTool (ids.artEraser)
//  shared by both sets (stdPalette, shared):
//   separator
//   selection menu (ids.selectionMenu): RectangleSelectionTool, EllipseSelectionTool,
//                                       FreelinesSelectionTool, PolylinesSelectionTool
//   CropTool (ids.crop; keeps its frame inside the image; createEditor -> OnCreateCropEditor),
//   MoveTool(true) (ids.move), TextTool (ids.text; createEditor -> OnCreateTextLayerEditor)
//   separator
//   EyeDropTool (ids.eyeDropper; colorSelected -> the colour panel's setColor),
//   HandTool (ids.hand), ZoomTool (ids.zoom)
// ---------------------------------------------------------------------------------------------
void PluginUI::addTools()
{
    // ---- standard set: colour, eraser, clone stamp, healing, blur and dodge tools ----
    if (toolTable) {
        Doc::Tool::c_ColorBrushTool* colour[] = {new Doc::Tool::ColorBrushTool, new Doc::Tool::ColorPenTool,
                                                 new Doc::Tool::SprayBrushTool};
        for (Doc::Tool::c_ColorBrushTool* tool : colour) tool->reducedPanel = true;
        ids.colorBrush = placeMenuTool(colour[0], ids.colorMenu, stdPalette, false, true);
        ids.colorPen = placeMenuTool(colour[1], ids.colorMenu, stdPalette, false, true);
        ids.spray = placeMenuTool(colour[2], ids.colorMenu, stdPalette, false, true);
    }
    if (toolTable) {
        auto* eraser = new Doc::Tool::EraseBrushTool;
        eraser->reducedPanel = true;
        placeMenuTool(eraser, ids.eraserMenu, stdPalette, false, true);
    }
    if (toolTable) {
        // Source brushes: the history brush in the eraser menu (after the eraser), then the clone
        // stamp and the healing brush; simple panels.
        auto* history = new Doc::Tool::HistoryBrushTool;
        auto* clone = new Doc::Tool::CloneStampTool;
        auto* healing = new Doc::Tool::HealingBrushTool;
        history->reducedPanel = true;
        clone->reducedPanel = true;
        healing->reducedPanel = true;
        placeMenuTool(history, ids.eraserMenu, stdPalette, false, false);
        ids.cloneStamp = placeTool(clone, stdPalette, false, false);
        ids.healingBrush = placeTool(healing, stdPalette, false, false);
    }
    if (toolTable) {
        Doc::Tool::c_BlurBrushTool* blur[] = {new Doc::Tool::BluringBrushTool, new Doc::Tool::SharpenBrushTool};
        for (Doc::Tool::c_BlurBrushTool* tool : blur) tool->reducedPanel = true;
        for (Doc::Tool::c_BlurBrushTool* tool : blur) placeMenuTool(tool, ids.blurMenu, stdPalette, false, false);
    }
    if (toolTable) {
        // The smudge brush closes the blur menu; it paints with the colour panel's colour.
        placeMenuTool(new Doc::Tool::SmudgeBrushTool, ids.blurMenu, stdPalette, false, true);
    }
    if (toolTable) {
        Doc::Tool::c_RepaintBrushTool* dodge[] = {new Doc::Tool::DodgeBrushTool, new Doc::Tool::BurnBrushTool,
                                                  new Doc::Tool::SpongeBrushTool};
        for (Doc::Tool::c_RepaintBrushTool* tool : dodge) tool->reducedPanel = true;
        for (Doc::Tool::c_RepaintBrushTool* tool : dodge) placeMenuTool(tool, ids.dodgeMenu, stdPalette, false, false);
    }

    // ---- artistic set ----
    if (toolTable) {
        namespace T = Doc::Tool;
        auto* oilBrush = new T::OilBrushTool;
        auto* roller = new T::OilRollerTool;
        auto* felt = new T::ArtFeltTool;
        auto* chalk = new T::ArtChalkTool;
        auto* artPen = new T::ArtPenTool;
        auto* artSpray = new T::OilGunTool;
        auto* artEraser = new T::OilEraseTool;
        ids.oilBrush = placeTool(oilBrush, artPalette, false, true);
        ids.roller = placeTool(roller, artPalette, false, true);
        ids.felt = placeTool(felt, artPalette, false, true);
        ids.chalk = placeTool(chalk, artPalette, false, true);
        ids.artPen = placeTool(artPen, artPalette, false, true);
        ids.artSpray = placeTool(artSpray, artPalette, false, true);
        ids.artEraser = placeTool(artEraser, artPalette, false, false);
    }

    // ---- shared: selection, crop, move, text ----
    toolPalette->AddSeparator(stdPalette, true);
    if (toolTable) {
        Doc::WorkSpaceTool* shapes[] = {new Doc::Tool::RectangleSelectionTool, new Doc::Tool::EllipseSelectionTool,
                                        new Doc::Tool::FreelinesSelectionTool, new Doc::Tool::PolylinesSelectionTool};
        for (Doc::WorkSpaceTool* t : shapes)
            placeMenuTool(t, ids.selectionMenu, stdPalette, true, false);
    }
    if (toolTable) {
        auto* crop = new Doc::Tool::CropTool;
        crop->limitToImage = true;
        ids.crop = placeTool(crop, stdPalette, true, false);
        connect(crop, &Doc::Tool::CropTool::createEditor, this, &PluginUI::OnCreateCropEditor);
    }
    if (toolTable) {
        auto* move = new Doc::Tool::MoveTool(true);
        ids.move = placeTool(move, stdPalette, true, false);
        connect(move, &Doc::Tool::MoveTool::FreeTransform, this, &PluginUI::OnCreateTransformEditor);
    }
    if (toolTable) {
        auto* text = new Doc::Tool::TextTool;
        ids.text = placeTool(text, stdPalette, true, false);
        connect(text, &Doc::Tool::TextTool::createEditor, this, &PluginUI::OnCreateTextLayerEditor);
    }

    // ---- shared: eyedropper, hand, zoom ----
    toolPalette->AddSeparator(stdPalette, true);
    if (toolTable) {
        auto* eyeDropper = new Doc::Tool::EyeDropTool;
        ids.eyeDropper = placeTool(eyeDropper, stdPalette, true, false);
        if (hasSlot(ui.colorComponent, colourSlot))
            connect(eyeDropper, SIGNAL(colorSelected(Nemro::DataStorage::ColorExchange)), ui.colorComponent,
                    SLOT(setColor(Nemro::DataStorage::ColorExchange)));
        else
            connect(eyeDropper, &Doc::Tool::EyeDropTool::colorSelected, this, &PluginUI::setPanelColour);
    }
    if (toolTable) {
        ids.hand = placeTool(new Doc::Tool::HandTool, stdPalette, true, false);
        ids.zoom = placeTool(new Doc::Tool::ZoomTool, stdPalette, true, false);
    }
}

void PluginUI::initCurrentTool()
{
    QSettings* store = toolSettingsStore();
    currentTool = toolPalette->getRTool(toolPalette->FindTool(static_cast<const char*>(nullptr)));
    if (!store)
        return;
    // A top-level key, read before entering the group.
    const bool restoreParams = store->value(QStringLiteral("restoreToolsParam"), true).toBool();
    Nemro::TSettings<QSettings> settings(store);
    settings.beginGroup(QStringLiteral("Tools"));
    if (settings.contains(QStringLiteral("Active"))) {
        const QByteArray name = settings.value(QStringLiteral("Active")).toByteArray();
        if (!name.isEmpty())
            if (const int id = toolPalette->FindTool(name.constData()))
                currentTool = toolPalette->getRTool(id);
    }
    // A hostile count reads no more entries than there are menus.
    const int count = settings.value(QStringLiteral("CheckCount"), 0).toInt();
    const int menus = int(toolPalette->getMenuList(-1).size());
    for (int i = 0; i < std::min(count, menus); ++i) {
        const QByteArray name = settings.value(QStringLiteral("Check%1").arg(i)).toByteArray();
        if (name.isEmpty())
            continue;
        if (const int id = toolPalette->FindTool(name.constData()))
            toolPalette->SetDefMenuTool(id);
    }
    if (restoreParams)
        inEachToolGroup(toolPalette, settings, [&](auto& tool) { tool.RestoreParameters(settings); });
    settings.endGroup();
}

void PluginUI::saveToolsState()
{
    QSettings* store = toolSettingsStore();
    if (!store || !toolPalette)
        return;
    const bool restoreParams = store->value(QStringLiteral("restoreToolsParam"), true).toBool();
    Nemro::TSettings<QSettings> settings(store);
    settings.beginGroup(QStringLiteral("Tools"));
    settings.remove(QString());
    if (currentTool)
        settings.setValue(QStringLiteral("Active"), QByteArray(currentTool->metaObject()->className()));
    int n = 0;
    for (int menu : toolPalette->getMenuList(-1)) {
        const int shown = toolPalette->getActiveTool(menu);
        if (!shown)
            continue;
        const ToolPalette::ToolHandle& tool = toolPalette->getRTool(shown);
        if (!tool)
            continue;
        settings.setValue(QStringLiteral("Check%1").arg(n++), QByteArray(tool->metaObject()->className()));
    }
    settings.setValue(QStringLiteral("CheckCount"), n);
    if (restoreParams)
        inEachToolGroup(toolPalette, settings, [&](auto& tool) { tool.SaveParameters(settings); });
    settings.endGroup();
}
