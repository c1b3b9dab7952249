<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aktuelle Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie eine Farbe per Linksklick auf das große Quadrat im Standarddialog, aus der Farbpalette oder mit der Pipette aus dem Bild.</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Änderungsprotokoll&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Änderungsprotokoll ist linear aufgebaut. Kehren Sie zu einem Zwischenzustand zurück und führen eine Aktion aus, werden alle späteren Aktionen der Liste endgültig entfernt, außer den Prüfpunkten (sie wandern an den Anfang der Liste). Mit &lt;b&gt;Öffnen&lt;/b&gt; in der Liste kehrt die Datei zu ihrem Ausgangszustand zurück.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Crop Tool</source>
        <translation>Freistellungswerkzeug</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Verschieben-Werkzeug</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Textwerkzeug</translation>
    </message>
    <message>
        <source>Eye Dropper</source>
        <translation>Pipette</translation>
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
        <source>Save Image</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Action Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Action Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>Selection Tools</source>
        <translation>Auswahlwerkzeuge</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Einzoomen</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Auszoomen</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Pinselgröße verringern</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Pinselgröße erhöhen</translation>
    </message>
    <message>
        <source>Brush Defaults</source>
        <translation>Pinsel-Standardwerte</translation>
    </message>
    <message>
        <source>Brush Set Toggle</source>
        <translation>Werkzeugsatz wechseln</translation>
    </message>
    <message>
        <source>Clear Select</source>
        <translation>Auswahl löschen</translation>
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
        <source>Selection Inverse</source>
        <translation>Auswahl umkehren</translation>
    </message>
    <message>
        <source>Copy To Clipboard</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste From Clipboard</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Bedienfeld</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Weitere Werkzeuge</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Befehle</translation>
    </message>
    <message>
        <source>Raster Tools</source>
        <translation>Rasterwerkzeuge</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Künstlerische Werkzeuge</translation>
    </message>
    <message>
        <source>Eraser-History Tools</source>
        <translation>Radiergummi- und Protokollwerkzeuge</translation>
    </message>
    <message>
        <source>Blur-Sharpen-Smudge Tools</source>
        <translation>Weichzeichner, Scharfzeichner, Wischfinger</translation>
    </message>
    <message>
        <source>Lighten-Darken-Saturation Tools</source>
        <translation>Abwedler, Nachbelichter, Schwamm</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ebenen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Ebenen des Bildes, die oberste zuerst. Klicken Sie auf eine Ebene, um sie zu aktivieren, auf das Auge, um sie aus- oder einzublenden; mit den Schaltflächen unter der Liste fügen Sie Ebenen hinzu, duplizieren, gruppieren oder löschen sie.</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Speichern...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Ausführen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>NEMRO web-site</source>
        <translation>NEMRO-Website</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Voreinstellungen...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>The help pages are not installed: %1 was not found.</source>
        <translation>Die Hilfeseiten sind nicht installiert: %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>No program to show the help page %1 was found.</source>
        <translation>Es wurde kein Programm gefunden, das die Hilfeseite %1 anzeigt.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
</context>
<context>
    <name>MacMenuStrings</name>
    <message>
        <source>About %1...</source>
        <translation>Über %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>%1 beenden</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>&amp;Hilfe zu %1...</translation>
    </message>
