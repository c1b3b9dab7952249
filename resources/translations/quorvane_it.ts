<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT" sourcelanguage="en_US">
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore corrente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scegliete un colore nella finestra di dialogo standard con un clic sinistro sul quadrato grande, dalla tavolozza dei colori, oppure prelevatelo dall&apos;immagine con il contagocce.</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Storia delle modifiche&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La storia delle modifiche è lineare: se tornate a uno stato intermedio e applicate un&apos;azione, tutte le azioni successive nell&apos;elenco vengono eliminate definitivamente, tranne i punti di controllo (posti in cima all&apos;elenco). Scegliendo &lt;b&gt;Apri&lt;/b&gt; nell&apos;elenco il file torna allo stato iniziale.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Crop Tool</source>
        <translation>Strumento Taglierina</translation>
    </message>
    <message>
        <source>Move Tool</source>
        <translation>Strumento Sposta</translation>
    </message>
    <message>
        <source>Text Tool</source>
        <translation>Strumento Testo</translation>
    </message>
    <message>
        <source>Eye Dropper</source>
        <translation>Contagocce</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Strumento Mano</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Strumento Zoom</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Action Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Action Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Selection Tools</source>
        <translation>Strumenti di selezione</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Riduci</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Riduci dimensione pennello</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Aumenta dimensione pennello</translation>
    </message>
    <message>
        <source>Brush Defaults</source>
        <translation>Valori predefiniti pennello</translation>
    </message>
    <message>
        <source>Brush Set Toggle</source>
        <translation>Cambia set di strumenti</translation>
    </message>
    <message>
        <source>Clear Select</source>
        <translation>Cancella selezione</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleziona</translation>
    </message>
    <message>
        <source>Selection Inverse</source>
        <translation>Inverti selezione</translation>
    </message>
    <message>
        <source>Copy To Clipboard</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>Paste From Clipboard</source>
        <translation>Incolla</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Pannello di controllo</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Altri strumenti</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Comandi</translation>
    </message>
    <message>
        <source>Raster Tools</source>
        <translation>Strumenti raster</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Strumenti artistici</translation>
    </message>
    <message>
        <source>Eraser-History Tools</source>
        <translation>Gomma e pennello storia</translation>
    </message>
    <message>
        <source>Blur-Sharpen-Smudge Tools</source>
        <translation>Sfocatura, nitidezza, sfumino</translation>
    </message>
    <message>
        <source>Lighten-Darken-Saturation Tools</source>
        <translation>Schermatura, bruciatura, spugna</translation>
    </message>
</context>
<context>
    <name>LayersComponent</name>
    <message>
        <source>HINT_LayersComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Livelli&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I livelli dell&apos;immagine, dal più alto. Fate clic su un livello per attivarlo, sull&apos;occhio per nasconderlo o mostrarlo, e usate i pulsanti sotto l&apos;elenco per aggiungere, duplicare, raggruppare o eliminare livelli.</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Apri...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Salva...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>S&amp;tampa...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Esegui</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>NEMRO web-site</source>
        <translation>Sito web di NEMRO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferenze...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Guida</translation>
    </message>
    <message>
        <source>The help pages are not installed: %1 was not found.</source>
        <translation>Le pagine della guida non sono installate: %1 non trovato.</translation>
    </message>
    <message>
        <source>No program to show the help page %1 was found.</source>
        <translation>Nessun programma trovato per mostrare la pagina della guida %1.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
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
        <translation>Informazioni su %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Esci da %1</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>&amp;Guida di %1...</translation>
    </message>
</context>
<context>
    <name>MacMenu_Quorvane</name>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Nuovo...</translation>
    </message>
