/*
 * Supplies the English hint shown for a symbolic key, as rich text with a coloured bold title
 * above a description. The texts live in a constant table that hintText searches by halving, which
 * works only while the table stays sorted by key. translate has the parameters of
 * QTranslator::translate and passes the source text on as the key, so code that asks for a
 * translation of a key receives the finished hint. One key is answered differently depending on
 * the context, before the table is consulted. There is no changing state, so calls may come in any
 * order.
 */
#include "shell/HintTexts.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Nemro {

namespace {

// One table row. It holds plain pointers to string literals, which live as long as the program, so
// nothing here is owned or freed and the table needs no construction at start-up. The three
// members are filled by position in the rows below, so a new member belongs at the end, or every
// row has to be changed.
struct Hint {
    // Compared byte by byte, including letter case, blanks and spelling, so it must equal the
    // string used by the caller exactly. Capitals sort before small letters, which is why
    // "HINT_LockTransparentPixels" stands before "HINT_Locked" and "BTN_UNDO_HINT" before
    // "Blur_HINT_Radius". A key that is the beginning of another comes first, as "HINT_DrawDirect"
    // does before "HINT_DrawDirect3Map". A row put in the wrong place can make itself or its
    // neighbours impossible to find.
    const char* key;
    // Placed between bold tags by hintText, so it needs no markup of its own. It may hold a place
    // marker: the title "%1 Parameters" keeps its "%1" in the finished hint, where the caller can
    // still fill in a name.
    const char* title;
    // Inserted without escaping, so tags such as <b> take effect where the hint is shown as rich
    // text, and a literal "<" or "&" would have to be written as an entity. It may be empty; the
    // hint then consists of the title and two line breaks.
    const char* body;
};

// Sorted by key (strcmp order).
const Hint Hints[] = {
    {"All_HINT_AutoRepeate", "Auto Repeat", "While the button is held still the brush keeps painting at the same place."},
    {"All_HINT_Ellipse", "Ellipse", "The brush tip is an ellipse rather than a circle."},
    {"All_HINT_FadeFill", "Fill Fade", "The number of steps over which the stroke's fill fades out; 0 means no fading."},
    {"All_HINT_FadeOpacity", "Opacity Fade", "The number of steps over which the stroke's opacity fades out; 0 means no fading."},
    {"All_HINT_FadeStrength", "Strength Fade", "The number of steps over which the stroke's strength fades out; 0 means no fading."},
    {"BTN_BATCH_HINT", "Batch Processing", "Process several files at once."},
    {"BTN_OPTION_HINT", "Preferences", "Open the program's preferences: language, style, interface scale, hints and hot keys."},
    {"BTN_REDO_HINT", "Redo", "Redo the change that was undone. Press <b>Ctrl+Y</b> to quickly redo."},
    {"BTN_SHARE_HINT", "Share", "Publish the image to a web service."},
    {"BTN_UNDO_HINT", "Undo", "Undo the last change. Press <b>Ctrl+Z</b> to quickly undo."},
    {"Blur_HINT_Radius", "Radius", "How far around each pixel the brush softens the image (in pixels)."},
    {"BurnTool_HINT_Range", "Range", "The tones the brush darkens: the shadows, the midtones or the highlights."},
    {"BurnTool_HINT_Strength", "Strength", "How much the brush darkens the image in one stroke."},
    {"DodgeTool_HINT_Range", "Range", "The tones the brush lightens: the shadows, the midtones or the highlights."},
    {"DodgeTool_HINT_Strength", "Strength", "How much the brush lightens the image in one stroke."},
    {"HINT_Apply", "Apply", "Apply the result to the image of the host application and close the window. Press <b>Ctrl+S</b> to quickly apply."},
    {"HINT_BlurTool", "Blur", "The brush softens the image where you paint. To quickly access this tool and switch between the <b>Blur</b>, <b>Sharpen</b>, and <b>Smudge</b> tools press <b>R</b>."},
    {"HINT_BurnTool", "Burn", "The brush darkens the image where you paint. To quickly access this tool and switch between the <b>Dodge</b>, <b>Burn</b>, and <b>Sponge</b> tools press <b>L</b>."},
    {"HINT_ChannelDrawMode", "Alpha Channel's View Mode", "You can adjust the view mode for the alpha channel in the pop-up menu."},
    {"HINT_ChannelName", "Channel Name", "The name of the channel. Click on it to edit this channel alone."},
    {"HINT_ChannelThumbnail", "Channel Thumbnail", " To the left of a channel's name is a visibility indicator and a thumbnail which dispays all changes made with this channel. "},
    {"HINT_ChannelVisiblility", "Channel Visibility", "Use the visibility indicator to  hide or show the channel."},
    {"HINT_ColorComponent", "Color", "Change the color. You can move the sliders or enter numerical values into the fields. The available color models - Grayscale, RGB, CMYK and Lab. Right-click to choose the color model."},
    {"HINT_ColorComponent_Palette", "Color Palette", "To choose a color  click with the cursor on the spectral bar."},
    {"HINT_ColorComponent_Sliders", "Color Components", "Change the components of the selected color. You can move the sliders or enter numerical values into the fields. The available color models - Grayscale, RGB, CMYK and Lab. Right-click to choose the color model."},
    {"HINT_ComponentCurrentColor", "Current Color", "Select a color from the standard dialog with a left-click on the large square, or select a color from the color palette or use the Eyedropper tool to choose a color from the image."},
    {"HINT_ComponentCustomGrid", "Custom Colors", "The empty squares are used to store frequently used colors. To add a color, left-click on a square and choose a color from the standard color selection dialog. To  remove a color, right-click on the square."},
    {"HINT_DodgeTool", "Dodge", "The brush lightens the image where you paint. To quickly access this tool and switch between the <b>Dodge</b>, <b>Burn</b>, and <b>Sponge</b> tools press <b>L</b>."},
    {"HINT_DrawDirect", "Grayscale", ""},
    {"HINT_DrawDirect3Map", "Trimap", "Trimap is a kind of gray scale image that contains only three colors (black - transparent, gray - semitransparent, white - opaque)."},
    {"HINT_DrawInvertedQuickMask", "Inverted Red", ""},
    {"HINT_DrawMask", "Highlighted in red", ""},
    {"HINT_DrawOnBack", "Black Background", ""},
    {"HINT_DrawOnWhite", "White Background", ""},
    {"HINT_HandTool", "Hand Tool", "Drag the image to see its other parts. Double-click on the tool's button to fit the image into the window. Press <b>Alt+H</b> to quickly access this tool; hold <b>Space</b> to use it while another tool is active."},
    {"HINT_Help", "Help", "Open the program's help pages. Press <b>F1</b> to quickly open them."},
    {"HINT_HistoryComponent", "History", "The History palette shows the list of every change made to a file. By clicking on an item in the list, you can revert the file to a previous state."},
    {"HINT_HistoryComponent_InfoLabel", "File Info", "Information about the file: its name, size (in pixels), color mode, profile, and date of creation."},
    {"HINT_HistoryComponent_Thumbnail", "Original Image", "The  thumbnail of the original image. Near the thumbnail you can see the information about the file: its name, size (in pixels), color mode, profile, and date and time of creation."},
    {"HINT_HistoryComponent_Tree", "History of Changes", "The history of changes is arranged in a linear way. This means that if you return to any intermediate state and apply an action, all actions on the list after it will be permanently removed, except for the check points (which will be placed at the top of the list). Selecting <b>Open</b> from the list returns the file to its initial state."},
    {"HINT_HistoryComponent_btnCheckpoint", "Checkpoint", "The checkpoint preserves the current state of an image without saving the history of the changes made to it. To rename a checkpoint, double left-click on the checkpoint's name, enter a new name and press <b>Enter</b> on Windows, <b>Return</b> on Mac."},
    {"HINT_HistoryComponent_btnCollapse", "Collapse Group", "The button  combines all changes into one state, removing the individual history of each element. After this button is pressed individual elements in a group can not be edited."},
    {"HINT_HistoryComponent_btnDelete", "Delete States", "If you click on this button, all states below the selected one will be removed and all checkpoints will be brought to the top of the list. If this button is pressed while a checkpoint is selected, the checkpoint will be deleted."},
    {"HINT_HistoryComponent_btnEndGroup", "Exit mode", "Exit the <b>Artistic Cloning</b> mode without applying the changes."},
    {"HINT_HistoryComponent_btnFlipState", "Undo/Redo History State", "The button switches between two states in the list. "},
    {"HINT_HistoryComponent_btnNewDoc", "New Image", ""},
    {"HINT_Info", "About", "Show the program's name, version and maker."},
    {"HINT_Layer Mask linked to layer", "Layer Mask Link", "While the link is shown, the mask moves together with the layer. Click on it to unlink or link them."},
    {"HINT_LayerMaskThumbnail", "Layer Mask Thumbnail", "The layer's mask. Click on it to edit the mask, Shift-click to switch it off or on."},
    {"HINT_LayerName", "Layer Name", "Double-click on the name to rename the layer."},
    {"HINT_LayerThumbnail", "Layer Thumbnail", "The contents of the layer. Click on it to edit the layer's pixels."},
    {"HINT_LayerVisiblility", "Layer Visibility", "Use the visibility indicator to hide or show the layer."},
    {"HINT_LayersComponent", "Layers", "The layers of the image, the topmost first. Click on a layer to make it active, on the eye to hide or show it, and use the buttons below the list to add, copy, group or delete layers."},
    {"HINT_LoadImage", "Load Image", "Load an image from a file."},
    {"HINT_LockAll", "Lock All", "The layer can be neither changed nor moved."},
    {"HINT_LockImagePixels", "Lock Image Pixels", "The pixels of the layer cannot be painted on or changed."},
    {"HINT_LockPosition", "Lock Position", "The layer cannot be moved."},
    {"HINT_LockTransparentPixels", "Lock Transparent Pixels", "Only the opaque parts of the layer can be painted on; its transparent pixels stay transparent."},
    {"HINT_Locked", "Locked", "The selection is locked and cannot be changed."},
    {"HINT_MoveTool", "Move Tool", "The tool moves the active layers, the selected pixels and the guidelines. Press <b>M</b> to quickly access this tool."},
    {"HINT_Parameters %1", "%1 Parameters", "Click on the button to change the parameters of the layer."},
    {"HINT_Print", "Print", "Print the result image."},
    {"HINT_Run", "Run", "Run the processing."},
    {"HINT_SaveImage", "Save Image", "Save the result image into a file."},
    {"HINT_SelectionThumbnail", "Selection Thumbnail", "The saved selection. Click on it to make it the current selection."},
    {"HINT_SharpenTool", "Sharpen", "The brush makes the details of the image sharper where you paint. To quickly access this tool and switch between the <b>Blur</b>, <b>Sharpen</b>, and <b>Smudge</b> tools press <b>R</b>."},
    {"HINT_SmudgeTool", "Smudge", "The brush mixes colors by displacing pixels, like a finger passing through wet paint.  To quickly access this tool and switch between the <b>Blur</b>, <b>Sharpen</b>, and <b>Smudge</b> tools press  <b>R</b>."},
    {"HINT_SpongeTool", "Sponge", "The brush raises or lowers the color saturation where you paint. To quickly access this tool and switch between the <b>Dodge</b>, <b>Burn</b>, and <b>Sponge</b> tools press <b>L</b>."},
    {"HINT_SwatchesComponent", "Swatches", "The palette contains a collection of frequently used colors. Select a color from the collection by left-clicking it, and it will be set as the main color. Right-click to access the palettes settings, which duplicate the functions of the buttons at the bottom of the palette."},
    {"HINT_SwatchesComponent_btnAddSwatch", "Add Swatch", "Add the current color to the collection of swatches."},
    {"HINT_SwatchesComponent_btnDeleteSwatch", "Delete Swatch", "Delete the color from the swatch collection. You can also drag it into the basket."},
    {"HINT_SwatchesComponent_btnLoadFile", "Load From File", "The button loads a saved collection of swatches (files ending in .swatches)."},
    {"HINT_SwatchesComponent_btnResetDefaults", "Reset Defaults", "The button resets the collection of swatches to their original settings."},
    {"HINT_SwatchesComponent_btnSaveFile", "Save Into File", "The  button  opens a dialog where swatches can be saved to be used in the future."},
    {"HINT_Unlocked", "Unlocked", "Nothing of the layer is locked. Click on the lock to choose what to protect."},
    {"HINT_ZoomTool", "Zoom Tool", "Click on the image to zoom in, Alt-click to zoom out. Double-click on the tool's button to show the image at 100%. Press <b>Z</b> to quickly access this tool."},
    {"NAVIGATOR_HINT", "Navigator", "The frame shows the part of the image that the image window shows. Drag the frame to move through the image; use the slider, the buttons or the scale field to zoom."},
    {"Sharpen_HINT_Amount", "Amount", "How strongly the details are sharpened."},
    {"Sharpen_HINT_Radius", "Radius", "How far around each pixel the brush looks for the details it sharpens (in pixels)."},
    {"SmudgeTool_HINT_Strength", "Strength", "The intensity of smearing the paint in the brush stroke. The higher the value, the more color is smeared."},
    {"SmudgeTool_HINT_UseColor", "Use Color", "Intensity of primary colors at the beginning of each stroke. The higher the value, the brighter the color at the beginning of the stroke. If this parameter is set to zero the stroke will be applied in the normal way (without using the primary color)."},
    {"SpongeTool_HINT_Mode", "Mode", "Whether the brush saturates or desaturates the colors."},
    {"SpongeTool_HINT_Strength", "Strength", "How much the brush changes the saturation in one stroke."},
};

}  // namespace

