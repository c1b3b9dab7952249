<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Optionen für automatische Farbkorrektur</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algorithmen</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Monochromen Kontrast verbessern</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Kontrast kanalweise verbessern</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Zielfarben &amp;&amp; Beschneiden</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Tiefen beschneiden</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Lichter beschneiden</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Als Standard speichern</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Standard wiederherstellen</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Färben</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Vorgabe</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Gradationskurven</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Spline-Modus</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Stift-Modus</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Optionen...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Hue</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rottöne</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Gelbtöne</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Grüntöne</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cyantöne</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blautöne</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentatöne</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Vorgabe</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Tonwertkorrektur</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Tonwertspreizung</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Tonwertumfang</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Optionen...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Posterize</source>
        <translation>Tontrennung</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Probe</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Einfach</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Schwellenwert</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Tonwertkorrektur</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Gradationskurven</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Helligkeit/Kontrast</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Farbton/Sättigung</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Farbbalance</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Schwellenwert</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Tontrennung</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Schwarzweiß</translation>
    </message>
    <message>
        <source>Adjustments</source>
        <translation>Korrekturen</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Übergang</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Common</comment>
        <translation>Größe, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Größe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die größte Breite einer mit dem Pinsel gezogenen Linie (in Pixeln).</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Stärke, %</translation>
    </message>
    <message>
        <source>All_HINT_Strength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Wirkung des Werkzeugs. Bei größeren Werten zeichnet die Kreide dickere Linien mit schärferen Kanten, und der künstlerische Radiergummi nimmt bei jeder Berührung mehr Farbe weg.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Ungültige Ebenendaten</translation>
    </message>
    <message>
        <source>All_HINT_Defaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Standard&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mit dieser Schaltfläche (oder Alt+D) wird das Werkzeug auf seine Standardeinstellungen zurückgesetzt.</translation>
    </message>
    <message>
        <source>Spot mode</source>
        <comment>Common</comment>
        <translation>Malmodus</translation>
    </message>
    <message>
        <source>Mode</source>
        <comment>SpongeTool</comment>
        <translation>Modus</translation>
    </message>
    <message>
        <source>All_HINT_BlendMode</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Füllmethode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Legt fest, wie sich die Pinselstriche mit dem Hintergrund verrechnen. Das Programm bietet 16 Füllmethoden.</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Runbutton</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ausführen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf die Schaltfläche, um den Klon zu verarbeiten: Die Ränder des Bereichs und seine Farben werden an den neuen Hintergrund angepasst.</translation>
    </message>
    <message>
        <source>Restore data not defined or not valid.</source>
        <translation>Es gibt keine Daten zum Wiederherstellen.</translation>
    </message>
    <message>
        <source>Restore data have different color mode.</source>
        <translation>Die Daten haben unterschiedliche Farbmodi.</translation>
    </message>
    <message>
        <source>Restore data have different bit depth.</source>
        <translation>Die Daten haben unterschiedliche Farbtiefen.</translation>
    </message>
    <message>
        <source>Need select the all color channels</source>
        <translation>Alle Farbkanäle müssen ausgewählt sein</translation>
    </message>
    <message>
        <source>Sample Size, pixels</source>
        <translation>Aufnahmegröße, px</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_SampleSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aufnahmegröße&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Anzahl der Pixel um die Spitze der Pipette, aus denen die Farbe gemittelt wird. Beim kleinsten Wert wird nur ein Pixel aufgenommen. Ein größerer Wert eignet sich für Fotos mit starkem Farbrauschen.</translation>
    </message>
    <message>
        <source>Show Sampling Ring</source>
        <translation>Farbring anzeigen</translation>
    </message>
    <message>
        <source>EyeDrop_HINT_ShowRing</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbring&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist die Option aktiviert, wird der Pipettenzeiger als Farbring mit 5 Sektoren angezeigt, der mehr über die Farben in diesem Bereich verrät. &lt;br&gt;So wählen Sie Farben genauer aus. Bei gedrückter &lt;b&gt;Strg&lt;/b&gt;-Taste können Sie die Farbe auf dem Ring wählen. </translation>
    </message>
    <message>
        <source>Can&apos;t move empty selection</source>
        <translation>Leere Auswahl kann nicht verschoben werden</translation>
    </message>
    <message>
        <source>Can&apos;t move locked selection</source>
        <translation>Gesperrte Auswahl kann nicht verschoben werden</translation>
    </message>
    <message>
        <source>There are no corresponding colour channels</source>
        <translation>Keine passenden Farbkanäle vorhanden</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>Der Alphakanal dieser Ebene ist gesperrt.</translation>
    </message>
    <message>
        <source>Auto Select</source>
        <comment>MoveTool</comment>
        <translation>Automatisch wählen</translation>
    </message>
    <message>
        <source>Group</source>
        <comment>MoveTool</comment>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>Layer</source>
        <comment>MoveTool</comment>
        <translation>Ebene</translation>
    </message>
    <message>
        <source>Show Bounds</source>
        <comment>MoveTool</comment>
        <translation>Begrenzungen zeigen</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Blur</comment>
        <translation>Radius, px</translation>
    </message>
    <message>
        <source>Blur_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radius&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie weit um jedes Pixel herum der Pinsel das Bild weichzeichnet (in Pixeln).</translation>
    </message>
    <message>
        <source>Amount, %</source>
        <comment>Sharpen</comment>
        <translation>Stärke, %</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Amount</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie stark die Details geschärft werden.</translation>
    </message>
    <message>
        <source>Radius, pixels</source>
        <comment>Sharpen</comment>
        <translation>Radius, px</translation>
    </message>
    <message>
        <source>Sharpen_HINT_Radius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radius&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie weit um jedes Pixel herum der Pinsel nach Details sucht, die er schärft (in Pixeln).</translation>
    </message>
    <message>
        <source>This tool support full RGB,CMYK or Lab channel set only</source>
        <translation>Dieses Werkzeug unterstützt nur vollständige RGB-, CMYK- oder Lab-Kanäle</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Mode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modus&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ob der Pinsel die Farben sättigt oder entsättigt.</translation>
    </message>
    <message>
        <source>Range</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Common</comment>
        <translation>Härte, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Härte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Unschärfe der Werkzeugkante. Je größer der Wert, desto härter die Pinselkante.</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>SmudgeTool</comment>
        <translation>Stärke, %</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie stark die Farbe im Pinselstrich verwischt wird. Je größer der Wert, desto mehr Farbe wird verwischt.</translation>
    </message>
    <message>
        <source>Use Color</source>
        <comment>SmudgeTool</comment>
        <translation>Farbe verwenden</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_UseColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe verwenden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie stark die Vordergrundfarbe am Anfang jedes Strichs einfließt. Je größer der Wert, desto kräftiger die Farbe am Strichanfang. Beim Wert null wird der Strich normal ausgeführt (ohne die Vordergrundfarbe).</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weiche Kante&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet die Ränder der Auswahl weich.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Glätten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Glättet die gezackten Ränder der Auswahl. Aktivieren Sie die Option, &lt;i&gt;bevor&lt;/i&gt; Sie die Auswahl erstellen!</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vom Mittelpunkt aus&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Auswahl (Rechteck oder Ellipse) wird vom Startpunkt unter dem Zeiger aus als Mittelpunkt aufgezogen. Sonst wird sie von einer Ecke aus aufgezogen.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Art&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sie können die Größe der Auswahl festlegen (bei &lt;b&gt;Feste Größe&lt;/b&gt; und &lt;b&gt;Festes Seitenverhältnis&lt;/b&gt;).</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Breite&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Geben Sie die Breite der Auswahl ein.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Höhe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Geben Sie die Höhe der Auswahl ein.</translation>
    </message>
    <message>
        <source>Selection data locked</source>
        <translation>Auswahldaten gesperrt</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Die Ebene (oder die Gruppe) ist unsichtbar! Um diese Ebene zu bearbeiten, machen Sie sie bitte sichtbar.</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Die Ebene ist gesperrt! Um die Ebene zu bearbeiten, heben Sie bitte die Sperre auf.</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Bitte wählen Sie eine Pixelebene!</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>Farbdaten der Ebene gesperrt</translation>
    </message>
    <message>
        <source>Color channel disabled in &apos;Blending Options&apos;</source>
        <translation>Farbkanal in „Fülloptionen“ deaktiviert</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>Ebenenmaske gesperrt</translation>
    </message>
    <message>
        <source>This tool can&apos;t edit a selection</source>
        <translation>Dieses Werkzeug kann keine Auswahl bearbeiten</translation>
    </message>
    <message>
        <source>Can&apos;t changing empty selection</source>
        <translation>Leere Auswahl kann nicht geändert werden</translation>
    </message>
    <message>
        <source>Can&apos;t changing locked selection</source>
        <translation>Gesperrte Auswahl kann nicht geändert werden</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Keine Ebene ausgewählt</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Mehr als eine Ebene ausgewählt</translation>
    </message>
    <message>
        <source>Artistic tools can&apos;t work on mask</source>
        <translation>Künstlerische Werkzeuge arbeiten nicht auf Masken</translation>
    </message>
    <message>
        <source>Layer data has non-artistic type</source>
        <translation>Wählen Sie eine künstlerische Ebene, um die künstlerischen Werkzeuge zu verwenden!</translation>
    </message>
    <message>
        <source>ColorPen_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Deckkraft&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Deckkraft der Buntstiftstriche gegenüber der Hintergrundfarbe. Je kleiner der Wert, desto blasser die Striche.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>ColorBrush</comment>
        <translation>Größe, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Größe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die größte Breite einer mit dem Pinsel gezogenen Linie.</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>ColorBrush</comment>
        <translation>Härte, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Härte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Unschärfe der Werkzeugkante. Je größer der Wert, desto härter die Pinselkante.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>ColorBrush</comment>
        <translation>Malabstand, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>ColorBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Malabstand&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Abstand zwischen den Elementen einer gezogenen Linie. Ein größerer Wert ergibt eine Linie aus einer Reihe von Kreisen.</translation>
    </message>
    <message>
        <source>ColorBrush_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Deckkraft&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Deckkraft der Pinselstriche gegenüber der Hintergrundfarbe. Je kleiner der Wert, desto blasser die Striche.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>Eraser</comment>
        <translation>Größe, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Größe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die größte Breite der transparenten Linie, die der Radiergummi hinterlässt (in Pixeln).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>Eraser</comment>
        <translation>Härte, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Härte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Unschärfe der Werkzeugkante. Je größer der Wert, desto härter die Pinselkante.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Eraser</comment>
        <translation>Malabstand, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Malabstand&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Verteilung der Elemente, aus denen die transparente Linie besteht. Ein größerer Wert ergibt eine Linie aus einer Reihe von Kreisen.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Je größer der Wert, desto transparenter die Linie, die der Pinsel hinterlässt.</translation>
    </message>
    <message>
        <source>Strength Fade, steps</source>
        <comment>Common</comment>
        <translation>Druckabnahme</translation>
    </message>
    <message>
        <source>All_HINT_FadeStrength</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke-Abnahme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Anzahl der Schritte, über die die Stärke des Strichs ausläuft; 0 bedeutet kein Auslaufen.</translation>
    </message>
    <message>
        <source>SprayTool_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Deckkraft&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Durchlässigkeit der Pinselstriche gegenüber der Hintergrundfarbe. Der Wert bestimmt die Deckkraft der aufgetragenen Farbe: Bei kleinen Werten werden die Tropfen heller und mischen sich stärker mit der Hintergrundfarbe.</translation>
    </message>
    <message>
        <source>Drop Density</source>
        <comment>SprayTool</comment>
        <translation>Tropfendichte</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropDensity</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tropfendichte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Anzahl der Tupfer in einem Strich. Bei größeren Werten wird der Sprühauftrag dichter. </translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>SprayTool</comment>
        <translation>Tropfengröße</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropSize</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tropfengröße&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Durchmesser der einzelnen Tropfen. Größere Tropfen fließen zusammen und bilden eine unregelmäßige Linie mit rauen Rändern. </translation>
    </message>
    <message>
        <source>Intensity</source>
        <comment>SprayTool</comment>
        <translation>Intensität</translation>
    </message>
    <message>
        <source>SprayTool_HINT_DropThick</source>
        <comment>SprayTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensität&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Farbstärke der Tropfen in einem Strich. Beim Sprühen wirken die Tropfen zunehmend aufeinander. Je kleiner der Wert, desto blasser die Farbe.</translation>
    </message>
    <message>
        <source>Color Sampling</source>
        <comment>Eraser</comment>
        <translation>Farbaufnahme</translation>
    </message>
    <message>
        <source>Eraser_HINT_Sampling</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbaufnahme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist die Option deaktiviert, entfernt das Werkzeug Pixel aller Farben. Aktivieren Sie sie, um bestimmte Hintergrundfarben zu löschen: Beim Klicken mit dem Radiergummi wird die Farbe aufgenommen und verwendet.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <comment>Eraser</comment>
        <translation>Toleranz</translation>
    </message>
    <message>
        <source>Eraser_HINT_Tolerance</source>
        <comment>Eraser</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Toleranz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Vergrößert oder verkleinert den zu entfernenden Bereich. Bei kleinen Werten löscht das Werkzeug Farben, die dem angeklickten Pixel ähneln. Je größer der Wert, desto breiter der Bereich der entfernten Farben.</translation>
    </message>
    <message>
        <source>Opacity, %</source>
        <comment>Common</comment>
        <translation>Deckkraft, %</translation>
    </message>
    <message>
        <source>All_HINT_Opacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Deckkraft&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Deckkraft der Striche gegenüber der Hintergrundfarbe. Der Wert bestimmt die Deckkraft der Farbe, mit der die Linie gezogen wird: Bei kleinen Werten ist die Linie blasser und mischt sich stärker mit dem Hintergrund.</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Fläche, %</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fläche&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Farbdichte in einem einzelnen Pinselstrich. Übereinander gemalte Striche werden dichter. Bei kleinen Werten ist die Farbe der Striche schwächer. Bei 100 % malt der Pinsel in der vollen Dichte der gewählten Farbe.</translation>
    </message>
    <message>
        <source>Spot spacing, %</source>
        <comment>Common</comment>
        <translation>Malabstand, %</translation>
    </message>
    <message>
        <source>All_HINT_Spacing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Malabstand&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Verteilung der Elemente, aus denen die gezogene Linie besteht. Ein größerer Wert ergibt eine Linie aus einer Reihe von Kreisen.</translation>
    </message>
    <message>
        <source>Aspect, %</source>
        <comment>Common</comment>
        <translation>Rundheit, %</translation>
    </message>
    <message>
        <source>All_HINT_Aspect</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rundheit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Stauchung der Pinselspitze. Bei 1 wird das Werkzeug zu einer Linie, bei 100 ist es ein Kreis, dazwischen eine Ellipse.</translation>
    </message>
    <message>
        <source>Angle, degree</source>
        <comment>Common</comment>
        <translation>Winkel, °</translation>
    </message>
    <message>
        <source>All_HINT_Angle</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Winkel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Drehwinkel des Pinsels (in Grad, 0–180).</translation>
    </message>
    <message>
        <source>Is Ellipse</source>
        <comment>Common</comment>
        <translation>Runder Pinsel</translation>
    </message>
    <message>
        <source>All_HINT_Ellipse</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ellipse&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Pinselspitze ist eine Ellipse statt eines Kreises.</translation>
    </message>
    <message>
        <source>Noise</source>
        <comment>Common</comment>
        <translation>Rauschen</translation>
    </message>
    <message>
        <source>All_HINT_AddNoise</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rauschen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fügt einem weichen Pinsel Rauschen hinzu. Bei kleiner &lt;b&gt;Härte&lt;/b&gt; und großem &lt;b&gt;Malabstand&lt;/b&gt; entsteht mehr Rauschen</translation>
    </message>
    <message>
        <source>Auto Repeat</source>
        <comment>Common</comment>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>All_HINT_AutoRepeate</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Automatisch wiederholen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Solange die Taste stillgehalten wird, malt der Pinsel an derselben Stelle weiter.</translation>
    </message>
    <message>
        <source>Opacity Fade, steps</source>
        <comment>Common</comment>
        <translation>Deckkraft-Abnahme</translation>
    </message>
    <message>
        <source>All_HINT_FadeOpacity</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Deckkraft-Abnahme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Anzahl der Schritte, über die die Deckkraft des Strichs ausläuft; 0 bedeutet kein Auslaufen.</translation>
    </message>
    <message>
        <source>Fill Fade, steps</source>
        <comment>Common</comment>
        <translation>Flächen-Abnahme</translation>
    </message>
    <message>
        <source>All_HINT_FadeFill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Flächen-Abnahme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Anzahl der Schritte, über die die Fläche des Strichs ausläuft; 0 bedeutet kein Auslaufen.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HistoryBrush</comment>
        <translation>Größe, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Größe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die größte Breite einer mit dem Pinsel gezogenen Linie (in Pixeln).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>HistoryBrush</comment>
        <translation>Härte, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>HistoryBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Härte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Unschärfe der Werkzeugkante. Je größer der Wert, desto härter die Pinselkante.</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie weit der ursprüngliche Zustand wiederhergestellt wird. Bei kleinen Werten wird weniger wiederhergestellt und mehr mit dem Effekt gemischt; bei 100 % wird das Originalbild am vollständigsten wiederhergestellt.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>CloneStamp</comment>
        <translation>Größe, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Größe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Durchmesser der Quelle, aus der geklont wird (in Pixeln).</translation>
    </message>
    <message>
        <source>Hardness, %</source>
        <comment>CloneStamp</comment>
        <translation>Härte, %</translation>
    </message>
    <message>
        <source>All_HINT_Hardness</source>
        <comment>CloneStamp</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Härte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Unschärfe der Kanten des Bereichs. Je größer der Wert, desto weniger mischt sich der Rand des Bereichs mit dem Hintergrund.</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Opacity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Deckkraft&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Deckkraft des Bereichs gegenüber dem Hintergrund. Je kleiner der Wert, desto blasser der Bereich.</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>CloneStamp</comment>
        <translation>Ausgerichtet</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ausgerichtet&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist die Option aktiviert, entsteht ein einziger Klon aus der Umgebung der gewählten Quelle: Bei jedem Drücken der linken Maustaste wird aus dem entsprechenden Bereich geklont. 