</context>
<context>
    <name>Nemro::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Navigatore</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigatore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il riquadro mostra la parte dell&apos;immagine visibile nella finestra immagine. Trascinate il riquadro per spostarvi nell&apos;immagine; usate il cursore, i pulsanti o il campo della scala per lo zoom.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Scala dell&apos;interfaccia</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema dell&apos;interfaccia</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Scala iniziale</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Adatta alla finestra</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Remember Settings</source>
        <translation>Ricorda impostazioni</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Scorciatoie da tastiera</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Pannello suggerimenti</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sotto il pannello impostazioni</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sotto la finestra immagine</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Nascondi</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>File recenti</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Usa la finestra di dialogo del sistema</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Blocca il pannello di controllo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Installazione</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Trascinate questo file nella cartella Plug-in di Photoshop o Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Version</source>
        <translation>Versione</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quorvane&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modificate l&apos;immagine, poi premete &lt;b&gt;Applica&lt;/b&gt; (Ctrl+S) per restituirla all&apos;applicazione host. Chiudendo la finestra l&apos;immagine dell&apos;host resta invariata.</translation>
    </message>
    <message>
        <source>Tool Palette</source>
        <translation>Tavolozza strumenti</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Errore nel restituire l&apos;immagine all&apos;applicazione host</translation>
    </message>
    <message>
        <source>An operation is still running. Keep waiting for it?</source>
        <translation>Un&apos;operazione è ancora in corso. Continuare ad attendere?</translation>
    </message>
    <message>
        <source>The crop editor is not available in this version.</source>
        <translation>L&apos;editor di ritaglio non è disponibile in questa versione.</translation>
    </message>
    <message>
        <source>The text layer editor is not available in this version.</source>
        <translation>L&apos;editor dei livelli di testo non è disponibile in questa versione.</translation>
    </message>
    <message>
        <source>The transform editor is not available in this version.</source>
        <translation>L&apos;editor di trasformazione non è disponibile in questa versione.</translation>
    </message>
    <message>
        <source>Popup tool palette</source>
        <translation>Tavolozza strumenti a comparsa</translation>
    </message>
    <message>
        <source>Standard Tools</source>
        <translation>Strumenti standard</translation>
    </message>
    <message>
        <source>Tool set for raster layer</source>
        <translation>Strumenti per livelli di pixel</translation>
    </message>
    <message>
        <source>Artistic Tools</source>
        <translation>Strumenti artistici</translation>
    </message>
    <message>
        <source>Tool set for artistic layer</source>
        <translation>Strumenti per livelli artistici</translation>
    </message>
    <message>
        <source>The host application does not let this image&apos;s transparency change: its transparent pixels stay locked.</source>
        <translation>L&apos;applicazione host non consente di modificare la trasparenza di questa immagine: i suoi pixel trasparenti restano bloccati.</translation>
    </message>
    <message>
        <source>The host image has no transparency: the transparent pixels of its layer stay locked.</source>
        <translation>L&apos;immagine dell&apos;host non ha trasparenza: i pixel trasparenti del suo livello restano bloccati.</translation>
    </message>
    <message>
        <source>The image is %1 x %2 pixels, the host&apos;s image %3 x %4: the host keeps its size, the image goes to its top left corner.</source>
        <translation>L&apos;immagine è di %1 x %2 pixel, quella dell&apos;host di %3 x %4: l&apos;host mantiene le sue dimensioni, l&apos;immagine va nell&apos;angolo superiore sinistro.</translation>
    </message>
    <message>
        <source>What lies beyond the host&apos;s image is cut off.</source>
        <translation>Ciò che esce dall&apos;immagine dell&apos;host viene tagliato.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets transparency.</source>
        <translation>Dove l&apos;immagine non arriva, l&apos;host riceve trasparenza.</translation>
    </message>
    <message>
        <source>Where the image does not reach, the host gets black.</source>
        <translation>Dove l&apos;immagine non arriva, l&apos;host riceve nero.</translation>
    </message>
    <message>
        <source>The host image has no transparency: where the image is transparent, the host gets black.</source>
        <translation>L&apos;immagine dell&apos;host non ha trasparenza: dove l&apos;immagine è trasparente, l&apos;host riceve nero.</translation>
    </message>
    <message>
        <source>RPC Error</source>
        <translation>Errore RPC</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Scala di grigio</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Sconosciuto</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Color Tabs</source>
        <translation>Schede colore</translation>
    </message>
    <message>
        <source>Layer Tabs</source>
        <translation>Schede livelli</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Storia</translation>
    </message>
    <message>
        <source>Attention! All layers will be merged!</source>
        <translation>Attenzione! Tutti i livelli verranno uniti!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Carica</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nuova immagine</translation>
    </message>
    <message>
        <source>BTN_CREATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nuova immagine&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul pulsante per aprire la finestra di dialogo &lt;b&gt;Nuova immagine&lt;/b&gt;. </translation>
    </message>
    <message>
        <source>Guides Options</source>
        <translation>Allineamento</translation>
    </message>
    <message>
        <source>HELP_GuidesOptions</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strumenti di allineamento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul pulsante per aprire il menu degli strumenti di allineamento (righelli, guide, griglia). Servono a spostare e posizionare con precisione gli oggetti (livelli).</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Finestra immagine&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Per vedere altre parti dell&apos;immagine usate lo strumento &lt;b&gt;Mano&lt;/b&gt; o il &lt;b&gt;Navigatore&lt;/b&gt;.  &lt;br&gt; Un clic destro nella &lt;b&gt;finestra immagine&lt;/b&gt; apre le impostazioni dello strumento selezionato.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Swatches</source>
        <translation>Campioni</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canali</translation>
    </message>
    <message>
        <source>Selections</source>
        <translation>Selezioni</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>toolBar</translation>
    </message>
    <message>
        <source>Show Rulers</source>
        <translation>Mostra righelli</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>Mostra griglia</translation>
    </message>
    <message>
        <source>Enable Guidelines</source>
        <translation>Attiva guide</translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation>Blocca guide</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Cancella guide</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>Aggancia</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Griglia</translation>
    </message>
    <message>
        <source>Guidelines</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selezione</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Rulers &amp;&amp; Grid Option</source>
        <translation>Opzioni righelli e griglia</translation>
    </message>
    <message>
        <source>Snap To</source>
        <translation>Aggancia a</translation>
    </message>
    <message>
        <source>Tool params</source>
        <translation>Opzioni strumento</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Do apply current changes</source>
        <translation>Applica le modifiche correnti</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Errore nel caricare l&apos;immagine dall&apos;applicazione host</translation>
    </message>
</context>
<context>
    <name>SwatchesComponentClass</name>
    <message>
        <source>HINT_SwatchesComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Campioni&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La tavolozza contiene una raccolta di colori usati spesso. Fate clic sinistro su un colore della raccolta per renderlo il colore principale. Il clic destro apre le impostazioni della tavolozza, che riprendono le funzioni dei pulsanti in basso.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Show Artistic</source>
        <translation>Mostra livelli artistici</translation>
    </message>
    <message>
        <source>Show Raster</source>
        <translation>Mostra livelli di pixel</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Scorciatoie da tastiera</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Fate doppio clic per cambiare una scorciatoia</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
</context>
</TS>
