<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Auto Color Correction Options</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algorithms</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Enhance Monochromatic Contrast</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Enhance Per Channel Contrast</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Target Colors &amp;&amp; Clipping</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Shadows clip</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Highlights clip</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Save as defaults</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restore Defaults</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Coloration</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Spline Mode</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Pen Mode</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Hue</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Lightness</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Master</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Reds</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Yellows</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Greens</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cyans</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blues</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Levels</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Input levels</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Output levels</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Posterize</source>
        <translation>Posterize</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Simple</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Invert</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Levels</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Brightness/Contrast</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Hue/Saturation</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Color Balance</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterize</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Black &amp;&amp; White</translation>
    </message>
    <message>
        <source>Adjustments</source>
        <translation>Adjustments</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transition</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Mode</source>
        <comment>SpongeTool</comment>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Strength Fade, steps</source>
        <comment>Common</comment>
        <translation>Fade Pressure</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The maximum width of a line drawn with the brush.</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The maximum width of the transparent line which the eraser leaves behind (in pixels).</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Spot Spacing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The distance between the elements of a drawn line. Increasing this parameter creates a line that is composed of a series of circles.</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Spot Spacing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The distribution of elements, of which the transparent line is comprised.  Increasing this parameter creates a line that is composed of a series of circles.</translation>
    </message>
    <message>
        <source>All_HINT_Defaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Defaults&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Press the button (or use the shortcut Alt+D) the tool will be reset to its default settings.</translation>
    </message>
    <message>
        <source>ColorPen_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The opacity of the pencil&apos;s strokes  in relation to the background color. The lower the value, the paler are the strokes.</translation>
    </message>
    <message>
        <source>ColorBrush_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The opacity of the brush strokes in relation to the background color. The lower the value, the paler are the strokes.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The higher the value, the more transparent is the line left by the brush.</translation>
    </message>
    <message>
        <source>SprayTool_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The permeability of brush strokes in relation to the background color. This parameter sets the opacity of paint applied to the image: at lower values drop color becomes lighter and interacts more with the background color.</translation>
    </message>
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
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sample Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The number of pixels around the eyedropper&apos;s tip used to average the selected color. At minimum values, the area around the eyedropper&apos;s tip is reduced to one pixel. A higher value can be used on photos with much color noise.</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_ShowRing</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Ring&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;If the option is enabled, the eyedropper&apos;s cursor is displayed as a Color Ring with 5 sectors that lets to get more information about the colors in this area. &lt;br&gt;This feature helps you select colors more precisely. You can select the color on the ring while holding the &lt;b&gt;Ctrl&lt;/b&gt;-key. </translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HistoryBrush</comment>
        <translation>Size, px</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>CloneStamp</comment>
        <translation>Size, px</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HealingBrush</comment>
        <translation>Size, px</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>HistoryBrush</comment>
        <translation>Hardness, %</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>CloneStamp</comment>
        <translation>Hardness, %</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>CloneStamp</comment>
        <translation>Aligned</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>HealingBrush</comment>
        <translation>Aligned</translation>
    </message>
    <message>
        <source>Horizontal Flip</source>
        <comment>CloneStamp</comment>
        <translation>Flip Horizontal</translation>
    </message>
    <message>
        <source>Vertical Flip</source>
        <comment>CloneStamp</comment>
        <translation>Flip Vertical</translation>
    </message>
    <message>
        <source>Scaling, %</source>
        <comment>CloneStamp</comment>
        <translation>Scaling, %</translation>
    </message>
    <message>
        <source>Artistic Cloning</source>
        <comment>HealingBrush</comment>
        <translation>Artistic Cloning</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The maximum width of a line drawn with the brush (in pixels).</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The diameter of the source used for cloning (in pixels).</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HealingBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The diameter of the source used for cloning (in pixels).</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hardness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The blurriness of the tool&apos;s edges. The higher the value, the harder the brush edge is.</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hardness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The blurriness of the fragment&apos;s edges. The higher the value, the less the fragment&apos;s border interacts with the background.</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The degree of restoration to the original state. At lower values there will be less restoration and more blending with the effect; at value 100% the original image will be restored more completely.</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The opacity of the fragment  in relation to the background. The lower the value, the paler is the fragment.</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aligned&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When the check-box is activated, a single clone will be created using information from around the selected source: each time the left mouse button is pressed a clone will be selected from the relevant area. 
&lt;br&gt;When the check-box is not activated, each time the mouse button is released, the cursor returns to the same source area.</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aligned&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When the check-box is activated, a single clone will be created using information from around the selected source: each time the left mouse button is pressed a clone will be selected from the relevant area. 
&lt;br&gt;When the check-box is not activated, each time the mouse button is released, the cursor returns to the same source area.</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipHor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Flip Horizontal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Activating the check-box allows a clone to be mirrored along the standing axis, i.e. interchanging the left and right sides.</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipVert</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Flip Vertical&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Activating the check-box mirrors a clone by turning the image upside down.</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Scaling</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scaling&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The size of the clone relative to the original fragment.</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Artistic</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Artistic Cloning (AC mode)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The check-box temporary disables the adjustment of the clone to the background. Useful when cloning from a large image or creating a clone from different parts of an image. To remove a part of the clone, press &lt;b&gt;Ctrl&lt;/b&gt; on Windows,  &lt;b&gt;Cmd&lt;/b&gt; on Macintosh. 
The clone will be automatically processed after the check-box is &quot;off&quot;.</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Runbutton</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Run&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the button to process the clone -  adjust the borders of the fragment and its color range to the new background.</translation>
    </message>
    <message>
        <source>Select an image source: hold down the Alt-key and then click on the area.</source>
        <translation>Select an image source: hold down the Alt-key and then click on the area.</translation>
    </message>
    <message>
        <source>Source data has been moved, deleted or resized