&lt;br&gt;Ist die Option nicht aktiviert, kehrt der Zeiger nach jedem Loslassen der Maustaste zum selben Quellbereich zurück.</translation>
    </message>
    <message>
        <source>Diameter, pixels</source>
        <comment>HealingBrush</comment>
        <translation>Größe, px</translation>
    </message>
    <message>
        <source>All_HINT_Diameter</source>
        <comment>HealingBrush</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Größe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Durchmesser der Quelle, aus der geklont wird (in Pixeln).</translation>
    </message>
    <message>
        <source>Aligned</source>
        <comment>HealingBrush</comment>
        <translation>Ausgerichtet</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Aligned</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ausgerichtet&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist die Option aktiviert, entsteht ein einziger Klon aus der Umgebung der gewählten Quelle: Bei jedem Drücken der linken Maustaste wird aus dem entsprechenden Bereich geklont. 
&lt;br&gt;Ist die Option nicht aktiviert, kehrt der Zeiger nach jedem Loslassen der Maustaste zum selben Quellbereich zurück.</translation>
    </message>
    <message>
        <source>Horizontal Flip</source>
        <comment>CloneStamp</comment>
        <translation>Horizontal spiegeln</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipHor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Horizontal spiegeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mit dieser Option wird der Klon an der senkrechten Achse gespiegelt, linke und rechte Seite werden also vertauscht.</translation>
    </message>
    <message>
        <source>Vertical Flip</source>
        <comment>CloneStamp</comment>
        <translation>Vertikal spiegeln</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_flipVert</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vertikal spiegeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mit dieser Option wird der Klon auf den Kopf gestellt.</translation>
    </message>
    <message>
        <source>Scaling, %</source>
        <comment>CloneStamp</comment>
        <translation>Skalierung, %</translation>
    </message>
    <message>
        <source>CloneStamp_HINT_Scaling</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Skalierung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Größe des Klons im Verhältnis zum Originalbereich.</translation>
    </message>
    <message>
        <source>Artistic Cloning</source>
        <comment>HealingBrush</comment>
        <translation>Künstlerisches Klonen</translation>
    </message>
    <message>
        <source>HealingBrush_HINT_Artistic</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Künstlerisches Klonen (KK-Modus)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Option schaltet die Anpassung des Klons an den Hintergrund vorübergehend ab. Nützlich beim Klonen aus einem großen Bild oder beim Zusammensetzen eines Klons aus verschiedenen Bildteilen. Um einen Teil des Klons zu entfernen, drücken Sie &lt;b&gt;Strg&lt;/b&gt; unter Windows, &lt;b&gt;Befehl&lt;/b&gt; auf dem Mac. 
Der Klon wird automatisch verarbeitet, sobald die Option ausgeschaltet wird.</translation>
    </message>
    <message>
        <source>Select an image source: hold down the Alt-key and then click on the area.</source>
        <translation>Wählen Sie eine Bildquelle: Halten Sie die Alt-Taste gedrückt und klicken Sie auf den Bereich.</translation>
    </message>
    <message>
        <source>Source data has been moved, deleted or resized
