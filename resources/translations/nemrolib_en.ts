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
        <source>All_HINT_Diameter</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The maximum width of a line drawn with the brush (in pixels).</translation>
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
        <source>All_HINT_Hardness</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hardness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The blurriness of the tool's edges. The higher the value, the harder the brush edge is.</translation>
    </message>
    <message>
        <source>All_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The opacity of the strokes in relationship to the color of the background. This parameter sets the opacity color, by which a line is drawn: at lower values, the color of the line is paler and its interaction with the color of the background increases.</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fill&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The paint's density in a single brush stroke. When strokes are painted over one another, the paint becomes denser. At lower values of this parameter, the color of applied strokes is weaker. When the parameter is set to 100%, the brush draws strokes in the full density of the chosen color.</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Spot Spacing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The distribution of elements, of which the drawn line is comprised. Increasing this parameter creates a line that is composed of a series of circles.</translation>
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
        <source>All_HINT_Aspect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aspect&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The compression of the brush tip. At 1 the tool is flattened into a line, at 100 it is a circle, and at intermediary values it is an elipse.</translation>
    </message>
    <message>
        <source>All_HINT_Angle</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Angle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The rotation angle of the brush (in degree, 0-180).</translation>
    </message>
    <message>
        <source>All_HINT_AddNoise</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Noise&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The option adds noise to a soft edge brush. At a lower value of &lt;b&gt;Hardness&lt;/b&gt; and higher value of &lt;b&gt;Spot Spacing&lt;/b&gt;, more noise can be obtained</translation>
    </message>
    <message>
        <source>All_HINT_BlendMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blend Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;It defines how the brush strokes blend with the background. The program provides 16 blend modes.</translation>
    </message>
    <message>
        <source>All_HINT_Defaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Defaults&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Press the button (or use the shortcut Alt+D) the tool will be reset to its default settings.</translation>
    </message>
    <message>
        <source>ColorPen_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The opacity of the pencil's strokes  in relation to the background color. The lower the value, the paler are the strokes.</translation>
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
        <source>Eraser_HINT_Sampling</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Sampling&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When the check-box is disabled, the tool removes pixels of all colors. Activate the check-box to erase certain background colors. When you click with the eraser, it samples the color and uses it.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Tolerance</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolerance&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; It lets you adjust (reduce or expand) an area to be removed. At low values, the tool deletes colors similar to the pixel you click on. The higher the value, the wider the range of removable colors will be.</translation>
    </message>
    <message>
        <source>SprayTool_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The permeability of brush strokes in relation to the background color. This parameter sets the opacity of paint applied to the image: at lower values drop color becomes lighter and interacts more with the background color.</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropDensity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop Density&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The amount of spots in a stroke. At higher values of this parameter the spray becomes denser. </translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The diameter of individual drops. Larger drops will merge, forming an irregularly shaped line with rough edges. </translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropThick</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The intensity of drop color in a single stroke. As drops are sprayed their interaction with one another increases. The lower the value of this parameter, the paler the paint color.</translation>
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
</context>
</TS>