(needs mark the reference point again).</source>
        <translation>The source data has been changed or deleted. Select a new reference point!</translation>
    </message>
    <message>
        <source>Source and current data have different color mode.</source>
        <translation>Different color modes.</translation>
    </message>
    <message>
        <source>Restore data not defined or not valid.</source>
        <translation>There is no data to restore.</translation>
    </message>
    <message>
        <source>Restore data have different color mode.</source>
        <translation>The data have different color modes.</translation>
    </message>
    <message>
        <source>Restore data have different bit depth.</source>
        <translation>The data have different bit depths.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Common</comment>
        <translation>Size, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The maximum width of a line drawn with the brush (in pixels).</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Strength, %</translation>
    </message>
    <message>
        <source>All_HINT_Strength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The strength of the tool&apos;s influence. At higher values the chalk draws thicker lines with sharper edges, and the artistic eraser takes more paint away with each touch.</translation>
    </message>
    <message>
        <source>Spot mode</source>
        <comment>Common</comment>
        <translation>Spot mode</translation>
    </message>
    <message>
        <source>All_HINT_BlendMode</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blend Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;It defines how the brush strokes blend with the background. The program provides 16 blend modes.</translation>
    </message>
    <message>
        <source>Need select the all color channels</source>
        <translation>You must select all color channels</translation>
    </message>
    <message>
        <source>Can&apos;t move empty selection</source>
        <translation>Can&apos;t move empty selection</translation>
    </message>
    <message>
        <source>Can&apos;t move locked selection</source>
        <translation>Can&apos;t move locked selection</translation>
    </message>
    <message>
        <source>There are no corresponding colour channels</source>
        <translation>There are no corresponding colour channels</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>Alpha channel is locked on this layer.</translation>
    </message>
    <message>
        <source>Auto Select</source>
        <comment>MoveTool</comment>
        <translation>Auto Select</translation>
    </message>
    <message>
        <source>Group</source>
        <comment>MoveTool</comment>
        <translation>Group</translation>
    </message>
    <message>
        <source>Layer</source>
        <comment>MoveTool</comment>
        <translation>Layer</translation>
    </message>
    <message>
        <source>Show Bounds</source>
        <comment>MoveTool</comment>
        <translation>Show Bounds</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Blur</comment>
        <translation>Radius, pixels</translation>
    </message>
    <message>
        <source>Blur_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radius&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How far around each pixel the brush softens the image (in pixels).</translation>
    </message>
    <message>
        <source>Amount, %</source>
        <comment>Sharpen</comment>
        <translation>Amount, %</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Amount</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Amount&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How strongly the details are sharpened.</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Sharpen</comment>
        <translation>Radius, pixels</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radius&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How far around each pixel the brush looks for the details it sharpens (in pixels).</translation>
    </message>
    <message>
        <source>This tool support full RGB,CMYK or Lab channel set only</source>
        <translation>This tool works only on a full RGB, CMYK or Lab channel set</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Mode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Whether the brush saturates or desaturates the colors.</translation>
    </message>
    <message>
        <source>Range</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Range</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Common</comment>
        <translation>Hardness, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hardness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The blurriness of the tool&apos;s edges. The higher the value, the harder the brush edge is.</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>SmudgeTool</comment>
        <translation>Strength, %</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The intensity of smearing the paint in the brush stroke. The higher the value, the more color is smeared.</translation>
    </message>
    <message>
        <source>Use Color</source>
        <comment>SmudgeTool</comment>
        <translation>Use Color</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_UseColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Use Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Intensity of primary colors at the beginning of each stroke. The higher the value, the brighter the color at the beginning of the stroke. If this parameter is set to zero the stroke will be applied in the normal way (without using the primary color).</translation>
    </message>
    <message>
        <source>Selection data locked</source>
        <translation>Selection data locked</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>The layer (or the group) is invisible! To edit this layer please make it visible.</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>The layer is locked! To edit the layer please unlock it. </translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Please select a raster layer!</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>Colors are locked on this layer.</translation>
    </message>
    <message>
        <source>Color channel disabled in &apos;Blending Options&apos;</source>
        <translation>This color channel is disabled in"&apos;Blending Options"</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>The layer mask is locked.</translation>
    </message>
    <message>
        <source>This tool can&apos;t edit a selection</source>
        <translation>This tool cannot edit a selection.</translation>
    </message>
    <message>
        <source>Can&apos;t changing empty selection</source>
        <translation>Can&apos;t change empty selection</translation>
    </message>
    <message>
        <source>Can&apos;t changing locked selection</source>
        <translation>Can&apos;t change locked selection</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>No layer selected</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>More than one layer selected</translation>
    </message>
    <message>
        <source>Artistic tools can&apos;t work on mask</source>
        <translation>Artistic brushes are not applicable to the layer mask</translation>
    </message>
    <message>
        <source>Layer data has non-artistic type</source>
        <translation>Select an artistic layer to use the artistic tools!</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>ColorBrush</comment>
        <translation>Size, px</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>ColorBrush</comment>
        <translation>Hardness, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hardness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The blurriness of the tool&apos;s edges. The higher the value, the harder the brush edge is.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>ColorBrush</comment>
        <translation>Spot Spacing, %</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Eraser</comment>
        <translation>Size, px</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Eraser</comment>
        <translation>Hardness, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hardness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The blurriness of the tool&apos;s edges. The higher the value, the harder the brush edge is.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Eraser</comment>
        <translation>Spot Spacing, %</translation>
    </message>
    <message>
        <source>All_HINT_FadeStrength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength Fade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The number of steps over which the stroke&apos;s strength fades out; 0 means no fading.</translation>
    </message>
    <message>
        <source>Drop Density</source>
        <comment>SprayTool</comment>
        <translation>Drop Density</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropDensity</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop Density&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The amount of spots in a stroke. At higher values of this parameter the spray becomes denser. </translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>SprayTool</comment>
        <translation>Drop Size</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropSize</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The diameter of individual drops. Larger drops will merge, forming an irregularly shaped line with rough edges. </translation>
    </message>
    <message>
        <source>Intensity</source>
        <comment>SprayTool</comment>
        <translation>Intensity</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropThick</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The intensity of drop color in a single stroke. As drops are sprayed their interaction with one another increases. The lower the value of this parameter, the paler the paint color.</translation>
    </message>
    <message>
        <source>Color Sampling</source>
        <comment>Eraser</comment>
        <translation>Color Sampling</translation>
    </message>
    <message>
        <source>Eraser_HINT_Sampling</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Sampling&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When the check-box is disabled, the tool removes pixels of all colors. Activate the check-box to erase certain background colors. When you click with the eraser, it samples the color and uses it.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <comment>Eraser</comment>
        <translation>Tolerance</translation>
    </message>
    <message>
        <source>Eraser_HINT_Tolerance</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolerance&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; It lets you adjust (reduce or expand) an area to be removed. At low values, the tool deletes colors similar to the pixel you click on. The higher the value, the wider the range of removable colors will be.</translation>
    </message>
    <message>
        <source>Opacity, %</source>
        <comment>Common</comment>
        <translation>Opacity, %</translation>
    </message>
    <message>
        <source>All_HINT_Opacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The opacity of the strokes in relationship to the color of the background. This parameter sets the opacity color, by which a line is drawn: at lower values, the color of the line is paler and its interaction with the color of the background increases.</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Fill, %</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fill&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The paint&apos;s density in a single brush stroke. When strokes are painted over one another, the paint becomes denser. At lower values of this parameter, the color of applied strokes is weaker. When the parameter is set to 100%, the brush draws strokes in the full density of the chosen color.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Common</comment>
        <translation>Spot Spacing, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Spot Spacing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The distribution of elements, of which the drawn line is comprised. Increasing this parameter creates a line that is composed of a series of circles.</translation>
    </message>
    <message>
        <source>Aspect, %</source>
        <comment>Common</comment>
        <translation>Aspect, %</translation>
    </message>
    <message>
        <source>All_HINT_Aspect</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aspect&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The compression of the brush tip. At 1 the tool is flattened into a line, at 100 it is a circle, and at intermediary values it is an elipse.</translation>
    </message>
    <message>
        <source>Angle, degree</source>
        <comment>Common</comment>
        <translation>Angle, °</translation>
    </message>
    <message>
        <source>All_HINT_Angle</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Angle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The rotation angle of the brush (in degree, 0-180).</translation>
    </message>
    <message>
        <source>Is Ellipse</source>
        <comment>Common</comment>
        <translation>Round Brush</translation>
    </message>
    <message>
        <source>All_HINT_Ellipse</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ellipse&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush tip is an ellipse rather than a circle.</translation>
    </message>
    <message>
        <source>Noise</source>
        <comment>Common</comment>
        <translation>Noise</translation>
    </message>
    <message>
        <source>All_HINT_AddNoise</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Noise&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The option adds noise to a soft edge brush. At a lower value of &lt;b&gt;Hardness&lt;/b&gt; and higher value of &lt;b&gt;Spot Spacing&lt;/b&gt;, more noise can be obtained</translation>
    </message>
    <message>
        <source>Auto Repeat</source>
        <comment>Common</comment>
        <translation>Auto Repeat</translation>
    </message>
    <message>
        <source>All_HINT_AutoRepeate</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auto Repeat&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;While the button is held still the brush keeps painting at the same place.</translation>
    </message>
    <message>
        <source>Opacity Fade, steps</source>
        <comment>Common</comment>
        <translation>Fade Opacity</translation>
    </message>
    <message>
        <source>All_HINT_FadeOpacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacity Fade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The number of steps over which the stroke&apos;s opacity fades out; 0 means no fading.</translation>
    </message>
    <message>
        <source>Fill Fade, steps</source>
        <comment>Common</comment>
        <translation>Fade Fill</translation>
    </message>
    <message>
        <source>All_HINT_FadeFill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fill Fade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The number of steps over which the stroke&apos;s fill fades out; 0 means no fading.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Shadows</translation>
    </message>
    <message>
        <source>Midtones</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Midtones</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Highlights</translation>
    </message>
    <message>
        <source>Range:</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Range:</translation>
    </message>
    <message>
        <source>Saturate</source>
        <comment>SpongeTool</comment>
        <translation>Saturate</translation>
    </message>
    <message>
        <source>Desaturate</source>
        <comment>SpongeTool</comment>
        <translation>Desaturate</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>SpongeTool</comment>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How much the brush lightens the image in one stroke.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How much the brush darkens the image in one stroke.</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How much the brush changes the saturation in one stroke.</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Range&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tones the brush lightens: the shadows, the midtones or the highlights.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Range&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tones the brush darkens: the shadows, the midtones or the highlights.</translation>
    </message>
    <message>
        <source>To change its transparency, duplicate the layer: the copy can be unlocked.</source>
        <translation>To change its transparency, duplicate the layer: the copy can be unlocked.</translation>
    </message>
    <message>
        <source>There are no suitable layers for moving</source>
        <translation>There are no suitable layers for moving</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Feather</translation>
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
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Style</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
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
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Width</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Height</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty selection</source>
        <translation>Can&apos;t transform empty selection</translation>
    </message>
    <message>
        <source>Can&apos;t transform locked selection</source>
        <translation>Can&apos;t transform locked selection</translation>
    </message>
    <message>
        <source>Invalid transform image mode</source>
        <translation>Invalid transform image mode</translation>
    </message>
    <message>
        <source>Layer move locked</source>
        <translation>Layer move locked</translation>
    </message>
    <message>
        <source>Group contains locked layer</source>
        <translation>Group contains locked layer</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty layer</source>
        <translation>Can&apos;t transform empty layer</translation>
    </message>
    <message>
        <source>Layer mask move locked</source>
        <translation>Layer mask move locked</translation>
    </message>
    <message>
        <source>There are no suitable layers for transform</source>
        <translation>There are no suitable layers for transform</translation>
    </message>