</context>
<context>
    <name>MacMenu_Quorvane</name>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Neu...</translation>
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
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Rahmen zeigt den Teil des Bildes, den das Bildfenster zeigt. Ziehen Sie den Rahmen, um sich durch das Bild zu bewegen; zum Zoomen dienen der Regler, die Schaltflächen und das Skalierungsfeld.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Oberflächenskalierung</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Oberflächendesign</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Anfangszoom</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>In Ansicht einpassen</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Remember Settings</source>
        <translation>Einstellungen merken</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Tastaturbefehle</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hinweisfeld</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Unter dem Einstellungsfeld</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Unter dem Bildfenster</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Zuletzt verwendete Dateien</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Dateidialog des Systems verwenden</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bedienfeld fixieren</translation>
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
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Installation</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Bitte ziehen Sie diese Datei in den Ordner „Plugins“ von Photoshop oder Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quorvane&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Bearbeiten Sie das Bild und klicken Sie dann auf &lt;b&gt;Anwenden&lt;/b&gt; (Strg+S), um es an die Host-Anwendung zurückzugeben. Wird das Fenster geschlossen, bleibt das Bild im Host unverändert.</translation>
    </message>
    <message>
        <source>Tool Palette</source>
        <translation>Werkzeugpalette</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Fehler beim Zurückgeben der Bilddaten an die Host-Anwendung</translation>
    </message>
    <message>
        <source>An operation is still running. Keep waiting for it?</source>
        <translation>Ein Vorgang läuft noch. Weiter warten?</translation>
    </message>
    <message>
        <source>The crop editor is not available in this version.</source>
        <translation>Der Freistellungseditor ist in dieser Version nicht verfügbar.</translation>
    </message>
    <message>
        <source>The text layer editor is not available in this version.</source>
        <translation>Der Textebeneneditor ist in dieser Version nicht verfügbar.</translation>
    </message>
    <message>
        <source>The transform editor is not available in this version.</source>
        <translation>Der Transformationseditor ist in dieser Version nicht verfügbar.</translation>
    </message>
    <message>
        <source>Popup tool palette</source>
        <translation>Werkzeugpalette als Popup</translation>
    </message>
    <message>
        <source>Standard Tools</source>
        <translation>Standardwerkzeuge</translation>
    </message>
    <message>
        <source>Tool set for raster layer</source>
        <translation>Werkzeuge für Pixelebenen</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Künstlerische Werkzeuge</translation>
    </message>
    <message>
        <source>Tool set for artistic layer</source>
        <translation>Werkzeuge für künstlerische Ebenen</translation>
    </message>
    <message>
        <source>The host application does not let this image&apos;s transparency change: its transparent pixels stay locked.</source>
        <translation>Die Host-Anwendung lässt keine Änderung der Transparenz dieses Bildes zu: Seine transparenten Pixel bleiben fixiert.</translation>
    </message>
    <message>
        <source>The host image has no transparency: the transparent pixels of its layer stay locked.</source>
        <translation>Das Bild des Hosts hat keine Transparenz: Die transparenten Pixel seiner Ebene bleiben fixiert.</translation>
    </message>
    <message>
        <source>The image is %1 x %2 pixels, the host&apos;s image %3 x %4: the host keeps its size, the image goes to its top left corner.</source>
        <translation>Das Bild hat %1 x %2 Pixel, das Bild des Hosts %3 x %4: Der Host behält seine Größe, das Bild wird an seiner oberen linken Ecke ausgerichtet.</translation>
    </message>
    <message>
        <source>What lies beyond the host&apos;s image is cut off.</source>
        <translation>Was über das Bild des Hosts hinausragt, wird abgeschnitten.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets transparency.</source>
        <translation>Wo das Bild nicht hinreicht, erhält der Host Transparenz.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets black.</source>
        <translation>Wo das Bild nicht hinreicht, erhält der Host Schwarz.</translation>
    </message>
    <message>
        <source>The host image has no transparency: where the image is transparent, the host gets black.</source>
        <translation>Das Bild des Hosts hat keine Transparenz: Wo das Bild transparent ist, erhält der Host Schwarz.</translation>
    </message>
    <message>
        <source>RPC Error</source>
        <translation>RPC-Fehler</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Graustufen</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Color Tabs</source>
        <translation>Farbregister</translation>
    </message>
    <message>
        <source>Layer Tabs</source>
        <translation>Ebenenregister</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Attention! All layers will be merged!</source>
        <translation>Achtung! Alle Ebenen werden zusammengefügt!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Neues Bild</translation>
    </message>
    <message>
        <source>BTN_CREATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Neues Bild&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf die Schaltfläche, um das Dialogfeld &lt;b&gt;Neues Bild&lt;/b&gt; zu öffnen. </translation>
    </message>
    <message>
        <source>Guides Options</source>
        <translation>Ausrichten</translation>
    </message>
    <message>
        <source>HELP_GuidesOptions</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ausrichtungswerkzeuge&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf die Schaltfläche, um das Menü der Ausrichtungswerkzeuge (Lineale, Hilfslinien, Raster) zu öffnen. Mit ihnen verschieben und positionieren Sie Objekte (Ebenen) genau.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bildfenster&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Um andere Teile des Bildes zu sehen, nutzen Sie das &lt;b&gt;Hand&lt;/b&gt;-Werkzeug oder den &lt;b&gt;Navigator&lt;/b&gt;.  &lt;br&gt; Ein Rechtsklick ins &lt;b&gt;Bildfenster&lt;/b&gt; ruft die Einstellungen des gewählten Werkzeugs auf.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Swatches</source>
        <translation>Farbfelder</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Ebenen</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>Selections</source>
        <translation>Auswahlen</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Show Rulers</source>
        <translation>Lineale einblenden</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>Raster einblenden</translation>
    </message>
    <message>
        <source>Enable Guidelines</source>
        <translation>Hilfslinien aktivieren</translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation>Hilfslinien sperren</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Hilfslinien löschen</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>Ausrichten an</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Raster</translation>
    </message>
    <message>
        <source>Guidelines</source>
        <translation>Hilfslinien</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Dokument</translation>
    </message>
    <message>
        <source>Rulers &amp;&amp; Grid Option</source>
        <translation>Lineale &amp;&amp; Raster</translation>
    </message>
    <message>
        <source>Snap To</source>
        <translation>Ausrichten an</translation>
    </message>
    <message>
        <source>Tool params</source>
        <translation>Werkzeugoptionen</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Do apply current changes</source>
        <translation>Aktuelle Änderungen anwenden</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Fehler beim Laden der Bilddaten aus der Host-Anwendung</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbfelder&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Bedienfeld enthält häufig verwendete Farben. Ein Linksklick auf ein Farbfeld macht es zur Hauptfarbe. Ein Rechtsklick öffnet die Einstellungen des Bedienfelds, die den Schaltflächen unten im Bedienfeld entsprechen.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Show Artistic</source>
        <translation>Malebenen einblenden</translation>
    </message>
    <message>
        <source>Show Raster</source>
        <translation>Pixelebenen einblenden</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Tastaturbefehle</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Doppelklicken Sie, um einen Tastaturbefehl zu ändern</translation>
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
</TS>
