<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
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
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quorvane&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Edit the image, then press &lt;b&gt;Apply&lt;/b&gt; (Ctrl+S) to give it back to the host application. Closing the window leaves the host's image unchanged.</translation>
    </message>
</context>
</TS>