</context>
<context>
    <name>BrushesArtistic</name>
    <message>
        <source>Drop Density</source>
        <comment>OilGun</comment>
        <translation>Drop Density</translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>OilGun</comment>
        <translation>Drop Size</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropDensity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop Density&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The density of drops in the total area of a stroke. At higher values more drops are thrown.</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The diameter of the single drops. Larger drops merge into an irregular line with rough edges.</translation>
    </message>
    <message>
        <source>Relief, %</source>
        <comment>Common</comment>
        <translation>Relief, %</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Fill, %</translation>
    </message>
    <message>
        <source>Paint Reserve, %</source>
        <comment>Common</comment>
        <translation>Paint Reserve, %</translation>
    </message>
    <message>
        <source>Color Mixing</source>
        <comment>Common</comment>
        <translation>Color Mixing</translation>
    </message>
    <message>
        <source>Pen Tilt, %</source>
        <comment>Common</comment>
        <translation>Tilt, %</translation>
    </message>
    <message>
        <source>Granularity, %</source>
        <comment>Common</comment>
        <translation>Grain, %</translation>
    </message>
    <message>
        <source>All_HINT_Relief</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Relief&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The prominence of the bristle pattern and of the paint&apos;s relief.</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fill&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The paint&apos;s density in a single stroke. At lower values the stroke lays thinner paint.</translation>
    </message>
    <message>
        <source>All_HINT_PaintReserve</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Paint Reserve&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The length of a stroke until the paint runs out. Beyond it the brush leaves a raised, faded stroke.</translation>
    </message>
    <message>
        <source>All_HINT_ColorMixing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Mixing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When checked, strokes are wet and mix with the wet paint they cross. When unchecked, the paint dries and does not mix.</translation>
    </message>
    <message>
        <source>All_HINT_Tilting</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tilt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tilt of the pencil: one edge of the line is weaker than the other.</translation>
    </message>
    <message>
        <source>All_HINT_Granular</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Grain&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Grain noise in the line; it shows most at a low fill.</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Lightness</translation>
    </message>
    <message>
        <source>a</source>
        <translation>a</translation>
    </message>
    <message>
        <source>b</source>
        <translation>b</translation>
    </message>
    <message>
        <source>Alpha</source>
        <translation>Alpha</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selection</translation>
    </message>
</context>
<context>
    <name>ChannelsComponent</name>
    <message>
        <source>Clear Alpha</source>
        <translation>Clear Alpha Channel</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>Inverse Selection</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>Remove Mask</source>
        <translation>Remove Mask</translation>
    </message>
    <message>
        <source>Apply Mask</source>
        <translation>Apply Mask</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Add Mask to Selection</translation>
    </message>
    <message>
        <source>Exclude Mask form Selection</source>
        <translation>Subtract Mask from Selection</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Intersect Mask with Selection</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Reveal Selection</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Hide Selection</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Add Alpha Channel to Selection</translation>
    </message>
    <message>
        <source>Exclude Alpha form Selection</source>
        <translation>Subtract Alpha Channel from Selection</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Intersect Alpha Channel with Selection</translation>
    </message>
    <message>
        <source>HINT_DrawDirect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Grayscale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawDirect3Map</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trimap&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trimap is a kind of gray scale image that contains only three colors (black - transparent, gray - semitransparent, white - opaque).</translation>
    </message>
    <message>
        <source>HINT_DrawMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Highlighted in red&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawInvertedQuickMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Inverted Red&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnBack</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Black Background&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnWhite</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;White Background&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Draw Direct</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>Draw Direct 3 Map</source>
        <translation>Trimap</translation>
    </message>
    <message>
        <source>Draw Mask</source>
        <translation>Highlighted in Red</translation>
    </message>
    <message>
        <source>Draw Inverted Mask</source>
        <translation>Inverted Red</translation>
    </message>
    <message>
        <source>Draw On Back</source>
        <translation>Black Background</translation>
    </message>
    <message>
        <source>Draw On White</source>
        <translation>White Background</translation>
    </message>
    <message>
        <source>Channel Visiblility</source>
        <translation>Channel Visibility</translation>
    </message>
    <message>
        <source>HINT_ChannelVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Channel Visibility&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use the visibility indicator to  hide or show the channel.</translation>
    </message>
    <message>
        <source>Channel Draw Mode</source>
        <translation>Alpha Channel&apos;s View Mode</translation>
    </message>
    <message>
        <source>HINT_ChannelDrawMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Alpha Channel&apos;s View Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;You can adjust the view mode for the alpha channel in the pop-up menu.</translation>
    </message>
    <message>
        <source>Channel Thumbnail</source>
        <translation>Channel Thumbnail</translation>
    </message>
    <message>
        <source>HINT_ChannelThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Channel Thumbnail&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; To the left of a channel&apos;s name is a visibility indicator and a thumbnail which dispays all changes made with this channel. </translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>HINT_ChannelName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Channel Name&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The name of the channel. Click on it to edit this channel alone.</translation>
    </message>
</context>
<context>
    <name>ColorComponentMenu</name>
    <message>
        <source>Grayscale</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>Lab</source>
        <translation>Lab</translation>
    </message>
    <message>
        <source>CMYK</source>
        <translation>CMYK</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Select Color</translation>
    </message>
    <message>
        <source>Web Colors #</source>
        <translation>Web Colors #</translation>
    </message>
    <message>
        <source>Custom colors</source>
        <translation>Custom colors</translation>
    </message>
    <message>
        <source>Add to Custom Colors</source>
        <translation>Add to Custom Colors</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
