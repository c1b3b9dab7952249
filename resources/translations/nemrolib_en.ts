<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
    <context>
        <name>Brushes</name>
        <message>
            <source>Diameter, pixels</source>
            <translation>Size, px</translation>
        </message>
        <message>
            <source>Hardness, %</source>
            <translation>Hardness, %</translation>
        </message>
        <message>
            <source>Opacity, %</source>
            <translation>Opacity, %</translation>
        </message>
        <message>
            <source>Fill, %</source>
            <translation>Fill, %</translation>
        </message>
        <message>
            <source>Mode</source>
            <comment>SpongeTool</comment>
            <translation>Blend Mode</translation>
        </message>
        <message>
            <source>Spot mode</source>
            <translation>Spot mode</translation>
        </message>
        <message>
            <source>Spot spacing, %</source>
            <translation>Spot Spacing, %</translation>
        </message>
        <message>
            <source>Aspect, %</source>
            <translation>Aspect, %</translation>
        </message>
        <message>
            <source>Angle, degree</source>
            <translation>Angle, °</translation>
        </message>
        <message>
            <source>Is Ellipse</source>
            <translation>Round Brush</translation>
        </message>
        <message>
            <source>Noise</source>
            <translation>Noise</translation>
        </message>
        <message>
            <source>Auto Repeat</source>
            <translation>Auto Repeat</translation>
        </message>
        <message>
            <source>Opacity Fade, steps</source>
            <translation>Fade Opacity</translation>
        </message>
        <message>
            <source>Fill Fade, steps</source>
            <translation>Fade Fill</translation>
        </message>
        <message>
            <source>Strength, %</source>
            <translation>Strength, %</translation>
        </message>
        <message>
            <source>Strength Fade, steps</source>
            <comment>Common</comment>
            <translation>Fade Pressure</translation>
        </message>
        <message>
            <source>Drop Density</source>
            <translation>Drop Density</translation>
        </message>
        <message>
            <source>Drop Size</source>
            <translation>Drop Size</translation>
        </message>
        <message>
            <source>Intensity</source>
            <translation>Intensity</translation>
        </message>
        <message>
            <source>Color Sampling</source>
            <translation>Color Sampling</translation>
        </message>
        <message>
            <source>Tolerance</source>
            <translation>Tolerance</translation>
        </message>
        <message>
            <source>Defaults</source>
            <translation>Defaults</translation>
        </message>
        <message>
            <source>All_HINT_Strength</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The strength of the tool's influence. At higher values the chalk draws thicker lines with sharper edges, and the artistic eraser takes more paint away with each touch.</translation>
        </message>
        <message>
            <source>All_HINT_Diameter</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The maximum width of a line drawn with the brush (in pixels).</translation>
        </message>
        <message>
            <source>All_HINT_Diameter</source>
            <comment>ColorBrush</comment>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The maximum width of a line drawn with the brush.</translation>
        </message>
        <message>
            <source>All_HINT_Diameter</source>
            <comment>Eraser</comment>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The maximum width of the transparent line which the eraser leaves behind (in pixels).</translation>
        </message>
        <message>
            <source>All_HINT_Hardness</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hardness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The blurriness of the tool's edges. The higher the value, the harder the brush edge is.</translation>
        </message>
        <message>
            <source>All_HINT_Opacity</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The opacity of the strokes in relationship to the color of the background. This parameter sets the opacity color, by which a line is drawn: at lower values, the color of the line is paler and its interaction with the color of the background increases.</translation>
        </message>
        <message>
            <source>All_HINT_Fill</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Fill&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The paint's density in a single brush stroke. When strokes are painted over one another, the paint becomes denser. At lower values of this parameter, the color of applied strokes is weaker. When the parameter is set to 100%, the brush draws strokes in the full density of the chosen color.</translation>
        </message>
        <message>
            <source>All_HINT_Spacing</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Spot Spacing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The distribution of elements, of which the drawn line is comprised. Increasing this parameter creates a line that is composed of a series of circles.</translation>
        </message>
        <message>
            <source>All_HINT_Spacing</source>
            <comment>ColorBrush</comment>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Spot Spacing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The distance between the elements of a drawn line. Increasing this parameter creates a line that is composed of a series of circles.</translation>
        </message>
        <message>
            <source>All_HINT_Spacing</source>
            <comment>Eraser</comment>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Spot Spacing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The distribution of elements, of which the transparent line is comprised.  Increasing this parameter creates a line that is composed of a series of circles.</translation>
        </message>
        <message>
            <source>All_HINT_Aspect</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aspect&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The compression of the brush tip. At 1 the tool is flattened into a line, at 100 it is a circle, and at intermediary values it is an elipse.</translation>
        </message>
        <message>
            <source>All_HINT_Angle</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Angle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The rotation angle of the brush (in degree, 0-180).</translation>
        </message>
        <message>
            <source>All_HINT_AddNoise</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Noise&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The option adds noise to a soft edge brush. At a lower value of &lt;b&gt;Hardness&lt;/b&gt; and higher value of &lt;b&gt;Spot Spacing&lt;/b&gt;, more noise can be obtained</translation>
        </message>
        <message>
            <source>All_HINT_BlendMode</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Blend Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;It defines how the brush strokes blend with the background. The program provides 16 blend modes.</translation>
        </message>
        <message>
            <source>All_HINT_Defaults</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Defaults&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Press the button (or use the shortcut Alt+D) the tool will be reset to its default settings.</translation>
        </message>
        <message>
            <source>ColorPen_HINT_Opacity</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The opacity of the pencil's strokes  in relation to the background color. The lower the value, the paler are the strokes.</translation>
        </message>
        <message>
            <source>ColorBrush_HINT_Opacity</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The opacity of the brush strokes in relation to the background color. The lower the value, the paler are the strokes.</translation>
        </message>
        <message>
            <source>Eraser_HINT_Strength</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The higher the value, the more transparent is the line left by the brush.</translation>
        </message>
        <message>
            <source>Eraser_HINT_Sampling</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Color Sampling&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When the check-box is disabled, the tool removes pixels of all colors. Activate the check-box to erase certain background colors. When you click with the eraser, it samples the color and uses it.</translation>
        </message>
        <message>
            <source>Eraser_HINT_Tolerance</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tolerance&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; It lets you adjust (reduce or expand) an area to be removed. At low values, the tool deletes colors similar to the pixel you click on. The higher the value, the wider the range of removable colors will be.</translation>
        </message>
        <message>
            <source>SprayTool_HINT_Opacity</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The permeability of brush strokes in relation to the background color. This parameter sets the opacity of paint applied to the image: at lower values drop color becomes lighter and interacts more with the background color.</translation>
        </message>
        <message>
            <source>SprayTool_HINT_DropDensity</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Drop Density&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The amount of spots in a stroke. At higher values of this parameter the spray becomes denser. </translation>
        </message>
        <message>
            <source>SprayTool_HINT_DropSize</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Drop Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The diameter of individual drops. Larger drops will merge, forming an irregularly shaped line with rough edges. </translation>
        </message>
        <message>
            <source>SprayTool_HINT_DropThick</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Intensity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The intensity of drop color in a single stroke. As drops are sprayed their interaction with one another increases. The lower the value of this parameter, the paler the paint color.</translation>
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
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;New&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When creating a new selection, the previous selection disappears.</translation>
        </message>
        <message>
            <source>HINT_Selection_MODE_Include</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Add&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The selection area will be increased by adding new fragments.</translation>
        </message>
        <message>
            <source>HINT_Selection_MODE_Exclude</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Subtract&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;This mode lets removing the part of the selection.</translation>
        </message>
        <message>
            <source>HINT_Selection_MODE_Intersect</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Intersect&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;This mode lets keeping only the intersection area of the selections.</translation>
        </message>
        <message>
            <source>All_HINT_Feather</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Feather&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter lets blurring edges of the selection.</translation>
        </message>
        <message>
            <source>Antialias_HINT</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Anti-aliasing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The check-box lets smoothing the jagged edges of the selection. Enable this option &lt;i&gt;before&lt;/i&gt; creating a selection!</translation>
        </message>
        <message>
            <source>From center_HINT</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;From Center&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The check-box lets creating a selection (a rectangle or an ellipse) using a start point, where the cursor is, as a center. Otherwise, selections are created from a corner.</translation>
        </message>
        <message>
            <source>StyleBounds_HINT</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Style&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;You can specify a size of the selection (for &lt;b&gt;Fixed Size&lt;/b&gt; and &lt;b&gt;Fixed Ratio&lt;/b&gt;).</translation>
        </message>
        <message>
            <source>Width_HINT</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Width&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enter the width of the selection.</translation>
        </message>
        <message>
            <source>Height_HINT</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Height&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enter the height of the selection.</translation>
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
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sample Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The number of pixels around the eyedropper's tip used to average the selected color. At minimum values, the area around the eyedropper's tip is reduced to one pixel. A higher value can be used on photos with much color noise.</translation>
        </message>
        <message>
            <source>EyeDrop_HINT_ShowRing</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Color Ring&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;If the option is enabled, the eyedropper's cursor is displayed as a Color Ring with 5 sectors that lets to get more information about the colors in this area. &lt;br&gt;This feature helps you select colors more precisely. You can select the color on the ring while holding the &lt;b&gt;Ctrl&lt;/b&gt;-key. </translation>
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
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The maximum width of a line drawn with the brush (in pixels).</translation>
        </message>
        <message>
            <source>All_HINT_Diameter</source>
            <comment>CloneStamp</comment>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The diameter of the source used for cloning (in pixels).</translation>
        </message>
        <message>
            <source>All_HINT_Diameter</source>
            <comment>HealingBrush</comment>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The diameter of the source used for cloning (in pixels).</translation>
        </message>
        <message>
            <source>All_HINT_Hardness</source>
            <comment>HistoryBrush</comment>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hardness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The blurriness of the tool's edges. The higher the value, the harder the brush edge is.</translation>
        </message>
        <message>
            <source>All_HINT_Hardness</source>
            <comment>CloneStamp</comment>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hardness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The blurriness of the fragment's edges. The higher the value, the less the fragment's border interacts with the background.</translation>
        </message>
        <message>
            <source>HistoryBrush_HINT_Strength</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The degree of restoration to the original state. At lower values there will be less restoration and more blending with the effect; at value 100% the original image will be restored more completely.</translation>
        </message>
        <message>
            <source>CloneStamp_HINT_Opacity</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The opacity of the fragment  in relation to the background. The lower the value, the paler is the fragment.</translation>
        </message>
        <message>
            <source>CloneStamp_HINT_Aligned</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aligned&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When the check-box is activated, a single clone will be created using information from around the selected source: each time the left mouse button is pressed a clone will be selected from the relevant area. 