(needs mark the reference point again).</source>
        <translation>Die Quelldaten wurden geändert oder gelöscht. Wählen Sie einen neuen Bezugspunkt!</translation>
    </message>
    <message>
        <source>Source and current data have different color mode.</source>
        <translation>Unterschiedliche Farbmodi.</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Subtrahieren</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Schnittmenge</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Neu&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Beim Erstellen einer neuen Auswahl verschwindet die vorherige.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hinzufügen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Auswahl wird um neue Bereiche erweitert.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtrahieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus wird ein Teil der Auswahl entfernt.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Schnittmenge&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus bleibt nur die Schnittmenge der Auswahlen erhalten.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Tiefen</translation>
    </message>
    <message>
        <source>Midtones</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Mitteltöne</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>Range:</source>
        <comment>DodgeTool/BurnTool</comment>
        <translation>Bereich:</translation>
    </message>
    <message>
        <source>Saturate</source>
        <comment>SpongeTool</comment>
        <translation>Sättigung erhöhen</translation>
    </message>
    <message>
        <source>Desaturate</source>
        <comment>SpongeTool</comment>
        <translation>Sättigung verringern</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>SpongeTool</comment>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie stark der Pinsel das Bild mit einem Strich aufhellt.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie stark der Pinsel das Bild mit einem Strich abdunkelt.</translation>
    </message>
    <message>
        <source>SpongeTool_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie stark der Pinsel die Sättigung mit einem Strich ändert.</translation>
    </message>
    <message>
        <source>DodgeTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bereich&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Tonwerte, die der Pinsel aufhellt: Tiefen, Mitteltöne oder Lichter.</translation>
    </message>
    <message>
        <source>BurnTool_HINT_Range</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bereich&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Tonwerte, die der Pinsel abdunkelt: Tiefen, Mitteltöne oder Lichter.</translation>
    </message>
    <message>
        <source>To change its transparency, duplicate the layer: the copy can be unlocked.</source>
        <translation>Um ihre Transparenz zu ändern, duplizieren Sie die Ebene: Die Kopie lässt sich entsperren.</translation>
    </message>
    <message>
        <source>There are no suitable layers for moving</source>
        <translation>Keine Ebenen zum Verschieben vorhanden</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Weiche Kante</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Vom Mittelpunkt aus</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Art</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Festes Seitenverhältnis</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Feste Größe</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty selection</source>
        <translation>Eine leere Auswahl kann nicht transformiert werden.</translation>
    </message>
    <message>
        <source>Can&apos;t transform locked selection</source>
        <translation>Eine gesperrte Auswahl kann nicht transformiert werden. Heben Sie bitte die Sperre auf.</translation>
    </message>
    <message>
        <source>Invalid transform image mode</source>
        <translation>Das ganze Bild kann nur gedreht oder gespiegelt werden.</translation>
    </message>
    <message>
        <source>Layer move locked</source>
        <translation>Die Ebene ist gegen Verschieben gesperrt! Um sie zu transformieren, heben Sie bitte die Sperre auf.</translation>
    </message>
    <message>
        <source>Group contains locked layer</source>
        <translation>Die Gruppe enthält eine gesperrte Ebene.</translation>
    </message>
    <message>
        <source>Can&apos;t transform empty layer</source>
        <translation>Eine leere Ebene kann nicht transformiert werden.</translation>
    </message>
    <message>
        <source>Layer mask move locked</source>
        <translation>Die Ebenenmaske kann nicht verschoben werden: Die Ebene hat keine Maske oder ist gegen Verschieben gesperrt.</translation>
    </message>
    <message>
        <source>There are no suitable layers for transform</source>
        <translation>Keine der gewählten Ebenen kann transformiert werden.</translation>
    </message>
</context>
<context>
    <name>BrushesArtistic</name>
    <message>
        <source>Drop Density</source>
        <comment>OilGun</comment>
        <translation>Tropfendichte</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropDensity</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tropfendichte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Dichte der Tropfen auf der gesamten Fläche eines Strichs. Bei größeren Werten werden mehr Tropfen versprüht.</translation>
    </message>
    <message>
        <source>Drop Size</source>
        <comment>OilGun</comment>
        <translation>Tropfengröße</translation>
    </message>
    <message>
        <source>OilGun_HINT_DropSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tropfengröße&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Durchmesser der einzelnen Tropfen. Größere Tropfen fließen zu einer unregelmäßigen Linie mit rauen Rändern zusammen.</translation>
    </message>
    <message>
        <source>Relief, %</source>
        <comment>Common</comment>
        <translation>Relief, %</translation>
    </message>
    <message>
        <source>Fill, %</source>
        <comment>Common</comment>
        <translation>Fläche, %</translation>
    </message>
    <message>
        <source>All_HINT_Relief</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Relief&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie deutlich die Borstenstruktur und das Relief der Farbe hervortreten.</translation>
    </message>
    <message>
        <source>All_HINT_Fill</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fläche&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Farbdichte in einem einzelnen Strich. Bei kleinen Werten trägt der Strich dünnere Farbe auf.</translation>
    </message>
    <message>
        <source>Paint Reserve, %</source>
        <comment>Common</comment>
        <translation>Farbvorrat, %</translation>
    </message>
    <message>
        <source>All_HINT_PaintReserve</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbvorrat&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Länge eines Strichs, bis die Farbe ausgeht. Danach hinterlässt der Pinsel einen erhabenen, verblassenden Strich.</translation>
    </message>
    <message>
        <source>Color Mixing</source>
        <comment>Common</comment>
        <translation>Farbmischung</translation>
    </message>
    <message>
        <source>All_HINT_ColorMixing</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbmischung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist die Option aktiviert, sind die Striche nass und mischen sich mit der nassen Farbe, die sie kreuzen. Sonst trocknet die Farbe und mischt sich nicht.</translation>
    </message>
    <message>
        <source>Pen Tilt, %</source>
        <comment>Common</comment>
        <translation>Neigung, %</translation>
    </message>
    <message>
        <source>All_HINT_Tilting</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Neigung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Neigung des Stifts: Eine Kante der Linie ist schwächer als die andere.</translation>
    </message>
    <message>
        <source>Granularity, %</source>
        <comment>Common</comment>
        <translation>Körnung, %</translation>
    </message>
    <message>
        <source>All_HINT_Granular</source>
        <comment>Common</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Körnung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Körniges Rauschen in der Linie; es zeigt sich am stärksten bei geringer Fläche.</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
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
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Helligkeit</translation>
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
        <translation>Maske</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
</context>
<context>
    <name>ChannelsComponent</name>
    <message>
        <source>Clear Alpha</source>
        <translation>Alpha löschen</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>Inverse Selection</source>
        <translation>Auswahl umkehren</translation>
    </message>
    <message>
        <source>Remove Mask</source>
        <translation>Maske entfernen</translation>
    </message>
    <message>
        <source>Apply Mask</source>
        <translation>Maske anwenden</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Maske zur Auswahl hinzufügen</translation>
    </message>
    <message>
        <source>Exclude Mask form Selection</source>
        <translation>Maske von Auswahl subtrahieren</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Schnittmenge aus Maske und Auswahl</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Auswahl in Ebenenmaske einblenden</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Auswahl in Ebenenmaske ausblenden</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Alpha zur Auswahl hinzufügen</translation>
    </message>
    <message>
        <source>Exclude Alpha form Selection</source>
        <translation>Alpha von Auswahl subtrahieren</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Schnittmenge aus Alpha und Auswahl</translation>
    </message>
    <message>
        <source>HINT_DrawDirect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Graustufen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawDirect3Map</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trimap&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Eine Trimap ist ein Graustufenbild mit nur drei Farben (Schwarz – transparent, Grau – halbtransparent, Weiß – deckend).</translation>
    </message>
    <message>
        <source>HINT_DrawMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rot hervorgehoben&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawInvertedQuickMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rot umgekehrt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnBack</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Schwarzer Hintergrund&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_DrawOnWhite</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weißer Hintergrund&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Draw Direct</source>
        <translation>Direkt anzeigen</translation>
    </message>
    <message>
        <source>Draw Direct 3 Map</source>
        <translation>Als Trimap anzeigen</translation>
    </message>
    <message>
        <source>Draw Mask</source>
        <translation>Als Maske anzeigen</translation>
    </message>
    <message>
        <source>Draw Inverted Mask</source>
        <translation>Als umgekehrte Maske anzeigen</translation>
    </message>
    <message>
        <source>Draw On Back</source>
        <translation>Auf Schwarz anzeigen</translation>
    </message>
    <message>
        <source>Draw On White</source>
        <translation>Auf Weiß anzeigen</translation>
    </message>
    <message>
        <source>Channel Visiblility</source>
        <translation>Kanalsichtbarkeit</translation>
    </message>
    <message>
        <source>HINT_ChannelVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kanalsichtbarkeit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mit dem Augensymbol blenden Sie den Kanal aus oder ein.</translation>
    </message>
    <message>
        <source>Channel Draw Mode</source>
        <translation>Kanalanzeigemodus</translation>
    </message>
    <message>
        <source>HINT_ChannelDrawMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anzeigemodus des Alphakanals&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Den Anzeigemodus des Alphakanals stellen Sie im Popup-Menü ein.</translation>
    </message>
    <message>
        <source>Channel Thumbnail</source>
        <translation>Kanalminiatur</translation>
    </message>
    <message>
        <source>HINT_ChannelThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kanalminiatur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Links neben dem Kanalnamen stehen das Augensymbol und eine Miniatur, die alle Änderungen an diesem Kanal zeigt. </translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Kanalname</translation>
    </message>
    <message>
        <source>HINT_ChannelName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kanalname&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Name des Kanals. Klicken Sie darauf, um nur diesen Kanal zu bearbeiten.</translation>
    </message>