</context>
<context>
    <name>ColorSpaces</name>
    <message>
        <source>Gray</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>Lab</source>
        <translation>Lab</translation>
    </message>
    <message>
        <source>CMYK</source>
        <translation>CMYK</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Blend If</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>This Layer</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Underlying Layer</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Pass Through</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolve</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Darken</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiply</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Color Burn</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Lighten</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Color Dodge</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Linear Dodge</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Overlay</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Soft Light</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Hard Light</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtract</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Divide</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Load image from file</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Load Image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Load an image from a file.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Save result image into file</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Save Image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Save the result image into a file.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Print result image on printer</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Print&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Print the result image.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Help&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Open the program&apos;s help pages. Press &lt;b&gt;F1&lt;/b&gt; to quickly open them.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;About&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Show the program&apos;s name, version and maker.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Apply the result to the image</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Apply&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apply the result to the image of the host application and close the window. Press &lt;b&gt;Ctrl+S&lt;/b&gt; to quickly apply.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preferences&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Open the program&apos;s preferences: language, style, interface scale, hints and hot keys.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Run&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Run the processing.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Undo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Undo the last change. Press &lt;b&gt;Ctrl+Z&lt;/b&gt; to quickly undo.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Redo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Redo the change that was undone. Press &lt;b&gt;Ctrl+Y&lt;/b&gt; to quickly redo.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Batch processing</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Batch Processing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Process several files at once.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Share&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Publish the image to a web service.</translation>
    </message>
    <message>
        <source>CommonText</source>
        <translation>CommonText</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Ratio</source>
        <translation>Ratio</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Trim</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>Shield Color</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Font Color</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacity:</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Without restriction</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Layer %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation> Delete the group &apos;%1&apos; and its contents or delete only the group ?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Group and Contents</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Group Only</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Checkpoint %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copy</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Selection %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Group %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Incompatible Color Space</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Preset name &quot;%1&quot; reserved</translation>
    </message>
    <message>
        <source>Crop the image?</source>
        <translation>Crop the image?</translation>
    </message>
    <message>
        <source>Delete Cropped Area</source>
        <translation>Delete Cropped Area</translation>
    </message>
    <message>
        <source>Hide Cropped Area</source>
        <translation>Hide Cropped Area</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Work Space not defined</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Work Space in transaction</translation>
    </message>
    <message>
        <source>Shape Transform</source>
        <translation>Shape Transform</translation>
    </message>
    <message>
        <source>Selection bound box doesn&apos;t contain any pixels</source>
        <translation>Selection bound box doesn&apos;t contain any pixels</translation>
    </message>
    <message>
        <source>Text Layer is empty</source>
        <translation>Text Layer is empty</translation>
    </message>
    <message>
        <source>Convert to Free Text</source>
        <translation>Convert to Free Text</translation>
    </message>
    <message>
        <source>Convert to Paragraph Text</source>
        <translation>Convert to Paragraph Text</translation>
    </message>
    <message>
        <source>Apply the transformation?</source>
        <translation>Apply the transformation?</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Trim Alpha</source>
        <translation>Trim Alpha</translation>
    </message>
    <message>
        <source>Trim Selection</source>
        <translation>Trim Selection</translation>
    </message>
    <message>
        <source>Top Left Color</source>
        <translation>Top Left Color</translation>
    </message>
    <message>
        <source>Right Bottom Color</source>
        <translation>Right Bottom Color</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Delete custom preset</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Save custom preset</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Cancel saving the custom preset</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_ColorPencil</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Pencil &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool draws free-form lines with hard edges. Press &lt;b&gt;P&lt;/b&gt; to quickly access this tool. </translation>
    </message>
    <message>
        <source>HINT_ColorBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush draws free-form lines with soft borders. Press &lt;b&gt;B&lt;/b&gt; to quickly access this tool. </translation>
    </message>
    <message>
        <source>HINT_Eraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eraser&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The Eraser alters the transparency of an image. When saving your file, do not choose formats that do not support transparency (for example, JPEG), as the transparent areas will be replaced by the color white. Press &lt;b&gt;E&lt;/b&gt; to quickly access this tool, and to switch between  &lt;b&gt;Eraser&lt;/b&gt; and &lt;b&gt;History Brush&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SprayTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt; Spray &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool imitates spraying paint on an image. It does not apply paint in a continuous layer but rather as droplets scattered along the stroke. Press &lt;b&gt;A&lt;/b&gt; to quickly access this tool. </translation>
    </message>
    <message>
        <source>HINT_Eyedropper</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eyedropper&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The Eyedropper chooses a color from an image and  it becomes the main color on the  &lt;b&gt;Color&lt;/b&gt; palette. Moving the Eyedropper while keeping the &lt;b&gt;Shift&lt;/b&gt;-key pressed, you  select an averaged color of all pixels on the cursor&apos;s path. Press &lt;b&gt;I&lt;/b&gt; to quickly access this tool. </translation>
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
    <message>
        <source>HINT_ArtBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Oil Brush (B)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Paints strokes with relief. The bristles carry their own paint, run dry along the stroke and pick up wet paint they cross.</translation>
    </message>
    <message>
        <source>HINT_ArtRoller</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Roller (R)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Leaves flat, porous strokes whose density varies along the line.</translation>
    </message>
    <message>
        <source>HINT_ArtFelt</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Felt-Tip Marker (F)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Draws smooth, translucent lines with constantly flowing paint.</translation>
    </message>
    <message>
        <source>HINT_ArtChalk</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Chalk (C)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Draws soft, textured lines with porous edges.</translation>
    </message>
    <message>
        <source>HINT_ArtPen</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Artistic Pencil (P)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Draws lines with sharp boundaries and applies ink without relief.</translation>
    </message>
    <message>
        <source>HINT_ArtSpray</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Artistic Spray (A)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sprays paint not in a continuous line but in raised drops scattered along the stroke.</translation>
    </message>
    <message>
        <source>HINT_ArtEraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Artistic Eraser (E)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Erases on the selected artistic layer: changes the transparency of the pixels and removes the relief of the paint.</translation>
    </message>
    <message>
        <source>HINT_HistoryBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;History Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush restores an area of an image to its original state.</translation>
    </message>
    <message>
        <source>HINT_CloneStamp</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Clone Stamp&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The  tool clones a part of an image, while maintaining the original color palette, shadows, textures, illumination and other characteristics of the cloned part. Press &lt;b&gt;S&lt;/b&gt; to quickly access this tool. &lt;br&gt;To define the image source, hold down the &lt;b&gt;Alt&lt;/b&gt;-key on Windows, &lt;b&gt;Option&lt;/b&gt; on Macintosh and left-click on the area to clone.  </translation>
    </message>
    <message>
        <source>HINT_VelantheBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Velanthe Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool copies a fragment of an image, while adapting the clone to the color palette, tone, texture, etc of the new background. Press &lt;b&gt;H&lt;/b&gt; to quickly access this tool. &lt;br&gt;To define the image source, hold down the &lt;b&gt;Alt&lt;/b&gt;-key on Windows, &lt;b&gt;Option&lt;/b&gt; on Macintosh and left-click on the area to clone. </translation>
    </message>
    <message>
        <source>HINT_Transform</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transform&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scale, rotate, skew or move the active layer or the selection. Drag the handles, or enter the values in the top bar; press &lt;b&gt;Enter&lt;/b&gt; to apply or &lt;b&gt;Esc&lt;/b&gt; to cancel.</translation>
    </message>
    <message>
        <source>HINT_BlurTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush softens the image where you paint. To quickly access this tool and switch between the &lt;b&gt;Blur&lt;/b&gt;, &lt;b&gt;Sharpen&lt;/b&gt;, and &lt;b&gt;Smudge&lt;/b&gt; tools press &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SharpenTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sharpen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush makes the details of the image sharper where you paint. To quickly access this tool and switch between the &lt;b&gt;Blur&lt;/b&gt;, &lt;b&gt;Sharpen&lt;/b&gt;, and &lt;b&gt;Smudge&lt;/b&gt; tools press &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_DodgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dodge&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush lightens the image where you paint. To quickly access this tool and switch between the &lt;b&gt;Dodge&lt;/b&gt;, &lt;b&gt;Burn&lt;/b&gt;, and &lt;b&gt;Sponge&lt;/b&gt; tools press &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_BurnTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Burn&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush darkens the image where you paint. To quickly access this tool and switch between the &lt;b&gt;Dodge&lt;/b&gt;, &lt;b&gt;Burn&lt;/b&gt;, and &lt;b&gt;Sponge&lt;/b&gt; tools press &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SpongeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sponge&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush raises or lowers the color saturation where you paint. To quickly access this tool and switch between the &lt;b&gt;Dodge&lt;/b&gt;, &lt;b&gt;Burn&lt;/b&gt;, and &lt;b&gt;Sponge&lt;/b&gt; tools press &lt;b&gt;L&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SmudgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Smudge&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush mixes colors by displacing pixels, like a finger passing through wet paint.  To quickly access this tool and switch between the &lt;b&gt;Blur&lt;/b&gt;, &lt;b&gt;Sharpen&lt;/b&gt;, and &lt;b&gt;Smudge&lt;/b&gt; tools press  &lt;b&gt;R&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_MoveTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Move Tool&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool moves the active layers, the selected pixels and the guidelines. Press &lt;b&gt;M&lt;/b&gt; to quickly access this tool.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hand&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Drag the image to see its other parts. Double-click on the tool&apos;s button to fit the image into the window. Press &lt;b&gt;Alt+H&lt;/b&gt; to quickly access this tool; hold &lt;b&gt;Space&lt;/b&gt; to use it while another tool is active.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the image to zoom in, Alt-click to zoom out. Double-click on the tool&apos;s button to show the image at 100%. Press &lt;b&gt;Z&lt;/b&gt; to quickly access this tool; &lt;b&gt;+&lt;/b&gt; and &lt;b&gt;-&lt;/b&gt; zoom in and out.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Read error!</source>
        <translation>Read error!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Seek error!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Write error!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Damaged file!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Unsupported color space!</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Canceled by user</translation>
    </message>
    <message>
        <source>The camera colour matrix is missing</source>
        <translation>The camera colour matrix is missing</translation>
    </message>
    <message>
        <source>The colour filter pattern of the raw data is not supported</source>
        <translation>The colour filter pattern of the raw data is not supported</translation>
    </message>
    <message>
        <source>The pixel aspect of the raw image is out of range</source>
        <translation>The pixel aspect of the raw image is out of range</translation>
    </message>
    <message>
        <source>The white level of the raw data is out of range</source>
        <translation>The white level of the raw data is out of range</translation>
    </message>
    <message>
        <source>The tone curve of the camera is not valid</source>
        <translation>The tone curve of the camera is not valid</translation>
    </message>
    <message>
        <source>The raw data has too few black levels</source>
        <translation>The raw data has too few black levels</translation>
    </message>
    <message>
        <source>The linearization table is empty</source>
        <translation>The linearization table is empty</translation>
    </message>
    <message>
        <source>The tone curve is empty</source>
        <translation>The tone curve is empty</translation>
    </message>
    <message>
        <source>The raw image lacks the channels of its colour matrix</source>
        <translation>The raw image lacks the channels of its colour matrix</translation>
    </message>
    <message>
        <source>The colour matrix does not fit the raw image</source>
        <translation>The colour matrix does not fit the raw image</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Unsupported compression: %1</translation>
    </message>
    <message>
        <source>Progressive JPEG compression in TIFF files is not supported</source>
        <translation>Progressive JPEG compression in TIFF files is not supported</translation>
    </message>
    <message>
        <source>Lossless JPEG compression in TIFF files is not supported</source>
        <translation>Lossless JPEG compression in TIFF files is not supported</translation>
    </message>
    <message>
        <source>Arithmetic-coded JPEG compression in TIFF files is not supported</source>
        <translation>Arithmetic-coded JPEG compression in TIFF files is not supported</translation>
    </message>
    <message>
        <source>Hierarchical JPEG compression in TIFF files is not supported</source>
        <translation>Hierarchical JPEG compression in TIFF files is not supported</translation>
    </message>
    <message>
        <source>Unsupported opcode: %1</source>
        <translation>Unsupported opcode: %1</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Unsupported bit depth!</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>Can not create DngFileStruct!</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Unknown exception</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Can not open file</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Bad File Format</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>File is sequential!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>BigTIFF files are not supported</source>
        <translation>BigTIFF files are not supported</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Can not create JpegFileStruct!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC error!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Invalid block size!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Read beyond of file!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Missing &apos;IDAT&apos; chunk!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Missing &apos;IEND&apos; chunk!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Image width is zero!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Image height is zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Invalid bit depth!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Invalid color type!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Unknown compression method!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Unknown filter method!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Unknown interlace method!</translation>
    </message>
    <message>
        <source>Invalid bit depth for the color type!</source>
        <translation>Invalid bit depth for the color type!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>Image is too large!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Invalid palette size!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Read Error</translation>
    </message>
    <message>
        <source>Bad image size!</source>
        <translation>Bad image size!</translation>
    </message>
    <message>
        <source>Too many layers!</source>
        <translation>Too many layers!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Can not create PsdFileStruct!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Bad tag!</translation>
    </message>
    <message>
        <source>Can not create %1!</source>
        <translation>Can not create %1!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Bad TIFF tag!</translation>
    </message>
    <message>
        <source>Exif</source>
        <translation>Exif</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Can not create TiffFileStruct!</translation>
    </message>
    <message>
        <source>Image too large</source>
        <translation>Image too large</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, which TIFF cannot hold</source>
        <translation>The file would be larger than 4 GiB, which TIFF cannot hold</translation>
    </message>
    <message>
        <source>The transparency was composited onto white.</source>
        <translation>The transparency was composited onto white.</translation>
    </message>
    <message>
        <source>%1-bit JPEG is not supported</source>
        <translation>%1-bit JPEG is not supported</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>Lossless JPEG is not supported</source>
        <translation>Lossless JPEG is not supported</translation>
    </message>
    <message>
        <source>Hierarchical JPEG is not supported</source>
        <translation>Hierarchical JPEG is not supported</translation>
    </message>
    <message>
        <source>neither a regular file, a character device nor a FIFO</source>
        <translation>neither a regular file, a character device nor a FIFO</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than its data can back</source>
        <translation>The JPEG file has more scans than its data can back</translation>
    </message>
    <message>
        <source>Comments past the first %1 were left out (%2 more)</source>
        <translation>Comments past the first %1 were left out (%2 more)</translation>
    </message>
    <message>
        <source>The extended XMP data were left out</source>
        <translation>The extended XMP data were left out</translation>
    </message>
    <message>
        <source>Metadata of tags this program does not know was left out: %1</source>
        <translation>Metadata of tags this program does not know was left out: %1</translation>
    </message>
    <message>
        <source>The camera&apos;s maker note was left out: its offsets point into the camera&apos;s own file</source>
        <translation>The camera&apos;s maker note was left out: its offsets point into the camera&apos;s own file</translation>
    </message>
    <message>
        <source>Metadata that EXIF has no place for was left out: %1</source>
        <translation>Metadata that EXIF has no place for was left out: %1</translation>
    </message>
    <message>
        <source>Metadata that this writer does not write into PNG files was left out: %1</source>
        <translation>Metadata that this writer does not write into PNG files was left out: %1</translation>
    </message>
    <message>
        <source>The blending ranges of single channels of the layer &quot;%1&quot; were left out.</source>
        <translation>The blending ranges of single channels of the layer &quot;%1&quot; were left out.</translation>
    </message>
    <message>
        <source>The vector mask of the layer &quot;%1&quot; was left out.</source>
        <translation>The vector mask of the layer &quot;%1&quot; was left out.</translation>
    </message>
    <message>
        <source>The damaged text of the text layer &quot;%1&quot; was left out.</source>
        <translation>The damaged text of the text layer &quot;%1&quot; was left out.</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than the %1 it may have</source>
        <translation>The JPEG file has more scans than the %1 it may have</translation>
    </message>
    <message>
        <source>%1 files hold at most %2 pixels a side</source>
        <translation>%1 files hold at most %2 pixels a side</translation>
    </message>
    <message>
        <source>PSD files hold at most 30,000 pixels a side; PSB files hold up to 300,000</source>
        <translation>PSD files hold at most 30,000 pixels a side; PSB files hold up to 300,000</translation>
    </message>
    <message>
        <source>The sensor data are missing: %1 bytes for %2 x %3 samples</source>
        <translation>The sensor data are missing: %1 bytes for %2 x %3 samples</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; block of the layer &quot;%2&quot; was skipped.</source>
        <translation>The damaged &apos;%1&apos; block of the layer &quot;%2&quot; was skipped.</translation>
    </message>
    <message>
        <source>Metadata too large for a JPEG segment was left out: %1</source>
        <translation>Metadata too large for a JPEG segment was left out: %1</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>Thumbnail</translation>
    </message>
    <message>
        <source>The colour profile is larger than a JPEG file holds and was left out</source>
        <translation>The colour profile is larger than a JPEG file holds and was left out</translation>
    </message>
    <message>
        <source>The colour profile is one of another colour space (%1) than the image&apos;s (%2); it was left out.</source>
        <translation>The colour profile is one of another colour space (%1) than the image&apos;s (%2); it was left out.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit images without alpha: the image is written uncompressed instead</source>
        <translation>JPEG compression holds only 8-bit images without alpha: the image is written uncompressed instead</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; chunk was skipped.</source>
        <translation>The damaged &apos;%1&apos; chunk was skipped.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit Gray, RGB and CMYK images without alpha: the image was written with Deflate compression instead</source>
        <translation>JPEG compression holds only 8-bit Gray, RGB and CMYK images without alpha: the image was written with Deflate compression instead</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;History&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The History palette shows the list of every change made to a file. By clicking on an item in the list, you can revert the file to a previous state.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Original Image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The  thumbnail of the original image. Near the thumbnail you can see the information about the file: its name, size (in pixels), color mode, profile, and date and time of creation.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;File Info&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Information about the file: its name, size (in pixels), color mode, profile, and date of creation.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;History of Changes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The history of changes is arranged in a linear way. This means that if you return to any intermediate state and apply an action, all actions on the list after it will be permanently removed, except for the check points (which will be placed at the top of the list). Selecting &lt;b&gt;Open&lt;/b&gt; from the list returns the file to its initial state.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>New Document From Current State</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Create Checkpoint</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Delete States</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Collapse Group</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Undo/Redo History State&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button switches between two states in the list. </translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exit mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Exit the &lt;b&gt;Artistic Cloning&lt;/b&gt; mode without applying the changes.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;New Image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Checkpoint&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The checkpoint preserves the current state of an image without saving the history of the changes made to it. To rename a checkpoint, double left-click on the checkpoint&apos;s name, enter a new name and press &lt;b&gt;Enter&lt;/b&gt; on Windows, &lt;b&gt;Return&lt;/b&gt; on Mac.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Delete States&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;If you click on this button, all states below the selected one will be removed and all checkpoints will be brought to the top of the list. If this button is pressed while a checkpoint is selected, the checkpoint will be deleted.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Collapse Group&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button  combines all changes into one state, removing the individual history of each element. After this button is pressed individual elements in a group can not be edited.</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>New Document</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Create Checkpoint</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Collapse Group</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>After</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Before</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Effects</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Emboss</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Color Overlay</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Outer Shadow</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Inner Shadow</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satin</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Outer Glow</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Inner Glow</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Stroke</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Bevel</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Deboss</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Layers&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The layers of the image, the topmost first. Click on a layer to make it active, on the eye to hide or show it, and use the buttons below the list to add, copy, group or delete layers.</translation>
    </message>
    <message>
        <source>Parameters Mode</source>
        <translation>Parameters Mode</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacity:</translation>
    </message>
    <message>
        <source>Add Effect</source>
        <translation>Add Effect</translation>
    </message>
    <message>
        <source>New Mask</source>
        <translation>New Mask</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>New Group</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>New Layer</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Delete states</translation>
    </message>
    <message>
        <source>Adjustment Layer</source>
        <translation>Adjustment Layer</translation>
    </message>
    <message>
        <source>Parent lock all</source>
        <translation>Parent lock all</translation>
    </message>
    <message>
        <source>Blending Options...</source>
        <translation>Blending Options...</translation>
    </message>
    <message>
        <source>Effect Options...</source>
        <translation>Effect Options...</translation>
    </message>
    <message>
        <source>Delete Effect</source>
        <translation>Delete Effect</translation>
    </message>
    <message>
        <source>Layer Properties...</source>
        <translation>Layer Properties...</translation>
    </message>
    <message>
        <source>Duplicate...</source>
        <translation>Duplicate...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Reveal All to Layer Mask</source>
        <translation>Reveal All to Layer Mask</translation>
    </message>
    <message>
        <source>Hide All to Layer Mask</source>
        <translation>Hide All to Layer Mask</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Reveal Selection to Layer Mask</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Hide Selection to Layer Mask</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Enable Layer Mask</translation>
    </message>
    <message>
        <source>Delete Layer Mask</source>
        <translation>Delete Layer Mask</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Apply Layer Mask</translation>
    </message>
    <message>
        <source>Link Layer Mask</source>
        <translation>Link Layer Mask</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Rasterize Layer</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Group Layers</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Ungroup Layers</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Merge Layers</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Merge Group</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Merge Visible</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Merge All</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>Bring to Front</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Bring Forward</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Send Backward</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>Send to Back</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Include Mask to Selection</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Exclude Mask from Selection</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Intersect Mask with Selection</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Include Alpha to Selection</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Exclude Alpha from Selection</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Intersect Alpha with Selection</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Unlocked&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nothing of the layer is locked. Click on the lock to choose what to protect.</translation>
    </message>
    <message>
        <source>HINT_LockImagePixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lock Image Pixels&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The pixels of the layer cannot be painted on or changed.</translation>
    </message>
    <message>
        <source>HINT_LockTransparentPixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lock Transparent Pixels&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Only the opaque parts of the layer can be painted on; its transparent pixels stay transparent.</translation>
    </message>
    <message>
        <source>HINT_LockPosition</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lock Position&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The layer cannot be moved.</translation>
    </message>
    <message>
        <source>HINT_LockAll</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lock All&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The layer can be neither changed nor moved.</translation>
    </message>
    <message>
        <source>Raster Layer</source>
        <translation>Raster Layer</translation>
    </message>
    <message>
        <source>Artistic Layer</source>
        <translation>Artistic Layer</translation>
    </message>
    <message>
        <source>Shapes Layer</source>
        <translation>Shape Layer</translation>
    </message>
    <message>
        <source>Unlocked</source>
        <translation>Unlocked</translation>
    </message>
    <message>
        <source>Lock Image Pixels</source>
        <translation>Lock Image Pixels</translation>
    </message>
    <message>
        <source>Lock Transparent Pixels</source>
        <translation>Lock Transparent Pixels</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Lock Position</translation>
    </message>
    <message>
        <source>Lock All</source>
        <translation>Lock All</translation>
    </message>
    <message>
        <source>Layer Visiblility</source>
        <translation>Layer Visibility</translation>
    </message>
    <message>
        <source>Layer Mask linked to layer</source>
        <translation>Layer Mask Linked to Layer</translation>
    </message>
    <message>
        <source>%1 parameters</source>
        <translation>%1 Parameters</translation>
    </message>
    <message>
        <source>Layer Thumbnail</source>
        <translation>Layer Thumbnail</translation>
    </message>
    <message>
        <source>Layer Mask Thumbnail</source>
        <translation>Layer Mask Thumbnail</translation>
    </message>
    <message>
        <source>Layer Name</source>
        <translation>Layer Name</translation>
    </message>
    <message>
        <source>HINT_LayerVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Layer Visibility&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use the visibility indicator to hide or show the layer.</translation>
    </message>
    <message>
        <source>HINT_Layer Mask linked to layer</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Layer Mask Link&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;While the link is shown, the mask moves together with the layer. Click on it to unlink or link them.</translation>
    </message>
    <message>
        <source>HINT_Parameters %1</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;%1 Parameters&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the button to change the parameters of the layer.</translation>
    </message>
    <message>
        <source>HINT_LayerThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Layer Thumbnail&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The contents of the layer. Click on it to edit the layer&apos;s pixels.</translation>
    </message>
    <message>
        <source>HINT_LayerMaskThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Layer Mask Thumbnail&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The layer&apos;s mask. Click on it to edit the mask, Shift-click to switch it off or on.</translation>
    </message>
    <message>
        <source>HINT_LayerName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Layer Name&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Double-click on the name to rename the layer.</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>%1 home page...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Fit image</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The frame shows the part of the image that the image window shows. Drag the frame to move through the image; use the slider, the buttons or the scale field to zoom.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Reduce Scale</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Increase Scale</translation>
    </message>
