<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>Brushes</name>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>New</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Add</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Subtract</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Intersect</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Anti-Aliasing</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>From Center</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Fixed Ratio</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Fixed Size</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;New&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When creating a new selection, the previous selection disappears.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Add&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The selection area will be increased by adding new fragments.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtract&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;This mode lets removing the part of the selection.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intersect&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;This mode lets keeping only the intersection area of the selections.</translation>
    </message>
    <message>
        <source>All_HINT_Defaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt; Defaults &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Press the button (or use the shortcut &lt;b&gt;Alt+D&lt;/b&gt;) the tool will be reset to its default settings. </translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Feather&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter lets blurring edges of the selection.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anti-aliasing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The check-box lets smoothing the jagged edges of the selection. Enable this option &lt;i&gt;before&lt;/i&gt; creating a selection!</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;From Center&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The check-box lets creating a selection (a rectangle or an ellipse) using a start point, where the cursor is, as a center. Otherwise, selections are created from a corner.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Style&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;You can specify a size of the selection (for &lt;b&gt;Fixed Size&lt;/b&gt; and &lt;b&gt;Fixed Ratio&lt;/b&gt;).</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Width&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enter the width of the selection.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Height&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enter the height of the selection.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Invalid layer data</translation>
    </message>
    <message>
        <source>Sample Size, pixels</source>
        <translation>Sample Size, px</translation>
    </message>
    <message>
        <source>Show Sampling Ring</source>
        <translation>Show Color Ring</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_SampleSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sample Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The number of pixels around the eyedropper's tip used to average the selected color. At minimum values, the area around the eyedropper's tip is reduced to one pixel. A higher value can be used on photos with much color noise.</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_ShowRing</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Ring&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;If the option is enabled, the eyedropper's cursor is displayed as a Color Ring with 5 sectors that lets to get more information about the colors in this area. &lt;br&gt;This feature helps you select colors more precisely. You can select the color on the ring while holding the &lt;b&gt;Ctrl&lt;/b&gt;-key. </translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_Eyedropper</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eyedropper&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The Eyedropper chooses a color from an image and  it becomes the main color on the  &lt;b&gt;Color&lt;/b&gt; palette. Moving the Eyedropper while keeping the &lt;b&gt;Shift&lt;/b&gt;-key pressed, you  select an averaged color of all pixels on the cursor's path. Press &lt;b&gt;I&lt;/b&gt; to quickly access this tool. </translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rectangular Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool lets selecting rectangular and square areas. Drag over the area you want to select with the left mouse button.</translation>
    </message>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elliptical  Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool lets selecting elliptical or circular areas. Drag over the area you want to select with the left mouse button.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lasso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; The tool allows creating freehand selections. Drag to draw a selection line around an object. When you release the left mouse button, the contour will be closed, the final point will be connected to the start one.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Polygonal Lasso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; The tool lets creating a freehand selection from straight segments. Move the cursor and left-click on each point, the program will automatically draw a straight line between two points. To close the contour bring the cursor to the first point or make a double-click in the final point.</translation>
    </message>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crop&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool cuts off parts of an image to remove unwanted areas, improve the focus, or turn a rectangle into a square or back.</translation>
    </message>
    <message>
        <source>HINT_TextTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Text &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Text is added either as a text block in a bounding box or as a line typed freely.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Rectangle Selection</source>
        <translation>Rectangular Selection</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Elliptical Selection</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Lasso</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Polygonal Lasso</translation>
    </message>
</context>
</TS>