</context>
<context>
    <name>ColorComponentMenu</name>
    <message>
        <source>Grayscale</source>
        <translation>Graustufen</translation>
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
        <translation>Farbe wählen</translation>
    </message>
    <message>
        <source>Web Colors #</source>
        <translation>Webfarben #</translation>
    </message>
    <message>
        <source>Custom colors</source>
        <translation>Eigene Farben</translation>
    </message>
    <message>
        <source>Add to Custom Colors</source>
        <translation>Zu eigenen Farben hinzufügen</translation>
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
        <translation>Grau</translation>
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
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanäle</translation>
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
        <translation>Farbbereich</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Diese Ebene</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Darunter liegende Ebene</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Hindurchwirken</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Sprenkeln</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Abdunkeln</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplizieren</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Farbig nachbelichten</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aufhellen</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Negativ multiplizieren</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Farbig abwedeln</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Linear abwedeln</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Ineinanderkopieren</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Weiches Licht</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Hartes Licht</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenz</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Ausschluss</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrahieren</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividieren</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Bild aus Datei laden</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bild laden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ein Bild aus einer Datei laden.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Ergebnisbild in Datei speichern</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bild speichern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnisbild in einer Datei speichern.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Ergebnisbild drucken</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drucken&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnisbild drucken.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hilfe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Hilfeseiten des Programms öffnen. Mit &lt;b&gt;F1&lt;/b&gt; öffnen Sie sie schnell.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Über das Programm</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Über&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Name, Version und Hersteller des Programms anzeigen.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Ergebnis auf das Bild anwenden</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anwenden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnis auf das Bild der Host-Anwendung anwenden und das Fenster schließen. Mit &lt;b&gt;Strg+S&lt;/b&gt; wenden Sie es schnell an.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Voreinstellungen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Voreinstellungen des Programms öffnen: Sprache, Stil, Oberflächenskalierung, Hinweise und Tastaturbefehle.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ausführen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Verarbeitung ausführen.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rückgängig&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die letzte Änderung rückgängig machen. Mit &lt;b&gt;Strg+Z&lt;/b&gt; geht es schnell.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Wiederholen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die rückgängig gemachte Änderung wiederherstellen. Mit &lt;b&gt;Strg+Y&lt;/b&gt; geht es schnell.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Stapelverarbeitung</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stapelverarbeitung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mehrere Dateien auf einmal verarbeiten.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Teilen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Bild bei einem Webdienst veröffentlichen.</translation>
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
        <translation>Verhältnis</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>Abdeckfarbe</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Schriftfarbe</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Deckkraft:</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Ohne Einschränkung</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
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
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Ebene %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation> Die Gruppe „%1“ mit ihrem Inhalt löschen oder nur die Gruppe?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Gruppe und Inhalt</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Nur Gruppe</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Prüfpunkt %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>Kopie</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Auswahl %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Gruppe %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Inkompatibler Farbraum</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Der Vorgabename „%1“ ist reserviert</translation>
    </message>
    <message>
        <source>Crop the image?</source>
        <translation>Bild zuschneiden?</translation>
    </message>
    <message>
        <source>Delete Cropped Area</source>
        <translation>Zugeschnittenen Bereich löschen</translation>
    </message>
    <message>
        <source>Hide Cropped Area</source>
        <translation>Zugeschnittenen Bereich ausblenden</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Arbeitsbereich nicht festgelegt</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Arbeitsbereich in Transaktion</translation>
    </message>
    <message>
        <source>Shape Transform</source>
        <translation>Form transformieren</translation>
    </message>
    <message>
        <source>Selection bound box doesn&apos;t contain any pixels</source>
        <translation>Der Auswahlrahmen enthält keine Pixel</translation>
    </message>
    <message>
        <source>Text Layer is empty</source>
        <translation>Die Textebene ist leer</translation>
    </message>
    <message>
        <source>Convert to Free Text</source>
        <translation>In Punkttext umwandeln</translation>
    </message>
    <message>
        <source>Convert to Paragraph Text</source>
        <translation>In Absatztext umwandeln</translation>
    </message>
    <message>
        <source>Apply the transformation?</source>
        <translation>Transformation anwenden?</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Trim Alpha</source>
        <translation>Nach Transparenz zuschneiden</translation>
    </message>
    <message>
        <source>Trim Selection</source>
        <translation>Nach Auswahl zuschneiden</translation>
    </message>
    <message>
        <source>Top Left Color</source>
        <translation>Farbe links oben</translation>
    </message>
    <message>
        <source>Right Bottom Color</source>
        <translation>Farbe rechts unten</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Eigene Vorgabe löschen</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Eigene Vorgabe speichern</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Speichern der eigenen Vorgabe abbrechen</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Freistellen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Werkzeug schneidet Teile eines Bildes ab, um störende Bereiche zu entfernen, den Bildausschnitt zu verbessern oder aus einem Rechteck ein Quadrat zu machen und umgekehrt.</translation>
    </message>
    <message>
        <source>HINT_TextTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Text &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Text wird entweder als Textblock in einem Rahmen oder als frei geschriebene Zeile hinzugefügt.</translation>
    </message>
    <message>
        <source>HINT_Transform</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transformieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die aktive Ebene oder die Auswahl skalieren, drehen, neigen oder verschieben. Ziehen Sie an den Griffen oder geben Sie die Werte in der oberen Leiste ein; mit &lt;b&gt;Eingabe&lt;/b&gt; anwenden, mit &lt;b&gt;Esc&lt;/b&gt; abbrechen.</translation>
    </message>
    <message>
        <source>HINT_ArtSpray</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Künstler-Sprühdose (A)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sprüht die Farbe nicht als durchgehende Linie, sondern als erhabene, entlang des Strichs verteilte Tropfen.</translation>
    </message>
    <message>
        <source>HINT_ArtEraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Künstler-Radiergummi (E)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Radiert auf der gewählten künstlerischen Ebene: ändert die Transparenz der Pixel und entfernt das Relief der Farbe.</translation>
    </message>
    <message>
        <source>HINT_ArtChalk</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kreide (C)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet weiche, strukturierte Linien mit porösen Rändern.</translation>
    </message>
    <message>
        <source>HINT_ArtBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ölpinsel (B)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Malt Striche mit Relief. Die Borsten tragen ihre eigene Farbe, trocknen entlang des Strichs aus und nehmen nasse Farbe auf, die sie kreuzen.</translation>
    </message>
    <message>
        <source>HINT_ArtRoller</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbroller (R)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hinterlässt flache, poröse Striche, deren Dichte entlang der Linie wechselt.</translation>
    </message>
    <message>
        <source>HINT_ArtFelt</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Filzstift (F)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet glatte, durchscheinende Linien mit gleichmäßig fließender Farbe.</translation>
    </message>
    <message>
        <source>HINT_ArtPen</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Künstlerstift (P)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet Linien mit scharfen Grenzen und trägt Tinte ohne Relief auf.</translation>
    </message>
    <message>
        <source>HINT_Eyedropper</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pipette&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Pipette nimmt eine Farbe aus dem Bild auf; sie wird zur Hauptfarbe im Bedienfeld &lt;b&gt;Farbe&lt;/b&gt;. Bewegen Sie die Pipette mit gedrückter &lt;b&gt;Umschalttaste&lt;/b&gt;, nehmen Sie den Mittelwert aller Pixel auf dem Weg des Zeigers auf. Mit &lt;b&gt;I&lt;/b&gt; wählen Sie sie schnell. </translation>
    </message>
    <message>
        <source>HINT_BlurTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weichzeichner&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel zeichnet das Bild dort weich, wo Sie malen. Mit &lt;b&gt;R&lt;/b&gt; wählen Sie das Werkzeug schnell und wechseln zwischen &lt;b&gt;Weichzeichner&lt;/b&gt;, &lt;b&gt;Scharfzeichner&lt;/b&gt; und &lt;b&gt;Wischfinger&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SharpenTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scharfzeichner&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel schärft die Details des Bildes dort, wo Sie malen. Mit &lt;b&gt;R&lt;/b&gt; wählen Sie das Werkzeug schnell und wechseln zwischen &lt;b&gt;Weichzeichner&lt;/b&gt;, &lt;b&gt;Scharfzeichner&lt;/b&gt; und &lt;b&gt;Wischfinger&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_DodgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Abwedler&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel hellt das Bild dort auf, wo Sie malen. Mit &lt;b&gt;L&lt;/b&gt; wählen Sie das Werkzeug schnell und wechseln zwischen &lt;b&gt;Abwedler&lt;/b&gt;, &lt;b&gt;Nachbelichter&lt;/b&gt; und &lt;b&gt;Schwamm&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_BurnTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nachbelichter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel dunkelt das Bild dort ab, wo Sie malen. Mit &lt;b&gt;L&lt;/b&gt; wählen Sie das Werkzeug schnell und wechseln zwischen &lt;b&gt;Abwedler&lt;/b&gt;, &lt;b&gt;Nachbelichter&lt;/b&gt; und &lt;b&gt;Schwamm&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SpongeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Schwamm&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel erhöht oder verringert die Farbsättigung dort, wo Sie malen. Mit &lt;b&gt;L&lt;/b&gt; wählen Sie das Werkzeug schnell und wechseln zwischen &lt;b&gt;Abwedler&lt;/b&gt;, &lt;b&gt;Nachbelichter&lt;/b&gt; und &lt;b&gt;Schwamm&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SmudgeTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Wischfinger&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel mischt Farben, indem er Pixel verschiebt, wie ein Finger, der durch nasse Farbe streicht.  Mit &lt;b&gt;R&lt;/b&gt; wählen Sie das Werkzeug schnell und wechseln zwischen &lt;b&gt;Weichzeichner&lt;/b&gt;, &lt;b&gt;Scharfzeichner&lt;/b&gt; und &lt;b&gt;Wischfinger&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_ColorPencil</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Buntstift &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Werkzeug zeichnet frei geformte Linien mit harten Kanten. Mit &lt;b&gt;P&lt;/b&gt; wählen Sie es schnell. </translation>
    </message>
    <message>
        <source>HINT_ColorBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinsel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel zeichnet frei geformte Linien mit weichen Rändern. Mit &lt;b&gt;B&lt;/b&gt; wählen Sie ihn schnell. </translation>
    </message>
    <message>
        <source>HINT_Eraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radiergummi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Radiergummi ändert die Transparenz eines Bildes. Wählen Sie beim Speichern kein Format ohne Transparenz (etwa JPEG), sonst werden die transparenten Bereiche weiß. Mit &lt;b&gt;E&lt;/b&gt; wählen Sie das Werkzeug schnell und wechseln zwischen &lt;b&gt;Radiergummi&lt;/b&gt; und &lt;b&gt;Protokollpinsel&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_SprayTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt; Sprühdose &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Werkzeug ahmt das Sprühen von Farbe nach. Die Farbe wird nicht deckend aufgetragen, sondern als entlang des Strichs verteilte Tröpfchen. Mit &lt;b&gt;A&lt;/b&gt; wählen Sie es schnell. </translation>
    </message>
    <message>
        <source>HINT_MoveTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Verschieben-Werkzeug&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Werkzeug verschiebt die aktiven Ebenen, die ausgewählten Pixel und die Hilfslinien. Mit &lt;b&gt;M&lt;/b&gt; wählen Sie es schnell.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hand-Werkzeug&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ziehen Sie das Bild, um andere Teile zu sehen. Ein Doppelklick auf die Werkzeugschaltfläche passt das Bild ins Fenster ein. Mit &lt;b&gt;Alt+H&lt;/b&gt; wählen Sie das Werkzeug schnell; halten Sie die &lt;b&gt;Leertaste&lt;/b&gt;, um es bei einem anderen aktiven Werkzeug zu nutzen.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom-Werkzeug&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie ins Bild, um einzuzoomen, mit Alt-Klick zoomen Sie aus. Ein Doppelklick auf die Werkzeugschaltfläche zeigt das Bild in 100 %. Mit &lt;b&gt;Z&lt;/b&gt; wählen Sie das Werkzeug schnell.</translation>
    </message>
    <message>
        <source>HINT_HistoryBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Protokollpinsel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel stellt einen Bildbereich in seinem ursprünglichen Zustand wieder her.</translation>
    </message>
    <message>
        <source>HINT_CloneStamp</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kopierstempel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Werkzeug klont einen Bildteil und behält dabei die ursprünglichen Farben, Schatten, Strukturen, die Beleuchtung und die übrigen Eigenschaften des geklonten Teils bei. Mit &lt;b&gt;S&lt;/b&gt; wählen Sie es schnell. &lt;br&gt;Zum Festlegen der Bildquelle halten Sie unter Windows die &lt;b&gt;Alt&lt;/b&gt;-Taste, auf dem Mac die &lt;b&gt;Wahltaste&lt;/b&gt; gedrückt und klicken mit der linken Maustaste auf den zu klonenden Bereich.  </translation>
    </message>
    <message>
        <source>HINT_VelantheBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Velanthe-Pinsel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Werkzeug kopiert einen Bildbereich und passt den Klon an Farben, Ton, Struktur usw. des neuen Hintergrunds an. Mit &lt;b&gt;H&lt;/b&gt; wählen Sie es schnell. &lt;br&gt;Zum Festlegen der Bildquelle halten Sie unter Windows die &lt;b&gt;Alt&lt;/b&gt;-Taste, auf dem Mac die &lt;b&gt;Wahltaste&lt;/b&gt; gedrückt und klicken mit der linken Maustaste auf den zu klonenden Bereich. </translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auswahlrechteck&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Werkzeug wählt rechteckige und quadratische Bereiche aus. Ziehen Sie mit der linken Maustaste über den gewünschten Bereich.</translation>
    </message>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auswahlellipse&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Werkzeug wählt elliptische oder kreisförmige Bereiche aus. Ziehen Sie mit der linken Maustaste über den gewünschten Bereich.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lasso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Das Werkzeug erstellt Freihandauswahlen. Ziehen Sie eine Auswahllinie um ein Objekt. Beim Loslassen der linken Maustaste wird die Kontur geschlossen und der Endpunkt mit dem Startpunkt verbunden.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Polygon-Lasso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Das Werkzeug erstellt eine Auswahl aus geraden Strecken. Klicken Sie mit der linken Maustaste auf jeden Eckpunkt; das Programm verbindet die Punkte mit geraden Linien. Zum Schließen führen Sie den Zeiger zum ersten Punkt oder doppelklicken auf den letzten Punkt.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Read error!</source>
        <translation>Lesefehler!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Positionierungsfehler!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Schreibfehler!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Beschädigte Datei!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Nicht unterstützter Farbraum!</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Vom Benutzer abgebrochen</translation>
    </message>
    <message>
        <source>The camera colour matrix is missing</source>
        <translation>Die Farbmatrix der Kamera fehlt</translation>
    </message>
    <message>
        <source>The colour filter pattern of the raw data is not supported</source>
        <translation>Das Farbfiltermuster der Rohdaten wird nicht unterstützt</translation>
    </message>
    <message>
        <source>The pixel aspect of the raw image is out of range</source>
        <translation>Das Pixelseitenverhältnis des Rohbilds liegt außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>The white level of the raw data is out of range</source>
        <translation>Der Weißpunkt der Rohdaten liegt außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>The tone curve of the camera is not valid</source>
        <translation>Die Tonkurve der Kamera ist ungültig</translation>
    </message>
    <message>
        <source>The raw data has too few black levels</source>
        <translation>Die Rohdaten haben zu wenige Schwarzwerte</translation>
    </message>
    <message>
        <source>The linearization table is empty</source>
        <translation>Die Linearisierungstabelle ist leer</translation>
    </message>
    <message>
        <source>The tone curve is empty</source>
        <translation>Die Tonkurve ist leer</translation>
    </message>
    <message>
        <source>The raw image lacks the channels of its colour matrix</source>
        <translation>Dem Rohbild fehlen die Kanäle seiner Farbmatrix</translation>
    </message>
    <message>
        <source>The colour matrix does not fit the raw image</source>
        <translation>Die Farbmatrix passt nicht zum Rohbild</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Nicht unterstützte Komprimierung: %1</translation>
    </message>
    <message>
        <source>Progressive JPEG compression in TIFF files is not supported</source>
        <translation>Progressive JPEG-Komprimierung in TIFF-Dateien wird nicht unterstützt</translation>
    </message>
    <message>
        <source>Lossless JPEG compression in TIFF files is not supported</source>
        <translation>Verlustfreie JPEG-Komprimierung in TIFF-Dateien wird nicht unterstützt</translation>
    </message>
    <message>
        <source>Arithmetic-coded JPEG compression in TIFF files is not supported</source>
        <translation>Arithmetisch codierte JPEG-Komprimierung in TIFF-Dateien wird nicht unterstützt</translation>
    </message>
    <message>
        <source>Hierarchical JPEG compression in TIFF files is not supported</source>
        <translation>Hierarchische JPEG-Komprimierung in TIFF-Dateien wird nicht unterstützt</translation>
    </message>
    <message>
        <source>Unsupported opcode: %1</source>
        <translation>Nicht unterstützter Opcode: %1</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Nicht unterstützte Farbtiefe!</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>DngFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Unbekannte Ausnahme</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Ungültiges Dateiformat</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Datei ist sequenziell!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>BigTIFF files are not supported</source>
        <translation>BigTIFF-Dateien werden nicht unterstützt</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>JpegFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC-Fehler!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Ungültige Blockgröße!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Lesen über das Dateiende hinaus!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>IDAT-Chunk fehlt!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>IEND-Chunk fehlt!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Bildbreite ist null!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Bildhöhe ist null!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Ungültige Farbtiefe!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Ungültiger Farbtyp!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Unbekannte Komprimierungsmethode!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Unbekannte Filtermethode!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Unbekannte Interlace-Methode!</translation>
    </message>
    <message>
        <source>Invalid bit depth for the color type!</source>
        <translation>Ungültige Farbtiefe für den Farbtyp!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>Bild ist zu groß!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Ungültige Palettengröße!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Lesefehler</translation>
    </message>
    <message>
        <source>Bad image size!</source>
        <translation>Ungültige Bildgröße!</translation>
    </message>
    <message>
        <source>Too many layers!</source>
        <translation>Zu viele Ebenen!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>PsdFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Ungültiges Tag!</translation>
    </message>
    <message>
        <source>Can not create %1!</source>
        <translation>%1 kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Ungültiges TIFF-Tag!</translation>
    </message>
    <message>
        <source>Exif</source>
        <translation>Exif</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>TiffFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Image too large</source>
        <translation>Bild zu groß</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, which TIFF cannot hold</source>
        <translation>Die Datei wäre größer als 4 GiB, was TIFF nicht aufnehmen kann</translation>
    </message>
    <message>
        <source>The transparency was composited onto white.</source>
        <translation>Die Transparenz wurde auf Weiß verrechnet.</translation>
    </message>
    <message>
        <source>%1-bit JPEG is not supported</source>
        <translation>JPEG mit %1 Bit wird nicht unterstützt</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Nicht genügend Speicher</translation>
    </message>
    <message>
        <source>Lossless JPEG is not supported</source>
        <translation>Verlustfreies JPEG wird nicht unterstützt</translation>
    </message>
    <message>
        <source>Hierarchical JPEG is not supported</source>
        <translation>Hierarchisches JPEG wird nicht unterstützt</translation>
    </message>
    <message>
        <source>neither a regular file, a character device nor a FIFO</source>
        <translation>weder eine reguläre Datei noch ein Zeichengerät noch ein FIFO</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than its data can back</source>
        <translation>Die JPEG-Datei hat mehr Scans, als ihre Daten tragen können</translation>
    </message>
    <message>
        <source>Comments past the first %1 were left out (%2 more)</source>
        <translation>Kommentare nach den ersten %1 wurden ausgelassen (%2 weitere)</translation>
    </message>
    <message>
        <source>The extended XMP data were left out</source>
        <translation>Die erweiterten XMP-Daten wurden ausgelassen</translation>
    </message>
    <message>
        <source>Metadata of tags this program does not know was left out: %1</source>
        <translation>Metadaten von Tags, die dieses Programm nicht kennt, wurden ausgelassen: %1</translation>
    </message>
    <message>
        <source>The camera&apos;s maker note was left out: its offsets point into the camera&apos;s own file</source>
        <translation>Die Herstellernotiz der Kamera wurde ausgelassen: Ihre Offsets verweisen in die eigene Datei der Kamera</translation>
    </message>
    <message>
        <source>Metadata that EXIF has no place for was left out: %1</source>
        <translation>Metadaten, für die EXIF keinen Platz hat, wurden weggelassen: %1</translation>
    </message>
    <message>
        <source>Metadata that this writer does not write into PNG files was left out: %1</source>
        <translation>Metadaten, die dieses Programm nicht in PNG-Dateien schreibt, wurden weggelassen: %1</translation>
    </message>
    <message>
        <source>The blending ranges of single channels of the layer &quot;%1&quot; were left out.</source>
        <translation>Die Mischbereiche einzelner Kanäle der Ebene &quot;%1&quot; wurden weggelassen.</translation>
    </message>
    <message>
        <source>The vector mask of the layer &quot;%1&quot; was left out.</source>
        <translation>Die Vektormaske der Ebene &quot;%1&quot; wurde weggelassen.</translation>
    </message>
    <message>
        <source>The damaged text of the text layer &quot;%1&quot; was left out.</source>
        <translation>Der beschädigte Text der Textebene &quot;%1&quot; wurde weggelassen.</translation>
    </message>
    <message>
        <source>The JPEG file has more scans than the %1 it may have</source>
        <translation>Die JPEG-Datei hat mehr Scans als die erlaubten %1</translation>
    </message>
    <message>
        <source>%1 files hold at most %2 pixels a side</source>
        <translation>%1-Dateien fassen höchstens %2 Pixel je Seite</translation>
    </message>
    <message>
        <source>PSD files hold at most 30,000 pixels a side; PSB files hold up to 300,000</source>
        <translation>PSD-Dateien fassen höchstens 30.000 Pixel je Seite; PSB-Dateien bis zu 300.000</translation>
    </message>
    <message>
        <source>The sensor data are missing: %1 bytes for %2 x %3 samples</source>
        <translation>Die Sensordaten fehlen: %1 Bytes für %2 x %3 Werte</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; block of the layer &quot;%2&quot; was skipped.</source>
        <translation>Der beschädigte Block &apos;%1&apos; der Ebene &quot;%2&quot; wurde übersprungen.</translation>
    </message>
    <message>
        <source>Metadata too large for a JPEG segment was left out: %1</source>
        <translation>Metadaten, die für ein JPEG-Segment zu groß sind, wurden weggelassen: %1</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>Miniatur</translation>
    </message>
    <message>
        <source>The colour profile is larger than a JPEG file holds and was left out</source>
        <translation>Das Farbprofil ist größer, als eine JPEG-Datei fassen kann, und wurde weggelassen</translation>
    </message>
    <message>
        <source>The colour profile is one of another colour space (%1) than the image&apos;s (%2); it was left out.</source>
        <translation>Das Farbprofil gehört zu einem anderen Farbraum (%1) als das Bild (%2); es wurde weggelassen.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit images without alpha: the image is written uncompressed instead</source>
        <translation>JPEG-Komprimierung nimmt nur 8-Bit-Bilder ohne Alpha auf: Das Bild wird stattdessen unkomprimiert geschrieben</translation>
    </message>
    <message>
        <source>The damaged &apos;%1&apos; chunk was skipped.</source>
        <translation>Der beschädigte Block „%1“ wurde übersprungen.</translation>
    </message>
    <message>
        <source>JPEG compression holds only 8-bit Gray, RGB and CMYK images without alpha: the image was written with Deflate compression instead</source>
        <translation>JPEG-Komprimierung nimmt nur 8-Bit-Bilder in Graustufen, RGB und CMYK ohne Alpha auf: Das Bild wurde stattdessen mit Deflate-Komprimierung geschrieben</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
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
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Protokoll&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Protokoll-Bedienfeld listet jede Änderung an einer Datei auf. Mit einem Klick auf einen Eintrag setzen Sie die Datei auf einen früheren Zustand zurück.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Originalbild&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Miniatur des Originalbildes. Daneben stehen die Angaben zur Datei: Name, Größe (in Pixeln), Farbmodus, Profil sowie Datum und Uhrzeit der Erstellung.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dateiinformationen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Angaben zur Datei: Name, Größe (in Pixeln), Farbmodus, Profil und Erstellungsdatum.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Änderungsprotokoll&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Änderungsprotokoll ist linear aufgebaut. Kehren Sie zu einem Zwischenzustand zurück und führen eine Aktion aus, werden alle späteren Aktionen der Liste endgültig entfernt, außer den Prüfpunkten (sie wandern an den Anfang der Liste). Mit &lt;b&gt;Öffnen&lt;/b&gt; in der Liste kehrt die Datei zu ihrem Ausgangszustand zurück.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Neues Dokument erstellen</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Prüfpunkt erstellen</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Zustände löschen</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Gruppe reduzieren</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Protokollzustand rückgängig/wiederholen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche wechselt zwischen zwei Zuständen der Liste. </translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modus beenden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Den Modus &lt;b&gt;Künstlerisches Klonen&lt;/b&gt; verlassen, ohne die Änderungen anzuwenden.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Neues Bild&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Prüfpunkt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Prüfpunkt bewahrt den aktuellen Zustand eines Bildes, ohne das Protokoll seiner Änderungen zu speichern. Zum Umbenennen doppelklicken Sie auf den Namen des Prüfpunkts, geben einen neuen Namen ein und drücken unter Windows &lt;b&gt;Eingabe&lt;/b&gt;, auf dem Mac &lt;b&gt;Zeilenschalter&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zustände löschen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ein Klick auf diese Schaltfläche entfernt alle Zustände unter dem ausgewählten; alle Prüfpunkte wandern an den Anfang der Liste. Ist ein Prüfpunkt ausgewählt, wird er gelöscht.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gruppe reduzieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche fasst alle Änderungen zu einem Zustand zusammen und entfernt das Einzelprotokoll jedes Elements. Danach lassen sich einzelne Elemente der Gruppe nicht mehr bearbeiten.</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>Neues Dokument</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Schnappschuss erstellen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Reduzieren</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Effects</source>
        <translation>Effekte</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Relief</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Farbüberlagerung</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Schlagschatten</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Schatten nach innen</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Glanz</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Schein nach außen</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Schein nach innen</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Abgeflachte Kante</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Schärpe</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ebenen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Ebenen des Bildes, die oberste zuerst. Klicken Sie auf eine Ebene, um sie zu aktivieren, auf das Auge, um sie aus- oder einzublenden; mit den Schaltflächen unter der Liste fügen Sie Ebenen hinzu, duplizieren, gruppieren oder löschen sie.</translation>
    </message>
    <message>
        <source>Parameters Mode</source>
        <translation>Parametermodus</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Deckkraft:</translation>
    </message>
    <message>
        <source>Add Effect</source>
        <translation>Effekt hinzufügen</translation>
    </message>
    <message>
        <source>New Mask</source>
        <translation>Neue Maske</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Neue Gruppe</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Neue Ebene</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Zustände löschen</translation>
    </message>
    <message>
        <source>Adjustment Layer</source>
        <translation>Einstellungsebene</translation>
    </message>
    <message>
        <source>Parent lock all</source>
        <translation>Übergeordnete Sperre</translation>
    </message>
    <message>
        <source>Blending Options...</source>
        <translation>Fülloptionen...</translation>
    </message>
    <message>
        <source>Effect Options...</source>
        <translation>Effektoptionen...</translation>
    </message>
    <message>
        <source>Delete Effect</source>
        <translation>Effekt löschen</translation>
    </message>
    <message>
        <source>Layer Properties...</source>
        <translation>Ebeneneigenschaften...</translation>
    </message>
    <message>
        <source>Duplicate...</source>
        <translation>Duplizieren...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Reveal All to Layer Mask</source>
        <translation>Alles einblenden (Ebenenmaske)</translation>
    </message>
    <message>
        <source>Hide All to Layer Mask</source>
        <translation>Alles ausblenden (Ebenenmaske)</translation>
    </message>
    <message>
        <source>Reveal Selection to Layer Mask</source>
        <translation>Auswahl in Ebenenmaske einblenden</translation>
    </message>
    <message>
        <source>Hide Selection to Layer Mask</source>
        <translation>Auswahl in Ebenenmaske ausblenden</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Ebenenmaske aktivieren</translation>
    </message>
    <message>
        <source>Delete Layer Mask</source>
        <translation>Ebenenmaske löschen</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Ebenenmaske anwenden</translation>
    </message>
    <message>
        <source>Link Layer Mask</source>
        <translation>Ebenenmaske verbinden</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Ebene rastern</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Ebenen gruppieren</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Gruppierung aufheben</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Ebenen zusammenfügen</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Gruppe zusammenfügen</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Sichtbare zusammenfügen</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Alle zusammenfügen</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>In den Vordergrund</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Schrittweise nach vorne</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Schrittweise nach hinten</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>In den Hintergrund</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Maske zur Auswahl hinzufügen</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Maske von Auswahl subtrahieren</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Schnittmenge aus Maske und Auswahl</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Alpha zur Auswahl hinzufügen</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Alpha von Auswahl subtrahieren</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Schnittmenge aus Alpha und Auswahl</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nicht gesperrt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nichts an der Ebene ist gesperrt. Klicken Sie auf das Schloss, um zu wählen, was geschützt werden soll.</translation>
    </message>
    <message>
        <source>HINT_LockImagePixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bildpixel fixieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Auf die Pixel der Ebene kann weder gemalt noch können sie geändert werden.</translation>
    </message>
    <message>
        <source>HINT_LockTransparentPixels</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transparente Pixel fixieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nur die deckenden Teile der Ebene können bemalt werden; ihre transparenten Pixel bleiben transparent.</translation>
    </message>
    <message>
        <source>HINT_LockPosition</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Position sperren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Ebene kann nicht verschoben werden.</translation>
    </message>
    <message>
        <source>HINT_LockAll</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Alles sperren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Ebene kann weder geändert noch verschoben werden.</translation>
    </message>
    <message>
        <source>Raster Layer</source>
        <translation>Pixelebene</translation>
    </message>
    <message>
        <source>Artistic Layer</source>
        <translation>Künstlerische Ebene</translation>
    </message>
    <message>
        <source>Shapes Layer</source>
        <translation>Formebene</translation>
    </message>
    <message>
        <source>Unlocked</source>
        <translation>Nicht gesperrt</translation>
    </message>
    <message>
        <source>Lock Image Pixels</source>
        <translation>Bildpixel fixieren</translation>
    </message>
    <message>
        <source>Lock Transparent Pixels</source>
        <translation>Transparente Pixel fixieren</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Position sperren</translation>
    </message>
    <message>
        <source>Lock All</source>
        <translation>Alles sperren</translation>
    </message>
    <message>
        <source>Layer Visiblility</source>
        <translation>Sichtbarkeit der Ebene</translation>
    </message>
    <message>
        <source>Layer Mask linked to layer</source>
        <translation>Ebenenmaske mit Ebene verbunden</translation>
    </message>
    <message>
        <source>%1 parameters</source>
        <translation>%1: Parameter</translation>
    </message>
    <message>
        <source>Layer Thumbnail</source>
        <translation>Ebenenminiatur</translation>
    </message>
    <message>
        <source>Layer Mask Thumbnail</source>
        <translation>Miniatur der Ebenenmaske</translation>
    </message>
    <message>
        <source>Layer Name</source>
        <translation>Ebenenname</translation>
    </message>
    <message>
        <source>HINT_LayerVisiblility</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sichtbarkeit der Ebene&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Blenden Sie die Ebene mit dem Sichtbarkeitssymbol ein oder aus.</translation>
    </message>
    <message>
        <source>HINT_Layer Mask linked to layer</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Maskenverbindung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Solange die Verbindung angezeigt wird, bewegt sich die Maske mit der Ebene. Klicken Sie darauf, um die Verbindung zu lösen oder herzustellen.</translation>
    </message>
    <message>
        <source>HINT_Parameters %1</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;%1: Parameter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf die Schaltfläche, um die Parameter der Ebene zu ändern.</translation>
    </message>
    <message>
        <source>HINT_LayerThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ebenenminiatur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Inhalt der Ebene. Klicken Sie darauf, um die Pixel der Ebene zu bearbeiten.</translation>
    </message>
    <message>
        <source>HINT_LayerMaskThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miniatur der Ebenenmaske&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Maske der Ebene. Klicken Sie darauf, um die Maske zu bearbeiten; mit Umschalt-Klick schalten Sie sie aus oder ein.</translation>
    </message>
    <message>
        <source>HINT_LayerName</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ebenenname&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Doppelklicken Sie auf den Namen, um die Ebene umzubenennen.</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Startseite von %1...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Bild einpassen</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Rahmen zeigt den Teil des Bildes, den das Bildfenster zeigt. Ziehen Sie den Rahmen, um sich durch das Bild zu bewegen; zum Zoomen dienen der Regler, die Schaltflächen und das Skalierungsfeld.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Vergrößern</translation>
    </message>