&lt;br&gt;When the check-box is not activated, each time the mouse button is released, the cursor returns to the same source area.</translation>
        </message>
        <message>
            <source>HealingBrush_HINT_Aligned</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aligned&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When the check-box is activated, a single clone will be created using information from around the selected source: each time the left mouse button is pressed a clone will be selected from the relevant area. 
&lt;br&gt;When the check-box is not activated, each time the mouse button is released, the cursor returns to the same source area.</translation>
        </message>
        <message>
            <source>CloneStamp_HINT_flipHor</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Flip Horizontal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Activating the check-box allows a clone to be mirrored along the standing axis, i.e. interchanging the left and right sides.</translation>
        </message>
        <message>
            <source>CloneStamp_HINT_flipVert</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Flip Vertical&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Activating the check-box mirrors a clone by turning the image upside down.</translation>
        </message>
        <message>
            <source>CloneStamp_HINT_Scaling</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Scaling&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The size of the clone relative to the original fragment.</translation>
        </message>
        <message>
            <source>HealingBrush_HINT_Artistic</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Artistic Cloning (AC mode)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The check-box temporary disables the adjustment of the clone to the background. Useful when cloning from a large image or creating a clone from different parts of an image. To remove a part of the clone, press &lt;b&gt;Ctrl&lt;/b&gt; on Windows,  &lt;b&gt;Cmd&lt;/b&gt; on Macintosh. 