</context>
<context>
    <name>Nemro::Document::LayerEffectPanel</name>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
</context>
<context>
    <name>Nemro::GPU::FastViewport</name>
    <message>
        <source>
</source>
        <translation>
</translation>
    </message>
    <message>
        <source>Please send us the log file &quot;NEMRO.log&quot; to %1</source>
        <translation>Please send us the log file &quot;NEMRO.log&quot; to %1</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Can&apos;t initialize hardware accelerator:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>No graphic 3d accelerator has been found.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>Videocard &lt;%1&gt; not supported required caps:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Too small texture size: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Not enough blend stages: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Not supported texture format: %1
</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Share on %1</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::DropboxPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 Publishing</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparing image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Press &apos;Login&apos; to log in %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>An error occurred!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Uploading...</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Upload Directory</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image published. Press &apos;Show&apos; to check it out</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>You&apos;ve signed in as </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FacebookPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 Publishing</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Select album:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publish on behalf of </translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparing image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Press &apos;Login&apos; to log in %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>An error occurred!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Uploading...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Write something:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>The Program requires access to your photo albums and publish permission to upload photos on your behalf</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image published. Press &apos;Show&apos; to check it out</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>You&apos;ve signed in as </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>New Album</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FlickrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 Publishing</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>This product uses the Flickr API but is not endorsed or certified by Flickr.</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparing image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Press &apos;Login&apos; to log in %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>An error occurred!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Write something:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Uploading...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image published. Press &apos;Show&apos; to check it out</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>You&apos;ve signed in as </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PicasaPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 Publishing</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Select album:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparing image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Press &apos;Login&apos; to log in %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>An error occurred!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Write something:</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>Creating new album...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Uploading...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image published. Press &apos;Show&apos; to check it out</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>You&apos;ve signed in as </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>New Album</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PublishDialog</name>
    <message>
        <source>Made with </source>
        <translation>Made with </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>New Album</translation>
    </message>
    <message>
        <source>%1 is not configured: its addresses and client id go in the group &quot;Endpoints/%1&quot; of %2.</source>
        <translation>%1 is not configured: its addresses and client id go in the group &quot;Endpoints/%1&quot; of %2.</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TumblrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 Publishing</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Select Blog:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparing image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Press &apos;Login&apos; to log in %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>An error occurred!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Write something:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Uploading...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image published. Press &apos;Show&apos; to check it out</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>You&apos;ve signed in as </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TwitterPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 Publishing</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparing image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Press &apos;Login&apos; to log in %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>An error occurred!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Write something:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Uploading...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image published. Press &apos;Show&apos; to check it out</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>You&apos;ve signed in as </translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Don&apos;t apply</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Apply</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Do you want to apply the changes?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Do you want to apply the changes to %1?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Solid Line</source>
        <translation>Solid Line</translation>
    </message>
    <message>
        <source>Dashed Line</source>
        <translation>Dashed Line</translation>
    </message>
    <message>
        <source>Dots</source>
        <translation>Dots</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Inches</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimeters</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimeters</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Picas</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Percent</translation>
    </message>