</context>
<context>
    <name>Nemro::Document::LayerEffectPanel</name>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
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
        <translation>Bitte senden Sie uns die Protokolldatei „NEMRO.log“ an %1</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Der Hardwarebeschleuniger kann nicht initialisiert werden:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Es wurde kein 3D-Grafikbeschleuniger gefunden.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>Die Grafikkarte &lt;%1&gt; bietet nicht die erforderlichen Fähigkeiten:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Zu kleine Texturgröße: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Zu wenige Mischstufen: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Nicht unterstütztes Texturformat: %1
</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Auf %1 teilen</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::DropboxPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Veröffentlichen auf %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Bild wird vorbereitet...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Klicken Sie auf „Anmelden“, um sich bei %1 anzumelden</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Es ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Wird hochgeladen...</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Zielordner</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Bild veröffentlicht. Mit „Anzeigen“ sehen Sie es sich an</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Sie sind angemeldet als </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FacebookPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Veröffentlichen auf %1</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Album wählen:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Veröffentlichen im Namen von </translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Bild wird vorbereitet...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Klicken Sie auf „Anmelden“, um sich bei %1 anzumelden</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Es ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Wird hochgeladen...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Schreiben Sie etwas:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Das Programm benötigt Zugriff auf Ihre Fotoalben und die Berechtigung, in Ihrem Namen Fotos hochzuladen</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Bild veröffentlicht. Mit „Anzeigen“ sehen Sie es sich an</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Sie sind angemeldet als </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Neues Album</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::FlickrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Veröffentlichen auf %1</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>Dieses Produkt nutzt die Flickr-API, wird aber von Flickr weder unterstützt noch zertifiziert.</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Bild wird vorbereitet...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Klicken Sie auf „Anmelden“, um sich bei %1 anzumelden</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Es ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Schreiben Sie etwas:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Wird hochgeladen...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Bild veröffentlicht. Mit „Anzeigen“ sehen Sie es sich an</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Sie sind angemeldet als </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PicasaPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Veröffentlichen auf %1</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Album wählen:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Bild wird vorbereitet...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Klicken Sie auf „Anmelden“, um sich bei %1 anzumelden</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Es ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Schreiben Sie etwas:</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>Neues Album wird erstellt...</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Wird hochgeladen...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Bild veröffentlicht. Mit „Anzeigen“ sehen Sie es sich an</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Sie sind angemeldet als </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Neues Album</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::PublishDialog</name>
    <message>
        <source>Made with </source>
        <translation>Erstellt mit </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Neues Album</translation>
    </message>
    <message>
        <source>%1 is not configured: its addresses and client id go in the group &quot;Endpoints/%1&quot; of %2.</source>
        <translation>%1 ist nicht eingerichtet: Die Adressen und die Client-ID gehören in die Gruppe „Endpoints/%1“ von %2.</translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TumblrPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Veröffentlichen auf %1</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Blog wählen:</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Bild wird vorbereitet...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Klicken Sie auf „Anmelden“, um sich bei %1 anzumelden</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Es ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Schreiben Sie etwas:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Wird hochgeladen...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Bild veröffentlicht. Mit „Anzeigen“ sehen Sie es sich an</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Sie sind angemeldet als </translation>
    </message>
