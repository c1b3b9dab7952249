<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT" sourcelanguage="en_US">
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Crop Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eye Dropper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush Set Toggle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection Inverse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy To Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste From Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NEMRO web-site</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The help pages are not installed: %1 was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program to show the help page %1 was found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacMenuStrings</name>
    <message>
        <source>&amp;help...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About NEMRO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacMenu_Quorvane</name>
    <message>
        <source>&amp;New...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remember Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Instalação</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Arraste este ficheiro para a pasta Plugins do Photoshop ou do Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool Palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An operation is still running. Keep waiting for it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The crop editor is not available in this version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text layer editor is not available in this version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transform editor is not available in this version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Popup tool palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool set for raster layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool set for artistic layer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Color Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attention! All layers will be merged!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_CREATE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guides Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HELP_GuidesOptions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swatches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selections</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Rulers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Guidelines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guidelines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rulers &amp;&amp; Grid Option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap To</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Do apply current changes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Error loading image data from host application</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