The clone will be automatically processed after the check-box is "off".</translation>
        </message>
        <message>
            <source>HealingBrush_HINT_Runbutton</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Run&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the button to process the clone -  adjust the borders of the fragment and its color range to the new background.</translation>
        </message>
        <message>
            <source>Select an image source: hold down the Option-key and then click on the area.</source>
            <translation>Select an image source: hold down the Option-key and then click on the area.</translation>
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
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Drop Density&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The density of drops in the total area of a stroke. At higher values more drops are thrown.</translation>
        </message>
        <message>
            <source>OilGun_HINT_DropSize</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Drop Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The diameter of the single drops. Larger drops merge into an irregular line with rough edges.</translation>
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
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Relief&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The prominence of the bristle pattern and of the paint's relief.</translation>
        </message>
        <message>
            <source>All_HINT_Fill</source>
            <comment>Common</comment>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Fill&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The paint's density in a single stroke. At lower values the stroke lays thinner paint.</translation>
        </message>
        <message>
            <source>All_HINT_PaintReserve</source>
            <comment>Common</comment>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Paint Reserve&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The length of a stroke until the paint runs out. Beyond it the brush leaves a raised, faded stroke.</translation>
        </message>
        <message>
            <source>All_HINT_ColorMixing</source>
            <comment>Common</comment>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Color Mixing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When checked, strokes are wet and mix with the wet paint they cross. When unchecked, the paint dries and does not mix.</translation>
        </message>
        <message>
            <source>All_HINT_Tilting</source>
            <comment>Common</comment>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tilt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tilt of the pencil: one edge of the line is weaker than the other.</translation>
        </message>
        <message>
            <source>All_HINT_Granular</source>
            <comment>Common</comment>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Grain&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Grain noise in the line; it shows most at a low fill.</translation>
        </message>
    </context>
    <context>
        <name>DocumentTools</name>
        <message>
            <source>HINT_ColorPencil</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Color Pencil &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool draws free-form lines with hard edges. Press &lt;b&gt;P&lt;/b&gt; to quickly access this tool. </translation>
        </message>
        <message>
            <source>HINT_ColorBrush</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Color Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush draws free-form lines with soft borders. Press &lt;b&gt;B&lt;/b&gt; to quickly access this tool. </translation>
        </message>
        <message>
            <source>HINT_Eraser</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Eraser&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The Eraser alters the transparency of an image. When saving your file, do not choose formats that do not support transparency (for example, JPEG), as the transparent areas will be replaced by the color white. Press &lt;b&gt;E&lt;/b&gt; to quickly access this tool, and to switch between  &lt;b&gt;Eraser&lt;/b&gt; and &lt;b&gt;History Brush&lt;/b&gt;.</translation>
        </message>
        <message>
            <source>HINT_SprayTool</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt; Spray &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool imitates spraying paint on an image. It does not apply paint in a continuous layer but rather as droplets scattered along the stroke. Press &lt;b&gt;A&lt;/b&gt; to quickly access this tool. </translation>
        </message>
        <message>
            <source>HINT_Eyedropper</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Eyedropper&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The Eyedropper chooses a color from an image and  it becomes the main color on the  &lt;b&gt;Color&lt;/b&gt; palette. Moving the Eyedropper while keeping the &lt;b&gt;Shift&lt;/b&gt;-key pressed, you  select an averaged color of all pixels on the cursor's path. Press &lt;b&gt;I&lt;/b&gt; to quickly access this tool. </translation>
        </message>
        <message>
            <source>HINT_RectangleSelectionTool</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rectangular Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool lets selecting rectangular and square areas. Drag over the area you want to select with the left mouse button.</translation>
        </message>
        <message>
            <source>HINT_EllipseSelectionTool</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Elliptical  Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool lets selecting elliptical or circular areas. Drag over the area you want to select with the left mouse button.</translation>
        </message>
        <message>
            <source>HINT_FreelinesSelectionTool</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lasso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; The tool allows creating freehand selections. Drag to draw a selection line around an object. When you release the left mouse button, the contour will be closed, the final point will be connected to the start one.</translation>
        </message>
        <message>
            <source>HINT_PolylinesSelectionTool</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Polygonal Lasso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; The tool lets creating a freehand selection from straight segments. Move the cursor and left-click on each point, the program will automatically draw a straight line between two points. To close the contour bring the cursor to the first point or make a double-click in the final point.</translation>
        </message>
        <message>
            <source>HINT_CropTool</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Crop&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool cuts off parts of an image to remove unwanted areas, improve the focus, or turn a rectangle into a square or back.</translation>
        </message>
        <message>
            <source>HINT_TextTool</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Text &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Text is added either as a text block in a bounding box or as a line typed freely.</translation>
        </message>
        <message>
            <source>HINT_ArtBrush</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Oil Brush (B)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Paints strokes with relief. The bristles carry their own paint, run dry along the stroke and pick up wet paint they cross.</translation>
        </message>
        <message>
            <source>HINT_ArtRoller</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Roller (R)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Leaves flat, porous strokes whose density varies along the line.</translation>
        </message>
        <message>
            <source>HINT_ArtFelt</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Felt-Tip Marker (F)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Draws smooth, translucent lines with constantly flowing paint.</translation>
        </message>
        <message>
            <source>HINT_ArtChalk</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Chalk (C)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Draws soft, textured lines with porous edges.</translation>
        </message>
        <message>
            <source>HINT_ArtPen</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Artistic Pencil (P)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Draws lines with sharp boundaries and applies ink without relief.</translation>
        </message>
        <message>
            <source>HINT_ArtSpray</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Artistic Spray (A)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sprays paint not in a continuous line but in raised drops scattered along the stroke.</translation>
        </message>
        <message>
            <source>HINT_ArtEraser</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Artistic Eraser (E)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Erases on the selected artistic layer: changes the transparency of the pixels and removes the relief of the paint.</translation>
        </message>
        <message>
            <source>HINT_HistoryBrush</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;History Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush restores an area of an image to its original state.</translation>
        </message>
        <message>
            <source>HINT_CloneStamp</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Clone Stamp&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The  tool clones a part of an image, while maintaining the original color palette, shadows, textures, illumination and other characteristics of the cloned part. Press &lt;b&gt;S&lt;/b&gt; to quickly access this tool. &lt;br&gt;To define the image source, hold down the &lt;b&gt;Alt&lt;/b&gt;-key on Windows, &lt;b&gt;Option&lt;/b&gt; on Macintosh and left-click on the area to clone.  </translation>
        </message>
        <message>
            <source>HINT_VelantheBrush</source>
            <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Velanthe Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The tool copies a fragment of an image, while adapting the clone to the color palette, tone, texture, etc of the new background. Press &lt;b&gt;H&lt;/b&gt; to quickly access this tool. &lt;br&gt;To define the image source, hold down the &lt;b&gt;Alt&lt;/b&gt;-key on Windows, &lt;b&gt;Option&lt;/b&gt; on Macintosh and left-click on the area to clone. </translation>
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
    </context>
</TS>