</context>
<context>
    <name>Nemro::Publish::TwitterPublisher</name>
    <message>
        <source>%1 Publishing</source>
        <translation>Veröffentlichen auf %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Bild wird vorbereitet...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Klicken Sie auf „Anmelden“, um sich bei %1 anzumelden</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Es ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Schreiben Sie etwas:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Wird hochgeladen...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Bild veröffentlicht. Mit „Anzeigen“ sehen Sie es sich an</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>Sie sind angemeldet als </translation>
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
        <translation>Achtung</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Nicht anwenden</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Möchten Sie die Änderungen anwenden?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Möchten Sie die Änderungen auf %1 anwenden?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Solid Line</source>
        <translation>Durchgezogene Linie</translation>
    </message>
    <message>
        <source>Dashed Line</source>
        <translation>Gestrichelte Linie</translation>
    </message>
    <message>
        <source>Dots</source>
        <translation>Punkte</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Zentimeter</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimeter</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Pica</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Prozent</translation>
    </message>
</context>
<context>
    <name>RulersDlgClass</name>
    <message>
        <source>Rulers &amp; Grid Options</source>
        <translation>Lineal- und Rasteroptionen</translation>
    </message>
    <message>
        <source>Rulers</source>
        <translation>Lineale</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>Einheiten</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Farben</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Divisions</source>
        <translation>Unterteilungen</translation>
    </message>
    <message>
        <source>Mouse sight</source>
        <translation>Mausposition</translation>
    </message>
    <message>
        <source>Guide Lines</source>
        <translation>Hilfslinien</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Raster</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Subdivisions</source>
        <translation>Unterteilungen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