// Finds the row by binary search, about seven comparisons for this table, and builds a new string
// on each call. An unknown key is not an error: it gives a null QString, which translate passes on
// unchanged. The key is only read during the call and is not kept.
QString HintTexts::hintText(const char* key)
{
    // std::strcmp must not be given a null pointer, and translate forwards its source text without
    // checking it, so the test has to be made here, before the search.
    if (!key)
        return QString();
    // One past the last row, worked out from the array itself, so rows can be added or removed
    // without a count to keep in step. It is also what the search returns when every key in the
    // table is smaller than the one asked for, so it must not be read through.
    const auto* end = std::end(Hints);
    // Gives the first row whose key is not smaller than the one asked for, which is not yet a
    // match. The comparison must use the same order as the table, so sorting the rows by any other
    // rule, for example ignoring case, would break the lookup.
    const auto* it = std::lower_bound(std::begin(Hints), end, key,
                                      [](const Hint& h, const char* k) { return std::strcmp(h.key, k) < 0; });
    // Tells a real match from a mere neighbour. Asking for "HINT_Rum" stops at "HINT_Run", the
    // next larger key, and the second test rejects it. A key beyond the last row, such as "Zoom",
    // gives end; testing for that first keeps the comparison from reading past the table.
    if (it == end || std::strcmp(it->key, key) != 0)
        return QString();
    // Both texts go into one arg call, which fills the markers at the same time and does not look
    // at the inserted text again. With two chained calls, the title "%1 Parameters" would bring in
    // a new "%1", and the second call would put the description there instead of at "%2".
    return QStringLiteral("<FONT COLOR=\"#18115A\"><b>%1</b></FONT><br><br>%2")
        .arg(QString::fromUtf8(it->title), QString::fromUtf8(it->body));
}

