<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Current Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Select a color from the standard dialog with a left-click on the large square, or select a color from the color palette or use the Eyedropper tool to choose a color from the image.</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;History of Changes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The history of changes is arranged in a linear way. This means that if you return to any intermediate state and apply an action, all actions on the list after it will be permanently removed, except for the check points (which will be placed at the top of the list). Selecting &lt;b&gt;Open&lt;/b&gt; from the list returns the file to its initial state.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Crop Tool</source>
        <translation>Crop Tool</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Move Tool</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Text Tool</translation>
    </message>
    <message>
        <source>Eye Dropper</source>
        <translation>Eyedropper</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand Tool</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom Tool</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Action Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Action Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Selection Tools</source>
        <translation>Selection Tools</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Decrease Brush Size</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Increase Brush Size</translation>
    </message>
    <message>
        <source>Brush Defaults</source>
        <translation>Brush Defaults</translation>
    </message>
    <message>
        <source>Brush Set Toggle</source>
        <translation>Switch Tool Set</translation>
    </message>
    <message>
        <source>Clear Select</source>
        <translation>Clear Selection</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>Selection Inverse</source>
        <translation>Inverse Selection</translation>
    </message>
    <message>
        <source>Copy To Clipboard</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Paste From Clipboard</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Other Tools</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>Raster Tools</source>
        <translation>Raster Tools</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Artistic Tools</translation>
    </message>
    <message>
        <source>Eraser-History Tools</source>
        <translation>Eraser-History Tools</translation>
    </message>
    <message>
        <source>Blur-Sharpen-Smudge Tools</source>
        <translation>Blur-Sharpen-Smudge Tools</translation>
    </message>
    <message>
        <source>Lighten-Darken-Saturation Tools</source>
        <translation>Lighten-Darken-Saturation Tools</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Layers&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The layers of the image, the topmost first. Click on a layer to make it active, on the eye to hide or show it, and use the buttons below the list to add, copy, group or delete layers.</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Save...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>NEMRO web-site</source>
        <translation>NEMRO web-site</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferences...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>The help pages are not installed: %1 was not found.</source>
        <translation>The help pages are not installed: %1 was not found.</translation>
    </message>
    <message>
        <source>No program to show the help page %1 was found.</source>
        <translation>No program to show the help page %1 was found.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>MacMenuStrings</name>
    <message>
        <source>About %1...</source>
        <translation>About %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Quit %1</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>%1 &amp;help...</translation>
    </message>