</context>
<context>
    <name>SaveOptions</name>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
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
        <translation>Optionen</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Komprimieren (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Zeilen umkehren</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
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
        <translation>Optionen</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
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
        <translation>Optionen</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlaced</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Komprimierung</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Ebenen</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Komprimierung</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>Pack bits</source>
        <translation>PackBits</translation>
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
        <translation>Aufteilung</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Ganz</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>In Streifen</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>In Kacheln</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Zeilen pro Streifen</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Kachelbreite</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Kachelhöhe</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Bytereihenfolge</translation>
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
        <translation>Pixelreihenfolge</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Verschachtelt (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Pro Kanal (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Ebenen</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG-Qualität</translation>
    </message>
</context>
<context>
    <name>SelectionsComponent</name>
    <message>
        <source>Delete selection</source>
        <translation>Auswahl löschen</translation>
    </message>
    <message>
        <source>Selection Thumbnail</source>
        <translation>Auswahlminiatur</translation>
    </message>
    <message>
        <source>HINT_SelectionThumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auswahlminiatur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die gespeicherte Auswahl. Klicken Sie darauf, um sie zur aktuellen Auswahl zu machen.</translation>
    </message>
    <message>
        <source>HINT_Locked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gesperrt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Auswahl ist gesperrt und kann nicht geändert werden.</translation>
    </message>
    <message>
        <source>HINT_Unlocked</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nicht gesperrt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Auswahl ist nicht gesperrt. Klicken Sie auf das Schloss, um sie vor Änderungen zu schützen.</translation>
    </message>
    <message>
        <source>Selection Name</source>
        <translation>Name der Auswahl</translation>
    </message>
    <message>
        <source>HINT_Selection Name</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Name der Auswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Name der gespeicherten Auswahl. Doppelklicken Sie darauf, um die Auswahl umzubenennen.</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Formfüllung</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Konturfarbe</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dithern</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>An Ebene ausrichten</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalieren</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Drehen </translation>
    </message>
    <message>
        <source> °</source>
        <translation> °</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>Add Swatch</source>
        <translation>Farbfeld hinzufügen</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Farbfeld löschen</translation>
    </message>
    <message>
        <source>Swatches Files</source>
        <translation>Farbfelddateien</translation>
    </message>
    <message>
        <source>Open Swatches File</source>
        <translation>Farbfelddatei öffnen</translation>
    </message>
    <message>
        <source>Save Swatches File</source>
        <translation>Farbfelddatei speichern</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aktuelle Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie mit der linken Maustaste auf das große Feld, um eine Farbe im Standarddialog zu wählen, wählen Sie eine Farbe aus der Farbpalette oder nehmen Sie mit der Pipette eine Farbe aus dem Bild auf.</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eigene Farbfelder&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hier bewahren Sie eigene Farben auf. Doppelklicken Sie auf ein leeres Feld, um im Farbdialog eine Farbe zu wählen. Zum Entfernen klicken Sie mit der rechten Maustaste auf die Farbe.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnAddSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbfeld hinzufügen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fügt die aktuelle Farbe zur Farbfeldsammlung hinzu.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnDeleteSwatch</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbfeld löschen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Löscht die Farbe aus der Farbfeldsammlung. Sie können sie auch in den Papierkorb ziehen.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnLoadFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aus Datei laden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lädt eine gespeicherte Farbfeldsammlung (Dateien mit der Endung .swatches).</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnSaveFile</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;In Datei speichern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Öffnet einen Dialog, in dem Sie die Farbfelder für später speichern können.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent_btnResetDefaults</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Standard wiederherstellen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Setzt die Farbfeldsammlung auf die ursprünglichen Farben zurück.</translation>
    </message>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbfelder&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Bedienfeld enthält häufig verwendete Farben. Ein Linksklick auf ein Farbfeld macht es zur Hauptfarbe. Ein Rechtsklick öffnet die Einstellungen des Bedienfelds, die den Schaltflächen unten im Bedienfeld entsprechen.</translation>
    </message>
    <message>
        <source>Load from file</source>
        <translation>Aus Datei laden</translation>
    </message>
    <message>
        <source>Save into file</source>
        <translation>In Datei speichern</translation>
    </message>
    <message>
        <source>Reset to default swatches</source>
        <translation>Standard wiederherstellen</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentMenu</name>
    <message>
        <source>Add Swatch</source>
        <translation>Farbfeld hinzufügen</translation>
    </message>
    <message>
        <source>Delete Swatch</source>
        <translation>Farbfeld löschen</translation>
    </message>
    <message>
        <source>Rename Swatch</source>
        <translation>Farbfeld umbenennen</translation>
    </message>
    <message>
        <source>Reset Defaults</source>
        <translation>Standard wiederherstellen</translation>
    </message>
</context>
<context>
    <name>TextLayerEditor</name>
    <message>
        <source>Font Size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>pt</translation>
    </message>
    <message>
        <source>All Uppercase</source>
        <translation>Großbuchstaben</translation>
    </message>
    <message>
        <source>All Lowercase</source>
        <translation>Kleinbuchstaben</translation>
    </message>
    <message>
        <source>Capitalize</source>
        <translation>Anfangsbuchstaben groß</translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation>Tiefgestellt</translation>
    </message>
    <message>
        <source>Superscript</source>
        <translation>Hochgestellt</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Unterstrichen</translation>
    </message>
    <message>
        <source>Strikeout</source>
        <translation>Durchgestrichen</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Schriftfarbe</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation>Linksbündig</translation>
    </message>
    <message>
        <source>Align Center</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation>Rechtsbündig</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>Blocksatz</translation>
    </message>
    <message>
        <source>Left Margin</source>
        <translation>Einzug links</translation>
    </message>
    <message>
        <source>Right Margin</source>
        <translation>Einzug rechts</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>Einzug erste Zeile</translation>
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
        <translation>Kursiv</translation>
    </message>
</context>
<context>
    <name>TransformEditor</name>
    <message>
        <source>Offset</source>
        <translation>Versatz</translation>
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
        <translation>Skalieren </translation>
    </message>
    <message>
        <source>W:</source>
        <comment>Width</comment>
        <translation>B:</translation>
    </message>
    <message>
        <source>H:</source>
        <comment>Height</comment>
        <translation>H:</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Drehen </translation>
    </message>
    <message>
        <source>A:</source>
        <comment>Angle</comment>
        <translation>W:</translation>
    </message>
    <message>
        <source>Skew</source>
        <translation>Neigen</translation>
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
        <translation>Position relativ zum Drehpunkt</translation>
    </message>
    <message>
        <source>L</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Maintain aspect ratio</source>
        <translation>Seitenverhältnis beibehalten</translation>
    </message>
    <message>
        <source>Reset Pivot</source>
        <translation>Drehpunkt zurücksetzen</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Undo %1</source>
        <translation>%1 rückgängig</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>%1 beenden</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Zustand wechseln</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>%1 wiederholen</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Freistellungswerkzeug</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Textwerkzeug</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>Transformieren</translation>
    </message>
    <message>
        <source>Artistic Spray</source>
        <translation>Künstler-Sprühdose</translation>
    </message>
    <message>
        <source>Artistic Eraser</source>
        <translation>Künstler-Radiergummi</translation>
    </message>
    <message>
        <source>Chalk</source>
        <translation>Kreide</translation>
    </message>
    <message>
        <source>Oil Brush</source>
        <translation>Ölpinsel</translation>
    </message>
    <message>
        <source>Roller</source>
        <translation>Farbroller</translation>
    </message>
    <message>
        <source>Felt-Tip Marker</source>
        <translation>Filzstift</translation>
    </message>
    <message>
        <source>Artistic Pen</source>
        <translation>Künstlerstift</translation>
    </message>
    <message>
        <source>Eyedropper</source>
        <translation>Pipette</translation>
    </message>
    <message>
        <source>Blur Tool</source>
        <translation>Weichzeichner</translation>
    </message>
    <message>
        <source>Sharpen Tool</source>
        <translation>Scharfzeichner</translation>
    </message>
    <message>
        <source>Dodge Tool</source>
        <translation>Abwedler</translation>
    </message>
    <message>
        <source>Burn Tool</source>
        <translation>Nachbelichter</translation>
    </message>
    <message>
        <source>Sponge Tool</source>
        <translation>Schwamm</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Wischfinger</translation>
    </message>
    <message>
        <source>Color Pencil</source>
        <translation>Buntstift</translation>
    </message>
    <message>
        <source>Color Brush</source>
        <translation>Pinsel</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Radiergummi</translation>
    </message>
    <message>
        <source>Spray Tool</source>
        <translation>Sprühdose</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Verschieben-Werkzeug</translation>
    </message>
    <message>
        <source>Align top edges</source>
        <translation>Oberkanten ausrichten</translation>
    </message>
    <message>
        <source>Align vertical centers</source>
        <translation>Vertikale Mitten ausrichten</translation>
    </message>
    <message>
        <source>Align bottom edges</source>
        <translation>Unterkanten ausrichten</translation>
    </message>
    <message>
        <source>Align left edges</source>
        <translation>Linke Kanten ausrichten</translation>
    </message>
    <message>
        <source>Align horizontal centers</source>
        <translation>Horizontale Mitten ausrichten</translation>
    </message>
    <message>
        <source>Align right edges</source>
        <translation>Rechte Kanten ausrichten</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand-Werkzeug</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom-Werkzeug</translation>
    </message>
    <message>
        <source>History Brush</source>
        <translation>Protokollpinsel</translation>
    </message>
    <message>
        <source>Clone Stamp Tool</source>
        <translation>Kopierstempel</translation>
    </message>
    <message>
        <source>Velanthe Brush</source>
        <translation>Velanthe-Pinsel</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Auswahlrechteck</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Auswahlellipse</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Lasso</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Polygon-Lasso</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation>Korrektureinstellungen</translation>
    </message>
    <message>
        <source>Artistic Layer Property</source>
        <translation>Einstellungen der Malebene</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Fülloptionen</translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation>Effektoptionen</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Freistellen</translation>
    </message>
    <message>
        <source>Rename Layer</source>
        <translation>Ebene umbenennen</translation>
    </message>
    <message>
        <source>Reorder Effects</source>
        <translation>Effekte neu anordnen</translation>
    </message>
    <message>
        <source>Reorder Layers</source>
        <translation>Ebenen neu anordnen</translation>
    </message>
    <message>
        <source>Rename Selection</source>
        <translation>Auswahl umbenennen</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Einstellungen der Formebene</translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation>Hilfslinie verschieben</translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation>Hilfslinie löschen</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Auswahl verschieben</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Neue Ebene</translation>
    </message>
    <message>
        <source>New Artistic</source>
        <translation>Neue Malebene</translation>
    </message>
    <message>
        <source>New Shapes</source>
        <translation>Neue Formebene</translation>
    </message>
    <message>
        <source>Group Layers</source>
        <translation>Ebenen gruppieren</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Neue Gruppe</translation>
    </message>
    <message>
        <source>New Layer &quot;%1&quot;</source>
        <translation>Neue Ebene „%1“</translation>
    </message>
    <message>
        <source>Add Layer Effect &quot;%1&quot;</source>
        <translation>Effekt „%1“ hinzufügen</translation>
    </message>
    <message>
        <source>New Layer Mask</source>
        <translation>Neue Ebenenmaske</translation>
    </message>
    <message>
        <source>Apply Layer Mask</source>
        <translation>Ebenenmaske anwenden</translation>
    </message>
    <message>
        <source>Remove Layers</source>
        <translation>Ebenen löschen</translation>
    </message>
    <message>
        <source>Remove Layer Mask</source>
        <translation>Ebenenmaske löschen</translation>
    </message>
    <message>
        <source>Remove Layer Effect</source>
        <translation>Effekt löschen</translation>
    </message>
    <message>
        <source>Remove Layer Effects</source>
        <translation>Effekte löschen</translation>
    </message>
    <message>
        <source>Ungroup Layers</source>
        <translation>Gruppierung aufheben</translation>
    </message>
    <message>
        <source>Remove Layer</source>
        <translation>Ebene löschen</translation>
    </message>
    <message>
        <source>Duplicate Layer Effect</source>
        <translation>Effekt duplizieren</translation>
    </message>
    <message>
        <source>Duplicate Layer Effects</source>
        <translation>Effekte duplizieren</translation>
    </message>
    <message>
        <source>Copy Layer Effect</source>
        <translation>Effekt kopieren</translation>
    </message>
    <message>
        <source>Copy Layer Effects</source>
        <translation>Effekte kopieren</translation>
    </message>
    <message>
        <source>Copy Layer Mask</source>
        <translation>Ebenenmaske kopieren</translation>
    </message>
    <message>
        <source>Duplicate Layer</source>
        <translation>Ebene duplizieren</translation>
    </message>
    <message>
        <source>Duplicate Layers</source>
        <translation>Ebenen duplizieren</translation>
    </message>
    <message>
        <source>Copy Layer</source>
        <translation>Ebene kopieren</translation>
    </message>
    <message>
        <source>Copy Layers</source>
        <translation>Ebenen kopieren</translation>
    </message>
    <message>
        <source>Bring To Front</source>
        <translation>In den Vordergrund</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Schrittweise nach vorne</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Schrittweise nach hinten</translation>
    </message>
    <message>
        <source>Send To Back</source>
        <translation>In den Hintergrund</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Ebene rastern</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Alle zusammenfügen</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Sichtbare zusammenfügen</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Gruppe zusammenfügen</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Ebenen zusammenfügen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>Delete Selection</source>
        <translation>Auswahl löschen</translation>
    </message>
    <message>
        <source>Lock Selection</source>
        <translation>Auswahl sperren</translation>
    </message>
    <message>
        <source>Unlock Selection</source>
        <translation>Auswahl entsperren</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Auswahl umkehren</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Clear Channels</source>
        <translation>Kanäle löschen</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Hilfslinien löschen</translation>
    </message>
    <message>
        <source>Show Layer</source>
        <translation>Ebene einblenden</translation>
    </message>
    <message>
        <source>Hide Layer</source>
        <translation>Ebene ausblenden</translation>
    </message>
    <message>
        <source>Show Layers</source>
        <translation>Ebenen einblenden</translation>
    </message>
    <message>
        <source>Hide Layers</source>
        <translation>Ebenen ausblenden</translation>
    </message>
    <message>
        <source>Disable All Effects</source>
        <translation>Alle Effekte ausblenden</translation>
    </message>
    <message>
        <source>Enable All Effects</source>
        <translation>Alle Effekte einblenden</translation>
    </message>
    <message>
        <source>Disable Effect</source>
        <translation>Effekt ausblenden</translation>
    </message>
    <message>
        <source>Enable Effect</source>
        <translation>Effekt einblenden</translation>
    </message>
    <message>
        <source>Layer Link Mask</source>
        <translation>Ebenenmaske verbinden</translation>
    </message>
    <message>
        <source>Layer Unlink Mask</source>
        <translation>Ebenenmaske lösen</translation>
    </message>
    <message>
        <source>Disable Layer Mask</source>
        <translation>Ebenenmaske deaktivieren</translation>
    </message>
    <message>
        <source>Enable Layer Mask</source>
        <translation>Ebenenmaske aktivieren</translation>
    </message>
    <message>
        <source>Lock State Changed</source>
        <translation>Sperre ändern</translation>
    </message>
    <message>
        <source>Include Mask to Selection</source>
        <translation>Maske zur Auswahl hinzufügen</translation>
    </message>
    <message>
        <source>Exclude Mask from Selection</source>
        <translation>Maske von Auswahl subtrahieren</translation>
    </message>
    <message>
        <source>Intersect Mask with Selection</source>
        <translation>Schnittmenge aus Maske und Auswahl</translation>
    </message>
    <message>
        <source>Include Alpha to Selection</source>
        <translation>Alpha zur Auswahl hinzufügen</translation>
    </message>
    <message>
        <source>Exclude Alpha from Selection</source>
        <translation>Alpha von Auswahl subtrahieren</translation>
    </message>
    <message>
        <source>Intersect Alpha with Selection</source>
        <translation>Schnittmenge aus Alpha und Auswahl</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Neue Hilfslinie</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Automatisch gespeichert</translation>
    </message>
    <message>
        <source>Edit Text</source>
        <translation>Text bearbeiten</translation>
    </message>
    <message>
        <source>New Text</source>
        <translation>Neuer Text</translation>
    </message>
    <message>
        <source>Rotate Selection</source>
        <translation>Auswahl drehen</translation>
    </message>
    <message>
        <source>Rotate Mask</source>
        <translation>Maske drehen</translation>
    </message>
    <message>
        <source>Rotate Image</source>
        <translation>Bild drehen</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Flip Horizontal Selection</source>
        <translation>Auswahl horizontal spiegeln</translation>
    </message>
    <message>
        <source>Flip Horizontal Mask</source>
        <translation>Maske horizontal spiegeln</translation>
    </message>
    <message>
        <source>Flip Horizontal Image</source>
        <translation>Bild horizontal spiegeln</translation>
    </message>
    <message>
        <source>Flip Horizontal</source>
        <translation>Horizontal spiegeln</translation>
    </message>
    <message>
        <source>Flip Vertical Selection</source>
        <translation>Auswahl vertikal spiegeln</translation>
    </message>
    <message>
        <source>Flip Vertical Mask</source>
        <translation>Maske vertikal spiegeln</translation>
    </message>
    <message>
        <source>Flip Vertical Image</source>
        <translation>Bild vertikal spiegeln</translation>
    </message>
    <message>
        <source>Flip Vertical</source>
        <translation>Vertikal spiegeln</translation>
    </message>
    <message>
        <source>Free Transform Selection</source>
        <translation>Auswahl transformieren</translation>
    </message>
    <message>
        <source>Free Transform Mask</source>
        <translation>Maske transformieren</translation>
    </message>
    <message>
        <source>Free Transform Image</source>
        <translation>Bild transformieren</translation>
    </message>
    <message>
        <source>Free Transform</source>
        <translation>Frei transformieren</translation>
    </message>
    <message>
        <source>Velanthe Brush Artistic Cloning mode</source>
        <translation>(KK-Modus) Velanthe-Pinsel</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Frage, Warnung oder Meldung</translation>
    </message>
</context>
<context>
    <name>ZoomTool</name>
    <message>
        <source>Zoom In</source>
        <translation>Einzoomen</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Auszoomen</translation>
    </message>
    <message>
        <source>Fit to View</source>
        <translation>In Ansicht einpassen</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>Tatsächliche Pixel</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Neues Album</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Hochladen</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ColorComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ändern Sie die Farbe: Ziehen Sie die Regler oder geben Sie Zahlenwerte in die Felder ein. Verfügbare Farbmodelle: Graustufen, RGB, CMYK und Lab. Mit einem Rechtsklick wählen Sie das Farbmodell.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Sliders</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbkomponenten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ändern Sie die Komponenten der gewählten Farbe: Ziehen Sie die Regler oder geben Sie Zahlenwerte in die Felder ein. Verfügbare Farbmodelle: Graustufen, RGB, CMYK und Lab. Mit einem Rechtsklick wählen Sie das Farbmodell.</translation>
    </message>
    <message>
        <source>HINT_ComponentCustomGrid</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eigene Farben&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In den leeren Feldern speichern Sie häufig verwendete Farben. Zum Hinzufügen klicken Sie mit der linken Maustaste auf ein Feld und wählen im Farbdialog eine Farbe. Zum Entfernen klicken Sie mit der rechten Maustaste auf das Feld.</translation>
    </message>
    <message>
        <source>HINT_ColorComponent_Palette</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbpalette&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf den Spektralbalken, um eine Farbe zu wählen.</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aktuelle Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie mit der linken Maustaste auf das große Feld, um eine Farbe im Standarddialog zu wählen, wählen Sie eine Farbe aus der Farbpalette oder nehmen Sie mit der Pipette eine Farbe aus dem Bild auf.</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Relief</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Deckkraft Schatten</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Deckkraft Lichter</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glättung</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Tiefe</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Verschiebung</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Abgeflachte Kante</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Relief</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Schärpe</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Glanz</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Schatten nach innen</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Unterfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Schein nach innen</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Unterfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glättung</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Rand</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Innen</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Außen</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Schlagschatten</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Überfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Schein nach außen</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Überfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Farbüberlagerung</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aktuelle Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie eine Farbe mit einem Linksklick auf das Feld im Dialog, aus der Farbpalette oder nehmen Sie mit der Pipette eine Farbe aus dem Bild auf.</translation>
    </message>
</context>
</TS>