// Keys are compared by content, not by pointer. For "HINT_ComponentCurrentColor" the context
// decides: "ColorComponentClass" and "SwatchesComponentClass" get the table's "Current Color"
// hint, another context gets the short "Color" hint, and a null context falls through to the
// table. The last two parameters, the disambiguation and the plural number in Qt's signature, are
// unnamed because they have no influence on the result.
QString HintTexts::translate(const char* context, const char* sourceText, const char*, int) const
{
    // The colour wells outside the colour panels (a layer's fill and stroke, the effects) only
    // open the colour dialog; the panels' own well does more.
    if (sourceText && std::strcmp(sourceText, "HINT_ComponentCurrentColor") == 0 && context &&
        std::strcmp(context, "ColorComponentClass") != 0 && std::strcmp(context, "SwatchesComponentClass") != 0)
        return QStringLiteral("<FONT COLOR=\"#18115A\"><b>Color</b></FONT><br><br>Click on the color square to "
                              "open the Select Color dialog box.");
    // For the remaining keys the context plays no part, so a key gives the same hint wherever it
    // is used. A source text without a row yields a null string, which in the QTranslator contract
    // means that no translation was found; Qt then goes on to its other translators and finally
    // falls back to the source text. Returning an empty but non-null string instead would blank
    // out ordinary texts.
    return hintText(sourceText);
}

}  // namespace Nemro