</context>
<context>
    <name>MacMenu_Quorvane</name>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;New...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The frame shows the part of the image that the image window shows. Drag the frame to move through the image; use the slider, the buttons or the scale field to zoom.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Interface Scale</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Interface Theme</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Initial Scale</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Fit to view</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Remember Settings</source>
        <translation>Remember Settings</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Hot Keys</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hints Panel</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Under Settings Panel</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Under Image Window</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Use OS File Dialog</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Lock the Control Panel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Installation</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quorvane&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Edit the image, then press &lt;b&gt;Apply&lt;/b&gt; (Ctrl+S) to give it back to the host application. Closing the window leaves the host&apos;s image unchanged.</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Tool Palette</source>
        <translation>Tool Palette</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Error saving image data back to host application</translation>
    </message>
    <message>
        <source>An operation is still running. Keep waiting for it?</source>
        <translation>An operation is still running. Keep waiting for it?</translation>
    </message>
    <message>
        <source>The crop editor is not available in this version.</source>
        <translation>The crop editor is not available in this version.</translation>
    </message>
    <message>
        <source>The text layer editor is not available in this version.</source>
        <translation>The text layer editor is not available in this version.</translation>
    </message>
    <message>
        <source>The transform editor is not available in this version.</source>
        <translation>The transform editor is not available in this version.</translation>
    </message>
    <message>
        <source>Popup tool palette</source>
        <translation>Popup tool palette</translation>
    </message>
    <message>
        <source>Standard Tools</source>
        <translation>Standard Tools</translation>
    </message>
    <message>
        <source>Tool set for raster layer</source>
        <translation>Tool set for raster layer</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Artistic Tools</translation>
    </message>
    <message>
        <source>Tool set for artistic layer</source>
        <translation>Tool set for artistic layer</translation>
    </message>
    <message>
        <source>The host application does not let this image&apos;s transparency change: its transparent pixels stay locked.</source>
        <translation>The host application does not let this image&apos;s transparency change: its transparent pixels stay locked.</translation>
    </message>
    <message>
        <source>The host image has no transparency: the transparent pixels of its layer stay locked.</source>
        <translation>The host image has no transparency: the transparent pixels of its layer stay locked.</translation>
    </message>
    <message>
        <source>The image is %1 x %2 pixels, the host&apos;s image %3 x %4: the host keeps its size, the image goes to its top left corner.</source>
        <translation>The image is %1 x %2 pixels, the host&apos;s image %3 x %4: the host keeps its size, the image goes to its top left corner.</translation>
    </message>
    <message>
        <source>What lies beyond the host&apos;s image is cut off.</source>
        <translation>What lies beyond the host&apos;s image is cut off.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets transparency.</source>
        <translation>Where the image does not reach, the host gets transparency.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets black.</source>
        <translation>Where the image does not reach, the host gets black.</translation>
    </message>
    <message>
        <source>The host image has no transparency: where the image is transparent, the host gets black.</source>
        <translation>The host image has no transparency: where the image is transparent, the host gets black.</translation>
    </message>
    <message>
        <source>RPC Error</source>
        <translation>RPC Error</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>New image</source>
        <translation>New Image</translation>
    </message>
    <message>
        <source>BTN_CREATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;New Image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the button to open the &lt;b&gt;New Image&lt;/b&gt; dialog box. </translation>
    </message>
    <message>
        <source>Guides Options</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>HELP_GuidesOptions</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Alignment Tools&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the button to open the alignment tools (Rulers, Guidelines, Grid) menu. Use these tools to move and precisely position objects (layers).</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Image Window&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;To make other parts of the image visible use the &lt;b&gt;Hand&lt;/b&gt; tool or  &lt;b&gt;Navigator&lt;/b&gt;.  &lt;br&gt; Right-clicking in the &lt;b&gt;Image Window&lt;/b&gt; calls the settings of the selected tool.</translation>
    </message>
    <message>
        <source>Color Tabs</source>
        <translation>Color Tabs</translation>
    </message>
    <message>
        <source>Layer Tabs</source>
        <translation>Layer Tabs</translation>
    </message>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Attention! All layers will be merged!</source>
        <translation>Attention! All layers will be merged!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Swatches</source>
        <translation>Swatches</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Layers</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Selections</source>
        <translation>Selections</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>toolBar</translation>
    </message>
    <message>
        <source>Show Rulers</source>
        <translation>Show Rulers</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>Show Grid</translation>
    </message>
    <message>
        <source>Enable Guidelines</source>
        <translation>Enable Guidelines</translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation>Lock Guidelines</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Clear Guidelines</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>Snap</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Guidelines</source>
        <translation>Guidelines</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Rulers &amp;&amp; Grid Option</source>
        <translation>Rulers &amp;&amp; Grid Option</translation>
    </message>
    <message>
        <source>Snap To</source>
        <translation>Snap To</translation>
    </message>
    <message>
        <source>Tool params</source>
        <translation>Tool Options</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Do apply current changes</source>
        <translation>Do apply current changes</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Error loading image data from host application</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Swatches&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The palette contains a collection of frequently used colors. Select a color from the collection by left-clicking it, and it will be set as the main color. Right-click to access the palettes settings, which duplicate the functions of the buttons at the bottom of the palette.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Show Artistic</source>
        <translation>Show Artistic Layers</translation>
    </message>
    <message>
        <source>Show Raster</source>
        <translation>Show Raster Layers</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Hot Keys</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Use double pressing by the mouse to change a hotkey</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
</context>
</TS>
