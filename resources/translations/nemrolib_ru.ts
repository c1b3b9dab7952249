<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Hue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Posterize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simple</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Invert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjustments</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transition</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Strength</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spot mode</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <comment>SpongeTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_BlendMode</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Runbutton</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore data not defined or not valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore data have different color mode.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore data have different bit depth.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Need select the all color channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample Size, pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EyeDrop_HINT_SampleSize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Sampling Ring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EyeDrop_HINT_ShowRing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t move empty selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t move locked selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no corresponding colour channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Select</source>
        <comment>MoveTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group</source>
        <comment>MoveTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer</source>
        <comment>MoveTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Bounds</source>
        <comment>MoveTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Blur</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blur_HINT_Radius</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount, %</source>
        <comment>Sharpen</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharpen_HINT_Amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Sharpen</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharpen_HINT_Radius</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This tool support full RGB,CMYK or Lab channel set only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Range</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>SmudgeTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Color</source>
        <comment>SmudgeTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_UseColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection data locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color channel disabled in &apos;Blending Options&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X:</source>
        <comment>X offset</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y:</source>
        <comment>Y offset</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>W:</source>
        <comment>Width</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Height</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A:</source>
        <comment>Angle</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Horizontal</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V:</source>
        <comment>Vertical</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This tool can&apos;t edit a selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t changing empty selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t changing locked selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Artistic tools can&apos;t work on mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer data has non-artistic type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ColorPen_HINT_Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>ColorBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>ColorBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>ColorBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>ColorBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>ColorBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>ColorBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ColorBrush_HINT_Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Eraser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Eraser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Eraser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Eraser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Eraser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Eraser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strength Fade, steps</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_FadeStrength</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SprayTool_HINT_Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Density</source>
        <comment>SprayTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropDensity</source>
        <comment>SprayTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>SprayTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropSize</source>
        <comment>SprayTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intensity</source>
        <comment>SprayTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropThick</source>
        <comment>SprayTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Sampling</source>
        <comment>Eraser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eraser_HINT_Sampling</source>
        <comment>Eraser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tolerance</source>
        <comment>Eraser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eraser_HINT_Tolerance</source>
        <comment>Eraser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Opacity</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aspect, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Aspect</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle, degree</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Angle</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is Ellipse</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Ellipse</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Noise</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_AddNoise</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Repeat</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_AutoRepeate</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity Fade, steps</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_FadeOpacity</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill Fade, steps</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_FadeFill</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HistoryBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HistoryBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>HistoryBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>HistoryBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>CloneStamp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>CloneStamp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>CloneStamp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>CloneStamp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>CloneStamp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Aligned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HealingBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HealingBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>HealingBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Aligned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontal Flip</source>
        <comment>CloneStamp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipHor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical Flip</source>
        <comment>CloneStamp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipVert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scaling, %</source>
        <comment>CloneStamp</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Scaling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Artistic Cloning</source>
        <comment>HealingBrush</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Artistic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select an image source: hold down the Alt-key and then click on the area.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source data has been moved, deleted or resized
(needs mark the reference point again).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source and current data have different color mode.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BrushesArtistic</name>
    <message>
        <source>Drop Density</source>
        <comment>OilGun</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OilGun_HINT_DropDensity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>OilGun</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OilGun_HINT_DropSize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Relief, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Relief</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paint Reserve, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_PaintReserve</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Mixing</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_ColorMixing</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pen Tilt, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Tilting</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Granularity, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Granular</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>b</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alpha</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChannelsComponent</name>
    <message>
        <source>Clear Alpha</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exclude Mask form Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exclude Alpha form Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_DrawDirect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_DrawDirect3Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_DrawMask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_DrawInvertedQuickMask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_DrawOnBack</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_DrawOnWhite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw Direct</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw Direct 3 Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw Inverted Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw On Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw On White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Visiblility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ChannelVisiblility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Draw Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ChannelDrawMode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Thumbnail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ChannelThumbnail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ChannelName</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorComponentMenu</name>
    <message>
        <source>Grayscale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RGB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CMYK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web Colors #</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to Custom Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>H</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorSpaces</name>
    <message>
        <source>Gray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RGB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CMYK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Darken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Difference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Divide</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About the program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CommonText</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reserved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crop the image?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Cropped Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide Cropped Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape Transform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection bound box doesn&apos;t contain any pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text Layer is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert to Free Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert to Paragraph Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply the transformation?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_TextTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Transform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ArtSpray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ArtEraser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ArtChalk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ArtBrush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ArtRoller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ArtFelt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ArtPen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Eyedropper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_BlurTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_SharpenTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_DodgeTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_BurnTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_SpongeTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_SmudgeTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ColorPencil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ColorBrush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Eraser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_SprayTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_MoveTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryBrush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_CloneStamp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_VelantheBrush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Read error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The camera colour matrix is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The colour filter pattern of the raw data is not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The pixel aspect of the raw image is out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The white level of the raw data is out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tone curve of the camera is not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The raw data has too few black levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The linearization table is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tone curve is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The raw image lacks the channels of its colour matrix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The colour matrix does not fit the raw image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported opcode: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BigTIFF files are not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid bit depth for the color type!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad image size!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many layers!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create %1!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exif</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, which TIFF cannot hold</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Effects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Satin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameters Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Effect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjustment Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parent lock all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blending Options...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Effect Options...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Effect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer Properties...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reveal All to Layer Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide All to Layer Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Layer Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link Layer Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_LockImagePixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_LockTransparentPixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_LockPosition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_LockAll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raster Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Artistic Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shapes Layer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::Document::LayerEffectPanel</name>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::Document::Tool::MoveTool</name>
    <message>
        <source>There are no suitable layers for moving</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::Document::Tool::ShapeSelectionTool</name>
    <message>
        <source>Feather</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antialias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::GPU::FastViewport</name>
    <message>
        <source>
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please send us the log file &quot;NEMRO.log&quot; to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::DropboxPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FacebookPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Album</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FlickrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PicasaPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Album</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PublishDialog</name>
    <message>
        <source>Made with </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Album</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TumblrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TwitterPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Solid Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dashed Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dots</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percent</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RulersDlgClass</name>
    <message>
        <source>Rulers &amp; Grid Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rulers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Units</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Divisions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mouse sight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guide Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subdivisions</source>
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
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsNemroClass</name>
    <message>
        <source>SaveOptionsNemro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layers</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LZW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pack bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deflate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Division</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whole</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intel (LSB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motorola (MSB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pixel order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SelectionsComponent</name>
    <message>
        <source>Delete selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection Thumbnail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_SelectionThumbnail</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dither</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> º</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>Add Swatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swatches Files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SwatchesComponentMenu</name>
    <message>
        <source>Add Swatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename Swatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Defaults</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TextLayerEditor</name>
    <message>
        <source>Font Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Uppercase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Lowercase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capitalize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Superscript</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strikeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antialias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Justify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left Margin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right Margin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>px</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italic</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Undo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Artistic Spray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Artistic Eraser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chalk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oil Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Felt-Tip Marker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Artistic Pen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eyedropper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blur Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharpen Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dodge Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Burn Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sponge Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Pencil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spray Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align top edges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align vertical centers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align bottom edges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align left edges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align horizontal centers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align right edges</source>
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
        <source>History Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clone Stamp Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velanthe Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZoomTool</name>
    <message>
        <source>Zoom In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit to View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