</context>
<context>
    <name>RulersDlgClass</name>
    <message>
        <source>Rulers &amp; Grid Options</source>
        <translation>Rulers &amp; Grid Options</translation>
    </message>
    <message>
        <source>Rulers</source>
        <translation>Rulers</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Colors</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Divisions</source>
        <translation>Divisions</translation>
    </message>
    <message>
        <source>Mouse sight</source>
        <translation>Mouse sight</translation>
    </message>
    <message>
        <source>Guide Lines</source>
        <translation>Guide Lines</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Subdivisions</source>
        <translation>Subdivisions</translation>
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
    <name>SatinUIClass</name>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satin</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
</context>
<context>
    <name>SaveOptions</name>
    <message>
        <source>Gray</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>Alpha</source>
        <translation>Alpha</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Palette</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Compress (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Flip row order</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Quality</translation>
    </message>
</context>
<context>
    <name>SaveOptionsNemroClass</name>
    <message>
        <source>SaveOptionsNemro</source>
        <translation>SaveOptionsNemro</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlaced</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compression</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Layers</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>Pack bits</source>
        <translation>Pack bits</translation>
    </message>
    <message>
        <source>Deflate</source>
        <translation>Deflate</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Division</source>
        <translation>Division</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Whole</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>Stripped</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Tiled</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Rows per strip</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Tile width</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Tile height</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Byte order</translation>
    </message>
    <message>
        <source>Intel (LSB)</source>
        <translation>Intel (LSB)</translation>
    </message>
    <message>
        <source>Motorola (MSB)</source>
        <translation>Motorola (MSB)</translation>
    </message>
    <message>
        <source>Pixel order</source>
        <translation>Pixel order</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Interleaved (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Per channel (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Layers</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG Quality</translation>
    </message>
</context>
<context>
    <name>SelectionsComponent</name>
    <message>
        <source>Delete selection</source>
        <translation>Delete selection</translation>
    </message>
    <message>
        <source>Selection Thumbnail</source>
        <translation>Selection Thumbnail</translation>
    </message>
    <message>
        <source>HINT_SelectionThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selection Thumbnail&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The saved selection. Click on it to make it the current selection.</translation>
    </message>
    <message>
        <source>HINT_Locked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Locked&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The selection is locked and cannot be changed.</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Unlocked&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nothing of the layer is locked. Click on the lock to choose what to protect.</translation>
    </message>
    <message>
        <source>Selection Name</source>
        <translation>Selection Name</translation>
    </message>
    <message>
        <source>HINT_Selection Name</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selection Name&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The name of the saved selection. Double-click on it to rename the selection.</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Shape Fill</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Stroke Color</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dither</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Align with Layer</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Rotate </translation>
    </message>
    <message>
        <source> °</source>
        <translation> °</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>Add Swatch</source>
        <translation>Add Swatch</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Delete Swatch</translation>
    </message>
    <message>
        <source>Swatches Files</source>
        <translation>Swatches Files</translation>
    </message>
    <message>
        <source>Open Swatches File</source>
        <translation>Open Swatches File</translation>
    </message>
    <message>
        <source>Save Swatches File</source>
        <translation>Save Swatches File</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Current Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Select a color from the standard dialog with a left-click on the large square, or select a color from the color palette or use the Eyedropper tool to choose a color from the image.</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Custom Swatches&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Save your custom colors. Double-click on an empty square to choose a color from the color dialog. To remove a color right-click it.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnAddSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Add Swatch&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Add the current color to the collection of swatches.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnDeleteSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Delete Swatch&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Delete the color from the swatch collection. You can also drag it into the basket.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnLoadFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Load From File&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button loads a saved collection of swatches (files ending in .swatches).</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnSaveFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Save Into File&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The  button  opens a dialog where swatches can be saved to be used in the future.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnResetDefaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Reset Defaults&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button resets the collection of swatches to their original settings.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Swatches&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The palette contains a collection of frequently used colors. Select a color from the collection by left-clicking it, and it will be set as the main color. Right-click to access the palettes settings, which duplicate the functions of the buttons at the bottom of the palette.</translation>
    </message>
    <message>
        <source>Load from file</source>
        <translation>Load From File</translation>
    </message>
    <message>
        <source>Save into file</source>
        <translation>Save Into File</translation>
    </message>
    <message>
        <source>Reset to default swatches</source>
        <translation>Reset Defaults</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentMenu</name>
    <message>
        <source>Add Swatch</source>
        <translation>Add Swatch</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Delete Swatch</translation>
    </message>
    <message>
        <source>Rename Swatch</source>
        <translation>Rename Swatch</translation>
    </message>
    <message>
        <source>Reset Defaults</source>
        <translation>Reset Defaults</translation>
    </message>
</context>
<context>
    <name>TextLayerEditor</name>
    <message>
        <source>Font Size</source>
        <translation>Font Size</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>pt</translation>
    </message>
    <message>
        <source>All Uppercase</source>
        <translation>All Uppercase</translation>
    </message>
    <message>
        <source>All Lowercase</source>
        <translation>All Lowercase</translation>
    </message>
    <message>
        <source>Capitalize</source>
        <translation>Capitalize</translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation>Subscript</translation>
    </message>
    <message>
        <source>Superscript</source>
        <translation>Superscript</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>Strikeout</source>
        <translation>Strikeout</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Font Color</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <translation>Antialias</translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation>Align Left</translation>
    </message>
    <message>
        <source>Align Center</source>
        <translation>Align Center</translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation>Align Right</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>Justify</translation>
    </message>
    <message>
        <source>Left Margin</source>
        <translation>Left Margin</translation>
    </message>
    <message>
        <source>Right Margin</source>
        <translation>Right Margin</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>Indent First Line</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Italic</translation>
    </message>
</context>
<context>
    <name>TransformEditor</name>
    <message>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>X:</source>
        <comment>X offset</comment>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y:</source>
        <comment>Y offset</comment>
        <translation>Y:</translation>
    </message>
    <message>
        <source>Scale </source>
        <translation>Scale </translation>
    </message>
    <message>
        <source>W:</source>
        <comment>Width</comment>
        <translation>W:</translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Height</comment>
        <translation>H:</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Rotate </translation>
    </message>
    <message>
        <source>A:</source>
        <comment>Angle</comment>
        <translation>A:</translation>
    </message>
    <message>
        <source>Skew</source>
        <translation>Skew</translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Horizontal</comment>
        <translation>H:</translation>
    </message>
    <message>
        <source>V:</source>
        <comment>Vertical</comment>
        <translation>V:</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>Position Relative Pivot</source>
        <translation>Position Relative Pivot</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Maintain aspect ratio</source>
        <translation>Maintain aspect ratio</translation>
    </message>
    <message>
        <source>Reset Pivot</source>
        <translation>Reset Pivot</translation>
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
    <message>
        <source>Artistic Pen</source>
        <translation>Artistic Pencil</translation>
    </message>
    <message>
        <source>Clone Stamp Tool</source>
        <translation>Clone Stamp</translation>
    </message>
    <message>
        <source>Velanthe Brush Artistic Cloning mode</source>
        <translation>(AC Mode) Velanthe Brush</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Undo %1</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>Exit %1</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Flip State</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Redo %1</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Crop Tool</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Text Tool</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>Transform</translation>
    </message>
    <message>
        <source>Artistic Spray</source>
        <translation>Artistic Spray</translation>
    </message>
    <message>
        <source>Artistic Eraser</source>
        <translation>Artistic Eraser</translation>
    </message>
    <message>
        <source>Chalk</source>
        <translation>Chalk</translation>
    </message>
    <message>
        <source>Oil Brush</source>
        <translation>Oil Brush</translation>
    </message>
    <message>
        <source>Roller</source>
        <translation>Roller</translation>
    </message>
    <message>
        <source>Felt-Tip Marker</source>
        <translation>Felt-Tip Marker</translation>
    </message>
    <message>
        <source>Eyedropper</source>
        <translation>Eyedropper</translation>
    </message>
    <message>
        <source>Blur Tool</source>
        <translation>Blur Tool</translation>
    </message>
    <message>
        <source>Sharpen Tool</source>
        <translation>Sharpen Tool</translation>
    </message>
    <message>
        <source>Dodge Tool</source>
        <translation>Dodge Tool</translation>
    </message>
    <message>
        <source>Burn Tool</source>
        <translation>Burn Tool</translation>
    </message>
    <message>
        <source>Sponge Tool</source>
        <translation>Sponge Tool</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Smudge Tool</translation>
    </message>
    <message>
        <source>Color Pencil</source>
        <translation>Color Pencil</translation>
    </message>
    <message>
        <source>Color Brush</source>
        <translation>Color Brush</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>Spray Tool</source>
        <translation>Spray Tool</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Move Tool</translation>
    </message>
    <message>
        <source>Align top edges</source>
        <translation>Align top edges</translation>
    </message>
    <message>
        <source>Align vertical centers</source>
        <translation>Align vertical centers</translation>
    </message>
    <message>
        <source>Align bottom edges</source>
        <translation>Align bottom edges</translation>
    </message>
    <message>
        <source>Align left edges</source>
        <translation>Align left edges</translation>
    </message>
    <message>
        <source>Align horizontal centers</source>
        <translation>Align horizontal centers</translation>
    </message>
    <message>
        <source>Align right edges</source>
        <translation>Align right edges</translation>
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
        <source>History Brush</source>
        <translation>History Brush</translation>
    </message>
    <message>
        <source>Velanthe Brush</source>
        <translation>Velanthe Brush</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation>Adjustment Settings</translation>
    </message>
    <message>
        <source>Artistic Layer Property</source>
        <translation>Artistic Layer Settings</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Blending Options</translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation>Effect Options</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>Rename Layer</source>
        <translation>Rename Layer</translation>
    </message>
    <message>
        <source>Reorder Effects</source>
        <translation>Reorder Effects</translation>
    </message>
    <message>
        <source>Reorder Layers</source>
        <translation>Reorder Layers</translation>
    </message>
    <message>
        <source>Rename Selection</source>
        <translation>Rename Selection</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Shapes Layer Settings</translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation>Move Guideline</translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation>Delete Guideline</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Move Selection</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>New Layer</translation>
    </message>
    <message>
        <source>New Artistic</source>
        <translation>New Artistic Layer</translation>
    </message>
    <message>
        <source>New Shapes</source>
        <translation>New Shapes Layer</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Group Layers</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>New Group</translation>
    </message>
    <message>
        <source>New Layer &quot;%1&quot;</source>
        <translation>New Layer &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Add Layer Effect &quot;%1&quot;</source>
        <translation>Add Effect &quot;%1&quot;</translation>
    </message>
    <message>
        <source>New Layer Mask</source>
        <translation>New Layer Mask</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Apply Layer Mask</translation>
    </message>
    <message>
        <source>Remove Layers</source>
        <translation>Delete Layers</translation>
    </message>
    <message>
        <source>Remove Layer Mask</source>
        <translation>Delete Layer Mask</translation>
    </message>
    <message>
        <source>Remove Layer Effect</source>
        <translation>Delete Effect</translation>
    </message>
    <message>
        <source>Remove Layer Effects</source>
        <translation>Delete Effects</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Ungroup Layers</translation>
    </message>
    <message>
        <source>Remove Layer</source>
        <translation>Delete Layer</translation>
    </message>
    <message>
        <source>Duplicate Layer Effect</source>
        <translation>Duplicate Effect</translation>
    </message>
    <message>
        <source>Duplicate Layer Effects</source>
        <translation>Duplicate Effects</translation>
    </message>
    <message>
        <source>Copy Layer Effect</source>
        <translation>Copy Effect</translation>
    </message>
    <message>
        <source>Copy Layer Effects</source>
        <translation>Copy Effects</translation>
    </message>
    <message>
        <source>Copy Layer Mask</source>
        <translation>Copy Layer Mask</translation>
    </message>
    <message>
        <source>Duplicate Layer</source>
        <translation>Duplicate Layer</translation>
    </message>
    <message>
        <source>Duplicate Layers</source>
        <translation>Duplicate Layers</translation>
    </message>
    <message>
        <source>Copy Layer</source>
        <translation>Copy Layer</translation>
    </message>
    <message>
        <source>Copy Layers</source>
        <translation>Copy Layers</translation>
    </message>
    <message>
        <source>Bring To Front</source>
        <translation>Bring to Front</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Bring Forward</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Send Backward</translation>
    </message>
    <message>
        <source>Send To Back</source>
        <translation>Send to Back</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Rasterize Layer</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Merge All</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Merge Visible</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Merge Group</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Merge Layers</translation>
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
        <source>Delete Selection</source>
        <translation>Delete Selection</translation>
    </message>
    <message>
        <source>Lock Selection</source>
        <translation>Lock Selection</translation>
    </message>
    <message>
        <source>Unlock Selection</source>
        <translation>Unlock Selection</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Clear Channels</source>
        <translation>Clear Channels</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Clear Guidelines</translation>
    </message>
    <message>
        <source>Show Layer</source>
        <translation>Show Layer</translation>
    </message>
    <message>
        <source>Hide Layer</source>
        <translation>Hide Layer</translation>
    </message>
    <message>
        <source>Show Layers</source>
        <translation>Show Layers</translation>
    </message>
    <message>
        <source>Hide Layers</source>
        <translation>Hide Layers</translation>
    </message>
    <message>
        <source>Disable All Effects</source>
        <translation>Hide All Effects</translation>
    </message>
    <message>
        <source>Enable All Effects</source>
        <translation>Show All Effects</translation>
    </message>
    <message>
        <source>Disable Effect</source>
        <translation>Hide Effect</translation>
    </message>
    <message>
        <source>Enable Effect</source>
        <translation>Show Effect</translation>
    </message>
    <message>
        <source>Layer Link Mask</source>
        <translation>Link Layer Mask</translation>
    </message>
    <message>
        <source>Layer Unlink Mask</source>
        <translation>Unlink Layer Mask</translation>
    </message>
    <message>
        <source>Disable Layer Mask</source>
        <translation>Disable Layer Mask</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Enable Layer Mask</translation>
    </message>
    <message>
        <source>Lock State Changed</source>
        <translation>Change Lock</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Include Mask to Selection</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Exclude Mask from Selection</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Intersect Mask with Selection</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Include Alpha to Selection</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Exclude Alpha from Selection</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Intersect Alpha with Selection</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>New Guideline</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Auto Save</translation>
    </message>
    <message>
        <source>Edit Text</source>
        <translation>Edit Text</translation>
    </message>
    <message>
        <source>New Text</source>
        <translation>New Text</translation>
    </message>
    <message>
        <source>Rotate Selection</source>
        <translation>Rotate Selection</translation>
    </message>
    <message>
        <source>Rotate Mask</source>
        <translation>Rotate Mask</translation>
    </message>
    <message>
        <source>Rotate Image</source>
        <translation>Rotate Image</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>Flip Horizontal Selection</source>
        <translation>Flip Selection Horizontal</translation>
    </message>
    <message>
        <source>Flip Horizontal Mask</source>
        <translation>Flip Mask Horizontal</translation>
    </message>
    <message>
        <source>Flip Horizontal Image</source>
        <translation>Flip Image Horizontal</translation>
    </message>
    <message>
        <source>Flip Horizontal</source>
        <translation>Flip Horizontal</translation>
    </message>
    <message>
        <source>Flip Vertical Selection</source>
        <translation>Flip Selection Vertical</translation>
    </message>
    <message>
        <source>Flip Vertical Mask</source>
        <translation>Flip Mask Vertical</translation>
    </message>
    <message>
        <source>Flip Vertical Image</source>
        <translation>Flip Image Vertical</translation>
    </message>
    <message>
        <source>Flip Vertical</source>
        <translation>Flip Vertical</translation>
    </message>
    <message>
        <source>Free Transform Selection</source>
        <translation>Transform Selection</translation>
    </message>
    <message>
        <source>Free Transform Mask</source>
        <translation>Transform Mask</translation>
    </message>
    <message>
        <source>Free Transform Image</source>
        <translation>Transform Image</translation>
    </message>
    <message>
        <source>Free Transform</source>
        <translation>Free Transform</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Untitled</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>WarningDlg</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Question, Warning or Message</translation>
    </message>
</context>
<context>
    <name>ZoomTool</name>
    <message>
        <source>Zoom In</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>Fit to View</source>
        <translation>Fit to View</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>Actual Size</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publishing</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Sign Out</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>New Album</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ColorComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Change the color. You can move the sliders or enter numerical values into the fields. The available color models - Grayscale, RGB, CMYK and Lab. Right-click to choose the color model.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Sliders</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Components&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Change the components of the selected color. You can move the sliders or enter numerical values into the fields. The available color models - Grayscale, RGB, CMYK and Lab. Right-click to choose the color model.</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Custom Colors&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The empty squares are used to store frequently used colors. To add a color, left-click on a square and choose a color from the standard color selection dialog. To  remove a color, right-click on the square.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Palette</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Palette&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;To choose a color  click with the cursor on the spectral bar.</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Current Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Select a color from the standard dialog with a left-click on the large square, or select a color from the color palette or use the Eyedropper tool to choose a color from the image.</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Emboss</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Shadow Opacity</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Highlight Opacity</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smoothing</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Bevel</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Emboss</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Deboss</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Inner Shadow</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Choke</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Inner Glow</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Choke</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Color Stroke</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Border</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Inner</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Outer</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Drop Shadow</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Spread</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Outer Glow</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Spread</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Color Overlay</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Current Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Select a color from the dialog with a left-click on the square, or from the color palette, or use the Eyedropper tool to choose a color from the image.</translation>
    </message>
</context>
</TS>
